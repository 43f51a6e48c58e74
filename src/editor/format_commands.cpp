// The format, table, graphic, revision and setting commands of the editable document, and the
// value queries the user interface asks for the current character formatting.
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/document/revisions.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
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

constexpr double kIndentStep = 65.2;
constexpr double kMinFontSize = 3;
constexpr double kMaxFontSize = 72;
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

void TQuarnLogDocEditor::ApplyChpxFloat(TQuarnChpId AId, double AValue) {
  if (Selections()->Count() == 0) return;
  TQuarnCHPX c(MasterCHP());
  c.AddFloat(AId, AValue);
  TQuarnLogPos* a = nullptr;
  TQuarnLogPos* b = nullptr;
  CharFormatRange(Selections(), a, b);
  FormatRange(&c, a, b);
}

void TQuarnLogDocEditor::ApplyChpxInteger(TQuarnChpId AId, int32_t AValue) {
  if (Selections()->Count() == 0) return;
  TQuarnCHPX c(MasterCHP());
  c.AddInteger(AId, AValue);
  TQuarnLogPos* a = nullptr;
  TQuarnLogPos* b = nullptr;
  CharFormatRange(Selections(), a, b);
  FormatRange(&c, a, b);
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
  TQuarnLogPos* a = nullptr;
  TQuarnLogPos* b = nullptr;
  CharFormatRange(Selections(), a, b);
  FormatRange(&c, a, b);
}

