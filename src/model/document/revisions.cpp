#include "model/document/revisions.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "model/text/char_runs.h"
#include "model/props/chp.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"
#include "model/props/pap.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Walks stop after this many paragraphs, so a broken reading-order chain cannot hang.
constexpr int64_t kMaxParas = 50000000;

bool IsMoveMarker(const TQuarnCharRun* ACR) {
  return ACR->Type_() == acrtLinked &&
         static_cast<const TQuarnCharRunLinked*>(ACR)->LinkedType() == acrltRevision;
}

// The paragraph whose runs are ARuns, searched forwards from AFrom in reading order.
TQuarnLogPara* ParaOfRuns(TQuarnLogPara* AFrom, const TQuarnCharRuns* ARuns) {
  int64_t guard = 0;
  for (TQuarnLogPara* p = AFrom; p && guard < kMaxParas; p = p->Next(), ++guard)
    if (p->Runs() == ARuns) return p;
  return nullptr;
}

template <class F>
void ForEachPara(TQuarnLogParas* AParas, F AFn) {
  int64_t guard = 0;
  for (TQuarnLogPara* p = AParas ? AParas->First() : nullptr; p && guard < kMaxParas; p = p->Next(), ++guard)
    AFn(p);
}

// Restores a run's former character formatting from its format record.
void RestoreCHPX(TQuarnCharRun* ACR) {
  TQuarnRevisionDataCHPX* rec = ACR->GetRevisionCHPX();
  if (!rec) return;
  if (TQuarnCHPX* former = rec->CHPX()) {
    // The record belongs to the current list, so the former formatting is copied out first.
    TQuarnCHPX copy(former->CHP());
    copy.Assign(former, nullptr);
    ACR->SetCHPX(&copy);
    if (ACR->CHPX()) ACR->CHPX()->RemoveRevision();
    ACR->DeleteCHPXIfEmpty();
  } else {
    ACR->DeleteCHPX();
  }
  ACR->MakeDirty();
}

void RestorePAPX(TQuarnLogPara* APara) {
  TQuarnRevisionDataPAPX* rec = APara->PAPX()->GetRevision();
  if (!rec) return;
  if (TQuarnPAPX* former = rec->PAPX()) {
    TQuarnPAPX copy(former->PAP());
    copy.Assign(former, nullptr);
    APara->SetPAPX(&copy);
  } else {
    APara->SetPAPX(nullptr);
  }
  APara->PAPX()->RemoveRevision();
  APara->MakeDirty();
}

}  // namespace

// --- authors ------------------------------------------------------------------------------------

int32_t TQuarnRevisionAuthors::AddAuthor(const UString& AAuthor) {
  int32_t i = IndexOf(AAuthor);
  if (i >= 0) {
    ++Items(i)->FUsage;
    return i;
  }
  auto* a = new TQuarnRevisionAuthor(AAuthor);
  a->FUsage = 1;
  return Add(a);
}

void TQuarnRevisionAuthors::DeleteAuthor(const UString& AAuthor) {
  int32_t i = IndexOf(AAuthor);
  if (i < 0) return;
  if (--Items(i)->FUsage < 1) Delete(i);
}

int32_t TQuarnRevisionAuthors::IndexOf(const UString& AAuthor) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), AAuthor)) return i;
  return -1;
}

// --- ranges ---------------------------------------------------------------------------------------

TQuarnRevisionRange::TQuarnRevisionRange(TQuarnRevisionRanges* AParent, TQuarnRevisionData* ARevision,
                                         TQuarnLogPara* APara, TQuarnCharRun* ACR)
    : FParent(AParent), FRevision(ARevision), FCR1(ACR), FPara1(APara), FCR2(ACR), FPara2(APara) {}

void TQuarnRevisionRange::Update(TQuarnLogPara* APara, TQuarnCharRun* ACR) {
  FPara2 = APara;
  FCR2 = ACR;
}

void TQuarnRevisionRange::CopyFirstTo(TQuarnLogPos* ALP) const { ALP->Assign(FPara1, FCR1); }
void TQuarnRevisionRange::CopyLastTo(TQuarnLogPos* ALP) const { ALP->AssignEnd(FPara2, FCR2); }

