/*
 * Checks how a criterion text such as ">=10" is split into an operator and a typed value, and how
 * two values are compared under an operator. The parser writes through op and v, which the tests
 * reuse from call to call, so whatever a call leaves untouched carries over to the next.
 * Comparison takes the tested value first and the criterion second, an order that matters for
 * wildcards and for less or greater.
 */
#include <gtest/gtest.h>

#include "formula/criteria.h"
#include "formula/formula_support.h"

namespace quarn {
namespace {

TXLSVarValue Num(double v) {
  TXLSVarValue x;
  x.ValType = xfvtFloat;
  x.vFloat = v;
  return x;
}
TXLSVarValue Str(const char16_t* s) {
  TXLSVarValue x;
  x.ValType = xfvtString;
  x.vStr = s;
  return x;
}

TEST(Criteria, ConditionText) {
  TXLSDbCondOperator op = xdcoNone;
  TXLSVarValue v;
  ASSERT_TRUE(ConditionStrToVarValue(u">=10", op, v));
  EXPECT_EQ(op, xdcoGE);
  EXPECT_EQ(v.ValType, xfvtFloat);
  EXPECT_EQ(v.vFloat, 10);
  ASSERT_TRUE(ConditionStrToVarValue(u"<>abc", op, v));
  EXPECT_EQ(op, xdcoNE);
  EXPECT_EQ(v.ValType, xfvtString);
  EXPECT_EQ(v.vStr, u"abc");
  ASSERT_TRUE(ConditionStrToVarValue(u"=#N/A", op, v));
  EXPECT_EQ(op, xdcoEQ);
  EXPECT_EQ(v.ValType, xfvtError);
  EXPECT_EQ(v.vBoolErr, errNA);
  ASSERT_TRUE(ConditionStrToVarValue(u"<TRUE", op, v));
  EXPECT_EQ(op, xdcoLT);
  EXPECT_EQ(v.ValType, xfvtBoolean);
  EXPECT_EQ(v.vBoolErr, 1);
  ASSERT_TRUE(ConditionStrToVarValue(u"=true", op, v));
  EXPECT_EQ(v.ValType, xfvtString);  // upper case only
  // Values set beforehand show what the parser leaves alone: plain text without an operator
  // returns false and changes neither, while the bare number 5 returns true and keeps xdcoGT.
  op = xdcoGT;
  v = TXLSVarValue();
  EXPECT_FALSE(ConditionStrToVarValue(u"abc", op, v));
  EXPECT_EQ(op, xdcoGT);
  EXPECT_EQ(v.ValType, xfvtUnknown);
  ASSERT_TRUE(ConditionStrToVarValue(u"5", op, v));
  EXPECT_EQ(op, xdcoGT);
  EXPECT_EQ(v.vFloat, 5);
  // An unknown "#" text leaves the value as it was.
  v = Num(3);
  ASSERT_TRUE(ConditionStrToVarValue(u"=#FOO", op, v));
  EXPECT_EQ(v.ValType, xfvtFloat);
  EXPECT_EQ(v.vFloat, 3);
}

TEST(Criteria, ValuesFollowTheLocaleRecord) {
  const FormatSettings de = DeDeFormatSettings();
  TXLSDbCondOperator op = xdcoNone;
  TXLSVarValue v;
  // With the German record the comma is the decimal sign, so 1,5 is read as 1.5, and a date text
  // becomes its serial as a float.
  ASSERT_TRUE(ConditionStrToVarValue(u">1,5", op, v, de));
  EXPECT_EQ(v.vFloat, 1.5);
  ASSERT_TRUE(ConditionStrToVarValue(u"<31.12.2020", op, v, de));
  EXPECT_EQ(v.ValType, xfvtFloat);
  EXPECT_EQ(v.vFloat, EncodeDate(2020, 12, 31));
  ASSERT_TRUE(ConditionStrToVarValue(u"<12/31/2020", op, v, EnUsFormatSettings()));
  EXPECT_EQ(v.vFloat, EncodeDate(2020, 12, 31));
}

TEST(Criteria, Compare) {
  // Text equality ignores case and reads the second operand as a mask, so a* matches Apple.
  EXPECT_TRUE(CompareVarValue(Str(u"Apple"), Str(u"a*"), xdcoEQ));
  EXPECT_TRUE(CompareVarValue(Str(u"apple"), Str(u"APPLE"), xdcoLE));
  EXPECT_FALSE(CompareVarValue(Str(u"apple"), Str(u"APPLE"), xdcoNE));
  EXPECT_TRUE(CompareVarValue(Str(u"b"), Str(u"A"), xdcoGT));
  EXPECT_FALSE(CompareVarValue(Num(1), Str(u"1"), xdcoEQ));
  EXPECT_TRUE(CompareVarValue(Num(1), Num(2), xdcoLT));
  EXPECT_TRUE(CompareVarValue(Num(2), Num(2), xdcoGE));
  EXPECT_FALSE(CompareVarValue(Num(2), Num(2), xdcoNE));
  // Without an operator the comparison passes, even for 2 against 3.
  EXPECT_TRUE(CompareVarValue(Num(2), Num(3), xdcoNone));
  TXLSVarValue f, t;
  f.ValType = t.ValType = xfvtBoolean;
  t.vBoolErr = 1;
  EXPECT_TRUE(CompareVarValue(f, t, xdcoLT));
  // Two values of unset type pass here, whereas CompareFVValue refuses them in the next test.
  EXPECT_TRUE(CompareVarValue(TXLSVarValue(), TXLSVarValue(), xdcoGT));
  EXPECT_THROW(CompareVarValue(Str(u"a"), Str(u"[a"), xdcoEQ), EMaskException);
}

TEST(Criteria, FormulaValues) {
  TXLSFormulaValue a, b;
  a.ValType = b.ValType = xfvtFloat;
  a.vFloat = 1;
  b.vFloat = 2;
  EXPECT_TRUE(CompareFVValue(a, b, xdcoLT));
  a.RefType = xfrtRef;
  EXPECT_TRUE(CompareFVValue(a, b, xdcoLT));
  // An area operand fails although 1 is below 2, while xfrtRef is compared by its value.
  a.RefType = xfrtArea;
  EXPECT_FALSE(CompareFVValue(a, b, xdcoLT));
  a.RefType = xfrtNone;
  a.ValType = xfvtUnknown;
  EXPECT_FALSE(CompareFVValue(a, a, xdcoEQ));
}

}  // namespace
}  // namespace quarn
