// The RTF writer: the document frame, text escaping, units, fields, nested tables, notes,
// selections, a round trip through our reader, and independent readers (unrtf, pandoc) reading
// our output to the same text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "base/date_time.h"
#include "base/streams.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_read.h"
#include "formats/rtf/rtf_write.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "support/cpu_clock.h"
#include "support/docx_package.h"
#include "support/ustring_printer.h"
#include "support/run_command.h"
#include "support/test_data.h"

namespace quarn {
namespace {

const char* kPngHex =
    "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d49444154789c63f8cf0004ff0107"
    "0001ffe2239e590000000049454e44ae426082";

// The same two pixels as a 24-bit bitmap file, and a 2 x 1 JPEG.
const char* kBmpHex =
    "424d3e0000000000000036000000280000000200000001000000010018000000000008000000130b0000130b0000000000000000"
    "00000000ff00ff000000";
const char* kJpgHex =
    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d"
    "283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffdb004301111212181518"
    "2f1a1a2f63423842636363636363636363636363636363636363636363636363636363636363636363636363636363636363"
    "6363636363636363ffc00011080001000203012200021101031101ffc4001500010100000000000000000000000000000005"
    "ffc40014100100000000000000000000000000000000ffc4001501010100000000000000000000000000000506ffc4001411"
    "0100000000000000000000000000000000ffda000c03010002110311003f008a00b5e3ffd9";

std::string Unhex(const std::string& AHex) {
  std::string out;
  for (size_t i = 0; i + 1 < AHex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(AHex.substr(i, 2), nullptr, 16)));
  return out;
}

using Editor = std::unique_ptr<TQuarnLogDocEditor>;

struct RtfWrite : ::testing::Test {
  TQuarnErrorManager errors;
  Editor doc = NewDoc();

  Editor NewDoc() { return std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr); }
  std::string Save(TQuarnLogSelection* ASelection = nullptr) {
    TMemoryStream s;
    TQuarnWriteRTF(doc.get()).SaveToStream(s, ASelection);
    return s.DataString();
  }
  Editor Reload(const std::string& ARtf) {
    Editor d = NewDoc();
    TBytesStream s(ARtf);
    TQuarnReadRTF(d.get()).LoadFromStream(s, false);
    return d;
  }
  TQuarnLogPara* Add(const UString& AText) { return doc->AppendPara(AText); }
  // A run of its own formatting at the end of a paragraph.
  TQuarnCharRun* AddRun(TQuarnLogPara* APara, const UString& AText) {
    TQuarnCharRun* r = APara->Runs()->Add();
    r->SetText(AText);
    return r;
  }
};

