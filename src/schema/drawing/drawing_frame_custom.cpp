// The hand-written parts of the word-processing drawing frame: the picture with its document
// properties and graphic wrapper, attributes of other namespaces on the frame's start tag,
// positions, and the drawing that writes its frame under the prefix "wp".
#include <cstdint>
#include <string>
#include <string_view>

#include "schema/drawing/drawing_frame.h"
#include "schema/drawing/shape_properties.h"
#include "schema/drawing/text_body.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

std::string_view LocalOf(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsNamespaceDeclaration(std::string_view raw) {
  return raw.substr(0, 5) == "xmlns" && (raw.size() == 5 || raw[5] == ':');
}

bool Models(const TKivAttrTable* table, std::string_view local) {
  if (table)
    for (const TKivAttrDef& def : table->Defs)
      if (LocalOf(def.Name) == local) return true;
  return false;
}

UString Decimal(int64_t v) { return U(std::to_string(v)); }

// An attribute's name as the file wrote it, prefix included, without building a string for
// attributes the reader sliced (own holds the name otherwise).
std::string_view RawName(TKivXMLAttributeList& attributes, int32_t i, std::string& own) {
  if (attributes.IsSliced(i) && !attributes.RawNameView(i).empty()) return attributes.RawNameView(i);
  own = Utf16ToUtf8(attributes.AttributeAsRead(i));
  return own;
}

}  // namespace

// --- attributes of other namespaces ----------------------------------------------------------

void TKivForeignAttributes::Keep(TKivXMLAttributeList& attributes, const TKivAttrTable* modelled) {
  std::string own;
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    std::string_view raw = RawName(attributes, i, own);
    if (IsNamespaceDeclaration(raw) || raw.find(':') == std::string_view::npos ||
        Models(modelled, LocalOf(raw)))
      continue;
    UString name = U(raw);
    bool seen = false;
    for (auto& item : FItems)
      if (item.first == name) {
        item.second = attributes.GetValues(i);  // one attribute of a name, the last one read
        seen = true;
      }
    if (!seen) FItems.emplace_back(name, attributes.GetValues(i));
  }
}

void TKivForeignAttributes::Write(TKivWriteXML& writer) const {
  for (const auto& [name, value] : FItems) writer.AddAttribute(name, value);
}

namespace {

// Reads the frame's own attributes, keeps those of other namespaces and reports the rest.
void AssignFrameAttributes(TKIVBase* frame, TKivXMLAttributeList& attributes, TKivForeignAttributes& foreign,
                           TKIVDocBase* owner) {
  const TKivAttrTable* table = frame->AttrTable();
  foreign.Keep(attributes, table);
  std::string own;
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    std::string_view raw = RawName(attributes, i, own);
    if (IsNamespaceDeclaration(raw) || raw.find(':') != std::string_view::npos || Models(table, raw))
      continue;
    if (owner && owner->Errors())
      owner->Errors()->Error(xemUnknownAttribute, attributes.GetAttributes(i), owner->CurrentRow());
  }
}

}  // namespace

void TCT_Anchor::AssignAttributes(TKivXMLAttributeList& attributes) {
  TKIVBase::AssignAttributes(attributes);
  AssignFrameAttributes(this, attributes, FGraphicFrame.Foreign, FOwner);
}

void TCT_Anchor::WriteAttributes(TKivWriteXML& writer) {
  TKIVBase::WriteAttributes(writer);
  FGraphicFrame.Foreign.Write(writer);
}

TKivForeignAttributes* TCT_Anchor::Foreign() { return &FGraphicFrame.Foreign; }
TCT_DrwPicture* TCT_Anchor::Create_Pict() { return FGraphicFrame.Create_Pict(); }
TCT_DrwPicture* TCT_Anchor::Pict() const { return FGraphicFrame.Pict(); }

void TCT_Inline::AssignAttributes(TKivXMLAttributeList& attributes) {
  TKIVBase::AssignAttributes(attributes);
  AssignFrameAttributes(this, attributes, FGraphicFrame.Foreign, FOwner);
}

void TCT_Inline::WriteAttributes(TKivWriteXML& writer) {
  TKIVBase::WriteAttributes(writer);
  FGraphicFrame.Foreign.Write(writer);
}

TKivForeignAttributes* TCT_Inline::Foreign() { return &FGraphicFrame.Foreign; }
TCT_DrwPicture* TCT_Inline::Create_Pict() { return FGraphicFrame.Create_Pict(); }
TCT_DrwPicture* TCT_Inline::Pict() const { return FGraphicFrame.Pict(); }

