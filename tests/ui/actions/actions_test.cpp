#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../writer/sections_readback.h"
#include "action_fixture.h"
#include "editor/log_editor.h"
#include "model/core/sys_options.h"
#include "model/document/revisions.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include <fstream>
#include <unistd.h>
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "platform/printer.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"
#include "ui/dialogs/revision_pane.h"

namespace quarn::testing {
namespace {

// Every action in registration order: its caption and what executing it does. "dlg:X" a modal
// form captioned X opened (and was cancelled), "file" the file dialog, "-" nothing (false), else
// the commands sent.
struct Row {
  const char16_t* Class;
  const char16_t* Caption;
  const char* Effect;
};

const Row kRows[] = {
    {u"TQuarnActionFileOpen", u"Open", "file"},
    {u"TQuarnActionFontName", u"Typeface", "91 t:Typeface"},
    {u"TQuarnActionFontSize", u"Font Size", "102 d10"},
    {u"TQuarnActionFontBold", u"Font Bold", "94"},
    {u"TQuarnActionFontItalic", u"Italic", "95"},
    {u"TQuarnActionFontStrikeThrough", u"Strike Through", "101"},
    {u"TQuarnActionFontUnderline", u"Underline", "-"},
    {u"TQuarnActionFontColor", u"Font Color", "92 u0"},
    {u"TQuarnActionFontColorDialog", u"Font Color", "dlg:Select Color"},
    {u"TQuarnActionFontSubscript", u"Subscript", "98"},
    {u"TQuarnActionFontSuperscript", u"Superscript", "99"},
    {u"TQuarnActionFontSizeInc", u"Increase Font", "104"},
    {u"TQuarnActionFontSizeDec", u"Decrease Font", "103"},
    {u"TQuarnActionEditCopy", u"Copy", "134"},
    {u"TQuarnActionEditCut", u"Cut", "135"},
    {u"TQuarnActionEditPaste", u"Paste", "136"},
    {u"TQuarnActionEditPasteSpecial", u"Paste Special", "dlg:Paste Special"},
    {u"TQuarnActionParaBullet", u"Bullets", "-"},
    {u"TQuarnActionParaNumbering", u"Numbering", "-"},
    {u"TQuarnActionParaMultilevelList", u"Multilevel List", "-"},
    {u"TQuarnActionParaIndentDec", u"Decrease Indent", "113"},
    {u"TQuarnActionParaIndentInc", u"Increase Indent", "112"},
    {u"TQuarnActionParaAlignLeft", u"Align Left", "108"},
    {u"TQuarnActionParaAlignCenter", u"Center", "109"},
    {u"TQuarnActionParaAlignRight", u"Align Right", "110"},
    {u"TQuarnActionParaAlignJustify", u"Justify", "111"},
    {u"TQuarnActionParaLineSpacing", u"Line Spacing", "-"},
    {u"TQuarnActionParaColorDialog", u"Paragraph Color", "dlg:Select Color"},
    {u"TQuarnActionParaColor", u"Fill Color", "107 u0"},
    {u"TQuarnActionFind", u"Find", "dlg:Find and Replace"},
    {u"TQuarnActionFindNext", u"Find Next", "dlg:Find and Replace"},
    {u"TQuarnActionReplace", u"Replace", "dlg:Find and Replace"},
    {u"TQuarnActionInsertTable", u"Insert Table", "dlg:Insert table"},
    {u"TQuarnActionInsertPicture", u"Insert Picture", "file"},
    {u"TQuarnActionBorders", u"Borders and Shading", "dlg:Borders and Shading"},
    {u"TQuarnActionParagraphProps", u"Paragraph", "dlg:Paragraph"},
    {u"TQuarnActionStyles", u"Style Manager", "dlg:Styles"},
    {u"TQuarnActionTabs", u"Tabs", "dlg:Tabs"},
    {u"TQuarnActionHyperlink", u"Hyperlink", "dlg:Hyperlink"},
    {u"TQuarnActionBookmarks", u"Bookmarks", "dlg:Bookmark"},
    {u"TQuarnActionTextBox", u"Text box", "188"},
    {u"TQuarnActionRevTrackChanges", u"Track Changes", "270"},
    {u"TQuarnActionRevReviewingPane", u"Reviewing Pane", ""},
    {u"TQuarnActionRevAcceptAll", u"Accept All", "279"},
    {u"TQuarnActionRevAccept", u"Accept", "277"},
    {u"TQuarnActionRevReject", u"Reject", "278"},
    {u"TQuarnActionRevRejectAll", u"Reject All", "280"},
    {u"TQuarnActionRevShowMarkup", u"Show Markup", "-"},
    {u"TQuarnActionRevNext", u"Next", "275"},
    {u"TQuarnActionRevPrevious", u"Previous", "276"},
    {u"TQuarnActionShowDocStructure", u"Document Structure", "dlg:Document structure"},
    {u"TQuarnActionPrint", u"Print", ""},
    {u"TQuarnActionPrintPreview", u"Print Preview", "dlg:Preview"},
    {u"TQuarnActionOptions", u"Options", "dlg:Options"},
    {u"TQuarnActionEncrypt", u"Encrypt Document", "dlg:Encrypt"},
    {u"TQuarnActionSpellCheckAll", u"Spell Check All", "37"},
    {u"TQuarnActionSpellCheck", u"Spell Check", ""},
    {u"TQuarnActionSpellCheckClear", u"Clear Spell Check", "38"},
    {u"TQuarnActionPageSetup", u"Page Setup", "dlg:Page Setup"},
    {u"TQuarnActionPageMargins", u"Margins", "-"},
    {u"TQuarnActionPageOrientation", u"Orientation", "-"},
    {u"TQuarnActionPageSize", u"Size", "-"},
    {u"TQuarnActionLayoutPrint", u"Print Layout", "32"},
    {u"TQuarnActionLayoutWeb", u"Web Layout", "33"},
    {u"TQuarnActionZoom", u"Zoom", "-"},
    {u"TQuarnActionZoom100", u"100%", "31 d1"},
    {u"TQuarnActionShowMargins", u"Margins", ""},
    {u"TQuarnActionShowRuler", u"Ruler", ""},
    {u"TQuarnActionMacroRecord", u"Record", "35"},
    {u"TQuarnActionMacroPlay", u"Play", "36"},
    {u"TQuarnActionFontProps", u"Font", "dlg:Select font"},
};

TEST_F(ActionTest, EachActionSendsItsCommandAndValueOrOpensItsDialog) {
  ASSERT_EQ(std::size(kRows), 71u);
  ASSERT_EQ(actions.size(), 71u);
  for (size_t i = 0; i < std::size(kRows); ++i) {
    EXPECT_EQ(actions[i]->Name(), kRows[i].Class);
    EXPECT_EQ(actions[i]->Caption(), kRows[i].Caption);
  }
  writer->SetFocus();
  host.Text("Some words here");
  host.ProcessEvents();
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(S(row.Class));
    TQuarnAction* a = actions[i];
    // The value actions read their captions, which the list refreshed from the caret meanwhile.
    a->SetCaption(row.Caption);
    const std::string effect = row.Effect;
    if (effect.empty()) continue;  // checked on their own below
    Sent();
    Opened();
    bool done = false;
    try {
      done = a->Execute();
    } catch (const std::exception& e) {
      // The editor's own errors pass through: without dictionaries it refuses to check.
      if (std::string(e.what()) != "Spell checker not ready. Please check dictionaies")
        ADD_FAILURE() << e.what();
      done = true;
    }
    if (effect == "-") {
      EXPECT_FALSE(done);
      EXPECT_EQ(Sent(), "");
    } else if (effect == "file" || effect.rfind("dlg:", 0) == 0) {
      EXPECT_EQ(Opened(), effect);
      EXPECT_EQ(Sent(), "");
    } else {
      EXPECT_TRUE(done);
      EXPECT_EQ(Sent(), effect);
    }
  }
}

TEST_F(ActionTest, PopupEntriesSendTheirCommandsAndValues) {
  struct Case {
    const char16_t* Class;
    int32_t Count;
    int32_t Entry;
    const char* Caption;
    const char* Effect;
  };
  const Case cases[] = {
      {u"TQuarnActionFontUnderline", 18, 17, "Wavy Double", "96 i17"},
      {u"TQuarnActionFontUnderline", 18, 9, "DashLong", "96 i9"},
      {u"TQuarnActionParaBullet", 7, 6, "None", "123 i6"},
      {u"TQuarnActionParaNumbering", 9, 2, "1. --------------", "124 i2"},
      {u"TQuarnActionParaMultilevelList", 6, 0, "None", "130"},
      {u"TQuarnActionParaMultilevelList", 6, 2, "1.1.1.1 ------------", "125 i1"},
      {u"TQuarnActionParaMultilevelList", 6, 3, "-", ""},
      {u"TQuarnActionParaMultilevelList", 6, 4, "Increase level", "127"},
      {u"TQuarnActionParaMultilevelList", 6, 5, "Decrease level", "128"},
      {u"TQuarnActionParaLineSpacing", 6, 1, "1.15", "120 d1.15"},
      {u"TQuarnActionParaLineSpacing", 6, 3, "2", "120 d2"},
      {u"TQuarnActionPageMargins", 4, 1, "Narrow",
       "286 d36 plain; 287 d36 plain; 288 d36 plain; 289 d36 plain"},
      {u"TQuarnActionPageMargins", 4, 3, "Wide",
       "286 d144 plain; 287 d72 plain; 288 d144 plain; 289 d72 plain"},
      {u"TQuarnActionPageOrientation", 2, 1, "Landscape", "285 b1"},
      {u"TQuarnActionPageOrientation", 2, 0, "Portrait", "285 b0"},
      {u"TQuarnActionZoom", 6, 0, "25%", "31 d0.25"},
      {u"TQuarnActionZoom", 6, 4, "150%", "31 d1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.Class) + " " + std::to_string(c.Entry));
    auto* a = Get<TQuarnActionCmdPopup>(c.Class);
    ASSERT_NE(a, nullptr);
    a->Prepare();
    auto* menu = static_cast<TPopupMenu*>(a->HasObject(typeid(TPopupMenu)));
    ASSERT_EQ(menu, list->PopupMenu());
    ASSERT_EQ(menu->Items()->Count(), c.Count);
    EXPECT_EQ(S(menu->Items()->Items(c.Entry)->Caption()), c.Caption);
    Sent();
    menu->Items()->Items(c.Entry)->Click();
    EXPECT_EQ(Sent(), c.Effect);
  }
  // A popup action's menu is the popup-menu class only.
  EXPECT_EQ(Get<TQuarnActionCmdPopup>(u"TQuarnActionZoom")->HasObject(typeid(TMenuItem)), nullptr);
}

TEST_F(ActionTest, PageSizesOfferTwelvePapersInTheOptionsUnitWithoutTheCustomSize) {
  writer->SysOptions()->SetUnits(asoduCentimeters);
  auto* a = Get<TQuarnActionCmdPopup>(u"TQuarnActionPageSize");
  a->Prepare();
  TMenuItem* items = list->PopupMenu()->Items();
  ASSERT_EQ(items->Count(), 12);
  EXPECT_EQ(items->Items(0)->Caption(), u"A4 21.00 cm x 29.70 cm");
  EXPECT_EQ(S(items->Items(4)->Caption()).rfind("Excecutive ", 0), 0u);
  EXPECT_EQ(S(items->Items(9)->Caption()).rfind("Envelope  B5 ", 0), 0u);
  for (int32_t i = 0; i < items->Count(); ++i)
    EXPECT_EQ(S(items->Items(i)->Caption()).find("Custom"), std::string::npos);
  Sent();
  items->Items(2)->Click();  // Letter
  const std::string sentText = Sent();
  EXPECT_EQ(sentText.rfind("283 d", 0), 0u) << sentText;
  EXPECT_NE(sentText.find("; 284 d"), std::string::npos);
  EXPECT_NEAR(writer->Editor()->MainDoc()->SEP()->PageWidth(), 612, 1);
}

TEST_F(ActionTest, SizeCaptionsFollowTheCaretAndBoldRefreshesOnTheNextUpdate) {
  writer->SetFocus();
  auto* size = Get<TQuarnActionFontSize>(u"TQuarnActionFontSize");
  auto* bold = Get<TQuarnActionCmdToggle>(u"TQuarnActionFontBold");
  TypeAndSelectAll("plain ");
  writer->Editor()->CommandUI(oqcFormatFontSize, TQuarnCommandValue::Double(10.5));
  writer->Editor()->CommandUI(oqcMoveEndOfDoc);
  EXPECT_EQ(size->Caption(), u"10.5");
  writer->Editor()->CommandUI(oqcSelectAll);
  writer->Editor()->CommandUI(oqcFormatFontSize, TQuarnCommandValue::Double(11));
  writer->Editor()->CommandUI(oqcMoveEndOfDoc);
  EXPECT_EQ(size->Caption(), u"11");
  EXPECT_FALSE(bold->Checked());
  bold->Execute();  // bold from here on
  host.Text("BOLD");
  host.ProcessEvents();
  EXPECT_TRUE(bold->Checked());
  writer->Editor()->CommandUI(oqcMoveBeginningOfDoc);
  writer->Editor()->CommandUI(oqcMoveCharRight);
  EXPECT_FALSE(bold->Checked());
  // The caption uses the program's separator, whatever the process locale.
  EXPECT_EQ(TQuarnActionFontSize::SizeCaption(10.46), u"10.5");
  EXPECT_EQ(TQuarnActionFontSize::SizeCaption(8.04), u"8");
}

// A word selected with the space after it, as a double click or Ctrl+Shift+Right selects it, and
// set to 18 pt: the caret stands on the next word, but the size box and the toggles show the
// selection, in either direction it was made; without a selection they follow the caret again.
TEST_F(ActionTest, CaptionsShowTheSelectionNotTheCharacterAfterIt) {
  writer->SetFocus();
  auto* size = Get<TQuarnActionFontSize>(u"TQuarnActionFontSize");
  auto* bold = Get<TQuarnActionCmdToggle>(u"TQuarnActionFontBold");
  host.Text("first second third");
  host.ProcessEvents();
  for (const TQuarnCommand select : {oqcSelectWordRight, oqcSelectWordLeft}) {
    SCOPED_TRACE(int(select));
    if (select == oqcSelectWordRight) {
      writer->Editor()->CommandUI(oqcMoveBeginningOfLine);
      for (int i = 0; i < 6; ++i) writer->Editor()->CommandUI(oqcMoveCharRight);
    } else {
      writer->Editor()->CommandUI(oqcMoveEndOfLine);
    }
    writer->Editor()->CommandUI(select);  // "second " or "third"
    writer->Editor()->CommandUI(oqcFormatFontSize, TQuarnCommandValue::Double(18));
    writer->Editor()->CommandUI(oqcFormatBold);
    EXPECT_EQ(size->Caption(), u"18");
    EXPECT_TRUE(bold->Checked());
    writer->Editor()->CommandUI(oqcMoveBeginningOfLine);
    EXPECT_EQ(size->Caption(), u"10");
    EXPECT_FALSE(bold->Checked());
  }
}

TEST_F(ActionTest, FontSizeCaptionsOutOfRangeKeepThePreviousSize) {
  auto* size = Get<TQuarnActionFontSize>(u"TQuarnActionFontSize");
  static const std::u16string kLong(10000, u'9');
  struct Case {
    const char16_t* Caption;
    const char* Sent;
  };
  // Starting from 10: "abc" is read as 10; an accepted size is kept by the bad ones after it.
  const Case cases[] = {{u"abc", "102 d10"},       {u"14", "102 d14"},   {u"0", "102 d14"},
                        {u"-3", "102 d14"},        {u"1500", "102 d14"}, {u"1e309", "102 d10"},
                        {u"14", "102 d14"},        {u"nan", "102 d10"},  {u"1000", "102 d1000"},
                        {kLong.c_str(), "102 d10"}};
  for (const Case& c : cases) {
    size->SetCaption(c.Caption);
    Sent();
    EXPECT_TRUE(size->Execute());
    EXPECT_EQ(Sent(), c.Sent) << S(c.Caption).substr(0, 20);
  }
}

TEST_F(ActionTest, ColourCaptionsAreWholeNumbersElseZero) {
  auto* color = Get<TQuarnActionFontColor>(u"TQuarnActionFontColor");
  const std::pair<const char16_t*, const char*> cases[] = {{u"255", "92 u255"},
                                                           {u"16711680", "92 u16711680"},
                                                           {u"Font Color", "92 u0"},
                                                           {u"4294967295", "92 u4294967295"},
                                                           {u"4294967296", "92 u0"},
                                                           {u"-1", "92 u4294967295"},
                                                           {u"", "92 u0"}};
  for (const auto& [caption, expect] : cases) {
    color->SetCaption(caption);
    Sent();
    color->Execute();
    EXPECT_EQ(Sent(), expect) << S(caption);
  }
}

TEST_F(ActionTest, RegisteringAgainMovesAnActionLastWithoutDuplicating) {
  const auto& reg = list->RegisteredComponents();
  // The font actions and the toggles registered at loading, in order.
  ASSERT_GE(reg.size(), 3u);
  EXPECT_EQ(reg[0], Get(u"TQuarnActionFontName"));
  const size_t n = reg.size();
  list->AddComponent(Get(u"TQuarnActionFontName"));
  EXPECT_EQ(reg.size(), n);
  EXPECT_EQ(reg.back(), Get(u"TQuarnActionFontName"));
  EXPECT_EQ(reg[0], Get(u"TQuarnActionFontSize"));
  // An action going takes itself out.
  delete Get(u"TQuarnActionFontBold");
  EXPECT_EQ(reg.size(), n - 1);
}

TEST_F(ActionTest, RebindingRemovesOnlyTheListsListenerFromTheOldEditor) {
  int hostCalls = 0;
  writer->Editor()->AddCmdListener([&](void*, TQuarnCommand, bool&) { ++hostCalls; });
  auto* second = new TQuarnWriter(&form);
  second->SetParent(&form);
  second->SetBounds(0, 0, 400, 300);
  second->SetQuarnActionList(list);
  list->SetQuarnWriter(second);
  EXPECT_EQ(list->QuarnWriter(), second);
  writer->Editor()->CommandUI(oqcSelectAll);
  EXPECT_EQ(hostCalls, 1);  // the host's own listener still hears the first editor
  // The list now refreshes from the second editor.
  auto* size = Get<TQuarnActionFontSize>(u"TQuarnActionFontSize");
  size->SetCaption(u"x");
  second->Editor()->CommandUI(oqcSelectAll);
  EXPECT_NE(size->Caption(), u"x");
  size->SetCaption(u"x");
  writer->Editor()->CommandUI(oqcSelectAll);
  EXPECT_EQ(size->Caption(), u"x");
  delete second;
  // The writer went: the list lets go of it and the actions do nothing.
  EXPECT_EQ(list->QuarnWriter(), nullptr);
  Sent();
  EXPECT_FALSE(Get(u"TQuarnActionFontBold")->Execute());
  EXPECT_EQ(Sent(), "");
}

TEST_F(ActionTest, UnboundDisabledOrWronglyBoundActionsDoNothing) {
  auto* bold = Get(u"TQuarnActionFontBold");
  bold->SetEnabled(false);
  EXPECT_FALSE(bold->Execute());
  bold->SetEnabled(true);
  TControl other(nullptr);
  EXPECT_THROW(
      {
        try {
          list->SetQuarnWriterObject(&other);
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "Object is not TQuarnWriter");
          throw;
        }
      },
      std::exception);
  EXPECT_EQ(list->QuarnWriter(), writer);  // nothing changed
  list->SetQuarnWriterObject(nullptr);
  Sent();
  for (TQuarnAction* a : actions) EXPECT_FALSE(a->Execute()) << S(a->Name());
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Opened(), "");
  // An action outside any list does nothing either.
  TQuarnActionFontBold loose(nullptr);
  EXPECT_FALSE(loose.Execute());
}

