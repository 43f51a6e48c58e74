// The hyperlink and bookmark dialogs, worked through injected input; bookmark links and bookmarks
// read back from DOCX by python3-docx's XML.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dialog_fixture.h"
#include "model/fields/fields.h"
#include "model/text/char_runs.h"
#include "model/text/log_selection.h"
#include "ui/dialogs/link_dialogs.h"

namespace quarn::ui::testing {
namespace {

class LinkDialogTest : public DialogTest {
 protected:
  // The hyperlink of the run at a position, or null.
  TQuarnHyperlink* LinkAt(int32_t APara, int32_t AChar) const {
    return TQuarnLogPos(Para(APara), AChar).GetHyperlink();
  }
  std::vector<UString> Bookmarks() const {
    TStringList names;
    Doc()->Bookmarks()->CopyToList(names);
    std::vector<UString> out;
    for (int32_t i = 0; i < names.Count(); ++i) out.push_back(names.Strings(i));
    return out;
  }
};

TEST_F(LinkDialogTest, ANewWebLinkAtTheCaretAndTheMessagesForMissingParts) {
  SetText({u"see "});
  MoveTo(0, 5);
  UString first, second;
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"cbLinkTo"), u"Web page");
    EXPECT_TRUE(Find(w, u"edAddress")->Visible());
    EXPECT_FALSE(Find(w, u"cbBookmarks")->Visible());
    EXPECT_FALSE(Find(w, u"btnDlg")->Visible());
    Host.PostClick(Find(w, u"btnOk"));
  });
  Then(Message(first));
  TfrmQuarnHyperlink dlg;
  EXPECT_FALSE(dlg.Execute(Doc()));
  EXPECT_EQ(first, u"Text is missing.");

  Then([&](TControl& w) {
    Type(w, u"edText", "the site");
    Type(w, u"edAddress", "   ");
    Host.PostClick(Find(w, u"btnOk"));
  });
  Then(Message(second));
  TfrmQuarnHyperlink dlg2;
  EXPECT_FALSE(dlg2.Execute(Doc()));
  EXPECT_EQ(second, u"Address is missing.");

  const std::string longAddress = "https://example.org/" + std::string(65536, 'a');
  Then([&](TControl& w) {
    Type(w, u"edText", "the site");
    Type(w, u"edAddress", longAddress);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnHyperlink dlg3;
  ASSERT_TRUE(dlg3.Execute(Doc()));
  EXPECT_EQ(Para(0)->GetText(), u"see the site");
  TQuarnHyperlink* h = LinkAt(0, 6);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Type_(), ahtURL);
  EXPECT_EQ(h->Address().size(), longAddress.size());
}

TEST_F(LinkDialogTest, AFileLinkTakesTheNameChosenInTheFileDialog) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quarn_link_files_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "notes.txt") << "x";
  SetText({u"see "});
  MoveTo(0, 5);
  Then([&](TControl& w) {
    Type(w, u"edText", "notes");
    Choose(w, u"cbLinkTo", 0);
    ASSERT_TRUE(Find(w, u"btnDlg")->Visible());
    Click(w, u"btnDlg");
    Host.PostClick(Find(w, u"btnOk"));
  });
  Then([&](TControl& files) {
    EXPECT_EQ(Kinds.back(), TModalKind::FileDialog);
    auto* name = dynamic_cast<TEdit*>(static_cast<TForm&>(files).FindComponent(u"FileName"));
    ASSERT_NE(name, nullptr);
    Host.PostClick(name);
    Host.PostText((dir / "notes.txt").string());
    Host.PostClick(dynamic_cast<TControl*>(static_cast<TForm&>(files).FindComponent(u"OK")));
  });
  TfrmQuarnHyperlink dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  TQuarnHyperlink* h = LinkAt(0, 6);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Address(), Utf8ToUtf16((dir / "notes.txt").string()));
  EXPECT_EQ(h->Type_(), ahtURL);
  fs::remove_all(dir);
}

