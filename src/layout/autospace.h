// East Asian text set beside Latin letters or digits: a quarter of an em stands between them, as
// mixed Chinese, Japanese and Korean text is spaced by word processors (on unless a paragraph turns
// it off). Measuring and drawing both ask here, so the room a line breaker gives a piece of text is
// the room its drawing takes.
#pragma once

#include <cstdint>
#include <vector>

namespace quarn {

class TQuarnGDI;

// Ideographs, kana, bopomofo and hangul; not the East Asian punctuation or full-width forms.
bool QuarnAutoSpaceEastAsian(char32_t AChar);
// Letters of the Latin script and the digits 0-9.
bool QuarnAutoSpaceLatin(char32_t AChar);
// The offsets in AText of the characters a gap stands before (a surrogate pair counts as one
// character); AGaps may be null when only the count is wanted.
int32_t QuarnAutoSpaceGaps(const char16_t* AText, int32_t ALength, std::vector<int32_t>* AGaps = nullptr);
// One gap in the surface's current font: a quarter of its size, in pixels.
double QuarnAutoSpaceWidth(TQuarnGDI* AGDI);

}  // namespace quarn
