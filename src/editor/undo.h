// The undo list: records left by editing commands, grouped by command and replayed newest first
// as inverse commands on the document that has the input focus. There is no redo and no limit:
// the list grows until it is cleared.
//
// Records keep paragraph indexes of the focus document's top-level list and 1-based character
// positions, never paragraph pointers, so a record that outlived its paragraph replays as a
// position that may no longer exist (the list raises its own error) rather than as a dangling
// pointer; a paste that made a move finds its runs again by the move's revision name. The one
// document a record names is held through the document's handle, which goes empty when that
// document is freed; replaying an empty handle does nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/no_copy.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "editor/commands.h"
#include "editor/log_editor.h"
#include "editor/observers.h"
#include "model/props/prop_list.h"

namespace quarn {

class TQuarnCharRun;
class TQuarnCHPX;
class TQuarnLogParas;
class TQuarnLogPos;
class TQuarnLogSelection;
class TQuarnTableCell;

enum TQuarnUndoDataType : uint8_t {
  audtNone,
  audtFocusDoc,
  audtCommand,
  audtDocProp,
  audtDocPropSel,
  audtChar,
  audtText,
  audtParas,
  audtCharRun,
  audtLogPos,
  audtLogPosTable,
  audtSelection,
  audtDelete,
  audtCell,
  audtMove,
  audtTrackedDelete,
  audtReplace,
  audtRunFormats
};

// A bare command to invert; the base of every record.
class TQuarnUndoData {
 public:
  TQuarnUndoData() = default;
  virtual ~TQuarnUndoData() = default;
  QUARN_NO_COPY(TQuarnUndoData);
  virtual TQuarnUndoDataType Type_() const { return audtCommand; }
  // One line for the diagnostic dump; empty unless a record has something to say.
  virtual UString AsString() const { return UString(); }

  TQuarnCommand FCmd = oqcNone;
  int32_t FGroup = 0;
};

// The editor gave the focus to a document.
class TQuarnUndoDataFocusDoc : public TQuarnUndoData {
 public:
  TQuarnUndoDataType Type_() const override { return audtFocusDoc; }
  UString AsString() const override;
  TQuarnLogDocEditor* Doc() const { return FDoc ? FDoc->Doc : nullptr; }

  std::shared_ptr<TQuarnDocHandle> FDoc;
};

// One saved paragraph property of paragraph FIndex. FNoOwnPAPX records that the paragraph had
// no properties of its own, which undo restores by emptying the ones the change gave it.
class TQuarnUndoDataDocProp : public TQuarnUndoData {
 public:
  ~TQuarnUndoDataDocProp() override;
  TQuarnUndoDataType Type_() const override { return audtDocProp; }

  int32_t FIndex = 0;
  TQuarnPropItem FProp;
  bool FNoOwnPAPX = false;
};

// One saved character property of characters FCharPos1 up to FCharPos2 (exclusive).
class TQuarnUndoDataDocPropSel : public TQuarnUndoDataDocProp {
 public:
  TQuarnUndoDataType Type_() const override { return audtDocPropSel; }

