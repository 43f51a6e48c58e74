// The hand-written members of the colour classes.
#include <cmath>

#include "schema/drawing/colours.h"

namespace quarn {

namespace {

// A percentage in thousandths (100000 = 100 %) as a byte; values outside 0..100 % (or not
// set) are clamped so that they cannot spill into the neighbouring bytes.
uint32_t PercentToByte(int32_t v) {
  double b = std::round(static_cast<double>(v) / 100000.0 * 255.0);
  return b <= 0 ? 0u : b >= 255 ? 255u : static_cast<uint32_t>(b);
}

int32_t ByteToPercent(uint32_t b) {
  return static_cast<int32_t>(std::lround(static_cast<double>(b) * 100000.0 / 255.0));
}

}  // namespace

int32_t TCT_ScRgbColor::GetRGB() const {
  return static_cast<int32_t>((PercentToByte(FR) << 16) + (PercentToByte(FG) << 8) + PercentToByte(FB));
}

void TCT_ScRgbColor::SetRGB(uint32_t value) {
  FR = ByteToPercent((value >> 16) & 0xFF);
  FG = ByteToPercent((value >> 8) & 0xFF);
  FB = ByteToPercent(value & 0xFF);
}

// Packed unscaled, byte per component: the exact inverse of SetHSL for byte values. Wider
// values wrap in 32 bits as they always have.
int32_t TCT_HslColor::GetHSL() const {
  uint32_t v =
      (static_cast<uint32_t>(FHue) << 16) + (static_cast<uint32_t>(FSat) << 8) + static_cast<uint32_t>(FLum);
  return static_cast<int32_t>(v);
}

void TCT_HslColor::SetHSL(uint32_t value) {
  FHue = static_cast<int32_t>((value >> 16) & 0xFF);
  FSat = static_cast<int32_t>((value >> 8) & 0xFF);
  FLum = static_cast<int32_t>(value & 0xFF);
}

int32_t TCT_SRgbColor::CheckAssigned() {
  FAssigneds.Clear();
  int32_t transforms = FA_EG_ColorTransform.CheckAssigned();
  // Without its colour value the element is not written at all, transforms included.
  if (FVal == KIV_NOTSET_HEX) return 0;
  FAssigneds.Include(xaAttributes);
  if (transforms > 0) FAssigneds.Include(xaElements);
  return 1 + transforms;
}

// The parameters pair left with right and top with bottom.
bool TCT_RelativeRect::Equal(int32_t left, int32_t right, int32_t top, int32_t bottom) const {
  return FL == left && FR == right && FT == top && FB == bottom;
}

bool TCT_RelativeRect::SetValues(int32_t left, int32_t right, int32_t top, int32_t bottom) {
  FL = left;
  FR = right;
  FT = top;
  FB = bottom;
  return true;
}

}  // namespace quarn
