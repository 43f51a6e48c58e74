// The PDF drawing surface, judged by the exact content-stream bytes it writes on an A4 page and by
// the annotations it adds.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <sstream>
#include <string>

#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"
#include "model/text/root_data.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_write.h"
#include "pdf_export/gdi_pdf.h"

namespace quarn {
namespace {

struct Surface {
  TPdfDocument Doc;
  TQuarnGDIPDF G{Doc.Canvas()};
  Surface() {
    TPdfPage* p = Doc.AddPage();
    p->SetPageWidth(595);
    p->SetPageHeight(842);
    Doc.Canvas()->SetPage(p);
    G.SetSize(595, 842);
  }
  std::string Ops() { return Doc.Canvas()->Contents()->Writer().ToPDFString(); }
  void Clear() { Doc.Canvas()->Contents()->Writer().ToPDFString(); }
};

std::string OpsOf(const std::function<void(TQuarnGDIPDF&)>& f) {
  Surface s;
  const std::string before = s.Ops();
  f(s.G);
  return s.Ops().substr(before.size());
}

TEST(GDIPDF, FiguresFlipYAgainstThePageHeight) {
  struct Case {
    const char* name;
    std::function<void(TQuarnGDIPDF&)> call;
    const char* bytes;
  };
  const Case cases[] = {
      {"LineF", [](TQuarnGDIPDF& g) { g.LineF(10, 10, 110, 10); }, "n\n10 832 m\n110 832 l\nS\n"},
      {"RectangleF", [](TQuarnGDIPDF& g) { g.RectangleF(10, 10, 110, 60); }, "n\n10 832 100 -50 re\nB\n"},
      {"RectOutlineF", [](TQuarnGDIPDF& g) { g.RectOutlineF(10, 10, 20, 30); },
       "n\n10 832 m\n20 832 l\n20 812 l\n10 812 l\ns\n"},
      {"MoveToF writes nothing", [](TQuarnGDIPDF& g) { g.MoveToF(5, 5); }, ""},
      {"colours reach the page as RGB",
       [](TQuarnGDIPDF& g) {
         g.SetPenColor(0xFF0000);
         g.SetBrushColor(0x0000FF);
       },
       "1 0 0 RG\n0 0 1 rg\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpsOf(c.call), c.bytes) << c.name;
}

TEST(GDIPDF, CircleAlphaDrawsOpaqueAndRestoresTheFillColour) {
  Surface s;
  s.G.SetBrushColor(0x00FF00);
  s.G.SetPenColor(0x123456);
  s.G.CircleAlpha(100, 100, 8, 0.5, 0xFF0000);
  const std::string ops = s.Ops();
  // The circle around (104, 842 - 104) with radius 4, from its left end through its right end.
  EXPECT_NE(ops.find("100 738 m"), std::string::npos) << ops;
  EXPECT_NE(ops.find("108 738 c"), std::string::npos) << ops;
  EXPECT_NE(ops.find("B\n"), std::string::npos) << ops;
  EXPECT_EQ(s.G.GetBrushColor(), 0x00FF00u);
  EXPECT_EQ(s.G.GetPenColor(), 0x00FF00u);
}

TEST(GDIPDF, FontsAbove512PointsDrawAtTheirSizeWithCappedMetrics) {
  Surface s;
  TQuarnFontData f;
  f.SetName(u"Liberation Sans");
  f.SetSize(600);
  s.G.SetFont(&f);
  EXPECT_DOUBLE_EQ(s.Doc.Canvas()->Page()->FontSize(), 600);
  EXPECT_DOUBLE_EQ(s.G.FontSize(), 512);
  EXPECT_GT(s.G.TM().Ascent, 400);
  EXPECT_LT(s.G.TM().Ascent, 512);
  // Beyond what the canvas accepts the size is refused.
  f.SetSize(2001);
  EXPECT_THROW(s.G.SetFont(&f), EPdfInvalidValue);
}

// Setting a font right after another must leave the page and the metrics exactly as setting it
// alone does, whichever single property tells the two apart; setting the first one again goes back
// to its very font.
TEST(GDIPDF, AFontSetAfterAnotherIsTheOneSetAlone) {
  struct Case {
    const char* name;
    std::function<void(TQuarnFontData&)> change;
  };
  const Case cases[] = {
      {"name", [](TQuarnFontData& f) { f.SetName(u"Liberation Serif"); }},
      {"size", [](TQuarnFontData& f) { f.SetSize(14); }},
      {"bold", [](TQuarnFontData& f) { f.SetBold(true); }},
      {"italic", [](TQuarnFontData& f) { f.SetItalic(true); }},
      {"colour alone", [](TQuarnFontData& f) { f.SetColor(0xFF0000); }},
  };
  struct Seen {
    std::string font;
    bool bold = false, italic = false;
    double size = 0, ascent = 0, width = 0;
    uint32_t colour = 0;
  };
  auto seen = [](Surface& s) {
    TPdfFont* font = s.Doc.Canvas()->Page()->Font();
    Seen r;
    r.font = font ? font->Name() : "";
    TPdfFontTrueType* ttf = font ? font->AsTrueType() : nullptr;
    r.bold = ttf && ttf->Style().Contains(pfsBold);
    r.italic = ttf && ttf->Style().Contains(pfsItalic);
    r.size = s.Doc.Canvas()->Page()->FontSize();
    r.ascent = s.G.TM().Ascent;
    r.width = s.G.TextWidthF(u"Wide words");
    r.colour = s.G.GetFontColor();
    return r;
  };
  for (const Case& c : cases) {
    TQuarnFontData first;
    first.SetName(u"Liberation Sans");
    first.SetSize(10);
    TQuarnFontData second;
    second.Assign(&first);
    c.change(second);

    Surface both;
    both.G.SetFont(&first);
    TPdfFont* firstFont = both.Doc.Canvas()->Page()->Font();
    both.G.TextOutF(10, 50, u"x");
    both.G.SetFont(&second);
    const Seen after = seen(both);
    Surface alone;
    alone.G.SetFont(&second);
    const Seen want = seen(alone);
    EXPECT_EQ(after.font, want.font) << c.name;
    EXPECT_EQ(after.bold, want.bold) << c.name;
    EXPECT_EQ(after.italic, want.italic) << c.name;
    EXPECT_DOUBLE_EQ(after.size, want.size) << c.name;
    EXPECT_DOUBLE_EQ(after.ascent, want.ascent) << c.name;
    EXPECT_DOUBLE_EQ(after.width, want.width) << c.name;
    EXPECT_EQ(after.colour, want.colour) << c.name;

    both.G.SetFont(&first);
    EXPECT_EQ(both.Doc.Canvas()->Page()->Font(), firstFont) << c.name;
    EXPECT_DOUBLE_EQ(both.Doc.Canvas()->Page()->FontSize(), 10) << c.name;
  }
}

TEST(GDIPDF, WordWidthsAreTheCanvasWidthsOfThePageFontInUse) {
  // Line breaking measures through the surface, which keeps the page font's width table between
  // words: every font change, size change or text the table cannot sum must still give exactly
  // the canvas's width.
  Surface s;
  auto font = [](const char16_t* name, double size, bool bold) {
    TQuarnFontData f;
    f.SetName(name);
    f.SetSize(size);
    f.SetBold(bold);
    return f;
  };
  const TQuarnFontData fonts[] = {font(u"Liberation Sans", 10, false), font(u"Liberation Serif", 14, true),
                                  font(u"Liberation Serif", 9, true), font(u"Liberation Sans", 10, false)};
  const std::u16string words[] = {u"Wide", u"na\u00EFve", u"\u03A9mega", u"tab\tstop",
                                  u"\u05E9\u05DC\u05D5\u05DD"};
  for (bool rightToLeft : {false, true}) {
    s.G.SetTextRightToLeft(rightToLeft);
    for (const TQuarnFontData& f : fonts) {
      s.G.SetFont(&f);
      for (const std::u16string& w : words) {
        const double want = s.Doc.Canvas()->UnicodeTextWidth(w);
        EXPECT_GT(want, 0);
        EXPECT_EQ(s.G.TextPieceWidthF(w.data(), int32_t(w.size())), want)
            << "font " << f.Size() << " rtl " << rightToLeft << " word " << w.size();
      }
    }
  }
}

TEST(GDIPDF, JustifiedTextStartsAfterEveryWidenedBlank) {
  struct Case {
    const char* name;
    const char16_t* first;
    double shift;
  };
  // A break extra of 2: three blanks move the next text 6 units, a trailing blank counts as well
  // (the word spacing widens it too).
  const Case cases[] = {
      {"inner blanks", u"a b c d", 6}, {"trailing blank", u"a b c ", 6}, {"no blank", u"abc", 0}};
  for (const Case& c : cases) {
    Surface s;
    TQuarnFontData f;
    f.SetName(u"Liberation Sans");
    f.SetSize(10);
    s.G.SetFont(&f);
    s.G.BeginRow();
    s.G.SetTextJustificationF(2, 3);
    s.G.TextOutF(10, 100, c.first);
    s.G.TextOutF(50, 100, u"next");
    const std::string want = "BT\n" + std::to_string(int(50 + c.shift)) + " 742 Td";
    EXPECT_NE(s.Ops().find(want), std::string::npos) << c.name << "\n" << s.Ops();
    EXPECT_NE(s.Ops().find("2 Tw"), std::string::npos) << c.name;
  }
}

TEST(GDIPDF, NegativeJustificationIsSetAsNone) {
  Surface s;
  TQuarnFontData f;
  f.SetName(u"Liberation Sans");
  f.SetSize(10);
  s.G.SetFont(&f);
  EXPECT_NO_THROW(s.G.SetTextJustificationF(-1.5, 4));
  EXPECT_EQ(s.Doc.Canvas()->Page()->WordSpace(), 0);
}

// The page renderer places an inline text box's content where the surface drew its graphic, so the
// surface records that place as the screen and test surfaces do.
TEST(GDIPDF, DrawnGraphicsRecordWhereTheyWereDrawn) {
  Surface s;
  TQuarnGraphicRectangle r;
  r.SetWidth(100), r.SetHeight(50), r.SetCalcPosLeft(10), r.SetCalcPosTop(20);
  s.G.DrawF(72, 300, &r);
  EXPECT_EQ(r.PixAbsX(), 82.0);
  EXPECT_EQ(r.PixAbsY(), 320.0);
}

TEST(GDIPDF, RectangleGraphicsFillOnlyWhenFilled) {
  for (bool filled : {true, false}) {
    Surface s;
    TQuarnGraphicRectangle r;
    r.SetWidth(100), r.SetHeight(50), r.SetCalcPosLeft(10), r.SetCalcPosTop(10);
    r.SetFilled(filled), r.SetStrokeWeight(1);
    const size_t before = s.Ops().size();
    s.G.DrawF(0, 0, &r);
    const std::string ops = s.Ops().substr(before);
    EXPECT_EQ(ops.find(" re\nB\n") != std::string::npos, filled) << ops;
    EXPECT_NE(ops.find("10 832 m\n110 832 l"), std::string::npos) << ops;  // the outline
  }
}

// A fill below full opacity is painted through the page's transparency, between q and Q so what
// comes after is opaque again, its outline at full strength; a PDF/A-1 page may have no
// transparency, so there the fill colour is laid on white instead.
TEST(GDIPDF, SeeThroughFillsUseThePagesTransparencyOrAreLaidOnWhite) {
  for (bool pdfA : {false, true})
    for (bool ellipse : {false, true}) {
      TPdfDocument doc(false, 0, pdfA);
      TPdfPage* p = doc.AddPage();
      p->SetPageWidth(595);
      p->SetPageHeight(842);
      doc.Canvas()->SetPage(p);
      TQuarnGDIPDF g(doc.Canvas());
      g.SetSize(595, 842);
      TQuarnGraphicRectangle r;
      TQuarnGraphicEllipse e;
      TQuarnGraphicRotate* fig = ellipse ? static_cast<TQuarnGraphicRotate*>(&e) : &r;
      fig->SetWidth(100), fig->SetHeight(50), fig->SetCalcPosLeft(10), fig->SetCalcPosTop(10);
      fig->SetFillColor(0x0000FF), fig->SetFillAlpha(0.5);
      fig->SetStrokeColor(0xFF0000), fig->SetStrokeWeight(1);
      const size_t before = doc.Canvas()->Contents()->Writer().ToPDFString().size();
      g.DrawF(0, 0, fig);
      g.DrawF(0, 100, fig);
      const std::string ops = doc.Canvas()->Contents()->Writer().ToPDFString().substr(before);
      SCOPED_TRACE(std::string(pdfA ? "PDF/A-1 " : "") + (ellipse ? "ellipse" : "rectangle") + ": " + ops);
      EXPECT_EQ(ops.find("/Ca50 gs\n") != std::string::npos, !pdfA);
      EXPECT_NE(ops.find(pdfA ? "0.5 0.5 1 rg" : "0 0 1 rg"), std::string::npos);
      EXPECT_NE(ops.find("1 0 0 RG"), std::string::npos) << "the outline keeps its colour";
      if (!pdfA) {
        EXPECT_LT(ops.find("q\n"), ops.find("/Ca50 gs"));
        EXPECT_NE(ops.rfind("Q\n"), std::string::npos);
      }
      TPdfDictionary* states = p->PdfDictionaryByName("Resources")->PdfDictionaryByName("ExtGState");
      EXPECT_EQ(states != nullptr, !pdfA);
      if (states) {
        EXPECT_EQ(states->ItemCount(), 1) << "one entry for the one opacity";
      }
    }
}

// A dashed outline strokes with the style's pattern scaled by the pen width and leaves the
// next stroke solid; a solid one writes no dash at all.
TEST(GDIPDF, LinesAndFiguresStrokeWithTheirDashStyle) {
  struct Case {
    const char* name;
    TQuarnGrLineDashStyle style;
    const char* dash;
  };
  const Case cases[] = {
      {"solid", agldsSolid, nullptr},
      {"dash", agldsDash, "[8 6 ] 0 d\n"},
      {"long dash dot", agldsLongDashDot, "[16 6 2 6 ] 0 d\n"},
  };
  for (const Case& c : cases) {
    TQuarnGraphicLine line;
    line.SetWidth(100), line.SetHeight(0), line.SetStrokeWeight(2), line.SetLineDashStyle(c.style);
    TQuarnGraphicEllipse oval;
    oval.SetWidth(50), oval.SetHeight(50), oval.SetStrokeWeight(2), oval.SetFilled(false);
    oval.SetLineDashStyle(c.style);
    for (TQuarnGraphicObj* g :
         {static_cast<TQuarnGraphicObj*>(&line), static_cast<TQuarnGraphicObj*>(&oval)}) {
      Surface s;
      const size_t before = s.Ops().size();
      s.G.DrawF(10, 10, g);
      const std::string ops = s.Ops().substr(before);
      const size_t stroke = ops.rfind("S\n");
      ASSERT_NE(stroke, std::string::npos) << c.name << ops;
      if (!c.dash) {
        EXPECT_EQ(ops.find(" d\n"), std::string::npos) << c.name << ops;
        continue;
      }
      const size_t at = ops.find(c.dash);
      EXPECT_LT(at, stroke) << c.name << ops;
      EXPECT_NE(ops.find("[] 0 d\n", stroke), std::string::npos) << c.name << " goes back to solid: " << ops;
    }
  }
}

TEST(GDIPDF, ShapePathsGoOnAfterRelativeMovesAndQuadraticCurves) {
  TQuarnShapeType type(nullptr);
  type.SetCoordsWidth(100), type.SetCoordsHeight(100);
  type.Path().SetAsString(u"m0,0l10,0t10,10l30,10qb40,10,40,20,50,20l60,20xe");
  TQuarnGraphicShape shape(&type);
  shape.SetWidth(100), shape.SetHeight(100);
  shape.SetFilled(false);
  const std::string ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawShape(0, 0, 1, 1, &shape, false); });
  // After "t" (a move by 10,10 from 10,0) the line to 30,10; after "qb" the line to 60,20.
  EXPECT_NE(ops.find("20 832 m\n30 832 l"), std::string::npos) << ops;
  EXPECT_NE(ops.find(" c\n"), std::string::npos) << ops;
  EXPECT_NE(ops.find("60 822 l\nh\nS\n"), std::string::npos) << ops;
}

// The painting operators of a content stream, in order, blank-separated.
std::string PaintOps(const std::string& AOps) {
  std::string out, line;
  std::istringstream in(AOps);
  while (std::getline(in, line))
    if (line == "B*" || line == "B" || line == "S" || line == "f*" || line == "f")
      out += (out.empty() ? "" : " ") + line;
  return out;
}

int CountOf(const std::string& AOps, const std::string& AOp) {
  int n = 0;
  for (size_t at = AOps.find(AOp); at != std::string::npos; at = AOps.find(AOp, at + 1)) ++n;
  return n;
}

// Arcs of a shape type's path are curves on the page as on the screen, and "nf" and "ns" hold for
// their own piece of the path only.
TEST(GDIPDF, ShapeArcsBecomeCurvesAndPiecesKeepTheirOwnFillAndStroke) {
  const struct {
    const char16_t* Path;
    int Curves;
    const char* Paint;  // the paint operators in order
  } cases[] = {
      // A whole ellipse from an angle ellipse: four quarter curves, closed, filled and stroked.
      {u"al10800,10800,10800,10800,0,23592960xe", 4, "B*"},
      // The standard arc: its outline stroked only, then its wedge filled only.
      {u"wr-21600,,21600,43200,,,21600,21600nfewr-21600,,21600,43200,,,21600,21600l,21600nsxe", 2, "S f*"},
      // Quarter ellipses and box arcs.
      {u"m0,10800qy10800,0qx21600,10800nfe", 2, "S"},
      {u"at0,0,21600,21600,21600,10800,10800,0e", 1, "B*"},
      // Guide lines (a text path's) enclose nothing: stroked only, never filled into hairlines.
      {u"m0,0l21600,0m0,21600l21600,21600e", 0, "S"},
  };
  for (const auto& c : cases) {
    TQuarnShapeType type(nullptr);
    type.Path().SetAsString(c.Path);
    TQuarnGraphicShape shape(&type);
    shape.SetWidth(144), shape.SetHeight(96);
    const std::string ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawShape(72, 72, 1, 1, &shape, false); });
    EXPECT_EQ(CountOf(ops, " c\n"), c.Curves) << Utf16ToUtf8(c.Path) << "\n" << ops;
    EXPECT_EQ(PaintOps(ops), c.Paint) << Utf16ToUtf8(c.Path) << "\n" << ops;
  }
  // The ellipse touches its box: leftmost at x 72, topmost at 842 - 72, rightmost at 216.
  TQuarnShapeType type(nullptr);
  type.Path().SetAsString(u"al10800,10800,10800,10800,0,23592960xe");
  TQuarnGraphicShape shape(&type);
  shape.SetWidth(144), shape.SetHeight(96);
  const std::string ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawShape(72, 72, 1, 1, &shape, false); });
  EXPECT_NE(ops.find("216 722 m\n"), std::string::npos) << ops;
  EXPECT_NE(ops.find(" 144 770 c\n"), std::string::npos) << ops;
  EXPECT_NE(ops.find(" 72 722 c\n"), std::string::npos) << ops;
}

