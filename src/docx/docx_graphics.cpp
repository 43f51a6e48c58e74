// DrawingML pictures and VML shapes into graphic objects.
#include "docx/docx_graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/format_settings.h"
#include "base/number_utils.h"
#include "base/colors.h"
#include "base/format.h"
#include "base/text_utils.h"
#include "docx/docx_manager.h"
#include "docx/docx_story.h"
#include "editor/log_editor.h"
#include "formats/css/css_parse.h"
#include "model/core/units.h"
#include "model/graphics/barcode.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/image/pixel_buffer.h"
#include "schema/drawing/blips.h"
#include "schema/drawing/colours.h"
#include "schema/drawing/colour_transform.h"
#include "schema/drawing/drawing_facades.h"
#include "schema/drawing/drawing_frame.h"
#include "schema/drawing/fills.h"
#include "schema/drawing/lines.h"
#include "schema/drawing/non_visual.h"
#include "schema/drawing/picture.h"
#include "schema/drawing/shape_properties.h"
#include "schema/drawing/text_body.h"
#include "schema/drawing/vml_elements.h"
#include "schema/drawing/vml_length.h"
#include "schema/drawing/vml_shape.h"
#include "schema/drawing/vml_shapes.h"
#include "schema/wordml/picture.h"
#include "schema/wordml/vml_holder.h"

