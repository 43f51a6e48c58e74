/*
 * Holds a place in a document as a paragraph, a character position counted from 1 and the index of
 * the laid-out row around it. The row index is a cache: a move that only knows the character
 * position drops it, and GetRowIndex searches for it again when it is next read. On top of this
 * sit row and paragraph boundaries, row comparison and moves by position, row, paragraph and table
 * cell. The caret class runs the same moves between BeforeMove and AfterMove, which fire events
 * and keep the old place, the current run and the field. SavePos and RestorePos carry the caret
 * across a rebuild of the paragraph list.
 */
#include "layout/log_phy_position.h"

#include <algorithm>
#include <type_traits>
#include <string>

#include "base/exception.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/tables.h"

namespace quarn {

// --- TQuarnLogPhyPosition: state -------------------------------------------------------------------

void TQuarnLogPhyPosition::Assign(const TQuarnLogPhyPosition* APos) {
  if (!APos) return;
  TQuarnLogPos::Assign(static_cast<const TQuarnLogPos*>(APos));
  FRowIndex = APos->FRowIndex;
}

void TQuarnLogPhyPosition::Assign(const TQuarnLogPos* APos) {
  if (!APos) return;
  // The static type may hide a position that already knows its row, so the dynamic type is asked
  // first and the row index is taken over. A plain logical position has no row, and the index is
  // dropped instead.
  if (auto* phy = dynamic_cast<const TQuarnLogPhyPosition*>(APos)) return Assign(phy);
  TQuarnLogPos::Assign(APos);
  InvalidateRow();
}

void TQuarnLogPhyPosition::Assign(TQuarnLogPara* APara, int32_t ACharPos) {
  TQuarnLogPos::Assign(APara, ACharPos);
  InvalidateRow();
}

// Leaves the character position as it was. GetRowIndex will return this row while it is within the
// row count, even if the character position lies in another one.
void TQuarnLogPhyPosition::AssignRow(TQuarnLogPara* APara, int32_t ARowIndex) {
  FPara = APara;
  FRowIndex = ARowIndex;
}

// SetCharPos drops the row index, so the row has to be stored after it, not before.
void TQuarnLogPhyPosition::AssignRow(TQuarnLogPara* APara, int32_t ARowIndex, int32_t ACharPos) {
  FPara = APara;
  SetCharPos(ACharPos);
  // The caller knows the row: keep it rather than search for it again on the next read.
  FRowIndex = ARowIndex;
}

void TQuarnLogPhyPosition::SetCharPos(int32_t AValue) {
  TQuarnLogPos::SetCharPos(AValue);
  InvalidateRow();
}

// Forces the character position into 1 to EndOfParaPos: with an end of 8, position 12 becomes 8
// and position 0 becomes 1. An end below 1 counts as 1, so the result is at least 1 for an empty
// paragraph too.
void TQuarnLogPhyPosition::MakeValid() {
  InvalidateRow();
  if (FCharPos <= 0) FCharPos = 1;
  if (FPara) FCharPos = std::min(FCharPos, std::max(FPara->EndOfParaPos(), 1));
}

// --- rows ---------------------------------------------------------------------------------------------

int32_t TQuarnLogPhyPosition::RowCount() const { return FPara && FPara->Rows() ? FPara->Rows()->Count() : 0; }

// Searches without touching the cached index. It gives -1 when the paragraph has no rows or the
// position is outside it. A position inside the paragraph that no row claims is counted to the
// last row, so with three rows the answer is 2.
int32_t TQuarnLogPhyPosition::FindRow(int32_t APos) const {
  const int32_t count = RowCount();
  if (count == 0 || APos < 1 || APos > FPara->EndOfParaPos()) return -1;
  const int32_t r = FPara->Rows()->FindRow(APos);
  return r >= 0 ? r : count - 1;
}

void TQuarnLogPhyPosition::SetRowFromPos() {
  FRowIndex = FindRow(FCharPos);
  // Callers that must not fail on a paragraph without rows test RowCount or FindRow before they
  // ask for the row index.
  if (FRowIndex < 0) throw Exception("Can not find row. Pos=" + std::to_string(FCharPos));
}

// The cached index is checked against the row count alone, not against the character position.
// Code that changes FCharPos directly must therefore set or invalidate FRowIndex itself, or a row
// of the old position is returned here.
int32_t TQuarnLogPhyPosition::GetRowIndex() {
  if (FRowIndex < 0 || FRowIndex >= RowCount()) SetRowFromPos();
  return FRowIndex;
}

TQuarnPhyRow* TQuarnLogPhyPosition::GetRow() { return FPara->Rows()->Items(GetRowIndex()); }

// Positions start at 1, so 0 is free to mean that there is no such row.
int32_t TQuarnLogPhyPosition::BOLPos(int32_t ARow) const {
  return ARow >= 0 && ARow < RowCount() ? FPara->Rows()->Items(ARow)->LogPos1() : 0;
}

int32_t TQuarnLogPhyPosition::BOLPos() {
  // Tested first because GetRowIndex throws when no row can be found, while this method answers 0.
  if (FindRow(FCharPos) < 0) return 0;
  return BOLPos(GetRowIndex());
}

// The first position after the row. For an inner row that is the start of the next one, for the
// last row its own start plus its length. With rows starting at 1 and 11 and a last row of length
// 5, row 0 gives 11 and row 1 gives 16.
int32_t TQuarnLogPhyPosition::EOLPlusPos(int32_t ARow) const {
  const int32_t count = RowCount();
  if (ARow < 0 || ARow >= count) return 0;
  if (ARow + 1 < count) return FPara->Rows()->Items(ARow + 1)->LogPos1();
  const TQuarnPhyRow* r = FPara->Rows()->Items(ARow);
  return r->LogPos1() + r->Len();
}

// The last position that still belongs to the row: 10 and 15 for two rows that start at 1 and 11,
// the second being 5 long.
int32_t TQuarnLogPhyPosition::EOLPos(int32_t ARow) const {
  return ARow >= 0 && ARow < RowCount() ? EOLPlusPos(ARow) - 1 : 0;
}

// Being const, it uses the cached row and does not search. After a move that dropped the index it
// gives 0 until GetRowIndex has been called.
int32_t TQuarnLogPhyPosition::EOLPos() const { return FRowIndex >= 0 ? EOLPos(FRowIndex) : 0; }

int32_t TQuarnLogPhyPosition::EOLPlusPos() {
  if (FindRow(FCharPos) < 0) return 0;
  return EOLPlusPos(GetRowIndex());
}

// Gives the column within the row, counted from 1: in a row that starts at 11, position 13 is
// column 3. UpdatePosRelative is the way back from such a column to a position.
int32_t TQuarnLogPhyPosition::RelativePos() {
  const int32_t bol = BOLPos();
  if (bol == 0) return 0;
  const int32_t r = GetRowIndex();
  const bool within = FCharPos >= bol && FCharPos <= EOLPos(r);
  // The place just behind the row and the end of the paragraph are accepted too, since a caret may
  // stand there without being on a character of the row.
  if (!within && FCharPos != EOLPlusPos(r) && FCharPos != EndOfParaPos())
    throw Exception("Invalid char position");
  return FCharPos - bol + 1;
}

// Negative when this row comes first, positive when it comes later. A missing position or
// paragraph compares as 0, so LessEqualRow and GreaterEqualRow are then true.
int32_t TQuarnLogPhyPosition::CompareRow(TQuarnLogPhyPosition* APos) {
  if (!FPara || !APos || !APos->FPara) return 0;
  // Paragraph indexes can be compared only within one list. For different lists, such as a cell
  // and the body around it, the logical order decides, with its sign turned round to fit this
  // method.
  if (FPara->Paras() != APos->FPara->Paras()) {
    const int32_t c = Compare(APos);  // positive when APos lies after this one
    return c > 0 ? -1 : (c < 0 ? 1 : 0);
  }
  if (FPara != APos->FPara) return FPara->Index() < APos->FPara->Index() ? -1 : 1;
  const int32_t a = GetRowIndex(), b = APos->GetRowIndex();
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The paragraphs are compared first, so rows are looked up only when both positions share one
// paragraph.
bool TQuarnLogPhyPosition::EqualRow(TQuarnLogPhyPosition* APos) {
  return APos && FPara == APos->FPara && GetRowIndex() == APos->GetRowIndex();
}
bool TQuarnLogPhyPosition::GreaterRow(TQuarnLogPhyPosition* APos) { return CompareRow(APos) > 0; }
bool TQuarnLogPhyPosition::GreaterEqualRow(TQuarnLogPhyPosition* APos) { return CompareRow(APos) >= 0; }
bool TQuarnLogPhyPosition::LessRow(TQuarnLogPhyPosition* APos) { return CompareRow(APos) < 0; }
bool TQuarnLogPhyPosition::LessEqualRow(TQuarnLogPhyPosition* APos) { return CompareRow(APos) <= 0; }

bool TQuarnLogPhyPosition::RowIsAtBeginningOfPara() { return GetRowIndex() == 0; }
bool TQuarnLogPhyPosition::RowIsAtEndOfPara() { return GetRowIndex() == RowCount() - 1; }

bool TQuarnLogPhyPosition::RowIsAtBeginningOfDoc() {
  return FPara && FPara->Iterator() && FPara->Iterator()->FirstPara() == FPara && RowIsAtBeginningOfPara();
}

bool TQuarnLogPhyPosition::RowIsAtEndOfDoc() {
  return FPara && FPara->Iterator() && FPara->Iterator()->LastPara() == FPara && RowIsAtEndOfPara();
}

// Asks only whether another row or paragraph follows. The paragraph that follows may itself have
// no rows, in which case IterateNext can still enter it.
bool TQuarnLogPhyPosition::HaveNextRow() { return FPara && (!RowIsAtEndOfPara() || FPara->Next()); }
bool TQuarnLogPhyPosition::HavePrevRow() { return FPara && (!RowIsAtBeginningOfPara() || FPara->Prev()); }

// --- moves ----------------------------------------------------------------------------------------------

void TQuarnLogPhyPosition::GoToRow(TQuarnLogPara* APara, int32_t ARow) {
  // Has to be worked out before FPara is overwritten, or the change could no longer be seen.
  FParaChanged = APara != FPara;
  FPara = APara;
  FCharPos = std::max(APara->Rows()->Items(ARow)->LogPos1(), 1);
  FRowIndex = ARow;
}

// Gives a position its first paragraph. One that already has a paragraph is left as it is.
void TQuarnLogPhyPosition::Reset(TQuarnLogPara* APara) {
  if (FPara) return;
  FPara = APara;
  SetCharPos(1);
}

// Walks forwards in 64 bits so an offset near the integer limit cannot wrap.
void TQuarnLogPhyPosition::MoveRelative(int32_t ADelta) {
  if (!FPara || ADelta == 0) return;
  // A backward move stops at position 1 of the same paragraph and does not go on into the one
  // before. From position 4, a delta of -10 gives 1.
  int64_t p = std::max<int64_t>(int64_t(FCharPos) + ADelta, 1);
  TQuarnLogPara* para = FPara;
  while (p > para->EndOfParaPos()) {
    TQuarnLogPara* next = para->Next();
    if (!next) break;
    // Each paragraph uses up EndOfParaPos positions. From position 4 in a paragraph that ends at
    // 6, a delta of 5 gives 9, which becomes position 3 of the next paragraph.
    p -= para->EndOfParaPos();
    para = next;
  }
  // The loop can stop at the last paragraph with an offset still too large, which is then cut to
  // that paragraph's end.
  p = std::min<int64_t>(p, std::max(para->EndOfParaPos(), 1));
  FParaChanged = para != FPara;
  FPara = para;
  SetCharPos(int32_t(p));
}

bool TQuarnLogPhyPosition::MovePosNext() {
  const bool moved = TQuarnLogPos::MovePosNext();
  InvalidateRow();
  return moved;
}

bool TQuarnLogPhyPosition::MovePosPrev() {
  const bool moved = TQuarnLogPos::MovePosPrev();
  InvalidateRow();
  return moved;
}

void TQuarnLogPhyPosition::MoveEndOfPara() {
  TQuarnLogPos::MoveEndOfPara();
  // The row is known without a search. With no rows this stores -1, which GetRowIndex treats as
  // unknown.
  FRowIndex = RowCount() - 1;
}

void TQuarnLogPhyPosition::MoveBeginningOfPara() {
  TQuarnLogPos::MoveBeginningOfPara();
  FRowIndex = RowCount() > 0 ? 0 : -1;
}

void TQuarnLogPhyPosition::MoveEndOfDoc() {
  TQuarnLogPos::MoveEndOfDoc();
  // RowCount must be read after the base move, because it counts the rows of the paragraph that
  // FPara now points to.
  FRowIndex = RowCount() - 1;
}

void TQuarnLogPhyPosition::MoveBeginningOfDoc() {
  TQuarnLogPos::MoveBeginningOfDoc();
  FRowIndex = RowCount() > 0 ? 0 : -1;
}

bool TQuarnLogPhyPosition::MoveParaNext() {
  TQuarnLogPara* next = FPara ? FPara->Next() : nullptr;
  if (!next) {
    FParaChanged = false;
    return false;
  }
  GoTo(next, false);
  InvalidateRow();
  return true;
}

bool TQuarnLogPhyPosition::MoveParaPrev() {
  if (!FPara) return false;
  TQuarnLogPara* target = FPara;
  // From the first row, or without rows, the move goes to the paragraph before. From a later row
  // it goes to the current paragraph first, so a second call is needed to leave it.
  if (FindRow(FCharPos) == 0 || RowCount() == 0)
    if (TQuarnLogPara* prev = FPara->Prev()) target = prev;
  GoTo(target, false);
  InvalidateRow();
  return FParaChanged;
}

// After the last cell a new row is appended, so Tab in the last cell grows the table.
bool TQuarnLogPhyPosition::MoveCellNext() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c) return false;
  TQuarnTableCell* next = c->NextCell();
  TQuarnLogPara* p = nullptr;
  if (next)
    p = next->FirstPara();
  else if (TQuarnTableRow* row = c->Table()->Append())
    p = row->FirstPara();
  if (!p) return false;
  GoTo(p, false);
  InvalidateRow();
  return true;
}

