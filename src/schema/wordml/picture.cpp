#include "schema/wordml/picture.h"

#include <cstdio>

#include "base/number_utils.h"
#include "schema/drawing/drawing_frame.h"
#include "xml/xml_utils.h"

namespace quarn {

// The owner document of what a picture reads on its own: it keeps the error sink the fragment
// reports to (nobody listens) and lives as long as the picture.
class TPictureOwnDocument : public TKIVDocBase {
 public:
  TPictureOwnDocument() { FErrors = &FSink; }
  int32_t CurrentRow() const override { return FReader ? FReader->Row() : 0; }
  TKivReadXML* FReader = nullptr;

 private:
  TKivPErrors FSink;
};

namespace {

// printf-style numbers always with a decimal point, whatever the locale says.
UString Fixed(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  for (char* p = buf; *p; ++p)
    if (*p == ',') *p = '.';
  return U(buf);
}

UString HexColour(uint32_t colour) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%.6X", static_cast<unsigned>(colour & 0xFFFFFFu));
  return U(buf);
}

UString ShapeId(int32_t spId) { return u"_x0000_s" + XmlIntToStr(spId); }

}  // namespace

// --- picture ---------------------------------------------------------------------------------

TCT_Picture::TCT_Picture(TKIVDocBase* owner) : TKIVBase(owner, 33, 0) {}
TCT_Picture::~TCT_Picture() {
  // What the picture holds goes before the document some of it belongs to.
  FVMLReader.reset();
  FTextBox.reset();
  FChoice.reset();
  FFormulas.reset();
  FHandles.reset();
}

TCT_ChoiceDrawing::TCT_ChoiceDrawing(TKIVDocBase* owner) : TKIVBase(owner) {}
TCT_ChoiceDrawing::~TCT_ChoiceDrawing() = default;

TKIVBase* TCT_ChoiceDrawing::HandleElement(TKivReadXML& reader) {
  // One drawing: a second one of the same choice is passed over with its content.
  if (reader.TagView() != "drawing" || FDrawing) return nullptr;
  return KivFirstUse(FDrawing, FOwner);
}

std::unique_ptr<TKIVBase> KivKeepChoiceDrawing(TKIVBase* holder) {
  if (!holder) return nullptr;
  return std::unique_ptr<TKIVBase>(new (holder->Owner()) TCT_ChoiceDrawing(holder->Owner()));
}

void TCT_Picture::TakeSkippedChoice(std::unique_ptr<TKIVBase> choice) {
  auto* drawing = dynamic_cast<TCT_ChoiceDrawing*>(choice.get());
  if (!drawing) return;
  choice.release();
  FChoice.reset(drawing);
}

TKivSimpleDOM* TCT_Picture::CreateDOM() {
  if (!FDOM) FDOM = std::make_unique<TKivSimpleDOM>();
  return FDOM.get();
}

TKivSimpleDOM* TCT_Picture::CreateShapeChildren() {
  if (!FShapeChildren) FShapeChildren = std::make_unique<TKivSimpleDOM>();
  return FShapeChildren.get();
}

TVMLReader* TCT_Picture::Create_VML() {
  if (!FVMLReader) FVMLReader = std::make_unique<TVMLReader>(FOwner, this);
  return FVMLReader.get();
}

TCT_TextBox* TCT_Picture::Create_TextBox() { return KivFirstUse(FTextBox, FOwner); }
TCT_Rel* TCT_Picture::Create_Movie() { return KivAlwaysNew(FMovie, FOwner); }
TCT_Control* TCT_Picture::Create_Control() { return KivAlwaysNew(FControl, FOwner); }

void TCT_Picture::BeforeTag(TKivReadXML& reader) {
  // VML shares local names with its office extensions: inside w:pict names keep their prefixes.
  FXMLReader = &reader;
  reader.SetIncludeNamespace(true);
}

void TCT_Picture::AfterTag() {
  if (FXMLReader) FXMLReader->SetIncludeNamespace(false);
}

