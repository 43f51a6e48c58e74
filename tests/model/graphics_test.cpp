// Graphic objects without real pictures: defaults, rotated bounds, setters, text boxes, copying.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/exception.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "support/ustring_printer.h"

using namespace quarn;

namespace {

// A picture of a fixed pixel size that needs no platform bitmap.
class FakePicture : public TQuarnPicture {
 public:
  FakePicture(TQuarnPictures* AOwner, int32_t AWidth, int32_t AHeight, int* AFreed = nullptr)
      : TQuarnPicture(AOwner), FW(AWidth), FH(AHeight), FFreed(AFreed) {}
  ~FakePicture() override {
    if (FFreed) ++*FFreed;
  }
  int32_t GetWidth() override { return FW; }
  int32_t GetHeight() override { return FH; }

 private:
  int32_t FW, FH;
  int* FFreed;
};

std::vector<TQuarnGrEditPoint> Points(const TQuarnGraphicObj& o) {
  return std::vector<TQuarnGrEditPoint>(o.EditPoints().begin(), o.EditPoints().end());
}

}  // namespace

TEST(GraphicObjects, IdsComeFromOneProcessCounter) {
  QuarnResetGraphicObjCounter();
  TQuarnGraphicShape shape(nullptr);
  EXPECT_EQ(shape.Id(), 0);
  EXPECT_EQ(shape.ShapeId(), u"Shape 1");
  TQuarnGraphicRectangle next;
  EXPECT_EQ(next.Id(), 2);
  EXPECT_EQ(QuarnGraphicObjCounter(), 3);

  // Near the end of the range the counter wraps instead of overflowing.
  QuarnResetGraphicObjCounter(2147483647);
  TQuarnGraphicLine last;
  TQuarnGraphicLine wrapped;
  EXPECT_EQ(last.Id(), 2147483647);
  EXPECT_EQ(wrapped.Id(), 0);
}

TEST(GraphicObjects, Defaults) {
  TQuarnGraphicRectangle r;
  EXPECT_EQ(r.Type_(), agtRectangle);
  EXPECT_EQ(r.Width(), 150);
  EXPECT_EQ(r.Height(), 100);
  // The rotated box is computed once construction is complete, from the final 150 x 100 size.
  EXPECT_DOUBLE_EQ(r.RotWidth(), 150);
  EXPECT_DOUBLE_EQ(r.RotHeight(), 100);
  EXPECT_EQ(r.Align(), agoaLeft);
  EXPECT_EQ(r.Wrap(), agowInFront);
  EXPECT_EQ(r.HorizPosType(), agoptAbsolute);
  EXPECT_EQ(r.VertPosType(), agoptAbsolute);
  EXPECT_EQ(r.HorizPosRel(), agohprColumn);
  EXPECT_EQ(r.VertPosRel(), agovprParagraph);
  EXPECT_EQ(r.WidthRel(), agowrPage);
  EXPECT_EQ(r.HeightRel(), agohrPage);
  EXPECT_EQ(r.OMargLeft(), 9.0);
  EXPECT_EQ(r.OMargRight(), 9.0);
  EXPECT_EQ(r.OMargTop(), 0);
  EXPECT_EQ(r.TotWidth(), 168);
  EXPECT_EQ(r.TotHeight(), 100);
  EXPECT_TRUE(r.Stroked());
  EXPECT_EQ(r.StrokeWeight(), 0.75);
  EXPECT_EQ(r.FillColor(), 0xFFFFFFu);
  EXPECT_EQ(r.FillAlpha(), 1.0);
  EXPECT_TRUE(r.Filled());
  EXPECT_EQ(r.TextBox(), nullptr);
  EXPECT_EQ(r.Adjust(), nullptr);
  EXPECT_TRUE(r.Valid());

  TQuarnGraphicLine line;
  EXPECT_EQ(line.EditPointCount(), 0);
  EXPECT_EQ(line.RotWidth(), 0) << "a line has no rotated box";
  EXPECT_THROW(line.GetEditPoint(0), EListError);

  EXPECT_EQ(Points(r),
            (std::vector<TQuarnGrEditPoint>{agepRotate, agepNW, agepN, agepNE, agepE, agepSE, agepS, agepSW,
                                            agepW, agepCropN, agepCropS, agepCropW, agepCropE}));
  EXPECT_EQ(r.GetEditPoint(12), agepCropE);
  EXPECT_THROW(r.GetEditPoint(13), EListError);
  EXPECT_THROW(r.GetEditPoint(-1), EListError);
  TQuarnGraphicShape shape(nullptr);
  EXPECT_EQ(Points(shape), (std::vector<TQuarnGrEditPoint>{agepRotate, agepNW, agepN, agepNE, agepE, agepSE,
                                                           agepS, agepSW, agepW}));
  r.AddTextBox();
  EXPECT_EQ(Points(r),
            (std::vector<TQuarnGrEditPoint>{agepNW, agepN, agepNE, agepE, agepSE, agepS, agepSW, agepW}));
  // The sets are shared, not copied per object.
  EXPECT_EQ(r.EditPoints().data(), QuarnSizeGrips().data());

  TQuarnGraphicHorizLine rule;
  EXPECT_EQ(rule.Percent(), 0);
  EXPECT_EQ(rule.Align(), agohatLeft);
  EXPECT_FALSE(rule.IsFullWidth());
  TQuarnGraphicRoundRect rr;
  EXPECT_EQ(rr.ArcSize(), 0);
}

