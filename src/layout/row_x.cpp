#include "layout/row_x.h"

#include <cmath>

#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/platform/platform_classes.h"
#include "model/props/pap.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

UString QuarnLinkedMarkerText(const TQuarnCharRunLinked* ALinked) {
  if (!ALinked || ALinked->LinkedType() != acrltComplexField || ALinked->Position() != acrlpFirst)
    return UString();
  TQuarnComplexField* field = ALinked->AsComplex();
  if (!field) return UString();
  if (field->Type_() == acftFormCheckBox) return u"     ";
  if (field->Type_() == acftFormList) return field->AsComboBox()->Text();
  return UString();
}

UString QuarnRowRunText(const TQuarnRowRun& ARun) {
  const TQuarnCharRun* CR = ARun.Run;
  if (!CR) return UString();
  if (CR->Type_() == acrtLinked) return QuarnLinkedMarkerText(static_cast<const TQuarnCharRunLinked*>(CR));
  if (!RunTypeIsTextLike(CR->Type_())) return UString();
  // A note mark is one position in its paragraph but shows its whole number.
  if (CR->IsNoteMark()) return CR->GetText();
  return Copy(CR->RawText(), ARun.Pos, ARun.Count);
}

double QuarnInlineObjectWidth(TQuarnGDI* AGDI, const TQuarnCharRun* ARun) {
  if (!AGDI || !ARun) return 0;
  if (ARun->Type_() == acrtGraphic) {
    // The line breaker measured the rotated extent; the same keeps what follows where it was laid.
    const TQuarnGraphicObj* g = static_cast<const TQuarnCharRunGraphic*>(ARun)->Graphic();
    return g ? QuarnFinite(g->RotWidth() * AGDI->PixelsPerInchX() / 72.0) : 0;
  }
  if (ARun->Type_() == acrtPicture) {
    const TQuarnBitmap* bmp = static_cast<const TQuarnCharRunPicture*>(ARun)->Bitmap();
    return bmp ? QuarnFinite(AGDI->PtToPixXF(bmp->Width())) : 0;
  }
  return 0;
}

double TQuarnRowX::AlignWidth(TQuarnGDI* AGDI, const TQuarnPhyRow* ARow) {
  if (!ARow) return 0;
  const TQuarnLogPara* para = ARow->Para();
  const TQuarnTableCell* cell = para ? para->Cell() : nullptr;
  if (cell && AGDI) return QuarnFinite(cell->LayoutTextWidth() * AGDI->PixelsPerInchX() / 72.0);
  return ARow->PagWidth();
}

void TQuarnRowX::BeginRow(const TQuarnPhyRow* ARow, double ALeft, double AWidth) {
  FRow = ARow;
  FExtra = 0;
  FTabCount = 0;
  FSpaceExtra = ARow && ARow->BreakCharExtra() > 0 ? QuarnFinite(ARow->BreakCharExtra()) : 0;
  const double rx = QuarnFinite(ALeft) + (ARow ? QuarnFinite(ARow->X()) : 0);
  double x = rx;
  const TQuarnLogPara* para = ARow ? ARow->Para() : nullptr;
  if (para) {
    const double rowWidth = QuarnFinite(ARow->Width());
    const double width = std::isfinite(AWidth) ? AWidth : rowWidth;
    // As resolved at layout: the paragraph's own, else its style's along the based-on chain.
    TQuarnPapTextAlign align = para->Rows()->ParaData()->Alignment();
    // A right-to-left paragraph mirrors its alignment.
    if (para->PAPX()->RTL()) {
      if (align == oqptaLeft)
        align = oqptaRight;
      else if (align == oqptaRight)
        align = oqptaLeft;
    }
    if (align == oqptaCenter) x = rx + width / 2 - rowWidth / 2;
    if (align == oqptaRight) x = rx + width - rowWidth;
  }
  FStart = FPen = x;
}

void TQuarnRowX::Text(const UString& AText, double AWidth) {
  FPen += QuarnFinite(AWidth);
  if (FSpaceExtra != 0) FExtra += FSpaceExtra * double(std::count(AText.begin(), AText.end(), u' '));
}

void TQuarnRowX::Advance(double AWidth) { FPen += QuarnFinite(AWidth); }

TQuarnTabStop* TQuarnRowX::Tab(const TQuarnCharRun* ATab, double& AFrom, double& ATo) {
  ++FTabCount;
  // Stops are measured from the row's own start, as the line breaker measured the row, so a
  // centred, right-aligned or indented row keeps its tabs where they were laid out.
  const double b = FPen - FStart;
  AFrom = ATo = b;
  TQuarnLogPara* para = FRow ? FRow->Para() : nullptr;
  if (!para || !ATab) return nullptr;
  const bool first = FRow->IsFirst() && FTabCount == 1;
  double p = 0;
  TQuarnTabStop* stop = para->MapTab(std::max(0.0, b), p, first);
  p = QuarnFinite(p);
  const double tabWidth =
      ATab->Type_() == acrtTab ? QuarnFinite(static_cast<const TQuarnCharRunTab*>(ATab)->PixelWidth()) : 0;
  if (stop && stop->Alignment() == atsaCenter) p -= tabWidth / 2;
  if (stop && (stop->Alignment() == atsaRight || stop->Alignment() == atsaDecimal)) p -= tabWidth;
  // Text wider than the room before its stop starts where the tab starts; it never moves back
  // over what precedes it.
  if (p < b) p = b;
  ATo = p;
  FPen = FStart + p;
  return stop;
}

}  // namespace quarn
