/*
 * Keeps a list of selections in a document and derives selection 0 from two positions: an anchor,
 * set where a drag begins, and the caret, which moves on. DropAnchor or SetToCaret starts a drag;
 * Update then orders the two positions, drops a selection that came out empty and marks the table
 * rows or cells the range touches. Searches for tags and hyperlinks append further selections, and
 * the formatting commands run over the whole list. Several commands fall back to the caret's
 * paragraph when the list is empty. Table commands start from the caret's cell, and those that
 * delete move anchor, caret and selections away before cells go.
 */
#include "editor/selections.h"

#include <algorithm>

#include "base/exception.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {

// ADoc may be null, in which case there is no revision either. The caret is only pointed to, while
// the anchor, the two temporary positions and the form field index belong to this object.
TQuarnSelections::TQuarnSelections(TQuarnLogDocEditor* ADoc, TQuarnCaretLogPhyPosition* ACaret)
    : FDoc(ADoc),
      FAnchor(std::make_unique<TQuarnLogPos>()),
      FCaretPos(ACaret),
      FTempPos1(std::make_unique<TQuarnLogPos>()),
      FTempPos2(std::make_unique<TQuarnLogPos>()),
      FFormFields(std::make_unique<TQuarnComplexFields>()),
      FRevision(ADoc ? ADoc->Revision() : nullptr) {}

// Calls the base Clear on purpose of scope: the class's own Clear also reaches through the caret
// into its paragraph's tables, which this call leaves alone.
TQuarnSelections::~TQuarnSelections() { TQuarnLogSelections::Clear(); }

TQuarnLogSelection* TQuarnSelections::Add() {
  TQuarnLogSelection* s = TQuarnLogSelections::Add();
  // The new selection starts collapsed at position 1 of the first paragraph, so both ends have a
  // paragraph before a caller moves them. With no document or an empty one it stays as the base
  // class made it.
  if (FDoc && FDoc->Paras()->Count() > 0) {
    TQuarnLogPara* p = FDoc->Paras()->First();
    s->First()->Assign(p, 1);
    s->Last()->Assign(p, 1);
  }
  return s;
}

// Selects from the start of one paragraph item to the end of another, both given by index in the
// document's own list. Throws when either item is a table or another kind that is not a paragraph;
// the list is then unchanged.
TQuarnLogSelection* TQuarnSelections::Add(int32_t AParaIndex1, int32_t AParaIndex2) {
  TQuarnLogParas* paras = FDoc->Paras();
  // Both items are checked before anything is added.
  TQuarnLogParaItem* i1 = paras->GetItems(AParaIndex1);
  TQuarnLogParaItem* i2 = paras->GetItems(AParaIndex2);
  if (i1->Type_() != alptPara || i2->Type_() != alptPara) throw Exception("Para item is not para");
  TQuarnLogPara* p2 = i2->AsPara();
  return TQuarnLogSelections::Add(i1->AsPara(), 1, p2, p2->EndOfParaPos());
}

TQuarnLogSelection* TQuarnSelections::AddBeginning() {
  TQuarnLogSelection* s = Add();
  s->SetToBeginningOfDoc();
  return s;
}

TQuarnLogSelection* TQuarnSelections::AddEnd() {
  TQuarnLogSelection* s = Add();
  s->SetToEndOfDoc();
  return s;
}

TQuarnLogSelection* TQuarnSelections::AddCaret() {
  // The base Add is used, so the selection is not first placed at the document's start. Both ends
  // get the caret's position, which makes it empty until one of them moves.
  TQuarnLogSelection* s = TQuarnLogSelections::Add();
  if (FDoc && FDoc->Paras()->Count() > 0 && FCaretPos) {
    s->First()->Assign(FCaretPos);
    s->Last()->Assign(FCaretPos);
  }
  return s;
}

void TQuarnSelections::Clear() {
  // Table marks are cleared through the caret's paragraph up to its root list, so the caret must
  // still point to a living paragraph here. Code that deletes paragraphs has to call Clear before
  // the deletion, not after.
  if (Count() > 0 && FCaretPos && FCaretPos->Para() && FCaretPos->Para()->Paras())
    FCaretPos->Para()->Paras()->RootParas()->ClearSelectedTables();
  TQuarnLogSelections::Clear();
  FAnchor->Clear();
  FStatus = assNone;
  ClearCellMode();
  FFormFields->Clear();
}

// Forgets the cells at both ends of a cell selection. GetCellMode looks at the caret's cell alone,
// so it is false from here on.
void TQuarnSelections::ClearCellMode() {
  FAnchorCell = nullptr;
  if (FCaretPos) FCaretPos->SetCell(nullptr);
}

void TQuarnSelections::ClearEmpty() {
  // Runs from the end because Delete moves later selections down by one; going upwards would step
  // over the neighbour of a deleted one.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (GetItems(i)->IsEmpty()) Delete(i);
}

// Looks at selection 0 only. An empty list gives false, so a caller that wants to know whether
// nothing is selected must test Count as well.
bool TQuarnSelections::IsEmpty() const { return Count() > 0 && GetItems(0)->IsEmpty(); }

bool TQuarnSelections::GetCellMode() const { return FCaretPos && FCaretPos->Cell(); }