// --- the picture and its document properties --------------------------------------------------

// wp:docPr: its id, description and title go to the frame; nothing reaches the inline or
// anchor.
class TKivGraphicFrame::TDocPr : public TKIVBase {
 public:
  TDocPr(TKIVDocBase* owner, TKivGraphicFrame* frame) : TKIVBase(owner), FFrame(frame) {}
  void AssignAttributes(TKivXMLAttributeList& attributes) override {
    for (int32_t i = 0; i < attributes.Count(); ++i) {
      std::string name = Utf16ToUtf8(attributes.GetAttributes(i));
      std::string_view local = LocalOf(name);
      if (local == "id") {
        int64_t id = XmlStrToIntDef(attributes.GetValues(i), 0);
        FFrame->FDocPr_Id = static_cast<int32_t>(id > INT32_MIN ? id - 1 : id);
      } else if (local == "name") {
        FFrame->FDocPr_Name = attributes.GetValues(i);
      } else if (local == "descr") {
        FFrame->FDocPr_Descr = attributes.GetValues(i);
      } else if (local == "title") {
        FFrame->FDocPr_Title = attributes.GetValues(i);
      }
    }
  }
  TKIVBase* HandleElement(TKivReadXML& reader) override { return SkipUnknownElement(reader); }

 private:
  TKivGraphicFrame* FFrame;
};

// a:graphic and a:graphicData: what they hold is offered to the frame (pic:pic); their own
// attributes are not the frame's.
class TKivGraphicFrame::TPassThrough : public TKIVBase {
 public:
  TPassThrough(TKIVDocBase* owner, TKivGraphicFrame* frame) : TKIVBase(owner), FFrame(frame) {}
  void AssignAttributes(TKivXMLAttributeList& /*attributes*/) override {}
  TKIVBase* HandleElement(TKivReadXML& reader) override {
    if (TKIVBase* taken = FFrame->HandleElement(reader)) return taken;
    return SkipUnknownElement(reader);
  }

 private:
  TKivGraphicFrame* FFrame;
};

// wp14:sizeRelH and wp14:sizeRelV: the area named by relativeFrom and the share in wp14:pctWidth or
// wp14:pctHeight, read into the frame. A share that is not a number, or is negative, counts as none.
class TKivGraphicFrame::TSizeRel : public TKIVBase {
 public:
  TSizeRel(TKIVDocBase* owner, int32_t& pct, UString& from) : TKIVBase(owner), FPct(pct), FFrom(from) {}
  void AssignAttributes(TKivXMLAttributeList& attributes) override {
    for (int32_t i = 0; i < attributes.Count(); ++i)
      if (LocalOf(Utf16ToUtf8(attributes.GetAttributes(i))) == "relativeFrom")
        FFrom = attributes.GetValues(i);
  }
  TKIVBase* HandleElement(TKivReadXML& reader) override {
    std::string_view name = reader.TagView();
    if (name == "pctWidth" || name == "pctHeight") {
      const int64_t v = reader.HasText() ? XmlStrToIntDef(reader.Text(), 0) : 0;
      FPct = v > 0 && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
      return KivSkipSink();
    }
    return SkipUnknownElement(reader);
  }

 private:
  int32_t& FPct;
  UString& FFrom;
};

TKivGraphicFrame::TKivGraphicFrame(TKIVDocBase* owner)
    : FOwner(owner),
      FDocPr(std::make_unique<TDocPr>(owner, this)),
      FPassThrough(std::make_unique<TPassThrough>(owner, this)),
      FSizeRelH(std::make_unique<TSizeRel>(owner, FPctWidth, FPctWidthFrom)),
      FSizeRelV(std::make_unique<TSizeRel>(owner, FPctHeight, FPctHeightFrom)) {}

TKivGraphicFrame::~TKivGraphicFrame() = default;

TCT_DrwPicture* TKivGraphicFrame::Create_Pict() { return KivFirstUse(FPict, FOwner); }

