// The table tree, its editing, widths, borders, hit tests and reading-order walk.
#include "model/text/tables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/exception.h"
#include "base/number_utils.h"
#include "model/core/border_styles.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {

// Nesting deeper than this is not a document a reader would build; climbs stop there.
constexpr int32_t kMaxNesting = 10000;
// AddRow clamps its column count to 1 through this limit, so a request for 100 columns makes 63
// cells.
constexpr int32_t kMaxCellsPerRow = 63;
constexpr int32_t kMaxRowsPerCall = 32767;
// Cell edges are sums of doubles, so two edges meant to meet can differ in the last digits;
// comparisons of widths and positions allow this much.
constexpr double kWidthEps = 0.00001;

// Multiplies the stored width of every cell of a row, keeping each width's type.
void ScaleRowWidths(TQuarnTableRow* ARow, double AFactor) {
  // Works on the property records directly, because SetWidth of the cell would turn a percentage
  // into points. Props() gives the cell a record of its own first, so cells in other rows that
  // shared it keep their widths.
  for (TQuarnTableCell* c : *ARow) c->Props()->SetWidth(c->Props()->Width() * AFactor);
}

// Answers null for a null item, an item in no list, the first item of a list, and an index beyond
// the list's end.
TQuarnLogParaItem* ItemBefore(const TQuarnLogParaItem* AItem) {
  TQuarnLogParas* l = AItem ? AItem->Paras() : nullptr;
  if (!l || AItem->Index() <= 0 || AItem->Index() > l->Count()) return nullptr;
  return l->Items(AItem->Index() - 1);
}

}  // namespace

// --- TQuarnTableCell ---------------------------------------------------------------------------

namespace {

// The hook a property record calls when a border side changes. AOwner is the cell last given to
// the record, which is why Props() names the owner again before handing the record out.
void CellBorderChanged(void* AOwner, TQuarnDocPropBorder* ABorder, bool ALeft, bool ATop, bool ARight,
                       bool ABottom) {
  static_cast<TQuarnTableCell*>(AOwner)->BorderChanged(ABorder, ALeft, ATop, ARight, ABottom);
}

// Lets go of a cell's hold on its property record: the last holder frees it.
void ReleaseCellProps(TQuarnTableCellProps* AProps, uint16_t& AShares) {
  // FShares counts the holders beyond the first, so 0 means a single holder. With three cells on
  // one record it is 2; the first two releases lower it to 1 and 0, and the third deletes the
  // record.
  if (AShares > 0)
    --AShares;
  else
    delete AProps;
}

}  // namespace

// The cell starts with a property record of its own and no edges record. The word FPropsOrEdges
// then holds the plain record address with its tag bit clear; the first layout value that needs an
// edges record moves the property pointer into that record.
TQuarnTableCell::TQuarnTableCell(TQuarnTableRow* ARow) : TQuarnLogParas(*this, ARow) {
  auto props = std::make_unique<TQuarnTableCellProps>();
  props->SetBorderSideHook(CellBorderChanged, this);
  FPropsOrEdges = reinterpret_cast<uintptr_t>(props.release());
}

// Every table cell of a document is one of these: the list and the cell's fields share one block,
// of the host's allocator's 64-byte class.
static_assert(sizeof(void*) != 8 || sizeof(TQuarnTableCell) <= 64);
// The word holding either record keeps its lowest bit for the tag.
static_assert(alignof(TQuarnTableCellProps) > 1);

TQuarnTableCell::~TQuarnTableCell() {
  // The paragraphs go while the cell is whole: they reach it through their list.
  CloseList();
  // Fetched before the edges are let go: once a cell has an edges record, the property pointer is
  // stored there and would vanish with it. The two records have separate share counts, so each is
  // released by its own.
  TQuarnTableCellProps* props = PropsRecord();
  if (Edges* e = EdgesRecord(); e && e->Shares > 0)
    --e->Shares;
  else
    delete e;
  ReleaseCellProps(props, props->FShares);
}

namespace {
// The same value to the bit, so that a shared edge reads back as exactly what was set.
bool SameBits(double A, double B) { return std::bit_cast<uint64_t>(A) == std::bit_cast<uint64_t>(B); }
}  // namespace

// Gives an edges record that may be written: a new one if the cell has none, a copy if others
// share it, else the one it has. FShares of the properties stays as it is, since that counts cells
// and the same cells still hold the record.
TQuarnTableCell::Edges& TQuarnTableCell::OwnEdges() {
  Edges* e = EdgesRecord();
  if (!e) {
    e = new Edges;
    e->Props = PropsRecord();
    SetEdgesRecord(e);
  } else if (e->Shares > 0) {
    auto* own = new Edges{e->X1, e->X2, e->Width, 0, e->Props};
    --e->Shares;
    e = own;
    SetEdgesRecord(e);
  }
  return *e;
}

// Swaps the property record of a cell that already has an edges record; without one it must not be
// called. A shared edges record is copied rather than changed, as writing its Props would hand the
// new properties to the other cells too.
void TQuarnTableCell::SetLaidOutPropsRecord(TQuarnTableCellProps* AProps) const {
  Edges* e = EdgesRecord();
  if (e->Props == AProps) return;
  // The other holders of a shared edges record keep the former property record.
  if (e->Shares > 0) {
    auto* own = new Edges{e->X1, e->X2, e->Width, 0, AProps};
    --e->Shares;
    FPropsOrEdges = reinterpret_cast<uintptr_t>(own) | kEdgesTag;
    return;
  }
  e->Props = AProps;
}

// First half of setting a cell's edges; SetPixX2 is the second. A cell that joins the record above
// here reads that cell's right edge until SetPixX2 either finds the same value and stays, or
// splits off. The record above must have the default layout width, because a cell without a record
// has that width and joining must not change it.
void TQuarnTableCell::SetSharedPixX1(double v) {
  if (SameBits(PixX1(), v)) return;
  // A cell laid out for the first time starts from the record of the cell above, when that one
  // starts at the same place, rather than making one of its own that SetPixX2 would then drop.
  if (!EdgesRecord()) {
    if (Edges* e = EdgesAbove();
        e && SameBits(e->X1, v) && SameBits(e->Width, Edges{}.Width) && e->Shares < UINT32_MAX) {
      ++e->Shares;
      SetEdgesRecord(e);
      return;
    }
  }
  OwnEdges().X1 = v;
}

// An unshared record is written in place. A shared or absent one is replaced by an own record only
// if the value differs, so laying out a regular table again allocates nothing. With both edges now
// known, the cell then tries to go over to the record of the cell above.
void TQuarnTableCell::SetPixX2(double v) {
  if (Edges* e = EdgesRecord(); e && e->Shares == 0)
    e->X2 = v;
  else if (!SameBits(PixX2(), v))
    OwnEdges().X2 = v;
  ShareEdgesAbove();
}

// A cell without an edges record counts as having the default width, so setting the default on it
// creates no record.
void TQuarnTableCell::SetLayoutWidth(double v) {
  const Edges* e = EdgesRecord();
  if (!SameBits(e ? e->Width : Edges{}.Width, v)) OwnEdges().Width = v;
}

void TQuarnTableCell::ForgetLayoutWidth() { SetLayoutWidth(Edges{}.Width); }

// Finds the edges record of the cell with the same index in the row above, going by position in
// the row and not by grid column. It answers one only if that cell holds the same property record,
// since joining the edges also takes over the property pointer inside them. The row index is
// checked against the table because a row may not be numbered or inserted yet.
TQuarnTableCell::Edges* TQuarnTableCell::EdgesAbove() const {
  const TQuarnTableRow* row = Row();
  const TQuarnTable* table = row ? row->Table() : nullptr;
  const int32_t r = row ? row->Index() : -1;
  if (!table || r <= 0 || r >= table->Count() || FIndex < 0) return nullptr;
  const TQuarnTableRow* up = table->Rows()->Raw()[size_t(r - 1)];
  if (FIndex >= up->Count()) return nullptr;
  // Cells sharing an edges record share their property record too: it is kept there.
  Edges* e = up->Raw()[size_t(FIndex)]->EdgesRecord();
  return e && e->Props == PropsRecord() ? e : nullptr;
}

// Drops the cell's own edges for the equal record above. Both records point to the same
// properties, so no property count changes. The count is checked against its maximum first, as one
// more holder would wrap it to 0 and the record would be freed while in use.
void TQuarnTableCell::ShareEdgesAbove() {
  Edges* own = EdgesRecord();
  if (!own || own->Shares > 0) return;
  Edges* e = EdgesAbove();
  if (!e || e == own || e->Shares == UINT32_MAX || !SameBits(e->X1, own->X1) || !SameBits(e->X2, own->X2) ||
      !SameBits(e->Width, own->Width))
    return;
  delete own;
  ++e->Shares;
  SetEdgesRecord(e);
}

// The way to a record that may be changed: a shared one is copied first, so that the change stays
// in this cell. Code that just reads uses PropsRecord, because a read through here would split the
// record and lose the saving.
TQuarnTableCellProps* TQuarnTableCell::Props() const {
  TQuarnTableCellProps* props = PropsRecord();
  if (props->FShares > 0) props = CopyProps(props);
  // The record may have been shared since its hook was last given an owner.
  props->SetBorderSideOwner(const_cast<TQuarnTableCell*>(this));
  return props;
}

// FGridSpan and FPermId are copied by hand beside Assign, which is also how Assign of the cell
// treats the span. The hook is attached after the values are in, so filling the copy does not
// reach BorderChanged. The shared record then has one holder fewer.
TQuarnTableCellProps* TQuarnTableCell::CopyProps(TQuarnTableCellProps* AShared) const {
  auto own = std::make_unique<TQuarnTableCellProps>();
  own->Assign(AShared);
  own->FGridSpan = AShared->FGridSpan;
  own->FPermId = AShared->FPermId;
  own->SetBorderSideHook(CellBorderChanged, const_cast<TQuarnTableCell*>(this));
  SetPropsRecord(own.get());
  --AShared->FShares;
  return own.release();
}

// Moves this cell onto ACell's property record if both say the same, and answers whether they
// share one afterwards. Span and permission id are compared apart from Equal, since sharing would
// otherwise change them unnoticed. The word is pointed at the new record before the old one is
// released, which may delete it.
bool TQuarnTableCell::ShareProps(const TQuarnTableCell* ACell) {
  if (!ACell || ACell == this) return false;
  TQuarnTableCellProps* other = ACell->PropsRecord();
  TQuarnTableCellProps* props = PropsRecord();
  if (other == props) return true;
  if (other->FShares == UINT16_MAX || !props->Equal(other) || props->FGridSpan != other->FGridSpan ||
      props->FPermId != other->FPermId)
    return false;
  SetPropsRecord(other);
  ReleaseCellProps(props, props->FShares);
  ++other->FShares;
  return true;
}

TQuarnTable* TQuarnTableCell::Table() const { return Row() ? Row()->Table() : nullptr; }

int32_t TQuarnTableCell::GridSpan() const { return PropsRecord()->FGridSpan; }

// A span of 1 or less is stored as 0, and code that adds up columns reads it as max(1, span). The
// comparison comes before Props(), so setting the value a cell already has does not split a shared
// record.
void TQuarnTableCell::SetGridSpan(int32_t v) {
  const int32_t span = v <= 1 ? 0 : v;
  if (span != PropsRecord()->FGridSpan) Props()->FGridSpan = span;
}

int32_t TQuarnTableCell::PermId() const { return PropsRecord()->FPermId; }

void TQuarnTableCell::SetPermId(int32_t v) {
  if (v != PropsRecord()->FPermId) Props()->FPermId = v;
}

void TQuarnTableCell::DirtyPara(TQuarnLogPara* APara) {
  if (Row()) Row()->MakeDirty(APara);
}

