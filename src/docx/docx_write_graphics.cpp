// Graphic objects of a paragraph into runs of the WordprocessingML model: pictures and barcodes
// as DrawingML (w:drawing, inline or anchored), text boxes as the VML that w:pict generates from
// its shape fields, lines, rectangles, ellipses, rounded rectangles, shapes of a free geometry and
// horizontal rules as kept VML trees, a watermark as a fixed VML tree. The
// DOCX graphics reader applies the inverse conversions, so what is written here reads back.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "docx/docx_write.h"
#include "editor/log_editor.h"
#include "model/graphics/barcode.h"
#include "model/graphics/gradient_fill.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "schema/drawing/blips.h"
#include "schema/drawing/colours.h"
#include "schema/drawing/drawing_frame.h"
#include "schema/drawing/fills.h"
#include "schema/drawing/lines.h"
#include "schema/drawing/non_visual.h"
#include "schema/drawing/picture.h"
#include "schema/drawing/shape_properties.h"
#include "schema/wordml/picture.h"
#include "schema/wordml/vml_holder.h"
#include "xml/simple_dom.h"

namespace quarn {

namespace {

// The z-index VML gives a shape behind the text.
constexpr int32_t kBehindTextZIndex = -251657216;

// The file's value of the sides a float leaves to the text; a float whose sides were
// never named is written as text on both sides.
uint16_t WrapTextValue(TQuarnGrObjWrapText ASides) {
  switch (ASides) {
    case agowtLeft:
      return stwtLeft;
    case agowtRight:
      return stwtRight;
    case agowtLargest:
      return stwtLargest;
    default:
      return stwtBothSides;
  }
}

// Points to EMU: the nearest integer, NaN and infinities 0, beyond 32 bits clamped.
int32_t Emu(double APoints) {
  if (!std::isfinite(APoints)) return 0;
  return QuarnDocxRoundHalfEven(APoints * 12700.0);
}
// Extents and distances are non-negative in the schema.
int32_t PositiveEmu(double APoints) { return std::max(0, Emu(APoints)); }

// Radians (counter-clockwise) to DrawingML's 60000ths of a degree (clockwise).
int32_t DrawingRotation(double ARadians) {
  if (!std::isfinite(ARadians)) return 0;
  return QuarnDocxRoundHalfEven(-(ARadians * 180.0 / std::numbers::pi) * 60000.0);
}

// A crop fraction as 1000ths of a percent.
int32_t CropValue(double AFraction) {
  if (!std::isfinite(AFraction)) return 0;
  return QuarnDocxRoundHalfEven(AFraction * 100000.0);
}

double Finite(double AValue) { return std::isfinite(AValue) ? AValue : 0; }

UString Int(int64_t AValue) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return U(std::string_view(buf, size_t(r.ptr - buf)));
}

// A colour (0x00RRGGBB) as VML writes it.
UString VmlHex(uint32_t AColor) {
  static const char digits[] = "0123456789ABCDEF";
  UString s = u"#";
  for (int shift = 20; shift >= 0; shift -= 4) s += char16_t(digits[(AColor >> shift) & 0xF]);
  return s;
}

// "%.2f" with "." whatever the locale or the library's format settings: the reader splits
// the barcode name on "+" and reads the size with either separator, but other consumers keep
// the name as text and must see one spelling.
UString TwoDecimals(double AValue) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Finite(AValue), std::chars_format::fixed, 2);
  return U(std::string_view(buf, size_t(r.ptr - buf)));
}

// "QuarnBarcode+<symbology>+<font size>+<text>": the reader rebuilds the barcode from it.
UString BarcodeName(const TQuarnGraphicBarcode& ABarcode) {
  const size_t type = ABarcode.BarcodeType();
  const UString symbology =
      type < QuarnBarcodeNames.size() ? UString(QuarnBarcodeNames[type].Name) : UString();
  return u"QuarnBarcode+" + symbology + u"+" + TwoDecimals(ABarcode.Fontsize()) + u"+" + ABarcode.Text();
}

uint16_t HorizAlign(TQuarnGrObjHorizPos APos) {
  switch (APos) {
    case agohpLeft:
      return stahLeft;
    case agohpCenter:
      return stahCenter;
    case agohpRight:
      return stahRight;
    case agohpInside:
      return stahInside;
    case agohpOutside:
      return stahOutside;
    default:
      return stahUnasigned;
  }
}

uint16_t VertAlign(TQuarnGrObjVertPos APos) {
  switch (APos) {
    case agovpTop:
      return stavTop;
    case agovpCenter:
      return stavCenter;
    case agovpBottom:
      return stavBottom;
    case agovpInside:
      return stavInside;
    case agovpOutside:
      return stavOutside;
    default:
      return stavUnassigned;
  }
}

// The VML names of the reference frames, in the order of the model's enumerations: the column
// and the paragraph are "text" (other names are no frame of VML, and consumers place the shape
// elsewhere).
const char16_t* HorizRelative(TQuarnGrObjHorizPosRelative ARel) {
  static const char16_t* const names[] = {u"margin",
                                          u"page",
                                          u"text",
                                          u"char",
                                          u"left-margin-area",
                                          u"right-margin-area",
                                          u"inner-margin-area",
                                          u"outer-margin-area"};
  return ARel < std::size(names) ? names[ARel] : u"margin";
}
const char16_t* VertRelative(TQuarnGrObjVertPosRelative ARel) {
  static const char16_t* const names[] = {u"margin",
                                          u"page",
                                          u"text",
                                          u"line",
                                          u"top-margin-area",
                                          u"bottom-margin-area",
                                          u"inner-margin-area",
                                          u"outer-margin-area"};
  return ARel < std::size(names) ? names[ARel] : u"margin";
}

// The alignment names of VML, nullptr where the position is an offset.
const char16_t* VmlHorizAlign(TQuarnGrObjHorizPos APos) {
  switch (APos) {
    case agohpLeft:
      return u"left";
    case agohpCenter:
      return u"center";
    case agohpRight:
      return u"right";
    case agohpInside:
      return u"inside";
    case agohpOutside:
      return u"outside";
    default:
      return nullptr;
  }
}
const char16_t* VmlVertAlign(TQuarnGrObjVertPos APos) {
  switch (APos) {
    case agovpTop:
      return u"top";
    case agovpCenter:
      return u"center";
    case agovpBottom:
      return u"bottom";
    case agovpInside:
      return u"inside";
    case agovpOutside:
      return u"outside";
    default:
      return nullptr;
  }
}

// Sizes given as a share of a page area (a bar 40% of the margins wide), in tenths of a percent,
// each as ";name:value".
UString VmlSizeShares(const TQuarnGraphicObj& AGraphic) {
  UString style;
  auto share = [](double AValue) { return Int(std::lround(std::clamp(Finite(AValue), 0.0, 1000.0) * 1000)); };
  static const char16_t* const widthFrames[] = {
      u"margin",           u"page", u"left-margin-area", u"right-margin-area", u"inner-margin-area",
      u"outer-margin-area"};
  static const char16_t* const heightFrames[] = {
      u"margin",           u"page", u"top-margin-area", u"bottom-margin-area", u"inner-margin-area",
      u"outer-margin-area"};
  if (Finite(AGraphic.PercentWidth()) > 0 && AGraphic.WidthRel() < std::size(widthFrames))
    style += u";mso-width-percent:" + share(AGraphic.PercentWidth()) + u";mso-width-relative:" +
             widthFrames[AGraphic.WidthRel()];
  if (Finite(AGraphic.PercentHeight()) > 0 && AGraphic.HeightRel() < std::size(heightFrames))
    style += u";mso-height-percent:" + share(AGraphic.PercentHeight()) + u";mso-height-relative:" +
             heightFrames[AGraphic.HeightRel()];
  return style;
}

