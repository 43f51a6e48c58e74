// Token streams of the tokenizer, shown through the dump lines.
#include <gtest/gtest.h>

#include "formula/tokenizer.h"
#include "formula_test_util.h"

namespace quarn {
namespace {

// Turns formula strings into token lists and compares the printed list and the reported error
// numbers with what is expected. Scan builds a new error manager and tokenizer for each formula,
// so no state passes between cases, and applies settings and modes before SetFormula and Parse.
// One parameterised table covers streams without errors and another the first error of faulty
// input. Tests that need positions, stored values or message texts drive the tokenizer or a token
// list directly.
struct Scanned {
  std::string Dump;
  std::vector<int> Errors;
};

Scanned Scan(const std::string& AFormula, bool AStrict = true, const FormatSettings* AFS = nullptr,
             bool AR1C1 = false) {
  // The tokenizer is given this object's address, so it is declared first and therefore destroyed
  // last.
  TXLSErrorManager errors;
  TXLSTokenizer t(&errors);
  // A null AFS leaves the tokenizer on the settings it was constructed with.
  if (AFS) t.SetFormatSettings(*AFS);
  t.SetStrictMode(AStrict);
  t.SetR1C1Mode(AR1C1);
  t.SetFormula(U(AFormula));
  auto list = t.Parse();
  return {list ? test::DumpTokens(*list) : "<none>", test::ErrorNumbers(errors)};
}

struct TokenCase {
  const char* Formula;
  const char* Dump;
};

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, Stream) {
  Scanned s = Scan(GetParam().Formula);
  // Dump is a std::string, so this compares characters and not pointers.
  EXPECT_EQ(s.Dump, GetParam().Dump) << GetParam().Formula;
  EXPECT_TRUE(s.Errors.empty()) << GetParam().Formula;
}

// Column XFD and row 1048576 are the last ones; one step beyond either, the text is read as a
// name. A space between two ranges is the intersection operator, while spaces around + stay
// whitespace tokens carrying their count. A minus with no operand before it becomes u-, so 1--2
// holds one binary and one unary minus. Lower-case true is a name, but TRUEX splits into a boolean
// and a name.
INSTANTIATE_TEST_SUITE_P(
    Formulas, TokenTable,
    ::testing::Values(
        TokenCase{"SUM(A1:B2)", "[function] SUM( | [col] A | [row] 1 | : | [col] B | [row] 2 | )"},
        TokenCase{"$B$3", "[col] $B | [row] $3"}, TokenCase{"B1048576", "[col] B | [row] 1048576"},
        TokenCase{"B1048577", "[name] B1048577"}, TokenCase{"xfd1", "[col] XFD | [row] 1"},
        TokenCase{"XFE1", "[name] XFE1"},
        TokenCase{"A1 + B1", "[col] A | [row] 1 | [WS] \"1\" | [op] + | [WS] \"1\" | [col] B | [row] 1"},
        TokenCase{"A1:B2 C1:D2",
                  "[col] A | [row] 1 | : | [col] B | [row] 2 | [op] {Intersect} | [col] C | [row] 1 | : | "
                  "[col] D | "
                  "[row] 2"},
        TokenCase{"$10:$12", "[row] $10 | : | [row] $12"}, TokenCase{"A:$C", "[col] A | : | [col] $C"},
        TokenCase{"\"a\"\"b\"", "[const] a\"b"},
        TokenCase{"\xE2\x80\x9C"
                  "x"
                  "\xE2\x80\x9D",
                  "[const] x"},
        TokenCase{"'My Sheet'!A1", "[sheet name] My Sheet | ! | [col] A | [row] 1"},
        TokenCase{"'O''Brien'!A1", "[sheet name] O'Brien | ! | [col] A | [row] 1"},
        TokenCase{"'[Book1]S1:S3'!A1",
                  "[workbook name] Book1 | [sheet name] S1 | : | [sheet name] S3 | ! | [col] A | [row] 1"},
        TokenCase{"[Book1]Sheet1!A1", "[workbook name] Book1 | [sheet name] Sheet1 | ! | [col] A | [row] 1"},
        TokenCase{"Sheet1:Sheet3!B2",
                  "[sheet name] Sheet1 | : | [sheet name] Sheet3 | ! | [col] B | [row] 2"},
        TokenCase{"Table1[Col]", "[table] Table1 | [table col] Col | ]"},
        TokenCase{"T[[#Headers],[A]]", "[table] T | [table special] Headers | [arg sep] | [table col] A | ]"},
        TokenCase{"true", "[name] true"}, TokenCase{"TRUEX", "[bool] TRUE | [name] X"},
        TokenCase{"=1", "[op] = | [const num] 1"}, TokenCase{"-1%", "[op] u- | [const num] 1 | [op] %"},
        TokenCase{"1--2", "[const num] 1 | [op] - | [op] u- | [const num] 2"},
        TokenCase{
            "1<=2<>3>=4",
            "[const num] 1 | [op] <= | [const num] 2 | [op] <> | [const num] 3 | [op] >= | [const num] 4"},
        TokenCase{
            "{1,-2;\"a\",TRUE}",
            "[array] { | [const num] 1 | [arg sep] | [op] u- | [const num] 2 | ; | [const] a | [arg sep] | "
            "[bool] TRUE | [array] }"},
        TokenCase{"  1", "[WS] \"2\" | [const num] 1"}, TokenCase{"1.5E-3", "[const num] 0.0015"},
        TokenCase{".5", "[const num] 0.5"}, TokenCase{"12.", "[const num] 12"},
        TokenCase{"LOG10(1)", "[function] LOG10( | [const num] 1 | )"},
        TokenCase{"f.x_1()", "[function] f.x_1( | )"}, TokenCase{"\xC3\x84pfel", "[name] \xC3\x84pfel"}));

TEST(Tokenizer, LocaleAndStrictSeparators) {
  const FormatSettings de = DeDeFormatSettings();
  EXPECT_EQ(Scan("1,5", false, &de).Dump, "[const num] 1.5");
  // Strict mode keeps the comma as argument separator even though it is the German decimal
  // separator, so the same text becomes two numbers.
  EXPECT_EQ(Scan("1,5", true, &de).Dump, "[const num] 1 | [arg sep] | [const num] 5");
  // Outside strict mode the comma belongs to the number, and the semicolon separates the
  // arguments.
  EXPECT_EQ(Scan("MAX(1,5;2)", false, &de).Dump,
            "[function] MAX( | [const num] 1.5 | [arg sep] | [const num] 2 | )");
}

TEST(Tokenizer, BlankFormulaGivesNoList) {
  EXPECT_EQ(Scan("").Dump, "<none>");
  // Line breaks count as blank too, so this gives no list instead of a list of whitespace tokens.
  EXPECT_EQ(Scan(" \r\n ").Dump, "<none>");
}

TEST(Tokenizer, R1C1Mode) {
  // Brackets mark a relative offset and a bare number an absolute position, and the dump keeps
  // that difference.
  EXPECT_EQ(Scan("R[1]C2", true, nullptr, true).Dump, "[row] R[1] | [col] C2");
  EXPECT_EQ(Scan("R[-3]C[0]", true, nullptr, true).Dump, "[row] R[-3] | [col] C[0]");
  EXPECT_EQ(Scan("R[1C", true, nullptr, true).Errors.front(), 4014);
}

TEST(Tokenizer, PositionsAreOneBasedAndCoverTheToken) {
  TXLSErrorManager errors;
  TXLSTokenizer t(&errors);
  t.SetFormula(u" SUM(A10)");
  auto list = t.Parse();
  // The leading space is a token of its own at index 0, followed by SUM(, A, 10 and the closing
  // parenthesis. The count is asserted because the lines below index into the list.
  ASSERT_EQ(list->Count(), 5);
  EXPECT_EQ(list->Items(1).Pos.P1, 2);  // SUM(
  EXPECT_EQ(list->Items(1).Pos.P2, 5);
  EXPECT_EQ(list->Items(3).Pos.P1, 7);  // 10
  EXPECT_EQ(list->Items(3).Pos.P2, 8);
  // Rows are stored from zero, so the 10 in A10 is held as 9, although positions count from one.
  EXPECT_EQ(list->Items(3).vInteger, 9);
  EXPECT_EQ(list->LastTokenType(), xttRPar);
  EXPECT_EQ(list->NextTokenType(1), xttRelCol);
  // Index 5 equals the count and is the first one out of range.
  EXPECT_THROW(list->Items(5), EListError);
}

struct ErrorCase {
  const char* Formula;
  int Error;
};

class TokenErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TokenErrors, Reported) {
  Scanned s = Scan(GetParam().Formula);
  // This has to stop the test, since front() on an empty vector is undefined.
  ASSERT_FALSE(s.Errors.empty()) << GetParam().Formula;
  // Just the first error is compared; the same formula may report further ones.
  EXPECT_EQ(s.Errors.front(), GetParam().Error) << GetParam().Formula << " " << s.Dump;
}

