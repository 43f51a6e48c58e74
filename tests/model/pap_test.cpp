// Paragraph properties: master defaults, compare-then-store setters, the style fall-backs,
// borders and border sets, tab stops and shading.
#include <gtest/gtest.h>

#include "model/core/border_styles.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "support/ustring_printer.h"

using namespace quarn;

TEST(PropPap, MasterDefaultsAndSetDefault) {
  TQuarnPAP pap;
  TQuarnPAPX x(&pap);
  EXPECT_EQ(x.GetLineSpacing(), 1.08);
  EXPECT_EQ(x.GetLineSpacingType(), aplstMultiple);
  EXPECT_EQ(x.GetSpaceAfter(), 8.0);
  EXPECT_FALSE(x.GetKeepNext());
  EXPECT_EQ(x.GetColor(), 0xFF000000u);
  EXPECT_TRUE(pap.InheritPAPX());
  pap.SetDefault(true);
  EXPECT_EQ(x.GetLineSpacing(), 1.0);
  EXPECT_EQ(x.GetLineSpacingType(), aplstSingle);
  EXPECT_EQ(x.GetSpaceAfter(), 0.0);
  pap.SetDefault(false);
  EXPECT_EQ(x.GetSpaceAfter(), 8.0);
}

TEST(PropPap, CompareThenStoreSetters) {
  TQuarnPAP pap;
  TQuarnPAPX x(&pap);
  x.SetIndentLeft(0);
  x.SetAlignment(oqptaLeft);
  x.SetKeepNext(false);
  EXPECT_EQ(x.Count(), 0);
  x.SetSpaceAfter(8);  // always stored
  EXPECT_TRUE(x.Has(oqpiSpaceAfter));
  x.SetIndentLeft(12);
  x.SetIndentLeft(12);
  EXPECT_EQ(x.GetIndentLeft(), 12);
  x.SetIndentLeft(0);  // differs from the own item: stored
  EXPECT_EQ(x.GetIndentLeft(), 0);
  x.ColorRGB(0x12, 0x34, 0x56);
  EXPECT_EQ(x.GetColor(), 0x123456u);
  EXPECT_EQ(x.GetTColor(), 0x563412u);
}

TEST(PropPap, StyleFallBacks) {
  TQuarnStyles styles;
  TQuarnParaStyle* base = styles.AddPara(u"Base");
  base->PAPX()->SetLineSpacing(2.0);
  base->PAPX()->SetSpaceAfter(12);
  base->PAPX()->SetIndentLeft(30);
  base->PAPX()->SetOutlineLevel(2);
  base->PAPX()->SetAlignment(oqptaCenter);
  base->PAPX()->SetColor(0x00FF00);
  TQuarnParaStyle* heading = styles.AddPara(u"Heading");
  heading->SetBasedOn(base);

  TQuarnPAPX x(styles.MasterPAP());
  x.SetStyle(base);
  EXPECT_EQ(x.GetLineSpacing(), 2.0);
  EXPECT_EQ(x.GetSpaceAfter(), 8.0);  // plain getter: master
  EXPECT_EQ(x.GetStyleAlignment(), oqptaCenter);
  EXPECT_EQ(x.GetStyleColor(), 0x00FF00u);
  x.SetLineSpacing(2.0);  // equal to what the getter answers: nothing stored
  EXPECT_FALSE(x.Has(oqpiLineSpacing));

  TQuarnPAPX y(styles.MasterPAP());
  EXPECT_EQ(y.GetStyledIndentLeft(), 0);  // no style: 0, not the master
  styles.MasterPAP()->SetIndentLeft(7);
  EXPECT_EQ(y.GetStyledIndentLeft(), 0);
  EXPECT_EQ(y.GetStyleAlignment(), oqptaLeft);
  EXPECT_EQ(y.GetStyleColor(), 0xFF000000u);
  y.SetStyle(heading);
  y.SetSpaceBefore(4);
  EXPECT_EQ(y.GetStyledIndentLeft(), 30);
  EXPECT_EQ(y.GetStyledOutlineLevel(), 2);
  EXPECT_EQ(y.GetStyledIndentHanging(), 0);
  // The chain stops at the first list whose plain value (own, else master) is not 0.
  EXPECT_EQ(y.GetStyledSpaceAfter(), 8);
  EXPECT_EQ(y.GetStyledSpaceBefore(), 4);
  styles.MasterPAP()->SetSpaceAfter(0);
  EXPECT_EQ(y.GetStyledSpaceAfter(), 12);  // the chain's space after, not the own space before
  EXPECT_EQ(y.GetLineSpacing(), 1.08);     // the style's own list only, not its based-on chain
}

