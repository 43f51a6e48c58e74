#include "platform/gdi_win.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/colors.h"
#include "layout/gdi_round.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_path.h"
#include "model/graphics/pictures.h"
#include "model/text/root_data.h"
#include "os/metafile/emf_player.h"
#include "platform/bitmap.h"
#include "platform/hooks.h"
#include "platform/printer.h"

namespace quarn {

namespace {

constexpr double kMaxPenWidth = 1000;

int32_t R(double AValue) { return QuarnRound(AValue); }

// Device positions and sizes of graphic objects are kept within +-100,000,000 pixels, so sums of
// two never overflow (the raster context clamps to +-4,000,000 anyway).
constexpr int32_t kBoxLimit = 100000000;
int32_t Box(double AValue) { return std::clamp(R(AValue), -kBoxLimit, kBoxLimit); }

// The pixels of a platform bitmap: its own buffer when it is ours, else read from its rows.
const os::TPixelBuffer* BitmapPixels(TQuarnBitmap* ABitmap, os::TPixelBuffer& ACopy) {
  if (!ABitmap) return nullptr;
  if (auto* vcl = dynamic_cast<TQuarnBitmapVcl*>(ABitmap)) return &vcl->Pixels();
  const int32_t w = ABitmap->PixWidth(), h = ABitmap->PixHeight();
  if (w <= 0 || h <= 0 || !ABitmap->BeginScanlines()) return nullptr;
  ACopy.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint32_t*>(ABitmap->GetScanline(y));
    if (row) std::copy(row, row + w, ACopy.Row(y));
  }
  ABitmap->EndScanlines();
  return &ACopy;
}

TQuarnBitmap* PictureBitmap(TQuarnPicture* APicture) {
  auto* bmp = dynamic_cast<TQuarnPictureBMP*>(APicture);
  return bmp && APicture->IsBitmap() ? bmp->Bitmap() : nullptr;
}

// The source rectangle of a cropped picture of pw x ph pixels.
void CropRect(double pw, double ph, double ALeft, double ATop, double ARight, double ABottom, double& sx,
              double& sy, double& sw, double& sh) {
  sx = R(pw * ALeft);
  sy = R(ph * ATop);
  sw = R((1 - ARight) * pw - pw * ALeft);
  sh = R((1 - ABottom) * ph - ph * ATop);
}

// The pixels of a picture graphic's bitmap and, in ASource, the part of them its crop shows;
// nullptr when it has no bitmap or its crop leaves nothing.
const os::TPixelBuffer* CroppedPixels(TQuarnGraphicPicture* AGraphic, os::TPixelBuffer& ACopy,
                                      os::TDcRect& ASource) {
  const os::TPixelBuffer* pixels = BitmapPixels(PictureBitmap(AGraphic->Picture()), ACopy);
  if (!pixels || pixels->Empty()) return nullptr;
  double sx, sy, sw, sh;
  CropRect(pixels->Width(), pixels->Height(), AGraphic->CropLeft(), AGraphic->CropTop(),
           AGraphic->CropRight(), AGraphic->CropBottom(), sx, sy, sw, sh);
  if (sw <= 0 || sh <= 0) return nullptr;
  ASource = {R(sx), R(sy), R(sx + sw), R(sy + sh)};
  return pixels;
}

uint32_t Opaque(uint32_t AColor) { return 0xFF000000u | (AColor & 0xFFFFFF); }

// A figure's fill colour with its opacity in the top byte, so the drawer lays it over what is
// already on the picture; an opacity that is not a number stands for a solid fill.
uint32_t FillArgb(const TQuarnGraphicRotate& AGraphic) {
  const double alpha = std::isfinite(AGraphic.FillAlpha()) ? std::clamp(AGraphic.FillAlpha(), 0.0, 1.0) : 1.0;
  return (uint32_t(R(alpha * 255)) << 24) | (AGraphic.FillColor() & 0xFFFFFF);
}

}  // namespace

TQuarnGDIWin::TQuarnGDIWin() : FGDIP(std::make_unique<TQuarnGDIPlusWin>(this)) {
  FDevicePPIX = QuarnLinuxScreenPPIX();
  FDevicePPIY = QuarnLinuxScreenPPIY();
  if (FDevicePPIX <= 0) FDevicePPIX = 96;
  if (FDevicePPIY <= 0) FDevicePPIY = 96;
}

TQuarnGDIWin::~TQuarnGDIWin() = default;

// --- state -----------------------------------------------------------------------------------------

void TQuarnGDIWin::ApplyPen() {
  if (!FDC) return;
  os::TDcPen pen = FPen;
  pen.Style = FPenDotted ? os::dpsDot : os::dpsSolid;
  pen.Width = std::max(1, pen.Width);
  FDC->SetPen(pen);
}