TKIVBase* TCT_Picture::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.QNameView();
  // A fragment read on its own may come wrapped in its w:pict.
  if (FLoadingFragment && (name == "w:pict" || name == "pict")) return this;
  if (name == "v:textbox") {
    // A text box replaces an earlier one; the old one stays alive with the document, as
    // replaced children do (the reader may still stand in it).
    auto* current = dynamic_cast<TKIVReader*>(&reader);
    FTextBoxInShape = current && current->Current() != this;
    TCT_TextBox* box = KivAlwaysNew(FTextBox, FOwner);
    return box;
  }
  return Create_VML()->HandleElement(reader);
}

int32_t TCT_Picture::CheckAssigned() {
  int32_t n = KivCheckChild(FMovie.get()) + KivCheckChild(FControl.get());
  if (FTextBox) n += FTextBox->CheckAssigned();
  if (FDOM) ++n;
  if (FRectId > 0) ++n;
  // VML read from a part counts: it is written back.
  if (FVMLReader && !FVMLReader->Empty()) n += FVMLReader->CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TCT_Picture::Write(TKivWriteXML& writer) {
  if (FDOM)
    WriteDOM(writer);
  else if (FGrType == agtRectangle || FGrType == agtHorizLine)
    WriteGenerated(writer);
  else
    WriteRead(writer);
  // The movie and control of the schema follow the VML.
  KivWriteChild(writer, FMovie.get(), u"movie");
  KivWriteChild(writer, FControl.get(), u"control");
}

namespace {

void WriteDOMNode(TKivWriteXML& writer, TKivDOMNode* node) {
  const TKivDOMAttributes& attributes = node->Attributes();
  for (int32_t i = 0; i < attributes.Count(); ++i)
    writer.AddAttribute(attributes.GetItems(i)->Name(), attributes.GetItems(i)->Value());
  if (node->Count() == 0) {
    writer.SimpleTag(node->QName());
    return;
  }
  writer.BeginTag(node->QName());
  for (int32_t i = 0; i < node->Count(); ++i) WriteDOMNode(writer, node->GetItems(i));
  writer.EndTag();
}

}  // namespace

void TCT_Picture::WriteDOM(TKivWriteXML& writer) {
  // Names are written exactly as stored.
  const UString outer = writer.Namespace();
  writer.PushNS(UString());
  TKivDOMNode* root = FDOM->Root();
  bool boxWritten = !FTextBox;
  for (int32_t i = 0; root && i < root->Count(); ++i) {
    TKivDOMNode* node = root->GetItems(i);
    if (boxWritten || node->QName() == u"v:shapetype") {
      WriteDOMNode(writer, node);
      continue;
    }
    boxWritten = true;
    // A text box belongs to the drawing, the tree's first element after the shape type it uses:
    // it follows the drawing's own children.
    const TKivDOMAttributes& attributes = node->Attributes();
    for (int32_t a = 0; a < attributes.Count(); ++a)
      writer.AddAttribute(attributes.GetItems(a)->Name(), attributes.GetItems(a)->Value());
    writer.BeginTag(node->QName());
    for (int32_t c = 0; c < node->Count(); ++c) WriteDOMNode(writer, node->GetItems(c));
    WriteTextBox(writer, outer);
    writer.EndTag();
  }
  writer.PopNS();
}

void TCT_Picture::WriteTextBox(TKivWriteXML& writer, const UString& outer) {
  if (!FTextBox->FStyle.empty()) writer.AddAttribute(u"style", FTextBox->FStyle);
  if (!FTextBox->Finset.empty()) writer.AddAttribute(u"inset", FTextBox->Finset);
  writer.BeginTag(u"v:textbox");
  writer.PushNS(outer);
  FTextBox->Write(writer);
  writer.PopNS();
  writer.EndTag();
}

void TCT_Picture::WriteGenerated(TKivWriteXML& writer) {
  const UString outer = writer.Namespace();
  writer.PushNS(UString());
  auto colours = [&] {
    if (FShapeFillColor < 0xFF000000u) writer.AddAttribute(u"fillcolor", HexColour(FShapeFillColor));
    // VML fills a shape that does not say otherwise: a transparent box over text or a picture
    // must say so, or it hides them.
    if (!FShapeFilled) writer.AddAttribute(u"filled", u"f");
    writer.AddAttribute(u"stroked", XmlBoolToStr(FShapeStroked));
    if (FShapeStrokeColor < 0xFF000000u) writer.AddAttribute(u"strokecolor", HexColour(FShapeStrokeColor));
    if (FShapeStrokeWeight > 0) writer.AddAttribute(u"strokeweight", Fixed("%.2fpt", FShapeStrokeWeight));
  };
  auto children = [&] {
    TKivDOMNode* root = FShapeChildren ? FShapeChildren->Root() : nullptr;
    for (int32_t i = 0; root && i < root->Count(); ++i) WriteDOMNode(writer, root->GetItems(i));
  };
  if (FShapeWriteType) {
    writer.AddAttribute(u"id", FShapeTypeId);
    writer.AddAttribute(u"coordsize", u"21600,21600");
    writer.AddAttribute(u"o:spt", u"202");
    writer.AddAttribute(u"path", u"m,l,21600r21600,l21600,xe");
    writer.BeginTag(u"v:shapetype");
    writer.AddAttribute(u"joinstyle", u"miter");
    writer.SimpleTag(u"v:stroke");
    writer.AddAttribute(u"gradientshapeok", u"t");
    writer.AddAttribute(u"o:connecttype", u"rect");
    writer.SimpleTag(u"v:path");
    writer.EndTag();
  }
  if (FGrType == agtRectangle) {
    UString style = u"position:absolute;margin-left:" + Fixed("%.1f", FShapeLeft) + u"pt;margin-top:" +
                    Fixed("%.1f", FShapeTop) + u"pt;width:" + Fixed("%.1f", FShapeWidth) + u"pt;height:" +
                    Fixed("%.1f", FShapeHeight) + u"pt;";
    if (!FShapeMsoPositionHorizontalRelative.empty())
      style += u"mso-position-horizontal-relative:" + FShapeMsoPositionHorizontalRelative + u";";
    if (!FShapeMsoPositionVerticalRelative.empty())
      style += u"mso-position-vertical-relative:" + FShapeMsoPositionVerticalRelative + u";";
    // The extra items start with their separator; the style keeps its trailing one.
    if (!FShapeStyleExtra.empty()) style += FShapeStyleExtra.substr(1) + u";";
    if (FShapeZIndex != 0) style += u"z-index:" + XmlIntToStr(FShapeZIndex);
    writer.AddAttribute(u"id", ShapeId(FSpId));
    if (FTextBox) {
      writer.AddAttribute(u"o:spid", ShapeId(FSpId));
      writer.AddAttribute(u"type", u"#" + FShapeTypeId);
      writer.AddAttribute(u"style", style);
      colours();
      writer.BeginTag(u"v:shape");
      children();
      writer.AddAttribute(u"style",
                          FShapeFitToText ? u"mso-fit-shape-to-text:t" : u"mso-fit-shape-to-text:f");
      if (!FTextBox->Finset.empty()) writer.AddAttribute(u"inset", FTextBox->Finset);
      writer.BeginTag(u"v:textbox");
      writer.PushNS(outer);
      FTextBox->Write(writer);
      writer.PopNS();
      writer.EndTag();
      WriteVmlWrap(writer, FShapew10Wrap);
      writer.EndTag();
    } else {
      writer.AddAttribute(u"style", style);
      colours();
      writer.BeginTag(u"v:rect");
      children();
      writer.EndTag();
    }
  } else {
    UString style =
        u"width:" + Fixed("%.1f", FShapeWidth) + u"pt;height:" + Fixed("%.1f", FShapeHeight) + u"pt";
    if (FShapeZIndex < 0) style += u";z-index:" + XmlIntToStr(FShapeZIndex);
    writer.AddAttribute(u"id", ShapeId(FSpId));
    writer.AddAttribute(u"style", style);
    writer.AddAttribute(u"o:hr", u"t");
    writer.AddAttribute(u"o:hrstd", u"t");
    writer.AddAttribute(u"o:hrnoshade", u"t");
    writer.AddAttribute(u"o:hralign", u"center");
    colours();
    writer.BeginTag(u"v:rect");
    writer.EndTag();
  }
  writer.PopNS();
}

void TCT_Picture::WriteRead(TKivWriteXML& writer) {
  const bool boxInShape = FTextBox && FTextBoxInShape && FVMLReader && FVMLReader->V_ShapeStd();
  if (FVMLReader && !FVMLReader->Empty())
    FVMLReader->WriteWith(writer, boxInShape ? FTextBox.get() : nullptr);
  if (!FTextBox || boxInShape) return;
  // A text box that stood directly in w:pict (or in a shape no longer held) comes back there.
  const UString outer = writer.Namespace();
  writer.PushNS(UString());
  WriteTextBox(writer, outer);
  writer.PopNS();
}

void TCT_Picture::Clear() {
  FAssigneds.Clear();
  FMovie.reset();
  FControl.reset();
  FChoice.reset();
  FShapeStroked = true;
}

void TCT_Picture::AssignShapeAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    if (attributes.GetAttributes(i) != u"style") continue;
    const UString style = attributes.GetValues(i);
    size_t start = 0;
    while (start <= style.size()) {
      size_t end = style.find(u';', start);
      if (end == UString::npos) end = style.size();
      const UString item = Trim(UStringView(style).substr(start, end - start));
      start = end + 1;
      double* field = nullptr;
      size_t skip = 0;
      if (item.starts_with(u"width")) {
        field = &FWidth;
        skip = 6;
      } else if (item.starts_with(u"height")) {
        field = &FHeight;
        skip = 7;
      }
      // The number between "width:" and a two-letter unit; anything else gives 0.
      if (!field) continue;
      *field = item.size() >= skip + 2
                   ? XmlStrToFloatDef(UStringView(item).substr(skip, item.size() - skip - 2), 0)
                   : 0;
    }
  }
}

