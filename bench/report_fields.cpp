// Report templates: the analysis of generated templates of 100, 1,000 and 10,000 bands with ten
// fields each (it must stay linear: hashed band names and field look-ups), and one record of a
// band with twenty fields copied into the result (database fields, masked formulas, aggregate
// reads and a picture from a blob), in fields per second with the heap allocations per field.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "allocation_count.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/image/codecs.h"
#include "report/data/mem_data_set.h"
#include "report/report.h"

using namespace quarn;

namespace {

// Times two stages of a report, the analysis of a template and the copying of one band's record
// into the result, over an in-memory data set with a single record. Templates are built in code: a
// band is a paragraph whose comment carries the band's settings and encloses its merge fields.
// CreateTemplate must run after the last band is added and before a band is looked up or copied.
// Both benchmarks report an error if the analysis finds faults in the template, so that a broken
// one is not mistaken for a fast one.
struct Data {
  TQuarnMemDataSet Orders{u"Orders"};
  Data() {
    Orders.FieldDefs().Add(u"Name", ftString, 40);
    Orders.FieldDefs().Add(u"Amount", ftFloat);
    Orders.FieldDefs().Add(u"Qty", ftInteger);
    Orders.FieldDefs().Add(u"Pic", ftBlob);
    Orders.CreateDataSet();
    std::string png, error;
    // The blob holds a really encoded 16 x 16 PNG, so the picture field has an image to work on.
    os::EncodeImage(os::ifPNG, os::TPixelBuffer(16, 16), png, error);
    // With these values =Amount*Qty is 12.5 * 3 = 37.5, and the condition Qty>2 is true.
    Orders.AppendRecord(
        {TQuarnValue::Text(u"Ada"), TQuarnValue::Float(12.5), TQuarnValue::Int(3), TQuarnValue::Bytes(png)});
    Orders.First();
  }
};

// Each field is followed by a run holding one space, which keeps neighbouring fields apart. The
// cast gives the null property list a type for the call to Add.
void Field(TQuarnLogPara* APara, const UString& AInstr) {
  APara->AppendField(u"x", u" MERGEFIELD " + AInstr);
  APara->Runs()->Add(static_cast<const TQuarnCHPX*>(nullptr))->SetText(u" ");
}

// The order matters: the comment is opened first, the fields are appended inside it, and only then
// is it closed and added to the template's comments. ALines holds the settings, one "key: value"
// per line after "-band".
void AddBand(TQuarnReport& AReport, const UString& ALines, const std::vector<UString>& AFields) {
  TQuarnLogPara* p = AReport.Template()->Paras()->AppendPara();
  TQuarnComment* c = p->AppendComment(u"b", ALines);
  for (const UString& f : AFields) Field(p, f);
  p->EndComment(c);
  AReport.Template()->Comments()->Add(c);
}

void BM_AnalyseTemplate(benchmark::State& state) {
  const int32_t bands = static_cast<int32_t>(state.range(0));
  Data d;
  // Ten different kinds of instruction, among them plain and qualified names, expressions, an
  // aggregate and modifiers after \*, so that the analysis does not repeat one cheap case.
  const std::vector<UString> fields{u"Name",
                                    u"Orders.Amount \\* mask: 0.00",
                                    u"Qty",
                                    u"=Amount*Qty",
                                    u"=Name&\"!\" \\* bold: Qty>2",
                                    u"#1",
                                    u"Orders.Name|sum",
                                    u"=line()",
                                    u"=rgb(1,2,3)",
                                    u"Amount \\* hyperlink: #0"};
  for (auto _ : state) {
    // Each iteration needs a fresh, unanalysed report; building and freeing it stay outside the
    // timing.
    state.PauseTiming();
    auto report = std::make_unique<TQuarnReport>();
    report->SetDataSet(&d.Orders);
    for (int32_t i = 0; i < bands; ++i)
      AddBand(*report, u"-band\nname: Band" + IntToStr(i) + u"\ndataset: Orders\nmaxrows: 5\ncolors: (1,2,3)",
              fields);
    state.ResumeTiming();
    report->CreateTemplate();
    benchmark::DoNotOptimize(report->Bands().Count());
    state.PauseTiming();
    if (report->Errors()->ErrorCount() != 0) state.SkipWithError("the template has errors");
    report.reset();
    state.ResumeTiming();
  }
  state.counters["bands"] = bands;
  state.counters["bands/s"] =
      benchmark::Counter(static_cast<double>(bands) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyseTemplate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Arg: bands of ten fields elsewhere in the template; the per-field cost must not depend on them.
void BM_CopyRecord(benchmark::State& state) {
  Data d;
  TQuarnReport report;
  report.SetDataSet(&d.Orders);
  // 1000 bands here add 10,000 fields to the template that the measured copy does not use.
  for (int64_t i = 0; i < state.range(0); ++i)
    AddBand(report, u"-band\nname: Other" + IntToStr(i) + u"\ndataset: Orders",
            std::vector<UString>(10, u"Amount \\* mask: 0.00"));
  // The aggregates of the measured band refer to this one by its name, Lines.
  AddBand(report, u"-band\nname: Lines\ndataset: Orders", {u"Amount"});
  std::vector<UString> fields;
  // The groups add up to twenty fields: 8 from the data set, 4 formulas, 4 aggregates and 4
  // others.
  for (int32_t i = 0; i < 8; ++i) fields.push_back(i % 2 ? u"Name" : u"Amount \\* mask: #,##0.00");
  for (int32_t i = 0; i < 4; ++i) fields.push_back(u"=Amount*Qty+" + IntToStr(i) + u" \\* mask: 0.0");
  for (const char16_t* agg : {u"sum", u"count", u"max", u"average"})
    fields.push_back(UString(u"=Lines.Amount|") + agg + u" \\* mask: 0.##");
  fields.push_back(u"Pic");
  fields.push_back(u"Qty");
  fields.push_back(u"=Name&\" \"&Qty");
  fields.push_back(u"#1");
  AddBand(report, u"-band\nname: Record\ndataset: Orders", fields);
  report.CreateTemplate();
  if (report.Errors()->ErrorCount() != 0) {
    state.SkipWithError("the template has errors");
    return;
  }
  TQuarnReportBand* lines = report.Bands().Find(u"Lines", false);
  TQuarnReportBand* band = report.Bands().Find(u"Record", false);
  // Copied once before the loop, so that the aggregates over Lines.Amount have a record behind
  // them.
  report.CopyBandRecord(lines);
  int64_t allocations = 0, copies = 0;
  for (auto _ : state) {
    const int64_t before = quarn_bench::AllocationCount();
    report.CopyBandRecord(band);
    // Part of the measured work: its time and its allocations count towards the copy.
    report.ResetUsedAggregates();
    allocations += quarn_bench::AllocationCount() - before;
    // Empties the result every 256 copies, or 5,120 fields, to bound its growth. The clearing is
    // neither timed nor included in the allocation count.
    if (++copies % 256 == 0) {
      state.PauseTiming();
      report.Doc()->Paras()->Clear();
      state.ResumeTiming();
    }
  }
  const double n = static_cast<double>(band->Count());
  state.counters["fields/s"] = benchmark::Counter(n * state.iterations(), benchmark::Counter::kIsRate);
  // For example, 10,240 allocations in 256 copies of 20 fields give 2 per field. The test avoids
  // dividing by zero when the loop did not run.
  state.counters["allocs/field"] = copies ? allocations / (n * copies) : 0;
}
BENCHMARK(BM_CopyRecord)->Arg(0)->Arg(1000);

}  // namespace
