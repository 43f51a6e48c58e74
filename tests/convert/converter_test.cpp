// The converter component: file types, loads and saves by type, its refusals with their exact
// messages, and what it leaves behind when a load or a save fails.
#include "convert/converter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "docx/docx_crypto.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_format.h"
#include "editor/format_registry.h"
#include "model/graphics/pictures.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "support/doc_text.h"
#include "support/test_data.h"
#include "support/run_command.h"
#include "startup/startup.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
using testing_support::ListText;
using testing_support::NormalizeSpace;

struct ConverterTest : ::testing::Test {
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("quarn_converter_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(Dir, fs::perms::owner_all, ec);
    fs::remove_all(Dir, ec);
  }
  UString P(const std::string& AName) const { return Utf8ToUtf16((Dir / AName).string()); }
  std::string Write(const std::string& AName, const std::string& ABytes) const {
    WriteFileBytes((Dir / AName).string(), ABytes);
    return (Dir / AName).string();
  }
  std::string Read(const std::string& AName) const { return ReadFileBytes((Dir / AName).string()); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Text(const TPelmira& AConv) const { return ListText(AConv.Editor()->Paras()); }

  fs::path Dir;
};

// Whether the document has a style of that name, of any kind.
bool HasStyle(const TPelmira& AConv, UStringView AName) {
  const TQuarnStyles* styles = AConv.Editor()->Styles();
  for (int32_t i = 0; i < styles->Count(); ++i)
    if (styles->GetStyle(i)->Name() == AName) return true;
  return false;
}

bool Have(const std::string& ACommand) { return std::system((ACommand + " >/dev/null 2>&1").c_str()) == 0; }

// The message of what F raises; empty when it raises nothing.
template <class F>
std::string Raised(F AFunc) {
  try {
    AFunc();
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

TEST(ConverterFileType, ByExtensionCaseIgnoredUnknownNamesGoToTheWordReader) {
  struct Case {
    const char16_t* Name;
    TQuarnFileType Type;
  } cases[] = {
      {u"a.docx", aftDOCX}, {u"A.DOCX", aftDOCX},      {u"a.docm", aftDOCX},      {u"a.doc", aftDOC},
      {u"a.rtf", aftRTF},   {u"a.Html", aftHTML},      {u"a.htm", aftHTML},       {u"a.pdf", aftPDF},
      {u"a.odt", aftODT},   {u"a.TXT", aftTXT},        {u"a.wps", aftDOC},        {u"noext", aftDOC},
      {u"", aftDOC},        {u"dir.txt/file", aftDOC}, {u"dir/file.rtf", aftRTF}, {u"a.txt.bak", aftDOC},
  };
  for (const Case& c : cases) EXPECT_EQ(TPelmira::GetFiletype(c.Name), c.Type) << Utf16ToUtf8(c.Name);
  // A macro-enabled package loads as DOCX but is never written: its macros would be lost.
  EXPECT_FALSE(TPelmira::CanSaveFile(u"a.docm"));
  EXPECT_TRUE(TPelmira::CanSaveFile(u"a.DOCX"));
  EXPECT_FALSE(TPelmira::CanSaveFile(u"a.odt"));
  EXPECT_FALSE(TPelmira::CanSaveFile(u"a.unknown"));
}

TEST_F(ConverterTest, ANewConverterHoldsOneEmptyParagraphAndTheBuiltInStyles) {
  TPelmiraVcl conv(nullptr);
  ASSERT_NE(conv.Editor(), nullptr);
  EXPECT_EQ(Text(conv), "\n");
  for (const char16_t* name : {u"Normal", u"heading 1", u"heading 2", u"heading 3", u"Table Grid",
                               u"Hyperlink", u"footnote text", u"endnote reference", u"toc 1"})
    EXPECT_TRUE(HasStyle(conv, name)) << Utf16ToUtf8(name);
  conv.SetComponentVersion(u"9.99");
  EXPECT_EQ(conv.ComponentVersion(), u"2.00.53");
  EXPECT_TRUE(conv.Filename().empty());
}

TEST_F(ConverterTest, InDesignModeThereIsNoDocumentAndEveryLoadOrSaveSaysSo) {
  os::toolkit::TComponent designer(nullptr);
  designer.SetDesignMode(true);
  auto* conv = new TPelmiraVcl(&designer);  // the owner frees it
  EXPECT_EQ(conv->Editor(), nullptr);
  EXPECT_EQ(conv->Errors(), nullptr);
  conv->Clear();
  const std::string in = Write("in.txt", "text\n");
  TMemoryStream s;
  for (const std::string& message :
       {Raised([&] { conv->LoadFromFile(Utf8ToUtf16(in)); }),
        Raised([&] { conv->LoadFromStream(s, aftTXT); }), Raised([&] { conv->SaveToFile(P("out.txt")); }),
        Raised([&] { conv->SaveToStream(s, aftRTF); }),
        Raised([&] { conv->SaveToFilePDF(P("out.pdf"), false, u"", u"", {}); })})
    EXPECT_EQ(message, "No document assigned");
  EXPECT_EQ(Listing(), std::vector<std::string>{"in.txt"});
}

// a, tab, b, CR LF, c: two paragraphs, the first a text run, a tab run and a text run.
TEST_F(ConverterTest, TextLinesBecomeParagraphsAndTabsTabRuns) {
  TPelmira conv(nullptr);
  TBytesStream s(std::string_view("a\tb\r\nc"));
  conv.LoadFromStream(s, aftTXT);
  TQuarnLogParas* paras = conv.Editor()->Paras();
  ASSERT_EQ(paras->Count(), 2);
  TQuarnLogPara* first = paras->Items(0)->AsPara();
  ASSERT_EQ(first->Count(), 3);
  EXPECT_EQ(first->GetItems(0)->GetText(), u"a");
  EXPECT_EQ(first->GetItems(1)->Type_(), acrtTab);
  EXPECT_EQ(first->GetItems(2)->GetText(), u"b");
  EXPECT_EQ(paras->Items(1)->AsPara()->GetPlainText(), u"c");
  EXPECT_TRUE(conv.Filename().empty());
}

TEST_F(ConverterTest, TextReadsByItsMarkOrAsUtf8AndElseInTheEightBitPage) {
  struct Case {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"UTF-8 without a mark", "caf\xC3\xA9 \xD0\x9F\xE6\x97\xA5\n"},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 \xD0\x9F\xE6\x97\xA5\n"},
      {"UTF-16LE with a mark", std::string("\xFF\xFE"
                                           "c\0a\0f\0\xE9\0 \0\x1F\x04\xE5\x65\n\0",
                                           18)},
  };
  for (const Case& c : cases) {
    TPelmira conv(nullptr);
    TBytesStream s(c.Bytes);
    conv.LoadFromStream(s, aftTXT);
    EXPECT_EQ(Text(conv), "caf\xC3\xA9 \xD0\x9F\xE6\x97\xA5\n") << c.What;
  }
  // Not UTF-8: the 8-bit page (Windows-1252).
  TPelmira conv(nullptr);
  TBytesStream s(std::string_view("caf\xE9 \x80"));
  conv.LoadFromStream(s, aftTXT);
  EXPECT_EQ(Text(conv), "caf\xC3\xA9 \xE2\x82\xAC\n");
}

// Every character survives: UTF-8 with a mark, CR LF after each paragraph, read back by Python
// as the same text.
TEST_F(ConverterTest, TextSavesAsUtf8WithAMarkAndRoundTripsUnchanged) {
  TPelmira conv(nullptr);
  const std::string original = ReadFileBytes(TestDataPath("model/text/roundtrip_utf8.txt"));
  conv.LoadFromFile(Utf8ToUtf16(TestDataPath("model/text/roundtrip_utf8.txt")));
  conv.SaveToFile(P("out.txt"));
  EXPECT_EQ(Read("out.txt"), original);
  EXPECT_EQ(conv.Filename(), P("out.txt"));
  TMemoryStream s;
  conv.SaveToStream(s, aftTXT);
  EXPECT_EQ(s.DataString(), original);

  TBytesStream greek(std::string_view("\xCE\xB1\xCE\xB2\tx\n\n\xE2\x82\xAC"));
  conv.LoadFromStream(greek, aftTXT);
  conv.SaveToFile(P("greek.txt"));
  if (!Have("/usr/bin/python3 -c ''")) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(test::CommandOutput("/usr/bin/python3 -c \"import sys; sys.stdout.write(repr(open(sys.argv[1], "
                                "encoding='utf-8-sig', newline='').read()))\" '" +
                                Utf16ToUtf8(P("greek.txt")) + "'"),
            "'\xCE\xB1\xCE\xB2\\tx\\r\\n\\r\\n\xE2\x82\xAC\\r\\n'");
}

// What other programs read from the converter's DOCX and PDF: python-docx finds the paragraphs
// with their tabs as tab elements, pdftotext the text of the pages, qpdf a sound file.
TEST_F(ConverterTest, DocxAndPdfOutputsReadBackWithIndependentTools) {
  TPelmira conv(nullptr);
  const std::string text =
      "First line\nName\tValue\n\xC3\x9C"
      "ber \xCE\xB1\xCE\xB2\n";
  TBytesStream in(text);
  conv.LoadFromStream(in, aftTXT);
  conv.SaveToFile(P("out.docx"));
  conv.SaveToFile(P("out.pdf"));
  conv.SaveToFilePDF(P("pdfa.bin"), true, u"", u"", {});
  EXPECT_EQ(conv.Filename(), P("out.pdf"));
  if (Have("/usr/bin/python3 -c 'import docx'")) {
    EXPECT_EQ(test::CommandOutput("/usr/bin/python3 -c \"import sys, docx; d = docx.Document(sys.argv[1]); "
                                  "sys.stdout.write('|'.join(p.text for p in d.paragraphs)); "
                                  "sys.stdout.write(' tabs=%d' % len(d.element.body.xpath('.//w:tab')))\" '" +
                                  Utf16ToUtf8(P("out.docx")) + "'"),
              "First line|Name\tValue|\xC3\x9C"
              "ber \xCE\xB1\xCE\xB2 tabs=1");
  } else {
    ADD_FAILURE() << "python3-docx is not installed";
  }
  if (!Have("pdftotext -v")) GTEST_SKIP() << "pdftotext is not installed";
  for (const char* name : {"out.pdf", "pdfa.bin"}) {
    const std::string got =
        NormalizeSpace(test::CommandOutput("pdftotext -layout '" + Utf16ToUtf8(P(name)) + "' -"));
    EXPECT_EQ(got, NormalizeSpace(text)) << name;
  }
  if (Have("qpdf --version")) {
    EXPECT_EQ(std::system(("qpdf --check '" + Utf16ToUtf8(P("pdfa.bin")) + "' >/dev/null 2>&1").c_str()), 0);
  }
  EXPECT_NE(test::CommandOutput("pdfinfo -meta '" + Utf16ToUtf8(P("pdfa.bin")) + "'").find("pdfaid:part"),
            std::string::npos);
}

TEST_F(ConverterTest, TextOverTheSizeSettingIsRefusedAndTheDocumentKept) {
  TPelmira conv(nullptr);
  TBytesStream kept(std::string_view("kept\n"));
  conv.LoadFromStream(kept, aftTXT);
  EXPECT_EQ(conv.MaxTextSize(), int64_t(64) << 20);
  conv.SetMaxTextSize(10);
  const std::string big = Write("big.txt", "0123456789A");
  EXPECT_EQ(Raised([&] { conv.LoadFromFile(Utf8ToUtf16(big)); }), "Text file is too large");
  EXPECT_EQ(Text(conv), "kept\n");
  const std::string fits = Write("fits.txt", "0123456789");
  conv.LoadFromFile(Utf8ToUtf16(fits));
  EXPECT_EQ(Text(conv), "0123456789\n");
  // Each line is a paragraph: millions of empty lines are small on disk and huge in memory.
  conv.SetMaxTextSize(int64_t(64) << 20);
  const std::string lines = Write("lines.txt", std::string(4'000'002, '\n'));
  EXPECT_EQ(Raised([&] { conv.LoadFromFile(Utf8ToUtf16(lines)); }),
            "Text file has too many lines (limit 4000000)");
  EXPECT_EQ(Text(conv), "0123456789\n");
}

// Types without a writer are refused before anything is written: to a stream nothing, to a file
// neither a new file nor a change to an existing one.
TEST_F(ConverterTest, TypesWithoutAWriterAreRefusedBeforeAnythingIsTouched) {
  TPelmira conv(nullptr);
  TBytesStream in(std::string_view("some text"));
  conv.LoadFromStream(in, aftTXT);
  // A stream's refusal names its type's extension; a file's names the file too.
  const struct {
    TQuarnFileType Type;
    std::string Ext;
  } streams[] = {{aftDOC, ".DOC"}, {aftODT, ".ODT"}, {aftUnknown, ""}};
  for (const auto& c : streams) {
    TMemoryStream out;
    EXPECT_EQ(Raised([&] { conv.SaveToStream(out, c.Type); }),
              "Do not know how to write file type \"" + c.Ext + "\"")
        << c.Ext;
    EXPECT_EQ(out.Size(), 0);
  }
  const struct {
    std::string Name, Ext;
  } files[] = {
      {"old.doc", ".DOC"}, {"old.odt", ".ODT"}, {"old.xyz", ".XYZ"}, {"old", ""}, {"old.docm", ".DOCM"}};
  for (const auto& c : files) {
    Write(c.Name, "previous contents");
    EXPECT_EQ(Raised([&] { conv.SaveToFile(P(c.Name)); }),
              "Do not know how to write file type \"" + c.Ext + "\" (\"" + Utf16ToUtf8(P(c.Name)) + "\")");
    EXPECT_EQ(Read(c.Name), "previous contents") << c.Name;
  }
  EXPECT_EQ(Raised([&] { conv.SaveToFile(u""); }), "Filename is missing");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"old", "old.doc", "old.docm", "old.odt", "old.xyz"}));
  EXPECT_TRUE(conv.Filename().empty());
}

