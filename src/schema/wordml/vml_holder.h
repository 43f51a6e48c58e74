// The VML inside w:pict and w:object: the holder that takes the VML children with their
// prefixes, the text box content of a v:textbox, and the formula and handle classes.
//
// Inside w:pict the reader keeps namespace prefixes ("v:shape", "o:spid"), because VML and its
// office extensions share local names; inside w:txbxContent it removes them again, since that is
// ordinary WordprocessingML. The text box turns the removal on and off around each of its
// children, so the surrounding VML is read with prefixes whatever the text box holds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "schema/drawing/vml_shape.h"
#include "schema/wordml/story.h"
#include "xml/kiv_runtime.h"

namespace quarn {

// v:textbox inside w:pict: the content of its w:txbxContent in document order, its inset and
// its style (written back with a text box that was read).
class TCT_TextBox : public TKIVBase {
 public:
  // AInVml: the box is a VML shape's, whose surroundings keep their prefixes; a word-processing
  // shape's box (wps:txbx) stands in prefix-free content and leaves the reader as it is.
  explicit TCT_TextBox(TKIVDocBase* owner, bool AInVml = true);
  ~TCT_TextBox() override;
  TCT_BlockContents& BlockContents() { return FBlockContents; }
  UString Finset, FStyle;

  void BeforeTag(TKivReadXML& reader) override;
  void AfterTag() override;
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  int32_t CheckAssigned() override;
  // The style and inset, as the attributes of the v:textbox around it.
  void WriteAttributes(TKivWriteXML& writer) override;
  // w:txbxContent with every block item, under the writer's current prefix.
  void Write(TKivWriteXML& writer) override;
  void Clear() override;

 private:
  TKivReadXML* FReader = nullptr;
  bool FInVml;
  TCT_BlockContents FBlockContents;
};

// v:formulas directly under w:pict or w:object: the equation of each v:f, trimmed, in order.
class TCT_VmlFormulas : public TKIVBase {
 public:
  explicit TCT_VmlFormulas(TKIVDocBase* owner) : TKIVBase(owner, 0, 0) {}
  std::vector<UString>& Formulas() { return FFormulas; }
  // Writes one empty v:f per formula with its equation in "eqn".
  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::vector<UString> FFormulas;
};

// v:h, a handle of a shape.
class TCT_VmlHandle : public TKIVBase {
 public:
  explicit TCT_VmlHandle(TKIVDocBase* owner) : TKIVBase(owner, 0, 9) {}
  bool FInvX = false, FInvY = false, FSwitch = false;
  UString FMap, FPolar, FPosition, FRadiusRange, FXRange, FYRange;
  // Names compared as written; a boolean that is none of the boolean forms leaves its field and
  // is reported, so a bad value never ends the load.
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  int32_t CheckAssigned() override;
  void WriteAttributes(TKivWriteXML& writer) override;
  void Clear() override;
};

// The handles of a shape, written as v:h elements.
class TCT_VmlHandlesKivList : public TKIVList<TCT_VmlHandle> {
 public:
  using TKIVList<TCT_VmlHandle>::TKIVList;
  int32_t CheckAssigned();
  void Write(TKivWriteXML& writer) const;
};

// The VML children of w:pict and w:object. Shapes share one slot: a further shape replaces the
// one held so far. The other kinds have a slot each, read again into the same object. The slots
// are written in the order they were first read or created.
class TVMLReader : public TKIVBase {
 public:
  // The kinds besides the shape, in the order of kSlotNames.
  enum TSlot : uint8_t {
    vsInk,
    vsTop,
    vsFill,
    vsLock,
    vsLeft,
    vsSkew,
    vsRight,
    vsColumn,
    vsBottom,
    vsCallout,
    vsClippath,
    vsExtrusion,
    vsSignatureline,
    vsV_Fill,
    vsV_Path,
    vsV_Group,
    vsV_Shadow,
    vsV_Stroke,
    vsV_Handles,
    vsFormulas,
    vsV_Textpath,
    vsV_Imagedata,
    vsV_Shapetype,
    vsCount
  };

  // textBoxReader (the picture or object that made the holder) takes the v:textbox of shapes.
  TVMLReader(TKIVDocBase* owner, TKIVBase* textBoxReader);
  ~TVMLReader() override;

  TCT_ShapeStd* V_ShapeStd() const { return FV_ShapeStd.get(); }
  // A generic shape (written as v:shape), made when the slot is empty.
  TCT_ShapeStd* Create_ShapeStd();
  TKIVBase* Slot(TSlot slot) const { return FSlots[slot].get(); }
  // The slot's object, made when it is empty.
  TKIVBase* Create_Slot(TSlot slot);
  TCT_Shapetype* V_Shapetype() const { return static_cast<TCT_Shapetype*>(Slot(vsV_Shapetype)); }
  TCT_Group* V_Group() const { return static_cast<TCT_Group*>(Slot(vsV_Group)); }
  TCT_VmlFormulas* Formulas() const { return static_cast<TCT_VmlFormulas*>(Slot(vsFormulas)); }
  TCT_ImageData* V_Imagedata() const { return static_cast<TCT_ImageData*>(Slot(vsV_Imagedata)); }
  TCT_Fill* V_Fill() const { return static_cast<TCT_Fill*>(Slot(vsV_Fill)); }
  TCT_Stroke* V_Stroke() const { return static_cast<TCT_Stroke*>(Slot(vsV_Stroke)); }
  TCT_TextPath* V_Textpath() const { return static_cast<TCT_TextPath*>(Slot(vsV_Textpath)); }
  // True when nothing was read or made.
  bool Empty() const { return FOrder.empty(); }

  TKIVBase* HandleElement(TKivReadXML& reader) override;
  int32_t CheckAssigned() override;
  // Every object held, as read; textBox, when given, is written inside the shape after its own
  // children (where a v:textbox of the shape was read from).
  void Write(TKivWriteXML& writer) override { WriteWith(writer, nullptr); }
  void WriteWith(TKivWriteXML& writer, TCT_TextBox* textBox);
  void AssignShapeAttributes(TKivXMLAttributeList& attributes);
  void WriteShapeAttributes(TKivWriteXML& writer);
  void Clear() override;

 private:
  void Place(TKIVBase* object);
  TKIVBase* FTextBoxReader;  // not owned
  std::unique_ptr<TCT_ShapeStd> FV_ShapeStd;
  std::array<std::unique_ptr<TKIVBase>, vsCount> FSlots;
  std::vector<TKIVBase*> FOrder;  // the objects held, in the order they came
};

}  // namespace quarn
