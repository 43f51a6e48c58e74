/*
 * Paints the placeholder in two layers: one routine lays out the texts and the bar on any drawing
 * context, the other gives it a framed off-screen picture and copies the result to the window. The
 * layout is computed from text measured in the font currently selected, so the order of selecting,
 * measuring and drawing matters.
 */
#include "platform/logo.h"

#include <cmath>
#include <cstdlib>

#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/toolkit/control.h"
#include "platform/hooks.h"

namespace quarn {

namespace {

constexpr uint32_t kGrey = 0x808080;

os::TDcFont LogoFont(double APoints) {
  int32_t ppi = QuarnLinuxScreenPPIY();
  if (ppi <= 0) ppi = 96;
  os::TDcFont font;
  font.Face = os::FontFace::Open(os::ResolveFont(os::TFontRequest{u"Arial", false, false, false}));
  // Points become pixels at 72 points per inch: 12 points at 96 pixels per inch give 16. A
  // fraction in APoints is cut off first.
  font.PixelSize = std::abs(os::MulDiv(int32_t(APoints), ppi, 72));
  return font;
}

// The height of a text's line box in the selected font.
int32_t TextHeight(const os::TDcFont& AFont) {
  // Ascent and descent are in font design units; with 2048 per em, a sum of 2355 at 16 pixels
  // gives 18.4, rounded to 18.
  const os::TFaceMetrics& m = AFont.Face->Metrics();
  return int32_t(std::lround((m.WinAscent + m.WinDescent) * AFont.PixelSize / m.UnitsPerEm));
}

}  // namespace

void PaintLogoVCL(os::Dc& ACanvas, const UString& ACaption, const UString& ASubTitle) {
  ACanvas.SetBkMode(os::dbkTransparent);
  ACanvas.SetTextAlign(os::dtaLeft | os::dtaTop);
  const os::TDcFont big = LogoFont(20);
  ACanvas.SelectFont(big);
  ACanvas.SetTextColor(kGrey);
  const UString word = u"Quarn";
  ACanvas.ExtTextOut(5, 5, 0, nullptr, word);
  // Measured while the big font is selected; the caption's position depends on both widths.
  const int32_t W = ACanvas.TextWidth(word), S = ACanvas.TextWidth(u" ");
  const int32_t H = TextHeight(big);
  os::TDcPen pen;
  pen.Color = 0xFF0000;
  pen.Width = 2;
  ACanvas.SetPen(pen);
  // The bar stands in the middle of a gap one space wide: with W = 80 and S = 8 it is at x = 89
  // and the caption starts at 93.
  ACanvas.MoveTo(5 + W + S / 2, 8);
  ACanvas.LineTo(5 + W + S / 2, H - 1);
  ACanvas.SetTextColor(0xF5A200);  // red 245, green 162, blue 0
  ACanvas.ExtTextOut(5 + W + S, 5, 0, nullptr, ACaption);
  if (!ASubTitle.empty()) {
    const int32_t H2 = TextHeight(big);
    ACanvas.SelectFont(LogoFont(12));
    ACanvas.SetTextColor(kGrey);
    ACanvas.ExtTextOut(5, H2 + 5, 0, nullptr, ASubTitle);
  }
}

void PaintLogoControl(os::Image32& AWindow, int64_t AX, int64_t AY, int32_t AWidth, int32_t AHeight,
                      const UString& ACaption, const UString& ASubTitle) {
  if (AWidth <= 0 || AHeight <= 0) return;
  os::Image32 logo(AWidth, AHeight, 0xFFFFFF);
  {
    // The inner block ends the context's life before the picture's pixels are copied.
    os::Dc dc(logo);
    os::TDcPen pen;
    pen.Color = 0x000000;
    pen.Width = 1;
    dc.SetPen(pen);
    dc.SetBrush(0xFFFFFF);
    dc.Rectangle(0, 0, AWidth, AHeight);
    PaintLogoVCL(dc, ACaption, ASubTitle);
  }
  os::toolkit::CopyPixels(AWindow, AX, AY, reinterpret_cast<const uint32_t*>(logo.Bytes()), logo.Stride(),
                          logo.Width(), logo.Height());
}

}  // namespace quarn