namespace {

// Merges APAPX into every paragraph of the first selection, in reading order.
void MergeIntoSelectedParas(TQuarnSelections* ASels, const TQuarnPAPX* APAPX) {
  if (ASels->Count() == 0) return;
  TQuarnLogSelection* s = ASels->GetItems(0);
  TQuarnLogPara* p1 = s->First()->Para();
  TQuarnLogPara* p2 = s->Last()->Para();
  if (!p1 || !p2) return;
  if (s->Last()->Less(s->First())) std::swap(p1, p2);
  ForEachParaBetween(p1, p2, [&](TQuarnLogPara* p) {
    if (TQuarnLogParas* list = p->Paras()) list->ApplyParaFormat(APAPX, p->Index(), p->Index());
  });
}

// Marks the paragraphs of the first selection for layout.
void MakeSelectedParasDirty(TQuarnSelections* ASels) {
  if (ASels->Count() == 0) return;
  TQuarnLogSelection* s = ASels->GetItems(0);
  TQuarnLogPara* p1 = s->First()->Para();
  TQuarnLogPara* p2 = s->Last()->Para();
  if (!p1 || !p2) return;
  if (s->Last()->Less(s->First())) std::swap(p1, p2);
  ForEachParaBetween(p1, p2, [&](TQuarnLogPara* p) {
    if (TQuarnLogParas* list = p->Paras()) list->MakeDirty(p->Index(), p->Index());
  });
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

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd) {
  TQuarnSelections* sels = Selections();
  if (sels->Count() == 0) sels->SetToCaret();
  TQuarnCaretLogPhyPosition* caret = CaretPos();
  const TQuarnCHPX* caretCHPX = caret && caret->Para() ? caret->GetCHPX() : nullptr;
  TQuarnPAPX* caretPAPX = caret && caret->Para() ? caret->Para()->PAPX() : nullptr;
  const double caretSize = caretCHPX ? caretCHPX->GetSize() : (MasterCHP() ? MasterCHP()->Size() : 0);
  switch (ACmd) {
    case oqcFormatCHPX:
      if (TQuarnCHPX* temp = TempCHPX(); temp && sels->Count() > 0)
        FormatRange(temp, sels->GetItems(0)->First(), sels->GetItems(0)->Last());
      break;
    case oqcFormatBold:
      ApplyChpxBoolean(oqciBold);
      break;
    case oqcFormatItalic:
      ApplyChpxBoolean(oqciItalic);
      break;
    case oqcFormatUnderline:
      ApplyChpxBoolean(oqciUnderline);
      break;
    case oqcFormatStrikeThrough:
      ApplyChpxBoolean(oqciStrikeThrough);
      break;
    case oqcFormatSubscript:
    case oqcFormatSuperscript: {
      const TQuarnChpSubSuperscript want = ACmd == oqcFormatSubscript ? oqcssSubscript : oqcssSuperscript;
      const bool already = caretCHPX && caretCHPX->GetSubSuperscript() == want;
      ApplyChpxInteger(oqciSubSuperscript, already ? oqcssNone : want);
      break;
    }
    case oqcFormatDecFont:
      if (caretSize > kMinFontSize) ApplyChpxFloat(oqciSize, caretSize - 1);
      break;
    case oqcFormatIncFont:
      if (caretSize < kMaxFontSize) ApplyChpxFloat(oqciSize, caretSize + 1);
      break;
    case oqcFormatParaLeft:
    case oqcFormatParaCenter:
    case oqcFormatParaRight:
    case oqcFormatParaJustify:
      ApplyPapxInt(oqpiAlignment, ACmd - oqcFormatParaLeft);
      SetDirty(true);
      break;
    case oqcFormatParaIncIndentLeft:
      if (caretPAPX) {
        ApplyPapxFloat(oqpiIndentLeft, caretPAPX->GetIndentLeft() + kIndentStep);
        MakeSelectedParasDirty(sels);
      }
      break;
    case oqcFormatParaDecIndentLeft:
      if (caretPAPX && caretPAPX->GetIndentLeft() > 0) {
        ApplyPapxFloat(oqpiIndentLeft, std::max(caretPAPX->GetIndentLeft() - kIndentStep, 0.0));
        MakeSelectedParasDirty(sels);
      }
      break;
    case oqcFormatParaIncIndentHanging:
      if (caretPAPX) {
        const double left = caretPAPX->GetIndentLeft(), hanging = caretPAPX->GetIndentHanging();
        ApplyPapxFloat(oqpiIndentLeft, left + kIndentStep);
        ApplyPapxFloat(oqpiIndentHanging, hanging + kIndentStep);
        MakeSelectedParasDirty(sels);
      }
      break;
    case oqcFormatParaDecIndentHanging:
      if (caretPAPX && caretPAPX->GetIndentHanging() > 0) {
        const double left = caretPAPX->GetIndentLeft(), hanging = caretPAPX->GetIndentHanging();
        ApplyPapxFloat(oqpiIndentLeft, std::max(left - kIndentStep, 0.0));
        ApplyPapxFloat(oqpiIndentHanging, std::max(hanging - kIndentStep, 0.0));
        MakeSelectedParasDirty(sels);
      }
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

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, int32_t AValue) {
  TQuarnSelections* sels = Selections();
  if (sels->Count() == 0) sels->SetToCaret();
  switch (ACmd) {
    case oqcFormatColor:
      ApplyChpxInteger(oqciColor, AValue);
      break;
    case oqcHighlightColor:
      if (IsEnumValue(AValue, ahcNone + 1)) ApplyChpxInteger(oqciHighlightColor, AValue);
      break;
    case oqcFormatUnderline:
      if (IsEnumValue(AValue, oqcuWavyDouble + 1)) ApplyChpxInteger(oqciUnderline, AValue);
      break;
    case oqcFormatSubSuperscript:
      if (IsEnumValue(AValue, oqcssSuperscript + 1)) ApplyChpxInteger(oqciSubSuperscript, AValue);
      break;
    case oqcFormatParaColor:
      ApplyPapxInt(oqpiColor, AValue);
      break;
    case oqcFormatParaBullet:
      if (AValue == ablsNone)
        sels->RemoveBulletNumbering();
      else if (IsEnumValue(AValue, ablsNone))
        sels->MakeBullet(static_cast<TQuarnBulletListStyle>(AValue));
      else
        break;
      SetDirty(true);
      break;
    case oqcFormatParaNumbering:
      if (AValue == anstNone)
        sels->RemoveBulletNumbering();
      else if (IsEnumValue(AValue, anstUpperLetter + 1))
        sels->MakeNumbering(static_cast<TQuarnNumberingStyleType>(AValue));
      else
        break;
      SetDirty(true);
      break;
    case oqcFormatParaMultilevel:
      if (!IsEnumValue(AValue, amls_1_1_1 + 1)) break;
      sels->MakeMultilevelList(static_cast<TQuarnMultilevelListStyle>(AValue));
      SetDirty(true);
      break;
    case oqcFormatParaMultilevelLevel:
      if (!IsEnumValue(AValue, QuarnMaxNumberingLevels)) break;
      sels->ChangeMultilevelListLevel(AValue);
      SetDirty(true);
      break;
    default:
      break;
  }
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, double AValue) {
  TQuarnSelections* sels = Selections();
  if (sels->Count() == 0) sels->SetToCaret();
  // NaN compares false with everything and would slip through the clamp.
  if (std::isfinite(AValue)) {
    const double v = std::clamp(AValue, 0.0, kMaxFormatValue);
    TQuarnPapId id = oqpiIndentLeft;
    bool para = true;
    switch (ACmd) {
      case oqcFormatFontSize:
        ApplyChpxFloat(oqciSize, v);
        para = false;
        break;
      case oqcFormatParaIndentLeft:
        id = oqpiIndentLeft;
        break;
      case oqcFormatParaIndentRight:
        id = oqpiIndentRight;
        break;
      case oqcFormatParaIndentHanging:
        id = oqpiIndentHanging;
        break;
      case oqcFormatParaIndentFirstLine:
        id = oqpiIndentFirstLine;
        break;
      case oqcFormatParaLineSpacing:
        id = oqpiLineSpacing;
        break;
      case oqcFormatParaSpaceBefore:
        id = oqpiSpaceBefore;
        break;
      case oqcFormatParaSpaceAfter:
        id = oqpiSpaceAfter;
        break;
      default:
        para = false;
        break;
    }
    if (para) {
      ApplyPapxFloat(id, v);
      MakeSelectedParasDirty(sels);
    }
  }
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, const UString& AValue) {
  if (Selections()->Count() == 0) Selections()->SetToCaret();
  if (ACmd == oqcFormatFontName) ApplyChpxString(oqciFontName, AValue);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand ACmd, TQuarnNumbering& AValue) {
  if (Selections()->Count() == 0) Selections()->SetToCaret();
  // The list level is what a paragraph's numbering item carries; the selected paragraphs join
  // that level's list.
  if (ACmd == oqcFormatParaBulletNumbering) {
    ApplyPapxObj(oqpiNumbering, &AValue);
    SetDirty(true);
  }
  SetRepaint(true);
}

// --- value queries --------------------------------------------------------------------------------

namespace {

// The Boolean query's property of a command.
TQuarnChpId BoolQueryId(TQuarnCommand ACmd) {
  switch (ACmd) {
    case oqcFormatColor:
      return oqciColor;
    case oqcFormatBold:
      return oqciBold;
    case oqcFormatItalic:
      return oqciItalic;
    case oqcFormatUnderline:
      return oqciUnderline;
    case oqcFormatSubSuperscript:
      return oqciSubSuperscript;
    case oqcFormatStrikeThrough:
      return oqciStrikeThrough;
    default:
      return oqciNone;
  }
}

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
  IterateCRData()->SetPropId(BoolQueryId(ACmd));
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

bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand ACmd, int32_t& AValue) {
  TQuarnChpId id = oqciNone;
  if (ACmd == oqcFormatColor)
    id = oqciColor;
  else if (ACmd == oqcFormatUnderline)
    id = oqciUnderline;
  else if (ACmd == oqcFormatSubSuperscript)
    id = oqciSubSuperscript;
  IterateCRData()->SetPropId(id);
  if (id == oqciNone) return true;
  return QueryValue<int32_t>(
      this, &TQuarnCHPX::GetChpxAsInteger, [](TQuarnIterateCharRunData* d, int32_t v) { d->SetVInteger(v); },
      [](TQuarnIterateCharRunData* d) { return d->VInteger(); }, AValue);
}

bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand ACmd, double& AValue) {
  IterateCRData()->SetPropId(ACmd == oqcFormatFontSize ? oqciSize : oqciNone);
  if (ACmd != oqcFormatFontSize) return true;
  return QueryValue<double>(
      this, &TQuarnCHPX::GetChpxAsFloat, [](TQuarnIterateCharRunData* d, double v) { d->SetVFloat(v); },
      [](TQuarnIterateCharRunData* d) { return d->VFloat(); }, AValue);
}

bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand ACmd, UString& AValue) {
  AValue.clear();
  IterateCRData()->SetPropId(ACmd == oqcFormatFontName ? oqciFontName : oqciNone);
  if (ACmd != oqcFormatFontName) return true;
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

void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand ACmd, int32_t AValue) {
  TQuarnGraphicObj* g = TargetGraphic(this);
  auto* line = dynamic_cast<TQuarnGraphicLine*>(g);
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(g);
  const uint32_t full = static_cast<uint32_t>(AValue);
  // Each enumeration is set only with a value that names one of its members.
  auto in = [&](int32_t ACount) { return IsEnumValue(AValue, ACount); };
  if (line) {
    switch (ACmd) {
      case oqcGraphicWrap:
        if (in(agowInFront + 1)) line->SetWrap(static_cast<TQuarnGrObjWrap>(AValue));
        break;
      case oqcGraphicHorizPosType:
        if (in(agoptPercent + 1)) line->SetHorizPosType(static_cast<TQuarnGrObjPositionType>(AValue));
        break;
      case oqcGraphicVertPosType:
        if (in(agoptPercent + 1)) line->SetVertPosType(static_cast<TQuarnGrObjPositionType>(AValue));
        break;
      case oqcGraphicHorizPos:
        if (in(agohpOutside + 1)) line->SetHorizPos(static_cast<TQuarnGrObjHorizPos>(AValue));
        break;
      case oqcGraphicHorizPosRelative:
        if (in(agohprOutsideMargin + 1))
          line->SetHorizPosRel(static_cast<TQuarnGrObjHorizPosRelative>(AValue));
        break;
      case oqcGraphicVertPos:
        if (in(agovpOutside + 1)) line->SetVertPos(static_cast<TQuarnGrObjVertPos>(AValue));
        break;
      case oqcGraphicVertPosRelative:
        if (in(agovprOutsideMargin + 1)) line->SetVertPosRel(static_cast<TQuarnGrObjVertPosRelative>(AValue));
        break;
      case oqcGraphicWidthRelative:
        if (in(agowrOutsideMargin + 1)) line->SetWidthRel(static_cast<TQuarnGrObjWidthRelative>(AValue));
        break;
      case oqcGraphicHeightRelative:
        if (in(agohrOutsideMargin + 1)) line->SetHeightRel(static_cast<TQuarnGrObjHeightRelative>(AValue));
        break;
      case oqcGraphicStrokeColor:
        line->SetStrokeColor(full);
        break;
      case oqcGraphicCompoundLine:
        if (in(agclsTri + 1)) line->SetLineStyle(static_cast<TQuarnGrCompoundLineStyle>(AValue));
        break;
      case oqcGraphicLineDashStyle:
        if (in(agldsLongDashDotDot + 1)) line->SetLineDashStyle(static_cast<TQuarnGrLineDashStyle>(AValue));
        break;
      default:
        break;
    }
  }
  if (rot) {
    if (ACmd == oqcGraphicFillColor) rot->SetFillColor(full);
    if (ACmd == oqcGraphicTextBoxVertAlign && rot->TextBox() && in(atbvaBottom + 1))
      rot->TextBox()->SetVertAlign(static_cast<TQuarnTextBoxVertAlign>(AValue));
  }
  SetDirty(true);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand ACmd, double AValue) {
  TQuarnGraphicObj* g = TargetGraphic(this);
  // A size or position that is not a number would poison every later layout.
  if (!g || !std::isfinite(AValue)) return;
  switch (ACmd) {
    case oqcGraphicWidth:
      g->SetWidth(AValue);
      break;
    case oqcGraphicHeight:
      g->SetHeight(AValue);
      break;
    case oqcGraphiOuterMargLeft:
      g->SetOMargLeft(AValue);
      break;
    case oqcGraphiOuterMargTop:
      g->SetOMargTop(AValue);
      break;
    case oqcGraphiOuterMargRight:
      g->SetOMargRight(AValue);
      break;
    case oqcGraphiOuterMargBottom:
      g->SetOMargBottom(AValue);
      break;
    case oqcGraphicPercentLeft:
      g->SetPercentLeft(AValue);
      break;
    case oqcGraphicPercentTop:
      g->SetPercentTop(AValue);
      break;
    case oqcGraphicPercentWidth:
      g->SetPercentWidth(AValue);
      break;
    case oqcGraphicPercentHeight:
      g->SetPercentHeight(AValue);
      break;
    default:
      break;
  }
  if (auto* line = dynamic_cast<TQuarnGraphicLine*>(g)) {
    if (ACmd == oqcGraphicLeft) line->SetPosLeft(AValue);
    if (ACmd == oqcGraphicTop) line->SetPosTop(AValue);
    if (ACmd == oqcGraphicStrokeWeight) line->SetStrokeWeight(AValue);
  }
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(g)) {
    if (ACmd == oqcGraphicRotate) {
      rot->SetAngle(AValue);
    } else if (ACmd == oqcGraphicFillAlpha) {
      rot->SetFillAlpha(AValue);
    } else if (TQuarnGrTextBox* tb = rot->TextBox()) {
      if (ACmd == oqcGraphicTextBoxMargLeft) tb->SetMargLeft(AValue);
      if (ACmd == oqcGraphicTextBoxMargTop) tb->SetMargTop(AValue);
      if (ACmd == oqcGraphicTextBoxMargRight) tb->SetMargRight(AValue);
      if (ACmd == oqcGraphicTextBoxMargBottom) tb->SetMargBottom(AValue);
    }
  }
  if (auto* pic = dynamic_cast<TQuarnGraphicPicture*>(g); pic && pic->Type_() == agtPicture) {
    switch (ACmd) {
      case oqcGraphicCropLeft:
        pic->SetCropLeft(AValue);
        break;
      case oqcGraphicCropTop:
        pic->SetCropTop(AValue);
        break;
      case oqcGraphicCropRight:
        pic->SetCropRight(AValue);
        break;
      case oqcGraphicCropBottom:
        pic->SetCropBottom(AValue);
        break;
      case oqcGraphicPictBrightness:
        if (pic->Picture() && pic->Picture()->IsBitmap()) pic->SetBrightness(static_cast<float>(AValue));
        break;
      default:
        break;
    }
  }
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