// Neighbouring cells state one common line twice, so a new left border is also written as the
// right border of the cell before, and a new top border as the bottom border of the cell above.
// Right and bottom changes are not passed on, which keeps the neighbour's own notification from
// coming back here. The cell above is found by index, not by grid column.
void TQuarnTableCell::BorderChanged(TQuarnDocPropBorder* ABorder, bool ALeft, bool ATop, bool, bool) {
  if (!ABorder || !Row()) return;
  if (ALeft && FIndex > 0 && FIndex <= Row()->Count() - 1)
    Row()->Items(FIndex - 1)->Props()->AddBorderRight()->Assign(ABorder);
  if (ATop && Table()) {
    TQuarnTableRows* rows = Table()->Rows();
    int32_t r = Row()->Index() - 1;
    if (r >= 0 && r < rows->Count() && FIndex < rows->Items(r)->Count())
      rows->Items(r)->Items(FIndex)->Props()->AddBorderBottom()->Assign(ABorder);
  }
}

TQuarnLogPara* TQuarnTableCell::FirstPara() { return Paras()->First(); }
TQuarnLogPara* TQuarnTableCell::LastPara() { return Paras()->Last(); }

// Next cell in row order, covered cells included, passing over rows without cells; null after the
// last. The cell must belong to a row of a table.
TQuarnTableCell* TQuarnTableCell::NextCell() {
  if (FIndex + 1 < Row()->Count()) return Row()->Items(FIndex + 1);
  TQuarnTableRows* rows = Table()->Rows();
  for (int32_t r = Row()->Index() + 1; r < rows->Count(); ++r)
    if (!rows->Items(r)->Empty()) return rows->Items(r)->Items(0);
  return nullptr;
}

TQuarnTableCell* TQuarnTableCell::PrevCell() {
  if (FIndex > 0 && FIndex <= Row()->Count()) return Row()->Items(FIndex - 1);
  TQuarnTableRows* rows = Table()->Rows();
  // The row index is held to the row count, so a row whose number is beyond the table's end starts
  // the search at the last row.
  for (int32_t r = std::min(Row()->Index(), rows->Count()) - 1; r >= 0; --r)
    if (!rows->Items(r)->Empty()) return rows->Items(r)->Last();
  return nullptr;
}

// Looks down the same index for a cell that no vertical merge covers. GetCells clamps the index,
// so from the fifth cell of a row the walk enters a two-cell row at its second cell.
TQuarnTableCell* TQuarnTableCell::NextCellDown() {
  TQuarnTableRows* rows = Table()->Rows();
  for (int32_t r = Row()->Index() + 1; r < rows->Count(); ++r) {
    TQuarnTableCell* c = rows->Items(r)->GetCells(FIndex);
    if (c && !c->GetMerged()) return c;
  }
  return nullptr;
}

TQuarnTableCell* TQuarnTableCell::NextCellUp() {
  TQuarnTableRows* rows = Table()->Rows();
  for (int32_t r = std::min(Row()->Index(), rows->Count()) - 1; r >= 0; --r) {
    TQuarnTableCell* c = rows->Items(r)->GetCells(FIndex);
    if (c && !c->GetMerged()) return c;
  }
  return nullptr;
}

// Nearest cell to the left that is not covered, or null when there is none; the walks in reading
// order use it to step over cells that show nothing.
TQuarnTableCell* TQuarnTableCell::NextCellLeft() {
  for (int32_t i = std::min(FIndex, Row()->Count()) - 1; i >= 0; --i)
    if (!Row()->Items(i)->GetMerged()) return Row()->Items(i);
  return nullptr;
}

TQuarnTableCell* TQuarnTableCell::NextCellRight() {
  for (int32_t i = FIndex + 1; i < Row()->Count(); ++i)
    if (!Row()->Items(i)->GetMerged()) return Row()->Items(i);
  return nullptr;
}

// Reading order goes through the cells that show content: a cell covered by a vertical merge
// holds nothing and is passed over. After the table's last cell the walk continues after the
// table in the list that holds it, climbing out of as many nested tables as end their cells.
TQuarnLogPara* TQuarnTableCell::NextPara(TQuarnLogParaItem* AItem) {
  // An item counts as the starting point only if it lies in this cell's own list. Otherwise the
  // cell is treated as finished and the search goes on to its right.
  if (AItem && AItem->Paras() == Paras())
    if (TQuarnLogPara* p = Paras()->Next(AItem)) return p;
  for (TQuarnTableCell* c = NextCellRight(); c; c = c->NextCellRight())
    if (TQuarnLogPara* p = c->FirstPara()) return p;
  TQuarnTable* t = Table();
  TQuarnTableRows* rows = t->Rows();
  for (int32_t r = Row()->Index() + 1; r < rows->Count(); ++r)
    for (TQuarnTableCell* c : *rows->Items(r))
      if (!c->GetMerged())
        if (TQuarnLogPara* p = c->FirstPara()) return p;
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  // A list with an iterator lets that iterator go on from this table, which is how the climb out
  // of nested tables happens; a plain list just answers the item after the table.
  if (outer->Iterator()) return outer->Iterator()->NextPara(t);
  return outer->Next(t);
}

// The mirror of NextPara: a table met going back is entered at its last paragraph, so a walk
// backwards visits exactly the paragraphs a walk forwards does.
TQuarnLogPara* TQuarnTableCell::PrevPara(TQuarnLogParaItem* AItem) {
  if (AItem && AItem->Paras() == Paras())
    if (TQuarnLogPara* p = Paras()->Prev(AItem)) return p;
  for (TQuarnTableCell* c = NextCellLeft(); c; c = c->NextCellLeft())
    if (TQuarnLogPara* p = c->LastPara()) return p;
  TQuarnTable* t = Table();
  TQuarnTableRows* rows = t->Rows();
  for (int32_t r = std::min(Row()->Index(), rows->Count()) - 1; r >= 0; --r) {
    TQuarnTableRow* row = rows->Items(r);
    for (int32_t i = row->Count() - 1; i >= 0; --i)
      if (!row->Items(i)->GetMerged())
        if (TQuarnLogPara* p = row->Items(i)->LastPara()) return p;
  }
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  if (outer->Iterator()) return outer->Iterator()->PrevPara(t);
  return outer->Prev(t);
}

// Moves down instead of along the row: the rest of this cell, then the nearest uncovered cell
// below, then what follows the table. Cells to the right are left out. If the cell below has no
// paragraph, the walk leaves the table without trying further rows.
TQuarnLogPara* TQuarnTableCell::NextRow(TQuarnLogParaItem* AItem) {
  if (AItem && AItem->Paras() == Paras())
    if (TQuarnLogPara* p = Paras()->Next(AItem)) return p;
  if (TQuarnTableCell* c = NextCellDown())
    if (TQuarnLogPara* p = c->FirstPara()) return p;
  TQuarnTable* t = Table();
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  if (outer->Iterator()) return outer->Iterator()->NextRow(t);
  return outer->Next(t);
}

// Going up: the item above in the cell, else the cell above, else what lies above the table,
// where a table met going up is entered at the first cell of its last row.
TQuarnLogPara* TQuarnTableCell::PrevRow(TQuarnLogParaItem* AItem) {
  if (AItem && AItem->Paras() == Paras()) {
    // The item before may be a table, which is entered from below. If that table gives no
    // paragraph, the search goes on to the cell above.
    if (TQuarnLogParaItem* before = ItemBefore(AItem)) {
      if (before->Type_() == alptPara) return before->AsPara();
      if (TQuarnLogPara* p = before->AsTable()->LastRowCell0LastPara()) return p;
    }
  }
  if (TQuarnTableCell* c = NextCellUp())
    if (TQuarnLogPara* p = c->LastPara()) return p;
  TQuarnTable* t = Table();
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  // If the table lies in a cell, that cell continues the climb with this table as its item, so the
  // item above the table is tried before the outer cell above.
  if (outer->Cell()) return outer->Cell()->PrevRow(t);
  if (TQuarnLogParaItem* before = ItemBefore(t)) {
    if (before->Type_() == alptPara) return before->AsPara();
    return before->AsTable()->LastRowCell0LastPara();
  }
  return nullptr;
}

// Copies the cell's state, and its text on request. The target goes through Props() so that cells
// sharing its record are not changed, while the source is read through PropsRecord and keeps its
// sharing. Assign leaves out the span, which is copied by hand. FPermId stays that of this cell.
void TQuarnTableCell::Assign(const TQuarnTableCell* ACell, bool AAssignText) {
  if (!ACell || ACell == this) return;
  FFlags = ACell->FFlags;
  FAlignVert = ACell->FAlignVert;
  FAlignVertSet = ACell->FAlignVertSet;
  FCnfStyle = ACell->FCnfStyle;
  TQuarnTableCellProps* props = Props();
  props->Assign(ACell->PropsRecord());
  props->FGridSpan = ACell->PropsRecord()->FGridSpan;
  FReadOnly = ACell->FReadOnly;
  if (AAssignText) {
    Paras()->Assign(ACell->Paras(), true);
  } else {
    // Without text the cell gets one paragraph with one run, so that a position can still stand in
    // it.
    Paras()->Clear();
    Paras()->_Add()->Runs()->Add();
  }
}

// Makes an empty cell that looks like this one: one paragraph without text that takes the
// character properties of the last run and the paragraph properties of the last paragraph. Typing
// in a new row or column thus goes on in the same format. No merge state is copied, which is why
// the callers that insert clones run RepairMerges. The caller owns the result.
TQuarnTableCell* TQuarnTableCell::Clone(TQuarnTableRow* ARow) const {
  auto cell = std::make_unique<TQuarnTableCell>(ARow);
  TQuarnLogPara* last = Paras()->Last();
  TQuarnLogPara* p = cell->Paras()->_Add();
  p->AppendTextUncond(last && last->CRLast() ? last->CRLast()->CHPX() : nullptr, UString());
  if (last && last->PAPX()) p->SetPAPX(last->PAPX());
  cell->Props()->Assign(PropsRecord());
  return cell.release();
}

void TQuarnTableCell::ClearContent() { Paras()->Clear(); }

// Positive when ACell comes after this cell, negative when before, 0 for the same cell. Within a
// row it is the difference of the indexes, otherwise that of the rows alone: from row 1 to row 3
// it is 2, whatever the columns. A null cell or one of another table throws.
int32_t TQuarnTableCell::Compare(const TQuarnTableCell* ACell) const {
  if (!ACell || ACell->Table() != Table()) throw Exception("Cell is not in the same table");
  if (ACell->Row() == Row()) return ACell->FIndex - FIndex;
  return ACell->Row()->Index() - Row()->Index();
}

TQuarnTableCell* TQuarnTableCell::ParentCell() const {
  TQuarnTable* t = Table();
  return t ? t->ParentCell() : nullptr;
}

TQuarnTableCell* TQuarnTableCell::ParentCell(int32_t ALevel) const {
  TQuarnTable* t = nullptr;
  return ParentCell(ALevel, t);
}

// Climbs to the enclosing cell at nesting level ALevel, where 1 is the outermost table. ATable
// receives the last table left on the way, the one lying directly in the cell answered: from a
// cell at level 3 to level 1 it is the table of level 2. If the cell is already at ALevel, it is
// answered itself and ATable stays untouched. A level below 1 or deeper than the cell gives null.
TQuarnTableCell* TQuarnTableCell::ParentCell(int32_t ALevel, TQuarnTable*& ATable) const {
  if (ALevel < 1) return nullptr;
  const TQuarnTableCell* c = this;
  int32_t level = Table() ? Table()->Level() : 1;
  if (ALevel > level) return nullptr;
  for (int32_t guard = 0; c && level > ALevel && guard < kMaxNesting; ++guard, --level) {
    ATable = c->Table();
    c = c->ParentCell();
  }
  return const_cast<TQuarnTableCell*>(c);
}

