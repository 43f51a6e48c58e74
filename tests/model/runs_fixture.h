// A small document for the run, paragraph and list tests: the stores a document owns, its
// root data and a body list whose owner answers reading-order questions.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "model/text/char_runs.h"
#include "model/fields/fields.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/props/numbering.h"
#include "model/graphics/pictures.h"
#include "model/core/quarn_errors.h"
#include "model/text/root_data.h"
#include "model/props/sep.h"
#include "model/graphics/shape_types.h"
#include "model/props/styles.h"
#include "model/text/tables.h"
#include "support/model_invariants.h"
#include "support/ustring_printer.h"

namespace quarn::testing_support {

// Wires a document by hand so that tests can build paragraphs and check their runs. The
// constructor fills the stores first, hands their addresses to the root data, then creates the
// paragraph list, which gets both the root data and this object as its iterator. Paragraph moves
// go back to that list, while cell moves answer null. Changes reported by the list end up in the
// public counters, which tests can read.
class TestDoc : public TQuarnLogParaIterator {
 public:
  TestDoc() {
    Styles = std::make_unique<TQuarnStyles>();
    MasterSEP = std::make_unique<TQuarnSEP>(nullptr, &DOP);
    // Root takes plain pointers here, so Styles and MasterSEP must already exist. The stores held
    // by value are constructed before this body runs.
    Root = std::make_unique<TQuarnRootData>(Styles->MasterTAP(), Styles->MasterPAP(), Styles->MasterCHP(),
                                            MasterSEP.get(), &Hyperlinks, &Numberings, &Bookmarks,
                                            Styles.get(), &Pictures, &ShapeTypes, &Errors);
    Root->SetDOP(&DOP);
    Root->SetPPIX(96);
    Root->SetPPIY(96);
    Paras = std::make_unique<TQuarnLogParas>(this, Root.get());
    // Repeated reports for one paragraph each add to DirtyCount, while LastDirty keeps just the
    // latest.
    Paras->SetOnDirtyPara([this](TQuarnLogPara* p) {
      ++DirtyCount;
      LastDirty = p;
    });
  }
  // Members would be destroyed last declared first, FBold before Paras. Resetting here ends the
  // list while FBold, the counters and this object's overrides still exist.
  ~TestDoc() override { Paras.reset(); }

  TQuarnLogDocument* DoAddTextBox(TQuarnLogPara*, TQuarnGrTextBox*, TQuarnGrTextBox*) override {
    ++TextBoxes;
    return nullptr;
  }
  TQuarnLogPara* FirstPara() override { return Paras->First(); }
  TQuarnLogPara* LastPara() override { return Paras->Last(); }
  TQuarnLogPara* NextPara(TQuarnLogParaItem* AItem) override { return Paras->Next(AItem); }
  TQuarnLogPara* PrevPara(TQuarnLogParaItem* AItem) override { return Paras->Prev(AItem); }
  // Rows are not told apart from paragraphs: a row step is a plain paragraph step.
  TQuarnLogPara* NextRow(TQuarnLogParaItem* AItem) override { return Paras->Next(AItem); }
  TQuarnLogPara* PrevRow(TQuarnLogParaItem* AItem) override { return Paras->Prev(AItem); }
  TQuarnTableCell* NextCell() override { return nullptr; }
  TQuarnTableCell* PrevCell() override { return nullptr; }
  TQuarnTableCell* NextCellDown() override { return nullptr; }
  TQuarnTableCell* NextCellUp() override { return nullptr; }
  TQuarnTableCell* NextCellLeft() override { return nullptr; }
  TQuarnTableCell* NextCellRight() override { return nullptr; }

  // A paragraph holding one plain text run.
  TQuarnLogPara* Para(const UString& AText) {
    TQuarnLogPara* p = Paras->AppendPara();
    // Empty text still gets a run of its own.
    p->Runs()->Add()->SetRawText(AText);
    return p;
  }
  TQuarnCHPX* Bold() {
    // Each call replaces the previous object, so a pointer from an earlier call dangles.
    FBold = std::make_unique<TQuarnCHPX>(Styles->MasterCHP());
    FBold->SetBold(true);
    return FBold.get();
  }
  void Protect(bool AOn) { DOP.Protection()->SetEnforcement(AOn); }

  TQuarnDOP DOP;
  std::unique_ptr<TQuarnStyles> Styles;
  std::unique_ptr<TQuarnSEP> MasterSEP;
  TQuarnErrorManager Errors;
  TQuarnPictures Pictures;
  TQuarnShapeTypes ShapeTypes;
  TQuarnNumberings Numberings;
  TQuarnHyperlinks Hyperlinks;
  TQuarnBookmarks Bookmarks;
  // Declared after the stores it points to, so it is destroyed before them.
  std::unique_ptr<TQuarnRootData> Root;
  std::unique_ptr<TQuarnLogParas> Paras;
  int DirtyCount = 0;
  TQuarnLogPara* LastDirty = nullptr;
  int TextBoxes = 0;

 private:
  std::unique_ptr<TQuarnCHPX> FBold;
};

// The runs of a paragraph as "text|text|..." with atoms shown by kind.
inline UString RunsOf(const TQuarnLogPara* APara) {
  UString s;
  for (int32_t i = 0; i < APara->Runs()->Count(); ++i) {
    // The bar precedes every run but the first: "a", a tab and "b" give "a|<tab>|b", and an empty
    // text run between two others shows as "||".
    if (i) s += u'|';
    TQuarnCharRun* r = APara->Runs()->Items(i);
    switch (r->Type_()) {
      case acrtTab:
        s += u"<tab>";
        break;
      case acrtBreak:
        s += u"<br>";
        break;
      case acrtGraphic:
        s += u"<gr>";
        break;
      case acrtLinked:
        s += u"<m>";
        break;
      case acrtFootnote:
      // Both footnote kinds print alike, so the result cannot tell them apart.
      case acrtFootnoteRef:
        s += u"<fn>";
        break;
      case acrtFldChar:
        s += u"<fc>";
        break;
      case acrtInstrText:
        s += u"<in>";
        break;
      default:
        s += r->RawText();
        break;
    }
  }
  return s;
}

}  // namespace quarn::testing_support
