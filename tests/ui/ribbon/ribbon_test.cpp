// The ribbon on a headless form: sizes from the font, the layout pass, page deletion, action
// binding, and the drop-downs worked through injected mouse input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <tuple>

#include "../actions/action_fixture.h"
#include "os/draw/image32.h"
#include "os/toolkit/canvas_raster.h"
#include "support/png_golden.h"
#include "support/ustring_printer.h"
#include "layout/log_phy_position.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "ui/ribbon/ribbon_dropdowns.h"
#include "ui/ribbon/writer_ribbon.h"
#include "ui/color/xc12_color.h"

namespace quarn::testing {
namespace {

class RibbonTest : public ActionTest {
 protected:
  RibbonTest() {
    ribbon = new TQuarnRibbon(&form);
    ribbon->SetParent(&form);
  }
  // Paints the window (the first paint measures the ribbon) and answers the ribbon's point in it.
  void PaintNow() { host.Paint(); }
  TPoint At(const TRect& ARect, int32_t ADx = 0, int32_t ADy = 0) const {
    const TPoint p = ribbon->ToWindow((ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2);
    return {p.X + ADx, p.Y + ADy};
  }
  void ClickAt(TPoint AP) {
    host.MouseMove(AP.X, AP.Y);
    host.Click(AP.X, AP.Y);
    host.ProcessEvents();
  }
  TQuarnRibbonGroup* NewGroup(const char16_t* ACaption = u"G") {
    if (ribbon->Pages()->Count() == 0) ribbon->Pages()->Add();
    TQuarnRibbonGroup* g = ribbon->SelectedPage()->Groups()->Add();
    g->SetCaption(ACaption);
    return g;
  }
  int32_t Width(const UString& AText) {
    Canvas& c = host.WindowCanvas();
    c.Font() = ribbon->Font();
    return c.TextWidth(AText);
  }
  TQuarnRibbon* ribbon = nullptr;
};

TEST_F(RibbonTest, SizesComeFromTheFontOnceAndFixTheHeight) {
  PaintNow();
  ASSERT_TRUE(ribbon->SetupDone());
  const int32_t th = ribbon->TextHeight();
  EXPECT_GT(th, 5);
  EXPECT_EQ(ribbon->TabHeight(), 2 * th);
  EXPECT_EQ(ribbon->RowHeight(), int32_t(std::nearbyint(th * 1.6)));
  EXPECT_EQ(ribbon->GrpCapSize(), int32_t(std::nearbyint(th * 1.2)));
  EXPECT_EQ(ribbon->PageHeight(), 3 * ribbon->RowHeight() + ribbon->GrpCapSize());
  EXPECT_EQ(ribbon->Height(), 2 * th + 3 * ribbon->RowHeight() + ribbon->GrpCapSize() + 1);
  EXPECT_EQ(ribbon->Width(), form.AlignRect().Width());  // docked at the top
  // A later font change does not measure again.
  TFont f = ribbon->Font();
  f.Size = 30;
  ribbon->SetFont(f);
  PaintNow();
  EXPECT_EQ(ribbon->TextHeight(), th);
}

TEST_F(RibbonTest, SmallRowsSitByTheNumberOfBreaks) {
  PaintNow();
  const int32_t rh = ribbon->RowHeight();
  const int32_t top = ribbon->TabHeight();
  struct Case {
    int32_t Breaks;
    std::vector<int32_t> RowTops;  // relative to the page top, of each row's first button
  };
  const Case cases[] = {
      {0, {rh + 1}}, {1, {rh / 3 + 1, rh / 3 + rh + rh / 3 + 1}}, {3, {1, rh + 1, 2 * rh + 1, 3 * rh + 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Breaks);
    ribbon->Pages()->Clear();
    TQuarnRibbonGroup* g = NewGroup();
    std::vector<TQuarnRibbonButton*> firsts;
    for (int32_t row = 0; row <= c.Breaks; ++row) {
      if (row) g->SmallButtons()->Add()->SetStyle(arbsBreak);
      firsts.push_back(g->SmallButtons()->Add(u"B", -1, nullptr));
      g->SmallButtons()->Add(u"C", -1, nullptr);
    }
    PaintNow();
    for (size_t r = 0; r < c.RowTops.size(); ++r) EXPECT_EQ(firsts[r]->Rect().Top - top, c.RowTops[r]) << r;
    // A break starts its row at the collection's left edge.
    EXPECT_EQ(firsts.back()->Rect().Left, firsts.front()->Rect().Left);
  }
  // A hundred breaks in one group lay out without trouble.
  ribbon->Pages()->Clear();
  TQuarnRibbonGroup* g = NewGroup();
  for (int32_t i = 0; i < 100; ++i) g->SmallButtons()->Add()->SetStyle(arbsBreak);
  PaintNow();
  EXPECT_EQ(g->SmallButtons()->BreakCount(), 100);
}

TEST_F(RibbonTest, LargeCaptionsSplitAtTheLastSpaceAndEmptyGroupsKeepTheirCaptionWidth) {
  PaintNow();
  const int32_t m = ribbon->TextMargin();
  TQuarnRibbonGroup* g = NewGroup(u"Clipboard");
  TQuarnRibbonButton* special = g->LargeButtons()->Add(u"Paste Special Formatting Choices", -1, nullptr);
  TQuarnRibbonButton* paste = g->LargeButtons()->Add(u"PasteWithAVeryLongCaption", -1, nullptr);
  TQuarnRibbonButton* lead = g->LargeButtons()->Add(u" Paste Special", -1, nullptr);
  TQuarnRibbonButton* drop = g->LargeButtons()->Add(u"Paste Special Formatting Choices", -1, nullptr);
  drop->SetStyle(arbsDropDown);
  TQuarnRibbonGroup* empty = NewGroup(u"Nothing here");
  TQuarnRibbonGroup* bare = NewGroup(u"");
  PaintNow();
  const int32_t two = std::max(Width(u"Paste Special Formatting"), Width(u"Choices")) + 2 * m;
  EXPECT_EQ(special->Rect().Width(), std::max(44, two) - 2);
  EXPECT_EQ(paste->Rect().Width(), std::max(44, Width(u"PasteWithAVeryLongCaption") + 2 * m) - 2);
  EXPECT_EQ(lead->Rect().Width(), std::max(44, Width(u" Paste Special") + 2 * m) - 2);
  EXPECT_EQ(drop->Rect().Width(),
            std::max(44, std::max(Width(u"Paste Special Formatting"), Width(u"Choices") + 10) + 2 * m) - 2);
  EXPECT_EQ(special->Rect().Height(), 3 * ribbon->RowHeight() - 2);
  EXPECT_EQ(empty->Rect().Width(), Width(u"Nothing here") + 2 * m + ribbon->ContentSize());
  EXPECT_EQ(bare->Rect().Width(), ribbon->ContentSize());
  // The next group starts one line past the one before.
  EXPECT_EQ(empty->Rect().Left, g->Rect().Right + ribbon->LineWidth());
}

TEST_F(RibbonTest, DeletingTheSelectedPageSelectsTheNearestRemainingOne) {
  struct Case {
    int32_t Pages, Selected, Deleted;
    const char16_t* Expect;  // caption of the page selected after, or "" for none
  };
  const Case cases[] = {{3, 0, 0, u"P1"}, {3, 1, 1, u"P2"}, {3, 2, 2, u"P1"}, {2, 0, 0, u"P1"},
                        {2, 1, 1, u"P0"}, {1, 0, 0, u""},   {4, 1, 1, u"P2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Pages) + "/" + std::to_string(c.Deleted));
    ribbon->Pages()->Clear();
    for (int32_t i = 0; i < c.Pages; ++i) ribbon->Pages()->Add()->SetCaption(u"P" + IntToStr(i));
    ribbon->SetSelectedPageIndex(c.Selected);
    ribbon->Pages()->Delete(c.Deleted);
    TQuarnRibbonPage* sel = ribbon->SelectedPage();
    EXPECT_EQ(sel ? sel->Caption() : UString(), c.Expect);
    EXPECT_EQ(ribbon->Pages()->Tabs()->Count(), c.Pages - 1);
    PaintNow();  // nothing refers to the page that went
  }
  ribbon->Pages()->Clear();
  ribbon->Pages()->Add()->SetCaption(u"A");
  ribbon->Pages()->Add()->SetCaption(u"B");
  for (int32_t bad : {-1, 1000000000, 2}) {
    ribbon->SetSelectedPageIndex(bad);
    EXPECT_EQ(ribbon->SelectedPage()->Caption(), u"B");
  }
}

TEST_F(RibbonTest, OnlyTheButtonBoundLastFollowsItsAction) {
  TQuarnRibbonGroup* g = NewGroup();
  TAction* bold = Get(u"TQuarnActionFontBold");
  TQuarnRibbonButton* first = g->SmallButtons()->Add(u"x", -1, bold);
  EXPECT_EQ(first->Caption(), u"Font Bold");
  TQuarnRibbonButton* second = g->SmallButtons()->Add(u"y", -1, bold);
  bold->SetCaption(u"Bold");
  bold->SetChecked(true);
  EXPECT_EQ(second->Caption(), u"Bold");
  EXPECT_TRUE(second->Checked());
  EXPECT_EQ(first->Caption(), u"Font Bold");
  EXPECT_FALSE(first->Checked());
  // The action going leaves the buttons without it.
  delete bold;
  EXPECT_EQ(second->Action(), nullptr);
  PaintNow();
}

TEST_F(RibbonTest, TheFirstTabOpensTheApplicationMenuAndAnotherClosesIt) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  PaintNow();
  TQuarnRibbonTabs* tabs = ribbon->Pages()->Tabs();
  ASSERT_EQ(tabs->Count(), 6);
  EXPECT_EQ(tabs->FSelected, tabs->Items(1));
  ClickAt(At(tabs->Items(0)->Rect()));
  ASSERT_NE(ribbon->AppMenu(), nullptr);
  EXPECT_EQ(tabs->FSelected, tabs->Items(0));
  EXPECT_EQ(ribbon->AppMenu()->LbMenu()->Items().Count(), 5);  // no save action given
  EXPECT_EQ(ribbon->AppMenu()->LbMenu()->Items()[0], u"Open");
  // The panel sits right below the tab, on the form.
  EXPECT_EQ(ribbon->AppMenu()->Parent(), &form);
  EXPECT_EQ(ribbon->AppMenu()->Top(), ribbon->ToForm(0, tabs->Items(0)->Rect().Bottom).Y);
  ClickAt(At(tabs->Items(3)->Rect()));
  EXPECT_EQ(ribbon->AppMenu(), nullptr);
  EXPECT_EQ(tabs->FSelected, tabs->Items(3));
  // Opening and closing again restores the tab selected before.
  ClickAt(At(tabs->Items(0)->Rect()));
  ribbon->PostMessage(TQuarnRibbon::kCloseMenuMessage);
  host.ProcessEvents();
  EXPECT_EQ(ribbon->AppMenu(), nullptr);
  EXPECT_EQ(tabs->FSelected, tabs->Items(3));
}

// The application menu takes the keys while open; Escape ends it, and so does an entry once its
// action ran (a dialog it opened included): either way the keys go back to the document, so
// typing and its shortcuts work.
TEST_F(RibbonTest, TheApplicationMenuEndsOnEscapeAndGivesTheKeysBack) {
  auto* save = new TAction(&form);
  save->SetCaption(u"Save");
  int saves = 0;
  save->SetOnExecute([&saves](TBasicAction*) { ++saves; });
  BuildWriterRibbon(*ribbon, *list, save);
  PaintNow();
  writer->SetFocus();
  TQuarnRibbonTab* file = ribbon->Pages()->Tabs()->Items(0);
  ClickAt(At(file->Rect()));
  ASSERT_NE(ribbon->AppMenu(), nullptr);
  host.Press(vkEscape);
  host.ProcessEvents();
  EXPECT_EQ(ribbon->AppMenu(), nullptr);
  EXPECT_TRUE(writer->Focused());
  EXPECT_EQ(file->State(), amsNormal);  // not left highlighted

  // Entries: one that runs at once, two that open a dialog (which takes the keys while open; the
  // test's modal driver cancels it).
  for (const char16_t* entry : {u"Save", u"Print Preview", u"Options"}) {
    SCOPED_TRACE(S(entry));
    ClickAt(At(file->Rect()));
    ASSERT_NE(ribbon->AppMenu(), nullptr);
    TQuarnRHooverListBox* menu = ribbon->AppMenu()->LbMenu();
    const int32_t row = menu->Items().IndexOf(entry);
    ASSERT_GE(row, 0);
    int64_t x = 0, y = 0;
    menu->WindowOrigin(x, y);
    const TRect r = menu->ItemRect(row);
    ClickAt({int32_t(x) + r.Left + 10, int32_t(y) + (r.Top + r.Bottom) / 2});
    host.ProcessEvents();
    EXPECT_EQ(ribbon->AppMenu(), nullptr);
    EXPECT_TRUE(writer->Focused());
  }
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Opened(), "dlg:Preview; dlg:Options");
  host.Text("typed");
  host.ProcessEvents();
  EXPECT_EQ(writer->Editor()->MainDoc()->Paras()->GetItems(0)->GetPlainText(), u"typed");
}

// The writer's menu entries fit their column whole ("Print Preview", not "Print Previe").
TEST_F(RibbonTest, TheApplicationMenuShowsEveryCaptionWhole) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  ribbon->ApplicationMenu()->Add()->Caption = u"A caption much longer than the column was once";
  PaintNow();
  ribbon->ShowAppMenu(ribbon->Pages()->Tabs()->Items(0));
  ASSERT_NE(ribbon->AppMenu(), nullptr);
  TQuarnRHooverListBox* menu = ribbon->AppMenu()->LbMenu();
  Canvas& c = host.WindowCanvas();
  c.Font() = menu->Font();
  ASSERT_GE(menu->Items().Count(), 5);
  for (int32_t i = 0; i < menu->Items().Count(); ++i) {
    SCOPED_TRACE(S(menu->Items()[i]));
    // The text starts one row height in (the image) and ends before the edge.
    EXPECT_LE(menu->ItemHeight() + c.TextWidth(menu->Items()[i]), menu->ItemRect(i).Width() - 2);
  }
  EXPECT_GT(ribbon->AppMenu()->LbPage()->Width(), 0);
}

TEST_F(RibbonTest, HoverRestOfThreeHundredMillisecondsShowsSubEntries) {
  PaintNow();
  for (int32_t i = 0; i < 2; ++i) {
    TQuarnRibbonAppMenuItem* e = ribbon->ApplicationMenu()->Add();
    e->Caption = u"Entry " + IntToStr(i);
    TQuarnRibbonAppSubMenuItem* s = e->SubMenu().Add();
    s->Caption = u"Sub of " + IntToStr(i);
  }
  ribbon->ApplicationMenu()->Add()->Caption = u"Recent";
  ribbon->AddMRU(u"a.docx");
  ribbon->Pages()->Add()->SetCaption(u"File");
  PaintNow();
  ribbon->ShowAppMenu(ribbon->Pages()->Tabs()->Items(0));
  host.Paint();
  TQuarnRHooverListBox* menu = ribbon->AppMenu()->LbMenu();
  TQuarnRHooverListBox* page = ribbon->AppMenu()->LbPage();
  EXPECT_EQ(page->Items()[0], u"Sub of 0");  // entry 0 shown at opening
  auto rowPoint = [&](int32_t ARow, int32_t ADx = 10) {
    int64_t x = 0, y = 0;
    menu->WindowOrigin(x, y);
    const TRect r = menu->ItemRect(ARow);
    return TPoint{int32_t(x) + r.Left + ADx, int32_t(y) + (r.Top + r.Bottom) / 2};
  };
  TPoint p = rowPoint(1);
  host.MouseMove(p.X, p.Y);
  host.ProcessEvents();
  os::DefaultEventLoop().Advance(299);
  EXPECT_EQ(page->Items()[0], u"Sub of 0");
  // Another row before the time is up starts the wait anew.
  p = rowPoint(2);
  host.MouseMove(p.X, p.Y);
  host.ProcessEvents();
  os::DefaultEventLoop().Advance(200);
  p = rowPoint(1);
  host.MouseMove(p.X, p.Y);
  host.ProcessEvents();
  os::DefaultEventLoop().Advance(299);
  EXPECT_EQ(page->Items()[0], u"Sub of 0");
  os::DefaultEventLoop().Advance(1);
  EXPECT_EQ(page->Items()[0], u"Sub of 1");
  // The rightmost row height of a row sets the split flag; moving left clears it.
  p = rowPoint(1, menu->ItemRect(1).Width() - 3);
  host.MouseMove(p.X, p.Y);
  host.ProcessEvents();
  EXPECT_TRUE(menu->HooverSplit());
  p = rowPoint(1, 10);
  host.MouseMove(p.X, p.Y);
  host.ProcessEvents();
  EXPECT_FALSE(menu->HooverSplit());
  // An entry without sub-entries shows the recent files.
  p = rowPoint(2);
  host.MouseMove(p.X, p.Y);
  host.ProcessEvents();
  os::DefaultEventLoop().Advance(300);
  EXPECT_EQ(page->Items()[0], u"a.docx");
}

TEST_F(RibbonTest, RecentFilesKeepFifteenAndSwapAKnownOneWithTheFirst) {
  for (int32_t i = 1; i <= 16; ++i) ribbon->AddMRU(u"f" + IntToStr(i));
  TStringList& mru = ribbon->ApplicationMenu()->MRU();
  ASSERT_EQ(mru.Count(), 15);
  EXPECT_EQ(mru[0], u"f16");
  EXPECT_EQ(mru[14], u"f2");  // f1 dropped
  ribbon->AddMRU(u"f10");     // at index 6
  EXPECT_EQ(mru[0], u"f10");
  EXPECT_EQ(mru[6], u"f16");
  EXPECT_EQ(mru[1], u"f15");
  ribbon->AddMRU(UString(10000, u'x'));
  EXPECT_EQ(mru[0].size(), 10000u);
  EXPECT_EQ(ribbon->MRUString(), u"");  // no menu open
}

TEST_F(RibbonTest, FontNamesAreUniqueIgnoringCaseSortedAndUpright) {
  TStringList names;
  TQuarnRibbon::FontNames({u"Zeta", u"arial", u"Arial", u"@Vertical", u"beta", u"BETA", u"Alpha"}, names);
  ASSERT_EQ(names.Count(), 4);
  EXPECT_EQ(names[0], u"Alpha");
  EXPECT_EQ(names[1], u"arial");
  EXPECT_EQ(names[2], u"beta");
  EXPECT_EQ(names[3], u"Zeta");
}

TEST_F(RibbonTest, ComboListsOpenOnTheFormBelowTheButtonAndApplyTheChoice) {
  // The ribbon sits inside a panel away from the form's corner: the list still opens right below
  // the button, in the form's pixels.
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(40, 30, 900, 300);
  ribbon->SetParent(panel);
  ribbon->SetAlign(alNone);
  BuildWriterRibbon(*ribbon, *list, nullptr);
  PaintNow();  // the first paint measures the ribbon and sets its height
  ribbon->SetBounds(15, 20, 800, ribbon->Height());
  writer->SetFocus();
  host.Text("sized");
  host.ProcessEvents();
  writer->Editor()->CommandUI(oqcSelectAll);
  PaintNow();
  TQuarnRibbonButton* size = nullptr;
  TQuarnRibbonGroup* font = ribbon->SelectedPage()->Groups()->Items(1);
  for (int32_t i = 0; i < font->SmallButtons()->Count(); ++i)
    if (font->SmallButtons()->Items(i)->Style() == arbsComboBox) size = font->SmallButtons()->Items(i);
  ASSERT_NE(size, nullptr);
  size->SetCaption(u"13");  // not among the items
  ClickAt(At(size->Rect()));
  TQuarnRListBox* lb = ribbon->ListBox();
  ASSERT_NE(lb, nullptr);
  ASSERT_TRUE(lb->Visible());
  EXPECT_EQ(lb->Parent(), &form);
  int64_t bx = 0, by = 0, lx = 0, ly = 0;
  ribbon->WindowOrigin(bx, by);
  lb->WindowOrigin(lx, ly);
  EXPECT_EQ(lx, bx + size->Rect().Left);
  EXPECT_EQ(ly, by + size->Rect().Bottom + 1);
  EXPECT_EQ(lb->ItemIndex(), -1);
  EXPECT_TRUE(size->Checked());
  // Pick "14": a press on its row.
  const int32_t row = lb->Items().IndexOf(u"14");
  ASSERT_GE(row, 0);
  lb->SetTopIndex(row);
  const TRect r = lb->ItemRect(row);
  Sent();
  host.MouseMove(int32_t(lx) + r.Left + 5, int32_t(ly) + r.Top + 2);
  host.Click(int32_t(lx) + r.Left + 5, int32_t(ly) + r.Top + 2);
  host.ProcessEvents();
  EXPECT_EQ(Sent(), "102 d14");
  EXPECT_FALSE(lb->Visible());
  EXPECT_FALSE(size->Checked());
  EXPECT_DOUBLE_EQ(writer->Editor()->FocusDoc()->CaretPos()->GetCHPX()->GetSize(), 14);
  EXPECT_EQ(size->Caption(), u"14");
  // The keys go back to the document: typing goes on there.
  EXPECT_TRUE(writer->Focused());
  // A combo of 100,000 items opens with the caption's row selected, and closes on Esc.
  TStringList many;
  for (int32_t i = 0; i < 100000; ++i) many.Add(IntToStr(i));
  size->SetComboItems(many);
  size->SetCaption(u"99999");
  ClickAt(At(size->Rect()));
  ASSERT_TRUE(lb->Visible());
  EXPECT_EQ(lb->Items().Count(), 100000);
  EXPECT_EQ(lb->ItemIndex(), 99999);
  host.Press(vkEscape);
  host.ProcessEvents();
  EXPECT_FALSE(lb->Visible());
  EXPECT_FALSE(size->Checked());
  EXPECT_TRUE(writer->Focused());
}

// The font buttons show the caret's state: moving into bold text presses Bold, a size chosen
// for the selection shows in the size box.
TEST_F(RibbonTest, TheFontButtonsFollowTheCaret) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  PaintNow();
  writer->SetFocus();
  host.Text("plain bold plain");
  host.PostKey(vkHome);
  for (int i = 0; i < 6; ++i) host.PostKey(vkRight);
  for (int i = 0; i < 4; ++i) host.PostKey(vkRight, ssShift);
  host.ProcessEvents();
  Get<TAction>(u"TQuarnActionFontBold")->Execute();
  host.PostKey(vkEnd);
  host.ProcessEvents();
  PaintNow();
  {
    TQuarnLogDocEditor* doc = writer->Editor()->FocusDoc();
    TQuarnLogPos at(doc->CaretPos()->Para(), 8);
    ASSERT_TRUE(at.GetCHPX()->GetBold());
  }
  auto button = [&](const char16_t* AName) -> TQuarnRibbonButton* {
    for (int32_t g = 0; g < ribbon->SelectedPage()->Groups()->Count(); ++g) {
      TQuarnRibbonButtons* small = ribbon->SelectedPage()->Groups()->Items(g)->SmallButtons();
      for (int32_t i = 0; i < small->Count(); ++i)
        if (small->Items(i)->Name() == AName) return small->Items(i);
    }
    return nullptr;
  };
  TQuarnRibbonButton* bold = button(u"FontBold");
  TQuarnRibbonButton* size = button(u"FontSize");
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(size, nullptr);
  EXPECT_FALSE(bold->Checked());
  host.PostKey(vkHome);
  for (int i = 0; i < 8; ++i) host.PostKey(vkRight);
  host.ProcessEvents();
  PaintNow();
  EXPECT_TRUE(Get<TAction>(u"TQuarnActionFontBold")->Checked());
  EXPECT_TRUE(bold->Checked());
  host.PostKey(vkEnd);
  host.ProcessEvents();
  EXPECT_FALSE(bold->Checked());
  // 18 for the whole line, chosen in the size list.
  host.PostKey(vkHome, ssShift);
  host.ProcessEvents();
  ClickAt(At(size->Rect()));
  TQuarnRListBox* lb = ribbon->ListBox();
  ASSERT_TRUE(lb && lb->Visible());
  const int32_t row = lb->Items().IndexOf(u"18");
  lb->SetTopIndex(row);
  const TRect r = lb->ItemRect(row);
  int64_t lx = 0, ly = 0;
  lb->WindowOrigin(lx, ly);
  host.MouseMove(int32_t(lx) + r.Left + 5, int32_t(ly) + r.Top + 2);
  host.Click(int32_t(lx) + r.Left + 5, int32_t(ly) + r.Top + 2);
  host.ProcessEvents();
  PaintNow();
  EXPECT_EQ(size->Caption(), u"18");
  host.PostKey(vkEnd);
  host.PostKey(vkLeft);
  host.ProcessEvents();
  PaintNow();
  EXPECT_EQ(size->Caption(), u"18");
  // A size typed into the open list applies on Return; the Return's character stays out of the
  // document, and typing goes on there.
  host.PostKey(vkHome, ssShift);
  host.ProcessEvents();
  const int32_t paras = writer->Editor()->MainDoc()->Paras()->Count();
  for (const char* typed : {"13,5", "0", "abc"}) {
    ClickAt(At(size->Rect()));
    ASSERT_TRUE(lb->Visible());
    Sent();
    host.Text(typed);
    host.PostKey(vkReturn);
    host.Text("\r");
    host.ProcessEvents();
    PaintNow();
    EXPECT_FALSE(lb->Visible()) << typed;
    EXPECT_TRUE(writer->Focused()) << typed;
    EXPECT_EQ(writer->Editor()->MainDoc()->Paras()->Count(), paras) << typed;
    // Only a size is applied: "0" and letters are not (the letters never reach the box).
    EXPECT_EQ(Sent(), std::string(typed) == "13,5" ? "102 d13.5" : "") << typed;
  }
  EXPECT_DOUBLE_EQ(writer->Editor()->FocusDoc()->CaretPos()->GetCHPX()->GetSize(), 13.5);
}

// A face name typed into the open face list applies on Return, in the list's spelling where the
// list has it, as typed where not; Backspace takes a character back, blanks alone apply nothing.
TEST_F(RibbonTest, AFaceNameTypedIntoTheFaceListAppliesOnReturn) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  PaintNow();
  writer->SetFocus();
  host.Text("named");
  host.ProcessEvents();
  writer->Editor()->CommandUI(oqcSelectAll);
  PaintNow();
  TQuarnRibbonButton* face = nullptr;
  TQuarnRibbonGroup* font = ribbon->SelectedPage()->Groups()->Items(1);
  for (int32_t i = 0; i < font->SmallButtons()->Count(); ++i)
    if (font->SmallButtons()->Items(i)->Name() == u"FontName") face = font->SmallButtons()->Items(i);
  ASSERT_NE(face, nullptr);
  const int32_t paras = writer->Editor()->MainDoc()->Paras()->Count();
  struct Case {
    const char* Typed;
    const char* Sent;
  };
  const Case cases[] = {{"dejavu sans mono", "91 t:DejaVu Sans Mono"},
                        {"  Face Of My Own ", "91 t:Face Of My Own"},
                        {"DejaVu Serifx\b", "91 t:DejaVu Serif"},
                        {"   ", ""}};
  for (const Case& c : cases) {
    ClickAt(At(face->Rect()));
    TQuarnRListBox* lb = ribbon->ListBox();
    ASSERT_TRUE(lb && lb->Visible()) << c.Typed;
    Sent();
    host.Text(c.Typed);
    host.ProcessEvents();
    if (std::string(c.Typed) == "dejavu sans mono") {
      // The list shows the face the typed text starts.
      ASSERT_GE(lb->ItemIndex(), 0);
      EXPECT_EQ(lb->Items()[lb->ItemIndex()], u"DejaVu Sans Mono");
    }
    host.PostKey(vkReturn);
    host.Text("\r");
    host.ProcessEvents();
    PaintNow();
    EXPECT_FALSE(lb->Visible()) << c.Typed;
    EXPECT_TRUE(writer->Focused()) << c.Typed;
    EXPECT_EQ(writer->Editor()->MainDoc()->Paras()->Count(), paras) << c.Typed;
    EXPECT_EQ(Sent(), c.Sent) << c.Typed;
  }
  EXPECT_EQ(writer->Editor()->FocusDoc()->CaretPos()->GetCHPX()->GetFontName(), u"DejaVu Serif");
  EXPECT_EQ(face->Caption(), u"DejaVu Serif");
}

