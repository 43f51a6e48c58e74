// Pasting and undoing on documents of 600, 6,000 and 60,000 paragraphs: plain text of 1,000 to
// 100,000 paragraphs pasted into the middle (linear in what is pasted and where), select all +
// bold + undo (records per run, recording and replay linear) and 10,000 typed characters undone
// one by one (each record O(1)). Reports paragraphs or records per second and the heap bytes a
// record holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "editor/log_editor.h"
#include "editor/undo.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/platform/platform_classes.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "support/editor_doc.h"

namespace {

using namespace quarn;

std::unique_ptr<TQuarnLogDocEditor> MakeDoc(TQuarnErrorManager& AErrors, int64_t AParas) {
  return quarn_bench::MakeEditorDoc(AErrors, AParas);
}

// The records a timed stretch adds and the heap bytes they hold each (read untimed).
class TRecordMeter {
 public:
  void Start(const TQuarnUndo& AUndo) {
    FHeap = mallinfo2().uordblks;
    FBefore = AUndo.UndoData().Count();
  }
  void Stop(const TQuarnUndo& AUndo) {
    Records = AUndo.UndoData().Count() - FBefore;
    Bytes =
        Records > 0 ? static_cast<double>(mallinfo2().uordblks - FHeap) / static_cast<double>(Records) : 0;
  }
  void Report(benchmark::State& state) const {
    state.counters["records"] = static_cast<double>(Records);
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(Records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/record"] = Bytes;
  }
  int64_t Records = 0;
  double Bytes = 0;

 private:
  size_t FHeap = 0;
  int32_t FBefore = 0;
};

// An enabled list whose replays act on ADoc, its first group closed; with AHook it also records
// the document's caret moves, deletions and insertions as the editor does.
std::unique_ptr<TQuarnUndo> MakeUndo(TQuarnLogDocEditor& ADoc, bool AHook) {
  auto undo = std::make_unique<TQuarnUndo>();
  undo->SetEnabled(true);
  if (AHook)
    undo->HookDocument(&ADoc);
  else
    undo->Add(&ADoc);
  undo->EndUndo();
  return undo;
}

// Text of N lines on the clipboard (untimed by the callers).
void PutLines(int64_t ALines) {
  std::u16string text;
  text.reserve(static_cast<size_t>(ALines) * 46);
  for (int64_t i = 0; i < ALines; ++i) text += u"Pasted line of plain text, number unknown.\r\n";
  G_QuarnClipboard->OpenWrite();
  G_QuarnClipboard->SetAsText(text);
  G_QuarnClipboard->Close();
}

// Arguments: document paragraphs, pasted paragraphs.
void BM_PastePlainText(benchmark::State& state) {
  TQuarnErrorManager errors;
  PutLines(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    // The heap freed by the previous iteration is consolidated here, untimed: glibc does it
    // in the next allocations otherwise, which would charge the paste with the last free.
    malloc_trim(0);
    state.ResumeTiming();
    doc->CmdClipboard(oqcClipboardPaste);
    state.PauseTiming();
    if (doc->Paras()->Count() != state.range(0) + state.range(1))
      state.SkipWithError("wrong paragraph count");
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["paras/s"] =
      benchmark::Counter(static_cast<double>(state.range(1)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PastePlainText)
    ->Args({600, 1000})
    ->Args({6000, 10000})
    ->Args({60000, 100000})
    ->Args({6000, 1000000})
    ->Unit(benchmark::kMillisecond);

// Select all, record the format undo data, bold, then undo it: one record per run.
void BM_SelectAllBoldUndo(benchmark::State& state) {
  TQuarnErrorManager errors;
  TRecordMeter meter;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    auto undo = MakeUndo(*doc, false);
    doc->CmdSelect(oqcSelectAll);
    meter.Start(*undo);
    state.ResumeTiming();
    undo->RecordFormat(doc.get(), oqcFormatBold);
    undo->EndUndo();
    state.PauseTiming();
    meter.Stop(*undo);
    state.ResumeTiming();
    doc->CmdFormat(oqcFormatBold);
    undo->Undo();
    state.PauseTiming();
    if (undo->PeekGroup() != 0) state.SkipWithError("undo left records of the bold");
    undo.reset();
    doc.reset();
    state.ResumeTiming();
  }
  meter.Report(state);
}
BENCHMARK(BM_SelectAllBoldUndo)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

constexpr int kTyped = 10000;

// 10,000 characters typed one command each, then one undo per command.
void BM_TypeThenUndoEach(benchmark::State& state) {
  TQuarnErrorManager errors;
  TRecordMeter meter;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    auto undo = MakeUndo(*doc, true);
    meter.Start(*undo);
    const UString x = u"x";
    state.ResumeTiming();
    for (int i = 0; i < kTyped; ++i) {
      doc->InsertTextUI(x, true);
      undo->EndUndo();
    }
    state.PauseTiming();
    meter.Stop(*undo);
    state.ResumeTiming();
    for (int i = 0; i < kTyped; ++i) undo->Undo();
    state.PauseTiming();
    if (doc->CaretPos()->Para()->GetPlainText() != u"The quick brown fox jumps over the lazy dog.")
      state.SkipWithError("undo did not restore the paragraph");
    TQuarnUndo::UnhookDocument(doc.get());
    undo.reset();
    doc.reset();
    state.ResumeTiming();
  }
  meter.Report(state);
}
BENCHMARK(BM_TypeThenUndoEach)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
