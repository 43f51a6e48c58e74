// The tracked-changes manager of one document. The changes themselves live on the runs
// (insertions, deletions, the two sides of a move and their bracket markers) and on character
// and paragraph properties (format changes); the manager makes the records, collects ranges of
// equal changes for stepping and display, keeps the list of authors, and accepts or rejects a
// range by rewriting the runs and properties it covers.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "base/object_list.h"
#include "base/ustring.h"
#include "model/core/model_fwd.h"
#include "model/props/revision_data.h"

namespace quarn {

enum TQuarnRevisionRangeSortOrder : uint8_t { arrsoDocument, arrsoAuthor, arrsoDate, arrsoType };

class TQuarnRevisionRanges;

class TQuarnRevisionAuthor {
 public:
  explicit TQuarnRevisionAuthor(const UString& AName) : FName(AName) {}
  const UString& Name() const { return FName; }
  int32_t Usage() const { return FUsage; }
  bool Visible() const { return FVisible; }

 private:
  friend class TQuarnRevisionAuthors;
  UString FName;
  int32_t FUsage = 0;
  bool FVisible = true;
};

// Authors in order of first registration; names compare without regard to case.
class TQuarnRevisionAuthors : public ObjectList<TQuarnRevisionAuthor> {
 public:
  TQuarnRevisionAuthors() : ObjectList(true) {}
  int32_t AddAuthor(const UString& AAuthor);
  void DeleteAuthor(const UString& AAuthor);
  int32_t IndexOf(const UString& AAuthor) const;
  using ObjectList::IndexOf;
};

class TQuarnRevisionRange {
 public:
  TQuarnRevisionRange(TQuarnRevisionRanges* AParent, TQuarnRevisionData* ARevision, TQuarnLogPara* APara,
                      TQuarnCharRun* ACR);

  void Update(TQuarnLogPara* APara, TQuarnCharRun* ACR);
  void CopyFirstTo(TQuarnLogPos* ALP) const;
  void CopyLastTo(TQuarnLogPos* ALP) const;
  void CopyTo(TQuarnLogSelection* ASel) const;
  UString PlainText() const;
  bool Hit(const TQuarnLogPos* ALP) const;
  // Rewrite the covered runs; ADeleted tells whether runs or paragraphs went.
  void Accept(bool& ADeleted);
  void Reject(bool& ADeleted);

  TQuarnRevisionRanges* Parent() const { return FParent; }
  TQuarnRevisionData* Revision() const { return FRevision; }
  int32_t Index() const { return FIndex; }
  // The place in collection (document) order; sorting back to document order uses it.
  int64_t Sequence() const { return FSequence; }
  TQuarnCharRun* CR1() const { return FCR1; }
  TQuarnLogPara* Para1() const { return FPara1; }
  TQuarnCharRun* CR2() const { return FCR2; }
  TQuarnLogPara* Para2() const { return FPara2; }

 private:
  friend class TQuarnRevisionRanges;
  void Walk(bool AAccept, bool& ADeleted);
  bool TreatRun(TQuarnLogPara* APara, int32_t AIndex, bool AAccept);

  TQuarnRevisionRanges* FParent;
  TQuarnRevisionData* FRevision;
  int32_t FIndex = 0;
  int64_t FSequence = 0;
  TQuarnCharRun* FCR1;
  TQuarnLogPara* FPara1;
  TQuarnCharRun* FCR2;
  TQuarnLogPara* FPara2;
};

class TQuarnRevisionRanges : public ObjectList<TQuarnRevisionRange> {
 public:
  TQuarnRevisionRanges() : ObjectList(true) {}
  TQuarnRevisionRange* Add(TQuarnLogPara* APara, TQuarnCharRun* ACR, TQuarnRevisionData* ARevision);
  void Remove(int32_t AIndex);
  void Sort(TQuarnRevisionRangeSortOrder AOrder);
  TQuarnRevisionRange* Find(const TQuarnLogPos* ALP) const;
  TQuarnRevisionRange* FindNext(const TQuarnLogPos* ALP) const;
  TQuarnRevisionRange* FindPrev(const TQuarnLogPos* ALP) const;
  TQuarnRevisionRange* FindMove(const TQuarnRevisionRange* AFirst) const;
  TQuarnRevisionRange* GetItems(int32_t AIndex) const { return Items(AIndex); }
  TQuarnRevisionRangeSortOrder SortOrder() const { return FSortOrder; }
  void Clear();
  // Puts ANew in place of the ranges [AFrom, ATo) and numbers the list again in its order.
  void Replace(int32_t AFrom, int32_t ATo, const std::vector<TQuarnRevisionRange*>& ANew);

