// What the inline and the anchor of a word-processing drawing share beyond their generated
// members: the picture they place with its document properties (wp:docPr and the a:graphic /
// a:graphicData wrapper around pic:pic), and the attributes of other namespaces on their start
// tag (wp14:anchorId, wp14:editId), which are kept and written back once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "schema/drawing/picture.h"
#include "xml/kiv_runtime.h"

namespace quarn {

// The namespace of DrawingML's main vocabulary and of its pictures, as a:graphic declares them.
inline constexpr char16_t kKivDrawingMainNs[] = u"http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr char16_t kKivDrawingPictureNs[] =
    u"http://schemas.openxmlformats.org/drawingml/2006/picture";
// A position's offset when none was read or set (0 is an offset).
inline constexpr int32_t kKivNoPosOffset = 0x7FFFFFFF;

// Attributes whose name carries a prefix of another namespace than the element's (the
// prefix as written in the file, also when the reader cleared it), in the order read.
class TKivForeignAttributes {
 public:
  // Keeps every prefixed attribute of the tag whose local name the class does not model
  // (namespace declarations excepted); returns true for an attribute it kept.
  void Keep(TKivXMLAttributeList& attributes, const TKivAttrTable* modelled);
  // Each kept attribute once, as read.
  void Write(TKivWriteXML& writer) const;
  void Clear() { FItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const std::pair<UString, UString>& Items(int32_t index) const {
    return FItems.at(static_cast<size_t>(index));
  }

 private:
  std::vector<std::pair<UString, UString>> FItems;
};

class TCT_ShapeProperties;
class TCT_TextBodyProperties;

// A word-processing shape (wps:wsp inside a:graphicData): its shape properties (geometry, fill,
// line), its text body properties (insets, anchor) and its text box. The text box holds
// WordprocessingML, a vocabulary of a family above this one, so that family registers the class
// that reads it (KivSetWordShapeTextBoxFactory); without one the text box is skipped. Shapes are
// read, never written back: a save writes the document model's own shapes.
class TKivWordShape : public TKIVBase {
 public:
  explicit TKivWordShape(TKIVDocBase* owner);
  ~TKivWordShape() override;
  TCT_ShapeProperties* SpPr() const { return FSpPr.get(); }
  TCT_TextBodyProperties* BodyPr() const { return FBodyPr.get(); }
  // The reader of w:txbxContent made for wps:txbx, or nullptr.
  TKIVBase* TextBox() const { return FTextBox.get(); }
  // The shape names a theme style (wps:style), whose line and fill stand where its own
  // properties give none; the style itself is not read.
  bool HasStyle() const { return FHasStyle; }
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& /*attributes*/) override {}
  int32_t CheckAssigned() override { return 0; }
  void Clear() override;

 private:
  std::unique_ptr<TCT_ShapeProperties> FSpPr;
  std::unique_ptr<TCT_TextBodyProperties> FBodyPr;
  std::unique_ptr<TKIVBase> FTextBox;
  bool FHasStyle = false;
};

// Makes the object that reads a shape's w:txbxContent (it takes that element and its blocks);
// inVml: the box is a VML shape's v:textbox, whose surroundings keep their prefixes.
using TKivWordShapeTextBoxFactory = std::unique_ptr<TKIVBase> (*)(TKIVDocBase* owner, bool inVml);
void KivSetWordShapeTextBoxFactory(TKivWordShapeTextBoxFactory factory);
// The registered factory, or nullptr.
TKivWordShapeTextBoxFactory KivWordShapeTextBoxFactory();

// The picture of an inline or anchor, held by value as a group: it takes wp:docPr (its id and
// description), passes through a:graphic and a:graphicData, and takes pic:pic; it writes them
// back when the picture is assigned.
class TKivGraphicFrame {
 public:
  explicit TKivGraphicFrame(TKIVDocBase* owner);
  ~TKivGraphicFrame();

  // The id written is FDocPr_Id + 1 (and read as the id minus 1), so the id a file had is the
  // id it gets back; the name is FDocPr_Name as read, written as "Picture " + FDocPr_Id when empty.
  int32_t FDocPr_Id = 0;
  UString FDocPr_Name;
  UString FDocPr_Descr;
  // The alt text's title, written when set (files of later editions carry one).
  UString FDocPr_Title;
  TCT_DrwPicture* Pict() const { return FPict.get(); }
  TCT_DrwPicture* Create_Pict();
  // The word-processing shape the frame places instead of a picture, when it holds one.
  TKivWordShape* Shape() const { return FShape.get(); }

  // The attributes of other namespaces on the inline's or anchor's start tag.
  TKivForeignAttributes Foreign;
  // A width and a height as shares of a page area (wp14:sizeRelH, wp14:sizeRelV): thousandths of
  // a percent (100000 is the whole area), 0 when the file gives none, and the area's name as read.
  // They are read only: a save writes the size they gave.
  int32_t FPctWidth = 0, FPctHeight = 0;
  UString FPctWidthFrom, FPctHeightFrom;

  TKIVBase* HandleElement(TKivReadXML& reader);
  int32_t CheckAssigned();
  void Write(TKivWriteXML& writer);
  // Back to a new frame: no picture, no document properties, no kept attributes.
  void Clear();

 private:
  class TDocPr;
  class TPassThrough;
  class TSizeRel;
  TKIVDocBase* FOwner;
  std::unique_ptr<TCT_DrwPicture> FPict;
  std::unique_ptr<TKivWordShape> FShape;
  std::unique_ptr<TDocPr> FDocPr;
  std::unique_ptr<TPassThrough> FPassThrough;
  std::unique_ptr<TSizeRel> FSizeRelH, FSizeRelV;
};

}  // namespace quarn
