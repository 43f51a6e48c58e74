// Paragraphs and runs of the DOCX writer: a paragraph list becomes block items; each paragraph
// its properties, runs, fields, hyperlinks, range markers and tracked changes.
#include <array>
#include <cmath>

#include "base/exception.h"
#include "docx/docx_write.h"
#include "editor/log_editor.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "schema/wordml/frame.h"

namespace quarn {

namespace {

int32_t Twips(double APoints) { return QuarnDocxRoundHalfEven(APoints * 20); }

// The change wrapper kinds of the run-level group: 0 w:ins, 1 w:del, 2 w:moveFrom, 3 w:moveTo;
// -1 for a revision that has none.
int ChangeKind(const TQuarnRevisionData* ARev) {
  if (!ARev) return -1;
  switch (ARev->RevType()) {
    case artInsert:
      return 0;
    case artDelete:
      return 1;
    case artMoveFrom:
      return 2;
    case artMoveTo:
      return 3;
    default:
      return -1;
  }
}

bool IsMoveMarker(const TQuarnCharRun* ARun) {
  return ARun->Type_() == acrtLinked &&
         static_cast<const TQuarnCharRunLinked*>(ARun)->LinkedType() == acrltRevision;
}

// An on/off property as the list holds it: an explicit off overrides what a style turned on.
void Toggle(bool AOn, TCT_OnOff* ADest) {
  ADest->SetVal(AOn ? stooOn : stooOff);
  if (AOn) ADest->SetIsOn(true);
}

template <class T, class TCreate>
T* Existing(T* AExisting, TCreate ACreate) {
  return AExisting ? AExisting : ACreate();
}

// Whether the first style of the based-on chain that names a list names a real one: what a
// reader gives to the paragraphs of the style that name no list of their own.
bool StyleCarriesList(const TQuarnStyle* AStyle) {
  for (int32_t depth = 0; AStyle && depth < QuarnMaxStyleChain; ++depth, AStyle = AStyle->BasedOn()) {
    const TQuarnPAPX* own = AStyle->Type_() == astPara ? AStyle->StylePAPX() : nullptr;
    if (own && own->Has(oqpiNumbering)) {
      const TQuarnNumbering* n = own->GetNumbering();
      return n && n->NumList();
    }
  }
  return false;
}

}  // namespace

// --- colours and borders ---------------------------------------------------------------------------

void TQuarnWriteDOCX::SetColor(uint32_t AColor, TCT_Color& ADest) {
  ADest.SetPVal(QuarnDocxHexColor(AColor));
}

void TQuarnWriteDOCX::DoThemeColor(const TQuarnThemeColor& AColor, TCT_Color& ADest) {
  SetColor(AColor.Color, ADest);
  if (AColor.ThemeColor < atctNotUsed) ADest.SetThemeColor(static_cast<uint16_t>(AColor.ThemeColor));
  if (AColor.Tint != 0x7FFFFFFF) ADest.SetThemeTint(static_cast<TUcharHexNumber>(AColor.Tint & 0xFF));
  if (AColor.Shade != 0x7FFFFFFF) ADest.SetThemeShade(static_cast<TUcharHexNumber>(AColor.Shade & 0xFF));
}

void TQuarnWriteDOCX::DoBorder(const TQuarnDocPropBorder* ABorder, TCT_Border& ADest) {
  ADest.SetVal(static_cast<uint16_t>(ABorder->Style()));
  ADest.SetSz(QuarnDocxRoundHalfEven(ABorder->Width() * 8));
  TST_HexColor c = QuarnDocxHexColor(ABorder->Color());
  ADest.SetPColor(c);
  ADest.SetSpace(QuarnDocxRoundHalfEven(ABorder->Space()));
}

// --- character and paragraph properties, row by row -------------------------------------------------

namespace {

// Where one property item goes: the writer, the list, the item's value as the id's property row
// reads it (the typed getter, which falls back as the model does, where the row has one; the
// list's own item where it has none) and the element the item is written into.
template <class TList, class TElem>
struct TPropPlace {
  TQuarnWriteDOCX& Writer;
  const TList& List;
  const TQuarnPropItem& Value;
  TElem& Elem;
};
using TRunPlace = TPropPlace<TQuarnCHPX, TEG_RPrBase>;
using TParaPlace = TPropPlace<TQuarnPAPX, TCT_PPrBase>;

// One row per id the file has a place for; ids without a row are not written.
template <class TPlace>
struct TPlaceRow {
  int32_t Id;
  void (*Write)(const TPlace& APlace);
};

// The rows as a table indexed by id, so that each item finds its writer in one step.
template <class TPlace, size_t NIds, size_t NRows>
constexpr std::array<void (*)(const TPlace&), NIds> PlacesById(const TPlaceRow<TPlace> (&ARows)[NRows]) {
  std::array<void (*)(const TPlace&), NIds> out{};
  for (const TPlaceRow<TPlace>& r : ARows) out[static_cast<size_t>(r.Id)] = r.Write;
  return out;
}

template <class TPlace, class TList, class TElem, size_t NIds>
void WriteItems(TQuarnWriteDOCX& AWriter, const TList& AList, TElem& AElem,
                const std::array<void (*)(const TPlace&), NIds>& APlaces,
                const TQuarnPropRow* (*ARowOf)(int32_t)) {
  for (int32_t i = 0; i < AList.Count(); ++i) {
    const TQuarnPropItem* own = AList.GetItems(i);
    if (own->Id < 0 || static_cast<size_t>(own->Id) >= NIds || !APlaces[static_cast<size_t>(own->Id)])
      continue;
    TQuarnPropItem value = *AList.GetItems(AList.Find(own->Id));
    ReadPropRow(ARowOf(own->Id), AList, value);
    APlaces[static_cast<size_t>(own->Id)](TPlace{AWriter, AList, value, AElem});
  }
}

// Off is written too: it overrides the style's value (a run in an italic style set upright, a
// paragraph that does not keep with the next one in a style that does).
template <auto Create, class TPlace>
void OnOffPlace(const TPlace& P) {
  Toggle(P.Value.ValBool, (P.Elem.*Create)());
}

template <class TElem, class TGet, class TCreate>
auto* Either(TElem& AElem, TGet AGet, TCreate ACreate) {
  return Existing((AElem.*AGet)(), [&] { return (AElem.*ACreate)(); });
}
TCT_Fonts* Fonts(TEG_RPrBase& R) { return Either(R, &TEG_RPrBase::RFonts, &TEG_RPrBase::Create_RFonts); }
TCT_Underline* Underline(TEG_RPrBase& R) { return Either(R, &TEG_RPrBase::U, &TEG_RPrBase::Create_U); }

void RunColor(const TRunPlace& P) {
  // The automatic colour is "auto": a hexadecimal value with the flag byte is invalid.
  TQuarnWriteDOCX::SetColor(static_cast<uint32_t>(P.Value.ValInt), *P.Elem.Create_Color());
}

void RunFill(const TRunPlace& P) {
  TCT_Shd* shd = P.Elem.Create_Shd();
  shd->SetVal(stsClear);
  TQuarnWriteDOCX::SetColor(0xFF000000u, *shd->Color());
  TQuarnWriteDOCX::SetColor(static_cast<uint32_t>(P.Value.ValInt), *shd->Fill());
}

void RunHighlight(const TRunPlace& P) {
  if (P.Value.ValInt != ahcNone) P.Elem.Create_Highlight()->SetVal(static_cast<uint16_t>(P.Value.ValInt));
}

void RunUnderline(const TRunPlace& P) { Underline(P.Elem)->SetVal(static_cast<uint16_t>(P.Value.ValInt)); }

void RunUnderlineColor(const TRunPlace& P) {
  Underline(P.Elem)->SetPColor(QuarnDocxHexColor(static_cast<uint32_t>(P.Value.ValInt)));
}

void RunVertAlign(const TRunPlace& P) {
  if (P.Value.ValInt == oqcssSubscript)
    P.Elem.Create_VertAlign()->SetVal(stvarSubscript);
  else if (P.Value.ValInt == oqcssSuperscript)
    P.Elem.Create_VertAlign()->SetVal(stvarSuperscript);
}

void RunSize(const TRunPlace& P) { P.Elem.Create_Sz()->SetVal(QuarnDocxRoundHalfEven(P.Value.ValFloat * 2)); }

void RunSizeCs(const TRunPlace& P) {
  P.Elem.Create_SzCs()->SetVal(QuarnDocxRoundHalfEven(P.Value.ValFloat * 2));
}

void RunStyle(const TRunPlace& P) {
  if (TQuarnCharStyle* s = P.List.GetStyle()) P.Elem.Create_RStyle()->SetVal(s->Id());
}

void RunBorder(const TRunPlace& P) {
  if (TQuarnDocPropBorder* b = P.List.GetBorder()) P.Writer.DoBorder(b, *P.Elem.Create_Bdr());
}

void RunFontName(const TRunPlace& P) {
  // Only the list's own names: the getters fall back to the master's, and a fallback East Asian
  // name written here would replace the run's font when read back.
  TCT_Fonts* f = P.Elem.Create_RFonts();
  UString name, own;
  P.List.GetValue(oqciFontName, name);
  f->SetAscii(P.List.GetValue(oqciAscii, own) && !own.empty() ? own : name);
  f->SetHAnsi(P.List.GetValue(oqcihAnsi, own) && !own.empty() ? own : name);
  if (P.List.GetValue(oqciEastAsia, own) && !own.empty()) f->SetEastAsia(own);
}

// Theme references only while the run shows what they gave: a font or colour chosen since is the
// run's own.
void RunThemeRefs(const TRunPlace& P) {
  const TQuarnChpThemeRefs* refs = P.List.GetThemeRefs();
  if (!refs) return;
  UString name;
  P.List.GetValue(oqciFontName, name);
  // A theme the load did not have (no name came from it) is not named either: the theme written
  // would then choose a face the document never showed.
  using S = TQuarnChpThemeRefs;
  if (refs->HasFont() && !refs->FontName().empty() && name == refs->FontName()) {
    if (refs->Font(S::tsAscii) != S::kNoFont) Fonts(P.Elem)->SetAsciiTheme(refs->Font(S::tsAscii));
    if (refs->Font(S::tsHAnsi) != S::kNoFont) Fonts(P.Elem)->SetHAnsiTheme(refs->Font(S::tsHAnsi));
  }
  // The East Asian and complex-script references give no name the model shows, so there is none
  // to compare: they are written while the run has no face of its own in that slot (dropping them
  // changed the run on the next load, a save later).
  if (refs->Font(S::tsEastAsia) != S::kNoFont && !P.List.Assigned(oqciEastAsia))
    Fonts(P.Elem)->SetEastAsiaTheme(refs->Font(S::tsEastAsia));
  if (refs->Font(S::tsCs) != S::kNoFont && !P.List.Assigned(oqciCsFont))
    Fonts(P.Elem)->SetCstheme(refs->Font(S::tsCs));
  // A colour reference read without a theme is not named either: the built-in theme a save
  // writes would give it another colour than the one the document showed.
  if (refs->HasColor() && P.Writer.HasReadTheme() && P.List.Assigned(oqciColor) &&
      P.List.GetColor() == refs->Color().Color)
    TQuarnWriteDOCX::DoThemeColor(refs->Color(),
                                  *Either(P.Elem, &TEG_RPrBase::Color, &TEG_RPrBase::Create_Color));
}

// An East Asian face without a Latin one of the list (w:rFonts w:eastAsia alone): with a Latin
// name the font name's row writes it.
void RunEastAsia(const TRunPlace& P) {
  if (UString own; !P.List.Assigned(oqciFontName) && P.List.GetValue(oqciEastAsia, own) && !own.empty())
    Fonts(P.Elem)->SetEastAsia(own);
}

// The complex-script font, size, styles and direction and the font hint are their own
// properties: each is written only when the list holds it.
void RunCsFont(const TRunPlace& P) {
  UString cs;
  P.List.GetValue(oqciCsFont, cs);
  Fonts(P.Elem)->SetCs(cs);
}

void RunFontHint(const TRunPlace& P) {
  const int32_t hint = P.Value.ValInt;
  Fonts(P.Elem)->SetHint(hint == oqcfhEastAsia        ? sthEastAsia
                         : hint == oqcfhComplexScript ? sthCs
                                                      : sthDefault);
}

// The language as it was read: a tag, or a numeric code's four digits (which read back as the code).
void RunLanguage(const TRunPlace& P) {
  UString lang;
  if (!P.List.GetValue(oqciLanguage, lang) || lang.empty()) return;
  TST_Lang value;
  ReadUnionTST_Lang(lang, value);
  Either(P.Elem, &TEG_RPrBase::Lang, &TEG_RPrBase::Create_Lang)->SetPVal(value);
}

void RunCharSpacing(const TRunPlace& P) {
  P.Elem.Create_Spacing()->SetVal(int32_t(std::lround(P.Value.ValFloat * 20)));
}

void RunPosition(const TRunPlace& P) {
  P.Elem.Create_Position()->SetVal(int32_t(std::lround(P.Value.ValFloat * 2)));
}

constexpr TPlaceRow<TRunPlace> kRunPlaces[] = {
    {oqciBold, OnOffPlace<&TEG_RPrBase::Create_B, TRunPlace>},
    {oqciItalic, OnOffPlace<&TEG_RPrBase::Create_I, TRunPlace>},
    {oqciStrikeThrough, OnOffPlace<&TEG_RPrBase::Create_Strike, TRunPlace>},
    {oqciHidden, OnOffPlace<&TEG_RPrBase::Create_Vanish, TRunPlace>},
    {oqciShadow, OnOffPlace<&TEG_RPrBase::Create_Shadow, TRunPlace>},
    {oqciOutline, OnOffPlace<&TEG_RPrBase::Create_Outline, TRunPlace>},
    {oqciEmboss, OnOffPlace<&TEG_RPrBase::Create_Emboss, TRunPlace>},
    {oqciEngrave, OnOffPlace<&TEG_RPrBase::Create_Imprint, TRunPlace>},
    {oqciSmallCaps, OnOffPlace<&TEG_RPrBase::Create_SmallCaps, TRunPlace>},
    {oqciAllCaps, OnOffPlace<&TEG_RPrBase::Create_Caps, TRunPlace>},
    {oqciBoldCs, OnOffPlace<&TEG_RPrBase::Create_BCs, TRunPlace>},
    {oqciItalicCs, OnOffPlace<&TEG_RPrBase::Create_ICs, TRunPlace>},
    {oqciRTL, OnOffPlace<&TEG_RPrBase::Create_Rtl, TRunPlace>},
    {oqciComplexScript, OnOffPlace<&TEG_RPrBase::Create_Cs, TRunPlace>},
    {oqciColor, RunColor},
    {oqciFillColor, RunFill},
    {oqciHighlightColor, RunHighlight},
    {oqciUnderline, RunUnderline},
    {oqciUnderlineColor, RunUnderlineColor},
    {oqciSubSuperscript, RunVertAlign},
    {oqciSize, RunSize},
    {oqciSizeCs, RunSizeCs},
    {oqciStyle, RunStyle},
    {oqciBorder, RunBorder},
    {oqciFontName, RunFontName},
    {oqciThemeRefs, RunThemeRefs},
    {oqciEastAsia, RunEastAsia},
    {oqciCsFont, RunCsFont},
    {oqciFontHint, RunFontHint},
    {oqciLanguage, RunLanguage},
    {oqciCharSpacing, RunCharSpacing},
    {oqciPosition, RunPosition},
};
constexpr auto kRunPlacesById = PlacesById<TRunPlace, oqciComplexScript + 1>(kRunPlaces);

TCT_Ind* Ind(TCT_PPrBase& B) { return Either(B, &TCT_PPrBase::Ind, &TCT_PPrBase::Create_Ind); }
TCT_Spacing* Spacing(TCT_PPrBase& B) {
  return Either(B, &TCT_PPrBase::Spacing, &TCT_PPrBase::Create_Spacing);
}
TCT_PBdr* ParaBorders(TCT_PPrBase& B) { return Either(B, &TCT_PPrBase::PBdr, &TCT_PPrBase::Create_PBdr); }

void ParaAlignment(const TParaPlace& P) {
  static constexpr uint16_t kJc[] = {stjLeft, stjCenter, stjRight, stjBoth};
  P.Elem.Create_Jc()->SetVal(kJc[std::min<int>(P.Value.ValInt, 3)]);
}

void ParaColor(const TParaPlace& P) {
  TCT_Shd* shd = P.Elem.Create_Shd();
  shd->SetVal(stsClear);
  TQuarnWriteDOCX::SetColor(static_cast<uint32_t>(P.Value.ValInt), *shd->Fill());
}

void ParaIndentLeft(const TParaPlace& P) { Ind(P.Elem)->SetLeft(Twips(P.Value.ValFloat)); }
void ParaIndentRight(const TParaPlace& P) { Ind(P.Elem)->SetRight(Twips(P.Value.ValFloat)); }

// The model keeps both (the one not read as 0); the file holds one, and a w:hanging beside a
// w:firstLine wins over it, so a zero of the other kind is never written.
void ParaFirstLine(const TParaPlace& P) {
  const TQuarnPAPX& L = P.List;
  if (!L.Has(oqpiIndentHanging) || L.GetIndentHanging() == 0 || L.GetIndentFirstLine() != 0)
    Ind(P.Elem)->SetFirstLine(Twips(L.GetIndentFirstLine()));
}

void ParaHanging(const TParaPlace& P) {
  const TQuarnPAPX& L = P.List;
  if (!L.Has(oqpiIndentFirstLine) || L.GetIndentFirstLine() == 0 || L.GetIndentHanging() != 0)
    Ind(P.Elem)->SetHanging(Twips(L.GetIndentHanging()));
}

// The rule is always written: a consumer that finds none may take the value as an exact height,
// and lines of larger type then overlap.
void ParaLineSpacing(const TParaPlace& P) {
  TCT_Spacing* sp = Spacing(P.Elem);
  const int32_t type = P.List.GetLineSpacingType();
  sp->SetLineRule(type == aplstAtLeast ? stlsrAtLeast : type == aplstExactly ? stlsrExact : stlsrAuto);
  sp->SetLine(QuarnDocxLineValue(P.Value.ValFloat, type));
}

void ParaSpaceBefore(const TParaPlace& P) { Spacing(P.Elem)->SetBefore(Twips(P.Value.ValFloat)); }
void ParaSpaceAfter(const TParaPlace& P) { Spacing(P.Elem)->SetAfter(Twips(P.Value.ValFloat)); }

// Automatic spacing (of text pasted from web pages) is a flag beside the value: on, the consumer
// chooses the space and drops it between list items. An explicit "off" without a value of its own
// is written too, since it stops a style's automatic spacing; beside a value it is what a reader
// assumes anyway.
template <bool Before>
void ParaAutoSpace(const TParaPlace& P) {
  const bool on = P.Value.ValBool;
  if (!on && P.List.Has(Before ? oqpiSpaceBefore : oqpiSpaceAfter)) return;
  const uint16_t v = on ? stooOn : stooOff;
  if (Before)
    Spacing(P.Elem)->SetBeforeAutospacing(v);
  else
    Spacing(P.Elem)->SetAfterAutospacing(v);
}

// Headings keep their level for outlines and tables of contents.
void ParaOutlineLevel(const TParaPlace& P) { P.Elem.Create_OutlineLvl()->SetVal(P.Value.ValInt); }

void ParaStyle(const TParaPlace& P) {
  if (TQuarnParaStyle* s = P.List.GetStyle()) P.Elem.Create_PStyle()->SetVal(s->Id());
}

void ParaNumbering(const TParaPlace& P) {
  if (TQuarnNumbering* n = P.List.GetNumbering(); n && n->NumList()) {
    TCT_NumPr* np = P.Elem.Create_NumPr();
    np->Create_NumId()->SetVal(n->NumList()->Id() + 1);
    np->Create_Ilvl()->SetVal(n->Level());
  }
}

template <TQuarnDocPropBorder* (TQuarnPAPX::*Get)() const, TCT_Border* (TCT_PBdr::*Create)()>
void ParaBorder(const TParaPlace& P) {
  if (TQuarnDocPropBorder* b = (P.List.*Get)()) P.Writer.DoBorder(b, *(ParaBorders(P.Elem)->*Create)());
}

void ParaShade(const TParaPlace& P) {
  if (TQuarnPAPXShade* shade = P.List.GetShade()) {
    TCT_Shd* shd = P.Elem.Create_Shd();
    shd->SetVal(static_cast<uint16_t>(shade->Pattern()));
    TQuarnWriteDOCX::DoThemeColor(shade->Color(), *shd->Color());
    TQuarnWriteDOCX::DoThemeColor(shade->Fill(), *shd->Fill());
  }
}

constexpr TPlaceRow<TParaPlace> kParaPlaces[] = {
    {oqpiContextualSpacing, OnOffPlace<&TCT_PPrBase::Create_ContextualSpacing, TParaPlace>},
    {oqpiKeepNext, OnOffPlace<&TCT_PPrBase::Create_KeepNext, TParaPlace>},
    {oqpiKeepLines, OnOffPlace<&TCT_PPrBase::Create_KeepLines, TParaPlace>},
    {oqpiPageBreakBefore, OnOffPlace<&TCT_PPrBase::Create_PageBreakBefore, TParaPlace>},
    {oqpiWidowControl, OnOffPlace<&TCT_PPrBase::Create_WidowControl, TParaPlace>},
    {oqpiSnapToGrid, OnOffPlace<&TCT_PPrBase::Create_SnapToGrid, TParaPlace>},
    {oqpiAutoSpaceDE, OnOffPlace<&TCT_PPrBase::Create_AutoSpaceDE, TParaPlace>},
    {oqpiAutoSpaceDN, OnOffPlace<&TCT_PPrBase::Create_AutoSpaceDN, TParaPlace>},
    {oqpiWordWrap, OnOffPlace<&TCT_PPrBase::Create_WordWrap, TParaPlace>},
    {oqpiAlignment, ParaAlignment},
    {oqpiColor, ParaColor},
    {oqpiIndentLeft, ParaIndentLeft},
    {oqpiIndentRight, ParaIndentRight},
    {oqpiIndentFirstLine, ParaFirstLine},
    {oqpiIndentHanging, ParaHanging},
    {oqpiLineSpacing, ParaLineSpacing},
    {oqpiSpaceBefore, ParaSpaceBefore},
    {oqpiSpaceAfter, ParaSpaceAfter},
    {oqpiAutoSpaceBefore, ParaAutoSpace<true>},
    {oqpiAutoSpaceAfter, ParaAutoSpace<false>},
    {oqpiOutlineLevel, ParaOutlineLevel},
    {oqpiStyle, ParaStyle},
    {oqpiNumbering, ParaNumbering},
    {oqpiBorderLeft, ParaBorder<&TQuarnPAPX::GetBorderLeft, &TCT_PBdr::Create_Left>},
    {oqpiBorderTop, ParaBorder<&TQuarnPAPX::GetBorderTop, &TCT_PBdr::Create_Top>},
    {oqpiBorderRight, ParaBorder<&TQuarnPAPX::GetBorderRight, &TCT_PBdr::Create_Right>},
    {oqpiBorderBottom, ParaBorder<&TQuarnPAPX::GetBorderBottom, &TCT_PBdr::Create_Bottom>},
    {oqpiShade, ParaShade},
};
constexpr auto kParaPlacesById = PlacesById<TParaPlace, oqpiWordWrap + 1>(kParaPlaces);

}  // namespace

bool TQuarnWriteDOCX::HasItems(const TQuarnCHPX* ACHPX) { return ACHPX && ACHPX->Count() > 0; }

bool TQuarnWriteDOCX::DoCHPX(const TQuarnCHPX* ACHPX, TEG_RPrBase& ARPr) {
  if (ACHPX) WriteItems(*this, *ACHPX, ARPr, kRunPlacesById, ChpRow);
  return ARPr.CheckAssigned() > 0;
}

bool TQuarnWriteDOCX::DoCHPXRevision(const TQuarnCHPX* ACHPX, TEG_RPrContent& ARPr) {
  const bool wrote = DoCHPX(ACHPX, *ARPr.EG_RPrBase());
  TQuarnRevisionDataCHPX* rev = ACHPX->GetRevision();
  if (!rev) return wrote;
  TCT_RPrChange* change = ARPr.Create_RPrChange();
  change->SetId(FRevisionId++);
  change->SetAuthor(rev->Author());
  change->SetDate(rev->Date());
  change->Create_RPr();
  return true;
}

// --- paragraph properties --------------------------------------------------------------------------

void TQuarnWriteDOCX::DoTabs(const TQuarnTabStops* ATabs, TCT_Tabs& ADest) {
  TKIVList<TCT_TabStop>* list = ADest.Create_TabKivList();
  for (int32_t i = 0; i < ATabs->Count(); ++i) {
    const TQuarnTabStop* t = ATabs->GetItems(i);
    TCT_TabStop* e = list->Add();
    e->SetPos(Twips(t->Position()));
    static constexpr uint16_t kJc[] = {sttjClear, sttjLeft, sttjCenter, sttjRight, sttjDecimal, sttjNum};
    e->SetVal(kJc[std::min<int>(t->Alignment(), 5)]);
    e->SetLeader(static_cast<uint16_t>(std::min<int>(t->Leader(), stttMiddleDot)));
  }
}

void TQuarnWriteDOCX::DoPAPXItems(const TQuarnPAPX* APAPX, TCT_PPrBase& ABase) {
  if (APAPX) WriteItems(*this, *APAPX, ABase, kParaPlacesById, PapRow);
}

bool TQuarnWriteDOCX::DoPAPX(const TQuarnPAPX* APAPX, TCT_PPr& APPr, bool AParagraph) {
  TCT_PPrBase& base = *APPr.PPrBase();
  // A section or change the element already holds counts as written: it is kept either way.
  auto wrote = [&] {
    base.CheckAssigned();
    return base.Assigneds().Contains(xaElements) || APPr.RPr() || APPr.SectPr() || APPr.PPrChange();
  };
  if (!APAPX) return wrote();
  DoPAPXItems(APAPX, base);
  // The direction is no item: the reader takes a paragraph's own w:bidi, else its style chain's,
  // so it is written where the list's differs from what its style would give (a style's own list
  // names no style, so there it is written when on). A paragraph naming no style is of the
  // default paragraph style: where that one runs right to left, a left-to-right paragraph says so.
  bool styled = false;
  const TQuarnStyle* style = APAPX->GetStyle();
  if (!style && AParagraph && FDoc.Styles()) style = FDoc.Styles()->DefaultPara();
  for (int32_t depth = 0; style && depth < QuarnMaxStyleChain && !styled; ++depth, style = style->BasedOn())
    if (const TQuarnPAPX* sp = style->Type_() == astPara ? style->StylePAPX() : nullptr) styled = sp->RTL();
  if (APAPX->RTL() != styled) base.Create_Bidi()->SetVal(APAPX->RTL() ? stooOn : stooOff);
  PutCHPX(APAPX->CHPX(), APPr);
  if (TQuarnRevisionDataPAPX* rev = APAPX->GetRevision()) {
    TCT_PPrChange* change = APPr.Create_PPrChange();
    change->SetId(FRevisionId++);
    change->SetAuthor(rev->Author());
    change->SetDate(rev->Date());
    change->Create_PPr();
  }
  if (TQuarnTabStops* tabs = APAPX->GetTabStops(); tabs && tabs->Count() > 0)
    DoTabs(tabs, *base.Create_Tabs());
  return wrote();
}

// --- paragraphs ------------------------------------------------------------------------------------

void TQuarnWriteDOCX::DoParas(TQuarnLogParas* AParas, TCT_BlockContents& ABlocks, int32_t ALast,
                              int32_t AFirst) {
  if (!AParas) return;
  const int32_t last = std::min(ALast, AParas->Count() - 1);
  for (int32_t i = std::max(AFirst, 0); i <= last; ++i) {
    TQuarnLogParaItem* item = AParas->Items(i);
    if (item->Type_() == alptTable) {
      TQuarnTable* t = item->AsTable();
      // A table without rows has nothing a consumer could show; w:tbl without w:tr is rejected.
      if (t->Count() == 0) {
        Warn(u"A table without rows was not written");
        continue;
      }
      DoTable(t, *ABlocks.Add()->Create_Tbl());
    } else {
      DoPara(item->AsPara(), *ABlocks.Add()->Create_P());
    }
  }
}

namespace {

// The content group a run goes into: inside a change wrapper of its own when the run carries an
// inserted, deleted or moved revision.
TEG_ContentRunContent* ChangeGroup(TEG_ContentRunContent* AGroup, const TQuarnCharRun* ARun,
                                   int32_t& ARevisionId) {
  const int change = ChangeKind(ARun->Revision());
  if (change < 0) return AGroup;
  TQuarnRevisionData* rev = ARun->Revision();
  TCT_RunTrackChange* wrapper = AGroup->EG_RunLevelElts().AddChange(change);
  wrapper->FId = ARevisionId++;
  wrapper->FAuthor = rev->Author();
  wrapper->FDate = rev->Date();
  return &wrapper->EG_ContentRunContent();
}

void DoBreak(const TQuarnCharRunBreak* ABreak, TCT_R& AR) {
  switch (ABreak->BreakType()) {
    case acrbtLineBreak: {
      TCT_Br* br = AR.EG_RunInnerContent().Create_Br();
      br->SetType(stbtTextWrapping);
      if (const uint8_t clear = ABreak->Clear(); clear != abcNone)
        br->SetClear(clear == abcLeft ? stbcLeft : clear == abcRight ? stbcRight : stbcAll);
      break;
    }
    case acrbtPageBreak:
      AR.EG_RunInnerContent().Create_Br()->SetType(stbtPage);
      break;
    case acrbtColumn:
      AR.EG_RunInnerContent().Create_Br()->SetType(stbtColumn);
      break;
    case acrbtSeparator:
      AR.EG_RunInnerContent().Create_Marker(rmSeparator);
      break;
    case acrbtContinuationSeparator:
      AR.EG_RunInnerContent().Create_Marker(rmContinuationSeparator);
      break;
    default:
      break;
  }
}

void DoFrame(const TQuarnParaFrame& F, TCT_FramePr& E) {
  // Values the frame leaves unset are left out rather than written as the sentinel.
  auto v = [](int32_t AValue) { return AValue == TQuarnParaFrame::NotSet ? KIV_NOTSET_INT : AValue; };
  E.SetDropCap(static_cast<uint16_t>(F.DropCap));
  E.SetLines(v(F.Lines));
  E.SetW(v(F.W));
  E.SetH(v(F.H));
  E.SetVSpace(v(F.VSpace));
  E.SetHSpace(v(F.HSpace));
  E.SetWrap(static_cast<uint16_t>(F.Wrap));
  E.SetHAnchor(static_cast<uint16_t>(F.HAnchor));
  E.SetVAnchor(static_cast<uint16_t>(F.VAnchor));
  E.SetX(v(F.X));
  E.SetXAlign(static_cast<uint16_t>(F.XAlign));
  E.SetY(v(F.Y));
  E.SetYAlign(static_cast<uint16_t>(F.YAlign));
  E.SetHRule(static_cast<uint16_t>(F.HRule));
  E.SetAnchorLock(static_cast<uint16_t>(F.AnchorLock));
}

}  // namespace

void TQuarnWriteDOCX::DoPara(TQuarnLogPara* APara, TCT_P& AP) {
  if (TQuarnSEP* sep = APara->SEP()) DoSEP(sep, *AP.Create_PPr()->Create_SectPr());
  TEG_PContentList& contents = AP.EG_PContents();
  if (TQuarnGraphicObjList* graphics = APara->Graphics())
    for (int32_t i = 0; i < graphics->Count(); ++i)
      if (WritesGraphic(graphics->GetItems(i)))
        DoGraphic(graphics->GetItems(i), *contents.Add()->EG_ContentRunContent().AddRun(), false);
  for (TQuarnCharRun* run = APara->Count() > 0 ? APara->GetItems(0) : nullptr; run; run = run->Next())
    run = DoParaRun(run, contents);
  // The properties of the empty run the paragraph was read with go back as such a run, so that
  // typing into the empty line still takes them after the file is opened again.
  if (const TQuarnCHPX* kept = APara->EmptyRunCHPX(); kept && APara->ShowsOnlyMark())
    PutCHPX(kept, contents.Add()->EG_ContentRunContent().AddRun()->EG_RPr());
  // A paragraph ending a section that holds nothing, after a paragraph that ends none, would read
  // back as a bare section break, which a reader folds into the paragraph before it: the empty line
  // would be lost on every save. An empty run, which shows nothing, keeps it a paragraph of its own
  // (it is given an empty text, as a run without any child is not written).
  if (APara->SEP() && contents.CheckAssigned() == 0 && APara->Paras() && APara->Index() > 0) {
    const TQuarnLogParaItem* before = APara->Paras()->Items(APara->Index() - 1);
    if (before->Type_() == alptPara && !before->AsPara()->SEP())
      contents.Add()->EG_ContentRunContent().AddRun()->EG_RunInnerContent().Create_T();
  }
  if (TQuarnPAPX* papx = APara->OwnPAPX()) DoParaMark(papx, AP);
  if (TQuarnParaFrame* f = APara->Frame()) DoFrame(*f, *AP.Create_PPr()->PPrBase()->Create_FramePr());
}

TQuarnCharRun* TQuarnWriteDOCX::DoParaRun(TQuarnCharRun* ARun, TEG_PContentList& AContents) {
  TEG_PContent* item = AContents.Add();
  const TQuarnCharRunType kind = ARun->Type_();
  // Hyperlink and simple-field runs take their change wrappers inside the link or field, one per
  // run, so a tracked link keeps both its target and its text.
  TEG_ContentRunContent* group = &item->EG_ContentRunContent();
  if (kind != acrtHyperlink && kind != acrtSimpleField && !IsMoveMarker(ARun))
    group = ChangeGroup(group, ARun, FRevisionId);
  auto withProps = [&](TCT_R* r) {
    PutCHPX(ARun->CHPX(), r->EG_RPr());
    return r;
  };
  switch (kind) {
    case acrtText:
      // A run without text carries nothing a reader keeps (an empty w:r is dropped on reading),
      // so writing one only made the next save differ. The stand-in a field without a result was
      // given to be drawn over is no result: the field goes back without one.
      if (ARun->GetText().empty()) break;
      if (const TQuarnComplexField* f = QuarnResultFieldOf(ARun); f && f->PlaceholderResult()) break;
      DoCharRun(ARun, [&]() -> TCT_R& { return *group->AddRun(); });
      break;
    case acrtTab:
      if (const TQuarnTabStop* stop = static_cast<TQuarnCharRunTab*>(ARun)->PositionalStop()) {
        TCT_PTab* ptab = withProps(group->AddRun())->EG_RunInnerContent().Create_Ptab();
        const TQuarnTabStopLeader leader = stop->Leader();
        ptab->SetAlignment(stop->Alignment() == atsaCenter  ? stptaCenter
                           : stop->Alignment() == atsaRight ? stptaRight
                                                            : stptaLeft);
        ptab->SetRelativeTo(static_cast<TQuarnCharRunTab*>(ARun)->RelativeToIndent() ? stptrtIndent
                                                                                     : stptrtMargin);
        ptab->SetLeader(leader == atslDot          ? stptlDot
                        : leader == atslHyphen     ? stptlHyphen
                        : leader == atslUnderscore ? stptlUnderscore
                        : leader == atslMiddleDot  ? stptlMiddleDot
                                                   : stptlNone);
        break;
      }
      // A tab's properties show: an underlined one draws the line a form leaves to be filled in,
      // and its size counts toward the line's height. A line break's size gives an otherwise
      // empty line its height.
      withProps(group->AddRun())->EG_RunInnerContent().Create_Marker(rmTab);
      break;
    case acrtBreak:
      DoBreak(static_cast<TQuarnCharRunBreak*>(ARun), *withProps(group->AddRun()));
      break;
    case acrtGraphic:
      if (TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(ARun)->Graphic(); WritesGraphic(g))
        DoGraphic(g, *group->AddRun(), true);
      break;
    case acrtHyperlink:
      return DoHyperlink(static_cast<TQuarnCharRunHyperlink*>(ARun), *item->Create_Hyperlink());
    case acrtSimpleField:
      return DoSimpleField(static_cast<TQuarnCharRunSimpleField*>(ARun), *item->Create_FldSimple());
    case acrtLinked:
      DoLinkedRun(static_cast<TQuarnCharRunLinked*>(ARun), *group, AContents);
      break;
    case acrtFootnote: {
      auto* note = static_cast<TQuarnCharRunFootnote*>(ARun);
      withProps(group->AddRun())
          ->EG_RunInnerContent()
          .Create_Marker(note->IsEndnoteMark() ? rmEndnoteRef : rmFootnoteRef);
      break;
    }
    case acrtFootnoteRef:
      DoNoteReference(static_cast<TQuarnCharRunFootnote*>(ARun), *group);
      break;
    case acrtFldChar: {
      static constexpr uint16_t kTypes[] = {stfctBegin, stfctSeparate, stfctEnd};
      withProps(group->AddRun())
          ->EG_RunInnerContent()
          .Create_FldChar()
          ->SetFldCharType(kTypes[std::min<int>(static_cast<TQuarnCharRunFldChar*>(ARun)->FldCharType(), 2)]);
      break;
    }
    case acrtInstrText:
      withProps(group->AddRun())
          ->EG_RunInnerContent()
          .Create_InstrText()
          ->SetContent(static_cast<TQuarnCharRunInstrText*>(ARun)->InstrText());
      break;
    default:
      break;
  }
  return ARun;
}

void TQuarnWriteDOCX::DoLinkedRun(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& AGroup,
                                  TEG_PContentList& AContents) {
  switch (ARun->LinkedType()) {
    case acrltBookmark:
      DoBookmark(ARun, AGroup);
      break;
    case acrltPermission:
      DoPermission(ARun, AGroup);
      break;
    case acrltComment:
      DoComment(ARun, AGroup);
      if (ARun->Position() == acrlpSingle || ARun->Position() == acrlpLast) {
        // The reference follows the range's end, so it goes into a content item of its own.
        TCT_R* r = AContents.Add()->EG_ContentRunContent().AddRun();
        r->EG_RunInnerContent().Create_CommentReference()->SetId(ARun->GetFirst()->AsComment()->TempId());
      }
      break;
    case acrltComplexField:
      DoComplexField(ARun, *AGroup.AddRun(), AContents);
      break;
    case acrltRevision:
      DoRevisionMarker(ARun, AGroup);
      break;
  }
}

void TQuarnWriteDOCX::DoNoteReference(TQuarnCharRunFootnote* ARun, TEG_ContentRunContent& AGroup) {
  TQuarnFootnotesList* list = ARun->IsEndnoteMark() ? FDoc.EndnotesList() : FDoc.FootnotesList();
  auto* note = dynamic_cast<TQuarnFootnoteItem*>(ARun->Footnote());
  const int32_t index = list && note ? list->IndexOf(note) : -1;
  if (index < 0) {
    Warn(u"A note reference without its note was not written");
    return;
  }
  TCT_R* r = AGroup.AddRun();
  PutCHPX(ARun->CHPX(), r->EG_RPr());
  TEG_RunInnerContent& inner = r->EG_RunInnerContent();
  TCT_FtnEdnRef* ref =
      ARun->IsEndnoteMark() ? inner.Create_EndnoteReference() : inner.Create_FootnoteReference();
  ref->SetId(index + 1);
  // A note marked with text of its own: the mark follows the reference in its run.
  if (note->HasCustomMark()) {
    ref->SetCustomMarkFollows(stooOn);
    if (!note->CustomMark().empty()) inner.Create_T()->SetContent(note->CustomMark());
  }
}

// The paragraph mark's own properties.
void TQuarnWriteDOCX::DoParaMark(TQuarnPAPX* APAPX, TCT_P& AP) {
  // A paragraph of a list's style that is no item of the list (w:numId 0 in the source, or the
  // list taken off since): a reader gives the style's list to a paragraph that names none, so
  // "none" is written.
  const bool noList = !APAPX->Has(oqpiNumbering) && StyleCarriesList(APAPX->GetStyle());
  TCT_PPr* ppr = AP.Create_PPr();
  const bool wrote = DoPAPX(APAPX, *ppr, true);
  if (noList)
    ppr->PPrBase()->Create_NumPr()->Create_NumId()->SetVal(0);
  else if (!wrote)
    AP.Free_PPr();
}

void TQuarnWriteDOCX::DoCharRun(TQuarnCharRun* ARun, const std::function<TCT_R&()>& AAddRun) {
  // The stored text, not the shown one: capitals and small capitals are run properties written
  // with the run, and baking their case into the text would change the document's words on every
  // save (small capitals would lose their capitals for good).
  const UString text = ARun->RawText();
  if (text.empty()) return;
  const TQuarnCHPX* chpx = ARun->CHPX();
  const bool props = chpx && (chpx->GetRevision() || HasItems(chpx));
  auto add = [&]() -> TCT_R& {
    TCT_R& r = AAddRun();
    if (props && !DoCHPXRevision(chpx, *r.EG_RPr().Create_RPr()->EG_RPrContent())) r.EG_RPr().Free_RPr();
    return r;
  };
  if (ARun->Revision() && ARun->Revision()->RevType() == artDelete) {
    add().EG_RPr().SetDelText(text);
    return;
  }
  // The hyphens the model keeps as U+2011 and U+00AD go as w:noBreakHyphen and w:softHyphen:
  // consumers draw those with the font's own hyphen and break lines at an optional one, while
  // the bare characters are often missing from the font or shown as text. Each stands in a run of
  // its own, since a run's text is written before its other children.
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool hyphen = i < text.size() && (text[i] == u'\u2011' || text[i] == u'\u00AD');
    if (i < text.size() && !hyphen) continue;
    if (i > start) add().EG_RPr().SetT(text.substr(start, i - start));
    if (hyphen)
      add().EG_RunInnerContent().Create_Marker(text[i] == u'\u2011' ? rmNoBreakHyphen : rmSoftHyphen);
    start = i + 1;
  }
}

