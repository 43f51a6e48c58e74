// Symbol-encoded families: what a run in such a family shows, as Unicode text.
#include <gtest/gtest.h>

#include <utility>

#include "os/fonts/symbol_text.h"

#include "os/fonts/font_catalog.h"

namespace quarn::os {
namespace {

TEST(SymbolText, FamiliesAndTheirCharacters) {
  EXPECT_EQ(SymbolFamilyOf(u"Symbol"), TSymbolFamily::Symbol);
  EXPECT_EQ(SymbolFamilyOf(u"WINGDINGS"), TSymbolFamily::Wingdings);
  EXPECT_EQ(SymbolFamilyOf(u"wingdings 2"), TSymbolFamily::Wingdings2);
  EXPECT_EQ(SymbolFamilyOf(u"WEBDINGS"), TSymbolFamily::Webdings);
  EXPECT_EQ(SymbolFamilyOf(u"Wingdings 3"), TSymbolFamily::None);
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
      {TSymbolFamily::Symbol, u"\uF0F0\uF081\u4E2D", u"\uF0F0\uF081\u4E2D"},  // holes and others kept
      // Bytes the encoding leaves empty are 8-bit text: its quotation marks and dashes.
      {TSymbolFamily::Symbol, u"\uF094\u0096\uF080", u"\u201D\u2013\u20AC"},
      {TSymbolFamily::Wingdings, u"\uF0A7\uF0D8\uF0FC", u"\u25AA\u27A2\u2713"},
      {TSymbolFamily::Wingdings, u"\uF0B2\uF076\uF0E0", u"\u2727\u2756\u2192"},  // list bullets
      {TSymbolFamily::Wingdings, u"\uF041\u00AB", u"\u270C\u2605"},
      // Pictures beyond the Basic Multilingual Plane take two units each: glasses, a clock face.
      {TSymbolFamily::Wingdings, u"\uF024x\uF0B7", u"\U0001F453\u2327\U0001F550"},
      {TSymbolFamily::Wingdings, u"\uF07F\u007F", u"\uF07F\u007F"},  // the family's hole: kept
      // Check marks and boxes, circled digits, a heavy saltire for its bold ones, a black circle.
      {TSymbolFamily::Wingdings2, u"\uF050\uF052\uF054PT", u"\u2713\u2611\u2612\u2713\u2612"},
      {TSymbolFamily::Wingdings2, u"\uF06A\uF075\uF0D1\uF098", u"\u2460\u2776\u2716\u25CF"},
      {TSymbolFamily::Wingdings2, u"\uF087\uF033", u"\U0001F55C\U0001F5D1"},  // a clock face, a waste bin
      {TSymbolFamily::Wingdings2, u"\uF0FA\uF0FF", u"\uF0FA\uF0FF"},  // bytes without a character: kept
      {TSymbolFamily::Webdings, u"\uF061\uF034\uF0E9a", u"\u2714\u25B6\u267F\u2714"},
      // A spider, a bicycle, the Earth; plain bytes and their private-use form alike, among kept text.
      {TSymbolFamily::Webdings, u"\uF021b\uF0FC\uF07F\u4E2D", u"\U0001F577\U0001F6B2\U0001F30D\uF07F\u4E2D"},
      {TSymbolFamily::None, u"\uF0B7a", u"\uF0B7a"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapSymbolText(c.Family, c.In), c.Out);
}

// A byte is only worth mapping to a character some face of the catalog draws: any other prints as
// an empty box, no better than the byte kept. Every byte with a character of its own maps (only the
// holes of the encodings stay), one character each, in one or two units.
TEST(SymbolText, EveryMappedCharacterIsDrawnByTheCatalog) {
  const FontCatalog& catalog = FontCatalog::Default();
  const std::pair<TSymbolFamily, int> families[] = {{TSymbolFamily::Symbol, 216},
                                                    {TSymbolFamily::Wingdings, 222},
                                                    {TSymbolFamily::Wingdings2, 217},
                                                    {TSymbolFamily::Webdings, 222}};
  for (const auto& [family, least] : families) {
    int mapped = 0;
    for (char16_t byte = 0x20; byte < 0xFF; ++byte) {
      const UString out = MapSymbolText(family, UString(1, char16_t(0xF000 + byte)));
      ASSERT_FALSE(out.empty());
      if (out == UString(1, char16_t(0xF000 + byte))) continue;
      char32_t c = out[0];
      if (out.size() == 2) {
        ASSERT_TRUE(out[0] >= 0xD800 && out[0] <= 0xDBFF && out[1] >= 0xDC00 && out[1] <= 0xDFFF);
        c = 0x10000 + (char32_t(out[0] - 0xD800) << 10) + (out[1] - 0xDC00);
      } else {
        ASSERT_EQ(out.size(), 1u);
      }
      ++mapped;
      const TCatalogFace* face = catalog.FallbackFace(c, false, false, fcSans);
      ASSERT_NE(face, nullptr) << "family " << int(family) << " byte 0x" << std::hex << int(byte) << " -> U+"
                               << uint32_t(c);
      EXPECT_TRUE(face->Covers(c));
    }
    EXPECT_GE(mapped, least) << "family " << int(family);
  }
}

}  // namespace
}  // namespace quarn::os