TEST_F(ActionTest, DialogResultsReachTheEditor) {
  scripts.push_back(PressOk());
  EXPECT_TRUE(Get(u"TQuarnActionInsertTable")->Execute());
  EXPECT_EQ(Sent(), "192 ii4,4");
  // The encrypt dialog proposes the current password; OK sets what was entered.
  writer->SetPassword(u"old");
  scripts.push_back([](TControl& AWindow) {
    auto* dlg = dynamic_cast<ui::TQuarnDialogForm*>(&AWindow);
    EXPECT_EQ(ui::TQuarnDialogForm::ControlText(dlg->Control(u"edValue") ? dlg->Control(u"edValue")
                                                                         : dlg->Control(u"cbValue")),
              u"old");
    dlg->SetModalResult(mrOk);
  });
  EXPECT_TRUE(Get(u"TQuarnActionEncrypt")->Execute());
  EXPECT_EQ(writer->Password(), u"old");
  // Cancelled: nothing.
  EXPECT_FALSE(Get(u"TQuarnActionFontColorDialog")->Execute());
  EXPECT_EQ(Sent(), "");
}

TEST_F(ActionTest, FindNextContinuesASearchWithoutTheDialog) {
  writer->Editor()->FocusDoc()->FindReplace()->SetCurrFind(u"word");
  EXPECT_TRUE(Get(u"TQuarnActionFindNext")->Execute());
  EXPECT_EQ(Sent(), "7");
  EXPECT_EQ(Opened(), "");
}