// Fixes the end of the range that stays put. Later calls to Update measure from here to wherever
// the caret has gone.
void TQuarnSelections::DropAnchor() {
  if (FCaretPos) FAnchor->Assign(FCaretPos);
  FStatus = assUpdating;
}

// Collapses selection 0 onto the caret, adding it when the list is empty. The anchor is not moved,
// so a following Normalize still measures from the old anchor.
void TQuarnSelections::SetToCaret() {
  if (Count() == 0) TQuarnLogSelections::Add();
  if (FCaretPos) {
    GetItems(0)->First()->Assign(FCaretPos);
    GetItems(0)->Last()->Assign(FCaretPos);
  }
  FStatus = assUpdating;
}

void TQuarnSelections::CopyToTemp() {
  // With no selection the temporary positions keep what they held before.
  if (Count() == 0) return;
  FTempPos1->Assign(GetItems(0)->First());
  FTempPos2->Assign(GetItems(0)->Last());
}

// Rewrites selection 0 so that First never comes after Last, whichever way the drag went.
// Selection 0 is added when missing, because Update deletes it whenever the range collapses.
void TQuarnSelections::Normalize() {
  if (Count() == 0) TQuarnLogSelections::Add();
  if (!FCaretPos) return;
  TQuarnLogSelection* s = GetItems(0);
  // Compare is positive when the caret lies after the anchor, the same reading CheckForCells uses.
  // Equal positions take this branch too and give an empty selection.
  if (FAnchor->Compare(FCaretPos) >= 0) {
    s->First()->Assign(FAnchor.get());
    s->Last()->Assign(FCaretPos);
  } else {
    s->First()->Assign(FCaretPos);
    s->Last()->Assign(FAnchor.get());
  }
}

// To be called after the caret has moved during a drag. When caret and anchor meet, the empty
// selection is removed, so Count can be 0 afterwards and commands with a caret fallback use the
// caret.
void TQuarnSelections::Update() {
  Normalize();
  if (Count() > 0 && GetItems(Count() - 1)->IsEmpty()) Delete(Count() - 1);
  if (FAnchor->Para()) CheckForCells();
}

// Selects the range the revision iterator stands on. ACaretLast puts the caret at the range's end
// and the anchor at its start; otherwise they change places. Unlike Update, it keeps the selection
// even when the range is empty.
void TQuarnSelections::UpdateFromRevision(bool ACaretLast) {
  TQuarnRevisionRange* range = FRevision ? FRevision->IterRange() : nullptr;
  if (!range || !FCaretPos) return;
  // Anything but exactly one selection is replaced by a single fresh one, which Normalize then
  // fills. Clear also empties the anchor, so it has to come before the range is copied into it.
  if (Count() != 1) {
    Clear();
    TQuarnLogSelections::Add();
  }
  range->CopyFirstTo(ACaretLast ? FAnchor.get() : static_cast<TQuarnLogPos*>(FCaretPos));
  range->CopyLastTo(ACaretLast ? static_cast<TQuarnLogPos*>(FCaretPos) : FAnchor.get());
  // The range writes into the caret as a plain position, so the row it held for its former place
  // is marked as no longer valid.
  FCaretPos->InvalidateRow();
  Normalize();
  if (FAnchor->Para()) CheckForCells();
}

namespace {
void SelectRows(TQuarnTable* ATable, int32_t ARow1, int32_t ARow2) {
  // A null table is accepted because TableOf gives null for an item that is not a table. ARow2 may
  // be smaller than ARow1: upward drags pass the anchor's row first and 0 second.
  if (ATable) ATable->Select(ARow1, ARow2);
}
int32_t RowOf(const TQuarnTableCell* ACell) { return ACell->Row()->Index(); }
TQuarnTable* TableOf(TQuarnLogParaItem* AItem) {
  return AItem && AItem->Type_() == alptTable ? AItem->AsTable() : nullptr;
}
}  // namespace

