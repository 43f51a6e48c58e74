#include "formats/odt/odt_reader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"
#include "editor/log_editor.h"
#include "formats/odt/odt_reader_helpers.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/headings.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "package/zip_archive_intf.h"
#include "xml/xml_utils.h"

namespace quarn {

using namespace odt;

TQuarnODT::TQuarnODT() {
  TKivReadLimits limits = Limits();
  limits.MaxStreamSize = MaxContentSize;
  limits.MaxElements = MaxElements;
  SetLimits(limits);
  // Spaces are the paragraph's to collapse, not the parser's to trim.
  SetPreserveSpaces(true);
}

TQuarnODT::~TQuarnODT() = default;

void TQuarnODT::OpenRead(TStream& AStream, bool AUseAlternateZip) {
  FZIP.reset();
  FFontFaces.clear();
  FMasterPages.clear();
  FStartMaster.clear();
  if (AUseAlternateZip) throw Exception("No alternate Zip defined.");
  auto zip = std::make_unique<TXLSZipArchiveIntfXLS>();
  zip->LoadFromStream(AStream);
  FZIP = std::move(zip);
  ReadSettings();
}

void TQuarnODT::ReadSettings() {
  FTabsFromIndent = true;
  if (!FZIP || FZIP->Find(u"settings.xml") < 0) return;
  std::unique_ptr<TStream> s = FZIP->OpenStream(u"settings.xml");
  // The item sits among a few hundred small ones; a part past this size is no settings part.
  constexpr int64_t kMaxSettings = int64_t(4) << 20;
  const int64_t size = s->Size();
  if (size <= 0 || size > kMaxSettings) return;
  std::string text(static_cast<size_t>(size), '\0');
  text.resize(static_cast<size_t>(std::max<int64_t>(0, s->Read(text.data(), size))));
  // <config:config-item config:name="TabsRelativeToIndent" config:type="boolean">false</...>
  const size_t at = text.find("\"TabsRelativeToIndent\"");
  if (at == std::string::npos) return;
  const size_t open = text.find('>', at), close = text.find('<', at);
  if (open == std::string::npos || close == std::string::npos || close < open) return;
  FTabsFromIndent = std::string_view(text).substr(open + 1, close - open - 1) != "false";
}

std::unique_ptr<TStream> TQuarnODT::OpenContent() {
  if (!FZIP || FZIP->Find(u"content.xml") < 0) throw Exception("Can not open file. content.xml is missing");
  std::unique_ptr<TStream> s = FZIP->OpenStream(u"content.xml");
  if (s->Size() > MaxContentSize) throw EOutOfResources("content.xml is too large");
  return s;
}

void TQuarnODT::ReadContent(TQuarnLogParas* ATarget) { ReadContent(*OpenContent(), ATarget); }

void TQuarnODT::ReadStyles(TQuarnLogParas* ATarget, bool APageAndParts) {
  FCommonPara.Clear();
  FCommonText.Clear();
  FListStylesCommon.clear();
  FOutlineStyle = TListStyle();
  if (!FZIP || FZIP->Find(u"styles.xml") < 0) return;
  std::unique_ptr<TStream> s = FZIP->OpenStream(u"styles.xml");
  if (s->Size() > MaxContentSize) throw EOutOfResources("styles.xml is too large");
  ReadStyles(*s, ATarget, APageAndParts);
}

void TQuarnODT::ReadStyles(TStream& AStyles, TQuarnLogParas* ATarget, bool APageAndParts) {
  Reset(ATarget);
  FCommonPara.Clear();
  FCommonText.Clear();
  FListStylesCommon.clear();
  FOutlineStyle = TListStyle();
  FPageLayouts.Clear();
  FPartHeights.clear();
  FNoteRefStyles = {u"Footnote_20_anchor", u"Endnote_20_anchor"};
  FNoteMarkStyles = {u"Footnote_20_Symbol", u"Endnote_20_Symbol"};
  FStylesPass = true;
  FPageAndParts = APageAndParts && FEditor;
  ChooseMasters();
  FMasterPages.clear();
  FMasterLayouts.clear();
  FPagesMasterRead = FFirstMasterRead = false;
  try {
    LoadFromStream(AStyles);
  } catch (...) {
    FStylesPass = false;
    Reset(nullptr);
    throw;
  }
  Flush();
  if (FPageAndParts && FFirstMasterRead) {
    // The first page shows its own parts only: a part the following pages have and it lacks is
    // an empty one there (a first-page part is what makes the first page a title page).
    for (TQuarnHeadersFooters* set : {FEditor->Headers(), FEditor->Footers()})
      if (set && !set->First() && (set->Default_() || set->Even())) set->AddFirst();
  }
  if (FPageAndParts) ApplySections();
  // The paragraphs were those of the last content read; a later read of styles alone must not
  // reach them.
  FSectionStarts.clear();
  FStylesPass = false;
  Reset(nullptr);
}

void TQuarnODT::ReadContent(TStream& AContent, TQuarnLogParas* ATarget) {
  Reset(ATarget);
  FStartMaster.clear();
  FStartSeen = false;
  FSectionStarts.clear();
  try {
    LoadFromStream(AContent);
  } catch (...) {
    Reset(nullptr);
    throw;
  }
  Flush();
  // Each note paragraph holds a run, as layout expects: one holding only a frame would
  // otherwise show nothing, its frame neither.
  if (FEditor)
    for (TQuarnLogDocEditor* notes : {FEditor->Footnotes(), FEditor->Endnotes()})
      if (notes) notes->Paras()->Validate();
  Reset(nullptr);
}

void TQuarnODT::Reset(TQuarnLogParas* ATarget) {
  FStack.clear();
  FAutoStylesDepth = FBodyDepth = FSkipDepth = 0;
  FGeometryOpen = false;
  FStyle = nullptr;
  FTargets.clear();
  if (ATarget) {
    FParaStyles.Clear();
    FTextStyles.Clear();
    FCellStyles.Clear();
    FListStylesAuto.clear();
    FTableMasters.clear();
    FTableLooks.clear();
    FRowLooks.clear();
    FTargets.push_back(ATarget);
  }
  FListStyle = nullptr;
  FListLevel = nullptr;
  FLists.clear();
  FItems.clear();
  FLastListOfStyle.clear();
  FListsById.clear();
  FFrames.clear();
  FGroups.clear();
  FInsertions.clear();
  FInsertionId.clear();
  FTables.clear();
  FCells.clear();
  FFormats.clear();
  FNotes.clear();
  FAnnotation.reset();
  FOpenComments.clear();
  FOpenBookmarks.clear();
  FDeletions.clear();
  FChangeId.clear();
  FTrackedDepth = FDeletionDepth = 0;
  FFillPara = nullptr;
  FFillTarget = nullptr;
  FOutlineList = nullptr;
  FMasterRole = 0;
  FCommon = false;
  FPara = nullptr;
  FLastPara = nullptr;
  FLastNamed = nullptr;
  FLastContextual = false;
  FRunText.clear();
  FPrevSpace = true;
  FCharCount = 0;
  FParaCount = FCellCount = FInlineCount = 0;
}

// Automatic styles first: a part's own style of a name hides a named one.
TQuarnAutoTextStyle* TQuarnODT::FindTextStyle(UStringView AName) const {
  if (AName.empty()) return nullptr;
  TQuarnAttributes* s = FTextStyles.Find(AName);
  return static_cast<TQuarnAutoTextStyle*>(s ? s : FCommonText.Find(AName));
}

TQuarnAutoParaStyle* TQuarnODT::FindParaStyle(UStringView AName) const {
  if (AName.empty()) return nullptr;
  TQuarnAttributes* s = FParaStyles.Find(AName);
  return static_cast<TQuarnAutoParaStyle*>(s ? s : FCommonPara.Find(AName));
}

UString TQuarnODT::FontFamily(const UString& AFace) const {
  auto it = FFontFaces.find(AFace);
  return it == FFontFaces.end() ? AFace : it->second;
}

std::vector<TQuarnAttributes*> TQuarnODT::Chain(TQuarnAttributes* AStyle, bool AParaFamily) const {
  std::vector<TQuarnAttributes*> chain;
  for (TQuarnAttributes* s = AStyle; s && chain.size() < 16;) {
    if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
    chain.push_back(s);
    UString parent = s->Props().GetString(u"style:parent-style-name");
    s = parent.empty() ? nullptr : (AParaFamily ? FCommonPara : FCommonText).Find(parent);
  }
  return chain;
}

void TQuarnODT::ApplyTextStyle(TQuarnCHPX* AFormat, TQuarnAttributes* AStyle, bool AParaFamily) const {
  std::vector<TQuarnAttributes*> chain = Chain(AStyle, AParaFamily);
  // From the farthest parent to the style itself, so nearer values win.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TQuarnXmlProps& p = (*it)->Props();
    UString font = FontFamily(p.GetString(u"style:font-name"));
    if (!font.empty()) AFormat->SetFontName(font);
    if (double size = p.GetSize(u"fo:font-size"); size > 0) {
      AFormat->SetSize(size);
    } else if (const TQuarnXmlProp* rel = p.Find(u"fo:font-size"); rel && !rel->Assigned()) {
      // A percentage scales the size the style's parent (or the text around) has.
      const UString v = Trim(rel->AsString());
      if (!v.empty() && v.back() == u'%') {
        const double pct = XmlStrToFloatDef(UStringView(v).substr(0, v.size() - 1), 0);
        const double base = AFormat->GetSize();
        if (pct > 0 && base > 0 && base * pct / 100 < 1638) AFormat->SetSize(base * pct / 100);
      }
    }
    // Complex scripts (Arabic, Hebrew, Thai) have their own font, size, weight and slant; a
    // percentage scales the complex size the text around has, else its ordinary size.
    const UString csFont = FontFamily(p.GetString(u"style:font-name-complex"));
    if (!csFont.empty()) AFormat->SetAsString(oqciCsFont, csFont);
    if (double size = p.GetSize(u"style:font-size-complex"); size > 0 && size < 1638) {
      AFormat->SetAsFloat(oqciSizeCs, size);
    } else if (const TQuarnXmlProp* rel = p.Find(u"style:font-size-complex"); rel && !rel->Assigned()) {
      const UString v = Trim(rel->AsString());
      if (!v.empty() && v.back() == u'%') {
        const double pct = XmlStrToFloatDef(UStringView(v).substr(0, v.size() - 1), 0);
        double base = 0;
        if (!AFormat->GetValue(oqciSizeCs, base) || base <= 0) base = AFormat->GetSize();
        if (pct > 0 && base > 0 && base * pct / 100 < 1638) AFormat->SetAsFloat(oqciSizeCs, base * pct / 100);
      }
    }
    if (p.IsAssigned(u"style:font-weight-complex")) {
      UString w = Trim(p.GetString(u"style:font-weight-complex"));
      int32_t n = StrToIntDef(w, 0);
      AFormat->SetAsBoolean(oqciBoldCs, w == u"bold" || (n >= 600 && n <= 900));
    }
    if (p.IsAssigned(u"style:font-style-complex")) {
      UString v = p.GetString(u"style:font-style-complex");
      AFormat->SetAsBoolean(oqciItalicCs, v == u"italic" || v == u"oblique");
    }
    if (p.IsAssigned(u"fo:color")) AFormat->SetColor(p.GetColor(u"fo:color"));
    if (p.IsAssigned(u"fo:font-weight")) {
      UString w = Trim(p.GetString(u"fo:font-weight"));
      int32_t n = StrToIntDef(w, 0);
      AFormat->SetBold(w == u"bold" || (n >= 600 && n <= 900));
    }
    if (p.IsAssigned(u"fo:font-style")) {
      UString v = p.GetString(u"fo:font-style");
      AFormat->SetItalic(v == u"italic" || v == u"oblique");
    }
    if (p.IsAssigned(u"style:text-underline-style"))
      AFormat->SetUnderline(p.GetString(u"style:text-underline-style") == u"none" ? oqcuNone : oqcuSingle);
    if (p.IsAssigned(u"style:text-line-through-style"))
      AFormat->SetStrikeThrough(p.GetString(u"style:text-line-through-style") != u"none");
    if (p.IsAssigned(u"style:text-position")) {
      // "super", "sub" or a percentage (positive raises), then an optional size.
      UString v = Trim(p.GetString(u"style:text-position"));
      UString first = v.substr(0, v.find(u' '));
      double pct = 0;
      if (first != u"super" && first != u"sub" && !first.empty() && first.back() == u'%')
        pct = XmlStrToFloatDef(first.substr(0, first.size() - 1), 0);
      AFormat->SetSubSuperscript(first == u"super" || pct > 0 ? oqcssSuperscript
                                 : first == u"sub" || pct < 0 ? oqcssSubscript
                                                              : oqcssNone);
    }
    if (p.IsAssigned(u"text:display")) AFormat->SetHidden(p.GetString(u"text:display") == u"none");
    // Capitals: the text keeps its letters, the print shows them in capitals.
    if (p.IsAssigned(u"fo:text-transform"))
      AFormat->SetAllCaps(p.GetString(u"fo:text-transform") == u"uppercase");
    if (p.IsAssigned(u"fo:font-variant"))
      AFormat->SetSmallCaps(p.GetString(u"fo:font-variant") == u"small-caps");
    if (p.IsAssigned(kOdfTextBackground)) {
      // "#RRGGBB", or "transparent": no shading, which also ends a parent's.
      const UString v = Trim(p.GetString(kOdfTextBackground));
      if (v == u"transparent")
        AFormat->SetFillColor(0xFF000000u);
      else if (v.size() == 7 && v[0] == u'#' && XmlStrHexToIntDef(v, -1) >= 0)
        AFormat->SetFillColor(static_cast<uint32_t>(XmlStrHexToIntDef(v, 0)));
    }
    if (p.IsAssigned(kOdfTextBorder)) {
      double w = 0;
      TST_Border line = stbNil;
      uint32_t color = 0;
      // "none" ends a border the text around has.
      if (ParseOdfBorder(p.GetString(kOdfTextBorder), w, line, color))
        AFormat->AddBorder()->SetVals(w, color, line, 0);
      else
        AFormat->Remove(oqciBorder);
    }
    if (p.IsAssigned(u"fo:letter-spacing")) {
      const UString v = Trim(p.GetString(u"fo:letter-spacing"));
      double pt = 0;
      if (v == u"normal" || (QuarnOdfSizeToPoints(v, pt) && std::isfinite(pt)))
        AFormat->SetAsFloat(oqciCharSpacing, std::clamp(pt, -kQuarnMaxCharSpacing, kQuarnMaxCharSpacing));
    }
  }
}