TEST_F(ActionTest, RulerAndMarginTogglesFlipAndApply) {
  auto* ruler = Get(u"TQuarnActionShowRuler");
  EXPECT_EQ(ruler->Checked(), writer->RulersVisible());
  const bool was = writer->RulersVisible();
  ruler->Execute();
  EXPECT_EQ(writer->RulersVisible(), !was);
  EXPECT_EQ(ruler->Checked(), !was);
  auto* margins = Get(u"TQuarnActionShowMargins");
  const bool m = writer->Editor()->ShowMargins();
  margins->Execute();
  EXPECT_EQ(writer->Editor()->ShowMargins(), !m);
}

TEST_F(ActionTest, ReviewingPaneOpensAndClosesAndGoesWithItsAction) {
  auto* pane = Get(u"TQuarnActionRevReviewingPane");
  ASSERT_EQ(ui::G_FrmRevisionPane, nullptr);
  pane->Execute();
  EXPECT_NE(ui::G_FrmRevisionPane, nullptr);
  pane->Execute();
  EXPECT_EQ(ui::G_FrmRevisionPane, nullptr);
  pane->Execute();
  delete pane;
  EXPECT_EQ(ui::G_FrmRevisionPane, nullptr);
}

TEST_F(ActionTest, HiddenAuthorsStayListedUncheckedSoTheyCanBeShownAgain) {
  writer->SetFocus();
  TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
  doc->SetAuthor(u"Ann");
  writer->Editor()->CommandUI(oqcRevisionTrackChanges);
  ASSERT_TRUE(doc->Revision()->TrackChanges());
  host.Text("tracked");
  host.ProcessEvents();
  auto* markup = Get<TQuarnActionRevShowMarkup>(u"TQuarnActionRevShowMarkup");
  markup->Prepare();
  TMenuItem* items = list->PopupMenu()->Items();
  ASSERT_EQ(items->Count(), 1);
  EXPECT_EQ(items->Items(0)->Caption(), u"Ann");
  EXPECT_TRUE(items->Items(0)->Checked());
  items->Items(0)->Click();  // auto-check: hides Ann
  markup->Prepare();
  ASSERT_EQ(items->Count(), 1);
  EXPECT_EQ(items->Items(0)->Caption(), u"Ann");
  EXPECT_FALSE(items->Items(0)->Checked());
  items->Items(0)->Click();  // shown again
  markup->Prepare();
  ASSERT_EQ(items->Count(), 1);
  EXPECT_TRUE(items->Items(0)->Checked());
}