// In the first cell the move leaves for the paragraph before in reading order; a table that
// begins its document has none, and the position stays where it is.
bool TQuarnLogPhyPosition::MoveCellPrev() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c) return false;
  TQuarnLogPara* p = nullptr;
  if (TQuarnTableCell* prev = c->PrevCell())
    p = prev->FirstPara();
  else
    p = FPara->Prev();
  if (!p) {
    FParaChanged = false;
    return false;
  }
  GoTo(p, false);
  InvalidateRow();
  return true;
}

// Steps through the rows of a paragraph and then to the next paragraph, including one that has no
// rows, which is visited once with row index -1. MoveRowNext differs in that it needs rows at both
// ends.
bool TQuarnLogPhyPosition::IterateNext() {
  if (!FPara) return false;
  const int32_t count = RowCount();
  if (count > 0) {
    const int32_t r = GetRowIndex();
    if (r + 1 < count) {
      GoToRow(FPara, r + 1);
      return true;
    }
  }
  TQuarnLogPara* next = FPara->Next();
  if (!next) return false;
  GoTo(next, false);
  FRowIndex = next->Rows() && !next->Rows()->Empty() ? 0 : -1;
  return true;
}

bool TQuarnLogPhyPosition::IteratePrev() {
  if (!FPara) return false;
  if (RowCount() > 0) {
    const int32_t r = GetRowIndex();
    if (r > 0) {
      GoToRow(FPara, r - 1);
      return true;
    }
  }
  TQuarnLogPara* prev = FPara->Prev();
  if (!prev) return false;
  // Going backwards enters a paragraph at its last row, so the rows are met in the reverse of
  // IterateNext's order.
  if (prev->Rows() && !prev->Rows()->Empty())
    GoToRow(prev, prev->Rows()->Count() - 1);
  else {
    GoTo(prev, false);
    InvalidateRow();
  }
  return true;
}

