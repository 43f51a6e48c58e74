// Tables as items of a paragraph list: a table owns its rows, a row its cells, and each cell
// owns a paragraph list of its own, so tables nest to any depth. The cell is the owner of its
// list and answers reading-order navigation across cells, rows and out of nested tables.
// Besides the tree this holds row and column editing, horizontal and vertical merging, widths
// and heights, the effective borders of a cell, selection flags and pixel hit tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>
#include "base/enum_set.h"
#include "base/object_list.h"
#include "base/ustring.h"
#include "model/core/model_events.h"
#include "model/core/model_fwd.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"

namespace quarn {

class TQuarnTAPX;
class TQuarnTableCellProps;
class TQuarnTableRowProps;
class TQuarnDocPropBorder;
class TQuarnTableStyleProp;

// The most conditional parts of a table style that can format one cell at once.
inline constexpr int32_t QuarnMaxTableStyleParts = 13;
// The table look's flags: which conditional parts of the table style apply.
inline constexpr uint16_t QuarnLookFirstRow = 0x0020;
inline constexpr uint16_t QuarnLookLastRow = 0x0040;
inline constexpr uint16_t QuarnLookFirstCol = 0x0080;
inline constexpr uint16_t QuarnLookLastCol = 0x0100;
inline constexpr uint16_t QuarnLookNoHBand = 0x0200;
inline constexpr uint16_t QuarnLookNoVBand = 0x0400;

enum TQuarnTableCellFlag : uint8_t { atcfSelected, atcfMerged, atcfMergedRoot, atcfMergedLast };
using TQuarnTableCellFlags = EnumSet<TQuarnTableCellFlag>;
enum TQuarnTableCellAlignVert : uint8_t { atcavTop, atcavCenter, atcavBottom, atcavBoth };
inline constexpr UStringView QuarnTableCellAlignVertNames[] = {u"Top", u"Center", u"Bottom", u"Both"};

// What a point hits in a table row.
enum TQuarnMouseCellHit : uint8_t {
  amchNone,
  amchInside,
  amchLeftEdge,
  amchTopEdge,
  amchRightEdge,
  amchBottomEdge
};

// A cell holds its paragraph list inside itself (one block of 128 bytes where a cell and its
// list took two of 80): the list is a private base, handed out by Paras().
class TQuarnTableCell : private TQuarnLogParas, public TQuarnLogParaIterator {
 public:
  // A cell of ARow with an empty paragraph list sharing the table's root data; it is not
  // added to the row.
  explicit TQuarnTableCell(TQuarnTableRow* ARow);
  ~TQuarnTableCell() override;
  TQuarnTableCell(const TQuarnTableCell&) = delete;
  TQuarnTableCell& operator=(const TQuarnTableCell&) = delete;

  // --- reading order ---------------------------------------------------------------------
  TQuarnTableCell* GetTableCell() override { return this; }
  TQuarnLogDocument* DoAddTextBox(TQuarnLogPara*, TQuarnGrTextBox*, TQuarnGrTextBox*) override {
    return nullptr;
  }
  TQuarnLogPara* FirstPara() override;
  TQuarnLogPara* LastPara() override;
  TQuarnLogPara* NextPara(TQuarnLogParaItem* AItem) override;
  TQuarnLogPara* PrevPara(TQuarnLogParaItem* AItem) override;
  TQuarnLogPara* NextRow(TQuarnLogParaItem* AItem) override;
  TQuarnLogPara* PrevRow(TQuarnLogParaItem* AItem) override;
  TQuarnTableCell* NextCell() override;
  TQuarnTableCell* PrevCell() override;
  TQuarnTableCell* NextCellDown() override;
  TQuarnTableCell* NextCellUp() override;
  TQuarnTableCell* NextCellLeft() override;
  TQuarnTableCell* NextCellRight() override;

