// Analysis of templates built in code: bands and their parameters, range placement, fields and
// their switches, picture and barcode boxes, the hierarchy, and every message word for word.
#include <gtest/gtest.h>

#include <functional>

#include "model/text/tables.h"
#include "report/data/mem_data_set.h"
#include "model/graphics/pictures.h"
#include "report/report_params.h"
#include "report_test_support.h"

namespace quarn {
namespace {

using reporttest::Builder;
using reporttest::Lines;

// Orders(Name, Amount, Paid, Pic) with a detail Items(Qty), both empty.
struct Data {
  TQuarnMemDataSet Orders{u"Orders"};
  TQuarnMemDataSet Items{u"Items"};
  Data() {
    Orders.FieldDefs().Add(u"Name", ftString, 40);
    Orders.FieldDefs().Add(u"Amount", ftFloat);
    Orders.FieldDefs().Add(u"Paid", ftBoolean);
    Orders.FieldDefs().Add(u"Pic", ftBlob);
    Orders.CreateDataSet();
    Items.FieldDefs().Add(u"Qty", ftInteger);
    Items.CreateDataSet();
    Orders.AddDetail(&Items);
  }
};

TEST(ReportAnalysis, BandParametersAreApplied) {
  Builder b;
  Data d;
  b.Report.SetDataSet(&d.Orders);
  b.BandPara(Lines({u"-Band", u"-name: Orders", u"; enabled: false", u"maxrows: 3", u"headerparagraphs: 1",
                    u"maxpageloops: -2", u"colors: +(255,0,0)", u"expression: Amount>0", u"condition: Name",
                    u"onafterprint: 1", u"OnAfterPrint: 2", u"multipage: true", u"treeitem: TRUE",
                    u"pagebreaks: true", u"dataset: items", u"filltable: true"}),
             {u"x"});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  ASSERT_EQ(b.Report.Bands().Count(), 1);
  TQuarnReportBand* band = b.BandAt(0);
  EXPECT_EQ(band->Name(), u"Orders");
  EXPECT_TRUE(band->Enabled());
  EXPECT_EQ(band->MaxRows(), 3);
  EXPECT_EQ(band->HeaderParas(), 1);
  EXPECT_EQ(band->MaxPageLoops(), 0);
  EXPECT_EQ(band->ColorsStr(), u"(0,0,0),(255,0,0)");
  EXPECT_EQ(band->Colors().front(), QuarnReportNoColor);
  EXPECT_EQ(band->Expression(), u"Amount>0");
  EXPECT_EQ(band->Condition(), u"Name");
  EXPECT_EQ(band->AfterPrint().Count(), 2);
  EXPECT_TRUE(band->Multipage());
  EXPECT_TRUE(band->TreeItem());
  EXPECT_TRUE(band->FillTable());
  EXPECT_TRUE(b.Report.PageBreaks());
  EXPECT_EQ(band->DataSet(), &d.Items);
  EXPECT_EQ(band->Mode(), arbmNormal);
  EXPECT_EQ(b.Report.MainBands().Count(), 1);
}

TEST(ReportAnalysis, OnlyCommentsStartingWithBandMakeBands) {
  Builder b;
  b.BandPara(u"see band", {u"a"});
  b.BandPara(u"-BAND", {u"b"});
  b.BandPara(u"", {u"c"});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Report.Bands().Count(), 1);
}

TEST(ReportAnalysis, FieldsAndTheirKinds) {
  Builder b;
  Data d;
  b.Report.SetDataSet(&d.Orders);
  b.BandPara(u"-band\nname: B",
             {u"{Name}", u"{Orders.Amount|sum \\* mask: 0.00}", u"{db.Items.Qty}",
              u"{=Amount*2 \\* bold: TRUE \\* name: Twice}", u"{#2}",
              u"{Pic \\* fieldtype: ParaPicture \\* width: 2in}", u"{ Amount \\* MERGEFORMAT}"});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  TQuarnReportBand* band = b.BandAt(0);
  ASSERT_EQ(band->Count(), 7);
  auto* name = dynamic_cast<TQuarnReportFieldDb*>(band->Items(0));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->DataSet(), &d.Orders);  // one part: the master data set between bands
  EXPECT_NE(name->DataField(), nullptr);
  auto* amount = dynamic_cast<TQuarnReportFieldDb*>(band->Items(1));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->FieldName(), u"Amount");  // the aggregate part has no effect here
  EXPECT_EQ(amount->Mask(), u"0.00");
  auto* qty = dynamic_cast<TQuarnReportFieldDb*>(band->Items(2));
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(qty->DataSet(), &d.Items);
  EXPECT_EQ(band->Items(3)->Type_(), arftFormula);
  EXPECT_EQ(band->Items(3)->Name(), u"Twice");
  EXPECT_NE(band->Items(3)->CHPX(), nullptr);
  auto* arg = dynamic_cast<TQuarnReportFieldParameter*>(band->Items(4));
  ASSERT_NE(arg, nullptr);
  EXPECT_EQ(arg->Parameter(), 1);
  auto* pic = dynamic_cast<TQuarnReportFieldGraphic*>(band->Items(5));
  ASSERT_NE(pic, nullptr);
  EXPECT_DOUBLE_EQ(pic->Width(), 144);
  EXPECT_TRUE(pic->CharRun()->DoNotCopy());
  EXPECT_EQ(band->Items(6)->Type_(), arftDatabase);
  EXPECT_EQ(band->Find(u"twice"), band->Items(3));
}

