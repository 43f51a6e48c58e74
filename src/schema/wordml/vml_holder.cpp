/*
 * Reads the VML of a picture into objects and writes it back, together with the Word text box
 * inside a shape. TVMLReader matches each element by its qualified name, keeps one shape and one
 * object per slot, and hands the object back to take the attributes and children. FOrder lists
 * these objects in the order they were placed; both counting and writing follow it. The text box
 * switches the reader to local names for its Word content and back to prefixed names afterwards.
 * On writing, WriteWith changes the writer's namespace in the same way around the text box.
 */
#include "schema/wordml/vml_holder.h"

#include "schema/drawing/drawing_frame.h"

#include "base/text_utils.h"
#include "schema/wordml/story_util.h"
#include "xml/xml_utils.h"

namespace quarn {

// --- text box --------------------------------------------------------------------------------

TCT_TextBox::TCT_TextBox(TKIVDocBase* owner, bool AInVml)
    : TKIVBase(owner, 1, 0), FInVml(AInVml), FBlockContents(owner) {}
TCT_TextBox::~TCT_TextBox() = default;

void TCT_TextBox::BeforeTag(TKivReadXML& reader) {
  // w:txbxContent and what it holds is WordprocessingML: read with local names.
  if (!FInVml) return;
  // Kept because AfterTag gets no reader and has to switch this one back. The two calls must come
  // in pairs, or the VML after the text box would be read without its prefixes and miss the v:
  // names.
  FReader = &reader;
  reader.SetIncludeNamespace(false);
}

void TCT_TextBox::AfterTag() {
  // Back to the VML around the text box, which keeps its prefixes.
  if (FReader && FInVml) FReader->SetIncludeNamespace(true);
}

// Gives the drawing code a way to make Word text boxes without knowing their class. It has to run
// before a shape that needs one is read.
void KivRegisterWordShapeTextBoxes() {
  KivSetWordShapeTextBoxFactory([](TKIVDocBase* owner, bool inVml) -> std::unique_ptr<TKIVBase> {
    return std::unique_ptr<TKIVBase>(new (owner) TCT_TextBox(owner, inVml));
  });
}

TKIVBase* TCT_TextBox::HandleElement(TKivReadXML& reader) {
  // Returning this makes the children of w:txbxContent come back to this method, where they go on
  // to the block contents. The wrapper needs no object of its own, as Write adds its tag again.
  if (reader.TagView() == "txbxContent") return this;
  return FBlockContents.HandleElement(reader);
}

// Only inset and style are kept; other attributes are passed over without a report.
void TCT_TextBox::AssignAttributes(TKivXMLAttributeList& attributes) {
  // The attributes reach here with their prefixes when the text box is a shape's child.
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    const std::string_view name = attributes.NameView(i);
    if (name == "inset")
      Finset = attributes.GetValues(i);
    else if (name == "style")
      FStyle = attributes.GetValues(i);
  }
}

int32_t TCT_TextBox::CheckAssigned() {
  // Called for its effect on the block contents, which note what they hold before they are
  // written. Its count is dropped: a text box counts as 1 even when empty.
  FBlockContents.CheckAssigned();
  FAssigneds = TKivAssigneds{xaElements};
  return 1;
}

void TCT_TextBox::WriteAttributes(TKivWriteXML& writer) {
  if (!FStyle.empty()) writer.AddAttribute(u"style", FStyle);
  if (!Finset.empty()) writer.AddAttribute(u"inset", Finset);
}

void TCT_TextBox::Write(TKivWriteXML& writer) {
  // The tag has no prefix here; it takes the writer's current namespace, which is why WriteWith
  // pushes the outer one first.
  writer.BeginTag(u"txbxContent");
  FBlockContents.Write(writer);
  writer.EndTag();
}

void TCT_TextBox::Clear() {
  FAssigneds.Clear();
  FBlockContents.Clear();
  Finset.clear();
  FStyle.clear();
}

// --- formulas and handles --------------------------------------------------------------------

TKIVBase* TCT_VmlFormulas::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "v:f" || name == "f") {
    // Each v:f adds an entry, whatever its eqn holds, because VML refers to formulas by position:
    // @0 is the first, @1 the second. Leaving one out would shift the later ones.
    FFormulas.push_back(Trim(reader.FindAttribute(u"eqn")));
    // A formula has nothing inside it.
    return KivSkipSink();
  }
  return SkipUnknownElement(reader);
}

int32_t TCT_VmlFormulas::CheckAssigned() {
  FAssigneds.Clear();
  if (!FFormulas.empty()) FAssigneds.Include(xaElements);
  return static_cast<int32_t>(FFormulas.size());
}

