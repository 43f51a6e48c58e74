// Whole-document pagination: breaks every paragraph of a document (or of one sub-document) into
// rows for a drawing surface, lays out the main document's text boxes, headers, footers and
// footnotes, and stacks the rows into pages, placing footnotes, table rows cell by cell (merged
// and vertically aligned cells included) and the tables' hit areas. Nothing is incremental: each
// call rebuilds the target document's rows, pages and table coordinates from scratch.
//
// Widths handed in are points; everything produced is device pixels of the surface.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/layout_document.h"
#include "layout/paginator_impl.h"
#include "layout/phy_pages.h"
#include "model/core/quarn_area.h"
#include "model/props/sep.h"

namespace quarn {

class TQuarnGDI;
class TQuarnLogParas;
class TQuarnLogPara;
class TQuarnTable;
class TQuarnSEP;
class TQuarnLogDocument;

// The section of a document's first page: the section break its first paragraph or a later one
// holds, else the document's own (last) section.
TQuarnSEP* QuarnFirstSection(TQuarnLogDocument* AModel);

// The width in points the document's headers and footers are laid out at for a page of section
// APageSEP: its own text width, or AHomeWidth (the width the whole document was laid out for)
// when that is the text width of the document's own section ALastSEP, as on every page of a
// document whose sections share one width.
double QuarnHeaderFooterWidth(const TQuarnSEP* APageSEP, const TQuarnSEP* ALastSEP, double AHomeWidth);

class TQuarnPaginatorDoc {
 public:
  // AArea is the page and client rectangle of the current section in pixels, kept up to date by
  // the page painter; none of the three is owned.
  TQuarnPaginatorDoc(TQuarnLayoutDocument* AMainDoc, TQuarnGDI* AGDI, TQuarnClientArea* AArea);
  ~TQuarnPaginatorDoc();
  TQuarnPaginatorDoc(const TQuarnPaginatorDoc&) = delete;
  TQuarnPaginatorDoc& operator=(const TQuarnPaginatorDoc&) = delete;

  // Zeroes the count of paginations.
  void Clear() { FPaginateCount = 0; }
  // Lays ADoc out for a text width of AWidth points. Columns are never honoured: every page
  // starts with columns off, whatever ACanHaveColumns says.
  void Paginate(TQuarnLayoutDocument* ADoc, double AWidth, bool ACanHaveColumns);
  // The same from a starting x and running y in pixels; AY comes back as the y below the last row.
  void Paginate(TQuarnLayoutDocument* ADoc, double AWidth, double& AX, double& AY, bool ACanHaveColumns);

  TQuarnGDI* GDI() const { return FGDI; }
  void SetGDI(TQuarnGDI* AValue) { FGDI = AValue; }
  TQuarnClientArea* Area() const { return FArea; }
  TQuarnLayoutDocument* MainDoc() const { return FMainDoc; }
  TQuarnPaginatorImpl* Paginator() const { return FPaginator.get(); }
  // Main-document paginations since construction or the last Clear.
  int32_t PaginateCount() const { return FPaginateCount; }
  // Whether paragraphs keep their rows from one layout to the next where nothing they were broken
  // from changed (TQuarnPaginatorImpl::PaginateReusing): worth it where one document is laid out
  // again and again, as an editor does after every command. Off by default, so a layout made once
  // (a conversion, a print) records nothing.
  bool KeepRows() const { return FKeepRows; }
  void SetKeepRows(bool AValue) { FKeepRows = AValue; }

  // The room a page leaves for the gap and rule above its footnotes, in pixels.
  static constexpr double NotesGap = 20.0;

