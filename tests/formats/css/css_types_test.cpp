// The shared HTML and CSS vocabulary: table sizes, spot ids, colours, entities and the records
// of values each CSS property accepts.
#include "formats/css/css_types.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(CssVocabulary, TableSizesAndSpotIds) {
  EXPECT_EQ(QuarnHTagNames.size(), 102u);
  EXPECT_EQ(QuarnHAttributeNames.size(), 120u);
  EXPECT_EQ(CSSPropertyNames.size(), 132u);
  EXPECT_EQ(CSSValueNames.size(), 167u);
  EXPECT_EQ(OqCSSPseudoTypeNames.size(), 34u);
  EXPECT_EQ(HtmlColorCount(), 148);
  EXPECT_EQ(QuarnHtmlEntityCount(), 252);

  EXPECT_EQ(QuarnHTagIdOf(u"DIV"), 27);
  EXPECT_EQ(QuarnHTagIdOf(u"div"), oqtDIV);
  EXPECT_EQ(QuarnHTagIdOf(u"h6"), oqtH6);
  EXPECT_EQ(QuarnHTagIdOf(u"blink"), -1);
  EXPECT_EQ(QuarnHTagIdOf(u"dív"), -1);  // non-ASCII names are never found
  EXPECT_EQ(QuarnHAttributeIdOf(u"Http-Equiv"), 46);
  EXPECT_EQ(QuarnHAttributeIdOf(u"onunload"), oqaOnUnload);
  EXPECT_EQ(QuarnHAttributeIdOf(u"adonl"), 87);
  EXPECT_EQ(QuarnHAttributeIdOf(u"data-x"), -1);
  EXPECT_EQ(static_cast<int>(oqt_DEBUG_), 100);
  EXPECT_EQ(static_cast<int>(oqaUnknown), 119);

  const TOqCSSPropNames& names = G_CSSPropNames();
  EXPECT_EQ(names.Find(u"Margin-Left"), 72);
  EXPECT_EQ(names.Find(u"-moz-column-count"), 127);
  EXPECT_EQ(names.Find(u"v-text-anchor"), oqcpV_TEXT_ANCHOR);
  EXPECT_EQ(names.Find(u"no-such-prop"), oqcpUNDEFINED);
  EXPECT_EQ(CSSGetPropName(oqcpBORDER_ALL_WIDTH_4), "[border-ALL-width_4]");
  EXPECT_EQ(CSSValueIdOf(u"Decimal-Leading-Zero"), oqcvDECIMAL_LEADING_ZERO);
  EXPECT_EQ(CSSValueIdOf(u"middle-center"), oqcvMiddleCenter);
  EXPECT_EQ(CSSValueIdOf(u"defaultva"), oqcvDEFAULTVAL);
  EXPECT_EQ(OqCSSPseudoTypeOf(u"nth-last-of-type"), acptNthLastOfType);
  EXPECT_EQ(OqCSSPseudoTypeOf(u"after"), acptAfter);
  EXPECT_EQ(QuarnHtmlLinkRelationOf(u"StyleSheet"), ahlrStylesheet);
  EXPECT_EQ(QuarnHtmlLinkRelationOf(u"canonical"), ahlrUnknown);
  EXPECT_EQ(QuarnHtmlLinkMediaDeviceOf(u"print"), ahlmdPrint);
  EXPECT_TRUE(QuarnHIsVoidTag(oqtBR));
  EXPECT_FALSE(QuarnHIsVoidTag(oqtP));
}

TEST(CssVocabulary, Colors) {
  EXPECT_EQ(GetHtmlColor(u"Navy", -1), 0x000080);
  EXPECT_EQ(GetHtmlColor(u"MediumPurple", -1), 0x9370D8);  // kept as the product has it
  EXPECT_EQ(GetHtmlColor(u"palevioletred", -1), 0xD87093);
  EXPECT_EQ(GetHtmlColor(u"graytext", -1), 0xA0A0A0);
  EXPECT_EQ(GetHtmlColor(u"grey", -1), GetHtmlColor(u"gray", -2));
  EXPECT_EQ(GetHtmlColor(u"#ff0000", 7), 7);
  EXPECT_EQ(GetHtmlColor(u"", 7), 7);
}

TEST(CssVocabulary, EntitiesAndEncoding) {
  EXPECT_EQ(QuarnHtmlEntityCode(u"eacute"), 0xE9);
  EXPECT_EQ(QuarnHtmlEntityCode(u"Eacute"), 0xC9);  // names keep their case
  EXPECT_EQ(QuarnHtmlEntityCode(u"EACUTE"), -1);
  EXPECT_EQ(QuarnHtmlEntityCode(u"apos"), -1);
  EXPECT_EQ(QuarnHtmlEntityCode(u"lang"), 9001);
  struct Case {
    std::u16string_view In, Out;
  } cases[] = {
      {u"a<b & \u00e9", u"a&lt;b &amp; &eacute;"},
      {u"\u20ac", u"&euro;"},
      {u"\u0152\u2014", u"&OElig;&mdash;"},
      {u"\u0141", u"&#321;"},
      {u"\t\x01q\"", u"\t\x01q&quot;"},
      {u"\U0001F600", u"&#128512;"},  // one reference per code point, not two halves
      {u"x\xD800y", u"x&#65533;y"},   // a lone surrogate is no character
  };
  for (const Case& c : cases) EXPECT_EQ(QuarnHtmlEntityEncodeStr(c.In), c.Out);
}

