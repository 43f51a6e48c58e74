// The CSS parser: rules, selectors and combinators, declarations by property type, the typed
// getters and unit conversions, and hostile sheets.
#include "support/cpu_clock.h"
#include "formats/css/css_parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>

#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Parses short style sheets and checks what was filed: selectors by name, their property entries,
// the chains of combinator steps and the error messages. A Sheet parses its text while it is being
// constructed, so a test only reads the finished selectors in css and the messages in errors.
// Inline styles take another path, where OqCSSParseInline returns one selector directly. Most
// checks start with GetSelector, go on to the property list and end at an entry or at a typed
// getter such as GetWidth. The last tests feed in cut-off and very large texts.
struct Sheet {
  TOqCSS css;
  TStringList errors;
  // The error list has to be set before Parse, or the messages of this sheet would not reach it.
  // The parser is gone when the constructor ends, and what it found stays in the two members.
  explicit Sheet(UStringView text) {
    TOqCSSParser p(&css);
    p.SetErrorList(&errors);
    p.Parse(text);
  }
  // A missing selector is reported as a test failure and answered with a shared empty list, which
  // is static so that the reference outlives the call. Only the first rule of that name is reached
  // here; later ones hang on FLinked.
  TOqCSSProperties& Props(UStringView name) {
    TOqCSSSelector* s = css.GetSelector(name);
    EXPECT_NE(s, nullptr) << Utf16ToUtf8(name);
    static TOqCSSProperties none;
    return s ? s->Props() : none;
  }
};

// Three-digit colours double each digit, so #ABC becomes AABBCC. The result has no room for alpha:
// the 0.5 of rgba is dropped and transparent reads as white. Clamping works on each component, so
// rgb(-5,256,1000) becomes 0, 255, 255, which is 00FFFF.
TEST(CssParse, ColoursInEveryForm) {
  struct Case {
    std::u16string_view Value;
    // Red is in the high byte, then green and blue. A real colour needs 24 bits and is never
    // negative, so -1 cannot be mistaken for one.
    int32_t Rgb;
  } cases[] = {
      {u"#f00", 0xFF0000},
      {u"#ABC", 0xAABBCC},
      {u"#aabbcc", 0xAABBCC},
      {u"red", 0xFF0000},
      {u"Navy", 0x000080},
      {u"transparent", 0xFFFFFF},
      {u"rgb(255, 0, 0)", 0xFF0000},
      {u"rgb(100%, 50%, 0%)", 0xFF8000},  // 50% is round(127.5) = 128
      {u"rgba(0,0,255,0.5)", 0x0000FF},
      {u"RGB(0,128,0)", 0x008000},
      // Components are clamped, so none spills into its neighbour.
      {u"rgb(300,0,0)", 0xFF0000},
      {u"rgb(-5,256,1000)", 0x00FFFF},
      {u"rgb(150%,0,0)", 0xFF0000},
      {u"rgb(99999999999999999999,0,0)", 0xFF0000},
      // More than 32 bits of digits cannot be read: the colour is -1.
      {u"#12345678901234567890123456789012345678901234567890", -1},
      {u"#xyz", -1},
  };
  for (const Case& c : cases) {
    Sheet s(u"p { color: " + UString(c.Value) + u" }");
    TOqCSSPropValue* v = s.Props(u"p").Find(oqcpCOLOR);
    ASSERT_NE(v, nullptr) << Utf16ToUtf8(c.Value);
    // The unit says colour even when the value could not be read, so code that uses the entry must
    // also look for -1 in ValInt.
    EXPECT_EQ(v->ValUnit, oqcvCOLOR) << Utf16ToUtf8(c.Value);
    EXPECT_EQ(v->ValInt, c.Rgb) << Utf16ToUtf8(c.Value);
    // One entry also for the rgb forms: the commas inside the brackets do not split the value into
    // several.
    EXPECT_EQ(s.Props(u"p").Count(), 1);
  }
}

