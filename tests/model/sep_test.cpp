// Section properties, document options and document properties.
#include <gtest/gtest.h>

#include <limits>

#include "base/date_time.h"
#include "model/props/sep.h"
#include "support/ustring_printer.h"

using namespace quarn;

namespace {
struct SectionFixture : ::testing::Test {
  TQuarnDOP dop;
  TQuarnSEP master{nullptr, &dop};
  SectionFixture() {
    master.SetPageWidth(600);
    master.SetPageHeight(800);
    master.SetMargLeft(72);
    master.SetMargTop(72);
    master.SetMargRight(72);
    master.SetMargBottom(72);
    master.SetMargHeader(36);
    master.SetMargFooter(30);
    master.SetGutter(5);
    master.SetPageCode(9);
  }
};
}  // namespace

TEST_F(SectionFixture, UnsetValuesComeFromTheMaster) {
  TQuarnSEP sep(&master, &dop);
  EXPECT_EQ(sep._GetPageWidth(), -1);
  EXPECT_EQ(sep.GetPageWidth(), 600);
  EXPECT_EQ(sep.GetPageHeight(), 800);
  EXPECT_EQ(sep.GetMargLeft(), 72);
  EXPECT_EQ(sep.GetClientWidth(), 456);
  EXPECT_EQ(sep.GetClientHeight(), 656);
  // A new section has its own gutter and paper code of 0, and takes the master's header and
  // footer distances until it sets its own (with 0 its header stood on the paper's edge).
  EXPECT_EQ(sep.GetGutter(), 0);
  EXPECT_EQ(sep.GetPageCode(), 0);
  EXPECT_EQ(sep.GetMargHeader(), 36);
  EXPECT_EQ(sep.GetMargFooter(), 30);
  sep.SetPageCode(-1);
  EXPECT_EQ(sep.GetPageCode(), 9);
  sep.SetMargHeader(0);
  EXPECT_EQ(sep.GetMargHeader(), 0);
  sep.SetMargHeader(-1);
  EXPECT_EQ(sep.GetMargHeader(), 36);
  sep.SetMargLeft(10);
  EXPECT_EQ(sep.GetMargLeft(), 10);
  // Unset values come from the master (the unset marker -1 used to enter the sum).
  EXPECT_EQ(sep.GetHeightHeader(), 36);
  EXPECT_EQ(sep.GetHeightFooter(), 42);
  // Checking a section's values keeps its unset distances unset.
  sep.SetPageWidth(600);
  sep.SetPageHeight(800);
  sep.CheckValues();
  EXPECT_EQ(sep.GetMargHeader(), 36);
  EXPECT_EQ(sep.GetMargFooter(), 30);
  sep.SetMargTop(50);
  sep.SetMargHeader(20);
  EXPECT_EQ(sep.GetHeightHeader(), 30);
}

TEST_F(SectionFixture, WebLayoutTakesPageAndMarginsFromTheOptions) {
  TQuarnSEP sep(&master, &dop);
  sep.SetMargHeader(12);
  dop.SetWebLayout(true);
  dop.SetScreenWidth(800);
  dop.SetWebHeight(2147483647.0);
  EXPECT_EQ(sep.GetPageWidth(), 800);
  EXPECT_EQ(sep.GetPageHeight(), 2147483647.0);
  EXPECT_EQ(sep.GetMargLeft(), 18);
  EXPECT_EQ(sep.GetMargBottom(), 18);
  EXPECT_EQ(sep.GetMargHeader(), 12);
  EXPECT_EQ(dop.GetInterpageSpace(), 0);
  dop.SetWebLayout(false);
  EXPECT_EQ(dop.GetInterpageSpace(), 20);
  EXPECT_EQ(sep.GetPageWidth(), 600);
}

