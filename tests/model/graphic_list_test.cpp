// The graphic list: look-ups, hit tests, snatching and copying between documents' stores.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/shape_types.h"
#include "support/ustring_printer.h"

using namespace quarn;

namespace {

TQuarnShapeType* AddType(TQuarnShapeTypes& AStore, const char16_t* AId) {
  TStringList lines;
  lines.Add(u"sum width 0 0");
  TQuarnShapeType* t = AStore.Add(lines);
  t->SetId(AId);
  return t;
}

template <class T, class... Args>
T* Place(TQuarnGraphicObjList& AList, double AX, double AY, Args&&... AArgs) {
  T* obj = new T(std::forward<Args>(AArgs)...);
  obj->SetPixAbsX(AX);
  obj->SetPixAbsY(AY);
  obj->SetPixRotWidth(10);
  obj->SetPixRotHeight(10);
  AList.Add(obj);
  return obj;
}

}  // namespace

TEST(GraphicList, LookUpsAndHits) {
  TQuarnGraphicObjList list(nullptr, nullptr);
  list.SetOwnsObjects(true);
  EXPECT_EQ(list.Hit(0, 0), nullptr);
  EXPECT_EQ(list.Selected(), nullptr);
  EXPECT_EQ(list.FindWatermark(), nullptr);

  auto* behind = Place<TQuarnGraphicRectangle>(list, 0, 0);
  behind->SetWrap(agowBehind);
  auto* beside = Place<TQuarnGraphicEllipse>(list, 5, 5);
  beside->SetWrap(agow_ParaRight);
  beside->SetZIndex(5);  // stacked above the first object
  auto* shape = Place<TQuarnGraphicShape>(list, 100, 100, nullptr);
  shape->SetShapeId(u"_x0000_s1025");
  auto* mark = Place<TQuarnGraphicShape>(list, 200, 200, nullptr);
  mark->SetIsWatermark(true);
  mark->SetState(agosSelected);
  auto* line = Place<TQuarnGraphicLine>(list, 300, 300);

  EXPECT_EQ(list.Hit(8, 8), behind) << "list order, not stacking order";
  EXPECT_EQ(list.HitPara(8, 8), beside) << "only objects beside the text";
  EXPECT_EQ(list.HitPara(-4, -4), nullptr);
  EXPECT_EQ(list.Hit(305, 305), line);
  EXPECT_EQ(list.Hit(400, 400), nullptr);
  EXPECT_EQ(list.FindShapeById(u"_x0000_s1025"), shape);
  EXPECT_EQ(list.FindShapeById(u"_X0000_S1025"), nullptr) << "exact comparison";
  EXPECT_EQ(list.FindWatermark(), mark);
  EXPECT_EQ(list.Selected(), mark);

  // An owning list still hands a snatched object out alive.
  EXPECT_TRUE(list.Snatch(line));
  EXPECT_FALSE(list.Snatch(line));
  EXPECT_FALSE(list.Snatch(nullptr));
  EXPECT_EQ(list.Count(), 4);
  std::unique_ptr<TQuarnGraphicLine> kept(line);
  EXPECT_EQ(kept->Type_(), agtLine);
  list.CheckInvariants();
}