namespace quarn {

namespace {

// The largest extent, offset or distance taken from a file, in EMU: 80 inches (about 2 m),
// beyond any page. Larger values (hostile or broken files) are clamped so that sizes stay
// finite and layout stays sane.
constexpr int64_t kMaxEmu = int64_t(914400) * 80;

// The thickness of a standard horizontal rule, in points (a web page's rule of two pixels).
constexpr double kStandardRuleHeight = 1.5;

double ClampedEmuToPts(int64_t AEmu, bool APositive) {
  if (AEmu == KIV_NOTSET_INT) return 0;
  return EmuToPts(std::clamp<int64_t>(AEmu, APositive ? 0 : -kMaxEmu, kMaxEmu));
}

// A picture whose blip names no image of its own but carries an SVG extension: producers that
// cannot make a raster copy write the SVG alone. Pictures are read as raster images and
// metafiles only, so such a picture is left out; the warning says why.
bool OnlySvgImage(TCT_Blip* ABlip) {
  TCT_OfficeArtExtensionList* list = ABlip ? ABlip->A_ExtLst() : nullptr;
  if (!list) return false;
  TKIVList<TCT_OfficeArtExtension>* exts = list->A_EG_OfficeArtExtensionList()->A_Ext();
  for (int32_t i = 0; i < exts->Count(); ++i) {
    TKIVAnyElements* any = exts->Items(i)->AnyElements();
    for (int32_t k = 0; any && k < any->Count(); ++k)
      if (EndsText(u"svgBlip", any->Items(k)->ElementName())) return true;
  }
  return false;
}

// The side a float the text wraps beside keeps to. Aligned left or right, it keeps to that side
// even when it is wider than the column; otherwise the text runs on the wider side: a float in the
// column's left half (or its middle) keeps the text to its right.
TQuarnGrObjWrap SideOfFloat(const TQuarnGraphicObj& AObj, const TQuarnFloatFrame& AFrame) {
  if (AObj.HorizPosType() == agoptAlignment && AObj.HorizPos() == agohpRight) return agow_ParaRight;
  if (AObj.HorizPosType() == agoptAlignment && AObj.HorizPos() == agohpLeft) return agow_ParaLeft;
  const double left = QuarnFloatLeftInColumn(AObj, AFrame);
  return left + AObj.Width() / 2 <= AFrame.Column / 2 + 0.5 ? agow_ParaLeft : agow_ParaRight;
}

// DrawingML angles are 60000ths of a degree, clockwise; the model's are radians, counter-
// clockwise. A value of many turns is taken modulo a full turn.
double DrawingAngle(int32_t ARot) {
  if (ARot == KIV_NOTSET_INT) return 0;
  double deg = std::fmod(double(ARot) / 60000.0, 360.0);
  return -deg * std::numbers::pi / 180.0;
}

// Crops are 1000ths of a percent; beyond a whole picture either way means nothing.
double CropFraction(int32_t AValue) {
  if (AValue == KIV_NOTSET_INT) return 0;
  return std::clamp(double(AValue) / 100000.0, -1.0, 1.0);
}

bool IsTrue(UStringView AText) { return SameText(AText, u"t") || SameText(AText, u"true"); }

bool TrueFalse(uint16_t AValue) { return AValue == sttfT || AValue == sttfTrue; }

// An object laid out in its table cell is placed from the cell: where the file measures from the
// page or its margins, the cell's text (across) and the anchor's paragraph (down) stand for them,
// so the object stays in its cell.
void PlaceInCell(TQuarnGraphicObj* AObj, const TQuarnLogPara* APara) {
  if (!APara || !APara->Cell()) return;
  if (AObj->HorizPosRel() == agohprPage || AObj->HorizPosRel() == agohprMargin)
    AObj->SetHorizPosRel(agohprColumn);
  if (AObj->VertPosRel() == agovprPage || AObj->VertPosRel() == agovprMargin)
    AObj->SetVertPosRel(agovprParagraph);
}

// Whether a VML shape is laid out in the table cell that holds its anchor: unless its
// o:allowincell says "f" (or "false"), as the attribute's default is true.
bool VmlAllowsInCell(const TVmlCommonAttrs& AAttrs) {
  return !(SameText(Trim(AAttrs.FO_Allowincell), u"f") || SameText(Trim(AAttrs.FO_Allowincell), u"false"));
}

TQuarnGrLineDashStyle DrawingDash(uint16_t AValue) {
  switch (AValue) {
    case stpldvDot:
      return agldsSquareDot;
    case stpldvDash:
      return agldsDash;
    case stpldvLgDash:
      return agldsLongDash;
    case stpldvDashDot:
      return agldsDashDot;
    case stpldvLgDashDot:
      return agldsLongDashDot;
    case stpldvLgDashDotDot:
      return agldsLongDashDotDot;
    case stpldvSysDash:
      return agldsSquareDot;
    case stpldvSysDot:
      return agldsRoundDot;
    case stpldvSysDashDot:
      return agldsDashDot;
    case stpldvSysDashDotDot:
      return agldsLongDashDot;
    default:
      return agldsSolid;
  }
}

TEG_ColorTransform* TransformsOf(TEG_ColorChoice* AColor) {
  if (!AColor) return nullptr;
  if (TCT_SchemeColor* s = AColor->A_SchemeClr()) return s->A_EG_ColorTransform();
  if (TCT_SRgbColor* c = AColor->A_SrgbClr()) return c->A_EG_ColorTransform();
  return nullptr;
}

// A VML shape's turn in degrees clockwise: a plain number is degrees; one with the suffix "fd"
// counts 65536ths of a degree, as files write fine turns.
double VmlRotation(const TOqCSSProperties& AProps) {
  if (const TOqCSSPropValue* v = AProps.Find(oqcpROTATION); v && v->ValType == acvtString) {
    const UString text = Trim(v->ValStr);
    double value = 0;
    if (text.size() > 2 && text.ends_with(u"fd") &&
        XmlTryStrToFloat(UStringView(text).substr(0, text.size() - 2), value) && std::isfinite(value))
      return value / 65536.0;
  }
  return AProps.GetMsoRotation();
}

// A DrawingML blend: its stops (in hundred-thousandths along it; a stop without a position takes
// its share of the way by its place in the list), linear at its angle (in 60000ths of a degree),
// or radial out from the centre of its focus rectangle for any path kind. Without either the blend
// runs from top to bottom, as files that leave the shade out are drawn. False when fewer than two
// stops remain.
bool DrawingGradient(TCT_GradientFillProperties* AFill, const TQuarnDocxSchemeColors* AScheme,
                     TQuarnGrGradient& AOut) {
  TKIVList<TCT_GradientStop>* list = AFill->A_GsLst() ? AFill->A_GsLst()->A_Gs() : nullptr;
  const int32_t count = list ? std::min<int32_t>(list->Count(), int32_t(kQuarnMaxGradientStops)) : 0;
  std::vector<TQuarnGrGradientStop> stops;
  for (int32_t i = 0; i < count; ++i) {
    TCT_GradientStop* gs = list->Items(i);
    const double pos = gs->Pos() != KIV_NOTSET_INT ? gs->Pos() / 100000.0
                       : count > 1                 ? double(i) / (count - 1)
                                                   : 0;
    stops.push_back({pos, QuarnDocxDrawingColor(gs->A_EG_ColorChoice(), AScheme)});
  }
  TQuarnGrGradient g;
  g.Stops = QuarnGradientStops(stops);
  TEG_ShadeProperties* shade = AFill->A_EG_ShadeProperties();
  if (TCT_PathShadeProperties* path = shade->A_Path(); path && !shade->A_Lin()) {
    g.Type = aggrRadial;
    if (TCT_RelativeRect* r = path->A_FillToRect()) {
      // The insets of the focus rectangle from the box's sides, in hundred-thousandths.
      auto inset = [](int32_t AValue) { return AValue == KIV_NOTSET_INT ? 0.0 : AValue / 100000.0; };
      g.CenterX = (inset(r->L()) + 1 - inset(r->R())) / 2;
      g.CenterY = (inset(r->T()) + 1 - inset(r->B())) / 2;
    }
  } else {
    g.Type = aggrLinear;
    TCT_LinearShadeProperties* lin = shade->A_Lin();
    g.Angle = lin && lin->Ang() != KIV_NOTSET_INT ? std::fmod(lin->Ang() / 60000.0, 360.0) : 90;
  }
  if (!g.Valid()) return false;
  AOut = std::move(g);
  return true;
}

// A VML fraction: "50%" is a half, "32768f" counts 65536ths, a plain number stands as it is;
// ADefault for anything else.
double VmlFraction(UStringView AText, double ADefault) {
  UStringView t = AText;
  while (!t.empty() && t.front() == u' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == u' ') t.remove_suffix(1);
  double scale = 1;
  if (!t.empty() && t.back() == u'%') {
    scale = 0.01;
    t.remove_suffix(1);
  } else if (!t.empty() && (t.back() == u'f' || t.back() == u'F')) {
    scale = 1 / 65536.0;
    t.remove_suffix(1);
  }
  double value = 0;
  if (t.empty() || !XmlTryStrToFloat(t, value) || !std::isfinite(value)) return ADefault;
  return value * scale;
}

// A VML gradient's second colour: a colour of its own, or "fill darken(n)" / "fill lighten(n)",
// the fill colour AFill taken n/255 of the way from black or white towards itself.
uint32_t VmlSecondColor(UStringView AText, uint32_t AFill) {
  const UString t = LowerCase(Trim(AText));
  for (const bool darken : {true, false}) {
    const UStringView head = darken ? u"fill darken(" : u"fill lighten(";
    if (!UStringView(t).starts_with(head) || t.back() != u')') continue;
    const double n =
        std::clamp(VmlFraction(UStringView(t).substr(head.size(), t.size() - head.size() - 1), 255), 0.0,
                   255.0) /
        255;
    uint32_t c = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const double v = (AFill >> shift) & 0xFF;
      c |= uint32_t(std::lround(darken ? v * n : 255 - (255 - v) * n)) << shift;
    }
    return c;
  }
  return QuarnDocxVmlColor(t);
}

// A VML blend, from AColor (the shape's fill colour) to color2, or through the stops "colors"
// lists ("position colour" pairs split by ";"). focus moves where the blend turns: 0 runs from the
// first colour to the second, 100% (or -100%) back, 50% from the first to the second and back again,
// -50% from the second to the first and back. A linear blend runs at right angles to its angle
// (degrees counter-clockwise; 0 blends from bottom to top); a radial one runs from the box's edge in
// to the point focusposition names (fractions of the box, 0,0 by default).
bool VmlGradient(TCT_Fill* AFill, uint32_t AColor, TQuarnGrGradient& AOut) {
  if (AFill->Type() != stftGradient && AFill->Type() != stftGradientRadial) return false;
  const uint32_t first = Trim(AFill->Color()).empty() ? AColor : QuarnDocxVmlColor(AFill->Color());
  const uint32_t second = Trim(AFill->Color2()).empty() ? 0xFFFFFF : VmlSecondColor(AFill->Color2(), first);
  std::vector<TQuarnGrGradientStop> base;
  UStringView rest = AFill->Colors();
  while (!rest.empty() && base.size() < kQuarnMaxGradientStops) {
    const size_t semi = rest.find(u';');
    const UString item = Trim(rest.substr(0, semi));
    rest = semi == UStringView::npos ? UStringView() : rest.substr(semi + 1);
    const size_t blank = item.find(u' ');
    if (blank == UString::npos) continue;
    const double pos = VmlFraction(UStringView(item).substr(0, blank), std::nan(""));
    if (std::isfinite(pos)) base.push_back({pos, QuarnDocxVmlColor(UStringView(item).substr(blank + 1))});
  }
  base = QuarnGradientStops(base);
  if (base.empty() || base.front().Position > 0) base.insert(base.begin(), {0, first});
  if (base.back().Position < 1) base.push_back({1, second});
  const double focus = std::clamp(VmlFraction(AFill->Focus(), 0), -1.0, 1.0);
  std::vector<TQuarnGrGradientStop> stops;
  if (focus > 0) {
    // The blend runs out to the focus and back to its start.
    if (focus < 1)
      for (const TQuarnGrGradientStop& s : base) stops.push_back({s.Position * (1 - focus), s.Color});
    for (auto s = base.rbegin(); s != base.rend(); ++s) stops.push_back({1 - s->Position * focus, s->Color});
  } else {
    // The blend runs back from the focus to its start, then out again.
    const double g = -focus;
    if (g > 0)
      for (auto s = base.rbegin(); s != base.rend(); ++s) stops.push_back({(1 - s->Position) * g, s->Color});
    if (g < 1)
      for (const TQuarnGrGradientStop& s : base) stops.push_back({g + s.Position * (1 - g), s.Color});
  }
  TQuarnGrGradient g;
  if (AFill->Type() == stftGradientRadial) {
    // Kept from the centre out.
    g.Type = aggrRadial;
    for (TQuarnGrGradientStop& s : stops) s.Position = 1 - s.Position;
    std::reverse(stops.begin(), stops.end());
    const UString at = Trim(AFill->Focusposition());
    const size_t comma = at.find(u',');
    g.CenterX = std::clamp(VmlFraction(UStringView(at).substr(0, comma), 0), 0.0, 1.0);
    g.CenterY = comma == UString::npos
                    ? 0.0
                    : std::clamp(VmlFraction(UStringView(at).substr(comma + 1), 0), 0.0, 1.0);
  } else {
    g.Type = aggrLinear;
    const double angle = std::isfinite(AFill->Angle()) ? std::fmod(AFill->Angle(), 360.0) : 0;
    g.Angle = std::fmod(270 - angle + 360, 360);
  }
  g.Stops = QuarnGradientStops(stops);
  if (!g.Valid()) return false;
  AOut = std::move(g);
  return true;
}

// The line of a drawing's shape properties (ALn, nullptr when they give none: no line); scheme
// colours from AScheme.
void DoLineProperties(TCT_LineProperties* ALn, TQuarnGraphicLine* AObj,
                      const TQuarnDocxSchemeColors* AScheme) {
  if (TCT_LineProperties* ln = ALn) {
    TEG_LineFillProperties* fill = ln->A_EG_LineFillProperties();
    // A picture has no style to give its line a colour: only a line with a fill of its own shows.
    const bool picture = AObj->Type_() == agtPicture;
    AObj->SetStroked(picture ? fill->A_SolidFill() != nullptr : !fill->A_NoFill());
    if (ln->W() != KIV_NOTSET_INT) AObj->SetStrokeWeight(ClampedEmuToPts(ln->W(), true));
    switch (ln->Cmpd()) {
      case stclSng:
        AObj->SetLineStyle(agclsSingle);
        break;
      case stclDbl:
        AObj->SetLineStyle(agclsDouble);
        break;
      case stclThickThin:
        AObj->SetLineStyle(agclsThickThin);
        break;
      case stclThinThick:
        AObj->SetLineStyle(agclsThinThick);
        break;
      case stclTri:
        AObj->SetLineStyle(agclsTri);
        break;
      default:
        break;
    }
    if (TCT_SolidColorFillProperties* solid = fill->A_SolidFill())
      AObj->SetStrokeColor(QuarnDocxDrawingColor(solid->A_EG_ColorChoice(), AScheme));
    if (TCT_PresetLineDashProperties* dash = ln->A_EG_LineDashProperties()->A_PrstDash())
      AObj->SetLineDashStyle(DrawingDash(dash->Val()));
  } else {
    AObj->SetStroked(false);
  }
}

// The fill of a drawing's shape properties: a colour or a blend, else none.
void DoFillProperties(TCT_ShapeProperties* ASpPr, TQuarnGraphicRotate* AObj,
                      const TQuarnDocxSchemeColors* AScheme) {
  TCT_SolidColorFillProperties* solid = ASpPr->FillProperties()->A_SolidFill();
  AObj->SetFilled(solid != nullptr);
  if (solid) {
    AObj->SetFillColor(QuarnDocxDrawingColor(solid->A_EG_ColorChoice(), AScheme));
    if (TEG_ColorTransform* t = TransformsOf(solid->A_EG_ColorChoice()); t && t->Find(u"alpha") >= 0)
      AObj->SetFillAlpha(std::clamp(t->GetAsDouble(u"alpha") / 100000.0, 0.0, 1.0));
  } else if (TCT_GradientFillProperties* grad = ASpPr->FillProperties()->A_GradFill();
             grad && AObj->Type_() != agtPicture) {
    // A shape filled with a blend; its first colour fills it where no blend can be drawn.
    if (TQuarnGrGradient g; DrawingGradient(grad, AScheme, g)) {
      AObj->SetFilled(true);
      AObj->SetFillColor(g.Stops.front().Color);
      AObj->SetGradient(g);
    }
  }
}

// Line and fill of a picture's shape properties; scheme colours from AScheme.
void DoShapeProperties(TCT_ShapeProperties* ASpPr, TQuarnGraphicRotate* AObj,
                       const TQuarnDocxSchemeColors* AScheme) {
  DoLineProperties(ASpPr->Ln(), AObj, AScheme);
  DoFillProperties(ASpPr, AObj, AScheme);
}

// The word-processing shape of an alternate-content choice kept beside a VML fallback.
TKivWordShape* ChoiceShape(TCT_WordDrawing* AChoice) {
  if (!AChoice) return nullptr;
  TCT_Anchor* anchor = AChoice->Anchor();
  TCT_Inline* inl = anchor ? nullptr : AChoice->Inline();
  TKivGraphicFrame* frame = anchor ? anchor->GraphicFrame() : inl ? inl->GraphicFrame() : nullptr;
  return frame && frame->Shape() && frame->Shape()->SpPr() ? frame->Shape() : nullptr;
}

// The anchor of an alternate-content choice kept beside a VML fallback; nullptr for none.
TCT_Anchor* ChoiceAnchor(TCT_WordDrawing* AChoice) { return AChoice ? AChoice->Anchor() : nullptr; }

// The insets (EMU) a shape's text body states, as the margins of its text box; each one left out
// keeps the box's.
void ApplyBodyInsets(TCT_TextBodyProperties* ABody, TQuarnGrTextBox* ABox) {
  auto inset = [](int32_t AValue, double ADefault) {
    return AValue == KIV_NOTSET_INT ? ADefault : ClampedEmuToPts(AValue, true);
  };
  ABox->SetMargLeft(inset(ABody->LIns(), ABox->MargLeft()));
  ABox->SetMargTop(inset(ABody->TIns(), ABox->MargTop()));
  ABox->SetMargRight(inset(ABody->RIns(), ABox->MargRight()));
  ABox->SetMargBottom(inset(ABody->BIns(), ABox->MargBottom()));
}

// Whether an alternate-content choice kept beside a VML fallback is a drawing in the line.
bool InlineChoice(TCT_WordDrawing* AChoice) { return AChoice && !AChoice->Anchor() && AChoice->Inline(); }

// Whether a VML shape or group that VML's style puts in front of the text, written as the fallback
// of an anchored drawing, stands behind it instead: VML puts a shape behind the text by a negative
// z-index alone, which some producers leave out of the fallback of a drawing anchored behind it.
bool BehindByChoice(const TQuarnGraphicObj* AObj, bool AStacked, TCT_Anchor* AAnchor) {
  return AAnchor && !AStacked && AObj->Wrap() == agowInFront && AAnchor->BehindDoc() &&
         AAnchor->EG_WrapType()->WrapNone();
}

// The wrap a VML shape or group written as the fallback of an anchored drawing is read with: the
// type its own w10:wrap names, else its anchor's (ApplyAnchorWrap then gives the rest of it).
// Some producers write a group's wrap on its shapes alone, where it counts for nothing; the group
// then stood in front of the text that its anchor wraps around it.
TST_w10Wrap FallbackWrap(TST_w10Wrap AOwn, bool AStated, TCT_Anchor* AAnchor) {
  TEG_WrapType* wrap = AStated || !AAnchor ? nullptr : AAnchor->EG_WrapType();
  if (!wrap) return AOwn;
  return wrap->WrapSquare()         ? stw10wSquare
         : wrap->WrapTight()        ? stw10wTight
         : wrap->WrapThrough()      ? stw10wTrough
         : wrap->WrapTopAndBottom() ? stw10wTopAndBottom
                                    : AOwn;
}

// A float read from VML whose wrap its anchor gave (FallbackWrap): the side the anchor names for
// the text, and its distances from the text, which the VML's own distances (read after) override.
void ApplyAnchorWrap(TQuarnGraphicObj* AObj, TCT_Anchor* AAnchor) {
  TEG_WrapType* wrap = AAnchor->EG_WrapType();
  auto dist = [](int32_t AValue) { return ClampedEmuToPts(AValue, true); };
  AObj->SetOMargLeft(dist(AAnchor->DistL()));
  AObj->SetOMargTop(dist(AAnchor->DistT()));
  AObj->SetOMargRight(dist(AAnchor->DistR()));
  AObj->SetOMargBottom(dist(AAnchor->DistB()));
  if (AObj->Wrap() != agow_ParaLeft && AObj->Wrap() != agow_ParaRight) return;
  const uint16_t sides = wrap->WrapSquare()    ? wrap->WrapSquare()->WrapText()
                         : wrap->WrapTight()   ? wrap->WrapTight()->WrapText()
                         : wrap->WrapThrough() ? wrap->WrapThrough()->WrapText()
                                               : uint16_t(stwtLargest);
  // Text on the left leaves the object at its right, and the reverse.
  if (sides == stwtLeft) AObj->SetWrap(agow_ParaRight);
  if (sides == stwtRight) AObj->SetWrap(agow_ParaLeft);
  static constexpr TQuarnGrObjWrapText kSides[] = {agowtBothSides, agowtLeft, agowtRight, agowtLargest};
  AObj->SetWrapText(sides < 4 ? kSides[sides] : agowtBothSides);
}

// A text box written twice, as a word-processing shape and as VML for readers without shapes:
// the VML is what is read, but where it leaves the line (or fill) to VML's defaults (a black
// 0.75 pt frame, a white fill) those are not what the author chose, the shape's own settings
// are. Settings the VML states stay. A shape without settings of its own takes them from its
// theme style, which is not read: then the VML, which its producer wrote from them, stays too.
void ApplyChoiceLineAndFill(TKivWordShape* AChoice, TCT_ShapeStd* AShape, TQuarnGraphicLine* ALine,
                            TQuarnGraphicRotate* ARot, const TQuarnDocxSchemeColors* AScheme) {
  TCT_ShapeProperties* spPr = AChoice->SpPr();
  TEG_ShapeElements* el = AShape->V_EG_ShapeElements();
  const bool vmlLine = AShape->FStrokedStated || !AShape->FStrokeColor.empty() ||
                       !AShape->FStrokeWeight.empty() || el->V_Stroke();
  if (!vmlLine && (spPr->Ln() || !AChoice->HasStyle())) DoLineProperties(spPr->Ln(), ALine, AScheme);
  if (!ARot) return;
  const bool vmlFill =
      AShape->FFilled != KIV_NOTSET_BOOL || !AShape->FFillColor.empty() || el->V_FillKivList()->Count() > 0;
  TEG_FillProperties* fill = spPr->FillProperties();
  const bool drawn = fill->A_SolidFill() || fill->A_GradFill() || fill->A_NoFill();
  const bool other = fill->A_BlipFill() || fill->A_PattFill() || fill->A_GrpFill();
  if (!vmlFill && (drawn || (!other && !AChoice->HasStyle()))) DoFillProperties(spPr, ARot, AScheme);
}

// --- VML style ---------------------------------------------------------------------------------

double SizeOf(const TOqCSSProperties& AProps, TOqCSSProp AId) {
  double v = CSSPropSizeToPt(AProps.GetSize(AId));
  // The CSS parser keeps numbers finite; lengths beyond a few metres are clamped like EMU ones.
  const double limit = EmuToPts(kMaxEmu);
  return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0;
}

void ApplyStyle(const TOqCSSProperties& AProps, TQuarnGraphicObj* AObj, TST_w10Wrap AWrap, bool AIsLine,
                const TQuarnFloatFrame& AFrame) {
  if (!AIsLine) {
    if (AProps.Find(oqcpWIDTH)) AObj->SetWidth(std::max(0.0, SizeOf(AProps, oqcpWIDTH)));
    if (AProps.Find(oqcpHEIGHT)) AObj->SetHeight(std::max(0.0, SizeOf(AProps, oqcpHEIGHT)));
    if (AProps.Find(oqcpMARGIN_LEFT)) AObj->SetPosLeft(SizeOf(AProps, oqcpMARGIN_LEFT));
    if (AProps.Find(oqcpMARGIN_TOP)) AObj->SetPosTop(SizeOf(AProps, oqcpMARGIN_TOP));
  }
  const TOqCSSValue horiz = AProps.GetMsoPositionHorizontal();
  const TOqCSSValue horizRel = AProps.GetMsoPositionHorizontalRelative();
  const TOqCSSValue vert = AProps.GetMsoPositionVertical();
  const TOqCSSValue vertRel = AProps.GetMsoPositionVerticallRelative();
  if (AObj->Type_() == agtHorizLine) {
    AObj->SetWrap(agowInLine);
  } else if (AWrap == stw10wNone && horiz == oqcvABSOLUTE && (horizRel == oqcvTEXT || horizRel == oqcvChar) &&
             vert == oqcvABSOLUTE && (vertRel == oqcvTEXT || vertRel == oqcvLine) &&
             (horizRel == oqcvChar || vertRel == oqcvLine)) {
    // Such a shape sits in the line; one the text wraps around (w10:wrap) floats beside it. One
    // placed from the column and the paragraph alone (both "text") floats in front where its
    // offsets put it, as every shape written as the fallback of an anchored drawing does.
    AObj->SetWrap(agowInLine);
  } else if (AWrap == stw10wNone) {
    if (AProps.GetZIndex() < 0)
      AObj->SetWrap(agowBehind);
    else if (AProps.Find(oqcpPOSITION))
      AObj->SetWrap(agowInFront);
    else
      AObj->SetWrap(agowInLine);
  } else {
    // A shape aligned right keeps to the right of the text it wraps.
    AObj->SetWrap(horiz == oqcvRIGHT ? agow_ParaRight : agow_ParaLeft);
  }

  if (AProps.Find(oqcpMSO_LEFT_PERCENT)) {
    AObj->SetHorizPosType(agoptPercent);
    AObj->SetPercentLeft(AProps.GetMsoLeftPercent());
  } else if (horiz == oqcvABSOLUTE || horiz == oqcvNONE) {
    AObj->SetHorizPosType(agoptAbsolute);
  } else if (horiz == oqcvCENTER || horiz == oqcvLEFT || horiz == oqcvRIGHT) {
    AObj->SetHorizPosType(agoptAlignment);
  }
  AObj->SetPercentWidth(AProps.GetMsoWidthPercent());
  AObj->SetPercentHeight(AProps.GetMsoHeightPercent());
  switch (AProps.GetMsoWidthRelative()) {
    case oqcvMargin:
      AObj->SetWidthRel(agowrMargin);
      break;
    case oqcvPage:
      AObj->SetWidthRel(agowrPage);
      break;
    case oqcvLeftMarginArea:
      AObj->SetWidthRel(agowrLeftMargin);
      break;
    case oqcvRightMarginArea:
      AObj->SetWidthRel(agowrRightMargin);
      break;
    case oqcvInnerMarginArea:
      AObj->SetWidthRel(agowrInsideMargin);
      break;
    case oqcvOuterMarginArea:
      AObj->SetWidthRel(agowrOutsideMargin);
      break;
    default:
      break;
  }
  switch (AProps.GetMsoHeightRelative()) {
    case oqcvMargin:
      AObj->SetHeightRel(agohrMargin);
      break;
    case oqcvPage:
      AObj->SetHeightRel(agohrPage);
      break;
    case oqcvTopMarginArea:
      AObj->SetHeightRel(agohrTopMargin);
      break;
    case oqcvBottomMarginArea:
      AObj->SetHeightRel(agohrBottomMargin);
      break;
    case oqcvInnerMarginArea:
      AObj->SetHeightRel(agohrInsideMargin);
      break;
    case oqcvOuterMarginArea:
      AObj->SetHeightRel(agohrOutsideMargin);
      break;
    default:
      break;
  }
  if (AProps.Find(oqcpMSO_TOP_PERCENT)) {
    AObj->SetVertPosType(agoptPercent);
    AObj->SetPercentTop(AProps.GetMsoTopPercent());
  } else if (vert == oqcvABSOLUTE || vert == oqcvNONE) {
    AObj->SetVertPosType(agoptAbsolute);
  } else if (vert == oqcvTOP || vert == oqcvCENTER || vert == oqcvBOTTOM) {
    AObj->SetVertPosType(agoptAlignment);
  }
  switch (horiz) {
    case oqcvABSOLUTE:
      AObj->SetHorizPos(agohpAbsolute);
      break;
    case oqcvLEFT:
      AObj->SetHorizPos(agohpLeft);
      break;
    case oqcvCENTER:
      AObj->SetHorizPos(agohpCenter);
      break;
    case oqcvRIGHT:
      AObj->SetHorizPos(agohpRight);
      break;
    case oqcvINSIDE:
      AObj->SetHorizPos(agohpInside);
      break;
    case oqcvOUTSIDE:
      AObj->SetHorizPos(agohpOutside);
      break;
    default:
      break;
  }
  switch (horizRel) {
    case oqcvNONE:
    case oqcvTEXT:
    case oqcvChar:
      AObj->SetHorizPosRel(agohprColumn);
      break;
    case oqcvMargin:
      AObj->SetHorizPosRel(agohprMargin);
      break;
    case oqcvPage:
      AObj->SetHorizPosRel(agohprPage);
      break;
    case oqcvLeftMarginArea:
      AObj->SetHorizPosRel(agohprLeftMargin);
      break;
    case oqcvRightMarginArea:
      AObj->SetHorizPosRel(agohprRightMargin);
      break;
    case oqcvInnerMarginArea:
      AObj->SetHorizPosRel(agohprInsideMargin);
      break;
    case oqcvOuterMarginArea:
      AObj->SetHorizPosRel(agohprOutsideMargin);
      break;
    default:
      break;
  }
  switch (vert) {
    case oqcvABSOLUTE:
      AObj->SetVertPos(agovpAbsolute);
      break;
    case oqcvTOP:
      AObj->SetVertPos(agovpTop);
      break;
    case oqcvCENTER:
      AObj->SetVertPos(agovpCenter);
      break;
    case oqcvBOTTOM:
      AObj->SetVertPos(agovpBottom);
      break;
    case oqcvINSIDE:
      AObj->SetVertPos(agovpInside);
      break;
    case oqcvOUTSIDE:
      AObj->SetVertPos(agovpOutside);
      break;
    default:
      break;
  }
  switch (vertRel) {
    case oqcvNONE:
    case oqcvTEXT:
      AObj->SetVertPosRel(agovprParagraph);
      break;
    case oqcvMargin:
      AObj->SetVertPosRel(agovprMargin);
      break;
    case oqcvPage:
      AObj->SetVertPosRel(agovprPage);
      break;
    case oqcvLine:
      AObj->SetVertPosRel(agovprLine);
      break;
    case oqcvTopMarginArea:
      AObj->SetVertPosRel(agovprTopMargin);
      break;
    case oqcvBottomMarginArea:
      AObj->SetVertPosRel(agovprBottomMargin);
      break;
    default:
      break;
  }
  AObj->SetZIndex(AProps.GetZIndex());
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AObj)) {
    double deg = std::fmod(VmlRotation(AProps), 360.0);
    rot->SetAngle(-deg * std::numbers::pi / 180.0);
  }
  // A shape the text wraps beside keeps the text on its wider side: one in the column's left half
  // (or its middle) has the text at its right, as for DrawingML anchors.
  if (AObj->Wrap() == agow_ParaLeft || AObj->Wrap() == agow_ParaRight)
    AObj->SetWrap(SideOfFloat(*AObj, AFrame));
}

