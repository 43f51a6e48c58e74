// The RTF reader: text and Unicode fallbacks, code pages, errors, character and paragraph
// properties, tables (cell definitions, nesting), fields, bookmarks, annotations, pictures,
// styles and reading into a given paragraph list.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_read.h"
#include "formats/rtf/rtf_write.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "support/cpu_clock.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// A two-pixel PNG (red, green), as hexadecimal text.
const char* kPngHex =
    "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d49444154789c63f8cf0004ff0107"
    "0001ffe2239e590000000049454e44ae426082";

struct RtfRead : ::testing::Test {
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);

  void Load(const std::string& ARtf) {
    TBytesStream s(ARtf);
    TQuarnReadRTF(doc.get()).LoadFromStream(s, false);
  }
  // The message of a failing load, empty when it does not fail.
  std::string LoadError(const std::string& ARtf) {
    try {
      Load(ARtf);
    } catch (const Exception& e) {
      return Utf16ToUtf8(e.Message());
    }
    return {};
  }
  std::vector<UString> Texts(TQuarnLogParas* AParas = nullptr) {
    if (!AParas) AParas = doc->Paras();
    std::vector<UString> out;
    for (int32_t i = 0; i < AParas->Count(); ++i)
      if (AParas->Items(i)->Type_() == alptPara) out.push_back(AParas->Items(i)->AsPara()->GetPlainText());
    return out;
  }
  UString Text() {
    UString all;
    for (const UString& t : Texts()) all += t;
    return all;
  }
  TQuarnLogPara* Para(int32_t i) { return doc->Paras()->Items(i)->AsPara(); }
  // The run holding the first occurrence of AText in the first paragraph.
  TQuarnCharRun* RunOf(const UString& AText, TQuarnLogPara* APara = nullptr) {
    if (!APara) APara = Para(0);
    for (int32_t i = 0; i < APara->Count(); ++i)
      if (APara->GetItems(i)->Text().find(AText) != UString::npos) return APara->GetItems(i);
    return nullptr;
  }
  TQuarnTable* Table(int32_t i = 0) {
    for (int32_t k = 0; k < doc->Paras()->Count(); ++k)
      if (doc->Paras()->Items(k)->Type_() == alptTable && i-- == 0) return doc->Paras()->Items(k)->AsTable();
    return nullptr;
  }
};

struct TextCase {
  const char* Name;
  std::string Rtf;
  UString Expected;
};

TEST_F(RtfRead, TextUnicodeFallbacksAndCodePages) {
  const TextCase cases[] = {
      {"upper-case control words", "{\\rtf1 \\PAR A\\LDBLQUOTE B}", u"A\"B"},
      {"starred unknown group skipped", "{\\rtf1 a{\\*\\unknownword hidden}b}", u"ab"},
      {"unknown group without star kept", "{\\rtf1 a{\\unknownword kept}b}", u"akeptb"},
      {"semicolon in text", "{\\rtf1 a;b}", u"a;b"},
      {"hex fallback equal to the code", "{\\rtf1\\uc1 \\u233\\'e9 x}", u"\u00e9 x"},
      {"hex 00 fallback", "{\\rtf1\\uc1 \\u233 \\'00x}", u"\u00e9x"},
      {"literal fallback", "{\\rtf1\\uc1 \\u8364?x}", u"\u20acx"},
      {"negative parameter", "{\\rtf1 \\u-3913?}", u"\uf0b7"},
      {"no uc: one fallback by default", "{\\rtf1 \\u1046?\\u1047?}", u"\u0416\u0417"},
      {"uc2 drops two", "{\\rtf1\\uc2 \\u1046\\'c6\\'e6x}", u"\u0416x"},
      {"uc is scoped by groups", "{\\rtf1 {\\uc0 \\u1046}\\u1047?x}", u"\u0416\u0417x"},
      {"uc0 drops nothing", "{\\rtf1\\uc0 \\u1046?}", u"\u0416?"},
      {"hex in cp1252 by default", "{\\rtf1 caf\\'e9 \\'80}", u"caf\u00e9 \u20ac"},
      {"ansicpg", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}", u"\u041f\u0440"},
      {"font charset Cyrillic", "{\\rtf1{\\fonttbl{\\f1\\fcharset204 Cyr;}}\\f1 \\'cf\\'f0}",
       u"\u041f\u0440"},
      {"font charset Shift-JIS double bytes", "{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS;}}\\f1 \\'93\\'fa x}",
       u"\u65e5 x"},
      {"quote keywords", "{\\rtf1 \\ldblquote x\\rdblquote}", u"\"x\""},
      {"named characters", "{\\rtf1 \\bullet\\~a\\emdash b\\endash\\lquote c\\rquote}",
       u"\u2022\u00a0a\u2014b\u2013\u2018c\u2019"},
      {"optional and non-breaking hyphens", "{\\rtf1 Ex\\-tra\\_ordinary}", u"Ex\u00adtra\u2011ordinary"},
      {"NUL bytes dropped", std::string("{\\rtf1 a\0b}", 11), u"ab"},
      {"escaped braces and backslash", "{\\rtf1 \\{\\}\\\\}", u"{}\\"},
      {"bare line ends ignored", "{\\rtf1 a\r\nb\nc}", u"abc"},
      {"bin bytes in a skipped group", "{\\rtf1 a{\\*\\blob\\bin3 }{x}b}", u"ab"},
      {"negative bin count takes nothing", "{\\rtf1 a\\bin-5 b}", u"ab"},
      {"huge uc drops a bounded number of fallbacks",
       "{\\rtf1\\uc99999999 \\u1046 abcdefghijklmnopqrstuvwxyz}", u"\u0416qrstuvwxyz"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(c.Rtf);
    EXPECT_EQ(Text(), c.Expected);
  }
}

TEST_F(RtfRead, ParagraphsEndAtPar) {
  Load("{\\rtf1 one\\par two\\par three}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"one", u"two", u"three"}));
}

TEST_F(RtfRead, ErrorsSayWhatAndWhereAndKeepWhatWasRead) {
  const std::string prefix = "Error while reading RTF document: ";
  struct Case {
    std::string Rtf;
    std::string Message;
  } cases[] = {
      {"{\\rtf1 kept",
       "the file ends inside a group: it is cut short, or a group is never closed (at byte 11)"},
      {"{\\rtf1 kept}} more", "a closing brace has no group to close (at byte 13)"},
      {"{\\rtf1 kept\\'4g}", "\\' is not followed by two hexadecimal digits (at byte 15)"},
      {"{\\rtf1 kept\\", "the file ends inside a control word: it is cut short (at byte 12)"},
      {"{\\rtf1 kept\\li-", "the file ends inside a control word: it is cut short (at byte 15)"},
      {"{\\rtf1 kept{\\pict\\pngblip\\bin999999999 ab",
       "the binary data of a \\bin runs past the end of the file (at byte 41)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rtf);
    EXPECT_EQ(LoadError(c.Rtf), prefix + c.Message);
    EXPECT_EQ(Text(), u"kept");
  }
}

TEST_F(RtfRead, NumbersBeyond32BitsAreClampedAndDeepNestingIsNamed) {
  // A parameter too large for 32 bits is taken at the limit; font sizes keep to what a page
  // can show, so the load and any export of it go on.
  Load("{\\rtf1 \\fs99999999999 x\\fs-99999999999 y\\fs4002 z\\li99999999999 w}");
  EXPECT_EQ(Text(), u"xyzw");
  EXPECT_DOUBLE_EQ(RunOf(u"x")->_CHPX()->Size(), 1638.0);
  EXPECT_DOUBLE_EQ(RunOf(u"z")->_CHPX()->Size(), 1638.0);
  // The least value a parameter is clamped to, as a hanging indent, is turned positive soundly.
  Load("{\\rtf1 \\fi-99999999999 h\\par}");
  EXPECT_EQ(Text(), u"h");
  const double hanging = Para(0)->OwnPAPX()->GetIndentHanging();
  EXPECT_TRUE(std::isfinite(hanging) && hanging > 0) << hanging;
  // The same for a list level's own indent.
  Load(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
      "\\fi-99999999999\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
      "\\pard\\ls1 item\\par}");
  EXPECT_EQ(Text(), u"item");
  try {
    Load("{\\rtf1 kept" + std::string(20000, '{'));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(Utf16ToUtf8(e.Message()),
              "Error while reading RTF document: nesting too deep (more than 10000 nested groups)");
  }
  EXPECT_EQ(Text(), u"kept");
  // Long digit runs and long words cost no memory beyond their scan.
  Load("{\\rtf1 \\" + std::string(1 << 20, 'a') + " x\\" + std::string(10, 'b') + "1 y}");
  EXPECT_EQ(Text(), u"xy");
}

TEST_F(RtfRead, CharacterProperties) {
  const std::string masterSize = "24";  // RTF's default size, 12 points, is the loaded document's
  Load(
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255;\\red1;}"
      "\\b B\\b0 n\\i I\\plain\\ul U\\ul0 u\\uldb D\\ulnone d\\strike S\\strike0 s"
      "\\fs20 F\\fs" +
      masterSize + " G\\plain\\cf1 R\\cf9 X\\cf3 Z\\super P\\nosupersub}");
  TQuarnLogPara* p = Para(0);
  auto chp = [&](const char16_t* t) { return RunOf(t, p)->_CHPX(); };
  EXPECT_TRUE(chp(u"B")->Bold());
  EXPECT_FALSE(chp(u"n")->Bold());
  EXPECT_TRUE(chp(u"I")->Italic());
  EXPECT_EQ(chp(u"U")->Underline(), oqcuSingle);
  EXPECT_EQ(chp(u"u")->Underline(), oqcuNone);
  EXPECT_EQ(chp(u"D")->Underline(), oqcuDouble);
  EXPECT_EQ(chp(u"d")->Underline(), oqcuNone);
  EXPECT_TRUE(chp(u"S")->StrikeThrough());
  EXPECT_FALSE(chp(u"s")->StrikeThrough());
  EXPECT_DOUBLE_EQ(chp(u"F")->Size(), 10.0);
  EXPECT_DOUBLE_EQ(chp(u"G")->Size(), 12.0);
  EXPECT_EQ(chp(u"R")->Color(), 0xFF0000u);
  EXPECT_EQ(chp(u"X")->Color(), doc->MasterCHP()->Color());  // beyond the table
  EXPECT_EQ(chp(u"Z")->Color(), 0x01FF00u);                  // green kept from the entry before
  EXPECT_EQ(chp(u"P")->SubSuperscript(), oqcssSuperscript);
}

TEST_F(RtfRead, ParagraphPropertiesReachTheParagraphOfTheirText) {
  Load(
      "{\\rtf1 \\pard\\li720\\fi-360\\qc\\sb240\\sl-360 a\\par"
      "\\pard\\fi0\\sl360\\tqr\\tldot\\tx1440 b\\par"
      "\\pard\\brdrb\\brdrdb\\brdrw30 c\\par"
      "\\pard\\brdrt\\brdrnone\\brdrb\\brdrs d\\par}");
  TQuarnPAPX* a = Para(0)->PAPX();
  EXPECT_DOUBLE_EQ(a->IndentLeft(), 36.0);
  EXPECT_DOUBLE_EQ(a->IndentHanging(), 18.0);
  EXPECT_EQ(a->Alignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(a->SpaceBefore(), 12.0);
  EXPECT_DOUBLE_EQ(a->LineSpacing(), 1.5);
  EXPECT_EQ(a->LineSpacingType(), aplstExactly);
  TQuarnPAPX* b = Para(1)->PAPX();
  EXPECT_DOUBLE_EQ(b->IndentHanging(), 0.0);
  EXPECT_DOUBLE_EQ(b->IndentLeft(), 0.0);
  EXPECT_DOUBLE_EQ(b->LineSpacing(), 1.5);
  EXPECT_NE(b->LineSpacingType(), aplstExactly);
  ASSERT_TRUE(b->TabStops());
  ASSERT_EQ(b->TabStops()->Count(), 1);
  EXPECT_DOUBLE_EQ(b->TabStops()->GetItems(0)->Position(), 72.0);
  EXPECT_EQ(b->TabStops()->GetItems(0)->Alignment(), atsaRight);
  EXPECT_EQ(b->TabStops()->GetItems(0)->Leader(), atslDot);
  TQuarnDocPropBorder* bottom = Para(2)->PAPX()->BorderBottom();
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->Style(), stbSingle);  // every style reads as single
  EXPECT_DOUBLE_EQ(bottom->Width(), 1.5);
  // A side said to have no border draws none, beside one that has.
  TQuarnPAPX* d = Para(3)->PAPX();
  ASSERT_TRUE(d->BorderTop());
  EXPECT_LE(d->BorderTop()->Style(), stbNone);
  ASSERT_TRUE(d->BorderBottom());
  EXPECT_EQ(d->BorderBottom()->Style(), stbSingle);
}

// A bar tab ("\\tb") draws a line and sets no text, so it is no stop of the model's; the alignment and
// leader written before it are its own and do not pass to the next stop. "\\tlmdot" is the
// middle-dot leader.
TEST_F(RtfRead, BarTabsAndMiddleDotLeaders) {
  Load("{\\rtf1 \\pard\\tqr\\tldot\\tb720\\tx1440\\tlmdot\\tx2880 a\\par}");
  TQuarnTabStops* tabs = Para(0)->PAPX()->TabStops();
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->Count(), 2);
  EXPECT_DOUBLE_EQ(tabs->GetItems(0)->Position(), 72.0);
  EXPECT_EQ(tabs->GetItems(0)->Alignment(), atsaLeft);
  EXPECT_EQ(tabs->GetItems(0)->Leader(), atslNone);
  EXPECT_EQ(tabs->GetItems(1)->Leader(), atslMiddleDot);
}

// Automatic spacing is a web page's 14 points whatever length is written beside it, in either
// order; "\\sbauto0" gives the written length back.
TEST_F(RtfRead, AutomaticParagraphSpacing) {
  Load(
      "{\\rtf1\\pard\\sb100\\sa100\\sbauto1\\saauto1 web\\par\\pard\\saauto1\\sa60 later\\par"
      "\\pard\\sbauto1\\sbauto0\\sb60 off\\par}");
  const TQuarnPAPX* web = Para(0)->PAPX();
  EXPECT_DOUBLE_EQ(web->GetSpaceBefore(), 14.0);
  EXPECT_DOUBLE_EQ(web->GetSpaceAfter(), 14.0);
  EXPECT_TRUE(web->GetAutoSpaceBefore());
  EXPECT_TRUE(web->GetAutoSpaceAfter());
  EXPECT_DOUBLE_EQ(Para(1)->PAPX()->GetSpaceAfter(), 14.0);
  EXPECT_TRUE(Para(1)->PAPX()->GetAutoSpaceAfter());
  EXPECT_DOUBLE_EQ(Para(2)->PAPX()->GetSpaceBefore(), 3.0);
  EXPECT_FALSE(Para(2)->PAPX()->GetAutoSpaceBefore());
}

TEST_F(RtfRead, MarginsChangeOnlyWhenTheLoadMayChangeTheLayout) {
  Load("{\\rtf1\\margl1440\\margt720 x}");
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), 72.0);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargTop(), 36.0);
  double before = doc->SEP()->MargLeft();
  TQuarnReadRTF r(doc.get());
  r.SetModifyLayout(false);
  TBytesStream s("{\\rtf1\\margl2880\\deftab1440 y}");
  r.LoadFromStream(s, doc->Paras(), false);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), before);
  EXPECT_DOUBLE_EQ(doc->DOP()->TabWidth(), 36.0);
}