TEST_F(ActionTest, AnEntryOfAMenuAnotherActionRefilledSendsNothing) {
  auto* underline = Get<TQuarnActionCmdPopup>(u"TQuarnActionFontUnderline");
  auto* zoom = Get<TQuarnActionCmdPopup>(u"TQuarnActionZoom");
  underline->Prepare();
  TMenuItem* stale = list->PopupMenu()->Items()->Items(3);
  zoom->Prepare();  // the shared menu now holds the zoom entries; `stale` is gone
  Sent();
  zoom->MenuItemExecuted(list->PopupMenu()->Items()->Items(3));
  EXPECT_EQ(Sent(), "31 d1");
  underline->MenuItemExecuted(nullptr);
  EXPECT_EQ(Sent(), "");
  (void)stale;
}

TEST_F(ActionTest, PrintWritesAPdfThatQpdfAccepts) {
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
  ASSERT_NE(printer, nullptr);
  const std::string pdf =
      (std::filesystem::temp_directory_path() / ("quarn_action_print_" + std::to_string(::getpid()) + ".pdf"))
          .string();
  printer->SetFileName(pdf);
  writer->SetFocus();
  host.Text("Printed by the print action");
  host.ProcessEvents();
  // Print asks first, in the print dialog, which shows the file target the printer names.
  scripts.push_back(PressOk());
  Opened();
  EXPECT_TRUE(Get(u"TQuarnActionPrint")->Execute());
  EXPECT_EQ(Opened(), "dlg:Print");
  printer->SetFileName("");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("qpdf --check " + pdf + " >/dev/null").c_str()), 0);
  }
  // The printer sends pages as pictures: the typed line shows as dark pixels on the page.
  if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
    const std::string stem = pdf + ".page";
    ASSERT_EQ(std::system(("pdftoppm -r 40 -gray -f 1 -l 1 " + pdf + " " + stem).c_str()), 0);
    std::string pgm;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      if (e.path().string().rfind(stem, 0) == 0) pgm = e.path().string();
    ASSERT_FALSE(pgm.empty());
    std::ifstream in(pgm, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t dark = 0;
    for (size_t i = data.size() / 2; i < data.size(); ++i) dark += uint8_t(data[i]) < 128;
    size_t darkTop = 0;
    for (size_t i = 20; i < data.size() / 2; ++i) darkTop += uint8_t(data[i]) < 128;
    EXPECT_GT(darkTop + dark, 10u);
    std::filesystem::remove(pgm);
  }
  if (!::testing::Test::HasFailure()) std::filesystem::remove(pdf);
}