TEST(CssParse, SelectorsGroupsAndPseudoTypes) {
  Sheet s(
      u"h1, h2 { margin: 0 } p {color:red} P { color: blue } a:hover { color: red }"
      u" li:nth-child(2) {color:red} a:foo {color:red} input[type=text] {color:red} .note, #main {color:red}"
      u" p.x { color: red } junk after the last rule");
  TOqCSSSelector* h1 = s.css.GetSelector(u"h1");
  // Names are matched without regard to case: H2 finds the rule written as h2, and the rule for P
  // further down joins the one for p.
  TOqCSSSelector* h2 = s.css.GetSelector(u"H2");
  ASSERT_TRUE(h1 && h2);
  EXPECT_EQ(h1->FProps, h2->FProps);  // the group shares one set of properties
  EXPECT_FALSE(h2->FOwnsProps);
  // The two entries are the marker and the top margin. A single value fills the first side only
  // and is not copied to the other three.
  ASSERT_EQ(h1->Props().Count(), 2);
  EXPECT_EQ(h1->Props().Items(0)->PropId, oqcpMARGIN);  // the marker of the shorthand
  EXPECT_EQ(h1->Props().Items(0)->MultiId, oqcpMARGIN);
  EXPECT_EQ(h1->Props().Items(1)->PropId, oqcpMARGIN_TOP);
  EXPECT_EQ(h1->Props().Items(1)->ValUnit, oqcvDEFAULTVAL);  // the number 0 where a length goes
  EXPECT_EQ(h1->Props().GetMarginTop().Value, 0);

  TOqCSSSelector* p = s.css.GetSelector(u"p");
  ASSERT_TRUE(p && p->FLinked);  // a second rule for p is linked after the first
  EXPECT_EQ(p->Props().Find(oqcpCOLOR)->ValInt, 0xFF0000);
  EXPECT_EQ(p->FLinked->Props().Find(oqcpCOLOR)->ValInt, 0x0000FF);

  TOqCSSSelector* a = s.css.GetSelector(u"a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->FPseudo, acptHover);
  EXPECT_EQ(a->FLinked, nullptr);  // a:foo files nothing
  TOqCSSSelector* li = s.css.GetSelector(u"li");
  ASSERT_TRUE(li);
  EXPECT_EQ(li->FPseudo, acptNthChild);
  EXPECT_EQ(li->FArgument, u"2");
  // A selector with an attribute test is dropped whole. Filing it under the bare name would apply
  // its rule to every input element.
  EXPECT_EQ(s.css.GetSelector(u"input"), nullptr);
  EXPECT_EQ(s.css.GetSelector(u"input[type=text]"), nullptr);
  EXPECT_NE(s.css.GetSelector(u".note"), nullptr);
  EXPECT_NE(s.css.GetSelector(u"#main"), nullptr);
  EXPECT_NE(s.css.GetSelector(u"p.x"), nullptr);
  // The eight are h1, h2, p, a, li, .note, #main and p.x. The second rule for p is linked, not
  // counted, and the text without braces at the end files nothing.
  EXPECT_EQ(s.css.FSelectors.Count(), 8);
}

TEST(CssParse, CombinatorsWithAndWithoutBlanks) {
  // Blanks around a combinator are the usual way sheets are written; they make no empty steps.
  for (std::u16string_view text : {u"div>p {color:red}", u"div > p {color:red}", u"div\n>\tp {color:red}"}) {
    Sheet s(text);
    EXPECT_EQ(s.errors.Count(), 0) << Utf16ToUtf8(text);
    TOqCSSSelector* p = s.css.GetSelector(u"p");
    // A rule is filed under its rightmost element. What stands to the left hangs on it as steps,
    // each naming an element and its relation to the one on its right, so div > p is found as p
    // with one child step for div.
    ASSERT_TRUE(p && p->FCombinator);
    EXPECT_EQ(p->FCombinator->FType, acctChild);
    EXPECT_EQ(p->FCombinator->FTag, oqtDIV);
    EXPECT_EQ(p->FCombinator->FParent, nullptr);
  }
  Sheet s(u"ul  li.x ~ #id + .c:first-child {color:red} td  a {color:red}");
  TOqCSSSelector* c = s.css.GetSelector(u".c");
  ASSERT_TRUE(c && c->FCombinator);
  EXPECT_EQ(c->FPseudo, acptFirstChild);
  // The chain is read from right to left: #id directly before .c, then li.x somewhere before #id,
  // then ul around li.x. FParent leads to the next step on the left and is null after the
  // leftmost.
  const TOqCSSCombinator* step = c->FCombinator.get();
  EXPECT_EQ(step->FType, acctAdjSibling);
  EXPECT_EQ(step->FSelType, acstId);
  EXPECT_EQ(step->FName, u"id");
  step = step->FParent.get();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->FType, acctSibling);
  EXPECT_EQ(step->FSelType, acstElementClass);
  EXPECT_EQ(step->FName, u"li.x");
  // The tag name leaves out the class, while FName keeps both parts.
  EXPECT_EQ(step->GetTagName(), "li");
  step = step->FParent.get();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->FType, acctDescendant);  // a run of blanks is one descendant step
  EXPECT_EQ(step->FTag, oqtUL);
  EXPECT_EQ(step->FParent, nullptr);
  TOqCSSSelector* a = s.css.GetSelector(u"a");
  ASSERT_TRUE(a && a->FCombinator);
  EXPECT_EQ(a->FCombinator->FTag, oqtTD);
  EXPECT_EQ(a->FCombinator->FParent, nullptr);
  EXPECT_EQ(s.errors.Count(), 0);

  Sheet bad(u"blink > p {color:red} > b {color:red}");
  // The first message is for blink. The second has an empty name, because nothing stands before
  // the combinator that opens the second rule.
  ASSERT_EQ(bad.errors.Count(), 2);
  EXPECT_EQ(bad.errors[0], u"Unknown Element: blink");
  EXPECT_EQ(bad.errors[1], u"Unknown Element: ");
  // An unknown element does not cost the rule: p is still filed, and its step carries the tag
  // oqtTEXT.
  EXPECT_EQ(bad.css.GetSelector(u"p")->FCombinator->FTag, oqtTEXT);
  // "+" inside a pseudo argument is no combinator.
  Sheet nth(u"li:nth-child(2n+1) {color:red}");
  ASSERT_NE(nth.css.GetSelector(u"li"), nullptr);
  EXPECT_EQ(nth.css.GetSelector(u"li")->FArgument, u"2n+1");
  EXPECT_EQ(nth.css.GetSelector(u"li")->FCombinator, nullptr);
}