  // --- structure ---------------------------------------------------------------------------
  TQuarnTable* Table() const;
  TQuarnTableRow* Row() const { return CellRow(); }
  TQuarnLogParas* Paras() const { return const_cast<TQuarnTableCell*>(this); }
  void Assign(const TQuarnTableCell* ACell, bool AAssignText);
  // A new cell of ARow (not added to it) with one empty paragraph formatted like the end of
  // this cell, and a copy of this cell's properties.
  TQuarnTableCell* Clone(TQuarnTableRow* ARow) const;
  void ClearContent();
  void AddProps() {}
  // The other cell's place relative to this one: rows first, then cells within a row.
  int32_t Compare(const TQuarnTableCell* ACell) const;
  TQuarnTableCell* ParentCell() const;
  TQuarnTableCell* ParentCell(int32_t ALevel) const;
  TQuarnTableCell* ParentCell(int32_t ALevel, TQuarnTable*& ATable) const;
  TQuarnTable* RootPara() const;
  bool IsLeft() const;
  bool IsRight() const;
  bool LastParaIsAutoHidden() const;

  // --- flags -------------------------------------------------------------------------------
  TQuarnTableCellFlags Flags() const { return TQuarnTableCellFlags::FromMask(FFlags); }
  void SetFlags(TQuarnTableCellFlags v) { FFlags = static_cast<uint8_t>(v.Mask()); }
  bool GetSelected() const { return Flags().Contains(atcfSelected); }
  void SetSelected(bool v) { SetFlag(atcfSelected, v); }
  bool GetMerged() const { return Flags().Contains(atcfMerged); }
  void SetMerged(bool v) { SetFlag(atcfMerged, v); }
  bool GetMergedRoot() const { return Flags().Contains(atcfMergedRoot); }
  void SetMergedRoot(bool v) { SetFlag(atcfMergedRoot, v); }
  bool GetMergedLast() const { return Flags().Contains(atcfMergedLast); }
  void SetMergedLast(bool v) { SetFlag(atcfMergedLast, v); }
  // The cell's own vertical alignment (top where it states none).
  TQuarnTableCellAlignVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TQuarnTableCellAlignVert v) { FAlignVert = v, FAlignVertSet = true; }
  bool AlignVertSet() const { return FAlignVertSet; }
  // The alignment the cell is laid out with: its own, else that of the table style's conditional
  // parts that format it (the later part wins), else the style's whole-table one, else top.
  TQuarnTableCellAlignVert ShownAlignVert() const;
  int32_t GridSpan() const;
  // Values of 1 or less are stored as 0 (a span of one).
  void SetGridSpan(int32_t v);
  int32_t CalcGridSpan() const;
  int32_t CalcRowSpan() const;
  // The first grid column the cell stands in: the columns its row skips before its first cell,
  // then the spans of the cells before it.
  int32_t GridColumn() const;
  // The cell of the row above (below) that starts at this cell's grid column, or nil. A vertical
  // merge joins cells by grid column, not by their place in the row: rows whose cells span
  // differently hold the merged cells at different indexes.
  TQuarnTableCell* CellAbove() const;
  TQuarnTableCell* CellBelow() const;
  uint16_t CnfStyle() const { return FCnfStyle; }
  void SetCnfStyle(uint16_t v) { FCnfStyle = v; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  int32_t PermId() const;
  void SetPermId(int32_t v);

  // --- properties, widths and heights ---------------------------------------------------------
  // The cell's property record, to read. Cells of a table whose records hold the same values
  // share one record (a document holds one for every cell, and the cells of a column mostly
  // agree), so nothing may be changed through it.
  const TQuarnTableCellProps* ReadProps() const { return PropsRecord(); }
  // The cell's own property record, to change: a record shared with other cells is copied for
  // this cell first. Readers use ReadProps, which keeps the record shared.
  TQuarnTableCellProps* Props() const;
  // Shares ACell's property record when it holds the same values as this cell's (this cell's
  // own record is let go); answers whether the two cells share one record now.
  bool ShareProps(const TQuarnTableCell* ACell);
  uint32_t GetFillColor() const;
  void SetFillColor(uint32_t AColor);
  double CalculatedWidth() const;
  double GetWidth() const { return CalculatedWidth(); }
  double GetPcWidth() const;
  void SetPcWidth(double AValue);
  void SetWidth(double AValue);
  double TextWidth() const;
  double GetClientWidth() const;
  double GetLeft() const;
  double GetHeight() const;
  // Where the last layout put the cell's edges, in pixels; 0 before any layout.
  double PixX1() const {
    const Edges* e = EdgesRecord();
    return e ? e->X1 : 0;
  }
  void SetPixX1(double v) {
    if (Edges* e = EdgesRecord(); e && e->Shares == 0)
      e->X1 = v;
    else
      SetSharedPixX1(v);
  }
  double PixX2() const {
    const Edges* e = EdgesRecord();
    return e ? e->X2 : 0;
  }
  // Layout sets the right edge last: the cell then shares the edges of the cell above when they
  // are the same.
  void SetPixX2(double v);
  // The width the last layout gave the cell in points (its columns fitted to the text width and
  // its content), or its own width before any layout; editing the width forgets it.
  double LayoutWidth() const {
    const Edges* e = EdgesRecord();
    return e && e->Width >= 0 ? e->Width : GetWidth();
  }
  void SetLayoutWidth(double v);
  // The layout width less the cell's left and right margins.
  double LayoutTextWidth() const;

  // --- borders -------------------------------------------------------------------------------
  TQuarnDocPropBorder* BorderLeft() const;
  TQuarnDocPropBorder* BorderTop() const;
  TQuarnDocPropBorder* BorderRight() const;
  TQuarnDocPropBorder* BorderBottom() const;
  // The four at once (left, top, right, bottom), as the getters above answer them; cheaper
  // where every side is read, as in drawing the cell.
  void EffectiveBorders(TQuarnDocPropBorder* ASides[4]) const;
  double TopHalfBorderHeight() const;
  double BottomHalfBorderHeight() const;

  // --- table style ---------------------------------------------------------------------------
  // The conditional parts of the table's style that format this cell, in the order they apply:
  // banded columns, banded rows, last and first column, last and first row, then the corners.
  // AParts has room for QuarnMaxTableStyleParts; answers how many were written.
  int32_t StyleParts(const TQuarnTableStyleProp** AParts) const;
  // The fill the cell shows: its own, else that of the last style part setting one, else that of
  // the table style's cells; 0xFF000000 for none.
  uint32_t ShownFillColor() const;

  // Forwards a changed paragraph of the cell's list through the row to the table's list.
  void DirtyPara(TQuarnLogPara* APara);
  // Keeps the shared edge of a neighbour in step when a left or top border is set.
  void BorderChanged(TQuarnDocPropBorder* ABorder, bool ALeft, bool ATop, bool ARight, bool ABottom);

 private:
  friend class TQuarnTableRow;
  // The list answers its cell (a conversion to the private base's derived class).
  friend class TQuarnLogParas;
  void SetFlag(TQuarnTableCellFlag AFlag, bool AOn) {
    TQuarnTableCellFlags flags = Flags();
    if (AOn)
      flags.Include(AFlag);
    else
      flags.Exclude(AFlag);
    SetFlags(flags);
  }
  TQuarnDocPropBorder* EffectiveBorder(int32_t ASide) const;
  TQuarnDocPropBorder* InheritedBorder(int32_t ASide, const TQuarnTableStyleProp* const* AParts,
                                       int32_t ACount) const;

  // The small fields first: they take the room the index object leaves at its end (a document
  // holds a cell object for every cell of every table); the flags in seven bits beside the
  // read-only one.
  static_assert(atcfMergedLast < 7);
  uint16_t FCnfStyle = 0;
  TQuarnTableCellAlignVert FAlignVert : 7 = atcavTop;
  bool FAlignVertSet : 1 = false;
  uint8_t FFlags : 7 = 0;
  bool FReadOnly : 1 = true;
  // The row is kept by the list (CellRow), in the word a body list keeps its root data in.
  // The edges and the width the last layout gave the cell, in a record that the cells of a column
  // share while all three are the same and the cells share one property record (the rows of a
  // table mostly repeat their columns). A cell changing a shared record takes a copy of its own
  // first. A width below 0 is none: the cell's own width stands.
  struct Edges {
    double X1 = 0;
    double X2 = 0;
    double Width = -1;
    uint32_t Shares = 0;  // holders besides the first
    // The property record of every holder, which the holders' word no longer has room for.
    TQuarnTableCellProps* Props = nullptr;
  };
  // The property record, owned or shared with other cells (the record counts them): Props()
  // copies a shared one. The span and permission number live there too.
  TQuarnTableCellProps* PropsRecord() const {
    return (FPropsOrEdges & kEdgesTag) ? EdgesRecord()->Props
                                       : reinterpret_cast<TQuarnTableCellProps*>(FPropsOrEdges);
  }
  // Makes AProps the cell's property record (the caller has settled the holds on both records);
  // an edges record shared with cells keeping the former one is copied for this cell first.
  void SetPropsRecord(TQuarnTableCellProps* AProps) const {
    if (FPropsOrEdges & kEdgesTag)
      SetLaidOutPropsRecord(AProps);
    else
      FPropsOrEdges = reinterpret_cast<uintptr_t>(AProps);
  }
  void SetLaidOutPropsRecord(TQuarnTableCellProps* AProps) const;
  // Props() for a cell whose record is shared: gives the cell a copy of its own.
  TQuarnTableCellProps* CopyProps(TQuarnTableCellProps* AShared) const;
  // The edges record, or nil before any layout.
  Edges* EdgesRecord() const {
    return (FPropsOrEdges & kEdgesTag) ? reinterpret_cast<Edges*>(FPropsOrEdges & ~kEdgesTag) : nullptr;
  }
  void SetEdgesRecord(Edges* AEdges) { FPropsOrEdges = reinterpret_cast<uintptr_t>(AEdges) | kEdgesTag; }
  // Editing the cell's width forgets the one the last layout gave it.
  void ForgetLayoutWidth();
  Edges& OwnEdges();
  void SetSharedPixX1(double v);
  // The record of the cell above at the same place in its row, when it holds this cell's
  // property record too; else nil.
  Edges* EdgesAbove() const;
  void ShareEdgesAbove();
  // The property record and the edges record share one word, so that the cell keeps to 64 bytes
  // (a document holds a cell object for every cell of every table): the property record's
  // address before the first layout, then the edges record's with its lowest bit set (the edges
  // record then holds the property record).
  static constexpr uintptr_t kEdgesTag = 1;
  mutable uintptr_t FPropsOrEdges;
};

class TQuarnTableRow : public ObjectList<TQuarnTableCell> {
 public:
  explicit TQuarnTableRow(TQuarnTable* ATable);
  ~TQuarnTableRow() override;

