// Enhanced metafiles rendered into PDF: the operators each record kind writes, text positioning,
// saved states, damaged records, the engine's comments, pages drawn through a recording canvas and
// forms; judged by the bytes written and by independent tools (qpdf, pdftotext, mutool, pdftoppm
// against our own raster player).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/wmf_to_emf.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/metafile/emf_player.h"
#include "os/metafile/emf_reader.h"
#include "os/metafile/emf_recorder.h"
#include "pdf/pdf_metafile.h"
#include "pdf_test_util.h"
#include "support/emf_bytes.h"
#include "support/test_data.h"

namespace quarn {
namespace {

using namespace os;
using test::Emf;
using test::Neg;

// What one rendering leaves behind: the page's content operators as text, and the outcome with its
// success flag, error text and number of skipped records.
struct TRendered {
  std::string Ops;
  TPdfRenderMetaFileResult Result;
};

// The content one metafile writes onto a fresh A4 page (842 units high); the 100-pixel picture
// covers 75 x 75 units at the top left, one pixel being 0.75 units.
TRendered Render(const std::string& emf, const TPdfRenderMetaFileOptions& options = {}) {
  TPdfDocument doc;
  doc.AddPage();
  TRendered r;
  r.Result = doc.Canvas()->RenderMetaFile(emf, options);
  // The text is taken from the canvas's writer before the document is saved, so the operators can
  // be searched directly.
  r.Ops = doc.Canvas()->Contents()->Writer().ToPDFString();
  return r;
}

// The search resumes one character after a match, so overlapping matches count too. Case matters,
// which lets "q\n" and "Q\n" be counted apart to check that saves and restores balance.
int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Every expected piece, in this order.
void ExpectInOrder(const std::string& ops, const std::vector<std::string>& pieces, const std::string& name) {
  // Searching goes on after the end of the last match, so a piece listed four times has to occur
  // four times. A failed ASSERT leaves this helper but not the calling test, which goes on with
  // its next case.
  size_t at = 0;
  for (const std::string& p : pieces) {
    const size_t found = ops.find(p, at);
    ASSERT_NE(found, std::string::npos) << name << ": no \"" << p << "\" after offset " << at << " in\n"
                                        << ops;
    at = found + p.size();
  }
}

// Creates the pen in the given handle slot and selects it at once. Colours in these records have
// red in the low byte, so 0x0000FF is red. The zero after the width is the unused y part of the
// width point.
Emf& Pen(Emf& e, uint32_t style, uint32_t width, uint32_t colorRef, uint32_t slot = 2) {
  e.Rec(emrCreatePen, {slot, style, width, 0, colorRef});
  return e.Rec(emrSelectObject, {slot});
}
// The two zeros around the colour mean a solid style and no hatch. A test that needs several
// brushes alive at once gives them different slots.
Emf& Brush(Emf& e, uint32_t colorRef, uint32_t slot = 1) {
  e.Rec(emrCreateBrushIndirect, {slot, 0, colorRef, 0});
  return e.Rec(emrSelectObject, {slot});
}
// The high bit marks a handle as a stock object, so nothing has to be created first.
Emf& Stock(Emf& e, uint32_t stock) { return e.Rec(emrSelectObject, {0x80000000u | stock}); }

// A font of em height `em` (logical units) in slot 3.
Emf& Font(Emf& e, int32_t em, bool underline = false, int32_t escapement = 0,
          const std::u16string& face = u"DejaVu Sans") {
  // The negative height asks for an em height instead of a cell height. The angle is stored twice,
  // as escapement and as orientation, in tenths of a degree; 0x100 sets the underline byte, the
  // second of four flag bytes packed in one word.
  std::vector<uint32_t> w = {3, Neg(-em), 0, Neg(escapement), Neg(escapement), 400, underline ? 0x100u : 0u,
                             0};
  // The face name fills 32 UTF-16 units, two to a word with the first in the low half. Units past
  // the name's end are zero; a name of 32 units or more would be left without a terminator.
  for (int i = 0; i < 16; ++i) {
    const uint32_t lo = size_t(2 * i) < face.size() ? face[2 * i] : 0;
    const uint32_t hi = size_t(2 * i + 1) < face.size() ? face[2 * i + 1] : 0;
    w.push_back(lo | hi << 16);
  }
  e.Rec(emrExtCreateFontIndirectW, w);
  return e.Rec(emrSelectObject, {3});
}

// An extended text-out record (UTF-16, or the bytes of an 8-bit string), advances optional.
Emf& Text(Emf& e, int32_t x, int32_t y, const std::u16string& text, std::vector<int32_t> dx = {},
          uint32_t options = 0, const std::string& bytes8 = {}, std::vector<int32_t> rect = {0, 0, 0, 0},
          std::vector<int32_t> bounds = {0, 0, 0, 0}) {
  // A non-empty bytes8 selects the 8-bit record, and then text is ignored.
  const bool wide = bytes8.empty();
  const uint32_t n = uint32_t(wide ? text.size() : bytes8.size());
  std::string body;
  for (int32_t v : bounds) Emf::Put(body, Neg(v));
  Emf::Put(body, 1u);
  Emf::PutF(body, 1);
  Emf::PutF(body, 1);
  // The string is padded to a multiple of four bytes so that the advances after it are aligned:
  // "Hello" takes 10 bytes in UTF-16 and is padded to 12.
  const uint32_t stringSize = ((wide ? 2 * n : n) + 3) & ~3u;
  // Offsets count from the start of the record: 8 bytes of type and size, 16 of bounds, 12 of mode
  // and scales and 40 for the ten words below make 76. An advance offset of 0 says there are none.
  const uint32_t offString = 76, offDx = dx.empty() ? 0 : offString + stringSize;
  for (uint32_t v :
       {Neg(x), Neg(y), n, offString, options, Neg(rect[0]), Neg(rect[1]), Neg(rect[2]), Neg(rect[3]), offDx})
    Emf::Put(body, v);
  std::string s = wide ? std::string() : bytes8;
  if (wide) {
    for (char16_t c : text) s += std::string{char(c & 0xFF), char(c >> 8)};
  }
  s.resize(stringSize, '\0');
  body += s;
  for (int32_t d : dx) Emf::Put(body, Neg(d));
  std::string rec;
  Emf::Put(rec, wide ? emrExtTextOutW : emrExtTextOutA);
  Emf::Put(rec, uint32_t(8 + body.size()));
  return e.Raw(rec + body);
}

// A stretch-DIB-bits record of a 2 x 2 24-bit bitmap (red, green / blue, white) onto the box.
Emf& Dib(Emf& e, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The 18 words take 72 bytes and follow the 8-byte record header, so the bitmap header starts at
  // 80. It is 40 bytes long, which puts the 16 bytes of pixels at 120. Two damage tests below
  // compute positions from this layout.
  std::string body;
  for (uint32_t v :
       {0u, 0u, 0u, 0u, Neg(x), Neg(y), 0u, 0u, 2u, 2u, 80u, 40u, 120u, 16u, 0u, 0x00CC0020u, Neg(w), Neg(h)})
    Emf::Put(body, v);
  for (uint32_t v : {40u, 2u, 2u, 1u | (24u << 16), 0u, 16u, 0u, 0u, 0u, 0u}) Emf::Put(body, v);
  // Bottom-up rows of 8 bytes (BGR): blue, white; then red, green.
  body += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
  // A row of two 3-byte pixels has 6 bytes and needs 2 more, as bitmap rows are padded to
  // four-byte boundaries.
  body += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
  std::string rec;
  Emf::Put(rec, emrStretchDIBits);
  Emf::Put(rec, uint32_t(8 + body.size()));
  return e.Raw(rec + body);
}

Emf& Comment(Emf& e, const std::string& data) {
  std::string body;
  // The stored length is that of the data alone; the padding added below counts just towards the
  // record size. With 15 bytes of data the body grows from 19 to 20.
  Emf::Put(body, uint32_t(data.size()));
  body += data;
  body.resize((body.size() + 3) & ~size_t(3), '\0');
  std::string rec;
  Emf::Put(rec, emrGdiComment);
  Emf::Put(rec, uint32_t(8 + body.size()));
  return e.Raw(rec + body);
}

// What mutool says while drawing every page, but for its progress lines and the note that this
// build of it has no colour management.
std::string MutoolProblems(const std::string& path) {
  const pdftest::TRun draw = pdftest::RunTool("mutool draw -o /dev/null '" + path + "'");
  // An exit status other than 0 counts as a problem even if the tool prints nothing, so an empty
  // result means both a normal exit and no complaint.
  std::string problems = draw.Status == 0 ? "" : "exit status " + std::to_string(draw.Status) + "\n";
  size_t at = 0;
  while (at < draw.Output.size()) {
    size_t end = draw.Output.find('\n', at);
    if (end == std::string::npos) end = draw.Output.size();
    const std::string line = draw.Output.substr(at, end - at);
    if (!line.empty() && line.rfind("page ", 0) != 0 &&
        line.find("ICC support is not available") == std::string::npos)
      problems += line + "\n";
    at = end + 1;
  }
  return problems;
}

// Gives the bits of a float as a record word, for records such as the world transform that mix
// floats into their data. Copying the bytes avoids reading the float through a pointer of another
// type.
uint32_t F(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

TEST(PdfMetaFile, EachRecordKindWritesItsOperators) {
  struct Case {
    const char* Name;
    std::function<void(Emf&)> Build;
    std::vector<std::string> Expected;  // in this order
    std::vector<std::string> Absent;
  };
  // Expected numbers follow from x * 0.75 and 842 - y * 0.75. In the first case the rectangle from
  // 10 to 30 starts at 7.5, its lower edge is at 842 - 22.5 = 819.5, and it is 15 units wide and
  // high.
  const Case cases[] = {
      {"rectangle with a black pen and the white stock brush",
       [](Emf& e) {
         Stock(e, 7);
         Stock(e, 0);
         e.Rec(emrRectangle, {10, 10, 30, 30});
       },
       {"q\n", "0 0 0 RG\n", "[] 0 d\n1 J\n0.75 w\n", "1 1 1 rg\n", "7.5 819.5 15 15 re\nB\n", "Q\n"},
       {}},
      {"rectangle under low metric mapping (0.1 mm, y up)",
       [](Emf& e) {
         // Stock object 8 is the null pen, which is why no stroke colour may appear; stock object
         // 4 is the black brush.
         Stock(e, 8);
         Stock(e, 4);
         // A hundred units of 0.1 mm are 10 mm or 28.35 points. With y pointing up, -100 lies
         // below the origin, so the lower edge is at 842 - 28.35 = 813.65.
         e.Rec(emrSetMapMode, {2});
         e.Rec(emrRectangle, {0, 0, 100, Neg(-100)});  // a 10 mm square
       },
       {"0 0 0 rg\n", "0 813.65 28.35 28.35 re\nf\n"},
       {"RG"}},
      {"polyline-to outside a path is stroked",
       [](Emf& e) {
         e.Rec(emrMoveToEx, {10, 10});
         // The record holds two points, and the figure begins at the current position set just
         // before: (10, 10) becomes 7.5 834.5.
         e.Rec(emrPolylineTo, {0, 0, 0, 0, 2, 20, 10, 20, 20});
       },
       {"7.5 834.5 m\n15 834.5 l\n15 827 l\nS\n"},
       {"h\n"}},
      {"poly-polyline figures stay open",
       [](Emf& e) {
         // After the bounds come the number of figures, the total number of points and the points
         // per figure, 2 and 2, then the points themselves. A second "m" has to separate the two
         // lines.
         e.Rec(emrPolyPolyline, {0, 0, 0, 0, 2, 4, 2, 2, 0, 0, 10, 0, 0, 10, 10, 10});
       },
       {"0 842 m\n7.5 842 l\n0 834.5 m\n7.5 834.5 l\nS\n"},
       {"h\n", "f"}},
      {"poly-polygon figures are closed and filled by the fill mode",
       [](Emf& e) {
         Brush(e, 0x0000FF);
         // The 16-bit points are packed with x in the low half and y in the high half, so 10u <<
         // 16 is (0, 10). No fill mode is set, and the default alternate mode gives B* instead of
         // B.
         e.Rec(emrPolyPolygon16,
               {0, 0, 0, 0, 2, 6, 3, 3, 0, 10u << 16, 10, 20 | 20u << 16, 10 | 10u << 16, 20 | 10u << 16});
       },
       {"1 0 0 rg\n", "0 842 m\n0 834.5 l\n7.5 842 l\nh\n", "h\nB*\n"},
       {}},
      {"line-to segments are stroked as one path",
       [](Emf& e) {
         e.Rec(emrMoveToEx, {0, 0});
         e.Rec(emrLineTo, {10, 0});
         e.Rec(emrLineTo, {10, 10});
         // This move begins a second figure without ending the path, so both figures share the one
         // stroke at the end.
         e.Rec(emrMoveToEx, {20, 20});
         e.Rec(emrLineTo, {30, 20});
         // A record that draws no line follows the segments; what was collected must still come
         // out as a single stroked path.
         e.Rec(emrSetTextColor, {0});
       },
       {"0 842 m\n7.5 842 l\n7.5 834.5 l\n15 827 m\n22.5 827 l\nS\n"},
       {}},
      {"path bracket painted by the winding rule",
       [](Emf& e) {
         // Mode 2 is winding, so the path is painted with B. The absent B* makes sure that the
         // default mode was replaced.
         e.Rec(emrSetPolyFillMode, {2});
         e.Rec(emrBeginPath, {});
         e.Rec(emrMoveToEx, {0, 0});
         e.Rec(emrLineTo, {10, 0});
         e.Rec(emrLineTo, {10, 10});
         e.Rec(emrCloseFigure, {});
         e.Rec(emrEndPath, {});
         e.Rec(emrStrokeAndFillPath, {0, 0, 0, 0});
       },
       {"1 1 1 rg\n", "0 842 m\n7.5 842 l\n7.5 834.5 l\nh\nB\n"},
       {"B*"}},
      {"ellipse as four curves",
       [](Emf& e) {
         // The path starts at the middle of the left side, (0, 10), which is 842 - 7.5 = 834.5.
         // The default pen and brush make it both stroked and filled.
         e.Rec(emrEllipse, {0, 0, 40, 20});
       },
       {"0 834.5 m\n", "c\n", "c\n", "c\n", "c\nh\nB\n"},
       {}},
      {"arc stroked, pie closed and filled",
       [](Emf& e) {
         // The last four numbers are two points that give directions from the centre: (40, 20) to
         // the right for the start, (20, 0) upwards for the end. The arc stays open, while the pie
         // starts at the centre (20, 20), written as 15 827, and is closed.
         e.Rec(emrArc, {0, 0, 40, 40, 40, 20, 20, 0});
         e.Rec(emrPie, {0, 0, 40, 40, 40, 20, 20, 0});
       },
       {"c\nS\n", "15 827 m\n", "c\n", "h\nB\n"},
       {}},
      {"dashed pen",
       [](Emf& e) {
         // Style 1 is dashed and the width of 2 pixels becomes 1.5 units. The colour has red in
         // its low byte, hence 1 0 0.
         Pen(e, 1, 2, 0x0000FF);
         e.Rec(emrPolyline, {0, 0, 0, 0, 2, 0, 0, 10, 10});
       },
       {"1 0 0 RG\n", "[4 4 ] 0 d\n", "1.5 w\n", "S\n"},
       {}},
      {"set pixel fills one logical unit",
       [](Emf& e) {
         // The pixel covers 4 to 5 both ways, so its lower left corner is 3 and 842 - 5 * 0.75 =
         // 838.25.
         e.Rec(emrSetPixelV, {4, 4, 0x00FF00});
       },
       {"0 1 0 rg\n", "3 838.25 0.75 0.75 re\nf\n"},
       {}},
      {"pattern copy without a bitmap fills with the brush",
       [](Emf& e) {
         Brush(e, 0x00FF00);
         // The raster operation is a pattern copy, which needs no source. The zeros that fill the
         // record up to its fixed length leave the source bitmap's offsets and sizes at 0.
         std::vector<uint32_t> w = {0, 0, 0, 0, 0, 0, 10, 10, 0x00F00021};
         w.resize(23, 0);
         e.Rec(emrBitBlt, w);
       },
       {"0 1 0 rg\n", "0 834.5 7.5 7.5 re\nf\n"},
       {"Do"}},
      {"device-independent bitmap as an image",
       [](Emf& e) { Dib(e, 10, 10, 20, 20); },
       {"q\n15.0000 0.0000 0.0000 15.0000 7.5000 819.5000 cm\n/ZanImg0 Do\nQ\n"},
       {}},
      {"gradient rectangle in bands",
       [](Emf& e) {
         // Vertex colours are 16 bits per channel, red and green in one word and blue and alpha in
         // the next, so 0xFF00 is full strength. The final 0 and 1 name the two vertices of the
         // rectangle, which runs from red to blue.
         e.Rec(emrGradientFill, {0, 0, 0, 0, 2, 1, 0, 0, 0, 0xFF00, 0, 32, 32, 0, 0xFF00, 0, 1});
       },
       {"0.98 0 0.01 rg\n", "re\nf\n", "0.01 0 0.98 rg\n", "re\nf\n"},
       {}},
      {"fill region fills its rectangles with the record's brush",
       [](Emf& e) {
         // The brush is created but not selected, so a red fill shows that the region record's own
         // handle was used and not the current brush.
         e.Rec(emrCreateBrushIndirect, {4, 0, 0x0000FF, 0});
         // The region data is a 32-byte header and two rectangles of 16 bytes, 64 in all, and the
         // 4 after that size is the brush handle.
         e.Rec(emrFillRgn, {0, 0, 0, 0, 64, 4, 32, 1, 2, 32, 0, 0, 20, 20, 0, 0, 10, 10, 10, 10, 20, 20});
       },
       {"1 0 0 rg\n", "0 834.5 7.5 7.5 re\n7.5 827 7.5 7.5 re\nf\n"},
       {}},
      {"meta region survives a clip reset and clips bitmaps",
       [](Emf& e) {
         e.Rec(emrIntersectClipRect, {0, 0, 10, 10});
         // Moves the clip of 10 by 10 pixels into the meta region. The next record has no region
         // data and mode 5, which resets the clip, yet the bitmap of 40 by 40 must still be cut to
         // the smaller square.
         e.Rec(emrSetMetaRgn, {});
         e.Rec(emrExtSelectClipRgn, {0, 5});
         Dib(e, 0, 0, 40, 40);
       },
       {"q\n0 834.5 7.5 7.5 re\nW\nn\n", "/ZanImg0 Do\nQ\n"},
       {}},
      {"poly-Bezier stroked",
       [](Emf& e) {
         e.Rec(emrPolyBezier, {0, 0, 0, 0, 4, 0, 0, 10, 0, 10, 10, 20, 10});
       },
       {"0 842 m\n7.5 842 7.5 834.5 15 834.5 c\nS\n"},
       {}},
      {"poly-Bezier-to (16-bit) from the current position",
       [](Emf& e) {
         e.Rec(emrMoveToEx, {0, 0});
         // Three packed points are enough because the start is the current position. The curve is
         // the same as in the case before, so the expected text is too.
         e.Rec(emrPolyBezierTo16, {0, 0, 0, 0, 3, 10, 10 | 10u << 16, 20 | 10u << 16});
       },
       {"0 842 m\n7.5 842 7.5 834.5 15 834.5 c\nS\n"},
       {}},
      {"rounded rectangle and chord are closed and filled",
       [](Emf& e) {
         // The corner ellipse is 10 wide, so the corner radius is 5 pixels and the top edge starts
         // at 3.75 units.
         e.Rec(emrRoundRect, {0, 0, 40, 20, 10, 10});
         e.Rec(emrChord, {0, 0, 40, 40, 40, 20, 20, 0});
       },
       {"3.75 842 m\n", "c\n", "c\n", "c\n", "c\nh\nB\n", "c\n", "h\nB\n"},
       {}},
      {"arc-to continues from the current position",
       [](Emf& e) {
         e.Rec(emrMoveToEx, {0, 20});
         // Unlike a plain arc, this one first draws a line from the current position to the start
         // of the arc, hence the "l" before the curve.
         e.Rec(emrArcTo, {0, 0, 40, 40, 40, 20, 20, 0});
       },
       {"0 827 m\n", " l\n", "c\n", "S\n"},
       {}},
      {"poly-draw with a closing point",
       [](Emf& e) {
         // The point types are bytes, the first in the low end of the word: 06 moves, 02 draws a
         // line, and 03 draws a line and closes the figure. The line back to the start is
         // therefore written before the "h".
         e.Rec(emrPolyDraw, {0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10, 0x00030206});
       },
       {"0 842 m\n7.5 842 l\n7.5 834.5 l\n0 842 l\nh\nS\n"},
       {}},
      {"fill path fills only",
       [](Emf& e) {
         e.Rec(emrBeginPath, {});
         e.Rec(emrMoveToEx, {0, 0});
         e.Rec(emrLineTo, {10, 0});
         e.Rec(emrLineTo, {10, 10});
         e.Rec(emrEndPath, {});
         // The figure was not closed in the bracket, and it is filled without an "h" because
         // filling closes open figures by itself.
         e.Rec(emrFillPath, {0, 0, 0, 0});
       },
       {"1 1 1 rg\n0 842 m\n7.5 842 l\n7.5 834.5 l\nf*\n"},
       {"S\n", "RG"}},
      {"stroke path strokes only",
       [](Emf& e) {
         e.Rec(emrBeginPath, {});
         e.Rec(emrMoveToEx, {0, 0});
         e.Rec(emrLineTo, {10, 0});
         e.Rec(emrEndPath, {});
         e.Rec(emrStrokePath, {0, 0, 0, 0});
       },
       {"0 0 0 RG\n", "0 842 m\n7.5 842 l\nS\n"},
       {"rg", "f"}},
      {"aborted path paints nothing",
       [](Emf& e) {
         e.Rec(emrBeginPath, {});
         e.Rec(emrMoveToEx, {0, 0});
         e.Rec(emrLineTo, {10, 0});
         e.Rec(emrAbortPath, {});
         // The abort has thrown the path away, so this finds nothing to stroke and the page holds
         // just the outer save and restore.
         e.Rec(emrStrokePath, {0, 0, 0, 0});
       },
       {"q\nQ\n"},
       {}},
      {"extended pen: dash-dot, flat caps, geometric width",
       [](Emf& e) {
         // The style word combines geometric (0x10000), flat caps (0x200) and dash-dot (3). The
         // width of 4 pixels becomes 3 units, and flat caps are cap style 0 in PDF.
         e.Rec(emrExtCreatePen, {2, 0, 0, 0, 0, 0x10000 | 0x200 | 3, 4, 0, 0x00FF00, 0, 0});
         e.Rec(emrSelectObject, {2});
         e.Rec(emrPolyline16, {0, 0, 0, 0, 2, 0, 10 | 10u << 16});
       },
       {"0 1 0 RG\n[4 1 1 1 ] 0 d\n0 J\n3 w\n", "S\n"},
       {}},
      {"turned rectangle as a closed figure",
       [](Emf& e) {
         // The matrix turns by about 37 degrees: corner (10, 0) goes to (8, 6), which is 6 and 842
         // - 4.5 = 837.5. A turned rectangle has no "re" form, so it is written as lines.
         e.Rec(emrSetWorldTransform, {F(0.8f), F(0.6f), F(-0.6f), F(0.8f), 0, 0});
         e.Rec(emrRectangle, {0, 0, 10, 10});
       },
       {"0 842 m\n6 837.5 l\n", "h\nB\n"},
       {"re\n"}},
      {"miter limit", [](Emf& e) { e.Rec(emrSetMiterLimit, {4}); }, {"4 M\n"}, {}},
      {"clockwise arc direction",
       [](Emf& e) {
         // Value 2 selects clockwise. From the right of the centre to its top that is three
         // quarters of the circle instead of one.
         e.Rec(emrSetArcDirection, {2});
         e.Rec(emrArc, {0, 0, 40, 40, 40, 20, 20, 0});
       },
       {"29.62 827 m\n"},
       {}},
  };
  for (const Case& c : cases) {
    Emf e;
    c.Build(e);
    const TRendered r = Render(e.Bytes());
    EXPECT_TRUE(r.Result.Ok) << c.Name;
    EXPECT_EQ(r.Result.Skipped, 0u) << c.Name;
    ExpectInOrder(r.Ops, c.Expected, c.Name);
    for (const std::string& a : c.Absent) EXPECT_EQ(r.Ops.find(a), std::string::npos) << c.Name << ": " << a;
    // A save without its restore would let this picture's colours, clips and matrices act on what
    // is drawn on the page afterwards.
    EXPECT_EQ(Count(r.Ops, "q\n"), Count(r.Ops, "Q\n")) << c.Name;
  }
}

TEST(PdfMetaFile, TextPositioning) {
  // "Hi there" in DejaVu Sans at 20 pixels is about 77 pixels wide.
  struct Case {
    const char* Name;
    std::function<void(Emf&)> Build;
    TPdfCanvasRenderMetaFileTextPositioning Positioning;
    std::vector<std::string> Expected;
    std::vector<std::string> Absent;
  };
  // Advances of 20 pixels make the texts wider than their natural width: 160 pixels for the eight
  // characters of "Hi there" and 100 for "Hello". That forces a choice between spacing and
  // scaling.
  const std::vector<int32_t> wide(8, 20), narrow(5, 20);
  const Case cases[] = {
      {"natural width: neither scaling nor spacing",
       [](Emf& e) { Text(Font(e, 20), 10, 10, u"Hi there"); },
       tpSetTextJustification,
       {"BT\n", "Td\n", "(Hi there) Tj\n", "ET\n"},
       {"Tz", "Tw", "Tm"}},
      {"wider with blanks: word spacing",
       [&](Emf& e) { Text(Font(e, 20), 10, 10, u"Hi there", wide); },
       tpSetTextJustification,
       {"BT\n", "Tw\n", "(Hi there) Tj\n", "ET\n", "0 Tw\n"},
       {"Tz"}},
      {"wider without blanks: horizontal scaling",
       [&](Emf& e) { Text(Font(e, 20), 10, 10, u"Hello", narrow); },
       tpSetTextJustification,
       {"BT\n", " Tz\n", "(Hello) Tj\n", "ET\n", "100 Tz\n"},
       {"Tw"}},
      {"exact positioning: a string per character",
       [&](Emf& e) { Text(Font(e, 20), 10, 10, u"Hello", narrow); },
       tpExactTextCharacterPosition,
       {"(H) Tj\n15 0 Td\n(e) Tj\n15 0 Td\n(l) Tj\n", "(o) Tj\nET\n"},
       {"Tz", "Tw"}},
      {"glyph indexes go out as glyphs",
       [](Emf& e) {
         // Glyph numbers are written as four hex digits each: 43 is 002B and 72 is 0048.
         Text(Font(e, 20), 10, 10, std::u16string{char16_t(43), char16_t(72)}, {}, dtoGlyphIndex);
       },
       tpSetTextJustification,
       {"BT\n", "<002B0048> Tj\n", "ET\n"},
       {}},
      {"turning world transform: a text matrix",
       [](Emf& e) {
         // A quarter turn that maps the text direction onto the vertical axis. A plain "Td" can
         // only shift text, so the full matrix operator is needed.
         e.Rec(emrSetWorldTransform, {F(0), F(1), F(-1), F(0), F(50), F(50)});
         Text(Font(e, 20), 0, 0, u"Up");
       },
       tpSetTextJustification,
       {"BT\n", "Tm\n", "(Up) Tj\n"},
       {"Td"}},
      {"escapement turns the text",
       [](Emf& e) { Text(Font(e, 20, false, 900), 50, 50, u"Up"); },
       tpSetTextJustification,
       {"BT\n", "0 1 -1 0 ", "Tm\n"},
       {}},
      {"underline: a bar in the text colour after the text",
       [](Emf& e) {
         e.Rec(emrSetTextColor, {0x0000FF});
         // Mode 1 is transparent. With an opaque background the text's cell would be filled as
         // well, and the "h" and "f" expected after the text could not be told from it so easily.
         e.Rec(emrSetBkMode, {1});
         Text(Font(e, 20, true), 10, 10, u"Under");
       },
       tpSetTextJustification,
       {"1 0 0 rg\n", "BT\n", "ET\n", "h\nf\n"},
       {}},
      {"opaque background fills the cell in the background colour",
       [](Emf& e) {
         // Red and green together make yellow, written as 1 1 0. The background mode is left at
         // its default, which is opaque.
         e.Rec(emrSetBkColor, {0x00FFFF});
         Text(Font(e, 20), 10, 10, u"Back");
       },
       tpSetTextJustification,
       {"1 1 0 rg\n", "h\nf\n", "0 0 0 rg\n", "BT\n"},
       {}},
      {"clipped text inside its rectangle",
       [](Emf& e) {
         e.Rec(emrSetBkMode, {1});
         // The clip rectangle from 10 to 30 becomes the 15 by 15 box at 7.5 819.5. It sits inside
         // its own save and restore, so the clip ends with the text.
         Text(Font(e, 20), 10, 10, u"Clip", {}, dtoClipped, {}, {10, 10, 30, 30});
       },
       tpSetTextJustification,
       {"q\n", "q\n7.5 819.5 15 15 re\nW\nn\n", "BT\n", "ET\nQ\n", "Q\n"},
       {}},
      {"text kept to its record's bounds when it has no rectangle of its own",
       [](Emf& e) {
         e.Rec(emrSetBkMode, {1});
         // Record bounds include their last pixel, so 10 to 29 covers the same 20 pixels as the
         // rectangle 10 to 30 above and gives the same box.
         Text(Font(e, 20), 10, 10, u"Bounded", {}, 0, {}, {0, 0, 0, 0}, {10, 10, 29, 29});
       },
       tpSetTextJustification,
       {"q\n", "q\n7.5 819.5 15 15 re\nW\nn\n", "BT\n", "ET\nQ\n", "Q\n"},
       {}},
      {"right-aligned text updating the current position",
       [](Emf& e) {
         e.Rec(emrSetBkMode, {1});
         // The flags are right alignment (2), baseline (24) and use of the current position (1).
         // The position passed with the text is therefore ignored: "A" ends at pixel 80 and is 20
         // wide, so it starts at 60, or 45 units.
         e.Rec(emrSetTextAlign, {2 | 24 | 1});
         e.Rec(emrMoveToEx, {80, 50});
         Text(Font(e, 20), 0, 0, u"A", {20});
         Text(e, 0, 0, u"B", {20});
       },
       tpSetTextJustification,
       {"45 804.5 Td\n", "(A) Tj\n", "60 804.5 Td\n", "(B) Tj\n"},
       {}},
  };
  for (const Case& c : cases) {
    Emf e;
    c.Build(e);
    TPdfRenderMetaFileOptions o;
    o.TextPositioning = c.Positioning;
    // Clipping is fixed for the whole table so that the two clip cases get their boxes.
    o.TextClipping = tcClipExplicit;
    const TRendered r = Render(e.Bytes(), o);
    EXPECT_EQ(r.Result.Skipped, 0u) << c.Name;
    ExpectInOrder(r.Ops, c.Expected, c.Name);
    for (const std::string& a : c.Absent) EXPECT_EQ(r.Ops.find(a), std::string::npos) << c.Name << ": " << a;
  }
}

TEST(PdfMetaFile, RestoreHonoursItsCountAndRefusesTooMany) {
  // Red saved, blue saved, green; two levels back is red.
  Emf two;
  Brush(two, 0x0000FF);
  two.Rec(emrSaveDc, {});
  Brush(two, 0xFF0000, 4);
  two.Rec(emrSaveDc, {});
  Brush(two, 0x00FF00, 5);
  // A negative count is relative to the current state: -1 is the latest save, -2 the one before
  // it.
  two.Rec(emrRestoreDc, {Neg(-2)});
  two.Rec(emrRectangle, {0, 0, 10, 10});
  ExpectInOrder(Render(two.Bytes()).Ops, {"1 0 0 rg\n", "re\nB\n"}, "restore two levels");

  // A non-negative count is ignored.
  Emf positive;
  Brush(positive, 0x0000FF);
  positive.Rec(emrSaveDc, {});
  Brush(positive, 0x00FF00, 4);
  positive.Rec(emrRestoreDc, {1});
  positive.Rec(emrRectangle, {0, 0, 10, 10});
  ExpectInOrder(Render(positive.Bytes()).Ops, {"0 1 0 rg\n", "re\nB\n"}, "positive count");

  // Renders a metafile that must be refused, then looks at the page it leaves behind. The
  // exception passes through the renderer, which still has to close the save it opened, or later
  // drawing on that page would inherit its state.
  auto fails = [](Emf& e) {
    TPdfDocument doc;
    doc.AddPage();
    try {
      doc.Canvas()->RenderMetaFile(e.Bytes());
      ADD_FAILURE() << "no exception";
    } catch (const Exception& x) {
      EXPECT_STREQ(x.what(), "Assertion failure");
    }
    const std::string ops = doc.Canvas()->Contents()->Writer().ToPDFString();
    EXPECT_EQ(ops.substr(ops.size() - 2), "Q\n");  // the rendering's own "q" is closed
    EXPECT_EQ(Count(ops, "q\n"), Count(ops, "Q\n"));
  };
  Emf beyond;
  beyond.Rec(emrSaveDc, {});
  beyond.Rec(emrSaveDc, {});
  beyond.Rec(emrRectangle, {0, 0, 10, 10});
  // Two states are saved and three are asked for, so there is nothing to go back to.
  beyond.Rec(emrRestoreDc, {Neg(-3)});
  fails(beyond);
  Emf tooMany;
  // The saved states have a fixed limit, and 33 without a restore go beyond it.
  for (int i = 0; i < 33; ++i) tooMany.Rec(emrSaveDc, {});
  fails(tooMany);
}

TEST(PdfMetaFile, EightBitTextIsDecodedInItsCodePage) {
  QUARN_REQUIRE_TOOL("pdftotext");
  Emf e;
  // The font's character set byte is 0, the ANSI set, which is what makes the 8-bit text below
  // code page 1252.
  Font(e, 20);
  Text(e, 10, 30, u"", {}, 0, "caf\xE9 \x80 5");  // code page 1252: e acute, the euro sign
  TPdfDocument doc;
  doc.AddPage();
  const TPdfRenderMetaFileResult r = doc.Canvas()->RenderMetaFile(e.Bytes());
  EXPECT_EQ(r.Skipped, 0u);
  const std::string pdf = pdftest::WriteTemp("text8.pdf", pdftest::SaveToBytes(doc));
  const pdftest::TRun text = pdftest::RunTool("pdftotext -enc UTF-8 '" + pdf + "' -");
  std::remove(pdf.c_str());
  EXPECT_NE(text.Output.find("caf\xC3\xA9 \xE2\x82\xAC 5"), std::string::npos) << text.Output;
}

TEST(PdfMetaFile, DamagedRecordsAreSkippedAndThePageStaysBalanced) {
  const float nan = std::nanf("");
  struct Case {
    const char* Name;
    std::function<void(Emf&)> Build;
  };
  const Case cases[] = {
      {"point count past the record",
       [](Emf& e) {
         // The count times 8 bytes per point is 2 to the power of 33, which wraps to 0 in 32 bits.
         // A size check done in 32 bits would let this record pass.
         e.Rec(emrPolyline, {0, 0, 0, 0, 0x40000000, 1, 2});
       }},
      {"poly-polygon counts that do not sum",
       [](Emf& e) {
         // The total says 3 points, but the two figures claim 1 each.
         e.Rec(emrPolyPolygon, {0, 0, 0, 0, 2, 3, 1, 1, 0, 0, 1, 1, 2, 2});
       }},
      {"poly-polygon with four billion figures",
       [](Emf& e) {
         e.Rec(emrPolyPolygon, {0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF});
       }},
      {"poly-draw types past the record",
       [](Emf& e) {
         // Two points are present but the record ends where their type bytes should start.
         e.Rec(emrPolyDraw, {0, 0, 0, 0, 2, 0, 0, 5, 5});
       }},
      {"text string past the record",
       [](Emf& e) {
         // The 17 words and the record header take 76 bytes, so the string offset of 76 is exactly
         // the end of the record and none of the 1000 characters exist.
         std::vector<uint32_t> w = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1000, 76, 0, 0, 0, 0, 0, 0};
         e.Rec(emrExtTextOutW, w);
       }},
      {"bitmap header of huge size",
       [](Emf& e) {
         Dib(e, 0, 0, 10, 10);
         // The record ends with 40 bytes of bitmap header and 16 of pixels. Skipping the header's
         // own size field leads to width and height, which both become 0x7FFFFFFF.
         const size_t at = e.Body.size() - 16 - 40 + 4;
         e.Body.replace(at, 8, std::string("\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8));
       }},
      {"bitmap pixels outside the record",
       [](Emf& e) {
         Dib(e, 0, 0, 10, 10);
         // The record is 80 + 40 + 16 = 136 bytes long, and its pixel offset is stored 56 bytes
         // in. The new value, 0xFFF0, is far past the end.
         const size_t at = e.Body.size() - 16 - 40 - 80 + 56;  // offBits
         e.Body.replace(at, 4, std::string("\xF0\xFF\x00\x00", 4));
       }},
      {"not-a-number transform",
       [nan](Emf& e) {
         // Comparisons with not-a-number are false, so a test that looks for values that are too
         // large would not catch it. The rectangle drawn afterwards must appear at its normal
         // place, as if the transform had not been set.
         e.Rec(emrSetWorldTransform, {F(nan), 0, 0, F(1), 0, 0});
       }},
      {"gradient vertices past the record",
       [](Emf& e) {
         e.Rec(emrGradientFill, {0, 0, 0, 0, 100000, 1, 0});
       }},
      {"region rectangles past the record",
       [](Emf& e) {
         // The header promises 1000 rectangles, 16,000 bytes, and none follow.
         e.Rec(emrFillRgn, {0, 0, 0, 0, 64, 0x80000000, 32, 1, 1000, 32});
       }},
      {"comment longer than its record",
       [](Emf& e) {
         e.Rec(emrGdiComment, {1000, 1});
       }},
      {"truncated rectangle",
       [](Emf& e) {
         e.Rec(emrRectangle, {1, 2});
       }},
  };
  for (const Case& c : cases) {
    Emf e;
    Stock(e, 0);
    c.Build(e);
    e.Rec(emrRectangle, {0, 0, 10, 10});  // still drawn after the damage
    const TRendered r = Render(e.Bytes());
    EXPECT_TRUE(r.Result.Ok) << c.Name;
    // The exact number is left open; what matters is that the damage is counted while the
    // rendering as a whole succeeds.
    EXPECT_GE(r.Result.Skipped, 1u) << c.Name;
    EXPECT_NE(r.Ops.find("0 834.5 7.5 7.5 re\nB\n"), std::string::npos) << c.Name << "\n" << r.Ops;
    EXPECT_EQ(Count(r.Ops, "q\n"), Count(r.Ops, "Q\n")) << c.Name;
  }
  // A header that is no header: nothing is drawn, the reason is given.
  TPdfDocument doc;
  doc.AddPage();
  const TPdfRenderMetaFileResult bad = doc.Canvas()->RenderMetaFile("not a metafile at all, certainly not");
  EXPECT_FALSE(bad.Ok);
  EXPECT_FALSE(bad.Error.empty());
  // The header is checked before the first operator is written, so not even an empty save and
  // restore pair reaches the page.
  EXPECT_EQ(doc.Canvas()->Contents()->Writer().ToPDFString(), "");
}

// A metafile may ask for far more content than its own size; the page's content stops at its limit.
TEST(PdfMetaFile, ContentStopsAtItsLimit) {
  Emf e;
  e.Rec(emrGradientFill, {0, 0, 0, 0, 2, 2000, 0, 0, 0, 0xFF00, 0, 99, 99, 0, 0xFF00});
  // Appends one vertex pair, 0 and 1, per rectangle. The length is given explicitly because the
  // bytes contain zeros. At 32 bands for each of the 2000 rectangles this asks for 64,000 bands.
  for (int i = 0; i < 2000; ++i) e.Body.append(std::string("\0\0\0\0\1\0\0\0", 8));
  // The record's size field: the mesh was appended after it was written.
  const uint32_t size = uint32_t(8 + 17 * 4 + 2000 * 8);
  e.Body.replace(4, 4, std::string{char(size), char(size >> 8), char(size >> 16), char(size >> 24)});
  TPdfRenderMetaFileOptions o;
  o.MaxContentBytes = 100000;  // 64,000 bands would write over 2 MB
  const TRendered r = Render(e.Bytes(), o);
  EXPECT_FALSE(r.Result.Ok);
  EXPECT_FALSE(r.Result.Error.empty());
  // The size may pass the limit a little, as the output stops between pieces. The lower bound
  // shows that what was written up to then is kept.
  EXPECT_LT(r.Ops.size(), 110000u);
  EXPECT_GT(r.Ops.size(), 90000u);
  // The closing restore is written even though the limit has been reached, so the page stays
  // balanced.
  EXPECT_EQ(r.Ops.substr(r.Ops.size() - 2), "Q\n");
}

TEST(PdfMetaFile, EngineCommentsBecomeDestinationsOutlinesAndLinks) {
  TPdfDocument doc(true);
  doc.SetCompressionMethod(cmNone);
  doc.AddPage();
  Emf e;
  e.Rec(emrMoveToEx, {0, 40});  // 30 units below the top: y 812
  Comment(e, GDICommentBookmarkData("Intro"));
  // The blanks around the title are there to be trimmed; the outline is expected to read "(Chapter
  // one)".
  Comment(e, GDICommentOutlineData("  Chapter one ", 1));
  // The rectangle in pixels, 10, 10, 30, 20, becomes 7.5 and 834.5 for its first corner and 22.5
  // and 827 for the other.
  Comment(e, GDICommentLinkData("Intro", 10, 10, 30, 20, false));
  Comment(e, GDICommentBookmarkData("Intro"));  // taken: ignored
  // A comment with unknown content is passed over without counting as a skipped record, because
  // metafiles may carry data for other programs.
  Comment(e, std::string("\x7Fother producer"));
  const TPdfRenderMetaFileResult r = doc.Canvas()->RenderMetaFile(e.Bytes());
  EXPECT_EQ(r.Skipped, 0u);
  const std::string pdf = pdftest::SaveToBytes(doc);
  EXPECT_NE(pdf.find("/Intro"), std::string::npos);
  EXPECT_NE(pdf.find("/XYZ 0 812"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("(Chapter one)"), std::string::npos);
  EXPECT_NE(pdf.find("/Link"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("7.5 834.5 22.5 827"), std::string::npos) << pdf;
  pdftest::QpdfCheckBytes("comments.pdf", pdf);
}

// Pages drawn with the raster context's calls, recorded and rendered when saving.
TEST(PdfMetaFile, DocumentPagesDrawnThroughTheRecordingCanvas) {
  TPdfDocumentGDI doc(true);
  doc.AddPage();
  int32_t w = 0, h = 0;
  doc.VCLCanvasSize(w, h);
  EXPECT_EQ(w, 793);  // 595 units at 96 pixels per inch
  // 842 units are 1122.67 pixels and are rounded up, while the width of 793.33 is rounded down.
  EXPECT_EQ(h, 1123);
  TEmfRecorder& c = doc.VCLCanvas();
  c.SetBrush(0x3366CC);
  c.Rectangle(50, 50, 250, 150);
  c.SelectFont({u"DejaVu Sans", 24});
  c.SetBkMode(dbkTransparent);
  c.CommentBookmark("Start");
  c.CommentOutline("First page", 1);
  c.ExtTextOut(60, 200, 0, nullptr, u"First page text");
  doc.AddPage();
  // The canvas belongs to the current page, so it has to be fetched again after a page is added.
  TEmfRecorder& c2 = doc.VCLCanvas();
  c2.SelectFont({u"DejaVu Sans", 24});
  c2.ExtTextOut(60, 200, 0, nullptr, u"Second page text");
  // The target is a bookmark on the first page, so the link has to be resolved across two
  // separately recorded pages.
  c2.CommentLink("Start", {60, 180, 300, 210}, false);
  Image32 pic(4, 4, 0xCC3333);
  c2.StretchBlt({300, 300, 400, 400}, pic, {0, 0, 4, 4}, false);
  // The recorded pages become PDF content during this call.
  const std::string bytes = pdftest::SaveToBytes(doc);
  pdftest::QpdfCheckBytes("gdi_doc.pdf", bytes);
  if (pdftest::HaveTool("pdftotext")) {
    const std::string path = pdftest::WriteTemp("gdi_doc.pdf", bytes);
    const pdftest::TRun text = pdftest::RunTool("pdftotext '" + path + "' -");
    EXPECT_NE(text.Output.find("First page text"), std::string::npos) << text.Output;
    EXPECT_NE(text.Output.find("Second page text"), std::string::npos) << text.Output;
    const pdftest::TRun info = pdftest::RunTool("pdfinfo '" + path + "'");
    EXPECT_NE(info.Output.find("Pages:           2\n"), std::string::npos) << info.Output;
    if (pdftest::HaveTool("mutool")) {
      EXPECT_EQ(MutoolProblems(path), "");
    }
    std::remove(path.c_str());
  }
}

// Page-by-page saving renders each page's live recording when the page is flushed.
TEST(PdfMetaFile, PageByPageSavingRendersEachPageOnce) {
  TPdfDocumentGDI doc;
  TMemoryStream out;
  doc.SetCompressionMethod(cmNone);
  doc.AddPage();
  // Direct saving begins once the first page exists. After that a page is drawn and flushed before
  // the next is added, and the end call finishes the file.
  doc.SaveToStreamDirectBegin(out);
  for (const char16_t* text : {u"Page one", u"Page two"}) {
    // Character 5 is 'o' in "Page one" and 't' in "Page two", so a page is added for the second
    // text alone; the first page is already there.
    if (text[5] == u't') doc.AddPage();
    doc.VCLCanvas().SelectFont({u"DejaVu Sans", 20});
    doc.VCLCanvas().ExtTextOut(50, 50, 0, nullptr, text);
    doc.SaveToStreamDirectPageFlush(true);
    doc.SaveToStreamDirectPageFlush(true);  // nothing left to render
  }
  doc.SaveToStreamDirectEnd();
  const std::string bytes = out.DataString();
  // The count must be exactly 1: 0 would mean a lost page, and 2 that the repeated flush rendered
  // the recording again.
  EXPECT_EQ(Count(bytes, "(Page one) Tj"), 1);
  EXPECT_EQ(Count(bytes, "(Page two) Tj"), 1);
  pdftest::QpdfCheckBytes("page_by_page.pdf", bytes);
}

TEST(PdfMetaFile, RecordingContinuesAfterAFlush) {
  TPdfDocumentGDI doc;
  // The document returns its general page type; the recording functions belong to the derived
  // type.
  auto* page = dynamic_cast<TPdfPageGDI*>(doc.AddPage());
  ASSERT_NE(page, nullptr);
  page->VCLCanvas().Rectangle(10, 10, 20, 20);
  page->Flush();
  EXPECT_FALSE(page->Recording());
  // Asking for the canvas after the flush starts recording again, and the earlier drawing must not
  // be lost.
  page->VCLCanvas().Ellipse(30, 30, 40, 40);
  const std::string emf = page->MetaFile();
  TEmfReader reader(emf);
  ASSERT_TRUE(reader.Valid());
  std::vector<uint32_t> kinds;
  TEmfRecord r;
  while (reader.Next(r)) kinds.push_back(r.Type());
  EXPECT_TRUE(reader.Error().empty()) << reader.Error();
  // Gives the index of the first record of a kind, or the number of records if there is none. The
  // earlier drawing must lie between a save and a restore, so that its settings do not reach the
  // ellipse recorded after them.
  const auto at = [&](uint32_t k) { return std::find(kinds.begin(), kinds.end(), k) - kinds.begin(); };
  EXPECT_LT(at(emrSaveDc), at(emrRectangle));
  EXPECT_LT(at(emrRectangle), at(emrRestoreDc));
  EXPECT_LT(at(emrRestoreDc), at(emrEllipse));
  // This shows that the ellipse exists, and with the comparisons above that the other three
  // records do too, since an absent kind would have the highest index.
  EXPECT_LT(at(emrEllipse), std::ptrdiff_t(kinds.size()));
}

TEST(PdfMetaFile, FormFromAMetafile) {
  TEmfRecorder rec(200, 100);
  rec.SetBrush(0x00AA00);
  rec.Ellipse(0, 0, 200, 100);
  rec.SelectFont({u"DejaVu Sans", 20});
  rec.SetBkMode(dbkTransparent);
  rec.ExtTextOut(40, 40, 0, nullptr, u"In a form");
  Image32 pic(2, 2, 0x3333CC);
  rec.StretchBlt({150, 10, 190, 50}, pic, {0, 0, 2, 2}, false);
  TPdfDocument doc;
  doc.AddPage();
  auto form = std::make_unique<TPdfForm>(&doc, rec.Finish());
  EXPECT_EQ(form->Result().Skipped, 0u);
  doc.AddXObject("Pic", form.release());
  // A form is placed at its own size (its pixels as units) with the factors 1, 1.
  doc.Canvas()->DrawXObject(50, 500, 1, 1, "Pic");
  // The second placement uses the same form at half size, so its text has to be found twice in the
  // output below.
  doc.Canvas()->DrawXObject(50, 300, 0.5, 0.5, "Pic");
  const std::string bytes = pdftest::SaveToBytes(doc);
  pdftest::QpdfCheckBytes("form.pdf", bytes);
  if (pdftest::HaveTool("pdftotext")) {
    const std::string path = pdftest::WriteTemp("form.pdf", bytes);
    const pdftest::TRun text = pdftest::RunTool("pdftotext '" + path + "' -");
    EXPECT_EQ(Count(text.Output, "In a form"), 2) << text.Output;
    if (pdftest::HaveTool("mutool")) {
      EXPECT_EQ(MutoolProblems(path), "");
    }
    std::remove(path.c_str());
  }
  EXPECT_THROW(TPdfForm(&doc, "no metafile"), EPdfInvalidValue);
}

// A binary PPM as pdftoppm writes it: width, height and RGB bytes.
bool ReadPpm(const std::string& bytes, int& w, int& h, std::string& rgb) {
  int maxv = 0, n = 0;
  // The %n stores how many characters the header took and is not counted in the result, so a
  // complete header gives 3. A maximum other than 255 is refused because the callers read one byte
  // per channel.
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &maxv, &n) != 3 || maxv != 255) return false;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixels whose values happen to look like blanks.
  rgb = bytes.substr(size_t(n) + 1);
  return rgb.size() >= size_t(w) * h * 3;
}

// A form is as large as its metafile's frame to the fraction of a pixel: a picture 96.48 pixels
// high, black to its edges, placed four times its size, is black from its top to its bottom and
// nowhere beyond. Rounded to 96, the box cut its top off and the picture slid down by its loss.
TEST(PdfMetaFile, FormKeepsAFractionalFrame) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  std::string emf, error;
  ASSERT_TRUE(WmfToEmf(ReadTestFile(TestDataPath("wmf/edge_fill.wmf")), emf, error)) << error;
  TPdfDocument doc;
  doc.SetDefaultPageWidth(400);
  doc.SetDefaultPageHeight(400);
  doc.AddPage();
  // The document takes over the new form, so there is nothing to delete here.
  doc.AddXObject("Pic", new TPdfForm(&doc, emf));
  doc.Canvas()->DrawXObject(8, 8, 4, 4, "Pic");  // 384 x 385.92 points, its bottom 8 up
  const std::string pdf = pdftest::WriteTemp("edge.pdf", pdftest::SaveToBytes(doc));
  // Without an output name pdftoppm writes the picture to its standard output, which RunTool
  // returns.
  const pdftest::TRun ppm = pdftest::RunTool("pdftoppm -r 72 '" + pdf + "'");
  std::remove(pdf.c_str());
  int w = 0, h = 0;
  std::string rgb;
  ASSERT_TRUE(ReadPpm(ppm.Output, w, h, rgb));
  ASSERT_EQ(h, 400);
  // Column 200 runs through the picture, which reaches from 8 to 392 across. Row 6 is crossed by
  // the top edge and could have a mixed shade, so the rows on either side of it are tested
  // instead.
  auto dark = [&](int y) { return uint8_t(rgb[3 * (size_t(y) * size_t(w) + 200)]) < 128; };
  // Rows of one point from the top: the picture's top edge is at 6.08, its bottom at 392.
  EXPECT_FALSE(dark(5));
  EXPECT_TRUE(dark(7));
  EXPECT_TRUE(dark(200));
  EXPECT_TRUE(dark(391));
  EXPECT_FALSE(dark(392));
}

// The same metafile played onto a picture by our raster player and rendered to PDF then
// rasterised by poppler at the same resolution agree but for edges and glyph shapes.
TEST(PdfMetaFile, RasterOfThePdfAgreesWithThePlayer) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  struct Case {
    const char* Name;
    double Tolerance;  // share of pixels that may differ
    TPdfCanvasRenderMetaFileTextPositioning Positioning = tpSetTextJustification;
  };
  // The two text files use exact character positions, so that differences in spacing between the
  // player and the PDF do not add up along the line.
  const Case cases[] = {{"mapping_anisotropic.emf", 0.03},
                        {"mapping_isotropic.emf", 0.03},
                        {"restore_two_levels.emf", 0.03},
                        {"bitmap_24bit.emf", 0.03},
                        {"polygon16.emf", 0.05},
                        {"path_with_hole.emf", 0.05},
                        {"world_transform_rotated.emf", 0.05},
                        {"ellipse_and_round_rect.emf", 0.06},
                        {"text_8bit_1252.emf", 0.06, tpExactTextCharacterPosition},
                        {"text_advances_utf16.emf", 0.06, tpExactTextCharacterPosition}};
  for (const Case& c : cases) {
    const std::string emf = ReadTestFile(TestDataPath(std::string("emf/") + c.Name));
    ASSERT_FALSE(emf.empty()) << c.Name;
    Image32 played(100, 100);
    Dc dc(played);
    ASSERT_TRUE(PlayEnhMetafile(dc, emf, {0, 0, 100, 100}).Ok) << c.Name;
    TPdfDocument doc;
    // 75 units at 96 dpi are 100 pixels, the size of the picture played above, so the two can be
    // compared pixel by pixel.
    doc.SetDefaultPageWidth(75);
    doc.SetDefaultPageHeight(75);
    doc.AddPage();
    TPdfRenderMetaFileOptions o;
    o.TextPositioning = c.Positioning;
    const TPdfRenderMetaFileResult r = doc.Canvas()->RenderMetaFile(emf, o);
    EXPECT_EQ(r.Skipped, 0u) << c.Name;
    const std::string pdf = pdftest::WriteTemp("raster.pdf", pdftest::SaveToBytes(doc));
    const pdftest::TRun ppm = pdftest::RunTool("pdftoppm -r 96 '" + pdf + "'");
    std::remove(pdf.c_str());
    int w = 0, h = 0;
    std::string rgb;
    ASSERT_TRUE(ReadPpm(ppm.Output, w, h, rgb)) << c.Name;
    ASSERT_EQ(w, 100) << c.Name;
    ASSERT_EQ(h, 100) << c.Name;
    int differ = 0, drawn = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t p = played.Rgb(x, y);
        const uint8_t* q = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * (size_t(y) * w + x);
        const int d = std::max({std::abs(int(p >> 16) - q[0]), std::abs(int((p >> 8) & 255) - q[1]),
                                std::abs(int(p & 255) - q[2])});
        // A pixel differs if its worst channel is more than 96 away, which leaves room for the
        // soft edges of the PDF renderer. At a tolerance of 0.03, up to 300 of the 10,000 pixels
        // may do so.
        differ += d > 96;
        drawn += p != 0xFFFFFF;
      }
    }
    EXPECT_GT(drawn, 100) << c.Name;  // the comparison is not one of two blank pictures
    EXPECT_LE(differ, int(c.Tolerance * w * h)) << c.Name;
  }
}