// A writer that fails halfway: the previous file stays as it was and no temporary is left.
TEST_F(ConverterTest, AFailingWriterLeavesThePreviousFileAndNoTemporary) {
  struct Failing : TQuarnDocumentWriter {
    void SaveToStream(TStream& AStream) override {
      AStream.WriteBuffer(std::string_view("{\\rtf1 partial"));
      throw Exception("writer failed");
    }
  };
  QuarnRegisterWriter(aftRTF, [](TQuarnLogDocEditor&) { return std::make_unique<Failing>(); });
  struct Restore {
    ~Restore() { QuarnInstallRtf(); }
  } restore;
  TPelmira conv(nullptr);
  const std::string self = Write("self.rtf", "{\\rtf1 original}");
  EXPECT_EQ(Raised([&] { conv.SaveToFile(P("new.rtf")); }), "writer failed");
  EXPECT_EQ(Raised([&] { conv.SaveToFile(Utf8ToUtf16(self)); }), "writer failed");
  EXPECT_EQ(Read("self.rtf"), "{\\rtf1 original}");
  EXPECT_EQ(Listing(), std::vector<std::string>{"self.rtf"});
  EXPECT_TRUE(conv.Filename().empty());
}

// A page saved to a file has its pictures beside it; saved to a stream, inside it.
TEST_F(ConverterTest, HtmlPicturesGoBesideTheFileOrIntoTheStream) {
  TPelmira conv(nullptr);
  conv.LoadFromFile(Utf8ToUtf16(TestDataPath("docx/pydocx_inline_and_header_pictures.docx")));
  const int32_t pictures = conv.Editor()->Pictures()->Count();
  ASSERT_GT(pictures, 0);
  conv.SaveToFile(P("page.html"));
  const std::vector<std::string> files = Listing();
  ASSERT_GE(files.size(), 2u);
  EXPECT_TRUE(std::find(files.begin(), files.end(), "page.html") != files.end());
  for (const std::string& f : files) {
    if (f != "page.html") {
      EXPECT_NE(Read("page.html").find(f), std::string::npos) << f;
    }
  }
  TMemoryStream s;
  conv.SaveToStream(s, aftHTML);
  EXPECT_NE(s.DataString().find("src=\"data:image/"), std::string::npos);
  // The next load clears a document whose header holds a picture: the header's picture is
  // released before the picture store goes.
  conv.LoadFromFile(Utf8ToUtf16(TestDataPath("docx/pydocx_inline_and_header_pictures.docx")));
  EXPECT_EQ(conv.Editor()->Pictures()->Count(), pictures);
}