void TQuarnGDIWin::ApplyFont() {
  if (!FDC) return;
  os::TDcFont font;
  if (FCurrFont) font.Face = FCurrFont->Face();
  font.PixelSize = FGdiFontPixels;
  font.StrikeOut = FFontStrikeOut;
  FDC->SelectFont(font);
  FDC->SetTextColor(FFontColor);
}

void TQuarnGDIWin::ApplyState() {
  if (!FDC) return;
  ApplyPen();
  FDC->SetBrush(FBrushColor);
  FDC->SetBkMode(FTransparent ? os::dbkTransparent : os::dbkOpaque);
  FDC->SetRop2(FXor ? os::dr2NotXorPen : os::dr2CopyPen);
  FDC->SetTextAlign(FTextAlign);
  FDC->SetClipRect(FClip, FClipFrame);
  ApplyFont();
}

void TQuarnGDIWin::ApplyTransform(const os::TAaMatrix& AMatrix) {
  if (FDC) FDC->SetTransform(AMatrix);
  FGDIP->SetTransform(AMatrix);
}

void TQuarnGDIWin::SelectDC(os::Dc* ADC) {
  FDC = ADC;
  FGDIP->SetDC(FDC ? &FDC->Target() : nullptr);
  FGDIP->SetClipRect(FClip, FClipFrame);
  ApplyTransform(FMatrix);
  ApplyState();
}

void TQuarnGDIWin::SetDevicePPI(int32_t AX, int32_t AY) {
  FDevicePPIX = AX > 0 ? AX : 96;
  FDevicePPIY = AY > 0 ? AY : 96;
}

double TQuarnGDIWin::ClampZoom(double AValue) {
  if (std::isnan(AValue)) return 1.0;
  return std::clamp(AValue, 0.1, 8.0);
}

void TQuarnGDIWin::SetZoom(double AValue) { TQuarnGDI::SetZoom(ClampZoom(AValue)); }

// The zoom is clamped where it is used too, so a value stored through the base class's setter
// cannot make a resolution of 0 or of billions.
int32_t TQuarnGDIWin::PixelsPerInchX() { return R(FDevicePPIX * ClampZoom(FZoom)); }
int32_t TQuarnGDIWin::PixelsPerInchY() { return R(FDevicePPIY * ClampZoom(FZoom)); }

uint32_t* TQuarnGDIWin::GetBitmap() {
  os::Image32* target = FDC ? &FDC->Target() : FImage.get();
  return target ? reinterpret_cast<uint32_t*>(target->Bytes()) : nullptr;
}

void TQuarnGDIWin::SetBrushColor(uint32_t AColor) {
  FBrushColor = AColor & 0xFFFFFF;
  if (FDC) FDC->SetBrush(FBrushColor);
  FGDIP->SetBrush(Opaque(AColor));
}

void TQuarnGDIWin::SetFontColor(uint32_t AColor) {
  FFontColor = AColor & 0xFFFFFF;
  if (FDC) FDC->SetTextColor(FFontColor);
}

void TQuarnGDIWin::SetPaintColor(uint32_t AColor) {
  SetPenColor(AColor);
  SetBrushColor(AColor);
}

void TQuarnGDIWin::SetPenColor(uint32_t AColor) {
  FPen.Color = AColor & 0xFFFFFF;
  ApplyPen();
  FGDIP->SetPen(Opaque(AColor), FPen.Width);
}

void TQuarnGDIWin::SetPenWidthF(double AWidth) {
  // Widths are whole pixels; damaged values (not a number, beyond 1,000 pixels) are clamped.
  double w = std::isnan(AWidth) ? 1 : std::clamp(AWidth, 0.0, kMaxPenWidth);
  FPen.Width = R(w);
  FPenDotted = false;
  ApplyPen();
  FGDIP->SetPen(Opaque(FPen.Color), FPen.Width);
}

void TQuarnGDIWin::SetTransparentMode(bool AValue) {
  FTransparent = AValue;
  if (FDC) FDC->SetBkMode(AValue ? os::dbkTransparent : os::dbkOpaque);
}

void TQuarnGDIWin::SetPenDotted(bool AValue) {
  FPenDotted = AValue;
  ApplyPen();
}

void TQuarnGDIWin::SetXorMode(bool AValue) {
  FXor = AValue;
  if (FDC) FDC->SetRop2(AValue ? os::dr2NotXorPen : os::dr2CopyPen);
}

void TQuarnGDIWin::SetSize(int32_t AWidth, int32_t AHeight) {
  if (FPrinting) return;
  // A small control asks for 0 or negative sizes while it is laid out: at least one pixel.
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  if (FImage && AWidth == FWidth && AHeight == FHeight) return;
  auto image = std::make_unique<os::Image32>(AWidth, AHeight);  // raises for sizes no picture may have
  FScreenDC.reset();
  FImage = std::move(image);
  FScreenDC = std::make_unique<os::Dc>(*FImage);
  FWidth = AWidth;
  FHeight = AHeight;
  FTransparent = true;
  SelectDC(FScreenDC.get());
}

