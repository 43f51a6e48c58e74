// Options with their ini round trip and unit conversions, integer lists and parameter lists.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/ini_file.h"
#include "model/core/parameters.h"
#include "model/core/sys_options.h"
#include "model/core/units.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(Options, Defaults) {
  TQuarnSysOptions o;
  EXPECT_TRUE(o.UndoEnabled());
  EXPECT_FALSE(o.ShowParagraphMarks());
  EXPECT_TRUE(o.GraphicShowSizeLabels() && o.GraphicShowRotateBox() && o.GraphicCanCrop() &&
              o.GraphicLiveUpdate() && o.GraphicEmoticons() && o.GraphicShowMargins());
  EXPECT_EQ(o.Units(), asoduCentimeters);
  EXPECT_TRUE(o.TextHighlightFootnotes());
  EXPECT_EQ(o.TextHighlightFootnotesColor(), 0xFF0000u);
  EXPECT_EQ(o.DefaultFilename(), u"Document1.docx");
  EXPECT_EQ(o.IniFile(), nullptr);
  EXPECT_EQ(o.SpellLanguages().Count(), 0);
}

TEST(Options, IniRoundTrip) {
  TMemIniFile ini;
  TQuarnSysOptions o;
  o.Save(u"QuarnSettings");  // no ini file: nothing happens
  o.Load(u"QuarnSettings");
  o.SetIniFile(&ini);
  o.SetSpellCheckerDLLPath(u"/usr/lib/x86_64-linux-gnu");
  o.SetSpellCheckerDictPath(u"/usr/share/hunspell");
  o.SetSpellSelectedLanguage(u"en_GB");
  o.SetUnits(asoduPicas);
  o.Save(u"QuarnSettings");
  EXPECT_EQ(ini.ReadString(u"QuarnSettings", u"Units", u""), u"4");
  EXPECT_EQ(ini.ReadString(u"QuarnSettings", u"SpellSelectedLanguage", u""), u"en_GB");

  TMemoryStream stream;
  ini.SaveToStream(stream);
  stream.SetPosition(0);
  TMemIniFile reread;
  reread.LoadFromStream(stream);
  TQuarnSysOptions p;
  p.SetIniFile(&reread);
  p.Load(u"QuarnSettings");
  EXPECT_EQ(p.SpellCheckerDLLPath(), u"/usr/lib/x86_64-linux-gnu");
  EXPECT_EQ(p.SpellCheckerDictPath(), u"/usr/share/hunspell");
  EXPECT_EQ(p.SpellSelectedLanguage(), u"en_GB");
  EXPECT_EQ(p.Units(), asoduPicas);

  TQuarnSysOptions fresh;  // missing keys give the defaults
  TMemIniFile empty;
  fresh.SetIniFile(&empty);
  fresh.SetSpellSelectedLanguage(u"xx");
  fresh.SetUnits(asoduInches);
  fresh.Load(u"QuarnSettings");
  EXPECT_EQ(fresh.SpellSelectedLanguage(), u"");
  EXPECT_EQ(fresh.Units(), asoduCentimeters);

  empty.WriteInteger(u"QuarnSettings", u"Units", 77);  // a damaged file
  fresh.Load(u"QuarnSettings");
  EXPECT_EQ(fresh.Units(), asoduCentimeters);
}

