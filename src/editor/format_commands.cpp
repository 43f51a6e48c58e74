// The format, table, graphic, revision and setting commands of the editable document, and the
// value queries the user interface asks for the current character formatting.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "editor/format_table.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/document/revisions.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/page_view.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

constexpr double kMaxFormatValue = 300000;

// Calls AFunc for every paragraph from AFirst to ALast in reading order (into and out of
// tables), both included. A last paragraph that is never reached ends the walk at the end of
// the document.
template <typename F>
void ForEachParaBetween(TQuarnLogPara* AFirst, TQuarnLogPara* ALast, F&& AFunc) {
  for (TQuarnLogPara* p = AFirst; p; p = p->Next()) {
    AFunc(p);
    if (p == ALast) break;
  }
}

// Whether AValue names one of the ACount enumerators of a byte-sized enumeration: a value that
// names none would later index the tables that draw or write it.
bool IsEnumValue(int32_t AValue, int32_t ACount) { return AValue >= 0 && AValue < ACount; }

}  // namespace

// --- applying properties ------------------------------------------------------------------------

void TQuarnLogDocEditor::FormatRange(const TQuarnCHPX* ACHPX, const TQuarnLogPos* LPP1,
                                     const TQuarnLogPos* LPP2) {
  if (!ACHPX || !LPP1 || !LPP2 || !LPP1->Para() || !LPP2->Para()) return;
  if (LPP2->Less(LPP1)) std::swap(LPP1, LPP2);
  TQuarnLogPara* p1 = LPP1->Para();
  TQuarnLogPara* p2 = LPP2->Para();
  if (p1 == p2) {
    // The list knows the cases of one paragraph: all of it, and an empty range at its end that
    // formats what is typed next.
    if (TQuarnLogParas* list = p1->Paras()) list->FormatRange(ACHPX, LPP1, LPP2);
    return;
  }
  // The paragraphs between the ends are walked in reading order: the two ends may lie in
  // different lists (a table cell and the body, or cells of different tables), where indexes of
  // one list say nothing about the other.
  ForEachParaBetween(p1, p2, [&](TQuarnLogPara* p) {
    if (p == p1)
      p->FormatRange(ACHPX, LPP1->CharPos(), p->EndOfParaPos());
    else if (p == p2)
      p->FormatRange(ACHPX, 1, LPP2->CharPos());
    else
      p->FormatRange(ACHPX, 1, p->EndOfParaPos());
  });
}

namespace {

// The range of a character format: the word around an empty first selection, else the first
// selection. Returns whether the word was taken.
bool CharFormatRange(TQuarnSelections* ASels, TQuarnLogPos*& APos1, TQuarnLogPos*& APos2) {
  ASels->CopyToTemp();
  APos1 = ASels->TempPos1();
  APos2 = ASels->TempPos2();
  TQuarnLogSelection* first = ASels->GetItems(0);
  TQuarnLogPara* p = first->First()->Para();
  if (!p || !first->First()->Equal(first->Last())) return false;
  int32_t cp1 = 0, cp2 = 0;
  if (!p->WordAtPos(first->First()->CharPos(), cp1, cp2)) return false;
  APos1->Assign(p, cp1);
  APos2->Assign(p, cp2);
  return true;
}

}  // namespace

void TQuarnLogDocEditor::ApplyChpxBoolean(TQuarnChpId AId) {
  if (Selections()->Count() == 0) return;
  TQuarnLogPos* a = nullptr;
  TQuarnLogPos* b = nullptr;
  const bool word = CharFormatRange(Selections(), a, b);
  if (a->Para()) {
    // The value at the range's start decides for the whole range.
    const TQuarnCHPX* at = a->Para()->CHPXAtPos(a->CharPos());
    TQuarnCHPX c(MasterCHP());
    if (AId == oqciUnderline)
      c.SetUnderline(!at || at->GetUnderline() == oqcuNone ? oqcuSingle : oqcuNone);
    else
      c.SetChpxAsBoolean(AId, at ? !at->GetChpxAsBoolean(AId) : true);
    FormatRange(&c, a, b);
  }
  if (word) Selections()->Clear();
}

namespace {

// Applies the one-item list AList to the range of a character format; unlike the toggle, the
// selections stay as they are also when the word was taken.
void FormatCharRange(TQuarnLogDocEditor& ADoc, const TQuarnCHPX& AList) {
  TQuarnLogPos* a = nullptr;
  TQuarnLogPos* b = nullptr;
  CharFormatRange(ADoc.Selections(), a, b);
  ADoc.FormatRange(&AList, a, b);
}

}  // namespace

void TQuarnLogDocEditor::ApplyChpxFloat(TQuarnChpId AId, double AValue) {
  if (Selections()->Count() == 0) return;
  TQuarnCHPX c(MasterCHP());
  c.AddFloat(AId, AValue);
  FormatCharRange(*this, c);
}

void TQuarnLogDocEditor::ApplyChpxInteger(TQuarnChpId AId, int32_t AValue) {
  if (Selections()->Count() == 0) return;
  TQuarnCHPX c(MasterCHP());
  c.AddInteger(AId, AValue);
  FormatCharRange(*this, c);
}

void TQuarnLogDocEditor::ApplyChpxString(TQuarnChpId AId, const UString& AValue) {
  if (Selections()->Count() == 0) return;
  TQuarnCHPX c(MasterCHP());
  // A font name is drawn by the ASCII and high-ANSI fonts as well; the name alone would change
  // nothing on the page.
  if (AId == oqciFontName)
    c.SetFontName(AValue);
  else
    c.AddString(AId, AValue);
  FormatCharRange(*this, c);
}