// The outermost table around this cell, or the cell's own table if that is not nested.
TQuarnTable* TQuarnTableCell::RootPara() const {
  TQuarnTable* t = Table();
  for (int32_t guard = 0; t && t->ParentCell() && guard < kMaxNesting; ++guard) t = t->ParentCell()->Table();
  return t;
}

bool TQuarnTableCell::IsLeft() const { return FIndex == 0; }
bool TQuarnTableCell::IsRight() const { return Row() && FIndex == Row()->Count() - 1; }

// True for the empty paragraph that closes a cell right after a nested table. It needs at least
// two items, so a cell with nothing but one empty paragraph does not qualify.
bool TQuarnTableCell::LastParaIsAutoHidden() const {
  int32_t n = Paras()->Count();
  if (n < 2) return false;
  TQuarnLogParaItem* last = Paras()->Items(n - 1);
  return last->Type_() == alptPara && last->AsPara()->IsZeroLength() &&
         Paras()->Items(n - 2)->Type_() == alptTable;
}

// Estimates the span by comparing this cell's edges with the cells of the row above, or of the
// second row for a cell of the first. Over neighbours of 50, 50 and 50, a cell from 50 to 150 hits
// index 2 on the right and 0 on the left and spans 2. A first cell 100 wide hits index 1, and with
// -1 on the left also spans 2. Without a neighbouring row, or with an empty one, it is 1.
int32_t TQuarnTableCell::CalcGridSpan() const {
  TQuarnTable* t = Table();
  if (!t || !Row()) return 1;
  TQuarnTableRows* rows = t->Rows();
  int32_t r = Row()->Index();
  TQuarnTableRow* other = nullptr;
  if (r > 0 && r - 1 < rows->Count())
    other = rows->Items(r - 1);
  else if (r == 0 && rows->Count() > 1)
    other = rows->Items(1);
  if (!other || other->Empty()) return 1;
  double left = GetLeft();
  double right = left + GetWidth();
  TQuarnTableCell* hitRight = other->HitWidth(right);
  int32_t iRight = hitRight ? hitRight->Index() : other->Count() - 1;
  // The span covers the neighbour's cells between this cell's two edges; for the first cell
  // that is every neighbour cell up to the right edge.
  int32_t iLeft = -1;
  if (left > kWidthEps)
    if (TQuarnTableCell* hitLeft = other->HitWidth(left)) iLeft = hitLeft->Index();
  return std::max(1, iRight - iLeft);
}

// Counts rows from the top cell of a merge: a root over two covered cells gives 3. A covered or
// unmerged cell gives 1. The walk goes by grid column and stops at the cell marked last, so
// another merge directly below is not counted in.
int32_t TQuarnTableCell::CalcRowSpan() const {
  if (!GetMergedRoot() || !Table()) return 1;
  int32_t n = 1;
  for (const TQuarnTableCell* c = CellBelow(); c && c->GetMerged(); c = c->CellBelow()) {
    ++n;
    if (c->GetMergedLast()) break;
  }
  return n;
}

// Adds the skipped grid columns before the row and the spans of the cells to the left: with
// GridBefore 1 and earlier spans of 2 and 0, the third cell is at 1 + 2 + 1 = 4. The sum is kept
// in 64 bits and cut to the int32_t range, so huge spans cannot overflow it.
int32_t TQuarnTableCell::GridColumn() const {
  if (!Row()) return 0;
  int64_t at = Row()->GridBefore();
  for (int32_t i = 0; i < FIndex && i < Row()->Count(); ++i) at += std::max(1, Row()->Items(i)->GridSpan());
  return int32_t(std::min<int64_t>(at, std::numeric_limits<int32_t>::max()));
}

// Null unless a cell of the row above starts exactly at this cell's grid column; a wider cell that
// merely covers the column does not count.
TQuarnTableCell* TQuarnTableCell::CellAbove() const {
  TQuarnTableRow* up =
      Row() && Table() && Row()->Index() > 0 ? Table()->Rows()->Items(Row()->Index() - 1) : nullptr;
  return up ? up->CellAtColumn(GridColumn()) : nullptr;
}

TQuarnTableCell* TQuarnTableCell::CellBelow() const {
  TQuarnTableRows* rows = Row() && Table() ? Table()->Rows() : nullptr;
  TQuarnTableRow* down =
      rows && Row()->Index() + 1 < rows->Count() ? rows->Items(Row()->Index() + 1) : nullptr;
  return down ? down->CellAtColumn(GridColumn()) : nullptr;
}

uint32_t TQuarnTableCell::GetFillColor() const { return PropsRecord()->FillColor(); }
void TQuarnTableCell::SetFillColor(uint32_t AColor) { Props()->SetFillColor(AColor); }

namespace {

// The conditional parts of a table style come from the nearest style of the based-on chain that
// states any.
const TQuarnTableStyleProps* StatedStyleParts(const TQuarnTableStyle* AStyle) {
  // Returning true ends the walk, so the nearest table style with parts wins. Styles of other
  // types and empty part lists are passed over.
  const TQuarnTableStyleProps* props = nullptr;
  WalkBasedOn(AStyle, [&](const TQuarnStyle* s) {
    auto* ts = s->Type_() == astTable ? static_cast<const TQuarnTableStyle*>(s) : nullptr;
    if (ts && ts->Props() && !ts->Props()->Empty()) props = ts->Props();
    return props != nullptr;
  });
  return props;
}

}  // namespace

// Fills AParts with the conditional parts that apply to this cell, weakest first, and answers
// their number. Callers therefore read from the end and take the first part that states a value.
// AParts must have room for QuarnMaxTableStyleParts entries. A cell outside a row, or a table
// without a style or without parts, gives 0.
int32_t TQuarnTableCell::StyleParts(const TQuarnTableStyleProp** AParts) const {
  TQuarnTable* t = Table();
  TQuarnTAPX* tapx = t ? t->TAPX() : nullptr;
  TQuarnTableStyle* style = tapx ? tapx->GetStyle() : nullptr;
  if (!style || !Row()) return 0;
  const TQuarnTableStyleProps* props = StatedStyleParts(style);
  if (!props) return 0;
  const uint16_t look = t->Look();
  const int32_t row = Row()->Index(), rows = t->Count(), col = FIndex, cols = Row()->Count();
  const bool firstRow = (look & QuarnLookFirstRow) && row == 0;
  // A table of one row has a first row but no last one, so its header format is not overridden by
  // the total row's; a row of one cell is treated alike.
  const bool lastRow = (look & QuarnLookLastRow) && row == rows - 1 && rows > 1;
  const bool firstCol = (look & QuarnLookFirstCol) && col == 0;
  const bool lastCol = (look & QuarnLookLastCol) && col == cols - 1 && cols > 1;
  // Bands count from the first row and column that are not a header, each as many rows or columns
  // as the style (or the nearest style it is based on that says) makes them.
  int32_t rowBand = 0, colBand = 0;
  WalkBasedOn(style, [&](const TQuarnStyle* s) {
    if (s->Type_() != astTable) return false;
    auto* ts = static_cast<const TQuarnTableStyle*>(s);
    if (rowBand == 0) rowBand = ts->RowBandSize();
    if (colBand == 0) colBand = ts->ColBandSize();
    return rowBand > 0 && colBand > 0;
  });
  // With a header row and bands of two rows, row 3 counts as 2 and lands in band 1, which is odd
  // and takes the second band's format. The header itself gets -1 and no band. A band size nobody
  // states counts as 1.
  const int32_t fromRow = row - ((look & QuarnLookFirstRow) ? 1 : 0);
  const int32_t fromCol = col - ((look & QuarnLookFirstCol) ? 1 : 0);
  const int32_t bandRow = fromRow >= 0 ? fromRow / std::max(rowBand, 1) : -1;
  const int32_t bandCol = fromCol >= 0 ? fromCol / std::max(colBand, 1) : -1;
  const bool hBands = !(look & QuarnLookNoHBand) && !firstRow && !lastRow && bandRow >= 0;
  const bool vBands = !(look & QuarnLookNoVBand) && !firstCol && !lastCol && bandCol >= 0;
  // The order is the precedence, later over earlier: columns beat row bands, rows beat columns,
  // corners beat both. A slot that does not apply holds atsptWholeTable as a filler, which the
  // loop below passes over.
  const TQuarnTableStylePropsType order[10] = {
      vBands ? (bandCol % 2 == 0 ? atsptBand1Vert : atsptBand2Vert) : atsptWholeTable,
      hBands ? (bandRow % 2 == 0 ? atsptBand1Horz : atsptBand2Horz) : atsptWholeTable,
      lastCol ? atsptLastCol : atsptWholeTable,
      firstCol ? atsptFirstCol : atsptWholeTable,
      lastRow ? atsptLastRow : atsptWholeTable,
      firstRow ? atsptFirstRow : atsptWholeTable,
      firstRow && lastCol ? atsptNeCell : atsptWholeTable,
      firstRow && firstCol ? atsptNwCell : atsptWholeTable,
      lastRow && lastCol ? atsptSeCell : atsptWholeTable,
      lastRow && firstCol ? atsptSwCell : atsptWholeTable,
  };
  // The whole-table part first, then the others in the order above; parts of one kind keep the
  // style's order. Each part's rank is looked up and the part inserted after every part of a
  // rank not above its own, in one pass over the style's parts: this runs for every cell drawn
  // or measured, often for each of its sides.
  constexpr int32_t kKinds = atsptSwCell + 1;
  int8_t rankOf[kKinds];
  // -1 marks the kinds that do not apply to this cell. The whole-table part gets rank 0, and the
  // slots of the order get 1 to 10.
  std::fill(std::begin(rankOf), std::end(rankOf), int8_t(-1));
  rankOf[atsptWholeTable] = 0;
  for (int32_t k = 0; k < 10; ++k)
    if (order[k] != atsptWholeTable) rankOf[order[k]] = int8_t(k + 1);
  int8_t ranks[QuarnMaxTableStyleParts];
  int32_t n = 0;
  for (const TQuarnTableStyleProp* p : *props) {
    const int32_t kind = p->Type_();
    // A kind beyond the table of ranks is left out instead of being read past its end.
    const int8_t rank = kind < kKinds ? rankOf[kind] : int8_t(-1);
    if (rank < 0) continue;
    // Stops behind parts of an equal rank: with ranks 0, 2 and 6 in the list, a new part of rank 2
    // goes to index 2, after the one already there.
    int32_t at = n;
    while (at > 0 && ranks[at - 1] > rank) --at;
    // A full list keeps its first parts in that order: a part that would come after them is
    // left out, one that comes before them pushes the last out.
    if (at >= QuarnMaxTableStyleParts) continue;
    // With a free place the last part moves to index n and the list grows by one. In a full list
    // the shift starts at the last index, overwrites the part there, and n stays the same.
    const int32_t last = std::min(n, QuarnMaxTableStyleParts - 1);
    for (int32_t i = last; i > at; --i) {
      AParts[i] = AParts[i - 1];
      ranks[i] = ranks[i - 1];
    }
    AParts[at] = p;
    ranks[at] = rank;
    n = last + 1;
  }
  return n;
}

