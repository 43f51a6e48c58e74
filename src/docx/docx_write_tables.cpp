// Tables of the DOCX writer: table, row and cell properties, the grid, vertical merges and the
// editable-cell permissions of protected rows; every cell's paragraphs go back to DoParas.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "docx/docx_write.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

int32_t Twips(double APoints) { return QuarnDocxRoundHalfEven(APoints * 20); }

// The binary text of the low twelve bits of a conditional-format word, most significant first.
UString CnfText(uint16_t AWord) {
  UString s;
  for (int bit = 11; bit >= 0; --bit) s.push_back((AWord >> bit) & 1 ? u'1' : u'0');
  return s;
}

void SetWidth(TCT_TblWidth& AWidth, TQuarnTAPWidthType AType, double AValue) {
  switch (AType) {
    case atwtAuto:
      AWidth.SetType_(sttwAuto);
      break;
    case atwtPercent:
      AWidth.SetType_(sttwPct);
      AWidth.SetW(QuarnDocxRoundHalfEven(AValue * 5000));
      break;
    case atwtPoints:
      AWidth.SetType_(sttwDxa);
      AWidth.SetW(Twips(AValue));
      break;
    default:
      break;
  }
}

int32_t Span(const TQuarnTableCell* ACell) { return std::max(ACell->GridSpan(), 1); }

// Where a row's cells stand on the grid: the columns it skips before its first cell, where its
// cells end, and the room it leaves empty on either side, in twips.
struct RowGrid {
  int32_t Before = 0, End = 0, WidthBefore = 0, WidthAfter = 0;
};

// The indent that keeps a table where it stood under settings that name no compatibility mode.
// A right-to-left table takes its indent from the right edge, where under such settings its first
// cell's leading margin (the file's left one, at the cell's right) stands out past the indent as
// a left-to-right table's does at the left: its border stood at the indent, so that margin is
// added as it is for the others.
double WrittenIndent(const TQuarnTable* ATable) {
  const TQuarnTAPX* tapx = ATable->TAPX();
  if (!ATable->RightToLeft() || !ATable->EdgeAtIndent() || tapx->Floating() ||
      tapx->GetAlignment() == oqptaCenter || tapx->GetAlignment() == oqptaRight)
    return ATable->TextIndent();
  const double indent = std::isfinite(tapx->GetIndent()) ? tapx->GetIndent() : 0;
  const TQuarnTableCell* first =
      ATable->Count() > 0 && ATable->GetRows(0)->Count() > 0 ? ATable->GetCells(0, 0) : nullptr;
  const double margin = first ? tapx->CalcCellMargLeft(first->ReadProps()) : tapx->GetCellMargLeft();
  return std::isfinite(margin) ? indent + margin : indent;
}

// The table's look, stated under a table style even when all off.
void DoTableLook(const TQuarnTable* ATable, TCT_TblPrBase& ATblPr) {
  // Under a table style the look is always stated, all-off included: a file without one leaves
  // readers to their own default, which turns the header row and banding of the style on.
  const uint16_t look = ATable->Look();
  if (look != 0 || (ATable->TAPX() && ATable->TAPX()->GetStyle())) {
    TCT_TblLook* l = ATblPr.Create_TblLook();
    l->SetVal(look);
    auto flag = [look](uint16_t ABit) { return (look & ABit) ? stoo1 : stoo0; };
    l->SetFirstRow(flag(QuarnLookFirstRow));
    l->SetLastRow(flag(QuarnLookLastRow));
    l->SetFirstColumn(flag(QuarnLookFirstCol));
    l->SetLastColumn(flag(QuarnLookLastCol));
    l->SetNoHBand(flag(QuarnLookNoHBand));
    l->SetNoVBand(flag(QuarnLookNoVBand));
  }
}