void TQuarnGDIWin::BeginPrint(void* AHandle) {
  TQuarnGDI::BeginPrint(AHandle);
  FSavedDC = FDC;
  FSavedPPIX = FDevicePPIX;
  FSavedPPIY = FDevicePPIY;
  SetDevicePPI(TQuarnPrinterVcl::kDevicePPI, TQuarnPrinterVcl::kDevicePPI);
  SelectDC(static_cast<os::Dc*>(AHandle));
}

void TQuarnGDIWin::EndPrint() {
  TQuarnGDI::EndPrint();
  SetDevicePPI(FSavedPPIX, FSavedPPIY);
  SelectDC(FSavedDC);
  FSavedDC = nullptr;
}

// --- matrices --------------------------------------------------------------------------------------

// As a graphics state is saved and restored: the turn and the clip in force come back at EndMatrix,
// so a clip set for a turned box's rows ends with the turn.
void TQuarnGDIWin::BeginMatrix() { FMatrixStack.push_back({FMatrix, FClip, FClipFrame}); }

void TQuarnGDIWin::RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) {
  if (!std::isfinite(AAngle)) return;
  const double cx = AGrCoords.FX1 + AGrCoords.GetWidth() / 2.0,
               cy = AGrCoords.FY1 + AGrCoords.GetHeight() / 2.0;
  FMatrix = FMatrix.RotatedAbout(cx, cy, -AAngle * 180 / std::numbers::pi).Usable();
  ApplyTransform(FMatrix);
}

void TQuarnGDIWin::EndMatrix() {
  if (FMatrixStack.empty()) {
    FMatrix = os::TAaMatrix();
    ApplyTransform(FMatrix);
    return;
  }
  const TMatrixState saved = FMatrixStack.back();
  FMatrixStack.pop_back();
  FMatrix = saved.Matrix;
  ApplyTransform(FMatrix);
  FClip = saved.Clip;
  FClipFrame = saved.ClipFrame;
  if (FDC) FDC->SetClipRect(FClip, FClipFrame);
  FGDIP->SetClipRect(FClip, FClipFrame);
}

// --- text ------------------------------------------------------------------------------------------

void TQuarnGDIWin::SetFont(const TQuarnFontData* AData) {
  if (!AData) return;
  FFontData->Assign(AData);
  const UString name = AData->Name();
  UString key = name;
  if (AData->Bold()) key += u"Bold";
  if (AData->Italic()) key += u"Italic";
  if (!AData->ComplexFallback().empty()) key += u"\x1F" + AData->ComplexFallback();
  const double size = QuarnFinite(AData->Size());
  const int32_t ppiY = PixelsPerInchY();
  // The raster font is made at whole points; widths use the exact size.
  FGdiFontPixels = std::abs(os::MulDiv(R(size), ppiY, 72));
  const double offs = QuarnFinite(AData->SubsSuperOffs());
  FSubSuperOffs = offs != 0 ? os::MulDiv(R(offs), ppiY, 72) : 0;
  FSymbolCharset = name == u"Wingdings";
  FSymbolFamily = os::SymbolFamilyOf(name);
  FFontStrikeOut = AData->StrikeOut();
  FFontColor = AData->GetVisibleColor() & 0xFFFFFF;
  FCurrPixSize = TQuarnFontCacheData::ClampPixelSize(ppiY * size / 72);
  TQuarnFontHandle handle;
  handle.FaceName = name.substr(0, 31);
  handle.Bold = AData->Bold();
  handle.Italic = AData->Italic();
  handle.ComplexFallback = AData->ComplexFallback();
  FCurrFont = FFontCache.UpdateFont(ppiY, key, handle);
  // The justification in force applies to the text of the new font too.
  FCurrFont->SetBrkCharExtra(FJustifyExtra > 0 ? FJustifyExtra : 0);
  ApplyFont();
}

void TQuarnGDIWin::DoSetFont(const UString& AName, uint32_t AColor, double ASize) {
  TQuarnFontData data;
  data.SetName(AName);
  data.SetSize(ASize);
  data.SetColor(AColor);
  SetFont(&data);
}

void TQuarnGDIWin::EnsureFont() {
  if (!FCurrFont) SetFont(FFontData.get());
}