// Too narrow for a page, the ribbon folds its groups from the right into one button each, whose
// menu runs the group's actions; at 1024 pixels the Home page fits whole.
TEST_F(RibbonTest, NarrowRibbonsFoldGroupsFromTheRight) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  ribbon->SetAlign(alNone);
  PaintNow();
  ribbon->SetBounds(0, 0, 1024, ribbon->Height());
  for (int32_t p = 1; p < ribbon->Pages()->Count(); ++p) {
    ribbon->SetSelectedPageIndex(p);
    PaintNow();
    TQuarnRibbonGroups* groups = ribbon->SelectedPage()->Groups();
    for (int32_t g = 0; g < groups->Count(); ++g) {
      EXPECT_FALSE(groups->Items(g)->Collapsed()) << p << " " << g;
      EXPECT_LE(groups->Items(g)->Rect().Right, 1024) << p << " " << g;
    }
  }
  ribbon->SetSelectedPageIndex(1);
  ribbon->SetBounds(0, 0, 700, ribbon->Height());
  PaintNow();
  TQuarnRibbonGroups* groups = ribbon->SelectedPage()->Groups();
  ASSERT_EQ(groups->Count(), 5);
  EXPECT_FALSE(groups->Items(0)->Collapsed());
  bool folded = false;
  for (int32_t g = 0; g < groups->Count(); ++g) {
    // Folded groups are the last ones.
    if (folded) {
      EXPECT_TRUE(groups->Items(g)->Collapsed()) << g;
    }
    folded = groups->Items(g)->Collapsed();
    EXPECT_LE(groups->Items(g)->Rect().Right, 700) << g;
  }
  TQuarnRibbonGroup* para = groups->Items(2);
  ASSERT_TRUE(para->Collapsed());
  ASSERT_NE(para->Fold(), nullptr);
  std::vector<std::string> captions;
  scripts.push_back([&captions](TControl& AWindow) {
    auto* menu = dynamic_cast<TMenuWindow*>(&AWindow);
    ASSERT_NE(menu, nullptr);
    TMenuItem* center = nullptr;
    for (int32_t i = 0; i < menu->Items()->Count(); ++i) {
      captions.push_back(S(menu->Items()->Items(i)->Caption()));
      if (menu->Items()->Items(i)->Caption() == u"Center") center = menu->Items()->Items(i);
    }
    ASSERT_NE(center, nullptr);
    menu->Close(center);
  });
  Sent();
  ClickAt(At(para->Fold()->Rect()));
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "Bullets");
  EXPECT_EQ(Sent(), std::to_string(int(oqcFormatParaCenter)));
}

