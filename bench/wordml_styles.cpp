// Loading and saving a styles part of 1,000, 4,000 and 16,000 styles (each with a name, a
// based-on link, paragraph and run properties) and of 4,000 latent-style exceptions. Work must
// grow in proportion to the part (4x styles within 5x time).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "base/streams.h"
#include "schema/wordml/part_documents.h"

namespace {

using namespace quarn;

// Style i is based on style i / 2, so every link points back to an id already written and chains
// stay short: S13 leads to S6, S3, S1 and S0. Chain depth grows with the logarithm of the style
// count, not with the count itself.
std::string StylesPart(int64_t styles) {
  std::string s =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:latentStyles w:defLockedState=\"0\" w:count=\"4000\">";
  // The latent block has the same 4000 entries at every size, matching the count attribute above,
  // so it adds a fixed cost that weighs most in the smallest part.
  for (int i = 0; i < 4000; ++i)
    s += "<w:lsdException w:name=\"latent " + std::to_string(i) + "\" w:uiPriority=\"" +
         std::to_string(i % 99) + "\" w:semiHidden=\"1\" w:unhideWhenUsed=\"1\"/>";
  s += "</w:latentStyles>";
  for (int64_t i = 0; i < styles; ++i) {
    std::string id = std::to_string(i);
    s += "<w:style w:type=\"paragraph\" w:styleId=\"S" + id + "\"><w:name w:val=\"style " + id +
         "\"/><w:basedOn w:val=\"S" + std::to_string(i / 2) +
         "\"/><w:qFormat/><w:rsid w:val=\"00FC693F\"/>"
         "<w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/><w:ind w:left=\"" +
         id +
         "\" w:hanging=\"360\"/><w:jc w:val=\"both\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:b/>"
         "<w:color w:val=\"1F3864\" w:themeColor=\"accent1\" w:themeShade=\"BF\"/><w:sz w:val=\"24\"/>"
         "</w:rPr></w:style>";
  }
  return s + "</w:styles>";
}

// Builds the part on the first request for a count and reuses it on later runs. Map nodes do not
// move on insertion, so references handed out earlier stay valid.
const std::string& Part(int64_t styles) {
  static std::map<int64_t, std::string> cache;
  auto it = cache.find(styles);
  if (it == cache.end()) it = cache.emplace(styles, StylesPart(styles)).first;
  return it->second;
}

void BM_WordStylesLoad(benchmark::State& state) {
  const std::string& xml = Part(state.range(0));
  for (auto _ : state) {
    // Document and stream live inside the loop, so building and destroying them counts towards the
    // load time.
    TDocxStyles doc;
    TBytesStream s(xml);
    doc.LoadFromStream(s);
    benchmark::DoNotOptimize(doc.GetStyles()->StyleKivList()->Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_WordStylesLoad)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_WordStylesSave(benchmark::State& state) {
  const std::string& xml = Part(state.range(0));
  TDocxStyles doc;
  TBytesStream s(xml);
  // Loaded once before the loop, so only saving is timed.
  doc.LoadFromStream(s);
  size_t written = 0;
  for (auto _ : state) {
    TMemoryStream m;
    doc.SaveToStreamOf<TCT_Styles>(m);
    written = static_cast<size_t>(m.Size());
    benchmark::DoNotOptimize(written);
  }
  // The rate counts bytes written, taking the last save's size for every iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}
BENCHMARK(BM_WordStylesSave)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