TEST_F(RtfWrite, AnEmptyDocumentHasTheFrameAndNoColourTable) {
  std::string rtf = Save();
  EXPECT_EQ(rtf.rfind("{\\rtf1\\fbidis\\ansi\\ansicpg0\\uc1\\deff0\\fet2\\paperw", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\margl"), std::string::npos);
  EXPECT_NE(rtf.find("{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}"),
            std::string::npos);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 "), std::string::npos);
  EXPECT_EQ(rtf.find("\\colortbl"), std::string::npos);
  EXPECT_NE(rtf.find("{\\*\\generator "), std::string::npos);
  EXPECT_EQ(rtf.back(), '}');
  EXPECT_EQ(rtf.find('\n'), std::string::npos);  // one line
}

TEST_F(RtfWrite, TextIsEscapedAndWrittenAsUnicode) {
  struct Case {
    UString Text;
    std::string Rtf;
  } cases[] = {
      {u"\u00e9", "\\u233\\'e9"},
      {u"\u20ac", "\\u8364?"},
      {u"\ufffd", "\\u-3?"},
      {u"a{b}c\\d", "a\\{b\\}c\\\\d"},
  };
  for (const Case& c : cases) {
    doc->Clear();
    Add(c.Text);
    std::string rtf = Save();
    EXPECT_NE(rtf.find(c.Rtf), std::string::npos) << rtf;
    EXPECT_EQ(Reload(rtf)->Paras()->Items(0)->GetPlainText(), c.Text);
  }
}

TEST_F(RtfWrite, LengthsAreTwipsAndSizesHalfPoints) {
  TQuarnLogPara* p = Add(UString());
  p->AddPAPX()->SetIndentLeft(36);
  TQuarnCharRun* r = AddRun(p, u"x");
  r->AddCHPX()->SetSize(10.5);
  std::string rtf = Save();
  EXPECT_NE(rtf.find("\\li720"), std::string::npos);
  EXPECT_NE(rtf.find("\\fs21"), std::string::npos);
}

TEST_F(RtfWrite, AdjacentRunsOfOneFieldShareOneFieldResult) {
  TQuarnLogPara* p = Add(u"page ");
  TQuarnCharRunSimpleField* f = p->AppendField(u"1", u"PAGE");
  p->Runs()->AddSimpleField(nullptr, f->SimpField(), false)->SetText(u"2");
  AddRun(p, u" end");
  std::string rtf = Save();
  size_t first = rtf.find("{\\field");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(rtf.find("{\\field", first + 1), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  EXPECT_EQ(back->Paras()->Items(0)->GetPlainText(), u"page 12 end");
}

TEST_F(RtfWrite, NamesAndAddressesAreEscapedAndQuoted) {
  TQuarnLogPara* p = Add(u"see ");
  TQuarnHyperlink* h = doc->Hyperlinks()->Add(u"C:\\docs\\{x} \u00e9.txt", ahtURL);
  h->Use();
  p->Runs()->AddHyperlink(nullptr, h)->SetText(u"here");
  AddRun(p, u" and ");
  ASSERT_TRUE(p->AppendBookmark(u"Mark}\u00e9", u"there"));
  std::string rtf = Save();
  EXPECT_NE(rtf.find("HYPERLINK \"C:\\\\docs\\\\\\{x\\} \\u233\\'e9.txt\""), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  EXPECT_EQ(back->Paras()->Items(0)->GetPlainText(), u"see here and there");
  auto* link = dynamic_cast<TQuarnCharRunHyperlink*>(back->Paras()->Items(0)->AsPara()->GetItems(1));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Hyperlink()->Address(), h->Address());
  TQuarnBookmark* bm = back->Bookmarks()->Find(u"Mark}\u00e9");
  ASSERT_TRUE(bm);
  EXPECT_EQ(bm->PlainText(), u"there");
}

TEST_F(RtfWrite, CharacterParagraphAndTabPropertiesRoundTrip) {
  TQuarnLogPara* p = Add(UString());
  TQuarnPAPX* papx = p->AddPAPX();
  papx->SetAlignment(oqptaRight);
  papx->SetIndentLeft(36);
  papx->SetIndentHanging(18);
  papx->SetSpaceAfter(6);
  papx->AddTabStops()->Add(72, atsaCenter, atslDot);
  TQuarnCHPX* c = AddRun(p, u"bold")->AddCHPX();
  c->SetBold(true);
  c->SetItalic(true);
  c->SetUnderline(oqcuDouble);
  c->SetColor(0x336699);
  c->SetSize(14);
  c->SetFontName(u"Courier New");
  p->AppendTab();
  AddRun(p, u"up")->AddCHPX()->SetSubSuperscript(oqcssSuperscript);
  Editor back = Reload(Save());
  TQuarnLogPara* q = back->Paras()->Items(0)->AsPara();
  EXPECT_EQ(q->GetPlainText(), p->GetPlainText());
  EXPECT_EQ(q->PAPX()->Alignment(), oqptaRight);
  EXPECT_DOUBLE_EQ(q->PAPX()->IndentLeft(), 36);
  EXPECT_DOUBLE_EQ(q->PAPX()->IndentHanging(), 18);
  EXPECT_DOUBLE_EQ(q->PAPX()->SpaceAfter(), 6);
  ASSERT_TRUE(q->PAPX()->TabStops());
  EXPECT_EQ(q->PAPX()->TabStops()->GetItems(0)->Alignment(), atsaCenter);
  EXPECT_EQ(q->PAPX()->TabStops()->GetItems(0)->Leader(), atslDot);
  TQuarnCHPX* d = q->GetItems(0)->_CHPX();
  EXPECT_TRUE(d->Bold());
  EXPECT_TRUE(d->Italic());
  EXPECT_EQ(d->Underline(), oqcuDouble);
  EXPECT_EQ(d->Color(), 0x336699u);
  EXPECT_DOUBLE_EQ(d->Size(), 14);
  EXPECT_EQ(d->FontName(), u"Courier New");
  EXPECT_EQ(q->GetItems(1)->Type_(), acrtTab);
  EXPECT_EQ(q->GetItems(2)->_CHPX()->SubSuperscript(), oqcssSuperscript);
  EXPECT_DOUBLE_EQ(q->GetItems(2)->_CHPX()->Size(), doc->MasterCHP()->Size());  // the stated size
}

TEST_F(RtfWrite, NestedTablesAreWrittenAsNestedTables) {
  TQuarnTable* t = doc->Paras()->AddTable(2, 1);
  TQuarnTableCell* c0 = t->GetRows(0)->Items(0);
  c0->Paras()->Items(0)->AsPara()->AppendPlainText(u"outer");
  TQuarnTable* inner = c0->Paras()->AddTable(2, 2);
  inner->GetRows(1)->Items(1)->Paras()->Items(0)->AsPara()->AppendPlainText(u"deep");
  c0->Paras()->AppendPara(u"after");
  t->GetRows(0)->Items(1)->Paras()->Items(0)->AsPara()->AppendPlainText(u"right");
  Add(u"end");
  std::string rtf = Save();
  EXPECT_NE(rtf.find("\\pard\\plain\\intbl"), std::string::npos);
  EXPECT_NE(rtf.find("\\itap2"), std::string::npos);
  EXPECT_NE(rtf.find("\\nestcell"), std::string::npos);
  EXPECT_NE(rtf.find("{\\*\\nesttableprops\\trowd"), std::string::npos);
  EXPECT_NE(rtf.find("\\nestrow}"), std::string::npos);
  Editor back = Reload(rtf);
  TQuarnTable* bt = back->Paras()->Items(0)->AsTable();
  ASSERT_EQ(bt->Count(), 1);
  ASSERT_EQ(bt->GetRows(0)->Count(), 2);
  TQuarnLogParas* cell = bt->GetRows(0)->Items(0)->Paras();
  ASSERT_GE(cell->Count(), 3);
  EXPECT_EQ(cell->Items(0)->GetPlainText(), u"outer");
  ASSERT_EQ(cell->Items(1)->Type_(), alptTable);
  TQuarnTable* bi = cell->Items(1)->AsTable();
  ASSERT_EQ(bi->Count(), 2);
  EXPECT_EQ(bi->GetRows(1)->Count(), 2);
  EXPECT_EQ(bi->GetRows(1)->Items(1)->Paras()->Items(0)->GetPlainText(), u"deep");
  EXPECT_EQ(cell->Items(2)->GetPlainText(), u"after");
  EXPECT_EQ(bt->GetRows(0)->Items(1)->Paras()->Items(0)->GetPlainText(), u"right");
  EXPECT_EQ(back->Paras()->Items(back->Paras()->Count() - 1)->GetPlainText(), u"end");
}

TEST_F(RtfWrite, PicturesRoundTripWithTheirSizeAndData) {
  struct Case {
    const char* Hex;
    const char16_t* Ext;
    const char* Keyword;
  } cases[] = {
      {kPngHex, u"png", "\\pngblip"}, {kJpgHex, u"jpg", "\\jpegblip"}, {kBmpHex, u"bmp", "\\dibitmap0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keyword);
    doc->Clear();
    TQuarnLogPara* p = Add(u"pic:");
    TBytesStream data(Unhex(c.Hex));
    TQuarnPicture* pic = doc->Pictures()->AddPicture(data, c.Ext);
    ASSERT_TRUE(pic);
    TQuarnCharRunGraphic* g = p->Runs()->AddGraphic(pic);
    g->Graphic()->SetWidth(30);
    g->Graphic()->SetHeight(15);
    std::string rtf = Save();
    EXPECT_NE(rtf.find(c.Keyword), std::string::npos);
    Editor back = Reload(rtf);
    TQuarnLogPara* q = back->Paras()->Items(0)->AsPara();
    ASSERT_EQ(q->Count(), 2);
    auto* bg = dynamic_cast<TQuarnCharRunGraphic*>(q->GetItems(1));
    ASSERT_TRUE(bg);
    EXPECT_DOUBLE_EQ(bg->Graphic()->Width(), 30);
    EXPECT_DOUBLE_EQ(bg->Graphic()->Height(), 15);
    auto* bp = dynamic_cast<TQuarnGraphicPicture*>(bg->Graphic());
    ASSERT_TRUE(bp);
    EXPECT_TRUE(bp->Picture()->Equal(pic));  // a bitmap gets its file header back
    EXPECT_EQ(bp->Picture()->Width(), 2);
  }
}

// RTF names no GIF picture: one is written as PNG, so readers (ours too) keep it.
TEST_F(RtfWrite, AGifPictureIsWrittenAsPng) {
  TQuarnLogPara* p = Add(u"pic:");
  TBytesStream data(ReadFileBytes(TestDataPath("rtf/two_pixels.gif")));
  TQuarnPicture* pic = doc->Pictures()->AddPicture(data, u"gif");
  ASSERT_TRUE(pic);
  p->Runs()->AddGraphic(pic);
  std::string rtf = Save();
  EXPECT_NE(rtf.find("\\pngblip"), std::string::npos);
  Editor back = Reload(rtf);
  TQuarnLogPara* q = back->Paras()->Items(0)->AsPara();
  ASSERT_EQ(q->Count(), 2);
  auto* bg = dynamic_cast<TQuarnCharRunGraphic*>(q->GetItems(1));
  ASSERT_TRUE(bg);
  auto* bp = dynamic_cast<TQuarnGraphicPicture*>(bg->Graphic());
  ASSERT_TRUE(bp && bp->Picture());
  EXPECT_EQ(bp->Picture()->Width(), 2);
  EXPECT_EQ(bp->Picture()->Height(), 1);
}

// Text boxes of the older drawing markup, as python-docx fixtures hold them without a newer
// drawing beside them: their text is written with the shape and read back.
TEST_F(RtfWrite, TextBoxesOfEveryKindOfShapeKeepTheirText) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx/pydocx_shapes_without_fallback.docx")));
  Editor back = Reload(Save());
  UString text;
  for (int32_t i = 0; i < back->TextBoxes()->Count(); ++i)
    text += back->TextBoxes()->GetItems(i)->GetPlainText();
  EXPECT_NE(text.find(u"Boxed words"), UString::npos) << Utf16ToUtf8(text);
  EXPECT_NE(text.find(u"Floating ellipse"), UString::npos);
}

// A bookmark's page saved without a result (tests/data/docx_pdf/make_xml_resultless_cross_refs.py)
// goes out as a field with no result: the stand-in the painter draws over is no text of it.
TEST_F(RtfWrite, FieldsReadWithoutAResultKeepNoStandIn) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx_pdf/xml_resultless_cross_refs.docx")));
  const std::string rtf = Save();
  EXPECT_NE(rtf.find("PAGEREF target"), std::string::npos);
  EXPECT_EQ(rtf.find("88"), std::string::npos) << rtf;
  EXPECT_NE(Reload(rtf)->GetPlainText().find(u"Ref: Target heading."), UString::npos);
}

TEST_F(RtfWrite, ASelectionWritesOnlyItsPartWithTheWholeTables) {
  TQuarnLogPara* p = Add(u"alpha beta gamma");
  TQuarnLogPara* other = Add(u"other");
  AddRun(other, u"!")->AddCHPX()->SetColor(0xFF0000);
  TQuarnLogSelections sels;
  TQuarnLogSelection* sel = sels.Add(p, 7, p, 11);
  std::string rtf = Save(sel);
  EXPECT_NE(rtf.find("\\colortbl"), std::string::npos);  // from the whole document
  Editor back = Reload(rtf);
  EXPECT_EQ(back->Paras()->Items(0)->GetPlainText(), u"beta");
}

// Each paragraph and run names its style by the style's number in the stylesheet, found through an
// index: a document of thousands of styles, each used, writes in time linear in its size (the
// number was searched for through the whole stylesheet, for every paragraph and run).
TEST_F(RtfWrite, ManyStylesEachUsedWriteInLinearTime) {
  auto write = [&](int32_t ACount) {
    std::string sheet = "{\\stylesheet", body;
    for (int32_t i = 0; i < ACount; ++i) {
      const std::string n = std::to_string(i);
      sheet += "{\\s" + n + " P" + n + ";}{\\*\\cs" + std::to_string(ACount + i) + " C" + n + ";}";
      body += "\\pard\\s" + n + "{\\cs" + std::to_string(ACount + i) + " r}\\par";
    }
    doc = Reload("{\\rtf1" + sheet + "}" + body + "}");
    const auto t0 = test::CpuClock::now();
    const std::string out = Save();
    const double t = std::chrono::duration<double>(test::CpuClock::now() - t0).count();
    // Read back, the last paragraph has the last paragraph style and its run the last character
    // style.
    Editor back = Reload(out);
    const UString n = Utf8ToUtf16(std::to_string(ACount - 1));
    TQuarnLogPara* p = back->Paras()->Items(ACount - 1)->AsPara();
    EXPECT_EQ(p->PAPX()->GetStyle(), back->Styles()->FindByName(u"P" + n, astPara));
    EXPECT_EQ(p->GetItems(0)->_CHPX()->Style(), back->Styles()->FindByName(u"C" + n, astCharRun));
    EXPECT_NE(p->PAPX()->GetStyle(), nullptr);
    return t;
  };
  write(500);  // warm up
  const double small = write(1000);
  const double large = write(8000);
  EXPECT_LT(large, 24 * small + 0.05) << small << " s for 1000 styles, " << large << " s for 8000";
}

TEST_F(RtfWrite, NoteParagraphsAndListLevelText) {
  TQuarnLogPara* note = doc->AppendFootnote();
  note->AppendPlainText(u"first");
  doc->Footnotes()->Paras()->Insert(note->Index() + 1)->AppendPlainText(u"second");
  for (int32_t i = 0; i < doc->FootnotesList()->Count(); ++i) doc->FootnotesList()->GetItems(i)->CalcLimits();
  TQuarnLogPara* item = Add(u"item");
  item->BeginNumbering(anstDecimal);
  std::string rtf = Save();
  size_t fn = rtf.find("{\\footnote");
  ASSERT_NE(fn, std::string::npos) << rtf;
  std::string noteText = rtf.substr(fn, rtf.find('}', rtf.find("second", fn)) - fn);
  // The first paragraph ends after its run, the mark's formatting between them.
  EXPECT_TRUE(std::regex_search(noteText, std::regex(R"(first\}[^{}]*\\par\\pard)"))) << noteText;
  // The level text states two characters and gives two: the number and its period.
  EXPECT_NE(rtf.find("{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"), std::string::npos) << rtf;
}

// --- independent readers ----------------------------------------------------------------------

bool HaveTool(const char* AName) {
  return test::CommandOutput(std::string("command -v ") + AName + " 2>/dev/null").size() > 0;
}

std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

struct RtfIndependent : RtfWrite {
  std::string File;
  void SetUp() override {
    File = (std::filesystem::temp_directory_path() / ("quarn_rtf_" + std::to_string(getpid()) + ".rtf"))
               .string();
    Add(u"Caf\u00e9 \u20ac \u041f\u0440\u0438\u0432\u0435\u0442 {braces} back\\slash");
    TQuarnLogPara* p = Add(u"bold ");
    AddRun(p, u"words")->AddCHPX()->SetBold(true);
    TQuarnTable* t = doc->Paras()->AddTable(2, 1);
    t->GetRows(0)->Items(0)->Paras()->Items(0)->AsPara()->AppendPlainText(u"cellA");
    t->GetRows(0)->Items(1)->Paras()->Items(0)->AsPara()->AppendPlainText(u"cellB");
    Add(u"last");
    WriteFileBytes(File, Save());
  }
  void TearDown() override { std::remove(File.c_str()); }
  const std::string Expected = Squeeze("Café € Привет {braces} back\\slash bold words cellA cellB last");
};

TEST_F(RtfIndependent, UnrtfReadsOurTextBack) {
  if (!HaveTool("unrtf")) GTEST_SKIP() << "unrtf is not installed";
  // Its text mode prints the 8-bit fallbacks; its HTML mode writes the Unicode characters as
  // entities, which Python's standard library decodes.
  std::string text = test::CommandOutput("unrtf --html --nopict '" + File +
                                         "' 2>/dev/null | /usr/bin/python3 -c \"import sys,html,re;"
                                         "t=re.sub(r'(?s)<head>.*?</head>|<!--.*?-->','',sys.stdin.read());"
                                         "sys.stdout.write(html.unescape(re.sub(r'<[^>]+>','',t)))\"");
  EXPECT_EQ(Squeeze(text), Expected) << text;
  std::string plain = test::CommandOutput("unrtf --text --nopict '" + File + "' 2>/dev/null");
  EXPECT_NE(plain.find("{braces} back\\slash"), std::string::npos) << plain;
}

TEST_F(RtfIndependent, PandocReadsOurTextBack) {
  if (!HaveTool("pandoc")) GTEST_SKIP() << "pandoc is not installed";
  std::string text = test::CommandOutput("pandoc -f rtf -t plain '" + File + "' 2>&1");
  std::string squeezed = Squeeze(text);
  // pandoc draws table rules of its own around the cells.
  std::string kept;
  for (char c : squeezed)
    if (c != '-' && c != '+' && c != '|' && c != '=') kept += c;
  EXPECT_EQ(kept, Expected) << text;
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// The number of times ANeedle occurs in AText.
size_t Count(const std::string& AText, const std::string& ANeedle) {
  size_t n = 0;
  for (size_t i = AText.find(ANeedle); i != std::string::npos; i = AText.find(ANeedle, i + 1)) ++n;
  return n;
}

TEST_F(RtfWrite, SectionsAreBrokenAndKeepTheirOrientation) {
  TQuarnLogPara* first = Add(u"portrait");
  TQuarnSEP* sep = first->AddSEP(doc->SEP(), nullptr, astUndefined);
  sep->SetPageWidth(612);
  sep->SetPageHeight(792);
  Add(u"landscape");
  doc->SEP()->SetPageWidth(792);
  doc->SEP()->SetPageHeight(612);
  std::string rtf = Save();
  EXPECT_EQ(Count(rtf, "\\sect\\sectd"), 1u) << rtf;
  EXPECT_NE(rtf.find("\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\paperw12240\\paperh15840"), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Count(), 2);
  TQuarnSEP* s1 = back->Paras()->Items(0)->AsPara()->SEP();
  ASSERT_TRUE(s1);
  EXPECT_FALSE(s1->Landscape());
  EXPECT_TRUE(back->SEP()->Landscape());
}

// The document's default tab width is written: a reader that finds none takes half an inch.
TEST_F(RtfWrite, TheDefaultTabWidthIsKept) {
  Add(u"a\tb");
  doc->DOP()->SetTabWidth(50);
  const std::string rtf = Save();
  EXPECT_NE(rtf.find("\\deftab1000"), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  EXPECT_DOUBLE_EQ(back->DOP()->TabWidth(), 50.0);
}

// A section break on the last paragraph leaves an empty last section (two continuous breaks at
// the end of a document do): the file still holds it, with the document's own set-up.
TEST_F(RtfWrite, SectionBreakOnTheLastParagraphKeepsTheLastSection) {
  TQuarnLogPara* first = Add(u"portrait");
  first->AddSEP(doc->SEP(), nullptr, astUndefined)->SetPageWidth(612);
  TQuarnLogPara* second = Add(u"two columns");
  TQuarnSEP* middle = second->AddSEP(doc->SEP(), nullptr, astUndefined);
  middle->SetPageWidth(612);
  doc->SEP()->SetPageWidth(792);
  doc->SEP()->SetPageHeight(612);
  std::string rtf = Save();
  EXPECT_EQ(Count(rtf, "\\sect\\sectd"), 2u) << rtf;
  EXPECT_NE(rtf.find("\\sect\\sectd\\lndscpsxn\\pgwsxn15840"), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  ASSERT_GE(back->Paras()->Count(), 2);
  EXPECT_TRUE(back->Paras()->Items(0)->AsPara()->SEP());
  EXPECT_TRUE(back->Paras()->Items(1)->AsPara()->SEP());
  EXPECT_TRUE(back->SEP()->Landscape());
}

// Readers that show "\listtext" rather than the list table see the numbers of a document that
// was never laid out.
TEST_F(RtfWrite, ListLabelsAreCountedForTheListText) {
  TQuarnLogPara* one = Add(u"one");
  one->BeginNumbering(anstDecimal);
  TQuarnNumbering* level = one->PAPX()->GetNumbering();
  ASSERT_TRUE(level);
  Add(u"two")->PAPX()->SetNumbering(level);
  std::string rtf = Save();
  EXPECT_NE(rtf.find("{\\listtext\\pard\\plain 1.\\tab}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\listtext\\pard\\plain 2.\\tab}"), std::string::npos) << rtf;
}

// Lists counting from 0 (tests/data/docx_pdf/make_xml_zero_start.py, read from DOCX) keep their
// numbers: in the list text, in the level's start and when read back.
TEST_F(RtfWrite, ListsStartedAtZeroKeepTheirNumbers) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx_pdf/xml_zero_start.docx")));
  const std::string rtf = Save();
  std::vector<std::string> labels;
  static const std::regex listText(R"(\{\\listtext\\pard\\plain ([^\\}]*)\\tab\})");
  for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), listText); it != std::sregex_iterator(); ++it)
    labels.push_back((*it)[1]);
  const std::vector<std::string> expected{"0.",  "1.",  "2.", "0.",  "1.", "1.",
                                          "1.0", "1.1", "2.", "2.0", "1."};
  EXPECT_EQ(labels, expected) << rtf;
  EXPECT_NE(rtf.find("\\levelstartat0"), std::string::npos);
  // Read back, each paragraph's level counts from where it did in the document saved.
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Count(), doc->Paras()->Count());
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i) {
    const TQuarnNumbering* was = doc->Paras()->Items(i)->AsPara()->PAPX()->GetNumbering();
    const TQuarnNumbering* is = back->Paras()->Items(i)->AsPara()->PAPX()->GetNumbering();
    ASSERT_TRUE(was && is) << i;
    EXPECT_EQ(is->StartsAtZero(), was->StartsAtZero()) << i;
  }
}