TEST_F(RibbonTest, AutomaticInTheColourPickerAppliesColourZero) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  PaintNow();
  TQuarnRibbonButton* color = nullptr;
  TQuarnRibbonGroup* font = ribbon->SelectedPage()->Groups()->Items(1);
  for (int32_t i = 0; i < font->SmallButtons()->Count(); ++i)
    if (font->SmallButtons()->Items(i)->Style() == arbsSplitThemeColors)
      color = font->SmallButtons()->Items(i);
  ASSERT_NE(color, nullptr);
  Get(u"TQuarnActionFontColor")->SetCaption(u"255");
  ClickAt(At(color->SplitButton()->Rect()));
  TQuarnRMultiColorPicker* picker = ribbon->ColorPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->Visible());
  EXPECT_EQ(picker->Parent(), &form);
  int64_t x = 0, y = 0;
  picker->WindowOrigin(x, y);
  Sent();
  host.Click(int32_t(x) + 30, int32_t(y) + 5);  // the automatic band
  host.ProcessEvents();
  EXPECT_EQ(Sent(), "92 u0");
  EXPECT_FALSE(picker->Visible());
}

// A swatch chosen in a theme-colour button's picker sends its colour and ends the picker, which
// gives the keys back to the document; the button keeps its name, and its face applies that colour
// again.
TEST_F(RibbonTest, AColourChosenInThePickerClosesItAndTheFaceReappliesIt) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  PaintNow();
  writer->SetFocus();
  TQuarnRibbonGroup* font = ribbon->SelectedPage()->Groups()->Items(1);
  TQuarnRibbonGroup* para = ribbon->SelectedPage()->Groups()->Items(2);
  for (auto [group, caption, command] : {std::tuple{font, u"Font Color", oqcFormatColor},
                                         std::tuple{para, u"Fill Color", oqcFormatParaColor}}) {
    SCOPED_TRACE(S(caption));
    TQuarnRibbonButton* color = nullptr;
    for (int32_t i = 0; i < group->SmallButtons()->Count(); ++i)
      if (group->SmallButtons()->Items(i)->Style() == arbsSplitThemeColors)
        color = group->SmallButtons()->Items(i);
    ASSERT_NE(color, nullptr);
    ClickAt(At(color->SplitButton()->Rect()));
    TQuarnRMultiColorPicker* picker = ribbon->ColorPicker();
    ASSERT_TRUE(picker && picker->Visible());
    // The shared picker opens on nothing for a button that chose nothing yet: Fill Color does not
    // show the font colour chosen before it.
    EXPECT_EQ(picker->ThemePicker().ExcelColor().ColorType, ui::exctUnassigned);
    EXPECT_EQ(picker->StandardPicker().ExcelColor().ColorType, ui::exctUnassigned);
    int64_t x = 0, y = 0;
    picker->WindowOrigin(x, y);
    Sent();
    host.Click(int32_t(x) + 82, int32_t(y) + 47);  // a swatch of the theme colours' first row
    host.ProcessEvents();
    const uint32_t rgb = Xc12ColorToRGB(picker->SelectedColor(), 0);
    ASSERT_NE(rgb, 0u);
    const std::string sent = std::to_string(int(command)) + " u" + std::to_string(rgb);
    EXPECT_EQ(Sent(), sent);
    EXPECT_FALSE(picker->Visible());
    EXPECT_TRUE(writer->Focused());
    EXPECT_EQ(color->Caption(), caption);
    // The face sends the colour again; typing reaches the document.
    ClickAt(At(color->Rect(), -(color->Rect().Width() / 4)));
    EXPECT_EQ(Sent(), sent);
    const int32_t before = writer->Editor()->MainDoc()->Paras()->Count();
    host.Press(vkReturn);
    host.ProcessEvents();
    EXPECT_EQ(writer->Editor()->MainDoc()->Paras()->Count(), before + 1);
  }
}