TQuarnGraphicArrowHead ArrowHead(UStringView AText) {
  static const char16_t* const names[] = {u"none", u"block", u"classic", u"diamond", u"oval", u"open"};
  for (int i = 0; i < 6; ++i)
    if (SameText(AText, names[i])) return TQuarnGraphicArrowHead(i);
  return agahNone;
}
// An arrow's length or width that the stroke leaves out is VML's default, medium (Word writes a
// bare endarrow="block" for its everyday arrows); a text we do not know is the smallest.
TQuarnGraphicArrowLength ArrowLength(UStringView AText) {
  if (AText.empty()) return agalMedium;
  return SameText(AText, u"medium") ? agalMedium : SameText(AText, u"long") ? agalLong : agalShort;
}
TQuarnGraphicArrowWidth ArrowWidth(UStringView AText) {
  if (AText.empty()) return agawMedium;
  return SameText(AText, u"medium") ? agawMedium : SameText(AText, u"wide") ? agawWide : agawNarrow;
}

// The plain frame (the outline of the box) of shapes that show a picture or a text box and
// name no outline of their own; one per document.
TQuarnShapeType* PlainFrameType(TQuarnShapeTypes& ATypes) {
  static constexpr char16_t kId[] = u"QuarnPlainFrame";
  if (TQuarnShapeType* known = ATypes.Find(kId)) return known;
  TQuarnShapeType* type = ATypes.Add(TStringList());
  type->SetId(kId);
  type->SetCoordSize(u"21600,21600");
  type->Path().SetAsString(u"m,l,21600r21600,l21600,xe");
  return type;
}

