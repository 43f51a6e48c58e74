// Property objects over the DrawingML schema classes with plain units: points, fractions,
// degrees and enumerations of their own. Each facade wraps one existing schema object (it never
// owns it), reads and writes that object's fields when a property is used, and is freed before
// the schema object it wraps. Creating a facade over an empty schema object fills in defaults
// (an empty colour becomes the scheme colour accent1, an empty shape fill becomes a:noFill, a
// gradient with fewer than two stops gets the three default stops).
//
// Units: lengths in points (12700 EMU), angles in degrees (60000ths in the file), fractions
// where the file holds thousandths of a percent (100000 = 1), font sizes in points (100ths).
//
// Transparency, one scale everywhere: the stored value (a colour's "alpha" transform, a
// picture's a:alphaModFix amt) as a fraction of 100000, so 1 stands for a stored 100000. Reading
// gives 0 when the value is absent; writing clamps to 0..1 and stores the fraction times 100000
// to the nearest integer; writing 0 removes the transform (or a:alphaModFix), so every value
// written reads back as written. AsARGB carries the same fraction times 255 in bits 24-31.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "schema/drawing/colours.h"
#include "schema/drawing/fills.h"
#include "schema/drawing/lines.h"
#include "schema/drawing/shape_properties.h"
#include "schema/drawing/text_body.h"
#include "schema/drawing/text_properties.h"

namespace quarn {

enum TXLSDrwFillType : uint8_t { xdftNone, xdftSolid, xdftGradient, xdftPicture };
enum TXLSDrwColorType : uint8_t { xdctRGB, xdctHSL, xdctSystem, xdctScheme, xdctPreset };
enum TXLSDrwXMLColorType : uint8_t { xdxctRGB, xdxctCRGB, xdxctHSL, xdxctSystem, xdxctScheme, xdxctPreset };
enum TXLSDrwGradientFillType : uint8_t { xdgftLinear, xdgftRadial, xdgftRectangular, xdgftPath };
enum TXLSDrwGradientFillDirection : uint8_t {
  xdgfdNone,
  xdgfdCentre,
  xdgfdTopLeft,
  xdgfdTopRight,
  xdgfdBottomLeft,
  xdgfdBottomRight
};
enum TXLSDrwMirrorType : uint8_t { xdmtNone, xdmtHorizontal, xdmtVertical, xdmtBoth };
enum TXLSDrwLineJoinType : uint8_t { xdljtNone, xdljtRound, xdljtBevel, xdljtMiter };
enum TXLSDrwTextAlign : uint8_t {
  xdtaLeft,
  xdtaCentre,
  xdtaRight,
  xdtaJustify,
  xdtaJustifyLow,
  xdtaDistributed
};
enum TXc12ClrSchemeColor : uint8_t {
  cscLt1,
  cscDk1,
  cscLt2,
  cscDk2,
  cscAccent1,
  cscAccent2,
  cscAccent3,
  cscAccent4,
  cscAccent5,
  cscAccent6,
  cscHLink,
  cscFolHLink,
  cscExtList
};
// Declared for applications; no facade uses it.
enum TDrwOptImagePositioning : uint8_t { doipMoveButDoNotSize, doipMoveAndSize, doipDoNotMoveOrSize };

// The colours of the default theme, packed as every RGB value here: red in bits 16-23.
extern const std::array<uint32_t, 13> Xc12DefColorScheme;

// The textbook HSL conversion on DrawingML's scales: hue in 60000ths of a degree (taken modulo a
// full turn), saturation and luminance in thousandths of a percent (clamped to 0..100000).
uint32_t DrawingHSLToRGB(int32_t AHue, int32_t ASat, int32_t ALum);

class TXLSDrwShapeProp {
 public:
  TXLSDrwShapeProp() = default;
  virtual ~TXLSDrwShapeProp() = default;
  TXLSDrwShapeProp(const TXLSDrwShapeProp&) = delete;
  TXLSDrwShapeProp& operator=(const TXLSDrwShapeProp&) = delete;
};

class TXLSDrwColor : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwColor(TEG_ColorChoice* AColor);
  TXLSDrwColorType ColorType();
  TXLSDrwXMLColorType XMLColorType();
  // sRGB as stored; scRGB and HSL converted; scheme colours from Xc12DefColorScheme (bg1, tx1,
  // bg2, tx2 and phClr white); preset colours 0xFFFFFF and system colours 0.
  uint32_t AsRGB();
  void SetAsRGB(uint32_t AValue);
  uint32_t AsARGB();
  void SetAsARGB(uint32_t AValue);
  // The HSL attributes packed a byte each (hue bits 16-23), as TCT_HslColor::GetHSL packs them:
  // no scaling, so only byte-sized attributes survive; AsRGB converts on the file's scales.
  uint32_t AsHSL();
  void SetAsHSL(uint32_t AValue);
  TST_SystemColorVal AsSystem();
  void SetAsSystem(TST_SystemColorVal AValue);
  TST_SchemeColorVal AsScheme();
  void SetAsScheme(TST_SchemeColorVal AValue);
  TST_PresetColorVal AsPreset();
  void SetAsPreset(TST_PresetColorVal AValue);
  double Transparency();
  void SetTransparency(double AValue);