void TQuarnRevisionRange::CopyTo(TQuarnLogSelection* ASel) const {
  CopyFirstTo(ASel->First());
  CopyLastTo(ASel->Last());
}

UString TQuarnRevisionRange::PlainText() const {
  TQuarnLogSelection s;
  CopyTo(&s);
  return s.GetPlainText();
}

bool TQuarnRevisionRange::Hit(const TQuarnLogPos* ALP) const {
  TQuarnLogSelection s;
  CopyTo(&s);
  return s.Hit(ALP);
}

void TQuarnRevisionRange::Accept(bool& ADeleted) { Walk(true, ADeleted); }
void TQuarnRevisionRange::Reject(bool& ADeleted) { Walk(false, ADeleted); }

// Returns whether the run was deleted.
bool TQuarnRevisionRange::TreatRun(TQuarnLogPara* APara, int32_t AIndex, bool AAccept) {
  TQuarnCharRuns* runs = APara->Runs();
  TQuarnCharRun* r = runs->Items(AIndex);
  TQuarnRevisionData* own = r->Revision();
  TQuarnRevisionDataCHPX* fmt = r->GetRevisionCHPX();
  const TQuarnRevisionType type = FRevision->RevType();
  const bool ownMatches = own && own->RevType() == type;
  auto del = [&]() {
    runs->Delete(AIndex);
    APara->InvalidateFind();
    APara->MakeDirty();
    return true;
  };
  if (AAccept) {
    switch (type) {
      case artInsert:
        if (ownMatches) r->RemoveRevision();
        break;
      case artDelete:
      case artMoveFrom:
        if (ownMatches) return del();
        break;
      case artMoveTo:
        if (ownMatches && IsMoveMarker(r)) return del();
        if (ownMatches) r->RemoveRevision();
        break;
      case artFormatCHPX:
        if (fmt && r->CHPX()) {
          r->CHPX()->RemoveRevision();
          r->DeleteCHPXIfEmpty();
        }
        break;
      case artFormatPAPX:
        APara->PAPX()->RemoveRevision();
        break;
      case artUnknown:
        break;
    }
  } else {
    switch (type) {
      case artDelete:
        if (ownMatches) r->RemoveRevision();
        break;
      case artMoveFrom:
        if (ownMatches && IsMoveMarker(r)) return del();
        if (ownMatches) r->RemoveRevision();
        break;
      case artInsert:
      case artMoveTo:
        if (ownMatches) return del();
        break;
      // A rejected format change brings the former formatting back.
      case artFormatCHPX:
        RestoreCHPX(r);
        break;
      case artFormatPAPX:
        RestorePAPX(APara);
        break;
      case artUnknown:
        break;
    }
  }
  r->MakeDirty();
  return false;
}

void TQuarnRevisionRange::Walk(bool AAccept, bool& ADeleted) {
  TQuarnLogPara* p = FPara2;
  if (!p || !FPara1 || !FCR1 || !FCR2) return;
  int32_t i = FCR2->Index();
  for (int64_t guard = 0; p && guard < kMaxParas; ++guard) {
    const bool atFirst = p == FPara1;
    // Taken before anything in this paragraph goes.
    TQuarnLogPara* prev = atFirst ? nullptr : p->Prev();
    const int32_t stop = atFirst ? FCR1->Index() : 0;
    for (i = std::min(i, p->Count() - 1); i >= stop && i >= 0; --i)
      if (TreatRun(p, i, AAccept)) ADeleted = true;
    if (p->Runs()->Empty()) {
      TQuarnLogParas* list = p->Paras();
      // An accepted deletion takes a paragraph it emptied, but never the last paragraph of a
      // list or a cell; a paragraph that stays gets an empty run to type into.
      if (AAccept && list && list->Count() > 1) {
        list->Delete(p->Index());
        ADeleted = true;
      } else {
        p->Runs()->Add();
      }
    }
    if (!prev) break;
    p = prev;
    i = p->Count() - 1;
  }
}

TQuarnRevisionRange* TQuarnRevisionRanges::Add(TQuarnLogPara* APara, TQuarnCharRun* ACR,
                                               TQuarnRevisionData* ARevision) {
  auto* r = new TQuarnRevisionRange(this, ARevision, APara, ACR);
  r->FIndex = Count();
  r->FSequence = FNextSequence++;
  ObjectList::Add(r);
  return r;
}

