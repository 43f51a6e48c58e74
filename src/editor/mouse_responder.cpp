/*
 * Turns mouse positions over table edges, table handles and hyperlinks into selections, sizing
 * drags and cursors. MouseHitTest maps a point to a state and, for tables, leaves the hit object
 * in FObject. MouseDown acts at once on selections and links, or opens a guide line and stores the
 * state in FSelState, after which the same hit test moves only that line. MouseUp turns the line's
 * travel into row, column or table sizes. The table handles are temporary hit areas on one page,
 * FTimerPage, set up by hovering over a table and taken away by a timer, a table resize or
 * destruction.
 */
#include "editor/mouse_responder.h"

#include <algorithm>
#include <cmath>

#include "editor/keys.h"
#include "editor/log_editor.h"
#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "layout/phy_pages.h"
#include "model/core/class_factory.h"
#include "model/core/quarn_area.h"
#include "model/platform/platform_classes.h"
#include "model/props/sep.h"
#include "model/props/tap.h"
#include "model/text/tables.h"

namespace quarn {

int32_t QuarnPixelToInt(double AValue) { return QuarnRound(AValue); }

// --- TQuarnGrSizeLine -----------------------------------------------------------------------------

TQuarnGrSizeLine::TQuarnGrSizeLine(double AOrigX, double AOrigY, double AMin, double AMax)
    : FOrigX(QuarnFinite(AOrigX)),
      FOrigY(QuarnFinite(AOrigY)),
      FX(FOrigX),
      FY(FOrigY),
      FMinX(QuarnFinite(AMin)),
      FMaxX(QuarnFinite(AMax)),
      FMinY(FMinX),
      FMaxY(FMaxX) {}

// The constructor gives both axes the same range, so a drag along one axis needs the other one
// reset. FX is not moved here: new limits take hold at the next SetX.
void TQuarnGrSizeLine::SetLimitsX(double AMin, double AMax) {
  FMinX = QuarnFinite(AMin);
  FMaxX = QuarnFinite(AMax);
}

void TQuarnGrSizeLine::SetLimitsY(double AMin, double AMax) {
  FMinY = QuarnFinite(AMin);
  FMaxY = QuarnFinite(AMax);
}

// Clamps, snaps, then clamps again. The grid counts from zero, not from the origin, and truncates
// toward zero: with FSnap 10 and wide limits, 127 gives 120 and -27 gives -20. Within SnapBack of
// the origin the line returns to it exactly, so a slight move of the mouse need not change a size.
double TQuarnGrSizeLine::Place(double AValue, double AOrig, double AMin, double AMax) const {
  // The minimum wins over a maximum below it: limits that cross pin the line rather than letting
  // it through.
  auto clamp = [&](double v) { return std::max(AMin, std::min(v, AMax)); };
  double v = clamp(AValue);
  if (FSnap > 0 && FSnapEnabled) {
    if (std::fabs(v - AOrig) <= SnapBack)
      v = AOrig;
    else
      v = std::trunc(v / FSnap) * FSnap;
    // The grid may lie beyond a limit (a row's top, a neighbour's content); the limit holds.
    v = clamp(v);
  }
  return v;
}

// A coordinate that QuarnSanePixel rejects leaves the line at its last position, and the release
// then uses that one.
void TQuarnGrSizeLine::SetX(double AValue) {
  if (QuarnSanePixel(AValue)) FX = Place(AValue, FOrigX, FMinX, FMaxX);
}

void TQuarnGrSizeLine::SetY(double AValue) {
  if (QuarnSanePixel(AValue)) FY = Place(AValue, FOrigY, FMinY, FMaxY);
}

// --- TQuarnDefaultMouseResponder ----------------------------------------------------------------

TQuarnDefaultMouseResponder::TQuarnDefaultMouseResponder(TQuarnClientArea* AArea, TQuarnPhyPages* APages,
                                                         TQuarnLogDocEditor* ALogEditor, TQuarnGDI* AGDI)
    : TQuarnMouseResponder(ALogEditor, AGDI), FArea(AArea), FPages(APages) {}

// The timer's callback captures this object, so the handle owning the timer has to go first.
TQuarnDefaultMouseResponder::~TQuarnDefaultMouseResponder() { RemoveTableTimer(); }

// While a sizing state is stored, no page is searched: FObject and FCurrHitArea keep what the
// button went down on, and only the line moves. Holding Alt turns snapping off for that move.
TQuarnMouseSelState TQuarnDefaultMouseResponder::MouseHitTest(uint16_t AShiftState, double AX, double AY) {
  switch (FSelState) {
    case amssSizeRow:
    case amssSizeColLeft:
    case amssSizeColRight:
    case amssSizeTable:
      if (!FGrSizeLine) return amssNone;
      FGrSizeLine->SetSnapEnabled(!(AShiftState & QuarnSsAlt));
      FGrSizeLine->SetX(AX);
      FGrSizeLine->SetY(AY);
      return FSelState;
    case amssInsertGraphic:
      return amssInsertGraphic;
    case amssNone:
      break;
    default:
      return amssNone;
  }
  // Reset first, so that no early return below leaves an area from the previous position. FObject
  // is not reset and means something only together with a state that sets it.
  FCurrHitArea = nullptr;
  FCurrHitType = -1;
  FCurrPage = QuarnSanePixel(AX) && QuarnSanePixel(AY) && FPages ? FPages->FindPage(AX, AY) : nullptr;
  if (!FCurrPage) {
    FIsOverText = false;
    return amssNone;
  }
  FIsOverText = FCurrPage->HitClient(AX, AY);
  // Hit areas, rows and cells are tested relative to the page's client corner: AX 350 with AbsCX1
  // at 100 gives x 250.
  const double x = AX - FCurrPage->AbsCX1(), y = AY - FCurrPage->AbsCY1();
  FCurrHitArea = FCurrPage->HitAreas()->Hit(x, y);
  if (!FCurrHitArea) return amssNone;
  FCurrHitType = FCurrHitArea->Type_();
  switch (FCurrHitArea->Type_()) {
    case ahatTable: {
      auto* table = static_cast<TQuarnTable*>(FCurrHitArea->Obj());
      if (!table) return amssNone;
      TQuarnHitArea* size = FCurrPage->HitAreas()->ByPaginate().Find(ahatTableSize);
      // Handles are created when there are none, or moved when this page's pair belongs to another
      // table. If they are still up on another page, nothing happens until FTimerPage is cleared.
      if (!size && !FTimerPage) {
        SetupTableTimer(table);
      } else if (size && size->Obj() != table) {
        RemoveTableTimer();
        SetupTableTimer(table);
      }
      TQuarnTableRow* row = table->Hit(y, FCurrHitArea->Index1(), FCurrHitArea->Index2());
      if (!row) return amssNone;
      TQuarnTableCell* cell = nullptr;
      // MouseDown and MouseUp cast FObject by the state alone, so the two must agree: a cell for
      // the column states, a row for amssSizeRow, a table for the table handles.
      switch (row->Hit(x, y, cell)) {
        case amchTopEdge:
          FObject = cell;
          return amssSelectCol;
        case amchRightEdge:
          FObject = cell;
          return amssSizeColRight;
        case amchBottomEdge:
          FObject = row;
          return amssSizeRow;
        default:
          return amssNone;
      }
    }
    case ahatTableSize:
      FObject = FCurrHitArea->Obj();
      return amssSizeTable;
    case ahatTableSelect:
      FObject = FCurrHitArea->Obj();
      return amssSelectTable;
    case ahatHyperlink: {
      const TQuarnDOP* dop = FLogEditor ? FLogEditor->DOP() : nullptr;
      // Without document properties a link answers only with Ctrl held.
      const TQuarnDopHLinkSelMode mode = dop ? dop->HyperlinkMode() : adhsmCtrl;
      if (mode == adhsmAlways || (mode == adhsmCtrl && (AShiftState & QuarnSsCtrl))) return amssHyperlink;
      return amssNone;
    }
    default:
      // Check boxes and drop-downs: the editor controller handles those clicks itself.
      return amssNone;
  }
}

void TQuarnDefaultMouseResponder::StartLine(double AX, double AY, double AMin, double AMax) {
  FGrSizeLine = std::make_unique<TQuarnGrSizeLine>(AX, AY, AMin, AMax);
}

// Hit-tests anew rather than relying on the last move. Selections, links and the table handle
// return from inside the switch; row and column sizing break out to the shared end, which sets the
// snap and starts the drag.
bool TQuarnDefaultMouseResponder::MouseDown(uint16_t AShiftState, double AX, double AY) {
  FClickX = QuarnPixelToInt(AX);
  FClickY = QuarnPixelToInt(AY);
  const TQuarnMouseSelState state = MouseHitTest(AShiftState, AX, AY);
  TQuarnPhyPage* page = FCurrPage;
  switch (state) {
    case amssNone:
      return false;
    case amssSizeRow: {
      auto* row = static_cast<TQuarnTableRow*>(FObject);
      if (!page || !row) return false;
      // The bottom edge stays a few pixels below the row's top however far it is dragged up.
      StartLine(AX, AY, page->AbsCY1() + row->PixY1() + MinRowPixels, 2147483647.0);
      // StartLine applied the vertical minimum to X as well; this wide range releases it.
      FGrSizeLine->SetLimitsX(-2147483647.0, 2147483647.0);
      FGrSizeLine->SetY(AY);
      break;
    }
    case amssSizeColRight: {
      auto* cell = static_cast<TQuarnTableCell*>(FObject);
      TQuarnTable* table = cell ? cell->Table() : nullptr;
      if (!page || !table) return false;
      // Pixels per point: at 96 pixels per inch k is 1.333, so two cell margins of 5.4 points take
      // 14.4 pixels.
      const double k = FGDI->PixelsPerInchX() / 72.0;
      const double margins = k * (QuarnFinite(table->TAPX()->GetCellMargLeft()) +
                                  QuarnFinite(table->TAPX()->GetCellMargRight()));
      // The edge stops where the cell would have room for just its margins and the column's
      // paginated width: page corner 100, cell at 50, margins 14.4 and width 30 give 194.4.
      const double min =
          page->AbsCX1() + cell->PixX1() + margins + table->ColPaginatedPixWidth(cell->Index());
      double max;
      // A right neighbour gives up the width this cell gains, so it must keep its own margins and
      // column width. The last cell may grow to the right edge of the client area, or of the page
      // when there is no area.
      if (!cell->IsRight() && cell->Row() && cell->Index() + 1 < cell->Row()->Count()) {
        TQuarnTableCell* next = cell->Row()->GetCells(cell->Index() + 1);
        max = page->AbsCX1() + next->PixX2() - margins - table->ColPaginatedPixWidth(next->Index());
      } else {
        max = page->AbsX1() + (FArea ? FArea->CX2() : page->Width());
      }
      StartLine(AX, AY, min, max);
      FGrSizeLine->SetLimitsY(-2147483647.0, 2147483647.0);
      FGrSizeLine->SetX(AX);
      break;
    }
    case amssSelectCol: {
      auto* cell = static_cast<TQuarnTableCell*>(FObject);
      TQuarnTable* table = cell ? cell->Table() : nullptr;
      if (table && table->Count() > 0) {
        FLogEditor->ClearSelection();
        // The arguments go column, row, column, row: one column from row 0 to the last row.
        FLogEditor->Selections()->TableSelect(table, cell->Index(), 0, cell->Index(), table->Count() - 1);
        FLogEditor->SetRepaint(true);
      }
      return true;
    }
    case amssSelectTable: {
      auto* table = static_cast<TQuarnTable*>(FObject);
      if (table && table->Count() > 0) {
        FLogEditor->ClearSelection();
        FLogEditor->Selections()->TableSelect(table, 0, 0, TQuarnSelections::LastIndex, table->Count() - 1);
        FLogEditor->SetRepaint(true);
      }
      return true;
    }
    case amssSizeTable: {
      auto* table = static_cast<TQuarnTable*>(FObject);
      // The corner is read from the first cell of the first row, so both must exist. Otherwise the
      // press is still consumed, but no drag starts.
      if (!page || !table || table->Count() == 0 || table->GetRows(0)->Empty()) return true;
      TQuarnTableRow* first = table->GetRows(0);
      // Corner and size are kept from the moment of the press, in absolute pixels; MouseUp scales
      // against these.
      FTableX = page->AbsCX1() + first->GetCells(0)->PixX1();
      FTableY = page->AbsCY1() + first->PixY1();
      FTableW = table->PixWidth2();
      FTableH = double(table->LastRow()->PixY2()) - first->PixY1();
      // The size handle never crosses the table's top-left corner: a table is never sized to nothing
      // or turned inside out.
      StartLine(AX, AY, 0, 2147483647.0);
      FGrSizeLine->SetLimitsX(FTableX + MinTablePixels, 2147483647.0);
      FGrSizeLine->SetLimitsY(FTableY + MinTablePixels, 2147483647.0);
      FGrSizeLine->SetX(AX);
      FGrSizeLine->SetY(AY);
      // Returning here passes over SetSnap below, so a table drag gets no snap step from this
      // method.
      FSelState = amssSizeTable;
      return true;
    }
    case amssHyperlink:
      if (FCurrHitArea) Fire(FHLinkEvent, static_cast<TQuarnHyperlink*>(FCurrHitArea->Obj()));
      return true;
    // A press during amssInsertGraphic ends here with the state kept; MouseUp then fires
    // FMouseUpEvent.
    default:
      return true;
  }
  // The vertical resolution sets the step for columns too. Once FSelState is stored, MouseHitTest
  // moves the line instead of searching the page.
  FGrSizeLine->SetSnap(FGDI->PtToPixYF(SnapPoints));
  FSelState = state;
  return true;
}

bool TQuarnDefaultMouseResponder::MouseMove(uint16_t AShiftState, double AX, double AY) {
  FCursorState = MouseHitTest(AShiftState, AX, AY);
  return FCursorState != amssNone;
}

// The release point is ignored: sizes come from where the last move left the line. Line and state
// are taken out of the members first, so the responder is already idle when sizes are applied and
// the event fires.
bool TQuarnDefaultMouseResponder::MouseUp(uint16_t /*AShiftState*/, double /*AX*/, double /*AY*/) {
  const TQuarnMouseSelState state = FSelState;
  std::unique_ptr<TQuarnGrSizeLine> line = std::move(FGrSizeLine);
  FSelState = amssNone;
  if (line && state == amssSizeRow) {
    auto* row = static_cast<TQuarnTableRow*>(FObject);
    const double ppi = FGDI->PixelsPerInchY();
    if (row && ppi > 0) {
      const double minPt = MinRowPixels / ppi * 72;
      // Travel is converted to points: 32 pixels at 96 per inch are 24 points, so a 20-point row
      // becomes 44.
      row->SetAHeight(std::max(minPt, row->GetHeight() + line->Height() / ppi * 72));
      FLogEditor->SetDirty(true);
    }
  } else if (line && state == amssSizeColRight) {
    auto* cell = static_cast<TQuarnTableCell*>(FObject);
    TQuarnTable* table = cell ? cell->Table() : nullptr;
    const double ppi = FGDI->PixelsPerInchX();
    // A zero Width leaves the table alone and does not mark the document dirty.
    if (table && ppi > 0 && line->Width() != 0) {
      const double d = line->Width() / ppi * 72;
      TQuarnSelections* sels = FLogEditor->Selections();
      // With exactly one selection, covering an entire cell, just the dragged cell changes and its
      // neighbour makes up for it: 100 and 80 points with d 12 become 112 and 68. In other cases
      // the change goes to the table as a column change.
      if (sels->Count() == 1 && sels->Items(0)->IsEntireCell()) {
        cell->SetWidth(cell->GetWidth() + d);
        if (!cell->IsRight() && cell->Row() && cell->Index() + 1 < cell->Row()->Count()) {
          TQuarnTableCell* next = cell->Row()->GetCells(cell->Index() + 1);
          next->SetWidth(next->GetWidth() - d);
        }
      } else {
        table->SetColDeltaWidth(cell->Index(), cell->PixX2(), d);
      }
      FLogEditor->SetDirty(true);
    }
  } else if (line && state == amssSizeTable) {
    // The handles sit at the corner of the old layout, so they go before the table is scaled.
    // FObject points at the table, not at a handle, and is still usable.
    RemoveTableTimer();
    auto* table = static_cast<TQuarnTable*>(FObject);
    // A table laid out without width or height has nothing to scale by in that direction.
    if (table && FTableW > 0) table->SetWidthPercent((line->X() - FTableX) / FTableW);
    // The factor is a fraction of the size at the press, not a number out of 100: FTableY 200,
    // FTableH 300 and the line at 350 give 0.5.
    if (table && FTableH > 0) table->SetHeightPercent((line->Y() - FTableY) / FTableH);
    if (table) FLogEditor->SetDirty(true);
  }
  if (state == amssInsertGraphic) Fire(FMouseUpEvent, static_cast<void*>(this));
  return state != amssNone;
}

// Answers from the state the last MouseMove stored, so the shape stays after a release until the
// mouse moves again.
int32_t TQuarnDefaultMouseResponder::Cursor() {
  switch (FCursorState) {
    case amssNone:
      return FIsOverText ? QuarnCursorIBeam : QuarnCursorDefault;
    case amssSizeRow:
      return QuarnCursorVSplit;
    case amssSizeColLeft:
    case amssSizeColRight:
      return QuarnCursorHSplit;
    case amssSelectCol:
      return QuarnCursorSelectCol;
    case amssSelectTable:
    case amssHyperlink:
      return QuarnCursorHand;
    case amssSizeTable:
      return QuarnCursorSizeAll;
    case amssInsertGraphic:
      return QuarnCursorCross;
    case amssCtrlClick:
      return QuarnCursorDefault;
  }
  return QuarnCursorDefault;
}

// --- table handles ----------------------------------------------------------------------------------

void TQuarnDefaultMouseResponder::SetupTableTimer(TQuarnTable* ATable) {
  if (!FCurrPage || !FCurrHitArea) return;
  // If 4 points come to 5.33 pixels, d is 5: the select handle is then a 10-pixel square ending at
  // the table's top-left corner, the size handle a 5-pixel square starting at its bottom-right.
  const double d = QuarnRound(FGDI->PtToPixXF(4));
  const double x1 = FCurrHitArea->X1(), y1 = FCurrHitArea->Y1();
  const double x2 = FCurrHitArea->X2(), y2 = FCurrHitArea->Y2();
  TQuarnHitAreas* areas = FCurrPage->HitAreas();
  areas->AddByPaginate(ahatTableSelect, x1 - 2 * d, y1 - 2 * d, x1, y1, ATable);
  TQuarnHitArea* size = areas->AddByPaginate(ahatTableSize, x2, y2, x2 + d, y2 + d, ATable);
  // Set even when no timer can be created, since it also records that handles exist and on which
  // page.
  FTimerPage = FCurrPage;
  if (G_QuarnClassFactory.Installed()) {
    std::unique_ptr<TQuarnTimer> timer = G_QuarnClassFactory.Create<TQuarnTimer>();
    timer->SetTimeout(HandleTimeout);
    timer->SetTag(0);
    timer->SetOnTimer([this](TQuarnTimer* ASender) { TableTimer(ASender); });
    // The size area takes ownership of the timer; the select area has none.
    size->SetTimer(std::move(timer));
  }
  FLogEditor->SetRepaint(true);
}

// FTimerPage is cleared before the areas are removed, so a nested call returns at once.
void TQuarnDefaultMouseResponder::RemoveTableTimer() {
  if (!FTimerPage) return;
  TQuarnPhyPage* page = FTimerPage;
  FTimerPage = nullptr;
  // Handles without a timer (no platform binding) hear nothing when their page is freed: touch the
  // page only while the document still lists it.
  if (!FPages || FPages->IndexOf(page) < 0) return;
  // The area under the mouse may be one of the handles about to go.
  if (FCurrPage == page && (FCurrHitType == ahatTableSize || FCurrHitType == ahatTableSelect))
    FCurrHitArea = nullptr;
  page->HitAreas()->RemoveByPaginate(ahatTableSize);
  page->HitAreas()->RemoveByPaginate(ahatTableSelect);
}

// Called both for a timeout and when the timer is being killed; KillTimer tells them apart, and in
// the second case no area may be touched.
void TQuarnDefaultMouseResponder::TableTimer(TQuarnTimer* ASender) {
  if (!ASender) return;
  if (ASender->KillTimer()) {
    // The handles' page is being freed (pagination rebuilds every page) and takes its areas with
    // it: forget it without touching it, and whatever pointed into it.
    if (FCurrPage == FTimerPage) {
      FCurrPage = nullptr;
      FCurrHitArea = nullptr;
    }
    FTimerPage = nullptr;
    return;
  }
  if (ASender->Tag() != 0) return;
  // The type comes from the last full hit test, which a drag does not repeat, so the handles also
  // stay up while the table is being sized.
  if (FCurrHitType == ahatTable || FCurrHitType == ahatTableSize || FCurrHitType == ahatTableSelect) return;
  RemoveTableTimer();
  FLogEditor->RepaintNow();
}

}  // namespace quarn