// The table's grid (written into ATbl) and where each row's cells stand on it; AColumns is the
// grid's width in columns.
std::vector<RowGrid> DoTableGrid(TQuarnTable* ATable, TCT_Tbl& ATbl, int32_t& AColumns) {
  // Each row puts its cells' edges at known grid lines: the room it leaves before its first cell
  // ends at the line its first cell starts on, each cell's end at the line its span reaches, the
  // room after its last cell at the grid's end, all in twips from the table's left edge. Every
  // row of a table whose rows agree gives its lines the same places, and the grid is the steps
  // between them: a reader that sizes a cell (or a row's room) by the sum of its columns finds
  // its width to the twip, and cells that stood side by side in one row and apart in another
  // keep their columns (widths shared out evenly over spans sized a column at a time made a row
  // that skipped columns, or a cell spanning them, start where the others' columns did not).
  // The room a row leaves empty before its first cell and after its last takes grid columns of
  // its own, so a reader that places cells by the grid finds them where they stood. Rows that
  // disagree (a table part way through an edit) leave a line where the first row to reach it put
  // it; a line a later row would put out of order with those is not taken. Lines no row places
  // (inside every row's spanning cells) share what lies between their neighbours evenly.
  std::vector<RowGrid> rows(static_cast<size_t>(ATable->Count()));
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    RowGrid& g = rows[static_cast<size_t>(r)];
    const int32_t before = Twips(row->WidthBefore()), after = Twips(row->WidthAfter());
    g.Before = before > 0 ? std::max(row->GridBefore(), 1) : 0;
    g.WidthBefore = std::max(before, 0);
    int32_t n = g.Before;
    for (int32_t c = 0; c < row->Count(); ++c) n += Span(row->Items(c));
    g.End = n;
    g.WidthAfter = std::max(after, 0);
    AColumns = std::max(AColumns, n + (after > 0 ? 1 : 0));
  }
  // Each grid line's place in twips, or -1 where no row has put one yet; the lines placed, to
  // find a line's placed neighbours.
  std::vector<int64_t> at(static_cast<size_t>(AColumns) + 1, -1);
  std::set<int32_t> placed{0};
  at[0] = 0;
  // Puts line ALine at AX unless a row put it already, or a line placed before it would stand
  // on the wrong side of it.
  auto place = [&](int32_t ALine, int64_t AX) {
    if (ALine <= 0 || ALine > AColumns || at[static_cast<size_t>(ALine)] >= 0) return;
    const auto above = placed.upper_bound(ALine);
    if (at[static_cast<size_t>(*std::prev(above))] > AX) return;
    if (above != placed.end() && at[static_cast<size_t>(*above)] < AX) return;
    at[static_cast<size_t>(ALine)] = AX;
    placed.insert(ALine);
  };
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    const RowGrid& g = rows[static_cast<size_t>(r)];
    TQuarnTableRow* row = ATable->GetRows(r);
    int32_t line = g.Before;
    int64_t x = g.Before > 0 ? g.WidthBefore : 0;
    place(line, x);
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->Items(c);
      line += Span(cell);
      x += std::max(Twips(cell->LayoutWidth()), 0);
      place(line, x);
    }
    if (g.WidthAfter > 0 && AColumns > line) place(AColumns, x + g.WidthAfter);
  }
  // The grid's end, where the row reaching it put it out of order with another row's lines,
  // stands at the furthest line placed.
  if (at.back() < 0) at.back() = *std::max_element(at.begin(), at.end());
  for (int32_t k = 1; k <= AColumns;) {
    if (at[static_cast<size_t>(k)] >= 0) {
      ++k;
      continue;
    }
    int32_t next = k;
    while (next < AColumns && at[static_cast<size_t>(next)] < 0) ++next;
    const int64_t from = at[static_cast<size_t>(k - 1)];
    const int64_t to = std::max(from, at[static_cast<size_t>(next)]);
    const int64_t steps = next - k + 1;
    for (int32_t j = k; j < next; ++j) at[static_cast<size_t>(j)] = from + (to - from) * (j - k + 1) / steps;
    k = next + 1;
  }
  TKIVList<TCT_TblGridCol>* grid = ATbl.Create_TblGrid()->Create_GridColKivList();
  for (int32_t k = 0; k < AColumns; ++k)
    grid->Add()->SetW(static_cast<int32_t>(
        std::clamp<int64_t>(at[static_cast<size_t>(k) + 1] - at[static_cast<size_t>(k)], 0, INT32_MAX)));
  return rows;
}

}  // namespace

void TQuarnWriteDOCX::DoTblWidth(TCT_TblWidth& AWidth, double APoints) {
  AWidth.SetW(Twips(APoints));
  AWidth.SetType_(sttwDxa);
}