// The shape type of a v:shapetype, added to the document's store; an id already in the store
// keeps the type it names (producers repeat the same definition in every picture).
TQuarnShapeType* AddShapeType(TQuarnShapeTypes& ATypes, TCT_Shapetype* AType) {
  if (!AType->FId.empty())
    if (TQuarnShapeType* known = ATypes.Find(AType->FId)) return known;
  TEG_ShapeElements* el = AType->V_EG_ShapeElements();
  TStringList formulas;
  if (TCT_Formulas* f = el->V_Formulas())
    for (int32_t i = 0; i < f->V_F()->Count(); ++i) formulas.Add(f->V_F()->Items(i)->Eqn());
  TQuarnShapeType* type = ATypes.Add(formulas);
  type->SetId(AType->FId);
  if (!AType->FPath.empty()) type->Path().SetAsString(AType->FPath);
  if (!AType->FCommon.FCoordsize.empty()) type->SetCoordSize(AType->FCommon.FCoordsize);
  if (!AType->FAdj.empty()) type->Adjust().SetAsString(AType->FAdj);
  if (AType->FFilled != KIV_NOTSET_BOOL) type->SetFilled(AType->FFilled != 0);
  if (TCT_Path* path = el->V_Path()) {
    if (!path->O_Connectlocs().empty()) type->ConnectLocs().SetAsString(path->O_Connectlocs());
    if (!path->Textboxrect().empty()) type->TextBoxRect().SetAsString(path->Textboxrect());
  }
  if (TCT_Handles* handles = el->V_Handles()) {
    for (int32_t i = 0; i < handles->V_HKivList()->Count(); ++i) {
      TCT_H* h = handles->V_HKivList()->Items(i);
      TQuarnGraphicHandle* gh = type->Handles().Add();
      gh->FInvX = TrueFalse(h->Invx());
      gh->FInvY = TrueFalse(h->Invy());
      if (!h->Map().empty()) gh->SetStrMap(h->Map());
      if (!h->Polar().empty()) gh->SetStrPolar(h->Polar());
      if (!h->Position().empty()) gh->SetStrPosition(h->Position());
      if (!h->Radiusrange().empty()) gh->SetStrRadRange(h->Radiusrange());
      gh->FSwitchXY = h->Switch();
      if (!h->Xrange().empty()) gh->SetStrXRange(h->Xrange());
      if (!h->Yrange().empty()) gh->SetStrYRange(h->Yrange());
    }
    type->Adjust().SetMinSize(type->Handles().Count(), 0);
  }
  return type;
}

// wp14:sizeRelH and wp14:sizeRelV as the object's percentage size and its reference area; the
// areas are named in the order of the model's width and height references.
void ReadPercentSize(TQuarnGraphicObj* AObj, const TKivGraphicFrame& AFrame) {
  auto area = [](const UString& AName, const std::array<const char16_t*, 6>& ANames) {
    for (size_t i = 0; i < ANames.size(); ++i)
      if (AName == ANames[i]) return int32_t(i);
    return -1;
  };
  if (AFrame.FPctWidth > 0) {
    static const std::array<const char16_t*, 6> names = {u"margin",      u"page",         u"leftMargin",
                                                         u"rightMargin", u"insideMargin", u"outsideMargin"};
    const int32_t rel = area(AFrame.FPctWidthFrom, names);
    AObj->SetPercentWidth(AFrame.FPctWidth / 100000.0);
    AObj->SetWidthRel(rel >= 0 ? TQuarnGrObjWidthRelative(rel) : agowrPage);
  }
  if (AFrame.FPctHeight > 0) {
    static const std::array<const char16_t*, 6> names = {u"margin",       u"page",         u"topMargin",
                                                         u"bottomMargin", u"insideMargin", u"outsideMargin"};
    const int32_t rel = area(AFrame.FPctHeightFrom, names);
    AObj->SetPercentHeight(AFrame.FPctHeight / 100000.0);
    AObj->SetHeightRel(rel >= 0 ? TQuarnGrObjHeightRelative(rel) : agohrPage);
  }
}

// A VML text box's style asks its shape to fit the text: "mso-fit-shape-to-text:t" (or "true").
bool FitsShapeToText(UStringView AStyle) {
  UString style;
  for (char16_t c : AStyle)
    if (c != u' ' && c != u'\t') style += c;
  style = LowerCase(style);
  const UStringView key = u"mso-fit-shape-to-text:";
  for (size_t at = style.find(key); at != UString::npos; at = style.find(key, at + 1)) {
    const size_t v = at + key.size();
    if ((at == 0 || style[at - 1] == u';') && v < style.size() && style[v] == u't') return true;
  }
  return false;
}

}  // namespace

// --- colours and lengths ---------------------------------------------------------------------

uint32_t QuarnDocxDrawingColor(TEG_ColorChoice* AColor, const TQuarnDocxSchemeColors* AScheme) {
  if (!AColor) return 0xFFFFFF;
  if (TCT_SRgbColor* rgb = AColor->A_SrgbClr()) return rgb->Val() & 0xFFFFFF;
  TCT_SchemeColor* scheme = AColor->A_SchemeClr();
  if (!scheme) return 0xFFFFFF;
  // The slot of the scheme each name shows: lt1, dk1, lt2 and dk2 their own; the others through
  // the document's mapping (bg1, tx1, bg2, tx2, accent1 to 6, hlink, folHlink: its entries 0 to
  // 11), which a document may set to show its text light on dark.
  static const TQuarnDocxSchemeColors kDefault;
  const TQuarnDocxSchemeColors& colours = AScheme ? *AScheme : kDefault;
  int entry = -1, slot = -1;
  switch (scheme->Val()) {
    case stscvLt1:
      slot = 0;
      break;
    case stscvDk1:
      slot = 1;
      break;
    case stscvLt2:
      slot = 2;
      break;
    case stscvDk2:
      slot = 3;
      break;
    case stscvBg1:
      entry = 0;
      break;
    case stscvTx1:
      entry = 1;
      break;
    case stscvBg2:
      entry = 2;
      break;
    case stscvTx2:
      entry = 3;
      break;
    case stscvAccent1:
    case stscvAccent2:
    case stscvAccent3:
    case stscvAccent4:
    case stscvAccent5:
    case stscvAccent6:
      entry = 4 + (scheme->Val() - stscvAccent1);
      break;
    case stscvHlink:
      entry = 10;
      break;
    case stscvFolHlink:
      entry = 11;
      break;
    default:
      break;  // phClr and anything else
  }
  if (entry >= 0) slot = std::min<int>(colours.Mapping[size_t(entry)], 11);
  // The placeholder colour, which no theme defines, shows grey.
  const uint32_t base = slot >= 0 ? colours.Colors[size_t(slot)] & 0xFFFFFF : 0x7F7F7F;
  TEG_ColorTransform* t = scheme->A_EG_ColorTransform();
  const bool lumMod = t->Find(u"lumMod") >= 0, lumOff = t->Find(u"lumOff") >= 0;
  if (!lumMod && !lumOff) return base;
  TRGBRec rgb;
  rgb.Red = uint8_t(base >> 16);
  rgb.Green = uint8_t(base >> 8);
  rgb.Blue = uint8_t(base);
  THLSRec hls = RGBToHLS(rgb);
  double l = hls.L;
  if (lumMod) l = std::round(l * std::clamp(t->GetAsDouble(u"lumMod"), -1e7, 1e7) / 100000.0);
  if (lumOff) l = std::round(l + std::clamp(t->GetAsDouble(u"lumOff"), -1e7, 1e7) / 100000.0 * 255.0);
  hls.L = uint8_t(std::clamp(l, 0.0, 255.0));
  TRGBRec out = HLSToRGB(hls);
  return (uint32_t(out.Red) << 16) | (uint32_t(out.Green) << 8) | out.Blue;
}

double QuarnDocxVmlLength(UStringView AText, double ADefault) {
  // Only the leading digits and points make the number (no sign), read with "." whatever the
  // locale; the shared VML length reader does the rest.
  size_t n = 0;
  while (n < AText.size() && ((AText[n] >= u'0' && AText[n] <= u'9') || AText[n] == u'.')) ++n;
  if (n == 0) return ADefault;
  double v = VmlLengthToPoints(AText, std::nan(""));
  if (!std::isfinite(v)) return ADefault;
  return v;
}

// --- the reader --------------------------------------------------------------------------------

TQuarnDocxGraphicsReader::TQuarnDocxGraphicsReader(TQuarnDocxStoryContext& AContext, TFillStory AFill,
                                                   TTrackRun ATrack)
    : FContext(AContext), FFill(std::move(AFill)), FTrack(std::move(ATrack)) {}

void TQuarnDocxGraphicsReader::Warn(const UString& AText) {
  if (FContext.Warnings) FContext.Warnings->Add(AText);
}

void TQuarnDocxGraphicsReader::DoPict(TCT_WordDrawing* ADrawing, TQuarnLogPara* APara) {
  if (!ADrawing || !APara) return;
  TCT_Anchor* anchor = ADrawing->Anchor();
  TCT_Inline* inl = anchor ? nullptr : ADrawing->Inline();
  TCT_DrwPicture* pict = anchor ? anchor->Pict() : inl ? inl->Pict() : nullptr;
  if (!pict) {
    TKivGraphicFrame* frame = anchor ? anchor->GraphicFrame() : inl ? inl->GraphicFrame() : nullptr;
    if (frame && frame->Shape())
      DoWordShape(frame->Shape(), anchor, inl, APara);
    else
      Warn(u"Drawing skipped: DrawingML charts, diagrams and groups are not read");
    return;
  }
  TCT_Blip* blip = pict->BlipFill() ? pict->BlipFill()->A_Blip() : nullptr;
  const UString rid = blip ? blip->R_Embed() : UString();
  TQuarnPicture* picture =
      rid.empty() || !FContext.Manager ? nullptr : FContext.Manager->FindPictureByRId(rid);
  if (!picture) {
    Warn(!rid.empty()         ? Format(u"Picture skipped: no image for relationship \"%s\"", rid)
         : OnlySvgImage(blip) ? UString(u"Picture skipped: its only image is SVG, which is not read")
         : blip && !blip->R_Link().empty()
             ? UString(u"Picture skipped: its image is linked from outside the package, not embedded")
             : UString(u"Picture skipped: it names no embedded image"));
    return;
  }
  TCT_WPPositiveSize2D* extent = anchor ? anchor->Extent() : inl->Extent();
  const double width = extent ? ClampedEmuToPts(extent->Cx(), true) : 0;
  const double height = extent ? ClampedEmuToPts(extent->Cy(), true) : 0;

  TQuarnGraphicPicture* obj = nullptr;
  const UString name =
      pict->NvPicPr() && pict->NvPicPr()->CNvPr() ? pict->NvPicPr()->CNvPr()->Name() : UString();
  TQuarnPictures* store = FContext.Doc ? FContext.Doc->Pictures() : nullptr;
  if (inl && store && StartsText(u"QuarnBarcode", name)) {
    // "QuarnBarcode+type+font size+text": the text may itself hold "+".
    std::vector<UString> parts;
    size_t from = 0;
    for (int k = 0; k < 3; ++k) {
      size_t plus = name.find(u'+', from);
      if (plus == UString::npos) break;
      parts.push_back(name.substr(from, plus - from));
      from = plus + 1;
    }
    parts.push_back(name.substr(from));
    const double w = std::round(width), h = std::round(height);
    if (os::ImageSizeAcceptable(int64_t(w), int64_t(h))) {
      TQuarnBarcodeType type = parts.size() > 1 ? QuarnBarcodeTypeByName(parts[1]) : abctUnknown;
      TQuarnGraphicBMPCanvas* canvas =
          store->AddIfNotHas(Format(u"Barcode%.0fx%.0f", w, h), int32_t(w), int32_t(h));
      auto* barcode = new TQuarnGraphicBarcode(canvas, type);
      if (parts.size() > 3) barcode->SetText(parts[3]);
      if (parts.size() > 2) barcode->SetFontsize(QuarnDocxBarcodeFontSize(parts[2]));
      obj = barcode;
    } else {
      Warn(Format(u"Barcode \"%s\" too large for a canvas; read as a picture", name));
    }
  }
  if (!obj) obj = new TQuarnGraphicPicture(picture);
  // What the author wrote for readers who cannot see the picture: its description, else the
  // title of its alternative text. Pages written from the document show it in its place, and a save writes it
  // back.
  if (auto* frame = anchor ? anchor->GraphicFrame() : inl->GraphicFrame()) {
    obj->SetTitle(!Trim(frame->FDocPr_Descr).empty() ? frame->FDocPr_Descr : frame->FDocPr_Title);
    obj->SetName(frame->FDocPr_Name);
  }

  if (TCT_RelativeRect* crop = pict->BlipFill() ? pict->BlipFill()->A_SrcRect() : nullptr) {
    obj->SetCropLeft(CropFraction(crop->L()));
    obj->SetCropRight(CropFraction(crop->R()));
    obj->SetCropTop(CropFraction(crop->T()));
    obj->SetCropBottom(CropFraction(crop->B()));
  }
  PlaceDrawing(obj, pict->SpPr(), anchor, inl, APara, nullptr);
}

