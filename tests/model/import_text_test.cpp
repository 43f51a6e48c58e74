// Plain-text import: byte-order marks, the ANSI default, line ends, formatting codes, appending,
// importing into a given list, and the round trip through the document's file text.
#include <gtest/gtest.h>

#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "base/text_reader.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/fields/fields.h"
#include "model/document/import_text.h"
#include "model/document/log_document.h"
#include "model/core/quarn_errors.h"
#include "model/text/tables.h"
#include "support/model_invariants.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// A document that records where the importer put the caret.
class CaretDoc : public TQuarnLogDocument {
 public:
  explicit CaretDoc(TQuarnErrorManager* AErrors) : TQuarnLogDocument(AErrors, nullptr) {}
  void CaretToBeginning() override { ++CaretMoves; }
  int CaretMoves = 0;
};

struct ImportTest : ::testing::Test {
  TQuarnErrorManager Errors;
  CaretDoc Doc{&Errors};
  void Load(std::string_view ABytes, bool AAppend = false) {
    TBytesStream s(ABytes);
    TQuarnImportText(&Doc).LoadFromStream(s, AAppend);
  }
  UString Texts() const {
    UString s;
    for (int32_t i = 0; i < Doc.Paras()->Count(); ++i) {
      if (i) s += u'|';
      s += Doc.Paras()->GetParas(i)->GetText();
    }
    return s;
  }
};

TEST_F(ImportTest, ByteOrderMarksSelectTheEncodingAndWithoutOneTheAnsiPageApplies) {
  struct Case {
    const char* Name;
    std::string Bytes;
    const char16_t* Expected;
  } cases[] = {
      {"utf8 bom",
       std::string("\xEF\xBB\xBF"
                   "ab\r\nc\xC3\xA9"),
       u"ab|c\u00E9"},
      {"utf16le bom",
       std::string("\xFF\xFE"
                   "a\0b\0\r\0\n\0c\0\xE9\0",
                   14),
       u"ab|c\u00E9"},
      {"utf16be bom",
       std::string("\xFE\xFF"
                   "\0a\0b\0\r\0\n\0c\0\xE9",
                   14),
       u"ab|c\u00E9"},
      {"ansi", std::string("ab\r\nc\xE9"), u"ab|c\u00E9"},
      // UTF-8 bytes without a mark are read as Windows-1252.
      {"utf8 without bom", std::string("ab\r\nc\xC3\xA9"), u"ab|c\u00C3\u00A9"},
  };
  for (const Case& c : cases) {
    Load(c.Bytes);
    EXPECT_EQ(Texts(), c.Expected) << c.Name;
    ASSERT_EQ(Doc.Paras()->Count(), 2) << c.Name;
    EXPECT_TRUE(Doc.Paras()->GetParas(0)->Pilcrow()) << c.Name;
    EXPECT_FALSE(Doc.Paras()->GetParas(1)->Pilcrow()) << c.Name;
  }
}

TEST_F(ImportTest, LinesEndAtCrLfLoneCrAndLoneLf) {
  struct Case {
    std::string Bytes;
    const char16_t* Expected;
    int32_t Paras;
  } cases[] = {
      {"a\rb", u"a|b", 2},        {"a\nb", u"a|b", 2},
      {"a\r\nb", u"a|b", 2},      {"a\n", u"a", 1},
      {"a\r\n\r\nb", u"a||b", 3}, {"a\n\rb", u"a||b", 3},
      {"\r\n", u"", 1},           {"", u"", 1},
      {"\xEF\xBB\xBF", u"", 1},   {"a\tb\r\n\tc", u"a\tb|\tc", 2},
  };
  for (const Case& c : cases) {
    Load(c.Bytes);
    EXPECT_EQ(Texts(), c.Expected) << c.Bytes;
    EXPECT_EQ(Doc.Paras()->Count(), c.Paras) << c.Bytes;
    EXPECT_TRUE(testing_support::ModelInvariants(Doc.Paras()));
  }
  // An empty stream still leaves one paragraph to type into.
  Load("");
  ASSERT_EQ(Doc.Paras()->Count(), 1);
  EXPECT_EQ(Doc.Paras()->GetParas(0)->Count(), 1);
}

// Paragraphs nobody gave properties hold none of their own (they read the master's); the first
// one written gets its own, and a paragraph appended after it still takes them over.
TEST_F(ImportTest, EmptyLinesHoldNoPropertiesUntilWritten) {
  Load(std::string(1000, '\n'));
  ASSERT_EQ(Doc.Paras()->Count(), 1000);
  for (int32_t i = 0; i < Doc.Paras()->Count(); ++i) {
    TQuarnLogPara* p = Doc.Paras()->GetParas(i);
    EXPECT_EQ(p->OwnPAPX(), nullptr) << i;
    EXPECT_EQ(p->Count(), 1) << i;
    EXPECT_EQ(p->PixHeight(), 0) << i;
  }
  TQuarnLogPara* last = Doc.Paras()->GetParas(999);
  EXPECT_DOUBLE_EQ(last->PAPX()->GetSpaceAfter(), Doc.MasterPAP()->SpaceAfter());
  ASSERT_NE(last->OwnPAPX(), nullptr);
  last->PAPX()->SetSpaceAfter(17);
  TQuarnLogPara* next = Doc.Paras()->AppendPara();
  ASSERT_NE(next->OwnPAPX(), nullptr);
  EXPECT_DOUBLE_EQ(next->PAPX()->GetSpaceAfter(), 17);
  next->AppendPlainText(u"after");
  EXPECT_EQ(Doc.Paras()->GetParas(998)->OwnPAPX(), nullptr);
  EXPECT_NE(Doc.Paras()->GetParas(0)->Rows(), nullptr);
  EXPECT_TRUE(testing_support::ModelInvariants(Doc.Paras()));
}

