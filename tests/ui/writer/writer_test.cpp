// The writer control on the headless host, driven through the window's input events: typing and
// its buffer, unmapped keys, counters per keystroke, the scroll range, the wheel, auto-scroll on
// the manual clock, emoticons, files, the drop-down list of a form field, design mode, odd sizes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <unistd.h>

#include "base/string_list.h"
#include "components/control_vcl.h"
#include "editor/log_editor.h"
#include "editor/mouse_responder.h"
#include "editor/row_editor.h"
#include "editor/selections.h"
#include "layout/gdi.h"
#include "layout/paginate_doc.h"
#include "model/graphics/graphics.h"
#include "layout/phy_pages.h"
#include "model/core/sys_options.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/events/event_loop.h"
#include "support/test_data.h"
#include "os/toolkit/headless_host.h"
#include "platform/gdi_win.h"
#include "support/docx_package.h"
#include "ui/writer/actions_base.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"
#include "writer_fixture.h"

namespace quarn {
namespace {

using namespace os::toolkit;

TEST_F(WriterTest, FreshControlHasStylesRulersAndAnEmptyBuffer) {
  TQuarnStyles* styles = writer->Editor()->MainDoc()->Styles();
  for (const char* name : {"Normal", "heading 1", "heading 2", "heading 3", "Table Grid", "Hyperlink",
                           "footnote text", "footnote reference", "endnote text", "endnote reference"}) {
    bool found = false;
    for (TQuarnStyleType type : {astPara, astCharRun, astTable})
      found |= styles->FindByName(U(name), type) != nullptr;
    EXPECT_TRUE(found) << name;
  }
  EXPECT_TRUE(writer->RulersVisible());
  EXPECT_EQ(writer->TopGutterSz(), writer->HRuler()->Height());
  EXPECT_EQ(writer->LeftGutterSz(), writer->VRuler()->Width());
  EXPECT_EQ(writer->LastCharBuf(), UString(10, u' '));
  writer->SetComponentVersion(u"9.9");
  EXPECT_EQ(writer->ComponentVersion(), u"2.00.53/1.03.18");
  EXPECT_EQ(writer->GetFilename(), u"");
}

TEST_F(WriterTest, TypingFillsTheBufferAndBackspaceShiftsItBack) {
  host.Text("abc");
  host.ProcessEvents();
  EXPECT_EQ(writer->LastCharBuf(), u"       abc");
  EXPECT_EQ(Text(), u"abc");
  host.Press(vkBack);
  EXPECT_EQ(writer->LastCharBuf(), u"        ab");
  EXPECT_EQ(Text(), u"ab");
  host.Press(vkReturn);
  host.Text("c");
  host.ProcessEvents();
  EXPECT_EQ(writer->Editor()->MainDoc()->Paras()->Count(), 2);
}

TEST_F(WriterTest, UnmappedKeysAreNotConsumed) {
  EXPECT_FALSE(writer->DoKeyDown(vkF12, 0));
  EXPECT_FALSE(writer->DoKeyDown('Q', ssCtrl | ssAlt));
  EXPECT_FALSE(writer->DoKeyDown(-5, 0));
  EXPECT_FALSE(writer->DoKeyDown(0x7FFFFFFF, 0));
  EXPECT_TRUE(writer->DoKeyDown(vkLeft, 0));
  host.Press(vkF12);
  EXPECT_EQ(Text(), u"");
}

TEST_F(WriterTest, AKeystrokePaginatesAndPaintsOnceAndTheWindowOnlyCopies) {
  host.Text("hello");
  host.ProcessEvents();
  host.Paint();
  const int32_t paginations = writer->Editor()->Paginator()->PaginateCount();
  const int64_t paints = writer->PaintCount();
  host.Char(u'x');
  host.Paint();
  EXPECT_EQ(writer->Editor()->Paginator()->PaginateCount() - paginations, 1);
  EXPECT_EQ(writer->PaintCount() - paints, 1);
  // A window paint with nothing new copies the surface and paints no page.
  host.Paint();
  EXPECT_EQ(writer->PaintCount() - paints, 1);
}

// "Replace all" tells its end from inside a command: the writer (with a host listening) must not
// paint the rows laid out before the replacements; the next update shows the new text.
TEST_F(WriterTest, ReplaceAllDoneFromInsideACommandPaintsNoStaleRows) {
  int told = 0;
  writer->SetOnExternalCommand(
      [&](void*, TQuarnCommand ACmd, bool&) { told += ACmd == oqcExternalReplaceAllDone; });
  std::string text;
  for (int i = 0; i < 40; ++i) text += "one two one three one ";
  host.Text(text);
  host.ProcessEvents();
  host.Paint();
  TQuarnEditor* e = writer->Editor();
  TQuarnFindReplaceText* find = e->FocusDoc()->FindReplace();
  find->BeginReplaceUI(u"one", u"a much longer replacement");
  EXPECT_EQ(find->ReplaceAll(), 120);
  find->EndFind();
  e->CommandUI(oqcExternalReplaceAllDone);
  host.Paint();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Text().substr(0, 30), u"a much longer replacement two ");
}

TEST_F(WriterTest, ScrollMaximumOfThreePagesInASixHundredPixelArea) {
  TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
  writer->SetBounds(0, 0, 800, 600 + writer->TopGutterSz() + writer->GetHorizScroll()->Height());
  FillPages(3, [doc] {
    // 1123 pixels at 96 per inch.
    doc->SEP()->SetPageHeight(1123 * 72.0 / 96);
    doc->DOP()->SetInterpageSpace(10);
  });
  ASSERT_EQ(doc->Pages()->Count(), 3);
  ASSERT_DOUBLE_EQ(writer->ScrArea()->Y2() - writer->ScrArea()->Y1(), 600);
  writer->CalcScrollMax();
  EXPECT_EQ(writer->VScroll()->GetMax(), 2822);
  EXPECT_EQ(writer->VScroll()->GetLargeChange(), 600);
}

TEST_F(WriterTest, WheelMovesByTwentyFivePixelsPerLineWithinTheRange) {
  FillPages(3);
  writer->CalcScrollMax();
  const int32_t max = writer->VScroll()->GetMax();
  ASSERT_GT(max, 200);
  host.Wheel(-120, 300, 300);
  EXPECT_EQ(writer->VScroll()->GetPosition(), 25);
  host.Wheel(-360, 300, 300);
  EXPECT_EQ(writer->VScroll()->GetPosition(), 100);
  host.Wheel(INT32_MIN, 300, 300);
  EXPECT_EQ(writer->VScroll()->GetPosition(), max);
  host.Wheel(INT32_MAX, 300, 300);
  EXPECT_EQ(writer->VScroll()->GetPosition(), 0);
  // Scrolling neither paginates nor paints more than the screen once per step.
  const int32_t paginations = writer->Editor()->Paginator()->PaginateCount();
  const int64_t paints = writer->PaintCount();
  host.Wheel(-120, 300, 300);
  host.Paint();
  EXPECT_EQ(writer->Editor()->Paginator()->PaginateCount(), paginations);
  EXPECT_EQ(writer->PaintCount() - paints, 1);
}

TEST_F(WriterTest, DraggingBelowTheAreaAutoScrollsOnTheTimerUntilRelease) {
  FillPages(3);
  const TQuarnArea& s = *writer->ScrArea();
  const int32_t gx = writer->LeftGutterSz(), gy = writer->TopGutterSz();
  host.MouseDown(gx + 150, gy + 100);
  const int32_t belowY = int32_t(s.Y2()) + 40;
  host.MouseMove(gx + 150, gy + belowY);
  EXPECT_TRUE(writer->HasScrollTimer());
  EXPECT_EQ(writer->VScroll()->GetPosition(), 0);
  os::DefaultEventLoop().Advance(100);
  // A quarter of the distance below the area's bottom per tick.
  EXPECT_EQ(writer->VScroll()->GetPosition(), int32_t(std::nearbyint((belowY - s.Y2()) / 4)));
  EXPECT_TRUE(writer->Editor()->MainDoc()->Selections()->HasSelection());
  os::DefaultEventLoop().Advance(100);
  EXPECT_EQ(writer->VScroll()->GetPosition(), 2 * int32_t(std::nearbyint((belowY - s.Y2()) / 4)));
  host.MouseUp(gx + 150, gy + belowY);
  EXPECT_FALSE(writer->HasScrollTimer());
  const int32_t pos = writer->VScroll()->GetPosition();
  os::DefaultEventLoop().Advance(500);
  EXPECT_EQ(writer->VScroll()->GetPosition(), pos);
}

TEST_F(WriterTest, DraggingBesideTheAreaSelectsToTheRowWithoutScrolling) {
  // Narrower than the page, so the area's right edge lies on the text.
  writer->SetBounds(0, 0, 600, 700);
  FillPages(3);
  const TQuarnArea& s = *writer->ScrArea();
  const int32_t gx = writer->LeftGutterSz(), gy = writer->TopGutterSz();
  host.MouseDown(gx + 150, gy + 100);
  // Over the vertical scroll bar, level with the text: no timer, no scroll, a selection to that row.
  const int32_t besideX = int32_t(s.X2()) + 5;
  host.MouseMove(gx + besideX, gy + 300);
  EXPECT_FALSE(writer->HasScrollTimer());
  os::DefaultEventLoop().Advance(300);
  EXPECT_EQ(writer->VScroll()->GetPosition(), 0);
  TQuarnSelections* sels = writer->Editor()->MainDoc()->Selections();
  ASSERT_TRUE(sels->HasSelection());
  // The selection ends on the row at y 300, not below the area.
  const TCaret& caret = writer->Caret();
  EXPECT_LE(caret.Y() - gy, 300);
  EXPECT_GT(caret.Y() + caret.Height() - gy, 300 - 1);
  host.MouseUp(gx + besideX, gy + 300);
}

TEST_F(WriterTest, EmoticonsWithoutReplacementLeaveTheTypedTextAlone) {
  writer->AddEmoticon(u":)", 3);
  host.Text("ab:)");
  host.ProcessEvents();
  EXPECT_EQ(Text(), u"ab:)");
}

TEST_F(WriterTest, AnEmoticonWithAReplacementSwapsItsCharactersInOneUndoStep) {
  writer->EmoticonsList().AddObject(u":-)", reinterpret_cast<void*>(intptr_t(0x263A)));
  host.Text("ab:-)");
  host.ProcessEvents();
  EXPECT_EQ(Text(), u"ab\u263A");
  EXPECT_EQ(writer->LastCharBuf(), u"         \u263A");
  // One step takes the whole substitution back: no state with both the emoticon's characters
  // and its replacement, or with the replacement alone, is left.
  host.Press('Z', ssCtrl);
  EXPECT_EQ(Text().find(u'\u263A'), UString::npos);
}

TEST_F(WriterTest, TenThousandEmoticonsAreCheckedPerCharacter) {
  for (int i = 0; i < 10000; ++i) writer->AddEmoticon(u"<" + IntToStr(i) + u">", i);
  writer->EmoticonsList().AddObject(u"(c)", reinterpret_cast<void*>(intptr_t(0xA9)));
  host.Text("x(c)<9999>");
  host.ProcessEvents();
  EXPECT_EQ(Text(), u"x\u00A9<9999>");
}

TEST_F(WriterTest, FileNameRules) {
  const std::string path = Temp("names.txt");
  std::ofstream(path) << "first line\n";
  writer->LoadFromFile(U(path));
  EXPECT_EQ(writer->GetFilename(), U(path));
  EXPECT_EQ(Text(), u"first line");
  TStringList lines;
  lines.Add(u"<p>from strings</p>");
  writer->LoadFromStrings(lines);
  EXPECT_EQ(writer->GetFilename(), U(path));
  writer->LoadFromFile(U(path));
  EXPECT_EQ(writer->GetFilename(), U(path));
  const std::string other = Temp("other.txt");
  writer->SaveToFile(U(other));
  EXPECT_EQ(writer->GetFilename(), U(path));
  EXPECT_TRUE(std::filesystem::exists(other));
}

// The pages of a document of several sections point at the sections its paragraphs hold: a new
// document or another file replaces them without reading the freed ones.
TEST_F(WriterTest, ADocumentOfSectionsGivesWayToANewOneOrAnotherFile) {
  const std::string text = Temp("plain.txt");
  std::ofstream(text) << "plain\n";
  const UString sections = U(TestDataPath("ui/three_sections.docx"));
  for (const std::function<void()>& next : std::initializer_list<std::function<void()>>{
           [&] { writer->Clear(); }, [&] { writer->LoadFromFile(U(text)); },
           [&] { writer->LoadFromFile(sections); }}) {
    writer->LoadFromFile(sections);
    host.Paint();
    ASSERT_GE(writer->Editor()->MainDoc()->Pages()->Count(), 3);
    next();
    host.Paint();
    EXPECT_GE(writer->Editor()->MainDoc()->Pages()->Count(), 1);
  }
}

TEST_F(WriterTest, AFailedLoadForgetsTheFileNameSoNoSaveOverwritesIt) {
  const std::string good = Temp("keep.txt");
  std::ofstream(good) << "precious\n";
  writer->LoadFromFile(U(good));
  const std::string bad = Temp("broken.docx");
  std::ofstream(bad) << "not a package at all";
  const std::string folder = Temp("folder.txt");
  std::filesystem::create_directories(folder);
  const std::string empty = Temp("empty.docx");
  std::ofstream(empty).flush();
  for (const std::string& name : {bad, folder, empty, Temp("missing.rtf"), Temp("unknown.xyz")}) {
    EXPECT_ANY_THROW(writer->LoadFromFile(U(name))) << name;
    EXPECT_EQ(writer->GetFilename(), u"") << name;
    EXPECT_EQ(writer->Editor()->Filename(), u"") << name;
  }
  std::ifstream in(good);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "precious\n");
}