TEST(ReportAnalysis, UserDataSetsTakeTheirFieldDefinitions) {
  Builder b;
  b.BandPara(u"-band\nname: A\nuserdataset: Items",
             {u"{Items.Count \\* fieldtype: integer}", u"{Items.Title \\* fieldsize: 12}",
              u"{Items.Pic \\* fieldtype: imageindex}", u"{Items.Count}"});
  b.BandPara(u"-band\nname: B\nuserdataset: items", {u"{Items.Title}"});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  ASSERT_EQ(b.Report.UserDataSets().Count(), 1);
  TQuarnMemDataSet* items = b.Report.UserDataSets().Items(0);
  EXPECT_EQ(b.BandAt(0)->UserDataSets().Count(), 1);
  EXPECT_EQ(b.BandAt(1)->UserDataSets().Count(), 0);  // only the first band naming it
  const TQuarnFieldDefs& defs = items->FieldDefs();
  ASSERT_EQ(defs.Count(), 3);
  EXPECT_EQ(defs.Items(0).DataType, ftInteger);
  EXPECT_EQ(defs.Items(1).DataType, ftString);
  EXPECT_EQ(defs.Items(1).Size, 12);
  EXPECT_EQ(defs.Items(2).DataType, ftInteger);
  EXPECT_TRUE(b.BandAt(0)->Items(2)->ImageIndex());
  EXPECT_TRUE(items->Active());  // the empty table exists
}

TEST(ReportAnalysis, TableBandsByPlacement) {
  Builder b;
  TQuarnTable* t = b.Doc()->Paras()->AddTable(3, 2);
  auto cellPara = [&](int32_t c, int32_t r) { return t->GetCells(c, r)->Paras()->Items(0)->AsPara(); };
  cellPara(0, 0)->AppendPlainText(u"Head");
  b.Band(cellPara(0, 1), cellPara(2, 1), u"-band\nname: Row");
  b.Band(cellPara(1, 0), cellPara(1, 0), u"-band\nname: Cell");
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  EXPECT_EQ(b.BandAt(0)->Mode(), arbmTableRow);
  EXPECT_EQ(b.BandAt(1)->Mode(), arbmTableCell);
  ASSERT_EQ(b.Report.RptTables().size(), 1u);
  TQuarnReportTable* rec = b.Report.RptTables()[0].get();
  EXPECT_EQ(b.BandAt(0)->RptTable(), rec);
  EXPECT_TRUE(rec->IsBandRow(t->GetRows(1)));
  ASSERT_EQ(rec->BandCells().size(), 1u);
  EXPECT_EQ(rec->RowCount(), 1);
  EXPECT_EQ(rec->ColCount(), 1);
  // The text beside the cell band, outside its block, is no text cell of the block.
  EXPECT_TRUE(rec->TextCells().empty());
}