TEST_F(ConverterTest, SavingOntoTheLoadedFileReplacesItWhole) {
  TPelmira conv(nullptr);
  const std::string self = Write("self.txt", "one\ntwo");
  conv.LoadFromFile(Utf8ToUtf16(self));
  conv.SaveToFile(Utf8ToUtf16(self));
  EXPECT_EQ(Read("self.txt"), "\xEF\xBB\xBFone\r\ntwo\r\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"self.txt"});
}

TEST_F(ConverterTest, BadTargetsFailWithTheReasonAndLeaveNothing) {
  TPelmira conv(nullptr);
  fs::create_directories(Dir / "folder.txt");
  const std::string folder = (Dir / "folder.txt").string();
  const std::string missing = (Dir / "no" / "out.txt").string();
  struct Case {
    std::string Name;
    std::string Message;
  } cases[] = {
      {folder, "Cannot write file \"" + folder + "\": Is a directory"},
      {missing, "Cannot write file \"" + missing + "\": No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised([&] { conv.SaveToFile(Utf8ToUtf16(c.Name)); }), c.Message);
  const std::string html = (Dir / "folder.html").string();
  fs::create_directories(html);
  EXPECT_EQ(Raised([&] { conv.SaveToFile(Utf8ToUtf16(html)); }),
            "Cannot write file \"" + html + "\": Is a directory");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"folder.html", "folder.txt"}));
  EXPECT_TRUE(fs::is_empty(Dir / "folder.txt"));
}

