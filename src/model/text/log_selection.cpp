/*
 * Implements a selection as two logical positions, a first one and an exclusive last one, and a
 * list of such selections that share one text. Queries compare the two positions or walk the
 * paragraphs between them; editing methods check that the range fits, then hand the work to the
 * paragraph list, the table or the numbering collection that owns the content. A selection keeps a
 * pointer to its list, so that replacing text in one selection can shift the others. Methods that
 * act on whole paragraphs first obtain an index range from ParaRange and rely on its checks.
 * Positions hold plain paragraph pointers, so code that replaces a paragraph has to redirect them.
 */
#include "model/text/log_selection.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "model/core/text_chars.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/platform/url_utils.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Walks in reading order stop after this many paragraphs, so a broken chain cannot hang.
constexpr int32_t kMaxWalk = 50000000;

// Null stands both for a position outside tables and for one without a paragraph; callers that
// must tell them apart check the paragraph first.
TQuarnTableCell* CellOf(const TQuarnLogPos* APos) { return APos->Para() ? APos->Para()->Cell() : nullptr; }

TQuarnNumberings* NumberingsOf(const TQuarnLogPara* APara) {
  TQuarnRootData* rd = APara ? APara->RootData() : nullptr;
  return rd ? rd->Numberings() : nullptr;
}

// The characters lie in Unicode's Private Use Area, so what is drawn depends on the font of the
// bullet. Null for ablsNone makes MakeBullet return before it changes anything.
const char16_t* BulletText(TQuarnBulletListStyle AStyle) {
  switch (AStyle) {
    case ablsDefault:
    case ablsDisc:
      return u"\uF06C";
    case ablsCircle:
      return u"\uF0A1";
    case ablsSquare:
      return u"\uF070";
    case ablsCheck:
      return u"\uF0FC";
    case ablsRight:
      return u"\uF0D8";
    case ablsNone:
      break;
  }
  return nullptr;
}

// The level ALevel of ANumbering's list, or nil.
TQuarnNumbering* LevelOf(TQuarnNumbering* ANumbering, int32_t ALevel) {
  TQuarnNumberingsList* l = ANumbering ? ANumbering->NumList() : nullptr;
  // A numbering without a list counts as a list with level 0 only, the same convention by which
  // LevelCount returns 1.
  if (!l) return ALevel == 0 ? ANumbering : nullptr;
  for (int32_t i = 0; i < l->Count(); ++i)
    if (l->GetItems(i)->Level() == ALevel) return l->GetItems(i);
  return nullptr;
}

int32_t LevelCount(TQuarnNumbering* ANumbering) {
  TQuarnNumberingsList* l = ANumbering ? ANumbering->NumList() : nullptr;
  return l ? l->Count() : 1;
}

}  // namespace

// --- TQuarnLogSelection ------------------------------------------------------------------------

TQuarnLogSelection::TQuarnLogSelection(TQuarnLogSelections* AParent)
    : FParent(AParent), FFirst(std::make_unique<TQuarnLogPos>()), FLast(std::make_unique<TQuarnLogPos>()) {}

TQuarnLogSelection::~TQuarnLogSelection() = default;

// Leaves both ends without a paragraph, at character 1, which makes the selection unassigned and
// therefore empty.
void TQuarnLogSelection::Clear() {
  FFirst->Clear();
  FLast->Clear();
}

// Order is part of validity: a selection whose last position lies before its first one is invalid,
// and the methods that begin with this test ignore it.
bool TQuarnLogSelection::Valid() const {
  return FFirst->Valid() && FLast->Valid() && FFirst->LessEqual(FLast.get());
}
bool TQuarnLogSelection::Assigned() const { return FFirst->Assigned() && FLast->Assigned(); }
bool TQuarnLogSelection::IsEmpty() const { return !Assigned() || FFirst->Equal(FLast.get()); }

void TQuarnLogSelection::Assign(const TQuarnLogSelection* ASelection) {
  FFirst->Assign(ASelection->FFirst.get());
  FLast->Assign(ASelection->FLast.get());
}

// Gives an empty selection, a caret before the first character, and not the whole paragraph; the
// two-paragraph Add of the list reaches the paragraph end.
void TQuarnLogSelection::Assign(TQuarnLogPara* APara) {
  FFirst->Assign(APara, 1);
  FLast->Assign(APara, 1);
}

// Both ends go to character 1, so the text of the last paragraph itself lies outside the range. A
// null list leaves both ends without a paragraph.
void TQuarnLogSelection::Assign(TQuarnLogParas* AParas) {
  FFirst->Assign(AParas ? AParas->First() : nullptr, 1);
  FLast->Assign(AParas ? AParas->Last() : nullptr, 1);
}

void TQuarnLogSelection::Assign(const TQuarnBookmark* ABookmark) {
  FFirst->Assign(ABookmark);
  // A null bookmark, a point bookmark or a selection of another class fails this test and ends up
  // as an empty selection at the bookmark's position.
  auto* sel = ABookmark ? dynamic_cast<const TQuarnFieldSelectionImpl*>(ABookmark->Selection()) : nullptr;
  // The end marker has no width: the bookmarked text ends where the marker starts.
  if (sel && sel->IsRange() && sel->LastPara())
    FLast->Assign(sel->LastPara(), sel->LastRun()->StartPos());
  else
    FLast->Assign(FFirst.get());
}