TEST(GraphicObjects, SizeSettersClearPercentagesAndRecalculate) {
  TQuarnGraphicEllipse e;
  e.SetPercentWidth(0.5);
  e.SetPercentHeight(0.25);
  e.SetWidth(40);
  EXPECT_EQ(e.PercentWidth(), 0);
  EXPECT_EQ(e.PercentHeight(), 0.25);
  EXPECT_DOUBLE_EQ(e.RotWidth(), 40);
  e.SetHeight(30);
  EXPECT_EQ(e.PercentHeight(), 0);
  EXPECT_DOUBLE_EQ(e.RotHeight(), 30);
  // Raw setters store without recalculating.
  e.SetRawWidth(10);
  EXPECT_DOUBLE_EQ(e.RotWidth(), 40);
  e.SetHeight(0);
  EXPECT_FALSE(e.Valid());
}

TEST(GraphicObjects, RotatedBounds) {
  const double pi = std::numbers::pi;
  struct Case {
    double angle, w, h, rotW, rotH, xOffs, yOffs;
  } cases[] = {
      {0, 150, 100, 150, 100, 0, 0},
      {pi / 2, 150, 100, 100, 150, -25, 25},
      {pi, 150, 100, 150, 100, 0, 0},
      {-pi / 2, 150, 100, 100, 150, -25, 25},
      {pi / 4, 100, 100, 100 * std::sqrt(2.0), 100 * std::sqrt(2.0), 50 * std::sqrt(2.0) - 50,
       50 * std::sqrt(2.0) - 50},
      {pi / 6, 40, 0, 40 * std::cos(pi / 6), 40 * std::sin(pi / 6), 20 * std::cos(pi / 6) - 20,
       20 * std::sin(pi / 6)},
  };
  for (const Case& c : cases) {
    TQuarnGraphicRectangle r;
    r.SetWidth(c.w);
    r.SetHeight(c.h);
    r.SetAngle(c.angle);
    EXPECT_NEAR(r.RotWidth(), c.rotW, 1e-9) << c.angle;
    EXPECT_NEAR(r.RotHeight(), c.rotH, 1e-9) << c.angle;
    EXPECT_NEAR(r.RotXOffs(), c.xOffs, 1e-9) << c.angle;
    EXPECT_NEAR(r.RotYOffs(), c.yOffs, 1e-9) << c.angle;
    // The closed form of the same box.
    EXPECT_NEAR(r.RotWidth(), c.w * std::fabs(std::cos(c.angle)) + c.h * std::fabs(std::sin(c.angle)), 1e-9);
  }
  // A box of no size keeps its last rotated box.
  TQuarnGraphicRectangle r;
  r.SetAngle(pi / 2);
  r.SetWidth(0);
  r.SetHeight(0);
  EXPECT_NEAR(r.RotWidth(), 100, 1e-9);
}

// The room a file names for an object's effects widens the box it takes beyond its rotated box; a
// file that counts the turned corners in that room, or names none for a side, leaves the rotated
// box as it is, so a turned object is neither counted twice nor widened where its box is narrower.
TEST(GraphicObjects, EffectRoomBeyondTheRotatedBox) {
  const double pi = std::numbers::pi, nan = std::nan("");
  struct Case {
    const char* what;
    double angle, l, t, r, b, roomW, roomH, reachL, reachT;
  } cases[] = {
      {"no room", 0, 0, 0, 0, 0, 150, 100, 0, 0},
      {"a shadow's room", 0, 12, 18, 24, 9, 186, 127, 12, 18},
      {"turned, no room", pi / 2, 0, 0, 0, 0, 100, 150, -25, 25},
      {"turned corners counted", pi / 2, -25, 25, -25, 25, 100, 150, -25, 25},
      {"turned, no narrower room named", pi / 2, 0, 25, 0, 25, 100, 150, -25, 25},
      {"turned with more room", pi / 2, 10, 30, 0, 25, 135, 155, 10, 30},
      {"room that is not a number", 0, nan, nan, 5, 5, 155, 105, 0, 0},
  };
  for (const Case& c : cases) {
    TQuarnGraphicRectangle r;
    r.SetWidth(150);
    r.SetHeight(100);
    r.SetAngle(c.angle);
    r.SetEffectExtent(c.l, c.t, c.r, c.b);
    EXPECT_NEAR(r.RoomWidth(), c.roomW, 1e-9) << c.what;
    EXPECT_NEAR(r.RoomHeight(), c.roomH, 1e-9) << c.what;
    EXPECT_NEAR(r.ReachLeft(), c.reachL, 1e-9) << c.what;
    EXPECT_NEAR(r.ReachTop(), c.reachT, 1e-9) << c.what;
    TQuarnGraphicRectangle copy;
    copy.Assign(&r);
    EXPECT_NEAR(copy.RoomWidth(), c.roomW, 1e-9) << c.what << ": a copy keeps the room";
  }
}

