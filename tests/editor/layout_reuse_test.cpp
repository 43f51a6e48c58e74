// A paragraph's rows are kept from one layout to the next while nothing they were broken from has
// changed. After every kind of edit, the editor's layout (which keeps rows) must equal a layout of
// the same document by a paginator that keeps none, page by page and row by row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/streams.h"
#include "editor/editor.h"
#include "layout/paginate_doc.h"
#include "layout/phy_pages.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/graphics/graphics.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "model/text/phy_rows.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

UString Words(int32_t AFrom, int32_t ACount) {
  static const char16_t* kWords[] = {u"lorem", u"ipsum",  u"dolor", u"sit",   u"amet", u"elit",  u"sed",
                                     u"do",    u"tempor", u"ut",    u"magna", u"ad",   u"minim", u"quis"};
  UString s;
  for (int32_t i = 0; i < ACount; ++i) {
    if (i) s += u' ';
    s += kWords[(AFrom + i * 7) % 14];
  }
  return s;
}

class LayoutReuse : public ::testing::Test {
 protected:
  LayoutReuse() : G(72), Screen(0, 0, 599, 1999) {
    G.SetSize(600, 2000);
    Opts.SetUndoEnabled(true);
    E = std::make_unique<TQuarnEditor>(&Errors, &G, &Opts, &Screen);
    TQuarnLogDocEditor* doc = E->MainDoc();
    doc->MasterCHP()->SetSize(12);
    TQuarnSEP* sep = doc->SEP();
    sep->SetPageWidth(300);
    sep->SetPageHeight(300);
    sep->SetMargLeft(20);
    sep->SetMargRight(20);
    sep->SetMargTop(20);
    sep->SetMargBottom(20);
    Body = doc->Styles()->AddPara(u"Body");
    E->BeginUpdate();
    for (int32_t i = 0; i < 24; ++i) {
      TQuarnLogPara* p = doc->AppendPara(Words(i, 6 + (i * 5) % 23));
      if (i % 3 == 1) p->PAPX()->SetStyle(Body);
    }
    E->EndUpdate();
    E->Invalidate();
  }

  TQuarnLogPara* Para(int32_t AIndex) const { return E->MainDoc()->Paras()->GetParas(AIndex); }
  void CaretTo(int32_t APara, int32_t ACharPos) {
    E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(APara), ACharPos)));
  }
  void Select(int32_t AP1, int32_t AC1, int32_t AP2, int32_t AC2) {
    TQuarnLogSelection s;
    s.First()->Assign(Para(AP1), AC1);
    s.Last()->Assign(Para(AP2), AC2);
    E->CommandUI(oqcSelectSelection, TQuarnCommandValue::Selection(s));
  }
  void Type(const char16_t* AText) {
    for (const char16_t* c = AText; *c; ++c) E->KeyPress(*c);
  }

  // Every row of every page, with all the row tells: where it stands, what it holds, its metrics.
  std::vector<std::string> Snapshot() const {
    std::vector<std::string> all;
    for (TQuarnPhyPage* page : *E->MainDoc()->Pages()) {
      all.push_back("page " + std::to_string(page->Index()) + " rows " +
                    std::to_string(page->Rows()->Count()));
      for (TQuarnPhyRow* r : *page->Rows()) {
        TQuarnPhyRowFlags flags = r->Flags();
        flags.Exclude(aprfDirty);
        char buf[320];
        std::snprintf(buf, sizeof buf,
                      "para %d row %d at %d+%d runs %d:%d-%d:%d w%g pw%g x%g y%g a%g d%g l%g e%g c%d/%g f%d",
                      r->Para()->Index(), r->Para()->Rows()->IndexOf(r), r->LogPos1(), r->Len(),
                      r->CR1() ? r->CR1()->Index() : -1, r->CRPos1(), r->CR2() ? r->CR2()->Index() : -1,
                      r->CRPos2(), r->Width(), r->PagWidth(), r->XOffset(), r->Y(), r->Ascent(), r->Descent(),
                      r->LineHeight(), r->BreakCharExtra(), r->Col(), r->ColX(), int(flags.Mask()));
        all.push_back(buf);
      }
    }
    for (TQuarnLogParaItem* item : *E->MainDoc()->Paras())
      all.push_back("para " + std::to_string(item->Index()) + " height " + std::to_string(item->PixHeight()) +
                    " width " + std::to_string(item->PixWidth()));
    return all;
  }

  // The editor's layout against a fresh one of the same document, then the editor lays the
  // document out again so that its next layout has its own rows to keep.
  void ExpectFreshLayout(const std::string& AStep) {
    SCOPED_TRACE(AStep);
    const std::vector<std::string> kept = Snapshot();
    TQuarnPaginatorDoc* editors = E->Paginator();
    {
      TQuarnPaginatorDoc fresh(E->MainDoc(), editors->GDI(), editors->Area());
      fresh.Paginate(E->MainDoc(), E->MainDoc()->SEP()->GetClientWidth() + 1, false);
    }
    const std::vector<std::string> again = Snapshot();
    ASSERT_EQ(kept.size(), again.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], again[i]) << "line " << i;
    E->Invalidate();
  }
  int64_t Reused() const { return E->Paginator()->Paginator()->RowsReused(); }

  TQuarnErrorManager Errors;
  TQuarnGDITest G;
  TQuarnArea Screen;
  TQuarnSysOptions Opts;
  std::unique_ptr<TQuarnEditor> E;
  TQuarnParaStyle* Body = nullptr;
};