TEST(ReportAnalysis, HierarchyFilesBandsByType) {
  Builder b;
  b.BandPara(u"-band\nname: Hdr\ntype: groupheader\ncondition: 1", {u"h"});
  b.BandPara(u"-band\nname: Master", {u"m"});
  b.BandPara(u"-band\nname: Detail\nparentband: master", {u"d"});
  b.BandPara(u"-band\nname: Ftr\ntype: GroupFooter", {u"f"});
  b.BandPara(u"-band\nname: Page\ntype: pageheader", {u"p"});
  b.BandPara(u"-band\nname: Sub\ntype: subpages", {u"s"});
  b.BandPara(u"-band\nname: Rep\ntype: subreport", {u"r"});
  b.BandPara(u"-band\nname: Tail\ntype: reportfooter", {u"t"});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  TQuarnReportBand* master = b.Report.Bands().Find(u"master", false);
  ASSERT_EQ(b.Report.MainBands().Count(), 1);
  EXPECT_EQ(b.Report.MainBands().Items(0), master);
  ASSERT_EQ(master->Childs().Count(), 1);
  TQuarnReportBand* detail = master->Childs().Items(0);
  EXPECT_EQ(detail->Parent(), master);
  EXPECT_EQ(detail->Level(), 1);
  EXPECT_EQ(b.Report.Bands().Find(u"DETAIL", false), detail);
  ASSERT_EQ(master->Headers().Count(), 1);
  EXPECT_EQ(master->Headers().Items(0)->Name(), u"Hdr");
  ASSERT_EQ(master->Footers().Count(), 1);
  EXPECT_EQ(b.Report.PgHdrBands().Count(), 1);
  ASSERT_EQ(b.Report.SubPages().Count(), 1);
  EXPECT_TRUE(b.Report.SubPages().Items(0)->OwnsParas());
  EXPECT_NE(b.Report.SubPages().Items(0)->Data(), nullptr);
  EXPECT_EQ(b.Report.SubReports().Count(), 1);
  EXPECT_EQ(b.Report.RptHdrBands().Count(), 0);
}

TEST(ReportAnalysis, ParentCyclesAreRefused) {
  Builder b;
  b.BandPara(u"-band\nname: A\nparentband: B", {u"a"});
  b.BandPara(u"-band\nname: B\nparentband: A", {u"b"});
  b.Report.CreateTemplate();
  // A went under B first; B under A would close the circle: refused as an error, like a band
  // naming itself.
  EXPECT_EQ(b.Messages(), std::vector<std::string>{"4500: Parent band \"A\" can not have child band \"B\""});
  EXPECT_EQ(b.Report.Bands().Find(u"B", false)->Childs().Count(), 1);
  EXPECT_EQ(b.Report.Bands().Find(u"A", false)->Childs().Count(), 0);
}

TEST(ReportAnalysis, PictureAndBarcodeBoxes) {
  Builder b;
  Data d;
  b.Report.SetDataSet(&d.Orders);
  TQuarnLogPara* p = b.Para(u"boxes");
  TQuarnGraphicShape* picBox = b.Box(p, false, {u"-Picture", u"field: Pic", u"width: 3cm", u"height: 20mm"});
  TQuarnGraphicShape* codeBox =
      b.Box(p, true, {u"-barcode", u"type: code128B", u"field: Orders.Name", u"fontsize: 9"});
  b.Band(p, p, u"-band\nname: B");
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  TQuarnReportBand* band = b.BandAt(0);
  ASSERT_EQ(band->Count(), 2);
  auto* pic = dynamic_cast<TQuarnReportFieldGraphic*>(band->Items(0));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->SrcPara(), p);
  EXPECT_NEAR(pic->Width(), 3 / 2.54 * 72, 1e-9);
  EXPECT_TRUE(picBox->DoNotCopy());
  auto* code = dynamic_cast<TQuarnReportFieldBarcode*>(band->Items(1));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->BarcodeType(), abct128B);
  EXPECT_DOUBLE_EQ(code->Fontsize(), 9);
  ASSERT_NE(code->Canvas(), nullptr);
  EXPECT_EQ(code->Canvas()->IdName(), u"Barcode120x60");
  EXPECT_TRUE(codeBox->DoNotCopy());
  // A box that begins otherwise is left alone.
  Builder c;
  TQuarnLogPara* q = c.Para();
  TQuarnGraphicShape* plain = c.Box(q, true, {u"Just text", u"field: x"});
  c.Band(q, q, u"-band");
  c.Report.CreateTemplate();
  EXPECT_FALSE(plain->DoNotCopy());
  EXPECT_EQ(c.BandAt(0)->Count(), 0);
}