void TQuarnRevisionRanges::Renumber() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->FIndex = i;
}

void TQuarnRevisionRanges::Remove(int32_t AIndex) {
  Delete(AIndex);
  Renumber();
}

void TQuarnRevisionRanges::Replace(int32_t AFrom, int32_t ATo,
                                   const std::vector<TQuarnRevisionRange*>& ANew) {
  for (int32_t i = ATo - 1; i >= AFrom; --i) Delete(i);
  for (size_t k = 0; k < ANew.size(); ++k) Insert(AFrom + int32_t(k), ANew[k]);
  // Collection numbers its ranges in document order from 0, so sequence and index agree.
  for (int32_t i = AFrom; i < Count(); ++i) {
    Items(i)->FIndex = i;
    Items(i)->FSequence = i;
  }
  FNextSequence = Count();
}

void TQuarnRevisionRanges::Clear() {
  ObjectList::Clear();
  FNextSequence = 0;
}

void TQuarnRevisionRanges::Sort(TQuarnRevisionRangeSortOrder AOrder) {
  FSortOrder = AOrder;
  std::vector<TQuarnRevisionRange*> items;
  for (int32_t i = 0; i < Count(); ++i) items.push_back(Items(i));
  auto key = [AOrder](const TQuarnRevisionRange* a, const TQuarnRevisionRange* b) -> int {
    switch (AOrder) {
      case arrsoAuthor:
        return CompareText(a->Revision()->Author(), b->Revision()->Author());
      case arrsoDate: {
        double da = std::round(a->Revision()->Date() * 10000), db = std::round(b->Revision()->Date() * 10000);
        return da < db ? -1 : da > db ? 1 : 0;
      }
      case arrsoType:
        return int(a->Revision()->RevType()) - int(b->Revision()->RevType());
      case arrsoDocument:
        break;
    }
    return 0;
  };
  // Ties keep collection order, so sorting by document order always restores it.
  std::sort(items.begin(), items.end(), [&](const TQuarnRevisionRange* a, const TQuarnRevisionRange* b) {
    int k = key(a, b);
    return k != 0 ? k < 0 : a->Sequence() < b->Sequence();
  });
  SetOwnsObjects(false);
  ObjectList::Clear();
  SetOwnsObjects(true);
  for (TQuarnRevisionRange* r : items) ObjectList::Add(r);
  Renumber();
}

TQuarnRevisionRange* TQuarnRevisionRanges::Find(const TQuarnLogPos* ALP) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Hit(ALP)) return Items(i);
  return nullptr;
}

TQuarnRevisionRange* TQuarnRevisionRanges::FindNext(const TQuarnLogPos* ALP) const {
  TQuarnLogPos p;
  for (int32_t i = 0; i < Count(); ++i) {
    Items(i)->CopyFirstTo(&p);
    if (ALP->LessEqual(&p)) return Items(i);
  }
  return nullptr;
}

TQuarnRevisionRange* TQuarnRevisionRanges::FindPrev(const TQuarnLogPos* ALP) const {
  TQuarnLogPos p;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    Items(i)->CopyLastTo(&p);
    if (p.LessEqual(ALP)) return Items(i);
  }
  return nullptr;
}

TQuarnRevisionRange* TQuarnRevisionRanges::FindMove(const TQuarnRevisionRange* AFirst) const {
  if (!AFirst) return nullptr;
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnRevisionRange* r = Items(i);
    if (r == AFirst) continue;
    TQuarnRevisionType t = r->Revision()->RevType();
    if ((t == artMoveFrom || t == artMoveTo) && r->Revision()->Name() == AFirst->Revision()->Name()) return r;
  }
  return nullptr;
}

// --- the manager ------------------------------------------------------------------------------------

TQuarnRevision::TQuarnRevision(TQuarnLogParas* AParas)
    : FRanges(std::make_unique<TQuarnRevisionRanges>()),
      F_Authors(std::make_unique<TQuarnRevisionAuthors>()),
      FParas(AParas),
      FSelf(std::make_shared<TQuarnRevision*>(this)) {}

