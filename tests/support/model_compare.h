// A canonical text of an editable document for comparing two models: texts, run and paragraph
// properties, styles, lists, sections, headers, footers, notes, comments, bookmarks, fields,
// hyperlinks, revisions, tables and merges, one line per item. Two documents compare equal when
// their texts are equal; a difference shows as the first differing line. Header-only, so suites
// that do not use it pull in nothing of the model.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include "base/ustring.h"
#include "editor/log_editor.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn::testing_support {

// What a comparison leaves out, each a documented loss of a conversion.
struct ModelCompareOptions {
  // Comment dates are not written.
  bool CommentDates = false;
  // A cell that ends with a nested table gains an empty paragraph (a cell ends with one).
  bool TrailingCellParagraph = true;
};

class ModelDump {
 public:
  explicit ModelDump(const ModelCompareOptions& AOptions = {}) : FOptions(AOptions) {}

  std::string Of(TQuarnLogDocEditor& ADoc) {
    FOut.str("");
    if (TQuarnStyles* styles = ADoc.Styles())
      for (int32_t i = 0; i < styles->Count(); ++i) Style(styles->GetStyle(i));
    if (TQuarnNumberings* lists = ADoc.Numberings())
      for (TQuarnNumberingsList* list : *lists) {
        Line("list " + std::to_string(list->Count()));
        for (int32_t i = 0; i < list->Count(); ++i) {
          TQuarnNumbering* n = list->Items(i);
          Line("  level " + std::to_string(n->Level()) + " style " + std::to_string(n->Style()) + " ex " +
               std::to_string(n->StyleEx()) + " text " + U8(n->Text()) + " start " +
               std::to_string(n->StartVal()) + " align " + std::to_string(n->Align()) + " digits " +
               std::to_string(n->DigitWidth()));
        }
      }
    if (TQuarnSEP* sep = ADoc.SEP()) Section(sep);
    for (bool header : {true, false})
      if (TQuarnHeadersFooters* hf = header ? ADoc.Headers() : ADoc.Footers()) {
        const char* kind = header ? "header" : "footer";
        const std::pair<const char*, TQuarnLogDocEditor*> subs[] = {
            {"even", hf->Even()}, {"default", hf->Default_()}, {"first", hf->First()}};
        for (const auto& [name, sub] : subs)
          if (sub) {
            Line(std::string(kind) + " " + name);
            Paras(sub->Paras(), 1);
          }
      }
    for (bool end : {false, true}) {
      TQuarnFootnotesList* list = end ? ADoc.EndnotesList() : ADoc.FootnotesList();
      TQuarnLogDocEditor* notes = end ? ADoc.Endnotes() : ADoc.Footnotes();
      if (!list || !notes) continue;
      for (int32_t i = 0; i < list->Count(); ++i) {
        TQuarnFootnoteItem* item = list->GetItems(i);
        Line(std::string(end ? "endnote " : "footnote ") + std::to_string(i + 1));
        if (item->StartPara() && item->EndPara())
          for (int32_t p = item->StartPara()->Index(); p <= item->EndPara()->Index(); ++p)
            Item(notes->Paras()->Items(p), 1);
      }
    }
    Line("body");
    Paras(ADoc.Paras(), 1);
    return FOut.str();
  }

 private:
  static std::string U8(const UString& AText) { return Utf16ToUtf8(AText); }
  void Line(const std::string& AText, int ADepth = 0) {
    FOut << std::string(ADepth * 2, ' ') << AText << '\n';
  }
  static std::string Props(const TQuarnPropList* AList) {
    if (!AList || AList->Count() == 0) return "";
    std::string s = U8(AList->GetAsText());
    for (char& c : s)
      if (c == '\n' || c == '\r') c = ';';
    return " {" + s + "}";
  }

  void Style(TQuarnStyle* AStyle) {
    std::string s = "style " + U8(AStyle->Id()) + " '" + U8(AStyle->Name()) + "' type " +
                    std::to_string(AStyle->Type_()) +
                    (AStyle->BasedOn() ? " based " + U8(AStyle->BasedOn()->Id()) : std::string());
    s += Props(AStyle->StyleCHPX()) + Props(AStyle->StylePAPX()) + Props(AStyle->StyleTAPX());
    Line(s);
  }

  // Lengths in twentieths of a point: what a file states (a length read back from a file is
  // the twips value, so finer model values compare by the unit files carry).
  static long Tw(double APoints) { return std::lround(APoints * 20); }
  void Section(TQuarnSEP* ASEP) {
    std::ostringstream s;
    s << "section type " << int(ASEP->Type_()) << " page " << Tw(ASEP->GetPageWidth()) << "x"
      << Tw(ASEP->GetPageHeight()) << " landscape " << ASEP->GetLandscape() << " margins "
      << Tw(ASEP->GetMargLeft()) << "," << Tw(ASEP->GetMargTop()) << "," << Tw(ASEP->GetMargRight()) << ","
      << Tw(ASEP->GetMargBottom()) << " header " << Tw(ASEP->GetMargHeader()) << " footer "
      << Tw(ASEP->GetMargFooter()) << " title " << ASEP->TitlePg() << " cols "
      << (ASEP->Cols() ? ASEP->Cols()->Count() : 0);
    Line(s.str());
  }

