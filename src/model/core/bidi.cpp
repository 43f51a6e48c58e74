/*
 * Passes each question straight to the shaper and keeps no state of its own, translating only the
 * base direction on the way in and the script kind on the way out.
 */
#include "model/core/bidi.h"

#include "os/fonts/shaper.h"

namespace quarn {

bool QuarnMayNeedBidi(UStringView AText) { return os::Shaper::MayNeedBidi(AText); }

bool QuarnBidiLevels(UStringView AText, TQuarnBidiBase ABase, std::vector<uint8_t>& ALevels) {
  // Whatever is neither right-to-left nor auto ends up as left to right.
  const os::TBaseDirection base = ABase == aabdRightToLeft ? os::bdRightToLeft
                                  : ABase == aabdAuto      ? os::bdAuto
                                                           : os::bdLeftToRight;
  return os::Shaper::BidiLevels(AText, base, ALevels);
}

bool QuarnFirstStrongIsRTL(UStringView AText) { return os::Shaper::FirstStrongIsRTL(AText); }

TQuarnScriptSlot QuarnScriptSlotOf(UStringView AText) {
  switch (os::Shaper::FirstLetterScriptKind(AText)) {
    case 0:
      return aassNone;
    case 2:
      return aassComplex;
    case 3:
      return aassEastAsian;
    // Kinds other than 0, 2 and 3 land here, so a kind added to the shaper takes the Latin font
    // until it gets a case.
    default:
      return aassOther;
  }
}

std::vector<int32_t> QuarnVisualOrder(const std::vector<uint8_t>& ALevels) {
  return os::Shaper::VisualOrder(ALevels);
}

}  // namespace quarn
