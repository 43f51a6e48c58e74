// Parameter lines, value checks, colour lists and the symbol tables of the template language.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "model/core/quarn_errors.h"
#include "report/report_params.h"
#include "report/report_types.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

std::string LastMessage(const TQuarnErrorManager& AErrors) {
  const TStringList& t = AErrors.Text();
  if (t.Count() == 0) return "";
  return std::to_string(t.Tag(t.Count() - 1)) + ": " + S(t[t.Count() - 1]);
}

TEST(ReportParams, ParameterLinesSplitIntoNameAndValue) {
  struct Case {
    const char16_t* Line;
    bool Ok;
    const char16_t* Name;
    const char16_t* Value;
    const char* Message;
  };
  const Case cases[] = {
      {u"-name: Orders", true, u"name", u"Orders", ""},
      {u"Name :Orders", true, u"name", u"Orders", ""},
      {u"  DataSet : a:b  ", true, u"dataset", u"a:b", ""},  // the first colon splits
      {u"; enabled: false", false, u"", u"", ""},            // a comment line
      {u"   ", false, u"", u"", ""},
      {u"-band", false, u"band", u"", ""},  // the marker line says nothing
      {u"enabled", false, u"enabled", u"", "3518: Invalid parameter \"enabled\" in band \"B\""},
      {u": value", false, u"", u"value", "3518: Invalid parameter \": value\" in band \"B\""},
      {u"maxrows:", false, u"maxrows", u"", "3518: Invalid parameter \"maxrows:\" in band \"B\""},
  };
  for (const Case& c : cases) {
    TQuarnErrorManager errors;
    UString name, value;
    EXPECT_EQ(QuarnReportGetParam(&errors, c.Line, u"B", name, value), c.Ok) << S(c.Line);
    if (c.Ok) {
      EXPECT_EQ(name, c.Name);
      EXPECT_EQ(value, c.Value);
    }
    EXPECT_EQ(LastMessage(errors), c.Message) << S(c.Line);
  }
}