  void Paras(TQuarnLogParas* AParas, int ADepth) {
    for (int32_t i = 0; i < AParas->Count(); ++i) {
      TQuarnLogParaItem* item = AParas->Items(i);
      // The empty paragraph a writer adds after a cell's closing table is not content.
      if (FOptions.TrailingCellParagraph && ADepth > 1 && i == AParas->Count() - 1 && i > 0 &&
          item->Type_() == alptPara && AParas->Items(i - 1)->Type_() == alptTable &&
          item->AsPara()->Count() <= 1 && item->GetPlainText().empty())
        continue;
      Item(item, ADepth);
    }
  }

  void Item(TQuarnLogParaItem* AItem, int ADepth) {
    if (AItem->Type_() == alptTable) {
      Table(AItem->AsTable(), ADepth);
      return;
    }
    TQuarnLogPara* p = AItem->AsPara();
    Line("para" + Props(p->OwnPAPX()) + (p->SEP() ? " section-break" : ""), ADepth);
    if (p->SEP()) Section(p->SEP());
    for (int32_t i = 0; i < p->Count(); ++i) Run(p->GetItems(i), ADepth + 1);
  }

  void Run(TQuarnCharRun* ARun, int ADepth) {
    std::string s =
        "run " + std::to_string(ARun->Type_()) + " '" + U8(ARun->GetText()) + "'" + Props(ARun->CHPX());
    if (TQuarnRevisionData* rev = ARun->Revision())
      s += " revision " + std::to_string(rev->RevType()) + " by " + U8(rev->Author());
    switch (ARun->Type_()) {
      case acrtHyperlink:
        if (TQuarnHyperlink* h = static_cast<TQuarnCharRunHyperlink*>(ARun)->Hyperlink())
          s += " link " + std::to_string(h->Type_()) + " " + U8(h->Address());
        break;
      case acrtSimpleField:
        if (TQuarnSimpleField* f = static_cast<TQuarnCharRunSimpleField*>(ARun)->SimpField())
          s += " field '" + U8(f->InstrText()) + "'";
        break;
      case acrtBreak:
        s += " break " + std::to_string(static_cast<TQuarnCharRunBreak*>(ARun)->BreakType());
        break;
      case acrtLinked: {
        auto* l = static_cast<TQuarnCharRunLinked*>(ARun);
        s += " linked " + std::to_string(l->LinkedType()) + " pos " + std::to_string(l->Position());
        TQuarnCharRunLinked* first = l->GetFirst();
        if (l->LinkedType() == acrltBookmark && first->AsBookmark())
          s += " bookmark " + U8(first->AsBookmark()->Name());
        if (l->LinkedType() == acrltComment && first->AsComment()) {
          TQuarnComment* c = first->AsComment();
          s += " comment by " + U8(c->Author()) + " '" + U8(c->Initials()) + "'";
          if (l == first)
            for (const UString& line : c->Text()) s += " | " + U8(line);
        }
        if (l->LinkedType() == acrltComplexField && first->AsComplex())
          s += " complex '" + U8(first->AsComplex()->InstrText()) + "' kind " +
               std::to_string(first->AsComplex()->Type_());
        break;
      }
      default:
        break;
    }
    Line(s, ADepth);
  }

  void Table(TQuarnTable* ATable, int ADepth) {
    Line("table" + Props(ATable->TAPX()), ADepth);
    for (int32_t r = 0; r < ATable->Count(); ++r) {
      TQuarnTableRow* row = ATable->GetRows(r);
      std::string line = "row height " + std::to_string(row->AHeight());
      // Room left empty beside the cells, shown only where there is some.
      if (row->GridBefore() > 0 || row->WidthBefore() > 0)
        line += " before " + std::to_string(row->GridBefore()) + " " + std::to_string(row->WidthBefore());
      if (row->WidthAfter() > 0) line += " after " + std::to_string(row->WidthAfter());
      Line(line, ADepth + 1);
      for (int32_t c = 0; c < row->Count(); ++c) {
        TQuarnTableCell* cell = row->Items(c);
        Line("cell span " + std::to_string(cell->GridSpan()) + " merged " +
                 std::to_string(cell->GetMerged()) + std::to_string(cell->GetMergedRoot()) + " valign " +
                 std::to_string(cell->AlignVert()),
             ADepth + 2);
        Paras(cell->Paras(), ADepth + 3);
      }
    }
  }

  ModelCompareOptions FOptions;
  std::ostringstream FOut;
};

}  // namespace quarn::testing_support