// Extends a text range to table rows or cells, according to how anchor and caret lie to each
// other. Compare fills d with the kind of relation and the cells and list items involved. Where
// the two ends lie in different cells or tables, Cell1 and ParaItem1 stand for the caret's side
// and Cell2 and ParaItem2 for the anchor's.
void TQuarnSelections::CheckForCells() {
  if (!FCaretPos || !FAnchor->Para() || !FCaretPos->Para()) return;
  TQuarnPosCompareData d;
  const bool caretAfter = FAnchor->Compare(FCaretPos, d) > 0;
  constexpr int32_t last = LastIndex;
  switch (d.CompareRes) {
    case apcrParaInSameParas: {
      TQuarnLogParas* list = FAnchor->Para()->Paras();
      // A drag that shrank leaves no table selected behind it.
      list->ClearSelectedTables();
      for (int32_t i = FAnchor->Para()->Index(); i <= FCaretPos->Para()->Index(); ++i)
        if (TQuarnTable* t = TableOf(list->GetItems(i))) t->Select(true);
      ClearCellMode();
      break;
    }
    case apcrRootParasAndTable:
      if (!d.Cell1) break;
      if (!FAnchorCell) FAnchorCell = d.Cell1->Table()->GetCells(0, 0);
      // The caret's cell follows the caret on every update, so a drag that goes on into further
      // rows selects them too and cell commands act where the caret is.
      FCaretPos->SetCell(d.Cell1);
      SelectRows(d.Cell1->Table(), 0, RowOf(d.Cell1));
      break;
    case apcrTableAndRootPara:
      if (!d.Cell1) break;
      // The cell is taken on the first update only and then kept, so the rows go on being counted
      // from it. With the anchor in row 2, a caret below the table selects row 2 to the last one,
      // and a caret above it selects row 2 back to row 0.
      if (!FAnchorCell) {
        FCaretPos->SetCell(d.Cell1);
        FAnchorCell = d.Cell1;
      }
      SelectRows(FAnchorCell->Table(), RowOf(FAnchorCell), caretAfter ? last : 0);
      break;
    case apcrCellAndParaInSameCell:
      if (d.Cell2 && d.ParaItem1 && d.ParaItem2) {
        if (d.ParaItem1->Index() < d.ParaItem2->Index())
          SelectRows(d.Cell2->Table(), 0, RowOf(d.Cell2));
        else
          SelectRows(d.Cell2->Table(), RowOf(d.Cell2), last);
      }
      ClearCellMode();
      break;
    case apcrParaAndCellInSameCell:
      if (!d.Cell2) break;
      SelectRows(d.Cell2->Table(), 0, RowOf(d.Cell2));
      FCaretPos->SetCell(d.Cell2);
      FAnchorCell = nullptr;
      break;
    case apcrDifferentCells:
      if (!d.Cell1 || !d.Cell2) break;
      if (!FAnchorCell) FAnchorCell = d.Cell2;
      FCaretPos->SetCell(d.Cell1);
      // Column comes before row in the arguments, anchor before caret. An anchor in column 1, row
      // 0 and a caret in column 3, row 2 give Select(1, 0, 3, 2), a block of cells instead of
      // whole rows.
      d.Cell2->Table()->Select(d.Cell2->Index(), RowOf(d.Cell2), d.Cell1->Index(), RowOf(d.Cell1));
      break;
    case apcrDifferentTables:
      if (!d.Cell1 || !d.Cell2) break;
      // Each table is selected from the end's own row to the edge facing the other table. Going
      // down from row 3 of one table to row 1 of the next marks row 3 to the last in the first and
      // rows 0 to 1 in the second; going up swaps the edges.
      if (caretAfter) {
        SelectRows(TableOf(d.ParaItem2), RowOf(d.Cell2), last);
        SelectRows(TableOf(d.ParaItem1), 0, RowOf(d.Cell1));
      } else {
        SelectRows(TableOf(d.ParaItem2), RowOf(d.Cell2), 0);
        SelectRows(TableOf(d.ParaItem1), RowOf(d.Cell1), last);
      }
      break;
  }
}

// Replaces the list with one selection from position 1 of the first paragraph to the end of the
// last. Without a first or last paragraph the list is left cleared.
void TQuarnSelections::SelectAll() {
  Clear();
  TQuarnLogParas* paras = FDoc->Paras();
  TQuarnLogPara* first = paras->First();
  TQuarnLogPara* last = paras->Last();
  if (!first || !last) return;
  TQuarnLogSelections::Add(first, 1, last, last->EndOfParaPos());
  if (FCaretPos) {
    FCaretPos->Assign(first, 1);
    FCaretPos->MoveEndOfPara();
  }
}

// Appends one selection per tagged stretch and does not clear the list first. A pair must lie
// within one paragraph, and the tags themselves are part of the selection.
void TQuarnSelections::SelectBetweenTags(const UString& AStartTag, const UString& AEndTag) {
  // An empty tag would match everywhere without advancing.
  if (AStartTag.empty() || AEndTag.empty()) return;
  for (TQuarnLogPara* p = FDoc->FirstPara(); p; p = FDoc->NextPara(p)) {
    UString text = p->GetStoredText();  // tags as typed, whatever case shows them
    size_t from = 0;
    for (;;) {
      size_t s = text.find(AStartTag, from);
      if (s == UString::npos) break;
      size_t e = text.find(AEndTag, s);
      if (e == UString::npos) {
        from = s + AStartTag.size();
        continue;
      }
      // String offsets count from 0 and character positions from 1, hence the + 1. In "x[[n]]y"
      // the tags are found at 1 and 4, so First is 2 and Last is 4 + 2 + 1 = 7, the position just
      // after the end tag.
      TQuarnLogSelections::Add(p, static_cast<int32_t>(s) + 1, p,
                               static_cast<int32_t>(e + AEndTag.size()) + 1);
      // An end tag found at the start tag's own place would not advance: go on after the start.
      from = e > s ? e : s + AStartTag.size();
    }
  }
}