TEST_F(RtfWrite, EndnotesAreFootnotesMarkedAlternate) {
  TQuarnLogPara* note = doc->AppendEndnote();
  note->AppendPlainText(u"the end note");
  std::string rtf = Save();
  EXPECT_EQ(rtf.find("\\endnote"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\footnote\\ftnalt"), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  ASSERT_EQ(back->EndnotesList()->Count(), 1);
  EXPECT_NE(back->Endnotes()->GetPlainText().find(u"the end note"), UString::npos);
  EXPECT_EQ(back->Paras()->GetPlainText().find(u"the end note"), UString::npos);
}

TEST_F(RtfWrite, AutomaticAndPercentCellsGetTheirResolvedWidths) {
  TQuarnTable* t = doc->Paras()->AddTable(3, 1);
  TQuarnTableRow* row = t->GetRows(0);
  row->Items(0)->Props()->SetWidthType(atwtAuto);
  row->Items(0)->Props()->SetWidth(0);
  row->Items(1)->SetPcWidth(0.5);
  row->Items(2)->Props()->SetWidthType(atwtAuto);
  row->Items(2)->Props()->SetWidth(0);
  std::string rtf = Save();
  EXPECT_EQ(rtf.find("\\cellx0"), std::string::npos) << rtf;
  // The page's text width shared: half for the percentage cell, a quarter for each other.
  double text = doc->SEP()->GetClientWidth();
  auto edge = [&](double APoints) {
    return "\\cellx" + std::to_string(std::llround(std::round(APoints) * 20));
  };
  EXPECT_NE(rtf.find(edge(text / 4)), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(edge(text * 3 / 4)), std::string::npos) << rtf;
}

// Room a row leaves empty before its first cell and after its last goes out as the row's
// invisible widths, counted in the first cell's edge, and comes back as such.
TEST_F(RtfWrite, RoomBesideTheCellsIsKept) {
  TQuarnTable* t = doc->Paras()->AddTable(2, 2);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) {
      t->GetRows(r)->Items(c)->Props()->SetWidthType(atwtPoints);
      t->GetRows(r)->Items(c)->Props()->SetWidth(100);
    }
  TQuarnTableRow* row = t->GetRows(1);
  row->SetGridBefore(1);
  row->SetWidthBefore(72);
  row->SetWidthAfter(36);
  const std::string rtf = Save();
  EXPECT_NE(rtf.find("\\trftsWidthB3\\trwWidthB1440"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\trftsWidthA3\\trwWidthA720"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cellx3440"), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  TQuarnTable* bt = back->Paras()->Items(0)->AsTable();
  ASSERT_NE(bt, nullptr);
  ASSERT_EQ(bt->Count(), 2);
  EXPECT_DOUBLE_EQ(bt->GetRows(0)->WidthBefore(), 0);
  EXPECT_DOUBLE_EQ(bt->GetRows(0)->Items(0)->Props()->Width(), 100);
  TQuarnTableRow* br = bt->GetRows(1);
  EXPECT_EQ(br->GridBefore(), 1);
  EXPECT_DOUBLE_EQ(br->WidthBefore(), 72);
  EXPECT_DOUBLE_EQ(br->WidthAfter(), 36);
  EXPECT_DOUBLE_EQ(br->Items(0)->Props()->Width(), 100);
  EXPECT_DOUBLE_EQ(br->Items(1)->Props()->Width(), 100);
}

// A table is written standing where its first cell's text stands ("\trleft", the cells' right
// edges counted from there), so one whose border stood at its indent (a compatibility mode 15 DOCX
// file) goes a cell margin further in than one whose text stood there; both read back where they
// stood, their cells as wide as they were.
TEST_F(RtfWrite, TablesKeepTheirPlaceAndTheirCellsWidths) {
  struct Case {
    const char* fixture;
    std::vector<double> indents;  // each table's first cell's text past the margin, points
  };
  for (const Case& c : {Case{"xml_table_edge_15.docx", {5.4, 41.4, 14.4, 5.4, 5.4}},
                        Case{"xml_table_edge_14.docx", {0, 36, 0, 0, 0}}}) {
    doc = NewDoc();
    TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath(std::string("docx_pdf/") + c.fixture)));
    std::vector<double> widths;
    for (TQuarnLogParaItem* item : *doc->Paras())
      if (item->Type_() == alptTable)
        widths.push_back(item->AsTable()->GetRows(0)->Items(0)->Props()->Width());
    const std::string rtf = Save();
    Editor back = Reload(rtf);
    std::vector<double> indents, backWidths;
    for (TQuarnLogParaItem* item : *back->Paras())
      if (item->Type_() == alptTable) {
        const TQuarnTable* t = item->AsTable();
        EXPECT_FALSE(t->EdgeAtIndent());
        indents.push_back(std::round(t->TAPX()->GetIndent() * 10) / 10);
        backWidths.push_back(t->GetRows(0)->Items(0)->Props()->Width());
      }
    EXPECT_EQ(indents, c.indents) << c.fixture << "\n" << rtf;
    EXPECT_EQ(backWidths, widths) << c.fixture;
  }
}

// A cell's own margins (a DOCX file's tcMar) go out after the row's as the cell's padding, in
// twips; a cell that keeps the row's margins writes none of its own. The left side is named
// "\\clpadt" and the top "\\clpadl", as other readers take them, and the file says so, so our own
// reader reads every side back where it was.
TEST_F(RtfWrite, CellsKeepTheirOwnPadding) {
  const std::string tc =
      R"(<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/><w:tcMar><w:left w:w="300" w:type="dxa"/>)"
      R"(<w:top w:w="40" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/></w:tcMar></w:tcPr>)"
      R"(<w:p><w:r><w:t>own</w:t></w:r></w:p></w:tc>)";
  const std::string plain =
      R"(<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>)" + docxtest::Para("row's") + "</w:tc>";
  TBytesStream in(
      docxtest::DocxPackage(
          docxtest::DocumentXml(R"(<w:tbl><w:tblPr><w:tblCellMar><w:left w:w="108" w:type="dxa"/>)"
                                R"(</w:tblCellMar></w:tblPr><w:tr>)" +
                                tc + plain + "</w:tr></w:tbl><w:p/>"))
          .Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  EXPECT_NE(rtf.find("\\trpaddl108\\trpaddfl3"), std::string::npos) << rtf;
  const size_t first = rtf.find("\\cellx"), second = rtf.find("\\cellx", first + 1);
  ASSERT_NE(second, std::string::npos) << rtf;
  const std::string own = rtf.substr(0, first), other = rtf.substr(first, second - first);
  EXPECT_NE(own.find("\\clpadt300\\clpadft3"), std::string::npos) << rtf;
  EXPECT_NE(own.find("\\clpadl40\\clpadfl3"), std::string::npos) << rtf;
  EXPECT_NE(own.find("\\clpadb0\\clpadfb3"), std::string::npos) << rtf;
  EXPECT_EQ(own.find("\\clpadr"), std::string::npos) << rtf;
  EXPECT_EQ(other.find("\\clpad"), std::string::npos) << rtf;

  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Items(0)->Type_(), alptTable);
  TQuarnTableCellProps* cell = back->Paras()->Items(0)->AsTable()->GetRows(0)->Items(0)->Props();
  EXPECT_DOUBLE_EQ(cell->MargLeft(), 15.0);
  EXPECT_DOUBLE_EQ(cell->MargTop(), 2.0);
  EXPECT_FALSE(cell->MargRightSet());
  ASSERT_TRUE(cell->MargBottomSet());
  EXPECT_DOUBLE_EQ(cell->MargBottom(), 0.0);
}

