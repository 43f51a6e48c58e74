// The hand-written member of the character properties: carrying one run's font into the next.
#include "schema/drawing/text_properties.h"

namespace quarn {

// A new run or line break continues the font of the run before it: size, weight, slant,
// underline, strike, kerning, caps, spacing, height normalisation and baseline are taken as
// they are (the "not set" value included, so the new run inherits as the old one did), and
// the Latin typeface when there is one. Language, fills, effects, the other scripts' fonts and
// hyperlinks belong to the text, not to its font, and stay as they are.
void TCT_TextCharacterProperties::AssignFont(TCT_TextCharacterProperties* item) {
  if (!item || item == this) return;
  FSz = item->FSz;
  FB = item->FB;
  FI = item->FI;
  FU = item->FU;
  FStrike = item->FStrike;
  FKern = item->FKern;
  FCap = item->FCap;
  FSpc = item->FSpc;
  FNormalizeH = item->FNormalizeH;
  FBaseline = item->FBaseline;
  if (item->FA_Latin && !item->FA_Latin->Typeface().empty())
    Create_Latin()->SetTypeface(item->FA_Latin->Typeface());
}

}  // namespace quarn
