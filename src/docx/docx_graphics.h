// Pictures and shapes of the DOCX reader: DrawingML pictures of w:drawing (inline or anchored)
// and VML shapes of w:pict and w:object become graphic objects of the document model, placed in
// a paragraph as a graphic run (inline) or in its list of floating graphics (anchored).
// DrawingML shapes, charts and diagrams are not read; current producers give their text boxes a
// VML fallback, which the alternate-content rule of the story converter chooses; the shape of
// the choice passed over is kept with that VML and gives the line and fill the VML leaves to
// VML's defaults.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/ustring.h"

namespace quarn {

struct TQuarnDocxStoryContext;
class TQuarnLogDocEditor;
class TQuarnLogPara;
class TQuarnLogParas;
class TQuarnCharRun;
class TQuarnGraphicObj;
class TCT_WordDrawing;
class TCT_BlockContents;
class TCT_TextBox;
class TCT_ShapeProperties;
class TCT_Anchor;
class TCT_Inline;
class TKivWordShape;
class TCT_TextBodyProperties;
class TQuarnGraphicRotate;
class TQuarnGrTextBox;
class TVMLReader;
class TCT_ShapeStd;
class TCT_Shapetype;
class TCT_Group;
class TEG_ColorChoice;

// The colours scheme colour names show in a document. Colors holds its theme's colours in scheme
// order: lt1, dk1, lt2, dk2, accent1 to accent6, hlink, folHlink (the default scheme's without a
// theme). Mapping is the document's colour mapping (the settings' w:clrSchemeMapping): the slot
// of Colors that each of bg1, tx1, bg2, tx2, accent1 to accent6, hlink and folHlink names; the
// names lt1, dk1, lt2 and dk2 name their own slots.
struct TQuarnDocxSchemeColors {
  std::array<uint32_t, 12> Colors = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                                     0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
  std::array<uint8_t, 12> Mapping = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
};

// A DrawingML colour as 0x00RRGGBB: sRGB as stored; scheme colours from AScheme (the document's
// theme through its colour mapping), or the default scheme and mapping without one, with lumMod
// and lumOff applied to their lightness; any other kind white.
uint32_t QuarnDocxDrawingColor(TEG_ColorChoice* AColor, const TQuarnDocxSchemeColors* AScheme = nullptr);
// A VML length (strokeweight): a number with "." as its decimal point and a unit (cm, mm, in,
// pc, pt); no unit or another one counts as EMU. ADefault when there is no number.
double QuarnDocxVmlLength(UStringView AText, double ADefault);

class TQuarnDocxGraphicsReader {
 public:
  // Fills a text box's paragraphs from its block content (a story of its own).
  using TFillStory = std::function<void(TCT_BlockContents&, TQuarnLogParas&)>;
  // Gives a new graphic run the tracked change being read.
  using TTrackRun = std::function<void(TQuarnCharRun*)>;

  TQuarnDocxGraphicsReader(TQuarnDocxStoryContext& AContext, TFillStory AFill, TTrackRun ATrack);

  // Adds the picture (or barcode) of a word-processing drawing to APara; nothing when the
  // drawing holds no picture or its picture cannot be found.
  void DoPict(TCT_WordDrawing* ADrawing, TQuarnLogPara* APara);
  // The graphic made from the VML of a w:pict or w:object, already placed in APara; nullptr
  // when the VML holds no convertible shape. AChoice: the drawing of the alternate-content
  // choice the VML was read in place of, whose shape's line and fill stand where the VML leaves
  // them to its defaults.
  TQuarnGraphicObj* DoShape(TVMLReader* AVML, TCT_TextBox* ATextBox, TQuarnLogPara* APara,
                            TCT_WordDrawing* AChoice = nullptr);

 private:
  // Where the shapes of a VML group go: the group's place (a float of the paragraph) and how its
  // coordinates map to points in that place.
  struct TGroupPlace;
  void Warn(const UString& AText);
  // One VML shape; AVML (may be nullptr) is the holder whose loose v:imagedata and v:textpath
  // count for it; AGroup, when given, places the shape inside its group; AChoice as for DoShape
  // (a shape outside a group only).
  TQuarnGraphicObj* DoShapeElement(TCT_ShapeStd* AShape, TCT_Shapetype* AType, TVMLReader* AVML,
                                   TCT_TextBox* ATextBox, TQuarnLogPara* APara, const TGroupPlace* AGroup,
                                   TCT_WordDrawing* AChoice = nullptr);
  // The shapes of a group (and of the groups inside it), each a float of APara where the group
  // puts it, with its own text box; AChoice as for DoShape (an outermost group only).
  void DoGroup(TCT_Group* AGroup, TQuarnLogPara* APara, const TGroupPlace* AParent,
               TCT_WordDrawing* AChoice = nullptr);
  // The text box of AObj filled from ATextBox; nullptr when the text is dropped.
  TQuarnGrTextBox* FillTextBox(TQuarnGraphicObj* AObj, TCT_TextBox* ATextBox, TQuarnLogPara* APara,
                               UStringView AAnchor);
  // Size, rotation, outer margins, flips, line and fill of a drawing's graphic, then its place:
  // a graphic run for an inline, a floating graphic of APara for an anchor. ABeforeAdd runs
  // just before the graphic joins the paragraph (APara owns it from then on).
  void PlaceDrawing(TQuarnGraphicRotate* AObj, TCT_ShapeProperties* ASpPr, TCT_Anchor* AAnchor,
                    TCT_Inline* AInline, TQuarnLogPara* APara, const std::function<void()>& ABeforeAdd);
  // A word-processing shape: a rectangle, ellipse or rounded rectangle with its text box.
  void DoWordShape(TKivWordShape* AShape, TCT_Anchor* AAnchor, TCT_Inline* AInline, TQuarnLogPara* APara);
  // Its text box from wps:txbx, placed and inset as its body properties say.
  void FillWordShapeBox(TQuarnGraphicRotate* AObj, TCT_TextBox* ATextBox, TCT_TextBodyProperties* ABody,
                        TQuarnLogPara* APara);

  TQuarnDocxStoryContext& FContext;
  TFillStory FFill;
  TTrackRun FTrack;
};

}  // namespace quarn
