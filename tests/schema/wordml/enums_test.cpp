// The WordprocessingML enumerations: value arrays, the names they register in the shared table,
// the look-up by type, the document model's border styles, and the two unions and dates.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "model/core/border_styles.h"
#include "schema/wordml/enumerations.h"
#include "schema/wordml/frame.h"
#include "xml/xml_utils.h"

using namespace quarn;

TEST(WordEnums, EveryTypeHasItsStatedValues) {
  struct Case {
    TKivEnumValues values;
    size_t count;
    const char16_t* first;
    const char16_t* last;
  };
  const Case cases[] = {
      {StrTST_Border, 191, u"nil", u"zigZagStitch"},
      {StrTST_NumberFormat, 61, u"decimal", u"custom"},
      {StrTST_Shd, 38, u"nil", u"pct95"},
      {StrTST_OnOff, 6, u"true", u"1"},
      {StrTST_Jc, 10, u"left", u"thaiDistribute"},
      {StrTST_FontFamily, 6, u"decorative", u"auto"},
      {StrTST_MultiLevelType, 3, u"singleLevel", u"hybridMultilevel"},
      {StrTST_Pitch, 3, u"fixed", u"default"},
      {StrTST_BlackWhiteMode, 11, u"clr", u"hidden"},
      {StrTST_LevelSuffix, 3, u"tab", u"nothing"},
      {StrTST_TblStyleOverrideType, 13, u"wholeTable", u"swCell"},
      {StrTST_ThemeColor, 17, u"dark1", u"text2"},
      {StrTST_HexColorAuto, 1, u"auto", u"auto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.first));
    ASSERT_EQ(c.values.size(), c.count);
    EXPECT_EQ(UString(c.values.front()), UString(c.first));
    EXPECT_EQ(UString(c.values.back()), UString(c.last));
  }
}

TEST(WordEnums, TheModelsBorderStylesAreTheSchemasList) {
  // The model names its styles with a capital; the schema writes the same word.
  ASSERT_EQ(std::size(StrTST_Border), static_cast<size_t>(TST_BorderCount));
  for (int i = 0; i < TST_BorderCount; ++i) {
    UString model(TST_BorderStr[static_cast<size_t>(i)]);
    UString schema(StrTST_Border[i]);
    EXPECT_EQ(LowerCase(model), LowerCase(schema)) << i;
  }
  EXPECT_EQ(KivEnumType_Border.Find(u"pushPinNote1"), stbPushPinNote1);
  EXPECT_EQ(KivEnumType_Border.Find(u"peopleHats"), stbPeopleHats);
}

TEST(WordEnums, NamesJoinTheSharedTableOnce) {
  std::span<const TKivEnumName> names = G_KIV_WordEnumsNames();
  EXPECT_EQ(names.size(), 613u);  // every type but the level suffixes, which the runtime registers
  TKivEnumTable& table = G_KIV_WordEnums();
  EXPECT_EQ(&table, &G_KIV_Enums());
  int32_t before = table.Count();
  G_KIV_WordEnums();
  EXPECT_EQ(table.Count(), before);
  for (const TKivEnumName& n : names) {
    int32_t ordinal = -1;
    ASSERT_TRUE(table.Find(n.Name, ordinal)) << S(n.Name);
    EXPECT_EQ(ordinal, n.Ordinal) << S(n.Name);
  }
  const std::map<std::u16string, int32_t> samples = {
      {u"stsClear", 1},
      {u"stoo1", 5},
      {u"stoo0", 4},
      {u"ststparagraph", 0},
      {u"ststnumbering", 3},
      {u"sttsotswCell", 12},
      {u"stffSwiss", 4},
      {u"stmltHybridMultilevel", 2},
      {u"stpVariable", 1},
      {u"stbwmGrayWhite", 5},
      {u"stbZigZagStitch", 190},
      {u"stlsspace", 1},
      {u"STJTHAIDISTRIBUTE", 9},
      {u"stbcAll", 3},
  };
  for (const auto& [name, ordinal] : samples) EXPECT_EQ(StrToEnum(name), ordinal) << S(name);
  // The enumerator that another family's enumerator already spells carries a trailing 1.
  EXPECT_EQ(stbcNone1, 0);
}

TEST(WordEnums, ValuesAreLookedUpInTheirOwnTypeIgnoringCase) {
  struct Case {
    const TKivEnumType* type;
    const char16_t* value;
    int32_t ordinal;
  };
  const Case cases[] = {
      {&KivEnumType_Shd, u"clear", 1},
      {&KivEnumType_Shd, u"CLEAR", 1},
      {&KivEnumType_Shd, u"Clear", 1},
      {&KivEnumType_Shd, u"bogus", -1},
      {&KivEnumType_Shd, u"", -1},
      {&KivEnumType_FontFamily, u"swiss", 4},
      {&KivEnumType_MultiLevelType, u"hybridMultilevel", 2},
      {&KivEnumType_Pitch, u"variable", 1},
      {&KivEnumType_StyleType, u"character", 1},
      {&KivEnumType_Jc, u"middle", -1},
      // Later editions' leading and trailing edges.
      {&KivEnumType_Jc, u"start", 0},
      {&KivEnumType_Jc, u"end", 2},
      // Prefixes the VML types share: their values are no values of these types.
      {&KivEnumType_CalendarType, u"none", -1},
      {&KivEnumType_CalendarType, u"hijri", 1},
      {&KivEnumType_Em, u"edit", -1},
      {&KivEnumType_Em, u"underDot", 4},
      {&KivEnumType_FootnoteType, u"gradient", -1},
      {&KivEnumType_FootnoteType, u"continuationNotice", 3},
      {&KivEnumType_OnOff, u"ON", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type->Find(c.value), c.ordinal) << S(c.value);
  // The shared table itself answers with the other type's ordinal, which is why readers do not
  // use it.
  G_KIV_WordEnums();
  EXPECT_EQ(StrToEnum(u"stctNone"), 0);
  EXPECT_EQ(StrToEnum(u"steEdit"), 1);
}

TEST(WordUnions, HexColor) {
  struct Case {
    const char16_t* text;
    int32_t nVal;
    int32_t rgb;
    const char16_t* written;
  };
  const Case cases[] = {
      {u"auto", 0, 0, u"auto"},
      {u"AUTO", 0, 0, u"auto"},
      {u"ff0000", 1, 0xFF0000, u"FF0000"},
      {u"00ff00", 1, 0x00FF00, u"00FF00"},
      {u"4A0", 1, 0x4A0, u"0004A0"},
      {u"FFFFFFFF", 1, -1, u"FFFFFFFF"},
      {u"red", -1, 0, u""},
      {u"", -1, 0, u""},
      {u"1FFFFFFFF", -1, 0, u""},  // beyond 32 bits: no colour
      {u"-1", -1, 0, u""},
      {u"$FF", -1, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.text));
    TST_HexColor color;
    ReadUnionTST_HexColor(c.text, color);
    EXPECT_EQ(color.nVal, c.nVal);
    if (c.nVal == 1) {
      EXPECT_EQ(color.Val2, c.rgb);
    }
    EXPECT_EQ(WriteUnionTST_HexColor(color), UString(c.written));
  }
  // A value that fits neither member leaves the colour as it was.
  TST_HexColor kept;
  ReadUnionTST_HexColor(u"0000FF", kept);
  ReadUnionTST_HexColor(u"blue", kept);
  EXPECT_EQ(kept.Val2, 0xFF);
}

TEST(WordUnions, Lang) {
  struct Case {
    const char16_t* text;
    int32_t nVal;
    int32_t code;
    const char16_t* written;
  };
  const Case cases[] = {
      {u"en-US", 1, 0, u"en-US"},
      {u"0409", 0, 0x409, u"0409"},
      {u"041f", 0, 0x41F, u"041F"},
      // Tags made of hexadecimal letters stay tags.
      {u"de", 1, 0, u"de"},
      {u"fa", 1, 0, u"fa"},
      {u"cafe-x", 1, 0, u"cafe-x"},
      {u"00409", 1, 0, u"00409"},
      {u"", -1, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.text));
    TST_Lang lang;
    ReadUnionTST_Lang(c.text, lang);
    EXPECT_EQ(lang.nVal, c.nVal);
    if (c.nVal == 0) {
      EXPECT_EQ(lang.Val1, c.code);
    }
    UString written = WriteUnionTST_Lang(lang);
    EXPECT_EQ(written, UString(c.written));
    // What is written reads back as the same member.
    TST_Lang again;
    ReadUnionTST_Lang(written, again);
    EXPECT_EQ(again.nVal, lang.nVal);
  }
  TST_Lang longTag;
  UString tag(5000, u'x');
  ReadUnionTST_Lang(tag, longTag);
  EXPECT_EQ(WriteUnionTST_Lang(longTag), tag);
}