  // A caller that writes pages out as they are made (the export) hears of the main document's
  // pages while its body is stacked, so that it can paint each one and let its rows go before the
  // next pages exist. With these set, a main document whose layout allows it has its body broken
  // into rows item by item as the stacking reaches it, after the fonts its breaking sets are set
  // on the surface in the order it sets them (Faces), so that the surface meets them as
  // ever. A body with floats beside its text placed from the page, or with endnotes, is laid
  // out as ever and heard of at the end only.
  struct TStreamHooks {
    // The headers, footers and notes are laid out and nothing more will be measured: the surface
    // holds the state a layout leaves it in.
    std::function<void()> Measured;
    // The pages below AFinal can no longer change (called with growing values).
    std::function<void(int32_t AFinal)> PagesFinal;
    // For a surface that names its faces in the order they are first set: what measuring a text
    // with the font it holds adds. The body's fonts are then set in the order its breaking sets
    // them before the headers, footers and notes are laid out, and the body is broken only as
    // it is stacked.
    TQuarnPaginatorImpl::TFaceProbe Faces;
  };
  void SetStreamHooks(TStreamHooks AHooks) { FHooks = std::move(AHooks); }
  // Whether the last layout of the main document stacked its body as it broke it and told
  // PagesFinal as pages were done.
  bool Streamed() const { return FStreamed; }

 private:
  // Paginate's layout; APass counts the layouts again that floats placed from the page asked for.
  void Paginate(TQuarnLayoutDocument* ADoc, double AWidth, double& AX, double& AY, bool ACanHaveColumns,
                int32_t APass);
  void DoPaginate(TQuarnLogParas* AParas, double AWidth, int32_t ADepth);
  // The start of DoPaginate: the paragraph data cache and the side room reset, the resolution set
  // and the rows of the list's tables cleared.
  void BeginBreaking(TQuarnLogParas* AParas);

 public:
  // The room floats beside the text take from a paragraph's rows on one side, in pixels: the
  // width from the column's edge, how far down from the paragraph's top, and from where.
  struct TSideRoom {
    int32_t Width = 0, Height = 0, Skip = 0;
    // Room beyond a float the text runs on both sides of, pixels from the column's edge; -1 none.
    int32_t Beyond = -1;
  };

