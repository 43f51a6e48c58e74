// Table properties: getters that ignore the master, cell margins and borders through the
// table style's own list, border removal, and row and cell border records.
#include <gtest/gtest.h>

#include "model/core/border_styles.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "support/ustring_printer.h"

using namespace quarn;

// A TAPX is a property list built over a master TAP. The getters here read the list's own entries
// and fall back to built-in defaults, so the right alignment and width 300 put on the master stay
// invisible.
TEST(PropTap, EmptyListOverAClearedMaster) {
  TQuarnTAP tap;
  TQuarnTAPX x(&tap);
  tap.SetAlignment(oqptaRight);
  tap.SetWidth(300);
  EXPECT_EQ(x.GetAlignment(), oqptaLeft);  // the master is not consulted
  EXPECT_EQ(x.GetWidthType(), atwtAuto);
  EXPECT_EQ(x.GetWidth(), 0);
  EXPECT_EQ(x.GetIndent(), 0);
  EXPECT_EQ(x.GetCellMargLeft(), 5.6);
  EXPECT_EQ(x.GetCellMargRight(), 5.6);
  EXPECT_EQ(x.GetCellMargTop(), 0);
  EXPECT_EQ(x.GetCellMargBottom(), 0);
  // Both values equal what the getters already report for an absent entry, so neither is stored
  // and Count stays 0, even though the master is right-aligned.
  x.SetWidthType(atwtAuto);
  x.SetAlignment(oqptaLeft);
  EXPECT_EQ(x.Count(), 0);
  x.SetWidth(200);
  x.SetWidthType(atwtPoints);
  EXPECT_EQ(x.GetWidth(), 200);
  EXPECT_EQ(x.GetWidthType(), atwtPoints);
  // An absent left margin reads as 5.6, so zeroing has to show up as a real 0 and not as a fall
  // back to the default.
  x.ZeroMargs();
  EXPECT_EQ(x.GetCellMargLeft(), 0);
}

// A margin is looked up in the list itself, then in the list of its table style, then as the
// default. Borders follow the first two steps and end in null.
TEST(PropTap, CellMarginsAndBordersComeFromTheTableStyle) {
  TQuarnStyles styles;
  TQuarnTableStyle* grid = styles.AddTable(u"Grid");
  grid->TAPX()->SetCellMargLeft(2);
  grid->TAPX()->AddBorderTop()->SetWidth(1.5);
  TQuarnTAPX x(styles.MasterTAP());
  x.SetStyle(grid);
  // The left margin 2 comes from the style. The right one is set in neither place and ends at 5.6.
  EXPECT_EQ(x.GetCellMargLeft(), 2);
  EXPECT_EQ(x.GetCellMargRight(), 5.6);
  x.SetCellMargLeft(3);
  EXPECT_EQ(x.GetCellMargLeft(), 3);
  // The style's border object itself.
  EXPECT_EQ(x.GetBorderTop(), grid->TAPX()->GetBorderTop());
  // HasBorders counts just the table's own borders, so it is false although GetBorderTop finds one
  // through the style.
  EXPECT_FALSE(x.HasBorders());
  EXPECT_EQ(x.GetBorderInsideVert(), nullptr);

  TQuarnDocPropBorders refs;
  // CopyTo resolves each side the same way as the getters and stores the pointer it finds. The
  // record therefore shares the style's border object, and the style has to outlive it.
  x.CopyTo(&refs);
  EXPECT_EQ(refs.Top(), grid->TAPX()->GetBorderTop());
  EXPECT_EQ(refs.Left(), nullptr);

  // A cell margin counts once it is set, even at 0. Until then the cell takes the table's value,
  // here 3, and a null cell is treated like a cell without margins.
  TQuarnTableCellProps cell;
  EXPECT_EQ(x.CalcCellMargLeft(&cell), 3);
  cell.SetMargLeft(0);
  EXPECT_EQ(x.CalcCellMargLeft(&cell), 0);
  EXPECT_EQ(x.CalcCellMargRight(nullptr), 5.6);
}