bool TQuarnLogPhyPosition::MoveRowNext() {
  const int32_t count = RowCount();
  if (count == 0) return false;
  const int32_t r = GetRowIndex();
  if (r + 1 < count) {
    GoToRow(FPara, r + 1);
    return true;
  }
  TQuarnLogPara* next = FPara->NextRow();
  if (next && next->Rows() && !next->Rows()->Empty()) {
    GoToRow(next, 0);
    return true;
  }
  // With no row to go down to, the position moves to the end of the paragraph and reports a move.
  // Standing at 15 with an end of 20, the first call goes to 20 and returns true, the next returns
  // false.
  const int32_t end = std::max(FPara->EndOfParaPos(), 1);
  FParaChanged = false;
  if (FCharPos == end) return false;
  FCharPos = end;
  FRowIndex = count - 1;
  return true;
}

bool TQuarnLogPhyPosition::MoveRowPrev() {
  const int32_t count = RowCount();
  if (count == 0) return false;
  const int32_t r = GetRowIndex();
  if (r > 0) {
    GoToRow(FPara, r - 1);
    return true;
  }
  // In the first row with nothing above, the position stays where it is. There is no jump to the
  // start to match the jump to the end in MoveRowNext.
  TQuarnLogPara* prev = FPara->PrevRow();
  if (!prev || !prev->Rows() || prev->Rows()->Empty()) {
    FParaChanged = false;
    return false;
  }
  GoToRow(prev, prev->Rows()->Count() - 1);
  return true;
}

