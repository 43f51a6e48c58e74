// Spell checking on the run-time loaded Hunspell library with small dictionaries written by the
// tests: which words get the misspelled mark and exactly where, the dictionary list, readiness
// when the library or a dictionary is missing, and words in a dictionary's own encoding.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor/log_editor.h"
#include "editor/spell_check.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& APath, const std::string& ABytes) {
  std::ofstream f(APath, std::ios::binary);
  f << ABytes;
}

// A folder of small dictionaries: en_GB (UTF-8, with an affix file), en_US (no affix file) and
// fr_FR stored in ISO-8859-1.
struct DictFolder {
  fs::path Dir;
  DictFolder() {
    char tmpl[] = "/tmp/quarn_spell_XXXXXX";
    Dir = mkdtemp(tmpl);
    WriteFile(Dir / "en_GB.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
    WriteFile(Dir / "en_GB.dic", "9\nhello\nworld\nthe\ncat\nsat\non\nmat\nis\nnaïve\n");
    WriteFile(Dir / "en_US.dic", "1\ncolor\n");
    WriteFile(Dir / "fr_FR.aff", "SET ISO8859-1\nTRY aeiouc\xe9\n");
    WriteFile(Dir / "fr_FR.dic", "2\ncaf\xe9\nth\xe9\n");
  }
  ~DictFolder() {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  UString Path() const { return U(Dir.string()); }
};

// The system's Hunspell library file, or empty when the system has none.
std::string SystemLibrary() {
  void* h = dlopen("libhunspell-1.7.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!h) return {};
  link_map* map = nullptr;
  std::string path;
  if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
  dlclose(h);
  return path;
}

// The words that carry the misspelled mark, in order: neighbouring marked runs form one word.
std::vector<std::string> MarkedWords(const TQuarnLogPara* APara) {
  std::vector<std::string> words;
  bool inWord = false;
  for (TQuarnCharRun* r : *APara->Runs()) {
    bool marked = r->CHPX() && r->CHPX()->GetMisspelled();
    if (marked && inWord) {
      words.back() += S(r->GetPlainText());
    } else if (marked) {
      words.push_back(S(r->GetPlainText()));
    }
    inWord = marked;
  }
  return words;
}

struct SpellCheck : ::testing::Test {
  DictFolder dicts;
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};

  void SetUp() override {
    if (SystemLibrary().empty()) GTEST_SKIP() << "no Hunspell library on this system";
  }
  // A checker on the system library with the test dictionaries, ready for ALang.
  std::unique_ptr<TQuarnSpellChecker> Ready(const UString& ALang = u"en_GB") {
    auto c = std::make_unique<TQuarnSpellChecker>(UString());
    c->Dictionaries().AddAll(dicts.Path());
    EXPECT_TRUE(c->BeginCheck(ALang));
    return c;
  }
};

TEST(SpellDictionaries, ListsExistingDictionariesInTableOrderAndFindsByCodeOrName) {
  DictFolder dicts;
  WriteFile(dicts.Dir / "hi_IN.dic", "1\nx\n");
  TQuarnSSDictionaries list;
  list.AddAll(dicts.Path());
  EXPECT_EQ(list.Path(), dicts.Path() + u"/");
  ASSERT_EQ(list.Count(), 4);
  TStringList names;
  list.FillStrings(names);
  std::vector<std::string> got;
  for (const UString& n : names) got.push_back(S(n));
  EXPECT_EQ(got,
            (std::vector<std::string>{"English (British)", "English (USA)", "French", "Indian (Hindi)"}));

  TQuarnSSDictionary* us = list.Find(u"English (USA)");
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us->FIdName, u"en_US");
  EXPECT_EQ(us->FAffFilename, "") << "a missing affix file is listed as an empty path";
  EXPECT_EQ(us->FDictFilename, (dicts.Dir / "en_US.dic").string());
  EXPECT_EQ(list.Find(u"en_GB")->FAffFilename, (dicts.Dir / "en_GB.aff").string());
  EXPECT_EQ(list.Find(u"hi_IN")->FEnglishName, u"Indian (Hindi)");
  EXPECT_EQ(list.Find(u"de_DE_neu"), nullptr);
  EXPECT_EQ(TQuarnSSDictionaries::Languages().size(), 35u);
}

TEST_F(SpellCheck, MarksExactlyTheMisspelledWordsWithoutTheirDelimiters) {
  struct Case {
    const char16_t* Text;
    std::vector<std::string> Marked;
    int32_t Words;
  };
  const Case cases[] = {
      {u"Hello, wrold!", {"wrold"}, 3},  // the empty word after "!" counts too
      {u"wrold", {"wrold"}, 1},          // a word that is the whole paragraph
      {u"hello-wrold the catt", {"wrold", "catt"}, 4},
      {u"R2D2 3rd xyzzy", {"xyzzy"}, 3},  // words with digits never reach the library
      {u".,;:?! ()\"", {}, 1},            // only delimiters: one empty word
      {u"", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.Text));
    TQuarnLogDocEditor d{aldtMain, &errors, nullptr};
    TQuarnLogPara* p = d.AppendPara(c.Text);
    auto checker = Ready();
    EXPECT_TRUE(checker->Check(d.Paras(), p));
    EXPECT_EQ(MarkedWords(p), c.Marked);
    EXPECT_EQ(checker->ErrorCount(), static_cast<int32_t>(c.Marked.size()));
    EXPECT_EQ(checker->WordCount(), c.Words);
    EXPECT_EQ(p->GetPlainText(), c.Text) << "marking must not change the text";
  }
}

