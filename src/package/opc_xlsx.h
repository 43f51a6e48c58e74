// The package map of a spreadsheet (XLSX) package: workbook, sheets, drawings, charts, tables,
// pivot parts and their companions in the relationship tree.
#pragma once

#include <memory>

#include "base/string_list.h"
#include "package/opc_docx.h"

namespace quarn {

// One object serves both directions: after OpenWrite the Create and Add methods build the tree,
// and after OpenRead the Read and Find methods walk it. Item pointers handed out are not for the
// caller to delete, whereas the streams returned by readers belong to the caller.
class TOPC_XLSX : public TOPCContainer {
 public:
  TOPC_XLSX();

  void OpenRead(TStream& stream, bool useAlternateZip = false) override;
  void OpenWrite(TStream& stream, bool useAlternateZip = false) override;
  void Close() override;
  void Clear() override;

  // Raises "OPC Workbook is not open." when there is no workbook.
  void CheckWorkbookOpen() const;
  // Call this when done with a sheet and before making another one current, because creating or
  // opening a sheet overwrites the pointer without closing the old item.
  void CloseSheet();
  void CloseDrawing();
  void CloseTable();

  // --- writing ---
  TOPCItem* CreateWorkbook();
  // The index becomes part of the part name, so it must differ for every worksheet in the package.
  TOPCItem* CreateSheet(int32_t index);
  TOPCItem* CreateChartSheet(int32_t index);
  TOPCItem* CreateSST();
  TOPCItem* CreateStyles();
  TOPCItem* CreateConnections();
  TOPCItem* CreateXLink(int32_t index);
  TOPCItem* CreateXLinkPath(TOPCItem* owner, UStringView fileName);
  TOPCItem* CreateHyperlink(TOPCItem* owner, UStringView target);
  TOPCItem* CreateComment(TOPCItem* owner, int32_t index);
  // Takes no index because the class numbers tables itself. The same goes for query tables,
  // charts, pivot tables and printer settings.
  TOPCItem* CreateTable(TOPCItem* owner);
  TOPCItem* CreateQueryTable(TOPCItem* owner);
  TOPCItem* CreateDrawing(TOPCItem* owner, int32_t index);
  TOPCItem* CreateVmlDrawing(TOPCItem* owner, int32_t index);
  // Attaches to the current drawing, so CreateDrawing has to come first. CreateChart has the same
  // requirement.
  TOPCItem* CreateImage(int32_t index, UStringView imageExt);
  TOPCItem* CreateChart();
  TOPCItem* CreateChartStyle(TOPCItem* owner);
  TOPCItem* CreateChartColors(TOPCItem* owner);
  TOPCItem* CreatePivotCacheDefinition(TOPCItem* owner, int32_t index);
  TOPCItem* CreatePivotCacheRecords(TOPCItem* owner, int32_t index);
  TOPCItem* CreatePivotTable();
  // Stores the stream at once, closes the item and returns its relationship id.
  UString WritePrinterSettings(TOPCItem* owner, TStream& stream);
  TOPCItem* AddTheme(TStream& stream, int32_t index);
  TOPCItem* AddDocPropsCore(TStream& stream);
  TOPCItem* AddDocPropsApp(TStream& stream);