TEST(GraphicObjects, Colours) {
  TQuarnGraphicRectangle r;
  r.SetStrokeColor(0x00112233);
  EXPECT_EQ(r.StrokeTColor(), 0x00332211u);
  r.SetStrokeTColor(0x00AABBCC);
  EXPECT_EQ(r.StrokeColor(), 0x00CCBBAAu);
  r.SetFillTColor(0x000000FF);
  EXPECT_EQ(r.FillColor(), 0x00FF0000u);
  EXPECT_EQ(r.FillTColor(), 0x000000FFu);

  struct Case {
    uint32_t colour;
    double alpha;
    uint32_t argb;
  } cases[] = {
      {0x00FF00, 0.5, 0x8000FF00u},  // 127.5 rounds to even
      {0x123456, 1.0, 0xFF123456u},   {0x123456, 0.0, 0x00123456u},
      {0x123456, 2.0, 0xFF123456u},  // an opacity above 1 stays in the top byte
      {0x123456, -1.0, 0x00123456u},  {0x123456, NAN, 0x00123456u},
      {0xFF123456, 1.0, 0xFF123456u},  // the "automatic" flag does not add to the alpha
  };
  for (const Case& c : cases) {
    r.SetFillColor(c.colour);
    r.SetFillAlpha(c.alpha);
    EXPECT_EQ(r.FillARGB(), c.argb) << c.alpha;
  }
}

TEST(GraphicObjects, ClampingSetters) {
  struct Case {
    double in, out;
  } unit[] = {{0.3, 0.3}, {-2, 0}, {1.5, 1}, {NAN, 0}, {INFINITY, 1}};
  for (const Case& c : unit) {
    TQuarnGraphicRoundRect rr;
    rr.SetArcSize(c.in);
    EXPECT_EQ(rr.ArcSize(), c.out) << c.in;
    TQuarnGraphicHorizLine rule;
    rule.SetPercent(c.in);
    EXPECT_EQ(rule.Percent(), c.out) << c.in;
  }

  TQuarnGraphicPicture p(nullptr);
  p.SetAlpha(1.5f);
  p.SetSaturation(-0.5f);
  p.SetContrast(-3);
  p.SetBrightness(0.5f);
  p.SetRed(2);
  p.SetGreen(NAN);
  p.SetBlue(-0.25f);
  EXPECT_EQ(p.Alpha(), 1);
  EXPECT_EQ(p.Saturation(), 0);
  EXPECT_EQ(p.Contrast(), -1);
  EXPECT_EQ(p.Brightness(), 0.5f);
  EXPECT_EQ(p.Red(), 1);
  EXPECT_EQ(p.Green(), 0);
  EXPECT_EQ(p.Blue(), -0.25f);
  p.ResetAdjustments();
  EXPECT_EQ(p.Alpha(), 1);
  EXPECT_EQ(p.Saturation(), 0.25f);
  EXPECT_EQ(p.Contrast(), 0);
  EXPECT_EQ(p.Red(), 0);
  EXPECT_FALSE(p.Grayscale());
}

TEST(GraphicObjects, ArcSizeText) {
  struct Case {
    const char16_t* text;
    double expected;
  } cases[] = {
      {u"10923f", 10923.0 / 65536},
      {u"50%", 0.5},
      {u" 25 %", 0.25},  // blanks around the number
      {u"1,5%", 0},      // '.' is the only decimal separator
      {u"150%", 1},
      {u"0.3", 0.2},
      {u"", 0.2},
      {u"%", 0},
      {u"abc%", 0},
      {u"-5%", 0},
      {u"f", 0},
  };
  for (const Case& c : cases) {
    TQuarnGraphicRoundRect rr;
    rr.SetArcSize(0.2);
    rr.SetStrArcSize(c.text);
    EXPECT_DOUBLE_EQ(rr.ArcSize(), c.expected) << S(c.text);
  }
  TQuarnGraphicRoundRect rr;
  rr.SetArcSize(0.5);
  EXPECT_EQ(rr.StrArcSize(), u"50%");
  rr.SetArcSize(0.125);
  EXPECT_EQ(rr.StrArcSize(), u"12.5%");
  rr.SetArcSize(0);
  EXPECT_EQ(rr.StrArcSize(), u"0%");
}

