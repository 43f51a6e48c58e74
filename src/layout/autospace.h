// East Asian text set beside Latin letters or digits: a quarter of an em stands between them, as
// mixed Chinese, Japanese and Korean text is spaced by word processors. The gap beside letters and
// the one beside digits are each on unless the paragraph, its style or the document's defaults turn
// it off. Measuring and drawing both ask here, so the room a line breaker gives a piece of text is
// the room its drawing takes.
#pragma once

#include <cstdint>
#include <vector>

namespace quarn {

class TQuarnGDI;
class TQuarnPAPX;

// Which neighbours of East Asian text get a gap: a mask of these.
enum : unsigned {
  QuarnAutoSpaceLetters = 1,
  QuarnAutoSpaceDigits = 2,
  QuarnAutoSpaceAll = QuarnAutoSpaceLetters | QuarnAutoSpaceDigits
};

// Ideographs, kana, bopomofo and hangul; not the East Asian punctuation or full-width forms.
bool QuarnAutoSpaceEastAsian(char32_t AChar);
// Letters of the Latin script (the digits 0-9 are not letters).
bool QuarnAutoSpaceLatin(char32_t AChar);
// The kinds of gap a paragraph with these properties takes: its own flags, else its style
// chain's, else the document's defaults. A null list takes every kind.
unsigned QuarnAutoSpaceKinds(const TQuarnPAPX* APAPX);
// The offsets in AText of the characters a gap of the kinds AKinds stands before (a surrogate
// pair counts as one character); AGaps may be null when only the count is wanted.
int32_t QuarnAutoSpaceGaps(const char16_t* AText, int32_t ALength, std::vector<int32_t>* AGaps = nullptr,
                           unsigned AKinds = QuarnAutoSpaceAll);
// One gap in the surface's current font: a quarter of its size, in pixels.
double QuarnAutoSpaceWidth(TQuarnGDI* AGDI);

}  // namespace quarn