TEST(CssParse, DeclarationsByPropertyType) {
  // Declarations with unknown names, names with a leading dash or underscore, and the empty one
  // between two semicolons are skipped without a message. Only z-index and padding add to the
  // errors counted at the end.
  Sheet s(
      u"p { border: 1px solid red; margin: 1pt 2pt; font: bold italic 12pt/14pt Arial; "
      u"color: red !important; -moz-x: 1; _y: 2; bogus: 3; ; width: 50%; height: 10px; "
      u"z-index: 0; background: #fff url(a.png) no-repeat; font-family: Arial, 'Times New Roman' }"
      u" q { font: 12pt Arial } h1 { font: 700 Georgia, serif } h2 { padding: 1px 2px 3px 4px 5px }");
  TOqCSSProperties& p = s.Props(u"p");
  // border: the first width, style and colour items
  TOqCSSPropValue* w = p.Find(oqcpBORDER_ALL_WIDTH_1);
  ASSERT_TRUE(w);
  // MultiId names the shorthand an entry came from, which tells it apart from a property written
  // out by itself.
  EXPECT_EQ(w->MultiId, oqcpBORDER);
  EXPECT_EQ(w->SubUnit, oqcuPX);
  EXPECT_EQ(p.GetValue(oqcpBORDER_ALL_STYLE_1), oqcvSOLID);
  EXPECT_EQ(p.Find(oqcpBORDER_ALL_COLOR_1)->ValInt, 0xFF0000);
  // margin: 1pt 2pt fills top and right only
  EXPECT_EQ(p.GetMarginTop().Value, 1);
  EXPECT_EQ(p.GetMarginRight().Value, 2);
  EXPECT_EQ(p.Find(oqcpMARGIN_BOTTOM), nullptr);
  // font shorthand
  EXPECT_EQ(p.GetValue(oqcpFONT_WEIGHT), oqcvBOLD);
  EXPECT_EQ(p.GetValue(oqcpFONT_STYLE), oqcvITALIC);
  EXPECT_EQ(p.Find(oqcpFONT_SIZE)->ValFloat, 12);
  EXPECT_EQ(p.Find(oqcpFONT_SIZE)->SubUnit, oqcuPT);
  EXPECT_EQ(p.Find(oqcpFONT_FAMILY)->ValStr, u"Arial");
  EXPECT_EQ(p.Find(oqcpFONT_FAMILY)->MultiId, oqcpFONT);
  // The !important mark is taken off before the value is read; otherwise red would not be
  // recognised.
  EXPECT_EQ(p.Find(oqcpCOLOR)->ValInt, 0xFF0000);
  TOqCSSPropSize width = p.GetWidth();
  EXPECT_EQ(width.Unit_, oqcuPercent);
  EXPECT_EQ(width.Value, 50);
  // CSSPropSizeToPt is given neither a font size nor a resolution, so percentages, pixels and em
  // keep their number: 50% gives 50 and 10px gives 10. Check Unit_ before using the result as
  // points.
  EXPECT_EQ(CSSPropSizeToPt(width), 50);
  EXPECT_EQ(p.GetHeight().Unit_, oqcuPX);
  EXPECT_EQ(CSSPropSizeToPt(p.GetHeight()), 10);
  EXPECT_EQ(p.Find(oqcpZ_INDEX), nullptr);
  EXPECT_EQ(p.GetZIndex(), 0);
  // The background shorthand is kept in two forms, the colour as an entry of its own and a string
  // under the shorthand's own id.
  EXPECT_EQ(p.Find(oqcpBACKGROUND_COLOR)->ValInt, 0xFFFFFF);
  EXPECT_EQ(p.Find(oqcpBACKGROUND)->ValType, acvtString);
  // the second font-family entry (a list) comes after the one of the shorthand
  int families = 0;
  // Find stops at the first entry with the id, here the one from the font shorthand, so the second
  // is reached only by going through the list.
  for (int i = 0; i < p.Count(); ++i)
    if (p.Items(i)->PropId == oqcpFONT_FAMILY) {
      ++families;
      if (p.Items(i)->MultiId == oqcpNONE) {
        EXPECT_EQ(p.Items(i)->ValType, acvtStrings);
        EXPECT_EQ(p.Items(i)->ValStr, u"Arial, 'Times New Roman'");
      }
    }
  EXPECT_EQ(families, 2);
  EXPECT_EQ(s.Props(u"q").Find(oqcpFONT_SIZE), nullptr);  // a lone size is not kept
  EXPECT_EQ(s.Props(u"q").Find(oqcpFONT_FAMILY)->ValStr, u"Arial");
  EXPECT_EQ(s.Props(u"h1").GetValue(oqcpFONT_WEIGHT), oqcvBOLD);
  // Families taken from the font shorthand are joined by a bare comma, whereas a font-family
  // declaration keeps the blank after it, as seen above.
  EXPECT_EQ(s.Props(u"h1").Find(oqcpFONT_FAMILY)->ValStr, u"Georgia,serif");

  ASSERT_EQ(s.errors.Count(), 2);
  EXPECT_EQ(s.errors[0], u"Unknown value 0 for property z-index");
  EXPECT_EQ(s.errors[1], u"Multi prop padding has missmatch value 5px");
}

