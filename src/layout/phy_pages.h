// Laid-out pages and their clickable areas. A page records the rows it shows (owned by their
// paragraphs), its first and last position, the room of its header, footer and footnotes, the
// floating graphics drawn in front of and behind its text, and the hit areas of tables, table
// handles, hyperlinks and form fields. A document owns its page list; pagination clears and refills
// it, the painter fills the page rectangles, the editor maps points to pages and positions.
//
// Page, client, hit-area and row coordinates are device pixels of the surface that paginated;
// section values and graphic positions are points.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/object_list.h"
#include "layout/log_phy_position.h"
#include "model/core/model_fwd.h"
#include "model/platform/platform_classes.h"
#include "model/text/phy_rows.h"

namespace quarn {

class TQuarnGDI;
class TQuarnSEP;
class TQuarnPhyPages;

// The kind of document a page list belongs to.
enum TQuarnLogDocType : uint8_t {
  aldtMain,
  aldtTextBox,
  aldtHeader,
  aldtFooter,
  aldtFootnotes,
  aldtEndnotes
};

// --- hit areas --------------------------------------------------------------------------------------

// A pixel coordinate stored as a float: values beyond the float range saturate (a double out of range
// has no float value); not-a-number stays, and then hits nothing.
inline float QuarnPixelToFloat(double AValue) {
  constexpr double limit = 3.4028234663852886e38;  // the largest float
  return AValue > limit ? float(limit) : AValue < -limit ? float(-limit) : float(AValue);
}

enum TQuarnHitAreaType : uint8_t {
  ahatTable,        // a table on the page; Obj the table, Index1/Index2 its first and last row there
  ahatTableSize,    // the size handle of a table
  ahatTableSelect,  // the select handle of a table
  ahatHyperlink,    // recorded while painting
  ahatFieldCheckBox,
  ahatFieldDropDown
};

// Sets a graphic's width and height from its percentages of ASEP's page areas, where it has
// them; a text box that fits its text keeps the height its text gave it.
void QuarnApplyPercentSize(TQuarnGraphicObj* AGr, const TQuarnSEP* ASEP);
// The top of a float that text wraps beside, in points from its page's top edge, where its
// position refers to the page, its margins or a margin area of ASEP's page; NaN where it refers
// to its paragraph or line (its place then follows the paragraph) or there is no page.
double QuarnSideFloatPageTop(const TQuarnGraphicObj& AGr, const TQuarnSEP* ASEP);
// A cell's text margins in points at its left and right side as drawn: a right-to-left row puts
// a cell's leading (the file's left) margin at its right. A margin that is not finite counts 0.
struct TQuarnCellSides {
  double Left = 0, Right = 0;
};
TQuarnCellSides QuarnCellSideMargins(const TQuarnTableCell* ACell);

class TQuarnHitArea {
 public:
  TQuarnHitArea() = default;
  TQuarnHitArea(TQuarnHitAreaType AType, double AX1, double AY1, double AX2, double AY2, void* AObject)
      : FType(AType),
        FX1(QuarnPixelToFloat(AX1)),
        FX2(QuarnPixelToFloat(AX2)),
        FY1(QuarnPixelToFloat(AY1)),
        FY2(QuarnPixelToFloat(AY2)),
        FObject(AObject) {}
  ~TQuarnHitArea();
  TQuarnHitArea(const TQuarnHitArea&) = delete;
  TQuarnHitArea& operator=(const TQuarnHitArea&) = delete;

  // Edges included; a point that is not a number hits nothing.
  bool Hit(double AX, double AY) const { return FX1 <= AX && AX <= FX2 && FY1 <= AY && AY <= FY2; }
  // AArea lies wholly within this area.
  bool Hit(const TQuarnHitArea* AArea) const {
    return AArea && FX1 <= AArea->FX1 && AArea->FX2 <= FX2 && FY1 <= AArea->FY1 && AArea->FY2 <= FY2;
  }

