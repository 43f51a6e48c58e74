// The report engine's component: holds the template and the result document, analyses a loaded
// template into bands and fields, answers the formula evaluator for names and report functions,
// and copies a band's template paragraphs for one record with its fields filled in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/event.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "formula/arg_iteration.h"
#include "report/data/user_data_sets.h"
#include "report/report_band.h"
#include "report/report_formula.h"
#include "report/report_types.h"

namespace quarn {

class TQuarnErrorManager;
class TQuarnLogDocEditor;
class TQuarnLogDocument;
class TQuarnLogParas;
class TQuarnLogPara;
class TQuarnCharRun;
class TQuarnCHPX;
class TQuarnTable;
class TQuarnTableCell;
class TQuarnGraphicObj;
class TQuarnGraphicShape;
class TQuarnFieldSelectionImpl;
class TQuarnParameterList;
class TQuarnDataSet;
class TQuarnImageList;
class TQuarnReport;

// Splits field names "[database.]dataset.field[|aggregate]" and finds the data set named.
class TQuarnFieldNameSplitter {
 public:
  // Parts found (1..3); 0 when text is left over after the third part.
  int32_t Split(UStringView AText, TQuarnDataSet* ADataSet);
  // The master data set or one of its nested details (depth first, a found detail is opened);
  // nullptr when none has that name.
  TQuarnDataSet* FindDataSet(UStringView AName) const;

  TQuarnDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TQuarnDataSet* AValue) { FDataSet = AValue; }
  UChar AggChar() const { return FAggChar; }
  const UString& DbName() const { return FDbName; }
  const UString& DsName() const { return FDsName; }
  const UString& FldName() const { return FFldName; }
  const UString& AggName() const { return FAggName; }
  int32_t Count() const { return FCount; }
  TQuarnDataSet* ResDS() const { return FResDS; }

 private:
  TQuarnDataSet* FDataSet = nullptr;  // not owned
  UChar FAggChar = u'|';
  UString FDbName, FDsName, FFldName, FAggName;
  int32_t FCount = 0;
  TQuarnDataSet* FResDS = nullptr;
};

using TQuarnBandPrintEvent = Event<void(TQuarnReport* ASender, TQuarnReportBand* ABand, bool& APrintBand)>;
using TQuarnBandEvent = Event<void(TQuarnReport* ASender, TQuarnReportBand* ABand)>;
using TQuarnUserDataSetEvent =
    Event<void(TQuarnReport* ASender, TQuarnReportBand* ABand, TQuarnDataSet* ADataSet)>;

class TQuarnReport {
 public:
  TQuarnReport();
  virtual ~TQuarnReport();
  TQuarnReport(const TQuarnReport&) = delete;
  TQuarnReport& operator=(const TQuarnReport&) = delete;

