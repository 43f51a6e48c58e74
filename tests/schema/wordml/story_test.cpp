// The story parts (document, header, footer, notes, comments): document order of blocks, runs,
// rows and cells, run splitting, tracked changes, range markup, kept content and the roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/streams.h"
#include "support/test_data.h"
#include "support/xml_compare.h"
#include "wordml_test_util.h"

using namespace quarn;
using namespace quarn::wordmltest;

namespace {

TEST(WordStory, BodiesRoundTripInDocumentOrder) {
  CheckBodies({
      {"blocks keep their order",
       "<w:p><w:r><w:t>a</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>"
       "<w:p><w:r><w:t>b</w:t></w:r></w:p><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>",
       "=",
       {}},
      {"empty paragraph", "<w:p/>", "=", {}},
      {"paragraph ids of later producers are dropped silently",
       "<w:p w14:paraId=\"1A2B3C4D\" w:rsidR=\"00AB12CD\" w:rsidRDefault=\"00AB12CD\"/>",
       "<w:p w:rsidR=\"00AB12CD\" w:rsidRDefault=\"00AB12CD\"/>",
       {}},
      {"children before the text stay before it", "<w:p><w:r><w:tab/><w:t>x</w:t></w:r></w:p>", "=", {}},
      {"a run splits at a child after its text",
       "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p>",
       "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r><w:r><w:tab/><w:t>b</w:t></w:r></w:p>",
       {}},
      {"repeated children of one run are each kept, in document order",
       "<w:p><w:r><w:tab/><w:tab/><w:t>x</w:t></w:r>"
       "<w:r><w:cr/><w:cr/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/><w:sym w:font=\"Symbol\" "
       "w:char=\"F020\"/>"
       "<w:noBreakHyphen/><w:softHyphen/><w:softHyphen/></w:r>"
       "<w:r><w:footnoteReference w:id=\"1\"/><w:endnoteReference w:id=\"2\"/><w:footnoteReference "
       "w:id=\"3\"/></w:r>"
       "<w:r><w:drawing/><w:drawing/></w:r></w:p>",
       "<w:p><w:r><w:tab/></w:r><w:r><w:tab/><w:t>x</w:t></w:r>"
       "<w:r><w:cr/></w:r><w:r><w:cr/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r>"
       "<w:r><w:sym w:font=\"Symbol\" w:char=\"F020\"/></w:r><w:r><w:noBreakHyphen/></w:r>"
       "<w:r><w:softHyphen/></w:r><w:r><w:softHyphen/></w:r>"
       "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:endnoteReference w:id=\"2\"/></w:r>"
       "<w:r><w:footnoteReference w:id=\"3\"/></w:r><w:r><w:drawing/></w:r><w:r><w:drawing/></w:r></w:p>",
       {}},
      {"a field in one run and children out of the write order split where needed",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText xml:space=\"preserve\"> PAGE "
       "</w:instrText>"
       "<w:fldChar w:fldCharType=\"separate\"/><w:t>1</w:t><w:fldChar w:fldCharType=\"end\"/></w:r>"
       "<w:r><w:tab/><w:br/><w:tab/></w:r><w:r><w:fldChar w:fldCharType=\"end\"/><w:br/><w:sym "
       "w:char=\"F020\"/>"
       "<w:t>y</w:t></w:r></w:p>",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText xml:space=\"preserve\"> PAGE "
       "</w:instrText></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"separate\"/><w:t>1</w:t></w:r><w:r><w:fldChar "
       "w:fldCharType=\"end\"/></w:r>"
       "<w:r><w:tab/><w:br/></w:r><w:r><w:tab/></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
       "<w:r><w:br/><w:sym w:char=\"F020\"/></w:r><w:r><w:t>y</w:t></w:r></w:p>",
       {}},
      {"breaks of every type come back, a plain one too",
       "<w:p><w:r><w:br/><w:t>x</w:t></w:r><w:r><w:br/></w:r><w:r><w:br w:type=\"page\"/></w:r>"
       "<w:r><w:br w:type=\"column\"/></w:r><w:r><w:br w:type=\"textWrapping\" w:clear=\"all\"/></w:r>"
       "<w:r><w:br w:clear=\"left\"/></w:r></w:p>",
       "=",
       {}},
      {"blanks at an end keep xml:space",
       "<w:p><w:r><w:t xml:space=\"preserve\"> x</w:t></w:r><w:r><w:t>\ty</w:t></w:r></w:p>",
       "=",
       {}},
      {"w:bdo is no deletion",
       "<w:p><w:bdo w:val=\"rtl\"><w:r><w:t>x</w:t></w:r></w:bdo></w:p>",
       "<w:p/>",
       {"Unknown Element \"bdo\""}},
      {"a check box field; plain on/off elements are written with their value",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Check1\"/><w:checkBox>"
       "<w:sizeAuto/><w:default w:val=\"0\"/></w:checkBox></w:ffData></w:fldChar></w:r>"
       "<w:r><w:instrText xml:space=\"preserve\"> FORMCHECKBOX </w:instrText></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Check1\"/><w:checkBox>"
       "<w:sizeAuto w:val=\"on\"/><w:default w:val=\"0\"/></w:checkBox></w:ffData></w:fldChar></w:r>"
       "<w:r><w:instrText xml:space=\"preserve\"> FORMCHECKBOX </w:instrText></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
       {}},
      {"form field data of each kind",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"\"/><w:entryMacro w:val=\"\"/>"
       "<w:statusText w:val=\"s\"/><w:helpText w:val=\"h\"/><w:ddList><w:listEntry "
       "w:val=\"one\"/><w:listEntry w:val=\"two\"/>"
       "<w:result w:val=\"1\"/></w:ddList></w:ffData></w:fldChar></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:textInput><w:type "
       "w:val=\"number\"/><w:maxLength w:val=\"5\"/>"
       "</w:textInput></w:ffData></w:fldChar></w:r><w:r><w:fldChar "
       "w:fldCharType=\"begin\"><w:ffData><w:checkBox>"
       "<w:checked w:val=\"1\"/></w:checkBox></w:ffData></w:fldChar></w:r></w:p>",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:entryMacro w:val=\"\"/><w:helpText "
       "w:val=\"h\"/>"
       "<w:statusText w:type=\"text\" w:val=\"s\"/><w:ddList><w:result w:val=\"1\"/><w:listEntry "
       "w:val=\"one\"/>"
       "<w:listEntry w:val=\"two\"/></w:ddList></w:ffData></w:fldChar></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:textInput><w:type "
       "w:val=\"number\"/><w:maxLength w:val=\"5\"/>"
       "</w:textInput></w:ffData></w:fldChar></w:r><w:r><w:fldChar "
       "w:fldCharType=\"begin\"><w:ffData><w:checkBox>"
       "<w:checked w:val=\"1\"/></w:checkBox></w:ffData></w:fldChar></w:r></w:p>",
       {}},
      {"symbols, breaks, note and comment references",
       "<w:p><w:r><w:br w:type=\"page\"/></w:r><w:r><w:sym w:font=\"Wingdings\" w:char=\"F020\"/></w:r>"
       "<w:r><w:footnoteReference w:id=\"2\"/></w:r><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>",
       "=",
       {}},
      {"hyperlink and simple field",
       "<w:p><w:hyperlink r:id=\"rId5\" w:history=\"1\"><w:r><w:t>link</w:t></w:r></w:hyperlink>"
       "<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>",
       "=",
       {}},
      {"range markup between runs and paragraphs",
       "<w:bookmarkStart w:id=\"0\" w:name=\"top\"/><w:p><w:commentRangeStart "
       "w:id=\"1\"/><w:r><w:t>a</w:t></w:r>"
       "<w:commentRangeEnd w:id=\"1\"/><w:proofErr w:type=\"spellStart\"/><w:permStart w:id=\"7\" "
       "w:edGrp=\"everyone\"/>"
       "<w:permEnd w:id=\"7\"/></w:p><w:bookmarkEnd w:id=\"0\"/>",
       "=",
       {}},
      {"content controls keep paragraph, table, paragraph",
       "<w:sdt><w:sdtPr><w:alias w:val=\"A\"/></w:sdtPr><w:sdtContent><w:p><w:r><w:t>1</w:t></w:r></w:p>"
       "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p><w:r><w:t>2</w:t></w:r></w:p></w:sdtContent></"
       "w:sdt>",
       "=",
       {}},
      {"content control properties come back in their order, repeated ones kept",
       "<w:p><w:sdt><w:sdtPr><w:tag w:val=\"t\"/><w:alias w:val=\"a1\"/><w:alias w:val=\"a2\"/><w:picture/>"
       "<w:dataBinding w:xpath=\"/x\" w:storeItemID=\"{1}\"/><w:date w:fullDate=\"2020-05-06T00:00:00Z\">"
       "<w:dateFormat w:val=\"d.M.yyyy\"/><w:lid w:val=\"de-DE\"/><w:calendar w:val=\"gregorian\"/></w:date>"
       "<w14:checkbox><w14:checked w14:val=\"0\"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:t>run "
       "1</w:t></w:r>"
       "<w:r><w:t>run 2</w:t></w:r></w:sdtContent></w:sdt></w:p>",
       "<w:p><w:sdt><w:sdtPr><w:alias w:val=\"a1\"/><w:alias w:val=\"a2\"/>"
       "<w:dataBinding w:xpath=\"/x\" w:storeItemID=\"{1}\"/><w:tag w:val=\"t\"/><w:date "
       "w:fullDate=\"2020-05-06T00:00:00Z\">"
       "<w:dateFormat w:val=\"d.M.yyyy\"/><w:lid w:val=\"de-DE\"/><w:calendar "
       "w:val=\"gregorian\"/></w:date><w:picture/>"
       "<w14:checkbox><w14:checked w14:val=\"0\"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:t>run "
       "1</w:t></w:r>"
       "<w:r><w:t>run 2</w:t></w:r></w:sdtContent></w:sdt></w:p>",
       {}},
      {"legacy pictures keep their VML, formulas included",
       "<w:p><w:r><w:pict><v:shapetype o:spt=\"75\" coordsize=\"21600,21600\"><v:formulas><v:f eqn=\"if "
       "lineDrawn pixelLineWidth 0\"/>"
       "</v:formulas></v:shapetype><v:shape style=\"width:10pt\"><v:textbox><w:txbxContent><w:p><w:r><w:t>in "
       "box</w:t></w:r></w:p>"
       "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>",
       "=",
       {}},
  });
}

TEST(WordStory, RubySmartTagsAndCustomXmlAreReadIntoTheirClasses) {
  CheckBodies({
      {"a phonetic guide with its properties, guide and base text",
       "<w:p><w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/><w:hps w:val=\"10\"/>"
       "<w:hpsRaise w:val=\"18\"/><w:hpsBaseText w:val=\"20\"/><w:lid w:val=\"ja-JP\"/></w:rubyPr>"
       "<w:rt><w:r><w:t>kan</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>K</w:t></w:r></w:rubyBase></w:ruby></"
       "w:r></w:p>",
       "=",
       {}},
      {"a ruby read empty writes its three parts",
       "<w:p><w:r><w:ruby/></w:r></w:p>",
       "<w:p><w:r><w:ruby><w:rubyPr/><w:rt/><w:rubyBase/></w:ruby></w:r></w:p>",
       {}},
      {"smart tag with its properties around runs",
       "<w:p><w:smartTag w:uri=\"urn:s\" w:element=\"place\"><w:smartTagPr><w:attr w:name=\"n\" "
       "w:val=\"v\"/></w:smartTagPr><w:r><w:t>Paris</w:t></w:r></w:smartTag></w:p>",
       "=",
       {}},
      {"run-level custom XML keeps its markup and runs in order",
       "<w:p><w:customXml w:element=\"name\"><w:customXmlPr><w:placeholder w:val=\"[name]\"/>"
       "</w:customXmlPr><w:bookmarkStart w:id=\"1\" "
       "w:name=\"b\"/><w:r><w:t>x</w:t></w:r></w:customXml></w:p>",
       "=",
       {}},
      {"smart tags nested in one keep the runs between them in order, each tag its own",
       "<w:p><w:smartTag w:element=\"place\"><w:smartTag w:element=\"City\"><w:r><w:t>a</w:t></w:r>"
       "</w:smartTag><w:r><w:t>b</w:t></w:r><w:smartTag w:element=\"State\"><w:r><w:t>c</w:t></w:r>"
       "</w:smartTag></w:smartTag></w:p>",
       "=",
       {}},
      {"a tracked change keeps its smart tags, custom XML and content controls among its runs, each its own",
       "<w:p><w:ins w:id=\"1\" w:author=\"A\"><w:r><w:t>a</w:t></w:r><w:smartTag w:element=\"City\"><w:r>"
       "<w:t>b</w:t></w:r></w:smartTag><w:r><w:t>c</w:t></w:r><w:smartTag "
       "w:element=\"State\"><w:r><w:t>d</w:t>"
       "</w:r></w:smartTag><w:customXml w:element=\"x\"><w:r><w:t>e</w:t></w:r></w:customXml><w:customXml "
       "w:element=\"y\"><w:r><w:t>f</w:t></w:r></w:customXml><w:sdt><w:sdtContent><w:r><w:t>g</w:t></w:r>"
       "</w:sdtContent></w:sdt><w:r><w:t>h</w:t></w:r><w:sdt><w:sdtContent><w:r><w:t>i</w:t></w:r></"
       "w:sdtContent>"
       "</w:sdt></w:ins></w:p>",
       "=",
       {}},
      {"marks and nested changes of a moved-to range keep their places between the wrappers",
       "<w:p><w:moveTo w:id=\"1\" w:author=\"A\"><w:bookmarkStart w:id=\"5\" w:name=\"m\"/><w:smartTag "
       "w:element=\"place\"><w:smartTag w:element=\"City\"><w:r><w:t>a</w:t></w:r></w:smartTag><w:r><w:t>,"
       "</w:t></w:r><w:smartTag w:element=\"State\"><w:r><w:t>b</w:t></w:r></w:smartTag></w:smartTag>"
       "<w:bookmarkEnd w:id=\"5\"/><w:del w:id=\"2\" w:author=\"B\"><w:customXml w:element=\"x\"><w:r>"
       "<w:delText>c</w:delText></w:r></w:customXml><w:customXml "
       "w:element=\"y\"><w:r><w:delText>d</w:delText>"
       "</w:r></w:customXml></w:del><w:proofErr w:type=\"spellStart\"/><w:r><w:t>e</w:t></w:r><w:proofErr "
       "w:type=\"spellEnd\"/></w:moveTo></w:p>",
       "=",
       {}},
      {"block custom XML keeps paragraph, table, paragraph; a missing element is written empty",
       "<w:customXml "
       "w:uri=\"urn:c\"><w:p><w:r><w:t>1</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr>"
       "</w:tbl><w:p><w:r><w:t>2</w:t></w:r></w:p></w:customXml>",
       "<w:customXml w:uri=\"urn:c\" "
       "w:element=\"\"><w:p><w:r><w:t>1</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p/>"
       "</w:tc></w:tr></w:tbl><w:p><w:r><w:t>2</w:t></w:r></w:p></w:customXml>",
       {}},
      {"cell-level custom XML among plain cells",
       "<w:tbl><w:tr><w:tc><w:p/></w:tc><w:customXml w:element=\"c\"><w:tc><w:p/></w:tc></w:customXml>"
       "<w:tc><w:p/></w:tc></w:tr></w:tbl>",
       "=",
       {}},
      {"unknown attributes of a wrapper are reported",
       "<w:p><w:smartTag w:element=\"e\" w:foo=\"1\"><w:r><w:t>a</w:t></w:r></w:smartTag></w:p>",
       "<w:p><w:smartTag w:element=\"e\"><w:r><w:t>a</w:t></w:r></w:smartTag></w:p>",
       {"Unknown Attribute \"foo\""}},
  });
  // The wrapper's parts are where a reader of the tree looks for them.
  Story s;
  s.Load(
      DocumentXml("<w:p><w:smartTag w:element=\"place\"><w:r><w:t>Paris</w:t></w:r></w:smartTag>"
                  "<w:r><w:ruby><w:rt><w:r><w:t>g</w:t></w:r></w:rt></w:ruby></w:r></w:p>"));
  TEG_PContentList& items = s.Blocks().GetItems(0)->P()->EG_PContents();
  TCT_SmartTagRun* tag = items.GetItems(0)->EG_ContentRunContent().SmartTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->FElement, u"place");
  TCT_R* run = tag->Content().GetItems(0)->EG_ContentRunContent().Runs().GetItems(0);
  EXPECT_EQ(run->EG_RPr().T(), u"Paris");
  TCT_Ruby* ruby = items.GetItems(1)->EG_ContentRunContent().Runs().GetItems(0)->RunInnerContent()->Ruby();
  ASSERT_NE(ruby, nullptr);
  ASSERT_NE(ruby->Rt(), nullptr);
  EXPECT_EQ(ruby->Rt()->EG_RubyContent().GetItems(0)->EG_ContentRunContent().Runs().GetItems(0)->EG_RPr().T(),
            u"g");
}

