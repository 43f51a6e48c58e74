// The find and replace, font, paragraph and tabs dialogs, worked through injected input.
#include <algorithm>
#include <cmath>

#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/text/log_selection.h"
#include "model/text/tables.h"
#include "dialog_fixture.h"
#include "ui/color/color_pickers.h"
#include "ui/dialogs/find_replace_dialog.h"
#include "ui/dialogs/format_dialogs.h"

namespace quarn::ui::testing {
namespace {

// --- find and replace ----------------------------------------------------------------------------------

class FindReplaceTest : public DialogTest {
 protected:
  FindReplaceTest() {
    E->SetOnExtCommand([this](void*, TQuarnCommand ACmd, bool& AHandled) {
      Ext.push_back(ACmd);
      AHandled = true;
    });
  }
  // "para:first-last" of the last selection.
  std::string Selected() const {
    TQuarnSelections* sels = Doc()->Selections();
    if (sels->Count() == 0) return "none";
    const TQuarnLogSelection* s = sels->GetItems(sels->Count() - 1);
    return std::to_string(s->First()->Para()->Index()) + ":" + std::to_string(s->First()->CharPos()) + "-" +
           std::to_string(s->Last()->CharPos());
  }
  std::vector<TQuarnCommand> Ext;
};

TEST_F(FindReplaceTest, TheSearchBoxesMirrorEachOtherAndEnableTheirButtons) {
  SetText({u"alpha"});
  Then([&](TControl& w) {
    EXPECT_FALSE(Find(w, u"btnFindNext")->Enabled());
    EXPECT_FALSE(Find(w, u"btnFindAll")->Visible());
    Type(w, u"edFindText", "lph");
    EXPECT_EQ(Text(w, u"edFindReplaceText"), u"lph");
    EXPECT_TRUE(Find(w, u"btnFindNext")->Enabled());
    ClickTab(w, u"PageControl", 1);
    Type(w, u"edFindReplaceText", "alp");
    EXPECT_EQ(Text(w, u"edFindText"), u"alp");
    EXPECT_TRUE(Find(w, u"btnReplace")->Enabled());
    EXPECT_TRUE(Find(w, u"btnReplaceAll")->Enabled());
    Type(w, u"edFindReplaceText", "");
    EXPECT_EQ(Text(w, u"edFindText"), u"");
    EXPECT_FALSE(Find(w, u"btnReplace")->Enabled());
    EXPECT_FALSE(Find(w, u"btnFindNext")->Enabled());
  });
  TfrmFindReplace dlg;
  EXPECT_FALSE(dlg.Execute(E.get(), false));
  EXPECT_EQ(Kinds.size(), 1u);
}

// The direction box offers "All" (on from the start past the end), chosen at opening, and "Down"
// (stopping at the end).
TEST_F(FindReplaceTest, TheDirectionBoxSaysWhetherTheSearchGoesOnFromTheStart) {
  SetText({u"cat dog", u"cat"});
  std::vector<std::string> seen;
  std::vector<UString> items;
  int32_t opened = -1;
  UString message;
  Then([&](TControl& w) {
    auto* direction = Form(w).Get<TComboBox>(u"cbDirection");
    opened = direction->ItemIndex();
    for (int32_t i = 0; i < direction->Items().Count(); ++i) items.push_back(direction->Items()[i]);
    Choose(w, u"cbDirection", 1);
    Type(w, u"edFindText", "cat");
    for (int i = 0; i < 3; ++i) {
      Click(w, u"btnFindNext");
      seen.push_back(Selected());
    }
    Host.PostClick(Find(w, u"btnCancel"));
  });
  Then(Message(message));
  TfrmFindReplace dlg;
  EXPECT_TRUE(dlg.Execute(E.get(), false));
  EXPECT_EQ(items, (std::vector<UString>{u"All", u"Down"}));
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"0:1-4", "1:1-4", "1:1-4"}));
  EXPECT_EQ(message, u"\"cat\" was not found in the document.");
}