// A file protected against writing is not replaced behind its owner's back (root may write it).
TEST_F(ConverterTest, AWriteProtectedFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
  TPelmira conv(nullptr);
  const std::string locked = Write("locked.txt", "protected");
  fs::permissions(locked, fs::perms::owner_read);
  EXPECT_EQ(Raised([&] { conv.SaveToFile(Utf8ToUtf16(locked)); }),
            "Cannot write file \"" + locked + "\": Permission denied");
  EXPECT_EQ(Read("locked.txt"), "protected");
}

TEST_F(ConverterTest, PdfIsNeverReadAndTheDocumentStaysAsItWas) {
  TPelmira conv(nullptr);
  TBytesStream kept(std::string_view("kept"));
  conv.LoadFromStream(kept, aftTXT);
  const std::string pdf = Write("in.pdf", "%PDF-1.4\n%%EOF\n");
  TBytesStream s(std::string_view("%PDF-1.4"));
  EXPECT_EQ(Raised([&] { conv.LoadFromFile(Utf8ToUtf16(pdf)); }),
            "Do not know how to read file type \".PDF\" (\"" + pdf + "\")");
  EXPECT_EQ(Raised([&] { conv.LoadFromStream(s, aftPDF); }), "Do not know how to read file type \".PDF\"");
  EXPECT_EQ(Raised([&] { conv.LoadFromStream(s, aftUnknown); }), "Do not know how to read file type \"\"");
  EXPECT_EQ(Text(conv), "kept\n");
  EXPECT_TRUE(conv.Filename().empty());
}