// The default tab stops stand every "\\deftab" twips, and every half inch in a file that names no
// width (the model's own default is wider); a paste keeps the document's width.
TEST_F(RtfRead, DefaultTabWidthIsTheFilesOrHalfAnInch) {
  Load("{\\rtf1\\deftab360 x}");
  EXPECT_DOUBLE_EQ(doc->DOP()->TabWidth(), 18.0);
  for (const char* rtf : {"{\\rtf1 x}", "{\\rtf1\\deftab0 x}", "{\\rtf1\\deftab-5 x}"}) {
    Load("{\\rtf1\\deftab360 x}");
    Load(rtf);
    EXPECT_DOUBLE_EQ(doc->DOP()->TabWidth(), 36.0) << rtf;
  }
  TBytesStream pasted("{\\rtf1\\deftab1440 pasted}");
  TQuarnReadRTF(doc.get()).LoadFromStream(pasted, doc->Paras(), false);
  EXPECT_DOUBLE_EQ(doc->DOP()->TabWidth(), 36.0);
}

TEST_F(RtfRead, ReadingIntoAListAppendsAfterItsItems) {
  doc->AppendPara(u"existing");
  TQuarnReadRTF r(doc.get());
  TBytesStream s("{\\rtf1 \\b pasted\\par second}");
  r.LoadFromStream(s, doc->Paras(), false);
  EXPECT_EQ(Texts(), (std::vector<UString>{u"existing", u"pasted", u"second"}));
  EXPECT_TRUE(RunOf(u"pasted", Para(1))->_CHPX()->Bold());
  // The editor's rich-text append reads through the installed reader into its own list and
  // leaves the page layout alone.
  double margin = doc->SEP()->MargLeft();
  TBytesStream more("{\\rtf1\\margl5000 appended}");
  doc->AppendRichText(more);
  EXPECT_EQ(Texts().back(), u"appended");
  EXPECT_EQ(Texts().front(), u"existing");
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), margin);
  // Nor does pasted text change the character formatting of the document's own styles.
  Load("{\\rtf1{\\stylesheet{\\s0\\fs22 Normal;}}\\s0 loaded}");
  auto* normal = dynamic_cast<TQuarnParaStyle*>(doc->Styles()->FindByName(u"Normal", astPara));
  ASSERT_TRUE(normal);
  TBytesStream pasted("{\\rtf1{\\stylesheet{\\s0\\fs40\\b\\li720\\sa400 Normal;}}\\s0 pasted}");
  TQuarnReadRTF(doc.get()).LoadFromStream(pasted, doc->Paras(), false);
  EXPECT_DOUBLE_EQ(normal->CHPX()->Size(), 11.0);
  EXPECT_FALSE(normal->CHPX()->Bold());
  // Nor its paragraph formatting: a pasted snippet would respace every paragraph of the document.
  EXPECT_EQ(normal->PAPX()->Find(oqpiIndentLeft), -1);
  EXPECT_EQ(normal->PAPX()->Find(oqpiSpaceAfter), -1);
  // Without a list the document is replaced.
  Load("{\\rtf1 new}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"new"}));
}

TEST_F(RtfRead, CellWidthsShadingBordersAndAlignmentBindToTheirCellx) {
  Load(
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
      "\\trowd\\trbrdrl\\brdrs\\brdrw40\\trrh400"  // a table border after trowd: no cell border changes
      "\\cellx1440\\clcbpat1\\clvertalc\\clbrdrb\\brdrs\\brdrw20\\brdrcf1\\cellx4320\\clcbpat0\\cellx5000"
      "\\pard\\intbl a\\cell b\\cell c\\par\\cell\\row\\pard after\\par}");
  TQuarnTable* t = Table();
  ASSERT_TRUE(t);
  ASSERT_EQ(t->Count(), 1);
  TQuarnTableRow* row = t->GetRows(0);
  ASSERT_EQ(row->Count(), 3);
  EXPECT_DOUBLE_EQ(row->Items(0)->Props()->Width(), 72.0);
  EXPECT_DOUBLE_EQ(row->Items(1)->Props()->Width(), 144.0);
  EXPECT_DOUBLE_EQ(row->AHeight(), 20.0);
  EXPECT_EQ(row->Items(0)->GetFillColor(), 0xFF000000u);  // no shading of its own
  EXPECT_EQ(row->Items(0)->AlignVert(), atcavTop);
  EXPECT_FALSE(row->Items(0)->Props()->HasBorders());
  EXPECT_EQ(row->Items(1)->GetFillColor(), 0xFF0000u);
  EXPECT_EQ(row->Items(1)->AlignVert(), atcavCenter);
  ASSERT_TRUE(row->Items(1)->Props()->Borders()->Bottom());
  EXPECT_DOUBLE_EQ(row->Items(1)->Props()->Borders()->Bottom()->Width(), 1.0);
  EXPECT_EQ(row->Items(1)->Props()->Borders()->Bottom()->Color(), 0xFF0000u);
  EXPECT_EQ(row->Items(2)->GetFillColor(), 0xFF000000u);            // the empty entry 0 shades nothing
  EXPECT_EQ(row->Items(2)->Paras()->GetPlainText(), u"c\r\n\r\n");  // the cell mark ends an empty paragraph
  EXPECT_EQ(Texts().back(), u"after");
}

// A cell's own padding ("\\clpad*" in the units "\\clpadf*" give, either order) becomes that cell's
// margins over the row's "\\trpadd*"; unit 0 gives the value up, a side not given keeps the row's.
// Files name the left side "\\clpadt" and the top "\\clpadl"; this program's older files (its
// generator without the mark its newer files carry) name them as they are called.
TEST_F(RtfRead, CellPaddingBecomesTheCellsOwnMargins) {
  Load(
      "{\\rtf1{\\*\\generator Pelmira_2.00.53}\\trowd\\trpaddl100\\trpaddfl3"
      "\\clpadfl3\\clpadl200\\clpadt40\\clpadft3\\clpadr60\\clpadfr3\\clpadb80\\clpadfb3\\cellx1440"
      "\\clpadl300\\clpadfl0\\clpadr20\\cellx2880\\cellx4320"
      "\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard after\\par}");
  TQuarnTable* t = Table();
  ASSERT_TRUE(t);
  TQuarnTableRow* row = t->GetRows(0);
  ASSERT_EQ(row->Count(), 3);
  TQuarnTableCellProps* first = row->Items(0)->Props();
  EXPECT_DOUBLE_EQ(first->MargLeft(), 10.0);
  EXPECT_DOUBLE_EQ(first->MargTop(), 2.0);
  EXPECT_DOUBLE_EQ(first->MargRight(), 3.0);
  EXPECT_DOUBLE_EQ(first->MargBottom(), 4.0);
  TQuarnTableCellProps* second = row->Items(1)->Props();
  EXPECT_FALSE(second->MargLeftSet());  // unit 0: the row's padding holds
  EXPECT_FALSE(second->MargTopSet());
  ASSERT_TRUE(second->MargRightSet());  // no unit given: twips
  EXPECT_DOUBLE_EQ(second->MargRight(), 1.0);
  EXPECT_FALSE(row->Items(2)->Props()->HasMargs());  // nothing of its own, nothing of its neighbour's
  EXPECT_DOUBLE_EQ(t->TAPX()->GetCellMargLeft(), 5.0);

  // As another producer writes a table: every cell padded 28 twips on each side.
  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/simple_table.libreoffice.rtf")));
  ASSERT_TRUE(Table());
  TQuarnTableCellProps* cell = Table()->GetRows(0)->Items(1)->Props();
  for (bool set : {cell->MargLeftSet(), cell->MargTopSet(), cell->MargRightSet(), cell->MargBottomSet()})
    EXPECT_TRUE(set);
  EXPECT_DOUBLE_EQ(cell->MargTop(), 1.4);

  // Another producer's table with the usual 108 twips at the sides and none above: its rows are
  // no taller than their text.
  for (const char* generator : {"", "{\\*\\generator Other 7.4;}"}) {
    SCOPED_TRACE(generator);
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Load(std::string("{\\rtf1") + generator +
         "\\trowd\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0"
         "\\clpadft3\\clpadt108\\clpadfr3\\clpadr108\\clpadfl0\\clpadl50\\cellx3000"
         "\\pard\\intbl a\\cell\\row\\pard after\\par}");
    ASSERT_TRUE(Table());
    TQuarnTableCellProps* sides = Table()->GetRows(0)->Items(0)->Props();
    ASSERT_TRUE(sides->MargLeftSet());
    EXPECT_DOUBLE_EQ(sides->MargLeft(), 5.4);
    EXPECT_FALSE(sides->MargTopSet());  // unit 0 for the top: the row's holds
    EXPECT_DOUBLE_EQ(sides->MargRight(), 5.4);
  }
}

// "\\highlight" names a colour of the colour table: the run is highlighted in the nearest of the
// highlight colours; the automatic colour 0 and an index beyond the table highlight nothing.
TEST_F(RtfRead, HighlightTakesTheNearestHighlightColour) {
  Load(
      "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;\\red0\\green250\\blue10;}"
      "{\\highlight1 yel}{\\highlight2 grn}{\\highlight1 x\\highlight0 none}{\\highlight9 far} plain\\par}");
  const std::pair<const char16_t*, TQuarnHighlighColor> cases[] = {
      {u"yel", ahcYellow}, {u"grn", ahcGreen}, {u"none", ahcNone}, {u"far", ahcNone}};
  for (const auto& [text, colour] : cases) {
    TQuarnCharRun* run = RunOf(text);
    ASSERT_TRUE(run) << Utf16ToUtf8(text);
    ASSERT_TRUE(run->_CHPX()) << Utf16ToUtf8(text);
    EXPECT_EQ(run->_CHPX()->HighlightColor(), colour) << Utf16ToUtf8(text);
  }
  TQuarnCharRun* plain = RunOf(u"plain");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(!plain->_CHPX() || plain->_CHPX()->HighlightColor() == ahcNone);
}

// A table shows the borders its cells state and no others: none stated is none drawn, and a side
// taken back with "\\brdrnone" (or "\\brdrnil") has none.
TEST_F(RtfRead, TablesStatingNoBordersHaveNone) {
  Load(
      "{\\rtf1\\trowd\\cellx1440\\clbrdrl\\brdrnone\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrnil\\cellx2880"
      "\\pard\\intbl a\\cell b\\cell\\row\\pard after\\par}");
  TQuarnTable* t = Table();
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->TAPX()->HasBorders());
  TQuarnTableRow* row = t->GetRows(0);
  ASSERT_EQ(row->Count(), 2);
  EXPECT_FALSE(row->Items(0)->Props()->HasBorders());
  TQuarnDocPropBorders* b = row->Items(1)->Props()->Borders();
  EXPECT_FALSE(b->Left());
  EXPECT_FALSE(b->Right());
  ASSERT_TRUE(b->Bottom());
  EXPECT_DOUBLE_EQ(b->Bottom()->Width(), 0.5);
}

TEST_F(RtfRead, CellsMergedDownAColumnJoinTheCellAbove) {
  // Three rows: the first column's cell spans all three; the second row's second cell says it
  // continues a cell that started no merge, so it stays a cell of its own.
  const std::string first = "\\trowd\\clvmgf\\cellx1440\\cellx2880";
  const std::string next = "\\trowd\\clvmrg\\cellx1440\\clvmrg\\cellx2880";
  Load("{\\rtf1" + first + "\\pard\\intbl a\\cell b\\cell\\row" + next + "\\pard\\intbl\\cell c\\cell\\row" +
       "\\trowd\\clvmrg\\cellx1440\\cellx2880\\pard\\intbl\\cell d\\cell\\row\\pard after\\par}");
  TQuarnTable* t = Table();
  ASSERT_TRUE(t);
  ASSERT_EQ(t->Rows()->Count(), 3);
  TQuarnTableCell* top = t->GetRows(0)->Items(0);
  EXPECT_TRUE(top->GetMergedRoot());
  EXPECT_FALSE(top->GetMergedLast());
  TQuarnTableCell* middle = t->GetRows(1)->Items(0);
  EXPECT_TRUE(middle->GetMerged());
  EXPECT_FALSE(middle->GetMergedLast());
  TQuarnTableCell* bottom = t->GetRows(2)->Items(0);
  EXPECT_TRUE(bottom->GetMerged());
  EXPECT_TRUE(bottom->GetMergedLast());
  EXPECT_EQ(top->CalcRowSpan(), 3);
  EXPECT_FALSE(t->GetRows(1)->Items(1)->GetMerged());
  EXPECT_FALSE(t->GetRows(0)->Items(1)->GetMergedRoot());
}

