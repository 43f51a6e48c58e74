// Column widths of a table for one layout: each cell's own width by its kind (points, a share of
// the table, or left to its content), the table's width (points or a share of the text width),
// and, unless the table's layout is fixed, columns widened so that no word of a cell has to be
// cut, all within the width the table stands in. The widths found go to the cells' layout widths;
// the model's own widths stay as the file gave them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "layout/gdi.h"
#include "layout/paginate_doc.h"
#include "layout/phy_pages.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// The widest cell or table a file may ask for, in points; anything wider is damaged.
constexpr double kMaxWidth = 1e5;
// Grid lines closer than this (points) are one line.
constexpr double kSnap = 0.05;
// Room added to measured content, so that breaking the lines again at that width keeps them.
constexpr double kSlack = 0.5;
// Tables nested this deep or deeper are not measured: their cells left to their content share
// their row's room, and their columns are not widened for words. Measuring lays a cell out at a
// trial width before its final one, and a nested table inside it does the same again, so the
// work doubles with every level measured; below this depth each level is laid out once, and a
// file nesting tables a thousand deep is laid out in time linear in its depth.
constexpr int32_t kMeasuredDepth = 5;

// Tables nested in a cell that shows nothing are walked this deep, as deep as the layout goes.
constexpr int32_t kMaxUnshownDepth = 1000;

double Sane(double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, 0.0, kMaxWidth) : 0.0; }

// Puts the rows of AParas, and of the tables nested in them, on APage at (AX, AY), all of them
// taking no room: they keep a place on the page for the caret and the cell's borders, and paint
// nothing.
void PlaceUnshown(TQuarnPhyPage* APage, TQuarnLogParas* AParas, double AX, double AY, int32_t ADepth) {
  if (!AParas || ADepth > kMaxUnshownDepth) return;
  for (TQuarnLogParaItem* item : *AParas) {
    if (item->Type_() == alptPara) {
      TQuarnPhyRows* rows = item->AsPara()->Rows();
      for (TQuarnPhyRow* row : *rows) {
        row->SetY(float(AY + row->Ascent()));
        row->SetXOffset(float(row->XOffset() + AX));
        APage->Rows()->Add(row);
      }
      rows->SetSpaceBefore(0);
      rows->SetHeight(0);
    } else if (item->Type_() == alptTable) {
      TQuarnTable* table = item->AsTable();
      for (int32_t r = 0; r < table->Count(); ++r) {
        TQuarnTableRow* row = table->GetRows(r);
        row->SetPixY1(float(AY));
        row->SetPixY2(float(AY));
        row->SetHeight(0);
        for (TQuarnTableCell* cell : *row) {
          cell->SetPixX1(AX);
          cell->SetPixX2(AX);
          PlaceUnshown(APage, cell->Paras(), AX, AY, ADepth + 1);
        }
      }
    }
  }
}

// A cell's left and right margins (points): its own, or else the table's.
struct TSideMargins {
  double Left, Right;
};

TSideMargins CellSides(const TQuarnTableCell* ACell, const TSideMargins& ATable) {
  const TQuarnTableCellProps* p = ACell->ReadProps();
  return {p->MargLeftSet() ? p->MargLeft() : ATable.Left, p->MargRightSet() ? p->MargRight() : ATable.Right};
}

double CellMargins(const TQuarnTableCell* ACell, const TSideMargins& ATable) {
  const TSideMargins m = CellSides(ACell, ATable);
  return Sane(m.Left) + Sane(m.Right);
}

// One table's column fitting, step by step. Lay breaks a cell's paragraphs at a width in points
// (the paginator's own breaking); the paginator's widest-word record is read through APag.
class TTableFit {
 public:
  using Lay = std::function<void(TQuarnTableCell*, double)>;
  TTableFit(TQuarnTable* ATable, double AWidth, double APpx, TQuarnPaginatorImpl* APag, Lay ALay,
            bool AMeasure, bool ANested)
      : FTable(ATable),
        FTapx(ATable->TAPX()),
        FPpx(APpx),
        FPag(APag),
        FLay(std::move(ALay)),
        FMeasure(AMeasure),
        FNested(ANested),
        // Asked of the table and its style once, not for every cell.
        FMargins{FTapx->GetCellMargLeft(), FTapx->GetCellMargRight()} {
    FIndent = std::isfinite(FTapx->GetIndent()) ? std::clamp(FTapx->GetIndent(), -kMaxWidth, kMaxWidth) : 0;
    FText = Sane(AWidth);
    // The room the table may take: the text width past its indent (a negative indent gives more).
    FAvail = std::max(1.0, FText - FIndent);
    switch (FTapx->GetWidthType()) {
      case atwtPoints:
        FTableWidth = Sane(FTapx->GetWidth());
        break;
      case atwtPercent:
        FTableWidth = Sane(FTapx->GetWidth()) * FText;
        break;
      default:
        break;
    }
    FTableWidth = std::min(FTableWidth, FAvail);
    // A width in points a little past the room still holds columns saved within it, as their
    // author laid them out; a share of the text holds no more than the room.
    FPreferred = FTapx->GetWidthType() == atwtPoints ? Sane(FTapx->GetWidth()) : FTableWidth;
    FRows = std::max(0, ATable->Count());
    FWidths.resize(size_t(FRows));
    FContent.resize(size_t(FRows));
    FRooms.assign(size_t(FRows), 0.0);
    FNeed.resize(size_t(FRows));
  }

