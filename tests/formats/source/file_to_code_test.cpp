// The document-to-source export, checked as text: the skeleton, literals that always parse
// (apostrophes doubled, control characters as #N, long texts in pieces), character and paragraph
// statements written once per change, styles bound to their own lists, nested tables in their
// cell with their own variables, pictures with one safe name each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/streams.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "formats/html/html_read.h"
#include "formats/odt/odt_reader.h"
#include "formats/source/file_to_code.h"
#include "model/core/quarn_errors.h"
#include "model/graphics/pictures.h"
#include "model/props/pap.h"
#include "model/props/chp.h"
#include "model/props/styles.h"
#include "support/docx_package.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

struct FileToCode : ::testing::Test {
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);

  void Load(const std::string& AHtml) {
    TBytesStream s(AHtml);
    TQuarnReadHTML(doc.get()).LoadFromStream(s, false);
  }
  std::string Code(TQuarnFileToCode* AExport = nullptr) {
    TQuarnFileToCode local(doc.get());
    TStringList lines;
    (AExport ? AExport : &local)->Execute(lines);
    return Utf16ToUtf8(lines.Text());
  }
  // The code with line feeds alone between its lines.
  std::string CodeLf() {
    std::string c = Code();
    c.erase(std::remove(c.begin(), c.end(), '\r'), c.end());
    return c;
  }
  void LoadDocx(const std::string& AName) {
    TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx/" + AName + ".docx")));
  }
  static int Count(const std::string& AText, const std::string& AWhat) {
    int n = 0;
    for (size_t at = AText.find(AWhat); at != std::string::npos; at = AText.find(AWhat, at + 1)) ++n;
    return n;
  }
};

TEST_F(FileToCode, Literals) {
  struct Case {
    UString In, Out;
  } cases[] = {
      {u"", u"''"},
      {u"it's", u"'it''s'"},
      {u"a\r\nb", u"'a'#13#10'b'"},
      {u"\tx", u"#9'x'"},
  };
  for (const Case& c : cases) EXPECT_EQ(TQuarnFileToCode::WText(c.In), c.Out) << Utf16ToUtf8(c.In);
  UString text(600, u'x');
  UString w = TQuarnFileToCode::WText(text);
  EXPECT_EQ(w, u"'" + UString(255, u'x') + u"' +\r\n  '" + UString(255, u'x') + u"' +\r\n  '" +
                   UString(90, u'x') + u"'");
  EXPECT_EQ(TQuarnFileToCode::MakeSymbolName(u"my pic.png"), u"my_pic_png");
  EXPECT_EQ(TQuarnFileToCode::MakeSymbolName(u"1x"), u"_x");
}

TEST_F(FileToCode, SkeletonParagraphsAndRuns) {
  Load(
      "<body><p style=\"text-align:center\"><b>it's</b><b> bold</b> plain</p>"
      "<p><a href=\"http://example.com/\">link</a><a name=\"mark\">m</a></p></body>");
  std::string code = Code();
  EXPECT_EQ(code.rfind("unit FileToCodeDoc;", 0), 0u);
  EXPECT_NE(code.find("procedure FTCCreateDocument(ADoc: TQuarnLogDocEditor);\nvar\n  Para: TQuarnLogPara;"),
            std::string::npos);
  EXPECT_NE(code.find("  ADoc.Clear;"), std::string::npos);
  EXPECT_NE(code.find("  PAPX.Alignment := oqptaCenter;"), std::string::npos);
  EXPECT_NE(code.find("  Para.AppendPlainText(CHPX,'it''s bold');"), std::string::npos);
  // Equal exceptions in a row: the statements are written once.
  EXPECT_EQ(Count(code, "  CHPX.Bold := True;"), 1);
  EXPECT_NE(code.find("  Para.AppendHyperlink('http://example.com/','link');"), std::string::npos);
  EXPECT_NE(code.find("Para.AppendBookmark("), std::string::npos);
  EXPECT_NE(code.find("  CHPX := TQuarnCHPX.Create(ADoc.MasterCHP);"), std::string::npos);
  EXPECT_EQ(code.substr(code.size() - 5), "end.\n");
  TQuarnFileToCode quiet(doc.get());
  quiet.Comments = false;
  EXPECT_EQ(Code(&quiet).find("  // "), std::string::npos);
}