// A host that forgot the start-up hears so, not that the file type is unknown; text needs no reader.
TEST_F(ConverterTest, LoadsAndSavesBeforeTheStartUpNameTheMissingCall) {
  QuarnFinalize();
  struct Restart {
    ~Restart() { QuarnInitialize(); }
  } restart;
  TPelmira conv(nullptr);
  const std::string rtf = Write("in.rtf", "{\\rtf1 text}");
  EXPECT_EQ(Raised([&] { conv.LoadFromFile(Utf8ToUtf16(rtf)); }),
            "call QuarnInitialize() before loading documents");
  conv.LoadFromFile(Utf8ToUtf16(Write("in.txt", "plain")));
  EXPECT_EQ(Raised([&] { conv.SaveToFile(P("out.rtf")); }), "call QuarnInitialize() before saving documents");
  EXPECT_FALSE(fs::exists(Dir / "out.rtf"));
}

// ODT through its reader, Word 97-2003 also from a stream: the text independent extractors find.
TEST_F(ConverterTest, OdtAndWordDocumentsLoadThroughTheirReaders) {
  TPelmira conv(nullptr);
  const std::string reference = NormalizeSpace(ReadTestFile(TestDataPath("odt/structure.etree.txt")));
  conv.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/structure.odt")));
  EXPECT_EQ(NormalizeSpace(Text(conv)), reference);
  EXPECT_EQ(conv.Filename(), Utf8ToUtf16(TestDataPath("odt/structure.odt")));
  // Loads start from the built-in styles.
  EXPECT_TRUE(HasStyle(conv, u"heading 1"));

  TFileStream doc(TestDataPath("doc/structure.doc"), fmOpenRead);
  conv.LoadFromStream(doc, aftDOC);
  EXPECT_EQ(NormalizeSpace(Text(conv)), reference);
  EXPECT_TRUE(conv.Filename().empty());
  EXPECT_TRUE(HasStyle(conv, u"heading 1"));
}