bool TQuarnLogSelection::SamePara() const { return FFirst->Para() && FFirst->Para() == FLast->Para(); }

TQuarnSelectionMode TQuarnLogSelection::SelectionMode() const {
  TQuarnTableCell* c1 = CellOf(FFirst.get());
  TQuarnTableCell* c2 = CellOf(FLast.get());
  if (!c1 || !c2) return oqsmText;
  if (c1->Table() != c2->Table()) return oqsmRows;
  return c1 == c2 ? oqsmCells : oqsmText;
}

// Subtracts character positions only and ignores paragraphs, so the result is a length only when
// SamePara holds. From 3 to 8 it gives 5, the characters 3 to 7.
int32_t TQuarnLogSelection::Len() const {
  if (!FFirst->Valid() || !FLast->Valid()) return 0;
  return FLast->CharPos() - FFirst->CharPos();
}

bool TQuarnLogSelection::IsEntirePara() const {
  return SamePara() && FFirst->CharPos() == 1 && FLast->CharPos() == FLast->Para()->EndOfParaPos();
}

// Both ends must lie in one paragraph list and touch its outer limits, so a selection of several
// complete paragraphs in the middle of a list gives false.
bool TQuarnLogSelection::IsEntireParas() const {
  if (IsEmpty()) return false;
  TQuarnLogParas* l = FFirst->Para()->Paras();
  if (!l || l != FLast->Para()->Paras() || l->Empty()) return false;
  return FFirst->Para() == l->First() && FFirst->CharPos() == 1 && FLast->Para() == l->Last() &&
         FLast->CharPos() == l->Last()->EndOfParaPos();
}

// A cell has its own paragraph list, so covering that whole list while both ends are in the same
// cell means covering the cell.
bool TQuarnLogSelection::IsEntireCell() const {
  return IsEntireParas() && CellOf(FFirst.get()) && CellOf(FFirst.get()) == CellOf(FLast.get());
}

bool TQuarnLogSelection::IsCells() const { return CellOf(FFirst.get()) || CellOf(FLast.get()); }

// Columns and rows are taken as a rectangle whichever corner the selection starts at.
bool TQuarnLogSelection::IsRectCells() const {
  TQuarnTableCell* a = CellOf(FFirst.get());
  TQuarnTableCell* b = CellOf(FLast.get());
  // True here means that there is no rectangle to check: an end outside tables, two tables or a
  // single cell. MergeCells therefore tests for cells of one table itself.
  if (!a || !b || a->Table() != b->Table() || a == b) return true;
  TQuarnTable* t = a->Table();
  int32_t r1 = std::min(a->Row()->Index(), b->Row()->Index());
  int32_t r2 = std::max(a->Row()->Index(), b->Row()->Index());
  int32_t c1 = std::min(a->Index(), b->Index());
  int32_t c2 = std::max(a->Index(), b->Index());
  TQuarnTableCell* left = t->GetRows(r1)->GetCells(c1);
  TQuarnTableCell* right = t->GetRows(r1)->GetCells(c2);
  if (!left || !right) return false;
  // The first row sets the left and right edges, and each further row must match them. With edges
  // 0 and 200, a row whose cell in the last column ends at 180 makes the result false. The small
  // tolerance absorbs rounding in the floating-point coordinates.
  double x1 = left->PixX1();
  double x2 = right->PixX2();
  for (int32_t r = r1; r <= r2; ++r) {
    TQuarnTableRow* row = t->GetRows(r);
    TQuarnTableCell* l = row->GetCells(c1);
    TQuarnTableCell* rr = row->GetCells(c2);
    if (!l || !rr) return false;
    if (std::fabs(l->PixX1() - x1) > 0.00001 || std::fabs(rr->PixX2() - x2) > 0.00001) return false;
  }
  return true;
}

// A range that holds only white space, such as empty paragraphs joined by line breaks, does not
// count as text.
bool TQuarnLogSelection::IsText() const { return Valid() && !Trim(GetPlainText()).empty(); }

// True when the range crosses a paragraph boundary or covers one paragraph completely; part of a
// single paragraph is not enough.
bool TQuarnLogSelection::HasPara() const {
  if (IsEmpty()) return false;
  return !SamePara() || IsEntirePara();
}

TQuarnCharRun* TQuarnLogSelection::IsRevision() const {
  if (!Valid()) return nullptr;
  if (TQuarnCharRun* r = FFirst->IsInRevision()) return r;
  if (IsEmpty()) return nullptr;
  // The last position is exclusive, so the last selected character is one step back. The step is
  // made on a copy to leave the selection as it is. Only the two ends are examined, not the runs
  // between them.
  TQuarnLogPos p(*FLast);
  p.MovePosPrev();
  return p.IsInRevision();
}

// Tells whether the range takes in the paragraph mark before its end. An end at character 1 of a
// later paragraph has passed the previous mark. An end behind the last character counts only in
// the last paragraph of a list, where no later paragraph exists to select into.
bool TQuarnLogSelection::LastPosIsPilcrow() const {
  if (!FFirst->Valid() || !FLast->Valid() || !FFirst->Less(FLast.get())) return false;
  if (FLast->CharPos() == 1) return true;
  TQuarnLogParas* l = FLast->Para()->Paras();
  return l && FLast->Para() == l->Last() && FLast->CharPos() == FLast->Para()->EndOfParaPos();
}

