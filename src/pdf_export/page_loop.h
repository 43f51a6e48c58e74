// The export's own page loop: lays an editable document out afresh on a measuring surface of its
// own and paints a range of its pages into a page sink, with no screen, print component or printer
// in between. The PDF writer and the page pictures both run through it, so a picture's page and
// the PDF's are the same page.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>

namespace quarn {

class TQuarnGDI;
class TQuarnLogDocEditor;
class TQuarnPageSink;
class TQuarnPaintDoc;

class TQuarnPageLoop {
 public:
  // Neither is owned. The layout surface measures the text and says the resolution the rows are
  // laid out at; the sink's surfaces draw in the same units.
  TQuarnPageLoop(TQuarnLogDocEditor* ADoc, TQuarnGDI* ALayoutSurface);
  ~TQuarnPageLoop();
  TQuarnPageLoop(const TQuarnPageLoop&) = delete;
  TQuarnPageLoop& operator=(const TQuarnPageLoop&) = delete;

  // The pages to paint, 1-based and inclusive; INT32_MAX as the last means "to the end".
  void SetRange(int32_t AFirst, int32_t ALast);
  // Lays the document out on pages of APageWidth x APageHeight units of the layout surface (the
  // first section's page; each page takes its own section's size when painted).
  void Paginate(double APageWidth, double APageHeight);
  // Pages of the last layout.
  int32_t PageCount() const;
  // Paints the range, each page through ASink; answers the pages painted (0 when the range selects
  // none). The document is marked for a fresh layout afterwards, however the painting ends: the
  // rows now stand in the layout surface's units.
  int32_t Paint(TQuarnPageSink& ASink);

 private:
  TQuarnLogDocEditor* FDoc;
  TQuarnGDI* FLayout;
  std::unique_ptr<TQuarnPaintDoc> FPainter;
  int32_t FFirst = 1;
  int32_t FLast = INT32_MAX;
};

}  // namespace quarn