void TCT_VmlFormulas::Write(TKivWriteXML& writer) {
  for (const UString& eqn : FFormulas) {
    // An empty eqn is written too, so the formulas after it keep their numbers.
    writer.AddAttribute(u"eqn", eqn);
    writer.SimpleTag(u"v:f");
  }
}

void TCT_VmlFormulas::Clear() {
  FAssigneds.Clear();
  FFormulas.clear();
}

namespace {

// Case and surrounding blanks do not matter: " TRUE " becomes "true" and sets the field. Any other
// value leaves the field as it was, is reported if the owner has an error list, and returns false.
bool ReadHandleBool(TKIVDocBase* owner, UStringView value, bool& field) {
  const UString v = LowerCase(Trim(value));
  if (v == u"true" || v == u"1" || v == u"t") {
    field = true;
    return true;
  }
  if (v == u"false" || v == u"0" || v == u"f") {
    field = false;
    return true;
  }
  if (owner && owner->Errors())
    owner->Errors()->Error(xemUnknownAttributeValue, UString(value), owner->CurrentRow());
  return false;
}

}  // namespace

void TCT_VmlHandle::AssignAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    // Names as written: a list a reader filled and one built by hand both have them.
    const UString name = attributes.GetAttributes(i);
    const UString& value = attributes.GetValues(i);
    if (name == u"invx")
      ReadHandleBool(FOwner, value, FInvX);
    else if (name == u"invy")
      ReadHandleBool(FOwner, value, FInvY);
    else if (name == u"switch")
      ReadHandleBool(FOwner, value, FSwitch);
    else if (name == u"map")
      FMap = value;
    else if (name == u"polar")
      FPolar = value;
    else if (name == u"position")
      FPosition = value;
    else if (name == u"radiusrange")
      FRadiusRange = value;
    else if (name == u"xrange")
      FXRange = value;
    else if (name == u"yrange")
      FYRange = value;
  }
}

int32_t TCT_VmlHandle::CheckAssigned() {
  // A handle is written whatever it holds: its place in the list matters to the shape.
  FAssigneds = TKivAssigneds{xaAttributes};
  return 1;
}

// A boolean comes back in its short form: invx="true" or "1" is written as "t", and one read as
// false is not written.
void TCT_VmlHandle::WriteAttributes(TKivWriteXML& writer) {
  auto text = [&](UStringView name, const UString& value) {
    if (!value.empty()) writer.AddAttribute(name, value);
  };
  text(u"position", FPosition);
  text(u"polar", FPolar);
  text(u"map", FMap);
  // The booleans are false unless read otherwise; only a true one says something.
  if (FInvX) writer.AddAttribute(u"invx", u"t");
  if (FInvY) writer.AddAttribute(u"invy", u"t");
  if (FSwitch) writer.AddAttribute(u"switch", u"t");
  text(u"xrange", FXRange);
  text(u"yrange", FYRange);
  text(u"radiusrange", FRadiusRange);
}

void TCT_VmlHandle::Clear() {
  FAssigneds.Clear();
  FInvX = FInvY = FSwitch = false;
  FMap.clear();
  FPolar.clear();
  FPosition.clear();
  FRadiusRange.clear();
  FXRange.clear();
  FYRange.clear();
}

int32_t TCT_VmlHandlesKivList::CheckAssigned() {
  // Each call sets the handle's own FAssigneds. The results need no adding up, since a handle
  // returns 1 and the sum is Count().
  for (int32_t i = 0; i < Count(); ++i) Items(i)->CheckAssigned();
  FAssigned = Count() > 0;
  return Count();
}

void TCT_VmlHandlesKivList::Write(TKivWriteXML& writer) const {
  for (int32_t i = 0; i < Count(); ++i) {
    Items(i)->WriteAttributes(writer);
    writer.SimpleTag(u"v:h");
  }
}

// --- the holder ------------------------------------------------------------------------------