TEST_F(RtfRead, ARowsAlignmentPlacesItsTable) {
  for (const auto& [word, align] :
       {std::pair{"trqc", oqptaCenter}, {"trqr", oqptaRight}, {"trql", oqptaLeft}}) {
    SCOPED_TRACE(word);
    Load(std::string("{\\rtf1\\trowd\\") + word + "\\cellx1440\\pard\\intbl a\\cell\\row\\pard after\\par}");
    ASSERT_TRUE(Table());
    EXPECT_EQ(Table()->TAPX()->GetAlignment(), align);
  }
}

// A right-to-left row sets its first cell on the right; the table's first row gives the direction.
TEST_F(RtfRead, ARowsDirectionGivesItsTableItsDirection) {
  for (const auto& [row, rtl] : {std::pair{"\\rtlrow", true}, {"\\rtlrow\\ltrrow", false}, {"", false}}) {
    SCOPED_TRACE(row);
    Load(std::string("{\\rtf1\\trowd") + row +
         "\\cellx1440\\cellx2880\\pard\\intbl a\\cell b\\cell\\row\\pard after\\par}");
    ASSERT_TRUE(Table());
    EXPECT_EQ(Table()->RightToLeft(), rtl);
  }
}

TEST_F(RtfRead, NestedTablesAndTheNestingCap) {
  Load(
      "{\\rtf1 \\trowd\\cellx2000\\cellx4000\\pard\\intbl outer\\par"
      "\\itap2 inner\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
      "\\itap1 back\\cell right\\cell\\row}");
  TQuarnTable* t = Table();
  ASSERT_TRUE(t);
  TQuarnTableCell* c0 = t->GetRows(0)->Items(0);
  ASSERT_EQ(c0->Paras()->Count(), 3);
  EXPECT_EQ(c0->Paras()->Items(0)->GetPlainText(), u"outer");
  ASSERT_EQ(c0->Paras()->Items(1)->Type_(), alptTable);
  TQuarnTable* inner = c0->Paras()->Items(1)->AsTable();
  EXPECT_EQ(inner->GetRows(0)->Items(0)->Paras()->GetPlainText(), u"inner\r\n");
  EXPECT_DOUBLE_EQ(inner->GetRows(0)->Items(0)->Props()->Width(), 50.0);
  EXPECT_EQ(c0->Paras()->Items(2)->GetPlainText(), u"back");
  EXPECT_EQ(t->GetRows(0)->Items(1)->Paras()->GetPlainText(), u"right\r\n");

  Load("{\\rtf1 \\pard\\intbl\\itap100000 deep\\cell}");
  int depth = 0;
  for (TQuarnLogParas* list = doc->Paras(); list->Count() > 0 && list->Items(0)->Type_() == alptTable;
       ++depth)
    list = list->Items(0)->AsTable()->GetRows(0)->Items(0)->Paras();
  EXPECT_EQ(depth, TQuarnReadRTF::MaxTableNesting);

  // Jumping between the deepest and the top level opens tables in proportion to the file's
  // size, not 63 for every jump.
  std::string jumps = "{\\rtf1 ";
  for (int i = 0; i < 20000; ++i) jumps += "\\itap64 x\\itap1 y";
  Load(jumps + "}");
  int64_t tables = 0;
  std::function<void(TQuarnLogParas*)> count = [&](TQuarnLogParas* AList) {
    for (int32_t i = 0; i < AList->Count(); ++i) {
      if (AList->Items(i)->Type_() != alptTable) continue;
      ++tables;
      for (TQuarnTableRow* row : *AList->Items(i)->AsTable()->Rows())
        for (TQuarnTableCell* cell : *row) count(cell->Paras());
    }
  };
  count(doc->Paras());
  EXPECT_LE(tables, 256 + static_cast<int64_t>(jumps.size()) / 32);
}

TEST_F(RtfRead, HyperlinkTargetsAndSimpleFields) {
  Load(
      "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://a.example/x y\" \\\\o \"tip\"}{\\fldrslt link}}"
      " {\\field{\\*\\fldinst HYPERLINK \\\\l \"mark\"}{\\fldrslt inside}}"
      " {\\field{\\*\\fldinst { PAGE }}{\\fldrslt {1}{\\b 2}}}"
      " {\\field{\\*\\fldinst DATE \\\\@ \"d.M.yyyy\"}{\\fldrslt today}}}");
  auto* link = dynamic_cast<TQuarnCharRunHyperlink*>(RunOf(u"link"));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Hyperlink()->Address(), u"http://a.example/x y");
  EXPECT_EQ(link->Hyperlink()->Type_(), ahtURL);
  auto* inside = dynamic_cast<TQuarnCharRunHyperlink*>(RunOf(u"inside"));
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->Hyperlink()->Address(), u"mark");
  EXPECT_EQ(inside->Hyperlink()->Type_(), ahtBookmark);
  // A result of two runs: both refer to one field, which only the first owns.
  auto* one = dynamic_cast<TQuarnCharRunSimpleField*>(RunOf(u"1"));
  auto* two = dynamic_cast<TQuarnCharRunSimpleField*>(RunOf(u"2"));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->SimpField(), two->SimpField());
  EXPECT_NE(one->OwnsField(), two->OwnsField());
  EXPECT_EQ(one->SimpField()->Type_(), asftPage);
  auto* date = dynamic_cast<TQuarnCharRunSimpleField*>(RunOf(u"today"));
  ASSERT_TRUE(date);
  EXPECT_EQ(date->SimpField()->Type_(), asftDate);  // the switch does not hide the name
  // The saved result is the text shown, not what the field would compute today.
  EXPECT_EQ(date->Text(), u"today");
  EXPECT_EQ(one->Text(), u"1");
  EXPECT_EQ(two->Text(), u"2");

  // LibreOffice's fixed date and author fields.
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/saved_field_results.libreoffice.rtf")));
  EXPECT_EQ(Texts(), (std::vector<UString>{u"Written on 4/24/16 by hand.", u"Author field: Ada Writer."}));
}

// A page number or page count saved with an empty result, or with none, stays a field; another
// field with nothing to show leaves nothing behind.
TEST_F(RtfRead, PageFieldsSavedWithoutAResultAreKept) {
  Load(
      "{\\rtf1 Page {\\field{\\*\\fldinst{ PAGE}}{\\fldrslt {\\b }}} of {\\field{\\*\\fldinst NUMPAGES}}"
      " {\\field{\\*\\fldinst MERGEFIELD name}{\\fldrslt }}.}");
  std::vector<TQuarnSimpleFieldType> kinds;
  TQuarnLogPara* p = Para(0);
  for (int32_t i = 0; i < p->Count(); ++i)
    if (auto* f = dynamic_cast<TQuarnCharRunSimpleField*>(p->GetItems(i)))
      kinds.push_back(f->SimpField()->Type_());
  EXPECT_EQ(kinds, (std::vector<TQuarnSimpleFieldType>{asftPage, asftNumpages}));
  EXPECT_NE(dynamic_cast<TQuarnCharRunSimpleField*>(p->GetItems(1)), nullptr);  // after "Page "
}

TEST_F(RtfRead, BookmarksAndAnnotations) {
  Load(
      "{\\rtf1 a{\\*\\bkmkstart Mark}b{\\*\\bkmkend mark}c{\\*\\bkmkend none}"
      "{\\*\\bkmkstart open}d\\par"
      "{\\*\\atrfstart 7}note{\\*\\atrfend 7}{\\*\\atnid AB}{\\*\\atnauthor Ann}"
      "\\chatn{\\*\\annotation{\\*\\atnref 7}\\pard first\\par second}"
      "{\\*\\annotation{\\*\\atnref 99}dropped}}");
  TQuarnBookmark* mark = doc->Bookmarks()->Find(u"Mark");
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->PlainText(), u"b");
  EXPECT_TRUE(doc->Bookmarks()->Find(u"open"));
  EXPECT_FALSE(doc->Bookmarks()->Find(u"none"));
  EXPECT_EQ(Texts()[0], u"abcd");
  ASSERT_EQ(doc->Comments()->Count(), 1);
  TQuarnComment* c = doc->Comments()->Items(0);
  EXPECT_EQ(c->Author(), u"Ann");
  EXPECT_EQ(c->Initials(), u"AB");
  ASSERT_EQ(c->Text().Count(), 2);
  EXPECT_EQ(c->Text().Strings(0), u"first");
  EXPECT_EQ(c->Text().Strings(1), u"second");
  EXPECT_EQ(c->PlainText(), u"note");
}

TEST_F(RtfRead, PicturesSizeFromGoalAndScaleAndBadDataIsSkipped) {
  const std::string png = kPngHex;
  // Stray non-hex bytes inside the data are not data.
  std::string noisy = png.substr(0, 20) + "zz!" + png.substr(20);
  Load("{\\rtf1 {\\pict\\pngblip\\picwgoal1440\\pichgoal720\\picscalex50 " + noisy +
       "}"
       "{\\pict\\picwgoal99999999\\pichgoal99999999\\pngblip\\picscalex100000 " +
       png +
       "}"
       "{\\pict\\picwgoal1440 " +
       png + "}}");
  TQuarnLogPara* p = Para(0);
  std::vector<TQuarnGraphicObj*> graphics;
  for (int32_t i = 0; i < p->Count(); ++i)
    if (auto* g = dynamic_cast<TQuarnCharRunGraphic*>(p->GetItems(i))) graphics.push_back(g->Graphic());
  ASSERT_EQ(graphics.size(), 2u);  // the group without a type keyword makes none
  EXPECT_DOUBLE_EQ(graphics[0]->Width(), 36.0);
  EXPECT_DOUBLE_EQ(graphics[0]->Height(), 36.0);
  // Goal sizes beyond any page fall back to the picture's own size (2 x 1 pixels).
  EXPECT_DOUBLE_EQ(graphics[1]->Width(), 2.0);
  EXPECT_DOUBLE_EQ(graphics[1]->Height(), 1.0);
}

TEST_F(RtfRead, BinaryPictureDataMayHoldBraces) {
  std::string bytes;
  for (size_t i = 0; i < std::string(kPngHex).size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(std::string(kPngHex).substr(i, 2), nullptr, 16)));
  bytes += "}{\\";  // after the image's end: data that would close the group if read as RTF
  Load("{\\rtf1 {\\pict\\pngblip\\bin" + std::to_string(bytes.size()) + " " + bytes + "}after}");
  TQuarnLogPara* p = Para(0);
  ASSERT_EQ(p->Count(), 2);
  EXPECT_EQ(p->GetItems(0)->Type_(), acrtGraphic);
  EXPECT_EQ(p->GetItems(1)->Text(), u"after");
}

TEST_F(RtfRead, StylesheetDefinesStylesByName) {
  Load(
      "{\\rtf1{\\stylesheet{\\s0\\fs22 Normal;}{\\s5\\sbasedon0\\li720\\b Quote Para;}{\\*\\cs10\\b\\i "
      "Strong Em;}}"
      "\\cs10 styled\\plain plain}");
  auto* para = dynamic_cast<TQuarnParaStyle*>(doc->Styles()->FindByName(u"Quote Para", astPara));
  ASSERT_TRUE(para);
  EXPECT_DOUBLE_EQ(para->PAPX()->IndentLeft(), 36.0);
  // A paragraph style keeps its character formatting for the text of its paragraphs, and states
  // only its differences from the style it is based on.
  EXPECT_TRUE(para->CHPX()->Bold());
  auto* normal = dynamic_cast<TQuarnParaStyle*>(doc->Styles()->FindByName(u"Normal", astPara));
  ASSERT_TRUE(normal);
  EXPECT_EQ(para->BasedOn(), normal);
  EXPECT_DOUBLE_EQ(normal->CHPX()->Size(), 11.0);
  auto* chr = dynamic_cast<TQuarnCharStyle*>(doc->Styles()->FindByName(u"Strong Em", astCharRun));
  ASSERT_TRUE(chr);
  EXPECT_TRUE(chr->CHPX()->Bold());
  EXPECT_EQ(RunOf(u"styled")->_CHPX()->Style(), chr);
  EXPECT_EQ(RunOf(u"plain")->_CHPX()->Style(), nullptr);
}

