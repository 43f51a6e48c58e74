#include "formats/odt/odt_reader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"
#include "base/string_list.h"
#include "editor/log_editor.h"
#include "formats/odt/odt_geometry.h"
#include "formats/odt/odt_reader_helpers.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "package/zip_archive_intf.h"
#include "xml/xml_utils.h"

namespace quarn {

using namespace odt;

bool odt::ParseOdfBorder(UStringView AText, double& AWidth, TST_Border& AStyle, uint32_t& AColor) {
  AWidth = 0.75;
  AStyle = stbNil;
  AColor = 0;
  UString t = Trim(AText);
  size_t at = 0;
  while (at < t.size()) {
    size_t end = t.find(u' ', at);
    if (end == UString::npos) end = t.size();
    UString w = t.substr(at, end - at);
    at = end + 1;
    if (w.empty()) continue;
    double v = 0;
    if (w == u"none" || w == u"hidden") return false;
    if (w == u"solid" || w == u"groove" || w == u"ridge" || w == u"inset" || w == u"outset")
      AStyle = stbSingle;
    else if (w == u"double" || w == u"double-thin")
      AStyle = stbDouble;
    else if (w == u"dotted")
      AStyle = stbDotted;
    else if (w == u"dashed")
      AStyle = stbDashed;
    // The producers' own broken lines beside the CSS ones: short gaps, and dashes with dots.
    else if (w == u"fine-dashed")
      AStyle = stbDashSmallGap;
    else if (w == u"dash-dot")
      AStyle = stbDotDash;
    else if (w == u"dash-dot-dot")
      AStyle = stbDotDotDash;
    else if (w == u"thin")
      AWidth = 0.5;
    else if (w == u"medium")
      AWidth = 1.5;
    else if (w == u"thick")
      AWidth = 3;
    else if (w[0] == u'#' && w.size() == 7 && XmlStrHexToIntDef(w, -1) >= 0)
      AColor = static_cast<uint32_t>(XmlStrHexToIntDef(w, 0));
    else if (QuarnOdfSizeToPoints(w, v) && v >= 0 && v < 100)
      AWidth = v;
  }
  // The format gives a double line's whole width, lines and gap together; the model keeps one
  // line's, which its gap and other line repeat.
  if (AStyle == stbDouble) AWidth /= 3;
  return AStyle != stbNil && AWidth > 0;
}

// --- frames ---------------------------------------------------------------------------------------

TQuarnPicture* TQuarnODT::LoadPicture(const UString& AHref) {
  UString name = AHref;
  if (name.rfind(u"./", 0) == 0) name.erase(0, 2);
  TQuarnPictures* pics = FEditor ? FEditor->Pictures() : nullptr;
  // Pictures of the package only: an address outside it is never fetched.
  if (!FZIP || !pics || name.empty() || name.find(u':') != UString::npos || FZIP->Find(name) < 0)
    return nullptr;
  if (TQuarnPicture* p = pics->Find(name)) return p;
  try {
    std::unique_ptr<TStream> s = FZIP->OpenStream(name);
    if (s->Size() > MaxContentSize) return nullptr;
    size_t dot = name.rfind(u'.');
    UString ext = dot == UString::npos ? UString() : LowerCase(UStringView(name).substr(dot + 1));
    TQuarnPicture* p = pics->AddPicture(*s, ext, name);
    // Bytes that decode to no picture are not kept.
    if (p && (p->Unsupported() || p->Width() <= 0 || p->Height() <= 0)) {
      pics->Remove(p);
      return nullptr;
    }
    return p;
  } catch (const Exception&) {
    return nullptr;
  }
}

void TQuarnODT::BeginFrame(TFrame& AFrame) {
  Flush();
  TOpenFrame fr;
  fr.Anchor = Attributes().AsString(u"text:anchor-type");
  fr.Width = std::max(0.0, OdfSize(Attributes().AsString(u"svg:width")));
  fr.Height = std::max(0.0, OdfSize(Attributes().AsString(u"svg:height")));
  fr.X = OdfSize(Attributes().AsString(u"svg:x"));
  fr.Y = OdfSize(Attributes().AsString(u"svg:y"));
  fr.HasX = !Attributes().AsString(u"svg:x").empty();
  fr.HasY = !Attributes().AsString(u"svg:y").empty();
  fr.ZIndex = std::clamp(Attributes().AsIntegerDef(u"draw:z-index", 0), 0, 1 << 30);
  if (const UString rel = Trim(Attributes().AsString(u"style:rel-width"));
      !rel.empty() && rel.back() == u'%') {
    const double share = XmlStrToFloatDef(UStringView(rel).substr(0, rel.size() - 1), 0) / 100;
    fr.Share = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0;
  }
  if (auto it = FGraphicAlign.find(Attributes().AsString(u"draw:style-name")); it != FGraphicAlign.end())
    fr.Place = it->second;
  // A group's member takes the group's anchor, place in the stacking order and wrap.
  if (!FGroups.empty()) {
    const TGroup& g = FGroups.back();
    if (fr.Anchor.empty()) fr.Anchor = g.Anchor;
    if (Attributes().AsString(u"draw:z-index").empty())
      fr.ZIndex = std::clamp(XmlStrToIntDef(g.ZIndex, 0), 0, 1 << 30);
    if (fr.Place.Wrap.empty()) fr.Place.Wrap = g.Wrap;
    if (fr.Place.RunThrough.empty()) fr.Place.RunThrough = g.RunThrough;
    fr.AtBody = g.AtBody;
  }
  ReadTransform(Attributes().AsString(u"draw:transform"), fr);
  // An ellipse or circle of its own element; a part of one (draw:kind "section", "arc", "cut") is
  // no closed ellipse and keeps its box.
  const std::string_view name = QNameView();
  const UString kind = Attributes().AsString(u"draw:kind");
  fr.Ellipse = (name == "draw:ellipse" || name == "draw:circle") && (kind.empty() || kind == u"full");
  fr.Rectangle = name == "draw:rect";
  if (name == "draw:line") {
    // A line names its ends, not a box: the box runs from the first end to the second.
    fr.Line = true;
    fr.X = OdfSize(Attributes().AsString(u"svg:x1"));
    fr.Y = OdfSize(Attributes().AsString(u"svg:y1"));
    fr.Width = OdfSize(Attributes().AsString(u"svg:x2")) - fr.X;
    fr.Height = OdfSize(Attributes().AsString(u"svg:y2")) - fr.Y;
    fr.HasX = fr.HasY = true;
  } else if (name == "draw:polygon" || name == "draw:polyline") {
    fr.Closed = name == "draw:polygon";
    ReadPoints(Attributes().AsString(u"svg:points"), Attributes().AsString(u"svg:viewBox"), fr);
  }
  FFrames.push_back(fr);
  AFrame.Kind = fkFrame;
}

// What a custom shape's geometry (draw:enhanced-geometry) draws: its text as letters (a text
// path), an ellipse, a rectangle, or a line or connector between its box's corners, turned over
// by its mirrors.
void TQuarnODT::ReadGeometry(TOpenFrame& AFrame) {
  const UString type = Attributes().AsString(u"draw:type");
  AFrame.TextPath = AFrame.TextPath || Attributes().AsString(u"draw:text-path") == u"true";
  AFrame.Ellipse = AFrame.Ellipse || type == u"ellipse" || type == u"circle" || type == u"ooxml-ellipse";
  AFrame.Rectangle = AFrame.Rectangle || type == u"rectangle" || type == u"ooxml-rect";
  AFrame.Connector =
      type == u"ooxml-line" || (type.starts_with(u"ooxml-") && type.find(u"Connector") != UString::npos);
  AFrame.Geometry = type;
  const UString modifiers = Trim(Attributes().AsString(u"draw:modifiers"));
  const double bend =
      XmlStrToFloatDef(UStringView(modifiers).substr(0, modifiers.find(u' ')), 50000) / 100000;
  AFrame.Bend = std::isfinite(bend) ? std::clamp(bend, -10.0, 10.0) : 0.5;
  AFrame.MirrorX = Attributes().AsString(u"draw:mirror-horizontal") == u"true";
  AFrame.MirrorY = Attributes().AsString(u"draw:mirror-vertical") == u"true";
  AFrame.Outline = {Attributes().AsString(u"draw:enhanced-path"),
                    Attributes().AsString(u"draw:modifiers"),
                    Attributes().AsString(u"svg:viewBox"),
                    {}};
  FGeometryOpen = true;
}

// The corners of a polygon or polyline: pairs "x,y" apart by blanks, in the coordinates of its
// view box ("left top width height"). Corners past a bound, or a list or box that cannot be read,
// leave no corners: the shape is passed over.
void TQuarnODT::ReadPoints(UStringView APoints, UStringView AViewBox, TOpenFrame& AFrame) {
  constexpr size_t MaxPoints = 4096;
  std::vector<double> box, coords;
  auto numbers = [](UStringView AText, std::vector<double>& AOut, size_t ALimit) {
    UString word;
    for (size_t i = 0; i <= AText.size(); ++i) {
      const UChar c = i < AText.size() ? AText[i] : u' ';
      if (c == u',' || IsOdfSpace(c)) {
        if (word.empty()) continue;
        double v = 0;
        if (AOut.size() >= ALimit || !XmlTryStrToFloat(word, v) || !std::isfinite(v)) return false;
        AOut.push_back(v);
        word.clear();
      } else {
        word += c;
      }
    }
    return true;
  };
  if (!numbers(AViewBox, box, 4) || box.size() != 4 || !(box[2] > 0) || !(box[3] > 0)) return;
  if (!numbers(APoints, coords, 2 * MaxPoints) || coords.size() < 4 || coords.size() % 2 != 0) return;
  AFrame.ViewLeft = box[0];
  AFrame.ViewTop = box[1];
  AFrame.ViewWidth = box[2];
  AFrame.ViewHeight = box[3];
  for (size_t i = 0; i + 1 < coords.size(); i += 2) AFrame.Points.emplace_back(coords[i], coords[i + 1]);
}

// A shape turned by draw:transform: its rectangle (0, 0, width, height) is turned by "rotate"
// (radians, counter-clockwise as seen on the page) about its first corner, then moved by
// "translate" to where that corner stands. The box keeps its size and centre, turned by the angle.
void TQuarnODT::ReadTransform(UStringView AText, TOpenFrame& AFrame) {
  double angle = 0, tx = 0, ty = 0;
  bool rotated = false, moved = false;
  size_t at = 0;
  while (at < AText.size()) {
    const size_t open = AText.find(u'(', at);
    const size_t close = open == UStringView::npos ? open : AText.find(u')', open);
    if (close == UStringView::npos) break;
    const UString name = Trim(AText.substr(at, open - at));
    // The arguments, split at blanks and commas.
    std::vector<UString> args;
    UString word;
    for (UChar c : AText.substr(open + 1, close - open - 1)) {
      if (c == u' ' || c == u',' || IsOdfSpace(c)) {
        if (!word.empty()) args.push_back(std::move(word));
        word.clear();
      } else if (args.size() < 8) {
        word += c;
      }
    }
    if (!word.empty()) args.push_back(std::move(word));
    at = close + 1;
    const UString first = args.empty() ? UString() : args[0];
    const UString second = args.size() < 2 ? UString() : args[1];
    if (name == u"rotate") {
      const double a = XmlStrToFloatDef(first, 0);
      if (std::isfinite(a) && std::abs(a) < 1000) {
        angle += a;
        rotated = true;
      }
    } else if (name == u"translate") {
      tx = OdfSize(first);
      ty = OdfSize(second);
      moved = true;
    }
  }
  if (!rotated && !moved) return;
  AFrame.Angle = angle;
  if (!moved) return;
  const double w = AFrame.Width, h = AFrame.Height;
  const double cx = tx + w / 2 * std::cos(angle) + h / 2 * std::sin(angle);
  const double cy = ty - w / 2 * std::sin(angle) + h / 2 * std::cos(angle);
  AFrame.X = cx - w / 2;
  AFrame.Y = cy - h / 2;
  AFrame.HasX = AFrame.HasY = true;
}

// A frame anchored to a paragraph or a character: aligned by its style (centred, or to a side)
// or placed by its offsets, in the area its style names: the page, the page's text area, or the
// paragraph's column and the paragraph itself by default.
void TQuarnODT::PlaceFloat(TQuarnGraphicObj* AObj, const TOpenFrame& AFrame) {
  const TGraphicPlace& p = AFrame.Place;
  // The style's margins are how far the text keeps from the float; a side it leaves out keeps the
  // float's own distance.
  const std::pair<const UString*, void (TQuarnGraphicObj::*)(double)> sides[] = {
      {&p.MarginLeft, &TQuarnGraphicObj::SetOMargLeft},
      {&p.MarginTop, &TQuarnGraphicObj::SetOMargTop},
      {&p.MarginRight, &TQuarnGraphicObj::SetOMargRight},
      {&p.MarginBottom, &TQuarnGraphicObj::SetOMargBottom}};
  for (const auto& [text, set] : sides) {
    double v = 0;
    if (QuarnOdfSizeToPoints(*text, v) && v >= 0 && v < 1000) (AObj->*set)(v);
  }
  const TQuarnGrObjHorizPosRelative hrel = p.HorizRel == u"page"           ? agohprPage
                                           : p.HorizRel == u"page-content" ? agohprMargin
                                                                           : agohprColumn;
  if (p.HorizPos == u"center" || p.HorizPos == u"left" || p.HorizPos == u"right") {
    AObj->SetHorizPosType(agoptAlignment);
    AObj->SetHorizPos(p.HorizPos == u"center" ? agohpCenter : p.HorizPos == u"left" ? agohpLeft : agohpRight);
    AObj->SetHorizPosRel(hrel);
  } else if (AFrame.HasX) {
    AObj->SetHorizPosType(agoptAbsolute);
    AObj->SetHorizPosRel(hrel);
  }
  // A float placed by its style or its offsets stays there, with the text on the sides its
  // style's wrap names (without one it keeps to the side its wrap holds it to); a float the text
  // runs through stands in front of the text or behind it.
  const bool placed =
      p.HorizPos == u"center" || p.HorizPos == u"left" || p.HorizPos == u"right" || AFrame.HasX;
  if (placed && (AObj->Wrap() == agow_ParaLeft || AObj->Wrap() == agow_ParaRight)) {
    const UString wrap = Trim(p.Wrap);
    if (wrap == u"parallel")
      AObj->SetWrapText(agowtBothSides);
    else if (wrap == u"left")
      AObj->SetWrapText(agowtLeft);
    else if (wrap == u"right")
      AObj->SetWrapText(agowtRight);
    else if (wrap == u"dynamic" || wrap == u"biggest")
      AObj->SetWrapText(agowtLargest);
    else if (wrap == u"run-through")
      AObj->SetWrap(Trim(p.RunThrough) == u"background" ? agowBehind : agowInFront);
  }
  // Only the page's areas change the vertical reading: a paragraph's or a line's top is where the
  // offset counts from already.
  if (p.VertRel != u"page" && p.VertRel != u"page-content") return;
  const TQuarnGrObjVertPosRelative vrel = p.VertRel == u"page" ? agovprPage : agovprMargin;
  if (p.VertPos == u"top" || p.VertPos == u"middle" || p.VertPos == u"bottom") {
    AObj->SetVertPosType(agoptAlignment);
    AObj->SetVertPos(p.VertPos == u"top" ? agovpTop : p.VertPos == u"middle" ? agovpCenter : agovpBottom);
    AObj->SetVertPosRel(vrel);
  } else if (AFrame.HasY) {
    AObj->SetVertPosType(agoptAbsolute);
    AObj->SetVertPosRel(vrel);
  }
}

namespace {

// "#RRGGBB" as 0xRRGGBB; false for anything else ("transparent", a name).
bool OdfColor(UStringView AText, uint32_t& AColor) {
  const UString t = Trim(AText);
  if (t.size() != 7 || t[0] != u'#' || XmlStrHexToIntDef(t, -1) < 0) return false;
  AColor = static_cast<uint32_t>(XmlStrHexToIntDef(t, 0));
  return true;
}

}  // namespace

// A shape's outline and inside from its graphic style; what the style leaves out keeps the
// shape's own (a thin black line on white). A "gradient" fill draws the blend it names, its first
// colour standing in where no blend can be drawn; a line has no inside.
void TQuarnODT::DrawBox(TQuarnGraphicLine* ABox, const TGraphicPlace& AStyle) const {
  uint32_t color = 0;
  double width = 0;
  const UString stroke = Trim(AStyle.Stroke);
  if (!stroke.empty()) {
    ABox->SetStroked(stroke != u"none");
    if (OdfColor(AStyle.StrokeColor, color)) ABox->SetStrokeColor(color);
    if (QuarnOdfSizeToPoints(AStyle.StrokeWidth, width) && width >= 0 && width < 100)
      ABox->SetStrokeWeight(width);
    if (stroke == u"dash") ABox->SetLineDashStyle(agldsDash);
  } else if (!AStyle.Border.empty()) {
    TST_Border line = stbNil;
    const bool drawn = ParseOdfBorder(AStyle.Border, width, line, color);
    ABox->SetStroked(drawn);
    if (drawn) {
      ABox->SetStrokeColor(color);
      ABox->SetStrokeWeight(width);
    }
  }
  auto* fill = dynamic_cast<TQuarnGraphicRotate*>(ABox);
  if (!fill) return;
  if (const UString o = Trim(AStyle.Opacity); !o.empty() && o.back() == u'%') {
    const double v = XmlStrToFloatDef(UStringView(o).substr(0, o.size() - 1), 100);
    if (std::isfinite(v)) fill->SetFillAlpha(std::clamp(v, 0.0, 100.0) / 100);
  }
  if (!AStyle.Fill.empty()) {
    fill->SetFilled(AStyle.Fill != u"none");
    if (OdfColor(AStyle.FillColor, color)) fill->SetFillColor(color);
  } else if (!AStyle.Background.empty()) {
    fill->SetFilled(OdfColor(AStyle.Background, color));
    if (fill->Filled()) fill->SetFillColor(color);
  }
  if (Trim(AStyle.Fill) == u"gradient")
    if (auto it = FGradients.find(AStyle.Gradient); it != FGradients.end() && it->second.Valid()) {
      fill->SetFilled(true);
      fill->SetGradient(it->second);
      fill->SetFillColor(it->second.Stops.front().Color);
    }
}

// Where a box's text stands inside it: the style's padding (each side, else the whole; what it
// leaves out keeps the box's own margins) and its vertical alignment. A drawing shape whose
// height grows with its text is as tall as its text, as the producer draws it, whatever height
// it was last saved with.
void TQuarnODT::PlaceBoxText(TQuarnGrTextBox* AText, const TGraphicPlace& AStyle, bool AShape) {
  if (!AText) return;
  auto pad = [&](const UString& ASide, void (TQuarnGrTextBox::*ASet)(double)) {
    double v = 0;
    if (QuarnOdfSizeToPoints(!ASide.empty() ? ASide : AStyle.Padding, v) && std::isfinite(v))
      (AText->*ASet)(std::clamp(v, 0.0, 1000.0));
  };
  pad(AStyle.PaddingLeft, &TQuarnGrTextBox::SetMargLeft);
  pad(AStyle.PaddingTop, &TQuarnGrTextBox::SetMargTop);
  pad(AStyle.PaddingRight, &TQuarnGrTextBox::SetMargRight);
  pad(AStyle.PaddingBottom, &TQuarnGrTextBox::SetMargBottom);
  const UString align = Trim(AStyle.TextVertAlign);
  if (align == u"middle")
    AText->SetVertAlign(atbvaCenter);
  else if (align == u"bottom")
    AText->SetVertAlign(atbvaBottom);
  else if (align == u"top")
    AText->SetVertAlign(atbvaTop);
  if (AShape && Trim(AStyle.AutoGrowHeight) == u"true") AText->SetFitToText(true);
}

// A line end (draw:marker) is drawn as the arrow head its name tells (the producer's own markers
// and those it writes for another format's heads are named for their look: "Arrow", "Line
// Arrow", "Circle", "Diamond", "msArrowOpenEnd 5"...); a name telling none is a filled arrow.
void TQuarnODT::ReadMarker() {
  if (FMarkers.size() >= 4096) return;
  UString label = Attributes().AsString(u"draw:display-name");
  if (label.empty()) label = Attributes().AsString(u"draw:name");
  const UString name = LowerCase(label);
  auto has = [&](const char16_t* AWord) { return name.find(AWord) != UString::npos; };
  TMarker m;
  if (has(u"open") || has(u"line arrow") || has(u"line_20_arrow"))
    m.Head = agahOpen;
  else if (has(u"stealth") || has(u"concave"))
    m.Head = agahClassic;
  else if (has(u"diamond") || has(u"45"))
    m.Head = agahDiamond;
  else if (has(u"oval") || has(u"circle"))
    m.Head = agahOval;
  // Its length for each unit of its width: its view box's height over its width.
  double box[4] = {0, 0, 0, 0};
  const UString view = Trim(Attributes().AsString(u"svg:viewBox"));
  size_t at = 0;
  for (double& b : box) {
    const size_t end = view.find(u' ', at);
    b = XmlStrToFloatDef(Trim(UStringView(view).substr(at, end == UString::npos ? UString::npos : end - at)),
                         0);
    if (end == UString::npos) break;
    at = view.find_first_not_of(u' ', end);
    if (at == UString::npos) break;
  }
  if (box[2] > 0 && box[3] > 0 && std::isfinite(box[3] / box[2]))
    m.Length = std::clamp(box[3] / box[2], 0.25, 4.0);
  FMarkers[Attributes().AsString(u"draw:name")] = m;
}

// The model sizes a head by the line's width: narrow or short up to two and a half times it,
// medium up to four times, wide or long beyond. The producer sizes its ends by the line's width
// too, but by no less than 0.7mm (a hairline's ends are not drawn to nothing), so that is the
// least width measured against.
void TQuarnODT::AddArrows(TQuarnGraphicObj* AObj, const TGraphicPlace& AStyle) const {
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(AObj);
  if (!shape) return;
  double stroke = 0;
  if (!QuarnOdfSizeToPoints(AStyle.StrokeWidth, stroke) || !(stroke > 0 && stroke < 100)) stroke = 0.75;
  auto add = [&](const UString& AName, const UString& AWidth, bool AStart) {
    auto it = FMarkers.find(Trim(AName));
    if (it == FMarkers.end()) return;
    double width = 0;
    if (!QuarnOdfSizeToPoints(AWidth, width) || !(width > 0 && width < 1000)) width = stroke * 3;
    const double base = std::max(stroke, 0.7 * 72 / 25.4);
    const double across = width / base, along = width * it->second.Length / base;
    TQuarnGraphicArrow* a = AStart ? shape->AddStartArrow() : shape->AddEndArrow();
    a->SetHead(it->second.Head);
    a->SetWidth(across <= 2.5 ? agawNarrow : across <= 4 ? agawMedium : agawWide);
    a->SetLength(along <= 2.5 ? agalShort : along <= 4 ? agalMedium : agalLong);
  };
  add(AStyle.MarkerStart, AStyle.MarkerStartWidth, true);
  add(AStyle.MarkerEnd, AStyle.MarkerEndWidth, false);
}

// A blend of the document (draw:gradient): a linear one runs from its start colour to its end
// colour along its axis, straight down at angle 0 and turned counter-clockwise by the angle; an
// axial one is a linear one mirrored about the middle, its start colour at both ends. A radial
// one has its end colour at its centre (draw:cx, draw:cy; the box's middle by default) and its
// start colour on the outside, as the format's producers draw it. The border is the share of the
// axis (or radius) the start colour holds before the blend begins. The other kinds are not kept:
// their fill stays the style's colour.
void TQuarnODT::ReadGradient() {
  const UString name = Attributes().AsString(u"draw:name");
  const UString style = Trim(Attributes().AsString(u"draw:style"));
  if (name.empty() || FGradients.size() >= 4096 ||
      (style != u"linear" && style != u"axial" && style != u"radial"))
    return;
  auto color = [&](UStringView AColor, UStringView AIntensity) -> uint32_t {
    uint32_t c = 0;
    if (!OdfColor(Attributes().AsString(AColor), c)) c = AColor == u"draw:start-color" ? 0 : 0xFFFFFF;
    const UString i = Trim(Attributes().AsString(AIntensity));
    double k =
        i.empty() || i.back() != u'%' ? 100 : XmlStrToFloatDef(UStringView(i).substr(0, i.size() - 1), 100);
    k = std::isfinite(k) ? std::clamp(k, 0.0, 100.0) / 100 : 1;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= uint32_t(std::lround(((c >> shift) & 0xFF) * k)) << shift;
    return out;
  };
  const uint32_t start = color(u"draw:start-color", u"draw:start-intensity");
  const uint32_t end = color(u"draw:end-color", u"draw:end-intensity");
  // An angle with its unit; a bare number is in tenths of a degree, as producers write it.
  const UString a = Trim(Attributes().AsString(u"draw:angle"));
  double angle = XmlStrToFloatDef(a, 0);
  if (a.ends_with(u"deg"))
    angle = XmlStrToFloatDef(UStringView(a).substr(0, a.size() - 3), 0);
  else if (a.ends_with(u"grad"))
    angle = XmlStrToFloatDef(UStringView(a).substr(0, a.size() - 4), 0) * 0.9;
  else if (a.ends_with(u"rad"))
    angle = XmlStrToFloatDef(UStringView(a).substr(0, a.size() - 3), 0) * 180 / 3.14159265358979323846;
  else
    angle /= 10;
  if (!std::isfinite(angle)) angle = 0;
  const UString b = Trim(Attributes().AsString(u"draw:border"));
  double border =
      b.empty() || b.back() != u'%' ? 0 : XmlStrToFloatDef(UStringView(b).substr(0, b.size() - 1), 0);
  border = std::isfinite(border) ? std::clamp(border, 0.0, 100.0) / 100 : 0;
  TQuarnGrGradient g;
  g.Type = aggrLinear;
  // The model's angle is clockwise from a left-to-right blend; the format's counter-clockwise
  // from a top-to-bottom one.
  g.Angle = std::fmod(std::fmod(90 - angle, 360) + 360, 360);
  if (style == u"radial") {
    g.Type = aggrRadial;
    auto centre = [&](UStringView AName) {
      const UString c = Trim(Attributes().AsString(AName));
      double v =
          c.empty() || c.back() != u'%' ? 50 : XmlStrToFloatDef(UStringView(c).substr(0, c.size() - 1), 50);
      return std::isfinite(v) ? std::clamp(v, 0.0, 100.0) / 100 : 0.5;
    };
    g.CenterX = centre(u"draw:cx");
    g.CenterY = centre(u"draw:cy");
    g.Stops = {{0, end}, {1 - border, start}, {1, start}};
  } else if (style == u"linear") {
    g.Stops = {{0, start}, {border, start}, {1, end}};
  } else {
    g.Stops = {{0, start}, {border / 2, start}, {0.5, end}, {1 - border / 2, start}, {1, start}};
  }
  g.Stops = QuarnGradientStops(g.Stops);
  FGradients[name] = g;
}

// A picture anchored as a character stands in the text; any other floats beside the paragraph.
void TQuarnODT::EndFrame() {
  TOpenFrame fr = FFrames.back();
  FFrames.pop_back();
  // A frame between paragraphs leaves no paragraph open behind it.
  struct Close {
    TQuarnODT* Self;
    bool AtBody;
    ~Close() {
      if (AtBody) Self->FPara = nullptr;
    }
  } close{this, fr.AtBody};
  if (fr.AtBody) fr.Anchor = u"page";
  if (!fr.Picture || fr.HadTextBox || !FPara) return;
  TQuarnGraphicObj* g = nullptr;
  if (fr.Anchor == u"as-char") {
    TQuarnCharRunGraphic* run = FPara->Runs()->AddGraphic(fr.Picture);
    g = run->Graphic();
    if (g) g->SetWrap(agowInLine);
  } else {
    g = FPara->AddPicture(fr.Picture, true);
    g->SetPosLeft(fr.X);
    g->SetPosTop(fr.Y);
    if (fr.AtBody) {
      // Placed on the page where the frame says, in front of the text as the producer shows it.
      g->SetWrap(agowInFront);
      g->SetHorizPosType(agoptAbsolute);
      g->SetHorizPosRel(agohprPage);
      g->SetVertPosType(agoptAbsolute);
      g->SetVertPosRel(agovprPage);
    } else {
      PlaceFloat(g, fr);
    }
  }
  if (!g) return;
  g->SetZIndex(fr.ZIndex);
  if (fr.Width > 0) g->SetWidth(fr.Width);
  if (fr.Height > 0) g->SetHeight(fr.Height);
  g->SetTitle(!fr.Description.empty() ? fr.Description : fr.Title);
  FPrevSpace = false;
  ++FCharCount;
}

// A text frame's paragraphs go into a text box shape anchored to the paragraph, read like the body
// text. A frame whose box cannot be made (one inside another box) is passed over.
void TQuarnODT::BeginTextBox(TFrame& AFrame) {
  if (OpenTextBox(std::max(0.0, OdfSize(Attributes().AsString(u"fo:min-height"))),
                  std::max(0.0, OdfSize(Attributes().AsString(u"fo:min-width"))))) {
    AFrame.Kind = fkTextBox;
  } else {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  }
}

// Makes the text box of the innermost frame or shape and reads on into it; false when the
// document holds no text boxes.
bool TQuarnODT::OpenTextBox(double AMinHeight, double AMinWidth) {
  TOpenFrame& fr = FFrames.back();
  fr.HadTextBox = true;
  // A text box is a document of its own: it counts like a paragraph against the read's bounds.
  CountParagraphs(1);
  // Text boxes are documents the main document keeps, wherever their shape stands: a table cell's
  // paragraphs make none of their own. A box inside another box has nowhere to go.
  const bool inBox = std::any_of(FFrames.begin(), FFrames.end() - 1,
                                 [](const TOpenFrame& AFrame) { return AFrame.TextBoxOpen; });
  if (inBox || !FPara || !FEditor || !FEditor->TextBoxes()) return false;
  TQuarnRootData* root = FPara->RootData();
  TQuarnShapeTypes* types = root ? root->ShapeTypes() : nullptr;
  auto shape = std::make_unique<TQuarnGraphicShape>(types ? types->AddIfNotHasTextBox() : nullptr);
  TQuarnLogDocument* doc = FEditor->AddTextBox(FPara, shape->AddTextBox());
  if (!doc) return false;
  TQuarnGraphicShape* box = shape.get();
  FPara->AddGraphic(shape.release());
  fr.Box = box;
  // A frame naming no width of its own is its share of the text's width (worked out by the
  // layout, on the page it stands on; till then, of a page's usual text width), else as wide as
  // its text box's least width, else two inches.
  box->SetWidth(fr.Width > 0 ? fr.Width : fr.Share > 0 ? fr.Share * 468 : AMinWidth > 0 ? AMinWidth : 144);
  if (fr.Width <= 0 && fr.Share > 0) {
    box->SetWidthRel(agowrMargin);
    box->SetPercentWidth(fr.Share);
  }
  box->SetHeight(fr.Height > 0 ? fr.Height : AMinHeight > 0 ? AMinHeight : 72);
  box->SetWrap(agow_ParaLeft);
  box->SetZIndex(fr.ZIndex);
  DrawBox(box, fr.Place);
  if (fr.Angle != 0) box->SetAngle(fr.Angle);
  PlaceBoxText(box->TextBox(), fr.Place, fr.Shape);
  // A frame that names no height is as tall as its text.
  if (!fr.Shape && fr.Height <= 0) box->TextBox()->SetFitToText(true);
  PlaceShape(box, fr);
  if (!fr.Description.empty() || !fr.Title.empty())
    box->SetDescription(!fr.Description.empty() ? fr.Description : fr.Title);
  FNotes.push_back({FPara, FRunText, FPrevSpace, FFormats.size(), FFillPara, FFillTarget, nullptr, true});
  fr.TextBoxOpen = true;
  FRunText.clear();
  FPara = nullptr;
  TQuarnLogParas* paras = doc->Paras();
  FTargets.push_back(paras);
  ++FBodyDepth;
  // The box's empty first paragraph is filled by the first paragraph of the box's own list, not by
  // one of a table the box opens with.
  if (paras->Count() == 1 && paras->Items(0)->Type_() == alptPara && paras->TextLength() == 0) {
    FFillPara = paras->Items(0)->AsPara();
    FFillTarget = paras;
  }
  return true;
}

void TQuarnODT::PlaceShape(TQuarnGraphicObj* AObj, const TOpenFrame& AFrame) {
  AObj->SetPosLeft(AFrame.X);
  AObj->SetPosTop(AFrame.Y);
  if (AFrame.AtBody) {
    // Anchored to the page: placed on the page where the frame says, in front of the text.
    AObj->SetWrap(agowInFront);
    AObj->SetHorizPosType(agoptAbsolute);
    AObj->SetHorizPosRel(agohprPage);
    AObj->SetVertPosType(agoptAbsolute);
    AObj->SetVertPosRel(agovprPage);
    return;
  }
  // Anchored to the paragraph: offsets from the column's left edge and the paragraph's top.
  // A drawing shape is drawn over the text at its place (the producer's default wrap for shapes)
  // unless its style names the sides the text runs on; a text frame keeps text beside it.
  const UString wrap = Trim(AFrame.Place.Wrap);
  const bool sides =
      wrap == u"parallel" || wrap == u"left" || wrap == u"right" || wrap == u"dynamic" || wrap == u"biggest";
  if (AFrame.Shape && (AFrame.HasX || AFrame.HasY) && !sides) AObj->SetWrap(agowInFront);
  if (AFrame.HasY) {
    AObj->SetVertPosType(agoptAbsolute);
    AObj->SetVertPosRel(agovprParagraph);
  }
  PlaceFloat(AObj, AFrame);
}

// A shape without text stands in its paragraph as the model's figure of its kind, with its
// style's outline and fill, placed as a shape holding text is. A line keeps its ends (the model
// counts its height up the page); a polygon or polyline becomes an outline of its corners scaled
// from its view box to its size. A custom shape of another geometry than a rectangle's or an
// ellipse's, and a figure with no size, are passed over.
void TQuarnODT::DrawPlainShape(const TOpenFrame& AFrame) {
  if (!FPara || !FEditor) return;
  TQuarnRootData* root = FPara->RootData();
  TQuarnShapeTypes* types = root ? root->ShapeTypes() : nullptr;
  std::unique_ptr<TQuarnGraphicLine> made;
  if (AFrame.Line) {
    if (AFrame.Width == 0 && AFrame.Height == 0) return;
    made = std::make_unique<TQuarnGraphicLine>();
  } else if (AFrame.Width <= 0 || AFrame.Height <= 0) {
    return;
  } else if (AFrame.Ellipse) {
    made = std::make_unique<TQuarnGraphicEllipse>();
  } else if (AFrame.Rectangle) {
    made = std::make_unique<TQuarnGraphicRectangle>();
  } else if (!AFrame.Points.empty() && types && types->Count() < 65536) {
    // The corners in a square of 21600 units, the outline's own coordinates.
    UString path;
    for (size_t i = 0; i < AFrame.Points.size(); ++i) {
      auto unit = [](double AValue, double AStart, double ASize) {
        return std::lround(std::clamp((AValue - AStart) / ASize, -10.0, 10.0) * 21600);
      };
      path += quarn::Format(i == 0   ? u"m%d,%d"
                            : i == 1 ? u"l%d,%d"
                                     : u",%d,%d",
                            int(unit(AFrame.Points[i].first, AFrame.ViewLeft, AFrame.ViewWidth)),
                            int(unit(AFrame.Points[i].second, AFrame.ViewTop, AFrame.ViewHeight)));
    }
    path += AFrame.Closed ? u"xe" : u"e";
    TQuarnShapeType* type = types->Add(TStringList());
    type->SetId(quarn::Format(u"QuarnOdtOutline_%d", types->Count()));
    type->SetCoordSize(u"21600,21600");
    type->Path().SetAsString(path);
    made = std::make_unique<TQuarnGraphicShape>(type);
  } else if (TQuarnShapeType* type = AFrame.Connector ? nullptr : OutlineType(FPara, AFrame)) {
    made = std::make_unique<TQuarnGraphicShape>(type);
  } else {
    return;
  }
  TQuarnGraphicLine* g = made.get();
  AddArrows(g, AFrame.Place);
  if (AFrame.Line) {
    // The model's line runs from its place by its width across and its height up the page.
    g->SetRawWidth(AFrame.Width);
    g->SetRawHeight(-AFrame.Height);
  } else {
    g->SetWidth(AFrame.Width);
    g->SetHeight(AFrame.Height);
  }
  g->SetWrap(agow_ParaLeft);
  g->SetZIndex(AFrame.ZIndex);
  DrawBox(g, AFrame.Place);
  // An open outline has no inside to fill.
  if (!AFrame.Closed && !AFrame.Points.empty())
    if (auto* r = dynamic_cast<TQuarnGraphicRotate*>(g)) r->SetFilled(false);
  if (auto* r = dynamic_cast<TQuarnGraphicRotate*>(g); r && AFrame.Angle != 0) r->SetAngle(AFrame.Angle);
  g->SetTitle(!AFrame.Description.empty() ? AFrame.Description : AFrame.Title);
  FPara->AddGraphic(made.release());
  PlaceShape(g, AFrame);
}

// The end of a drawing shape: its text box (when its text opened one) is closed like a frame's.
void TQuarnODT::EndShape() {
  TOpenFrame fr = FFrames.back();
  // Only a box that was made saved the reading state: a shape whose box could not be made (one
  // inside another box) has nothing to give back, and ending one would end its outer box.
  if (fr.TextBoxOpen) {
    EndNote(TFrame());
    // One figure at most takes the box's place: the box is gone once one has. A shape named an
    // ellipse (by its element or an earlier geometry) whose geometry also names a line stays an
    // ellipse.
    if (fr.TextPath)
      MakeTextPath(fr.Box);
    else if (fr.Ellipse)
      MakeEllipse(fr.Box);
    else if (fr.Connector)
      MakeConnectorLine(fr.Box, fr);
    else if (!fr.Rectangle)
      MakeOutlinedBox(fr.Box, fr);
  }
  FFrames.pop_back();
  if (!fr.HadTextBox) DrawPlainShape(fr);
  if (fr.AtBody) FPara = nullptr;
}

TQuarnGraphicObj* TQuarnODT::MakeEllipse(TQuarnGraphicShape* ABox) {
  auto* para = ABox ? static_cast<TQuarnLogPara*>(ABox->Owner()) : nullptr;
  TQuarnGraphicObjList* list = para ? para->Graphics() : nullptr;
  TQuarnGrTextBox* text = ABox ? ABox->TextBox() : nullptr;
  auto* doc = text ? dynamic_cast<TQuarnLogDocEditor*>(text->Owner()) : nullptr;
  const int32_t at = list ? list->IndexOf(ABox) : -1;
  if (at < 0 || !doc) return nullptr;
  auto ellipse = std::make_unique<TQuarnGraphicEllipse>();
  ellipse->Assign(ABox);
  if (ellipse->Title().empty()) ellipse->SetTitle(ABox->Description());
  // The document holding the text moves to the ellipse's box with the box's fit.
  TQuarnGrTextBox* moved = ellipse->TextBox();
  if (!moved) return nullptr;
  moved->SetFitToText(text->FitToText());
  moved->SetOwner(doc);
  doc->SetTextBox(moved);
  list->Snatch(ABox);
  delete ABox;
  TQuarnGraphicEllipse* made = ellipse.release();
  list->Insert(at, made);
  made->SetOwner(para);
  return made;
}

TQuarnShapeType* TQuarnODT::OutlineType(TQuarnLogPara* APara, const TOpenFrame& AFrame) {
  TQuarnRootData* root = APara ? APara->RootData() : nullptr;
  TQuarnShapeTypes* types = root ? root->ShapeTypes() : nullptr;
  if (!types || types->Count() >= 65536) return nullptr;
  const UString path =
      OdfGeometryOutline(AFrame.Outline, AFrame.Width, AFrame.Height, AFrame.MirrorX, AFrame.MirrorY);
  if (path.empty()) return nullptr;
  TQuarnShapeType* type = types->Add(TStringList());
  type->SetId(quarn::Format(u"QuarnOdtOutline_%d", types->Count()));
  type->SetCoordSize(u"21600,21600");
  type->Path().SetAsString(path);
  return type;
}

void TQuarnODT::MakeOutlinedBox(TQuarnGraphicShape* ABox, const TOpenFrame& AFrame) {
  auto* para = ABox ? static_cast<TQuarnLogPara*>(ABox->Owner()) : nullptr;
  TQuarnGraphicObjList* list = para ? para->Graphics() : nullptr;
  TQuarnGrTextBox* text = ABox ? ABox->TextBox() : nullptr;
  auto* doc = text ? dynamic_cast<TQuarnLogDocEditor*>(text->Owner()) : nullptr;
  const int32_t at = list ? list->IndexOf(ABox) : -1;
  if (at < 0 || !doc) return;
  TQuarnShapeType* type = OutlineType(para, AFrame);
  if (!type) return;
  auto shape = std::make_unique<TQuarnGraphicShape>(type);
  shape->Assign(ABox);
  // The document holding the text moves to the new shape's box with the box's place and fit.
  TQuarnGrTextBox* moved = shape->TextBox();
  if (!moved) return;
  moved->SetFitToText(text->FitToText());
  moved->SetOwner(doc);
  doc->SetTextBox(moved);
  list->Snatch(ABox);
  delete ABox;
  TQuarnGraphicShape* made = shape.release();
  list->Insert(at, made);
  made->SetOwner(para);
}

// A line or connector holding no text (producers write an empty paragraph into every shape) is
// drawn as its line across its box, from the top left corner to the bottom right one unless a
// mirror turns it over: the box and its empty document give way to it. An elbow or curved
// connector of two or three segments follows its path (its bend from the first modifier); any
// other connector is drawn straight between its ends.
void TQuarnODT::MakeConnectorLine(TQuarnGraphicShape* ABox, const TOpenFrame& AFrame) {
  auto* para = ABox ? static_cast<TQuarnLogPara*>(ABox->Owner()) : nullptr;
  TQuarnGraphicObjList* list = para ? para->Graphics() : nullptr;
  auto* doc = ABox && ABox->TextBox() ? dynamic_cast<TQuarnLogDocEditor*>(ABox->TextBox()->Owner()) : nullptr;
  const int32_t at = list ? list->IndexOf(ABox) : -1;
  TQuarnRootData* root = para ? para->RootData() : nullptr;
  TQuarnShapeTypes* types = root ? root->ShapeTypes() : nullptr;
  if (at < 0 || !doc || !FEditor || !FEditor->TextBoxes() || !Trim(doc->Paras()->GetPlainText()).empty())
    return;
  // A point of the box (0..1 across and down) in the outline's units of 21600, mirrored.
  auto point = [&](double AX, double AY) {
    return quarn::Format(u"%d,%d", int(std::lround((AFrame.MirrorX ? 1 - AX : AX) * 21600)),
                         int(std::lround((AFrame.MirrorY ? 1 - AY : AY) * 21600)));
  };
  const double a = AFrame.Bend;
  UString path;
  if (AFrame.Geometry == u"ooxml-bentConnector2")
    path = u"m" + point(0, 0) + u"l" + point(1, 0) + u"," + point(1, 1) + u"e";
  else if (AFrame.Geometry == u"ooxml-bentConnector3")
    path = u"m" + point(0, 0) + u"l" + point(a, 0) + u"," + point(a, 1) + u"," + point(1, 1) + u"e";
  else if (AFrame.Geometry == u"ooxml-curvedConnector2")
    path = u"m" + point(0, 0) + u"c" + point(0.5, 0) + u"," + point(1, 0.5) + u"," + point(1, 1) + u"e";
  else if (AFrame.Geometry == u"ooxml-curvedConnector3")
    path = u"m" + point(0, 0) + u"c" + point(a / 2, 0) + u"," + point(a, 0.25) + u"," + point(a, 0.5) + u"c" +
           point(a, 0.75) + u"," + point((1 + a) / 2, 1) + u"," + point(1, 1) + u"e";
  // A straight connector with an end drawn is an outline too, as the model's line holds no heads
  // (not one straight across or down: an outline needs a box of some height and width).
  const auto marked = [&](const UString& AName) { return FMarkers.count(Trim(AName)) > 0; };
  if (path.empty() && ABox->Width() > 0 && ABox->Height() > 0 &&
      (marked(AFrame.Place.MarkerStart) || marked(AFrame.Place.MarkerEnd)))
    path = u"m" + point(0, 0) + u"l" + point(1, 1) + u"e";
  std::unique_ptr<TQuarnGraphicLine> made;
  if (!path.empty() && types && types->Count() < 65536) {
    TQuarnShapeType* type = types->Add(TStringList());
    type->SetId(quarn::Format(u"QuarnOdtOutline_%d", types->Count()));
    type->SetCoordSize(u"21600,21600");
    type->Path().SetAsString(path);
    auto shape = std::make_unique<TQuarnGraphicShape>(type);
    // The place, size and outline of the box; not its inside or its text.
    shape->TQuarnGraphicLine::Assign(ABox);
    shape->SetFilled(false);
    shape->SetAngle(ABox->Angle());
    AddArrows(shape.get(), AFrame.Place);
    made = std::move(shape);
  } else {
    auto line = std::make_unique<TQuarnGraphicLine>();
    line->Assign(ABox);
    const double w = ABox->Width(), h = ABox->Height();
    // The model's line runs from its place by its width across and its height up the page.
    line->SetPosLeft(ABox->PosLeft() + (AFrame.MirrorX ? w : 0));
    line->SetPosTop(ABox->PosTop() + (AFrame.MirrorY ? h : 0));
    line->SetRawWidth(AFrame.MirrorX ? -w : w);
    line->SetRawHeight(AFrame.MirrorY ? h : -h);
    made = std::move(line);
  }
  list->Snatch(ABox);
  FEditor->TextBoxes()->Delete(doc);
  delete ABox;
  TQuarnGraphicLine* g = made.release();
  list->Insert(at, g);
  g->SetOwner(para);
}

// A shape whose geometry is a text path draws its text as letters stretched over the shape, in
// its fill: the text becomes the shape's text path, in the face of its first run, and the box's
// own lines are hidden so the text is not shown twice.
void TQuarnODT::MakeTextPath(TQuarnGraphicShape* ABox) {
  TQuarnLogDocument* doc = ABox && ABox->TextBox() ? ABox->TextBox()->Owner() : nullptr;
  if (!doc) return;
  TQuarnLogParas* paras = doc->Paras();
  UString text, font;
  bool bold = false, italic = false, faced = false;
  for (int32_t i = 0; i < paras->Count(); ++i) {
    if (paras->Items(i)->Type_() != alptPara) continue;
    TQuarnLogPara* p = paras->Items(i)->AsPara();
    const UString line = Trim(p->GetPlainText());
    if (!line.empty()) text += (text.empty() ? UString() : UString(u" ")) + line;
    for (int32_t r = 0; r < p->Count(); ++r) {
      TQuarnCharRun* run = p->GetItems(r);
      if (!faced && run->CHPX() && !run->GetText().empty()) {
        font = run->CHPX()->GetFontName();
        bold = run->CHPX()->GetBold();
        italic = run->CHPX()->GetItalic();
        faced = true;
      }
      run->AddCHPX()->SetHidden(true);
    }
  }
  if (text.empty()) return;
  ABox->SetTextPath(text);
  ABox->SetTextPathFont(font, bold, italic);
}

// --- annotations ----------------------------------------------------------------------------------

void TQuarnODT::BeginAnnotation(TFrame& AFrame) {
  Flush();
  FAnnotation = std::make_unique<TAnnotation>();
  FAnnotation->Name = Attributes().AsString(u"office:name");
  AFrame.Kind = fkAnnotation;
}

// The author, the date and the paragraphs of an annotation; anything else in it (a note, a
// frame) is passed over.
void TQuarnODT::BeginInAnnotation(std::string_view AName, TFrame& AFrame) {
  TAnnotation& a = *FAnnotation;
  AFrame.Kind = fkAnnotationPart;
  if (AName == "dc:creator" && a.ParaDepth == 0) {
    a.Field = 1;
  } else if (AName == "dc:date" && a.ParaDepth == 0) {
    a.Field = 2;
  } else if (IsParagraph(AName)) {
    if (a.ParaDepth == 0) {
      if (a.Paras++ > 0) a.Body += u'\r';
      a.PrevSpace = true;
    }
    ++a.ParaDepth;
  } else if (a.ParaDepth > 0 && AName == "text:s") {
    int32_t n = std::clamp(Attributes().AsIntegerDef(u"text:c", 1), 1, 1000);
    a.Body.append(static_cast<size_t>(n), u' ');
    a.PrevSpace = true;
  } else if (a.ParaDepth > 0 && AName == "text:tab") {
    a.Body += u'\t';
    a.PrevSpace = false;
  } else if (a.ParaDepth > 0 && AName == "text:line-break") {
    a.Body += u'\r';
    a.PrevSpace = true;
  } else if (AName == "office:annotation" || IsOutsideTextFlow(AName)) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
    return;
  }
  if (HasText()) AddAnnotationText(Text());
}

