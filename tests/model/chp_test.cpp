// Character properties: master defaults, fall-back through the character style and its
// based-on chain, the inline formatting codes and the saved-list stack.
#include <gtest/gtest.h>

#include "model/core/border_styles.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "support/ustring_printer.h"

using namespace quarn;

// Checks how a character property list (TQuarnCHPX) answers from its own items and what it answers
// when it has none. Lists are built over a master, either a standalone TQuarnCHP or the one owned
// by TQuarnStyles, so the master is declared first and outlives them. Values flow both ways:
// getters fall back from list towards master, while Merge writes list items into the master. The
// tests share no state.
TEST(PropChp, ListOverAClearedMasterAnswersTheDefaults) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  EXPECT_FALSE(x.GetBold());
  EXPECT_EQ(x.GetSize(), 10.0);
  EXPECT_EQ(x.GetFontName(), u"Arial");
  EXPECT_EQ(x.GetColor(), 0u);
  EXPECT_EQ(x.GetFillColor(), 0xFF000000u);
  EXPECT_EQ(x.GetHighlightColor(), ahcNone);
  EXPECT_EQ(x.GetUnderline(), oqcuNone);
  EXPECT_FALSE(x.GetMisspelled());
  EXPECT_EQ(chp.CHPX()->CHP(), &chp);
  EXPECT_EQ(QuarnHighlighColorVals[ahcDarkGray], 0x767676u);
  EXPECT_EQ(UString(QuarnChpUnderlineNiceName[oqcuDashDotDotHeavy]), u"Dash Dot Dot Heavy");

  // The two colour forms hold red and blue in opposite bytes: 0x123456 has red 0x12 on top, and
  // TColor puts that byte lowest, giving 0x563412. SetTColor makes the same swap on the way in.
  chp.SetColor(0x123456);
  EXPECT_EQ(chp.TColor(), 0x563412u);
  x.SetTColor(0x0000FF);
  EXPECT_EQ(x.GetColor(), 0xFF0000u);
  x.ColorRGB(1, 2, 3);
  EXPECT_EQ(x.GetColor(), 0x010203u);
}

TEST(PropChp, FontNamesFallBackThroughTheCharacterStyleOnly) {
  TQuarnStyles styles;
  TQuarnCHP* master = styles.MasterCHP();
  // Gives the master an East Asian font that differs from its font name, so the check on y can
  // tell which of the two the fall-back ends at.
  master->SetEastAsia(u"MS Mincho");
  TQuarnCHPX x(master);
  x.SetFontName(u"Courier New");
  EXPECT_EQ(x.GetAscii(), u"Courier New");
  EXPECT_EQ(x.GethAnsi(), u"Courier New");
  // Setting the font name filled the ascii and hAnsi names in the list alone; the master is
  // untouched.
  EXPECT_EQ(master->Ascii(), u"");

  TQuarnCHPX y(master);
  // The East Asian name ends at the master's font name, not its East Asian font.
  EXPECT_EQ(y.GetEastAsia(), u"Arial");

  TQuarnCharStyle* base = styles.AddChar(u"Base");
  base->CHPX()->SetFontName(u"Georgia");
  TQuarnCharStyle* derived = styles.AddChar(u"Derived");
  derived->SetBasedOn(base);
  derived->SetHidden(true);
  y.SetStyle(derived);
  EXPECT_FALSE(derived->Hidden());       // a style in use is shown
  EXPECT_EQ(y.GetFontName(), u"Arial");  // the style's own item only, not its based-on chain
  // The list refers to the style rather than holding a copy, so items added after SetStyle show
  // through at once.
  derived->CHPX()->SetAsString(oqciFontName, u"Verdana");
  derived->CHPX()->SetEastAsia(u"SimSun");
  EXPECT_EQ(y.GetFontName(), u"Verdana");
  EXPECT_EQ(y.GetEastAsia(), u"SimSun");
  y.SetStyle(nullptr);
  EXPECT_EQ(y.GetStyle(), nullptr);
}

TEST(PropChp, StyledGettersWalkTheBasedOnChainAndStopOnALoop) {
  TQuarnStyles styles;
  TQuarnCharStyle* red = styles.AddChar(u"Red");
  red->CHPX()->SetColor(0xFF0000);
  red->CHPX()->SetUnderline(oqcuDouble);
  TQuarnCharStyle* plain = styles.AddChar(u"Plain");
  plain->SetBasedOn(red);

  TQuarnCHPX x(styles.MasterCHP());
  x.SetStyle(plain);
  // The plain getter does not reach the grandparent's colour; only the styled getter walks from
  // Plain to Red.
  EXPECT_EQ(x.GetColor(), 0u);
  EXPECT_EQ(x.GetStyledColor(), 0xFF0000u);
  EXPECT_EQ(x.GetStyledUnderline(), oqcuDouble);
  // No style in the chain sets an underline colour, so the walk runs off its end and gives 0.
  EXPECT_EQ(x.GetStyledUnderlineColor(), 0u);
  x.SetColor(0x00FF00);
  EXPECT_EQ(x.GetStyledColor(), 0x00FF00u);

  // A based-on loop from a damaged file: the walk ends and answers the neutral value.
  TQuarnCharStyle* a = styles.AddChar(u"A");
  TQuarnCharStyle* b = styles.AddChar(u"B");
  // Neither style holds a colour or underline, so no item can end the walk early; only loop
  // detection can.
  a->SetBasedOn(b);
  b->SetBasedOn(a);
  TQuarnCHPX looped(styles.MasterCHP());
  looped.SetStyle(a);
  EXPECT_EQ(looped.GetStyledColor(), 0u);
  EXPECT_EQ(looped.GetStyledUnderline(), oqcuNone);
  // The shortest loop, a style based on itself. The list still points at this style, so no new
  // SetStyle is needed.
  a->SetBasedOn(a);
  EXPECT_EQ(looped.GetStyledUnderlineColor(), 0u);
}

