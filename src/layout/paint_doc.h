// The document painter: lays a paginated document's pages out on the scrolling view (centred,
// stacked with the inter-page gap, less the scroll offsets) and paints the pages that overlap the
// visible area, or the print range when printing. Each page is painted in layers: the page in its
// colour, the margin guides, header and footer, the body with its graphics, and the footnotes
// under their separator. When printing, a page sink, when given, hands out the surface of each page
// and takes each finished one.
#pragma once
#include <cstdint>
#include <memory>

#include "model/core/quarn_area.h"

namespace quarn {

class TQuarnGDI;
class TQuarnSEP;
class TQuarnPhyPage;
class TQuarnLayoutDocument;
class TQuarnTextRender;

// Where printed pages go: the PDF writer, the page pictures and the printer. The painter asks for
// each page's surface before painting it (the page's section says its size), says when the page is
// finished (ALast for the range's last one) and closes the sink after the range.
class TQuarnPageSink {
 public:
  virtual ~TQuarnPageSink() = default;
  // The surface to paint APage on; nil keeps the painter's own.
  virtual TQuarnGDI* BeginPage(TQuarnPhyPage* APage) = 0;
  virtual void EndPage(TQuarnPhyPage* APage, bool ALast) = 0;
  virtual void Close() {}
};

// Colours of the view, 0x00RRGGBB.
inline constexpr uint32_t QuarnViewBackgroundColor = 0xAFAFAF;
inline constexpr uint32_t QuarnMarginGuideColor = 0xAFAFAF;

class TQuarnPaintDoc {
 public:
  explicit TQuarnPaintDoc(TQuarnGDI* AGDI);
  ~TQuarnPaintDoc();
  TQuarnPaintDoc(const TQuarnPaintDoc&) = delete;
  TQuarnPaintDoc& operator=(const TQuarnPaintDoc&) = delete;

  // The page and client rectangle of one page at the origin, from the first page's section (or
  // the document's when it has no pages yet).
  void CalcArea();
  // Places every page on the view.
  void CalcPagesScroll();
  void PaintDoc();
  // One page size for printing or export; RestoreArea brings back the view's areas.
  void SaveArea(double ANewWidth, double ANewHeight);
  void RestoreArea();
  // The header or footer a page shows, laid out at the page's text width and with its first page
  // placed on that page; nil for none.
  TQuarnLayoutDocument* GetAndUpdateHeader(TQuarnPhyPage* APage);
  TQuarnLayoutDocument* GetAndUpdateFooter(TQuarnPhyPage* APage);

  TQuarnGDI* GDI() const { return FGDI; }
  void SetGDI(TQuarnGDI* v) { FGDI = v; }
  TQuarnClientArea* Area() const { return FArea.get(); }
  TQuarnArea* ScrArea() const { return FScrArea; }
  void SetScrArea(TQuarnArea* v) { FScrArea = v; }
  int32_t ScrollX() const { return FScrollX; }
  void SetScrollX(int32_t v) { FScrollX = v; }
  int32_t ScrollY() const { return FScrollY; }
  void SetScrollY(int32_t v) { FScrollY = v; }
  TQuarnLayoutDocument* Document() const { return FDocument; }
  void SetDocument(TQuarnLayoutDocument* v) { FDocument = v; }
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool v) { FShowMargins = v; }
  int32_t FirstPage() const { return FFirstPage; }
  void SetFirstPage(int32_t v) { FFirstPage = v; }
  int32_t LastPage() const { return FLastPage; }
  void SetLastPage(int32_t v) { FLastPage = v; }
  // The sink printed pages go to (not owned); without one the pages are painted on the painter's
  // surface one over the other.
  TQuarnPageSink* PageSink() const { return FPageSink; }
  void SetPageSink(TQuarnPageSink* v) { FPageSink = v; }
  // Pages painted since the painter was made (for tests and benchmarks).
  int64_t PaintedPages() const { return FPaintedPages; }
  // Printing page by page while the document is still being paginated (the export's page loop):
  // each page as soon as nothing can change it, from the first on, through the page sink, each
  // placed and painted as PaintDoc places and paints it once all pages exist; ALast for the
  // document's last page. The area the pagination reads is left as it is. EndPrinting closes the
  // sink.
  void PrintPage(int32_t AIndex, bool ALast);
  void EndPrinting();

 private:
  TQuarnSEP* DocSEP() const;
  // Sets APage's rectangle and client rectangle with its top left at (AX1, AY1): the area's
  // geometry, or its own section's when that is another.
  void PlacePage(TQuarnPhyPage* APage, double AX1, double AY1);
  TQuarnLayoutDocument* ChooseHeaderFooter(TQuarnPhyPage* APage, bool AFooter) const;
  // Lays the header or footer ADoc out again at the text width of APage when it was last laid out
  // at another.
  void FitHeaderFooter(TQuarnLayoutDocument* ADoc, TQuarnPhyPage* APage);
  void PaintPage(TQuarnTextRender& ARender, TQuarnPhyPage* APage);
  // Where CalcPagesScroll puts the first page, without touching the area.
  void PlaceFirstPage(TQuarnPhyPage* APage);
  void PaintHeaderFooter(TQuarnTextRender& ARender, TQuarnLayoutDocument* ADoc);
  void PaintFootnotes(TQuarnTextRender& ARender, TQuarnPhyPage* APage);
  void PaintEndnotes(TQuarnTextRender& ARender, TQuarnPhyPage* APage);

  TQuarnGDI* FGDI;
  std::unique_ptr<TQuarnClientArea> FArea;
  // The view's visible area when none is given: an empty one, so nothing shows.
  TQuarnArea FOwnScrArea;
  TQuarnArea* FScrArea = &FOwnScrArea;
  int32_t FScrollX = 0;
  int32_t FScrollY = 0;
  TQuarnLayoutDocument* FDocument = nullptr;
  bool FShowMargins = false;
  int32_t FFirstPage = 0;
  int32_t FLastPage = 2147483647;
  int64_t FPaintedPages = 0;
  TQuarnPageSink* FPageSink = nullptr;
  // The render PrintPage paints with, made for the first page it prints.
  std::unique_ptr<TQuarnTextRender> FPrintRender;
};

}  // namespace quarn