TEST(GraphicObjects, ShapeAltText) {
  struct Case {
    const char16_t* alt;
    const char16_t* title;
    const char16_t* description;
  } cases[] = {
      {u"Title: Logo - Description: Company logo", u"Logo", u"Company logo"},
      {u"A picture", u"old title", u"old description"},
      {u"Before Title: T", u"T", u"old description"},
      {u" - Description: only this", u"old title", u"only this"},
      {u"Title: a - Description: b - Description: c", u"a", u"b - Description: c"},
  };
  for (const Case& c : cases) {
    TQuarnGraphicShape shape(nullptr);
    shape.SetTitle(u"old title");
    shape.SetDescription(u"old description");
    shape.TQuarnGraphicObj::SetTitle(u"object title");
    shape.SetAlt(c.alt);
    EXPECT_EQ(shape.Title(), c.title) << S(c.alt);
    EXPECT_EQ(shape.Description(), c.description) << S(c.alt);
    EXPECT_EQ(shape.TQuarnGraphicObj::Title(), u"object title");
  }
}

TEST(GraphicObjects, Adjustments) {
  TQuarnGraphicShape shape(nullptr);
  shape.UpdateAdjust(u"1,2,3,4");
  shape.UpdateAdjust(u"5,,7");
  ASSERT_NE(shape.Adjust(), nullptr);
  EXPECT_EQ(shape.Adjust()->AsString(), u"5,1879048192,7,4");
  shape.UpdateAdjust(u"9,9,9,9,10");
  EXPECT_EQ(shape.Adjust()->Count(), 5);

  TQuarnIntegerList list;
  list.Add(3);
  TQuarnGraphicShape other(nullptr);
  other.AddAdjust(list);
  EXPECT_EQ(other.Adjust()->AsString(), u"3");
  list.Add(4);
  EXPECT_EQ(other.Adjust()->AsString(), u"3") << "a copy, not a reference";
}

TEST(GraphicObjects, HitTests) {
  TQuarnGraphicRectangle r;
  r.SetPixAbsX(100);
  r.SetPixAbsY(50);
  r.SetPixRotWidth(20);
  r.SetPixRotHeight(10);
  EXPECT_TRUE(r.Hit(95, 45));
  EXPECT_TRUE(r.Hit(125, 65));
  EXPECT_FALSE(r.Hit(94.9, 50));
  EXPECT_FALSE(r.Hit(110, 65.1));

  TQuarnGrTextBox* box = r.AddTextBox();
  box->SetPixX1(102);
  box->SetPixY1(52);
  box->SetPixX2(118);
  box->SetPixY2(58);
  box->SetHitMarg(1);
  EXPECT_TRUE(box->Hit(110, 55));
  EXPECT_FALSE(box->Hit(102.5, 55)) << "within the hit margin";
  EXPECT_FALSE(r.Hit(110, 55)) << "a click on the text goes to the text";
  EXPECT_TRUE(r.Hit(102.5, 55));
}

TEST(TextBox, DefaultsMarginsAndKind) {
  TQuarnGraphicRectangle r;
  r.SetWidth(200);
  r.SetHeight(100);
  r.SetStrokeWeight(2);
  r.SetStroked(false);
  TQuarnGrTextBox* box = r.AddTextBox();
  EXPECT_EQ(box->GrObj(), &r);
  EXPECT_EQ(box->Owner(), nullptr);
  EXPECT_EQ(box->Type_(), atbtNormal);
  EXPECT_EQ(box->VertAlign(), atbvaTop);
  EXPECT_EQ(box->MargsAsString(), u"7.2pt,3.6pt,7.2pt,3.6pt");
  box->SetAdjDimension(0.1, 0.2, 0.9, 0.7);
  // Half the outline counts also when it is not drawn.
  EXPECT_DOUBLE_EQ(box->RealMargLeft(), 20 + 7.2 + 1);
  EXPECT_DOUBLE_EQ(box->RealMargTop(), 20 + 3.6 + 1);
  EXPECT_DOUBLE_EQ(box->RealMargRight(), 200 - 180 + 7.2 + 1);
  EXPECT_DOUBLE_EQ(box->RealMargBottom(), 100 - 70 + 3.6 + 1);
  EXPECT_DOUBLE_EQ(box->TextWidth(), 200 - 28.2 - 28.2);

  TQuarnGraphicEllipse e;
  TQuarnGrTextBox* copy = e.AddTextBox();
  box->SetType(atbtFrame);
  box->SetVertAlign(atbvaBottom);
  copy->Assign(box);
  EXPECT_EQ(copy->Type_(), atbtNormal) << "the kind is not copied";
  EXPECT_EQ(copy->VertAlign(), atbvaBottom);
  EXPECT_EQ(copy->AdjX2(), 0.9);
  EXPECT_EQ(copy->MargLeft(), 7.2);

  box->SetType(atbtTable);
  EXPECT_EQ(box->MargsAsString(), u"0pt,0pt,0pt,0pt");
  box->SetType(atbtNormal);
  EXPECT_EQ(box->MargLeft(), 0) << "margins stay zero when the kind changes back";
}

