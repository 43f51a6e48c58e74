// The editor controller's diagnostic dumps: the focus document's runs, paragraphs and rows, the
// main document's pages and sections, as lines of text.
#include <functional>
#include <vector>

#include "base/format.h"
#include "editor/editor.h"
#include "editor/mouse_responder.h"
#include "layout/phy_pages.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Walks the paragraphs and tables of a list in reading order, nested tables entered: a table,
// then per row the row, and per cell the cell followed by its paragraphs. ALevel counts the
// tables around an item. The walk keeps its own stack, so deep nesting costs no call stack.
struct TDumpWalk {
  // Each callback may be left empty: its items are then skipped without output, but the walk still
  // goes on into what they contain. AIndex is the item's place in its own list, so with a table at
  // 0 the paragraph after it gets 1, and the count starts again at 0 inside each cell.
  std::function<void(TQuarnLogPara*, int32_t AIndex, int32_t ALevel)> OnPara;
  std::function<void(TQuarnTable*, int32_t AIndex, int32_t ALevel)> OnTable;
  std::function<void(TQuarnTableRow*, int32_t AIndex, int32_t ALevel)> OnRow;
  std::function<void(TQuarnTableCell*, int32_t AIndex, int32_t ALevel)> OnCell;

  // The lists must keep their items while this runs, because pending tasks hold plain pointers to
  // them and the callbacks are called in the middle of the walk.
  void Run(TQuarnLogParas* AParas) const {
    // One step still to do. Row and Cell are tested first and Paras is used only when both are
    // null, so a task sets just one of the three.
    struct Task {
      TQuarnLogParas* Paras = nullptr;  // walk this list from Index on...
      TQuarnTableRow* Row = nullptr;    // ...or announce this row...
      TQuarnTableCell* Cell = nullptr;  // ...or this cell
      int32_t Index = 0;
      int32_t Level = 0;
    };
    std::vector<Task> stack{{AParas, nullptr, nullptr, 0, 0}};
    while (!stack.empty()) {
      // Taken by value, as the pop and the pushes below would leave a reference into the vector
      // dangling.
      const Task t = stack.back();
      stack.pop_back();
      if (t.Row) {
        if (OnRow) OnRow(t.Row, t.Index, t.Level);
        continue;
      }
      if (t.Cell) {
        if (OnCell) OnCell(t.Cell, t.Index, t.Level);
        continue;
      }
      // Ends a list that is used up, and also covers a null list, which counts as empty.
      if (!t.Paras || t.Index >= t.Paras->Count()) continue;
      // The rest of this list goes on the stack before the item is looked at. If the item is a
      // table, its rows and cells land above this task, so the paragraph after the table comes
      // only once the whole table is done.
      stack.push_back({t.Paras, nullptr, nullptr, t.Index + 1, t.Level});
      TQuarnLogParaItem* item = t.Paras->GetItems(t.Index);
      if (item->Type_() != alptTable) {
        if (OnPara) OnPara(item->AsPara(), t.Index, t.Level);
        continue;
      }
      TQuarnTable* table = item->AsTable();
      if (OnTable) OnTable(table, t.Index, t.Level);
      // Pushed last first, so that they come off the stack in reading order.
      for (int32_t r = table->Count() - 1; r >= 0; --r) {
        TQuarnTableRow* row = table->GetRows(r);
        for (int32_t c = row->Count() - 1; c >= 0; --c) {
          // The cell's content is pushed before the cell itself and so comes off after it. For one
          // row with two cells the order is row 0, cell 0, paragraphs of cell 0, cell 1,
          // paragraphs of cell 1. Only the content goes one level deeper; the cell keeps the
          // table's level.
          stack.push_back({row->GetCells(c)->Paras(), nullptr, nullptr, 0, t.Level + 1});
          stack.push_back({nullptr, nullptr, row->GetCells(c), c, t.Level});
        }
        // On top of all its cells, so the row is announced before them.
        stack.push_back({nullptr, row, nullptr, r, t.Level});
      }
    }
  }
};

// A shorter text comes back whole, and an empty one stays empty. Callers add the dots themselves,
// whether or not anything was cut off.
UString FirstChars(const UString& AText, size_t ACount) { return AText.substr(0, ACount); }

// The text a run shows in the run dump: its own text in quotes, or the tag of its kind.
UString RunTag(TQuarnCharRun* ARun) {
  // Every result starts with a blank, since the caller appends it directly to the EndPos number.
  switch (ARun->Type_()) {
    case acrtTab:
      return u" [Tab]";
    case acrtBreak:
      // The cast rests on the acrtBreak type just tested.
      switch (static_cast<TQuarnCharRunBreak*>(ARun)->BreakType()) {
        case acrbtLineBreak:
          return u" [Line break] \"" + ARun->GetText() + u"\"";
        case acrbtPageBreak:
          return u" [Page break] \"" + ARun->GetText() + u"\"";
        case acrbtColumn:
          return u" [Column] \"" + ARun->GetText() + u"\"";
        case acrbtSeparator:
          return u" [Separator] \"" + ARun->GetText() + u"\"";
        case acrbtContinuationSeparator:
          return u" [Continuation separator] \"" + ARun->GetText() + u"\"";
        // A break of another kind is shown like plain text, without a tag.
        default:
          return u" \"" + ARun->GetText() + u"\"";
      }
    case acrtGraphic:
    case acrtPicture:
      return u" [Graphic]";
    case acrtHyperlink:
      return u" [HLink] \"" + ARun->GetText() + u"\"";
    case acrtSimpleField:
      return u" [SField] \"" + ARun->GetText() + u"\"";
    case acrtLinked:
      return u" [Linked]";
    case acrtFootnote:
    case acrtFootnoteRef:
      return u" [Footnote # " + ARun->GetText() + u"]";
    default:
      return u" \"" + ARun->GetText() + u"\"";
  }
}

