/*
 * Checks the typed layers over the container, TOPC_DOCX for documents and TOPC_XLSX for workbooks,
 * mostly by writing a package to memory and reading it back. The output of WriteSkeleton is
 * examined three ways: as raw ZIP entries, through TOPC_DOCX again, and by Python's zipfile. Many
 * calls depend on a current part: creating or reading a header or drawing sets it, and images and
 * charts are attached to it. Searches share one ResultList, and each search replaces the result of
 * the one before. The last tests read packages that these classes did not write.
 */
#include "package/opc_docx.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "package/opc_parts.h"
#include "package/opc_xlsx.h"
#include "package/zip_test_util.h"

namespace quarn {
namespace {

using namespace ziptest;

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

std::string ReadAllOf(std::unique_ptr<TStream> s) { return s ? s->ReadAll() : std::string("(null)"); }

// Opens, fills and closes the part in one go, so that it is complete before the next one is begun.
// The item must have been created for writing, and can be stored only once.
void Put(TOPC_DOCX& opc, TOPCItem* item, const std::string& content) {
  auto s = opc.ItemCreateStream(item);
  s->WriteBuffer(content);
  opc.ItemCloseStream(item, std::move(s));
}

// A DOCX skeleton as the package manager writes one.
std::string WriteSkeleton() {
  TMemoryStream out;
  TOPC_DOCX opc;
  opc.OpenWrite(out);
  TOPCItem* doc = opc.CreateDocument();
  // A package has one main document, so the second call is refused.
  EXPECT_THROW(opc.CreateDocument(), Exception);
  Put(opc, doc, "<w:document/>");
  Put(opc, opc.CreateStyles(), "<w:styles/>");
  // The one props stream supplies four parts in turn, and those read back later must each hold its
  // full text.
  TBytesStream png("PNG"), jpg("JPG"), tif("TIF"), props("<props/>");
  opc.AddImage(1, u"png", &png);  // below the main document
  TOPCItem* header = opc.CreateHeader(1);
  Put(opc, header, "<w:hdr/>");
  opc.AddImage(2, u"jpg", &jpg);     // the current part is the header
  opc.AddImage(1, u"png", nullptr);  // a later use of the picture stored before: only a relation
  opc.ItemClose(header);
  // Closing the header also clears the current part, so the TIF image further down goes below the
  // main document again.
  EXPECT_EQ(opc.CurrItem(), nullptr);
  TOPCItem* footer = opc.CreateFooter(1);
  Put(opc, footer, "<w:ftr/>");
  opc.ItemClose(footer);
  // The upper-case extension is registered as tif, in lower case.
  opc.AddImage(3, u"TIF", &tif);
  opc.AddSettings(props);
  opc.AddTheme(props);
  opc.AddDocPropsCore(props);
  opc.AddDocPropsApp(props);
  // Added last on purpose for the reading test, which expects the hyperlink to be the document's
  // last child.
  doc->AddNewExternal(opcrel::Hyperlink, u"https://example.org/");
  // The content types and relationships are written now, so the output is complete only from here
  // on.
  opc.Close();
  return out.DataString();
}

TEST(OPCDocx, SkeletonContentTypesAndRelationships) {
  std::string z = WriteSkeleton();
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  std::string types = ReadEntry(zip, zip.Find(u"[Content_Types].xml"));
  std::vector<std::string> order;
  // The search text is 20 characters long, so p + 20 is the first letter of the extension and the
  // next quote ends it. The nine preset extensions come first, then jpg and tif in order of first
  // use; png was preset and adds nothing.
  for (size_t p = types.find("<Default Extension=\""); p != std::string::npos;
       p = types.find("<Default Extension=\"", p + 1))
    order.push_back(types.substr(p + 20, types.find('"', p + 20) - p - 20));
  EXPECT_EQ(order, (std::vector<std::string>{"rels", "xml", "jpeg", "png", "bmp", "wmf", "emf", "gif", "tiff",
                                             "jpg", "tif"}));
  EXPECT_NE(types.find("<Default Extension=\"jpg\" ContentType=\"image/jpeg\""), std::string::npos);
  EXPECT_NE(types.find("<Default Extension=\"tif\" ContentType=\"image/tiff\""), std::string::npos);
  size_t overrides = 0;
  for (size_t p = types.find("<Override"); p != std::string::npos; p = types.find("<Override", p + 1))
    ++overrides;
  EXPECT_EQ(overrides, 8u);  // document, styles, header, footer, settings, theme, core, app; no images
  EXPECT_EQ(types.find("media/"), std::string::npos);
  EXPECT_NE(types.find("PartName=\"/word/theme/theme1.xml\""), std::string::npos);
  EXPECT_GE(zip.Find(u"word/_rels/header1.xml.rels"), 0);
  EXPECT_EQ(zip.Find(u"word/_rels/footer1.xml.rels"), -1);  // no relationships, no part
  std::string headerRels = ReadEntry(zip, zip.Find(u"word/_rels/header1.xml.rels"));
  EXPECT_NE(headerRels.find("Target=\"media/image2.jpg\""), std::string::npos) << headerRels;
  // The picture was stored for the main document, yet the header needs a relationship of its own
  // to use it.
  EXPECT_NE(headerRels.find("Target=\"media/image1.png\""), std::string::npos) << headerRels;
}

TEST(OPCDocx, SkeletonReadsBack) {
  TBytesStream in(WriteSkeleton());
  TOPC_DOCX opc;
  opc.OpenRead(in);
  ASSERT_NE(opc.Document(), nullptr);
  EXPECT_EQ(ReadAllOf(opc.ReadDocument()), "<w:document/>");
  EXPECT_EQ(ReadAllOf(opc.ReadStyles()), "<w:styles/>");
  EXPECT_EQ(ReadAllOf(opc.ReadSettings()), "<props/>");
  EXPECT_EQ(ReadAllOf(opc.ReadTheme()), "<props/>");
  EXPECT_EQ(ReadAllOf(opc.ReadDocPropsCore()), "<props/>");
  // An optional part that is absent gives null, not an exception.
  EXPECT_EQ(opc.ReadNumbering(), nullptr);
  EXPECT_EQ(opc.ReadFootnotes(), nullptr);
  ASSERT_TRUE(opc.FindHeaders());
  ASSERT_EQ(opc.ResultList().size(), 1u);
  // The id is copied out at once because FindFooters refills the same ResultList.
  UString headerId = opc.ResultList()[0]->GetId();
  ASSERT_TRUE(opc.FindFooters());
  UString footerId = opc.ResultList()[0]->GetId();
  EXPECT_EQ(ReadAllOf(opc.ReadHeader(headerId)), "<w:hdr/>");
  EXPECT_NE(opc.CurrItem(), nullptr);
  // The id exists but belongs to a footer, so the type check raises an error. An unknown id, as in
  // the next case, gives null and leaves no current part.
  EXPECT_EQ(MessageOf([&] { opc.ReadHeader(footerId); }),
            "OPC Item is not of excpected type \"" + S(opcrel::Header) + "\"");
  EXPECT_EQ(opc.ReadHeader(u"rId77"), nullptr);
  EXPECT_EQ(opc.CurrItem(), nullptr);
  ASSERT_TRUE(opc.ReadHeaderFooterImages());
  // The header refers to two pictures, and the JPG comes first because its relationship was made
  // first.
  EXPECT_EQ(opc.ResultList().size(), 2u);
  EXPECT_EQ(ReadAllOf(opc.ItemOpenStream(opc.ResultList()[0])), "JPG");
  ASSERT_TRUE(opc.ReadDocImages());
  EXPECT_EQ(opc.ResultList().size(), 2u);  // png and tif
  TStringList links;
  // The links are appended, so an entry already in the list keeps its place. Each new one has the
  // form id;target.
  links.Add(u"kept");
  EXPECT_TRUE(opc.ReadHyperlinks(links));
  ASSERT_EQ(links.Count(), 2);
  EXPECT_EQ(S(links[1]),
            S(opc.Document()->Items(opc.Document()->Count() - 1)->GetId()) + ";https://example.org/");
}

TEST(OPCDocx, MainDocumentMustBeUnique) {
  const std::string types = "<Types><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
  // The targets d1.xml and so on have no entries in the ZIP. Opening needs only the relationships,
  // so the sole thing that varies is how many main documents are declared.
  auto rels = [](int n) {
    std::string x = "<Relationships>";
    for (int i = 1; i <= n; ++i)
      x += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"" + S(opcrel::OfficeDocument) +
           "\" Target=\"d" + std::to_string(i) + ".xml\"/>";
    return x + "</Relationships>";
  };
  for (auto [n, message] :
       {std::pair{0, "Can not find document in OPC"}, {2, "More than one document in OPC"}}) {
    TBytesStream in(MakeZip({{u"[Content_Types].xml", types}, {u"_rels/.rels", rels(n)}}));
    TOPC_DOCX opc;
    EXPECT_EQ(MessageOf([&] { opc.OpenRead(in); }), message);
  }
  // A package without hyperlinks leaves the list as it was.
  TBytesStream in(MakeZip({{u"[Content_Types].xml", types}, {u"_rels/.rels", rels(1)}}));
  TOPC_DOCX opc;
  opc.OpenRead(in);
  TStringList links;
  EXPECT_FALSE(opc.ReadHyperlinks(links));
  EXPECT_EQ(links.Count(), 0);
}

// Clear must bring the default content types back rather than leave the list empty. Without the
// rels entry the relationship parts of the written package would have no content type.
TEST(OPCDocx, WritingAfterClearKeepsTheDefaults) {
  TOPC_DOCX opc;
  opc.Clear();
  TMemoryStream out;
  opc.OpenWrite(out);
  opc.CreateDocument();
  opc.Close();
  TBytesStream in(out.DataString());
  TXLSZipArchive zip;
  zip.OpenRead(in);
  EXPECT_NE(ReadEntry(zip, zip.Find(u"[Content_Types].xml")).find("Extension=\"rels\""), std::string::npos);
}

TEST(OPCDocx, SkeletonOpensInPythonZipfile) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  auto path = std::filesystem::temp_directory_path() / ("quarn_docx_" + std::to_string(getpid()) + ".docx");
  WriteFileBytes(path.string(), WriteSkeleton());
  // The script is in single quotes for the shell, so its own string uses double quotes. testzip
  // reads every entry, checks its CRC and returns None if all match. Error output is merged in, so
  // a Python traceback appears in the failure message.
  std::string cmd =
      "python3 -c 'import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
      "print(len(z.namelist()), z.read(\"word/document.xml\").decode())' '" +
      path.string() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, p);
  // pclose waits for Python to end, so the file is not removed while it is still being read.
  int rc = pclose(p);
  std::filesystem::remove(path);
  EXPECT_EQ(rc, 0) << std::string(buf, n);
  // The 15 entries are document, styles, header, footer, settings, theme, core, app, three images,
  // the content types, and relationships for the root, the document and the header. The shared png
  // counts once and the footer adds no relationships.
  EXPECT_EQ(std::string(buf, n), "15 <w:document/>\n");
}