void TQuarnGDIWin::GetTextMetric() {
  EnsureFont();
  const TQuarnTextmetrics& em = FCurrFont->GetTM();
  const double k = FCurrPixSize;
  // Always scaled: leaving large text em-relative gave 72-point text at high zoom 1-pixel rows.
  FTM = em;
  FTM.Height = em.Height * k;
  FTM.LineHeight = em.LineHeight * k;
  FTM.Ascent = em.Ascent * k;
  FTM.Descent = em.Descent * k;
  FTM.UnderscorePosition = em.UnderscorePosition * k;
  FTM.SubscriptSize = em.SubscriptSize * k;
  FTM.SubscriptOffset = em.SubscriptOffset * k;
  FTM.SuperscriptSize = em.SuperscriptSize * k;
  FTM.SuperscriptOffset = em.SuperscriptOffset * k;
  FTM.UnderscoreSize = std::max(1.0, em.UnderscoreSize * k);
  FTM.Valid = true;
}

double TQuarnGDIWin::SetTextJustificationF(double ABreakExtra, int32_t /*ABreakCount*/) {
  const double extra = SetJustifyExtra(ABreakExtra);
  EnsureFont();
  FCurrFont->SetBrkCharExtra(extra > 0 ? extra : 0);
  return extra;
}

void TQuarnGDIWin::TextOutF(double AX, double AY, const UString& ARawText) {
  if (SmallCapsTextOut(AX, AY, ARawText)) return;
  const UString AText = os::MapSymbolText(FSymbolFamily, ARawText);
  EnsureFont();
  double extra = 0;
  const int32_t x = R(AX + FJustifyAccum), y = R(AY + FSubSuperOffs);
  if (FDC) {
    // Shaped text widens its blanks by the justification as the advances of other text do.
    FDC->SetBreakExtra(FJustifyExtra);
    FCurrFont->TextOut(*FDC, x, y, AText, FCurrPixSize, extra, FTextRTL);
    FDC->SetBreakExtra(0);
  } else
    FCurrFont->Advances(AText, FCurrPixSize, extra);
  // The next text of the row starts after the widened spaces.
  FJustifyAccum += extra;
}

double TQuarnGDIWin::TextWidthF(const UString& ARawText) {
  return TextPieceWidthF(ARawText.data(), int32_t(std::min<size_t>(ARawText.size(), INT32_MAX)));
}

double TQuarnGDIWin::TextPieceWidthF(const char16_t* AText, int32_t ALength) {
  if (!AText || ALength <= 0) return 0;
  if (double w = 0; SmallCapsWidth(UStringView(AText, size_t(ALength)), w)) return w;
  EnsureFont();
  // Text of other faces is measured where it stands: line breaking measures every word of the
  // document, and a copy of each cost an allocation. Symbol faces measure their mapped copy.
  if (FSymbolFamily != os::TSymbolFamily::None) {
    const UString mapped = os::MapSymbolText(FSymbolFamily, UString(AText, size_t(ALength)));
    const double w = FCurrFont->TextWidth(mapped, FCurrPixSize);
    return w < 0 ? FCurrFont->MeasureText(mapped, FCurrPixSize) : w;
  }
  const UStringView text(AText, size_t(ALength));
  const double w = FCurrFont->TextWidth(text, FCurrPixSize);
  return w < 0 ? FCurrFont->MeasureText(text, FCurrPixSize) : w;
}

void TQuarnGDIWin::SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) {
  uint32_t a = HPos == xhtaCenter ? os::dtaCenter : HPos == xhtaRight ? os::dtaRight : os::dtaLeft;
  a |= VPos == xvtaBaseline ? os::dtaBaseline : VPos == xvtaBottom ? os::dtaBottom : os::dtaTop;
  FTextAlign = a;
  if (FDC) FDC->SetTextAlign(a);
}

void TQuarnGDIWin::TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) {
  FGDIP->TextLabel(AText, AX, AY, AStyle);
}

void TQuarnGDIWin::Test() {
  const uint32_t align = FTextAlign;
  SetTextAlign(xhtaLeft, xvtaTop);
  DoSetFont(u"Arial black", 0, 36);
  TextOutF(10, 10, u"Sugga");
  DoSetFont(u"??", 0, 36);
  TextOutF(10, 10 + PtToPixYF(48), u"Sugga");
  FTextAlign = align;
  if (FDC) FDC->SetTextAlign(align);
}

// --- figures ---------------------------------------------------------------------------------------

void TQuarnGDIWin::MoveToF(double AX, double AY) {
  FCurrX = AX;
  FCurrY = AY;
  if (FDC) FDC->MoveTo(R(AX), R(AY));
}

void TQuarnGDIWin::LineToF(double AX, double AY) {
  FCurrX = AX;
  FCurrY = AY;
  if (FDC) FDC->LineTo(R(AX), R(AY));
}

void TQuarnGDIWin::LineF(double AX1, double AY1, double AX2, double AY2) {
  MoveToF(AX1, AY1);
  LineToF(AX2, AY2);
  FGDIP->LineF(float(QuarnFinite(AX1)), float(QuarnFinite(AY1)), float(QuarnFinite(AX2)),
               float(QuarnFinite(AY2)));
}

