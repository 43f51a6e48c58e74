// Bands: stretches of a template printed once per record, their lists, page states and the
// stack of page states, and the records kept per template table that holds table bands.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/no_copy.h"
#include "base/ustring.h"
#include "formula/arg_iteration.h"
#include "report/data/user_data_sets.h"
#include "report/report_field.h"
#include "report/report_formula.h"
#include "report/report_types.h"

namespace quarn {

class TQuarnLogParas;
class TQuarnLogPara;
class TQuarnTable;
class TQuarnTableRow;
class TQuarnTableCell;
class TQuarnFieldSelectionImpl;
class TQuarnCharRun;
class TQuarnDataSet;
class TQuarnErrorManager;
class TQuarnReport;
class TQuarnReportBand;
class TQuarnReportTable;

// A page state: points printed on the current page, page number (from 1), column (from 0).
class TQuarnReportData {
 public:
  void Reset() {
    FCurrHeight = 0;
    FCurrPage = 1;
    FCurrCol = 0;
  }
  double CurrHeight() const { return FCurrHeight; }
  void SetCurrHeight(double AValue) { FCurrHeight = AValue; }
  int32_t CurrPage() const { return FCurrPage; }
  void SetCurrPage(int32_t AValue) { FCurrPage = AValue; }
  int32_t CurrCol() const { return FCurrCol; }
  void SetCurrCol(int32_t AValue) { FCurrCol = AValue; }

 private:
  double FCurrHeight = 0;
  int32_t FCurrPage = 1;
  int32_t FCurrCol = 0;
};

// Page states, not owned; the last pushed is current. Popping an empty stack raises
// "Empty stack".
class TQuarnReportDataStack {
 public:
  void Push(TQuarnReportData* AData) { FItems.push_back(AData); }
  void Pop();
  TQuarnReportData* TOS() const { return FItems.empty() ? nullptr : FItems.back(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<TQuarnReportData*> FItems;
};

// The fields of a band, its type, data set, arguments and names.
class TQuarnReportBandContainer {
 public:
  explicit TQuarnReportBandContainer(TQuarnReport* AReport) : FReport(AReport) {}
  virtual ~TQuarnReportBandContainer();
  QUARN_NO_COPY(TQuarnReportBandContainer);

  virtual void SetType(TQuarnReportBandType AType) { FType = AType; }

  TQuarnReportFieldDb* AddFieldDb(TQuarnCharRun* ACharRun, TQuarnDataSet* ADataSet,
                                  const UString& AFieldName);
  TQuarnReportFieldGraphic* AddFieldGraphic(TQuarnCharRun* ACharRun, TQuarnDataSet* ADataSet,
                                            const UString& AFieldName, TQuarnGraphicObj* AGraphic);
  TQuarnReportFieldBarcode* AddFieldBarcode(TQuarnCharRun* ACharRun, TQuarnDataSet* ADataSet,
                                            const UString& AFieldName, TQuarnGraphicBMPCanvas* ACanvas,
                                            TQuarnBarcodeType AType);
  TQuarnReportFieldFormula* AddFieldFormula(TQuarnCharRun* ACharRun, const UString& AFormula);
  TQuarnReportFieldParameter* AddFieldParameter(TQuarnCharRun* ACharRun, int32_t AParameter);

  // Look-ups are hashed: copying a record looks up every run of the band.
  TQuarnReportField* Find(const TQuarnCharRun* ACharRun) const;
  TQuarnReportField* Find(UStringView AName) const;
  // The picture and barcode fields anchored to a template paragraph, in the order made.
  void FindAnchored(const TQuarnLogPara* APara, std::vector<TQuarnReportFieldDbAnchored*>& AFields) const;

  int32_t Count() const { return static_cast<int32_t>(FFields.size()); }
  TQuarnReportField* Items(int32_t AIndex) const { return FFields.at(static_cast<size_t>(AIndex)).get(); }

  TQuarnReportBandType Type_() const { return FType; }
  TQuarnReport* Report() const { return FReport; }
  TQuarnDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TQuarnDataSet* AValue) { FDataSet = AValue; }
  TXLSUserFuncData& Parameters() { return FParameters; }
  const UString& Name() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  const UString& ParentName() const { return FParentName; }
  void SetParentName(const UString& AValue) { FParentName = AValue; }

 protected:
  template <class T>
  T* AddField(std::unique_ptr<T> AField);

  TQuarnReportBandType FType = arbtDataSet;
  TQuarnReport* FReport;              // not owned
  TQuarnDataSet* FDataSet = nullptr;  // not owned
  TXLSUserFuncData FParameters;
  UString FName;
  UString FParentName;

 private:
  std::vector<std::unique_ptr<TQuarnReportField>> FFields;
  std::unordered_map<const TQuarnCharRun*, TQuarnReportField*> FByRun;
  bool FHasAnchored = false;
};

class TQuarnReportBandList {
 public:
  explicit TQuarnReportBandList(TQuarnReport* AReport, bool AOwnsBands = false)
      : FReport(AReport), FOwnsBands(AOwnsBands) {}
  ~TQuarnReportBandList();
  QUARN_NO_COPY(TQuarnReportBandList);