TQuarnRevision::~TQuarnRevision() { *FSelf = nullptr; }

TQuarnRevisionData* TQuarnRevision::Add(const UString& AAuthor, TQuarnRevisionType AType) {
  int32_t n = AddAuthor(AAuthor);
  TQuarnRevisionData* r;
  if (AType == artFormatCHPX)
    r = new TQuarnRevisionDataCHPX();
  else if (AType == artFormatPAPX)
    r = new TQuarnRevisionDataPAPX();
  else
    r = new TQuarnRevisionData();
  r->SetId(-1);
  r->SetName(u"name" + IntToStr(++FInternalIdCnt));
  r->SetDate(Now());
  r->SetAuthor(AAuthor);
  r->SetRevType(AType);
  r->SetColor(QuarnRevisionAuthorColor[static_cast<size_t>((n - 1) % 13)]);
  std::weak_ptr<TQuarnRevision*> self = FSelf;
  r->SetOnDeleted([self](TQuarnRevisionData* ASender) {
    if (auto s = self.lock())
      if (*s) (*s)->RevisionDeleted(ASender);
  });
  FInvalid = true;
  return r;
}

TQuarnRevisionData* TQuarnRevision::FileAdd(int32_t AId, TDateTime ADate, const UString& AAuthor,
                                            TQuarnRevisionType AType) {
  TQuarnRevisionData* r = Add(AAuthor, AType);
  r->SetId(AId);
  r->SetDate(ADate);
  return r;
}

// Records are made and authors counted outside a collection when the document gets new changes;
// the list may then miss them, so the next decision collects everything (as it always did).
int32_t TQuarnRevision::AddAuthor(const UString& AAuthor) {
  FListExact = false;
  return F_Authors->AddAuthor(AAuthor) + 1;
}
void TQuarnRevision::DeleteAuthor(const UString& AAuthor) {
  FListExact = false;
  F_Authors->DeleteAuthor(AAuthor);
}

void TQuarnRevision::Clear() {
  FRanges->Clear();
  F_Authors->Clear();
  FIterRange = nullptr;
  FInvalid = true;
}

namespace {

// One paragraph of the collection scan. R is the run-revision range and F the format range still
// open from the runs before; AAdd makes a range (the caller decides where it goes). A move
// bracket makes one range up to its partner and continues after it, so AP may move on; AMoves
// counts the brackets met.
template <class AddFn>
void CollectPara(TQuarnLogPara*& AP, TQuarnRevisionRange*& R, TQuarnRevisionRange*& F, int32_t& AMoves,
                 AddFn AAdd) {
  TQuarnLogPara* p = AP;
  TQuarnRevisionDataPAPX* pr = p->PAPX()->GetRevision();
  if (pr && pr->Enabled() && p->Count() > 0) {
    TQuarnRevisionRange* r = AAdd(p, p->CRFirst(), pr);
    r->Update(p, p->CRLast());
    pr->SetObject_(p->PAPX());
  }
  for (int32_t i = 0; i < p->Count(); ++i) {
    TQuarnCharRun* cr = p->GetItems(i);
    TQuarnRevisionData* rec = cr->Revision();
    if (rec && rec->Enabled() && IsMoveMarker(cr)) {
      // A move bracket: one range from this marker to its partner; the runs between belong
      // to it and are skipped.
      auto* m = static_cast<TQuarnCharRunLinked*>(cr);
      R = AAdd(p, m, rec);
      ++AMoves;
      TQuarnCharRunLinked* partner = m->LinkedNext();
      TQuarnLogPara* pp = partner ? ParaOfRuns(p, partner->Parent()) : nullptr;
      if (pp) {
        R->Update(pp, partner);
        p = pp;
        i = partner->Index();
      }
      F = nullptr;
      continue;
    }
    if (!rec || !rec->Enabled()) {
      R = nullptr;
    } else if (R && rec->Equal(R->Revision())) {
      R->Update(p, cr);
    } else {
      R = AAdd(p, cr, rec);
    }
    TQuarnRevisionDataCHPX* fr = cr->GetRevisionCHPX();
    if (!fr || !fr->Enabled()) {
      F = nullptr;
    } else if (F && fr->Equal(F->Revision())) {
      F->Update(p, cr);
    } else {
      F = AAdd(p, cr, fr);
      fr->SetObject_(cr->CHPX());
    }
  }
  AP = p;
}

// Whether the collection scan may carry a range from paragraph A into paragraph B, which follows
// it: the last run of A and the first run of B hold equal enabled records of one kind. An empty
// paragraph passes open ranges on, so it may always carry one.
bool Joins(TQuarnLogPara* A, TQuarnLogPara* B) {
  if (A->Count() == 0 || B->Count() == 0) return true;
  TQuarnCharRun* a = A->CRLast();
  TQuarnCharRun* b = B->CRFirst();
  const TQuarnRevisionData* ra = a->Revision();
  const TQuarnRevisionData* rb = b->Revision();
  if (ra && rb && ra->Enabled() && rb->Enabled() && rb->Equal(ra)) return true;
  const TQuarnRevisionDataCHPX* fa = a->GetRevisionCHPX();
  const TQuarnRevisionDataCHPX* fb = b->GetRevisionCHPX();
  return fa && fb && fa->Enabled() && fb->Enabled() && fb->Equal(fa);
}

// How far a decision looks back for a paragraph boundary where no range is open.
constexpr int32_t kMaxWindowParas = 64;

}  // namespace