TEST(WordStory, BackgroundOfAMainPartIsRead) {
  // The page background is read (the page colour comes from it); what it holds that is not known
  // is reported and passed over, and the body after it is read as usual.
  Story s;
  s.Load(std::string("<w:document xmlns:w=\"") + kNsW +
         "\"><w:background w:color=\"FF0000\"><w:foo/></w:background><w:body><w:p><w:r><w:t>kept</w:t>"
         "</w:r></w:p></w:body></w:document>");
  EXPECT_EQ(WithoutRows(s.Reported), (std::vector<std::string>{"Unknown Element \"foo\""}));
  ASSERT_NE(s.Doc.GetDocument()->Background(), nullptr);
  std::string saved = s.Save();
  EXPECT_NE(saved.find(">kept<"), std::string::npos) << saved;
  // The class itself reads and writes its four attributes.
  CheckRoundTrips(std::vector<RoundTrip>{
      {"background",
       "<w:background w:color=\"FF0000\" w:themeColor=\"accent1\" w:themeTint=\"99\"/>",
       "=",
       {}},
      {"background without a colour", "<w:background w:themeShade=\"BF\"/>", "=", {}},
      // Value classes no part places in a tree, read and written on their own.
      {"bookmark column range", "<w:bookmarkRange w:colFirst=\"1\" w:colLast=\"3\"/>", "=", {}},
      {"revision view",
       "<w:revisionView w:markup=\"0\" w:insDel=\"false\" w:inkAnnotations=\"on\"/>",
       "=",
       {}},
  });
}