TKIVBase* TKivGraphicFrame::HandleElement(TKivReadXML& reader) {
  std::string_view name = reader.TagView();
  if (name == "pic") {
    TCT_DrwPicture* pict = KivFirstUse(FPict, FOwner);
    pict->MarkRead();
    return pict;
  }
  if (name == "wsp") {
    TKivWordShape* shape = KivFirstUse(FShape, FOwner);
    shape->MarkRead();
    return shape;
  }
  if (name == "docPr") {
    FDocPr_Name.clear();
    FDocPr_Descr.clear();
    FDocPr_Title.clear();
    return FDocPr.get();
  }
  if (name == "sizeRelH") {
    FPctWidth = 0;
    FPctWidthFrom.clear();
    return FSizeRelH.get();
  }
  if (name == "sizeRelV") {
    FPctHeight = 0;
    FPctHeightFrom.clear();
    return FSizeRelV.get();
  }
  if (name == "graphic" || name == "graphicData") {
    // Reported as before: the wrapper is not kept, only the picture inside it.
    if (FOwner && FOwner->Errors()) FOwner->Errors()->Error(xemUnknownElement, reader.QName(), reader.Row());
    return FPassThrough.get();
  }
  return nullptr;
}

int32_t TKivGraphicFrame::CheckAssigned() { return KivCheckChild(FPict.get()); }

void TKivGraphicFrame::Write(TKivWriteXML& writer) {
  if (!FPict || !FPict->Assigned()) return;
  writer.AddAttribute(u"id", Decimal(int64_t{FDocPr_Id} + 1));
  writer.AddAttribute(u"name", FDocPr_Name.empty() ? u"Picture " + Decimal(FDocPr_Id) : FDocPr_Name);
  writer.AddAttribute(u"descr", FDocPr_Descr);
  if (!FDocPr_Title.empty()) writer.AddAttribute(u"title", FDocPr_Title);
  writer.SimpleTag(u"docPr");
  writer.PushNS(UString());
  writer.AddAttribute(u"xmlns:a", kKivDrawingMainNs);
  writer.PopNS();
  writer.PushNS(u"a");
  writer.BeginTag(u"graphic");
  writer.AddAttribute(u"uri", kKivDrawingPictureNs);
  writer.BeginTag(u"graphicData");
  // The picture's classes write their names with their own prefixes.
  writer.PushNS(UString());
  writer.AddAttribute(u"xmlns:pic", kKivDrawingPictureNs);
  TKivAssigneds a = FPict->Assigneds();
  if (a.Contains(xaAttributes)) FPict->WriteAttributes(writer);
  if (a.Contains(xaElements)) {
    writer.BeginTag(u"pic:pic");
    FPict->Write(writer);
    writer.EndTag();
  } else {
    writer.SimpleTag(u"pic:pic");
  }
  writer.PopNS();
  writer.EndTag();
  writer.EndTag();
  writer.PopNS();
}

void TKivGraphicFrame::Clear() {
  FPict.reset();
  FShape.reset();
  FDocPr_Id = 0;
  FDocPr_Name.clear();
  FDocPr_Descr.clear();
  FDocPr_Title.clear();
  FPctWidth = FPctHeight = 0;
  FPctWidthFrom.clear();
  FPctHeightFrom.clear();
  Foreign.Clear();
}

// --- word-processing shapes ------------------------------------------------------------------

namespace {
TKivWordShapeTextBoxFactory GTextBoxFactory = nullptr;
}  // namespace

void KivSetWordShapeTextBoxFactory(TKivWordShapeTextBoxFactory factory) { GTextBoxFactory = factory; }
TKivWordShapeTextBoxFactory KivWordShapeTextBoxFactory() { return GTextBoxFactory; }

TKivWordShape::TKivWordShape(TKIVDocBase* owner) : TKIVBase(owner) {}
TKivWordShape::~TKivWordShape() = default;

TKIVBase* TKivWordShape::HandleElement(TKivReadXML& reader) {
  std::string_view name = reader.TagView();
  if (name == "spPr") {
    TCT_ShapeProperties* spPr = KivFirstUse(FSpPr, FOwner);
    spPr->MarkRead();
    return spPr;
  }
  if (name == "bodyPr") {
    TCT_TextBodyProperties* bodyPr = KivFirstUse(FBodyPr, FOwner);
    bodyPr->MarkRead();
    return bodyPr;
  }
  // wps:txbx holds w:txbxContent, which the registered reader takes (a shape has one).
  if (name == "txbx" && GTextBoxFactory) {
    if (!FTextBox) FTextBox = GTextBoxFactory(FOwner, false);
    if (FTextBox) return FTextBox.get();
  }
  if (name == "style") FHasStyle = true;
  // Non-visual properties, the theme style, a linked text box: not read.
  return KivSkipSink();
}