TEST(CssParse, InlineStylesAndGetters) {
  // An inline style is a bare list of declarations without selector or braces; the selector
  // returned for it is always named inline.
  auto sel = OqCSSParseInline(
      u"position:absolute; z-index:-2; rotation:-45.5; mso-width-percent:500; "
      u"mso-position-horizontal-relative:page; v-text-anchor:middle-center; width:1in; height:2.54cm; "
      u"margin-left:10mm; margin-top:auto");
  ASSERT_TRUE(sel);
  EXPECT_EQ(sel->FName, u"inline");
  TOqCSSProperties& p = sel->Props();
  EXPECT_EQ(p.GetPosition(), oqcvABSOLUTE);
  EXPECT_EQ(p.GetZIndex(), -2);
  EXPECT_EQ(p.GetMsoRotation(), -46);  // halves to even
  // The percent properties count in thousandths: 500 becomes 0.5. One that is not set gives 0, and
  // a missing keyword property gives oqcvNONE.
  EXPECT_EQ(p.GetMsoWidthPercent(), 0.5);
  EXPECT_EQ(p.GetMsoHeightPercent(), 0);
  EXPECT_EQ(p.GetMsoPositionHorizontalRelative(), oqcvPage);
  EXPECT_EQ(p.GetVTextAnchor(), oqcvMiddleCenter);
  EXPECT_EQ(p.GetMsoPositionVerticallRelative(), oqcvNONE);
  EXPECT_EQ(p.GetMsoWrapStyle(), oqcvNONE);
  EXPECT_DOUBLE_EQ(CSSPropSizeToPt(p.GetWidth()), 72);
  EXPECT_NEAR(CSSPropSizeToPt(p.GetHeight()), 72, 1e-4);
  // 10 mm is 10 / 25.4 inches, times 72 points. The metric checks allow a small difference, while
  // inches must match to double precision.
  EXPECT_NEAR(CSSPropSizeToPt(p.GetMarginLeft()), 28.3465, 1e-3);
  EXPECT_EQ(p.GetMarginTop().Value, 0);  // a keyword
  EXPECT_EQ(p.GetSize(oqcpPOSITION).Unit_, oqcuNone_);

  EXPECT_EQ(OqCSSParseInline(u"rotation: 90")->Props().GetMsoRotation(), 90);
  // Text after the number makes the getter answer 0. The entry still holds the original string, so
  // a caller can tell this from a real zero.
  EXPECT_EQ(OqCSSParseInline(u"rotation: 90fd")->Props().GetMsoRotation(), 0);
  EXPECT_EQ(OqCSSParseInline(u"rotation: 90fd")->Props().Find(oqcpROTATION)->ValStr, u"90fd");
  EXPECT_EQ(OqCSSParseInline(u"")->Props().Count(), 0);

  TOqCSSProperties u;
  // An update adds the entry if it is missing and overwrites it otherwise, so the count stays at
  // one after the 7 is replaced by 9.
  u.UpdateInt(oqcpZ_INDEX, 7);
  EXPECT_EQ(u.GetZIndex(), 7);
  u.UpdateInt(oqcpZ_INDEX, 9);
  EXPECT_EQ(u.Count(), 1);
  EXPECT_EQ(u.GetZIndex(), 9);
  u.UpdateFloat(oqcpWIDTH, 2.5);
  EXPECT_EQ(u.GetWidth().Value, 2.5);

  // Units to points and pixels.
  EXPECT_DOUBLE_EQ(CSSGetPtSizeByUnit(2, oqcuEM, 12, 96), 24);
  // The last two arguments are the font size in points and the pixels per inch: 96 pixels at 96
  // per inch make one inch, or 72 points.
  EXPECT_DOUBLE_EQ(CSSGetPtSizeByUnit(96, oqcuPX, 12, 96), 72);
  EXPECT_DOUBLE_EQ(CSSGetPtSizeByUnit(1, oqcuPica, 12, 96), 12);
  EXPECT_DOUBLE_EQ(CSSGetPtSizeByUnit(3, oqcuEX, 12, 96), 6);
  EXPECT_DOUBLE_EQ(CSSGetPtSizeByUnit(5, oqcuPercent, 12, 96), 5);
  EXPECT_DOUBLE_EQ(CSSGetPixSizeByUnit(1, oqcuIN, 12, 96), 96);
  EXPECT_DOUBLE_EQ(CSSPropSizeToPt({oqcuEM, 3}), 3);
}

