// Paragraphs and runs of the DOCX writer: a paragraph list becomes block items; each paragraph
// its properties, runs, fields, hyperlinks, range markers and tracked changes.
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

// --- character properties --------------------------------------------------------------------------

bool TQuarnWriteDOCX::HasItems(const TQuarnCHPX* ACHPX) { return ACHPX && ACHPX->Count() > 0; }

bool TQuarnWriteDOCX::DoCHPX(const TQuarnCHPX* ACHPX, TEG_RPrBase& ARPr) {
  if (!ACHPX) return ARPr.CheckAssigned() > 0;
  for (int32_t i = 0; i < ACHPX->Count(); ++i) {
    const TQuarnPropItem* item = ACHPX->GetItems(i);
    switch (item->Id) {
      // Off is written too: it overrides the style's value (a run in an italic style set upright).
      case oqciBold:
        Toggle(ACHPX->GetBold(), ARPr.Create_B());
        break;
      case oqciItalic:
        Toggle(ACHPX->GetItalic(), ARPr.Create_I());
        break;
      case oqciStrikeThrough:
        Toggle(ACHPX->GetStrikeThrough(), ARPr.Create_Strike());
        break;
      case oqciHidden:
        Toggle(ACHPX->GetHidden(), ARPr.Create_Vanish());
        break;
      case oqciShadow:
        Toggle(ACHPX->GetShadow(), ARPr.Create_Shadow());
        break;
      case oqciOutline:
        Toggle(ACHPX->GetOutline(), ARPr.Create_Outline());
        break;
      case oqciEmboss:
        Toggle(ACHPX->GetEmboss(), ARPr.Create_Emboss());
        break;
      case oqciEngrave:
        Toggle(ACHPX->GetEngrave(), ARPr.Create_Imprint());
        break;
      case oqciSmallCaps:
        Toggle(ACHPX->GetSmallCaps(), ARPr.Create_SmallCaps());
        break;
      case oqciAllCaps:
        Toggle(ACHPX->GetAllCaps(), ARPr.Create_Caps());
        break;
      case oqciColor:
        // The automatic colour is "auto": a hexadecimal value with the flag byte is invalid.
        SetColor(ACHPX->GetColor(), *ARPr.Create_Color());
        break;
      case oqciFillColor: {
        TCT_Shd* shd = ARPr.Create_Shd();
        shd->SetVal(stsClear);
        SetColor(0xFF000000u, *shd->Color());
        SetColor(ACHPX->GetFillColor(), *shd->Fill());
        break;
      }
      case oqciHighlightColor:
        if (ACHPX->GetHighlightColor() != ahcNone)
          ARPr.Create_Highlight()->SetVal(static_cast<uint16_t>(ACHPX->GetHighlightColor()));
        break;
      case oqciUnderline:
        Existing(ARPr.U(), [&] {
          return ARPr.Create_U();
        })->SetVal(static_cast<uint16_t>(ACHPX->GetUnderline()));
        break;
      case oqciUnderlineColor:
        Existing(ARPr.U(), [&] {
          return ARPr.Create_U();
        })->SetPColor(QuarnDocxHexColor(ACHPX->GetUnderlineColor()));
        break;
      case oqciSubSuperscript:
        if (ACHPX->GetSubSuperscript() == oqcssSubscript)
          ARPr.Create_VertAlign()->SetVal(stvarSubscript);
        else if (ACHPX->GetSubSuperscript() == oqcssSuperscript)
          ARPr.Create_VertAlign()->SetVal(stvarSuperscript);
        break;
      case oqciSize:
        ARPr.Create_Sz()->SetVal(QuarnDocxRoundHalfEven(ACHPX->GetSize() * 2));
        break;
      case oqciStyle:
        if (TQuarnCharStyle* s = ACHPX->GetStyle()) ARPr.Create_RStyle()->SetVal(s->Id());
        break;
      case oqciBorder:
        if (TQuarnDocPropBorder* b = ACHPX->GetBorder()) DoBorder(b, *ARPr.Create_Bdr());
        break;
      case oqciFontName: {
        // Only the list's own names: the getters fall back to the master's, and a fallback East
        // Asian name written here would replace the run's font when read back.
        TCT_Fonts* f = ARPr.Create_RFonts();
        UString name, own;
        ACHPX->GetValue(oqciFontName, name);
        f->SetAscii(ACHPX->GetValue(oqciAscii, own) && !own.empty() ? own : name);
        f->SetHAnsi(ACHPX->GetValue(oqcihAnsi, own) && !own.empty() ? own : name);
        if (ACHPX->GetValue(oqciEastAsia, own) && !own.empty()) f->SetEastAsia(own);
        break;
      }
      case oqciThemeRefs:
        // Theme references only while the run shows what they gave: a font or colour chosen
        // since is the run's own.
        if (const TQuarnChpThemeRefs* refs = ACHPX->GetThemeRefs()) {
          UString name;
          ACHPX->GetValue(oqciFontName, name);
          // A theme the load did not have (no name came from it) is not named either: the
          // theme written would then choose a face the document never showed.
          using S = TQuarnChpThemeRefs;
          auto fonts = [&] { return Existing(ARPr.RFonts(), [&] { return ARPr.Create_RFonts(); }); };
          if (refs->HasFont() && !refs->FontName().empty() && name == refs->FontName()) {
            if (refs->Font(S::tsAscii) != S::kNoFont) fonts()->SetAsciiTheme(refs->Font(S::tsAscii));
            if (refs->Font(S::tsHAnsi) != S::kNoFont) fonts()->SetHAnsiTheme(refs->Font(S::tsHAnsi));
          }
          // The East Asian and complex-script references give no name the model shows, so
          // there is none to compare: they are written while the run has no face of its own in
          // that slot (dropping them changed the run on the next load, a save later).
          if (refs->Font(S::tsEastAsia) != S::kNoFont && !ACHPX->Assigned(oqciEastAsia))
            fonts()->SetEastAsiaTheme(refs->Font(S::tsEastAsia));
          if (refs->Font(S::tsCs) != S::kNoFont && !ACHPX->Assigned(oqciCsFont))
            fonts()->SetCstheme(refs->Font(S::tsCs));
          if (refs->HasColor() && ACHPX->Assigned(oqciColor) && ACHPX->GetColor() == refs->Color().Color)
            DoThemeColor(refs->Color(), *Existing(ARPr.Color(), [&] { return ARPr.Create_Color(); }));
        }
        break;
      // An East Asian face without a Latin one of the list (w:rFonts w:eastAsia alone): with a
      // Latin name the font name's case writes it.
      case oqciEastAsia:
        if (UString own; !ACHPX->Assigned(oqciFontName) && ACHPX->GetValue(oqciEastAsia, own) && !own.empty())
          Existing(ARPr.RFonts(), [&] { return ARPr.Create_RFonts(); })->SetEastAsia(own);
        break;
      // The complex-script font, size, styles and direction and the font hint are their own
      // properties: each is written only when the list holds it.
      case oqciCsFont: {
        UString cs;
        ACHPX->GetValue(oqciCsFont, cs);
        Existing(ARPr.RFonts(), [&] { return ARPr.Create_RFonts(); })->SetCs(cs);
        break;
      }
      case oqciFontHint: {
        int32_t hint = oqcfhDefault;
        ACHPX->GetValue(oqciFontHint, hint);
        Existing(ARPr.RFonts(), [&] { return ARPr.Create_RFonts(); })
            ->SetHint(hint == oqcfhEastAsia        ? sthEastAsia
                      : hint == oqcfhComplexScript ? sthCs
                                                   : sthDefault);
        break;
      }
      case oqciSizeCs: {
        double size = 0;
        ACHPX->GetValue(oqciSizeCs, size);
        ARPr.Create_SzCs()->SetVal(QuarnDocxRoundHalfEven(size * 2));
        break;
      }
      case oqciBoldCs:
      case oqciItalicCs: {
        bool on = false;
        ACHPX->GetValue(item->Id, on);
        TCT_OnOff* v = item->Id == oqciBoldCs ? ARPr.Create_BCs() : ARPr.Create_ICs();
        v->SetVal(on ? stooOn : stooOff);
        if (on) v->SetIsOn(true);
        break;
      }
      case oqciRTL: {
        bool on = false;
        ACHPX->GetValue(oqciRTL, on);
        ARPr.Create_Rtl()->SetVal(on ? stooOn : stooOff);
        if (on) ARPr.Rtl()->SetIsOn(true);
        break;
      }
      default:
        break;
    }
  }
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

bool TQuarnWriteDOCX::DoPAPX(const TQuarnPAPX* APAPX, TCT_PPr& APPr) {
  TCT_PPrBase& base = *APPr.PPrBase();
  // A section or change the element already holds counts as written: it is kept either way.
  auto wrote = [&] {
    base.CheckAssigned();
    return base.Assigneds().Contains(xaElements) || APPr.RPr() || APPr.SectPr() || APPr.PPrChange();
  };
  if (!APAPX) return wrote();
  auto ind = [&] { return Existing(base.Ind(), [&] { return base.Create_Ind(); }); };
  auto spacing = [&] { return Existing(base.Spacing(), [&] { return base.Create_Spacing(); }); };
  auto pbdr = [&] { return Existing(base.PBdr(), [&] { return base.Create_PBdr(); }); };
  for (int32_t i = 0; i < APAPX->Count(); ++i) {
    const TQuarnPropItem* item = APAPX->GetItems(i);
    switch (item->Id) {
      // Off is written too: it overrides a style that keeps with the next paragraph.
      case oqpiContextualSpacing:
        Toggle(APAPX->GetContextualSpacing(), base.Create_ContextualSpacing());
        break;
      case oqpiKeepNext:
        Toggle(APAPX->GetKeepNext(), base.Create_KeepNext());
        break;
      case oqpiWidowControl:
        Toggle(APAPX->GetWidowControl(), base.Create_WidowControl());
        break;
      case oqpiSnapToGrid:
        Toggle(APAPX->GetSnapToGrid(), base.Create_SnapToGrid());
        break;
      case oqpiAlignment: {
        static constexpr uint16_t kJc[] = {stjLeft, stjCenter, stjRight, stjBoth};
        base.Create_Jc()->SetVal(kJc[std::min<int>(APAPX->GetAlignment(), 3)]);
        break;
      }
      case oqpiColor: {
        TCT_Shd* shd = base.Create_Shd();
        shd->SetVal(stsClear);
        SetColor(APAPX->GetColor(), *shd->Fill());
        break;
      }
      case oqpiIndentLeft:
        ind()->SetLeft(Twips(APAPX->GetIndentLeft()));
        break;
      case oqpiIndentRight:
        ind()->SetRight(Twips(APAPX->GetIndentRight()));
        break;
      // The model keeps both (the one not read as 0); the file holds one, and a w:hanging beside a
      // w:firstLine wins over it, so a zero of the other kind is never written.
      case oqpiIndentFirstLine:
        if (!APAPX->Has(oqpiIndentHanging) || APAPX->GetIndentHanging() == 0 ||
            APAPX->GetIndentFirstLine() != 0)
          ind()->SetFirstLine(Twips(APAPX->GetIndentFirstLine()));
        break;
      case oqpiIndentHanging:
        if (!APAPX->Has(oqpiIndentFirstLine) || APAPX->GetIndentFirstLine() == 0 ||
            APAPX->GetIndentHanging() != 0)
          ind()->SetHanging(Twips(APAPX->GetIndentHanging()));
        break;
      case oqpiLineSpacing: {
        // The rule is always written: a consumer that finds none may take the value as an exact
        // height, and lines of larger type then overlap.
        TCT_Spacing* sp = spacing();
        const int32_t type = APAPX->GetLineSpacingType();
        sp->SetLineRule(type == aplstAtLeast ? stlsrAtLeast : type == aplstExactly ? stlsrExact : stlsrAuto);
        sp->SetLine(QuarnDocxLineValue(APAPX->GetLineSpacing(), APAPX->GetLineSpacingType()));
        break;
      }
      case oqpiSpaceBefore:
        spacing()->SetBefore(Twips(APAPX->GetSpaceBefore()));
        break;
      case oqpiSpaceAfter:
        spacing()->SetAfter(Twips(APAPX->GetSpaceAfter()));
        break;
      // Automatic spacing (of text pasted from web pages) is a flag beside the value: on, the
      // consumer chooses the space and drops it between list items. An explicit "off" without a
      // value of its own is written too, since it stops a style's automatic spacing; beside a
      // value it is what a reader assumes anyway.
      case oqpiAutoSpaceBefore:
      case oqpiAutoSpaceAfter: {
        const bool before = item->Id == oqpiAutoSpaceBefore;
        const bool on = before ? APAPX->GetAutoSpaceBefore() : APAPX->GetAutoSpaceAfter();
        if (!on && APAPX->Has(before ? oqpiSpaceBefore : oqpiSpaceAfter)) break;
        const uint16_t v = on ? stooOn : stooOff;
        if (before)
          spacing()->SetBeforeAutospacing(v);
        else
          spacing()->SetAfterAutospacing(v);
        break;
      }
      case oqpiOutlineLevel:
        // Headings keep their level for outlines and tables of contents.
        base.Create_OutlineLvl()->SetVal(APAPX->GetOutlineLevel());
        break;
      case oqpiStyle:
        if (TQuarnParaStyle* s = APAPX->GetStyle()) base.Create_PStyle()->SetVal(s->Id());
        break;
      case oqpiNumbering:
        if (TQuarnNumbering* n = APAPX->GetNumbering(); n && n->NumList()) {
          TCT_NumPr* np = base.Create_NumPr();
          np->Create_NumId()->SetVal(n->NumList()->Id() + 1);
          np->Create_Ilvl()->SetVal(n->Level());
        }
        break;
      case oqpiBorderLeft:
        if (auto* b = APAPX->GetBorderLeft()) DoBorder(b, *pbdr()->Create_Left());
        break;
      case oqpiBorderTop:
        if (auto* b = APAPX->GetBorderTop()) DoBorder(b, *pbdr()->Create_Top());
        break;
      case oqpiBorderRight:
        if (auto* b = APAPX->GetBorderRight()) DoBorder(b, *pbdr()->Create_Right());
        break;
      case oqpiBorderBottom:
        if (auto* b = APAPX->GetBorderBottom()) DoBorder(b, *pbdr()->Create_Bottom());
        break;
      case oqpiShade:
        if (TQuarnPAPXShade* shade = APAPX->GetShade()) {
          TCT_Shd* shd = base.Create_Shd();
          shd->SetVal(static_cast<uint16_t>(shade->Pattern()));
          DoThemeColor(shade->Color(), *shd->Color());
          DoThemeColor(shade->Fill(), *shd->Fill());
        }
        break;
      default:
        break;
    }
  }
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

void TQuarnWriteDOCX::DoPara(TQuarnLogPara* APara, TCT_P& AP) {
  if (TQuarnSEP* sep = APara->SEP()) DoSEP(sep, *AP.Create_PPr()->Create_SectPr());
  TEG_PContentList& contents = AP.EG_PContents();
  if (TQuarnGraphicObjList* graphics = APara->Graphics())
    for (int32_t i = 0; i < graphics->Count(); ++i)
      if (WritesGraphic(graphics->GetItems(i)))
        DoGraphic(graphics->GetItems(i), *contents.Add()->EG_ContentRunContent().AddRun(), false);

  for (TQuarnCharRun* run = APara->Count() > 0 ? APara->GetItems(0) : nullptr; run; run = run->Next()) {
    TEG_PContent* item = contents.Add();
    const TQuarnCharRunType kind = run->Type_();
    // Hyperlink and simple-field runs take their change wrappers inside the link or field, one
    // per run, so a tracked link keeps both its target and its text.
    TEG_ContentRunContent* group = &item->EG_ContentRunContent();
    if (kind != acrtHyperlink && kind != acrtSimpleField && !IsMoveMarker(run)) {
      const int change = ChangeKind(run->Revision());
      if (change >= 0) {
        TQuarnRevisionData* rev = run->Revision();
        TCT_RunTrackChange* wrapper = group->EG_RunLevelElts().AddChange(change);
        wrapper->FId = FRevisionId++;
        wrapper->FAuthor = rev->Author();
        wrapper->FDate = rev->Date();
        group = &wrapper->EG_ContentRunContent();
      }
    }
    auto withProps = [&](TCT_R* r) {
      PutCHPX(run->CHPX(), r->EG_RPr());
      return r;
    };
    switch (kind) {
      case acrtText:
        // A run without text carries nothing a reader keeps (an empty w:r is dropped on reading),
        // so writing one only made the next save differ.
        if (!run->GetText().empty()) DoCharRun(run, *group->AddRun());
        break;
      case acrtTab:
        group->AddRun()->EG_RunInnerContent().Create_Marker(rmTab);
        break;
      case acrtBreak: {
        TCT_R* r = group->AddRun();
        switch (static_cast<TQuarnCharRunBreak*>(run)->BreakType()) {
          case acrbtLineBreak:
            r->EG_RunInnerContent().Create_Br()->SetType(stbtTextWrapping);
            break;
          case acrbtPageBreak:
            r->EG_RunInnerContent().Create_Br()->SetType(stbtPage);
            break;
          case acrbtColumn:
            r->EG_RunInnerContent().Create_Br()->SetType(stbtColumn);
            break;
          case acrbtSeparator:
            r->EG_RunInnerContent().Create_Marker(rmSeparator);
            break;
          case acrbtContinuationSeparator:
            r->EG_RunInnerContent().Create_Marker(rmContinuationSeparator);
            break;
          default:
            break;
        }
        break;
      }
      case acrtGraphic:
        if (TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(run)->Graphic(); WritesGraphic(g))
          DoGraphic(g, *group->AddRun(), true);
        break;
      case acrtHyperlink:
        run = DoHyperlink(static_cast<TQuarnCharRunHyperlink*>(run), *item->Create_Hyperlink());
        break;
      case acrtSimpleField:
        run = DoSimpleField(static_cast<TQuarnCharRunSimpleField*>(run), *item->Create_FldSimple());
        break;
      case acrtLinked: {
        auto* linked = static_cast<TQuarnCharRunLinked*>(run);
        switch (linked->LinkedType()) {
          case acrltBookmark:
            DoBookmark(linked, *group);
            break;
          case acrltPermission:
            DoPermission(linked, *group);
            break;
          case acrltComment:
            DoComment(linked, *group);
            if (linked->Position() == acrlpSingle || linked->Position() == acrlpLast) {
              // The reference follows the range's end, so it goes into a content item of its own.
              TCT_R* r = contents.Add()->EG_ContentRunContent().AddRun();
              r->EG_RunInnerContent().Create_CommentReference()->SetId(
                  linked->GetFirst()->AsComment()->TempId());
            }
            break;
          case acrltComplexField:
            DoComplexField(linked, *group->AddRun(), contents);
            break;
          case acrltRevision:
            DoRevisionMarker(linked, *group);
            break;
        }
        break;
      }
      case acrtFootnote: {
        auto* note = static_cast<TQuarnCharRunFootnote*>(run);
        withProps(group->AddRun())
            ->EG_RunInnerContent()
            .Create_Marker(note->IsEndnoteMark() ? rmEndnoteRef : rmFootnoteRef);
        break;
      }
      case acrtFootnoteRef: {
        auto* note = static_cast<TQuarnCharRunFootnote*>(run);
        TQuarnFootnotesList* list = note->IsEndnoteMark() ? FDoc.EndnotesList() : FDoc.FootnotesList();
        auto* item2 = dynamic_cast<TQuarnFootnoteItem*>(note->Footnote());
        const int32_t index = list && item2 ? list->IndexOf(item2) : -1;
        if (index < 0) {
          Warn(u"A note reference without its note was not written");
          break;
        }
        TEG_RunInnerContent& inner = withProps(group->AddRun())->EG_RunInnerContent();
        TCT_FtnEdnRef* ref =
            note->IsEndnoteMark() ? inner.Create_EndnoteReference() : inner.Create_FootnoteReference();
        ref->SetId(index + 1);
        break;
      }
      case acrtFldChar: {
        static constexpr uint16_t kTypes[] = {stfctBegin, stfctSeparate, stfctEnd};
        withProps(group->AddRun())
            ->EG_RunInnerContent()
            .Create_FldChar()
            ->SetFldCharType(
                kTypes[std::min<int>(static_cast<TQuarnCharRunFldChar*>(run)->FldCharType(), 2)]);
        break;
      }
      case acrtInstrText:
        withProps(group->AddRun())
            ->EG_RunInnerContent()
            .Create_InstrText()
            ->SetContent(static_cast<TQuarnCharRunInstrText*>(run)->InstrText());
        break;
      default:
        break;
    }
  }

  if (TQuarnPAPX* papx = APara->OwnPAPX()) {
    // A paragraph of a list's style that is no item of the list (w:numId 0 in the source, or
    // the list taken off since): a reader gives the style's list to a paragraph that names none,
    // so "none" is written.
    const bool noList = !papx->Has(oqpiNumbering) && StyleCarriesList(papx->GetStyle());
    TCT_PPr* ppr = AP.Create_PPr();
    const bool wrote = DoPAPX(papx, *ppr);
    if (noList)
      ppr->PPrBase()->Create_NumPr()->Create_NumId()->SetVal(0);
    else if (!wrote)
      AP.Free_PPr();
  }
  if (TQuarnParaFrame* f = APara->Frame()) {
    TCT_FramePr* e = AP.Create_PPr()->PPrBase()->Create_FramePr();
    // Values the frame leaves unset are left out rather than written as the sentinel.
    auto v = [](int32_t AValue) { return AValue == TQuarnParaFrame::NotSet ? KIV_NOTSET_INT : AValue; };
    e->SetDropCap(static_cast<uint16_t>(f->DropCap));
    e->SetLines(v(f->Lines));
    e->SetW(v(f->W));
    e->SetH(v(f->H));
    e->SetVSpace(v(f->VSpace));
    e->SetHSpace(v(f->HSpace));
    e->SetWrap(static_cast<uint16_t>(f->Wrap));
    e->SetHAnchor(static_cast<uint16_t>(f->HAnchor));
    e->SetVAnchor(static_cast<uint16_t>(f->VAnchor));
    e->SetX(v(f->X));
    e->SetXAlign(static_cast<uint16_t>(f->XAlign));
    e->SetY(v(f->Y));
    e->SetYAlign(static_cast<uint16_t>(f->YAlign));
    e->SetHRule(static_cast<uint16_t>(f->HRule));
    e->SetAnchorLock(static_cast<uint16_t>(f->AnchorLock));
  }
}

void TQuarnWriteDOCX::DoCharRun(TQuarnCharRun* ARun, TCT_R& AR) {
  const UString text = ARun->GetText();
  if (text.empty()) return;
  if (ARun->Revision() && ARun->Revision()->RevType() == artDelete)
    AR.EG_RPr().SetDelText(text);
  else
    AR.EG_RPr().SetT(text);
  if (const TQuarnCHPX* chpx = ARun->CHPX(); chpx && (chpx->GetRevision() || HasItems(chpx)))
    if (!DoCHPXRevision(chpx, *AR.EG_RPr().Create_RPr()->EG_RPrContent())) AR.EG_RPr().Free_RPr();
}

namespace {

// One run of a hyperlink or simple field: in a content item of its own, inside its change
// wrapper when it carries a revision.
TCT_R* AddLinkRun(TEG_PContentList& AContents, TQuarnCharRun* ARun, int32_t& ARevisionId) {
  TEG_ContentRunContent* group = &AContents.Add()->EG_ContentRunContent();
  const int change = ChangeKind(ARun->Revision());
  if (change >= 0) {
    TCT_RunTrackChange* wrapper = group->EG_RunLevelElts().AddChange(change);
    wrapper->FId = ARevisionId++;
    wrapper->FAuthor = ARun->Revision()->Author();
    wrapper->FDate = ARun->Revision()->Date();
    group = &wrapper->EG_ContentRunContent();
  }
  return group->AddRun();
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
    DoCharRun(run, *AddLinkRun(ADest.EG_PContents(), run, FRevisionId));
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
    DoCharRun(run, *AddLinkRun(ADest.EG_PContents(), run, FRevisionId));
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
