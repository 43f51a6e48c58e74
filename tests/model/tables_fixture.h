// A small document holding one table between two paragraphs, for the table and position
// tests: cells hold the texts "r<row>c<col>", nested tables "n<row><col>".
#pragma once
#include "runs_fixture.h"

namespace quarn::testing_support {

// A table of ACols x ARows cells holding the texts "r<row>c<col>", after a paragraph "before"
// and followed by a paragraph "after".
struct TableDoc : TestDoc {
  TQuarnTable* T = nullptr;
  TableDoc(int32_t ACols, int32_t ARows, bool ABefore = true, bool AAfter = true) {
    if (ABefore) Para(u"before");
    T = Paras->AddTable(ACols, ARows);
    for (int32_t r = 0; r < ARows; ++r)
      for (int32_t c = 0; c < ACols; ++c) Text(c, r, u"r" + IntToUStr(r) + u"c" + IntToUStr(c));
    if (AAfter) Para(u"after");
  }
  static UString IntToUStr(int32_t v) { return UString(1, char16_t(u'0' + v)); }
  TQuarnTableCell* Cell(int32_t c, int32_t r) const { return T->GetRows(r)->Items(c); }
  void Text(int32_t c, int32_t r, const UString& s) {
    TQuarnLogPara* p = Cell(c, r)->Paras()->GetParas(0);
    p->Runs()->Clear();
    p->Runs()->Add()->SetRawText(s);
  }
  // The texts of a cell's paragraphs joined by '/'.
  static UString CellText(const TQuarnTableCell* ACell) {
    UString s;
    for (int32_t i = 0; i < ACell->Paras()->Count(); ++i) {
      if (i) s += u'/';
      TQuarnLogParaItem* it = ACell->Paras()->Items(i);
      s += it->Type_() == alptPara ? it->AsPara()->GetText() : UString(u"<table>");
    }
    return s;
  }
  // A table of ACols x ARows nested at the end of a cell's list, its cells holding "n<row><col>".
  static TQuarnTable* Nest(TQuarnTableCell* ACell, int32_t ACols, int32_t ARows) {
    TQuarnTable* t = ACell->Paras()->AddTable(ACols, ARows);
    for (int32_t r = 0; r < ARows; ++r)
      for (int32_t c = 0; c < ACols; ++c) {
        TQuarnLogPara* p = t->GetRows(r)->Items(c)->Paras()->GetParas(0);
        p->Runs()->Clear();
        p->Runs()->Add()->SetRawText(UString(u"n") + char16_t(u'0' + r) + char16_t(u'0' + c));
      }
    return t;
  }
};

}  // namespace quarn::testing_support