  // Pass 1: each cell's width by its kind; cells left to their content take the width of the
  // widest line of their column (cells of one column across rows, found by where they start in
  // the grid), within what their row has left.
  void SizeByKind();
  // Shares each row's room among its open cells; answers the widest row.
  double ShareOpenRoom();
  // Widths the file gives may take a table a little past its room, into the margin, as their
  // author laid it out; content-sized columns never do, and a table more than twice as wide as
  // its room is damaged. Either is brought within the room, all rows alike so the columns stay
  // lined up. An autofit table of a preferred width is brought to it, all rows alike.
  void BringWithinRoom(double AWidest);
  // Pass 2: lay the cells out at those widths, noting the widest word of each.
  void LayOutCells();
  // Pass 3 (not for fixed layouts): columns whose words do not fit widen, taking the room from
  // columns with room to spare, never beyond the table's room (its preferred width, where it has
  // one, unless its words need more). Columns are the distinct edges of
  // all rows' cells, so rows stay lined up.
  void WidenForWords();
  // Where the table's first cell's text goes: at its indent (or a cell margin past it, where the
  // table's border stands at the indent), or centred or right-aligned in the text width (the first
  // cell's left margin stands out of the text edge, as at the left).
  double Left(const TQuarnSEP* ASEP) const;

 private:
  struct Span {
    size_t first, last;
  };
  double RowRoom() const { return FTableWidth > 0 ? FTableWidth : FAvail; }
  // The cell's layout width less its margins, as the cell itself answers it.
  double TextWidth(const TQuarnTableCell* ACell) const {
    const TSideMargins m = CellSides(ACell, FMargins);
    return ACell->LayoutWidth() - m.Left - m.Right;
  }
  bool WordsOverflow() const;
  // The grid's distinct column edges, snapped.
  void FindEdges();
  size_t IndexOf(double AX) const;
  // What each column must hold: a cell of one column asks it directly, a wider cell asks its
  // last column for what its columns lack together. Fills FSpans and answers the floors.
  std::vector<double> ColumnFloors(const std::vector<double>& AColW);
  // The columns' widths within the room, from their present widths and floors.
  std::vector<double> FitColumns(const std::vector<double>& AColW, const std::vector<double>& AFloor) const;

  static int64_t Key(double AX) { return int64_t(std::llround(AX / kSnap)); }

  TQuarnTable* FTable;
  TQuarnTAPX* FTapx;
  double FPpx;
  TQuarnPaginatorImpl* FPag;
  Lay FLay;
  // Whether cells left to their content are laid out to measure it, and words may widen columns.
  bool FMeasure;
  // A table inside a cell: its room is the cell's, with the cell's neighbours beside it.
  bool FNested;
  TSideMargins FMargins;
  double FIndent = 0, FText = 0, FAvail = 1, FTableWidth = 0;
  // The width the file prefers for the table before it is brought within the room (0: none).
  double FPreferred = 0;
  int32_t FRows = 0;
  std::vector<std::vector<double>> FWidths, FContent, FNeed;
  std::vector<double> FRooms;
  std::vector<int64_t> FEdges;
  std::vector<std::vector<Span>> FSpans;
};

