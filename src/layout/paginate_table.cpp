// Column widths of a table for one layout: each cell's own width by its kind (points, a share of
// the table, or left to its content), the table's width (points or a share of the text width),
// and, unless the table's layout is fixed, columns widened so that no word of a cell has to be
// cut, all within the width the table stands in. The widths found go to the cells' layout widths;
// the model's own widths stay as the file gave them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/gdi.h"
#include "layout/paginate_doc.h"
#include "model/props/pap.h"
#include "model/props/tap.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// The widest cell or table a file may ask for, in points; anything wider is damaged.
constexpr double kMaxWidth = 1e5;
// Grid lines closer than this (points) are one line.
constexpr double kSnap = 0.05;
// Room added to measured content, so that breaking the lines again at that width keeps them.
constexpr double kSlack = 0.5;

double Sane(double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, 0.0, kMaxWidth) : 0.0; }

double CellMargins(const TQuarnTableCell* ACell, const TQuarnTAPX* ATAPX) {
  const TQuarnTableCellProps* p = ACell->Props();
  const double l = p->MargLeftSet() ? p->MargLeft() : ATAPX->GetCellMargLeft();
  const double r = p->MargRightSet() ? p->MargRight() : ATAPX->GetCellMargRight();
  return Sane(l) + Sane(r);
}

}  // namespace