namespace {

// One run of a hyperlink or simple field: in a content item of its own, inside its change
// wrapper when it carries a revision.
TCT_R* AddLinkRun(TEG_PContentList& AContents, TQuarnCharRun* ARun, int32_t& ARevisionId) {
  return ChangeGroup(&AContents.Add()->EG_ContentRunContent(), ARun, ARevisionId)->AddRun();
}

}  // namespace

TQuarnCharRun* TQuarnWriteDOCX::DoHyperlink(TQuarnCharRunHyperlink* AFirst, TCT_Hyperlink& ADest) {
  TQuarnHyperlink* link = AFirst->Hyperlink();
  if (link) {
    if (link->Type_() == ahtURL)
      ADest.FR_Id = link->Id();
    else
      ADest.FAnchor = link->Address();
  }
  TQuarnCharRun* run = AFirst;
  for (;;) {
    DoCharRun(run, [&]() -> TCT_R& { return *AddLinkRun(ADest.EG_PContents(), run, FRevisionId); });
    TQuarnCharRun* next = run->Next();
    // A run of another target starts a hyperlink of its own.
    if (!next || next->Type_() != acrtHyperlink ||
        static_cast<TQuarnCharRunHyperlink*>(next)->Hyperlink() != link)
      break;
    run = next;
  }
  return run;
}

