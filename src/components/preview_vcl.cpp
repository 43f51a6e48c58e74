#include "components/preview_vcl.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/exception.h"
#include "base/format.h"
#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/platform/platform_classes.h"
#include "model/props/sep.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "platform/logo.h"

namespace quarn {

namespace {

// A width for the paginator: the section's client width (points).
double ClientWidth(TQuarnLogDocEditor* ADoc) { return ADoc->SEP() ? ADoc->SEP()->GetClientWidth() : 0; }

int32_t PageCount(TQuarnLogDocEditor* ADoc) {
  TQuarnPhyPages* pages = ADoc->LayoutPages();
  return pages ? pages->Count() : 0;
}

int32_t RoundToInt(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  return int32_t(std::clamp<double>(std::round(AValue), INT32_MIN, INT32_MAX));
}

}  // namespace

// --- preview --------------------------------------------------------------------------------------

TQuarnPreviewVcl::TQuarnPreviewVcl(TComponent* AOwner, TControl* AParent) : TQuarnControlEditVCL(AOwner) {
  if (AParent) SetParent(AParent);
  if (DesignMode()) return;
  FVScroll = std::make_unique<TQuarnScrollBarVcl>(GetVertScroll(),
                                                  [this](TQuarnScrollBarVcl*) { VScrollChangedEvent(); });
  FHScroll = std::make_unique<TQuarnScrollBarVcl>(GetHorizScroll(),
                                                  [this](TQuarnScrollBarVcl*) { HScrollChangedEvent(); });
  FPaintDoc = std::make_unique<TQuarnPaintDoc>(FGDI.get());
  FPaintDoc->SetScrArea(FScrArea.get());
  if (HasParent()) {
    CalcAreas();
    FPgExtraPix = int32_t(std::lround(FGDI->PtToPixYF(20)));
  }
}

TQuarnPreviewVcl::~TQuarnPreviewVcl() {
  FVScroll.reset();
  FHScroll.reset();
  FPaintDoc.reset();
}

void TQuarnPreviewVcl::SetDocument(TQuarnLogDocEditor* AValue) {
  FDocument = AValue;
  FPaginated = false;
  if (!FPaintDoc) return;
  FPaintDoc->SetDocument(AValue);
  if (!AValue) {
    Invalidate();
    return;
  }
  AValue->SetDirty(true);
  FPaintDoc->CalcArea();
  Invalidate();
}

void TQuarnPreviewVcl::SetShowMargins(bool AValue) {
  FShowMargins = AValue;
  if (!FDocument) return;
  FDocument->SetRepaint(true);
  if (!Loading()) Invalidate();
}

void TQuarnPreviewVcl::SetScroll(int32_t AX, int32_t AY) {
  if (!FPaintDoc) return;
  FPaintDoc->SetScrollX(AX);
  FPaintDoc->SetScrollY(AY);
  FPaintDoc->CalcPagesScroll();
}

void TQuarnPreviewVcl::CalcScrollMax() {
  if (!FPaintDoc || !FDocument) return;
  const TQuarnClientArea& p = *FPaintDoc->Area();
  const TQuarnArea& s = *FScrArea;
  const double n = PageCount(FDocument);
  const double v = (FPgExtraPix + (p.Y2() - p.Y1())) * n + FPgExtraPix - (s.Y2() - s.Y1());
  const double h = (p.X2() - p.X1()) - (s.X2() - s.X1());
  FVScroll->SetMax(RoundToInt(std::max(v, 0.0)));
  FHScroll->SetMax(RoundToInt(std::max(h, 0.0)));
}

bool TQuarnPreviewVcl::Update(bool APaint) {
  if (!FDocument || !FPaintDoc) return false;
  // The document's dirty flag stays set until it is saved; its change count tells whether the
  // preview's own pagination is still current.
  const bool changed = FDocument->Dirty() && (!FPaginated || FDocument->DirtyCount() != FPaginatedAt);
  const bool replaced = FPaginated && FDocument->LayoutCount() != FLaidOutAt;
  if (changed || replaced) {
    {
      TQuarnPaginatorDoc paginator(FDocument, FGDI.get(), FPaintDoc->Area());
      paginator.Paginate(FDocument, ClientWidth(FDocument), true);
    }
    ++FPaginations;
    FPaginated = true;
    FPaginatedAt = FDocument->DirtyCount();
    FLaidOutAt = FDocument->LayoutCount();
    CalcScrollMax();
    SetScroll(FHScroll->GetPosition(), FVScroll->GetPosition());
  }
  FPaintDoc->CalcPagesScroll();
  if (APaint && FDocument->Repaint()) {
    FPaintDoc->PaintDoc();
    return true;
  }
  return false;
}

void TQuarnPreviewVcl::UpdateUI() { Update(true); }

void TQuarnPreviewVcl::PaintLogo(os::Image32& AWindow, int64_t AX, int64_t AY) {
  PaintLogoControl(AWindow, AX, AY, Width(), Height(), u"QuarnWriter", u"Preview");
}

void TQuarnPreviewVcl::Paint(os::Image32& AWindow, int64_t AX, int64_t AY) {
  if (DesignMode() || !FDocument) {
    PaintLogo(AWindow, AX, AY);
    return;
  }
  if (!FGDI) return;
  const int32_t vw = GetVertScroll() ? GetVertScroll()->Width() : 0;
  const int32_t hh = GetHorizScroll() ? GetHorizScroll()->Height() : 0;
  FGDI->SetSize(Width() - vw, Height() - hh);
  FPaintDoc->CalcArea();
  FPaintDoc->SetShowMargins(FShowMargins);
  // One painting per paint: the update paints when the document asks for it, else it is done here.
  if (!Update(true)) FPaintDoc->PaintDoc();
  TQuarnControlEditVCL::Paint(AWindow, AX, AY);
}

void TQuarnPreviewVcl::BoundsChanged(int32_t, int32_t, int32_t, int32_t) {
  if (!FGDI || !FDocument) return;
  // The screen area follows the new bounds before the maximum is taken from it.
  if (HasParent()) CalcAreas();
  CalcScrollMax();
  SetScroll(FHScroll->GetPosition(), FVScroll->GetPosition());
}

void TQuarnPreviewVcl::DoTheMouseWheel(int32_t ALines) {
  if (!FVScroll) return;
  const int64_t to = int64_t(FVScroll->GetPosition()) + int64_t(ALines) * kWheelStep;
  FVScroll->SetPosition(int32_t(std::clamp<int64_t>(to, 0, std::max(FVScroll->GetMax(), 0))));
}

void TQuarnPreviewVcl::VScrollChangedEvent() {
  SetScroll(FHScroll->GetPosition(), FVScroll->GetPosition());
  Invalidate();
}

void TQuarnPreviewVcl::HScrollChangedEvent() {
  SetScroll(FHScroll->GetPosition(), FVScroll->GetPosition());
  Invalidate();
}

// --- print component ------------------------------------------------------------------------------

TQuarnPrintVcl::TQuarnPrintVcl(TComponent* AOwner)
    : TQuarnComponentVCL(AOwner),
      FScrArea(std::make_unique<TQuarnClientArea>()),
      FPaintDoc(std::make_unique<TQuarnPaintDoc>(FGDI.get())) {
  FPaintDoc->SetScrArea(FScrArea.get());
}

TQuarnPrintVcl::~TQuarnPrintVcl() {
  FPaintDoc.reset();
  FScrArea.reset();
}

void TQuarnPrintVcl::SetDocument(TQuarnLogDocEditor* AValue) {
  FDocument = AValue;
  FPaintDoc->SetDocument(AValue);
}

int32_t TQuarnPrintVcl::FirstPage() const { return FPaintDoc->FirstPage() + 1; }

void TQuarnPrintVcl::SetFirstPage(int32_t AValue) {
  FPaintDoc->SetFirstPage(AValue <= 0 || AValue == kAllPages ? 0 : AValue - 1);
}

int32_t TQuarnPrintVcl::LastPage() const {
  const int32_t last = FPaintDoc->LastPage();
  return last < 10000001 ? last + 1 : kAllPages;
}

void TQuarnPrintVcl::SetLastPage(int32_t AValue) {
  FPaintDoc->SetLastPage(AValue <= 0 || AValue == kAllPages ? kAllPages : AValue - 1);
}

namespace {

// The installed printer as a page sink: a device page is started between two painted pages; every
// page is painted on the component's own surface.
class TPrinterPageSink : public TQuarnPageSink {
 public:
  explicit TPrinterPageSink(TQuarnPrinter* APrinter) : FPrinter(APrinter) {}
  TQuarnGDI* BeginPage(TQuarnPhyPage*) override { return nullptr; }
  void EndPage(TQuarnPhyPage* APage, bool ALast) override {
    if (!ALast) FPrinter->NewPage(APage->SEP());
  }

