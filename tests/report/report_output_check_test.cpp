// A filled record saved as DOCX and read back by an independent reader, Debian's python3-docx:
// paragraph texts (hyperlink text included), the hyperlink's address and the pictures (a blob
// picture and a barcode) it finds inline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "editor/format_registry.h"
#include "os/image/codecs.h"
#include "report/data/mem_data_set.h"
#include "report_test_support.h"
#include "support/run_command.h"

namespace quarn {
namespace {

using reporttest::Builder;

TEST(ReportOutputCheck, PythonDocxReadsTheFilledRecord) {
  if (!test::HavePythonDocx()) GTEST_SKIP() << "python3-docx is not installed";
  Builder b;
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"Name", ftString, 40);
  ds.FieldDefs().Add(u"Note", ftMemo);
  ds.FieldDefs().Add(u"Pic", ftBlob);
  ds.CreateDataSet();
  std::string png, error;
  ASSERT_TRUE(os::EncodeImage(os::ifPNG, os::TPixelBuffer(6, 4), png, error)) << error;
  ds.AppendRecord({TQuarnValue::Text(u"Ada"), TQuarnValue::Text(u"one\r\ntwo"), TQuarnValue::Bytes(png)});
  b.Report.SetDataSet(&ds);
  TQuarnLogPara* p = b.Para();
  TQuarnComment* c = p->AppendComment(u"t", u"-band\nname: Caller\ndataset: T");
  Builder::Content(p, {u"Hello ", u"{Name}", u" ", u"{=executeband(\"Link\", \"https://example.org/x\")}",
                       u" [", u"{Note}", u"] ", u"{Pic}"});
  b.Box(p, true, {u"-barcode", u"type: Code128B", u"field: Name"});
  p->EndComment(c);
  b.Doc()->Comments()->Add(c);
  b.BandPara(u"-band\nname: Link\ntype: subreport", {u"see ", u"{=\"site\" & \"\" \\* hyperlink: #0}"});
  b.Report.CreateTemplate();
  ASSERT_EQ(b.Errors().ErrorCount(), 0);
  ds.First();
  b.Report.CopyBandRecord(b.BandAt(0));

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quarn_report_" + std::to_string(::getpid()) + ".docx");
  std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreateWriter(aftDOCX, *b.Report.Doc());
  ASSERT_NE(writer, nullptr);
  writer->SaveToFile(U(file.string()));
  const std::string script =
      "import docx, sys\n"
      "from docx.oxml.ns import qn\n"
      "d = docx.Document(sys.argv[1])\n"
      "for p in d.paragraphs:\n"
      "    print('P:' + ''.join(t.text or '' for t in p._p.iter(qn('w:t'))))\n"
      "for r in d.part.rels.values():\n"
      "    if r.is_external: print('L:' + r.target_ref)\n"
      "print('I:%d' % len(d.inline_shapes))\n";
  const std::filesystem::path py = file.string() + ".py";
  std::ofstream(py) << script;
  const std::string out =
      test::CommandOutput("/usr/bin/python3 '" + py.string() + "' '" + file.string() + "' 2>&1");
  std::filesystem::remove(file);
  std::filesystem::remove(py);
  EXPECT_EQ(out,
            "P:Hello Ada TRUE [one\n"
            "P:two] \n"
            "P:see site\n"
            "L:https://example.org/x\n"
            "I:2\n");
}

}  // namespace
}  // namespace quarn