void TQuarnDocxGraphicsReader::PlaceDrawing(TQuarnGraphicRotate* obj, TCT_ShapeProperties* spPr,
                                            TCT_Anchor* anchor, TCT_Inline* inl, TQuarnLogPara* APara,
                                            const std::function<void()>& ABeforeAdd) {
  TCT_WPPositiveSize2D* extent = anchor ? anchor->Extent() : inl->Extent();
  const double width = extent ? ClampedEmuToPts(extent->Cx(), true) : 0;
  const double height = extent ? ClampedEmuToPts(extent->Cy(), true) : 0;
  obj->SetWidth(width);
  obj->SetHeight(height);
  TCT_Transform2D* xfrm = spPr ? spPr->Xfrm() : nullptr;
  obj->SetAngle(xfrm ? DrawingAngle(xfrm->Rot()) : 0);
  auto dist = [](int32_t AValue) { return ClampedEmuToPts(AValue, true); };
  const int32_t dl = anchor ? anchor->DistL() : inl->DistL(), dt = anchor ? anchor->DistT() : inl->DistT();
  const int32_t dr = anchor ? anchor->DistR() : inl->DistR(), db = anchor ? anchor->DistB() : inl->DistB();
  obj->SetOMargLeft(dist(dl));
  obj->SetOMargTop(dist(dt));
  obj->SetOMargRight(dist(dr));
  obj->SetOMargBottom(dist(db));
  // The room the drawing's effects and turned corners take around it: the line makes room for it
  // beside and above an object in line, and text keeps clear of it around a float. It is not a
  // distance from the text, which the dist values are.
  if (TCT_EffectExtent* effect = anchor ? anchor->EffectExtent() : inl->EffectExtent()) {
    auto side = [](int32_t AValue) { return ClampedEmuToPts(AValue, false); };
    obj->SetEffectExtent(side(effect->L()), side(effect->T()), side(effect->R()), side(effect->B()));
  }
  if (auto* picture = dynamic_cast<TQuarnGraphicPicture*>(obj); picture && xfrm) {
    picture->SetFlipX(xfrm->FlipH());
    picture->SetFlipY(xfrm->FlipV());
  }
  if (spPr) DoShapeProperties(spPr, obj, FContext.SchemeColors);

  if (inl) {
    obj->SetWrap(agowInLine);
    if (ABeforeAdd) ABeforeAdd();
    TQuarnCharRun* run = APara->Runs()->AddGraphic(obj);
    if (FTrack) FTrack(run);
    obj->Precalc();
    return;
  }

  obj->SetLockAnchor(anchor->Locked());
  TCT_PosH* posH = anchor->PositionH();
  TCT_PosV* posV = anchor->PositionV();
  if (posH) {
    if (posH->PosOffset() != kKivNoPosOffset) obj->SetPosLeft(ClampedEmuToPts(posH->PosOffset(), false));
    if (posH->RelativeFrom() <= agohprOutsideMargin)
      obj->SetHorizPosRel(TQuarnGrObjHorizPosRelative(posH->RelativeFrom()));
    static const TQuarnGrObjHorizPos aligns[] = {agohpAbsolute, agohpLeft,   agohpRight,
                                                 agohpCenter,   agohpInside, agohpOutside};
    obj->SetHorizPos(posH->Align() < 6 ? aligns[posH->Align()] : agohpAbsolute);
  }
  if (posV) {
    if (posV->PosOffset() != kKivNoPosOffset) obj->SetPosTop(ClampedEmuToPts(posV->PosOffset(), false));
    if (posV->RelativeFrom() <= agovprOutsideMargin)
      obj->SetVertPosRel(TQuarnGrObjVertPosRelative(posV->RelativeFrom()));
    static const TQuarnGrObjVertPos aligns[] = {agovpAbsolute, agovpTop,    agovpBottom,
                                                agovpCenter,   agovpInside, agovpOutside};
    obj->SetVertPos(posV->Align() < 6 ? aligns[posV->Align()] : agovpAbsolute);
  }
  if (anchor->LayoutInCell()) PlaceInCell(obj, APara);
  obj->SetHorizPosType(obj->HorizPos() == agohpAbsolute ? agoptAbsolute : agoptAlignment);
  obj->SetVertPosType(obj->VertPos() == agovpAbsolute ? agoptAbsolute : agoptAlignment);
  ReadPercentSize(obj, *anchor->GraphicFrame());

  TEG_WrapType* wrap = anchor->EG_WrapType();
  TQuarnGrObjWrap mode = agowInFront;
  if (wrap->WrapNone()) {
    mode = anchor->BehindDoc() ? agowBehind : agowInFront;
  } else if (wrap->WrapSquare() || wrap->WrapTopAndBottom() || wrap->WrapTight() || wrap->WrapThrough()) {
    // Every wrap that keeps text off the object floats it beside the text, as square wrapping
    // does (the layout has no other kind of wrap): text runs beside it where there is room and
    // below it where there is not, but never over it. Tight and through wrapping follow the
    // object's outline; its bounding box is the nearest the layout comes. The text runs on the
    // wider side: a float in the column's left half (or its middle) keeps the text to its right.
    const TQuarnSEP* sep = FContext.Doc ? FContext.Doc->SEP() : nullptr;
    TQuarnFloatFrame frame;
    if (sep)
      frame = {sep->GetClientWidth(), sep->GetTextMargLeft(), sep->GetTextMargRight(), sep->GetPageWidth()};
    mode = SideOfFloat(*obj, frame);
    // The file may name the side the text keeps to: text on the left leaves the object at its
    // right, and the reverse.
    const uint16_t sides = wrap->WrapSquare()    ? wrap->WrapSquare()->WrapText()
                           : wrap->WrapTight()   ? wrap->WrapTight()->WrapText()
                           : wrap->WrapThrough() ? wrap->WrapThrough()->WrapText()
                                                 : uint16_t(stwtBothSides);
    if (sides == stwtLeft) mode = agow_ParaRight;
    if (sides == stwtRight) mode = agow_ParaLeft;
    static constexpr TQuarnGrObjWrapText kSides[] = {agowtBothSides, agowtLeft, agowtRight, agowtLargest};
    obj->SetWrap(mode);
    // Top and bottom wrapping keeps text off both sides: of the sides the layout knows, the one
    // with more room is nearest (text never runs on both sides of such an object).
    obj->SetWrapText(wrap->WrapTopAndBottom() ? agowtLargest : sides < 4 ? kSides[sides] : agowtBothSides);
  }
  obj->SetWrap(mode);
  // The stacking order among floats: the larger relative height stands in front.
  obj->SetZIndex(anchor->RelativeHeight() == KIV_NOTSET_INT ? 0 : anchor->RelativeHeight());
  if (ABeforeAdd) ABeforeAdd();
  obj->Precalc();
  APara->AddGraphic(obj);
}

void TQuarnDocxGraphicsReader::DoWordShape(TKivWordShape* AShape, TCT_Anchor* anchor, TCT_Inline* inl,
                                           TQuarnLogPara* APara) {
  TCT_ShapeProperties* spPr = AShape->SpPr();
  TCT_PresetGeometry2D* geometry = spPr ? spPr->Geometry()->PrstGeom() : nullptr;
  const uint16_t prst = geometry ? geometry->Prst() : uint16_t(ststRect);
  // The preset outlines the model draws itself; any other outline is drawn as its bounding
  // rectangle when it carries a text box, so the text keeps its place, and is left out as before
  // when it carries none (an arrow drawn as a box would mislead more than a missing arrow).
  auto* textBox = dynamic_cast<TCT_TextBox*>(AShape->TextBox());
  if (prst != ststRect && prst != ststEllipse && prst != ststRoundRect && !textBox) {
    Warn(u"Drawing skipped: a shape outline without text that is not read");
    return;
  }
  TQuarnGraphicRotate* obj = nullptr;
  if (prst == ststEllipse)
    obj = new TQuarnGraphicEllipse();
  else if (prst == ststRoundRect)
    obj = new TQuarnGraphicRoundRect();
  else
    obj = new TQuarnGraphicRectangle();
  std::unique_ptr<TQuarnGraphicRotate> made(obj);
  if (auto* frame = anchor ? anchor->GraphicFrame() : inl->GraphicFrame())
    obj->SetTitle(!Trim(frame->FDocPr_Descr).empty() ? frame->FDocPr_Descr : frame->FDocPr_Title);
  TCT_TextBodyProperties* body = AShape->BodyPr();
  PlaceDrawing(obj, spPr, anchor, inl, APara, [&] {
    // The paragraph takes the shape once its text box is filled, as for VML shapes.
    FillWordShapeBox(obj, textBox, body, APara);
    made.release();
  });
}

void TQuarnDocxGraphicsReader::FillWordShapeBox(TQuarnGraphicRotate* obj, TCT_TextBox* textBox,
                                                TCT_TextBodyProperties* body, TQuarnLogPara* APara) {
  if (!textBox) return;
  // The body's anchor places the text in the box; its insets (EMU) are the box's margins,
  // each at its default when the file leaves it out.
  const uint16_t anchorAt = body ? body->Anchor() : uint16_t(KIV_NOTSET_ENUM);
  const UStringView at = anchorAt == sttatB ? u"bottom" : anchorAt == sttatCtr1 ? u"middle" : u"top";
  TQuarnGrTextBox* box = FillTextBox(obj, textBox, APara, at);
  if (!box || !body) return;
  if (body->EG_TextAutofit()->A_SpAutoFit()) box->SetFitToText(true);
  ApplyBodyInsets(body, box);
}

