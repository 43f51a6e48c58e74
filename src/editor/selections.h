// The selection state of one editable document: the selected ranges, the anchor from which
// keyboard and mouse selection extends to the caret, the cell selection of the tables a range
// crosses, and the operations the commands apply to every range.
#pragma once
#include <cstdint>
#include <memory>

#include "base/ustring.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnCaretLogPhyPosition;
class TQuarnRevision;
class TQuarnTable;
class TQuarnTableCell;
class TQuarnTableRow;
class TQuarnBookmark;
class TQuarnCHPX;
class TQuarnTabStops;
class TQuarnComplexFields;

enum TQuarnSelectionStatus : uint8_t { assNone, assUpdating };

class TQuarnSelections : public TQuarnLogSelections {
 public:
  // The row or column index that stands for "the last one"; tables clamp it.
  static constexpr int32_t LastIndex = 2147483647;
  // The count of text columns a section may have.
  static constexpr int32_t MaxColumns = 45;
  // The space between equal columns, in points.
  static constexpr double ColumnSpacing = 35.4;

  TQuarnSelections(TQuarnLogDocEditor* ADoc, TQuarnCaretLogPhyPosition* ACaret);
  ~TQuarnSelections();

  // --- adding and clearing ---------------------------------------------------------------
  // An empty selection at character 1 of the first paragraph (when there is one).
  TQuarnLogSelection* Add();
  // From character 1 of paragraph AParaIndex1 to the end of paragraph AParaIndex2.
  TQuarnLogSelection* Add(int32_t AParaIndex1, int32_t AParaIndex2);
  // An empty selection collapsed to the beginning / end of its list.
  TQuarnLogSelection* AddBeginning();
  TQuarnLogSelection* AddEnd();
  TQuarnLogSelection* AddCaret();
  // Also ends the cell selection of the caret's tables and forgets the form fields found.
  void Clear();
  void ClearEmpty();
  bool HasSelection() const { return Count() > 0; }
  bool IsEmpty() const;
  TQuarnLogPos* GetFirstPos() const { return Count() > 0 ? GetItems(0)->First() : nullptr; }
  TQuarnLogPos* GetLastPos() const { return Count() > 0 ? GetItems(0)->Last() : nullptr; }
  bool GetCellMode() const;

  // --- anchor and caret -------------------------------------------------------------------
  void DropAnchor();
  void SetToCaret();
  void CopyToTemp();
  // Selection 0 from the earlier to the later of anchor and caret.
  void Normalize();
  // Normalize, drop an empty last selection, and select the table cells the range crosses.
  void Update();
  // One selection over the revision manager's current range; the caret at its last position
  // when ACaretLast, else at its first.
  void UpdateFromRevision(bool ACaretLast);
  // Selects the rows or cells of the tables between anchor and caret and sets cell mode.
  void CheckForCells();