void TQuarnODT::AddAnnotationText(UStringView AText) {
  TAnnotation& a = *FAnnotation;
  FCharCount += static_cast<int64_t>(AText.size());
  if (FCharCount > MaxContentSize) throw EOutOfResources("content.xml is too large");
  if (a.Field != 0) {
    (a.Field == 1 ? a.Author : a.Date) += AText;
    return;
  }
  if (a.ParaDepth == 0) return;  // layout between the annotation's parts
  for (UChar c : AText) {
    if (IsOdfSpace(c)) {
      if (a.PrevSpace) continue;
      a.Body += u' ';
      a.PrevSpace = true;
    } else {
      a.Body += c;
      a.PrevSpace = false;
    }
  }
}

// The annotation becomes a comment at the place it stands, one line for each of its paragraphs.
void TQuarnODT::EndAnnotation() {
  std::unique_ptr<TAnnotation> a = std::move(FAnnotation);
  if (!a || !FPara || !FEditor || !FEditor->Comments()) return;
  TQuarnComment* c = FPara->AppendComment(Format(), Trim(a->Author), UString());
  FEditor->Comments()->Add(c);
  size_t start = 0;
  while (start <= a->Body.size()) {
    size_t cr = a->Body.find(u'\r', start);
    if (cr == UString::npos) cr = a->Body.size();
    c->Text().Add(Trim(UStringView(a->Body).substr(start, cr - start)));
    start = cr + 1;
  }
  TDateTime when = 0;
  bool zone = false;
  std::string date = Utf16ToUtf8(Trim(a->Date));
  // Producers write a zero date for "no date"; that is no date to keep.
  if (TryISO8601ToDate(date, when, zone) && when > 0) c->SetDateTime(when);
  if (!a->Name.empty()) FOpenComments[a->Name] = c;
  FPrevSpace = false;
}