TEST_F(SpellCheck, MarkStartsAtTheWordAndStopsBeforeTheNextDelimiter) {
  TQuarnLogPara* p = doc.AppendPara(u"Hello, wrold!");
  auto checker = Ready();
  ASSERT_TRUE(checker->Check(doc.Paras(), p));
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (TQuarnCharRun* r : *p->Runs())
    if (r->CHPX() && r->CHPX()->GetMisspelled()) spans.emplace_back(r->StartPos(), r->EndPos());
  EXPECT_EQ(spans, (std::vector<std::pair<int32_t, int32_t>>{{8, 13}}));
}

TEST_F(SpellCheck, WholeListIsCheckedInReadingOrderThroughTables) {
  doc.AppendPara(u"the catt");
  TQuarnTable* t = doc.AppendTableUI(1, 2);
  t->GetCells(0, 0)->Paras()->First()->AppendPlainText(u"sat onn");
  t->GetCells(0, 1)->Paras()->First()->AppendPlainText(u"matt");
  TQuarnLogPara* after = doc.AppendPara(u"wrold");
  auto checker = Ready();
  EXPECT_TRUE(checker->Check(doc.Paras()));
  EXPECT_EQ(checker->ErrorCount(), 4);
  EXPECT_EQ(MarkedWords(t->GetCells(0, 0)->Paras()->First()), (std::vector<std::string>{"onn"}));
  EXPECT_EQ(MarkedWords(t->GetCells(0, 1)->Paras()->First()), (std::vector<std::string>{"matt"}));
  EXPECT_EQ(MarkedWords(after), (std::vector<std::string>{"wrold"}));
}

TEST_F(SpellCheck, SingleWordsAnswerWithSuggestions) {
  auto checker = Ready();
  EXPECT_TRUE(checker->Check(UString(u"hello")));
  EXPECT_EQ(checker->Suggestions().Count(), 0);
  EXPECT_FALSE(checker->Check(UString(u"wrold")));
  EXPECT_GE(checker->Suggestions().IndexOf(u"world"), 0);
  EXPECT_TRUE(checker->Check(UString(u"naïve"))) << "a UTF-8 dictionary takes words beyond ASCII";
  EXPECT_TRUE(checker->IsDelimiter(u'"'));
  EXPECT_FALSE(checker->IsDelimiter(u'\''));
}

// The default dictionary is already the current one after construction: the first check with it
// must still create a checker, and every way to "ready" must have one.
TEST_F(SpellCheck, ReadyAlwaysMeansALiveChecker) {
  struct Case {
    bool WithGB;
    const char16_t* Lang;
    bool Ready;
    const char16_t* Current;
  };
  const Case cases[] = {
      {true, u"en_GB", true, u"en_GB"},  // the dictionary already named as current
      {true, u"", true, u"en_GB"},       // empty: the default
      {true, u"xx_XX", true, u"en_GB"},  // unknown: falls back to the default
      {true, u"English (USA)", true, u"English (USA)"},
      {false, u"xx_XX", false, u"en_GB"},  // the fallback itself is missing
      {false, u"en_GB", false, u"en_GB"},  // named but not installed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.Lang));
    if (!c.WithGB) fs::remove(dicts.Dir / "en_GB.dic");
    TQuarnSpellChecker checker{UString()};
    checker.Dictionaries().AddAll(dicts.Path());
    EXPECT_EQ(checker.BeginCheck(c.Lang), c.Ready);
    auto* impl = static_cast<TQuarnSpellCheckerHunSpell*>(checker.SSImpl());
    EXPECT_EQ(impl->HasChecker(), c.Ready);
    EXPECT_EQ(impl->CurrDictionary(), c.Current);
    TQuarnLogDocEditor d{aldtMain, &errors, nullptr};
    TQuarnLogPara* p = d.AppendPara(u"wrold");
    EXPECT_EQ(checker.Check(d.Paras()), c.Ready);
    EXPECT_EQ(MarkedWords(p).size(), c.Ready ? 1u : 0u);
  }
}

