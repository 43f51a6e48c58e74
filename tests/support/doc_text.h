// The text of a paragraph list as independent text extractors give it, for comparing a reader's
// result with theirs: paragraphs and table cells each on a line, tabs as tabs, line breaks as
// line ends; and the white-space normalisation the comparison uses.
#pragma once

#include <string>

#include "base/ustring.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn::testing_support {

inline void AppendListText(const TQuarnLogParas* AParas, std::u16string& AOut) {
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    const TQuarnLogParaItem* it = AParas->Items(i);
    if (it->Type_() == alptTable) {
      for (const TQuarnTableRow* row : *it->AsTable()->Rows())
        for (const TQuarnTableCell* cell : *row) AppendListText(cell->Paras(), AOut);
      continue;
    }
    const TQuarnLogPara* p = it->AsPara();
    for (int32_t r = 0; r < p->Count(); ++r) {
      const TQuarnCharRun* run = p->GetItems(r);
      if (run->Type_() == acrtTab)
        AOut += u'\t';
      else if (run->Type_() == acrtBreak)
        AOut += u'\n';
      else
        AOut += run->GetText();
    }
    AOut += u'\n';
  }
}

inline std::string ListText(const TQuarnLogParas* AParas) {
  std::u16string s;
  AppendListText(AParas, s);
  return Utf16ToUtf8(s);
}

// Runs of white space (table bars of text-mode table drawings included) become one space; none
// at either end.
inline std::string NormalizeSpace(const std::string& AText) {
  std::string out;
  bool space = false;
  for (char c : AText) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '|') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace quarn::testing_support
