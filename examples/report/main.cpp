// report TEMPLATE.docx OUT: fills a report template whose band "Orders" prints the fields Name,
// Country and Amount from an in-memory data set, saves the report as OUT (by its extension), then
// evaluates a spreadsheet formula and shows it under a number format. The steps follow docs/api.md.
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include <quarn/base/exception.h>
#include <quarn/base/ustring.h>
#include <quarn/convert/converter.h>
#include <quarn/model/core/quarn_errors.h>
#include <quarn/model/document/seams.h>
#include <quarn/report/data/mem_data_set.h>
#include <quarn/report/report.h>
#include <quarn/startup/startup.h>

using namespace quarn;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: report TEMPLATE.docx OUT\n");
    return 2;
  }
  QuarnInitialize();
  int status = 0;
  try {
    // A data set the program fills: named as the template's band names it.
    TQuarnMemDataSet orders(u"Orders");
    orders.FieldDefs().Add(u"Name", ftString, 40);
    orders.FieldDefs().Add(u"Country", ftString, 8);
    orders.FieldDefs().Add(u"Amount", ftFloat);
    orders.CreateDataSet();
    orders.AppendRecord({TQuarnValue::Text(u"Ada"), TQuarnValue::Text(u"UK"), TQuarnValue::Float(120.5)});
    orders.AppendRecord({TQuarnValue::Text(u"Grace"), TQuarnValue::Text(u"US"), TQuarnValue::Float(80)});
    orders.AppendRecord({TQuarnValue::Text(u"Edsger"), TQuarnValue::Text(u"NL"), TQuarnValue::Float(42.25)});

    // The report: template in, bands repeated per record, the result in DOCX().
    TQuarnReport report;
    report.SetDataSet(&orders);
    report.LoadFromFile(Utf8ToUtf16(argv[1]));
    report.CreateReport();
    // What the template or the data got wrong is numbered in the error manager, not raised.
    TStringList problems;
    report.Errors()->GetWarnings(problems);
    report.Errors()->GetErrors(problems);
    for (int32_t i = 0; i < problems.Count(); ++i)
      std::printf("report: %s\n", Utf16ToUtf8(problems[i]).c_str());
    report.DOCX()->SaveToFile(Utf8ToUtf16(argv[2]));

    // A formula through the engine the start-up installed as the model's formula service.
    TQuarnErrorManager errors;
    std::unique_ptr<TQuarnFormulaContext> formulas = QuarnFormulaService()->CreateContext(&errors);
    std::vector<uint8_t> code;
    TQuarnFormulaResult value;
    if (!formulas->Compile(u"=ROUND(SUM(120.5,80,42.25)/3,2)", code) || !formulas->Evaluate(code, value))
      throw Exception("the formula did not compile or run");
    std::printf("average: %s\n", Utf16ToUtf8(formulas->FormatResult(value, u"#,##0.00")).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "report: %s\n", e.what());
    status = 1;
  }
  QuarnFinalize();
  return status;
}