TEST(Options, AssignCopiesSwitchesButNotPaths) {
  TMemIniFile ini;
  TQuarnSysOptions a, b;
  a.SetIniFile(&ini);
  a.SetUndoEnabled(false);
  a.SetShowParagraphMarks(true);
  a.SetGraphicShowMargins(false);
  a.SetUnits(asoduMillimeters);
  a.SetTextHighlightFootnotesColor(0x00FF00);
  a.SetDefaultFilename(u"Other.docx");
  a.SetSpellSelectedLanguage(u"de_DE");
  a.SpellLanguages().Add(u"de_DE");
  b.Assign(a);
  EXPECT_FALSE(b.UndoEnabled());
  EXPECT_TRUE(b.ShowParagraphMarks());
  EXPECT_FALSE(b.GraphicShowMargins());
  EXPECT_EQ(b.Units(), asoduMillimeters);
  EXPECT_EQ(b.TextHighlightFootnotesColor(), 0x00FF00u);
  EXPECT_EQ(b.DefaultFilename(), u"Other.docx");
  EXPECT_EQ(b.IniFile(), nullptr);
  EXPECT_EQ(b.SpellSelectedLanguage(), u"");
  EXPECT_EQ(b.SpellLanguages().Count(), 0);
}

TEST(Options, UnitConversionsAgree) {
  struct Case {
    TQuarnSysOptDistUnit unit;
    const char16_t* shortStr;
    const char16_t* text72;
  };
  for (const Case& c : {Case{asoduPoints, u"pt", u"72.0 pt"}, Case{asoduCentimeters, u"cm", u"2.54 cm"},
                        Case{asoduMillimeters, u"mm", u"25.4 mm"}, Case{asoduInches, u"ln", u"1.00 ln"},
                        Case{asoduPicas, u"pc", u"12.0 pc"}}) {
    TQuarnSysOptions o;
    o.SetUnits(c.unit);
    SCOPED_TRACE(S(c.shortStr));
    EXPECT_EQ(o.UnitsShortStr(), c.shortStr);
    EXPECT_EQ(o.ValToUnitStr(72, true, EnUsFormatSettings()), c.text72);
    // The scale factor, ValToUnit and UnitToVal describe the same unit (picas included).
    EXPECT_NEAR(o.GetUnitScaleValue() * 72, o.ValToUnit(72), 1e-12);
    EXPECT_NEAR(o.UnitToVal(o.ValToUnit(36)), 36, 1e-12);
  }
}

TEST(Options, UnitStrToVal) {
  TQuarnSysOptions o;
  FormatSettings de = DeDeFormatSettings();
  EXPECT_NEAR(o.UnitStrToVal(u" 2,5 cm", de), 2.5 / 2.54 * 72, 1e-12);
  EXPECT_DOUBLE_EQ(o.UnitStrToVal(u"-2,5 cm", de), 0);
  EXPECT_DOUBLE_EQ(o.UnitStrToVal(u"cm", de), 0);
  EXPECT_DOUBLE_EQ(o.UnitStrToVal(u"1,2,3", de), 0);  // not a number
  o.SetUnits(asoduInches);
  EXPECT_DOUBLE_EQ(o.UnitStrToVal(u"1.5in", EnUsFormatSettings()), 108);
  EXPECT_EQ(o.ValToUnitStr(72, true, EnUsFormatSettings()), u"1.00 ln");
}

TEST(IntegerList, TextForm) {
  TQuarnIntegerList l;
  EXPECT_EQ(l.AsString(), u"");
  l.Add(1);
  l.Add(2);
  l.Add(3);
  EXPECT_EQ(l.AsString(), u"1,2,3");
  struct Case {
    UString text;
    std::vector<int32_t> items;
  };
  const int32_t E = QuarnIntegerListEmpty;
  for (const Case& c : {Case{u"4,,6", {4, E, 6}}, Case{u"4,", {4}}, Case{u",5", {E, 5}},
                        Case{u"x,-7", {0, -7}}, Case{u"", {}}, Case{u",", {E}}}) {
    l.SetAsString(c.text);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < l.Count(); ++i) got.push_back(l[i]);
    EXPECT_EQ(got, c.items) << S(c.text);
  }
  l.SetAsString(u"1,2");
  l.SetMinSize(4, 9);
  EXPECT_EQ(l.AsString(), u"1,2,9,9");
  l.SetMinSize(2, 0);
  EXPECT_EQ(l.Count(), 4);
  TQuarnIntegerList copy;
  copy.Add(5);
  copy.Assign(l);
  EXPECT_EQ(copy.AsString(), u"1,2,9,9");
  copy.SetItems(0, -1);
  EXPECT_EQ(copy.Items(0), -1);
  EXPECT_THROW(copy.Items(4), EListError);
  EXPECT_THROW(copy.SetItems(-1, 0), EListError);
}