void TQuarnRevision::Collect() {
  if (FIsWorking) return;
  Clear();
  TQuarnRevisionRange* R = nullptr;
  TQuarnRevisionRange* F = nullptr;
  FMoveCount = 0;
  int64_t guard = 0;
  for (TQuarnLogPara* p = FParas ? FParas->First() : nullptr; p && guard < kMaxParas;
       p = p->Next(), ++guard) {
    CollectPara(p, R, F, FMoveCount, [&](TQuarnLogPara* AP, TQuarnCharRun* ACR, TQuarnRevisionData* ARec) {
      F_Authors->AddAuthor(ARec->Author());
      return FRanges->Add(AP, ACR, ARec);
    });
  }
  FInvalid = false;
  FListExact = true;
  if (FChangedEvent) FChangedEvent(this);
}

bool TQuarnRevision::ScanWindow(TQuarnLogPara* AFirst, TQuarnLogPara* AAfter,
                                std::vector<TQuarnRevisionRange*>& AOut,
                                std::vector<TQuarnLogPara*>& AScanned) {
  TQuarnRevisionRange* R = nullptr;
  TQuarnRevisionRange* F = nullptr;
  int32_t moves = 0;
  bool passed = AAfter == nullptr;
  int64_t guard = 0;
  for (TQuarnLogPara* p = AFirst; p && guard < kMaxParas; p = p->Next(), ++guard) {
    if (p->Paras() != FParas) return false;
    AScanned.push_back(p);
    CollectPara(p, R, F, moves, [&](TQuarnLogPara* AP, TQuarnCharRun* ACR, TQuarnRevisionData* ARec) {
      auto* r = new TQuarnRevisionRange(FRanges.get(), ARec, AP, ACR);
      AOut.push_back(r);
      return r;
    });
    if (moves > 0) return false;
    if (p == AAfter) passed = true;
    // Past the decided range the document is as it was: once no range goes on into the next
    // paragraph, the ranges from there on are those already listed.
    if (passed && AAfter) {
      TQuarnLogPara* next = p->Next();
      if (next && !Joins(p, next)) break;
    }
  }
  return true;
}

