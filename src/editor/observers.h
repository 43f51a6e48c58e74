// Edit observers: the range a tracked deletion marked, watched so that pasting the same text
// elsewhere can become a move (move-from at the source, move-to at the target) instead of a
// deletion and an unrelated insertion.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ustring.h"
#include "model/core/model_fwd.h"
#include "model/props/revision_data.h"
#include "model/text/log_selection.h"

namespace quarn {

class TQuarnLogParas;
class TQuarnObservers;

// What turning a tracked deletion into a move changed at its source, kept by value (no run or
// paragraph pointer) so that an undo can give the deletion back after the edits between.
struct TQuarnMoveSource {
  // The move's revision name: both sides and their range marks carry it.
  UString Name;
  // The records the source's runs had before the move, in reading order, each with the length
  // of its run.
  struct Piece {
    std::unique_ptr<TQuarnRevisionData> Revision;
    int32_t Len = 0;
  };
  std::vector<Piece> Pieces;
};

class TQuarnObserver : public TQuarnLogSelection {
 public:
  // Observes the runs from ACharRun1 in APara1 to ACharRun2 in APara2; the runs stay their
  // paragraphs'.
  TQuarnObserver(TQuarnLogPara* APara1, TQuarnLogPara* APara2, TQuarnCharRun* ACharRun1,
                 TQuarnCharRun* ACharRun2);

  bool EqualFirstOrLast(const TQuarnLogPara* APara, const TQuarnCharRun* ACharRun) const;
  // Whether every run before the last observed one carries a revision of the type.
  bool IsRevision(TQuarnRevisionType AType) const;
  // Every run of the range with a revision record takes ARevision's values; with ASaved, the
  // records they had are kept there first (the move's name is ARevision's).
  void ChangeRevision(const TQuarnRevisionData* ARevision, TQuarnMoveSource* ASaved = nullptr);
  // Wraps the range in revision markers carrying copies of its first and last runs' records.
  void MakeMoveRevision();

  TQuarnCharRun* CharRun1() const { return FCharRun1; }
  TQuarnCharRun* CharRun2() const { return FCharRun2; }

 private:
  // One step of the range walk: the next run of the paragraph, else the first run of the next
  // paragraph; false at the end of the walk (also at a paragraph without runs).
  static bool Step(TQuarnLogPara*& APara, TQuarnCharRun*& ARun);

  TQuarnCharRun* FCharRun1;
  TQuarnCharRun* FCharRun2;
};

// Takes back the move AMove describes from AParas (tables included): both sides' range marks go,
// and the source's runs get their records back, a tracked deletion again. The pasted side's text
// is the caller's to remove first. With AObservers, the restored range is observed again, so a
// paste that follows is a move once more. False when no run of the move was found.
bool QuarnUndoMove(TQuarnLogParas& AParas, const TQuarnMoveSource& AMove, TQuarnObservers* AObservers);

// The document's observers; it owns them and holds at most one in practice (a tracked deletion
// clears the list before adding its own).
class TQuarnObservers {
 public:
  TQuarnObserver* Add(TQuarnLogPara* APara1, TQuarnLogPara* APara2, TQuarnCharRun* ACharRun1,
                      TQuarnCharRun* ACharRun2);
  // The first observer bounded by (APara, ACharRun), nil when none.
  TQuarnObserver* Change(const TQuarnLogPara* APara, const TQuarnCharRun* ACharRun,
                         TQuarnCharRunChange AChange) const;
  void Delete(TQuarnObserver* AObserver);
  void Clear() { FItems.clear(); }
  TQuarnObserver* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TQuarnObserver* GetItems(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }

 private:
  std::vector<std::unique_ptr<TQuarnObserver>> FItems;
};

}  // namespace quarn