// A stretch-block transfer (or an alpha blend, which shares its layout) of a 2 x 2 bitmap onto the
// box: 24-bit pixels top left, top right, bottom left, bottom right as 0xRRGGBB, or 32-bit ones as
// 0xAARRGGBB, premultiplied. ARop is the raster operation, or the blend function.
Emf& Blt(Emf& e, uint32_t AType, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t ARop,
         const std::vector<uint32_t>& APixels, bool A32 = false) {
  std::string body;
  // These 11 words, the 6 floats of the source transform and the 8 words after them take 100
  // bytes. With the record header that puts the bitmap header at 108 and, 40 bytes later, the
  // pixels at 148.
  for (uint32_t v : {0u, 0u, 0u, 0u, Neg(x), Neg(y), Neg(w), Neg(h), ARop, 0u, 0u}) Emf::Put(body, v);
  for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) Emf::PutF(body, f);
  constexpr uint32_t stride = 8;  // a row: two pixels of 3 bytes padded to 8, or of 4 bytes
  for (uint32_t v : {0u, 0u, 108u, 40u, 148u, 2 * stride, 2u, 2u}) Emf::Put(body, v);
  for (uint32_t v : {40u, 2u, 2u, 1u | ((A32 ? 32u : 24u) << 16), 0u, 2 * stride, 0u, 0u, 0u, 0u})
    Emf::Put(body, v);
  // Bottom-up rows, BGR(A).
  for (int row : {1, 0}) {
    std::string bytes;
    for (int col : {0, 1}) {
      const uint32_t p = APixels[size_t(row * 2 + col)];
      bytes += std::string{char(p & 0xFF), char((p >> 8) & 0xFF), char((p >> 16) & 0xFF)};
      if (A32) bytes += char(p >> 24);
    }
    // Adds the two padding bytes to a 24-bit row; a 32-bit row is already 8 bytes long.
    bytes.resize(stride, '\0');
    body += bytes;
  }
  std::string rec;
  Emf::Put(rec, AType);
  Emf::Put(rec, uint32_t(8 + body.size()));
  return e.Raw(rec + body);
}

