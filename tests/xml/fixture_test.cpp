// A WordprocessingML-like fixture with the constructs the reader must not trip over: a DOCTYPE
// with an internal subset, a comment holding markup, entities, CDATA and alternate content.
#include <gtest/gtest.h>

#include <cstdlib>

#include "xml/simple_dom.h"

using namespace quarn;

namespace {
std::string DataPath(const std::string& name) {
  const char* root = std::getenv("QUARN_TEST_DATA");
  return std::string(root ? root : "data") + "/xml/" + name;
}
}  // namespace

TEST(XmlFixture, DocumentLoadsAndRoundTrips) {
  TKivSimpleDOM dom;
  dom.LoadFromFile(DataPath("document.xml"));
  ASSERT_EQ(dom.Root()->Count(), 1);
  TKivDOMNode* body = dom.Root()->Find(u"w:document/w:body", true);
  auto texts = body->FindAll(u"w:p/w:r/w:t");
  ASSERT_EQ(texts->Count(), 2);
  EXPECT_EQ(texts->Items(0)->Content(), u"Fish & chips \u20AC5");  // the DTD entity stays unexpanded
  EXPECT_EQ(S(texts->Items(1)->Content()), "a <b> & c");
  EXPECT_EQ(body->FindAll(u"mc:AlternateContent/mc:Choice/w:p")->Count(), 1);
  EXPECT_EQ(S(dom.Root()->GetItems(0)->Attributes().FindValue(u"mc:Ignorable")), "w14");

  UString saved = dom.SaveToString();
  TKivSimpleDOM again;
  again.LoadFromString(saved);
  EXPECT_EQ(again.SaveToString(), saved);
}
