// Conversion of WordprocessingML property elements and styles parts into the document model:
// values and units, explicit values against styles, ranges for damaged input, numbering
// references and the styles pass.
#include "docx/docx_props.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/streams.h"
#include "docx/docx_default_styles.h"
#include "editor/builtin_styles.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/props/sep.h"
#include "package/zip_archive.h"
#include "schema/wordml/part_documents.h"
#include "support/test_data.h"

namespace quarn {
namespace {

constexpr const char* kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

struct Props : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnDocxPropReader reader{doc};
  // Every part read stays alive for the test, as the parts of a load do for the reader.
  std::vector<std::unique_ptr<TDocxStyles>> parts;

  TCT_Styles* LoadStyles(const std::string& AInner) {
    TBytesStream s(std::string("<w:styles ") + kNs + ">" + AInner + "</w:styles>");
    parts.push_back(std::make_unique<TDocxStyles>());
    parts.back()->LoadFromStream(s);
    return parts.back()->GetStyles();
  }
  // The one w:style of a styles part whose content is AInner.
  TCT_Style* LoadStyle(const std::string& AInner, const char* AType = "paragraph") {
    TCT_Styles* st =
        LoadStyles(std::string("<w:style w:type=\"") + AType + "\" w:styleId=\"X\">" + AInner + "</w:style>");
    return st->StyleKivList()->Items(0);
  }
  TQuarnStyles& Styles() { return *doc.Styles(); }
};

// --- character properties ------------------------------------------------------------------------

TEST_F(Props, RunPropertiesConvertWithTheirUnits) {
  Styles().SetMajorFont(u"Major Face");
  Styles().SetMinorFont(u"Minor Face");
  TQuarnCharStyle* strong = Styles().AddChar(u"Strong", u"Strong");
  Styles().AddPara(u"Body", u"Body");
  struct Case {
    const char* RPr;
    std::function<void(const TQuarnCHPX&)> Check;
  };
  const Case cases[] = {
      {R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="MS Mincho"/>)",
       [](const TQuarnCHPX& c) {
         // The East Asian font serves East Asian characters only: Latin text keeps its own font.
         EXPECT_EQ(c.GetFontName(), u"Calibri");
         EXPECT_EQ(c.GetAscii(), u"Calibri");
         EXPECT_EQ(c.GethAnsi(), u"Calibri");
         EXPECT_EQ(c.GetEastAsia(), u"MS Mincho");
       }},
      {R"(<w:rFonts w:ascii="Ascii Face"/>)",
       [](const TQuarnCHPX& c) {
         EXPECT_EQ(c.GetFontName(), u"Ascii Face");
         EXPECT_EQ(c.GethAnsi(), u"Ascii Face");
       }},
      // The complex-script font, size, weight and slant are kept apart from the Latin ones; w:rtl
      // and w:cs mark the run, w:hint names the font of characters the scripts share.
      {R"(<w:rFonts w:cs="Cs Face" w:hint="eastAsia"/><w:bCs/><w:iCs w:val="0"/><w:szCs w:val="40"/><w:rtl/><w:cs/>)",
       [](const TQuarnCHPX& c) {
         UString cs;
         EXPECT_TRUE(c.GetValue(oqciCsFont, cs));
         EXPECT_EQ(cs, u"Cs Face");
         EXPECT_FALSE(c.Assigned(oqciFontName));
         double size = 0;
         EXPECT_TRUE(c.GetValue(oqciSizeCs, size));
         EXPECT_DOUBLE_EQ(size, 20);
         EXPECT_FALSE(c.Assigned(oqciSize));
         bool on = false;
         EXPECT_TRUE(c.GetValue(oqciBoldCs, on) && on);
         EXPECT_TRUE(c.GetValue(oqciItalicCs, on) && !on);
         EXPECT_FALSE(c.Assigned(oqciBold));
         EXPECT_TRUE(c.GetRTL());
         EXPECT_TRUE(c.GetValue(oqciComplexScript, on) && on);
         int32_t hint = 0;
         EXPECT_TRUE(c.GetValue(oqciFontHint, hint));
         EXPECT_EQ(hint, oqcfhEastAsia);
       }},
      {R"(<w:rFonts w:asciiTheme="minorHAnsi"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetFontName(), u"Minor Face"); }},
      {R"(<w:rFonts w:hAnsiTheme="majorAscii" w:asciiTheme="minorHAnsi"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetFontName(), u"Major Face"); }},
      {R"(<w:sz w:val="21"/>)", [](const TQuarnCHPX& c) { EXPECT_DOUBLE_EQ(c.GetSize(), 10.5); }},
      // Character spacing, in twentieths of a point: condensed text has room taken away.
      {R"(<w:spacing w:val="-10"/>)",
       [](const TQuarnCHPX& c) {
         double spacing = 0;
         EXPECT_TRUE(c.GetValue(oqciCharSpacing, spacing));
         EXPECT_DOUBLE_EQ(spacing, -0.5);
       }},
      // Raised and lowered text, in half-points; a raise past any page is damage and held in range.
      {R"(<w:position w:val="-5"/>)",
       [](const TQuarnCHPX& c) {
         double position = 0;
         EXPECT_TRUE(c.GetValue(oqciPosition, position));
         EXPECT_DOUBLE_EQ(position, -2.5);
       }},
      {R"(<w:position w:val="2000000000"/>)",
       [](const TQuarnCHPX& c) {
         double position = 0;
         EXPECT_TRUE(c.GetValue(oqciPosition, position));
         EXPECT_DOUBLE_EQ(position, kQuarnMaxPosition);
       }},
      {R"(<w:sz w:val="2000000000"/>)",
       [](const TQuarnCHPX& c) { EXPECT_DOUBLE_EQ(c.GetSize(), QuarnDocxMaxFontSize); }},
      {R"(<w:sz w:val="0"/>)", [](const TQuarnCHPX& c) { EXPECT_DOUBLE_EQ(c.GetSize(), 1.0); }},
      {R"(<w:b/><w:i w:val="false"/><w:strike w:val="1"/><w:caps w:val="off"/><w:vanish/><w:imprint/>)",
       [](const TQuarnCHPX& c) {
         EXPECT_TRUE(c.GetBold());
         EXPECT_TRUE(c.Assigned(oqciItalic));
         EXPECT_FALSE(c.GetItalic());
         EXPECT_TRUE(c.GetStrikeThrough());
         EXPECT_TRUE(c.Assigned(oqciAllCaps));
         EXPECT_FALSE(c.GetAllCaps());
         EXPECT_TRUE(c.GetHidden());
         EXPECT_TRUE(c.GetEngrave());
       }},
      {R"(<w:u w:val="wavyDouble" w:color="FF0000"/>)",
       [](const TQuarnCHPX& c) {
         EXPECT_EQ(c.GetUnderline(), oqcuWavyDouble);
         EXPECT_EQ(c.GetUnderlineColor(), 0xFF0000u);
       }},
      {R"(<w:color w:val="auto"/>)", [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetColor(), 0xFF000000u); }},
      {R"(<w:color w:val="1F497D" w:themeColor="text2"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetColor(), 0x1F497Du); }},
      {R"(<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetFillColor(), 0xFFFF00u); }},
      // A pattern shows its colour over the fill: solid navy is navy, a half of red on white pink.
      {R"(<w:shd w:val="solid" w:color="000080" w:fill="FFFFFF"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetFillColor(), 0x000080u); }},
      {R"(<w:shd w:val="pct50" w:color="FF0000" w:fill="auto"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetFillColor(), 0xFF8080u); }},
      {R"(<w:highlight w:val="darkYellow"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetHighlightColor(), ahcDarkYellow); }},
      {R"(<w:vertAlign w:val="superscript"/>)",
       [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetSubSuperscript(), oqcssSuperscript); }},
      {R"(<w:vertAlign w:val="baseline"/>)",
       [](const TQuarnCHPX& c) { EXPECT_FALSE(c.Assigned(oqciSubSuperscript)); }},
      {R"(<w:bdr w:val="double" w:sz="8" w:space="2" w:color="00FF00"/>)",
       [](const TQuarnCHPX& c) {
         ASSERT_NE(c.GetBorder(), nullptr);
         EXPECT_EQ(c.GetBorder()->Style(), stbDouble);
         EXPECT_DOUBLE_EQ(c.GetBorder()->Width(), 1.0);
         EXPECT_EQ(c.GetBorder()->Color(), 0x00FF00u);
       }},
      {R"(<w:rStyle w:val="strong"/>)", [strong](const TQuarnCHPX& c) { EXPECT_EQ(c.GetStyle(), strong); }},
      // A missing style, and a paragraph style where a character style belongs, are no reference.
      {R"(<w:rStyle w:val="Missing"/>)", [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetStyle(), nullptr); }},
      {R"(<w:rStyle w:val="Body"/>)", [](const TQuarnCHPX& c) { EXPECT_EQ(c.GetStyle(), nullptr); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.RPr);
    TCT_Style* st = LoadStyle(std::string("<w:rPr>") + k.RPr + "</w:rPr>");
    TQuarnCHPX chpx(Styles().MasterCHP());
    reader.DoCHPX(st->RPr(), chpx);
    k.Check(chpx);
    chpx.CheckInvariants();
  }
}

TEST_F(Props, RunPropertiesReplaceWhatTheListHeld) {
  TQuarnCHPX chpx(Styles().MasterCHP());
  chpx.SetBold(true);
  chpx.SetSize(30);
  reader.DoCHPX(LoadStyle(R"(<w:rPr><w:i/></w:rPr>)")->RPr(), chpx);
  EXPECT_FALSE(chpx.Assigned(oqciBold));
  EXPECT_FALSE(chpx.Assigned(oqciSize));
  EXPECT_TRUE(chpx.GetItalic());
  // No theme read: a theme font reference leaves the master's font instead of a nameless one.
  reader.DoCHPX(LoadStyle(R"(<w:rPr><w:rFonts w:asciiTheme="majorHAnsi"/></w:rPr>)")->RPr(), chpx);
  EXPECT_FALSE(chpx.Assigned(oqciFontName));
  EXPECT_EQ(chpx.GetFontName(), Styles().MasterCHP()->FontName());
  // nullptr changes nothing.
  chpx.SetBold(true);
  reader.DoCHPX(static_cast<TCT_RPr*>(nullptr), chpx);
  EXPECT_TRUE(chpx.GetBold());
}

// --- paragraph properties --------------------------------------------------------------------------

TEST_F(Props, ParagraphValuesConvertWithTheirUnits) {
  TQuarnParaStyle* body = Styles().AddPara(u"Body", u"Body");
  Styles().AddChar(u"Strong", u"Strong");
  struct Case {
    const char* PPr;
    std::function<void(const TQuarnPAPX&)> Check;
  };
  const Case cases[] = {
      {R"(<w:spacing w:before="1200" w:after="999"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetSpaceBefore(), 60.0);
         EXPECT_DOUBLE_EQ(p.GetSpaceAfter(), 49.95);
       }},
      {R"(<w:spacing w:before="2000000000" w:after="-40"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetSpaceBefore(), QuarnDocxMaxLength);
         EXPECT_DOUBLE_EQ(p.GetSpaceAfter(), 0.0);
       }},
      {R"(<w:spacing w:line="276" w:lineRule="auto"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetLineSpacing(), 1.15);
         EXPECT_EQ(p.GetLineSpacingType(), aplstMultiple);
       }},
      {R"(<w:spacing w:line="240" w:lineRule="exact"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetLineSpacing(), 1.0);
         EXPECT_EQ(p.GetLineSpacingType(), aplstExactly);
       }},
      {R"(<w:spacing w:line="1440" w:lineRule="atLeast"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetLineSpacing(), 6.0);
         EXPECT_EQ(p.GetLineSpacingType(), aplstAtLeast);
       }},
      {R"(<w:ind w:left="720" w:hanging="360"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetIndentLeft(), 36.0);
         EXPECT_DOUBLE_EQ(p.GetIndentHanging(), 18.0);
         EXPECT_FALSE(p.Has(oqpiIndentRight));
         // A hanging indent replaces a first-line indent a style may hold: one value, two signs.
         EXPECT_TRUE(p.Has(oqpiIndentFirstLine));
         EXPECT_DOUBLE_EQ(p.GetIndentFirstLine(), 0.0);
       }},
      {R"(<w:ind w:firstLine="360"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetIndentFirstLine(), 18.0);
         EXPECT_TRUE(p.Has(oqpiIndentHanging));
         EXPECT_DOUBLE_EQ(p.GetIndentHanging(), 0.0);
       }},
      {R"(<w:spacing w:before="100" w:beforeAutospacing="1" w:after="100" w:afterAutospacing="1"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetSpaceBefore(), 14.0);
         EXPECT_DOUBLE_EQ(p.GetSpaceAfter(), 14.0);
         EXPECT_TRUE(p.GetAutoSpaceBefore());
         EXPECT_TRUE(p.GetAutoSpaceAfter());
       }},
      {R"(<w:spacing w:before="100" w:beforeAutospacing="0" w:afterAutospacing="1"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetSpaceBefore(), 5.0);
         EXPECT_DOUBLE_EQ(p.GetSpaceAfter(), 14.0);
         EXPECT_TRUE(p.Has(oqpiAutoSpaceBefore)) << "an explicit off stops a style's automatic spacing";
         EXPECT_FALSE(p.GetAutoSpaceBefore());
         EXPECT_TRUE(p.GetAutoSpaceAfter());
       }},
      {R"(<w:ind w:left="-2000000000" w:right="2000000000"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_DOUBLE_EQ(p.GetIndentLeft(), -QuarnDocxMaxLength);
         EXPECT_DOUBLE_EQ(p.GetIndentRight(), QuarnDocxMaxLength);
       }},
      {R"(<w:jc w:val="distribute"/>)",
       [](const TQuarnPAPX& p) { EXPECT_EQ(p.GetAlignment(), oqptaJustify); }},
      {R"(<w:jc w:val="center"/>)", [](const TQuarnPAPX& p) { EXPECT_EQ(p.GetAlignment(), oqptaCenter); }},
      {R"(<w:jc w:val="numTab"/>)", [](const TQuarnPAPX& p) { EXPECT_FALSE(p.Has(oqpiAlignment)); }},
      {R"(<w:outlineLvl w:val="2"/><w:keepNext/><w:contextualSpacing/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_EQ(p.GetOutlineLevel(), 2);
         EXPECT_TRUE(p.GetKeepNext());
         EXPECT_TRUE(p.GetContextualSpacing());
       }},
      {R"(<w:keepNext w:val="0"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_TRUE(p.Has(oqpiKeepNext));
         EXPECT_FALSE(p.GetKeepNext());
       }},
      {R"(<w:wordWrap w:val="off"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_TRUE(p.Has(oqpiWordWrap));
         EXPECT_FALSE(p.GetWordWrap());
       }},
      {R"(<w:shd w:val="clear" w:fill="D9D9D9"/>)",
       [](const TQuarnPAPX& p) {
         EXPECT_EQ(p.GetColor(), 0xD9D9D9u);
         EXPECT_EQ(p.GetShade(), nullptr);
       }},
      {R"(<w:shd w:val="pct25" w:color="auto" w:fill="FF0000" w:themeFill="accent2" w:themeFillTint="99"/>)",
       [](const TQuarnPAPX& p) {
         ASSERT_NE(p.GetShade(), nullptr);
         EXPECT_EQ(p.GetShade()->Pattern(), stsPct25);
         EXPECT_EQ(p.GetShade()->Fill().Color, 0xFF0000u);
         EXPECT_EQ(p.GetShade()->Fill().ThemeColor, atctAccent2);
         EXPECT_EQ(p.GetShade()->Fill().Tint, 0x99);
         EXPECT_EQ(p.GetShade()->Fill().Shade, 0x7FFFFFFF);
         EXPECT_EQ(p.GetShade()->Color().Color, 0xFF000000u);
         EXPECT_EQ(p.GetShade()->Color().ThemeColor, atctNotUsed);
         // Shown: a quarter of black over red.
         EXPECT_EQ(p.GetColor(), 0xBF0000u);
       }},
      {R"(<w:shd w:val="pct5" w:color="auto" w:fill="auto"/>)",
       [](const TQuarnPAPX& p) {
         ASSERT_NE(p.GetShade(), nullptr);
         EXPECT_EQ(p.GetColor(), 0xF2F2F2u);
       }},
      {R"(<w:pBdr><w:top w:val="single" w:sz="4" w:space="1" w:color="auto"/><w:between w:val="single"/></w:pBdr>)",
       [](const TQuarnPAPX& p) {
         ASSERT_NE(p.GetBorderTop(), nullptr);
         EXPECT_DOUBLE_EQ(p.GetBorderTop()->Width(), 0.5);
         EXPECT_DOUBLE_EQ(p.GetBorderTop()->Space(), 1.0);
         EXPECT_EQ(p.GetBorderLeft(), nullptr);
       }},
      {R"(<w:pStyle w:val="body"/>)", [body](const TQuarnPAPX& p) { EXPECT_EQ(p.GetStyle(), body); }},
      {R"(<w:pStyle w:val="Strong"/>)", [](const TQuarnPAPX& p) { EXPECT_EQ(p.GetStyle(), nullptr); }},
      {R"(<w:pStyle w:val="Nowhere"/>)", [](const TQuarnPAPX& p) { EXPECT_EQ(p.GetStyle(), nullptr); }},
      {R"(<w:tabs><w:tab w:val="bar" w:pos="1440"/><w:tab w:val="clear" w:pos="720"/>)"
       R"(<w:tab w:val="decimal" w:leader="dot" w:pos="4320"/><w:tab w:val="right" w:pos="99999999"/></w:tabs>)",
       [](const TQuarnPAPX& p) {
         TQuarnTabStops* t = p.GetTabStops();
         ASSERT_NE(t, nullptr);
         ASSERT_EQ(t->Count(), 3);
         EXPECT_DOUBLE_EQ(t->GetItems(0)->Position(), 72.0);
         EXPECT_EQ(t->GetItems(0)->Alignment(), atsaLeft);
         EXPECT_EQ(t->GetItems(1)->Alignment(), atsaDecimal);
         EXPECT_EQ(t->GetItems(1)->Leader(), atslDot);
         EXPECT_DOUBLE_EQ(t->GetItems(2)->Position(), QuarnDocxMaxLength);
       }},
      {R"(<w:rPr><w:b/></w:rPr>)",
       [](const TQuarnPAPX& p) {
         ASSERT_NE(p.CHPX(), nullptr);
         EXPECT_TRUE(p.CHPX()->GetBold());
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.PPr);
    TCT_Style* st = LoadStyle(std::string("<w:pPr>") + k.PPr + "</w:pPr>");
    TQuarnPAPX papx(Styles().MasterPAP());
    reader.DoPAPX(st->PPr(), papx);
    k.Check(papx);
    papx.CheckInvariants();
  }
}