// The dialog stays open between presses: each selects the very next match, past the last one the
// search goes on from the document's start; a text found nowhere is told.
TEST_F(FindReplaceTest, EachFindNextPressSelectsTheVeryNextMatchAndWraps) {
  SetText({u"cat cat cat cat", u"cat"});
  std::vector<std::string> seen;
  UString message;
  Then([&](TControl& w) {
    Type(w, u"edFindText", "cat");
    for (int i = 0; i < 6; ++i) {
      Click(w, u"btnFindNext");
      seen.push_back(Selected());
    }
    Type(w, u"edFindText", "dog");
    Click(w, u"btnFindNext");
    Host.PostClick(Find(w, u"btnCancel"));
  });
  Then(Message(message));
  TfrmFindReplace dlg;
  EXPECT_TRUE(dlg.Execute(E.get(), false));
  EXPECT_EQ(seen, (std::vector<std::string>{"0:1-4", "0:5-8", "0:9-12", "0:13-16", "1:1-4", "0:1-4"}));
  EXPECT_EQ(message, u"\"dog\" was not found in the document.");
}

TEST_F(FindReplaceTest, ReplaceNextAndReplaceAllChangeTheDocumentAndCount) {
  SetText({u"one two one", u"one"});
  UString message;
  Then([&](TControl& w) {
    EXPECT_EQ(Form(w).Get<TPageControl>(u"PageControl")->ActivePageIndex(), 1);
    Type(w, u"edFindReplaceText", "one");
    Type(w, u"edReplaceText", "1");
    Click(w, u"btnReplace");
    EXPECT_EQ(Para(0)->GetText(), u"1 two one");
    Click(w, u"btnReplaceAll");
    Host.PostClick(Find(w, u"btnCancel"));
  });
  Then(Message(message));
  TfrmFindReplace dlg;
  ASSERT_TRUE(dlg.Execute(E.get(), true));
  EXPECT_EQ(Para(0)->GetText(), u"1 two 1");
  EXPECT_EQ(Para(1)->GetText(), u"1");
  EXPECT_EQ(message, u"Replaced 2 occurrences.");
  EXPECT_EQ(Ext.back(), oqcExternalReplaceAllDone);
}

TEST_F(FindReplaceTest, ReplaceAllWithoutAMatchStillClearsAndReports) {
  SetText({u"alpha beta"});
  Select(Para(0), 1, Para(0), 3);
  UString message;
  Then([&](TControl& w) {
    Type(w, u"edFindReplaceText", "zeta");
    Click(w, u"btnReplaceAll");
    Host.PostClick(Find(w, u"btnCancel"));
  });
  Then(Message(message));
  TfrmFindReplace dlg;
  ASSERT_TRUE(dlg.Execute(E.get(), true));
  EXPECT_EQ(Doc()->Selections()->Count(), 0);
  ASSERT_FALSE(Ext.empty());
  EXPECT_EQ(Ext.back(), oqcExternalReplaceAllDone);
  EXPECT_EQ(std::count(Ext.begin(), Ext.end(), oqcExternalFindNotFound), 0);
  EXPECT_EQ(message, u"\"zeta\" was not found in the document.");
  EXPECT_EQ(Para(0)->GetText(), u"alpha beta");
}

TEST_F(FindReplaceTest, OpeningTakesTheSelectionOnlyWithinOneParagraph) {
  SetText({u"alpha beta", u"gamma"});
  Doc()->FindReplace()->SetCurrFind(u"previous");
  struct Case {
    int32_t ToPara, ToChar;
    const char16_t* Want;
  } cases[] = {{0, 6, u"alpha"}, {1, 3, u"previous"}};
  for (const Case& c : cases) {
    Select(Para(0), 1, Para(c.ToPara), c.ToChar);
    UString shown;
    Then([&](TControl& w) { shown = Text(w, u"edFindText"); });
    TfrmFindReplace dlg;
    EXPECT_FALSE(dlg.Execute(E.get(), false));
    EXPECT_EQ(shown, c.Want);
  }
}

