#include "layout/paint_doc.h"

#include <algorithm>
#include <optional>

#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "layout/layout_document.h"
#include "layout/paginate_doc.h"
#include "layout/phy_pages.h"
#include "layout/text_render.h"
#include "model/document/log_document.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"

namespace quarn {

namespace {

// The footnote separator: 150 pt long, 1 pt thick, halfway down the 20 pt above the notes.
constexpr double kSeparatorLength = 150;
constexpr double kSeparatorGap = 20;

}  // namespace

TQuarnPaintDoc::TQuarnPaintDoc(TQuarnGDI* AGDI) : FGDI(AGDI), FArea(std::make_unique<TQuarnClientArea>()) {}

TQuarnPaintDoc::~TQuarnPaintDoc() = default;

TQuarnSEP* TQuarnPaintDoc::DocSEP() const {
  if (!FDocument) return nullptr;
  TQuarnPhyPages* pages = FDocument->LayoutPages();
  if (pages && pages->Count() > 0 && pages->GetItems(0)->SEP()) return pages->GetItems(0)->SEP();
  // Before the first layout: the section the first page will have.
  return QuarnFirstSection(FDocument->LayoutModel());
}

void TQuarnPaintDoc::PlacePage(TQuarnPhyPage* APage, double AX1, double AY1) {
  // Each page has its own section's size and margins (printing keeps no margins in the area).
  TQuarnSEP* sep = APage->SEP() ? APage->SEP() : DocSEP();
  double pageW = FArea->Width(), pageH = FArea->Height();
  double left = FArea->CX1(), top = FArea->CY1(), right = pageW - FArea->CX2(), bottom = pageH - FArea->CY2();
  if (sep) {
    pageW = FGDI->PtToPixXF(sep->GetPageWidth());
    pageH = FGDI->PtToPixYF(sep->GetPageHeight());
    left = FGDI->PtToPixXF(sep->GetTextMargLeft());
    right = FGDI->PtToPixXF(sep->GetTextMargRight());
    top = FGDI->PtToPixYF(sep->GetTextMargTop());
    bottom = FGDI->PtToPixYF(sep->GetMargBottom());
  }
  APage->SetAbs(AX1, AY1, AX1 + pageW, AY1 + pageH);
  APage->SetAbsClient(AX1 + left, AY1 + top + APage->HeaderExHeight(), AX1 + pageW - right,
                      AY1 + pageH - bottom - APage->FooterExHeight());
}

void TQuarnPaintDoc::CalcArea() {
  TQuarnSEP* sep = DocSEP();
  if (!sep || !FGDI) return;
  const double w = FGDI->PtToPixXF(sep->GetPageWidth()), h = FGDI->PtToPixYF(sep->GetPageHeight());
  FArea->SetX1(0);
  FArea->SetY1(0);
  FArea->SetX2(w);
  FArea->SetY2(h);
  FArea->SetCX1(FGDI->PtToPixXF(sep->GetTextMargLeft()));
  FArea->SetCY1(FGDI->PtToPixYF(sep->GetTextMargTop()));
  FArea->SetCX2(w - FGDI->PtToPixXF(sep->GetTextMargRight()));
  FArea->SetCY2(h - FGDI->PtToPixYF(sep->GetMargBottom()));
}

void TQuarnPaintDoc::CalcPagesScroll() {
  CalcArea();
  if (!FDocument || !FGDI) return;
  TQuarnPhyPages* pages = FDocument->LayoutPages();
  if (!pages) return;
  TQuarnLogDocument* model = FDocument->LayoutModel();
  TQuarnDOP* dop = model ? model->DOP() : nullptr;
  const double pageW = FArea->Width();
  double g = (FScrArea->Width() - pageW) / 2;
  if (g < 0) g = -FScrollX;
  const double gap = FGDI->Printing() || !dop ? 0.0 : FGDI->PtToPixYF(dop->GetInterpageSpace());
  double y = gap;
  for (TQuarnPhyPage* p : *pages) {
    const double x1 = g + FScrArea->X1(), y1 = FScrArea->Y1() + y - FScrollY;
    PlacePage(p, x1, y1);
    y += p->AbsY2() - p->AbsY1() + gap;
  }
}

void TQuarnPaintDoc::SaveArea(double ANewWidth, double ANewHeight) {
  FArea->Save();
  FScrArea->Save();
  TQuarnSEP* sep = DocSEP();
  const double top = sep && FGDI ? FGDI->PtToPixYF(sep->GetTextMargTop()) : 0;
  const double bottom = sep && FGDI ? FGDI->PtToPixYF(sep->GetMargBottom()) : 0;
  FArea->SetX1(0);
  FArea->SetY1(0);
  FArea->SetX2(ANewWidth);
  FArea->SetY2(ANewHeight);
  FArea->SetCX1(0);
  FArea->SetCY1(top);
  FArea->SetCX2(ANewWidth);
  FArea->SetCY2(ANewHeight - bottom);
  FScrArea->Assign(*FArea);
}

void TQuarnPaintDoc::RestoreArea() {
  FArea->Restore();
  FScrArea->Restore();
}

// --- headers and footers --------------------------------------------------------------------------

TQuarnLayoutDocument* TQuarnPaintDoc::ChooseHeaderFooter(TQuarnPhyPage* APage, bool AFooter) const {
  if (!FDocument || !APage) return nullptr;
  TQuarnLayoutDocument* main = FDocument->LayoutMain();
  if (!main) return nullptr;
  TQuarnLogDocument* model = main->LayoutModel();
  TQuarnSEP* sep = APage->SEP() ? APage->SEP() : (model ? model->SEP() : nullptr);
  switch (QuarnChooseHeaderFooter(APage->Index(), sep, model ? model->DOP() : nullptr,
                                  main->LayoutHeaderFooter(AFooter, ahfkFirst) != nullptr,
                                  main->LayoutHeaderFooter(AFooter, ahfkEven) != nullptr, AFooter)) {
    case ahfcFirst:
      return main->LayoutHeaderFooter(AFooter, ahfkFirst);
    case ahfcEven:
      return main->LayoutHeaderFooter(AFooter, ahfkEven);
    case ahfcNone:
      return nullptr;
    default:
      return main->LayoutHeaderFooter(AFooter, ahfkDefault);
  }
}

void TQuarnPaintDoc::FitHeaderFooter(TQuarnLayoutDocument* ADoc, TQuarnPhyPage* APage) {
  TQuarnPhyPages* pages = ADoc ? ADoc->LayoutPages() : nullptr;
  TQuarnLayoutDocument* main = FDocument ? FDocument->LayoutMain() : nullptr;
  TQuarnPhyPages* mainPages = main ? main->LayoutPages() : nullptr;
  if (!pages || pages->Count() == 0 || !mainPages || !main->LayoutModel() || !FGDI) return;
  // The document's headers and footers are laid out at its own section's width; a page of a
  // section of another width shows them laid out again at its own (a few lines: cheap, and only
  // where the width changes from the page painted before).
  const double width =
      QuarnHeaderFooterWidth(APage->SEP(), main->LayoutModel()->SEP(), mainPages->PaginateWidth());
  if (width == pages->PaginateWidth()) return;
  TQuarnPaginatorDoc paginator(main, FGDI, FArea.get());
  paginator.Paginate(ADoc, width, false);
}

TQuarnLayoutDocument* TQuarnPaintDoc::GetAndUpdateHeader(TQuarnPhyPage* APage) {
  TQuarnLayoutDocument* doc = ChooseHeaderFooter(APage, false);
  FitHeaderFooter(doc, APage);
  TQuarnPhyPages* pages = doc ? doc->LayoutPages() : nullptr;
  if (!pages || pages->Count() == 0) return doc;
  TQuarnPhyPage* hp = pages->GetItems(0);
  hp->AssignCoords(APage);
  TQuarnSEP* sep = APage->SEP() ? APage->SEP() : DocSEP();
  // The header's first row already stands below its paragraph's space before.
  const double top = APage->AbsY1() + FGDI->PtToPixYF(sep ? sep->GetMargHeader() : 0);
  // The header ends where the body begins: what does not fit is clipped away, and a point below
  // that line is the body's, for painting and clicks alike.
  const double bottom = std::max(APage->AbsY1(), APage->AbsCY1() + 1);
  hp->SetAbs(APage->AbsX1(), APage->AbsY1(), APage->AbsX2(), bottom);
  hp->SetAbsClient(APage->AbsCX1(), top, APage->AbsCX2(), bottom);
  return doc;
}

TQuarnLayoutDocument* TQuarnPaintDoc::GetAndUpdateFooter(TQuarnPhyPage* APage) {
  TQuarnLayoutDocument* doc = ChooseHeaderFooter(APage, true);
  FitHeaderFooter(doc, APage);
  TQuarnPhyPages* pages = doc ? doc->LayoutPages() : nullptr;
  if (!pages || pages->Count() == 0) return doc;
  TQuarnPhyPage* fp = pages->GetItems(0);
  fp->AssignCoords(APage);
  TQuarnSEP* sep = APage->SEP() ? APage->SEP() : DocSEP();
  const double bottom = APage->AbsY2() - FGDI->PtToPixYF(sep ? sep->GetMargFooter() : 0);
  // The footer's last row ends at the footer distance above the page edge: it stands on that
  // line, growing upwards, never above the body's top. Its page starts where its text does, so a
  // point above it is the body's, for painting and clicks alike.
  TQuarnLogDocument* fm = doc->LayoutModel();
  const double height = fm && fm->Paras() ? std::max(0.0, fm->Paras()->PixHeight()) : 0.0;
  const double top = std::clamp(bottom - height, APage->AbsCY1(), std::max(APage->AbsCY1(), bottom));
  fp->SetAbs(APage->AbsX1(), top, APage->AbsX2(), APage->AbsY2());
  fp->SetAbsClient(APage->AbsCX1(), top, APage->AbsCX2(), bottom);
  return doc;
}

// --- painting -------------------------------------------------------------------------------------

void TQuarnPaintDoc::PaintDoc() {
  if (!FDocument || !FGDI) return;
  TQuarnLogDocument* model = FDocument->LayoutModel();
  TQuarnDOP* dop = model ? model->DOP() : nullptr;
  // The surface's options (the editor sets them on screen; none when printing) let paragraph
  // marks and note highlights show. A sink may hand out another surface per page; the render
  // follows it.
  std::optional<TQuarnTextRender> render;
  render.emplace(FGDI, dop, FGDI->SysOptions());
  TQuarnPhyPages* pages = FDocument->LayoutPages();
  const bool printing = FGDI->Printing();
  TQuarnPageSink* sink = printing ? FPageSink : nullptr;
  if (pages && pages->Count() > 0) {
    int32_t first = 0, last = -1;
    if (printing) {
      first = std::max(0, FFirstPage);
      last = std::min(FLastPage, pages->Count() - 1);
    } else {
      for (first = 0; first < pages->Count(); ++first) {
        const TQuarnPhyPage* p = pages->GetItems(first);
        if (FScrArea->HitAreaY(p->AbsY1(), p->AbsY2())) break;
      }
      for (last = first; last + 1 < pages->Count(); ++last) {
        const TQuarnPhyPage* p = pages->GetItems(last + 1);
        if (!FScrArea->HitAreaY(p->AbsY1(), p->AbsY2())) break;
      }
      if (first >= pages->Count()) last = -1;
    }
    if (!printing) {
      FGDI->SetPenColor(0);
      FGDI->SetBrushColor(QuarnViewBackgroundColor);
      FGDI->RectangleF(FScrArea->X1(), FScrArea->Y1(), FScrArea->X2(), FScrArea->Y2());
    }
    for (int32_t i = first; i <= last; ++i) {
      TQuarnPhyPage* page = pages->GetItems(i);
      // Every printed page is drawn where the first one is.
      if (printing && i > first) {
        const TQuarnPhyPage* at = pages->GetItems(first);
        PlacePage(page, at->AbsX1(), at->AbsY1());
      }
      if (sink) {
        if (TQuarnGDI* surface = sink->BeginPage(page); surface && surface != FGDI) {
          FGDI = surface;
          render.emplace(FGDI, dop, FGDI->SysOptions());
        }
      }
      PaintPage(*render, page);
      ++FPaintedPages;
      if (sink) sink->EndPage(page, i == last);
    }
  }
  if (sink) sink->Close();
  FDocument->SetLayoutRepaint(false);
}

void TQuarnPaintDoc::PlaceFirstPage(TQuarnPhyPage* APage) {
  TQuarnClientArea area;
  area.Assign(*FArea);
  TQuarnArea scr;
  scr.Assign(*FScrArea);
  CalcArea();
  TQuarnLogDocument* model = FDocument->LayoutModel();
  TQuarnDOP* dop = model ? model->DOP() : nullptr;
  double g = (FScrArea->Width() - FArea->Width()) / 2;
  if (g < 0) g = -FScrollX;
  const double gap = FGDI->Printing() || !dop ? 0.0 : FGDI->PtToPixYF(dop->GetInterpageSpace());
  PlacePage(APage, g + FScrArea->X1(), FScrArea->Y1() + gap - FScrollY);
  // The view's area may be the page area itself: the page area is put back last.
  FScrArea->Assign(scr);
  FArea->Assign(area);
}

void TQuarnPaintDoc::PrintPage(int32_t AIndex, bool ALast) {
  TQuarnPhyPages* pages = FDocument && FGDI ? FDocument->LayoutPages() : nullptr;
  if (!pages || AIndex < 0 || AIndex >= pages->Count()) return;
  TQuarnLogDocument* model = FDocument->LayoutModel();
  TQuarnDOP* dop = model ? model->DOP() : nullptr;
  if (!FPrintRender) FPrintRender = std::make_unique<TQuarnTextRender>(FGDI, dop, FGDI->SysOptions());
  TQuarnPhyPage* page = pages->GetItems(AIndex);
  if (AIndex == 0)
    PlaceFirstPage(page);
  else
    PlacePage(page, pages->GetItems(0)->AbsX1(), pages->GetItems(0)->AbsY1());
  if (FPageSink) {
    if (TQuarnGDI* surface = FPageSink->BeginPage(page); surface && surface != FGDI) {
      FGDI = surface;
      FPrintRender = std::make_unique<TQuarnTextRender>(FGDI, dop, FGDI->SysOptions());
    }
  }
  PaintPage(*FPrintRender, page);
  ++FPaintedPages;
  if (FPageSink) FPageSink->EndPage(page, ALast);
}

void TQuarnPaintDoc::EndPrinting() {
  FPrintRender.reset();
  if (FPageSink) FPageSink->Close();
  if (FDocument) FDocument->SetLayoutRepaint(false);
}

void TQuarnPaintDoc::PaintPage(TQuarnTextRender& ARender, TQuarnPhyPage* APage) {
  TQuarnLogDocument* model = FDocument->LayoutModel();
  TQuarnDOP* dop = model ? model->DOP() : nullptr;
  const bool web = dop && dop->WebLayout();
  APage->HitAreas()->ByPaint().Clear();
  FGDI->SetPaintColor(dop ? dop->Color() : 0xFFFFFF);
  FGDI->RectangleF(APage->AbsX1(), APage->AbsY1(), APage->AbsX2(), APage->AbsY2());
  if (FShowMargins) {
    FGDI->SetPenColor(QuarnMarginGuideColor);
    FGDI->SetPenWidthF(1);
    FGDI->LineF(APage->AbsCX1(), APage->AbsY1(), APage->AbsCX1(), APage->AbsY2());
    FGDI->LineF(APage->AbsCX2(), APage->AbsY1(), APage->AbsCX2(), APage->AbsY2());
    const double x1 = APage->AbsX1() - 1, x2 = APage->AbsX2() + 1;
    FGDI->LineF(x1, APage->AbsCY1(), x2, APage->AbsCY1());
    FGDI->LineF(x1, APage->AbsCY2(), x2, APage->AbsCY2());
    if (!web) {
      TQuarnSEP* sep = APage->SEP() ? APage->SEP() : DocSEP();
      const double header = APage->AbsY1() + FGDI->PtToPixYF(sep ? sep->GetMargHeader() : 0);
      const double footer = APage->AbsY2() - FGDI->PtToPixYF(sep ? sep->GetMargFooter() : 0);
      FGDI->LineF(x1, header, x2, header);
      FGDI->LineF(x1, footer, x2, footer);
    }
  }
  APage->PrepareGraphics(FGDI);
  if (!web) {
    if (TQuarnLayoutDocument* header = GetAndUpdateHeader(APage)) {
      if (TQuarnPhyPages* hp = header->LayoutPages(); hp && hp->Count() > 0) {
        hp->SetOwnerPage(APage);
        PaintHeaderFooter(ARender, header);
      }
    }
    if (TQuarnLayoutDocument* footer = GetAndUpdateFooter(APage)) {
      if (TQuarnPhyPages* fp = footer->LayoutPages(); fp && fp->Count() > 0) {
        fp->SetOwnerPage(APage);
        PaintHeaderFooter(ARender, footer);
      }
    }
  }
  // The page's graphics behind and in front of the text are drawn by the body's render, in their
  // layers around the text; drawing them here too would put their text boxes on the page twice.
  const double visibleBottom = FGDI->Printing() ? APage->AbsY2() : FScrArea->Y2();
  ARender.Render(FDocument, APage->AbsCX1(), APage->AbsCY1(), visibleBottom, APage);
  PaintEndnotes(ARender, APage);
  PaintFootnotes(ARender, APage);
}

void TQuarnPaintDoc::PaintEndnotes(TQuarnTextRender& ARender, TQuarnPhyPage* APage) {
  const TQuarnPhyRowsList* rows = APage->EndnoteRows();
  if (rows->Empty()) return;
  TQuarnLayoutDocument* main = FDocument->LayoutMain();
  TQuarnLayoutDocument* notesDoc = main ? main->LayoutNotes(true) : nullptr;
  if (!notesDoc || !notesDoc->LayoutPages()) return;
  // A page of the endnotes document holding this page's endnote rows, over the body's client
  // area (the rows' y are measured from its top, like the body's).
  TQuarnPhyPage tmp(notesDoc->LayoutPages(), APage->SEP());
  tmp.SetIndex(-1);
  for (TQuarnPhyRow* row : *rows) tmp.Rows()->Add(row);
  TQuarnPhyRow* first = rows->First();
  TQuarnPhyRow* last = rows->Last();
  tmp.FirstPos()->AssignRow(first->Para(), first->Para()->Rows()->IndexOf(first));
  tmp.LastPos()->AssignRow(last->Para(), last->Para()->Rows()->IndexOf(last));
  tmp.AssignCoords(APage);
  if (APage->EndnoteSeparatorY() >= 0) {
    FGDI->SetPaintColor(0);
    FGDI->LineHorizF(APage->AbsCX1(), APage->AbsCX1() + FGDI->PixelsPerInchX() / 72.0 * kSeparatorLength,
                     APage->AbsCY1() + APage->EndnoteSeparatorY(), QuarnRound(FGDI->PtToPixYF(1)), true);
  }
  ARender.Render(notesDoc, tmp.AbsCX1(), tmp.AbsCY1(), APage->AbsY2(), &tmp);
}

void TQuarnPaintDoc::PaintHeaderFooter(TQuarnTextRender& ARender, TQuarnLayoutDocument* ADoc) {
  TQuarnPhyPage* p = ADoc->LayoutPages()->GetItems(0);
  ARender.Render(ADoc, p->AbsCX1(), p->AbsCY1(), p->AbsY2(), p);
}

void TQuarnPaintDoc::PaintFootnotes(TQuarnTextRender& ARender, TQuarnPhyPage* APage) {
  const TQuarnFootnotesList* notes = APage->Footnotes();
  if (!notes || notes->Empty()) return;
  TQuarnLayoutDocument* main = FDocument->LayoutMain();
  TQuarnLayoutDocument* notesDoc = main ? main->LayoutNotes(false) : nullptr;
  if (!notesDoc) return;
  TQuarnPhyPages* list = notesDoc->LayoutPages();
  // A page of its own for the notes of this page: their paragraphs' rows, in note order, in the
  // room at the bottom of the body page.
  TQuarnPhyPage tmp(list, APage->SEP());
  tmp.SetIndex(-1);
  TQuarnLogPara* firstPara = nullptr;
  TQuarnLogPara* lastPara = nullptr;
  for (int32_t i = 0; i < notes->Count(); ++i) {
    TQuarnFootnoteItem* note = notes->Items(i);
    if (!note || !note->StartPara()) continue;
    for (TQuarnLogPara* p = note->StartPara(); p; p = p->Next()) {
      tmp.Rows()->Add(p->Rows());
      if (!firstPara) firstPara = p;
      lastPara = p;
      if (p == note->EndPara()) break;
    }
  }
  if (!firstPara) return;
  tmp.FirstPos()->AssignRow(firstPara, 0);
  tmp.LastPos()->AssignRow(lastPara, std::max(0, lastPara->Rows()->Count() - 1));
  tmp.AssignCoords(APage);
  const double top = APage->AbsCY2() - APage->FNotesHeight();
  tmp.SetAbs(APage->AbsX1(), top, APage->AbsX2(), APage->AbsY2());
  tmp.SetAbsClient(APage->AbsCX1(), top, APage->AbsCX2(), APage->AbsCY2());
  FGDI->SetPaintColor(0);
  FGDI->LineHorizF(APage->AbsCX1(), APage->AbsCX1() + FGDI->PixelsPerInchX() / 72.0 * kSeparatorLength,
                   top + FGDI->PtToPixYF(kSeparatorGap) / 2, QuarnRound(FGDI->PtToPixYF(1)), true);
  ARender.Render(notesDoc, tmp.AbsCX1(), tmp.AbsCY1(), tmp.AbsY2(), &tmp);
}

}  // namespace quarn