  using ObjectList::Insert;
  // Appends a new cell of this row.
  TQuarnTableCell* Add();
  TQuarnTableCell* AddCell() { return Add(); }
  // Appends an existing cell; a cell still held by another row is taken from it.
  void Add(TQuarnTableCell* ACell);
  TQuarnTableCell* Insert(int32_t ACol);
  TQuarnTableRowProps* AddProps();
  // The cell at a column clamped to the row (nil for an empty row), and the clamped column.
  TQuarnTableCell* GetCells(int32_t ACol) const;
  int32_t CellN(int32_t ACol) const;
  // The cell that starts at grid column AColumn, or nil (the column is skipped, lies inside a
  // spanning cell or past the row).
  TQuarnTableCell* CellAtColumn(int32_t AColumn) const;
  TQuarnTableCell* Last() const { return Empty() ? nullptr : ObjectList::Last(); }
  TQuarnLogPara* FirstPara() const;
  TQuarnLogPara* LastPara() const;
  bool IsTop() const { return FIndex == 0; }
  bool IsBottom() const;
  double GetHeight() const {
    const double stored = AHeight();
    return stored > FHeight ? stored : FHeight;
  }
  double PixHeight() const { return double(FPixY2) - double(FPixY1); }
  double GetWidth() const;
  bool GetSelected() const;
  bool HasText() const;
  void Assign(const TQuarnTableRow* ARow, bool AAssignText);
  void AssignWidthHeight(const TQuarnTableRow* ARow);
  // A new row of the same table (not added to it) shaped like this one.
  TQuarnTableRow* Clone() const;
  void ClearContent();
  void MakeDirty(TQuarnLogPara* APara);
  void MergeCells(int32_t ACol1, int32_t ACol2);
  bool IsMergedChild(int32_t AIndex) const;
  TQuarnTableRow* NextRow() const;
  TQuarnTableRow* PrevRow() const;
  TQuarnMouseCellHit Hit(double AX, double AY, TQuarnTableCell*& ACell) const;
  TQuarnTableCell* HitWidth(double AWidth) const;
  double TopBorderMaxSize(bool AIsInside) const;
  double BottomBorderMaxSize(bool AIsInside) const;

  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t v) { FIndex = v; }
  TQuarnTable* Table() const { return FTable; }
  double Height() const { return FHeight; }
  void SetHeight(double v) { FHeight = v; }
  // The stored height (from the file or the editor), in points; 0 when the row has none.
  double AHeight() const { return ExtraRecord() ? ExtraRecord()->AHeight : 0; }
  void SetAHeight(double v) {
    if (v != 0 || std::signbit(v) || ExtraRecord()) OwnExtra().AHeight = v;
  }
  float PixY1() const { return FPixY1; }
  void SetPixY1(float v) { FPixY1 = v; }
  float PixY2() const { return FPixY2; }
  void SetPixY2(float v) { FPixY2 = v; }
  bool RptData() const { return FRptData; }
  void SetRptData(bool v) { FRptData = v; }
  TQuarnTableRowProps* Props() const {
    const Extra* extra = ExtraRecord();
    return extra ? extra->Props.get() : reinterpret_cast<TQuarnTableRowProps*>(FPropsOrExtra);
  }
  uint16_t CnfStyle() const { return FCnfStyle; }
  void SetCnfStyle(uint16_t v) { FCnfStyle = v; }
  bool Permission() const { return FPermission; }
  void SetPermission(bool v) { FPermission = v; }
  // AHeight is the row's exact height rather than its least one.
  bool HeightExact() const { return FHeightExact; }
  void SetHeightExact(bool v) { FHeightExact = v; }
  // A header row: one of the table's first rows, shown again at the top of every page the table
  // continues on.
  bool RepeatHeader() const { return FRepeatHeader; }
  void SetRepeatHeader(bool v) { FRepeatHeader = v; }
  // A row kept whole on one page: one that a page would part goes to the next page instead, unless
  // it is taller than a page.
  bool CantSplit() const { return FCantSplit; }
  void SetCantSplit(bool v) { FCantSplit = v; }
  // Room left empty before the first cell and after the last (grid columns the row skips), in
  // points.
  double WidthBefore() const { return SkipsRecord() ? SkipsRecord()->WidthBefore : 0; }
  void SetWidthBefore(double v) {
    if (v != 0 || SkipsRecord()) OwnSkips().WidthBefore = v;
  }
  double WidthAfter() const { return SkipsRecord() ? SkipsRecord()->WidthAfter : 0; }
  void SetWidthAfter(double v) {
    if (v != 0 || SkipsRecord()) OwnSkips().WidthAfter = v;
  }
  // How many grid columns the row skips before its first cell (WidthBefore is their width).
  int32_t GridBefore() const { return SkipsRecord() ? SkipsRecord()->GridBefore : 0; }
  void SetGridBefore(int32_t v) {
    if (v > 0 || SkipsRecord()) OwnSkips().GridBefore = v > 0 ? v : 0;
  }