// A paragraph mark's own formatting (an empty paragraph's height comes from it) is in effect where
// the mark ends its paragraph, outside the runs' groups; a mark without formatting of its own adds
// nothing.
TEST_F(RtfWrite, TheParagraphMarkKeepsItsFormatting) {
  TBytesStream in(docxtest::DocxPackage(
                      docxtest::DocumentXml(
                          R"(<w:p><w:pPr><w:rPr><w:b/><w:sz w:val="48"/></w:rPr></w:pPr></w:p>)"
                          R"(<w:p><w:pPr><w:rPr><w:i/></w:rPr></w:pPr><w:r><w:t>marked</w:t></w:r></w:p>)" +
                          docxtest::Para("ordinary")))
                      .Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  // Each paragraph from its "\pard" to its "\par", with the runs' groups taken out: what is left
  // is the state the mark sees.
  auto mark = [&](const std::string& AText) {
    const size_t text = AText.empty() ? rtf.find("\\pard", rtf.find("\\sectd")) : rtf.find(AText);
    const size_t end = rtf.find("\\par ", text), start = rtf.rfind("\\pard", end);
    std::string out;
    int depth = 0;
    for (size_t i = start; i < end; ++i) {
      depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
      if (depth == 0 && rtf[i] != '}') out += rtf[i];
    }
    return out;
  };
  auto has = [](const std::string& AState, const std::string& AWord) {
    return std::regex_search(AState, std::regex("\\\\" + AWord + "(?![a-z0-9])"));
  };
  const std::string empty = mark(""), marked = mark("marked"), plain = mark("ordinary");
  EXPECT_TRUE(has(empty, "b") && has(empty, "fs48")) << empty;
  EXPECT_TRUE(has(marked, "i") && !has(marked, "b")) << marked;
  // An ordinary mark states the document's own size and font: after "\\plain" a reader would
  // give it twelve points.
  EXPECT_TRUE(!has(plain, "i") && !has(plain, "b") && has(plain, "fs20")) << plain;
}

// An empty line is as tall as its mark: in a document set in eight and a half points it comes
// back from the file that size, not the twelve points a reader gives a mark after "\\plain".
TEST_F(RtfWrite, EmptyLinesKeepTheDocumentsSizeThroughTheFile) {
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="17"/></w:rPr></w:rPrDefault></w:docDefaults>)");
  TBytesStream in(docxtest::DocxPackage(docxtest::DocumentXml(docxtest::Para("text") + "<w:p/><w:p/>"))
                      .Word("styles", "rS", "styles.xml", styles)
                      .Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  Editor back = Reload(Save());
  ASSERT_EQ(back->Paras()->Count(), 3);
  for (int32_t i = 1; i < 3; ++i) {
    TQuarnLogPara* p = back->Paras()->Items(i)->AsPara();
    ASSERT_EQ(p->TextLength(), 0);
    TQuarnFontDataDoc mark;
    mark.Apply(back->MasterCHP());
    if (const TQuarnCHPX* own = p->OwnPAPX() ? p->OwnPAPX()->CHPX() : nullptr) mark.Apply(own);
    EXPECT_DOUBLE_EQ(mark.Size(), 8.5) << i;
  }
}

// Character spacing read from DOCX (a run's own, condensed, a character style's, a paragraph style's
// and a run's own 0 over its paragraph style's) is written in quarter points and twips, and our
// reader gives every run the same room again, and the styles theirs.
TEST_F(RtfWrite, CharacterSpacingIsKeptInRunsAndStyles) {
  TBytesStream in(docxtest::CharacterSpacingDocx());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  EXPECT_NE(rtf.find("\\expnd4\\expndtw20"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\expnd-2\\expndtw-10"), std::string::npos) << rtf;

  Editor back = Reload(rtf);
  auto spacing = [](TQuarnLogDocEditor& ADoc, const UString& AText) {
    for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i) {
      TQuarnLogPara* p = ADoc.Paras()->Items(i)->AsPara();
      for (int32_t k = 0; p && k < p->Count(); ++k)
        if (p->GetItems(k)->Text() == AText) {
          TQuarnFontDataDoc fd;
          p->GetItems(k)->SetupFontData(&fd, p->OwnPAPX());
          return fd.CharSpacing();
        }
    }
    ADD_FAILURE() << "no run " << Utf16ToUtf8(AText);
    return std::nan("");
  };
  const std::pair<const char16_t*, double> cases[] = {{u"spaced", 1.0}, {u"condensed", -0.5},
                                                      {u"styled", 1.0}, {u"plain", 0.0},
                                                      {u"airy", 1.5},   {u"unspaced", 0.0}};
  for (auto [text, points] : cases) {
    EXPECT_DOUBLE_EQ(spacing(*doc, text), points) << Utf16ToUtf8(text) << " as read from DOCX";
    EXPECT_DOUBLE_EQ(spacing(*back, text), points) << Utf16ToUtf8(text) << "\n" << rtf;
  }
  double own = 0;
  TQuarnStyle* airy = back->Styles()->FindByName(u"Airy", astPara);
  ASSERT_TRUE(airy && airy->StyleCHPX());
  EXPECT_TRUE(airy->StyleCHPX()->GetValue(oqciCharSpacing, own));
  EXPECT_DOUBLE_EQ(own, 1.5);
  TQuarnStyle* wide = back->Styles()->FindByName(u"Wide", astCharRun);
  ASSERT_TRUE(wide && wide->StyleCHPX());
  EXPECT_TRUE(wide->StyleCHPX()->GetValue(oqciCharSpacing, own));
  EXPECT_DOUBLE_EQ(own, 1.0);

  // The document defaults' spacing reaches text that names no style and sets nothing of its own.
  docxtest::DocxPackage defaults(docxtest::DocumentXml(docxtest::Para("unstyled")));
  defaults.Word("styles", "rS", "styles.xml",
                docxtest::WordXml("w:styles", R"(<w:docDefaults><w:rPrDefault><w:rPr><w:spacing w:val="10"/>)"
                                              R"(</w:rPr></w:rPrDefault></w:docDefaults>)"));
  doc = NewDoc();
  TBytesStream in2(defaults.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in2);
  EXPECT_DOUBLE_EQ(spacing(*Reload(Save()), u"unstyled"), 0.5);
}

// A run that turns off what its paragraph's or character style turns on stays off, and text that
// states nothing keeps its style's formatting without any "off" written for it.
TEST_F(RtfWrite, RunsTurningOffTheirStylesFormattingKeepItOff) {
  auto run = [](const std::string& ARPr, const std::string& AText) {
    return "<w:r><w:rPr>" + ARPr + "</w:rPr><w:t>" + AText + "</w:t></w:r>";
  };
  const std::string loud = R"(<w:pPr><w:pStyle w:val="Loud"/></w:pPr>)";
  docxtest::DocxPackage pkg(docxtest::DocumentXml(
      "<w:p>" + loud + run("", "loud") + run(R"(<w:b w:val="0"/>)", "unbold") +
      run(R"(<w:u w:val="none"/>)", "unlined") + run(R"(<w:strike w:val="0"/>)", "unstruck") +
      run(R"(<w:caps w:val="0"/>)", "uncapped") + run(R"(<w:rStyle w:val="Calm"/>)", "calm") + "</w:p>" +
      "<w:p>" + run(R"(<w:rStyle w:val="Slant"/>)", "slanted") +
      run(R"(<w:rStyle w:val="Slant"/><w:i w:val="0"/><w:u w:val="none"/><w:strike w:val="0"/>)"
          R"(<w:smallCaps w:val="0"/>)",
          "upright") +
      run("", "ordinary") + "</w:p>" +
      R"(<w:p><w:pPr><w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/></w:pPr>)" + run("", "shaded") +
      "</w:p>"));
  pkg.Word(
      "styles", "rS", "styles.xml",
      docxtest::WordXml(
          "w:styles",
          R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
          R"(<w:style w:type="paragraph" w:styleId="Loud"><w:name w:val="Loud"/>)"
          R"(<w:rPr><w:b/><w:caps/><w:strike/><w:u w:val="single"/></w:rPr></w:style>)"
          R"(<w:style w:type="character" w:styleId="Slant"><w:name w:val="Slant"/>)"
          R"(<w:rPr><w:i/><w:smallCaps/><w:strike/><w:u w:val="double"/></w:rPr></w:style>)"
          R"(<w:style w:type="character" w:styleId="Calm"><w:name w:val="Calm"/>)"
          R"(<w:rPr><w:b w:val="0"/></w:rPr></w:style>)"));
  TBytesStream in(pkg.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();

  // Bold, italic, underlined, struck out, capitals, small capitals.
  using Look = std::array<bool, 6>;
  auto look = [](TQuarnLogDocEditor& ADoc, const UString& AText) {
    for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i) {
      TQuarnLogPara* p = ADoc.Paras()->Items(i)->AsPara();
      for (int32_t k = 0; p && k < p->Count(); ++k)
        if (p->GetItems(k)->RawText() == AText) {
          TQuarnFontDataDoc fd;
          p->GetItems(k)->SetupFontData(&fd, p->OwnPAPX());
          return Look{fd.Bold(),      fd.Italic(),  fd.Underline() != oqcuNone,
                      fd.StrikeOut(), fd.AllCaps(), fd.SmallCaps()};
        }
    }
    ADD_FAILURE() << "no run " << Utf16ToUtf8(AText);
    return Look{};
  };
  const std::pair<const char16_t*, Look> cases[] = {
      {u"loud", {true, false, true, true, true, false}},
      {u"unbold", {false, false, true, true, true, false}},
      {u"unlined", {true, false, false, true, true, false}},
      {u"unstruck", {true, false, true, false, true, false}},
      {u"uncapped", {true, false, true, true, false, false}},
      {u"calm", {false, false, true, true, true, false}},
      {u"slanted", {false, true, true, true, false, true}},
      {u"upright", {false, false, false, false, false, false}},
      {u"ordinary", {false, false, false, false, false, false}},
  };
  Editor back = Reload(rtf);
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(look(*doc, text), expected) << Utf16ToUtf8(text) << " as read from DOCX";
    EXPECT_EQ(look(*back, text), expected) << Utf16ToUtf8(text) << "\n" << rtf;
  }
  // Text that states nothing is written as before: only what is on.
  const std::smatch plain = [&] {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(rtf, m, std::regex(R"(\{([^{}]*) ordinary\})"))) << rtf;
    return m;
  }();
  if (!plain.empty()) {
    EXPECT_FALSE(std::regex_search(plain[1].str(), std::regex(R"(\\(b|i|strike|caps|scaps|v)0|\\ulnone)")));
  }

  // Shading only where a paragraph or its style has some: a styled paragraph without any is not
  // painted white by other readers.
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
    EXPECT_EQ(back->Paras()->Items(i)->AsPara()->ReadPAPX()->GetStyleColor(),
              doc->Paras()->Items(i)->AsPara()->ReadPAPX()->GetStyleColor())
        << "paragraph " << i << "\n"
        << rtf;
  ASSERT_NE(rtf.find("\\cbpat"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\cbpat"), rtf.rfind("\\cbpat")) << rtf;  // the shaded paragraph's alone
}

TEST_F(RtfWrite, TrackedChangesHeadingStylesCommentsAndFieldsAreKept) {
  TQuarnParaStyle* heading = doc->Styles()->AddPara(u"heading 1");
  TQuarnLogPara* h = Add(u"Title");
  h->PAPX()->SetStyle(heading);
  TQuarnLogPara* p = Add(u"kept ");
  TQuarnCharRun* gone = AddRun(p, u"gone");
  auto* rev = new TQuarnRevisionData();
  rev->SetRevType(artDelete);
  rev->SetAuthor(u"Ann Author");
  rev->SetDate(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0));
  gone->AddRevision(rev);
  TQuarnComment* c = p->AppendComment(u"Bea", u"a remark");
  c->SetInitials(u"BB");
  AddRun(p, u" noted");
  p->EndComment(c);
  auto* field = new TQuarnComplexField(std::make_unique<TQuarnFieldSelectionImpl>());
  field->SetInstrText(u"PAGE");
  TQuarnCharRunLinked* begin = p->Runs()->AddLinked(nullptr, field, acrltComplexField);
  begin->AddNext(nullptr, p->Runs());
  AddRun(p, u"7");
  begin->AddNext(nullptr, p->Runs());
  std::string rtf = Save();
  EXPECT_NE(rtf.find("\\deleted\\revauthdel1\\revdttmdel"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\revtbl {Unknown;}{Ann Author;}}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" heading 1;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\pard\\plain\\s"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\atnid BB}{\\*\\atnauthor Bea}\\chatn{\\*\\annotation"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{ PAGE}}{\\fldrslt "), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  // The deletion reads back as a deletion of its author at its minute.
  TQuarnLogPara* p2 = back->Paras()->Items(1)->AsPara();
  const TQuarnRevisionData* got = nullptr;
  for (int32_t i = 0; i < p2->Count(); ++i)
    if (p2->GetItems(i)->Text() == u"gone") got = p2->GetItems(i)->Revision();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->RevType(), artDelete);
  EXPECT_EQ(got->Author(), u"Ann Author");
  EXPECT_NEAR(got->Date(), EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0), 1e-6);
  ASSERT_EQ(back->Comments()->Count(), 1);
  EXPECT_EQ(back->Comments()->Items(0)->Author(), u"Bea");
  EXPECT_EQ(back->Comments()->Items(0)->PlainText(), u" noted");
  auto* st = dynamic_cast<TQuarnParaStyle*>(back->Styles()->FindByName(u"heading 1", astPara));
  ASSERT_TRUE(st);
  EXPECT_EQ(back->Paras()->Items(0)->AsPara()->PAPX()->GetStyle(), st);
}

TEST_F(RtfIndependent, PandocReadsAnEndnoteAsANote) {
  if (!HaveTool("pandoc")) GTEST_SKIP() << "pandoc is not installed";
  doc->Clear();
  Add(u"body text");
  doc->AppendEndnote()->AppendPlainText(u"noted apart");
  WriteFileBytes(File, Save());
  std::string md = test::CommandOutput("pandoc -f rtf -t markdown '" + File + "' 2>&1");
  EXPECT_NE(md.find("[^1]: noted apart"), std::string::npos) << md;
}

// "\plain" stands right after "\pard" and nowhere else, each run in a group of its own: readers
// that reset the paragraph's table and list state with "\plain" keep rows apart and lists whole. Cells say
// nothing of sides without a border and give the width of those with one; the cells' padding
// and the headings' outline levels are written.
TEST_F(RtfWrite, TablesListsAndHeadingsReadBackInOtherReaders) {
  Editor src = Reload(
      "{\\rtf1\\trowd\\trpaddl100\\trpaddfl3\\cellx1440\\clbrdrb\\brdrs\\brdrw10\\cellx2880"
      "\\pard\\intbl one\\cell two\\cell\\row"
      "\\trowd\\trpaddl100\\trpaddfl3\\cellx1440\\cellx2880\\pard\\intbl three\\cell four\\cell\\row"
      "\\pard after\\par}");
  doc = std::move(src);
  TQuarnLogPara* one = Add(u"first item");
  one->BeginNumbering(anstDecimal);
  Add(u"second item")->PAPX()->SetNumbering(one->PAPX()->GetNumbering());
  TQuarnLogPara* head = Add(u"Heading");
  head->PAPX()->SetNumbering(nullptr);
  head->PAPX()->SetOutlineLevel(1);
  const std::string rtf = Save();
  EXPECT_EQ(rtf.find("\\intbl\\plain"), std::string::npos);
  EXPECT_EQ(Count(rtf, "\\plain"), Count(rtf, "\\pard\\plain")) << rtf;
  EXPECT_EQ(Count(rtf, "\\clbrdr"), 1u) << rtf;
  EXPECT_NE(rtf.find("\\clbrdrb\\brdrs\\brdrw10"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\trpaddl100\\trpaddfl3"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\outlinelevel1"), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Items(0)->Type_(), alptTable);
  EXPECT_EQ(back->Paras()->Items(0)->AsTable()->Count(), 2);

  if (!HaveTool("pandoc")) GTEST_SKIP() << "pandoc is not installed";
  const std::string file =
      (std::filesystem::temp_directory_path() / ("quarn_rtf_read_" + std::to_string(getpid()) + ".rtf"))
          .string();
  WriteFileBytes(file, rtf);
  const std::string html = test::CommandOutput("pandoc -f rtf -t html '" + file + "' 2>&1");
  std::filesystem::remove(file);
  // One table of two rows (not each row inside the cell before it), the heading, the list.
  EXPECT_EQ(Count(html, "<table"), 1u) << html;
  EXPECT_EQ(Count(html, "<tr"), 2u) << html;
  EXPECT_NE(html.find("Heading</h2>"), std::string::npos) << html;
  EXPECT_NE(html.find("<ol"), std::string::npos) << html;
  EXPECT_EQ(Count(html, "<li"), 2u) << html;
}