namespace {

// Calls AFunc with the list and index of every paragraph of the first selection, in reading
// order.
template <typename F>
void ForEachSelectedPara(TQuarnSelections* ASels, F&& AFunc) {
  if (ASels->Count() == 0) return;
  TQuarnLogSelection* s = ASels->GetItems(0);
  TQuarnLogPara* p1 = s->First()->Para();
  TQuarnLogPara* p2 = s->Last()->Para();
  if (!p1 || !p2) return;
  if (s->Last()->Less(s->First())) std::swap(p1, p2);
  ForEachParaBetween(p1, p2, [&](TQuarnLogPara* p) {
    if (TQuarnLogParas* list = p->Paras()) AFunc(*list, p->Index());
  });
}

// Merges APAPX into every paragraph of the first selection.
void MergeIntoSelectedParas(TQuarnSelections* ASels, const TQuarnPAPX* APAPX) {
  ForEachSelectedPara(
      ASels, [&](TQuarnLogParas& AList, int32_t AIndex) { AList.ApplyParaFormat(APAPX, AIndex, AIndex); });
}

// Marks the paragraphs of the first selection for layout.
void MakeSelectedParasDirty(TQuarnSelections* ASels) {
  ForEachSelectedPara(ASels, [](TQuarnLogParas& AList, int32_t AIndex) { AList.MakeDirty(AIndex, AIndex); });
}

}  // namespace

void TQuarnLogDocEditor::ApplyPapxFloat(TQuarnPapId AId, double AValue) {
  TQuarnPAPX x(MasterPAP());
  x.AddFloat(AId, AValue);
  MergeIntoSelectedParas(Selections(), &x);
}

void TQuarnLogDocEditor::ApplyPapxInt(TQuarnPapId AId, int32_t AValue) {
  TQuarnPAPX x(MasterPAP());
  x.AddInteger(AId, AValue);
  MergeIntoSelectedParas(Selections(), &x);
}

void TQuarnLogDocEditor::ApplyPapxObj(TQuarnPapId AId, TQuarnPropRefObj* AValue) {
  if (!AValue) return;
  TQuarnPAPX x(MasterPAP());
  x.AddObject(AId, AValue);
  MergeIntoSelectedParas(Selections(), &x);
}

// --- format commands ------------------------------------------------------------------------------

namespace {

// Whether a step may be taken from AValue: only while the value lies beyond the row's bound
// against the step's direction (an unbounded step always).
bool MayStep(double AValue, const TQuarnFormatRow& ARow) {
  if (std::isinf(ARow.Bound)) return true;
  return ARow.Value < 0 ? AValue > ARow.Bound : AValue < ARow.Bound;
}

// The value of a paragraph float property in APAPX.
double ParaFloat(const TQuarnPAPX& APAPX, int32_t AId) {
  TQuarnPropItem item;
  return ReadPropRow(PapRow(AId), APAPX, item) ? item.ValFloat : 0;
}

// A format command of the forms that take no argument, on the first selection at the caret's
// values: a toggle, a switch, a constant or a step.
void ApplyFormatRow(TQuarnLogDocEditor& ADoc, const TQuarnFormatRow& ARow) {
  TQuarnCaretLogPhyPosition* caret = ADoc.CaretPos();
  const bool atPara = caret && caret->Para();
  if (ARow.Family == affChar) {
    const auto id = static_cast<TQuarnChpId>(ARow.Id);
    const TQuarnCHPX* at = atPara ? caret->GetCHPX() : nullptr;
    if (ARow.Form == affToggle) {
      ADoc.ApplyChpxBoolean(id);
    } else if (ARow.Form == affSwitch) {
      const auto want = static_cast<int32_t>(ARow.Value);
      ADoc.ApplyChpxInteger(id, at && at->GetChpxAsInteger(id) == want ? 0 : want);
    } else if (ARow.Form == affStep) {
      // The one character property stepped is the size, the master's without a caret.
      const double now = at ? at->GetChpxAsFloat(id) : (ADoc.MasterCHP() ? ADoc.MasterCHP()->Size() : 0);
      if (MayStep(now, ARow)) ADoc.ApplyChpxFloat(id, now + ARow.Value);
    }
    return;
  }
  const auto id = static_cast<TQuarnPapId>(ARow.Id);
  if (ARow.Form == affConst) {
    ADoc.ApplyPapxInt(id, static_cast<int32_t>(ARow.Value));
    ADoc.SetDirty(true);
    return;
  }
  const TQuarnPAPX* at = atPara ? caret->Para()->PAPX() : nullptr;
  if (ARow.Form != affStep || !at || !MayStep(ParaFloat(*at, id), ARow)) return;
  // Both values are read before either changes: the caret's paragraph may be among those set.
  const double now = ParaFloat(*at, id);
  const double also = ARow.Also >= 0 ? ParaFloat(*at, ARow.Also) : 0;
  // A paragraph value stepped down stops at 0.
  auto stepped = [&](double AValue) {
    return ARow.Value < 0 ? std::max(AValue + ARow.Value, 0.0) : AValue + ARow.Value;
  };
  if (ARow.Also >= 0) ADoc.ApplyPapxFloat(static_cast<TQuarnPapId>(ARow.Also), stepped(also));
  ADoc.ApplyPapxFloat(id, stepped(now));
  MakeSelectedParasDirty(ADoc.Selections());
}

// Makes sure the format commands have a selection to work on: an empty one at the caret.
TQuarnSelections* FormatSelections(TQuarnLogDocEditor& ADoc) {
  TQuarnSelections* sels = ADoc.Selections();
  if (sels->Count() == 0) sels->SetToCaret();
  return sels;
}

}  // namespace

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd) {
  QuarnRequireFormatValue(ACmd, afvNone);
  TQuarnSelections* sels = FormatSelections(*this);
  if (const TQuarnFormatRow* row = QuarnFormatRow(ACmd, affToggle | affSwitch | affConst | affStep)) {
    ApplyFormatRow(*this, *row);
    SetRepaint(true);
    return;
  }
  // The commands on the selections' lists, and the temporary list of the root data.
  switch (ACmd) {
    case oqcFormatCHPX:
      if (TQuarnCHPX* temp = TempCHPX(); temp && sels->Count() > 0)
        FormatRange(temp, sels->GetItems(0)->First(), sels->GetItems(0)->Last());
      break;
    case oqcFormatParaBullet:
      sels->MakeBullet(ablsDefault);
      SetDirty(true);
      break;
    case oqcFormatParaMultilevelLevelInc:
      sels->IncMultilevelListLevel();
      SetDirty(true);
      break;
    case oqcFormatParaMultilevelLevelDec:
      sels->DecMultilevelListLevel();
      SetDirty(true);
      break;
    case oqcFormatRemoveBulletNumbering:
      sels->RemoveBulletNumbering();
      SetDirty(true);
      break;
    default:
      break;
  }
  SetRepaint(true);
}