  // The band writes into the parent's own output list when the parent has one, and becomes
  // the parent's child.
  void Add(TQuarnReportBand* ABand);
  void AddMain(TQuarnReportBand* ABand);
  // By name ignoring case, in list order; with ASearchChilds each band's children (recursively)
  // before the next band.
  TQuarnReportBand* Find(UStringView AName, bool ASearchChilds) const;
  TQuarnReportBand* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TQuarnReportBand* Items(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  void Clear();
  void Assign(const TQuarnReportBandList& AList) { FItems = AList.FItems; }

  TQuarnReportBand* Parent() const { return FParent; }
  void SetParent(TQuarnReportBand* AValue) { FParent = AValue; }

 private:
  TQuarnReport* FReport;
  TQuarnReportBand* FParent = nullptr;
  bool FOwnsBands;
  std::vector<TQuarnReportBand*> FItems;
};

class TQuarnReportBand : public TQuarnReportBandContainer {
 public:
  // ACommentSel is the band's range in the template (not owned); AParas the output list.
  TQuarnReportBand(TQuarnReport* AReport, TQuarnFieldSelectionImpl* ACommentSel, TQuarnLogParas* AParas);
  ~TQuarnReportBand() override;

  // The sub-pages type also gives the band its own page state.
  void SetType(TQuarnReportBandType AType) override;

  // Colours used in rotation, one per printed record.
  void SetColorsStr(UStringView AValue);
  UString ColorsStr() const;
  const std::vector<uint32_t>& Colors() const { return FColors; }
  // The current colour (QuarnReportNoColor without colours).
  uint32_t CurrColor() const;
  void RotateColors();

  // Resets the aggregate of every field.
  void ClearAggregate();
  // Initiates every field (after analysis).
  void InitiateFields();
  // The topmost ancestor.
  TQuarnReportBand* RootBand();
  // Sets the restart flag of the band, its ancestors and the report.
  void SetRestart();

  // --- generation -------------------------------------------------------------------------------
  // Starts a loop: counters reset, the band becomes current, a table band prepares its output
  // table, the data set goes to its first record (not when the loop resumes after a restart).
  void BeginBand();
  // The whole loop: records until the band is done or a restart is wanted.
  void CreateReportLoop();
  // One record (printed when the expression and OnBeforePrintBand allow), children included.
  void CreateReport();
  // One record on behalf of a formula, then the cells outside the band's rows.
  void CreateReportSingle();
  // Group headers (and the footers of groups that ended) before a record.
  void CreateReportHeaders();
  // With page breaks on: a page (or column) break when the record would not fit.
  void CheckPageBreak();
  // The loop is over: records limit, a filled table's rows, end of data.
  bool BandDone();
  // The expression allows this record.
  bool PrintThis();
  // Height of the band's template range in points (from the template's layout).
  double Height();
  // Prints the band for a formula with the call's arguments: one record or the whole loop.
  void ExecuteBand(const TXLSUserFuncData& AFuncData, bool ALoop);
  // Forgets the group value, so the next record starts a group (a new generation).
  void ResetGroup() { FGroupStarted = false; }
  // Table-row bands: one output row per record, and the cells of the other rows after the loop.
  void CreateReportTableRow();
  void CreateReportTableCells();