TEST(PropPap, SwitchesComeFromTheNearestStyleOfTheChainThatSetsThem) {
  TQuarnStyles styles;
  TQuarnParaStyle* base = styles.AddPara(u"Base");
  base->PAPX()->SetAsBoolean(oqpiKeepNext, true);
  base->PAPX()->SetKeepLines(true);
  TQuarnParaStyle* heading = styles.AddPara(u"Heading");
  heading->SetBasedOn(base);
  heading->PAPX()->SetKeepLines(false);  // the nearer style wins
  TQuarnParaStyle* sub = styles.AddPara(u"Sub");
  sub->SetBasedOn(heading);

  TQuarnPAPX x(styles.MasterPAP());
  x.SetStyle(sub);
  EXPECT_TRUE(x.StyledBoolean(oqpiKeepNext, false));
  EXPECT_FALSE(x.StyledBoolean(oqpiKeepLines, true));
  EXPECT_TRUE(x.StyledBoolean(oqpiPageBreakBefore, true));  // set nowhere: the fallback
  x.SetAsBoolean(oqpiKeepNext, false);                      // the paragraph's own beats the styles
  EXPECT_FALSE(x.StyledBoolean(oqpiKeepNext, true));
}

TEST(PropPap, StyleLoopsTerminate) {
  TQuarnStyles styles;
  TQuarnParaStyle* a = styles.AddPara(u"A");
  TQuarnParaStyle* b = styles.AddPara(u"B");
  a->SetBasedOn(b);
  b->SetBasedOn(a);
  // A style whose own list names itself: the line-spacing rule would follow it forever.
  a->PAPX()->SetStyle(a);
  TQuarnPAPX x(styles.MasterPAP());
  x.SetStyle(a);
  EXPECT_EQ(x.GetLineSpacing(), 1.08);
  EXPECT_EQ(x.GetStyleAlignment(), oqptaLeft);
  EXPECT_EQ(x.GetStyledIndentLeft(), 0);
  EXPECT_EQ(x.GetStyledOutlineLevel(), 0);
  EXPECT_EQ(x.GetStyledSpaceBefore(), 0);
  EXPECT_EQ(x.GetStyledSpaceAfter(), 8);
  EXPECT_FALSE(x.StyledBoolean(oqpiKeepNext, false));
}

TEST(PropPap, BordersShadingAndTabStopsAreOwnedItems) {
  TQuarnPAP pap;
  TQuarnPAPX x(&pap);
  TQuarnDocPropBorder* top = x.AddBorderTop();
  EXPECT_EQ(top->Style(), stbSingle);
  top->SetSpace(3);
  x.AddBorders();
  EXPECT_EQ(x.GetBorderTop(), top);
  EXPECT_EQ(top->Space(), 1.0);
  EXPECT_EQ(x.GetBorderLeft()->Space(), 4.0);
  EXPECT_TRUE(x.HasBorders());
  x.DeleteBorderLeft();
  EXPECT_EQ(x.GetBorderLeft(), nullptr);

  TQuarnPAPXShade* shade = x.AddShade();
  EXPECT_EQ(x.AddShade(), shade);
  TQuarnPAPXShade other;
  other.Assign(shade);
  EXPECT_TRUE(other.Equal(shade));
  other.Fill().Tint = 40;
  EXPECT_FALSE(other.Equal(shade));

  TQuarnTabStops* tabs = x.AddTabStops();
  EXPECT_EQ(x.AddTabStops(), tabs);
  tabs->Add(144.0, atsaRight, atslDot);
  tabs->Add(72.0);
  EXPECT_EQ(tabs->GetItems(0)->Position(), 72.0);
  EXPECT_EQ(tabs->Find(72.05), 0);
  EXPECT_EQ(tabs->Find(72.2), -1);
  tabs->Add({36.0, 200.0});
  EXPECT_EQ(tabs->Count(), 4);
  EXPECT_EQ(tabs->GetItems(0)->Position(), 36.0);
  EXPECT_EQ(tabs->Last()->Position(), 200.0);
  TQuarnTabStops copy;
  copy.Assign(tabs);
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_TRUE(copy.GetItems(2)->Equal(tabs->GetItems(2)));
  EXPECT_EQ(copy.GetItems(2)->Alignment(), atsaRight);
  EXPECT_FALSE(copy.Equal(tabs));
  copy.Delete(0);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Insert(0)->Position(), 0.0);
  x.RemoveTabStops();
  EXPECT_EQ(x.GetTabStops(), nullptr);
}

