#include "pdf_export/gdi_raster.h"

#include <algorithm>
#include <cmath>

#include "layout/gdi_round.h"
#include "model/text/root_data.h"
#include "pdf/pdf_document.h"
#include "pdf_export/gdi_pdf.h"
#include "platform/gdi_win.h"

namespace quarn {

TQuarnGDIRaster::TQuarnGDIRaster(int32_t ADpi) : FScale(ADpi / 72.0) {
  // The PDF document only measures: it gets a page to select fonts on and is never written. The
  // text is shaped and falls back to other faces as in the export, so it measures the same.
  FPdf = std::make_unique<TPdfDocument>(false, 0, false, nullptr);
  FPdf->SetUseUniscribe(true);
  FPdf->Canvas()->SetPage(FPdf->AddPage());
  FMeasure = std::make_unique<TQuarnGDIPDF>(FPdf->Canvas());
  FMeasure->SetPrinting(true);
  // Measuring for good: what the fonts selected would write to the page is never kept.
  FMeasure->BeginMeasure();
  FRaster = std::make_unique<TQuarnGDIWin>();
  // The raster's resolution is its device's times the zoom.
  FRaster->SetZoom(1.0);
  FRaster->SetZoom(double(ADpi) / FRaster->PixelsPerInchX());
  FRaster->SetPrinting(true);
  SetPrinting(true);
}

TQuarnGDIRaster::~TQuarnGDIRaster() {
  FRaster.reset();
  FMeasure.reset();
  FPdf.reset();
}

int32_t TQuarnGDIRaster::SI(int32_t AValue) const { return QuarnRound(AValue * FScale); }

TQuarnGrEditCoords TQuarnGDIRaster::Scaled(const TQuarnGrEditCoords& ACoords) const {
  TQuarnGrEditCoords c;
  c.Assign(ACoords);
  c.FX1 = SI(ACoords.FX1);
  c.FY1 = SI(ACoords.FY1);
  c.FX2 = SI(ACoords.FX2);
  c.FY2 = SI(ACoords.FY2);
  return c;
}

uint32_t* TQuarnGDIRaster::GetBitmap() { return FRaster->GetBitmap(); }
uint32_t TQuarnGDIRaster::GetBrushColor() { return FRaster->GetBrushColor(); }
uint32_t TQuarnGDIRaster::GetFontColor() { return FRaster->GetFontColor(); }
uint32_t TQuarnGDIRaster::GetPenColor() { return FRaster->GetPenColor(); }
double TQuarnGDIRaster::GetPenWidthF() { return FRaster->GetPenWidthF() / FScale; }
bool TQuarnGDIRaster::GetTransparentMode() { return FRaster->GetTransparentMode(); }
void TQuarnGDIRaster::SetBrushColor(uint32_t AColor) { FRaster->SetBrushColor(AColor); }
void TQuarnGDIRaster::SetFontColor(uint32_t AColor) { FRaster->SetFontColor(AColor); }
void TQuarnGDIRaster::SetPaintColor(uint32_t AColor) { FRaster->SetPaintColor(AColor); }
void TQuarnGDIRaster::SetPenColor(uint32_t AColor) { FRaster->SetPenColor(AColor); }
void TQuarnGDIRaster::SetPenWidthF(double AWidth) {
  FRaster->SetPenWidthF(std::isfinite(AWidth) ? S(AWidth) : AWidth);
}
void TQuarnGDIRaster::SetTransparentMode(bool AValue) { FRaster->SetTransparentMode(AValue); }
void TQuarnGDIRaster::SetPenDotted(bool AValue) { FRaster->SetPenDotted(AValue); }
void TQuarnGDIRaster::SetXorMode(bool AValue) { FRaster->SetXorMode(AValue); }
void TQuarnGDIRaster::DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip) {
  FRaster->DrawGrip(SI(AX), SI(AY), AGrip);
}
void TQuarnGDIRaster::DrawSelectedBitmap(TQuarnGraphicPicture* AGraphic,
                                         const TQuarnGrEditCoords& AGrCoords) {
  FRaster->DrawSelectedBitmap(AGraphic, Scaled(AGrCoords));
}
bool TQuarnGDIRaster::Ready() { return FRaster->Ready(); }