  TQuarnReportBand* Parent() const { return FParent; }
  void SetParent(TQuarnReportBand* AValue) { FParent = AValue; }
  bool IsMainBand() const { return FIsMainBand; }
  void SetIsMainBand(bool AValue) { FIsMainBand = AValue; }
  TQuarnLogParas* Paras() const { return FParas; }
  void SetParas(TQuarnLogParas* AValue) { FParas = FHomeParas = AValue; }
  // The list a cell band's output table goes into (its output list is a cell of that table).
  TQuarnLogParas* HomeParas() const { return FHomeParas; }
  bool OwnsParas() const { return FOwnParas != nullptr; }
  // Gives the band an output list of its own (sub pages).
  void CreateOwnParas();
  TQuarnReportBandMode Mode() const { return FMode; }
  void SetMode(TQuarnReportBandMode AValue) { FMode = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  bool FillTable() const { return FFillTable; }
  void SetFillTable(bool AValue) { FFillTable = AValue; }
  bool Multipage() const { return FMultipage; }
  void SetMultipage(bool AValue) { FMultipage = AValue; }
  bool TreeItem() const { return FTreeItem; }
  void SetTreeItem(bool AValue) { FTreeItem = AValue; }
  int32_t Level() const { return FLevel; }
  void SetLevel(int32_t AValue) { FLevel = AValue; }
  int32_t MaxRows() const { return FMaxRows; }
  void SetMaxRows(int32_t AValue) { FMaxRows = AValue; }
  UString Expression() const { return FExpression ? FExpression->Formula() : UString(); }
  void SetExpression(const UString& AValue);
  TQuarnReportFormula* ExpressionFormula() const { return FExpression.get(); }
  UString Condition() const { return FCondition ? FCondition->Formula() : UString(); }
  void SetCondition(const UString& AValue);
  TQuarnReportFormula* ConditionFormula() const { return FCondition.get(); }
  TQuarnFieldSelectionImpl* CommentSel() const { return FCommentSel; }
  void SetCommentSel(TQuarnFieldSelectionImpl* AValue) { FCommentSel = AValue; }
  TQuarnReportVDataSets& UserDataSets() { return FUserDataSets; }
  TQuarnReportBandList& Childs() { return FChilds; }
  TQuarnReportBandList& Headers() { return FHeaders; }
  TQuarnReportBandList& Footers() { return FFooters; }
  int32_t HeaderParas() const { return FHeaderParas; }
  void SetHeaderParas(int32_t AValue) { FHeaderParas = AValue; }
  int32_t Pageloops() const { return FPageloops; }
  void SetPageloops(int32_t AValue) { FPageloops = AValue; }
  int32_t MaxPageLoops() const { return FMaxPageloops; }
  void SetMaxPageLoops(int32_t AValue) { FMaxPageloops = AValue; }
  TQuarnReportFormulaList& AfterPrint() { return *FAfterPrint; }
  TQuarnReportData* Data() const { return FData.get(); }
  int32_t CurrLine() const { return FLoopLines; }
  void SetCurrLine(int32_t AValue) { FLoopLines = AValue; }
  int32_t TotalLines() const { return FTotalLines; }
  void SetTotalLines(int32_t AValue) { FTotalLines = AValue; }
  TQuarnReportBand* Pending() const { return FPending; }
  void SetPending(TQuarnReportBand* AValue) { FPending = AValue; }
  TQuarnTableRow* SrcRow() const { return FSrcRow; }
  void SetSrcRow(TQuarnTableRow* AValue) { FSrcRow = AValue; }
  TQuarnReportTable* RptTable() const { return FRptTable; }
  void SetRptTable(TQuarnReportTable* AValue) { FRptTable = AValue; }
  const UString& TextboxId() const { return FTextboxId; }
  void SetTextboxId(const UString& AValue) { FTextboxId = AValue; }
  int32_t LoopCount() const { return FLoopCount; }
  void SetLoopCount(int32_t AValue) { FLoopCount = AValue; }
  bool Done() const { return FDone; }
  void SetDone(bool AValue) { FDone = AValue; }
  bool Restart() const { return FRestart; }
  void SetRestartFlag(bool AValue) { FRestart = AValue; }
  // Index in the output list of the first item the current record put out.
  int32_t RecordFirstItem() const { return FRecordFirstItem; }

  // A band whose range lies inside this band's range is its detail band and prints where its
  // range stands, once per record of this band: items AFirst..ALast of the range's list are the
  // detail's, not this band's.
  struct TInlineChild {
    TQuarnReportBand* Band;
    int32_t First, Last;
  };
  const std::vector<TInlineChild>& InlineChilds() const { return FInlineChilds; }
  void AddInlineChild(TQuarnReportBand* ABand, int32_t AFirst, int32_t ALast) {
    FInlineChilds.push_back({ABand, AFirst, ALast});
  }
  // The inline child whose items start at AIndex of AList, or nullptr; ALast gets its last item.
  TQuarnReportBand* InlineChildAt(const TQuarnLogParas* AList, int32_t AIndex, int32_t& ALast) const;
  // The band whose range holds this one's (set by the analysis), or nullptr.
  TQuarnReportBand* RangeParent() const { return FRangeParent; }
  void SetRangeParent(TQuarnReportBand* AValue) { FRangeParent = AValue; }
  // The items of the range: its list (the list holding its table, for a table band) and the
  // first and last index there; false when the range has none.
  bool RangeItems(TQuarnLogParas*& AList, int32_t& AFirst, int32_t& ALast) const;
  // Reads its data set unlinked from the master (a child table with no band over its parent).
  bool Unlinked() const { return FUnlinked; }
  void SetUnlinked(bool AValue) { FUnlinked = AValue; }
  // The band's "dataset" line named nothing found: its fields are not looked up elsewhere.
  bool DataSetMissing() const { return FDataSetMissing; }
  void SetDataSetMissing(bool AValue) { FDataSetMissing = AValue; }

 private:
  // Copies the band's paragraphs for one record into its output list.
  void PrintContent();
  // The output list of a cell band for the current record of its main band.
  void TakeOutputCell();

  TQuarnReportBand* FParent = nullptr;
  bool FIsMainBand = false;
  TQuarnLogParas* FParas;  // the output list; owned only as FOwnParas
  TQuarnLogParas* FHomeParas;
  std::unique_ptr<TQuarnLogParas> FOwnParas;
  TQuarnReportBandMode FMode = arbmNormal;
  bool FEnabled = true;
  bool FFillTable = false;
  bool FMultipage = false;
  bool FTreeItem = false;
  int32_t FLevel = 0;
  int32_t FMaxRows = 0;
  TQuarnFieldSelectionImpl* FCommentSel;  // not owned
  TQuarnReportVDataSets FUserDataSets{false};
  TQuarnReportBandList FChilds;
  TQuarnReportBandList FHeaders;
  TQuarnReportBandList FFooters;
  std::unique_ptr<TQuarnReportFormula> FExpression;
  std::unique_ptr<TQuarnReportFormula> FCondition;
  std::vector<uint32_t> FColors;
  int32_t FHeaderParas = 0;
  int32_t FPageloops = 0;
  int32_t FMaxPageloops = 0;
  std::unique_ptr<TQuarnReportFormulaList> FAfterPrint;
  std::unique_ptr<TQuarnReportData> FData;
  int32_t FCurrColor = 0;
  int32_t FLoopLines = 0;
  int32_t FTotalLines = 0;
  TQuarnReportBand* FPending = nullptr;
  TQuarnTableRow* FSrcRow = nullptr;
  TQuarnReportTable* FRptTable = nullptr;
  UString FTextboxId;
  int32_t FLoopCount = 0;
  bool FDone = false;
  bool FRestart = false;
  bool FGroupStarted = false;  // the condition has a previous value
  double FHeight = -1;         // cached Height; below 0 until measured
  int32_t FDestRowIndex = -1;  // table-row band: index of the output row last filled
  int32_t FRecordFirstItem = 0;
  bool FHeaderDone = false;  // the header paragraphs of the current loop are out
  std::vector<TInlineChild> FInlineChilds;
  TQuarnReportBand* FRangeParent = nullptr;
  bool FUnlinked = false;
  bool FDataSetMissing = false;
};

// What the report keeps per template table that holds table bands; generation fills the output
// parts, the analysis the source parts.
class TQuarnReportTable {
 public:
  TQuarnReportTable(TQuarnErrorManager* AErrors, TQuarnTable* ASrcTable)
      : FErrors(AErrors), FSrcTable(ASrcTable) {}

