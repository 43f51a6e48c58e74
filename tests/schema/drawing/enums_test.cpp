// The DrawingML enumerations and the name table against the standard's value lists, the
// look-ups readers use, and the adjustable-value unions.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/exception.h"
#include "schema/drawing/enums.h"
#include "schema/drawing/frame.h"
#include "support/test_data.h"

using namespace quarn;

namespace {

// The values of a reference list (comment lines start with '#'); tab-separated pairs for
// the alias list.
std::vector<std::vector<std::string>> ReadRef(const std::string& name) {
  return ReadTsvRows("schema/drawing/ecma/" + name);
}

std::vector<std::string> Values(TKivEnumValues values) {
  std::vector<std::string> out;
  for (const char16_t* v : values) out.push_back(S(v));
  return out;
}

}  // namespace

TEST(DrawingEnums, ValueArraysAreTheStandardsListsInSchemaOrder) {
  struct Case {
    const char* file;
    TKivEnumValues values;
  };
  const Case cases[] = {
      {"dml_preset_color_values.txt", StrTST_PresetColorVal},
      {"dml_system_color_values.txt", StrTST_SystemColorVal},
      {"dml_preset_pattern_values.txt", StrTST_PresetPatternVal},
      {"dml_shape_types.txt", StrTST_ShapeType},
      {"dml_text_shape_types.txt", StrTST_TextShapeType},
      {"dml_preset_camera_types.txt", StrTST_PresetCameraType},
      {"dml_light_rig_types.txt", StrTST_LightRigType},
      {"dml_text_autonumber_schemes.txt", StrTST_TextAutonumberScheme},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> expected;
    for (const auto& row : ReadRef(c.file)) expected.push_back(row[0]);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Values(c.values), expected);
  }
}

TEST(DrawingEnums, NameTableHoldsEveryNameOnceWithItsOrdinal) {
  std::span<const TKivEnumName> names = G_KIV_DrawingEnumsNames();
  EXPECT_EQ(names.size(), 930u);
  EXPECT_EQ(G_KIV_DrawingEnums().Count(), 930);  // no two names differ only in case
  // Every enumeration's names come in ordinal order and find their own ordinal.
  for (const TKivEnumName& n : names) {
    int32_t ordinal = -1;
    ASSERT_TRUE(G_KIV_DrawingEnums().Find(n.Name, ordinal)) << S(n.Name);
    EXPECT_EQ(ordinal, n.Ordinal) << S(n.Name);
  }
  // The name rule, the trailing 1 of a repeated name, the lower-case spreadsheet names.
  const std::map<std::u16string, int32_t> samples = {
      {u"stscvBg1", 0},       {u"stscv3dDkShadow", 21}, {u"sttatCtr", 1},        {u"sttatCtr1", 1},
      {u"sttatDist1", 4},     {u"sttatDist", 5},        {u"stpmtSoftmetal", 14}, {u"steatwoCell", 0},
      {u"stbiuTrillions", 8}, {u"STSCVBG2", 2},
  };
  for (const auto& [name, ordinal] : samples) EXPECT_EQ(StrToEnumStrict(name), ordinal) << S(name);
  EXPECT_EQ(stscvBg1, 0);
  EXPECT_EQ(sttatDist1, 4);
  EXPECT_EQ(sttstSngStrike, 1);
}

TEST(DrawingEnums, StrictLookUpRaisesForAnUnregisteredName) {
  try {
    StrToEnumStrict(u"stbcPrintx");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(S(e.Message()), "Can not find enum \"stbcPrintx\"");
  }
  EXPECT_THROW(StrToEnumStrict(u"stbc"), Exception);  // an empty value looks up the prefix alone
}