TEST_F(Props, ExplicitParagraphValuesBeatTheStyleAndAbsentOnesStay) {
  // The style indents by 36 points and centres; the paragraph says 0 and left explicitly.
  TQuarnParaStyle* indented = Styles().AddPara(u"Indented", u"Indented");
  indented->PAPX()->SetIndentLeft(36);
  indented->PAPX()->SetAlignment(oqptaCenter);
  TQuarnPAPX papx(Styles().MasterPAP());
  papx.SetAsFloat(oqpiIndentRight, 5);
  reader.DoPAPX(
      LoadStyle(R"(<w:pPr><w:pStyle w:val="Indented"/><w:ind w:left="0"/><w:jc w:val="left"/></w:pPr>)")
          ->PPr(),
      papx);
  EXPECT_TRUE(papx.Has(oqpiIndentLeft));
  EXPECT_DOUBLE_EQ(papx.GetAsFloat(oqpiIndentLeft), 0.0);
  EXPECT_TRUE(papx.Has(oqpiAlignment));
  EXPECT_EQ(papx.GetAlignment(), oqptaLeft);
  EXPECT_DOUBLE_EQ(papx.GetAsFloat(oqpiIndentRight), 5.0);  // w:right absent: left alone
  EXPECT_FALSE(papx.Has(oqpiIndentHanging));
  EXPECT_EQ(papx.GetStyle(), indented);
}