  // The block of rows and cells the cell bands span; error 4503 when a band cell lies in another
  // table (the record then keeps no block).
  void DoCells();
  int32_t RowCount() const;
  int32_t ColCount() const { return FSrcCol2 - FSrcCol1 + 1; }

  bool LoopInit() const { return FLoopInit; }
  void SetLoopInit(bool AValue) { FLoopInit = AValue; }
  TQuarnTable* SrcTable() const { return FSrcTable; }
  TQuarnTableRow* SrcRow1() const { return FSrcRow1; }
  TQuarnTableRow* SrcRow2() const { return FSrcRow2; }
  int32_t SrcCol1() const { return FSrcCol1; }
  int32_t SrcCol2() const { return FSrcCol2; }
  TQuarnTable* DestTable() const { return FDestTable; }
  void SetDestTable(TQuarnTable* AValue) { FDestTable = AValue; }
  TQuarnTableRow* DestRow() const { return FDestRow; }
  void SetDestRow(TQuarnTableRow* AValue) { FDestRow = AValue; }
  std::vector<TQuarnTableCell*>& BandCells() { return FBandCells; }
  std::vector<TQuarnTableCell*>& TextCells() { return FTextCells; }
  // Template rows a table-row band covers.
  std::vector<TQuarnTableRow*>& BandRows() { return FBandRows; }
  bool IsBandRow(const TQuarnTableRow* ARow) const;