// The cell's own colour comes first, then the style's conditional parts from the strongest down,
// then the style's general cell properties. 0xFF000000 is treated as no colour stated at each
// step, and it is the answer when none of them has one.
uint32_t TQuarnTableCell::ShownFillColor() const {
  const TQuarnTableCellProps* props = PropsRecord();
  if (props->FillColor() != 0xFF000000u) return props->FillColor();
  const TQuarnTableStyleProp* parts[QuarnMaxTableStyleParts];
  for (int32_t i = StyleParts(parts) - 1; i >= 0; --i)
    if (const TQuarnTableCellProps* p = parts[i]->CellProps(); p && p->FillColor() != 0xFF000000u)
      return p->FillColor();
  TQuarnTable* t = Table();
  TQuarnTableStyle* style = t && t->TAPX() ? t->TAPX()->GetStyle() : nullptr;
  if (style && style->CellProps() && style->CellProps()->FillColor() != 0xFF000000u)
    return style->CellProps()->FillColor();
  return 0xFF000000u;
}

// Same search order as for the fill colour. Here the cell's own value counts if FAlignVertSet says
// so, and a negative alignment in a style means that none is stated. FAlignVert is the last
// resort.
TQuarnTableCellAlignVert TQuarnTableCell::ShownAlignVert() const {
  if (FAlignVertSet) return FAlignVert;
  const TQuarnTableStyleProp* parts[QuarnMaxTableStyleParts];
  for (int32_t i = StyleParts(parts) - 1; i >= 0; --i)
    if (parts[i]->AlignVert() >= 0) return TQuarnTableCellAlignVert(parts[i]->AlignVert());
  TQuarnTable* t = Table();
  TQuarnTableStyle* style = t && t->TAPX() ? t->TAPX()->GetStyle() : nullptr;
  if (style && style->CellAlignVert() >= 0) return TQuarnTableCellAlignVert(style->CellAlignVert());
  return FAlignVert;
}

// A percentage is kept as a fraction: 0.25 in a table 400 wide gives 100, and without a table it
// gives 0. Other widths are cut to the table's MaxWidth, but only when that is above 1.
double TQuarnTableCell::CalculatedWidth() const {
  const TQuarnTableCellProps* props = PropsRecord();
  TQuarnTable* t = Table();
  if (props->WidthType() == atwtPercent) return t ? t->CalculatedWidth() * props->Width() : 0.0;
  double w = props->Width();
  if (t && t->MaxWidth() > 1 && w > t->MaxWidth()) w = t->MaxWidth();
  return w;
}

double TQuarnTableCell::GetPcWidth() const {
  const TQuarnTableCellProps* props = PropsRecord();
  return props->WidthType() == atwtPercent ? props->Width() : 0.0;
}

// The width the layout gave is forgotten first, since it belongs to the old setting. The fraction
// is held to 0 through 1.
void TQuarnTableCell::SetPcWidth(double AValue) {
  ForgetLayoutWidth();
  TQuarnTableCellProps* props = Props();
  props->SetWidthType(atwtPercent);
  props->SetWidth(std::clamp(AValue, 0.0, 1.0));
}

// Turns the width into points whatever type it had before; ScaleRowWidths is the way to change a
// width and keep its type.
void TQuarnTableCell::SetWidth(double AValue) {
  ForgetLayoutWidth();
  TQuarnTableCellProps* props = Props();
  props->SetWidthType(atwtPoints);
  props->SetWidth(AValue);
}

// Cell width less its left and right margins, where a margin the cell does not set comes from the
// table. The result is not held at zero, so margins wider than the cell make it negative.
double TQuarnTableCell::TextWidth() const {
  const TQuarnTableCellProps* props = PropsRecord();
  TQuarnTAPX* tapx = Table() ? Table()->TAPX() : nullptr;
  double l = props->MargLeftSet() ? props->MargLeft() : (tapx ? tapx->GetCellMargLeft() : 0.0);
  double r = props->MargRightSet() ? props->MargRight() : (tapx ? tapx->GetCellMargRight() : 0.0);
  return GetWidth() - l - r;
}

// The same margins as in TextWidth, taken off the width the layout gave; a change to the margin
// rule has to be made in both.
double TQuarnTableCell::LayoutTextWidth() const {
  const TQuarnTableCellProps* props = PropsRecord();
  TQuarnTAPX* tapx = Table() ? Table()->TAPX() : nullptr;
  double l = props->MargLeftSet() ? props->MargLeft() : (tapx ? tapx->GetCellMargLeft() : 0.0);
  double r = props->MargRightSet() ? props->MargRight() : (tapx ? tapx->GetCellMargRight() : 0.0);
  return LayoutWidth() - l - r;
}

// Starts from the width worked out from the settings and leaves the margin rule to the table's
// properties, which get the cell's record to decide on.
double TQuarnTableCell::GetClientWidth() const {
  const TQuarnTableCellProps* props = PropsRecord();
  TQuarnTAPX* tapx = Table() ? Table()->TAPX() : nullptr;
  if (!tapx) return CalculatedWidth();
  return CalculatedWidth() - tapx->CalcCellMargLeft(props) - tapx->CalcCellMargRight(props);
}

// The left edge as the sum of the widths before this cell, not the PixX1 of the last layout. It
// costs time in proportion to the index.
double TQuarnTableCell::GetLeft() const {
  double x = 0;
  for (int32_t i = 0; Row() && i < FIndex && i < Row()->Count(); ++i) x += Row()->Items(i)->GetWidth();
  return x;
}

// For the top cell of a merge the heights of the covered rows are added: 20 with two covered rows
// of 15 gives 50. Other cells have the height of their row.
double TQuarnTableCell::GetHeight() const {
  if (!Row()) return 0;
  double h = Row()->GetHeight();
  if (!GetMergedRoot() || !Table()) return h;
  for (const TQuarnTableCell* c = CellBelow(); c && c->GetMerged(); c = c->CellBelow()) {
    h += c->Row()->GetHeight();
    if (c->GetMergedLast()) break;
  }
  return h;
}

// Side: 0 left, 1 top, 2 right, 3 bottom. The cell's own border wins, then the row's (outer
// or inside), then the table's (outer or inside).
TQuarnDocPropBorder* TQuarnTableCell::EffectiveBorder(int32_t ASide) const {
  // ReadOnly lookup for one side. A cell outside a row or table has just its own borders, since
  // everything else is inherited from there.
  const TQuarnTableCellProps* props = PropsRecord();
  if (TQuarnDocPropBorder* b = props->Borders()->Side(ASide)) return b;
  if (!Row() || !Table()) return nullptr;
  const TQuarnTableStyleProp* parts[QuarnMaxTableStyleParts];
  return InheritedBorder(ASide, parts, StyleParts(parts));
}

// Answers the same as four calls of EffectiveBorder, in the order left, top, right, bottom. When
// the cell sets all four itself, the style is not looked at. Sides without a border in a cell
// outside a table stay null.
void TQuarnTableCell::EffectiveBorders(TQuarnDocPropBorder* ASides[4]) const {
  const TQuarnTableCellProps* props = PropsRecord();
  bool inherit = false;
  for (int32_t side = 0; side < 4; ++side) {
    ASides[side] = props->Borders()->Side(side);
    inherit = inherit || !ASides[side];
  }
  if (!inherit || !Row() || !Table()) return;
  // The style's parts are found once for the sides the cell does not set itself.
  const TQuarnTableStyleProp* parts[QuarnMaxTableStyleParts];
  const int32_t n = StyleParts(parts);
  for (int32_t side = 0; side < 4; ++side)
    if (!ASides[side]) ASides[side] = InheritedBorder(side, parts, n);
}

// The border of a side the cell does not set itself: the cell borders of the table style's
// conditional parts (AParts, as StyleParts answers them), the most specific first, then, on an
// edge inside the table, the parts' inside lines, then the row's and the table's.
TQuarnDocPropBorder* TQuarnTableCell::InheritedBorder(int32_t ASide,
                                                      const TQuarnTableStyleProp* const* AParts,
                                                      int32_t ACount) const {
  TQuarnTable* t = Table();
  for (int32_t i = ACount - 1; i >= 0; --i)
    if (const TQuarnTableCellProps* p = AParts[i]->CellProps())
      if (TQuarnDocPropBorder* b = p->Borders()->Side(ASide)) return b;
  // Whether the side lies on the table's outline: this decides between the outer and the inside
  // borders of the row and the table below.
  bool outer = false;
  switch (ASide) {
    case 0:
      outer = IsLeft();
      break;
    case 1:
      outer = Row()->IsTop();
      break;
    case 2:
      outer = IsRight();
      break;
    default:
      outer = Row()->IsBottom();
      break;
  }
  bool vertical = ASide == 0 || ASide == 2;
  // An edge between two cells takes the inside line a conditional part states for its cells in
  // place of the table's (a banded row's nil inside lines leave its rows without rules between
  // them, though the table has them), the most specific part first.
  if (!outer)
    for (int32_t i = ACount - 1; i >= 0; --i)
      if (const TQuarnTableCellProps* p = AParts[i]->CellProps())
        if (TQuarnDocPropBorder* b = vertical ? p->BorderInsideVert() : p->BorderInsideHoriz()) return b;
  // A row's record counts before the table's, and a side it does not state falls through to the
  // table.
  if (TQuarnTableRowProps* rp = Row()->Props()) {
    TQuarnDocPropBorder* b =
        outer ? rp->Borders()->Side(ASide) : (vertical ? rp->BorderInsideVert() : rp->BorderInsideHoriz());
    if (b) return b;
  }
  TQuarnTAPX* tapx = t->TAPX();
  if (outer) {
    switch (ASide) {
      case 0:
        return tapx->GetBorderLeft();
      case 1:
        return tapx->GetBorderTop();
      case 2:
        return tapx->GetBorderRight();
      default:
        return tapx->GetBorderBottom();
    }
  }
  return vertical ? tapx->GetBorderInsideVert() : tapx->GetBorderInsideHoriz();
}

TQuarnDocPropBorder* TQuarnTableCell::BorderLeft() const { return EffectiveBorder(0); }
TQuarnDocPropBorder* TQuarnTableCell::BorderTop() const { return EffectiveBorder(1); }
TQuarnDocPropBorder* TQuarnTableCell::BorderRight() const { return EffectiveBorder(2); }
TQuarnDocPropBorder* TQuarnTableCell::BorderBottom() const { return EffectiveBorder(3); }

// The half of the top line that falls to this cell: a border drawn 3 wide gives 1.5. No border, or
// one of style none, gives 0.
double TQuarnTableCell::TopHalfBorderHeight() const {
  TQuarnDocPropBorder* b = BorderTop();
  return b && b->Style() > stbNone ? b->DrawnWidth() / 2 : 0.0;
}

double TQuarnTableCell::BottomHalfBorderHeight() const {
  TQuarnDocPropBorder* b = BorderBottom();
  return b && b->Style() > stbNone ? b->DrawnWidth() / 2 : 0.0;
}

// --- TQuarnTableRow ------------------------------------------------------------------------------

TQuarnTableRow::TQuarnTableRow(TQuarnTable* ATable) : ObjectList(true), FTable(ATable) {}

// A document holds one for every table row.
static_assert(sizeof(void*) != 8 || sizeof(TQuarnTableRow) <= 64);
// The word FPropsOrExtra uses its two lowest bits as a tag, so a property record's address must
// have both clear. Untagged it is the property record itself, with kExtraTag an Extra, and with
// both bits a Skips.
static_assert(alignof(TQuarnTableRowProps) > 2);

TQuarnTableRow::~TQuarnTableRow() {
  // The cells go first, while the row they point to is still whole. SetPropsRecord(nullptr) then
  // frees the properties wherever they are kept, before the record around them is deleted.
  Clear();
  SetPropsRecord(nullptr);
  // Freed as what it was made as: the records have no virtual destructor.
  if (Skips* skips = SkipsRecord())
    delete skips;
  else
    delete ExtraRecord();
}

