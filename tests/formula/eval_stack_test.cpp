// The value stack: growth, the argument protocol with its typed reads, conversions between
// value kinds and implicit intersection.
#include <functional>

#include <gtest/gtest.h>

#include "base/date_time.h"
#include "base/exception.h"
#include "eval_test_util.h"
#include "formula/value_stack.h"

namespace quarn::test {
namespace {

// Drives TValueStack directly, with no formula text, on a new store and stack for each test. A
// function call is imitated by pushing operands, passing their count to SetResult and reading them
// back with the PopRes calls, last one first; a typed read that fails leaves its error on top,
// where Top() finds it. The conversion tests instead hand a value to a GetAs call and check the
// error it reports, with errUnknown standing for no error. Tests that loop over cases clear the
// stack before each push, so nothing left by one case reaches the next.
struct StackFixture : ::testing::Test {
  TXLSErrorManager Errors;
  TXc12Manager Manager{&Errors};
  TValueStack Stack{&Manager};
  // The last two arguments are the 0-based column and row. A test that calls Clear(0, 0, 0)
  // therefore moves the evaluation cell to A1, which matters as soon as an area has to be
  // intersected.
  void SetUp() override { Stack.Clear(0, 3, 4); }  // evaluated in D5
  // Peek leaves the value in place, with level 0 as the top, so a test can look at it repeatedly
  // and go on with the same stack.
  TXLSFormulaValue Top() {
    TXLSFormulaValue v;
    Stack.Peek(0, v);
    return v;
  }
};

// Returns the message so that a test can tell which check fired, not just that one did. Exceptions
// of other types pass through and fail the test, and a call that does not throw shows up as a text
// mismatch.
std::string ExceptionText(const std::function<void()>& AFn) {
  try {
    AFn();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

TEST_F(StackFixture, GrowsBy127SlotsAndKeepsEarlierValues) {
  EXPECT_EQ(Stack.Capacity(), 0);
  // Fills the first block exactly; the push after the loop is the 128th and forces the second
  // block, 127 + 127 = 254.
  for (int i = 0; i < 127; ++i) Stack.Push(static_cast<int32_t>(i));
  EXPECT_EQ(Stack.Capacity(), 127);
  Stack.Push(127);
  EXPECT_EQ(Stack.Capacity(), 254);
  // StackSize is the index of the top slot, not a count: 128 values give 127, and an empty stack
  // gives -1.
  EXPECT_EQ(Stack.StackSize(), 127);
  // Levels count down from the top, so level 0 holds 127 and level 127 holds the 0 pushed first.
  // Integers are stored as floats, which is why vFloat is read.
  for (int level = 0; level <= 127; ++level) {
    TXLSFormulaValue v;
    Stack.Peek(level, v);
    ASSERT_EQ(v.vFloat, 127 - level);
  }
  // Clearing keeps the slots: the next evaluation allocates nothing.
  Stack.Clear(0, 0, 0);
  EXPECT_EQ(Stack.StackSize(), -1);
  EXPECT_EQ(Stack.Capacity(), 254);
}

TEST_F(StackFixture, ReadsBelowTheBottomRaise) {
  TXLSFormulaValue v;
  EXPECT_EQ(ExceptionText([&] { Stack.Pop(v); }), "Empty stack");
  EXPECT_EQ(ExceptionText([&] { Stack.PopResult(v); }), "Empty stack");
  EXPECT_EQ(ExceptionText([&] {
              Stack.DecStackPtr();
              Stack.DecStackPtr();
            }),
            "Missing operand in expression");
  // Starts from an empty stack again, so that the single operand pushed next falls short of the
  // two that SetResult asks for.
  Stack.Clear(0, 0, 0);
  Stack.Push(1.0);
  EXPECT_EQ(ExceptionText([&] { Stack.SetResult(2); }), "Empty stack");
  // The refused count of 2 left the operand usable, because a count of 1 now succeeds. The first
  // PopRes uses up that argument and the second has none left to read.
  Stack.SetResult(1);
  Stack.PopRes(v);
  EXPECT_EQ(ExceptionText([&] { Stack.PopRes(v); }), "Empty stack");
}

TEST_F(StackFixture, ArgumentsAreReadLastFirstAndTheResultReplacesTheFirst) {
  Stack.Push(9.0);  // an operand below the call
  Stack.Push(1.0);
  Stack.Push(u"two");
  Stack.Push(true);
  Stack.SetResult(3);
  // Four values put the top at index 3; taking off three arguments moves it to 0, the operand
  // below the call. The arguments stay readable above it through the PopRes calls.
  EXPECT_EQ(Stack.StackSize(), 0);
  bool b;
  UString s;
  double d;
  ASSERT_TRUE(Stack.PopResBoolean(b));
  ASSERT_TRUE(Stack.PopResStr(s, false));
  ASSERT_TRUE(Stack.PopResFloat(d));
  EXPECT_TRUE(b);
  EXPECT_EQ(s, u"two");
  EXPECT_EQ(d, 1);
  // The result goes to index 1, the slot of the first argument, so a function must finish reading
  // its arguments before it pushes.
  Stack.Push(42.0);
  EXPECT_EQ(Stack.StackSize(), 1);
  EXPECT_EQ(Describe(Top()), "42");
}

TEST_F(StackFixture, OmittedArgumentPerTypedRead) {
  struct Case {
    const char* Read;
    bool Ok;
    std::string Value;
  };
  // An omitted argument counts as 0 or FALSE, but as text it is accepted only when the caller
  // allows an empty string. The date read refuses it, in line with 0 lying below the smallest
  // accepted serial, 1.
  const Case cases[] = {{"float", true, "0"},      {"int", true, "0"},       {"bool", true, "FALSE"},
                        {"str", false, "#VALUE!"}, {"strEmptyOk", true, ""}, {"datetime", false, "#VALUE!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Read);
    Stack.Clear(0, 0, 0);
    Stack.Push();
    Stack.SetResult(1);
    const std::string read = c.Read;
    bool ok;
    std::string got;
    if (read == "float") {
      // Here and in the branches below the variable starts with something other than the expected
      // value, so a read that reports success without writing it is caught. The date branch sets
      // no text, because its case only checks the error.
      double d = -1;
      ok = Stack.PopResFloat(d);
      got = Format("%g", d);
    } else if (read == "int") {
      int32_t i = -1;
      ok = Stack.PopResInt(i);
      got = std::to_string(i);
    } else if (read == "bool") {
      bool b = true;
      ok = Stack.PopResBoolean(b);
      got = b ? "TRUE" : "FALSE";
    } else if (read == "datetime") {
      double d;
      ok = Stack.PopResDateTime(d);
    } else {
      UString s = u"x";
      ok = Stack.PopResStr(s, read == "strEmptyOk");
      got = S(s);
    }
    EXPECT_EQ(ok, c.Ok);
    if (ok) {
      EXPECT_EQ(got, c.Value);
    } else {
      EXPECT_EQ(Describe(Top()), c.Value);  // the failure's error is the call's value
    }
  }
}

TEST_F(StackFixture, CountAndDateReadsCheckTheirBounds) {
  struct Case {
    double Value;
    int32_t OkNum;
    bool Ok;
    int32_t Result;
  };
  // OkNum is the lowest value accepted and may be negative. Fractions are cut toward zero, so -2.9
  // gives -2, which passes a minimum of -5, while 0.9 fails a minimum of 1. A number too large for
  // int32_t is clamped to INT32_MAX instead of failing.
  for (const Case& c : {Case{0.9, 1, false, 0}, Case{1.7, 1, true, 1}, Case{-2.9, -5, true, -2},
                        Case{1e12, 0, true, INT32_MAX}}) {
    Stack.Clear(0, 0, 0);
    Stack.Push(c.Value);
    Stack.SetResult(1);
    int32_t i = 0;
    EXPECT_EQ(Stack.PopResPosInt(i, c.OkNum), c.Ok) << c.Value;
    if (c.Ok) {
      EXPECT_EQ(i, c.Result);
    }
  }
  for (double d : {0.0, 0.5, 2958466.0, -1.0}) {
    Stack.Clear(0, 0, 0);
    Stack.Push(d);
    Stack.SetResult(1);
    double out;
    EXPECT_FALSE(Stack.PopResDateTime(out)) << d;
    EXPECT_EQ(Describe(Top()), "#VALUE!");
  }
  // Both ends of the accepted range are inclusive; the loop above tries the values just outside
  // them.
  for (double d : {1.0, 2958465.0}) {
    Stack.Clear(0, 0, 0);
    Stack.Push(d);
    Stack.SetResult(1);
    double out;
    EXPECT_TRUE(Stack.PopResDateTime(out)) << d;
  }
}

TEST_F(StackFixture, TextToNumberConversions) {
  double d = 0;
  TXc12CellError e = errUnknown;
  EXPECT_TRUE(Stack.GetAsFloat(TXLSFormulaValue::String(u"  12.5 "), d, e));
  EXPECT_EQ(e, errUnknown);
  EXPECT_EQ(d, 12.5);
  // A date text in the short date format is a serial for GetAsFloat, but no number.
  EXPECT_TRUE(Stack.GetAsFloat(TXLSFormulaValue::String(u"3/15/2024"), d, e));
  EXPECT_EQ(e, errUnknown);
  EXPECT_EQ(d, EncodeDate(2024, 3, 15));
  EXPECT_TRUE(Stack.GetAsFloatNum(TXLSFormulaValue::String(u"3/15/2024"), d, e));
  EXPECT_EQ(e, errValue);
  // Clears the errValue of the previous call, so the next check sees what this call writes. The
  // return value is true even for text that is no number, so a caller has to look at the error as
  // well.
  e = errUnknown;
  EXPECT_TRUE(Stack.GetAsFloat(TXLSFormulaValue::String(u"abc"), d, e));
  EXPECT_EQ(e, errValue);
  // The locale record decides the decimal separator.
  const FormatSettings de = DeDeFormatSettings();
  Stack.SetSettings(&de);
  e = errUnknown;
  EXPECT_TRUE(Stack.GetAsFloat(TXLSFormulaValue::String(u"12,5"), d, e));
  EXPECT_EQ(d, 12.5);
  UString s;
  EXPECT_EQ(Stack.GetAsString(TXLSFormulaValue::Float(0.25), s), errUnknown);
  EXPECT_EQ(s, u"0,25");
  // Taken back before de goes out of scope, because Stack belongs to the fixture and outlives it.
  Stack.SetSettings(nullptr);
}

TEST_F(StackFixture, BooleanAndTextConversions) {
  struct Case {
    TXLSFormulaValue Value;
    TXc12CellError Error;
    bool Result;
  };
  // The words true and false match in any case; other text is tried as a number, where nonzero is
  // true, so "2" is true and "yes" is errValue. An error value comes back as its own error, and an
  // empty value is false.
  const Case booleans[] = {{TXLSFormulaValue::String(u"true"), errUnknown, true},
                           {TXLSFormulaValue::String(u"True"), errUnknown, true},
                           {TXLSFormulaValue::String(u"TRUE"), errUnknown, true},
                           {TXLSFormulaValue::String(u"false"), errUnknown, false},
                           {TXLSFormulaValue::String(u"yes"), errValue, false},
                           {TXLSFormulaValue::String(u"0"), errUnknown, false},
                           {TXLSFormulaValue::String(u"2"), errUnknown, true},
                           {TXLSFormulaValue::Float(-0.5), errUnknown, true},
                           {TXLSFormulaValue::Error(errNA), errNA, false},
                           {TXLSFormulaValue(), errUnknown, false}};
  for (const Case& c : booleans) {
    // Starts at the opposite of the expected result, so the conversion has to write it. After an
    // error the result is not checked.
    bool b = !c.Result;
    EXPECT_EQ(Stack.GetAsBoolean(c.Value, b), c.Error) << Describe(c.Value);
    if (c.Error == errUnknown) {
      EXPECT_EQ(b, c.Result) << Describe(c.Value);
    }
  }
  UString s;
  EXPECT_EQ(Stack.GetAsString(TXLSFormulaValue::Float(0.1), s), errUnknown);
  EXPECT_EQ(s, u"0.1");
  EXPECT_EQ(Stack.GetAsString(TXLSFormulaValue::Boolean(true), s), errUnknown);
  EXPECT_EQ(s, u"TRUE");
  // An error is both returned as the error code and written out as text, so a filled string does
  // not mean success.
  EXPECT_EQ(Stack.GetAsString(TXLSFormulaValue::Error(errDiv0), s), errDiv0);
  EXPECT_EQ(s, u"#DIV/0!");
  EXPECT_EQ(Stack.GetAsString(TXLSFormulaValue(), s), errUnknown);
  EXPECT_EQ(s, u"");
}

TEST_F(StackFixture, ImplicitIntersectionWithTheEvaluationCell) {
  struct Case {
    int32_t Col1, Row1, Col2, Row2;
    bool Ok;
    int32_t Col, Row;
  };
  // Evaluated in D5 (column 3, row 4).
  const Case cases[] = {{1, 0, 1, 9, true, 1, 4},     // B1:B10 meets B5
                        {0, 0, 3, 0, true, 3, 0},     // A1:D1 meets D1
                        {0, 0, 2, 0, false, 0, 0},    // A1:C1 ends before column D
                        {0, 0, 2, 2, false, 0, 0},    // A1:C3 is neither one column nor one row
                        {5, 9, 5, 20, false, 0, 0}};  // F10:F21 starts below row 5
  for (const Case& c : cases) {
    Stack.Clear(0, 3, 4);
    Stack.Push(c.Col1, c.Row1, c.Col2, c.Row2);
    TXLSFormulaValue area = Top();
    // Both start at the evaluation cell and hold the met cell on success. B1:B10 gives (1, 4): the
    // column comes from the area and the row from the evaluation cell.
    int32_t col = 3, row = 4;
    EXPECT_EQ(Stack.Intersect(area, col, row), c.Ok) << c.Col1 << "," << c.Row1;
    if (c.Ok) {
      EXPECT_EQ(col, c.Col);
      EXPECT_EQ(row, c.Row);
    }
    double d;
    TXc12CellError e = errUnknown;
    // GetAsFloat intersects by itself. The store is still empty here, so a met cell reads without
    // error, and only a missing intersection gives errValue.
    Stack.GetAsFloat(area, d, e);
    EXPECT_EQ(e, c.Ok ? errUnknown : errValue);
  }
  Manager.Cells().SetFloat(1, 4, 7);
  Stack.Push(1, 0, 1, 9);
  TXLSFormulaValue area = Top();
  // Turns the local copy into a reference to B5 and loads its value, 7. The stack still holds the
  // area, and GetAsFloatNum below raises on it: that call does not intersect, so an area must be
  // narrowed first.
  ASSERT_TRUE(Stack.MakeIntersect(area));
  EXPECT_EQ(Describe(area), "ref:R4C1=7");
  EXPECT_EQ(ExceptionText([&] {
              double d;
              TXc12CellError e;
              Stack.GetAsFloatNum(Top(), d, e);
            }),
            "Invalid ref type in calc formula");
}

TEST_F(StackFixture, ReferencePushesLoadCellValues) {
  TXLSCellMMU& cells = Manager.Cells();
  cells.SetString(0, 0, u"x");
  cells.SetError(1, 0, errNum, true);
  Stack.Push(0, 0);
  EXPECT_EQ(Describe(Top()), "ref:R0C0=\"x\"");
  // In the form with three arguments the column and row come last, so (0, 1, 0) is R0C1.
  Stack.Push(0, 1, 0);
  EXPECT_EQ(Describe(Top()), "ref:R0C1=#NUM!");
  Stack.Push(5, 5);
  EXPECT_TRUE(Top().Empty);
  EXPECT_EQ(Describe(Top()), "ref:R5C5=<empty>");
  // An unknown plain value becomes 0 at the end; an area stays an area.
  Stack.Push();
  TXLSFormulaValue v;
  Stack.PopResult(v);
  EXPECT_EQ(Describe(v), "0");
  Stack.Push(0, 0, 1, 2);
  Stack.PopResult(v);
  EXPECT_EQ(Describe(v), "area:R0C0:R2C1");
  EXPECT_TRUE(TValueStack::AreasEqualSize(v, v));
  EXPECT_EQ(TValueStack::AreaCellCount(v), 6);
  EXPECT_FALSE(TValueStack::IsVector(v));
  // The area has 3 rows and 2 columns, hence 6 cells and no vector. With false it shrinks in place
  // to its last column.
  TValueStack::MakeVector(v, false);
  EXPECT_EQ(Describe(v), "area:R0C1:R2C1");
  EXPECT_TRUE(TValueStack::IsVector(v));
}

}  // namespace
}  // namespace quarn::test

namespace quarn::test {
namespace {

TEST_F(StackFixture, CellReadsAndKindQueries) {
  TXLSCellMMU& c = Manager.Cells();
  c.SetBoolean(0, 0, true);
  c.SetString(0, 1, u"2.5");
  c.SetString(0, 2, u"abc");
  c.SetError(0, 3, errRef);
  c.SetBlank(0, 4);
  c.SetFloat(0, 5, 7, true);
  struct Case {
    int32_t Row;
    bool Convert;
    TXc12CellError Error;
    bool Empty;
    double Value;
  };
  // With Convert, TRUE reads as 1 and "2.5" as 2.5, while "abc" counts as empty and not as an
  // error. Without it, booleans and texts are empty. A cell error is returned either way, but only
  // the converting read reports the cell as not empty.
  const Case cases[] = {{0, true, errUnknown, false, 1},   {0, false, errUnknown, true, 0},
                        {1, true, errUnknown, false, 2.5}, {1, false, errUnknown, true, 0},
                        {2, true, errUnknown, true, 0},    {3, true, errRef, false, 0},
                        {3, false, errRef, true, 0},       {4, true, errUnknown, true, 0},
                        {5, false, errUnknown, false, 7},  {9, true, errUnknown, true, 0}};
  for (const Case& k : cases) {
    // Both outputs start with wrong values, which shows that the read sets them in every case,
    // with 0 as the number of an empty cell.
    bool empty = !k.Empty;
    double d = -1;
    EXPECT_EQ(Stack.GetCellValueFloat(&c, 0, k.Row, empty, d, k.Convert), k.Error) << k.Row << k.Convert;
    EXPECT_EQ(empty, k.Empty) << k.Row << k.Convert;
    EXPECT_EQ(d, k.Value) << k.Row << k.Convert;
  }
  EXPECT_TRUE(Stack.GetCellBlank(&c, 0, 4));
  EXPECT_TRUE(Stack.GetCellBlank(&c, 0, 9));
  EXPECT_FALSE(Stack.GetCellBlank(&c, 0, 0));
  EXPECT_EQ(Stack.GetCellType(&c, 0, 3), xfvtError);
  EXPECT_EQ(Stack.GetCellType(&c, 0, 9), xfvtUnknown);

  // Kinds of areas by implicit intersection from D5: A1:A9 meets the blank A5.
  TXLSFormulaValueType t = xfvtFloat;
  Stack.Push(0, 0, 0, 8);
  TXLSFormulaValue area = Top();
  EXPECT_EQ(Stack.GetAsValueType(area, t), errUnknown);
  EXPECT_EQ(t, xfvtUnknown);
  Stack.Push(0, 3, 5, 3);  // A4:F4 meets D4, which does not exist
  EXPECT_EQ(Stack.GetAsValueType(Top(), t), errUnknown);
  Stack.Push(0, 0, 2, 2);  // no intersection
  EXPECT_EQ(Stack.GetAsValueType(Top(), t), errValue);
  // An area that meets nothing reports errValue, whereas a single cell, such as A4 below, reports
  // the error it holds.
  EXPECT_EQ(Stack.GetAsError(Top()), errValue);
  Stack.Push(0, 3);
  EXPECT_EQ(Stack.GetAsError(Top()), errRef);

  double d = 0;
  TXc12CellError e = errUnknown;
  // False covers both text, even "1", and errors; for an error the code is also stored in e.
  EXPECT_FALSE(Stack.GetAsFloatNumOnly(TXLSFormulaValue::String(u"1"), d, e));
  EXPECT_TRUE(Stack.GetAsFloatNumOnly(TXLSFormulaValue::Float(3), d, e));
  EXPECT_EQ(d, 3);
  EXPECT_FALSE(Stack.GetAsFloatNumOnly(TXLSFormulaValue::Error(errNum), d, e));
  EXPECT_EQ(e, errNum);

  // PeekFloat pushes the failure; HandleError turns the top into the error.
  Stack.Clear(0, 3, 4);
  Stack.Push(u"x");
  EXPECT_FALSE(Stack.PeekFloat(0, d));
  EXPECT_EQ(Describe(Top()), "#VALUE!");
  Stack.Push(2.0);
  EXPECT_TRUE(Stack.PeekFloat(0, d));
  EXPECT_EQ(d, 2);
  // errUnknown leaves the top alone and returns true, so a caller can pass on any outcome and
  // continue only on true.
  EXPECT_TRUE(Stack.HandleError(errUnknown));
  EXPECT_EQ(Describe(Top()), "2");
  EXPECT_FALSE(Stack.HandleError(errNA));
  EXPECT_EQ(Describe(Top()), "#N/A");
}

}  // namespace
}  // namespace quarn::test