// Ellipse and rounded-rectangle graphics are drawn (they were left out), from the same outline as
// the screen's, turned with the graphic.
TEST(GDIPDF, EllipsesAndRoundedRectanglesAreCurvedFigures) {
  TQuarnGraphicEllipse e;
  e.SetWidth(100), e.SetHeight(50), e.SetCalcPosLeft(10), e.SetCalcPosTop(10);
  std::string ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawF(0, 0, &e); });
  EXPECT_EQ(CountOf(ops, " c\n"), 4) << ops;
  EXPECT_NE(ops.find("10 807 m\n"), std::string::npos) << ops;  // the left end, 842 - 35
  EXPECT_NE(ops.find("B*\n"), std::string::npos) << ops;
  e.SetFilled(false);
  ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawF(0, 0, &e); });
  EXPECT_NE(ops.find("\nS\n"), std::string::npos) << ops;
  EXPECT_EQ(ops.find("B*"), std::string::npos) << ops;

  TQuarnGraphicRoundRect r;
  r.SetWidth(100), r.SetHeight(40), r.SetArcSize(0.25), r.SetCalcPosLeft(0), r.SetCalcPosTop(0);
  ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawF(0, 0, &r); });
  EXPECT_EQ(CountOf(ops, " c\n"), 4) << ops;
  EXPECT_NE(ops.find("10 842 m\n90 842 l\n"), std::string::npos) << ops;  // corner radius 10

  // A quarter turn stands the ellipse on its end: its left end moves to the top centre.
  e.SetFilled(true);
  e.SetAngle(-std::numbers::pi / 2);
  ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawF(0, 0, &e); });
  EXPECT_NE(ops.find("60 857 m\n"), std::string::npos) << ops;
}