// Both limits count as inside, so a position right behind the last selected character is also a
// hit; the overload with ACmpEqual false excludes both limits.
bool TQuarnLogSelection::Hit(const TQuarnLogPos* APos) const {
  return FFirst->LessEqual(APos) && APos->LessEqual(FLast.get());
}

bool TQuarnLogSelection::Hit(TQuarnLogPara* APara, int32_t ACharPos, bool ACmpEqual) const {
  TQuarnLogPos p;
  p.Assign(APara, ACharPos);
  if (ACmpEqual) return Hit(&p);
  return FFirst->Less(&p) && p.Less(FLast.get());
}

// The two disjoint cases are removed first, so when neither end hits, the other selection must
// surround this one. For a selection from 5 to 10 in one paragraph, 1 to 3 gives alshBothLess, 7
// to 12 alshFirst, 3 to 7 alshLast and 3 to 12 alshFirstLessLastGreater. Touching ranges count as
// hits: 10 to 12 gives alshFirst.
TQuarnLogSelectionHit TQuarnLogSelection::Hit(const TQuarnLogSelection* ASelection) const {
  if (ASelection->FLast->Less(FFirst.get())) return alshBothLess;
  if (ASelection->FFirst->Greater(FLast.get())) return alshBothGreater;
  bool f = Hit(ASelection->FFirst.get());
  bool l = Hit(ASelection->FLast.get());
  if (f && l) return alshFirstAndLast;
  if (f) return alshFirst;
  if (l) return alshLast;
  return alshFirstLessLastGreater;
}

bool TQuarnLogSelection::CharRuns(TQuarnCharRun*& ACharRun1, TQuarnCharRun*& ACharRun2) const {
  ACharRun1 = nullptr;
  ACharRun2 = nullptr;
  if (!Valid()) return false;
  ACharRun1 = FFirst->GetCharRun();
  // Steps back from the exclusive end on a copy, so that an end on a run boundary reports the run
  // of the last selected character and not the one after it.
  TQuarnLogPos p(*FLast);
  p.MovePosPrev();
  ACharRun2 = p.GetCharRun();
  return true;
}

// Calls AProc for the runs from the one at the first position up to and including the one at the
// last position, across paragraphs. The result is true only when the last call asked to continue,
// which lets the list version stop at the first selection that was broken off.
bool TQuarnLogSelection::IterateCharRuns(const TQuarnCharRunProc& AProc) const {
  if (!Valid() || !AProc) return false;
  TQuarnCharRun* r1 = FFirst->GetCharRun();
  TQuarnCharRun* r2 = FLast->GetCharRun();
  if (!r1 || !r2) return false;
  bool cont = false;
  TQuarnLogPara* p = FFirst->Para();
  int32_t i = r1->Index();
  for (int32_t guard = 0; p && guard < kMaxWalk; ++guard) {
    for (; i < p->Count(); ++i) {
      TQuarnCharRun* r = p->GetItems(i);
      // Reset before each call: a callback that does not set the flag ends the walk.
      cont = false;
      AProc(r, cont);
      if (!cont || r == r2) return cont;
    }
    if (p == FLast->Para()) break;
    p = p->Next();
    // Only the first paragraph starts at a run in its middle; later ones start at their first run.
    i = 0;
  }
  return cont;
}

// Paragraphs are joined with CR LF, and none is added after the last one. The end is exclusive
// while AsPlainText gets the last character to include, so a range from 3 to 8 asks for 3 to 7.
UString TQuarnLogSelection::GetPlainText() const {
  if (!Valid()) return UString();
  TQuarnLogPara* p1 = FFirst->Para();
  TQuarnLogPara* p2 = FLast->Para();
  if (p1 == p2) return p1->AsPlainText(FFirst->CharPos(), FLast->CharPos() - 1);
  UString s = p1->AsPlainTextRight(FFirst->CharPos()) + u"\r\n";
  TQuarnLogPara* p = p1->Next();
  for (int32_t guard = 0; p && p != p2 && guard < kMaxWalk; ++guard, p = p->Next())
    s += p->GetPlainText() + u"\r\n";
  s += p2->AsPlainTextLeft(FLast->CharPos());
  return s;
}

