/*
 * Sorts command numbers into classes and formatting subgroups by the numeric ranges they fall in,
 * and turns key presses into commands through a linear search of the navigation key table.
 */
#include "editor/commands.h"

#include <array>

#include "editor/keys.h"

namespace quarn {

namespace {

struct ClassRange {
  // Both ends are inclusive. Adjacent markers such as 10 and 11 would give First 11 and Last 10,
  // which matches nothing.
  uint16_t First, Last;
  TQuarnCommandClass Class;
};

// Each range lies strictly between its group's markers.
constexpr std::array<ClassRange, 14> ClassRanges{{
    {oqcNoneStart + 1, oqcNoneEnd - 1, oqccNone},
    {oqcExternalStart + 1, oqcExternalEnd - 1, oqccExternal},
    {oqcControlStart + 1, oqcControlEnd - 1, oqccControl},
    {oqcMoveStart + 1, oqcMoveEnd - 1, oqccMove},
    {oqcFormatStart + 1, oqcFormatEnd - 1, oqccFormat},
    {oqcClipboardStart + 1, oqcClipboardEnd - 1, oqccClipboard},
    {oqcSelectStart + 1, oqcSelectEnd - 1, oqccSelect},
    {oqcDeleteStart + 1, oqcDeleteEnd - 1, oqccDelete},
    {oqcInsertStart + 1, oqcInsertEnd - 1, oqccInsert},
    {oqcTableStart + 1, oqcTableEnd - 1, oqccTable},
    {oqcLayoutStart + 1, oqcLayoutEnd - 1, oqccLayout},
    {oqcGraphicStart + 1, oqcGraphicEnd - 1, oqccGraphic},
    {oqcRevisionStart + 1, oqcRevisionEnd - 1, oqccRevision},
    {oqcSettingStart + 1, oqcSettingEnd - 1, oqccSetting},
}};

}  // namespace

// The first range holding the number wins; one outside them all gives oqccUnknown, for which
// TDispatch runs nothing.
TQuarnCommandClass CommandClass(uint16_t ACommand) {
  for (const ClassRange& r : ClassRanges)
    if (ACommand >= r.First && ACommand <= r.Last) return r.Class;
  return oqccUnknown;
}

// Both bounds are markers and stay excluded.
bool CommandIsCHPX(uint16_t ACommand) { return ACommand > oqcFormatCHPX && ACommand < oqcFormatCHPXEnd; }

bool CommandIsPAPX(uint16_t ACommand) { return ACommand > oqcFormatPAPX && ACommand < oqcFormatPAPXEnd; }

TQuarnCommand KeyToCommand(uint16_t AKey, uint16_t AShift) {
  // The shift state must match exactly, and the earliest of duplicate records wins.
  for (const TQuarnKeyMapRec& r : NavKeysMap)
    if (r.Key == AKey && r.Shift == AShift) return static_cast<TQuarnCommand>(r.Command);
  return oqcNone;
}

}  // namespace quarn