// The alignments and shares of a floating drawing's place, each as ";name:value". AHeld: the
// place is written as it is held, whichever side of the text the drawing keeps to.
UString VmlPlacement(const TQuarnGraphicObj& AGraphic, bool AHeld = false) {
  UString style;
  // A drawing kept to the right of the text it wraps says so by its alignment; the reader takes a
  // wrapped drawing without one for left.
  const bool right = !AHeld && AGraphic.Wrap() == agow_ParaRight;
  const bool left = !AHeld && AGraphic.Wrap() == agow_ParaLeft;
  const char16_t* horiz = right ? u"right" : VmlHorizAlign(AGraphic.HorizPos());
  if (left && AGraphic.HorizPos() == agohpRight) horiz = nullptr;
  if (horiz) style += UString(u";mso-position-horizontal:") + horiz;
  if (const char16_t* vert = VmlVertAlign(AGraphic.VertPos()))
    style += UString(u";mso-position-vertical:") + vert;
  // Places and sizes given as a share of the frame (a bar at 45% of the page's width) keep their
  // shares, in tenths of a percent; the margins are the fallback of readers without them.
  auto share = [](double AValue) { return Int(std::lround(std::clamp(Finite(AValue), 0.0, 1000.0) * 1000)); };
  if (AGraphic.HorizPosType() == agoptPercent) style += u";mso-left-percent:" + share(AGraphic.PercentLeft());
  if (AGraphic.VertPosType() == agoptPercent) style += u";mso-top-percent:" + share(AGraphic.PercentTop());
  style += VmlSizeShares(AGraphic);
  return style;
}

// The rotation (whole degrees, clockwise, as the reader takes it) and the text's vertical
// alignment of a drawing, each as ";name:value".
UString VmlTurnAndTextAnchor(const TQuarnGraphicObj& AGraphic) {
  UString style;
  auto* rotate = dynamic_cast<const TQuarnGraphicRotate*>(&AGraphic);
  if (!rotate) return style;
  if (std::isfinite(rotate->Angle())) {
    const long degrees = std::lround(std::fmod(-rotate->Angle() * 180.0 / std::numbers::pi, 360.0));
    if (degrees != 0) style += u";rotation:" + Int(degrees);
  }
  if (const TQuarnGrTextBox* box = rotate->TextBox()) {
    if (box->VertAlign() == atbvaCenter) style += u";v-text-anchor:middle";
    if (box->VertAlign() == atbvaBottom) style += u";v-text-anchor:bottom";
  }
  return style;
}

// The distances a float keeps from the text around it, each as ";name:value": without them a
// drawing read back took VML's defaults (none above and below), and the text came up to it.
UString VmlWrapDistances(const TQuarnGraphicObj& AGraphic) {
  auto pt = [](double AValue) { return TwoDecimals(std::max(0.0, Finite(AValue))) + u"pt"; };
  return u";mso-wrap-distance-left:" + pt(AGraphic.OMargLeft()) + u";mso-wrap-distance-top:" +
         pt(AGraphic.OMargTop()) + u";mso-wrap-distance-right:" + pt(AGraphic.OMargRight()) +
         u";mso-wrap-distance-bottom:" + pt(AGraphic.OMargBottom());
}

// The z-index of a floating drawing: the stacking order the file gave it where it has one (a
// negative one behind the text), else ADefault, behind the text the behind-text index.
int32_t VmlZIndex(const TQuarnGraphicObj& AGraphic, int32_t ADefault) {
  if (AGraphic.Wrap() == agowBehind) return AGraphic.ZIndex() < 0 ? AGraphic.ZIndex() : kBehindTextZIndex;
  return AGraphic.ZIndex() > 0 ? AGraphic.ZIndex() : ADefault;
}

// A number in the fewest digits that read back as the same, with "." whatever the locale.
UString ShortNumber(double AValue) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Finite(AValue));
  return U(std::string_view(buf, size_t(r.ptr - buf)));
}

// A fill one sees through, and a blend: what a fill colour alone does not say.
double SeeThroughAlpha(const TQuarnGraphicRotate& AObj) {
  const double alpha = AObj.FillAlpha();
  return std::isfinite(alpha) && alpha >= 0 && alpha < 1 ? alpha : 1;
}
bool DrawnBlend(const TQuarnGraphicRotate& AObj) {
  const TQuarnGrGradient& g = AObj.Gradient();
  return g.Valid() && (g.Type == aggrLinear || g.Type == aggrRadial);
}

// The attributes of v:fill for what the fill colour alone does not say, spelt as the reader reads
// them back: its opacity and its blend. Nothing for no fill at all.
void SetVmlFill(TKivDOMNode& AFill, const TQuarnGraphicRotate& AObj) {
  if (!AObj.Filled()) return;
  if (const double alpha = SeeThroughAlpha(AObj); alpha < 1)
    AFill.Attributes().Update(u"opacity", ShortNumber(alpha));
  if (!DrawnBlend(AObj)) return;
  const TQuarnGrGradient& g = AObj.Gradient();
  // VML lists a radial blend from its edge in; the model keeps it from the centre out.
  const bool radial = g.Type == aggrRadial;
  std::vector<TQuarnGrGradientStop> stops = g.Stops;
  if (radial) {
    std::reverse(stops.begin(), stops.end());
    for (TQuarnGrGradientStop& stop : stops) stop.Position = 1 - stop.Position;
  }
  UString colors;
  for (const TQuarnGrGradientStop& stop : stops) {
    if (!colors.empty()) colors += u';';
    colors += ShortNumber(stop.Position) + u" " + VmlHex(stop.Color & 0xFFFFFFu);
  }
  AFill.Attributes().Update(u"type", radial ? u"gradientRadial" : u"gradient");
  AFill.Attributes().Update(u"color", VmlHex(stops.front().Color & 0xFFFFFFu));
  AFill.Attributes().Update(u"color2", VmlHex(stops.back().Color & 0xFFFFFFu));
  AFill.Attributes().Update(u"colors", colors);
  if (radial) {
    AFill.Attributes().Update(u"focusposition", ShortNumber(std::clamp(Finite(g.CenterX), 0.0, 1.0)) + u"," +
                                                    ShortNumber(std::clamp(Finite(g.CenterY), 0.0, 1.0)));
  } else {
    // The model's direction is clockwise from left to right; VML's angle turns the other way from
    // a blend running bottom to top.
    const double angle = std::fmod(270 - std::fmod(Finite(g.Angle), 360.0) + 720, 360.0);
    AFill.Attributes().Update(u"angle", ShortNumber(angle));
  }
}