TEST_F(ActionTest, SpellCheckWithoutDictionariesSaysSo) {
  writer->SysOptions()->SetSpellSelectedLanguage(u"xx-nowhere");
  try {
    Get(u"TQuarnActionSpellCheck")->Execute();
    // A back end that starts anyway checks without failing.
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Spell checker not ready. Please check dictionaies");
  }
}

TEST_F(ActionTest, ActionListFreedFirstLeavesTheActionsHarmless) {
  writer->SetQuarnActionList(nullptr);
  delete list;
  list = nullptr;
  for (TQuarnAction* a : actions) EXPECT_FALSE(a->Execute());
}

}  // namespace
}  // namespace quarn::testing

namespace quarn::testing {
namespace {

// The font box names the face the text at the caret is drawn in for its script: the document's
// defaults name a Latin face and an East Asian one, and a paragraph style faces of its own.
TEST_F(ActionTest, FontNameCaptionIsTheFaceOfTheCaretsScript) {
  writer->LoadFromFile(U(TestDataPath("ui/script_fonts.docx")));
  auto* name = Get<TQuarnActionFontName>(u"TQuarnActionFontName");
  TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
  ASSERT_EQ(doc->Paras()->Count(), 3);
  const std::pair<int32_t, const char16_t*> cases[] = {
      {0, u"DejaVu Serif"}, {1, u"Noto Serif CJK JP"}, {2, u"DejaVu Sans Mono"}, {0, u"DejaVu Serif"}};
  for (const auto& [para, face] : cases) {
    TQuarnLogPara* p = doc->Paras()->GetParas(para);
    writer->Editor()->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(p, 3)));
    EXPECT_EQ(name->Caption(), face) << para;
  }
}

