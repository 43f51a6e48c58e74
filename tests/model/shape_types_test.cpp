#include "model/graphics/shape_types.h"

#include <gtest/gtest.h>

#include "base/exception.h"

using namespace quarn;

namespace {

// Evaluates one formula line on a fresh shape type.
int32_t Eval(const char16_t* formula, const TQuarnIntegerList* adjust = nullptr) {
  TQuarnShapeTypes store;
  TStringList lines;
  lines.Add(formula);
  TQuarnShapeType* st = store.Add(lines);
  st->Calc(adjust);
  return st->GetFormula(0).Res;
}

}  // namespace

TEST(ShapeFormula, OperatorTable) {
  struct Case {
    const char16_t* formula;
    int32_t expected;
  } cases[] = {
      {u"val 7", 7},
      {u"sum 10 20 5", 25},
      {u"prod 10 3 4", 7},
      {u"prod -10 3 4", -7},
      {u"mid 3 6", 4},
      {u"abs -9", 9},
      {u"min 3 -2", -2},
      {u"max 3 -2", 3},
      {u"if 1 10 20", 10},
      {u"if 0 10 20", 20},
      {u"fi 0 10 20", 20},  // same code-unit sum as "if"
      {u"mod 3 4 0", 5},
      {u"atan2 1 1", 2949120},
      {u"sin 100 2949120", 71},
      {u"cos 100 0", 100},
      {u"tan 100 2949120", 100},
      {u"cosatan2 100 1 0", 100},
      {u"sinatan2 100 1 0", 0},
      {u"sqrt 17", 4},
      {u"sumangle 10 1 0", 65546},
      {u"ellipse 0 10 50", 50},
      {u"val width", 21600},
      {u"sum height 0 600", 21000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.formula));
    EXPECT_EQ(Eval(c.formula), c.expected);
  }
}

TEST(ShapeFormula, HostileInputsYieldNumbers) {
  struct Case {
    const char16_t* formula;
    int32_t expected;
  } cases[] = {
      {u"prod 10 3 0", 0},                           // zero divisor
      {u"sqrt -4", 0},                               // negative root
      {u"ellipse 5 0 50", 0},                        // zero radius
      {u"ellipse 20 10 50", 0},                      // |V| > P1
      {u"mod 2000000000 2000000000 0", 2147483646},  // 64-bit, clamped below the sentinel
      {u"sumangle 2000000000 100000 0", 2147483646},
      {u"val @5", 0},  // reference outside the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.formula));
    EXPECT_EQ(Eval(c.formula), c.expected);
  }
  // A value the evaluator does not know stops the evaluation.
  EXPECT_THROW(Eval(u"val xcenter"), Exception);
  EXPECT_THROW(Eval(u"bogus 1"), Exception);
}

TEST(ShapeFormula, AdjustValues) {
  TQuarnShapeTypes store;
  TStringList lines;
  lines.Add(u"sum #0 0 100");
  lines.Add(u"prod @0 1 2");
  TQuarnShapeType* st = store.Add(lines);
  st->Adjust().SetAsString(u"1000");
  TQuarnIntegerList adj;
  adj.Add(5400);
  st->Calc(&adj);
  EXPECT_EQ(st->GetFormula(0).Res, 5300);
  EXPECT_EQ(st->GetFormula(1).Res, 2650);
  st->Calc(nullptr);  // no adjust list: half the coordinate width
  EXPECT_EQ(st->GetFormula(0).Res, 10700);
  adj.SetItems(0, 0x70000000);  // "default" falls back to the shape type's own value
  st->Calc(&adj);
  EXPECT_EQ(st->GetFormula(0).Res, 900);
  EXPECT_THROW(st->GetFormula(2), Exception);
}

