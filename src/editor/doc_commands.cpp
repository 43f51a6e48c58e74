// The document's control, move, select, delete and insert commands and the typing operations
// they share. Every change goes through the caret and the selections, so the editor, the undo
// and hosts without an editor see one behaviour.
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/exception.h"
#include "base/text_utils.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_debug.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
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
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// The model's table limits: a table command outside them inserts nothing.
constexpr int32_t MaxTableCols = 63;
constexpr int32_t MaxTableRows = 32767;

// Callers hand positions in from outside; one that does not lie in this document raises before
// anything changes, as the model's own position checks do.
void CheckPos(const TQuarnLogDocEditor& ADoc, const TQuarnLogPos& APos) {
  TQuarnLogPara* p = APos.Para();
  if (!p || !p->Paras() || p->Paras()->RootParas() != ADoc.Paras())
    throw Exception("Target position is in another document.");
  if (APos.CharPos() <= 0 || APos.CharPos() > p->EndOfParaPos()) throw Exception("Invalid char pos");
}

bool InRange(const TQuarnLogPos& APos, const TQuarnLogSelection& ARange) {
  // Compared directly: the range's end stands past any paragraph's end on purpose, which the
  // validating comparisons would reject.
  return APos.Para() && ARange.First()->Para() && ARange.Last()->Para() &&
         APos.Compare(ARange.First()) <= 0 && APos.Compare(ARange.Last()) >= 0;
}

// Word moves stay in the paragraph while it has a word that way, else go to the neighbouring
// paragraph of the reading order: its end going left, its start going right.
void MoveWord(TQuarnLogPhyPosition& APos, bool ANext) {
  TQuarnLogPara* p = APos.Para();
  int32_t cp = APos.CharPos();
  if (ANext ? p->FindNextWord(cp) : p->FindPrevWord(cp)) {
    APos.Assign(p, cp);
  } else if (TQuarnLogPara* n = ANext ? p->Next() : p->Prev()) {
    APos.Assign(n, ANext ? 1 : std::max(n->EndOfParaPos(), 1));
  }
}

// Moves APos to the top or end row of the window, or a page up or down, as ACmd says, through the
// layout's position event; false, with APos unmoved, without one.
bool MoveByWindow(const TQuarnPhyPosEvent& AEvent, TQuarnPhyPages* APages, TQuarnCommand ACmd,
                  TQuarnLogPhyPosition* APos) {
  if (!AEvent) return false;
  static constexpr TQuarnPhyPosType kinds[] = {apstTopRow, apstBottomRow, apstPageUp, apstPageDown};
  AEvent(APages, kinds[ACmd - oqcMoveTopOfWindow], APos);
  return true;
}

// Whether the whole row of the position's current cell is selected.
bool WholeRowSelected(TQuarnTableCell* ACell) { return ACell && ACell->Row() && ACell->Row()->GetSelected(); }

}  // namespace

// --- caret moves ---------------------------------------------------------------------------------

namespace {

using TCaret = TQuarnCaretLogPhyPosition;

// A caret move of one step by the caret's own move; in a cell, the moves that have one go by the
// cell move named instead.
struct TCaretStep {
  TQuarnCommand Cmd;
  TQuarnCommand InCell;
  void (*Move)(TCaret&);
};

const TCaretStep kCaretSteps[] = {
    {oqcMoveCharLeft, oqcMoveCellLeft, [](TCaret& c) { c.MovePosPrev(); }},
    {oqcMoveCharRight, oqcMoveCellRight, [](TCaret& c) { c.MovePosNext(); }},
    {oqcMoveParaUp, oqcNone, [](TCaret& c) { c.MoveParaPrev(); }},
    {oqcMoveParaDown, oqcNone, [](TCaret& c) { c.MoveParaNext(); }},
    {oqcMoveLineUp, oqcMoveCellUp, [](TCaret& c) { c.MoveRowPrev(); }},
    {oqcMoveLineDown, oqcMoveCellDown, [](TCaret& c) { c.MoveRowNext(); }},
    {oqcMoveEndOfLine, oqcNone, [](TCaret& c) { c.MoveEOLPlus(); }},
    {oqcMoveBeginningOfLine, oqcNone, [](TCaret& c) { c.MoveBOL(); }},
    {oqcMoveEndOfDoc, oqcNone, [](TCaret& c) { c.MoveEndOfDoc(); }},
    {oqcMoveBeginningOfDoc, oqcNone, [](TCaret& c) { c.MoveBeginningOfDoc(); }},
    {oqcMoveEditNext, oqcNone, [](TCaret& c) { c.MoveEditNext(); }},
    {oqcMoveEditPrev, oqcNone, [](TCaret& c) { c.MoveEditPrev(); }},
    {oqcMoveCellNext, oqcNone, [](TCaret& c) { c.MoveCellNext(); }},
    {oqcMoveCellPrev, oqcNone, [](TCaret& c) { c.MoveCellPrev(); }},
    {oqcMoveCellDown, oqcNone, [](TCaret& c) { c.MoveCellDown(); }},
    {oqcMoveCellUp, oqcNone, [](TCaret& c) { c.MoveCellUp(); }},
    {oqcMoveBeginningOfPara, oqcNone, [](TCaret& c) { c.MoveBeginningOfPara(); }},
    {oqcMoveEndOfPara, oqcNone, [](TCaret& c) { c.MoveEndOfPara(); }},
};

}  // namespace

