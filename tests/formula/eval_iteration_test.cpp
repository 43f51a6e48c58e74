// Walking arguments: single values, cells and areas over the store's used range, two arguments in
// step, halting on errors, and collecting numbers.
#include <gtest/gtest.h>

#include "eval_test_util.h"
#include "formula/arg_iteration.h"
#include "formula/value_stack.h"

namespace quarn::test {
namespace {

struct IterationTest : ::testing::Test {
  TXLSErrorManager Errors;
  TXc12Manager Manager{&Errors};
  TValueStack Stack{&Manager};
  TXLSCellMMU& Cells() { return Manager.Cells(); }
  void SetUp() override { Stack.Clear(0, 0, 0); }

  TXLSFormulaValue Area(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    Stack.Push(c1, r1, c2, r2);
    TXLSFormulaValue v;
    Stack.Pop(v);
    return v;
  }
  TXLSFormulaValue Cell(int32_t c, int32_t r) {
    Stack.Push(c, r);
    TXLSFormulaValue v;
    Stack.Pop(v);
    return v;
  }
  // Every value a walk hands out, with the cell it came from for areas.
  std::vector<std::string> Walk(const TXLSFormulaValue& AValue, bool AHalt = false) {
    TValStackIterator it(&Stack);
    it.BeginIterate(AValue, AHalt);
    std::vector<std::string> out;
    while (it.Next()) {
      std::string where = AValue.RefType == xfrtArea ? Format("R%dC%d:", it.Row(), it.Col()) : std::string();
      out.push_back(where + Describe(it.Result()));
    }
    EXPECT_FALSE(it.Next());  // a finished walk stays finished
    return out;
  }
};

TEST_F(IterationTest, AreasAreWalkedOverTheUsedRangeOnly) {
  // Used range A1:B2 (A1 and B2 set); the area B2:C3 visits only B2.
  Cells().SetFloat(0, 0, 1);
  Cells().SetFloat(1, 1, 2);
  EXPECT_EQ(Walk(Area(1, 1, 2, 2)), std::vector<std::string>{"R1C1:2"});
  // Reading order; cells of the used range that do not exist come back empty.
  EXPECT_EQ(Walk(Area(0, 0, 5, 5)),
            (std::vector<std::string>{"R0C0:1", "R0C1:<empty>", "R1C0:<empty>", "R1C1:2"}));
  // An area outside the used range gives nothing; so does any area of an empty store but A1.
  EXPECT_TRUE(Walk(Area(4, 4, 9, 9)).empty());
  Cells().Clear();
  EXPECT_EQ(Walk(Area(0, 0, 3, 3)), std::vector<std::string>{"R0C0:<empty>"});
  EXPECT_TRUE(Walk(Area(1, 1, 3, 3)).empty());
}

TEST_F(IterationTest, PlainValuesAndCellsGiveOneStep) {
  Cells().SetString(2, 2, u"t");
  EXPECT_EQ(Walk(TXLSFormulaValue::Float(4)), std::vector<std::string>{"4"});
  EXPECT_EQ(Walk(Cell(2, 2)), std::vector<std::string>{"ref:R2C2=\"t\""});
  EXPECT_EQ(Walk(Cell(7, 7)), std::vector<std::string>{"ref:R7C7=<empty>"});
}

TEST_F(IterationTest, HaltingOnErrorsEndsAfterTheError) {
  Cells().SetFloat(0, 0, 1);
  Cells().SetError(1, 0, errNum);
  Cells().SetFloat(2, 0, 3);
  EXPECT_EQ(Walk(Area(0, 0, 2, 0), true), (std::vector<std::string>{"R0C0:1", "R0C1:#NUM!"}));
  EXPECT_EQ(Walk(Area(0, 0, 2, 0), false), (std::vector<std::string>{"R0C0:1", "R0C1:#NUM!", "R0C2:3"}));
  TValStackIterator it(&Stack);
  it.SetIgnoreError(true);
  it.BeginIterate(Area(0, 0, 2, 0), true);
  std::vector<double> seen;
  while (it.Next()) seen.push_back(it.Result().vFloat);
  EXPECT_EQ(seen, (std::vector<double>{1, 3}));
}

TEST_F(IterationTest, LinkedWalksStopWithTheShorterArgument) {
  for (int r = 0; r < 4; ++r) {
    Cells().SetFloat(0, r, r + 1);
    Cells().SetFloat(1, r, 10 * (r + 1));
  }
  Cells().SetString(1, 1, u"x");
  TValStackIterator it(&Stack);
  it.BeginIterate(Area(0, 0, 0, 3), Area(1, 0, 1, 1), false);
  int steps = 0;
  while (it.Next()) ++steps;
  EXPECT_EQ(steps, 2);
  // Pairs where both are numbers.
  double s1 = 0, s2 = 0;
  EXPECT_EQ(Stack.Sum2Arrays(Area(0, 0, 0, 3), Area(1, 0, 1, 3), s1, s2), 3);
  EXPECT_EQ(s1, 1 + 3 + 4);
  EXPECT_EQ(s2, 10 + 30 + 40);
}

TEST_F(IterationTest, CollectingNumbers) {
  // TRUE, "3", 4 typed: 4, 3 and 1 (the last argument first).
  Stack.Push(true);
  Stack.Push(u"3");
  Stack.Push(4.0);
  Stack.SetResult(3);
  std::vector<double> v;
  ASSERT_TRUE(Stack.DoCollectAllValues(3, v));
  EXPECT_EQ(v, (std::vector<double>{4, 3, 1}));
  // The same values in referenced cells: only the number counts.
  Cells().SetBoolean(0, 0, true);
  Cells().SetString(0, 1, u"3");
  Cells().SetFloat(0, 2, 4);
  Stack.Clear(0, 0, 0);
  Stack.Push(0, 0);
  Stack.Push(0, 1);
  Stack.Push(0, 2);
  Stack.SetResult(3);
  v.clear();
  ASSERT_TRUE(Stack.DoCollectAllValues(3, v));
  EXPECT_EQ(v, std::vector<double>{4});
  // The A form counts every boolean and text: a text that is no number as 0.
  Cells().SetString(0, 3, u"abc");
  Stack.Clear(0, 0, 0);
  Stack.Push(0, 0, 0, 3);
  Stack.SetResult(1);
  v.clear();
  ASSERT_TRUE(Stack.DoCollectAllValuesA(1, v));
  EXPECT_EQ(v, (std::vector<double>{1, 3, 4, 0}));
  // An error ends the collection with the error as the call's value; no arguments is false.
  Stack.Clear(0, 0, 0);
  Stack.Push(1.0);
  Stack.Push(errNA);
  Stack.SetResult(2);
  v.clear();
  EXPECT_FALSE(Stack.DoCollectAllValues(2, v));
  TXLSFormulaValue top;
  Stack.Peek(0, top);
  EXPECT_EQ(Describe(top), "#N/A");
  EXPECT_FALSE(Stack.DoCollectAllValues(0, v));
}

}  // namespace
}  // namespace quarn::test

namespace quarn::test {
namespace {

TEST(IterationPairs, AreasOfOneShapePairCellsAtTheSameOffset) {
  // The used range A1:D2 cuts D1:E2 to its first column but keeps A1:B2 whole; the pairs must
  // still be (A1,D1), (B1,E1), (A2,D2), (B2,E2).
  EvalFixture f;
  f.Cells().SetFloat(0, 0, 1);
  f.Cells().SetFloat(1, 0, 2);
  f.Cells().SetFloat(0, 1, 3);
  f.Cells().SetFloat(1, 1, 4);
  f.Cells().SetFloat(3, 0, 1);
  f.Cells().SetFloat(3, 1, 1);
  EXPECT_EQ(f.Calc("SUMXMY2(A1:B2,D1:E2)"), "4");
  EXPECT_EQ(f.Calc("SUMXMY2(D1:E2,A1:B2)"), "4");
  // Areas wholly outside the used range pair nothing.
  EXPECT_EQ(f.Calc("SUMX2PY2(F5:G6,H5:I6)"), "0");
}

}  // namespace
}  // namespace quarn::test
