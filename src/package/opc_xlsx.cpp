/*
 * Maps the parts of a spreadsheet package onto a tree of relationship items, for both writing and
 * reading. The workbook hangs off the root, sheets hang off the workbook, and drawings, tables and
 * pivot tables hang off a sheet. The workbook, sheet, drawing and table in use are remembered as
 * current items, and later calls take them as owners, so a parent has to be created or opened
 * before its children. Writers name a part, create its item and mostly hand the item back to be
 * filled. Readers find an item by type and usually by relationship id, then return its data as a
 * stream.
 */
#include "package/opc_xlsx.h"

#include "base/exception.h"
#include "base/format.h"
#include "package/opc_parts.h"

namespace quarn {

namespace {

// Each value is passed to ItemCreate together with the relationship type of the same part. The
// strings are written into the package, so they are format constants and not display text.
const char16_t* const kCtWorkbook =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char16_t* const kCtWorksheet =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char16_t* const kCtChartsheet =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.Chartsheet+xml";
const char16_t* const kCtSST =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char16_t* const kCtStyles = u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char16_t* const kCtConnections =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.connections+xml";
const char16_t* const kCtXLink =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml";
const char16_t* const kCtComments =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
const char16_t* const kCtTable = u"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
const char16_t* const kCtQueryTable =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml";
const char16_t* const kCtDrawing = u"application/vnd.openxmlformats-officedocument.drawing+xml";
const char16_t* const kCtChart = u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
const char16_t* const kCtChartStyle = u"application/vnd.ms-office.chartstyle+xml";
const char16_t* const kCtChartColors = u"application/vnd.ms-office.chartcolorstyle+xml";
const char16_t* const kCtPivotCacheDefinition =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml";
const char16_t* const kCtPivotCacheRecords =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml";
const char16_t* const kCtPivotTable =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml";
const char16_t* const kCtTheme = u"application/vnd.openxmlformats-officedocument.theme+xml";
const char16_t* const kCtCore = u"application/vnd.openxmlformats-package.core-properties+xml";
const char16_t* const kCtApp = u"application/vnd.openxmlformats-officedocument.extended-properties+xml";

}  // namespace

// The default content types are loaded at construction, so a new object can be written to without
// first reading a package.
TOPC_XLSX::TOPC_XLSX() {
  FContentTypes->SetDefaultXLSX();
  FAutoCheckout = true;
  FXmlns = kOPCRelationshipsNamespace;
}

// Opens the container and then locates the one workbook that the other read methods start from. A
// package with no office document part, or with more than one, is rejected here, so FWorkbook is
// set whenever this returns normally.
void TOPC_XLSX::OpenRead(TStream& stream, bool useAlternateZip) {
  // The current items are dropped before the base class loads the new package, so a failed open
  // does not leave them pointing at items of the previous one.
  FWorkbook = FCurrSheet = FCurrDrawing = FCurrTable = nullptr;
  TOPCContainer::OpenRead(stream, useAlternateZip);
  TOPCItemList books;
  FRoot->FindByType(opcrel::OfficeDocument, books, true);
  if (books.empty()) throw Exception("Can not find workbook in OPC");
  if (books.size() > 1) throw Exception("More than one workbook in OPC");
  FWorkbook = books[0];
  // No reader in this class asks for the calculation chain, so it is checked out here as soon as
  // the workbook is known. A workbook without one is accepted.
  if (TOPCItem* calc = FWorkbook->FindByType(opcrel::CalcChain)) calc->Checkout();
}

void TOPC_XLSX::OpenWrite(TStream& stream, bool useAlternateZip) {
  // The constructor has already loaded the defaults, so this refills the table only when it has
  // been emptied since. A table that still has entries is left as it is.
  if (FContentTypes->Count() == 0) FContentTypes->SetDefaultXLSX();
  TOPCContainer::OpenWrite(stream, useAlternateZip);
  // Numbering restarts, so the first printer settings part of this package is
  // printerSettings1.bin.
  FPrinterSettingsCount = 0;
}

void TOPC_XLSX::Close() {
  TOPCContainer::Close();
  // CreateWorkbook refuses to run while this pointer is set, so it must be reset before another
  // workbook can be created.
  FWorkbook = nullptr;
}

void TOPC_XLSX::Clear() {
  TOPCContainer::Clear();
  FResultList.clear();
  // These pointers refer to items of the tree that the base class has just cleared, so they must
  // not outlive it.
  FWorkbook = FCurrSheet = FCurrDrawing = FCurrTable = nullptr;
}

void TOPC_XLSX::CheckWorkbookOpen() const {
  if (!FWorkbook) throw Exception("OPC Workbook is not open.");
}

// Passes the item through unchanged, or throws with the given word in the message: "drawing" gives
// "OPC has no current drawing". Callers can therefore use the result directly as an owner.
TOPCItem* TOPC_XLSX::Require(TOPCItem* item, const char* what) const {
  if (!item) throw Exception(Format("OPC has no current %s", what));
  return item;
}

// May be called with no current sheet or with one that is already closed. The state test prevents
// a second ItemClose, and the pointer is reset in either case. CloseDrawing and CloseTable follow
// the same pattern.
void TOPC_XLSX::CloseSheet() {
  if (FCurrSheet && FCurrSheet->State() != opcsClosed) ItemClose(FCurrSheet);
  FCurrSheet = nullptr;
}

void TOPC_XLSX::CloseDrawing() {
  if (FCurrDrawing && FCurrDrawing->State() != opcsClosed) ItemClose(FCurrDrawing);
  FCurrDrawing = nullptr;
}

void TOPC_XLSX::CloseTable() {
  if (FCurrTable && FCurrTable->State() != opcsClosed) ItemClose(FCurrTable);
  FCurrTable = nullptr;
}

// --- writing -----------------------------------------------------------------------------------

TOPCItem* TOPC_XLSX::CreateWorkbook() {
  // One container holds one workbook, which matches the check OpenRead makes on a package it
  // loads.
  if (FWorkbook) throw Exception("OPC workbook is open");
  FWorkbook = ItemCreate(FRoot.get(), opcrel::OfficeDocument, u"xl/workbook.xml", kCtWorkbook);
  return FWorkbook;
}

// The target is relative to the folder of the workbook part, xl/workbook.xml, so index 3 gives
// worksheets/sheet3.xml, which is xl/worksheets/sheet3.xml in the package. The new item becomes
// the current sheet, which CreatePivotTable uses as its owner.
TOPCItem* TOPC_XLSX::CreateSheet(int32_t index) {
  CheckWorkbookOpen();
  FCurrSheet =
      ItemCreate(FWorkbook, opcrel::Worksheet, Format(u"worksheets/sheet%d.xml", index), kCtWorksheet);
  return FCurrSheet;
}

// Chart sheets have their own folder, so chartsheets/sheet1.xml and worksheets/sheet1.xml can
// exist side by side. Both kinds share the current sheet pointer.
TOPCItem* TOPC_XLSX::CreateChartSheet(int32_t index) {
  CheckWorkbookOpen();
  FCurrSheet =
      ItemCreate(FWorkbook, opcrel::Chartsheet, Format(u"chartsheets/sheet%d.xml", index), kCtChartsheet);
  return FCurrSheet;
}

TOPCItem* TOPC_XLSX::CreateSST() {
  CheckWorkbookOpen();
  return ItemCreate(FWorkbook, opcrel::SharedStrings, u"sharedStrings.xml", kCtSST);
}

TOPCItem* TOPC_XLSX::CreateStyles() {
  CheckWorkbookOpen();
  return ItemCreate(FWorkbook, opcrel::Styles, u"styles.xml", kCtStyles);
}

TOPCItem* TOPC_XLSX::CreateConnections() {
  CheckWorkbookOpen();
  return ItemCreate(FWorkbook, opcrel::Connections, u"connections.xml", kCtConnections);
}

TOPCItem* TOPC_XLSX::CreateXLink(int32_t index) {
  CheckWorkbookOpen();
  return ItemCreate(FWorkbook, opcrel::ExternalLink, Format(u"externalLinks/externalLink%d.xml", index),
                    kCtXLink);
}

// The file name becomes the target of an external relationship, so no part is added to this
// package for it. The owner is normally the item returned by CreateXLink.
TOPCItem* TOPC_XLSX::CreateXLinkPath(TOPCItem* owner, UStringView fileName) {
  return ItemCreateExternal(owner, opcrel::ExternalLinkPath, fileName);
}

TOPCItem* TOPC_XLSX::CreateHyperlink(TOPCItem* owner, UStringView target) {
  return ItemCreateExternal(owner, opcrel::Hyperlink, target);
}

// The leading "../" steps out of the sheet's folder: from xl/worksheets/sheet1.xml, index 1 leads
// to xl/comments1.xml.
TOPCItem* TOPC_XLSX::CreateComment(TOPCItem* owner, int32_t index) {
  return ItemCreate(owner, opcrel::Comments, Format(u"../comments%d.xml", index), kCtComments);
}

// Tables are numbered across the whole workbook and not per sheet. Two tables on the first sheet
// and one on the second become table1.xml, table2.xml and table3.xml.
TOPCItem* TOPC_XLSX::CreateTable(TOPCItem* owner) {
  ++FTableCount;
  return ItemCreate(owner, opcrel::Table, Format(u"../tables/table%d.xml", FTableCount), kCtTable);
}

TOPCItem* TOPC_XLSX::CreateQueryTable(TOPCItem* owner) {
  ++FQueryTableCount;
  return ItemCreate(owner, opcrel::QueryTable, Format(u"../queryTables/queryTable%d.xml", FQueryTableCount),
                    kCtQueryTable);
}

// Makes the new drawing current. CreateImage and CreateChart attach to it, so finish one drawing's
// images and charts before creating the next.
TOPCItem* TOPC_XLSX::CreateDrawing(TOPCItem* owner, int32_t index) {
  FCurrDrawing = ItemCreate(owner, opcrel::Drawing, Format(u"../drawings/drawing%d.xml", index), kCtDrawing);
  return FCurrDrawing;
}

TOPCItem* TOPC_XLSX::CreateVmlDrawing(TOPCItem* owner, int32_t index) {
  return ItemCreate(owner, opcrel::VmlDrawing, Format(u"../drawings/vmlDrawing%d.vml", index), u"");
}

// Adds an image to the current drawing and throws if there is none. The image's content type is
// registered once per file extension, not for each part.
TOPCItem* TOPC_XLSX::CreateImage(int32_t index, UStringView imageExt) {
  TOPCItem* item = ItemCreate(Require(FCurrDrawing, "drawing"), opcrel::Image,
                              Format(u"../media/image%d.%s", index, UString(imageExt)), u"");
  UString lower = LowerCase(imageExt);
  // Extensions are compared in lower case, so "PNG" and "png" share one default entry while the
  // part name keeps the spelling it was given. A negative result means the extension is not
  // registered yet. An empty extension registers nothing.
  if (!lower.empty() && FContentTypes->FindDefault(lower) < 0)
    FContentTypes->AddDefault(lower, ImageContentType(lower));
  return item;
}

// The counter is advanced before the name is built, so the first chart is chart1.xml.
// CreateChartStyle and CreateChartColors reuse the same number.
TOPCItem* TOPC_XLSX::CreateChart() {
  ++FChartCount;
  return ItemCreate(Require(FCurrDrawing, "drawing"), opcrel::Chart,
                    Format(u"../charts/chart%d.xml", FChartCount), kCtChart);
}

// Takes the number of the chart created last: after the second CreateChart this gives style2.xml,
// next to chart2.xml. Call it before the next CreateChart, or the style gets the number of the
// wrong chart. The same holds for CreateChartColors.
TOPCItem* TOPC_XLSX::CreateChartStyle(TOPCItem* owner) {
  return ItemCreate(owner, opcrel::ChartStyle, Format(u"style%d.xml", FChartCount), kCtChartStyle);
}

TOPCItem* TOPC_XLSX::CreateChartColors(TOPCItem* owner) {
  return ItemCreate(owner, opcrel::ChartColorStyle, Format(u"colors%d.xml", FChartCount), kCtChartColors);
}

TOPCItem* TOPC_XLSX::CreatePivotCacheDefinition(TOPCItem* owner, int32_t index) {
  // A null owner stands for the workbook, and only then does the workbook have to be open.
  if (!owner) {
    CheckWorkbookOpen();
    owner = FWorkbook;
  }
  return ItemCreate(owner, opcrel::PivotCacheDefinition,
                    Format(u"pivotCache/pivotCacheDefinition%d.xml", index), kCtPivotCacheDefinition);
}

// The target has no folder because the records sit beside their definition: a definition in
// xl/pivotCache leads to xl/pivotCache/pivotCacheRecords1.xml.
TOPCItem* TOPC_XLSX::CreatePivotCacheRecords(TOPCItem* owner, int32_t index) {
  return ItemCreate(owner, opcrel::PivotCacheRecords, Format(u"pivotCacheRecords%d.xml", index),
                    kCtPivotCacheRecords);
}

TOPCItem* TOPC_XLSX::CreatePivotTable() {
  ++FPivotTableCount;
  return ItemCreate(Require(FCurrSheet, "sheet"), opcrel::PivotTable,
                    Format(u"../pivotTables/pivotTable%d.xml", FPivotTableCount), kCtPivotTable);
}

UString TOPC_XLSX::WritePrinterSettings(TOPCItem* owner, TStream& stream) {
  ++FPrinterSettingsCount;
  TOPCItem* item =
      ItemCreate(owner, opcrel::PrinterSettings,
                 Format(u"../printerSettings/printerSettings%d.bin", FPrinterSettingsCount), u"");
  // The data is complete in the stream, so the item can be written and closed in one go. The
  // caller needs only the id, to refer to the part from the sheet's XML.
  ItemWrite(item, stream);
  ItemClose(item);
  return item->GetId();
}

// The stream is written at once, but ItemClose is not called here, unlike in WritePrinterSettings.
// The item is returned to the caller. AddDocPropsCore and AddDocPropsApp behave the same way.
TOPCItem* TOPC_XLSX::AddTheme(TStream& stream, int32_t index) {
  CheckWorkbookOpen();
  TOPCItem* item = ItemCreate(FWorkbook, opcrel::Theme, Format(u"theme/theme%d.xml", index), kCtTheme);
  ItemWrite(item, stream);
  return item;
}

// Document properties belong to the package and not to the workbook, so the owner is the root and
// no workbook has to be open.
TOPCItem* TOPC_XLSX::AddDocPropsCore(TStream& stream) {
  TOPCItem* item = ItemCreate(FRoot.get(), opcrel::CoreProperties, u"docProps/core.xml", kCtCore);
  ItemWrite(item, stream);
  return item;
}

TOPCItem* TOPC_XLSX::AddDocPropsApp(TStream& stream) {
  TOPCItem* item = ItemCreate(FRoot.get(), opcrel::ExtendedProperties, u"docProps/app.xml", kCtApp);
  ItemWrite(item, stream);
  return item;
}

// --- reading -----------------------------------------------------------------------------------

std::unique_ptr<TStream> TOPC_XLSX::StreamAndClose(TOPCItem* item) {
  std::unique_ptr<TStream> s;
  try {
    s = ItemOpenStream(item);
  } catch (...) {
    // The item must not stay open when its stream cannot be obtained, so it is closed before the
    // exception is passed on.
    if (item->State() != opcsClosed) ItemClose(item);
    throw;
  }
  if (item->State() != opcsClosed) ItemClose(item);
  return s;
}

// Used for parts that occur at most once under their owner and may be absent. A missing owner and
// a missing part both give nullptr, which callers have to test for.
std::unique_ptr<TStream> TOPC_XLSX::ReadSingle(TOPCItem* owner, UStringView type) {
  if (!owner) return nullptr;
  TOPCItem* item = ItemOpenRead(owner, type);
  return item ? StreamAndClose(item) : nullptr;
}

// Used for parts that another part refers to by id, where absence is an error. A null owner is
// reported the same way, so ReadTable with no current sheet also throws "Can not find Table in
// OPC". The returned item is open, and the caller has to close it.
TOPCItem* TOPC_XLSX::OpenById(TOPCItem* owner, UStringView type, UStringView id, const UString& missing) {
  TOPCItem* item = owner ? ItemOpenRead(owner, type, id) : nullptr;
  if (!item) throw Exception(missing);
  return item;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadItemData(TOPCItem* item) { return ItemOpenStream(item); }

std::unique_ptr<TStream> TOPC_XLSX::ReadAny(TOPCItem* item) {
  // The item was not obtained through ItemOpenRead, so its state is set to reading by hand before
  // the stream is requested.
  item->SetState(opcsRead);
  return StreamAndClose(item);
}

std::unique_ptr<TStream> TOPC_XLSX::ReadWorkbook() {
  // Replaces the pointer found by OpenRead. If no workbook is found it becomes null, and
  // ReadStyles, ReadSST and ReadConnections then return nullptr too.
  FWorkbook = ItemOpenRead(FRoot.get(), opcrel::OfficeDocument);
  return FWorkbook ? StreamAndClose(FWorkbook) : nullptr;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadStyles() { return ReadSingle(FWorkbook, opcrel::Styles); }
std::unique_ptr<TStream> TOPC_XLSX::ReadSST() { return ReadSingle(FWorkbook, opcrel::SharedStrings); }
std::unique_ptr<TStream> TOPC_XLSX::ReadConnections() { return ReadSingle(FWorkbook, opcrel::Connections); }
std::unique_ptr<TStream> TOPC_XLSX::ReadDocPropsCore() {
  return ReadSingle(FRoot.get(), opcrel::CoreProperties);
}
std::unique_ptr<TStream> TOPC_XLSX::ReadDocPropsApp() {
  return ReadSingle(FRoot.get(), opcrel::ExtendedProperties);
}

std::unique_ptr<TStream> TOPC_XLSX::ReadComments(UStringView sheetId) {
  TOPCItem* sheet = FWorkbook ? ItemOpenRead(FWorkbook, opcrel::Worksheet, sheetId) : nullptr;
  if (!sheet) return nullptr;
  // The sheet is opened only to reach its relationships. It is closed before the comments are
  // read, and its item still serves as the owner. The current sheet is not changed.
  ItemClose(sheet);
  return ReadSingle(sheet, opcrel::Comments);
}

// The sheet item stays open and current, so its drawings, tables and pivot tables can be read by
// id. End with CloseSheet. If the id is not found, the exception comes before the assignment and
// the previous current sheet is kept.
std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadSheet(UStringView id) {
  FCurrSheet = OpenById(FWorkbook, opcrel::Worksheet, id, u"Can not find worksheet in OPC");
  return ItemOpenStream(FCurrSheet);
}

std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadChartSheet(UStringView id) {
  FCurrSheet = OpenById(FWorkbook, opcrel::Chartsheet, id, u"Can not find worksheet in OPC");
  return ItemOpenStream(FCurrSheet);
}

// The id is looked up in the current sheet, so a sheet or chart sheet must have been opened first.
// The drawing then serves as owner for its images and charts until CloseDrawing.
std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadDrawing(UStringView id) {
  FCurrDrawing = OpenById(FCurrSheet, opcrel::Drawing, id, u"Can not find Drawing in OPC");
  return ItemOpenStream(FCurrDrawing);
}

std::unique_ptr<TStream> TOPC_XLSX::ReadTable(UStringView id) {
  FCurrTable = OpenById(FCurrSheet, opcrel::Table, id, u"Can not find Table in OPC");
  return ItemOpenStream(FCurrTable);
}

std::unique_ptr<TStream> TOPC_XLSX::ReadDrawingMedia(UStringView id, UString& target) {
  TOPCItem* item = OpenById(FCurrDrawing, opcrel::Image, id, u"Can not find Image in OPC");
  // Set before the stream is opened. If the id is unknown, OpenById throws first and the caller's
  // string is left unchanged.
  target = item->GetTarget();
  return StreamAndClose(item);
}

std::unique_ptr<TStream> TOPC_XLSX::ReadVmlDrawing(UStringView id) {
  return StreamAndClose(OpenById(FCurrSheet, opcrel::VmlDrawing, id,
                                 Format(u"Can not find VmlDrawing %s in OPC", UString(id))));
}

// Unlike the other look-ups by id on a sheet, this one returns nullptr for a missing part, so a
// sheet can be loaded without its printer settings.
std::unique_ptr<TStream> TOPC_XLSX::ReadPrinterSettings(UStringView id) {
  TOPCItem* item = FCurrSheet ? ItemOpenRead(FCurrSheet, opcrel::PrinterSettings, id) : nullptr;
  return item ? StreamAndClose(item) : nullptr;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadXLink(UStringView id) {
  return StreamAndClose(OpenById(FWorkbook, opcrel::ExternalLink, id, u"Can not find ExternalLink in OPC"));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadChart(UStringView id) {
  return StreamAndClose(OpenById(FCurrDrawing, opcrel::Chart, id, u"Can not find Chart in OPC"));
}

// Differs from ReadChart in leaving the chart open and returning the item. That item is the owner
// ReadChartStyle and ReadChartColors need, and ReadItemData gives its XML. The caller closes it.
TOPCItem* TOPC_XLSX::FindAndOpenChart(UStringView id) {
  return OpenById(FCurrDrawing, opcrel::Chart, id, u"Can not find Chart in OPC");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadChartStyle(TOPCItem* chart, UStringView id) {
  return StreamAndClose(
      OpenById(chart, opcrel::ChartStyle, id, Format(u"Can not find chartStyle %s in OPC", UString(id))));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadChartColors(TOPCItem* chart, UStringView id) {
  return StreamAndClose(OpenById(chart, opcrel::ChartColorStyle, id,
                                 Format(u"Can not find chartColorStyle %s in OPC", UString(id))));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadPivotCacheDefinition(UStringView id) {
  return StreamAndClose(OpenById(FWorkbook, opcrel::PivotCacheDefinition, id,
                                 Format(u"Can not find pivotCacheDefintion %s in OPC", UString(id))));
}

// Goes down two levels: ownerId selects the definition among the workbook's relationships, then id
// selects the records among the definition's own. Ids are unique only within one owner, so both
// may be "rId1" and still mean different parts.
std::unique_ptr<TStream> TOPC_XLSX::ReadPivotCacheRecords(UStringView ownerId, UStringView id) {
  TOPCItem* def = OpenById(FWorkbook, opcrel::PivotCacheDefinition, ownerId,
                           Format(u"Can not find pivotCacheDefintion %s in OPC", UString(ownerId)));
  ItemClose(def);
  return StreamAndClose(OpenById(def, opcrel::PivotCacheRecords, id,
                                 Format(u"Can not find pivotCacheRecords %s in OPC", UString(id))));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadPivotTable(UStringView id) {
  TOPCItem* item =
      OpenById(FCurrSheet, opcrel::PivotTable, id, Format(u"Can not find pivotTable %s in OPC", UString(id)));
  item->CheckoutAll();
  return StreamAndClose(item);
}

std::unique_ptr<TStream> TOPC_XLSX::ReadQueryTable() {
  if (!FCurrTable) return nullptr;
  TOPCItem* item = FCurrTable->Find(FCurrTable->GetId());
  if (!item || item->Type_() != opcrel::QueryTable) return nullptr;
  item->SetState(opcsRead);
  return StreamAndClose(item);
}

// --- look-ups ----------------------------------------------------------------------------------

TOPCItem* TOPC_XLSX::FindSheet(int32_t index) {
  return FWorkbook ? FWorkbook->FindByTarget(Format(u"worksheets/sheet%d.xml", index)) : nullptr;
}

TOPCItem* TOPC_XLSX::FindSheetBin(int32_t index) {
  return FWorkbook ? FWorkbook->FindByTarget(Format(u"worksheets/sheet%d.bin", index)) : nullptr;
}

// Returns an empty string for a null sheet as well as for a sheet with no such part, so callers
// can test the result alone.
UString TOPC_XLSX::SingleId(TOPCItem* sheet, UStringView type) {
  TOPCItem* item = sheet ? sheet->FindByType(type) : nullptr;
  return item ? item->GetId() : UString();
}

UString TOPC_XLSX::FindDrawingId(TOPCItem* sheet) { return SingleId(sheet, opcrel::Drawing); }
UString TOPC_XLSX::FindVmlDrawingId(TOPCItem* sheet) { return SingleId(sheet, opcrel::VmlDrawing); }
UString TOPC_XLSX::FindPrinterSettingsId(TOPCItem* sheet) { return SingleId(sheet, opcrel::PrinterSettings); }

// Looks for one particular VML drawing by its number, so index 2 matches
// ../drawings/vmlDrawing2.vml. FindVmlDrawingId goes by relationship type alone.
UString TOPC_XLSX::FindPictureId(TOPCItem* sheet, int32_t index) {
  TOPCItem* item = sheet ? sheet->FindByTarget(Format(u"../drawings/vmlDrawing%d.vml", index)) : nullptr;
  return item ? item->GetId() : UString();
}

UString TOPC_XLSX::FindTableId(TOPCItem* sheet, UStringView target) {
  TOPCItem* item = sheet ? sheet->FindByTarget(target) : nullptr;
  return item ? item->GetId() : UString();
}

UString TOPC_XLSX::FindSheetItemTarget(UStringView sheetId, UStringView itemId) {
  TOPCItem* sheet = FWorkbook ? FWorkbook->Find(sheetId) : nullptr;
  if (!sheet) throw Exception("Can not find worksheet in OPC");
  return sheet->FindTarget(itemId);
}

// An unknown id gives false and not an exception, so false does not prove that a worksheet with
// this id exists.
bool TOPC_XLSX::SheetIsChartSheet(UStringView id) {
  TOPCItem* sheet = FWorkbook ? FWorkbook->Find(id) : nullptr;
  return sheet && sheet->Type_() == opcrel::Chartsheet;
}

// Ids are appended and the list is not cleared first. The result reflects the whole list, so a
// list that already has entries gives true even when the drawing has no images. Pass an empty
// list.
bool TOPC_XLSX::GetDrawingImages(TStringList& list) {
  if (FCurrDrawing) {
    TOPCItemList items;
    FCurrDrawing->FindByType(opcrel::Image, items, true);
    for (TOPCItem* i : items) list.Add(i->GetId());
  }
  return list.Count() > 0;
}

bool TOPC_XLSX::GetSheetPivotTables(TStringList& list) {
  if (FCurrSheet) {
    TOPCItemList items;
    FCurrSheet->FindByType(opcrel::PivotTable, items, true);
    for (TOPCItem* i : items) list.Add(i->GetId());
  }
  return list.Count() > 0;
}

}  // namespace quarn