void TQuarnLogDocEditor::DoMoveCaret(TQuarnCommand ACmd) {
  TQuarnCaretLogPhyPosition* c = FCaretPos.get();
  if (IsEmpty() || !c) return;
  if (FRestricted && !TestRestriction(ACmd)) return;
  if (!c->Para()) c->Reset(FirstPara());
  for (const TCaretStep& step : kCaretSteps) {
    if (step.Cmd != ACmd) continue;
    if (step.InCell != oqcNone && c->Cell())
      DoMoveCaret(step.InCell);
    else
      step.Move(*c);
    return;
  }
  switch (ACmd) {
    case oqcMoveCurrent:
      c->BeforeMove();
      c->MakeValid();
      c->AfterMove();
      break;
    case oqcMoveWordLeft:
    case oqcMoveWordRight:
      c->BeforeMove();
      MoveWord(*c, ACmd == oqcMoveWordRight);
      c->AfterMove();
      break;
    case oqcMoveTopOfWindow:
    case oqcMoveEndOfWindow:
    case oqcMovePgUp:
    case oqcMovePgDown: {
      TQuarnLogPhyPosition copy;
      copy.Assign(static_cast<const TQuarnLogPhyPosition*>(c));
      if (MoveByWindow(FPhyPosEvent, FPages.get(), ACmd, &copy)) c->MoveToPos(&copy);
      break;
    }
    case oqcMoveCellRight:
    case oqcMoveCellLeft: {
      // With a whole row selected, sideways goes to the row below or above.
      const bool whole = WholeRowSelected(c->Cell());
      if (ACmd == oqcMoveCellRight)
        whole ? c->MoveCellDown() : c->MoveCellRight();
      else
        whole ? c->MoveCellUp() : c->MoveCellLeft();
      break;
    }
    default:
      break;
  }
}

void TQuarnLogDocEditor::DoMoveCaret(TQuarnBookmark* ABookmark) {
  if (IsEmpty() || !ABookmark || !FCaretPos) return;
  ClearSelection();
  TQuarnLogSelection sel;
  sel.Assign(ABookmark);
  TQuarnLogPara* p = sel.First()->Para();
  if (!p || p->Count() <= 1) return;
  TQuarnLogPos target;
  auto* fs = dynamic_cast<TQuarnFieldSelectionImpl*>(ABookmark->Selection());
  TQuarnCharRun* start = fs ? fs->FirstRun() : nullptr;
  TQuarnCharRun* after = start ? start->Next() : nullptr;
  if (after)
    target.Assign(p, after->StartPos());
  else if (start)
    target.Assign(p, start->EndPos());
  else
    target.Assign(sel.First());
  if (!FCaretPos->Para()) FCaretPos->Reset(FirstPara());
  FCaretPos->MoveToPos(&target);
}

bool TQuarnLogDocEditor::TestRestriction(TQuarnCommand ACmd) {
  if (!FCaretPos || !FCaretPos->Para() || !FRestriction) return false;
  TQuarnLogPhyPosition t;
  t.Assign(static_cast<const TQuarnLogPhyPosition*>(FCaretPos.get()));
  switch (ACmd) {
    case oqcMoveCharLeft:
      t.MovePosPrev();
      break;
    case oqcMoveCharRight:
      t.MovePosNext();
      break;
    case oqcMoveWordLeft:
      MoveWord(t, false);
      break;
    case oqcMoveWordRight:
      MoveWord(t, true);
      break;
    case oqcMoveParaUp:
      t.MoveParaPrev();
      break;
    case oqcMoveParaDown:
      t.MoveParaNext();
      break;
    case oqcMoveLineUp:
      t.MoveRowPrev();
      break;
    case oqcMoveLineDown:
      t.MoveRowNext();
      break;
    case oqcMoveEndOfLine:
      t.MoveEOLPlus();
      break;
    case oqcMoveBeginningOfLine:
      t.MoveBOL();
      break;
    case oqcMoveTopOfWindow:
    case oqcMoveEndOfWindow:
    case oqcMovePgUp:
    case oqcMovePgDown:
      MoveByWindow(FPhyPosEvent, FPages.get(), ACmd, &t);
      break;
    case oqcMoveEndOfDoc:
      t.MoveEndOfDoc();
      break;
    case oqcMoveBeginningOfDoc:
      t.MoveBeginningOfDoc();
      break;
    case oqcMoveCellNext:
      t.MoveCellNext();
      break;
    case oqcMoveCellPrev:
      t.MoveCellPrev();
      break;
    case oqcMoveCellDown:
      t.MoveCellDown();
      break;
    case oqcMoveCellUp:
      t.MoveCellUp();
      break;
    case oqcMoveCellRight:
      t.MoveCellRight();
      break;
    case oqcMoveCellLeft:
      t.MoveCellLeft();
      break;
    case oqcMoveBeginningOfPara:
      t.MoveBeginningOfPara();
      break;
    case oqcMoveEndOfPara:
      t.MoveEndOfPara();
      break;
    default:
      break;
  }
  return InRange(t, *FRestriction);
}