void TTableFit::SizeByKind() {
  std::unordered_map<int64_t, double> columnContent;
  for (int32_t r = 0; r < FRows; ++r) {
    TQuarnTableRow* row = FTable->GetRows(r);
    std::vector<double>& w = FWidths[size_t(r)];
    w.assign(size_t(row->Count()), -1.0);
    FContent[size_t(r)].assign(size_t(row->Count()), 0.0);
    double sum = Sane(row->WidthBefore()) + Sane(row->WidthAfter());
    bool open = false;
    for (int32_t c = 0; c < row->Count(); ++c) {
      const TQuarnTableCellProps* p = row->GetCells(c)->ReadProps();
      if (p->WidthType() == atwtPoints && Sane(p->Width()) > 0)
        w[size_t(c)] = Sane(p->Width());
      else if (p->WidthType() == atwtPercent && Sane(p->Width()) > 0)
        w[size_t(c)] = Sane(p->Width()) * RowRoom();
      if (w[size_t(c)] >= 0)
        sum += w[size_t(c)];
      else
        open = true;
    }
    if (!open) continue;
    const double room = std::max(0.0, RowRoom() - sum);
    FRooms[size_t(r)] = room;
    int64_t start = 0;
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->GetCells(c);
      const int32_t span = std::max(1, cell->GridSpan());
      if (w[size_t(c)] < 0 && FMeasure) {
        const double margins = CellMargins(cell, FMargins);
        // Laid out as wide as the row allows, the widest line is what the content asks for; a
        // cell continuing a vertical merge shows nothing and asks for nothing.
        double lines = 0;
        if (!cell->GetMerged()) {
          FLay(cell, std::max(0.0, room - margins));
          lines = Sane(cell->Paras()->PaginatedPixWidth() / FPpx);
        }
        const double want = lines + margins + kSlack;
        FContent[size_t(r)][size_t(c)] = want;
        if (span == 1) columnContent[start] = std::max(columnContent[start], want);
      }
      start += span;
    }
  }
  // Open cells of one column take the column's widest content.
  for (int32_t r = 0; r < FRows; ++r) {
    TQuarnTableRow* row = FTable->GetRows(r);
    int64_t start = 0;
    for (int32_t c = 0; c < row->Count(); ++c) {
      const int32_t span = std::max(1, row->GetCells(c)->GridSpan());
      start += span;
      if (FWidths[size_t(r)][size_t(c)] < 0 && span == 1)
        FContent[size_t(r)][size_t(c)] = columnContent[start - 1];
    }
  }
}

double TTableFit::ShareOpenRoom() {
  double widest = 0;
  for (int32_t r = 0; r < FRows; ++r) {
    TQuarnTableRow* row = FTable->GetRows(r);
    std::vector<double>& w = FWidths[size_t(r)];
    double sum = Sane(row->WidthBefore()) + Sane(row->WidthAfter()), want = 0;
    int32_t open = 0;
    for (int32_t c = 0; c < row->Count(); ++c) {
      if (w[size_t(c)] >= 0) {
        sum += w[size_t(c)];
        continue;
      }
      want += FContent[size_t(r)][size_t(c)];
      ++open;
    }
    if (open > 0) {
      // Content that fits keeps its width (stretched to a table width the file gives); content
      // that does not shares the room in proportion to what it asks for.
      const double room = FRooms[size_t(r)];
      const double scale = want > 0 && (want > room || FTableWidth > 0) ? room / want : 1.0;
      for (int32_t c = 0; c < row->Count(); ++c)
        if (w[size_t(c)] < 0) {
          w[size_t(c)] = want > 0 ? FContent[size_t(r)][size_t(c)] * scale : room / open;
          sum += w[size_t(c)];
        }
    }
    widest = std::max(widest, sum);
  }
  return widest;
}

void TTableFit::BringWithinRoom(double AWidest) {
  bool sized = false;
  for (const std::vector<double>& c : FContent)
    for (double x : c) sized = sized || x > 0;
  // Columns the cells prefer (not a grid laid out for the page) are no author's placing in the
  // margin: like columns sized to their content, they give way to the room.
  sized = sized || (FTable->PreferredColumns() && !FTable->FixedLayout());
  // A table inside a cell has no margin to stand out into, only the next cells: one whose columns
  // may give way (no fixed layout) is brought within its cell.
  sized = sized || (FNested && !FTable->FixedLayout());
  double target = 0;
  if (AWidest > FAvail && (sized || AWidest > 2 * FAvail)) target = FAvail;
  // An autofit table is laid out at the width the file prefers for it, in points or as a share of
  // the text: columns saved wider (a grid laid out for a wider page, or left as it was when the
  // table's width was set) narrow alike to it, and columns that fall short of it (a grid written
  // without regard to the table's width, as some producers write a full width table over equal
  // columns) widen alike to fill it. Words that do not fit the narrowed columns widen theirs
  // later, at the others' expense. A fixed layout does not fit its columns to their words, but
  // it too is as wide as the table says: a producer that keeps its columns as shares of the table
  // writes a full width table over a grid in units of its own, wider or narrower than the page.
  if (FTableWidth > 0 && AWidest > FPreferred + kSnap)
    target = target > 0 ? std::min(target, FTableWidth) : FTableWidth;
  if (target == 0 && FTableWidth > 0 && AWidest > 0 && AWidest < FTableWidth - kSnap) target = FTableWidth;
  if (target > 0) {
    const double f = target / AWidest;
    for (std::vector<double>& w : FWidths)
      for (double& x : w) x *= f;
  }
}

