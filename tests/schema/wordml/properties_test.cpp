// Run, paragraph, section, table, row and cell properties read from fragments and written back:
// names that share a byte sum, toggles, shading colours, indents, change records and the table
// grid, and what the accessors of a writer produce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/wordml/frame.h"
#include "wordml_test_util.h"

using namespace quarn;
using namespace quarn::wordmltest;

TEST(WordProperties, RoundTrips) {
  const RoundTrip cases[] = {
      {"character toggles: bare when on, their text when off; plain on/off children keep w:val",
       "<w:rPr><w:b/><w:i w:val=\"0\"/><w:caps w:val=\"false\"/><w:strike w:val=\"true\"/><w:rtl/></w:rPr>",
       "<w:rPr><w:b/><w:i w:val=\"0\"/><w:caps w:val=\"false\"/><w:strike/><w:rtl w:val=\"on\"/></w:rPr>",
       {}},
      {"emboss and vanish share a byte sum but not a child",
       "<w:rPr><w:vanish/><w:emboss w:val=\"off\"/></w:rPr>",
       "<w:rPr><w:emboss w:val=\"off\"/><w:vanish/></w:rPr>",
       {}},
      {"run properties in schema order, whatever order they come in",
       "<w:rPr><w:lang w:val=\"en-US\" w:eastAsia=\"0409\"/><w:sz w:val=\"28\"/>"
       "<w:color w:val=\"1F3864\" w:themeColor=\"accent1\" w:themeShade=\"80\"/><w:rFonts w:ascii=\"Arial\"/>"
       "<w:rStyle w:val=\"Strong\"/><w:u w:val=\"double\" w:color=\"FF0000\"/><w:vertAlign "
       "w:val=\"superscript\"/>"
       "</w:rPr>",
       "<w:rPr><w:rStyle w:val=\"Strong\"/><w:rFonts w:ascii=\"Arial\"/>"
       "<w:color w:val=\"1F3864\" w:themeColor=\"accent1\" w:themeShade=\"80\"/><w:sz w:val=\"28\"/>"
       "<w:u w:val=\"double\" w:color=\"FF0000\"/><w:vertAlign w:val=\"superscript\"/>"
       "<w:lang w:val=\"en-US\" w:eastAsia=\"0409\"/></w:rPr>",
       {}},
      {"shading keeps both colours with their themes",
       "<w:rPr><w:shd w:val=\"pct20\" w:color=\"auto\" w:themeColor=\"text1\" w:fill=\"FFFF00\" "
       "w:themeFill=\"accent2\" w:themeFillTint=\"33\" w:themeFillShade=\"BF\"/></w:rPr>",
       "=",
       {}},
      {"a run revision keeps its id, author and date, with or without the former properties",
       "<w:rPr><w:b/><w:rPrChange w:id=\"7\" w:author=\"Ann\" w:date=\"2024-05-01T08:00:00Z\">"
       "<w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr>"
       "<w:rPr><w:rPrChange w:id=\"8\" w:author=\"Bob\"/></w:rPr>",
       "<w:rPr><w:b/><w:rPrChange w:id=\"7\" w:author=\"Ann\" w:date=\"2024-05-01T08:00:00Z\">"
       "<w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr>"
       "<w:rPr><w:rPrChange w:id=\"8\" w:author=\"Bob\"/></w:rPr>",
       {}},
      {"an explicit zero indent is kept, a missing one stays missing",
       "<w:pPr><w:ind w:left=\"0\" w:firstLine=\"360\"/></w:pPr><w:pPr><w:ind w:right=\"0\"/></w:pPr>"
       "<w:pPr><w:ind/></w:pPr>",
       "=",
       {}},
      {"autoSpaceDE and outlineLvl share a byte sum but not a child; on/off written plainly",
       "<w:pPr><w:outlineLvl w:val=\"1\"/><w:autoSpaceDE w:val=\"0\"/><w:keepNext/></w:pPr>",
       "<w:pPr><w:keepNext w:val=\"on\"/><w:autoSpaceDE w:val=\"0\"/><w:outlineLvl w:val=\"1\"/></w:pPr>",
       {}},
      {"paragraph properties: group inline, then the mark's run properties, then the revision",
       "<w:pPr><w:pPrChange w:id=\"3\" w:author=\"Ann\"><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:pPrChange>"
       "<w:rPr><w:ins w:id=\"4\" w:author=\"Ann\"/><w:b/><w:rPrChange w:id=\"5\" w:author=\"Ann\"><w:rPr/>"
       "</w:rPrChange></w:rPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9000\"/><w:tab w:val=\"left\" "
       "w:leader=\"dot\" w:pos=\"100\"/><w:tab w:val=\"center\" w:pos=\"4500\"/></w:tabs>"
       "<w:numPr><w:numId w:val=\"2\"/><w:ilvl w:val=\"0\"/></w:numPr><w:pStyle w:val=\"List\"/></w:pPr>",
       "<w:pPr><w:pStyle w:val=\"List\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr>"
       "<w:tabs><w:tab w:val=\"right\" w:pos=\"9000\"/><w:tab w:val=\"left\" w:leader=\"dot\" w:pos=\"100\"/>"
       "<w:tab w:val=\"center\" w:pos=\"4500\"/></w:tabs><w:rPr><w:ins w:id=\"4\" w:author=\"Ann\"/><w:b/>"
       "<w:rPrChange w:id=\"5\" w:author=\"Ann\"><w:rPr/></w:rPrChange></w:rPr>"
       "<w:pPrChange w:id=\"3\" w:author=\"Ann\"><w:pPr><w:jc "
       "w:val=\"center\"/></w:pPr></w:pPrChange></w:pPr>",
       {}},
      {"the later editions' start reads as left",
       "<w:pPr><w:jc w:val=\"start\"/></w:pPr>",
       "<w:pPr><w:jc w:val=\"left\"/></w:pPr>",
       {}},
      {"a section: references header first, contents in schema order, its revision kept whole",
       "<w:sectPr w:rsidR=\"00FC693F\"><w:cols w:space=\"720\" w:num=\"2\"/><w:pgMar w:top=\"1440\" "
       "w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
       "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:footerReference w:type=\"default\" r:id=\"rId9\"/>"
       "<w:headerReference r:id=\"rId8\" w:type=\"first\"/><w:titlePg/>"
       "<w:lnNumType w:countBy=\"5\" w:restart=\"newPage\"/><w:pgBorders w:offsetFrom=\"page\">"
       "<w:top w:val=\"double\" w:sz=\"4\" w:space=\"24\" w:color=\"auto\"/></w:pgBorders>"
       "<w:footnotePr><w:numRestart w:val=\"eachPage\"/><w:pos w:val=\"beneathText\"/></w:footnotePr>"
       "<w:sectPrChange w:id=\"9\" w:author=\"Ann\" w:date=\"2024-01-02T03:04:05Z\"><w:sectPr>"
       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:sectPrChange></w:sectPr>",
       "<w:sectPr w:rsidR=\"00FC693F\"><w:headerReference w:type=\"first\" r:id=\"rId8\"/>"
       "<w:footerReference w:type=\"default\" r:id=\"rId9\"/><w:footnotePr><w:pos w:val=\"beneathText\"/>"
       "<w:numRestart w:val=\"eachPage\"/></w:footnotePr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
       "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" "
       "w:footer=\"720\" w:gutter=\"0\"/><w:pgBorders w:offsetFrom=\"page\"><w:top w:val=\"double\" "
       "w:color=\"auto\" w:sz=\"4\" w:space=\"24\"/></w:pgBorders><w:lnNumType w:countBy=\"5\" "
       "w:restart=\"newPage\"/><w:cols w:space=\"720\" w:num=\"2\"/><w:titlePg w:val=\"on\"/>"
       "<w:sectPrChange w:id=\"9\" w:author=\"Ann\" w:date=\"2024-01-02T03:04:05Z\"><w:sectPr>"
       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:sectPrChange></w:sectPr>",
       {}},
      {"columns without attributes stay without them (the schema's space is 720, not 0)",
       "<w:sectPr><w:cols/></w:sectPr><w:sectPr w:rsidR=\"00A1B2C3\"/>",
       "=",
       {}},
      {"table properties: the look with its flags (a mask never given is not written), a caption only with "
       "text, the revision apart",
       "<w:tblPr><w:tblStyle w:val=\"Grid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
       "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:noVBand=\"1\"/><w:tblCaption w:val=\"\"/>"
       "<w:tblPrChange w:id=\"2\" w:author=\"Ann\"><w:tblPr><w:tblStyle w:val=\"Old\"/></w:tblPr>"
       "</w:tblPrChange></w:tblPr><w:tblPr><w:tblCaption w:val=\"Prices\"/></w:tblPr>"
       "<w:tblPr><w:tblLook w:firstRow=\"0\" w:lastRow=\"1\"/></w:tblPr>",
       "<w:tblPr><w:tblStyle w:val=\"Grid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
       "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:noVBand=\"1\"/>"
       "<w:tblPrChange w:id=\"2\" w:author=\"Ann\"><w:tblPr><w:tblStyle w:val=\"Old\"/></w:tblPr>"
       "</w:tblPrChange></w:tblPr><w:tblPr><w:tblCaption w:val=\"Prices\"/></w:tblPr>"
       "<w:tblPr><w:tblLook w:firstRow=\"0\" w:lastRow=\"1\"/></w:tblPr>",
       {}},
      {"a grid revision keeps the former columns apart",
       "<w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol/><w:gridCol w:w=\"3000\"/>"
       "<w:tblGridChange w:id=\"4\"><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
       "</w:tblGrid></w:tblGridChange></w:tblGrid>",
       "=",
       {}},
      {"row properties keep every child, in schema order",
       "<w:trPr><w:del w:id=\"1\" w:author=\"A\"/><w:tblHeader/><w:trHeight w:val=\"400\" w:hRule=\"exact\"/>"
       "<w:cantSplit w:val=\"0\"/><w:jc w:val=\"center\"/><w:trPrChange w:id=\"2\" w:author=\"A\"><w:trPr>"
       "<w:cantSplit/><w:cantSplit/></w:trPr></w:trPrChange></w:trPr>",
       "<w:trPr><w:cantSplit w:val=\"0\"/><w:trHeight w:val=\"400\" w:hRule=\"exact\"/>"
       "<w:tblHeader w:val=\"on\"/><w:jc w:val=\"center\"/><w:del w:id=\"1\" w:author=\"A\"/>"
       "<w:trPrChange w:id=\"2\" w:author=\"A\"><w:trPr><w:cantSplit w:val=\"on\"/><w:cantSplit "
       "w:val=\"on\"/>"
       "</w:trPr></w:trPrChange></w:trPr>",
       {}},
      {"cell properties in schema order; the diagonals share a byte sum but not a child",
       "<w:tcPr><w:vMerge/><w:gridSpan w:val=\"2\"/><w:tcW w:w=\"2400\" w:type=\"dxa\"/>"
       "<w:tcBorders><w:tr2bl w:val=\"single\" w:sz=\"4\" w:space=\"0\"/><w:tl2br w:val=\"dashed\" "
       "w:sz=\"8\" "
       "w:space=\"0\"/></w:tcBorders><w:textDirection w:val=\"btLr\"/><w:noWrap/>"
       "<w:tcPrChange w:id=\"6\" w:author=\"A\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"EEEEEE\"/>"
       "<w:cellIns w:id=\"7\" w:author=\"A\"/></w:tcPr></w:tcPrChange></w:tcPr>",
       "<w:tcPr><w:tcW w:w=\"2400\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"continue\"/>"
       "<w:tcBorders><w:tl2br w:val=\"dashed\" w:sz=\"8\" w:space=\"0\"/><w:tr2bl w:val=\"single\" "
       "w:sz=\"4\" "
       "w:space=\"0\"/></w:tcBorders><w:noWrap w:val=\"on\"/><w:textDirection w:val=\"btLr\"/>"
       "<w:tcPrChange w:id=\"6\" w:author=\"A\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"EEEEEE\"/>"
       "<w:cellIns w:id=\"7\" w:author=\"A\"/></w:tcPr></w:tcPrChange></w:tcPr>",
       {}},
      {"unknown children between known ones are reported and skipped with their content",
       "<w:rPr><w:b/><w:glow xmlns:w14=\"urn:x\"><w:i/></w:glow><w:sz w:val=\"20\"/></w:rPr>"
       "<w:pPr><w:bogus/><w:jc w:val=\"both\"/></w:pPr><w:tcPr><w:headers/></w:tcPr>",
       "<w:rPr><w:b/><w:sz w:val=\"20\"/></w:rPr><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:tcPr/>",
       {"Unknown Element \"glow\"", "Unknown Element \"bogus\"", "Unknown Element \"headers\""}},
      {"the later editions' start and end are read as left and right and written as left and right",
       "<w:pPr><w:ind w:start=\"720\" w:startChars=\"100\" w:end=\"360\" w:endChars=\"50\" "
       "w:hanging=\"200\"/></w:pPr>"
       "<w:tblPr><w:tblBorders><w:start w:val=\"single\" w:sz=\"4\" w:space=\"0\"/><w:end w:val=\"double\" "
       "w:sz=\"8\" w:space=\"0\"/></w:tblBorders><w:tblCellMar><w:start w:w=\"108\" w:type=\"dxa\"/>"
       "<w:end w:w=\"72\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
       "<w:tcPr><w:tcBorders><w:end w:val=\"dashed\" w:sz=\"4\" w:space=\"0\"/><w:start w:val=\"dotted\" "
       "w:sz=\"4\" w:space=\"0\"/></w:tcBorders><w:tcMar><w:end w:w=\"30\" w:type=\"dxa\"/>"
       "<w:start w:w=\"40\" w:type=\"dxa\"/></w:tcMar></w:tcPr>",
       "<w:pPr><w:ind w:left=\"720\" w:leftChars=\"100\" w:right=\"360\" w:rightChars=\"50\" "
       "w:hanging=\"200\"/></w:pPr>"
       "<w:tblPr><w:tblBorders><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\"/><w:right w:val=\"double\" "
       "w:sz=\"8\" w:space=\"0\"/></w:tblBorders><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/>"
       "<w:right w:w=\"72\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
       "<w:tcPr><w:tcBorders><w:left w:val=\"dotted\" w:sz=\"4\" w:space=\"0\"/><w:right w:val=\"dashed\" "
       "w:sz=\"4\" w:space=\"0\"/></w:tcBorders><w:tcMar><w:left w:w=\"40\" w:type=\"dxa\"/>"
       "<w:right w:w=\"30\" w:type=\"dxa\"/></w:tcMar></w:tcPr>",
       {}},
      {"both names for one side: the later one in document order wins, attribute by attribute",
       "<w:pPr><w:ind w:left=\"100\" w:start=\"200\" w:end=\"300\" w:right=\"400\"/></w:pPr>"
       "<w:tcPr><w:tcMar><w:left w:w=\"10\" w:type=\"dxa\"/><w:start w:w=\"20\"/></w:tcMar></w:tcPr>",
       "<w:pPr><w:ind w:left=\"200\" w:right=\"400\"/></w:pPr>"
       "<w:tcPr><w:tcMar><w:left w:w=\"20\" w:type=\"dxa\"/></w:tcMar></w:tcPr>",
       {}},
      {"paragraph borders have no start or end: reported and skipped",
       "<w:pPr><w:pBdr><w:start w:val=\"single\"/><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\"/>"
       "</w:pBdr></w:pPr>",
       "<w:pPr><w:pBdr><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\"/></w:pBdr></w:pPr>",
       {"Unknown Element \"start\""}},
      {"absurd numbers are kept as read",
       "<w:rPr><w:sz w:val=\"2147483647\"/><w:spacing w:val=\"-2147483648\"/></w:rPr>"
       "<w:pPr><w:ind w:left=\"99999999999\"/></w:pPr>",
       "<w:rPr><w:spacing w:val=\"-2147483648\"/><w:sz w:val=\"2147483647\"/></w:rPr>"
       "<w:pPr><w:ind w:left=\"0\"/></w:pPr>",
       {}},
  };
  CheckRoundTrips(cases);
}