 private:
  TEG_ColorTransform* Transforms();
  TEG_ColorChoice* FColor;
};

class TXLSDrwFill : public TXLSDrwShapeProp {
 public:
  virtual TXLSDrwFillType GetFillType() const = 0;
  TXLSDrwFillType FillType() const { return GetFillType(); }
};

// Over a:noFill; nullptr when the group holds a fill kind the facades do not model (a pattern
// or group fill), which is left as it is.
class TXLSDrwFillNone : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillNone(TCT_NoFillProperties* AFill) : FFill(AFill) {}
  TXLSDrwFillType GetFillType() const override { return xdftNone; }
  TCT_NoFillProperties* Schema() const { return FFill; }

 private:
  TCT_NoFillProperties* FFill;
};

class TXLSDrwFillSolid : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillSolid(TCT_SolidColorFillProperties* AFill);
  TXLSDrwFillType GetFillType() const override { return xdftSolid; }
  TXLSDrwColor* Color() const { return FColor.get(); }

 private:
  std::unique_ptr<TXLSDrwColor> FColor;
};

class TXLSDrwFillGradientStop : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillGradientStop(TCT_GradientStop* AStop);
  // pos over 100000, clamped to 0..1 when written.
  double StopPosition() const;
  void SetStopPosition(double AValue);
  TXLSDrwColor* Color() const { return FColor.get(); }
  double Transparency() const { return FColor->Transparency(); }
  void SetTransparency(double AValue) { FColor->SetTransparency(AValue); }
  TCT_GradientStop* Schema() const { return FStop; }

 private:
  TCT_GradientStop* FStop;
  std::unique_ptr<TXLSDrwColor> FColor;
};

// Mirrors a:gsLst item for item; Remove of an index out of range raises the list index error.
class TXLSDrwFillGradientStops : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillGradientStops(TCT_GradientStopList* AList);
  TXLSDrwFillGradientStop* Add();
  void Remove(int32_t AIndex);
  // Empties the list and adds the three default stops.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TXLSDrwFillGradientStop* Items(int32_t AIndex) const;
  // Appends stops at 0, 0.5 and 1 in accent1 with tint 66000, 44500, 23500 and satMod 160000.
  void SetDefault();

 private:
  TCT_GradientStopList* FList;
  std::vector<std::unique_ptr<TXLSDrwFillGradientStop>> FItems;
};

class TXLSDrwFillGradient : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillGradient(TCT_GradientFillProperties* AFill);
  TXLSDrwFillType GetFillType() const override { return xdftGradient; }
  TXLSDrwGradientFillType GradientType();
  void SetGradientType(TXLSDrwGradientFillType AValue);
  TXLSDrwGradientFillDirection Direction();
  void SetDirection(TXLSDrwGradientFillDirection AValue);
  // Degrees; written modulo a full turn, only when the gradient is linear.
  double Angle();
  void SetAngle(double AValue);
  bool RotateWithShape() const;
  void SetRotateWithShape(bool AValue);
  TXLSDrwFillGradientStops* Stops() const { return FStops.get(); }

 private:
  TCT_GradientFillProperties* FFill;
  std::unique_ptr<TXLSDrwFillGradientStops> FStops;
};