void TQuarnWriteDOCX::DoTAPX(const TQuarnTAPX* ATAPX, TCT_TblPrBase& ATblPr) {
  if (!ATAPX) return;
  if (TQuarnTableStyle* s = ATAPX->GetStyle()) ATblPr.Create_TblStyle()->SetVal(s->Id());
  if (ATAPX->HasBorders()) {
    TCT_TblBorders* b = ATblPr.Create_TblBorders();
    if (auto* x = ATAPX->GetBorderLeft()) DoBorder(x, *b->Create_Left());
    if (auto* x = ATAPX->GetBorderTop()) DoBorder(x, *b->Create_Top());
    if (auto* x = ATAPX->GetBorderRight()) DoBorder(x, *b->Create_Right());
    if (auto* x = ATAPX->GetBorderBottom()) DoBorder(x, *b->Create_Bottom());
    if (auto* x = ATAPX->GetBorderInsideHoriz()) DoBorder(x, *b->Create_InsideH());
    if (auto* x = ATAPX->GetBorderInsideVert()) DoBorder(x, *b->Create_InsideV());
  }
  TCT_TblCellMar* mar = ATblPr.Create_TblCellMar();
  DoTblWidth(*mar->Create_Left(), ATAPX->GetCellMargLeft());
  DoTblWidth(*mar->Create_Top(), ATAPX->GetCellMargTop());
  DoTblWidth(*mar->Create_Right(), ATAPX->GetCellMargRight());
  DoTblWidth(*mar->Create_Bottom(), ATAPX->GetCellMargBottom());
  if (ATAPX->GetWidthType() != atwtNone)
    SetWidth(*ATblPr.Create_TblW(), ATAPX->GetWidthType(), ATAPX->GetWidth());
  if (ATAPX->GetIndent() != 0) DoTblWidth(*ATblPr.Create_TblInd(), ATAPX->GetIndent());
  switch (ATAPX->GetAlignment()) {
    case oqptaCenter:
      ATblPr.Create_Jc()->SetVal(stjCenter);
      break;
    case oqptaRight:
      ATblPr.Create_Jc()->SetVal(stjRight);
      break;
    case oqptaJustify:
      ATblPr.Create_Jc()->SetVal(stjBoth);
      break;
    default:
      break;
  }
  if (const TTAPXFloating* f = ATAPX->Floating()) {
    TCT_TblPPr* p = ATblPr.Create_TblpPr();
    p->SetLeftFromText(f->FLeftFromText);
    p->SetRightFromText(f->FRightFromText);
    p->SetTopFromText(f->FTopFromText);
    p->SetBottomFromText(f->FBottomFromText);
    p->SetVertAnchor(static_cast<uint16_t>(f->FVertAnchor));
    p->SetHorzAnchor(static_cast<uint16_t>(f->FHorzAnchor));
    p->SetTblpXSpec(static_cast<uint16_t>(f->FTblpXSpec));
    p->SetTblpX(f->FTblpX);
    p->SetTblpYSpec(static_cast<uint16_t>(f->FTblpYSpec));
    p->SetTblpY(f->FTblpY);
  }
  if (!ATAPX->Caption().empty()) ATblPr.Create_TblCaption()->SetVal(ATAPX->Caption());
}

void TQuarnWriteDOCX::DoCellProps(const TQuarnTableCellProps* AProps, TCT_TcPr& ATcPr) {
  if (!AProps) return;
  // The inside lines and diagonals a cell states go back with its sides, as read.
  if (AProps->HasBorders() || AProps->BorderInsideHoriz() || AProps->BorderInsideVert() ||
      AProps->BorderTl2br() || AProps->BorderTr2bl()) {
    TCT_TcBorders* b = ATcPr.Create_TcBorders();
    TQuarnDocPropBorders* s = AProps->Borders();
    if (s->Left()) DoBorder(s->Left(), *b->Create_Left());
    if (s->Top()) DoBorder(s->Top(), *b->Create_Top());
    if (s->Right()) DoBorder(s->Right(), *b->Create_Right());
    if (s->Bottom()) DoBorder(s->Bottom(), *b->Create_Bottom());
    if (AProps->BorderInsideHoriz()) DoBorder(AProps->BorderInsideHoriz(), *b->Create_InsideH());
    if (AProps->BorderInsideVert()) DoBorder(AProps->BorderInsideVert(), *b->Create_InsideV());
    if (AProps->BorderTl2br()) DoBorder(AProps->BorderTl2br(), *b->Create_Tl2br());
    if (AProps->BorderTr2bl()) DoBorder(AProps->BorderTr2bl(), *b->Create_Tr2bl());
  }
  if (AProps->FillColor() != 0xFF000000u) {
    TCT_Shd* shd = ATcPr.Create_Shd();
    shd->SetVal(stsClear);
    SetColor(AProps->FillColor(), *shd->Fill());
  }
  if (AProps->HasMargs()) {
    TCT_TcMar* mar = ATcPr.Create_TcMar();
    if (AProps->MargLeftSet()) DoTblWidth(*mar->Create_Left(), AProps->MargLeft());
    if (AProps->MargTopSet()) DoTblWidth(*mar->Create_Top(), AProps->MargTop());
    if (AProps->MargRightSet()) DoTblWidth(*mar->Create_Right(), AProps->MargRight());
    if (AProps->MargBottomSet()) DoTblWidth(*mar->Create_Bottom(), AProps->MargBottom());
  }
  if (AProps->WidthType() != atwtNone) SetWidth(*ATcPr.Create_TcW(), AProps->WidthType(), AProps->Width());
}

