// The document structure viewer: a diagnostic window showing the tree of paragraphs, tables,
// rows, cells and runs of the main document or a sub-document, and for the node selected its
// properties as name/value lines with their ": " in one column. It only reads the model.
#pragma once

#include <deque>
#include <unordered_set>

#include "base/string_list.h"
#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnLogDocEditor;
class TQuarnLogParas;
class TQuarnLogPara;
class TQuarnCharRun;
class TQuarnTable;
class TQuarnTableCell;
class TQuarnPhyRow;
class TQuarnStyle;
class TQuarnPAPX;
class TQuarnCHPX;
class TQuarnTAPX;
class TQuarnDocPropBorder;
class TQuarnRevisionData;
}  // namespace quarn

namespace quarn::ui {

class TfrmDocStruct : public TQuarnDialogForm {
 public:
  TfrmDocStruct();
  void Execute(TQuarnLogDocEditor* ADoc);

  // Property lines: collected, then shown with the names padded to one width.
  void BeginMemLines() { FTempLines.clear(); }
  void AddMemLine(const UString& AName, const UString& AValue) { FTempLines.push_back({AName, AValue}); }
  void EndMemLines();

  // The text of a run's node.
  static UString RunText(const TQuarnCharRun* ARun);
  // Fills the tree with a document's paragraphs.
  void FillTree(TQuarnLogDocEditor* ADoc);

 private:
  enum class TKind : uint8_t { Para, Table, Row, Cell, Run, PhyRow };
  struct TInfo {
    TKind Kind;
    void* Object;
  };
  void AddItems(os::toolkit::TTreeNode* AParent, TQuarnLogParas* AParas);
  os::toolkit::TTreeNode* AddNode(os::toolkit::TTreeNode* AParent, const UString& AText, TKind AKind,
                                  void* AObject);
  void NodeChange(os::toolkit::TTreeNode* ANode);
  void SubDocChange();
  void ViewStyleClick();
  void RowsClick();
  void PAPXLines(const TQuarnPAPX* APAPX);
  void CHPXLines(const TQuarnCHPX* ACHPX);
  void BorderLines(const UString& ASide, const TQuarnDocPropBorder* ABorder);
  void RevisionLines(const TQuarnRevisionData* ARevision);
  void TAPXLines(const TQuarnTAPX* ATAPX);
  void CellLines(const TQuarnTableCell* ACell);
  void RowLines(const TQuarnPhyRow* ARow);
  TQuarnLogDocEditor* FDoc = nullptr;
  std::vector<std::pair<UString, UString>> FTempLines;
  std::deque<TInfo> FInfos;
  // Paragraphs whose laid-out rows are in the tree.
  std::unordered_set<const TQuarnLogPara*> FRowsListed;
};

}  // namespace quarn::ui