TEST_F(WriterTest, ASaveThatCannotWriteRaisesAndLeavesTheFileAlone) {
  host.Text("new");
  host.ProcessEvents();
  auto content = [](const std::string& APath) {
    std::ifstream in(APath);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // A file without any write permission is refused for every user, root included.
  const std::string target = Temp("doc.txt");
  std::ofstream(target) << "old\n";
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  EXPECT_ANY_THROW(writer->SaveToFile(U(target)));
  EXPECT_EQ(content(target), "old\n");
  std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  // A folder the user may not write to (root may).
  const std::string dir = Temp("locked");
  std::filesystem::create_directories(dir);
  const std::string locked = dir + "/doc.txt";
  std::ofstream(locked) << "old\n";
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::geteuid() != 0) {
    EXPECT_ANY_THROW(writer->SaveToFile(U(locked)));
    EXPECT_EQ(content(locked), "old\n");
  }
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

TEST_F(WriterTest, DesignModePaintsThePlaceholderAndIgnoresInput) {
  TControl designer(nullptr);
  designer.SetDesignMode(true);
  auto* w = new TQuarnWriter(&designer);
  w->SetParent(&form);
  w->SetBounds(0, 0, 300, 200);
  EXPECT_EQ(w->Editor(), nullptr);
  EXPECT_FALSE(w->RulersVisible());
  w->SetFocus();
  host.Text("abc");
  host.ProcessEvents();
  EXPECT_FALSE(w->DoKeyDown(vkLeft, 0));
  os::Image32& image = host.Paint();
  // A white placeholder framed in black.
  EXPECT_EQ(image.Pixel(0, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(image.Pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  w->SetParent(nullptr);
}

TEST_F(WriterTest, ZeroAndHugeWindowsKeepTheLastScreenWidth) {
  TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
  const double width = doc->DOP()->ScreenWidth();
  ASSERT_GT(width, 0);
  writer->SetBounds(0, 0, 0, 0);
  EXPECT_EQ(doc->DOP()->ScreenWidth(), width);
  host.Text("a");
  host.ProcessEvents();
  host.Paint();
  EXPECT_ANY_THROW(writer->SetBounds(0, 0, kMaxCoord, kMaxCoord));
  writer->SetBounds(0, 0, 640, 480);
  EXPECT_GT(doc->DOP()->ScreenWidth(), 0);
  host.Paint();
}

TEST_F(WriterTest, RulersHiddenGiveTheirRoomToTheText) {
  const double w = writer->ScrArea()->X2(), h = writer->ScrArea()->Y2();
  const int32_t rw = writer->VRuler()->Width(), rh = writer->HRuler()->Height();
  writer->SetRulersVisible(false);
  EXPECT_EQ(writer->TopGutterSz(), 0);
  EXPECT_EQ(writer->LeftGutterSz(), 0);
  EXPECT_DOUBLE_EQ(writer->ScrArea()->X2(), w + rw);
  EXPECT_DOUBLE_EQ(writer->ScrArea()->Y2(), h + rh);
  host.Text("x");
  host.ProcessEvents();
  writer->SetRulersVisible(true);
  EXPECT_EQ(writer->TopGutterSz(), rh);
}

TEST_F(WriterTest, ZoomFollowsTheRulersWithinTheirRange) {
  struct Case {
    double Zoom;
    int32_t Percent;
  };
  for (const Case& c : std::initializer_list<Case>{{2.0, 200},
                                                   {0.5, 50},
                                                   {0, 10},
                                                   {-3, 10},
                                                   {std::numeric_limits<double>::quiet_NaN(), 100},
                                                   {1e9, 800}}) {
    writer->Editor()->CommandUI(oqcControlZoom, TQuarnCommandValue::Double(c.Zoom));
    writer->SetupRuler();
    EXPECT_EQ(writer->HRuler()->Zoom(), c.Percent) << c.Zoom;
    EXPECT_EQ(writer->VRuler()->Zoom(), c.Percent) << c.Zoom;
    EXPECT_EQ(writer->HRuler()->ScreenRes(), 96) << c.Zoom;
  }
}

// Ctrl with the wheel zooms in steps of 10 % (and never scrolls); a zoom keeps the caret where it
// stood on the screen, as the view would otherwise show another part of the document.
TEST_F(WriterTest, CtrlWheelZoomsAndAZoomKeepsTheCaretInPlace) {
  FillPages(8);
  TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
  TQuarnLogPara* target = doc->Paras()->GetParas(doc->Paras()->Count() * 5 / 8);
  writer->Editor()->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(target, 1)));
  host.ProcessEvents();
  auto caretY = [&] {
    TQuarnPhyPage* page = doc->GetCaretPage();
    return page ? page->AbsCY1() + writer->Editor()->CaretRow()->CaretY() : -1e9;
  };
  const double before = caretY();
  const int32_t scrolled = writer->VScroll()->GetPosition();
  ASSERT_GT(scrolled, 0);
  host.Wheel(-120, 300, 300, os::toolkit::ssCtrl);  // towards the user: smaller
  host.ProcessEvents();
  writer->SetupRuler();
  EXPECT_EQ(writer->HRuler()->Zoom(), 90);
  EXPECT_NEAR(caretY(), before, 2);
  host.Wheel(240, 300, 300, os::toolkit::ssCtrl);
  host.ProcessEvents();
  writer->SetupRuler();
  EXPECT_EQ(writer->HRuler()->Zoom(), 110);
  EXPECT_NEAR(caretY(), before, 2);
  for (const double zoom : {0.5, 0.25, 2.0, 1.0}) {
    SCOPED_TRACE(zoom);
    writer->Editor()->CommandUI(oqcControlZoom, TQuarnCommandValue::Double(zoom));
    host.ProcessEvents();
    EXPECT_NEAR(caretY(), before, 2);
  }
  // Without Ctrl the wheel scrolls at the same zoom.
  const int32_t at = writer->VScroll()->GetPosition();
  host.Wheel(-120, 300, 300);
  EXPECT_EQ(writer->VScroll()->GetPosition(), at + 25);
  writer->SetupRuler();
  EXPECT_EQ(writer->HRuler()->Zoom(), 100);
}

class ProbeList : public TQuarnActionListBase {
 public:
  using TQuarnActionListBase::TQuarnActionListBase;
  void SetQuarnWriter(void* AWriter) override { Writer = AWriter; }
  void* Writer = nullptr;
};

TEST_F(WriterTest, TheActionListIsHandedTheControlAndForgottenWhenFreed) {
  auto* list = new ProbeList(nullptr);
  writer->SetQuarnActionList(list);
  EXPECT_EQ(list->Writer, writer);
  EXPECT_EQ(writer->QuarnActionList(), list);
  delete list;
  EXPECT_EQ(writer->QuarnActionList(), nullptr);
}

TEST_F(WriterTest, OptionsGiveTheRulersTheirUnit) {
  struct Case {
    TQuarnSysOptDistUnit Unit;
    ui::TRulerUnits Ruler;
  };
  for (const Case& c : {Case{asoduPoints, ui::ruPoints}, Case{asoduInches, ui::ruInches},
                        Case{asoduMillimeters, ui::ruMillimeters}, Case{asoduPicas, ui::ruPicas},
                        Case{asoduCentimeters, ui::ruCentimeters}}) {
    writer->SysOptions()->SetUnits(c.Unit);
    writer->UpdateOptions();
    EXPECT_EQ(writer->HRuler()->UnitsDisplay(), c.Ruler);
    EXPECT_EQ(writer->VRuler()->UnitsDisplay(), c.Ruler);
  }
}

TEST_F(WriterTest, TheCaretShowsWithTheFocusAndNotOverASelection) {
  host.Text("some words");
  host.ProcessEvents();
  EXPECT_TRUE(writer->Caret().Shown());
  host.Press(vkLeft, ssShift);
  EXPECT_FALSE(writer->Caret().Shown());
  host.Press(vkRight);
  EXPECT_TRUE(writer->Caret().Shown());
  TControl other(&form);
  other.SetParent(&form);
  other.SetBounds(0, 750, 10, 10);
  other.SetFocus();
  EXPECT_FALSE(writer->Caret().Shown());
  writer->SetFocus();
  EXPECT_TRUE(writer->Caret().Shown());
}

TEST_F(WriterTest, APresetShapeNumberGivesItsShapeAndOthersNothing) {
  TQuarnEditorImp* editor = writer->Editor();
  TQuarnLogPara* para = editor->MainDoc()->Paras()->First();
  TQuarnGraphicObj* arrow = editor->InsertShape(para, 1);
  ASSERT_NE(arrow, nullptr);
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(arrow);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->StartArrow(), nullptr);
  ASSERT_NE(shape->EndArrow(), nullptr);
  EXPECT_EQ(shape->EndArrow()->Head(), agahBlock);
  EXPECT_EQ(editor->InsertShape(para, 39), nullptr);
  EXPECT_EQ(editor->InsertShape(para, -1), nullptr);
  EXPECT_EQ(editor->InsertShape(para, INT32_MAX), nullptr);
}

}  // namespace
}  // namespace quarn