// A row: its borders, height and room on either side (AGridBefore, AGridAfter: grid columns),
// then its cells.
void TQuarnWriteDOCX::DoTableRow(TQuarnTableRow* ARow, int32_t AGridBefore, int32_t AGridAfter,
                                 TCT_Tbl& ATbl) {
  if (ARow->Count() == 0) {
    Warn(u"A table ARow without cells was not written");
    return;
  }
  TCT_Row* tr = ATbl.AddTr();
  if (TQuarnTableRowProps* props = ARow->Props();
      props && (props->Borders()->Assigned() || props->BorderInsideHoriz() || props->BorderInsideVert())) {
    TCT_TblBorders* b = tr->Create_TblPrEx()->Create_TblBorders();
    TQuarnDocPropBorders* s = props->Borders();
    if (s->Left()) DoBorder(s->Left(), *b->Create_Left());
    if (s->Top()) DoBorder(s->Top(), *b->Create_Top());
    if (s->Right()) DoBorder(s->Right(), *b->Create_Right());
    if (s->Bottom()) DoBorder(s->Bottom(), *b->Create_Bottom());
    if (props->BorderInsideHoriz()) DoBorder(props->BorderInsideHoriz(), *b->Create_InsideH());
    if (props->BorderInsideVert()) DoBorder(props->BorderInsideVert(), *b->Create_InsideV());
  }
  if (ARow->AHeight() > 0) {
    TCT_Height* h = tr->Create_TrPr()->Create_TrHeight();
    h->SetVal(Twips(ARow->AHeight()));
    if (ARow->HeightExact()) h->SetHRule(sthrExact);
  }
  if (ARow->CnfStyle() != 0) tr->Create_TrPr()->Create_CnfStyle()->SetVal(CnfText(ARow->CnfStyle()));
  // A header row repeats on every page the table continues on, in this program and in the others.
  // A first row that is no header row says so where the table's style would make it one.
  if (ARow->CantSplit()) tr->Create_TrPr()->Create_CantSplit()->SetVal(stooOn);
  if (ARow->RepeatHeader())
    tr->Create_TrPr()->Create_TblHeader()->SetVal(stooOn);
  else if (ARow->Index() == 0 && ARow->Table() && ARow->Table()->StyleMarksHeaderRow())
    tr->Create_TrPr()->Create_TblHeader()->SetVal(stooOff);
  if (AGridBefore > 0 || AGridAfter > 0) {
    TCT_TrPr* trPr = tr->Create_TrPr();
    if (AGridBefore > 0) {
      trPr->Create_GridBefore()->SetVal(AGridBefore);
      DoTblWidth(*trPr->Create_WBefore(), ARow->WidthBefore());
    }
    if (AGridAfter > 0) {
      trPr->Create_GridAfter()->SetVal(AGridAfter);
      DoTblWidth(*trPr->Create_WAfter(), ARow->WidthAfter());
    }
  }

  std::vector<TCT_Tc*> cells;
  for (int32_t c = 0; c < ARow->Count(); ++c) cells.push_back(DoTableCell(ARow->Items(c), *tr));
  if (ARow->Permission()) DoRowPermissions(ARow, cells);
}