// A right-to-left paragraph says so ("\rtlpar"), and its alignment is written as the side of the
// page its lines go to: "\ql" and "\qr" name sides, the model aligns from the paragraph's start,
// and the start of such a paragraph is its right side. "\ltrpar" stands only where the style
// would make the paragraph right to left. Our reader takes direction and alignment back.
TEST_F(RtfWrite, RightToLeftParagraphsKeepTheirDirectionAndAlignment) {
  auto para = [](const std::string& APPr, const std::string& AText) {
    return "<w:p><w:pPr>" + APPr + "</w:pPr><w:r><w:t>\u05e9\u05dc\u05d5\u05dd " + AText +
           "</w:t></w:r></w:p>";
  };
  const std::string styles = docxtest::WordXml(
      "w:styles", R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>)"
                  R"(</w:style><w:style w:type="paragraph" w:styleId="Rtl"><w:name w:val="Rtl"/>)"
                  R"(<w:pPr><w:bidi/></w:pPr></w:style>)");
  const std::string numbering = docxtest::WordXml(
      "w:numbering", R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>)"
                     R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>)"
                     R"(</w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)");
  struct Case {
    const char* Text;
    std::string PPr;
    const char* Words;  // the paragraph's direction and alignment as written
    bool Rtl;
    TQuarnPapTextAlign Align;
  };
  const Case cases[] = {
      {"start", R"(<w:bidi/><w:jc w:val="start"/>)", "rtlpar\\\\qr", true, oqptaLeft},
      {"end", R"(<w:bidi/><w:jc w:val="end"/>)", "rtlpar\\\\ql", true, oqptaRight},
      {"centre", R"(<w:bidi/><w:jc w:val="center"/>)", "rtlpar\\\\qc", true, oqptaCenter},
      {"both", R"(<w:bidi/><w:jc w:val="both"/>)", "rtlpar\\\\qj", true, oqptaJustify},
      {"item", R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr><w:bidi/>)", "rtlpar\\\\qr", true,
       oqptaLeft},
      {"styled", R"(<w:pStyle w:val="Rtl"/><w:jc w:val="start"/>)", "rtlpar\\\\qr", true, oqptaLeft},
      {"turned", R"(<w:pStyle w:val="Rtl"/><w:bidi w:val="0"/><w:jc w:val="end"/>)", "ltrpar\\\\qr", false,
       oqptaRight},
      {"plain", R"(<w:jc w:val="end"/>)", "qr", false, oqptaRight},
  };
  std::string body;
  for (const Case& c : cases) body += para(c.PPr, c.Text);
  TBytesStream in(docxtest::DocxPackage(docxtest::DocumentXml(body))
                      .Word("styles", "rS", "styles.xml", styles)
                      .Word("numbering", "rN", "numbering.xml", numbering)
                      .Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  // The style says it too, for readers that take a paragraph's direction from its style.
  EXPECT_TRUE(std::regex_search(rtf, std::regex(R"(\{\\s[0-9]+\\rtlpar[^{}]* Rtl;\})"))) << rtf;
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Count(), static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The paragraph's words from its "\pard" to its text.
    const size_t text = rtf.find(std::string(" ") + c.Text), start = rtf.rfind("\\pard\\plain", text);
    ASSERT_NE(text, std::string::npos) << c.Text;
    const std::string state = rtf.substr(start, text - start);
    EXPECT_TRUE(std::regex_search(state, std::regex(std::string("\\\\") + c.Words + "(?![a-z])")))
        << c.Text << ": " << state;
    EXPECT_EQ(state.find(c.Rtl ? "\\ltrpar" : "\\rtlpar"), std::string::npos) << c.Text << ": " << state;
    const TQuarnPAPX* papx = back->Paras()->Items(static_cast<int32_t>(i))->AsPara()->ReadPAPX();
    EXPECT_EQ(papx->RTL(), c.Rtl) << c.Text;
    EXPECT_EQ(papx->GetAlignment(), c.Align) << c.Text;
  }
  EXPECT_TRUE(back->Paras()->Items(4)->AsPara()->ReadPAPX()->GetNumbering());
}

// Right-to-left paragraphs read from RTF, aligned by sides of the page or not at all, come back
// from a save with the direction and alignment they were read with.
TEST_F(RtfWrite, RightToLeftParagraphsFromRtfRoundTrip) {
  doc = Reload(ReadFileBytes(TestDataPath("rtf/rtl_list.rtf")));
  Editor back = Reload(Save());
  ASSERT_EQ(back->Paras()->Count(), doc->Paras()->Count());
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i) {
    const TQuarnPAPX* was = doc->Paras()->Items(i)->AsPara()->ReadPAPX();
    const TQuarnPAPX* now = back->Paras()->Items(i)->AsPara()->ReadPAPX();
    EXPECT_EQ(now->RTL(), was->RTL()) << i;
    EXPECT_EQ(now->GetAlignment(), was->GetAlignment()) << i;
    EXPECT_EQ(!now->GetNumbering(), !was->GetNumbering()) << i;
  }
}

// A style based on another is written as its differences with "\sbasedon", and a paragraph style
// names the style that follows it ("\snext"), by the numbers the stylesheet gives them; our reader
// links both back, a style named before the stylesheet defines it too ("Child" before "Parent").
TEST_F(RtfWrite, StylesKeepTheirBasedOnAndNextStyles) {
  auto style = [](const char* AType, const char* AId, const std::string& AInner) {
    return std::string("<w:style w:type=\"") + AType + "\" w:styleId=\"" + AId + "\"><w:name w:val=\"" + AId +
           "\"/>" + AInner + "</w:style>";
  };
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)" +
          style(
              "paragraph", "Child",
              R"(<w:basedOn w:val="Parent"/><w:next w:val="Normal"/><w:rPr><w:b w:val="0"/><w:i/></w:rPr>)") +
          style("paragraph", "Parent",
                R"(<w:basedOn w:val="Normal"/><w:next w:val="Child"/><w:pPr><w:ind w:left="720"/></w:pPr>)"
                R"(<w:rPr><w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/><w:b/>)"
                R"(<w:color w:val="FF0000"/><w:sz w:val="28"/></w:rPr>)") +
          style("character", "Emph", R"(<w:rPr><w:i/><w:color w:val="0000FF"/></w:rPr>)") +
          style("character", "Strong", R"(<w:basedOn w:val="Emph"/><w:rPr><w:b/></w:rPr>)"));
  const std::string body =
      R"(<w:p><w:pPr><w:pStyle w:val="Child"/></w:pPr><w:r><w:t>child</w:t></w:r></w:p>)"
      R"(<w:p><w:pPr><w:pStyle w:val="Parent"/></w:pPr><w:r><w:t>parent</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:rPr><w:rStyle w:val="Strong"/></w:rPr><w:t>strong</w:t></w:r></w:p>)";
  TBytesStream in(
      docxtest::DocxPackage(docxtest::DocumentXml(body)).Word("styles", "rS", "styles.xml", styles).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  Editor back = Reload(rtf);

  auto find = [](TQuarnLogDocEditor& ADoc, const char16_t* AName, TQuarnStyleType AType) {
    TQuarnStyle* st = ADoc.Styles()->FindByName(AName, AType);
    EXPECT_TRUE(st) << Utf16ToUtf8(AName);
    return st;
  };
  auto* child = static_cast<TQuarnParaStyle*>(find(*back, u"Child", astPara));
  auto* parent = static_cast<TQuarnParaStyle*>(find(*back, u"Parent", astPara));
  TQuarnStyle* normal = find(*back, u"Normal", astPara);
  TQuarnStyle* strong = find(*back, u"Strong", astCharRun);
  ASSERT_TRUE(child && parent && normal && strong);
  EXPECT_EQ(child->BasedOn(), parent) << rtf;
  EXPECT_EQ(child->Next(), normal) << rtf;
  EXPECT_EQ(parent->BasedOn(), normal) << rtf;
  EXPECT_EQ(parent->Next(), child) << rtf;
  EXPECT_EQ(strong->BasedOn(), find(*back, u"Emph", astCharRun)) << rtf;
  // The derived style holds only its own formatting, so a change to its based-on style reaches it.
  for (int32_t id : {oqciColor, oqciSize, oqciFontName})
    EXPECT_FALSE(child->CHPX()->Assigned(id)) << id << "\n" << rtf;
  EXPECT_EQ(child->PAPX()->Find(oqpiIndentLeft), -1) << rtf;

  // And every run looks as it did: bold, italic, colour, size, font, the paragraph's indent.
  using Look = std::tuple<bool, bool, uint32_t, double, UString, double>;
  auto look = [](TQuarnLogDocEditor& ADoc, int32_t AIndex) {
    TQuarnLogPara* p = ADoc.Paras()->Items(AIndex)->AsPara();
    TQuarnFontDataDoc fd;
    p->GetItems(0)->SetupFontData(&fd, p->OwnPAPX());
    TQuarnParaData pd;
    p->SetupParaData(&pd);
    return Look{fd.Bold(), fd.Italic(), fd.Color() & 0xFFFFFFu, fd.Size(), fd.Name(), pd.IndentLeft()};
  };
  EXPECT_EQ(look(*doc, 0), Look(false, true, 0xFF0000u, 14.0, u"Courier New", 36.0));
  ASSERT_EQ(back->Paras()->Count(), doc->Paras()->Count());
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
    EXPECT_EQ(look(*back, i), look(*doc, i)) << i << "\n" << rtf;
}

// A paragraph style's alignment, line spacing, indents and tab stops come back with the style, so
// a reader that gives a paragraph of the style what the style says (and a paragraph of it that
// states no tab stops of its own) keeps them; a derived style states its own.
TEST_F(RtfWrite, StylesKeepTheirAlignmentLineSpacingIndentsAndTabStops) {
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Tabbed"><w:name w:val="Tabbed"/><w:basedOn w:val="Normal"/>)"
      R"(<w:pPr><w:tabs><w:tab w:val="right" w:leader="dot" w:pos="2880"/></w:tabs>)"
      R"(<w:spacing w:line="280" w:lineRule="exact"/><w:ind w:right="360" w:hanging="360"/>)"
      R"(<w:jc w:val="center"/></w:pPr></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Loose"><w:name w:val="Loose"/><w:basedOn w:val="Tabbed"/>)"
      R"(<w:pPr><w:spacing w:line="360" w:lineRule="auto"/><w:jc w:val="left"/></w:pPr></w:style>)");
  const std::string body = R"(<w:p><w:pPr><w:pStyle w:val="Tabbed"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)"
                           R"(<w:p><w:pPr><w:pStyle w:val="Loose"/></w:pPr><w:r><w:t>b</w:t></w:r></w:p>)";
  TBytesStream in(
      docxtest::DocxPackage(docxtest::DocumentXml(body)).Word("styles", "rS", "styles.xml", styles).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  Editor back = Reload(rtf);
  auto style = [&](const char16_t* AName) {
    return dynamic_cast<TQuarnParaStyle*>(back->Styles()->FindByName(AName, astPara));
  };
  TQuarnParaStyle* tabbed = style(u"Tabbed");
  TQuarnParaStyle* loose = style(u"Loose");
  ASSERT_TRUE(tabbed && loose);
  const TQuarnPAPX* t = tabbed->PAPX();
  EXPECT_EQ(t->GetAlignment(), oqptaCenter) << rtf;
  EXPECT_EQ(t->GetLineSpacingType(), aplstExactly) << rtf;
  EXPECT_DOUBLE_EQ(t->GetLineSpacing() * 12, 14.0) << rtf;
  EXPECT_DOUBLE_EQ(t->GetIndentRight(), 18.0) << rtf;
  EXPECT_DOUBLE_EQ(t->GetIndentHanging(), 18.0) << rtf;
  ASSERT_TRUE(t->GetTabStops()) << rtf;
  ASSERT_EQ(t->GetTabStops()->Count(), 1);
  EXPECT_DOUBLE_EQ(t->GetTabStops()->GetItems(0)->Position(), 144.0);
  EXPECT_EQ(t->GetTabStops()->GetItems(0)->Alignment(), atsaRight);
  EXPECT_EQ(t->GetTabStops()->GetItems(0)->Leader(), atslDot);
  ASSERT_EQ(loose->BasedOn(), tabbed);
  const TQuarnPAPX* l = loose->PAPX();
  ASSERT_GE(l->Find(oqpiAlignment), 0) << rtf;
  EXPECT_EQ(l->GetAlignment(), oqptaLeft);
  EXPECT_EQ(l->GetLineSpacingType(), aplstMultiple) << rtf;
  EXPECT_DOUBLE_EQ(l->GetLineSpacing(), 1.5) << rtf;
}