// v:fill under AShape when the fill says more than its colour.
void AddVmlFill(TKivDOMNode& AShape, const TQuarnGraphicRotate& AObj) {
  if (AObj.Filled() && (SeeThroughAlpha(AObj) < 1 || DrawnBlend(AObj)))
    SetVmlFill(*AShape.AddChild(u"v:fill"), AObj);
}

// --- shape types as VML text ------------------------------------------------------------------
// The model keeps a shape type parsed; these give the text the reader parses into the same.

// A value of a formula: a number, a formula or adjust value, or a named quantity; an unknown
// value is an empty word, which reads back as unknown.
UString VmlFormulaValue(const TQuarnShapeTypeVal& AVal) {
  static const char16_t* const names[] = {u"width",          u"height",     u"xcenter",     u"ycenter",
                                          u"xlimo",          u"ylimo",      u"hasStroke",   u"hasFill",
                                          u"pixelLineWidth", u"pixelWidth", u"pixelHeight", u"emuWidth",
                                          u"emuHeight",      u"emuWidth2",  u"emuHeight2"};
  switch (AVal.Type_) {
    case asfvConstant:
      return Int(AVal.Val);
    case asfvFormula:
      return u"@" + Int(AVal.Val);
    case asfvAdjustment:
      return u"#" + Int(AVal.Val);
    default:
      if (AVal.Type_ >= asfvWidth && AVal.Type_ <= asfvEmuHeight2) return names[AVal.Type_ - asfvWidth];
      return UString();
  }
}

// "op v p1 p2", the words an absent value leaves out at the end dropped.
UString VmlFormula(const TQuarnShapeTypeFormula& AFormula) {
  static const char16_t* const ops[] = {
      u"",      u"val", u"sum", u"prod",     u"mid",      u"abs",  u"min",      u"max",     u"if", u"mod",
      u"atan2", u"sin", u"cos", u"cosatan2", u"sinatan2", u"sqrt", u"sumangle", u"ellipse", u"tan"};
  UString eqn = AFormula.Op < std::size(ops) ? ops[AFormula.Op] : u"";
  eqn += u" " + VmlFormulaValue(AFormula.V) + u" " + VmlFormulaValue(AFormula.P1) + u" " +
         VmlFormulaValue(AFormula.P2);
  while (!eqn.empty() && eqn.back() == u' ') eqn.pop_back();
  return eqn;
}

// Values separated by ",", groups by ";".
UString VmlValueList(const TQuarnShapeTypeValList& AList) {
  UString text;
  bool groupStart = true;
  for (int32_t i = 0; i < AList.Count(); ++i) {
    const TQuarnShapeTypeVal& v = AList.GetItems(i);
    if (v.Type_ == asfvSeparator) {
      text += u';';
      groupStart = true;
      continue;
    }
    if (!groupStart) text += u',';
    text += EncodeShapeFmlaVal(v);
    groupStart = false;
  }
  return text;
}

// The path commands with their coordinates, "@n" for a formula's result.
UString VmlPath(const TQuarnGrShapePath& APath) {
  static const char16_t* const commands[] = {u"",   u"m",  u"l",  u"c",  u"x",  u"e",  u"r",
                                             u"t",  u"v",  u"nf", u"ns", u"ae", u"al", u"at",
                                             u"ar", u"wa", u"wr", u"qx", u"qy", u"qb"};
  UString text;
  for (const TQuarnGrShapePathItem* item : APath) {
    if (item->Command() >= std::size(commands) || item->Command() == agspcUnknown) continue;
    text += commands[item->Command()];
    bool first = true;
    auto coordinate = [&](const TQuarnGrShapePathCoordItem& AItem) {
      if (!first) text += u',';
      first = false;
      if (AItem.IsFmla) text += u'@';
      text += Int(AItem.Val);
    };
    for (const TQuarnGrShapePathCoord* c : item->Coords()) {
      coordinate(c->FX);
      coordinate(c->FY);
    }
  }
  return text;
}

// v:shapetype with the type's geometry: coordinate space, path, adjust defaults, formulas, the
// text box and connection points, and its handles.
void AddShapeType(TKivDOMNode& ARoot, TQuarnShapeType& AType, const UString& AId) {
  TKivDOMNode* t = ARoot.AddChild(u"v:shapetype");
  t->AddAttribute(u"id", AId);
  t->AddAttribute(u"coordsize", AType.GetCoordSize());
  if (AType.Adjust().Count() > 0) t->AddAttribute(u"adj", AType.Adjust().AsString());
  if (const UString path = VmlPath(AType.Path()); !path.empty()) t->AddAttribute(u"path", path);
  if (!AType.Filled()) t->AddAttribute(u"filled", u"f");
  if (AType.FormulaCount() > 0) {
    TKivDOMNode* formulas = t->AddChild(u"v:formulas");
    for (int32_t i = 0; i < AType.FormulaCount(); ++i)
      formulas->AddChild(u"v:f")->AddAttribute(u"eqn", VmlFormula(AType.GetFormula(i)));
  }
  if (AType.ConnectLocs().Count() > 0 || AType.TextBoxRect().Count() > 0 || AType.ArrowsOk()) {
    TKivDOMNode* path = t->AddChild(u"v:path");
    if (AType.ArrowsOk()) path->AddAttribute(u"arrowok", u"t");
    if (AType.ConnectLocs().Count() > 0) {
      path->AddAttribute(u"o:connecttype", u"custom");
      path->AddAttribute(u"o:connectlocs", VmlValueList(AType.ConnectLocs()));
    }
    if (AType.TextBoxRect().Count() > 0)
      path->AddAttribute(u"textboxrect", VmlValueList(AType.TextBoxRect()));
  }
  if (AType.Handles().Count() == 0) return;
  TKivDOMNode* handles = t->AddChild(u"v:handles");
  auto known = [](const TQuarnShapeTypeVal& A, const TQuarnShapeTypeVal& B) {
    return A.Type_ != asfvUnknown || B.Type_ != asfvUnknown;
  };
  for (const TQuarnGraphicHandle* h : AType.Handles()) {
    // What the reader sets, and nothing it would leave at its default.
    TKivDOMNode* v = handles->AddChild(u"v:h");
    if (known(h->FPosX, h->FPosY)) v->AddAttribute(u"position", h->StrPosition());
    if (h->FPolar) v->AddAttribute(u"polar", h->StrPolar());
    if (h->FMapX != 0 || h->FMapY != 1000) v->AddAttribute(u"map", h->StrMap());
    if (h->FInvX) v->AddAttribute(u"invx", u"t");
    if (h->FInvY) v->AddAttribute(u"invy", u"t");
    if (h->FSwitchXY) v->AddAttribute(u"switch", u"t");
    if (known(h->FXRangeMin, h->FXRangeMax)) v->AddAttribute(u"xrange", h->StrXRange());
    if (known(h->FYRangeMin, h->FYRangeMax)) v->AddAttribute(u"yrange", h->StrYRange());
    if (known(h->FRadRangeMin, h->FRadRangeMax)) v->AddAttribute(u"radiusrange", h->StrRadRange());
  }
}

// A shape's alternative text as the reader splits it into title and description.
UString ShapeAlt(const TQuarnGraphicShape& AShape) {
  const UString& title = AShape.Title();
  const UString& description = AShape.Description();
  const bool plain =
      description.find(u"Title: ") == UString::npos && description.find(u" - Description: ") == UString::npos;
  if (title.empty() && plain) return description;
  UString alt = u"Title: " + title;
  if (!description.empty()) alt += u" - Description: " + description;
  return alt;
}