// The colour pdftoppm gives the PDF of one metafile at (x, y) of its 100-pixel picture.
struct TRaster {
  int W = 0, H = 0;
  std::string Rgb;
  // Neither coordinate is checked, and a failed rendering leaves the picture empty, so the tests
  // assert the width before they read a pixel.
  uint32_t At(int x, int y) const {
    const auto* q = reinterpret_cast<const uint8_t*>(Rgb.data()) + 3 * (size_t(y) * size_t(W) + size_t(x));
    return uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
  }
};
// Renders the metafile on a page of 75 by 75 units and rasterises it at 96 dpi, so one metafile
// pixel is one pixel of the result. A skipped record fails the test here already.
TRaster RasterOf(const std::string& emf) {
  TPdfDocument doc;
  doc.SetDefaultPageWidth(75);
  doc.SetDefaultPageHeight(75);
  doc.AddPage();
  EXPECT_EQ(doc.Canvas()->RenderMetaFile(emf, {}).Skipped, 0u);
  const std::string pdf = pdftest::WriteTemp("blend.pdf", pdftest::SaveToBytes(doc));
  const pdftest::TRun ppm = pdftest::RunTool("pdftoppm -r 96 '" + pdf + "'");
  std::remove(pdf.c_str());
  TRaster r;
  EXPECT_TRUE(ReadPpm(ppm.Output, r.W, r.H, r.Rgb));
  return r;
}