TEST(WordDates, ReadIso8601AndWriteTheStatedForm) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char16_t* written;
  };
  const Case cases[] = {
      // The form the writer produces reads back to itself.
      {u"2024-03-01T10:20:30Z", true, u"2024-03-01T10:20:30Z"},
      {u"2024-03-01", true, u"2024-03-01T00:00:00Z"},
      {u"2024-03-01T10:20", true, u"2024-03-01T10:20:00Z"},
      {u"2024-03-01T10:20:30.75Z", true, u"2024-03-01T10:20:30Z"},
      // An offset is applied: the value is UTC, as the written "Z" says.
      {u"2024-03-01T10:20:30+02:00", true, u"2024-03-01T08:20:30Z"},
      {u"2024-03-01T00:30:00-01:00", true, u"2024-03-01T01:30:00Z"},
      {u" 2024-03-01T10:20:30Z ", true, u"2024-03-01T10:20:30Z"},
      {u"0999-01-02T03:04:05Z", true, u"0999-01-02T03:04:05Z"},
      {u"01.03.2024", false, u""},
      {u"2024-02-30", false, u""},
      {u"2024-03-01T25:00:00Z", false, u""},
      {u"", false, u""},
      {u"yesterday", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.text));
    TDateTime dt = 0;
    EXPECT_EQ(ReadWordDateTime(c.text, dt), c.ok);
    if (c.ok) {
      EXPECT_EQ(WriteWordDateTime(dt), UString(c.written));
    }
  }
}