// A paragraph keyword in a style's definition is the style's, as it is a paragraph's own after
// "\pard": every paragraph of the style takes it (and none of it goes to the character side).
TEST_F(RtfRead, ParagraphKeywordsOfAStyleReachItsParagraphs) {
  using Check = std::function<void(const TQuarnParaData&, const TQuarnPAPX&)>;
  struct Case {
    const char* Keywords;
    Check Expect;
    bool RtlPara = false;  // the paragraph of the style is right to left
  };
  const Case cases[] = {
      {"\\sb240\\sa120",
       [](const TQuarnParaData& d, const TQuarnPAPX&) {
         EXPECT_DOUBLE_EQ(d.SpaceBefore(), 12.0);
         EXPECT_DOUBLE_EQ(d.SpaceAfter(), 6.0);
       }},
      {"\\sbauto1\\sb100\\saauto1\\sa100",
       [](const TQuarnParaData&, const TQuarnPAPX& p) {
         EXPECT_TRUE(p.StyledBoolean(oqpiAutoSpaceBefore, false));
         EXPECT_TRUE(p.StyledBoolean(oqpiAutoSpaceAfter, false));
       }},
      {"\\sl360\\slmult1",
       [](const TQuarnParaData& d, const TQuarnPAPX&) {
         EXPECT_EQ(d.LineSpacingType(), aplstMultiple);
         EXPECT_DOUBLE_EQ(d.LineSpacing(), 1.5);
       }},
      {"\\sl-300\\slmult0",
       [](const TQuarnParaData& d, const TQuarnPAPX&) {
         EXPECT_EQ(d.LineSpacingType(), aplstExactly);
         EXPECT_DOUBLE_EQ(d.LineSpacing(), 1.25);  // in lines of 12 points
       }},
      {"\\keepn\\keep\\pagebb",
       [](const TQuarnParaData&, const TQuarnPAPX& p) {
         EXPECT_TRUE(p.StyledBoolean(oqpiKeepNext, false));
         EXPECT_TRUE(p.StyledBoolean(oqpiKeepLines, false));
         EXPECT_TRUE(p.StyledBoolean(oqpiPageBreakBefore, false));
       }},
      {"\\nowidctlpar\\contextualspace",
       [](const TQuarnParaData&, const TQuarnPAPX& p) {
         EXPECT_FALSE(p.StyledBoolean(oqpiWidowControl, true));
         EXPECT_TRUE(p.StyledBoolean(oqpiContextualSpacing, false));
       }},
      // "\lin" and "\rin" are the start and end indents, written after "\li" and "\ri".
      {"\\li0\\ri0\\fi-360\\lin720\\rin360",
       [](const TQuarnParaData& d, const TQuarnPAPX&) {
         EXPECT_DOUBLE_EQ(d.IndentLeft(), 36.0);
         EXPECT_DOUBLE_EQ(d.IndentRight(), 18.0);
         EXPECT_DOUBLE_EQ(d.IndentHanging(), 18.0);
       }},
      {"\\qc", [](const TQuarnParaData& d, const TQuarnPAPX&) { EXPECT_EQ(d.Alignment(), oqptaCenter); }},
      {"\\qj", [](const TQuarnParaData& d, const TQuarnPAPX&) { EXPECT_EQ(d.Alignment(), oqptaJustify); }},
      // A right-to-left style's "\qr" is the side its lines start from; a left-to-right style's
      // "\qr" is the side a right-to-left paragraph of it starts from too.
      {"\\rtlpar\\qr",
       [](const TQuarnParaData& d, const TQuarnPAPX&) { EXPECT_EQ(d.Alignment(), oqptaLeft); }, true},
      {"\\qr", [](const TQuarnParaData& d, const TQuarnPAPX&) { EXPECT_EQ(d.Alignment(), oqptaLeft); }, true},
      {"\\ql", [](const TQuarnParaData& d, const TQuarnPAPX&) { EXPECT_EQ(d.Alignment(), oqptaRight); },
       true},
      {"\\tqr\\tldot\\tx4320\\tx720",
       [](const TQuarnParaData&, const TQuarnPAPX& p) {
         TQuarnTabStops* tabs = p.GetStyledTabStops();
         ASSERT_TRUE(tabs);
         ASSERT_EQ(tabs->Count(), 2);
         const TQuarnTabStop* right = tabs->GetItems(tabs->Find(216.0));
         EXPECT_EQ(right->Alignment(), atsaRight);
         EXPECT_EQ(right->Leader(), atslDot);
         const TQuarnTabStop* left = tabs->GetItems(tabs->Find(36.0));
         EXPECT_EQ(left->Alignment(), atsaLeft);
         EXPECT_EQ(left->Leader(), atslNone);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keywords);
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Load(std::string("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0") + c.Keywords +
         "\\b Styled;}}\\pard" + (c.RtlPara ? "\\rtlpar" : "") + "\\s1 text\\par}");
    auto* st = dynamic_cast<TQuarnParaStyle*>(doc->Styles()->FindByName(u"Styled", astPara));
    ASSERT_TRUE(st);
    EXPECT_TRUE(st->CHPX()->Bold());
    TQuarnLogPara* p = Para(0);
    ASSERT_EQ(p->PAPX()->GetStyle(), st);
    TQuarnParaData d;
    p->SetupParaData(&d);
    c.Expect(d, *p->PAPX());
  }
}

// A style states its differences from the style it is based on (which may come later in the
// style sheet); what it leaves alone comes from there, and what it states wins.
TEST_F(RtfRead, StylesInheritParagraphPropertiesFromTheirBasedOnStyle) {
  Load(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s2\\sbasedon1\\sa60\\keep0 Child;}"
      "{\\s1\\sbasedon0\\sb240\\sa120\\keepn\\keep Parent;}}"
      "\\pard\\s2 child\\par\\pard\\s1 parent\\par}");
  auto* child = dynamic_cast<TQuarnParaStyle*>(doc->Styles()->FindByName(u"Child", astPara));
  ASSERT_TRUE(child);
  EXPECT_EQ(child->PAPX()->Find(oqpiSpaceBefore), -1);
  const double before[] = {12.0, 12.0}, after[] = {3.0, 6.0};
  const bool keepLines[] = {false, true};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TQuarnParaData d;
    Para(i)->SetupParaData(&d);
    EXPECT_DOUBLE_EQ(d.SpaceBefore(), before[i]);
    EXPECT_DOUBLE_EQ(d.SpaceAfter(), after[i]);
    EXPECT_TRUE(Para(i)->PAPX()->StyledBoolean(oqpiKeepNext, false));
    EXPECT_EQ(Para(i)->PAPX()->StyledBoolean(oqpiKeepLines, false), keepLines[i]);
  }
}

// A paragraph or a derived style that sets its style's indents back to 0 and its centring back to
// the left side keeps what it says rather than the style's values.
TEST_F(RtfRead, DefaultIndentsAndAlignmentStandOverTheStyles) {
  Load(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\li1440\\ri720\\qc\\fi720 Ind;}{\\s2\\sbasedon1\\li0\\ql\\fi0 "
      "Flat;}}"
      "\\pard\\plain\\s1\\li0\\ri0\\ql\\fi0 a\\par\\pard\\plain\\s2 b\\par\\pard\\plain\\s1\\fi-360 c\\par}");
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TQuarnParaData d;
    Para(i)->SetupParaData(&d);
    EXPECT_DOUBLE_EQ(d.IndentLeft(), i == 2 ? 72.0 : 0.0);
    EXPECT_DOUBLE_EQ(d.IndentRight(), i == 0 ? 0.0 : 36.0);
    EXPECT_DOUBLE_EQ(d.IndentFirstLine(), 0.0);
    EXPECT_DOUBLE_EQ(d.IndentHanging(), i == 2 ? 18.0 : 0.0);
    EXPECT_EQ(d.Alignment(), i == 2 ? oqptaCenter : oqptaLeft);
  }
}

// A paragraph and a style may set thousands of tab stops; each is sorted in as it comes and the
// list is copied once into the paragraph and the style, so the reading time grows with their number
// (it grew with its square, sorting the whole list for each stop: a 100 KB file read for minutes).
TEST_F(RtfRead, ManyTabStopsReadInTimeProportionalToTheirNumber) {
  auto read = [&](int32_t ACount) {
    std::string tabs;
    for (int32_t i = 0; i < ACount; ++i) tabs += "\\tqr\\tldot\\tx" + std::to_string(i * 2);
    tabs += "\\tx0";  // a second stop at a place already taken comes after the first
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    const auto t0 = test::CpuClock::now();
    Load("{\\rtf1{\\stylesheet{\\s1" + tabs + " Tabbed;}}\\pard\\s1" + tabs + " a\\par}");
    const double t = std::chrono::duration<double>(test::CpuClock::now() - t0).count();
    auto* style = dynamic_cast<TQuarnParaStyle*>(doc->Styles()->FindByName(u"Tabbed", astPara));
    for (TQuarnPAPX* papx : {Para(0)->PAPX(), style ? style->PAPX() : nullptr}) {
      const TQuarnTabStops* stops = papx ? papx->GetTabStops() : nullptr;
      EXPECT_TRUE(stops && stops->Count() == ACount + 1);
      if (!stops || stops->Count() != ACount + 1) continue;
      EXPECT_EQ(stops->GetItems(0)->Alignment(), atsaRight);
      EXPECT_EQ(stops->GetItems(1)->Alignment(), atsaLeft);
      EXPECT_EQ(stops->GetItems(1)->Position(), 0.0);
      int32_t misplaced = 0;
      for (int32_t i = 2; i <= ACount; ++i) misplaced += stops->GetItems(i)->Position() != (i - 1) / 10.0;
      EXPECT_EQ(misplaced, 0);
    }
    return t;
  };
  read(500);  // warm up
  const double small = read(1000);
  const double large = read(8000);
  // Eight times the stops: linear reading takes about eight times as long, quadratic sixty-four.
  EXPECT_LT(large, 24 * small + 0.05) << small << " s for 1000 stops, " << large << " s for 8000";
}

// A stylesheet may enter the same style again and again under new numbers. A number names the style
// last entered under it that was not entered again under another since, else none; looking that up
// is quick however many entries went before (it read the whole stylesheet back for each number: a
// 400 KB file read for many seconds).
TEST_F(RtfRead, StylesEnteredAgainUnderNewNumbersAreFoundQuickly) {
  auto read = [&](int32_t ACount) {
    // Entry i enters "Even" or "Odd" under number i, based on the entry before; each paragraph
    // names one number.
    std::string sheet = "{\\stylesheet", body;
    for (int32_t i = 0; i < ACount; ++i) {
      sheet +=
          "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(i - 1) + (i % 2 ? " Odd;}" : " Even;}");
      body += "\\pard\\s" + std::to_string(i) + " p\\par";
    }
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    const auto t0 = test::CpuClock::now();
    Load("{\\rtf1" + sheet + "}" + body + "}");
    const double t = std::chrono::duration<double>(test::CpuClock::now() - t0).count();
    TQuarnStyle* even = doc->Styles()->FindByName(u"Even", astPara);
    TQuarnStyle* odd = doc->Styles()->FindByName(u"Odd", astPara);
    EXPECT_TRUE(even && odd);
    // Only the last two numbers still name a style; the last entry of "Odd" is based on "Even".
    int32_t styled = 0;
    for (int32_t i = 0; i < ACount; ++i) styled += Para(i)->PAPX()->GetStyle() != nullptr;
    EXPECT_EQ(styled, 2);
    EXPECT_EQ(Para(ACount - 2)->PAPX()->GetStyle(), even);
    EXPECT_EQ(Para(ACount - 1)->PAPX()->GetStyle(), odd);
    if (odd) {
      EXPECT_EQ(odd->BasedOn(), even);
    }
    if (even) {
      EXPECT_EQ(even->BasedOn(), nullptr);
    }
    return t;
  };
  read(500);  // warm up
  const double small = read(1000);
  const double large = read(8000);
  EXPECT_LT(large, 24 * small + 0.05) << small << " s for 1000 entries, " << large << " s for 8000";
}

TEST_F(RtfRead, FontNamesAndFrames) {
  Load(
      "{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset0 Courier New;}{\\f2 Caf\\u233?;}}\\f1 a\\f2 b\\f9 c"
      "\\par\\pard\\pvpg\\posy720\\absw2000 framed}");
  EXPECT_EQ(RunOf(u"a")->_CHPX()->FontName(), u"Courier New");
  EXPECT_EQ(RunOf(u"b")->_CHPX()->FontName(), u"Caf\u00e9");
  EXPECT_EQ(RunOf(u"c")->_CHPX()->FontName(), u"Arial");
  TQuarnParaFrame* f = Para(1)->Frame();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->VAnchor, 2);
  EXPECT_EQ(f->Y, 720);
  EXPECT_EQ(f->W, 2000);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// Everything but white space, list bullets and table rules, which producers lay out each their
// own way.
std::string TextKey(const std::string& AUtf8) {
  UString s = Utf8ToUtf16(AUtf8), out;
  for (char16_t c : s)
    if (c > u' ' && c != u'\u00a0' && c != u'\ufeff' && c != u'\u2022' && c != u'-' && c != u'|' && c != u'+')
      out.push_back(c);
  return Utf16ToUtf8(out);
}

// Each fixture NAME.rtf has the text it holds in NAME.txt. Hand-written fixtures must read to
// exactly that text; those of other producers (NAME.PRODUCER.rtf, made by make_fixtures.sh) hold
// the producer's own text export, which our reading must contain (some producers put a title
// of their own in the file, but not in the text export).
TEST(RtfFixtures, ReadToTheTextTheyHoldAndWriteBackTheSameText) {
  namespace fs = std::filesystem;
  fs::path dir = TestDataPath("rtf");
  int count = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".rtf") continue;
    SCOPED_TRACE(e.path().filename().string());
    ++count;
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadRTF(&doc).LoadFromFile(Utf8ToUtf16(e.path().string()));
    fs::path txt = e.path();
    txt.replace_extension(".txt");
    std::string expected = TextKey(ReadFileBytes(txt.string()));
    // Notes come after the body, where text exports put them.
    std::string got = TextKey(
        Utf16ToUtf8(doc.GetPlainText() + doc.Footnotes()->GetPlainText() + doc.Endnotes()->GetPlainText()));
    bool producer = e.path().stem().has_extension();
    if (producer)
      EXPECT_NE(got.find(expected), std::string::npos) << got << "\n" << expected;
    else
      EXPECT_EQ(got, expected);
    // Our own writing of it reads back to the same text.
    TMemoryStream out;
    TQuarnWriteRTF(&doc).SaveToStream(out);
    out.SetPosition(0);
    TQuarnLogDocEditor again(aldtMain, &errors, nullptr);
    TQuarnReadRTF(&again).LoadFromStream(out, false);
    EXPECT_EQ(again.GetPlainText(), doc.GetPlainText());
  }
  EXPECT_GE(count, 5);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// As TextEdit writes: a backslash at the end of a line ends the paragraph.
