// Graphics of the DOCX writer: what is written reads back into the same graphics, the markup
// follows the model (rotation, crop, line, barcode name, anchors), and the mended faults stay
// mended (unstroked rectangles, watermark text, picture bullets, pictures without bytes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include "base/format_settings.h"
#include "base/streams.h"
#include "docx/docx_read.h"
#include "docx/docx_write.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/graphics/barcode.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/gradient_fill.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/props/numbering.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "package/zip_archive_intf.h"
#include "support/cpu_clock.h"
#include "support/docx_package.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using docxtest::DocxPackage;
using docxtest::TinyPng;
namespace fs = std::filesystem;

struct Doc {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Editor{aldtMain, &Errors, nullptr};
  TStringList Warnings;

  void Load(const std::string& ABytes) {
    TBytesStream s(ABytes);
    TQuarnReadDOCX reader(Editor);
    reader.LoadFromStream(s);
  }
  std::string Save() {
    TMemoryStream out;
    TQuarnWriteDOCX writer(Editor);
    writer.SaveToStream(out);
    Warnings.Assign(writer.Warnings());
    return out.DataString();
  }
  TQuarnLogPara* Para(int32_t i = 0) {
    while (Editor.Paras()->Count() <= i) Editor.Paras()->_Add()->Runs()->Add();
    return Editor.Paras()->GetItems(i)->AsPara();
  }
  TQuarnPicture* Png() {
    TBytesStream s(TinyPng());
    return Editor.Pictures()->AddPicture(s, u"png");
  }
};

std::string Entry(const std::string& AZip, const char16_t* AName) {
  TBytesStream s(AZip);
  TXLSZipArchiveIntfXLS zip;
  zip.LoadFromStream(s);
  if (zip.Find(AName) < 0) return std::string();
  std::unique_ptr<TStream> e = zip.OpenStream(AName);
  std::string out;
  char buf[4096];
  for (int64_t n; (n = e->Read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}
// The main part without the line breaks the writer puts between tags.
std::string Main(const std::string& AZip) {
  std::string xml = Entry(AZip, u"word/document.xml");
  std::erase_if(xml, [](char c) { return c == '\r' || c == '\n'; });
  return xml;
}
size_t Count(const std::string& AText, const std::string& APattern) {
  size_t n = 0;
  for (size_t at = AText.find(APattern); at != std::string::npos; at = AText.find(APattern, at + 1)) ++n;
  return n;
}
bool Has(const std::string& AText, const std::string& APart) {
  return AText.find(APart) != std::string::npos;
}

std::string Bytes(TQuarnPicture* APicture) {
  if (!APicture) return "(none)";
  TMemoryStream& m = APicture->OrigData();
  return m.DataString();
}

std::string Num(double AValue) {
  std::ostringstream s;
  s.precision(2);
  s << std::fixed << (std::abs(AValue) < 0.005 ? 0.0 : AValue);
  return s.str();
}

// Every graphic of a story, the text boxes' stories within, as one comparable text.
void DumpParas(TQuarnLogParas* AParas, std::ostringstream& AOut, int ADepth = 0);

std::string Val(const TQuarnShapeTypeVal& AVal) {
  return std::to_string(int(AVal.Type_)) + ":" + std::to_string(AVal.Val);
}

// A shape type as the model holds it, parsed: the coordinate space, the path's commands and
// coordinates, the formulas' operators and values, the adjust defaults, the value lists and the
// handles. Not the id, which a save may give a type that had none.
void DumpShapeType(TQuarnShapeType& AType, std::ostringstream& AOut) {
  AOut << "\n  type " << AType.CoordsWidth() << "x" << AType.CoordsHeight() << " filled " << AType.Filled()
       << " arrows " << AType.ArrowsOk() << " adj " << S(AType.Adjust().AsString()) << "\n  path";
  for (const TQuarnGrShapePathItem* item : AType.Path()) {
    AOut << " " << int(item->Command());
    for (const TQuarnGrShapePathCoord* c : item->Coords())
      AOut << (c->FX.IsFmla ? "@" : "") << c->FX.Val << "," << (c->FY.IsFmla ? "@" : "") << c->FY.Val << ";";
  }
  AOut << "\n  formulas";
  for (int32_t i = 0; i < AType.FormulaCount(); ++i) {
    const TQuarnShapeTypeFormula f = AType.GetFormula(i);
    AOut << " " << int(f.Op) << "(" << Val(f.V) << " " << Val(f.P1) << " " << Val(f.P2) << ")";
  }
  for (auto* list : {&AType.TextBoxRect(), &AType.ConnectLocs()}) {
    AOut << "\n  values";
    for (int32_t i = 0; i < list->Count(); ++i) AOut << " " << Val(list->GetItems(i));
  }
  for (const TQuarnGraphicHandle* h : AType.Handles())
    AOut << "\n  handle " << Val(h->FPosX) << "," << Val(h->FPosY) << " polar " << h->FPolar << " "
         << h->FPolarX << "," << h->FPolarY << " map " << h->FMapX << "," << h->FMapY << " inv " << h->FInvX
         << h->FInvY << " switch " << h->FSwitchXY << " x " << Val(h->FXRangeMin) << "," << Val(h->FXRangeMax)
         << " y " << Val(h->FYRangeMin) << "," << Val(h->FYRangeMax) << " r " << Val(h->FRadRangeMin) << ","
         << Val(h->FRadRangeMax);
}

// What a drawing (no picture) shows: its outline, fill, corner rounding, the run of a line, a
// shape's type, adjust values, arrow heads, alternative text and link.
void DumpDrawing(TQuarnGraphicObj* AObj, std::ostringstream& AOut) {
  auto* line = dynamic_cast<TQuarnGraphicLine*>(AObj);
  if (!line || dynamic_cast<TQuarnGraphicPicture*>(AObj)) return;
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(AObj);
  if (shape && (shape->Picture() || shape->IsWatermark())) return;
  char colour[16];
  std::snprintf(colour, sizeof colour, "%06X", unsigned(line->StrokeColor() & 0xFFFFFFu));
  AOut << " stroke " << line->Stroked();
  if (line->Stroked())
    AOut << " " << colour << " " << Num(line->StrokeWeight()) << " dash " << int(line->LineDashStyle())
         << " compound " << int(line->LineStyle());
  if (AObj->Type_() == agtLine) AOut << " run " << Num(line->RawWidth()) << "," << Num(line->RawHeight());
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AObj)) {
    std::snprintf(colour, sizeof colour, "%06X", unsigned(rot->FillColor() & 0xFFFFFFu));
    AOut << " fill " << rot->Filled();
    if (rot->Filled()) AOut << " " << colour;
  }
  if (auto* round = dynamic_cast<TQuarnGraphicRoundRect*>(AObj)) AOut << " arc " << Num(round->ArcSize());
  // The frame of a share matters only with a share.
  AOut << " share " << int(AObj->HorizPosType()) << int(AObj->VertPosType()) << " "
       << Num(AObj->PercentLeft()) << "," << Num(AObj->PercentTop()) << " " << Num(AObj->PercentWidth())
       << "/" << (AObj->PercentWidth() > 0 ? int(AObj->WidthRel()) : -1) << "," << Num(AObj->PercentHeight())
       << "/" << (AObj->PercentHeight() > 0 ? int(AObj->HeightRel()) : -1);
  if (!AObj->TQuarnGraphicObj::Title().empty() || !AObj->URL().empty())
    AOut << " title '" << S(AObj->TQuarnGraphicObj::Title()) << "' url '" << S(AObj->URL()) << "'";
  if (!shape) return;
  // No adjust values of its own means the type's.
  const TQuarnIntegerList* adjust = shape->Adjust() && shape->Adjust()->Count() > 0 ? shape->Adjust()
                                    : shape->ShapeType() ? &shape->ShapeType()->Adjust()
                                                         : nullptr;
  AOut << " adjust " << (adjust ? S(adjust->AsString()) : std::string()) << " alt '" << S(shape->Title())
       << "'/'" << S(shape->Description()) << "'";
  for (const TQuarnGraphicArrow* a : {shape->StartArrow(), shape->EndArrow()})
    if (a) AOut << " arrow " << int(a->Head()) << int(a->Length()) << int(a->Width());
  // A plain text box is written with the standard box's type: its outline is the same rectangle
  // whatever path its source spelt it with.
  TQuarnShapeType* type = shape->ShapeType();
  if (type && type->Id() != QuarnTextBoxShapeId && type->Id() != u"_x0000_t202") DumpShapeType(*type, AOut);
}