// A paragraph is right-to-left by its own w:bidi, else by its style's; a right-to-left section
// (its columns run from the right) leaves its paragraphs as they are.
TEST_F(Props, ParagraphDirectionIsItsOwnOrItsStyles) {
  doc.SEP()->SetBiDi(true);
  TQuarnParaStyle* base = Styles().AddPara(u"Rtl", u"Rtl");
  base->PAPX()->SetRTL(true);
  TQuarnParaStyle* derived = Styles().AddPara(u"Derived", u"Derived");
  derived->SetBasedOn(base);
  struct Case {
    const char* PPr;
    bool RTL;
  } cases[] = {
      {R"(<w:jc w:val="right"/>)", false},
      {R"(<w:bidi/>)", true},
      {R"(<w:pStyle w:val="Derived"/>)", true},
      {R"(<w:pStyle w:val="Derived"/><w:bidi w:val="0"/>)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.PPr);
    TQuarnPAPX papx(Styles().MasterPAP());
    reader.DoPAPX(LoadStyle(std::string("<w:pPr>") + c.PPr + "</w:pPr>")->PPr(), papx);
    EXPECT_EQ(papx.RTL(), c.RTL);
  }
}

// --- borders, tables and cells -------------------------------------------------------------------

TEST_F(Props, BorderWidthsStylesAndSpacesStayInRange) {
  struct Case {
    const char* Attrs;
    TST_Border Style;
    double Width;
    double Space;
  };
  const Case cases[] = {
      {R"(w:val="single" w:sz="4")", stbSingle, 0.5, 0},
      {R"(w:val="single" w:sz="0")", stbSingle, 0.0625, 0},
      {R"(w:val="single" w:sz="1")", stbSingle, 0.125, 0},
      {R"(w:val="single")", stbSingle, 0.0625, 0},
      {R"(w:val="dashed" w:sz="400" w:space="4")", stbDashed, 25.0, 4},
      {R"(w:val="single" w:sz="2000000000" w:space="2000000000")", stbSingle, 25.0, 31},
      {R"(w:val="nil" w:sz="24")", stbNil, 0, 0},
      // A border without a style draws nothing (w:val is required).
      {R"(w:sz="24")", stbNil, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Attrs);
    TCT_Style* st = LoadStyle(std::string("<w:rPr><w:bdr ") + k.Attrs + "/></w:rPr>");
    TQuarnDocPropBorder b;
    reader.DoBorder(st->RPr()->EG_RPrContent()->EG_RPrBase()->Bdr(), b);
    EXPECT_EQ(b.Style(), k.Style);
    EXPECT_DOUBLE_EQ(b.Width(), k.Width);
    EXPECT_DOUBLE_EQ(b.Space(), k.Space);
  }
}

TEST_F(Props, TablePropertiesConvert) {
  TQuarnTableStyle* grid = Styles().AddTable(u"Grid", u"Grid");
  grid->SetHidden(true);
  TCT_Style* st =
      LoadStyle(R"(<w:tblPr><w:tblStyle w:val="Grid"/><w:tblW w:w="5000" w:type="pct"/>)"
                R"(<w:jc w:val="center"/><w:tblInd w:w="144" w:type="dxa"/>)"
                R"(<w:tblBorders><w:insideH w:val="single" w:sz="8" w:color="FF0000"/></w:tblBorders>)"
                R"(<w:tblCellMar><w:left w:w="108" w:type="dxa"/></w:tblCellMar>)"
                R"(<w:tblpPr w:leftFromText="180" w:vertAnchor="page" w:tblpY="99999999"/>)"
                R"(<w:tblCaption w:val="Prices"/></w:tblPr>)",
                "table");
  TQuarnTAPX tapx(Styles().MasterTAP());
  reader.DoTAPX(st->TblPr(), tapx);
  EXPECT_EQ(tapx.GetStyle(), grid);
  EXPECT_FALSE(grid->Hidden());  // a style in use is shown
  EXPECT_DOUBLE_EQ(tapx.GetWidth(), 1.0);
  EXPECT_EQ(tapx.GetWidthType(), atwtPercent);
  EXPECT_EQ(tapx.GetAlignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(tapx.GetIndent(), 7.2);
  ASSERT_NE(tapx.GetBorderInsideHoriz(), nullptr);
  EXPECT_DOUBLE_EQ(tapx.GetBorderInsideHoriz()->Width(), 1.0);
  EXPECT_EQ(tapx.GetBorderInsideHoriz()->Color(), 0xFF0000u);
  EXPECT_DOUBLE_EQ(tapx.GetCellMargLeft(), 5.4);
  ASSERT_NE(tapx.Floating(), nullptr);
  EXPECT_EQ(tapx.Floating()->FLeftFromText, 180);
  EXPECT_EQ(tapx.Floating()->FTblpY, 31680);
  EXPECT_EQ(tapx.Caption(), u"Prices");

  TQuarnTAPX dxa(Styles().MasterTAP());
  reader.DoTAPX(
      LoadStyle(R"(<w:tblPr><w:tblW w:w="7200" w:type="dxa"/><w:tblInd w:w="100" w:type="pct"/></w:tblPr>)",
                "table")
          ->TblPr(),
      dxa);
  EXPECT_DOUBLE_EQ(dxa.GetWidth(), 360.0);
  EXPECT_EQ(dxa.GetWidthType(), atwtPoints);
  EXPECT_LT(dxa.Find(oqtiIndent), 0);  // an indent given in percent is not a length
}

TEST_F(Props, CellPropertiesConvert) {
  TCT_Style* st = LoadStyle(
      R"(<w:tcPr><w:tcW w:w="2500" w:type="pct"/>)"
      R"(<w:tcBorders><w:tl2br w:val="single" w:sz="4"/><w:insideV w:val="double" w:sz="12"/></w:tcBorders>)"
      R"(<w:shd w:val="clear" w:fill="00FF00"/><w:tcMar><w:top w:w="40" w:type="dxa"/></w:tcMar></w:tcPr>)",
      "table");
  TQuarnTableCellProps props;
  reader.DoCellProps(st->TcPr(), props);
  EXPECT_DOUBLE_EQ(props.Width(), 0.5);
  EXPECT_EQ(props.WidthType(), atwtPercent);
  ASSERT_NE(props.BorderTl2br(), nullptr);
  EXPECT_EQ(props.BorderTl2br()->Style(), stbSingle);
  ASSERT_NE(props.BorderInsideVert(), nullptr);
  EXPECT_DOUBLE_EQ(props.BorderInsideVert()->Width(), 1.5);
  EXPECT_EQ(props.FillColor(), 0x00FF00u);
  EXPECT_TRUE(props.MargTopSet());
  EXPECT_FALSE(props.MargLeftSet());
  EXPECT_DOUBLE_EQ(props.MargTop(), 2.0);

  // A percentage beyond the whole width is the whole width; "auto" keeps the width given before.
  TQuarnTableCellProps wide;
  reader.DoCellProps(LoadStyle(R"(<w:tcPr><w:tcW w:w="900000" w:type="pct"/></w:tcPr>)", "table")->TcPr(),
                     wide);
  EXPECT_DOUBLE_EQ(wide.Width(), 1.0);
  TQuarnTableCellProps automatic;
  automatic.SetWidth(33);
  reader.DoCellProps(LoadStyle(R"(<w:tcPr><w:tcW w:w="0" w:type="auto"/></w:tcPr>)", "table")->TcPr(),
                     automatic);
  EXPECT_DOUBLE_EQ(automatic.Width(), 33.0);
  EXPECT_EQ(automatic.WidthType(), atwtAuto);
}

// --- numbering references --------------------------------------------------------------------------

struct Numbered : Props {
  TDocxNumbering numbering;
  void LoadNumbering(const std::string& AInner) {
    TBytesStream s(std::string("<w:numbering ") + kNs + ">" + AInner + "</w:numbering>");
    numbering.LoadFromStream(s);
    reader.SetNumberingPart(&numbering);
  }
};

TEST_F(Numbered, ReferencesResolveThroughTheAbstractDefinition) {
  TQuarnNumbering* level0 = doc.Numberings()->Add(7, 0);
  TQuarnNumbering* level2 = doc.Numberings()->Add(7, 2);
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(reader.FindNumbering(1, 0), nullptr);  // no part yet
  LoadNumbering(R"(<w:num w:numId="1"><w:abstractNumId w:val="7"/></w:num>)"
                R"(<w:num w:numId="2"><w:abstractNumId w:val="7"/></w:num>)"
                R"(<w:num w:numId="1"><w:abstractNumId w:val="99"/></w:num>)");
  EXPECT_EQ(reader.FindNumbering(1, 0), level0);
  EXPECT_EQ(reader.FindNumbering(2, 2), level2);  // two w:num share one list
  EXPECT_EQ(reader.FindNumbering(0, 0), nullptr);
  EXPECT_EQ(reader.FindNumbering(1, 5), nullptr);  // the list has no such level
  EXPECT_EQ(reader.FindNumbering(1, 2000000000), nullptr);
  EXPECT_EQ(reader.FindNumbering(1, -1), nullptr);
  reader.SetNumberingPart(nullptr);
  EXPECT_EQ(reader.FindNumbering(1, 0), nullptr);
}

TEST_F(Numbered, ParagraphNumberingReferences) {
  TQuarnNumbering* level1 = doc.Numberings()->Add(3, 1);
  doc.Numberings()->Add(3, 8);
  LoadNumbering(R"(<w:num w:numId="5"><w:abstractNumId w:val="3"/></w:num>)");
  struct Case {
    const char* NumPr;
    bool Present;
    TQuarnNumbering* Level;
  };
  TQuarnNumbering* other = doc.Numberings()->Find(3, 0);
  const Case cases[] = {
      {R"(<w:ilvl w:val="1"/><w:numId w:val="5"/>)", true, level1},
      {R"(<w:numId w:val="5"/>)", true, other},
      // w:numId "0" is no list: the paragraph's numbering goes.
      {R"(<w:ilvl w:val="1"/><w:numId w:val="0"/>)", false, nullptr},
      // A level the schema does not allow, and a w:numPr without w:numId, change nothing.
      {R"(<w:ilvl w:val="2000000000"/><w:numId w:val="5"/>)", true, other},
      {R"(<w:ilvl w:val="-1"/><w:numId w:val="5"/>)", true, other},
      {R"(<w:ilvl w:val="1"/>)", true, other},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.NumPr);
    TQuarnPAPX papx(Styles().MasterPAP());
    papx.SetNumbering(other);
    reader.DoPAPX(LoadStyle(std::string("<w:pPr><w:numPr>") + k.NumPr + "</w:numPr></w:pPr>")->PPr(), papx);
    EXPECT_EQ(papx.Has(oqpiNumbering), k.Present);
    EXPECT_EQ(papx.GetNumbering(), k.Level);
  }
}

// --- styles ----------------------------------------------------------------------------------------

TEST_F(Props, DocumentDefaultsMergeIntoTheMasters) {
  Styles().MasterPAP()->SetDefault(false);
  reader.DoStyles(
      Styles(),
      LoadStyles(R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Cambria" w:hAnsi="Cambria"/>)"
                 R"(<w:sz w:val="24"/></w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>)"));
  EXPECT_DOUBLE_EQ(Styles().MasterPAP()->LineSpacing(), 1.0);
  EXPECT_DOUBLE_EQ(Styles().MasterPAP()->SpaceAfter(), 0.0);
  EXPECT_EQ(Styles().MasterCHP()->FontName(), u"Cambria");
  EXPECT_DOUBLE_EQ(Styles().MasterCHP()->Size(), 12.0);
  EXPECT_TRUE(Styles().MasterCHP()->_HasDefaultFont());

  reader.DoStyles(
      Styles(),
      LoadStyles(
          R"(<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/>)"
          R"(</w:pPr></w:pPrDefault></w:docDefaults>)"));
  EXPECT_DOUBLE_EQ(Styles().MasterPAP()->SpaceAfter(), 8.0);
  EXPECT_NEAR(Styles().MasterPAP()->LineSpacing(), 259.0 / 240.0, 1e-12);
  EXPECT_EQ(Styles().MasterPAP()->LineSpacingType(), aplstMultiple);

  // Text properties put in the paragraph defaults are the text's defaults, under the run
  // defaults where both speak.
  reader.DoStyles(Styles(),
                  LoadStyles(R"(<w:docDefaults><w:pPrDefault><w:pPr><w:rPr><w:sz w:val="28"/><w:b/>)"
                             R"(</w:rPr></w:pPr></w:pPrDefault></w:docDefaults>)"));
  EXPECT_DOUBLE_EQ(Styles().MasterCHP()->Size(), 14.0);
  EXPECT_TRUE(Styles().MasterCHP()->Bold());
  reader.DoStyles(Styles(), LoadStyles(R"(<w:docDefaults><w:pPrDefault><w:pPr><w:rPr><w:sz w:val="20"/>)"
                                       R"(</w:rPr></w:pPr></w:pPrDefault><w:rPrDefault><w:rPr>)"
                                       R"(<w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults>)"));
  EXPECT_DOUBLE_EQ(Styles().MasterCHP()->Size(), 11.0);
}

TEST_F(Props, StylesAreFoundOrAddedThenLinked) {
  const int32_t before = Styles().Count();
  TQuarnParaStyle* existing = Styles().AddPara(u"Normal", u"Normal");
  existing->PAPX()->SetAsFloat(oqpiIndentRight, 9);
  reader.DoStyles(
      Styles(),
      LoadStyles(
          R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>)"
          R"(<w:pPr><w:jc w:val="both"/></w:pPr></w:style>)"
          R"(<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/>)"
          R"(<w:basedOn w:val="Normal"/><w:next w:val="Body"/><w:link w:val="TitleChar"/>)"
          R"(<w:uiPriority w:val="10"/><w:semiHidden/><w:rPr><w:b/></w:rPr></w:style>)"
          R"(<w:style w:styleId="Body"><w:name w:val="Body Text"/><w:basedOn w:val="Missing"/>)"
          R"(<w:next w:val="Title"/></w:style>)"
          R"(<w:style w:type="character" w:styleId="TitleChar"><w:basedOn w:val="TitleChar"/></w:style>)"
          R"(<w:style w:type="numbering" w:styleId="NoList"/>)"
          R"(<w:style w:type="table" w:styleId="Title"><w:name w:val="Clash"/></w:style>)"
          R"(<w:style w:type="paragraph"><w:name w:val="No id"/></w:style>)"));
  EXPECT_EQ(Styles().Count(), before + 4);
  EXPECT_EQ(Styles().Find(u"Normal"), existing);  // updated in place
  EXPECT_EQ(existing->PAPX()->GetAlignment(), oqptaJustify);
  // The file states the style whole: what the style held before does not show through.
  EXPECT_EQ(existing->PAPX()->Find(oqpiIndentRight), -1);
  EXPECT_EQ(Styles().DefaultPara(), existing);

  auto* title = dynamic_cast<TQuarnParaStyle*>(Styles().Find(u"Title"));
  auto* body = dynamic_cast<TQuarnParaStyle*>(Styles().Find(u"Body"));
  auto* titleChar = dynamic_cast<TQuarnCharStyle*>(Styles().Find(u"TitleChar"));
  ASSERT_TRUE(title && body && titleChar);
  EXPECT_EQ(title->Name(), u"Title");  // the table style of the same id left it alone
  EXPECT_EQ(title->BasedOn(), existing);
  EXPECT_EQ(title->Next(), body);
  EXPECT_EQ(title->Link(), titleChar);  // a paragraph style and its character style
  EXPECT_EQ(title->Priority(), 10);
  EXPECT_TRUE(title->Hidden());
  EXPECT_TRUE(title->CHPX()->GetBold());
  EXPECT_EQ(body->Name(), u"Body Text");
  EXPECT_EQ(body->BasedOn(), nullptr);
  EXPECT_EQ(body->Next(), nullptr);  // w:next is read for w:type="paragraph" only
  EXPECT_EQ(titleChar->BasedOn(), nullptr);
  EXPECT_EQ(Styles().Find(u"NoList"), nullptr);
}

