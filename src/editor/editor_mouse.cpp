// The editor controller's mouse: which document and page lie under a point, the four mouse
// commands, the switch between the default responder and a graphic editor, hyperlink and
// form-field clicks, shape placement at a click, and the page-up / page-down row search.
#include <algorithm>
#include <cmath>

#include "editor/editor.h"
#include "editor/graphic_editor.h"
#include "editor/keys.h"
#include "editor/mouse_responder.h"
#include "editor/row_editor.h"
#include "layout/gdi.h"
#include "layout/log_phy_position.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"

namespace quarn {

// --- documents and pages under a point ----------------------------------------------------------

TQuarnLogDocEditor* TQuarnEditor::ChooseHeaderFooter(int32_t APageIndex, bool AFooter) const {
  TQuarnHeadersFooters* hf = AFooter ? FMainDoc->Footers() : FMainDoc->Headers();
  if (!hf) return nullptr;
  TQuarnPhyPages* pages = FMainDoc->Pages();
  TQuarnSEP* sep =
      pages && APageIndex >= 0 && APageIndex < pages->Count() && pages->GetItems(APageIndex)->SEP()
          ? pages->GetItems(APageIndex)->SEP()
          : FMainDoc->SEP();
  switch (QuarnChooseHeaderFooter(APageIndex, sep, FMainDoc->DOP(), hf->First(), hf->Even(), AFooter)) {
    case ahfcFirst:
      return hf->First();
    case ahfcEven:
      return hf->Even();
    case ahfcNone:
      return nullptr;
    default:
      return hf->Default_();
  }
}

TQuarnLogDocEditor* TQuarnEditor::GetHeaderFooter(int32_t APageIndex, double AX, double AY) const {
  for (bool footer : {false, true}) {
    TQuarnLogDocEditor* doc = ChooseHeaderFooter(APageIndex, footer);
    if (!doc) continue;
    TQuarnPhyPage* page = doc->GetPage();
    if (page && page->Hit(AX, AY)) return doc;
  }
  return nullptr;
}

TQuarnLogDocEditor* TQuarnEditor::XYToDocAndPage(double AX, double AY, TQuarnPhyPage*& APage) const {
  APage = nullptr;
  if (!QuarnSanePixel(AX) || !QuarnSanePixel(AY)) return nullptr;
  TQuarnPhyPage* page = FMainDoc->Pages()->FindPage(AX, AY);
  if (!page) return nullptr;
  if (!FMainDoc->DOP()->WebLayout()) {
    // The header and footer show their first page on every page: place it on this one first.
    if (TQuarnLayoutDocument* hdr = FPaintDoc->GetAndUpdateHeader(page)) {
      auto* doc = static_cast<TQuarnLogDocEditor*>(hdr);
      if (doc == ChooseHeaderFooter(page->Index(), false) && doc->GetPage() && doc->GetPage()->Hit(AX, AY)) {
        APage = doc->GetPage();
        return doc;
      }
    }
    if (TQuarnLayoutDocument* ftr = FPaintDoc->GetAndUpdateFooter(page)) {
      auto* doc = static_cast<TQuarnLogDocEditor*>(ftr);
      if (doc == ChooseHeaderFooter(page->Index(), true) && doc->GetPage() && doc->GetPage()->Hit(AX, AY)) {
        APage = doc->GetPage();
        return doc;
      }
    }
  }
  TQuarnLogDocEditor* notes = FMainDoc->Footnotes();
  if (notes && !notes->IsEmpty() && page->HitFootnotes(AX, AY)) {
    APage = notes->GetPage();
    return notes;
  }
  if (TQuarnLogDocEditors* boxes = FMainDoc->TextBoxes()) {
    for (int32_t i = 0; i < boxes->Count(); ++i) {
      TQuarnLogDocEditor* box = boxes->GetItems(i);
      TQuarnPhyPage* own = box->GetPage();
      if (own && own->Hit(AX, AY)) {
        APage = own;
        return box;
      }
    }
  }
  APage = page;
  return FMainDoc;
}

TQuarnLogDocEditor* TQuarnEditor::XYToDoc(double AX, double AY) const {
  TQuarnPhyPage* page = nullptr;
  return XYToDocAndPage(AX, AY, page);
}

bool TQuarnEditor::XYToFocusPage(double AX, double AY, TQuarnPhyPage*& APage) const {
  APage = nullptr;
  if (!FFocusDoc) return false;
  if (FFocusDoc != FMainDoc) {
    APage = FFocusDoc->GetPage();
    return APage && APage->Hit(AX, AY);
  }
  APage = FMainDoc->Pages()->FindPage(AX, AY);
  return APage != nullptr;
}

bool TQuarnEditor::XYToLogPos(TQuarnLogDocEditor*, TQuarnPhyPage* APage, TQuarnLogPhyPosition& APos,
                              double AY, double AX) const {
  APos.SetCharPos(1);
  if (!APage || !QuarnSanePixel(AX) || !QuarnSanePixel(AY)) return false;
  const double x = AX - APage->AbsCX1();
  const double y = AY - APage->AbsCY1();
  if (!APage->XYToLogPos(x, y, APos)) return false;
  TQuarnRowEditor row(FGDI, FMainDoc->MasterCHP(), FPaintDoc->Area());
  row.RowChanged(&APos);
  const int32_t rel = row.XToRelCharPos(x);
  TQuarnPhyRow* phyRow = APos.Para()->Rows()->GetItems(APos.GetRowIndex());
  APos.SetCharPos(rel + phyRow->LogPos1() - 1);
  return true;
}

TQuarnCharRun* TQuarnEditor::FindCharRun(double AX, double AY) const {
  TQuarnPhyPage* page = nullptr;
  if (!XYToFocusPage(AX, AY, page) || !page) return nullptr;
  TQuarnLogPhyPosition pos;
  if (!XYToLogPos(FFocusDoc, page, pos, AY, AX)) return nullptr;
  return pos.Para()->Runs()->FindAbsolute(pos.CharPos(), false);
}

TQuarnHyperlink* TQuarnEditor::FindHyperlink(double AX, double AY) const {
  TQuarnCharRun* run = FindCharRun(AX, AY);
  if (!run || run->Type_() != acrtHyperlink) return nullptr;
  return static_cast<TQuarnCharRunHyperlink*>(run)->Hyperlink();
}

// --- graphic editing --------------------------------------------------------------------------

TQuarnGraphicObj* TQuarnEditor::SelectedGraphic() const {
  if (FGraphicEditor) return FGraphicEditor->Graphic();
  TQuarnSelections* sels = FFocusDoc->Selections();
  return sels->IsGraphic();
}

bool TQuarnEditor::IsEditingGraphic() const { return FMouseResponder != FDefMouseResponder.get(); }

int32_t TQuarnEditor::Cursor() const { return FMouseResponder->Cursor(); }

void TQuarnEditor::OpenGraphicEditor(TQuarnGraphicObj* AGraphic, bool ACanDrag) {
  if (!AGraphic || !AGraphic->Valid()) return;
  FMouseResponder = FDefMouseResponder.get();
  FGraphicEditor.reset();
  FGraphicEditor = std::make_unique<TQuarnGraphicEditor>(FFocusDoc, FGDI, AGraphic, ACanDrag);
  FMouseResponder = FGraphicEditor.get();
  TQuarnSelections* sels = FFocusDoc->Selections();
  sels->Select(AGraphic);
}

void TQuarnEditor::DropGraphicEditor() {
  if (!FGraphicEditor) return;
  FMouseResponder = FDefMouseResponder.get();
  FGraphicEditor.reset();
  FMainDoc->SetRepaint(true);
}

void TQuarnEditor::CheckSelectedGraphic() {
  TQuarnSelections* sels = FFocusDoc->Selections();
  TQuarnGraphicObj* gr = sels->IsGraphic();
  if (!gr || sels->Count() == 0 || !FFocusDoc->Pages()->FindPage(sels->GetItems(0)->First()->Para())) return;
  DropGraphicEditor();
  OpenGraphicEditor(gr, false);
}

namespace {

// The first paragraph of a list, in reading order through the cells of its tables, for which
// AFound answers true; nil when none does.
template <typename Fn>
TQuarnLogPara* FindParaInReadingOrder(TQuarnLogParas* AParas, Fn&& AFound) {
  if (!AParas) return nullptr;
  for (TQuarnLogPara* p = AParas->First(); p;) {
    if (AFound(p)) return p;
    TQuarnLogParas* owner = p->Paras();
    TQuarnLogParaIterator* it = owner ? owner->Iterator() : nullptr;
    p = it ? it->NextPara(p) : (owner ? owner->Next(p) : nullptr);
  }
  return nullptr;
}

// The paragraph whose floating graphics hold AGraphic; nil when none does.
TQuarnLogPara* FloatingOwner(TQuarnLogParas* AParas, TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return nullptr;
  return FindParaInReadingOrder(
      AParas, [&](TQuarnLogPara* p) { return p->Graphics() && p->Graphics()->IndexOf(AGraphic) >= 0; });
}

// The index of the run that shows AGraphic inline in APara; -1 when none does.
int32_t InlineRunIndex(TQuarnLogPara* APara, TQuarnGraphicObj* AGraphic) {
  TQuarnCharRuns* runs = APara->Runs();
  for (int32_t j = 0; j < runs->Count(); ++j) {
    TQuarnCharRun* run = runs->GetItems(j);
    if (run->Type_() == acrtGraphic && static_cast<TQuarnCharRunGraphic*>(run)->Graphic() == AGraphic)
      return j;
  }
  return -1;
}

}  // namespace

void TQuarnEditor::DeleteGraphic(TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return;
  TQuarnLogPara* owner = FloatingOwner(FFocusDoc->Paras(), AGraphic);
  DropGraphicEditor();
  if (owner && owner->Graphics()->Snatch(AGraphic)) delete AGraphic;
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
}

void TQuarnEditor::MoveForWrapChange(TQuarnGraphicObj* AGraphic, TQuarnGrObjWrap ABefore) {
  const TQuarnGrObjWrap after = AGraphic->Wrap();
  TQuarnLogPara* caretPara = FFocusDoc->CaretPos()->Para();
  if (!caretPara || (ABefore == agowInLine) == (after == agowInLine)) return;
  if (after == agowInLine) {
    TQuarnLogPara* owner = FloatingOwner(FFocusDoc->Paras(), AGraphic);
    if (!owner || !owner->Graphics()->Snatch(AGraphic)) return;
    DropGraphicEditor();
    FFocusDoc->Selections()->Clear();
    caretPara->InsertGraphic(AGraphic, FFocusDoc->CaretPos()->CharPos(), false);
  } else {
    // The run that holds the graphic gives it up and goes; the graphic floats beside the
    // caret's paragraph.
    TQuarnLogPara* holder = FindParaInReadingOrder(
        FFocusDoc->Paras(), [&](TQuarnLogPara* p) { return InlineRunIndex(p, AGraphic) >= 0; });
    if (!holder) return;
    const int32_t index = InlineRunIndex(holder, AGraphic);
    DropGraphicEditor();
    FFocusDoc->Selections()->Clear();
    auto* run = static_cast<TQuarnCharRunGraphic*>(holder->Runs()->GetItems(index));
    const int32_t runPos = run->StartPos();
    run->ReleaseGraphic();
    holder->Runs()->Delete(index);
    // The caret keeps its character: after the graphic's place in its own paragraph it moves
    // back by the graphic's position.
    TQuarnCaretLogPhyPosition* caret = FFocusDoc->CaretPos();
    if (holder == caretPara && caret->CharPos() > runPos) caret->SetCharPos(caret->CharPos() - 1);
    if (caret->CharPos() > caretPara->EndOfParaPos())
      caret->SetCharPos(std::max(caretPara->EndOfParaPos(), 1));
    caretPara->AddGraphic(AGraphic);
  }
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
}

bool TQuarnEditor::DeleteSelectedFloating() {
  if (!FGraphicEditor) return false;
  TQuarnGraphicObj* gr = FGraphicEditor->Graphic();
  if (!FloatingOwner(FFocusDoc->Paras(), gr)) return false;
  DeleteGraphic(gr);
  return true;
}

bool TQuarnEditor::GetSelGrHorizVertPosList(std::vector<double>&, std::vector<double>& AVertList) {
  if (!FGraphicEditor) return false;
  TQuarnGraphicObj* gr = FGraphicEditor->Graphic();
  const double x = std::round(gr->PixAbsX());
  const double y = std::round(gr->PixAbsY());
  TQuarnPhyPage* page = FMainDoc->Pages()->FindPage(x, y);
  if (!page) return true;
  TQuarnLogPhyPosition pos;
  const bool found = XYToLogPos(FMainDoc, page, pos, y, x);
  const double ppi = FGDI->PixelsPerInchY() > 0 ? FGDI->PixelsPerInchY() : 96.0;
  auto fromTop = [&](double ATop) { return (y - ATop) / ppi * 72; };
  TQuarnLogPara* para = nullptr;
  TQuarnLogPara* owner = FloatingOwner(FMainDoc->Paras(), gr);
  if (gr->VertPosRel() == agovprParagraph && owner)
    para = owner;
  else if (gr->Wrap() != agowInLine && found)
    para = pos.Para();
  double paraTop = 0;
  if (para && para->Rows() && !para->Rows()->Empty()) {
    const TQuarnPhyRow* row = para->Rows()->GetItems(0);
    paraTop = row->Y() - row->Ascent() + page->AbsCY1();
  }
  AVertList.assign(size_t(agovprOutsideMargin) + 1, 0.0);
  AVertList[agovprMargin] = AVertList[agovprPage] = fromTop(page->AbsY1());
  AVertList[agovprTopMargin] = AVertList[agovprInsideMargin] = fromTop(page->AbsY1());
  AVertList[agovprBottomMargin] = AVertList[agovprOutsideMargin] = fromTop(page->AbsCY2());
  AVertList[agovprParagraph] = AVertList[agovprLine] = fromTop(paraTop);
  return true;
}

// --- mouse commands ---------------------------------------------------------------------------

void TQuarnEditor::MouseCommand(TQuarnCommand ACmd, uint16_t AShift, int32_t AX, int32_t AY) {
  RunGuarded([&] { MouseCommandWork(ACmd, AShift, AX, AY); });
}

void TQuarnEditor::MouseCommandWork(TQuarnCommand ACmd, uint16_t AShift, int32_t AX, int32_t AY) {
  if (FIsUpdating) return;
  TQuarnEditorCommandScope scope(*this);
  switch (ACmd) {
    case oqcMouseDown:
      if (!FMouseResponder->MouseDown(AShift, AX, AY) && (AShift & QuarnSsLeft)) {
        FFocusDoc->Selections()->Clear();
        MouseDownPlace(AX, AY, (AShift & QuarnSsDouble) != 0);
        FMainDoc->SetRepaint(true);
      }
      break;
    case oqcMouseMove:
      FCurrCmdIsMouseMove = true;
      if (FMouseResponder->MouseMove(AShift, AX, AY) && FMouseResponder->MouseCaptured())
        FMainDoc->SetRepaint(true);
      break;
    case oqcMouseUp: {
      TQuarnMouseResponder* responder = FMouseResponder;
      if (responder->MouseUp(AShift, AX, AY)) MouseUpDone(responder, AX, AY);
      break;
    }
    case oqcSelectToXY: {
      TQuarnSelections* sels = FFocusDoc->Selections();
      if (sels->IsGraphic()) break;
      // The drag selects tables afresh as it goes: none stays selected behind it.
      if (TQuarnLogPara* para = FFocusDoc->CaretPos()->Para(); para && para->Paras())
        para->Paras()->RootParas()->ClearSelectedTables();
      if (sels->HasSelection())
        sels->CopyToTemp();
      else
        sels->DropAnchor();
      MouseMovePlace(AX, AY);
      sels->Update();
      PaintPages(true);
      break;
    }
    default:
      break;
  }
  if (FMainDoc->Repaint()) UpdateUI();
  scope.Close();
}

void TQuarnEditor::MouseUpDone(TQuarnMouseResponder* AResponder, double AX, double AY) {
  PaintPages(true);
  TQuarnGraphicObj* moved = nullptr;
  TQuarnLogPara* anchor = nullptr;
  double left = 0, top = 0;
  if (AResponder == FGraphicEditor.get() && FGraphicEditor) {
    TQuarnGraphicObj* gr = FGraphicEditor->Graphic();
    if (FGraphicEditor->GrDragged() && gr->VertPosRel() == agovprParagraph && !gr->LockAnchor()) {
      TQuarnPhyPage* page = FMainDoc->Pages()->FindPage(AX, AY);
      TQuarnLogPhyPosition pos;
      TQuarnLogPara* owner = FloatingOwner(FMainDoc->Paras(), gr);
      if (page && owner && XYToLogPos(FMainDoc, page, pos, AY, AX) && pos.Para() != owner &&
          owner->Graphics()->Snatch(gr)) {
        // Where the drop drew it: its position is measured from the old paragraph and would
        // jump by the distance between the two paragraphs once the new one holds it.
        left = gr->PixAbsX();
        top = gr->PixAbsY();
        pos.Para()->AddGraphic(gr);
        moved = gr;
        anchor = pos.Para();
      }
    }
    FGraphicEditor->SetGrDragged(false);
  }
  PaginateAll();
  if (moved) AlignGraphicToPoint(moved, anchor, left, top);
  FMainDoc->SetRepaint(true);
  FUpdateGr = true;
}

void TQuarnEditor::MouseDownPlace(double AX, double AY, bool ADouble) {
  TQuarnPhyPage* page = nullptr;
  TQuarnLogDocEditor* doc = XYToDocAndPage(AX, AY, page);
  if (!doc || !page) return;
  if (doc != FFocusDoc) SetFocusDoc(doc);
  DropGraphicEditor();
  if (TQuarnGraphicObj* gr = page->HitGraphic(AX, AY)) {
    OpenGraphicEditor(gr, true);
  } else if (TQuarnHitArea* area = page->HitAreas()->Hit(AX, AY); area && area->Type_() != ahatTable) {
    if (area->Type_() == ahatFieldCheckBox && area->Obj()) {
      TQuarnComplexFieldCheckBox* box = static_cast<TQuarnComplexField*>(area->Obj())->AsCheckBox();
      box->SetChecked(!box->Checked());
      FMainDoc->SetRepaint(true);
    } else if (area->Type_() == ahatFieldDropDown && area->Obj() && FStringsEvent) {
      TQuarnComplexFieldList* list = static_cast<TQuarnComplexField*>(area->Obj())->AsComboBox();
      const int32_t before = list->Result();
      FStringsEvent(list, QuarnPixelToInt(area->X1()), QuarnPixelToInt(area->Y2()));
      // The host shows the entries and changes the choice later, from its list box.
      if (list->Result() != before) list->SetResult(before);
    }
    FDefMouseResponder->Capture();
  } else {
    TQuarnLogPhyPosition pos;
    if (XYToLogPos(doc, page, pos, AY, AX)) {
      TQuarnGraphicObj* inPara = pos.Para()->Graphics() ? pos.Para()->Graphics()->HitPara(AX, AY) : nullptr;
      if (inPara) {
        OpenGraphicEditor(inPara, false);
      } else {
        FFocusDoc->CaretPos()->MoveToPos(&pos);
        TQuarnCharRun* run = FFocusDoc->CaretPos()->CharRun();
        if (run && run->Type_() == acrtGraphic) CommandUI(oqcSelectCharRight);
        CaretPosChanged();
      }
    }
  }
  if (ADouble) CommandUI(oqcSelectWord);
}

void TQuarnEditor::MouseMovePlace(double AX, double AY) {
  TQuarnPhyPage* page = nullptr;
  if (!XYToFocusPage(AX, AY, page)) return;
  TQuarnLogPhyPosition pos;
  if (!XYToLogPos(FFocusDoc, page, pos, AY, AX)) return;
  if (!pos.Equal(FFocusDoc->CaretPos())) {
    FFocusDoc->CaretPos()->MoveToPos(&pos);
    CaretPosChanged();
  }
}

// --- shapes, hyperlinks, page moves -----------------------------------------------------------

void TQuarnEditor::ShapeMouseUp() {
  const double x = FDefMouseResponder->ClickX();
  const double y = FDefMouseResponder->ClickY();
  TQuarnPhyPage* page = FMainDoc->Pages()->FindPage(x, y);
  TQuarnLogPhyPosition pos;
  if (!page || !XYToLogPos(FMainDoc, page, pos, y, x)) return;
  TQuarnGraphicObj* gr = InsertShape(pos.Para(), static_cast<int32_t>(FCurrShapeId & 0x7FFF));
  if (!gr) return;
  TQuarnSEP* sep = page->SEP() ? page->SEP() : FMainDoc->SEP();
  gr->SetPosLeft((x - page->AbsX1()) / FGDI->PixelsPerInchX() * 72 - sep->GetTextMargLeft());
  gr->SetPosTop((y - page->AbsY1()) / FGDI->PixelsPerInchY() * 72 - sep->GetTextMargTop());
  if (gr->Type_() >= agtRectangle && (FCurrShapeId & 0x8000)) {
    gr->SetWidth(150);
    gr->SetHeight(100);
    if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(gr)) {
      TQuarnGrTextBox* box = rot->AddTextBox();
      TQuarnLogDocEditor* doc = FMainDoc->AddTextBox(pos.Para(), box);
      if (doc) {
        doc->AppendPara(u"[Accoding to Microsoft Word, you shall type some interresting text here.]");
        doc->Selections()->SelectAll();
        SetFocusDoc(doc);
        doc->Selections()->SelectAll();
      }
    }
  } else {
    gr->SetWidth(72);
    gr->SetHeight(72);
  }
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
  PaginateAll();
  AlignGraphicToPoint(gr, pos.Para(), x, y);
  OpenGraphicEditor(gr, true);
}