void TKivWordShape::Clear() {
  FAssigneds.Clear();
  FSpPr.reset();
  FBodyPr.reset();
  FTextBox.reset();
  FHasStyle = false;
}

// --- positions -------------------------------------------------------------------------------

namespace {

// wp:posOffset and wp:align are text children read into the position's fields; anything else
// is left to the caller, which reports it.
bool ReadPositionChild(TKivReadXML& reader, const TKivEnumType& aligns, int32_t& offset, uint16_t& align) {
  std::string_view name = reader.TagView();
  if (name == "posOffset") {
    offset = reader.HasText() ? XmlStrToIntDef(reader.Text(), 0) : 0;
    return true;
  }
  if (name == "align") {
    int32_t ordinal = reader.HasText() ? aligns.Find(reader.Text()) : -1;
    align = static_cast<uint16_t>(ordinal > 0 ? ordinal : 0);
    return true;
  }
  return false;
}

// The alignment wins over an offset; a position with neither is written open and empty.
void WritePositionChild(TKivWriteXML& writer, const TKivEnumType& aligns, int32_t offset, uint16_t align) {
  if (align > 0 && align < aligns.Values.size())
    writer.SimpleTextTag(u"align", aligns.Values[align]);
  else if (offset != kKivNoPosOffset)
    writer.SimpleTextTag(u"posOffset", XmlIntToStr(offset));
}

}  // namespace

TKIVBase* TCT_PosH::HandleElement(TKivReadXML& reader) {
  if (ReadPositionChild(reader, KivEnumType_AlignH, FPosOffset, FAlign)) return KivSkipSink();
  return SkipUnknownElement(reader);
}

TKIVBase* TCT_PosV::HandleElement(TKivReadXML& reader) {
  if (ReadPositionChild(reader, KivEnumType_AlignV, FPosOffset, FAlign)) return KivSkipSink();
  return SkipUnknownElement(reader);
}

// Always written with its relativeFrom and as a start and an end tag.
int32_t TCT_PosH::CheckAssigned() {
  FAssigneds.Clear();
  FAssigneds.Include(xaAttributes);
  FAssigneds.Include(xaElements);
  return 2;
}

int32_t TCT_PosV::CheckAssigned() {
  FAssigneds.Clear();
  FAssigneds.Include(xaAttributes);
  FAssigneds.Include(xaElements);
  return 2;
}

void TCT_PosH::Write(TKivWriteXML& writer) {
  WritePositionChild(writer, KivEnumType_AlignH, FPosOffset, FAlign);
}
void TCT_PosV::Write(TKivWriteXML& writer) {
  WritePositionChild(writer, KivEnumType_AlignV, FPosOffset, FAlign);
}

// relativeFrom and the alignment stay; the offset goes.
void TCT_PosH::Clear() {
  FAssigneds.Clear();
  ResetAttributes(true);
  FPosOffset = kKivNoPosOffset;
}

void TCT_PosV::Clear() {
  FAssigneds.Clear();
  ResetAttributes(true);
  FPosOffset = kKivNoPosOffset;
}

int32_t TCT_PosH::PosOffset() const { return FPosOffset; }
void TCT_PosH::SetPosOffset(int32_t value) { FPosOffset = value; }
uint16_t TCT_PosH::Align() const { return FAlign; }
void TCT_PosH::SetAlign(uint16_t value) { FAlign = value; }
int32_t TCT_PosV::PosOffset() const { return FPosOffset; }
void TCT_PosV::SetPosOffset(int32_t value) { FPosOffset = value; }
uint16_t TCT_PosV::Align() const { return FAlign; }
void TCT_PosV::SetAlign(uint16_t value) { FAlign = value; }

// --- the drawing -------------------------------------------------------------------------------

// The frame is written under the prefix "wp" with its attributes unprefixed, whatever the
// writer of the surrounding part does with attribute prefixes.
void TCT_WordDrawing::Write(TKivWriteXML& writer) {
  bool attrNS = writer.UseAttrNS();
  writer.PushNS(u"wp");
  writer.SetUseAttrNS(false);
  KivWriteChild(writer, FAnchor.get(), u"anchor");
  KivWriteChild(writer, FInline.get(), u"inline");
  writer.SetUseAttrNS(attrNS);
  writer.PopNS();
}

}  // namespace quarn