TEST(ShapePath, Parsing) {
  TQuarnGrShapePath path;
  path.SetAsString(u"m,l,21600r21600,l21600,xe");
  ASSERT_EQ(path.Count(), 6);
  const TQuarnGrShapePathCommand cmds[] = {agspcMoveTo, agspcLineTo, agspcRelMoveTo,
                                           agspcLineTo, agspcClose,  agspcEnd};
  const int32_t xy[][2] = {{0, 0}, {0, 21600}, {21600, 0}, {21600, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(path.GetItems(i)->Command(), cmds[i]);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(path.GetItems(i)->Coords().Count(), 1);
    EXPECT_EQ(path.GetItems(i)->Coords()[0]->FX.Val, xy[i][0]);
    EXPECT_EQ(path.GetItems(i)->Coords()[0]->FY.Val, xy[i][1]);
  }

  path.SetAsString(u"m0,0l@1,@2e");
  ASSERT_EQ(path.Count(), 3);
  auto* c = path.GetItems(1)->Coords()[0];
  EXPECT_TRUE(c->FX.IsFmla);
  EXPECT_EQ(c->FX.Val, 1);
  EXPECT_TRUE(c->FY.IsFmla);
  EXPECT_EQ(c->FY.Val, 2);

  path.SetAsString(u"wr1,2,3,4,5,6,7,8qb1,1,2,2ar0,0,1,1nfns");
  ASSERT_EQ(path.Count(), 5);
  EXPECT_EQ(path.GetItems(0)->Command(), agspcClockWiseArc);
  EXPECT_EQ(path.GetItems(0)->Coords().Count(), 4);
  EXPECT_EQ(path.GetItems(1)->Command(), agspcQuadraticBezier);
  EXPECT_EQ(path.GetItems(2)->Command(), agspcArc);
  EXPECT_EQ(path.GetItems(3)->Command(), agspcNoFill);
  EXPECT_EQ(path.GetItems(4)->Command(), agspcNoStroke);

  // Texts that end inside a parameter list or on a stray character terminate.
  path.SetAsString(u"m10,20l30");
  ASSERT_EQ(path.Count(), 2);
  EXPECT_EQ(path.GetItems(1)->Coords().Count(), 0);
  path.SetAsString(u"m1,2Z");
  EXPECT_EQ(path.Count(), 1);
  path.SetAsString(u"m1,2x@");
  EXPECT_EQ(path.Count(), 2);
  EXPECT_THROW(path.AsString(), Exception);
}

TEST(ShapeValues, ValueListsAndTextBox) {
  TQuarnShapeTypeValList list;
  list.SetAsString(u"0,0,21600,21600;100,200");
  ASSERT_EQ(list.Count(), 7);
  EXPECT_EQ(list.GetItems(4).Type_, asfvSeparator);
  EXPECT_EQ(list.GetItems(6).Val, 200);
  EXPECT_THROW(list.GetItems(7), Exception);

  TQuarnShapeTypes store;
  TStringList lines;
  lines.Add(u"val 5400");
  TQuarnShapeType* st = store.Add(lines);
  st->TextBoxRect().SetAsString(u"@0,0,21600,#0");
  double x1, y1, x2, y2;
  TQuarnIntegerList adj;
  adj.Add(10800);
  ASSERT_TRUE(st->CalcTextBox(&adj, x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x1, 0.25);
  EXPECT_DOUBLE_EQ(y1, 0);
  EXPECT_DOUBLE_EQ(x2, 1);
  EXPECT_DOUBLE_EQ(y2, 0.5);
  st->TextBoxRect().SetAsString(u"0,0,1");
  EXPECT_FALSE(st->CalcTextBox(&adj, x1, y1, x2, y2));

  int32_t v = -1;
  EXPECT_EQ(DecodeShapeFmlaVal(u"#3", 0, v), asfvAdjustment);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(DecodeShapeFmlaVal(u"center", 0, v), asfvCenter);
  EXPECT_EQ(DecodeShapeFmlaVal(u"x", 9, v), asfvConstant);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(EncodeShapeFmlaVal({asfvFormula, 4}), u"@4");
}

TEST(ShapeStore, FindCopyAndTextBox) {
  TQuarnShapeTypes a, b;
  TStringList lines;
  lines.Add(u"val #0");
  TQuarnShapeType* st = a.Add(lines);
  st->SetId(u"_x0000_t5");
  st->SetCoordSize(u"1000,2000");
  st->Path().SetAsString(u"m0,0l1000,2000e");
  st->Handles().Add()->SetStrPosition(u"#0,topLeft");
  EXPECT_EQ(st->GetCoordSize(), u"1000,2000");
  EXPECT_EQ(a.Find(u"_x0000_t5"), st);
  EXPECT_EQ(a.Find(u"missing"), nullptr);

  TQuarnShapeType* copy = b.AddIfNotHas(*st);
  EXPECT_NE(copy, st);
  EXPECT_EQ(copy->Id(), u"_x0000_t5");
  EXPECT_EQ(copy->Path().Count(), 3);
  EXPECT_EQ(copy->Handles().Count(), 1);
  EXPECT_EQ(copy->Handles()[0]->FOwner, copy);
  EXPECT_EQ(b.AddIfNotHas(*st), copy);

  TQuarnShapeType* tb = b.AddIfNotHasTextBox();
  EXPECT_EQ(tb->Id(), u"QUARN_TEXTBOX_ID_DCBA");
  EXPECT_EQ(tb->Path().Count(), 6);
  EXPECT_EQ(b.AddIfNotHasTextBox(), tb);
  EXPECT_EQ(tb->RefCount(), 2);
}

TEST(ShapeHandles, PositionsAndDragging) {
  TQuarnShapeTypes store;
  TStringList lines;
  lines.Add(u"val #0");
  TQuarnShapeType* st = store.Add(lines);
  TQuarnGraphicHandle* h = st->Handles().Add();
  h->SetStrPosition(u"#0,topLeft");
  h->SetStrXRange(u"0,@0");
  EXPECT_EQ(h->StrPosition(), u"#0,topLeft");
  EXPECT_EQ(h->GetAdjustX(), 0);
  EXPECT_EQ(h->GetAdjustY(), -1);

  TQuarnIntegerList adj;
  adj.Add(5400);
  st->Handles().Calc(false, &adj, 200, 100);
  EXPECT_EQ(h->FDragX, 50);  // 5400 / 21600 x 200
  EXPECT_EQ(h->FDragY, -16);
  EXPECT_EQ(h->FOrigX, 50);

  EXPECT_EQ(h->CalcAdjustX(100, 200, 21600), 5400);  // clamped to the range max (formula 0)
  EXPECT_EQ(h->CalcAdjustX(-100, 200, 21600), 0);
  EXPECT_EQ(h->CalcAdjustX(10, 200, 21600), 1080);
  EXPECT_EQ(h->CalcAdjustX(10, 0, 21600), 0);  // a zero pixel width never divides

  h->SetStrMap(u"0,500");
  EXPECT_EQ(h->StrMap(), u"0,500");
  EXPECT_EQ(h->StrPolar(), u"");
  h->SetStrPolar(u"10800,10800");
  EXPECT_EQ(h->StrPolar(), u"10800,10800");
}

TEST(ShapeEditCoords, Geometry) {
  TQuarnGrEditCoords orig;
  orig.FX1 = 0, orig.FY1 = 0, orig.FX2 = 100, orig.FY2 = 50;
  TQuarnGrEditCoords drag(&orig);
  drag.Assign(orig);
  EXPECT_EQ(drag.FLinked, &orig);
  drag.FX2 = 50;
  EXPECT_DOUBLE_EQ(drag.XScale(), 2.0);
  EXPECT_DOUBLE_EQ(drag.YScale(), 1.0);
  drag.Move(10, 5);
  EXPECT_EQ(drag.GetCentreX(), 35);
  EXPECT_TRUE(drag.Hit(60, 55));
  EXPECT_FALSE(drag.Hit(61, 55));
  drag.FX2 = drag.FX1;
  EXPECT_DOUBLE_EQ(drag.XScale(), 1.0);
}