// Every property a list writes, by its own name and in its own spelling, and a Boolean only when
// it is set: a paragraph that turned contextual spacing off must not read back with it on.
TEST_F(FileToCode, PropertiesAreWrittenByTheirNamesAndValues) {
  // A new paragraph takes its predecessor's properties: both are there before either is given any.
  TQuarnLogPara* on = doc->AppendPara(u"on");
  TQuarnLogPara* off = doc->AppendPara(u"off");
  on->AddPAPX()->AddBoolean(oqpiContextualSpacing, true);
  on->AddPAPX()->AddFloat(oqpiIndentFirstLine, 12.5);
  on->AddPAPX()->AddInteger(oqpiAlignment, 9);  // beyond the enumeration: its last member
  off->AddPAPX()->AddBoolean(oqpiContextualSpacing, false);
  off->AddPAPX()->AddFloat(oqpiSpaceAfter, 3);
  const std::string code = CodeLf();
  // Each paragraph's statements, from its list to its text.
  auto block = [&](const std::string& AText) {
    const size_t end = code.find("AppendPlainText('" + AText + "')");
    const size_t start = code.rfind("PAPX := Para.AddPAPX;", end);
    return end == std::string::npos || start == std::string::npos ? std::string()
                                                                  : code.substr(start, end - start);
  };
  const std::string withOn = block("on"), withOff = block("off");
  EXPECT_NE(withOn.find("  PAPX.ContextualSpacing := True;"), std::string::npos) << code;
  EXPECT_NE(withOn.find("  PAPX.IndentFirstLine := 12.50;"), std::string::npos);
  EXPECT_NE(withOn.find("  PAPX.Alignment := oqptaJustify;"), std::string::npos);
  EXPECT_NE(withOff.find("  PAPX.SpaceAfter := 3.00;"), std::string::npos) << code;
  EXPECT_EQ(withOff.find("ContextualSpacing"), std::string::npos) << withOff;
}