TEST(WordEnums, ReadingFromTheValuesBytesAgreesWithReadingFromStrings) {
  // The read path parses numbers and looks enumerations up over the bytes the reader sliced;
  // it must answer as the string forms do, non-ASCII and overflowing text included.
  const char* texts[] = {"0",     "-12",       "+7",          "2147483647", "2147483648", "-2147483648",
                         "$1F",   "-$10",      "1e3",         "",           " 1",         "FFFFFFF0",
                         "0A1B2", "FFFFFFFFF", "\xC3\xA9",    "CLEAR",      " clear ",    "start",
                         "pct5",  "bogus",     "\xEF\xBF\xBD"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    std::string_view bytes(t);
    UString s = Utf8ToUtf16(bytes);
    int32_t a = 0, b = 0;
    bool okA = XmlTryStrToInt(bytes, a), okB = XmlTryStrToInt(UStringView(s), b);
    EXPECT_EQ(okA, okB);
    if (okA && okB) {
      EXPECT_EQ(a, b);
    }
    uint32_t h = 0;
    int32_t viaDollar = 0;
    bool okH = XmlTryHexToInt(bytes, h), okD = XmlTryStrToInt(UStringView(u"$" + s), viaDollar);
    EXPECT_EQ(okH, okD);
    if (okH && okD) {
      EXPECT_EQ(h, static_cast<uint32_t>(viaDollar));
    }
    EXPECT_EQ(KivEnumType_Shd.Find(bytes), KivEnumType_Shd.Find(UStringView(s)));
    EXPECT_EQ(KivEnumType_Jc.Find(bytes), KivEnumType_Jc.Find(UStringView(s)));
  }
}
