// Symbol-encoded families: what a run in such a family shows, as Unicode text.
#include <gtest/gtest.h>

#include "os/fonts/symbol_text.h"

namespace quarn::os {
namespace {

TEST(SymbolText, FamiliesAndTheirCharacters) {
  EXPECT_EQ(SymbolFamilyOf(u"Symbol"), TSymbolFamily::Symbol);
  EXPECT_EQ(SymbolFamilyOf(u"WINGDINGS"), TSymbolFamily::Wingdings);
  EXPECT_EQ(SymbolFamilyOf(u"Symbola"), TSymbolFamily::None);
  EXPECT_EQ(SymbolFamilyOf(u""), TSymbolFamily::None);

  struct Case {
    TSymbolFamily Family;
    UString In, Out;
  };
  const Case cases[] = {
      {TSymbolFamily::Symbol, u"\uF0B7", u"\u2022"},  // the usual list bullet
      {TSymbolFamily::Symbol, u"\u00B7", u"\u2022"},  // the same byte stored plainly
      {TSymbolFamily::Symbol, u"a+b\uF0B3", u"\u03B1+\u03B2\u2265"},
      {TSymbolFamily::Symbol, u"\uF0F0\uF080\u4E2D", u"\uF0F0\uF080\u4E2D"},  // holes and others kept
      {TSymbolFamily::Wingdings, u"\uF0A7\uF0D8\uF0FC", u"\u25AA\u27A2\u2713"},
      {TSymbolFamily::Wingdings, u"\uF041", u"\uF041"},  // no settled counterpart: kept
      {TSymbolFamily::None, u"\uF0B7a", u"\uF0B7a"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapSymbolText(c.Family, c.In), c.Out);
}

}  // namespace
}  // namespace quarn::os
