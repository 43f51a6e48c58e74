// Throughput of the XML reader on generated WordprocessingML-like documents of 1, 10 and
// 100 MB, beside pugixml parsing the same bytes in the same run. Both sides touch every
// attribute (name hash and value) and every text, so the work compared is parse plus the
// reads a schema reader does.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <map>
#include <string>

#include "base/streams.h"
#include "xml/xml_reader.h"

namespace {

using namespace quarn;

std::string Document(int64_t size) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  unsigned x = 12345;
  while (static_cast<int64_t>(s.size()) < size - 40) {
    x = x * 1103515245u + 12345u;
    s += "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\"><w:pPr><w:pStyle w:val=\"Heading";
    s += std::to_string(x % 9);
    s += "\"/><w:spacing w:after=\"120\" w:line=\"240\" w:lineRule=\"auto\"/><w:jc w:val=\"both\"/></w:pPr>";
    s += "<w:r><w:rPr><w:b/><w:sz w:val=\"" + std::to_string(16 + x % 20) +
         "\"/><w:color w:val=\"1F3864\"/></w:rPr>";
    s += "<w:t xml:space=\"preserve\">Lorem ipsum &amp; dolor " + std::to_string(x % 100000) +
         " sit amet, consectetur adipiscing elit</w:t></w:r>";
    s += "<w:r><w:t>sed do eiusmod tempor</w:t></w:r></w:p>\r\n";
  }
  s += "</w:body></w:document>";
  return s;
}

const std::string& GetDocument(int64_t megabytes) {
  static std::map<int64_t, std::string> cache;
  auto it = cache.find(megabytes);
  if (it == cache.end()) it = cache.emplace(megabytes, Document(megabytes << 20)).first;
  return it->second;
}

class TouchingReader : public TKivReadXML {
 public:
  uint64_t Sum = 0;

 protected:
  void BeginTag() override {
    Sum += QNameHashA();
    TKivXMLAttributeList& a = Attributes();
    for (int32_t i = 0; i < a.Count(); ++i) Sum += a.GetHashA(i) + a.ValueView(i).size();
    if (HasText()) Sum += TextView().size();
  }
  void EndTag() override { ++Sum; }
};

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