// Two popup-action buttons share the list's menu: each drop-down shows its own entries, and a
// click sends its own command.
TEST_F(RibbonTest, EachDropDownShowsItsOwnActionsEntries) {
  TQuarnRibbonGroup* g = NewGroup();
  TQuarnRibbonButton* underline = g->LargeButtons()->Add(u"", -1, Get(u"TQuarnActionFontUnderline"));
  underline->SetStyle(arbsDropDown);
  TQuarnRibbonButton* zoom = g->LargeButtons()->Add(u"", -1, Get(u"TQuarnActionZoom"));
  zoom->SetStyle(arbsDropDown);
  PaintNow();
  std::vector<std::string> firsts;
  auto pick = [&](int32_t AIndex) {
    scripts.push_back([&firsts, AIndex](TControl& AWindow) {
      auto* menu = dynamic_cast<TMenuWindow*>(&AWindow);
      ASSERT_NE(menu, nullptr);
      firsts.push_back(S(menu->Items()->Items(0)->Caption()) + "/" + std::to_string(menu->Items()->Count()));
      menu->Close(menu->Items()->Items(AIndex));
    });
  };
  pick(1);
  ClickAt(At(underline->Rect()));
  pick(1);
  ClickAt(At(zoom->Rect()));
  pick(2);
  ClickAt(At(underline->Rect()));
  ASSERT_EQ(firsts.size(), 3u);
  EXPECT_EQ(firsts[0], "None/18");
  EXPECT_EQ(firsts[1], "25%/6");
  EXPECT_EQ(firsts[2], "None/18");
  EXPECT_EQ(Sent(), "96 i1; 31 d0.5; 96 i2");
  EXPECT_FALSE(underline->Checked());
}

