// Financial worksheet functions: annuities (with round trips), cash flows (NPV at the IRR is 0),
// depreciation and accrued interest, and their bad input.
//   A1..A6 = -120, 39, 30, 21, 37, 46     B1..B6 = -70, 12, 15, 18, 21, 26
//   C1..C2 = 100, 200                     D1..D2 = 44197, 44562 (one year apart)
//   E1..E2 = -100, 110                    F1 = 5 (positive flows only in F1:F2, F2 = 6)
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/cpu_clock.h"
#include "eval_test_util.h"
#include "formula/value_stack.h"

namespace quarn::test {
namespace {

// Runs formula text through the encoder and the evaluator, with D5 as the evaluation cell, and
// checks the values that come out. Check compares results as text, while Num hands back a double
// where a test needs a tolerance or feeds the result into another formula. SetUp fills the cells
// that the formulas refer to before each test. Tables of cases pin single values and errors, and
// the round trips put one function's answer into its inverse. The last test adds two long columns,
// K and L, and limits the time spent on them.
struct FinancialFunctions : ::testing::Test, EvalFixture {
  void SetUp() override {
    const double a[] = {-120, 39, 30, 21, 37, 46}, b[] = {-70, 12, 15, 18, 21, 26};
    // SetFloat takes the column before the row, both 0-based, so a goes to A1:A6 and b to B1:B6.
    for (int r = 0; r < 6; ++r) Cells().SetFloat(0, r, a[r]), Cells().SetFloat(1, r, b[r]);
    Cells().SetFloat(2, 0, 100), Cells().SetFloat(2, 1, 200);
    Cells().SetFloat(3, 0, 44197), Cells().SetFloat(3, 1, 44562);
    Cells().SetFloat(4, 0, -100), Cells().SetFloat(4, 1, 110);
    Cells().SetFloat(5, 0, 5), Cells().SetFloat(5, 1, 6);
  }
  // Numbers are written with up to 15 significant digits and no trailing zeros, so an expected
  // text must be "23.1", not "23.10". Several results found by iteration are rounded inside the
  // formula instead.
  void Check(std::initializer_list<FormulaCase> ACases) {
    for (const FormulaCase& c : ACases) EXPECT_EQ(Calc(c.Formula), c.Expected) << c.Formula;
  }
  // A result of another kind fails the test but does not stop it; vFloat is returned all the same.
  double Num(const std::string& AFormula) {
    const TXLSFormulaValue v = Value(AFormula);
    EXPECT_EQ(v.ValType, xfvtFloat) << AFormula << " " << Describe(v);
    return v.vFloat;
  }
};

TEST_F(FinancialFunctions, Annuities) {
  // Money received is positive and money paid is negative: 100 borrowed at 10% over 2 periods
  // costs 10 / (1 - 1/1.21) = 57.619 a period. A rate of 0 needs its own branch, as that formula
  // would divide by zero; PMT(0,4,100) is simply -100/4. Type 1 pays at the start of a period, so
  // FV(0.1,2,-10,0,1) is 10 * 1.21 + 10 * 1.1 = 23.1 and the first IPMT is 0.
  Check({{"PMT(0.1,2,100)", "-57.6190476190476"},
         {"PMT(0.1,2.9,100)", "-57.6190476190476"},  // kept: nper is truncated
         {"PMT(0,4,100)", "-25"},
         {"PMT(0,0,100)", "#DIV/0!"},
         {"PV(0,4,-25)", "100"},
         {"FV(0.1,2,0,-100)", "121"},
         {"FV(0.1,2,-10,0,1)", "23.1"},
         {"NPER(0.01,-100.5,1000)", "10.5331047117775"},
         {"NPER(0,0,100)", "#DIV/0!"},
         {"NPER(0.1,10,100)", "-7.27254089734172"},
         {"NPER(0.1,-5,100)", "#NUM!"},  // the interest outgrows the payment
         {"ROUND(RATE(48,-200,8000),12)", "0.007701472488"},
         {"RATE(2,0,100)", "#NUM!"},
         {"PV(-1,2,10)", "#NUM!"},
         {"IPMT(0.1,3,2,100)", "#NUM!"},
         {"IPMT(0.1,1,2,100)", "-10"},
         {"IPMT(0.1,1,2,100,0,1)", "0"},
         {"PPMT(0.1,1,0,100)", "#NUM!"},
         {"PPMT(0.1,1,2,100)", "-47.6190476190476"},
         {"PPMT(0.1,1)", "#VALUE!"},
         {"ISPMT(0.1,1,3,300)", "-20"}});
}

TEST_F(FinancialFunctions, AnnuityRoundTrips) {
  struct Case {
    double Rate, Nper, Pv, Fv;
    int Type;
  };
  for (const Case& c : {Case{0.05, 10, 1000, 0, 0}, Case{0.01, 36, -5000, 200, 1}, Case{0.2, 3, 0, 1500, 0},
                        Case{0.003, 360, 250000, -1000, 0}}) {
    const std::string args = std::to_string(c.Rate) + "," + std::to_string(c.Nper);
    const std::string tail = std::to_string(c.Fv) + "," + std::to_string(c.Type);
    const double pmt = Num("PMT(" + args + "," + std::to_string(c.Pv) + "," + tail + ")");
    // to_string keeps six decimals, so the payment is off by up to 5e-7. Over 360 payments at
    // 0.003 the future value magnifies that about 650 times, to roughly 3e-4, which still fits the
    // tolerance of 1e-3.
    const std::string p = std::to_string(pmt);
    EXPECT_NEAR(Num("PV(" + args + "," + p + "," + tail + ")"), c.Pv, 1e-3);
    EXPECT_NEAR(Num("FV(" + args + "," + p + "," + std::to_string(c.Pv) + "," + std::to_string(c.Type) + ")"),
                c.Fv, 1e-3);
    EXPECT_NEAR(
        Num("NPER(" + std::to_string(c.Rate) + "," + p + "," + std::to_string(c.Pv) + "," + tail + ")"),
        c.Nper, 1e-6);
    EXPECT_NEAR(
        Num("RATE(" + std::to_string(c.Nper) + "," + p + "," + std::to_string(c.Pv) + "," + tail + ")"),
        c.Rate, 1e-7);
  }
}

TEST_F(FinancialFunctions, CashFlows) {
  // NPV discounts the first flow by one period: 100/1.1 + 200/1.21 = 256.198. Periods run on
  // across arguments, so the 300 after C1:C2 is the third flow and adds 300/1.331. XNPV leaves its
  // first flow undiscounted: D1 and D2 are 365 days apart, so -100 + 110/1.1 is 0. IRR needs flows
  // of both signs, which F1:F2 and C1 lack.
  Check({{"NPV(0.1,100,200)", "256.198347107438"},
         {"NPV(0.1,C1:C2)", "256.198347107438"},  // an area discounts its first cell least
         {"NPV(0.1,C1,C2)", "256.198347107438"},
         {"NPV(0.1,C1:C2,300)", "481.592787377911"},
         {"NPV(-1,100)", "#DIV/0!"},
         {"NPV(0.1,NA())", "#N/A"},
         {"XNPV(0.1,C1,D1)", "#NUM!"},
         {"XNPV(0.1,C1:C2,D2:D3)", "#NUM!"},
         {"ABS(XNPV(0.1,E1:E2,D1:D2))<1E-9", "TRUE"},
         {"ROUND(XIRR(E1:E2,D1:D2),9)", "0.1"},
         {"XIRR(F1:F2,D1:D2)", "#NUM!"},  // no progress: f does not change
         {"ROUND(IRR(B1:B6),12)", "0.086630948037"},
         {"IRR(F1:F2)", "#NUM!"},
         {"IRR(C1)", "#NUM!"},
         {"MIRR(A1:A6,0.1,0.12)", "0.126094130365905"},
         {"MIRR(C1,0.1,0.12)", "#VALUE!"},
         {"MIRR(F1:F2,0.1,0.12)", "#DIV/0!"}});
  // NPV at the IRR is 0; XNPV at the XIRR too.
  const double irr = Num("IRR(B1:B6)");
  // B1 is added outside NPV because it falls at time 0 and must not be discounted. The rate enters
  // the text as 0.086631, so the sum is only close to 0.
  EXPECT_NEAR(Num("NPV(" + std::to_string(irr) + ",B2:B6)+B1"), 0, 1e-4);
  EXPECT_NEAR(Num("XNPV(XIRR(E1:E2,D1:D2),E1:E2,D1:D2)"), 0, 1e-6);
}

TEST_F(FinancialFunctions, Depreciation) {
  // SYD takes 90 * 5/15 = 30 in year 1. DB rounds its rate to three decimals, 1 - 0.1^(1/5) =
  // 0.369, so year 2 is 631 * 0.369 = 232.839; with 6 months in the first year, year 1 is half of
  // 369. DDB with a life of 2 would write off all 1000, but stops at 900 to keep the salvage.
  Check({{"SLN(100,10,0)", "#DIV/0!"},
         {"SLN(100,10,9)", "10"},
         {"SYD(100,10,5,6)", "#NUM!"},
         {"SYD(100,10,5,1)", "30"},
         {"DB(1000,100,5,1)", "369"},
         {"DB(1000,100,5,2)", "232.839"},
         {"DB(1000,100,5,6)", "0"},
         {"DB(1000,100,5,1,6)", "184.5"},
         {"DB(1000,100,5,6,6)", "23.8527124587882"},
         {"DB(1000,100,5,7)", "#VALUE!"},
         {"DB(1000,2000,5,1)", "#VALUE!"},
         {"DB(1000,100,1000000000,999999999)", "0"},  // a closed form: no loop over the periods
         {"DDB(1000,100,5,1)", "400"},
         {"DDB(1000,100,2,1)", "900"},
         {"DDB(1000,100,5,6)", "#NUM!"},
         {"VDB(2400,300,10,0,1)", "480"},
         {"VDB(1000,900,5,0,5)", "100"},  // never below the salvage
         {"VDB(1000,900,5,2,5)", "0"},
         {"VDB(1000,100,5,3,2)", "#NUM!"}});
}

TEST_F(FinancialFunctions, AccruedInterestAndDayCounts) {
  // The interest is par * rate * days / year: 100 * 73/365 = 20 on actual days, and 100 * 74/360
  // with months of 30 days.
  Check({{"ACCRINT(44197,44300,44270,0.1,1000,3)", "#NUM!"},
         {"ACCRINT(44197,44300,44270,0.1,1000,1,3)", "20"},  // 73 days of 365
         {"ACCRINT(44197,44300,44270,0.1,1000,1,5)", "#NUM!"},
         {"ACCRINT(44270,44300,44197,0.1)", "#NUM!"},
         {"ACCRINT(44197,44300,44270,0.1,1000,2,0)", "20.5555555555556"}});  // 74 days of 360
  EXPECT_EQ(TValueStack::CoupDaysBetween(44197, 44270, xddmActaul), 73);
  EXPECT_EQ(TValueStack::CoupDaysBetween(44228, 44256, xddmUS30_360), 28);  // 1 Feb to 1 Mar 2021
  // 43862 is 366 days before 44228, so it is 1 Feb 2020, in a leap year. A method outside the enum
  // gives 0 days.
  EXPECT_EQ(TValueStack::CoupDaysYear(43862, xddmActaul), 366);
  EXPECT_EQ(TValueStack::CoupDaysYear(43862, static_cast<TXLSDateDiffMethod>(9)), 0);
  EXPECT_EQ(TValueStack::NPV(0.1, {}), 0);
}

// 100,000 flows: each iteration is one pass over them, and the root is a root.
TEST_F(FinancialFunctions, ManyFlowsStayFast) {
  for (int r = 0; r < 100000; ++r) {
    // The 99,999 inflows of 15 add up to 1,499,985, more than the outlay, so a positive rate
    // exists.
    Cells().SetFloat(10, r, r == 0 ? -1e6 : 15.0);
    // Integer division gives rows 0 to 9 the date 45000 and the last ten rows 54999.
    Cells().SetFloat(11, r, 45000 + r / 10);  // ten flows a day
  }
  // Started after the cells are filled, so only the evaluation is timed.
  const auto start = quarn::test::CpuClock::now();
  const double irr = Num("IRR(K1:K100000)");
  // The rate lies below 0.000015, at which 15 a period forever would be worth 1e6. Six decimals
  // would lose most of it, hence 17 significant digits.
  EXPECT_NEAR(Num("NPV(" + Format("%.17g", irr) + ",K2:K100000)+K1"), 0, 1e-3);
  const double xirr = Num("XIRR(K1:K100000,L1:L100000)");
  EXPECT_NEAR(Num("XNPV(" + Format("%.17g", xirr) + ",K1:K100000,L1:L100000)"), 0, 1);
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace quarn::test
