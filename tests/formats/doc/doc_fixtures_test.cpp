// Word 97-2003 files written by an independent producer (tests/data/doc/make_fixtures.sh): the
// reader's text matches what independent extractors read from the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/log_editor.h"
#include "formats/doc/doc_reader.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "support/doc_text.h"
#include "support/model_invariants.h"
#include "support/test_data.h"

namespace quarn {
namespace {

using testing_support::ListText;
using testing_support::NormalizeSpace;

TEST(DocFixtures, TextMatchesIndependentExtractors) {
  struct Case {
    const char* Doc;
    const char* Reference;
  } cases[] = {
      {"doc/formats.doc", "doc/formats.antiword.txt"},
      {"doc/formats.doc", "doc/formats.catdoc.txt"},
      // The extractors draw tables and field codes their own ways; the same source's ODT text
      // has the cells one per line and the link's result only.
      {"doc/structure.doc", "odt/structure.etree.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reference);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath(c.Doc)));
    std::string reference = ReadTestFile(TestDataPath(c.Reference));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(NormalizeSpace(ListText(doc.Paras())), NormalizeSpace(reference));
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

// The fuzz target's seeds from the test builder: layouts other writers produce (runs that miss or
// overlap the text, pages out of order, capitalised stream names, fast saves, sections, tracked
// changes). Each loads into a sound document with text.
TEST(DocFixtures, TheBuiltSeedsLoad) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& e : std::filesystem::directory_iterator(TestDataPath("doc/seeds")))
    seeds.push_back(e.path());
  EXPECT_GE(seeds.size(), 10u);
  for (const auto& path : seeds) {
    SCOPED_TRACE(path.filename().string());
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(path.string()));
    EXPECT_GT(doc.GetFileText().size(), 2u);
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

TEST(DocFixtures, FormatsSurviveTheRoundTripThroughTheProducer) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/formats.doc")));
  auto para = [&](int32_t i) { return doc.Paras()->Items(i)->AsPara(); };
  auto run = [&](int32_t APara, const char16_t* AText) -> TQuarnCharRun* {
    for (int32_t i = 0; i < para(APara)->Count(); ++i)
      if (para(APara)->GetItems(i)->GetText() == AText) return para(APara)->GetItems(i);
    return nullptr;
  };
  ASSERT_GE(doc.Paras()->Count(), 7);
  EXPECT_EQ(para(1)->PAPX()->GetAlignment(), oqptaCenter);
  ASSERT_NE(run(1, u"bold"), nullptr);
  EXPECT_TRUE(run(1, u"bold")->CHPX()->GetBold());
  ASSERT_NE(run(1, u"dark red large"), nullptr);
  EXPECT_DOUBLE_EQ(run(1, u"dark red large")->CHPX()->GetSize(), 18.0);
  EXPECT_EQ(run(1, u"dark red large")->CHPX()->GetColor(), 0x800000u);
  ASSERT_NE(run(1, u"underlined mono"), nullptr);
  EXPECT_EQ(run(1, u"underlined mono")->CHPX()->GetUnderline(), oqcuSingle);
  EXPECT_EQ(run(1, u"underlined mono")->CHPX()->GetFontName(), u"DejaVu Sans Mono");
  // The producer writes indents with the later modifiers (0x845E, 0x845D).
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetIndentLeft(), 72.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetIndentRight(), 36.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetSpaceBefore(), 12.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetSpaceAfter(), 6.0);
  TQuarnDocPropBorder* top = para(3)->PAPX()->GetBorderTop();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Style(), stbDouble);
  EXPECT_EQ(top->Color(), 0x112233u);
  EXPECT_EQ(para(3)->PAPX()->GetColor(), 0xFFFF00u);
  EXPECT_EQ(para(5)->PAPX()->GetAlignment(), oqptaJustify);
}

}  // namespace
}  // namespace quarn