void TTableFit::LayOutCells() {
  for (int32_t r = 0; r < FRows; ++r) {
    TQuarnTableRow* row = FTable->GetRows(r);
    FNeed[size_t(r)].assign(size_t(row->Count()), 0.0);
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->GetCells(c);
      cell->SetLayoutWidth(FWidths[size_t(r)][size_t(c)]);
      FPag->ResetMaxWordWidth();
      FLay(cell, std::max(0.0, TextWidth(cell)));
      const double words = cell->GetMerged() ? 0.0 : Sane(FPag->MaxWordWidth() / FPpx);
      FNeed[size_t(r)][size_t(c)] = words + CellMargins(cell, FMargins) + kSlack;
    }
  }
}

bool TTableFit::WordsOverflow() const {
  for (int32_t r = 0; r < FRows; ++r)
    for (size_t c = 0; c < FWidths[size_t(r)].size(); ++c)
      if (FNeed[size_t(r)][c] > FWidths[size_t(r)][c] + kSnap) return true;
  return false;
}

void TTableFit::FindEdges() {
  FEdges.clear();
  for (int32_t r = 0; r < FRows; ++r) {
    double x = Sane(FTable->GetRows(r)->WidthBefore());
    FEdges.push_back(Key(x));
    for (double w : FWidths[size_t(r)]) FEdges.push_back(Key(x += w));
  }
  std::sort(FEdges.begin(), FEdges.end());
  FEdges.erase(std::unique(FEdges.begin(), FEdges.end()), FEdges.end());
}

size_t TTableFit::IndexOf(double AX) const {
  return size_t(std::lower_bound(FEdges.begin(), FEdges.end(), Key(AX)) - FEdges.begin());
}

std::vector<double> TTableFit::ColumnFloors(const std::vector<double>& AColW) {
  const size_t cols = AColW.size();
  std::vector<double> floor(cols, 0.0);
  FSpans.assign(size_t(FRows), {});
  for (int32_t r = 0; r < FRows; ++r) {
    double x = Sane(FTable->GetRows(r)->WidthBefore());
    for (size_t c = 0; c < FWidths[size_t(r)].size(); ++c) {
      const size_t a = IndexOf(x);
      x += FWidths[size_t(r)][c];
      const size_t b = std::max(a, std::min(cols, IndexOf(x)));
      FSpans[size_t(r)].push_back({a, b});
      if (b == a) continue;
      if (b == a + 1) {
        floor[a] = std::max(floor[a], FNeed[size_t(r)][c]);
      } else {
        double have = 0;
        for (size_t k = a; k < b; ++k) have += std::max(AColW[k], floor[k]);
        if (FNeed[size_t(r)][c] > have) floor[b - 1] += FNeed[size_t(r)][c] - have;
      }
    }
  }
  return floor;
}

std::vector<double> TTableFit::FitColumns(const std::vector<double>& AColW,
                                          const std::vector<double>& AFloor) const {
  const size_t cols = AColW.size();
  std::vector<double> fit(cols);
  double total = 0, slack = 0, floors = 0;
  for (size_t k = 0; k < cols; ++k) {
    fit[k] = std::max(AColW[k], AFloor[k]);
    total += fit[k];
    slack += fit[k] - AFloor[k];
    floors += AFloor[k];
  }
  const double first = FEdges.empty() ? 0.0 : double(FEdges[0]) * kSnap;
  double given = 0;
  for (double w : AColW) given += w;
  double room = std::max(std::max(0.0, FAvail - first), std::min(given, 2 * FAvail));
  // A table of a stated width keeps it: columns with room to spare give it up to the words of
  // the others, and the table grows past that width only as far as its words need.
  if (FPreferred > 0) room = std::min(room, std::max(FPreferred - first, floors));
  if (total > room) {
    if (slack >= total - room) {
      // Columns with room to spare give it up in proportion to what they have.
      const double f = (total - room) / slack;
      for (size_t k = 0; k < cols; ++k) fit[k] -= (fit[k] - AFloor[k]) * f;
    } else {
      // Even the words do not fit, so some must break. Every column narrows alike from its width
      // or its words' width, whichever is more: a column the file made wide for its long text
      // stays the widest, and a column of short words keeps room for them, rather than each
      // getting only its words' share and the long text running down the page a word a line.
      for (size_t k = 0; k < cols; ++k) fit[k] = total > 0 ? fit[k] * room / total : room / double(cols);
    }
  }
  return fit;
}

