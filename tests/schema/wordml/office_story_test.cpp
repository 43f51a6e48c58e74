// The story parts an office suite wrote (make_office_story_fixtures.py): a main part with a text
// box and shapes, tracked changes, a content control, fields and a nested table; its notes and
// comments parts; and the VML fallbacks of its drawings. Each loads with only the named reports,
// is written back with the element counts Python's parser found, and reads back to the same
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "schema/wordml/picture.h"
#include "support/test_data.h"
#include "support/xml_compare.h"
#include "wordml_test_util.h"

using namespace quarn;
using namespace quarn::wordmltest;

namespace {

void Count(const testing_support::XmlNode& n, std::map<std::string, int>& counts, std::string& flow) {
  std::string local = n.Name.substr(n.Name.find(':') + 1);
  // Alternate content: the reader takes the first choice, a fallback is not read.
  if (n.Name == "mc:Fallback") return;
  ++counts[local];
  // A drawing's content belongs to the drawing frame, which reads what it knows of it (its word
  // processing shapes are not built): drawings are compared by their number.
  if (local == "drawing") return;
  if (local == "t") flow += n.Text + "|";
  if (local == "p" || local == "tc" || local == "footnote" || local == "endnote" || local == "comment")
    flow += "<" + local + ">";
  for (const auto& c : n.Children) Count(*c, counts, flow);
}

struct OfficePart {
  const char* file;
  TST_RootDocType kind;
  // What the reader reports in this part, each with the reason it is not read.
  std::vector<std::string> reports;
};

TEST(WordOfficeStory, OfficeSuiteStoryPartsComeBackAsRead) {
  std::vector<std::vector<std::string>> rows = ReadTsvRows("schema/wordml/office_story_counts.tsv");
  if (rows.empty()) GTEST_SKIP() << "run tests/data/schema/wordml/make_office_story_fixtures.py";
  const std::vector<OfficePart> parts = {
      // The drawing frame passes through a:graphic and a:graphicData with a report; its
      // word-processing shapes (the text box and the two shapes) are read, not reported.
      {"office_story_textbox_shapes_changes_nested_table.xml",
       strdtMain,
       {"Unknown Element \"graphic\"", "Unknown Element \"graphicData\""}},
      {"office_story_footnotes.xml", strdtFootnotes, {}},
      {"office_story_endnotes.xml", strdtEndnotes, {}},
      {"office_story_comments.xml", strdtComments, {}},
      // "ID" is the office suite's own attribute on its shapes, no VML.
      {"office_story_vml_fallback_pictures.xml", strdtMain, {"Unknown Attribute \"ID\""}},
  };
  for (const OfficePart& part : parts) {
    SCOPED_TRACE(part.file);
    std::string xml = ReadTestFile(TestDataPath(std::string("schema/wordml/") + part.file));
    ASSERT_FALSE(xml.empty());
    Story s;
    s.Load(xml);
    std::vector<std::string> reported = WithoutRows(s.Reported);
    std::sort(reported.begin(), reported.end());
    reported.erase(std::unique(reported.begin(), reported.end()), reported.end());
    EXPECT_EQ(reported, part.reports);
    s.Doc.Root()->SetType(part.kind);
    std::string saved = s.Save();
    std::map<std::string, int> ours, theirs;
    std::string ourFlow, theirFlow;
    Count(*testing_support::ParseXml(saved), ours, ourFlow);
    Count(*testing_support::ParseXml(xml), theirs, theirFlow);
    EXPECT_EQ(ourFlow, theirFlow);
    for (const auto& row : rows) {
      if (row.size() < 3 || row[0] != part.file) continue;
      EXPECT_EQ(ours[row[1]], std::stoi(row[2])) << row[1];
    }
    Story again;
    again.Load(saved);
    again.Doc.Root()->SetType(part.kind);
    EXPECT_EQ(again.Save(), saved);
  }
}

// The text box fallback read on its own, as a default shape is: its shape type, shape and text.
TEST(WordOfficeStory, OfficeSuiteTextBoxReadsAsAPictureOnItsOwn) {
  std::string xml = ReadTestFile(TestDataPath("schema/wordml/office_story_vml_fallback_pictures.xml"));
  if (xml.empty()) GTEST_SKIP() << "run tests/data/schema/wordml/make_office_story_fixtures.py";
  size_t start = xml.find("<w:pict>");
  size_t end = xml.find("</w:pict>");
  ASSERT_NE(end, std::string::npos);
  TCT_Picture pict(nullptr);
  TBytesStream stream(xml.substr(start, end + 9 - start));
  pict.LoadFromStream(stream);
  ASSERT_NE(pict.VML(), nullptr);
  EXPECT_NE(pict.VML()->V_Shapetype(), nullptr);
  ASSERT_NE(pict.VML()->V_ShapeStd(), nullptr);
  EXPECT_EQ(pict.VML()->V_ShapeStd()->Fw10Wrap, stw10wSquare);
  ASSERT_NE(pict.TextBox(), nullptr);
  TCT_R* run = pict.TextBox()
                   ->BlockContents()
                   .GetItems(0)
                   ->P()
                   ->EG_PContents()
                   .GetItems(0)
                   ->EG_ContentRunContent()
                   .Runs()
                   .GetItems(0);
  EXPECT_EQ(run->EG_RPr().T(), u"In the box");
}

}  // namespace