// v:stroke with what the drawing's outline adds to its colour and weight: dashes, compound
// lines and a shape's arrow heads; nothing when it adds nothing.
void AddStroke(TKivDOMNode& AShape, const TQuarnGraphicLine& ALine) {
  UString dash, compound;
  // By TQuarnGrLineDashStyle: solid, round dot, square dot, dash, dash-dot, long dash,
  // long dash-dot, long dash-dot-dot. Round dots are written as dots: the reader takes dots with
  // round ends for dash-dot.
  static const char16_t* const dashes[] = {nullptr,    u"1 1",      u"1 1",         u"dash",
                                           u"dashDot", u"longDash", u"longDashDot", u"longDashDotDot"};
  if (ALine.LineDashStyle() < std::size(dashes) && dashes[ALine.LineDashStyle()])
    dash = dashes[ALine.LineDashStyle()];
  // By TQuarnGrCompoundLineStyle: single, double, thick-thin, thin-thick, triple.
  static const char16_t* const compounds[] = {nullptr, u"thinThin", u"thickThin", u"thinThick",
                                              u"thickBetweenThin"};
  if (ALine.LineStyle() < std::size(compounds) && compounds[ALine.LineStyle()])
    compound = compounds[ALine.LineStyle()];
  const auto* shape = dynamic_cast<const TQuarnGraphicShape*>(&ALine);
  const TQuarnGraphicArrow* start = shape ? shape->StartArrow() : nullptr;
  const TQuarnGraphicArrow* end = shape ? shape->EndArrow() : nullptr;
  if (dash.empty() && compound.empty() && !start && !end) return;
  TKivDOMNode* s = AShape.AddChild(u"v:stroke");
  if (!dash.empty()) s->AddAttribute(u"dashstyle", dash);
  if (!compound.empty()) s->AddAttribute(u"linestyle", compound);
  static const char16_t* const heads[] = {u"none", u"block", u"classic", u"diamond", u"oval", u"open"};
  static const char16_t* const lengths[] = {u"short", u"medium", u"long"};
  static const char16_t* const widths[] = {u"narrow", u"medium", u"wide"};
  auto arrow = [&](const TQuarnGraphicArrow* AArrow, const UString& AName) {
    if (!AArrow) return;
    s->AddAttribute(AName, AArrow->Head() < std::size(heads) ? heads[AArrow->Head()] : u"none");
    s->AddAttribute(AName + u"length",
                    AArrow->Length() < std::size(lengths) ? lengths[AArrow->Length()] : u"short");
    s->AddAttribute(AName + u"width",
                    AArrow->Width() < std::size(widths) ? widths[AArrow->Width()] : u"narrow");
  };
  arrow(start, u"startarrow");
  arrow(end, u"endarrow");
}

// Whether a shape has an outline of its own rather than the plain box of a text box.
bool OwnGeometry(const TQuarnGraphicShape& AShape) {
  const TQuarnShapeType* type = AShape.ShapeType();
  return type && type->Id() != QuarnTextBoxShapeId && type->Id() != u"_x0000_t202";
}

// The alternative text a graphic came with: its title, else a shape's own description or title;
// never the picture's file name, which is no text a reader of the document was given.
UString AltText(const TQuarnGraphicObj& AObj) {
  if (!AObj.Title().empty()) return AObj.Title();
  if (auto* shape = dynamic_cast<const TQuarnGraphicShape*>(&AObj))
    return !shape->Description().empty() ? shape->Description() : shape->Title();
  return UString();
}

// The picture part shared by inline and anchored drawings.
void FillPicture(TCT_DrwPicture& APic, TQuarnGraphicRotate& AObj, int32_t AId, TQuarnPicture* APicture,
                 const UString& AName, double AStroke) {
  TCT_NonVisualDrawingProps* cNvPr = APic.Create_NvPicPr()->Create_CNvPr();
  cNvPr->SetId(AId);
  cNvPr->SetName(AName);
  APic.Create_NvPicPr()->Create_CNvPicPr();
  TCT_BlipFillProperties* fill = APic.Create_BlipFill();
  // The relationship id is made while the part is written, on that part.
  fill->Create_Blip()->SetRelObj(APicture);
  auto* pictObj = dynamic_cast<TQuarnGraphicPicture*>(&AObj);
  if (pictObj && pictObj->HasCrop()) {
    TCT_RelativeRect* crop = fill->Create_SrcRect();
    crop->SetL(CropValue(pictObj->CropLeft()));
    crop->SetT(CropValue(pictObj->CropTop()));
    crop->SetR(CropValue(pictObj->CropRight()));
    crop->SetB(CropValue(pictObj->CropBottom()));
  }
  fill->A_EG_FillModeProperties()->Create_Stretch()->Create_A_FillRect();
  TCT_ShapeProperties* spPr = APic.Create_SpPr();
  TCT_Transform2D* xfrm = spPr->Create_Xfrm();
  xfrm->Create_A_Off()->SetX(0);
  xfrm->A_Off()->SetY(0);
  const int32_t rot = DrawingRotation(AObj.Angle());
  if (rot != 0) xfrm->SetRot(rot);
  xfrm->Create_A_Ext()->SetCx(PositiveEmu(AObj.Width()));
  xfrm->A_Ext()->SetCy(PositiveEmu(AObj.Height()));
  if (pictObj && pictObj->FlipX()) xfrm->SetFlipH(true);
  if (pictObj && pictObj->FlipY()) xfrm->SetFlipV(true);
  spPr->Geometry()->Create_PrstGeom()->SetPrst(4);  // rect
  spPr->Geometry()->PrstGeom()->Create_A_AvLst();
  if (AStroke > 0) {
    TCT_LineProperties* ln = spPr->Create_Ln();
    ln->SetW(PositiveEmu(AStroke));
    ln->A_EG_LineFillProperties()->Create_SolidFill()->A_EG_ColorChoice()->Create_SrgbClr()->SetVal(
        AObj.StrokeColor() & 0xFFFFFFu);
  }
}