  TQuarnHitAreaType Type_() const { return FType; }
  void SetType_(TQuarnHitAreaType v) { FType = v; }
  float X1() const { return FX1; }
  void SetX1(float v) { FX1 = v; }
  float X2() const { return FX2; }
  void SetX2(float v) { FX2 = v; }
  float Y1() const { return FY1; }
  void SetY1(float v) { FY1 = v; }
  float Y2() const { return FY2; }
  void SetY2(float v) { FY2 = v; }
  int32_t Index1() const { return FIndex1; }
  void SetIndex1(int32_t v) { FIndex1 = v; }
  int32_t Index2() const { return FIndex2; }
  void SetIndex2(int32_t v) { FIndex2 = v; }
  void* Obj() const { return FObject; }
  void SetObj(void* v) { FObject = v; }
  TQuarnTimer* Timer() const { return FTimer.get(); }
  // The area owns the timer from now on; the one it held is freed.
  void SetTimer(std::unique_ptr<TQuarnTimer> ATimer);
  void FreeTimer() { SetTimer(nullptr); }

 private:
  TQuarnHitAreaType FType = ahatTable;
  float FX1 = 0, FX2 = 0, FY1 = 0, FY2 = 0;
  int32_t FIndex1 = 0, FIndex2 = 0;
  void* FObject = nullptr;
  std::unique_ptr<TQuarnTimer> FTimer;
};

class TQuarnHitAreaList : public ObjectList<TQuarnHitArea> {
 public:
  TQuarnHitAreaList() : ObjectList(true) {}
  TQuarnHitArea* GetItems(int32_t AIndex) const { return Items(AIndex); }
  void Add(TQuarnHitArea* AArea) { ObjectList::Add(AArea); }
  // The innermost area holding the point: the first that holds it, replaced by a later one only
  // when that lies wholly inside it.
  TQuarnHitArea* Hit(double AX, double AY) const;
  TQuarnHitArea* Find(TQuarnHitAreaType AType) const;
  TQuarnHitArea* Find(const void* AObject) const;
  // Frees every area of the type.
  void Remove(TQuarnHitAreaType AType);
  // Every area holding a timer gets its timer's kill flag set and its timeout fired once, so its
  // owner removes the handles and frees the timer. Handlers may delete areas of this list and free
  // their own timer.
  void KillTimers();
};

class TQuarnHitAreas {
 public:
  TQuarnHitAreas() = default;
  ~TQuarnHitAreas();
  TQuarnHitAreas(const TQuarnHitAreas&) = delete;
  TQuarnHitAreas& operator=(const TQuarnHitAreas&) = delete;

  // An area not yet listed, opened at a corner; AddByPaginate closes and lists it.
  std::unique_ptr<TQuarnHitArea> Start(TQuarnHitAreaType AType, void* AObject, double AX, double AY,
                                       int32_t AIndex);
  TQuarnHitArea* AddByPaginate(std::unique_ptr<TQuarnHitArea> AHitArea, double AX, double AY, int32_t AIndex);
  TQuarnHitArea* AddByPaginate(TQuarnHitAreaType AType, double AX1, double AY1, double AX2, double AY2,
                               void* AObject);
  TQuarnHitArea* AddByPaint(TQuarnHitAreaType AType, double AX1, double AY1, double AX2, double AY2,
                            void* AObject);
  TQuarnHitArea* Find(TQuarnHitAreaType AType) const;
  TQuarnHitArea* Find(const void* AObject) const;
  // Painted areas first, then those of pagination.
  TQuarnHitArea* Hit(double AX, double AY) const;
  void RemoveByPaginate(TQuarnHitAreaType AType) { FByPaginate.Remove(AType); }
  void KillTimers();

  TQuarnHitAreaList& ByPaginate() { return FByPaginate; }
  TQuarnHitAreaList& ByPaint() { return FByPaint; }
  const TQuarnHitAreaList& ByPaginate() const { return FByPaginate; }
  const TQuarnHitAreaList& ByPaint() const { return FByPaint; }

 private:
  TQuarnHitAreaList FByPaginate;
  TQuarnHitAreaList FByPaint;
};

// --- pages ----------------------------------------------------------------------------------------------

enum TQuarnPhyPageSplittedCell : uint8_t {
  appscNone,
  appscTop,           // the page starts inside a table row begun on the previous page
  appscBottom,        // the page ends inside a table row that goes on
  appscTopAndBottom,  // both, two different rows
  appscBoth           // one table row runs through the whole page
};

class TQuarnPhyPage {
 public:
  TQuarnPhyPage(TQuarnPhyPages* APages, TQuarnSEP* ASEP);
  ~TQuarnPhyPage();
  TQuarnPhyPage(const TQuarnPhyPage&) = delete;
  TQuarnPhyPage& operator=(const TQuarnPhyPage&) = delete;