// Few rows need the extra fields, so the record is made on first use. It takes over the property
// pointer the word held until then, as the word has room for one address.
TQuarnTableRow::Extra& TQuarnTableRow::OwnExtra() {
  if (Extra* extra = ExtraRecord()) return *extra;
  auto* extra = new Extra;
  extra->Props.reset(reinterpret_cast<TQuarnTableRowProps*>(FPropsOrExtra));
  FPropsOrExtra = reinterpret_cast<uintptr_t>(extra) | kExtraTag;
  return *extra;
}

// Makes the larger record on first use. The properties and AHeight move over from an Extra before
// that is deleted; otherwise its destructor would take the properties along.
TQuarnTableRow::Skips& TQuarnTableRow::OwnSkips() {
  if (Skips* skips = SkipsRecord()) return *skips;
  auto* skips = new Skips;
  if (Extra* extra = ExtraRecord()) {
    skips->Props = std::move(extra->Props);
    skips->AHeight = extra->AHeight;
    delete extra;
  } else {
    skips->Props.reset(reinterpret_cast<TQuarnTableRowProps*>(FPropsOrExtra));
  }
  FPropsOrExtra = reinterpret_cast<uintptr_t>(skips) | kTagBits;
  return *skips;
}

// Takes ownership of AProps and frees the record held before, which is either inside the extra
// record or directly in the word. Null removes the row's properties.
void TQuarnTableRow::SetPropsRecord(TQuarnTableRowProps* AProps) {
  if (Extra* extra = ExtraRecord()) {
    extra->Props.reset(AProps);
    return;
  }
  delete reinterpret_cast<TQuarnTableRowProps*>(FPropsOrExtra);
  FPropsOrExtra = reinterpret_cast<uintptr_t>(AProps);
}

// Renumbers the whole row after any change to its list. Neighbour searches and grid columns rest
// on each cell's index being its place in the row.
void TQuarnTableRow::Notify(TQuarnTableCell*, TListNotification) {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetIndex(i);
}

TQuarnTableCell* TQuarnTableRow::Add() {
  auto* c = new TQuarnTableCell(this);
  ObjectList::Add(c);
  return c;
}

void TQuarnTableRow::Add(TQuarnTableCell* ACell) {
  // A cell that is already here is ignored: in the list twice, it would be freed twice.
  if (!ACell || Contains(ACell)) return;
  // A row owns its cells: one held by another row moves here rather than being owned twice.
  if (ACell->Row() && ACell->Row() != this && ACell->Row()->Contains(ACell)) ACell->Row()->Extract(ACell);
  ACell->SetCellRow(this);
  ObjectList::Add(ACell);
}

// A column outside the row is clamped, so a large one appends and a negative one inserts in front.
TQuarnTableCell* TQuarnTableRow::Insert(int32_t ACol) {
  auto* c = new TQuarnTableCell(this);
  ObjectList::Insert(std::clamp(ACol, 0, Count()), c);
  return c;
}

TQuarnTableRowProps* TQuarnTableRow::AddProps() {
  if (!Props()) SetPropsRecord(new TQuarnTableRowProps());
  return Props();
}

// The index is clamped, so a row that has cells always answers one: in a row of three, column 7
// gives the third and -1 the first. Callers that need the exact column compare with Count()
// themselves.
TQuarnTableCell* TQuarnTableRow::GetCells(int32_t ACol) const {
  return Empty() ? nullptr : Items(CellN(ACol));
}

// Gives 0 for an empty row too, so a caller that goes on to Items must check for that first.
int32_t TQuarnTableRow::CellN(int32_t ACol) const { return std::clamp(ACol, 0, std::max(Count() - 1, 0)); }

// Answers the cell that starts at the grid column. With GridBefore 0 and spans 2 and 1 the cells
// start at 0 and 2, so column 1 gives null. The scan ends as soon as it has passed the column.
TQuarnTableCell* TQuarnTableRow::CellAtColumn(int32_t AColumn) const {
  int64_t at = GridBefore();
  for (TQuarnTableCell* c : *this) {
    if (at == AColumn) return c;
    if (at > AColumn) break;
    at += std::max(1, c->GridSpan());
  }
  return nullptr;
}

TQuarnLogPara* TQuarnTableRow::FirstPara() const { return Empty() ? nullptr : Items(0)->FirstPara(); }
TQuarnLogPara* TQuarnTableRow::LastPara() const { return Empty() ? nullptr : Last()->Paras()->Last(); }

bool TQuarnTableRow::IsBottom() const { return FTable && FIndex == FTable->Rows()->Count() - 1; }

double TQuarnTableRow::GetWidth() const {
  double w = 0;
  for (TQuarnTableCell* c : *this) w += c->GetWidth();
  return w;
}

// True for a row without cells as well.
bool TQuarnTableRow::GetSelected() const {
  for (TQuarnTableCell* c : *this)
    if (!c->GetSelected()) return false;
  return true;
}

bool TQuarnTableRow::HasText() const {
  for (TQuarnTableCell* c : *this)
    if (c->Paras()->HasText()) return true;
  return false;
}

// Makes this row a copy of ARow, its cells rebuilt from nothing. Assigning a row to itself returns
// at once, since Clear would destroy the source. AAssignText is passed on to the cells, which
// otherwise get one empty paragraph.
void TQuarnTableRow::Assign(const TQuarnTableRow* ARow, bool AAssignText) {
  if (!ARow || ARow == this) return;
  FHeight = ARow->GetHeight();
  SetAHeight(ARow->AHeight());
  FHeightExact = ARow->FHeightExact;
  FRepeatHeader = ARow->FRepeatHeader;
  FCantSplit = ARow->FCantSplit;
  SetWidthBefore(ARow->WidthBefore());
  SetWidthAfter(ARow->WidthAfter());
  SetGridBefore(ARow->GridBefore());
  FCnfStyle = ARow->FCnfStyle;
  // Row borders are document state; a copied row keeps them.
  if (ARow->Props())
    AddProps()->Assign(ARow->Props());
  else
    SetPropsRecord(nullptr);
  Clear();
  for (TQuarnTableCell* c : *ARow) Add()->Assign(c, AAssignText);
}

void TQuarnTableRow::AssignWidthHeight(const TQuarnTableRow* ARow) {
  if (!ARow) return;
  FHeight = ARow->FHeight;
  SetAHeight(ARow->AHeight());
  FHeightExact = ARow->FHeightExact;
}

// Copies heights, flags and skipped columns, and gives the new row empty clones of the cells. Each
// clone is made for the new row, so Add has no other row to take it from. The caller owns the
// result.
TQuarnTableRow* TQuarnTableRow::Clone() const {
  auto row = std::make_unique<TQuarnTableRow>(FTable);
  row->FHeight = FHeight;
  row->SetAHeight(AHeight());
  row->FHeightExact = FHeightExact;
  row->FRepeatHeader = FRepeatHeader;
  row->FCantSplit = FCantSplit;
  row->SetWidthBefore(WidthBefore());
  row->SetWidthAfter(WidthAfter());
  row->SetGridBefore(GridBefore());
  for (TQuarnTableCell* c : *this) row->Add(c->Clone(row.get()));
  return row.release();
}

void TQuarnTableRow::ClearContent() {
  for (TQuarnTableCell* c : *this) c->ClearContent();
}

void TQuarnTableRow::MakeDirty(TQuarnLogPara* APara) {
  if (FTable) FTable->MakeDirty(APara);
}

// The merged cell keeps the contents in the row's order: its own, then each cell to its right.
void TQuarnTableRow::MergeCells(int32_t ACol1, int32_t ACol2) {
  if (Empty()) return;
  // Both columns are clamped to the row. If that leaves no cell to the right of the first, nothing
  // is merged.
  int32_t c1 = CellN(ACol1);
  int32_t n = CellN(ACol2) - c1;
  if (n <= 0) return;
  TQuarnTableCell* target = Items(c1);
  // The merged cell covers the grid columns of all the cells it takes in, so the cells after it
  // keep their grid columns (and the vertical merges that join them by column).
  int32_t span = std::max(1, target->GridSpan());
  double sum = 0;
  for (int32_t k = 1; k <= n; ++k) {
    // The next cell is always at c1 + 1, because deleting one moves the rest up. Its span, content
    // and width are taken before Delete frees it.
    TQuarnTableCell* c = Items(c1 + 1);
    span += std::max(1, c->GridSpan());
    target->Paras()->SnatchParas(c->Paras());
    sum += c->GetWidth();
    Delete(c1 + 1);
  }
  target->SetGridSpan(span);
  // Cells of 50, 30 and 20 become one of 100, so the row keeps its width. SetWidth stores the sum
  // as points.
  target->SetWidth(target->GetWidth() + sum);
}

bool TQuarnTableRow::IsMergedChild(int32_t AIndex) const {
  if (!FTable || FIndex <= 0 || Empty()) return false;
  TQuarnTableRow* prev = FTable->Rows()->Items(FIndex - 1);
  return !prev->Empty() && GetCells(AIndex) == prev->GetCells(AIndex);
}

// The row below, or, after a table's last row, the row below the one that holds the table, and so
// on outwards. Null means that no enclosing table has a further row either.
TQuarnTableRow* TQuarnTableRow::NextRow() const {
  const TQuarnTableRow* row = this;
  for (int32_t guard = 0; row && guard < kMaxNesting; ++guard) {
    TQuarnTableRows* rows = row->FTable->Rows();
    if (row->FIndex + 1 < rows->Count()) return rows->Items(row->FIndex + 1);
    TQuarnTableCell* pc = row->FTable->ParentCell();
    row = pc ? pc->Row() : nullptr;
  }
  return nullptr;
}

TQuarnTableRow* TQuarnTableRow::PrevRow() const {
  const TQuarnTableRow* row = this;
  for (int32_t guard = 0; row && guard < kMaxNesting; ++guard) {
    if (row->FIndex > 0) return row->FTable->Rows()->Items(row->FIndex - 1);
    TQuarnTableCell* pc = row->FTable->ParentCell();
    row = pc ? pc->Row() : nullptr;
  }
  return nullptr;
}

// Edges are tested before the inside, with a tolerance of 3, or 6 for the top of the first row.
// For a cell ending at 100, x = 102 is its right edge although the point lies in the next cell; a
// left edge is therefore reported just for the first cell. ACell is set to each cell tried, so
// after amchNone it holds the last one and says nothing.
TQuarnMouseCellHit TQuarnTableRow::Hit(double AX, double AY, TQuarnTableCell*& ACell) const {
  for (TQuarnTableCell* c : *this) {
    ACell = c;
    double x1 = c->PixX1(), x2 = c->PixX2();
    if (c->IsLeft() && std::fabs(AX - x1) <= 3) return amchLeftEdge;
    if (std::fabs(AX - x2) <= 3) return amchRightEdge;
    bool inside = AX >= x1 && AX <= x2;
    if (inside && IsTop() && std::fabs(AY - FPixY1) <= 6) return amchTopEdge;
    if (inside && std::fabs(AY - FPixY2) <= 3) return amchBottomEdge;
    if (inside) return amchInside;
  }
  return amchNone;
}

// The cell in which the distance AWidth from the row's start ends. With cells of 50 and 50, 50
// gives the first, since its right edge matches, and 60 the second. A distance beyond the row
// gives the last cell.
TQuarnTableCell* TQuarnTableRow::HitWidth(double AWidth) const {
  if (Empty()) return nullptr;
  double sum = 0;
  for (TQuarnTableCell* c : *this) {
    sum += c->GetWidth();
    if (std::fabs(sum - AWidth) <= kWidthEps || sum > AWidth) return c;
  }
  return Last();
}

