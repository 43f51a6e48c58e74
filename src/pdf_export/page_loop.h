// The export's own page loop: lays an editable document out afresh on a measuring surface of its
// own and paints a range of its pages into a page sink, with no screen, print component or printer
// in between. The PDF writer and the page pictures both run through it, so a picture's page and
// the PDF's are the same page.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quarn {

class TQuarnCharRun;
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
  // Paginate and Paint in one: where the whole document is asked for (the range starts at the
  // first page and runs to the end) and nothing a page shows depends on the pages after it (no
  // page count is shown), each page is painted, and the sink may let its rows go, as soon as the
  // pagination can no longer change it, so only a few pages' rows are alive at a time; else the
  // document is laid out whole first. The pages and what they show are the same either way.
  int32_t PaginateAndPaint(double APageWidth, double APageHeight, TQuarnPageSink& ASink);
  // Whether a story shows the page count (QuarnShowsPageCount), for a caller that walked the
  // runs already; else PaginateAndPaint walks them.
  void SetShowsPageCount(bool AValue) { FShowsPageCount = AValue; }
  // Whether the last PaginateAndPaint painted pages while the document was being paginated.
  bool Streamed() const { return FStreamed; }

 private:
  TQuarnLogDocEditor* FDoc;
  TQuarnGDI* FLayout;
  std::unique_ptr<TQuarnPaintDoc> FPainter;
  int32_t FFirst = 1;
  int32_t FLast = INT32_MAX;
  bool FStreamed = false;
  std::optional<bool> FShowsPageCount;
};

// Every run of every story the pages show, in a fixed order: the body (tables included),
// headers, footers, notes, then the text boxes of shapes met in any of them (a text box can hold
// a shape with a text box of its own: the walk is bounded in depth).
void QuarnWalkStoryRuns(TQuarnLogDocEditor* ADoc, const std::function<void(TQuarnCharRun*)>& AOnRun);

// Whether ARun shows what only the whole layout tells: the number of pages (a page-count field),
// or the page of a bookmark or a section's page count drawn over a stand-in result.
bool QuarnRunShowsPageCount(TQuarnCharRun* ARun);

// Whether painting ADoc's pages reads the number of pages (a page-count field in any story), so
// that no page can be painted before the document is laid out whole.
bool QuarnShowsPageCount(TQuarnLogDocEditor* ADoc);

}  // namespace quarn
