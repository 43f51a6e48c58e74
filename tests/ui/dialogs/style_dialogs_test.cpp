// The styles and Edit Style dialogs, worked through injected input.
#include "dialog_fixture.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/tables.h"
#include "ui/dialogs/style_dialogs.h"

namespace quarn::ui::testing {
namespace {

class StyleDialogTest : public DialogTest {
 protected:
  StyleDialogTest() { MakeStyles(); }
  // Clearing the document clears its styles too: tests that set a text make them again.
  void MakeStyles() {
    TQuarnStyles* st = Doc()->Styles();
    Heading = st->AddPara(u"Heading");
    Heading->CHPX()->SetBold(true);
    Quote = st->AddPara(u"Quote");
    Emphasis = st->AddChar(u"Emphasis");
    st->AddPara(u"Secret")->SetHidden(true);
    st->AddTable(u"Grid");
    st->AddNumbering(u"Numbers");
  }
  // The listed names with their markers, as "name|marker".
  static std::vector<UString> Listed(TControl& w) {
    auto* list = Form(w).Get<TListBox>(u"lbStyles");
    std::vector<UString> out;
    for (int32_t i = 0; i < list->Items().Count(); ++i)
      out.push_back(list->Items().Strings(i) + u"|" +
                    TfrmQuarnStyles::Marker(static_cast<TQuarnStyle*>(list->Items().Objects(i))));
    return out;
  }
  int32_t Row(TControl& w, const char16_t* AName) {
    return Form(w).Get<TListBox>(u"lbStyles")->Items().IndexOf(AName);
  }
  TQuarnParaStyle* Heading;
  TQuarnParaStyle* Quote;
  TQuarnCharStyle* Emphasis;
};

TEST_F(StyleDialogTest, ListsVisibleParagraphAndCharacterStylesAndAppliesOneInReadingOrder) {
  SetText({u"one", u"two"});
  TQuarnTable* t = Doc()->AppendTableUI(1, 1);
  TQuarnLogPara* cell = t->GetCells(0, 0)->Paras()->First();
  Doc()->AppendPara(u"after");
  MakeStyles();
  Select(Para(1), 1, cell, 1);
  Then([&](TControl& w) {
    std::vector<UString> listed = Listed(w);
    EXPECT_NE(std::find(listed.begin(), listed.end(), u"Heading|\u00B6a"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), u"Emphasis|a"), listed.end());
    for (const UString& l : listed) {
      EXPECT_EQ(l.find(u"Secret"), UString::npos);
      EXPECT_EQ(l.find(u"Grid"), UString::npos);
      EXPECT_EQ(l.find(u"Numbers"), UString::npos);
    }
    EXPECT_FALSE(Find(w, u"btnUse")->Enabled());
    ClickRow(w, u"lbStyles", Row(w, u"Quote"));
    EXPECT_TRUE(Find(w, u"btnUse")->Enabled());
    Host.PostClick(Find(w, u"btnUse"));
  });
  TfrmQuarnStyles dlg;
  ASSERT_TRUE(dlg.Execute(Doc()->Styles(), Doc()));
  EXPECT_NE(Para(0)->PAPX()->GetStyle(), Quote);
  EXPECT_EQ(Para(1)->PAPX()->GetStyle(), Quote);
  EXPECT_EQ(cell->PAPX()->GetStyle(), Quote);
  EXPECT_NE(cell->Next()->PAPX()->GetStyle(), Quote);
}

TEST_F(StyleDialogTest, ACharacterStyleGoesToTheCaretsRunWithoutASelection) {
  SetText({u"word"});
  MakeStyles();
  MoveTo(0, 2);
  Then([&](TControl& w) {
    ClickRow(w, u"lbStyles", Row(w, u"Emphasis"));
    Host.PostClick(Find(w, u"btnUse"));
  });
  TfrmQuarnStyles dlg;
  ASSERT_TRUE(dlg.Execute(Doc()->Styles(), Doc()));
  TQuarnCHPX* chpx = Para(0)->Runs()->GetItems(0)->CHPX();
  ASSERT_NE(chpx, nullptr);
  EXPECT_EQ(chpx->GetStyle(), Emphasis);
}

TEST_F(StyleDialogTest, NewStyleNamesAreCheckedAndANewStyleTakesItsSettings) {
  struct Case {
    const char* Typed;
    const char16_t* Message;
  } refused[] = {{"", u"Name is missing"},
                 {"hEADING", u"There is already a style with name hEADING"},
                 {"\x01\x02", u"Name is missing"}};
  for (const Case& c : refused) {
    UString message;
    Then([&](TControl& w) { Click(w, u"btnNew"); });
    Then([&](TControl& w) {
      EXPECT_TRUE(Find(w, u"edName")->Enabled());
      Type(w, u"edName", c.Typed);
      Host.PostClick(Find(w, u"Button1"));
    });
    Then(Message(message));
    TfrmQuarnStyles dlg;
    EXPECT_FALSE(dlg.Execute(Doc()->Styles(), Doc()));
    EXPECT_EQ(message, c.Message) << c.Typed;
  }
  const int32_t before = Doc()->Styles()->Count();

  // A new style with italic character properties set in the font dialog.
  Then([&](TControl& w) {
    Click(w, u"btnNew");
    // Back from Edit Style: Use and Edit wait for a new click.
    EXPECT_FALSE(Find(w, u"btnUse")->Enabled());
    EXPECT_NE(Row(w, u"Caption"), -1);
    Host.PostClick(Find(w, u"Button1"));
  });
  Then([&](TControl& w) {
    Type(w, u"edName", "Caption");
    Click(w, u"btnChar");
    EXPECT_NE(Text(w, u"memProps").find(u"CHARACTER PROPERTIES"), UString::npos);
    Host.PostClick(Find(w, u"Button1"));
  });
  Then([&](TControl& w) {
    Click(w, u"cbItalic");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnStyles dlg;
  EXPECT_FALSE(dlg.Execute(Doc()->Styles(), Doc()));
  EXPECT_EQ(Doc()->Styles()->Count(), before + 1);
  auto* added = dynamic_cast<TQuarnParaStyle*>(Doc()->Styles()->FindByName(u"Caption", astPara));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->CHPX()->GetItalic());
}

TEST_F(StyleDialogTest, EditingKeepsTheNameAndCancelKeepsConfirmedSubDialogChanges) {
  Then([&](TControl& w) {
    ClickRow(w, u"lbStyles", Row(w, u"Heading"));
    Click(w, u"btnEdit");
    Host.PostClick(Find(w, u"Button1"));
  });
  Then([&](TControl& w) {
    EXPECT_FALSE(Find(w, u"edName")->Enabled());
    EXPECT_EQ(Text(w, u"edName"), u"Heading");
    Click(w, u"btnPara");
    Host.PostClick(Find(w, u"Button2"));  // Cancel in Edit Style
  });
  Then([&](TControl& w) {
    Type(w, u"edIndentLeft", "-20");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnStyles dlg;
  EXPECT_FALSE(dlg.Execute(Doc()->Styles(), Doc()));
  EXPECT_EQ(Heading->PAPX()->GetIndentLeft(), -20);
  EXPECT_EQ(Heading->Name(), u"Heading");

  // OK without a change of name closes.
  Then([&](TControl& w) {
    ClickRow(w, u"lbStyles", Row(w, u"Heading"));
    Click(w, u"btnEdit");
    EXPECT_FALSE(Find(w, u"btnEdit")->Enabled());
    Host.PostClick(Find(w, u"Button1"));
  });
  Then([&](TControl& w) { Host.PostClick(Find(w, u"Button1")); });
  TfrmQuarnStyles dlg2;
  EXPECT_FALSE(dlg2.Execute(Doc()->Styles(), Doc()));
  EXPECT_EQ(Kinds.back(), TModalKind::Form) << "no message box";
}

TEST_F(StyleDialogTest, FiveThousandStyles) {
  for (int32_t i = 0; i < 5000; ++i) Doc()->Styles()->AddPara(u"Style " + Utf8ToUtf16(std::to_string(i)));
  int32_t listed = 0;
  Then([&](TControl& w) { listed = Form(w).Get<TListBox>(u"lbStyles")->Items().Count(); });
  TfrmQuarnStyles dlg;
  EXPECT_FALSE(dlg.Execute(Doc()->Styles(), Doc()));
  EXPECT_GE(listed, 5003);
}

TEST_F(StyleDialogTest, AStyleMadeAndUsedReadsBackFromDocx) {
  if (!HaveDocxReader()) GTEST_SKIP() << "python3-docx is not installed";
  SetText({u"caption text"});
  MakeStyles();
  Then([&](TControl& w) {
    Click(w, u"btnNew");
    ClickRow(w, u"lbStyles", Row(w, u"Figure Caption"));
    Host.PostClick(Find(w, u"btnUse"));
  });
  Then([&](TControl& w) {
    Type(w, u"edName", "Figure Caption");
    Click(w, u"btnPara");
    Host.PostClick(Find(w, u"Button1"));
  });
  Then([&](TControl& w) {
    Type(w, u"edIndentLeft", "-9");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnStyles dlg;
  ASSERT_TRUE(dlg.Execute(Doc()->Styles(), Doc()));
  const std::string text = ReadBackDocx(R"(p = d.paragraphs[0]
print(p.style.name, p.style.paragraph_format.left_indent.pt)
)");
  EXPECT_EQ(text, "Figure Caption -9.0\n");
}

}  // namespace
}  // namespace quarn::ui::testing