double TQuarnTableRow::BorderMaxSize(bool AIsInside, bool ATop) const {
  double best = 0;
  TQuarnTAPX* tapx = FTable ? FTable->TAPX() : nullptr;
  // A doubled or tripled border takes the room of all its lines and gaps, as it is drawn.
  auto count = [](const TQuarnDocPropBorder* b) { return b->Style() > stbNone ? b->DrawnWidth() : 0.0; };
  for (TQuarnTableCell* c : *this) {
    double v;
    TQuarnDocPropBorder* own = ATop ? c->ReadProps()->Borders()->Top() : c->ReadProps()->Borders()->Bottom();
    TQuarnDocPropBorder* inside = tapx ? tapx->GetBorderInsideHoriz() : nullptr;
    TQuarnDocPropBorder* outer = tapx ? (ATop ? tapx->GetBorderTop() : tapx->GetBorderBottom()) : nullptr;
    // A cell's own border counts even when its style is none, and then adds 0. Without one, an
    // inside edge uses the table's inside line if there is one, else the outer line; if that is
    // missing too, 0.5 is assumed.
    if (own)
      v = count(own);
    else if (AIsInside && inside)
      v = count(inside);
    else
      v = outer ? count(outer) : 0.5;
    best = std::max(best, v);
  }
  return best;
}

double TQuarnTableRow::TopBorderMaxSize(bool AIsInside) const { return BorderMaxSize(AIsInside, true); }
double TQuarnTableRow::BottomBorderMaxSize(bool AIsInside) const { return BorderMaxSize(AIsInside, false); }

// --- TQuarnTableRows -----------------------------------------------------------------------------

void TQuarnTableRows::Notify(TQuarnTableRow* AItem, TListNotification AAction) {
  // Only the rows from the change on are renumbered: a report appends or inserts rows one by one
  // near the end of a table, which must not cost the whole table each time.
  int32_t from = 0;
  if (AAction == lnAdded) {
    // Searched from the end, so an appended row is found at the first step.
    for (int32_t i = Count() - 1; i >= 0; --i)
      if (Items(i) == AItem) {
        from = i;
        break;
      }
  } else if (AItem && AItem->Index() >= 0 && AItem->Index() <= Count()) {
    from = AItem->Index();
  }
  // The number in front of the change must already be right, else everything is renumbered.
  if (from > 0 && Items(from - 1)->Index() != from - 1) from = 0;
  for (int32_t i = from; i < Count(); ++i) Items(i)->SetIndex(i);
  // A row appended at the end: the one two rows up is complete by now.
  if (AAction == lnAdded && FTable && from >= 2 && from == Count() - 1) FTable->ShareCellProps(from - 2);
}

TQuarnTableRow* TQuarnTableRows::Add() {
  auto* r = new TQuarnTableRow(FTable);
  ObjectList::Add(r);
  return r;
}

TQuarnTableRow* TQuarnTableRows::Insert(int32_t AIndex) {
  // Unlike inserting a cell, a position outside the list throws instead of being clamped. Count()
  // itself is allowed and appends.
  if (AIndex < 0 || AIndex > Count()) ThrowListIndexError(AIndex);
  auto* r = new TQuarnTableRow(FTable);
  ObjectList::Insert(AIndex, r);
  return r;
}

void TQuarnTableRows::ClearContent() {
  for (TQuarnTableRow* r : *this) r->ClearContent();
}

void TQuarnTableRows::Assign(const TQuarnTableRows* ARows, bool AAssignText) {
  if (!ARows) return;
  Assign(ARows, 0, ARows->Count() - 1, AAssignText);
}

// Replaces the rows by copies of ARow1 through ARow2, both included and cut to the source's range.
// A range that is empty after that leaves no rows. The same list as source is refused, as Clear
// would empty it before the copy.
void TQuarnTableRows::Assign(const TQuarnTableRows* ARows, int32_t ARow1, int32_t ARow2, bool AAssignText) {
  if (!ARows || ARows == this) return;
  Clear();
  ARow1 = std::max(ARow1, 0);
  ARow2 = std::min(ARow2, ARows->Count() - 1);
  for (int32_t r = ARow1; r <= ARow2; ++r) Add()->Assign(ARows->Items(r), AAssignText);
}

// --- TQuarnTable -----------------------------------------------------------------------------------

TQuarnTable::TQuarnTable(TQuarnLogParas* AParent)
    : TQuarnLogParaItem(AParent),
      FRows(std::make_unique<TQuarnTableRows>(this)),
      FListRoot(AParent ? AParent->RootManager() : nullptr) {
  // The table's properties are based on the document's master properties, or on none when the
  // table is in no list. CountNested needs the parent list, which the base class has set by now.
  TQuarnRootData* rd = FListRoot;
  FTAPX = std::make_unique<TQuarnTAPX>(rd ? rd->MasterTAP() : nullptr);
  CountNested(1);
}

TQuarnTable::~TQuarnTable() {
  // The rows go first: tables nested in them take themselves out of the counts on their way,
  // climbing through this table, which must still be whole. After that this table leaves the
  // counts of those around it.
  FRows.reset();
  CountNested(-1);
}

TQuarnTableCell* TQuarnTable::ParentCell() const { return FParas ? FParas->Cell() : nullptr; }

// Adds ADelta to the count of each table around this one, so FNestedCount covers nested tables at
// any depth. A new table at level 3 raises the counts of those at levels 2 and 1.
void TQuarnTable::CountNested(int32_t ADelta) const {
  int32_t depth = 0;
  for (TQuarnTableCell* c = ParentCell(); c && c->Table() && depth < kMaxNesting;
       c = c->Table()->ParentCell(), ++depth)
    c->Table()->FNestedCount += ADelta;
}

void TQuarnTable::SetParent(TQuarnLogParas* AParas) {
  if (AParas == FParas) return;
  // This table and every table inside it leave the old chain and join the new one.
  CountNested(-(1 + FNestedCount));
  FParas = AParas;
  FListRoot = AParas ? AParas->RootManager() : nullptr;
  CountNested(1 + FNestedCount);
}

int32_t TQuarnTable::Level() const { return FParas ? FParas->Level() + 1 : 1; }
int32_t TQuarnTable::Count() const { return FRows->Count(); }
TQuarnTableRow* TQuarnTable::GetRows(int32_t AIndex) const { return FRows->Items(AIndex); }

TQuarnTableCell* TQuarnTable::GetCells(int32_t ACol, int32_t ARow) const {
  return GetRows(ARow)->GetCells(ACol);
}

TQuarnTableCell* TQuarnTable::FirstCell() const {
  if (FRows->Empty() || FRows->Items(0)->Empty()) return nullptr;
  return FRows->Items(0)->Items(0);
}

TQuarnTableCell* TQuarnTable::LastCell() const { return FRows->Empty() ? nullptr : FRows->Last()->Last(); }

// The first paragraph reading order shows, passing over cells covered by a vertical merge.
TQuarnLogPara* TQuarnTable::FirstPara() const {
  // The first uncovered cell decides: if it holds no paragraph the answer is null, and later cells
  // are not tried.
  for (TQuarnTableRow* row : *FRows)
    for (TQuarnTableCell* c : *row)
      if (!c->GetMerged()) return c->FirstPara();
  return nullptr;
}

// After rows or columns go or come, a vertical merge may have lost its top (the covered cells
// below become visible, the next one starting a merge of its own when more follow) or its
// bottom (the lowest covered cell becomes the last).
void TQuarnTable::RepairMerges() {
  // Goes from the top down, so the cell above has its flags put right before a covered cell is
  // judged by them. If the root of a merge of three rows is deleted, the second cell finds no
  // cover and becomes the root, and the third then finds that root and stays covered as the last.
  for (int32_t r = 0; r < FRows->Count(); ++r) {
    TQuarnTableRow* row = FRows->Items(r);
    TQuarnTableRow* up = r > 0 ? FRows->Items(r - 1) : nullptr;
    TQuarnTableRow* down = r + 1 < FRows->Count() ? FRows->Items(r + 1) : nullptr;
    int32_t column = row->GridBefore();
    for (TQuarnTableCell* c : *row) {
      // Cells are matched by grid column, not by index, since rows of one table can have different
      // spans.
      const int32_t at = column;
      column += std::max(1, c->GridSpan());
      if (!c->GetMerged() && !c->GetMergedRoot()) continue;
      TQuarnTableCell* below = down ? down->CellAtColumn(at) : nullptr;
      const bool continues = below && below->GetMerged();
      if (c->GetMerged()) {
        TQuarnTableCell* above = up ? up->CellAtColumn(at) : nullptr;
        const bool covered =
            above && (above->GetMergedRoot() || above->GetMerged()) && !above->GetMergedLast();
        if (!covered) {
          c->SetMerged(false);
          c->SetMergedLast(false);
          c->SetMergedRoot(continues);
        } else {
          c->SetMergedRoot(false);
          c->SetMergedLast(!continues);
        }
      } else if (c->GetMergedRoot() && !continues) {
        // A root with no covered cell below it is an ordinary cell again.
        c->SetMergedRoot(false);
      }
    }
  }
}

// The last paragraph reading order shows: a last cell covered by a vertical merge holds
// nothing, so the walk back starts in the last cell that is not covered.
TQuarnLogPara* TQuarnTable::LastPara() const {
  for (int32_t r = FRows->Count() - 1; r >= 0; --r) {
    TQuarnTableRow* row = FRows->Items(r);
    for (int32_t i = row->Count() - 1; i >= 0; --i)
      if (!row->Items(i)->GetMerged()) return row->Items(i)->LastPara();
  }
  return nullptr;
}

TQuarnLogPara* TQuarnTable::LastRowCell0LastPara() const {
  if (FRows->Empty() || FRows->Last()->Empty()) return nullptr;
  return FRows->Last()->Items(0)->LastPara();
}

TQuarnTableRow* TQuarnTable::LastRow() const { return FRows->Last(); }

// True also when a single row has no cells, not just for a table without rows.
bool TQuarnTable::Empty() const {
  if (FRows->Empty()) return true;
  for (TQuarnTableRow* r : *FRows)
    if (r->Empty()) return true;
  return false;
}

// When FEdgeAtIndent is set, the indent places the cell's edge, and the text starts one left
// margin further in: 10 with a margin of 5 gives 15. Right-to-left, floating, centred and
// right-aligned tables keep the plain indent. Values that are not finite are left out, so they
// cannot spread into the layout.
double TQuarnTable::TextIndent() const {
  const TQuarnTAPX* tapx = TAPX();
  const double indent = std::isfinite(tapx->GetIndent()) ? tapx->GetIndent() : 0;
  if (!FEdgeAtIndent || FRightToLeft || tapx->Floating() || tapx->GetAlignment() == oqptaCenter ||
      tapx->GetAlignment() == oqptaRight)
    return indent;
  const TQuarnTableCell* first = Count() > 0 && GetRows(0)->Count() > 0 ? GetRows(0)->GetCells(0) : nullptr;
  const double margin = first ? tapx->CalcCellMargLeft(first->ReadProps()) : tapx->GetCellMargLeft();
  return std::isfinite(margin) ? indent + margin : indent;
}

bool TQuarnTable::StyleMarksHeaderRow() const {
  const TQuarnTableStyle* style = FTAPX ? FTAPX->GetStyle() : nullptr;
  const TQuarnTableStyleProps* props =
      style && (FLook & QuarnLookFirstRow) ? StatedStyleParts(style) : nullptr;
  if (!props) return false;
  bool header = false;
  // The loop has no early end, so the last first-row part of the style decides. That agrees with
  // StyleParts, where the later of two equal parts wins.
  for (const TQuarnTableStyleProp* p : *props)
    if (p->Type_() == atsptFirstRow) header = p->HeaderRow();
  return header;
}

int32_t TQuarnTable::MaxCells() const {
  int32_t n = 0;
  for (TQuarnTableRow* r : *FRows) n = std::max(n, r->Count());
  return n;
}