// A text file is read literally: backslashes stay, whatever letter follows them, and no line
// gets formatting. The codes remain available through the formatted-text operations.
TEST_F(ImportTest, BackslashesLoadLiterally) {
  const char* lines[] = {"C:\\Users\\bob\\new\\table.txt", "\\Bbold", "next\\b plain", "\\1x\\"};
  std::string bytes;
  for (const char* l : lines) bytes += std::string(l) + "\r\n";
  Load(bytes);
  ASSERT_EQ(Doc.Paras()->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    TQuarnLogPara* p = Doc.Paras()->GetParas(i);
    EXPECT_EQ(p->GetText(), Utf8ToUtf16(lines[i]));
    for (int32_t r = 0; r < p->Count(); ++r) EXPECT_EQ(p->GetItems(r)->CHPX(), nullptr) << lines[i];
  }
  EXPECT_EQ(Doc.GetFileText(), Utf8ToUtf16(bytes));

  TQuarnLogPara* explicitly = Doc.Paras()->AppendPara();
  explicitly->AppendFormattedText(u"\\Bbold");
  EXPECT_EQ(explicitly->GetText(), u"bold");
  ASSERT_NE(explicitly->CRLast()->CHPX(), nullptr);
  EXPECT_TRUE(explicitly->CRLast()->CHPX()->GetBold());
}

TEST_F(ImportTest, LoadingReplacesTheDocumentUnlessAppending) {
  Load("one\r\ntwo");
  Doc.Paras()->GetParas(0)->AppendBookmark(u"bm", u"!");
  EXPECT_EQ(Doc.CaretMoves, 1);
  Load("three", true);
  EXPECT_EQ(Texts(), u"one!|two|three");
  EXPECT_NE(Doc.Bookmarks()->Find(u"bm"), nullptr);
  Load("four");
  EXPECT_EQ(Texts(), u"four");
  EXPECT_EQ(Doc.Bookmarks()->Find(u"bm"), nullptr);
  EXPECT_EQ(Doc.CaretMoves, 3);
  EXPECT_TRUE(Doc.Dirty());
}

TEST_F(ImportTest, IntoAGivenListNothingIsClearedValidatedOrMoved) {
  Load("body");
  TQuarnTable* t = Doc.Paras()->AddTable(1, 1);
  TQuarnLogParas* cell = t->GetCells(0, 0)->Paras();
  TBytesStream s(std::string("x\ny"));
  TQuarnImportText(&Doc).LoadFromStream(s, cell, false);
  EXPECT_EQ(cell->Count(), 3);
  EXPECT_EQ(cell->GetParas(1)->GetText(), u"x");
  EXPECT_EQ(cell->GetParas(2)->GetText(), u"y");
  EXPECT_EQ(Doc.Paras()->GetParas(0)->GetText(), u"body");
  EXPECT_EQ(Doc.CaretMoves, 1);
  TBytesStream empty{std::string()};
  TQuarnImportText(&Doc).LoadFromStream(empty, cell, false);
  EXPECT_EQ(cell->Count(), 3);
}

TEST_F(ImportTest, AFileThatCannotBeOpenedFailsBeforeAnythingIsCleared) {
  Load("keep me");
  EXPECT_THROW(TQuarnImportText(&Doc).LoadFromFile(Utf8ToUtf16(TestDataPath("model/text/missing.txt"))),
               EFOpenError);
  EXPECT_EQ(Texts(), u"keep me");
}

// Each line becomes a paragraph: a text of millions of empty lines is small on disk and huge in
// memory, so the line count is bounded as the size is, and nothing is cleared before the check.
TEST_F(ImportTest, TooManyLinesAreRefusedBeforeAnythingIsCleared) {
  Load("keep me");
  for (const char* end : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(end == std::string("\n") ? "LF" : end == std::string("\r") ? "CR" : "CRLF");
    std::string many;
    for (int64_t i = 0; i <= TQuarnImportText::MaxLines; ++i) many += end;
    try {
      Load(many);
      ADD_FAILURE() << "loaded";
    } catch (const EOutOfResources& e) {
      EXPECT_STREQ(e.what(), "Text file has too many lines (limit 4000000)");
    }
    EXPECT_EQ(Texts(), u"keep me");
  }
  // The limit itself is not refused.
  Load(std::string(static_cast<size_t>(TQuarnImportText::MaxLines), '\n'));
  EXPECT_EQ(Doc.Paras()->Count(), TQuarnImportText::MaxLines);
}

TEST_F(ImportTest, Utf16WithAnOddTrailingByteImportsWithAReplacementCharacter) {
  Load(
      std::string("\xFF\xFE"
                  "a\0b",
                  5));
  EXPECT_EQ(Texts(), u"a\uFFFD");
}

TEST_F(ImportTest, FileTextRoundTripsTabsEmptyLinesAndNonLatinText) {
  std::string bytes = ReadFileBytes(TestDataPath("model/text/roundtrip_utf8.txt"));
  TQuarnImportText(&Doc).LoadFromFile(Utf8ToUtf16(TestDataPath("model/text/roundtrip_utf8.txt")));
  EXPECT_EQ(Doc.Paras()->Count(), 9);
  EXPECT_EQ(Doc.Paras()->GetParas(2)->GetText(), u"");
  EXPECT_EQ(EncodeText(Doc.GetFileText(), teUTF8, true), bytes);
}

}  // namespace
}  // namespace quarn