void TQuarnLogDocEditor::CmdSetting(TQuarnCommand ACmd, double AValue) {
  TQuarnSEP* sep = SEP();
  if (sep && std::isfinite(AValue)) {
    switch (ACmd) {
      case oqcSettingPaperWidth:
        sep->SetPageWidth(AValue);
        break;
      case oqcSettingPaperHeight:
        sep->SetPageHeight(AValue);
        break;
      case oqcSettingPageMargLeft:
        sep->SetMargLeft(AValue);
        break;
      case oqcSettingPageMargTop:
        sep->SetMargTop(AValue);
        break;
      case oqcSettingPageMargRight:
        sep->SetMargRight(AValue);
        break;
      case oqcSettingPageMargBottom:
        sep->SetMargBottom(AValue);
        break;
      case oqcSettingHeaderMarg:
        sep->SetMargHeader(AValue);
        break;
      case oqcSettingFooterMarg:
        sep->SetMargFooter(AValue);
        break;
      default:
        break;
    }
  }
  SetDirty(true);
  SetRepaint(true);
}

void TQuarnLogDocEditor::CmdSetting(TQuarnCommand ACmd, bool AValue) {
  if (ACmd == oqcSettingPageLandscape && SEP()) SEP()->SetLandscape(AValue);
  if (ACmd == oqcSettingTblShowOutline && DOP()) DOP()->SetShowTableOutline(AValue);
}

double TQuarnLogDocEditor::CmdSettingValFloat(TQuarnCommand ACmd) const {
  const TQuarnSEP* sep = SEP();
  if (!sep) return 0;
  switch (ACmd) {
    case oqcSettingPaperWidth:
      return sep->GetPageWidth();
    case oqcSettingPaperHeight:
      return sep->GetPageHeight();
    case oqcSettingPageMargLeft:
      return sep->GetMargLeft();
    case oqcSettingPageMargTop:
      return sep->GetMargTop();
    case oqcSettingPageMargRight:
      return sep->GetMargRight();
    case oqcSettingPageMargBottom:
      return sep->GetMargBottom();
    case oqcSettingHeaderMarg:
      return sep->GetMargHeader();
    case oqcSettingFooterMarg:
      return sep->GetMargFooter();
    default:
      return 0;
  }
}

bool TQuarnLogDocEditor::CmdSettingValBool(TQuarnCommand ACmd) const {
  return ACmd == oqcSettingTblShowOutline && DOP() && DOP()->ShowTableOutline();
}

}  // namespace quarn
