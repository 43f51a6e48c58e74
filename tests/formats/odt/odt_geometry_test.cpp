// The outline of a custom shape worked out from its path, equations and modifiers.
#include "formats/odt/odt_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ustring.h"
#include "support/ustring_printer.h"

namespace quarn::odt {
namespace {

// The outline of a line from the top left corner to (x, 0), x the value of AFormula, in a view box
// of 21600 square on a shape of 100 by 50 points.
UString LineTo(const char16_t* AFormula, const char16_t* AModifiers = u"") {
  TOdfGeometry g{u"M 0 0 L ?f0 0 N", AModifiers, u"0 0 21600 21600", {{u"f0", AFormula}}};
  return OdfGeometryOutline(g, 100, 50);
}

TEST(OdtGeometry, FormulasWorkOutTheirValues) {
  const struct {
    const char16_t* Formula;
    const char16_t* Modifiers;
    const char16_t* Outline;
  } cases[] = {
      {u"$1 -$0 *2", u"100 5000", u"m0,0l4800,0e"},  // precedence, modifiers
      {u"-(2+3)*-1000", u"", u"m0,0l5000,0e"},       // signs and brackets
      {u"if(-1,5,7)+if(1,10,20)+min(3,4)+max(3,4)+abs(-6)", u"", u"m0,0l30,0e"},
      {u"sqrt(-4)+sqrt(16)+atan2(0,1)*10000", u"", u"m0,0l4,0e"},  // no root of a negative
      {u"right-left+top+bottom-height", u"", u"m0,0l21600,0e"},    // the view box's names
      {u"logwidth/2", u"", u"m0,0l1764,0e"},                       // 100pt in 1/100 mm
      {u"10/0+$9+unknown+?nothing", u"", u"m0,0l0,0e"},            // what has no value is 0
      {u"((((((((1000))))))))*3", u"", u"m0,0l3000,0e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Formula, c.Formula + std::char_traits<char16_t>::length(c.Formula)));
    EXPECT_EQ(LineTo(c.Formula, c.Modifiers), c.Outline);
  }
}

TEST(OdtGeometry, PathsMapToTheOutlineOrNothing) {
  const struct {
    const char16_t* Path;
    const char16_t* ViewBox;
    bool MirrorX;
    const char16_t* Outline;
  } cases[] = {
      // A view box of another size and place maps onto the square.
      {u"M 10 10 L 20 10 20 20 F S Z N", u"10 10 10 10", false, u"m0,0l21600,0,21600,21600nfnsxe"},
      // Points repeat their command; a quadratic curve is the cubic one it equals.
      {u"M 0 0 Q 10800 21600 21600 0", u"0 0 21600 21600", false, u"m0,0c7200,14400,14400,14400,21600,0e"},
      // A mirror turns points over and an arc's direction round.
      {u"M 0 10800 W 0 0 21600 21600 0 10800 21600 10800 N", u"0 0 21600 21600", true,
       u"m21600,10800at21600,0,0,21600,21600,10800,0,10800e"},
      {u"M 0 0 L 0 0 X 10 10 Y 20 20", u"0 0 21600 21600", false, u"m0,0l0,0qx10,10qy20,20e"},
      // An ellipse segment has no like in the outline; a path of no points or of stray text is none.
      {u"M 0 0 U 10800 10800 10800 10800 0 360 Z N", u"0 0 21600 21600", false, u""},
      {u"Z N", u"0 0 21600 21600", false, u""},
      {u"5 5 M 1 1", u"0 0 21600 21600", false, u""},
      {u"M 0 0 L 1 1 #", u"0 0 21600 21600", false, u""},
      {u"", u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Path, c.Path + std::char_traits<char16_t>::length(c.Path)));
    TOdfGeometry g{c.Path, u"", c.ViewBox, {}};
    EXPECT_EQ(OdfGeometryOutline(g, 72, 72, c.MirrorX, false), c.Outline);
  }
  // A shape of no size has no outline.
  EXPECT_EQ(OdfGeometryOutline({u"M 0 0 L 1 1 N", u"", u"0 0 1 1", {}}, 0, 10), u"");
}

// Equations naming each other in a ring, or a long chain of them, end without looping or running
// out of stack.
TEST(OdtGeometry, HostileEquationsEnd) {
  TOdfGeometry ring{u"M 0 0 L ?a ?b N", u"", u"0 0 21600 21600", {{u"a", u"?b +1"}, {u"b", u"?a +1"}}};
  EXPECT_FALSE(OdfGeometryOutline(ring, 10, 10).empty());
  TOdfGeometry chain{u"M 0 0 L ?f0 0 N", u"", u"0 0 21600 21600", {}};
  for (int i = 0; i < 5000; ++i)
    chain.Equations.push_back(
        {u"f" + Utf8ToUtf16(std::to_string(i)), u"?f" + Utf8ToUtf16(std::to_string(i + 1)) + u" +1"});
  EXPECT_FALSE(OdfGeometryOutline(chain, 10, 10).empty());
  UString deep(100000, u'(');
  EXPECT_EQ(LineTo(deep.c_str()), u"m0,0l0,0e");
}

}  // namespace
}  // namespace quarn::odt
