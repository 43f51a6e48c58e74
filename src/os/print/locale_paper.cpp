#include "os/print/locale_paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdint>

namespace quarn::os {

namespace {

// The locale database holds whole millimetres, so papers measured in inches come out rounded:
// letter is 216 x 279 mm, not 215.9 x 279.4. Taken as they are, its pages would be 790.9 pt
// tall, not 792, and differ from the letter pages a document states (a continuous section
// changing to one would then start a page of its own). A size both of whose sides lie within
// the rounding of a whole half inch is that size in inches; metric papers (A4, B5) have no such
// pair of sides and stay as they are.
void InchPaperOfRounded(double& AWidthMM, double& AHeightMM) {
  constexpr double kHalfInchMM = 12.7, kRoundingMM = 0.5;
  const double w = std::round(AWidthMM / kHalfInchMM) * kHalfInchMM;
  const double h = std::round(AHeightMM / kHalfInchMM) * kHalfInchMM;
  if (std::abs(w - AWidthMM) > kRoundingMM || std::abs(h - AHeightMM) > kRoundingMM) return;
  AWidthMM = w;
  AHeightMM = h;
}

}  // namespace

bool LocalePaperSize(double& AWidthMM, double& AHeightMM) {
#if defined(__GLIBC__)
  // A locale object of its own: setlocale would change the whole program's formatting, and
  // newlocale reads the environment now, not at start-up.
  locale_t loc = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) return false;
  // The C library answers these two items with a number in place of the pointer.
  const auto number = [loc](nl_item AItem) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nl_langinfo_l(AItem, loc)));
  };
  const uint32_t h = number(_NL_PAPER_HEIGHT), w = number(_NL_PAPER_WIDTH);
  freelocale(loc);
  // Sizes no paper has (none, or past a few metres) are no answer.
  if (w == 0 || h == 0 || w > 10000 || h > 10000) return false;
  AWidthMM = w;
  AHeightMM = h;
  InchPaperOfRounded(AWidthMM, AHeightMM);
  return true;
#else
  (void)AWidthMM;
  (void)AHeightMM;
  return false;
#endif
}

}  // namespace quarn::os