TEST(GraphicList, CopyTakesShapeTypesIntoTheTargetStore) {
  TQuarnShapeTypes sourceTypes, targetTypes;
  TQuarnShapeType* star = AddType(sourceTypes, u"star");
  TQuarnShapeType* existing = AddType(targetTypes, u"arrow");
  TQuarnShapeType* arrowInSource = AddType(sourceTypes, u"arrow");

  TQuarnGraphicObjList source(nullptr, &sourceTypes);
  source.SetOwnsObjects(true);
  auto* s1 = new TQuarnGraphicShape(star);
  s1->SetWidth(33);
  s1->AddTextBox()->SetMargsAsString(u"1pt");
  source.Add(s1);
  auto* skipped = new TQuarnGraphicRectangle;
  skipped->SetDoNotCopy(true);
  source.Add(skipped);
  source.Add(new TQuarnGraphicShape(arrowInSource));
  auto* rr = new TQuarnGraphicRoundRect;
  rr->SetArcSize(0.25);
  source.Add(rr);
  source.Add(new TQuarnGraphicObj);

  TQuarnGraphicObjList target(nullptr, &targetTypes);
  target.SetOwnsObjects(true);
  target.Add(new TQuarnGraphicLine);  // replaced by the copy
  EXPECT_TRUE(target.Assign(source)) << "a copied object has a text box";
  ASSERT_EQ(target.Count(), 4);
  target.CheckInvariants();

  auto* c1 = static_cast<TQuarnGraphicShape*>(target[0]);
  ASSERT_EQ(c1->Type_(), agtShape);
  EXPECT_NE(c1, s1);
  EXPECT_EQ(c1->ShapeType()->Owner(), &targetTypes) << "a copy refers to its own document's shape type";
  EXPECT_EQ(c1->ShapeType()->Id(), u"star");
  EXPECT_EQ(c1->ShapeType()->RefCount(), 1);
  EXPECT_EQ(c1->Width(), 33);
  EXPECT_EQ(c1->ShapeId(), s1->ShapeId());
  ASSERT_NE(c1->TextBox(), nullptr);
  EXPECT_EQ(c1->TextBox()->MargLeft(), 1);
  EXPECT_EQ(static_cast<TQuarnGraphicShape*>(target[1])->ShapeType(), existing);
  EXPECT_EQ(existing->RefCount(), 1);
  EXPECT_EQ(target[2]->Type_(), agtRoundRect);
  EXPECT_EQ(static_cast<TQuarnGraphicRoundRect*>(target[2])->ArcSize(), 0.25);
  EXPECT_EQ(target[3]->Type_(), agtUnknown) << "a plain object is copied as one";
  EXPECT_EQ(targetTypes.Count(), 2);
  EXPECT_EQ(star->RefCount(), 1) << "the source's uses are untouched";

  // Copying again frees the earlier copies and releases their shape types.
  TQuarnGraphicObjList onlyRects(nullptr, &sourceTypes);
  onlyRects.SetOwnsObjects(true);
  onlyRects.Add(new TQuarnGraphicRectangle);
  EXPECT_FALSE(target.Assign(onlyRects));
  EXPECT_EQ(target.Count(), 1);
  EXPECT_EQ(existing->RefCount(), 0);

  // A list copied onto itself stays as it is.
  EXPECT_FALSE(source.Assign(source));
  EXPECT_EQ(source.Count(), 5);
}

TEST(GraphicList, PageListsWithoutStoresShareShapeTypes) {
  TQuarnShapeTypes types;
  TQuarnShapeType* t = AddType(types, u"t");
  TQuarnGraphicObjList source(nullptr, &types);
  source.SetOwnsObjects(true);
  source.Add(new TQuarnGraphicShape(t));
  TQuarnGraphicObjList page(nullptr, nullptr);
  page.SetOwnsObjects(true);
  page.Assign(source);
  ASSERT_EQ(page.Count(), 1);
  EXPECT_EQ(static_cast<TQuarnGraphicShape*>(page[0])->ShapeType(), t);
  EXPECT_EQ(t->RefCount(), 2);
}

TEST(GraphicList, InvariantCheckFindsBrokenLists) {
  TQuarnGraphicRectangle r;
  TQuarnGraphicObjList list(nullptr, nullptr);  // not owning: the test's objects stay its own
  list.Add(&r);
  EXPECT_NO_THROW(list.CheckInvariants());
  list.Add(&r);
  try {
    list.CheckInvariants();
    ADD_FAILURE() << "a repeated object was not reported";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Graphic list item 1 is listed twice");
  }
  list.Delete(1);
  list.Add(nullptr);
  EXPECT_THROW(list.CheckInvariants(), Exception);
}
