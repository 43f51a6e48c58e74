// Generation of whole reports from templates built in code: band loops and limits, groups,
// colours, engine page breaks, refused records, table-row and cell bands, sub pages, restarts,
// bands printed by formulas, appending, and the faults generation must not show (a result left in
// bulk mode, endless nesting, cycles of parent bands, runaway sizes).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "layout/test_gdi.h"
#include "model/graphics/graphic_list.h"
#include "model/props/pap.h"
#include "model/text/tables.h"
#include "report/data/mem_data_set.h"
#include "report_test_support.h"
#include "support/test_data.h"

namespace quarn {
namespace {

using reporttest::Builder;

// Records of orders: Name, Country, Amount (1, 2, 3 ...).
struct Rows {
  TQuarnMemDataSet Data{u"Orders"};
  explicit Rows(const std::vector<const char16_t*>& ACountries) {
    Data.FieldDefs().Add(u"Name", ftString, 40);
    Data.FieldDefs().Add(u"Country", ftString, 8);
    Data.FieldDefs().Add(u"Amount", ftFloat);
    Data.CreateDataSet();
    for (size_t i = 0; i < ACountries.size(); ++i)
      Data.AppendRecord({TQuarnValue::Text(u"R" + IntToStr(int32_t(i + 1))), TQuarnValue::Text(ACountries[i]),
                         TQuarnValue::Float(double(i + 1))});
  }
  static Rows Count(int32_t AN) { return Rows(std::vector<const char16_t*>(size_t(AN), u"DE")); }
};

// A builder whose report reads ARows and measures with the synthetic surface (72 pixels per inch:
// a 12 pt line is 15 pixels, so 15 points).
struct Gen {
  Builder B;
  Rows& R;
  explicit Gen(Rows& ARows) : R(ARows) {
    B.Report.SetGDI(std::make_unique<TQuarnGDITest>(72));
    B.Report.SetDataSet(&R.Data);
  }
  std::vector<std::string> Run() {
    B.Report.CreateTemplate();
    B.Report.PaginateTemplate();
    B.Report.CreateReport();
    return B.Output();
  }
  TQuarnLogParas* Out() { return B.Report.Doc()->Paras(); }
};

std::vector<std::string> Texts(std::initializer_list<const char*> AList) {
  return {AList.begin(), AList.end()};
}

// A table's cells as "a|b" per row.
std::vector<std::string> TableRows(TQuarnLogParaItem* AItem) {
  std::vector<std::string> out;
  if (!AItem || AItem->Type_() != alptTable) return out;
  TQuarnTable* t = AItem->AsTable();
  for (int32_t r = 0; r < t->Count(); ++r) {
    std::string row;
    TQuarnTableRow* tr = t->GetRows(r);
    for (int32_t c = 0; c < tr->Count(); ++c) {
      if (c) row += "|";
      TQuarnLogParas* ps = tr->Items(c)->Paras();
      for (int32_t p = 0; p < ps->Count(); ++p) {
        if (p) row += "/";
        row += S(ps->Items(p)->GetPlainText());
      }
    }
    out.push_back(row);
  }
  return out;
}

TEST(ReportGenerate, LoopsLimitsAndChildren) {
  struct Case {
    const char* What;
    int32_t Records;
    std::vector<std::pair<UString, std::vector<UString>>> Bands;  // comment lines, content
    std::vector<std::string> Expected;
    const char* CurrentAfter;  // the master's current Name after generation (nullptr: not moved)
  };
  const Case cases[] = {
      {"maxrows 3 of 10",
       10,
       {{u"-band\nname: L\ndataset: Orders\nmaxrows: 3", {u"{Name}"}}},
       {"R1", "R2", "R3"},
       "R4"},
      {"without a data set once, and its child once",
       3,
       {{u"-band\nname: Title", {u"T"}}, {u"-band\nname: Sub\nparentband: Title", {u"S"}}},
       {"T", "S"},
       nullptr},
      {"a child under every record",
       2,
       {{u"-band\nname: L\ndataset: Orders", {u"{Name}"}}, {u"-band\nname: C\nparentband: L", {u"c"}}},
       {"R1", "c", "R2", "c"},
       "R2"},
      {"expression picks records",
       4,
       {{u"-band\nname: L\ndataset: Orders\nexpression: Amount>2", {u"{Name}"}}},
       {"R3", "R4"},
       "R4"},
      {"disabled band",
       2,
       {{u"-band\nname: L\ndataset: Orders\nenabled: false", {u"{Name}"}}},
       {"P"},
       nullptr},
      {"line() counts the loop's records",
       3,
       {{u"-band\nname: L\ndataset: Orders", {u"{=line()}"}}},
       {"1.00", "2.00", "3.00"},
       "R3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = Rows::Count(c.Records);
    Gen g(rows);
    if (std::string(c.What) == "disabled band") g.B.Para(u"P");
    for (const auto& [lines, content] : c.Bands) g.B.BandPara(lines, content);
    const std::vector<std::string> out = g.Run();
    if (std::string(c.What) == "disabled band") {
      // Text outside every band is not copied: the result is one empty paragraph.
      EXPECT_EQ(out, Texts({""}));
    } else {
      EXPECT_EQ(out, c.Expected);
    }
    if (c.CurrentAfter) {
      EXPECT_EQ(S(rows.Data.FieldByName(u"Name").AsString()), c.CurrentAfter);
    }
  }
}

TEST(ReportGenerate, HeaderParagraphsOncePerLoopBeforeItsFirstPrintedRecord) {
  Rows rows = Rows::Count(3);
  Gen g(rows);
  TQuarnLogPara* head = g.B.Para();
  TQuarnLogPara* line = g.B.Para();
  Builder::Content(line, {u"{Name}"});
  g.B.Band(head, line, u"-band\nname: L\ndataset: Orders\nheaderparagraphs: 1\nexpression: Amount>1");
  Builder::Content(head, {u"Orders of ", u"{Country}"});
  // The header is copied as the template shows it: its field keeps the template's text.
  EXPECT_EQ(g.Run(), Texts({"Orders of \u00ABfield\u00BB", "R2", "R3"}));
}

TEST(ReportGenerate, GroupsHeadersFootersAndTotals) {
  Rows rows({u"DE", u"DE", u"FR"});
  Gen g(rows);
  g.B.BandPara(u"-band\nname: Early\ntype: groupfooter", {u"never"});
  g.B.BandPara(u"-band\nname: H\ntype: groupheader\ncondition: Country", {u"Country ", u"{Country}"});
  // A second field of the amount keeps the grand total: reading an aggregate in a group footer
  // starts it again, so the group sums and the grand total need fields of their own.
  g.B.BandPara(u"-band\nname: Lines\ndataset: Orders",
               {u"{Name}", u" ", u"{Amount \\* mask: 0}", u"/", u"{=Amount \\* name: Grand \\* mask: 0}"});
  g.B.BandPara(u"-band\nname: F\ntype: groupfooter",
               {u"Sum ", u"{=Lines.Amount|sum}", u" of ", u"{=Lines.Amount|count \\* mask: 0}"});
  g.B.BandPara(u"-band\nname: End\ntype: reportfooter", {u"Total ", u"{=Lines.Grand|sum}"});
  g.B.BandPara(u"-band\nname: PF\ntype: pagefooter", {u"page ", u"{=page() \\* mask: 0}"});
  EXPECT_EQ(g.Run(), Texts({"Country DE", "R1 1/1", "R2 2/2", "Sum 3.00 of 2", "Country FR", "R3 3/3",
                            "Sum 3.00 of 1", "Total 6.00", "page 1"}));
  EXPECT_EQ(g.B.Messages(), std::vector<std::string>{});
}

TEST(ReportGenerate, NestedGroupsStartAgainUnderANewOuterGroup) {
  Rows rows({u"DE", u"DE", u"FR"});  // amounts 1, 2, 3
  Gen g(rows);
  g.B.BandPara(u"-band\nname: Outer\ntype: groupheader\ncondition: Country", {u"C:", u"{Country}"});
  g.B.BandPara(u"-band\nname: Inner\ntype: groupheader\ncondition: Amount>1.5", {u"{=Amount>1.5}"});
  g.B.BandPara(u"-band\nname: Lines\ndataset: Orders", {u"{Name}"});
  // The last footer closes the first header's group.
  g.B.BandPara(u"-band\nname: FA\ntype: groupfooter", {u"fa"});
  g.B.BandPara(u"-band\nname: FB\ntype: groupfooter", {u"fb"});
  EXPECT_EQ(g.Run(),
            Texts({"C:DE", "FALSE", "R1", "fa", "TRUE", "R2", "fa", "fb", "C:FR", "TRUE", "R3", "fa", "fb"}));
}

TEST(ReportGenerate, ColoursRotateOverRecords) {
  Rows rows = Rows::Count(4);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: L\ndataset: Orders\ncolors: +(255,0,0)", {u"{Name}"});
  g.Run();
  ASSERT_EQ(g.Out()->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t shade = g.Out()->Items(i)->AsPara()->PAPX()->GetColor();
    if (i % 2)
      EXPECT_EQ(shade, 0xFF0000u);
    else
      EXPECT_NE(shade, 0xFF0000u);
  }
}

// Whether the paragraph holds a page break run.
bool BreaksPage(TQuarnLogParaItem* AItem) {
  if (AItem->Type_() != alptPara) return false;
  for (TQuarnCharRun* r = AItem->AsPara()->CRFirst(); r; r = r->Next())
    if (r->IsPageBreak()) return true;
  return false;
}

TEST(ReportGenerate, PageBreaksEveryTwoRecordsWithPageBands) {
  Rows rows = Rows::Count(5);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: PH\ntype: pageheader\npagebreaks: true", {u"head ", u"{=page() \\* mask: 0}"});
  g.B.BandPara(u"-band\nname: L\ndataset: Orders\nmaxpageloops: 2", {u"{Name}"});
  g.B.BandPara(u"-band\nname: PF\ntype: pagefooter", {u"foot"});
  EXPECT_EQ(g.Run(),
            Texts({"head 1", "R1", "R2", "foot", "head 2", "R3", "R4", "foot", "head 3", "R5", "foot"}));
  std::vector<int32_t> breaks;
  for (int32_t i = 0; i < g.Out()->Count(); ++i)
    if (BreaksPage(g.Out()->Items(i))) breaks.push_back(i);
  EXPECT_EQ(breaks, (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(g.B.Report.Data().CurrPage(), 3);
}

TEST(ReportGenerate, ColumnBreaksBeforePageBreaks) {
  Rows rows = Rows::Count(5);
  Gen g(rows);
  g.B.Report.Template()->SEP()->AddCols(2, 12);
  g.B.BandPara(u"-band\nname: L\ndataset: Orders\npagebreaks: true\nmaxpageloops: 1", {u"{Name}"});
  EXPECT_EQ(g.Run(), Texts({"R1", "R2", "R3", "R4", "R5"}));
  std::string kinds;
  for (int32_t i = 0; i < g.Out()->Count(); ++i) {
    char k = '.';
    for (TQuarnCharRun* r = g.Out()->Items(i)->AsPara()->CRFirst(); r; r = r->Next())
      if (r->Type_() == acrtBreak) k = r->IsPageBreak() ? 'P' : 'C';
    kinds += k;
  }
  // Two columns a page: a column break after the first record of a page, a page break after the
  // second.
  EXPECT_EQ(kinds, "CPCP.");
  EXPECT_EQ(g.B.Report.Data().CurrPage(), 3);
}

TEST(ReportGenerate, NoPageBreakOnAnEmptyPage) {
  // Records taller than the page: the first prints on the first page without a blank page
  // before it; every later one starts a page.
  Rows rows = Rows::Count(3);
  Gen g(rows);
  g.B.Report.Template()->SEP()->SetMargTop(20);
  g.B.Report.Template()->SEP()->SetMargBottom(20);
  TQuarnLogPara* first = g.B.Para();
  TQuarnLogPara* last = nullptr;
  for (int32_t i = 0; i < 80; ++i) last = g.B.Para(u"line");
  g.B.Band(first, last, u"-band\nname: L\ndataset: Orders\npagebreaks: true");
  Builder::Content(first, {u"{Name}"});
  g.Run();
  TQuarnLogParas* out = g.Out();
  ASSERT_GT(out->Count(), 3);
  EXPECT_EQ(S(out->Items(0)->GetPlainText()), "R1");
  int32_t breaks = 0;
  for (int32_t i = 0; i < out->Count(); ++i) breaks += BreaksPage(out->Items(i));
  EXPECT_EQ(breaks, 2);
}

TEST(ReportGenerate, RefusedRecordsAndEvents) {
  Rows rows = Rows::Count(4);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: L\ndataset: Orders", {u"{Name}"});
  std::vector<std::string> after;
  g.B.Report.SetOnBeforePrintBand([&](TQuarnReport*, TQuarnReportBand*, bool& APrint) {
    APrint = S(rows.Data.FieldByName(u"Name").AsString()) != "R2";
  });
  g.B.Report.SetOnAfterPrintBand([&](TQuarnReport*, TQuarnReportBand* ABand) {
    after.push_back(S(rows.Data.FieldByName(u"Name").AsString()) + "@" + std::to_string(ABand->CurrLine()));
  });
  EXPECT_EQ(g.Run(), Texts({"R1", "R3", "R4"}));
  EXPECT_EQ(after, Texts({"R1@1", "R3@2", "R4@3"}));
  EXPECT_EQ(g.B.BandAt(0)->CurrLine(), 3);
}

// A template table: a header row, the band row (cells "{Name}" and "{Amount}") and ATail rows with
// the given texts in their first cell ("" for an empty row).
struct TableTemplate {
  TQuarnTable* T;
  TableTemplate(Builder& b, const UString& ALines, const std::vector<UString>& ATail) {
    b.Para(u"before");
    T = b.Doc()->Paras()->AddTable(2, int32_t(2 + ATail.size()));
    Cell(0, 0)->AppendPlainText(u"Name");
    Cell(1, 0)->AppendPlainText(u"Amount");
    Builder::Content(Cell(0, 1), {u"{Name}"});
    Builder::Content(Cell(1, 1), {u"{Amount \\* mask: 0}"});
    for (size_t i = 0; i < ATail.size(); ++i)
      if (!ATail[i].empty()) Builder::Content(Cell(0, int32_t(2 + i)), {ATail[i]});
    // A row band takes its cells whole, wherever in them the comment starts.
    b.Band(Cell(0, 1), Cell(1, 1), ALines);
  }
  TQuarnLogPara* Cell(int32_t c, int32_t r) { return T->GetCells(c, r)->Paras()->Items(0)->AsPara(); }
};

TEST(ReportGenerate, TableRowBands) {
  struct Case {
    const char* What;
    int32_t Records;
    UString Lines;
    std::vector<UString> Tail;
    std::vector<std::string> Expected;
    int32_t Tables;
  };
  const Case cases[] = {
      {"rows inserted, totals refilled at the end",
       3,
       u"-band\nname: Items\ndataset: Orders",
       {u"{=Items.Amount|sum}"},
       {"Name|Amount", "R1|1", "R2|2", "R3|3", "6.00|"},
       1},
      {"five rows and their total",
       5,
       u"-band\nname: Items\ndataset: Orders",
       {u"{=Items.Amount|sum \\* mask: 0}"},
       {"Name|Amount", "R1|1", "R2|2", "R3|3", "R4|4", "R5|5", "15|"},
       1},
      {"filltable 3 records in 5 rows",
       3,
       u"-band\nname: Items\ndataset: Orders\nfilltable: true",
       {u"", u"", u"", u""},
       {"Name|Amount", "R1|1", "R2|2", "R3|3", "|", "|"},
       1},
      {"filltable 6 records: the band stops when its rows run out",
       6,
       u"-band\nname: Items\ndataset: Orders\nfilltable: true",
       {u"", u"", u"", u""},
       {"Name|Amount", "R1|1", "R2|2", "R3|3", "R4|4", "R5|5"},
       1},
      {"maxrows 2",
       5,
       u"-band\nname: Items\ndataset: Orders\nmaxrows: 2",
       {},
       {"Name|Amount", "R1|1", "R2|2"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = Rows::Count(c.Records);
    Gen g(rows);
    TableTemplate t(g.B, c.Lines, c.Tail);
    g.Run();
    EXPECT_EQ(g.B.Messages(), std::vector<std::string>{});
    int32_t tables = 0;
    TQuarnLogParaItem* table = nullptr;
    for (int32_t i = 0; i < g.Out()->Count(); ++i)
      if (g.Out()->Items(i)->Type_() == alptTable) {
        ++tables;
        if (!table) table = g.Out()->Items(i);
      }
    EXPECT_EQ(tables, c.Tables);
    EXPECT_EQ(TableRows(table), c.Expected);
  }
}

TEST(ReportGenerate, FillTableRestartsInANewPassWhenARowHoldsText) {
  // Two free rows, then a row with text: records 1-3 fill the band row and the two free rows;
  // record 4 finds the text row, and the report runs again for the rest.
  Rows rows = Rows::Count(5);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: Title", {u"Invoice"});
  TableTemplate t(g.B, u"-band\nname: Items\ndataset: Orders\nfilltable: true", {u"", u"", u"Carried"});
  g.Run();
  std::vector<std::vector<std::string>> tables;
  std::vector<std::string> titles;
  for (int32_t i = 0; i < g.Out()->Count(); ++i) {
    TQuarnLogParaItem* it = g.Out()->Items(i);
    if (it->Type_() == alptTable)
      tables.push_back(TableRows(it));
    else if (!it->GetPlainText().empty())
      titles.push_back(S(it->GetPlainText()));
  }
  EXPECT_EQ(titles, Texts({"Invoice", "Invoice"}));
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0], Texts({"Name|Amount", "R1|1", "R2|2", "R3|3", "Carried|"}));
  EXPECT_EQ(tables[1], Texts({"Name|Amount", "R4|4", "R5|5", "|", "Carried|"}));
}

TEST(ReportGenerate, CellBandsCopyTheirBlockPerRecord) {
  Rows rows = Rows::Count(2);
  Gen g(rows);
  TQuarnTable* t = g.B.Doc()->Paras()->AddTable(2, 2);
  auto cell = [&](int32_t c, int32_t r) { return t->GetCells(c, r)->Paras()->Items(0)->AsPara(); };
  cell(0, 0)->AppendPlainText(u"Card");
  cell(1, 1)->AppendPlainText(u"fixed");
  TQuarnLogPara* p = cell(0, 1);
  TQuarnComment* c = p->AppendComment(u"t", u"-band\nname: C\ndataset: Orders");
  Builder::Content(p, {u"{Name}"});
  p->EndComment(c);
  g.B.Doc()->Comments()->Add(c);
  g.Run();
  EXPECT_EQ(g.B.Messages(), std::vector<std::string>{});
  ASSERT_GE(g.Out()->Count(), 1);
  EXPECT_EQ(TableRows(g.Out()->Items(0)), Texts({"Card|", "R1|fixed", "R2|fixed"}));
}

TEST(ReportGenerate, ChildCellBandsWriteIntoTheirMainBandsBlock) {
  Rows rows = Rows::Count(2);
  TQuarnMemDataSet items(u"Items");
  items.FieldDefs().Add(u"Title", ftString, 20);
  items.CreateDataSet();
  for (const char16_t* t : {u"a", u"b"}) items.AppendRecord({TQuarnValue::Text(t)});
  rows.Data.AddDetail(&items);
  Gen g(rows);
  TQuarnTable* t = g.B.Doc()->Paras()->AddTable(2, 3);
  auto cell = [&](int32_t c, int32_t r) { return t->GetCells(c, r)->Paras()->Items(0)->AsPara(); };
  cell(0, 0)->AppendPlainText(u"Card");
  cell(0, 2)->AppendPlainText(u"below the block");
  auto band = [&](TQuarnLogPara* p, const UString& lines, const UString& field) {
    TQuarnComment* c = p->AppendComment(u"t", lines);
    Builder::Content(p, {field});
    p->EndComment(c);
    g.B.Doc()->Comments()->Add(c);
  };
  band(cell(0, 1), u"-band\nname: C\ndataset: Orders", u"{Name}");
  band(cell(1, 1), u"-band\nname: D\nparentband: C\ndataset: Items", u"{Title}");
  g.Run();
  EXPECT_EQ(g.B.Messages(), std::vector<std::string>{});
  // Rows below the block are not copied.
  EXPECT_EQ(TableRows(g.Out()->Items(0)), Texts({"Card|", "R1|a/b", "R2|a/b"}));
}

TEST(ReportGenerate, SubPagesGoFirstWithTablesAndPageCounts) {
  Rows rows = Rows::Count(1);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: A\ntype: subpages", {u"A of ", u"{=pages()}"});
  // Sub page B holds a table in its range.
  TQuarnLogPara* b1 = g.B.Para();
  TQuarnTable* table = g.B.Doc()->Paras()->AddTable(1, 1);
  table->GetCells(0, 0)->Paras()->Items(0)->AsPara()->AppendPlainText(u"cell");
  TQuarnLogPara* b2 = g.B.Para(u"B end");
  g.B.Band(b1, b2, u"-band\nname: B\ntype: subpages");
  Builder::Content(b1, {u"B"});
  g.B.BandPara(u"-band\nname: Body\ndataset: Orders", {u"{Name}"});
  const std::vector<std::string> out = g.Run();
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], "B");
  EXPECT_EQ(g.Out()->Items(1)->Type_(), alptTable);
  EXPECT_EQ(out[2], "B end");
  EXPECT_EQ(out[3], "A of 1");
  EXPECT_EQ(out[4], "R1");
  EXPECT_TRUE(BreaksPage(g.Out()->Items(2)));
  EXPECT_TRUE(BreaksPage(g.Out()->Items(3)));
  EXPECT_FALSE(BreaksPage(g.Out()->Items(4)));
  EXPECT_FALSE(g.Out()->Updating());
}

TEST(ReportGenerate, BandsBelowASubPagePrintIntoIt) {
  Rows rows = Rows::Count(1);
  Gen g(rows);
  // The grandchild stands before its parent in the template.
  g.B.BandPara(u"-band\nname: G\nparentband: C", {u"grandchild"});
  g.B.BandPara(u"-band\nname: S\ntype: subpages", {u"sub page"});
  g.B.BandPara(u"-band\nname: C\nparentband: S", {u"child"});
  g.B.BandPara(u"-band\nname: Body\ndataset: Orders", {u"{Name}"});
  EXPECT_EQ(g.Run(), Texts({"sub page", "child", "grandchild", "R1"}));
  EXPECT_TRUE(BreaksPage(g.Out()->Items(2)));
}

TEST(ReportGenerate, DetailBandsReadTheirOwnRecord) {
  Rows rows = Rows::Count(2);
  TQuarnMemDataSet items(u"Items");
  items.FieldDefs().Add(u"Title", ftString, 20);
  items.CreateDataSet();
  for (const char16_t* t : {u"a", u"b", u"c"}) items.AppendRecord({TQuarnValue::Text(t)});
  rows.Data.AddDetail(&items);
  Gen g(rows);
  std::vector<std::string> seen;
  g.B.Report.SetOnUserFunction([&](const UString& AName, TXLSUserFuncData& AData) {
    seen.push_back(S(AName) + ":" + S(AData.GetAsString(0)));
    AData.SetResultAsBoolean(true);
  });
  g.B.BandPara(u"-band\nname: L\ndataset: Orders", {u"{Name}"});
  // The expression and the after-print formula name fields of the band's own data set.
  g.B.BandPara(
      u"-band\nname: I\nparentband: L\ndataset: Items\nexpression: Title<>\"b\"\nonafterprint: seen(Title)",
      {u"{Title}"});
  EXPECT_EQ(g.Run(), Texts({"R1", "a", "c", "R2", "a", "c"}));
  EXPECT_EQ(seen, Texts({"seen:a", "seen:c", "seen:a", "seen:c"}));
  EXPECT_EQ(g.B.Messages(), std::vector<std::string>{});
}

TEST(ReportGenerate, EmptySubPageAddsNoBlankPage) {
  Rows rows = Rows::Count(1);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: A\ntype: subpages\nexpression: FALSE", {u"never"});
  g.B.BandPara(u"-band\nname: Body\ndataset: Orders", {u"{Name}"});
  EXPECT_EQ(g.Run(), Texts({"R1"}));
  EXPECT_FALSE(BreaksPage(g.Out()->Items(0)));
}

TEST(ReportGenerate, RefusedTemplatesWriteNothing) {
  struct Case {
    const char* What;
    std::vector<std::pair<UString, std::vector<UString>>> Bands;
    std::string Message;
  };
  const Case cases[] = {
      {"4502",
       {{u"-band\nname: Twice", {u"a"}}, {u"-band\nname: twice", {u"b"}}},
       "4502: Band \"twice\" is allready defined"},
      {"cycle",
       {{u"-band\nname: A\nparentband: B", {u"a"}}, {u"-band\nname: B\nparentband: A", {u"b"}}},
       "4500: Parent band \"A\" can not have child band \"B\""},
      {"formula", {{u"-band\nname: A\nexpression: 1+", {u"a"}}}, ""},
      {"bands nested too deeply", {}, "4505: Band \"B201\" is nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = Rows::Count(2);
    Gen g(rows);
    for (const auto& [lines, content] : c.Bands) g.B.BandPara(lines, content);
    if (c.Bands.empty()) {
      // A chain of child bands one deeper than generation follows.
      g.B.BandPara(u"-band\nname: B0", {u"0"});
      for (int32_t i = 1; i <= TQuarnReport::MaxBandDepth + 1; ++i)
        g.B.BandPara(u"-band\nname: B" + IntToStr(i) + u"\nparentband: B" + IntToStr(i - 1), {u"x"});
    }
    g.B.Report.CreateTemplate();
    if (!c.Message.empty()) {
      const std::vector<std::string> messages = g.B.Messages();
      EXPECT_NE(std::find(messages.begin(), messages.end(), c.Message), messages.end());
    }
    try {
      g.B.Report.CreateReport();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(S(e.Message()), "Can not create report, there are errors");
    }
    EXPECT_EQ(g.Out()->Count(), 0);
  }
}

TEST(ReportGenerate, SecondCreateReportAppendsAndANewLoadStartsEmpty) {
  Rows rows = Rows::Count(2);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: H\ntype: groupheader\ncondition: Country", {u"{Country}"});
  g.B.BandPara(u"-band\nname: L\ndataset: Orders", {u"{Name}"});
  EXPECT_EQ(g.Run(), Texts({"DE", "R1", "R2"}));
  g.B.Report.CreateReport();
  // The second rendition starts its group again.
  EXPECT_EQ(g.B.Output(), Texts({"DE", "R1", "R2", "DE", "R1", "R2"}));
  g.B.Report.Clear();
  EXPECT_EQ(g.Out()->Count(), 0);
}

TEST(ReportGenerate, ExecuteBandKeepsTheCallersState) {
  Rows rows = Rows::Count(2);
  TQuarnMemDataSet items(u"Items");
  items.FieldDefs().Add(u"Name", ftString, 20);
  items.CreateDataSet();
  items.AppendRecord({TQuarnValue::Text(u"item")});
  rows.Data.AddDetail(&items);
  Gen g(rows);
  g.B.BandPara(u"-band\nname: X\ntype: subreport\ndataset: Items", {u"{Name}"});
  // 1+executeband(...) adds TRUE; the name after it reads the calling band's record again.
  g.B.BandPara(u"-band\nname: L\ndataset: Orders",
               {u"{=1+executeband(\"X\") \\* mask: 0}", u" ", u"{=Name}", u" ", u"{=line()}"});
  // The band printed by the formula follows the paragraph whose field called it.
  EXPECT_EQ(g.Run(), Texts({"2 R1 1.00", "item", "2 R2 2.00", "item"}));
  EXPECT_EQ(g.B.Messages(), std::vector<std::string>{});
}

TEST(ReportGenerate, FailuresEndBulkModeWithAClearError) {
  struct Case {
    const char* What;
    std::vector<std::pair<UString, std::vector<UString>>> Bands;
    int64_t MaxParagraphs;
    bool Throw;
    std::string Message;
  };
  const Case cases[] = {
      {"a band printing itself",
       {{u"-band\nname: X\ntype: subreport", {u"x", u"{=executeband(\"X\")}"}},
        {u"-band\nname: L\ndataset: Orders", {u"{=executeband(\"X\")}"}}},
       TQuarnReport::kDefaultMaxParagraphs,
       false,
       "Formula evaluation nested too deeply"},
      {"too many paragraphs",
       {{u"-band\nname: S\ntype: subpages", {u"of ", u"{=pages()}"}},
        {u"-band\nname: L\ndataset: Orders", {u"{Name}"}}},
       5,
       false,
       "Report too large"},
      {"the host's event raises",
       {{u"-band\nname: S\ntype: subpages", {u"of ", u"{=pages()}"}},
        {u"-band\nname: L\ndataset: Orders", {u"{Name}"}}},
       TQuarnReport::kDefaultMaxParagraphs,
       true,
       "host says no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = Rows::Count(10);
    Gen g(rows);
    for (const auto& [lines, content] : c.Bands) g.B.BandPara(lines, content);
    g.B.Report.SetMaxParagraphs(c.MaxParagraphs);
    if (c.Throw)
      g.B.Report.SetOnAfterPrintBand(
          [](TQuarnReport*, TQuarnReportBand*) { throw Exception("host says no"); });
    try {
      g.Run();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(S(e.Message()), c.Message);
    }
    EXPECT_FALSE(g.Out()->Updating());
    // The generator is usable again: the state of the failed run does not stick.
    EXPECT_EQ(g.B.Report.CurrBand(), nullptr);
    if (c.Bands.size() != 2 || c.Bands[0].first.find(u"subpages") == UString::npos) continue;
    g.B.Report.SetMaxParagraphs(TQuarnReport::kDefaultMaxParagraphs);
    g.B.Report.SetOnAfterPrintBand(nullptr);
    const int32_t before = g.Out()->Count();
    g.B.Report.CreateReport();
    // The second rendition comes after what the failed one left; its sub page goes to the front.
    const std::vector<std::string> out = g.B.Output();
    ASSERT_EQ(out.size(), size_t(before + 11));
    EXPECT_EQ(out.front(), "of 1");
    EXPECT_EQ(out.back(), "R10");
  }
}

TEST(ReportGenerate, UserDataSetsFilledByTheHost) {
  struct Case {
    const char* What;
    bool Handler;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {"the host appends two records", true, {"Sign: Ada", "Sign: Bob"}},
      // Without a handler the band prints its one empty record and ends.
      {"no handler", false, {"Sign: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rows rows = Rows::Count(1);
    Gen g(rows);
    g.B.BandPara(u"-band\nname: S\nuserdataset: Signers", {u"Sign: ", u"{Signers.Who}"});
    int32_t calls = 0;
    if (c.Handler)
      g.B.Report.SetOnUserDataSet([&](TQuarnReport*, TQuarnReportBand* ABand, TQuarnDataSet* ADataSet) {
        ++calls;
        EXPECT_EQ(S(ABand->Name()), "S");
        auto* ds = static_cast<TQuarnMemDataSet*>(ADataSet);
        ds->AppendRecord({TQuarnValue::Text(u"Ada")});
        ds->AppendRecord({TQuarnValue::Text(u"Bob")});
      });
    EXPECT_EQ(g.Run(), c.Expected);
    EXPECT_EQ(calls, c.Handler ? 1 : 0);
  }
}

TEST(ReportGenerate, BandsPrintedByFormulas) {
  Rows rows = Rows::Count(3);
  TQuarnMemDataSet items(u"Items");
  items.FieldDefs().Add(u"Title", ftString, 20);
  items.CreateDataSet();
  for (const char16_t* t : {u"a", u"b"}) items.AppendRecord({TQuarnValue::Text(t)});
  rows.Data.AddDetail(&items);
  Gen g(rows);
  // The whole loop of a sub report, with its argument; then the same band for one record.
  g.B.BandPara(u"-band\nname: X\ntype: subreport\ndataset: Items", {u"{#1}", u"{Title}"});
  g.B.BandPara(u"-band\nname: L\ndataset: Orders\nmaxrows: 1",
               {u"{Name}", u"{=executebandloop(\"X\", \"-\")}", u"{=executeband(\"X\", \"+\")}"});
  // A single record is the data set's current one: after the loop, its last.
  EXPECT_EQ(g.Run(), Texts({"R1TRUETRUE", "-a", "-b", "+b"}));
}

TEST(ReportGenerate, TextBoxBandPrintsIntoTheCopiedBox) {
  Rows rows = Rows::Count(2);
  Gen g(rows);
  TQuarnLogPara* p = g.B.BandPara(u"-band\nname: L\ndataset: Orders", {u"{Name}", u"{=executeband(\"TB\")}"});
  TQuarnGraphicShape* box = g.B.Box(p, false, {u""});
  box->SetTitle(u"-Band");
  box->SetDescription(u"name: TB\ntype: subreport");
  Builder::Content(GetTextboxEditor(box)->Paras()->Items(0)->AsPara(), {u"in box ", u"{Name}"});
  EXPECT_EQ(g.Run(), Texts({"R1TRUE", "R2TRUE"}));
  EXPECT_EQ(g.B.Messages(), std::vector<std::string>{});
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TQuarnLogPara* out = g.Out()->Items(i)->AsPara();
    ASSERT_TRUE(out->Graphics() && out->Graphics()->Count() == 1);
    auto* shape = dynamic_cast<TQuarnGraphicShape*>(out->Graphics()->Items(0));
    ASSERT_NE(shape, nullptr);
    TQuarnLogParas* inBox = GetTextboxEditor(shape)->Paras();
    ASSERT_EQ(inBox->Count(), 1);
    EXPECT_EQ(S(inBox->Items(0)->GetPlainText()), "in box R" + std::to_string(i + 1));
  }
}

TEST(ReportGenerate, TemplatesThatAreNoDocxAreRefusedOnLoad) {
  const std::string good = ReadTestFile(TestDataPath("report/orders_grouped_with_item_table.docx"));
  struct Case {
    const char* What;
    std::string Bytes;
    bool Refused;  // else the reader may recover what it can read
  };
  const Case cases[] = {
      {"RTF", "{\\rtf1\\ansi Hello}", true},
      {"empty", "", true},
      {"truncated package", good.substr(0, good.size() / 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TQuarnReport report;
    TBytesStream in(c.Bytes);
    if (c.Refused) {
      EXPECT_THROW(report.LoadFromStream(in), Exception);
      EXPECT_EQ(report.Bands().Count(), 0);
    } else {
      try {
        report.LoadFromStream(in);
        if (report.Errors()->ErrorCount() == 0) report.CreateReport();
      } catch (const Exception&) {}
    }
    // The component is usable for the next template.
    TBytesStream again(good);
    report.LoadFromStream(again);
    EXPECT_EQ(report.Errors()->ErrorCount(), 0);
    EXPECT_EQ(report.Bands().Count(), 5);
  }
}

TEST(ReportGenerate, TextBoxBandInABandListIsSkipped) {
  Rows rows = Rows::Count(1);
  Gen g(rows);
  TQuarnLogPara* p = g.B.BandPara(u"-band\nname: L\ndataset: Orders", {u"{Name}"});
  TQuarnGraphicShape* box = g.B.Box(p, false, {u"in box"});
  box->SetTitle(u"-Band");
  box->SetDescription(u"name: TB");
  EXPECT_EQ(g.Run().at(0), "R1");
}

}  // namespace
}  // namespace quarn