  int32_t FCharPos1 = 0;
  int32_t FCharPos2 = 0;
};

class TQuarnUndoDataChar : public TQuarnUndoData {
 public:
  TQuarnUndoDataType Type_() const override { return audtChar; }
  char16_t FChar = 0;
};

class TQuarnUndoDataText : public TQuarnUndoData {
 public:
  TQuarnUndoDataType Type_() const override { return audtText; }
  UString FText;
};

// Deleted content that spanned paragraphs.
class TQuarnUndoDataParas : public TQuarnUndoData {
 public:
  TQuarnUndoDataParas();
  ~TQuarnUndoDataParas() override;
  TQuarnUndoDataType Type_() const override { return audtParas; }
  std::unique_ptr<TQuarnLogParas> FParas;
};

// A deleted run to insert again; the record owns it until replay hands it to a paragraph.
class TQuarnUndoDataCharRun : public TQuarnUndoData {
 public:
  TQuarnUndoDataCharRun();
  ~TQuarnUndoDataCharRun() override;
  TQuarnUndoDataType Type_() const override { return audtCharRun; }
  std::unique_ptr<TQuarnCharRun> FCharRun;
};

class TQuarnUndoDataLogPos : public TQuarnUndoData {
 public:
  TQuarnUndoDataType Type_() const override { return audtLogPos; }
  int32_t FCharPos = 0;
  int32_t FParaIndex = 0;
};

// A caret position in a table cell: FParaIndex within the cell, FTableIndex the table's item
// index in its paragraph list.
class TQuarnUndoDataLogPosTable : public TQuarnUndoDataLogPos {
 public:
  TQuarnUndoDataType Type_() const override { return audtLogPosTable; }
  UString AsString() const override { return u"__TQuarnUndoDataLogPosTable__"; }
  int32_t FTableIndex = 0;
  int32_t FRowIndex = 0;
  int32_t FCellIndex = 0;
};

// A range to delete again (text that was inserted).
class TQuarnUndoDataDelete : public TQuarnUndoData {
 public:
  TQuarnUndoDataType Type_() const override { return audtDelete; }
  int32_t FCharPos1 = 0;
  int32_t FParaIndex1 = 0;
  int32_t FCharPos2 = 0;
  int32_t FParaIndex2 = 0;
};

// A selection to restore.
class TQuarnUndoDataSelection : public TQuarnUndoDataDelete {
 public:
  TQuarnUndoDataType Type_() const override { return audtSelection; }
};

// A table command made at a cell. The cell is not owned: replay first finds it in the focus
// document, so a cell that has gone since is never touched.
class TQuarnUndoDataCell : public TQuarnUndoData {
 public:
  TQuarnUndoDataType Type_() const override { return audtCell; }
  TQuarnTableCell* FCell = nullptr;
};

// A paste that turned a tracked cut into a move: replay takes the move back, the cut's place a
// tracked deletion again (the pasted text goes with the range record replayed before it).
class TQuarnUndoDataMove : public TQuarnUndoData {
 public:
  TQuarnUndoDataType Type_() const override { return audtMove; }
  std::unique_ptr<TQuarnMoveSource> FMove;
};

// One step from a paragraph list down into a table cell: the table's item index in the list, the
// row and the cell.
struct TQuarnUndoCellStep {
  int32_t Table = 0;
  int32_t Row = 0;
  int32_t Cell = 0;
};

// The paragraphs a tracked deletion was about to mark, whole, as they were. A tracked deletion
// leaves its text in place (marked deleted) and takes out only the author's own pending
// insertions, so its undo puts these paragraphs' content back in place of what stands there now,
// rather than inserting the text again. FPath leads from the focus document's top-level list to
// the list that holds them; FIndex is the first one's item index there and FCount the list's item
// count before the deletion.
class TQuarnUndoDataTrackedDelete : public TQuarnUndoData {
 public:
  TQuarnUndoDataTrackedDelete();
  ~TQuarnUndoDataTrackedDelete() override;
  TQuarnUndoDataType Type_() const override { return audtTrackedDelete; }
  std::vector<TQuarnUndoCellStep> FPath;
  int32_t FIndex = 0;
  int32_t FCount = 0;
  std::unique_ptr<TQuarnLogParas> FParas;
};

// A match that find and replace gave a new text: the paragraph (FPath from the focus document's
// top-level list to its list, FIndex in that list), where the new text begins and its length,
// and the runs the match held, as they were. Replay takes the new text out and puts the runs
// back; replaying a Replace All newest first undoes the matches front to back, so each record
// finds its paragraph as it was when the record was made.
class TQuarnUndoDataReplace : public TQuarnUndoData {
 public:
  TQuarnUndoDataReplace();
  ~TQuarnUndoDataReplace() override;
  TQuarnUndoDataType Type_() const override { return audtReplace; }
  std::vector<TQuarnUndoCellStep> FPath;
  int32_t FIndex = 0;
  int32_t FCharPos = 0;
  int32_t FLength = 0;
  std::vector<std::unique_ptr<TQuarnCharRun>> FRuns;
};

// The character properties of a paragraph's characters FCharPos1 up to FCharPos2 (exclusive) as
// they were, run by run: each piece its length and its own properties (nil for none). Saved
// before a format command whose one property the per-property records cannot carry (a font
// name sets three); replay gives every piece its properties back whole.
class TQuarnUndoDataRunFormats : public TQuarnUndoData {
 public:
  struct TPiece {
    int32_t Len = 0;
    std::unique_ptr<TQuarnCHPX> CHPX;
  };
  TQuarnUndoDataRunFormats();
  ~TQuarnUndoDataRunFormats() override;
  TQuarnUndoDataType Type_() const override { return audtRunFormats; }
  std::vector<TQuarnUndoCellStep> FPath;
  int32_t FIndex = 0;
  int32_t FCharPos1 = 0;
  int32_t FCharPos2 = 0;
  std::vector<TPiece> FPieces;
};

// The owning list of records, oldest first.
class TQuarnUndoDataList {
 public:
  void Add(std::unique_ptr<TQuarnUndoData> AData) { FItems.push_back(std::move(AData)); }
  TQuarnUndoData* Items(int32_t AIndex) const;
  TQuarnUndoData* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }
  // The last record, taken out of the list (nil when empty).
  std::unique_ptr<TQuarnUndoData> ExtractLast();