// Icons as metafiles draw them: an AND mask and an XOR (or OR) image, or an alpha-blended bitmap.
// The page draws no raster operations, so what they leave unchanged must not be painted: the
// image's black surround would hide what lies under it as a black square.
TEST(PdfMetaFile, IconMasksAndAlphaBlendsShowTheirPicture) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  constexpr uint32_t kAnd = 0x008800C6, kXor = 0x00660046, kOr = 0x00EE0086;
  for (uint32_t imageRop : {kXor, kOr}) {
    Emf e;
    // A green background, then the icon over its left half: a red pixel top left, the rest clear.
    Brush(e, 0x0000FF00);
    e.Rec(emrRectangle, {0, 0, 100, 100});
    // In the mask a black pixel clears what is below and a white one leaves it. Here the top left
    // quarter alone is cleared, which is where the next bitmap puts its red pixel.
    Blt(e, emrStretchBlt, 0, 0, 50, 50, kAnd, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
    Blt(e, emrStretchBlt, 0, 0, 50, 50, imageRop, {0xFF0000, 0x000000, 0x000000, 0x000000});
    const TRaster r = RasterOf(e.Bytes());
    ASSERT_EQ(r.W, 100);
    EXPECT_EQ(r.At(12, 12), 0xFF0000u) << std::hex << imageRop;
    // The bitmap's pixels cover 25 by 25 pixels each, so 12 and 37 are near their middles, away
    // from any smoothing at the borders. The last point lies outside the icon.
    for (auto [x, y] : {std::pair{37, 12}, {12, 37}, {37, 37}, {75, 75}})
      EXPECT_EQ(r.At(x, y), 0x00FF00u) << std::hex << imageRop << " at " << std::dec << x << "," << y;
  }
  // Per-pixel alpha (premultiplied): an opaque blue pixel, a half-transparent red one, two clear
  // ones; and a constant alpha of one half on an opaque bitmap.
  Emf e;
  // The blend word holds a constant alpha of FF and the flag for alpha per pixel; the word in the
  // next call has a constant alpha of 80 and no such flag.
  Blt(e, emrAlphaBlend, 0, 0, 50, 50, 0x01FF0000, {0xFF0000FF, 0x80800000, 0, 0}, true);
  Blt(e, emrAlphaBlend, 50, 50, 50, 50, 0x00800000, {0x000000, 0x000000, 0x000000, 0x000000});
  const TRaster r = RasterOf(e.Bytes());
  ASSERT_EQ(r.W, 100);
  EXPECT_EQ(r.At(12, 12), 0x0000FFu);
  const uint32_t half = r.At(37, 12);
  // The premultiplied red pixel has alpha 128 and red 128. Over white, red is 128 + 127 = 255,
  // while green has just the 127 of the paper that shows through.
  EXPECT_NEAR(int(half >> 16), 255, 3);
  EXPECT_NEAR(int((half >> 8) & 0xFF), 127, 12) << std::hex << half;
  EXPECT_EQ(r.At(12, 37), 0xFFFFFFu);
  EXPECT_NEAR(int(r.At(75, 75) & 0xFF), 127, 12) << std::hex << r.At(75, 75);
}

