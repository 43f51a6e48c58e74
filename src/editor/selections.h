// The selection state of one editable document: the selected ranges, the anchor from which
// keyboard and mouse selection extends to the caret, and the operations the commands apply to
// every range.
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
class TQuarnTableCell;
class TQuarnBookmark;

enum TQuarnSelectionStatus : uint8_t { assNone, assUpdating };

class TQuarnSelections : public TQuarnLogSelections {
 public:
  TQuarnSelections(TQuarnLogDocEditor* ADoc, TQuarnCaretLogPhyPosition* ACaret);
  ~TQuarnSelections();

  // --- adding and clearing ---------------------------------------------------------------
  // An empty selection at character 1 of the first paragraph (when there is one).
  TQuarnLogSelection* Add();
  // From character 1 of paragraph AParaIndex1 to the end of paragraph AParaIndex2.
  TQuarnLogSelection* Add(int32_t AParaIndex1, int32_t AParaIndex2);
  TQuarnLogSelection* AddCaret();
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
  void Update();

  // --- selecting -----------------------------------------------------------------------------
  void SelectAll();
  // In every paragraph, each text from a start tag through the next end tag.
  void SelectBetweenTags(const UString& AStartTag, const UString& AEndTag);
  // A bookmark over each tagged text, named by the prefix and the text inside the tags.
  void MakeBookmarksFromTags(const UString& AStartTag, const UString& AEndTag, const UString& APrefix);

  // --- table editing at the caret; nothing when the caret is not in a table cell ------------------
  TQuarnTableCell* CaretCell() const;
  // Deletes the caret cell's row, or the rows from the anchor's to the caret's when the anchor
  // lies in a cell of the same table; clears the selections; the caret goes back to the
  // remembered column and row.
  void TableDeleteRow();
  void TableInsertRow(bool AAbove);
  void TableRowHeight(int32_t ARow, double AHeight);

  TQuarnLogDocEditor* Doc() const { return FDoc; }
  TQuarnSelectionStatus Status() const { return FStatus; }
  TQuarnCaretLogPhyPosition* CaretPos() const { return FCaretPos; }
  TQuarnLogPos* Anchor() const { return FAnchor.get(); }
  TQuarnTableCell* AnchorCell() const { return FAnchorCell; }
  TQuarnLogPos* TempPos1() const { return FTempPos1.get(); }
  TQuarnLogPos* TempPos2() const { return FTempPos2.get(); }

 private:
  TQuarnLogDocEditor* FDoc;
  std::unique_ptr<TQuarnLogPos> FAnchor;
  TQuarnCaretLogPhyPosition* FCaretPos;
  std::unique_ptr<TQuarnLogPos> FTempPos1;
  std::unique_ptr<TQuarnLogPos> FTempPos2;
  TQuarnTableCell* FAnchorCell = nullptr;
  TQuarnRevision* FRevision = nullptr;
  TQuarnSelectionStatus FStatus = assNone;
};

}  // namespace quarn