TEST(ParameterList, AssignReportParameters) {
  TQuarnParameterList l;
  l.Assign(u"  \"\\* Unit:cm \\* Width: 10\"  ");
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0]->Param(), u"Unit");
  EXPECT_EQ(l[0]->Value(), u"cm");
  EXPECT_EQ(l[1]->Param(), u"Width");
  EXPECT_EQ(l[1]->Value(), u"10");

  TQuarnParameterList m;
  m.Assign(u"\\* :x \\*  : y \\* Name:'quoted value' \\* novalue");
  ASSERT_EQ(m.Count(), 1);
  EXPECT_EQ(m[0]->Value(), u"quoted value");

  TQuarnParameterList n;  // without the second marker the first one splits
  n.Assign(u"* A:1 * B:2");
  ASSERT_EQ(n.Count(), 2);
  EXPECT_EQ(n[1]->Param(), u"B");

  TQuarnParameterList none;
  none.Assign(u"no markers here: at all");
  EXPECT_EQ(none.Count(), 0);
  none.SetParamStart1(u"");
  none.SetParamStart2(u"");
  none.Assign(u"A:1");  // empty markers must not loop
  EXPECT_EQ(none.Count(), 0);
}

TEST(ParameterList, AssignFieldSwitches) {
  TQuarnParameterList l;
  l.AssignField(u" MERGEFIELD \"First Name\" \\* Upper ");
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0]->Param(), u"");
  EXPECT_EQ(l[0]->Value(), u"First Name");
  EXPECT_EQ(l[1]->Param(), u"*");
  EXPECT_EQ(l[1]->Value(), u"Upper");
  UString v;
  EXPECT_TRUE(l.Find(u"*", v));
  EXPECT_EQ(v, u"upper");  // values come back lower-cased
  EXPECT_TRUE(l.FindAsteriks(u"UPPER"));
  EXPECT_FALSE(l.FindAsteriks(u"Lower"));
  EXPECT_FALSE(l.Find(u"@", v));
  EXPECT_EQ(v, u"");

  TQuarnParameterList d;
  d.AssignField(u"DATE \\@ \"dd MMMM yyyy\" \\h arg \\*");
  ASSERT_EQ(d.Count(), 3);
  EXPECT_EQ(d[0]->Param(), u"@");
  EXPECT_EQ(d[0]->Value(), u"dd MMMM yyyy");
  EXPECT_EQ(d[1]->Param(), u"");  // the dropped switch's argument reads as positional
  EXPECT_EQ(d[1]->Value(), u"arg");
  EXPECT_EQ(d[2]->Param(), u"*");  // a bare switch at the end
  EXPECT_EQ(d[2]->Value(), u"");
  EXPECT_TRUE(d.Find(u"@", v));
  EXPECT_EQ(v, u"dd mmmm yyyy");

  TQuarnParameterList e;
  e.AssignField(u"");
  e.AssignField(u"PAGE");
  EXPECT_EQ(e.Count(), 0);
}