// Two blanks per step. ALevel must not be negative, as the conversion to size_t would turn it into
// a huge length.
UString Indent(int32_t ALevel) { return UString(size_t(ALevel) * 2, u' '); }

}  // namespace

void TQuarnEditor::DEBUG_DumpCharRuns(TStringList& ALines) const {
  TDumpWalk walk;
  walk.OnPara = [&](TQuarnLogPara* APara, int32_t AIndex, int32_t) {
    // A paragraph may have no PAPX; it then counts as not numbered.
    const bool numbered = APara->PAPX() && APara->PAPX()->GetNumbering();
    ALines.Add((numbered ? u"Para [Numbering] #" : u"Para #") + IntToStr(AIndex));
    for (int32_t i = 0; i < APara->Runs()->Count(); ++i) {
      TQuarnCharRun* run = APara->Runs()->GetItems(i);
      ALines.Add(Format(u"  CR #%d  StartPos=%d  EndPos=%d", i, run->StartPos(), run->EndPos()) +
                 RunTag(run));
    }
  };
  walk.OnTable = [&](TQuarnTable*, int32_t, int32_t) { ALines.Add(u"TABLE"); };
  walk.OnRow = [&](TQuarnTableRow*, int32_t AIndex, int32_t) { ALines.Add(Format(u"ROW #%d", AIndex)); };
  walk.OnCell = [&](TQuarnTableCell* ACell, int32_t AIndex, int32_t) {
    UString line = Format(u"CELL #%d", AIndex);
    // The three flags are tested independently, so one cell can carry several of the words.
    if (ACell->GetMergedRoot()) line += u" MergedRoot";
    if (ACell->GetMerged()) line += u" Merged";
    if (ACell->GetMergedLast()) line += u" MergedLast";
    ALines.Add(line);
  };
  walk.Run(FFocusDoc->Paras());
}

void TQuarnEditor::DEBUG_DumpParas(TStringList& ALines) const {
  TDumpWalk walk;
  // A table's rows, cells and paragraphs go one indentation step deeper each.
  walk.OnPara = [&](TQuarnLogPara* APara, int32_t AIndex, int32_t ALevel) {
    // Stays empty for a paragraph without section properties, so the line shows the bracket only
    // where a section is attached.
    UString sep;
    if (TQuarnSEP* s = APara->SEP())
      sep = u" [SEP, Cols=" + IntToStr(s->Cols() ? s->Cols()->Count() : 0) + u"] ";
    // A paragraph without a row list is reported with 0 rows.
    const int32_t rows = APara->Rows() ? APara->Rows()->Count() : 0;
    UString line = Format(u"%sPara# %d %s Rows: %d", Indent(ALevel * 3), AIndex, sep, rows);
    // The sample comes from the first run only, so a short first run gives a short sample even in
    // a long paragraph. A paragraph without runs gets none.
    if (APara->Runs()->Count() > 0)
      line += u" " + FirstChars(APara->Runs()->GetItems(0)->GetText(), 30) + u"...";
    ALines.Add(line);
  };
  walk.OnTable = [&](TQuarnTable*, int32_t AIndex, int32_t ALevel) {
    // Three steps per level leave room for row and cell in between: a table at level 0 starts at
    // column 0, its rows at 2 blanks, its cells at 4 and their paragraphs, at level 1, at 6. A
    // table nested there starts at 6 as well.
    ALines.Add(Format(u"%sTable# %d", Indent(ALevel * 3), AIndex));
  };
  walk.OnRow = [&](TQuarnTableRow*, int32_t AIndex, int32_t ALevel) {
    ALines.Add(Format(u"%sRow# %d", Indent(ALevel * 3 + 1), AIndex));
  };
  walk.OnCell = [&](TQuarnTableCell*, int32_t AIndex, int32_t ALevel) {
    ALines.Add(Format(u"%sCell# %d", Indent(ALevel * 3 + 2), AIndex));
  };
  walk.Run(FFocusDoc->Paras());
}