bool TQuarnLogPhyPosition::MoveCell(int32_t ACol, int32_t ARow) {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c) return false;
  TQuarnTableCell* target = c->Table()->GetCells(ACol, ARow);
  TQuarnLogPara* p = target ? target->FirstPara() : nullptr;
  if (!p) return false;
  GoTo(p, false);
  InvalidateRow();
  return true;
}

bool TQuarnLogPhyPosition::MoveCell(TQuarnTable* ATable, int32_t ACol, int32_t ARow) {
  if (!ATable) return false;
  TQuarnTableRows* rows = ATable->Rows();
  bool empty = rows->Empty();
  // A table whose rows all lack cells counts as empty, just like one without rows.
  for (int32_t i = 0; !empty && i < rows->Count(); ++i) empty = rows->Items(i)->Empty();
  if (empty) {
    // A table without cells cannot hold the position: it goes, and the position takes the
    // paragraph that moved up into its place.
    TQuarnLogParas* list = ATable->Paras();
    if (!list) return false;
    // The index has to be read before the deletion, since the table no longer has a place in the
    // list afterwards.
    const int32_t index = ATable->Index();
    list->Delete(index);
    // If the table was the only item, a paragraph with at least one run is created, so that the
    // position has somewhere to stand.
    if (list->Empty()) {
      TQuarnLogPara* fresh = list->AppendPara(UString());
      if (fresh->Runs()->Empty()) fresh->Runs()->Add();
    }
    // The index is limited for a table that stood last: index 3 in a list of 4 becomes 2 once 3
    // items remain. If no paragraph is found at that index, the last one of the list is taken.
    TQuarnLogPara* p = list->ParaAtIndex(std::min(index, list->Count() - 1));
    if (!p) p = list->Last();
    if (!p) return false;
    GoTo(p, false);
    InvalidateRow();
    return true;
  }
  ATable->SetWithinTable(ACol, ARow);
  TQuarnTableCell* target = ATable->GetCells(ACol, ARow);
  TQuarnLogPara* p = target ? target->FirstPara() : nullptr;
  if (!p) return false;
  GoTo(p, false);
  InvalidateRow();
  return true;
}