  // Floats behind the text join GrBehind, in line and in front GrInFront, those beside the
  // paragraph neither. AAnchor is the paragraph the graphic is anchored in, when there is one.
  void AddGraphic(TQuarnGraphicObj* AGr, TQuarnLogPara* AAnchor = nullptr);
  // Places every graphic in front, then every graphic behind, below the header room in points.
  void PrepareGraphics(TQuarnGDI* AGDI);
  // The position and percentage size of a floating graphic on this page; AExHeight is the
  // header room in points.
  void ApplyGraphicPosition(TQuarnGraphicObj* AGr, TQuarnGDI* AGDI, double AExHeight);
  // The header room of this page converted to points with the surface's vertical resolution: what
  // graphic placement and the painter both measure paragraph-relative floats from.
  double HeaderExHeightPt(TQuarnGDI* AGDI) const;

  double HeaderExHeight() const;
  double FooterExHeight() const;
  // The room the body cannot use: header and footer overflow, the footnote area with the gap
  // above it once a note is on the page, and what floating tables placed at the body's foot take.
  // A page without notes keeps its whole body height: the gap alone would cost every page its
  // last line (and more pixels on coarser surfaces).
  double PageExtra() const { return HeaderExHeight() + FooterExHeight() + GetFNotesHeight() + PlacedFoot(); }
  // Pixels at the body's foot that floating tables placed there keep from the text above them.
  double PlacedFoot() const { return FRare ? FRare->PlacedFoot : 0.0; }
  void SetPlacedFoot(double v);
  double PageHeight(double AHeight, double ATop) const { return AHeight - ATop - PageExtra(); }
  double GetFNotesHeight() const;
  bool Hit(double AX, double AY) const {
    return FAbsX1 <= AX && AX <= FAbsX2 && FAbsY1 <= AY && AY <= FAbsY2;
  }
  bool HitClient(double AX, double AY) const {
    return FAbsCX1 <= AX && AX <= FAbsCX2 && FAbsCY1 <= AY && AY <= FAbsCY2;
  }
  bool HitFootnotes(double AX, double AY) const {
    return FAbsX1 <= AX && AX <= FAbsX2 && FAbsCY2 - RawFNotesHeight() <= AY && AY <= FAbsY2;
  }
  TQuarnGraphicObj* HitGraphic(double AX, double AY) const;
  TQuarnPhyPageSplittedCell HasSplittedCell() const;
  // The table rows this page takes over from the previous page (ATop) and hands on to the next
  // (ABottom), outermost first. A row whose cell holds a table that breaks here runs over the
  // break too, as does every row around it.
  void GetSplittedRows(std::vector<TQuarnTableRow*>& ATop, std::vector<TQuarnTableRow*>& ABottom) const;
  // The position under a point of the page; false when there is none.
  bool XYToLogPos(double AX, double AY, TQuarnLogPhyPosition& APos) const;
  // The start of the row holding APos (baseline y); false when APos is not on this page.
  bool LogPosToXY(const TQuarnLogPos* APos, double& AX, double& AY) const;
  void UpdatePage(TQuarnLogPara* APara, int32_t ARowIndex) { FLastPos.AssignRow(APara, ARowIndex); }
  void AssignClientY();
  void AssignCoords(const TQuarnPhyPage* APage);

  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t v) { FIndex = v; }
  TQuarnPhyPages* Pages() const { return FPages; }
  TQuarnPhyRowsList* Rows() { return &FRows; }
  const TQuarnPhyRowsList* Rows() const { return &FRows; }
  // Rows of the endnotes, which follow the body's last row; their y is measured like the body's.
  const TQuarnPhyRowsList* EndnoteRows() const;
  void AddEndnoteRow(TQuarnPhyRow* ARow);
  // Where the separator line above the endnotes stands on this page, measured like the rows' y;
  // negative on pages where the endnotes do not begin.
  double EndnoteSeparatorY() const { return FRare ? FRare->EndnoteSeparatorY : -1.0; }
  void SetEndnoteSeparatorY(double v);
  TQuarnSEP* SEP() const { return FSEP; }
  TQuarnLogPhyPosition* FirstPos() { return &FFirstPos; }
  TQuarnLogPhyPosition* LastPos() { return &FLastPos; }
  const TQuarnLogPhyPosition* FirstPos() const { return &FFirstPos; }
  const TQuarnLogPhyPosition* LastPos() const { return &FLastPos; }
  // A page gets its hit areas, graphic lists and notes list only once something joins them: most
  // pages of a long document have no float, note or table, and an export keeps every page until
  // the end. The readers answer a shared empty list for a page without one. Those lists, and the
  // values most pages leave at their defaults, live in a record the page makes when one of them
  // is set (Rare), so a plain page keeps to its positions, edges and header rooms.
  //
  // The page's areas, made on first use (the editor and pagination add to them); a page read as
  // const answers its areas or an empty set.
  TQuarnHitAreas* HitAreas();
  const TQuarnHitAreas* HitAreas() const;
  const TQuarnGraphicObjList* GrInFront() const;
  const TQuarnGraphicObjList* GrBehind() const;
  // The in-line text boxes of the row being painted: the row's painter lists them, the render
  // draws their text after the row.
  const TQuarnGraphicObjList* TxtBoxInline() const;
  void AddTxtBoxInline(TQuarnGraphicObj* AGr);
  void ClearTxtBoxInline();
  const TQuarnFootnotesList* Footnotes() const;
  // Lists a footnote shown at this page's foot; the page does not own it.
  void AddFootnote(TQuarnFootnoteItem* ANote);
  double FNotesHeight() const { return GetFNotesHeight(); }
  void SetFNotesHeight(double v);
  // The footnote area's height once a note is on the page; before, the gap above the notes.
  double RawFNotesHeight() const { return FRare ? FRare->FNotesHeight : kNotesGap; }
  void* TempObject() const { return FTempObject; }
  void SetTempObject(void* v) { FTempObject = v; }