// Climbs from this table to the one lying directly in AParas, which may be this table itself. Null
// means that AParas does not enclose it.
TQuarnTable* TQuarnTable::IsTableInParas(const TQuarnLogParas* AParas) {
  TQuarnTable* t = this;
  for (int32_t guard = 0; t && guard < kMaxNesting; ++guard) {
    if (t->FParas == AParas) return t;
    TQuarnTableCell* c = t->ParentCell();
    t = c ? c->Table() : nullptr;
  }
  return nullptr;
}

UString TQuarnTable::GetPlainText() const { throw Exception("Error Message"); }

// Each row starts with a line break and each cell with a tab, so a row with A and B reads as
// "\r\n\tA\tB".
UString TQuarnTable::GetFileText() const {
  UString s;
  for (TQuarnTableRow* r : *FRows) {
    s += u"\r\n";
    for (TQuarnTableCell* c : *r) s += u'\t' + c->Paras()->GetFileText();
  }
  return s;
}

void TQuarnTable::Clone(TQuarnLogParas* AParas) const {
  if (AParas) AParas->AddTable()->Assign(this, true);
}

void TQuarnTable::Clone(TQuarnLogParas*, const TQuarnLogPos*, const TQuarnLogPos*) const {
  throw Exception("Not implemented");
}

// Cell-wide operations go through each item's own operation, so a cell holding a nested table
// is handled like any other cell.
void TQuarnTable::FormatAll(const TQuarnCHPX* ACHPX) {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) c->Paras()->FormatAll(ACHPX);
}

void TQuarnTable::FormatRange(const TQuarnCHPX*, int32_t, int32_t) {
  throw Exception("Can not do this with a table");
}

void TQuarnTable::FormatAllUncond(const TQuarnCHPX* ACHPX) {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r)
      for (TQuarnLogParaItem* it : *c->Paras()) it->FormatAllUncond(ACHPX);
}

int32_t TQuarnTable::EndOfParaPos() const { throw Exception("Error Message"); }

void TQuarnTable::CombineCharRuns() {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) c->Paras()->CombineCharRuns();
}

void TQuarnTable::ApplyRevision(const TQuarnRevisionData* ARevision) {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) c->Paras()->ApplyRevision(ARevision);
}

double TQuarnTable::PixHeight() const {
  double h = 0;
  for (TQuarnTableRow* r : *FRows) h += r->GetHeight();
  return h;
}

// The widest row. A table without rows answers the client width of the document's master section
// instead, which gives AddRow a width to divide, or 0 if there is no section.
double TQuarnTable::PixWidth() const {
  if (FRows->Empty()) {
    TQuarnRootData* rd = FParas ? FParas->RootManager() : nullptr;
    return rd && rd->MasterSEP() ? rd->MasterSEP()->GetClientWidth() : 0.0;
  }
  double w = 0;
  for (TQuarnTableRow* r : *FRows) w = std::max(w, r->GetWidth());
  return w;
}

// Last step of a change report that climbs from the cell through its row to here, and goes on to
// the list that holds the table.
void TQuarnTable::MakeDirty(TQuarnLogPara* APara) {
  if (FParas) FParas->FireDirtyPara(APara);
}

// --- building ----------------------------------------------------------------------------------------

void TQuarnTable::ShareCellProps(int32_t ARow) {
  if (ARow < 0 || ARow >= FRows->Count()) return;
  TQuarnTableRow* row = FRows->Items(ARow);
  TQuarnTableRow* above = ARow > 0 ? FRows->Items(ARow - 1) : nullptr;
  int32_t column = row->GridBefore();
  TQuarnTableCell* before = nullptr;
  for (TQuarnTableCell* c : *row) {
    TQuarnTableCell* up = above ? above->CellAtColumn(column) : nullptr;
    if (!(up && c->ShareProps(up)) && before) c->ShareProps(before);
    column += std::max(1, c->GridSpan());
    before = c;
  }
}

TQuarnTableRow* TQuarnTable::Add() { return FRows->Add(); }
TQuarnTableRow* TQuarnTable::Insert(int32_t AIndex) { return FRows->Insert(AIndex); }
TQuarnTableRow* TQuarnTable::AddRow() { return FRows->Add(); }

TQuarnTableRow* TQuarnTable::AddRow(int32_t ACols) {
  ACols = std::clamp(ACols, 1, kMaxCellsPerRow);
  // Read before the new row is added. For the first row it is then still the width of the page's
  // text area: 450 with three columns makes cells of 150.
  double width = PixWidth();
  TQuarnTableRow* row = FRows->Add();
  for (int32_t i = 0; i < ACols; ++i) row->Add()->SetWidth(width / ACols);
  return row;
}

void TQuarnTable::AddRows(int32_t ACols, int32_t ARows) {
  ARows = std::clamp(ARows, 0, kMaxRowsPerCall);
  for (int32_t r = 0; r < ARows; ++r) AddRow(ACols);
}

// Adds rows whose cells have an empty paragraph with at least one run, so that positions can stand
// there at once. The rows come after those already in the table.
void TQuarnTable::SetDimension(int32_t ACols, int32_t ARows) {
  ARows = std::clamp(ARows, 0, kMaxRowsPerCall);
  for (int32_t r = 0; r < ARows; ++r)
    for (TQuarnTableCell* c : *AddRow(ACols)) {
      TQuarnLogPara* p = c->Paras()->AppendPara(UString());
      if (p->Runs()->Empty()) p->Runs()->Add();
    }
}

// The new row repeats the format of the last one without its text, as Clone makes empty cells. A
// table without rows has nothing to repeat and throws.
TQuarnTableRow* TQuarnTable::Append() {
  if (FRows->Empty()) throw Exception("Empty table");
  TQuarnTableRow* row = FRows->Last()->Clone();
  FRows->Add(row);
  return row;
}

// Inserts a row with the format of ACell's row and empty cells. Clones carry no merge state, so a
// row put into the middle of a vertical merge cuts it, and RepairMerges makes the part below a
// merge of its own. A cell of another table gives null.
TQuarnTableRow* TQuarnTable::InsertRow(TQuarnTableCell* ACell, bool AAbove) {
  if (!ACell || ACell->Table() != this) return nullptr;
  TQuarnTableRow* src = ACell->Row();
  TQuarnTableRow* row = FRows->Insert(AAbove ? src->Index() : src->Index() + 1);
  row->SetHeight(src->GetHeight());
  for (TQuarnTableCell* c : *src) row->Add(c->Clone(row));
  RepairMerges();
  return row;
}

void TQuarnTable::InsertCol(TQuarnTableCell* ACell, bool ALeft) {
  if (!ACell || ACell->Table() != this) return;
  int32_t col = ALeft ? ACell->Index() : ACell->Index() + 1;
  for (TQuarnTableRow* row : *FRows) {
    if (row->Empty()) continue;
    // A row too short for the column gets a clone of its last cell at the end.
    TQuarnTableCell* src = col < row->Count() ? row->Items(col) : row->Last();
    TQuarnTableCell* c = src->Clone(row);
    if (col >= row->Count())
      row->Add(c);
    else
      row->ObjectList::Insert(col, c);
    double w = row->GetWidth();
    double n = c->GetWidth();
    // Auto-width rows from files can have no width at all; their widths stay as they are.
    if (w - n == 0 || w == 0) continue;
    // Shrinks the row back to its former width. Two cells of 100 and a clone of 100 give w = 300
    // and n = 100; the factor 1 / (100 / 200 + 1) is 2/3, and the three cells again add up to 200.
    ScaleRowWidths(row, 1.0 / (n / (w - n) + 1));
  }
  RepairMerges();
}

void TQuarnTable::DeleteRow(int32_t ARow) {
  FRows->Delete(ARow);
  RepairMerges();
}

void TQuarnTable::DeleteRow(TQuarnTableCell* ACell) {
  if (ACell && ACell->Table() == this) DeleteRow(ACell->Row()->Index());
}

void TQuarnTable::DeleteCol(TQuarnTableCell* ACell, bool AKeepSize) {
  if (ACell && ACell->Table() == this) DeleteCol(ACell->Index(), ACell->Row()->Index(), AKeepSize);
}

// Deletes one cell from each row by position. The column is clamped, so a row shorter than ACol
// loses its last cell. The row number plays no part.
void TQuarnTable::DeleteCol(int32_t ACol, int32_t, bool AKeepSize) {
  for (TQuarnTableRow* row : *FRows) {
    if (row->Empty()) continue;
    int32_t i = row->CellN(ACol);
    double w = row->GetWidth();
    double a = row->Items(i)->GetWidth();
    row->Delete(i);
    if (!AKeepSize || row->Empty() || w - a == 0) continue;
    // The remaining cells grow to the old width: from 50, 50 and 100 the last is deleted, the
    // factor is 100 / 100 + 1 = 2, and two cells of 100 remain. A row whose other cells have no
    // width is skipped above, as it would divide by zero.
    ScaleRowWidths(row, a / (w - a) + 1);
  }
  RepairMerges();
}

// Merges the cells of each row first and then the resulting column downwards, so that the whole
// block ends in its top left cell. Rows are clamped to the table. A range with its rows the wrong
// way round merges nothing; one with its columns reversed can still be merged downwards at ACol1.
void TQuarnTable::MergeCells(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  if (FRows->Empty()) return;
  int32_t last = FRows->Count() - 1;
  int32_t r1 = std::clamp(ARow1, 0, last);
  int32_t r2 = std::clamp(ARow2, 0, last);
  if (ACol1 < ACol2 && r1 <= r2)
    for (int32_t r = r1; r <= r2; ++r) FRows->Items(r)->MergeCells(std::max(ACol1, 0), std::max(ACol2, 0));
  if (r1 < r2) MergeVertical(ACol1, r1, r2);
  // Horizontal merging shifts the cells of a row, which can cut vertical merges in other
  // columns.
  RepairMerges();
}

void TQuarnTable::MergeVertical(int32_t ACol1, int32_t r1, int32_t r2) {
  TQuarnTableCell* root = FRows->Items(r1)->GetCells(ACol1);
  if (!root) return;
  // A range that starts in a covered cell extends the merge that covers it, so the content
  // gathered here stays visible in that merge's top cell.
  for (int32_t r = r1; root->GetMerged() && r > 0; --r) {
    TQuarnTableCell* up = FRows->Items(r - 1)->GetCells(root->Index());
    if (!up) break;
    root = up;
  }
  root->SetMerged(false);
  root->SetMergedRoot(true);
  // Starts below the root, which may lie above r1, so that the covered cells in between are kept
  // in the merge and their old last mark is cleared. With the root in row 1 and a range of 3 to 5,
  // rows 2 to 5 are visited and row 5 becomes the last.
  for (int32_t r = root->Row()->Index() + 1; r <= r2; ++r) {
    TQuarnTableCell* c = FRows->Items(r)->GetCells(r < r1 ? root->Index() : ACol1);
    if (!c || c == root) continue;
    // An already covered cell has given its content to a root before, so just its end mark is set.
    if (c->GetMerged()) {
      c->SetMergedLast(r == r2);
      continue;
    }
    // A cell that was the root of a smaller merge stops being one, and its content moves to the
    // new root behind what is gathered there.
    c->SetMergedRoot(false);
    root->Paras()->SnatchParas(c->Paras());
    // The covered cell keeps one empty paragraph that positions can stand on.
    for (TQuarnLogParaItem* it : *c->Paras())
      if (it->Type_() == alptPara && it->AsPara()->Runs()->Empty()) it->AsPara()->Runs()->Add();
    c->SetMerged(true);
    c->SetMergedLast(r == r2);
  }
}