TCT_Tc* TQuarnWriteDOCX::DoTableCell(TQuarnTableCell* ACell, TCT_Row& ATr) {
  TCT_Tc* tc = ATr.AddTc();
  TCT_TcPr* pr = tc->Create_TcPr();
  switch (ACell->AlignVert()) {
    case atcavCenter:
      pr->Create_VAlign()->SetVal(stvjCenter);
      break;
    case atcavBottom:
      pr->Create_VAlign()->SetVal(stvjBottom);
      break;
    case atcavBoth:
      pr->Create_VAlign()->SetVal(stvjBoth);
      break;
    default:
      break;
  }
  if (ACell->GridSpan() > 1) pr->Create_GridSpan()->SetVal(ACell->GridSpan());
  DoCellProps(ACell->ReadProps(), *pr);
  if (ACell->GetMergedRoot())
    pr->Create_VMerge()->SetVal(stmRestart);
  else if (ACell->GetMerged() || ACell->GetMergedLast())
    pr->Create_VMerge()->SetVal(stmContinue);
  if (ACell->CnfStyle() != 0) pr->Create_CnfStyle()->SetVal(CnfText(ACell->CnfStyle()));
  TQuarnLogParas* paras = ACell->Paras();
  DoParas(paras, tc->BlockContents());
  // A cell ends with a paragraph: consumers reject a cell without one, or whose last block is
  // a table.
  if (!paras || paras->Count() == 0 || paras->Items(paras->Count() - 1)->Type_() == alptTable)
    tc->BlockContents().Add()->Create_P();
  return tc;
}

void TQuarnWriteDOCX::DoTable(TQuarnTable* ATable, TCT_Tbl& ATbl) {
  TQuarnTAPX* tapx = ATable->TAPX();
  DoTAPX(tapx, *ATbl.Create_TblPr());
  // The settings written name no compatibility mode, under which the indent places the first
  // cell's text: a table whose border stood at its indent keeps its place with the cell margin
  // added.
  if (const double indent = WrittenIndent(ATable); ATable->EdgeAtIndent() && indent != tapx->GetIndent())
    DoTblWidth(*ATbl.TblPr()->Create_TblInd(), indent);
  if (ATable->FixedLayout()) ATbl.TblPr()->Create_TblLayout()->SetType_(sttltFixed);
  DoTableLook(ATable, *ATbl.TblPr());
  if (ATable->RightToLeft()) ATbl.TblPr()->Create_BidiVisual()->SetVal(stooOn);
  int32_t columns = 0;
  const std::vector<RowGrid> rows = DoTableGrid(ATable, ATbl, columns);
  ++FTableDepth;
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    const RowGrid& g = rows[static_cast<size_t>(r)];
    DoTableRow(ATable->GetRows(r), g.Before, g.WidthAfter > 0 && columns > g.End ? columns - g.End : 0, ATbl);
  }
  --FTableDepth;
}

namespace {

// The w:p written for a model paragraph of a cell, found by walking the written cell the same
// way the model cell is walked.
TCT_P* WrittenFirstPara(TCT_Tc* ATc) {
  for (int depth = 0; ATc && depth < 1000; ++depth) {
    TCT_BlockContents& blocks = ATc->BlockContents();
    if (blocks.Count() == 0) return nullptr;
    TCT_BlockContent* b = blocks.GetItems(0);
    if (b->P()) return b->P();
    TCT_Tbl* t = b->Tbl();
    TCT_Tc* next = nullptr;
    if (t)
      for (int32_t i = 0; i < t->RowContentCount() && !next; ++i)
        if (TCT_Row* tr = t->RowContent(i)->Tr())
          for (int32_t j = 0; j < tr->Cells().Count() && !next; ++j)
            next = dynamic_cast<TCT_Tc*>(tr->Cells().GetItems(j));
    ATc = next;
  }
  return nullptr;
}

}  // namespace

void TQuarnWriteDOCX::DoRowPermissions(TQuarnTableRow* ARow, std::vector<TCT_Tc*>& ACells) {
  // Starts go to the first paragraph of the row's first cell, ends to the first paragraph of its
  // last cell (the same one when the row has one cell); a cell that begins with a table takes
  // them in the first paragraph found depth-first.
  TCT_P* first = WrittenFirstPara(ACells.front());
  TCT_P* last = WrittenFirstPara(ACells.back());
  if (!first || !last) return;
  std::vector<int32_t> ids;
  int32_t col = 0;
  for (int32_t c = 0; c < ARow->Count(); ++c) {
    TQuarnTableCell* cell = ARow->Items(c);
    if (!cell->ReadOnly()) {
      cell->SetPermId(++FPermissionId);
      ids.push_back(FPermissionId);
      TCT_PermStart* start =
          first->EG_PContents().Add()->EG_ContentRunContent().EG_RunLevelElts().PermStartKivList().Add();
      start->SetId(IntToStr(FPermissionId));
      start->SetColFirst(col);
      start->SetColLast(col);
    }
    col += Span(cell);
  }
  for (int32_t id : ids)
    last->EG_PContents().Add()->EG_ContentRunContent().EG_RunLevelElts().PermEndKivList().Add()->SetId(
        IntToStr(id));
}

}  // namespace quarn