TEST_F(Props, AFilesStyleReplacesTheBuiltInStyleOfItsIdWhole) {
  QuarnReadXmlDefaultStyles(doc, QuarnBuiltinStylesXml());
  auto* heading = dynamic_cast<TQuarnParaStyle*>(Styles().Find(u"Heading1"));
  auto* link = dynamic_cast<TQuarnCharStyle*>(Styles().Find(u"Hyperlink"));
  auto* grid = dynamic_cast<TQuarnTableStyle*>(Styles().Find(u"TableGrid"));
  ASSERT_TRUE(heading && link && grid);
  // The sheet's own definitions, which the file's below must not keep.
  ASSERT_GT(heading->PAPX()->GetStyledSpaceBefore(), 0.0);
  ASSERT_TRUE(heading->PAPX()->GetKeepNext());
  ASSERT_NE(link->CHPX()->GetUnderline(), oqcuNone);
  ASSERT_NE(grid->TAPX()->GetBorderTop(), nullptr);

  reader.DoStyles(
      Styles(),
      LoadStyles(R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/>)"
                 R"(<w:pPr><w:shd w:val="clear" w:color="auto" w:fill="5B9BD5"/></w:pPr>)"
                 R"(<w:rPr><w:caps/></w:rPr></w:style>)"
                 R"(<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/>)"
                 R"(<w:rPr><w:color w:val="00FF00"/></w:rPr></w:style>)"
                 R"(<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/></w:style>)"));
  EXPECT_EQ(Styles().Find(u"Heading1"), heading);  // still updated in place
  EXPECT_DOUBLE_EQ(heading->PAPX()->GetStyledSpaceBefore(), 0.0);
  EXPECT_FALSE(heading->PAPX()->GetKeepNext());
  EXPECT_EQ(heading->PAPX()->Find(oqpiOutlineLevel), -1);
  EXPECT_FALSE(heading->CHPX()->GetBold());
  EXPECT_TRUE(heading->CHPX()->GetAllCaps());
  EXPECT_EQ(heading->BasedOn(), nullptr);
  EXPECT_EQ(heading->Next(), nullptr);
  EXPECT_EQ(heading->Link(), nullptr);
  EXPECT_EQ(link->CHPX()->GetUnderline(), oqcuNone);
  EXPECT_EQ(link->CHPX()->GetColor(), 0x00FF00u);
  EXPECT_EQ(grid->TAPX()->GetBorderTop(), nullptr);
  EXPECT_EQ(grid->BasedOn(), nullptr);
}