// The watermark shape, element by element; its text is set into the parsed tree afterwards,
// so no character of it can change the markup.
constexpr char16_t kWatermarkTemplate[] =
    u"<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
    u"path=\"m@7,l@8,m@5,21600l@6,21600e\"> <v:formulas>   <v:f eqn=\"sum #0 0 10800\"/>   "
    u"<v:f eqn=\"prod #0 2 1\"/>   <v:f eqn=\"sum 21600 0 @1\"/>   <v:f eqn=\"sum 0 0 @2\"/>   "
    u"<v:f eqn=\"sum 21600 0 @3\"/>   <v:f eqn=\"if @0 @3 0\"/>   <v:f eqn=\"if @0 21600 @1\"/>   "
    u"<v:f eqn=\"if @0 0 @2\"/>   <v:f eqn=\"if @0 @4 21600\"/>   <v:f eqn=\"mid @5 @6\"/>   "
    u"<v:f eqn=\"mid @8 @5\"/>   <v:f eqn=\"mid @7 @8\"/>   <v:f eqn=\"mid @6 @7\"/>   "
    u"<v:f eqn=\"sum @6 0 @5\"/> </v:formulas> <v:path textpathok=\"t\" o:connecttype=\"custom\" "
    u"o:connectlocs=\"@9,0;@10,10800;@11,21600;@12,10800\" o:connectangles=\"270,180,90,0\"/> "
    u"<v:textpath on=\"t\" fitshape=\"t\"/> <v:handles>   <v:h position=\"#0,bottomRight\" "
    u"xrange=\"6629,14971\"/> </v:handles> <o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/> "
    u"</v:shapetype> <v:shape id=\"PowerPlusWaterMarkObject86504829\" o:spid=\"_x0000_s2050\" "
    u"type=\"#_x0000_t136\" style=\"position:absolute;margin-left:0;margin-top:0;width:491.9pt;"
    u"height:147.55pt;rotation:315;z-index:-251654144;mso-position-horizontal:center;"
    u"mso-position-horizontal-relative:margin;mso-position-vertical:center;"
    u"mso-position-vertical-relative:margin\" o:allowincell=\"f\" fillcolor=\"silver\" stroked=\"f\"> "
    u"<v:fill opacity=\".5\"/> <v:textpath style=\"font-family:&quot;Calibri&quot;;font-size:1pt\" "
    u"string=\"\"/> <w10:wrap anchorx=\"margin\" anchory=\"margin\"/> </v:shape>";

}  // namespace

bool TQuarnWriteDOCX::WritesGraphic(TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return false;
  auto hasBytes = [](TQuarnPicture* APicture) { return APicture && APicture->OrigData().Size() > 0; };
  switch (AGraphic->Type_()) {
    case agtPicture:
    case agtBarcode:
      if (hasBytes(static_cast<TQuarnGraphicPicture*>(AGraphic)->Picture())) return true;
      Warn(u"A picture without data was not written");
      return false;
    case agtShape: {
      auto* shape = static_cast<TQuarnGraphicShape*>(AGraphic);
      if (shape->IsWatermark() || shape->TextBox() || hasBytes(shape->Picture()) || shape->ShapeType())
        return true;
      Warn(u"A shape without geometry was not written");
      return false;
    }
    case agtRectangle:
    case agtHorizLine:
    case agtLine:
    case agtEllipse:
    case agtRoundRect:
      return true;
    default:
      Warn(u"A graphic of an unknown kind was not written");
      return false;
  }
}

void TQuarnWriteDOCX::DoGraphic(TQuarnGraphicObj* AGraphic, TCT_R& AR, bool AInline) {
  if (!AGraphic) return;
  switch (AGraphic->Type_()) {
    case agtPicture:
    case agtBarcode: {
      auto* pict = static_cast<TQuarnGraphicPicture*>(AGraphic);
      if (!pict->Picture() || pict->Picture()->OrigData().Size() == 0) {
        // A picture part without bytes is no image any consumer can show.
        Warn(u"A picture without data was not written");
        return;
      }
      if (AInline || AGraphic->Wrap() == agowInLine)
        DoPictInline(pict, pict->Picture(), AR);
      else
        DoPict(pict, pict->Picture(), AR);
      return;
    }
    case agtShape: {
      auto* shape = static_cast<TQuarnGraphicShape*>(AGraphic);
      if (shape->IsWatermark()) {
        DoInjectShape(shape, AR);
      } else if (shape->TextBox() && !OwnGeometry(*shape)) {
        DoShape(shape, AInline, AR);
      } else if (shape->TextBox()) {
        // A callout, a cloud, an arrow holding text: the text box goes into the shape, which
        // keeps its outline.
        DoVmlDrawing(shape, AInline, AR);
      } else if (shape->Picture() && shape->Picture()->OrigData().Size() > 0) {
        // A shape showing a picture (a VML picture frame) keeps its picture, size and anchor
        // as a DrawingML picture; its own geometry is not written.
        if (AInline || AGraphic->Wrap() == agowInLine)
          DoPictInline(shape, shape->Picture(), AR);
        else
          DoPict(shape, shape->Picture(), AR);
      } else if (shape->ShapeType()) {
        DoVmlDrawing(shape, AInline, AR);
      } else {
        Warn(u"A shape without geometry was not written");
      }
      return;
    }
    case agtRectangle:
      if (static_cast<TQuarnGraphicRectangle*>(AGraphic)->TextBox())
        DoShape(static_cast<TQuarnGraphicRotate*>(AGraphic), AInline, AR);
      else
        DoVmlDrawing(AGraphic, AInline, AR);
      return;
    case agtHorizLine:
      DoHorizLine(static_cast<TQuarnGraphicHorizLine*>(AGraphic), AR);
      return;
    case agtLine:
    case agtEllipse:
    case agtRoundRect:
      DoVmlDrawing(AGraphic, AInline, AR);
      return;
    default:
      Warn(u"A graphic of an unknown kind was not written");
      return;
  }
}

