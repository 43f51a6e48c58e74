// Tables of the DOCX story converter: rows with their heights, cells with their paragraphs,
// merges, spans and alignment, and the markup and content controls standing between them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "docx/docx_manager.h"
#include "docx/docx_story.h"
#include "editor/log_editor.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "schema/wordml/story.h"

namespace quarn {

namespace {

// The most columns one cell may span: a file's own grid is bounded only by its size.
constexpr int32_t kMaxGridSpan = 1000;
// The widest column or row height taken from a file, in points (22 inches, the widest page).
constexpr double kMaxLength = 1584.0;

// The width of grid columns [AFirst, AFirst + ACount) in points, or 0 when the grid does not hold
// them all.
double GridWidth(const std::vector<double>& AGrid, int32_t AFirst, int32_t ACount) {
  if (AFirst < 0 || ACount <= 0) return 0;
  const size_t end = size_t(AFirst) + size_t(ACount);
  if (end >= AGrid.size()) return 0;
  return AGrid[end] - AGrid[size_t(AFirst)];
}

// The width a cell declares for its text before its table is laid out: its grid columns, else its
// own width in twips, less the table's cell margins; 0 when it declares neither.
double DeclaredTextWidth(TCT_Tc* ATc, const TQuarnTable* ATable, const std::vector<double>& AGrid,
                         int32_t AFirst, int32_t AExtraSpan) {
  TCT_TcPr* tcPr = ATc->TcPr();
  int32_t span = 1;
  if (TCT_DecimalNumber* gs = tcPr ? tcPr->GridSpan() : nullptr; gs && gs->Val() != KIV_NOTSET_INT)
    span = std::clamp(gs->Val(), 1, kMaxGridSpan);
  span = std::min(span + AExtraSpan, kMaxGridSpan);
  double width = GridWidth(AGrid, AFirst, span);
  TCT_TblWidth* w = tcPr ? tcPr->TcW() : nullptr;
  if (!(width > 0) && w && w->W() != KIV_NOTSET_INT && w->Type_() == sttwDxa)
    width = std::clamp(w->W() / 20.0, 0.0, kMaxLength);
  const TQuarnTAPX* tapx = ATable ? ATable->TAPX() : nullptr;
  const double margins = tapx ? tapx->GetCellMargLeft() + tapx->GetCellMargRight() : 0.0;
  return width > 0 && std::isfinite(margins) ? std::max(0.0, width - margins) : 0.0;
}

// A cell's place in a legacy horizontal merge (w:hMerge): none, restarting one, continuing one
// (the element without a value continues).
constexpr int kHMergeNone = 0, kHMergeRestart = 1, kHMergeContinue = 2;
int HMergeOf(TCT_Tc* ATc) {
  TCT_HMerge* hm = ATc->TcPr() ? ATc->TcPr()->HMerge() : nullptr;
  if (!hm) return kHMergeNone;
  return hm->Val() == stmRestart ? kHMergeRestart : kHMergeContinue;
}

// The grid columns a cell spans as written.
int32_t CellSpan(TCT_Tc* ATc) {
  TCT_DecimalNumber* gs = ATc->TcPr() ? ATc->TcPr()->GridSpan() : nullptr;
  return gs && gs->Val() != KIV_NOTSET_INT ? std::clamp(gs->Val(), 1, kMaxGridSpan) : 1;
}

// Whether block content is nothing but paragraphs without content (a merged-away cell's filler).
bool HoldsOnlyEmptyParagraphs(TCT_BlockContents& ABlocks) {
  for (int32_t i = 0; i < ABlocks.Count(); ++i) {
    TCT_BlockContent* block = ABlocks.GetItems(i);
    if (!block->P() || block->P()->EG_PContents().Count() > 0 || block->Tbl() || block->Sdt() ||
        block->CustomXml() || block->AltChunk())
      return false;
  }
  return true;
}

// The conditional-format word written as a string of binary digits.
uint16_t BinaryWord(const UString& AText) {
  uint32_t v = 0;
  for (UChar c : AText) {
    if (c != u'0' && c != u'1') break;
    v = ((v << 1) | uint32_t(c - u'0')) & 0xFFFF;
  }
  return uint16_t(v);
}

// The table look as flags: the bit mask of the first edition, then the named attributes of the
// later ones, which win where they are given.
uint16_t LookFlags(const TCT_TblLook* ALook) {
  uint16_t flags = ALook->Val() != KIV_NOTSET_HEX ? uint16_t(ALook->Val() & 0xFFFF) : 0;
  auto flag = [&](uint16_t AValue, uint16_t ABit) {
    if (AValue == KIV_NOTSET_ENUM) return;
    if (AValue == stooTrue || AValue == stooOn || AValue == stoo1)
      flags |= ABit;
    else
      flags &= uint16_t(~ABit);
  };
  flag(ALook->FirstRow(), QuarnLookFirstRow);
  flag(ALook->LastRow(), QuarnLookLastRow);
  flag(ALook->FirstColumn(), QuarnLookFirstCol);
  flag(ALook->LastColumn(), QuarnLookLastCol);
  flag(ALook->NoHBand(), QuarnLookNoHBand);
  flag(ALook->NoVBand(), QuarnLookNoVBand);
  return flags;
}

TQuarnLogPara* LastParaOfCell(TQuarnTableCell* ACell) {
  if (!ACell || ACell->Paras()->Empty()) return nullptr;
  TQuarnLogParaItem* last = ACell->Paras()->_Last();
  return last->Type_() == alptPara ? last->AsPara() : last->AsTable()->LastPara();
}

}  // namespace

void TQuarnDocxStoryReader::DoTable(TCT_Tbl* ATbl, TQuarnLogParas& AParas) {
  TQuarnTable* table = AParas.AddTable();
  ApplyTableProps(ATbl, table);
  if (auto* pr = ATbl->TblPr()) {
    if (TCT_TblLayoutType* layout = pr->TblLayout()) table->SetFixedLayout(layout->Type_() == sttltFixed);
    if (TCT_TblLook* look = pr->TblLook()) table->SetLook(LookFlags(look));
    if (TCT_OnOff* bidi = pr->BidiVisual()) table->SetRightToLeft(bidi->GetIsOn());
  }
  // Documents made under compatibility mode 15 or later stand a table's border at its indent;
  // older ones (and files naming no mode) stand its first cell's text there.
  table->SetEdgeAtIndent(FContext.Manager && FContext.Manager->CompatibilityMode() >= 15);
  int32_t gridCols = 0;
  // The grid as running sums; widths out of range count as empty columns.
  std::vector<double> grid;
  if (TCT_TblGridBase* g = ATbl->TblGrid()) {
    TKIVList<TCT_TblGridCol>* cols = g->GridColKivList();
    gridCols = cols->Count();
    grid.reserve(size_t(gridCols) + 1);
    grid.push_back(0);
    for (int32_t i = 0; i < gridCols; ++i) {
      const int32_t w = cols->Items(i)->W();
      const double pt = w == KIV_NOTSET_INT ? 0.0 : std::clamp(w / 20.0, 0.0, kMaxLength);
      grid.push_back(grid.back() + pt);
    }
  }
  std::swap(FGrid, grid);
  bool stale = false;
  std::vector<TOwnWidth> own;
  std::vector<TRowColumns> rowColumns;
  std::swap(FGridStale, stale);
  std::swap(FOwnWidths, own);
  std::swap(FRowColumns, rowColumns);
  DoRowContents(ATbl->Rows(), table, gridCols);
  std::swap(FGrid, grid);
  std::swap(FGridStale, stale);
  std::swap(FOwnWidths, own);
  std::swap(FRowColumns, rowColumns);
  // A grid that some row does not fill exactly (cells inserted or deleted without it, a tracked
  // change rejected by a tool) lays out no column right: the cells' own widths stand instead.
  if (stale) {
    for (const TOwnWidth& o : own)
      if (!o.Share) o.Cell->SetWidth(o.Value);
  } else if (!table->FixedLayout()) {
    FitGridToCells(table, grid, own);
  }
  if (table->FixedLayout() && !(grid.size() >= 2 && grid.back() > 0) && own.empty())
    ShareFixedColumns(table, rowColumns);
  if (table->Rows()->Count() == 0) {
    Warn(u"Table without rows dropped");
    AParas.Delete(table->Index());
    return;
  }
  // A merge root with no continuation below it is a plain cell.
  for (int32_t r = 0; r < table->Rows()->Count(); ++r) {
    TQuarnTableRow* row = table->Rows()->Items(r);
    TQuarnTableRow* down = r + 1 < table->Rows()->Count() ? table->Rows()->Items(r + 1) : nullptr;
    int32_t column = row->GridBefore();
    for (TQuarnTableCell* c : *row) {
      TQuarnTableCell* below = down && c->GetMergedRoot() ? down->CellAtColumn(column) : nullptr;
      if (c->GetMergedRoot() && !(below && below->GetMerged())) c->SetMergedRoot(false);
      column += std::max(1, c->GridSpan());
    }
  }
  ApplyTableFill(ATbl, table);
}

// The table's own shading lies under its cells: a cell shows it unless it states a shading of its
// own (one of no colour too) or its style's conditional formats or cells give it a colour. The
// model has no whole-table fill, so those cells take it as their own once every row is read and
// each cell's place among the style's conditional formats is known (a save writes it per cell).
void TQuarnDocxStoryReader::ApplyTableFill(TCT_Tbl* ATbl, TQuarnTable* ATable) {
  const uint32_t fill = FContext.Props && ATable->TAPX()
                            ? FContext.Props->TableFill(ATbl->TblPr(), ATable->TAPX()->GetStyle())
                            : 0xFF000000u;
  for (TQuarnTableRow* row : *ATable->Rows())
    for (TQuarnTableCell* c : *row) {
      const bool own = FCellsWithShading.erase(c) > 0;
      if (fill != 0xFF000000u && !own && c->ShownFillColor() == 0xFF000000u) c->SetFillColor(fill);
    }
}

// An autofit table is laid out from the widths its cells prefer: the grid the file keeps is only
// where its producer last put the columns, and producers that size the cells themselves (HTML
// converters, report generators, scripts setting cell widths) leave it as placeholders, equal or
// empty columns. Each grid column takes the first width a cell of that one column prefers (later
// rows that disagree give way to it, as the columns stay lined up); a cell spanning columns shares
// what it prefers beyond their known widths among those of its columns no single cell sizes, as
// the grid has them (evenly where the grid has none). A share is of the table's own width in
// points, else of the grid's. Columns no cell sizes keep the grid's width, and a table whose cells
// agree with its grid is left exactly as read. Rows whose cells add up to different widths are not
// one table's columns but a table part way through an edit (cells deleted or merged with their
// widths left as they were): their grid is where the producer resolved them, and it stands.
// Columns taken from the cells are marked as such, for layout to fit them to the room the table
// finds, which is not known while it is read.
void TQuarnDocxStoryReader::FitGridToCells(TQuarnTable* ATable, const std::vector<double>& AGrid,
                                           const std::vector<TOwnWidth>& AOwn) {
  // Widths closer than this (points) agree: producers round twips differently.
  constexpr double kAgree = 1.0;
  if (AGrid.size() < 2 || AOwn.empty() || !(AGrid.back() > 0)) return;
  const size_t cols = AGrid.size() - 1;
  const TQuarnTAPX* tapx = ATable->TAPX();
  const double whole = tapx && tapx->GetWidthType() == atwtPoints && tapx->GetWidth() > 0
                           ? std::min(tapx->GetWidth(), kMaxLength)
                           : AGrid.back();
  auto points = [&](const TOwnWidth& AOwnWidth) {
    return std::clamp(AOwnWidth.Share ? AOwnWidth.Value * whole : AOwnWidth.Value, 0.0, kMaxLength);
  };
  // Rows' totals closer than this share of the widest agree.
  constexpr double kSameTotal = 0.02;
  std::vector<double> rowTotal(size_t(ATable->Rows()->Count()), 0.0);
  std::vector<int32_t> rowSized(rowTotal.size(), 0);
  for (const TOwnWidth& o : AOwn)
    if (o.Row >= 0 && size_t(o.Row) < rowTotal.size()) {
      rowTotal[size_t(o.Row)] += points(o);
      ++rowSized[size_t(o.Row)];
    }
  double least = kMaxLength * double(cols), most = 0;
  for (size_t r = 0; r < rowTotal.size(); ++r) {
    const TQuarnTableRow* row = ATable->Rows()->Items(int32_t(r));
    // Only rows that size every cell and leave no grid columns empty tell the table's width.
    if (rowSized[r] != row->Count() || row->GridBefore() > 0 || row->WidthAfter() > 0) continue;
    least = std::min(least, rowTotal[r]);
    most = std::max(most, rowTotal[r]);
  }
  if (most > 0 && most - least > kSameTotal * most) return;
  std::vector<double> pref(cols, -1.0);
  for (const TOwnWidth& o : AOwn)
    if (o.Span == 1 && o.Column >= 0 && size_t(o.Column) < cols && pref[size_t(o.Column)] < 0)
      pref[size_t(o.Column)] = points(o);
  for (const TOwnWidth& o : AOwn) {
    if (o.Span <= 1 || o.Column < 0 || size_t(o.Column) >= cols) continue;
    const size_t first = size_t(o.Column), end = std::min(cols, first + size_t(o.Span));
    double known = 0, open = 0;
    size_t unknown = 0;
    for (size_t k = first; k < end; ++k) {
      if (pref[k] >= 0) {
        known += pref[k];
      } else {
        open += AGrid[k + 1] - AGrid[k];
        ++unknown;
      }
    }
    const double extra = points(o) - known;
    if (unknown == 0 || !(extra > 0)) continue;
    for (size_t k = first; k < end; ++k)
      if (pref[k] < 0)
        pref[k] = open > 0 ? extra * (AGrid[k + 1] - AGrid[k]) / open : extra / double(unknown);
  }
  std::vector<double> at(cols + 1, 0.0);
  bool agree = true;
  for (size_t k = 0; k < cols; ++k) {
    const double given = AGrid[k + 1] - AGrid[k];
    const double w = pref[k] >= 0 ? pref[k] : given;
    agree = agree && std::fabs(w - given) <= kAgree;
    at[k + 1] = at[k] + w;
  }
  if (agree) return;
  // Preferences, unlike a grid laid out for the page, may add up to more than the page (or the
  // cell holding the table) has room for: layout brings them within it.
  ATable->SetPreferredColumns(true);
  auto width = [&](int32_t AFirst, int32_t ACount) {
    if (AFirst < 0 || ACount <= 0 || size_t(AFirst) + size_t(ACount) > cols) return 0.0;
    return at[size_t(AFirst) + size_t(ACount)] - at[size_t(AFirst)];
  };
  for (int32_t r = 0; r < ATable->Rows()->Count(); ++r) {
    TQuarnTableRow* row = ATable->Rows()->Items(r);
    int32_t column = row->GridBefore();
    if (row->WidthBefore() > 0 && GridWidth(AGrid, 0, column) > 0) row->SetWidthBefore(width(0, column));
    for (TQuarnTableCell* cell : *row) {
      const int32_t span = std::max(1, cell->GridSpan());
      if (const double w = width(column, span); w > 0) cell->SetWidth(w);
      column += span;
    }
    const int32_t after = int32_t(cols) - column;
    if (row->WidthAfter() > 0 && GridWidth(AGrid, column, after) > 0)
      row->SetWidthAfter(width(column, after));
  }
}

// A fixed layout takes its columns from the grid, or else from the cells' own widths; a table
// that gives neither (no grid, or one of empty columns, and cells of no width in points or as a
// share) is written by producers that leave the columns to be shared out evenly over the table's
// width. Each grid column, as many as the widest row covers, takes an equal share of the table,
// and a cell the shares of the columns it spans, so that short rows and wide cells stay lined up
// with the others; where the table's width is in points, columns a row skips before its first
// cell are kept empty.
void TQuarnDocxStoryReader::ShareFixedColumns(TQuarnTable* ATable, const std::vector<TRowColumns>& ARows) {
  int32_t cols = 0;
  for (const TRowColumns& r : ARows) cols = std::max(cols, r.Columns);
  if (cols <= 0 || size_t(ATable->Rows()->Count()) != ARows.size()) return;
  const TQuarnTAPX* tapx = ATable->TAPX();
  const double points = tapx && tapx->GetWidthType() == atwtPoints && tapx->GetWidth() > 0
                            ? std::min(tapx->GetWidth(), kMaxLength)
                            : 0.0;
  for (int32_t r = 0; r < ATable->Rows()->Count(); ++r) {
    TQuarnTableRow* row = ATable->Rows()->Items(r);
    const int32_t before = ARows[size_t(r)].Before;
    if (before > 0 && points > 0) {
      row->SetGridBefore(before);
      row->SetWidthBefore(points * before / cols);
    }
    for (TQuarnTableCell* cell : *row) cell->SetPcWidth(double(std::max(1, cell->GridSpan())) / cols);
  }
}

void TQuarnDocxStoryReader::DoRowContents(TCT_RowContents& ARows, TQuarnTable* ATable, int32_t AGridCols) {
  for (int32_t i = 0; i < ARows.Count(); ++i) {
    TCT_RowContent* item = ARows.GetItems(i);
    if (TCT_Row* tr = item->Tr()) {
      DoRow(tr, ATable, AGridCols);
    } else if (TCT_SdtRow* sdt = item->Sdt()) {
      // Rows inside a row-level content control are rows of the table.
      if (TCT_SdtContentRow* content = sdt->SdtContent()) DoRowContents(content->Items(), ATable, AGridCols);
    } else if (TCT_CustomXmlRow* custom = item->CustomXml()) {
      DoRowContents(custom->Content(), ATable, AGridCols);
    } else if (TEG_RunLevelElts* level = item->EG_RunLevelElts()) {
      DoBetweenCells(level,
                     ATable->Rows()->Last() ? LastParaOfCell(ATable->Rows()->Last()->Last()) : nullptr);
    }
  }
}

// Markup between rows or cells: ends close at the paragraph read last, starts wait for the next
// cell's first paragraph, permissions end (those spanning columns need no paragraph).
void TQuarnDocxStoryReader::DoBetweenCells(TEG_RunLevelElts* ALevel, TQuarnLogPara* ALastPara) {
  DoPermissions(ALevel, ALastPara);
  TEG_RangeMarkupElements* group = &ALevel->EG_RangeMarkupElements();
  DoMarkupEnd(group, ALastPara);
  if (!group->IsBegin()) return;
  if (ALastPara)
    DoMarkupBegin(group, ALastPara);
  else if (FS.PendingMarkup.empty())
    FS.PendingMarkup.push_back(group);
}

void TQuarnDocxStoryReader::DoRow(TCT_Row* ATr, TQuarnTable* ATable, int32_t AGridCols) {
  TQuarnTableRow* row = ATable->Add();
  ApplyRowProps(ATr, row);
  int32_t usedCols = 0, colsAfter = 0;
  // The columns the row skips as written, which a missing grid does not bound.
  int32_t writtenBefore = 0, writtenAfter = 0;
  if (TCT_TrPr* trPr = ATr->TrPr()) {
    // The least height, unless the rule makes it exact; "auto" leaves the row to its content. A
    // height without a rule is a least height.
    if (TCT_Height* h = trPr->TrHeight(); h && h->Val() != KIV_NOTSET_INT && h->HRule() != sthrAuto) {
      row->SetAHeight(std::clamp(h->Val() / 20.0, 0.0, kMaxLength));
      row->SetHeightExact(h->HRule() == sthrExact);
    }
    if (TCT_Cnf* cnf = trPr->CnfStyle()) row->SetCnfStyle(BinaryWord(cnf->Val()));
    // Header rows are the table's first rows: a marked row after an unmarked one repeats nothing.
    if (TCT_OnOff* header = trPr->TblHeader(); header && header->GetIsOn()) {
      const int32_t index = row->Index();
      row->SetRepeatHeader(index == 0 || ATable->GetRows(index - 1)->RepeatHeader());
    }
    if (TCT_OnOff* keep = trPr->CantSplit(); keep && keep->GetIsOn()) row->SetCantSplit(true);
    // Grid columns the row leaves empty before its first cell and after its last.
    if (TCT_DecimalNumber* gb = trPr->GridBefore(); gb && gb->Val() != KIV_NOTSET_INT) {
      usedCols = std::clamp(gb->Val(), 0, std::max(0, AGridCols - 1));
      writtenBefore = std::clamp(gb->Val(), 0, kMaxGridSpan);
    }
    if (TCT_DecimalNumber* ga = trPr->GridAfter(); ga && ga->Val() != KIV_NOTSET_INT) {
      colsAfter = std::clamp(ga->Val(), 0, AGridCols);
      writtenAfter = std::clamp(ga->Val(), 0, kMaxGridSpan);
    }
    // Their width comes from the grid, else from the row's own width in twips.
    auto skipped = [&](int32_t AFirst, int32_t ACols, TCT_TblWidth* AW) {
      double w = GridWidth(FGrid, AFirst, ACols);
      if (w <= 0 && ACols > 0 && AW && AW->Type_() == sttwDxa && AW->W() != KIV_NOTSET_INT)
        w = std::clamp(AW->W() / 20.0, 0.0, kMaxLength);
      return w;
    };
    row->SetGridBefore(usedCols);
    row->SetWidthBefore(skipped(0, usedCols, trPr->WBefore()));
    row->SetWidthAfter(skipped(AGridCols - colsAfter, colsAfter, trPr->WAfter()));
  }
  // A first row that states nothing of it takes the mark from the table's style.
  if (row->Index() == 0 && !(ATr->TrPr() && ATr->TrPr()->TblHeader()) && ATable->StyleMarksHeaderRow())
    row->SetRepeatHeader(true);
  DoCellContents(ATr->Cells(), ATable, row, AGridCols, usedCols);
  if (AGridCols > 0 && usedCols + colsAfter != AGridCols) FGridStale = true;
  if (row->Count() == 0) {
    // Nothing can stand in a row without cells; permissions over its columns go with it.
    for (auto it = FS.Permissions.begin(); it != FS.Permissions.end();)
      it = !it->second.Marker && it->second.Cells.Row == row ? FS.Permissions.erase(it) : std::next(it);
    Warn(u"Table row without cells dropped");
    ATable->Rows()->Delete(row->Index());
    return;
  }
  int64_t columns = int64_t(writtenBefore) + writtenAfter;
  for (const TQuarnTableCell* c : *row) columns += std::max(1, c->GridSpan());
  FRowColumns.push_back({writtenBefore, int32_t(std::min<int64_t>(columns, INT32_MAX))});
}

void TQuarnDocxStoryReader::DoCellContents(TCT_CellContents& ACells, TQuarnTable* ATable,
                                           TQuarnTableRow* ARow, int32_t AGridCols, int32_t& AUsedCols) {
  for (int32_t i = 0; i < ACells.Count(); ++i) {
    TKIVBase* item = ACells.GetItems(i);
    if (auto* tc = dynamic_cast<TCT_Tc*>(item)) {
      // A legacy horizontal merge: the cell that restarts it takes in the grid columns of the
      // cells that continue it right after it, as a span would. A continuing cell with nothing
      // to continue is a plain cell.
      int32_t extra = 0, last = i;
      if (HMergeOf(tc) == kHMergeRestart) {
        for (int32_t j = i + 1; j < ACells.Count(); ++j) {
          auto* next = dynamic_cast<TCT_Tc*>(ACells.GetItems(j));
          if (!next || HMergeOf(next) != kHMergeContinue) break;
          extra = std::min(extra + CellSpan(next), kMaxGridSpan);
          last = j;
        }
      }
      TQuarnTableCell* cell = ARow->Add();
      DoCell(tc, ATable, ARow, cell, AGridCols, AUsedCols, extra);
      // What the continuing cells hold joins the merged cell; their empty paragraphs do not.
      for (int32_t j = i + 1; j <= last; ++j) {
        auto* next = static_cast<TCT_Tc*>(ACells.GetItems(j));
        if (!HoldsOnlyEmptyParagraphs(next->BlockContents()))
          DoBlocks(next->BlockContents(), *cell->Paras(), nullptr);
      }
      i = last;
    } else if (auto* sdt = dynamic_cast<TCT_SdtCell*>(item)) {
      // Cells inside a cell-level content control stand in the row with the plain ones.
      if (TCT_SdtContentCell* content = sdt->SdtContent())
        DoCellContents(content->Items(), ATable, ARow, AGridCols, AUsedCols);
    } else if (auto* custom = dynamic_cast<TCT_CustomXmlCell*>(item)) {
      DoCellContents(custom->Content(), ATable, ARow, AGridCols, AUsedCols);
    } else if (auto* markup = dynamic_cast<TEG_RunLevelEltsItem*>(item)) {
      DoBetweenCells(&markup->Group(), LastParaOfCell(ARow->Last()));
    }
  }
}

void TQuarnDocxStoryReader::DoCell(TCT_Tc* ATc, TQuarnTable* ATable, TQuarnTableRow* ARow,
                                   TQuarnTableCell* ACell, int32_t AGridCols, int32_t& AUsedCols,
                                   int32_t AExtraSpan) {
  // What the cell declares for its text, for the drawings its paragraphs place while they are read.
  const double outerCell = FContext.CellTextWidth;
  FContext.CellTextWidth = DeclaredTextWidth(ATc, ATable, FGrid, AUsedCols, AExtraSpan);
  DoBlocks(ATc->BlockContents(), *ACell->Paras(), nullptr);
  FContext.CellTextWidth = outerCell;
  // Every cell keeps a paragraph to hold the caret.
  if (ACell->Paras()->Empty()) ACell->Paras()->_Add()->Runs()->Add();
  if (!FS.PendingMarkup.empty()) DoMarkupBegin(nullptr, ACell->Paras()->First());
  TCT_TcPr* tcPr = ATc->TcPr();
  int32_t span = 1;
  if (tcPr) {
    if (TCT_TblWidth* w = tcPr->TcW(); w && w->W() != KIV_NOTSET_INT)
      ACell->SetWidth(std::clamp(w->W() / 20.0, 0.0, 31680.0));
    if (TCT_VMerge* vm = tcPr->VMerge()) {
      if (vm->Val() == stmRestart) {
        ACell->SetMergedRoot(true);
      } else {
        // A continuation covers the cell above that starts at the same grid column (rows whose
        // cells span differently hold it at another index); with nothing there to continue
        // (first row, shorter row, a column inside a wider cell, a cell outside any merge) it is
        // a plain cell.
        TQuarnTableRow* up = ARow->Index() > 0 ? ATable->GetRows(ARow->Index() - 1) : nullptr;
        TQuarnTableCell* above = up ? up->CellAtColumn(AUsedCols) : nullptr;
        if (above && (above->GetMergedRoot() || above->GetMerged())) {
          above->SetMergedLast(false);
          ACell->SetMerged(true);
          ACell->SetMergedLast(true);
        } else {
          Warn(u"Vertical merge without a cell above to continue read as a plain cell");
        }
      }
    }
    TCT_DecimalNumber* gs = tcPr->GridSpan();
    if ((gs && gs->Val() != KIV_NOTSET_INT) || AExtraSpan > 0) {
      const int32_t written = gs && gs->Val() != KIV_NOTSET_INT ? gs->Val() : 1;
      span = std::clamp(written, 1, kMaxGridSpan);
      span = std::min(span + AExtraSpan, kMaxGridSpan);
      if (AGridCols > 0) span = std::min(span, std::max(1, AGridCols - AUsedCols));
      if (span != int64_t(written) + AExtraSpan) Warn(u"Cell span out of range clamped");
      ACell->SetGridSpan(span);
    }
    if (TCT_VerticalJc* va = tcPr->VAlign()) {
      switch (va->Val()) {
        case stvjTop:
          ACell->SetAlignVert(atcavTop);
          break;
        case stvjCenter:
          ACell->SetAlignVert(atcavCenter);
          break;
        case stvjBottom:
          ACell->SetAlignVert(atcavBottom);
          break;
        case stvjBoth:
          ACell->SetAlignVert(atcavBoth);
          break;
        default:
          break;
      }
    }
    if (TCT_Cnf* cnf = tcPr->CnfStyle()) ACell->SetCnfStyle(BinaryWord(cnf->Val()));
    ApplyCellProps(tcPr, ACell);
  }
  // The grid is the file's own resolved layout of the columns: it gives the cell its width
  // whenever it holds the cell's columns (a stale grid, and that of an autofit table whose cells
  // prefer other widths, give way to the cells' own widths once the table is read). Without it a
  // width in twips stands, a percentage is a share of the table, and anything else (auto, nil,
  // none, zero) is left for the layout to fit.
  if (const TQuarnTAPWidthType type = ACell->Props()->WidthType();
      (type == atwtPoints || type == atwtPercent) && ACell->Props()->Width() > 0)
    FOwnWidths.push_back(
        {ACell, ARow->Index(), AUsedCols, span, type == atwtPercent, ACell->Props()->Width()});
  if (const double w = GridWidth(FGrid, AUsedCols, span); w > 0) {
    ACell->SetWidth(w);
  } else if (ACell->Props()->WidthType() == atwtPercent) {
    ACell->SetPcWidth(ACell->Props()->Width());
  } else if (ACell->Props()->WidthType() != atwtPoints || !(ACell->Props()->Width() > 0)) {
    ACell->Props()->SetWidth(0);
    ACell->Props()->SetWidthType(atwtAuto);
  }
  AUsedCols += span;
}

}  // namespace quarn