TEST(TextBox, MarginsFromText) {
  struct Case {
    const char16_t* text;
    double left, top, right, bottom;
  } cases[] = {
      {u"91440,45720,91440,45720", 7.2, 3.6, 7.2, 3.6},
      {u"0.1in,2mm", 7.2, 72 * 2 / 25.4, 1, 2},
      {u"1cm,1pc,3pt,12700emu", 72 / 2.54, 12, 3, 1},
      {u"2PT,3Pt", 2, 3, 1, 2},
      {u"", 1, 2, 1, 2},
      {u"5pt,", 5, 2, 1, 2},
      {u"1pt,2pt,3pt,4pt,5pt", 1, 2, 3, 4},
      // Items are trimmed; without a readable number the side's default applies in points.
      {u" 0.1in , 3pt", 7.2, 3, 1, 2},
      {u",,,", 7.2, 3.6, 7.2, 2},
      {u"pt,x,-4pt,1.2.3pt", 7.2, 3.6, 7.2, 3.6},
  };
  for (const Case& c : cases) {
    TQuarnGraphicRectangle r;
    TQuarnGrTextBox* box = r.AddTextBox();
    box->SetMargLeft(1);
    box->SetMargTop(2);
    box->SetMargRight(1);
    box->SetMargBottom(2);
    box->SetMargsAsString(c.text);
    EXPECT_NEAR(box->MargLeft(), c.left, 1e-12) << S(c.text);
    EXPECT_NEAR(box->MargTop(), c.top, 1e-12) << S(c.text);
    EXPECT_NEAR(box->MargRight(), c.right, 1e-12) << S(c.text);
    EXPECT_NEAR(box->MargBottom(), c.bottom, 1e-12) << S(c.text);
  }
  // What is written reads back.
  TQuarnGraphicRectangle r;
  TQuarnGrTextBox* box = r.AddTextBox();
  box->SetMargsAsString(u"1.25pt,0pt,100pt,0.5pt");
  EXPECT_EQ(box->MargsAsString(), u"1.25pt,0pt,100pt,0.5pt");
  // Very small and very large lengths are written without an exponent, which would not read back.
  box->SetMargsAsString(u"1,12700,1000000000000000000000pt,0.00001pt");
  EXPECT_EQ(box->MargsAsString(), u"0.000078740157480315pt,1pt,1000000000000000000000pt,0.00001pt");
  const double left = box->MargLeft(), big = box->MargRight();
  box->SetMargsAsString(box->MargsAsString());
  EXPECT_NEAR(box->MargLeft(), left, 1e-18);
  EXPECT_DOUBLE_EQ(box->MargRight(), big);
}