TEST(GDIPDF, PicturesWithoutAnImageDrawACrossedBox) {
  TQuarnGraphicPicture p(nullptr);
  p.SetWidth(10), p.SetHeight(10);
  const std::string ops = OpsOf([&](TQuarnGDIPDF& g) { g.DrawF(0, 0, &p); });
  // The frame and both diagonals of the picture's box.
  EXPECT_NE(ops.find("0 842 m\n10 842 l\n10 832 l\n0 832 l\ns"), std::string::npos) << ops;
  EXPECT_NE(ops.find("0 842 m\n10 832 l\nS"), std::string::npos) << ops;
  EXPECT_NE(ops.find("0 832 m\n10 842 l\nS"), std::string::npos) << ops;
}

TEST(GDIPDF, HyperlinksBecomeUnframedLinkAnnotations) {
  Surface s;
  s.G.SaveHyperlink(10, 10, 110, 30, u"http://example.org/a(b)\\c", true);
  s.G.SaveHyperlink(10, 40, 110, 60, u"NoSuchBookmark", false);
  auto* annots = dynamic_cast<TPdfArray*>(s.Doc.Canvas()->Page()->ValueByName("Annots"));
  ASSERT_NE(annots, nullptr);
  ASSERT_EQ(annots->ItemCount(), 2);
  TMemoryStream ms;
  s.Doc.SaveToStream(ms);
  const std::string bytes = ms.DataString();
  EXPECT_NE(bytes.find("/BS<</W 0>>"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("/Rect[10 832 110 812]"), std::string::npos) << bytes;
  // The address is escaped and percent-encoded inside a URI action.
  EXPECT_NE(bytes.find("/S/URI/URI(http://example.org/a\\(b\\)%5Cc)"), std::string::npos) << bytes;
  // The internal link has neither a destination nor an action.
  const size_t second = bytes.rfind("/Type/Annot");
  EXPECT_EQ(bytes.find("/Dest", second), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("/A ", second), std::string::npos) << bytes;
}

TEST(GDIPDF, HyperlinksNeedADocument) {
  TPdfCanvas lone(nullptr);
  TQuarnGDIPDF g(&lone);
  EXPECT_THROW(g.SaveHyperlink(0, 0, 1, 1, u"x", true), EPdfInvalidOperation);
}

TEST(GDIPDF, TextSaidToAddNoFontAddsNoneWhenMeasured) {
  // The export sets a body's fonts in the order its breaking would before breaking it, trusting
  // the surface to tell which text may add a font to the file when it is measured (a fallback face,
  // a font's Unicode form): text it says adds none must add none, however line breaking measures
  // it, and some text must be told apart that does add one.
  Surface s;
  s.Doc.SetUseUniscribe(true);
  auto font = [](const char16_t* AName, bool ABold) {
    TQuarnFontData f;
    f.SetName(AName);
    f.SetSize(11);
    f.SetBold(ABold);
    return f;
  };
  const TQuarnFontData fonts[] = {font(u"Liberation Sans", false), font(u"Liberation Serif", true),
                                  font(u"Wingdings", false)};
  const std::u16string texts[] = {u"plain ASCII, 42!",
                                  u"na\u00EFve caf\u00E9",
                                  u"\u201Cquoted\u2019\u2026",
                                  u"\u03A9mega",
                                  u"\u03A9mega again",
                                  u"\u4E2D\u6587",
                                  u"\u05E9\u05DC\u05D5\u05DD",
                                  u"e\u0301",
                                  u"\U0001F600",
                                  u"\x01\x7F",
                                  u"\xAD"};
  int added = 0;
  for (const TQuarnFontData& f : fonts) {
    s.G.SetFont(&f);
    for (const std::u16string& t : texts) {
      const bool may = s.G.MeasureMayAddFaces(t);
      const size_t before = s.Doc.FontList().size();
      s.G.TextWidthF(t);
      for (size_t from = 0; from < t.size(); ++from)
        s.G.TextPieceWidthF(t.data() + from, int32_t(t.size() - from));
      double ascent = 0, descent = 0, lineHeight = 0;
      s.G.FallbackTextExtents(t.data(), int32_t(t.size()), ascent, descent, lineHeight);
      const size_t after = s.Doc.FontList().size();
      if (!may) {
        EXPECT_EQ(after, before) << "font " << Utf16ToUtf8(f.Name()) << ", text of " << t.size();
      }
      added += after > before;
      s.G.SetFont(&f);
    }
    // Text within a text font's widths never adds one (a symbol font's is mapped out of them).
    if (f.Name() != u"Wingdings") {
      EXPECT_FALSE(s.G.MeasureMayAddFaces(u"plain ASCII, 42!"));
    }
  }
  EXPECT_GT(added, 2);
}

}  // namespace
}  // namespace quarn