  // --- generation (cell bands) ---
  // A new output table at the end of ADest holding the template rows above the block.
  void InitTable(TQuarnReport* AReport, TQuarnReportBand* ABand, TQuarnLogParas* ADest);
  // The output list of ASrcCell's counterpart in the current block; the block's rows are added
  // when the current record has none yet.
  TQuarnLogParas* CopyCells(TQuarnReport* AReport, TQuarnReportBand* ABand, TQuarnTableCell* ASrcCell);
  // Forgets the output table (a new generation starts a new one).
  void ClearOutput() {
    FDestTable = nullptr;
    FDestRow = nullptr;
    FLoopInit = false;
  }

 private:
  TQuarnErrorManager* FErrors;
  bool FLoopInit = false;
  TQuarnTable* FSrcTable;
  TQuarnTableRow* FSrcRow1 = nullptr;
  TQuarnTableRow* FSrcRow2 = nullptr;
  int32_t FSrcCol1 = -1;
  int32_t FSrcCol2 = -1;
  TQuarnTable* FDestTable = nullptr;
  TQuarnTableRow* FDestRow = nullptr;
  std::vector<TQuarnTableCell*> FBandCells;
  std::vector<TQuarnTableCell*> FTextCells;
  std::vector<TQuarnTableRow*> FBandRows;
};

}  // namespace quarn
