// Reading Word 97-2003 and ODT documents of 1k, 10k and 100k paragraphs into the document model.
// The .doc files come from the tests' builder (a bold word, a tab and an indent per paragraph),
// the ODT packages from a generator of the same text as spans, spaces and tabs. Throughput counts
// the .doc file's bytes and the ODT package's content.xml bytes; peak_MB is the process's peak
// resident size so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <string>

#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/doc/doc_reader.h"
#include "formats/odt/odt_reader.h"
#include "model/core/quarn_errors.h"
#include "package/zip_archive_intf.h"
#include "support/doc_builder.h"

namespace {

using namespace quarn;

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

const std::string& DocFile(int64_t AParas) {
  static std::map<int64_t, std::string> cache;
  auto it = cache.find(AParas);
  if (it == cache.end())
    it = cache.emplace(AParas, testing_support::MakeDocOfParagraphs(static_cast<int32_t>(AParas)).Build())
             .first;
  return it->second;
}

std::string OdtContent(int64_t AParas) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content><office:automatic-styles>"
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
      "</style:style><style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-left=\"0.25in\"/></style:style></office:automatic-styles><office:body><office:text>";
  for (int64_t i = 0; i < AParas; ++i) {
    s += "<text:p text:style-name=\"P1\">Paragraph " + std::to_string(i % 10) +
         " with <text:span text:style-name=\"T1\">bold</text:span> words, a tab<text:tab/>and some<text:s "
         "text:c=\"2\"/>more plain text.</text:p>\n";
  }
  return s + "</office:text></office:body></office:document-content>";
}

struct OdtPackage {
  std::string Bytes;
  int64_t ContentSize = 0;
};

const OdtPackage& OdtFile(int64_t AParas) {
  static std::map<int64_t, OdtPackage> cache;
  auto it = cache.find(AParas);
  if (it != cache.end()) return it->second;
  std::string xml = OdtContent(AParas);
  TMemoryStream out;
  {
    TXLSZipArchiveIntfXLS zip;
    zip.SaveToStream(out);
    TBytesStream mime("application/vnd.oasis.opendocument.text");
    zip.Write(u"mimetype", mime);
    TBytesStream content(xml);
    zip.Write(u"content.xml", content);
  }
  return cache.emplace(AParas, OdtPackage{out.DataString(), static_cast<int64_t>(xml.size())}).first->second;
}

void BM_DocRead(benchmark::State& state) {
  const std::string& bytes = DocFile(state.range(0));
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  for (auto _ : state) {
    TQuarnReadDOC reader(&doc);
    reader.LoadFromBytes(bytes, u"bench.doc");
    benchmark::DoNotOptimize(doc.Paras()->Count());
  }
  if (doc.Paras()->Count() != state.range(0)) state.SkipWithError("wrong paragraph count");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_DocRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OdtRead(benchmark::State& state) {
  const OdtPackage& odt = OdtFile(state.range(0));
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  for (auto _ : state) {
    TBytesStream s(odt.Bytes);
    TQuarnReadODT reader(&doc);
    reader.LoadFromStream(s, false);
    benchmark::DoNotOptimize(doc.Paras()->Count());
  }
  if (doc.Paras()->Count() != state.range(0)) state.SkipWithError("wrong paragraph count");
  // The package is small beside its content: throughput counts content.xml's bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * odt.ContentSize);
  state.counters["package_KB"] = static_cast<double>(odt.Bytes.size()) / 1024;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OdtRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
