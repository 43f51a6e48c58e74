// Statistics worksheet functions over a small grid, and the regression operations of the value
// stack:
//   A1..A4 = 1, 2, 2, 3      B1..B4 = 2, 4, 6, 9      C1 = "x" (text)    D1 = #N/A
//   E1..E3 = 5, 5, 5 (constant)  G1..G5 = 1, 2, 3, 4, 100    I1..I4 = 0.1, 0.2, 0.3, 0.4
//   J1..J4 = 0.1, 0.2, 0.3, 1.4  L1 = 7
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/cpu_clock.h"
#include "eval_test_util.h"
#include "formula/value_stack.h"

namespace quarn::test {
namespace {

// The grid is filled again for each test, so cells that a test adds in columns M or N do not reach
// the others.
struct StatisticsFunctions : ::testing::Test, EvalFixture {
  void SetUp() override {
    const double a[] = {1, 2, 2, 3}, b[] = {2, 4, 6, 9};
    // The comma makes both stores one loop body. Columns come first and count from zero: 6 is G, 8
    // is I, 9 is J and 11 is L.
    for (int r = 0; r < 4; ++r) Cells().SetFloat(0, r, a[r]), Cells().SetFloat(1, r, b[r]);
    Cells().SetString(2, 0, u"x");
    Cells().SetError(3, 0, errNA);
    for (int r = 0; r < 3; ++r) Cells().SetFloat(4, r, 5);
    // p adds up to 1 and q to 2, which gives PROB one valid and one invalid set of probabilities.
    const double g[] = {1, 2, 3, 4, 100}, p[] = {0.1, 0.2, 0.3, 0.4}, q[] = {0.1, 0.2, 0.3, 1.4};
    for (int r = 0; r < 5; ++r) Cells().SetFloat(6, r, g[r]);
    for (int r = 0; r < 4; ++r) Cells().SetFloat(8, r, p[r]), Cells().SetFloat(9, r, q[r]);
    Cells().SetFloat(11, 0, 7);
  }
  void Check(std::initializer_list<FormulaCase> ACases) {
    for (const FormulaCase& c : ACases) EXPECT_EQ(Calc(c.Formula), c.Expected) << c.Formula;
  }
};

TEST_F(StatisticsFunctions, CountsAveragesAndExtremes) {
  // Written as arguments, "2" and TRUE count as numbers but "x" does not. The A forms take text as
  // 0, so A1:C1 averages (1 + 2 + 0) / 3 = 1. With no numbers at all, MIN gives 0 where AVERAGE
  // has nothing to divide by.
  Check({{"COUNT(1,\"2\",\"x\",TRUE)", "3"},
         {"COUNTA(1,\"2\",\"x\",TRUE)", "4"},
         {"COUNT(,)", "0"},
         {"COUNTBLANK(A1:C5)", "6"},  // 15 cells, 9 with values
         {"COUNTBLANK(Z1)", "1"},
         {"AVERAGE(C1)", "#DIV/0!"},
         {"AVERAGEA(\"a\",2)", "1"},
         {"AVERAGEA(A1:C1)", "1"},
         {"AVERAGEA(A1:D1)", "#N/A"},
         {"MAX(-5,-3)", "-3"},
         {"MIN(1.75E308)", "1.75e+308"},
         {"MINA(1.75E308)", "1.75e+308"},  // no 1.7E308 ceiling
         {"MINA(A1:C1)", "0"},
         {"MAXA(-1,TRUE)", "1"},
         {"MIN(C1)", "0"}});
}

// Quartiles interpolate between sorted values: for 1, 2, 2, 3 the first lies at 0.25 * 3 = 0.75,
// giving 1 + 0.75 * (2 - 1) = 1.75.
TEST_F(StatisticsFunctions, OrderStatistics) {
  // PERCENTRANK interpolates too: 2.5 lies halfway between the ranks 1/3 and 2/3. TRIMMEAN drops 5
  // * 0.4 = 2 values, one at each end, so 1 and 100 go and the mean of 2, 3, 4 remains.
  Check({{"MEDIAN(1,2,3,4)", "2.5"},
         {"MEDIAN(C1)", "#NUM!"},
         {"MODE(1,2,2)", "2"},
         {"MODE(1,2,3)", "#N/A"},
         {"MODE(1,1,2,2)", "1"},
         {"MODE(C1)", "#NUM!"},
         {"PERCENTILE(G1:G4,0.5)", "2.5"},
         {"PERCENTILE(A1:A4,1.5)", "#NUM!"},
         {"QUARTILE(A1:A4,1)", "1.75"},
         {"QUARTILE.INC(A1:A4,3)", "2.25"},
         {"QUARTILE(A1:A4,5)", "#NUM!"},
         {"PERCENTRANK(G1:G4,2)", "0.333333333333333"},
         {"PERCENTRANK(G1:G4,2.5)", "0.5"},
         {"PERCENTRANK.INC(A1:A4,2)", "0.333333333333333"},  // the first of the equal values
         {"PERCENTRANK(G1:G4,5)", "#N/A"},
         {"PERCENTRANK(L1,7)", "7"},
         {"RANK(2,A1:A4)", "2"},  // ties share the best rank: 1 + the values greater
         {"RANK(2,A1:A4,1)", "2"},
         {"RANK(3,A1:A4)", "1"},
         {"RANK.EQ(1,A1:A4,1)", "1"},
         {"RANK(7,A1:A4)", "#N/A"},
         {"RANK(1,A1:D1)", "#VALUE!"},
         {"TRIMMEAN(G1:G5,0.4)", "3"},
         {"TRIMMEAN(A1:A4,1)", "#NUM!"}});
}

// One value: the population forms 0, the sample forms #DIV/0!; none: #DIV/0! for all.
TEST_F(StatisticsFunctions, Dispersion) {
  // A1:A4 has mean 2 and squared deviations adding up to 2, so DEVSQ is 2, VAR is 2/3 and VARP is
  // 2/4. SKEW needs three values and some spread, KURT four values. Without numbers the error
  // depends on the function: AVEDEV gives #VALUE!, DEVSQ #DIV/0! and KURT #N/A.
  Check({{"STDEVP(5)", "0"},
         {"STDEVPA(5)", "0"},
         {"VARP(5)", "0"},
         {"VARPA(5)", "0"},
         {"VARP(C1)", "#DIV/0!"},
         {"STDEVP(C1)", "#DIV/0!"},
         {"VAR(5)", "#DIV/0!"},
         {"VARA(5)", "#DIV/0!"},
         {"VAR(A1:A4)", "0.666666666666667"},
         {"VAR.S(A1:A4)", "0.666666666666667"},
         {"VAR.P(A1:A4)", "0.5"},
         {"STDEV.S(B1:B4)", "2.98607881119482"},
         {"STDEV.P(A1:A4)", "0.707106781186548"},
         {"VARA(A1:C1)", "1"},  // "x" counts 0
         {"STDEVA(TRUE,FALSE)", "0.707106781186548"},
         {"AVEDEV(A1:A4)", "0.5"},
         {"AVEDEV(C1)", "#VALUE!"},
         {"DEVSQ(A1:A4)", "2"},
         {"DEVSQ(C1)", "#DIV/0!"},
         {"GEOMEAN(1,4)", "2"},
         {"GEOMEAN(1,0)", "#NUM!"},
         {"SKEW(A1:A4)", "0"},
         {"SKEW(B1:B4)", "0.422521414458521"},
         {"SKEW(1,2)", "#DIV/0!"},
         {"SKEW(E1:E3)", "#DIV/0!"},
         {"KURT(B1:B4)", "-0.416106210149357"},
         {"KURT(1,2,3)", "#DIV/0!"},
         {"KURT(C1)", "#N/A"}});
}

// The regression functions take the y values before the x values; swapping them changes the slope
// and the intercept.
TEST_F(StatisticsFunctions, SingleValuesAndPairs) {
  // PROB adds the weights of matching values: 2 occurs twice, so 0.2 + 0.3 = 0.5. For the line,
  // the products of deviations add up to 7 and the squares of x to 2: slope 3.5, intercept 5.25 -
  // 3.5 * 2 = -1.75, and 12.25 at x = 4. Areas of unequal size give #N/A. STEYX divides by n - 2,
  // so two points are too few.
  Check({{"STANDARDIZE(5,3,2)", "1"},
         {"STANDARDIZE(5,3,0)", "#NUM!"},
         {"FISHER(0.5)", "0.549306144334055"},
         {"FISHER(1)", "#NUM!"},
         {"FISHERINV(FISHER(0.25))", "0.25"},
         {"PROB(A1:A4,I1:I4,2)", "0.5"},
         {"PROB(A1:A4,I1:I4,1,2)", "0.6"},
         {"PROB(A1:A4,J1:J4,1)", "#NUM!"},
         {"CORREL(A1:A4,B1:B4)", "0.957020297834529"},
         {"PEARSON(A1:A4,B1:B4)", "0.957020297834529"},
         {"RSQ(B1:B4,A1:A4)", "0.91588785046729"},
         {"SLOPE(B1:B4,A1:A4)", "3.5"},
         {"INTERCEPT(B1:B4,A1:A4)", "-1.75"},
         {"FORECAST(4,B1:B4,A1:A4)", "12.25"},
         {"STEYX(B1:B4,A1:A4)", "1.06066017177982"},
         {"CORREL(A1:A4,5)", "#N/A"},
         {"CORREL(A1:A4,B1:B3)", "#N/A"},
         {"SLOPE(B1:B3,E1:E3)", "#DIV/0!"},
         {"STEYX(B1:B2,A1:A2)", "#DIV/0!"},
         {"STEYX(B1:B3,A1:A3)", "1.4142135623731"},  // three points have one degree of freedom
         {"CORREL(C1:C2,C1:C2)", "#DIV/0!"}});
}

// Property: DEVSQ = n * VARP over the same values.
TEST_F(StatisticsFunctions, DevsqIsNTimesVarp) {
  for (int r = 0; r < 50; ++r) Cells().SetFloat(12, r, std::sin(r * 1.7) * 100 + r);
  // Value gives the double itself, where Calc would give rounded text.
  const double devsq = Value("DEVSQ(M1:M50)").vFloat, varp = Value("VARP(M1:M50)").vFloat;
  // The tolerance is relative, since rounding errors grow with the size of the sum.
  EXPECT_NEAR(devsq, 50 * varp, 1e-9 * devsq);
}

// Whole columns and the whole sheet cost what the store holds; order statistics sort once.
TEST_F(StatisticsFunctions, WholeSheetAreasCostTheUsedRange) {
  // 7919 shares no factor with 20000, so the column holds 0 to 19999 once each in mixed order, and
  // the expected results follow directly: the median is 9999.5 and the rank of 10000 is 10000 /
  // 19999.
  for (int r = 0; r < 20000; ++r) Cells().SetFloat(13, r, (r * 7919) % 20000);
  const auto start = quarn::test::CpuClock::now();
  Check({{"MEDIAN(N:N)", "9999.5"},
         {"QUARTILE(N:XFD,0)", "0"},
         {"RANK(19999,N:N)", "1"},
         {"PERCENTRANK(N:N,10000)", "0.500025001250063"},
         {"COUNTBLANK(N:N)", "1028576"}});
  // The limit covers the five formulas together.
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(10));
}

TEST(RegressionOperations, LinEstLogEstAndForecast) {
  TLinEstData lf;
  const std::vector<double> x{1, 2, 3, 4}, y{3, 5, 7, 9.5};
  // y comes before x here as well. The deviation products add up to 10.75 and the squares of x to
  // 5, so the slope is 2.15 and the intercept 6.125 - 2.15 * 2.5 = 0.75.
  ASSERT_TRUE(TValueStack::LinEst(y, x, lf, true));
  EXPECT_NEAR(lf.B1, 2.15, 1e-12);
  EXPECT_NEAR(lf.B0, 0.75, 1e-12);
  // Four points less the two fitted coefficients.
  EXPECT_EQ(lf.df, 2);
  EXPECT_NEAR(lf.R2, lf.SSr / (lf.SSr + lf.SSe), 1e-12);
  EXPECT_NEAR(lf.sigma, std::sqrt(lf.SSe / 2), 1e-12);
  EXPECT_FALSE(TValueStack::LinEst({1, 1, 1}, {1, 2, 3}, lf, false));  // no spread in y
  const std::vector<double> g{2, 4, 8, 16};
  // LogEst fits B0 * B1^x, and the data are exact powers of 2, so B0 is 1, B1 is 2 and the
  // forecast at 5 is 32.
  ASSERT_TRUE(TValueStack::LogEst(g, x, lf, false));
  EXPECT_NEAR(lf.B0, 1, 1e-9);
  EXPECT_NEAR(lf.B1, 2, 1e-9);
  EXPECT_NEAR(TValueStack::ForecastExponential(5, g, x), 32, 1e-9);
  // -1 has no logarithm, so there is no exponential fit and the result is NaN.
  EXPECT_TRUE(std::isnan(TValueStack::ForecastExponential(5, {1, -1}, {1, 2})));
}

}  // namespace
}  // namespace quarn::test
