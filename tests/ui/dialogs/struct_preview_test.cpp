// The document structure viewer and the print preview with its print set-up.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "dialog_fixture.h"
#include "base/date_time.h"
#include "model/core/border_styles.h"
#include "model/document/log_document.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/tables.h"
#include "components/preview_vcl.h"
#include "platform/printer.h"
#include "ui/dialogs/doc_struct.h"
#include "ui/dialogs/preview_dialog.h"

namespace quarn::ui::testing {
namespace {

// Tests here share one shape: fill the document, queue a step with Then, and only then call
// Execute, because the step works on the open dialog. Steps capture the test's locals by
// reference, so those locals have to outlive Execute.
class DocStructTest : public DialogTest {
 protected:
  // Copies the rows out of the list box, so a result stays usable after another node is selected
  // and the list is refilled.
  static std::vector<UString> Lines(TControl& w) {
    std::vector<UString> out;
    auto* list = Form(w).Get<TListBox>(u"lbDocProps");
    for (int32_t i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items().Strings(i));
    return out;
  }
  // Selects a tree node as a click on its row does.
  void ClickNode(TControl& w, TTreeNode* ANode) {
    // The row is scrolled towards the top first, because a click can only land on a row that is in
    // view.
    auto* tree = Form(w).Get<TTreeView>(u"tvStruct");
    const int32_t row = tree->RowOf(ANode);
    tree->SetTopRow(row);
    int64_t x = 0, y = 0;
    tree->WindowOrigin(x, y);
    // TopRow is read back instead of being taken as equal to row, so the click still hits if the
    // tree stops scrolling early. With row 7, top row 5 and an item height of 16, y is 2 * 16 + 8
    // = 40 below the origin. The x offset grows with the level to get past the node's indentation.
    Host.Click(int32_t(x) + 4 + TTreeView::kIndent * (ANode->Level() + 1),
               int32_t(y) + (row - tree->TopRow()) * tree->ItemHeight() + tree->ItemHeight() / 2);
    Host.ProcessEvents();
    // A failed ASSERT returns from this helper alone; the calling test carries on with the wrong
    // node selected.
    ASSERT_EQ(tree->Selected(), ANode);
  }
};

TEST_F(DocStructTest, TheTreeShowsParagraphsTablesAndRunsAndPropertiesLineUp) {
  SetText({u"A first paragraph that is longer than thirty characters", u"second"});
  Para(0)->PAPX()->SetIndentLeft(12.5);
  Para(0)->PAPX()->SetSpaceAfter(3);
  // Appended after the two paragraphs, so the table becomes the root's third child, Item(2). It
  // has two columns and one row.
  TQuarnTable* t = Doc()->AppendTableUI(2, 1);
  t->GetCells(0, 0)->Paras()->First()->AppendPlainText(u"cell");
  Then([&](TControl& w) {
    auto* subs = Form(w).Get<TComboBox>(u"cbSubDocs");
    ASSERT_EQ(subs->Items().Count(), 1) << "no notes, headers or footers";
    EXPECT_EQ(subs->Items().Strings(0), u"Main doc");
    auto* tree = Form(w).Get<TTreeView>(u"tvStruct");
    ASSERT_EQ(tree->RootCount(), 1);
    TTreeNode* root = tree->Root(0);
    ASSERT_GE(root->Count(), 3);
    // The caption keeps the first 30 characters, "A first paragraph that is long", and adds dots.
    // The cell's paragraph below shows that short text gets the dots as well.
    EXPECT_EQ(root->Item(0)->Text(), u"Para 0 A first paragraph that is long...");
    const UString run = root->Item(0)->Item(0)->Text();
    // Just the fixed start and the tail from "CP=1]" are compared, which leaves what stands
    // between them open. Unlike the paragraph's caption, the run's shows this text uncut.
    EXPECT_EQ(run.substr(0, 5), u"[0 CR") << Utf16ToUtf8(run);
    EXPECT_NE(run.find(u"CP=1] \"A first paragraph that is longer than thirty characters\""), UString::npos);
    TTreeNode* table = root->Item(2);
    EXPECT_EQ(table->Text().substr(0, 8), u"Table,W ");
    EXPECT_NE(table->Text().find(u", Rows = 1"), UString::npos);
    TTreeNode* row = table->Item(0);
    EXPECT_EQ(row->Text().substr(0, 13), u"Row 0, height");
    EXPECT_EQ(row->Item(0)->Text().substr(0, 12), u"Col 0, width");
    // Paragraph numbers start again at 0 inside a cell.
    EXPECT_EQ(row->Item(0)->Item(0)->Text(), u"Para 0 cell...");

    ClickNode(w, root->Item(0));
    const std::vector<UString> lines = Lines(w);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 12), u"####### PAPX");
    // The first line sets the column of the ": " separator and the later lines must match it.
    // Section headings take part too, so even "####### PAPX" has to carry the separator.
    size_t column = UString::npos;
    bool indent = false;
    for (const UString& l : lines) {
      const size_t at = l.find(u": ");
      ASSERT_NE(at, UString::npos) << Utf16ToUtf8(l);
      if (column == UString::npos) column = at;
      EXPECT_EQ(at, column) << Utf16ToUtf8(l);
      // The value begins two characters after the column, past the colon and the blank. rfind with
      // position 0 is a starts-with test.
      if (l.rfind(u"Indent left", 0) == 0) indent = l.substr(at + 2) == u"12.5";
    }
    EXPECT_TRUE(indent);
    // The rows button follows the selection: enabled for a paragraph, disabled for a table row.
    EXPECT_TRUE(Find(w, u"btnRows")->Enabled());
    ClickNode(w, row);
    EXPECT_TRUE(Lines(w).empty()) << "a table row shows no properties";
    EXPECT_FALSE(Find(w, u"btnRows")->Enabled());
    // The second paragraph has no properties of its own, so its list ends in a notice. A prefix is
    // compared because names are padded up to the separator column.
    ClickNode(w, root->Item(1));
    EXPECT_EQ(Lines(w).back().substr(0, 7), u"No PAXP");
    // Posted instead of clicked directly, so that the close is handled after this step has
    // finished with the dialog's controls.
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
  EXPECT_EQ(Kinds.size(), 1u);
}

using TLines = std::vector<std::pair<UString, UString>>;

// The shown lines split back into name and value at the one column their ": " shares (a name may
// hold a ": " of its own, as the tab stops' do, before that column).
TLines Split(const std::vector<UString>& ALines) {
  TLines out;
  // An empty list is a valid result, so it returns before the column check, which would report a
  // failure.
  if (ALines.empty()) return out;
  size_t column = UString::npos;
  // A shared column must occur in the first line, so its separators are the only candidates, tried
  // from left to right. Were "Pos: 72.0 Align: Center" the first line, column 3 would be dropped
  // as soon as another line had no ": " there.
  for (size_t at = ALines[0].find(u": "); at != UString::npos && column == UString::npos;
       at = ALines[0].find(u": ", at + 1)) {
    bool all = true;
    for (const UString& l : ALines) all = all && l.compare(at, 2, u": ") == 0;
    if (all) column = at;
  }
  // This reports the failure but does not stop. The code below still runs with column at npos,
  // where column + 2 wraps round to 1, so the pairs returned then mean nothing.
  EXPECT_NE(column, UString::npos) << "the lines share no column";
  for (const UString& l : ALines) {
    // Padding is stripped from the name only. Trailing blanks in a value survive, which is why the
    // expectations below hold "Bold " and "Italic ".
    UString name = l.substr(0, column);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    out.push_back({name, l.substr(std::min(l.size(), column + 2))});
  }
  return out;
}

// The brackets make leading and trailing blanks visible in a failure message.
std::string Show(const TLines& ALines) {
  std::string s;
  for (const auto& [n, v] : ALines) s += "\n  [" + Utf16ToUtf8(n) + "] = [" + Utf16ToUtf8(v) + "]";
  return s;
}

// One document holding every kind of node with properties set: what each node lists is checked
// line by line, so a line missing, misnamed, out of order or showing the wrong value fails.
TEST_F(DocStructTest, EachNodeListsItsPropertyLines) {
  // The four paragraphs become children 0 to 3 of the root and the table appended further down
  // becomes child 4; the cases address the nodes by these numbers.
  SetText({u"formatted run", u"formatted paragraph", u"mark only", u"plain"});
  TQuarnLogDocEditor* doc = Doc();
  const TDateTime when = EncodeDateTime(2024, 3, 5, 14, 30, 0, 0);
  // Formatted with the same default settings the dialog's date is expected to use, so the
  // comparison does not depend on one date format.
  const UString whenText = DateTimeToStr(when, DefaultFormatSettings());

  TQuarnCharStyle* emphasis = doc->Styles()->AddChar(u"Emphasis");
  TQuarnCHPX* c = Para(0)->GetItems(0)->AddCHPX();
  c->SetFontName(u"Arial");
  c->SetSize(14);
  c->SetBold(true);
  c->SetItalic(true);
  c->SetStrikeThrough(true);
  c->SetUnderline(oqcuDouble);
  c->SetUnderlineColor(0x0000FF);
  c->SetSubSuperscript(oqcssSuperscript);
  c->SetColor(0x112233);
  c->SetFillColor(0x445566);
  c->SetColorHLinkHoover(0x010203);
  c->SetColorHLinkVisited(0x040506);
  c->SetHighlightColor(ahcYellow);
  c->SetStyle(emphasis);
  c->AddBorder()->SetVals(0.5, 0x00FF00, stbSingle, 0);
  c->SetMisspelled(true);
  // The revision carries a record of its own with type, id, author, date and a colour. It is
  // handed to AddRevision and not deleted by the test.
  auto* former = new TQuarnRevisionDataCHPX();
  former->SetRevType(artFormatCHPX);
  former->SetId(7);
  former->SetAuthor(u"Ann");
  former->SetDate(when);
  former->SetColor(0x123456);
  c->AddRevision(former);

  TQuarnParaStyle* heading = doc->Styles()->AddPara(u"Heading");
  TQuarnPAPX* x = Para(1)->PAPX();
  x->SetAlignment(oqptaJustify);
  x->SetIndentLeft(12.5);
  x->SetIndentFirstLine(6);
  x->SetLineSpacing(1.5);
  x->SetSpaceBefore(3);
  // A zero that is set explicitly still counts as set: the list must show "Space after" as 0.00.
  x->SetSpaceAfter(0);
  x->AddBorderBottom()->SetVals(0.5, 0xFF000000, stbDouble, 1);
  x->SetColor(0xABCDEF);
  x->SetStyle(heading);
  // The first call creates the tab stop list and the next line fetches that same list, so the
  // stops are numbered 0 and 1.
  x->AddTabStops()->Add(72, atsaCenter);
  x->GetTabStops()->Add(144.5, atsaDecimal);
  auto* formerPara = new TQuarnRevisionDataPAPX();
  formerPara->SetRevType(artFormatPAPX);
  formerPara->SetId(8);
  formerPara->SetAuthor(u"Bob");
  formerPara->SetDate(when);
  formerPara->SetEnabled(false);
  formerPara->SetColor(0xFF0000);
  x->AddRevision(formerPara);
  // The paragraph mark's character properties hang on the paragraph properties, so they are listed
  // with the paragraph and not with one of its runs. They come last, after the revision.
  TQuarnCHPX* mark = x->AddCHPX(doc->MasterCHP());
  mark->SetFontName(u"Courier New");
  mark->SetSize(9);
  mark->SetBold(true);
  mark->SetColor(0x000080);

  // A paragraph of no properties of its own whose mark is formatted.
  TQuarnCHPX* markOnly = Para(2)->PAPX()->AddCHPX(doc->MasterCHP());
  markOnly->SetFontName(u"Arial");
  markOnly->SetSize(11);
  markOnly->SetItalic(true);
  markOnly->SetColor(0xFF000000);

  TQuarnTable* t = Doc()->AppendTableUI(2, 1);
  TQuarnTAPX* tapx = t->TAPX();
  // With the style cleared, the expected table lines hold no style entry.
  tapx->SetStyle(nullptr);
  tapx->SetAlignment(oqptaCenter);
  tapx->SetIndent(10);
  tapx->SetWidth(300);
  tapx->SetWidthType(atwtPoints);
  tapx->AddBorderLeft()->SetVals(1, 0xFF0000, stbSingle, 0);
  TQuarnTableCellProps* cell = t->GetCells(0, 0)->Props();
  cell->SetFillColor(0x00FF00);
  cell->AddBorderLeft(1.5, 0xFF000000, stbSingle, 0);
  cell->SetMargLeft(5.4);
  cell->SetMargTop(2);
  E->Invalidate();

  // "Style" occurs twice: first the joined bold, italic and strike-through flags, later the name
  // of the character style. Colour widths differ by line, too: the run's colour has eight digits
  // (00112233), while the underline and revision colours have six.
  const TLines run = {{u"####### CHPX", u""},
                      {u"Font name", u"Arial"},
                      {u"Font size", u"14.0 pt"},
                      {u"Style", u"Bold Italic Strike through"},
                      {u"Underline", u"Double"},
                      {u"Underline color", u"0000FF"},
                      {u"Superscript", u"True"},
                      {u"Color", u"00112233"},
                      {u"Fill color", u"00445566"},
                      {u"Color HLink hoover", u"00010203"},
                      {u"Color HLink visited", u"00040506"},
                      {u"Highlight color", u"00FFFF00"},
                      {u"Style", u"Emphasis"},
                      {u"Border", u"Color=0000FF00"},
                      {u"Misspelled", u"Yes"},
                      {u"**** Revision ****", u""},
                      {u"Type", u"CHPX"},
                      {u"Id", u"7"},
                      {u"Name", u""},
                      {u"Author", u"Ann"},
                      {u"Date", whenText},
                      {u"Enabled", u"True"},
                      {u"Color", u"123456"}};
  // Decimals depend on the property: indents show one (12.5), spacing shows two (1.50). A tab stop
  // is written wholly into the name part, so its value is empty.
  const TLines para = {{u"####### PAPX", u""},
                       {u"Alignment", u"Justify"},
                       {u"Indent left", u"12.5"},
                       {u"Indent first line", u"6.0"},
                       {u"Line spacing", u"1.50"},
                       {u"Space before", u"3.00"},
                       {u"Space after", u"0.00"},
                       {u"BorderBottom Width", u"0.50pt"},
                       {u"BorderBottom Color", u"FF000000"},
                       {u"BorderBottom Style", UString(TST_BorderStr[stbDouble])},
                       {u"BorderBottom Space", u"1.00pt"},
                       {u"Color", u"00ABCDEF"},
                       {u"Style", u"Heading"},
                       {u"####### Tab Stops", u""},
                       {u"Pos: 72.0 Align: Center Tab# 0", u""},
                       {u"Pos: 144.5 Align: Decimal Tab# 1", u""},
                       {u"**** Revision ****", u""},
                       {u"Type", u"PAPX"},
                       {u"Id", u"8"},
                       {u"Name", u""},
                       {u"Author", u"Bob"},
                       {u"Date", whenText},
                       {u"Enabled", u"False"},
                       {u"Color", u"FF0000"},
                       {u"####### CHPX", u""},
                       {u"Font name", u"Courier New"},
                       {u"Font size", u"9.0 pt"},
                       {u"Style", u"Bold "},
                       {u"Color", u"00000080"}};
  // The notice about missing paragraph properties does not end the list; the mark's character
  // section still follows it.
  const TLines markLines = {{u"####### PAPX", u""},   {u"No PAXP", u""},          {u"####### CHPX", u""},
                            {u"Font name", u"Arial"}, {u"Font size", u"11.0 pt"}, {u"Style", u"Italic "},
                            {u"Color", u"FF000000"}};
  const TLines plainRun = {{u"####### CHPX", u""}, {u"No CHPX", u""}};
  const TLines table = {{u"####### TAPX", u""},
                        {u"Alignment", u"Center"},
                        {u"Indent", u"10.0"},
                        {u"Width", u"300.00"},
                        {u"Width type", u"Points"},
                        {u"BorderLeft Width", u"1.00pt"},
                        {u"BorderLeft Color", u"FF0000"},
                        {u"BorderLeft Style", UString(TST_BorderStr[stbSingle])},
                        {u"BorderLeft Space", u"0.00pt"}};
  // Margins that were not set give no line, so right and bottom are absent.
  const TLines formattedCell = {{u"####### Cell properties", u""},
                                {u"Fill color", u"00FF00"},
                                {u"BorderLeft Width", u"1.50pt"},
                                {u"BorderLeft Color", u"FF000000"},
                                {u"BorderLeft Style", UString(TST_BorderStr[stbSingle])},
                                {u"BorderLeft Space", u"0.00pt"},
                                {u"Cell margins Left", u"5.40pt"},
                                {u"Cell margins Top", u"2.00pt"}};
  // Fill colour is listed even for a cell on which nothing was set, here as FF000000.
  const TLines plainCell = {{u"####### Cell properties", u""}, {u"Fill color", u"FF000000"}};
  // Nodes exist only once the dialog has built its tree, so a case stores a way to reach its node
  // from the root. The lines are held by reference and stay valid because the vectors above live
  // until the test ends.
  const struct {
    const char* what;
    std::function<TTreeNode*(TTreeNode*)> node;
    const TLines& lines;
  } cases[] = {
      {"a run with every character property", [](TTreeNode* r) { return r->Item(0)->Item(0); }, run},
      {"a paragraph with paragraph properties", [](TTreeNode* r) { return r->Item(1); }, para},
      {"a paragraph whose mark alone is formatted", [](TTreeNode* r) { return r->Item(2); }, markLines},
      {"a run without properties", [](TTreeNode* r) { return r->Item(3)->Item(0); }, plainRun},
      {"a table", [](TTreeNode* r) { return r->Item(4); }, table},
      {"a formatted cell", [](TTreeNode* r) { return r->Item(4)->Item(0)->Item(0); }, formattedCell},
      {"a cell of automatic fill", [](TTreeNode* r) { return r->Item(4)->Item(0)->Item(1); }, plainCell},
  };
  Then([&](TControl& w) {
    TTreeNode* root = Form(w).Get<TTreeView>(u"tvStruct")->Root(0);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ClickNode(w, c.node(root));
      const TLines shown = Split(Lines(w));
      // EXPECT lets the loop go on, so one run reports all the nodes whose lines differ.
      EXPECT_EQ(shown, c.lines) << Show(shown);
    }
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
}

// A laid-out row lists its metrics in a fixed order, consistent with each other, and the
// justification extra of a stretched row.
TEST_F(DocStructTest, ALaidOutRowListsItsMetrics) {
  SetText(
      {u"words words words words words words words words words words words words words words words "
       u"words words words words words words words words words words words words words words"});
  // Justified text is needed for the check on BreakCharEx, which is above zero in stretched rows
  // and zero in the last one.
  Para(0)->PAPX()->SetAlignment(oqptaJustify);
  E->Invalidate();
  ASSERT_GT(Para(0)->Rows()->Count(), 1) << "the paragraph must wrap";
  const std::vector<UString> names = {u"####### Row", u"Height", u"Ascent", u"Descent", u"LineHeight",
                                      u"BreakCharEx", u"Col",    u"ColX",   u"Width",   u"PagWidth",
                                      u"X",           u"XOffs",  u"Y",      u"Y1",      u"Y2",
                                      u"CR1",         u"CR2",    u"CRPos1", u"CRPos2"};
  Then([&](TControl& w) {
    TTreeNode* para = Form(w).Get<TTreeView>(u"tvStruct")->Root(0)->Item(0);
    ClickNode(w, para);
    // Counted before the button is pressed. The row nodes are appended behind the run nodes, so
    // row i is child runs + i.
    const int32_t runs = para->Count();
    Click(w, u"btnRows");
    ASSERT_EQ(para->Count(), runs + Para(0)->Rows()->Count());
    for (int32_t i = 0; i < Para(0)->Rows()->Count(); ++i) {
      SCOPED_TRACE(i);
      const TQuarnPhyRow* row = Para(0)->Rows()->Items(i);
      ClickNode(w, para->Item(runs + i));
      const TLines shown = Split(Lines(w));
      std::vector<UString> shownNames;
      std::map<UString, double> v;
      for (const auto& [n, value] : shown) {
        shownNames.push_back(n);
        // The heading has an empty value, on which std::stod would throw, so it is kept out of the
        // map.
        if (n != names[0]) v[n] = std::stod(Utf16ToUtf8(value));
      }
      ASSERT_EQ(shownNames, names) << Show(shown);
      // These figures are read back from printed text, so sums are compared with a tolerance that
      // allows for rounding.
      EXPECT_NEAR(v[u"Height"], v[u"Ascent"] + v[u"Descent"], 0.011);
      EXPECT_NEAR(v[u"X"], v[u"ColX"] + v[u"XOffs"], 0.011);
      // Y is the baseline and Y1 the top edge: with Y at 20 and an ascent of 9, Y1 is 11.
      EXPECT_NEAR(v[u"Y1"], v[u"Y"] - v[u"Ascent"], 0.011);
      EXPECT_EQ(v[u"Col"], -1) << "document pagination lays out one column";
      EXPECT_EQ(v[u"CR1"], row->CR1()->Index());
      EXPECT_EQ(v[u"CR2"], row->CR2()->Index());
      EXPECT_EQ(v[u"CRPos1"], row->CRPos1());
      EXPECT_EQ(v[u"CRPos2"], row->CRPos2());
      // The tolerance is just above 0.005, the largest error that rounding to two decimals can
      // cause.
      EXPECT_NEAR(v[u"PagWidth"], row->PagWidth(), 0.006);
      // Only the last row of a justified paragraph stays ragged.
      if (i + 1 < Para(0)->Rows()->Count())
        EXPECT_GT(v[u"BreakCharEx"], 0);
      else
        EXPECT_EQ(v[u"BreakCharEx"], 0);
    }
    // The rows are listed once: a second press adds no copies.
    ClickNode(w, para);
    EXPECT_FALSE(Find(w, u"btnRows")->Enabled());
    Click(w, u"btnRows");
    EXPECT_EQ(para->Count(), runs + Para(0)->Rows()->Count());
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
}

// "View" lists a style's own sections: a table style its paragraph and table properties.
TEST_F(DocStructTest, ViewingATableStyleListsItsTableProperties) {
  SetText({u"x"});
  TQuarnTableStyle* grid = Doc()->Styles()->AddTable(u"Quarn Grid");
  // Set in a different order from the one expected below, which shows that the list keeps its own
  // order.
  grid->StyleTAPX()->SetWidthType(atwtAuto);
  grid->StyleTAPX()->SetAlignment(oqptaRight);
  grid->StyleTAPX()->SetWidth(120);
  Then([&](TControl& w) {
    auto* styles = Form(w).Get<TComboBox>(u"cbStyles");
    // The style is looked up by its object, not its caption, so the test does not depend on how
    // the combo box words its entries.
    int32_t at = -1;
    for (int32_t i = 0; i < styles->Items().Count(); ++i)
      if (styles->Items().Objects(i) == grid) at = i;
    ASSERT_GE(at, 0);
    Choose(w, u"cbStyles", at);
    Click(w, u"btnViewStyle");
    const TLines shown = Split(Lines(w));
    ASSERT_GE(shown.size(), 2u) << Show(shown);
    EXPECT_EQ(shown[0], (std::pair<UString, UString>{u"###### Table Style", u"Quarn Grid"}));
    // Gives the index of the first line with that name, or -1 if there is none. The order of two
    // sections can then be checked by comparing their indexes.
    auto at_ = [&](const UString& AName) {
      for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].first == AName) return int(i);
      return -1;
    };
    const int papx = at_(u"####### PAPX"), tapx = at_(u"####### TAPX");
    EXPECT_GE(papx, 0) << Show(shown);
    EXPECT_GT(tapx, papx) << Show(shown);
    EXPECT_EQ(at_(u"####### CHPX"), -1) << Show(shown);
    ASSERT_GE(tapx, 0);
    // The tail runs to the end of the list, so an extra line after the table properties fails too.
    // The assertion above keeps begin() + tapx from being formed with -1.
    const TLines tail(shown.begin() + tapx, shown.end());
    const TLines expected = {{u"####### TAPX", u""},
                             {u"Alignment", u"Right"},
                             {u"Width", u"120.00"},
                             {u"Width type", u"Automatic"}};
    EXPECT_EQ(tail, expected) << Show(shown);
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
}

TEST_F(DocStructTest, NumberingAndLaidOutRowsOfAParagraph) {
  SetText({u"a bulleted line", u"plain"});
  E->CommandUI(oqcFormatParaBullet);
  E->Invalidate();
  Then([&](TControl& w) {
    TTreeNode* para = Form(w).Get<TTreeView>(u"tvStruct")->Root(0)->Item(0);
    ClickNode(w, para);
    const std::vector<UString> lines = Lines(w);
    bool numbering = false, bullet = false;
    for (const UString& l : lines) {
      numbering = numbering || l.rfind(u"--- NUMBERING ---", 0) == 0;
      // Character formatting also produces lines named "Style", so the value has to be checked
      // along with the name.
      bullet = bullet || (l.rfind(u"Style", 0) == 0 && l.find(u": Bullet") != UString::npos);
    }
    EXPECT_TRUE(numbering);
    EXPECT_TRUE(bullet);
    const int32_t before = para->Count();
    Click(w, u"btnRows");
    // The short line fits on one row, so exactly one node is added, at index before.
    ASSERT_EQ(para->Count(), before + 1);
    // "Row: 0 y=" is nine characters long. Joining it to the caption's own text from position 9
    // checks that prefix and leaves the y value open.
    EXPECT_EQ(para->Item(before)->Text(), u"Row: 0 y=" + para->Item(before)->Text().substr(9));
    EXPECT_NE(para->Item(before)->Text().find(u", \"a bulleted line"), UString::npos)
        << Utf16ToUtf8(para->Item(before)->Text());
    ClickNode(w, para->Item(before));
    EXPECT_EQ(Lines(w).front().substr(0, 11), u"####### Row");
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
}

TEST_F(DocStructTest, AHundredThousandNodes) {
  SetText({u"first"});
  E->BeginUpdate();
  // 25000 paragraphs with three added runs make 25000 * (1 + 3) = 100000 nodes, before the root
  // and the runs holding "text" are counted.
  for (int32_t i = 0; i < 25000; ++i) {
    TQuarnLogPara* p = Doc()->AppendPara(u"text");
    for (int32_t r = 0; r < 3; ++r) p->Runs()->Add()->SetRawText(u"x");
  }
  E->EndUpdate();
  int64_t nodes = 0;
  // Counted while the dialog is open, since the tree belongs to it; the check itself waits until
  // Execute has returned.
  Then([&](TControl& w) { nodes = Form(w).Get<TTreeView>(u"tvStruct")->NodeCount(); });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
  EXPECT_GE(nodes, 100000);
}

class PreviewTest : public DialogTest {};

// The steps are queued in the order their windows appear: the preview, the message about the
// missing target, the printer set-up, and the message about the missing file name. A second
// preview then prints to the file chosen in the first.
TEST_F(PreviewTest, PrinterSetupChoosesAPdfFileAndPrintWritesIt) {
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
  if (!printer) GTEST_SKIP() << "no printer binding";
  // The printer is a global shared with other tests, so its file name is kept here and put back at
  // the end.
  const std::string before = printer->FileName();
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side from writing the same file.
  const fs::path pdf = fs::temp_directory_path() / ("quarn_preview_" + std::to_string(::getpid()) + ".pdf");
  SetText({u"page one"});
  UString missing, noTarget;
  // An empty file name leaves the printer without a target, which the first press of Print depends
  // on.
  printer->SetFileName("");
  Then([&](TControl& w) {
    EXPECT_EQ(static_cast<TFrmPreview&>(w).Preview()->Document(), Doc());
    Host.Paint();
    Click(w, u"btnPrint");  // no target yet: the message says why
    Click(w, u"btnPrinterSetup");
    Host.PostClick(Find(w, u"btnClose"));
  });
  Then(Message(noTarget));
  Then([&](TControl& setup) {
    Type(setup, u"edFile", "");
    // Posted, so the refusal's message box opens after this step has ended and is met by the next
    // one.
    Host.PostClick(Find(setup, u"btnOk"));  // refused: no name
  });
  Then([&](TControl& box) {
    // The text is read before the box's button is pressed, while its controls still exist.
    missing = AllText(box);
    for (TControl* c : All(box))
      if (auto* b = dynamic_cast<TButton*>(c)) Host.PostClick(b);
    // Behind the message box's OK, for the set-up once the box is gone.
    TfrmQuarnPrintSetup* setup = nullptr;
    // The set-up refused to close and is still open behind the message box, so it can be found
    // among the top-level windows.
    for (size_t i = 0; i < Host.TopLevelCount(); ++i)
      if (auto* f = dynamic_cast<TfrmQuarnPrintSetup*>(Host.TopLevel(i))) setup = f;
    ASSERT_NE(setup, nullptr);
    // These events run in the order posted: the click moves the focus to the field, the text goes
    // into it, and OK then accepts the name.
    Host.PostClick(setup->Get<TEdit>(u"edFile"));
    Host.PostText(pdf.string());
    Host.PostClick(setup->Get<TButton>(u"btnOk"));
  });
  TFrmPreview preview;
  preview.Execute(Doc());
  EXPECT_FALSE(noTarget.empty());
  EXPECT_EQ(missing, u"File name is missing.");
  EXPECT_EQ(printer->FileName(), pdf.string());

  // The file name now stays on the printer, so Print works without another visit to the set-up.
  Then([&](TControl& w) {
    Click(w, u"btnPrint");
    EXPECT_EQ(static_cast<TFrmPreview&>(w).PrintedPages(), 1);
    Host.PostClick(Find(w, u"btnClose"));
  });
  TFrmPreview again;
  again.Execute(Doc());
  ASSERT_TRUE(fs::exists(pdf));
  // The printer writes page pictures: an independent reader sees one valid page.
  if (std::system("command -v pdfinfo > /dev/null 2>&1") == 0) {
    const fs::path info = pdf.string() + ".txt";
    // The quotes keep a temporary path containing blanks in one piece for the shell.
    ASSERT_EQ(std::system(("pdfinfo '" + pdf.string() + "' > '" + info.string() + "'").c_str()), 0);
    std::ifstream in(info);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("Pages:");
    ASSERT_NE(at, std::string::npos) << text;
    // "Pages:" is six characters long, and std::stoi skips the blanks that follow it.
    EXPECT_EQ(std::stoi(text.substr(at + 6)), 1) << text;
    fs::remove(info);
  }
  fs::remove(pdf);
  printer->SetFileName(before);
}

}  // namespace
}  // namespace quarn::ui::testing