class TXLSDrwFillPictTileOpts : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillPictTileOpts(TCT_TileInfoProperties* ATile) : FTile(ATile) {}
  double OffsetX() const;
  void SetOffsetX(double AValue);
  double OffsetY() const;
  void SetOffsetY(double AValue);
  double ScaleX() const;
  void SetScaleX(double AValue);
  double ScaleY() const;
  void SetScaleY(double AValue);
  void SetScale(double AValue);
  TST_RectAlignment Alignment() const;
  void SetAlignment(TST_RectAlignment AValue);
  TXLSDrwMirrorType MirrorType() const;
  void SetMirrorType(TXLSDrwMirrorType AValue);

 private:
  TCT_TileInfoProperties* FTile;
};

class TXLSDrwFillPictStretchOpts : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillPictStretchOpts(TCT_StretchInfoProperties* AStretch) : FStretch(AStretch) {}
  double OffsetLeft() const;
  void SetOffsetLeft(double AValue);
  double OffsetRight() const;
  void SetOffsetRight(double AValue);
  double OffsetTop() const;
  void SetOffsetTop(double AValue);
  double OffsetBottom() const;
  void SetOffsetBottom(double AValue);

 private:
  TCT_RelativeRect* Rect() const;
  TCT_StretchInfoProperties* FStretch;
};

class TXLSDrwFillPicture : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillPicture(TCT_BlipFillProperties* AFill);
  TXLSDrwFillType GetFillType() const override { return xdftPicture; }
  bool TilePicture() const { return FTileOpts != nullptr; }
  void SetTilePicture(bool AValue);
  bool RorateWithShape() const;
  void SetRorateWithShape(bool AValue);
  double Transparency() const;
  void SetTransparency(double AValue);
  // a:lum bright and contrast over 100000, clamped to -1..1 (the schema's range).
  double Brightness() const;
  void SetBrightness(double AValue);
  double Contrast() const;
  void SetContrast(double AValue);
  // Loading picture data is the application's business: nothing happens and 0 is returned.
  int32_t LoadPicture(const UString& APictureName);
  TXLSDrwFillPictTileOpts* TileOpts() const { return FTileOpts.get(); }
  TXLSDrwFillPictStretchOpts* StretchOpts() const { return FStretchOpts.get(); }

 private:
  void SetLum(bool ABright, double AValue);
  TCT_BlipFillProperties* FFill;
  std::unique_ptr<TXLSDrwFillPictTileOpts> FTileOpts;
  std::unique_ptr<TXLSDrwFillPictStretchOpts> FStretchOpts;
};

// Over a shape's fill group.
class TXLSDrwFillChoice : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillChoice(TEG_FillProperties* AFill);
  TXLSDrwFillType FillType() const { return FFill->FillType(); }
  void SetFillType(TXLSDrwFillType AValue);
  TXLSDrwFillNone* AsNone() const;
  TXLSDrwFillSolid* AsSolid() const;
  TXLSDrwFillGradient* AsGradient() const;
  TXLSDrwFillPicture* AsPicture() const;

 private:
  TEG_FillProperties* FGroup;
  std::unique_ptr<TXLSDrwFill> FFill;
};

// Over a line's fill group: no picture fills.
class TXLSDrwLineFillChoice : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwLineFillChoice(TEG_LineFillProperties* AFill);
  TXLSDrwFillType FillType() const { return FFill->FillType(); }
  void SetFillType(TXLSDrwFillType AValue);
  TXLSDrwFillNone* AsNone() const;
  TXLSDrwFillSolid* AsSolid() const;
  TXLSDrwFillGradient* AsGradient() const;

 private:
  TEG_LineFillProperties* FGroup;
  std::unique_ptr<TXLSDrwFill> FFill;
};