void TQuarnEditor::AlignGraphicToPoint(TQuarnGraphicObj* AGraphic, TQuarnLogPara* APara, double AX,
                                       double AY) {
  // The margin-relative figures above hold only for a graphic measured from the margins; a new
  // shape usually stands relative to its column and paragraph, which would draw it the
  // paragraph's top (plus the header room) below the click. The page places the graphic by its
  // own references; the distance from there to the click moves it. Positions are linear in
  // their offsets, so one correction lands it exactly.
  // Pagination made new pages: they are placed on the surface first.
  LayoutPagesForScroll();
  TQuarnPhyPage* page = FMainDoc->Pages()->FindPage(APara);
  const double ppiX = FGDI->PixelsPerInchX() > 0 ? FGDI->PixelsPerInchX() : 72.0;
  const double ppiY = FGDI->PixelsPerInchY() > 0 ? FGDI->PixelsPerInchY() : 72.0;
  if (!page) return;
  page->ApplyGraphicPosition(AGraphic, FGDI, page->HeaderExHeightPt(FGDI));
  const double wantLeft = (AX - page->AbsX1()) / ppiX * 72;
  const double wantTop = (AY - page->AbsY1()) / ppiY * 72;
  if (AGraphic->HorizPosType() == agoptAbsolute && std::isfinite(AGraphic->CalcPosLeft()))
    AGraphic->SetPosLeft(AGraphic->PosLeft() + wantLeft - AGraphic->CalcPosLeft());
  if (AGraphic->VertPosType() == agoptAbsolute && std::isfinite(AGraphic->CalcPosTop()))
    AGraphic->SetPosTop(AGraphic->PosTop() + wantTop - AGraphic->CalcPosTop());
  page->ApplyGraphicPosition(AGraphic, FGDI, page->HeaderExHeightPt(FGDI));
}

