#include "docx/docx_props.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "editor/log_editor.h"
#include "model/props/sep.h"
#include "model/text/tables.h"
#include "schema/wordml/frame.h"
#include "schema/wordml/numbering.h"
#include "schema/wordml/paragraph_properties.h"
#include "schema/wordml/part_documents.h"
#include "schema/wordml/row_cell_properties.h"
#include "schema/wordml/run_properties.h"
#include "schema/wordml/styles.h"
#include "schema/wordml/table_properties.h"

namespace quarn {

namespace {

constexpr uint32_t kAutoColor = 0xFF000000u;
constexpr int32_t kThemeAbsent = 0x7FFFFFFF;
// The largest length of the file the conversion takes, in twips.
constexpr int32_t kMaxTwips = static_cast<int32_t>(QuarnDocxMaxLength * 20);

bool Has(int32_t AValue) { return AValue != KIV_NOTSET_INT; }
bool HasEnum(uint16_t AValue, int32_t ACount) { return AValue < ACount; }

// Twips to points within [AMin, AMax] twips: a value of a damaged file is brought to the
// nearest length the model can lay out instead of being dropped or overflowing later.
double TwipsToPts(int32_t ATwips, int32_t AMin = -kMaxTwips, int32_t AMax = kMaxTwips) {
  return std::clamp(ATwips, AMin, AMax) / 20.0;
}

// w:default and w:semiHidden style attributes: "true", "on" or "1".
bool OnOffValue(uint16_t AValue) { return AValue == stooTrue || AValue == stooOn || AValue == stoo1; }

TQuarnPapTextAlign JcToAlign(uint16_t AJc, bool& AKnown) {
  AKnown = true;
  switch (AJc) {
    case stjLeft:
      return oqptaLeft;
    case stjCenter:
      return oqptaCenter;
    case stjRight:
      return oqptaRight;
    case stjBoth:
    case stjDistribute:
      return oqptaJustify;
    default:
      AKnown = false;
      return oqptaLeft;
  }
}

// A style of exactly the kind T with that id, or nullptr: a reference to a missing style, or to
// a style of another kind, is treated as no reference rather than failing the load.
template <class T>
T* FindTyped(const TQuarnStyles& AStyles, const UString& AId) {
  if (AId.empty()) return nullptr;
  return dynamic_cast<T*>(AStyles.Find(AId));
}

const UString& StringVal(const TCT_String* AString) {
  static const UString kEmpty;
  return AString ? AString->Val() : kEmpty;
}

// The sides of a margins element (w:tblCellMar, w:tcMar) that give a width: AStore(side,
// points) for each, sides numbered left, top, right, bottom.
template <class TMargins, class F>
void ForEachMargin(TMargins* AMargins, F AStore) {
  if (!AMargins) return;
  const TCT_TblWidth* sides[] = {AMargins->Left(), AMargins->Top(), AMargins->Right(), AMargins->Bottom()};
  for (int32_t i = 0; i < 4; ++i)
    if (sides[i] && Has(sides[i]->W())) AStore(i, TwipsToPts(sides[i]->W(), 0));
}

// The share of a shading's pattern colour that shows over its fill: the percentages as named,
// stripes half, crosses three quarters (thin ones a quarter and 7/16), solid all of it; -1 for
// clear (the fill alone) and for nil.
double PatternShare(uint16_t AVal) {
  static constexpr double kPercents[] = {5,  10, 12.5, 15, 20, 25, 30, 35, 37.5, 40, 45, 50,
                                         55, 60, 62.5, 65, 70, 75, 80, 85, 87.5, 90, 95};
  if (AVal >= stsPct5 && AVal <= stsPct95) return kPercents[AVal - stsPct5] / 100.0;
  switch (AVal) {
    case stsSolid:
      return 1.0;
    case stsHorzStripe:
    case stsVertStripe:
    case stsReverseDiagStripe:
    case stsDiagStripe:
      return 0.5;
    case stsHorzCross:
    case stsDiagCross:
      return 0.75;
    case stsThinHorzStripe:
    case stsThinVertStripe:
    case stsThinReverseDiagStripe:
    case stsThinDiagStripe:
      return 0.25;
    case stsThinHorzCross:
    case stsThinDiagCross:
      return 0.4375;
    default:
      return -1;
  }
}

// A table or cell width (w:tblW, w:tcW): its kind, and its value when it has one (a fraction
// of the available width up to AMaxFraction for "pct", points for "dxa"). False for a kind the
// schema does not know.
bool ReadWidth(const TCT_TblWidth* AWidth, double AMaxFraction, TQuarnTAPWidthType& AType, double& AValue,
               bool& AHasValue) {
  AHasValue = false;
  switch (AWidth->Type_()) {
    case sttwNil:
      AType = atwtNone;
      return true;
    case sttwAuto:
      AType = atwtAuto;
      return true;
    case sttwPct:
      AType = atwtPercent;
      AHasValue = Has(AWidth->W());
      if (AHasValue) AValue = std::clamp(AWidth->W() / 5000.0, 0.0, AMaxFraction);
      return true;
    case sttwDxa:
      AType = atwtPoints;
      AHasValue = Has(AWidth->W());
      if (AHasValue) AValue = TwipsToPts(AWidth->W(), 0);
      return true;
    default:
      return false;
  }
}

// The colour value AValue of an element with theme colour attributes (a colour, an underline, a
// border) with its theme colour (atctNotUsed when absent), tint and shade (kThemeAbsent when
// absent).
template <class TElement>
TQuarnThemeColor ThemeRefOf(TElement& AElement, const TST_HexColor& AValue) {
  TQuarnThemeColor result{TQuarnDocxPropReader::GetColor(AValue), atctNotUsed, kThemeAbsent, kThemeAbsent};
  if (AElement.ThemeColor() < atctNotUsed)
    result.ThemeColor = static_cast<TQuarnThemeColorType>(AElement.ThemeColor());
  if (AElement.ThemeTint() != KIV_NOTSET_HEX) result.Tint = static_cast<int32_t>(AElement.ThemeTint() & 0xFF);
  if (AElement.ThemeShade() != KIV_NOTSET_HEX)
    result.Shade = static_cast<int32_t>(AElement.ThemeShade() & 0xFF);
  return result;
}

}  // namespace

TQuarnDocxPropReader::TQuarnDocxPropReader(TQuarnLogDocEditor& ADoc) : FDoc(ADoc) {}

TQuarnDocxPropReader::~TQuarnDocxPropReader() = default;

void TQuarnDocxPropReader::SetNumberingPart(TDocxNumbering* ANumbering) {
  FNumbering = ANumbering;
  FNumIndex.clear();
  FNumIndexBuilt = false;
}

// --- colours ---------------------------------------------------------------------------------------

uint32_t TQuarnDocxPropReader::GetColor(const TST_HexColor& AColor) {
  if (AColor.nVal == 1) return static_cast<uint32_t>(AColor.Val2) & 0x00FFFFFFu;
  return kAutoColor;
}

TQuarnThemeColor TQuarnDocxPropReader::DoThemeColor(TCT_Color* AColor) {
  if (!AColor) return TQuarnThemeColor{kAutoColor, atctNotUsed, kThemeAbsent, kThemeAbsent};
  return ThemeRefOf(*AColor, AColor->PVal());
}

uint32_t TQuarnDocxPropReader::SchemeColor(const TQuarnThemeColor& AColor) const {
  // The scheme's slot of each theme colour name. The dark and light names are the scheme's own
  // slots; each other name stands for an entry of the document's mapping (background1, text1,
  // background2, text2, accent1 to 6, hyperlink, followedHyperlink = 0 to 11), which names its
  // slot: usually the light and dark pairs for the background and text names, and its own for
  // the rest.
  static constexpr int8_t kSlot[] = {
      1,  0,  3, 2,        // dark1, light1, dark2, light2: direct
      4,  5,  6, 7, 8, 9,  // accent1 to accent6: mapping entries 4 to 9
      10, 11,              // hyperlink, followedHyperlink: mapping entries 10, 11
      -1,                  // none
      0,  1,  2, 3,        // background1, text1, background2, text2: mapping entries 0 to 3
  };
  if (!FScheme || AColor.ThemeColor >= atctNotUsed || kSlot[AColor.ThemeColor] < 0) return kAutoColor;
  size_t slot = size_t(kSlot[AColor.ThemeColor]);
  if (AColor.ThemeColor > atctLight2) slot = std::min<size_t>(FDoc.DOP()->ColorMapping()[slot], 11);
  const uint32_t base = (*FScheme)[slot] & 0xFFFFFFu;
  if (AColor.Shade == kThemeAbsent && AColor.Tint == kThemeAbsent) return base;
  // Shade and tint move the colour's lightness, its hue and saturation kept: a shade scales the
  // lightness down (L * S / 255), a tint takes it towards white (L * T / 255 + 1 - T / 255).
  // Worked in lightness rather than in each channel, they give the values the desktop program
  // writes beside its references, to a unit (accent 4F81BD shaded BF is 366091 here, 365F91
  // there).
  const double r = ((base >> 16) & 0xFF) / 255.0, g = ((base >> 8) & 0xFF) / 255.0, b = (base & 0xFF) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  double light = (hi + lo) / 2, sat = 0, hue = 0;
  if (hi > lo) {
    const double d = hi - lo;
    sat = light > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    hue = hi == r ? (g - b) / d + (g < b ? 6 : 0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    hue /= 6;
  }
  if (AColor.Shade != kThemeAbsent) light = light * (AColor.Shade & 0xFF) / 255.0;
  if (AColor.Tint != kThemeAbsent) {
    const double t = (AColor.Tint & 0xFF) / 255.0;
    light = light * t + (1 - t);
  }
  light = std::clamp(light, 0.0, 1.0);
  const double q = light < 0.5 ? light * (1 + sat) : light + sat - light * sat, p = 2 * light - q;
  auto channel = [&](double AHue) {
    if (AHue < 0) AHue += 1;
    if (AHue > 1) AHue -= 1;
    double c = AHue < 1.0 / 6   ? p + (q - p) * 6 * AHue
               : AHue < 0.5     ? q
               : AHue < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - AHue) * 6
                                : p;
    // Cut, not rounded, as the written values are.
    return uint32_t(std::floor(std::clamp(c, 0.0, 1.0) * 255 + 1e-9));
  };
  return channel(hue + 1.0 / 3) << 16 | channel(hue) << 8 | channel(hue - 1.0 / 3);
}

uint32_t TQuarnDocxPropReader::ShownColor(TQuarnThemeColor& AColor) const {
  if (AColor.ThemeColor < atctNotUsed && (AColor.Color == kAutoColor || AColor.Color == 0))
    if (const uint32_t shown = SchemeColor(AColor); shown != kAutoColor) AColor.Color = shown;
  return AColor.Color;
}

uint32_t TQuarnDocxPropReader::ShadingColor(TCT_Shd* AShd) const {
  TQuarnThemeColor fillRef = DoThemeColor(AShd->Fill());
  const uint32_t fill = ShownColor(fillRef);
  const double share = PatternShare(AShd->Val());
  if (share < 0) return fill;
  // A cell filled with a pattern shows as the pattern's colour mixed into the fill in the share
  // the pattern covers; an automatic pattern colour is black, an automatic fill white.
  TQuarnThemeColor colourRef = DoThemeColor(AShd->Color());
  uint32_t colour = ShownColor(colourRef);
  if (colour == kAutoColor) colour = 0;
  const uint32_t under = fill == kAutoColor ? 0xFFFFFFu : fill;
  uint32_t mixed = 0;
  for (int32_t shift = 0; shift <= 16; shift += 8) {
    const double a = double((colour >> shift) & 0xFF), b = double((under >> shift) & 0xFF);
    mixed |= uint32_t(std::lround(a * share + b * (1 - share))) << shift;
  }
  return mixed;
}

// --- borders ---------------------------------------------------------------------------------------

void TQuarnDocxPropReader::DoBorder(TCT_Border* ABorder, TQuarnDocPropBorder& ADest) {
  if (!ABorder) return;
  // w:val is required; a border without a style the model knows draws nothing. (Storing the
  // schema's not-set ordinal would put a style outside the model's table of border styles.)
  const uint16_t val = ABorder->Val();
  ADest.SetStyle(HasEnum(val, TST_BorderCount) ? static_cast<TST_Border>(val) : stbNil);
  if (ADest.Style() == stbNil) return;
  const double eighths = Has(ABorder->Sz()) ? ABorder->Sz() : 0;
  ADest.SetWidth(std::clamp(eighths, QuarnDocxMinBorderEighths, QuarnDocxMaxBorderEighths) / 8.0);
  // The model keeps the colour a border shows, not its theme reference: a save writes that.
  TQuarnThemeColor colour = ThemeRefOf(*ABorder, ABorder->PColor());
  ADest.SetColor(ShownColor(colour));
  const double space = Has(ABorder->Space()) ? ABorder->Space() : 0;
  ADest.SetSpace(std::clamp(space, 0.0, QuarnDocxMaxBorderSpace));
}

// --- character properties ---------------------------------------------------------------------------

void TQuarnDocxPropReader::DoCHPX(TCT_RPr* ARPr, TQuarnCHPX& ACHPX) {
  if (ARPr) DoCHPX(ARPr->EG_RPrContent()->EG_RPrBase(), ACHPX);
}

void TQuarnDocxPropReader::DoCHPX(TCT_ParaRPr* ARPr, TQuarnCHPX& ACHPX) {
  if (ARPr) DoCHPX(ARPr->EG_RPrBase(), ACHPX);
}

void TQuarnDocxPropReader::DoCHPX(TEG_RPrBase* AGroup, TQuarnCHPX& ACHPX) {
  if (!AGroup) return;
  ACHPX.Clear();
  TQuarnStyles* styles = FDoc.Styles();

  if (TCT_Fonts* f = AGroup->RFonts()) {
    // The complex-script font (w:cs) serves the complex scripts only: it is kept apart, and the
    // layout chooses it for runs of such text.
    UString name = !f->HAnsi().empty() ? f->HAnsi() : f->Ascii();
    if (name.empty() && styles) {
      auto themeFont = [&](uint16_t ATheme) -> const UString* {
        if (ATheme == sttMajorAscii || ATheme == sttMajorHAnsi) return &styles->MajorFont();
        if (ATheme == sttMinorAscii || ATheme == sttMinorHAnsi) return &styles->MinorFont();
        return nullptr;
      };
      const UString* theme = themeFont(f->HAnsiTheme());
      if (!theme) theme = themeFont(f->AsciiTheme());
      if (theme) name = *theme;
    }
    // An empty name (a theme font while no theme was read) would hide the master's font
    // behind a nameless one, so it sets nothing.
    if (!name.empty()) ACHPX.SetFontName(name);
    if (!f->Ascii().empty()) ACHPX.SetAscii(f->Ascii());
    if (!f->HAnsi().empty()) ACHPX.SethAnsi(f->HAnsi());
    // The East Asian font is for East Asian characters only: Latin text keeps the ascii/hAnsi
    // font (the run's own or the one it inherits), and the East Asian characters, which the Latin
    // font lacks, print in the catalog face that covers them.
    if (!f->EastAsia().empty()) ACHPX.SetEastAsia(f->EastAsia());
    // The theme fonts named are kept for saving, so the text follows the theme in other programs.
    const uint16_t slots[] = {f->AsciiTheme(), f->HAnsiTheme(), f->EastAsiaTheme(), f->Cstheme()};
    if (std::any_of(std::begin(slots), std::end(slots), [](uint16_t t) { return t <= sttMinorHAnsi; })) {
      TQuarnChpThemeRefs* refs = ACHPX.AddThemeRefs();
      for (int32_t i = 0; i < TQuarnChpThemeRefs::tsCount; ++i)
        refs->SetFont(static_cast<TQuarnChpThemeRefs::Slot>(i),
                      slots[i] <= sttMinorHAnsi ? slots[i] : TQuarnChpThemeRefs::kNoFont);
      refs->SetFontName(name);
    }
    if (!f->Cs().empty()) ACHPX.SetAsString(oqciCsFont, f->Cs());
    if (HasEnum(f->Hint(), sthCs + 1))
      ACHPX.SetAsInteger(oqciFontHint, f->Hint() == sthEastAsia ? oqcfhEastAsia
                                       : f->Hint() == sthCs     ? oqcfhComplexScript
                                                                : oqcfhDefault);
  }
  if (TCT_HpsMeasure* sz = AGroup->SzCs(); sz && Has(sz->Val()))
    ACHPX.SetAsFloat(oqciSizeCs, std::clamp(sz->Val() / 2.0, 1.0, QuarnDocxMaxFontSize));
  if (AGroup->BCs()) ACHPX.SetAsBoolean(oqciBoldCs, AGroup->BCs()->GetIsOn());
  if (AGroup->ICs()) ACHPX.SetAsBoolean(oqciItalicCs, AGroup->ICs()->GetIsOn());
  // w:rtl marks a run as right-to-left, complex-script text, whatever its characters.
  if (AGroup->Rtl()) ACHPX.SetRTL(AGroup->Rtl()->GetIsOn());
  // w:cs marks it complex-script text, shown in that font and size, without turning its direction.
  if (AGroup->Cs()) ACHPX.SetAsBoolean(oqciComplexScript, AGroup->Cs()->GetIsOn());
  // The language of Latin text, as written (a tag, or the four digits of a numeric code): list
  // labels in words follow it.
  if (TCT_Language* lang = AGroup->Lang()) {
    const UString val = WriteUnionTST_Lang(lang->PVal());
    if (!val.empty() && val.size() <= 64) ACHPX.SetAsString(oqciLanguage, val);
  }

  // w:spacing: room after each character, in twentieths of a point.
  if (TCT_SignedTwipsMeasure* sp = AGroup->Spacing(); sp && Has(sp->Val()))
    ACHPX.SetAsFloat(oqciCharSpacing,
                     std::clamp(sp->Val() / 20.0, -kQuarnMaxCharSpacing, kQuarnMaxCharSpacing));
  // w:position: raised (or, negative, lowered) from the baseline, in half-points.
  if (TCT_SignedHpsMeasure* pos = AGroup->Position(); pos && Has(pos->Val()))
    ACHPX.SetAsFloat(oqciPosition, std::clamp(pos->Val() / 2.0, -kQuarnMaxPosition, kQuarnMaxPosition));
  if (TCT_HpsMeasure* sz = AGroup->Sz(); sz && Has(sz->Val()))
    ACHPX.SetSize(std::clamp(sz->Val() / 2.0, 1.0, QuarnDocxMaxFontSize));

  struct Toggle {
    TCT_OnOff* Element;
    void (TQuarnCHPX::*Set)(bool);
  };
  const Toggle toggles[] = {
      {AGroup->B(), &TQuarnCHPX::SetBold},
      {AGroup->I(), &TQuarnCHPX::SetItalic},
      {AGroup->Strike(), &TQuarnCHPX::SetStrikeThrough},
      {AGroup->Vanish(), &TQuarnCHPX::SetHidden},
      {AGroup->Shadow(), &TQuarnCHPX::SetShadow},
      {AGroup->Outline(), &TQuarnCHPX::SetOutline},
      {AGroup->Emboss(), &TQuarnCHPX::SetEmboss},
      {AGroup->Imprint(), &TQuarnCHPX::SetEngrave},
      {AGroup->SmallCaps(), &TQuarnCHPX::SetSmallCaps},
      {AGroup->Caps(), &TQuarnCHPX::SetAllCaps},
  };
  for (const Toggle& t : toggles)
    if (t.Element) (ACHPX.*t.Set)(t.Element->GetIsOn());
  // Text struck through twice is struck text: it shows struck by the one bar the model draws rather
  // than plain. Where both are given the single one decides, so a double one turned off leaves a
  // single one on.
  if (TCT_OnOff* twice = AGroup->Dstrike(); twice && !AGroup->Strike())
    ACHPX.SetStrikeThrough(twice->GetIsOn());

  if (TCT_Underline* u = AGroup->U()) {
    if (HasEnum(u->Val(), oqcuWavyDouble + 1)) ACHPX.SetUnderline(static_cast<TQuarnChpUnderline>(u->Val()));
    TQuarnThemeColor colour = ThemeRefOf(*u, u->PColor());
    ACHPX.SetUnderlineColor(ShownColor(colour));
  }
  if (TCT_Color* c = AGroup->Color()) {
    ACHPX.SetColor(GetColor(c->PVal()));
    if (c->ThemeColor() < atctNotUsed) {
      // A theme colour beside a value that names no colour of its own (none, automatic, or the
      // black code-written files leave beside the reference, as python-docx's theme_color does)
      // shows the theme's colour. A value of another colour is the one the producer worked out
      // from the reference and stays as saved, so what a document showed when saved it shows
      // again. The reference keeps the colour it gave, so a save writes it while the run's
      // colour is unchanged.
      TQuarnThemeColor theme = DoThemeColor(c);
      ACHPX.SetColor(ShownColor(theme));
      ACHPX.AddThemeRefs()->SetColor(theme);
    }
  }
  // A patterned shading shows as its colour mixed into the fill, as in a table cell.
  if (TCT_Shd* shd = AGroup->Shd()) ACHPX.SetFillColor(ShadingColor(shd));
  if (TCT_Highlight* h = AGroup->Highlight(); h && HasEnum(h->Val(), ahcNone + 1))
    ACHPX.SetHighlightColor(static_cast<TQuarnHighlighColor>(h->Val()));
  if (TCT_Border* bdr = AGroup->Bdr()) DoBorder(bdr, *ACHPX.AddBorder());
  if (TCT_VerticalAlignRun* va = AGroup->VertAlign()) {
    if (va->Val() == stvarSuperscript)
      ACHPX.SetSubSuperscript(oqcssSuperscript);
    else if (va->Val() == stvarSubscript)
      ACHPX.SetSubSuperscript(oqcssSubscript);
  }
  if (TCT_String* rs = AGroup->RStyle(); rs && styles)
    ACHPX.SetStyle(FindTyped<TQuarnCharStyle>(*styles, rs->Val()));
}

// --- paragraph properties ---------------------------------------------------------------------------

void TQuarnDocxPropReader::DoPAPX(TCT_PPr* APPr, TQuarnPAPX& APAPX) {
  if (!APPr) return;
  DoPAPX(APPr->PPrBase(), APAPX);
  // A paragraph style may carry the list (the "List Bullet" and "List Number" styles do): its
  // paragraphs are items of that list. Layout reads a paragraph's own list only, so the style's
  // is given to the paragraph; a w:numPr of its own (w:numId 0 included) stands.
  // The style chain is walked through based-on links, so a style based on a list's style is of
  // that list too.
  if (!APAPX.Has(oqpiNumbering) && !(APPr->PPrBase() && APPr->PPrBase()->NumPr()))
    if (TQuarnNumbering* n = StyleList(APAPX.GetStyle())) {
      APAPX.SetNumbering(n);
      TakeStyleIndents(APAPX);
    }
  // The paragraph's own direction (w:bidi), else its style's along the based-on chain. A
  // section's w:bidi orders the section's columns, not its paragraphs.
  if (TCT_OnOff* bidi = APPr->PPrBase() ? APPr->PPrBase()->Bidi() : nullptr) {
    APAPX.SetRTL(bidi->GetIsOn());
  } else {
    bool rtl = false;
    const TQuarnStyle* style = APAPX.GetStyle();
    for (int32_t depth = 0; style && depth < QuarnMaxStyleChain; ++depth, style = style->BasedOn())
      if (const TQuarnPAPX* sp = style->Type_() == astPara ? style->StylePAPX() : nullptr; sp && sp->RTL()) {
        rtl = true;
        break;
      }
    APAPX.SetRTL(rtl);
  }
  if (TCT_ParaRPr* rpr = APPr->RPr()) DoCHPX(rpr, *APAPX.AddCHPX(FDoc.MasterCHP()));
}

TQuarnNumbering* TQuarnDocxPropReader::StyleList(const TQuarnStyle* AStyle) const {
  for (int32_t depth = 0; AStyle && depth < QuarnMaxStyleChain; ++depth, AStyle = AStyle->BasedOn()) {
    const TQuarnPAPX* list = AStyle->Type_() == astPara ? AStyle->StylePAPX() : nullptr;
    if (!list) continue;
    // A style whose own w:numPr names no list (w:numId 0) ends the walk: its paragraphs are
    // no items of its base style's list.
    if (FStylesWithoutList.count(AStyle)) return nullptr;
    if (list->Has(oqpiNumbering)) return list->GetNumbering();
  }
  return nullptr;
}

TQuarnNumbering* TQuarnDocxPropReader::DefaultStyleList(TCT_PPr* APPr, const TQuarnPAPX* APAPX) const {
  if (APAPX && (APAPX->Has(oqpiNumbering) || APAPX->GetStyle())) return nullptr;
  if (APPr && APPr->PPrBase() && APPr->PPrBase()->NumPr()) return nullptr;
  return FDoc.Styles() ? StyleList(FDoc.Styles()->DefaultPara()) : nullptr;
}

// The defaults lie under every style chain: a paragraph is an item of their list unless it or a
// style of its chain (the default paragraph style's, when it names none) names a list or says
// w:numId 0. Styles do not take it themselves, so a style written back names no list it lacked.
TQuarnNumbering* TQuarnDocxPropReader::DefaultList(TCT_PPr* APPr, const TQuarnPAPX* APAPX) const {
  const TQuarnPAP* master = FDoc.MasterPAP();
  TQuarnNumbering* list = master ? master->DefaultItems().GetNumbering() : nullptr;
  if (!list || (APAPX && APAPX->Has(oqpiNumbering))) return nullptr;
  if (APPr && APPr->PPrBase() && APPr->PPrBase()->NumPr()) return nullptr;
  const TQuarnStyle* style = APAPX ? APAPX->GetStyle() : nullptr;
  if (!style && FDoc.Styles()) style = FDoc.Styles()->DefaultPara();
  for (int32_t depth = 0; style && depth < QuarnMaxStyleChain; ++depth, style = style->BasedOn()) {
    if (FStylesWithoutList.count(style)) return nullptr;
    const TQuarnPAPX* sp = style->Type_() == astPara ? style->StylePAPX() : nullptr;
    if (sp && sp->Has(oqpiNumbering)) return nullptr;
  }
  return list;
}

// A list that comes with the paragraph's style sits below the style in the order properties
// apply (numbering, then the paragraph style, then the paragraph), so an indent the style chain
// states stands over the level's. Layout applies a paragraph's list level over its style and
// under its own values (right for a list the paragraph names itself), so the style's indents
// become the paragraph's own here, each of the left indent and the first-line/hanging pair only
// where the paragraph states none.
void TQuarnDocxPropReader::TakeStyleIndents(TQuarnPAPX& APAPX) {
  const bool ownLeft = APAPX.Has(oqpiIndentLeft);
  const bool ownFirst = APAPX.Has(oqpiIndentFirstLine) || APAPX.Has(oqpiIndentHanging);
  bool left = ownLeft, first = ownFirst;
  // A paragraph naming no style is of the default paragraph style.
  const TQuarnStyle* style = APAPX.GetStyle();
  if (!style && FDoc.Styles()) style = FDoc.Styles()->DefaultPara();
  for (int32_t depth = 0; style && depth < QuarnMaxStyleChain && !(left && first);
       ++depth, style = style->BasedOn()) {
    const TQuarnPAPX* sp = style->Type_() == astPara ? style->StylePAPX() : nullptr;
    if (!sp) continue;
    double v;
    if (!left && sp->GetValue(oqpiIndentLeft, v)) {
      APAPX.SetAsFloat(oqpiIndentLeft, v);
      left = true;
    }
    if (!first && (sp->Has(oqpiIndentFirstLine) || sp->Has(oqpiIndentHanging))) {
      APAPX.SetAsFloat(oqpiIndentFirstLine, sp->GetValue(oqpiIndentFirstLine, v) ? v : 0);
      APAPX.SetAsFloat(oqpiIndentHanging, sp->GetValue(oqpiIndentHanging, v) ? v : 0);
      first = true;
    }
  }
}

// Values present in the file are stored as given, whatever the master or a style holds, so an
// explicit zero indent or left alignment overrides the paragraph style's; absent values are left
// as they are.
void TQuarnDocxPropReader::DoPAPX(TCT_PPrBase* APPrBase, TQuarnPAPX& APAPX) {
  if (!APPrBase) return;
  TQuarnStyles* styles = FDoc.Styles();

  if (TCT_Ind* ind = APPrBase->Ind()) {
    // The character forms (hundredths of a character, East Asian layouts) replace the lengths
    // beside them. A character is as wide as the document's default text is tall: the
    // paragraph's own size is not known until its runs are laid out.
    const double charWidth = CharUnit();
    auto chars = [&](int32_t AChars) {
      return std::clamp(AChars / 100.0 * charWidth, -QuarnDocxMaxLength, QuarnDocxMaxLength);
    };
    if (Has(ind->LeftChars()) && ind->LeftChars() != 0)
      APAPX.SetAsFloat(oqpiIndentLeft, chars(ind->LeftChars()));
    else if (Has(ind->Left()))
      APAPX.SetAsFloat(oqpiIndentLeft, TwipsToPts(ind->Left()));
    if (Has(ind->RightChars()) && ind->RightChars() != 0)
      APAPX.SetAsFloat(oqpiIndentRight, chars(ind->RightChars()));
    else if (Has(ind->Right()))
      APAPX.SetAsFloat(oqpiIndentRight, TwipsToPts(ind->Right()));
    // A first-line indent and a hanging one are two signs of one value: the one given replaces
    // the other a style may have set.
    if (Has(ind->HangingChars()) && ind->HangingChars() != 0) {
      APAPX.SetAsFloat(oqpiIndentHanging, std::max(chars(ind->HangingChars()), 0.0));
      APAPX.SetAsFloat(oqpiIndentFirstLine, 0);
    } else if (Has(ind->Hanging())) {
      APAPX.SetAsFloat(oqpiIndentHanging, TwipsToPts(ind->Hanging()));
      APAPX.SetAsFloat(oqpiIndentFirstLine, 0);
    } else if (Has(ind->FirstLineChars()) && ind->FirstLineChars() != 0) {
      APAPX.SetAsFloat(oqpiIndentFirstLine, chars(ind->FirstLineChars()));
      APAPX.SetAsFloat(oqpiIndentHanging, 0);
    } else if (Has(ind->FirstLine())) {
      APAPX.SetAsFloat(oqpiIndentFirstLine, TwipsToPts(ind->FirstLine()));
      APAPX.SetAsFloat(oqpiIndentHanging, 0);
    }
  }

  if (TCT_Shd* shd = APPrBase->Shd()) {
    if (shd->Val() == stsClear) {
      APAPX.SetAsInteger(oqpiColor, static_cast<int32_t>(ShadingColor(shd)));
    } else {
      // The shading keeps its theme references with the colours they show, so a save writes
      // both.
      TQuarnPAPXShade* shade = APAPX.AddShade();
      shade->SetPattern(HasEnum(shd->Val(), stsPct95 + 1) ? static_cast<int32_t>(shd->Val()) : 0);
      TQuarnThemeColor colour = DoThemeColor(shd->Color()), fill = DoThemeColor(shd->Fill());
      ShownColor(colour);
      ShownColor(fill);
      shade->SetColor(colour);
      shade->SetFill(fill);
      // The pattern is kept for saving; the page shows the paragraph's background colour, which
      // is the pattern's colour mixed into the fill (a 5 % pattern of automatic colours is a
      // light grey, not nothing).
      if (PatternShare(shd->Val()) >= 0)
        APAPX.SetAsInteger(oqpiColor, static_cast<int32_t>(ShadingColor(shd)));
    }
  }

  if (TCT_String* ps = APPrBase->PStyle(); ps && styles)
    APAPX.SetStyle(FindTyped<TQuarnParaStyle>(*styles, ps->Val()));

  if (TCT_PBdr* bdr = APPrBase->PBdr()) {
    if (bdr->Left()) DoBorder(bdr->Left(), *APAPX.AddBorderLeft());
    if (bdr->Top()) DoBorder(bdr->Top(), *APAPX.AddBorderTop());
    if (bdr->Right()) DoBorder(bdr->Right(), *APAPX.AddBorderRight());
    if (bdr->Bottom()) DoBorder(bdr->Bottom(), *APAPX.AddBorderBottom());
  }

  if (TCT_Spacing* sp = APPrBase->Spacing()) {
    // Spacing is a non-negative length (the schema's twips measure); large values are real
    // formatting (a heading 60 points below the previous text), so the whole range is taken.
    if (Has(sp->Before())) APAPX.SetSpaceBefore(TwipsToPts(sp->Before(), 0));
    if (Has(sp->After())) APAPX.SetSpaceAfter(TwipsToPts(sp->After(), 0));
    // The line forms (hundredths of a line) win over the lengths when both are given: a file
    // whose spacing is stated in lines keeps it when the grid or the text size changes, and the
    // length beside it is only what one line came to when it was saved.
    const double line = LineUnit();
    auto lines = [&](int32_t ALines) { return std::min(ALines / 100.0 * line, QuarnDocxMaxLength); };
    if (Has(sp->BeforeLines()) && sp->BeforeLines() > 0) APAPX.SetSpaceBefore(lines(sp->BeforeLines()));
    if (Has(sp->AfterLines()) && sp->AfterLines() > 0) APAPX.SetSpaceAfter(lines(sp->AfterLines()));
    if (FLinesTaken) {
      auto taken = [&](int32_t ALines, uint16_t AAuto) {
        return Has(ALines) && ALines > 0 && !(AAuto != KIV_NOTSET_ENUM && OnOffValue(AAuto)) ? ALines : 0;
      };
      const TLinesTaken t{&APAPX, taken(sp->BeforeLines(), sp->BeforeAutospacing()),
                          taken(sp->AfterLines(), sp->AfterAutospacing())};
      if (t.Before > 0 || t.After > 0) FLinesTaken->push_back(t);
    }
    // Automatic spacing (text pasted from web pages) is the spacing of HTML paragraphs, 14 points,
    // whatever value the file also wrote; the flag lets the layout collapse it with the
    // neighbour's space and drop it between list items. An explicit "off" keeps the value
    // written and stops a style's automatic spacing from reaching the paragraph.
    if (const uint16_t v = sp->BeforeAutospacing(); v != KIV_NOTSET_ENUM) {
      if (OnOffValue(v)) APAPX.SetSpaceBefore(QuarnDocxAutoSpacing);
      APAPX.SetAutoSpaceBefore(OnOffValue(v));
    } else if (Has(sp->Before())) {
      APAPX.SetAutoSpaceBefore(false);
    }
    if (const uint16_t v = sp->AfterAutospacing(); v != KIV_NOTSET_ENUM) {
      if (OnOffValue(v)) APAPX.SetSpaceAfter(QuarnDocxAutoSpacing);
      APAPX.SetAutoSpaceAfter(OnOffValue(v));
    } else if (Has(sp->After())) {
      APAPX.SetAutoSpaceAfter(false);
    }
    if (Has(sp->Line()) && sp->Line() > 0) {
      APAPX.SetAsFloat(oqpiLineSpacing, std::min(sp->Line() / 240.0, QuarnDocxMaxLineSpacing));
      TQuarnPAPLineSpacingType kind = aplstMultiple;
      if (sp->LineRule() == stlsrExact)
        kind = aplstExactly;
      else if (sp->LineRule() == stlsrAtLeast)
        kind = aplstAtLeast;
      APAPX.SetAsInteger(oqpiLineSpacingType, kind);
    }
  }

  if (TCT_OnOff* cs = APPrBase->ContextualSpacing()) APAPX.SetAsBoolean(oqpiContextualSpacing, cs->GetIsOn());

  if (TCT_Jc* jc = APPrBase->Jc()) {
    bool known;
    const TQuarnPapTextAlign align = JcToAlign(jc->Val(), known);
    if (known) APAPX.SetAsInteger(oqpiAlignment, align);
  }

  if (TCT_DecimalNumber* ol = APPrBase->OutlineLvl(); ol && Has(ol->Val()))
    APAPX.SetAsInteger(oqpiOutlineLevel, std::clamp(ol->Val(), 0, 9));

  if (TCT_OnOff* kn = APPrBase->KeepNext()) APAPX.SetAsBoolean(oqpiKeepNext, kn->GetIsOn());
  if (TCT_OnOff* wc = APPrBase->WidowControl()) APAPX.SetWidowControl(wc->GetIsOn());
  if (TCT_OnOff* sg = APPrBase->SnapToGrid()) APAPX.SetSnapToGrid(sg->GetIsOn());
  if (TCT_OnOff* pb = APPrBase->PageBreakBefore()) APAPX.SetPageBreakBefore(pb->GetIsOn());
  if (TCT_OnOff* kl = APPrBase->KeepLines()) APAPX.SetKeepLines(kl->GetIsOn());
  if (TCT_OnOff* de = APPrBase->AutoSpaceDE()) APAPX.SetAutoSpaceDE(de->GetIsOn());
  if (TCT_OnOff* dn = APPrBase->AutoSpaceDN()) APAPX.SetAutoSpaceDN(dn->GetIsOn());
  if (TCT_OnOff* ww = APPrBase->WordWrap()) APAPX.SetWordWrap(ww->GetIsOn());

  if (TCT_NumPr* np = APPrBase->NumPr(); np && np->NumId() && Has(np->NumId()->Val())) {
    const int32_t ilvl = np->Ilvl() && Has(np->Ilvl()->Val()) ? np->Ilvl()->Val() : 0;
    // A level the schema does not allow names no list level: the reference is skipped rather
    // than taken for another level.
    if (ilvl >= 0 && ilvl <= QuarnDocxMaxListLevel)
      APAPX.SetNumbering(FindNumbering(np->NumId()->Val(), ilvl));
  }

  if (TCT_Tabs* tabs = APPrBase->Tabs(); tabs && tabs->TabKivList()->Count() > 0) {
    // A paragraph's stops add to its style's (a style's own list is merged with its based-on
    // style's once every style is read, in DoStyles).
    const TQuarnStyle* style = APAPX.GetStyle();
    DoTabs(tabs, style ? StyleTabStops(style) : nullptr, APAPX);
  }
}

// One line of the line forms of paragraph spacing: the document grid's pitch where the body
// has a line grid, else a single line of 12 points.
double TQuarnDocxPropReader::LineUnit() const {
  const TQuarnSEP* sep = FDoc.SEP();
  const double pitch = sep ? sep->LinePitch() : 0;
  return std::isfinite(pitch) && pitch > 0 ? pitch : 12.0;
}

// One character of the character forms of indents: the document's default text size.
double TQuarnDocxPropReader::CharUnit() const {
  const TQuarnCHP* chp = FDoc.MasterCHP();
  const double size = chp ? chp->Size() : 0;
  return std::isfinite(size) && size > 0 ? std::min(size, QuarnDocxMaxFontSize) : 10.0;
}

// The stops a style's paragraphs have: the first list along its based-on chain.
const TQuarnTabStops* TQuarnDocxPropReader::StyleTabStops(const TQuarnStyle* AStyle) {
  const TQuarnTabStops* stops = nullptr;
  WalkBasedOn(AStyle, [&](const TQuarnStyle* s) {
    const TQuarnPAPX* papx = s->Type_() == astPara ? s->StylePAPX() : nullptr;
    stops = papx ? papx->GetTabStops() : nullptr;
    return stops && stops->Count() > 0;
  });
  return stops && stops->Count() > 0 ? stops : nullptr;
}

// A w:tabs element adds its stops to the inherited ones (ABase), one at the same position
// replacing the inherited stop, and its w:val="clear" stops remove inherited ones: a table of
// contents line whose paragraph adds a stop keeps its style's dotted right stop. The element
// states the whole change, so a list read again (styles loaded twice) replaces the stops rather
// than doubling them.
void TQuarnDocxPropReader::DoTabs(TCT_Tabs* ATabs, const TQuarnTabStops* ABase, TQuarnPAPX& APAPX) {
  TQuarnTabStops merged;
  if (ABase && ABase != APAPX.GetTabStops())
    for (int32_t i = 0; i < ABase->Count(); ++i) merged.Add(ABase->GetItems(i));
  TKIVList<TCT_TabStop>* list = ATabs->TabKivList();
  for (int32_t i = 0; i < list->Count(); ++i) {
    TCT_TabStop* tab = list->Items(i);
    if (!Has(tab->Pos())) continue;
    const double pos = TwipsToPts(tab->Pos());
    if (int32_t at = merged.Find(pos); at >= 0) merged.Delete(at);
    if (tab->Val() == sttjClear) continue;
    TQuarnTabStopAlignment align = atsaLeft;
    switch (tab->Val()) {
      case sttjCenter:
        align = atsaCenter;
        break;
      case sttjRight:
        align = atsaRight;
        break;
      case sttjDecimal:
        align = atsaDecimal;
        break;
      case sttjNum:
        align = atsaNum;
        break;
      default:
        break;
    }
    TQuarnTabStopLeader leader = atslNone;
    if (HasEnum(tab->Leader(), stttMiddleDot + 1)) leader = static_cast<TQuarnTabStopLeader>(tab->Leader());
    merged.Add(pos, align, leader);
  }
  APAPX.RemoveTabStops();
  TQuarnTabStops* stops = APAPX.AddTabStops();
  for (int32_t i = 0; i < merged.Count(); ++i) stops->Add(merged.GetItems(i));
}

// --- table properties --------------------------------------------------------------------------------

void TQuarnDocxPropReader::DoTAPX(TCT_TblPrBase* ATblPr, TQuarnTAPX& ATAPX) {
  if (!ATblPr) return;
  TQuarnStyles* styles = FDoc.Styles();

  if (TCT_String* ts = ATblPr->TblStyle(); ts && styles)
    ATAPX.SetStyle(FindTyped<TQuarnTableStyle>(*styles, ts->Val()));

  ForEachMargin(ATblPr->TblCellMar(), [&](int32_t ASide, double APoints) {
    ATAPX.SetAsFloat(oqtiCellMargLeft + ASide, APoints);  // the four margin ids run left, top, right, bottom
  });

  if (TCT_TblBorders* b = ATblPr->TblBorders()) {
    if (b->Left()) DoBorder(b->Left(), *ATAPX.AddBorderLeft());
    if (b->Top()) DoBorder(b->Top(), *ATAPX.AddBorderTop());
    if (b->Right()) DoBorder(b->Right(), *ATAPX.AddBorderRight());
    if (b->Bottom()) DoBorder(b->Bottom(), *ATAPX.AddBorderBottom());
    if (b->InsideH()) DoBorder(b->InsideH(), *ATAPX.AddBorderInsideHoriz());
    if (b->InsideV()) DoBorder(b->InsideV(), *ATAPX.AddBorderInsideVert());
  }

  if (TCT_Jc* jc = ATblPr->Jc()) {
    bool known;
    const TQuarnPapTextAlign align = JcToAlign(jc->Val(), known);
    if (known) ATAPX.SetAsInteger(oqtiAlignment, align);
  }

  if (TCT_TblWidth* w = ATblPr->TblW()) {
    TQuarnTAPWidthType type;
    double value = 0;
    bool hasValue;
    // A table may be wider than its column (up to a hundred times is taken).
    if (ReadWidth(w, 100.0, type, value, hasValue)) {
      if (hasValue) ATAPX.SetAsFloat(oqtiWidth, value);
      ATAPX.SetAsInteger(oqtiWidthType, type);
    }
  }

  if (TCT_TblWidth* ind = ATblPr->TblInd(); ind && ind->Type_() == sttwDxa && Has(ind->W()))
    ATAPX.SetAsFloat(oqtiIndent, TwipsToPts(ind->W()));

  if (TCT_TblPPr* fp = ATblPr->TblpPr()) {
    // Kept as read, for the writer and the layout; absent values stay 0, lengths within the
    // range every other length of the conversion keeps.
    TTAPXFloating* f = ATAPX.CreateFloating();
    auto twips = [](int32_t v) { return Has(v) ? std::clamp(v, -kMaxTwips, kMaxTwips) : 0; };
    auto ordinal = [](uint16_t v) { return v == KIV_NOTSET_ENUM ? 0 : static_cast<int32_t>(v); };
    f->FLeftFromText = twips(fp->LeftFromText());
    f->FRightFromText = twips(fp->RightFromText());
    f->FTopFromText = twips(fp->TopFromText());
    f->FBottomFromText = twips(fp->BottomFromText());
    f->FVertAnchor = ordinal(fp->VertAnchor());
    f->FHorzAnchor = ordinal(fp->HorzAnchor());
    f->FTblpXSpec = ordinal(fp->TblpXSpec());
    f->FTblpX = twips(fp->TblpX());
    f->FTblpYSpec = ordinal(fp->TblpYSpec());
    f->FTblpY = twips(fp->TblpY());
  }

  if (TCT_String* cap = ATblPr->TblCaption()) ATAPX.SetCaption(cap->Val());
}

uint32_t TQuarnDocxPropReader::TableFill(TCT_TblPrBase* ATblPr, const TQuarnStyle* AStyle) const {
  if (TCT_Shd* shd = ATblPr ? ATblPr->Shd() : nullptr) return ShadingColor(shd);
  int32_t depth = 0;
  for (const TQuarnStyle* s = AStyle; s && depth < QuarnMaxStyleChain; s = s->BasedOn(), ++depth)
    if (auto it = FStyleTableFills.find(s); it != FStyleTableFills.end()) return it->second;
  return kAutoColor;
}

// --- cell properties ---------------------------------------------------------------------------------

template <class TTcPr>
void TQuarnDocxPropReader::DoCellPropsOf(TTcPr* ATcPr, TQuarnTableCellProps& AProps) {
  if (!ATcPr) return;
  if (TCT_TcBorders* b = ATcPr->TcBorders()) {
    if (b->Left()) DoBorder(b->Left(), *AProps.AddBorderLeft());
    if (b->Top()) DoBorder(b->Top(), *AProps.AddBorderTop());
    if (b->Right()) DoBorder(b->Right(), *AProps.AddBorderRight());
    if (b->Bottom()) DoBorder(b->Bottom(), *AProps.AddBorderBottom());
    if (b->InsideH()) DoBorder(b->InsideH(), *AProps.AddBorderInsideH());
    if (b->InsideV()) DoBorder(b->InsideV(), *AProps.AddBorderInsideV());
    if (b->Tl2br()) DoBorder(b->Tl2br(), *AProps.AddBorderTl2br());
    if (b->Tr2bl()) DoBorder(b->Tr2bl(), *AProps.AddBorderTr2bl());
  }
  if (TCT_Shd* shd = ATcPr->Shd()) AProps.SetFillColor(ShadingColor(shd));
  ForEachMargin(ATcPr->TcMar(), [&](int32_t ASide, double APoints) {
    if (ASide == 0)
      AProps.SetMargLeft(APoints);
    else if (ASide == 1)
      AProps.SetMargTop(APoints);
    else if (ASide == 2)
      AProps.SetMargRight(APoints);
    else
      AProps.SetMargBottom(APoints);
  });
  if (TCT_TblWidth* w = ATcPr->TcW()) {
    TQuarnTAPWidthType type;
    double value = 0;
    bool hasValue;
    // A cell's share of the table is at most all of it, as TQuarnTableCell::SetPcWidth keeps it.
    if (ReadWidth(w, 1.0, type, value, hasValue)) {
      if (hasValue) AProps.SetWidth(value);
      AProps.SetWidthType(type);
    }
  }
}

void TQuarnDocxPropReader::DoCellProps(TCT_TcPr* ATcPr, TQuarnTableCellProps& AProps) {
  DoCellPropsOf(ATcPr, AProps);
}

void TQuarnDocxPropReader::DoCellProps(TCT_TcPrInner* ATcPr, TQuarnTableCellProps& AProps) {
  DoCellPropsOf(ATcPr, AProps);
}

// --- numbering ---------------------------------------------------------------------------------------

void TQuarnDocxPropReader::BuildNumIndex() {
  FNumIndexBuilt = true;
  TCT_Numbering* numbering = FNumbering ? FNumbering->GetNumbering() : nullptr;
  if (!numbering) return;
  TKIVList<TCT_Num>* nums = numbering->NumKivList();
  FNumIndex.reserve(static_cast<size_t>(nums->Count()));
  for (int32_t i = 0; i < nums->Count(); ++i) {
    TCT_Num* num = nums->Items(i);
    if (!Has(num->NumId()) || !num->AbstractNumId() || !Has(num->AbstractNumId()->Val())) continue;
    FNumIndex.emplace(num->NumId(), num->AbstractNumId()->Val());  // the first w:num of an id wins
  }
}

void TQuarnDocxPropReader::SetNumList(int32_t ANumId, int32_t AListId) {
  if (!FNumIndexBuilt) BuildNumIndex();
  FNumIndex[ANumId] = AListId;
}

TQuarnNumbering* TQuarnDocxPropReader::FindNumbering(int32_t ANumId, int32_t AIlvl) {
  if (!FNumbering || AIlvl < 0 || AIlvl > QuarnDocxMaxListLevel) return nullptr;
  if (!FNumIndexBuilt) BuildNumIndex();
  auto it = FNumIndex.find(ANumId);
  if (it == FNumIndex.end() || !FDoc.Numberings()) return nullptr;
  return FDoc.Numberings()->Find(it->second, AIlvl);
}

// --- styles ------------------------------------------------------------------------------------------

namespace {
int32_t FrameInt(int32_t AValue) { return AValue == KIV_NOTSET_INT ? TQuarnParaFrame::NotSet : AValue; }
int32_t FrameEnum(uint16_t AValue) { return AValue == KIV_NOTSET_ENUM ? 0 : AValue; }
}  // namespace

void TQuarnDocxPropReader::DoFrame(TCT_FramePr* f, TQuarnParaFrame& AFrame) {
  AFrame.DropCap = FrameEnum(f->DropCap());
  AFrame.Lines = FrameInt(f->Lines());
  AFrame.W = FrameInt(f->W());
  AFrame.H = FrameInt(f->H());
  AFrame.VSpace = FrameInt(f->VSpace());
  AFrame.HSpace = FrameInt(f->HSpace());
  AFrame.Wrap = FrameEnum(f->Wrap());
  AFrame.HAnchor = FrameEnum(f->HAnchor());
  AFrame.VAnchor = FrameEnum(f->VAnchor());
  AFrame.X = FrameInt(f->X());
  AFrame.XAlign = FrameEnum(f->XAlign());
  AFrame.Y = FrameInt(f->Y());
  AFrame.YAlign = FrameEnum(f->YAlign());
  AFrame.HRule = FrameEnum(f->HRule());
  AFrame.AnchorLock = FrameEnum(f->AnchorLock());
}

const TQuarnParaFrame* TQuarnDocxPropReader::StyleFrame(const TQuarnStyle* AStyle) const {
  if (FStyleFrames.empty()) return nullptr;
  for (int32_t depth = 0; AStyle && depth < QuarnMaxStyleChain; ++depth, AStyle = AStyle->BasedOn())
    if (auto it = FStyleFrames.find(AStyle); it != FStyleFrames.end()) return &it->second;
  return nullptr;
}

namespace {

// A cell's vertical alignment as a table style states it (a TQuarnTableCellAlignVert), -1 for
// none or a value the model has no alignment for.
template <class TTcPr>
int8_t StyleAlignVert(TTcPr* ATcPr) {
  TCT_VerticalJc* va = ATcPr ? ATcPr->VAlign() : nullptr;
  if (!va) return -1;
  switch (va->Val()) {
    case stvjTop:
      return atcavTop;
    case stvjCenter:
      return atcavCenter;
    case stvjBottom:
      return atcavBottom;
    case stvjBoth:
      return atcavBoth;
    default:
      return -1;
  }
}

}  // namespace

void TQuarnDocxPropReader::DoTblStylePr(TKIVList<TCT_TblStylePr>* AList, TQuarnTableStyle& AStyle) {
  if (!AList || AList->Count() == 0) return;
  TQuarnStyles* store = AStyle.Styles();
  TQuarnTableStyleProps* props = AStyle.AddProps();
  // The conditional formats are stated whole, so reading a style again replaces them.
  props->Clear();
  for (int32_t i = 0; i < AList->Count(); ++i) {
    TCT_TblStylePr* src = AList->Items(i);
    TQuarnTableStyleProp* part = props->Add();
    if (HasEnum(src->Type(), atsptSwCell + 1))
      part->SetType_(static_cast<TQuarnTableStylePropsType>(src->Type()));
    if (src->PPr()) DoPAPX(src->PPr(), *part->AddPAPX(store->MasterPAP()));
    if (src->RPr()) DoCHPX(src->RPr(), *part->AddCHPX(store->MasterCHP()));
    if (src->TblPr()) DoTAPX(src->TblPr(), *part->AddTAPX(store->MasterTAP()));
    if (TCT_TrPr* tr = src->TrPr()) {
      if (tr->TrHeight() && Has(tr->TrHeight()->Val()))
        part->SetRowHeight(TwipsToPts(tr->TrHeight()->Val(), 0));
      if (tr->TblHeader()) part->SetHeaderRow(tr->TblHeader()->GetIsOn());
    }
    if (src->TcPr()) DoCellProps(src->TcPr(), *part->AddCellProps());
    part->SetAlignVert(StyleAlignVert(src->TcPr()));
  }
}

void TQuarnDocxPropReader::ApplyStyleLineUnits() {
  const double line = LineUnit();
  auto lines = [&](int32_t ALines) { return std::min(ALines / 100.0 * line, QuarnDocxMaxLength); };
  for (const TLinesTaken& t : FStyleLines) {
    if (t.Before > 0) t.PAPX->SetSpaceBefore(lines(t.Before));
    if (t.After > 0) t.PAPX->SetSpaceAfter(lines(t.After));
  }
  if (FDefaultsPAP && FDefaultLines.Before > 0) FDefaultsPAP->SetSpaceBefore(lines(FDefaultLines.Before));
  if (FDefaultsPAP && FDefaultLines.After > 0) FDefaultsPAP->SetSpaceAfter(lines(FDefaultLines.After));
}

void TQuarnDocxPropReader::DoStyles(TQuarnStyles& AStyles, TCT_Styles* AStylesElement) {
  if (!AStylesElement) return;
  // Spacing in lines is noted while the styles are read (ApplyStyleLineUnits).
  struct TCollect {
    TQuarnDocxPropReader& R;
    ~TCollect() { R.FLinesTaken = nullptr; }
  } collect{*this};
  FStyleLines.clear();
  FDefaultLines = TLinesTaken{nullptr, 0, 0};
  FDefaultsPAP = AStyles.MasterPAP();
  FLinesTaken = &FStyleLines;

  if (TCT_DocDefaults* defs = AStylesElement->DocDefaults()) {
    if (TCT_PPrDefault* pd = defs->PPrDefault()) {
      AStyles.MasterPAP()->SetDefault(true);
      if (pd->PPr()) {
        TQuarnPAPX temp(AStyles.MasterPAP());
        DoPAPX(pd->PPr(), temp);
        if (!FStyleLines.empty() && FStyleLines.back().PAPX == &temp) {
          FDefaultLines = FStyleLines.back();
          FStyleLines.pop_back();
        }
        AStyles.MasterPAP()->MergeDefaults(&temp);
        // Run properties have no place in the paragraph defaults, yet some producers put the
        // document's text defaults there (its only font size, say). They are taken as text
        // defaults, under whatever the run defaults below set.
        if (TCT_ParaRPr* rpr = pd->PPr()->RPr()) {
          TQuarnCHPX text(AStyles.MasterCHP());
          DoCHPX(rpr, text);
          AStyles.MasterCHP()->MergeDefaults(&text);
        }
      }
    }
    if (TCT_RPrDefault* rd = defs->RPrDefault(); rd && rd->RPr()) {
      TQuarnCHPX temp(AStyles.MasterCHP());
      DoCHPX(rd->RPr(), temp);
      AStyles.MasterCHP()->MergeDefaults(&temp);
      TCT_Fonts* fonts = rd->RPr()->EG_RPrContent()->EG_RPrBase()->RFonts();
      AStyles.MasterCHP()->Set_HasDefaultFont(fonts && !fonts->HAnsi().empty());
      // Defaults that name a font by theme alone, where the theme does not resolve it, meant the
      // theme's body face, a sans one: the serif fallback is for text in no named font at all.
      if (fonts && fonts->Ascii().empty() && fonts->HAnsi().empty() &&
          AStyles.MasterCHP()->FontName() == u"Times New Roman")
        AStyles.MasterCHP()->SetFontName(u"Arial");
    }
  }

  TKIVList<TCT_Style>* list = AStylesElement->StyleKivList();
  // The model style of each w:style (nullptr for the skipped ones), for the second pass.
  std::vector<TQuarnStyle*> made(static_cast<size_t>(list->Count()), nullptr);

  for (int32_t i = 0; i < list->Count(); ++i) {
    TCT_Style* src = list->Items(i);
    const UString& id = src->StyleId();
    // A style without an id can never be referred to; list styles have no model counterpart.
    if (id.empty() || src->Type() == ststnumbering) continue;
    const UString& name = src->Name() && !src->Name()->Val().empty() ? src->Name()->Val() : id;
    TQuarnStyle* existing = AStyles.Find(id);
    TQuarnStyle* style = nullptr;
    // A w:style states its properties whole: a style of the same id loaded before (the built-in
    // sheet's "heading 1" with its own spacing, fonts and keeps) is updated in place, its lists
    // emptied first, so nothing of it shows through a file's own definition.
    auto fresh = [](TQuarnPropList* AList) {
      if (AList) AList->Clear();
    };
    switch (src->Type()) {
      case ststcharacter: {
        auto* cs = existing ? dynamic_cast<TQuarnCharStyle*>(existing) : AStyles.AddChar(id, name);
        if (cs && existing) fresh(cs->CHPX());
        if (cs && src->RPr()) DoCHPX(src->RPr(), *cs->CHPX());
        style = cs;
        break;
      }
      case ststtable: {
        auto* ts = existing ? dynamic_cast<TQuarnTableStyle*>(existing) : AStyles.AddTable(id, name);
        if (ts && existing) {
          fresh(ts->CHPX());
          fresh(ts->PAPX());
          fresh(ts->TAPX());
          if (ts->Props()) ts->Props()->Clear();
        }
        if (ts) {
          if (src->RPr()) DoCHPX(src->RPr(), *ts->CHPX());
          if (src->PPr()) DoPAPX(src->PPr(), *ts->PAPX());
          if (src->TblPr()) DoTAPX(src->TblPr(), *ts->TAPX());
          FStyleTableFills.erase(ts);
          if (TCT_Shd* shd = src->TblPr() ? src->TblPr()->Shd() : nullptr)
            FStyleTableFills[ts] = ShadingColor(shd);
          if (src->TcPr()) DoCellProps(src->TcPr(), *ts->AddCellProps());
          ts->SetCellAlignVert(StyleAlignVert(src->TcPr()));
          // A band of no rows (or fewer) is taken as not stated.
          auto bandSize = [](TCT_DecimalNumber* ASize) {
            return ASize && ASize->Val() > 0 ? ASize->Val() : 0;
          };
          ts->SetRowBandSize(src->TblPr() ? bandSize(src->TblPr()->TblStyleRowBandSize()) : 0);
          ts->SetColBandSize(src->TblPr() ? bandSize(src->TblPr()->TblStyleColBandSize()) : 0);
          DoTblStylePr(src->TblStylePrKivList(), *ts);
        }
        style = ts;
        break;
      }
      default: {  // paragraph, and a style without w:type
        auto* ps = existing ? dynamic_cast<TQuarnParaStyle*>(existing) : AStyles.AddPara(id, name);
        if (ps && existing) {
          fresh(ps->PAPX());
          fresh(ps->CHPX());
        }
        if (ps) {
          if (src->PPr()) DoPAPX(src->PPr(), *ps->PAPX());
          FStylesWithoutList.erase(ps);
          if (TCT_NumPr* np = src->PPr() && src->PPr()->PPrBase() ? src->PPr()->PPrBase()->NumPr() : nullptr;
              np && np->NumId() && Has(np->NumId()->Val()) && !ps->PAPX()->Has(oqpiNumbering))
            FStylesWithoutList.insert(ps);
          if (src->RPr()) DoCHPX(src->RPr(), *ps->CHPX());
          FStyleFrames.erase(ps);
          if (TCT_FramePr* f = src->PPr() ? src->PPr()->PPrBase()->FramePr() : nullptr)
            DoFrame(f, FStyleFrames[ps]);
        }
        style = ps;
        break;
      }
    }
    // An id already taken by a style of another kind keeps that style as it is.
    if (!style) continue;
    made[static_cast<size_t>(i)] = style;
    if (OnOffValue(src->Default())) AStyles.SetDefault(style);
    if (src->UiPriority() && Has(src->UiPriority()->Val())) style->SetPriority(src->UiPriority()->Val());
    // The element states its flags whole: one it leaves out is off, also on a style of the same
    // id the document held before (the built-in sheet's), or a save then writes the flag and the
    // next load of that file reads a style the first load did not.
    auto on = [](const TCT_OnOff* AFlag) { return AFlag && AFlag->GetIsOn(); };
    style->SetHidden(on(src->SemiHidden()));
    style->SetUnhideWhenUsed(on(src->UnhideWhenUsed()));
    style->SetQFormat(on(src->QFormat()));
  }

  for (int32_t i = 0; i < list->Count(); ++i) {
    TQuarnStyle* style = made[static_cast<size_t>(i)];
    if (!style) continue;
    TCT_Style* src = list->Items(i);
    // Based-on chains that loop are left to the model, whose every walk stops after
    // QuarnMaxStyleChain steps; only a style based on itself is refused here.
    // Likewise its chain: a style the file bases on nothing stands alone.
    TQuarnStyle* base = src->BasedOn() ? AStyles.Find(src->BasedOn()->Val()) : nullptr;
    style->SetBasedOn(base != style ? base : nullptr);
    // The link pairs a paragraph style with a character style (and back); a link to a style of
    // the same kind or of a table is no pair and is dropped.
    TQuarnStyle* link = !StringVal(src->Link()).empty() ? AStyles.Find(src->Link()->Val()) : nullptr;
    const bool pair = link && link != style &&
                      ((style->Type_() == astPara && link->Type_() == astCharRun) ||
                       (style->Type_() == astCharRun && link->Type_() == astPara));
    style->SetLink(pair ? link : nullptr);
    if (src->Type() != ststparagraph) continue;
    auto* ps = dynamic_cast<TQuarnParaStyle*>(style);
    if (!ps) continue;
    ps->SetNext(!StringVal(src->Next()).empty() ? AStyles.Find(src->Next()->Val()) : nullptr);
  }

  // With the chains known, a style's own stops join its based-on style's, bases first.
  std::vector<char> merged(static_cast<size_t>(list->Count()), 0);
  std::unordered_map<const TQuarnStyle*, int32_t> indexOf;
  for (int32_t i = 0; i < list->Count(); ++i)
    if (made[static_cast<size_t>(i)]) indexOf.emplace(made[static_cast<size_t>(i)], i);
  std::function<void(int32_t, int32_t)> mergeTabs = [&](int32_t AIndex, int32_t ADepth) {
    if (merged[static_cast<size_t>(AIndex)] || ADepth > QuarnMaxStyleChain) return;
    merged[static_cast<size_t>(AIndex)] = 1;
    TQuarnStyle* style = made[static_cast<size_t>(AIndex)];
    TCT_Style* src = list->Items(AIndex);
    TCT_Tabs* tabs = src->PPr() && src->PPr()->PPrBase() ? src->PPr()->PPrBase()->Tabs() : nullptr;
    if (!style || style->Type_() != astPara || !style->BasedOn() || !tabs || tabs->TabKivList()->Count() == 0)
      return;
    if (auto base = indexOf.find(style->BasedOn()); base != indexOf.end())
      mergeTabs(base->second, ADepth + 1);
    if (const TQuarnTabStops* base = StyleTabStops(style->BasedOn()))
      DoTabs(tabs, base, *static_cast<TQuarnParaStyle*>(style)->PAPX());
  };
  for (int32_t i = 0; i < list->Count(); ++i) mergeTabs(i, 0);
}

}  // namespace quarn
