// The graphic editor on the test surface: frames and grips of a picture, aspect-keeping and
// centred resizing, crops, rotation snapping, adjust handles, and both ways of committing a
// gesture (the document's graphic commands for an inline picture, directly for a floating one).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "editor/graphic_editor.h"
#include "editor/keys.h"
#include "editor/log_editor.h"
#include "layout/test_gdi.h"
#include "model/core/parameters.h"
#include "model/core/quarn_errors.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"
#include "model/text/log_para.h"
#include "model/text/log_selection.h"

namespace quarn {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class GraphicEditor : public ::testing::Test {
 protected:
  // A picture of AW x AH points at pixel (100, 100), in line with the text and selected in the
  // document, or floating in front of the text in the caret's paragraph.
  TQuarnGraphicPicture* Picture(double AW, double AH, bool AFloating = false) {
    auto* g = new TQuarnGraphicPicture(nullptr);
    g->SetWidth(AW);
    g->SetHeight(AH);
    // Where the surface would have drawn it.
    g->SetPixAbsX(100);
    g->SetPixAbsY(100);
    g->SetPixRotWidth(gdi.PtToPixXF(g->RotWidth()));
    g->SetPixRotHeight(gdi.PtToPixYF(g->RotHeight()));
    TQuarnLogPara* p = doc->AppendPara();
    if (AFloating) {
      g->SetWrap(agowInFront);
      p->AddGraphic(g);
      doc->CaretPos()->Assign(p, 1);
    } else {
      g->SetWrap(agowInLine);
      p->AppendCharRun(new TQuarnCharRunGraphic(p->Runs(), g));
      doc->ClearSelection();
      static_cast<TQuarnLogSelections*>(doc->Selections())->Add(p, 1, p, 2);
    }
    return g;
  }
  void Open(TQuarnGraphicObj* AGraphic) {
    ed = std::make_unique<TQuarnGraphicEditor>(doc.get(), &gdi, AGraphic, true);
    ed->CalcRealGrips();
  }
  // Presses on the grip of AHit (the first such grip of AStyle), drags to (AX, AY) and releases.
  const TQuarnGraphicGrip& GripOf(TQuarnGrGripHit AHit, TQuarnGrGripStyle AStyle = aggsSquare) {
    for (const TQuarnGraphicGrip& g : ed->Grips())
      if (g.Hit == AHit && (g.Style == aggsCrop) == (AStyle == aggsCrop)) return g;
    ADD_FAILURE() << "no grip";
    return ed->Grips().front();
  }
  void Drag(TQuarnGrGripHit AHit, double AX, double AY, uint16_t AShift = 0, bool ARelease = true,
            TQuarnGrGripStyle AStyle = aggsSquare) {
    const TQuarnGraphicGrip g = GripOf(AHit, AStyle);
    ASSERT_TRUE(ed->MouseDown(QuarnSsLeft | AShift, g.RX, g.RY));
    ASSERT_NE(ed->CurrGrip(), nullptr);
    ASSERT_EQ(ed->CurrGrip()->Hit, AHit);
    ed->MouseMove(QuarnSsLeft | AShift, AX, AY);
    if (ARelease) ed->MouseUp(QuarnSsLeft | AShift, AX, AY);
  }
  std::vector<int32_t> Frame() const {
    const TQuarnGrEditCoords* c = ed->Coords();
    return {c->FX1, c->FY1, c->FX2, c->FY2};
  }

  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnGDITest gdi{72};
  std::unique_ptr<TQuarnGraphicEditor> ed;
};

TEST_F(GraphicEditor, FramesAndGripsOfAPicture) {
  TQuarnGraphicPicture* g = Picture(60, 30);
  Open(g);
  EXPECT_EQ(g->State(), agosSelected);
  EXPECT_EQ(Frame(), (std::vector<int32_t>{100, 100, 160, 130}));
  EXPECT_DOUBLE_EQ(ed->OrigCoords()->FAspect, 2);
  ASSERT_EQ(ed->Grips().size(), 13u);
  struct Case {
    TQuarnGrGripHit hit;
    bool crop;
    int32_t rx, ry;
    int32_t cursor;
  } cases[] = {
      {aghRotate, false, 130, 70, QuarnCursorRotate}, {aghNW, false, 100, 100, QuarnCursorSizeNWSE},
      {aghN, false, 130, 100, QuarnCursorSizeNS},     {aghNE, false, 160, 100, QuarnCursorSizeNESW},
      {aghE, false, 160, 115, QuarnCursorSizeWE},     {aghSE, false, 160, 130, QuarnCursorSizeNWSE},
      {aghSW, false, 100, 130, QuarnCursorSizeNESW},  {aghE, true, 145, 115, QuarnCursorSizeWE},
  };
  for (const Case& c : cases) {
    const TQuarnGraphicGrip& grip = GripOf(c.hit, c.crop ? aggsCrop : aggsSquare);
    EXPECT_EQ(grip.RX, c.rx) << int(c.hit);
    EXPECT_EQ(grip.RY, c.ry) << int(c.hit);
    ed->MouseMove(0, c.rx, c.ry);
    EXPECT_EQ(ed->Cursor(), c.cursor) << int(c.hit);
  }
  ed->MouseMove(0, 400, 400);
  EXPECT_EQ(ed->Cursor(), QuarnCursorArrow);
  // Turned a quarter, the top grip stands left of the centre.
  TQuarnGrEditCoords* c = const_cast<TQuarnGrEditCoords*>(ed->Coords());
  c->FAngle = kPi / 2;
  ed->CalcRealGrips();
  EXPECT_EQ(GripOf(aghN).RX, 100 + 30 - 15);
  EXPECT_EQ(GripOf(aghN).RY, 115);
  ed.reset();
  EXPECT_EQ(g->State(), agosNormal);
}

TEST_F(GraphicEditor, ResizingKeepsTheAspectOrSizesAboutTheCentre) {
  Open(Picture(60, 30));
  // The south-east corner to 100 px right of and 10 px below the top-left corner.
  Drag(aghSE, 200, 110, 0, false);
  EXPECT_EQ(Frame(), (std::vector<int32_t>{100, 100, 200, 150}));
  ed->MouseUp(QuarnSsLeft, 200, 110);
  // Ctrl on the east grip: both sides move.
  Open(Picture(60, 30));
  Drag(aghE, 170, 115, QuarnSsCtrl, false);
  EXPECT_EQ(Frame(), (std::vector<int32_t>{90, 100, 170, 130}));
  // Corners dragged past the opposite corner turn the frame over.
  Open(Picture(60, 30));
  Drag(aghSE, 40, 70, 0, false);
  EXPECT_TRUE(ed->FlipX());
  EXPECT_TRUE(ed->FlipY());
  // Within 5 px of an edge of the start frame the mouse snaps to it.
  Open(Picture(60, 30));
  Drag(aghE, 163, 115, 0, false);
  EXPECT_EQ(ed->Coords()->FX2, 160);
}

TEST_F(GraphicEditor, RotationSnapsToTheAxesAndKeepsItsAngleOnTheCentre) {
  TQuarnGraphicPicture* g = Picture(60, 30);
  Open(g);
  const double cx = 130, cy = 115, r = 100;
  auto at = [&](double ADegrees) {
    const double a = ADegrees * kPi / 180;
    return std::pair{cx - r * std::sin(a), cy - r * std::cos(a)};
  };
  struct Case {
    double degrees;
    double expected;
  } cases[] = {{3, 0}, {-3, 0}, {10, 10 * kPi / 180}, {88, kPi / 2}, {181, kPi}, {268, 3 * kPi / 2}};
  for (const Case& c : cases) {
    Open(g);
    auto [x, y] = at(c.degrees);
    Drag(aghRotate, std::round(x), std::round(y), 0, false);
    EXPECT_NEAR(ed->Coords()->FAngle, c.expected, 0.01) << c.degrees;
  }
  Open(g);
  auto [x, y] = at(10);
  Drag(aghRotate, std::round(x), std::round(y), 0, false);
  const double angle = ed->Coords()->FAngle;
  ed->Rotate(130, 115);
  EXPECT_DOUBLE_EQ(ed->Coords()->FAngle, angle) << "the mouse on the centre keeps the angle";
  ed->MouseUp(QuarnSsLeft, 130, 115);
  EXPECT_DOUBLE_EQ(g->Angle(), angle) << "an inline picture turns through the document's command";
}

TEST_F(GraphicEditor, AnInlinePictureCommitsThroughTheDocumentsCommands) {
  TQuarnGraphicPicture* g = Picture(60, 30);
  Open(g);
  // The north grip dragged 20 px below the south edge.
  Drag(aghN, 130, 150);
  EXPECT_DOUBLE_EQ(g->Height(), 20);
  EXPECT_DOUBLE_EQ(g->Width(), 60);
  EXPECT_TRUE(g->FlipY());
  EXPECT_FALSE(g->FlipX());
  EXPECT_EQ(g->State(), agosSelected);
  EXPECT_EQ(ed->CurrGrip(), nullptr);
  // A corner sets height and width, keeping the new aspect of 3.
  Drag(aghSE, 220, 160);
  EXPECT_DOUBLE_EQ(g->Height(), 60);
  EXPECT_DOUBLE_EQ(g->Width(), 180);
}

TEST_F(GraphicEditor, AFloatingPictureChangesInPlace) {
  gdi.SetPixelsPerInch(96);
  TQuarnGraphicPicture* g = Picture(45, 22.5, true);  // 60 x 30 px
  g->SetPosLeft(10);
  g->SetPosTop(20);
  Open(g);
  EXPECT_EQ(Frame(), (std::vector<int32_t>{100, 100, 160, 130}));
  // A body drag of (96, 48) px moves it by (72, 36) pt.
  ASSERT_TRUE(ed->MouseDown(QuarnSsLeft, 122, 105));  // on the body, clear of every grip
  EXPECT_EQ(ed->CurrGrip(), nullptr);
  EXPECT_TRUE(ed->MouseCaptured());
  EXPECT_EQ(g->State(), agosDrag);
  ed->MouseMove(QuarnSsLeft, 218, 153);
  EXPECT_EQ(Frame(), (std::vector<int32_t>{196, 148, 256, 178}));
  EXPECT_TRUE(ed->MouseUp(QuarnSsLeft, 218, 153));
  EXPECT_DOUBLE_EQ(g->PosLeft(), 10 + 72);
  EXPECT_DOUBLE_EQ(g->PosTop(), 20 + 36);
  EXPECT_TRUE(ed->GrDragged());
  EXPECT_EQ(ed->NewLeftX(), 196);
  EXPECT_EQ(ed->NewTopY(), 148);
  // Its north grip dragged 24 px below its south edge: the picture now starts at the old bottom,
  // 24 px tall, upside down.
  Open(g);
  Drag(aghN, 130, 154);
  EXPECT_DOUBLE_EQ(g->Height(), 18);
  EXPECT_DOUBLE_EQ(g->PosTop(), 56 + 22.5);
  EXPECT_TRUE(g->FlipY());
  // The west grip moves the left edge.
  Open(g);
  Drag(aghW, 88, 115);
  EXPECT_DOUBLE_EQ(g->PosLeft(), 82 - 9);
  EXPECT_DOUBLE_EQ(g->Width(), 54);
}

TEST_F(GraphicEditor, CropGripsCropWithinTheirBounds) {
  TQuarnGraphicPicture* g = Picture(100, 50);
  Open(g);
  // The right crop grip 25 px in: a quarter of the width cropped.
  Drag(aghE, 175, 125, 0, false, aggsCrop);
  EXPECT_DOUBLE_EQ(ed->Coords()->FCropRight, 0.25);
  EXPECT_EQ(ed->Coords()->FX2, 175);
  ed->MouseUp(QuarnSsLeft, 175, 125);
  EXPECT_DOUBLE_EQ(g->CropRight(), 0.25);
  EXPECT_DOUBLE_EQ(g->Width(), 75);
  EXPECT_DOUBLE_EQ(ed->UnCroppedW(), 100) << "the uncropped width comes back from the crop";
  // Dragged far past the other side: the crop stops short of hiding the picture.
  Open(g);
  Drag(aghW, 900, 125, 0, false, aggsCrop);
  EXPECT_GE(ed->Coords()->FCropLeft, 0);
  EXPECT_LT(ed->Coords()->FCropLeft + ed->Coords()->FCropRight, 1);
  Drag(aghW, -900, 125, 0, false, aggsCrop);
  EXPECT_DOUBLE_EQ(ed->Coords()->FCropLeft, 0) << "never a negative crop";
  ed->MouseUp(QuarnSsLeft, -900, 125);
  // A picture whose crops leave nothing of a side still has a finite uncropped size.
  g->SetCropLeft(0.5);
  g->SetCropRight(0.5);
  Open(g);
  EXPECT_TRUE(std::isfinite(ed->UnCroppedW()));
  Drag(aghE, 150, 125, 0, false, aggsCrop);
  EXPECT_TRUE(std::isfinite(ed->Coords()->FCropRight));
}

TEST_F(GraphicEditor, AdjustHandlesEvenWhenTheyNameValuesTheShapeLacks) {
  TQuarnShapeType type(nullptr);
  type.SetCoordsWidth(21600);
  type.SetCoordsHeight(21600);
  TQuarnGraphicHandle* h = type.Handles().Add();
  h->SetStrPosition(u"#3,center");
  h->SetStrXRange(u"0,21600");
  auto* shape = new TQuarnGraphicShape(&type);
  shape->SetWidth(100);
  shape->SetHeight(100);
  shape->SetPixAbsX(100);
  shape->SetPixAbsY(100);
  shape->SetWrap(agowInFront);
  TQuarnLogPara* p = doc->AppendPara();
  p->AddGraphic(shape);
  Open(shape);
  ASSERT_NE(ed->Handles(), nullptr);
  const int32_t hx = h->FOrigX + 100, hy = h->FOrigY + 100;
  ASSERT_TRUE(ed->MouseDown(QuarnSsLeft, hx, hy));
  ASSERT_NE(ed->CurrGrip(), nullptr);
  EXPECT_EQ(ed->CurrGrip()->Hit, aghAdjust);
  ed->MouseMove(QuarnSsLeft, 150, hy);
  ASSERT_NE(shape->Adjust(), nullptr);
  ASSERT_EQ(shape->Adjust()->Count(), 4) << "the list grows to the value the handle names";
  EXPECT_EQ(shape->Adjust()->Items(3), 10800);
  ed->MouseUp(QuarnSsLeft, 150, hy);
  ed.reset();
  p->Graphics()->Clear();
}

TEST_F(GraphicEditor, GraphicsOfNoSizeAndPointsThatAreNoPoints) {
  for (double size : {0.0, -40.0, kNaN}) {
    SCOPED_TRACE(size);
    TQuarnGraphicPicture* g = Picture(60, size);
    Open(g);
    EXPECT_TRUE(std::isfinite(ed->OrigCoords()->FAspect));
    EXPECT_TRUE(std::isfinite(ed->UnCroppedH()));
    EXPECT_EQ(ed->Coords()->FY2, ed->Coords()->FY1);
    // The grips of the bottom edge lie on the top one: whichever is taken, the frame stays whole.
    ASSERT_TRUE(ed->MouseDown(QuarnSsLeft, GripOf(aghSE).RX, GripOf(aghSE).RY));
    ed->MouseMove(QuarnSsLeft, 180, 160);
    EXPECT_NE(Frame(), (std::vector<int32_t>{100, 100, 160, 100})) << "the drag does something";
    ed->MouseUp(QuarnSsLeft, 180, 160);
    EXPECT_TRUE(std::isfinite(g->Width()) && std::isfinite(g->Height()));
  }
  TQuarnGraphicPicture* g = Picture(60, 30);
  Open(g);
  for (double v : {kNaN, 2147483648.0, -2147483648.0}) {
    EXPECT_FALSE(ed->MouseDown(QuarnSsLeft, v, v));
    EXPECT_FALSE(ed->MouseCaptured());
  }
  const TQuarnGraphicGrip se = GripOf(aghSE);
  ASSERT_TRUE(ed->MouseDown(QuarnSsLeft, se.RX, se.RY));
  ed->MouseMove(QuarnSsLeft, kNaN, 4294967296.0);
  EXPECT_EQ(Frame(), (std::vector<int32_t>{100, 100, 160, 130})) << "nothing moves";
  ed->GripDrag(2147483647, -2147483647, true);
  for (int32_t v : Frame()) EXPECT_TRUE(v > -2147483647 - 1 && v <= 2147483647);
}

}  // namespace
}  // namespace quarn