TEST_F(RibbonTest, HugeRibbonsLayOutAndHoverCostsFollowTheSelectedPage) {
  for (int32_t p = 0; p < 1000; ++p) ribbon->Pages()->Add()->SetCaption(p % 2 ? u"" : u"Page");
  TQuarnRibbonGroup* g = ribbon->Pages()->Items(999)->Groups()->Add();
  for (int32_t b = 0; b < 10000; ++b) g->SmallButtons()->Add(b % 7 ? u"B" : u"", -1, nullptr);
  ribbon->SetSelectedPageIndex(999);
  const auto t0 = std::chrono::steady_clock::now();
  PaintNow();
  const auto t1 = std::chrono::steady_clock::now();
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(t1 - t0).count(), 20);
  int32_t found = 0;
  for (int32_t i = 0; i < 50; ++i) {
    const TPoint p = ribbon->ToWindow(10 + i * 5, ribbon->TabHeight() + ribbon->RowHeight() + 5);
    host.MouseMove(p.X, p.Y);
    host.ProcessEvents();
    found += ribbon->CurrItem() != nullptr;
  }
  EXPECT_GT(found, 40);
  ribbon->Pages()->Clear();
  PaintNow();
  EXPECT_EQ(ribbon->CurrItem(), nullptr);
}