TEST(ReportAnalysis, TextBoxBands) {
  Builder b;
  TQuarnLogPara* p = b.Para(u"body");
  TQuarnGraphicShape* box = b.Box(p, false, {u"inside", u"second"});
  box->SetTitle(u"-Band");
  box->SetDescription(u"name: Box\r\ntype: subreport\nmaxrows: 2");
  box->SetShapeId(u"_x0000_s1025");
  b.Band(p, p, u"-band\nname: Outer");
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  TQuarnReportBand* tb = b.Report.Bands().Find(u"box", false);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->Mode(), arbmTextBox);
  EXPECT_EQ(tb->TextboxId(), u"_x0000_s1025");
  EXPECT_EQ(tb->MaxRows(), 2);
  EXPECT_EQ(tb->CommentSel()->LastPara()->GetPlainText(), u"second");
  EXPECT_EQ(b.Report.SubReports().Count(), 1);
}

// --- messages -----------------------------------------------------------------------------------

struct MessageCase {
  const char* What;
  std::function<void(Builder&, TQuarnMemDataSet&)> Build;
  std::string Expected;  // "number: text"
};

TQuarnLogPara* InTableCell(Builder& b) {
  TQuarnTable* t = b.Doc()->Paras()->AddTable(2, 1);
  return t->GetCells(0, 0)->Paras()->Items(0)->AsPara();
}