 private:
  void Renumber();
  TQuarnRevisionRangeSortOrder FSortOrder = arrsoDocument;
  int64_t FNextSequence = 0;
};

using TQuarnRevisionNotifyEvent = Event<void(void* ASender)>;

class TQuarnRevision {
 public:
  explicit TQuarnRevision(TQuarnLogParas* AParas);
  ~TQuarnRevision();
  TQuarnRevision(const TQuarnRevision&) = delete;
  TQuarnRevision& operator=(const TQuarnRevision&) = delete;

  // A new record for the caller to attach to a run or a property list, which then owns it.
  TQuarnRevisionData* Add(const UString& AAuthor, TQuarnRevisionType AType);
  TQuarnRevisionData* FileAdd(int32_t AId, TDateTime ADate, const UString& AAuthor, TQuarnRevisionType AType);
  int32_t AddAuthor(const UString& AAuthor);
  void DeleteAuthor(const UString& AAuthor);
  void Clear();
  void Collect();
  void BeginUpdate();
  void EndUpdate();
  bool BeginIterate(const TQuarnLogPos* ALP, bool ANext);
  bool IterateNext();
  bool IteratePrev();
  // Nil works on the stepping range.
  void Accept(TQuarnRevisionRange* ARevRange);
  void Reject(TQuarnRevisionRange* ARevRange);
  void AcceptAll();
  void RejectAll();
  void EnableAuthor(const UString& AAuthor, bool AEnable);
  void EnableAuthor(int32_t AIndex, bool AEnable);
  void EnableAuthors(bool AEnable);
  void RevisionDeleted(TQuarnRevisionData* ASender);

  TQuarnRevisionRanges* Ranges() const { return FRanges.get(); }
  TQuarnRevisionAuthors* Authors() const { return F_Authors.get(); }
  TQuarnLogParas* Paras() const { return FParas; }
  TQuarnRevisionRange* IterRange() const { return FIterRange; }
  bool TrackChanges() const { return FTrackChanges; }
  void SetTrackChanges(bool v) { FTrackChanges = v; }
  bool Invalid() const { return FInvalid; }
  bool IsWorking() const { return FIsWorking; }
  const TQuarnRevisionNotifyEvent& OnRevDeleted() const { return FRevDeleted; }
  void SetOnRevDeleted(TQuarnRevisionNotifyEvent v) { FRevDeleted = std::move(v); }
  const TQuarnRevisionNotifyEvent& OnChanged() const { return FChangedEvent; }
  void SetOnChanged(TQuarnRevisionNotifyEvent v) { FChangedEvent = std::move(v); }

 private:
  enum class Decision { Accept, Reject };
  void Decide(TQuarnRevisionRange* ARevRange, Decision ADecision);
  void DecideAll(Decision ADecision);
  // Scans paragraphs from AFirst as Collect does, adding the ranges to AOut, and stops at the end
  // of a paragraph from AAfter on (nullptr: the end of the document) that no range crosses.
  // Returns false when it meets what only a whole scan handles (moves, other paragraph lists).
  bool ScanWindow(TQuarnLogPara* AFirst, TQuarnLogPara* AAfter, std::vector<TQuarnRevisionRange*>& AOut,
                  std::vector<TQuarnLogPara*>& AScanned);
  // The part of the document a decision on one range can change, taken before deciding.
  struct Window {
    TQuarnLogPara* Start = nullptr;  // no range goes on into it; nullptr: the document's start
    TQuarnLogPara* After = nullptr;  // the paragraph after the decided range (nullptr: none)
    int32_t Lo = 0, Hi = 0;          // the ranges that start in Start .. the decided range's end
    std::vector<UString> Authors;    // their authors, read while their records still exist
  };
  bool PlanWindow(TQuarnRevisionRange* ARange, Window& AWindow) const;
  bool RecollectWindow(Window& AWindow);
  void ValidateRanges();

  std::unique_ptr<TQuarnRevisionRanges> FRanges;
  std::unique_ptr<TQuarnRevisionAuthors> F_Authors;
  TQuarnLogParas* FParas;
  TQuarnRevisionRange* FIterRange = nullptr;
  bool FTrackChanges = false;
  TQuarnRevisionNotifyEvent FRevDeleted;
  TQuarnRevisionNotifyEvent FChangedEvent;
  bool FIsWorking = false;
  bool FInvalid = true;
  // Move ranges of the last collection; while there are any, a decision collects everything.
  int32_t FMoveCount = 0;
  // Whether the list and the authors are what a collection made, with no record added or author
  // counted since; only then may a decision collect around the decided range alone.
  bool FListExact = false;
  int32_t FTempCount = 0;
  int32_t FInternalIdCnt = 10000;
  // Records made here tell the manager when they go; they may outlive it, so they hold this
  // token rather than the manager itself.
  std::shared_ptr<TQuarnRevision*> FSelf;
};

}  // namespace quarn