TEST(PropTap, BordersOwnDefaultsAndRemovalKeepsTheStyleIntact) {
  TQuarnStyles styles;
  TQuarnTableStyle* grid = styles.AddTable(u"Grid");
  grid->TAPX()->AddBorderInsideHoriz()->SetVals(1, 0, stbSingle, 0);
  grid->TAPX()->AddBorderTop()->SetVals(1, 0, stbSingle, 0);

  TQuarnTAPX x(styles.MasterTAP());
  // Adding a border without values creates it with style stbNil, which is still a border object
  // and not the same as having none.
  EXPECT_EQ(x.AddBorderLeft()->Style(), stbNil);
  x.SetDefaultBorders();
  EXPECT_EQ(x.GetBorderBottom()->Style(), stbSingle);
  EXPECT_EQ(x.GetBorderBottom()->Width(), 0.5);
  EXPECT_TRUE(x.HasBorders());

  TQuarnTAPX t(styles.MasterTAP());
  t.SetStyle(grid);
  // The left side and both inside borders are to go, the other sides are to stay. Hiding means a
  // border of style stbNone on the table itself, because a merely missing entry would let the
  // style's border show through again.
  t.RemoveBorders(true, false, false, false, true, true);
  // The inside border existed only in the style: the table now has its own hidden copy and
  // the style's border is unchanged.
  ASSERT_NE(t.GetBorderInsideHoriz(), nullptr);
  EXPECT_NE(t.GetBorderInsideHoriz(), grid->TAPX()->GetBorderInsideHoriz());
  EXPECT_EQ(t.GetBorderInsideHoriz()->Style(), stbNone);
  // The hidden copy keeps the style's width of 1, so only the line style differs from the
  // original.
  EXPECT_EQ(t.GetBorderInsideHoriz()->Width(), 1);
  EXPECT_EQ(grid->TAPX()->GetBorderInsideHoriz()->Style(), stbSingle);
  // The left side had no border in the table or in the style, yet it gets a hidden one. The inside
  // vertical side in the same position stays null.
  EXPECT_EQ(t.GetBorderLeft()->Style(), stbNone);
  EXPECT_EQ(t.GetBorderInsideVert(), nullptr);  // neither the table nor its style has one
  EXPECT_EQ(grid->TAPX()->GetBorderTop()->Style(), stbSingle);
  EXPECT_NE(t.GetBorderTop(), grid->TAPX()->GetBorderTop());  // AddBorders gave the table its own

  TQuarnDocPropBorders set(false, true);
  set.AddRight()->SetWidth(4);
  TQuarnTAPX u(styles.MasterTAP());
  // Assigning from a border record carries the values over, so the width 4 can be read back
  // through the list.
  u.Assign(&set);
  EXPECT_EQ(u.GetBorderRight()->Width(), 4);
}

TEST(PropTap, MasterAssignLooksTheStyleUpById) {
  TQuarnStyles a, b;
  TQuarnTableStyle* src = a.AddTable(u"GridTable1", u"Grid Table 1");
  TQuarnTableStyle* dst = b.AddTable(u"GridTable1", u"Grid Table 1");
  // This id equals the display name of the table style. A lookup by display name, or one that
  // ignored the kind of style, could land on this paragraph style.
  b.AddPara(u"Grid Table 1", u"a paragraph style named like the table style's display name");
  a.MasterTAP()->SetStyle(src);
  a.MasterTAP()->SetCellMargLeft(1);
  a.MasterTAP()->SetIndent(7);
  // The style pointer in the source belongs to collection a. The second argument names the
  // collection in which the matching style is searched, so the result has to be dst and never src.
  b.MasterTAP()->Assign(a.MasterTAP(), &b);
  EXPECT_EQ(b.MasterTAP()->Style(), dst);
  EXPECT_EQ(b.MasterTAP()->CellMargLeft(), 1);
  EXPECT_EQ(b.MasterTAP()->Indent(), 7);

  TQuarnTAP keep;
  keep.SetStyle(dst);
  TQuarnTAP none;
  // A source without a style leaves the target's style in place instead of clearing it.
  keep.Assign(&none, &b);
  EXPECT_EQ(keep.Style(), dst);
}

TEST(PropTap, FloatingPositionAndCaptionTravelWithTheList) {
  TQuarnTAP tap;
  TQuarnTAPX x(&tap);
  x.CreateFloating()->FTblpX = 1440;
  x.SetCaption(u"Totals");
  x.SetIndent(5);
  TQuarnTAPX y(&tap);
  // The floating position is duplicated, not shared, so either list can be cleared or changed
  // without touching the other.
  y.Assign(&x, nullptr);
  ASSERT_NE(y.Floating(), nullptr);
  EXPECT_NE(y.Floating(), x.Floating());
  EXPECT_EQ(y.Floating()->FTblpX, 1440);
  EXPECT_EQ(y.Caption(), u"Totals");
  // Clear drops the floating record as well as the stored entries.
  x.Clear();
  EXPECT_EQ(x.Floating(), nullptr);
  EXPECT_EQ(x.Count(), 0);
}

