#include "editor/observers.h"

#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_pos.h"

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

void TQuarnObserver::ChangeRevision(const TQuarnRevisionData* ARevision) {
  TQuarnLogPara* p = First()->Para();
  TQuarnCharRun* r = FCharRun1;
  if (!p || !r || !ARevision) return;
  for (;;) {
    if (!r->Revision()) return;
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
