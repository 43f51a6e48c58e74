// Arbitrary bytes as the markup of a small report template built in code: the bytes are cut at
// 0x00 into the lines of a band comment, the instructions of the band's fields, and the lines of
// a picture or barcode box (inline) and of a text-box band (anchored), each cut at '\n'. The
// template is analysed and, when the analysis reports no error, one record of every band is
// copied, then the whole report is generated over the records (its size capped, not laid out).
// Exceptions are refusals; crashes, hangs and leaks are findings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/ustring.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "report/data/mem_data_set.h"
#include "report/report.h"
#include "startup/startup.h"

using namespace quarn;

namespace {

std::vector<UString> Segments(const uint8_t* AData, size_t ASize) {
  std::vector<UString> parts(1);
  std::string cur;
  for (size_t i = 0; i < ASize; ++i) {
    if (AData[i] == 0 && parts.size() < 4) {
      parts.back() = U(cur);
      parts.emplace_back();
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(AData[i]));
    }
  }
  parts.back() = U(cur);
  while (parts.size() < 4) parts.emplace_back();
  return parts;
}

std::vector<UString> Lines(const UString& AText) {
  std::vector<UString> out;
  size_t start = 0;
  for (size_t i = 0; i <= AText.size(); ++i)
    if (i == AText.size() || AText[i] == u'\n') {
      out.push_back(AText.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

void FillBox(TQuarnGraphicShape* AShape, const std::vector<UString>& ALines) {
  AShape->SetWidth(80);
  AShape->SetHeight(40);
  TQuarnLogDocument* box = GetTextboxEditor(AShape);
  TQuarnLogParas* ps = box->Paras();
  for (size_t i = 0; i < ALines.size() && i < 64; ++i) {
    TQuarnLogPara* p = (i == 0 && ps->Count() > 0) ? ps->Items(0)->AsPara() : ps->AppendPara();
    p->AppendPlainText(ALines[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const bool started = (QuarnInitialize(), true);
  (void)started;
  if (ASize > 64 * 1024) return 0;
  const std::vector<UString> parts = Segments(AData, ASize);

  TQuarnMemDataSet orders(u"Orders");
  orders.FieldDefs().Add(u"Name", ftString, 40);
  orders.FieldDefs().Add(u"Amount", ftFloat);
  orders.FieldDefs().Add(u"Pic", ftBlob);
  orders.CreateDataSet();
  orders.AppendRecord({TQuarnValue::Text(u"a\r\nb"), TQuarnValue::Float(2.5), TQuarnValue::Bytes("BM12")});
  orders.AppendRecord({TQuarnValue::Text(u"DE"), TQuarnValue::Float(-1), TQuarnValue::Null()});
  orders.AppendRecord({TQuarnValue::Text(u"DE"), TQuarnValue::Float(1e300), TQuarnValue::Null()});
  orders.First();

  TQuarnReport report;
  report.SetDataSet(&orders);
  TQuarnLogDocEditor* doc = report.Template();
  try {
    TQuarnLogPara* p = doc->Paras()->AppendPara();
    UString comment = u"-band\n" + parts[0];
    TQuarnComment* c = p->AppendComment(u"f", comment);
    for (const UString& instr : Lines(parts[1])) {
      if (instr.empty()) continue;
      p->AppendField(u"x", u" MERGEFIELD " + instr);
      p->Runs()->Add(static_cast<const TQuarnCHPX*>(nullptr))->SetText(u" ");
    }
    FillBox(p->AppendTextBox(), Lines(parts[2]));
    TQuarnGraphicShape* band = p->AddTextBox();
    FillBox(band, Lines(parts[3]));
    band->SetTitle(u"-Band");
    band->SetDescription(parts[3]);
    p->EndComment(c);
    doc->Comments()->Add(c);
    report.CreateTemplate();
    if (report.Errors()->ErrorCount() == 0)
      for (int32_t i = 0; i < report.Bands().Count(); ++i) {
        TQuarnReportBand* b = report.Bands().Items(i);
        if (!b->Paras()) b->SetParas(report.Doc()->Paras());
        report.CopyBandRecord(b, true);
        report.ResetUsedAggregates();
      }
    report.DoPostProcess();
  } catch (const Exception&) {}
  if (report.Errors()->ErrorCount() != 0) return 0;
  try {
    report.SetMaxParagraphs(20000);
    report.SetPaginateResult(false);
    orders.First();
    report.CreateReport();
  } catch (const Exception&) {}
  return 0;
}