// A paragraph style's spacing and pagination requests come back with the style, so a paragraph
// of it that states none of its own keeps them; a derived style still states only its differences.
TEST_F(RtfWrite, StylesKeepTheirSpacingAndPagination) {
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Head"><w:name w:val="Head"/><w:basedOn w:val="Normal"/>)"
      R"(<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="480" w:after="120"/></w:pPr></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Sub"><w:name w:val="Sub"/><w:basedOn w:val="Head"/>)"
      R"(<w:pPr><w:keepLines w:val="0"/><w:spacing w:after="60"/></w:pPr></w:style>)");
  const std::string body =
      R"(<w:p><w:pPr><w:pStyle w:val="Head"/></w:pPr><w:r><w:t>head</w:t></w:r></w:p>)"
      R"(<w:p><w:pPr><w:pStyle w:val="Sub"/></w:pPr><w:r><w:t>sub</w:t></w:r></w:p>)"
      // A paragraph setting its style's space and keep back to none keeps none.
      R"(<w:p><w:pPr><w:pStyle w:val="Head"/><w:keepNext w:val="0"/><w:spacing w:before="0"/></w:pPr>)"
      R"(<w:r><w:t>plain</w:t></w:r></w:p>)";
  TBytesStream in(
      docxtest::DocxPackage(docxtest::DocumentXml(body)).Word("styles", "rS", "styles.xml", styles).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  Editor back = Reload(Save());
  // The styles themselves, read apart from the paragraphs (which our writer also gives the values).
  auto style = [&](const char16_t* AName) {
    return dynamic_cast<TQuarnParaStyle*>(back->Styles()->FindByName(AName, astPara));
  };
  TQuarnParaStyle* head = style(u"Head");
  TQuarnParaStyle* sub = style(u"Sub");
  ASSERT_TRUE(head && sub);
  ASSERT_EQ(sub->BasedOn(), head);
  const TQuarnPAPX* h = head->PAPX();
  EXPECT_DOUBLE_EQ(h->GetSpaceBefore(), 24.0);
  EXPECT_DOUBLE_EQ(h->GetSpaceAfter(), 6.0);
  EXPECT_TRUE(h->GetKeepNext());
  EXPECT_TRUE(h->GetKeepLines());
  const TQuarnPAPX* s = sub->PAPX();
  EXPECT_EQ(s->Find(oqpiSpaceBefore), -1);
  EXPECT_DOUBLE_EQ(s->GetSpaceAfter(), 3.0);
  ASSERT_GE(s->Find(oqpiKeepLines), 0);
  EXPECT_FALSE(s->GetKeepLines());
  // And every paragraph prints as it did.
  ASSERT_EQ(back->Paras()->Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TQuarnLogPara* was = doc->Paras()->Items(i)->AsPara();
    TQuarnLogPara* now = back->Paras()->Items(i)->AsPara();
    TQuarnParaData d0, d1;
    was->SetupParaData(&d0);
    now->SetupParaData(&d1);
    EXPECT_DOUBLE_EQ(d1.SpaceBefore(), d0.SpaceBefore());
    EXPECT_DOUBLE_EQ(d0.SpaceBefore(), i == 2 ? 0.0 : 24.0);
    EXPECT_DOUBLE_EQ(d1.SpaceAfter(), d0.SpaceAfter());
    for (int32_t id : {oqpiKeepNext, oqpiKeepLines})
      EXPECT_EQ(now->ReadPAPX()->StyledBoolean(id, false), was->ReadPAPX()->StyledBoolean(id, false)) << id;
  }
}

// Shading stated black is a colour of the table, not the automatic colour 0 that readers take for
// none; shading that is not stated stays unwritten.
TEST_F(RtfWrite, BlackShadingIsWrittenAsBlack) {
  auto cell = [](const std::string& ATcPr, const char* AText) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/>" + ATcPr + "</w:tcPr><w:p><w:r><w:t>" + AText +
           "</w:t></w:r></w:p></w:tc>";
  };
  const std::string black = R"(<w:shd w:val="clear" w:color="auto" w:fill="000000"/>)";
  const std::string body = "<w:p><w:pPr>" + black + "</w:pPr><w:r><w:t>dark</w:t></w:r></w:p>" +
                           "<w:p><w:r><w:t>light</w:t></w:r></w:p>" +
                           R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>)"
                           R"(<w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>)" +
                           cell(black, "black cell") + cell("", "plain cell") + "</w:tr></w:tbl><w:p/>";
  TBytesStream in(docxtest::DocxPackage(docxtest::DocumentXml(body)).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  EXPECT_NE(rtf.find("\\red0\\green0\\blue0;"), std::string::npos) << rtf;
  EXPECT_FALSE(std::regex_search(rtf, std::regex(R"(\\c?l?cbpat0(?![0-9]))"))) << rtf;
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Items(2)->Type_(), alptTable);
  EXPECT_EQ(back->Paras()->Items(0)->AsPara()->ReadPAPX()->GetStyleColor(), 0u) << rtf;
  EXPECT_EQ(back->Paras()->Items(1)->AsPara()->ReadPAPX()->GetStyleColor(), 0xFF000000u) << rtf;
  TQuarnTableRow* row = back->Paras()->Items(2)->AsTable()->GetRows(0);
  EXPECT_EQ(row->Items(0)->GetFillColor(), 0u) << rtf;
  EXPECT_EQ(row->Items(1)->GetFillColor(), 0xFF000000u) << rtf;
}

// A table whose cells run right to left says so on every row ("\taprtl", "\rtlrow"); our reader
// takes either back, and "\ltrrow" or nothing leaves a table left to right.
TEST_F(RtfWrite, RightToLeftTablesKeepTheirDirection) {
  auto table = [](const char* ATblPr) {
    std::string t = std::string(R"(<w:tbl><w:tblPr>)") + ATblPr +
                    R"(<w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/>)"
                    R"(<w:gridCol w:w="2000"/></w:tblGrid>)";
    for (const char* row : {"1", "2"})
      t += std::string(
               "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>first ") +
           row + "</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p>" +
           "<w:r><w:t>second " + row + "</w:t></w:r></w:p></w:tc></w:tr>";
    return t + "</w:tbl><w:p/>";
  };
  TBytesStream in(docxtest::DocxPackage(docxtest::DocumentXml(table("<w:bidiVisual/>") + table(""))).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  ASSERT_TRUE(doc->Paras()->Items(0)->AsTable()->RightToLeft());
  const std::string rtf = Save();
  EXPECT_EQ(Count(rtf, "\\taprtl"), 2u) << rtf;  // the right-to-left table's two rows
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Items(0)->Type_(), alptTable);
  ASSERT_EQ(back->Paras()->Items(2)->Type_(), alptTable);
  EXPECT_TRUE(back->Paras()->Items(0)->AsTable()->RightToLeft()) << rtf;
  EXPECT_FALSE(back->Paras()->Items(2)->AsTable()->RightToLeft()) << rtf;
  // The cells keep their order, first to last.
  EXPECT_EQ(back->Paras()->Items(0)->AsTable()->GetRows(0)->Items(0)->Paras()->Items(0)->AsPara()->Text(),
            u"first 1");

  const std::pair<const char*, bool> words[] = {
      {"\\taprtl", true}, {"\\rtlrow", true}, {"\\ltrrow", false}, {"", false}};
  for (const auto& [word, rtl] : words) {
    Editor read = Reload(std::string("{\\rtf1\\trowd") + word +
                         "\\cellx1440\\cellx2880\\pard\\intbl a\\cell b\\cell\\row}");
    ASSERT_EQ(read->Paras()->Items(0)->Type_(), alptTable) << word;
    EXPECT_EQ(read->Paras()->Items(0)->AsTable()->RightToLeft(), rtl) << word;
  }
}

// Right-to-left runs keep their direction and every run its complex-script font, size, bold and
// italic: the fonts the formatting names are written, not the one the script shows the run in.
TEST_F(RtfWrite, RunsKeepTheirDirectionAndComplexScriptFont) {
  auto run = [](const std::string& ARPr, const std::string& AText) {
    return "<w:r><w:rPr>" + ARPr + "</w:rPr><w:t>" + AText + "</w:t></w:r>";
  };
  const std::string arabic = "\u0645\u0631\u062d\u0628\u0627", hebrew = "\u05e9\u05dc\u05d5\u05dd";
  docxtest::DocxPackage pkg(docxtest::DocumentXml(
      "<w:p>" +
      run(R"(<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New" w:cs="Arial"/><w:b/><w:bCs/><w:iCs/>)"
          R"(<w:sz w:val="20"/><w:szCs w:val="28"/><w:rtl/>)",
          arabic) +
      run(R"(<w:rFonts w:cs="Arial"/><w:i/><w:szCs w:val="32"/>)", "latin") +
      run(R"(<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New" w:cs="Arial"/><w:b/>)", hebrew) +
      run("", "ordinary") + "</w:p>" + R"(<w:p><w:pPr><w:pStyle w:val="Cs"/></w:pPr>)" + run("", arabic) +
      run(R"(<w:bCs w:val="0"/><w:rtl w:val="0"/>)", "calm") + "</w:p>"));
  pkg.Word(
      "styles", "rS", "styles.xml",
      docxtest::WordXml(
          "w:styles",
          R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
          R"(<w:style w:type="paragraph" w:styleId="Cs"><w:name w:val="Cs"/>)"
          R"(<w:rPr><w:rFonts w:cs="Arial"/><w:bCs/><w:szCs w:val="36"/><w:rtl/></w:rPr></w:style>)"));
  TBytesStream in(pkg.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  Editor back = Reload(rtf);

  // What the formatting names, and what the run is shown in.
  struct Look {
    UString Name, CsName;
    double Size, CsSize;
    bool Bold, CsBold, Italic, CsItalic, RTL;
    UString Shown;
    double ShownSize;
    bool ShownBold, ShownItalic;
    bool operator==(const Look&) const = default;
  };
  auto look = [](TQuarnLogDocEditor& ADoc, int32_t APara, int32_t ARun) {
    TQuarnLogPara* p = ADoc.Paras()->Items(APara)->AsPara();
    TQuarnCharRun* r = p->GetItems(ARun);
    TQuarnFontDataDoc named, shown;
    r->SetupFontData(&named, p->OwnPAPX(), false);
    r->SetupFontData(&shown, p->OwnPAPX());
    return Look{named.Name(),   named.CsName(), named.Size(),     named.CsSize(), named.Bold(),
                named.CsBold(), named.Italic(), named.CsItalic(), named.RunRTL(), shown.Name(),
                shown.Size(),   shown.Bold(),   shown.Italic()};
  };
  auto print = [](const Look& L) {
    return Utf16ToUtf8(L.Name) + "/" + Utf16ToUtf8(L.CsName) + " " + std::to_string(L.Size) + "/" +
           std::to_string(L.CsSize) + " b" + std::to_string(L.Bold) + "/" + std::to_string(L.CsBold) + " i" +
           std::to_string(L.Italic) + "/" + std::to_string(L.CsItalic) + " rtl" + std::to_string(L.RTL) +
           " shown " + Utf16ToUtf8(L.Shown) + " " + std::to_string(L.ShownSize) + " b" +
           std::to_string(L.ShownBold) + " i" + std::to_string(L.ShownItalic);
  };
  const std::pair<int32_t, int32_t> runs[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}};
  for (const auto& [para, index] : runs) {
    ASSERT_EQ(back->Paras()->Items(para)->AsPara()->GetItems(index)->RawText(),
              doc->Paras()->Items(para)->AsPara()->GetItems(index)->RawText());
    const Look was = look(*doc, para, index), now = look(*back, para, index);
    EXPECT_EQ(now, was) << "paragraph " << para << " run " << index << "\n  read from DOCX " << print(was)
                        << "\n  read back      " << print(now) << "\n"
                        << rtf;
  }
  EXPECT_TRUE(look(*doc, 0, 0).RTL);
  EXPECT_FALSE(look(*doc, 1, 1).RTL);
  // Text that has no complex-script formatting and runs left to right says nothing of it.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(rtf, m, std::regex(R"(\{([^{}]*) ordinary\})"))) << rtf;
  EXPECT_FALSE(std::regex_search(m[1].str(), std::regex(R"(\\(rtlch|ltrch|af|afs|ab|ai)\b)"))) << m[1];
}

// A DOCX body with the drawing namespaces, and a drawing anchored with the given place and wrap.
std::string DrawingDocument(const std::string& ABody) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document") +
         " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
         " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
         " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
         " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
         " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
         " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><w:body>" +
         ABody + "</w:body></w:document>";
}
std::string AnchoredDrawing(const std::string& AAttrs, const std::string& APlace, const std::string& AWrap,
                            const std::string& AGraphic) {
  return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" " + AAttrs +
         "><wp:simplePos x=\"0\" y=\"0\"/>" + APlace + "<wp:extent cx=\"1270000\" cy=\"635000\"/>" + AWrap +
         "<wp:docPr id=\"1\" name=\"d\"/><a:graphic>" + AGraphic +
         "</a:graphic></wp:anchor></w:drawing></w:r>";
}
std::string WordShape(const std::string& AGeometry, const std::string& AText, const std::string& ABody) {
  return "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
         "<wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" "
         "cy=\"635000\"/></a:xfrm>"
         "<a:prstGeom prst=\"" +
         AGeometry +
         "\"/><a:solidFill><a:srgbClr val=\"336699\"/></a:solidFill><a:ln w=\"25400\"><a:solidFill>"
         "<a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></wps:spPr>" +
         (AText.empty() ? ""
                        : "<wps:txbx><w:txbxContent><w:p><w:r><w:t>" + AText +
                              "</w:t></w:r></w:p></w:txbxContent></wps:txbx>") +
         ABody + "</wps:wsp></a:graphicData>";
}