namespace {

// The list commands with a whole-number argument: a style of list, or a list level. False when
// the value names none.
bool ApplyListCommand(TQuarnSelections* ASels, TQuarnCommand ACmd, int32_t AValue) {
  auto make = [&](int32_t ACount, auto AMake) {
    if (!IsEnumValue(AValue, ACount)) return false;
    AMake();
    return true;
  };
  // A list style's None takes bullets and numbering away.
  auto style = [&](int32_t ANone, int32_t ACount, auto AMake) {
    if (AValue != ANone) return make(ACount, AMake);
    ASels->RemoveBulletNumbering();
    return true;
  };
  switch (ACmd) {
    case oqcFormatParaBullet:
      return style(ablsNone, ablsNone,
                   [&] { ASels->MakeBullet(static_cast<TQuarnBulletListStyle>(AValue)); });
    case oqcFormatParaNumbering:
      return style(anstNone, anstUpperLetter + 1,
                   [&] { ASels->MakeNumbering(static_cast<TQuarnNumberingStyleType>(AValue)); });
    case oqcFormatParaMultilevel:
      return make(amls_1_1_1 + 1,
                  [&] { ASels->MakeMultilevelList(static_cast<TQuarnMultilevelListStyle>(AValue)); });
    case oqcFormatParaMultilevelLevel:
      return make(QuarnMaxNumberingLevels, [&] { ASels->ChangeMultilevelListLevel(AValue); });
    default:
      return false;
  }
}

}  // namespace

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, int32_t AValue) {
  QuarnRequireFormatValue(ACmd, afvNumber);
  // A whole number given to a command that keeps fractions (a size of 14) is that number.
  if (!QuarnFormatRow(ACmd, affInteger) && QuarnFormatRow(ACmd, affFloat)) {
    CmdFormat(ACmd, static_cast<double>(AValue));
    return;
  }
  TQuarnSelections* sels = FormatSelections(*this);
  if (const TQuarnFormatRow* row = QuarnFormatRow(ACmd, affInteger)) {
    // An enumeration takes only a value that names one of its members: any other would later
    // index the tables that draw or write it.
    if (row->Count == 0 || IsEnumValue(AValue, row->Count)) {
      if (row->Family == affChar)
        ApplyChpxInteger(static_cast<TQuarnChpId>(row->Id), AValue);
      else
        ApplyPapxInt(static_cast<TQuarnPapId>(row->Id), AValue);
    }
  } else if (ApplyListCommand(sels, ACmd, AValue)) {
    SetDirty(true);
  }
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, double AValue) {
  QuarnRequireFormatValue(ACmd, afvNumber);
  // A command that reads whole numbers only (a colour, a list style) takes a number without a
  // fraction as that whole number; a fraction would be cut silently, so it is refused.
  if (QuarnFormatValueKinds(ACmd) != 0 && !QuarnFormatRow(ACmd, affFloat)) {
    CmdFormat(ACmd, QuarnFormatWholeNumber(ACmd, AValue));
    return;
  }
  TQuarnSelections* sels = FormatSelections(*this);
  const TQuarnFormatRow* row = QuarnFormatRow(ACmd, affFloat);
  // NaN compares false with everything and would slip through the clamp.
  if (row && std::isfinite(AValue)) {
    const double v = std::clamp(AValue, 0.0, kMaxFormatValue);
    if (row->Family == affChar) {
      ApplyChpxFloat(static_cast<TQuarnChpId>(row->Id), v);
    } else {
      ApplyPapxFloat(static_cast<TQuarnPapId>(row->Id), v);
      MakeSelectedParasDirty(sels);
    }
  }
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, const UString& AValue) {
  QuarnRequireFormatValue(ACmd, afvText);
  FormatSelections(*this);
  if (const TQuarnFormatRow* row = QuarnFormatRow(ACmd, affString))
    ApplyChpxString(static_cast<TQuarnChpId>(row->Id), AValue);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, TQuarnNumbering& AValue) {
  QuarnRequireFormatValue(ACmd, afvList);
  FormatSelections(*this);
  // The list level is what a paragraph's numbering item carries; the selected paragraphs join
  // that level's list.
  if (const TQuarnFormatRow* row = QuarnFormatRow(ACmd, affObject)) {
    ApplyPapxObj(static_cast<TQuarnPapId>(row->Id), &AValue);
    SetDirty(true);
  }
  SetRepaint(true);
}

// --- value queries --------------------------------------------------------------------------------