// Turns each tagged stretch into a bookmark named APrefix plus the text between the tags. The
// selections serve as a work list only: those present before are lost, and the list is empty on
// return.
void TQuarnSelections::MakeBookmarksFromTags(const UString& AStartTag, const UString& AEndTag,
                                             const UString& APrefix) {
  Clear();
  SelectBetweenTags(AStartTag, AEndTag);
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnLogSelection* s = GetItems(i);
    UString t = s->GetPlainText();
    size_t cut = AStartTag.size() + AEndTag.size();
    // Strips both tags: "[[n]]" has 5 characters and the tags take 4, leaving 1, "n". A text
    // shorter than both tags together, as when start and end tag are the same piece of text, gives
    // an empty inner part, so the length never wraps below zero.
    UString inner = t.size() >= cut ? t.substr(AStartTag.size(), t.size() - cut) : UString();
    UString name = APrefix + inner;
    if (FDoc->Bookmarks()->Find(name)) {
      // A taken numbered name counts on until a free one is found.
      int64_t n = i + 1;
      while (FDoc->Bookmarks()->Find(name + IntToStr(n))) ++n;
      name += IntToStr(n);
    }
    s->First()->Para()->InsertBookmark(s->First()->CharPos(), s->Last()->CharPos(), name);
  }
  Clear();
}

bool TQuarnSelections::SelectWordAtCaret(bool AInsideWord) {
  if (!FCaretPos || !FCaretPos->Para()) return false;
  // The word is worked out on a local selection, so the existing list and cell mode stay untouched
  // when no word is found and false is returned.
  TQuarnLogSelection word;
  word.First()->Assign(FCaretPos);
  word.Last()->Assign(FCaretPos);
  if (!word.SelectWordAtFirstPos(AInsideWord)) return false;
  Clear();
  // The copying overload: the list must not take the local itself.
  TQuarnLogSelections::Add(static_cast<const TQuarnLogSelection*>(&word));
  return true;
}

// Appends a selection for each hyperlink stretch with the given address, or for hyperlinks of
// whatever address when AAddress is empty. Table items in the document's list are passed over.
// Existing selections stay.
void TQuarnSelections::FindHyperlinks(const UString& AAddress) {
  TQuarnLogParas* paras = FDoc->Paras();
  for (int32_t i = 0; i < paras->Count(); ++i) {
    TQuarnLogParaItem* it = paras->GetItems(i);
    if (it->Type_() != alptPara) continue;
    TQuarnLogPara* p = it->AsPara();
    TQuarnCharRuns* runs = p->Runs();
    for (int32_t r = 0; r < runs->Count();) {
      auto* first = dynamic_cast<TQuarnCharRunHyperlink*>(runs->Items(r));
      if (!first || !first->Hyperlink() || (!AAddress.empty() && first->Hyperlink()->Address() != AAddress)) {
        ++r;
        continue;
      }
      // The stretch ends at the first run that is not of the same hyperlink object.
      int32_t e = r + 1;
      // Objects are compared, not addresses: a link split into several runs by formatting becomes
      // one selection, while two neighbouring links to the same address become two.
      while (e < runs->Count()) {
        auto* h = dynamic_cast<TQuarnCharRunHyperlink*>(runs->Items(e));
        if (!h || h->Hyperlink() != first->Hyperlink()) break;
        ++e;
      }
      TQuarnLogSelections::Add(p, first->StartPos(), p, runs->Items(e - 1)->EndPos());
      r = e;
    }
  }
}

// Selects a block of cells by replaying a drag: the anchor goes to the first cell, the caret to
// the second, and Update marks what lies between. It therefore moves the caret.
void TQuarnSelections::TableSelect(TQuarnTable* ATable, int32_t ACol1, int32_t ARow1, int32_t ACol2,
                                   int32_t ARow2) {
  if (!ATable || !FCaretPos) return;
  // GetRows raises the table's index error when it has no rows.
  const int32_t lastRow = ATable->Count() - 1;
  // Rows beyond the table are cut to its last one, so LastIndex can stand for "to the bottom".
  // Columns are passed on as given.
  TQuarnTableCell* c1 = ATable->GetCells(ACol1, std::min(ARow1, lastRow));
  TQuarnTableCell* c2 = ATable->GetCells(ACol2, std::min(ARow2, lastRow));
  if (!c1 || !c2 || !c1->FirstPara() || !c2->FirstPara()) return;
  // A cell selection of an earlier drag must not steer this one.
  ClearCellMode();
  ATable->Select(false);
  // The anchor must be set before Update, which reads it together with the caret. Both go to
  // position 1 of their cell's first paragraph, so a cell without a paragraph was refused above.
  FAnchor->Assign(c1->FirstPara(), 1);
  FStatus = assUpdating;
  FCaretPos->Assign(c2->FirstPara(), 1);
  Update();
}

void TQuarnSelections::TableSelect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  if (TQuarnTableCell* cell = CaretCell()) TableSelect(cell->Table(), ACol1, ARow1, ACol2, ARow2);
}

// Finds a table by its number, from 0, among the tables of the document's own list; paragraphs
// between them are not counted. Returns false for a negative number or one past the last table.
bool TQuarnSelections::TableSelect(int32_t ATableN) {
  if (ATableN < 0) return false;
  TQuarnLogParas* paras = FDoc->Paras();
  int32_t n = 0;
  for (int32_t i = 0; i < paras->Count(); ++i) {
    TQuarnTable* t = TableOf(paras->GetItems(i));
    if (!t) continue;
    // n is compared first and raised afterwards. For ATableN = 1 with tables at items 2 and 5,
    // item 2 compares 0 and item 5 compares 1, so item 5 is taken.
    if (n++ == ATableN) {
      TableSelect(t, 0, 0, 0, 0);
      return true;
    }
  }
  return false;
}