 private:
  // What floats leave below a paragraph on one side: their width, and how far down (and from
  // where) they go on narrowing the paragraphs after it, in pixels from the next one's top.
  struct TFloatCarry {
    int32_t width = 0, beyond = -1;
    double height = 0, skip = 0;
  };
  // The steps of DoPaginate: the width an item is broken at (its section's, in a body of several;
  // ASEP the section its floats are placed on), the room set for the line breaker, the room a
  // paragraph's own floats take, its breaking beside them and what it leaves to the next.
  double ItemWidth(TQuarnLogParas* AParas, TQuarnLogParaItem* AItem, double AWidth, int32_t ADepth,
                   TQuarnSEP*& ASEP) const;
  void SetSideRoom(const TSideRoom& ALeft, const TSideRoom& ARight);
  void OwnSideRoom(TQuarnLogPara* APara, double AWidth, TQuarnSEP* ASEP, int32_t ADepth, TSideRoom& ALeft,
                   TSideRoom& ARight);
  void BreakBesideFloats(TQuarnLogPara* APara, double AWidth, TQuarnSEP* ASEP, int32_t ADepth,
                         TFloatCarry& ACarryL, TFloatCarry& ACarryR);
  void CarryPastPara(TQuarnLogPara* APara, const TSideRoom& ALeft, const TSideRoom& ARight,
                     TFloatCarry& ACarryL, TFloatCarry& ACarryR);
  // DoPaginate's step for one item of AParas.
  void BreakItem(TQuarnLogParas* AParas, TQuarnLogParaItem* AItem, double AWidth, int32_t ADepth,
                 TFloatCarry& ACarryL, TFloatCarry& ACarryR);
  // Whether the main document ADoc may be stacked as it is broken (see TStreamHooks).
  bool CanStream(TQuarnLayoutDocument* ADoc) const;
  // The first pass of a streamed body: the fonts its breaking sets are set in the same order
  // (TQuarnPaginatorImpl::CensusFonts), items whose text alone does not tell broken and let go.
  void MeasureBody(TQuarnLogParas* AParas, double AWidth);
  void CensusItems(TQuarnLogParas* AParas, double AWidth, int32_t ADepth);
  void CensusItem(TQuarnLogParaItem* AItem, double AWidth, int32_t ADepth);
  // A table's cells in the order FitTable first breaks them (paginate_table.cpp).
  void CensusTable(TQuarnTable* ATable, double AWidth, int32_t ADepth);
  // Breaks the streamed body's items up to AIndex (and no further than its end).
  void BreakBodyTo(int32_t AIndex);
  // Tells PagesFinal which pages the stacking has left behind, APage being the page it fills.
  void NotePagesFinal(const TQuarnPhyPage* APage);
  // Gives ATable's cells their layout widths for a text width of AWidth points, its left edge for
  // its alignment, and breaks their paragraphs at those widths (paginate_table.cpp).
  // ASEP, when known, is the section of the page the table stands on: a floating table placed
  // from the page's edge needs its margins.
  void FitTable(TQuarnTable* ATable, double AWidth, int32_t ADepth, const TQuarnSEP* ASEP = nullptr);
  void DoTextBoxes(TQuarnLayoutDocument* AMain);
  void DoHeadersFooters(TQuarnLayoutDocument* AMain, double AWidth, double AX, double AY);
  // How far a header or footer APix pixels tall reaches past its room in section ASEP.
  double HeaderFooterOver(double APix, bool AFooter, const TQuarnSEP* ASEP) const;
  // Whether a page of the main document ADoc shows a header or footer laid out at another width
  // than the document's own section's (FindSections has run).
  bool HeaderWidthsVary(TQuarnLayoutDocument* ADoc) const;
  // The height in pixels of the header (AFooter false) or footer of AKind laid out for a page of
  // section APageSEP.
  double HeaderFooterPix(TQuarnLayoutDocument* AHF, bool AFooter, TQuarnHeaderFooterKind AKind,
                         const TQuarnSEP* APageSEP) const;
  TQuarnPhyPage* AddPage(TQuarnLayoutDocument* ADoc, TQuarnLogPara* APara, int32_t ARowIndex);
  bool DoParasHeight(TQuarnPhyPage*& APage, TQuarnLogParas* AParas, double& AX, double& AY);
  bool DoParaHeight(TQuarnPhyPage*& APage, TQuarnLogPara* APara, double& AX, double& AY);
  bool DoTableHeight(TQuarnPhyPage*& APage, TQuarnTable* ATable, double& AX, double& AY);
  // A floating table of the body placed from its page or margins: laid out, then moved where
  // the file puts it on the page; the text goes on past it only where the table covers it.
  bool DoPlacedTable(TQuarnPhyPage*& APage, TQuarnTable* ATable, double& AX, double& AY);
  // The steps of DoTableHeight (a table laid out row by row, onto further pages as needed).
  struct TTableWalk;
  struct TRowCells;
  struct TCellMargins {
    double Left = 0, Top = 0, Bottom = 0;  // pixels
  };
  TCellMargins CellMargins(const TQuarnTableCell* ACell, const TTableWalk& AWalk) const;
  // A page break pending before the table moves it whole to the next page.
  bool BreakBeforeTable(TQuarnPhyPage*& APage, TQuarnTable* ATable, double& AY);
  // Starts a page before row AIndex when none of its cells can show its first line below AY.
  // The height a row's text takes laid out whole (pixels), for a row kept on one page.
  double WholeRowHeight(const TTableWalk& AWalk, TQuarnTableRow* ARow);
  bool BreakBeforeRow(TTableWalk& AWalk, TQuarnPhyPage*& APage, TQuarnTableRow* ARow, int32_t AIndex,
                      double ABorder, double& AY);
  // Lays the cells of a row out side by side from AY; answers whether a cell broke a page.
  bool DoRowCells(TTableWalk& AWalk, TQuarnPhyPage* APage, TQuarnTableRow* ARow, int32_t AIndex,
                  double ABorder, double AX, double AY, TRowCells& ACells);
  // A cell continuing a vertical merge shows nothing of its own: the rows of its paragraphs (and
  // of tables nested in it) stand on APage at its top, at AX, AY, and take no room
  // (paginate_table.cpp).
  void PlaceUnshownCell(TQuarnPhyPage* APage, TQuarnTableCell* ACell, double AX, double AY);
  // Where the last cell of a vertical merge must end for the merge to hold its top cell's text.
  double MergeBottom(const TTableWalk& AWalk, const TQuarnTableCell* ALast, int32_t AIndex, double ABorder,
                     double AY) const;
  // A row whose cells ran on to later pages: the areas of the pages it covers, and the page and
  // height where it ends.
  void RowRanOn(TTableWalk& AWalk, TQuarnPhyPage*& APage, TRowCells& ACells, int32_t AIndex, double& AY);
  // Ends the row at its height (answered without its cell margins), AY below it. AExcess is how
  // far a doubled or tripled bottom border of the row reaches into it.
  double RowHeight(TQuarnTableRow* ARow, double ABorder, double AExcess, const TRowCells& ACells, double& AY);
  void AlignCellsVertically(const TTableWalk& AWalk, TQuarnTableRow* ARow, double ARowPix);
  // After row AIndex: when it ends the table's header rows, they repeat on the pages it continues on.
  void NoteHeaderRows(TTableWalk& AWalk, TQuarnPhyPage* APage, int32_t AIndex, double AY);
  // Closes APage (or moves on to the page after it, when a table cell already reached one) and
  // answers the page the next row goes to; AY becomes 0.
  TQuarnPhyPage* BreakPage(TQuarnPhyPage* APage, TQuarnLogPara* APara, int32_t ARowIndex, double& AY);
  // ANew, just started after APrev for a section that opens on an odd or even page: when its number
  // is of the other parity it stays blank and the section starts on a page added after it.
  TQuarnPhyPage* KeepSide(TQuarnPhyPage* APrev, TQuarnPhyPage* ANew, TQuarnLogPara* APara, int32_t ARowIndex);
  // The index of the row of APara (placed from row AFrom at AY on APage) that widow and orphan
  // control make start the next page, or -1 when the page's own fill decides.
  int32_t WidowBreak(TQuarnPhyPage* APage, TQuarnLogPara* APara, int32_t AFrom, double AY);
  double ParaSpacing(TQuarnLogPara* APara, double AY);
  bool InHeaderFooter(const TQuarnLogParas* AList) const;
  // Whether the body's item AIndex starts a page of its own: a section that starts a page (see
  // SectionStartsPage) begins there, or the paragraph opens with a page break.
  bool StartsPage(TQuarnLogParas* AParas, int32_t AIndex) const;
  // Whether section ASEP, following APrev (null for none), begins on a new page: it is not
  // continuous, or its page is not the size of APrev's.
  static bool SectionStartsPage(const TQuarnSEP* APrev, const TQuarnSEP* ASEP);
  double SpaceBefore(TQuarnLogPara* APara, bool AAtPageTop = false);
  double TopBorderRoom(TQuarnLogPara* APara);
  double OwnSpaceAfter(TQuarnLogPara* APara);
  double OwnSpaceAfterOf(TQuarnLogPara* APara);
  // Starts a page before APara (at AY on APage) when it is kept with the next paragraph and the
  // two do not fit below.
  void KeepWithNext(TQuarnPhyPage* APage, TQuarnLogParas* AParas, TQuarnLogPara* APara, double AY);
  // The section of each item of the body, when the body has section breaks (empty otherwise).
  void FindSections(TQuarnLayoutDocument* ADoc);
  // Whether APage is laid out on its own section's geometry rather than the area's.
  bool OwnGeometry(const TQuarnPhyPage* APage) const;
  void DoFootnotesHeight(TQuarnPhyPage* APage);
  // Lays the endnotes out after the body's last row, from AY on APage, onto further pages as
  // needed.
  void DoEndnotes(TQuarnLayoutDocument* AMain, TQuarnPhyPage*& APage, double AWidth, double& AY);
  // The client height of the area, unbounded without one.
  double ClientBottom() const;
  double ClientTop() const;
  // The same for a page of the body, from its own section when the body has several.
  double ClientBottom(const TQuarnPhyPage* APage) const;
  double ClientTop(const TQuarnPhyPage* APage) const;

