// Tables as items of a paragraph list: a table owns its rows, a row its cells, and each cell
// owns a paragraph list of its own, so tables nest to any depth. The cell is the owner of its
// list and answers reading-order navigation across cells. This holds the tree, its building
// and reading-order walk; merging, widths and borders come with the tables' own work.
#pragma once
#include <cstdint>
#include <memory>
#include "base/enum_set.h"
#include "base/object_list.h"
#include "model/log_para.h"
#include "model/model_fwd.h"
#include "model/quarn_utils.h"

namespace quarn {

class TQuarnTAPX;
class TQuarnTableCellProps;
class TQuarnTableRowProps;

enum TQuarnTableCellFlag : uint8_t { atcfSelected, atcfMerged, atcfMergedRoot, atcfMergedLast };
using TQuarnTableCellFlags = EnumSet<TQuarnTableCellFlag>;
enum TQuarnTableCellAlignVert : uint8_t { atcavTop, atcavCenter, atcavBottom, atcavBoth };

class TQuarnTableCell : public TQuarnLogParaIterator {
 public:
  explicit TQuarnTableCell(TQuarnTableRow* ARow);
  ~TQuarnTableCell() override;
  TQuarnTableCell(const TQuarnTableCell&) = delete;
  TQuarnTableCell& operator=(const TQuarnTableCell&) = delete;

  TQuarnTableCell* GetTableCell() override { return this; }
  TQuarnLogDocument* DoAddTextBox(TQuarnLogPara*, TQuarnGrTextBox*, TQuarnGrTextBox*) override { return nullptr; }
  TQuarnLogPara* FirstPara() override;
  TQuarnLogPara* LastPara() override;
  TQuarnLogPara* NextPara(TQuarnLogParaItem* AItem) override;
  TQuarnLogPara* PrevPara(TQuarnLogParaItem* AItem) override;
  TQuarnLogPara* NextRow(TQuarnLogParaItem* AItem) override;
  TQuarnLogPara* PrevRow(TQuarnLogParaItem* AItem) override;
  TQuarnTableCell* NextCell() override;
  TQuarnTableCell* PrevCell() override;
  TQuarnTableCell* NextCellDown() override;
  TQuarnTableCell* NextCellUp() override;
  TQuarnTableCell* NextCellLeft() override;
  TQuarnTableCell* NextCellRight() override;

  void Assign(const TQuarnTableCell* ACell, bool AAssignText);
  TQuarnLogParas* Paras() const { return FParas.get(); }
  TQuarnTableRow* Row() const { return FRow; }
  TQuarnTable* Table() const;
  TQuarnTableCellFlags Flags() const { return FFlags; }
  void SetFlags(TQuarnTableCellFlags v) { FFlags = v; }
  TQuarnTableCellAlignVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TQuarnTableCellAlignVert v) { FAlignVert = v; }
  int32_t GridSpan() const { return FGridSpan; }
  void SetGridSpan(int32_t v) { FGridSpan = v; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  // Forwards a changed paragraph of the cell's list to the list that holds the table.
  void DirtyPara(TQuarnLogPara* APara);

 private:
  std::unique_ptr<TQuarnLogParas> FParas;
  TQuarnTableRow* FRow;
  TQuarnTableCellFlags FFlags;
  TQuarnTableCellAlignVert FAlignVert = atcavTop;
  int32_t FGridSpan = 0;
  bool FReadOnly = true;
};

class TQuarnTableRow : public ObjectList<TQuarnTableCell> {
 public:
  explicit TQuarnTableRow(TQuarnTable* ATable);
  ~TQuarnTableRow() override;
  TQuarnTableCell* AddCell();
  TQuarnTableCell* GetCells(int32_t AIndex) const { return Items(AIndex); }
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t v) { FIndex = v; }
  TQuarnTable* Table() const { return FTable; }
  double Height() const { return FHeight; }
  void SetHeight(double v) { FHeight = v; }
  double AHeight() const { return FAHeight; }
  void SetAHeight(double v) { FAHeight = v; }

 protected:
  void Notify(TQuarnTableCell* AItem, TListNotification AAction) override;

 private:
  int32_t FIndex = -1;
  TQuarnTable* FTable;
  double FHeight = 0;
  double FAHeight = 0;
};

class TQuarnTableRows : public ObjectList<TQuarnTableRow> {
 public:
  explicit TQuarnTableRows(TQuarnTable* ATable) : ObjectList(true), FTable(ATable) {}
  ~TQuarnTableRows() override { Clear(); }
  TQuarnTable* Table() const { return FTable; }

 protected:
  void Notify(TQuarnTableRow* AItem, TListNotification AAction) override;

 private:
  TQuarnTable* FTable;
};

class TQuarnTable : public TQuarnLogParaItem {
 public:
  explicit TQuarnTable(TQuarnLogParas* AParent);
  ~TQuarnTable() override;

  UString GetPlainText() const override;
  UString GetFileText() const override;
  TQuarnLogParaType Type_() const override { return alptTable; }
  void Clone(TQuarnLogParas* AParas) const override;
  void Clone(TQuarnLogParas* AParas, const TQuarnLogPos* ALogPos1, const TQuarnLogPos* ALogPos2) const override;
  void ClearRows() override {}
  void FormatAll(const TQuarnCHPX* ACHPX) override;
  void FormatRange(const TQuarnCHPX* ACHPX, int32_t CP1, int32_t CP2) override;
  void FormatAllUncond(const TQuarnCHPX* ACHPX) override;
  int32_t EndOfParaPos() const override;
  void CombineCharRuns() override;
  double PixHeight() const override;
  double PixWidth() const override;

  void Assign(const TQuarnTable* ATable, bool AAssignText);
  TQuarnTableRow* AddRow();
  // Adds ARows rows of ACols cells, each cell holding one empty paragraph.
  void AddRows(int32_t ACols, int32_t ARows);
  TQuarnLogPara* FirstPara() const;
  TQuarnLogPara* LastPara() const;
  int32_t Level() const;
  TQuarnTAPX* TAPX() const { return FTAPX.get(); }
  TQuarnTableRows* Rows() const { return FRows.get(); }
  int32_t NestedCount() const { return FNestedCount; }
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  const TQuarnFloatResEvent& ParentWidth() const { return FParentWidth; }
  void SetParentWidth(TQuarnFloatResEvent v) { FParentWidth = std::move(v); }
  void Select(bool ASelected);
  void ApplyRevision(const TQuarnRevisionData* ARevision);
  // The cell whose list holds this table, or nil for a table outside tables.
  TQuarnTableCell* ParentCell() const;

 private:
  void CountNested(int32_t ADelta);
  std::unique_ptr<TQuarnTAPX> FTAPX;
  std::unique_ptr<TQuarnTableRows> FRows;
  bool FAnySelected = false;
  int32_t FNestedCount = 0;
  UString FName;
  TQuarnFloatResEvent FParentWidth;
};

}  // namespace quarn
