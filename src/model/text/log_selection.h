// Logical selections: a first and a last (exclusive) position, independent of layout, with the
// operations that read, replace, delete, copy and format what they cover, make lists,
// bookmarks and hyperlinks, and merge table cells; and the list of selections of a document,
// which may also hold one graphic selected as an object.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "base/object_list.h"
#include "base/ustring.h"
#include "model/text/log_pos.h"
#include "model/core/model_fwd.h"

namespace quarn {

class TQuarnCHPX;
class TQuarnBookmark;
class TQuarnBookmarks;
class TQuarnHyperlink;
class TQuarnRevisionData;
enum TQuarnBulletListStyle : uint8_t;
enum TQuarnNumberingStyleType : uint8_t;
enum TQuarnMultilevelListStyle : uint8_t;

// Called for each run of a selection; leaving AContinue false stops the walk.
using TQuarnCharRunProc = std::function<void(TQuarnCharRun* ACharRun, bool& AContinue)>;

class TQuarnLogSelection {
 public:
  explicit TQuarnLogSelection(TQuarnLogSelections* AParent = nullptr);
  virtual ~TQuarnLogSelection();
  TQuarnLogSelection(const TQuarnLogSelection&) = delete;
  TQuarnLogSelection& operator=(const TQuarnLogSelection&) = delete;

  void Clear();
  bool Valid() const;
  bool Assigned() const;
  bool IsEmpty() const;
  void Assign(const TQuarnLogSelection* ASelection);
  void Assign(TQuarnLogPara* APara);
  void Assign(TQuarnLogParas* AParas);
  void Assign(const TQuarnBookmark* ABookmark);
  bool SamePara() const;
  TQuarnSelectionMode SelectionMode() const;
  int32_t Len() const;
  bool IsEntirePara() const;
  bool IsEntireParas() const;
  bool IsEntireCell() const;
  bool IsCells() const;
  bool IsRectCells() const;
  bool IsText() const;
  bool HasPara() const;
  // The run carrying a tracked change at the first position (or, when none, at the last
  // character), nil when the selection touches no change.
  TQuarnCharRun* IsRevision() const;
  bool LastPosIsPilcrow() const;
  bool Hit(const TQuarnLogPos* APos) const;
  bool Hit(TQuarnLogPara* APara, int32_t ACharPos, bool ACmpEqual) const;
  TQuarnLogSelectionHit Hit(const TQuarnLogSelection* ASelection) const;
  bool CharRuns(TQuarnCharRun*& ACharRun1, TQuarnCharRun*& ACharRun2) const;
  bool IterateCharRuns(const TQuarnCharRunProc& AProc) const;

  UString GetPlainText() const;
  void SetPlainText(const UString& AText);
  UString PlainText() const { return GetPlainText(); }
  void Delete(const TQuarnRevisionData* ARevision = nullptr);
  bool CopyContent(TQuarnLogParas* AParas);
  void SplitParas();
  void TagPilcrow();
  void Format(const TQuarnCHPX* ACHPX);
  void SetToBeginningOfDoc();
  void SetToEndOfDoc();
  bool SelectWordAtFirstPos(bool AInsideWord);
  void SelectHyperlinkAtFirstPos();
  bool MoveWordNext();
  bool MoveWordPrev();
  void MakeBullet(TQuarnBulletListStyle ABulletStyle);
  void MakeNumbering(TQuarnNumberingStyleType ANumberingStyle);
  void MakeMultilevelList(TQuarnMultilevelListStyle AMultilevelStyle, int32_t ALevel);
  void ChangeMultilevelListLevel(int32_t ALevel);
  void IncMultilevelListLevel();
  void DecMultilevelListLevel();
  void RemoveBulletNumbering();
  TQuarnBookmark* MakeBookmark(const UString& AName);
  TQuarnHyperlink* MakeHyperlink(const UString& AAddress);
  void MergeCells();

  TQuarnLogSelections* Parent() const { return FParent; }
  TQuarnLogPos* First() const { return FFirst.get(); }
  TQuarnLogPos* Last() const { return FLast.get(); }

 private:
  // The paragraphs of the first position's list from the first position's paragraph to the
  // item holding the last position, by index. Raises "Para item is not para" before anything
  // is changed when a table lies between them.
  bool ParaRange(int32_t& AIndex1, int32_t& AIndex2) const;
  TQuarnLogPara* PrevParaOfRange() const;
  void ChangeLevels(int32_t ALevel, int32_t ADelta);

  TQuarnLogSelections* FParent;
  std::unique_ptr<TQuarnLogPos> FFirst;
  std::unique_ptr<TQuarnLogPos> FLast;
};

class TQuarnLogSelections : public ObjectList<TQuarnLogSelection> {
 public:
  TQuarnLogSelections() : ObjectList(true) {}

  using ObjectList::Add;
  TQuarnLogSelection* Add();
  TQuarnLogSelection* Add(const TQuarnLogSelection* ASelection);
  TQuarnLogSelection* Add(TQuarnLogPara* APara1, TQuarnLogPara* APara2);
  TQuarnLogSelection* Add(TQuarnLogPara* APara1, int32_t ACharPos1, TQuarnLogPara* APara2, int32_t ACharPos2);
  TQuarnLogSelection* GetItems(int32_t AIndex) const { return Items(AIndex); }
  // Removes all selections and forgets the graphic.
  void Clear();
  void Delete(const TQuarnRevisionData* ARevision);
  using ObjectList::Delete;
  void SetPlainText(const UString& AText);
  bool HasText() const;
  bool IterateCharRuns(const TQuarnCharRunProc& AProc) const;
  void Assign(const TQuarnBookmarks* ABookmarks);
  void Select(TQuarnGraphicObj* AGraphic) { FGraphic = AGraphic; }
  TQuarnGraphicObj* IsGraphic() const;
  TQuarnGraphicObj* Graphic() const { return FGraphic; }
  void ReplacePara(TQuarnLogPara* AOldPara, TQuarnLogPara* ANewPara);
  void Adjust(const TQuarnLogSelection* ASelection, int32_t ACharPos, int32_t ADistance);
  bool SetPosToOutside(TQuarnLogPos* APos);

 private:
  TQuarnGraphicObj* FGraphic = nullptr;
};

}  // namespace quarn