void TQuarnWriteDOCX::DoVmlDrawing(TQuarnGraphicObj* AGraphic, bool AInline, TCT_R& AR) {
  // A kept VML tree, the way the reader reads these drawings back: v:line from and to, v:oval
  // and v:roundrect with their box in the style and their text box, a shape of a free geometry
  // as its shape type followed by the shape. Dropping the user's drawing on save would lose it.
  TCT_Picture* pict = AR.EG_RunInnerContent().Create_Pict();
  pict->SetGrType(AGraphic->Type_());
  pict->FRectId = FShapeId;
  pict->FSpId = FShapeId;
  const TQuarnGraphicType type = AGraphic->Type_();
  TKivDOMNode* root = pict->CreateDOM()->Root();
  UString typeRef;
  if (type == agtShape) {
    TQuarnShapeType* shapeType = static_cast<TQuarnGraphicShape*>(AGraphic)->ShapeType();
    // A type without a name cannot be referred to; it is named after the shape instead.
    const UString typeId = shapeType->Id().empty() ? u"_x0000_t" + Int(FShapeId) : shapeType->Id();
    // The type is declared in every picture that uses it: the reader takes what a shape type
    // allows (arrow heads) from the declaration beside the shape, and a part of its own (a header)
    // needs the declaration too.
    AddShapeType(*root, *shapeType, typeId);
    typeRef = u"#" + typeId;
  }
  TKivDOMNode* e = root->AddChild(type == agtLine        ? u"v:line"
                                  : type == agtEllipse   ? u"v:oval"
                                  : type == agtRoundRect ? u"v:roundrect"
                                  : type == agtRectangle ? u"v:rect"
                                                         : u"v:shape");
  e->AddAttribute(u"id", u"_x0000_s" + Int(FShapeId++));
  if (!typeRef.empty()) e->AddAttribute(u"type", typeRef);
  auto pt = [](double AValue) { return TwoDecimals(Finite(AValue)) + u"pt"; };
  UString style = u"position:absolute";
  if (type != agtLine) {
    style += u";margin-left:" + pt(AInline ? 0 : AGraphic->PosLeft()) + u";margin-top:" +
             pt(AInline ? 0 : AGraphic->PosTop());
    style += u";width:" + pt(std::max(0.0, Finite(AGraphic->Width()))) + u";height:" +
             pt(std::max(0.0, Finite(AGraphic->Height())));
  }
  const bool inLine = AInline || AGraphic->Wrap() == agowInLine;
  auto* rotate = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
  // An ellipse, rounded rectangle or shape may hold a text box (the preset shapes carry one): it
  // is written inside the drawing, with its inset and its vertical alignment in the style.
  TQuarnGrTextBox* textBox = rotate ? rotate->TextBox() : nullptr;
  style += VmlTurnAndTextAnchor(*AGraphic);
  // Floats keep the stacking order their file gave them; others stack in the order written.
  style += u";z-index:" +
           Int(inLine && AGraphic->Wrap() != agowBehind ? FShapeId : VmlZIndex(*AGraphic, FShapeId));
  if (inLine) {
    style +=
        u";mso-position-horizontal:absolute;mso-position-horizontal-relative:char"
        u";mso-position-vertical:absolute;mso-position-vertical-relative:line";
  } else {
    style += UString(u";mso-position-horizontal-relative:") + HorizRelative(AGraphic->HorizPosRel());
    style += UString(u";mso-position-vertical-relative:") + VertRelative(AGraphic->VertPosRel());
    style += VmlPlacement(*AGraphic);
    style += VmlWrapDistances(*AGraphic);
  }
  e->AddAttribute(u"style", style);
  if (type == agtLine) {
    // The model keeps the start and the run of the line, a negative height upwards.
    auto* line = static_cast<TQuarnGraphicLine*>(AGraphic);
    const double x1 = inLine ? 0 : Finite(line->PosLeft()), y1 = inLine ? 0 : Finite(line->PosTop());
    e->AddAttribute(u"from", pt(x1) + u"," + pt(y1));
    e->AddAttribute(u"to", pt(x1 + Finite(line->RawWidth())) + u"," + pt(y1 - Finite(line->RawHeight())));
  } else if (type == agtRoundRect) {
    e->AddAttribute(u"arcsize", static_cast<TQuarnGraphicRoundRect*>(AGraphic)->StrArcSize());
  } else if (type == agtShape) {
    // The shape's own adjust values, where they differ from its type's defaults.
    auto* shape = static_cast<TQuarnGraphicShape*>(AGraphic);
    if (const TQuarnIntegerList* adjust = shape->Adjust();
        adjust && adjust->Count() > 0 && adjust->AsString() != shape->ShapeType()->Adjust().AsString())
      e->AddAttribute(u"adj", adjust->AsString());
  }
  auto* stroke = static_cast<TQuarnGraphicLine*>(AGraphic);
  e->AddAttribute(u"stroked", stroke->Stroked() ? u"t" : u"f");
  if (stroke->Stroked()) {
    e->AddAttribute(u"strokecolor", VmlHex(stroke->StrokeColor() & 0xFFFFFFu));
    e->AddAttribute(u"strokeweight", pt(std::max(0.0, Finite(stroke->StrokeWeight()))));
  }
  if (rotate) {
    if (rotate->Filled())
      e->AddAttribute(u"fillcolor", VmlHex(rotate->FillColor() & 0xFFFFFFu));
    else
      e->AddAttribute(u"filled", u"f");
    AddVmlFill(*e, *rotate);
  }
  if (!AGraphic->TQuarnGraphicObj::Title().empty())
    e->AddAttribute(u"title", AGraphic->TQuarnGraphicObj::Title());
  if (!AGraphic->URL().empty()) e->AddAttribute(u"href", AGraphic->URL());
  if (type == agtShape)
    if (const UString alt = ShapeAlt(*static_cast<TQuarnGraphicShape*>(AGraphic)); !alt.empty())
      e->AddAttribute(u"alt", alt);
  AddStroke(*e, *stroke);
  if (!inLine && (AGraphic->Wrap() == agow_ParaLeft || AGraphic->Wrap() == agow_ParaRight))
    e->AddChild(u"w10:wrap")->AddAttribute(u"type", u"square");
  if (textBox) {
    TCT_TextBox* box = pict->Create_TextBox();
    box->Finset = textBox->MargsAsString();
    if (TQuarnLogDocument* owner = textBox->Owner()) DoParas(owner->Paras(), box->BlockContents());
  }
}

UString TQuarnWriteDOCX::DrawingName(const TQuarnGraphicObj& AGraphic, int32_t AId) {
  // The author's name while no other drawing of the package has it (a copied picture keeps its
  // original's name in the model); otherwise the first free "Picture n" from the drawing's id.
  if (!AGraphic.Name().empty() && FDrawingNames.insert(AGraphic.Name()).second) return AGraphic.Name();
  for (int64_t n = AId;; ++n)
    if (UString name = u"Picture " + Int(n); FDrawingNames.insert(name).second) return name;
}

void TQuarnWriteDOCX::DoPict(TQuarnGraphicRotate* AGraphic, TQuarnPicture* APicture, TCT_R& AR) {
  TCT_Anchor* anchor = AR.EG_RunInnerContent().Create_WordDrawing()->Create_Anchor();
  anchor->Create_SimplePos();
  const int32_t id = ++FDrawingId;
  anchor->GraphicFrame()->FDocPr_Id = id;
  const UString name = DrawingName(*AGraphic, id);
  anchor->GraphicFrame()->FDocPr_Name = name;
  anchor->GraphicFrame()->FDocPr_Descr = AltText(*AGraphic);
  anchor->SetDistL(PositiveEmu(AGraphic->OMargLeft()));
  anchor->SetDistT(PositiveEmu(AGraphic->OMargTop()));
  anchor->SetDistR(PositiveEmu(AGraphic->OMargRight()));
  anchor->SetDistB(PositiveEmu(AGraphic->OMargBottom()));
  anchor->SetLocked(AGraphic->LockAnchor());
  anchor->Create_Extent()->SetCx(PositiveEmu(AGraphic->Width()));
  anchor->Extent()->SetCy(PositiveEmu(AGraphic->Height()));
  // The room around the object: its rotated box, and the effects' room a file gave beyond it.
  TCT_EffectExtent* effect = anchor->Create_EffectExtent();
  effect->SetL(PositiveEmu(Finite(AGraphic->ReachLeft())));
  effect->SetR(PositiveEmu(Finite(AGraphic->ReachRight())));
  effect->SetT(PositiveEmu(Finite(AGraphic->ReachTop())));
  effect->SetB(PositiveEmu(Finite(AGraphic->ReachBottom())));
  // The place the object holds, from the frames it names.
  const auto writeHeldPosition = [&] {
    TCT_PosH* h = anchor->Create_PositionH();
    h->SetRelativeFrom(std::min<uint16_t>(AGraphic->HorizPosRel(), strfhOutsideMargin));
    if (const uint16_t align = HorizAlign(AGraphic->HorizPos()))
      h->SetAlign(align);
    else
      h->SetPosOffset(Emu(AGraphic->PosLeft()));
    TCT_PosV* v = anchor->Create_PositionV();
    v->SetRelativeFrom(std::min<uint16_t>(AGraphic->VertPosRel(), strfvOutsideMargin));
    if (const uint16_t align = VertAlign(AGraphic->VertPos()))
      v->SetAlign(align);
    else
      v->SetPosOffset(Emu(AGraphic->PosTop()));
  };
  switch (AGraphic->Wrap()) {
    case agow_ParaLeft:
    case agow_ParaRight: {
      anchor->EG_WrapType()->Create_WrapSquare()->SetWrapText(WrapTextValue(AGraphic->WrapText()));
      if (AGraphic->WrapText() != agowtAuto) {
        // The file named the text's side, so the object stands where its position puts it, and
        // that position is written as it is held: the side alone would not bring it back.
        writeHeldPosition();
        break;
      }
      TCT_PosH* h = anchor->Create_PositionH();
      h->SetRelativeFrom(strfhColumn);
      // The right side is said by alignment: an offset from the column's width put a picture wider
      // than the column left of it, and it read back on the left.
      if (AGraphic->Wrap() == agow_ParaRight)
        h->SetAlign(stahRight);
      else
        h->SetPosOffset(1000);
      TCT_PosV* v = anchor->Create_PositionV();
      v->SetRelativeFrom(strfvParagraph);
      v->SetPosOffset(1000);
      break;
    }
    case agowBehind:
    case agowInFront:
      anchor->EG_WrapType()->Create_WrapNone();
      anchor->SetBehindDoc(AGraphic->Wrap() == agowBehind);
      writeHeldPosition();
      break;
    default:
      break;
  }
  // The stacking order among floats; objects read from older shape markup may hold a negative
  // one, which this attribute cannot say, and they keep their place behind or in front anyway.
  anchor->SetRelativeHeight(std::max<int32_t>(0, AGraphic->ZIndex()));
  // The picture's own name is the drawing's: the store's invented file name changes with the
  // order pictures are read in, so a second save would name them differently.
  FillPicture(*anchor->Create_Pict(), *AGraphic, id, APicture, name, 0);
}