TEST(GraphicAssign, EachLevelCopiesFromItsOwnKind) {
  TQuarnGraphicRectangle src;
  src.SetPosLeft(11);
  src.SetPosTop(12);
  src.SetWidth(80);
  src.SetHeight(60);
  src.SetAngle(0.5);
  src.SetPercentLeft(0.1);
  src.SetOMargTop(4);
  src.SetWrap(agow_ParaLeft);
  src.SetHorizPosRel(agohprPage);
  src.SetVertPos(agovpCenter);
  src.SetLockAnchor(true);
  src.SetZIndex(7);
  src.SetAlign(agoaRight);
  src.SetURL(u"http://x");
  src.SetTitle(u"title");
  src.SetState(agosSelected);
  src.SetCalcPosTop(99);
  src.SetPixAbsX(5);
  src.SetDoNotCopy(true);
  src.SetOwner(&src);
  src.SetStrokeColor(0x123456);
  src.SetStrokeWeight(3);
  src.SetLineDashStyle(agldsDash);
  src.SetFillColor(0xABCDEF);
  src.SetFillAlpha(0.5);
  src.SetFilled(false);
  src.UpdateAdjust(u"1,2");

  TQuarnGraphicEllipse dst;
  dst.Assign(&src);
  EXPECT_EQ(dst.PosLeft(), 11);
  EXPECT_EQ(dst.Width(), 80);
  EXPECT_EQ(dst.Angle(), 0.5);
  EXPECT_EQ(dst.RotWidth(), src.RotWidth());
  EXPECT_EQ(dst.PercentLeft(), 0.1);
  EXPECT_EQ(dst.OMargTop(), 4);
  EXPECT_EQ(dst.Wrap(), agow_ParaLeft);
  EXPECT_EQ(dst.HorizPosRel(), agohprPage);
  EXPECT_EQ(dst.VertPos(), agovpCenter);
  EXPECT_TRUE(dst.LockAnchor());
  EXPECT_EQ(dst.ZIndex(), 7);
  EXPECT_EQ(dst.Align(), agoaRight);
  EXPECT_EQ(dst.URL(), u"http://x");
  EXPECT_EQ(dst.Title(), u"title");
  EXPECT_EQ(dst.StrokeColor(), 0x123456u);
  EXPECT_EQ(dst.StrokeWeight(), 3);
  EXPECT_EQ(dst.LineDashStyle(), agldsDash);
  EXPECT_EQ(dst.FillColor(), 0xABCDEFu);
  EXPECT_EQ(dst.FillAlpha(), 0.5);
  EXPECT_FALSE(dst.Filled());
  EXPECT_EQ(dst.Adjust()->AsString(), u"1,2");
  // Not copied: identity, editing state, layout results and the copy flag.
  EXPECT_NE(dst.Id(), src.Id());
  EXPECT_EQ(dst.State(), agosNormal);
  EXPECT_EQ(dst.CalcPosTop(), 0);
  EXPECT_EQ(dst.PixAbsX(), 0);
  EXPECT_FALSE(dst.DoNotCopy());
  EXPECT_EQ(dst.Owner(), nullptr);
  EXPECT_EQ(dst.Type_(), agtEllipse);

  // A line takes the line fields but has no rotation to take.
  TQuarnGraphicLine line;
  line.Assign(&src);
  EXPECT_EQ(line.StrokeWeight(), 3);
  EXPECT_EQ(line.Width(), 80);
  // A rotatable target keeps its own rotation and fill when the source is a line.
  TQuarnGraphicRectangle rect;
  rect.SetFillColor(0x111111);
  rect.Assign(&line);
  EXPECT_EQ(rect.FillColor(), 0x111111u);
  EXPECT_EQ(rect.StrokeWeight(), 3);
  // A plain object's source gives only the object fields.
  TQuarnGraphicObj plain;
  plain.SetWidth(33);
  TQuarnGraphicLine line2;
  line2.SetStrokeWeight(9);
  line2.Assign(&plain);
  EXPECT_EQ(line2.Width(), 33);
  EXPECT_EQ(line2.StrokeWeight(), 9);
  // Without an adjust list in the source the target's stays.
  TQuarnGraphicRectangle keeps;
  keeps.UpdateAdjust(u"8");
  keeps.Assign(&line2);
  EXPECT_EQ(keeps.Adjust()->AsString(), u"8");
}

TEST(GraphicAssign, RulesRoundRectsAndTextBoxes) {
  TQuarnGraphicHorizLine rule;
  rule.SetFullWidth(500);
  rule.SetIsFullWidth(true);
  rule.SetAlign(agohatRight);
  rule.SetPercent(0.5);
  TQuarnGraphicHorizLine rule2;
  rule2.Assign(&rule);
  EXPECT_EQ(rule2.FullWidth(), 500);
  EXPECT_FALSE(rule2.IsFullWidth());
  EXPECT_EQ(rule2.Align(), agohatRight);
  EXPECT_EQ(rule2.Percent(), 0.5);
  TQuarnGraphicRectangle plainRect;
  rule2.Assign(&plainRect);
  EXPECT_EQ(rule2.Percent(), 0.5) << "rule fields only from a rule";

  TQuarnGraphicRoundRect rr;
  rr.SetArcSize(0.3);
  TQuarnGraphicRoundRect rr2;
  rr2.Assign(&rr);
  EXPECT_EQ(rr2.ArcSize(), 0.3);

  TQuarnGraphicRectangle withBox;
  withBox.AddTextBox()->SetMargsAsString(u"1pt,2pt,3pt,4pt");
  withBox.TextBox()->SetType(atbtFrame);
  TQuarnGraphicEllipse target;
  target.Assign(&withBox);
  ASSERT_NE(target.TextBox(), nullptr);
  EXPECT_EQ(target.TextBox()->GrObj(), &target);
  EXPECT_EQ(target.TextBox()->MargsAsString(), u"1pt,2pt,3pt,4pt");
  EXPECT_EQ(target.TextBox()->Type_(), atbtNormal);
  EXPECT_EQ(target.EditPointCount(), 8);
  TQuarnGrTextBox* kept = target.TextBox();
  target.Assign(&plainRect);
  EXPECT_EQ(target.TextBox(), kept) << "a source without a box leaves the target's";
  EXPECT_EQ(target.EditPointCount(), 13) << "the edit points follow the source";
  withBox.TextBox()->SetMargLeft(5);
  target.Assign(&withBox);
  EXPECT_EQ(target.TextBox(), kept) << "an existing box is refilled, not replaced under its document";
  EXPECT_EQ(target.TextBox()->MargLeft(), 5);
  EXPECT_EQ(target.EditPointCount(), 8);

  // Copying onto itself changes nothing and keeps the box alive.
  withBox.Assign(&withBox);
  ASSERT_NE(withBox.TextBox(), nullptr);
  EXPECT_EQ(withBox.TextBox()->MargLeft(), 5);
}