 protected:
  void Notify(TQuarnTableCell* AItem, TListNotification AAction) override;

 private:
  double BorderMaxSize(bool AIsInside, bool ATop) const;

  // The small fields first, packed behind the list's own: the flags in one byte, so that the
  // style flags and the index fill the rest of the list's last word (a document holds a row
  // object for every table row).
  bool FRptData : 1 = false;
  bool FPermission : 1 = false;
  bool FHeightExact : 1 = false;
  bool FRepeatHeader : 1 = false;
  bool FCantSplit : 1 = false;
  uint16_t FCnfStyle = 0;
  int32_t FIndex = -1;
  float FPixY1 = 0;
  float FPixY2 = 0;
  TQuarnTable* FTable;
  // The height the last layout measured, in points.
  double FHeight = 0;
  // What fewer rows have lives in a record made when one is set, which then holds the row's
  // border record too: a stored height (Extra), and the grid columns a row skips before its
  // first cell with the room left on either side (Skips, which holds a height as well). A row
  // with a stored height only takes the small record.
  struct Extra {
    std::unique_ptr<TQuarnTableRowProps> Props;
    double AHeight = 0;
  };
  struct Skips : Extra {
    double WidthBefore = 0;
    double WidthAfter = 0;
    int32_t GridBefore = 0;
  };
  Extra* ExtraRecord() const {
    return (FPropsOrExtra & kExtraTag) ? reinterpret_cast<Extra*>(FPropsOrExtra & ~kTagBits) : nullptr;
  }
  Skips* SkipsRecord() const {
    return (FPropsOrExtra & kTagBits) == kTagBits ? reinterpret_cast<Skips*>(FPropsOrExtra & ~kTagBits)
                                                  : nullptr;
  }
  Extra& OwnExtra();
  Skips& OwnSkips();
  // Frees the border record (and makes the row's own one ABorders, which it then owns).
  void SetPropsRecord(TQuarnTableRowProps* AProps);
  // The border record and the rarer fields share one word: the border record's address (or nil)
  // while the row has none of them, else the address of the record holding them with its lowest
  // bit set, and the next one set too when that record is a Skips. A row keeps to the
  // allocator's 64-byte bin.
  static constexpr uintptr_t kExtraTag = 1;
  static constexpr uintptr_t kSkipsTag = 2;
  static constexpr uintptr_t kTagBits = kExtraTag | kSkipsTag;
  uintptr_t FPropsOrExtra = 0;
};

