// Revision records: equality, combining, cloning with the former formatting, deletion event.
#include <gtest/gtest.h>

#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "support/ustring_printer.h"

using namespace quarn;

TEST(PropRevision, EqualityAndCombining) {
  TQuarnRevisionData edit, loaded, other;
  edit.SetId(-1);
  edit.SetRevType(artInsert);
  edit.SetAuthor(u"Ann");
  loaded.SetId(4);
  loaded.SetRevType(artInsert);
  loaded.SetAuthor(u"Ann");
  EXPECT_FALSE(edit.Equal(&loaded));
  other.SetId(-1);
  other.SetRevType(artInsert);
  other.SetAuthor(u"Ann");
  other.SetName(u"name3");
  EXPECT_TRUE(edit.Equal(&other));
  EXPECT_TRUE(edit.CanCombine(&other));
  EXPECT_TRUE(edit.SameSession(&other));
  other.SetAuthor(u"ann");
  EXPECT_FALSE(edit.Equal(&other));
  EXPECT_FALSE(edit.CanCombine(&loaded));
  EXPECT_TRUE(edit.Enabled());
  EXPECT_EQ(QuarnRevisionAuthorColor[3], QuarnRevisionAuthorColor[10]);
}

TEST(PropRevision, CloneKeepsTheClassAndTheFormerFormatting) {
  TQuarnCHP chp;
  TQuarnRevisionDataCHPX rec;
  rec.SetId(-1);
  rec.SetRevType(artFormatCHPX);
  rec.SetAuthor(u"Bob");
  rec.AddCHPX(&chp)->SetBold(true);
  std::unique_ptr<TQuarnRevisionData> clone(rec.Clone());
  auto* c = dynamic_cast<TQuarnRevisionDataCHPX*>(clone.get());
  // The clone used to be a plain record without the formatting it would restore.
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->CHPX(), nullptr);
  EXPECT_NE(c->CHPX(), rec.CHPX());
  EXPECT_TRUE(c->CHPX()->GetBold());
  EXPECT_TRUE(c->Equal(&rec));
  c->CHPX()->SetBold(false);
  EXPECT_FALSE(c->Equal(&rec));

  TQuarnRevisionDataCHPX bare1, bare2;
  EXPECT_TRUE(bare1.Equal(&bare2));
  EXPECT_FALSE(bare1.Equal(&rec));

  // A list copy clones owned records the same way.
  TQuarnCHPX run(&chp);
  run.AddRevision(static_cast<TQuarnRevisionDataCHPX*>(rec.Clone()));
  TQuarnCHPX copy(&chp);
  copy.Assign(&run, nullptr);
  ASSERT_NE(copy.GetRevision(), nullptr);
  EXPECT_NE(copy.GetRevision(), run.GetRevision());
  ASSERT_NE(copy.GetRevision()->CHPX(), nullptr);
  EXPECT_TRUE(copy.GetRevision()->CHPX()->GetBold());
  EXPECT_TRUE(copy.Equal(&run));
  run.RemoveRevision();
  EXPECT_EQ(run.GetRevision(), nullptr);

  TQuarnPAP pap;
  TQuarnRevisionDataPAPX prec;
  prec.AddPAPX(&pap)->SetIndentLeft(20);
  std::unique_ptr<TQuarnRevisionData> pclone(prec.Clone());
  auto* pc = dynamic_cast<TQuarnRevisionDataPAPX*>(pclone.get());
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->PAPX()->GetIndentLeft(), 20);
}

TEST(PropRevision, DeletionEventFiresOnceBeforeTheListGoes) {
  TQuarnCHP chp;
  int fired = 0;
  bool listAlive = false;
  {
    TQuarnCHPX run(&chp);
    auto* rec = new TQuarnRevisionDataCHPX();
    rec->AddCHPX(&chp)->SetItalic(true);
    rec->SetOnDeleted([&](TQuarnRevisionData* sender) {
      ++fired;
      auto* r = static_cast<TQuarnRevisionDataCHPX*>(sender);
      listAlive = r->CHPX() && r->CHPX()->GetItalic();
    });
    run.AddRevision(rec);
  }
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(listAlive);
}