// Records name their hook by number in a table shared by the process: each record still calls
// its own function with its own owner.
TEST(PropTap, BorderHooksReachTheirOwnFunctionAndOwner) {
  std::vector<int> first, second;
  TQuarnTableCellProps a, b;
  TQuarnTableRowProps r;
  a.SetBorderSideHook([](void* AOwner, TQuarnDocPropBorder*, bool, bool, bool,
                         bool) { static_cast<std::vector<int>*>(AOwner)->push_back(1); },
                      &first);
  b.SetBorderSideHook([](void* AOwner, TQuarnDocPropBorder*, bool, bool, bool,
                         bool) { static_cast<std::vector<int>*>(AOwner)->push_back(2); },
                      &second);
  // An owner without a function registers nothing to call, so the row's border below must leave
  // the first vector at its single 1.
  r.SetBorderSideHook(nullptr, &first);
  a.AddBorderTop(1, 0, stbSingle, 0);
  // AddBorders reports each of the four outer sides separately, hence four entries.
  b.AddBorders(1, 0, stbSingle, 0);
  r.AddBorderLeft(1, 0, stbSingle, 0);
  EXPECT_EQ(first, (std::vector<int>{1}));
  EXPECT_EQ(second, (std::vector<int>{2, 2, 2, 2}));
  b.SetBorderSideHook(nullptr, nullptr);
  b.AddBorderLeft(1, 0, stbSingle, 0);
  EXPECT_EQ(second.size(), 4u);
}

TEST(PropTap, RowAndCellBorderRecords) {
  TQuarnTableCellProps cell;
  std::vector<std::array<bool, 4>> seen;
  cell.SetBorderSideHook(
      [](void* AOwner, TQuarnDocPropBorder*, bool l, bool t, bool r, bool b) {
        static_cast<std::vector<std::array<bool, 4>>*>(AOwner)->push_back({l, t, r, b});
      },
      &seen);
  cell.AddBorderBottom(1, 0, stbSingle, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::array<bool, 4>{false, false, false, true}));
  cell.AddBorders(2, 0xFF, stbDouble, 1);
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_TRUE(cell.HasBorders());
  // Inside borders do not go through the side hook, so the count stays at 1 + 4 = 5.
  cell.AddBorderInsideH();
  EXPECT_EQ(seen.size(), 5u);
  cell.AddBorderTl2br()->SetWidth(3);
  cell.SetMargRight(9);
  // The setter takes red in the low byte while FillColor returns it in the high one, so 0x0000FF
  // comes back as 0xFF0000.
  cell.SetFillTColor(0x0000FF);
  EXPECT_EQ(cell.FillColor(), 0xFF0000u);
  EXPECT_EQ(cell.Width(), 100.0);
  EXPECT_EQ(cell.WidthType(), atwtNone);

  TQuarnTableCellProps copy;
  copy.Assign(&cell);
  EXPECT_TRUE(copy.MargRightSet());
  EXPECT_FALSE(copy.MargLeftSet());
  EXPECT_TRUE(copy.HasMargs());
  EXPECT_EQ(copy.BorderTl2br()->Width(), 3);
  EXPECT_EQ(copy.Borders()->Top()->Style(), stbDouble);
  EXPECT_NE(copy.BorderInsideHoriz(), nullptr);
  TQuarnTAP tap;
  TQuarnTAPX x(&tap);
  EXPECT_EQ(x.CalcCellMargRight(&copy), 9);
  copy.Clear();
  EXPECT_FALSE(copy.HasBorders());
  // Margins travel as a whole: a copy of a cell without its own margins loses those it had, and
  // clearing a flag never set leaves the cell without margins.
  TQuarnTableCellProps plain;
  plain.SetMargTopSet(false);
  EXPECT_FALSE(plain.HasMargs());
  copy.Assign(&plain);
  EXPECT_FALSE(copy.HasMargs());
  EXPECT_EQ(copy.MargRight(), 0);
  // Clearing the only flag set removes the margins as far as HasMargs is concerned, but the number
  // 9 stays stored. Check the flag before using the value.
  cell.SetMargRightSet(false);
  EXPECT_FALSE(cell.HasMargs());
  EXPECT_EQ(cell.MargRight(), 9);

  TQuarnTableRowProps row;
  row.AddBorderLeft();
  EXPECT_EQ(row.Borders()->Left()->Style(), stbNil);
}