// --- operations on every selection ---------------------------------------------------------------

void TQuarnSelections::Format(const TQuarnCHPX* ACHPX) {
  // With an empty list nothing is formatted; the same holds for the list and numbering commands
  // below, which have no fallback to the caret.
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->Format(ACHPX);
}
void TQuarnSelections::Format() { Format(FDoc->TempCHPX()); }
void TQuarnSelections::MakeBullet(TQuarnBulletListStyle ABulletStyle) {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->MakeBullet(ABulletStyle);
}
void TQuarnSelections::MakeNumbering(TQuarnNumberingStyleType ANumberingStyle) {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->MakeNumbering(ANumberingStyle);
}
void TQuarnSelections::MakeMultilevelList(TQuarnMultilevelListStyle AMultilevelStyle) {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->MakeMultilevelList(AMultilevelStyle, 0);
}
void TQuarnSelections::ChangeMultilevelListLevel(int32_t ALevel) {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->ChangeMultilevelListLevel(ALevel);
}
void TQuarnSelections::IncMultilevelListLevel() {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->IncMultilevelListLevel();
}
void TQuarnSelections::DecMultilevelListLevel() {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->DecMultilevelListLevel();
}
void TQuarnSelections::RemoveBulletNumbering() {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->RemoveBulletNumbering();
}
void TQuarnSelections::MergeCells() {
  for (int32_t i = 0; i < Count(); ++i) GetItems(i)->MergeCells();
}
bool TQuarnSelections::CanMergeCells() const {
  // The loop alone would answer true for an empty list, so that case is refused first. One
  // selection that is not a rectangle of cells is enough for false.
  if (Count() == 0) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!GetItems(i)->IsRectCells()) return false;
  return true;
}

// --- bookmarks -------------------------------------------------------------------------------------

TQuarnBookmark* TQuarnSelections::MakeBookmark(const UString& AName) {
  // Without a selection the bookmark is set at the caret, and null is returned when the caret has
  // no paragraph. With several selections only the one added last is marked.
  if (Count() == 0) return FCaretPos && FCaretPos->Para() ? FDoc->InsertBookmark(FCaretPos, AName) : nullptr;
  return FDoc->InsertBookmark(GetItems(Count() - 1), AName);
}

// --- tab stops ---------------------------------------------------------------------------------------

namespace {
// Calls AProc for every paragraph of the selection's first list from its first paragraph to the
// item that holds its last position; tables are skipped. AProc returns false to stop the walk;
// the result is false when it did.
template <class F>
bool ForEachPara(const TQuarnLogSelection* ASel, F AProc) {
  // Reads the paragraphs of both ends without a check, so callers test Valid first. When the last
  // position lies in a table cell, ItemIn gives the item of the first list that contains it, and
  // the walk ends there.
  TQuarnLogParas* list = ASel->First()->Para()->Paras();
  TQuarnLogParaItem* last = list ? ItemIn(ASel->Last()->Para(), list) : nullptr;
  if (!last) return true;
  for (int32_t i = ASel->First()->Para()->Index(); i <= last->Index(); ++i) {
    TQuarnLogParaItem* it = list->GetItems(i);
    if (it->Type_() == alptPara && !AProc(it->AsPara())) return false;
  }
  return true;
}
}  // namespace

// Narrows ATabs to the stops whose positions occur in every paragraph visited. ATabs is left as it
// came when there is no starting set: no caret paragraph, an invalid first selection or a first
// paragraph without stops.
void TQuarnSelections::GetEqualTabStops(TQuarnTabStops* ATabs) const {
  if (!ATabs) return;
  if (Count() == 0) {
    TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
    if (p && p->GetTabStops()) ATabs->Assign(p->GetTabStops());
    return;
  }
  const TQuarnLogSelection* first = GetItems(0);
  if (!first->Valid() || !first->First()->Para()->GetTabStops()) return;
  // Starts from the first paragraph's stops and only removes from them. With stops at 36, 72 and
  // 144 there and 72 and 144 in the next paragraph, 36 goes. Positions alone are compared, so what
  // else a stop holds comes from the first paragraph.
  ATabs->Assign(first->First()->Para()->GetTabStops());
  for (int32_t i = 0; i < Count(); ++i) {
    const TQuarnLogSelection* s = GetItems(i);
    if (!s->Valid()) continue;
    const bool went = ForEachPara(s, [&](TQuarnLogPara* p) {
      const TQuarnTabStops* own = p->GetTabStops();
      // A paragraph without stops of its own ends the narrowing where it stands.
      if (!own) return false;
      // Counts down so that Delete does not shift stops still to be tested.
      for (int32_t t = ATabs->Count() - 1; t >= 0; --t)
        if (own->Find(ATabs->GetItems(t)->Position()) < 0) ATabs->Delete(t);
      return true;
    });
    // Ends the walk over the remaining selections as well, not just over this one.
    if (!went) return;
  }
}

