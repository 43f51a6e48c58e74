// A logical position: a paragraph and a 1-based character position in it, independent of
// layout. Positions are ordered in document order across nested tables by one comparison that
// also reports how the two relate structurally, and they move by character, word, paragraph,
// cell, document, revision, editable place and character type.
#pragma once
#include <cstdint>
#include "base/ustring.h"
#include "model/core/model_fwd.h"
#include "model/core/text_chars.h"

namespace quarn {

class TQuarnCHPX;
class TQuarnPAPX;
class TQuarnHyperlink;
class TQuarnBookmark;

// How two compared positions relate; "this" is the position Compare is called on.
enum TQuarnPosCompareResult : uint8_t {
  apcrParaInSameParas,        // both paragraphs in one list
  apcrRootParasAndTable,      // this outside tables, the other in a table
  apcrTableAndRootPara,       // this in a table, the other outside tables
  apcrCellAndParaInSameCell,  // this lies in a table nested in the cell that holds the other
  apcrParaAndCellInSameCell,  // the other lies in a table nested in the cell that holds this
  apcrDifferentCells,         // two cells of one table
  apcrDifferentTables         // two different tables of one list
};

// What a comparison found. Side 1 is the other position, side 2 this one. A comparison
// writes only the fields of its outcome; the others keep the caller's values.
struct TQuarnPosCompareData {
  int32_t Level1 = 0;
  int32_t Level2 = 0;
  TQuarnTableCell* Cell1 = nullptr;
  TQuarnTableCell* Cell2 = nullptr;
  TQuarnLogParaItem* ParaItem1 = nullptr;
  TQuarnLogParaItem* ParaItem2 = nullptr;
  TQuarnPosCompareResult CompareRes = apcrParaInSameParas;
};

enum TQuarnSelectionMode : uint8_t { oqsmText, oqsmCells, oqsmRows };

// The relation of another selection to this one.
enum TQuarnLogSelectionHit : uint8_t {
  alshBothLess,
  alshBothGreater,
  alshFirst,
  alshLast,
  alshFirstAndLast,
  alshFirstLessLastGreater
};

class TQuarnLogPos {
 public:
  TQuarnLogPos() = default;
  TQuarnLogPos(TQuarnLogPara* APara, int32_t ACharPos) { Assign(APara, ACharPos); }
  TQuarnLogPos(const TQuarnLogPos&) = default;
  TQuarnLogPos& operator=(const TQuarnLogPos&) = default;
  virtual ~TQuarnLogPos() = default;

  // --- overridable moves (the caret's physical position refines them) ---------------------
  // Raises "Invalid char pos" for a value of 0 or less.
  virtual void SetCharPos(int32_t AValue);
  virtual int32_t EndOfParaPos() const;
  virtual void MoveRelative(int32_t AOffset) { FCharPos += AOffset; }
  // One step; the result tells whether the position changed.
  virtual bool MovePosNext();
  virtual bool MovePosPrev();
  virtual void MoveEndOfPara();
  virtual void MoveBeginningOfPara();
  virtual void MoveEndOfDoc();
  virtual void MoveBeginningOfDoc();
  virtual bool MoveParaNext();
  virtual bool MoveParaPrev();
  // Cell moves act only in a table cell; the result tells whether the paragraph changed.
  virtual bool MoveCellNext();
  virtual bool MoveCellPrev();
  virtual bool MoveCellDown();
  virtual bool MoveCellUp();
  virtual bool MoveCellLeft();
  virtual bool MoveCellRight();
  virtual bool MoveWordNext();
  virtual bool MoveWordPrev();
  virtual bool MoveWordEnd();
  virtual bool MoveRevisionNext();
  virtual bool MoveRevisionPrev();
  virtual bool MoveRevisionBeginning();
  virtual bool MoveRevisionEnd();
  virtual bool MoveEditNext();
  virtual bool MoveEditPrev();