void TCT_Picture::LoadFromStream(TStream& stream) {
  if (!FOwnDocument) FOwnDocument = std::make_unique<TPictureOwnDocument>();
  // What the fragment makes is owned by the picture's own document, which lives as long as the
  // picture, so it can be read into and extended afterwards.
  TKIVDocBase* const saved = FOwner;
  FOwner = FOwnDocument.get();
  FLoadingFragment = true;
  TKivPErrors errors;
  TKIVReader reader(&errors, this, krfWordprocessing);
  FOwnDocument->FReader = &reader;
  auto restore = [&] {
    FOwnDocument->FReader = nullptr;
    FLoadingFragment = false;
    FXMLReader = nullptr;
    FOwner = saved;
  };
  try {
    reader.LoadFromStream(stream);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// --- object ----------------------------------------------------------------------------------

TCT_Object::TCT_Object(TKIVDocBase* owner) : TKIVBase(owner, 1, 2) {}
TCT_Object::~TCT_Object() = default;

TCT_Control* TCT_Object::Create_Control() { return KivAlwaysNew(FControl, FOwner); }

const TKivAttrTable* TCT_Object::AttrTable() const {
  static constexpr TKivAttrDef kDefs[] = {
      {"dxaOrig", kakInt, false},
      {"dyaOrig", kakInt, false},
  };
  static constexpr TKivAttrTable kTable{kDefs, kkkLocalName, nullptr, false};
  return &kTable;
}

void* TCT_Object::AttrField(int32_t index) { return KivFieldAt(index, {&FDxaOrig, &FDyaOrig}); }

void TCT_Object::BeforeTag(TKivReadXML& reader) {
  FXMLReader = &reader;
  reader.SetIncludeNamespace(true);
}

void TCT_Object::AfterTag() {
  if (FXMLReader) FXMLReader->SetIncludeNamespace(false);
}

TKIVBase* TCT_Object::HandleElement(TKivReadXML& reader) {
  if (!FVMLReader) FVMLReader = std::make_unique<TVMLReader>(FOwner, this);
  const std::string_view name = reader.QNameView();
  // The control is WordprocessingML: written with its prefix in real files, bare in others.
  if (name == "w:control" || name == "control") return Took(KivFirstUse(FControl, FOwner));
  if (name == "v:textbox") return KivAlwaysNew(FTextBox, FOwner);
  return FVMLReader->HandleElement(reader);
}

int32_t TCT_Object::CheckAssigned() { return FinishCheckAssigned(KivCheckChild(FControl.get())); }

void TCT_Object::Write(TKivWriteXML& writer) { KivWriteChild(writer, FControl.get(), u"control"); }

void TCT_Object::Clear() {
  FAssigneds.Clear();
  FDxaOrig = FDyaOrig = KIV_NOTSET_INT;
  FControl.reset();
}

}  // namespace quarn