void TQuarnSelections::SetTabStops(const TQuarnTabStops* ATabs) {
  if (!ATabs) return;
  // Replaces the paragraph's stops with a copy of the given set, adding a set of its own where
  // needed. It returns true so that ForEachPara goes on to the next paragraph.
  auto set = [&](TQuarnLogPara* p) {
    p->AddTabStops()->Assign(ATabs);
    p->MakeDirty();
    return true;
  };
  if (Count() == 0) {
    if (FCaretPos && FCaretPos->Para()) set(FCaretPos->Para());
    return;
  }
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItems(i)->Valid()) ForEachPara(GetItems(i), set);
}

// --- sections and columns -------------------------------------------------------------------------------

int32_t TQuarnSelections::GetColumns() const {
  // -1 tells that there is a selection and no single count is given. Otherwise the caret's section
  // decides; no section, or one with no columns stored, counts as 1.
  if (Count() > 0) return -1;
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  TQuarnSEP* sep = p ? p->FindPrevSEP() : nullptr;
  return sep ? std::max(sep->Cols()->Count(), 1) : 1;
}

namespace {
// The next paragraph item of the same list, tables skipped; section properties belong to
// paragraphs of one list.
TQuarnLogPara* NextParaInList(const TQuarnLogPara* APara) {
  TQuarnLogParas* list = APara->Paras();
  for (int32_t i = APara->Index() + 1; list && i < list->Count(); ++i)
    if (list->GetItems(i)->Type_() == alptPara) return list->GetItems(i)->AsPara();
  return nullptr;
}
}  // namespace

// Sets the number of columns, held between 1 and MaxColumns, so 0 becomes 1. Without a selection
// or with whole paragraphs selected it works on the caret's section; with part of a paragraph
// selected it cuts the range out into a section of its own. More than one selection is refused.
void TQuarnSelections::SetColumns(int32_t ACount) {
  ACount = std::clamp(ACount, 1, MaxColumns);
  if (Count() > 1) return;
  // An empty selection is treated like none, which leaves S null and leads to the caret's section.
  TQuarnLogSelection* S = Count() == 1 && !GetItems(0)->IsEmpty() ? GetItems(0) : nullptr;
  if (S && !S->Valid()) return;
  TQuarnSEP* master = FDoc->SEP();
  TQuarnSEP* E = nullptr;
  const bool whole =
      !S || (S->First()->CharPos() == 1 && S->Last()->CharPos() == S->Last()->Para()->EndOfParaPos());
  if (whole) {
    TQuarnLogPara* caret = FCaretPos ? FCaretPos->Para() : nullptr;
    if (!caret) return;
    // The section in force at the caret is reused when there is one. Otherwise one is added on the
    // first paragraph of the caret's list, so it also covers the text before the caret.
    E = caret->FindPrevSEP();
    if (E) {
      TQuarnLogPara* next = caret->Iterator() ? caret->Iterator()->NextPara(caret) : nullptr;
      if (next && !next->FindNextSEP()) E->SetType_(astUndefined);
    } else {
      E = caret->Paras()->First()->AddSEP(master, nullptr, astUndefined);
    }
    TQuarnLogPara* last = S ? S->Last()->Para() : nullptr;
    // When items follow the selection, the next paragraph gets a section of its own from the
    // document's properties, unless it already has one. Without that the new columns would run on
    // past the selection.
    if (last && last->Paras() && last->Index() < last->Paras()->Count() - 1) {
      E->SetType_(astContinous);
      TQuarnLogPara* after = NextParaInList(last);
      if (after && !after->SEP()) after->AddSEP(master, nullptr, astUndefined);
    }
  } else {
    // Sections are marked on paragraphs of one list: a range that leaves its list is refused.
    if (S->First()->Para()->Paras() != S->Last()->Para()->Paras()) return;
    // Splitting comes first because sections are marked on whole paragraphs. The ends are read
    // again afterwards, since the split can change which paragraphs they lie in.
    S->SplitParas();
    TQuarnLogPara* first = S->First()->Para();
    TQuarnLogPara* last = S->Last()->Para();
    // One column is what a section with fewer than two already shows, so there is nothing more to
    // change.
    if (ACount == 1 && (!first->SEP() || first->SEP()->Cols()->Count() < 2)) return;
    TQuarnLogParas* list = first->Paras();
    // Old section marks inside the range are removed before the new one is set on its first
    // paragraph; one left in the middle would end the new columns there.
    for (int32_t i = first->Index(); i <= last->Index(); ++i)
      if (list->GetItems(i)->Type_() == alptPara) list->GetItems(i)->AsPara()->ClearSEP();
    E = first->AddSEP(master, nullptr, astContinous);
    // Closes the range: the paragraph after it starts a section with the document's own
    // properties, unless it has a section already.
    TQuarnLogPara* after = NextParaInList(last);
    if (after && !after->SEP()) after->AddSEP(master, nullptr, astContinous);
    if (FCaretPos) FCaretPos->Assign(S->First());
  }
  // A single column is stored as no columns at all, which GetColumns reads back as 1.
  if (ACount == 1)
    E->ClearCols();
  else
    E->AddCols(ACount, ColumnSpacing);
  FDoc->SetDirty(true);
}