namespace {

// The names of one slot. Local is empty for the v: elements because some names occur in both
// families: a bare "fill" means o:fill, while v:fill must have its prefix.
struct TSlotName {
  std::string_view Read;      // as read inside w:pict (prefix kept)
  std::string_view Local;     // the office elements are also taken by their local name alone
  std::u16string_view Write;  // as written
};

// In the order of TVMLReader::TSlot.
constexpr TSlotName kSlotNames[TVMLReader::vsCount] = {
    {"o:ink", "ink", u"o:ink"},
    {"o:top", "top", u"o:top"},
    {"o:fill", "fill", u"o:fill"},
    {"o:lock", "lock", u"o:lock"},
    {"o:left", "left", u"o:left"},
    {"o:skew", "skew", u"o:skew"},
    {"o:right", "right", u"o:right"},
    {"o:column", "column", u"o:column"},
    {"o:bottom", "bottom", u"o:bottom"},
    {"o:callout", "callout", u"o:callout"},
    {"o:clippath", "clippath", u"o:clippath"},
    {"o:extrusion", "extrusion", u"o:extrusion"},
    {"o:signatureline", "signatureline", u"o:signatureline"},
    {"v:fill", {}, u"v:fill"},
    {"v:path", {}, u"v:path"},
    {"v:group", {}, u"v:group"},
    {"v:shadow", {}, u"v:shadow"},
    {"v:stroke", {}, u"v:stroke"},
    {"v:handles", {}, u"v:handles"},
    {"v:formulas", {}, u"v:formulas"},
    {"v:textpath", {}, u"v:textpath"},
    {"v:imagedata", {}, u"v:imagedata"},
    {"v:shapetype", {}, u"v:shapetype"},
};

// Each slot below vsCount needs a case here. Create_Slot puts the result straight into FOrder, and
// CheckAssigned uses those pointers without a null test. There is no default, so a compiler can
// warn about a slot left out.
std::unique_ptr<TKIVBase> MakeSlot(TVMLReader::TSlot slot, TKIVDocBase* owner, TKIVBase* textBoxReader) {
  switch (slot) {
    case TVMLReader::vsInk:
      return std::make_unique<TCT_Ink>(owner);
    case TVMLReader::vsTop:
    case TVMLReader::vsLeft:
    case TVMLReader::vsRight:
    case TVMLReader::vsColumn:
    case TVMLReader::vsBottom:
      return std::make_unique<TCT_StrokeChild>(owner);
    case TVMLReader::vsFill:
      return std::make_unique<TCT_Fill_2>(owner);
    case TVMLReader::vsLock:
      return std::make_unique<TCT_Lock>(owner);
    case TVMLReader::vsSkew:
      return std::make_unique<TCT_Skew>(owner);
    case TVMLReader::vsCallout:
      return std::make_unique<TCT_Callout>(owner);
    case TVMLReader::vsClippath:
      return std::make_unique<TCT_ClipPath>(owner);
    case TVMLReader::vsExtrusion:
      return std::make_unique<TCT_Extrusion>(owner);
    case TVMLReader::vsSignatureline:
      return std::make_unique<TCT_SignatureLine>(owner);
    case TVMLReader::vsV_Fill:
      return std::make_unique<TCT_Fill>(owner);
    case TVMLReader::vsV_Path:
      return std::make_unique<TCT_Path>(owner);
    case TVMLReader::vsV_Group:
      return std::make_unique<TCT_Group>(owner, textBoxReader);
    case TVMLReader::vsV_Shadow:
      return std::make_unique<TCT_Shadow>(owner);
    case TVMLReader::vsV_Stroke:
      return std::make_unique<TCT_Stroke>(owner);
    case TVMLReader::vsV_Handles:
      return std::make_unique<TCT_Handles>(owner);
    case TVMLReader::vsFormulas:
      return std::make_unique<TCT_VmlFormulas>(owner);
    case TVMLReader::vsV_Textpath:
      return std::make_unique<TCT_TextPath>(owner);
    case TVMLReader::vsV_Imagedata:
      return std::make_unique<TCT_ImageData>(owner);
    case TVMLReader::vsV_Shapetype:
      return std::make_unique<TCT_Shapetype>(owner);
    case TVMLReader::vsCount:
      break;
  }
  return nullptr;
}

}  // namespace

TVMLReader::TVMLReader(TKIVDocBase* owner, TKIVBase* textBoxReader)
    : TKIVBase(owner, 33, 0), FTextBoxReader(textBoxReader) {}
TVMLReader::~TVMLReader() = default;

// FOrder holds plain pointers; FV_ShapeStd and FSlots own the objects. Whoever drops an object
// must take it out of FOrder as well.
void TVMLReader::Place(TKIVBase* object) { FOrder.push_back(object); }

// Returns the shape already held, whatever element it was read from, and makes one only when there
// is none.
TCT_ShapeStd* TVMLReader::Create_ShapeStd() {
  if (!FV_ShapeStd) {
    FV_ShapeStd = std::make_unique<TCT_ShapeStd>(FOwner, FTextBoxReader);
    Place(FV_ShapeStd.get());
  }
  return FV_ShapeStd.get();
}

// A repeated element gets the object of the first and keeps its place: o:lock, v:shape, o:lock
// leaves two entries in FOrder, with both locks read into the first.
TKIVBase* TVMLReader::Create_Slot(TSlot slot) {
  if (!FSlots[slot]) {
    FSlots[slot] = MakeSlot(slot, FOwner, FTextBoxReader);
    Place(FSlots[slot].get());
  }
  return FSlots[slot].get();
}

