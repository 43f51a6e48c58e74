/*
 * Exercises the ini classes through streams, string lists and files, and checks the exact text
 * written as well as the values read back. TMemIniFile holds everything in memory until it is
 * saved or UpdateFile is called, while TIniFile passes a change on to its file. Section and key
 * names match in any case, but keep the spelling and position of their first appearance. Reading
 * calls take a default, which is returned when a value is missing or cannot be converted.
 */
#include "support/cpu_clock.h"
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

std::string TempPath(const char* name) {
  // The process id keeps test programs running at the same time from using the same file.
  return testing::TempDir() + "quarn_ini_" + std::to_string(::getpid()) + "_" + name;
}

TEST(IniFile, TypedValuesRoundTripThroughAStream) {
  TMemIniFile ini;
  ini.WriteString(u"QuarnSettings", u"SpellCheckerDictPath", u"/usr/share/hunspell");
  ini.WriteInteger(u"QuarnSettings", u"Units", 2);
  ini.WriteBool(u"QuarnSettings", u"Flag", true);
  ini.WriteFloat(u"Numbers", u"Ratio", 0.1);
  ini.WriteString(u"Numbers", u"Text", u"Gr\u00FC\u00DFe \u20AC");
  TMemoryStream m;
  ini.SaveToStream(m);
  // Sections and keys appear in the order they were written, a blank line separates sections, and
  // true is stored as 1. The literal is split before the e because it would otherwise be read as
  // another digit of the hex escape.
  EXPECT_EQ(m.DataString(),
            "[QuarnSettings]\nSpellCheckerDictPath=/usr/share/hunspell\nUnits=2\nFlag=1\n\n"
            "[Numbers]\nRatio=0.1\nText=Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC\n");
  // Saving leaves the stream at its end, so it is rewound before loading.
  m.SetPosition(0);
  TMemIniFile back;
  back.LoadFromStream(m);
  EXPECT_EQ(back.ReadString(u"quarnsettings", u"SPELLCHECKERDICTPATH", u""), u"/usr/share/hunspell");
  EXPECT_EQ(back.ReadInteger(u"QuarnSettings", u"Units", 0), 2);
  EXPECT_TRUE(back.ReadBool(u"QuarnSettings", u"Flag", false));
  EXPECT_EQ(back.ReadFloat(u"Numbers", u"Ratio", 0), 0.1);
  EXPECT_EQ(back.ReadString(u"Numbers", u"Text", u""), u"Gr\u00FC\u00DFe \u20AC");
}

TEST(IniFile, ParsingIsForgiving) {
  // The text starts with a UTF-8 byte order mark and mixes comments, stray blanks, a key before
  // any section, a repeated key, a line without an equals sign and a section that comes back in
  // another case.
  TBytesStream s(
      "\xEF\xBB\xBF; comment\r\n"
      "orphan=before any section\r\n"
      "[ Main ]\r\n"
      "  Key One = spaced value  \r\n"
      "# another comment\r\n"
      "Flag=yes\r\n"
      "Off=FALSE\r\n"
      "Num=0x10\r\n"
      "Bad=12abc\r\n"
      "Float=1.5e3\r\n"
      "dup=first\r\n"
      "dup=second\r\n"
      "novalue\r\n"
      "[main]\r\n"
      "Extra=merged\r\n");
  TMemIniFile ini;
  ini.LoadFromStream(s);
  TStringList sections;
  ini.ReadSections(sections);
  // The orphan line creates no section, and [main] joins [ Main ], whose trimmed first spelling is
  // kept.
  ASSERT_EQ(sections.Count(), 1);
  EXPECT_EQ(sections[0], u"Main");
  EXPECT_EQ(ini.ReadString(u"main", u"key one", u""), u"spaced value");
  EXPECT_TRUE(ini.ReadBool(u"Main", u"Flag", false));
  EXPECT_FALSE(ini.ReadBool(u"Main", u"Off", true));
  EXPECT_TRUE(ini.ReadBool(u"Main", u"Missing", true));
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Num", 0), 16);
  // 12abc is not read as 12; a value that is only partly a number gives the default.
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Bad", -1), -1);
  EXPECT_EQ(ini.ReadFloat(u"Main", u"Float", 0), 1500);
  EXPECT_EQ(ini.ReadFloat(u"Main", u"Bad", 2.5), 2.5);
  // Lookup stops at the first of two equal keys.
  EXPECT_EQ(ini.ReadString(u"Main", u"dup", u""), u"first");
  EXPECT_TRUE(ini.ValueExists(u"Main", u"novalue"));
  EXPECT_EQ(ini.ReadString(u"Main", u"Extra", u""), u"merged");
  EXPECT_FALSE(ini.ValueExists(u"Main", u"orphan"));
  EXPECT_EQ(ini.ReadString(u"Nowhere", u"x", u"def"), u"def");

  TStringList keys;
  ini.ReadSection(u"MAIN", keys);
  // Both dup lines and the line without a value are counted, as is Extra from the second [main]
  // block.
  EXPECT_EQ(keys.Count(), 10);
  EXPECT_EQ(keys[0], u"Key One");
  TStringList values;
  ini.ReadSectionValues(u"Main", values);
  EXPECT_EQ(values.Values(u"Flag"), u"yes");
}