void TQuarnLogDocEditor::SetRestriction(const TQuarnLogSelection& ARange) {
  if (!FRestriction) FRestriction = std::make_unique<TQuarnLogSelection>();
  FRestriction->Assign(&ARange);
}

void TQuarnLogDocEditor::UpdateSelection(TQuarnCommand ADirection) {
  if (FSelections->Status() == assNone)
    FSelections->DropAnchor();
  else if (FSelections->Status() != assUpdating)
    return;
  DoMoveCaret(ADirection);
  FSelections->Update();
}

bool TQuarnLogDocEditor::ClearSelection() {
  if (!FSelections->HasSelection()) return false;
  FSelections->CopyToTemp();
  // Clear also ends the cell selection of the caret's top-level tables.
  FSelections->Clear();
  SetRepaint(true);
  return true;
}

// --- control ---------------------------------------------------------------------------------

void TQuarnLogDocEditor::CmdControl(TQuarnCommand ACmd) {
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  const bool enforced = DOP() && DOP()->Protection() && DOP()->Protection()->Enforcement();
  switch (ACmd) {
    case oqcUpdateUI:
      SetRepaint(true);
      Fire(FUpdateUIEvent, static_cast<void*>(this));
      break;
    case oqcControlNewPara:
      if (p) NewParaAtCaret();
      break;
    case oqcControlLineBreak:
      InsertLineBreakUI();
      break;
    case oqcControlPageBreak:
      InsertPageBreakUI();
      break;
    case oqcControlSectionBreak:
      FSelections->InsertSectionBreak();
      TQuarnLogDocument::SetDirty(true);
      break;
    case oqcControlTab:
    case oqcControlShiftTab: {
      // Between editable ranges and between cells Tab goes forward and Shift+Tab back;
      // elsewhere both type a tab.
      const bool back = ACmd == oqcControlShiftTab;
      if (enforced)
        CmdMove(back ? oqcMoveEditPrev : oqcMoveEditNext);
      else if (p && p->Cell())
        CmdMove(back ? oqcMoveCellPrev : oqcMoveCellNext);
      else
        InsertTabUI();
      break;
    }
    case oqcControlBullet:
      if (p) {
        p->BeginBullet();
        SetDirty(true);
      }
      break;
    case oqcControlNumbering:
      if (p) {
        p->BeginNumbering(anstDecimal);
        SetDirty(true);
      }
      break;
    case oqcControlUpdateFields:
      UpdateFields();
      break;
    case oqcControl_F10:
      if (FCaretPos) {
        if (!FDebugPos) FDebugPos = std::make_unique<TQuarnLogPos>();
        FDebugPos->Assign(FCaretPos.get());
      }
      break;
    case oqcControl_F11:
      if (FDebugPos && FDebugPos->Para() && FCaretPos)
        G_QuarnDebug->SetText2(IntToStr(FDebugPos->Compare(FCaretPos.get())));
      break;
    default:
      break;
  }
  SetRepaint(true);
}

// --- moves -----------------------------------------------------------------------------------

void TQuarnLogDocEditor::CmdMove(TQuarnCommand ACmd) {
  if (FSelections->HasSelection() && (ACmd == oqcMoveCharLeft || ACmd == oqcMoveCharRight)) {
    // The selection collapses to its near end; the caret goes no further.
    const TQuarnLogSelection* last = FSelections->GetItems(FSelections->Count() - 1);
    const TQuarnLogPos target(ACmd == oqcMoveCharLeft ? *last->First() : *last->Last());
    CmdMove(oqcMovePos, target);
  } else {
    DoMoveCaret(ACmd);
  }
  ClearSelection();
}

void TQuarnLogDocEditor::CmdMove(TQuarnCommand ACmd, int32_t AValue) {
  ClearSelection();
  if (ACmd == oqcMoveRelative && FCaretPos && FCaretPos->Para()) FCaretPos->MoveRelative(AValue);
}

void TQuarnLogDocEditor::CmdMove(TQuarnCommand ACmd, const TQuarnLogPos& APos) {
  if (ACmd == oqcMovePos) CheckPos(*this, APos);
  ClearSelection();
  if (ACmd != oqcMovePos || !FCaretPos) return;
  // A copy: the position may be one of the selections' own, freed by the clearing above.
  FCaretPos->BeforeMove();
  FCaretPos->TQuarnLogPhyPosition::Assign(APos.Para(), APos.CharPos());
  FCaretPos->AfterMove();
}

void TQuarnLogDocEditor::CmdMove(TQuarnCommand ACmd, const UString& AValue) {
  if (ACmd != oqcMoveBookmark || !Bookmarks()) return;
  if (TQuarnBookmark* bm = Bookmarks()->Find(AValue)) {
    ClearSelection();
    DoMoveCaret(bm);
  }
}