// The gutter widens the text frame's left margin and narrows the text, columns and all, while
// the stored margins stay as given; web layout has no gutter, and a gutter wider than the room
// the margins leave takes only that room.
TEST_F(SectionFixture, TheGutterWidensTheTextFramesLeftMargin) {
  EXPECT_EQ(master.GetMargLeft(), 72);
  EXPECT_EQ(master.GetTextMargLeft(), 77);
  EXPECT_EQ(master.GetTextMargRight(), 72);
  EXPECT_EQ(master.GetTextMargTop(), 72);
  EXPECT_EQ(master.GetClientWidth(), 451);
  EXPECT_EQ(master.GetClientHeight(), 656);
  TQuarnSEP sep(&master, &dop);
  sep.SetGutter(36);
  EXPECT_EQ(sep.GetMargLeft(), 72);
  EXPECT_EQ(sep.GetTextMargLeft(), 108);
  EXPECT_EQ(sep.GetClientWidth(), 420);
  sep.AddCols(2, 20);
  ASSERT_EQ(sep.Cols()->Count(), 2);
  EXPECT_EQ(sep.Cols()->GetItems(0)->Width(), 200);
  sep.SetGutter(-1);  // unset: the master's
  EXPECT_EQ(sep.GetTextMargLeft(), 77);
  for (double damaged :
       {1e9, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    sep.SetGutter(damaged);
    EXPECT_GE(sep.GetClientWidth(), 0) << damaged;
    EXPECT_LE(sep.GetTextMargLeft(), 528) << damaged;
  }
  sep.SetGutter(36);
  dop.SetWebLayout(true);
  dop.SetScreenWidth(800);
  EXPECT_EQ(sep.GetTextMargLeft(), 18);
  EXPECT_EQ(sep.GetClientWidth(), 764);
}

TEST_F(SectionFixture, ColumnsAndClamping) {
  TQuarnSEP sep(&master, &dop);
  sep.SetMargLeft(66);
  sep.SetMargRight(66);
  sep.AddCols(3, 12);  // client width 468
  ASSERT_EQ(sep.Cols()->Count(), 3);
  EXPECT_EQ(sep.Cols()->GetItems(0)->Width(), 148);
  EXPECT_EQ(sep.Cols()->GetItems(1)->XOffs(), 160);
  EXPECT_EQ(sep.Cols()->GetItems(2)->XOffs(), 320);
  EXPECT_EQ(sep.Cols()->AverageColSpace(), 12);
  sep.AddCols(1, 12);
  EXPECT_EQ(sep.Cols()->Count(), 0);
  // A section without columns has an average spacing of 0 (it used to divide by zero).
  EXPECT_EQ(sep.Cols()->AverageColSpace(), 0);
  sep.AddCols(1000000, 0);  // a count from a damaged file is bounded
  EXPECT_LE(sep.Cols()->Count(), 100);
  sep.AddCols(2, 1000);  // spacing wider than the page: columns of no width, not negative
  EXPECT_EQ(sep.Cols()->GetItems(0)->Width(), 0);

  TQuarnSEP cleared(nullptr, &dop);
  cleared.CheckValues();
  EXPECT_EQ(cleared._GetPageWidth(), 100);
  EXPECT_EQ(cleared._GetPageHeight(), 100);
  EXPECT_EQ(cleared.GetMargLeft(), 0);
  TQuarnSEP wide(nullptr, &dop);
  wide.SetPageWidth(600);
  wide.SetPageHeight(400000);
  wide.SetMargLeft(400);
  wide.SetMargFooter(200000);
  wide.SetMargTop(std::numeric_limits<double>::quiet_NaN());
  wide.CheckValues();
  EXPECT_EQ(wide.GetMargLeft(), 300);
  EXPECT_EQ(wide._GetPageHeight(), 300000);
  EXPECT_EQ(wide.GetMargFooter(), 150000);
  EXPECT_EQ(wide.GetMargTop(), 0);
}

TEST_F(SectionFixture, LandscapeAssignCloneAndEqual) {
  TQuarnSEP sep(&master, &dop);
  sep.SetPageWidth(595);
  sep.SetPageHeight(842);
  sep.SetLandscape(true);
  EXPECT_EQ(sep._GetPageWidth(), 842);
  EXPECT_TRUE(sep.GetLandscape());
  sep.SetLandscape(true);
  EXPECT_EQ(sep._GetPageWidth(), 842);
  sep.SetLandscape(false);
  EXPECT_EQ(sep._GetPageWidth(), 595);

  sep.SetType_(astOddPage);
  sep.SetGutter(18);
  sep.SetTitlePg(true);
  sep.SetBiDi(true);
  sep.AddCols(2, 10);
  auto clone = sep.Clone();
  EXPECT_EQ(clone->MasterSEP(), &master);
  // Gutter, title page and direction are copied, so a clone equals its source (the gutter
  // used to be compared but not copied).
  EXPECT_TRUE(clone->Equal(&sep));
  EXPECT_EQ(clone->GetGutter(), 18);
  EXPECT_TRUE(clone->TitlePg());
  EXPECT_TRUE(clone->BiDi());
  EXPECT_EQ(clone->Cols()->Count(), 2);
  clone->Cols()->GetItems(1)->SetSpace(11);
  EXPECT_FALSE(clone->Equal(&sep));
  sep.ZeroMargs();
  EXPECT_EQ(sep.GetMargTop(), 0);
}

TEST(SectionOptions, DocumentOptionsAndProtection) {
  TQuarnDOP dop;
  EXPECT_EQ(dop.Color(), 0xFFFFFFu);
  EXPECT_EQ(dop.TabWidth(), 65.2);
  dop.SetTabWidth(0);
  EXPECT_EQ(dop.TabWidth(), 65.2);
  dop.SetTabWidth(36);
  EXPECT_EQ(dop.TabWidth(), 36);
  EXPECT_EQ(dop.DefTab()->Alignment(), atsaLeft);
  EXPECT_EQ(dop.HyperlinkMode(), adhsmCtrl);

  TQuarnDOPProtection* p = dop.Protection();
  p->Protect(adpeComments);
  EXPECT_EQ(p->Editing(), adpeComments);
  EXPECT_FALSE(p->Enforcement());
  p->PreparePassword();
  EXPECT_EQ(p->Editing(), adpeReadOnly);
  EXPECT_TRUE(p->Enforcement());
  EXPECT_EQ(p->CryptSpinCount(), 100000);
  EXPECT_EQ(p->CryptProviderType(), u"rsaFull");
  EXPECT_EQ(p->CryptAlgorithmSid(), u"4");
  EXPECT_FALSE(p->FormEnabled());
  p->SetFormEnabled(false);  // lifts only a forms restriction
  EXPECT_EQ(p->Editing(), adpeReadOnly);
  p->SetFormEnabled(true);
  EXPECT_TRUE(p->FormEnabled());
  p->SetFormEnabled(false);
  EXPECT_FALSE(p->FormEnabled());
  EXPECT_EQ(p->Editing(), adpeNone);
  dop.SetWebLayout(true);
  dop.Clear();
  EXPECT_FALSE(dop.WebLayout());
  EXPECT_EQ(dop.TabWidth(), 65.2);
}

TEST(SectionOptions, DocumentPropertiesClearKeepsVersionAndFileName) {
  SetClock([] { return EncodeDate(2024, 5, 6); });
  TQuarnDocumentProperties props;
  EXPECT_EQ(props.Created(), 0);
  props.SetTitle(u"Report");
  props.SetAppVersion(u"2.0");
  props.SetFilename(u"a.docx");
  props.SetLastPrinted(100);
  props.Clear();
  EXPECT_EQ(props.Title(), u"");
  EXPECT_EQ(props.AppVersion(), u"2.0");
  EXPECT_EQ(props.Filename(), u"a.docx");
  EXPECT_EQ(props.LastPrinted(), 0);
  EXPECT_EQ(props.Created(), EncodeDate(2024, 5, 6));
  EXPECT_EQ(props.LastModified(), props.Created());
  SetClock(nullptr);
}