class TXLSDrwLineEndStyle : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwLineEndStyle(TCT_LineEndProperties* AEnd) : FEnd(AEnd) {}
  TST_LineEndType EndType() const { return static_cast<TST_LineEndType>(FEnd->Type()); }
  void SetEndType(TST_LineEndType AValue) { FEnd->SetType(AValue); }
  TST_LineEndWidth Size() const { return static_cast<TST_LineEndWidth>(FEnd->W()); }
  void SetSize(TST_LineEndWidth AValue) { FEnd->SetW(AValue); }
  TST_LineEndLength Len() const { return static_cast<TST_LineEndLength>(FEnd->Len()); }
  void SetLen(TST_LineEndLength AValue) { FEnd->SetLen(AValue); }

 private:
  TCT_LineEndProperties* FEnd;
};

class TXLSDrwLineStyle : public TXLSDrwShapeProp {
 public:
  // Arrow heads only on open lines; a new line style starts without arrow facades.
  TXLSDrwLineStyle(TCT_LineProperties* ALine, bool ACanHaveArrows);
  // Points.
  double Width() const;
  void SetWidth(double AValue);
  TST_CompoundLine CompoundType() const { return static_cast<TST_CompoundLine>(FLine->Cmpd()); }
  void SetCompoundType(TST_CompoundLine AValue) { FLine->SetCmpd(AValue); }
  TST_LineCap CapType() const { return static_cast<TST_LineCap>(FLine->Cap()); }
  void SetCapType(TST_LineCap AValue) { FLine->SetCap(AValue); }
  TST_PresetLineDashVal DashType() const;
  void SetDashType(TST_PresetLineDashVal AValue);
  TXLSDrwLineJoinType JoinType() const;
  void SetJoinType(TXLSDrwLineJoinType AValue);
  bool CanHaveArrows() const { return FCanHaveArrows; }
  bool HasBeginArrow() const { return FBeginArrow != nullptr; }
  void SetHasBeginArrow(bool AValue);
  bool HasEndArrow() const { return FEndArrow != nullptr; }
  void SetHasEndArrow(bool AValue);
  TXLSDrwLineEndStyle* BeginArrow() const { return FBeginArrow.get(); }
  TXLSDrwLineEndStyle* EndArrow() const { return FEndArrow.get(); }
  // The outline's fill, made on first use (so reading a width never adds a:noFill to a line).
  TXLSDrwLineFillChoice* Fill();

 private:
  TCT_LineProperties* FLine;
  bool FCanHaveArrows;
  std::unique_ptr<TXLSDrwLineEndStyle> FBeginArrow;
  std::unique_ptr<TXLSDrwLineEndStyle> FEndArrow;
  std::unique_ptr<TXLSDrwLineFillChoice> FFill;
};

class TXLSDrwShapeProperies : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwShapeProperies(TCT_ShapeProperties* AProps);
  bool HasLine() const { return FLine != nullptr; }
  void SetHasLine(bool AValue);
  TXLSDrwLineStyle* Line() const { return FLine.get(); }
  TXLSDrwFillChoice* Fill() const { return FFill.get(); }

 private:
  TCT_ShapeProperties* FProps;
  std::unique_ptr<TXLSDrwLineStyle> FLine;
  std::unique_ptr<TXLSDrwFillChoice> FFill;
};

class TXLSDrwTextFont : public TXLSDrwShapeProp {
 public:
  // Over a run's a:rPr, or (AProps nullptr) over character properties of its own, made with
  // AOwner as their document.
  TXLSDrwTextFont(TCT_TextCharacterProperties* AProps, TKIVDocBase* AOwner = nullptr);
  ~TXLSDrwTextFont() override;
  UString Name() const;
  void SetName(const UString& AValue);
  // Points.
  double Size() const;
  void SetSize(double AValue);
  bool Bold() const { return FProps->B() == 1; }
  void SetBold(bool AValue) { FProps->SetB(AValue ? 1 : 0); }
  bool Italic() const { return FProps->I() == 1; }
  void SetItalic(bool AValue) { FProps->SetI(AValue ? 1 : 0); }
  TST_TextUnderlineType Underline() const { return static_cast<TST_TextUnderlineType>(FProps->U()); }
  void SetUnderline(TST_TextUnderlineType AValue) { FProps->SetU(AValue); }
  // The sRGB colour of the solid fill (the last value written), 0 without one.
  uint32_t Color() const;
  void SetColor(uint32_t AValue);
  bool Assigned() const;
  TCT_TextCharacterProperties* Schema() const { return FProps; }