 private:
  std::vector<std::unique_ptr<TQuarnUndoData>> FItems;
};

class TQuarnUndo {
 public:
  TQuarnUndo();
  ~TQuarnUndo();
  QUARN_NO_COPY(TQuarnUndo);

  // --- recording: each records only while enabled and not replaying ------------------------
  // Character- and paragraph-format commands save the properties they are about to change
  // (from the newest position or selection record); any other command is a bare record.
  void Add(TQuarnCommand ACmd);
  void Add(TQuarnCommand ACmd, char16_t AChar);
  void Add(TQuarnCommand ACmd, const UString& AText);
  // With a CHPX a run record of a new text run carrying it; otherwise a character record for
  // one character, else a text record.
  void Add(TQuarnCommand ACmd, const UString& AText, const TQuarnCHPX* ACHPX);
  // Takes the run (which must belong to no list).
  void Add(TQuarnCommand ACmd, std::unique_ptr<TQuarnCharRun> ACR);
  // A position record (a table position inside a cell); none when the newest record is an
  // equal position record.
  void Add(TQuarnCommand ACmd, const TQuarnLogPos& ALogPos);
  void Add(TQuarnCommand ACmd, const TQuarnLogSelection& ASelection);
  void Add(TQuarnCommand ACmd, std::unique_ptr<TQuarnLogParas> AParas);
  void Add(TQuarnCommand ACmd, TQuarnTableCell* ACell);
  // Makes ADoc the document replays act on and records the change.
  void Add(TQuarnLogDocEditor* AFocusDoc);
  // A paragraph-property record of paragraph AIndex; its item for the caller to fill. Nil
  // when nothing is recorded.
  TQuarnPropItem* AddParaProp(TQuarnCommand ACmd, int32_t AIndex);
  // A character-property record of paragraph AIndex, characters ACP1 up to ACP2.
  TQuarnPropItem* AddCharProp(TQuarnCommand ACmd, int32_t AIndex, int32_t ACP1, int32_t ACP2);
  // A range to delete again.
  void Add(TQuarnCommand ACmd, const TQuarnLogPos& ALogPos1, const TQuarnLogPos& ALogPos2);
  // A move to take back.
  void Add(TQuarnCommand ACmd, std::unique_ptr<TQuarnMoveSource> AMove);
  template <QuarnLooseCommandArg T>
  void Add(TQuarnCommand, T) = delete;