TEST_F(LinkDialogTest, ANewBookmarkLinkIsMadeFromTheBookmarkList) {
  SetText({u"target here", u"go"});
  Select(Para(0), 1, Para(0), 7);
  Doc()->Selections()->MakeBookmark(u"Target");
  Select(Para(1), 1, Para(1), 3);
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"edText"), u"go");
    Choose(w, u"cbLinkTo", 2);
    EXPECT_FALSE(Find(w, u"edAddress")->Visible());
    EXPECT_TRUE(Find(w, u"cbBookmarks")->Visible());
    Choose(w, u"cbBookmarks", 0);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnHyperlink dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  TQuarnHyperlink* h = LinkAt(1, 2);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Type_(), ahtBookmark);
  EXPECT_EQ(h->Address(), u"Target");

  // Opened on the link, it shows the bookmark kind with the bookmark chosen; switched to "Web
  // page", the link becomes a web link; an address-only change leaves the text.
  Doc()->Selections()->Clear();
  MoveTo(1, 2);
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"cbLinkTo"), u"Bookmark");
    EXPECT_EQ(Text(w, u"cbBookmarks"), u"Target");
    Choose(w, u"cbLinkTo", 1);
    Type(w, u"edAddress", "https://example.org/");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnHyperlink dlg2;
  ASSERT_TRUE(dlg2.Execute(Doc()));
  EXPECT_EQ(h->Type_(), ahtURL);
  EXPECT_EQ(h->Address(), u"https://example.org/");
  EXPECT_EQ(Para(1)->GetText(), u"go");
}

TEST_F(LinkDialogTest, BookmarksAreAddedMovedDeletedAndGoneTo) {
  SetText({u"alpha beta gamma"});
  Select(Para(0), 1, Para(0), 6);
  Then([&](TControl& w) {
    EXPECT_FALSE(Find(w, u"btnAdd")->Enabled());
    Type(w, u"edBookmark", "  ");
    EXPECT_FALSE(Find(w, u"btnAdd")->Enabled());
    Type(w, u"edBookmark", "First");
    EXPECT_TRUE(Find(w, u"btnAdd")->Enabled());
    EXPECT_FALSE(Find(w, u"btnGoTo")->Enabled()) << "typing alone never enables Go To";
    Click(w, u"btnAdd");
    Type(w, u"edBookmark", "Second");
    Click(w, u"btnAdd");
    EXPECT_EQ(Form(w).Get<TListBox>(u"lbBookmarks")->Items().Count(), 2);
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmQuarnBookmarks dlg;
  EXPECT_FALSE(dlg.Execute(Doc()));
  EXPECT_EQ(Bookmarks(), (std::vector<UString>{u"First", u"Second"}));

  // Added again over another selection, "First" moves there.
  Select(Para(0), 12, Para(0), 17);
  Then([&](TControl& w) {
    ClickRow(w, u"lbBookmarks", 0);
    EXPECT_EQ(Text(w, u"edBookmark"), u"First");
    EXPECT_TRUE(Find(w, u"btnGoTo")->Enabled());
    Click(w, u"btnAdd");
    EXPECT_EQ(Form(w).Get<TListBox>(u"lbBookmarks")->Items().Count(), 2);
    ClickRow(w, u"lbBookmarks", 1);
    Click(w, u"btnDelete");
    EXPECT_FALSE(Find(w, u"btnDelete")->Enabled());
    ClickRow(w, u"lbBookmarks", 0);
    Host.PostClick(Find(w, u"btnGoTo"));
  });
  TfrmQuarnBookmarks dlg2;
  Doc()->Selections()->Clear();
  MoveTo(0, 1);
  Select(Para(0), 12, Para(0), 17);
  ASSERT_TRUE(dlg2.Execute(Doc()));
  EXPECT_EQ(Bookmarks(), (std::vector<UString>{u"First"}));
  TQuarnBookmark* b = Doc()->Bookmarks()->Find(u"First");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Selection()->GetPlainText(), u"gamma");
  ASSERT_EQ(Doc()->Selections()->Count(), 1);
  EXPECT_EQ(Doc()->Selections()->GetItems(0)->GetPlainText(), u"gamma");
}

TEST_F(LinkDialogTest, BookmarkLinksAndBookmarksReadBackFromDocx) {
  if (!HaveDocxReader()) GTEST_SKIP() << "python3-docx is not installed";
  SetText({u"chapter one", u"jump"});
  Select(Para(0), 1, Para(0), 8);
  Then([&](TControl& w) {
    Type(w, u"edBookmark", "Chapter");
    Click(w, u"btnAdd");
    Host.PostClick(Find(w, u"btnClose"));
  });
  TfrmQuarnBookmarks marks;
  marks.Execute(Doc());
  Select(Para(1), 1, Para(1), 5);
  Then([&](TControl& w) {
    Choose(w, u"cbLinkTo", 2);
    Choose(w, u"cbBookmarks", 0);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnHyperlink link;
  ASSERT_TRUE(link.Execute(Doc()));
  E->Invalidate();

  const std::string text = ReadBackDocx(R"(body = d.element.body
print([b.get(qn('w:name')) for b in body.iter(qn('w:bookmarkStart'))])
print([(h.get(qn('w:anchor')), h.get(qn('r:id'))) for h in body.iter(qn('w:hyperlink'))])
)");
  EXPECT_EQ(text, "['Chapter']\n[('Chapter', None)]\n");
}

}  // namespace
}  // namespace quarn::ui::testing
