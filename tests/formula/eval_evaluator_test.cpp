// The evaluator: byte code walk, function dispatch with argument-count checks, user functions,
// INDIRECT, volatility and nested evaluations; and the operators over values of mixed kinds.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <random>

#include "base/exception.h"
#include "eval_test_util.h"

namespace quarn::test {
namespace {

std::string ExceptionText(const std::function<void()>& AFn) {
  try {
    AFn();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

TXLSPtgsBlock Int(int32_t v) {
  return {xptgInt, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
TXLSPtgsBlock Str(const std::u16string& s) {
  TXLSPtgsBlock b{xptgStr, static_cast<uint8_t>(s.size()), 0};
  for (char16_t c : s) b.insert(b.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  return b;
}
TXLSPtgsBlock FuncVar(int32_t AId, int32_t AArgs) {
  return {xptgFuncVar, static_cast<uint8_t>(AArgs), static_cast<uint8_t>(AId),
          static_cast<uint8_t>(AId >> 8)};
}
TXLSPtgsBlock UserFunc(const std::u16string& AName, int32_t AArgs, uint8_t AId = xptgUserFunc) {
  TXLSPtgsBlock b{AId, static_cast<uint8_t>(AArgs), static_cast<uint8_t>(AName.size()), 0};
  for (char16_t c : AName) b.insert(b.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  return b;
}
TXLSPtgsBlock Cat(std::initializer_list<TXLSPtgsBlock> AParts) {
  TXLSPtgsBlock out;
  for (const auto& p : AParts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct EvaluatorTest : ::testing::Test, EvalFixture {
  std::string RunCode(const TXLSPtgsBlock& ACode) { return Describe(Eval.Evaluate(0, Col, Row, ACode)); }
  std::string Fails(const TXLSPtgsBlock& ACode) {
    return ExceptionText([&] { Eval.Evaluate(0, 0, 0, ACode); });
  }
};

TEST_F(EvaluatorTest, ByteCodeExamples) {
  EXPECT_EQ(RunCode(Cat({Int(2), Int(3), {xptgMul}})), "6");
  EXPECT_EQ(RunCode(Cat({Str(u"ab"), Int(1), {xptgConcat}})), "\"ab1\"");
  EXPECT_EQ(RunCode(Cat({Int(1), Int(0), {xptgDiv}})), "#DIV/0!");
  EXPECT_EQ(S(Eval.EvaluateStr(0, 0, 0, Cat({Int(1), Int(0), {xptgDiv}}))), "#DIV/0!");
  // Blanks, parentheses and unary plus push nothing; a qualified name has no value in a facade
  // without defined names, so it is #NAME? rather than a hole in the stack.
  EXPECT_EQ(RunCode(Cat({{xptgWS, 1}, Int(4), {xptgParen, xptgUPlus}})), "4");
  EXPECT_EQ(RunCode(Cat({Int(4), {xptgName, 0, 0}, {xptgAdd}})), "#NAME?");
  EXPECT_EQ(RunCode({xptgBool, 1}), "TRUE");
  EXPECT_EQ(RunCode({xptgErr, errNA}), "#N/A");
  EXPECT_EQ(RunCode({xptgRefErr, 0, 0, 0, 0, 0, 0}), "#REF!");
  EXPECT_EQ(RunCode({xptgArea1dError, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "#REF!");
  EXPECT_EQ(RunCode({xptgRef1dError, 0, 0, 0, 0, 0, 0, errName}), "#NAME?");
  EXPECT_EQ(RunCode({xptgMissArg}), "0");
  // $B$3: the absolute flags are removed, no offset is applied.
  Cells().SetFloat(1, 2, 5);
  EXPECT_EQ(RunCode({xptgRef, 0x02, 0x00, 0x00, 0x80, 0x01, 0x80}), "ref:R2C1=5");
  EXPECT_EQ(RunCode({xptgRef1d, 0x02, 0, 0, 0, 0x01, 0, 3}), "ref:R2C1=5");
  EXPECT_EQ(RunCode({xptgArea1d, 0, 0, 0, 0, 2, 0, 0, 0x80, 0, 0, 1, 0x80, 2}), "area:R0C0:R2C1");
}

TEST_F(EvaluatorTest, ErrorConstantsAndTheirNumbers) {
  // ERROR.TYPE (261) of each error constant: its number; ISERR (126) is FALSE only for #N/A.
  for (uint8_t code = errNull; code <= errGettingData; ++code) {
    EXPECT_EQ(RunCode({xptgErr, code, xptgFunc, 5, 1}), std::to_string(code)) << int(code);
    EXPECT_EQ(RunCode({xptgErr, code, xptgFunc, 126, 0}), code == errNA ? "FALSE" : "TRUE") << int(code);
  }
  EXPECT_EQ(RunCode({xptgErr, errNull, xptgErr, errNum, xptgAdd}), "#NULL!");
}

TEST_F(EvaluatorTest, MalformedByteCodeRaises) {
  EXPECT_EQ(Fails({}), "Empty stack");
  EXPECT_EQ(Fails({0x00}), "Illegal ptgs");
  EXPECT_EQ(Fails(Cat({Int(1), Int(2), {xptgUnion}})), "Illegal ptgs");
  EXPECT_EQ(Fails({xptgArray, 1, 0, 1, 0, 0, 0}), "Illegal ptgs");
  EXPECT_EQ(Fails({xptgRef3d, 0, 0, 0, 0, 0, 0, 0, 0}), "Illegal ptgs");
  EXPECT_EQ(Fails({xptgFunc, 0xFF, 0x02}), "Unknown function id \"767\"");
  EXPECT_EQ(Fails({xptgAdd}), "Missing operand in expression");
  EXPECT_EQ(Fails(Cat({Int(1), {xptgAdd}})), "Empty stack");
  EXPECT_EQ(Fails({xptgUMinus}), "Missing operand in expression");
  EXPECT_EQ(Fails({xptgErr, 9}), "Illegal ptgs");
  // Tokens cut short by the end of the block never read past it.
  EXPECT_EQ(Fails({xptgNum, 0, 0}), "Illegal ptgs");
  EXPECT_EQ(Fails({xptgStr, 5, 0, 'a', 0}), "Illegal ptgs");
  EXPECT_EQ(Fails({xptgUserFunc, 0, 9, 0, 'a'}), "Illegal ptgs");
  EXPECT_EQ(Fails({xptgArea, 0, 0}), "Illegal ptgs");
  // Every id either acts or raises.
  for (int id = 0; id < 256; ++id) {
    TXLSPtgsBlock code(20, 0);
    code[0] = static_cast<uint8_t>(id);
    try {
      Eval.Evaluate(0, 0, 0, code);
    } catch (const Exception&) {}
  }
}

TEST_F(EvaluatorTest, RandomByteCodeEitherEvaluatesOrRaises) {
  // Blocks of exact size, so that a read past the end shows under the address sanitizer. Many
  // start with a valid token so that the walk gets past the first byte.
  static constexpr uint8_t ids[] = {xptgAdd,    xptgConcat,  xptgLT,       xptgUMinus,   xptgErr,
                                    xptgBool,   xptgNum,     xptgFunc,     xptgFuncVar,  xptgRef,
                                    xptgArea,   xptgInt,     xptgStr,      xptgWS,       xptgRef1d,
                                    xptgArea1d, xptgMissArg, xptgUserFunc, xptgUserName, xptgRef1dError};
  std::mt19937 rng(12345);
  Cells().SetFloat(0, 0, 1);
  Cells().SetString(0, 1, u"t");
  Eval.SetOnUserFunction([](const UString&, TXLSUserFuncData& AData) {
    if (AData.ArgCount() > 0) AData.SetResultAsString(AData.GetAreaAsString(0, 0, 0));
  });
  int evaluated = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> code(rng() % 24);
    for (auto& b : code) b = static_cast<uint8_t>(rng() % 4 ? ids[rng() % std::size(ids)] : rng());
    try {
      Eval.Evaluate(0, 1, 1, code.data(), static_cast<int32_t>(code.size()));
      ++evaluated;
    } catch (const Exception&) {}
    ASSERT_EQ(Eval.Depth(), 0);
  }
  EXPECT_GT(evaluated, 0);
}

TEST_F(EvaluatorTest, ArgumentCountErrorsDropTheArgumentsAndGiveValue) {
  // SUM with no arguments: error 4020 "SUM(1)"; the call is #VALUE!.
  EXPECT_EQ(RunCode(Cat({Int(7), FuncVar(4, 0)})), "#VALUE!");
  EXPECT_EQ(ErrorNumbers(Errors), std::vector<int>{4020});
  // IF(1,2,3,4): error 4021 "IF(3)"; no leftover argument becomes the result.
  Errors.Clear();
  EXPECT_EQ(RunCode(Cat({Int(1), Int(2), Int(3), Int(4), FuncVar(1, 4)})), "#VALUE!");
  EXPECT_EQ(ErrorNumbers(Errors), std::vector<int>{4021});
  EXPECT_EQ(Eval.Stack().StackSize(), -1);
  // Inside an expression the operand below the call is untouched: 10 + IF(1,2,3,4).
  Errors.Clear();
  EXPECT_EQ(RunCode(Cat({Int(10), Int(1), Int(2), Int(3), Int(4), FuncVar(1, 4), {xptgAdd}})), "#VALUE!");
  EXPECT_EQ(RunCode(Cat({Int(10), Int(1), Int(2), Int(3), Int(4), FuncVar(1, 4), {xptgConcat}})), "#VALUE!");
  // The texts name the function and its bound; a manager that raises stops the evaluation.
  std::vector<std::string> texts;
  Errors.SetOnError(
      [&](void*, TQuarnErrorLevel, int32_t, const UString& AText) { texts.push_back(S(AText)); });
  Errors.SetExceptionLevels(TQuarnErrorLevels() | aelError);
  EXPECT_EQ(Fails(Cat({FuncVar(4, 0)})), "Error 4020");
  EXPECT_EQ(texts, std::vector<std::string>{"Error 4020"});
}

// Calls of fixed-count functions compiled from text with another number of arguments are
// reported and give #VALUE!, as counted calls do, instead of using the top values.
TEST_F(EvaluatorTest, FixedCountCallsWithOtherArgumentCountsGiveValue) {
  struct Case {
    const char* Formula;
    int Error;
    const char* Text;
  };
  for (const Case& c :
       {Case{"ABS(-1,-2)", 4021, "ABS(1)"}, Case{"ROUND(1.5,0,9)", 4021, "ROUND(2)"},
        Case{"PI(1)", 4021, "PI(0)"}, Case{"10+SIN(1,2)", 4021, "SIN(1)"}, Case{"ABS()", 4020, "ABS(1)"}}) {
    Errors.Clear();
    std::vector<std::string> texts;
    Errors.SetOnError(
        [&](void*, TQuarnErrorLevel, int32_t, const UString& AText) { texts.push_back(S(AText)); });
    EXPECT_EQ(Calc(c.Formula), "#VALUE!") << c.Formula;
    EXPECT_EQ(ErrorNumbers(Errors), std::vector<int>{c.Error}) << c.Formula;
  }
  // The right count still compiles to the short fixed form.
  EXPECT_EQ(Calc("ABS(-1)+ROUND(1.25,1)+PI()*0"), "2.3");
  EXPECT_EQ(Compile("PI()").size(), 3u);
  // A qualified name compiles (hosts may know it) but has no value in the facade.
  EXPECT_EQ(Calc("Sheet1!foo"), "#NAME?");
  EXPECT_EQ(Calc("ISERROR(Sheet1!foo)"), "TRUE");
}

// Whatever a function computes, a number that is not finite comes out as #NUM!.
TEST_F(EvaluatorTest, NonFiniteFunctionResultsAreNum) {
  Cells().SetFloat(0, 0, std::numeric_limits<double>::infinity());
  Cells().SetFloat(0, 1, std::numeric_limits<double>::quiet_NaN());
  for (const char* f :
       {"MAX(A1)", "MEDIAN(A1:A2)", "MIN(A2)", "SMALL(A1,1)", "QUARTILE(A1:A2,4)", "CHOOSE(1,1E308*10)"})
    EXPECT_EQ(Calc(f), "#NUM!") << f;
}

TEST_F(EvaluatorTest, UserFunctionsAndNames) {
  // Without an event the call is #N/A and its arguments are gone: 10 - ISNA(MYFUNC(5, 6)) is 9.
  const TXLSPtgsBlock isna{xptgFunc, 2, 0};
  EXPECT_EQ(RunCode(Cat({Int(5), Int(6), UserFunc(u"MYFUNC", 2)})), "#N/A");
  EXPECT_EQ(Eval.Stack().StackSize(), -1);
  EXPECT_EQ(RunCode(Cat({Int(10), Int(5), Int(6), UserFunc(u"MYFUNC", 2), isna, {xptgSub}})), "9");

  // An event that does nothing leaves #NAME?.
  Eval.SetOnUserFunction([](const UString&, TXLSUserFuncData&) {});
  EXPECT_EQ(RunCode(Cat({Int(1), Int(2), UserFunc(u"MYFUNC", 2)})), "#NAME?");

  // Arguments arrive last first; the result and the post-processing flag come back.
  std::vector<std::string> seen;
  Cells().SetFloat(0, 0, 4);
  Eval.SetOnUserFunction([&](const UString& AName, TXLSUserFuncData& AData) {
    seen.push_back(S(AName) + (AData.IsName() ? " name" : " call"));
    double sum = 0;
    for (int32_t i = 0; i < AData.ArgCount(); ++i) {
      seen.push_back(S(AData.GetAsString(i)));
      sum += AData.GetAsFloat(i);
    }
    AData.SetResultAsFloat(sum);
    AData.SetPostProcess(true);
  });
  EXPECT_FALSE(Eval.PostProcess());
  EXPECT_EQ(RunCode(Cat({Int(1), Int(2), Int(3), UserFunc(u"Total", 3)})), "6");
  EXPECT_EQ(seen, (std::vector<std::string>{"Total call", "3", "2", "1"}));
  EXPECT_TRUE(Eval.PostProcess());
  seen.clear();
  EXPECT_EQ(RunCode(UserFunc(u"Rate", 0, xptgUserName)), "0");
  EXPECT_EQ(seen, std::vector<std::string>{"Rate name"});
  // Through the encoder: an unknown function name goes to the event.
  seen.clear();
  EXPECT_EQ(Calc("1+MYSUM(A1,TRUE)"), "5");
  EXPECT_EQ(seen, (std::vector<std::string>{"MYSUM call", "True", ""}));  // a number cell has no text
}

TEST_F(EvaluatorTest, UserFunctionData) {
  TXLSUserFuncData d;
  Cells().SetString(2, 3, u"txt");
  Cells().SetBoolean(0, 0, true);
  TXLSFormulaValue area;
  area.RefType = xfrtArea;
  area.Cells = &Cells();
  area.Col1 = 0;
  area.Row1 = 0;
  area.Col2 = 2;
  area.Row2 = 3;
  TXLSFormulaValue cell;
  cell.RefType = xfrtRef;
  cell.Cells = &Cells();
  cell.Col1 = cell.Col2 = 2;
  cell.Row1 = cell.Row2 = 3;
  d.AddArg(TXLSFormulaValue::Boolean(true));
  d.AddArg(TXLSFormulaValue::Float(2.5));
  d.AddArg(area);
  d.AddArg(cell);
  EXPECT_EQ(d.ArgCount(), 4);
  EXPECT_EQ(S(d.GetAsString(0)), "True");
  EXPECT_EQ(d.GetAsInteger(1), 2);  // halves to even
  EXPECT_EQ(d.GetAsError(1), errNA);
  EXPECT_EQ(S(d.GetAsString(3)), "txt");
  EXPECT_EQ(d.GetRefType(2), xfrtArea);
  EXPECT_EQ(d.GetCols(2), 3);
  EXPECT_EQ(d.GetRows(2), 4);
  EXPECT_EQ(d.GetCols(0), 1);
  int32_t c1, r1, c2, r2;
  d.Dimensions(2, c1, r1, c2, r2);
  EXPECT_EQ((std::vector<int32_t>{c1, r1, c2, r2}), (std::vector<int32_t>{0, 0, 2, 3}));
  EXPECT_TRUE(d.GetAreaAsBoolean(2, 0, 0));
  EXPECT_EQ(S(d.GetAreaAsString(2, 2, 3)), "txt");
  EXPECT_EQ(ExceptionText([&] { d.GetAsFloat(2); }), "Argument is not a single cell");
  EXPECT_EQ(ExceptionText([&] { d.GetArgType(4); }), "Index out of range");
  EXPECT_EQ(ExceptionText([&] { d.GetAsString(-1); }), "Index out of range");
  d.SetResultAsString(u"r");
  TXLSUserFuncData copy;
  copy.Assign(d);
  EXPECT_TRUE(copy.HasResult());
  EXPECT_EQ(Describe(copy.Result()), "\"r\"");
  copy.Clear();
  EXPECT_EQ(copy.ArgCount(), 0);
  EXPECT_FALSE(copy.HasResult());
}

TEST_F(EvaluatorTest, Indirect) {
  Cells().SetFloat(1, 1, 8);
  EXPECT_EQ(Calc("INDIRECT(\"b2\")"), "ref:R1C1=8");
  EXPECT_EQ(Calc("INDIRECT(\"A1:B3\")"), "area:R0C0:R2C1");
  EXPECT_EQ(Calc("INDIRECT(\"A1:B3\",TRUE)"), "area:R0C0:R2C1");
  EXPECT_EQ(Calc("INDIRECT(\"Sheet2!A1\")"), "#REF!");
  EXPECT_EQ(Calc("INDIRECT(\"'My sheet'!A1\")"), "#REF!");
  EXPECT_EQ(Calc("INDIRECT(\"xyz\")"), "#REF!");
  EXPECT_EQ(Calc("INDIRECT(\"\")"), "#REF!");
  EXPECT_EQ(Calc("INDIRECT(\"A1\",\"x\")"), "#VALUE!");
  EXPECT_EQ(Calc("INDIRECT(NA())"), "#N/A");
  EXPECT_EQ(Calc("SUM(INDIRECT(\"A1:B3\"))+1"), "9");
}

TEST_F(EvaluatorTest, Volatility) {
  Value("NOW()");
  EXPECT_TRUE(Eval.Volatile());
  Value("1+1");
  EXPECT_FALSE(Eval.Volatile());
  Value("RAND()");
  EXPECT_TRUE(Eval.Volatile());
  Value("IF(FALSE,RAND(),1)");  // every argument is evaluated
  EXPECT_TRUE(Eval.Volatile());
}

TEST_F(EvaluatorTest, NestedEvaluationKeepsTheOuterStack) {
  // A user function that evaluates a formula of its own on the same evaluator (as report bands
  // do): the outer operands 100 and 5 survive.
  const TXLSPtgsBlock inner = Compile("2*3+RAND()*0");
  Eval.SetOnUserFunction([&](const UString&, TXLSUserFuncData& AData) {
    const TXLSFormulaValue v = Eval.Evaluate(0, 0, 0, inner);
    AData.SetResultAsFloat(v.vFloat + AData.GetAsFloat(0));
  });
  EXPECT_EQ(Calc("100-(5+INNER(1))"), "88");
  EXPECT_TRUE(Eval.Volatile());  // the inner formula was volatile
  EXPECT_EQ(Eval.Depth(), 0);
  EXPECT_EQ(S(Eval.EvaluateStr(0, 0, 0, Compile("\"x\"&INNER(0)"))), "x6");

  // Runaway recursion ends with a clear error, and the evaluator stays usable.
  const TXLSPtgsBlock self = Compile("SELF()");
  Eval.SetOnUserFunction([&](const UString&, TXLSUserFuncData&) { Eval.Evaluate(0, 0, 0, self); });
  EXPECT_EQ(ExceptionText([&] { Eval.Evaluate(0, 0, 0, self); }), "Formula evaluation nested too deeply");
  EXPECT_EQ(Eval.Depth(), 0);
  EXPECT_EQ(Calc("1+2"), "3");
}

TEST_F(EvaluatorTest, OperatorTable) {
  // Z1 and Z2 are empty cells; A1 = 1, B5 = 7, D1 = TRUE. Evaluated in D5.
  Cells().SetFloat(0, 0, 1);
  Cells().SetFloat(1, 4, 7);
  Cells().SetBoolean(3, 0, true);
  const FormulaCase cases[] = {{"1/0", "#DIV/0!"},
                               {"0/0", "#DIV/0!"},
                               {"\"a\"+1", "#VALUE!"},
                               {"NA()+1/0", "#N/A"},
                               {"1+1/0", "#DIV/0!"},
                               {"\"3\"+4", "7"},
                               {"\" 2.5 \"*2", "5"},
                               {"\"1/2/2000\"+0", "36527"},
                               {"TRUE+TRUE", "2"},
                               {"Z1+5", "5"},
                               {"50%", "0.5"},
                               {"-\"2\"", "-2"},
                               {"-NA()", "#N/A"},
                               {"2^10", "1024"},
                               {"(-8)^(1/3)", "#NUM!"},
                               {"(-8)^3", "-512"},
                               {"0^-1", "#DIV/0!"},
                               {"10^400", "#NUM!"},
                               {"1E308*10", "#NUM!"},
                               {"\"abc\"=\"ABC\"", "TRUE"},
                               {"\"a\"<\"b\"", "TRUE"},
                               {"\"b\"<\"A\"", "FALSE"},
                               {"\"a\"<>\"A\"", "FALSE"},
                               {"5<\"a\"", "TRUE"},
                               {"1E300<\"\"", "TRUE"},
                               {"TRUE=\"x\"", "FALSE"},
                               {"\"x\"<TRUE", "TRUE"},
                               {"TRUE>\"x\"", "TRUE"},
                               {"1=TRUE", "FALSE"},
                               {"1<TRUE", "TRUE"},
                               {"TRUE>FALSE", "TRUE"},
                               {"Z1=0", "TRUE"},
                               {"Z1=\"\"", "TRUE"},
                               {"Z1=Z2", "TRUE"},
                               {"Z1<>Z2", "FALSE"},
                               {"Z1=FALSE", "TRUE"},
                               {"Z1<1", "TRUE"},
                               {"Z1<\"a\"", "TRUE"},
                               {"2>=2", "TRUE"},
                               {"2<=1", "FALSE"},
                               {"NA()=1", "#N/A"},
                               {"1=INDIRECT(\"x!A1\")", "#REF!"},
                               {"1&2", "\"12\""},
                               {"\"a\"&TRUE", "\"aTRUE\""},
                               {"1/3&\"\"", "\"0.333333333333333\""},
                               {"\"a\"&Z1&\"b\"", "\"ab\""},
                               {"\"a\"&NA()", "#N/A"},
                               {"B1:B10+0", "7"},  // B5 by implicit intersection
                               {"A1:D1*1", "1"},   // D1 (TRUE)
                               {"A1:C1+0", "#VALUE!"},
                               {"A1:C3+0", "#VALUE!"},
                               {"A1:C1=1", "#VALUE!"},
                               {"B1:B10=7", "TRUE"},
                               {"B1:B10&\"\"", "\"7\""}};
  for (const FormulaCase& c : cases) EXPECT_EQ(Calc(c.Formula), c.Expected) << c.Formula;
}

TEST_F(EvaluatorTest, EvaluateStrGivesTexts) {
  struct Case {
    const char* Formula;
    const char* Text;
  };
  for (const Case& c : {Case{"1/4", "0.25"}, Case{"1=1", "TRUE"}, Case{"NA()", "#N/A"}, Case{"\"x\"", "x"},
                        Case{"A1:C3", "#VALUE!"}, Case{"Z1", ""}})
    EXPECT_EQ(Text(c.Formula), c.Text) << c.Formula;
}

}  // namespace
}  // namespace quarn::test