void TTableFit::WidenForWords() {
  if (FTable->FixedLayout() || !FMeasure || !WordsOverflow()) return;
  FindEdges();
  const size_t cols = FEdges.size() > 0 ? FEdges.size() - 1 : 0;
  std::vector<double> colW(cols);
  for (size_t k = 0; k < cols; ++k) colW[k] = double(FEdges[k + 1] - FEdges[k]) * kSnap;
  const std::vector<double> floor = ColumnFloors(colW);
  const std::vector<double> fit = FitColumns(colW, floor);
  const double first = FEdges.empty() ? 0.0 : double(FEdges[0]) * kSnap;
  std::vector<double> at(cols + 1, first);
  for (size_t k = 0; k < cols; ++k) at[k + 1] = at[k] + fit[k];
  for (int32_t r = 0; r < FRows; ++r) {
    TQuarnTableRow* row = FTable->GetRows(r);
    for (size_t c = 0; c < FWidths[size_t(r)].size(); ++c) {
      const Span s = FSpans[size_t(r)][c];
      const double w = at[std::min(s.last, cols)] - at[std::min(s.first, cols)];
      TQuarnTableCell* cell = row->GetCells(int32_t(c));
      if (std::fabs(w - FWidths[size_t(r)][c]) > kSnap / 2) {
        cell->SetLayoutWidth(w);
        FLay(cell, std::max(0.0, TextWidth(cell)));
      }
      FWidths[size_t(r)][c] = w;
    }
  }
}

// A floating table's anchor and alignment across the page, as the file's ordinals: the anchor is
// the text, the margin or the page; the alignment left, centred, right, inside or outside.
constexpr int32_t kFloatFromPage = 2;
constexpr int32_t kFloatCentred = 1, kFloatRight = 2, kFloatOutside = 4;

double TTableFit::Left(const TQuarnSEP* ASEP) const {
  const TQuarnPapTextAlign align = FTapx->GetAlignment();
  const TTAPXFloating* floating = FTapx->Floating();
  const bool rtl = FTable->RightToLeft();
  const TQuarnTableCell* first =
      FRows > 0 && FTable->GetRows(0)->Count() > 0 ? FTable->GetRows(0)->GetCells(0) : nullptr;
  if (!rtl && !floating && align != oqptaCenter && align != oqptaRight) {
    // The place is that of the first cell's text: a table whose border stands at the indent has
    // its text a cell margin further in.
    if (!FTable->EdgeAtIndent()) return FIndent;
    return FIndent + Sane(first ? FTapx->CalcCellMargLeft(first->ReadProps()) : FTapx->GetCellMargLeft());
  }
  double rowWidth = 0;
  for (int32_t r = 0; r < FRows; ++r) {
    double s = Sane(FTable->GetRows(r)->WidthBefore()) + Sane(FTable->GetRows(r)->WidthAfter());
    for (double x : FWidths[size_t(r)]) s += x;
    rowWidth = std::max(rowWidth, s);
  }
  // The place answered is that of the first cell's text in a left-to-right table, which its row
  // puts that cell's own left margin (the table's where it has none) in from the border; a
  // right-to-left table lays its row out from a left border that first cell's left margin before
  // that place. Either way the border stands where the alignment puts it, whatever margin the
  // first cell keeps.
  const double m = Sane(first ? FTapx->CalcCellMargLeft(first->ReadProps()) : FTapx->GetCellMargLeft());
  if (floating) {
    // A floating table stands where the file places it across the page, from the text column or
    // the margin (one and the same in a section of one column) or from the page's edge: at a
    // distance, or left, centred or right (inside and outside as on a right-hand page), in
    // either direction of the table. The distance is measured to its first cell's text, as an
    // indent is; aligned, its edges meet the column's (the page's) as an aligned table's do.
    double origin = 0, span = FText;
    if (floating->FHorzAnchor == kFloatFromPage && ASEP) {
      origin = -Sane(ASEP->GetTextMargLeft());
      span = Sane(ASEP->GetPageWidth());
    }
    switch (floating->FTblpXSpec) {
      case kFloatCentred:
        return origin + (span - rowWidth) / 2 + m;
      case kFloatRight:
      case kFloatOutside:
        return origin + span - rowWidth + m;
      default:
        return origin + std::clamp(floating->FTblpX / 20.0, -kMaxWidth, kMaxWidth);
    }
  }
  // A table wider than the text keeps its alignment: a right-aligned one ends at the right edge
  // and stands out into the left margin, a centred one into both.
  const double free = FText - rowWidth;
  if (!rtl) return (align == oqptaCenter ? free / 2 : free) + m;
  // A right-to-left table starts at the right: its alignment is mirrored, as a right-to-left
  // paragraph's is, and its indent is taken from the right edge. There the border stands at the
  // indent, or, in a document that puts the first cell's text at the indent, the first cell's
  // right margin further out: its leading one (the file's left), which a right-to-left row puts
  // at the cell's right.
  if (align == oqptaCenter) return free / 2 + m;
  if (align == oqptaRight) return m;
  double out = 0;
  if (!FTable->EdgeAtIndent())
    out = Sane(first ? FTapx->CalcCellMargLeft(first->ReadProps()) : FTapx->GetCellMargLeft());
  return free - FIndent + out + m;
}

}  // namespace