void TQuarnLogPhyPosition::MoveBOL() {
  const int32_t bol = BOLPos();
  if (bol > 0) {
    // A positive result from BOLPos means GetRowIndex has filled FRowIndex. SetCharPos drops it,
    // so it is kept aside and put back.
    const int32_t r = FRowIndex;
    SetCharPos(bol);
    FRowIndex = r;
  }
}

void TQuarnLogPhyPosition::MoveEOLPlus() {
  if (RowCount() == 0) return;
  const int32_t r = GetRowIndex();
  // In an inner row the target is the last position of the row, because the one behind it already
  // starts the next row. With rows starting at 1 and 11, row 0 leads to 10. The last row leads to
  // the paragraph end.
  FCharPos = r == RowCount() - 1 ? std::max(FPara->EndOfParaPos(), 1) : std::max(EOLPos(r), 1);
  FRowIndex = r;
}

void TQuarnLogPhyPosition::MoveToPos(const TQuarnLogPhyPosition* APos) { Assign(APos); }

void TQuarnLogPhyPosition::MoveToPos(const TQuarnLogPos* APos) { Assign(APos); }

// --- TQuarnCaretLogPhyPosition ------------------------------------------------------------------------

TQuarnCaretLogPhyPosition::TQuarnCaretLogPhyPosition(TQuarnCHP*, TQuarnPAP*)
    : FCellList(std::make_unique<TQuarnTableCellList>()) {}

TQuarnCaretLogPhyPosition::~TQuarnCaretLogPhyPosition() = default;

// The event fires before the old values are stored, so a handler still sees the caret at its old
// place, and any change it makes to the position becomes part of what PosChanged and RowChanged
// compare with.
void TQuarnCaretLogPhyPosition::BeforeMove() {
  Fire(FBeforeMoveEvent, static_cast<void*>(this));
  FOldPara = FPara;
  // A row found here stays valid for the move that follows, which then need not search again.
  if (FRowIndex < 0) FRowIndex = FindRow(FCharPos);
  FOldRowIndex = FRowIndex;
  FOldCharPos = FCharPos;
}

void TQuarnCaretLogPhyPosition::AfterMove() {
  FCharRun = FPara && FPara->Runs() ? FPara->Runs()->FindAbsolute(FCharPos, false) : nullptr;
  FEnterField = false;
  if (auto* sf = dynamic_cast<TQuarnCharRunSimpleField*>(FCharRun)) {
    // True only on entering a field other than the one the caret was in. A move within the same
    // field gives false, and leaving a field clears FField, so that coming back counts as entering
    // again.
    FEnterField = sf->SimpField() != FField;
    FField = sf->SimpField();
  } else {
    FField = nullptr;
  }
  InvalidateRow();
  // Fired last, so handlers see the new run, the field state and a row index that will be searched
  // afresh.
  Fire(FAfterMoveEvent, static_cast<void*>(this));
}

// Runs a move between BeforeMove and AfterMove and passes on its result. Both run even when the
// move returns false, so listeners must not take the events as proof of a change. If the move
// throws, AfterMove is skipped.
template <typename F>
auto TQuarnCaretLogPhyPosition::Wrapped(F AMove) {
  BeforeMove();
  if constexpr (std::is_void_v<decltype(AMove())>) {
    AMove();
    AfterMove();
  } else {
    auto result = AMove();
    AfterMove();
    return result;
  }
}

