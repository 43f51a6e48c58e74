// The DOCX writer: generated packages of 1,000, 10,000 and 100,000 paragraphs (each a plain and
// a bold run, every twentieth a heading with a list reference) are loaded once, and their models
// saved to memory; the load of the same package is measured beside it. Bytes count the package
// written, items the paragraphs; doc_KB is the size of word/document.xml, peak_MB the process's
// peak resident size so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <memory>
#include <string>

#include "base/streams.h"
#include "docx/docx_read.h"
#include "docx/docx_write.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "package/zip_archive_intf.h"
#include "support/docx_package.h"

namespace {

using namespace quarn;

// On Linux ru_maxrss is in kilobytes, hence one division by 1024. It is a high-water mark that
// never falls, so a small case run after a large one still reports the large one's peak.
double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

// Returns the bytes of a whole package, not just the paragraph markup: the body is wrapped in a
// document part and packed with its styles and numbering.
std::string Paragraphs(int64_t ACount) {
  std::string body;
  // Each paragraph below takes fewer than 160 bytes, so the body grows without reallocating.
  body.reserve(static_cast<size_t>(ACount) * 160);
  for (int64_t i = 0; i < ACount; ++i) {
    // Paragraphs 0, 20, 40 and so on are headings: 1,000 paragraphs give 50 headings and 950
    // two-run paragraphs.
    if (i % 20 == 0)
      body +=
          "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>"
          "</w:numPr></w:pPr><w:r><w:t>Heading " +
          std::to_string(i) + "</w:t></w:r></w:p>";
    else
      body +=
          "<w:p><w:r><w:t xml:space=\"preserve\">Paragraph " + std::to_string(i) +
          " of the generated document, with </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>bold words</w:t></w:r>"
          "</w:p>";
  }
  // The styleId must stay the Heading1 that the headings name in w:pStyle.
  const std::string styles =
      docxtest::WordXml("styles",
                        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
                        "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>");
  // The headings' numId 1 resolves through w:num 1 to abstractNum 0, whose level 0 matches their
  // ilvl.
  const std::string numbering =
      docxtest::WordXml("numbering",
                        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start "
                        "w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
                        "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum><w:num "
                        "w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
  return docxtest::DocxPackage(docxtest::DocumentXml(body))
      .Word("styles", "rS", "styles.xml", styles)
      .Word("numbering", "rN", "numbering.xml", numbering)
      .Build();
}

// Errors is declared before Doc because Doc is given its address: it is built first and destroyed
// last.
struct Loaded {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Doc{aldtMain, &Errors, nullptr};
  std::string Package;
};

// Builds and loads each size on first use and keeps it until the process exits, so both benchmarks
// share one model per size, and the kept models count towards peak_MB.
Loaded& Model(int64_t AParas) {
  static std::map<int64_t, std::unique_ptr<Loaded>> cache;
  auto& slot = cache[AParas];
  if (!slot) {
    slot = std::make_unique<Loaded>();
    slot->Package = Paragraphs(AParas);
    TBytesStream in(slot->Package);
    TQuarnReadDOCX(slot->Doc).LoadFromStream(in);
  }
  return *slot;
}

void BM_DocxSave(benchmark::State& state) {
  Loaded& m = Model(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream out;
    TQuarnWriteDOCX(m.Doc).SaveToStream(out);
    bytes = out.Size();
  }
  // The loop's streams are gone by now, so one more save, outside the timing, supplies a package
  // to open for doc_KB.
  TMemoryStream out;
  TQuarnWriteDOCX(m.Doc).SaveToStream(out);
  TBytesStream zip(out.DataString());
  TXLSZipArchiveIntfXLS archive;
  archive.LoadFromStream(zip);
  std::unique_ptr<TStream> doc = archive.OpenStream(u"word/document.xml");
  state.counters["doc_KB"] = static_cast<double>(doc->Size()) / 1024;
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Multiplies the last save's size by the iterations, which relies on every save writing the same
  // number of bytes.
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["package_KB"] = static_cast<double>(bytes) / 1024;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_DocxSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The document is built and freed inside the loop, so the time covers construction and teardown as
// well as the read.
void BM_DocxLoadSame(benchmark::State& state) {
  const std::string& bytes = Model(state.range(0)).Package;
  for (auto _ : state) {
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TBytesStream in(bytes);
    TQuarnReadDOCX(doc).LoadFromStream(in);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // These are the generated package's bytes, not those BM_DocxSave writes, so compare the two
  // benchmarks by items rather than bytes per second.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DocxLoadSame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
