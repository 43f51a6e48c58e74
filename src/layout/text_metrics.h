// Metrics of a drawing surface's current font in pixels, as the surface's GetTextMetric fills
// them. A plain record so that font caches below the layout can fill it without the surface.
#pragma once

namespace quarn {

struct TQuarnTextmetrics {
  double UnderscoreSize = 0;
  double UnderscorePosition = 0;
  double SubscriptSize = 0;
  double SubscriptOffset = 0;
  double SuperscriptSize = 0;
  double SuperscriptOffset = 0;
  double Height = 0;
  double LineHeight = 0;
  double Ascent = 0;
  double Descent = 0;
  char16_t BreakChar = 0;  // the character that justification widens
  double ItalicCursorAngle = 0;
  bool Valid = false;
};

}  // namespace quarn