TEST_F(Props, BasedOnLoopsEndInTheModelsGuard) {
  reader.DoStyles(
      Styles(), LoadStyles(R"(<w:style w:type="paragraph" w:styleId="A"><w:basedOn w:val="B"/></w:style>)"
                           R"(<w:style w:type="paragraph" w:styleId="B"><w:basedOn w:val="A"/></w:style>)"));
  auto* a = dynamic_cast<TQuarnParaStyle*>(Styles().Find(u"A"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->BasedOn(), nullptr);
  EXPECT_EQ(a->BasedOn()->BasedOn(), a);
  TQuarnPAPX papx(Styles().MasterPAP());
  papx.SetStyle(a);
  EXPECT_DOUBLE_EQ(papx.GetStyledIndentLeft(), 0.0);  // ends instead of walking forever
  EXPECT_DOUBLE_EQ(papx.GetStyledSpaceBefore(), 0.0);
}

TEST_F(Props, TableStylesTakeTheirConditionalFormatsOnce) {
  const std::string xml =
      R"(<w:style w:type="table" w:styleId="Banded"><w:tblPr><w:tblCellMar><w:left w:w="100" w:type="dxa"/></w:tblCellMar></w:tblPr>)"
      R"(<w:tcPr><w:shd w:val="clear" w:fill="EEEEEE"/></w:tcPr>)"
      R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/></w:rPr><w:trPr><w:trHeight w:val="400"/></w:trPr>)"
      R"(<w:tcPr><w:shd w:val="clear" w:fill="000080"/></w:tcPr></w:tblStylePr>)"
      R"(<w:tblStylePr w:type="band1Horz"><w:pPr><w:jc w:val="right"/></w:pPr><w:tblPr><w:jc w:val="center"/></w:tblPr></w:tblStylePr>)"
      R"(<w:tblStylePr w:type="swCell"/></w:style>)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    reader.DoStyles(Styles(), LoadStyles(xml));
    auto* ts = dynamic_cast<TQuarnTableStyle*>(Styles().Find(u"Banded"));
    ASSERT_NE(ts, nullptr);
    EXPECT_DOUBLE_EQ(ts->TAPX()->GetCellMargLeft(), 5.0);
    ASSERT_NE(ts->CellProps(), nullptr);
    EXPECT_EQ(ts->CellProps()->FillColor(), 0xEEEEEEu);
    ASSERT_NE(ts->Props(), nullptr);
    ASSERT_EQ(ts->Props()->Count(), 3);
    TQuarnTableStyleProp* first = ts->Props()->GetItems(0);
    EXPECT_EQ(first->Type_(), atsptFirstRow);
    ASSERT_NE(first->CHPX(), nullptr);
    EXPECT_TRUE(first->CHPX()->GetBold());
    EXPECT_DOUBLE_EQ(first->RowHeight(), 20.0);
    ASSERT_NE(first->CellProps(), nullptr);
    EXPECT_EQ(first->CellProps()->FillColor(), 0x000080u);
    TQuarnTableStyleProp* band = ts->Props()->GetItems(1);
    EXPECT_EQ(band->Type_(), atsptBand1Horz);
    ASSERT_TRUE(band->PAPX() && band->TAPX());
    EXPECT_EQ(band->PAPX()->GetAlignment(), oqptaRight);
    EXPECT_EQ(band->TAPX()->GetAlignment(), oqptaCenter);
    EXPECT_EQ(ts->Props()->GetItems(2)->Type_(), atsptSwCell);
  }
}

