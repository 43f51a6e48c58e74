// Formula fields of a document take their values from the engine once it is installed as the
// model's formula service.
#include <gtest/gtest.h>

#include "formula/formula_service.h"
#include "formula_test_util.h"
#include "model/fields/fields.h"
#include "model/document/log_document.h"
#include "model/core/quarn_errors.h"
#include "model/text/tables.h"

namespace quarn::test {
namespace {

struct DocumentFields : ::testing::Test {
  TQuarnErrorManager Errors;
  void SetUp() override { XLSInstallFormulaService(); }
  void TearDown() override { XLSUninstallFormulaService(); }

  TQuarnCharRunSimpleField* AddFormula(TQuarnLogPara* APara, const UString& AInstr) {
    TQuarnCharRunSimpleField* run = APara->AppendField(u"old", AInstr);
    auto* field = static_cast<TQuarnFormulaField*>(run->SimpField());
    TXLSPtgsBlock code;
    XLSCompileFormula(field->Formula(), code, &Errors);
    field->SetPtgs(std::move(code));
    return run;
  }
};

TEST_F(DocumentFields, FormulaFieldsShowTheirValues) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara();
  TQuarnCharRunSimpleField* sum = AddFormula(p, u"=1+2*3");
  TQuarnCharRunSimpleField* text = AddFormula(p, u"= \"a\"&\"b\"&TRUE");
  TQuarnCharRunSimpleField* div = AddFormula(p, u"=1/0");
  TQuarnCharRunSimpleField* logic = AddFormula(p, u"=AND(2>1,ISNA(NA()))");
  TQuarnCharRunSimpleField* round = AddFormula(p, u"=ROUND(2.345,2) \\# \"0.00\"");
  // Inside a table cell too.
  TQuarnTable* t = doc.Paras()->AddTable(1, 1);
  TQuarnCharRunSimpleField* inCell = AddFormula(t->GetCells(0, 0)->Paras()->First(), u"=SUM(1,2,3)/4");
  // Too many arguments: the field shows #VALUE! and the document's manager hears of it.
  TQuarnCharRunSimpleField* tooMany = AddFormula(p, u"=IF(1,2,3,4)");
  EXPECT_TRUE(ErrorNumbers(Errors).empty());

  doc.UpdateFields();
  EXPECT_EQ(S(sum->GetText()), "7");
  EXPECT_EQ(S(text->GetText()), "abTRUE");
  EXPECT_EQ(S(div->GetText()), "#DIV/0!");
  EXPECT_EQ(S(logic->GetText()), "TRUE");
  EXPECT_EQ(S(round->GetText()), "2.35");
  EXPECT_EQ(S(inCell->GetText()), "1.5");
  EXPECT_EQ(S(tooMany->GetText()), "#VALUE!");
  EXPECT_EQ(ErrorNumbers(Errors), std::vector<int>{4021});
}

// A field's number-format mask shapes the number it shows; texts and errors show as they are.
TEST_F(DocumentFields, FormulaFieldsShowMaskedValues) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara();
  TQuarnCharRunSimpleField* money = AddFormula(p, u"=1234.5*-1 \\# \"#,##0.00;(#,##0.00)\"");
  TQuarnCharRunSimpleField* pct = AddFormula(p, u"=1/8 \\# \"0.0%\"");
  TQuarnCharRunSimpleField* date = AddFormula(p, u"=45000 \\# \"dd/mm/yyyy\"");
  TQuarnCharRunSimpleField* text = AddFormula(p, u"=\"ab\" \\# \"0.00\"");
  TQuarnCharRunSimpleField* again = AddFormula(p, u"=2 \\# \"0.0%\"");
  doc.UpdateFields();
  EXPECT_EQ(S(money->GetText()), "(1,234.50)");
  EXPECT_EQ(S(pct->GetText()), "12.5%");
  EXPECT_EQ(S(date->GetText()), "15/03/2023");
  EXPECT_EQ(S(text->GetText()), "ab");
  EXPECT_EQ(S(again->GetText()), "200.0%");
}

TEST_F(DocumentFields, FieldsWithoutByteCodeAreCompiledOnUpdate) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara();
  TQuarnCharRunSimpleField* sum = p->AppendField(u"old", u"=2*(3+4)");
  TQuarnCharRunSimpleField* bad = p->AppendField(u"old", u"=1+(2");
  doc.UpdateFields();
  EXPECT_EQ(S(sum->GetText()), "14");
  EXPECT_TRUE(static_cast<TQuarnFormulaField*>(sum->SimpField())->IsCompiled());
  // A formula that does not compile keeps the field's own text and is reported.
  EXPECT_EQ(S(bad->GetText()), "");
  EXPECT_FALSE(ErrorNumbers(Errors).empty());
}

TEST_F(DocumentFields, ErrorConstantsInFormulaText) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara();
  struct Case {
    const char16_t* instr;
    const char* shown;
  } cases[] = {{u"=IF(1>2,1,#N/A)", "#N/A"}, {u"=ISNA(#n/a)", "TRUE"},          {u"=#DIV/0!", "#DIV/0!"},
               {u"=ERROR.TYPE(#REF!)", "4"}, {u"=IFERROR(#VALUE!,\"x\")", "x"}, {u"=ISERR(#NAME?)", "TRUE"}};
  std::vector<TQuarnCharRunSimpleField*> runs;
  for (const auto& c : cases) runs.push_back(p->AppendField(u"old", c.instr));
  doc.UpdateFields();
  for (size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(S(runs[i]->GetText()), cases[i].shown) << S(cases[i].instr);
  EXPECT_TRUE(ErrorNumbers(Errors).empty());
}

TEST_F(DocumentFields, ContextValuesAndUnrunnableCode) {
  auto ctx = QuarnFormulaService()->CreateContext(&Errors);
  TQuarnFormulaResult r;
  TXLSPtgsBlock code;
  ASSERT_TRUE(XLSCompileFormula(u"=\"x\"", code, &Errors));
  ASSERT_TRUE(ctx->Evaluate(code, r));
  EXPECT_EQ(r.Type, afrtString);
  EXPECT_EQ(S(r.Text), "x");
  ASSERT_TRUE(XLSCompileFormula(u"1<2", code, &Errors));
  ASSERT_TRUE(ctx->Evaluate(code, r));
  EXPECT_EQ(r.Type, afrtBoolean);
  EXPECT_TRUE(r.Boolean);
  ASSERT_TRUE(XLSCompileFormula(u"A1", code, &Errors));  // an empty store: no value
  ASSERT_TRUE(ctx->Evaluate(code, r));
  EXPECT_EQ(r.Type, afrtEmpty);
  // Byte code the engine cannot run leaves the field as it was.
  EXPECT_FALSE(ctx->Evaluate({0xFF}, r));
  EXPECT_FALSE(ctx->Evaluate({}, r));
  // A formula that does not compile reports to the manager.
  EXPECT_FALSE(XLSCompileFormula(u"=1+(2", code, &Errors));
  EXPECT_FALSE(ErrorNumbers(Errors).empty());
}

}  // namespace
}  // namespace quarn::test
