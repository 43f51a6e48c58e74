// Command classes, the format ranges and the key table.
#include <gtest/gtest.h>

#include <set>

#include "editor/keys.h"

namespace quarn {
namespace {

// Checks how command numbers are sorted into classes and how key strokes are turned into commands.
// The expected group bounds are written out as plain numbers, so renumbering the commands shows up
// here. The class and range tests sweep all 16-bit numbers where a rule must hold for each of
// them. The key table is tested both by chosen strokes and row by row, and its last test ties the
// two halves together: the command of each row must belong to a known class.
TEST(CommandClass, BoundariesOfEveryGroup) {
  // The rows sit on both sides of a group's edges: 52 and 84 are the first and last move commands,
  // while 51 and 85 are unknown.
  struct Case {
    int command;
    TQuarnCommandClass klass;
  } cases[] = {
      {0, oqccUnknown},   {1, oqccNone},       {2, oqccNone},         {3, oqccUnknown},
      {4, oqccUnknown},   {5, oqccExternal},   {16, oqccExternal},    {17, oqccUnknown},
      {18, oqccUnknown},  {19, oqccControl},   {42, oqccControl},     {43, oqccUnknown},
      {44, oqccUnknown},  {45, oqccUnknown},   {49, oqccUnknown},     {50, oqccUnknown},
      {51, oqccUnknown},  {52, oqccMove},      {84, oqccMove},        {85, oqccUnknown},
      {86, oqccUnknown},  {87, oqccUnknown},   {88, oqccUnknown},     {89, oqccFormat},
      {90, oqccFormat},   {105, oqccFormat},   {106, oqccFormat},     {131, oqccFormat},
      {132, oqccUnknown}, {133, oqccUnknown},  {134, oqccClipboard},  {137, oqccClipboard},
      {138, oqccUnknown}, {140, oqccSelect},   {164, oqccSelect},     {165, oqccUnknown},
      {167, oqccDelete},  {174, oqccDelete},   {175, oqccUnknown},    {177, oqccInsert},
      {194, oqccInsert},  {195, oqccUnknown},  {197, oqccTable},      {208, oqccTable},
      {209, oqccUnknown}, {210, oqccUnknown},  {211, oqccLayout},     {212, oqccUnknown},
      {213, oqccUnknown}, {214, oqccGraphic},  {267, oqccGraphic},    {268, oqccUnknown},
      {269, oqccUnknown}, {270, oqccRevision}, {274, oqccRevision},   {280, oqccRevision},
      {281, oqccUnknown}, {282, oqccUnknown},  {283, oqccSetting},    {292, oqccSetting},
      {293, oqccUnknown}, {294, oqccUnknown},  {0xFFFF, oqccUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandClass(static_cast<uint16_t>(c.command)), c.klass) << c.command;
}

TEST(CommandClass, NoCommandIsFindReplaceAndEveryNumberHasAClass) {
  // The counter is wider than the 16-bit command, because a uint16_t would wrap from 0xFFFF to 0
  // and the loop would never end.
  for (uint32_t c = 0; c <= 0xFFFF; ++c) {
    TQuarnCommandClass k = CommandClass(static_cast<uint16_t>(c));
    ASSERT_NE(k, oqccFindReplace) << c;
    // Unknown is the highest class, so this bounds the result from above.
    ASSERT_LE(k, oqccUnknown);
  }
}

// The two ranges lie inside the format class, 89 to 131, but do not fill it: 89, 90, 105, 106 and
// 131 are format commands that belong to neither.
TEST(CommandClass, FormatRanges) {
  for (uint32_t c = 0; c <= 0xFFFF; ++c) {
    ASSERT_EQ(CommandIsCHPX(static_cast<uint16_t>(c)), c >= 91 && c <= 104) << c;
    ASSERT_EQ(CommandIsPAPX(static_cast<uint16_t>(c)), c >= 107 && c <= 130) << c;
  }
  // Named commands tie the plain numbers above to the enumeration, so a renumbering that moves one
  // of them out of its range fails here.
  EXPECT_TRUE(CommandIsCHPX(oqcFormatFontName));
  EXPECT_TRUE(CommandIsCHPX(oqcFormatIncFont));
  EXPECT_TRUE(CommandIsPAPX(oqcFormatParaColor));
  EXPECT_TRUE(CommandIsPAPX(oqcFormatRemoveBulletNumbering));
}

// The shift state has to match a row exactly. 'B' gives bold with Ctrl, a bullet with Alt and
// Ctrl, and nothing when pressed alone.
TEST(KeyToCommand, StrokesAndTheirCommands) {
  struct Case {
    uint16_t key, shift;
    TQuarnCommand command;
  } cases[] = {
      {'Z', QuarnSsCtrl, oqcControlUndo},
      {'B', QuarnSsAlt | QuarnSsCtrl, oqcControlBullet},
      {'B', QuarnSsCtrl, oqcFormatBold},
      {'B', 0, oqcNone},
      {QuarnVkLeft, QuarnSsShift, oqcSelectCharLeft},
      {QuarnVkRight, QuarnSsShift, oqcSelectCharRight},
      {QuarnVkLeft, QuarnSsShift | QuarnSsLeft, oqcNone},  // a mouse button held: no row
      {QuarnVkLeft, QuarnSsDouble, oqcNone},
      {QuarnVkReturn, 0, oqcControlNewPara},
      {QuarnVkReturn, QuarnSsCtrl, oqcControlPageBreak},
      {QuarnVkReturn, QuarnSsShift, oqcControlLineBreak},
      {QuarnVkPrior, QuarnSsCtrl, oqcMoveTopOfNextPg},  // the table pairs Page Up with the next page
      {QuarnVkNext, QuarnSsCtrl, oqcMoveTopOfPrevPg},
      {QuarnVkPrior, QuarnSsShift | QuarnSsCtrl, oqcSelectTopOfNextPg},
      {QuarnVkPrior, QuarnSsAlt | QuarnSsCtrl, oqcMoveTopOfWindow},
      {QuarnVkAdd, QuarnSsCtrl, oqcFormatIncFont},
      {QuarnVkOemPlus, QuarnSsCtrl, oqcFormatIncFont},
      {QuarnVkOemMinus, QuarnSsCtrl, oqcFormatDecFont},
      {'0', QuarnSsCtrl, oqcFormatCHPX},
      {'9', QuarnSsCtrl, oqcSelectPara},
      {QuarnVkF7, 0, oqcExternalSpellCheckWords},
      {QuarnVkF7, QuarnSsCtrl, oqcControlSpellSheckAll},
      {QuarnVkF11, 0, oqcControl_F11},
      {QuarnVkDelete, 0, oqcDelAtCaret},
      {QuarnVkBack, QuarnSsCtrl, oqcDelWordLeft},
      {0, 0, oqcNone},
      {0xFFFF, 0xFFFF, oqcNone},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyToCommand(c.key, c.shift), c.command) << c.key << "/" << c.shift;
}

TEST(NavKeysMap, RowsKeepTheirOrderWithTheTwoRepeats) {
  // The size and the two end rows are checked while compiling, so a changed row count stops the
  // build until this number is adjusted.
  static_assert(NavKeysMap.size() == 85);
  static_assert(NavKeysMap[0].Key == QuarnVkEscape && NavKeysMap[0].Command == oqcControlEscape);
  static_assert(NavKeysMap[84].Key == QuarnVkF11 && NavKeysMap[84].Command == oqcControl_F11);
  // Rows 60 and 61 repeat 54 and 55; no other row repeats a stroke.
  EXPECT_EQ(NavKeysMap[59].Key, NavKeysMap[53].Key);
  // The row numbers in the comment above count from 1, the indexes from 0: row 60 is index 59.
  EXPECT_EQ(NavKeysMap[59].Shift, NavKeysMap[53].Shift);
  EXPECT_EQ(NavKeysMap[60].Command, NavKeysMap[54].Command);
  std::set<uint32_t> strokes;
  int repeats = 0;
  for (const TQuarnKeyMapRec& r : NavKeysMap) {
    // Key and shift are packed into one number, the key in the upper 16 bits. The insertion
    // reports false for a stroke already in the set, which adds 1 to the repeats.
    repeats += !strokes.insert(uint32_t{r.Key} << 16 | r.Shift).second;
    EXPECT_NE(CommandClass(r.Command), oqccUnknown) << r.Command;  // every bound key dispatches
  }
  // With 85 rows this leaves 83 different strokes.
  EXPECT_EQ(repeats, 2);
  // Every stroke of the table gives the command of its first row.
  for (size_t i = 0; i < NavKeysMap.size(); ++i) {
    const TQuarnKeyMapRec& r = NavKeysMap[i];
    size_t first = i;
    // Looks for the earliest row with the same stroke and keeps i when there is none. Index 59
    // finds 53, so the lookup must answer with the command of row 54.
    for (size_t j = 0; j < i; ++j)
      if (NavKeysMap[j].Key == r.Key && NavKeysMap[j].Shift == r.Shift) first = std::min(first, j);
    EXPECT_EQ(KeyToCommand(r.Key, r.Shift), NavKeysMap[first].Command) << i + 1;
  }
}

}  // namespace
}  // namespace quarn