TEST(OPCXlsx, WorkbookMapRoundTrip) {
  TMemoryStream out;
  {
    TOPC_XLSX opc;
    opc.OpenWrite(out);
    // The other parts hang below the workbook, so it has to be created first.
    EXPECT_EQ(MessageOf([&] { opc.CreateSST(); }), "OPC Workbook is not open.");
    auto put = [&](TOPCItem* item, const std::string& s) {
      auto st = opc.ItemCreateStream(item);
      st->WriteBuffer(s);
      opc.ItemCloseStream(item, std::move(st));
    };
    put(opc.CreateWorkbook(), "<workbook/>");
    EXPECT_EQ(MessageOf([&] { opc.CreateWorkbook(); }), "OPC workbook is open");
    put(opc.CreateSST(), "<sst/>");
    TOPCItem* sheet = opc.CreateSheet(1);
    put(sheet, "<sheet/>");
    put(opc.CreateDrawing(sheet, 1), "<drawing/>");
    // Image and chart go below the drawing just created, as rId1 and rId2; the second id is used
    // for reading the chart later.
    TOPCItem* image = opc.CreateImage(1, u"jpg");
    TBytesStream jpg("JPG");
    opc.ItemWrite(image, jpg);
    TOPCItem* chart = opc.CreateChart();
    put(chart, "<chart/>");
    put(opc.CreateChartStyle(chart), "<style/>");
    TBytesStream bin("BIN");
    // The returned id is the new relationship of the sheet. The drawing took rId1, this is rId2,
    // and the table that follows gets rId3.
    EXPECT_EQ(opc.WritePrinterSettings(sheet, bin), u"rId2");
    put(opc.CreateTable(sheet), "<table/>");
    opc.Close();
  }
  TBytesStream in(out.DataString());
  TOPC_XLSX opc;
  opc.OpenRead(in);
  EXPECT_EQ(ReadAllOf(opc.ReadSST()), "<sst/>");
  TOPCItem* sheet = opc.FindSheet(1);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(ReadAllOf(opc.OpenAndReadSheet(sheet->GetId())), "<sheet/>");
  EXPECT_TRUE(sheet->CheckedOut());  // every part opened for reading is checked out
  // The drawing has to be opened before its images and charts can be asked for, since those calls
  // name no parent.
  EXPECT_EQ(ReadAllOf(opc.OpenAndReadDrawing(opc.FindDrawingId(sheet))), "<drawing/>");
  UString target;
  TStringList images;
  ASSERT_TRUE(opc.GetDrawingImages(images));
  EXPECT_EQ(ReadAllOf(opc.ReadDrawingMedia(images[0], target)), "JPG");
  // The target comes back as stored, relative to the drawing, while AbsoluteTarget below gives the
  // full entry name.
  EXPECT_EQ(target, u"../media/image1.jpg");
  EXPECT_EQ(ReadAllOf(opc.ReadChart(u"rId2")), "<chart/>");
  TOPCItem* chart = opc.FindAndOpenChart(u"rId2");
  EXPECT_EQ(chart->AbsoluteTarget(), u"xl/charts/chart1.xml");
  EXPECT_EQ(ReadAllOf(opc.ReadChartStyle(chart, u"rId1")), "<style/>");
  // The chart's rId1 is its style, so asking for colours under that id fails the type check.
  EXPECT_EQ(MessageOf([&] { opc.ReadChartColors(chart, u"rId1"); }),
            "OPC Item is not of excpected type \"" + S(opcrel::ChartColorStyle) + "\"");
  EXPECT_EQ(ReadAllOf(opc.ReadPrinterSettings(opc.FindPrinterSettingsId(sheet))), "BIN");
  EXPECT_EQ(opc.FindTableId(sheet, u"../tables/table1.xml"), u"rId3");
  // Unlike ReadHeader, these calls raise an error for an unknown id, with a message of their own
  // that may include the id.
  EXPECT_EQ(MessageOf([&] { opc.OpenAndReadSheet(u"rId99"); }), "Can not find worksheet in OPC");
  EXPECT_EQ(MessageOf([&] { opc.ReadVmlDrawing(u"rId9"); }), "Can not find VmlDrawing rId9 in OPC");
  EXPECT_EQ(MessageOf([&] { opc.ReadPivotCacheRecords(u"rId5", u"rId1"); }),
            "Can not find pivotCacheDefintion rId5 in OPC");
  EXPECT_FALSE(opc.SheetIsChartSheet(sheet->GetId()));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// A package written by another ZIP writer (Python's zipfile), with a relationship back to the
// main document itself and an external target.
TEST(OPCDocx, ForeignPackageOpens) {
  TOPC_DOCX opc;
  TFileStream in(DataPath("foreign.docx"), fmOpenRead);
  opc.OpenRead(in);
  EXPECT_EQ(ReadAllOf(opc.ReadDocument()), "<doc/>");
  ASSERT_EQ(opc.Document()->Count(), 3);
  EXPECT_EQ(ReadAllOf(opc.ItemOpenStream(opc.Document()->Find(u"rId1"))), "<s/>");
  EXPECT_EQ(opc.Document()->Find(u"rId2")->TargetMode(), otmExternal);
  // This relationship leads back to the main document, so it stays a leaf instead of being
  // followed round again.
  EXPECT_EQ(opc.Document()->Find(u"rId3")->Count(), 0);
}

// A package of the Strict conformance class names its relationship types under another root:
// they are read as the transitional types, so every part is found by the usual constants.
TEST(OPCDocx, StrictRelationshipTypesFindTheirParts) {
  // Swapping the root is not enough for every type: the extended properties are spelled
  // extendedProperties here but extended-properties in the transitional form, and docProps/app.xml
  // must still be found.
  const std::string strict = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
  auto rels = [](const std::string& AItems) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + AItems +
           "</Relationships>";
  };
  auto rel = [](const char* AId, const std::string& AType, const char* ATarget) {
    return std::string("<Relationship Id=\"") + AId + "\" Type=\"" + AType + "\" Target=\"" + ATarget +
           "\"/>";
  };
  const std::string zip = MakeZip({
      {u"[Content_Types].xml", "<Types><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {u"_rels/.rels", rels(rel("rId1", strict + "officeDocument", "word/document.xml") +
                            rel("rId2", strict + "extendedProperties", "docProps/app.xml"))},
      {u"word/_rels/document.xml.rels",
       rels(rel("rId1", strict + "styles", "styles.xml") + rel("rId2", strict + "header", "header1.xml"))},
      {u"word/document.xml", "<doc/>"},
      {u"word/styles.xml", "<styles/>"},
      {u"word/header1.xml", "<hdr/>"},
      {u"docProps/app.xml", "<app/>"},
  });
  TBytesStream in(zip);
  TOPC_DOCX opc;
  opc.OpenRead(in);
  EXPECT_EQ(ReadAllOf(opc.ReadDocument()), "<doc/>");
  // The type is already translated on the item, so callers never have to compare with the Strict
  // names.
  EXPECT_EQ(opc.Document()->Type_(), opcrel::OfficeDocument);
  EXPECT_EQ(ReadAllOf(opc.ReadStyles()), "<styles/>");
  EXPECT_EQ(ReadAllOf(opc.ReadDocPropsApp()), "<app/>");
  ASSERT_TRUE(opc.FindHeaders());
  EXPECT_EQ(ReadAllOf(opc.ReadHeader(u"rId2")), "<hdr/>");
}

}  // namespace
}  // namespace quarn