void TQuarnCaretLogPhyPosition::MoveRelative(int32_t ADelta) {
  // The call names the base class explicitly. Without that it would find this override again and
  // recurse without end.
  Wrapped([&] { TQuarnLogPhyPosition::MoveRelative(ADelta); });
}
bool TQuarnCaretLogPhyPosition::MovePosNext() {
  return Wrapped([&] { return TQuarnLogPhyPosition::MovePosNext(); });
}
bool TQuarnCaretLogPhyPosition::MovePosPrev() {
  return Wrapped([&] { return TQuarnLogPhyPosition::MovePosPrev(); });
}
void TQuarnCaretLogPhyPosition::MoveEndOfPara() {
  Wrapped([&] { TQuarnLogPhyPosition::MoveEndOfPara(); });
}
void TQuarnCaretLogPhyPosition::MoveBeginningOfPara() {
  Wrapped([&] { TQuarnLogPhyPosition::MoveBeginningOfPara(); });
}
void TQuarnCaretLogPhyPosition::MoveEndOfDoc() {
  Wrapped([&] { TQuarnLogPhyPosition::MoveEndOfDoc(); });
}
void TQuarnCaretLogPhyPosition::MoveBeginningOfDoc() {
  Wrapped([&] { TQuarnLogPhyPosition::MoveBeginningOfDoc(); });
}
bool TQuarnCaretLogPhyPosition::MoveParaNext() {
  return Wrapped([&] { return TQuarnLogPhyPosition::MoveParaNext(); });
}
bool TQuarnCaretLogPhyPosition::MoveParaPrev() {
  return Wrapped([&] { return TQuarnLogPhyPosition::MoveParaPrev(); });
}
bool TQuarnCaretLogPhyPosition::MoveCellNext() {
  return Wrapped([&] { return TQuarnLogPhyPosition::MoveCellNext(); });
}
bool TQuarnCaretLogPhyPosition::MoveCellPrev() {
  return Wrapped([&] { return TQuarnLogPhyPosition::MoveCellPrev(); });
}
bool TQuarnCaretLogPhyPosition::MoveRevisionNext() {
  return Wrapped([&] {
    const bool moved = TQuarnLogPos::MoveRevisionNext();
    InvalidateRow();
    return moved;
  });
}
bool TQuarnCaretLogPhyPosition::MoveRevisionPrev() {
  return Wrapped([&] {
    const bool moved = TQuarnLogPos::MoveRevisionPrev();
    InvalidateRow();
    return moved;
  });
}
bool TQuarnCaretLogPhyPosition::MoveEditNext() {
  return Wrapped([&] {
    const bool moved = TQuarnLogPos::MoveEditNext();
    InvalidateRow();
    return moved;
  });
}
bool TQuarnCaretLogPhyPosition::MoveEditPrev() {
  return Wrapped([&] {
    const bool moved = TQuarnLogPos::MoveEditPrev();
    InvalidateRow();
    return moved;
  });
}
void TQuarnCaretLogPhyPosition::Reset(TQuarnLogPara* APara) {
  Wrapped([&] { TQuarnLogPhyPosition::Reset(APara); });
}
// Does not use Wrapped, because it ends with AfterMoveKeepPos in place of AfterMove.
bool TQuarnCaretLogPhyPosition::MoveRowNext() {
  BeforeMove();
  const bool moved = TQuarnLogPhyPosition::MoveRowNext();
  AfterMoveKeepPos();
  return moved;
}
bool TQuarnCaretLogPhyPosition::MoveRowPrev() {
  return Wrapped([&] { return TQuarnLogPhyPosition::MoveRowPrev(); });
}
bool TQuarnCaretLogPhyPosition::MoveCell(int32_t ACol, int32_t ARow) {
  return Wrapped([&] { return TQuarnLogPhyPosition::MoveCell(ACol, ARow); });
}
bool TQuarnCaretLogPhyPosition::MoveCell(TQuarnTable* ATable, int32_t ACol, int32_t ARow) {
  return Wrapped([&] { return TQuarnLogPhyPosition::MoveCell(ATable, ACol, ARow); });
}
void TQuarnCaretLogPhyPosition::MoveBOL() {
  Wrapped([&] { TQuarnLogPhyPosition::MoveBOL(); });
}
void TQuarnCaretLogPhyPosition::MoveEOLPlus() {
  Wrapped([&] { TQuarnLogPhyPosition::MoveEOLPlus(); });
}

namespace {
// The root list stands for the document: two positions with the same root belong together, even if
// one is deep in a table cell. The result is null when a link on the way is missing.
TQuarnLogParas* RootOf(const TQuarnLogPos* APos) {
  return APos && APos->Para() && APos->Para()->Paras() ? APos->Para()->Paras()->RootParas() : nullptr;
}
}  // namespace