TEST(ParameterList, AssignFieldReadsSwitchesAsProducersWriteThem) {
  // Pictures glued to their switch or holding apostrophe-quoted text, numeric pictures and format
  // switches written against their argument.
  struct Case {
    const char16_t* instr;
    std::vector<std::pair<UString, UString>> params;
  } cases[] = {
      {uR"(DATE \@"dddd', 'MMMM\ d', 'yyyy")", {{u"@", uR"(dddd', 'MMMM\ d', 'yyyy)"}}},
      {uR"(DATE\@ "d")", {{u"@", u"d"}}},
      {uR"(DATE \@"dddd"\*Lower \* MERGEFORMAT)",
       {{u"@", u"dddd"}, {u"*", u"Lower"}, {u"*", u"MERGEFORMAT"}}},
      {uR"(MERGEFIELD Amount \# "0.00 'is tax' -000000" \* MERGEFORMAT)",
       {{u"", u"Amount"}, {u"#", u"0.00 'is tax' -000000"}, {u"*", u"MERGEFORMAT"}}},
      {uR"(MERGEFIELD total \# $#,##0)", {{u"", u"total"}, {u"#", u"$#,##0"}}},
      {uR"(MERGEFIELD Name \*Upper)", {{u"", u"Name"}, {u"*", u"Upper"}}},
      {uR"(REF 'a b' \h)", {{u"", u"a b"}}},
      {uR"(QUOTE "it's \"so\"" \* Upper)", {{u"", u"it's \"so\""}, {u"*", u"Upper"}}},
  };
  for (const Case& c : cases) {
    TQuarnParameterList l;
    l.AssignField(c.instr);
    std::vector<std::pair<UString, UString>> got;
    for (const TQuarnParameter* p : l) got.emplace_back(p->Param(), p->Value());
    EXPECT_EQ(got, c.params) << Utf16ToUtf8(c.instr);
  }
}

TEST(ParameterList, QuotesDelimitValuesAndAnEscapedQuoteIsKept) {
  // Enclosing quotes delimit a value; a backslash before a quote inside them keeps the quote, so
  // a formula value can be a text constant. Doubled backslashes (paths) stay as written.
  TQuarnParameterList f;
  f.AssignField(uR"(MERGEFIELD Name \* "abc" \* "\"wavy\"" \@ "a \"b c\" d" "C:\\dir\\")");
  ASSERT_EQ(f.Count(), 5);
  EXPECT_EQ(f[0]->Value(), u"Name");
  EXPECT_EQ(f[1]->Value(), u"abc");
  EXPECT_EQ(f[2]->Value(), u"\"wavy\"");
  EXPECT_EQ(f[3]->Param(), u"@");
  EXPECT_EQ(f[3]->Value(), u"a \"b c\" d");  // the escaped quotes split nothing
  EXPECT_EQ(f[4]->Value(), uR"(C:\\dir\\)");

  TQuarnParameterList r;
  r.Assign(uR"(\* underline: "\"wavyheavy\"" \* fontname: "Courier" \* path: "C:\dir\")");
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r[0]->Value(), u"\"wavyheavy\"");
  EXPECT_EQ(r[1]->Value(), u"Courier");
  EXPECT_EQ(r[2]->Value(), uR"(C:\dir\)");

  TQuarnParameterList odd;  // a lone quote or an escaped closing quote never reads past the text
  odd.Add(u"", u"\"");
  odd.Add(u"", u"\"\\\"");
  odd.Add(u"", u"\"\\\"\"");
  EXPECT_EQ(odd[0]->Value(), u"\"");
  EXPECT_EQ(odd[1]->Value(), u"\\");
  EXPECT_EQ(odd[2]->Value(), u"\"");
}

TEST(ParameterList, LongInputsParseInLinearTime) {
  // Hostile documents may carry huge instructions; each parser makes one pass.
  UString adjust, field = u"FIELD", report;
  for (int i = 0; i < 100000; ++i) {
    adjust += u"1,";
    field += u" w";
    report += u"* a:1 ";
  }
  TQuarnIntegerList ints;
  ints.SetAsString(adjust);
  EXPECT_EQ(ints.Count(), 100000);
  TQuarnParameterList words;
  words.AssignField(field);
  EXPECT_EQ(words.Count(), 100000);
  TQuarnParameterList params;
  params.Assign(report);  // the second marker never occurs
  EXPECT_EQ(params.Count(), 100000);
}

}  // namespace
}  // namespace quarn
