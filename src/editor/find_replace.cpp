// Find and replace over one editable document. The matching inside a paragraph is the
// paragraph's own find state; this walk picks the start, moves from paragraph to paragraph in
// reading order, keeps matches inside the search range and turns them into selections.
#include <memory>
#include <vector>

#include "editor/log_editor.h"
#include "editor/nested_paras.h"
#include "layout/log_phy_position.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"
#include "model/text/tables.h"

namespace quarn {

const TQuarnLogPos* TQuarnFindReplaceText::RangeStart() const {
  return FSearchRange->Assigned() ? FSearchRange->First() : nullptr;
}

void TQuarnFindReplaceText::ForgetGoneParagraph() {
  TQuarnLogPara* p = FCurrPos->Para();
  if (!p) return;
  if (p != FCurrPara) {
    // Set from outside (CurrPos is public) since the walk last moved: taken as it is.
    FCurrPara = p;
    FCurrParaLife = p->LifeToken();
    return;
  }
  if (!FCurrParaLife.expired()) return;
  FCurrPos->Clear();
  FCurrSel->Clear();
  FCurrPara = nullptr;
  FLastFound = false;
}

bool TQuarnFindReplaceText::DropGoneRange() {
  TQuarnLogPara* first = FSearchRange->First()->Para();
  TQuarnLogPara* last = FSearchRange->Last()->Para();
  if (!first && !last) return false;
  // Found in the document before, and neither paragraph destroyed since: no walk per match.
  if (first == FRangePara1 && last == FRangePara2 && !FRangeLife1.expired() && !FRangeLife2.expired())
    return false;
  const TQuarnLogParas* list = FEditor->Paras();
  const bool firstThere = !first || HasNestedPara(list, first);
  const bool lastThere = !last || HasNestedPara(list, last);
  if (first && last && firstThere && lastThere) {
    FRangePara1 = first;
    FRangePara2 = last;
    FRangeLife1 = first->LifeToken();
    FRangeLife2 = last->LifeToken();
    return false;
  }
  FRangePara1 = FRangePara2 = nullptr;
  FRangeLife1.reset();
  FRangeLife2.reset();
  if (firstThere && lastThere) return false;  // one end unset: no range yet, searched as none
  FSearchRange->Clear();
  // Only a range with both ends bounded anything; a half-set one was searched as none.
  return first && last;
}

void TQuarnFindReplaceText::BeginInCurrPara() {
  TQuarnLogPara* p = FCurrPos->Para();
  FCurrPara = p;
  FCurrParaLife = p ? p->LifeToken() : std::weak_ptr<const void>();
  if (!p) return;
  const int32_t cp = FCurrPos->CharPos();
  if (cp < 1 || cp > p->EndOfParaPos()) return;
  // The paragraph's find state counts from 1 like the position, so the search starts at the
  // position itself: starting one character earlier would report a match that begins before
  // the selection or range the user asked to search from.
  p->BeginFindText(FCurrFind, cp, FOptions);
}

void TQuarnFindReplaceText::BeginFind(const UString& AFindText) {
  EndFind();
  DropGoneRange();
  FCurrFind = AFindText;
  if (const TQuarnLogPos* start = RangeStart()) {
    FCurrPos->Assign(start);
  } else if (TQuarnLogPos* first = FEditor->Paras()->GetFirstPos()) {
    FCurrPos->Assign(first);
  } else {
    FCurrPos->Clear();
  }
  BeginInCurrPara();
}

void TQuarnFindReplaceText::BeginFindUI(const UString& AFindText) {
  EndFind();
  DropGoneRange();
  FCurrFind = AFindText;
  TQuarnSelections* sels = FEditor->Selections();
  if (const TQuarnLogPos* start = RangeStart()) {
    FCurrPos->Assign(start);
  } else if (sels && sels->Count() == 1) {
    FCurrPos->Assign(sels->GetFirstPos());
  } else if (TQuarnCaretLogPhyPosition* caret = FEditor->CaretPos()) {
    if (!caret->Para() && !FEditor->IsEmpty()) {
      caret->BeforeMove();
      caret->TQuarnLogPhyPosition::Assign(FEditor->FirstPara(), 1);
      caret->AfterMove();
    }
    FCurrPos->Assign(caret->Para(), caret->CharPos());
  } else {
    FCurrPos->Clear();
  }
  BeginInCurrPara();
}

void TQuarnFindReplaceText::BeginReplaceUI(const UString& AFindText, const UString& AReplaceText) {
  BeginFindUI(AFindText);
  FCurrReplace = AReplaceText;
}

void TQuarnFindReplaceText::Restart(const TQuarnLogPos* APos) {
  EndFind();
  DropGoneRange();
  if (FCurrFind.empty()) return;
  const TQuarnLogPos* start = RangeStart();
  if (!start) start = APos;
  if (start)
    FCurrPos->Assign(start);
  else
    FCurrPos->Clear();
  BeginInCurrPara();
}

bool TQuarnFindReplaceText::FindNext() {
  ForgetGoneParagraph();
  FLastFound = false;
  if (DropGoneRange()) {
    EndFind();
    FCurrPos->Clear();
    FCurrSel->Clear();
    return false;
  }
  if (!FCurrPos->Para()) {
    TQuarnCaretLogPhyPosition* caret = FEditor->CaretPos();
    if (caret && caret->Para()) {
      const TQuarnLogPos at(caret->Para(), caret->CharPos());
      Restart(&at);
    } else {
      Restart(nullptr);
    }
  }
  if (!FCurrPos->Para()) return false;
  const int32_t len = static_cast<int32_t>(FCurrFind.size());
  // A loop, not recursion: a long run of paragraphs without a match must not grow the stack.
  for (;;) {
    TQuarnLogPara* p = FCurrPos->Para();
    int32_t m = 0;
    if (p->FindTextNext(m)) {
      FCurrPos->Assign(p, m);
      if (FSearchRange->Assigned()) {
        // The whole match must lie inside the range: one that starts inside and runs past its
        // end would let a replacement change text the user did not select.
        const TQuarnLogPos matchEnd(p, m + len);
        if (FCurrPos->Greater(FSearchRange->Last()) || matchEnd.Greater(FSearchRange->Last())) {
          FCurrSel->Clear();
          EndFind();
          FCurrPos->Clear();
          return false;
        }
      }
      FLastFound = true;
      FCurrSel->First()->Assign(p, m);
      FCurrSel->Last()->Assign(p, m + len);
      return true;
    }
    EndFind();
    FCurrPos->Assign(p, 1);
    if (!FCurrPos->MoveParaNext()) return false;
    FCurrPos->Assign(FCurrPos->Para(), 1);
    BeginInCurrPara();
  }
}

bool TQuarnFindReplaceText::FindNextAndSelect() {
  const bool found = FindNext();
  if (found) FEditor->CmdSelect(oqcSelectSelection, *FCurrSel);
  return found;
}

bool TQuarnFindReplaceText::FindAll(TQuarnLogSelections* ASelections) {
  TQuarnLogSelections* target = ASelections ? ASelections : FEditor->Selections();
  if (DropGoneRange()) return target->Count() > 0;
  // Every match of the range or document, wherever an earlier FindNext left the walk.
  const TQuarnLogPos* start = FSearchRange->Valid() ? FSearchRange->First() : FEditor->Paras()->GetFirstPos();
  EndFind();
  if (start)
    FCurrPos->Assign(start);
  else
    FCurrPos->Clear();
  BeginInCurrPara();
  const TQuarnLogSelection* match = FCurrSel.get();  // added as copies, not handed over
  if (FCurrPos->Para())
    while (FindNext()) target->Add(match);
  EndFind();
  return target->Count() > 0;
}

bool TQuarnFindReplaceText::FindAll(const UString& AFindText, TQuarnLogSelections* ASelections) {
  BeginFind(AFindText);
  return FindAll(ASelections);
}

void TQuarnFindReplaceText::Replace() {
  ForgetGoneParagraph();
  if (!FCurrSel->Valid()) return;
  TQuarnLogPara* p = FCurrSel->First()->Para();
  const int32_t m = FCurrSel->First()->CharPos();
  Fire(FEditor->OnReplaceText(), *FCurrSel, FCurrReplace);
  FCurrSel->SetPlainText(FCurrReplace);
  const int32_t after = m + static_cast<int32_t>(FCurrReplace.size());
  if (TQuarnCaretLogPhyPosition* caret = FEditor->CaretPos()) {
    const TQuarnLogPos at(p, after);
    caret->MoveToPos(&at);
  }
  FEditor->Selections()->Clear();
  FEditor->SetRepaint(true);
  FCurrSel->Clear();
  // The search resumes where the match began, so a replacement that itself starts with the
  // searched text is offered again; the caller decides whether to go on.
  EndFind();
  FCurrPos->Assign(p, m);
  BeginInCurrPara();
}

int32_t TQuarnFindReplaceText::ReplaceAll() {
  FEditor->BeginUpdate();
  TQuarnSelections* sels = FEditor->Selections();
  sels->Clear();
  FindAll(nullptr);
  // From the last match back: replacing one leaves the positions of the earlier ones alone.
  // Each is replaced through a detached copy, since a selection of the list would first shift
  // the list's other selections in its paragraph, a walk over every match for every match.
  TQuarnLogSelection one;
  for (int32_t i = sels->Count() - 1; i >= 0; --i) {
    one.Assign(sels->GetItems(i));
    Fire(FEditor->OnReplaceText(), one, FCurrReplace);
    one.SetPlainText(FCurrReplace);
  }
  FLastReplace = sels->Count();
  sels->Clear();
  FEditor->EndUpdate();
  FEditor->SetRepaint(true);
  return FLastReplace;
}

void TQuarnFindReplaceText::EndFind() {
  ForgetGoneParagraph();
  FLastFound = false;
  if (TQuarnLogPara* p = FCurrPos->Para()) p->EndFindText();
}

}  // namespace quarn