TEST(WordStory, TablesKeepRowsCellsAndWhatStandsBetween) {
  CheckBodies({
      {"bookmark and permission end between rows",
       "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol "
       "w:w=\"100\"/></w:tblGrid>"
       "<w:tr><w:tc><w:p/></w:tc></w:tr><w:bookmarkStart w:id=\"3\" w:name=\"b\"/><w:permEnd w:id=\"9\"/>"
       "<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>",
       "=",
       {}},
      {"cell content controls among plain cells",
       "<w:tbl><w:tr><w:tc><w:p/></w:tc><w:sdt><w:sdtContent><w:tc><w:p/></w:tc></w:sdtContent></w:sdt>"
       "<w:tc><w:p/></w:tc></w:tr></w:tbl>",
       "=",
       {}},
      {"row-level content control and custom XML around rows",
       "<w:tbl><w:sdt><w:sdtPr><w:tag "
       "w:val=\"rows\"/></w:sdtPr><w:sdtContent><w:tr><w:tc><w:p/></w:tc></w:tr>"
       "<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:tr><w:tc><w:p/></w:tc></w:tr></w:sdtContent></w:sdt>"
       "<w:customXml w:element=\"e\"><w:tr><w:tc><w:p/></w:tc></w:tr></w:customXml></w:tbl>",
       "=",
       {}},
      {"row exceptions with their revision",
       "<w:tbl><w:tr><w:tblPrEx><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblPrExChange w:id=\"4\" "
       "w:author=\"A\">"
       "<w:tblPrEx><w:tblW w:w=\"2000\" w:type=\"dxa\"/></w:tblPrEx></w:tblPrExChange></w:tblPrEx>"
       "<w:tc><w:p/></w:tc></w:tr></w:tbl>",
       "=",
       {}},
      {"a cell holding only an unknown element is written empty and reads back so",
       "<w:tbl><w:tr><w:tc><w:bar/></w:tc></w:tr></w:tbl>",
       "<w:tbl><w:tr><w:tc/></w:tr></w:tbl>",
       {"Unknown Element \"bar\""}},
      {"nested table in a cell with cell properties",
       "<w:tbl><w:tr><w:tc><w:tcPr><w:tcW w:w=\"100\" w:type=\"dxa\"/><w:vMerge w:val=\"restart\"/></w:tcPr>"
       "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc></w:tr></"
       "w:tbl>",
       "=",
       {}},
  });
}