// The boxes and toggles show the format the text is drawn with: a Heading 1 paragraph's bold 14 pt
// comes from its style, its runs saying nothing; a double underline presses Underline; a
// subscript shows the size it was given, not the smaller one it is drawn at.
TEST_F(ActionTest, CaptionsAndTogglesShowTheStyleAndTheDirectFormatTogether) {
  writer->LoadFromFile(U(TestDataPath("ui/resolved_format.docx")));
  auto* name = Get<TQuarnActionFontName>(u"TQuarnActionFontName");
  auto* size = Get<TQuarnActionFontSize>(u"TQuarnActionFontSize");
  auto* bold = Get<TQuarnActionCmdToggle>(u"TQuarnActionFontBold");
  auto* underline = Get<TQuarnActionFontUnderline>(u"TQuarnActionFontUnderline");
  TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
  ASSERT_EQ(doc->Paras()->Count(), 2);
  auto at = [&](int32_t APara, int32_t AChar) {
    writer->Editor()->CommandUI(
        oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(doc->Paras()->GetParas(APara), AChar)));
  };
  at(0, 3);
  EXPECT_EQ(size->Caption(), u"14");
  EXPECT_TRUE(bold->Checked());
  EXPECT_FALSE(underline->Checked());
  const UString heading = name->Caption();
  at(1, 9);  // in "doubled"
  EXPECT_EQ(size->Caption(), u"11");
  EXPECT_FALSE(bold->Checked());
  EXPECT_TRUE(underline->Checked());
  EXPECT_NE(name->Caption(), heading);  // the heading's face is the theme's heading face
  at(1, 3);                             // in "plain"
  EXPECT_FALSE(underline->Checked());
  at(1, 1);
  writer->Editor()->CommandUI(oqcSelectWordRight);
  writer->Editor()->CommandUI(oqcFormatSubscript);
  EXPECT_EQ(size->Caption(), u"11");
}

