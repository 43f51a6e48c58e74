// The hand-written members of the numbering classes (tables/numbering.toml).
#include "schema/wordml/numbering.h"
#include "schema/wordml/section_properties.h"

namespace quarn {

namespace {

// A custom number format ("001, 002, 003, ...") belongs to later editions of the format, which
// write it as the choice of an alternate content block needing their namespace (w14, declared by
// the part) and give plain decimals as the fallback for readers that know only the first
// edition's formats. Any other format is written as the element alone.
void WriteNumFmt(TKivWriteXML& writer, TCT_NumFmt* numFmt) {
  if (!numFmt || !numFmt->Assigned() || numFmt->Val() != stnfCustom || numFmt->Format().empty()) {
    KivWriteChild(writer, numFmt, u"numFmt");
    return;
  }
  const UString outer = writer.Namespace();
  const bool useAttrNS = writer.UseAttrNS();
  writer.PushNS(UString());
  writer.BeginTag(u"mc:AlternateContent");
  writer.AddAttribute(u"Requires", u"w14");
  writer.BeginTag(u"mc:Choice");
  writer.PushNS(outer);
  writer.SetUseAttrNS(useAttrNS);
  KivWriteChild(writer, numFmt, u"numFmt");
  writer.PopNS();
  writer.EndTag();
  writer.BeginTag(u"mc:Fallback");
  writer.PushNS(outer);
  writer.SetUseAttrNS(useAttrNS);
  writer.AddAttribute(u"val", u"decimal");
  writer.SimpleTag(u"numFmt");
  writer.PopNS();
  writer.EndTag();
  writer.EndTag();
  writer.PopNS();
  writer.SetUseAttrNS(useAttrNS);
}

}  // namespace

void TCT_Lvl::Write(TKivWriteXML& writer) {
  KivWriteChild(writer, FStart.get(), u"start");
  WriteNumFmt(writer, FNumFmt.get());
  KivWriteChild(writer, FLvlRestart.get(), u"lvlRestart");
  KivWriteChild(writer, FPStyle.get(), u"pStyle");
  KivWriteChild(writer, FIsLgl.get(), u"isLgl");
  KivWriteChild(writer, FSuff.get(), u"suff");
  KivWriteChild(writer, FLvlText.get(), u"lvlText");
  KivWriteChild(writer, FLvlPicBulletId.get(), u"lvlPicBulletId");
  KivWriteChild(writer, FLegacy.get(), u"legacy");
  KivWriteChild(writer, FLvlJc.get(), u"lvlJc");
  KivWriteChild(writer, FPPr.get(), u"pPr");
  KivWriteChild(writer, FRPr.get(), u"rPr");
}

}  // namespace quarn
