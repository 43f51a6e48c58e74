// Paragraph line breaking on the headless test surface (12 pt at 72 ppi, a 600-pixel line of about
// 100 characters): generated paragraphs of 20-80 lorem words (seed 1), one word of 1 MB and one run
// of 1 MB of words. Reports characters and rows per second and the memory a row takes.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "layout/paginate.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/props/chp.h"
#include "model/text/root_data.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"

namespace quarn {
namespace {

const char16_t* const kLorem[] = {u"lorem",      u"ipsum",        u"dolor",
                                  u"sit",        u"amet",         u"consectetur",
                                  u"adipiscing", u"elit",         u"sed",
                                  u"do",         u"eiusmod",      u"tempor",
                                  u"incididunt", u"ut",           u"labore",
                                  u"et",         u"dolore",       u"magna",
                                  u"aliqua",     u"enim",         u"ad",
                                  u"minim",      u"veniam",       u"quis",
                                  u"nostrud",    u"exercitation", u"ullamco",
                                  u"laboris",    u"nisi",         u"aliquip",
                                  u"ex",         u"ea",           u"commodo",
                                  u"consequat",  u"duis",         u"aute",
                                  u"irure",      u"in",           u"reprehenderit",
                                  u"voluptate"};

// A document root with its stores, laid out at 72 ppi in 12 pt.
struct Doc {
  // Root is given the address of Errors, so Errors must stay declared before it: members are built
  // in that order and destroyed in reverse.
  Doc() : Root(&Errors, nullptr) {
    Root.MasterCHP()->SetSize(12);
    Root.ParaManager()->SetPPIX(72);
    Root.ParaManager()->SetPPIY(72);
  }
  TQuarnLogPara* Para(const UString& AText) {
    TQuarnLogPara* p = Root.Paras()->AppendPara();
    p->Runs()->Add()->SetRawText(AText);
    // Counts UTF-16 code units of the text alone, with nothing added for the paragraph end. Run
    // bases its character rate on this sum.
    Chars += static_cast<int64_t>(AText.size());
    return p;
  }
  TQuarnErrorManager Errors;
  TQuarnLogDocument Root;
  int64_t Chars = 0;
};

// Joins the words with single spaces and puts none at either end; a count of zero gives an empty
// string. Each word advances the caller's generator, so successive calls give different text that
// a fixed seed repeats.
UString LoremWords(std::mt19937& ARandom, int64_t ACount) {
  std::uniform_int_distribution<size_t> word(0, std::size(kLorem) - 1);
  UString s;
  for (int64_t i = 0; i < ACount; ++i) {
    if (i) s += u' ';
    s += kLorem[word(ARandom)];
  }
  return s;
}

Doc& Paragraphs(int64_t ACount) {
  static std::map<int64_t, std::unique_ptr<Doc>> cache;
  // A reference to the map slot, which is null on first use; filling it through the reference
  // caches the document for later calls with the same count.
  auto& doc = cache[ACount];
  if (!doc) {
    doc = std::make_unique<Doc>();
    std::mt19937 random(1);
    std::uniform_int_distribution<int> words(20, 80);
    for (int64_t i = 0; i < ACount; ++i) doc->Para(LoremWords(random, words(random)));
  }
  return *doc;
}

// Breaks every paragraph of the document once per iteration. The document outlives the iterations,
// so the rows of the previous pass are cleared first, and that clearing is part of the measured
// time.
void Run(benchmark::State& AState, Doc& ADoc) {
  TQuarnGDITest gdi(72);
  gdi.SetRecording(false);
  TQuarnPaginator paginator(ADoc.Root.MasterCHP(), ADoc.Root.MasterPAP());
  int64_t rows = 0;
  for (auto _ : AState) {
    // Reset on each pass, so after the loop it holds the rows of one pass, not a running total.
    // The rate below therefore multiplies it by the iterations.
    rows = 0;
    for (TQuarnLogParaItem* item : *ADoc.Root.Paras()) {
      auto* p = static_cast<TQuarnLogPara*>(item);
      p->ClearRows();
      paginator.Paginate(&gdi, p, 600);
      rows += p->Rows()->Count();
    }
  }
  const auto iterations = static_cast<double>(AState.iterations());
  // With kIsRate the library divides the value by the elapsed time: 1000 characters over 50
  // iterations in 2 seconds report 25000 per second.
  AState.counters["chars/s"] =
      benchmark::Counter(double(ADoc.Chars) * iterations, benchmark::Counter::kIsRate);
  AState.counters["rows/s"] = benchmark::Counter(double(rows) * iterations, benchmark::Counter::kIsRate);
  AState.counters["rows"] = double(rows);
  // A row object plus the owning list's pointer to it.
  AState.counters["bytes/row"] = double(sizeof(TQuarnPhyRow) + sizeof(void*));
}

void BM_BreakParagraphs(benchmark::State& AState) { Run(AState, Paragraphs(AState.range(0))); }
BENCHMARK(BM_BreakParagraphs)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BreakOneMegabyteWord(benchmark::State& AState) {
  static Doc doc;
  // The library may call this function several times while it settles the iteration count, so the
  // static document is filled only while it has no paragraph. The word has 1048576 characters and
  // no space to break at.
  if (doc.Root.Paras()->Count() == 0) doc.Para(UString(1 << 20, u'x'));
  Run(AState, doc);
}
BENCHMARK(BM_BreakOneMegabyteWord)->Unit(benchmark::kMillisecond);

void BM_BreakOneMegabyteRun(benchmark::State& AState) {
  static Doc doc;
  if (doc.Root.Paras()->Count() == 0) {
    std::mt19937 random(1);
    UString s;
    while (s.size() < (1u << 20)) s += LoremWords(random, 1000) + u' ';
    // The loop adds chunks of 1000 words, each followed by a space so that neighbouring chunks
    // don't fuse, and runs past the target. Cutting back to exactly 1048576 characters may split
    // the last word.
    s.resize(1 << 20);
    doc.Para(s);
  }
  Run(AState, doc);
}
BENCHMARK(BM_BreakOneMegabyteRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