  // Empties template, result, bands, tables, user data sets and the names already reported.
  void Clear();
  // Loads a DOCX template (through the registered DOCX reader) and analyses it.
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const UString& AFilename);
  // Analyses the template document as it stands (templates built in code call this directly).
  void CreateTemplate();

  // --- formulas -------------------------------------------------------------------------------
  // The evaluator's handler for bare names and for functions the formula engine does not know.
  void FmlaUserFunction(const UString& AName, TXLSUserFuncData& AData);
  // Replaces the page-count placeholder in every output run remembered for it.
  void DoPostProcess();

  // --- band content ---------------------------------------------------------------------------
  // Copies items AFirst..ALast of ASrc into ADest for one record of ABand, fields filled in.
  void CreateReportParas(TQuarnReportBand* ABand, TQuarnLogParas* ASrc, TQuarnLogParas* ADest, int32_t AFirst,
                         int32_t ALast);
  // One record of ABand's range (after its header paragraphs) into its output list. False when
  // the band has nowhere to print (no output list or a table layout, which generation handles).
  bool CopyBandRecord(TQuarnReportBand* ABand, bool AWithHeaderParas = false);
  // Resets every aggregate read since the last band record.
  void ResetUsedAggregates();
  std::vector<TQuarnReportAggregate*>& UsedAggs() { return FUsedAggs; }

  // Prints ABand on behalf of a formula (the call's arguments become the band's arguments).
  virtual void ExecuteBand(TQuarnReportBand* ABand, const TXLSUserFuncData& AFuncData, bool ALoop);

  // --- messages --------------------------------------------------------------------------------
  TQuarnErrorManager* Errors() const { return FErrors.get(); }
  // Warning 3516 for a name, once per name until Clear.
  void UnknownName(const UString& AName);

  // --- properties ------------------------------------------------------------------------------
  TQuarnLogDocEditor* Template() const { return FTemplate.get(); }
  TQuarnLogDocEditor* Doc() const { return FDoc.get(); }
  TQuarnDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TQuarnDataSet* AValue);
  TQuarnFieldNameSplitter& FldSplitter() { return FFldSplitter; }
  TQuarnReportFmlaManager& FmlaManager() { return *FFmlaManager; }
  TQuarnReportBandList& Bands() { return FBands; }
  // A band of the template by name ignoring case (hashed; a formula reads aggregates through it
  // for every record, so the look-up must not grow with the template).
  TQuarnReportBand* FindBand(UStringView AName) const;
  TQuarnReportBandList& MainBands() { return FMainBands; }
  TQuarnReportBandList& SubPages() { return FSubPages; }
  TQuarnReportBandList& SubReports() { return FSubReports; }
  TQuarnReportBandList& RptHdrBands() { return FRptHdrBands; }
  TQuarnReportBandList& PgHdrBands() { return FPgHdrBands; }
  TQuarnReportBandList& PgFtrBands() { return FPgFtrBands; }
  std::vector<std::unique_ptr<TQuarnReportTable>>& RptTables() { return FRptTables; }
  TQuarnReportVDataSets& UserDataSets() { return FUserDataSets; }
  TQuarnReportData& Data() { return FData; }
  TQuarnReportDataStack& DataStack() { return FDataStack; }
  TQuarnReportBand* CurrBand() const { return FCurrBand; }
  void SetCurrBand(TQuarnReportBand* AValue) { FCurrBand = AValue; }
  TQuarnDataSet* CurrBandDS() const { return FCurrBandDS; }
  void SetCurrBandDS(TQuarnDataSet* AValue) { FCurrBandDS = AValue; }
  TQuarnLogPara* CurrPara() const { return FCurrPara; }
  void SetCurrPara(TQuarnLogPara* AValue) { FCurrPara = AValue; }
  bool RestartFlag() const { return FRestart; }
  void SetRestartFlag(bool AValue) { FRestart = AValue; }
  bool PageBreaks() const { return FOptPageBreaks; }
  void SetPageBreaks(bool AValue) { FOptPageBreaks = AValue; }
  int32_t BookmarkId() const { return FBookmarkId; }
  TQuarnImageList* ImageList() const { return FImageList; }
  void SetImageList(TQuarnImageList* AValue) { FImageList = AValue; }
  // Pixels per inch of the report's surface (a 96 dpi surface until generation binds one).
  double PixelsPerInchX() const { return FPixelsPerInchX; }
  void SetPixelsPerInchX(double AValue) { FPixelsPerInchX = AValue; }

  const TUserFunctionEvent& OnUserFunction() const { return FFuncEvent; }
  void SetOnUserFunction(TUserFunctionEvent AValue) { FFuncEvent = std::move(AValue); }
  const TQuarnBandPrintEvent& OnBeforePrintBand() const { return FBeforePrintBand; }
  void SetOnBeforePrintBand(TQuarnBandPrintEvent AValue) { FBeforePrintBand = std::move(AValue); }
  const TQuarnBandEvent& OnAfterPrintBand() const { return FAfterPrintBand; }
  void SetOnAfterPrintBand(TQuarnBandEvent AValue) { FAfterPrintBand = std::move(AValue); }
  const TQuarnUserDataSetEvent& OnUserDataSet() const { return FUserDSEvent; }
  void SetOnUserDataSet(TQuarnUserDataSetEvent AValue) { FUserDSEvent = std::move(AValue); }

  // The deepest nesting of text boxes the analysis follows.
  static constexpr int32_t MaxTextBoxDepth = 8;

 private:
  // --- analysis ---
  void DoTemplateBand(TQuarnFieldSelectionImpl* ASelection, const TStringList& ALines,
                      TQuarnReportBand* ABand);
  bool ApplyBandParam(TQuarnReportBand* ABand, const UString& AName, const UString& AValue);
  bool CheckRange(TQuarnFieldSelectionImpl* ASelection, TQuarnReportBand* ABand);
  void DoTemplateParas(TQuarnLogParas* AParas, int32_t AFirst, int32_t ALast, TQuarnTableCell* ACell,
                       TQuarnReportBand* ABand);
  void DoTemplateTable(TQuarnTable* ATable, TQuarnReportBand* ABand);
  void DoTemplateCharRuns(TQuarnLogPara* APara, int32_t AFirst, int32_t ALast, TQuarnTableCell* ACell,
                          TQuarnReportBand* ABand);
  void DoTemplateField(TQuarnLogPara* APara, TQuarnCharRun* ARun, const UString& AName, const UString& AInstr,
                       TQuarnTableCell* ACell, TQuarnReportBand* ABand);
  void DoTemplateTextBox(TQuarnLogPara* APara, TQuarnCharRun* ARun, TQuarnReportBand* ABand,
                         TQuarnGraphicShape* AShape);
  void DoTemplateGraphics(TQuarnLogPara* APara, TQuarnReportBand* ABand);
  void DoTextBoxBand(TQuarnLogPara* APara, TQuarnGraphicShape* AShape, TQuarnReportBand* ABand);
  void DoRowBandCells();
  void DoBandHierarchy();
  void DoBandParent(TQuarnReportBand* ABand);
  TQuarnReportTable* TableRecord(TQuarnTable* ATable);
  // Adds a field definition to a user data set that lacks one of that name.
  void DefineUserField(TQuarnMemDataSet* ADataSet, const UString& AName, const UString& AFieldType,
                       int32_t ASize);

  // --- content ---
  void CopyPara(TQuarnReportBand* ABand, TQuarnLogPara* ASrc, TQuarnLogParas* ADest, bool AInCell);
  TQuarnCharRun* OutputField(TQuarnReportBand* ABand, TQuarnReportField* AField, TQuarnCharRun* ARun,
                             TQuarnLogPara*& APara);
  TQuarnCharRun* NextCharRun(TQuarnCharRun* ARun, TQuarnCharRun* AOutRun);
  void CreateReportTextCRLF(TQuarnLogPara*& APara, const TQuarnCHPX* ACHPX, UStringView AText);
  void CreateReportGraphic(TQuarnReportFieldDb* AField, TQuarnLogPara* APara, bool AAnchored, bool ARight);
  void CreateReportBarcode(TQuarnReportFieldBarcode* AField, TQuarnLogPara* APara);
  void CreateImageFromList(TQuarnReportField* AField, TQuarnCharRun* ARun, TQuarnLogPara* APara);

  // --- formula functions ---
  void DoFmlaUserFunction(const UString& AName, TXLSUserFuncData& AData);
  void FuncMakeBookmark(TXLSUserFuncData& AData);
  void FuncExecuteBand(const UString& AName, TXLSUserFuncData& AData, bool ALoop);

  std::unique_ptr<TQuarnErrorManager> FErrors;
  std::unique_ptr<TQuarnErrorManager> FTemplateErrors;
  std::unique_ptr<TQuarnLogDocEditor> FDoc;
  std::unique_ptr<TQuarnLogDocEditor> FTemplate;
  TQuarnFieldNameSplitter FFldSplitter;
  TQuarnReportData FData;
  TQuarnReportDataStack FDataStack;
  TQuarnReportBandList FMainBands{this};
  TQuarnReportBandList FSubPages{this};
  TQuarnReportBandList FSubReports{this};
  TQuarnReportBandList FRptHdrBands{this};
  TQuarnReportBandList FPgHdrBands{this};
  TQuarnReportBandList FPgFtrBands{this};
  TQuarnReportBandList FBands{this, true};
  // Bands by lower-cased name: duplicate names are found without a scan of all bands.
  std::unordered_map<UString, TQuarnReportBand*> FBandNames;
  std::vector<std::unique_ptr<TQuarnReportTable>> FRptTables;
  TQuarnDataSet* FDataSet = nullptr;  // not owned
  TQuarnReportVDataSets FUserDataSets{true};
  int32_t FBookmarkId = 0;
  TQuarnReportBand* FCurrBand = nullptr;
  TQuarnDataSet* FCurrBandDS = nullptr;
  TQuarnLogPara* FCurrPara = nullptr;
  bool FRestart = false;
  std::vector<TQuarnReportAggregate*> FUsedAggs;
  std::unordered_set<UString> FUnknownSymbols;
  bool FOptPageBreaks = false;
  std::unique_ptr<TQuarnReportFmlaManager> FFmlaManager;
  TUserFunctionEvent FFuncEvent;
  TQuarnBandPrintEvent FBeforePrintBand;
  TQuarnBandEvent FAfterPrintBand;
  TQuarnUserDataSetEvent FUserDSEvent;
  TQuarnImageList* FImageList = nullptr;  // not owned
  std::vector<std::unique_ptr<TQuarnFieldSelectionImpl>> FGarbage;
  double FPixelsPerInchX = 96;
  int32_t FTextBoxDepth = 0;
};

}  // namespace quarn