TQuarnCharRun* TQuarnWriteDOCX::DoSimpleField(TQuarnCharRunSimpleField* AFirst, TCT_SimpleField& ADest) {
  TQuarnSimpleField* field = AFirst->SimpField();
  if (field) {
    ADest.FInstr = field->InstrText();
    ADest.FFldLock = field->Locked() ? stooTrue : stooFalse;
  }
  TQuarnCharRun* run = AFirst;
  for (;;) {
    DoCharRun(run, [&]() -> TCT_R& { return *AddLinkRun(ADest.EG_PContents(), run, FRevisionId); });
    TQuarnCharRun* next = run->Next();
    if (!next || next->Type_() != acrtSimpleField ||
        static_cast<TQuarnCharRunSimpleField*>(next)->SimpField() != field)
      break;
    run = next;
  }
  return run;
}

// --- range markers ---------------------------------------------------------------------------------

void TQuarnWriteDOCX::DoBookmark(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest) {
  TQuarnBookmark* bm = ARun->GetFirst()->AsBookmark();
  const TQuarnCharRunLinkedPos pos = ARun->Position();
  if (pos == acrlpMiddle) throw Exception("Invalid bookmark");
  if (!bm) return;
  TEG_RangeMarkupElements& markup = ADest.EG_RunLevelElts().EG_RangeMarkupElements();
  if (pos == acrlpSingle || pos == acrlpFirst) {
    TCT_Bookmark* start = markup.Create_BookmarkStart();
    start->SetName(bm->Name());
    start->SetId(bm->TempId());
  }
  if (pos == acrlpSingle || pos == acrlpLast) markup.Create_BookmarkEnd()->SetId(bm->TempId());
}