// Replaces the selected text and leaves the new text selected. The order matters: other selections
// are shifted and the format is copied while the old positions still apply, then the text is
// deleted, inserted and formatted.
void TQuarnLogSelection::SetPlainText(const UString& AText) {
  if (!Valid()) return;
  TQuarnLogPara* p1 = FFirst->Para();
  TQuarnLogPara* p2 = FLast->Para();
  TQuarnLogParas* list = p1->Paras();
  // The deletion works on one list; a selection whose ends lie in different lists (into or out
  // of a table cell) would otherwise get the text inserted without the old text removed.
  if (!list || list != p2->Paras()) return;
  const int32_t len = static_cast<int32_t>(AText.size());
  const bool same = p1 == p2;
  // Replacing 3 to 8 with two characters gives a distance of 2 + 3 - 8 = -3, so another selection
  // from 10 to 12 in this paragraph moves to 7 to 9.
  if (FParent && same) FParent->Adjust(this, FLast->CharPos(), len + FFirst->CharPos() - FLast->CharPos());
  std::unique_ptr<TQuarnCHPX> fmt;
  // The format of the first replaced character is copied into an own object, because the run that
  // holds it may disappear with the deletion.
  if (TQuarnCHPX* c = p1->CHPXAtPos(FFirst->CharPos())) {
    fmt = std::make_unique<TQuarnCHPX>(c->CHP());
    fmt->Assign(c, p1->RootData() ? p1->RootData()->Styles() : nullptr);
  }
  // The index and the old end position are saved before the deletion, which can change the list;
  // the index finds the surviving paragraph and the position serves to shift other selections.
  const int32_t i1 = p1->Index();
  const int32_t oldLastCP = FLast->CharPos();
  list->DeleteText(FFirst.get(), FLast.get());
  // The deletion removes the first paragraph when it took all of it; the last paragraph then
  // holds the position.
  if (!same && i1 < list->Count() && list->Items(i1) == p2) {
    p1 = p2;
    FFirst->SetPara(p1);
    FFirst->SetCharPos(1);
  }
  p1->InsertText(AText, FFirst->CharPos());
  FLast->SetPara(p1);
  // With empty text both ends meet here, and the result is a caret where the old text started.
  FLast->SetCharPos(FFirst->CharPos() + len);
  if (fmt && len > 0) p1->FormatRangeUncond(fmt.get(), FFirst->CharPos(), FLast->CharPos());
  // Other selections in the old last paragraph move into the joined paragraph: behind the
  // replaced range by the length change, inside it to the start of the new text. Only those
  // positions move; selections that were in the first paragraph already keep theirs.
  if (!same && FParent && p2 != p1) {
    // If the range starts at 5 in the first paragraph, ends at 4 in the last one and gets three
    // characters, the shift is 3 + 5 - 4 = 4. A position at 6 in the old last paragraph becomes 10
    // in the joined one.
    const int32_t delta = len + FFirst->CharPos() - oldLastCP;
    for (int32_t i = 0; i < FParent->Count(); ++i) {
      TQuarnLogSelection* s = FParent->Items(i);
      if (s == this) continue;
      for (TQuarnLogPos* pos : {s->First(), s->Last()}) {
        if (pos->Para() != p2) continue;
        pos->SetPara(p1);
        pos->SetCharPos(pos->CharPos() >= oldLastCP ? pos->CharPos() + delta : FFirst->CharPos());
      }
    }
  }
}

// Handles three kinds of range: text within one cell or outside tables is deleted, cells of one
// table are emptied but stay in place, and any other mix is left alone. After a deletion the
// selection is cleared; the early returns keep it.
void TQuarnLogSelection::Delete(const TQuarnRevisionData* ARevision) {
  if (Valid()) {
    TQuarnTableCell* c1 = CellOf(FFirst.get());
    TQuarnTableCell* c2 = CellOf(FLast.get());
    TQuarnLogParas* list = FFirst->Para()->Paras();
    if ((!c1 && !c2) || c1 == c2) {
      if (list) list->DeleteText(FFirst.get(), FLast.get(), ARevision);
    } else if (c1 && c2 && c1->Table() == c2->Table()) {
      TQuarnRootData* rd = FFirst->Para()->RootData();
      // Emptying cells bypasses DeleteText, so enforced protection is checked here.
      if (rd && rd->ProtectionEnforced()) return;
      c1->Table()->SetEmpty(c1, c2);
    } else {
      return;
    }
    Clear();
    return;
  }
  // A paragraph selected together with its mark: only a selection from character 1 of one
  // paragraph to its mark removes it, and never the last paragraph of a list.
  TQuarnLogPara* p = FFirst->Para();
  // Reached only when Valid() failed. The position on the mark is one beyond the end position, so
  // this range is recognised by its last position and handled apart from ordinary text.
  if (!p || !FLast->Para() || !FLast->CPIsAtPilcrow()) return;
  if (FLast->Para() == p && FFirst->CharPos() == 1) {
    TQuarnLogParas* list = p->Paras();
    if (list && list->Count() > 1) list->Delete(p->Index());
  }
  Clear();
}

// Works only when both ends lie in one paragraph list. The mark flags of the source paragraphs are
// set before cloning, so copying also writes to the source.
bool TQuarnLogSelection::CopyContent(TQuarnLogParas* AParas) {
  if (IsEmpty() || !Valid() || !AParas) return false;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  if (!list || list != FLast->Para()->Paras()) return false;
  TagPilcrow();
  TQuarnLogPos end(*FLast);
  // An end at character 1 selects nothing of its own paragraph. Stepping back, on a copy, keeps
  // that paragraph out of the clone; the mark before it has already been tagged.
  if (end.CharPos() == 1 && end.Para() != FFirst->Para()) end.MovePosPrev();
  list->Clone(AParas, FFirst.get(), &end);
  return true;
}

