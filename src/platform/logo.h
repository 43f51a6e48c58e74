// The design-time placeholder of a component: the product word, a red bar, the component's caption
// and an optional subtitle, painted on a drawing context.
#pragma once

#include "base/ustring.h"

namespace quarn {

namespace os {
class Dc;
class Image32;
}  // namespace os

// Fonts are sized for the screen resolution hook (96 pixels per inch by default).
void PaintLogoVCL(os::Dc& ACanvas, const UString& ACaption, const UString& ASubTitle);

// A control's whole design-time face: a framed white picture of the control's size with the
// placeholder on it, copied into the window at (AX, AY). Drawn apart first, so nothing reaches
// past the control.
void PaintLogoControl(os::Image32& AWindow, int64_t AX, int64_t AY, int32_t AWidth, int32_t AHeight,
                      const UString& ACaption, const UString& ASubTitle);

}  // namespace quarn
