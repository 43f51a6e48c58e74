#include "xml/xml_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/exception.h"
#include "base/format_settings.h"
#include "base/number_utils.h"

using namespace quarn;

namespace {

// The hash keys are shared with generated code: these values are fixed forever.
struct HashGolden {
  const char* name;
  uint32_t a, b, c, d;
};
constexpr HashGolden kGolden[] = {
    {"w:p", 289, 0x2cdd90cbu, 0x1a90d5ddu, 0x9d4c9945u},
    {"extent", 664, 0x2b8c7090u, 0x1ea471c8u, 0xa906a88au},
    {"Id", 173, 0xc7f0274bu, 0xa4a84f54u, 0x4754b858u},
    {"a:extLst", 799, 0x98bec47bu, 0xe4526257u, 0x06a864f9u},
    {"isLgl", 507, 0xdc796b05u, 0x67111c96u, 0x5e15c6eeu},
    {"lvlJc", 507, 0xf64a32e7u, 0x6384910au, 0x01a1fdf9u},
};

static_assert(KivHashA("a:t") == 271, "hash A is usable at compile time");
static_assert(KivHashA("a:hlinkClick") == 1175 && KivHashA("a:hlinkHover") == 1205);
static_assert(CalcHash_A(u"Relationship") == 1266 && CalcHash_A(u"TargetMode") == 1004);

}  // namespace

TEST(XmlHash, GoldenValuesOfAllFourHashes) {
  for (const auto& g : kGolden) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(KivHashA(g.name), g.a);
    EXPECT_EQ(KivHashB(g.name), g.b);
    EXPECT_EQ(KivHashC(g.name), g.c);
    EXPECT_EQ(KivHashD(g.name), g.d);
    // For ASCII names the code-unit forms give the same keys.
    UString u = U(g.name);
    EXPECT_EQ(CalcHash_A(u), g.a);
    EXPECT_EQ(CalcHash_B(u), g.b);
    EXPECT_EQ(CalcHash_C(u), g.c);
    EXPECT_EQ(CalcHash_D(u), g.d);
  }
  EXPECT_EQ(CalcHash_A(u"Id"), 173u);
  EXPECT_EQ(CalcHash_A(u"\u0141"), 0x41u + 0x01u);  // both bytes of the code unit
  EXPECT_EQ(CalcHash_A_P("Id"), 173u);
  EXPECT_EQ(CalcHash_A_P(nullptr), 0u);
}

TEST(XmlHash, Crc32WithoutFinalInversion) {
  EXPECT_EQ(CalcHash_CRC32(u"abc"), 0xcadbbe3du);
  EXPECT_EQ(CalcHash_CRC32(u"\u00e9"), 0xf42b4aaeu);
  EXPECT_EQ(CalcHash_CRC32(u"\u20ac"), 0xf4c22661u);  // high byte fed first
  EXPECT_EQ(CalcHash_CRC32(u""), 0xFFFFFFFFu);
}

TEST(XmlUtils, Booleans) {
  EXPECT_TRUE(XmlStrToBool(u"TRUE"));
  EXPECT_TRUE(XmlStrToBool(u"1"));
  EXPECT_TRUE(XmlStrToBool(u"t"));
  EXPECT_FALSE(XmlStrToBool(u"F"));
  try {
    XmlStrToBool(u"yes");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid boolean value \"yes\"");
  }
  EXPECT_TRUE(XmlStrToBoolDef(u"yes", true));
  EXPECT_FALSE(XmlStrToBoolDef(u"0", true));
  bool v = true;
  EXPECT_FALSE(XmlTryStrToBool(u"1", v));
  EXPECT_TRUE(v);
  EXPECT_TRUE(XmlTryStrToBool(u"False", v));
  EXPECT_FALSE(v);
  EXPECT_EQ(S(XmlStrToBoolToStr(u"TRUE")), "True");
  EXPECT_EQ(S(XmlStrToBoolToStr(u"t")), "False");
  EXPECT_EQ(S(XmlBoolToStr(true)), "1");
}

TEST(XmlUtils, FloatsIgnoreTheLocale) {
  FormatSettings saved = DefaultFormatSettings();
  SetDefaultFormatSettings(DeDeFormatSettings());
  EXPECT_DOUBLE_EQ(XmlStrToFloat(u"1.5"), 1.5);
  EXPECT_DOUBLE_EQ(XmlStrToFloat(u"-2.5E3"), -2500.0);
  EXPECT_EQ(XmlStrToFloat(u"abc"), 0.0);
  EXPECT_EQ(XmlStrToFloat(u"1,5"), 0.0);
  EXPECT_EQ(XmlStrToFloat(u" 1.5"), 0.0);  // no trimming
  double v = 7;
  EXPECT_FALSE(XmlTryStrToFloat(u"x", v));
  EXPECT_EQ(v, 7.0);
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"", 3.0), 3.0);
  EXPECT_EQ(S(XmlFloatToStr(1.5)), "1.5");
  EXPECT_EQ(S(XmlFloatToStr(0.1 + 0.2)), "0.3");
  // With decimals: no grouping, so the text reads back.
  EXPECT_EQ(S(XmlFloatToStr(1234.5, 2)), "1234.50");
  EXPECT_DOUBLE_EQ(XmlStrToFloat(XmlFloatToStr(1234567.25, 2)), 1234567.25);
  EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, u',');
  SetDefaultFormatSettings(saved);
}

