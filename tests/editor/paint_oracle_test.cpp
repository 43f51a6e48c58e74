// Text conservation over generated documents, paginated and painted: what the painter draws of
// each story (body, header, footer, footnotes, text boxes), in page order, equals the story's own
// text in reading order, so a paragraph that vanishes or is drawn twice fails. Each story writes in
// its own script, so every piece of drawn text tells which story it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>

#include "layout/paint_doc.h"
#include "model/graphics/graphics.h"
#include "paginate_doc_fixture.h"
#include "support/cpu_clock.h"

namespace quarn {
namespace {

using testing_support::PaginatedDoc;

// Table cells write in a script of their own: the cells of a table row that runs over a page end
// are drawn side by side, page by page, so their text is checked as a whole, not in order.
enum Story { sBody, sHeader, sFooter, sNotes, sBoxes, sTables, sCount };

// The first letter of each story's script and how many letters it has.
constexpr char16_t kScript[sCount] = {u'a', u'A', u'\u03B1', u'\u0430', u'\u3041', u'\u0561'};
constexpr int kLetters[sCount] = {26, 26, 24, 32, 80, 38};

int StoryOf(char16_t C) {
  for (int s = 0; s < sCount; ++s) {
    if (C >= kScript[s] && C < kScript[s] + kLetters[s]) return s;
  }
  return -1;
}

// Only the letters of one story: spaces, marks and numbers belong to none.
UString LettersOf(const UString& AText, int AStory) {
  UString s;
  for (char16_t c : AText) {
    if (StoryOf(c) == AStory) s += c;
  }
  return s;
}

// The text of a list in reading order: paragraphs, and tables row by row, cell by cell.
UString ReadingText(TQuarnLogParas* AParas) {
  UString s;
  for (TQuarnLogParaItem* item : *AParas) {
    if (item->Type_() == alptPara) {
      s += item->AsPara()->GetText();
      continue;
    }
    TQuarnTable* t = item->AsTable();
    for (int32_t r = 0; r < t->Count(); ++r)
      for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c) s += ReadingText(t->GetCells(c, r)->Paras());
  }
  return s;
}

struct PaintedGenerated : PaginatedDoc {
  std::mt19937 rng;
  int Pick(int n) { return int(rng() % uint32_t(n)); }
  UString Words(int AStory, int ACount) {
    UString s;
    for (int i = 0; i < ACount; ++i) {
      if (i) s += u' ';
      for (int k = 0, n = 1 + Pick(8); k < n; ++k) s += char16_t(kScript[AStory] + Pick(kLetters[AStory]));
    }
    return s;
  }

  // A body of paragraphs, tables, page breaks, footnotes and floating and inline text boxes, with a
  // header and a footer.
  void Generate(uint32_t ASeed) {
    rng.seed(ASeed);
    Reset();
    doc->Headers()->AddDefault()->AppendPara(Words(sHeader, 1 + Pick(3)));
    doc->Footers()->AddDefault()->AppendPara(Words(sFooter, 1 + Pick(3)));
    for (int i = 0, n = 10 + Pick(40); i < n; ++i) {
      switch (Pick(16)) {
        case 0: {
          TQuarnLogPara* p = doc->AppendPara();
          p->AppendBreak(acrbtPageBreak);
          p->AppendPlainText(Words(sBody, Pick(6)));
          break;
        }
        case 1: {
          TQuarnTable* t = doc->Paras()->AddTable(2, 1 + Pick(3));
          for (int32_t r = 0; r < t->Count(); ++r)
            for (int32_t c = 0; c < 2; ++c)
              t->GetCells(c, r)->Paras()->GetParas(0)->AppendPlainText(Words(sTables, 1 + Pick(20)));
          break;
        }
        case 2: {
          TQuarnLogPara* p = doc->AppendPara(Words(sBody, 1 + Pick(10)));
          TQuarnGraphicShape* shape = p->AddTextBox();
          shape->SetWrap(agowInFront);
          shape->SetWidth(60);
          shape->SetHeight(40);
          auto* box = static_cast<TQuarnLogDocEditor*>(shape->TextBox()->Owner());
          box->Paras()->Clear();
          box->AppendPara(Words(sBoxes, 1 + Pick(4)));
          break;
        }
        case 3: {
          // A text box standing in the line.
          TQuarnLogPara* p = doc->AppendPara(Words(sBody, 1 + Pick(6)));
          TQuarnGraphicShape* shape = p->AppendTextBox();
          shape->SetWidth(50);
          shape->SetHeight(30);
          p->AppendPlainText(Words(sBody, Pick(6)));
          auto* box = static_cast<TQuarnLogDocEditor*>(shape->TextBox()->Owner());
          box->Paras()->Clear();
          box->AppendPara(Words(sBoxes, 1 + Pick(3)));
          break;
        }
        default: {
          // Notes go in from left to right, each after the text so far.
          TQuarnLogPara* p = doc->AppendPara(Words(sBody, 1 + Pick(30)));
          for (int k = Pick(4) == 0 ? 1 + Pick(2) : 0; k > 0; --k) {
            doc->InsertFootnote(p, 0)->AppendPlainText(Words(sNotes, 1 + Pick(25)));
            p->AppendPlainText(Words(sBody, Pick(10)));
          }
        }
      }
    }
  }

