#include "schema/drawing/vml_shape.h"

#include <cstdio>
#include <utility>

#include "schema/drawing/drawing_frame_parts.h"
#include "schema/drawing/vml_length.h"

namespace quarn {

const char16_t* const StrTST_w10Wrap[5] = {u"none", u"square", u"tight", u"through", u"topAndBottom"};

TST_w10Wrap VmlWrapOf(UStringView text) {
  for (uint16_t i = 1; i < 5; ++i)
    if (text == StrTST_w10Wrap[i]) return static_cast<TST_w10Wrap>(i);
  return stw10wNone;
}

void WriteVmlWrap(TKivWriteXML& writer, TST_w10Wrap AType) {
  if (AType == stw10wNone || AType >= 5) return;
  writer.AddAttribute(u"type", StrTST_w10Wrap[AType]);
  writer.SimpleTag(u"w10:wrap");
}

namespace {

// A w10:wrap child of a shape or a group: its type when it names one (a type given but unknown
// is stw10wNone), whether it names one at all, and whether text runs on both sides (no side, or
// "both"). Nothing is defined inside w10:wrap: whatever is nested there is skipped with it.
TKIVBase* ReadVmlWrap(TKivReadXML& reader, TST_w10Wrap& AType, bool& AStated, bool& ABothSides) {
  UString type = Trim(reader.FindAttribute(u"type"));
  if (!type.empty() || !reader.FindAttribute(u"type").empty()) AType = VmlWrapOf(type), AStated = true;
  const UString side = Trim(reader.FindAttribute(u"side"));
  ABothSides = side.empty() || side == u"both";
  return KivSkipSink();
}

// The common set C, in write order; every table below lists it through this macro so that
// each keeps one constexpr array.
#define QUARN_VML_COMMON_DEFS                                                                              \
  {"href", kakString}, {"target", kakString}, {"class", kakString}, {"title", kakString},                  \
      {"alt", kakString}, {"coordsize", kakString}, {"coordorigin", kakString}, {"wrapcoords", kakString}, \
      {"print", kakEnum, false, 0, u"sttf", StrTST_TrueFalse, &KivEnumType_TrueFalse},                     \
      {"o:spid", kakString}, {"o:oned", kakString}, {"o:regroupid", kakInt},                               \
      {"o:doubleclicknotify", kakString}, {"o:button", kakString}, {"o:userhidden", kakString},            \
      {"o:bullet", kakString}, {"o:hr", kakString}, {"o:hrstd", kakString}, {"o:hrnoshade", kakString},    \
      {"o:hrpct", kakFloat}, {"o:hralign", kakString}, {"o:allowincell", kakString},                       \
      {"o:allowoverlap", kakString}, {"o:userdrawn", kakString}, {"o:bordertopcolor", kakString},          \
      {"o:borderleftcolor", kakString}, {"o:borderbottomcolor", kakString},                                \
      {"o:borderrightcolor", kakString}, {"o:dgmlayout", kakInt}, {"o:dgmnodekind", kakInt},               \
      {"o:dgmlayoutmru", kakInt}, {                                                                        \
    "o:insetmode", kakString                                                                               \
  }

// S: the eight names before C, C, o:spt (the preset shape number real files carry on shapes and
// shape types), then id (read; the shape's writers leave it out).
#define QUARN_VML_STD_DEFS                                                                             \
  {"type", kakString}, {"style", kakString}, {"path", kakString}, {"adj", kakString},                  \
      {"fillcolor", kakString}, {"stroked", kakBoolDef, false, 1}, {"strokecolor", kakString},         \
      {"strokeweight", kakString}, QUARN_VML_COMMON_DEFS, {"o:spt", kakString}, {"filled", kakBool}, { \
    "id", kakString                                                                                    \
  }

constexpr TKivAttrDef kStdDefs[] = {QUARN_VML_STD_DEFS};
constexpr TKivAttrTable kStdTable{kStdDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
constexpr TKivAttrDef kShapeDefs[] = {QUARN_VML_STD_DEFS, {"o:gfxdata", kakInt}, {"equationxml", kakString}};
constexpr TKivAttrTable kShapeTable{kShapeDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
constexpr TKivAttrDef kLineDefs[] = {{"from", kakString}, {"to", kakString}, QUARN_VML_STD_DEFS};
constexpr TKivAttrTable kLineTable{kLineDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
constexpr TKivAttrDef kArcDefs[] = {QUARN_VML_STD_DEFS, {"startAngle", kakFloat}, {"endAngle", kakFloat}};
constexpr TKivAttrTable kArcTable{kArcDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
constexpr TKivAttrDef kCurveDefs[] = {QUARN_VML_STD_DEFS,
                                      {"from", kakString},
                                      {"control1", kakString},
                                      {"control2", kakString},
                                      {"to", kakString}};
constexpr TKivAttrTable kCurveTable{kCurveDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
constexpr TKivAttrDef kPolyLineDefs[] = {QUARN_VML_STD_DEFS, {"points", kakString}};
constexpr TKivAttrTable kPolyLineTable{kPolyLineDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
constexpr TKivAttrDef kRoundRectDefs[] = {QUARN_VML_STD_DEFS, {"arcsize", kakString}};
constexpr TKivAttrTable kRoundRectTable{kRoundRectDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
// T: C, o:master, then the shape type's own names.
constexpr TKivAttrDef kShapetypeDefs[] = {{"id", kakString},   {"adj", kakString},    {"path", kakString},
                                          {"filled", kakBool}, QUARN_VML_COMMON_DEFS, {"o:master", kakString},
                                          {"o:spt", kakString}};
constexpr TKivAttrTable kShapetypeTable{kShapetypeDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};
// G: C, editas, o:tableproperties, o:tablelimits; then id and style, which place the group
// and name it (a group without them would lose its position).
constexpr TKivAttrDef kGroupDefs[] = {
    QUARN_VML_COMMON_DEFS,
    {"editas", kakEnum, false, 0, u"stea", StrTST_EditAs, &KivEnumType_EditAs},
    {"o:tableproperties", kakString},
    {"o:tablelimits", kakString},
    {"id", kakString},
    {"style", kakString}};
constexpr TKivAttrTable kGroupTable{kGroupDefs, kkkName, nullptr, false, kcrSetOnly, kueReport, true};

#undef QUARN_VML_STD_DEFS
#undef QUARN_VML_COMMON_DEFS

UString PointPair(double x, double y) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1fpt,%.1fpt", x, y);
  return U(buf);
}

void SetPointPair(UStringView text, double& x, double& y) {
  size_t comma = text.find(u',');
  x = VmlLengthToPoints(text.substr(0, comma), 0);
  y = comma == UStringView::npos ? 0 : VmlLengthToPoints(text.substr(comma + 1), 0);
}

}  // namespace

void VmlWriteHeld(TKivWriteXML& writer, TKIVBase* child, UStringView name) {
  if (child->Assigned()) child->WriteAttributes(writer);
  if (child->Assigneds().Contains(xaElements)) {
    writer.BeginTag(name);
    child->Write(writer);
    writer.EndTag();
  } else {
    writer.SimpleTag(name);
  }
}

void* TVmlCommonAttrs::Field(int32_t index) {
  switch (index) {
    case 0:
      return &FHref;
    case 1:
      return &FTarget;
    case 2:
      return &FClass;
    case 3:
      return &FTitle;
    case 4:
      return &FAlt;
    case 5:
      return &FCoordsize;
    case 6:
      return &FCoordorigin;
    case 7:
      return &FWrapcoords;
    case 8:
      return &FPrint;
    case 9:
      return &FO_Spid;
    case 10:
      return &FO_Oned;
    case 11:
      return &FO_Regroupid;
    case 12:
      return &FO_Doubleclicknotify;
    case 13:
      return &FO_Button;
    case 14:
      return &FO_Userhidden;
    case 15:
      return &FO_Bullet;
    case 16:
      return &FO_Hr;
    case 17:
      return &FO_Hrstd;
    case 18:
      return &FO_Hrnoshade;
    case 19:
      return &FO_Hrpct;
    case 20:
      return &FO_Hralign;
    case 21:
      return &FO_Allowincell;
    case 22:
      return &FO_Allowoverlap;
    case 23:
      return &FO_Userdrawn;
    case 24:
      return &FO_Bordertopcolor;
    case 25:
      return &FO_Borderleftcolor;
    case 26:
      return &FO_Borderbottomcolor;
    case 27:
      return &FO_Borderrightcolor;
    case 28:
      return &FO_Dgmlayout;
    case 29:
      return &FO_Dgmnodekind;
    case 30:
      return &FO_Dgmlayoutmru;
    case 31:
      return &FO_Insetmode;
    default:
      return nullptr;
  }
}

// --- the shape base ----------------------------------------------------------------------------

TCT_ShapeStd::TCT_ShapeStd(TKIVDocBase* owner, TKIVBase* textBoxReader)
    : TKIVBase(owner, 2, 40), FTextBoxReader(textBoxReader), FV_EG_ShapeElements(owner) {}
TCT_ShapeStd::~TCT_ShapeStd() = default;

const TKivAttrTable* TCT_ShapeStd::AttrTable() const { return &kStdTable; }

void* TCT_ShapeStd::AttrField(int32_t index) {
  int32_t before = OwnBefore();
  if (index < before) return OwnField(index);
  int32_t i = index - before;
  if (i < 8)
    return KivFieldAt(
        i, {&FType, &FStyle, &FPath, &FAdj, &FFillColor, &FStroked, &FStrokeColor, &FStrokeWeight});
  if (i < 8 + TVmlCommonAttrs::kCount) return FCommon.Field(i - 8);
  if (i == kStdCount - 3) return &FO_Spt;
  if (i == kStdCount - 2) return &FFilled;
  if (i == kStdCount - 1) return &FId;
  return before == 0 ? OwnField(i - kStdCount) : nullptr;
}

TKIVBase* TCT_ShapeStd::HandleElement(TKivReadXML& reader) {
  if (TKIVBase* own = OwnChild(reader)) return own;
  if (TKIVBase* child = FV_EG_ShapeElements.HandleElement(reader)) return child;
  std::string_view name = reader.QNameView();
  if (name == "v:textbox") {
    if (FKeepsTextBox) {
      TKivWordShapeTextBoxFactory factory = KivWordShapeTextBoxFactory();
      if (!factory || FOwnTextBox) return KivSkipSink();
      FOwnTextBox = factory(FOwner, true);
      return FOwnTextBox ? FOwnTextBox.get() : KivSkipSink();
    }
    if (FTextBoxReader) {
      TKIVBase* box = FTextBoxReader->HandleElement(reader);
      return box ? box : KivSkipSink();
    }
    return SkipUnknownElement(reader);
  }
  if (name == "w10:wrap") return ReadVmlWrap(reader, Fw10Wrap, Fw10WrapStated, Fw10WrapBothSides);
  return SkipUnknownElement(reader);
}

void TCT_ShapeStd::AssignAttributes(TKivXMLAttributeList& attributes) {
  TKIVBase::AssignAttributes(attributes);
  for (int32_t i = 0; i < attributes.Count(); ++i)
    if (attributes.GetAttributes(i) == u"stroked") {
      // The texts the attribute table reads as a boolean; any other keeps the default.
      const UString v = LowerCase(attributes.GetValues(i));
      FStrokedStated = v == u"t" || v == u"f" || v == u"true" || v == u"false" || v == u"1" || v == u"0";
    }
}

int32_t TCT_ShapeStd::CheckAssigned() {
  // The id is read but never written, so it counts for nothing.
  UString id = std::exchange(FId, UString());
  int32_t children = FV_EG_ShapeElements.CheckAssigned();
  if (FOwnTextBox) children += FOwnTextBox->CheckAssigned();
  int32_t wrap = Fw10Wrap != stw10wNone ? 1 : 0;
  int32_t sum = FinishCheckAssigned(children + wrap);
  FId = std::move(id);
  return sum;
}

void TCT_ShapeStd::WriteAttributes(TKivWriteXML& writer) {
  UString id = std::exchange(FId, UString());
  TKIVBase::WriteAttributes(writer);
  FId = std::move(id);
}

void TCT_ShapeStd::Write(TKivWriteXML& writer) {
  FV_EG_ShapeElements.Write(writer);
  if (FOwnTextBox) {
    // Inside w:pict, whose WordprocessingML this writer prefixes "w".
    FOwnTextBox->WriteAttributes(writer);
    writer.BeginTag(u"v:textbox");
    writer.PushNS(u"w");
    FOwnTextBox->Write(writer);
    writer.PopNS();
    writer.EndTag();
  }
  WriteVmlWrap(writer, Fw10Wrap);
}

void TCT_ShapeStd::Clear() {
  // The enumerations (print, the wrap type) and the added names keep their values.
  UString id = FId, type = FType, style = FStyle, path = FPath, adj = FAdj, fill = FFillColor;
  UString strokeColor = FStrokeColor, strokeWeight = FStrokeWeight;
  uint16_t print = FCommon.FPrint;
  const uint8_t filled = FFilled;
  TKIVBase::Clear();
  FId = id, FType = type, FStyle = style, FPath = path, FAdj = adj, FFillColor = fill, FFilled = filled;
  FStrokeColor = strokeColor, FStrokeWeight = strokeWeight;
  FCommon.FPrint = print;
  FStroked = true;
  FStrokedStated = false;
  FV_EG_ShapeElements.Clear();
  FOwnTextBox.reset();
}

// --- the kinds ---------------------------------------------------------------------------------

TKIVBase* TCT_InkShape::OwnChild(TKivReadXML& reader) {
  if (reader.QNameView() != "o:ink") return nullptr;
  return Took(Create_O_Ink());
}

int32_t TCT_InkShape::CheckAssigned() {
  int32_t ink = FO_Ink ? FO_Ink->CheckAssigned() : 0;
  int32_t sum = TCT_ShapeStd::CheckAssigned();
  if (ink > 0) FAssigneds.Include(xaElements);
  return sum + ink;
}

void TCT_InkShape::Write(TKivWriteXML& writer) {
  TCT_ShapeStd::Write(writer);
  KivWriteChild(writer, FO_Ink.get(), u"o:ink");
}

void TCT_InkShape::Clear() {
  TCT_ShapeStd::Clear();
  FO_Ink.reset();
}

const TKivAttrTable* TCT_ShapeVml::AttrTable() const { return &kShapeTable; }

void* TCT_ShapeVml::OwnField(int32_t index) { return KivFieldAt(index, {&FO_Gfxdata, &FEquationxml}); }

const TKivAttrTable* TCT_Line::AttrTable() const { return &kLineTable; }

void* TCT_Line::OwnField(int32_t index) { return KivFieldAt(index, {&FFromText, &FToText}); }

void TCT_Line::AssignAttributes(TKivXMLAttributeList& attributes) {
  FFromText = StrFrom();
  FToText = StrTo();
  TCT_ShapeStd::AssignAttributes(attributes);
  SetStrFrom(FFromText);
  SetStrTo(FToText);
}

UString TCT_Line::StrFrom() const { return PointPair(X1, Y1); }
UString TCT_Line::StrTo() const { return PointPair(X2, Y2); }
void TCT_Line::SetStrFrom(UStringView text) { SetPointPair(text, X1, Y1); }
void TCT_Line::SetStrTo(UStringView text) { SetPointPair(text, X2, Y2); }

int32_t TCT_Line::CheckAssigned() {
  // from and to are always present.
  FFromText = StrFrom();
  FToText = StrTo();
  return TCT_ShapeStd::CheckAssigned();
}

void TCT_Line::WriteAttributes(TKivWriteXML& writer) {
  FFromText = StrFrom();
  FToText = StrTo();
  TCT_ShapeStd::WriteAttributes(writer);
}

void TCT_Line::Clear() {
  TCT_ShapeStd::Clear();
  X1 = Y1 = X2 = Y2 = 0;
}

const TKivAttrTable* TCT_Arc::AttrTable() const { return &kArcTable; }
void* TCT_Arc::OwnField(int32_t index) { return KivFieldAt(index, {&FStartAngle, &FEndAngle}); }
void TCT_Arc::Clear() {
  TCT_ShapeStd::Clear();
  FStartAngle = FEndAngle = KIV_NOTSET_FLOAT;
}

const TKivAttrTable* TCT_Curve::AttrTable() const { return &kCurveTable; }
void* TCT_Curve::OwnField(int32_t index) { return KivFieldAt(index, {&FFrom, &FControl1, &FControl2, &FTo}); }
void TCT_Curve::Clear() {
  TCT_ShapeStd::Clear();
  FFrom.clear(), FControl1.clear(), FControl2.clear(), FTo.clear();
}

const TKivAttrTable* TCT_PolyLine::AttrTable() const { return &kPolyLineTable; }
void* TCT_PolyLine::OwnField(int32_t index) { return KivFieldAt(index, {&FPoints}); }
void TCT_PolyLine::Clear() {
  TCT_InkShape::Clear();
  FPoints.clear();
}

const TKivAttrTable* TCT_RoundRect::AttrTable() const { return &kRoundRectTable; }
void* TCT_RoundRect::OwnField(int32_t index) { return index == 0 ? &FArcsize : nullptr; }
void TCT_RoundRect::Clear() {
  TCT_ShapeStd::Clear();
  FArcsize.clear();
}

std::unique_ptr<TCT_ShapeStd> VmlCreateShape(std::string_view name, TKIVDocBase* owner,
                                             TKIVBase* textBoxReader) {
  if (name == "v:shape") return std::make_unique<TCT_ShapeVml>(owner, textBoxReader);
  if (name == "v:rect") return std::make_unique<TCT_Rect>(owner, textBoxReader);
  if (name == "v:oval") return std::make_unique<TCT_Oval>(owner, textBoxReader);
  if (name == "v:image") return std::make_unique<TCT_Image>(owner, textBoxReader);
  if (name == "v:line") return std::make_unique<TCT_Line>(owner, textBoxReader);
  if (name == "v:arc") return std::make_unique<TCT_Arc>(owner);
  if (name == "v:curve") return std::make_unique<TCT_Curve>(owner);
  if (name == "v:polyline") return std::make_unique<TCT_PolyLine>(owner);
  // A rounded rectangle holds a text box like a rectangle does.
  if (name == "v:roundrect") return std::make_unique<TCT_RoundRect>(owner, textBoxReader);
  return nullptr;
}

// --- the shape type ----------------------------------------------------------------------------

TCT_Shapetype::TCT_Shapetype(TKIVDocBase* owner) : TKIVBase(owner, 1, 33), FV_EG_ShapeElements(owner) {}
TCT_Shapetype::~TCT_Shapetype() = default;

const TKivAttrTable* TCT_Shapetype::AttrTable() const { return &kShapetypeTable; }

void* TCT_Shapetype::AttrField(int32_t index) {
  switch (index) {
    case 0:
      return &FId;
    case 1:
      return &FAdj;
    case 2:
      return &FPath;
    case 3:
      return &FFilled;
    default:
      break;
  }
  if (index < 4 + TVmlCommonAttrs::kCount) return FCommon.Field(index - 4);
  if (index == 4 + TVmlCommonAttrs::kCount) return &FO_Master;
  return index == 5 + TVmlCommonAttrs::kCount ? &FO_Spt : nullptr;
}

TKIVBase* TCT_Shapetype::HandleElement(TKivReadXML& reader) {
  if (TKIVBase* child = FV_EG_ShapeElements.HandleElement(reader)) return child;
  return SkipUnknownElement(reader);
}

int32_t TCT_Shapetype::CheckAssigned() { return FinishCheckAssigned(FV_EG_ShapeElements.CheckAssigned()); }

void TCT_Shapetype::Write(TKivWriteXML& writer) { FV_EG_ShapeElements.Write(writer); }

void TCT_Shapetype::Clear() {
  UString id = FId, adj = FAdj, path = FPath;
  uint8_t filled = FFilled;
  uint16_t print = FCommon.FPrint;
  TKIVBase::Clear();
  FId = id, FAdj = adj, FPath = path, FFilled = filled, FCommon.FPrint = print;
  FV_EG_ShapeElements.Clear();
}

// --- the group ---------------------------------------------------------------------------------

TCT_Group::TCT_Group(TKIVDocBase* owner, TKIVBase* textBoxReader)
    : TKIVBase(owner, 4, 35), FTextBoxReader(textBoxReader), FV_EG_ShapeElements(owner) {}
TCT_Group::~TCT_Group() = default;

const TKivAttrTable* TCT_Group::AttrTable() const { return &kGroupTable; }

void* TCT_Group::AttrField(int32_t index) {
  if (index < TVmlCommonAttrs::kCount) return FCommon.Field(index);
  switch (index - TVmlCommonAttrs::kCount) {
    case 0:
      return &FEditas;
    case 1:
      return &FO_Tableproperties;
    case 2:
      return &FO_Tablelimits;
    case 3:
      return &FId;
    case 4:
      return &FStyle;
    default:
      return nullptr;
  }
}

TCT_ShapeStd* TCT_Group::AddShape(std::string_view name) {
  std::unique_ptr<TCT_ShapeStd> shape = VmlCreateShape(name, FOwner, FTextBoxReader);
  if (!shape) return nullptr;
  shape->FKeepsTextBox = true;
  FV_ShapeStd = shape.get();
  FChildren.Add(shape.release());
  return FV_ShapeStd;
}

TCT_Group* TCT_Group::AddGroup() {
  auto* group = KivNew<TCT_Group>(FOwner, FTextBoxReader);
  FChildren.Add(group);
  return group;
}

TCT_Shapetype* TCT_Group::AddShapetype() {
  auto* type = KivNew<TCT_Shapetype>(FOwner);
  FChildren.Add(type);
  return type;
}

TKIVBase* TCT_Group::HandleElement(TKivReadXML& reader) {
  std::string_view name = reader.QNameView();
  if (TCT_ShapeStd* shape = AddShape(name)) return Took(shape);
  if (name == "v:group") return Took(AddGroup());
  if (name == "v:shapetype") return Took(AddShapetype());
  if (TKIVBase* child = FV_EG_ShapeElements.HandleElement(reader)) return child;
  // The whole group is wrapped as one, as a shape is.
  if (name == "w10:wrap") return ReadVmlWrap(reader, Fw10Wrap, Fw10WrapStated, Fw10WrapBothSides);
  return SkipUnknownElement(reader);
}

int32_t TCT_Group::CheckAssigned() {
  int32_t children = FV_EG_ShapeElements.CheckAssigned();
  // Every child is written (an empty one as an empty element), so each counts at least once.
  for (int32_t i = 0; i < FChildren.Count(); ++i) {
    int32_t n = FChildren.Items(i)->CheckAssigned();
    children += n > 0 ? n : 1;
  }
  if (Fw10Wrap != stw10wNone) ++children;
  return FinishCheckAssigned(children);
}

void TCT_Group::Write(TKivWriteXML& writer) {
  FV_EG_ShapeElements.Write(writer);
  for (int32_t i = 0; i < FChildren.Count(); ++i) {
    TKIVBase* child = FChildren.Items(i);
    if (auto* shape = dynamic_cast<TCT_ShapeStd*>(child)) {
      if (!shape->TagName().empty()) VmlWriteHeld(writer, shape, shape->TagName());
    } else if (dynamic_cast<TCT_Group*>(child)) {
      VmlWriteHeld(writer, child, u"v:group");
    } else {
      VmlWriteHeld(writer, child, u"v:shapetype");
    }
  }
  WriteVmlWrap(writer, Fw10Wrap);
}

void TCT_Group::Clear() {
  uint16_t print = FCommon.FPrint, editas = FEditas;
  TKIVBase::Clear();
  FCommon.FPrint = print, FEditas = editas;
  FV_EG_ShapeElements.Clear();
  FChildren.Clear();
  FV_ShapeStd = nullptr;
  Fw10Wrap = stw10wNone;
  Fw10WrapStated = false;
}

}  // namespace quarn
