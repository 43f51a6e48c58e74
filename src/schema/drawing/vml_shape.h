// The VML drawing objects: the shape base and its nine kinds, the shape type and the group.
// Names are qualified as inside w:pict ("v:rect", "o:spid"). Attributes go through the runtime's
// tables, compared by whole name; every kind reads and writes the shape-standard set S besides
// its own attributes, and counts every attribute it would write, so nothing read is dropped.
#pragma once

#include <cstdint>
#include <memory>

#include "base/object_list.h"
#include "schema/drawing/vml_elements.h"
#include "schema/drawing/vml_shapes.h"
#include "xml/kiv_runtime.h"

namespace quarn {

enum TKivStdShapeType : uint8_t {
  xsstArc,
  xsstCurve,
  xsstImage,
  xsstLine,
  xsstOval,
  xsstPolyline,
  xsstRect,
  xsstRoundRect,
  xsstShape
};

// The wrap type of a w10:wrap child; read by comparison, not through the name table.
enum TST_w10Wrap : uint16_t { stw10wNone, stw10wSquare, stw10wTight, stw10wTrough, stw10wTopAndBottom };
extern const char16_t* const StrTST_w10Wrap[5];
// The wrap type of a text ("through" -> stw10wTrough); stw10wNone for any other text.
TST_w10Wrap VmlWrapOf(UStringView text);
// Writes <w10:wrap type="..."/> for a known wrap type; nothing for stw10wNone or an unknown one.
void WriteVmlWrap(TKivWriteXML& writer, TST_w10Wrap AType);

// The common attribute set C of shapes, shape types and groups (32 attributes).
struct TVmlCommonAttrs {
  UString FHref, FTarget, FClass, FTitle, FAlt, FCoordsize, FCoordorigin, FWrapcoords;
  uint16_t FPrint = KIV_NOTSET_ENUM;
  UString FO_Spid, FO_Oned;
  int32_t FO_Regroupid = KIV_NOTSET_INT;
  UString FO_Doubleclicknotify, FO_Button, FO_Userhidden, FO_Bullet, FO_Hr, FO_Hrstd, FO_Hrnoshade;
  double FO_Hrpct = KIV_NOTSET_FLOAT;
  UString FO_Hralign, FO_Allowincell, FO_Allowoverlap, FO_Userdrawn, FO_Bordertopcolor, FO_Borderleftcolor,
      FO_Borderbottomcolor, FO_Borderrightcolor;
  int32_t FO_Dgmlayout = KIV_NOTSET_INT, FO_Dgmnodekind = KIV_NOTSET_INT, FO_Dgmlayoutmru = KIV_NOTSET_INT;
  UString FO_Insetmode;
  static constexpr int32_t kCount = 32;
  // The field of attribute index (0-based, in the set's order).
  void* Field(int32_t index);
};

class TCT_ShapeStd : public TKIVBase {
 public:
  TCT_ShapeStd(TKIVDocBase* owner, TKIVBase* textBoxReader = nullptr);
  ~TCT_ShapeStd() override;
  // The element name of the kind; empty for the standard shape, which its holder names.
  virtual UStringView TagName() const { return UStringView(); }
  virtual TKivStdShapeType StdShapeType() const { return xsstShape; }

  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  int32_t CheckAssigned() override;
  void Write(TKivWriteXML& writer) override;
  void WriteAttributes(TKivWriteXML& writer) override;
  void Clear() override;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;

  TEG_ShapeElements* V_EG_ShapeElements() { return &FV_EG_ShapeElements; }
  TVmlCommonAttrs& Common() { return FCommon; }

  TKIVBase* FTextBoxReader;  // not owned: takes v:textbox
  // A shape of a group keeps its own v:textbox (the group's shapes each may have one), read by
  // the registered word-processing text-box reader; other shapes hand theirs to FTextBoxReader.
  bool FKeepsTextBox = false;
  TKIVBase* OwnTextBox() const { return FOwnTextBox.get(); }
  UString FId, FType, FStyle, FPath, FAdj, FFillColor;
  bool FStroked = true;
  // The shape says whether it is stroked (a stroked="t" or "f" of its own), rather than taking
  // VML's default.
  bool FStrokedStated = false;
  uint8_t FFilled = KIV_NOTSET_BOOL;
  UString FStrokeColor, FStrokeWeight;
  TVmlCommonAttrs FCommon;
  UString FO_Spt;
  TEG_ShapeElements FV_EG_ShapeElements;
  TST_w10Wrap Fw10Wrap = stw10wNone;
  // A w10:wrap names a type (even "none"): the wrap is the file's, not the default.
  bool Fw10WrapStated = false;
  // The wrap's side names no one side (absent or "both"): text runs on both sides.
  bool Fw10WrapBothSides = true;