TEST(XmlUtils, Integers) {
  struct Case {
    const char16_t* text;
    int32_t expected;
  } cases[] = {{u"12", 12}, {u"-7", -7}, {u"$FF", 255}, {u"2147483647", 2147483647}, {u"2147483648", -1},
               {u"", -1},   {u"1x", -1}, {u" 1", -1},   {u"-2147483648", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(XmlStrToIntDef(c.text, -1), c.expected) << S(c.text);
  uint32_t u = 0;
  EXPECT_TRUE(XmlTryStrToInt(u"-1", u));
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_FALSE(XmlTryStrToInt(u"4294967295", u));
  EXPECT_EQ(XmlStrHexToIntDef(u"#FF", 0), 255);
  EXPECT_EQ(XmlStrHexToIntDef(u"FF", 7), 7);
  EXPECT_EQ(XmlStrHexToIntDef(u"12", 0), 12);
  EXPECT_EQ(S(XmlIntToHexStr(255)), "0000FF");
  EXPECT_EQ(S(XmlIntToHexStr(-1)), "FFFFFFFF");
  EXPECT_EQ(S(XmlIntToHexStr(255, 2)), "FF");
  EXPECT_EQ(S(XmlIntToStr(-42)), "-42");
}

// Universal measures land in the unit asked for; anything off the pattern is refused.
TEST(XmlUtils, UniversalMeasures) {
  struct Case {
    const char* text;
    double perPoint;
    bool ok;
    int32_t expected;
  } cases[] = {
      {"2in", 20, true, 2880},
      {"36pt", 2, true, 72},
      {"1.5cm", 20, true, 850},
      {"12mm", 20, true, 680},
      {"3pc", 20, true, 720},
      {"3pi", 20, true, 720},
      {"-0.5in", 20, true, -720},
      {"1in", 12700, true, 914400},
      {"0pt", 2, true, 0},
      {"1e9in", 20, false, 0},
      {"99999999999in", 20, true, INT32_MAX},
      {"-99999999999in", 20, true, -INT32_MAX},
      {"in", 20, false, 0},
      {"2", 20, false, 0},
      {"2px", 20, false, 0},
      {"2 in", 20, false, 0},
      {" 2in", 20, false, 0},
      {"2.in", 20, false, 0},
      {".5in", 20, false, 0},
      {"+2in", 20, false, 0},
      {"2IN", 20, false, 0},
      {"--2in", 20, false, 0},
      {"2in ", 20, false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(XmlTryUniversalMeasure(std::string_view(c.text), c.perPoint, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.expected) << c.text;
    }
    int32_t w = 0;
    EXPECT_EQ(XmlTryUniversalMeasure(Utf8ToUtf16(c.text), c.perPoint, w), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.expected) << c.text;
    }
  }
  // A character beyond ASCII whose low byte is a unit letter is no unit.
  int32_t v = 0;
  EXPECT_FALSE(XmlTryUniversalMeasure(UStringView(u"2i\u016E"), 20, v));
}

TEST(XmlUtils, DatesAndTimes) {
  TDateTime dt = EncodeDateTime(2012, 3, 4, 5, 6, 7, 890);
  EXPECT_EQ(S(XmlDateTimeToStr(dt)), "2012-03-04T05:06:07Z");
  TDateTime v = -1;
  EXPECT_FALSE(XmlTryStrToDateTime(u"2012-02-30T00:00:00Z", v));
  EXPECT_EQ(v, -1);
  ASSERT_TRUE(XmlTryStrToDateTime(u"2012-03-04", v));
  EXPECT_DOUBLE_EQ(v, EncodeDate(2012, 3, 4));
  ASSERT_TRUE(XmlTryStrToDateTime(u"2012-03-04T05:06:07.5+02:00", v));
  EXPECT_EQ(S(XmlDateTimeToStr(v)), "2012-03-04T05:06:07Z");
  EXPECT_FALSE(XmlTryStrToDateTime(u"2012-03-04T25:00:00", v));
  EXPECT_THROW(XmlStrToTime(u"x"), Exception);
  EXPECT_THROW(XmlStrToDate(u"x"), Exception);
}

TEST(XmlUtils, TextHelpers) {
  EXPECT_EQ(S(NameOfQName(u"w:p")), "p");
  EXPECT_EQ(S(NameOfQName(u"p")), "p");
  UString t = u"a\r\n\rb\tc";
  HtmlCheckText(t);
  EXPECT_EQ(S(t), "a bc");
  EXPECT_EQ(KIVDecodeBase64("YWJj"), "abc");
  EXPECT_EQ(KIVDecodeBase64("YW Jj\r\n"), "abc");
  EXPECT_EQ(KIVDecodeBase64("YQ=="), "a");
  EXPECT_EQ(KIVDecodeBase64("YWI="), "ab");
  EXPECT_EQ(KIVDecodeBase64("Y"), "");
  EXPECT_EQ(S(OqCodepageCvtText(1252, "\x80")), "\xE2\x82\xAC");
}

TEST(XmlUtils, ErrorCollectorKeepsTheLastText) {
  TKivPErrors errors;
  int fired = 0;
  errors.SetErrorEvent([&](TKivPErrors* sender) {
    EXPECT_EQ(sender, &errors);
    ++fired;
  });
  errors.Error(xemUnknownAttribute, u"x:y", 0);
  EXPECT_EQ(S(errors.LastErrorText()), "Row 0: Unknown Attribute \"x:y\"");
  errors.Error(xemUnknownElement, u"a:b", 3);
  EXPECT_EQ(S(errors.LastErrorText()), "Row 3: Unknown Element \"a:b\"");
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(errors.Count(), 0);
}
