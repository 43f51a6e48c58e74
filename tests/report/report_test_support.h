// Templates built in code for the report tests: paragraphs, band comments over them, fields and
// text boxes, and an in-memory data set the bands read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/string_list.h"
#include "base/ustring.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/graphics/graphics.h"
#include "model/fields/fields.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "report/data/mem_data_set.h"
#include "report/report.h"
#include "support/ustring_printer.h"

namespace quarn::reporttest {

inline UString Lines(std::initializer_list<const char16_t*> ALines) {
  UString s;
  for (const char16_t* l : ALines) {
    if (!s.empty()) s += u"\n";
    s += l;
  }
  return s;
}

// A report whose template is built paragraph by paragraph.
struct Builder {
  TQuarnReport Report;
  TQuarnLogDocEditor* Doc() { return Report.Template(); }

  TQuarnLogPara* Para(const UString& AText = UString()) {
    TQuarnLogPara* p = Doc()->Paras()->AppendPara();
    if (!AText.empty()) p->AppendPlainText(AText);
    return p;
  }
  // A band comment starting at the end of AFirst's runs so far and ending at the end of ALast.
  TQuarnComment* Band(TQuarnLogPara* AFirst, TQuarnLogPara* ALast, const UString& ALines) {
    TQuarnComment* c = AFirst->AppendComment(u"t", ALines);
    ALast->EndComment(c);
    Doc()->Comments()->Add(c);
    return c;
  }
  // A band comment over one paragraph holding the given texts and merge fields ("{Name \* x: y}").
  TQuarnLogPara* BandPara(const UString& ALines, const std::vector<UString>& AContent) {
    TQuarnLogPara* p = Para();
    TQuarnComment* c = p->AppendComment(u"t", ALines);
    Content(p, AContent);
    p->EndComment(c);
    Doc()->Comments()->Add(c);
    return p;
  }
  static void Content(TQuarnLogPara* APara, const std::vector<UString>& AContent) {
    for (const UString& s : AContent) {
      if (s.size() >= 2 && s.front() == u'{' && s.back() == u'}')
        APara->AppendField(u"\u00ABfield\u00BB", u" MERGEFIELD " + s.substr(1, s.size() - 2));
      else
        // A run of its own: appending would extend a field's run before it.
        APara->Runs()->Add(static_cast<const TQuarnCHPX*>(nullptr))->SetText(s);
    }
  }

  // A text box in APara (inline, or anchored to the paragraph) whose paragraphs are ALines.
  TQuarnGraphicShape* Box(TQuarnLogPara* APara, bool AInline, const std::vector<UString>& ALines) {
    TQuarnGraphicShape* shape = AInline ? APara->AppendTextBox() : APara->AddTextBox();
    shape->SetWidth(120);
    shape->SetHeight(60);
    TQuarnLogDocument* box = GetTextboxEditor(shape);
    TQuarnLogParas* ps = box->Paras();
    for (size_t i = 0; i < ALines.size(); ++i) {
      TQuarnLogPara* p = (i == 0 && ps->Count() > 0) ? ps->Items(0)->AsPara() : ps->AppendPara();
      p->AppendPlainText(ALines[i]);
    }
    return shape;
  }

  TQuarnErrorManager& Errors() { return *Report.Errors(); }
  // The recorded texts with their numbers, "3504: text" each.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    const TStringList& t = Errors().Text();
    for (int32_t i = 0; i < t.Count(); ++i) out.push_back(std::to_string(t.Tag(i)) + ": " + S(t[i]));
    return out;
  }
  // The output paragraphs' plain texts.
  std::vector<std::string> Output() {
    std::vector<std::string> out;
    TQuarnLogParas* ps = Report.Doc()->Paras();
    for (int32_t i = 0; i < ps->Count(); ++i) {
      TQuarnLogParaItem* it = ps->Items(i);
      // A table has no plain text of its own; a paragraph's page or column break reads as CR LF.
      UString text = it->Type_() == alptTable ? UString(u"[table]") : it->GetPlainText();
      while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
      out.push_back(S(text));
    }
    return out;
  }
  TQuarnReportBand* BandAt(int32_t AIndex) { return Report.Bands().Items(AIndex); }
};

}  // namespace quarn::reporttest