// Cuts the paragraphs at the ends of the selection so that the selected text fills whole
// paragraphs, then selects exactly these. An end that already lies on a paragraph boundary is not
// cut, which avoids creating an empty paragraph there.
void TQuarnLogSelection::SplitParas() {
  if (!FFirst->Para() || !FLast->Para()) return;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  if (!list || list != FLast->Para()->Paras() || !Valid()) return;
  TQuarnLogPara* P;
  TQuarnLogPara* Q;
  if (FFirst->CharPos() == 1) {
    P = FFirst->Para();
    TQuarnLogPara* n = list->SplitAtPos(FLast.get());
    Q = list->Prev(n);
    if (!Q) Q = P;
  } else if (FLast->CharPos() == FLast->Para()->EndOfParaPos()) {
    // Taken before the split. Within one paragraph the split moves the selected tail into the new
    // paragraph P, which is then also the last one; otherwise the last paragraph is unaffected.
    const bool same = SamePara();
    TQuarnLogPara* lastPara = FLast->Para();
    P = list->SplitAtPos(FFirst.get());
    Q = same ? P : lastPara;
  } else {
    // The later cut comes first, because cutting at the start would move the text that the last
    // position refers to. For "abcdef" with 3 to 5 selected, the cuts give "abcd" and "ef", then
    // "ab", "cd" and "ef", and "cd" ends up selected from 1 to 3.
    TQuarnLogPara* n1 = list->SplitAtPos(FLast.get());
    P = list->SplitAtPos(FFirst.get());
    Q = list->Prev(n1);
    if (!Q) Q = P;
  }
  FFirst->Assign(P, 1);
  FLast->Assign(Q, std::max(Q->EndOfParaPos(), 1));
}

// Flags the mark of each paragraph before the last one as selected; whether the last one's mark is
// included is decided by LastPosIsPilcrow.
void TQuarnLogSelection::TagPilcrow() {
  if (!Valid()) return;
  TQuarnLogPara* p = FFirst->Para();
  for (int32_t guard = 0; p && p != FLast->Para() && guard < kMaxWalk; ++guard, p = p->Next())
    p->SetPilcrow(true);
  FLast->Para()->SetPilcrow(LastPosIsPilcrow());
}

// Gives the inclusive index range of the selection in the list of its first paragraph. It returns
// false when the selection is invalid or its last paragraph has no item in that list. A table
// inside the range raises an exception, so after a true result callers can use GetParas on each
// index.
bool TQuarnLogSelection::ParaRange(int32_t& AIndex1, int32_t& AIndex2) const {
  if (!Valid()) return false;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  TQuarnLogParaItem* last = list ? ItemIn(FLast->Para(), list) : nullptr;
  if (!last) return false;
  AIndex1 = FFirst->Para()->Index();
  AIndex2 = last->Index();
  for (int32_t i = AIndex1; i <= AIndex2; ++i)
    if (list->Items(i)->Type_() != alptPara) throw Exception("Para item is not para");
  return true;
}

void TQuarnLogSelection::Format(const TQuarnCHPX* ACHPX) {
  int32_t i1, i2;
  if (!ParaRange(i1, i2)) return;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  if (SamePara()) {
    FFirst->Para()->FormatRange(ACHPX, FFirst->CharPos(), FLast->CharPos());
    return;
  }
  TQuarnLogPara* p1 = FFirst->Para();
  TQuarnLogPara* p2 = list->GetParas(i2);
  // The first paragraph is formatted from the start position to its end, the middle ones
  // completely and the last one from character 1 to the end position.
  p1->FormatRange(ACHPX, FFirst->CharPos(), std::max(p1->EndOfParaPos(), 1));
  for (int32_t i = i1 + 1; i < i2; ++i) list->GetParas(i)->FormatAll(ACHPX);
  p2->FormatRange(ACHPX, 1, FLast->CharPos());
}

// Moves within the paragraph list that holds the first position, so inside a table cell it goes to
// the beginning of that cell.
void TQuarnLogSelection::SetToBeginningOfDoc() {
  if (!FFirst->Valid()) return;
  TQuarnLogPara* p = FFirst->Para()->Paras()->First();
  FFirst->Assign(p, 1);
  FLast->Assign(p, 1);
}

void TQuarnLogSelection::SetToEndOfDoc() {
  if (!FFirst->Valid()) return;
  TQuarnLogPara* p = FFirst->Para()->Paras()->Last();
  FFirst->Assign(p, std::max(p->EndOfParaPos(), 1));
  FLast->Assign(FFirst.get());
}

bool TQuarnLogSelection::SelectWordAtFirstPos(bool AInsideWord) {
  if (!FFirst->Valid()) return false;
  int32_t cp1 = 0, cp2 = 0;
  TQuarnLogPara* p = FFirst->Para();
  if (!p->WordAtPos(FFirst->CharPos(), cp1, cp2)) return false;
  if (AInsideWord) {
    // A caret directly before a word is not inside it: for a word starting at 4, a caret at 4 is
    // refused and one at 5 accepted. The selection stays unchanged when refused.
    if (cp1 >= FFirst->CharPos()) return false;
    FFirst->Assign(p, cp1);
    FLast->Assign(p, cp2);
    return true;
  }
  FFirst->Assign(p, cp1);
  FLast->Assign(p, cp2 + 1);
  return true;
}

// One link can span several runs, for example where formatting changes, so the selection grows in
// both directions over neighbouring runs that refer to the same hyperlink object. Two adjacent but
// different links stay separate.
void TQuarnLogSelection::SelectHyperlinkAtFirstPos() {
  if (!FFirst->Valid()) return;
  TQuarnCharRun* r = FFirst->GetCharRun();
  if (!r || r->Type_() != acrtHyperlink) return;
  TQuarnHyperlink* h = static_cast<TQuarnCharRunHyperlink*>(r)->Hyperlink();
  TQuarnCharRuns* runs = r->Parent();
  int32_t a = r->Index(), b = r->Index();
  auto same = [&](int32_t i) {
    TQuarnCharRun* x = runs->Items(i);
    return x->Type_() == acrtHyperlink && static_cast<TQuarnCharRunHyperlink*>(x)->Hyperlink() == h;
  };
  while (a > 0 && same(a - 1)) --a;
  while (b + 1 < runs->Count() && same(b + 1)) ++b;
  FFirst->Assign(FFirst->Para(), runs->Items(a)->StartPos());
  FLast->Assign(FFirst->Para(), runs->Items(b)->EndPos());
}