  // --- reading ---
  std::unique_ptr<TStream> ReadItemData(TOPCItem* item);
  // For an item the caller already holds. It must not be null, and it is closed again on return.
  std::unique_ptr<TStream> ReadAny(TOPCItem* item);
  std::unique_ptr<TStream> ReadWorkbook();
  std::unique_ptr<TStream> ReadStyles();
  std::unique_ptr<TStream> ReadSST();
  std::unique_ptr<TStream> ReadConnections();
  std::unique_ptr<TStream> ReadDocPropsCore();
  std::unique_ptr<TStream> ReadDocPropsApp();
  std::unique_ptr<TStream> ReadComments(UStringView sheetId);
  // For worksheets only. An id that belongs to a chart sheet needs OpenAndReadChartSheet, and
  // SheetIsChartSheet tells the two apart beforehand.
  std::unique_ptr<TStream> OpenAndReadSheet(UStringView id);
  std::unique_ptr<TStream> OpenAndReadChartSheet(UStringView id);
  std::unique_ptr<TStream> OpenAndReadDrawing(UStringView id);
  std::unique_ptr<TStream> ReadTable(UStringView id);
  std::unique_ptr<TStream> ReadDrawingMedia(UStringView id, UString& target);
  std::unique_ptr<TStream> ReadVmlDrawing(UStringView id);
  std::unique_ptr<TStream> ReadPrinterSettings(UStringView id);
  std::unique_ptr<TStream> ReadXLink(UStringView id);
  std::unique_ptr<TStream> ReadChart(UStringView id);
  TOPCItem* FindAndOpenChart(UStringView id);
  // The chart argument is the item returned by FindAndOpenChart.
  std::unique_ptr<TStream> ReadChartStyle(TOPCItem* chart, UStringView id);
  std::unique_ptr<TStream> ReadChartColors(TOPCItem* chart, UStringView id);
  std::unique_ptr<TStream> ReadPivotCacheDefinition(UStringView id);
  std::unique_ptr<TStream> ReadPivotCacheRecords(UStringView ownerId, UStringView id);
  std::unique_ptr<TStream> ReadPivotTable(UStringView id);
  // The queryTable relationship of the current table whose id equals the table's own
  // relationship id; nullptr when there is none.
  std::unique_ptr<TStream> ReadQueryTable();

  // --- look-ups ---
  TOPCItem* FindSheet(int32_t index);
  TOPCItem* FindSheetBin(int32_t index);
  UString FindDrawingId(TOPCItem* sheet);
  UString FindVmlDrawingId(TOPCItem* sheet);
  UString FindPrinterSettingsId(TOPCItem* sheet);
  UString FindPictureId(TOPCItem* sheet, int32_t index);
  UString FindTableId(TOPCItem* sheet, UStringView target);
  // Throws when sheetId is unknown, unlike the other Find methods here, which return an empty
  // result.
  UString FindSheetItemTarget(UStringView sheetId, UStringView itemId);
  bool SheetIsChartSheet(UStringView id);
  bool GetDrawingImages(TStringList& list);
  bool GetSheetPivotTables(TStringList& list);

  TOPCItem* Workbook() const { return FWorkbook; }
  TOPCItem* CurrSheet() const { return FCurrSheet; }
  TOPCItem* CurrDrawing() const { return FCurrDrawing; }
  TOPCItem* CurrTable() const { return FCurrTable; }
  const TOPCItemList& ResultList() const { return FResultList; }

 private:
  std::unique_ptr<TStream> StreamAndClose(TOPCItem* item);
  std::unique_ptr<TStream> ReadSingle(TOPCItem* owner, UStringView type);
  // The missing argument is the full exception text, which callers build even when the part is
  // found.
  TOPCItem* OpenById(TOPCItem* owner, UStringView type, UStringView id, const UString& missing);
  TOPCItem* Require(TOPCItem* item, const char* what) const;
  UString SingleId(TOPCItem* sheet, UStringView type);

  TOPCItemList FResultList;
  // The four item pointers do not own what they point to: this class never deletes them, and Clear
  // resets them along with the tree.
  TOPCItem* FWorkbook = nullptr;
  TOPCItem* FCurrSheet = nullptr;
  TOPCItem* FCurrDrawing = nullptr;
  TOPCItem* FCurrTable = nullptr;
  // The counters hold the last number given out and are advanced before use, so zero means none
  // yet and the first part gets number 1.
  int32_t FPrinterSettingsCount = 0;
  int32_t FChartCount = 0;
  int32_t FTableCount = 0;
  int32_t FQueryTableCount = 0;
  int32_t FPivotTableCount = 0;
};

}  // namespace quarn