 protected:
  // Kinds whose own attributes come before S (the line's from and to).
  virtual int32_t OwnBefore() const { return 0; }
  virtual void* OwnField(int32_t /*index*/) { return nullptr; }
  // Kinds that take children of their own (o:ink) before the shape's children.
  virtual TKIVBase* OwnChild(TKivReadXML& /*reader*/) { return nullptr; }
  // S (40), o:spt, filled (a shape without a fill: text boxes over other content) and id, which
  // is read, not written.
  static constexpr int32_t kStdCount = 43;

 private:
  std::unique_ptr<TKIVBase> FOwnTextBox;
};

// A kind that may hold an o:ink child (v:shape, v:polyline), read before the shape's children
// and written after them.
class TCT_InkShape : public TCT_ShapeStd {
 public:
  using TCT_ShapeStd::TCT_ShapeStd;
  int32_t CheckAssigned() override;
  void Write(TKivWriteXML& writer) override;
  void Clear() override;
  TCT_Ink* O_Ink() const { return FO_Ink.get(); }
  TCT_Ink* Create_O_Ink() { return KivFirstUse(FO_Ink, FOwner); }

  std::unique_ptr<TCT_Ink> FO_Ink;

 protected:
  TKIVBase* OwnChild(TKivReadXML& reader) override;
};

// v:shape
class TCT_ShapeVml : public TCT_InkShape {
 public:
  using TCT_InkShape::TCT_InkShape;
  UStringView TagName() const override { return u"v:shape"; }
  const TKivAttrTable* AttrTable() const override;

  int32_t FO_Gfxdata = KIV_NOTSET_INT;
  UString FEquationxml;

 protected:
  void* OwnField(int32_t index) override;
};

// v:line: the end points in points; "from" and "to" are always written.
class TCT_Line : public TCT_ShapeStd {
 public:
  using TCT_ShapeStd::TCT_ShapeStd;
  UStringView TagName() const override { return u"v:line"; }
  TKivStdShapeType StdShapeType() const override { return xsstLine; }
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  int32_t CheckAssigned() override;
  void WriteAttributes(TKivWriteXML& writer) override;
  void Clear() override;
  const TKivAttrTable* AttrTable() const override;
  // "%.1fpt,%.1fpt" of the points.
  UString StrFrom() const;
  UString StrTo() const;
  // A VML point pair ("10pt,20pt", "1in,2cm"); a text without a comma sets x only (y 0).
  void SetStrFrom(UStringView text);
  void SetStrTo(UStringView text);

  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

 protected:
  int32_t OwnBefore() const override { return 2; }
  void* OwnField(int32_t index) override;

 private:
  UString FFromText, FToText;  // the texts read, turned into points after the tag
};

// v:arc
class TCT_Arc : public TCT_ShapeStd {
 public:
  explicit TCT_Arc(TKIVDocBase* owner) : TCT_ShapeStd(owner) {}
  UStringView TagName() const override { return u"v:arc"; }
  TKivStdShapeType StdShapeType() const override { return xsstArc; }
  void Clear() override;
  const TKivAttrTable* AttrTable() const override;
  double FStartAngle = KIV_NOTSET_FLOAT, FEndAngle = KIV_NOTSET_FLOAT;

 protected:
  void* OwnField(int32_t index) override;
};

// v:curve
class TCT_Curve : public TCT_ShapeStd {
 public:
  explicit TCT_Curve(TKIVDocBase* owner) : TCT_ShapeStd(owner) {}
  UStringView TagName() const override { return u"v:curve"; }
  TKivStdShapeType StdShapeType() const override { return xsstCurve; }
  void Clear() override;
  const TKivAttrTable* AttrTable() const override;
  UString FFrom, FControl1, FControl2, FTo;

 protected:
  void* OwnField(int32_t index) override;
};

// v:polyline
class TCT_PolyLine : public TCT_InkShape {
 public:
  explicit TCT_PolyLine(TKIVDocBase* owner) : TCT_InkShape(owner) {}
  UStringView TagName() const override { return u"v:polyline"; }
  TKivStdShapeType StdShapeType() const override { return xsstPolyline; }
  void Clear() override;
  const TKivAttrTable* AttrTable() const override;
  UString FPoints;

