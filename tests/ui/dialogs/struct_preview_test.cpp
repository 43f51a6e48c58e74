// The document structure viewer and the print preview with its print set-up.
#include <unistd.h>

#include <filesystem>

#include "dialog_fixture.h"
#include "model/platform/platform_classes.h"
#include "model/props/pap.h"
#include "model/text/char_runs.h"
#include "model/text/tables.h"
#include "components/preview_vcl.h"
#include "platform/printer.h"
#include "ui/dialogs/doc_struct.h"
#include "ui/dialogs/preview_dialog.h"

namespace quarn::ui::testing {
namespace {

class DocStructTest : public DialogTest {
 protected:
  static std::vector<UString> Lines(TControl& w) {
    std::vector<UString> out;
    auto* list = Form(w).Get<TListBox>(u"lbDocProps");
    for (int32_t i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items().Strings(i));
    return out;
  }
  // Selects a tree node as a click on its row does.
  void ClickNode(TControl& w, TTreeNode* ANode) {
    auto* tree = Form(w).Get<TTreeView>(u"tvStruct");
    const int32_t row = tree->RowOf(ANode);
    tree->SetTopRow(row);
    int64_t x = 0, y = 0;
    tree->WindowOrigin(x, y);
    Host.Click(int32_t(x) + 4 + TTreeView::kIndent * (ANode->Level() + 1),
               int32_t(y) + (row - tree->TopRow()) * tree->ItemHeight() + tree->ItemHeight() / 2);
    Host.ProcessEvents();
    ASSERT_EQ(tree->Selected(), ANode);
  }
};

TEST_F(DocStructTest, TheTreeShowsParagraphsTablesAndRunsAndPropertiesLineUp) {
  SetText({u"A first paragraph that is longer than thirty characters", u"second"});
  Para(0)->PAPX()->SetIndentLeft(12.5);
  Para(0)->PAPX()->SetSpaceAfter(3);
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
    EXPECT_EQ(root->Item(0)->Text(), u"Para 0 A first paragraph that is long...");
    const UString run = root->Item(0)->Item(0)->Text();
    EXPECT_EQ(run.substr(0, 5), u"[0 CR") << Utf16ToUtf8(run);
    EXPECT_NE(run.find(u"CP=1] \"A first paragraph that is longer than thirty characters\""), UString::npos);
    TTreeNode* table = root->Item(2);
    EXPECT_EQ(table->Text().substr(0, 8), u"Table,W ");
    EXPECT_NE(table->Text().find(u", Rows = 1"), UString::npos);
    TTreeNode* row = table->Item(0);
    EXPECT_EQ(row->Text().substr(0, 13), u"Row 0, height");
    EXPECT_EQ(row->Item(0)->Text().substr(0, 12), u"Col 0, width");
    EXPECT_EQ(row->Item(0)->Item(0)->Text(), u"Para 0 cell...");

    ClickNode(w, root->Item(0));
    const std::vector<UString> lines = Lines(w);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 12), u"####### PAPX");
    size_t column = UString::npos;
    bool indent = false;
    for (const UString& l : lines) {
      const size_t at = l.find(u": ");
      ASSERT_NE(at, UString::npos) << Utf16ToUtf8(l);
      if (column == UString::npos) column = at;
      EXPECT_EQ(at, column) << Utf16ToUtf8(l);
      if (l.rfind(u"Indent left", 0) == 0) indent = l.substr(at + 2) == u"12.5";
    }
    EXPECT_TRUE(indent);
    EXPECT_TRUE(Find(w, u"btnRows")->Enabled());
    ClickNode(w, row);
    EXPECT_TRUE(Lines(w).empty()) << "a table row shows no properties";
    EXPECT_FALSE(Find(w, u"btnRows")->Enabled());
    ClickNode(w, root->Item(1));
    EXPECT_EQ(Lines(w).back().substr(0, 7), u"No PAXP");
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
  EXPECT_EQ(Kinds.size(), 1u);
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
      bullet = bullet || (l.rfind(u"Style", 0) == 0 && l.find(u": Bullet") != UString::npos);
    }
    EXPECT_TRUE(numbering);
    EXPECT_TRUE(bullet);
    const int32_t before = para->Count();
    Click(w, u"btnRows");
    ASSERT_EQ(para->Count(), before + 1);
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
  for (int32_t i = 0; i < 25000; ++i) {
    TQuarnLogPara* p = Doc()->AppendPara(u"text");
    for (int32_t r = 0; r < 3; ++r) p->Runs()->Add()->SetRawText(u"x");
  }
  E->EndUpdate();
  int64_t nodes = 0;
  Then([&](TControl& w) { nodes = Form(w).Get<TTreeView>(u"tvStruct")->NodeCount(); });
  TfrmDocStruct dlg;
  dlg.Execute(Doc());
  EXPECT_GE(nodes, 100000);
}

class PreviewTest : public DialogTest {};

TEST_F(PreviewTest, PrinterSetupChoosesAPdfFileAndPrintWritesIt) {
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
  if (!printer) GTEST_SKIP() << "no printer binding";
  const std::string before = printer->FileName();
  namespace fs = std::filesystem;
  const fs::path pdf = fs::temp_directory_path() / ("quarn_preview_" + std::to_string(::getpid()) + ".pdf");
  SetText({u"page one"});
  UString missing, noTarget;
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
    Host.PostClick(Find(setup, u"btnOk"));  // refused: no name
  });
  Then([&](TControl& box) {
    missing = AllText(box);
    for (TControl* c : All(box))
      if (auto* b = dynamic_cast<TButton*>(c)) Host.PostClick(b);
    // Behind the message box's OK, for the set-up once the box is gone.
    TfrmQuarnPrintSetup* setup = nullptr;
    for (size_t i = 0; i < Host.TopLevelCount(); ++i)
      if (auto* f = dynamic_cast<TfrmQuarnPrintSetup*>(Host.TopLevel(i))) setup = f;
    ASSERT_NE(setup, nullptr);
    Host.PostClick(setup->Get<TEdit>(u"edFile"));
    Host.PostText(pdf.string());
    Host.PostClick(setup->Get<TButton>(u"btnOk"));
  });
  TFrmPreview preview;
  preview.Execute(Doc());
  EXPECT_FALSE(noTarget.empty());
  EXPECT_EQ(missing, u"File name is missing.");
  EXPECT_EQ(printer->FileName(), pdf.string());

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
    ASSERT_EQ(std::system(("pdfinfo '" + pdf.string() + "' > '" + info.string() + "'").c_str()), 0);
    std::ifstream in(info);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("Pages:");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(std::stoi(text.substr(at + 6)), 1) << text;
    fs::remove(info);
  }
  fs::remove(pdf);
  printer->SetFileName(before);
}

}  // namespace
}  // namespace quarn::ui::testing
