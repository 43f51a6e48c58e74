// The report engine's component: holds the template and the result document, analyses a loaded
// template into bands and fields, answers the formula evaluator for names and report functions,
// and generates the report by walking the bands over the records of their data sets.
//
// How a host drives it: make a TQuarnReport (optionally hand it a drawing surface with SetGDI;
// without one it measures with the platform's surface), set DataSet to the master data set (for
// SQLite the root of a TQuarnSqliteCatalog built with Params(), which the template's queries read
// as ":NAME"), set the events it wants (OnAfterPrintBand for progress, OnBeforePrintBand to refuse
// records, OnUserFunction, OnUserDataSet), then LoadFromFile or LoadFromStream a DOCX template.
// Warnings and errors of the analysis are in Errors() (the result document's error manager);
// with any error CreateReport refuses with "Can not create report, there are errors". After
// CreateReport the generated document is DOCX()'s document, paginated, which the host saves
// through the converter (DOCX()->SaveToFile). A second CreateReport appends another rendition; a
// new load starts from an empty result. Generation raises "Report too large" beyond
// MaxParagraphs output paragraphs; every failure leaves the result out of bulk mode.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/event.h"
#include "base/no_copy.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "formula/arg_iteration.h"
#include "os/toolkit/component.h"
#include "convert/converter.h"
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
class TQuarnGDI;
class TQuarnClientArea;
class TQuarnPaginatorDoc;

// Lays a document out on the report's surface: the template (band heights) and the result.
class TQuarnReportPaginate {
 public:
  TQuarnReportPaginate(TQuarnGDI* AGDI, TQuarnLogDocEditor* ADoc);
  ~TQuarnReportPaginate();
  QUARN_NO_COPY(TQuarnReportPaginate);

  // The area of the document's section in whole device pixels.
  void CalcArea();
  void Paginate();
  TQuarnLogDocEditor* Doc() const { return FDoc; }

 private:
  TQuarnGDI* FGDI;  // not owned
  std::unique_ptr<TQuarnClientArea> FArea;
  std::unique_ptr<TQuarnPaginatorDoc> FPaginator;
  TQuarnLogDocEditor* FDoc;  // not owned
};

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

class TQuarnReport : public os::toolkit::TComponent {
 public:
  // Output paragraphs a report may hold unless the host sets another limit.
  static constexpr int64_t kDefaultMaxParagraphs = 2000000;

  explicit TQuarnReport(os::toolkit::TComponent* AOwner = nullptr);
  ~TQuarnReport() override;
  QUARN_NO_COPY(TQuarnReport);