TEST(WordStory, RunsSplitIntoOneTextEach) {
  Story s;
  s.Load(
      DocumentXml("<w:p><w:r><w:t>a</w:t><w:t>b</w:t></w:r><w:r><w:instrText>A</w:instrText>"
                  "<w:instrText>B</w:instrText></w:r><w:r><w:t/><w:tab/><w:t>c</w:t></w:r></w:p>"));
  TCT_P* p = s.Blocks().GetItems(0)->P();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->EG_PContents().Count(), 3);
  TCT_RKivList& first = p->EG_PContents().GetItems(0)->EG_ContentRunContent().Runs();
  ASSERT_EQ(first.Count(), 2);
  EXPECT_EQ(S(first.GetItems(0)->EG_RPr().T()), "a");
  EXPECT_FALSE(first.GetItems(0)->AssignCHPX());
  EXPECT_EQ(S(first.GetItems(1)->EG_RPr().T()), "b");
  EXPECT_TRUE(first.GetItems(1)->AssignCHPX());
  // A repeated instruction text starts a run of its own: none replaces another.
  TCT_RKivList& second = p->EG_PContents().GetItems(1)->EG_ContentRunContent().Runs();
  ASSERT_EQ(second.Count(), 2);
  EXPECT_EQ(S(second.GetItems(0)->EG_RunInnerContent().InstrText()->Content()), "A");
  EXPECT_EQ(S(second.GetItems(1)->EG_RunInnerContent().InstrText()->Content()), "B");
  EXPECT_TRUE(second.GetItems(1)->AssignCHPX());
  // An empty w:t leaves the run without text, so the tab does not split it.
  TCT_RKivList& third = p->EG_PContents().GetItems(2)->EG_ContentRunContent().Runs();
  ASSERT_EQ(third.Count(), 1);
  EXPECT_NE(third.GetItems(0)->EG_RunInnerContent().Marker(rmTab), nullptr);
  EXPECT_EQ(S(third.GetItems(0)->EG_RPr().T()), "c");
}

