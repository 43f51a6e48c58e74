// Invariants of an editable document family, checked after structural tests next to
// ModelInvariants: sub-documents share their main document's stores, note items' indexes equal
// their positions, and their note paragraphs stand in the note sub-document in the same order.
#pragma once
#include <gtest/gtest.h>

#include <sstream>

#include "editor/log_editor.h"
#include "model/text/char_runs.h"
#include "support/model_invariants.h"

namespace quarn::testing_support {

namespace detail {

// A null ASub passes, since a document need not have each kind of sub-document. Stores are
// compared by pointer, so an equal copy counts as a fault.
inline void CheckShared(TQuarnLogDocEditor* AMain, TQuarnLogDocEditor* ASub, const char* AName,
                        std::ostringstream& AErr) {
  if (!ASub) return;
  if (ASub->ParentDoc() != AMain) AErr << AName << " has another parent; ";
  if (ASub->Styles() != AMain->Styles() || ASub->Bookmarks() != AMain->Bookmarks() ||
      ASub->Numberings() != AMain->Numberings() || ASub->Pictures() != AMain->Pictures() ||
      ASub->Hyperlinks() != AMain->Hyperlinks() || ASub->SEP() != AMain->SEP())
    AErr << AName << " does not share the main document's stores; ";
  // Sub-documents do not nest, so these getters must answer null here.
  if (ASub->Headers() || ASub->Footers() || ASub->TextBoxes() || ASub->Footnotes() || ASub->FootnotesList())
    AErr << AName << " has sub-documents of its own; ";
  // Passing false accepts empty lists and paragraphs without runs, as the tree need not have been
  // through Validate. Only the verdict is used; the detailed message is dropped.
  if (!ModelInvariants(ASub->Paras(), false)) AErr << AName << " breaks the model invariants; ";
}

// AList must not be null. ANotes is read only once an item has a paragraph, so it may be null
// while the list is empty.
inline void CheckNotes(TQuarnFootnotesList* AList, TQuarnLogDocEditor* ANotes, const char* AName,
                       std::ostringstream& AErr) {
  // Starts below the first valid index, so a note paragraph at index 0 passes.
  int32_t last = -1;
  for (int32_t i = 0; i < AList->Count(); ++i) {
    TQuarnFootnoteItem* it = AList->GetItems(i);
    if (it->Index() != i) AErr << AName << " item " << i << " has index " << it->Index() << "; ";
    TQuarnLogPara* p = it->FNotePara();
    if (!p || p->Paras() != ANotes->Paras()) {
      AErr << AName << " item " << i << " has no paragraph in its note document; ";
      // Leaves last unchanged, because an index from another list would spoil the comparison for
      // the next item.
      continue;
    }
    // Indexes must rise strictly but may leave gaps: 0, 2, 5 passes, while 0, 2, 2 reports the
    // third item, so two items cannot share a paragraph.
    if (p->Index() <= last) AErr << AName << " item " << i << " stands out of order; ";
    last = p->Index();
    // An item without a run is accepted; a run that is there must refer back to the same item.
    if (it->CharRun() && it->CharRun()->Footnote() != it)
      AErr << AName << " item " << i << " lost its reference; ";
  }
}

}  // namespace detail

// AMain must be a main document with its header and footer sets, text box list and both note lists
// in place, as these are dereferenced without a null test. Faults from all parts gather in one
// message.
inline ::testing::AssertionResult SubDocInvariants(TQuarnLogDocEditor* AMain) {
  std::ostringstream err;
  if (AMain->ParentDoc()) err << "not a main document; ";
  for (TQuarnHeadersFooters* set : {AMain->Headers(), AMain->Footers()}) {
    detail::CheckShared(AMain, set->Default_(), "default header/footer", err);
    detail::CheckShared(AMain, set->First(), "first-page header/footer", err);
    detail::CheckShared(AMain, set->Even(), "even-page header/footer", err);
  }
  for (int32_t i = 0; i < AMain->TextBoxes()->Count(); ++i)
    detail::CheckShared(AMain, AMain->TextBoxes()->GetItems(i), "text box", err);
  detail::CheckShared(AMain, AMain->Footnotes(), "footnotes", err);
  detail::CheckShared(AMain, AMain->Endnotes(), "endnotes", err);
  detail::CheckNotes(AMain->FootnotesList(), AMain->Footnotes(), "footnote", err);
  detail::CheckNotes(AMain->EndnotesList(), AMain->Endnotes(), "endnote", err);
  if (!ModelInvariants(AMain->Paras(), false)) err << "main body breaks the model invariants; ";
  std::string s = err.str();
  if (s.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << s;
}

}  // namespace quarn::testing_support
