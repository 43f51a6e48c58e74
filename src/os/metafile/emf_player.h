// Plays an enhanced metafile onto a raster drawing context.
//
// The picture's frame (or its bounds, when the frame is empty) is fitted to a target rectangle of
// the context. Mapping modes (with the isotropic rule), window and viewport, world transforms, the
// object table (pens, brushes, fonts), 32 saved states with relative restores, paths, the clip box,
// text (through the font layer, 16-bit and 8-bit strings) and device-independent bitmaps are played.
// Regions, clip paths, palettes and alpha are not rendered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os/draw/dc.h"

namespace quarn::os {

struct TEmfPlayResult {
  bool Ok = true;        // false when the header was refused or a state error ended playing
  uint32_t Records = 0;  // records played (the header included)
  uint32_t Skipped = 0;  // records skipped as unknown or malformed
  std::string Error;     // why playing stopped early
};

// Plays the bytes into the rectangle of the context. The context's own state is restored afterwards.
TEmfPlayResult PlayEnhMetafile(Dc& dc, std::string_view bytes, const TDcRect& target);

}  // namespace quarn::os