namespace {

// Visits the runs that hold characters of the selections, selection by selection in document
// order, until AVisit answers false. A run is visited when it overlaps the selection's range;
// the run that merely begins at the selection's end is not part of it. Returns whether any run
// was visited.
template <typename F>
bool VisitSelectedRuns(const TQuarnLogSelections* ASels, F&& AVisit) {
  bool any = false;
  for (int32_t i = 0; i < ASels->Count(); ++i) {
    const TQuarnLogSelection* s = ASels->GetItems(i);
    const TQuarnLogPos* a = s->First();
    const TQuarnLogPos* b = s->Last();
    if (!a->Para() || !b->Para() || !a->Less(b)) continue;
    bool go = true;
    ForEachParaBetween(a->Para(), b->Para(), [&](TQuarnLogPara* p) {
      if (!go) return;
      const int32_t from = p == a->Para() ? a->CharPos() : 1;
      const int32_t to = p == b->Para() ? b->CharPos() : p->EndOfParaPos();
      for (int32_t k = 0; go && k < p->Count(); ++k) {
        TQuarnCharRun* r = p->GetItems(k);
        if (r->EndPos() <= from || r->StartPos() >= to) continue;
        any = true;
        go = AVisit(r);
      }
    });
    if (!go) break;
  }
  return any;
}

// The formatting that decides a run's value: its valid list, else the master record's values
// through an empty list.
template <typename R>
R RunValue(TQuarnCharRun* ARun, TQuarnCHP* AMaster, R (TQuarnCHPX::*AGet)(int32_t) const, int32_t AId) {
  if (const TQuarnCHPX* c = ARun->GetValidCHPX()) return (c->*AGet)(AId);
  const TQuarnCHPX empty(AMaster);
  return (empty.*AGet)(AId);
}

}  // namespace

bool TQuarnLogDocEditor::CmdToId(TQuarnCommand ACmd) {
  IterateCRData()->SetPropId(static_cast<TQuarnChpId>(QuarnFormatQueryId(ACmd, afqBoolean)));
  return IterateCRData()->PropId() != oqciNone;
}

namespace {

// The value query shared by the four kinds: agreement over the selected runs, else the caret's
// formatting when nothing is selected.
template <typename R, typename Store, typename Load>
bool QueryValue(TQuarnLogDocEditor* ADoc, R (TQuarnCHPX::*AGet)(int32_t) const, Store&& AStore, Load&& ALoad,
                R& AValue) {
  TQuarnIterateCharRunData* d = ADoc->IterateCRData();
  const int32_t id = d->PropId();
  TQuarnCHP* master = ADoc->MasterCHP();
  R first{};
  const bool visited = VisitSelectedRuns(ADoc->Selections(), [&](TQuarnCharRun* r) {
    const R v = RunValue(r, master, AGet, id);
    if (!d->CR()) {
      d->SetCR(r);
      first = v;
      AStore(d, v);
      d->SetResult(true);
      return true;
    }
    d->SetResult(v == first);
    return d->Result();
  });
  if (visited) {
    AValue = ALoad(d);
    return d->Result();
  }
  // No selected character: the formatting that typing at the caret would take.
  TQuarnCaretLogPhyPosition* caret = ADoc->CaretPos();
  const TQuarnCHPX* c = caret && caret->Para() ? caret->GetCHPX() : nullptr;
  if (c) {
    AValue = (c->*AGet)(id);
  } else {
    const TQuarnCHPX empty(master);
    AValue = (empty.*AGet)(id);
  }
  return true;
}

}  // namespace

bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand ACmd, bool& AValue) {
  if (!CmdToId(ACmd)) return true;
  return QueryValue<bool>(
      this, &TQuarnCHPX::GetChpxAsBoolean, [](TQuarnIterateCharRunData* d, bool v) { d->SetVBool(v); },
      [](TQuarnIterateCharRunData* d) { return d->VBool(); }, AValue);
}

namespace {

// Sets the query's property for ACmd; false when the command has no query of that kind.
bool QueryFor(TQuarnLogDocEditor* ADoc, TQuarnCommand ACmd, TQuarnFormatQuery AQuery) {
  ADoc->IterateCRData()->SetPropId(static_cast<TQuarnChpId>(QuarnFormatQueryId(ACmd, AQuery)));
  return ADoc->IterateCRData()->PropId() != oqciNone;
}

}  // namespace

bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand ACmd, int32_t& AValue) {
  if (!QueryFor(this, ACmd, afqInteger)) return true;
  return QueryValue<int32_t>(
      this, &TQuarnCHPX::GetChpxAsInteger, [](TQuarnIterateCharRunData* d, int32_t v) { d->SetVInteger(v); },
      [](TQuarnIterateCharRunData* d) { return d->VInteger(); }, AValue);
}

bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand ACmd, double& AValue) {
  if (!QueryFor(this, ACmd, afqFloat)) return true;
  return QueryValue<double>(
      this, &TQuarnCHPX::GetChpxAsFloat, [](TQuarnIterateCharRunData* d, double v) { d->SetVFloat(v); },
      [](TQuarnIterateCharRunData* d) { return d->VFloat(); }, AValue);
}

bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand ACmd, UString& AValue) {
  AValue.clear();
  if (!QueryFor(this, ACmd, afqString)) return true;
  return QueryValue<UString>(
      this, &TQuarnCHPX::GetChpxAsString,
      [](TQuarnIterateCharRunData* d, const UString& v) { d->SetVString(v); },
      [](TQuarnIterateCharRunData* d) { return d->VString(); }, AValue);
}

// --- table commands --------------------------------------------------------------------------------