TEST(WordStory, TrackedChangeOrderListNamesRunsAndNestedChangesInOrder) {
  Story s;
  s.Load(DocumentXml(
      "<w:p><w:ins w:id=\"3\" w:author=\"A\" w:date=\"2020-01-02T03:04:05Z\"><w:r><w:t>x</w:t></w:r>"
      "<w:del w:id=\"4\" w:author=\"B\"><w:r><w:delText>gone</w:delText></w:r></w:del>"
      "<w:r><w:t>y</w:t><w:tab/></w:r></w:ins><w:ins w:id=\"x\" w:author=\"C\" w:date=\"not a "
      "date\"/></w:p>"));
  EXPECT_TRUE(s.Reported.empty());
  TEG_RunLevelElts& level =
      s.Blocks().GetItems(0)->P()->EG_PContents().GetItems(0)->EG_ContentRunContent().EG_RunLevelElts();
  ASSERT_EQ(level.Changes(0).Count(), 1);
  TCT_RunTrackChange* ins = level.Changes(0).Items(0);
  EXPECT_EQ(ins->FId, 3);
  EXPECT_EQ(S(ins->FAuthor), "A");
  EXPECT_NE(ins->FDate, 0);
  const std::vector<TKIVBase*>& order = ins->Order();
  ASSERT_EQ(order.size(), 4u);
  auto* x = dynamic_cast<TCT_R*>(order[0]);
  auto* del = dynamic_cast<TCT_RunTrackChange*>(order[1]);
  auto* y = dynamic_cast<TCT_R*>(order[2]);
  auto* tab = dynamic_cast<TCT_R*>(order[3]);
  ASSERT_TRUE(x && del && y && tab);
  EXPECT_EQ(S(x->EG_RPr().T()), "x");
  EXPECT_EQ(del->FType, 1);
  EXPECT_EQ(S(y->EG_RPr().T()), "y");
  EXPECT_TRUE(tab->AssignCHPX());
  // A change with an id that is no number and a date that is none writes neither.
  std::string saved = s.Save();
  EXPECT_NE(saved.find("<w:ins w:author=\"C\" />"), std::string::npos) << saved;
  // The deletion stays between x and y.
  EXPECT_LT(saved.find(">x<"), saved.find(">gone<"));
  EXPECT_LT(saved.find(">gone<"), saved.find(">y<"));
  EXPECT_NE(saved.find("w:date=\"2020-01-02T03:04:05Z\""), std::string::npos) << saved;
}