TEST_F(RtfRead, ABackslashBeforeALineEndIsAParagraphMark) {
  Load("{\\rtf1\\ansi one\\\ntwo\\\r\nthree\\par four}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"one", u"two", u"three", u"four"}));
}

TEST_F(RtfRead, ATextEditFileKeepsItsParagraphsAndLists) {
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/textedit_lists.rtf")));
  EXPECT_EQ(Texts(), (std::vector<UString>{u"one", u"two", u"sub", u"new list", u"first", u"inner", u"second",
                                           u"shouted end"}));
  EXPECT_FALSE(Para(0)->PAPX()->GetNumbering());
  TQuarnNumbering* sub = Para(2)->PAPX()->GetNumbering();
  TQuarnNumbering* first = Para(4)->PAPX()->GetNumbering();
  TQuarnNumbering* inner = Para(5)->PAPX()->GetNumbering();
  ASSERT_TRUE(sub && first && inner);
  EXPECT_EQ(sub->Style(), anstBullet);
  EXPECT_EQ(first->Style(), anstDecimal);
  EXPECT_EQ(inner->Style(), anstLowerLetter);
  EXPECT_EQ(inner->NumList(), first->NumList());
  EXPECT_EQ(Para(6)->PAPX()->GetNumbering(), first);
  EXPECT_TRUE(RunOf(u"SHOUTED", Para(7))->_CHPX()->AllCaps());
  EXPECT_DOUBLE_EQ(doc->SEP()->PageWidth(), 595.0);
}

// The lists and notes of LibreOffice and pandoc files (made by make_fixtures.sh).
TEST_F(RtfRead, ProducersListsAndNotesReadAsListsAndNotes) {
  auto paraOf = [&](const UString& AText) -> TQuarnLogPara* {
    for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
      if (doc->Paras()->Items(i)->Type_() == alptPara &&
          doc->Paras()->Items(i)->AsPara()->GetPlainText().find(AText) != UString::npos)
        return doc->Paras()->Items(i)->AsPara();
    return nullptr;
  };
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/mixed_formatting.libreoffice.rtf")));
  TQuarnLogPara* first = paraOf(u"first item");
  TQuarnLogPara* second = paraOf(u"second item");
  ASSERT_TRUE(first && second);
  TQuarnNumbering* a = first->PAPX()->GetNumbering();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Style(), anstBullet);
  EXPECT_EQ(a->Text(), u"\u2022");
  EXPECT_EQ(second->PAPX()->GetNumbering(), a);
  EXPECT_FALSE(paraOf(u"Plain text")->PAPX()->GetNumbering());

  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/lists_notes.pandoc.rtf")));
  ASSERT_EQ(doc->FootnotesList()->Count(), 1);
  EXPECT_NE(doc->Footnotes()->GetPlainText().find(u"The note text."), UString::npos);
  EXPECT_EQ(doc->Paras()->GetPlainText().find(u"The note text."), UString::npos);
}

TEST_F(RtfRead, HiddenTextAndCapitalsAreCharacterProperties) {
  Load("{\\rtf1 a{\\v hidden}b\\caps c\\caps0 n\\scaps xy\\scaps0 z}");
  EXPECT_TRUE(RunOf(u"hidden")->_CHPX()->Hidden());
  EXPECT_FALSE(RunOf(u"a")->CHPX() && RunOf(u"a")->CHPX()->Hidden());
  EXPECT_TRUE(RunOf(u"C")->_CHPX()->AllCaps());  // shown in capitals, kept as typed
  EXPECT_EQ(RunOf(u"C")->RawText(), u"c");
  EXPECT_FALSE(RunOf(u"n")->_CHPX()->AllCaps());
  EXPECT_TRUE(RunOf(u"xy")->_CHPX()->SmallCaps());
  EXPECT_FALSE(RunOf(u"z")->_CHPX()->SmallCaps());
}

// Room between characters comes in twips (\expndtw) or quarter points (\expnd), in runs and in
// styles; producers write both, and the later one stands.
TEST_F(RtfRead, CharacterSpacingInTwipsAndQuarterPoints) {
  Load(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\expndtw40 Airy;}{\\*\\cs2\\expnd-2 Tight;}}"
      "\\expndtw20 wide\\expndtw-10 close\\expnd6 quart\\expnd4\\expndtw25 both\\expndtw0 none"
      "\\expndtw99999999 huge\\plain plain}");
  struct Case {
    const char16_t* Text;
    double Points;  // NaN: the run states no spacing
  };
  for (const Case& c :
       {Case{u"wide", 1.0}, Case{u"close", -0.5}, Case{u"quart", 1.5}, Case{u"both", 1.25},
        Case{u"none", 0.0}, Case{u"huge", kQuarnMaxCharSpacing}, Case{u"plain", std::nan("")}}) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    TQuarnCharRun* r = RunOf(c.Text);
    ASSERT_TRUE(r);
    double got = 0;
    const bool has = r->CHPX() && r->CHPX()->GetValue(oqciCharSpacing, got);
    EXPECT_EQ(has, !std::isnan(c.Points));
    if (has) {
      EXPECT_DOUBLE_EQ(got, c.Points);
    }
  }
  double spacing = 0;
  auto* airy = dynamic_cast<TQuarnParaStyle*>(doc->Styles()->FindByName(u"Airy", astPara));
  ASSERT_TRUE(airy);
  EXPECT_TRUE(airy->CHPX()->GetValue(oqciCharSpacing, spacing));
  EXPECT_DOUBLE_EQ(spacing, 2.0);
  auto* tight = dynamic_cast<TQuarnCharStyle*>(doc->Styles()->FindByName(u"Tight", astCharRun));
  ASSERT_TRUE(tight);
  EXPECT_TRUE(tight->CHPX()->GetValue(oqciCharSpacing, spacing));
  EXPECT_DOUBLE_EQ(spacing, -0.5);
}

TEST_F(RtfRead, LineSpacingIsAMultipleOnlyWithSlmult) {
  // "\sl" alone is the least height of a line; "\slmult1" makes it a multiple of single spacing.
  struct Case {
    const char* Words;
    double Lines;
    TQuarnPAPLineSpacingType Kind;
  };
  const Case cases[] = {{"\\sl360\\slmult1", 1.5, aplstMultiple},
                        {"\\sl270\\slmult0", 1.125, aplstAtLeast},
                        {"\\sl300", 1.25, aplstAtLeast},
                        {"\\sl-240\\slmult0", 1.0, aplstExactly},
                        {"\\sl0\\slmult1", 0.0, aplstSingle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Words);
    Load(std::string("{\\rtf1 \\pard") + c.Words + " a\\par}");
    EXPECT_DOUBLE_EQ(Para(0)->PAPX()->LineSpacing(), c.Lines);
    EXPECT_EQ(Para(0)->PAPX()->LineSpacingType(), c.Kind);
  }
}

TEST_F(RtfRead, AssociatedFontPropertiesServeRightToLeftAndEastAsianText) {
  // As a word processor writes a Hebrew run: the right-to-left text's font, size and weight are
  // the associated ones, the left-to-right text's the plain ones.
  Load(
      "{\\rtf1{\\fonttbl{\\f0 Times;}{\\f1 Arial;}{\\f2 SimSun;}}"
      "\\pard{\\rtlch\\af1\\afs28\\ab\\ai \\ltrch\\hich\\af0\\loch\\dbch\\af2\\f0\\fs20 \\u1513?}\\par}");
  TQuarnCharRun* run = RunOf(u"\u05e9");
  ASSERT_TRUE(run);
  TQuarnCHPX* c = run->_CHPX();
  EXPECT_EQ(c->GetAsString(oqciCsFont), u"Arial");
  EXPECT_DOUBLE_EQ(c->GetAsFloat(oqciSizeCs), 14.0);
  EXPECT_TRUE(c->GetAsBoolean(oqciBoldCs));
  EXPECT_TRUE(c->GetAsBoolean(oqciItalicCs));
  EXPECT_EQ(c->EastAsia(), u"SimSun");
  // "\\hich\\af0" names no complex-script font, and the plain font stays the left-to-right one.
  EXPECT_EQ(c->FontName(), u"Times");
  EXPECT_DOUBLE_EQ(c->Size(), 10.0);
  EXPECT_FALSE(c->Bold());
}

// "\\rtlch" and "\\ltrch" also say which way a run goes, the later one standing: a right-to-left
// run is set in its associated properties, and left-to-right text amid it (as a word processor
// writes numbers and units in Arabic text) stays a run of its own that keeps its plain size.
TEST_F(RtfRead, RunDirectionKeepsLeftToRightTextApart) {
  Load(
      "{\\rtf1{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}"
      "\\pard\\plain\\rtlch\\af1\\afs30 \\ltrch\\rtlpar\\f0\\fs22 {\\ltrch \\rtlch\\alang3073 "
      "\\u1601?\\u1610? }"
      "{\\rtlch\\alang3073 \\ltrch\\loch MHz 117}{\\ltrch \\rtlch \\u1601?}\\par}");
  TQuarnCharRun* latin = RunOf(u"MHz");
  TQuarnCharRun* arabic = RunOf(u"\u0641\u064a");
  ASSERT_TRUE(latin && arabic);
  EXPECT_NE(latin, arabic);
  EXPECT_FALSE(latin->_CHPX()->RTL());
  EXPECT_TRUE(arabic->_CHPX()->RTL());
  EXPECT_TRUE(Para(0)->GetItems(Para(0)->Count() - 1)->_CHPX()->RTL());
  for (TQuarnCharRun* r : {latin, arabic}) {
    TQuarnFontDataDoc fd;
    r->SetupFontData(&fd, Para(0)->OwnPAPX());
    fd.ChooseScriptFont(r->Text());
    EXPECT_DOUBLE_EQ(fd.BaseSize(), r == latin ? 11.0 : 15.0) << Utf16ToUtf8(r->Text());
  }
}

// Colour 0 is the automatic colour only where the colour table leaves its first entry empty; where
// the first entry is a colour, "\\cf0" is that colour.
TEST_F(RtfRead, ColourZeroIsAutomaticOnlyWhenTheTableLeavesItEmpty) {
  Load("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\cf1 r{\\cf0 a}\\par}");
  EXPECT_EQ(RunOf(u"a")->_CHPX()->Color(), doc->MasterCHP()->Color());
  Load("{\\rtf1{\\colortbl\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\\pard\\cf1 r{\\cf0 a}\\par}");
  EXPECT_EQ(RunOf(u"a")->_CHPX()->Color(), 0x0000FFu);
}

TEST_F(RtfRead, PaginationAndSpacingFlagsOfAParagraph) {
  Load(
      "{\\rtf1 \\pard\\keepn\\contextualspace\\nowidctlpar a\\par"
      "\\pard\\widctlpar b\\par}");
  TQuarnPAPX* a = Para(0)->PAPX();
  EXPECT_TRUE(a->KeepNext());
  EXPECT_TRUE(a->ContextualSpacing());
  EXPECT_FALSE(a->GetWidowControl());
  TQuarnPAPX* b = Para(1)->PAPX();
  EXPECT_FALSE(b->KeepNext());
  EXPECT_FALSE(b->ContextualSpacing());
  EXPECT_TRUE(b->GetWidowControl());
}

TEST_F(RtfRead, AFileWithoutSetUpHasRtfsDefaults) {
  Load("{\\rtf1 plain text\\par next}");
  EXPECT_DOUBLE_EQ(doc->SEP()->PageWidth(), 612.0);  // letter, 12240 x 15840 twips
  EXPECT_DOUBLE_EQ(doc->SEP()->PageHeight(), 792.0);
  EXPECT_DOUBLE_EQ(doc->MasterCHP()->Size(), 12.0);
  EXPECT_DOUBLE_EQ(doc->MasterPAP()->SpaceAfter(), 0.0);
  EXPECT_DOUBLE_EQ(Para(0)->PAPX()->SpaceAfter(), 0.0);
  Load("{\\rtf1\\paperw11906\\paperh16838\\margl1134 x}");
  EXPECT_NEAR(doc->SEP()->PageWidth(), 595.3, 0.01);
  EXPECT_NEAR(doc->SEP()->PageHeight(), 841.9, 0.01);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), 56.7);
  // "\\deff" is the font of text that names none, after "\\plain" too.
  Load("{\\rtf1\\deff1{\\fonttbl{\\f0 Times;}{\\f1 Georgia;}}a {\\f0 b}\\plain c}");
  EXPECT_EQ(doc->MasterCHP()->FontName(), u"Georgia");
  EXPECT_EQ(RunOf(u"a")->_CHPX()->FontName(), u"Georgia");
  EXPECT_EQ(RunOf(u"b")->_CHPX()->FontName(), u"Times");
  EXPECT_EQ(RunOf(u"c")->_CHPX()->FontName(), u"Georgia");
}