// Floating graphics keep what places and draws them: a picture floats (it is no picture in the
// line) from the page or its column, beside the text on the side it names; a figure keeps its
// outline, fill and line; a text box keeps its alignment, its room around the text and its fit.
TEST_F(RtfWrite, FloatingGraphicsKeepTheirPlaceWrapAndLooks) {
  const std::string pic =
      "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
      "<pic:cNvPr id=\"1\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rImg\"/>"
      "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr/></pic:pic></a:graphicData>";
  const std::string body =
      "<w:p>" +
      AnchoredDrawing(
          "behindDoc=\"0\" relativeHeight=\"5\"",
          "<wp:positionH relativeFrom=\"column\"><wp:posOffset>-381000</wp:posOffset></wp:positionH>"
          "<wp:positionV relativeFrom=\"page\"><wp:posOffset>254000</wp:posOffset></wp:positionV>",
          "<wp:wrapSquare wrapText=\"right\"/>", pic) +
      AnchoredDrawing(
          "behindDoc=\"1\"",
          "<wp:positionH relativeFrom=\"margin\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
          "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>12700</wp:posOffset></wp:positionV>",
          "<wp:wrapNone/>", WordShape("ellipse", "", "<wps:bodyPr/>")) +
      AnchoredDrawing(
          "behindDoc=\"0\"",
          "<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
          "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>",
          "<wp:wrapTopAndBottom/>",
          WordShape("rect", "boxed",
                    "<wps:bodyPr lIns=\"0\" tIns=\"25400\" rIns=\"0\" bIns=\"0\" anchor=\"ctr\">"
                    "<a:spAutoFit/></wps:bodyPr>")) +
      "<w:r><w:t>text</w:t></w:r></w:p>";
  docxtest::DocxPackage pkg(DrawingDocument(body));
  pkg.Add("word/media/image1.png", docxtest::TinyPng())
      .Rel("word/document.xml", "rImg", "image", "media/image1.png");
  TBytesStream in(pkg.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  Editor back = Reload(rtf);
  TQuarnLogPara* was = doc->Paras()->Items(0)->AsPara();
  TQuarnLogPara* now = back->Paras()->Items(0)->AsPara();
  ASSERT_TRUE(was->Graphics());
  ASSERT_EQ(was->Graphics()->Count(), 3);
  ASSERT_TRUE(now->Graphics()) << rtf;
  ASSERT_EQ(now->Graphics()->Count(), 3) << rtf;
  EXPECT_EQ(now->GetPlainText(), u"text");  // the picture is not in the line
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TQuarnGraphicObj* a = was->Graphics()->Items(i);
    const TQuarnGraphicObj* b = now->Graphics()->Items(i);
    // A text box comes back as the model's text box shape, whatever figure held it.
    if (i < 2) EXPECT_EQ(b->Type_(), a->Type_()) << rtf;
    EXPECT_NEAR(b->PosLeft(), a->PosLeft(), 0.05);
    EXPECT_NEAR(b->PosTop(), a->PosTop(), 0.05);
    EXPECT_NEAR(b->Width(), a->Width(), 0.05);
    EXPECT_NEAR(b->Height(), a->Height(), 0.05);
    EXPECT_EQ(b->HorizPosRel(), a->HorizPosRel());
    EXPECT_EQ(b->VertPosRel(), a->VertPosRel());
    EXPECT_EQ(b->HorizPos(), a->HorizPos());
    EXPECT_EQ(b->Wrap(), a->Wrap());
    EXPECT_EQ(b->WrapText(), a->WrapText());
    EXPECT_EQ(b->ZIndex(), a->ZIndex());
    auto* la = dynamic_cast<const TQuarnGraphicLine*>(a);
    auto* lb = dynamic_cast<const TQuarnGraphicLine*>(b);
    ASSERT_TRUE(la && lb);
    if (a->Type_() == agtPicture) continue;
    EXPECT_EQ(lb->StrokeColor(), la->StrokeColor());
    EXPECT_DOUBLE_EQ(lb->StrokeWeight(), la->StrokeWeight());
    auto* ra = static_cast<const TQuarnGraphicRotate*>(la);
    auto* rb = static_cast<const TQuarnGraphicRotate*>(lb);
    EXPECT_EQ(rb->FillColor(), ra->FillColor());
  }
  EXPECT_EQ(was->Graphics()->Items(0)->HorizPosRel(), agohprColumn);
  EXPECT_EQ(was->Graphics()->Items(0)->VertPosRel(), agovprPage);
  EXPECT_EQ(was->Graphics()->Items(1)->Wrap(), agowBehind);
  EXPECT_EQ(was->Graphics()->Items(2)->HorizPos(), agohpCenter);
  auto* box = static_cast<TQuarnGraphicRotate*>(now->Graphics()->Items(2))->TextBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->FitToText());
  EXPECT_EQ(box->VertAlign(), atbvaCenter);
  EXPECT_DOUBLE_EQ(box->MargLeft(), 0);
  EXPECT_DOUBLE_EQ(box->MargTop(), 2);
  ASSERT_TRUE(box->Owner());
  EXPECT_EQ(box->Owner()->Paras()->Items(0)->GetPlainText(), u"boxed");
}

// A cell shows the fill, borders and vertical place its table style's parts give it; they are
// written as the cell's own, so the white text on a dark heading row stays readable. The text's
// formatting (bold capitals in white) and the cells' spacing come from the style too, and are
// written as the runs' and paragraphs' own, where the file has no table style to carry them.
TEST_F(RtfWrite, CellsKeepWhatTheirTableStyleGivesThem) {
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after="200"/></w:pPr></w:pPrDefault>)"
      R"(</w:docDefaults>)"
      R"(<w:style w:type="table" w:styleId="Dark"><w:name w:val="Dark"/>)"
      R"(<w:pPr><w:spacing w:after="0"/></w:pPr><w:tblPr><w:tblBorders>)"
      R"(<w:bottom w:val="single" w:sz="8" w:space="0" w:color="0000FF"/></w:tblBorders></w:tblPr>)"
      R"(<w:tcPr><w:vAlign w:val="bottom"/></w:tcPr>)"
      R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:caps/><w:color w:val="FFFFFF"/></w:rPr>)"
      R"(<w:tcPr><w:tcBorders>)"
      R"(<w:bottom w:val="double" w:sz="12" w:space="0" w:color="FF0000"/></w:tcBorders>)"
      R"(<w:shd w:val="clear" w:color="auto" w:fill="1F3864"/><w:vAlign w:val="center"/></w:tcPr></w:tblStylePr>)"
      R"(</w:style>)");
  auto cell = [](const char* AText) {
    return std::string(R"(<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>)") + AText +
           "</w:t></w:r></w:p></w:tc>";
  };
  const std::string body =
      R"(<w:tbl><w:tblPr><w:tblStyle w:val="Dark"/><w:tblW w:w="0" w:type="auto"/><w:tblLook w:val="04A0"/>)"
      R"(</w:tblPr><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>)" +
      cell("Head") + cell("Line") + "</w:tr><w:tr>" + cell("a") + cell("b") + "</w:tr></w:tbl><w:p/>";
  TBytesStream in(
      docxtest::DocxPackage(docxtest::DocumentXml(body)).Word("styles", "rS", "styles.xml", styles).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  TQuarnTable* was = doc->Paras()->Items(0)->AsTable();
  ASSERT_EQ(was->GetRows(0)->Items(0)->ShownFillColor(), 0x1F3864u);
  const std::string rtf = Save();
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Items(0)->Type_(), alptTable);
  TQuarnTable* now = back->Paras()->Items(0)->AsTable();
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      TQuarnTableCell* a = was->GetRows(r)->Items(c);
      TQuarnTableCell* b = now->GetRows(r)->Items(c);
      EXPECT_EQ(b->ShownFillColor(), a->ShownFillColor()) << rtf;
      EXPECT_EQ(b->ShownAlignVert(), a->ShownAlignVert()) << rtf;
      const TQuarnDocPropBorder* bottomA = a->BorderBottom();
      const TQuarnDocPropBorder* bottomB = b->BorderBottom();
      ASSERT_TRUE(bottomA && bottomB) << rtf;
      EXPECT_NE(bottomB->Style(), stbNone) << rtf;  // our reader draws every style as one line
      EXPECT_EQ(bottomB->Color(), bottomA->Color()) << rtf;
      EXPECT_DOUBLE_EQ(bottomB->Width(), bottomA->Width()) << rtf;
      TQuarnLogPara* pa = a->Paras()->Items(0)->AsPara();
      TQuarnLogPara* pb = b->Paras()->Items(0)->AsPara();
      TQuarnFontDataDoc fa, fb;
      pa->GetItems(0)->SetupFontData(&fa, pa->OwnPAPX());
      pb->GetItems(0)->SetupFontData(&fb, pb->OwnPAPX());
      EXPECT_EQ(fb.Color(), fa.Color()) << rtf;
      EXPECT_EQ(fb.Bold(), fa.Bold()) << rtf;
      EXPECT_EQ(fb.AllCaps(), fa.AllCaps()) << rtf;
      TQuarnParaData da, db;
      pa->SetupParaData(&da);
      pb->SetupParaData(&db);
      EXPECT_DOUBLE_EQ(db.SpaceAfter(), da.SpaceAfter()) << rtf;
    }
  {
    TQuarnFontDataDoc head;
    TQuarnLogPara* p = was->GetRows(0)->Items(0)->Paras()->Items(0)->AsPara();
    p->GetItems(0)->SetupFontData(&head, p->OwnPAPX());
    EXPECT_TRUE(head.Bold() && head.AllCaps() && head.Color() == 0xFFFFFFu) << "the style's heading row";
    TQuarnParaData d;
    p->SetupParaData(&d);
    EXPECT_DOUBLE_EQ(d.SpaceAfter(), 0) << "the style's spacing over the defaults'";
  }
  EXPECT_EQ(was->GetRows(0)->Items(0)->ShownAlignVert(), atcavCenter);
  EXPECT_EQ(was->GetRows(1)->Items(0)->ShownAlignVert(), atcavBottom);
}

// A table floating on its page keeps its place: from the page or the margin, at a distance or at
// the page's bottom, and the room it keeps from the text.
TEST_F(RtfWrite, FloatingTablesKeepTheirPlace) {
  auto table = [](const char* ATblpPr, const char* AText) {
    return std::string("<w:tbl><w:tblPr>") + ATblpPr +
           R"(<w:tblW w:w="2000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>)"
           R"(<w:tr><w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>)" +
           AText + "</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>";
  };
  const std::string body =
      table(
          R"(<w:tblpPr w:topFromText="567" w:vertAnchor="page" w:horzAnchor="page" w:tblpX="1135" w:tblpYSpec="bottom"/>)",
          "foot") +
      table(
          R"(<w:tblpPr w:leftFromText="180" w:rightFromText="180" w:vertAnchor="text" w:horzAnchor="margin" w:tblpXSpec="right" w:tblpY="-200"/>)",
          "side") +
      table("", "plain");
  TBytesStream in(docxtest::DocxPackage(docxtest::DocumentXml(body)).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  Editor back = Reload(rtf);
  for (int32_t i : {0, 2, 4}) {
    SCOPED_TRACE(i);
    ASSERT_EQ(back->Paras()->Items(i)->Type_(), alptTable) << rtf;
    const TTAPXFloating* a = doc->Paras()->Items(i)->AsTable()->TAPX()->Floating();
    const TTAPXFloating* b = back->Paras()->Items(i)->AsTable()->TAPX()->Floating();
    ASSERT_EQ(b != nullptr, a != nullptr) << rtf;
    if (!a) continue;
    EXPECT_EQ(std::tie(b->FHorzAnchor, b->FVertAnchor, b->FTblpXSpec, b->FTblpX, b->FTblpYSpec, b->FTblpY),
              std::tie(a->FHorzAnchor, a->FVertAnchor, a->FTblpXSpec, a->FTblpX, a->FTblpYSpec, a->FTblpY))
        << rtf;
    EXPECT_EQ(std::tie(b->FLeftFromText, b->FTopFromText, b->FRightFromText, b->FBottomFromText),
              std::tie(a->FLeftFromText, a->FTopFromText, a->FRightFromText, a->FBottomFromText))
        << rtf;
  }
  EXPECT_EQ(doc->Paras()->Items(0)->AsTable()->TAPX()->Floating()->FTblpYSpec, 3);  // bottom
}