struct TQuarnDocxGraphicsReader::TGroupPlace {
  // The group's wrap, reference areas and stacking; its position resolved to offsets.
  const TQuarnGraphicObj* Proto = nullptr;
  // The group's box in points, from its reference areas; the points of one coordinate unit and
  // the coordinates of its top left corner.
  double Left = 0, Top = 0, ScaleX = 1, ScaleY = 1, OriginX = 0, OriginY = 0;
  // The column the group was placed in (a cell's, in a cell): its shapes take their side in it.
  TQuarnFloatFrame Frame;
  double X(double AValue) const { return Left + (AValue - OriginX) * ScaleX; }
  double Y(double AValue) const { return Top + (AValue - OriginY) * ScaleY; }
};

namespace {

// Calls AVisit(key, value) for each property of an inline style ("key:value;..."), both
// trimmed, until it answers true; items without a colon are passed over.
template <class TVisit>
void ForEachStyleItem(UStringView AStyle, TVisit AVisit) {
  size_t at = 0;
  while (at <= AStyle.size()) {
    size_t end = AStyle.find(u';', at);
    if (end == UStringView::npos) end = AStyle.size();
    const UStringView item = AStyle.substr(at, end - at);
    at = end + 1;
    const size_t colon = item.find(u':');
    if (colon != UStringView::npos &&
        AVisit(Trim(UString(item.substr(0, colon))), Trim(UString(item.substr(colon + 1)))))
      return;
  }
}

// The value of one property of an inline style, trimmed; empty when absent.
UString StyleValue(UStringView AStyle, UStringView AKey) {
  UString found;
  ForEachStyleItem(AStyle, [&](const UString& AName, UString AValue) {
    if (!SameText(AName, AKey)) return false;
    found = std::move(AValue);
    return true;
  });
  return found;
}

// The distances (points) a VML shape or group keeps the text that wraps around it at, from its
// style's mso-wrap-distance-left, -top, -right and -bottom; a side the style leaves out, or gives
// no length, keeps the object's default (9 points at the sides, none above and below).
void ApplyWrapDistances(UStringView AStyle, TQuarnGraphicObj* AObj) {
  auto read = [&](UStringView AKey, double ACurrent) {
    const UString value = StyleValue(AStyle, AKey);
    if (value.empty()) return ACurrent;
    return std::clamp(QuarnDocxVmlLength(value, ACurrent), 0.0, EmuToPts(kMaxEmu));
  };
  AObj->SetOMargLeft(read(u"mso-wrap-distance-left", AObj->OMargLeft()));
  AObj->SetOMargTop(read(u"mso-wrap-distance-top", AObj->OMargTop()));
  AObj->SetOMargRight(read(u"mso-wrap-distance-right", AObj->OMargRight()));
  AObj->SetOMargBottom(read(u"mso-wrap-distance-bottom", AObj->OMargBottom()));
}

// The box a shape or group inside a group names in its style ("left", "top", "width", "height",
// or the margins for left and top), in the group's coordinates: numbers without units.
struct TVmlBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

TVmlBox GroupChildBox(UStringView AStyle) {
  TVmlBox box;
  ForEachStyleItem(AStyle, [&](const UString& AName, const UString& value) {
    const UString key = LowerCase(AName);
    size_t n = 0;
    while (n < value.size() && (value[n] == u'-' || value[n] == u'+' || value[n] == u'.' ||
                                (value[n] >= u'0' && value[n] <= u'9')))
      ++n;
    double v = 0;
    if (n == 0 || !TryStrToFloat(value.substr(0, n), v) || !std::isfinite(v)) return false;
    v = std::clamp(v, -1e9, 1e9);
    if (key == u"left" || key == u"margin-left")
      box.Left = v;
    else if (key == u"top" || key == u"margin-top")
      box.Top = v;
    else if (key == u"width")
      box.Width = std::max(0.0, v);
    else if (key == u"height")
      box.Height = std::max(0.0, v);
    return false;
  });
  return box;
}

// "x,y" of coordsize or coordorigin; ADefault for what is missing or not a number.
std::pair<double, double> CoordPair(const UString& AText, double ADefault) {
  std::pair<double, double> result{ADefault, ADefault};
  const size_t comma = AText.find(u',');
  double v = 0;
  const UString first = Trim(AText.substr(0, comma));
  if (!first.empty() && TryStrToFloat(first, v) && std::isfinite(v)) result.first = v;
  if (comma != UString::npos) {
    const UString second = Trim(AText.substr(comma + 1));
    if (!second.empty() && TryStrToFloat(second, v) && std::isfinite(v)) result.second = v;
  }
  return result;
}

}  // namespace

TQuarnGraphicObj* TQuarnDocxGraphicsReader::DoShape(TVMLReader* AVML, TCT_TextBox* ATextBox,
                                                    TQuarnLogPara* APara, TCT_WordDrawing* AChoice) {
  if (!AVML || !APara) return nullptr;
  TQuarnShapeTypes* types = FContext.Doc ? FContext.Doc->ShapeTypes() : nullptr;
  TCT_Shapetype* vtype = AVML->V_Shapetype();
  if (vtype && types) AddShapeType(*types, vtype);
  if (TCT_Group* group = AVML->V_Group()) DoGroup(group, APara, nullptr, AChoice);
  TCT_ShapeStd* shape = AVML->V_ShapeStd();
  if (!shape) return nullptr;
  return DoShapeElement(shape, vtype, AVML, ATextBox, APara, nullptr, AChoice);
}

void TQuarnDocxGraphicsReader::DoGroup(TCT_Group* AGroup, TQuarnLogPara* APara, const TGroupPlace* AParent,
                                       TCT_WordDrawing* AChoice) {
  TQuarnShapeTypes* types = FContext.Doc ? FContext.Doc->ShapeTypes() : nullptr;
  TGroupPlace place;
  TQuarnGraphicRectangle proto;
  if (AParent) {
    // A group inside a group names its box in the outer group's coordinates.
    const TVmlBox box = GroupChildBox(AGroup->FStyle);
    place.Proto = AParent->Proto;
    place.Frame = AParent->Frame;
    place.Left = AParent->X(box.Left), place.Top = AParent->Y(box.Top);
    place.ScaleX = box.Width * AParent->ScaleX, place.ScaleY = box.Height * AParent->ScaleY;
  } else {
    TQuarnFloatFrame frame;
    double pageHeight = 0, margTop = 0, margBottom = 0;
    if (const TQuarnSEP* sep = FContext.Doc ? FContext.Doc->SEP() : nullptr) {
      frame = {sep->GetClientWidth(), sep->GetTextMargLeft(), sep->GetTextMargRight(), sep->GetPageWidth()};
      pageHeight = sep->GetPageHeight(), margTop = sep->GetTextMargTop(), margBottom = sep->GetMargBottom();
    }
    TCT_Anchor* choiceAnchor = ChoiceAnchor(AChoice);
    bool stacked = false;
    if (!AGroup->FStyle.empty()) {
      std::unique_ptr<TOqCSSSelector> sel = OqCSSParseInline(AGroup->FStyle);
      const TST_w10Wrap wrap = FallbackWrap(AGroup->Fw10Wrap, AGroup->Fw10WrapStated, choiceAnchor);
      ApplyStyle(sel->Props(), &proto, wrap, false, frame);
      stacked = sel->Props().Find(oqcpZ_INDEX) != nullptr;
      if (BehindByChoice(&proto, stacked, choiceAnchor)) proto.SetWrap(agowBehind);
      if (choiceAnchor && !AGroup->Fw10WrapStated && wrap != stw10wNone)
        ApplyAnchorWrap(&proto, choiceAnchor);
      else if (wrap != stw10wNone && wrap != stw10wTopAndBottom && AGroup->Fw10WrapBothSides &&
               (proto.Wrap() == agow_ParaLeft || proto.Wrap() == agow_ParaRight))
        proto.SetWrapText(agowtBothSides);
      ApplyWrapDistances(AGroup->FStyle, &proto);
    }
    // A group written twice without a z-index of its own stacks as its drawing's anchor says, as
    // a shape does.
    if (choiceAnchor && !stacked && choiceAnchor->RelativeHeight() != KIV_NOTSET_INT)
      proto.SetZIndex(choiceAnchor->RelativeHeight());
    if (VmlAllowsInCell(AGroup->FCommon) && APara && APara->Cell()) {
      // In its cell, a group placed down the page (or its margins) by a share of it stands that
      // share of the page's (the margins') height below its paragraph's top; one aligned there,
      // at that top. Across, the cell is its column, as wide as the cell declares its text.
      const TQuarnGrObjVertPosRelative before = proto.VertPosRel();
      PlaceInCell(&proto, APara);
      if (FContext.CellTextWidth > 0) frame = TQuarnFloatFrame{FContext.CellTextWidth, 0, 0, 0, true};
      if (proto.VertPosRel() != before && proto.VertPosType() != agoptAbsolute) {
        const double len = before == agovprPage ? pageHeight : pageHeight - margTop - margBottom;
        const double top = proto.VertPosType() == agoptPercent ? len * proto.PercentTop() : 0.0;
        proto.SetVertPosType(agoptAbsolute);
        proto.SetVertPos(agovpAbsolute);
        proto.SetPosTop(std::isfinite(top) ? top : 0);
      }
    }
    // Each shape is placed on its own at its offset in the group, so an aligned group is first
    // put where its alignment takes it: from the column's left edge, and from the page's top
    // when it is aligned on the page or its margins.
    const double left = QuarnFloatLeftInColumn(proto, frame);
    proto.SetHorizPosType(agoptAbsolute);
    proto.SetHorizPos(agohpAbsolute);
    proto.SetHorizPosRel(agohprColumn);
    proto.SetPosLeft(std::isfinite(left) ? left : 0);
    const TQuarnGrObjVertPosRelative vrel = proto.VertPosRel();
    if (proto.VertPosType() != agoptAbsolute && vrel != agovprParagraph && vrel != agovprLine) {
      double start = 0, len = pageHeight;
      if (vrel == agovprMargin)
        start = margTop, len = pageHeight - margTop - margBottom;
      else if (vrel == agovprTopMargin || vrel == agovprOutsideMargin)
        len = margTop;
      else if (vrel == agovprBottomMargin || vrel == agovprInsideMargin)
        start = pageHeight - margBottom, len = margBottom;
      double top = start + proto.PosTop();
      if (proto.VertPosType() == agoptPercent)
        top = start + len * proto.PercentTop();
      else if (proto.VertPos() == agovpCenter)
        top = start + (len - proto.Height()) / 2;
      else if (proto.VertPos() == agovpBottom || proto.VertPos() == agovpOutside)
        top = start + len - proto.Height();
      else if (proto.VertPos() == agovpTop || proto.VertPos() == agovpInside)
        top = start;
      proto.SetVertPosType(agoptAbsolute);
      proto.SetVertPos(agovpAbsolute);
      proto.SetVertPosRel(agovprPage);
      proto.SetPosTop(std::isfinite(top) ? top : 0);
    }
    // Shapes of a group in the line stand in front of it where the group's box begins; they keep
    // no room of their own.
    if (proto.Wrap() == agowInLine) {
      proto.SetWrap(agowInFront);
      proto.SetVertPosType(agoptAbsolute);
      proto.SetVertPos(agovpAbsolute);
      proto.SetVertPosRel(agovprLine);
    }
    place.Proto = &proto;
    place.Frame = frame;
    place.Left = proto.PosLeft(), place.Top = proto.PosTop();
    place.ScaleX = proto.Width(), place.ScaleY = proto.Height();
  }
  const auto [cw, ch] = CoordPair(AGroup->FCommon.FCoordsize, 1000);
  const auto [ox, oy] = CoordPair(AGroup->FCommon.FCoordorigin, 0);
  // ScaleX and ScaleY hold the group's size in points until here.
  place.ScaleX = cw > 0 ? place.ScaleX / cw : 0;
  place.ScaleY = ch > 0 ? place.ScaleY / ch : 0;
  place.OriginX = ox, place.OriginY = oy;
  TCT_Shapetype* lastType = nullptr;
  for (int32_t i = 0; i < AGroup->ChildCount(); ++i) {
    TKIVBase* child = AGroup->Child(i);
    if (auto* type = dynamic_cast<TCT_Shapetype*>(child)) {
      if (types) AddShapeType(*types, type);
      lastType = type;
    } else if (auto* group = dynamic_cast<TCT_Group*>(child)) {
      DoGroup(group, APara, &place);
    } else if (auto* shape = dynamic_cast<TCT_ShapeStd*>(child)) {
      DoShapeElement(shape, lastType, nullptr, dynamic_cast<TCT_TextBox*>(shape->OwnTextBox()), APara,
                     &place);
    }
  }
}

