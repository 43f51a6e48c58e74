// Throughput of the CSS parser on generated style sheets of 0.1, 1 and 10 MB (rules with
// groups, combinators, shorthands, colours and comments), and of inline styles as VML shapes
// carry them. Work must grow in proportion to the input (10x input within 11x time).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <string>

#include "base/ustring.h"
#include "formats/css/css_parse.h"

namespace {

using namespace quarn;

// Whole rules are added until size is reached, so the result can exceed it by up to one rule.
UString Sheet(int64_t size) {
  std::string s;
  unsigned x = 12345;
  while (static_cast<int64_t>(s.size()) < size) {
    // Unsigned arithmetic wraps, and the seed is fixed, so each run parses the same sheet and
    // figures can be compared.
    x = x * 1103515245u + 12345u;
    std::string n = std::to_string(x % 5000);
    s += "/* rule " + n + " */\n";
    s += "div.c" + n + " > p, h" + std::to_string(1 + x % 6) + " + ul li:nth-child(" + std::to_string(x % 7) +
         "), #id" + n + " {\n";
    // 100 + x % 800 stays within 100 to 899: always three digits, hence a valid short hex colour.
    s += "  margin: " + std::to_string(x % 20) + "pt 1em 0 2px; border: 1px solid #" +
         std::to_string(100 + x % 800) + ";\n";
    s += "  font: bold italic 12pt/14pt Arial, Helvetica, sans-serif; color: rgb(10%, 20, 30) !important;\n";
    s += "  background: white url(img" + n +
         ".png) no-repeat; width: 50%; z-index: " + std::to_string(x % 9) + "\n}\n";
  }
  // The text is pure ASCII, so its UTF-16 unit count equals its byte count; the throughput figures
  // rely on this.
  return Utf8ToUtf16(s);
}

// The library may call a benchmark function several times while it settles the iteration count;
// the cache builds each sheet once. References stay valid because a std::map doesn't move its
// elements on insertion.
const UString& GetSheet(int64_t kilobytes) {
  static std::map<int64_t, UString> cache;
  auto it = cache.find(kilobytes);
  if (it == cache.end()) it = cache.emplace(kilobytes, Sheet(kilobytes << 10)).first;
  return it->second;
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so a figure also
// covers earlier benchmarks and the cached sheets.
double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

void BM_CssParseSheet(benchmark::State& state) {
  const UString& text = GetSheet(state.range(0));
  size_t selectors = 0;
  for (auto _ : state) {
    // A new target each round keeps selectors from piling up, so the counter reports one parse.
    // Its construction and destruction are timed too.
    TOqCSS css;
    TOqCSSParser parser(&css);
    parser.Parse(text);
    selectors = static_cast<size_t>(css.FSelectors.Count());
    benchmark::DoNotOptimize(selectors);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["selectors"] = static_cast<double>(selectors);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CssParseSheet)->Arg(100)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond);

void BM_CssParseInline(benchmark::State& state) {
  const UString style =
      u"position:absolute;margin-left:0;margin-top:0;width:415.3pt;height:203.6pt;z-index:251659264;"
      u"mso-position-horizontal:center;mso-position-horizontal-relative:margin;"
      u"mso-position-vertical-relative:page;mso-width-percent:400;v-text-anchor:middle-center";
  for (auto _ : state) {
    auto sel = OqCSSParseInline(style);
    // Reading a property back makes the parsed result count as used.
    benchmark::DoNotOptimize(sel->Props().GetWidth());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(style.size()));
}
BENCHMARK(BM_CssParseInline);

}  // namespace
