#include "editor/observers.h"

#include <algorithm>
#include <utility>

#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/tables.h"

namespace quarn {

TQuarnObserver::TQuarnObserver(TQuarnLogPara* APara1, TQuarnLogPara* APara2, TQuarnCharRun* ACharRun1,
                               TQuarnCharRun* ACharRun2)
    : FCharRun1(ACharRun1), FCharRun2(ACharRun2) {
  First()->Assign(APara1, ACharRun1 ? ACharRun1->StartPos() : 1);
  Last()->Assign(APara2, ACharRun2 ? ACharRun2->EndPos() : 1);
}

bool TQuarnObserver::EqualFirstOrLast(const TQuarnLogPara* APara, const TQuarnCharRun* ACharRun) const {
  return (APara == First()->Para() && ACharRun == FCharRun1) ||
         (APara == Last()->Para() && ACharRun == FCharRun2);
}

bool TQuarnObserver::Step(TQuarnLogPara*& APara, TQuarnCharRun*& ARun) {
  if (TQuarnCharRun* n = APara->Runs()->Next(ARun)) {
    ARun = n;
    return true;
  }
  TQuarnLogPara* p = APara->Iterator() ? APara->Iterator()->NextPara(APara) : nullptr;
  if (!p || p->Runs()->Empty()) return false;
  APara = p;
  ARun = p->Runs()->Items(0);
  return true;
}

bool TQuarnObserver::IsRevision(TQuarnRevisionType AType) const {
  TQuarnLogPara* p = First()->Para();
  TQuarnCharRun* r = FCharRun1;
  if (!p || !r) return false;
  while (!(r == FCharRun2 && p == Last()->Para())) {
    if (!r->HasAnyRevision(AType)) return false;
    if (!Step(p, r)) return false;
  }
  return true;
}

void TQuarnObserver::ChangeRevision(const TQuarnRevisionData* ARevision, TQuarnMoveSource* ASaved) {
  TQuarnLogPara* p = First()->Para();
  TQuarnCharRun* r = FCharRun1;
  if (!p || !r || !ARevision) return;
  if (ASaved) {
    ASaved->Name = ARevision->Name();
    ASaved->Pieces.clear();
  }
  for (;;) {
    if (!r->Revision()) return;
    if (ASaved) {
      std::unique_ptr<TQuarnRevisionData> old(r->Revision()->Clone());
      // A kept copy tells the document's revision list nothing when it is freed: it is no
      // record of the document's.
      old->SetOnDeleted(nullptr);
      old->SetObject_(nullptr);
      ASaved->Pieces.push_back({std::move(old), r->Len()});
    }
    r->Revision()->Assign(ARevision);
    if (r == FCharRun2 && p == Last()->Para()) return;
    if (!Step(p, r)) return;
  }
}

void TQuarnObserver::MakeMoveRevision() {
  TQuarnLogPara* p1 = First()->Para();
  TQuarnLogPara* p2 = Last()->Para();
  if (!p1 || !p2 || !FCharRun1 || !FCharRun1->Revision()) return;
  TQuarnCharRunLinked* start = p1->Runs()->InsertLinked(p1, FCharRun1->Index());
  start->AddRevision(FCharRun1->Revision()->Clone());
  TQuarnCharRun* oldLast = FCharRun2;
  FCharRun1 = start;
  TQuarnLogPara* endPara = p2;
  TQuarnCharRun* after = oldLast;
  if (!(oldLast && oldLast->Revision() && oldLast->Revision()->Name() == start->Revision()->Name())) {
    // The last run is not part of the move: the range ends with the paragraph before.
    TQuarnLogPara* prev = p2->Iterator() ? p2->Iterator()->PrevPara(p2) : nullptr;
    if (prev) endPara = prev;
    after = endPara->Runs()->Empty() ? nullptr : endPara->Runs()->Last();
  }
  int32_t at = after ? after->Index() + 1 : endPara->Runs()->Count();
  TQuarnCharRunLinked* end = start->InsertNext(endPara->Runs(), at, endPara);
  end->AddRevision(after && after->Revision() ? after->Revision()->Clone() : start->Revision()->Clone());
  FCharRun2 = end;
  p1->DoInheritCHPX(start);
  endPara->DoInheritCHPX(end);
  p1->Runs()->Reindex();
  if (endPara != p1) endPara->Runs()->Reindex();
  First()->Assign(p1, start->StartPos());
  Last()->Assign(endPara, end->EndPos());
}

namespace {

// Every paragraph of AParas in reading order, the paragraphs of tables (at any depth) in their
// place.
template <class F>
void ForEachPara(TQuarnLogParas& AParas, F& AVisit) {
  for (int32_t i = 0; i < AParas.Count(); ++i) {
    TQuarnLogParaItem* it = AParas.GetItems(i);
    if (it->Type_() == alptPara) {
      AVisit(it->AsPara());
    } else if (it->Type_() == alptTable) {
      for (TQuarnTableRow* row : *it->AsTable()->Rows())
        for (TQuarnTableCell* cell : *row) ForEachPara(*cell->Paras(), AVisit);
    }
  }
}

// Whether ARun carries a record of either side of the move named AName.
bool OfMove(const TQuarnCharRun* ARun, const UString& AName) {
  const TQuarnRevisionData* rev = ARun->Revision();
  return rev && (rev->RevType() == artMoveFrom || rev->RevType() == artMoveTo) && rev->Name() == AName;
}

}  // namespace

bool QuarnUndoMove(TQuarnLogParas& AParas, const TQuarnMoveSource& AMove, TQuarnObservers* AObservers) {
  if (AMove.Name.empty() || AMove.Pieces.empty()) return false;
  bool found = false;
  // Characters of the source met so far, and the piece whose record they had.
  int32_t offset = 0;
  size_t piece = 0;
  int32_t pieceEnd = AMove.Pieces[0].Len;
  TQuarnLogPara *firstPara = nullptr, *lastPara = nullptr;
  int32_t firstPos = 0, lastPos = 0;
  auto visit = [&](TQuarnLogPara* APara) {
    TQuarnCharRuns* runs = APara->Runs();
    bool changed = false;
    // The range marks first, so that the positions read below are the ones the deletion had.
    for (int32_t i = 0; i < runs->Count();) {
      TQuarnCharRun* r = runs->Items(i);
      const int32_t count = runs->Count();
      if (r->Type_() == acrtLinked && OfMove(r, AMove.Name)) runs->Delete(i);
      if (runs->Count() == count)
        ++i;  // not a mark of the move, or one that may not be deleted
      else
        changed = true;
    }
    if (changed) runs->Reindex();
    for (int32_t i = 0; i < runs->Count(); ++i) {
      TQuarnCharRun* r = runs->Items(i);
      if (r->Type_() == acrtLinked || !OfMove(r, AMove.Name) || r->Revision()->RevType() != artMoveFrom)
        continue;
      while (piece + 1 < AMove.Pieces.size() && offset >= pieceEnd) pieceEnd += AMove.Pieces[++piece].Len;
      TQuarnRevisionData* rev = r->Revision();
      // The run's record stays the document's: it keeps telling the revision list of its end.
      TQuarnRevisionDeletedEvent own = rev->OnDeleted();
      rev->Assign(AMove.Pieces[piece].Revision.get());
      rev->SetOnDeleted(std::move(own));
      offset += r->Len();
      if (!firstPara) {
        firstPara = APara;
        firstPos = r->StartPos();
      }
      lastPara = APara;
      lastPos = r->EndPos();
      changed = true;
    }
    if (!changed) return;
    found = true;
    APara->CombineCharRuns();
    APara->MakeDirty();
  };
  ForEachPara(AParas, visit);
  if (AObservers && firstPara) {
    // Observed as a tracked deletion observes it: its first run and the run of its last character.
    TQuarnCharRun* r1 = firstPara->Runs()->FindAbsolute(firstPos, false);
    TQuarnCharRun* r2 = lastPara->Runs()->FindAbsolute(std::max(lastPos - 1, 1), false);
    AObservers->Clear();
    if (r1 && r2) AObservers->Add(firstPara, lastPara, r1, r2);
  }
  return found;
}

TQuarnObserver* TQuarnObservers::Add(TQuarnLogPara* APara1, TQuarnLogPara* APara2, TQuarnCharRun* ACharRun1,
                                     TQuarnCharRun* ACharRun2) {
  FItems.push_back(std::make_unique<TQuarnObserver>(APara1, APara2, ACharRun1, ACharRun2));
  return FItems.back().get();
}

TQuarnObserver* TQuarnObservers::Change(const TQuarnLogPara* APara, const TQuarnCharRun* ACharRun,
                                        TQuarnCharRunChange /*AChange*/) const {
  for (const auto& o : FItems)
    if (o->EqualFirstOrLast(APara, ACharRun)) return o.get();
  return nullptr;
}

void TQuarnObservers::Delete(TQuarnObserver* AObserver) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->get() == AObserver) {
      FItems.erase(it);
      return;
    }
}

}  // namespace quarn