  double AbsX1() const { return FAbsX1; }
  double AbsY1() const { return FAbsY1; }
  double AbsX2() const { return FAbsX2; }
  double AbsY2() const { return FAbsY2; }
  double AbsCX1() const { return FAbsCX1; }
  double AbsCY1() const { return FAbsCY1; }
  double AbsCX2() const { return FAbsCX2; }
  double AbsCY2() const { return FAbsCY2; }
  void SetAbs(double AX1, double AY1, double AX2, double AY2);
  void SetAbsClient(double AX1, double AY1, double AX2, double AY2) {
    FAbsCX1 = AX1, FAbsCY1 = AY1, FAbsCX2 = AX2, FAbsCY2 = AY2;
  }
  double Width() const { return FAbsX2 - FAbsX1; }
  double Height() const { return FAbsY2 - FAbsY1; }
  double ClientWidth() const { return FAbsCX2 - FAbsCX1; }
  double ClientHeight() const { return FAbsCY2 - FAbsCY1; }
  double AbsDocCY2() const { return FAbsCY2 - GetFNotesHeight(); }
  double AbsAbsFNotesCY1() const {
    const double notes = RawFNotesHeight();
    return notes > 0 ? FAbsCY2 - notes : FAbsCY1;
  }

  // The room a header (footer) takes beyond its margin, by the kind the page shows; -1 for a kind
  // it does not show. A page shows the default kind mostly: the first and even ones are rare.
  double DefHdrExHeight() const { return FDefHdrExHeight; }
  void SetDefHdrExHeight(double v) { FDefHdrExHeight = v; }
  double FirstHdrExHeight() const { return FRare ? FRare->FirstHdrExHeight : -1.0; }
  void SetFirstHdrExHeight(double v);
  double EvenHdrExHeight() const { return FRare ? FRare->EvenHdrExHeight : -1.0; }
  void SetEvenHdrExHeight(double v);
  double DefFtrExHeight() const { return FDefFtrExHeight; }
  void SetDefFtrExHeight(double v) { FDefFtrExHeight = v; }
  double FirstFtrExHeight() const { return FRare ? FRare->FirstFtrExHeight : -1.0; }
  void SetFirstFtrExHeight(double v);
  double EvenFtrExHeight() const { return FRare ? FRare->EvenFtrExHeight : -1.0; }
  void SetEvenFtrExHeight(double v);

  // The header rows of a table that continues on this page, drawn again at its top above the rows
  // the page holds: the table (nil when none), how many of its first rows, and the room they take
  // in pixels.
  TQuarnTable* RepeatTable() const { return FRare ? FRare->RepeatTable : nullptr; }
  int32_t RepeatRows() const { return FRare ? FRare->RepeatRows : 0; }
  double RepeatHeight() const { return FRare ? FRare->RepeatHeight : 0.0; }
  void SetRepeatHeader(TQuarnTable* ATable, int32_t ARows, double AHeight);

  // The paragraph a graphic on this page is anchored in, nil when it has none.
  TQuarnLogPara* AnchorOf(const TQuarnGraphicObj* AGr) const;