// --- selecting -------------------------------------------------------------------------------

namespace {
// The move command each selecting command extends the selection by.
TQuarnCommand SelectMove(TQuarnCommand ACmd) {
  switch (ACmd) {
    case oqcSelectCharLeft:
      return oqcMoveCharLeft;
    case oqcSelectCharRight:
      return oqcMoveCharRight;
    case oqcSelectWordLeft:
      return oqcMoveWordLeft;
    case oqcSelectWordRight:
      return oqcMoveWordRight;
    case oqcSelectParaUp:
      return oqcMoveParaUp;
    case oqcSelectParaDown:
      return oqcMoveParaDown;
    case oqcSelectLineUp:
      return oqcMoveLineUp;
    case oqcSelectLineDown:
      return oqcMoveLineDown;
    case oqcSelectEndOfLine:
      return oqcMoveEndOfLine;
    case oqcSelectBeginningOfLine:
      return oqcMoveBeginningOfLine;
    case oqcSelectPgUp:
      return oqcMovePgUp;
    case oqcSelectPgDown:
      return oqcMovePgDown;
    case oqcSelectTopOfNextPg:
      return oqcMoveTopOfNextPg;
    case oqcSelectTopOfPrevPg:
      return oqcMoveTopOfPrevPg;
    case oqcSelectEndOfDoc:
      return oqcMoveEndOfDoc;
    case oqcSelectBeginningOfDoc:
      return oqcMoveBeginningOfDoc;
    default:
      return oqcNone;
  }
}
}  // namespace