TEST_F(LayoutReuse, EveryKindOfEditLaysOutAsAFreshLayout) {
  const std::string picture =
      (fs::temp_directory_path() / ("quarn_reuse_" + std::to_string(::getpid()) + ".bmp")).string();
  {
    auto bmp = G_QuarnClassFactory.Create<TQuarnBitmap>();
    bmp->SetPixSize(30, 40);
    TFileStream file(picture, fmCreate);
    bmp->SaveToStream(file, aptBMP);
  }
  struct Step {
    const char* name;
    std::function<void()> edit;
  };
  const std::vector<Step> steps = {
      {"typing",
       [&] {
         CaretTo(4, 3);
         Type(u"xx yyyyyyyyyyyy ");
       }},
      {"a long word rewraps the rest",
       [&] {
         CaretTo(7, 1);
         Type(u"zzzzzzzzzzzzzzzzzzzzzzzzzzzz");
       }},
      {"backspace",
       [&] {
         CaretTo(7, 12);
         E->CommandUI(oqcDelCharLeft);
         E->CommandUI(oqcDelCharLeft);
       }},
      // As a replacement over the whole document changes them: the editor clears the rows of the
      // caret's paragraph itself, not those of others.
      {"text changed away from the caret",
       [&] {
         Para(16)->InsertText(u"wwwwwwwwww ", 3);
         Para(18)->DeleteText(2, 9);
         E->Invalidate();
       }},
      {"a new paragraph",
       [&] {
         CaretTo(9, 10);
         E->CommandUI(oqcControlNewPara);
       }},
      {"deleting across paragraphs",
       [&] {
         Select(2, 5, 5, 4);
         E->CommandUI(oqcDelSelection);
       }},
      {"a larger font",
       [&] {
         Select(3, 1, 3, 9);
         E->CommandUI(oqcFormatFontSize, TQuarnCommandValue::Double(20));
       }},
      {"superscript",
       [&] {
         Select(6, 1, 6, 4);
         E->CommandUI(oqcFormatSuperscript);
       }},
      {"hidden text",
       [&] {
         Para(8)->Runs()->Items(0)->AddCHPX()->SetHidden(true);
         Para(8)->MakeDirty();
         E->Invalidate();
       }},
      {"indent",
       [&] {
         CaretTo(10, 1);
         E->CommandUI(oqcFormatParaIndentLeft, TQuarnCommandValue::Double(36));
       }},
      {"first-line indent",
       [&] {
         CaretTo(11, 1);
         E->CommandUI(oqcFormatParaIndentFirstLine, TQuarnCommandValue::Double(-12));
       }},
      {"line spacing",
       [&] {
         CaretTo(12, 1);
         E->CommandUI(oqcFormatParaLineSpacing, TQuarnCommandValue::Double(2));
       }},
      {"justified",
       [&] {
         CaretTo(13, 1);
         E->CommandUI(oqcFormatParaJustify);
       }},
      {"the style's font",
       [&] {
         Body->StyleCHPX()->SetSize(16);
         E->Invalidate();
       }},
      {"the style's indent",
       [&] {
         Body->StylePAPX()->SetIndentRight(40);
         E->Invalidate();
       }},
      {"the document's font",
       [&] {
         E->MainDoc()->MasterCHP()->SetSize(10);
         E->Invalidate();
       }},
      {"a bullet",
       [&] {
         CaretTo(14, 1);
         E->CommandUI(oqcFormatParaBullet, TQuarnCommandValue::Integer(ablsNone + 1));
       }},
      {"numbering",
       [&] {
         Select(15, 1, 17, 1);
         E->CommandUI(oqcFormatParaNumbering, TQuarnCommandValue::Integer(anstDecimal));
       }},
      {"numbering removed",
       [&] {
         CaretTo(15, 1);
         E->CommandUI(oqcFormatRemoveBulletNumbering);
       }},
      {"undo", [&] { E->CommandUI(oqcControlUndo); }},
      {"undo again",
       [&] {
         E->CommandUI(oqcControlUndo);
         E->CommandUI(oqcControlUndo);
       }},
      {"narrower page",
       [&] {
         E->MainDoc()->SEP()->SetMargLeft(50);
         E->Invalidate();
       }},
      {"landscape",
       [&] {
         E->MainDoc()->SEP()->SetPageWidth(420);
         E->Invalidate();
       }},
      {"an inline picture",
       [&] {
         CaretTo(5, 4);
         E->CommandUI(oqcInsertImageAtCaret, TQuarnCommandValue::Text(U(picture)));
         E->CommandUI(oqcControlEscape);
       }},
      {"a float beside the text",
       [&] {
         auto* gr = new TQuarnGraphicRectangle();
         gr->SetWidth(80);
         gr->SetHeight(60);
         gr->SetWrap(agow_ParaLeft);
         Para(3)->AddGraphic(gr);
         E->Invalidate();
       }},
      {"typing after the float",
       [&] {
         CaretTo(4, 2);
         Type(u"ab cd");
       }},
      {"a page break",
       [&] {
         CaretTo(12, 4);
         E->CommandUI(oqcControlPageBreak);
       }},
      {"a zoomed surface",
       [&] {
         G.SetZoom(1.5);
         E->Invalidate();
       }},
  };
  for (const Step& s : steps) {
    const int64_t before = Reused();
    ASSERT_NO_THROW(s.edit()) << s.name;
    ExpectFreshLayout(s.name);
    if (HasFatalFailure()) break;
    // Each edit leaves most paragraphs as they were: their rows were kept, not broken again.
    if (std::string(s.name) == "typing") {
      EXPECT_GT(Reused() - before, 15) << s.name;
    }
  }
  std::remove(picture.c_str());
}

// A run's change number is new after every change of its text, and never one another run had.
TEST(RunChange, EveryChangeOfTheTextGivesANumberNotSeenBefore) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnLogPara* p = doc.AppendPara(u"abcdef");
  TQuarnCharRun* run = p->Runs()->Items(0);
  std::vector<uint64_t> seen{run->Change()};
  auto changed = [&](const char* AWhat) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), run->Change()), 0) << AWhat;
    seen.push_back(run->Change());
  };
  run->SetText(u"abcdefgh");
  changed("set");
  run->Append(u"ij");
  changed("appended");
  run->DeleteChars(2, 3);
  changed("deleted");
  TQuarnCharRun* right = p->Runs()->Split(run, 3);
  changed("split");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), right->Change()), 0) << "the split-off part";
  seen.push_back(right->Change());
  p->Runs()->Insert(1, right);
  p->Runs()->Combine();
  ASSERT_EQ(p->Runs()->Count(), 1);
  changed("combined");
  auto* brk = p->Runs()->AddBreak(acrbtLineBreak);
  const uint64_t before = brk->Change();
  brk->SetBreakType(acrbtPageBreak);
  EXPECT_NE(brk->Change(), before);
}

}  // namespace
}  // namespace quarn