  std::unique_ptr<TQuarnPaginatorImpl> FPaginator;
  TQuarnGDI* FGDI;
  TQuarnClientArea* FArea;
  TQuarnLayoutDocument* FMainDoc;
  int32_t FPaginateCount = 0;
  TStreamHooks FHooks;
  bool FStreamed = false;
  // The body being broken as it is stacked: its list (nil when none is), its width, the next
  // item to break, what the floats carry to it, the document laid out around it while it was
  // broken the first time (the stacking's own is set meanwhile), and the pages told final.
  struct TLazyBody {
    TQuarnLogParas* Paras = nullptr;
    double Width = 0;
    int32_t Next = 0;
    TFloatCarry CarryL, CarryR;
    TQuarnLayoutDocument* Outer = nullptr;
    int32_t Final = 0;
  } FLazy;
  bool FKeepRows = false;
  // The document whose pages the running pagination fills.
  TQuarnLayoutDocument* FDoc = nullptr;
  // A page break (or section break) closed the last row placed: the next row or table of the
  // body starts a new page.
  bool FBreakPending = false;
  // The pending break is one the document asks for (a page break, a paragraph that starts a page,
  // a new section), not one the keep rules make; and the page such a break started last. The
  // paragraph at the top of that page keeps its space before, as it does on the first page: only a
  // page the text flowed onto by itself drops it.
  bool FBreakHard = false;
  const TQuarnPhyPage* FHardBreakPage = nullptr;
  // The side the pending break's section opens on: astOddPage or astEvenPage for a section that
  // starts on an odd (even) page, astUndefined for any other. Kept only until the break is made.
  TQuarnSEPType FSidePending = astUndefined;
  // The header rows of the table being laid out, shown again at the top of each page it continues
  // on: the table (nil when none), how many rows, and their height in pixels.
  struct TRepeatHeader {
    TQuarnTable* Table = nullptr;
    int32_t Rows = 0;
    double Height = 0;
  };
  TRepeatHeader FRepeat;
  // Per body item, the section it belongs to; empty when the body has no section break, so a
  // document of one section keeps the area's geometry. The section of the pages being added.
  std::vector<TQuarnSEP*> FSections;
  TQuarnSEP* FCurrSEP = nullptr;
  // The width the main document's headers and footers were last laid out at (points), and their
  // heights laid out at the other widths its sections have, which the pages of those sections
  // give the body: empty when every section has the document's own width.
  double FHFWidth = 0;
  struct THFHeight {
    bool Footer;
    TQuarnHeaderFooterKind Kind;
    double Width, Pix;
  };
  std::vector<THFHeight> FHFHeights;
  // While the footnotes are laid out in a body of sections of different widths: their paragraph
  // list, and per paragraph the section of the body text referring to its note (nil when none
  // does), so that a note is broken at the width of the page it is printed on.
  TQuarnLogParas* FNoteParas = nullptr;
  std::vector<TQuarnSEP*> FNoteSections;
  void FindNoteSections(TQuarnLogParas* ANotes, double AWidth);
  // The paragraph OwnSpaceAfter answered last, and its answer; reset wherever paragraph data is
  // set up.
  TQuarnLogPara* FSpaceAfterPara = nullptr;
  double FSpaceAfterPt = 0;
  // Floats beside the text placed from the page or its margins: their top in points from their
  // paragraph's top, as the last stacking of their document put that paragraph. A float not in
  // the map stands at its paragraph's top for line breaking.
  std::unordered_map<const TQuarnGraphicObj*, double> FSideTops;
  // The top of a float beside the text, in points from its paragraph's top, for line breaking.
  double SideTop(const TQuarnGraphicObj* AGr) const;
  // Forgets what was found for the floats of AParas (a fresh layout of their document).
  void ForgetSideTops(TQuarnLogParas* AParas);
  // Records where ADoc's page-placed floats beside the text stand from their paragraphs, as the
  // pages just stacked put the paragraphs; answers whether one moved by more than half a point
  // (the rows beside it must be broken again).
  bool ResolveSideTops(TQuarnLayoutDocument* ADoc);
  // Frames of the stories (the body, a header or a footer) placed from the page or its margins
  // (QuarnPlacedFrame), by their first paragraph: their top in points from where they stand in the
  // flow (the top of the paragraph after them), as the last stacking put them. A frame not in the map stands
  // where it is in the flow for line breaking; one placed from its paragraph is at the file's distance from
  // it.
  std::unordered_map<const TQuarnLogPara*, double> FFrameTops;
  // The frame being stacked: its first paragraph, and in pixels its left edge from the column's
  // and where its next paragraph starts.
  struct TPlacedFrame {
    const TQuarnLogPara* First = nullptr;
    double X = 0, Y = 0;
  };
  TPlacedFrame FPlaced;
  // The stretches down a page (pixels) of the story's placed frames that keep text off their sides.
  struct TBand {
    const TQuarnPhyPage* Page = nullptr;
    double Top = 0, Bottom = 0;
  };
  std::vector<TBand> FBands;
  // Where a row AHeight tall that would start at AY on APage starts: below the bands it would
  // stand beside. Each move is kept (from where, how far).
  double BelowBands(const TQuarnPhyPage* APage, double AY, double AHeight);
  struct TBandShift {
    const TQuarnPhyPage* Page = nullptr;
    double At = 0, Amount = 0;
  };
  std::vector<TBandShift> FBandShifts;
  // The story's frames placed from the page or its margins as the stacking placed them: where they
  // stand in the flow and their top (pixels down their page).
  struct TPlacedTop {
    const TQuarnLogPara* First = nullptr;
    const TQuarnPhyPage* Page = nullptr;
    double Flow = 0, Top = 0;
  };
  std::vector<TPlacedTop> FPlacedTops;
  // Records in FFrameTops where the stacked frames stand from their places in the flow, as their
  // line breaking counts (less what bands moved the text between); answers whether one moved by
  // more than half a point (the text after it must be broken again).
  bool ResolveFrameTops();
  // Whether APara is a paragraph of a placed frame of the body, a header or a footer.
  bool StoryFrame(const TQuarnLogPara* APara) const;
  // The section a placed frame of APara stands in: the body's for a header's or footer's frame,
  // else AOwn, the one its story gives.
  const TQuarnSEP* FrameSEP(const TQuarnLogPara* APara, const TQuarnSEP* AOwn) const;
  // The top of the frame starting at AFirst in points from its place in the flow, for line
  // breaking; its height in pixels (its paragraphs, or the height the file gives).
  double FrameTop(const TQuarnLogPara* AFirst) const;
  double FrameHeight(const TQuarnLogPara* AFirst);
  // Breaks a paragraph of a placed frame at the frame's width; the frame's last paragraph leaves
  // the room the frame takes to the paragraphs after it (AColumn points wide), on the side the
  // text runs beside it, or across the column where the text goes on below it.
  void BreakPlacedFrame(TQuarnLogPara* APara, double AColumn, TQuarnSEP* ASEP, TFloatCarry& ACarryL,
                        TFloatCarry& ACarryR);
  // Moves the frames a footer (of paragraphs AParas) placed from the page down by its height, once
  // it is stacked: they were placed from the footer's bottom.
  void LowerFooterFrames(TQuarnLogParas* AParas);
  // Stacks a paragraph of a placed frame where the frame stands on APage; the flow below (AY)
  // does not move.
  void PlaceFrame(TQuarnPhyPage* APage, TQuarnLogPara* APara, double AX, double AY);
};

}  // namespace quarn