void TQuarnLogDocEditor::CmdTable(TQuarnCommand ACmd) {
  TQuarnSelections* sels = Selections();
  switch (ACmd) {
    case oqcTableMergeCells:
      sels->MergeCells();
      if (sels->Count() > 0 && CaretPos() && sels->GetItems(0)->First()->Para()) {
        CaretPos()->MoveToPos(sels->GetItems(0)->First());
        CmdMove(oqcMoveCurrent);
      }
      return;
    case oqcTableInsertColsLeft:
    case oqcTableInsertColsRight:
      sels->TableInsertCol(ACmd == oqcTableInsertColsLeft);
      break;
    case oqcTableDeleteCol:
    case oqcTableDeleteColKeepTblSize:
      sels->TableDeleteCol(ACmd == oqcTableDeleteColKeepTblSize);
      break;
    case oqcTableDeleteRow:
      sels->TableDeleteRow();
      break;
    case oqcTableInsertRowsAbove:
    case oqcTableInsertRowsBelow:
      sels->TableInsertRow(ACmd == oqcTableInsertRowsAbove);
      break;
    case oqcTableSelect:
      if (sels->CaretCell())
        sels->TableSelect(0, 0, TQuarnSelections::LastIndex, TQuarnSelections::LastIndex);
      break;
    default:
      return;
  }
  SetDirty(true);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdTable(TQuarnCommand ACmd, TQuarnTableCell& ACell) {
  if (ACmd == oqcTableDeleteCol || ACmd == oqcTableDeleteColKeepTblSize) {
    Selections()->TableDeleteCol(&ACell, false);
    SetDirty(true);
    SetRepaint(true);
  }
}

void TQuarnLogDocEditor::CmdTable(TQuarnCommand ACmd, int32_t AIndex, double AValue) {
  if (!std::isfinite(AValue)) return;
  if (ACmd == oqcTableColWidth)
    Selections()->TableColWidth(AIndex, AValue);
  else if (ACmd == oqcTableRowHeight)
    Selections()->TableRowHeight(AIndex, AValue);
  else
    return;
  SetDirty(true);
  SetRepaint(true);
}

// --- graphic commands ------------------------------------------------------------------------------

namespace {

// The selected graphic, else the selected graphic of the caret paragraph's list.
TQuarnGraphicObj* TargetGraphic(TQuarnLogDocEditor* ADoc) {
  if (TQuarnGraphicObj* g = ADoc->Selections()->IsGraphic()) return g;
  TQuarnCaretLogPhyPosition* caret = ADoc->CaretPos();
  if (!caret || !caret->Para() || !caret->Para()->Graphics()) return nullptr;
  return caret->Para()->Graphics()->Selected();
}

}  // namespace

void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand ACmd) {
  auto* pic = dynamic_cast<TQuarnGraphicPicture*>(TargetGraphic(this));
  if (pic && pic->Type_() == agtPicture) {
    if (ACmd == oqcGraphicFlipX) pic->SetFlipX(!pic->FlipX());
    if (ACmd == oqcGraphicFlipY) pic->SetFlipY(!pic->FlipY());
  }
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand ACmd, bool AValue) {
  TQuarnGraphicObj* g = TargetGraphic(this);
  if (g && ACmd == oqcGraphicLockAnchor) g->SetLockAnchor(AValue);
  if (auto* line = dynamic_cast<TQuarnGraphicLine*>(g); line && ACmd == oqcGraphicStroked)
    line->SetStroked(AValue);
  SetRepaint(true);
}

namespace {

// The type a setter takes.
template <class C, class A>
A SetterArg(void (C::*)(A));
template <auto Set>
using SetterArgOf = decltype(SetterArg(Set));

// A whole-number graphic command on a line-based graphic (every shape, picture and barcode):
// the setter, and for an enumeration the number of its members (0: any value, a colour's full
// 32 bits).
struct TLineIntCommand {
  TQuarnCommand Cmd;
  int32_t Count;
  void (*Set)(TQuarnGraphicLine&, int32_t);
};

template <auto Set>
void SetLineInt(TQuarnGraphicLine& ALine, int32_t AValue) {
  (ALine.*Set)(static_cast<SetterArgOf<Set>>(static_cast<uint32_t>(AValue)));
}

const TLineIntCommand kLineIntCommands[] = {
    {oqcGraphicWrap, agowInFront + 1, SetLineInt<&TQuarnGraphicLine::SetWrap>},
    {oqcGraphicHorizPosType, agoptPercent + 1, SetLineInt<&TQuarnGraphicLine::SetHorizPosType>},
    {oqcGraphicVertPosType, agoptPercent + 1, SetLineInt<&TQuarnGraphicLine::SetVertPosType>},
    {oqcGraphicHorizPos, agohpOutside + 1, SetLineInt<&TQuarnGraphicLine::SetHorizPos>},
    {oqcGraphicHorizPosRelative, agohprOutsideMargin + 1, SetLineInt<&TQuarnGraphicLine::SetHorizPosRel>},
    {oqcGraphicVertPos, agovpOutside + 1, SetLineInt<&TQuarnGraphicLine::SetVertPos>},
    {oqcGraphicVertPosRelative, agovprOutsideMargin + 1, SetLineInt<&TQuarnGraphicLine::SetVertPosRel>},
    {oqcGraphicWidthRelative, agowrOutsideMargin + 1, SetLineInt<&TQuarnGraphicLine::SetWidthRel>},
    {oqcGraphicHeightRelative, agohrOutsideMargin + 1, SetLineInt<&TQuarnGraphicLine::SetHeightRel>},
    {oqcGraphicStrokeColor, 0, SetLineInt<&TQuarnGraphicLine::SetStrokeColor>},
    {oqcGraphicCompoundLine, agclsTri + 1, SetLineInt<&TQuarnGraphicLine::SetLineStyle>},
    {oqcGraphicLineDashStyle, agldsLongDashDotDot + 1, SetLineInt<&TQuarnGraphicLine::SetLineDashStyle>},
};

// A number graphic command: the setter, called only on a graphic of the kind it belongs to.
struct TGraphicFloatCommand {
  TQuarnCommand Cmd;
  void (*Set)(TQuarnGraphicObj&, double);
};

template <class T, auto Set>
void SetOn(TQuarnGraphicObj& AGraphic, double AValue) {
  if (auto* t = dynamic_cast<T*>(&AGraphic)) (t->*Set)(AValue);
}

// On the text box of a rotatable graphic that has one.
template <auto Set>
void SetOnTextBox(TQuarnGraphicObj& AGraphic, double AValue) {
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(&AGraphic); rot && rot->TextBox())
    (rot->TextBox()->*Set)(AValue);
}

