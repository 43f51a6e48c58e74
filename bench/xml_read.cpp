// Throughput of the XML reader on generated WordprocessingML-like documents of 1, 10 and
// 100 MB, beside pugixml parsing the same bytes in the same run. Both sides touch every
// attribute (name hash and value) and every text, so the work compared is parse plus the
// reads a schema reader does.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

#include "base/streams.h"
#include "support/touching_reader.h"
#include "support/word_documents.h"
#include "xml/xml_reader.h"

namespace {

using namespace quarn;
using quarn_bench::TouchingReader;

const std::string& GetDocument(int64_t megabytes) { return quarn_bench::CachedWordDocument(megabytes); }

// The same with UTF-16 strings built for every attribute value and text, as generated
// readers that convert values do.
class StringReader : public TouchingReader {
 protected:
  void BeginTag() override {
    Sum += QNameHashA();
    TKivXMLAttributeList& a = Attributes();
    for (int32_t i = 0; i < a.Count(); ++i) Sum += a.GetHashA(i) + a.GetValues(i).size();
    if (HasText()) Sum += Text().size();
  }
};

template <class R>
void BM_KivReadXML(benchmark::State& state) {
  const std::string& doc = GetDocument(state.range(0));
  TBytesStream s(doc);
  for (auto _ : state) {
    // The reader copies the stream into its own buffer, as pugixml's load_buffer copies.
    s.SetPosition(0);
    R r;
    r.LoadFromStream(s);
    benchmark::DoNotOptimize(r.Sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

uint64_t Touch(const pugi::xml_node& root) {
  uint64_t sum = 0;
  // Iterative walk: depth-first over the whole tree.
  pugi::xml_node n = root.first_child();
  while (n) {
    if (n.type() == pugi::node_element) {
      for (const char* p = n.name(); *p; ++p) sum += static_cast<unsigned char>(*p);
      for (pugi::xml_attribute a : n.attributes()) {
        for (const char* p = a.name(); *p; ++p) sum += static_cast<unsigned char>(*p);
        sum += std::char_traits<char>::length(a.value());
      }
    } else if (n.type() == pugi::node_pcdata) {
      sum += std::char_traits<char>::length(n.value());
    }
    if (n.first_child()) {
      n = n.first_child();
    } else {
      while (n && !n.next_sibling() && n != root) n = n.parent();
      if (!n || n == root) break;
      n = n.next_sibling();
    }
  }
  return sum;
}

void BM_Pugixml(benchmark::State& state) {
  const std::string& doc = GetDocument(state.range(0));
  for (auto _ : state) {
    pugi::xml_document d;
    // load_buffer copies the bytes too, so both sides start from the same caller-owned data.
    pugi::xml_parse_result res = d.load_buffer(doc.data(), doc.size());
    if (!res) state.SkipWithError("pugixml parse failed");
    uint64_t sum = Touch(d);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

}  // namespace

BENCHMARK(BM_KivReadXML<TouchingReader>)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KivReadXML<StringReader>)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