TEST_F(FindReplaceTest, CancelKeepsTheOptionsAndOkWritesThem) {
  SetText({u"Cat cat"});
  Doc()->FindReplace()->SetOptMatchCase(true);
  Then([&](TControl& w) {
    EXPECT_TRUE(Form(w).Get<TCheckBox>(u"cbMatchCase")->Checked());
    Click(w, u"cbMatchCase");
    Click(w, u"cbWholeWordsOnly");
    Host.PostClick(Find(w, u"btnCancel"));
  });
  TfrmFindReplace dlg;
  EXPECT_FALSE(dlg.Execute(E.get(), false));
  EXPECT_TRUE(Doc()->FindReplace()->GetOptMatchCase());
  EXPECT_FALSE(Doc()->FindReplace()->GetOptWholeWordsOnly());
  Then([&](TControl& w) {
    Click(w, u"cbMatchCase");
    Type(w, u"edFindText", "cat");
    Click(w, u"btnFindNext");
    Host.PostClick(Find(w, u"btnCancel"));
  });
  TfrmFindReplace dlg2;
  EXPECT_TRUE(dlg2.Execute(E.get(), false));
  EXPECT_FALSE(Doc()->FindReplace()->GetOptMatchCase());
  EXPECT_EQ(Selected(), "0:1-4");  // "Cat" matches without case
}

TEST_F(FindReplaceTest, ALongSearchTextIsTakenWhole) {
  SetText({u"abc"});
  const std::string longText(10000, 'x');
  UString message;
  Then([&](TControl& w) {
    Type(w, u"edFindText", longText);
    Click(w, u"btnFindNext");
    Host.PostClick(Find(w, u"btnCancel"));
  });
  Then(Message(message));
  TfrmFindReplace dlg;
  EXPECT_TRUE(dlg.Execute(E.get(), false));
  EXPECT_EQ(Doc()->FindReplace()->CurrFind().size(), 10000u);
  EXPECT_NE(message.find(u" was not found in the document."), UString::npos);
}

// --- font ------------------------------------------------------------------------------------------------

class FontDialogTest : public DialogTest {};

TEST_F(FontDialogTest, TheSizeListSelectsTheFirstSizeAtLeastTheRoundedSize) {
  struct Case {
    double Size;
    const char16_t* Shown;  // null: nothing selected
  } cases[] = {{12.4, u"12"}, {13, u"14"}, {12.5, u"12"}, {7, u"8"}, {72, u"72"}, {80, nullptr}};
  for (const Case& c : cases) {
    TQuarnCHPX chpx(Doc()->MasterCHP());
    chpx.SetSize(c.Size);
    UString shown = u"(none)";
    Then([&](TControl& w) {
      auto* list = Form(w).Get<TListBox>(u"lbSize");
      if (list->ItemIndex() >= 0) shown = list->Items().Strings(list->ItemIndex());
      Host.PostClick(Find(w, u"btnOk"));
    });
    TfrmSelectFont dlg;
    ASSERT_TRUE(dlg.Execute(&chpx));
    EXPECT_EQ(shown, c.Shown ? UString(c.Shown) : UString(u"(none)")) << c.Size;
    EXPECT_EQ(chpx.GetSize(), c.Size) << "an untouched size is kept";
  }
}