TEST(DrawingEnums, ReadersLookValuesUpInTheirOwnTypeIgnoringCase) {
  struct Case {
    const TKivEnumType* type;
    const char16_t* value;
    int32_t ordinal;
  };
  const Case cases[] = {
      {&KivEnumType_BlipCompression, u"print", 2},
      {&KivEnumType_BlipCompression, u"PRINT", 2},
      {&KivEnumType_BlipCompression, u"Print", 2},
      {&KivEnumType_TextAnchoringType, u"dist", 4},
      {&KivEnumType_TextAlignType, u"dist", 5},
      // Values of the other type under a shared prefix are no values of this one.
      {&KivEnumType_SchemeColorVal, u"window", -1},
      {&KivEnumType_SystemColorVal, u"window", 5},
      {&KivEnumType_TextStrikeType, u"textPlain", -1},
      {&KivEnumType_TextStrikeType, u"sngStrike", 1},
      {&KivEnumType_PresetMaterialType, u"softMetal", 14},
      // Later editions' spelled-out preset colours read as the 1st edition's value.
      {&KivEnumType_PresetColorVal, u"darkBlue", 21},
      {&KivEnumType_PresetColorVal, u"GREY", 50},
      {&KivEnumType_PresetColorVal, u"dkBlue", 21},
      {&KivEnumType_PresetColorVal, u"", -1},
      {&KivEnumType_PresetColorVal, u" dkBlue\n", 21},  // a token: surrounding blanks do not count
      {&KivEnumType_PresetColorVal, u"dk Blue", -1},
      {&KivEnumType_PresetColorVal, u"  ", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type->Find(c.value), c.ordinal) << S(c.value);
  EXPECT_EQ(S(StrTST_PresetColorVal[21]), "dkBlue");
  EXPECT_EQ(S(StrTST_PresetColorVal[50]), "gray");
}

TEST(DrawingEnums, EveryAliasOfTheReferenceListReadsAsItsFirstEditionValue) {
  auto rows = ReadRef("dml_preset_color_aliases.txt");
  ASSERT_EQ(rows.size(), 50u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u);
    int32_t o = KivEnumType_PresetColorVal.Find(U(row[0]));
    ASSERT_GE(o, 0) << row[0];
    EXPECT_EQ(S(StrTST_PresetColorVal[o]), row[1]);
  }
}

TEST(DrawingUnions, ReadAndWriteIntegerOrGuideName) {
  struct Case {
    const char16_t* text;
    int32_t nVal, val1;
    const char* val2;
    const char* written;
  };
  const Case cases[] = {
      {u"-12700", 0, -12700, "", "-12700"},
      {u"adj1", 1, 0, "adj1", "adj1"},
      {u"", -1, 0, "", ""},                                  // changes nothing
      {u"99999999999", 1, 0, "99999999999", "99999999999"},  // no 32-bit integer: a name
      {u"5400000", 0, 5400000, "", "5400000"},
  };
  for (const Case& c : cases) {
    TST_AdjCoordinate u;
    ReadUnionTST_AdjCoordinate(c.text, u);
    EXPECT_EQ(u.nVal, c.nVal) << S(c.text);
    EXPECT_EQ(u.Val1, c.val1);
    EXPECT_EQ(S(u.Val2), c.val2);
    EXPECT_EQ(S(WriteUnionTST_AdjCoordinate(u)), c.written);
    TST_AdjAngle a;
    ReadUnionTST_AdjAngle(c.text, a);
    EXPECT_EQ(S(WriteUnionTST_AdjAngle(a)), c.written);
  }
}

namespace {

// A class with union attributes as generated tables declare them: x required, ang optional.
class TUnionHolder : public TKIVBase {
 public:
  explicit TUnionHolder(TKIVDocBase* owner) : TKIVBase(owner, 0, 2) { ResetAttributes(); }
  TST_AdjCoordinate FX;
  TST_AdjAngle FAng;
  const TKivAttrTable* AttrTable() const override {
    static constexpr TKivAttrDef defs[] = {
        {"x", kakCodec, true, 0, {}, {}, nullptr, &KivCodec_AdjCoordinate},
        {"ang", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_AdjAngle},
    };
    static constexpr TKivAttrTable table{defs, kkkLocalName};
    return &table;
  }
  void* AttrField(int32_t i) override { return i == 0 ? static_cast<void*>(&FX) : i == 1 ? &FAng : nullptr; }
  int32_t CheckAssigned() override { return FinishCheckAssigned(0); }
};

std::string Attributes(TKIVBase& b) {
  TKivWriteXML w;
  TMemoryStream m;
  w.SaveToStream(m);
  b.CheckAssigned();
  b.WriteAttributes(w);
  w.SimpleTag(u"e");
  std::string s = m.DataString();
  return s.substr(s.find("<e"));
}

}  // namespace

TEST(DrawingUnions, AttributeTablesReadAndWriteUnionFields) {
  TUnionHolder h(nullptr);
  EXPECT_EQ(h.FX.nVal, -1);
  // A required union never set is written with an empty value, an optional one not at all.
  EXPECT_EQ(Attributes(h), "<e x=\"\" />\r");
  TKivXMLAttributeList a;
  a.Add(u"x", u"adj2");
  a.Add(u"ang", u"-60000");
  h.AssignAttributes(a);
  EXPECT_EQ(h.FX.nVal, 1);
  EXPECT_EQ(h.FAng.Val1, -60000);
  EXPECT_EQ(Attributes(h), "<e x=\"adj2\" ang=\"-60000\" />\r");
  h.Clear();
  EXPECT_EQ(h.FAng.nVal, -1);
}
