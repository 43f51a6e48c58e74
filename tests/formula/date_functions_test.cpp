// Date and time worksheet functions over serials (days since 30 December 1899): construction,
// parts, month arithmetic, the 30/360 and year-fraction bases, and working days.
//   13 to 17 March 2023 = 44998 (Monday) to 45002 (Friday); 18, 19 March = weekend.
#include <gtest/gtest.h>

#include "base/date_time.h"
#include "eval_test_util.h"

namespace quarn::test {
namespace {

struct DateFunctions : ::testing::Test, EvalFixture {
  void Check(std::initializer_list<FormulaCase> ACases) {
    for (const FormulaCase& c : ACases) EXPECT_EQ(Calc(c.Formula), c.Expected) << c.Formula;
  }
  void TearDown() override { SetClock(nullptr); }
};

TEST_F(DateFunctions, ConstructionAndParts) {
  Cells().SetString(0, 0, u"3/12/2023");
  Check({{"DATE(2020,14,1)", "44228"},
         {"DATE(2020,1,32)", "43862"},
         {"DATE(2020,0,1)", "43800"},  // month 0 is December of the year before
         {"DATE(-1,1,1)", "#NUM!"},
         {"DATE(0,1,1)", "#NUM!"},
         {"DATE(10000,1,1)", "#NUM!"},
         {"DATE(9999,12,32)", "#NUM!"},
         {"DATE(1900,3,1)", "61"},
         {"YEAR(61)", "1900"},
         {"MONTH(61)", "3"},
         {"DAY(61)", "1"},
         {"HOUR(0.75)", "18"},
         {"MINUTE(0.75+1/1440)", "1"},
         {"SECOND(TIME(1,2,3))", "3"},
         {"HOUR(0.99999999)", "23"},
         {"DAY(\"x\")", "#VALUE!"},
         {"YEAR(A1)", "2023"},  // a cell holding a date text
         {"DAY(-1)", "#NUM!"},
         {"WEEKDAY(44997)", "1"},  // a Sunday
         {"WEEKDAY(44997,2)", "7"},
         {"WEEKDAY(44997,3)", "6"},
         {"WEEKDAY(44998,3)", "0"},
         {"WEEKDAY(\"3/12/2023\")", "1"},
         {"DATEVALUE(\"3/15/2023\")", "45000"},
         {"DATEVALUE(\"nonsense\")", "#VALUE!"},
         {"TIMEVALUE(\"6:00:00 PM\")", "0.75"},
         {"TIMEVALUE(\"x\")", "#VALUE!"}});
}

// TIME gives the day fraction of the whole seconds (hours above 24 wrap), a number, not a text.
TEST_F(DateFunctions, TimeIsTheDayFractionOfTheSeconds) {
  Check({{"TIME(1,30,0)", "0.0625"},
         {"TIME(0,90,0)", "0.0625"},
         {"TIME(48,0,0)", "0"},
         {"TIME(25,0,0)*24", "1"},
         {"TIME(24,0,0)", "0"},
         {"TIME(-1,0,0)", "#NUM!"},
         {"TIME(0,-1,0)", "#NUM!"},
         {"TIME(1,-30,0)", "0.0208333333333333"}});
}

TEST_F(DateFunctions, MonthArithmeticAndBases) {
  Check({{"EDATE(44227,1)", "44255"},  // 31 January 2021 + 1 month: 28 February
         {"EDATE(44227.75,-1)", "44196"},
         {"EOMONTH(44211,1)", "44255"},
         {"EOMONTH(44211,-1)", "44196"},
         {"EDATE(0,1)", "#VALUE!"},
         {"EDATE(2958465,1)", "#NUM!"},
         {"DAYS360(DATE(2021,4,1),DATE(2021,4,30))", "30"},
         {"DAYS360(DATE(2021,4,1),DATE(2021,4,30),TRUE)", "29"},
         {"DAYS360(DATE(2021,1,31),DATE(2021,2,28))", "30"},  // kept: the end of February counts 30
         {"DAYS360(-1,5)", "#VALUE!"},
         {"YEARFRAC(44197,44378,3)", "0.495890410958904"},
         {"YEARFRAC(44197,44378,2)", "0.502777777777778"},
         {"YEARFRAC(44197,44378,0)", "0.5"},
         {"YEARFRAC(44378,44197,0)", "0.5"},
         {"YEARFRAC(44197,44378,1)", "0.495890410958904"},
         {"YEARFRAC(DATE(2020,1,1),DATE(2020,7,1),1)", "0.497267759562842"},
         {"YEARFRAC(DATE(2019,1,1),DATE(2021,1,1),1)", "2.00091240875912"},
         {"YEARFRAC(DATE(2021,1,31),DATE(2021,3,31),4)", "0.166666666666667"},
         {"YEARFRAC(44197,44378,5)", "0"},
         {"YEARFRAC(44197,44378,-1)", "#VALUE!"},
         {"YEARFRAC(44197,44197)", "0"}});
}

// Working days step over weekends and holidays in both directions; NETWORKDAYS counts the
// Monday-to-Friday days between the dates, both included.
TEST_F(DateFunctions, WorkingDays) {
  Cells().SetFloat(5, 0, 45002);         // F1: Friday 17 March
  Cells().SetFloat(5, 1, 45003);         // F2: a Saturday
  Cells().SetFloat(5, 2, 45002);         // F3: the Friday again
  Cells().SetError(6, 0, errNA);         // G1
  Check({{"WORKDAY(44998,5)", "45005"},  // Monday + 5: the next Monday
         {"WORKDAY(45002,1)", "45005"},  // Friday + 1: Monday
         {"WORKDAY(45005,-1)", "45002"},
         {"WORKDAY(45003,1)", "45005"},   // from a Saturday
         {"WORKDAY(45004,-1)", "45002"},  // from a Sunday back
         {"WORKDAY(44998,0)", "44998"},
         {"WORKDAY(44998,10)", "45012"},
         {"WORKDAY(44998,5,F1:F3)", "45006"},  // the Friday is a holiday
         {"WORKDAY(45006,-5,F1)", "44998"},
         {"WORKDAY(44998,4,G1)", "#N/A"},
         {"WORKDAY(2958464,5)", "#NUM!"},
         {"WORKDAY(44998,2000000000)", "#NUM!"},
         {"NETWORKDAYS(44998,45009)", "10"},
         {"NETWORKDAYS(45009,44998)", "-10"},
         {"NETWORKDAYS(44998,45009,F1:F3)", "9"},  // the Saturday and the repeat count nothing
         {"NETWORKDAYS(45003,45004)", "0"},
         {"NETWORKDAYS(44998,44998)", "1"},
         {"NETWORKDAYS(1,2958465)", "2113190"},
         {"NETWORKDAYS(44998,45009,G1)", "#N/A"}});
}

TEST_F(DateFunctions, GermanRecord) {
  const FormatSettings de = DeDeFormatSettings();
  Eval.SetSettings(&de);
  Check({{"DATEVALUE(\"15.3.2023\")", "45000"},
         {"YEAR(\"15.3.2023\")", "2023"},
         {"DATEVALUE(\"3/15/2023\")", "#VALUE!"},
         {"TEXT(45000,\"dd/mm/yyyy\")", "\"15.03.2023\""}});
}

TEST_F(DateFunctions, ClockFunctions) {
  SetClock([] { return 45000.25; });
  Check({{"TODAY()", "45000"},
         {"NOW()", "45000.25"},
         {"TEXT(NOW(),\"yyyy-mm-dd hh:mm\")", "\"2023-03-15 06:00\""}});
  EXPECT_TRUE(Eval.Volatile());
}

}  // namespace
}  // namespace quarn::test
