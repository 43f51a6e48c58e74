// The design-time placeholder of a component: the product word, a red bar, the component's caption
// and an optional subtitle, painted on a drawing context.
#pragma once

#include "base/ustring.h"

namespace quarn {

namespace os {
class Dc;
}

// Fonts are sized for the screen resolution hook (96 pixels per inch by default).
void PaintLogoVCL(os::Dc& ACanvas, const UString& ACaption, const UString& ASubTitle);

}  // namespace quarn