// A page shows the header and footer the loaded file chose: a first-page one only on a title page
// and an even-page one only with facing pages, also when the file holds such a header unused.
// Each section keeps how it starts and its header's and footer's distances from the page's edges.
TEST_F(RtfWrite, PagesShowTheHeadersTheFileChoseAndSectionsKeepTheirSetUp) {
  struct Case {
    const char* Name;
    bool TitlePg, EvenAndOdd, First, Even;
  } cases[] = {
      {"unswitched", false, false, true, true},  {"title_no_first", true, false, false, false},
      {"both_switches", true, true, true, true}, {"even_not_defined", false, true, false, false},
      {"title_only", true, false, true, true},
  };
  auto ref = [](bool AHeader, const char* AKind, const char* AId) {
    return std::string("<w:") + (AHeader ? "headerReference" : "footerReference") + " w:type=\"" + AKind +
           "\" r:id=\"" + AId + "\"/>";
  };
  auto choices = [](TQuarnLogDocEditor* ADoc) {
    std::string out;
    for (bool footer : {false, true})
      for (int32_t page = 0; page < 3; ++page) {
        TQuarnHeadersFooters* set = footer ? ADoc->Footers() : ADoc->Headers();
        out += std::to_string(
            QuarnChooseHeaderFooter(page, ADoc->SEP(), ADoc->DOP(), set->First(), set->Even(), footer));
      }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string refs = ref(true, "default", "rH1") + ref(false, "default", "rF1");
    if (c.First) refs += ref(true, "first", "rH2") + ref(false, "first", "rF2");
    if (c.Even) refs += ref(true, "even", "rH3") + ref(false, "even", "rF3");
    const std::string body =
        "<w:p><w:pPr><w:sectPr><w:type "
        "w:val=\"nextPage\"/></w:sectPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>" +
        docxtest::Para("two");
    const std::string sect =
        "<w:sectPr>" + refs +
        "<w:type w:val=\"continuous\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar "
        "w:top=\"2880\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"2000\" "
        "w:footer=\"300\" w:gutter=\"0\"/>" +
        (c.TitlePg ? "<w:titlePg/>" : "") + "</w:sectPr>";
    docxtest::DocxPackage p(docxtest::DocumentXml(body, sect));
    p.Word("header", "rH1", "header1.xml", docxtest::WordXml("w:hdr", docxtest::Para("HdrDefault")));
    p.Word("footer", "rF1", "footer1.xml", docxtest::WordXml("w:ftr", docxtest::Para("FtrDefault")));
    if (c.First) {
      p.Word("header", "rH2", "header2.xml", docxtest::WordXml("w:hdr", docxtest::Para("HdrFirst")));
      p.Word("footer", "rF2", "footer2.xml", docxtest::WordXml("w:ftr", docxtest::Para("FtrFirst")));
    }
    if (c.Even) {
      p.Word("header", "rH3", "header3.xml", docxtest::WordXml("w:hdr", docxtest::Para("HdrEven")));
      p.Word("footer", "rF3", "footer3.xml", docxtest::WordXml("w:ftr", docxtest::Para("FtrEven")));
    }
    p.Word("settings", "rS", "settings.xml",
           docxtest::WordXml("w:settings", c.EvenAndOdd ? "<w:evenAndOddHeaders/>" : ""));
    TBytesStream in(p.Build());
    doc = NewDoc();
    TQuarnReadDOCX(*doc).LoadFromStream(in);
    const std::string rtf = Save();
    Editor back = Reload(rtf);
    EXPECT_EQ(choices(back.get()), choices(doc.get())) << rtf;
    EXPECT_EQ(back->SEP()->Type_(), astContinous) << rtf;
    EXPECT_DOUBLE_EQ(back->SEP()->GetMargHeader(), 100) << rtf;
    EXPECT_DOUBLE_EQ(back->SEP()->GetMargFooter(), 15) << rtf;
    ASSERT_TRUE(back->Paras()->Items(0)->AsPara()->SEP()) << rtf;
    EXPECT_EQ(back->Paras()->Items(0)->AsPara()->SEP()->Type_(), astNextPage) << rtf;
  }
  // A document made here shows every header it has, and says so to other readers.
  doc = NewDoc();
  Add(u"body");
  doc->Headers()->AddFirst()->AppendPara(u"first");
  doc->Headers()->AddEven();
  doc->Headers()->AddDefault();
  const std::string rtf = Save();
  EXPECT_NE(rtf.find("\\titlepg"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\facingp"), std::string::npos) << rtf;
  Editor back = Reload(rtf);
  EXPECT_EQ(choices(back.get()).substr(0, 3), "120") << rtf;  // first, even, default: as made
  EXPECT_EQ(choices(doc.get()).substr(0, 3), "120");
}

// A shape that shows a picture (an older markup's picture frame, the picture an embedded object
// shows) comes back as that picture, in the line or floating where it stood; word art keeps its
// text, face and weight, and a watermark stays one.
TEST_F(RtfWrite, PictureFramesAndWordArtKeepWhatTheyShow) {
  const std::string ns =
      " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
      " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
  const std::string body =
      "<w:p><w:r><w:t>in line</w:t></w:r><w:r><w:pict><v:shape id=\"i1\" type=\"#_x0000_t75\" "
      "style=\"width:60pt;height:30pt\"><v:imagedata r:id=\"rImg\" "
      "o:title=\"\"/></v:shape></w:pict></w:r></w:p>"
      "<w:p><w:r><w:pict><v:shape id=\"f1\" type=\"#_x0000_t75\" style=\"position:absolute;margin-left:20pt;"
      "margin-top:10pt;width:50pt;height:40pt;z-index:5\"><v:imagedata "
      "r:id=\"rImg\"/></v:shape></w:pict></w:r>"
      "<w:r><w:t>floating</w:t></w:r></w:p>"
      "<w:p><w:r><w:pict><v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" "
      "adj=\"10800\" "
      "path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:textpath on=\"t\" fitshape=\"t\"/></v:shapetype>"
      "<v:shape id=\"PowerPlusWaterMarkObject1\" type=\"#_x0000_t136\" style=\"position:absolute;"
      "margin-left:0;margin-top:0;width:400pt;height:100pt;rotation:315;z-index:-1;"
      "mso-position-horizontal:center;mso-position-horizontal-relative:margin;mso-position-vertical:center;"
      "mso-position-vertical-relative:margin\" fillcolor=\"silver\" stroked=\"f\"><v:textpath "
      "style=\"font-family:&quot;Calibri&quot;;font-size:1pt;font-weight:bold\" string=\"DRAFT\"/></v:shape>"
      "</w:pict></w:r><w:r><w:t>marked</w:t></w:r></w:p>";
  docxtest::DocxPackage pkg(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document") + ns +
                            "><w:body>" + body + "</w:body></w:document>");
  pkg.Add("word/media/image1.png", docxtest::TinyPng())
      .Rel("word/document.xml", "rImg", "image", "media/image1.png");
  TBytesStream in(pkg.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  Editor back = Reload(rtf);
  auto shownPicture = [](const TQuarnGraphicObj* AGraphic) -> const TQuarnPicture* {
    if (auto* p = dynamic_cast<const TQuarnGraphicPicture*>(AGraphic)) return p->Picture();
    if (auto* s = dynamic_cast<const TQuarnGraphicShape*>(AGraphic)) return s->Picture();
    return nullptr;
  };
  auto inlineGraphic = [](TQuarnLogPara* APara) -> TQuarnGraphicObj* {
    for (int32_t i = 0; i < APara->Count(); ++i)
      if (APara->GetItems(i)->Type_() == acrtGraphic)
        return static_cast<TQuarnCharRunGraphic*>(APara->GetItems(i))->Graphic();
    return nullptr;
  };
  auto floating = [](TQuarnLogPara* APara) -> TQuarnGraphicObj* {
    return APara->Graphics() && APara->Graphics()->Count() == 1 ? APara->Graphics()->Items(0) : nullptr;
  };
  std::vector<TQuarnLogPara*> was, now;
  for (TQuarnLogDocEditor* d : {doc.get(), back.get()})
    for (int32_t i = 0; i < d->Paras()->Count(); ++i)
      if (d->Paras()->Items(i)->Type_() == alptPara &&
          !d->Paras()->Items(i)->AsPara()->GetPlainText().empty())
        (d == doc.get() ? was : now).push_back(d->Paras()->Items(i)->AsPara());
  ASSERT_EQ(was.size(), 3u);
  ASSERT_EQ(now.size(), 3u) << rtf;

  const TQuarnGraphicObj* a = inlineGraphic(was[0]);
  const TQuarnGraphicObj* b = inlineGraphic(now[0]);
  ASSERT_TRUE(a && shownPicture(a));
  ASSERT_TRUE(b && shownPicture(b)) << rtf;
  EXPECT_NEAR(b->Width(), 60, 0.05);
  EXPECT_NEAR(b->Height(), 30, 0.05);

  a = floating(was[1]);
  b = floating(now[1]);
  ASSERT_TRUE(a && shownPicture(a));
  ASSERT_TRUE(b && shownPicture(b)) << rtf;
  EXPECT_EQ(shownPicture(b)->OrigData().DataString(), shownPicture(a)->OrigData().DataString());
  EXPECT_NEAR(b->PosLeft(), a->PosLeft(), 0.05);
  EXPECT_NEAR(b->PosTop(), a->PosTop(), 0.05);
  EXPECT_NEAR(b->Width(), 50, 0.05);
  EXPECT_NEAR(b->Height(), 40, 0.05);
  EXPECT_EQ(b->ZIndex(), a->ZIndex());

  auto* artWas = dynamic_cast<const TQuarnGraphicShape*>(floating(was[2]));
  auto* art = dynamic_cast<const TQuarnGraphicShape*>(floating(now[2]));
  ASSERT_TRUE(artWas && artWas->IsWatermark());
  ASSERT_TRUE(art) << rtf;
  EXPECT_EQ(art->TextPath(), u"DRAFT");
  EXPECT_EQ(art->TextPathFont(), u"Calibri");
  EXPECT_TRUE(art->TextPathBold());
  EXPECT_FALSE(art->TextPathItalic());
  EXPECT_TRUE(art->IsWatermark());
  EXPECT_EQ(art->FillColor(), artWas->FillColor());
  EXPECT_NEAR(art->Angle(), artWas->Angle(), 1e-3);
  EXPECT_EQ(art->HorizPos(), agohpCenter);
}

// A list paragraph keeps the indents it states over its level's, and paragraphs of a style that
// leaves out the space between its paragraphs (a list's items) keep doing so, unless one turns it
// off against its style.
TEST_F(RtfWrite, ListParagraphsKeepTheirOwnIndentsAndTheirStylesContextualSpacing) {
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:pPr>)"
      R"(<w:spacing w:after="200"/></w:pPr></w:style><w:style w:type="paragraph" w:styleId="ListParagraph">)"
      R"(<w:name w:val="List Paragraph"/><w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720"/>)"
      R"(<w:contextualSpacing/></w:pPr></w:style>)");
  const std::string numbering = docxtest::WordXml(
      "w:numbering",
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
      R"(<w:lvlText w:val="%1."/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr>)"
      R"(</w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)");
  auto item = [](const std::string& AOwn, const char* AText) {
    return R"(<w:p><w:pPr><w:pStyle w:val="ListParagraph"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/>)"
           R"(</w:numPr>)" +
           AOwn + "</w:pPr><w:r><w:t>" + AText + "</w:t></w:r></w:p>";
  };
  const std::string body = item("", "level's indents") +
                           item(R"(<w:ind w:left="360" w:firstLine="0"/>)", "own") +
                           item(R"(<w:ind w:left="360" w:firstLine="360"/>)", "first line") +
                           item(R"(<w:contextualSpacing w:val="0"/>)", "spaced");
  TBytesStream in(docxtest::DocxPackage(docxtest::DocumentXml(body))
                      .Word("styles", "rS", "styles.xml", styles)
                      .Word("numbering", "rN", "numbering.xml", numbering)
                      .Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string rtf = Save();
  Editor back = Reload(rtf);
  ASSERT_EQ(back->Paras()->Count(), doc->Paras()->Count()) << rtf;
  // The indents a line of the paragraph takes: its own where it states them, else its level's.
  auto indents = [](TQuarnLogPara* APara) {
    TQuarnParaData d;
    APara->SetupParaData(&d);
    const TQuarnPAPX* own = APara->ReadPAPX();
    auto pick = [&](int32_t AId, double AShown, double (TQuarnPAPX::*AOwn)() const) {
      return own && own->Has(AId) ? (own->*AOwn)() : AShown;
    };
    const double first = pick(oqpiIndentFirstLine, d.IndentFirstLine(), &TQuarnPAPX::GetIndentFirstLine);
    const double hanging = pick(oqpiIndentHanging, d.IndentHanging(), &TQuarnPAPX::GetIndentHanging);
    return std::pair{pick(oqpiIndentLeft, d.IndentLeft(), &TQuarnPAPX::GetIndentLeft), first - hanging};
  };
  const std::pair<double, double> expected[] = {{36, -18}, {18, 0}, {18, 18}, {36, -18}};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TQuarnLogPara* was = doc->Paras()->Items(i)->AsPara();
    TQuarnLogPara* now = back->Paras()->Items(i)->AsPara();
    ASSERT_TRUE(now->ReadPAPX() && now->ReadPAPX()->GetNumbering()) << rtf;
    EXPECT_EQ(indents(was), expected[i]);
    EXPECT_EQ(indents(now), expected[i]) << rtf;
    EXPECT_EQ(now->ReadPAPX()->StyledBoolean(oqpiContextualSpacing, false), i < 3) << rtf;
    EXPECT_EQ(was->ReadPAPX()->StyledBoolean(oqpiContextualSpacing, false), i < 3);
  }
}

}  // namespace
}  // namespace quarn
