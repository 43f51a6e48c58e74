// Converted by the quarn command from a hand-written package (tests/data/docx_pdf/
// make_xml_tracked_wrappers.py) whose tracked changes hold smart tags, custom XML and content
// controls among their runs: poppler's pdftotext reads the printed text, and Python's XML parser and
// python-docx read the package the command saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/pdf_test_util.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TempPath;
using quarn::pdftest::TRun;

std::string Fixture() {
  const char* data = std::getenv("QUARN_TEST_DATA");
  EXPECT_NE(data, nullptr);
  return data ? std::string(data) + "/docx_pdf/xml_tracked_wrappers.docx" : std::string();
}

TRun Convert(const std::string& AOut) {
  return RunTool(std::string("'") + QUARN_CLI + "' convert '" + Fixture() + "' '" + AOut + "'");
}

// Every run of a change prints where it stood, two wrappers of one kind both.
TEST(TrackedWrappers, PrintInDocumentOrder) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const std::string pdf = TempPath("tracked_wrappers.pdf");
  const TRun run = Convert(pdf);
  ASSERT_EQ(run.Status, 0) << run.Output;
  const std::string text = RunTool("pdftotext '" + pdf + "' -").Output;
  std::remove(pdf.c_str());
  for (const char* line : {"Place: Smithtown, NY and Islip", "Moved: one two three", "Link: alpha beta"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// Saved again, each paragraph's text reads back in order and the changed text is still inside its
// change, as an independent reader sees it.
TEST(TrackedWrappers, SavedPackageKeepsTheTextInItsChanges) {
  if (std::system("/usr/bin/python3 -c 'import docx' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python-docx missing";
  const std::string out = TempPath("tracked_wrappers.docx");
  const TRun run = Convert(out);
  ASSERT_EQ(run.Status, 0) << run.Output;
  const std::string script = TempPath("tracked_wrappers.py");
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"(
import sys, zipfile, docx, xml.etree.ElementTree as ET
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
path = sys.argv[1]
d = docx.Document(path)
assert len(d.paragraphs) == 3, len(d.paragraphs)
body = ET.fromstring(zipfile.ZipFile(path).read('word/document.xml'))
texts = [''.join(t.text or '' for t in p.iter(W + 't')) for p in body.iter(W + 'p')]
assert texts == ['Place: Smithtown, NY and Islip', 'Moved: one two three', 'Link: alpha beta'], texts
changed = [''.join(t.text or '' for t in c.iter(W + 't')) for kind in ('ins', 'moveTo') for c in body.iter(W + kind)]
assert ''.join(changed) == 'Smithtown, NY and Islipalpha betaone two three', changed
)",
               f);
    std::fclose(f);
  }
  const TRun check = RunTool("/usr/bin/python3 '" + script + "' '" + out + "'");
  EXPECT_EQ(check.Status, 0) << check.Output;
  std::remove(script.c_str());
  std::remove(out.c_str());
}

}  // namespace