TEST(WordStory, ChangeBuiltForWritingKeepsIdZeroAndOrder) {
  TDocxDocument doc;
  TCT_P* p = doc.Root()->Document()->Create_Body()->BlockContents().Add()->Create_P();
  TCT_RunTrackChange* ins = p->EG_PContents().Add()->EG_ContentRunContent().EG_RunLevelElts().AddChange(0);
  ins->FAuthor = u"Q";
  ins->EG_ContentRunContent().AddRun()->EG_RPr().SetT(u"new");
  ASSERT_EQ(ins->Order().size(), 1u);
  TMemoryStream m;
  doc.SaveToStreamOf<TCT_Document>(m);
  EXPECT_NE(m.DataString().find("<w:ins w:id=\"0\" w:author=\"Q\" >"), std::string::npos) << m.DataString();
}

TEST(WordStory, HeaderKindDecidesTheRootWritten) {
  const std::string hdr =
      std::string("<w:hdr xmlns:w=\"") + kNsW + "\"><w:p><w:r><w:t>head</w:t></w:r></w:p></w:hdr>";
  Story s;
  s.Load(hdr);
  EXPECT_TRUE(
      testing_support::XmlEqual(std::string("<w:document xmlns:w=\"") + kNsW +
                                    "\"><w:body><w:p><w:r><w:t>head</w:t></w:r></w:p></w:body></w:document>",
                                s.Save()));
  s.Doc.Root()->SetType(strdtHeader);
  EXPECT_TRUE(testing_support::XmlEqual(hdr, s.Save()));
  // A filter of another class writes nothing but the declaration.
  std::string filtered = s.Save(&typeid(TCT_Body));
  s.Doc.Root()->SetType(strdtMain);
  EXPECT_EQ(s.Save(&typeid(TCT_Body)), kDecl + "\r");
  (void)filtered;
}