// Paragraphs that start a new page or keep their lines on one page keep those requests through a
// save in every format that can say so, whether the paragraph or its style made them, and the
// ODT reader reads them from its own properties (a column break there starts the next page).
TEST_F(ConverterTest, PageBreaksBeforeAndLinesKeptTogetherSurviveEveryFormat) {
  struct TExpected {
    const char* Text;
    bool BreakBefore, KeepLines;
  };
  const TExpected expected[] = {{"Opening", true, false},     {"Alpha", false, false},
                                {"Broken", true, false},      {"Styled", true, false},
                                {"Overridden", false, false}, {"Together", false, true},
                                {"Long", false, true}};
  const struct {
    const char* Source;
    TQuarnFileType SavedAs;  // aftUnknown: checked as read
  } cases[] = {{"docx_pdf/xml_page_break_before.docx", aftRTF},
               {"docx_pdf/xml_page_break_before.docx", aftHTML},
               {"odt/pagination.odt", aftUnknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Source) + " saved as " + std::to_string(int(c.SavedAs)));
    TPelmira conv(nullptr);
    conv.LoadFromFile(Utf8ToUtf16(TestDataPath(c.Source)));
    if (c.SavedAs != aftUnknown) {
      TMemoryStream saved;
      conv.SaveToStream(saved, c.SavedAs);
      TBytesStream in(saved.DataString());
      conv.LoadFromStream(in, c.SavedAs);
    }
    size_t found = 0;
    const TQuarnLogParas* paras = conv.Editor()->Paras();
    for (int32_t i = 0; i < paras->Count(); ++i) {
      if (paras->Items(i)->Type_() != alptPara) continue;
      const TQuarnLogPara* p = paras->Items(i)->AsPara();
      // A paragraph is named by its first word (Together's and Long's lines follow after line breaks).
      const std::string text = Utf16ToUtf8(p->GetPlainText());
      const std::string name = text.substr(
          0, std::min(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                      text.size()));
      for (const TExpected& e : expected) {
        if (name != e.Text) continue;
        ++found;
        EXPECT_EQ(p->ReadPAPX()->StyledBoolean(oqpiPageBreakBefore, false), e.BreakBefore) << e.Text;
        EXPECT_EQ(p->ReadPAPX()->StyledBoolean(oqpiKeepLines, false), e.KeepLines) << e.Text;
      }
    }
    EXPECT_EQ(found, std::size(expected));
  }
}