void TQuarnPaginatorDoc::PlaceUnshownCell(TQuarnPhyPage* APage, TQuarnTableCell* ACell, double AX,
                                          double AY) {
  PlaceUnshown(APage, ACell->Paras(), AX, AY, 0);
}

void TQuarnPaginatorDoc::FitTable(TQuarnTable* ATable, double AWidth, int32_t ADepth, const TQuarnSEP* ASEP) {
  const double ppx = (FGDI->PixelsPerInchX() > 0 ? FGDI->PixelsPerInchX() : 72) / 72.0;
  const double outerWords = FPaginator->MaxWordWidth();
  const bool measured = ADepth < kMeasuredDepth;
  const bool nested = ADepth > 0;
  TTableFit fit(
      ATable, AWidth, ppx, FPaginator.get(),
      [this, ADepth](TQuarnTableCell* ACell, double AW) { DoPaginate(ACell->Paras(), AW, ADepth + 1); },
      measured, nested);
  fit.SizeByKind();
  fit.BringWithinRoom(fit.ShareOpenRoom());
  fit.LayOutCells();
  fit.WidenForWords();
  ATable->SetLayoutLeft(fit.Left(ASEP));
  FPaginator->ResetMaxWordWidth(std::max(outerWords, FPaginator->MaxWordWidth()));
}

void TQuarnPaginatorDoc::CensusTable(TQuarnTable* ATable, double AWidth, int32_t ADepth) {
  // As TTableFit::SizeByKind breaks them first: in a row with cells left to their content, those
  // cells (but the ones continuing a vertical merge), row by row; then every other cell, as
  // LayOutCells breaks them. A cell's fonts are all set once it was met.
  auto open = [](const TQuarnTableCell* ACell) {
    const TQuarnTableCellProps* p = ACell->ReadProps();
    return !((p->WidthType() == atwtPoints || p->WidthType() == atwtPercent) && Sane(p->Width()) > 0);
  };
  auto measured = [&](TQuarnTableRow* ARow, int32_t ACell, bool ARowOpen) {
    TQuarnTableCell* cell = ARow->GetCells(ACell);
    return ARowOpen && open(cell) && !cell->GetMerged();
  };
  const bool measure = ADepth < kMeasuredDepth;
  std::vector<bool> rowOpen(size_t(std::max(0, ATable->Count())), false);
  for (int32_t r = 0; r < ATable->Count() && measure; ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    bool any = false;
    for (int32_t c = 0; c < row->Count() && !any; ++c) any = open(row->GetCells(c));
    rowOpen[size_t(r)] = any;
    for (int32_t c = 0; c < row->Count() && any; ++c)
      if (measured(row, c, true)) CensusItems(row->GetCells(c)->Paras(), AWidth, ADepth + 1);
  }
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    for (int32_t c = 0; c < row->Count(); ++c)
      if (!measured(row, c, rowOpen[size_t(r)])) CensusItems(row->GetCells(c)->Paras(), AWidth, ADepth + 1);
  }
}

}  // namespace quarn
