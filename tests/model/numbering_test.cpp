// List numbering: ready-made lists, levels by id, lookups and copying the store.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/streams.h"
#include "model/props/numbering.h"
#include "model/graphics/pictures.h"
#include "support/ustring_printer.h"

using namespace quarn;

TEST(Numbering, ReadyMadeListsAndTheirLevels) {
  TQuarnNumberings nums;
  TQuarnNumbering* bullet = nums.AddNewBullet(u"o");
  EXPECT_EQ(bullet->Id(), 0);
  EXPECT_EQ(nums.GetItems(0)->Count(), 9);
  EXPECT_EQ(bullet->Text(), u"o");
  EXPECT_EQ(bullet->CHPX()->GetFontName(), u"Wingdings");
  EXPECT_EQ(bullet->CHPX()->GetAscii(), u"Wingdings");
  EXPECT_EQ(bullet->CHPX()->GetSize(), 8);
  EXPECT_EQ(nums.GetItems(0)->GetItems(8)->PAPX()->GetIndentLeft(), 180);
  EXPECT_EQ(nums.AddNewBullet(u"-")->Id(), 1);

  TQuarnNumbering* roman = nums.AddNewNumbering(anstLowerRoman);
  EXPECT_EQ(roman->Text(), u"%1.");
  EXPECT_EQ(roman->Align(), oqptaRight);
  EXPECT_EQ(roman->PAPX()->GetIndentLeft(), 36);
  EXPECT_EQ(roman->PAPX()->GetIndentHanging(), 18);
  EXPECT_EQ(nums.AddNewNumbering(anstDecimalParen)->Text(), u"%1)");
  EXPECT_EQ(nums.AddNewNumbering(anstNone)->Text(), u"");
  TQuarnNumbering* b = nums.AddNewNumbering(anstBullet);
  EXPECT_EQ(b->Text(), UString(1, u'\uF06C'));
  EXPECT_EQ(b->CHPX()->GetFontName(), u"Wingdings");

  TQuarnNumbering* aia = nums.AddNewMultilevel(amls_1_a_i);
  TQuarnNumberingsList* list = aia->NumList();
  const TQuarnNumberingStyleType want[] = {anstDecimal, anstLowerLetter, anstLowerRoman, anstDecimal};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetItems(i)->Style(), want[i]) << i;
  EXPECT_EQ(list->GetItems(2)->Align(), oqptaLeft);
  EXPECT_EQ(aia->PAPX()->GetIndentLeft(), 18);
  EXPECT_EQ(list->GetItems(8)->PAPX()->GetIndentLeft(), 162);

  TQuarnNumbering* legal = nums.AddNewMultilevel(amls_1_1_1);
  TQuarnNumbering* l8 = legal->NumList()->GetItems(8);
  EXPECT_EQ(l8->Text(), u"%1.%2.%3.%4.%5.%6.%7.%8.%9.");
  EXPECT_EQ(l8->PAPX()->GetIndentLeft(), 180);
  EXPECT_EQ(legal->NumList()->GetItems(2)->Text(), u"%1.%2.%3.");
  EXPECT_EQ(legal->NumList()->Index(), nums.Count() - 1);
}

TEST(Numbering, NewListIdsNeverCollideWithLoadedOnes) {
  TQuarnNumberings nums;
  nums.Add(5, 0);
  nums.Add(2, 0);
  // The id used to be the count of lists (2 here), colliding with list 2.
  TQuarnNumbering* fresh = nums.AddNewBullet(u"o");
  EXPECT_EQ(fresh->Id(), 6);
  EXPECT_EQ(nums.FindList(2)->Count(), 1);
  EXPECT_EQ(nums.FindList(6), fresh->NumList());
}

// The next id follows every change of the store: lists added with any id, a list renumbered, the
// largest list deleted, the store cleared; and many new lists are made in linear time.
TEST(Numbering, NextListIdFollowsEveryChangeOfTheStore) {
  TQuarnNumberings nums;
  EXPECT_EQ(nums.NextListId(), 0);
  nums.Add(7, 0);
  EXPECT_EQ(nums.NextListId(), 8);
  nums.FindList(7)->SetId(20);
  EXPECT_EQ(nums.NextListId(), 21);
  nums.AddNewBullet(u"o");  // list 21
  EXPECT_EQ(nums.NextListId(), 22);
  nums.Delete(nums.IndexOf(nums.FindList(21)));
  EXPECT_EQ(nums.NextListId(), 21);
  nums.Clear();
  EXPECT_EQ(nums.NextListId(), 0);
  for (int i = 0; i < 20000; ++i) nums.AddNewNumbering(anstDecimal);
  EXPECT_EQ(nums.NextListId(), 20000);
}