void TQuarnCaretLogPhyPosition::MoveToPos(const TQuarnLogPhyPosition* APos) {
  if (!APos || !APos->Para()) return;  // the caret always keeps a paragraph
  // A caret without a paragraph may go to any document. The check stands before Wrapped, so a
  // refused target fires no events and changes nothing.
  if (RootOf(APos) != RootOf(this) && FPara) throw Exception("Target position is in another document.");
  Wrapped([&] { TQuarnLogPhyPosition::MoveToPos(APos); });
}

void TQuarnCaretLogPhyPosition::MoveToPos(const TQuarnLogPos* APos) {
  if (!APos || !APos->Para()) return;  // the caret always keeps a paragraph
  if (RootOf(APos) != RootOf(this) && FPara) throw Exception("Target position is in another document.");
  Wrapped([&] { TQuarnLogPhyPosition::MoveToPos(APos); });
}

// The cell reached by the last vertical or sideways cell move takes precedence over the cell of
// the paragraph, so a series of such moves goes on from where the previous one arrived.
TQuarnTableCell* TQuarnCaretLogPhyPosition::CurrentCell() const {
  if (FCell) return FCell;
  return FPara ? FPara->Cell() : nullptr;
}

void TQuarnCaretLogPhyPosition::GoToKeepingCharPos(TQuarnLogPara* APara) {
  // Compared before FPara is replaced. As an example of what follows, a caret at 12 that enters a
  // paragraph ending at 5 is put at 5.
  FParaChanged = APara != FPara;
  FPara = APara;
  // The column is kept where the new paragraph is long enough; past its end the position stops
  // at the end, so no later row look-up meets a position the paragraph does not have.
  MakeValid();
}

// Without a cell below the caret leaves the table for the paragraph after it in the same list.
bool TQuarnCaretLogPhyPosition::MoveCellDown() {
  return Wrapped([&] {
    TQuarnTableCell* c = CurrentCell();
    if (!c) return false;
    TQuarnLogPara* p = nullptr;
    TQuarnTableCell* below = c->NextCellDown();
    if (below)
      p = below->FirstPara();
    else if (TQuarnLogParas* list = c->Table()->Paras())
      p = list->Next(c->Table());
    if (!p) return false;
    // On leaving the table, the paragraph's own cell is remembered: the enclosing cell for a
    // nested table, or null when there is none.
    FCell = below ? below : p->Cell();
    GoToKeepingCharPos(p);
    return true;
  });
}

bool TQuarnCaretLogPhyPosition::MoveCellUp() {
  return Wrapped([&] {
    TQuarnTableCell* c = CurrentCell();
    if (!c) return false;
    TQuarnLogPara* p = nullptr;
    TQuarnTableCell* above = c->NextCellUp();
    // The mirror of MoveCellDown: with no cell above, the caret leaves for the paragraph that the
    // table's list gives before the table.
    if (above)
      p = above->FirstPara();
    else if (TQuarnLogParas* list = c->Table()->Paras())
      p = list->Prev(c->Table());
    if (!p) return false;
    FCell = above ? above : p->Cell();
    GoToKeepingCharPos(p);
    return true;
  });
}

bool TQuarnCaretLogPhyPosition::MoveCellLeft() {
  return Wrapped([&] {
    TQuarnTableCell* c = CurrentCell();
    TQuarnTableCell* left = c ? c->NextCellLeft() : nullptr;
    TQuarnLogPara* p = left ? left->FirstPara() : nullptr;
    // Sideways moves do not leave the table. With no cell on that side the caret keeps its place,
    // and the same holds for MoveCellRight.
    if (!p) return false;
    FCell = left;
    GoToKeepingCharPos(p);
    return true;
  });
}

bool TQuarnCaretLogPhyPosition::MoveCellRight() {
  return Wrapped([&] {
    TQuarnTableCell* c = CurrentCell();
    TQuarnTableCell* right = c ? c->NextCellRight() : nullptr;
    TQuarnLogPara* p = right ? right->FirstPara() : nullptr;
    if (!p) return false;
    FCell = right;
    GoToKeepingCharPos(p);
    return true;
  });
}

bool TQuarnCaretLogPhyPosition::PosChanged() {
  // The row is searched again from the character position, because AfterMove has dropped the
  // cached index.
  return FPara != FOldPara || FCharPos != FOldCharPos || FindRow(FCharPos) != FOldRowIndex;
}

bool TQuarnCaretLogPhyPosition::RowChanged() {
  return FPara != FOldPara || FindRow(FCharPos) != FOldRowIndex;
}

// Records a place by index alone and clears any cell chain, so RestorePos will apply the index
// directly to the list it is given.
void TQuarnCaretLogPhyPosition::SavePos(const TQuarnLogPos* ALogPos) {
  FCellList->Clear();
  FCellPath.clear();
  if (!ALogPos || !ALogPos->Para()) return;
  FSavedParaIndex = ALogPos->Para()->Index();
  FSavedCharPos = ALogPos->CharPos();
}