// The same through a file: a paragraph of a style that turns contextual spacing on, turning it off
// itself, exports no statement that turns it on for the paragraph (the style's own list does).
TEST_F(FileToCode, ContextualSpacingTurnedOffInAFileIsNotExportedAsOn) {
  using namespace docxtest;
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"ListPara\"><w:name w:val=\"List Para\"/>"
      "<w:pPr><w:contextualSpacing/></w:pPr></w:style>";
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"ListPara\"/><w:contextualSpacing w:val=\"0\"/>"
      "<w:spacing w:after=\"60\"/></w:pPr><w:r><w:t>off</w:t></w:r></w:p>";
  DocxPackage pkg(DocumentXml(body));
  pkg.Word("styles", "rS", "styles.xml", WordXml("w:styles", styles));
  TBytesStream s(pkg.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(s);
  const std::string code = CodeLf();
  const size_t end = code.find("AppendPlainText('off')");
  const size_t start = code.rfind("  Para := ", end);
  ASSERT_NE(end, std::string::npos) << code;
  ASSERT_NE(start, std::string::npos) << code;
  const std::string para = code.substr(start, end - start);
  EXPECT_NE(para.find("  PAPX.SpaceAfter := 3.00;"), std::string::npos) << para;
  EXPECT_EQ(para.find("ContextualSpacing := True"), std::string::npos) << para;
  EXPECT_NE(code.find("  PAPX.ContextualSpacing := True;"), std::string::npos) << code;  // the style's
}

TEST_F(FileToCode, NestedTablesUseTheirCellAndOwnVariables) {
  Load("<body><table><tr><td>a<table><tr><td>inner</td></tr></table></td><td>b</td></tr></table></body>");
  std::string code = Code();
  EXPECT_NE(code.find("  Table := ADoc.Paras.AddTable;"), std::string::npos);
  EXPECT_NE(code.find("  Table1 := Cell.Paras.AddTable;"), std::string::npos);
  EXPECT_NE(code.find("  Cell1 := Row1.Add;"), std::string::npos);
  EXPECT_NE(code.find("  Table1: TQuarnTable;"), std::string::npos);
  // After the nested table the outer row goes on with its own variable.
  size_t inner = code.find("Para.AppendPlainText(CHPX,'inner')");
  EXPECT_NE(code.find("  Cell := Row.Add;", inner), std::string::npos);
}

TEST_F(FileToCode, PicturesGetOneSafeName) {
  const char* b64 =
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";
  Load(std::string("<body><img src=\"data:image/png;base64,") + b64 + "\"></body>");
  ASSERT_EQ(doc->Pictures()->Count(), 1);
  doc->Pictures()->Items(0)->SetUserName(u"../../x y.png");
  std::string code = Code();
  EXPECT_EQ(Count(code, "Data_______x_y_png"), 3);  // the constant and both uses of it
  EXPECT_NE(code.find("] of byte = (\r\n$89,$50,"), std::string::npos);
  // Saved as files: only the base name, inside the pictures folder.
  auto dir = std::filesystem::temp_directory_path() / ("quarn_ftc_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "pics");
  TQuarnFileToCode files(doc.get());
  files.PicturesInCode = false;
  files.PicturesDir = Utf8ToUtf16((dir / "pics").string());
  std::string code2 = Code(&files);
  EXPECT_TRUE(std::filesystem::exists(dir / "pics" / "x y.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x y.png"));
  EXPECT_NE(code2.find("x y.png');"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST_F(FileToCode, StylesAreBoundToTheirLists) {
  TQuarnParaStyle* st = doc->Styles()->AddPara(u"Quote1", u"Quote");
  st->StylePAPX()->SetIndentLeft(24);
  st->StyleCHPX()->SetItalic(true);
  std::string code = Code();
  size_t add = code.find("  Style := ADoc.Styles.AddPara('Quote1','Quote');");
  ASSERT_NE(add, std::string::npos) << code;
  size_t papx = code.find("  PAPX := TQuarnParaStyle(Style).PAPX;", add);
  size_t indent = code.find("  PAPX.IndentLeft := 24.00;", add);
  size_t chpx = code.find("  CHPX := TQuarnParaStyle(Style).CHPX;", add);
  size_t italic = code.find("  CHPX.Italic := True;", add);
  ASSERT_NE(indent, std::string::npos);
  ASSERT_NE(italic, std::string::npos);
  EXPECT_LT(papx, indent);
  EXPECT_LT(chpx, italic);
}

// What files of independent producers hold beyond paragraphs and runs: notes, comments, a
// bookmark range, headers, footers, table properties, text boxes, simple fields, cell borders.
TEST_F(FileToCode, NotesCommentsPartsTablesAndTextBoxesOfOtherProducers) {
  LoadDocx("lo_notes_comments_bookmarks_fields_tracking");
  std::string code = CodeLf();
  EXPECT_EQ(Count(code, "  FNPara := ADoc.AppendFootnote;\n  FNPara.AppendPlainText('The footnote text.');"),
            1)
      << code;
  EXPECT_EQ(Count(code, "  FNPara := ADoc.AppendEndnote;\n  FNPara.AppendPlainText('The endnote text.');"),
            1);
  EXPECT_EQ(Count(code, "  FNPara: TQuarnLogPara;"), 1);
  EXPECT_EQ(Count(code, "  Comment := Para.AppendComment("), 1);
  EXPECT_EQ(Count(code, "'A comment on this.');"), 1);
  EXPECT_EQ(Count(code, "  Para.EndComment(Comment);"), 1);
  EXPECT_EQ(Count(code, "  Comment: TQuarnComment;"), 1);
  EXPECT_EQ(Count(code, "  Para.EndBookmark(Bookmark);"), 1);

  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  LoadDocx("pydocx_sections_headers_table");
  code = CodeLf();
  EXPECT_LT(code.find("  ADoc.Footers.AddDefault;"),
            code.find("Para := ADoc.Footers.Default_.Paras.AppendPara;"))
      << code;
  EXPECT_LT(code.find("Para := ADoc.Footers.Default_.Paras.AppendPara;"), code.find("'Portrait footer'"));
  EXPECT_LT(code.find("'Portrait footer'"), code.find("  ADoc.Headers.AddDefault;"));
  EXPECT_LT(code.find("Para := ADoc.Headers.Default_.Paras.AppendPara;"), code.find("'Portrait header'"));
  EXPECT_EQ(Count(code, "  TAPX := Table.TAPX;"), 1);
  EXPECT_EQ(Count(code, "  TAPX: TQuarnTAPX;"), 1);

  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  LoadDocx("lo_text_box_anchored_picture");
  code = CodeLf();
  EXPECT_LT(code.find("  GrObj := Para.AddTextBox;\n  TxtBox := GetTextboxEditor(GrObj);"),
            code.find("  Para := TxtBox.Paras.AppendPara;"))
      << code;
  EXPECT_LT(code.find("  Para := TxtBox.Paras.AppendPara;"), code.find("'Text in a box.'"));
  EXPECT_LT(code.find("function GetTextboxEditor("), code.rfind("procedure FTCCreateDocument"));
  EXPECT_EQ(Count(code, "  TxtBox: TQuarnLogDocEditor;"), 1);

  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadODT(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/parts.odt")));
  code = CodeLf();
  EXPECT_EQ(Count(code, "  Para.AppendField('1','PAGE');"), 1) << code;

  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadODT(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/lists_frames.odt")));
  code = CodeLf();
  EXPECT_EQ(Count(code, "  Cell.AddProps;"), 2) << code;
  EXPECT_EQ(Count(code, "  Cell.Props.AddBorderBottom.SetVals(1.50,$FF0000,stbSingle,0.00);"), 1);
}

}  // namespace
}  // namespace quarn