// Makes the section in force at the caret continuous. It adds no section, so nothing happens where
// the caret has none.
void TQuarnSelections::InsertSectionBreak() {
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  TQuarnSEP* sep = p ? p->FindPrevSEP() : nullptr;
  if (sep && sep->Type_() != astContinous) sep->SetType_(astContinous);
}

// --- form fields -----------------------------------------------------------------------------------

int32_t TQuarnSelections::CollectFormFields() {
  // The index is rebuilt from nothing on each call, so repeated calls do not pile up duplicates.
  // Clear empties it too, so collect again after clearing the selections.
  FFormFields->Clear();
  TQuarnLogParasIterator walker;
  walker.FCharRunEvent = [this](TQuarnCharRun* ACharRun) { DoFormFieldCREvent(ACharRun); };
  walker.Iterate(FDoc->Paras());
  return FFormFields->Count();
}

void TQuarnSelections::DoFormFieldCREvent(TQuarnCharRun* ACharRun) {
  auto* linked = dynamic_cast<TQuarnCharRunLinked*>(ACharRun);
  // A field's markers form one chain: only its first marker indexes it, once.
  if (!linked || linked->LinkedType() != acrltComplexField || linked->LinkedPrev() || !linked->Field())
    return;
  FFormFields->Add(linked->AsComplex());
}

// --- table editing ------------------------------------------------------------------------------------

TQuarnTableCell* TQuarnSelections::CaretCell() const {
  if (!FCaretPos || !FCaretPos->Para()) return nullptr;
  return FCaretPos->Cell() ? FCaretPos->Cell() : FCaretPos->Para()->Cell();
}

// Inserts a column beside the caret's cell and selects the new column from top to bottom.
void TQuarnSelections::TableInsertCol(bool ALeft) {
  TQuarnTableCell* cell = CaretCell();
  if (!cell) return;
  TQuarnTable* table = cell->Table();
  table->InsertCol(cell, ALeft);
  // The caret stays in its paragraph, one cell from the new column.
  FCaretPos->SetCell(nullptr);
  FCaretPos->Assign(cell->FirstPara(), 1);
  if (ALeft)
    FCaretPos->MoveCellPrev();
  else
    FCaretPos->MoveCellNext();
  // The move may have carried the caret out of the table or into another one, so the column is
  // selected only if the caret is still in the table that was changed.
  TQuarnTableCell* now = FCaretPos->Para() ? FCaretPos->Para()->Cell() : nullptr;
  if (!now || now->Table() != table) return;
  const int32_t col = now->Index();
  TableSelect(table, col, 0, col, LastIndex);
}

void TQuarnSelections::ReseatCaret(TQuarnTable* ATable, int32_t ACol, int32_t ARow) {
  // The caret's paragraph may have gone with the row or column: it is placed afresh, never
  // moved from where it was. A table left without cells goes, and the caret takes its place.
  FCaretPos->Clear();
  FCaretPos->SetCell(nullptr);
  // The row is cut to what is left: after row 4 of 5 is deleted, 4 rows remain and the caret goes
  // to row 3. The inner max keeps the row at 0 for a table with no rows.
  FCaretPos->MoveCell(ATable, ACol, std::min(ARow, std::max(ATable->Count() - 1, 0)));
}

void TQuarnSelections::TableDeleteCol(bool AKeepTblSize) {
  TQuarnTableCell* cell = CaretCell();
  if (!cell) return;
  TQuarnTable* table = cell->Table();
  // Column and row are read before the deletion, as the cell may no longer exist when the caret is
  // placed again.
  const int32_t col = cell->Index();
  const int32_t row = cell->Row()->Index();
  // Cleared first: clearing reads the caret's paragraph, which may go with the column.
  Clear();
  table->DeleteCol(cell, AKeepTblSize);
  ReseatCaret(table, col, row);
}

// Deletes the rows from the anchor's to the caret's when both lie in the same table, otherwise the
// caret's row alone.
void TQuarnSelections::TableDeleteRow() {
  TQuarnTableCell* cell = CaretCell();
  if (!cell) return;
  TQuarnTable* table = cell->Table();
  const int32_t col = cell->Index();
  const int32_t row = cell->Row()->Index();
  // Has to be read before Clear, which empties the anchor.
  TQuarnTableCell* anchorCell = FAnchor->Para() ? FAnchor->Para()->Cell() : nullptr;
  // The anchor's row index means something only in the caret's own table: a cell of a nested
  // or an outer table would name rows of another table.
  int32_t r1 = row, r2 = row;
  if (anchorCell && anchorCell->Table() == table) {
    r1 = std::min(RowOf(anchorCell), row);
    r2 = std::max(RowOf(anchorCell), row);
  }
  // Cleared first: clearing reads the caret's paragraph, which may go with the rows.
  Clear();
  // Goes from the bottom up so that the numbers of rows still to be deleted stay right. With the
  // anchor in row 1 and the caret in row 3 of 6, rows 3, 2 and 1 go, 3 rows remain and the caret
  // is placed in row 2.
  for (int32_t r = r2; r >= r1; --r) table->DeleteRow(r);
  ReseatCaret(table, col, row);
}

