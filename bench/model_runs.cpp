// Throughput of the paragraph model on generated content: appending formatted runs, position
// lookups, typing inside long paragraphs, and importing plain text into a paragraph list.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "base/colors.h"
#include "base/text_utils.h"
#include "model/fields/fields.h"
#include "model/text/log_paras.h"
#include "model/props/numbering.h"
#include "model/graphics/pictures.h"
#include "model/core/quarn_errors.h"
#include "model/text/root_data.h"
#include "model/props/sep.h"
#include "model/graphics/shape_types.h"
#include "model/props/styles.h"

namespace {

using namespace quarn;

struct Doc {
  TQuarnDOP DOP;
  TQuarnStyles Styles;
  TQuarnSEP SEP{nullptr, &DOP};
  TQuarnErrorManager Errors;
  TQuarnPictures Pictures;
  TQuarnShapeTypes ShapeTypes;
  TQuarnNumberings Numberings;
  TQuarnHyperlinks Hyperlinks;
  TQuarnBookmarks Bookmarks;
  TQuarnRootData Root{Styles.MasterTAP(),
                      Styles.MasterPAP(),
                      Styles.MasterCHP(),
                      &SEP,
                      &Hyperlinks,
                      &Numberings,
                      &Bookmarks,
                      &Styles,
                      &Pictures,
                      &ShapeTypes,
                      &Errors};
  std::unique_ptr<TQuarnLogParas> Paras;
  Doc() {
    Root.SetDOP(&DOP);
    Paras = std::make_unique<TQuarnLogParas>(nullptr, &Root);
  }
  ~Doc() { Paras.reset(); }
};

// A paragraph of N runs, alternating plain and bold.
void BM_AppendRuns(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    Doc d;
    TQuarnCHPX bold(d.Styles.MasterCHP());
    bold.SetBold(true);
    TQuarnLogPara* p = d.Paras->AppendPara();
    for (int64_t i = 0; i < n; ++i) p->AppendPlainText(i % 2 ? &bold : nullptr, u"word ");
    benchmark::DoNotOptimize(p->EndOfParaPos());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendRuns)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FindAbsolute(benchmark::State& state) {
  const int64_t n = state.range(0);
  Doc d;
  TQuarnCHPX bold(d.Styles.MasterCHP());
  bold.SetBold(true);
  TQuarnLogPara* p = d.Paras->AppendPara();
  for (int64_t i = 0; i < n; ++i) p->AppendPlainText(i % 2 ? &bold : nullptr, u"word ");
  std::mt19937 rng(1);
  std::uniform_int_distribution<int32_t> pos(1, p->EndOfParaPos() - 1);
  for (auto _ : state) benchmark::DoNotOptimize(p->Runs()->FindAbsolute(pos(rng), true));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindAbsolute)->Arg(1000)->Arg(100000);

// Typing one character at a time in the middle of a paragraph of N formatted runs.
void BM_TypeInLongParagraph(benchmark::State& state) {
  const int64_t n = state.range(0);
  Doc d;
  TQuarnCHPX bold(d.Styles.MasterCHP());
  bold.SetBold(true);
  TQuarnLogPara* p = d.Paras->AppendPara();
  for (int64_t i = 0; i < n; ++i) p->AppendPlainText(i % 2 ? &bold : nullptr, u"word ");
  int32_t at = p->EndOfParaPos() / 2;
  for (auto _ : state) p->InsertText(u"x", at);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeInLongParagraph)->Arg(100)->Arg(10000);

// Plain-text import: N lines of 60 characters with a tab each.
void BM_SetFileText(benchmark::State& state) {
  const int64_t n = state.range(0);
  UString text;
  for (int64_t i = 0; i < n; ++i)
    text += u"The quick brown fox\tjumps over the lazy dog again and again.\r\n";
  for (auto _ : state) {
    Doc d;
    d.Paras->SetFileText(text);
    benchmark::DoNotOptimize(d.Paras->Count());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size() * 2));
}
BENCHMARK(BM_SetFileText)->Arg(1000)->Arg(10000);

// Formatted text on one long line full of backslashes (Windows paths): every backslash starts
// a new segment, so a line of N paths makes some 4N runs.
void BM_AppendFormattedLongLine(benchmark::State& state) {
  const int64_t n = state.range(0);
  UString line;
  for (int64_t i = 0; i < n; ++i) line += u"C:\\Users\\bob\\new\\table.txt ";
  for (auto _ : state) {
    Doc d;
    TQuarnLogPara* p = d.Paras->AppendPara();
    p->AppendFormattedText(line);
    benchmark::DoNotOptimize(p->Count());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(line.size() * 2));
}
BENCHMARK(BM_AppendFormattedLongLine)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond);

// N formatting codes in a row, then the text.
void BM_AssignFmtText(benchmark::State& state) {
  const int64_t n = state.range(0);
  UString text;
  for (int64_t i = 0; i < n; ++i) text += i % 2 ? u"\\b" : u"\\B";
  text += u"text";
  for (auto _ : state) {
    TQuarnCHP chp;
    TQuarnCHPX c(&chp);
    benchmark::DoNotOptimize(c.AssignFmtText(text));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AssignFmtText)->Arg(10000)->Arg(100000)->Arg(1000000);

// A text of N tags taken apart tag by tag, as a reader walks it.
void BM_ExtractTaggedText(benchmark::State& state) {
  const int64_t n = state.range(0);
  UString text;
  for (int64_t i = 0; i < n; ++i) text += u"plain <b class=x>bold</b> ";
  for (auto _ : state) {
    UString rest = text, before, tag, attrs, content;
    int64_t tags = 0;
    while (ExtractTaggedText(rest, before, u"<", u">", tag, attrs, content)) ++tags;
    benchmark::DoNotOptimize(tags);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ExtractTaggedText)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The same walk through the cursor form, which leaves the text as it is.
void BM_ExtractTaggedTextAt(benchmark::State& state) {
  const int64_t n = state.range(0);
  UString text;
  for (int64_t i = 0; i < n; ++i) text += u"plain <b class=x>bold</b> ";
  for (auto _ : state) {
    UString before, tag, attrs, content;
    size_t from = 0;
    int64_t tags = 0;
    while (ExtractTaggedTextAt(text, from, before, u"<", u">", tag, attrs, content)) ++tags;
    benchmark::DoNotOptimize(tags);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ExtractTaggedTextAt)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// A colour text with N comma parts.
void BM_RGBStrToColor(benchmark::State& state) {
  const int64_t n = state.range(0);
  UString text = u"rgb(";
  for (int64_t i = 0; i < n; ++i) text += u"12,";
  text += u"34)";
  for (auto _ : state) benchmark::DoNotOptimize(RGBStrToColor(text));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RGBStrToColor)->Arg(10000)->Arg(100000)->Arg(1000000);

}  // namespace