void TQuarnWriteDOCX::DoPictInline(TQuarnGraphicRotate* AGraphic, TQuarnPicture* APicture, TCT_R& AR) {
  TCT_Inline* inl = AR.EG_RunInnerContent().Create_WordDrawing()->Create_Inline();
  const int32_t id = ++FDrawingId;
  inl->GraphicFrame()->FDocPr_Id = id;
  const UString drawingName = DrawingName(*AGraphic, id);
  inl->GraphicFrame()->FDocPr_Name = drawingName;
  inl->GraphicFrame()->FDocPr_Descr = AltText(*AGraphic);
  inl->SetDistL(PositiveEmu(AGraphic->OMargLeft()));
  inl->SetDistT(PositiveEmu(AGraphic->OMargTop()));
  inl->SetDistR(PositiveEmu(AGraphic->OMargRight()));
  inl->SetDistB(PositiveEmu(AGraphic->OMargBottom()));
  inl->Create_Extent()->SetCx(PositiveEmu(AGraphic->Width()));
  inl->Extent()->SetCy(PositiveEmu(AGraphic->Height()));
  // A shape showing a picture (a VML picture frame) is shown without an outline: the outline a
  // picture object gets from its line would frame it once read back.
  const double w =
      AGraphic->Type_() != agtShape && AGraphic->Stroked() && Finite(AGraphic->StrokeWeight()) > 0
          ? AGraphic->StrokeWeight()
          : 0;
  // The rotated box widened by the line, or the room a file gave the effects where that is more
  // (a file's room already holds the line it drew, so a second save writes the same room).
  const double rx = Finite(AGraphic->GetRotXOffs()) + w, ry = Finite(AGraphic->GetRotYOffs()) + w;
  TCT_EffectExtent* effect = inl->Create_EffectExtent();
  effect->SetL(PositiveEmu(std::max(rx, Finite(AGraphic->ReachLeft()))));
  effect->SetR(PositiveEmu(std::max(rx, Finite(AGraphic->ReachRight()))));
  effect->SetT(PositiveEmu(std::max(ry, Finite(AGraphic->ReachTop()))));
  effect->SetB(PositiveEmu(std::max(ry, Finite(AGraphic->ReachBottom()))));
  // A barcode's picture name carries what rebuilds it; any other picture is named as its drawing.
  const UString name = AGraphic->Type_() == agtBarcode
                           ? BarcodeName(*static_cast<TQuarnGraphicBarcode*>(AGraphic))
                           : drawingName;
  FillPicture(*inl->Create_Pict(), *AGraphic, id, APicture, name, w);
}

void TQuarnWriteDOCX::DoShape(TQuarnGraphicRotate* AShape, bool AInline, TCT_R& AR) {
  TCT_Picture* pict = AR.EG_RunInnerContent().Create_Pict();
  // The generated VML of a picture with a text box is a v:shape of the text-box shape type.
  pict->SetGrType(agtRectangle);
  pict->FShapeTypeId = u"_x0000_t202";
  if (!FShapeTypeWritten) {
    pict->FShapeWriteType = true;
    FShapeTypeWritten = true;
  }
  pict->FRectId = FShapeId;
  pict->FSpId = FShapeId++;
  if (AInline) {
    // The reader takes a shape for part of the line only when both positions are absolute
    // relative to the character and the line; the generated style names the frames, so the
    // absolute positions travel with them.
    pict->FShapeMsoPositionHorizontalRelative = u"char;mso-position-horizontal:absolute";
    pict->FShapeMsoPositionVerticalRelative = u"line;mso-position-vertical:absolute";
  } else {
    pict->FShapeLeft = Finite(AShape->PosLeft());
    pict->FShapeTop = Finite(AShape->PosTop());
    pict->FShapeMsoPositionHorizontalRelative = HorizRelative(AShape->HorizPosRel());
    pict->FShapeMsoPositionVerticalRelative = VertRelative(AShape->VertPosRel());
    if ((AShape->Wrap() == agow_ParaLeft || AShape->Wrap() == agow_ParaRight) &&
        AShape->WrapText() != agowtAuto) {
      // The file named the text's side, so the box stands where its position puts it, and that
      // position is written as it is held (frames, offsets, alignments, shares of the page): its
      // place in the column alone lost a box placed on the page. The reader finds its side from
      // that place again.
      pict->FShapew10Wrap = stw10wSquare;
      pict->FShapeStyleExtra = VmlPlacement(*AShape, true);
    } else if (AShape->Wrap() == agow_ParaLeft || AShape->Wrap() == agow_ParaRight) {
      // A box the text wraps beside is written where the layout puts it: its alignment when the
      // layout keeps it, else its left edge in the column; its top below the paragraph's. The
      // reader finds its side from that place again.
      pict->FShapew10Wrap = stw10wSquare;
      TQuarnFloatFrame frame;
      if (const TQuarnSEP* sep = FDoc.SEP())
        frame = {sep->GetClientWidth(), sep->GetTextMargLeft(), sep->GetTextMargRight(), sep->GetPageWidth()};
      const double left = QuarnSideFloatLeft(*AShape, frame);
      static const char16_t* const aligns[] = {u"absolute", u"left",   u"center",
                                               u"right",    u"inside", u"outside"};
      if (AShape->HorizPosType() == agoptAlignment && AShape->HorizPos() != agohpAbsolute &&
          AShape->HorizPos() < std::size(aligns) && left == QuarnFloatLeftInColumn(*AShape, frame)) {
        pict->FShapeMsoPositionHorizontalRelative +=
            UString(u";mso-position-horizontal:") + aligns[AShape->HorizPos()];
      } else {
        pict->FShapeLeft = Finite(left);
        pict->FShapeMsoPositionHorizontalRelative = u"text;mso-position-horizontal:absolute";
      }
      pict->FShapeTop = Finite(QuarnSideFloatTop(*AShape));
      pict->FShapeMsoPositionVerticalRelative = u"text;mso-position-vertical:absolute";
      pict->FShapeStyleExtra = VmlSizeShares(*AShape);
    } else {
      // A box in front of or behind the text keeps its alignments and shares in its frames.
      pict->FShapeStyleExtra = VmlPlacement(*AShape);
      if (AShape->Wrap() == agowBehind) pict->FShapeZIndex = VmlZIndex(*AShape, 0);
    }
    pict->FShapeStyleExtra += VmlWrapDistances(*AShape);
  }
  // A floating box in front of the text keeps its place in the stack of the drawings the file
  // ordered (as it was read), not its place in the text: boxes over one another stay in order.
  if (!AInline && pict->FShapeZIndex == 0 && AShape->ZIndex() > 0) pict->FShapeZIndex = AShape->ZIndex();
  pict->FShapeStyleExtra += VmlTurnAndTextAnchor(*AShape);
  pict->FShapeWidth = std::max(0.0, Finite(AShape->Width()));
  pict->FShapeHeight = std::max(0.0, Finite(AShape->Height()));
  pict->FShapeStroked = AShape->Stroked();
  pict->FShapeStrokeColor = AShape->StrokeColor();
  pict->FShapeStrokeWeight = std::max(0.0, Finite(AShape->StrokeWeight()));
  pict->FShapeFillColor = AShape->Filled() ? AShape->FillColor() & 0xFFFFFFu : 0xFF000000u;
  pict->FShapeFilled = AShape->Filled();
  pict->FShapeFitToText = AShape->TextBox()->FitToText();
  // A box filled with a blend or a fill one sees through says so in a v:fill of its own.
  AddVmlFill(*pict->CreateShapeChildren()->Root(), *AShape);
  TCT_TextBox* box = pict->Create_TextBox();
  // The box's margins: without them VML's default inset moved the text of a box read with its
  // own (often none) by a tenth and a twentieth of an inch.
  box->Finset = AShape->TextBox()->MargsAsString();
  if (TQuarnLogDocument* owner = AShape->TextBox()->Owner()) DoParas(owner->Paras(), box->BlockContents());
}