  // Empties template, result, bands, tables, user data sets and the names already reported.
  void Clear();
  // Loads a DOCX template (through the registered DOCX reader) and analyses it.
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const UString& AFilename);
  // Analyses the template document as it stands (templates built in code call this directly).
  void CreateTemplate();
  // Lays the template out on the report's surface, so that band heights are known (a load does
  // this; templates built in code call it before generation when page breaks are used).
  void PaginateTemplate();

  // --- generation -------------------------------------------------------------------------------
  // Generates the report into DOCX()'s document (appending to what a previous call made).
  void CreateReport();
  // Room on a page for band records, in points: the result's client height less the page
  // footers.
  double ClientHeight();
  // The converter holding the result document.
  TPelmira* DOCX() const { return FDOCX.get(); }
  // The converter holding the template.
  TPelmira* TemplateConverter() const { return FTemplateConv.get(); }
  // The drawing surface all paginations measure with; setting one replaces the surface (before
  // the template is loaded).
  TQuarnGDI* GDI() const { return FGDI.get(); }
  void SetGDI(std::unique_ptr<TQuarnGDI> AValue);
  // Output paragraphs (cells and sub pages included) beyond which generation raises
  // "Report too large".
  int64_t MaxParagraphs() const { return FMaxParagraphs; }
  void SetMaxParagraphs(int64_t AValue) { FMaxParagraphs = AValue; }
  // Whether CreateReport lays the result out on the report's surface (default true). A host that
  // only saves the result may switch it off: writers that need pages lay the document out
  // themselves.
  bool PaginateResult() const { return FPaginateResult; }
  void SetPaginateResult(bool AValue) { FPaginateResult = AValue; }
  // Paragraphs generated since the template was loaded.
  int64_t ParagraphCount() const { return FParaCount; }
  // Counts one output paragraph against MaxParagraphs.
  void CountParagraph();
  // Parameters for the host's data sets: a SQLite catalog built with them answers ":NAME".
  using TParams = std::vector<std::pair<UString, UString>>;
  TParams& Params() { return FParams; }
  // Prints the bands of a list: each enabled band runs its loop (text-box bands only print
  // through executeband and are skipped).
  void PrintBandList(TQuarnReportBandList& AList);

  // --- formulas -------------------------------------------------------------------------------
  // The evaluator's handler for bare names and for functions the formula engine does not know.
  void FmlaUserFunction(const UString& AName, TXLSUserFuncData& AData);
  // Replaces the page-count placeholder in every output run remembered for it.
  void DoPostProcess();

  // --- band content ---------------------------------------------------------------------------
  // Copies items AFirst..ALast of ASrc into ADest for one record of ABand, fields filled in.
  // The band's colour moves on afterwards unless ASrc is a cell's list or ARotate is false.
  void CreateReportParas(TQuarnReportBand* ABand, TQuarnLogParas* ASrc, TQuarnLogParas* ADest, int32_t AFirst,
                         int32_t ALast, bool ARotate = true);
  // Copies items AFirst..ALast (all when ALast is below 0) as the template shows them: report
  // fields keep their template text and are not evaluated (header paragraphs, table rows outside
  // a band's rows). Marker runs are left out, as in every copy.
  void CopyStatic(TQuarnReportBand* ABand, TQuarnLogParas* ASrc, TQuarnLogParas* ADest, int32_t AFirst = 0,
                  int32_t ALast = -1);
  // One record of ABand's range (after its header paragraphs) into its output list. False when
  // the band has nowhere to print (no output list or a table layout, which generation handles).
  bool CopyBandRecord(TQuarnReportBand* ABand, bool AWithHeaderParas = false);
  // Resets every aggregate read since the last band record.
  void ResetUsedAggregates();
  std::vector<TQuarnReportAggregate*>& UsedAggs() { return FUsedAggs; }

  // Prints ABand on behalf of a formula (the call's arguments become the band's arguments).
  virtual void ExecuteBand(TQuarnReportBand* ABand, const TXLSUserFuncData& AFuncData, bool ALoop);

  // --- messages --------------------------------------------------------------------------------
  TQuarnErrorManager* Errors() const { return FDOCX->Errors(); }
  // Warning 3516 for a name, once per name until Clear.
  void UnknownName(const UString& AName);
  // Where the recorded message AIndex arose when the text itself does not say (a name unknown to
  // a formula: the field's band and table cell, or the band); empty otherwise.
  UString MessagePlace(int32_t AIndex) const;
  // Where a field stands, for messages: "band "Orders"", with ", table cell (row 2, column 3)" when
  // the field lies in a table.
  UString FieldPlace(const TQuarnReportField* AField) const;
  // Warning 3525, once per field: its formula gave no value that prints (an error), so it prints
  // "[???]".
  void FormulaGaveNoValue(const TQuarnReportField* AField, const UString& AFormula, const UString& AValue);

  // --- properties ------------------------------------------------------------------------------
  TQuarnLogDocEditor* Template() const { return FTemplateConv->Editor(); }
  TQuarnLogDocEditor* Doc() const { return FDOCX->Editor(); }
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
  TQuarnReportBandList& RptFtrBands() { return FRptFtrBands; }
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
  // The deepest chain of child bands a template may have (error 4505 beyond it).
  static constexpr int32_t MaxBandDepth = 200;

 private:
  // Every band list, emptied (the bands hold formulas compiled on the manager).
  void ClearBands();
  // --- analysis ---
  void DoTemplateBand(TQuarnFieldSelectionImpl* ASelection, const TStringList& ALines,
                      TQuarnReportBand* ABand);
  // The parameter lines of a band; false when an error ended them.
  bool DoTemplateBandParams(const TStringList& ALines, TQuarnReportBand* ABand);
  // The fields and table records of a band's range.
  void DoTemplateBandRange(TQuarnFieldSelectionImpl* ASelection, TQuarnReportBand* ABand);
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
  // Bands whose range lies inside another band's range become its detail bands.
  void DoRangeNesting();
  // Links or unlinks each band's data set from its master by the bands around it; error 4506 for
  // a band whose data set needs a master no band around it loops over.
  void DoDataSetLinks();
  // Warning 3526 for switches written without their colon ("\* mask #,##0.00").
  void CheckSwitchColons(const UString& AInstr, const UString& AField);
  void PointSubPageDescendants();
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

  // --- generation ---
  void GeneratePass();
  // Moves the sub pages' output to the front of the result.
  void PlaceSubPages();
  void PrintPendingFooters();

  std::unique_ptr<TQuarnGDI> FGDI;
  std::unique_ptr<TPelmira> FDOCX;
  std::unique_ptr<TPelmira> FTemplateConv;
  std::unique_ptr<TQuarnReportPaginate> FPaginate;
  TQuarnFieldNameSplitter FFldSplitter;
  TQuarnReportData FData;
  TQuarnReportDataStack FDataStack;
  TQuarnReportBandList FMainBands{this};
  TQuarnReportBandList FSubPages{this};
  TQuarnReportBandList FSubReports{this};
  TQuarnReportBandList FRptHdrBands{this};
  TQuarnReportBandList FPgHdrBands{this};
  TQuarnReportBandList FPgFtrBands{this};
  TQuarnReportBandList FRptFtrBands{this};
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
  std::unordered_set<const TQuarnReportField*> FNoValueWarned;  // fields warned of with 3525
  const TQuarnReportField* FCurrField = nullptr;                // the field whose value is being worked out
  std::unordered_map<int32_t, UString> FMessagePlaces;          // text index -> where it arose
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
  bool FStaticCopy = false;
  bool FPaginateResult = true;
  int64_t FMaxParagraphs = kDefaultMaxParagraphs;
  int64_t FParaCount = 0;
  // Bands printed by formulas inside one another.
  int32_t FExecDepth = 0;
  // Records of bands with a data set printed in the current pass.
  int64_t FPassRecords = 0;
  TParams FParams;

  friend class TQuarnReportBand;
};

}  // namespace quarn
