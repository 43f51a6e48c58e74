// ODT packages written by an independent producer (tests/data/doc/make_fixtures.sh): the reader's
// text matches what Python's zipfile and xml.etree read from the same packages.
#include <gtest/gtest.h>

#include <string>

#include "editor/log_editor.h"
#include "formats/odt/odt_reader.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/text/log_para.h"
#include "support/doc_text.h"
#include "support/model_invariants.h"
#include "support/test_data.h"

namespace quarn {
namespace {

TEST(OdtFixtures, TextMatchesAnIndependentReading) {
  for (const char* name : {"formats", "structure"}) {
    SCOPED_TRACE(name);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadODT reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath(std::string("odt/") + name + ".odt")));
    std::string reference = ReadTestFile(TestDataPath(std::string("odt/") + name + ".etree.txt"));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(testing_support::NormalizeSpace(testing_support::ListText(doc.Paras())),
              testing_support::NormalizeSpace(reference));
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

TEST(OdtFixtures, TextStylesOfTheProducerReachTheRuns) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/formats.odt")));
  ASSERT_GE(doc.Paras()->Count(), 2);
  TQuarnLogPara* p = doc.Paras()->Items(1)->AsPara();
  auto run = [&](const char16_t* AText) -> TQuarnCHPX* {
    for (int32_t i = 0; i < p->Count(); ++i)
      if (p->GetItems(i)->GetText() == AText) return p->GetItems(i)->CHPX();
    return nullptr;
  };
  ASSERT_NE(run(u"bold"), nullptr);
  EXPECT_TRUE(run(u"bold")->GetBold());
  ASSERT_NE(run(u"dark red large"), nullptr);
  EXPECT_EQ(run(u"dark red large")->GetColor(), 0x800000u);
  EXPECT_DOUBLE_EQ(run(u"dark red large")->GetSize(), 18.0);
  ASSERT_NE(run(u"underlined mono"), nullptr);
  EXPECT_EQ(run(u"underlined mono")->GetFontName(), u"DejaVu Sans Mono");
  EXPECT_EQ(run(u" words."), nullptr);
}

}  // namespace
}  // namespace quarn