void TQuarnGDIWin::RectangleF(double AX1, double AY1, double AX2, double AY2) {
  // Both corners are covered: the raster rectangle leaves out its right and bottom edge.
  if (FDC) FDC->Rectangle(R(AX1), R(AY1), R(AX2) + 1, R(AY2) + 1);
}

void TQuarnGDIWin::RectOutlineF(double AX1, double AY1, double AX2, double AY2) {
  if (!FDC) return;
  const int32_t x1 = R(AX1), y1 = R(AY1), x2 = R(AX2), y2 = R(AY2);
  FDC->MoveTo(x1, y1);
  FDC->LineTo(x2, y1);
  FDC->LineTo(x2, y2);
  FDC->LineTo(x1, y2);
  FDC->LineTo(x1, y1);
}

void TQuarnGDIWin::CircleF(double AX, double AY, double ARadius) {
  if (FDC) FDC->Ellipse(R(AX - ARadius), R(AY - ARadius), R(AX + ARadius), R(AY + ARadius));
}

void TQuarnGDIWin::CircleAlpha(double AX, double AY, double ASize, double AAlpha, uint32_t AColor) {
  FGDIP->CircleAlpha(AX, AY, ASize, AAlpha, AColor);
}

void TQuarnGDIWin::EllipseF(double AX1, double AY1, double AX2, double AY2) {
  FGDIP->Ellipse(AX1, AY1, AX2 - AX1, AY2 - AY1);
}

// The rectangle is taken in the turn in force: a turned box's rows are clipped to the turned box.
void TQuarnGDIWin::BeginClip(double AX1, double AY1, double AX2, double AY2) {
  FClip = os::TDcRect{R(AX1), R(AY1), R(AX2), R(AY2)};
  FClipFrame = FMatrix;
  if (FDC) FDC->SetClipRect(FClip, FClipFrame);
  FGDIP->SetClipRect(FClip, FClipFrame);
}

void TQuarnGDIWin::EndClip() {
  FClip.reset();
  FClipFrame = os::TAaMatrix();
  if (FDC) FDC->SetClipRect(FClip, FClipFrame);
  FGDIP->SetClipRect(FClip, FClipFrame);
}

void TQuarnGDIWin::SetOpacity(uint8_t AValue) {
  os::Image32* target = FDC ? &FDC->Target() : nullptr;
  if (!target) return;
  auto* px = reinterpret_cast<uint32_t*>(target->Bytes());
  const size_t n = size_t(target->Width()) * size_t(target->Height());
  for (size_t i = 0; i < n; ++i) px[i] |= uint32_t(AValue) << 24;
}

void TQuarnGDIWin::DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip) {
  FGDIP->DrawGrip(AX, AY, AGrip);
}

void TQuarnGDIWin::DrawShape(double AX, double AY, double XScale, double YScale, TQuarnGraphicShape* AGraphic,
                             bool AOutline) {
  FGDIP->DrawShape(R(AX), R(AY), AGraphic, XScale, YScale, AOutline);
}

// --- pictures and graphic objects --------------------------------------------------------------------

void TQuarnGDIWin::DrawF(double AX, double AY, double AWidth, double AHeight, TQuarnBitmap* ABitmap) {
  os::TPixelBuffer copy;
  const os::TPixelBuffer* pixels = BitmapPixels(ABitmap, copy);
  if (!pixels || pixels->Empty()) return;
  // On screen and on paper alike the whole picture fills the box whose bottom left is (AX, AY).
  const double top = AY - AHeight;
  FGDIP->DrawImage(*pixels, R(AX), R(top), R(AWidth), R(AHeight), 0, 0, pixels->Width(), pixels->Height());
}

void TQuarnGDIWin::DrawF(double AX, double AY, TQuarnGraphicObj* AGraphic) { Draw(R(AX), R(AY), AGraphic); }

void TQuarnGDIWin::CrossedBox(double AX, double AY, double AW, double AH) {
  if (!FDC) return;
  SetBrushColor(0xFFFFFF);
  SetPenColor(0x0000FF);
  SetPenWidthF(2);
  const int32_t x1 = R(AX), y1 = R(AY), x2 = R(AX + AW), y2 = R(AY + AH);
  FDC->Rectangle(x1, y1, x2, y2);
  FDC->MoveTo(x1, y1);
  FDC->LineTo(x2, y2);
  FDC->MoveTo(x1, y2);
  FDC->LineTo(x2, y1);
}