TEST_F(Props, NullInputsChangeNothing) {
  TQuarnPAPX papx(Styles().MasterPAP());
  TQuarnTAPX tapx(Styles().MasterTAP());
  TQuarnTableCellProps cell;
  TQuarnDocPropBorder border;
  const int32_t count = Styles().Count();
  reader.DoPAPX(static_cast<TCT_PPr*>(nullptr), papx);
  reader.DoTAPX(nullptr, tapx);
  reader.DoCellProps(static_cast<TCT_TcPr*>(nullptr), cell);
  reader.DoBorder(nullptr, border);
  reader.DoStyles(Styles(), nullptr);
  EXPECT_EQ(papx.Count() + tapx.Count(), 0);
  EXPECT_EQ(border.Style(), stbNil);
  EXPECT_EQ(Styles().Count(), count);
  EXPECT_EQ(TQuarnDocxPropReader::DoThemeColor(nullptr).ThemeColor, atctNotUsed);
}

// --- styles parts of independent producers ----------------------------------------------------------

// The styles part of a fixture package, converted into a fresh document, against what python-docx
// reads from the same part (tests/data/docx/make_fixtures.sh writes both).
struct FixtureStyles : ::testing::TestWithParam<const char*> {
  static std::string PartOf(const std::string& ADocx, const char16_t* AName) {
    TBytesStream in(ReadTestFile(TestDataPath("docx/" + ADocx)));
    TXLSZipArchive zip;
    zip.OpenRead(in);
    const int32_t i = zip.Find(AName);
    if (i < 0) return {};
    return zip.Items(i)->CreateReader()->ReadAll();
  }
  static double Num(const std::string& AText) { return std::strtod(AText.c_str(), nullptr); }
};