// On a picture (not another graphic that holds one).
TQuarnGraphicPicture* PictureOf(TQuarnGraphicObj& AGraphic) {
  auto* pic = dynamic_cast<TQuarnGraphicPicture*>(&AGraphic);
  return pic && pic->Type_() == agtPicture ? pic : nullptr;
}
template <auto Set>
void SetOnPicture(TQuarnGraphicObj& AGraphic, double AValue) {
  if (TQuarnGraphicPicture* pic = PictureOf(AGraphic)) (pic->*Set)(AValue);
}
// Brightness changes only a bitmap's pixels.
void SetBrightness(TQuarnGraphicObj& AGraphic, double AValue) {
  if (TQuarnGraphicPicture* pic = PictureOf(AGraphic); pic && pic->Picture() && pic->Picture()->IsBitmap())
    pic->SetBrightness(static_cast<float>(AValue));
}

using GObj = TQuarnGraphicObj;
using GLine = TQuarnGraphicLine;
using GRot = TQuarnGraphicRotate;
const TGraphicFloatCommand kGraphicFloatCommands[] = {
    {oqcGraphicWidth, SetOn<GObj, &GObj::SetWidth>},
    {oqcGraphicHeight, SetOn<GObj, &GObj::SetHeight>},
    {oqcGraphiOuterMargLeft, SetOn<GObj, &GObj::SetOMargLeft>},
    {oqcGraphiOuterMargTop, SetOn<GObj, &GObj::SetOMargTop>},
    {oqcGraphiOuterMargRight, SetOn<GObj, &GObj::SetOMargRight>},
    {oqcGraphiOuterMargBottom, SetOn<GObj, &GObj::SetOMargBottom>},
    {oqcGraphicPercentLeft, SetOn<GObj, &GObj::SetPercentLeft>},
    {oqcGraphicPercentTop, SetOn<GObj, &GObj::SetPercentTop>},
    {oqcGraphicPercentWidth, SetOn<GObj, &GObj::SetPercentWidth>},
    {oqcGraphicPercentHeight, SetOn<GObj, &GObj::SetPercentHeight>},
    {oqcGraphicLeft, SetOn<GLine, &GLine::SetPosLeft>},
    {oqcGraphicTop, SetOn<GLine, &GLine::SetPosTop>},
    {oqcGraphicStrokeWeight, SetOn<GLine, &GLine::SetStrokeWeight>},
    {oqcGraphicRotate, SetOn<GRot, &GRot::SetAngle>},
    {oqcGraphicFillAlpha, SetOn<GRot, &GRot::SetFillAlpha>},
    {oqcGraphicTextBoxMargLeft, SetOnTextBox<&TQuarnGrTextBox::SetMargLeft>},
    {oqcGraphicTextBoxMargTop, SetOnTextBox<&TQuarnGrTextBox::SetMargTop>},
    {oqcGraphicTextBoxMargRight, SetOnTextBox<&TQuarnGrTextBox::SetMargRight>},
    {oqcGraphicTextBoxMargBottom, SetOnTextBox<&TQuarnGrTextBox::SetMargBottom>},
    {oqcGraphicCropLeft, SetOnPicture<&TQuarnGraphicPicture::SetCropLeft>},
    {oqcGraphicCropTop, SetOnPicture<&TQuarnGraphicPicture::SetCropTop>},
    {oqcGraphicCropRight, SetOnPicture<&TQuarnGraphicPicture::SetCropRight>},
    {oqcGraphicCropBottom, SetOnPicture<&TQuarnGraphicPicture::SetCropBottom>},
    {oqcGraphicPictBrightness, SetBrightness},
};

template <class T, size_t N>
const T* CommandRow(const T (&ARows)[N], TQuarnCommand ACmd) {
  for (const T& r : ARows)
    if (r.Cmd == ACmd) return &r;
  return nullptr;
}

}  // namespace

void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand ACmd, int32_t AValue) {
  TQuarnGraphicObj* g = TargetGraphic(this);
  // Each enumeration is set only with a value that names one of its members.
  if (auto* line = dynamic_cast<TQuarnGraphicLine*>(g))
    if (const TLineIntCommand* row = CommandRow(kLineIntCommands, ACmd);
        row && (row->Count == 0 || IsEnumValue(AValue, row->Count)))
      row->Set(*line, AValue);
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(g)) {
    if (ACmd == oqcGraphicFillColor) rot->SetFillColor(static_cast<uint32_t>(AValue));
    if (ACmd == oqcGraphicTextBoxVertAlign && rot->TextBox() && IsEnumValue(AValue, atbvaBottom + 1))
      rot->TextBox()->SetVertAlign(static_cast<TQuarnTextBoxVertAlign>(AValue));
  }
  SetDirty(true);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand ACmd, double AValue) {
  TQuarnGraphicObj* g = TargetGraphic(this);
  // A size or position that is not a number would poison every later layout.
  if (!g || !std::isfinite(AValue)) return;
  if (const TGraphicFloatCommand* row = CommandRow(kGraphicFloatCommands, ACmd)) row->Set(*g, AValue);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand ACmd, double AX, double AY) {
  TQuarnGraphicObj* g = TargetGraphic(this);
  if (!g || ACmd != oqcGraphicMove || !std::isfinite(AX) || !std::isfinite(AY)) return;
  g->SetPosLeft(g->PosLeft() + AX);
  g->SetPosTop(g->PosTop() + AY);
  SetRepaint(true);
}