TQuarnGraphicObj* TQuarnDocxGraphicsReader::DoShapeElement(TCT_ShapeStd* shape, TCT_Shapetype* vtype,
                                                           TVMLReader* AVML, TCT_TextBox* ATextBox,
                                                           TQuarnLogPara* APara, const TGroupPlace* AGroup,
                                                           TCT_WordDrawing* AChoice) {
  TQuarnShapeTypes* types = FContext.Doc ? FContext.Doc->ShapeTypes() : nullptr;
  std::unique_ptr<TQuarnGraphicObj> made;
  const bool isLine = shape->StdShapeType() == xsstLine;
  // A shape given a box only to hold its text box: it has no outline of its own to draw.
  bool pathless = false;
  switch (shape->StdShapeType()) {
    case xsstLine: {
      auto* vline = static_cast<TCT_Line*>(shape);
      auto line = std::make_unique<TQuarnGraphicLine>();
      line->SetPosLeft(vline->X1);
      line->SetPosTop(vline->Y1);
      // The model draws a line of negative height upwards; the signs are kept as read.
      line->SetRawWidth(vline->X2 - vline->X1);
      line->SetRawHeight(vline->Y1 - vline->Y2);
      made = std::move(line);
      break;
    }
    case xsstOval:
      made = std::make_unique<TQuarnGraphicEllipse>();
      break;
    case xsstRect:
      if (IsTrue(shape->FCommon.FO_Hr)) {
        auto hr = std::make_unique<TQuarnGraphicHorizLine>();
        const UString al = LowerCase(shape->FCommon.FO_Hralign);
        hr->SetAlign(!al.empty() && al[0] == u'c'   ? agohatCentered
                     : !al.empty() && al[0] == u'r' ? agohatRight
                                                    : agohatLeft);
        hr->SetIsFullWidth(IsTrue(shape->FCommon.FO_Hrstd));
        // A rule is a line: one whose style gives no height it can read (left out, or run into
        // the width without its ";") is the standard rule's 1.5 points thick, not a shape's
        // default box.
        hr->SetHeight(kStandardRuleHeight);
        made = std::move(hr);
      } else if (types && shape->V_EG_ShapeElements()->V_ImagedataKivList()->Count() > 0) {
        // A rectangle filled with a picture: a plain frame showing it (a rectangle of the
        // model has no picture).
        made = std::make_unique<TQuarnGraphicShape>(PlainFrameType(*types));
      } else {
        made = std::make_unique<TQuarnGraphicRectangle>();
      }
      break;
    case xsstRoundRect: {
      auto rr = std::make_unique<TQuarnGraphicRoundRect>();
      rr->SetStrArcSize(static_cast<TCT_RoundRect*>(shape)->FArcsize);
      made = std::move(rr);
      break;
    }
    case xsstShape: {
      if (shape->TagName() != u"v:shape" || !types) break;
      TQuarnShapeType* type = nullptr;
      if (!shape->FType.empty() && shape->FType[0] == u'#') {
        type = types->Find(UStringView(shape->FType).substr(1));
      } else if (!shape->FType.empty()) {
        // Some producers name the type without its "#"; their text boxes and pictures would
        // otherwise be lost.
        type = types->Find(shape->FType);
      }
      if (!type && (shape->FType.empty() || shape->FType[0] != u'#') && !shape->FPath.empty()) {
        type = types->Add(TStringList());
        type->SetId(Format(u"QuarnQuarnQuarn_%d", types->Count()));
        if (!shape->FCommon.FCoordsize.empty()) type->SetCoordSize(shape->FCommon.FCoordsize);
        type->Path().SetAsString(shape->FPath);
      }
      // A picture frame whose type the file never declared (producers leave out the picture type
      // and expect it known): a plain frame shows the picture, which was lost otherwise.
      if (!type &&
          (shape->V_EG_ShapeElements()->V_ImagedataKivList()->Count() > 0 || (AVML && AVML->V_Imagedata()))) {
        const UString id =
            !shape->FType.empty() && shape->FType[0] == u'#' ? shape->FType.substr(1) : shape->FType;
        type = types->Add(TStringList());
        type->SetId(id.empty() ? Format(u"QuarnQuarnQuarn_%d", types->Count()) : id);
        type->SetCoordSize(u"21600,21600");
        type->Path().SetAsString(u"m,l,21600r21600,l21600,xe");
        type->SetFilled(false);
      }
      if (!type && !shape->FType.empty() && shape->FType[0] == u'#' && shape->FType.size() > 1) {
        // A type named but never declared (producers leave out the declaration of the standard
        // text box and picture frame types): the shape keeps its box, drawn as a rectangle, so
        // its text box, picture and fill are not lost.
        type = types->Add(TStringList());
        type->SetId(shape->FType.substr(1));
        type->SetCoordSize(u"21600,21600");
        type->Path().SetAsString(u"m,l,21600r21600,l21600,xe");
        Warn(Format(u"Shape type \"%s\" is not declared; the shape is drawn as a rectangle", shape->FType));
      }
      if (!type && shape->FType.empty() && shape->FPath.empty() && ATextBox) {
        // A shape with neither type nor outline that holds a text box (o:spt="100"): its box
        // is what it shows, so the text box and what it holds keep their room.
        type = PlainFrameType(*types);
        pathless = true;
      }
      if (!type) {
        Warn(Format(u"Shape skipped: unknown shape type \"%s\"", shape->FType));
        break;
      }
      TCT_Path* typePath = vtype ? vtype->V_EG_ShapeElements()->V_Path() : nullptr;
      type->SetArrowsOk(typePath && TrueFalse(typePath->Arrowok()));
      auto gs = std::make_unique<TQuarnGraphicShape>(type);
      gs->AddAdjust(type->Adjust());
      gs->SetShapeId(shape->FId);
      gs->SetIsWatermark(shape->FId.size() >= 24 && shape->FId.substr(0, 24) == u"PowerPlusWaterMarkObject");
      TCT_StrokeChild* stroke = shape->V_EG_ShapeElements()->V_Stroke();
      if (stroke && !stroke->Startarrow().empty()) {
        TQuarnGraphicArrow* a = gs->AddStartArrow();
        a->SetHead(ArrowHead(stroke->Startarrow()));
        a->SetLength(ArrowLength(stroke->Startarrowlength()));
        a->SetWidth(ArrowWidth(stroke->Startarrowwidth()));
      }
      if (stroke && !stroke->Endarrow().empty()) {
        TQuarnGraphicArrow* a = gs->AddEndArrow();
        a->SetHead(ArrowHead(stroke->Endarrow()));
        a->SetLength(ArrowLength(stroke->Endarrowlength()));
        a->SetWidth(ArrowWidth(stroke->Endarrowwidth()));
      }
      made = std::move(gs);
      break;
    }
    default:
      break;
  }
  if (!made) return nullptr;
  TQuarnGraphicObj* obj = made.get();
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(obj);

  UString anchorText;
  TQuarnFloatFrame frame;
  if (const TQuarnSEP* sep = FContext.Doc ? FContext.Doc->SEP() : nullptr)
    frame = {sep->GetClientWidth(), sep->GetTextMargLeft(), sep->GetTextMargRight(), sep->GetPageWidth()};
  bool stacked = false;
  if (!shape->FStyle.empty()) {
    std::unique_ptr<TOqCSSSelector> sel = OqCSSParseInline(shape->FStyle);
    TCT_Anchor* choiceAnchor = AGroup ? nullptr : ChoiceAnchor(AChoice);
    const TST_w10Wrap wrap = FallbackWrap(shape->Fw10Wrap, shape->Fw10WrapStated, choiceAnchor);
    const bool anchorWrap = choiceAnchor && !shape->Fw10WrapStated && wrap != stw10wNone;
    ApplyStyle(sel->Props(), obj, wrap, isLine, frame);
    stacked = sel->Props().Find(oqcpZ_INDEX) != nullptr;
    if (BehindByChoice(obj, stacked, choiceAnchor)) obj->SetWrap(agowBehind);
    if (anchorWrap) ApplyAnchorWrap(obj, choiceAnchor);
    if (!AGroup) ApplyWrapDistances(shape->FStyle, obj);
    if (!AGroup && VmlAllowsInCell(shape->FCommon)) PlaceInCell(obj, APara);
    // Square, tight and through wrapping name the text's sides (both unless the file says one);
    // top and bottom leaves the sides empty.
    const bool sided = wrap == stw10wSquare || wrap == stw10wTight || wrap == stw10wTrough;
    if (!anchorWrap && sided && shape->Fw10WrapBothSides &&
        (obj->Wrap() == agow_ParaLeft || obj->Wrap() == agow_ParaRight))
      obj->SetWrapText(agowtBothSides);
    if (InlineChoice(AGroup ? nullptr : AChoice)) {
      // The drawing stands in the line: some producers write the fallback of a shape bound to its
      // character as one placed from the text, with offsets that mean nothing in the line.
      obj->SetWrap(agowInLine);
      obj->SetPosLeft(0);
      obj->SetPosTop(0);
    }
    if (const TOqCSSPropValue* v = sel->Props().Find(oqcpV_TEXT_ANCHOR)) {
      switch (v->ValUnit) {
        case oqcvTOP:
          anchorText = u"top";
          break;
        case oqcvMIDDLE:
          anchorText = u"middle";
          break;
        case oqcvBOTTOM:
          anchorText = u"bottom";
          break;
        default:
          break;
      }
    }
  }
  if (AGroup) {
    // The group's coordinates give the box; the group gives the wrap and the reference areas.
    const TQuarnGraphicObj& g = *AGroup->Proto;
    if (isLine) {
      // The end points are the group's coordinates, which the VML model read as lengths
      // without a unit (EMU).
      auto* vline = static_cast<TCT_Line*>(shape);
      const double x1 = vline->X1 * 12700, y1 = vline->Y1 * 12700, x2 = vline->X2 * 12700,
                   y2 = vline->Y2 * 12700;
      const double limit = EmuToPts(kMaxEmu);
      auto kept = [limit](double AValue) {
        return std::isfinite(AValue) ? std::clamp(AValue, -limit, limit) : 0.0;
      };
      obj->SetPosLeft(kept(AGroup->X(x1)));
      obj->SetPosTop(kept(AGroup->Y(y1)));
      static_cast<TQuarnGraphicLine*>(obj)->SetRawWidth(kept((x2 - x1) * AGroup->ScaleX));
      static_cast<TQuarnGraphicLine*>(obj)->SetRawHeight(kept((y1 - y2) * AGroup->ScaleY));
    } else {
      // Coordinates of a hostile file can map anywhere: the box stays within the page sizes
      // every other shape is held to.
      const double limit = EmuToPts(kMaxEmu);
      auto kept = [limit](double AValue, double ALow) {
        return std::isfinite(AValue) ? std::clamp(AValue, ALow, limit) : 0.0;
      };
      const TVmlBox box = GroupChildBox(shape->FStyle);
      obj->SetPosLeft(kept(AGroup->X(box.Left), -limit));
      obj->SetPosTop(kept(AGroup->Y(box.Top), -limit));
      obj->SetWidth(kept(box.Width * AGroup->ScaleX, 0));
      obj->SetHeight(kept(box.Height * AGroup->ScaleY, 0));
    }
    obj->SetWrap(g.Wrap());
    obj->SetOMargLeft(g.OMargLeft());
    obj->SetOMargTop(g.OMargTop());
    obj->SetOMargRight(g.OMargRight());
    obj->SetOMargBottom(g.OMargBottom());
    obj->SetHorizPosType(g.HorizPosType());
    obj->SetHorizPos(g.HorizPos());
    obj->SetHorizPosRel(g.HorizPosRel());
    obj->SetVertPosType(g.VertPosType());
    obj->SetVertPos(g.VertPos());
    obj->SetVertPosRel(g.VertPosRel());
    obj->SetZIndex(g.ZIndex());
    if (obj->Wrap() == agow_ParaLeft || obj->Wrap() == agow_ParaRight) {
      obj->SetWrap(SideOfFloat(*obj, AGroup->Frame));
      obj->SetWrapText(g.WrapText());
    }
  }
  if (!shape->FAdj.empty()) obj->UpdateAdjust(shape->FAdj);

  auto* line = static_cast<TQuarnGraphicLine*>(obj);
  line->SetStroked(shape->FStroked);
  if (!shape->FStrokeColor.empty()) line->SetStrokeColor(QuarnDocxVmlColor(shape->FStrokeColor));
  auto strokeWeight = [&](const UString& AWeight) {
    line->SetStrokeWeight(std::clamp(QuarnDocxVmlLength(AWeight, 0), 0.0, EmuToPts(kMaxEmu)));
  };
  if (!shape->FStrokeWeight.empty()) strokeWeight(shape->FStrokeWeight);
  if (TCT_StrokeChild* stroke = shape->V_EG_ShapeElements()->V_Stroke()) {
    // The stroke element's switch, colour and weight stand for the shape's own attributes.
    const UString on = LowerCase(Trim(stroke->On()));
    if (on == u"f" || on == u"false")
      line->SetStroked(false);
    else if (on == u"t" || on == u"true")
      line->SetStroked(true);
    if (!Trim(stroke->Color()).empty()) line->SetStrokeColor(QuarnDocxVmlColor(stroke->Color()));
    if (!Trim(stroke->Weight()).empty()) strokeWeight(stroke->Weight());
    const UString& dash = stroke->Dashstyle();
    if (dash == u"1 1")
      line->SetLineDashStyle(SameText(stroke->Endcap(), u"round") ? agldsDashDot : agldsSquareDot);
    else if (SameText(dash, u"dash"))
      line->SetLineDashStyle(agldsDash);
    else if (SameText(dash, u"dashDot"))
      line->SetLineDashStyle(agldsDashDot);
    else if (SameText(dash, u"longDash"))
      line->SetLineDashStyle(agldsLongDash);
    else if (SameText(dash, u"longDashDot"))
      line->SetLineDashStyle(agldsLongDashDot);
    else if (SameText(dash, u"longDashDotDot"))
      line->SetLineDashStyle(agldsLongDashDotDot);
    const UString& ls = stroke->Linestyle();
    if (SameText(ls, u"thinThin"))
      line->SetLineStyle(agclsDouble);
    else if (SameText(ls, u"thinThick"))
      line->SetLineStyle(agclsThinThick);
    else if (SameText(ls, u"thickThin"))
      line->SetLineStyle(agclsThickThin);
    else if (SameText(ls, u"thickBetweenThin"))
      line->SetLineStyle(agclsTri);
  }
  obj->SetURL(shape->FCommon.FHref);
  obj->SetTitle(shape->FCommon.FTitle);
  if (rot && !shape->FFillColor.empty()) rot->SetFillColor(QuarnDocxVmlColor(shape->FFillColor));
  // <v:fill opacity>: a fraction, or sixty-five-thousandths with an "f" after them.
  if (TKIVList<TCT_Fill>* fills = shape->V_EG_ShapeElements()->V_FillKivList(); rot && fills->Count() > 0) {
    UString text = Trim(fills->Items(0)->Opacity());
    const bool fixed = !text.empty() && (text.back() == u'f' || text.back() == u'F');
    if (fixed) text.pop_back();
    double value = 0;
    if (!text.empty() && TryStrToFloat(text, value) && std::isfinite(value))
      rot->SetFillAlpha(std::clamp(fixed ? value / 65536.0 : value, 0.0, 1.0));
    if (TQuarnGrGradient g; VmlGradient(fills->Items(0), rot->FillColor(), g)) rot->SetGradient(g);
  }
  // filled="f": no fill at all (a text box over a picture or a coloured page must not hide it).
  if (rot && shape->FFilled != KIV_NOTSET_BOOL) rot->SetFilled(shape->FFilled != 0);
  // A fill element turned off (on="f") says the same.
  if (TKIVList<TCT_Fill>* fills = shape->V_EG_ShapeElements()->V_FillKivList(); rot && fills->Count() > 0) {
    const uint16_t on = fills->Items(0)->On();
    if (on != KIV_NOTSET_ENUM && !TrueFalse(on)) rot->SetFilled(false);
  }
  if (pathless) {
    // VML strokes and fills a shape's path; one with neither path nor type has none, so the
    // defaults (a black frame, a white fill) draw nothing. A frame or fill the shape states is
    // what its producer meant to show round the text box, and stays.
    TEG_ShapeElements* el = shape->V_EG_ShapeElements();
    if (!shape->FStrokedStated && shape->FStrokeColor.empty() && shape->FStrokeWeight.empty() &&
        !el->V_Stroke())
      line->SetStroked(false);
    if (rot && shape->FFilled == KIV_NOTSET_BOOL && shape->FFillColor.empty() &&
        el->V_FillKivList()->Count() == 0)
      rot->SetFilled(false);
  }
  if (TKivWordShape* choice = AGroup ? nullptr : ChoiceShape(AChoice))
    ApplyChoiceLineAndFill(choice, shape, line, rot, FContext.SchemeColors);
  // A shape written twice whose VML gives no stacking order of its own (some producers leave the
  // z-index out of it) stacks as its drawing's anchor says, among the drawings read from their
  // anchors: else it would sink under every one of them on the page.
  if (TCT_Anchor* anchor = AGroup || stacked || !AChoice ? nullptr : AChoice->Anchor();
      anchor && anchor->RelativeHeight() != KIV_NOTSET_INT)
    obj->SetZIndex(anchor->RelativeHeight());
  if (auto* gs = dynamic_cast<TQuarnGraphicShape*>(obj)) {
    TKIVList<TCT_ImageData>* images = shape->V_EG_ShapeElements()->V_ImagedataKivList();
    TCT_ImageData* image = images->Count() > 0 ? images->Items(0) : AVML ? AVML->V_Imagedata() : nullptr;
    if (image && !image->R_Id().empty()) {
      TQuarnPicture* picture = FContext.Manager ? FContext.Manager->FindPictureByRId(image->R_Id()) : nullptr;
      if (picture)
        gs->SetPicture(picture);
      else
        Warn(Format(u"Shape image not found for relationship \"%s\"", image->R_Id()));
    }
  }
  // Of the kinds read here only a shape keeps alternative text.
  if (auto* gs = dynamic_cast<TQuarnGraphicShape*>(obj); gs && !shape->FCommon.FAlt.empty())
    gs->SetAlt(shape->FCommon.FAlt);
  if (ATextBox && rot) {
    TQuarnGrTextBox* box = FillTextBox(obj, ATextBox, APara, anchorText);
    // A fallback that leaves its text box's insets to VML's defaults was written from the shape
    // beside it, whose text body states the insets its producer chose.
    TKivWordShape* choice = AGroup ? nullptr : ChoiceShape(AChoice);
    if (box && choice && choice->BodyPr() && ATextBox->Finset.empty()) ApplyBodyInsets(choice->BodyPr(), box);
  }

  made.release();
  if (obj->Wrap() == agowInLine) {
    TQuarnCharRun* run = APara->Runs()->AddGraphic(obj);
    if (FTrack) FTrack(run);
  } else {
    APara->AddGraphic(obj);
  }
  if (auto* gs = dynamic_cast<TQuarnGraphicShape*>(obj)) {
    TKIVList<TCT_TextPath>* paths = shape->V_EG_ShapeElements()->V_TextpathKivList();
    TCT_TextPath* path = paths->Count() > 0 ? paths->Items(0) : AVML ? AVML->V_Textpath() : nullptr;
    if (path) {
      gs->SetTextPath(path->String());
      // The text's face, weight and slant from the text path's own style.
      UString family = StyleValue(path->Style(), u"font-family");
      if (const size_t comma = family.find(u','); comma != UString::npos) family.resize(comma);
      family = Trim(family);
      if (family.size() >= 2 && (family[0] == u'"' || family[0] == u'\'') && family.back() == family[0])
        family = Trim(family.substr(1, family.size() - 2));
      const UString weight = LowerCase(StyleValue(path->Style(), u"font-weight"));
      double numeric = 0;
      const bool bold =
          weight == u"bold" || weight == u"bolder" || (TryStrToFloat(weight, numeric) && numeric >= 600);
      const UString slant = LowerCase(StyleValue(path->Style(), u"font-style"));
      gs->SetTextPathFont(family, bold, slant == u"italic" || slant == u"oblique");
    }
  }
  obj->Precalc();
  return obj;
}

