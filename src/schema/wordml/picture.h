// w:pict and w:object: legacy VML inside a run.
//
// A picture read from a part keeps its VML in the holder and its text box content, and writes
// them back. A picture built for writing either carries a kept copy of VML markup (written as it
// is, with the text box inside its first element besides a shape type when it has one) or generates the VML
// of a rectangle, a text box or a horizontal rule from its shape fields.
#pragma once

#include <cstdint>
#include <memory>

#include "base/streams.h"
#include "model/graphics/graphic_types.h"
#include "schema/wordml/vml_holder.h"
#include "xml/simple_dom.h"

namespace quarn {

class TPictureOwnDocument;
class TCT_WordDrawing;

// The drawing (w:drawing) of an alternate-content choice the reader skipped for the w:pict of
// its fallback, kept with that picture: later editions write a shape twice, and where the VML
// leaves a setting to its defaults the drawing still says what its author chose.
class TCT_ChoiceDrawing : public TKIVBase {
 public:
  explicit TCT_ChoiceDrawing(TKIVDocBase* owner);
  ~TCT_ChoiceDrawing() override;
  TCT_WordDrawing* Drawing() const { return FDrawing.get(); }
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& /*attributes*/) override {}
  int32_t CheckAssigned() override { return 0; }

 private:
  std::unique_ptr<TCT_WordDrawing> FDrawing;
};
// The choice keeper of a story part's reader (TKIVReader::SetChoiceKeeper): a TCT_ChoiceDrawing
// for the holder's document.
std::unique_ptr<TKIVBase> KivKeepChoiceDrawing(TKIVBase* holder);

// w:pict.
class TCT_Picture : public TKIVBase {
 public:
  explicit TCT_Picture(TKIVDocBase* owner);
  ~TCT_Picture() override;

  void SetGrType(TQuarnGraphicType type) { FGrType = type; }
  TQuarnGraphicType GrType() const { return FGrType; }
  TKivSimpleDOM* DOM() const { return FDOM.get(); }
  // The kept copy of VML markup, made empty on first use; when present it and the text box are
  // all Write writes.
  TKivSimpleDOM* CreateDOM();
  // Elements written inside the generated shape (a v:fill saying what its colours alone do not),
  // made empty on first use; the root's children are written as they are.
  TKivSimpleDOM* CreateShapeChildren();
  TVMLReader* VML() const { return FVMLReader.get(); }
  TVMLReader* Create_VML();  // first use
  TCT_TextBox* TextBox() const { return FTextBox.get(); }
  TCT_TextBox* Create_TextBox();  // first use
  TCT_Rel* Movie() const { return FMovie.get(); }
  TCT_Rel* Create_Movie();
  TCT_Control* Control() const { return FControl.get(); }
  TCT_Control* Create_Control();
  // The drawing of the choice skipped for this picture, when the reader kept one; never
  // written (the picture is the form written back).
  TCT_WordDrawing* ChoiceDrawing() const { return FChoice ? FChoice->Drawing() : nullptr; }
  void TakeSkippedChoice(std::unique_ptr<TKIVBase> choice) override;

  // Reads a VML fragment (a w:pict element or bare VML elements) into this picture. What it
  // makes lives on with the picture: its owner document is one the picture keeps. Reports of
  // the fragment are not passed on. Malformed XML raises the reader's error; what was read
  // before it stays.
  void LoadFromStream(TStream& stream);
  // Width and height ("width:100pt") of a "style" attribute into FWidth and FHeight.
  void AssignShapeAttributes(TKivXMLAttributeList& attributes);

  void BeforeTag(TKivReadXML& reader) override;
  void AfterTag() override;
  QUARN_KIV_ELEMENT_OVERRIDES;

  // Fields for callers; no operation here reads or writes FrId, FShapeType, FPath, FWrapType,
  // FFormulas or FHandles.
  UString FrId, FShapeType, FPath, FWrapType;
  double FWidth = 0, FHeight = 0;
  std::unique_ptr<TCT_VmlFormulas> FFormulas;
  std::unique_ptr<TCT_VmlHandlesKivList> FHandles;

  // The generated shape.
  bool FShapeWriteType = false;
  UString FShapeTypeId;
  double FShapeLeft = 0, FShapeTop = 0, FShapeWidth = 0, FShapeHeight = 0;
  uint32_t FShapeFillColor = 0xFF000000u;  // 0xFF000000 and above: no fill colour
  bool FShapeFilled = true;                // false: filled="f", no fill at all
  bool FShapeStroked = true;
  uint32_t FShapeStrokeColor = 0;
  double FShapeStrokeWeight = 0;
  int32_t FShapeZIndex = 0;  // written when set (negative: behind the text)
  UString FShapeMsoPositionHorizontalRelative, FShapeMsoPositionVerticalRelative;
  UString FShapeStyleExtra;  // ";name:value" items added to the generated shape's style
  TST_w10Wrap FShapew10Wrap = stw10wNone;
  // The text box's shape fits its text (mso-fit-shape-to-text:t in the text box's style).
  bool FShapeFitToText = false;
  int32_t FRectId = 0;  // above 0: the picture has a generated shape to write
  int32_t FSpId = 0;

 private:
  void WriteDOM(TKivWriteXML& writer);
  // v:textbox with the text box's style and inset, its content under the prefix outer.
  void WriteTextBox(TKivWriteXML& writer, const UString& outer);
  void WriteGenerated(TKivWriteXML& writer);
  void WriteRead(TKivWriteXML& writer);

  // Declared first, so it goes last: the objects LoadFromStream made refer to it.
  std::unique_ptr<TPictureOwnDocument> FOwnDocument;
  TKivReadXML* FXMLReader = nullptr;
  TQuarnGraphicType FGrType = agtUnknown;
  std::unique_ptr<TCT_Rel> FMovie;
  std::unique_ptr<TCT_Control> FControl;
  std::unique_ptr<TVMLReader> FVMLReader;
  std::unique_ptr<TCT_TextBox> FTextBox;
  bool FTextBoxInShape = false;
  bool FLoadingFragment = false;
  std::unique_ptr<TKivSimpleDOM> FDOM;
  std::unique_ptr<TKivSimpleDOM> FShapeChildren;
  std::unique_ptr<TCT_ChoiceDrawing> FChoice;
};

// w:object: an embedded object's size and control; its VML is read into a holder for readers
// of the tree and not written back.
class TCT_Object : public TKIVBase {
 public:
  explicit TCT_Object(TKIVDocBase* owner);
  ~TCT_Object() override;
  TCT_Control* Control() const { return FControl.get(); }
  TCT_Control* Create_Control();
  TVMLReader* VML() const { return FVMLReader.get(); }
  TCT_TextBox* TextBox() const { return FTextBox.get(); }
  int32_t FDxaOrig = KIV_NOTSET_INT, FDyaOrig = KIV_NOTSET_INT;

  void BeforeTag(TKivReadXML& reader) override;
  void AfterTag() override;
  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;

 private:
  TKivReadXML* FXMLReader = nullptr;
  std::unique_ptr<TCT_Control> FControl;
  std::unique_ptr<TVMLReader> FVMLReader;
  std::unique_ptr<TCT_TextBox> FTextBox;
};

}  // namespace quarn