TEST_P(FixtureStyles, StylesPartConvertsAsTheIndependentReaderSeesIt) {
  const std::string name = GetParam();
  const auto rows = ReadTsvRows("docx/" + name + ".expected.tsv");
  ASSERT_FALSE(rows.empty()) << "missing expected values of " << name;
  const std::string xml = PartOf(name + ".docx", u"word/styles.xml");
  ASSERT_FALSE(xml.empty());

  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnDocxPropReader reader{doc};
  TDocxStyles part;
  TBytesStream s(xml);
  part.LoadFromStream(s);
  reader.DoStyles(*doc.Styles(), part.GetStyles());

  // Tab stops python-docx lists per style, the cleared ones left out as the conversion leaves
  // them out.
  std::map<std::string, std::vector<const std::vector<std::string>*>> tabs;
  for (const auto& r : rows)
    if (r[0] == "tab" && r.size() >= 5 && r[3] != "clear") tabs[r[1]].push_back(&r);

  int checked = 0;
  for (const auto& r : rows) {
    if (r[0] != "style" || r.size() < 20 || r[2] == "numbering" || r[2].empty()) continue;
    SCOPED_TRACE(name + " style " + r[1]);
    TQuarnStyle* st = doc.Styles()->Find(Utf8ToUtf16(r[1]));
    ASSERT_NE(st, nullptr);
    const TQuarnStyleType kind = r[2] == "paragraph" ? astPara : r[2] == "character" ? astCharRun : astTable;
    EXPECT_EQ(st->Type_(), kind);
    // python-docx shows some built-in names capitalised ("heading 1" as "Heading 1").
    EXPECT_EQ(UpperCase(st->Name()), UpperCase(Utf8ToUtf16(r[3])));
    if (r[4].empty()) {
      EXPECT_EQ(st->BasedOn(), nullptr);
    } else {
      EXPECT_TRUE(st->BasedOn() && st->BasedOn()->Id() == Utf8ToUtf16(r[4]));
    }

    const TQuarnCHPX& c = *st->StyleCHPX();
    auto flag = [&](const std::string& AExpected, int32_t AId) {
      if (AExpected.empty()) {
        EXPECT_FALSE(c.Assigned(AId)) << AId;
      } else {
        EXPECT_TRUE(c.Assigned(AId)) << AId;
        EXPECT_EQ(c.GetChpxAsBoolean(AId), AExpected == "1") << AId;
      }
    };
    flag(r[5], oqciBold);
    flag(r[6], oqciItalic);
    if (!r[7].empty()) {
      EXPECT_DOUBLE_EQ(c.GetSize(), Num(r[7]));
    }
    EXPECT_EQ(c.Assigned(oqciSize), !r[7].empty());
    // The Latin font is the run's font; the East Asian one (r[9]) serves East Asian characters only.
    const std::string& font = r[8];
    if (!font.empty()) {
      EXPECT_EQ(c.GetAscii(), Utf8ToUtf16(font));
    }
    if (!r[10].empty()) {
      EXPECT_EQ(c.GetColor(), std::strtoul(r[10].c_str(), nullptr, 16));
    }
    if (r[11] == "True") {
      EXPECT_EQ(c.GetUnderline(), oqcuSingle);
    }
    if (r[11] == "False") {
      EXPECT_EQ(c.GetUnderline(), oqcuNone);
    }

    if (kind == astCharRun) {
      ++checked;
      continue;
    }
    const TQuarnPAPX& p = *st->StylePAPX();
    if (!r[12].empty()) {
      const std::string& jc = r[12];
      const TQuarnPapTextAlign align = jc == "center"                       ? oqptaCenter
                                       : jc == "right" || jc == "end"       ? oqptaRight
                                       : jc == "both" || jc == "distribute" ? oqptaJustify
                                                                            : oqptaLeft;
      EXPECT_TRUE(p.Has(oqpiAlignment));
      EXPECT_EQ(p.GetAlignment(), align);
    }
    const std::pair<int, int32_t> lengths[] = {
        {13, oqpiIndentLeft}, {14, oqpiIndentRight}, {15, oqpiSpaceBefore}, {16, oqpiSpaceAfter}};
    for (auto [col, id] : lengths) {
      EXPECT_EQ(p.Has(id), !r[col].empty()) << id;
      if (!r[col].empty()) {
        EXPECT_NEAR(p.GetAsFloat(id), Num(r[col]), 1e-9) << id;
      }
    }
    if (!r[17].empty()) {
      EXPECT_EQ(p.GetKeepNext(), r[17] == "1");
    }
    if (!r[18].empty() && Num(r[18]) > 0) {
      EXPECT_DOUBLE_EQ(p.GetLineSpacing(), Num(r[18]) / 240.0);
      const TQuarnPAPLineSpacingType rule = r[19] == "exact"     ? aplstExactly
                                            : r[19] == "atLeast" ? aplstAtLeast
                                                                 : aplstMultiple;
      EXPECT_EQ(p.GetLineSpacingType(), rule);
    }
    const auto& own = tabs[r[1]];
    TQuarnTabStops* stops = p.GetTabStops();
    ASSERT_EQ(stops ? stops->Count() : 0, static_cast<int32_t>(own.size()));
    for (size_t i = 0; i < own.size(); ++i) {
      const auto& t = *own[i];
      const TQuarnTabStop* stop = stops->GetItems(static_cast<int32_t>(i));
      EXPECT_NEAR(stop->Position(), Num(t[2]), 1e-9);
      const TQuarnTabStopAlignment align = t[3] == "center"    ? atsaCenter
                                           : t[3] == "right"   ? atsaRight
                                           : t[3] == "decimal" ? atsaDecimal
                                                               : atsaLeft;
      EXPECT_EQ(stop->Alignment(), align);
      const TQuarnTabStopLeader leader = t[4] == "dots"         ? atslDot
                                         : t[4] == "dashes"     ? atslHyphen
                                         : t[4] == "lines"      ? atslUnderscore
                                         : t[4] == "heavy"      ? atslHeavy
                                         : t[4] == "middle_dot" ? atslMiddleDot
                                                                : atslNone;
      EXPECT_EQ(stop->Leader(), leader);
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Producers, FixtureStyles,
                         ::testing::Values("pydocx_styles_runs_hyperlink", "pydocx_sections_headers_table",
                                           "lo_lists_columns_landscape_tabs",
                                           "lo_notes_comments_bookmarks_fields_tracking",
                                           "pandoc_headings_lists_notes_links_table"));

}  // namespace
}  // namespace quarn