// Empties the text in the rectangle between two cells, which may be given as any two opposite
// corners. The cells and their styles stay, and rows shorter than the rectangle are handled as far
// as they reach. Cells of other tables make it do nothing.
void TQuarnTable::SetEmpty(TQuarnTableCell* ACell1, TQuarnTableCell* ACell2) {
  if (!ACell1 || !ACell2 || ACell1->Table() != this || ACell2->Table() != this) return;
  int32_t c1 = ACell1->Index(), c2 = ACell2->Index();
  int32_t r1 = ACell1->Row()->Index(), r2 = ACell2->Row()->Index();
  Normalize(c1, c2);
  Normalize(r1, r2);
  for (int32_t r = r1; r <= r2 && r < FRows->Count(); ++r) {
    TQuarnTableRow* row = FRows->Items(r);
    for (int32_t c = c1; c <= c2 && c < row->Count(); ++c) row->Items(c)->Paras()->SetEmptyKeepStyles();
  }
}

void TQuarnTable::Assign(const TQuarnTable* ATable, bool AAssignText) {
  if (!ATable) return;
  Assign(ATable, 0, ATable->FRows->Count() - 1, AAssignText);
}

void TQuarnTable::Assign(const TQuarnTable* ATable, int32_t ARow1, int32_t ARow2, bool AAssignText) {
  if (!ATable || ATable == this) return;
  // Copying a table that encloses this one would copy this table while it is being rebuilt;
  // a detached copy of the source is taken first.
  int32_t depth = 0;
  for (TQuarnTableCell* c = ParentCell(); c && depth < kMaxNesting; c = c->Table()->ParentCell(), ++depth)
    if (c->Table() == ATable) {
      // The snapshot gets the source's list as its parent, so its styles are found in the same
      // document. It encloses nothing here, so the second Assign does not come into this branch
      // again. At the end of the block it takes itself out of the nesting counts.
      TQuarnTable snapshot(ATable->FParas);
      snapshot.Assign(ATable, ARow1, ARow2, AAssignText);
      Assign(&snapshot, AAssignText);
      return;
    }
  // Each document has its own styles. When source and target differ in this, both sets are handed
  // over so that the table's style can be carried across; otherwise the target's set is enough.
  TQuarnStyles* dst = FParas && FParas->RootManager() ? FParas->RootManager()->Styles() : nullptr;
  TQuarnStyles* src =
      ATable->FParas && ATable->FParas->RootManager() ? ATable->FParas->RootManager()->Styles() : nullptr;
  FTAPX->Clear();
  if (dst && src && dst != src)
    FTAPX->Assign(ATable->FTAPX.get(), dst, src);
  else
    FTAPX->Assign(ATable->FTAPX.get(), dst);
  FName = ATable->FName;
  FMaxWidth = ATable->FMaxWidth;
  FFixedLayout = ATable->FFixedLayout;
  FPreferredColumns = ATable->FPreferredColumns;
  FRightToLeft = ATable->FRightToLeft;
  FEdgeAtIndent = ATable->FEdgeAtIndent;
  FLook = ATable->FLook;
  FRows->Assign(ATable->FRows.get(), ARow1, ARow2, AAssignText);
}

// --- widths ------------------------------------------------------------------------------------------

double TQuarnTable::CalculatedWidth() const {
  TQuarnTAPX* tapx = FTAPX.get();
  switch (tapx->GetWidthType()) {
    case atwtAuto: {
      // A cell with a percentage asks its table for this width, so measuring the rows can lead
      // back here. The inner call answers 0, which ends the circle.
      if (FInCalcWidth) return 0;
      FInCalcWidth = true;
      double w = PixWidth();
      FInCalcWidth = false;
      return w - tapx->GetCellMargLeft() - tapx->GetCellMargRight();
    }
    case atwtPercent: {
      // A percentage refers to the cell around the table, or else to what the FParentWidth
      // callback answers. With neither, 400 stands in.
      if (TQuarnTableCell* pc = ParentCell()) return pc->CalculatedWidth() * tapx->GetWidth();
      if (FParentWidth) return FParentWidth() * tapx->GetWidth();
      return 400;
    }
    case atwtPoints:
      return tapx->GetWidth() - tapx->GetCellMargLeft() - tapx->GetCellMargRight();
    default:
      return 400;
  }
}

void TQuarnTable::SetWidth(double AWidth) {
  for (TQuarnTableRow* row : *FRows) {
    double rw = row->GetWidth();
    if (rw == 0) continue;
    // The old widths are all read before the first is changed, because a cell's width can depend
    // on its table's. Cells of 100 and 300 set to 200 become 50 and 150. Cells without width stay
    // as they are, and rows without any are skipped, since rw is the divisor.
    std::vector<double> widths;
    for (TQuarnTableCell* c : *row) widths.push_back(c->GetWidth());
    for (int32_t i = 0; i < row->Count(); ++i)
      if (widths[size_t(i)] > 0) row->Items(i)->SetWidth(AWidth * widths[size_t(i)] / rw);
  }
}

// APercent is a factor and not a number out of a hundred: 0.5 halves the widths. The width types
// are kept.
void TQuarnTable::SetWidthPercent(double APercent) {
  for (TQuarnTableRow* row : *FRows) ScaleRowWidths(row, APercent);
}

void TQuarnTable::SetHeightPercent(double APercent) {
  for (TQuarnTableRow* row : *FRows) row->SetAHeight(APercent * row->GetHeight());
}

// Counts by position in the row; rows that do not reach the column are left alone, where GetCells
// would have taken their last cell.
void TQuarnTable::SetColWidth(int32_t ACol, double AWidth) {
  if (ACol < 0) return;
  for (TQuarnTableRow* row : *FRows)
    if (ACol < row->Count()) row->Items(ACol)->SetWidth(AWidth);
}

// Moves a dragged column edge by Value in the rows where it really lies at AX, so rows divided
// differently stay as they are. The cell to the right gives up what this one gains: 100 and 80
// moved by 20 become 120 and 60. At the right end of a row there is no such cell, and the row
// itself changes its width.
void TQuarnTable::SetColDeltaWidth(int32_t Index, double AX, double Value) {
  for (TQuarnTableRow* row : *FRows) {
    TQuarnTableCell* c = row->GetCells(Index);
    if (!c || std::fabs(c->PixX2() - AX) > kWidthEps) continue;
    c->SetWidth(c->GetWidth() + Value);
    if (!c->IsRight()) {
      TQuarnTableCell* n = row->Items(c->Index() + 1);
      n->SetWidth(n->GetWidth() - Value);
    }
  }
}

void TQuarnTable::AutoSizeColumns() {
  for (TQuarnTableRow* row : *FRows)
    for (TQuarnTableCell* c : *row) {
      c->Props()->SetWidth(0);
      c->Props()->SetWidthType(atwtAuto);
    }
}

double TQuarnTable::ColPaginatedPixWidth(int32_t ACol) const {
  double w = 0;
  for (TQuarnTableRow* row : *FRows)
    if (TQuarnTableCell* c = row->GetCells(ACol)) w = std::max(w, c->Paras()->PaginatedPixWidth());
  return w;
}

// Measured from the first row's edges as last laid out, while PixWidth adds up cell widths over
// the rows.
double TQuarnTable::PixWidth2() const {
  if (FRows->Empty() || FRows->Items(0)->Empty()) return 0;
  TQuarnTableRow* r = FRows->Items(0);
  return r->Last()->PixX2() - r->Items(0)->PixX1();
}

// --- selection and hit tests -------------------------------------------------------------------------

void TQuarnTable::Select(bool ASelect) {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) {
      c->SetSelected(ASelect);
      // Nested tables hold a selection of their own, so deselecting goes down into them.
      // FNestedCount saves that walk through the paragraphs when there are none.
      if (!ASelect && FNestedCount > 0) c->Paras()->ClearSelectedTables();
    }
  FAnySelected = ASelect;
}

// Replaces the selection by whole rows. The two ends may come in either order, and the range is
// cut to the table.
void TQuarnTable::Select(int32_t ARow1, int32_t ARow2) {
  Select(false);
  if (FRows->Empty()) return;
  ARow2 = std::min(ARow2, FRows->Count() - 1);
  Normalize(ARow1, ARow2);
  for (int32_t r = std::max(ARow1, 0); r <= ARow2; ++r)
    for (TQuarnTableCell* c : *FRows->Items(r)) c->SetSelected(true);
  FAnySelected = true;
}

// Replaces the selection by the rectangle between two corners given in any order. A row with fewer
// cells is selected as far as it reaches.
void TQuarnTable::Select(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  Select(false);
  if (FRows->Empty()) return;
  ARow2 = std::min(ARow2, FRows->Count() - 1);
  Normalize(ARow1, ARow2);
  Normalize(ACol1, ACol2);
  for (int32_t r = std::max(ARow1, 0); r <= ARow2; ++r) {
    TQuarnTableRow* row = FRows->Items(r);
    for (int32_t c = std::max(ACol1, 0); c <= ACol2 && c < row->Count(); ++c)
      row->Items(c)->SetSelected(true);
  }
  FAnySelected = true;
}

// Adds a column to what is selected already, unlike the forms above, which clear first. Through
// GetCells a row too short for ACol has its last cell selected.
void TQuarnTable::Select(int32_t ACol) {
  for (TQuarnTableRow* row : *FRows)
    if (TQuarnTableCell* c = row->GetCells(ACol)) c->SetSelected(true);
  FAnySelected = true;
}

// The row is clamped first, because the column's limit depends on the cells of that row. An empty
// table gives 0 and 0, which name no cell there.
void TQuarnTable::SetWithinTable(int32_t& ACol, int32_t& ARow) const {
  if (FRows->Empty()) {
    ACol = ARow = 0;
    return;
  }
  ARow = std::clamp(ARow, 0, FRows->Count() - 1);
  ACol = FRows->Items(ARow)->CellN(ACol);
}

// Binary search, so the rows from AFirst to ALast must follow each other downwards. Each row
// answers for a band shifted down by 3: one from 100 to 120 takes 103 up to, but not including,
// 123. At 101 the search goes on upwards, where the row ending at 100 answers. A point in no band
// gives null.
TQuarnTableRow* TQuarnTable::Hit(double AY, int32_t AFirst, int32_t ALast) const {
  int32_t lo = std::max(AFirst, 0), hi = std::min(ALast, FRows->Count() - 1);
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    TQuarnTableRow* r = FRows->Items(mid);
    if (r->PixY1() + 3 <= AY && AY < r->PixY2() + 3) return r;
    if (AY < r->PixY2())
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

TQuarnLogParas* TQuarnTable::Hit(double AX, double AY, int32_t AFirst, int32_t ALast) const {
  TQuarnTableRow* r = Hit(AY, AFirst, ALast);
  if (!r) return nullptr;
  // On the edge two cells have in common the left one wins, as it is tried first.
  for (TQuarnTableCell* c : *r)
    if (c->PixX1() <= AX && AX <= c->PixX2()) return c->Paras();
  return nullptr;
}

// --- TQuarnTableStack ----------------------------------------------------------------------------------

TQuarnTable* TQuarnTableStack::Pop() {
  if (FItems.empty()) return nullptr;
  TQuarnTable* t = FItems.back();
  FItems.pop_back();
  return t;
}

// Climbs from the paragraph through the tables around it until an item lies directly in AList: the
// paragraph itself, or the table there that contains it. Null means that the paragraph is not
// inside AList. The step limit ends a climb that would otherwise go round in a circle.
TQuarnLogParaItem* ItemIn(TQuarnLogPara* APara, const TQuarnLogParas* AList) {
  TQuarnLogParaItem* item = APara;
  for (int32_t d = 0; item && d < 100000; ++d) {
    if (item->Paras() == AList) return item;
    TQuarnTableCell* cell = item->Paras() ? item->Paras()->Cell() : nullptr;
    item = cell ? cell->Table() : nullptr;
  }
  return nullptr;
}

}  // namespace quarn