void TQuarnWriteDOCX::DoPermission(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest) {
  TQuarnPermission* perm = ARun->GetFirst()->AsPermission();
  if (!perm) return;
  const TQuarnCharRunLinkedPos pos = ARun->Position();
  TEG_RunLevelElts& level = ADest.EG_RunLevelElts();
  if (pos == acrlpFirst) {
    TCT_PermStart* start = level.PermStartKivList().Add();
    start->SetId(perm->Id());
    start->SetEdGrp(static_cast<uint16_t>(perm->EditGroup()));
    if (!perm->EditBy().empty()) start->SetEd(perm->EditBy());
  } else if (pos == acrlpLast) {
    level.PermEndKivList().Add()->SetId(perm->Id());
  }
}

void TQuarnWriteDOCX::DoComment(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest) {
  const TQuarnCharRunLinkedPos pos = ARun->Position();
  if (pos == acrlpMiddle) throw Exception("Invalid comment");
  TQuarnComment* comment = ARun->GetFirst()->AsComment();
  if (!comment) throw Exception("Invalid comment");
  TEG_RangeMarkupElements& markup = ADest.EG_RunLevelElts().EG_RangeMarkupElements();
  if (pos == acrlpSingle || pos == acrlpFirst) {
    comment->SetTempId(static_cast<int32_t>(FComments.size()));
    FComments.push_back(comment);
    markup.Create_CommentRangeStart()->SetId(comment->TempId());
  }
  if (pos == acrlpSingle || pos == acrlpLast) markup.Create_CommentRangeEnd()->SetId(comment->TempId());
}