TEST_F(RtfRead, SectionBreaksKeepEachSectionsPage) {
  Load(
      "{\\rtf1\\paperw12240\\paperh15840 \\sectd portrait\\par end one\\sect"
      "\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240 wide\\sect\\sectd last}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"portrait", u"end one", u"wide", u"last"}));
  ASSERT_TRUE(Para(1)->SEP());
  EXPECT_FALSE(Para(1)->SEP()->Landscape());
  ASSERT_TRUE(Para(2)->SEP());
  EXPECT_TRUE(Para(2)->SEP()->Landscape());
  EXPECT_DOUBLE_EQ(Para(2)->SEP()->PageWidth(), 792.0);
  // A section names no header or footer distance here: it keeps the document's rather than
  // putting its pages' header on the paper's edge.
  EXPECT_DOUBLE_EQ(Para(1)->SEP()->MargHeader(), doc->SEP()->MargHeader());
  EXPECT_DOUBLE_EQ(Para(2)->SEP()->MargFooter(), doc->SEP()->MargFooter());
  EXPECT_GT(doc->SEP()->MargHeader(), 0.0);
  EXPECT_FALSE(Para(0)->SEP());
  EXPECT_FALSE(doc->SEP()->Landscape());  // "\sectd" went back to the document's set-up
}

TEST_F(RtfRead, SectionsKeepTheirOwnSizeBreakKindAndHeaderDistances) {
  // As a word processor saves a turned first section and an upright second: the document's
  // "\\landscape" does not turn a section that names its own upright size.
  Load(
      "{\\rtf1\\landscape\\paperw15840\\paperh12240 \\sectd\\sbknone\\lndscpsxn\\pgwsxn15840\\pghsxn12240"
      "\\headery500\\footery600 wide\\sect\\sectd\\sbkpage\\pgwsxn12240\\pghsxn15840 upright\\sect"
      "\\sectd\\sbknone\\pgwsxn12240\\pghsxn15840 more}");
  ASSERT_TRUE(Para(0)->SEP());
  EXPECT_DOUBLE_EQ(Para(0)->SEP()->PageWidth(), 792.0);
  EXPECT_EQ(Para(0)->SEP()->Type_(), astContinous);
  EXPECT_DOUBLE_EQ(Para(0)->SEP()->MargHeader(), 25.0);
  EXPECT_DOUBLE_EQ(Para(0)->SEP()->MargFooter(), 30.0);
  ASSERT_TRUE(Para(1)->SEP());
  EXPECT_DOUBLE_EQ(Para(1)->SEP()->PageWidth(), 612.0);
  EXPECT_DOUBLE_EQ(Para(1)->SEP()->PageHeight(), 792.0);
  EXPECT_EQ(Para(1)->SEP()->Type_(), astNextPage);
  EXPECT_EQ(doc->SEP()->Type_(), astContinous);
  EXPECT_DOUBLE_EQ(doc->SEP()->PageWidth(), 612.0);
  // A document turned as a whole still turns a section that gives no size of its own.
  Load("{\\rtf1\\landscape\\paperw12240\\paperh15840 \\sectd x}");
  EXPECT_DOUBLE_EQ(doc->SEP()->PageWidth(), 792.0);
}

TEST_F(RtfRead, ListTablesGiveNumberedAndMultiLevelLists) {
  Load(
      "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1"
      "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
      "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'03(\\'01);}{\\levelnumbers\\'02;}\\fi-"
      "360\\li1440}"
      "\\listid7{\\listname ;}}"
      "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\uc0\\u8226 ;}{\\levelnumbers;}}\\listid8}}"
      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid8\\listoverridecount0\\ls2}}"
      "\\pard\\ls1\\ilvl0 {\\listtext 1.\\tab}one\\par\\pard\\ls1\\ilvl1 {\\listtext (a)\\tab}sub\\par"
      "\\pard\\ls2 {\\listtext \\u8226 ?\\tab}dot\\par\\pard plain\\par}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"one", u"sub", u"dot", u"plain"}));
  TQuarnNumbering* one = Para(0)->PAPX()->GetNumbering();
  TQuarnNumbering* sub = Para(1)->PAPX()->GetNumbering();
  TQuarnNumbering* dot = Para(2)->PAPX()->GetNumbering();
  ASSERT_TRUE(one && sub && dot);
  EXPECT_EQ(one->Style(), anstDecimal);
  EXPECT_EQ(one->Text(), u"%1.");
  EXPECT_EQ(one->Level(), 0);
  EXPECT_EQ(sub->Style(), anstLowerLetter);
  EXPECT_EQ(sub->Text(), u"(%2)");
  EXPECT_EQ(sub->Level(), 1);
  EXPECT_EQ(sub->NumList(), one->NumList());
  EXPECT_DOUBLE_EQ(sub->PAPX()->IndentLeft(), 72.0);
  EXPECT_EQ(dot->Style(), anstBullet);
  EXPECT_EQ(dot->Text(), u"\u2022");
  EXPECT_FALSE(Para(3)->PAPX()->GetNumbering());
}

// A list paragraph's own indents win over its level's, wherever they stand around its "ls"; but
// a paragraph stating one indent before its "ls" and another after it (LibreOffice restates the
// style's indent, then writes it added to the level's) sits at its level's indents.
TEST_F(RtfRead, ListParagraphIndentsAroundTheirListNumber) {
  struct Case {
    const char* para;
    bool own_left;
    double left, label;  // the paragraph's left indent (its own or its level's) and its label's place
  } cases[] = {
      {"\\s1\\li720\\fi0{\\listtext 1.\\tab}\\ilvl0\\ls1 \\li1440\\fi-360 ", false, 36, 18},
      {"\\s1\\li360\\ls1\\li1440\\fi-360 ", false, 36, 18},
      {"\\ls1\\li1440\\fi-360 ", true, 72, 54},
      {"\\fi-360\\li1080\\ls1 ", true, 54, 36},
      {"\\fi-360\\li1080\\ls1\\li1080 ", true, 54, 36},
  };
  for (const Case& c : cases) {
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Load(std::string("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\li720 List Paragraph;}}"
                     "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
                     "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\pard") +
         c.para + "item\\par\\pard\\ls1\\li1440 next\\par}");
    const TQuarnPAPX* pap = Para(0)->PAPX();
    ASSERT_TRUE(pap->GetNumbering()) << c.para;
    EXPECT_EQ(pap->Has(oqpiIndentLeft), c.own_left) << c.para;
    EXPECT_DOUBLE_EQ(
        pap->Has(oqpiIndentLeft) ? pap->GetIndentLeft() : pap->GetNumbering()->PAPX()->IndentLeft(), c.left)
        << c.para;
    EXPECT_DOUBLE_EQ(pap->NumberingNumIndent(), c.label) << c.para;
    // The next paragraph states its indent after its list number only: its own indent stands.
    EXPECT_DOUBLE_EQ(Para(1)->PAPX()->GetIndentLeft(), 72.0) << c.para;
  }
}

// "\\rtlpar" makes a paragraph right to left, so its lines and its list label are set from the
// right; "\\ltrpar" and "\\pard" make it left to right again, and a group gives the direction back
// at its end as it does the other paragraph properties. "\\ql" and "\\qr" name sides of the page,
// and the model aligns from the paragraph's start: a right-to-left "\\qr" paragraph is aligned to
// its start, one left at "\\ql" to its end.
TEST_F(RtfRead, RightToLeftParagraphsKeepTheirDirection) {
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/rtl_list.rtf")));
  ASSERT_EQ(Texts().size(), 4u);
  const bool rtl[] = {true, false, true, false};
  const TQuarnPapTextAlign align[] = {oqptaLeft, oqptaLeft, oqptaRight, oqptaLeft};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Para(i)->ReadPAPX()->RTL(), rtl[i]) << Utf16ToUtf8(Texts()[i]);
    EXPECT_EQ(Para(i)->ReadPAPX()->GetAlignment(), align[i]) << Utf16ToUtf8(Texts()[i]);
  }
  ASSERT_TRUE(Para(0)->PAPX()->GetNumbering());
  EXPECT_EQ(Para(0)->PAPX()->GetNumbering(), Para(1)->PAPX()->GetNumbering());
}

// A bullet written as a symbol family's private code point reads as the character that family
// shows there, also when the label's font is missing from the font table or is a text font
// (the symbol font's bullet U+F0B7 as a bullet, other code points as the dingbats bullets use).
TEST_F(RtfRead, SymbolBulletsReadAsTheCharactersTheyShow) {
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/symbol_bullets.rtf")));
  const UString labels[] = {u"\u2022", u"\u25AA", u"\u25CF", u"\u2022", u"\u27A2"};
  ASSERT_EQ(Texts().size(), std::size(labels));
  for (size_t i = 0; i < std::size(labels); ++i) {
    TQuarnNumbering* level = Para(int32_t(i))->PAPX()->GetNumbering();
    ASSERT_TRUE(level) << i;
    EXPECT_EQ(level->Style(), anstBullet) << i;
    EXPECT_EQ(level->Text(), labels[i]) << i;
  }
}

TEST_F(RtfRead, LegacyParagraphNumberingIsAList) {
  Load(
      "{\\rtf1{\\fonttbl{\\f1 Symbol;}}"
      "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}\\fi-360\\li360 "
      "first\\par"
      "\\pard{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}\\fi-360\\li360 "
      "second\\par"
      "\\pard{\\pntext\\f1 \\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li360 "
      "bullet\\par"
      "\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}unindented\\par}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"first", u"second", u"bullet", u"unindented"}));
  TQuarnNumbering* a = Para(0)->PAPX()->GetNumbering();
  TQuarnNumbering* b = Para(1)->PAPX()->GetNumbering();
  TQuarnNumbering* c = Para(2)->PAPX()->GetNumbering();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->Style(), anstDecimal);
  EXPECT_EQ(a->Text(), u"%1.");
  EXPECT_EQ(a, b);  // one list: the numbers run on
  EXPECT_EQ(c->Style(), anstBullet);
  EXPECT_EQ(c->Text(), u"\u2022");
  // The label hangs in the indent before the text, not over its first letter.
  EXPECT_DOUBLE_EQ(Para(2)->PAPX()->IndentHanging(), 18.0);
  EXPECT_DOUBLE_EQ(Para(2)->PAPX()->IndentLeft(), 18.0);
  // A bullet paragraph without indents of its own still has room for its label.
  TQuarnNumbering* d = Para(3)->PAPX()->GetNumbering();
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(d->PAPX()->IndentLeft(), 18.0);
  EXPECT_DOUBLE_EQ(d->PAPX()->IndentHanging(), 18.0);
}