// Searches from one character behind the current selection, so repeated calls go from word to
// word. The last step moves the end behind the word's final character, since the end is exclusive.
bool TQuarnLogSelection::MoveWordNext() {
  if (!Valid()) return false;
  FFirst->Assign(FLast.get());
  FFirst->MoveCharNext();
  if (!FFirst->MoveStartOfCharType(actNotPunctuation)) return false;
  FLast->Assign(FFirst.get());
  bool res = FLast->MoveEndOfCharType(actNotPunctuation);
  FLast->MoveCharNext();
  return res;
}

// Mirror of MoveWordNext: it finds the end of the earlier word first and its start from there,
// then makes the end exclusive.
bool TQuarnLogSelection::MoveWordPrev() {
  if (!Valid()) return false;
  FLast->Assign(FFirst.get());
  FLast->MoveCharPrev();
  if (!FLast->MoveEndOfCharType(actNotPunctuation)) return false;
  FFirst->Assign(FLast.get());
  bool res = FFirst->MoveStartOfCharType(actNotPunctuation);
  FLast->MoveCharNext();
  return res;
}

// Looks only at the item directly before the range, so a list is not continued across a table. It
// needs a first position with a paragraph; the callers ensure this through ParaRange.
TQuarnLogPara* TQuarnLogSelection::PrevParaOfRange() const {
  TQuarnLogPara* p = FFirst->Para();
  TQuarnLogParas* list = p->Paras();
  if (!list || p->Index() == 0) return nullptr;
  TQuarnLogParaItem* it = list->Items(p->Index() - 1);
  return it->Type_() == alptPara ? it->AsPara() : nullptr;
}

void TQuarnLogSelection::MakeBullet(TQuarnBulletListStyle ABulletStyle) {
  const char16_t* text = BulletText(ABulletStyle);
  int32_t i1, i2;
  if (!text || !ParaRange(i1, i2)) return;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  TQuarnNumbering* level = nullptr;
  TQuarnLogPara* prev = PrevParaOfRange();
  TQuarnNumbering* pn = prev ? prev->PAPX()->GetNumbering() : nullptr;
  // A bulleted paragraph before the range passes on its own level, and the requested bullet style
  // is then not used. After a numbered paragraph a new bullet list is made, and the level of the
  // same depth is taken from it.
  if (pn) {
    if (pn->Style() == anstBullet) {
      level = pn;
    } else if (TQuarnNumberings* owner = pn->Owner()) {
      level = LevelOf(owner->AddNewBullet(text), pn->Level());
    }
  }
  // Also reached when the new list has no level of the wanted depth; a fresh bullet from the
  // document's numberings then serves instead.
  if (!level) {
    TQuarnNumberings* nums = NumberingsOf(FFirst->Para());
    if (!nums) return;
    level = nums->AddNewBullet(text);
  }
  if (!level) return;
  for (int32_t i = i1; i <= i2; ++i) list->GetParas(i)->MakeNumbering(level);
}

void TQuarnLogSelection::MakeNumbering(TQuarnNumberingStyleType ANumberingStyle) {
  int32_t i1, i2;
  if (!ParaRange(i1, i2)) return;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  TQuarnNumbering* level = nullptr;
  TQuarnLogPara* prev = PrevParaOfRange();
  TQuarnNumbering* pn = prev ? prev->PAPX()->GetNumbering() : nullptr;
  if (pn) {
    // After a numbered paragraph the range joins level 0 of the same list, so the requested style
    // applies only when a new numbering is created.
    if (pn->Style() != anstBullet)
      level = LevelOf(pn, 0);
    else if (pn->Owner())
      level = pn->Owner()->AddNewNumbering(ANumberingStyle);
  }
  if (!level) {
    TQuarnNumberings* nums = NumberingsOf(FFirst->Para());
    if (!nums) return;
    level = nums->AddNewNumbering(ANumberingStyle);
  }
  for (int32_t i = i1; i <= i2; ++i) list->GetParas(i)->MakeNumbering(level);
}

void TQuarnLogSelection::MakeMultilevelList(TQuarnMultilevelListStyle AMultilevelStyle, int32_t ALevel) {
  int32_t i1, i2;
  if (!ParaRange(i1, i2)) return;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  TQuarnNumbering* level = nullptr;
  TQuarnLogPara* prev = PrevParaOfRange();
  TQuarnNumbering* pn = prev ? prev->PAPX()->GetNumbering() : nullptr;
  if (pn) {
    if (pn->Style() != anstBullet)
      level = LevelOf(pn, ALevel);
    else if (pn->Owner())
      level = LevelOf(pn->Owner()->AddNewMultilevel(AMultilevelStyle), ALevel);
  }
  if (!level) {
    TQuarnNumberings* nums = NumberingsOf(FFirst->Para());
    if (!nums) return;
    level = LevelOf(nums->AddNewMultilevel(AMultilevelStyle), ALevel);
  }
  if (!level) return;
  for (int32_t i = i1; i <= i2; ++i) list->GetParas(i)->MakeNumbering(level);
}

