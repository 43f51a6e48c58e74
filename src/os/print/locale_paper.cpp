#include "os/print/locale_paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

namespace quarn::os {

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
  return true;
#else
  (void)AWidthMM;
  (void)AHeightMM;
  return false;
#endif
}

}  // namespace quarn::os