  // --- what the editor records around the document's operations ---------------------------
  // Before the caret moves: its position.
  void RecordCaretMove(TQuarnLogDocEditor* ADoc);
  // Before the selections are deleted: the caret, then the content of every selection (a
  // list when it spans paragraphs, else its runs one by one); with change tracking on, the
  // paragraphs the deletion is about to mark, whole.
  void RecordDeleteText(TQuarnLogDocEditor* ADoc);
  // After text was inserted from AStart to the caret: the range to delete again, and before it
  // the move a paste made of a tracked cut, if any (replayed after the range is deleted).
  void RecordInsertText(TQuarnLogDocEditor* ADoc, const TQuarnLogPos& AStart);
  // Before a format command: the selection (or caret) it applies to, then the inverse command.
  void RecordFormat(TQuarnLogDocEditor* ADoc, TQuarnCommand ACmd);
  // Before find and replace puts AText in place of AMatch: the match's runs and the place.
  void RecordReplace(TQuarnLogDocEditor* ADoc, const TQuarnLogSelection& AMatch, const UString& AText);
  // Binds the caret and text hooks of ADoc to the three recorders above (a host without an
  // editor controller); UnhookDocument drops them.
  void HookDocument(TQuarnLogDocEditor* ADoc);
  static void UnhookDocument(TQuarnLogDocEditor* ADoc);

  // --- grouping, state, replay --------------------------------------------------------------
  void BeginUndo() {}
  void EndUndo() {
    if (FEnabled) ++FGroupCount;
  }
  void Clear();
  bool Empty() const { return FUndoData.Count() == 0; }
  void DeleteLast() { FUndoData.ExtractLast(); }
  TQuarnUndoDataType PeekUndo() const;
  int32_t PeekGroup() const;
  TQuarnCommand PeekCommand() const;
  // Replays the last group, newest record first; each record leaves the list as it is
  // replayed, also when its replay raises (the error passes on, the older records stay).
  void Undo();
  void DEBUG_Dump(TStringList& ALines) const;
  // From the newest position or selection record; cleared without one.
  void GetSelection(TQuarnLogSelection& ASelection) const;

  TQuarnUndoDataFocusDoc* AsFocusDoc() const { return As<TQuarnUndoDataFocusDoc>(); }
  TQuarnUndoData* AsCmd() const { return FUndoData.Last(); }
  TQuarnUndoDataDocProp* AsDocProp() const { return As<TQuarnUndoDataDocProp>(); }
  TQuarnUndoDataDocPropSel* AsDocPropSel() const { return As<TQuarnUndoDataDocPropSel>(); }
  TQuarnUndoDataChar* AsChar() const { return As<TQuarnUndoDataChar>(); }
  TQuarnUndoDataText* AsText() const { return As<TQuarnUndoDataText>(); }
  TQuarnUndoDataCharRun* AsCharRun() const { return As<TQuarnUndoDataCharRun>(); }
  TQuarnUndoDataParas* AsParas() const { return As<TQuarnUndoDataParas>(); }
  TQuarnUndoDataLogPos* AsLogPos() const { return As<TQuarnUndoDataLogPos>(); }
  TQuarnUndoDataLogPosTable* AsLogPosTable() const { return As<TQuarnUndoDataLogPosTable>(); }
  TQuarnUndoDataSelection* AsSelection() const { return As<TQuarnUndoDataSelection>(); }
  TQuarnUndoDataDelete* AsDelete() const { return As<TQuarnUndoDataDelete>(); }
  TQuarnUndoDataCell* AsCell() const { return As<TQuarnUndoDataCell>(); }
  TQuarnUndoDataMove* AsMove() const { return As<TQuarnUndoDataMove>(); }
  TQuarnUndoDataTrackedDelete* AsTrackedDelete() const { return As<TQuarnUndoDataTrackedDelete>(); }
  TQuarnUndoDataReplace* AsReplace() const { return As<TQuarnUndoDataReplace>(); }
  TQuarnUndoDataRunFormats* AsRunFormats() const { return As<TQuarnUndoDataRunFormats>(); }