void TQuarnPaginatorDoc::FitTable(TQuarnTable* ATable, double AWidth, int32_t ADepth) {
  TQuarnTAPX* tapx = ATable->TAPX();
  const double ppx = (FGDI->PixelsPerInchX() > 0 ? FGDI->PixelsPerInchX() : 72) / 72.0;
  const double indent =
      std::isfinite(tapx->GetIndent()) ? std::clamp(tapx->GetIndent(), -kMaxWidth, kMaxWidth) : 0;
  const double text = Sane(AWidth);
  // The room the table may take: the text width past its indent (a negative indent gives more).
  const double avail = std::max(1.0, text - indent);
  double tableWidth = 0;
  switch (tapx->GetWidthType()) {
    case atwtPoints:
      tableWidth = Sane(tapx->GetWidth());
      break;
    case atwtPercent:
      tableWidth = Sane(tapx->GetWidth()) * text;
      break;
    default:
      break;
  }
  tableWidth = std::min(tableWidth, avail);
  const bool fixed = ATable->FixedLayout();
  const double outerWords = FPaginator->MaxWordWidth();

  // Pass 1: each cell's width by its kind; cells left to their content take the width of the
  // widest line of their column (cells of one column across rows, found by where they start in
  // the grid), within what their row has left.
  const int32_t rowCount = ATable->Count();
  std::vector<std::vector<double>> widths(size_t(std::max(0, rowCount)));
  std::vector<std::vector<double>> content(size_t(std::max(0, rowCount)));
  std::vector<double> rooms(size_t(std::max(0, rowCount)), 0.0);
  std::unordered_map<int64_t, double> columnContent;
  for (int32_t r = 0; r < rowCount; ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    std::vector<double>& w = widths[size_t(r)];
    w.assign(size_t(row->Count()), -1.0);
    content[size_t(r)].assign(size_t(row->Count()), 0.0);
    double sum = Sane(row->WidthBefore()) + Sane(row->WidthAfter());
    bool open = false;
    for (int32_t c = 0; c < row->Count(); ++c) {
      const TQuarnTableCellProps* p = row->GetCells(c)->Props();
      if (p->WidthType() == atwtPoints && Sane(p->Width()) > 0)
        w[size_t(c)] = Sane(p->Width());
      else if (p->WidthType() == atwtPercent && Sane(p->Width()) > 0)
        w[size_t(c)] = Sane(p->Width()) * (tableWidth > 0 ? tableWidth : avail);
      if (w[size_t(c)] >= 0)
        sum += w[size_t(c)];
      else
        open = true;
    }
    if (!open) continue;
    const double room = std::max(0.0, (tableWidth > 0 ? tableWidth : avail) - sum);
    rooms[size_t(r)] = room;
    int64_t start = 0;
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->GetCells(c);
      const int32_t span = std::max(1, cell->GridSpan());
      if (w[size_t(c)] < 0) {
        const double margins = CellMargins(cell, tapx);
        // Laid out as wide as the row allows, the widest line is what the content asks for.
        DoPaginate(cell->Paras(), std::max(0.0, room - margins), ADepth + 1);
        const double want = Sane(cell->Paras()->PaginatedPixWidth() / ppx) + margins + kSlack;
        content[size_t(r)][size_t(c)] = want;
        if (span == 1) columnContent[start] = std::max(columnContent[start], want);
      }
      start += span;
    }
  }
  double widest = 0;
  for (int32_t r = 0; r < rowCount; ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    std::vector<double>& w = widths[size_t(r)];
    double sum = Sane(row->WidthBefore()) + Sane(row->WidthAfter()), want = 0;
    int32_t open = 0;
    int64_t start = 0;
    for (int32_t c = 0; c < row->Count(); ++c) {
      const int32_t span = std::max(1, row->GetCells(c)->GridSpan());
      start += span;
      if (w[size_t(c)] >= 0) {
        sum += w[size_t(c)];
        continue;
      }
      if (span == 1) content[size_t(r)][size_t(c)] = columnContent[start - 1];
      want += content[size_t(r)][size_t(c)];
      ++open;
    }
    if (open > 0) {
      // Content that fits keeps its width (stretched to a table width the file gives); content
      // that does not shares the room in proportion to what it asks for.
      const double room = rooms[size_t(r)];
      const double scale = want > 0 && (want > room || tableWidth > 0) ? room / want : 1.0;
      for (int32_t c = 0; c < row->Count(); ++c)
        if (w[size_t(c)] < 0) {
          w[size_t(c)] = want > 0 ? content[size_t(r)][size_t(c)] * scale : room / open;
          sum += w[size_t(c)];
        }
    }
    widest = std::max(widest, sum);
  }
  // Widths the file gives may take a table a little past its room, into the margin, as their
  // author laid it out; content-sized columns never do, and a table more than twice as wide as
  // its room is damaged. Either is brought within the room, all rows alike so the columns stay
  // lined up.
  bool sized = false;
  for (const std::vector<double>& c : content)
    for (double x : c) sized = sized || x > 0;
  if (widest > avail && (sized || widest > 2 * avail)) {
    const double f = avail / widest;
    for (std::vector<double>& w : widths)
      for (double& x : w) x *= f;
  }

  // Pass 2: lay the cells out at those widths, noting the widest word of each.
  std::vector<std::vector<double>> need(size_t(std::max(0, rowCount)));
  for (int32_t r = 0; r < rowCount; ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    need[size_t(r)].assign(size_t(row->Count()), 0.0);
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->GetCells(c);
      cell->SetLayoutWidth(widths[size_t(r)][size_t(c)]);
      FPaginator->ResetMaxWordWidth();
      DoPaginate(cell->Paras(), std::max(0.0, cell->LayoutTextWidth()), ADepth + 1);
      need[size_t(r)][size_t(c)] = Sane(FPaginator->MaxWordWidth() / ppx) + CellMargins(cell, tapx) + kSlack;
    }
  }

  // Pass 3 (not for fixed layouts): columns whose words do not fit widen, taking the room from
  // columns with room to spare, never beyond the table's room. Columns are the distinct edges of
  // all rows' cells, so rows stay lined up.
  bool widen = false;
  if (!fixed)
    for (int32_t r = 0; r < rowCount && !widen; ++r)
      for (size_t c = 0; c < widths[size_t(r)].size(); ++c)
        if (need[size_t(r)][c] > widths[size_t(r)][c] + kSnap) {
          widen = true;
          break;
        }
  if (widen) {
    auto key = [](double x) { return int64_t(std::llround(x / kSnap)); };
    std::vector<int64_t> edges;
    for (int32_t r = 0; r < rowCount; ++r) {
      double x = Sane(ATable->GetRows(r)->WidthBefore());
      edges.push_back(key(x));
      for (double w : widths[size_t(r)]) edges.push_back(key(x += w));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const size_t cols = edges.size() > 0 ? edges.size() - 1 : 0;
    std::vector<double> colW(cols), floor(cols, 0.0);
    for (size_t k = 0; k < cols; ++k) colW[k] = double(edges[k + 1] - edges[k]) * kSnap;
    auto indexOf = [&](double x) {
      return size_t(std::lower_bound(edges.begin(), edges.end(), key(x)) - edges.begin());
    };
    // What each column must hold: a cell of one column asks it directly, a wider cell asks its
    // last column for what its columns lack together.
    struct Span {
      size_t first, last;
    };
    std::vector<std::vector<Span>> spans(size_t(std::max(0, rowCount)));
    for (int32_t r = 0; r < rowCount; ++r) {
      double x = Sane(ATable->GetRows(r)->WidthBefore());
      for (size_t c = 0; c < widths[size_t(r)].size(); ++c) {
        const size_t a = indexOf(x);
        x += widths[size_t(r)][c];
        const size_t b = std::max(a, std::min(cols, indexOf(x)));
        spans[size_t(r)].push_back({a, b});
        if (b == a) continue;
        if (b == a + 1) {
          floor[a] = std::max(floor[a], need[size_t(r)][c]);
        } else {
          double have = 0;
          for (size_t k = a; k < b; ++k) have += std::max(colW[k], floor[k]);
          if (need[size_t(r)][c] > have) floor[b - 1] += need[size_t(r)][c] - have;
        }
      }
    }
    std::vector<double> fit(cols);
    double total = 0, slack = 0, floors = 0;
    for (size_t k = 0; k < cols; ++k) {
      fit[k] = std::max(colW[k], floor[k]);
      total += fit[k];
      slack += fit[k] - floor[k];
      floors += floor[k];
    }
    const double first = edges.empty() ? 0.0 : double(edges[0]) * kSnap;
    double given = 0;
    for (double w : colW) given += w;
    const double room = std::max(std::max(0.0, avail - first), std::min(given, 2 * avail));
    if (total > room) {
      if (slack >= total - room) {
        // Columns with room to spare give it up in proportion to what they have.
        const double f = (total - room) / slack;
        for (size_t k = 0; k < cols; ++k) fit[k] -= (fit[k] - floor[k]) * f;
      } else {
        // Even the words do not fit: every column gets its words' share of the room.
        for (size_t k = 0; k < cols; ++k)
          fit[k] = floors > 0 ? floor[k] * room / floors : room / double(cols);
      }
    }
    std::vector<double> at(cols + 1, first);
    for (size_t k = 0; k < cols; ++k) at[k + 1] = at[k] + fit[k];
    for (int32_t r = 0; r < rowCount; ++r) {
      TQuarnTableRow* row = ATable->GetRows(r);
      for (size_t c = 0; c < widths[size_t(r)].size(); ++c) {
        const Span s = spans[size_t(r)][c];
        const double w = at[std::min(s.last, cols)] - at[std::min(s.first, cols)];
        TQuarnTableCell* cell = row->GetCells(int32_t(c));
        if (std::fabs(w - widths[size_t(r)][c]) > kSnap / 2) {
          cell->SetLayoutWidth(w);
          DoPaginate(cell->Paras(), std::max(0.0, cell->LayoutTextWidth()), ADepth + 1);
        }
        widths[size_t(r)][c] = w;
      }
    }
  }

  // Where the table's left edge goes: its indent, or centred or right-aligned in the text width
  // (the first cell's left margin stands out of the text edge, as at the left).
  double left = indent;
  const TQuarnPapTextAlign align = tapx->GetAlignment();
  if (align == oqptaCenter || align == oqptaRight) {
    double rowWidth = 0;
    for (int32_t r = 0; r < rowCount; ++r) {
      double s = Sane(ATable->GetRows(r)->WidthBefore()) + Sane(ATable->GetRows(r)->WidthAfter());
      for (double x : widths[size_t(r)]) s += x;
      rowWidth = std::max(rowWidth, s);
    }
    const double m = Sane(tapx->GetCellMargLeft());
    const double free = std::max(0.0, text - rowWidth);
    left = (align == oqptaCenter ? free / 2 : free) + m;
  }
  ATable->SetLayoutLeft(left);
  FPaginator->ResetMaxWordWidth(std::max(outerWords, FPaginator->MaxWordWidth()));
}

}  // namespace quarn