void TQuarnLogDocEditor::CmdSelect(TQuarnCommand ACmd) {
  if (!FCaretPos) return;
  if (FSelections->HasSelection())
    FSelections->CopyToTemp();
  else
    FSelections->DropAnchor();
  TQuarnCaretLogPhyPosition* c = FCaretPos.get();
  if (ACmd == oqcSelectClear) {
    ClearSelection();
    FSelections->DropAnchor();
  } else if (TQuarnCommand move = SelectMove(ACmd); move != oqcNone) {
    DoMoveCaret(move);
    if (ACmd == oqcSelectEndOfLine) DoMoveCaret(oqcMoveCharRight);
  } else if (ACmd == oqcSelectWord) {
    TQuarnLogPara* p = c->Para();
    int32_t cp1 = 0, cp2 = 0;
    if (!p || !p->WordAtPos(c->CharPos(), cp1, cp2)) return;
    FSelections->Clear();
    c->BeforeMove();
    c->TQuarnLogPhyPosition::Assign(p, cp1);
    FSelections->DropAnchor();
    c->TQuarnLogPhyPosition::Assign(p, cp2);
    c->AfterMove();
  } else if (ACmd == oqcSelectLine) {
    if (!c->Para() || c->EOLPos() < 1) return;
    FSelections->Clear();
    c->MoveBOL();
    FSelections->DropAnchor();
    c->MoveEOLPlus();
  } else if (ACmd == oqcSelectPara) {
    if (!c->Para()) return;
    FSelections->Anchor()->Assign(c->Para(), 1);
    DoMoveCaret(oqcMoveEndOfPara);
  } else if (ACmd == oqcSelectAll) {
    if (IsEmpty()) return;
    FSelections->Anchor()->Assign(FirstPara(), 1);
    DoMoveCaret(oqcMoveEndOfDoc);
  } else {
    return;
  }
  FSelections->Update();
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdSelect(TQuarnCommand, const TQuarnLogPos& APos) {
  CheckPos(*this, APos);
  if (FSelections->HasSelection())
    FSelections->CopyToTemp();
  else
    FSelections->DropAnchor();
  const TQuarnLogPos target(APos);
  FCaretPos->MoveToPos(&target);
  FSelections->Update();
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdSelect(TQuarnCommand ACmd, const TQuarnLogSelection& ASelection) {
  if (ACmd != oqcSelectSelection) return;
  // Copies first: the selection may be one of ours, which the clearing frees.
  const TQuarnLogPos first(*ASelection.First());
  const TQuarnLogPos last(*ASelection.Last());
  CheckPos(*this, first);
  CheckPos(*this, last);
  FSelections->Clear();
  CmdMove(oqcMovePos, first);
  CmdSelect(oqcSelectToPos, last);
}

void TQuarnLogDocEditor::CmdSelect(TQuarnCommand ACmd, const UString& AValue) {
  if (ACmd != oqcSelectBookmark || !Bookmarks()) return;
  TQuarnBookmark* bm = Bookmarks()->Find(AValue);
  if (!bm) return;
  ClearSelection();
  DoMoveCaret(bm);
  auto* fs = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
  TQuarnCharRunLinked* start = fs ? fs->FirstRun() : nullptr;
  if (!start || start->Position() == acrlpSingle || !fs->LastRun() || !fs->LastPara()) return;
  FSelections->DropAnchor();
  // The caret to the end of the run in front of the end marker.
  TQuarnLogPara* lp = fs->LastPara();
  TQuarnCharRun* before = fs->LastRun()->Prev();
  const TQuarnLogPos end(lp, before ? before->EndPos() : 1);
  FCaretPos->MoveToPos(&end);
  FSelections->Update();
  SetRepaint(true);
}

// --- deleting --------------------------------------------------------------------------------

void TQuarnLogDocEditor::CmdDelete(TQuarnCommand ACmd) {
  TQuarnCaretLogPhyPosition* c = FCaretPos.get();
  // Builds the selection from the caret to the anchor moved by AMove.
  auto selectFromCaret = [&](auto AMove) {
    FSelections->DropAnchor();
    TQuarnLogPos& a = *FSelections->Anchor();
    AMove(a);
    // The character steps may stop just past a paragraph's mark; that place is the start of
    // the next paragraph, and read as a place in the old one it would select nothing and still
    // move the caret back when the empty selection is deleted.
    if (a.Para() && a.CharPos() > a.Para()->EndOfParaPos())
      if (TQuarnLogPara* n = a.Para()->Next()) a.Assign(n, 1);
    FSelections->Update();
  };
  switch (ACmd) {
    case oqcDelCharLeft: {
      TQuarnLogPara* p = c ? c->Para() : nullptr;
      if (IsEmpty() || !p) break;
      if (c->CharPos() == 1 && p->Cell()) break;
      if (c->CharPos() == 1 && p->PAPX()->GetNumbering()) {
        p->RemoveBulletNumbering();
        SetRepaint(true);
        return;
      }
      selectFromCaret([](TQuarnLogPos& a) { a.MovePosPrev(); });
      FCurrDeleteCmd = oqcDelCharLeft;
      break;
    }
    case oqcDelCharRight:
    case oqcDelAtCaret:
      if (!c || !c->Para()) return;
      if (ACmd == oqcDelAtCaret && FSelections->HasSelection()) break;
      selectFromCaret([](TQuarnLogPos& a) { a.MovePosNext(); });
      FCurrDeleteCmd = ACmd;
      break;
    case oqcDelWordLeft:
    case oqcDelWordRight:
      if (!c || !c->Para()) return;
      if (ACmd == oqcDelWordLeft)
        selectFromCaret([](TQuarnLogPos& a) { a.MoveWordPrev(); });
      else
        selectFromCaret([](TQuarnLogPos& a) {
          // The last word of the document has no next word to stop at: it goes to the end.
          const TQuarnLogPos from(a);
          if (!a.MoveWordNext()) a.AssignEnd(from.Para());
        });
      break;
    case oqcDelSelection:
      break;
    default:
      return;
  }
  if (!FSelections->HasSelection() || !c || !c->Para()) {
    FCurrDeleteCmd = oqcNone;
    return;
  }
  TQuarnLogParas* list = c->Para()->Paras();
  FRevision->BeginUpdate();
  Fire(FDelTextEvent, static_cast<void*>(FSelections.get()));
  c->InvalidateRow();
  const TQuarnLogSelection* first = FSelections->GetItems(0);
  int32_t targetIndex, targetPos, gone = 0;
  const bool tracked = FRevision->TrackChanges();
  if (tracked) {
    TQuarnLogPara* p1 = first->First()->Para();
    TQuarnLogPara* p2 = first->Last()->Para();
    const int32_t cp1 = first->First()->CharPos();
    const int32_t cp2 = first->Last()->CharPos();
    const int32_t end2 = p2->EndOfParaPos();
    {
      std::unique_ptr<TQuarnRevisionData> rev(MakeRevision(artDelete));
      FSelections->Delete(rev.get());
    }
    // The deletion marks text and keeps its paragraphs, all but the first when it took that one
    // out for real (the author's own pending insertion, all of it): the last paragraph stays,
    // and what it lost for real stood before the range's end.
    gone = end2 - p2->EndOfParaPos();
    targetIndex = p2->Index();
    targetPos = cp2 - gone;
    TQuarnCharRun* r1 = p1->Runs()->FindAbsolute(cp1, false);
    TQuarnCharRun* r2 = p2->Runs()->FindAbsolute(std::max(cp2 - 1, 1), false);
    FObservers->Clear();
    FObservers->Add(p1, p2, r1, r2);
  } else {
    targetIndex = first->First()->Para()->Index();
    targetPos = first->First()->CharPos();
    FSelections->Delete(nullptr);
  }
  // The deletion may have freed the caret's paragraph: the caret is put straight onto the
  // target (no before-move on the old place) before anything reads it again.
  TQuarnLogPos target;
  if (targetIndex < list->Count())
    target.Assign(list->GetItems(targetIndex), targetPos);
  else
    target.Assign(list->GetLastPos());
  if (target.Para()) c->TQuarnLogPhyPosition::Assign(&target);
  FSelections->Clear();
  CmdMove(oqcMoveCurrent);
  // A marked character stays left of the caret, which steps over it; one taken out for real is
  // behind the caret already.
  if (tracked && FCurrDeleteCmd == oqcDelCharLeft && gone == 0) c->MovePosPrev();
  FRevision->EndUpdate();
  FCurrDeleteCmd = oqcNone;
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdDelete(TQuarnCommand ACmd, const TQuarnLogSelection& ASelection) {
  if (ACmd != oqcDelSelection || !ASelection.First()->Para() || !ASelection.Last()->Para()) return;
  CheckPos(*this, *ASelection.First());
  CheckPos(*this, *ASelection.Last());
  TQuarnCaretLogPhyPosition* c = FCaretPos.get();
  c->SavePos(ASelection.First());
  ASelection.First()->Para()->Paras()->DeleteText(&ASelection);
  FSelections->Clear();
  SetRepaint(true);
  c->RestorePos(Paras());
  const int32_t old = c->CharPos();
  if (old > 1) {
    c->MovePosPrev();
    if (c->CharPos() > 0 && c->CharPos() < old) c->MovePosNext();
  }
  CmdMove(oqcMoveCurrent);
}

// --- inserting -------------------------------------------------------------------------------

void TQuarnLogDocEditor::CmdInsert(TQuarnCommand ACmd) {
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  if (!p) return;
  switch (ACmd) {
    case oqcGraphicInsertTextBox: {
      // Only a document that keeps text boxes can take one (a header or a note cannot).
      if (p->Cell() || !TextBoxes()) return;
      TQuarnGraphicShape* shape = p->AddTextBox();
      const TQuarnSEP* sep = p->FindPrevSEP();
      const double client = sep ? sep->ClientWidth() : SEP()->ClientWidth();
      shape->SetPosLeft(client / 2 - shape->Width() / 2);
      shape->SetPosTop(50);
      if (auto* box =
              shape->TextBox() ? dynamic_cast<TQuarnLogDocEditor*>(shape->TextBox()->Owner()) : nullptr) {
        if (box->IsEmpty()) box->AppendPara();
        box->Paras()->Validate();
      }
      break;
    }
    case oqcInsertHorizLineAtCaret:
      p->InsertHorizontalLine(FCaretPos->CharPos(), agohatCentered, 2);
      break;
    case oqcInsertFootnote:
    case oqcInsertEndnote: {
      TQuarnLogPara* note = DoInsertFootnoteEndnote(p, FCaretPos->CharPos(), ACmd == oqcInsertEndnote);
      // The note's own mark stays in front of its text.
      note->InsertText(u"  ", note->EndOfParaPos());
      break;
    }
    default:
      return;
  }
  SetDirty(true);
  SetRepaint(true);
}

TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand ACmd, const UString& AText) {
  TQuarnGraphicObj* g = nullptr;
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  switch (ACmd) {
    case oqcInsertAtCaret:
      InsertTextUI(AText, false);
      break;
    case oqcInsertImageAtCaret:
      if (!p) break;
      g = p->InsertPicture(AText, FCaretPos->CharPos());
      SetRepaint(true);
      break;
    case oqcInsertImageAtCaretPara:
      if (!p) break;
      g = p->AddPicture(AText, true);
      SetRepaint(true);
      break;
    default:
      break;
  }
  SetDirty(true);
  return g;
}

TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand ACmd, const UString& AText,
                                                const TQuarnLogPos& APos) {
  switch (ACmd) {
    case oqcInsertAtPos:
      CmdMove(oqcMovePos, APos);
      InsertTextUI(AText, false);
      return nullptr;
    case oqcInsertImageAtPos:
      CmdMove(oqcMovePos, APos);
      return CmdInsert(oqcInsertImageAtCaret, AText);
    case oqcInsertImageAtPosPara:
      CmdMove(oqcMovePos, APos);
      return CmdInsert(oqcInsertImageAtCaretPara, AText);
    default:
      return nullptr;
  }
}

TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand ACmd, TStream& AStream) {
  TQuarnGraphicObj* g = nullptr;
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  if (p && ACmd == oqcInsertImageAtCaret) {
    g = p->InsertPicture(AStream, aptUnknown, FCaretPos->CharPos());
  } else if (p && ACmd == oqcInsertImageAtCaretPara && Pictures()) {
    g = p->AddPicture(Pictures()->AddPicture(AStream), true);
  }
  SetDirty(true);
  return g;
}

TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand ACmd, TQuarnGraphicBMPCanvas& ACanvas) {
  TQuarnGraphicObj* g = nullptr;
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  if (p && ACmd == oqcInsertImageAtCaret) g = p->InsertPicture(&ACanvas, FCaretPos->CharPos());
  SetDirty(true);
  return g;
}

void TQuarnLogDocEditor::CmdInsert(TQuarnCommand ACmd, int32_t AA, int32_t AB) {
  SetDirty(true);
  TQuarnLogPara* p = FCaretPos ? FCaretPos->Para() : nullptr;
  if (ACmd != oqcInsertTableAtCaret || !p) return;
  if (AA < 1 || AA > MaxTableCols || AB < 1 || AB > MaxTableRows) return;
  TQuarnTableCell* cell = p->Cell();
  const double width = cell ? cell->GetClientWidth() : SEP()->ClientWidth();
  TQuarnTable* t;
  const bool emptyLast = p->Paras() == Paras() && p == Paras()->Last() &&
                         (p->Count() == 0 || (p->Count() == 1 && p->GetItems(0)->Len() == 0 &&
                                              p->GetItems(0)->Type_() == acrtText));
  if (emptyLast) {
    Paras()->Delete(p->Index());
    FCaretPos->Clear();
    t = Paras()->InsertTable(Paras()->Count());
  } else {
    t = p->Paras()->InsertTableAtPos(FCaretPos.get());
    if (!t) return;  // never in the middle of a paragraph
  }
  t->SetDimension(AA, AB);
  auto* style = Styles() ? dynamic_cast<TQuarnTableStyle*>(Styles()->Find(u"TableGrid")) : nullptr;
  t->TAPX()->SetStyle(style);
  t->SetWidth(width);
  FCaretPos->BeforeMove();
  FCaretPos->TQuarnLogPhyPosition::Assign(t->GetCells(0, 0)->Paras()->First(), 1);
  FCaretPos->AfterMove();
  DoMoveCaret(oqcMoveCurrent);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdFindReplace(TQuarnCommand ACmd, const UString& AText) {
  if (ACmd != oqcReplaceSelection) return;
  CmdDelete(oqcDelSelection);
  CmdInsert(oqcInsertAtCaret, AText);
}

// --- typing ----------------------------------------------------------------------------------

bool TQuarnLogDocEditor::SelectionStartFormat(std::unique_ptr<TQuarnCHPX>& AFormat) const {
  AFormat.reset();
  const TQuarnLogSelection* sel = FSelections->Count() > 0 ? FSelections->GetItems(0) : nullptr;
  if (!sel || sel->IsEmpty() || !sel->First()->Para() || !sel->Last()->Para()) return false;
  const TQuarnLogPos* start = sel->Last()->Less(sel->First()) ? sel->Last() : sel->First();
  TQuarnLogPara* p = start->Para();
  // The first character the selection holds; one that starts with a paragraph mark holds none
  // of the paragraph's runs there.
  TQuarnCharRun* r = p->Runs()->FindAbsolute(start->CharPos(), true);
  if (!r || start->CharPos() >= p->EndOfParaPos() || !r->IsTextKind()) return false;
  if (const TQuarnCHPX* x = r->CHPX()) {
    AFormat = std::make_unique<TQuarnCHPX>(x->CHP());
    AFormat->Assign(x, Styles());
  }
  return true;
}

void TQuarnLogDocEditor::SetRangeFormat(TQuarnLogPara* APara, int32_t ACP1, int32_t ACP2,
                                        const TQuarnCHPX* ACHPX) {
  TQuarnCharRuns* runs = APara->Runs();
  for (int32_t cp : {ACP1, ACP2})
    if (TQuarnCharRun* r = runs->FindAbsolute(cp, true); r && cp > r->StartPos() && cp < r->EndPos())
      runs->SplitAndInsert(r, cp);
  for (int32_t i = 0; i < runs->Count(); ++i) {
    TQuarnCharRun* r = runs->Items(i);
    if (r->Len() > 0 && r->IsTextKind() && r->StartPos() >= ACP1 && r->EndPos() <= ACP2) r->SetCHPX(ACHPX);
  }
  APara->MakeDirty();
}

void TQuarnLogDocEditor::TakeBlankFormat(TQuarnLogPara* APara, int32_t ACP, int32_t ALen,
                                         const TQuarnCHPX& AFormat) {
  if (AFormat.Count() == 0) return;
  TQuarnCharRuns* runs = APara->Runs();
  for (int32_t i = 0; i < runs->Count(); ++i) {
    TQuarnCharRun* r = runs->Items(i);
    // A run formatted already (the format chosen at the caret, or taken over from the line
    // before by a new paragraph) keeps its formatting.
    if (r->Len() == 0 || !r->IsTextKind() || r->StartPos() >= ACP + ALen || r->EndPos() <= ACP) continue;
    if (r->CHPX() && r->CHPX()->Count() > 0) continue;
    r->SetCHPX(&AFormat);
  }
}

void TQuarnLogDocEditor::InsertTextUI(const UString& S, bool InCRLeft) {
  // Text typed over a selection takes the formatting of the selection's first character, which
  // the deletion takes away with the runs that carried it.
  bool overSelection = false;
  std::unique_ptr<TQuarnCHPX> typedFormat;
  if (FSelections->HasSelection()) {
    overSelection = SelectionStartFormat(typedFormat);
    CmdDelete(oqcDelSelection);
  }
  TQuarnCaretLogPhyPosition* c = FCaretPos.get();
  if (!IsEmpty() && c->Para()) {
    // A paragraph that shows only its mark shows the line in its empty run's or its mark's
    // formatting, and that is what the person typing there expects the text to take.
    std::unique_ptr<TQuarnCHPX> blankFormat;
    if (!overSelection)
      if (const TQuarnCHPX* f = c->Para()->TypingCHPX()) {
        blankFormat = std::make_unique<TQuarnCHPX>(f->CHP());
        blankFormat->Assign(f, Styles());
        // The mark's own tracked change and spelling state are not the text's.
        blankFormat->Remove(oqciRevision);
        blankFormat->Remove(oqciMisspelled);
      }
    c->Para()->InsertText(S, c->CharPos(), InCRLeft);
    if (blankFormat && !S.empty()) TakeBlankFormat(c->Para(), c->CharPos(), int32_t(S.size()), *blankFormat);
  } else {
    InsertParaUI(S);
    c->Clear();
    c->Reset(Paras()->Last());
  }
  TQuarnLogPara* p = c->Para();
  if (overSelection && p && !S.empty())
    SetRangeFormat(p, c->CharPos(), c->CharPos() + int32_t(S.size()), typedFormat.get());
  if (FRevision->TrackChanges()) {
    std::unique_ptr<TQuarnRevisionData> rev(MakeRevision(artInsert));
    p->ApplyRevision(rev.get(), c->CharPos(), c->CharPos() + static_cast<int32_t>(S.size()));
  }
  p->CombineCharRuns();
  const TQuarnLogPos at(*c);
  CmdMove(oqcMoveRelative, static_cast<int32_t>(S.size()));
  if (FInsTextEvent) {
    TQuarnLogPos copy(at);
    FInsTextEvent(&copy);
  }
  SetRepaint(true);
}

void TQuarnLogDocEditor::InsertTabUI() {
  if (FSelections->HasSelection()) CmdDelete(oqcDelSelection);
  if (!FCaretPos || !FCaretPos->Para()) return;
  FCaretPos->Para()->InsertTab(FCaretPos->CharPos());
  CmdMove(oqcMoveCharRight);
  SetRepaint(true);
}

void TQuarnLogDocEditor::InsertLineBreakUI() {
  if (FSelections->HasSelection()) CmdDelete(oqcDelSelection);
  if (!FCaretPos || !FCaretPos->Para()) return;
  FCaretPos->Para()->InsertBreak(acrbtLineBreak, FCaretPos->CharPos());
  CmdMove(oqcMoveCharRight);
  SetRepaint(true);
}

void TQuarnLogDocEditor::InsertPageBreakUI() {
  if (FSelections->HasSelection()) CmdDelete(oqcDelSelection);
  if (!FCaretPos || !FCaretPos->Para()) return;
  FCaretPos->Para()->Paras()->InsertPageBreak(FCaretPos.get());
  FCaretPos->MovePosNext();
  CmdMove(oqcMoveCharRight);
  SetRepaint(true);
}

void TQuarnLogDocEditor::InsertParaUI(const UString& S) {
  if (FSelections->HasSelection()) CmdDelete(oqcDelSelection);
  TQuarnLogPara* cp = FCaretPos ? FCaretPos->Para() : nullptr;
  const int32_t at = cp && cp->Paras() == Paras() ? cp->Index() : Paras()->Count();
  TQuarnLogPara* inherit = at > 0 ? Paras()->Prev(at) : nullptr;
  TQuarnLogPara* p = Paras()->_Insert(at, inherit, UString());
  p->AppendPlainText(S);
}

void TQuarnLogDocEditor::NewParaAtCaret() {
  if (FSelections->HasSelection()) CmdDelete(oqcDelSelection);
  TQuarnCaretLogPhyPosition* c = FCaretPos.get();
  TQuarnLogPara* p = c->Para();
  if (!p) return;
  if (TQuarnNumbering* n = p->PAPX()->GetNumbering()) {
    bool hasText = false;
    for (int32_t i = 0; i < p->Count() && !hasText; ++i) {
      TQuarnCharRun* r = p->GetItems(i);
      hasText = RunTypeHoldsText(r->Type_()) && r->Len() > 0;
    }
    if (!hasText) {
      // Enter in an empty list item steps out of the list instead of adding an item.
      if (n->Level() <= 0)
        p->RemoveBulletNumbering();
      else {
        p->ChangeMultilevelLevel(n->Level() - 1);
        TQuarnLogDocument::SetDirty(true);
      }
      return;
    }
  }
  TQuarnTableCell* cell = p->Cell();
  TQuarnTable* table = cell ? cell->Table() : nullptr;
  const bool tableStart = c->CharPos() == 1 && table && cell->Row() && cell->Row()->Index() == 0 &&
                          cell->Index() == 0 && table->Index() == 0;
  if (tableStart) {
    // In front of a table that opens its list, Enter makes room before the table.
    if (TQuarnTableCell* outer = table->ParentCell()) {
      TQuarnLogPara* np = outer->Paras()->_Insert(0, nullptr, UString());
      c->BeforeMove();
      c->TQuarnLogPhyPosition::Assign(np, 1);
      c->AfterMove();
    } else {
      table->Paras()->RootParas()->_Insert(0, nullptr, UString());
    }
  } else {
    p->Paras()->SplitAtPos(c);
  }
  TQuarnLogPara* cur = c->Para();
  // At the start of a paragraph with characters the caret already stands after the new mark.
  // A paragraph without characters (however many empty runs it holds) was split in front of
  // nothing: the caret goes on to the new paragraph.
  const bool stay = c->CharPos() == 1 && cur->EndOfParaPos() > 1;
  if (!stay) CmdMove(oqcMoveCharRight);
}

}  // namespace quarn