void TQuarnGDIWin::DrawPict(double AX, double AY, double AW, double AH, TQuarnPicture* APicture) {
  if (!APicture) return;
  if (APicture->OrigType() != aptEMF && APicture->OrigType() != aptWMF) return;
  // Metafiles are played into the box (a WMF through its enhanced-metafile translation); pictures
  // marked unsupported and metafiles that cannot be read show the box of an unsupported picture.
  const auto* meta = dynamic_cast<const TQuarnGraphicMetafile*>(APicture);
  if (FDC && meta && !APicture->Unsupported() && !meta->Metafile().EmfBytes().empty()) {
    const int32_t x1 = R(AX), y1 = R(AY), x2 = R(AX + AW), y2 = R(AY + AH);
    if (x2 > x1 && y2 > y1) {
      const bool played =
          os::PlayEnhMetafile(*FDC, meta->Metafile().EmfBytes(), {x1, y1, x2, y2}).Records > 0;
      // The metafile's colours and modes do not outlive it: the surface's own come back (the
      // background colour is the context's white, which the surface never changes).
      ApplyState();
      FDC->SetBkColor(0xFFFFFF);
      // Once the header is read the picture stands as far as it was drawn, even if a record broke it.
      if (played) return;
    }
  }
  CrossedBox(AX, AY, AW, AH);
}

void TQuarnGDIWin::DrawPictAlt(int32_t AX, int32_t AY, TQuarnGraphicPicture* AGraphic) {
  if (!AGraphic || !FDC) return;
  const int32_t L = Box(PtToPixXF(AGraphic->CalcPosLeft())) + Box(AX);
  const int32_t T = Box(PtToPixYF(AGraphic->CalcPosTop())) + Box(AY);
  const int32_t W = Box(PtToPixXF(AGraphic->Width())), H = Box(PtToPixYF(AGraphic->Height()));
  os::TPixelBuffer copy;
  os::TDcRect source;
  if (const os::TPixelBuffer* pixels = CroppedPixels(AGraphic, copy, source))
    FDC->AlphaBlend({L, T, L + W, T + H}, *pixels, source, 255);
}

void TQuarnGDIWin::DrawPicture(TQuarnGraphicPicture* AGraphic, int32_t L, int32_t T, int32_t W, int32_t H) {
  const bool barcode = AGraphic->Type_() == agtBarcode;
  if (AGraphic->Filled()) {
    const double alpha = std::isnan(AGraphic->FillAlpha()) ? 1 : std::clamp(AGraphic->FillAlpha(), 0.0, 1.0);
    FGDIP->SetBrush((uint32_t(R(alpha * 255)) << 24) | (AGraphic->FillColor() & 0xFFFFFF));
    FGDIP->Rect(L, T, W, H);
  }
  if (barcode) {
    // A barcode is drawn from its text, whatever picture stands behind it.
    SetPaintColor(AGraphic->FillColor());
    DrawBarcode(L, T, W, H, static_cast<TQuarnGraphicBarcode*>(AGraphic));
  } else if (TQuarnBitmap* bitmap = PictureBitmap(AGraphic->Picture())) {
    os::TPixelBuffer copy;
    const os::TPixelBuffer* pixels = BitmapPixels(bitmap, copy);
    if (pixels && !pixels->Empty()) {
      double sx, sy, sw, sh;
      CropRect(pixels->Width(), pixels->Height(), AGraphic->CropLeft(), AGraphic->CropTop(),
               AGraphic->CropRight(), AGraphic->CropBottom(), sx, sy, sw, sh);
      if (FPrinting && FDC && FGDIP->Transform() == os::TAaMatrix()) {
        // Paper gets the picture upright, smoothed as a halftone stretch would; a turned one is
        // drawn through the transform that turns it, as the screen draws it.
        if (sw > 0 && sh > 0)
          FDC->AlphaBlend({L, T, L + W, T + H}, *pixels, {R(sx), R(sy), R(sx + sw), R(sy + sh)}, 255);
      } else {
        FGDIP->DrawImage(*pixels, L, T, W, H, sx, sy, sw, sh, AGraphic->FlipX());
      }
    }
  } else if (AGraphic->Picture()) {
    DrawPict(L, T, W, H, AGraphic->Picture());
  }
  if (AGraphic->Stroked()) {
    const double w = std::isnan(AGraphic->StrokeWeight()) ? 0 : PtToPixXF(AGraphic->StrokeWeight());
    const int32_t P = R(std::clamp(w, 0.0, kMaxPenWidth));
    FGDIP->SetPen(Opaque(AGraphic->StrokeColor()), AGraphic->LineDashStyle(), AGraphic->LineStyle(), P);
    const int32_t half = P / 2;
    FGDIP->OutlineRect(L - half, T - half, W + 2 * half, H + 2 * half);
    FGDIP->ClearPen();
  }
}

