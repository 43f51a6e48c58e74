// Row-aware positions and the caret. A physical position is a logical position that also knows the
// index of its row among the paragraph's laid-out rows. The index is found lazily from the character
// position and forgotten on every change: rows are freed and rebuilt by every pagination, so a
// position keeps an index, never a pointer into them.
//
// The caret brackets every move with before-move and after-move steps: it remembers where it was,
// finds the run under it, notices entering a simple field and tells the editor through its events.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "model/core/model_fwd.h"
#include "model/text/log_pos.h"

namespace quarn {

class TQuarnBitmap;
class TQuarnCHP;
class TQuarnPAP;
class TQuarnSimpleField;
class TQuarnTableCellList;

class TQuarnLogPhyPosition : public TQuarnLogPos {
 public:
  TQuarnLogPhyPosition() = default;
  TQuarnLogPhyPosition(TQuarnLogPara* APara, int32_t ACharPos) : TQuarnLogPos(APara, ACharPos) {}
  TQuarnLogPhyPosition(const TQuarnLogPhyPosition&) = default;
  TQuarnLogPhyPosition& operator=(const TQuarnLogPhyPosition&) = default;

  // --- state ------------------------------------------------------------------------------------
  void Clear() {
    TQuarnLogPos::Clear();
    FRowIndex = -1;
  }
  // Paragraph, character position and (for a physical position) the row index.
  void Assign(const TQuarnLogPhyPosition* APos);
  // Paragraph and character position; the row is found again when needed.
  void Assign(const TQuarnLogPos* APos);
  void Assign(TQuarnLogPara* APara, int32_t ACharPos);
  // Paragraph and row; the character position is left.
  void AssignRow(TQuarnLogPara* APara, int32_t ARowIndex);
  // Paragraph and character position of a row already known to hold it.
  void AssignRow(TQuarnLogPara* APara, int32_t ARowIndex, int32_t ACharPos);
  void SetCharPos(int32_t AValue) override;
  void InvalidateRow() { FRowIndex = -1; }
  bool Valid() const { return FPara != nullptr; }
  // Forgets the row and brings the character position into 1 .. the paragraph's end position.
  void MakeValid();

  // --- rows -------------------------------------------------------------------------------------
  // The row holding APos; -1 for a position outside 1 .. the end position or a paragraph without
  // rows.
  int32_t FindRow(int32_t APos) const;
  // Raises "Can not find row. Pos=%d" when the character position lies in no row.
  void SetRowFromPos();
  int32_t GetRowIndex();
  TQuarnPhyRow* GetRow();
  // The known row index without searching (-1 while not found).
  int32_t RowIndexIfKnown() const { return FRowIndex; }
  int32_t BOLPos(int32_t ARow) const;
  int32_t BOLPos();
  int32_t EOLPos(int32_t ARow) const;
  int32_t EOLPos() const;
  int32_t EOLPlusPos(int32_t ARow) const;
  int32_t EOLPlusPos();
  // 1-based offset in the row; raises "Invalid char position" outside it.
  int32_t RelativePos();

  bool EqualRow(TQuarnLogPhyPosition* APos);
  bool GreaterRow(TQuarnLogPhyPosition* APos);
  bool GreaterEqualRow(TQuarnLogPhyPosition* APos);
  bool LessRow(TQuarnLogPhyPosition* APos);
  bool LessEqualRow(TQuarnLogPhyPosition* APos);
  bool RowIsAtBeginningOfDoc();
  bool RowIsAtEndOfDoc();
  bool RowIsAtBeginningOfPara();
  bool RowIsAtEndOfPara();
  bool HaveNextRow();
  bool HavePrevRow();

  // --- moves ------------------------------------------------------------------------------------
  void MoveRelative(int32_t ADelta) override;
  bool MovePosNext() override;
  bool MovePosPrev() override;
  void MoveEndOfPara() override;
  void MoveBeginningOfPara() override;
  void MoveEndOfDoc() override;
  void MoveBeginningOfDoc() override;
  bool MoveParaNext() override;
  bool MoveParaPrev() override;
  bool MoveCellNext() override;
  bool MoveCellPrev() override;

  virtual void Reset(TQuarnLogPara* APara);
  virtual bool IterateNext();
  virtual bool IteratePrev();
  virtual bool MoveRowNext();
  virtual bool MoveRowPrev();
  virtual bool MoveCell(int32_t ACol, int32_t ARow);
  virtual bool MoveCell(TQuarnTable* ATable, int32_t ACol, int32_t ARow);
  virtual void MoveBOL();
  virtual void MoveEOLPlus();
  virtual void MoveToPos(const TQuarnLogPhyPosition* APos);
  virtual void MoveToPos(const TQuarnLogPos* APos);

 protected:
  // Row-order sign of APos against this position: negative when this lies before.
  int32_t CompareRow(TQuarnLogPhyPosition* APos);
  // Puts the position at the start of a row known to exist.
  void GoToRow(TQuarnLogPara* APara, int32_t ARow);
  int32_t RowCount() const;