void DumpGraphic(TQuarnGraphicObj* AObj, bool AInline, std::ostringstream& AOut, int ADepth) {
  // A documented loss: a shape showing a picture (no text box) is written as a DrawingML
  // picture, so it comes back as a picture graphic with the same picture, size and anchor.
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(AObj);
  const bool pictureFrame = shape && shape->Picture() && !shape->TextBox() && !shape->IsWatermark();
  AOut << (AInline ? "inline " : "floating ") << (pictureFrame ? int(agtPicture) : int(AObj->Type_()))
       << " wrap " << int(AObj->Wrap()) << " size " << Num(AObj->Width()) << "x" << Num(AObj->Height());
  // Pictures (DrawingML both ways) and floating drawings and text boxes (in their VML style) keep
  // their distances from the text; VML in the line carries none.
  if (pictureFrame || dynamic_cast<TQuarnGraphicPicture*>(AObj) || (!AInline && AObj->Wrap() != agowInLine))
    AOut << " dist " << Num(AObj->OMargLeft()) << "," << Num(AObj->OMargTop()) << ","
         << Num(AObj->OMargRight()) << "," << Num(AObj->OMargBottom());
  // Pictures are drawings both ways, so a float's stacking order and the sides its file names
  // for the text come back from a save; with those sides named, so does its place.
  // A float beside the text whose sides were never named is written as text on both sides.
  const bool namedSides = AObj->WrapText() > agowtBothSides;
  if (!AInline && (pictureFrame || dynamic_cast<TQuarnGraphicPicture*>(AObj)))
    AOut << " z " << AObj->ZIndex() << " sides " << int(std::max(AObj->WrapText(), agowtBothSides));
  if (!AInline && (AObj->Wrap() == agowBehind || AObj->Wrap() == agowInFront || namedSides))
    AOut << " at " << Num(AObj->PosLeft()) << "," << Num(AObj->PosTop()) << " rel "
         << int(AObj->HorizPosRel()) << "," << int(AObj->VertPosRel()) << " pos " << int(AObj->HorizPos())
         << "," << int(AObj->VertPos());
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AObj)) AOut << " angle " << Num(rot->Angle());
  // A frame has no crop or flips: it reads back as an uncropped, unflipped picture.
  if (pictureFrame)
    AOut << " crop 0.00,0.00,0.00,0.00 flip 00 bytes " << Bytes(shape->Picture()).size() << ":"
         << std::hash<std::string>()(Bytes(shape->Picture()));
  if (auto* pict = dynamic_cast<TQuarnGraphicPicture*>(AObj))
    AOut << " crop " << Num(pict->CropLeft()) << "," << Num(pict->CropTop()) << "," << Num(pict->CropRight())
         << "," << Num(pict->CropBottom()) << " flip " << pict->FlipX() << pict->FlipY() << " bytes "
         << Bytes(pict->Picture()).size() << ":" << std::hash<std::string>()(Bytes(pict->Picture()));
  DumpDrawing(AObj, AOut);
  AOut << "\n";
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AObj);
  if (rot && rot->TextBox() && rot->TextBox()->Owner() && ADepth < 4) {
    const TQuarnGrTextBox* box = rot->TextBox();
    AOut << "  box valign " << int(box->VertAlign()) << " margins " << Num(box->MargLeft()) << ","
         << Num(box->MargTop()) << "," << Num(box->MargRight()) << "," << Num(box->MargBottom()) << " {\n";
    DumpParas(rot->TextBox()->Owner()->Paras(), AOut, ADepth + 1);
    AOut << "  }\n";
  }
}

void DumpParas(TQuarnLogParas* AParas, std::ostringstream& AOut, int ADepth) {
  for (int32_t i = 0; AParas && i < AParas->Count(); ++i) {
    if (AParas->Items(i)->Type_() != alptPara) continue;
    TQuarnLogPara* p = AParas->Items(i)->AsPara();
    AOut << "P" << i << " " << S(p->Text()) << "\n";
    for (int32_t r = 0; r < p->Count(); ++r)
      if (p->GetItems(r)->Type_() == acrtGraphic)
        DumpGraphic(static_cast<TQuarnCharRunGraphic*>(p->GetItems(r))->Graphic(), true, AOut, ADepth);
    if (TQuarnGraphicObjList* list = p->Graphics())
      for (int32_t g = 0; g < list->Count(); ++g) DumpGraphic(list->Items(g), false, AOut, ADepth);
  }
}

std::string Graphics(TQuarnLogDocEditor& AEditor) {
  std::ostringstream out;
  DumpParas(AEditor.Paras(), out);
  for (TQuarnHeadersFooters* hf : {AEditor.Headers(), AEditor.Footers()})
    for (TQuarnLogDocEditor* sub : {hf ? hf->Default_() : nullptr, hf ? hf->First() : nullptr})
      if (sub) {
        out << "-- header/footer\n";
        DumpParas(sub->Paras(), out);
      }
  return out.str();
}