void TQuarnODT::ApplyCellStyle(TQuarnTableCell* ACell, TQuarnAttributes* AStyle) const {
  const TQuarnXmlProps& p = AStyle->Props();
  TQuarnTableCellProps* props = ACell->Props();
  auto side = [&](UStringView AName, TQuarnDocPropBorder* (TQuarnTableBorderProps::*AAdd)()) {
    UString v = p.IsAssigned(AName) ? p.GetString(AName) : p.GetString(u"fo:border");
    double w = 0;
    TST_Border st = stbNil;
    uint32_t c = 0;
    if (ParseOdfBorder(v, w, st, c)) (props->*AAdd)()->SetVals(w, c, st, 0);
  };
  side(u"fo:border-left", &TQuarnTableBorderProps::AddBorderLeft);
  side(u"fo:border-top", &TQuarnTableBorderProps::AddBorderTop);
  side(u"fo:border-right", &TQuarnTableBorderProps::AddBorderRight);
  side(u"fo:border-bottom", &TQuarnTableBorderProps::AddBorderBottom);
  auto pad = [&](UStringView AName) {
    if (p.IsAssigned(AName)) return std::clamp(p.GetSize(AName), 0.0, 1000.0);
    return p.IsAssigned(u"fo:padding") ? std::clamp(p.GetSize(u"fo:padding"), 0.0, 1000.0) : -1.0;
  };
  if (double v = pad(u"fo:padding-left"); v >= 0) props->SetMargLeft(v);
  if (double v = pad(u"fo:padding-top"); v >= 0) props->SetMargTop(v);
  if (double v = pad(u"fo:padding-right"); v >= 0) props->SetMargRight(v);
  if (double v = pad(u"fo:padding-bottom"); v >= 0) props->SetMargBottom(v);
  if (p.IsAssigned(u"fo:background-color")) ACell->SetFillColor(p.GetColor(u"fo:background-color"));
  // "automatic" leaves the text where the cell's content puts it: at the top.
  const UString align = Trim(p.GetString(u"style:vertical-align"));
  if (align == u"middle")
    ACell->SetAlignVert(atcavCenter);
  else if (align == u"bottom")
    ACell->SetAlignVert(atcavBottom);
  else if (align == u"top")
    ACell->SetAlignVert(atcavTop);
}

}  // namespace quarn