// What a writer building properties through the accessors gets.
TEST(WordProperties, AccessorsOfAWriter) {
  FragmentDoc d;
  TCT_WordFragment* f = d.Doc.Fragment();
  TEG_RPrBase* run = f->RPrKivList()->Add()->EG_RPrContent()->EG_RPrBase();
  run->Create_B();                           // new toggle: on, bare
  run->Create_Rtl();                         // plain on/off: w:val="on"
  EXPECT_EQ(run->Create_Rtl(), run->Rtl());  // first use
  TCT_OnOff* first = run->Create_I();
  EXPECT_NE(run->Create_I(), first);     // always new
  run->Create_Bdr()->SetVal(stbSingle);  // size and space start at 0
  run->Create_Shd();                     // "clear" and nothing else
  run->Create_Highlight();               // a required enumeration never set
  TCT_PPr* para = f->PPrKivList()->Add();
  EXPECT_EQ(para->Create_PPrBase(), para->PPrBase());
  para->Create_PPrBase()->Create_KeepNext();
  para->PPrBase()->Create_Ind();  // nothing set: a bare w:ind
  TCT_Ind* ind = para->PPrBase()->Create_Ind();
  EXPECT_EQ(ind->Left(), KIV_NOTSET_INT);
  TCT_TblPrBase* table = f->TblPrKivList()->Add();
  table->Create_TblW();  // 0 twentieths, "dxa"
  table->Create_TblBorders()->Create_InsideH()->SetVal(stbNone);
  table->Create_TblCaption();  // empty: not written
  TCT_SectPr* sect = f->SectPrKivList()->Add();
  EXPECT_EQ(sect->EG_SectPrContents()->Create_TitlePg(), sect->EG_SectPrContents()->Create_TitlePg());
  sect->EG_SectPrContents()->Create_PgMar()->SetTop(1440);  // the other margins are required too
  EXPECT_TRUE(testing_support::XmlEqual(
      "<r><w:rPr><w:b/><w:i/><w:highlight/><w:bdr w:val=\"single\" w:sz=\"0\" w:space=\"0\"/>"
      "<w:shd w:val=\"clear\"/><w:rtl w:val=\"on\"/></w:rPr>"
      "<w:pPr><w:keepNext w:val=\"on\"/><w:ind/></w:pPr>"
      "<w:sectPr><w:pgMar w:top=\"1440\" w:right=\"2147483632\" w:bottom=\"2147483632\" "
      "w:left=\"2147483632\" "
      "w:header=\"2147483632\" w:footer=\"2147483632\" w:gutter=\"2147483632\"/><w:titlePg w:val=\"on\"/>"
      "</w:sectPr><w:tblPr><w:tblW w:w=\"0\" w:type=\"dxa\"/><w:tblBorders><w:insideH w:val=\"none\" "
      "w:sz=\"0\" w:space=\"0\"/></w:tblBorders></w:tblPr><w:required/></r>",
      "<r>" + d.Body() + "</r>"))
      << d.Body();
}

// The colours of a shading are objects of their own, reached and cleared through the shading.
TEST(WordProperties, ShadingColoursAndClear) {
  FragmentDoc d;
  d.Load(Fragment(
      "<w:pPr><w:shd w:val=\"solid\" w:color=\"00FF00\" w:themeTint=\"99\" w:fill=\"auto\"/></w:pPr>"));
  TCT_Shd* shd = d.Frag()->PPrKivList()->Items(0)->PPrBase()->Shd();
  ASSERT_NE(shd, nullptr);
  EXPECT_EQ(shd->Val(), stsSolid);
  EXPECT_EQ(shd->Color()->PVal().nVal, 1);
  EXPECT_EQ(shd->Color()->PVal().Val2, 0x00FF00);
  EXPECT_EQ(shd->Color()->ThemeTint(), 0x99u);
  EXPECT_EQ(shd->Fill()->PVal().nVal, 0);  // auto
  shd->Clear();
  EXPECT_EQ(shd->Val(), stsClear);
  EXPECT_EQ(shd->Color()->ThemeTint(), KIV_NOTSET_HEX);
  EXPECT_EQ(shd->Color()->PVal().nVal, 1);  // unions stay, as enumerations do
}