 protected:
  void* OwnField(int32_t index) override;
};

// v:roundrect
class TCT_RoundRect : public TCT_ShapeStd {
 public:
  explicit TCT_RoundRect(TKIVDocBase* owner, TKIVBase* textBoxReader = nullptr)
      : TCT_ShapeStd(owner, textBoxReader) {}
  UStringView TagName() const override { return u"v:roundrect"; }
  TKivStdShapeType StdShapeType() const override { return xsstRoundRect; }
  void Clear() override;
  const TKivAttrTable* AttrTable() const override;
  UString FArcsize;

 protected:
  void* OwnField(int32_t index) override;
};

class TCT_Image : public TCT_ShapeStd {
 public:
  using TCT_ShapeStd::TCT_ShapeStd;
  UStringView TagName() const override { return u"v:image"; }
  TKivStdShapeType StdShapeType() const override { return xsstImage; }
};

class TCT_Oval : public TCT_ShapeStd {
 public:
  using TCT_ShapeStd::TCT_ShapeStd;
  UStringView TagName() const override { return u"v:oval"; }
  TKivStdShapeType StdShapeType() const override { return xsstOval; }
};

class TCT_Rect : public TCT_ShapeStd {
 public:
  using TCT_ShapeStd::TCT_ShapeStd;
  UStringView TagName() const override { return u"v:rect"; }
  TKivStdShapeType StdShapeType() const override { return xsstRect; }
};

// v:shapetype: the template a shape names with its "type" ("#_x0000_t202" for the id
// "_x0000_t202"); id, adj, path and filled are written back, since shapes refer to them.
class TCT_Shapetype : public TKIVBase {
 public:
  explicit TCT_Shapetype(TKIVDocBase* owner);
  ~TCT_Shapetype() override;
  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;
  TEG_ShapeElements* V_EG_ShapeElements() { return &FV_EG_ShapeElements; }

  UString FId, FAdj, FPath;
  uint8_t FFilled = KIV_NOTSET_BOOL;
  TVmlCommonAttrs FCommon;
  UString FO_Master, FO_Spt;
  TEG_ShapeElements FV_EG_ShapeElements;
};

// v:group: its shapes, shape types and nested groups in document order.
class TCT_Group : public TKIVBase {
 public:
  TCT_Group(TKIVDocBase* owner, TKIVBase* textBoxReader = nullptr);
  ~TCT_Group() override;
  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;
  TEG_ShapeElements* V_EG_ShapeElements() { return &FV_EG_ShapeElements; }

  // The children in document order: TCT_ShapeStd kinds, TCT_Shapetype and TCT_Group.
  int32_t ChildCount() const { return FChildren.Count(); }
  TKIVBase* Child(int32_t index) const { return FChildren.Items(index); }
  // The last shape read or added (nullptr when none).
  TCT_ShapeStd* V_ShapeStd() const { return FV_ShapeStd; }
  // Appends a new shape of the kind the element name gives; nullptr for no shape name.
  TCT_ShapeStd* AddShape(std::string_view name);
  TCT_Group* AddGroup();
  TCT_Shapetype* AddShapetype();

  TKIVBase* FTextBoxReader;  // not owned
  TVmlCommonAttrs FCommon;
  uint16_t FEditas = KIV_NOTSET_ENUM;
  UString FO_Tableproperties, FO_Tablelimits, FId, FStyle;
  TEG_ShapeElements FV_EG_ShapeElements;
  TST_w10Wrap Fw10Wrap = stw10wNone;
  // A w10:wrap names a type (even "none"): the wrap is the file's, not the default.
  bool Fw10WrapStated = false;
  // The wrap's side names no one side (absent or "both"): text runs on both sides.
  bool Fw10WrapBothSides = true;

 private:
  ObjectList<TKIVBase> FChildren;
  TCT_ShapeStd* FV_ShapeStd = nullptr;
};

// Writes a child the way VML holders (groups, w:pict, w:object) do: its attributes when it has any
// set, then the element with its children, or an empty element.
void VmlWriteHeld(TKivWriteXML& writer, TKIVBase* child, UStringView name);

// A new shape of the kind an element name gives ("v:rect" -> TCT_Rect), nullptr for other names.
std::unique_ptr<TCT_ShapeStd> VmlCreateShape(std::string_view name, TKIVDocBase* owner,
                                             TKIVBase* textBoxReader);

}  // namespace quarn