// A decision changes the runs of the decided range's paragraphs only, so the ranges are scanned
// again from the last paragraph boundary before them that no range crosses to the first such
// boundary after them, and spliced in place of the ranges that started in those paragraphs. The list
// comes out as a whole collection would make it; what this cannot show (moves, a sorted list,
// paragraphs outside the main list, no boundary near) is left to the whole collection.
bool TQuarnRevision::PlanWindow(TQuarnRevisionRange* ARange, Window& AWindow) const {
  if (!FListExact || FMoveCount > 0 || FInvalid || FRanges->SortOrder() != arrsoDocument) return false;
  TQuarnLogPara* p1 = ARange->Para1();
  TQuarnLogPara* p2 = ARange->Para2();
  if (!p1 || !p2 || p1->Paras() != FParas || p2->Paras() != FParas) return false;
  std::unordered_set<const TQuarnLogPara*> paras;
  TQuarnLogPara* p = p1;
  for (int64_t guard = 0; p && guard < kMaxParas; p = p->Next(), ++guard) {
    if (p->Paras() != FParas) return false;
    paras.insert(p);
    if (p == p2) break;
  }
  if (p != p2) return false;
  // An accepted change joins equal runs over as many paragraphs, counted after the paragraphs it
  // took out, so up to that many paragraphs after the range may change too.
  AWindow.After = p2->Next();
  for (size_t n = 1; AWindow.After && n < paras.size(); ++n) {
    if (AWindow.After->Paras() != FParas) return false;
    AWindow.After = AWindow.After->Next();
  }
  if (AWindow.After && AWindow.After->Paras() != FParas) return false;
  // The scan starts at a paragraph in front of the decided range into which no range goes on
  // from the one before it (or at the document's start).
  TQuarnLogPara* start = p1->Prev();
  for (int32_t back = 0; start; ++back) {
    if (back >= kMaxWindowParas || start->Paras() != FParas) return false;
    paras.insert(start);
    TQuarnLogPara* prev = start->Prev();
    if (!prev || !Joins(prev, start)) break;
    start = prev;
  }
  AWindow.Start = start;
  const int32_t index = ARange->Index();
  int32_t lo = index, hi = index + 1;
  while (lo > 0 && paras.count(FRanges->Items(lo - 1)->Para1())) --lo;
  while (hi < FRanges->Count() && paras.count(FRanges->Items(hi)->Para1())) ++hi;
  AWindow.Lo = lo;
  AWindow.Hi = hi;
  for (int32_t i = lo; i < hi; ++i) AWindow.Authors.push_back(FRanges->Items(i)->Revision()->Author());
  return true;
}

bool TQuarnRevision::RecollectWindow(Window& AWindow) {
  std::vector<TQuarnRevisionRange*> fresh;
  std::vector<TQuarnLogPara*> scanned;
  // Without a paragraph in front, the scan starts at the document's start, which the decision
  // may have changed (an accepted deletion takes a paragraph it empties).
  TQuarnLogPara* first = AWindow.Start ? AWindow.Start : FParas->First();
  if (!first || !ScanWindow(first, AWindow.After, fresh, scanned)) {
    for (TQuarnRevisionRange* r : fresh) delete r;
    return false;
  }
  // Ranges that start in paragraphs scanned past the decided range are made again too; their
  // records are untouched, so their authors can still be read.
  const std::unordered_set<const TQuarnLogPara*> seen(scanned.begin(), scanned.end());
  int32_t hi = AWindow.Hi;
  for (; hi < FRanges->Count() && seen.count(FRanges->Items(hi)->Para1()); ++hi)
    AWindow.Authors.push_back(FRanges->Items(hi)->Revision()->Author());
  for (const UString& a : AWindow.Authors) F_Authors->DeleteAuthor(a);
  for (TQuarnRevisionRange* r : fresh) F_Authors->AddAuthor(r->Revision()->Author());
  FRanges->Replace(AWindow.Lo, hi, fresh);
  FIterRange = nullptr;
  // Authors stand in the order of their first range. Reading the ranges from the front until
  // every author has been met shows whether the splice kept that order; when it did not, the
  // list is made again from all ranges.
  std::vector<int32_t> order;
  std::vector<bool> met(static_cast<size_t>(F_Authors->Count()), false);
  for (int32_t i = 0; i < FRanges->Count() && int32_t(order.size()) < F_Authors->Count(); ++i) {
    const int32_t a = F_Authors->IndexOf(FRanges->Items(i)->Revision()->Author());
    if (a >= 0 && !met[size_t(a)]) {
      met[size_t(a)] = true;
      order.push_back(a);
    }
  }
  bool inOrder = true;
  for (size_t i = 0; inOrder && i < order.size(); ++i) inOrder = order[i] == int32_t(i);
  if (int32_t(order.size()) != F_Authors->Count()) {
    // An author without a range (none is left when the counts were exact): count them all again.
    F_Authors->Clear();
    for (int32_t i = 0; i < FRanges->Count(); ++i)
      F_Authors->AddAuthor(FRanges->Items(i)->Revision()->Author());
  } else if (!inOrder) {
    // The counts are right; only the order of first ranges changed.
    std::vector<TQuarnRevisionAuthor*> authors;
    for (int32_t a : order) authors.push_back(F_Authors->Items(a));
    F_Authors->SetOwnsObjects(false);
    F_Authors->Clear();
    F_Authors->SetOwnsObjects(true);
    for (TQuarnRevisionAuthor* a : authors) F_Authors->Add(a);
  }
  FListExact = true;
  FInvalid = false;
  if (FChangedEvent) FChangedEvent(this);
  return true;
}