  const TQuarnUndoDataList& UndoData() const { return FUndoData; }
  int32_t GroupCount() const { return FGroupCount; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  // True while no replay runs. Writing True raises the replay count, writing False lowers it.
  bool RecordUndo() const { return FRecordUndo == 0; }
  void SetRecordUndo(bool AValue);
  // The document replays act on; nil when none was given or it has been freed.
  TQuarnLogDocEditor* FocusDoc() const { return FFocusDoc ? FFocusDoc->Doc : nullptr; }

 private:
  friend class TQuarnUndoReplayScope;
  bool Recording() const { return FEnabled && FRecordUndo == 0; }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(FUndoData.Last());
  }
  template <class T>
  T* NewRecord(TQuarnCommand ACmd) {
    auto r = std::make_unique<T>();
    r->FCmd = ACmd;
    r->FGroup = FGroupCount;
    T* raw = r.get();
    FUndoData.Add(std::move(r));
    return raw;
  }
  // The paragraph range of the newest position or selection record (table positions passed
  // over): paragraphs 0 and 0, characters 1 and 1 without one. False, with nothing to save, when
  // there is no focus document or the range runs backwards.
  bool FindRange(int32_t& AP1, int32_t& AC1, int32_t& AP2, int32_t& AC2) const;
  void SaveCharProps(TQuarnCommand ACmd);
  void SaveParaProps(TQuarnCommand ACmd);
  void SaveCharRange(TQuarnCommand ACmd, int32_t AIndex, int32_t AStart, int32_t AEnd);
  void SaveChpx(TQuarnCommand ACmd, int32_t AIndex, const TQuarnCHPX* ACHPX, int32_t AStart, int32_t AEnd);
  // Records the paragraphs every selection of ADoc covers, whole, before a tracked deletion.
  void RecordTrackedDelete(TQuarnLogDocEditor* ADoc);
  // Puts the content of a tracked deletion's paragraphs back.
  static void ReplayTrackedDelete(TQuarnLogDocEditor& ADoc, TQuarnUndoDataTrackedDelete& AData);
  static void ReplayReplace(TQuarnLogDocEditor& ADoc, TQuarnUndoDataReplace& AData);
  // Records the run formats of the characters a character format command is about to format.
  void SaveRunFormats(TQuarnLogDocEditor* ADoc, TQuarnCommand ACmd);
  static void ReplayRunFormats(TQuarnLogDocEditor& ADoc, TQuarnUndoDataRunFormats& AData);
  // Replays one record on the focus document; false ends the replay after it.
  bool Replay(TQuarnUndoData& AData);

  TQuarnUndoDataList FUndoData;
  int32_t FGroupCount = 0;
  bool FEnabled = false;
  int32_t FRecordUndo = 0;
  std::shared_ptr<TQuarnDocHandle> FFocusDoc;
};

// Holds recording off for its lifetime (a replay): the count is lowered again on every way out,
// so an exception inside a replay never leaves recording switched off.
class TQuarnUndoReplayScope {
 public:
  explicit TQuarnUndoReplayScope(TQuarnUndo& AUndo) : FUndo(AUndo) { ++FUndo.FRecordUndo; }
  ~TQuarnUndoReplayScope() {
    if (FUndo.FRecordUndo > 0) --FUndo.FRecordUndo;
  }
  QUARN_NO_COPY(TQuarnUndoReplayScope);

 private:
  TQuarnUndo& FUndo;
};

}  // namespace quarn