TEST_F(RibbonTest, ActionErrorsGoToTheHostsHandlerAndTheRibbonCarriesOn) {
  TQuarnRibbonGroup* g = NewGroup();
  auto* failing = new TAction(&form);
  failing->SetCaption(u"Fail");
  failing->SetOnExecute([](TBasicAction*) -> void { throw std::runtime_error("cannot read the file"); });
  TQuarnRibbonButton* b = g->LargeButtons()->Add(u"", -1, failing);
  PaintNow();
  EXPECT_THROW(ClickAt(At(b->Rect())), std::runtime_error);  // no handler: the caller sees it
  std::string reported;
  ribbon->SetOnActionError([&](const std::exception& AError) { reported = AError.what(); });
  ClickAt(At(b->Rect()));
  EXPECT_EQ(reported, "cannot read the file");
  reported.clear();
  ClickAt(At(b->Rect()));
  EXPECT_EQ(reported, "cannot read the file");
}

TEST_F(RibbonTest, PaintingAFaceWithoutACanvasSaysSo) {
  try {
    QuarnRibbonPaintButtonFace(nullptr, {0, 0, 1, 1}, amsNormal, false);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Canvas is Nil");
  }
}

TEST_F(RibbonTest, FreeingTheActionListWhileItsMenuIsOpenEndsTheMenu) {
  TQuarnRibbonGroup* g = NewGroup();
  TQuarnRibbonButton* zoom = g->LargeButtons()->Add(u"", -1, Get(u"TQuarnActionZoom"));
  zoom->SetStyle(arbsDropDown);
  PaintNow();
  scripts.push_back([this](TControl&) {
    writer->SetQuarnActionList(nullptr);
    ribbon->SetQuarnActions(nullptr);
    delete list;
    list = nullptr;
  });
  ClickAt(At(zoom->Rect()));
  EXPECT_EQ(Sent(), "");
  PaintNow();
}

// Each page of the writer's ribbon, for a person to look at; tests/ui/ribbon/make_goldens.sh
// writes them anew.
TEST_F(RibbonTest, WriterRibbonPagesMatchTheirGoldens) {
  BuildWriterRibbon(*ribbon, *list, nullptr);
  ribbon->SetAlign(alNone);
  PaintNow();  // measures the ribbon (and sets its height)
  ribbon->SetBounds(0, 0, 1000, ribbon->Height());
  const char* names[] = {"home", "insert", "layout", "review", "view"};
  for (int32_t p = 1; p <= 5; ++p) {
    ribbon->SetSelectedPageIndex(p);
    os::Image32 image(1000, ribbon->Height(), 0xFFFFFF);
    os::toolkit::RasterCanvas canvas(image);
    canvas.PushClip({0, 0, 1000, ribbon->Height()});
    ribbon->PaintCanvas(canvas);
    ExpectMatchesGolden(image.ToPixelBuffer(), std::string("../ui/goldens/ribbon_") + names[p - 1] + ".png");
  }
}

}  // namespace
}  // namespace quarn::testing