TEST_F(RtfRead, FootnotesAndEndnotesGoToTheirNotes) {
  Load(
      "{\\rtf1 body{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The note.}"
      " more{\\super\\chftn}{\\footnote\\ftnalt\\pard\\plain\\chftn  End note\\par second}.}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"body more."}));
  int refs = 0;
  for (int32_t i = 0; i < Para(0)->Count(); ++i)
    if (Para(0)->GetItems(i)->Type_() == acrtFootnoteRef) ++refs;
  EXPECT_EQ(refs, 2);
  ASSERT_EQ(doc->FootnotesList()->Count(), 1);
  EXPECT_NE(doc->Footnotes()->GetPlainText().find(u"The note."), UString::npos);
  ASSERT_EQ(doc->EndnotesList()->Count(), 1);
  EXPECT_NE(doc->Endnotes()->GetPlainText().find(u"End note"), UString::npos);
  EXPECT_NE(doc->Endnotes()->GetPlainText().find(u"second"), UString::npos);
  EXPECT_EQ(doc->Footnotes()->GetPlainText().find(u"End note"), UString::npos);
}

// Notes are numbered by their place: the second footnote's reference and mark read 2.
TEST_F(RtfRead, NotesAreNumberedInTheirOrder) {
  Load(
      "{\\rtf1 one{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} First.}"
      " two{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Second.}.}");
  ASSERT_EQ(doc->FootnotesList()->Count(), 2);
  std::vector<UString> marks;
  for (int32_t i = 0; i < Para(0)->Count(); ++i)
    if (Para(0)->GetItems(i)->Type_() == acrtFootnoteRef)
      marks.push_back(Para(0)->GetItems(i)->GetStoredText());
  EXPECT_EQ(marks, (std::vector<UString>{u"1", u"2"}));
  EXPECT_EQ(doc->FootnotesList()->GetItems(1)->Number(), 2);
}

TEST_F(RtfRead, ANoteWhoseGroupNamesAnotherDestinationEndsWithIt) {
  // Found by fuzzing: the note's destination was freed when "\pn" replaced it, and the note mark
  // after the group wrote through the freed note.
  Load("{\\rtf1 body{\\footnote\\pn}\\chftn after\\par}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"bodyafter"}));
  EXPECT_EQ(doc->FootnotesList()->Count(), 1);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// A header's text without the line end of its last paragraph.
UString PartText(TQuarnLogDocEditor* APart) {
  if (!APart) return u"(none)";
  UString t = APart->GetPlainText();
  while (!t.empty() && (t.back() == u'\r' || t.back() == u'\n')) t.pop_back();
  return t;
}

TEST_F(RtfRead, HeadersAndFootersGoToTheirKind) {
  // LibreOffice's RTF of a page style with a title page: a first-page header, the running header
  // and a footer with the page number, each group written once per section.
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/headers_footers.libreoffice.rtf")));
  EXPECT_NE(PartText(doc->Headers()->Default_()).find(u"Running head words"), UString::npos);
  EXPECT_NE(PartText(doc->Headers()->First()).find(u"Title page head"), UString::npos);
  EXPECT_NE(PartText(doc->Footers()->Default_()).find(u"Footer line"), UString::npos);
  EXPECT_EQ(doc->Headers()->Even(), nullptr);
  EXPECT_EQ(doc->GetPlainText().find(u"head"), UString::npos);  // none of it in the body
  EXPECT_NE(doc->GetPlainText().find(u"Body text of the first page."), UString::npos);

  // Every kind we write reads back to its own kind; a later section's header of a kind already
  // read leaves the first one, and a table left open in a header ends with it.
  Load(
      "{\\rtf1{\\headerf\\pard first head\\par}{\\header\\pard\\intbl cell\\cell\\row\\pard plain head}"
      "{\\headerl\\pard even head\\par}{\\footerf\\pard first foot}{\\footer\\pard foot}"
      "{\\footerl\\pard even foot}body\\sect{\\header\\pard second section head}more\\par}");
  EXPECT_EQ(PartText(doc->Headers()->First()), u"first head");
  EXPECT_NE(PartText(doc->Headers()->Default_()).find(u"plain head"), UString::npos);
  EXPECT_EQ(PartText(doc->Headers()->Even()), u"even head");
  EXPECT_EQ(PartText(doc->Footers()->First()), u"first foot");
  EXPECT_EQ(PartText(doc->Footers()->Default_()), u"foot");
  EXPECT_EQ(PartText(doc->Footers()->Even()), u"even foot");
  EXPECT_EQ(Text(), u"bodymore");
  TMemoryStream out;
  TQuarnWriteRTF(doc.get()).SaveToStream(out);
  out.SetPosition(0);
  TQuarnLogDocEditor again(aldtMain, &errors, nullptr);
  TQuarnReadRTF(&again).LoadFromStream(out, false);
  for (bool footer : {false, true}) {
    TQuarnHeadersFooters* a = footer ? doc->Footers() : doc->Headers();
    TQuarnHeadersFooters* b = footer ? again.Footers() : again.Headers();
    EXPECT_EQ(PartText(b->First()), PartText(a->First()));
    EXPECT_EQ(PartText(b->Default_()), PartText(a->Default_()));
    EXPECT_EQ(PartText(b->Even()), PartText(a->Even()));
  }

  // Pasted RTF keeps the document's own headers, and its header text goes nowhere.
  TQuarnLogParas pasted(nullptr, doc->ParaManager());
  TBytesStream s(std::string("{\\rtf1{\\header\\pard pasted head}pasted body\\par}"));
  TQuarnReadRTF(doc.get()).LoadFromStream(s, &pasted, false);
  EXPECT_NE(PartText(doc->Headers()->Default_()).find(u"plain head"), UString::npos);
  EXPECT_EQ(pasted.GetPlainText().find(u"pasted head"), UString::npos);
}

// A page shows the first-page header only on a section with a title page and the even-page one
// only with facing pages; files of this program that said "\titlepg" inside the first-page
// header (and "\facingp" inside the even-page one) meant every header there is.
TEST_F(RtfRead, TitlePageAndFacingPagesChooseTheHeaderAPageShows) {
  const std::string parts = "{\\header default}{\\footer default}";
  struct Case {
    const char* Name;
    std::string Rtf;
    // The kind (TQuarnHdrFtrChoice) the header and the footer of pages 1 to 3 show.
    const char* Shown;
  } cases[] = {
      {"unswitched", "{\\rtf1" + parts + "{\\headerf first}{\\headerl even}body}", "000000"},
      {"title page", "{\\rtf1\\sectd\\titlepg" + parts + "{\\headerf first}{\\headerl even}body}", "100300"},
      {"title page, none of its own", "{\\rtf1\\sectd\\titlepg" + parts + "body}", "300300"},
      {"facing pages", "{\\rtf1\\facingp\\sectd" + parts + "{\\headerl even}{\\footerl even}body}", "020020"},
      {"older files", "{\\rtf1" + parts + "{\\headerf \\titlepg first}{\\headerl \\facingp even}body}",
       "120300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(c.Rtf);
    std::string shown;
    for (bool footer : {false, true})
      for (int32_t page = 0; page < 3; ++page) {
        TQuarnHeadersFooters* set = footer ? doc->Footers() : doc->Headers();
        shown += std::to_string(
            QuarnChooseHeaderFooter(page, doc->SEP(), doc->DOP(), set->First(), set->Even(), footer));
      }
    EXPECT_EQ(shown, c.Shown);
  }
}

TEST_F(RtfRead, HeaderSetIsTheOneOverMostOfTheBody) {
  // LibreOffice's RTF of a one-paragraph cover section and a long body section, each with its own
  // header and footer: the set takes the body's, and the cover's section is marked as showing
  // another.
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/cover_sections.libreoffice.rtf")));
  EXPECT_EQ(PartText(doc->Headers()->Default_()), u"Body header");
  EXPECT_EQ(PartText(doc->Footers()->Default_()), u"Body footer");
  EXPECT_EQ(doc->GetPlainText().find(u"header"), UString::npos);
  const TQuarnSEP* cover = nullptr;
  for (int32_t i = 0; i < doc->Paras()->Count() && !cover; ++i)
    if (doc->Paras()->Items(i)->Type_() == alptPara) cover = doc->Paras()->Items(i)->AsPara()->SEP();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->OtherHdrFtr(), QuarnHdrFtrBit(true, 1) | QuarnHdrFtrBit(false, 1));
  EXPECT_EQ(cover->NoHdrFtr(), 0);
  EXPECT_EQ(doc->SEP()->OtherHdrFtr(), 0);

  struct Case {
    const char* Rtf;
    const char16_t* Header;
    uint8_t FirstOther, FirstNone;
  };
  const Case cases[] = {
      // A later section without a group of its own shows its predecessor's; ties go to the first.
      {"{\\rtf1{\\header\\pard A}a\\par\\sect{\\header\\pard B}long body text\\par\\sect more\\par}", u"B",
       QuarnHdrFtrBit(true, 1), 0},
      {"{\\rtf1{\\header\\pard A}body\\sect{\\header\\pard B}more\\par}", u"A", 0, 0},
      // An empty header over most of the body gives way to one with text; its sections show none.
      {"{\\rtf1{\\header\\pard A}a\\par\\sect{\\header\\pard\\par}long body text\\par}", u"A", 0, 0},
      // A section before any header shows none; a header repeated alike is one header.
      {"{\\rtf1 a\\par\\sect{\\header\\pard A}b\\par\\sect{\\header\\pard A}c\\par}", u"A",
       QuarnHdrFtrBit(true, 1), QuarnHdrFtrBit(true, 1)},
  };
  for (const Case& c : cases) {
    Load(c.Rtf);
    SCOPED_TRACE(c.Rtf);
    EXPECT_EQ(PartText(doc->Headers()->Default_()), c.Header);
    const TQuarnSEP* first = nullptr;
    for (int32_t i = 0; i < doc->Paras()->Count() && !first; ++i)
      first = doc->Paras()->Items(i)->AsPara()->SEP();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->OtherHdrFtr(), c.FirstOther);
    EXPECT_EQ(first->NoHdrFtr(), c.FirstNone);
  }
  // The last section of the empty-header case showed an empty header, not the set's.
  Load("{\\rtf1{\\header\\pard A}a\\par\\sect{\\header\\pard\\par}long body text\\par}");
  EXPECT_EQ(doc->SEP()->OtherHdrFtr(), QuarnHdrFtrBit(true, 1));
  EXPECT_EQ(doc->SEP()->NoHdrFtr(), QuarnHdrFtrBit(true, 1));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

int32_t GraphicRuns(TQuarnLogParas* AParas) {
  int32_t n = 0;
  for (int32_t i = 0; i < AParas->Count(); ++i)
    if (AParas->Items(i)->Type_() == alptPara)
      for (int32_t k = 0; k < AParas->Items(i)->AsPara()->Count(); ++k)
        if (AParas->Items(i)->AsPara()->GetItems(k)->Type_() == acrtGraphic) ++n;
  return n;
}

// The text of every text box of the document, one entry a box, its paragraphs joined by "|".
std::vector<UString> BoxTexts(TQuarnLogDocEditor* ADoc) {
  std::vector<UString> out;
  for (int32_t i = 0; i < ADoc->TextBoxes()->Count(); ++i) {
    UString all;
    TQuarnLogParas* paras = ADoc->TextBoxes()->GetItems(i)->Paras();
    for (int32_t k = 0; k < paras->Count(); ++k) all += (k ? u"|" : u"") + paras->Items(k)->GetPlainText();
    out.push_back(all);
  }
  return out;
}

// The floating shape of a paragraph's graphic list, nullptr when it holds none.
TQuarnGraphicShape* FloatingShape(TQuarnLogPara* APara) {
  TQuarnGraphicObjList* list = APara->Graphics();
  return list && list->Count() > 0 ? dynamic_cast<TQuarnGraphicShape*>(list->GetItems(0)) : nullptr;
}

TEST_F(RtfRead, ShapesKeepTheirPictureAndTextBoxText) {
  // LibreOffice writes a floating picture and a text box as shapes, the box inside a SHAPE field.
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/floating_shapes.libreoffice.rtf")));
  // The picture floats where the shape stands, not in the line.
  EXPECT_EQ(GraphicRuns(doc->Paras()), 0);
  int32_t pictures = 0;
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
    if (TQuarnGraphicObjList* list = doc->Paras()->Items(i)->AsPara()->Graphics())
      for (int32_t k = 0; k < list->Count(); ++k) pictures += list->GetItems(k)->Type_() == agtPicture;
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(BoxTexts(doc.get()), std::vector<UString>{u"Words inside the text box."});
  EXPECT_EQ(doc->GetPlainText().find(u"Words inside"), UString::npos) << Utf16ToUtf8(doc->GetPlainText());

  // Only the picture property is a picture, the result after a shape read stands for it, and a
  // result without a shape before it is the content.
  const std::string pict = std::string("{\\pict\\pngblip\\picwgoal200\\pichgoal100 ") + kPngHex + "}";
  Load("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn fillBlip}{\\sv " + pict + "}}{\\sp{\\sn pib}{\\sv " + pict +
       "}}{\\sp{\\sn wzName}{\\sv Pic}}}{\\shprslt " + pict + "result}}b{\\shprslt " + pict + " c}\\par}");
  EXPECT_EQ(Text(), u"ab c");
  EXPECT_EQ(GraphicRuns(doc->Paras()), 2);
}

// A shape holding text is a text box floating where its edges and wrap place it, with its own
// paragraphs, fill and outline; its result for readers without shapes is not printed again.
TEST_F(RtfRead, TextBoxShapesFloatWithTheirOwnParagraphs) {
  Load(
      "{\\rtf1 Before{\\shp{\\*\\shpinst\\shpleft1440\\shptop720\\shpright4320\\shpbottom2160\\shpbxpage"
      "\\shpbypara\\shpwr2\\shpwrk1\\shpz3{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn pVerticies}{\\sv "
      "8;4;(0,0)}}"
      "{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn lineColor}{\\sv 16711680}}{\\sp{\\sn lineWidth}{\\sv "
      "25400}}"
      "{\\sp{\\sn dxTextLeft}{\\sv 0}}{\\sp{\\sn anchorText}{\\sv 1}}{\\sp{\\sn wzName}{\\sv Box 1}}"
      "{\\shptxt \\pard\\qc In one\\par In {\\b two}\\par}{\\sp{\\sn fFitShapeToText}{\\sv 1}}}"
      "{\\shprslt In one In two}} after\\par Next\\par}");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"Before after", u"Next"}));
  ASSERT_EQ(BoxTexts(doc.get()), std::vector<UString>{u"In one|In two"});
  TQuarnLogDocEditor* box = doc->TextBoxes()->GetItems(0);
  EXPECT_EQ(box->Paras()->Items(0)->AsPara()->PAPX()->Alignment(), oqptaCenter);
  EXPECT_TRUE(RunOf(u"two", box->Paras()->Items(1)->AsPara())->_CHPX()->Bold());

  TQuarnGraphicShape* shape = FloatingShape(Para(0));
  ASSERT_TRUE(shape);
  ASSERT_TRUE(shape->TextBox());
  EXPECT_EQ(shape->TextBox()->Owner(), box);
  EXPECT_EQ(box->OwnerPara(), Para(0));
  EXPECT_DOUBLE_EQ(shape->PosLeft(), 72);
  EXPECT_DOUBLE_EQ(shape->PosTop(), 36);
  EXPECT_DOUBLE_EQ(shape->Width(), 144);
  EXPECT_DOUBLE_EQ(shape->Height(), 72);
  EXPECT_EQ(shape->HorizPosRel(), agohprPage);
  EXPECT_EQ(shape->VertPosRel(), agovprParagraph);
  // Text on the left only: the box keeps to the right.
  EXPECT_EQ(shape->Wrap(), agow_ParaRight);
  EXPECT_EQ(shape->WrapText(), agowtLeft);
  EXPECT_EQ(shape->ZIndex(), 3);
  EXPECT_EQ(shape->FillColor(), 0xFF0000u);  // shape colours keep red in the low byte
  EXPECT_EQ(shape->StrokeColor(), 0x0000FFu);
  EXPECT_DOUBLE_EQ(shape->StrokeWeight(), 2);
  EXPECT_EQ(shape->Name(), u"Box 1");
  EXPECT_DOUBLE_EQ(shape->TextBox()->MargLeft(), 0);
  EXPECT_DOUBLE_EQ(shape->TextBox()->MargTop(), 3.6);
  EXPECT_EQ(shape->TextBox()->VertAlign(), atbvaCenter);
  EXPECT_TRUE(shape->TextBox()->FitToText());  // a property after the text still counts
}

TEST_F(RtfRead, TextBoxWrapAndPlaceKeywords) {
  struct Case {
    const char* Keywords;
    TQuarnGrObjWrap Wrap;
    TQuarnGrObjWrapText WrapText;
    TQuarnGrObjHorizPosRelative HorizRel;
    TQuarnGrObjVertPosRelative VertRel;
    TQuarnGrObjHorizPos HorizPos;
  };
  const Case cases[] = {
      {"\\shpwr3\\shpfblwtxt1", agowBehind, agowtAuto, agohprColumn, agovprParagraph, agohpAbsolute},
      {"\\shpwr3\\shpbxmargin\\shpbymargin", agowInFront, agowtAuto, agohprMargin, agovprMargin,
       agohpAbsolute},
      {"\\shpwr3\\shpbxignore\\shpbyignore{\\sp{\\sn posrelh}{\\sv 3}}{\\sp{\\sn posrelv}{\\sv 1}}",
       agowInFront, agowtAuto, agohprCharacter, agovprPage, agohpAbsolute},
      // Above and below: the box stands beside no text; aligned right, it keeps to the right.
      {"\\shpwr1{\\sp{\\sn posh}{\\sv 3}}", agow_ParaRight, agowtLargest, agohprColumn, agovprParagraph,
       agohpRight},
      {"\\shpwr2\\shpbxcolumn{\\sp{\\sn posh}{\\sv 2}}", agow_ParaLeft, agowtBothSides, agohprColumn,
       agovprParagraph, agohpCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keywords);
    Load(std::string("{\\rtf1 {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom1000") +
         c.Keywords + "{\\shptxt x\\par}}}y\\par}");
    TQuarnGraphicShape* shape = FloatingShape(Para(0));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->Wrap(), c.Wrap);
    EXPECT_EQ(shape->WrapText(), c.WrapText);
    EXPECT_EQ(shape->HorizPosRel(), c.HorizRel);
    EXPECT_EQ(shape->VertPosRel(), c.VertRel);
    EXPECT_EQ(shape->HorizPos(), c.HorizPos);
    EXPECT_EQ(shape->HorizPosType(), c.HorizPos == agohpAbsolute ? agoptAbsolute : agoptAlignment);
  }
}

// A rectangle without text (a drawn box, a band of colour behind a heading) is drawn where its edges
// place it; shapes the model cannot draw from these properties, a picture shape and a group's
// child with no edges of its own add no rectangle, and the result after a shape is still passed
// over.
TEST_F(RtfRead, RectanglesWithoutTextAreDrawn) {
  Load(
      "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft1440\\shptop720\\shpright4320\\shpbottom2160\\shpbxpage"
      "\\shpbypage\\shpwr3\\shpz1{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 255}}"
      "{\\sp{\\sn fLine}{\\sv 0}}}{\\shprslt box}}b\\par}");
  EXPECT_EQ(Text(), u"ab");
  TQuarnGraphicShape* shape = FloatingShape(Para(0));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->TextBox(), nullptr);
  EXPECT_DOUBLE_EQ(shape->PosLeft(), 72);
  EXPECT_DOUBLE_EQ(shape->PosTop(), 36);
  EXPECT_DOUBLE_EQ(shape->Width(), 144);
  EXPECT_DOUBLE_EQ(shape->Height(), 72);
  EXPECT_EQ(shape->HorizPosRel(), agohprPage);
  EXPECT_EQ(shape->FillColor(), 0xFF0000u);
  EXPECT_FALSE(shape->Stroked());
  EXPECT_TRUE(BoxTexts(doc.get()).empty());

  const std::string pict = std::string("{\\pict\\pngblip\\picwgoal200\\pichgoal100 ") + kPngHex + "}";
  for (const std::string& props : {std::string("{\\sp{\\sn shapeType}{\\sv 4}}"),
                                   "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn pib}{\\sv " + pict + "}}",
                                   std::string("\\shpleft0\\shpright0{\\sp{\\sn shapeType}{\\sv 1}}")}) {
    Load("{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft10\\shptop0\\shpright400\\shpbottom400" + props +
         "}{\\shprslt x}}b\\par}");
    EXPECT_EQ(FloatingShape(Para(0)), nullptr) << props;
    EXPECT_EQ(Text(), u"ab") << props;
  }
}