void TQuarnRevision::BeginUpdate() {
  FIsWorking = true;
  FTempCount = FRanges->Count();
}

void TQuarnRevision::EndUpdate() {
  FIsWorking = false;
  if (FTempCount > 0) Collect();
  FTempCount = 0;
}

bool TQuarnRevision::BeginIterate(const TQuarnLogPos* ALP, bool ANext) {
  if (FInvalid) {
    Collect();
    FInvalid = false;
  }
  FIterRange = ANext ? FRanges->FindNext(ALP) : FRanges->FindPrev(ALP);
  return FIterRange != nullptr;
}

bool TQuarnRevision::IterateNext() {
  if (FInvalid) Collect();
  if (!FIterRange) return false;
  int32_t i = FIterRange->Index() + 1;
  FIterRange = i < FRanges->Count() ? FRanges->Items(i) : nullptr;
  return FIterRange != nullptr;
}

bool TQuarnRevision::IteratePrev() {
  if (FInvalid) Collect();
  if (!FIterRange) return false;
  int32_t i = FIterRange->Index() - 1;
  FIterRange = i >= 0 ? FRanges->Items(i) : nullptr;
  return FIterRange != nullptr;
}

void TQuarnRevision::Accept(TQuarnRevisionRange* ARevRange) { Decide(ARevRange, Decision::Accept); }
void TQuarnRevision::Reject(TQuarnRevisionRange* ARevRange) { Decide(ARevRange, Decision::Reject); }

// Both halves of a move are decided together: rejecting one half while the other stayed
// accepted would lose the moved text. The ranges are collected again afterwards, since
// deleting and recombining runs leaves other ranges pointing at runs that are gone; stepping
// continues at the range that followed the decided one.
void TQuarnRevision::Decide(TQuarnRevisionRange* ARevRange, Decision ADecision) {
  if (!ARevRange) ARevRange = FIterRange;
  if (!ARevRange || ARevRange->Parent() != FRanges.get()) return;
  {
    // The range's own number finds it without a search; a range no longer listed is refused.
    const int32_t at = ARevRange->Index();
    if (at < 0 || at >= FRanges->Count() || FRanges->Items(at) != ARevRange) return;
  }
  const bool outerBusy = FIsWorking;
  FIsWorking = true;
  TQuarnRevisionRange* partner = nullptr;
  TQuarnRevisionType t = ARevRange->Revision()->RevType();
  if (t == artMoveFrom || t == artMoveTo) partner = FRanges->FindMove(ARevRange);

  // Where stepping goes on: the first range after the decided ones, whose runs stay. It is
  // kept by identity, its record, since deciding may take text out in front of it and so move
  // every position after it. Should its record merge into a neighbour's range, stepping goes
  // on at the range now at its place among the survivors.
  const bool stepping = FIterRange != nullptr;
  const TQuarnRevisionData* resumeRecord = nullptr;
  int32_t resumeIndex = -1;
  if (stepping) {
    TQuarnRevisionRange* anchor = FIterRange;
    if (anchor == ARevRange || anchor == partner) {
      anchor = nullptr;
      for (int32_t i = ARevRange->Index() + 1; i < FRanges->Count(); ++i)
        if (FRanges->Items(i) != partner) {
          anchor = FRanges->Items(i);
          break;
        }
    }
    if (anchor) {
      resumeRecord = anchor->Revision();
      resumeIndex = anchor->Index() - (ARevRange->Index() < anchor->Index() ? 1 : 0) -
                    (partner && partner->Index() < anchor->Index() ? 1 : 0);
    }
  }

  Window window;
  const bool local = !outerBusy && !partner && PlanWindow(ARevRange, window);

  bool deleted = false;
  auto decide = [&](TQuarnRevisionRange* R) {
    TQuarnLogParas* list = R->Para1()->Paras();
    int32_t i1 = R->Para1()->Index();
    TQuarnLogParaItem* last = list ? ItemIn(R->Para2(), list) : nullptr;
    int32_t i2 = last ? last->Index() : i1;
    if (ADecision == Decision::Accept) {
      R->Accept(deleted);
      if (list && !list->Empty()) {
        int32_t n = list->Count() - 1;
        list->CombineCharRuns(std::min(i1, n), std::min(std::max(i1, i2), n));
      }
    } else {
      R->Reject(deleted);
    }
  };
  if (ADecision == Decision::Accept && partner) decide(partner);
  decide(ARevRange);
  if (ADecision == Decision::Reject) {
    if (FRevDeleted) FRevDeleted(ARevRange);
    if (partner) decide(partner);
  }
  FIsWorking = outerBusy;

  if (outerBusy) {
    // Inside an update bracket the ranges are rebuilt when it ends; none may be used before.
    FRanges->Clear();
    FIterRange = nullptr;
    FInvalid = true;
    return;
  }
  if (!local || !RecollectWindow(window)) Collect();
  if (!stepping || !resumeRecord) return;
  // The records compared are those of live ranges; the saved one is only compared, never used.
  for (int32_t i = 0; i < FRanges->Count(); ++i)
    if (FRanges->Items(i)->Revision() == resumeRecord) {
      FIterRange = FRanges->Items(i);
      return;
    }
  if (resumeIndex >= 0 && resumeIndex < FRanges->Count()) FIterRange = FRanges->Items(resumeIndex);
}