class TQuarnTableRows : public ObjectList<TQuarnTableRow> {
 public:
  explicit TQuarnTableRows(TQuarnTable* ATable) : ObjectList(true), FTable(ATable) {}
  ~TQuarnTableRows() override { Clear(); }

  using ObjectList::Add;
  using ObjectList::Insert;
  TQuarnTableRow* Add();
  TQuarnTableRow* Insert(int32_t AIndex);
  TQuarnTableRow* Last() const { return Empty() ? nullptr : ObjectList::Last(); }
  TQuarnTableRow* GetItems(int32_t AIndex) const { return Items(AIndex); }
  void ClearContent();
  void Assign(const TQuarnTableRows* ARows, bool AAssignText);
  void Assign(const TQuarnTableRows* ARows, int32_t ARow1, int32_t ARow2, bool AAssignText);
  TQuarnTable* Table() const { return FTable; }

 protected:
  void Notify(TQuarnTableRow* AItem, TListNotification AAction) override;

 private:
  TQuarnTable* FTable;
};

class TQuarnTable : public TQuarnLogParaItem {
 public:
  // A table of the list AParent (not added to it), counted in the enclosing tables.
  explicit TQuarnTable(TQuarnLogParas* AParent);
  ~TQuarnTable() override;

  // --- item slots ----------------------------------------------------------------------------
  UString GetPlainText() const override;
  UString GetFileText() const override;
  TQuarnLogParaType Type_() const override { return alptTable; }
  void Clone(TQuarnLogParas* AParas) const override;
  void Clone(TQuarnLogParas* AParas, const TQuarnLogPos* ALogPos1,
             const TQuarnLogPos* ALogPos2) const override;
  void ClearRows() override {}
  void FormatAll(const TQuarnCHPX* ACHPX) override;
  void FormatRange(const TQuarnCHPX* ACHPX, int32_t CP1, int32_t CP2) override;
  void FormatAllUncond(const TQuarnCHPX* ACHPX) override;
  int32_t EndOfParaPos() const override;
  void CombineCharRuns() override;
  double PixHeight() const override;
  double PixWidth() const override;