TEST(PropPap, BorderSetsCopyIntoMissingSidesAndNeverFreeBorrowedOnes) {
  TQuarnPAP pap;
  TQuarnPAPX x(&pap);
  x.AddBorderLeft()->SetWidth(2);
  x.AddBorderBottom()->SetWidth(3);

  // Copying into a set that lacks the sides creates them (it used to write through nil).
  TQuarnDocPropBorders into(false, true);
  x.CopyTo(&into);
  ASSERT_NE(into.Left(), nullptr);
  EXPECT_NE(into.Left(), x.GetBorderLeft());
  EXPECT_EQ(into.Bottom()->Width(), 3);
  EXPECT_EQ(into.Top(), nullptr);

  {
    TQuarnDocPropBorders borrowed;
    x.GetBorders(&borrowed);
    EXPECT_EQ(borrowed.Left(), x.GetBorderLeft());
    borrowed.Clear();  // forgets the paragraph's borders without freeing them
    x.GetBorders(&borrowed);
    borrowed.Assign(&into);  // now copies of its own, freed with it
    EXPECT_NE(borrowed.Left(), x.GetBorderLeft());
  }
  EXPECT_EQ(x.GetBorderLeft()->Width(), 2);

  TQuarnPAPX y(&pap);
  y.Assign(&into);
  EXPECT_EQ(y.GetBorderBottom()->Width(), 3);
  EXPECT_EQ(y.GetBorderTop(), nullptr);

  TQuarnDocPropBorders all(true, false);
  EXPECT_TRUE(all.AllAssigned());
  EXPECT_TRUE(all.AllEqual());
  all.Top()->SetWidth(1);
  EXPECT_FALSE(all.AllEqual());
  all.Left()->SetStyle(stbNone);
  all.DeleteNil();
  EXPECT_NE(all.Left(), nullptr);
  EXPECT_EQ(all.Top(), nullptr);
  EXPECT_EQ(all.Right(), nullptr);
  EXPECT_EQ(all.Bottom(), nullptr);
}

