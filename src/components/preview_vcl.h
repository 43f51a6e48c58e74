// Showing and printing a document without editing it. TQuarnPreviewVcl paginates an editable
// document on its own surface and paints its pages one under the other in a scrolling control.
// TQuarnPrintVcl paginates a document afresh against a surface and paints a range of its pages:
// on the installed printer (Print) or on a surface the caller prepared (Print(surface), with
// _SaveArea and _RestoreArea around it).
#pragma once

#include <cstdint>
#include <memory>

#include "components/control_vcl.h"
#include "components/scroll_bar_vcl.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnPaintDoc;
class TQuarnPageSink;
class TQuarnClientArea;

class TQuarnPreviewVcl : public TQuarnControlEditVCL {
 public:
  // The wheel moves the view by this many pixels per line.
  static constexpr int32_t kWheelStep = 15;

  // The page gap is taken from the surface only when the control has a parent at creation; a
  // preview parented later shows its pages without a gap.
  explicit TQuarnPreviewVcl(TComponent* AOwner, TControl* AParent = nullptr);
  ~TQuarnPreviewVcl() override;

  TQuarnLogDocEditor* Document() const { return FDocument; }
  void SetDocument(TQuarnLogDocEditor* AValue);
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool AValue);
  int32_t PgExtraPix() const { return FPgExtraPix; }
  TQuarnScrollBarVcl* VScroll() const { return FVScroll.get(); }
  TQuarnScrollBarVcl* HScroll() const { return FHScroll.get(); }
  TQuarnPaintDoc* PaintDoc() const { return FPaintDoc.get(); }

  void SetScroll(int32_t AX, int32_t AY);
  void CalcScrollMax();
  // Paginates when the document changed since the preview last did, places the pages and paints
  // them when the document asks for a repaint.
  void UpdateUI();
  void PaintLogo(os::Image32& AWindow, int64_t AX, int64_t AY);
  // Paginations the preview ran (for tests and benchmarks).
  int32_t Paginations() const { return FPaginations; }

  void BoundsChanged(int32_t AX, int32_t AY, int32_t AW, int32_t AH) override;
  void DoTheMouseWheel(int32_t ALines) override;

 protected:
  void Paint(os::Image32& AWindow, int64_t AX, int64_t AY) override;

 private:
  void VScrollChangedEvent();
  void HScrollChangedEvent();
  // Answers whether it painted.
  bool Update(bool APaint);

  TQuarnLogDocEditor* FDocument = nullptr;
  std::unique_ptr<TQuarnScrollBarVcl> FVScroll;
  std::unique_ptr<TQuarnScrollBarVcl> FHScroll;
  int32_t FPgExtraPix = 0;
  std::unique_ptr<TQuarnPaintDoc> FPaintDoc;
  bool FShowMargins = false;
  // The document's change count when the preview last paginated it (none yet: no pagination).
  bool FPaginated = false;
  uint64_t FPaginatedAt = 0;
  // The document's layout count after the preview's own pagination: the editor or a print run
  // paginating the same document since then replaced the rows this preview would paint.
  uint64_t FLaidOutAt = 0;
  int32_t FPaginations = 0;
};

class TQuarnPrintVcl : public TQuarnComponentVCL {
 public:
  // Page numbers are 1-based; this value (or anything <= 0) means "from the start" for FirstPage
  // and "to the end" for LastPage.
  static constexpr int32_t kAllPages = 2147483647;

  explicit TQuarnPrintVcl(TComponent* AOwner);
  ~TQuarnPrintVcl() override;

  TQuarnLogDocEditor* Document() const { return FDocument; }
  void SetDocument(TQuarnLogDocEditor* AValue);
  int32_t FirstPage() const;
  void SetFirstPage(int32_t AValue);
  int32_t LastPage() const;
  void SetLastPage(int32_t AValue);
  TQuarnPaintDoc* PaintDoc() const { return FPaintDoc.get(); }

  // Prints the range on the installed printer (G_QuarnPrinter), a device page per painted page, and answers
  // the pages printed (0 without a document). A range that selects no page raises a clear error and leaves no
  // output; so does a failure while painting, after which the printer's job is aborted (its partial output
  // removed) and the surface is out of print mode.
  int32_t Print();
  // Paints the range on a surface the caller prepared, each page through ASink when given (else
  // one over the other); answers the pages painted (0 without a document or when the range selects
  // none).
  int32_t Print(TQuarnGDI* ASurface, TQuarnPageSink* ASink = nullptr);
  void _SaveArea(double AWidth, double AHeight, TQuarnGDI* ASurface);
  void _RestoreArea();

 private:
  int32_t PaginateAndPaint(TQuarnGDI* ASurface, bool ARequirePages, TQuarnPageSink* ASink);

  TQuarnLogDocEditor* FDocument = nullptr;
  std::unique_ptr<TQuarnClientArea> FScrArea;
  std::unique_ptr<TQuarnPaintDoc> FPaintDoc;
};

}  // namespace quarn