  // For a layout painted once, page after page (an export): called when this page is painted for
  // good, it frees the rows of the paragraphs that end on it and forgets its own rows, so a long
  // document does not keep every page's rows until the last one is written. Later pages show
  // none of those rows (every row stands on one page); paragraphs anchoring floats keep theirs.
  // Until it is laid out again the document answers no position on the released pages. The hit
  // areas and the lists nothing was added to go as well (and the page's record of rare fields,
  // when all it holds is at its defaults); floats and notes stay. Answers the paragraphs
  // released.
  int32_t ReleasePaintedRows();
  // The page holds its record of rare fields (for tests: a page nothing rare was set on has none).
  bool HasRareRecord() const { return FRare != nullptr; }

  friend int32_t QuarnPageNumber(const TQuarnPhyPage* APage);
  friend int32_t QuarnSectionPageCount(const TQuarnPhyPage* APage);
  friend class TQuarnPhyPages;

 private:
  // The gap above the footnotes, in pixels: the footnote area's height before a note joins it.
  static constexpr double kNotesGap = 20.0;
  // What most pages leave empty or at its default, each default the one a page without the
  // record answers.
  struct Rare {
    TQuarnPhyRowsList EndnoteRows;
    double EndnoteSeparatorY = -1;
    double FirstHdrExHeight = -1, EvenHdrExHeight = -1;
    double FirstFtrExHeight = -1, EvenFtrExHeight = -1;
    std::unique_ptr<TQuarnHitAreas> HitAreas;
    TQuarnTable* RepeatTable = nullptr;
    int32_t RepeatRows = 0;
    double RepeatHeight = 0;
    std::unique_ptr<TQuarnGraphicObjList> GrInFront;
    std::unique_ptr<TQuarnGraphicObjList> GrBehind;
    std::unique_ptr<TQuarnGraphicObjList> TxtBoxInline;
    std::unique_ptr<TQuarnFootnotesList> Footnotes;
    // Made by the first anchored float.
    std::unique_ptr<std::unordered_map<const TQuarnGraphicObj*, TQuarnLogPara*>> Anchors;
    double FNotesHeight = kNotesGap;
    double PlacedFoot = 0;
    // Everything at its default: a page without the record answers the same.
    bool Plain() const;
  };
  Rare& OwnRare();
  // Sets a rare value: one equal to its default makes no record.
  void SetRare(double Rare::*AField, double ADefault, double v);
  double RoomFor(double AFirst, double AEven, double ADefault) const;

  int32_t FIndex = 0;
  // The number the page shows and how many pages its section has, -1 until asked: worked out once
  // for the pages of a layout (a new layout makes new pages), so drawing a page number on every
  // page does not count again from the first page each time.
  mutable int32_t FNumber = -1;
  mutable int32_t FSectionPages = -1;
  TQuarnPhyPages* FPages;
  TQuarnPhyRowsList FRows;
  TQuarnSEP* FSEP;
  TQuarnLogPhyPosition FFirstPos;
  TQuarnLogPhyPosition FLastPos;
  double FAbsX1 = 0, FAbsY1 = 0, FAbsX2 = 0, FAbsY2 = 0;
  double FAbsCX1 = 0, FAbsCY1 = 0, FAbsCX2 = 0, FAbsCY2 = 0;
  double FDefHdrExHeight = -1, FDefFtrExHeight = -1;
  // Set on every page by the PDF writer.
  void* FTempObject = nullptr;
  std::unique_ptr<Rare> FRare;
};

class TQuarnPhyPages : public ObjectList<TQuarnPhyPage> {
 public:
  TQuarnPhyPages(TQuarnSEP* AMasterSEP, TQuarnLogDocType ADocType);
  ~TQuarnPhyPages() override;

  // Frees the pages and resets the section in force and every column value.
  void Clear();
  void ClearFrom(int32_t AIndex);
  void BeginPages(bool ACanHaveCols, double APaginateWidth);
  // A new page whose first position is APara at row ARowIndex (0 for a page that starts the
  // paragraph).
  TQuarnPhyPage* BeginPage(TQuarnSEP* ASEP, TQuarnLogPara* APara, int32_t ARowIndex = 0);
  // Closes the last page at ARow of APara and offers it the floats of the paragraphs whose first
  // row it holds.
  void EndPage(TQuarnLogPara* APara, TQuarnPhyRow* ARow);
  void BeginCell(double AWidth) {
    FCellWidth = AWidth;
    FUseCellWidth = true;
  }
  void EndCell() { FUseCellWidth = false; }
  TQuarnPhyPage* GetItems(int32_t AIndex) const { return Items(AIndex); }