TEST(GraphicAssign, ShapesKeepTheirTypeAndPicture) {
  TQuarnShapeTypes store;
  TStringList lines;
  TQuarnShapeType* typeA = store.Add(lines);
  TQuarnShapeType* typeB = store.Add(lines);
  TQuarnPictures pictures;
  auto* picture = new FakePicture(&pictures, 4, 4);
  pictures.Add(picture);
  {
    TQuarnGraphicShape src(typeA);
    src.SetTitle(u"t");
    src.SetDescription(u"d");
    src.AddEndArrow()->SetHead(agahOval);
    src.SetPicture(picture);
    src.SetIsWatermark(true);
    src.SetTextPath(u"path");
    TQuarnGraphicShape dst(typeB);
    dst.AddStartArrow();
    EXPECT_EQ(typeA->RefCount(), 1);
    dst.Assign(&src);
    EXPECT_EQ(dst.ShapeType(), typeB);
    EXPECT_EQ(dst.ShapeId(), src.ShapeId());
    EXPECT_EQ(dst.Title(), u"t");
    EXPECT_EQ(dst.Description(), u"d");
    EXPECT_EQ(dst.StartArrow(), nullptr) << "own arrows freed";
    ASSERT_NE(dst.EndArrow(), nullptr);
    EXPECT_EQ(dst.EndArrow()->Head(), agahOval);
    EXPECT_EQ(dst.Picture(), nullptr);
    EXPECT_FALSE(dst.IsWatermark());
    EXPECT_EQ(dst.TextPath(), u"");

    auto same = src.CreateSame();
    EXPECT_EQ(same->Type_(), agtShape);
    EXPECT_EQ(static_cast<TQuarnGraphicShape*>(same.get())->ShapeType(), typeA);
    EXPECT_EQ(typeA->RefCount(), 2);
    auto other = src.CreateSame(typeB);
    EXPECT_EQ(static_cast<TQuarnGraphicShape*>(other.get())->ShapeType(), typeB);
  }
  EXPECT_EQ(typeA->RefCount(), 0);
  EXPECT_EQ(typeB->RefCount(), 0);
}

TEST(GraphicAssign, CreateSameGivesEveryKind) {
  std::vector<std::unique_ptr<TQuarnGraphicObj>> objects;
  objects.push_back(std::make_unique<TQuarnGraphicObj>());
  objects.push_back(std::make_unique<TQuarnGraphicLine>());
  objects.push_back(std::make_unique<TQuarnGraphicRotate>());
  objects.push_back(std::make_unique<TQuarnGraphicRectangle>());
  objects.push_back(std::make_unique<TQuarnGraphicHorizLine>());
  objects.push_back(std::make_unique<TQuarnGraphicRoundRect>());
  objects.push_back(std::make_unique<TQuarnGraphicEllipse>());
  objects.push_back(std::make_unique<TQuarnGraphicShape>(nullptr));
  objects.push_back(std::make_unique<TQuarnGraphicPicture>(nullptr));
  for (auto& o : objects) {
    o->SetWidth(42);
    std::unique_ptr<TQuarnGraphicObj> same = o->CreateSame();
    ASSERT_NE(same, nullptr) << int(o->Type_());
    EXPECT_EQ(same->Type_(), o->Type_());
    EXPECT_EQ(same->Width(), 150) << "default values";
    same->Assign(o.get());
    EXPECT_EQ(same->Width(), 42);
  }
}