// ADelta 0 moves to ALevel; otherwise the level moves by ADelta. Levels run from 0 to the
// list's count - 1.
void TQuarnLogSelection::ChangeLevels(int32_t ALevel, int32_t ADelta) {
  int32_t i1, i2;
  if (!ParaRange(i1, i2)) return;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  for (int32_t i = i1; i <= i2; ++i) {
    TQuarnLogPara* p = list->GetParas(i);
    TQuarnNumbering* n = p->PAPX()->GetNumbering();
    // Paragraphs without a numbering, and those whose style is anstBullet or ordered before it,
    // keep their level.
    if (!n || n->Style() <= anstBullet) continue;
    int32_t to = ADelta == 0 ? ALevel : n->Level() + ADelta;
    // Out-of-range targets are skipped one paragraph at a time, so the others still move. In a
    // list of nine levels, a paragraph at level 8 moved by 1 would reach 9 and stays at 8.
    if (to < 0 || to > LevelCount(n) - 1) continue;
    p->ChangeMultilevelLevel(to);
  }
}

void TQuarnLogSelection::ChangeMultilevelListLevel(int32_t ALevel) { ChangeLevels(ALevel, 0); }
void TQuarnLogSelection::IncMultilevelListLevel() { ChangeLevels(0, 1); }
void TQuarnLogSelection::DecMultilevelListLevel() { ChangeLevels(0, -1); }

void TQuarnLogSelection::RemoveBulletNumbering() {
  int32_t i1, i2;
  if (!ParaRange(i1, i2)) return;
  TQuarnLogParas* list = FFirst->Para()->Paras();
  for (int32_t i = i1; i <= i2; ++i) list->GetParas(i)->RemoveBulletNumbering();
}

TQuarnBookmark* TQuarnLogSelection::MakeBookmark(const UString& AName) {
  if (!FFirst->Valid() || !FLast->Valid()) return nullptr;
  TQuarnLogPara* p = FFirst->Para();
  if (FFirst->Equal(FLast.get())) return p->InsertBookmark(FFirst->CharPos(), AName);
  return p->InsertBookmark(FFirst->CharPos(), FLast->CharPos(), AName);
}

TQuarnHyperlink* TQuarnLogSelection::MakeHyperlink(const UString& AAddress) {
  if (!FFirst->Valid() || !FLast->Valid() || FFirst->Equal(FLast.get()) || !SamePara()) return nullptr;
  TQuarnLogPara* p = FFirst->Para();
  TQuarnRootData* rd = p->RootData();
  if (!rd || !rd->Hyperlinks()) return nullptr;
  // Text that is not a URL is taken as the name of a bookmark. The link is registered before any
  // run is converted, so it is returned even if no run can be obtained below.
  TQuarnHyperlink* h = rd->Hyperlinks()->Add(AAddress, IsURL(AAddress) ? ahtURL : ahtBookmark);
  // The ends are sorted because this method does not require Valid(), so they may be reversed.
  int32_t cp1 = std::min(FFirst->CharPos(), FLast->CharPos());
  int32_t cp2 = std::max(FFirst->CharPos(), FLast->CharPos());
  TQuarnCharRun* r1 = p->MakeInsertionPoint(cp1, false);
  TQuarnCharRun* r2 = p->MakeInsertionPoint(cp2, true);
  if (!r1 || !r2) return h;
  TQuarnCharRuns* runs = p->Runs();
  // Both indexes are read only after the second insertion point exists, so that they refer to the
  // same state of the run list.
  const int32_t a = r1->Index(), b = r2->Index();
  for (int32_t i = a; i <= b; ++i) {
    // Only text becomes link text; tabs, graphics and markers keep their kind.
    if (runs->Items(i)->Type_() != acrtText) continue;
    // Counted once for each converted run, as each of them refers to the link.
    h->Use();
    TQuarnCharRunHyperlink* hr = runs->MakeHyperlink(h, i);
    p->UseStyle(hr, u"Hyperlink");
  }
  p->InvalidateFind();
  p->MakeDirty();
  return h;
}

void TQuarnLogSelection::MergeCells() {
  TQuarnTableCell* a = CellOf(FFirst.get());
  TQuarnTableCell* b = CellOf(FLast.get());
  if (!a || !b || a->Table() != b->Table() || !IsRectCells()) return;
  // Sorting the corners makes the direction of the selection irrelevant: from column 3, row 0 to
  // column 1, row 2 the call gets 1, 0, 3, 2.
  int32_t c1 = std::min(a->Index(), b->Index()), c2 = std::max(a->Index(), b->Index());
  int32_t r1 = std::min(a->Row()->Index(), b->Row()->Index()),
          r2 = std::max(a->Row()->Index(), b->Row()->Index());
  a->Table()->MergeCells(c1, r1, c2, r2);
}

// --- TQuarnLogSelections ---------------------------------------------------------------------------

TQuarnLogSelection* TQuarnLogSelections::Add() {
  // The new selection gets this list as its parent, through which SetPlainText reaches the other
  // selections.
  auto* s = new TQuarnLogSelection(this);
  ObjectList::Add(s);
  return s;
}

TQuarnLogSelection* TQuarnLogSelections::Add(const TQuarnLogSelection* ASelection) {
  TQuarnLogSelection* s = Add();
  s->Assign(ASelection);
  return s;
}

