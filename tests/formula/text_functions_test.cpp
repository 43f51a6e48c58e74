// Text worksheet functions, TEXT through the number-format masks, and both locale records.
#include <gtest/gtest.h>

#include "eval_test_util.h"

namespace quarn::test {
namespace {

// Evaluates worksheet formulas through the fixture's Calc and compares the printed result with an
// expected string, so text results carry their own double quotes while numbers, booleans and
// errors do not. Check uses EXPECT, so a wrong formula is reported by its source and the rest of
// the list still runs. Cells and format settings have to be in place before Check, because the
// formulas read them while they are evaluated.
struct TextFunctions : ::testing::Test, EvalFixture {
  void Check(std::initializer_list<FormulaCase> ACases) {
    for (const FormulaCase& c : ACases) EXPECT_EQ(Calc(c.Formula), c.Expected) << c.Formula;
  }
};

TEST_F(TextFunctions, Table) {
  // Cell indices count from zero, so 0, 0 is the A1 that the CONCATENATE range below reads.
  Cells().SetString(0, 0, u"x");
  Cells().SetError(0, 1, errNA);
  // REPT("ab",16384) would give 32,768 units, one too many, and the last SUBSTITUTE would give
  // 40,000. Replacing "aa" throughout "aaa" resumes after each match and gives "ba", but a
  // requested second occurrence may overlap the first: it starts at the second letter and gives
  // "ab".
  Check({{"CONCATENATE(\"a\",1,TRUE)", "\"a1TRUE\""},
         {"CONCATENATE(\"a\",NA(),\"b\")", "\"ab\""},
         {"CONCATENATE(A1:A3,\"!\")", "\"x!\""},
         {"LEFT(\"abc\")", "\"a\""},
         {"LEFT(\"abc\",5)", "\"abc\""},
         {"LEFT(\"abc\",-1)", "\"\""},
         {"RIGHT(\"abc\",2)", "\"bc\""},
         {"RIGHTB(\"abc\",0)", "\"\""},
         {"MID(\"abcdef\",3,2)", "\"cd\""},
         {"MID(\"abcdef\",0,2)", "\"ab\""},  // the start is clamped to 1
         {"MID(\"abc\",9,2)", "\"\""},
         {"MIDB(\"abc\",2,-1)", "\"\""},
         {"LEN(\"\")", "0"},
         {"LENB(\"abc\")", "3"},
         {"LEN(12.5)", "4"},
         {"REPT(\"ab\",3)", "\"ababab\""},
         {"REPT(\"ab\",0)", "\"\""},
         {"REPT(\"ab\",-1)", "\"\""},
         {"REPT(\"ab\",16384)", "#VALUE!"},  // above 32,767 code units
         {"LEN(REPT(\"a\",32767))", "32767"},
         {"TRIM(\"  a  b  \")", "\"a  b\""},
         {"CLEAN(\"a b\")", "\"ab\""},
         {"UPPER(\"a\u00e9z\")", "\"A\u00e9Z\""},
         {"LOWER(\"AbC\")", "\"abc\""},
         {"PROPER(\"ab cd\")", "\"ab cd\""},
         {"EXACT(\"a\",\"A\")", "FALSE"},
         {"EXACT(\"a\",\"a\")", "TRUE"},
         {"CODE(\"\")", "#VALUE!"},
         {"CODE(\"A\")", "65"},
         {"CHAR(65)", "\"A\""},
         {"REPLACE(\"abcdef\",2,3,\"X\")", "\"aXef\""},
         {"REPLACE(\"abc\",0,1,\"X\")", "#VALUE!"},
         {"REPLACEB(\"abc\",9,1,\"X\")", "\"abcX\""},
         {"SUBSTITUTE(\"aaa\",\"aa\",\"b\")", "\"ba\""},
         {"SUBSTITUTE(\"aaa\",\"aa\",\"b\",2)", "\"ab\""},
         {"SUBSTITUTE(\"abc\",\"x\",\"y\",1)", "\"abc\""},
         {"SUBSTITUTE(\"abc\",\"\",\"y\")", "\"abc\""},
         {"SUBSTITUTE(REPT(\"a\",20000),\"a\",\"bb\")", "#VALUE!"},
         {"SEARCH(\"B\",\"abc\")", "2"},
         {"FIND(\"B\",\"abc\")", "#VALUE!"},
         {"FIND(\"b\",\"abcb\",3)", "4"},
         {"SEARCH(\"a\",\"abc\",0)", "#VALUE!"},
         {"SEARCHB(\"*\",\"a*c\")", "2"},  // no wildcards
         {"FINDB(\"c\",\"abc\",9)", "#VALUE!"},
         {"VALUE(\"12\")", "12"},
         {"VALUE(\"\")", "#VALUE!"},
         {"VALUE(\"abc\")", "#VALUE!"},
         {"VALUE(\"$1,234.50\")", "1234.5"},
         {"VALUE(\"(12 $)\")", "-12"},
         {"VALUE(\"3/15/2023\")", "45000"},
         {"VALUE(NA())", "#N/A"},
         {"DOLLAR(1234.5,0)", "\"$1,234.50\""},  // the record's currency decimals
         {"DOLLAR(-2)", "\"($2.00)\""},
         {"FIXED(1234.567)", "\"1,234.57\""},
         {"FIXED(1234.567,0,FALSE)", "\"1,234.57\""},
         {"FIXED(1234.567,0,TRUE)", "\"1234.57\""},  // no_commas TRUE: no separators
         {"DOLLAR(Z9)", "#VALUE!"},                  // an empty number has no text
         {"FIXED(,2)", "#VALUE!"},
         {"PHONETIC(A1)", "#N/A"}});
}

// TEXT formats through the number-format masks (it was a stub without them).
TEST_F(TextFunctions, TextUsesTheMasks) {
  // The serial 45000 is 15 March 2023 and the fraction 0.5 is noon. The second section of "0;(0)"
  // formats negatives without a minus sign. The text "12" is converted to a number first, which
  // "x" cannot be, and a mask of 256 characters is refused.
  Check({{"TEXT(1234.5,\"#,##0.00\")", "\"1,234.50\""},
         {"TEXT(0.25,\"0%\")", "\"25%\""},
         {"TEXT(45000,\"dd/mm/yyyy\")", "\"15/03/2023\""},
         {"TEXT(0.5,\"h:mm AM/PM\")", "\"12:00 PM\""},
         {"TEXT(-5,\"0;(0)\")", "\"(5)\""},
         {"TEXT(\"12\",\"0.0\")", "\"12.0\""},
         {"TEXT(\"x\",\"0\")", "#VALUE!"},
         {"TEXT(1,REPT(\"0\",256))", "#VALUE!"}});
}

TEST_F(TextFunctions, GermanRecord) {
  const FormatSettings de = DeDeFormatSettings();
  Eval.SetSettings(&de);
  // The formula source and the mask keep their point and comma whatever the record says; the
  // record governs text that is read or produced, so #,##0.00 prints 1.234,50.
  Check({{"VALUE(\"1,5\")", "1.5"},
         {"TEXT(1234.5,\"#,##0.00\")", "\"1.234,50\""},
         {"FIXED(1234.5)", "\"1.234,50\""},
         {"LEN(1.5)", "3"}});
}

}  // namespace
}  // namespace quarn::test