// 1E999 is well formed but exceeds the range of a double, about 1.8E308, so it has a different
// number from the incomplete exponent 1E+. An empty array and one with a missing last element
// share 4005.
INSTANTIATE_TEST_SUITE_P(Numbers, TokenErrors,
                         ::testing::Values(ErrorCase{"1E+", 4002}, ErrorCase{".", 4003},
                                           ErrorCase{"\"abc", 4004}, ErrorCase{"{1,}", 4005},
                                           ErrorCase{"{}", 4005}, ErrorCase{"#N/B", 4006},
                                           ErrorCase{"(1", 4007}, ErrorCase{"-", 4008}, ErrorCase{"A:", 4010},
                                           ErrorCase{"$5", 4010}, ErrorCase{"''!A1", 4011},
                                           ErrorCase{"'S1:'!A1", 4011}, ErrorCase{"'[]S'!A1", 4012},
                                           ErrorCase{"'Sheet!A1", 4013}, ErrorCase{"1E999", 4017},
                                           ErrorCase{"[[[", 4006}));

TEST(Tokenizer, MissingQuoteKeepsTheRestAsText) {
  TXLSErrorManager errors;
  TXLSTokenizer t(&errors);
  t.SetFormula(u"1&\"ab+c");
  auto list = t.Parse();
  // The + after the open quote stays part of the text and is not scanned as an operator.
  EXPECT_EQ(test::DumpTokens(*list), "[const num] 1 | [op] & | [const] ab+c");
  ASSERT_EQ(errors.Text().Count(), 1);
  EXPECT_EQ(errors.Text()[0], u"Missing quote in formula: 1&\"ab+c");
}