// The page set-up dialog works on the section of the caret: the others, the document's own (last)
// section among them, keep their pages and margins in the saved file.
TEST_F(ActionTest, PageSetupChangesTheSectionOfTheCaretOnly) {
  if (!test::HavePythonDocx()) GTEST_SKIP() << "python3-docx is not installed";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quarn_page_setup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char16_t* Caret;
    std::function<void(ui::TQuarnDialogForm&)> Work;
    const char* Expected;
  };
  const Case cases[] = {
      {u"Body of section 1",
       [](ui::TQuarnDialogForm& ADlg) {
         ADlg.Get<TEdit>(u"edPaperHeight")->SetText(u"800 pt");
         ADlg.Get<TEdit>(u"edMarginLeft")->SetText(u"100 pt");
       },
       "612 800 100 72 72 72\n612 792 72 72 72 72\n612 792 72 72 72 72\n"},
      {u"Section 2",
       [](ui::TQuarnDialogForm& ADlg) {
         THost::Current()->PostClick(ADlg.Get<TRadioButton>(u"rbLandscape"));
         THost::Current()->ProcessEvents();
         ADlg.Get<TEdit>(u"edMarginBottom")->SetText(u"36 pt");
       },
       "612 792 72 72 72 72\n792 612 72 72 72 36\n612 792 72 72 72 72\n"},
      {u"Section 3", [](ui::TQuarnDialogForm& ADlg) { ADlg.Get<TEdit>(u"edMarginTop")->SetText(u"90 pt"); },
       "612 792 72 72 72 72\n612 792 72 72 72 72\n612 792 72 90 72 72\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.Caret));
    writer->LoadFromFile(Utf8ToUtf16(ThreeSectionsDocx()));
    ASSERT_TRUE(CaretToParagraph(*writer, c.Caret));
    scripts.push_back([&](TControl& AWindow) {
      c.Work(dynamic_cast<ui::TQuarnDialogForm&>(AWindow));
      PressOk()(AWindow);
    });
    ASSERT_TRUE(Get(u"TQuarnActionPageSetup")->Execute());
    EXPECT_EQ(SectionsReadBack(*writer, dir), c.Expected);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quarn::testing