namespace {

// A custom shape's geometry whose outline is an ellipse filling the shape's box.
}  // namespace

namespace {

// The paragraph properties a paragraph and the document's master paragraph properties share:
// indents, spacing, alignment and line height.
template <class TTarget>
void ApplyParaLayout(TTarget* x, const TQuarnXmlProps& p) {
  if (p.IsAssigned(u"fo:margin-left")) x->SetIndentLeft(p.GetSize(u"fo:margin-left"));
  if (p.IsAssigned(u"fo:margin-right")) x->SetIndentRight(p.GetSize(u"fo:margin-right"));
  if (p.IsAssigned(u"fo:margin-top")) x->SetSpaceBefore(std::max(0.0, p.GetSize(u"fo:margin-top")));
  if (p.IsAssigned(u"fo:margin-bottom")) x->SetSpaceAfter(std::max(0.0, p.GetSize(u"fo:margin-bottom")));
  if (p.IsAssigned(u"fo:text-indent")) {
    double v = p.GetSize(u"fo:text-indent");
    x->SetIndentFirstLine(v > 0 ? v : 0);
    x->SetIndentHanging(v < 0 ? -v : 0);
  }
  if (p.IsAssigned(u"fo:text-align")) {
    UString a = p.GetString(u"fo:text-align");
    x->SetAlignment(a == u"center"                 ? oqptaCenter
                    : a == u"end" || a == u"right" ? oqptaRight
                    : a == u"justify"              ? oqptaJustify
                                                   : oqptaLeft);
  }
  // Line heights are kept in lines of 12 points (exact, at least) or as a factor (proportional).
  if (p.IsAssigned(u"fo:line-height")) {
    const UString v = Trim(p.GetString(u"fo:line-height"));
    double pt = 0;
    if (v == u"normal") {
      x->SetLineSpacingType(aplstMultiple);
      x->SetLineSpacing(1.0);
    } else if (!v.empty() && v.back() == u'%') {
      const double pct = XmlStrToFloatDef(UStringView(v).substr(0, v.size() - 1), 0);
      if (pct > 0 && pct <= 13200) {
        x->SetLineSpacingType(aplstMultiple);
        x->SetLineSpacing(pct / 100);
      }
    } else if (QuarnOdfSizeToPoints(v, pt) && pt > 0 && pt <= 1584) {
      x->SetLineSpacingType(aplstExactly);
      x->SetLineSpacing(pt / 12);
    }
  } else if (double pt = p.GetSize(u"style:line-height-at-least"); pt > 0 && pt <= 1584) {
    x->SetLineSpacingType(aplstAtLeast);
    x->SetLineSpacing(pt / 12);
  }
}

}  // namespace

void TQuarnODT::ApplyParaStyle(TQuarnLogPara* APara, TQuarnAttributes* AStyle) const {
  std::vector<TQuarnAttributes*> chain = Chain(AStyle, true);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TQuarnXmlProps& p = (*it)->Props();
    TQuarnPAPX* x = APara->PAPX();
    ApplyParaLayout(x, p);
    // A column break starts the next page too: a page holds one column.
    if (p.IsAssigned(u"fo:break-before")) {
      const UString b = p.GetString(u"fo:break-before");
      x->SetPageBreakBefore(b == u"page" || b == u"column");
    }
    if (p.IsAssigned(u"fo:keep-together")) x->SetKeepLines(p.GetString(u"fo:keep-together") == u"always");
    if (p.IsAssigned(u"fo:keep-with-next")) x->SetKeepNext(p.GetString(u"fo:keep-with-next") == u"always");
  }
  // The direction the nearest style names ("rl-tb": right to left; a style naming another kind,
  // as "page", leaves it to its parents). The model's alignments are the paragraph's own sides (a
  // right-to-left paragraph's "left" is its right), while the producers name the page's sides,
  // "start" and "end" too (they write "end" for text at the right of a right-to-left paragraph and
  // draw it there): a side is turned over.
  for (TQuarnAttributes* s : chain) {
    const UString mode = Trim(s->Props().GetString(u"style:writing-mode"));
    if (mode != u"rl-tb" && mode != u"rl" && mode != u"lr-tb" && mode != u"lr") continue;
    TQuarnPAPX* x = APara->PAPX();
    x->SetRTL(mode == u"rl-tb" || mode == u"rl");
    if (!x->RTL()) break;
    for (TQuarnAttributes* a : chain) {
      if (!a->Props().IsAssigned(u"fo:text-align")) continue;
      const UString align = Trim(a->Props().GetString(u"fo:text-align"));
      if (align == u"left" || align == u"start") x->SetAlignment(oqptaRight);
      if (align == u"right" || align == u"end") x->SetAlignment(oqptaLeft);
      break;
    }
    break;
  }
  ApplyParaBox(APara, chain);
}