// A picture clipped to a path, as drawing programs fill a shape with a texture: the path bracket
// selected as the clip (copy, or within the clip path in force) cuts the bitmap to the figure,
// and restoring the saved state ends the clip.
TEST(PdfMetaFile, BitmapsShowOnlyInsideTheSelectedClipPath) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  constexpr uint32_t kCopy = 5, kAnd = 1, kSrcCopy = 0x00CC0020;
  const std::vector<uint32_t> red = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
  // Records a closed figure in a path bracket and ends it without painting, so that the path is
  // still there for the clip record that follows.
  auto diamond = [](Emf& e, int32_t cx, int32_t cy, int32_t r) {
    e.Rec(emrBeginPath, {});
    e.Rec(emrMoveToEx, {Neg(cx), Neg(cy - r)});
    e.Rec(emrLineTo, {Neg(cx + r), Neg(cy)});
    e.Rec(emrLineTo, {Neg(cx), Neg(cy + r)});
    e.Rec(emrLineTo, {Neg(cx - r), Neg(cy)});
    e.Rec(emrCloseFigure, {});
    e.Rec(emrEndPath, {});
  };
  Emf e;
  // Saved before the first clip is selected, so that the restore further down brings back a state
  // with no clip at all.
  e.Rec(emrSaveDc, {});
  // The left half: a diamond over the red square.
  diamond(e, 25, 25, 25);
  e.Rec(emrSelectClipPath, {kCopy});
  Blt(e, emrStretchBlt, 0, 0, 50, 50, kSrcCopy, red);
  // Within it, a second diamond around its right corner: only their overlap shows below.
  diamond(e, 50, 75, 25);
  // Copy mode replaces the first diamond's clip; combining with it would leave nothing, as the two
  // shapes do not meet.
  e.Rec(emrSelectClipPath, {kCopy});
  diamond(e, 40, 75, 25);
  e.Rec(emrSelectClipPath, {kAnd});
  // The red bitmap covers the whole lower half, so what shows there is decided by the clip alone.
  Blt(e, emrStretchBlt, 0, 50, 100, 50, kSrcCopy, red);
  e.Rec(emrRestoreDc, {Neg(-1)});
  // Unclipped again: the whole square at the top right.
  Blt(e, emrStretchBlt, 50, 0, 50, 50, kSrcCopy, red);
  const TRaster r = RasterOf(e.Bytes());
  ASSERT_EQ(r.W, 100);
  // A point is inside a diamond if its distances across and down from the centre add up to less
  // than 25. Point (45, 75) is 5 from both lower centres; (70, 75) is 20 from the one at 50 but 30
  // from the one at 40.
  struct TProbe {
    int X, Y;
    uint32_t Colour;
    const char* Where;
  } probes[] = {{25, 25, 0xFF0000, "the first diamond's middle"},
                {3, 3, 0xFFFFFF, "the square's corner outside the first diamond"},
                {45, 45, 0xFFFFFF, "outside the first diamond, inside the square"},
                {45, 75, 0xFF0000, "where the two lower diamonds overlap"},
                {70, 75, 0xFFFFFF, "in the second diamond only"},
                {20, 75, 0xFFFFFF, "in the third diamond only"},
                {53, 3, 0xFF0000, "the top right square's corner, after the restore"},
                {97, 47, 0xFF0000, "its other corner"}};
  for (const TProbe& p : probes) EXPECT_EQ(r.At(p.X, p.Y), p.Colour) << p.Where;
}

}  // namespace
}  // namespace quarn