  // --- state -----------------------------------------------------------------------------------
  void Clear() {
    FPara = nullptr;
    FCharPos = 1;
  }
  void Invalidate() { Clear(); }
  bool Valid() const;
  bool Assigned() const { return FPara != nullptr; }
  void Assign(const TQuarnLogPos* ALP) {
    FPara = ALP->FPara;
    FCharPos = ALP->FCharPos;
  }
  void Assign(TQuarnLogPara* APara) { Assign(APara, 1); }
  // Raises "Invalid para type" for an item that is not a paragraph (nil is accepted).
  void Assign(TQuarnLogPara* APara, int32_t ACP);
  // A table stands for character 1 of its first cell's first paragraph.
  void Assign(TQuarnLogParaItem* AItem, int32_t ACP);
  void Assign(TQuarnLogPara* APara, const TQuarnCharRun* ACR);
  void AssignEnd(TQuarnLogPara* APara);
  void AssignEnd(TQuarnLogPara* APara, const TQuarnCharRun* ACR);
  void Assign(TQuarnTableCell* ACell);
  void Assign(const TQuarnBookmark* ABookmark);

  // --- order ------------------------------------------------------------------------------------
  // Positive when ALP lies after this position, negative before, 0 at the same place. Two
  // positions of different stories (the body and a header, a text box or a note) have no order
  // between them and compare as 0; SameStory tells them apart.
  int32_t Compare(const TQuarnLogPos* ALP) const;
  int32_t Compare(const TQuarnLogPos* ALP, TQuarnPosCompareData& AData) const;
  bool Equal(const TQuarnLogPos* ALP) const;
  bool Greater(const TQuarnLogPos* ALP) const;
  bool GreaterEqual(const TQuarnLogPos* ALP) const;
  bool Less(const TQuarnLogPos* ALP) const;
  bool LessEqual(const TQuarnLogPos* ALP) const;
  // Both positions lie in one story: their paragraph lists share the top-level list.
  bool SameStory(const TQuarnLogPos* ALP) const;
  bool SameCell(const TQuarnLogPos* ALP) const;
  bool SameTable(const TQuarnLogPos* ALP) const;

  // --- predicates -------------------------------------------------------------------------------
  bool CPIsAtBOP() const { return FCharPos == 1; }
  bool CPIsAtEOP() const { return FCharPos == EndOfParaPos(); }
  bool IsAtEndOfPara() const { return CPIsAtEOP(); }
  bool CPIsAtLastChar() const { return FCharPos == EndOfParaPos() - 1; }
  bool CPIsAtPilcrow() const { return FCharPos == EndOfParaPos() + 1; }
  bool IsAtBeginningOfParas() const;
  bool IsAtEndOfParas() const;
  bool IsAtBeginningOfDoc() const;
  bool IsAtEndOfDoc() const;
  void SetWithinLimits();
  int32_t CharPosDec() const { return FCharPos < 2 ? FCharPos : FCharPos - 1; }
  void IncPos() { ++FCharPos; }
  void DecPos() { --FCharPos; }

  // --- queries ----------------------------------------------------------------------------------
  // The paragraph mark at the end position counts as actEndOfPara.
  TQuarnCharType CharType() const;
  UChar GetCharAtPos() const;
  TQuarnCharRun* GetCharRun() const;
  TQuarnCHPX* GetCHPX() const;
  TQuarnCHPX* Get_CHPX() const;
  TQuarnPAPX* GetPAPX() const;
  TQuarnHyperlink* GetHyperlink() const;
  TQuarnCharRun* IsInRevision() const;
  void InsertText(const UString& AText);
  void InsertGraphic(TQuarnGraphicObj* AGraphic);

  // --- run-level moves ----------------------------------------------------------------------------
  bool MoveCharNext();
  bool MoveCharPrev();
  bool MoveCharRunNext(TQuarnCharRun*& ACR);
  bool MoveCharRunPrev(TQuarnCharRun*& ACR);
  bool MoveStartOfCharType(TQuarnCharType ACharType);
  bool MoveEndOfCharType(TQuarnCharType ACharType);

  int32_t CharPos() const { return FCharPos; }
  TQuarnLogPara* Para() const { return FPara; }
  void SetPara(TQuarnLogPara* APara) { FPara = APara; }
  bool ParaChanged() const { return FParaChanged; }
  void SetParaChanged(bool v) { FParaChanged = v; }

 protected:
  // Puts the position at a paragraph; the character position goes to 1 or, with AAtEnd, to the
  // end position (at least 1). FParaChanged tells whether the paragraph changed.
  void GoTo(TQuarnLogPara* APara, bool AAtEnd);
  bool IsWordChar() const { return CharType() == actAny; }

  int32_t FCharPos = 1;
  TQuarnLogPara* FPara = nullptr;
  bool FParaChanged = true;
};

}  // namespace quarn