void TQuarnODT::ApplyParaBox(TQuarnLogPara* APara, const std::vector<TQuarnAttributes*>& AChain) const {
  TQuarnPAPX* x = APara->PAPX();
  // The nearest style giving a property (or its shorthand, which a nearer style's own shorthand
  // overrides as it overrides each side), and the value it gives.
  auto nearest = [&](UStringView AName, UStringView AShorthand) -> const TQuarnXmlProp* {
    for (TQuarnAttributes* s : AChain) {
      const TQuarnXmlProps& p = s->Props();
      if (p.IsAssigned(AName)) return p.Find(AName);
      if (!AShorthand.empty() && p.IsAssigned(AShorthand)) return p.Find(AShorthand);
    }
    return nullptr;
  };
  // A paragraph's margins stand outside its border and the padding inside it: the text is the
  // border's width and the padding further in than the margin says.
  const double marginLeft = x->GetIndentLeft();
  struct Side {
    UStringView Border, Padding;
    TQuarnDocPropBorder* (TQuarnPAPX::*Add)();
  };
  const Side sides[] = {{u"fo:border-left", u"fo:padding-left", &TQuarnPAPX::AddBorderLeft},
                        {u"fo:border-top", u"fo:padding-top", &TQuarnPAPX::AddBorderTop},
                        {u"fo:border-right", u"fo:padding-right", &TQuarnPAPX::AddBorderRight},
                        {u"fo:border-bottom", u"fo:padding-bottom", &TQuarnPAPX::AddBorderBottom}};
  for (const Side& side : sides) {
    const TQuarnXmlProp* b = nearest(side.Border, u"fo:border");
    double w = 0;
    TST_Border st = stbNil;
    uint32_t c = 0;
    if (!b || !ParseOdfBorder(b->AsString(), w, st, c)) continue;
    const TQuarnXmlProp* pad = nearest(side.Padding, u"fo:padding");
    const double space = pad && pad->Assigned() ? std::clamp(pad->AsFloat(), 0.0, 1000.0) : 0.0;
    (x->*side.Add)()->SetVals(w, c, st, space);
    if (side.Add == &TQuarnPAPX::AddBorderLeft) x->SetIndentLeft(x->GetIndentLeft() + w + space);
    if (side.Add == &TQuarnPAPX::AddBorderRight) x->SetIndentRight(x->GetIndentRight() + w + space);
  }
  if (const TQuarnXmlProp* bg = nearest(u"fo:background-color", {})) {
    uint32_t c = 0;
    const UString v = Trim(bg->AsString());
    if (v.size() == 7 && v[0] == u'#' && XmlStrHexToIntDef(v, -1) >= 0) {
      c = static_cast<uint32_t>(XmlStrHexToIntDef(v, 0));
      x->SetColor(c);
    }
  }
  for (TQuarnAttributes* s : AChain) {
    auto* para = dynamic_cast<TQuarnAutoParaStyle*>(s);
    if (!para || !para->HasTabs) continue;
    // The nearest style with stops of its own gives them all.
    x->RemoveTabStops();
    if (para->Tabs.empty()) break;
    TQuarnTabStops* tabs = x->AddTabStops(nullptr);
    const double origin = FTabsFromIndent ? marginLeft : 0;
    for (const TQuarnAutoParaStyle::TTab& t : para->Tabs) {
      const double pos = t.Position + origin;
      if (!(pos >= 0 && pos < 20000)) continue;
      const TQuarnTabStopAlignment align = t.Type == u"center"  ? atsaCenter
                                           : t.Type == u"right" ? atsaRight
                                           : t.Type == u"char"  ? atsaDecimal
                                                                : atsaLeft;
      const TQuarnTabStopLeader leader = t.Leader == u"."        ? atslDot
                                         : t.Leader == u"-"      ? atslHyphen
                                         : t.Leader == u"_"      ? atslUnderscore
                                         : t.Leader == u"\u00B7" ? atslMiddleDot
                                         : t.Leader.empty()      ? atslNone
                                                                 : atslDot;
      tabs->Add(pos, align, leader);
    }
    break;
  }
}

// --- events ---------------------------------------------------------------------------------------

// An element's start: what it opens depends on where the reader stands, each place a step of its own.
void TQuarnODT::BeginTag() {
  if (FTargets.empty()) return;
  const std::string_view q = TableName(QNameView());
  TFrame f;
  if (FSkipDepth > 0) {
    // A real geometry has a few dozen equations; a part made of them does not fill memory.
    if (FGeometryOpen && FSkipDepth == 1 && q == "draw:equation" && !FFrames.empty() &&
        FFrames.back().Outline.Equations.size() < 1024)
      FFrames.back().Outline.Equations.emplace_back(Attributes().AsString(u"draw:name"),
                                                    Attributes().AsString(u"draw:formula"));
    f.Kind = fkSkip;
    ++FSkipDepth;
  } else if (FTrackedDepth > 0) {
    BeginInTrackedChanges(q, f);
  } else if (FAnnotation) {
    BeginInAnnotation(q, f);
  } else if (InBody() && !FPara && q == "text:tracked-changes") {
    f.Kind = fkTracked;
    ++FTrackedDepth;
  } else if (FPara) {
    BeginInPara(q, f);
  } else if (q == "style:font-face" && !InBody()) {
    // A handful per document; a part made of faces does not fill memory.
    if (FFontFaces.size() < 65536) {
      UString family = Trim(Attributes().AsString(u"svg:font-family"));
      // The family may be quoted (it is a CSS font family): "'Times New Roman'".
      if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"') &&
          family.back() == family.front())
        family = Trim(family.substr(1, family.size() - 2));
      if (!family.empty()) FFontFaces[Attributes().AsString(u"style:name")] = family;
    }
  } else if (q == "office:automatic-styles" || (FStylesPass && q == "office:styles")) {
    f.Kind = fkAutoStyles;
    ++FAutoStylesDepth;
    FCommon = q == "office:styles";
  } else if (FAutoStylesDepth > 0 && !InBody()) {
    BeginInStyles(q, f);
  } else if (FStylesPass && q == "style:master-page") {
    BeginMasterPage(f);
  } else if (FMasterRole != 0 && !InBody() &&
             (q == "style:header" || q == "style:footer" || q == "style:header-left" ||
              q == "style:footer-left" || q == "style:header-first" || q == "style:footer-first")) {
    BeginMasterPart(q, f);
  } else if (q == "office:text") {
    f.Kind = fkBody;
    ++FBodyDepth;
  } else if (InBody()) {
    BeginInBody(q, f);
  }
  FStack.push_back(f);
  if (FPara && FSkipDepth == 0 && !FAnnotation && f.Kind != fkAnnotation && f.Kind != fkFrame &&
      f.Kind != fkShape && HasText())
    AddText(Text());
}