TEST_F(SpellCheck, SwitchingDictionariesReplacesTheChecker) {
  auto checker = Ready(u"en_GB");
  EXPECT_FALSE(checker->Check(UString(u"color")));
  ASSERT_TRUE(checker->BeginCheck(u"en_US"));
  EXPECT_TRUE(checker->Check(UString(u"color")));
  EXPECT_FALSE(checker->Check(UString(u"hello")));
}

TEST_F(SpellCheck, LibraryFolderIsTheOnlyPlaceSearched) {
  // The system library is loaded (by the fixture's checkers) and must still not serve a folder
  // that does not hold it.
  fs::path empty = dicts.Dir / "nolib";
  fs::create_directory(empty);
  fs::path bogus = dicts.Dir / "bogus";
  fs::create_directory(bogus);
  WriteFile(bogus / "libhunspell-1.7.so.0", "not a library");
  fs::path real = dicts.Dir / "real";
  fs::create_directory(real);
  fs::create_symlink(SystemLibrary(), real / "libhunspell-1.7.so.0");
  auto sys = Ready();  // loads the system library for the process first

  struct Case {
    fs::path Folder;
    bool Ready;
  };
  for (const Case& c : {Case{empty, false}, Case{bogus, false}, Case{real, true}}) {
    SCOPED_TRACE(c.Folder.string());
    TQuarnSpellChecker checker{U(c.Folder.string())};
    checker.Dictionaries().AddAll(dicts.Path());
    EXPECT_EQ(checker.BeginCheck(u"en_GB"), c.Ready);
  }
}

TEST_F(SpellCheck, NoLibraryMeansNotReadyAndNothingMarked) {
  TQuarnSpellChecker checker{U((dicts.Dir / "missing").string())};
  checker.Dictionaries().AddAll(dicts.Path());
  EXPECT_FALSE(checker.BeginCheck(u"en_GB"));
  TQuarnLogPara* p = doc.AppendPara(u"wrold");
  EXPECT_FALSE(checker.Check(doc.Paras()));
  EXPECT_FALSE(checker.Check(UString(u"wrold"))) << "no checker: the base answer";
  EXPECT_TRUE(MarkedWords(p).empty());
}

TEST_F(SpellCheck, WordsTravelInTheDictionaryEncoding) {
  auto checker = Ready(u"fr_FR");
  auto* impl = static_cast<TQuarnSpellCheckerHunSpell*>(checker->SSImpl());
  EXPECT_EQ(UpperCase(std::string_view(impl->DicEncoding())), "ISO8859-1");
  EXPECT_TRUE(checker->Check(UString(u"café")));
  EXPECT_TRUE(checker->Check(UString(u"thé")));
  EXPECT_FALSE(checker->Check(UString(u"cafe")));
  EXPECT_GE(checker->Suggestions().IndexOf(u"café"), 0) << "suggestions come back as text, not bytes";
  // Text the dictionary's code page cannot hold is a misspelling, never a look-alike in '?'.
  EXPECT_FALSE(checker->Check(UString(u"caf\u0113")));
  EXPECT_FALSE(checker->Check(UString(u"日本")));
}

// Independent check: the hunspell tool with the same dictionary lists the same misspelled words
// as the engine marks.
TEST_F(SpellCheck, MarksAgreeWithTheHunspellTool) {
  if (system("command -v hunspell >/dev/null 2>&1") != 0) GTEST_SKIP() << "hunspell tool not installed";
  const std::vector<std::u16string> corpus = {
      u"Hello, wrold!",
      u"the cat sat on the mat; the catt sat onn the matt.",
      u"Is the wrold naïve? (hello) \"world\" - naive: cta",
      u"hello world",
  };
  std::string text;
  for (const std::u16string& line : corpus) {
    doc.AppendPara(line);
    text += S(line) + "\n";
  }
  auto checker = Ready();
  ASSERT_TRUE(checker->Check(doc.Paras()));
  std::multiset<std::string> engine;
  for (int32_t i = 0; i < doc.Paras()->Count(); ++i)
    for (const std::string& w : MarkedWords(doc.Paras()->GetParas(i))) engine.insert(w);

  fs::path input = dicts.Dir / "corpus.txt";
  WriteFile(input, text);
  std::string cmd = "hunspell -i utf-8 -l -d " + (dicts.Dir / "en_GB").string() + " < " + input.string();
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::multiset<std::string> tool;
  char line[512];
  while (fgets(line, sizeof(line), pipe)) {
    std::string w(line);
    while (!w.empty() && (w.back() == '\n' || w.back() == '\r')) w.pop_back();
    if (!w.empty()) tool.insert(w);
  }
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(engine, tool);
  EXPECT_EQ(engine.count("wrold"), 2u);
}

}  // namespace
}  // namespace quarn