TEST(ReportAnalysis, EveryAnalysisMessageWordForWord) {
  const MessageCase cases[] = {
      {"3500", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B\ndataset: Missing", {}); },
       "3500: Can not find Data Set \"Missing\""},
      {"3501", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B", {u"{Unknown.Amount}"}); },
       "3501: Unknown Data Set \"Unknown\" in Field \"Amount\""},
      {"3503", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B", {u"{Nope}"}); },
       "3503: Can not find Field \"Nope\" in Data Set \"Orders\""},
      {"3504", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nenabled: yes", {}); },
       "3504: Invalid value for boolean parameter \"enabled\""},
      {"3505", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nmaxrows: 99999999999", {}); },
       "3505: Invalid value for integer parameter \"maxrows\""},
      {"3506",
       [](Builder& b, TQuarnMemDataSet&) {
         b.BandPara(u"-band", {u"{Pic \\* fieldtype: parapicture \\* width: wide}"});
       },
       "3506: Invalid value for float parameter \"width: wide\""},
      {"3507",
       [](Builder& b, TQuarnMemDataSet&) {
         TQuarnLogPara* p = b.Para();
         b.Box(p, true, {u"-picture", u"field: Pic", u"width: 2 inch"});
         b.Band(p, p, u"-band");
       },
       "3507: Invalid unit for parameter \"width: 2 inch\""},
      {"3508", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B\nfield: x", {}); },
       "3508: Unknown parameter \"field\" in band \"B\""},
      {"3508 box",
       [](Builder& b, TQuarnMemDataSet&) {
         TQuarnLogPara* p = b.Para();
         b.Box(p, true, {u"-picture", u"field: Pic", u"colour: red"});
         b.Band(p, p, u"-band\nname: B");
       },
       "3508: Unknown parameter \"colour\" in band \"B/TextBox\""},
      {"3509", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B\nparentband: Nobody", {}); },
       "3509: Can not find parent band \"Nobody\""},
      {"3510", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band", {u"{a.b.Orders.Name}"}); },
       "3510: Invalid field name \"a.b.Orders.Name\""},
      {"3511", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B\ntype: footer", {}); },
       "3511: Unknown band type \"footer\" in Band \"B\""},
      {"3512", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\ncolors: red,green", {}); },
       "3512: Invalid color value \"red,green\""},
      {"3513", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band", {u"{Name \\* shine: yes}"}); },
       "3513: Unknown field parameter \"shine\""},
      {"3515", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: G\ntype: groupheader", {}); },
       "3515: Missing condition in band \"G\""},
      {"3517",
       [](Builder& b, TQuarnMemDataSet&) {
         TQuarnLogPara* p = b.Para();
         b.Box(p, false, {u"-picture", u"width: 2cm"});
         b.Band(p, p, u"-band\nname: B");
       },
       "3517: Missing graphic source in \"Band: B/Text box\""},
      {"3518", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B\nenabled", {}); },
       "3518: Invalid parameter \"enabled\" in band \"B\""},
      {"3521", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B", {u"{#0}"}); },
       "3521: Invalid parameter field \"#0\" in band \"B\""},
      {"3521 #100", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B", {u"{#100}"}); },
       "3521: Invalid parameter field \"#100\" in band \"B\""},
      {"3521 #x", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B", {u"{#x}"}); },
       "3521: Invalid parameter field \"#x\" in band \"B\""},
      {"3522",
       [](Builder& b, TQuarnMemDataSet&) {
         TQuarnLogPara* p = b.Para();
         b.Box(p, true, {u"-barcode", u"type: nonsense", u"field: Name"});
         b.Band(p, p, u"-band\nname: B");
       },
       "3522: Unknown barcode type \"nonsense\" in band \"B/Text box\""},
      {"4500", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: Self\nparentband: SELF", {}); },
       "4500: Parent band \"SELF\" can not have child band \"Self\""},
      {"4501",
       [](Builder& b, TQuarnMemDataSet&) {
         TQuarnLogPara* cell = InTableCell(b);
         TQuarnLogPara* after = b.Para(u"after");
         b.Band(cell, after, u"-band");
       },
       "4501: Invalid report band comment. Start and end must be on the same table row."},
      {"4502",
       [](Builder& b, TQuarnMemDataSet&) {
         b.BandPara(u"-band\nname: Twice", {});
         b.BandPara(u"-band\nname: twice", {});
       },
       "4502: Band \"twice\" is allready defined"},
      {"4504 reversed",
       [](Builder& b, TQuarnMemDataSet&) {
         TQuarnLogPara* p1 = b.Para(u"one");
         TQuarnLogPara* p2 = b.Para(u"two");
         b.Band(p2, p1, u"-band\nname: Back");
       },
       "4504: Invalid range of band \"Back\""},
      // A program reading the list learns what the number means, the formula and the band.
      {"4007", [](Builder& b, TQuarnMemDataSet&) { b.BandPara(u"-band\nname: B", {u"{=SUM(Amount}"}); },
       "4007: Error 4007: a closing parenthesis \")\" is missing in formula \"SUM(Amount\" (band \"B\")"},
  };
  for (const MessageCase& c : cases) {
    Builder b;
    Data d;
    b.Report.SetDataSet(&d.Orders);
    c.Build(b, d.Orders);
    b.Report.CreateTemplate();
    EXPECT_EQ(b.Messages(), std::vector<std::string>{c.Expected}) << c.What;
  }
}

TEST(ReportAnalysis, ARangeWithoutItsEndIsRefused) {
  Builder b;
  TQuarnLogPara* p = b.Para(u"text");
  TQuarnComment* c = p->AppendComment(u"t", u"-band\nname: Open");
  b.Doc()->Comments()->Add(c);
  // The reader found the start marker only: the selection has no end.
  static_cast<TQuarnFieldSelectionImpl*>(c->Selection())->SetLastRun(nullptr);
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{
                              "4507: Band \"Open\" has no end: no end of its comment's range follows its "
                              "start, so it covers no text; select the band's whole text and comment on the "
                              "selection"});
  EXPECT_EQ(b.BandAt(0)->Count(), 0);
}

TEST(ReportAnalysis, AnErrorStopsTheAnalysis) {
  Builder b;
  b.BandPara(u"-band\nname: A", {});
  b.BandPara(u"-band\nname: a", {});
  b.BandPara(u"-band\nname: C\ncolors: bad", {});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Errors().ErrorCount(), 1);
  EXPECT_EQ(b.Errors().WarningCount(), 0);     // the third band was never analysed
  EXPECT_EQ(b.Report.MainBands().Count(), 0);  // nor the hierarchy built
}

TEST(ReportAnalysis, CellBandsOfOneRecordInTwoTablesAreAnError) {
  Builder b;
  TQuarnTable* t1 = b.Doc()->Paras()->AddTable(1, 1);
  TQuarnTable* t2 = b.Doc()->Paras()->AddTable(1, 1);
  TQuarnReportTable rec(b.Report.Errors(), t1);
  rec.BandCells().push_back(t1->GetCells(0, 0));
  rec.BandCells().push_back(t2->GetCells(0, 0));
  rec.DoCells();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{"4503: All bands must be in the same table"});
  EXPECT_EQ(rec.SrcRow1(), nullptr);
}