// Codes are consumed from the front and the remaining text is returned. In "\B\s14word" bold is
// set, the two digits give size 14 and "word" is left. Bad arguments are still consumed: "\sxxa"
// leaves "a" at the default size, and "\CGG0000word" loses six characters without setting a
// colour. Size 00 becomes 1, and a font name without its closing quote swallows the rest and sets
// nothing.
TEST(PropChp, FormattingCodes) {
  struct Case {
    const char16_t* text;
    const char16_t* rest;
    bool bold;
    double size;
    uint32_t color;
    const char16_t* font;
  } cases[] = {
      {u"\\B\\s14word", u"word", true, 14, 0, u"Arial"},
      {u"\\Bx", u"x", true, 10, 0, u"Arial"},
      {u"x", u"x", false, 10, 0, u"Arial"},
      {u"\\s00a", u"a", false, 1, 0, u"Arial"},
      {u"\\sxxa", u"a", false, 10, 0, u"Arial"},
      {u"\\s99a", u"a", false, 99, 0, u"Arial"},
      {u"\\CFF0000word", u"word", false, 10, 0xFF0000, u"Arial"},
      {u"\\CGG0000word", u"word", false, 10, 0, u"Arial"},
      {u"\\F\"Times\"", u"", false, 10, 0, u"Times"},
      {u"\\F\"Times", u"", false, 10, 0, u"Arial"},
      {u"\\F\"Times\"\\Btext", u"text", true, 10, 0, u"Times"},
      {u"\\Q\\btext", u"text", false, 10, 0, u"Arial"},
      {u"\\", u"", false, 10, 0, u"Arial"},
      {u"\\B\\", u"", true, 10, 0, u"Arial"},
      {u"\\s1", u"", false, 1, 0, u"Arial"},
      {u"\\C", u"", false, 10, 0, u"Arial"},
  };
  for (const auto& c : cases) {
    // A new master and list for each row, so formatting from one row cannot satisfy the next.
    TQuarnCHP chp;
    TQuarnCHPX x(&chp);
    EXPECT_EQ(x.AssignFmtText(c.text), c.rest) << S(c.text);
    EXPECT_EQ(x.GetBold(), c.bold) << S(c.text);
    EXPECT_EQ(x.GetSize(), c.size) << S(c.text);
    EXPECT_EQ(x.GetColor(), c.color) << S(c.text);
    EXPECT_EQ(x.GetFontName(), c.font) << S(c.text);
  }
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  // The first ordinary character ends the scan, so the later "\b" stays in the text as it is.
  EXPECT_EQ(x.AssignFmtText(u"\\I\\Uab\\b"), u"ab\\b");
  EXPECT_TRUE(x.GetItalic());
  EXPECT_EQ(x.GetUnderline(), oqcuSingle);
}

TEST(PropChp, MasterMergeTakesValuesButNotMarksStylesOrSideFonts) {
  TQuarnCHP chp;
  // This list holds nothing but a spelling mark, so merging it must leave the master at its
  // defaults.
  TQuarnCHPX only(&chp);
  only.SetMisspelled(true);
  chp.Merge(&only);
  EXPECT_FALSE(chp.Bold());
  EXPECT_EQ(chp.FontName(), u"Arial");

  TQuarnCHPX x(&chp);
  x.SetBold(true);
  x.SetSize(15);
  x.SetFontName(u"Courier");
  x.SetEastAsia(u"SimSun");
  x.SetUnderline(oqcuWave);
  x.SetHighlightColor(ahcYellow);
  chp.Merge(&x);
  EXPECT_TRUE(chp.Bold());
  EXPECT_EQ(chp.Size(), 15);
  EXPECT_EQ(chp.FontName(), u"Courier");
  EXPECT_EQ(chp.EastAsia(), u"SimSun");
  // The list does have an ascii name, filled by SetFontName, but Merge leaves it behind while
  // taking the East Asian one.
  EXPECT_EQ(chp.Ascii(), u"");
  EXPECT_EQ(chp.Underline(), oqcuWave);
  EXPECT_EQ(chp.HighlightColor(), ahcYellow);

  TQuarnCHP copy;
  // Set on the source before Assign, so a false flag on the copy shows that it does not travel
  // with the values.
  chp.Set_HasDefaultFont(true);
  copy.Assign(&chp);
  EXPECT_EQ(copy.FontName(), u"Courier");
  EXPECT_FALSE(copy._HasDefaultFont());
  copy.Clear();
  EXPECT_EQ(copy.Size(), 10.0);
}