TKIVBase* TVMLReader::HandleElement(TKivReadXML& reader) {
  // The qualified name is needed here, since the prefix tells o:fill from v:fill.
  const std::string_view name = reader.QNameView();
  if (std::unique_ptr<TCT_ShapeStd> shape = VmlCreateShape(name, FOwner, FTextBoxReader)) {
    // One shape slot: a further shape takes the place of the one held so far. The old one stays
    // alive with the document, as replaced children do.
    if (FV_ShapeStd) {
      // Left in the list, the old shape would still be counted. The new one goes to the end: shape
      // A, o:lock, shape B is written as o:lock, shape B.
      std::erase(FOrder, FV_ShapeStd.get());
      if (FOwner) FOwner->Retire(std::move(FV_ShapeStd));
    }
    FV_ShapeStd = std::move(shape);
    Place(FV_ShapeStd.get());
    return Took(FV_ShapeStd.get());
  }
  for (int i = 0; i < vsCount; ++i) {
    const TSlotName& n = kSlotNames[i];
    if (name == n.Read || (!n.Local.empty() && name == n.Local))
      return Took(Create_Slot(static_cast<TSlot>(i)));
  }
  // Not VML we know: reported, and its children are offered here (a wrapper's shapes are still
  // read).
  return UnknownElement(reader);
}

int32_t TVMLReader::CheckAssigned() {
  int32_t n = 0;
  // Every object held is written, an empty one as an empty element, so each counts.
  for (TKIVBase* object : FOrder) {
    int32_t c = object->CheckAssigned();
    n += c > 0 ? c : 1;
  }
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

// Writes the objects in the order of FOrder. With a text box the shape is written step by step, so
// that the box can go inside it; the text box is written nowhere else.
void TVMLReader::WriteWith(TKivWriteXML& writer, TCT_TextBox* textBox) {
  // Both settings are read before PushNS, as the Word content in the text box needs the caller's
  // values. The names written here carry their own prefixes, hence the empty namespace.
  const UString outer = writer.Namespace();
  const bool useAttrNS = writer.UseAttrNS();
  writer.PushNS(UString());
  for (TKIVBase* object : FOrder) {
    if (object == FV_ShapeStd.get()) {
      TCT_ShapeStd* shape = FV_ShapeStd.get();
      const UStringView tag = shape->TagName().empty() ? UStringView(u"v:shape") : shape->TagName();
      if (!textBox) {
        VmlWriteHeld(writer, shape, tag);
        continue;
      }
      // The text box stands after the shape's own elements and before its wrap.
      if (shape->Assigned()) shape->WriteAttributes(writer);
      writer.BeginTag(tag);
      const TST_w10Wrap wrap = shape->Fw10Wrap;
      // With no wrap set, shape->Write leaves it out, so WriteVmlWrap can write it after the text
      // box. The field is then put back, and writing leaves the shape unchanged.
      shape->Fw10Wrap = stw10wNone;
      shape->Write(writer);
      shape->Fw10Wrap = wrap;
      // Added before BeginTag so that they land on v:textbox. TCT_TextBox::Write does not write
      // them, only the content.
      if (!textBox->FStyle.empty()) writer.AddAttribute(u"style", textBox->FStyle);
      if (!textBox->Finset.empty()) writer.AddAttribute(u"inset", textBox->Finset);
      writer.BeginTag(u"v:textbox");
      // The Word content goes out under the caller's namespace. PopNS must follow before the wrap,
      // which is VML again.
      writer.PushNS(outer);
      writer.SetUseAttrNS(useAttrNS);
      textBox->Write(writer);
      writer.PopNS();
      writer.EndTag();
      WriteVmlWrap(writer, wrap);
      writer.EndTag();
      continue;
    }
    for (int i = 0; i < vsCount; ++i) {
      // FOrder does not say which slot an object came from, so it is found by its address; the
      // index then gives the tag.
      if (FSlots[i].get() == object) {
        VmlWriteHeld(writer, object, kSlotNames[i].Write);
        break;
      }
    }
  }
  writer.PopNS();
  writer.SetUseAttrNS(useAttrNS);
}

void TVMLReader::AssignShapeAttributes(TKivXMLAttributeList& attributes) {
  // Without a shape the attributes are dropped; none is made to hold them.
  if (FV_ShapeStd) FV_ShapeStd->AssignAttributes(attributes);
}

void TVMLReader::WriteShapeAttributes(TKivWriteXML& writer) {
  if (FV_ShapeStd) FV_ShapeStd->WriteAttributes(writer);
}

void TVMLReader::Clear() {
  FAssigneds.Clear();
  // The list must be emptied along with the owners below, or it would keep pointers to freed
  // objects.
  FOrder.clear();
  FV_ShapeStd.reset();
  for (auto& slot : FSlots) slot.reset();
}

}  // namespace quarn