TQuarnLogSelection* TQuarnLogSelections::Add(TQuarnLogPara* APara1, TQuarnLogPara* APara2) {
  TQuarnLogSelection* s = Add();
  s->First()->Assign(APara1, 1);
  // Ends behind the last character of the second paragraph, so its text is covered completely; the
  // minimum of 1 keeps the position legal.
  s->Last()->Assign(APara2, APara2 ? std::max(APara2->EndOfParaPos(), 1) : 1);
  return s;
}

TQuarnLogSelection* TQuarnLogSelections::Add(TQuarnLogPara* APara1, int32_t ACharPos1, TQuarnLogPara* APara2,
                                             int32_t ACharPos2) {
  TQuarnLogSelection* s = Add();
  s->First()->Assign(APara1, ACharPos1);
  s->Last()->Assign(APara2, ACharPos2);
  return s;
}

void TQuarnLogSelections::Clear() {
  ObjectList::Clear();
  // The separately held graphic is dropped too, otherwise IsGraphic would go on reporting it with
  // no selection left.
  FGraphic = nullptr;
}

void TQuarnLogSelections::Delete(const TQuarnRevisionData* ARevision) {
  // Runs backwards so that, with selections in document order, a deletion does not shift the
  // positions of those still to be deleted.
  for (int32_t i = Count() - 1; i >= 0; --i) Items(i)->Delete(ARevision);
  Clear();
}

void TQuarnLogSelections::SetPlainText(const UString& AText) {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetPlainText(AText);
}

bool TQuarnLogSelections::HasText() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->IsText()) return true;
  return false;
}

bool TQuarnLogSelections::IterateCharRuns(const TQuarnCharRunProc& AProc) const {
  bool res = false;
  for (int32_t i = 0; i < Count(); ++i) {
    res = Items(i)->IterateCharRuns(AProc);
    // A false result means that the callback stopped or that the selection could not be walked;
    // both end the whole iteration.
    if (!res) break;
  }
  return res;
}

// Adds to the selections already present. Null entries and point bookmarks are passed over, since
// they cover no text.
void TQuarnLogSelections::Assign(const TQuarnBookmarks* ABookmarks) {
  if (!ABookmarks) return;
  for (int32_t i = 0; i < ABookmarks->Count(); ++i) {
    TQuarnBookmark* b = ABookmarks->Items(i);
    if (b && b->IsRange()) Add()->Assign(b);
  }
}

TQuarnGraphicObj* TQuarnLogSelections::IsGraphic() const {
  if (Count() == 1) {
    TQuarnLogSelection* s = Items(0);
    // A graphic takes one character position, so a single selection exactly one character wide may
    // be a graphic. In all other cases the separately stored graphic is returned, which may be
    // null.
    if (s->SamePara() && s->Last()->CharPos() - s->First()->CharPos() == 1) {
      TQuarnCharRun* r = s->First()->GetCharRun();
      if (r && r->Type_() == acrtGraphic) return static_cast<TQuarnCharRunGraphic*>(r)->Graphic();
    }
  }
  return FGraphic;
}

// Character positions are carried over unchanged, so the caller must supply a paragraph in which
// they still make sense.
void TQuarnLogSelections::ReplacePara(TQuarnLogPara* AOldPara, TQuarnLogPara* ANewPara) {
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnLogSelection* s = Items(i);
    if (s->First()->Para() == AOldPara) s->First()->SetPara(ANewPara);
    if (s->Last()->Para() == AOldPara) s->Last()->SetPara(ANewPara);
  }
}

// Shifts the other selections that lie completely in the paragraph of ASelection and start behind
// ACharPos. Those that start at or before it, or reach into another paragraph, are left alone.
void TQuarnLogSelections::Adjust(const TQuarnLogSelection* ASelection, int32_t ACharPos, int32_t ADistance) {
  TQuarnLogPara* p = ASelection->First()->Para();
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnLogSelection* s = Items(i);
    if (s == ASelection || s->First()->Para() != p || s->Last()->Para() != p) continue;
    if (s->First()->CharPos() <= ACharPos) continue;
    // SetCharPos raises an exception for values of 0 or less, hence the lower limit of 1 for a
    // large negative distance.
    s->First()->SetCharPos(std::max(1, s->First()->CharPos() + ADistance));
    s->Last()->SetCharPos(std::max(1, s->Last()->CharPos() + ADistance));
  }
}

// Moves APos to the start of the earliest selection or, if that start lies before APos's own
// paragraph list, to the end of the latest one. It returns false, without moving APos, when the
// selections reach beyond both ends of the list.
bool TQuarnLogSelections::SetPosToOutside(TQuarnLogPos* APos) {
  if (!APos || !APos->Para() || !APos->Para()->Paras()) return false;
  TQuarnLogParas* list = APos->Para()->Paras();
  // The search starts from opposite extremes, so any selection inside the list replaces them.
  // Without assigned selections the first value stays, and APos goes to the end of the list.
  TQuarnLogPos a(*list->GetLastPos());
  TQuarnLogPos b(*list->GetFirstPos());
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnLogSelection* s = Items(i);
    if (s->First()->Assigned() && s->First()->Less(&a)) a.Assign(s->First());
    if (s->Last()->Assigned() && s->Last()->Greater(&b)) b.Assign(s->Last());
  }
  if (!a.Less(list->GetFirstPos())) {
    APos->Assign(&a);
    return true;
  }
  if (b.GreaterEqual(list->GetLastPos())) return false;
  APos->Assign(&b);
  return true;
}

}  // namespace quarn
