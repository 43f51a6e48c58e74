// The hand-written members of the blip: its related picture object and the attributes that
// depend on it.
#include "schema/drawing/blips.h"

#include <iterator>

namespace quarn {

void* TCT_Blip::RelObj() const { return FRelObj; }

// The object stays the caller's: the blip only asks the owner document for its id on writing.
void TCT_Blip::SetRelObj(void* object) { FRelObj = object; }

int32_t TCT_Blip::CheckAssigned() {
  int32_t children =
      KivCheckChild(FA_AlphaBiLevel.get()) + KivCheckChild(FA_AlphaCeiling.get()) +
      KivCheckChild(FA_AlphaFloor.get()) + KivCheckChild(FA_AlphaInv.get()) +
      KivCheckChild(FA_AlphaMod.get()) + KivCheckChild(FA_AlphaModFix.get()) +
      KivCheckChild(FA_AlphaRepl.get()) + KivCheckChild(FA_BiLevel.get()) + KivCheckChild(FA_Blur.get()) +
      KivCheckChild(FA_ClrChange.get()) + KivCheckChild(FA_ClrRepl.get()) + KivCheckChild(FA_Duotone.get()) +
      KivCheckChild(FA_FillOverlay.get()) + KivCheckChild(FA_Grayscl.get()) + KivCheckChild(FA_Hsl.get()) +
      KivCheckChild(FA_Lum.get()) + KivCheckChild(FA_Tint.get()) + KivCheckChild(FA_ExtLst.get());
  FAssigneds.Clear();
  // The compression state is written when it is not "none" but does not make a blip count.
  int32_t attrs = (!FR_Embed.empty() || FRelObj ? 1 : 0) + (!FR_Link.empty() ? 1 : 0);
  if (attrs > 0 || FCstate != stbcNone) FAssigneds.Include(xaAttributes);
  if (children > 0) FAssigneds.Include(xaElements);
  return attrs + children;
}

void TCT_Blip::WriteAttributes(TKivWriteXML& writer) {
  if (FRelObj && FOwner) {
    UString id = FOwner->GetRId(FRelObj);
    if (!id.empty()) writer.AddAttribute(u"r:embed", id);
  } else if (!FR_Embed.empty()) {
    writer.AddAttribute(u"r:embed", FR_Embed);
  }
  if (!FR_Link.empty()) writer.AddAttribute(u"r:link", FR_Link);
  if (FCstate != stbcNone && FCstate < std::size(StrTST_BlipCompression))
    writer.AddAttribute(u"cstate", StrTST_BlipCompression[FCstate]);
}

}  // namespace quarn
