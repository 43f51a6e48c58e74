// Page set-up, insert table, paste special, input, spell check and options, worked through
// injected input; documents changed through the dialogs are read back from DOCX by python3-docx.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/streams.h"
#include "dialog_fixture.h"
#include "support/stub_clipboard.h"
#include "model/core/clipboard_formats.h"
#include "model/platform/platform_classes.h"
#include "model/props/pap.h"
#include "ui/dialogs/format_dialogs.h"
#include "ui/dialogs/small_dialogs.h"

namespace quarn::ui::testing {
namespace {

class PageSetupTest : public DialogTest {
 protected:
  PageSetupTest() {
    Opts.SetUnits(asoduPoints);
    TQuarnSEP* sep = Doc()->SEP();
    sep->SetPageWidth(600);
    sep->SetPageHeight(800);
    sep->SetMargLeft(50);
    sep->SetMargRight(60);
    sep->SetMargTop(70);
    sep->SetMargBottom(80);
  }
  TQuarnSEP* Sep() const { return Doc()->SEP(); }
};

TEST_F(PageSetupTest, LoadsTheSectionAndWritesSizesAfterTheOrientation) {
  Then([&](TControl& w) {
    EXPECT_TRUE(Form(w).Get<TRadioButton>(u"rbPortrait")->Checked());
    EXPECT_EQ(Text(w, u"edPaperWidth"), u"600.0 pt");
    EXPECT_EQ(Text(w, u"edMarginBottom"), u"80.0 pt");
    EXPECT_EQ(Form(w).Get<TComboBox>(u"cbPaperSize")->ItemIndex(), -1);
    Choose(w, u"cbPaperSize", 1);  // A4
    EXPECT_EQ(Text(w, u"edPaperWidth"), u"595.4 pt");
    EXPECT_EQ(Text(w, u"edPaperHeight"), u"842.0 pt");
    Type(w, u"edPaperWidth", "500");
    Choose(w, u"cbPaperSize", 0);  // "Custom size" leaves the edits
    EXPECT_EQ(Text(w, u"edPaperWidth"), u"500");
    // Portrait stays chosen, yet the typed sizes make the page wider than high.
    Type(w, u"edPaperWidth", "10 in");
    Type(w, u"edPaperHeight", "5in");
    ClickTab(w, u"PageControl", 1);
    Type(w, u"edMarginLeft", "");
    Type(w, u"edMarginTop", "1 cm");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnPageSetup dlg;
  ASSERT_TRUE(dlg.Exceute(&Opts, Sep()));
  EXPECT_EQ(Sep()->_GetPageWidth(), 720);
  EXPECT_EQ(Sep()->_GetPageHeight(), 360);
  EXPECT_EQ(Sep()->GetMargLeft(), 0);
  EXPECT_NEAR(Sep()->GetMargTop(), 72 / 2.54, 1e-9);
  EXPECT_EQ(Sep()->GetMargRight(), 60);
}

// The size list shows the page's size when it is a usual one, in either orientation, and
// showing it changes nothing on OK.
TEST_F(PageSetupTest, TheListNamesAUsualPageSize) {
  const struct {
    double Width, Height;
    int32_t Index;
  } cases[] = {{612, 792, 3}, {792, 612, 3}, {595.3, 841.9, 1}, {600, 800, -1}};
  for (const auto& c : cases) {
    Sep()->SetPageWidth(c.Width);
    Sep()->SetPageHeight(c.Height);
    Sep()->SetLandscape(c.Width > c.Height);
    int32_t shown = -2;
    Then([&](TControl& w) {
      shown = Form(w).Get<TComboBox>(u"cbPaperSize")->ItemIndex();
      Host.PostClick(Find(w, u"btnOk"));
    });
    TfrmQuarnPageSetup dlg;
    ASSERT_TRUE(dlg.Exceute(&Opts, Sep()));
    EXPECT_EQ(shown, c.Index) << c.Width << " x " << c.Height;
    EXPECT_EQ(Sep()->_GetPageWidth(), c.Width);
    EXPECT_EQ(Sep()->_GetPageHeight(), c.Height);
  }
}

TEST_F(PageSetupTest, OkWithoutAChangeKeepsExactSizes) {
  Sep()->SetPageWidth(595.35);
  Sep()->SetPageHeight(841.95);
  Sep()->SetMargLeft(70.87);
  Then([&](TControl& w) { Host.PostClick(Find(w, u"btnOk")); });
  TfrmQuarnPageSetup dlg;
  ASSERT_TRUE(dlg.Exceute(&Opts, Sep()));
  EXPECT_EQ(Sep()->_GetPageWidth(), 595.35);
  EXPECT_EQ(Sep()->_GetPageHeight(), 841.95);
  EXPECT_EQ(Sep()->GetMargLeft(), 70.87);
}

// Choosing the other orientation alone turns the page (its sides keep their exact values), and
// choosing back turns it again; the shown sizes follow each choice.
TEST_F(PageSetupTest, TheOrientationAloneTurnsThePage) {
  Sep()->SetPageWidth(595.35);
  Sep()->SetPageHeight(841.95);
  Then([&](TControl& w) {
    Click(w, u"rbLandscape");
    EXPECT_EQ(Text(w, u"edPaperWidth"), u"842.0 pt");
    EXPECT_EQ(Text(w, u"edPaperHeight"), u"595.4 pt");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnPageSetup dlg;
  ASSERT_TRUE(dlg.Exceute(&Opts, Sep()));
  EXPECT_TRUE(Sep()->GetLandscape());
  EXPECT_EQ(Sep()->_GetPageWidth(), 841.95);
  EXPECT_EQ(Sep()->_GetPageHeight(), 595.35);

  Then([&](TControl& w) {
    EXPECT_TRUE(Form(w).Get<TRadioButton>(u"rbLandscape")->Checked());
    Click(w, u"rbPortrait");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnPageSetup again;
  ASSERT_TRUE(again.Exceute(&Opts, Sep()));
  EXPECT_FALSE(Sep()->GetLandscape());
  EXPECT_EQ(Sep()->_GetPageWidth(), 595.35);
}

TEST_F(PageSetupTest, FieldsOutsideTheirRangeKeepTheDialogOpen) {
  struct Case {
    const char16_t* Field;
    const char* Typed;
    const char16_t* Message;
  } cases[] = {
      {u"edPaperWidth", "99", u"Width: enter a number from 100 to 300000 pt."},
      {u"edPaperHeight", "1e9", u"Height: enter a number from 100 to 300000 pt."},
      {u"edMarginLeft", "301", u"Left: enter a number from 0 to 300 pt."},
      {u"edMarginBottom", "abc", u"Bottom: enter a number from 0 to 400 pt."},
      {u"edMarginTop", "-5", u"Top: enter a number from 0 to 400 pt."},
  };
  for (const Case& c : cases) {
    UString message;
    Then([&](TControl& w) {
      if (UString(c.Field).find(u"Margin") != UString::npos) ClickTab(w, u"PageControl", 1);
      Type(w, c.Field, c.Typed);
      Host.PostClick(Find(w, u"btnOk"));
    });
    Then(Message(message));
    TfrmQuarnPageSetup dlg;
    EXPECT_FALSE(dlg.Exceute(&Opts, Sep()));
    EXPECT_EQ(message, c.Message);
    EXPECT_EQ(Sep()->_GetPageWidth(), 600);
    EXPECT_EQ(Sep()->GetMargLeft(), 50);
  }
}

class SmallDialogTest : public DialogTest {};

TEST_F(SmallDialogTest, InsertTableClampsTheProposalAndChecksTypedCounts) {
  int32_t cols = 0, rows = 5000;
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"edColumns"), u"1");
    EXPECT_EQ(Text(w, u"edRows"), u"2000");
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmInsertTable dlg;
  EXPECT_FALSE(dlg.Execute(cols, rows));
  EXPECT_EQ(cols, 0);
  EXPECT_EQ(rows, 5000);

  UString message;
  Then([&](TControl& w) {
    Type(w, u"edColumns", "21");
    Host.PostClick(Find(w, u"Button1"));
  });
  Then(Message(message));
  TfrmInsertTable dlg2;
  EXPECT_FALSE(dlg2.Execute(cols, rows));
  EXPECT_EQ(message, u"Columns: enter a number from 1 to 20.");

  Then([&](TControl& w) {
    Type(w, u"edColumns", "3");
    Click(Find(w, u"udRows"));  // a click on the lower half steps down... or up: either way by one
    const UString stepped = Text(w, u"edRows");
    EXPECT_TRUE(stepped == u"3" || stepped == u"5") << Utf16ToUtf8(stepped);
    Type(w, u"edRows", "7");
    Host.PostClick(Find(w, u"Button1"));
  });
  TfrmInsertTable dlg3;
  int32_t c = 4, r = 4;
  ASSERT_TRUE(dlg3.Execute(c, r));
  EXPECT_EQ(c, 3);
  EXPECT_EQ(r, 7);
}

using FakeClipboard = test::TStubClipboard;

TEST_F(SmallDialogTest, PasteSpecialListsFormatsInTheirOwnOrder) {
  FakeClipboard clip{acfText, acfMetafile, acfRTF};
  Then([&](TControl& w) {
    auto* list = Form(w).Get<TListBox>(u"lbFormats");
    ASSERT_EQ(list->Items().Count(), 3);
    EXPECT_EQ(list->Items().Strings(0), u"Rich Text Format");
    EXPECT_EQ(list->Items().Strings(1), u"Unformatted Unicode Text");
    EXPECT_EQ(list->Items().Strings(2), u"Picture (Windows Metafile)");
    EXPECT_FALSE(Find(w, u"btnOk")->Enabled());
    ClickRow(w, u"lbFormats", 1);
    EXPECT_TRUE(Find(w, u"btnOk")->Enabled());
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnPasteSpecial dlg;
  EXPECT_EQ(dlg.Execute(&clip), acfText);

  Then([&](TControl& w) { ClickRow(w, u"lbFormats", 2, true); });  // a double click closes with OK
  TfrmQuarnPasteSpecial dlg2;
  EXPECT_EQ(dlg2.Execute(&clip), acfMetafile);

  FakeClipboard empty{};
  Then([&](TControl& w) {
    EXPECT_EQ(Form(w).Get<TListBox>(u"lbFormats")->Items().Count(), 0);
    EXPECT_FALSE(Find(w, u"btnOk")->Enabled());
    Host.PostKey(vkReturn);  // the disabled default button does nothing
  });
  TfrmQuarnPasteSpecial dlg3;
  EXPECT_EQ(dlg3.Execute(&empty), acfNone);
}

TEST_F(SmallDialogTest, InputSpellCheckAndOptions) {
  TStringList strings;
  strings.Add(u"first");
  strings.Add(u"second");
  UString value = u"start";
  Then([&](TControl& w) {
    EXPECT_EQ(static_cast<TForm&>(w).Caption(), u"Name it");
    EXPECT_EQ(Text(w, u"lblPrompt"), u"Your name");
    EXPECT_EQ(Text(w, u"cbValue"), u"start");
    EXPECT_EQ(Form(w).Get<TComboBox>(u"cbValue")->Items().Count(), 2);
    EXPECT_EQ(w.Height(), 137);
    Type(w, u"cbValue", "typed");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmTextInput input;
  ASSERT_TRUE(input.Execute(u"Name it", u"Your name", &strings, value));
  EXPECT_EQ(value, u"typed");

  UString replace = u"unchanged";
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"lblMissSpelled"), u"wrod");
    EXPECT_FALSE(Find(w, u"btnChange")->Enabled());
    Host.PostClick(Find(w, u"btnIgnore"));
  });
  TfrmSpellCheck spell;
  EXPECT_EQ(spell.Execute(u"wrod", replace, strings), mrIgnore);
  EXPECT_EQ(replace, u"unchanged");
  Then([&](TControl& w) {
    ClickRow(w, u"lbSuggestions", 1);
    Host.PostClick(Find(w, u"btnChange"));
  });
  TfrmSpellCheck spell2;
  EXPECT_EQ(spell2.Execute(u"wrod", replace, strings), mrOk);
  EXPECT_EQ(replace, u"second");

  Opts.SpellLanguages().Add(u"en_GB");
  Opts.SpellLanguages().Add(u"de_DE");
  Opts.SetSpellSelectedLanguage(u"xx_XX");
  Opts.SetUnits(asoduPoints);
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"lblUnits"), u"Unitis in document");
    EXPECT_EQ(Form(w).Get<TComboBox>(u"cbSpellLang")->ItemIndex(), -1);
    Type(w, u"edSpellDict", "/usr/share/hunspell");
    Choose(w, u"cbUnits", 3);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnOptions options;
  ASSERT_TRUE(options.Execute(&Opts));
  EXPECT_EQ(Opts.SpellSelectedLanguage(), u"xx_XX");
  EXPECT_EQ(Opts.SpellCheckerDictPath(), u"/usr/share/hunspell");
  EXPECT_EQ(Opts.Units(), asoduInches);
}

// --- the changed document as an independent reader sees it --------------------------------------------

TEST_F(PageSetupTest, ChangesMadeThroughTheDialogsReadBackFromDocx) {
  if (!HaveDocxReader()) GTEST_SKIP() << "python3-docx is not installed";
  SetText({u"first", u"second"});
  Select(Para(0), 1, Para(1), 2);
  Then([&](TControl& w) {
    Type(w, u"edIndentLeft", "-18 pt");
    Choose(w, u"cbSpacingLine", 4);
    Type(w, u"edSpacingAt", "15");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnParaProps para;
  ASSERT_TRUE(para.Execute(Doc()));
  Then([&](TControl& w) {
    Type(w, u"edPosition", "90");
    Click(w, u"btnSet");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnTabs tabs;
  ASSERT_TRUE(tabs.Execute(&Opts, Doc()->DOP(), Doc()));
  Then([&](TControl& w) {
    Type(w, u"edPaperWidth", "612");
    Type(w, u"edPaperHeight", "792");
    ClickTab(w, u"PageControl", 1);
    Type(w, u"edMarginLeft", "36");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnPageSetup page;
  ASSERT_TRUE(page.Exceute(&Opts, Sep()));
  E->Invalidate();

  const std::string text = ReadBackDocx(R"(s = d.sections[0]
print(s.page_width.pt, s.page_height.pt, s.left_margin.pt)
for p in d.paragraphs:
    f = p.paragraph_format
    print(p.text, f.left_indent.pt if f.left_indent is not None else None,
          f.line_spacing_rule, f.line_spacing.pt if f.line_spacing is not None else None,
          [t.position.pt for t in f.tab_stops])
)");
  EXPECT_EQ(text,
            "612.0 792.0 36.0\n"
            "first -18.0 EXACTLY (4) 15.0 [90.0]\n"
            "second -18.0 EXACTLY (4) 15.0 [90.0]\n");
}

}  // namespace
}  // namespace quarn::ui::testing