// Inside the records of tracked changes: only the text of deletions is kept, never the author or date.
void TQuarnODT::BeginInTrackedChanges(std::string_view AName, TFrame& AFrame) {
  if (AName == "text:changed-region") {
    FChangeId = Attributes().AsString(u"text:id");
    if (FChangeId.empty()) FChangeId = Attributes().AsString(u"xml:id");
  } else if (AName == "office:change-info") {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else if (AName == "text:insertion") {
    FInsertions[FChangeId] = true;
  } else if (AName == "text:deletion") {
    AFrame.Kind = fkDeletion;
    ++FDeletionDepth;
  } else if (FDeletionDepth > 0 && IsParagraph(AName)) {
    UString& text = FDeletions[FChangeId];
    if (!text.empty() && text.back() != u' ') text += u' ';
  }
  if (AFrame.Kind != fkSkip && FDeletionDepth > 0 && HasText()) FDeletions[FChangeId] += Text();
}

// Inside automatic or common styles (content or styles.xml), outside the body.
void TQuarnODT::BeginInStyles(std::string_view AName, TFrame& AFrame) {
  if (AName == "style:style") {
    BeginStyle();
    AFrame.Kind = fkStyle;
  } else if (AName == "style:default-style" && FCommon && FStylesPass && FEditor &&
             Attributes().AsString(u"style:family") == u"paragraph") {
    FDefaultStyle = std::make_unique<TQuarnAutoParaStyle>();
    FStyle = FDefaultStyle.get();
    FStyleIsText = false;
    AFrame.Kind = fkStyle;
  } else if (AName == "text:notes-configuration" && FCommon && FStylesPass) {
    const size_t kind = Attributes().AsString(u"text:note-class") == u"endnote" ? 1 : 0;
    if (const UString ref = Attributes().AsString(u"text:citation-body-style-name"); !ref.empty())
      FNoteRefStyles[kind] = ref;
    if (const UString mark = Attributes().AsString(u"text:citation-style-name"); !mark.empty())
      FNoteMarkStyles[kind] = mark;
  } else if (AName == "draw:gradient") {
    ReadGradient();
  } else if (AName == "draw:marker") {
    ReadMarker();
  } else if (AName == "text:list-style") {
    BeginListStyle();
    AFrame.Kind = fkListStyle;
  } else if (AName == "text:outline-style" && FCommon) {
    FOutlineStyle = TListStyle();
    FListStyle = &FOutlineStyle;
    FListLevel = nullptr;
    AFrame.Kind = fkListStyle;
  } else if (FListStyle &&
             (StartsWith(AName, "text:list-level-style-") || AName == "text:outline-level-style")) {
    BeginListLevel(AName, AFrame);
  } else if (FListLevel &&
             (AName == "style:list-level-properties" || AName == "style:list-level-label-alignment")) {
    ReadListLevelProps();
  } else if (FListLevel && FListLevel->Bullet && AName == "style:text-properties") {
    // A bullet character of a symbol font (a private-use code) means that font's glyph.
    UString face = Attributes().AsString(u"style:font-name");
    FListLevel->BulletFont = face.empty() ? Trim(Attributes().AsString(u"fo:font-family")) : FontFamily(face);
  } else if (AName == "style:page-layout" && FStylesPass) {
    FStyle = FPageLayouts.Add(std::make_unique<TQuarnAutoParaStyle>(), Attributes());
    FLayoutName = Attributes().AsString(u"style:name");
    AFrame.Kind = fkStyle;
  } else if ((AName == "style:header-style" || AName == "style:footer-style") && !FLayoutName.empty() &&
             !FStack.empty() && FStack.back().Kind == fkStyle) {
    FPartStyle = AName == "style:header-style" ? 1 : 2;
    AFrame.Kind = fkPartStyle;
  } else if (AName == "style:header-footer-properties" && FPartStyle != 0 && !FStack.empty() &&
             FStack.back().Kind == fkPartStyle) {
    // The part's height holds the spacing between it and the body (fo:margin-bottom of a
    // header): the body starts the height below the page margin.
    UString h = Attributes().AsString(u"fo:min-height");
    if (h.empty()) h = Attributes().AsString(u"svg:height");
    if (FPartHeights.size() < 4096)
      FPartHeights[FLayoutName][size_t(FPartStyle - 1)] = std::max(0.0, OdfSize(h));
  } else if (!FGraphicStyle.empty() && AName == "style:graphic-properties" && !FStack.empty() &&
             FStack.back().Kind == fkStyle) {
    if (FGraphicAlign.size() < 65536)
      FGraphicAlign[FGraphicStyle] = {Attributes().AsString(u"style:horizontal-pos"),
                                      Attributes().AsString(u"style:horizontal-rel"),
                                      Attributes().AsString(u"style:vertical-pos"),
                                      Attributes().AsString(u"style:vertical-rel"),
                                      Attributes().AsString(u"draw:stroke"),
                                      Attributes().AsString(u"svg:stroke-color"),
                                      Attributes().AsString(u"svg:stroke-width"),
                                      Attributes().AsString(u"fo:border"),
                                      Attributes().AsString(u"draw:fill"),
                                      Attributes().AsString(u"draw:fill-color"),
                                      Attributes().AsString(u"fo:background-color"),
                                      Attributes().AsString(u"draw:auto-grow-height"),
                                      Attributes().AsString(u"fo:padding"),
                                      Attributes().AsString(u"fo:padding-left"),
                                      Attributes().AsString(u"fo:padding-top"),
                                      Attributes().AsString(u"fo:padding-right"),
                                      Attributes().AsString(u"fo:padding-bottom"),
                                      Attributes().AsString(u"draw:textarea-vertical-align"),
                                      Attributes().AsString(u"style:wrap"),
                                      Attributes().AsString(u"style:run-through"),
                                      Attributes().AsString(u"draw:opacity"),
                                      Attributes().AsString(u"draw:fill-gradient-name"),
                                      Attributes().AsString(u"fo:margin-left"),
                                      Attributes().AsString(u"fo:margin-top"),
                                      Attributes().AsString(u"fo:margin-right"),
                                      Attributes().AsString(u"fo:margin-bottom"),
                                      Attributes().AsString(u"draw:marker-start"),
                                      Attributes().AsString(u"draw:marker-start-width"),
                                      Attributes().AsString(u"draw:marker-end"),
                                      Attributes().AsString(u"draw:marker-end-width")};
  } else if (!FTableStyle.empty() && AName == "style:table-properties" && !FStack.empty() &&
             FStack.back().Kind == fkStyle) {
    if (FTableLooks.size() < 65536) {
      TTableLook& t = FTableLooks[FTableStyle];
      t.Width = OdfSize(Attributes().AsString(u"style:width"));
      const UString rel = Trim(Attributes().AsString(u"style:rel-width"));
      t.Share =
          !rel.empty() && rel.back() == u'%'
              ? std::clamp(XmlStrToFloatDef(UStringView(rel).substr(0, rel.size() - 1), 0) / 100, 0.0, 1.0)
              : 0.0;
      t.Align = Attributes().AsString(u"table:align");
      t.MarginLeft = OdfSize(Attributes().AsString(u"fo:margin-left"));
    }
  } else if (!FRowStyle.empty() && AName == "style:table-row-properties" && !FStack.empty() &&
             FStack.back().Kind == fkStyle) {
    if (FRowLooks.size() < 65536)
      FRowLooks[FRowStyle] = {OdfSize(Attributes().AsString(u"style:min-row-height")),
                              OdfSize(Attributes().AsString(u"style:row-height"))};
  } else if ((AName == "style:tab-stops" || AName == "style:tab-stop") && FStyle && !FStyleIsText) {
    // Inside the paragraph properties of a paragraph style: style, properties, tab-stops, tab-stop.
    const size_t up = AName == "style:tab-stops" ? 2 : 3;
    auto* para = dynamic_cast<TQuarnAutoParaStyle*>(FStyle);
    if (para && FStack.size() >= up && FStack[FStack.size() - up].Kind == fkStyle) {
      para->HasTabs = true;
      // A real style holds a handful; a style of nothing but stops does not fill memory.
      if (AName == "style:tab-stop" && para->Tabs.size() < 256) {
        TQuarnAutoParaStyle::TTab t;
        t.Position = OdfSize(Attributes().AsString(u"style:position"));
        t.Type = Attributes().AsString(u"style:type");
        // A leader is its text, else its line ("dotted", "solid"...) drawn as a character; none
        // without either.
        const UString text = Trim(Attributes().AsString(u"style:leader-text"));
        const UString line = Attributes().AsString(u"style:leader-style");
        if (line == u"none")
          t.Leader.clear();
        else if (!text.empty())
          t.Leader = text.substr(0, 1);
        else if (!line.empty() && line != u"none")
          t.Leader = line == u"solid" ? u"_" : line == u"dash" ? u"-" : u".";
        para->Tabs.push_back(std::move(t));
      }
    }
  } else if (!FColumnStyle.empty() && AName == "style:table-column-properties" && !FStack.empty() &&
             FStack.back().Kind == fkStyle) {
    // A handful per table; a part of nothing but column styles does not fill memory.
    if (FColumnWidths.size() < 65536) {
      FColumnWidths[FColumnStyle] = OdfSize(Attributes().AsString(u"style:column-width"));
      // "2870*": a share of the table's width.
      const UString rel = Trim(Attributes().AsString(u"style:rel-column-width"));
      double share = 0;
      if (!rel.empty() && rel.back() == u'*' &&
          XmlTryStrToFloat(UStringView(rel).substr(0, rel.size() - 1), share) && share > 0 && share < 1e9)
        FColumnShares[FColumnStyle] = share;
    }
  } else if (FStyle && !FStack.empty() && FStack.back().Kind == fkStyle &&
             (AName == "style:text-properties" || (!FStyleIsText && AName == "style:paragraph-properties") ||
              AName == "style:page-layout-properties" || AName == "style:table-cell-properties")) {
    if (AName == "style:text-properties")
      QuarnOdfAssignTextProps(FStyle->Props(), Attributes());
    else
      FStyle->Props().Assign(Attributes());
  }
}

// A master page of styles.xml: the pages' master and the first page's are read, others skipped.
void TQuarnODT::BeginMasterPage(TFrame& AFrame) {
  UString name = Attributes().AsString(u"style:name");
  // A real document has a handful; a part made of empty master pages does not fill memory.
  if (FMasterPages.size() < 4096) {
    FMasterPages.emplace_back(name, Attributes().AsString(u"style:next-style-name"));
    FMasterLayouts[name] = Attributes().AsString(u"style:page-layout-name");
  }
  int32_t role = 0;
  if (FPageAndParts && !FPagesMasterRead && (FPagesMaster.empty() || name == FPagesMaster))
    role = 2;
  else if (FPageAndParts && !FFirstMasterRead && !FFirstPageMaster.empty() && name == FFirstPageMaster)
    role = 1;
  if (role == 0) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else {
    (role == 2 ? FPagesMasterRead : FFirstMasterRead) = true;
    FMasterRole = role;
    if (role == 2) BeginMaster();
    AFrame.Kind = fkMaster;
  }
}

// A header or footer of a master page being read.
void TQuarnODT::BeginMasterPart(std::string_view AName, TFrame& AFrame) {
  // The left-page part is the even pages' one; the first page's part is the title page's.
  int32_t kind = AName.ends_with("-left") ? 2 : AName.ends_with("-first") ? 1 : 0;
  // The master page of a title page stands for the first page alone: its parts are the first
  // page's. The following pages' own first-page part would show on no page of the document.
  if (FMasterRole == 1)
    kind = kind == 0 ? 1 : -1;
  else if (kind == 1 && !FFirstPageMaster.empty())
    kind = -1;
  if (kind < 0) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else {
    // The pages' own parts move their body in (a first page's part stands on one page only).
    if (FMasterRole == 2 && kind != 1 && Attributes().AsString(u"style:display") != u"false")
      (AName.starts_with("style:footer") ? FHasFooter : FHasHeader) = true;
    BeginPart(AName.starts_with("style:footer"), kind, AFrame);
  }
}

// An element of the body outside a paragraph.
void TQuarnODT::BeginInBody(std::string_view AName, TFrame& AFrame) {
  if (IsParagraph(AName)) {
    AFrame.Kind = fkPara;
    BeginPara(AFrame, AName == "text:h");
  } else if (AName == "text:list") {
    BeginList();
    AFrame.Kind = fkList;
  } else if ((AName == "text:list-item" || AName == "text:list-header") && FItems.size() < FLists.size()) {
    FItems.push_back({AName == "text:list-header", false,
                      std::clamp(Attributes().AsIntegerDef(u"text:start-value", 0), 0, 1000000)});
    AFrame.Kind = fkListItem;
  } else if (AName == "text:change-start" || AName == "text:change-end") {
    // An insertion that spans paragraphs starts or ends between them.
    UString id = Attributes().AsString(u"text:change-id");
    if (AName == "text:change-start" && FInsertions.count(id)) FInsertionId = id;
    if (AName == "text:change-end" && id == FInsertionId) FInsertionId.clear();
  } else if (AName == "draw:enhanced-geometry" && !FStack.empty() && FStack.back().Kind == fkShape) {
    // A shape's geometry follows its text, which is read into its box by now.
    ReadGeometry(FFrames.back());
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else if (AName == "draw:g" && FEditor && FGroups.size() < 64) {
    // A group between paragraphs (anchored to the page): its members stand in the paragraph made
    // for it, as a frame there does.
    EnterFillPara();
    BeginGroup(AFrame, true);
  } else if (IsOutsideTextFlow(AName) && !((AName == "draw:frame" || IsDrawingShape(AName)) && FEditor)) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else if (AName == "draw:frame" || IsDrawingShape(AName)) {
    BeginBodyFrame(AName, AFrame);
  } else if (AName == "table:table") {
    BeginTable(AFrame);
  } else if (AName == "table:table-column" && !FTables.empty() && !FTables.back().InRow) {
    AddTableColumns();
  } else if (AName == "table:table-row" && !FTables.empty() && !FTables.back().InRow) {
    FTables.back().InRow = true;
    FTables.back().RowStyle = Attributes().AsString(u"table:style-name");
    FTables.back().Column = 0;
    FTables.back().Covered = 0;
    ++FTables.back().RowNumber;
    AFrame.Kind = fkRow;
  } else if (AName == "table:covered-table-cell" && !FTables.empty() && FTables.back().InRow &&
             FTables.back().Covered > 0) {
    // A place the cell before it spans: that cell is one cell of the model, as wide as the
    // columns it spans.
    --FTables.back().Covered;
    ++FTables.back().Column;
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else if ((AName == "table:table-cell" || AName == "table:covered-table-cell") && !FTables.empty() &&
             FTables.back().InRow) {
    BeginCell(AFrame);
  }
}

void TQuarnODT::BeginGroup(TFrame& AFrame, bool AAtBody) {
  // A group's members stand where the group is anchored, each placed by its own offsets.
  Flush();
  TGroup g{
      Attributes().AsString(u"text:anchor-type"), Attributes().AsString(u"draw:z-index"), {}, {}, AAtBody};
  if (auto it = FGraphicAlign.find(Attributes().AsString(u"draw:style-name")); it != FGraphicAlign.end()) {
    g.Wrap = it->second.Wrap;
    g.RunThrough = it->second.RunThrough;
  }
  if (!FGroups.empty()) {
    const TGroup& outer = FGroups.back();
    if (g.Anchor.empty()) g.Anchor = outer.Anchor;
    if (g.ZIndex.empty()) g.ZIndex = outer.ZIndex;
    if (g.Wrap.empty()) g.Wrap = outer.Wrap;
    if (g.RunThrough.empty()) g.RunThrough = outer.RunThrough;
    g.AtBody = g.AtBody || outer.AtBody;
  }
  FGroups.push_back(g);
  AFrame.Kind = fkGroup;
}

// A frame or group anchored to the page stands between paragraphs: a paragraph made for it holds
// it, and the next paragraph of the text fills that one.
void TQuarnODT::EnterFillPara() {
  if (!FFillPara) {
    CountParagraphs(1);
    FFillPara = Target()->_Add();
    FFillTarget = Target();
  }
  FPara = FFillPara;
  FRunText.clear();
  FPrevSpace = true;
}

void TQuarnODT::BeginBodyFrame(std::string_view AName, TFrame& AFrame) {
  EnterFillPara();
  BeginFrame(AFrame);
  FFrames.back().AtBody = true;
  if (AName != "draw:frame") {
    AFrame.Kind = fkShape;
    FFrames.back().Shape = true;
  }
}

void TQuarnODT::BeginTable(TFrame& AFrame) {
  if (!FStartSeen && !FStylesPass && FTargets.size() == 1) {
    UString tableStyle = Attributes().AsString(u"table:style-name");
    NoteStartMaster(nullptr, &tableStyle);
  }
  if (FFillPara && FFillTarget == Target()) {
    FFillPara = nullptr;
    FFillTarget = nullptr;
  }
  TTableContext& t = FTables.emplace_back();
  t.Owner = Target();
  t.Style = Attributes().AsString(u"table:style-name");
  AFrame.Kind = fkTable;
}

// The widths the file gives its columns, so the table keeps its size rather than shrinking to its
// content.
void TQuarnODT::AddTableColumns() {
  std::vector<double>& cols = FTables.back().Columns;
  const UString style = Attributes().AsString(u"table:style-name");
  auto it = FColumnWidths.find(style);
  const double width = it == FColumnWidths.end() ? 0 : it->second;
  auto sh = FColumnShares.find(style);
  const double share = sh == FColumnShares.end() ? 0 : sh->second;
  const int32_t repeat =
      std::clamp(Attributes().AsIntegerDef(u"table:number-columns-repeated", 1), 1, MaxRepeatedCells);
  for (int32_t i = 0; i < repeat && cols.size() < size_t(MaxRepeatedCells); ++i) {
    cols.push_back(width);
    FTables.back().Shares.push_back(share);
  }
}

void TQuarnODT::EndTag() {
  if (FStack.empty()) return;
  TFrame f = FStack.back();
  FStack.pop_back();
  switch (f.Kind) {
    case fkSkip:
      if (--FSkipDepth == 0) FGeometryOpen = false;
      break;
    case fkAutoStyles:
      --FAutoStylesDepth;
      break;
    case fkStyle:
      FLayoutName.clear();
      FColumnStyle.clear();
      FGraphicStyle.clear();
      FTableStyle.clear();
      FRowStyle.clear();
      // The default paragraph style's font and size are the document's: text that names no
      // other prints in them.
      if (FStyle && FStyle == FDefaultStyle.get() && FEditor) {
        // The default style's spacing and line height are every paragraph's that names none.
        if (TQuarnPAP* pap = FEditor->MasterPAP(); pap && FPageAndParts)
          ApplyParaLayout(pap, FDefaultStyle->Props());
        TQuarnCHP* master = FEditor->MasterCHP();
        if (const UString font = FontFamily(FDefaultStyle->Props().GetString(u"style:font-name"));
            !font.empty())
          master->SetFontName(font);
        if (const double size = FDefaultStyle->Props().GetSize(u"fo:font-size"); size > 0 && size < 1638)
          master->SetSize(size);
        if (const UString cs = FontFamily(FDefaultStyle->Props().GetString(u"style:font-name-complex"));
            !cs.empty())
          master->SetCsFont(cs);
        if (const double size = FDefaultStyle->Props().GetSize(u"style:font-size-complex");
            size > 0 && size < 1638)
          master->SetSizeCs(size);
      }
      FStyle = nullptr;
      break;
    case fkBody:
      --FBodyDepth;
      break;
    case fkPara:
      EndPara(f);
      break;
    case fkMaster:
      // Now that its parts are known, its page again: with a header or footer the body stands
      // further in.
      if (FMasterRole == 2 && FEditor) ApplyPageLayout(FEditor->SEP(), FPagesLayout);
      FMasterRole = 0;
      break;
    case fkPartStyle:
      FPartStyle = 0;
      break;
    case fkPart:
      Flush();
      // A part that opened with a table has no paragraph before it.
      if (TQuarnLogParas* paras = FTargets.back();
          f.Start && paras->Count() > 1 && paras->Items(0) == f.Start && f.Start->Runs()->Empty() &&
          (!f.Start->Graphics() || f.Start->Graphics()->Count() == 0))
        paras->Delete(0);
      // Each paragraph of a header or footer holds a run, as layout expects: one holding only
      // a frame would otherwise show nothing, its frame neither.
      FTargets.back()->Validate();
      FPara = nullptr;
      FFillPara = nullptr;
      FTargets.pop_back();
      --FBodyDepth;
      break;
    case fkNote:
      EndNote(f);
      break;
    case fkNoteBody:
      FTargets.pop_back();
      FFillPara = nullptr;
      break;
    case fkTracked:
      --FTrackedDepth;
      break;
    case fkDeletion:
      --FDeletionDepth;
      break;
    case fkSpan:
      Flush();
      FFormats.pop_back();
      break;
    case fkTable:
      FTables.pop_back();
      break;
    case fkRow:
      FTables.back().InRow = false;
      FTables.back().Row = nullptr;
      break;
    case fkCell:
      EndCell(f);
      break;
    case fkListStyle:
      FListStyle = nullptr;
      FListLevel = nullptr;
      break;
    case fkListLevel:
      FListLevel = nullptr;
      break;
    case fkList:
      FLists.pop_back();
      break;
    case fkListItem:
      FItems.pop_back();
      break;
    case fkFrame:
      EndFrame();
      break;
    case fkTextBox:
      EndNote(f);
      break;
    case fkShape:
      EndShape();
      break;
    case fkGroup:
      if (FGroups.back().AtBody) FPara = nullptr;
      FGroups.pop_back();
      break;
    case fkAnnotation:
      EndAnnotation();
      break;
    case fkAnnotationPart:
      if (FAnnotation && FAnnotation->Field == 0 && FAnnotation->ParaDepth > 0) --FAnnotation->ParaDepth;
      if (FAnnotation) FAnnotation->Field = 0;
      break;
    case fkOther:
      break;
  }
  if (FDeletionDepth > 0 && FSkipDepth == 0 && FText.Len > 0) {
    std::string tail(FText.View());
    if (DecodeEnteties()) tail.resize(KivDecodeEntities(tail.data(), tail.size()));
    FDeletions[FChangeId] += Utf8ToUtf16(tail);
  }
  // The text after an end tag belongs to the element around it. The reader hands it to start
  // tags only, so it is taken (and its references decoded) here.
  if (FAnnotation && FSkipDepth == 0 && FText.Len > 0) {
    std::string tail(FText.View());
    if (DecodeEnteties()) tail.resize(KivDecodeEntities(tail.data(), tail.size()));
    AddAnnotationText(Utf8ToUtf16(tail));
    return;
  }
  // A frame or shape holds no text of its own: what stands between its parts is layout.
  if (FPara && FSkipDepth == 0 && FText.Len > 0 &&
      (FStack.empty() || (FStack.back().Kind != fkFrame && FStack.back().Kind != fkShape))) {
    std::string tail(FText.View());
    if (DecodeEnteties()) tail.resize(KivDecodeEntities(tail.data(), tail.size()));
    AddText(Utf8ToUtf16(tail));
  }
}

// A bookmark: a marker where it starts and, for a range, one where it ends; a name already
// taken keeps its first bookmark.
void TQuarnODT::BeginBookmark(bool APoint) {
  UString name = Attributes().AsString(u"text:name");
  TQuarnBookmarks* marks = FEditor->Bookmarks();
  if (name.empty() || !marks || marks->Find(name)) return;
  Flush();
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnFieldSelectionImpl* s = sel.get();
  TQuarnBookmark* bm = marks->Add(name, std::move(sel));
  // The markers take the text's format where they stand: a marker of the default size would
  // make a line of smaller text taller.
  TQuarnCharRunLinked* run = FPara->Runs()->AddLinked(Format(), bm, acrltBookmark);
  s->SetFirstPara(FPara);
  s->SetLastPara(FPara);
  s->SetFirstRun(run);
  s->SetLastRun(run);
  if (!APoint) FOpenBookmarks[name] = bm;
}

void TQuarnODT::EndBookmark() {
  auto it = FOpenBookmarks.find(Attributes().AsString(u"text:name"));
  if (it == FOpenBookmarks.end()) return;
  TQuarnBookmark* bm = it->second;
  FOpenBookmarks.erase(it);
  Flush();
  auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
  // An empty range stays a single marker, as a point bookmark is.
  if (s && s->FirstRun() && !(s->FirstPara() == FPara && FPara->CRLast() == s->FirstRun())) {
    FPara->EndBookmark(bm);
    if (TQuarnCHPX* fmt = Format(); fmt && s->LastRun() && s->LastRun() != s->FirstRun())
      s->LastRun()->SetCHPX(fmt);
  }
}

void TQuarnODT::BeginStyle() {
  UString family = Attributes().AsString(u"style:family");
  FStyle = nullptr;
  FColumnStyle.clear();
  FGraphicStyle.clear();
  FTableStyle.clear();
  FRowStyle.clear();
  if (family == u"paragraph") {
    FStyle = (FCommon ? FCommonPara : FParaStyles).Add(std::make_unique<TQuarnAutoParaStyle>(), Attributes());
    FStyleIsText = false;
  } else if (family == u"text") {
    FStyle = (FCommon ? FCommonText : FTextStyles).Add(std::make_unique<TQuarnAutoTextStyle>(), Attributes());
    FStyleIsText = true;
  } else if (family == u"table" && !FCommon) {
    // The master page it may start, and (from its properties) its width and alignment.
    UString master = Attributes().AsString(u"style:master-page-name");
    if (!master.empty()) FTableMasters[Attributes().AsString(u"style:name")] = master;
    FTableStyle = Attributes().AsString(u"style:name");
  } else if (family == u"table-row" && !FCommon) {
    FRowStyle = Attributes().AsString(u"style:name");
  } else if (family == u"graphic") {
    FGraphicStyle = Attributes().AsString(u"style:name");
  } else if (family == u"table-column" && !FCommon) {
    FColumnStyle = Attributes().AsString(u"style:name");
  } else if (family == u"table-cell") {
    FStyle = FCellStyles.Add(std::make_unique<TQuarnAutoCellStyle>(), Attributes());
    FStyleIsText = true;  // no paragraph properties
  }
}

void TQuarnODT::BeginInPara(std::string_view AName, TFrame& AFrame) {
  if (AName == "text:span") {
    Flush();
    PushFormat(Attributes().AsString(u"text:style-name"));
    AFrame.Kind = fkSpan;
  } else if (AName == "text:s") {
    AddSpaces(std::max(1, Attributes().AsIntegerDef(u"text:c", 1)));
  } else if (AName == "text:tab" || AName == "text:line-break") {
    if (++FInlineCount > MaxInlineItems)
      throw EOutOfResources(quarn::Format("content.xml has too many tabs and breaks (limit %lld)",
                                          static_cast<long long>(MaxInlineItems)));
    Flush();
    TQuarnCharRun* r = AName == "text:tab" ? static_cast<TQuarnCharRun*>(FPara->Runs()->AddTab())
                                           : FPara->Runs()->AddBreak(acrbtLineBreak);
    if (TQuarnCHPX* fmt = Format()) r->SetCHPX(fmt);
    FPrevSpace = false;
    ++FCharCount;
  } else if (AName == "text:page-number" && FStylesPass) {
    // The page number of a header or footer: a PAGE field showing the number it was saved with.
    Flush();
    std::unique_ptr<TQuarnSimpleField> field = CreateSimpleField(u"PAGE");
    UString shown = Trim(Text());
    TQuarnCharRun* r = FPara->Runs()->AddSimpleField(Format(), field.release(), true);
    r->Append(shown.empty() ? UString(u"1") : shown);
    FPrevSpace = false;
    ++FCharCount;
    AFrame.Kind = fkSkip;  // its text is the field's result, taken above
    FSkipDepth = 1;
  } else if (AName == "text:change" && FEditor) {
    // A deletion's mark: the removed text comes back as deleted text, as the producer shows it.
    auto it = FDeletions.find(Attributes().AsString(u"text:change-id"));
    UString text;
    if (it != FDeletions.end())
      for (UChar c : it->second) {
        if (!IsOdfSpace(c))
          text += c;
        else if (!text.empty() && text.back() != u' ')
          text += u' ';
      }
    text = Trim(text);
    if (!text.empty()) {
      Flush();
      TQuarnCharRun* r = FPara->Runs()->Add(Format());
      r->Append(text);
      if (TQuarnRevisionData* rev = FEditor->MakeRevision(artDelete)) r->AddRevision(rev);
      FCharCount += static_cast<int64_t>(text.size());
      FPrevSpace = false;
    }
  } else if (AName == "text:change-start" || AName == "text:change-end") {
    UString id = Attributes().AsString(u"text:change-id");
    if (AName == "text:change-start" && FInsertions.count(id)) {
      Flush();
      FInsertionId = id;
    } else if (AName == "text:change-end" && !FInsertionId.empty() && id == FInsertionId) {
      Flush();
      FInsertionId.clear();
    }
  } else if (AName == "text:note" && FEditor) {
    BeginNote(AFrame);
  } else if (AName == "draw:frame" && FEditor) {
    BeginFrame(AFrame);
  } else if (IsDrawingShape(AName) && FEditor) {
    BeginFrame(AFrame);
    AFrame.Kind = fkShape;
    FFrames.back().Shape = true;
  } else if (AName == "draw:g" && FEditor && FGroups.size() < 64 &&
             (FStack.empty() || (FStack.back().Kind != fkShape && FStack.back().Kind != fkFrame))) {
    BeginGroup(AFrame, false);
  } else if (AName == "office:annotation" && FEditor && FEditor->Comments() && !FStylesPass &&
             FNotes.empty()) {
    BeginAnnotation(AFrame);
  } else if ((AName == "text:bookmark" || AName == "text:bookmark-start") && FEditor && !FStylesPass) {
    BeginBookmark(AName == "text:bookmark");
  } else if (AName == "text:bookmark-end") {
    EndBookmark();
  } else if (AName == "office:annotation-end") {
    auto it = FOpenComments.find(Attributes().AsString(u"office:name"));
    if (it != FOpenComments.end()) {
      Flush();
      FPara->EndComment(it->second);
      FOpenComments.erase(it);
    }
  } else if (!FStack.empty() && FStack.back().Kind == fkShape) {
    // The parts of a shape: its text opens the text box its paragraphs are read into.
    TOpenFrame& fr = FFrames.back();
    // A line's label is not kept: a line has no box to hold it.
    if ((IsParagraph(AName) || AName == "text:list" || AName == "table:table") && !fr.HadTextBox &&
        !fr.Line) {
      if (OpenTextBox(0)) {
        if (AName == "text:list") {
          BeginList();
          AFrame.Kind = fkList;
        } else if (AName == "table:table") {
          BeginTable(AFrame);
        } else {
          AFrame.Kind = fkPara;
          BeginPara(AFrame, AName == "text:h");
        }
        return;
      }
    } else if (AName == "svg:title") {
      fr.Title = Trim(Text());
    } else if (AName == "svg:desc") {
      fr.Description = Trim(Text());
    } else if (AName == "draw:enhanced-geometry") {
      ReadGeometry(fr);
    }
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else if (!FStack.empty() && FStack.back().Kind == fkFrame) {
    // The parts of a frame: its picture, its text box, its alternative texts.
    TOpenFrame& fr = FFrames.back();
    if (AName == "draw:image" && !fr.Picture) {
      fr.Picture = LoadPicture(Attributes().AsString(u"xlink:href"));
    } else if (AName == "svg:title") {
      fr.Title = Trim(Text());
    } else if (AName == "svg:desc") {
      fr.Description = Trim(Text());
    } else if (AName == "draw:text-box" && !fr.HadTextBox) {
      BeginTextBox(AFrame);
      return;
    }
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  } else if (IsOutsideTextFlow(AName) || IsParagraph(AName) || AName == "table:table") {
    // A paragraph or table cannot stand inside a paragraph; what does is another flow.
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  }
}

void TQuarnODT::CountParagraphs(int64_t ACount) {
  FParaCount += ACount;
  if (FParaCount > FMaxParagraphs)
    throw EOutOfResources(quarn::Format("content.xml has too many paragraphs (limit %lld)",
                                        static_cast<long long>(FMaxParagraphs)));
}

void TQuarnODT::CountCells(int64_t ACount) {
  FCellCount += ACount;
  if (FCellCount > FMaxCells)
    throw EOutOfResources(quarn::Format("content.xml has too many table cells (limit %lld)",
                                        static_cast<long long>(FMaxCells)));
}

void TQuarnODT::BeginPara(TFrame& AFrame, bool AHeading) {
  CountParagraphs(1);
  if (FFillPara && FFillTarget && FFillTarget != Target()) {
    FPara = Target()->_Add();  // a paragraph elsewhere (a cell) leaves the fill for its own list
  } else {
    FPara = FFillPara ? FFillPara : Target()->_Add();
    // A part's first paragraph is filled: the part keeps it (only a fill is looked for, not every
    // paragraph of the text).
    if (FFillPara)
      for (TFrame& open : FStack)
        if (open.Start == FPara) open.Start = nullptr;
    FFillPara = nullptr;
    FFillTarget = nullptr;
  }
  FRunText.clear();
  FPrevSpace = true;  // white space at the start of a paragraph is dropped
  TQuarnAutoParaStyle* style = FindParaStyle(Attributes().AsString(u"text:style-name"));
  if (style) ApplyParaStyle(FPara, style);
  DropContextualSpacing(style);
  if (!FStylesPass && FTargets.size() == 1) {
    if (!FStartSeen) {
      NoteStartMaster(style, nullptr);
    } else {
      // A paragraph whose style names a master page starts a new page with it, wherever it
      // stands after the body's start.
      for (TQuarnAttributes* s : Chain(style, true))
        if (s->Props().IsAssigned(u"style:master-page-name")) {
          const UString master = s->Props().GetString(u"style:master-page-name");
          if (!master.empty()) {
            FPara->PAPX()->SetPageBreakBefore(true);
            // A real document has a handful of sections; a body of page starts does not fill memory.
            if (FSectionStarts.size() < 65536) FSectionStarts.emplace_back(FPara, master);
          }
          break;
        }
    }
  }
  if (!AHeading && !FLists.empty()) {
    UString listStyle;
    for (TQuarnAttributes* st : Chain(style, true))
      if (!(listStyle = st->Props().GetString(u"style:list-style-name")).empty()) break;
    NumberPara(listStyle, style);
  }
  TQuarnStyles* styles = Target()->RootManager() ? Target()->RootManager()->Styles() : nullptr;
  if (AHeading && styles) {
    int32_t level = Attributes().AsIntegerDef(u"text:outline-level", 0);
    if (level <= 0 && style)
      for (TQuarnAttributes* s : Chain(style, true))
        if ((level = s->Props().GetInteger(u"style:default-outline-level")) > 0) break;
    FPara->PAPX()->SetStyle(QuarnHeadingStyle(styles, std::clamp(level, 1, 9)));
    // A style that names a list style, even none (""), takes the heading out of the outline's
    // numbering.
    bool ownList = false;
    for (TQuarnAttributes* s : Chain(style, true))
      ownList = ownList || s->Props().IsAssigned(u"style:list-style-name");
    if (!ownList && Attributes().AsString(u"text:is-list-header") != u"true")
      NumberHeading(std::clamp(level, 1, 9));
  }
  // The paragraph style's text properties are where its runs start.
  TQuarnCHP* master = Target()->RootManager() ? Target()->RootManager()->MasterCHP() : nullptr;
  auto fmt = std::make_unique<TQuarnCHPX>(master);
  if (!FFormats.empty()) fmt->Assign(FFormats.back().get(), nullptr);
  if (style) ApplyTextStyle(fmt.get(), style, true);
  if (AHeading && styles) {
    // A heading's look is all its style's: the heading style it is given for the outline draws
    // its text bold, which a style that leaves the weight out does not.
    bool weighted = FDefaultStyle && FDefaultStyle->Props().IsAssigned(u"fo:font-weight");
    for (TQuarnAttributes* s : Chain(style, true))
      weighted = weighted || s->Props().IsAssigned(u"fo:font-weight");
    if (!weighted) fmt->SetBold(false);
  }
  // The paragraph's mark is formatted as its style's text: an empty paragraph is as tall as
  // its style's text, not the default's.
  if (fmt->Count() > 0 && master) FPara->PAPX()->AddCHPX(master)->Assign(fmt.get(), nullptr);
  FFormats.push_back(std::move(fmt));
  AFrame.PushedFormat = true;
}

void TQuarnODT::DropContextualSpacing(TQuarnAutoParaStyle* AStyle) {
  // The named style a paragraph has is the first of its chain among the named ones (an automatic
  // style stands for its parent); each paragraph says for itself whether it drops its spacing.
  TQuarnAttributes* named = nullptr;
  bool contextual = false, contextualSet = false;
  for (TQuarnAttributes* s : Chain(AStyle, true)) {
    if (!named && FCommonPara.Find(s->GetName()) == s) named = s;
    if (!contextualSet && s->Props().IsAssigned(u"style:contextual-spacing")) {
      contextual = s->Props().GetString(u"style:contextual-spacing") == u"true";
      contextualSet = true;
    }
  }
  TQuarnLogParas* list = FPara->Paras();
  const int32_t at = FPara->Index();
  const bool follows = FLastPara && list && at > 0 && list->GetItems(at - 1) == FLastPara;
  if (follows && named && named == FLastNamed) {
    if (FLastContextual) FLastPara->PAPX()->SetSpaceAfter(0);
    if (contextual) FPara->PAPX()->SetSpaceBefore(0);
  }
  FLastPara = FPara;
  FLastNamed = named;
  FLastContextual = contextual;
}

void TQuarnODT::EndPara(const TFrame& AFrame) {
  Flush();
  if (AFrame.PushedFormat) FFormats.pop_back();
  FPara = nullptr;
}

// A note's mark goes into the paragraph at the current end of its text; the note's paragraphs
// fill the note document, the first one the paragraph the new note starts with.
void TQuarnODT::BeginNote(TFrame& AFrame) {
  Flush();
  bool endnote = Attributes().AsString(u"text:note-class") == u"endnote";
  int32_t at = FPara->TextLength();
  TQuarnLogPara* notePara = endnote ? FEditor->InsertEndnote(FPara, at) : FEditor->InsertFootnote(FPara, at);
  TQuarnLogDocEditor* notes = endnote ? FEditor->Endnotes() : FEditor->Footnotes();
  AFrame.Kind = fkNote;
  if (!notePara || !notes) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
    return;
  }
  FNotes.push_back({FPara, FRunText, FPrevSpace, FFormats.size(), FFillPara, FFillTarget, nullptr});
  if (TQuarnCharRunFootnote* mark = notePara->Runs()->FindFootnoteEndnote(endnote)) {
    FNotes.back().Note = dynamic_cast<TQuarnFootnoteItem*>(mark->Footnote());
    StyleNoteNumber(mark, FNoteMarkStyles[endnote ? 1 : 0], false);
    // The reference in the text is the run of this note among the paragraph's references.
    for (TQuarnCharRun* r : *FPara->Runs())
      if (r->Type_() == acrtFootnoteRef &&
          static_cast<TQuarnCharRunFootnote*>(r)->Footnote() == mark->Footnote())
        StyleNoteNumber(r, FNoteRefStyles[endnote ? 1 : 0], true);
  }
  FRunText.clear();
  FPara = nullptr;
  FFillPara = notePara;
  FFillTarget = nullptr;  // the note's first paragraph fills its paragraph, wherever the text stood
  // Its body is read like the body text, into the note document.
  FTargets.push_back(notes->Paras());
  ++FBodyDepth;
}

// A note's number takes its citation style (raised and smaller, as a rule); the reference in the
// text takes it over the format of the text around it. A style the document lacks leaves the
// number as it is.
void TQuarnODT::StyleNoteNumber(TQuarnCharRun* ARun, UStringView AStyle, bool AInText) {
  TQuarnAutoTextStyle* style = FindTextStyle(AStyle);
  if (!ARun || !style) return;
  TQuarnCHP* master = Target()->RootManager() ? Target()->RootManager()->MasterCHP() : nullptr;
  TQuarnCHPX fmt(master);
  if (TQuarnCHPX* now = AInText ? Format() : nullptr) fmt.Assign(now, nullptr);
  ApplyTextStyle(&fmt, style, false);
  ARun->SetCHPX(&fmt);
}

void TQuarnODT::EndNote(const TFrame&) {
  Flush();
  // A text box is a story of its own: each of its paragraphs holds a run, as layout expects.
  if (!FNotes.empty() && FNotes.back().Box) FTargets.back()->Validate();
  FTargets.pop_back();
  --FBodyDepth;
  TNoteState st = FNotes.back();
  FNotes.pop_back();
  // The note's range ends with its last paragraph only now that they are all read; before, it
  // holds the first alone and what reads the note by its range (the writers) loses the others.
  if (st.Note) st.Note->CalcLimits();
  FFillPara = st.FillPara;
  FFillTarget = st.FillTarget;
  FPara = st.Para;
  FRunText = st.RunText;
  FPrevSpace = false;  // the mark stands between the words around it
  FFormats.resize(std::min(FFormats.size(), st.Formats));
}

void TQuarnODT::ChooseMasters() {
  FPagesMaster.clear();
  FFirstPageMaster.clear();
  auto find = [&](const UString& AName) -> const std::pair<UString, UString>* {
    if (AName.empty()) return nullptr;
    for (const auto& m : FMasterPages)
      if (m.first == AName) return &m;
    return nullptr;
  };
  const std::pair<UString, UString>* start = find(FStartMaster);
  if (!start && !FMasterPages.empty()) start = &FMasterPages.front();
  if (!start) return;
  const std::pair<UString, UString>* next = find(start->second);
  FPagesMaster = next ? next->first : start->first;
  if (next && next->first != start->first) FFirstPageMaster = start->first;
}

void TQuarnODT::NoteStartMaster(TQuarnAttributes* AParaStyle, const UString* ATableStyle) {
  FStartSeen = true;
  if (ATableStyle) {
    auto it = FTableMasters.find(*ATableStyle);
    if (it != FTableMasters.end()) FStartMaster = it->second;
    return;
  }
  for (TQuarnAttributes* s : Chain(AParaStyle, true))
    if (s->Props().IsAssigned(u"style:master-page-name")) {
      FStartMaster = s->Props().GetString(u"style:master-page-name");
      return;
    }
}

void TQuarnODT::BeginMaster() {
  FPagesLayout = Attributes().AsString(u"style:page-layout-name");
  FHasHeader = FHasFooter = false;
  if (FEditor) ApplyPageLayout(FEditor->SEP(), FPagesLayout);
}

bool TQuarnODT::ApplyPageLayout(TQuarnSEP* ASEP, const UString& ALayout) const {
  TQuarnAttributes* layout = FPageLayouts.Find(ALayout);
  if (!layout || !ASEP) return false;
  const TQuarnXmlProps& p = layout->Props();
  double w = p.GetSize(u"fo:page-width"), h = p.GetSize(u"fo:page-height");
  if (w >= 72 && h >= 72 && w < 20000 && h < 20000) {
    ASEP->SetPageWidth(w);
    ASEP->SetPageHeight(h);
  }
  auto marg = [&](UStringView AName, void (TQuarnSEP::*ASet)(double)) {
    double v = p.GetSize(AName);
    if (p.IsAssigned(AName) && v >= 0 && v < 10000) (ASEP->*ASet)(v);
  };
  marg(u"fo:margin-left", &TQuarnSEP::SetMargLeft);
  marg(u"fo:margin-right", &TQuarnSEP::SetMargRight);
  marg(u"fo:margin-top", &TQuarnSEP::SetMargTop);
  marg(u"fo:margin-bottom", &TQuarnSEP::SetMargBottom);
  // The parts stand at the page margins and the body the parts' heights further in.
  auto it = FPartHeights.find(ALayout);
  if (it != FPartHeights.end()) {
    const double top = ASEP->GetMargTop(), bottom = ASEP->GetMargBottom();
    if (FHasHeader && it->second[0] > 0 && it->second[0] < 10000) {
      ASEP->SetMargHeader(top);
      ASEP->SetMargTop(top + it->second[0]);
    }
    if (FHasFooter && it->second[1] > 0 && it->second[1] < 10000) {
      ASEP->SetMargFooter(bottom);
      ASEP->SetMargBottom(bottom + it->second[1]);
    }
  }
  return true;
}

void TQuarnODT::ApplySections() {
  if (!FEditor || FSectionStarts.empty() || FMasterPages.empty()) return;
  TQuarnSEP* doc = FEditor->SEP();
  auto layoutOf = [&](const UString& AMaster) {
    auto it = FMasterLayouts.find(AMaster);
    return it == FMasterLayouts.end() ? UString() : it->second;
  };
  // The master page whose page the document has now: the one its pages take.
  UString current = FPagesMaster.empty() ? FMasterPages.front().first : FPagesMaster;
  for (const auto& [para, master] : FSectionStarts) {
    if (layoutOf(master).empty() || layoutOf(master) == layoutOf(current)) {
      // The same page again (or one not known): the paragraph's page break is all it asks.
      if (!layoutOf(master).empty()) current = master;
      continue;
    }
    TQuarnLogParas* list = para->Paras();
    const int32_t at = para->Index();
    TQuarnLogParaItem* before = list && at > 0 ? list->GetItems(at - 1) : nullptr;
    // A section ends with a paragraph: after a table (or at the start) the break stays a page
    // break in the section before.
    if (!before || before->Type_() != alptPara || before->AsPara()->SEP()) continue;
    TQuarnSEP* sep = before->AsPara()->AddSEP(doc, nullptr, astNextPage);
    // All of the page the section had, not only what its layout states: the document's page
    // becomes the last section's below.
    sep->SetPageWidth(doc->GetPageWidth());
    sep->SetPageHeight(doc->GetPageHeight());
    sep->SetMargLeft(doc->GetMargLeft());
    sep->SetMargRight(doc->GetMargRight());
    sep->SetMargTop(doc->GetMargTop());
    sep->SetMargBottom(doc->GetMargBottom());
    ApplyPageLayout(sep, layoutOf(current));
    current = master;
  }
  ApplyPageLayout(doc, layoutOf(current));
}

void TQuarnODT::BeginPart(bool AFooter, int32_t AKind, TFrame& AFrame) {
  TQuarnHeadersFooters* set = AFooter ? FEditor->Footers() : FEditor->Headers();
  TQuarnLogDocEditor* part = nullptr;
  // A part the page style switches off ("style:display" false) is not shown.
  if (set && Attributes().AsString(u"style:display") != u"false") {
    if (AKind == 2)
      part = set->Even() ? set->Even() : set->AddEven();
    else if (AKind == 1)
      part = set->First() ? set->First() : set->AddFirst();
    else
      part = set->Default_() ? set->Default_() : set->AddDefault();
  }
  if (!part) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
    return;
  }
  FTargets.push_back(part->Paras());
  ++FBodyDepth;
  AFrame.Kind = fkPart;
  // A new part starts with one empty paragraph: the first paragraph read into the part's own
  // list fills it; one read into a table's cell (a part that opens with a table) is the cell's.
  TQuarnLogParas* paras = part->Paras();
  if (paras->Count() == 1 && paras->Items(0)->Type_() == alptPara && paras->TextLength() == 0) {
    FFillPara = paras->Items(0)->AsPara();
    FFillTarget = paras;
    AFrame.Start = FFillPara;
  }
}

TQuarnODT::TTableContext::TDown* TQuarnODT::MergeFromAbove() {
  if (TableName(QNameView()) != "table:covered-table-cell" || FTables.empty()) return nullptr;
  TTableContext& t = FTables.back();
  if (t.Column >= t.Down.size()) return nullptr;
  TTableContext::TDown& d = t.Down[t.Column];
  return d.Last && d.Rows > 0 && d.Row == t.RowNumber - 1 ? &d : nullptr;
}

void TQuarnODT::BeginCell(TFrame& AFrame) {
  CountCells(1);
  TTableContext::TDown* above = MergeFromAbove();
  TTableContext& t = FTables.back();
  if (!t.Table) {
    t.Table = t.Owner->AddTable();
    ApplyTableLook(t);
  }
  if (!t.Row) {
    t.Row = t.Table->Add();
    ApplyRowLook(t);
  }
  const size_t column = t.Column;
  TQuarnTableCell* cell = t.Row->Add();
  // A covered cell under a cell spanning rows is the next cell of that merge, as wide as the
  // cell it continues; the covered cells after it in its row are the rest of that width.
  const int32_t span =
      above ? above->Span
            : std::clamp(Attributes().AsIntegerDef(u"table:number-columns-spanned", 1), 1, MaxRepeatedCells);
  if (const double width = ColumnsWidth(t, column, span); width > 0) cell->SetWidth(width);
  if (span > 1) cell->SetGridSpan(span);
  t.Column = column + size_t(span);
  t.Covered = span - 1;
  if (above) {
    if (above->Last->GetMerged())
      above->Last->SetMergedLast(false);
    else
      above->Last->SetMergedRoot(true);
    cell->SetMerged(true);
    cell->SetMergedLast(true);
    above->Last = cell;
    above->Row = t.RowNumber;
    --above->Rows;
  } else {
    const int32_t rows =
        std::clamp(Attributes().AsIntegerDef(u"table:number-rows-spanned", 1), 1, MaxRowSpan);
    // A cell of its own ends any merge from above in the columns it takes.
    const size_t end = column + size_t(span);
    if (rows > 1 && end <= MaxMergedColumns && t.Down.size() < end) t.Down.resize(end);
    for (size_t c = column; c < std::min(end, t.Down.size()); ++c) t.Down[c] = {};
    if (rows > 1 && end <= t.Down.size()) {
      t.Down[column] = {cell, t.RowNumber, rows - 1, span};
    }
  }
  FCells.push_back(cell);
  FTargets.push_back(cell->Paras());
  AFrame.Kind = fkCell;
  if (TQuarnAttributes* st = FCellStyles.Find(Attributes().AsString(u"table:style-name")))
    ApplyCellStyle(cell, st);
  AFrame.Repeat =
      above ? 1
            : std::clamp(Attributes().AsIntegerDef(u"table:number-columns-repeated", 1), 1, MaxRepeatedCells);
}

void TQuarnODT::EndCell(const TFrame& AFrame) {
  TQuarnTableCell* cell = FCells.back();
  FCells.pop_back();
  FTargets.pop_back();
  TQuarnTableRow* row = FTables.back().Row;
  for (int32_t i = 1; i < AFrame.Repeat; ++i) {
    FCharCount += cell->Paras()->TextLength() + 1;
    if (FCharCount > MaxContentSize) throw EOutOfResources("content.xml is too large");
    CountCells(1);
    CountParagraphs(cell->Paras()->Count());
    // A copy spans the columns its cell does, each after the last.
    const int32_t span = std::max(1, cell->GridSpan());
    const size_t column = FTables.back().Column;
    FTables.back().Column += size_t(span);
    TQuarnTableCell* copy = row->Add();
    copy->Assign(cell, true);
    if (const double width = ColumnsWidth(FTables.back(), column, span); width > 0) copy->SetWidth(width);
  }
}

void TQuarnODT::ApplyTableLook(TTableContext& ATable) const {
  // The table's left margin is where its border stands, not its first cell's text.
  ATable.Table->SetEdgeAtIndent(true);
  auto it = FTableLooks.find(ATable.Style);
  // Columns given only as shares of the table get widths in those shares, of the width the
  // table names (else of a page's usual text width): the table's own width scales them to it.
  double shares = 0;
  bool allShares = !ATable.Columns.empty() && ATable.Shares.size() == ATable.Columns.size();
  for (size_t c = 0; allShares && c < ATable.Columns.size(); ++c) {
    allShares = ATable.Columns[c] <= 0 && ATable.Shares[c] > 0;
    shares += ATable.Shares[c];
  }
  if (allShares && shares > 0) {
    const double whole = it != FTableLooks.end() && it->second.Width > 0 ? it->second.Width : 468.0;
    for (size_t c = 0; c < ATable.Columns.size(); ++c) ATable.Columns[c] = whole * ATable.Shares[c] / shares;
  }
  if (it == FTableLooks.end()) return;
  const TTableLook& look = it->second;
  TQuarnTAPX* tapx = ATable.Table->TAPX();
  if (look.Align == u"center") {
    tapx->SetAlignment(oqptaCenter);
  } else if (look.Align == u"right") {
    tapx->SetAlignment(oqptaRight);
  } else {
    tapx->SetAlignment(oqptaLeft);
    tapx->SetIndent(look.MarginLeft);
  }
  // A table between its margins is as wide as the room there; a relative one a share of the
  // room; the others have the width they name.
  if (look.Align == u"margins" || look.Share > 0) {
    tapx->SetWidthType(atwtPercent);
    tapx->SetWidth(look.Align == u"margins" ? 1.0 : look.Share);
  } else if (look.Width > 0) {
    tapx->SetWidthType(atwtPoints);
    tapx->SetWidth(look.Width);
  }
}

void TQuarnODT::ApplyRowLook(TTableContext& ATable) const {
  auto it = FRowLooks.find(ATable.RowStyle);
  if (it == FRowLooks.end()) return;
  const TRowLook& look = it->second;
  if (look.Exact > 0) {
    ATable.Row->SetAHeight(look.Exact);
    ATable.Row->SetHeightExact(true);
  } else if (look.Least > 0) {
    ATable.Row->SetAHeight(look.Least);
  }
}

double TQuarnODT::ColumnsWidth(const TTableContext& ATable, size_t AColumn, int32_t ASpan) {
  double width = 0;
  for (size_t c = AColumn; c < AColumn + size_t(ASpan); ++c) {
    if (c >= ATable.Columns.size() || ATable.Columns[c] <= 0) return 0;
    width += ATable.Columns[c];
  }
  return width;
}

void TQuarnODT::PushFormat(UStringView AStyleName) {
  TQuarnCHP* master = Target()->RootManager() ? Target()->RootManager()->MasterCHP() : nullptr;
  auto fmt = std::make_unique<TQuarnCHPX>(master);
  if (!FFormats.empty()) fmt->Assign(FFormats.back().get(), nullptr);
  if (TQuarnAutoTextStyle* s = FindTextStyle(AStyleName)) ApplyTextStyle(fmt.get(), s, false);
  FFormats.push_back(std::move(fmt));
}

TQuarnCHPX* TQuarnODT::Format() const {
  return FFormats.empty() || FFormats.back()->Count() == 0 ? nullptr : FFormats.back().get();
}

// ODF white space: tabs and line ends count as spaces, and a space after a space (or at the start
// of the paragraph) is dropped, across element boundaries.
void TQuarnODT::AddText(UStringView AText) {
  FCharCount += static_cast<int64_t>(AText.size());
  if (FCharCount > MaxContentSize) throw EOutOfResources("content.xml is too large");
  for (UChar c : AText) {
    if (IsOdfSpace(c)) {
      if (FPrevSpace) continue;
      FRunText += u' ';
      FPrevSpace = true;
    } else {
      FRunText += c;
      FPrevSpace = false;
    }
  }
}

void TQuarnODT::AddSpaces(int32_t ACount) {
  FCharCount += ACount;
  if (FCharCount > MaxContentSize) throw EOutOfResources("content.xml is too large");
  FRunText.append(static_cast<size_t>(ACount), u' ');
  FPrevSpace = true;
}

void TQuarnODT::Flush() {
  if (FRunText.empty() || !FPara) return;
  if (!FInsertionId.empty() && FEditor) {
    // Inserted text: a run of its own carrying the insertion.
    TQuarnCharRun* r = FPara->Runs()->Add(Format());
    r->Append(FRunText);
    if (TQuarnRevisionData* rev = FEditor->MakeRevision(artInsert)) r->AddRevision(rev);
  } else {
    FPara->AppendTextUncond(Format(), FRunText);
  }
  FRunText.clear();
}

// --- the document reader -----------------------------------------------------------------------------

void TQuarnReadODT::LoadFromStream(TStream& AStream, bool AAppend) {
  if (!FDoc) return;
  TQuarnLogParas* target = TargetParas() ? TargetParas() : FDoc->Paras();
  TQuarnLogDocEditor* editor = FDoc;
  // The package and its content part are opened before the document is touched: a file that is
  // no package, or a package without content, leaves the document as it was.
  FODT.OpenRead(AStream, false);
  std::unique_ptr<TStream> content = FODT.OpenContent();
  if (!AAppend) {
    FDoc->Clear();
    // Paragraphs space and indent by nothing and stand single-spaced unless a style says
    // otherwise: the document's defaults, made for other formats, do not hold here.
    if (TQuarnPAP* pap = FDoc->MasterPAP()) pap->SetDefault(true);
  }
  FODT.SetEditor(editor);
  TQuarnParasReadScope update(editor, target);
  FODT.ReadStyles(target, false);
  FODT.ReadContent(*content, target);
  // The page and its parts belong to a whole document read, not to an append. They come from the
  // master page the body starts on, which only the body names: the styles are read again for them.
  if (!AAppend && editor && target == editor->Paras()) FODT.ReadStyles(target, true);
  if (!editor) FDoc->CaretToBeginning();
}

void QuarnInstallOdtReader() {
  QuarnRegisterReader(aftODT,
                      [](TQuarnLogDocEditor& ADoc) { return std::make_unique<TQuarnReadODT>(&ADoc); });
}

void QuarnRemoveOdtReader() { QuarnRegisterReader(aftODT, nullptr); }

}  // namespace quarn