TEST(GraphicPicture, SizeUsesAndCrops) {
  TQuarnPictures store;
  auto* picture = new FakePicture(&store, 300, 200);
  store.Add(picture);
  {
    TQuarnGraphicPicture p(picture);
    EXPECT_EQ(p.Type_(), agtPicture);
    EXPECT_EQ(p.Width(), 300);
    EXPECT_EQ(p.Height(), 200);
    EXPECT_DOUBLE_EQ(p.RotWidth(), 300) << "the box of the picture's own size";
    EXPECT_DOUBLE_EQ(p.RotHeight(), 200);
    EXPECT_FALSE(p.Filled());
    EXPECT_FALSE(p.Stroked());
    EXPECT_EQ(picture->RefCount(), 1);

    p.SetCropLeft(0.1);
    p.SetCropRight(-0.1);
    EXPECT_FALSE(p.HasCrop());
    p.SetCropTop(0.2);
    EXPECT_TRUE(p.HasCrop());
    p.SetFlipY(true);
    p.SetState(agosSelected);
    p.SetAlpha(0.5f);
    p.SetGrayscale(true);

    std::unique_ptr<TQuarnGraphicPicture> clone = p.Clone();
    EXPECT_EQ(picture->RefCount(), 2);
    EXPECT_EQ(clone->Picture(), picture);
    EXPECT_EQ(clone->CropTop(), 0.2);
    EXPECT_TRUE(clone->FlipY());
    EXPECT_EQ(clone->State(), agosSelected) << "a picture copies its editing state";
    EXPECT_EQ(clone->Alpha(), 1) << "colour adjustments are not copied";
    EXPECT_FALSE(clone->Grayscale());
    clone.reset();
    EXPECT_EQ(picture->RefCount(), 1);

    struct Case {
      double scale, w, h;
    } cases[] = {{0.5, 150, 100}, {0.125, 38, 25} /* 37.5: halves to even */, {0.0625, 19, 12}};
    for (const Case& c : cases) {
      p.Scale(c.scale);
      EXPECT_EQ(p.Width(), c.w) << c.scale;
      EXPECT_EQ(p.Height(), c.h) << c.scale;
    }

    p.SetWidthAutoHeight(150);
    EXPECT_FLOAT_EQ(float(p.Width()), 150);
    EXPECT_FLOAT_EQ(float(p.Height()), 100);
    p.SetHeightAutoWidth(50);
    EXPECT_FLOAT_EQ(float(p.Width()), 75);
    EXPECT_DOUBLE_EQ(p.RotHeight(), 50);
  }
  EXPECT_EQ(picture->RefCount(), 0);
  EXPECT_EQ(store.Count(), 1) << "a stored picture is released, not freed";
}

TEST(GraphicPicture, AspectSettersNeedPixels) {
  struct Case {
    int32_t w, h;
  } cases[] = {{300, 0}, {0, 200}, {0, 0}};
  for (const Case& c : cases) {
    FakePicture* picture = new FakePicture(nullptr, c.w, c.h);
    TQuarnGraphicPicture p(picture);
    p.SetWidth(10);
    p.SetHeight(20);
    p.SetWidthAutoHeight(150);
    p.SetHeightAutoWidth(150);
    EXPECT_EQ(p.Width(), 10) << c.w << "x" << c.h;
    EXPECT_EQ(p.Height(), 20) << c.w << "x" << c.h;
    EXPECT_TRUE(std::isfinite(p.RotHeight()));
  }
  TQuarnGraphicPicture none(nullptr);
  none.SetWidthAutoHeight(5);
  none.Scale(2);
  EXPECT_EQ(none.Width(), 150);
}

TEST(GraphicPicture, PictureOfNoStoreIsFreedByItsLastUser) {
  int freed = 0;
  auto* picture = new FakePicture(nullptr, 10, 10, &freed);
  auto original = std::make_unique<TQuarnGraphicPicture>(picture);
  std::unique_ptr<TQuarnGraphicPicture> clone = original->Clone();
  std::unique_ptr<TQuarnGraphicObj> same = original->CreateSame();
  EXPECT_EQ(picture->RefCount(), 3);
  original.reset();
  EXPECT_EQ(freed, 0) << "the clone still shows it";
  same.reset();
  EXPECT_EQ(clone->Picture()->Width(), 10);
  clone.reset();
  EXPECT_EQ(freed, 1);

  // A picture made for a store but never added to it belongs to its users as well.
  TQuarnPictures store;
  freed = 0;
  auto* loose = new FakePicture(&store, 1, 1, &freed);
  { TQuarnGraphicPicture p(loose); }
  EXPECT_EQ(freed, 1);
}

TEST(GraphicPicture, ShapePictureHoldsAUse) {
  TQuarnPictures store;
  auto* first = new FakePicture(&store, 1, 1);
  auto* second = new FakePicture(&store, 2, 2);
  store.Add(first);
  store.Add(second);
  {
    TQuarnGraphicShape shape(nullptr);
    shape.SetPicture(first);
    EXPECT_EQ(first->RefCount(), 1);
    store.Remove(first);
    EXPECT_EQ(store.Count(), 2) << "the store keeps a picture a shape shows";
    shape.SetPicture(second);
    EXPECT_EQ(first->RefCount(), 0);
    EXPECT_EQ(second->RefCount(), 1);
    shape.SetPicture(second);
    EXPECT_EQ(second->RefCount(), 1);
  }
  EXPECT_EQ(second->RefCount(), 0);

  int freed = 0;
  {
    TQuarnGraphicShape shape(nullptr);
    shape.SetPicture(new FakePicture(nullptr, 3, 3, &freed));
  }
  EXPECT_EQ(freed, 1) << "a picture of no store goes with its last user";
}