void TQuarnWriteDOCX::DoHorizLine(TQuarnGraphicHorizLine* ALine, TCT_R& AR) {
  // The rule is written as a kept VML tree rather than the w:pict's generated rule, so its
  // alignment (which the generated rule always writes centred) reaches the output.
  TCT_Picture* pict = AR.EG_RunInnerContent().Create_Pict();
  pict->SetGrType(agtHorizLine);
  pict->FRectId = FShapeId;
  pict->FSpId = FShapeId;
  TKivDOMNode* rect = pict->CreateDOM()->Root()->AddChild(u"v:rect");
  rect->AddAttribute(u"id", u"_x0000_s" + Int(FShapeId++));
  UString style = u"width:0;height:" + TwoDecimals(std::max(0.0, Finite(ALine->Height()))) + u"pt";
  if (ALine->Wrap() == agowBehind) style += u";z-index:" + Int(kBehindTextZIndex);
  rect->AddAttribute(u"style", style);
  static const char16_t* const aligns[] = {u"left", u"center", u"right"};
  rect->AddAttribute(u"o:hralign", ALine->Align() < 3 ? aligns[ALine->Align()] : u"center");
  rect->AddAttribute(u"o:hrstd", u"t");
  rect->AddAttribute(u"o:hrnoshade", u"t");
  rect->AddAttribute(u"o:hr", u"t");
  // White rules are written black, as designed.
  const uint32_t fill = ALine->FillColor() & 0xFFFFFFu;
  rect->AddAttribute(u"fillcolor", VmlHex(fill == 0xFFFFFFu ? 0 : fill));
  rect->AddAttribute(u"stroked", ALine->Stroked() ? u"t" : u"f");
  if (ALine->Stroked()) {
    rect->AddAttribute(u"strokecolor", VmlHex(ALine->StrokeColor() & 0xFFFFFFu));
    if (Finite(ALine->StrokeWeight()) > 0)
      rect->AddAttribute(u"strokeweight", TwoDecimals(ALine->StrokeWeight()) + u"pt");
  }
}

void TQuarnWriteDOCX::DoInjectShape(TQuarnGraphicShape* AShape, TCT_R& AR) {
  TCT_Picture* pict = AR.EG_RunInnerContent().Create_Pict();
  TKivSimpleDOM* dom = pict->CreateDOM();
  dom->LoadFromString(kWatermarkTemplate);
  // The text is a value of the tree: the writer escapes it like any attribute.
  if (TKivDOMNode* path = dom->Root()->Find(u"v:shape/v:textpath", false))
    path->Attributes().Update(u"string", AShape->TextPath());
  // A watermark read from a file (it has the shape type it was drawn with, and a box) keeps its
  // box, turn, place, stacking, colour, opacity and face; one the editor made from its text alone
  // is the template's.
  TKivDOMNode* shape = dom->Root()->Find(u"v:shape", false);
  if (!shape || !AShape->ShapeType() || !(Finite(AShape->Width()) > 0 && Finite(AShape->Height()) > 0))
    return;
  auto pt = [](double AValue) { return TwoDecimals(Finite(AValue)) + u"pt"; };
  UString style = u"position:absolute;margin-left:" + pt(AShape->PosLeft()) + u";margin-top:" +
                  pt(AShape->PosTop()) + u";width:" + pt(AShape->Width()) + u";height:" +
                  pt(AShape->Height());
  style += VmlTurnAndTextAnchor(*AShape);
  style += u";z-index:" + Int(VmlZIndex(*AShape, FShapeId));
  style += UString(u";mso-position-horizontal-relative:") + HorizRelative(AShape->HorizPosRel());
  style += UString(u";mso-position-vertical-relative:") + VertRelative(AShape->VertPosRel());
  style += VmlPlacement(*AShape);
  shape->Attributes().Update(u"style", style);
  if (AShape->Filled()) {
    shape->Attributes().Update(u"fillcolor", VmlHex(AShape->FillColor() & 0xFFFFFFu));
    if (TKivDOMNode* fill = shape->Find(u"v:fill", false)) {
      fill->Attributes().Update(u"opacity", ShortNumber(SeeThroughAlpha(*AShape)));
      SetVmlFill(*fill, *AShape);
    }
  } else {
    shape->Attributes().Update(u"filled", u"f");
  }
  if (TKivDOMNode* path = shape->Find(u"v:textpath", false); path && !AShape->TextPathFont().empty()) {
    // The face as a quoted family name: a quote inside it would end the name early.
    UString face = AShape->TextPathFont();
    std::erase(face, u'"');
    UString font = u"font-family:\"" + face + u"\";font-size:1pt";
    if (AShape->TextPathBold()) font += u";font-weight:bold";
    if (AShape->TextPathItalic()) font += u";font-style:italic";
    path->Attributes().Update(u"style", font);
  }
}

}  // namespace quarn