TQuarnGrTextBox* TQuarnDocxGraphicsReader::FillTextBox(TQuarnGraphicObj* AObj, TCT_TextBox* ATextBox,
                                                       TQuarnLogPara* APara, UStringView AAnchor) {
  auto* rot = static_cast<TQuarnGraphicRotate*>(AObj);
  // Text boxes are sub-documents of the main document, wherever the shape stands (a header, a
  // note, a comment): only the main document keeps a list of them. A box inside a box has
  // nowhere to go: the shape stays, its text is dropped.
  auto* current = dynamic_cast<TQuarnLogDocEditor*>(FContext.CurrDoc);
  if (current && current->TextBox()) {
    Warn(u"Text box inside a text box: its text is dropped, the shape is kept");
    return nullptr;
  }
  TQuarnLogDocEditor* main = FContext.Doc;
  if (!main || !main->TextBoxes()) {
    Warn(u"Text box dropped: the document keeps no text boxes");
    return nullptr;
  }
  TQuarnGrTextBox* box = rot->AddTextBox();
  if (!ATextBox->Finset.empty()) box->SetMargsAsString(ATextBox->Finset);
  box->SetFitToText(FitsShapeToText(ATextBox->FStyle));
  if (AAnchor == u"bottom")
    box->SetVertAlign(atbvaBottom);
  else if (AAnchor == u"middle")
    box->SetVertAlign(atbvaCenter);
  else if (AAnchor == u"top")
    box->SetVertAlign(atbvaTop);
  TQuarnLogDocEditor* sub = main->AddTextBox(APara, box);
  sub->Paras()->Clear();
  if (ATextBox->BlockContents().Count() > 0 && FFill) {
    TQuarnLogDocument* saved = FContext.CurrDoc;
    FContext.CurrDoc = sub;
    try {
      FFill(ATextBox->BlockContents(), *sub->Paras());
    } catch (...) {
      FContext.CurrDoc = saved;
      throw;
    }
    FContext.CurrDoc = saved;
  }
  if (sub->Paras()->Count() == 0) sub->Paras()->_Add()->Runs()->Add();
  return box;
}

}  // namespace quarn