void TQuarnEditor::DEBUG_DumpRows(TStringList& ALines) const {
  TDumpWalk walk;
  walk.OnPara = [&](TQuarnLogPara* APara, int32_t AIndex, int32_t) {
    ALines.Add(Format(u"Para # %d", AIndex));
    TQuarnPhyRows* rows = APara->Rows();
    // The null test sits in the loop condition, so a paragraph without a row list gets its heading
    // line and nothing more.
    for (int32_t r = 0; rows && r < rows->Count(); ++r) {
      const TQuarnPhyRow* row = rows->GetItems(r);
      ALines.Add(Format(u"  Row # %d  Log pos=%d  X=%.2f Y=%.2f \"%s...\"", r, row->LogPos1(),
                        double(row->X()), double(row->Y()), FirstChars(row->PlainText(), 40)));
    }
  };
  walk.OnTable = [&](TQuarnTable*, int32_t, int32_t) { ALines.Add(u"TABLE"); };
  walk.OnRow = [&](TQuarnTableRow*, int32_t AIndex, int32_t) {
    ALines.Add(Format(u"TABLEROW # %d", AIndex));
  };
  walk.OnCell = [&](TQuarnTableCell*, int32_t AIndex, int32_t) {
    ALines.Add(Format(u"TABLECOL # %d", AIndex));
  };
  walk.Run(FFocusDoc->Paras());
}

void TQuarnEditor::DEBUG_DumpPages(TStringList& ALines, bool ADumpRows) const {
  TQuarnPhyPages* pages = FMainDoc->Pages();
  for (int32_t i = 0; i < pages->Count(); ++i) {
    TQuarnPhyPage* page = pages->GetItems(i);
    TQuarnPhyRowsList* rows = page->Rows();
    // Y of the first and the last row as the rows hold it; both are 0 on a page without rows.
    const double y1 = rows->Count() > 0 ? rows->GetItems(0)->Y() : 0;
    const double y2 = rows->Count() > 0 ? rows->GetItems(rows->Count() - 1)->Y() : 0;
    UString line = Format(u"Page # %d  ScrY1=%d ScrY2=%d Y1=%.2f Y2=%.2f", i, QuarnPixelToInt(page->AbsCY1()),
                          QuarnPixelToInt(page->AbsCY2()), y1, y2);
    switch (page->HasSplittedCell()) {
      case appscTop:
        line += u" Splitted cells: Top";
        break;
      case appscBottom:
        line += u" Splitted cells: Bottom";
        break;
      case appscTopAndBottom:
        line += u" Splitted cells: Top and Bottom";
        break;
      case appscBoth:
        line += u" Splitted cells: Both";
        break;
      // Any other value adds nothing to the line.
      default:
        break;
    }
    ALines.Add(line);
    // Either every row is listed or just the first and the last. On a page with a single row the
    // short form shows that row twice.
    if (ADumpRows) {
      for (int32_t r = 0; r < rows->Count(); ++r) {
        const TQuarnPhyRow* row = rows->GetItems(r);
        ALines.Add(Format(u"  X=%.1f Y=%.1f %s", double(row->X()), double(row->Y()), row->PlainText()));
      }
    } else if (rows->Count() > 0) {
      ALines.Add(u"  First row: " + rows->GetItems(0)->PlainText());
      ALines.Add(u"  Last row: " + rows->GetItems(rows->Count() - 1)->PlainText());
    }
    // The page may have no footnote list at all, hence the test.
    if (const TQuarnFootnotesList* notes = page->Footnotes()) {
      for (int32_t n = 0; n < notes->Count(); ++n) {
        TQuarnFootnoteItem* note = notes->GetItems(n);
        // The number is the text of the note's run; without a run it is made from the index, so
        // index 0 shows as 1.
        const UString number = note->CharRun() ? note->CharRun()->GetText() : IntToStr(note->Index() + 1);
        ALines.Add(u"  Footnote # " + number + u": " + note->PlainText());
      }
    }
  }
}

void TQuarnEditor::DEBUG_DumpSEPs(TStringList& ALines) const {
  // Indexed by the numeric value of the section type, so the order of the entries is significant:
  // 0 picks the first and 5 the last.
  static const char16_t* const types[] = {u"Type: Undefined", u"Type: Continous",  u"Type: EvenPage",
                                          u"Type: OddPage",   u"Type: NextColumn", u"Type: NextPage"};
  TDumpWalk walk;
  walk.OnPara = [&](TQuarnLogPara* APara, int32_t, int32_t) {
    TQuarnSEP* sep = APara->SEP();
    // Only paragraphs that carry section properties produce a block of lines.
    if (!sep) return;
    ALines.Add(u"Text: " + FirstChars(APara->GetPlainText(), 40) + u"...");
    ALines.Add(u"Cols: " + IntToStr(sep->Cols() ? sep->Cols()->Count() : 0));
    // As an unsigned value a negative type would become very large, so the one upper bound below
    // catches it too and gives the undefined text.
    const size_t type = sep->Type_();
    ALines.Add(type < std::size(types) ? UString(types[type]) : UString(u"Type: Undefined"));
    ALines.Add(UString(42, u'-'));
  };
  // Walks the main document whichever document has the focus. No table callbacks are set, yet
  // paragraphs inside cells are still visited.
  walk.Run(FMainDoc->Paras());
}

}  // namespace quarn