TEST(ReportParams, BooleansAndIntegers) {
  TQuarnErrorManager errors;
  bool b = true;
  EXPECT_TRUE(QuarnCheckParameterBool(&errors, u"enabled", u"FALSE", b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(QuarnCheckParameterBool(&errors, u"enabled", u"yes", b));
  EXPECT_FALSE(b);  // unchanged
  EXPECT_EQ(LastMessage(errors), "3504: Invalid value for boolean parameter \"enabled\"");

  struct IntCase {
    const char16_t* Text;
    bool Ok;
    int32_t Value;
  };
  const IntCase ints[] = {{u"12", true, 12},
                          {u" -3 ", true, -3},
                          {u"2147483647", true, INT32_MAX},
                          {u"2147483648", false, 0},
                          {u"-2147483649", false, 0},
                          {u"99999999999999999999", false, 0},
                          {u"$10", false, 0},
                          {u"0x10", false, 0},
                          {u"1.5", false, 0},
                          {u"", false, 0}};
  for (const IntCase& c : ints) {
    TQuarnErrorManager e;
    int32_t v = -77;
    EXPECT_EQ(QuarnCheckParameterInt(&e, u"maxrows", c.Text, v), c.Ok) << S(c.Text);
    EXPECT_EQ(v, c.Ok ? c.Value : -77) << S(c.Text);
    EXPECT_EQ(LastMessage(e), c.Ok ? "" : "3505: Invalid value for integer parameter \"maxrows\"")
        << S(c.Text);
  }
  // Counts: negative and non-numbers count 0.
  EXPECT_EQ(QuarnParameterCount(u"3"), 3);
  EXPECT_EQ(QuarnParameterCount(u"-4"), 0);
  EXPECT_EQ(QuarnParameterCount(u"x"), 0);
  EXPECT_EQ(QuarnParameterCount(u"5000000000"), 0);
}

TEST(ReportParams, SizesAndUnits) {
  struct Case {
    const char16_t* Text;
    bool Ok;
    double Points;
    const char* Message;
  };
  const Case cases[] = {
      {u"12", true, 12, ""},
      {u"2in", true, 144, ""},
      {u"1.5cm", true, 1.5 / 2.54 * 72, ""},
      {u"10 MM", true, 10 / 25.4 * 72, ""},
      {u"2pc", true, 24, ""},
      {u"7 pt", true, 7, ""},
      {u"2 inch", true, 2, "3507: Invalid unit for parameter \"width: 2 inch\""},
      {u"wide", false, 0, "3506: Invalid value for float parameter \"width: wide\""},
      {u"1.2.3cm", false, 0, "3506: Invalid value for float parameter \"width: 1.2.3cm\""},
      {u"23in", false, 0, "3506: Invalid value for float parameter \"width: 23in\""},
      {u"22in", true, 22 * 72, ""},
      {u"1e400", false, 0, "3506: Invalid value for float parameter \"width: 1e400\""},
      {u"-5", false, 0, "3506: Invalid value for float parameter \"width: -5\""},
  };
  for (const Case& c : cases) {
    TQuarnErrorManager e;
    double v = -1;
    EXPECT_EQ(QuarnCheckParameterSize(&e, u"width", c.Text, v), c.Ok) << S(c.Text);
    if (c.Ok) {
      EXPECT_NEAR(v, c.Points, 1e-9) << S(c.Text);
    }
    EXPECT_EQ(LastMessage(e), c.Message) << S(c.Text);
  }
}

TEST(ReportParams, ColourLists) {
  struct Case {
    const char16_t* Text;
    std::vector<uint32_t> Colors;
    bool Warns;
  };
  const uint32_t none = QuarnReportNoColor;
  const Case cases[] = {
      {u"+(255,0,0)", {none, 0xFF0000}, false},
      {u"(255,128,0),(0,0,255)", {0xFF8000, 0x0000FF}, false},
      {u"(red) (0,255)", {0xFF0000, 0x00FF00}, false},
      {u"blue", {0x0000FF}, false},
      {u"(1,2,3,4)", {0}, false},
      {u"red,green", {}, true},                   // not one colour name, no numbers
      {u"(255,0,0)(256,0,0)", {0xFF0000}, true},  // the colours before the fault stay
      {u"(1,2,3,4,5)", {}, true},
      {u"(255,0,0", {}, true},  // unbalanced
      {u"255)", {}, true},
  };
  for (const Case& c : cases) {
    TQuarnErrorManager e;
    std::vector<uint32_t> colors;
    QuarnParseColorList(&e, c.Text, colors);
    EXPECT_EQ(colors, c.Colors) << S(c.Text);
    EXPECT_EQ(LastMessage(e), c.Warns ? "3512: Invalid color value \"" + S(c.Text) + "\"" : "") << S(c.Text);
  }
  EXPECT_EQ(QuarnColorListText({0xFF8000, 0x0000FF}), u"(255,128,0),(0,0,255)");
}

TEST(ReportParams, LongColourListsParseInLinearTime) {
  auto timeOf = [](int32_t AGroups, bool ABroken) {
    UString text;
    for (int32_t i = 0; i < AGroups; ++i) text += u"(1,2,3)";
    if (ABroken) text += u"(9,9";
    TQuarnErrorManager e;
    std::vector<uint32_t> colors;
    const auto t0 = std::chrono::steady_clock::now();
    QuarnParseColorList(&e, text, colors);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(colors.size(), static_cast<size_t>(AGroups));
    EXPECT_EQ(e.WarningCount(), ABroken ? 1 : 0);
    return s;
  };
  timeOf(10000, true);
  // The best of three runs each: a busy machine slows single runs, never all of them.
  auto best = [&](int32_t AGroups) {
    double t = timeOf(AGroups, false);
    for (int i = 0; i < 2; ++i) t = std::min(t, timeOf(AGroups, false));
    return t;
  };
  // Twenty times the groups: linear parsing takes about 20x the time, quadratic 400x. The bound
  // sits far from both, because a loaded machine can stretch one size's best run several-fold.
  const double small = std::max(best(10000), 1e-4);
  const double large = best(200000);
  EXPECT_LT(large, small * 120);
}

TEST(ReportParams, SymbolTablesLookUpIgnoringCase) {
  EXPECT_EQ(QuarnBandSymbol(u"PageBreaks"), arpiPageBreaks);
  EXPECT_EQ(QuarnBandSymbol(u"onafterprint"), arpiOnAfterPrint);
  EXPECT_EQ(QuarnBandSymbol(u"mask"), arpiUnknown);  // a field parameter, not a band one
  EXPECT_EQ(QuarnFieldSymbol(u"StrikeTrough"), arpiStrikeTrough);
  EXPECT_EQ(QuarnFieldSymbol(u"strikethrough"), arpiUnknown);  // the table's spelling only
  EXPECT_EQ(QuarnFieldSymbol(u"type"), arpiType);
  EXPECT_EQ(QuarnFunctionSymbol(u"ExecuteBandLoop"), arpiExecuteBandLoop);
  EXPECT_EQ(QuarnFunctionSymbol(u"sum"), arpiUnknown);
  EXPECT_EQ(QuarnFunctionSymbol(UString(100000, u'a')), arpiUnknown);
  EXPECT_EQ(QuarnBandTypeByName(u"SubPages"), arbtSubPages);
  EXPECT_EQ(QuarnBandTypeByName(u"footer"), arbtUnknown);
}

}  // namespace
}  // namespace quarn
