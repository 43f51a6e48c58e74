// Character, paragraph, table, row and cell properties of the story converter, through the
// property reader, with the tracked format changes that travel with them.
#include "docx/docx_props.h"
#include "docx/docx_story.h"
#include "editor/log_editor.h"
#include "model/fields/fields.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "schema/wordml/story.h"

namespace quarn {

namespace {

template <class TRev>
void FillRevision(TRev* ARev, int32_t AId, const UString& AAuthor, TDateTime ADate,
                  TQuarnRevisionType AType) {
  ARev->SetId(AId);
  ARev->SetAuthor(AAuthor);
  ARev->SetDate(ADate);
  ARev->SetRevType(AType);
}

}  // namespace

void TQuarnDocxStoryReader::ApplyRunProps(TCT_R* AOwnR, TQuarnCharRun* ARun) {
  TCT_RPr* rpr = AOwnR ? AOwnR->EG_RPr().RPr() : nullptr;
  if (!rpr || !ARun || !FContext.Props) return;
  TQuarnCHPX* chpx = ARun->AddCHPX();
  FContext.Props->DoCHPX(rpr, *chpx);
  // The entries of a table of contents are links for navigation only: they show in their TOC
  // paragraph styles, not in the link style the file gives their runs (blue and underlined).
  if (const TQuarnCharStyle* style = chpx->GetStyle();
      style && (style->Id() == u"Hyperlink" || style->Name() == u"Hyperlink") && InTableOfContents())
    chpx->Remove(oqciStyle);
  if (TCT_RPrChange* change = rpr->EG_RPrContent()->RPrChange()) {
    auto* rev = new TQuarnRevisionDataCHPX();
    FillRevision(rev, change->Id(), change->Author(), change->Date(), artFormatCHPX);
    if (TCT_RPrOriginal* former = change->RPr())
      FContext.Props->DoCHPX(former->EG_RPrBase(),
                             *rev->AddCHPX(FContext.Doc ? FContext.Doc->MasterCHP() : nullptr));
    chpx->AddRevision(rev);
  }
  // A run whose properties hold nothing carries no list; one holding only a format change
  // keeps it, or the change would be lost.
  if (chpx->Count() == 0) ARun->DeleteCHPX();
}

void TQuarnDocxStoryReader::KeepEmptyRunProps(TCT_R* AOwnR, const TQuarnLogPara* APara) {
  TCT_RPr* rpr = AOwnR ? AOwnR->EG_RPr().RPr() : nullptr;
  TQuarnRootData* rd = APara ? APara->RootData() : nullptr;
  if (!rpr || !rd || !rd->MasterCHP() || !FContext.Props) return;
  auto chpx = std::make_shared<TQuarnCHPX>(rd->MasterCHP());
  FContext.Props->DoCHPX(rpr, *chpx);
  if (chpx->Count() == 0) return;
  FS.EmptyRunPara = APara;
  FS.EmptyRunCHPX = std::move(chpx);
}

bool TQuarnDocxStoryReader::InTableOfContents() const {
  for (const TQuarnCharRunLinked* begin : FS.FieldsStack) {
    const TQuarnComplexField* field = begin ? begin->AsComplex() : nullptr;
    if (!field) continue;
    const UString& instr = field->InstrText();
    size_t a = 0;
    while (a < instr.size() && instr[a] == u' ') ++a;
    if (instr.compare(a, 3, u"TOC") == 0 &&
        (a + 3 == instr.size() || instr[a + 3] == u' ' || instr[a + 3] == u'\\'))
      return true;
  }
  return false;
}

bool TQuarnDocxStoryReader::DefaultParaRTL() const {
  TQuarnLogDocument* doc = FContext.Doc;
  const TQuarnStyle* style = doc && doc->Styles() ? doc->Styles()->DefaultPara() : nullptr;
  for (int32_t depth = 0; style && depth < QuarnMaxStyleChain; ++depth, style = style->BasedOn())
    if (const TQuarnPAPX* sp = style->Type_() == astPara ? style->StylePAPX() : nullptr; sp && sp->RTL())
      return true;
  return false;
}

void TQuarnDocxStoryReader::ApplyParaProps(TCT_PPr* APPr, TQuarnLogPara* APara) {
  if (!APara) return;
  if (!APPr) {
    if (DefaultParaRTL()) APara->AddPAPX()->SetRTL(true);
    if (FContext.Props) {
      // A paragraph naming no style is of the default paragraph style, and of its list.
      if (TQuarnNumbering* list = FContext.Props->DefaultStyleList(nullptr, nullptr)) {
        APara->AddPAPX()->SetNumbering(list);
        FContext.Props->TakeStyleIndents(*APara->AddPAPX());
      } else if (TQuarnNumbering* list = FContext.Props->DefaultList(nullptr, nullptr)) {
        APara->AddPAPX()->SetNumbering(list);
      }
    }
    ApplyStyleFrame(nullptr, APara);
    return;
  }
  if (FContext.Props) {
    TQuarnPAPX* papx = APara->AddPAPX();
    FContext.Props->DoPAPX(APPr, *papx);
    // Layout reads a paragraph's own list only, as for a style's list (DoPAPX); one naming no
    // style takes the default paragraph style's.
    if (TQuarnNumbering* list = FContext.Props->DefaultStyleList(APPr, papx)) {
      papx->SetNumbering(list);
      FContext.Props->TakeStyleIndents(*papx);
    }
    if (TQuarnNumbering* list = FContext.Props->DefaultList(APPr, papx)) {
      papx->SetNumbering(list);
      FContext.Props->TakeStyleIndents(*papx);
    }
    if (!(APPr->PPrBase() && APPr->PPrBase()->Bidi()) && !papx->GetStyle() && DefaultParaRTL())
      papx->SetRTL(true);
    // A paragraph naming no style is of the default paragraph style: its own stops add to that
    // style's as they would to a style it named.
    TCT_Tabs* tabs = APPr->PPrBase() ? APPr->PPrBase()->Tabs() : nullptr;
    TQuarnLogDocument* doc = FContext.Doc;
    if (tabs && tabs->TabKivList()->Count() > 0 && !papx->GetStyle() && doc && doc->Styles())
      if (const TQuarnTabStops* base = TQuarnDocxPropReader::StyleTabStops(doc->Styles()->DefaultPara()))
        FContext.Props->DoTabs(tabs, base, *papx);
    if (TCT_PPrChange* change = APPr->PPrChange()) {
      // The former properties inside the change are not read: the record marks the change.
      auto* rev = new TQuarnRevisionDataPAPX();
      FillRevision(rev, change->Id(), change->Author(), change->Date(), artFormatPAPX);
      papx->AddRevision(rev);
    }
  }
  // The frame is kept for writing back and for the layout of frames that text runs around.
  if (TCT_FramePr* f = APPr->PPrBase()->FramePr())
    TQuarnDocxPropReader::DoFrame(f, *APara->AddFrame());
  else
    ApplyStyleFrame(APara->ReadPAPX()->GetStyle(), APara);
}

// A paragraph without a frame of its own stands in its style's (the default paragraph style's
// when it names none); its own w:framePr replaces the style's whole.
void TQuarnDocxStoryReader::ApplyStyleFrame(const TQuarnStyle* AStyle, TQuarnLogPara* APara) {
  if (!FContext.Props) return;
  TQuarnLogDocument* doc = FContext.Doc;
  if (!AStyle && doc && doc->Styles()) AStyle = doc->Styles()->DefaultPara();
  if (const TQuarnParaFrame* frame = FContext.Props->StyleFrame(AStyle)) APara->AddFrame()->Assign(frame);
}

void TQuarnDocxStoryReader::ApplyTableProps(TCT_Tbl* ATbl, TQuarnTable* ATable) {
  if (FContext.Props && ATbl->TblPr() && ATable->TAPX())
    FContext.Props->DoTAPX(ATbl->TblPr(), *ATable->TAPX());
}

void TQuarnDocxStoryReader::ApplyRowProps(TCT_Row* ATr, TQuarnTableRow* ARow) {
  TCT_TblPrEx* ex = ATr->TblPrEx();
  TCT_TblBorders* b = ex ? ex->TblBorders() : nullptr;
  if (!b || !FContext.Props) return;
  TQuarnTableRowProps* props = ARow->AddProps();
  TQuarnDocxPropReader& p = *FContext.Props;
  if (b->Left()) p.DoBorder(b->Left(), *props->AddBorderLeft());
  if (b->Top()) p.DoBorder(b->Top(), *props->AddBorderTop());
  if (b->Right()) p.DoBorder(b->Right(), *props->AddBorderRight());
  if (b->Bottom()) p.DoBorder(b->Bottom(), *props->AddBorderBottom());
  if (b->InsideH()) p.DoBorder(b->InsideH(), *props->AddBorderInsideH());
  if (b->InsideV()) p.DoBorder(b->InsideV(), *props->AddBorderInsideV());
}

void TQuarnDocxStoryReader::ApplyCellProps(TCT_TcPr* ATcPr, TQuarnTableCell* ACell) {
  if (FContext.Props && ACell->Props()) FContext.Props->DoCellProps(ATcPr, *ACell->Props());
  if (ATcPr && ATcPr->Shd()) FCellsWithShading.insert(ACell);
}

}  // namespace quarn
