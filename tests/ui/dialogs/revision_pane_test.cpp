// The revision pane: placement from the ini file, its two rows per change, clicks, accept and
// reject as the user works them.
#include "base/ini_file.h"
#include "dialog_fixture.h"
#include "model/document/revisions.h"
#include "model/props/revision_data.h"
#include "model/text/char_runs.h"
#include "model/text/log_selection.h"
#include "ui/dialogs/revision_pane.h"

namespace quarn::ui::testing {
namespace {

class RevisionPaneTest : public DialogTest {
 protected:
  // One paragraph per change: plain text, then the changed run by its author.
  void MakeChanges(
      std::initializer_list<std::tuple<const char16_t*, const char16_t*, TQuarnRevisionType>> AChanges) {
    SetText({u"start"});
    for (const auto& [text, author, type] : AChanges) {
      TQuarnLogPara* p = Doc()->AppendPara(u"plain ");
      TQuarnCharRun* r = p->Runs()->Add();
      r->SetRawText(text);
      r->AddRevision(Doc()->Revision()->Add(author, type));
    }
    Doc()->Revision()->Collect();
  }
  TfrmQuarnRevisionPane* Open(TCustomIniFile* AIni) {
    auto* pane = new TfrmQuarnRevisionPane();
    G_FrmRevisionPane = pane;
    pane->Execute(AIni, Doc());
    return pane;
  }
  static TListBox* List(TfrmQuarnRevisionPane* APane) { return APane->Get<TListBox>(u"lbRev"); }
  static std::vector<UString> Rows(TfrmQuarnRevisionPane* APane) {
    std::vector<UString> out;
    for (int32_t i = 0; i < List(APane)->Items().Count(); ++i) out.push_back(List(APane)->Items().Strings(i));
    return out;
  }
  void ClickRow(TfrmQuarnRevisionPane* APane, int32_t AIndex) {
    TListBox* list = List(APane);
    list->SetTopIndex(AIndex);
    const TRect item = list->ItemRect(AIndex);
    int64_t x = 0, y = 0;
    list->WindowOrigin(x, y);
    Host.Click(int32_t(x) + item.Left + 4, int32_t(y) + item.Top + 4);
    Host.ProcessEvents();
  }
  void CloseByButton(TfrmQuarnRevisionPane* APane) {
    Host.PostClick(APane->Get<TButton>(u"btnClose"));
    Host.ProcessEvents();  // the pane frees itself after the event
    Host.ProcessEvents();
  }
};

TEST_F(RevisionPaneTest, PlacementComesFromTheIniFileAndIsKeptOnTheWindow) {
  MakeChanges({});
  TfrmQuarnRevisionPane* pane = Open(nullptr);
  EXPECT_EQ(pane->Width(), 465);
  EXPECT_EQ(pane->Height(), 800);
  CloseByButton(pane);
  EXPECT_EQ(G_FrmRevisionPane, nullptr);

  TMemIniFile ini;
  pane = Open(&ini);
  EXPECT_EQ(pane->Width(), 446);
  EXPECT_EQ(pane->Height(), 600);
  pane->SetBounds(30, 40, 300, 500);
  CloseByButton(pane);
  EXPECT_EQ(ini.ReadInteger(u"RevWindow", u"Width", 0), 300);
  EXPECT_EQ(ini.ReadInteger(u"RevWindow", u"Height", 0), 500);
  EXPECT_EQ(ini.ReadInteger(u"RevWindow", u"Left", 0), 30);
  EXPECT_EQ(ini.ReadInteger(u"RevWindow", u"Top", 0), 40);

  struct Case {
    int32_t W, H, L, T;
  } cases[] = {{-5, -5, -5, -5}, {1000000000, 1000000000, 1000000000, 1000000000}};
  for (const Case& c : cases) {
    ini.WriteInteger(u"RevWindow", u"Width", c.W);
    ini.WriteInteger(u"RevWindow", u"Height", c.H);
    ini.WriteInteger(u"RevWindow", u"Left", c.L);
    ini.WriteInteger(u"RevWindow", u"Top", c.T);
    pane = Open(&ini);
    EXPECT_GT(pane->Width(), 0);
    EXPECT_GT(pane->Height(), 0);
    EXPECT_GE(pane->Left(), 0);
    EXPECT_GE(pane->Top(), 0);
    EXPECT_LE(pane->Left() + pane->Width(), Host.Width());
    EXPECT_LE(pane->Top() + pane->Height(), Host.Height());
    CloseByButton(pane);
  }
}

// The pane is not modal: closed from its own button (the keys in it), it gives them back to the
// control that had them before it opened, as a document window expects.
TEST_F(RevisionPaneTest, ClosingGivesTheKeysBackToWhereTheyWere) {
  MakeChanges({{u"added", u"Ann", artInsert}});
  TControl window(nullptr);
  window.SetBounds(0, 0, 1000, 800);
  Host.Add(&window);
  auto* document = new TEdit(&window);
  document->SetParent(&window);
  document->SetBounds(500, 10, 200, 24);
  document->SetFocus();
  TfrmQuarnRevisionPane* pane = Open(nullptr);
  ClickRow(pane, 0);
  ASSERT_EQ(Host.Focus()->TopParent(), pane);
  CloseByButton(pane);
  ASSERT_EQ(G_FrmRevisionPane, nullptr);
  EXPECT_EQ(Host.Focus(), document);
  Host.Text("x");
  EXPECT_EQ(document->Text(), u"x");
}

// Opened the first time, the pane stands at the top right of the document it reviews, below
// whatever the window shows above the document, and fits there; a stored place still wins.
TEST_F(RevisionPaneTest, AFirstOpeningStandsBesideTheDocumentNotOverTheToolbars) {
  MakeChanges({{u"added", u"Ann", artInsert}});
  TControl window(nullptr);
  window.SetBounds(0, 0, Host.Width(), Host.Height());
  Host.Add(&window);
  auto* document = new TEdit(&window);
  document->SetParent(&window);
  document->SetBounds(0, 120, Host.Width(), Host.Height() - 120);
  document->SetFocus();
  TMemIniFile ini;
  TfrmQuarnRevisionPane* pane = Open(&ini);
  EXPECT_EQ(pane->Top(), 120);
  EXPECT_EQ(pane->Left() + pane->Width(), Host.Width());
  EXPECT_LE(pane->Top() + pane->Height(), Host.Height());
  EXPECT_EQ(pane->Width(), 446);
  CloseByButton(pane);
  ini.WriteInteger(u"RevWindow", u"Top", 10);
  ini.WriteInteger(u"RevWindow", u"Left", 20);
  pane = Open(&ini);
  EXPECT_EQ(pane->Top(), 10);
  EXPECT_EQ(pane->Left(), 20);
  CloseByButton(pane);
}

TEST_F(RevisionPaneTest, TwoRowsPerChangeAndEitherRowSelectsIt) {
  MakeChanges({{u"added", u"Ann", artInsert}, {u"gone", u"Bob", artDelete}});
  TfrmQuarnRevisionPane* pane = Open(nullptr);
  EXPECT_EQ(Rows(pane), (std::vector<UString>{u"Ann:Inserted", u"added", u"Bob:Deleted", u"gone"}));
  ClickRow(pane, 3);
  EXPECT_EQ(pane->FocusedChange(), Doc()->Revision()->Ranges()->GetItems(1));
  ASSERT_EQ(Doc()->Selections()->Count(), 1);
  EXPECT_EQ(Doc()->Selections()->GetItems(0)->GetPlainText(), u"gone");
  EXPECT_EQ(pane->Get<TMemo>(u"memRev")->Text(), u"gone");
  ClickRow(pane, 2);
  EXPECT_EQ(pane->FocusedChange(), Doc()->Revision()->Ranges()->GetItems(1));
  Host.Paint();  // the owner-drawn rows paint without fault
  CloseByButton(pane);
}

TEST_F(RevisionPaneTest, RejectRemovesItsRowsWithoutRefillAndAcceptingTheLastEmptiesTheList) {
  MakeChanges({{u"one", u"Ann", artInsert}, {u"two", u"Bob", artInsert}, {u"three", u"Cy", artInsert}});
  TfrmQuarnRevisionPane* pane = Open(nullptr);
  const int64_t fills = pane->FillCount();
  ClickRow(pane, 2);
  Host.PostClick(pane->Get<TButton>(u"btnReject"));
  Host.ProcessEvents();
  EXPECT_EQ(pane->FillCount(), fills) << "no refill";
  EXPECT_EQ(Rows(pane), (std::vector<UString>{u"Ann:Inserted", u"one", u"Cy:Inserted", u"three"}));
  EXPECT_EQ(Para(2)->GetText(), u"plain ");
  // The rows left still work: they stand for the ranges collected again.
  ClickRow(pane, 3);
  EXPECT_EQ(Doc()->Selections()->GetItems(0)->GetPlainText(), u"three");
  Host.PostClick(pane->Get<TButton>(u"btnAccept"));
  Host.ProcessEvents();
  ClickRow(pane, 0);
  Host.PostClick(pane->Get<TButton>(u"btnAccept"));
  Host.ProcessEvents();
  EXPECT_TRUE(Rows(pane).empty());
  EXPECT_EQ(pane->FocusedChange(), nullptr);
  CloseByButton(pane);
}

TEST_F(RevisionPaneTest, TenThousandChanges) {
  SetText({u"start"});
  for (int32_t i = 0; i < 10000; ++i) {
    TQuarnLogPara* p = Doc()->AppendPara(u"x ");
    TQuarnCharRun* r = p->Runs()->Add();
    r->SetRawText(u"y");
    r->AddRevision(Doc()->Revision()->Add(i % 2 ? u"Ann" : u"Bob", artInsert));
  }
  TfrmQuarnRevisionPane* pane = Open(nullptr);
  EXPECT_EQ(List(pane)->Items().Count(), 20000);
  Host.Paint();
  CloseByButton(pane);
}

}  // namespace
}  // namespace quarn::ui::testing