TEST(WordStory, NotesAndCommentsKeepOnlyTheRootsAttributes) {
  const std::string notes =
      std::string("<w:footnotes xmlns:w=\"") + kNsW +
      "\"><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
      "<w:footnote w:id=\"1\"><w:p><w:r><w:t>note</w:t></w:r></w:p></w:footnote><w:footnote w:id=\"2\"/>"
      "</w:footnotes>";
  Story s;
  s.Load(notes);
  EXPECT_TRUE(s.Reported.empty());
  ASSERT_NE(s.Doc.GetFootnotes(), nullptr);
  ASSERT_EQ(s.Doc.GetFootnotes()->Count(), 3);
  EXPECT_EQ(s.Doc.GetFootnotes()->GetItems(0)->FType, 1);
  EXPECT_EQ(s.Doc.Root()->RootAttributes().Count(), 1);
  s.Doc.Root()->SetType(strdtFootnotes);
  std::string saved = s.Save();
  EXPECT_TRUE(testing_support::XmlEqual(notes, saved)) << saved;

  const std::string comments =
      std::string("<w:comments xmlns:w=\"") + kNsW +
      "\"><w:comment w:id=\"0\" w:author=\"Ann\" w:date=\"2021-05-06T07:08:09Z\" w:initials=\"A\">"
      "<w:p><w:r><w:t>c</w:t></w:r></w:p></w:comment><w:comment w:id=\"1\"/></w:comments>";
  Story c;
  c.Load(comments);
  ASSERT_NE(c.Doc.GetComments(), nullptr);
  EXPECT_EQ(S(c.Doc.GetComments()->GetItems(0)->FAuthor), "Ann");
  c.Doc.Root()->SetType(strdtComments);
  EXPECT_TRUE(testing_support::XmlEqual(comments, c.Save())) << c.Save();
}