void TQuarnWriteDOCX::DoComplexField(TQuarnCharRunLinked* ARun, TCT_R& AR, TEG_PContentList& AContents) {
  TQuarnComplexField* field = ARun->GetFirst()->AsComplex();
  const TQuarnCharRunLinkedPos pos = ARun->Position();
  // A lone marker has no type to give its field character: it writes nothing.
  if (!field || pos == acrlpSingle) return;
  TCT_FldChar* fc = AR.EG_RunInnerContent().Create_FldChar();
  if (pos != acrlpFirst) {
    fc->SetFldCharType(pos == acrlpMiddle ? stfctSeparate : stfctEnd);
    PutCHPX(ARun->CHPX(), AR.EG_RPr());
    return;
  }
  fc->SetFldCharType(stfctBegin);
  // The begin character carries the marker's properties: a reader takes them from there.
  PutCHPX(ARun->CHPX(), AR.EG_RPr());
  const TQuarnComplexFieldType kind = field->Type_();
  if (kind == acftFormText || kind == acftFormCheckBox || kind == acftFormList) {
    TCT_FFData* ff = fc->Create_FfData();
    if (field->CalcOnExit()) ff->Create_CalcOnExit()->SetVal(stooOn);
    if (field->Enabled()) ff->Create_Enabled()->SetVal(stooOn);
    if (!field->EntryMacro().empty()) ff->Create_EntryMacro()->SetVal(field->EntryMacro());
    if (!field->ExitMacro().empty()) ff->Create_ExitMacro()->SetVal(field->ExitMacro());
    if (!field->HelpText().empty()) ff->Create_HelpText()->SetVal(field->HelpText());
    if (!field->StatusText().empty()) ff->Create_StatusText()->SetVal(field->StatusText());
    ff->Create_Name()->SetVal(field->Name());
    if (kind == acftFormText) {
      TQuarnComplexFieldText* t = field->AsText();
      TCT_FFTextInput* in = ff->Create_TextInput();
      if (!t->Default_().empty()) in->Create_Default()->SetVal(t->Default_());
      if (!t->Format().empty()) in->Create_Format()->SetVal(t->Format());
      if (t->MaxLength() > 0) in->Create_MaxLength()->SetVal(t->MaxLength());
      if (t->TextType() != acfttRegular) in->Create_Type()->SetVal(static_cast<uint16_t>(t->TextType()));
    } else if (kind == acftFormCheckBox) {
      TQuarnComplexFieldCheckBox* c = field->AsCheckBox();
      TCT_FFCheckBox* box = ff->Create_CheckBox();
      if (c->Checked()) box->Create_Checked()->SetVal(stooOn);
      if (c->Default_()) box->Create_Default()->SetVal(stooOn);
      if (c->Size() > 0) box->Create_Size()->SetVal(QuarnDocxRoundHalfEven(c->Size() * 2));
      if (c->AutoSize()) box->Create_SizeAuto()->SetVal(stooOn);
    } else {
      TQuarnComplexFieldList* l = field->AsComboBox();
      TCT_FFDDList* dd = ff->Create_DdList();
      if (l->Default_() >= 0) dd->Create_Default()->SetVal(l->Default_());
      if (l->Result() >= 0) dd->Create_Result()->SetVal(l->Result());
      TKIVList<TCT_String>* entries = dd->Create_ListEntryKivList();
      for (const UString& v : l->Values()) entries->Add()->SetVal(v);
    }
  }
  // The instruction follows the begin character in a run of its own, outside any change
  // wrapper; it carries the marker's character properties too.
  TCT_R* instr = AContents.Add()->EG_ContentRunContent().AddRun();
  instr->EG_RunInnerContent().Create_InstrText()->SetContent(field->InstrText());
  PutCHPX(ARun->CHPX(), instr->EG_RPr());
}

void TQuarnWriteDOCX::DoRevisionMarker(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest) {
  TQuarnRevisionData* rev = ARun->Revision();
  if (!rev || (rev->RevType() != artMoveFrom && rev->RevType() != artMoveTo)) return;
  const bool from = rev->RevType() == artMoveFrom;
  TEG_RangeMarkupElements& markup = ADest.EG_RunLevelElts().EG_RangeMarkupElements();
  if (ARun->LinkedPrev()) {
    (from ? markup.Create_MoveFromRangeEnd() : markup.Create_MoveToRangeEnd())->SetId(rev->Id());
    return;
  }
  TCT_MoveBookmark* start = from ? markup.Create_MoveFromRangeStart() : markup.Create_MoveToRangeStart();
  const int32_t id = FRevisionId++;
  start->SetId(id);
  start->SetAuthor(rev->Author());
  start->SetDate(rev->Date());
  start->SetName(rev->Name());
  // The end marker finds the id in its own revision; a start without partner has its own id
  // and no end.
  if (TQuarnCharRunLinked* end = ARun->GetLast(); end && end != ARun && end->Revision())
    end->Revision()->SetId(id);
}

}  // namespace quarn