  // Look-ups: each is a binary search that narrows on every step.
  TQuarnPhyPage* FindPage(const TQuarnLogPos* APos) const;
  // The same among the pages up to ALast (those a layout still going on has finished).
  TQuarnPhyPage* FindPage(const TQuarnLogPos* APos, int32_t ALast) const;
  TQuarnPhyPage* FindPage(TQuarnLogPhyPosition* APos) const;
  TQuarnPhyPage* FindPage(const TQuarnLogPara* APara) const;
  TQuarnPhyPage* FindPage(double AX, double AY) const;
  // Raises "Can not find caret page" when no page's rows span AY.
  TQuarnPhyPage* FindPage(double AY) const;

  double GetPaginateWidth() const;
  double GetColXOffs() const;
  TQuarnSEP* GetCurrSEP() const { return FCanHaveCols && FCurrSEP ? FCurrSEP : FMasterSEP; }
  bool DoColHeight(double AColY);
  void UpdateSEP(TQuarnLogPara* APara, double AColY);
  void BeforeDoingSectBreak(int32_t ARow);
  double GetSectBreakY() const;
  int32_t GetAndResetColsStartRow();
  bool GetColCountChanged();

  TQuarnPhyPage* OwnerPage() const { return FOwnerPage; }
  void SetOwnerPage(TQuarnPhyPage* v) { FOwnerPage = v; }
  TQuarnLogDocType DocType() const { return FDocType; }
  TQuarnSEP* MasterSEP() const { return FMasterSEP; }
  double PaginateWidth() const { return FPaginateWidth; }
  bool CanHaveCols() const { return FCanHaveCols; }
  int32_t CurrCol() const { return FCurrCol; }
  bool DoSectionBreak() const { return FDoSectionBreak; }
  bool DoingSectBreak() const { return FDoingSectBreak; }
  void SetDoingSectBreak(bool v) { FDoingSectBreak = v; }

 private:
  int32_t ColCount() const;
  // Pixels per point of the line width: the paginated width over the section's client width.
  double PixPerPt() const;
  TQuarnPhyPage* DoFindPage(const TQuarnLogPara* APara, int32_t AFirst, int32_t ALast) const;
  // Keeps the copy of a listed page's vertical extent up to date.
  void NoteBounds(const TQuarnPhyPage* APage);
  void ForgetSectionCounts();
  friend class TQuarnPhyPage;

  TQuarnPhyPage* FOwnerPage = nullptr;
  TQuarnLogDocType FDocType;
  TQuarnSEP* FMasterSEP;
  double FPaginateWidth = 0;
  double FCellWidth = 0;
  bool FUseCellWidth = false;
  bool FCanHaveCols = false;
  int32_t FCurrCol = 0;
  TQuarnLogPara* FColFirstPara = nullptr;
  double FColY = 0, FColMaxY = 0, FColsHeight = 0;
  bool FColCountChanged = false;
  int32_t FColsStartRow = 0;
  int32_t FRowsInCols = 0;
  bool FDoSectionBreak = false;
  bool FDoingSectBreak = false;
  TQuarnSEP* FCurrSEP;
  // The pages' top and bottom in one array, in page order: a look-up by point reads these and not
  // page objects spread over the heap, so it stays fast when the list no longer fits in the cache.
  // Used only while it has one entry per page.
  struct YBounds {
    double Y1, Y2;
  };
  std::vector<YBounds> FYBounds;
};

// The number a body page shows: a section that names a start counts its first page from there,
// any other goes on from the page before (the first page is 1). A page opens a section where its
// section differs from the page before's. Each page's number is kept once found, so asking for
// every page of a layout costs one pass over its pages.
int32_t QuarnPageNumber(const TQuarnPhyPage* APage);
// The page number written in the section's number format (decimal, upper or lower roman, upper or
// lower letters; other formats as decimals).
UString QuarnPageNumberText(const TQuarnPhyPage* APage);
// How many pages the run of pages sharing APage's section has (1 for a page outside a list). Asked
// once the layout is whole: the count is kept for the pages of the run.
int32_t QuarnSectionPageCount(const TQuarnPhyPage* APage);

}  // namespace quarn