TEST(WordStory, BadInputIsReportedOrRefusedWithoutLosingWhatWasRead) {
  // Tables nested past the reader's depth: a clear error, no runaway recursion.
  std::string deep;
  for (int i = 0; i < 600; ++i) deep += "<w:tbl><w:tr><w:tc>";
  Story s;
  EXPECT_ANY_THROW(s.Load(DocumentXml(deep)));
  // Unknown elements anywhere are reported and skipped; the rest is kept.
  Story u;
  u.Load(
      DocumentXml("<w:p><w:r><w:t>a</w:t></w:r><w:foo><w:r><w:t>lost</w:t></w:r></w:foo></w:p>"
                  "<w:tbl><w:tr><w:tc><w:bar/><w:p/></w:tc></w:tr></w:tbl>"));
  EXPECT_EQ(WithoutRows(u.Reported),
            (std::vector<std::string>{"Unknown Element \"foo\"", "Unknown Element \"bar\""}));
  std::string saved = u.Save();
  EXPECT_NE(saved.find("<w:t>a</w:t>"), std::string::npos);
  EXPECT_NE(saved.find("<w:tc>"), std::string::npos);
  // Alternate content: the first choice is taken, a broken block is skipped.
  Story a;
  a.Load(DocumentXml(
      "<w:p><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<mc:Choice "
      "Requires=\"w14\"><w:r><w:t>new</w:t></w:r></mc:Choice><mc:Fallback><w:r><w:t>old</w:t></w:r>"
      "</mc:Fallback></mc:AlternateContent><mc:AlternateContent "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<w:r><w:t>stray</w:t></w:r></mc:AlternateContent></w:p>"));
  std::string alt = a.Save();
  EXPECT_NE(alt.find(">new<"), std::string::npos) << alt;
  EXPECT_EQ(alt.find(">old<"), std::string::npos) << alt;
}

}  // namespace

namespace {

void Walk(const testing_support::XmlNode& n, std::map<std::string, int>& counts, std::string& flow) {
  std::string local = n.Name.substr(n.Name.find(':') + 1);
  ++counts[local];
  if (local == "t") flow += n.Text + "|";
  if (local == "tab" || local == "br" || local == "drawing" || local == "tc" || local == "p")
    flow += "<" + local + ">";
  for (const auto& c : n.Children) Walk(*c, counts, flow);
}

// The parts python3-docx wrote (make_story_fixtures.py) load without reports and come back with
// the counts Python's parser found: one run more for each child after a run's text, everything
// else as read, in the same order.
TEST(WordStory, PythonDocxPartsComeBackAsRead) {
  std::vector<std::vector<std::string>> rows = ReadTsvRows("schema/wordml/story_counts.tsv");
  ASSERT_FALSE(rows.empty()) << "run tests/data/schema/wordml/make_story_fixtures.py";
  const std::map<std::string, TST_RootDocType> kinds = {{"story_document.xml", strdtMain},
                                                        {"story_header.xml", strdtHeader},
                                                        {"story_footer.xml", strdtFooter}};
  for (const auto& [file, kind] : kinds) {
    SCOPED_TRACE(file);
    std::string xml = ReadTestFile(TestDataPath("schema/wordml/" + file));
    ASSERT_FALSE(xml.empty());
    Story s;
    s.Load(xml);
    // The drawing frame reports the graphic frame's locks and passes through a:graphic and
    // a:graphicData with a report; nothing else is unknown.
    const std::vector<std::string> known = {"Unknown Element \"cNvGraphicFramePr\"",
                                            "Unknown Element \"graphic\"", "Unknown Element \"graphicData\""};
    for (const std::string& r : WithoutRows(s.Reported))
      EXPECT_NE(std::find(known.begin(), known.end(), r), known.end()) << r;
    s.Doc.Root()->SetType(kind);
    std::string saved = s.Save();
    std::map<std::string, int> ours, theirs;
    std::string ourFlow, theirFlow;
    Walk(*testing_support::ParseXml(saved), ours, ourFlow);
    Walk(*testing_support::ParseXml(xml), theirs, theirFlow);
    EXPECT_EQ(ourFlow, theirFlow);
    for (const auto& row : rows) {
      if (row.size() < 3 || row[0] != file) continue;
      int want = std::stoi(row[2]);
      if (row[1] == "r")
        EXPECT_EQ(ours["r"], want + theirs["tab"]) << "a run with text, tab, text becomes two";
      else
        EXPECT_EQ(ours[row[1]], want) << row[1];
    }
    if (kind != strdtMain) {
      EXPECT_TRUE(testing_support::XmlEqual(xml, saved));
    }
    Story again;
    again.Load(saved);
    again.Doc.Root()->SetType(kind);
    EXPECT_EQ(again.Save(), saved);
  }
}

}  // namespace