void TQuarnGDIWin::Draw(int32_t AX, int32_t AY, TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return;
  AGraphic->Precalc();
  const int32_t L = Box(PtToPixXF(AGraphic->CalcPosLeft())) + Box(AX);
  const int32_t T = Box(PtToPixYF(AGraphic->CalcPosTop())) + Box(AY);
  const int32_t W = Box(PtToPixXF(AGraphic->Width())), H = Box(PtToPixYF(AGraphic->Height()));
  const int32_t Rt = L + W, B = T + H;
  AGraphic->SetPixRotWidth(PixelsPerInchX() / 72.0 * AGraphic->RotWidth());
  AGraphic->SetPixRotHeight(PtToPixYF(AGraphic->RotHeight()));
  AGraphic->SetPixAbsX(L);
  AGraphic->SetPixAbsY(T);
  // A graphic turns about its centre on top of the turn it is drawn in (a picture in a turned box),
  // whichever drawer draws it.
  auto* rotate = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
  os::TAaMatrix matrix = FMatrix;
  if (rotate && rotate->Angle() != 0 && std::isfinite(rotate->Angle()))
    matrix = matrix.RotatedAbout(L + W / 2.0, T + H / 2.0, -rotate->Angle() * 180 / std::numbers::pi);
  ApplyTransform(matrix);
  auto strokeWidth = [&](TQuarnGraphicLine* ALine) {
    const double w = std::isnan(ALine->StrokeWeight()) ? 0 : PtToPixXF(ALine->StrokeWeight());
    return std::clamp(double(R(std::clamp(w, 0.0, kMaxPenWidth))), 0.0, kMaxPenWidth);
  };
  switch (AGraphic->Type_()) {
    case agtLine: {
      auto* line = static_cast<TQuarnGraphicLine*>(AGraphic);
      SetPenWidthF(strokeWidth(line));
      SetPenColor(line->StrokeColor());
      LineF(L, T, Rt, B);
      break;
    }
    case agtShape: {
      auto* shape = static_cast<TQuarnGraphicShape*>(AGraphic);
      if (TQuarnPicture* picture = shape->Picture()) {
        if (TQuarnBitmap* bitmap = PictureBitmap(picture))
          DrawF(L, B, W, H, bitmap);
        else
          DrawPict(L, T, W, H, picture);
      } else if (shape->IsWatermark() || !shape->TextPath().empty()) {
        // A text path shows its text stretched over the box and turned with it, as the PDF draws
        // it: in the face it names, in its fill laid on white at the fill's opacity (light grey
        // unfilled, as a watermark's).
        uint32_t color = 0xC0C0C0;
        if (shape->Filled()) {
          const double alpha =
              std::isfinite(shape->FillAlpha()) ? std::clamp(shape->FillAlpha(), 0.0, 1.0) : 1.0;
          color = 0;
          for (int shift = 0; shift < 24; shift += 8) {
            const double c = (shape->FillColor() >> shift) & 0xFF;
            color |= uint32_t(std::lround(c * alpha + 255 * (1 - alpha))) << shift;
          }
        }
        TQuarnFontData font;
        font.SetName(shape->TextPathFont().empty() ? UString(u"Calibri") : shape->TextPathFont());
        font.SetBold(shape->TextPathBold());
        font.SetItalic(shape->TextPathItalic());
        font.SetSize(std::clamp(H * 72.0 / std::max(1, PixelsPerInchY()), 1.0, 1000.0));
        font.SetColor(color);
        FGDIP->SetFont(&font);
        FGDIP->TextFit(Trim(shape->TextPath()), L, T, W, H);
      } else {
        FGDIP->DrawShape(L, T, shape, 1.0, 1.0, false);
      }
      break;
    }
    case agtPicture:
    case agtBarcode:
      if (FAltPictDraw && AGraphic->Type_() == agtPicture &&
          PictureBitmap(static_cast<TQuarnGraphicPicture*>(AGraphic)->Picture())) {
        ApplyTransform(FMatrix);  // the alternative stretch stands upright
        DrawPictAlt(AX, AY, static_cast<TQuarnGraphicPicture*>(AGraphic));
        break;
      }
      DrawPicture(static_cast<TQuarnGraphicPicture*>(AGraphic), L, T, W, H);
      break;
    case agtRectangle: {
      auto* rect = static_cast<TQuarnGraphicRotate*>(AGraphic);
      // An unfilled frame leaves what lies under it visible, and a see-through fill lets it show
      // through: that one is laid over the picture on the box alone (the rim a solid fill gets
      // from the raster rectangle would stand opaque round it), as a blend is.
      const uint32_t fill = FillArgb(*rect);
      if (rect->Filled() &&
          (FGDIP->SetGradientBrush(rect, L, T, W, H, uint8_t(fill >> 24)) || fill < 0xFF000000)) {
        TQuarnPath box;
        box.MoveTo(L, T);
        box.LineTo(Rt, T);
        box.LineTo(Rt, B);
        box.LineTo(L, B);
        box.Close();
        FGDIP->SetBrush(fill);
        FGDIP->DrawPath(box, true, false);
        FGDIP->ClearGradientBrush();
        FGDIP->SetBrush(Opaque(FBrushColor));
      } else if (rect->Filled()) {
        SetPaintColor(rect->FillColor());
        RectangleF(L, T, Rt, B);
      }
      if (rect->Stroked()) {
        SetPaintColor(rect->StrokeColor());
        SetPenWidthF(strokeWidth(rect));
        RectOutlineF(L, T, Rt, B);
      }
      break;
    }
    case agtHorizLine:
      DrawHorizLine(L, T, static_cast<TQuarnGraphicHorizLine*>(AGraphic));
      break;
    case agtRoundRect:
    case agtEllipse: {
      auto* fig = static_cast<TQuarnGraphicRotate*>(AGraphic);
      SetBrushColor(fig->FillColor());
      SetPenColor(fig->StrokeColor());
      SetPenWidthF(fig->Stroked() ? strokeWidth(fig) : 0);
      // The outline every surface draws, turned with the graphic like a shape.
      TQuarnPath outline;
      QuarnFigurePath(*AGraphic, L, T, W, H, outline);
      // A see-through fill (or blend) is laid over what is drawn; the outline stays solid.
      if (fig->Filled()) {
        const uint32_t fill = FillArgb(*fig);
        FGDIP->SetBrush(fill);
        FGDIP->SetGradientBrush(fig, L, T, W, H, uint8_t(fill >> 24));
      }
      FGDIP->DrawPath(outline, fig->Filled(), fig->Stroked());
      FGDIP->ClearGradientBrush();
      FGDIP->SetBrush(Opaque(FBrushColor));
      break;
    }
    default:
      break;
  }
  ApplyTransform(FMatrix);
  SetPenWidthF(1);
}