  // Paints every page and splits what was drawn by story, in drawing order.
  std::map<int, UString> PaintAll() {
    TQuarnPaintDoc painter(&gdi);
    TQuarnArea view(0, 0, 200, 1e9);  // tall enough for every page
    painter.SetDocument(doc.get());
    painter.SetScrArea(&view);
    painter.CalcPagesScroll();
    gdi.SetRecording(true);
    gdi.ClearOps();
    painter.PaintDoc();
    EXPECT_EQ(painter.PaintedPages(), Pages()->Count());
    std::map<int, UString> drawn;
    for (const TQuarnGDITestOp* op : gdi.OpsNamed("TextOutF"))
      for (int s = 0; s < sCount; ++s) drawn[s] += LettersOf(op->Text, s);
    return drawn;
  }
};

TEST_F(PaintedGenerated, EveryStoryIsDrawnOnceInReadingOrder) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Generate(seed);
    Layout();
    ASSERT_GT(Pages()->Count(), 1);
    std::map<int, UString> drawn = PaintAll();
    const int32_t pages = Pages()->Count();
    auto repeated = [&](const UString& AText) {
      UString s;
      for (int32_t i = 0; i < pages; ++i) s += AText;
      return s;
    };
    EXPECT_EQ(drawn[sBody], LettersOf(ReadingText(doc->Paras()), sBody));
    UString cells = LettersOf(ReadingText(doc->Paras()), sTables);
    std::sort(cells.begin(), cells.end());
    std::sort(drawn[sTables].begin(), drawn[sTables].end());
    EXPECT_EQ(drawn[sTables], cells);
    EXPECT_EQ(drawn[sHeader], repeated(LettersOf(ReadingText(doc->Headers()->Default_()->Paras()), sHeader)))
        << "the header on every page";
    EXPECT_EQ(drawn[sFooter], repeated(LettersOf(ReadingText(doc->Footers()->Default_()->Paras()), sFooter)));
    // Notes in reference order, which is their order in the notes document.
    EXPECT_EQ(drawn[sNotes], LettersOf(ReadingText(doc->Footnotes()->Paras()), sNotes));
    // Text boxes as a whole: on one page, floating boxes are drawn in front of the text after the
    // rows, boxes in the line with their rows. A box shows what fits on its first page; the text
    // that overflows it is clipped away.
    UString boxes;
    for (int32_t i = 0; i < doc->TextBoxes()->Count(); ++i) {
      TQuarnPhyPages* boxPages = doc->TextBoxes()->GetItems(i)->Pages();
      ASSERT_GT(boxPages->Count(), 0);
      for (TQuarnPhyRow* r : *boxPages->GetItems(0)->Rows()) boxes += LettersOf(r->PlainText(), sBoxes);
    }
    std::sort(boxes.begin(), boxes.end());
    std::sort(drawn[sBoxes].begin(), drawn[sBoxes].end());
    EXPECT_EQ(drawn[sBoxes], boxes);
    if (testing::Test::HasFailure()) break;
  }
}

// Tables nested deep, each cell left to its content: measuring a cell lays it out before its
// final layout, so measuring every level would double the work per level. Thirty levels lay out
// and paint in a fraction of a second (measured they would take hours).
TEST_F(PaintedGenerated, DeepTablesSizedByTheirContentLayOutInLinearTime) {
  TQuarnLogParas* paras = doc->Paras();
  for (int depth = 0; depth < 30; ++depth) {
    TQuarnTable* t = paras->AddTable(1, 2);
    t->GetCells(0, 0)->Props()->SetWidthType(atwtAuto);
    t->GetCells(0, 0)->Props()->SetWidth(0);
    t->GetCells(0, 1)->Props()->SetWidthType(atwtAuto);
    t->GetCells(0, 1)->Props()->SetWidth(0);
    t->GetCells(0, 1)->Paras()->GetParas(0)->AppendPlainText(u"side");
    paras = t->GetCells(0, 0)->Paras();
  }
  paras->GetParas(0)->AppendPlainText(u"deep");
  const auto start = test::CpuClock::now();
  Layout();
  std::map<int, UString> drawn = PaintAll();
  EXPECT_LT(test::CpuClock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(drawn[sBody].find(u"deep"), UString::npos);
}

TEST_F(PaintedGenerated, DeepTablesAndDisagreeingMergesPaint) {
  TQuarnLogParas* paras = doc->Paras();
  for (int depth = 0; depth < 300; ++depth) {
    TQuarnTable* t = paras->AddTable(1, 2);
    t->GetCells(0, 0)->SetMergedLast(true);  // no root above it
    t->GetCells(0, 1)->SetMergedRoot(true);
    t->GetCells(0, 0)->SetFillColor(0x00FF00);
    paras = t->GetCells(0, 0)->Paras();
  }
  paras->GetParas(0)->AppendPlainText(u"deep");
  Layout();
  std::map<int, UString> drawn = PaintAll();
  EXPECT_EQ(drawn[sBody], u"deep");
}

}  // namespace
}  // namespace quarn
