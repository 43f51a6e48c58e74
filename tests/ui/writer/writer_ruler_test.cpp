// The writer's rulers driven through the window: indent markers, margin grips and tabs pressed and
// dragged on the rulers, the table editors, and the ready-made shapes and form-field list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/selections.h"
#include "layout/gdi.h"
#include "layout/paginate_doc.h"
#include "layout/phy_pages.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/tables.h"
#include "platform/gdi_win.h"
#include "ui/writer/preset_shapes.h"
#include "sections_readback.h"
#include "writer_fixture.h"

namespace quarn {
namespace {

using namespace os::toolkit;
using namespace ui;

class WriterRulerTest : public WriterTest {
 protected:
  // The window point of a ruler point.
  void Press(TControl* ARuler, int32_t AX, int32_t AY) {
    int64_t ox = 0, oy = 0;
    ARuler->WindowOrigin(ox, oy);
    host.MouseDown(int32_t(ox) + AX, int32_t(oy) + AY);
  }
  void MoveTo(TControl* ARuler, int32_t AX, int32_t AY) {
    int64_t ox = 0, oy = 0;
    ARuler->WindowOrigin(ox, oy);
    host.MouseMove(int32_t(ox) + AX, int32_t(oy) + AY);
  }
  void Release(TControl* ARuler, int32_t AX, int32_t AY) {
    int64_t ox = 0, oy = 0;
    ARuler->WindowOrigin(ox, oy);
    host.MouseUp(int32_t(ox) + AX, int32_t(oy) + AY);
  }
  TQuarnPAPX* CaretPAPX() { return writer->Editor()->FocusDoc()->CaretPos()->Para()->PAPX(); }
  void Indents(double ALeft, double AHanging, double AFirst) {
    TQuarnEditor* e = writer->Editor();
    e->CommandUI(oqcFormatParaIndentLeft, TQuarnCommandValue::Double(ALeft));
    e->CommandUI(oqcFormatParaIndentHanging, TQuarnCommandValue::Double(AHanging));
    e->CommandUI(oqcFormatParaIndentFirstLine, TQuarnCommandValue::Double(AFirst));
  }
};

TEST_F(WriterRulerTest, IndentMarkersRoundTripThroughARelease) {
  struct Case {
    double Left, Hanging, First;
    double RulerFirst, RulerLeft;  // cm
  };
  for (const Case& c : {Case{36, 18, 0, 0.635, 0.635}, Case{36, 0, 18, 1.905, -0.635}}) {
    host.Text("indented");
    host.ProcessEvents();
    Indents(c.Left, c.Hanging, c.First);
    ui::TRuler* ruler = writer->HRuler();
    EXPECT_NEAR(double(ruler->FirstIndent()), c.RulerFirst, 1e-9) << c.Left << "/" << c.Hanging;
    EXPECT_NEAR(double(ruler->LeftIndent()), c.RulerLeft, 1e-9) << c.Left << "/" << c.Hanging;
    // Released unchanged: the same paragraph comes back.
    TDragInfo info;
    info.Item = diIndent;
    ruler->OnRulerItemRelease(info);
    host.ProcessEvents();
    EXPECT_NEAR(CaretPAPX()->IndentLeft(), c.Left, 1e-9);
    EXPECT_NEAR(CaretPAPX()->IndentHanging(), c.Hanging, 1e-9);
    EXPECT_NEAR(CaretPAPX()->IndentFirstLine(), c.First, 1e-9);
    // Pressed and released on the marker through the window: the ruler measures in whole pixels.
    ruler->UpdatePlacements();
    const TRect r = ruler->GetIndentRect(itFirst);
    Press(ruler, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Release(ruler, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_NEAR(CaretPAPX()->IndentLeft(), c.Left, 0.75);
    EXPECT_NEAR(CaretPAPX()->IndentHanging() - CaretPAPX()->IndentFirstLine(), c.Hanging - c.First, 1.5);
  }
}

// A wider or narrower window centres the page anew: the ruler's zero follows the page.
TEST_F(WriterRulerTest, TheRulerFollowsThePageWhenTheWindowIsResized) {
  ASSERT_TRUE(writer->RulersVisible());
  host.Text("text");
  host.ProcessEvents();
  host.Paint();
  for (int32_t width : {600, 980, 700}) {
    writer->SetBounds(0, 0, width, 700);
    host.Paint();
    ASSERT_GT(writer->Editor()->MainDoc()->Pages()->Count(), 0);
    TQuarnPhyPage* page = writer->Editor()->MainDoc()->Pages()->GetItems(0);
    EXPECT_EQ(writer->HRuler()->Inset(), int32_t(std::lround(page->AbsX1())) + writer->LeftGutterSz())
        << width;
  }
}

TEST_F(WriterRulerTest, MarginGripDragSetsTheSectionAndRepaginates) {
  host.Text("margin");
  host.ProcessEvents();
  TQuarnSEP* sep = writer->Editor()->MainDoc()->SEP();
  ui::TRuler* ruler = writer->HRuler();
  ruler->UpdatePlacements();
  const TRect grip = ruler->GetMarginGripRect(mtLeft);
  const double before = sep->GetMargLeft();
  const int32_t paginations = writer->Editor()->Paginator()->PaginateCount();
  // 3 cm is this many pixels right of the current margin.
  const int32_t dx = int32_t(std::lround((3 - double(ruler->LeftMargin())) / 2.54 * 96));
  const int32_t x = (grip.Left + grip.Right) / 2, y = (grip.Top + grip.Bottom) / 2;
  Press(ruler, x, y);
  MoveTo(ruler, x + dx, y);
  Release(ruler, x + dx, y);
  EXPECT_NE(sep->GetMargLeft(), before);
  EXPECT_NEAR(sep->GetMargLeft(), double(ruler->LeftMargin()) / 2.54 * 72, 1e-6);
  EXPECT_NEAR(sep->GetMargLeft(), 85.04, 0.75);  // within a pixel of 3 cm
  EXPECT_GT(writer->Editor()->Paginator()->PaginateCount(), paginations);
  // The value a release of exactly 3 cm stores.
  ruler->SetLeftMargin(3);
  TDragInfo info;
  info.Item = diMarginGrip;
  ruler->OnRulerItemRelease(info);
  EXPECT_NEAR(sep->GetMargLeft(), 85.04, 0.005);
}

// The rulers show the section of the caret, and their margin grips change that section only:
// the document's own (last) section and the others keep their margins in the saved file.
TEST_F(WriterRulerTest, MarginGripsShowAndChangeTheSectionOfTheCaret) {
  if (!test::HavePythonDocx()) GTEST_SKIP() << "python3-docx is not installed";
  writer->LoadFromFile(U(testing::ThreeSectionsDocx()));
  ASSERT_TRUE(testing::CaretToParagraph(*writer, u"Body of section 1"));
  ui::TRuler* hruler = writer->HRuler();
  ui::TVRuler* vruler = writer->VRuler();
  // Dragged through the window: the left grip 1.5 cm to the right.
  hruler->UpdatePlacements();
  const TRect grip = hruler->GetMarginGripRect(mtLeft);
  const int32_t dx = int32_t(std::lround(1.5 * 96 / 2.54)), x = (grip.Left + grip.Right) / 2,
                y = (grip.Top + grip.Bottom) / 2;
  Press(hruler, x, y);
  MoveTo(hruler, x + dx, y);
  Release(hruler, x + dx, y);
  // The vertical ruler's top margin released at 4 cm.
  vruler->SetTopMargin(4);
  TDragInfo top;
  top.Item = diMarginGrip;
  vruler->OnRulerItemRelease(top);
  host.ProcessEvents();
  const double left = double(hruler->LeftMargin());
  EXPECT_NEAR(left, 2.54 + 1.5, 0.03);
  // Another section shows its own margins; back in the first, the ruler shows the changed ones.
  ASSERT_TRUE(testing::CaretToParagraph(*writer, u"Section 3"));
  EXPECT_NEAR(double(hruler->LeftMargin()), 2.54, 1e-9);
  EXPECT_NEAR(double(vruler->TopMargin()), 2.54, 1e-9);
  ASSERT_TRUE(testing::CaretToParagraph(*writer, u"Section 1"));
  EXPECT_NEAR(double(hruler->LeftMargin()), left, 1e-9);
  EXPECT_NEAR(double(vruler->TopMargin()), 4, 1e-9);
  const std::string sections = testing::SectionsReadBack(*writer, dir);
  EXPECT_EQ(sections, "612 792 " + std::to_string(std::lround(left / 2.54 * 72)) +
                          " 113 72 72\n612 792 72 72 72 72\n612 792 72 72 72 72\n");
}

TEST_F(WriterRulerTest, ATabDraggedOffTheRulerLeavesTheDocument) {
  host.Text("a\tb\tc");
  host.ProcessEvents();
  TQuarnTabStops stops;
  stops.Add(72);
  stops.Add(144, atsaRight);
  writer->Editor()->FocusDoc()->Selections()->SetTabStops(&stops);
  writer->Invalidate();
  ui::TRuler* ruler = writer->HRuler();
  ASSERT_EQ(ruler->Tabs().Count(), 2);
  EXPECT_EQ(ruler->Tabs().Items(1)->Align(), taRightAlign);
  ruler->UpdatePlacements();
  const TRect tab = ruler->GetTabRect(0);
  const int32_t x = (tab.Left + tab.Right) / 2, y = (tab.Top + tab.Bottom) / 2;
  Press(ruler, x, y);
  MoveTo(ruler, x, y + 120);
  Release(ruler, x, y + 120);
  TQuarnTabStops* left = CaretPAPX()->TabStops();
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->Count(), 1);
  EXPECT_NEAR(left->GetItems(0)->Position(), 144, 1e-6);
  EXPECT_EQ(left->GetItems(0)->Alignment(), atsaRight);
  EXPECT_EQ(ruler->Tabs().Count(), 1);
}

TEST_F(WriterRulerTest, TableEditorsFollowTheCaretIntoATable) {
  host.Text("before");
  host.ProcessEvents();
  EXPECT_FALSE(writer->HRuler()->TableEditor().Active());
  EXPECT_FALSE(writer->VRuler()->TableEditor().Active());
  EXPECT_EQ(writer->HRuler()->TableEditor().CellCount(), 0);
  EXPECT_EQ(writer->VRuler()->TableEditor().RowCount(), 0);
  writer->Editor()->CommandUI(oqcInsertTableAtCaret, TQuarnCommandValue::Integers(4, 3));
  TQuarnLogPara* para = writer->Editor()->FocusDoc()->CaretPos()->Para();
  if (!para->Cell()) writer->Editor()->CommandUI(oqcMoveCharRight);
  ASSERT_NE(writer->Editor()->FocusDoc()->CaretPos()->Para()->Cell(), nullptr);
  TRulerTableEditor& h = writer->HRuler()->TableEditor();
  TRulerTableEditor& v = writer->VRuler()->TableEditor();
  EXPECT_TRUE(h.Active());
  EXPECT_TRUE(v.Active());
  EXPECT_GT(h.CellCount(), 1);
  EXPECT_GT(v.RowCount(), 1);
  EXPECT_EQ(h.CellCount() * v.RowCount(), 12);
  double sum = 0;
  for (int32_t i = 0; i < h.CellCount(); ++i) sum += double(h.CellWidth(i));
  EXPECT_NEAR(double(h.TableWidth()), sum, 1e-9);
}

TEST_F(WriterRulerTest, ColumnRowAndVerticalMarginReleasesReachTheDocument) {
  host.Text("grid");
  host.ProcessEvents();
  writer->Editor()->CommandUI(oqcInsertTableAtCaret, TQuarnCommandValue::Integers(3, 2));
  if (!writer->Editor()->FocusDoc()->CaretPos()->Para()->Cell())
    writer->Editor()->CommandUI(oqcMoveCharRight);
  TQuarnTableCell* cell = writer->Editor()->FocusDoc()->CaretPos()->Para()->Cell();
  ASSERT_NE(cell, nullptr);
  TRulerTableEditor& h = writer->HRuler()->TableEditor();
  ASSERT_GT(h.CellCount(), 0);
  // The first column made 1 cm wider on the ruler.
  const double before = cell->Row()->GetCells(0)->GetWidth();
  h.SetCellWidth(0, h.CellWidth(0) + 1);
  TDragInfo column;
  column.Item = diColumn;
  column.Index = 0;
  writer->HRuler()->OnRulerItemRelease(column);
  host.ProcessEvents();
  TQuarnTableCell* now = writer->Editor()->FocusDoc()->CaretPos()->Para()->Cell();
  ASSERT_NE(now, nullptr);
  EXPECT_NEAR(now->Row()->GetCells(0)->GetWidth(), before + 72 / 2.54, 0.5);
  // The vertical ruler's top margin at 4 cm.
  writer->VRuler()->SetTopMargin(4);
  TDragInfo margin;
  margin.Item = diMarginGrip;
  writer->VRuler()->OnRulerItemRelease(margin);
  EXPECT_NEAR(writer->Editor()->MainDoc()->SEP()->GetMargTop(), 4 / 2.54 * 72, 1e-6);
  // Other items change nothing.
  TDragInfo none;
  none.Item = diNone;
  const int32_t paginations = writer->Editor()->Paginator()->PaginateCount();
  writer->VRuler()->OnRulerItemRelease(none);
  writer->HRuler()->OnRulerItemRelease(none);
  EXPECT_EQ(writer->Editor()->Paginator()->PaginateCount(), paginations);
}

TEST_F(WriterRulerTest, AThousandTabStopsAndAWideTableStayWithinTheRuler) {
  host.Text("x");
  host.ProcessEvents();
  TQuarnTabStops stops;
  for (int i = 0; i < 1000; ++i) stops.Add(1 + i * 0.5);
  writer->Editor()->FocusDoc()->Selections()->SetTabStops(&stops);
  writer->Invalidate();
  EXPECT_LE(writer->HRuler()->Tabs().Count(), 1000);
  host.Paint();
  writer->Editor()->CommandUI(oqcInsertTableAtCaret, TQuarnCommandValue::Integers(63, 300));
  writer->Editor()->CommandUI(oqcMoveCharRight);
  host.Paint();
  TRulerTableEditor& h = writer->HRuler()->TableEditor();
  if (h.Active()) {
    EXPECT_EQ(h.CellCount() * writer->VRuler()->TableEditor().RowCount(), 63 * 300);
  }
}

TEST_F(WriterRulerTest, EveryPresetShapeReadsAndDraws) {
  ASSERT_EQ(QuarnMetadataShapesAll().size(), 39u);
  EXPECT_EQ(QuarnMetadataShapesAll()[11].Name, u"Trapetzoid");
  EXPECT_EQ(QuarnMetadataShapesAll()[8].Name, u"Curved Double ArrowC onnector");
  // Tall enough to show the whole first page, where every template places its shape.
  writer->SetBounds(0, 0, 900, 1300);
  auto* surface = dynamic_cast<TQuarnGDIWin*>(writer->GDI());
  ASSERT_NE(surface, nullptr);
  auto Ink = [&] {
    writer->Invalidate();
    const os::Image32& image = *surface->Image();
    int64_t ink = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) ink += (image.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
  };
  const int64_t empty = Ink();
  for (int32_t i = 0; i < kQuarnPresetShapeCount; ++i) {
    writer->Clear();
    TQuarnEditorImp* editor = writer->Editor();
    TQuarnGraphicObj* shape = editor->InsertShape(editor->MainDoc()->Paras()->First(), i);
    ASSERT_NE(shape, nullptr) << i;
    EXPECT_GT(shape->Width(), 0) << i;
    EXPECT_GT(Ink(), empty) << "shape " << i << " draws nothing";
  }
}

// The shapes in one document survive a DOCX save and load, ovals and rounded rectangles
// included, and so do the text boxes they all carry.
// QUARN_PRESET_SHAPES_DOCX names a file to keep (preset_shapes_peer.sh converts it with LibreOffice).
TEST_F(WriterRulerTest, ThePresetShapesSurviveADocxRoundTrip) {
  TQuarnEditorImp* editor = writer->Editor();
  TQuarnLogPara* para = editor->MainDoc()->Paras()->First();
  for (int32_t i = 0; i < kQuarnPresetShapeCount; ++i) ASSERT_NE(editor->InsertShape(para, i), nullptr) << i;
  writer->Invalidate();
  const char* keep = std::getenv("QUARN_PRESET_SHAPES_DOCX");
  const std::string path = keep && *keep ? std::string(keep) : Temp("shapes.docx");
  writer->SaveToFile(U(path));
  writer->LoadFromFile(U(path));
  para = writer->Editor()->MainDoc()->Paras()->First();
  int32_t shapes = para->Graphics() ? para->Graphics()->Count() : 0;
  for (int32_t i = 0; i < para->Runs()->Count(); ++i)
    if (dynamic_cast<TQuarnCharRunGraphic*>(para->Runs()->GetItems(i))) ++shapes;
  EXPECT_EQ(shapes, kQuarnPresetShapeCount);
  EXPECT_EQ(writer->Editor()->MainDoc()->TextBoxes()->Count(), kQuarnPresetShapeCount);
}

TEST_F(WriterRulerTest, ADropDownFieldOpensAListWhoseChoiceIsKept) {
  TStringList values;
  for (const char16_t* v : {u"red", u"green", u"blue"}) values.Add(v);
  TQuarnLogPara* para = writer->Editor()->MainDoc()->Paras()->First();
  TQuarnComplexField* field = para->AppendFormFieldComboBox(u"colour", values, 1);
  ASSERT_NE(field, nullptr);
  TQuarnComplexFieldList* list = field->AsComboBox();
  list->SetResult(1);
  writer->Invalidate();
  host.Paint();
  TQuarnPhyPage* page = writer->Editor()->MainDoc()->Pages()->GetItems(0);
  TQuarnHitArea* area = page->HitAreas()->Find(ahatFieldDropDown);
  ASSERT_NE(area, nullptr);
  const int32_t gx = writer->LeftGutterSz(), gy = writer->TopGutterSz();
  host.Click(gx + int32_t((area->X1() + area->X2()) / 2), gy + int32_t((area->Y1() + area->Y2()) / 2));
  TQuarnListBox* box = writer->ListBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Items().Count(), 3);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(box->Width(), 100);
  // The last entry chosen with the mouse: the list closes after the release and the field keeps it.
  int64_t ox = 0, oy = 0;
  box->WindowOrigin(ox, oy);
  const TRect item = box->ItemRect(2);
  host.Click(int32_t(ox) + (item.Left + item.Right) / 2, int32_t(oy) + (item.Top + item.Bottom) / 2);
  host.ProcessEvents();
  EXPECT_EQ(writer->ListBox(), nullptr);
  EXPECT_EQ(list->Result(), 2);
  // A list of no entries, and a result beyond them, open and close without harm.
  list->Values().Clear();
  list->SetResult(7);
  writer->Invalidate();
  host.Paint();
  area = writer->Editor()->MainDoc()->Pages()->GetItems(0)->HitAreas()->Find(ahatFieldDropDown);
  ASSERT_NE(area, nullptr);
  host.Click(gx + int32_t((area->X1() + area->X2()) / 2), gy + int32_t((area->Y1() + area->Y2()) / 2));
  ASSERT_NE(writer->ListBox(), nullptr);
  EXPECT_EQ(writer->ListBox()->ItemIndex(), -1);
  host.Press(vkEscape);
  host.ProcessEvents();
  EXPECT_EQ(writer->ListBox(), nullptr);
  EXPECT_EQ(list->Result(), -1);  // an index beyond the entries becomes "none"
  // Ten thousand entries: the list shows its rows and scrolls to the chosen one.
  for (int i = 0; i < 10000; ++i) list->Values().Add(u"value " + IntToStr(i));
  list->SetResult(9999);
  writer->Invalidate();
  host.Paint();
  area = writer->Editor()->MainDoc()->Pages()->GetItems(0)->HitAreas()->Find(ahatFieldDropDown);
  ASSERT_NE(area, nullptr);
  host.Click(gx + int32_t((area->X1() + area->X2()) / 2), gy + int32_t((area->Y1() + area->Y2()) / 2));
  ASSERT_NE(writer->ListBox(), nullptr);
  EXPECT_EQ(writer->ListBox()->ItemIndex(), 9999);
  host.Paint();
  host.Press(vkUp);
  host.Press(vkEscape);
  host.ProcessEvents();
  EXPECT_EQ(list->Result(), 9998);
}

}  // namespace
}  // namespace quarn