TEST_F(FontDialogTest, SearchSelectsTheFirstContainingNameAndNoMatchKeepsTheFont) {
  TQuarnCHPX chpx(Doc()->MasterCHP());
  chpx.SetFontName(u"Original");
  Then([&](TControl& w) {
    auto* list = Form(w).Get<TListBox>(u"lbFontName");
    ASSERT_GT(list->Items().Count(), 0);
    Type(w, u"edSearchFont", "zzzz-no-font");
    EXPECT_EQ(list->ItemIndex(), -1);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmSelectFont dlg;
  ASSERT_TRUE(dlg.Execute(&chpx));
  EXPECT_EQ(chpx.GetFontName(), u"Original");

  Then([&](TControl& w) {
    auto* list = Form(w).Get<TListBox>(u"lbFontName");
    Type(w, u"edSearchFont", "SANS");
    ASSERT_GE(list->ItemIndex(), 0);
    const UString name = list->Items().Strings(list->ItemIndex());
    EXPECT_NE(name.find(u"Sans"), UString::npos);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmSelectFont dlg2;
  ASSERT_TRUE(dlg2.Execute(&chpx));
  EXPECT_NE(chpx.GetFontName().find(u"Sans"), UString::npos);
}

TEST_F(FontDialogTest, TheActionShowsTheCaretsPropertiesAndWritesOnlyWhatChanged) {
  SetText({u"Heading", u"body"});
  // A bold 14-pt heading.
  Select(Para(0), 1, Para(0), 8);
  E->CommandUI(oqcFormatBold);
  E->CommandUI(oqcFormatFontSize, TQuarnCommandValue::Double(14));
  MoveTo(0, 3);
  Select(Para(0), 1, Para(0), 8);
  Then([&](TControl& w) {
    EXPECT_TRUE(Form(w).Get<TCheckBox>(u"cbBold")->Checked());
    auto* size = Form(w).Get<TListBox>(u"lbSize");
    ASSERT_GE(size->ItemIndex(), 0);
    EXPECT_EQ(size->Items().Strings(size->ItemIndex()), u"14");
    EXPECT_EQ(Form(w).Get<TQuarnColorComboBox>(u"accbColor")->Color().ColorType, exctAuto);
    // Only the colour changes: a standard colour picked in the combo's drop-down.
    auto* combo = Form(w).Get<TQuarnColorComboBox>(u"accbColor");
    Click(combo);
    ASSERT_NE(combo->DropDown(), nullptr);
    auto& panel = static_cast<TQuarnColorPickerDropDown*>(combo->DropDown())->Panel();
    TQuarnColorPicker& standard = panel.StandardPicker();
    const TColorSwatch* s = standard.Swatches().Grid(0).Swatch(1, 0);  // red
    int64_t x = 0, y = 0;
    standard.WindowOrigin(x, y);
    Host.MouseMove(int32_t(x) + s->X + 7, int32_t(y) + s->Y + 7);
    Host.Click(int32_t(x) + s->X + 7, int32_t(y) + s->Y + 7);
    Host.ProcessEvents();
    EXPECT_NE(combo->Color().ColorType, exctAuto);
    Host.PostClick(Find(w, u"btnOk"));
  });
  ASSERT_TRUE(ExecuteFontAction(E.get()));
  const TQuarnCHPX* chpx = Para(0)->Runs()->GetItems(0)->CHPX();
  ASSERT_NE(chpx, nullptr);
  EXPECT_TRUE(chpx->GetBold());
  EXPECT_EQ(chpx->GetSize(), 14);
  EXPECT_EQ(chpx->GetColor(), Xc12ColorToRGB(Xc12IndexedColor(xcRed), 0));
}

TEST_F(FontDialogTest, TenThousandFontsAreListedSortedAndSearched) {
  const TQuarnGetAvailableFonts saved = QuarnGetAvailableFonts;
  QuarnGetAvailableFonts = [](TStringList& AList) {
    for (int32_t i = 9999; i >= 0; --i) AList.Add(u"Face " + Utf8ToUtf16(std::to_string(i)));
    AList.Add(u"Face 42");  // a duplicate is listed once
  };
  TQuarnCHPX chpx(Doc()->MasterCHP());
  Then([&](TControl& w) {
    auto* list = Form(w).Get<TListBox>(u"lbFontName");
    EXPECT_EQ(list->Items().Count(), 10000);
    EXPECT_EQ(list->Items().Strings(0), u"Face 0");
    Type(w, u"edSearchFont", "face 9999");
    ASSERT_GE(list->ItemIndex(), 0);
    EXPECT_EQ(list->Items().Strings(list->ItemIndex()), u"Face 9999");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmSelectFont dlg;
  const bool ok = dlg.Execute(&chpx);
  QuarnGetAvailableFonts = saved;
  ASSERT_TRUE(ok);
  EXPECT_EQ(chpx.GetFontName(), u"Face 9999");
}

// --- paragraph ---------------------------------------------------------------------------------------------

class ParagraphDialogTest : public DialogTest {};

TEST_F(ParagraphDialogTest, TypedNumbersKeepTheirSignAndUnit) {
  struct Case {
    const char* Typed;
    double Points;
  } cases[] = {{"-10 pt", -10}, {"-0.5in", -36}, {"+2 cm", 2 * 72 / 2.54}, {"  7.25  ", 7.25}, {"-0", 0}};
  for (const Case& c : cases) {
    SetText({u"one"});
    Then([&](TControl& w) {
      Type(w, u"edIndentLeft", c.Typed);
      Type(w, u"edIndentRight", c.Typed);
      Host.PostClick(Find(w, u"btnOk"));
    });
    TfrmQuarnParaProps dlg;
    ASSERT_TRUE(dlg.Execute(Doc())) << c.Typed;
    EXPECT_NEAR(Para(0)->PAPX()->GetIndentLeft(), c.Points, 1e-9) << c.Typed;
    EXPECT_NEAR(Para(0)->PAPX()->GetIndentRight(), c.Points, 1e-9) << c.Typed;
  }
}

TEST_F(ParagraphDialogTest, FieldsLeftAsShownKeepExactValues) {
  SetText({u"one", u"two"});
  TQuarnPAPX* x = Para(0)->PAPX();
  x->SetIndentLeft(12.345);
  x->SetSpaceAfter(1.0 / 3);
  x->SetLineSpacingType(aplstExactly);
  x->SetLineSpacing(1.0 / 7);
  Select(Para(0), 1, Para(1), 2);
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"edIndentLeft"), u"12.35 pt");
    Type(w, u"edSpacingBefore", "2");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnParaProps dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  for (int32_t p : {0, 1}) {
    EXPECT_EQ(Para(p)->PAPX()->GetIndentLeft(), 12.345) << p;
    EXPECT_EQ(Para(p)->PAPX()->GetSpaceAfter(), 1.0 / 3) << p;
    EXPECT_DOUBLE_EQ(Para(p)->PAPX()->GetLineSpacing(), 1.0 / 7) << p;
    EXPECT_EQ(Para(p)->PAPX()->GetSpaceBefore(), 2) << p;
  }
}

TEST_F(ParagraphDialogTest, ABadFieldKeepsTheDialogOpenAndWritesNothing) {
  struct Case {
    const char16_t* Field;
    const char* Typed;
    const char16_t* Message;
  } cases[] = {
      {u"edSpacingBefore", "abc", u"Before: enter a number from 0 to 300000 pt."},
      {u"edSpacingAfter", "-1", u"After: enter a number from 0 to 300000 pt."},
      {u"edIndentLeft", "300001", u"Left: enter a number from -300000 to 300000 pt."},
      {u"edIndentBy", "5 furlongs", u"By: enter a number from 0 to 300000 pt."},
      {u"edIndentRight", "1,5", u"Right: enter a number from -300000 to 300000 pt."},
      {u"edIndentLeft", "--3", u"Left: enter a number from -300000 to 300000 pt."},
  };
  for (const Case& c : cases) {
    SetText({u"one"});
    UString message;
    Then([&](TControl& w) {
      Type(w, u"edIndentLeft", "20");
      Type(w, c.Field, c.Typed);
      Host.PostClick(Find(w, u"btnOk"));
    });
    Then(Message(message));  // the dialog stays open; then nothing more comes and it is cancelled
    TfrmQuarnParaProps dlg;
    EXPECT_FALSE(dlg.Execute(Doc()));
    EXPECT_EQ(message, c.Message) << c.Typed;
    EXPECT_EQ(Para(0)->PAPX()->GetIndentLeft(), 0) << "nothing written";
  }
  // Mended after the message, OK goes through.
  UString message;
  Then([&](TControl& w) {
    Type(w, u"edSpacingBefore", "x");
    Host.PostClick(Find(w, u"btnOk"));
  });
  Then([&](TControl& box) {
    message = AllText(box);
    for (TControl* c : All(box))
      if (auto* b = dynamic_cast<TButton*>(c)) Host.PostClick(b);
    TfrmQuarnParaProps* form = nullptr;
    for (size_t i = 0; i < Host.TopLevelCount(); ++i)
      if (auto* f = dynamic_cast<TfrmQuarnParaProps*>(Host.TopLevel(i))) form = f;
    ASSERT_NE(form, nullptr);
    // Queued behind the message box's OK: they reach the dialog once the box is gone.
    Host.PostClick(form->Get<TEdit>(u"edSpacingBefore"));
    Host.PostKey('A', ssCtrl);
    Host.PostText("6");
    Host.PostClick(form->Get<TButton>(u"btnOk"));
  });
  TfrmQuarnParaProps dlg;
  EXPECT_TRUE(dlg.Execute(Doc()));
  EXPECT_EQ(Para(0)->PAPX()->GetSpaceBefore(), 6);
}

TEST_F(ParagraphDialogTest, LineSpacingShowsAndStoresItsRule) {
  struct Case {
    int32_t Choice;
    const char* At;
    TQuarnPAPLineSpacingType Type;
    double Lines;
    const char16_t* Reopened;
  } cases[] = {
      {4, "18 pt", aplstExactly, 1.5, u"18.00 pt"},
      {3, "6", aplstAtLeast, 0.5, u"6.00 pt"},
      {5, "1.15", aplstMultiple, 1.15, u"1.15"},
      {2, "", aplstDouble, 2, u""},
      {1, "", aplst1_5Lines, 1.5, u""},
  };
  for (const Case& c : cases) {
    SetText({u"one"});
    Then([&](TControl& w) {
      Choose(w, u"cbSpacingLine", c.Choice);
      if (*c.At) Type(w, u"edSpacingAt", c.At);
      Host.PostClick(Find(w, u"btnOk"));
    });
    TfrmQuarnParaProps dlg;
    ASSERT_TRUE(dlg.Execute(Doc()));
    EXPECT_EQ(Para(0)->PAPX()->GetLineSpacingType(), c.Type) << c.At;
    EXPECT_NEAR(Para(0)->PAPX()->GetLineSpacing(), c.Lines, 1e-9) << c.At;
    UString rule, at;
    Then([&](TControl& w) {
      rule = Text(w, u"cbSpacingLine");
      at = Text(w, u"edSpacingAt");
    });
    TfrmQuarnParaProps again;
    EXPECT_FALSE(again.Execute(Doc()));
    EXPECT_EQ(Form(again).Get<TComboBox>(u"cbSpacingLine")->ItemIndex(), c.Choice);
    EXPECT_EQ(at, c.Reopened);
  }
}

TEST_F(ParagraphDialogTest, SpecialIndentShowsHangingOverFirstLine) {
  SetText({u"one"});
  Para(0)->PAPX()->SetIndentFirstLine(10);
  Para(0)->PAPX()->SetIndentHanging(20);
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"cbIndentSpecial"), u"Hanging");
    EXPECT_EQ(Text(w, u"edIndentBy"), u"20.00 pt");
    Choose(w, u"cbIndentSpecial", 1);
    Type(w, u"edIndentBy", "12");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnParaProps dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  EXPECT_EQ(Para(0)->PAPX()->GetIndentFirstLine(), 12);
  EXPECT_EQ(Para(0)->PAPX()->GetIndentHanging(), 0);
}

TEST_F(ParagraphDialogTest, ASelectionIntoATableFormatsExactlyTheParagraphsBetween) {
  SetText({u"before", u"start"});
  TQuarnTable* t = Doc()->AppendTableUI(2, 1);
  t->GetCells(0, 0)->Paras()->First()->AppendPlainText(u"a");
  t->GetCells(1, 0)->Paras()->First()->AppendPlainText(u"b");
  Doc()->AppendPara(u"after");
  TQuarnLogPara* cellA = t->GetCells(0, 0)->Paras()->First();
  TQuarnLogPara* cellB = t->GetCells(1, 0)->Paras()->First();
  Select(Para(1), 2, cellA, 1);
  Then([&](TControl& w) {
    Type(w, u"edIndentLeft", "-12");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnParaProps dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  EXPECT_EQ(Para(0)->PAPX()->GetIndentLeft(), 0);
  EXPECT_EQ(Para(1)->PAPX()->GetIndentLeft(), -12);
  EXPECT_EQ(cellA->PAPX()->GetIndentLeft(), -12);
  EXPECT_EQ(cellB->PAPX()->GetIndentLeft(), 0);
  TQuarnLogPara* after = cellA->Next()->Next();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetText(), u"after");
  EXPECT_EQ(after->PAPX()->GetIndentLeft(), 0);
}

// --- tabs ----------------------------------------------------------------------------------------------

class TabsDialogTest : public DialogTest {
 protected:
  TabsDialogTest() { Opts.SetUnits(asoduPoints); }
  static std::vector<double> Tabs(TQuarnLogPara* APara) {
    std::vector<double> out;
    if (TQuarnTabStops* t = APara->PAPX()->GetTabStops())
      for (int32_t i = 0; i < t->Count(); ++i) out.push_back(t->GetItems(i)->Position());
    return out;
  }
};

TEST_F(TabsDialogTest, OnlyTheStopsCommonToTheParagraphsAreListedAndSetAddsNoNearDuplicate) {
  SetText({u"one", u"two"});
  Para(0)->PAPX()->AddTabStops()->Add(36);
  TQuarnTabStops* two = Para(1)->PAPX()->AddTabStops();
  two->Add(72);
  two->Add(36.05);
  Select(Para(0), 1, Para(1), 2);
  Then([&](TControl& w) {
    auto* list = Form(w).Get<TListBox>(u"lbTabs");
    ASSERT_EQ(list->Items().Count(), 1);
    EXPECT_EQ(list->Items().Strings(0), u"36.0 pt");
    Type(w, u"edPosition", "36.08");
    Click(w, u"btnSet");
    EXPECT_EQ(list->Items().Count(), 1);
    Type(w, u"edPosition", "1 in");
    Click(w, u"btnSet");
    ASSERT_EQ(list->Items().Count(), 2);
    EXPECT_EQ(list->Items().Strings(1), u"72.0 pt");
    // The new stop is selected: make it right-aligned with a dot leader.
    Click(Form(w).Get<TRadioGroup>(u"rgAlignment")->Buttons(2));
    Click(Form(w).Get<TRadioGroup>(u"rgLeader")->Buttons(1));
    Type(w, u"edPosition", "0.5 pt");
    Click(w, u"btnSet");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnTabs dlg;
  ASSERT_TRUE(dlg.Execute(&Opts, Doc()->DOP(), Doc()));
  EXPECT_EQ(Tabs(Para(0)), (std::vector<double>{0.5, 36, 72}));
  EXPECT_EQ(Tabs(Para(1)), (std::vector<double>{0.5, 36, 72}));
  const TQuarnTabStop* right = Para(1)->PAPX()->GetTabStops()->GetItems(2);
  EXPECT_EQ(right->Alignment(), atsaRight);
  EXPECT_EQ(right->Leader(), atslDot);
}

TEST_F(TabsDialogTest, PositionsOutOfRangeAreRefusedWithTheirRange) {
  SetText({u"one"});
  for (const char* typed : {"0", "-5", "10000", "abc"}) {
    UString message;
    Then([&](TControl& w) {
      Type(w, u"edPosition", typed);
      Host.PostClick(Find(w, u"btnSet"));
    });
    Then(Message(message));
    TfrmQuarnTabs dlg;
    EXPECT_FALSE(dlg.Execute(&Opts, Doc()->DOP(), Doc()));
    EXPECT_EQ(message, u"Tab stop position: enter a number above 0 and below 10000 pt.") << typed;
  }
  EXPECT_TRUE(Tabs(Para(0)).empty());
}

TEST_F(TabsDialogTest, ClearAllThenOkLeavesTheStopsAndClearRemovesOne) {
  SetText({u"one"});
  Para(0)->PAPX()->AddTabStops()->Add({36, 72, 108});
  Then([&](TControl& w) {
    Click(w, u"btnClearAll");
    EXPECT_EQ(Form(w).Get<TListBox>(u"lbTabs")->Items().Count(), 0);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnTabs dlg;
  ASSERT_TRUE(dlg.Execute(&Opts, Doc()->DOP(), Doc()));
  EXPECT_EQ(Tabs(Para(0)), (std::vector<double>{36, 72, 108}));
  Then([&](TControl& w) {
    ClickRow(w, u"lbTabs", 1);
    EXPECT_EQ(Text(w, u"edPosition"), u"72.0 pt");
    Click(w, u"btnClear");
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnTabs dlg2;
  ASSERT_TRUE(dlg2.Execute(&Opts, Doc()->DOP(), Doc()));
  EXPECT_EQ(Tabs(Para(0)), (std::vector<double>{36, 108}));
}

TEST_F(TabsDialogTest, AThousandStopsPerParagraph) {
  SetText({u"one", u"two"});
  for (int32_t p = 0; p < 2; ++p) {
    TQuarnTabStops* t = Para(p)->PAPX()->AddTabStops();
    for (int32_t i = 1; i <= 1200; ++i) t->Add(double(i) * 5);
  }
  Select(Para(0), 1, Para(1), 2);
  Then([&](TControl& w) {
    EXPECT_EQ(Form(w).Get<TListBox>(u"lbTabs")->Items().Count(), TfrmQuarnTabs::kMaxTabs);
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnTabs dlg;
  ASSERT_TRUE(dlg.Execute(&Opts, Doc()->DOP(), Doc()));
  EXPECT_EQ(Tabs(Para(1)).size(), size_t(TfrmQuarnTabs::kMaxTabs));
}

}  // namespace
}  // namespace quarn::ui::testing