// A page keeps a new document's page unless its @page rule sets one; the next load starts from a
// new document's page again.
TEST_F(ConverterTest, HtmlKeepsTheDocumentsPageUnlessItSetsOne) {
  TPelmira conv(nullptr);
  TQuarnSEP* sep = conv.Editor()->SEP();
  const double width = sep->GetPageWidth(), height = sep->GetPageHeight(), left = sep->GetMargLeft();
  ASSERT_LT(width, height);
  ASSERT_GT(left, 0);
  TBytesStream page(std::string_view("<html><body><p>Hello</p></body></html>"));
  conv.LoadFromStream(page, aftHTML);
  EXPECT_EQ(Text(conv), "Hello\n");
  EXPECT_EQ(sep->GetPageWidth(), width);
  EXPECT_EQ(sep->GetPageHeight(), height);
  EXPECT_EQ(sep->GetMargLeft(), left);
  TBytesStream wide(std::string_view(
      "<html><head><style>@page {size: landscape; margin: 0}</style></head><body><p>Wide</p></body></html>"));
  conv.LoadFromStream(wide, aftHTML);
  EXPECT_GT(sep->GetPageWidth(), sep->GetPageHeight());
  EXPECT_EQ(sep->GetMargLeft(), 0);
  TBytesStream text(std::string_view("plain"));
  conv.LoadFromStream(text, aftTXT);
  EXPECT_EQ(sep->GetPageWidth(), width);
  EXPECT_EQ(sep->GetPageHeight(), height);
  EXPECT_EQ(sep->GetMargLeft(), left);
}