TEST(Numbering, LevelsByIdAndLookups) {
  TQuarnNumberings nums;
  TQuarnNumbering* l2 = nums.Add(5, 2);
  ASSERT_NE(l2, nullptr);
  EXPECT_EQ(l2->Level(), 2);
  EXPECT_EQ(l2->Id(), 5);
  EXPECT_EQ(nums.FindList(5)->Count(), 3);
  EXPECT_EQ(nums.Add(5, 1), nullptr);
  EXPECT_EQ(nums.Find(5, 2), l2);
  EXPECT_EQ(nums.Find(5, 3), nullptr);
  EXPECT_EQ(nums.Find(7, 0), nullptr);
  EXPECT_EQ(nums.Add(5, 50)->Level(), 8);  // a list holds nine levels at most

  nums.AddNewBullet(u"o");
  EXPECT_EQ(nums.Find(6, 12), nullptr);
  EXPECT_EQ(nums.FindList(6)->GetItems(12)->Level(), 8);
  EXPECT_EQ(nums.FindList(6)->GetItems(-3)->Level(), 0);
  nums.Add(9, 2);
  EXPECT_THROW(nums.FindList(9)->GetItems(12), EListError);  // the clamped level must exist
}

TEST(Numbering, AddLevelOfListZeroInitialisesOnlyNewLevels) {
  TQuarnNumberings nums;
  TQuarnNumbering* l3 = nums.AddOrGet(3);
  EXPECT_EQ(nums.FindList(0)->Count(), 4);
  EXPECT_EQ(l3->Style(), anstBullet);
  EXPECT_EQ(l3->PAPX()->GetIndentLeft(), 90);
  EXPECT_EQ(l3->PAPX()->GetIndentHanging(), 18);
  EXPECT_EQ(l3->CHPX()->GetFontName(), u"Wingdings");
  EXPECT_EQ(nums.AddOrGet(3), l3);
  // Adding a level that exists answers it as it is (it used to initialise nothing and
  // answer nil).
  l3->SetText(u"custom");
  EXPECT_EQ(nums.Add(3), l3);
  EXPECT_EQ(l3->Text(), u"custom");
}

TEST(Numbering, AssignCopiesListsLevelsAndMasters) {
  TQuarnNumberings src;
  src.SetIndent(20);
  src.CHP()->SetSize(9);
  TQuarnNumbering* l = src.AddNewNumbering(anstUpperLetter);
  l->SetStartVal(3);
  l->SetSuffix(2);
  l->SetStyleEx(anstxUpperLetter);
  l->CHPX()->SetBold(true);
  src.Add(4, 1);

  TQuarnNumberings dst;
  dst.AddNewBullet(u"x");
  dst.Assign(&src);
  ASSERT_EQ(dst.Count(), 2);
  EXPECT_EQ(dst.Indent(), 20);
  EXPECT_EQ(dst.CHP()->Size(), 9);
  TQuarnNumbering* c = dst.Find(0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Style(), anstUpperLetter);
  EXPECT_EQ(c->StyleEx(), anstxUpperLetter);
  EXPECT_EQ(c->StartVal(), 3);
  EXPECT_EQ(c->Suffix(), 2);
  EXPECT_EQ(c->Text(), u"%1.");
  EXPECT_TRUE(c->CHPX()->GetBold());
  EXPECT_EQ(c->CHPX()->CHP(), dst.CHP());
  EXPECT_EQ(c->PAPX()->GetIndentLeft(), 40);
  EXPECT_EQ(dst.FindList(0)->Count(), 9);
  EXPECT_EQ(dst.FindList(4)->Count(), 2);
}

TEST(Numbering, DebugList) {
  TQuarnNumberings nums;
  TQuarnNumbering* l = nums.AddNewNumbering(anstDecimal);
  TStringList list;
  l->GetDebugList(list, u"");
  std::vector<UString> got(list.begin(), list.end());
  std::vector<UString> want = {u"Id:0",          u"Level: 0",          u"Style: Decimal",
                               u"StyleEx: 0",    u"Suffix: 0",         u"Text: %1.",
                               u"Align: Left",   u"StartVal: 0",       u"*** CHPX ***",
                               u"*** PAPX *** ", u"  Indent left: 36", u"  Indent hanging: 18"};
  EXPECT_EQ(got, want);
}

TEST(Numbering, PictureBulletsHoldAUseOfTheirPicture) {
  auto* nums = new TQuarnNumberings();
  TQuarnPictures* store = nums->PictBullets();
  ASSERT_NE(store, nullptr);
  TMemoryStream data;
  const char bytes[] = "not really a metafile";
  data.WriteBuffer(bytes, sizeof bytes);
  TQuarnPicture* pic = store->AddPicture(data, u"emf");
  ASSERT_NE(pic, nullptr);
  TQuarnNumbering* level = nums->AddNewBullet(u"o");
  level->AddPicture(pic);
  level->AddPicture(pic);
  EXPECT_EQ(pic->RefCount(), 1);
  TStringList lines;
  level->GetDebugList(lines, u"");
  EXPECT_EQ(lines[lines.Count() - 1], u"[Picture]");

  // Copied into another store, the bullet's picture is copied into that store's bullets.
  TQuarnNumberings other;
  other.Assign(nums);
  TQuarnNumbering* copy = other.Find(0, 0);
  ASSERT_NE(copy->Picture(), nullptr);
  EXPECT_EQ(copy->Picture()->Owner(), other.PictBullets());
  EXPECT_EQ(copy->Picture()->RefCount(), 1);
  EXPECT_EQ(pic->RefCount(), 1);

  level->AddPicture(nullptr);
  EXPECT_EQ(pic->RefCount(), 0);
  level->AddPicture(pic);
  delete nums;  // levels release their pictures before the picture store goes
  EXPECT_EQ(copy->Picture()->RefCount(), 1);
}
