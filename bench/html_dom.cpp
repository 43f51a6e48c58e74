// Throughput of the HTML DOM on generated pages of 0.1, 1 and 10 MB (paragraphs, lists, tables,
// attributes, entities, a style sheet in a comment). Work must grow in proportion to the input
// (10x input within 11x time). With QUARN_HTML_BENCH_FILE set, the file named is measured too:
// bench/html_dom_peers.sh times it beside another HTML parser.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/streams.h"
#include "formats/html/html_dom.h"

namespace {

using namespace quarn;

// Appends the same block of markup, with a new number in it, until the text is within 20 bytes of
// the size, so the page can overshoot by up to about one block. The size is compared signed: below
// 20 the limit goes negative, no block is added and only the head and the end tags remain.
std::string Page(int64_t size) {
  std::string s =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Bench</title>"
      "<style><!-- p {margin: 0 0 6pt 0} td > p {color: #333} --></style></head><body>\n";
  unsigned x = 12345;
  while (static_cast<int64_t>(s.size()) < size - 20) {
    // Unsigned arithmetic wraps modulo 2^32, so each run builds the same page. The first step
    // gives x = 3554416254, hence "Section 16254".
    x = x * 1103515245u + 12345u;
    std::string n = std::to_string(x % 100000);
    s += "<h2 id=\"h" + n + "\">Section " + n + "</h2>\n";
    s += "<p class=\"body text\" style=\"text-align: justify\">Lorem ipsum &amp; dolor <b>sit</b> amet, "
         "<a href=\"https://example.org/" +
         n + "\">consectetur</a> adipiscing elit&nbsp;caf\xC3\xA9.</p>\n";
    s += "<ul><li>one<li>two</li><li>three <i>" + n + "</i></li></ul>\n";
    s += "<table border=1><tr><td>a</td><td width=\"50%\">b<br>c</td></tr></table>\n";
  }
  s += "</body></html>\n";
  return s;
}

const std::string& GetPage(int64_t kilobytes) {
  static std::map<int64_t, std::string> cache;
  auto it = cache.find(kilobytes);
  // The shift turns kilobytes into bytes: 100 becomes 102400. Map nodes don't move, so references
  // returned earlier stay valid when another size is added.
  if (it == cache.end()) it = cache.emplace(kilobytes, Page(kilobytes << 10)).first;
  return it->second;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process and doesn't
  // fall between benchmarks.
  return static_cast<double>(u.ru_maxrss) / 1024;
}

void Measure(benchmark::State& state, const std::string& bytes) {
  int32_t top = 0;
  TBytesStream s{bytes};
  for (auto _ : state) {
    TOqCSS css;
    TQuarnHtmlDOM dom(&css);
    // The stream is shared by the iterations, so it must be rewound before each load.
    s.SetPosition(0);
    dom.LoadFromStreamHtml(s);
    top = dom.HtmlRoot()->Count();
    benchmark::DoNotOptimize(top);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_HtmlDom(benchmark::State& state) { Measure(state, GetPage(state.range(0))); }
BENCHMARK(BM_HtmlDom)->Arg(100)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond);

void BM_HtmlDomFile(benchmark::State& state) {
  static std::string bytes = [] {
    std::ifstream f(std::getenv("QUARN_HTML_BENCH_FILE"), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }();
  Measure(state, bytes);
}

// Registration happens during static initialisation, before main runs the benchmarks.
[[maybe_unused]] const bool kFileRegistered = [] {
  if (std::getenv("QUARN_HTML_BENCH_FILE"))
    benchmark::RegisterBenchmark("BM_HtmlDomFile", BM_HtmlDomFile)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