void TQuarnGDIRaster::SetSize(int32_t AWidth, int32_t AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
  FMeasure->SetSize(AWidth, AHeight);
  // The raster keeps its size while it prints; it is let go of that state for the change.
  FRaster->SetPrinting(false);
  try {
    FRaster->SetSize(SI(AWidth), SI(AHeight));
  } catch (...) {
    FRaster->SetPrinting(true);
    throw;
  }
  FRaster->SetPrinting(true);
}

void TQuarnGDIRaster::Reset() {
  TQuarnGDI::Reset();
  FRaster->Reset();
}
void TQuarnGDIRaster::BeginMeasure() { FMeasure->BeginMeasure(); }
void TQuarnGDIRaster::EndMeasure() { FMeasure->EndMeasure(); }
void TQuarnGDIRaster::BeginMatrix() { FRaster->BeginMatrix(); }
void TQuarnGDIRaster::RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) {
  FRaster->RotateMatrix(Scaled(AGrCoords), AAngle);
}
void TQuarnGDIRaster::EndMatrix() { FRaster->EndMatrix(); }

// --- text: measured in PDF units, drawn in pixels ---------------------------------------------------

void TQuarnGDIRaster::BeginRow() {
  TQuarnGDI::BeginRow();
  FMeasure->BeginRow();
  FRaster->BeginRow();
}

void TQuarnGDIRaster::TextOutF(double AX, double AY, const UString& AText) {
  if (SmallCapsTextOut(AX, AY, AText)) return;
  // The raster widens the blanks by the scaled extra and keeps the row's accumulator in pixels.
  if (!FFontData || FFontData->CharSpacing() == 0 || AText.size() < 2) {
    FRaster->TextOutF(S(AX), S(AY), AText);
    return;
  }
  // Spaced text: each character where it was measured, with the room after the ones before it.
  double x = AX;
  for (size_t i = 0; i < AText.size();) {
    const size_t n = (AText[i] >= 0xD800 && AText[i] < 0xDC00 && i + 1 < AText.size()) ? 2 : 1;
    const UString ch = AText.substr(i, n);
    FRaster->TextOutF(S(x), S(AY), ch);
    x += QuarnFinite(FMeasure->TextWidthF(ch));
    i += n;
  }
}

void TQuarnGDIRaster::SetTextRightToLeft(bool AValue) {
  TQuarnGDI::SetTextRightToLeft(AValue);
  FMeasure->SetTextRightToLeft(AValue);
  FRaster->SetTextRightToLeft(AValue);
}

void TQuarnGDIRaster::TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) {
  FRaster->TextLabel(AText, SI(AX), SI(AY), AStyle);
}

double TQuarnGDIRaster::TextWidthF(const UString& AText) { return FMeasure->TextWidthF(AText); }

double TQuarnGDIRaster::TextPieceWidthF(const char16_t* AText, int32_t ALength) {
  return FMeasure->TextPieceWidthF(AText, ALength);
}

const uint16_t* TQuarnGDIRaster::SimpleWidths(double& AFontSize) { return FMeasure->SimpleWidths(AFontSize); }

bool TQuarnGDIRaster::FallbackTextExtents(const char16_t* AText, int32_t ALength, double& AAscent,
                                          double& ADescent, double& ALineHeight) {
  return FMeasure->FallbackTextExtents(AText, ALength, AAscent, ADescent, ALineHeight);
}

double TQuarnGDIRaster::SetTextJustificationF(double ABreakExtra, int32_t ABreakCount) {
  // The PDF surface widens each blank by the extra it keeps (as word spacing) and answers no
  // extra of its own; the pixels widen their blanks by that same extra, scaled.
  const double answer = FMeasure->SetTextJustificationF(ABreakExtra, ABreakCount);
  const double extra = FMeasure->JustifyExtra();
  SetJustifyExtra(extra);
  FRaster->SetTextJustificationF(std::isfinite(extra) ? S(extra) : 0, ABreakCount);
  return answer;
}