TEST(CssVocabulary, RecordsByPropertyType) {
  const TOqCSSPropNames& n = G_CSSPropNames();
  // Simple: keywords and kinds of its list; 0 wherever a length or percentage is allowed.
  EXPECT_EQ(n.ValType(oqcpCOLOR), oqcptSIMPLE);
  EXPECT_TRUE(n.WantThis(oqcpCOLOR, oqcvCOLOR));
  EXPECT_TRUE(n.WantThis(oqcpCOLOR, oqcvINHERIT));
  EXPECT_FALSE(n.WantThis(oqcpCOLOR, oqcvLENGTH));
  EXPECT_TRUE(n.WantThis(oqcpWIDTH, oqcvZERO));
  EXPECT_TRUE(n.WantThis(oqcpPADDING_TOP, oqcvZERO));
  EXPECT_FALSE(n.WantThis(oqcpZ_INDEX, oqcvZERO));  // a float, not a length
  EXPECT_TRUE(n.WantThis(oqcpZ_INDEX, oqcvFLOAT));
  EXPECT_TRUE(n.WantThis(oqcpFONT_WEIGHT, oqcv700));
  EXPECT_FALSE(n.WantThis(oqcpFONT_WEIGHT, oqcvITALIC));
  EXPECT_EQ(n.ValCount(oqcpCOLOR), 1);
  // Multi: its sub-properties in matching order.
  EXPECT_EQ(n.ValType(oqcpMARGIN), oqcptMULTI);
  EXPECT_EQ(n.ValCount(oqcpMARGIN), 4);
  EXPECT_EQ(n.MultiValType(oqcpMARGIN, 0), oqcpMARGIN_TOP);
  EXPECT_EQ(n.MultiValType(oqcpMARGIN, 3), oqcpMARGIN_LEFT);
  EXPECT_EQ(n.MultiValType(oqcpMARGIN, 4), oqcpNONE);
  EXPECT_EQ(n.MultiValType(oqcpBORDER, 1), oqcpBORDER_ALL_COLOR_1);
  EXPECT_EQ(n.ValCount(oqcpOUTLINE), 3);
  // Complex and unused.
  EXPECT_EQ(n.ValType(oqcpFONT), oqcptCOMPLEX);
  EXPECT_EQ(n.ValType(oqcpBACKGROUND), oqcptCOMPLEX);
  EXPECT_EQ(n.ValType(oqcpUNDEFINED), oqcptUNKNOWN);
  for (TOqCSSProp unused : {oqcpCOLUMN_COUNT, oqcpCOLUMN_GAP, oqcpCOUNTER_INCREMENT, oqcpCOUNTER_RESET,
                            oqcpORPHANS, oqcpTEXT_SHADOW, oqcpUNICODE_BIDI, oqcpWIDOWS,
                            oqcpWEBKIT_COLUMN_COUNT, oqcpMOZ_COLUMN_GAP, oqcpNONE}) {
    EXPECT_EQ(n.ValType(unused), oqcptUNUSED) << int(unused);
    EXPECT_FALSE(n.WantThis(unused, oqcvINHERIT));
  }
  // The VML records are there (the global tables are built with them).
  EXPECT_TRUE(n.WantThis(oqcpMSO_POSITION_HORIZONTAL_RELATIVE, oqcvPage));
  EXPECT_TRUE(n.WantThis(oqcpV_TEXT_ANCHOR, oqcvMiddleCenter));
}

TEST(CssVocabulary, VmlRecordsOnlyWithTheFlag) {
  TOqCSSPropNames plain, vml;
  plain.RegisterAll(false);
  vml.RegisterAll(true);
  int plainCount = 0, vmlCount = 0;
  for (int i = 0; i < CSSPropCount; ++i) {
    plainCount += plain.HasRecord(static_cast<TOqCSSProp>(i));
    vmlCount += vml.HasRecord(static_cast<TOqCSSProp>(i));
  }
  EXPECT_EQ(plainCount, 107);
  EXPECT_EQ(vmlCount, 119);
  for (int i = oqcpMSO_POSITION_HORIZONTAL; i <= oqcpV_TEXT_ANCHOR; ++i) {
    EXPECT_FALSE(plain.HasRecord(static_cast<TOqCSSProp>(i)));
    EXPECT_EQ(plain.ValType(static_cast<TOqCSSProp>(i)), oqcptUNUSED);
    EXPECT_TRUE(vml.HasRecord(static_cast<TOqCSSProp>(i)));
  }
  try {
    vml.SetValues(oqcpCOLOR, oqcptSIMPLE, {oqcvINHERIT});
    FAIL() << "a second record was accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"CSS Prop 45 allready has values");
  }
  // InitCSS may be called again and again, without and with the VML records.
  InitCSS(false);
  InitCSS(true);
  InitCSS(true);
  EXPECT_TRUE(G_CSSPropNames().HasRecord(oqcpMSO_WRAP_STYLE));
}

}  // namespace
}  // namespace quarn
