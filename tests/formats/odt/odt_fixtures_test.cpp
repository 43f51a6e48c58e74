// ODT packages written by an independent producer (tests/data/doc/make_fixtures.sh): the reader's
// text matches what Python's zipfile and xml.etree read from the same packages.
#include <gtest/gtest.h>

#include <string>

#include "editor/log_editor.h"
#include "formats/odt/odt_reader.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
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

}  // namespace
}  // namespace quarn