  // --- structure -----------------------------------------------------------------------------
  int32_t Count() const;
  TQuarnTableRow* GetRows(int32_t AIndex) const;
  TQuarnTableCell* GetCells(int32_t ACol, int32_t ARow) const;
  TQuarnTableCell* FirstCell() const;
  TQuarnTableCell* LastCell() const;
  TQuarnLogPara* FirstPara() const;
  TQuarnLogPara* LastPara() const;
  TQuarnLogPara* LastRowCell0LastPara() const;
  TQuarnTableRow* LastRow() const;
  int32_t Level() const;
  bool Empty() const;
  int32_t MaxCells() const;
  TQuarnTable* IsTableInParas(const TQuarnLogParas* AParas);
  // The cell whose list holds this table, or nil for a table outside tables.
  TQuarnTableCell* ParentCell() const;
  // Moves the table to another list (cell merging and list snatching), keeping the nested
  // counts of the enclosing tables right on both sides.
  void SetParent(TQuarnLogParas* AParas);
  // The root data of the list holding the table, as it was when the table came into the list.
  TQuarnRootData* ListRootData() const { return FListRoot; }

  // --- building and editing ------------------------------------------------------------------
  // Lets each cell of the row share the property record of the cell above it (starting at the
  // same grid column) or, failing that, of the cell before it, where they hold the same values.
  // Rows appended at the end share by themselves once two more rows follow them (by then the
  // readers have set the bottom borders the next row's top borders set).
  void ShareCellProps(int32_t ARow);
  TQuarnTableRow* Add();
  TQuarnTableRow* Insert(int32_t AIndex);
  TQuarnTableRow* AddRow();
  TQuarnTableRow* AddRow(int32_t ACols);
  void AddRows(int32_t ACols, int32_t ARows);
  void SetDimension(int32_t ACols, int32_t ARows);
  TQuarnTableRow* Append();
  TQuarnTableRow* InsertRow(TQuarnTableCell* ACell, bool AAbove);
  void InsertCol(TQuarnTableCell* ACell, bool ALeft);
  void DeleteRow(int32_t ARow);
  void DeleteRow(TQuarnTableCell* ACell);
  void DeleteCol(TQuarnTableCell* ACell, bool AKeepSize);
  void DeleteCol(int32_t ACol, int32_t ARow, bool AKeepSize);
  void MergeCells(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
  void SetEmpty(TQuarnTableCell* ACell1, TQuarnTableCell* ACell2);
  void Assign(const TQuarnTable* ATable, bool AAssignText);
  void Assign(const TQuarnTable* ATable, int32_t ARow1, int32_t ARow2, bool AAssignText);
  void ApplyRevision(const TQuarnRevisionData* ARevision);
  void MakeDirty(TQuarnLogPara* APara);

  // --- widths and heights --------------------------------------------------------------------
  double CalculatedWidth() const;
  void SetWidth(double AWidth);
  void SetWidthPercent(double APercent);
  void SetHeightPercent(double APercent);
  void SetColWidth(int32_t ACol, double AWidth);
  // Always 0: callers size columns from their own widths.
  double GetColWidth(int32_t /*ACol*/) const { return 0; }
  void SetColDeltaWidth(int32_t Index, double AX, double Value);
  void AutoSizeColumns();
  double ColPaginatedPixWidth(int32_t ACol) const;
  double PixWidth2() const;

  // --- selection and hit tests ----------------------------------------------------------------
  void Select(bool ASelect);
  void Select(int32_t ARow1, int32_t ARow2);
  void Select(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
  void Select(int32_t ACol);
  void SetWithinTable(int32_t& ACol, int32_t& ARow) const;
  TQuarnTableRow* Hit(double AY, int32_t AFirst, int32_t ALast) const;
  TQuarnLogParas* Hit(double AX, double AY, int32_t AFirst, int32_t ALast) const;

  // --- fields ----------------------------------------------------------------------------------
  TQuarnTAPX* TAPX() const { return FTAPX.get(); }
  TQuarnTableRows* Rows() const { return FRows.get(); }
  double YPos() const { return FYPos; }
  void SetYPos(double v) { FYPos = v; }
  bool AnySelected() const { return FAnySelected; }
  int32_t NestedCount() const { return FNestedCount; }
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  void* ReportData() const { return FReportData; }
  void SetReportData(void* v) { FReportData = v; }
  const TQuarnFloatResEvent& ParentWidth() const { return FParentWidth; }
  void SetParentWidth(TQuarnFloatResEvent v) { FParentWidth = std::move(v); }
  double MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(double v) { FMaxWidth = v; }
  // Fixed layout keeps the columns as given; otherwise they fit the content within the text width.
  // Which conditional parts of the table style apply (the QuarnLook flags).
  uint16_t Look() const { return FLook; }
  void SetLook(uint16_t v) { FLook = v; }
  // Whether the table style makes the first row a header row: the first-row part of the nearest
  // style of the based-on chain that states any parts says so, and the look applies that part.
  bool StyleMarksHeaderRow() const;
  bool FixedLayout() const { return FFixedLayout; }
  void SetFixedLayout(bool v) { FFixedLayout = v; }
  // The columns are the widths the cells prefer, not a layout a producer resolved for a page: an
  // autofit table of such columns wider than its room gives way to the room, all columns alike.
  bool PreferredColumns() const { return FPreferredColumns; }
  void SetPreferredColumns(bool v) { FPreferredColumns = v; }
  // The cells of each row stand from right to left: the first cell at the right.
  bool RightToLeft() const { return FRightToLeft; }
  void SetRightToLeft(bool v) { FRightToLeft = v; }
  // The table's left border stands at its indent and the first cell's text a cell margin further
  // in. Otherwise (the default) the first cell's text stands at the indent and the border stands
  // out by the cell margin, so the text lines up with the paragraphs around the table: what
  // documents of the older word-processing conventions, and the other formats read here, expect.
  bool EdgeAtIndent() const { return FEdgeAtIndent; }
  void SetEdgeAtIndent(bool v) { FEdgeAtIndent = v; }
  // The indent that stands the first cell's text where layout draws it, as the formats without
  // the border-at-indent convention state it: the indent, with the first cell's left margin added
  // for a left-aligned, left-to-right, non-floating table whose border stands at its indent.
  // Points; 0 for an indent that is not finite.
  double TextIndent() const;
  // Where the last layout put the table's left edge past its indent (centred or right-aligned
  // tables), in points.
  double LayoutLeft() const { return FLayoutLeft; }
  void SetLayoutLeft(double v) { FLayoutLeft = v; }

 private:
  void CountNested(int32_t ADelta) const;
  void RepairMerges();
  void MergeVertical(int32_t ACol1, int32_t r1, int32_t r2);

  std::unique_ptr<TQuarnTAPX> FTAPX;
  std::unique_ptr<TQuarnTableRows> FRows;
  double FYPos = 0;
  bool FAnySelected = false;
  int32_t FNestedCount = 0;
  UString FName;
  void* FReportData = nullptr;
  TQuarnFloatResEvent FParentWidth;
  double FMaxWidth = 0;
  bool FFixedLayout = false;
  bool FPreferredColumns = false;
  bool FRightToLeft = false;
  bool FEdgeAtIndent = false;
  // Set while the width of an auto-width table is being summed, so a percent-width cell of
  // that table does not ask for the width it is part of.
  mutable bool FInCalcWidth = false;
  uint16_t FLook = 0;
  double FLayoutLeft = 0;
  // The root data of the list holding the table, which its cells' lists answer (they keep their
  // row instead): a table stays in one document.
  TQuarnRootData* FListRoot = nullptr;
};

// The open tables of a reader, innermost on top; it owns none of them.
class TQuarnTableStack {
 public:
  void Push(TQuarnTable* ATable) { FItems.push_back(ATable); }
  TQuarnTable* Pop();
  TQuarnTable* Peek() const { return FItems.empty() ? nullptr : FItems.back(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

 private:
  std::vector<TQuarnTable*> FItems;
};

// A plain list of cells (selected cells, report cell lists); it owns none of them.
class TQuarnTableCellList : public ObjectList<TQuarnTableCell> {
 public:
  TQuarnTableCellList() : ObjectList(false) {}
  TQuarnTableCell* GetItems(int32_t AIndex) const { return Items(AIndex); }
};

// The item of AList that holds APara: the paragraph itself, or the table (at any depth) whose
// cell holds it; nullptr when APara lies outside AList.
TQuarnLogParaItem* ItemIn(TQuarnLogPara* APara, const TQuarnLogParas* AList);

}  // namespace quarn