 private:
  std::unique_ptr<TCT_TextCharacterProperties> FOwn;
  TCT_TextCharacterProperties* FProps;
};

class TXLSDrwTextBody;

class TXLSDrwTextRun : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwTextRun(TEG_TextRun* ARun);
  // The run's text, CR (13) for a line break, empty for a field.
  UString Text() const;
  // A text that starts with CR makes the item a line break, any other a regular run.
  void SetText(const UString& AValue);
  TXLSDrwTextFont* Font() const { return FFont.get(); }
  void AddFont();
  TEG_TextRun* Schema() const { return FRun; }

 private:
  void MakeFont();
  TEG_TextRun* FRun;
  std::unique_ptr<TXLSDrwTextFont> FFont;
};

// Mirrors a paragraph's run items; ABody (may be nullptr) gives AddText its last font.
class TXLSDrwTextRuns : public TXLSDrwShapeProp {
 public:
  TXLSDrwTextRuns(TEG_TextRunKivList* ARuns, TXLSDrwTextBody* ABody);
  // A new regular run.
  TXLSDrwTextRun* Add();
  // A new regular run with the text and character properties of ARun.
  TXLSDrwTextRun* Add(const TXLSDrwTextRun* ARun);
  TXLSDrwTextRun* AddText(const UString& AText);
  TXLSDrwTextRun* AddLineBreak(const TXLSDrwTextRun* ARun);
  void Delete(int32_t AIndex);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TXLSDrwTextRun* Items(int32_t AIndex) const;

 private:
  TXLSDrwTextRun* Append(TEG_TextRun* ARun);
  TEG_TextRunKivList* FRuns;
  TXLSDrwTextBody* FBody;
  std::vector<std::unique_ptr<TXLSDrwTextRun>> FItems;
};

class TXLSDrwTextPara : public TXLSDrwShapeProp {
 public:
  TXLSDrwTextPara(TCT_TextParagraph* APara, TXLSDrwTextBody* ABody);
  UString PlainText() const;
  void SetPlainText(const UString& AValue);
  TXLSDrwTextRuns* Runs() const { return FRuns.get(); }
  TXLSDrwTextAlign Align() const;
  void SetAlign(TXLSDrwTextAlign AValue);
  TXLSDrwTextRun* AddText(const UString& AText) { return FRuns->AddText(AText); }
  // Kept without effect: line breaks are added through Runs()->AddLineBreak.
  void AddLineBreak() {}
  void Clear() { FRuns->Clear(); }
  TCT_TextParagraph* Schema() const { return FPara; }

 private:
  TCT_TextParagraph* FPara;
  std::unique_ptr<TXLSDrwTextRuns> FRuns;
};

class TXLSDrwTextParas : public TXLSDrwShapeProp {
 public:
  TXLSDrwTextParas(TKIVList<TCT_TextParagraph>* AParas, TXLSDrwTextBody* ABody);
  TXLSDrwTextPara* Add();
  // A new paragraph with the alignment and the runs (texts and fonts) of APara.
  TXLSDrwTextPara* Add(const TXLSDrwTextPara* APara);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TXLSDrwTextPara* Items(int32_t AIndex) const;
  // The font of the last run that has one, over all paragraphs; else the body's default font
  // when it is assigned; else nullptr.
  TXLSDrwTextFont* LastFont() const;

 private:
  TKIVList<TCT_TextParagraph>* FParas;
  TXLSDrwTextBody* FBody;
  std::vector<std::unique_ptr<TXLSDrwTextPara>> FItems;
};

class TXLSDrwTextBody : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwTextBody(TCT_TextBody* ABody);
  ~TXLSDrwTextBody() override;
  TXLSDrwTextParas* Paras() const { return FParas.get(); }
  TXLSDrwTextFont* DefaultFont() const { return FDefaultFont.get(); }
  // The paragraphs' texts joined by CR.
  UString PlainText() const;
  void SetPlainText(const UString& AValue);

 private:
  TCT_TextBody* FBody;
  std::unique_ptr<TXLSDrwTextFont> FDefaultFont;
  std::unique_ptr<TXLSDrwTextParas> FParas;
};

}  // namespace quarn