TEST(ReportAnalysis, HostileCommentsStayLinear) {
  // A megabyte-long line, ten thousand lines and lines of control characters.
  Builder b;
  UString lines = u"-band\nname: Big\n";
  lines += u"note: " + UString(1 << 20, u'x') + u"\n";
  for (int32_t i = 0; i < 10000; ++i) lines += u"no colon here " + IntToStr(i) + u"\n";
  lines += UString(u"\x01\x02:\x03") + u"\n";
  b.BandPara(lines, {u"x"});
  b.Report.CreateTemplate();
  // "note" is unknown, each bare line is invalid, and so is the line left as ":" once its
  // control characters are trimmed.
  EXPECT_EQ(b.Errors().WarningCount(), 1 + 10000 + 1);
  EXPECT_EQ(b.Errors().ErrorCount(), 0);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(ReportAnalysis, FieldNamesSplitIntoTheirParts) {
  Data d;
  TQuarnFieldNameSplitter s;
  s.SetDataSet(&d.Orders);
  struct Case {
    const char16_t* Text;
    int32_t Parts;
    const char16_t* Db;
    const char16_t* Ds;
    const char16_t* Field;
    const char16_t* Agg;
    TQuarnDataSet* Found;
  };
  const Case cases[] = {
      {u"Amount", 1, u"", u"", u"Amount", u"", &d.Orders},
      {u"Orders.Amount|sum", 2, u"", u"Orders", u"Amount", u"sum", &d.Orders},
      {u"db.items.Qty|", 3, u"db", u"items", u"Qty", u"", &d.Items},
      {u"x.Nowhere.Qty", 3, u"x", u"Nowhere", u"Qty", u"", nullptr},
      {u"|sum", 1, u"", u"", u"|sum", u"", &d.Orders},  // the bar must follow a name
      {u"a.b.c.d", 0, u"", u"", u"", u"", nullptr},
      {u"", 1, u"", u"", u"", u"", &d.Orders},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.Split(c.Text, nullptr), c.Parts) << S(c.Text);
    if (c.Parts == 0) continue;
    EXPECT_EQ(s.DbName(), c.Db) << S(c.Text);
    EXPECT_EQ(s.DsName(), c.Ds) << S(c.Text);
    EXPECT_EQ(s.FldName(), c.Field) << S(c.Text);
    EXPECT_EQ(s.AggName(), c.Agg) << S(c.Text);
    EXPECT_EQ(s.ResDS(), c.Found) << S(c.Text);
  }
  // A one-part name takes the band's data set when one is given.
  EXPECT_EQ(s.Split(u"Qty", &d.Items), 1);
  EXPECT_EQ(s.ResDS(), &d.Items);
}

}  // namespace
}  // namespace quarn