TEST(Tokenizer, UnscannableCharacterBecomesNoneToken) {
  TXLSErrorManager errors;
  TXLSTokenizer t(&errors);
  t.SetFormula(u"#N/B");
  auto list = t.Parse();
  // The number of tokens after the # is left open; the assertion guards the access to the first.
  ASSERT_GE(list->Count(), 1);
  EXPECT_EQ(list->Items(0).TokenType, xttNone);
  EXPECT_EQ(list->Items(0).vChar, u'#');
  EXPECT_EQ(errors.Text()[0], u"Error in formula: #N/B");
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(Tokenizer, DumpLinesOfTokensNoRuleProduces) {
  // The list is filled by hand, so it can hold tokens in combinations that a scanned formula would
  // not give. Indices follow the order of the calls: the unknown # is 3 and the table special is
  // 9.
  TXLSTokenList list;
  list.AddSpace(2, false, 1, 2);
  list.Add(xttConstErrDiv0, 3);
  list.Add(xttConstErrGettingData, 4);
  list.AddUnknown(u'#', 5);
  // Like the unknown character before it, this type has no dump text of its own and prints as
  // _DUMP_ERROR_.
  list.Add(xttSpaceOp, 6);
  list.Add(xttOpISect, 7);
  list.Add(xttLSqBracket, 8);
  list.Add(xttAphostrophe, 9);
  list.AddR1C1Row(4, true, 10, 11);
  list.AddTableSpecial(u"Data", 12, 16);
  EXPECT_EQ(
      test::DumpTokens(list),
      "[space * 2] | #DIV/0! | #GETTING_DATA | _DUMP_ERROR_ | _DUMP_ERROR_ | [op] {Intersect} | [ | ' | "
      "[row] R4 | [table special] Data");
  EXPECT_EQ(list.LastTokenType(), xttTableSpecial);
  EXPECT_EQ(list.NextTokenType(-1), xttConstErrDiv0);  // the leading space is passed over
  EXPECT_EQ(list.GetAsChar(3), u'#');
  // For a space token the integer value is the number of spaces.
  EXPECT_EQ(list.GetAsInteger(0), 2);
  EXPECT_EQ(list.GetAsString(9), u"Data");
  // The argument is the number of tokens to keep, not the number to remove.
  list.Truncate(2);
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace quarn