// --- revision commands -----------------------------------------------------------------------------

namespace {

// Whether the caret, moved as ACmd would move it, stays inside the restriction range (both ends
// included); codes that do not move the caret test where it stands.
bool RevisionCaretStaysInside(const TQuarnLogDocEditor* ADoc, TQuarnCommand ACmd) {
  const TQuarnLogSelection* range = ADoc->Restriction();
  const TQuarnCaretLogPhyPosition* caret = ADoc->CaretPos();
  if (!range || !range->Assigned() || !caret || !caret->Para()) return false;
  TQuarnLogPos t(caret->Para(), caret->CharPos());
  switch (ACmd) {
    case oqcMoveRevisionNext:
      t.MoveRevisionNext();
      break;
    case oqcMoveRevisionPrev:
      t.MoveRevisionPrev();
      break;
    case oqcMoveRevisionBeginning:
      t.MoveRevisionBeginning();
      break;
    case oqcMoveRevisionEnd:
      t.MoveRevisionEnd();
      break;
    default:
      break;
  }
  return range->First()->LessEqual(&t) && t.LessEqual(range->Last());
}

}  // namespace

void TQuarnLogDocEditor::CmdRevision(TQuarnCommand ACmd) {
  if (IsEmpty()) return;
  if (Restricted() && !RevisionCaretStaysInside(this, ACmd)) return;
  if (ACmd < oqcRevisionTrackChanges || ACmd > oqcRevisionRejectAll) return;
  TQuarnCaretLogPhyPosition* caret = CaretPos();
  switch (ACmd) {
    case oqcRevisionTrackChanges:
      Revision()->SetTrackChanges(!Revision()->TrackChanges());
      break;
    case oqcMoveRevisionNext:
      if (caret && caret->Para()) caret->MoveRevisionNext();
      break;
    case oqcMoveRevisionPrev:
      if (caret && caret->Para()) caret->MoveRevisionPrev();
      break;
    case oqcMoveRevisionBeginning:
    case oqcMoveRevisionEnd:
      // The caret class has no own form of these two moves; the events bracket them here.
      if (caret && caret->Para()) {
        caret->BeforeMove();
        if (ACmd == oqcMoveRevisionBeginning)
          caret->MoveRevisionBeginning();
        else
          caret->MoveRevisionEnd();
        caret->AfterMove();
      }
      break;
    default:
      DoCmdRevision(ACmd);
      break;
  }
}

void TQuarnLogDocEditor::CmdRevision(TQuarnCommand, bool AValue) { Revision()->SetTrackChanges(AValue); }

void TQuarnLogDocEditor::DoCmdRevision(TQuarnCommand ACmd) {
  TQuarnRevision* rev = Revision();
  TQuarnSelections* sels = Selections();
  if (ACmd == oqcRevisionAccept || ACmd == oqcRevisionReject) {
    if (TQuarnRevisionRange* r = rev->IterRange()) {
      if (ACmd == oqcRevisionAccept)
        rev->Accept(r);
      else
        rev->Reject(r);
      ACmd = oqcNone;
    } else {
      ACmd = oqcSelectRevisionNext;
    }
  } else if (ACmd == oqcRevisionAcceptAll || ACmd == oqcRevisionRejectAll) {
    rev->Collect();
    if (ACmd == oqcRevisionAcceptAll)
      rev->AcceptAll();
    else
      rev->RejectAll();
    sels->Clear();
    SetRepaint(true);
    return;
  }
  TQuarnCaretLogPhyPosition* caret = CaretPos();
  bool found = false;
  if (rev->Invalid()) {
    if (caret && caret->Para()) {
      const TQuarnLogPos at(caret->Para(), caret->CharPos());
      found = rev->BeginIterate(&at, ACmd == oqcSelectRevisionNext);
    }
  } else if (ACmd == oqcSelectRevisionNext) {
    found = rev->IterateNext();
  } else if (ACmd == oqcSelectRevisionPrev) {
    found = rev->IteratePrev();
  } else {
    found = rev->Ranges() && rev->Ranges()->Count() > 0 && rev->IterRange();
  }
  if (found && rev->IterRange())
    sels->UpdateFromRevision(ACmd == oqcSelectRevisionNext);
  else
    sels->Clear();
  SetRepaint(true);
}

// --- setting commands ------------------------------------------------------------------------------

namespace {

// A page setting of the section: its setter and its getter (which resolves a negative value to
// the master section's).
struct TSettingCommand {
  TQuarnCommand Cmd;
  void (TQuarnSEP::*Set)(double);
  double (TQuarnSEP::*Get)() const;
};

const TSettingCommand kSettingCommands[] = {
    {oqcSettingPaperWidth, &TQuarnSEP::SetPageWidth, &TQuarnSEP::GetPageWidth},
    {oqcSettingPaperHeight, &TQuarnSEP::SetPageHeight, &TQuarnSEP::GetPageHeight},
    {oqcSettingPageMargLeft, &TQuarnSEP::SetMargLeft, &TQuarnSEP::GetMargLeft},
    {oqcSettingPageMargTop, &TQuarnSEP::SetMargTop, &TQuarnSEP::GetMargTop},
    {oqcSettingPageMargRight, &TQuarnSEP::SetMargRight, &TQuarnSEP::GetMargRight},
    {oqcSettingPageMargBottom, &TQuarnSEP::SetMargBottom, &TQuarnSEP::GetMargBottom},
    {oqcSettingHeaderMarg, &TQuarnSEP::SetMargHeader, &TQuarnSEP::GetMargHeader},
    {oqcSettingFooterMarg, &TQuarnSEP::SetMargFooter, &TQuarnSEP::GetMargFooter},
};

}  // namespace