TEST(PropPap, BorderStackAndList) {
  TQuarnDocPropBordersList list;
  EXPECT_TRUE(list.LastAllAssigned());
  list.AddTop();
  EXPECT_EQ(list.Count(), 1);
  list.AddLeft();
  list.AddRight();
  TQuarnDocPropBorder* b = list.AddBottom();
  EXPECT_EQ(list.LastAdded(), b);
  EXPECT_EQ(list.Count(), 1);
  list.AddLeft();
  EXPECT_EQ(list.Count(), 2);
  TQuarnDocPropBordersList copy;
  EXPECT_NE(copy.GetLastAdded(), nullptr);
  copy.Assign(&list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_TRUE(copy.GetItems(0)->AllAssigned());

  TQuarnDocPropBordersStack stack;
  TQuarnDocPropBorders set(false, true);
  set.AddLeft()->SetWidth(5);
  stack.Push(&set);
  set.Clear();
  EXPECT_TRUE(stack.Pop(&set));
  ASSERT_NE(set.Left(), nullptr);
  EXPECT_EQ(set.Left()->Width(), 5);
  EXPECT_FALSE(stack.Pop(&set));

  TQuarnDocPropBorder br;
  EXPECT_FALSE(br.Assigned());
  br.Clear();
  EXPECT_EQ(br.Style(), stbNone);
  EXPECT_EQ(br.Color(), 0xFF000000u);
  br.SetVals(1, 0, stbDotted, 2);
  EXPECT_TRUE(br.Assigned());
  EXPECT_EQ(br.Margin(), 3);
}

TEST(PropPap, NumberingIndentAndMarkListCopy) {
  TQuarnStyles styles;
  TQuarnNumberings nums;
  TQuarnNumbering* level = nums.AddNewBullet(u"*");  // left 36, hanging 18
  TQuarnPAPX x(styles.MasterPAP());
  EXPECT_EQ(x.NumberingNumIndent(), 0);
  x.SetNumbering(level);
  EXPECT_EQ(x.GetNumbering(), level);
  EXPECT_EQ(x.NumberingNumIndent(), 18);
  x.SetIndentLeft(50);
  EXPECT_EQ(x.NumberingNumIndent(), 32);
  // The paragraph's own hanging or first-line indent places the label.
  x.SetAsFloat(oqpiIndentHanging, 0);
  x.SetAsFloat(oqpiIndentFirstLine, 10);
  EXPECT_EQ(x.NumberingNumIndent(), 60);
  x.SetAsFloat(oqpiIndentFirstLine, 0);
  x.SetAsFloat(oqpiIndentHanging, 40);
  EXPECT_EQ(x.NumberingNumIndent(), 10);
  x.SetNumbering(nullptr);
  EXPECT_EQ(x.NumberingNumIndent(), 50);

  x.AddCHPX(styles.MasterCHP())->SetBold(true);
  TQuarnPAPX y(styles.MasterPAP());
  y.Assign(&x, &styles);
  ASSERT_NE(y.CHPX(), nullptr);
  EXPECT_NE(y.CHPX(), x.CHPX());
  EXPECT_TRUE(y.CHPX()->GetBold());

  // Into another document the mark list goes over that document's master.
  TQuarnStyles other;
  TQuarnPAPX z(other.MasterPAP());
  z.Assign(&x, &other, &styles);
  ASSERT_NE(z.CHPX(), nullptr);
  EXPECT_EQ(z.CHPX()->CHP(), other.MasterCHP());

  TQuarnPAPXStack stack;
  stack.Push(&x);
  x.Clear();
  EXPECT_TRUE(stack.Pop(&x));
  EXPECT_EQ(x.GetIndentLeft(), 50);
}

TEST(PropPap, MasterMergeAndDebugList) {
  TQuarnStyles styles;
  TQuarnPAPX x(styles.MasterPAP());
  x.SetKeepNext(true);
  x.SetAlignment(oqptaJustify);
  x.SetOutlineLevel(3);
  x.SetLineSpacingType(aplstExactly);
  x.SetIndentHanging(9.5);
  x.SetStyle(styles.AddPara(u"Body"));
  x.AddBorderRight();
  x.AddShade();
  x.AddTabStops();

  TQuarnPAP merged;
  merged.Merge(&x);
  EXPECT_EQ(merged.Alignment(), oqptaJustify);
  EXPECT_EQ(merged.OutlineLevel(), 3);
  EXPECT_EQ(merged.IndentHanging(), 9.5);
  EXPECT_EQ(merged.LineSpacingType(), aplstExactly);

  TStringList list;
  x.GetDebugList(list, u"");
  std::vector<UString> got(list.begin(), list.end());
  std::vector<UString> want = {
      u"KeepNext: True",      u"Alignment: Justify", u"OutlineLevel: 3",      u"LineSpacingType: 00000004",
      u"Indent hanging: 9.5", u"Style: Body",        u"*** Border right ***", u"  Width: 0.0",
      u"  Color: 00000000",   u"  Style: Single",    u"  Space: 0.0",         u"Shade"};
  EXPECT_EQ(got, want);
}
