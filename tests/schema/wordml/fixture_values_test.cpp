// The enumerated attributes a document made by python3-docx holds in its styles, numbering and
// font-table parts (tests/data/schema/wordml, listed by make_fixtures.py with Python's own XML
// parser): each is read through its type and written back, and none may be unknown or change.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "schema/wordml/enumerations.h"
#include "schema/wordml/frame.h"
#include "support/test_data.h"

using namespace quarn;

namespace {

struct Row {
  std::string part, element, attribute, type, value;
};

std::vector<Row> ReadRows() {
  std::vector<Row> rows;
  for (const auto& c : ReadTsvRows("schema/wordml/enumerated_values.tsv"))
    if (c.size() == 5) rows.push_back({c[0], c[1], c[2], c[3], c[4]});
  return rows;
}

// The text an attribute of the type is written with after reading value; empty when the value
// is no value of the type.
UString ThroughType(const std::string& type, const UString& value) {
  static const std::map<std::string, const TKivEnumType*> enums = {
      {"ST_Jc", &KivEnumType_Jc},
      {"ST_Shd", &KivEnumType_Shd},
      {"ST_NumberFormat", &KivEnumType_NumberFormat},
      {"ST_MultiLevelType", &KivEnumType_MultiLevelType},
      {"ST_FontFamily", &KivEnumType_FontFamily},
      {"ST_Pitch", &KivEnumType_Pitch},
      {"ST_StyleType", &KivEnumType_StyleType},
      {"ST_TblStyleOverrideType", &KivEnumType_TblStyleOverrideType},
      {"ST_LevelSuffix", &KivEnumType_LevelSuffix},
      {"ST_Underline", &KivEnumType_Underline},
      {"ST_VerticalAlignRun", &KivEnumType_VerticalAlignRun},
      {"ST_LineSpacingRule", &KivEnumType_LineSpacingRule},
      {"ST_TabJc", &KivEnumType_TabJc},
      {"ST_TabTlc", &KivEnumType_TabTlc},
      {"ST_Hint", &KivEnumType_Hint},
      {"ST_Theme", &KivEnumType_Theme},
      {"ST_ThemeColor", &KivEnumType_ThemeColor},
      {"ST_VerticalJc", &KivEnumType_VerticalJc},
      {"ST_TblWidth", &KivEnumType_TblWidth},
      {"ST_TextAlignment", &KivEnumType_TextAlignment},
      {"ST_TextDirection", &KivEnumType_TextDirection},
      {"ST_OnOff", &KivEnumType_OnOff},
      {"ST_Border", &KivEnumType_Border},
  };
  if (type == "ST_HexColor") {
    TST_HexColor c;
    ReadUnionTST_HexColor(value, c);
    return WriteUnionTST_HexColor(c);
  }
  if (type == "ST_Lang") {
    TST_Lang l;
    ReadUnionTST_Lang(value, l);
    return WriteUnionTST_Lang(l);
  }
  auto it = enums.find(type);
  if (it == enums.end()) {
    ADD_FAILURE() << "no type " << type;
    return UString();
  }
  int32_t ordinal = it->second->Find(value);
  if (ordinal < 0) return UString();
  return it->second->Values[static_cast<size_t>(ordinal)];
}

}  // namespace

TEST(WordFixtureValues, EveryEnumeratedAttributeReadsAndComesBackUnchanged) {
  std::vector<Row> rows = ReadRows();
  ASSERT_GT(rows.size(), 50u) << "run tests/data/schema/wordml/make_fixtures.py";
  std::set<std::string> types;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.part + " " + r.element + "/@" + r.attribute + " " + r.type + " \"" + r.value + "\"");
    EXPECT_EQ(S(ThroughType(r.type, U(r.value))), r.value);
    types.insert(r.type);
  }
  // The map of the fixture reaches the types whose values once read wrongly.
  for (const char* t : {"ST_FontFamily", "ST_Pitch", "ST_MultiLevelType", "ST_StyleType", "ST_Jc", "ST_Shd",
                        "ST_NumberFormat", "ST_OnOff", "ST_HexColor", "ST_Border"})
    EXPECT_TRUE(types.count(t)) << t;
}