// Misnamed, truncated and missing inputs: a clear error and an empty document with the built-in
// styles that still saves, never a half-read one; or, where the format lets a reader recover (a
// package cut short keeps the parts before the cut), what could be read.
TEST_F(ConverterTest, BadInputsFailClearlyAndLeaveAnEmptyDocument) {
  const std::string docx = ReadFileBytes(TestDataPath("docx/pydocx_styles_runs_hyperlink.docx"));
  const std::string doc = ReadFileBytes(TestDataPath("doc/formats.doc"));
  const std::string odt = ReadFileBytes(TestDataPath("odt/formats.odt"));
  fs::create_directories(Dir / "folder.docx");
  ASSERT_EQ(::mkfifo((Dir / "pipe.txt").c_str(), 0600), 0);
  const std::string kAnyError = "?", kMayLoad = "";
  struct Case {
    std::string Name;
    std::string Bytes;    // empty: the file is not written
    std::string Message;  // kAnyError: any message; kMayLoad: the load may also succeed
  } cases[] = {
      {"", "", "Filename is missing"},
      {"folder.docx", "", "Cannot open file \"" + (Dir / "folder.docx").string() + "\". Is a directory"},
      {"missing.rtf", "",
       "Cannot open file \"" + (Dir / "missing.rtf").string() + "\". No such file or directory"},
      {"pipe.txt", "", "Cannot open file \"" + (Dir / "pipe.txt").string() + "\". Not a regular file"},
      {"/dev/zero", "", "Cannot open file \"/dev/zero\". Not a regular file"},
      {"text.doc", "just text", "Can not open file: " + (Dir / "text.doc").string()},
      {"zip.doc", odt, "Can not open file: " + (Dir / "zip.doc").string()},
      {"unknown.xyz", "neither", "Can not open file: " + (Dir / "unknown.xyz").string()},
      {"text.docx", "just text", kAnyError},
      {"doc.odt", doc, kAnyError},
      {"odt.docx", odt, kAnyError},
      {"truncated.doc", doc.substr(0, doc.size() / 3), kAnyError},
      {"truncated.docx", docx.substr(0, docx.size() / 2), kMayLoad},
      {"truncated.odt", odt.substr(0, odt.size() / 2), kMayLoad},
      {"truncated.rtf", "{\\rtf1 {\\b cut", kMayLoad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPelmira conv(nullptr);
    TBytesStream before(std::string_view("before"));
    conv.LoadFromStream(before, aftTXT);
    if (!c.Bytes.empty()) Write(c.Name, c.Bytes);
    const UString name = c.Name.empty() ? UString() : c.Name[0] == '/' ? Utf8ToUtf16(c.Name) : P(c.Name);
    const std::string message = Raised([&] { conv.LoadFromFile(name); });
    if (c.Message != kMayLoad) {
      EXPECT_FALSE(message.empty());
    }
    if (c.Message != kMayLoad && c.Message != kAnyError) {
      EXPECT_EQ(message, c.Message);
    }
    if (message.empty()) {
      EXPECT_EQ(conv.Filename(), name);
    } else {
      EXPECT_TRUE(conv.Filename().empty());
      // Refused before the load began, or reset to an empty document after it failed.
      const std::string left = Text(conv);
      EXPECT_TRUE(left == "before\n" || left == "\n") << left;
      EXPECT_TRUE(HasStyle(conv, u"Normal"));
    }
    conv.SaveToFile(P("after.txt"));
    conv.SaveToFile(P("after.docx"));
    conv.SaveToFile(P("after.pdf"));
  }
}

TEST_F(ConverterTest, PasswordOpensAProtectedPackageAndEncryptsADocxSave) {
  const std::string protectedDocx = TestDataPath("docx/crypto/officecrypto_standard_aes128.docx");
  TPelmira conv(nullptr);
  TBytesStream kept(std::string_view("kept"));
  conv.LoadFromStream(kept, aftTXT);
  EXPECT_EQ(Raised([&] { conv.LoadFromFile(Utf8ToUtf16(protectedDocx)); }), "Missing password");
  conv.SetPassword(u"wrong");
  EXPECT_EQ(Raised([&] { conv.LoadFromFile(Utf8ToUtf16(protectedDocx)); }), "Wrong password");
  EXPECT_EQ(Text(conv), "kept\n");
  conv.SetPassword(u"Quarn-secret");
  conv.LoadFromFile(Utf8ToUtf16(protectedDocx));
  EXPECT_EQ(NormalizeSpace(Text(conv)), "A password-protected package.");

  conv.SetPassword(u"other");
  conv.SaveToFile(P("enc.docx"));
  EXPECT_TRUE(QuarnIsEncryptedPackage(Read("enc.docx")));
  TPelmira back(nullptr);
  back.SetPassword(u"other");
  TFileStream s((Dir / "enc.docx").string(), fmOpenRead);
  back.LoadFromStream(s, aftDOCX);
  EXPECT_EQ(NormalizeSpace(Text(back)), "A password-protected package.");
}

// One process converts many documents one after another (the batch's workers do): a document
// comes out as it does alone, whatever was converted before it. Here the document before it
// declares a family both use a serif design in its font table, where this one declares nothing
// of it; with the first one's declaration left behind, the second one's Latin and Arabic text
// took the serif stand-in.
TEST_F(ConverterTest, ADocumentConvertsAsItDoesAloneWhateverWasConvertedBefore) {
  auto convert = [&](const char* AName, const std::string& AOut) {
    TPelmira conv(nullptr);
    conv.LoadFromFile(Utf8ToUtf16(TestDataPath(std::string("convert/") + AName)));
    conv.SaveToFile(P(AOut));
    // The dates of the PDF are the clock's.
    return std::regex_replace(Read(AOut), std::regex(R"(\(D:[0-9]+[^)]*\))"), "(D:)");
  };
  const std::string alone = convert("font_table_silent.docx", "alone.pdf");
  const std::string declares = convert("font_table_declares.docx", "declares.pdf");
  // The declaration is in force for its own document.
  EXPECT_NE(declares.find("+LiberationSerif"), std::string::npos);
  EXPECT_EQ(alone.find("+LiberationSerif"), std::string::npos);
  EXPECT_TRUE(convert("font_table_silent.docx", "after.pdf") == alone)
      << "the document came out otherwise after another one";
}

}  // namespace
}  // namespace quarn
