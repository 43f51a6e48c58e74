// Marking the misspelled words of a whole document (600, 6,000 and 60,000 paragraphs of the
// editing benchmarks' sentence, every fifth with three misspelled words) with Debian's en_US
// dictionary, beside the hunspell tool listing the misspelled words of the same text (`-l`).
// Both include loading the dictionary. The tool's figure is the wall time of its process.
//
// Marking changes the document, so every iteration checks a fresh one built with the timer
// paused.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "editor/spell_check.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "support/editor_doc.h"

namespace {

using namespace quarn;

constexpr char DictFolder[] = "/usr/share/hunspell";
constexpr char16_t Misspelled[] = u" Teh quikc frog jumpd.";

bool HaveDictionary() { return access("/usr/share/hunspell/en_US.dic", R_OK) == 0; }

std::unique_ptr<TQuarnLogDocEditor> MakeDoc(TQuarnErrorManager& AErrors, int64_t AParas) {
  auto doc = quarn_bench::MakeEditorDoc(AErrors, AParas);
  TQuarnLogParas* paras = doc->Paras();
  for (int32_t i = 0; i < paras->Count(); i += 5) paras->GetParas(i)->AppendPlainText(Misspelled);
  return doc;
}

void MarkDocument(benchmark::State& state) {
  if (!HaveDictionary()) {
    state.SkipWithError("Debian's en_US dictionary (hunspell-en-us) is not installed");
    return;
  }
  TQuarnErrorManager errors;
  int64_t errorsFound = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    state.ResumeTiming();
    TQuarnSpellChecker checker{UString()};
    checker.Dictionaries().AddAll(U(DictFolder));
    if (!checker.BeginCheck(u"en_US")) {
      state.SkipWithError("the Hunspell library or dictionary cannot be loaded");
      return;
    }
    checker.Check(doc->Paras());
    errorsFound = checker.ErrorCount();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["misspelled"] = static_cast<double>(errorsFound);
  state.counters["paras/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

// The same text, one paragraph a line, through `hunspell -l`.
void HunspellTool(benchmark::State& state) {
  if (!HaveDictionary() || system("command -v hunspell >/dev/null 2>&1") != 0) {
    state.SkipWithError("the hunspell tool or Debian's en_US dictionary is not installed");
    return;
  }
  TQuarnErrorManager errors;
  std::string text;
  {
    auto doc = MakeDoc(errors, state.range(0));
    TQuarnLogParas* paras = doc->Paras();
    for (int32_t i = 0; i < paras->Count(); ++i) text += S(paras->GetParas(i)->GetPlainText()) + "\n";
  }
  char input[] = "/tmp/quarn_bench_spell_XXXXXX";
  int fd = mkstemp(input);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  std::ofstream(input, std::ios::binary) << text;
  const std::string cmd =
      "hunspell -i utf-8 -l -d " + std::string(DictFolder) + "/en_US < " + input + " | wc -l > /dev/null";
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = system(cmd.c_str());
    auto t1 = std::chrono::steady_clock::now();
    if (rc != 0) {
      state.SkipWithError("hunspell failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  unlink(input);
  state.counters["paras/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK(MarkDocument)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HunspellTool)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