void TQuarnSelections::TableInsertRow(bool AAbove) {
  if (TQuarnTableCell* cell = CaretCell()) cell->Table()->InsertRow(cell, AAbove);
}

void TQuarnSelections::TableColWidth(int32_t ACol, double AWidth) {
  if (TQuarnTableCell* cell = CaretCell()) cell->Table()->SetColWidth(ACol, AWidth);
}

void TQuarnSelections::TableRowHeight(int32_t ARow, double AHeight) {
  TQuarnTableCell* cell = CaretCell();
  if (!cell) return;
  TQuarnTable* table = cell->Table();
  // A row number outside the table is ignored.
  if (ARow >= 0 && ARow < table->Count()) table->GetRows(ARow)->SetAHeight(AHeight);
}

namespace {
// The cell of ATable on APos's way up through nested tables, nil when APos is not inside it.
const TQuarnTableCell* CellIn(const TQuarnLogPos* APos, const TQuarnTable* ATable) {
  if (!APos || !APos->Para()) return nullptr;
  // Climbing through the parent cells lets a position deep in a nested table count as inside the
  // outer cell that holds it, which goes together with its contents.
  for (const TQuarnTableCell* c = APos->Para()->Cell(); c; c = c->Table()->ParentCell())
    if (c->Table() == ATable) return c;
  return nullptr;
}
}  // namespace

bool TQuarnSelections::InRow(const TQuarnLogPos* APos, const TQuarnTableRow* ARow) const {
  const TQuarnTableCell* c = CellIn(APos, ARow->Table());
  return c && c->Row() == ARow;
}

bool TQuarnSelections::InCol(const TQuarnLogPos* APos, const TQuarnTable* ATable, int32_t ACol) const {
  const TQuarnTableCell* c = CellIn(APos, ATable);
  // The cell's index is compared with what its own row gives for ACol, not with ACol itself.
  return c && c->Index() == c->Row()->CellN(ACol);
}

// Prepares the removal of a row, or of column ACol when ARow is null. If the anchor, a remembered
// cell or an end of a selection lies in what will go, the selections are cleared. Returns the
// caret's cell in ATable when the caret is in there too, else null. The caret itself is not moved:
// the caller reads what it needs from that cell, deletes, and then calls ReseatCaret.
const TQuarnTableCell* TQuarnSelections::DetachFrom(const TQuarnTable* ATable, const TQuarnTableRow* ARow,
                                                    int32_t ACol) {
  auto inside = [&](const TQuarnLogPos* APos) {
    return ARow ? InRow(APos, ARow) : InCol(APos, ATable, ACol);
  };
  auto cellInside = [&](const TQuarnTableCell* ACell) {
    if (!ACell) return false;
    // A cell is tested through a position at its first paragraph, so cells and positions share the
    // same row or column test.
    const TQuarnLogPos at(ACell->Paras()->First(), 1);
    return inside(&at);
  };
  bool hit = inside(FAnchor.get()) || cellInside(FAnchorCell) || cellInside(FCaretPos->Cell());
  for (int32_t i = 0; !hit && i < Count(); ++i)
    hit = inside(GetItems(i)->First()) || inside(GetItems(i)->Last());
  if (hit) {
    Clear();
    ClearCellMode();
  }
  return inside(FCaretPos) ? CellIn(FCaretPos, ATable) : nullptr;
}

// Works on the given cell, wherever the caret is, and leaves caret and selections as they are.
void TQuarnSelections::TableInsertCol(TQuarnTableCell* ACell, bool ALeft) {
  if (ACell) ACell->Table()->InsertCol(ACell, ALeft);
}

void TQuarnSelections::TableInsertRow(TQuarnTableCell* ACell, bool AAbove) {
  if (ACell) ACell->Table()->InsertRow(ACell, AAbove);
}

void TQuarnSelections::TableDeleteCol(TQuarnTableCell* ACell, bool AKeepTblSize) {
  if (!ACell) return;
  TQuarnTable* table = ACell->Table();
  const int32_t col = ACell->Index();
  // Caret, anchor and selections must not keep pointing into the paragraphs that go; the caret
  // goes to the same column of its own row.
  const TQuarnTableCell* caretCell = DetachFrom(table, nullptr, col);
  // Read before the deletion, because the caret's cell goes with the column. Afterwards caretCell
  // is only tested for null and not followed.
  const int32_t caretRow = caretCell ? RowOf(caretCell) : 0;
  table->DeleteCol(ACell, AKeepTblSize);
  if (caretCell) ReseatCaret(table, col, caretRow);
}

void TQuarnSelections::TableDeleteRow(TQuarnTableCell* ACell) {
  if (!ACell) return;
  TQuarnTable* table = ACell->Table();
  const int32_t row = RowOf(ACell);
  // The caret goes to its own column of the row now at the deleted one's place.
  const TQuarnTableCell* caretCell = DetachFrom(table, ACell->Row(), 0);
  const int32_t caretCol = caretCell ? caretCell->Index() : 0;
  table->DeleteRow(ACell);
  // A caret outside the deleted row is not touched. After the last of 3 rows is deleted, row is 2
  // and ReseatCaret cuts it to 1.
  if (caretCell) ReseatCaret(table, caretCol, row);
}

}  // namespace quarn