TEST(CssParse, CommentsStringsAndCutOffText) {
  // A comment that is never closed runs to the end of the text and does not disturb the rule
  // before it.
  Sheet s(u"/* a */ p {color:red} /* b");
  EXPECT_EQ(s.Props(u"p").Find(oqcpCOLOR)->ValInt, 0xFF0000);
  EXPECT_EQ(s.css.FSelectors.Count(), 1);

  // A "}" inside a quoted family name ends the rule there (no string handling).
  Sheet q(u"p { font-family: \"a}b\"; color: red } i {color:blue}");
  EXPECT_EQ(q.Props(u"p").Find(oqcpFONT_FAMILY)->ValStr, u"\"a");
  EXPECT_EQ(q.Props(u"i").Find(oqcpCOLOR)->ValInt, 0x0000FF);

  // Unterminated pieces are kept as text or dropped, never read past their end.
  for (std::u16string_view text :
       {u"p { color: red /* open", u"p { background-image: url(a.png", u"p { color: rgb(1,2",
        u"p { color: rgb(", u"p { font-family: 'unterminated }", u"p { width: 1e40px }",
        u"*/ p { color: red }", u"{}}}{", u"p:nth-child(", u"li:nth-child(99999999999) {color:red}",
        u"p { color: #", u"p{color:\0red}"}) {
    // Nothing is compared here: the case passes if parsing returns normally. No error list is set,
    // so the parser must also manage without one.
    TOqCSS css;
    TOqCSSParser parser(&css);
    parser.Parse(text);
  }
  auto big = OqCSSParseInline(u"width: 99999999999999999999999999999999999999999999999999pt");
  EXPECT_EQ(big->Props().Find(oqcpWIDTH)->ValFloat, FLT_MAX);  // the largest finite float
  auto e40 = OqCSSParseInline(u"width: 1e40px");
  EXPECT_EQ(e40->Props().Find(oqcpWIDTH), nullptr);  // "e40px" is no unit
  Sheet open(u"p { background-image: url(a.png }");
  EXPECT_EQ(open.Props(u"p").Find(oqcpBACKGROUND_IMAGE)->ValStr, u"a.pn");
}