void TQuarnRevision::DecideAll(Decision ADecision) {
  if (FInvalid) Collect();
  for (int32_t guard = 0; FRanges->Count() > 0 && guard < 10000000; ++guard) {
    int32_t before = FRanges->Count();
    Decide(FRanges->Items(0), ADecision);
    if (FRanges->Count() >= before) break;
  }
}

void TQuarnRevision::AcceptAll() { DecideAll(Decision::Accept); }
void TQuarnRevision::RejectAll() { DecideAll(Decision::Reject); }

void TQuarnRevision::EnableAuthor(const UString& AAuthor, bool AEnable) {
  ForEachPara(FParas, [&](TQuarnLogPara* p) {
    if (TQuarnRevisionDataPAPX* pr = p->PAPX()->GetRevision())
      if (pr->Author() == AAuthor) pr->SetEnabled(AEnable);
    for (int32_t i = 0; i < p->Count(); ++i) {
      TQuarnCharRun* r = p->GetItems(i);
      if (TQuarnRevisionData* rec = r->Revision())
        if (rec->Author() == AAuthor) rec->SetEnabled(AEnable);
      if (TQuarnRevisionDataCHPX* fr = r->GetRevisionCHPX())
        if (fr->Author() == AAuthor) fr->SetEnabled(AEnable);
    }
  });
  Collect();
}

void TQuarnRevision::EnableAuthor(int32_t AIndex, bool AEnable) {
  if (AIndex < 0 || AIndex >= F_Authors->Count()) return;
  UString name = F_Authors->Items(AIndex)->Name();
  EnableAuthor(name, AEnable);
}

void TQuarnRevision::EnableAuthors(bool AEnable) {
  ForEachPara(FParas, [&](TQuarnLogPara* p) {
    for (int32_t i = 0; i < p->Count(); ++i)
      if (TQuarnRevisionData* rec = p->GetItems(i)->Revision()) rec->SetEnabled(AEnable);
  });
  Collect();
}

void TQuarnRevision::RevisionDeleted(TQuarnRevisionData* ASender) {
  FInvalid = true;
  if (FIsWorking || FRanges->Empty()) return;
  FRanges->Clear();
  FIterRange = nullptr;
  if (ASender) F_Authors->DeleteAuthor(ASender->Author());
  if (FRevDeleted) FRevDeleted(nullptr);
}

}  // namespace quarn