void TQuarnCaretLogPhyPosition::SavePos() {
  // Must come before the loop, since it clears the chain that the loop fills.
  SavePos(this);
  for (TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr; c; c = c->ParentCell()) {
    FCellList->Add(c);
    TQuarnTable* t = c->Table();
    // The walk goes from the innermost cell outwards, so the innermost is stored first. RestorePos
    // relies on this order.
    FCellPath.push_back({t, t->Index(), c->Row()->Index(), c->Row()->IndexOf(c)});
  }
}

// A recorded cell chain is followed from the outermost cell inwards while each cell's table still
// stands at its index of the list being searched; the saved index then applies to the innermost
// list reached. The list may have been rebuilt, so the recorded cells are never dereferenced: the
// tables are compared by identity and the cells reached again by their row and column.
void TQuarnCaretLogPhyPosition::RestorePos(TQuarnLogParas* AParas) {
  if (!AParas || AParas->Empty()) return;
  TQuarnLogParas* list = AParas;
  // Read backwards to start at the outermost table. Any mismatch ends the descent but keeps the
  // list reached so far: if only the inner of two nested tables has gone, the saved index is
  // applied within the outer cell.
  for (auto it = FCellPath.rbegin(); it != FCellPath.rend(); ++it) {
    if (it->TableIndex < 0 || it->TableIndex >= list->Count()) break;
    TQuarnLogParaItem* item = list->Items(it->TableIndex);
    if (static_cast<const void*>(item) != static_cast<const void*>(it->Table) || item->Type_() != alptTable)
      break;
    TQuarnTable* t = item->AsTable();
    if (it->Row < 0 || it->Row >= t->Rows()->Count()) break;
    TQuarnTableRow* row = t->Rows()->Items(it->Row);
    if (it->Col < 0 || it->Col >= row->Count()) break;
    TQuarnLogParas* inner = row->Items(it->Col)->Paras();
    if (!inner || inner->Empty()) break;
    list = inner;
  }
  // The chain serves one restore. A second call without a new SavePos would apply the saved index
  // to AParas itself.
  FCellList->Clear();
  FCellPath.clear();
  TQuarnLogPara* p =
      FSavedParaIndex >= 0 && FSavedParaIndex < list->Count() ? list->ParaAtIndex(FSavedParaIndex) : nullptr;
  int32_t pos = FSavedCharPos;
  // When the saved index no longer leads to a paragraph, the caret goes to the end of the last one
  // in the list.
  if (!p) {
    p = list->Last();
    if (!p) return;
    pos = p->EndOfParaPos();
  }
  FParaChanged = p != FPara;
  FPara = p;
  // The saved position may exceed a paragraph that has become shorter: 12 with an end of 7 gives
  // 7. The inner max keeps the upper bound at 1 or more, as std::clamp requires bounds in order.
  // The fields are set without BeforeMove and AfterMove, so no move events fire.
  FCharPos = std::clamp(pos, 1, std::max(p->EndOfParaPos(), 1));
  InvalidateRow();
}

void TQuarnCaretLogPhyPosition::UpdatePosRelative(int32_t ARelativePos) {
  const int32_t bol = BOLPos();
  if (bol <= 0) return;
  const int32_t row = GetRowIndex();
  const int64_t p = int64_t(bol) + ARelativePos - 1;
  // Column 3 in a row starting at 11 gives 11 + 3 - 1 = 13. A column below 1 gives the row start,
  // and one too large stops just behind the row. The sum is formed in 64 bits so that a huge
  // column cannot overflow.
  const int32_t target = p >= bol ? int32_t(std::min<int64_t>(p, EOLPlusPos(row))) : bol;
  Wrapped([&] {
    FCharPos = target;
    FRowIndex = row;
  });
}

TQuarnBitmap* TQuarnCaretLogPhyPosition::Bitmap() const {
  if (!FPara || !FPara->Runs()) return nullptr;
  TQuarnCharRun* r = FPara->Runs()->FindAbsolute(FCharPos, false);
  if (auto* pic = dynamic_cast<TQuarnCharRunPicture*>(r)) return pic->Bitmap();
  // If the run at the caret is no picture, the run right after it is tried, so a picture that
  // directly follows the caret's run is found as well.
  if (r && r->Index() + 1 < FPara->Runs()->Count())
    if (auto* pic = dynamic_cast<TQuarnCharRunPicture*>(FPara->Runs()->Items(r->Index() + 1)))
      return pic->Bitmap();
  return nullptr;
}

}  // namespace quarn
