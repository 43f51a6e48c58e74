// Byte code of the encoder, worked out by hand from the token layouts: one row per formula.
#include <gtest/gtest.h>

#include <chrono>

#include "support/cpu_clock.h"
#include "base/bytes.h"
#include "formula/encoder.h"
#include "formula_test_util.h"

namespace quarn {
namespace {

using test::Compile;

// One row of the table: the formula, its byte code as readable text, the encoder's verdict and the
// error numbers in the order they were reported. Code is filled in for failing rows too, because
// tokens written before or after an error stay in the block.
struct EncodeCase {
  const char* Formula;
  const char* Code;
  bool Ok;
  std::vector<int> Errors;
};

class EncodeTable : public ::testing::TestWithParam<EncodeCase> {};

// Code, verdict and errors are checked separately, so a row that fails shows which of the three
// moved.
TEST_P(EncodeTable, ByteCode) {
  const EncodeCase& c = GetParam();
  test::Compiled r = Compile(c.Formula);
  EXPECT_EQ(r.Code, c.Code) << c.Formula;
  EXPECT_EQ(r.Ok, c.Ok) << c.Formula;
  EXPECT_EQ(r.Errors, c.Errors) << c.Formula;
}

// Code is postfix: each entry is the token byte in hex, then its operands after a colon. In 1+2*3
// the product (05) comes before the sum (03), and brackets leave a token of their own, 15. Power
// groups to the left, 2 3 07 2 07, and a leading minus (13) binds tighter than it. 82:3,4 is a
// counted call with three arguments to function 4, SUM; 81 carries the function number alone. F1
// stands for an omitted argument, and A0:1 for one space before the next token.
INSTANTIATE_TEST_SUITE_P(
    Formulas, EncodeTable,
    ::testing::Values(
        // precedence and associativity
        EncodeCase{"1+2*3", "89:1 89:2 89:3 05 03", true, {}},
        EncodeCase{"(1+2)*3", "89:1 89:2 03 15 89:3 05", true, {}},
        EncodeCase{"2^3^2", "89:2 89:3 07 89:2 07", true, {}},
        EncodeCase{"-2^2", "89:2 13 89:2 07", true, {}},
        EncodeCase{"1<>2=TRUE", "89:1 89:2 0E 1D:1 0B", true, {}},
        EncodeCase{"1>=2&\"ab\"", "89:1 89:2 8A:\"ab\" 08 0C", true, {}},
        EncodeCase{"-A1", "84:R0C0 13", true, {}}, EncodeCase{"A1%", "84:R0C0 14", true, {}},
        // functions
        EncodeCase{"SUM(1,2,3)", "89:1 89:2 89:3 82:3,4", true, {}}, EncodeCase{"SUM()", "82:0,4", true, {}},
        EncodeCase{"sum(A1:B2)", "86:R0C0:R1C1 82:1,4", true, {}},
        EncodeCase{"SIN(1)", "89:1 81:15", true, {}},
        EncodeCase{"IF(A1,,2)", "84:R0C0 F1 89:2 82:3,1", true, {}},
        EncodeCase{"MAX(1,)", "89:1 F1 82:2,7", true, {}},
        EncodeCase{"IF(,1,2)", "F1 89:1 89:2 82:3,1", true, {}},
        EncodeCase{"MYFUNC(1,2)", "89:1 89:2 F2:2,\"MYFUNC\"", true, {}},
        EncodeCase{"MYFUNC()", "F2:0,\"MYFUNC\"", true, {}},
        EncodeCase{"TaxRate", "F3:0,\"TaxRate\"", true, {}},
        EncodeCase{"LOG10(100)", "89:100 81:23", true, {}},
        EncodeCase{"EDATE(1,2)", "89:1 89:2 81:873", true, {}},
        EncodeCase{"SUM(1,SIN(2))*2", "89:1 89:2 81:15 82:2,4 89:2 05", true, {}},
        // constants
        EncodeCase{"1.5", "1F:1.5", true, {}}, EncodeCase{"3000000000", "1F:3000000000", true, {}},
        EncodeCase{"2147483647", "89:2147483647", true, {}}, EncodeCase{"7", "89:7", true, {}},
        EncodeCase{"1E3", "89:1000", true, {}}, EncodeCase{"TRUE", "1D:1", true, {}},
        EncodeCase{"\"a\"\"b\"", "8A:\"a\"b\"", true, {}},
        EncodeCase{"{1,2;3,4}", "89:1 89:2 89:3 89:4 80:2x2", true, {}},
        EncodeCase{"{1,2;3}", "89:1 89:2 89:3 80:3x2", false, {4022}},
        EncodeCase{"{}", "80:0x0", false, {4005}},
        // references
        EncodeCase{"$B$3", "84:$R2$C1", true, {}}, EncodeCase{"A:C", "86:R0C0:R1048575C2", true, {}},
        EncodeCase{"$2:5", "86:$R1C0:R4C16383", true, {}},
        EncodeCase{"XFD1048576", "84:R1048575C16383", true, {}},
        EncodeCase{"Sheet1!B2", "A2:R1C1,0", true, {}},
        EncodeCase{"'My Sheet'!A1:B2", "A6:R0C0:R1C1,0", true, {}},
        EncodeCase{"Sheet1:Sheet3!A1", "A3:R0C0,0,0", true, {}},
        EncodeCase{"Sheet1:Sheet3!A1:B2", "A7:R0C0:R1C1,0,0", true, {}},
        EncodeCase{"[Book1]Sheet1!A1", "84:R0C0", true, {}}, EncodeCase{"Sheet1!TaxRate", "83:0", true, {}},
        EncodeCase{"A1:B2 C1:D2", "86:R0C0:R1C1 86:R0C2:R1C3 0F:1", true, {}},
        EncodeCase{"A1,B1", "84:R0C0 84:R0C1 10", true, {}},
        EncodeCase{"(A1, B1)", "84:R0C0 A0:1 84:R0C1 10 15", true, {}},
        EncodeCase{"1,2", "89:1 89:2", false, {4018}},
        // a space between two operands is an intersection, which needs references on both sides
        EncodeCase{"Heading 1", "F3:0,\"Heading\" 89:1", false, {4018}},
        EncodeCase{"A1 2", "84:R0C0 89:2", false, {4018}},
        EncodeCase{"Heading A1", "F3:0,\"Heading\" 84:R0C0", false, {4018}},
        EncodeCase{"(A1) B1", "84:R0C0 15 84:R0C1 0F:1", true, {}},
        EncodeCase{"A1 + B1", "84:R0C0 A0:1 A0:1 84:R0C1 03", true, {}},
        EncodeCase{"A1:B2:C3", "86:R0C0:R1C1 84:R2C2 11", true, {}},
        // structured references end encoding quietly
        EncodeCase{"1+Table1[Col]", "89:1", true, {}},
        // malformed text
        EncodeCase{"SUM(1", "89:1 82:1,4", false, {4007}}, EncodeCase{"\"abc", "8A:\"abc\"", false, {4004}},
        EncodeCase{"1+", "89:1 03", false, {4006}}, EncodeCase{"1E", "89:1", false, {4002}},
        EncodeCase{"1e999", "89:0", false, {4017}},
        // two operands without an operator, or an operator without its operands
        EncodeCase{"1..2", "89:1 1F:0.2", false, {4006}},
        EncodeCase{"(1)(2)", "89:1 15 89:2 15", false, {4006}},
        EncodeCase{"1\"a\"", "89:1 8A:\"a\"", false, {4006}},
        EncodeCase{"SUM(1)SUM(2)", "89:1 82:1,4 89:2 82:1,4", false, {4006}},
        EncodeCase{"*3", "89:3 05", false, {4006}}, EncodeCase{"A1:", "84:R0C0 11", false, {4006}},
        // a fixed-count call with another count is emitted counted, for the evaluator to report
        EncodeCase{"ABS(-1,-2)", "89:1 13 89:2 13 82:2,24", true, {}},
        // error constants: the TXc12CellError code after 0x1C; an unknown one is malformed text
        EncodeCase{"#N/A", "1C:7", true, {}}, EncodeCase{"#div/0!+1", "1C:2 89:1 03", true, {}},
        EncodeCase{"#N/B", "", false, {4006}}));

TEST(Encoder, ExactBytesOfTextAndAbsoluteReference) {
  test::Compiled s = Compile("\"ab\"");
  // The length field is 16 bits, low byte first, and counts characters, not bytes: 2 for "ab",
  // followed by two bytes per character.
  EXPECT_EQ(s.Block, (TXLSPtgsBlock{0x8A, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00}));
  test::Compiled r = Compile("$B$3");
  // Absolute parts are flagged in the top bit of each field. Row 2 is stored in four bytes as
  // 0x80000002 and column 1 in two bytes as 0x8001, both low byte first.
  EXPECT_EQ(r.Block, (TXLSPtgsBlock{0x84, 0x02, 0x00, 0x00, 0x80, 0x01, 0x80}));
  test::Compiled f = Compile("1.5");
  ASSERT_EQ(f.Block.size(), 9u);
  EXPECT_EQ(f.Block[0], 0x1F);
  EXPECT_EQ(GetLEDouble(f.Block.data() + 1), 1.5);
}

TEST(Encoder, EmptyAndBlankFormulasProduceNothing) {
  // Blank text is refused without an error being reported, so a caller can't take an empty error
  // list as success.
  for (const char* text : {"", "   ", "\r\n"}) {
    test::Compiled c = Compile(text);
    EXPECT_FALSE(c.Ok);
    EXPECT_TRUE(c.Block.empty());
    EXPECT_TRUE(c.Errors.empty());
  }
}

TEST(Encoder, LocaleModeUsesTheRecordsSeparators) {
  const FormatSettings de = DeDeFormatSettings();
  // In German the comma is the decimal sign and the semicolon separates arguments, so this call
  // has two arguments, 1.5 and 2.
  test::Compiled c = Compile("SUM(1,5;2)", false, &de);
  EXPECT_EQ(c.Code, "1F:1.5 89:2 82:2,4");
  EXPECT_TRUE(c.Ok);
}

TEST(Encoder, FacadeResolvesEverySheetAndNameToZero) {
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  // The plain manager answers 0 for any of these sheet names, even the empty one, but -1 for a
  // table. That is why sheet references encode without a real workbook and carry sheet index 0.
  EXPECT_EQ(manager.FindBookmark(u""), 0);
  EXPECT_EQ(manager.FindBookmark(u"Sheet9"), 0);
  EXPECT_EQ(manager.FindTable(u"Table1"), -1);
  TXLSPtgsBlock b;
  EXPECT_TRUE(XLSEncodeFormula(&manager, u"'Sheet 9'!A1", b, true));
  EXPECT_EQ(XLSPtgsToText(b), "A2:R0C0,0");
}

TEST(Encoder, UnknownSheetsAndNamesOfAWorkbookWithNames) {
  // A facade that knows the sheet "Data" (index 2) and the name "Rate" (index 5) only.
  class Workbook : public TXc12Manager {
   public:
    using TXc12Manager::TXc12Manager;
    // One lookup serves sheets and defined names alike; -1 is the answer for an unknown one.
    int32_t FindBookmark(UStringView AName) const override {
      return AName == u"Data" ? 2 : AName == u"Rate" ? 5 : -1;
    }
  };
  TXLSErrorManager errors;
  Workbook book(&errors);
  TXLSPtgsBlock b;
  // The sheet in front of a name is not written out: Data!Rate becomes 83 with the name index 5,
  // while Data!A1 keeps the sheet index 2.
  EXPECT_TRUE(XLSEncodeFormula(&book, u"Data!A1+Data!Rate", b, true));
  EXPECT_EQ(XLSPtgsToText(b), "A2:R0C0,2 83:5 03");
  // The unknown sheet drops its reference token but not the rest, so the block holds a plus with a
  // single operand. It must not be evaluated after a false return.
  EXPECT_FALSE(XLSEncodeFormula(&book, u"Other!A1+1", b, true));
  EXPECT_EQ(XLSPtgsToText(b), "89:1 03");
  EXPECT_EQ(test::ErrorNumbers(errors), std::vector<int>{4016});
  // The manager gathers errors across calls. Clearing it makes the last check show that the range
  // with an unknown sheet gave one error and the unknown name none.
  errors.Clear();
  // An unknown name on a known sheet is not an encoding error: the call succeeds and stores the
  // index -1.
  EXPECT_TRUE(XLSEncodeFormula(&book, u"Data!Unknown", b, true));
  EXPECT_EQ(XLSPtgsToText(b), "83:-1");
  EXPECT_FALSE(XLSEncodeFormula(&book, u"Data:Other!A1", b, true));
  EXPECT_EQ(test::ErrorNumbers(errors), std::vector<int>{4016});
}

TEST(Encoder, QualifiedNamesWithWorkbookOrSheetRangeRaise) {
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  TXLSPtgsBlock b;
  // The message itself is checked, which EXPECT_THROW can't do; FAIL catches the case where
  // nothing is raised. A cell reference with the same [Book1] prefix encodes normally in the table
  // above.
  try {
    XLSEncodeFormula(&manager, u"[Book1]Sheet1!Name", b, true);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown workbook \"Book1\" name");
  }
  EXPECT_THROW(XLSEncodeFormula(&manager, u"S1:S2!Name", b, true), Exception);
  // The prefix [0] is accepted where [Book1] raises, and the result equals that of Sheet1!Name
  // without a prefix.
  EXPECT_TRUE(XLSEncodeFormula(&manager, u"[0]Sheet1!Name", b, true));
  EXPECT_EQ(XLSPtgsToText(b), "83:0");
}

TEST(Encoder, StopOnErrorOffRaisesForUnhandledTokens) {
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  // Tokenizer and encoder are driven by hand here because the switch sits on the encoder and has
  // to be set before Encode.
  TXLSTokenizer tokenizer(&errors);
  tokenizer.SetFormula(u"1+Table1[Col]");
  auto tokens = tokenizer.Parse();
  TXLSFormulaEncoder encoder(&manager);
  // With the default setting this formula stops quietly after 89:1 and counts as successful, as
  // the table shows; switched off, the table token raises instead.
  encoder.SetStopOnError(false);
  TXLSPtgsBlock b;
  try {
    encoder.Encode(*tokens, b, 0, 0, 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid xtt token 56");
  }
}

TEST(Encoder, PendingSpaceIsWrittenBeforeTheNextToken) {
  // A space token that the post-check left as it is travels as an attribute of the token built
  // next and is written in front of it.
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  // The list spells "2+   1" by position: the number at 1, the plus at 2, three spaces from 3 to 5
  // and the last number at 6.
  TXLSTokenList list;
  list.AddConstNumber(2, 1, 1);
  list.Add(xttOpPlus, 2);
  list.AddSpace(3, false, 3, 5);
  list.AddConstNumber(1, 6, 6);
  TXLSFormulaEncoder encoder(&manager);
  TXLSPtgsBlock b;
  // Two numbers of 5 bytes, the space token of 2 and the plus of 1 make 13. The space lands before
  // the second number, not before the plus, because the operator is written last.
  EXPECT_EQ(encoder.Encode(list, b, 0, 0, 0), 13);
  EXPECT_EQ(XLSPtgsToText(b), "89:2 A0:3 89:1 03");
}

TEST(Encoder, PrecheckTableItems) {
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  TXLSFormulaEncoder encoder(&manager);
  // Runs the check on a fresh token list from its first item; errors still collect in the shared
  // manager.
  auto check = [&](std::initializer_list<std::pair<TXLSTokenType, const char16_t*>> items) {
    TXLSTokenList list;
    for (auto [type, text] : items) list.AddStringVal(type, text, 0, 0).TokenType = type;
    int32_t i = 0;
    return encoder.PrecheckTable(list, i);
  };
  EXPECT_TRUE(check({{xttTableSpecial, u"Headers"}, {xttComma, u""}, {xttTableCol, u"A"}}));
  EXPECT_TRUE(check({{xttTableSpecial, u"Data"}, {xttComma, u""}, {xttTableSpecial, u"Totals"}}));
  errors.Clear();
  // All can't be combined with Data, an unknown item is refused, and a column may follow a special
  // item but not precede one. The list gathers the errors of these three calls, so one that
  // reported twice would show.
  EXPECT_FALSE(check({{xttTableSpecial, u"All"}, {xttComma, u""}, {xttTableSpecial, u"Data"}}));
  EXPECT_FALSE(check({{xttTableSpecial, u"Nothing"}}));
  EXPECT_FALSE(check({{xttTableCol, u"A"}, {xttComma, u""}, {xttTableSpecial, u"Data"}}));
  EXPECT_EQ(test::ErrorNumbers(errors), (std::vector<int>{4026, 4026, 4030}));
}

// --- hostile input -------------------------------------------------------------------------------

TEST(EncoderBadInput, DeepNestingIsBoundedAndReported) {
  // Each opener is repeated 10000 times without being closed, so recursion without a depth limit
  // could exhaust the stack. Only failure and some error are required here, not a particular
  // number.
  for (const char* open : {"(", "-", "SUM(", "{"}) {
    std::string f;
    for (int i = 0; i < 10000; ++i) f += open;
    f += "1";
    test::Compiled c = Compile(f);
    EXPECT_FALSE(c.Ok) << open;
    EXPECT_FALSE(c.Errors.empty()) << open;
  }
  // Here the brackets balance, so depth is the one thing left to complain about, and it must be
  // reported once rather than per level.
  std::string f(10000, '(');
  f += "1" + std::string(10000, ')');
  test::Compiled c = Compile(f);
  EXPECT_FALSE(c.Ok);
  EXPECT_EQ(c.Errors, std::vector<int>{4009});
}

TEST(EncoderBadInput, MegabyteFormulasEncodeInLinearTime) {
  const auto start = quarn::test::CpuClock::now();
  std::string sum;
  for (int i = 0; i < 250000; ++i) sum += "1+";
  sum += "1";
  test::Compiled c = Compile(sum);
  EXPECT_TRUE(c.Ok);
  // 250001 numbers take 5 bytes each and 250000 plus signs take 1 each, 1500005 bytes in all.
  EXPECT_EQ(c.Block.size(), 250001u * 5 + 250000u);
  // Names separated by characters no rule accepts: every one is a failed prefix look-ahead.
  std::string names;
  for (int i = 0; i < 200000; ++i) names += "ab@";
  test::Compiled n = Compile(names);
  EXPECT_FALSE(n.Ok);
  const double seconds = std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count();
  // The limit covers both formulas together. It is wide enough to let a slow machine pass, yet
  // work growing with the square of the length would be likely to exceed it.
  EXPECT_LT(seconds, 30.0);
}

TEST(EncoderBadInput, OversizedFieldsAreReportedNotWrapped) {
  // A text constant longer than its 16-bit length field.
  test::Compiled s = Compile("\"" + std::string(70000, 'x') + "\"");
  EXPECT_FALSE(s.Ok);
  EXPECT_EQ(s.Errors, std::vector<int>{4015});
  // The text is cut at 65535 characters, the most the field can express. The token then measures 3
  // bytes of header plus 131070 of text, so its stored length still agrees with its data.
  EXPECT_EQ(XLSPtgsTokenSize(s.Block.data(), static_cast<int32_t>(s.Block.size())), 3 + 2 * 65535);
  // A megabyte of digits is a number beyond the double range; a megabyte of letters a name too
  // long for its token.
  test::Compiled digits = Compile(std::string(1000000, '9'));
  EXPECT_EQ(digits.Errors, std::vector<int>{4017});
  test::Compiled name = Compile(std::string(1000000, 'x'));
  EXPECT_EQ(name.Errors, std::vector<int>{4015});
  // The name is cut at the same 65535 characters, after a header of 4 bytes.
  EXPECT_EQ(name.Block.size(), 4u + 2 * 65535);
  // More arguments than the one-byte count holds.
  std::string args = "SUM(1";
  // With the first argument this makes 301, while one byte counts to 255 at most.
  for (int i = 0; i < 300; ++i) args += ",1";
  args += ")";
  test::Compiled a = Compile(args);
  EXPECT_FALSE(a.Ok);
  EXPECT_EQ(a.Errors, std::vector<int>{4019});
  // Rows beyond the sheet on the row-range path.
  test::Compiled r = Compile("0:99999999999");
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Errors, std::vector<int>{4010});
  // Row 0 doesn't exist and the other number is past the end, yet one error is reported and the
  // code still holds a valid area, limited to rows 0 to 1048575.
  EXPECT_EQ(r.Code, "86:R0C0:R1048575C16383");
}

TEST(EncoderBadInput, UnbalancedTextNeverCrashes) {
  // Every fragment must fail and also leave an error, unlike blank text, which fails silently. The
  // exact numbers are left open, so error wording and choice can change without touching this
  // list.
  for (const char* f :
       {")))", "(((", "\"\"\"",  "'''",  "{{{",     "}}}",  "[[[",  "]]]",  "!!!", "::", ",,,",
        ";;;", "$$",  "Sheet1!", "'S'!", "SUM(,,,", "1+(2", "{1,2", "#REF", "1:",  "$"}) {
    test::Compiled c = Compile(f);
    EXPECT_FALSE(c.Ok) << f;
    EXPECT_FALSE(c.Errors.empty()) << f;
  }
}

}  // namespace
}  // namespace quarn