  int32_t FRowIndex = -1;
};

class TQuarnCaretLogPhyPosition : public TQuarnLogPhyPosition {
 public:
  TQuarnCaretLogPhyPosition(TQuarnCHP* AMasterCHP = nullptr, TQuarnPAP* AMasterPAP = nullptr);
  ~TQuarnCaretLogPhyPosition() override;
  TQuarnCaretLogPhyPosition(const TQuarnCaretLogPhyPosition&) = delete;
  TQuarnCaretLogPhyPosition& operator=(const TQuarnCaretLogPhyPosition&) = delete;

  void BeforeMove();
  void AfterMove();
  void AfterMoveKeepPos() { AfterMove(); }

  void MoveRelative(int32_t ADelta) override;
  bool MovePosNext() override;
  bool MovePosPrev() override;
  void MoveEndOfPara() override;
  void MoveBeginningOfPara() override;
  void MoveEndOfDoc() override;
  void MoveBeginningOfDoc() override;
  bool MoveParaNext() override;
  bool MoveParaPrev() override;
  bool MoveCellNext() override;
  bool MoveCellPrev() override;
  // The cell-direction moves follow the caret's cell and keep the character position where the
  // target paragraph allows it.
  bool MoveCellDown() override;
  bool MoveCellUp() override;
  bool MoveCellLeft() override;
  bool MoveCellRight() override;
  bool MoveRevisionNext() override;
  bool MoveRevisionPrev() override;
  bool MoveEditNext() override;
  bool MoveEditPrev() override;
  void Reset(TQuarnLogPara* APara) override;
  bool MoveRowNext() override;
  bool MoveRowPrev() override;
  bool MoveCell(int32_t ACol, int32_t ARow) override;
  bool MoveCell(TQuarnTable* ATable, int32_t ACol, int32_t ARow) override;
  void MoveBOL() override;
  void MoveEOLPlus() override;
  // Raise "Target position is in another document." for a position of another document.
  void MoveToPos(const TQuarnLogPhyPosition* APos) override;
  void MoveToPos(const TQuarnLogPos* APos) override;

  bool PosChanged();
  bool RowChanged();
  void SavePos(const TQuarnLogPos* ALogPos);
  void SavePos();
  // Puts the caret back into AParas after the list was rebuilt; no move events.
  void RestorePos(TQuarnLogParas* AParas);
  void UpdatePosRelative(int32_t ARelativePos);
  TQuarnBitmap* Bitmap() const;

  TQuarnTableCell* Cell() const { return FCell; }
  void SetCell(TQuarnTableCell* v) { FCell = v; }
  TQuarnTableCellList* CellList() const { return FCellList.get(); }
  TQuarnCharRun* CharRun() const { return FCharRun; }
  TQuarnLogPara* OldPara() const { return FOldPara; }
  int32_t OldRowIndex() const { return FOldRowIndex; }
  int32_t OldCharPos() const { return FOldCharPos; }
  int32_t SavedParaIndex() const { return FSavedParaIndex; }
  int32_t SavedCharPos() const { return FSavedCharPos; }
  TQuarnSimpleField* Field() const { return FField; }
  bool EnterField() const { return FEnterField; }
  void SetBeforeMoveEvent(TQuarnNotifyEvent v) { FBeforeMoveEvent = std::move(v); }
  void SetAfterMoveEvent(TQuarnNotifyEvent v) { FAfterMoveEvent = std::move(v); }

 private:
  // Runs AMove between BeforeMove and AfterMove and hands back its answer.
  template <typename F>
  auto Wrapped(F AMove);
  // The target of a cell-direction move: the caret's cell, or the cell of its paragraph.
  TQuarnTableCell* CurrentCell() const;
  // Goes to APara keeping the character position where the paragraph has room for it.
  void GoToKeepingCharPos(TQuarnLogPara* APara);

  // One level of the saved cell chain, by place: restoring follows the places, not the pointers,
  // because the list may have been rebuilt since.
  struct CellPlace {
    const TQuarnTable* Table;
    int32_t TableIndex, Row, Col;
  };

  TQuarnTableCell* FCell = nullptr;
  std::unique_ptr<TQuarnTableCellList> FCellList;
  std::vector<CellPlace> FCellPath;
  TQuarnCharRun* FCharRun = nullptr;
  TQuarnLogPara* FOldPara = nullptr;
  int32_t FOldRowIndex = -1;
  int32_t FOldCharPos = -1;
  int32_t FSavedParaIndex = 0;
  int32_t FSavedCharPos = 1;
  TQuarnSimpleField* FField = nullptr;
  bool FEnterField = false;
  TQuarnNotifyEvent FBeforeMoveEvent;
  TQuarnNotifyEvent FAfterMoveEvent;
};

}  // namespace quarn