  // --- selecting -----------------------------------------------------------------------------
  void SelectAll();
  bool SelectWordAtCaret(bool AInsideWord);
  // In every paragraph, each text from a start tag through the next end tag.
  void SelectBetweenTags(const UString& AStartTag, const UString& AEndTag);
  // A bookmark over each tagged text, named by the prefix and the text inside the tags.
  void MakeBookmarksFromTags(const UString& AStartTag, const UString& AEndTag, const UString& APrefix);
  // One selection per stretch of runs of one hyperlink (of that address unless it is empty),
  // in the top-level paragraphs.
  void FindHyperlinks(const UString& AAddress);
  // Anchor in cell (ACol1, ARow1), caret in cell (ACol2, ARow2), then Update; rows beyond the
  // last mean the last. Raises the table's index error for a table without rows.
  void TableSelect(TQuarnTable* ATable, int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
  void TableSelect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
  // The caret into the first cell of the ATableN-th top-level table; false when there is none.
  bool TableSelect(int32_t ATableN);

  // --- operations on every selection -----------------------------------------------------------
  void Format(const TQuarnCHPX* ACHPX);
  // With the document's temporary character properties.
  void Format();
  void MakeBullet(TQuarnBulletListStyle ABulletStyle);
  void MakeNumbering(TQuarnNumberingStyleType ANumberingStyle);
  void MakeMultilevelList(TQuarnMultilevelListStyle AMultilevelStyle);
  void ChangeMultilevelListLevel(int32_t ALevel);
  void IncMultilevelListLevel();
  void DecMultilevelListLevel();
  void RemoveBulletNumbering();
  void MergeCells();
  bool CanMergeCells() const;

  // --- bookmarks -------------------------------------------------------------------------------
  // Over the last selection, or a start marker at the caret without selections.
  TQuarnBookmark* MakeBookmark(const UString& AName);

  // --- tab stops -------------------------------------------------------------------------------
  // Narrows ATabs to the stops every selected paragraph has (see the notes in the source).
  void GetEqualTabStops(TQuarnTabStops* ATabs) const;
  void SetTabStops(const TQuarnTabStops* ATabs);

  // --- sections and columns -------------------------------------------------------------------
  // -1 with selections; else the column count of the caret's section (1 without one).
  int32_t GetColumns() const;
  // ACount (clamped to 1..MaxColumns) equal columns for the caret's section or the selection.
  void SetColumns(int32_t ACount);
  void InsertSectionBreak();

  // --- form fields -----------------------------------------------------------------------------
  // Indexes the complex fields of the document; returns how many were found.
  int32_t CollectFormFields();
  void DoFormFieldCREvent(TQuarnCharRun* ACharRun);

  // --- table editing at the caret; nothing when the caret is not in a table cell ------------------
  TQuarnTableCell* CaretCell() const;
  // A column left or right of the caret cell, then selected whole.
  void TableInsertCol(bool ALeft);
  // Deletes the caret cell's column; the caret goes back to the remembered column and row.
  void TableDeleteCol(bool AKeepTblSize);
  // Deletes the caret cell's row, or the rows from the anchor's to the caret's when the anchor
  // lies in a cell of the same table; clears the selections; the caret goes back to the
  // remembered column and row.
  void TableDeleteRow();
  void TableInsertRow(bool AAbove);
  void TableColWidth(int32_t ACol, double AWidth);
  void TableRowHeight(int32_t ARow, double AHeight);
  // The same on ACell's table, leaving caret and selections alone unless what they point at
  // is deleted.
  void TableInsertCol(TQuarnTableCell* ACell, bool ALeft);
  void TableInsertRow(TQuarnTableCell* ACell, bool AAbove);
  void TableDeleteCol(TQuarnTableCell* ACell, bool AKeepTblSize);
  void TableDeleteRow(TQuarnTableCell* ACell);

  TQuarnLogDocEditor* Doc() const { return FDoc; }
  TQuarnSelectionStatus Status() const { return FStatus; }
  TQuarnCaretLogPhyPosition* CaretPos() const { return FCaretPos; }
  TQuarnLogPos* Anchor() const { return FAnchor.get(); }
  TQuarnTableCell* AnchorCell() const { return FAnchorCell; }
  TQuarnLogPos* TempPos1() const { return FTempPos1.get(); }
  TQuarnLogPos* TempPos2() const { return FTempPos2.get(); }
  TQuarnComplexFields* FormFields() const { return FFormFields.get(); }
  int32_t Columns() const { return GetColumns(); }

 private:
  void ClearCellMode();
  // Whether APos lies in the row / column of ATable (at any depth below it).
  bool InRow(const TQuarnLogPos* APos, const TQuarnTableRow* ARow) const;
  bool InCol(const TQuarnLogPos* APos, const TQuarnTable* ATable, int32_t ACol) const;
  // Before a row or column goes: selections and anchor that point into it are dropped. Returns
  // the caret's cell of ATable when the caret lies in what goes (it must then be placed afresh),
  // else nil.
  const TQuarnTableCell* DetachFrom(const TQuarnTable* ATable, const TQuarnTableRow* ARow, int32_t ACol);
  void ReseatCaret(TQuarnTable* ATable, int32_t ACol, int32_t ARow);

  TQuarnLogDocEditor* FDoc;
  std::unique_ptr<TQuarnLogPos> FAnchor;
  TQuarnCaretLogPhyPosition* FCaretPos;
  std::unique_ptr<TQuarnLogPos> FTempPos1;
  std::unique_ptr<TQuarnLogPos> FTempPos2;
  TQuarnTableCell* FAnchorCell = nullptr;
  std::unique_ptr<TQuarnComplexFields> FFormFields;
  TQuarnRevision* FRevision = nullptr;
  TQuarnSelectionStatus FStatus = assNone;
};

}  // namespace quarn