namespace {

// The index in ABody of the item that holds APos (the table around a cell's paragraph, however
// deep); -1 for a position outside ABody.
int32_t BodyIndexOf(const TQuarnLogParas* ABody, const TQuarnLogPos* APos) {
  const TQuarnLogParaItem* item = APos ? APos->Para() : nullptr;
  while (item && item->Paras() != ABody) {
    const TQuarnTableCell* cell = item->Paras() ? item->Paras()->Cell() : nullptr;
    item = cell ? cell->Table() : nullptr;
  }
  return item ? item->Index() : -1;
}

constexpr TQuarnLogDocEditor::TPageSettingRef kPageSize[] = {
    {&TQuarnSEP::SetPageWidth, &TQuarnSEP::GetPageWidth},
    {&TQuarnSEP::SetPageHeight, &TQuarnSEP::GetPageHeight}};

}  // namespace

std::vector<TQuarnSEP*> TQuarnLogDocEditor::SelectedSections() const {
  // Sections belong to the body: a header, a note or a text box has the focus, the body's caret
  // and selection still say where the user is.
  const TQuarnLogDocEditor* main = Parent() ? Parent() : this;
  const TQuarnLogParas* body = main->Paras();
  std::vector<TQuarnSEP*> sections;
  int32_t first = -1, last = -1;
  const TQuarnSelections* sels = main->Selections();
  if (sels && sels->Count() > 0 && sels->GetItems(0)->Valid()) {
    first = BodyIndexOf(body, sels->GetItems(0)->First());
    last = BodyIndexOf(body, sels->GetItems(0)->Last());
  } else if (main->CaretPos() && main->CaretPos()->Para()) {
    first = last = BodyIndexOf(body, main->CaretPos());
  }
  if (first > last) std::swap(first, last);
  if (first < 0) first = last = body->Count() > 0 ? body->Count() - 1 : 0;
  // An item belongs to the section whose break follows it; the items after the last break to the
  // document's own section.
  for (int32_t i = first; i < body->Count(); ++i) {
    const TQuarnLogParaItem* item = body->GetItems(i);
    TQuarnSEP* sep = item->Type_() == alptPara ? item->AsPara()->SEP() : nullptr;
    if (!sep) continue;
    sections.push_back(sep);
    if (i >= last) return sections;
  }
  if (main->SEP()) sections.push_back(main->SEP());
  return sections;
}

void TQuarnLogDocEditor::ChangeSelectedSections(std::span<const TPageSettingRef> ASettings,
                                                const std::function<void(TQuarnSEP&)>& AChange) {
  TQuarnSEP* master = SEP();
  const std::vector<TQuarnSEP*> targets = SelectedSections();
  if (targets.empty()) return;
  const bool masterChanges = std::find(targets.begin(), targets.end(), master) != targets.end();
  {
    // The values are the document's, whatever the screen shows.
    const TQuarnPageViewScope pages(DOP());
    auto pin = [&](TQuarnSEP& ASEP) {
      for (const TPageSettingRef& r : ASettings) (ASEP.*r.Set)((ASEP.*r.Get)());
    };
    // A section that takes a setting from the document's own section keeps the value it shows
    // now: the change is meant for the sections of the caret or selection only.
    if (masterChanges) {
      const TQuarnLogParas* body = (Parent() ? Parent() : this)->Paras();
      for (int32_t i = 0; i < body->Count(); ++i) {
        const TQuarnLogParaItem* item = body->GetItems(i);
        TQuarnSEP* sep = item->Type_() == alptPara ? item->AsPara()->SEP() : nullptr;
        if (sep && sep->MasterSEP() == master &&
            std::find(targets.begin(), targets.end(), sep) == targets.end())
          pin(*sep);
      }
    }
    for (TQuarnSEP* sep : targets)
      if (sep != master) pin(*sep);
  }
  for (TQuarnSEP* sep : targets) AChange(*sep);
}

void TQuarnLogDocEditor::CmdSetting(TQuarnCommand ACmd, double AValue) {
  if (const TSettingCommand* row = CommandRow(kSettingCommands, ACmd);
      row && SEP() && std::isfinite(AValue)) {
    const TPageSettingRef setting{row->Set, row->Get};
    ChangeSelectedSections({&setting, 1}, [&](TQuarnSEP& ASEP) { (ASEP.*row->Set)(AValue); });
  }
  SetDirty(true);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdSetting(TQuarnCommand ACmd, bool AValue) {
  if (ACmd == oqcSettingPageLandscape && SEP()) {
    ChangeSelectedSections(kPageSize, [&](TQuarnSEP& ASEP) { ASEP.SetLandscape(AValue); });
    // The pages change shape: they are laid out again.
    SetDirty(true);
    SetRepaint(true);
  }
  if (ACmd == oqcSettingTblShowOutline && DOP()) DOP()->SetShowTableOutline(AValue);
}

double TQuarnLogDocEditor::CmdSettingValFloat(TQuarnCommand ACmd) const {
  const std::vector<TQuarnSEP*> sections = SelectedSections();
  const TQuarnSEP* sep = sections.empty() ? SEP() : sections.front();
  const TSettingCommand* row = CommandRow(kSettingCommands, ACmd);
  if (!sep || !row) return 0;
  const TQuarnPageViewScope pages(DOP());
  return (sep->*row->Get)();
}

bool TQuarnLogDocEditor::CmdSettingValBool(TQuarnCommand ACmd) const {
  return ACmd == oqcSettingTblShowOutline && DOP() && DOP()->ShowTableOutline();
}

}  // namespace quarn