// Lines, ellipses and rounded rectangles without text are drawn as the model's own figures: a line
// from the top left corner of its box to the bottom right, or from the bottom left up when it is
// flipped once, level or upright lines too; an outline the model does not draw adds nothing.
TEST_F(RtfRead, FiguresWithoutTextAreDrawn) {
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/plain_figures.rtf")));
  TQuarnGraphicObjList* list = Para(0)->Graphics();
  ASSERT_TRUE(list);
  std::vector<TQuarnGraphicObj*> figures;
  for (int32_t i = 0; i < list->Count(); ++i) figures.push_back(list->GetItems(i));
  ASSERT_EQ(figures.size(), 5u);
  struct Line {
    double Left, Top, Width, Height;  // the start and the run, a positive height going up
  };
  const Line lines[] = {{72, 36, 144, -36}, {72, 180, 144, 72}, {72, 216, 0, -72}};
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(figures[i]->Type_(), agtLine);
    EXPECT_DOUBLE_EQ(figures[i]->PosLeft(), lines[i].Left);
    EXPECT_DOUBLE_EQ(figures[i]->PosTop(), lines[i].Top);
    EXPECT_DOUBLE_EQ(figures[i]->Width(), lines[i].Width);
    EXPECT_DOUBLE_EQ(figures[i]->Height(), lines[i].Height);
    EXPECT_EQ(figures[i]->HorizPosRel(), agohprPage);
  }
  auto* red = static_cast<TQuarnGraphicLine*>(figures[0]);
  EXPECT_EQ(red->StrokeColor(), 0xFF0000u);
  EXPECT_DOUBLE_EQ(red->StrokeWeight(), 2.0);

  ASSERT_EQ(figures[3]->Type_(), agtEllipse);
  auto* ellipse = static_cast<TQuarnGraphicEllipse*>(figures[3]);
  EXPECT_DOUBLE_EQ(ellipse->PosLeft(), 252);
  EXPECT_DOUBLE_EQ(ellipse->Width(), 144);
  EXPECT_DOUBLE_EQ(ellipse->Height(), 72);
  EXPECT_EQ(ellipse->FillColor(), 0x00FF00u);
  EXPECT_NEAR(ellipse->Angle(), -std::numbers::pi / 6, 1e-9);

  ASSERT_EQ(figures[4]->Type_(), agtRoundRect);
  auto* round = static_cast<TQuarnGraphicRoundRect*>(figures[4]);
  EXPECT_DOUBLE_EQ(round->ArcSize(), 0.25);
  EXPECT_DOUBLE_EQ(round->PosTop(), 144);
  EXPECT_FALSE(round->Stroked());
}

// Word art (a text path) is drawn with its text, in the face it names, bold or italic where it says
// so, turned as it is; one named as a watermark is one. A header's watermark comes inside a SHAPE
// field's result, as a word processor writes it.
TEST_F(RtfRead, WordArtIsDrawnWithItsText) {
  auto art = [](const std::string& AProps) {
    return "{\\shp{\\*\\shpinst\\shpleft0\\shptop720\\shpright7200\\shpbottom2880\\shpwr3\\shpbxmargin"
           "\\shpbymargin{\\sp{\\sn shapeType}{\\sv 136}}{\\sp{\\sn fillColor}{\\sv 12632256}}"
           "{\\sp{\\sn rotation}{\\sv -2949120}}" +
           AProps + "}}";
  };
  Load("{\\rtf1{\\header\\pard{\\field{\\*\\fldinst SHAPE }{\\fldrslt " +
       art("{\\sp{\\sn wzName}{\\sv PowerPlusWaterMarkObject1}}{\\sp{\\sn gtextUNICODE}{\\sv DRAFT}}"
           "{\\sp{\\sn gtextFont}{\\sv Calibri}}{\\sp{\\sn gtextFBold}{\\sv 1}}") +
       "}}\\par}\\pard a" +
       art("{\\sp{\\sn gtextUNICODE}{\\sv \\u1601?x}}{\\sp{\\sn gtextFItalic}{\\sv 1}}") + art("") +
       "\\par}");
  TQuarnLogDocEditor* header = doc->Headers() ? doc->Headers()->Default_() : nullptr;
  ASSERT_TRUE(header);
  TQuarnGraphicShape* mark = FloatingShape(header->Paras()->Items(0)->AsPara());
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->TextPath(), u"DRAFT");
  EXPECT_EQ(mark->TextPathFont(), u"Calibri");
  EXPECT_TRUE(mark->TextPathBold());
  EXPECT_FALSE(mark->TextPathItalic());
  EXPECT_TRUE(mark->IsWatermark());
  EXPECT_EQ(mark->FillColor(), 0xC0C0C0u);
  EXPECT_NEAR(mark->Angle(), std::numbers::pi / 4, 1e-9);
  // In the body: its text read as text is (escapes and all); a text path without text adds nothing.
  TQuarnGraphicObjList* list = Para(0)->Graphics();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Count(), 1);
  auto* body = dynamic_cast<TQuarnGraphicShape*>(list->GetItems(0));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->TextPath(), u"\u0641x");
  EXPECT_TRUE(body->TextPathItalic());
  EXPECT_FALSE(body->IsWatermark());
}

// A shape's picture floats where the shape's edges, wrap and properties place it, at the shape's
// size: a bitmap's "\\picw" counts pixels, and a picture given no goal size must not take them for
// twips. A shape without edges of its own (a group's child) shows its picture in the line at its
// picture's size. A fill picture is no shape's picture.
TEST_F(RtfRead, ShapePicturesFloatAtTheShapesPlaceAndSize) {
  const std::string pict = std::string("{\\pict\\pngblip\\picw2816\\pich2112 ") + kPngHex + "}";
  Load(
      "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft-600\\shptop-1440\\shpright2280\\shpbottom0\\shpbxcolumn"
      "\\shpbxignore\\shpbypage\\shpbyignore\\shpwr2\\shpwrk1\\shpz4{\\sp{\\sn shapeType}{\\sv 75}}"
      "{\\sp{\\sn posrelh}{\\sv 2}}{\\sp{\\sn posrelv}{\\sv 1}}{\\sp{\\sn pib}{\\sv " +
      pict + "}}{\\sp{\\sn fillBlip}{\\sv " + pict + "}}}{\\shprslt " + pict + "}}b\\par}");
  TQuarnLogPara* p = Para(0);
  EXPECT_EQ(GraphicRuns(doc->Paras()), 0);
  EXPECT_EQ(Text(), u"ab");
  TQuarnGraphicObjList* list = p->Graphics();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Count(), 1);
  TQuarnGraphicObj* g = list->GetItems(0);
  ASSERT_EQ(g->Type_(), agtPicture);
  EXPECT_DOUBLE_EQ(g->Width(), 144.0);
  EXPECT_DOUBLE_EQ(g->Height(), 72.0);
  EXPECT_DOUBLE_EQ(g->PosLeft(), -30.0);
  EXPECT_DOUBLE_EQ(g->PosTop(), -72.0);
  EXPECT_EQ(g->HorizPosRel(), agohprColumn);
  EXPECT_EQ(g->VertPosRel(), agovprPage);
  EXPECT_EQ(g->Wrap(), agow_ParaRight);  // the text on its left only
  EXPECT_EQ(g->ZIndex(), 4);

  Load("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv " + pict +
       "}}}{\\shprslt " + pict + "}}b\\par}");
  EXPECT_EQ(GraphicRuns(doc->Paras()), 1);
  EXPECT_EQ(FloatingShape(Para(0)), nullptr);
}

// A header or footer holding only a text box shows something; where its groups are read more than
// once to choose among them, the text boxes of a reading it let go of leave the document too.
TEST_F(RtfRead, TextBoxesOfHeadersAreKeptOnce) {
  auto box = [](const std::string& AText) {
    return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom1000{\\sp{\\sn shapeType}{\\sv "
           "202}}"
           "{\\shptxt " +
           AText + "\\par}}}";
  };
  for (const std::string& rtf :
       {"{\\rtf1{\\header\\pard " + box("boxed") + "\\par}body\\par}",
        // Two sections, each with a header of its own: the second stands over more of the body.
        "{\\rtf1{\\header\\pard " + box("first") + "\\par}one\\par\\sect{\\header\\pard " + box("boxed") +
            "\\par}two\\par three\\par four\\par}"}) {
    SCOPED_TRACE(rtf);
    Load(rtf);
    ASSERT_TRUE(doc->Headers() && doc->Headers()->Default_());
    TQuarnLogPara* para = doc->Headers()->Default_()->Paras()->Items(0)->AsPara();
    TQuarnGraphicShape* shape = FloatingShape(para);
    ASSERT_TRUE(shape);
    ASSERT_EQ(doc->TextBoxes()->Count(), 1);
    EXPECT_EQ(shape->TextBox()->Owner(), doc->TextBoxes()->GetItems(0));
    EXPECT_EQ(doc->TextBoxes()->GetItems(0)->OwnerPara(), para);
    EXPECT_EQ(BoxTexts(doc.get()), std::vector<UString>{u"boxed"});
  }
}

// Where no box can be made the text is not lost: a box inside a box keeps its text in the outer
// box, and a reader left in a box by a broken group finds its way back.
TEST_F(RtfRead, TextBoxesThatCannotBeMadeKeepTheirText) {
  Load("{\\rtf1 a{\\shp{\\*\\shpinst{\\shptxt Outer{\\shp{\\*\\shpinst{\\shptxt Inner}}} end\\par}}}b\\par}");
  EXPECT_EQ(Texts(), std::vector<UString>{u"ab"});
  EXPECT_EQ(BoxTexts(doc.get()), std::vector<UString>{u"Outer|Inner| end"});

  // Another destination named in the instructions' own group, or in the text's, ends them.
  Load("{\\rtf1 a{\\shp{\\*\\shpinst\\shpright400{\\shptxt in\\pict 00}\\pict 00} b}c\\par}");
  EXPECT_EQ(Texts(), std::vector<UString>{u"a bc"});
  EXPECT_EQ(BoxTexts(doc.get()), std::vector<UString>{u"in"});
}

// The paragraphs of a list as text, its tables as "[cell|cell/cell|cell]" with a cell's
// paragraphs joined by "+", the items by " ; ".
std::string Shape(TQuarnLogParas* AList) {
  std::string out;
  for (int32_t i = 0; i < AList->Count(); ++i) {
    if (i > 0) out += " ; ";
    TQuarnLogParaItem* it = AList->Items(i);
    if (it->Type_() != alptTable) {
      out += Utf16ToUtf8(it->AsPara()->GetPlainText());
      continue;
    }
    TQuarnTable* t = it->AsTable();
    out += "[";
    for (int32_t r = 0; r < t->Count(); ++r)
      for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c) {
        if (c > 0) out += "|";
        if (c == 0 && r > 0) out += "/";
        TQuarnLogParas* cell = t->GetRows(r)->Items(c)->Paras();
        for (int32_t k = 0; k < cell->Count(); ++k) {
          if (k > 0) out += "+";
          out += cell->Items(k)->Type_() == alptTable ? Shape(cell)
                                                      : Utf16ToUtf8(cell->Items(k)->AsPara()->GetPlainText());
        }
      }
    out += "]";
  }
  return out;
}

// Cell and row marks in text not marked as in a table, as some writers put a table in a note:
// the paragraphs since the last mark make the cell, and a paragraph mark after a row ends the
// table.
TEST_F(RtfRead, CellMarksOutsideATableMakeATable) {
  const std::pair<const char*, const char*> cases[] = {
      {"before\\par a1\\cell b1\\cell\\row a2\\cell b2\\cell\\row\\pard after\\par",
       "before ; [a1|b1/a2|b2] ; after"},
      {"a\\cell b1\\par b2\\cell\\row", "[a|b1+b2]"},
      {"a\\cell\\cell\\row", "[a|]"},
      {"a\\cell\\row\\pard between\\par c\\cell\\row", "[a] ; between ; [c]"},
      {"a\\cell b", "[a] ; b"},
      {"a\\row b", "ab"},
      {"\\trowd\\cellx1000\\pard\\intbl x\\cell\\row\\pard after", "[x] ; after"},
  };
  for (const auto& [body, shape] : cases) {
    Load(std::string("{\\rtf1 ") + body + "}");
    EXPECT_EQ(Shape(doc->Paras()), shape) << body;
  }
  // A row definition before such cells gives them their widths.
  Load("{\\rtf1 \\trowd\\cellx1440\\cellx4320 a\\cell b\\cell\\row}");
  ASSERT_EQ(Shape(doc->Paras()), "[a|b]");
  EXPECT_DOUBLE_EQ(Table()->GetRows(0)->Items(0)->Props()->Width(), 72.0);
  EXPECT_DOUBLE_EQ(Table()->GetRows(0)->Items(1)->Props()->Width(), 144.0);

  // In a note, as such a writer writes it.
  Load(
      "{\\rtf1 Body{\\super\\chftn}{\\footnote\\chftn\\pard\\plain  Note\\par a1\\cell b1\\cell\\row"
      "\\pard a2\\cell b2\\cell\\row\\pard\\pard\\plain\\par after}}");
  EXPECT_EQ(Shape(doc->Paras()), "Body");
  EXPECT_EQ(Shape(doc->Footnotes()->Paras()), " Note ; [a1|b1/a2|b2] ;  ; after");
}

}  // namespace
}  // namespace quarn
