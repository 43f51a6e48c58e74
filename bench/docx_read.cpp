// The DOCX reader's document-level steps: packages of 1,000 and 10,000 styles and list
// definitions (with settings, theme and a generated 64 KB body), and of 100 and 1,000 sections
// each with a header part, loaded whole into an editable document. Items counts styles plus
// lists, or sections; peak_MB is the process's peak resident size so far.
//
// Stories: packages of 1,000, 10,000 and 100,000 paragraphs (a style, lists, formatted runs,
// bookmarks, simple fields, a small table every 50 paragraphs and an inline picture every 40, about
// one a page), read whole. Items are paragraphs; doc_MB/s counts document.xml alone. With the
// environment variable QUARN_DOCX_BENCH_OUT set to a folder, the story packages are also written
// there (story_N.docx) for bench/docx_peers.sh, and nothing is timed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "base/streams.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "support/docx_package.h"
#include "support/docx_packages.h"

namespace {

using namespace quarn;

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

const std::string& Cached(int64_t AKey, std::string (*AMake)(int64_t)) {
  static std::map<std::pair<void*, int64_t>, std::string> cache;
  auto key = std::make_pair(reinterpret_cast<void*>(AMake), AKey);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, AMake(AKey)).first;
  return it->second;
}

// The load alone: the document's teardown runs outside the timing, and its time is reported as
// the counter teardown_ms, so a slow free is seen apart from a slow read.
void Load(benchmark::State& state, const std::string& ABytes, int64_t AItems) {
  double teardown = 0;
  for (auto _ : state) {
    TQuarnErrorManager errors;
    auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    {
      TBytesStream in(ABytes);
      TQuarnReadDOCX reader(*doc);
      reader.LoadFromStream(in);
      benchmark::DoNotOptimize(doc->Styles());
    }
    state.PauseTiming();
    const auto t0 = std::chrono::steady_clock::now();
    doc.reset();
    teardown += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.ResumeTiming();
  }
  state.counters["teardown_ms"] = teardown / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.SetItemsProcessed(state.iterations() * AItems);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ABytes.size()));
  state.counters["package_KB"] = static_cast<double>(ABytes.size()) / 1024;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_DocxStylesAndLists(benchmark::State& state) {
  Load(state, Cached(state.range(0), quarn_bench::DocxStylesPackage), 2 * state.range(0));
}
BENCHMARK(BM_DocxStylesAndLists)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocxSectionsWithHeaders(benchmark::State& state) {
  Load(state, Cached(state.range(0), quarn_bench::DocxSectionsPackage), state.range(0));
}
BENCHMARK(BM_DocxSectionsWithHeaders)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The body of AParas story paragraphs.
std::string StoryBody(int64_t AParas) {
  const std::string picture =
      "<w:r><w:drawing><wp:inline><wp:extent cx=\"2743200\" cy=\"1371600\"/><wp:docPr id=\"1\" name=\"p\"/>"
      "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
      "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"Picture\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
      "<a:blip r:embed=\"rImg\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
      "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"2743200\" cy=\"1371600\"/></a:xfrm><a:prstGeom prst=\"rect\"/>"
      "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
  std::string body;
  body.reserve(size_t(AParas) * 420);
  for (int64_t i = 0; i < AParas; ++i) {
    const std::string n = std::to_string(i);
    if (i % 50 == 25) {
      body += "<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/><w:gridCol w:w=\"4000\"/></w:tblGrid>";
      for (int r = 0; r < 2; ++r)
        body += "<w:tr><w:tc><w:p><w:r><w:t>cell " + n +
                "</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>"
                "value</w:t></w:r></w:p></w:tc></w:tr>";
      body += "</w:tbl>";
    }
    body += "<w:p><w:pPr><w:pStyle w:val=\"Body\"/>";
    if (i % 7 == 3) body += "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>";
    body += "</w:pPr>";
    if (i % 40 == 0) body += picture;
    body += "<w:r><w:t xml:space=\"preserve\">Paragraph " + n +
            " with some running text, </w:t></w:r><w:r><w:rPr><w:b/><w:color w:val=\"C00000\"/></w:rPr>"
            "<w:t>bold and red</w:t></w:r><w:bookmarkStart w:id=\"" +
            n + "\" w:name=\"m" + n +
            "\"/><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\"> then italic words</w:t></w:r>"
            "<w:bookmarkEnd w:id=\"" +
            n + "\"/>";
    if (i % 10 == 0) body += "<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple>";
    body += "<w:r><w:t xml:space=\"preserve\"> and the end of the sentence.</w:t></w:r></w:p>";
  }
  return body;
}

std::string StoryDocumentXml(int64_t AParas) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
             "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
             "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
             "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>") +
         StoryBody(AParas) +
         "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
         "w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr></w:body></w:document>";
}

std::string StoryPackage(int64_t AParas) {
  using quarn::docxtest::DocxPackage;
  using quarn::docxtest::WordXml;
  DocxPackage pkg(StoryDocumentXml(AParas));
  pkg.Word("styles", "rS", "styles.xml",
           WordXml("w:styles",
                   "<w:style w:type=\"paragraph\" w:styleId=\"Body\"><w:name w:val=\"Body\"/>"
                   "<w:pPr><w:spacing w:after=\"120\"/></w:pPr><w:rPr><w:sz w:val=\"22\"/></w:rPr>"
                   "</w:style>"))
      .Word("numbering", "rN", "numbering.xml",
            WordXml("w:numbering",
                    "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                    "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
                    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"))
      .Add("word/media/image1.png", quarn::docxtest::TinyPng())
      .Rel("word/document.xml", "rImg", "image", "media/image1.png");
  return pkg.Build();
}

void BM_DocxStoriesWithPictures(benchmark::State& state) {
  const int64_t paras = state.range(0);
  const std::string& bytes = Cached(paras, StoryPackage);
  const double docBytes = static_cast<double>(StoryDocumentXml(paras).size());
  Load(state, bytes, paras);
  state.counters["doc_MB/s"] = benchmark::Counter(docBytes * static_cast<double>(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DocxStoriesWithPictures)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A file of the user's, named by QUARN_DOCX_BENCH_FILE (the main job's python-docx document, say):
// loaded as the generated packages are. Skipped without the variable.
void BM_DocxFile(benchmark::State& state) {
  const char* path = std::getenv("QUARN_DOCX_BENCH_FILE");
  if (!path || !*path) {
    state.SkipWithError("QUARN_DOCX_BENCH_FILE not set");
    return;
  }
  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Load(state, bytes, 1);
}
BENCHMARK(BM_DocxFile)->Unit(benchmark::kMillisecond);

// Writes the story packages for the peer comparison instead of timing, when asked to.
const bool kWritten = [] {
  const char* out = std::getenv("QUARN_DOCX_BENCH_OUT");
  if (!out || !*out) return false;
  for (int64_t n : {1000, 10000, 100000}) {
    std::ofstream f(std::string(out) + "/story_" + std::to_string(n) + ".docx", std::ios::binary);
    f << StoryPackage(n);
  }
  std::exit(0);
}();

}  // namespace
