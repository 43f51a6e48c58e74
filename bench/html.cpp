// Throughput of the HTML reader and writer on generated pages of 0.2, 2 and 20 MB (styled text,
// classes, lists, tables, links). Work must grow in proportion to the input (10x input within
// 11x time); equal formatting is found by hash in the writer, never by a scan of the classes.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/html/html_read.h"
#include "formats/html/html_write.h"
#include "model/core/quarn_errors.h"

namespace {

using namespace quarn;

// Whole blocks are appended until the text is within 20 bytes of the requested size, so the page
// may overshoot by part of a block; a very small size yields just the head and the closing tags.
std::string Page(int64_t size) {
  std::string s =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Bench</title><style>"
      "p.note {color: #336699} .em {font-style: italic} div > p {margin-left: 12pt} h2 + p {font-weight: "
      "bold}"
      "</style></head><body>\n";
  // The fixed seed makes each run build the same page; the unsigned arithmetic wraps modulo 2^32,
  // which is well defined.
  unsigned x = 12345;
  while (static_cast<int64_t>(s.size()) < size - 20) {
    x = x * 1103515245u + 12345u;
    std::string n = std::to_string(x % 100000);
    // Gives 8 to 16 points, so at most nine font sizes recur throughout the page. This string
    // hides the size parameter only inside the loop body; the loop condition still reads the
    // parameter.
    std::string size = std::to_string(8 + x % 9);
    s += "<h2>Section " + n + "</h2>\n";
    s += "<p class=\"note\">Lorem ipsum &amp; dolor <b>sit</b> amet, <span style=\"font-size:" + size +
         "pt\">consectetur</span> <a href=\"https://example.org/" + n +
         "\">adipiscing</a> elit caf\xC3\xA9.</p>\n";
    s += "<div><p>Nested <i>text</i> <span class=\"em\">" + n + "</span></p></div>\n";
    s += "<ul><li>one</li><li>two <u>" + n + "</u></li></ul><ol><li>first</li><li>second</li></ol>\n";
    s += "<table><tr><td>a</td><td bgcolor=\"#eeeeee\">b<br>c</td></tr><tr><td "
         "colspan=\"2\">d</td></tr></table>\n";
  }
  return s + "</body></html>\n";
}

// Pages are built once per size and shared by the read and write benchmarks. References stay valid
// as later sizes are added, because std::map never moves its elements. 200 gives 200 << 10 =
// 204,800 bytes.
const std::string& GetPage(int64_t kilobytes) {
  static std::map<int64_t, std::string> cache;
  auto it = cache.find(kilobytes);
  if (it == cache.end()) it = cache.emplace(kilobytes, Page(kilobytes << 10)).first;
  return it->second;
}

void BM_HtmlRead(benchmark::State& state) {
  const std::string& page = GetPage(state.range(0));
  TQuarnErrorManager errors;
  for (auto _ : state) {
    // A new document each round keeps content from accumulating; its construction and destruction
    // are timed too.
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TBytesStream s(page);
    TQuarnReadHTML(&doc).LoadFromStream(s, false);
    benchmark::DoNotOptimize(doc.Paras()->Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_HtmlRead)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_HtmlWrite(benchmark::State& state) {
  const std::string& page = GetPage(state.range(0));
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TBytesStream in(page);
  // Parsing happens before the loop, so only saving is timed.
  TQuarnReadHTML(&doc).LoadFromStream(in, false);
  int64_t written = 0;
  for (auto _ : state) {
    TMemoryStream out;
    TQuarnWriteHTML(&doc).SaveToStream(out);
    written = out.Size();
  }
  // The rate counts HTML bytes produced, not the size of the source page.
  state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(BM_HtmlWrite)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