std::string ReadFile(const fs::path& APath) {
  std::ifstream f(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// --- round trips ---------------------------------------------------------------------------------

// The fixtures holding pictures, anchored pictures and a text box come back with the same
// graphics: kinds, wraps, sizes, distances, positions, crops, picture bytes and box texts.
TEST(DocxWriteGraphics, PictureFixturesComeBackWithTheSameGraphics) {
  for (const char* name : {"pydocx_inline_and_header_pictures.docx", "lo_text_box_anchored_picture.docx"}) {
    SCOPED_TRACE(name);
    Doc a;
    a.Load(ReadFile(fs::path(TestDataPath("docx")) / name));
    const std::string before = Graphics(a.Editor);
    ASSERT_TRUE(Has(before, "bytes ")) << before;  // the fixture does hold pictures
    Doc b;
    b.Load(a.Save());
    EXPECT_EQ(before, Graphics(b.Editor));
  }
}

// A model built in code: an inline picture with rotation, flips, crop, a stroked line and
// margins; floating pictures in every wrap; a text box, a rectangle behind the text, a rule and
// a watermark. Each comes back as it was written.
TEST(DocxWriteGraphics, EveryWrittenKindReadsBack) {
  Doc a;
  TQuarnPicture* png = a.Png();
  ASSERT_NE(png, nullptr);
  TQuarnLogPara* p = a.Para();
  p->AppendPlainText(nullptr, u"text");

  auto* pic = new TQuarnGraphicPicture(png);
  pic->SetWidth(100);
  pic->SetHeight(50);
  pic->SetAngle(std::numbers::pi / 2);
  pic->SetFlipX(true);
  pic->SetCropLeft(0.1);
  pic->SetCropBottom(0.25);
  pic->SetOMargLeft(3);
  pic->SetStroked(true);
  pic->SetStrokeWeight(1);
  pic->SetStrokeColor(0x336699);
  pic->SetWrap(agowInLine);
  p->Runs()->AddGraphic(pic);

  struct Floating {
    TQuarnGrObjWrap Wrap;
    TQuarnGrObjHorizPos H;
    TQuarnGrObjVertPos V;
    double Width = 40;
    TQuarnGrObjWrapText Sides = agowtAuto;
    int32_t Z = 0;
  };
  // The last is wider than the column and kept to the right of the text.
  for (const Floating& f :
       {Floating{agow_ParaLeft, agohpAbsolute, agovpAbsolute},
        Floating{agow_ParaRight, agohpAbsolute, agovpAbsolute},
        Floating{agowBehind, agohpAbsolute, agovpAbsolute}, Floating{agowInFront, agohpCenter, agovpBottom},
        Floating{agow_ParaRight, agohpAbsolute, agovpAbsolute, 700},
        // Text named to the float's left, then right, in a file's stacking order.
        Floating{agow_ParaRight, agohpAbsolute, agovpAbsolute, 40, agowtLeft, 251659264},
        Floating{agow_ParaLeft, agohpAbsolute, agovpAbsolute, 40, agowtRight, 251659270}}) {
    auto* g = new TQuarnGraphicPicture(png);
    g->SetWidth(f.Width);
    g->SetHeight(30);
    g->SetWrap(f.Wrap);
    g->SetWrapText(f.Sides);
    g->SetZIndex(f.Z);
    g->SetPosLeft(f.H == agohpAbsolute ? 72 : 0);
    g->SetPosTop(f.V == agovpAbsolute ? 36 : 0);
    g->SetHorizPos(f.H);
    g->SetVertPos(f.V);
    g->SetHorizPosRel(agohprPage);
    g->SetVertPosRel(agovprMargin);
    g->SetHorizPosType(f.H == agohpAbsolute ? agoptAbsolute : agoptAlignment);
    g->SetVertPosType(f.V == agovpAbsolute ? agoptAbsolute : agoptAlignment);
    p->AddGraphic(g);
  }
  const std::string before = Graphics(a.Editor);
  const std::string saved = a.Save();
  Doc b;
  b.Load(saved);
  EXPECT_EQ(before, Graphics(b.Editor)) << Main(saved);
  // Markup a consumer relies on.
  const std::string xml = Main(saved);
  EXPECT_TRUE(Has(xml, "rot=\"-5400000\"")) << xml;
  EXPECT_TRUE(Has(xml, "<a:ln w=\"12700\"")) << xml;
  EXPECT_TRUE(Has(xml, "<a:srgbClr val=\"336699\"")) << xml;
  EXPECT_TRUE(Has(xml, "<a:srcRect l=\"10000\" b=\"25000\"")) << xml;
  // The first picture's bytes are stored once, every drawing relates to them.
  EXPECT_EQ(Entry(saved, u"word/media/image1.png"), TinyPng());
  EXPECT_EQ(Entry(saved, u"word/media/image2.png"), "");
}

// A floating ellipse keeps its reference frames through a save: each is written by its VML name
// (the column and the paragraph as "text", the inner and outer margins as the "-margin-area"
// names) and reads back as the frame it was. Frames the reader folds into others (a character,
// vertical inner and outer margins) are left out.
TEST(DocxWriteGraphics, VmlReferenceFramesReadBack) {
  struct Case {
    TQuarnGrObjHorizPosRelative H;
    TQuarnGrObjVertPosRelative V;
    const char* Style;
  } cases[] = {
      {agohprMargin, agovprMargin, "horizontal-relative:margin;mso-position-vertical-relative:margin"},
      {agohprPage, agovprPage, "horizontal-relative:page;mso-position-vertical-relative:page"},
      {agohprColumn, agovprParagraph, "horizontal-relative:text;mso-position-vertical-relative:text"},
      {agohprLeftMargin, agovprLine,
       "horizontal-relative:left-margin-area;mso-position-vertical-relative:line"},
      {agohprRightMargin, agovprTopMargin,
       "horizontal-relative:right-margin-area;mso-position-vertical-relative:top-margin-area"},
      {agohprInsideMargin, agovprBottomMargin,
       "horizontal-relative:inner-margin-area;mso-position-vertical-relative:bottom-margin-area"},
      {agohprOutsideMargin, agovprMargin, "horizontal-relative:outer-margin-area;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    Doc a;
    auto* e = new TQuarnGraphicEllipse();
    e->SetWidth(40);
    e->SetHeight(20);
    e->SetPosLeft(10);
    e->SetPosTop(5);
    e->SetWrap(agowInFront);
    e->SetHorizPosRel(c.H);
    e->SetVertPosRel(c.V);
    a.Para()->AddGraphic(e);
    const std::string saved = a.Save();
    EXPECT_TRUE(Has(Main(saved), std::string("mso-position-") + c.Style)) << Main(saved);
    Doc b;
    b.Load(saved);
    TQuarnGraphicObjList* list = b.Para()->Graphics();
    ASSERT_TRUE(list && list->Count() == 1);
    EXPECT_EQ(int(list->Items(0)->HorizPosRel()), int(c.H));
    EXPECT_EQ(int(list->Items(0)->VertPosRel()), int(c.V));
  }
}

// Exact values of the drawing markup: the rotation and crop conversions, a line widening the
// effect extent, no source rectangle without crop, the side anchors' fixed offsets.
TEST(DocxWriteGraphics, DrawingMarkupFollowsTheConversions) {
  Doc a;
  TQuarnPicture* png = a.Png();
  auto* plain = new TQuarnGraphicPicture(png);
  plain->SetWidth(10);
  plain->SetHeight(10);
  a.Para()->Runs()->AddGraphic(plain);
  auto* lined = new TQuarnGraphicPicture(png);
  lined->SetWidth(10);
  lined->SetHeight(10);
  lined->SetStroked(true);
  lined->SetStrokeWeight(1);
  a.Para()->Runs()->AddGraphic(lined);
  auto* left = new TQuarnGraphicPicture(png);
  left->SetWidth(10);
  left->SetHeight(10);
  left->SetWrap(agow_ParaLeft);
  a.Para()->AddGraphic(left);
  const std::string xml = Main(a.Save());
  // The plain picture: extent 127000, no crop, no line, no rotation.
  EXPECT_EQ(xml.find("<a:srcRect"), std::string::npos) << xml;
  EXPECT_EQ(xml.find(" rot=\""), std::string::npos) << xml;
  EXPECT_TRUE(Has(xml, "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"")) << xml;
  // The stroked one widens each side by its weight.
  EXPECT_TRUE(Has(xml, "<wp:effectExtent l=\"12700\" t=\"12700\" r=\"12700\" b=\"12700\"")) << xml;
  EXPECT_EQ(Count(xml, "<a:ln "), 1u) << xml;
  // Left of the paragraph: 1000 EMU from the column and from the paragraph, wrapped square.
  EXPECT_TRUE(Has(xml, "<wp:positionH relativeFrom=\"column\" ><wp:posOffset>1000</wp:posOffset>")) << xml;
  EXPECT_TRUE(Has(xml, "<wp:positionV relativeFrom=\"paragraph\" ><wp:posOffset>1000</wp:posOffset>")) << xml;
  EXPECT_TRUE(Has(xml, "<wp:wrapSquare wrapText=\"bothSides\"")) << xml;
}

// The room a file names for a drawing's effects (tests/data/docx_pdf/make_xml_effect_extent.py)
// is read apart from the distances to the text, and a save writes it back as it came, again on a
// second save; the distances stay 0.
TEST(DocxWriteGraphics, EffectRoomReadsAndWritesBack) {
  Doc a;
  a.Load(ReadFile(fs::path(TestDataPath("docx_pdf")) / "xml_effect_extent.docx"));
  TQuarnLogPara* line = a.Para(1);
  TQuarnGraphicObj* g = nullptr;
  for (int32_t r = 0; r < line->Count() && !g; ++r)
    if (line->GetItems(r)->Type_() == acrtGraphic)
      g = static_cast<TQuarnCharRunGraphic*>(line->GetItems(r))->Graphic();
  ASSERT_NE(g, nullptr) << "the picture in line";
  EXPECT_DOUBLE_EQ(g->EffectLeft(), 12);
  EXPECT_DOUBLE_EQ(g->EffectTop(), 18);
  EXPECT_DOUBLE_EQ(g->EffectRight(), 24);
  EXPECT_DOUBLE_EQ(g->EffectBottom(), 9);
  EXPECT_DOUBLE_EQ(g->RoomWidth(), 72 + 36);
  EXPECT_DOUBLE_EQ(g->RoomHeight(), 36 + 27);
  EXPECT_DOUBLE_EQ(g->OMargLeft() + g->OMargTop() + g->OMargRight() + g->OMargBottom(), 0);
  const std::string saved = a.Save(), xml = Main(saved);
  // In line: 12, 18, 24 and 9 points; the float: 30 at its right and 20 below.
  const std::string inlineRoom = "<wp:effectExtent l=\"152400\" t=\"228600\" r=\"304800\" b=\"114300\"";
  const std::string floatRoom = "<wp:effectExtent l=\"0\" t=\"0\" r=\"381000\" b=\"254000\"";
  EXPECT_TRUE(Has(xml, inlineRoom)) << xml;
  EXPECT_TRUE(Has(xml, floatRoom)) << xml;
  EXPECT_TRUE(Has(xml, "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"")) << "the plain picture";
  for (const char* dist : {"distT=\"0\"", "distB=\"0\"", "distL=\"0\"", "distR=\"0\""})
    EXPECT_EQ(Count(xml, dist), 3u) << dist << " in " << xml;
  Doc b;
  b.Load(saved);
  const std::string again = Main(b.Save());
  EXPECT_TRUE(Has(again, inlineRoom)) << again;
  EXPECT_TRUE(Has(again, floatRoom)) << again;
}

// --- barcodes --------------------------------------------------------------------------------------

// The barcode's name carries its symbology, its size with "." whatever the format settings use,
// and its text; the reader rebuilds the barcode from it.
TEST(DocxWriteGraphics, BarcodeNameUsesAPointAndReadsBack) {
  FormatSettings saved = DefaultFormatSettings();
  FormatSettings comma = saved;
  comma.DecimalSeparator = u',';
  SetDefaultFormatSettings(comma);
  Doc a;
  TQuarnGraphicBMPCanvas* canvas = a.Editor.Pictures()->AddCanvas(u"Barcode120x40", 120, 40);
  auto* code = new TQuarnGraphicBarcode(canvas, abctEAN13);
  code->SetText(u"2468");
  code->SetFontsize(8);
  code->SetWidth(120);
  code->SetHeight(40);
  code->BeforeSave();
  a.Para()->Runs()->AddGraphic(code);
  const std::string out = a.Save();
  SetDefaultFormatSettings(saved);
  const std::string xml = Main(out);
  EXPECT_TRUE(Has(xml, "name=\"QuarnBarcode+EAN13+8.00+2468\"")) << xml;
  Doc b;
  b.Load(out);
  TQuarnCharRun* run = b.Para()->Count() > 0 ? b.Para()->GetItems(0) : nullptr;
  while (run && run->Type_() != acrtGraphic) run = run->Next();
  ASSERT_NE(run, nullptr) << xml;
  auto* back = dynamic_cast<TQuarnGraphicBarcode*>(static_cast<TQuarnCharRunGraphic*>(run)->Graphic());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->BarcodeType(), abctEAN13);
  EXPECT_EQ(back->Text(), u"2468");
  EXPECT_DOUBLE_EQ(back->Fontsize(), 8);
}

// --- VML shapes ------------------------------------------------------------------------------------

// A rectangle keeps its stroked flag: an unstroked one gains no outline, a stroked one keeps its
// colour and weight. Reading back gives the same flags.
TEST(DocxWriteGraphics, RectangleStrokeFollowsItsFlag) {
  Doc a;
  for (bool stroked : {false, true}) {
    auto* rect = new TQuarnGraphicRectangle();
    rect->SetWidth(50);
    rect->SetHeight(20);
    rect->SetPosLeft(10);
    rect->SetWrap(agowInFront);
    rect->SetStroked(stroked);
    rect->SetStrokeColor(0xFF0000);
    rect->SetStrokeWeight(2);
    rect->SetFillColor(0x00FF00);
    a.Para()->AddGraphic(rect);
  }
  const std::string out = a.Save();
  const std::string xml = Main(out);
  EXPECT_EQ(Count(xml, "<v:rect "), 2u) << xml;
  EXPECT_EQ(Count(xml, "strokecolor="), 1u) << xml;
  Doc b;
  b.Load(out);
  TQuarnGraphicObjList* list = b.Para()->Graphics();
  ASSERT_TRUE(list && list->Count() == 2) << xml;
  auto* first = dynamic_cast<TQuarnGraphicRectangle*>(list->Items(0));
  auto* second = dynamic_cast<TQuarnGraphicRectangle*>(list->Items(1));
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->Stroked());
  EXPECT_TRUE(second->Stroked());
  EXPECT_EQ(second->StrokeColor(), 0xFF0000u);
  EXPECT_DOUBLE_EQ(second->StrokeWeight(), 2);
  EXPECT_EQ(first->FillColor(), 0x00FF00u);
}

// Horizontal rules keep their alignment; a white one is written black, as designed.
TEST(DocxWriteGraphics, HorizontalRulesKeepTheirAlignment) {
  Doc a;
  for (TQuarnGrObjHorizAlignmentType al : {agohatLeft, agohatCentered, agohatRight}) {
    auto* rule = new TQuarnGraphicHorizLine();
    rule->SetHeight(1.5);
    rule->SetAlign(al);
    rule->SetFillColor(0xFFFFFF);
    a.Para()->Runs()->AddGraphic(rule);
  }
  const std::string out = a.Save();
  const std::string xml = Main(out);
  EXPECT_EQ(Count(xml, "fillcolor=\"#000000\""), 3u) << xml;
  Doc b;
  b.Load(out);
  std::vector<int> aligns;
  for (int32_t i = 0; i < b.Para()->Count(); ++i)
    if (b.Para()->GetItems(i)->Type_() == acrtGraphic)
      if (auto* r = dynamic_cast<TQuarnGraphicHorizLine*>(
              static_cast<TQuarnCharRunGraphic*>(b.Para()->GetItems(i))->Graphic()))
        aligns.push_back(r->Align());
  EXPECT_EQ(aligns, (std::vector<int>{agohatLeft, agohatCentered, agohatRight})) << xml;
}

// Text boxes, floating and in the line: the shape type is written once per save, each box takes
// the next shape number, and wraps, sizes, margins (none, the default, their own) and paragraphs
// come back.
TEST(DocxWriteGraphics, TextBoxesWriteTheirTypeOnceAndKeepTheirText) {
  const std::string type =
      "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
      "path=\"m,l,21600r21600,l21600,xe\">"
      "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
  const std::string page =
      "position:absolute;margin-left:10pt;margin-top:5pt;width:100pt;height:40pt;"
      "mso-position-horizontal-relative:page;mso-position-vertical-relative:page";
  const std::string inLine =
      "position:absolute;width:50pt;height:20pt;mso-position-horizontal:absolute;"
      "mso-position-horizontal-relative:char;mso-position-vertical:absolute;mso-position-vertical-relative:"
      "line";
  auto shape = [&](const std::string& AText, bool AType, const std::string& AStyle,
                   const char* AInset = nullptr) {
    return "<w:r><w:pict>" + (AType ? type : std::string()) +
           "<v:shape id=\"b\" type=\"#_x0000_t202\" style=\"" + AStyle + "\"><v:textbox" +
           (AInset ? std::string(" inset=\"") + AInset + "\"" : std::string()) +
           "><w:txbxContent><w:p><w:r><w:t>" + AText +
           "</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>";
  };
  Doc a;
  a.Load(
      DocxPackage(docxtest::DocumentXml("<w:p>" + shape("first box", true, page, "0,0,0,0") + "</w:p><w:p>" +
                                        shape("second &amp; box", false, page, "2pt,1pt,3pt,4pt") +
                                        "</w:p><w:p><w:r><w:t>x</w:t></w:r>" +
                                        shape("in the line", false, inLine) + "</w:p>"))
          .Build());
  const std::string before = Graphics(a.Editor);
  ASSERT_TRUE(Has(before, "second & box")) << before;
  ASSERT_TRUE(Has(before, "margins 0.00,0.00,0.00,0.00 ")) << before;
  ASSERT_TRUE(Has(before, "margins 2.00,1.00,3.00,4.00 ")) << before;
  const std::string out = a.Save();
  const std::string xml = Main(out);
  EXPECT_EQ(Count(xml, "<v:shapetype "), 1u) << xml;
  EXPECT_TRUE(Has(xml, "id=\"_x0000_s1000\"")) << xml;
  EXPECT_TRUE(Has(xml, "id=\"_x0000_s1001\"")) << xml;
  ASSERT_TRUE(Has(before, "inline 3")) << before;  // the third box sits in the line
  Doc b;
  b.Load(out);
  EXPECT_EQ(before, Graphics(b.Editor));
}

// Floating text boxes over one another keep their stacking through a save: the first box of the
// text, stacked above the second, stays above it (without its z-index the later box came on top).
TEST(DocxWriteGraphics, FloatingTextBoxesKeepTheirStacking) {
  auto box = [](const char* AText, int AZ) {
    return std::string(
               "<w:p><w:r><w:pict><v:shape id=\"b\" type=\"#_x0000_t202\" style=\"position:absolute;"
               "margin-left:10pt;margin-top:5pt;width:100pt;height:40pt;z-index:") +
           std::to_string(AZ) + "\"><v:textbox><w:txbxContent><w:p><w:r><w:t>" + AText +
           "</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
  };
  auto stack = [](TQuarnLogDocEditor& AEditor) {
    std::vector<int32_t> z;
    for (int32_t p = 0; p < AEditor.Paras()->Count(); ++p)
      if (TQuarnLogPara* para = AEditor.Paras()->GetItems(p)->AsPara(); para && para->Graphics())
        for (int32_t g = 0; g < para->Graphics()->Count(); ++g)
          z.push_back(para->Graphics()->Items(g)->ZIndex());
    return z;
  };
  Doc a;
  a.Load(DocxPackage(docxtest::DocumentXml(box("upper", 20) + box("lower", 10))).Build());
  const std::vector<int32_t> before = stack(a.Editor);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_GT(before[0], before[1]);
  Doc b;
  b.Load(a.Save());
  const std::vector<int32_t> after = stack(b.Editor);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_GT(after[0], after[1]);
}

// Drawings without a text box of every kind the reader keeps (make_xml_drawn_shapes.py says what
// the fixture holds): VML lines, ovals, rounded rectangles, paths of their own and shapes of a
// declared type, DrawingML ellipses and rounded rectangles; floating, wrapped, behind the text, in
// the line and in a header. A save writes every one, the file read again holds the same drawings,
// and a second save writes the same parts.
TEST(DocxWriteGraphics, DrawingsWithoutTextBoxesComeBackFromASave) {
  Doc a;
  a.Load(ReadFile(fs::path(TestDataPath("docx")) / "xml_roundtrip_drawn_shapes.docx"));
  const std::string before = Graphics(a.Editor);
  // The fixture's drawings, by kind: the header's diamond, the body's line, two ellipses, three
  // rounded rectangles and four shapes (a pentagon, an arrow, a zig-zag and a triangle).
  std::map<int, int> kinds;
  for (const auto& [kind, count] : std::map<int, int>{{agtLine, 1}, {agtEllipse, 2}, {agtRoundRect, 3}})
    kinds[kind] = count;
  kinds[agtShape] = 5;
  std::map<int, int> seen;
  std::istringstream lines(before);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("inline ", 0) == 0 || line.rfind("floating ", 0) == 0)
      ++seen[std::stoi(line.substr(line.find(' ') + 1))];
  ASSERT_EQ(seen, kinds) << before;

  const std::string saved = a.Save();
  for (int32_t i = 0; i < a.Warnings.Count(); ++i) ADD_FAILURE() << S(a.Warnings[i]);
  Doc b;
  b.Load(saved);
  EXPECT_EQ(before, Graphics(b.Editor)) << Main(saved);
  const std::string again = b.Save();
  // The header's part, whatever number the save gave it.
  auto header = [](const std::string& AZip) {
    std::string text;
    for (const char16_t* part : {u"word/header1.xml", u"word/header2.xml", u"word/header3.xml"})
      text += Entry(AZip, part);
    return text;
  };
  EXPECT_EQ(Entry(saved, u"word/document.xml"), Entry(again, u"word/document.xml"));
  EXPECT_EQ(header(saved), header(again));
  // Each shape of a type carries the type's declaration beside it, in the header's part too.
  const std::string xml = Main(saved);
  EXPECT_EQ(Count(xml, "<v:shapetype "), 4u) << xml;
  EXPECT_EQ(Count(xml, "<v:shape "), 4u) << xml;
  EXPECT_TRUE(Has(xml, "<v:f eqn=\"sum height 0 #1\"")) << xml;
  EXPECT_TRUE(Has(xml, "<v:stroke dashstyle=\"longDashDot\"")) << xml;
  EXPECT_TRUE(Has(header(saved), "<v:shapetype ")) << header(saved);
}

// What a drawing shows and where, beyond what the dump above compares: the blend and opacity of
// its fill, its distances from the text, its place by shares and frames, its stacking, whether an
// outline is drawn (a shape showing a picture draws none, whatever its line says) and a
// watermark's box, turn, colour and face. A text box is written as the standard box whatever
// kind held it, and a picture frame as a picture: those are named by what they show.
std::string Shown(TQuarnGraphicObj* AObj) {
  std::ostringstream out;
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(AObj);
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AObj);
  const bool frame = shape && shape->Picture() && !shape->TextBox();
  const bool picture = frame || dynamic_cast<TQuarnGraphicPicture*>(AObj);
  out << (picture                 ? "picture"
          : rot && rot->TextBox() ? "box"
                                  : "drawing")
      << " wrap " << int(AObj->Wrap()) << " size " << Num(AObj->Width()) << "x" << Num(AObj->Height())
      << " at " << Num(AObj->PosLeft()) << "," << Num(AObj->PosTop()) << " rel " << int(AObj->HorizPosRel())
      << "," << int(AObj->VertPosRel()) << " by " << int(AObj->HorizPosType()) << int(AObj->VertPosType())
      << " " << Num(AObj->PercentLeft()) << "," << Num(AObj->PercentTop()) << " z " << AObj->ZIndex()
      << " dist " << Num(AObj->OMargLeft()) << "," << Num(AObj->OMargTop()) << "," << Num(AObj->OMargRight())
      << "," << Num(AObj->OMargBottom());
  if (auto* line = dynamic_cast<TQuarnGraphicLine*>(AObj))
    out << " outline " << (!frame && line->Stroked() && line->StrokeWeight() > 0);
  if (rot && !picture) {
    out << " angle " << Num(rot->Angle()) << " fill " << rot->Filled();
    if (rot->Filled()) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "%06X", unsigned(rot->FillColor() & 0xFFFFFFu));
      out << " " << colour << " alpha " << Num(rot->FillAlpha());
      const TQuarnGrGradient& g = rot->Gradient();
      out << " blend " << int(g.Type);
      if (g.Valid()) {
        out << " angle " << Num(g.Angle) << " centre " << Num(g.CenterX) << "," << Num(g.CenterY);
        for (const TQuarnGrGradientStop& stop : g.Stops) {
          std::snprintf(colour, sizeof colour, "%06X", unsigned(stop.Color & 0xFFFFFFu));
          out << " " << Num(stop.Position) << ":" << colour;
        }
      }
    }
  }
  if (shape && shape->IsWatermark())
    out << " watermark '" << S(shape->TextPath()) << "' face " << S(shape->TextPathFont()) << " "
        << shape->TextPathBold() << shape->TextPathItalic() << " pos " << int(AObj->HorizPos()) << ","
        << int(AObj->VertPos());
  return out.str();
}

std::string ShownIn(TQuarnLogDocEditor& AEditor) {
  std::ostringstream out;
  auto paras = [&](TQuarnLogParas* AParas) {
    for (int32_t i = 0; AParas && i < AParas->Count(); ++i) {
      if (AParas->Items(i)->Type_() != alptPara) continue;
      TQuarnLogPara* p = AParas->Items(i)->AsPara();
      for (int32_t r = 0; r < p->Count(); ++r)
        if (p->GetItems(r)->Type_() == acrtGraphic)
          out << "inline " << Shown(static_cast<TQuarnCharRunGraphic*>(p->GetItems(r))->Graphic()) << "\n";
      if (TQuarnGraphicObjList* list = p->Graphics())
        for (int32_t g = 0; g < list->Count(); ++g) out << "floating " << Shown(list->Items(g)) << "\n";
    }
  };
  paras(AEditor.Paras());
  if (TQuarnHeadersFooters* headers = AEditor.Headers(); headers && headers->Default_()) {
    out << "-- header\n";
    paras(headers->Default_()->Paras());
  }
  return out.str();
}

// VML drawings whose fills, distances, places and faces a save dropped
// (make_xml_fills_wraps_watermark.py says what the fixture holds): a watermark keeps its box, turn,
// colour, opacity and face rather than the template's; a text box its distances from the text and
// its place by shares of the page; boxes their linear and radial blends, opacity and stacking; a
// picture frame stays without an outline. The file read again shows the same, and a second save
// writes the same parts.
TEST(DocxWriteGraphics, FillsDistancesPlacesAndWatermarksComeBackFromASave) {
  Doc a;
  a.Load(ReadFile(fs::path(TestDataPath("docx")) / "xml_roundtrip_fills_wraps_watermark.docx"));
  const std::string before = ShownIn(a.Editor);
  // The fixture reads as meant: what the save is to keep is there to lose.
  for (const char* part :
       {"watermark 'DRAFT' face Arial 11", "size 400.00x120.00", "alpha 0.50", "by 22 0.45,0.30",
        "dist 9.00,3.60,9.00,3.60", "blend 1 angle 210.00", "0.25:5B9BD5", "blend 2", "alpha 0.40",
        "z -251654656", "z 251660288", "inline picture wrap 0 size 96.00x48.00"})
    ASSERT_TRUE(Has(before, part)) << part << "\n" << before;
  const std::string saved = a.Save();
  for (int32_t i = 0; i < a.Warnings.Count(); ++i) ADD_FAILURE() << S(a.Warnings[i]);
  Doc b;
  b.Load(saved);
  EXPECT_EQ(before, ShownIn(b.Editor)) << Main(saved);
  const std::string again = b.Save();
  EXPECT_EQ(Entry(saved, u"word/document.xml"), Entry(again, u"word/document.xml"));
  for (const char16_t* part : {u"word/header1.xml", u"word/header2.xml", u"word/header3.xml"})
    EXPECT_EQ(Entry(saved, part), Entry(again, part));
}

// Shapes built in code whose types hold what the VML text of a type must carry exactly: named
// quantities in either case, unknown values and operators, formulas short of values, negative and
// formula coordinates, every path command, groups of connection points, handles of every kind; a
// type without an id; text boxes in a shape of its own outline and in an unfilled plain box (turned,
// its text at the bottom, placed by a share and an alignment); a
// rectangle in the line, one turned on the page, one placed by shares of the page, a shape kept to
// the right of the text it wraps.
// Each comes back as it was.
TEST(DocxWriteGraphics, ShapesOfEveryGeometryReadBack) {
  Doc a;
  TQuarnShapeTypes* types = a.Editor.ShapeTypes();
  ASSERT_NE(types, nullptr);
  TStringList formulas;
  for (const char16_t* f : {u"val #0", u"sum pixelLineWidth emuWidth 0", u"prod width 1 2", u"mid @1  @2",
                            u"atan2 hasStroke xcenter", u"frobnicate 1 2 3", u"if #1 ylimo 5", u"sqrt -7"})
    formulas.Add(f);
  TQuarnShapeType* full = types->Add(formulas);
  full->SetId(u"FullType");
  full->SetCoordSize(u"1000,800");
  full->Path().SetAsString(
      u"m@0,-10l1000,800r-5,5t10,-10c1,2,3,4,5,6v1,1,2,2,3,3x"
      u"nfnsae1,2,3,4,5,6al1,2,3,4,5,6at1,2,3,4,5,6,7,8ar1,2,3,4,5,6,7,8"
      u"wa1,2,3,4,5,6,7,8wr1,2,3,4,5,6,7,8qx1,1qy2,2qb1,2,3,4e");
  full->Adjust().SetAsString(u"5400,-3");
  full->SetFilled(false);
  full->SetArrowsOk(true);
  full->TextBoxRect().SetAsString(u"@1,0,@2,800");
  full->ConnectLocs().SetAsString(u"0,0;center,#1;topLeft,bottomRight");
  TQuarnGraphicHandle* h = full->Handles().Add();
  h->SetStrPosition(u"#0,topLeft");
  h->SetStrXRange(u"0,10800");
  h->FInvX = true;
  h->FSwitchXY = true;
  TQuarnGraphicHandle* polar = full->Handles().Add();
  polar->SetStrPosition(u"#1,center");
  polar->SetStrPolar(u"500,400");
  polar->SetStrMap(u"0,2000");
  polar->SetStrRadRange(u"0,@3");
  polar->FInvY = true;
  TQuarnShapeType* nameless = types->Add(TStringList());
  nameless->Path().SetAsString(u"m,l10,10,,10xe");
  nameless->SetCoordSize(u"10,10");
  TQuarnShapeType* box = types->AddIfNotHasTextBox();

  TQuarnLogPara* p = a.Para();
  p->AppendPlainText(nullptr, u"text");
  auto place = [&](TQuarnGraphicRotate* AObj, TQuarnGrObjWrap AWrap, double AX, double AY) {
    AObj->SetWidth(60);
    AObj->SetHeight(40);
    AObj->SetWrap(AWrap);
    AObj->SetPosLeft(AX);
    AObj->SetPosTop(AY);
    AObj->SetHorizPosRel(agohprPage);
    AObj->SetVertPosRel(agovprPage);
    if (AWrap == agowInLine)
      p->Runs()->AddGraphic(AObj);
    else
      p->AddGraphic(AObj);
    return AObj;
  };
  auto* first = new TQuarnGraphicShape(full);
  first->AddAdjust(full->Adjust());
  first->UpdateAdjust(u"7000");
  first->SetFillColor(0x112233);
  first->SetStrokeColor(0x445566);
  first->SetStrokeWeight(2.5);
  first->SetLineDashStyle(agldsLongDashDotDot);
  first->SetLineStyle(agclsThickThin);
  first->SetAngle(-std::numbers::pi / 6);
  first->AddStartArrow()->SetHead(agahNone);
  TQuarnGraphicArrow* end = first->AddEndArrow();
  end->SetHead(agahDiamond);
  end->SetLength(agalMedium);
  end->SetWidth(agawWide);
  first->SetDescription(u"Title: not a title - Description: nor this");
  first->SetURL(u"https://example.test/a?b=1&c=2");
  first->TQuarnGraphicObj::SetTitle(u"Tip \"quoted\"");
  place(first, agowInFront, 72, 100);
  auto* second = new TQuarnGraphicShape(nameless);
  second->SetTitle(u"Only a title");
  second->SetFilled(false);
  second->SetStroked(false);
  place(second, agowBehind, 200, 100);
  auto* third = new TQuarnGraphicShape(full);
  third->SetHorizPos(agohpRight);
  third->SetHorizPosType(agoptAlignment);
  place(third, agow_ParaRight, 0, 0);
  auto* inLine = new TQuarnGraphicShape(nameless);
  place(inLine, agowInLine, 0, 0);
  auto* rect = new TQuarnGraphicRectangle();
  rect->SetFillColor(0x00FF00);
  place(rect, agowInLine, 0, 0);
  auto* turned = new TQuarnGraphicRectangle();
  turned->SetAngle(std::numbers::pi / 4);
  turned->SetFilled(false);
  turned->SetVertPos(agovpBottom);
  turned->SetVertPosType(agoptAlignment);
  place(turned, agowInFront, 300, 0);
  // A bar placed and sized by shares of the page and the margins.
  auto* bar = new TQuarnGraphicRectangle();
  place(bar, agowInFront, 0, 0);
  bar->SetHorizPosType(agoptPercent);
  bar->SetPercentLeft(0.455);
  bar->SetVertPosType(agoptPercent);
  bar->SetPercentTop(0.69);
  bar->SetPercentWidth(0.37);
  bar->SetWidthRel(agowrPage);
  bar->SetPercentHeight(0.1);
  bar->SetHeightRel(agohrMargin);
  // Text in a shape of its own outline and in an unfilled plain box.
  auto* boxed = new TQuarnGraphicShape(full);
  place(boxed, agowInFront, 72, 300);
  auto* plain = new TQuarnGraphicShape(box);
  plain->SetFilled(false);
  plain->SetAngle(std::numbers::pi / 2);
  place(plain, agowInFront, 200, 300);
  plain->SetHorizPosType(agoptPercent);
  plain->SetPercentLeft(0.25);
  plain->SetPercentHeight(0.3);
  plain->SetHeightRel(agohrTopMargin);
  plain->SetVertPos(agovpCenter);
  plain->SetVertPosType(agoptAlignment);
  for (TQuarnGraphicShape* s : {boxed, plain}) {
    TQuarnLogDocEditor* sub = a.Editor.AddTextBox(p, s->AddTextBox());
    sub->Paras()->Clear();
    sub->Paras()->_Add()->AppendPlainText(nullptr, s == boxed ? u"in the outline" : u"in a clear box");
  }
  plain->TextBox()->SetVertAlign(atbvaBottom);

  const std::string before = Graphics(a.Editor);
  const std::string saved = a.Save();
  for (int32_t i = 0; i < a.Warnings.Count(); ++i) ADD_FAILURE() << S(a.Warnings[i]);
  Doc b;
  b.Load(saved);
  EXPECT_EQ(before, Graphics(b.Editor)) << Main(saved);
  EXPECT_EQ(Main(saved), Main(b.Save()));
}

// A watermark is the fixed template whatever the shape's size and colour, its text a value of
// the tree: quotes, ampersands and angle brackets come back as they were.
TEST(DocxWriteGraphics, WatermarkTextSurvivesMarkupCharacters) {
  Doc a;
  auto* mark = new TQuarnGraphicShape(nullptr);
  mark->SetIsWatermark(true);
  mark->SetTextPath(u"A & <B> \"C\" 'D'");
  mark->SetWidth(7);
  mark->SetFillColor(0x123456);
  a.Para()->AddGraphic(mark);
  const std::string out = a.Save();
  const std::string xml = Main(out);
  EXPECT_TRUE(Has(xml, "width:491.9pt;height:147.55pt")) << xml;
  EXPECT_TRUE(Has(xml, "id=\"PowerPlusWaterMarkObject86504829\"")) << xml;
  EXPECT_EQ(xml.find("123456"), std::string::npos) << xml;
  Doc b;
  b.Load(out);
  TQuarnGraphicObjList* list = b.Para()->Graphics();
  TQuarnGraphicShape* back = nullptr;
  for (int32_t i = 0; list && i < list->Count(); ++i)
    if (auto* s = dynamic_cast<TQuarnGraphicShape*>(list->Items(i))) back = s;
  for (int32_t i = 0; !back && i < b.Para()->Count(); ++i)
    if (b.Para()->GetItems(i)->Type_() == acrtGraphic)
      back = dynamic_cast<TQuarnGraphicShape*>(
          static_cast<TQuarnCharRunGraphic*>(b.Para()->GetItems(i))->Graphic());
  ASSERT_NE(back, nullptr) << xml;
  EXPECT_TRUE(back->IsWatermark());
  EXPECT_EQ(back->TextPath(), u"A & <B> \"C\" 'D'");
}

// --- picture bullets -------------------------------------------------------------------------------

// A picture bullet is written with its picture, related from the numbering part, and a level
// naming it: the reader finds the same picture again.
TEST(DocxWriteGraphics, PictureBulletReadsBack) {
  const std::string numbering =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
      "<w:numPicBullet w:numPicBulletId=\"3\"><w:pict><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" "
      "style=\"width:9pt;height:9pt\" o:bullet=\"t\"><v:imagedata r:id=\"rBul\" o:title=\"\"/></v:shape>"
      "</w:pict></w:numPicBullet><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start "
      "w:val=\"1\"/>"
      "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/><w:lvlPicBulletId w:val=\"3\"/>"
      "<w:lvlJc w:val=\"left\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/>"
      "</w:num></w:numbering>";
  DocxPackage pkg(docxtest::DocumentXml(
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>item</w:t>"
      "</w:r></w:p>"));
  pkg.Word("numbering", "rNum", "numbering.xml", numbering);
  pkg.Add("word/media/bullet.png", TinyPng()).Rel("word/numbering.xml", "rBul", "image", "media/bullet.png");
  auto bulletOf = [](Doc& ADoc) -> TQuarnPicture* {
    for (TQuarnNumberingsList* list : *ADoc.Editor.Numberings())
      if (list->Count() > 0 && list->Items(0)->Picture()) return list->Items(0)->Picture();
    return nullptr;
  };
  Doc a;
  a.Load(pkg.Build());
  ASSERT_NE(bulletOf(a), nullptr);
  const std::string out = a.Save();
  const std::string xml = Entry(out, u"word/numbering.xml");
  EXPECT_TRUE(Has(xml, "<w:lvlPicBulletId w:val=\"0\"")) << xml;
  EXPECT_TRUE(Has(xml, "<w:numPicBullet w:numPicBulletId=\"0\"")) << xml;
  EXPECT_TRUE(Has(Entry(out, u"word/_rels/numbering.xml.rels"), "media/image")) << xml;
  EXPECT_FALSE(a.Warnings.IndexOf(u"A picture bullet without picture data was written as a plain bullet") >=
               0);
  Doc b;
  b.Load(out);
  EXPECT_EQ(Bytes(bulletOf(b)), TinyPng()) << xml;
}

// --- bad input -------------------------------------------------------------------------------------

// Values a damaged model may hold: a picture without bytes is skipped with a warning; sizes
// beyond 32 bits of EMU are clamped, NaN and infinities written as 0; the package stays readable.
TEST(DocxWriteGraphics, BadValuesAreClampedOrSkipped) {
  Doc a;
  TQuarnPicture* empty = a.Editor.Pictures()->CreateFromExt(u"png").release();
  ASSERT_NE(empty, nullptr);
  a.Editor.Pictures()->Add(empty);
  auto* none = new TQuarnGraphicPicture(empty);
  none->SetWidth(10);
  none->SetHeight(10);
  a.Para()->Runs()->AddGraphic(none);
  auto* huge = new TQuarnGraphicPicture(a.Png());
  huge->SetWidth(1e12);
  huge->SetHeight(std::numeric_limits<double>::quiet_NaN());
  huge->SetAngle(std::numeric_limits<double>::infinity());
  huge->SetCropLeft(std::numeric_limits<double>::quiet_NaN());
  huge->SetOMargLeft(-5);
  a.Para()->Runs()->AddGraphic(huge);
  const std::string out = a.Save();
  const std::string xml = Main(out);
  EXPECT_EQ(Count(xml, "<w:drawing>"), 1u) << xml;
  EXPECT_GE(a.Warnings.IndexOf(u"A picture without data was not written"), 0);
  EXPECT_TRUE(Has(xml, "cx=\"2147483647\" cy=\"0\"")) << xml;
  EXPECT_EQ(xml.find("nan"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("inf"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("distL=\"-"), std::string::npos) << xml;
  Doc b;
  EXPECT_NO_THROW(b.Load(out));
}

// Many pictures in one paragraph are written in linear time (ten times the pictures take far
// less than a hundred times as long).
TEST(DocxWriteGraphics, ManyPicturesInAParagraphAreLinear) {
  auto timeFor = [](int ACount) {
    Doc a;
    TQuarnPicture* png = a.Png();
    for (int i = 0; i < ACount; ++i) {
      auto* g = new TQuarnGraphicPicture(png);
      g->SetWidth(5);
      g->SetHeight(5);
      a.Para()->Runs()->AddGraphic(g);
    }
    const auto start = test::CpuClock::now();
    const std::string out = a.Save();
    const double took = std::chrono::duration<double>(test::CpuClock::now() - start).count();
    EXPECT_EQ(Count(Main(out), "<w:drawing>"), size_t(ACount));
    return took;
  };
  const double small = timeFor(100);
  const double large = timeFor(1000);
  EXPECT_LT(large, std::max(small, 0.01) * 30) << small << " " << large;
}

}  // namespace
}  // namespace quarn