void TQuarnGDIWin::Point(int32_t AX, int32_t AY) {
  if (FDC) FDC->Ellipse(AX - 3, AY - 3, AX + 3, AY + 3);
}

int32_t TQuarnGDIWin::GetQuadrant(int32_t ACX, int32_t ACY, int32_t AX, int32_t AY) {
  if (AX >= ACX) return AY < ACY ? 0 : 1;
  return AY < ACY ? 3 : 2;
}

std::unique_ptr<TQuarnBitmap> TQuarnGDIWin::MakeBitmap(TQuarnPicture* APicture) {
  TQuarnBitmap* source = PictureBitmap(APicture);
  if (!source) return nullptr;
  os::TPixelBuffer copy;
  const os::TPixelBuffer* pixels = BitmapPixels(source, copy);
  if (!pixels) return nullptr;
  auto bitmap = std::make_unique<TQuarnBitmapVcl>();
  bitmap->Pixels() = *pixels;
  return bitmap;
}

void TQuarnGDIWin::DrawAlpha(double AX, double AY, double AW, double AH, TQuarnGraphicPicture* AGraphic,
                             double AAlpha) {
  if (!FDC || !AGraphic) return;
  os::TPixelBuffer copy;
  os::TDcRect source;
  const os::TPixelBuffer* pixels = CroppedPixels(AGraphic, copy, source);
  if (!pixels) return;
  const double a = std::isnan(AAlpha) ? 0 : std::clamp(AAlpha, 0.0, 1.0);
  FDC->AlphaBlend({Box(AX), Box(AY), Box(AX + AW), Box(AY + AH)}, *pixels, source, uint8_t(R(a * 255)));
}

void TQuarnGDIWin::DrawSelectedBitmap(TQuarnGraphicPicture* AGraphic, const TQuarnGrEditCoords& AGrCoords) {
  if (!AGraphic) return;
  SetPenColor(0x7F7F7F);
  SetPenWidthF(2);
  const double x = AGrCoords.FX1, y = AGrCoords.FY1, w = AGrCoords.GetWidth(), h = AGrCoords.GetHeight();
  if (TQuarnBitmap* bitmap = PictureBitmap(AGraphic->Picture())) {
    os::TPixelBuffer copy;
    const os::TPixelBuffer* pixels = BitmapPixels(bitmap, copy);
    if (pixels && !pixels->Empty()) {
      double sx, sy, sw, sh;
      CropRect(pixels->Width(), pixels->Height(), AGrCoords.FCropLeft, AGrCoords.FCropTop,
               AGrCoords.FCropRight, AGrCoords.FCropBottom, sx, sy, sw, sh);
      FGDIP->DrawImage(*pixels, x, y, w, h, sx, sy, sw, sh, AGraphic->FlipX());
    }
  } else if (AGraphic->Picture()) {
    DrawPict(x, y, w, h, AGraphic->Picture());
  }
  SetPenWidthF(1);
}

}  // namespace quarn