 private:
  TQuarnPrinter* FPrinter;
};

}  // namespace

int32_t TQuarnPrintVcl::PaginateAndPaint(TQuarnGDI* ASurface, bool ARequirePages, TQuarnPageSink* ASink) {
  FDocument->SetDirty(true);
  FDocument->SetRepaint(true);
  {
    TQuarnPaginatorDoc paginator(FDocument, ASurface, FPaintDoc->Area());
    paginator.Paginate(FDocument, ClientWidth(FDocument), true);
  }
  FPaintDoc->CalcPagesScroll();
  const int32_t count = PageCount(FDocument);
  const int32_t first = FPaintDoc->FirstPage();
  const int32_t last = std::min(FPaintDoc->LastPage(), count - 1);
  if (first > last) {
    if (!ARequirePages) return 0;
    throw EArgumentError(
        Format(u"Nothing to print: the range from page %d to page %d selects none of the %d pages",
               FirstPage(), LastPage(), count));
  }
  // The painter draws every page of the range where the range's first page lies; stacked for
  // printing, that page lies one page height further down per page before it, off the device.
  // It takes the first page's place, where the device page is.
  if (first > 0) {
    TQuarnPhyPages* pages = FDocument->LayoutPages();
    pages->GetItems(first)->AssignCoords(pages->GetItems(0));
  }
  const int64_t before = FPaintDoc->PaintedPages();
  FPaintDoc->SetPageSink(ASink);
  try {
    FPaintDoc->PaintDoc();
  } catch (...) {
    FPaintDoc->SetPageSink(nullptr);
    throw;
  }
  FPaintDoc->SetPageSink(nullptr);
  return int32_t(FPaintDoc->PaintedPages() - before);
}

int32_t TQuarnPrintVcl::Print() {
  if (!FDocument) return 0;
  TQuarnPrinter* printer = G_QuarnPrinter;
  if (!printer) throw Exception("No printer is installed");
  printer->BeginDoc();
  bool printMode = false;
  bool areaSaved = false;
  // Whatever happens, the surface leaves print mode, the painter gets its own areas back and the
  // screen lays the document out anew; a failed job is aborted so it leaves no partial output.
  auto restore = [&] {
    if (printMode) FGDI->EndPrint();
    printMode = false;
    if (areaSaved) _RestoreArea();
    areaSaved = false;
    FDocument->SetDirty(true);
  };
  try {
    void* dc = printer->Handle();
    if (!dc) throw Exception("The printer has no device to print on");
    FPaintDoc->SetGDI(FGDI.get());
    FGDI->BeginPrint(dc);
    printMode = true;
    FPaintDoc->SaveArea(printer->GetPageWidth(), printer->GetPageHeight());
    FPaintDoc->SetScrArea(FPaintDoc->Area());
    areaSaved = true;
    TPrinterPageSink sink(printer);
    const int32_t printed = PaginateAndPaint(FGDI.get(), true, &sink);
    restore();
    printer->EndDoc();
    return printed;
  } catch (...) {
    restore();
    printer->Abort();
    throw;
  }
}

int32_t TQuarnPrintVcl::Print(TQuarnGDI* ASurface, TQuarnPageSink* ASink) {
  if (!FDocument || !ASurface) return 0;
  FDocument->SetDirty(true);
  FPaintDoc->SetScrArea(FPaintDoc->Area());
  FPaintDoc->SetGDI(ASurface);
  int32_t painted = 0;
  try {
    painted = PaginateAndPaint(ASurface, false, ASink);
  } catch (...) {
    FDocument->SetDirty(true);
    throw;
  }
  FDocument->SetDirty(true);
  return painted;
}

void TQuarnPrintVcl::_SaveArea(double AWidth, double AHeight, TQuarnGDI* ASurface) {
  if (ASurface) FPaintDoc->SetGDI(ASurface);
  FPaintDoc->SaveArea(AWidth, AHeight);
}

void TQuarnPrintVcl::_RestoreArea() {
  // Printing points the painter's screen area at its page area; the component's own screen area
  // was saved by SaveArea as well and comes back with it.
  const bool ownScreen = FPaintDoc->ScrArea() == FScrArea.get();
  FPaintDoc->RestoreArea();
  if (!ownScreen) {
    FScrArea->Restore();
    FPaintDoc->SetScrArea(FScrArea.get());
  }
}

}  // namespace quarn
