// A whole report from a template made by python3-docx (make_template_fixtures.py), generated from
// the records the script wrote, saved as DOCX through the result converter and read back by
// python3-docx: paragraphs and table rows in body order against the body the script computed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "layout/test_gdi.h"
#include "report/data/json_value.h"
#include "report/data/mem_data_set.h"
#include "report/data/sqlite_catalog.h"
#include "report_test_support.h"
#include "support/test_data.h"
#include "support/run_command.h"

namespace quarn {
namespace {

using test::JsonReader;
using test::JsonValue;

TEST(ReportGenerateFixture, GroupsTablesAndSubPagesReadBackByPythonDocx) {
  if (!test::HavePythonDocx()) GTEST_SKIP() << "python3-docx is not installed";
  const JsonValue expected =
      JsonReader(ReadTestFile(TestDataPath("report/orders_grouped_with_item_table.json"))).Parse();
  TQuarnMemDataSet orders(u"Orders");
  orders.FieldDefs().Add(u"Name", ftString, 40);
  orders.FieldDefs().Add(u"Country", ftString, 8);
  orders.FieldDefs().Add(u"Amount", ftFloat);
  orders.CreateDataSet();
  for (const JsonValue& o : expected["orders"].items)
    orders.AppendRecord({TQuarnValue::Text(U(o["Name"].text)), TQuarnValue::Text(U(o["Country"].text)),
                         TQuarnValue::Float(o["Amount"].number)});

  TQuarnReport report;
  report.SetGDI(std::make_unique<TQuarnGDITest>(72));
  report.SetDataSet(&orders);
  int32_t printed = 0;
  report.SetOnAfterPrintBand([&](TQuarnReport*, TQuarnReportBand* ABand) { printed += ABand->IsMainBand(); });
  report.LoadFromFile(U(TestDataPath("report/orders_grouped_with_item_table.docx")));
  ASSERT_EQ(report.Errors()->Count(), 0);
  report.CreateReport();
  EXPECT_EQ(printed, 2 * int32_t(expected["orders"].items.size()));

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quarn_generate_" + std::to_string(::getpid()) + ".docx");
  report.DOCX()->SaveToFile(U(file.string()));
  const std::string script =
      "import docx, sys\n"
      "from docx.oxml.ns import qn\n"
      "d = docx.Document(sys.argv[1])\n"
      "text = lambda e: ''.join(t.text or '' for t in e.iter(qn('w:t')))\n"
      "for e in d.element.body:\n"
      "    if e.tag == qn('w:p'): print('P:' + text(e))\n"
      "    elif e.tag == qn('w:tbl'):\n"
      "        for tr in e.iter(qn('w:tr')): print('T:' + '|'.join(text(tc) for tc in "
      "tr.iter(qn('w:tc'))))\n";
  const std::filesystem::path py = file.string() + ".py";
  std::ofstream(py) << script;
  const std::string out =
      test::CommandOutput("/usr/bin/python3 '" + py.string() + "' '" + file.string() + "' 2>&1");
  std::filesystem::remove(file);
  std::filesystem::remove(py);
  std::string want;
  for (const JsonValue& line : expected["body"].items) want += line.text + "\n";
  EXPECT_EQ(out, want);
}

// Nested bands over SQLite's master, detail and query data sets, rows streamed as the bands move;
// a parameter feeds a query's :Country, and a hostile value matches nothing.
TEST(ReportGenerateFixture, SqliteMasterDetailIntoNestedBands) {
  const JsonValue tree = JsonReader(ReadTestFile(TestDataPath("report/expected_values.json")))
                             .Parse()["master_detail"]["customer_orders_items"];
  const JsonValue byCountry = JsonReader(ReadTestFile(TestDataPath("report/expected_values.json")))
                                  .Parse()["master_detail"]["by_country"];
  struct Case {
    const char* Country;
    const char* Key;  // the key of by_country holding the expected names
  };
  for (const Case& c : {Case{"UK", "UK"}, Case{"DE' OR '1'='1", "x' OR '1'='1"}}) {
    SCOPED_TRACE(c.Country);
    auto catalog = TQuarnSqliteCatalog::OpenFile(TestDataPath("report/master_detail.sqlite"),
                                                 {{u"Country", U(c.Country)}});
    reporttest::Builder b;
    b.Report.SetGDI(std::make_unique<TQuarnGDITest>(72));
    b.Report.SetDataSet(catalog->Root());
    b.BandPara(u"-band\nname: C\ndataset: customers", {u"C:", u"{name}"});
    b.BandPara(u"-band\nname: O\nparentband: C\ndataset: CustomerOrders",
               {u"O:", u"{id}", u" ", u"{total \\* mask: 0.00}"});
    b.BandPara(u"-band\nname: I\nparentband: O\ndataset: ItemsOfOrder",
               {u"I:", u"{product}", u" ", u"{qty}"});
    b.BandPara(u"-band\nname: K\ndataset: ByCountry", {u"K:", u"{name}"});
    b.Report.CreateTemplate();
    ASSERT_EQ(b.Errors().ErrorCount(), 0) << (b.Messages().empty() ? "" : b.Messages()[0]);
    b.Report.CreateReport();

    std::vector<std::string> want;
    // The customers in the order of their keys.
    for (const char* name : {"Ada", "Grace", "Edsger", "x' OR '1'='1"}) {
      want.push_back(std::string("C:") + name);
      for (const JsonValue& order : tree[name].items) {
        char total[32];
        std::snprintf(total, sizeof total, "%.2f", order["total"].number);
        want.push_back("O:" + order["id"].text + " " + total);
        for (const JsonValue& item : order["items"].items)
          want.push_back("I:" + item[size_t(0)].text + " " + item[size_t(1)].text);
      }
    }
    for (const JsonValue& name : byCountry[c.Key].items) want.push_back("K:" + name.text);
    if (want.empty()) want.push_back("");
    EXPECT_EQ(b.Output(), want);
  }
}

}  // namespace
}  // namespace quarn