TEST(IniFile, EditingSectionsAndKeys) {
  TMemIniFile ini;
  ini.WriteString(u"A", u"x", u"1");
  ini.WriteString(u"A", u"y", u"2");
  ini.WriteString(u"B", u"z", u"3");
  // The names differ only in case from the first entry, so its value is replaced and no new key is
  // added. The key is still spelled x in the output below.
  ini.WriteString(u"a", u"X", u"changed");
  EXPECT_EQ(ini.ReadString(u"A", u"x", u""), u"changed");
  ini.DeleteKey(u"A", u"Y");
  EXPECT_FALSE(ini.ValueExists(u"A", u"y"));
  ini.EraseSection(u"b");
  EXPECT_FALSE(ini.SectionExists(u"B"));
  EXPECT_TRUE(ini.SectionExists(u"A"));
  // A value with a line break is kept on one line so the file still reads back.
  ini.WriteString(u"A", u"multi", u"one\ntwo");
  TStringList lines;
  ini.GetStrings(lines);
  EXPECT_EQ(lines.Text(), u"[A]\nx=changed\nmulti=one two\n");
  TMemIniFile other;
  other.SetStrings(lines);
  EXPECT_EQ(other.ReadString(u"A", u"multi", u""), u"one two");
  ini.Clear();
  ini.GetStrings(lines);
  // GetStrings replaces what the list held; the lines from the earlier call are gone.
  EXPECT_EQ(lines.Count(), 0);
}

TEST(IniFile, FilesAreReadAndWritten) {
  std::string path = TempPath("settings.ini");
  // A file left by an earlier run would spoil the checks for a missing one.
  std::remove(path.c_str());
  {
    TMemIniFile mem(path);  // a missing file is an empty ini
    EXPECT_FALSE(mem.SectionExists(u"S"));
    mem.WriteInteger(u"S", u"n", 7);
    EXPECT_FALSE(FileExists(path));  // the memory ini writes only when asked
    mem.UpdateFile();
    EXPECT_TRUE(FileExists(path));
  }
  {
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(u"S", u"n", 0), 7);
    ini.WriteString(u"S", u"name", u"\u20AC");  // written through at once
  }
  // The key written through the memory ini is still there, so writing one value keeps the rest of
  // the file.
  EXPECT_EQ(ReadFileBytes(path), "[S]\nn=7\nname=\xE2\x82\xAC\n");
  TMemIniFile again(path);
  EXPECT_EQ(again.ReadString(u"S", u"name", u""), u"\u20AC");
  std::remove(path.c_str());
}

// Loading once compared every new section with all earlier ones, so a file of many sections took
// minutes; it must load in about linear time and still merge repeated names in any case.
TEST(IniFile, ManySectionsLoadQuickly) {
  constexpr int kSections = 100000;
  std::string text;
  for (int i = 0; i < kSections; ++i)
    text += "[Sect" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  // Three more headers add just one section: sect7 joins an existing one, and the two spellings of
  // the umlaut name are the same section. That needs case folding beyond ASCII.
  text += "[\xC3\x84rger]\na=1\n[sect7]\nmore=x\n[\xC3\xA4RGER]\nb=2\n";
  TBytesStream s(text);
  TMemIniFile ini;
  const auto start = quarn::test::CpuClock::now();
  ini.LoadFromStream(s);
  const auto seconds = std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count();
  // The limit is generous so that a slow machine passes, while comparing 100000 names pairwise
  // would take billions of steps.
  EXPECT_LT(seconds, 10.0);
  TStringList sections;
  ini.ReadSections(sections);
  ASSERT_EQ(sections.Count(), kSections + 1);
  EXPECT_EQ(sections[kSections], u"\u00C4rger");
  EXPECT_EQ(ini.ReadString(u"SECT7", u"k", u""), u"7");
  EXPECT_EQ(ini.ReadString(u"Sect7", u"more", u""), u"x");
  EXPECT_EQ(ini.ReadString(u"\u00E4rger", u"a", u""), u"1");
  EXPECT_EQ(ini.ReadString(u"\u00C4RGER", u"b", u""), u"2");
  EXPECT_EQ(ini.ReadString(u"Sect99999", u"k", u""), u"99999");
}

TEST(IniFile, ReadsAUtf16FileByItsMark) {
  TMemIniFile ini(TestDataPath("base/options_utf16le.ini"));
  // The backslash in the path comes back unchanged, so values are not treated as escaped text.
  EXPECT_EQ(ini.ReadString(u"QuarnSettings", u"SpellCheckerDictPath", u""), u"C:\\Dict");
  EXPECT_EQ(ini.ReadString(u"QuarnSettings", u"SpellSelectedLanguage", u""), u"de_DE");
  EXPECT_EQ(ini.ReadInteger(u"QuarnSettings", u"Units", 0), 1);
  EXPECT_EQ(ini.ReadString(u"QuarnSettings", u"Title", u""), u"Gr\u00FC\u00DFe \u20AC");
}

}  // namespace
}  // namespace quarn