void TQuarnEditor::HyperlinkClick(TQuarnHyperlink* AHyperlink) {
  if (!AHyperlink) return;
  if (AHyperlink->Type_() == ahtURL) {
    if (FHLinkEvent) FHLinkEvent(AHyperlink);
  } else if (AHyperlink->Type_() == ahtBookmark) {
    CommandUI(oqcMoveBookmark, TQuarnCommandValue::Text(AHyperlink->Address()));
  }
}

void TQuarnEditor::PhyPosHandler(TQuarnPhyPages* APages, TQuarnPhyPosType AType, TQuarnLogPhyPosition* APos) {
  if (!APages || !APos || (AType != apstPageUp && AType != apstPageDown)) return;
  TQuarnPhyPage* page = APages->FindPage(APos);
  if (!page || !APos->Para()) return;
  const double h = FScrArea ? FScrArea->Height() : FGDI->Height();
  auto rowTop = [&](TQuarnPhyPage* APage) {
    TQuarnPhyRow* row = APos->Para()->Rows()->GetItems(APos->GetRowIndex());
    return row->Y() + APage->AbsY1();
  };
  const double start = rowTop(page);
  // Bounded by the document's rows: each step moves one row or ends the walk.
  while (std::fabs(rowTop(page) - start) < h) {
    const bool moved = AType == apstPageUp ? APos->MoveRowPrev() : APos->MoveRowNext();
    if (!moved) break;
    TQuarnPhyPage* next = APages->FindPage(APos);
    if (!next) break;
    page = next;
  }
}

}  // namespace quarn