// Large sheets take time in proportion to their size, and long chains are freed without
// recursion.
TEST(CssParse, LargeSheetsStayLinear) {
  UString rules;
  for (int i = 0; i < 100000; ++i) rules += u"p { color: red }\n";
  UString group;
  for (int i = 0; i < 10000; ++i) group += u"p" + IntToStr(i) + u", ";
  group += u"q { margin: 0 }";
  UString decl = u"p { font-family: ";
  for (int i = 0; i < 100000; ++i) decl += u"Arial, ";
  decl += u"serif }";
  UString deep;
  for (int i = 0; i < 200000; ++i) deep += u"div ";
  deep += u"p {color:red}";
  // All four texts are built before the clock starts. Each Sheet lives in a block of its own, so
  // freeing it is timed along with parsing it.
  auto t0 = quarn::test::CpuClock::now();
  {
    Sheet s(rules);
    int n = 0;
    // If each new rule walked the chain to find its end, 100000 rules of one name would take about
    // five billion steps.
    for (TOqCSSSelector* p = s.css.GetSelector(u"p"); p; p = p->FLinked.get()) ++n;
    EXPECT_EQ(n, 100000);
  }
  {
    Sheet s(group);
    EXPECT_EQ(s.css.FSelectors.Count(), 10001);
    EXPECT_EQ(s.css.GetSelector(u"p9999")->FProps, s.css.GetSelector(u"q")->FProps);
  }
  {
    Sheet s(decl);
    // Each "Arial, " has 7 characters, which makes 700000, and the closing serif brings the stored
    // list above that.
    EXPECT_GT(s.Props(u"p").Find(oqcpFONT_FAMILY)->ValStr.size(), 700000u);
  }
  {
    Sheet s(deep);
    int steps = 0;
    // The chain of 200000 steps is freed when this block ends. Destroying each step from within
    // the one before it could exhaust the stack.
    for (TOqCSSCombinator* c = s.css.GetSelector(u"p")->FCombinator.get(); c; c = c->FParent.get()) ++steps;
    EXPECT_EQ(steps, 200000);
  }
  double seconds = std::chrono::duration<double>(quarn::test::CpuClock::now() - t0).count();
  EXPECT_LT(seconds, 30);  // quadratic work would take hours here
}

}  // namespace
}  // namespace quarn