TEST(PropChp, TextTransformFollowsCapsSettersAndBulkChanges) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  x.SetSmallCaps(true);
  EXPECT_TRUE(x.TextTransform());
  x.Remove(oqciSmallCaps);
  EXPECT_TRUE(x.TextTransform());  // a plain removal does not recompute it
  x.SetAllCaps(true);
  x.Clear();
  // Clearing recomputes it from what is left, so a cleared list no longer transforms.
  EXPECT_FALSE(x.TextTransform());
  TQuarnCHPX caps(&chp);
  // Setting caps by id must update the transform flag just as the named setters do.
  caps.SetChpxAsBoolean(oqciAllCaps, true);
  EXPECT_TRUE(caps.TextTransform());
  // The flag on x was false after Clear, so a true answer here can only come from Assign.
  x.Assign(&caps, nullptr);
  EXPECT_TRUE(x.TextTransform());
}

TEST(PropChp, TypedAccessByIdBordersAndEvents) {
  TQuarnCHP chp;
  int created = 0;
  // Registered before x is built, because the event fires while a list is constructed over the
  // master.
  chp.SetOnCreateCHPX([&](TQuarnCHPX*) { ++created; });
  TQuarnCHPX x(&chp);
  EXPECT_EQ(created, 1);
  x.SetChpxAsBoolean(oqciHidden, true);
  x.SetChpxAsBoolean(oqciColor, true);  // not a boolean id: ignored
  EXPECT_TRUE(x.GetChpxAsBoolean(oqciHidden));
  EXPECT_FALSE(x.Assigned(oqciColor));
  x.SetUnderline(oqcuThick);
  EXPECT_EQ(x.GetChpxAsInteger(oqciUnderline), oqcuThick);
  // Size is a floating-point property: the integer accessor answers 0 for it, while the float
  // accessor falls back to the master's 10.
  EXPECT_EQ(x.GetChpxAsInteger(oqciSize), 0);
  EXPECT_EQ(x.GetChpxAsFloat(oqciSize), 10.0);
  EXPECT_EQ(x.GetChpxAsString(oqciFontName), u"Arial");
  EXPECT_EQ(x.GetChpxAsString(oqciAscii), u"");

  TQuarnDocPropBorder* b = x.AddBorder();
  EXPECT_EQ(b->Style(), stbSingle);
  // A second AddBorder returns the existing border, so pointers already handed out keep their
  // meaning.
  EXPECT_EQ(x.AddBorder(), b);
  chp.Clear();
  TQuarnCHPX after(&chp);
  EXPECT_EQ(created, 1);  // Clear drops the event
}

TEST(PropChp, DebugListLines) {
  TQuarnStyles styles;
  TQuarnCHPX x(styles.MasterCHP());
  // An explicit false is still an assigned item, so it must be listed.
  x.SetItalic(false);
  x.SetUnderline(oqcuDotDash);
  x.SetColorHLinkHoover(255);
  x.SetStyle(styles.AddChar(u"Quote"));
  // The border gets a heading and indented lines without the caller's prefix. Its colour is
  // printed as eight hex digits, so 0xFF becomes 000000FF.
  x.AddBorder()->SetVals(1.5, 0xFF, stbDouble, 2);
  // The spelling mark and the ascii name are assigned but have no line in the expected output.
  x.SetMisspelled(true);
  x.SetAscii(u"Ignored");
  TStringList list;
  x.GetDebugList(list, u"> ");
  std::vector<UString> got(list.begin(), list.end());
  std::vector<UString> want = {
      u"> Italic: False",   u"> Underline: Dot Dash", u"> Hyperlink hoover color: 255",
      u"> Style: Quote",    u"*** Border ***",        u"  Width: 1.5",
      u"  Color: 000000FF", u"  Style: Double",       u"  Space: 2.0"};
  EXPECT_EQ(got, want);
}

TEST(PropChp, StackKeepsCopiesOverTheSameMaster) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  TQuarnCHPXStack stack;
  EXPECT_FALSE(stack.Pop(&x));
  EXPECT_EQ(stack.Peek(), nullptr);
  x.SetBold(true);
  stack.Push(&x);
  // Changes made after Push must not reach the saved copy, which still holds bold and no italic.
  x.SetBold(false);
  x.SetItalic(true);
  ASSERT_NE(stack.Peek(), nullptr);
  EXPECT_EQ(stack.Peek()->CHP(), &chp);
  EXPECT_TRUE(stack.Pop(&x));
  EXPECT_TRUE(x.GetBold());
  // Pop replaces the whole content instead of merging, so an item set after Push is gone, not
  // merely false.
  EXPECT_FALSE(x.Assigned(oqciItalic));
  EXPECT_EQ(stack.Count(), 0);
}