void TQuarnGDIRaster::SetFont(const TQuarnFontData* AData) {
  if (!AData) return;
  if (!FFontData) FFontData = std::make_unique<TQuarnFontData>();
  FFontData->Assign(AData);
  FMeasure->SetFont(AData);
  FRaster->SetFont(AData);
}

void TQuarnGDIRaster::GetTextMetric() {
  FMeasure->GetTextMetric();
  FTM = FMeasure->TM();
}

void TQuarnGDIRaster::SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) {
  FMeasure->SetTextAlign(HPos, VPos);
  FRaster->SetTextAlign(HPos, VPos);
}

// --- figures and pictures, scaled ------------------------------------------------------------------

void TQuarnGDIRaster::MoveToF(double AX, double AY) { FRaster->MoveToF(S(AX), S(AY)); }
void TQuarnGDIRaster::LineToF(double AX, double AY) { FRaster->LineToF(S(AX), S(AY)); }
void TQuarnGDIRaster::LineF(double AX1, double AY1, double AX2, double AY2) {
  FRaster->LineF(S(AX1), S(AY1), S(AX2), S(AY2));
}
void TQuarnGDIRaster::RectangleF(double AX1, double AY1, double AX2, double AY2) {
  FRaster->RectangleF(S(AX1), S(AY1), S(AX2), S(AY2));
}
void TQuarnGDIRaster::FillRectF(double AX1, double AY1, double AX2, double AY2) {
  FRaster->FillRectF(S(AX1), S(AY1), S(AX2), S(AY2));
}
void TQuarnGDIRaster::RectOutlineF(double AX1, double AY1, double AX2, double AY2) {
  FRaster->RectOutlineF(S(AX1), S(AY1), S(AX2), S(AY2));
}
void TQuarnGDIRaster::CircleF(double AX, double AY, double ARadius) {
  FRaster->CircleF(S(AX), S(AY), S(ARadius));
}
void TQuarnGDIRaster::CircleAlpha(double AX, double AY, double ARadius, double AAlpha, uint32_t AColor) {
  FRaster->CircleAlpha(S(AX), S(AY), S(ARadius), AAlpha, AColor);
}
void TQuarnGDIRaster::EllipseF(double AX1, double AY1, double AX2, double AY2) {
  FRaster->EllipseF(S(AX1), S(AY1), S(AX2), S(AY2));
}
void TQuarnGDIRaster::DrawF(double AX, double AY, double AWidth, double AHeight, TQuarnBitmap* ABitmap) {
  FRaster->DrawF(S(AX), S(AY), S(AWidth), S(AHeight), ABitmap);
}
// A graphic places itself from its own position in points, at the raster's resolution.
void TQuarnGDIRaster::DrawF(double AX, double AY, TQuarnGraphicObj* AGraphic) {
  FRaster->DrawF(S(AX), S(AY), AGraphic);
}
void TQuarnGDIRaster::DrawShape(double AX, double AY, double XScale, double YScale,
                                TQuarnGraphicShape* AGraphic, bool AOutline) {
  FRaster->DrawShape(S(AX), S(AY), XScale, YScale, AGraphic, AOutline);
}
void TQuarnGDIRaster::BeginClip(double AX1, double AY1, double AX2, double AY2) {
  FRaster->BeginClip(S(AX1), S(AY1), S(AX2), S(AY2));
}
void TQuarnGDIRaster::EndClip() { FRaster->EndClip(); }
void TQuarnGDIRaster::Test() { FRaster->Test(); }
void TQuarnGDIRaster::SetOpacity(uint8_t AValue) { FRaster->SetOpacity(AValue); }
intptr_t TQuarnGDIRaster::Handle() { return FRaster->Handle(); }

}  // namespace quarn
