/*
 * Builds metafiles, plays them onto small pictures and checks the pixels, the verdict and the
 * count of skipped records. The bytes come from the recorder, from a record-by-record builder that
 * can also write broken records, or from fixture files. The recorder tests compare playback with
 * direct drawing and read the written records back through the reader. The later tests damage
 * records and expect either a skip, after which playing goes on, or a refusal with an error.
 * Objects in a metafile live in numbered slots, so each is created before it is selected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "support/emf_bytes.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/metafile/emf_player.h"
#include "os/metafile/emf_reader.h"
#include "os/metafile/emf_recorder.h"

using namespace quarn;
using namespace quarn::os;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kBlue = 0x0000FF;

using test::Emf;
using test::Neg;

// A brush of the colour in slot 1, selected.
Emf& Brush(Emf& e, uint32_t colorRef, uint32_t slot = 1) {
  // The values are the slot, the style (0, solid), the colour and the hatch. The colour is
  // 0x00BBGGRR, the reverse of the picture's 0xRRGGBB, so 0x0000FF paints red.
  e.Rec(emrCreateBrushIndirect, {slot, 0, colorRef, 0});
  return e.Rec(emrSelectObject, {slot});
}

std::unique_ptr<Image32> Play(const std::string& bytes, int w = 100, int h = 100,
                              TEmfPlayResult* result = nullptr) {
  auto img = std::make_unique<Image32>(w, h);
  Dc dc(*img);
  TEmfPlayResult r = PlayEnhMetafile(dc, bytes, {0, 0, w, h});
  // Callers that look at the pixels alone pass no result, hence the null check.
  if (result) *result = r;
  return img;
}

int CountColor(const Image32& img, uint32_t color) {
  int n = 0;
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) n += img.Rgb(x, y) == color;
  }
  return n;
}

int Differences(const Image32& a, const Image32& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y) {
    // The size of the first picture sets the loops, so both pictures need the same size.
    for (int x = 0; x < a.Width(); ++x) n += a.Rgb(x, y) != b.Rgb(x, y);
  }
  return n;
}

}  // namespace

// The same drawing calls made on a context and recorded then played onto a picture of the same
// size give the same pixels.
TEST(EmfRecorder, PlaysBackAsTheSameCallsDrawDirectly) {
  Image32 pattern(4, 3, kBlue);
  {
    Dc p(pattern);
    p.FillRect({0, 0, 2, 3}, kRed);
  }
  // The context is a template parameter, so one list of calls drives both the direct context and
  // the recorder. Just the font choice differs: the context takes an opened face, the recorder a
  // family name, and so each caller passes its own step.
  auto draw = [&](auto& dc, auto selectFont) {
    dc.SetPen({dpsSolid, 1, kBlack});
    dc.SetBrush(kRed);
    dc.Rectangle(5, 5, 40, 30);
    dc.SetPen({dpsSolid, 3, kBlue});
    dc.MoveTo(50, 5);
    dc.LineTo(90, 40);
    dc.SetNullBrush();
    dc.Ellipse(10, 40, 50, 70);
    dc.SetBrush(0x00FF00);
    dc.Polygon({{60, 50}, {90, 60}, {70, 90}});
    dc.SetPen({dpsSolid, 1, kBlack});
    dc.Polyline({{5, 95}, {30, 80}, {50, 95}});
    dc.RoundRect(100, 5, 140, 40, 10, 10);
    dc.FillRect({100, 50, 120, 60}, 0x808080);
    dc.Arc(100, 60, 140, 100, 140, 80, 100, 80);
    // Four source columns spread over 40 pixels, 10 each, so red covers 150 to 169 and blue 170 to
    // 189. The checks at 155 and 185 stay clear of the seam, where filtering mixes the two.
    dc.StretchBlt({150, 10, 190, 40}, pattern, {0, 0, 4, 3}, true);
    selectFont(dc);
    dc.SetBkMode(dbkTransparent);
    dc.SetTextColor(kBlue);
    const int32_t adv[] = {10, 10, 10};
    dc.ExtTextOut(150, 60, 0, nullptr, u"Abc", adv);
  };
  auto face = FontFace::Open(ResolveFont({u"DejaVu Sans"}));
  Image32 direct(200, 100);
  {
    Dc dc(direct);
    draw(dc, [&](Dc& d) { d.SelectFont({face, 20, false, false}); });
  }
  TEmfRecorder rec(200, 100);
  draw(rec, [&](TEmfRecorder& r) { r.SelectFont({u"DejaVu Sans", 20}); });
  const std::string bytes = rec.Finish();
  TEmfPlayResult result;
  auto played = Play(bytes, 200, 100, &result);
  EXPECT_TRUE(result.Ok) << result.Error;
  EXPECT_EQ(result.Skipped, 0u);
  EXPECT_EQ(Differences(direct, *played), 0);
  // Two blank pictures would also show no differences, so some known colours are checked too.
  EXPECT_EQ(played->Rgb(20, 20), kRed);
  EXPECT_EQ(played->Rgb(155, 20), kRed);  // the bitmap's left half
  EXPECT_EQ(played->Rgb(185, 20), kBlue);
}

TEST(EmfRecorder, HeaderSaysWhatWasRecorded) {
  TEmfRecorder rec(200, 100);
  rec.Rectangle(10, 20, 30, 40);
  const std::string bytes = rec.Finish();
  TEmfReader reader(bytes);
  ASSERT_TRUE(reader.Valid()) << reader.Error();
  const TEmfHeaderInfo& h = reader.Header();
  // 200 px * 25.4 / 96 is 52.917 mm, rounded to 5292 hundredths; 100 px gives 2645.8, rounded to
  // 2646.
  EXPECT_EQ(h.FrameRight, 5292);  // 200 px at 96 dpi in 0.01 mm
  EXPECT_EQ(h.FrameBottom, 2646);
  EXPECT_LE(h.BoundsLeft, 10);
  EXPECT_GE(h.BoundsRight, 30);
  // Pixels * 25.4 / millimetres = 96, multiplied out by ten so that the check stays in whole
  // numbers.
  EXPECT_EQ(h.DevicePixelsX * 254, h.DeviceMillimetersX * 960);  // 96 dpi exactly
  // Starts at 1 for the header, which the loop below does not return; nor does it return the end
  // record, hence the + 1 further down.
  uint32_t records = 1;
  TEmfRecord r;
  while (reader.Next(r)) ++records;
  EXPECT_TRUE(reader.Error().empty());
  uint32_t announced = 0, size = 0;
  // Wrapping the whole file as a record gives access to raw header fields: the file size is at
  // offset 48 and the record count at 52.
  TEmfRecord(0, bytes).U32(52, announced);
  TEmfRecord(0, bytes).U32(48, size);
  EXPECT_EQ(announced, records + 1);  // the end record counts
  EXPECT_EQ(size, bytes.size());
  EXPECT_THROW(TEmfRecorder(0, 10), Exception);
}

TEST(EmfRecorder, CommentsCarryTheEngineRecords) {
  TEmfRecorder rec(10, 10);
  rec.CommentBookmark("Intro");
  rec.CommentOutline("Title", 2);
  rec.CommentLink("Intro", {1, 2, 3, 4}, true);
  const std::string bytes = rec.Finish();
  TEmfReader reader(bytes);
  std::vector<std::string> data;
  TEmfRecord r;
  while (reader.Next(r)) {
    ASSERT_EQ(r.Type(), uint32_t(emrGdiComment));
    uint32_t n = 0;
    // A comment record holds its type, its size and the data length at offset 8; the data follows
    // from offset 12. The length counts the data without padding.
    ASSERT_TRUE(r.U32(8, n));
    std::string_view d;
    ASSERT_TRUE(r.Span(12, n, d));
    data.emplace_back(d);
  }
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[0], std::string("\x01Intro"));
  // The explicit length is needed because the text starts with a zero byte, which would otherwise
  // end it at once: 1 byte of kind, 1 of level and 5 of title.
  EXPECT_EQ(data[1], std::string("\x00\x02Title", 7));
  // One leading byte and four 32-bit coordinates make 17, and the target name adds 5. Byte 5 is
  // therefore the low byte of the second coordinate.
  EXPECT_EQ(data[2].size(), 17u + 5);
  EXPECT_EQ(data[2][0], 3);
  EXPECT_EQ(data[2][5], 2);  // top, little-endian
  EXPECT_EQ(data[2].substr(17), "Intro");
  // Comments draw nothing.
  TEmfPlayResult result;
  auto img = Play(bytes, 10, 10, &result);
  EXPECT_TRUE(result.Ok);
  EXPECT_EQ(CountColor(*img, kWhite), 100);
}

// The picture is fitted to the target rectangle: twice the size draws twice as large.
TEST(EmfPlayer, FitsThePictureToTheTarget) {
  TEmfRecorder rec(50, 50);
  // Without an outline the red area is exactly the rectangle, which the pixel count below relies
  // on.
  rec.SetPen({dpsNull, 1, 0});
  rec.SetBrush(kRed);
  rec.Rectangle(10, 10, 20, 20);
  Image32 img(200, 200);
  Dc dc(img);
  // 50 pixels fill 100, so the scale is 2 and the square 10 to 20 lands on 100 + 2 * 10 = 120 up
  // to 140, or 20 x 20 = 400 pixels.
  PlayEnhMetafile(dc, rec.Finish(), {100, 100, 200, 200});
  EXPECT_EQ(img.Rgb(125, 125), kRed);
  EXPECT_EQ(img.Rgb(138, 138), kRed);
  EXPECT_EQ(img.Rgb(142, 142), kWhite);
  EXPECT_EQ(img.Rgb(118, 118), kWhite);
  EXPECT_EQ(CountColor(img, kRed), 400);
}

// Where a filled 0..500 logical square lands under each mapping mode.
TEST(EmfPlayer, MappingModes) {
  const struct {
    const char* Name;
    uint32_t Mode;
    int32_t WinX, WinY, VpX, VpY;
    int32_t VpOrgY;
    int32_t Side;  // logical size of the square
    int32_t ExpectW, ExpectH;
  } cases[] = {
      {"text", 1, 0, 0, 0, 0, 0, 40, 40, 40},
      {"anisotropic", 8, 1000, 500, 100, 100, 0, 500, 50, 100},
      {"isotropic keeps one scale", 7, 1000, 500, 100, 100, 0, 500, 50, 50},
      {"himetric, y up", 3, 0, 0, 0, 0, 100, 1058, 40, 40},  // 1058 x 0.01 mm = 40 px
      {"twips, y up", 6, 0, 0, 0, 0, 100, 600, 40, 40},      // 600 twips = 40 px
      {"zero extent refused", 8, 0, 0, 2, 2, 0, 15, 30, 30},
  };
  // Anisotropic scales each axis by itself: 500 * 100 / 1000 = 50 across and 500 * 100 / 500 = 100
  // down. Isotropic takes the smaller of the two scales, 0.1, for both. In the last case the zero
  // window extent is ignored and the default of 1 stays, so 15 units at a viewport extent of 2
  // make 30 pixels.
  for (const auto& c : cases) {
    Emf e;
    // Style 5 is the null pen, so the square has no outline and the red count is its exact area.
    e.Rec(emrCreatePen, {1, 5, 0, 0, 0}).Rec(emrSelectObject, {1});
    Brush(e, 0x0000FF, 2);  // red as 0x00BBGGRR
    e.Rec(emrSetMapMode, {c.Mode});
    // Mode 8 sends the window extent even when it is zero, since that is the record under test.
    if (c.WinX || c.Mode == 8) e.Rec(emrSetWindowExtEx, {Neg(c.WinX), Neg(c.WinY)});
    if (c.VpX) e.Rec(emrSetViewportExtEx, {Neg(c.VpX), Neg(c.VpY)});
    if (c.VpOrgY) e.Rec(emrSetViewportOrgEx, {0, Neg(c.VpOrgY)});
    const bool up = c.VpOrgY != 0;
    // Where y points up, the origin moves to the bottom row edge at 100 and the square runs from y
    // = Side down to 0. It then covers the rows from 100 - 40 = 60 to 99.
    e.Rec(emrRectangle, {0, up ? Neg(c.Side) : 0, Neg(c.Side), up ? 0 : Neg(c.Side)});
    TEmfPlayResult r;
    auto img = Play(e.Bytes(), 100, 100, &r);
    EXPECT_TRUE(r.Ok) << c.Name;
    const int top = up ? c.VpOrgY - c.ExpectH : 0;
    EXPECT_EQ(img->Rgb(c.ExpectW - 1, top + c.ExpectH - 1), kRed) << c.Name;
    // One pixel of slack is left beside the square; the exact size is settled by the count that
    // follows.
    EXPECT_EQ(img->Rgb(std::min(c.ExpectW + 1, 99), top), kWhite) << c.Name;
    EXPECT_EQ(CountColor(*img, kRed), c.ExpectW * c.ExpectH) << c.Name;
  }
}

TEST(EmfPlayer, WorldTransformsComposeAndRefuseNonFiniteValues) {
  auto square = [](float m11, float dx, uint32_t mode) {
    Emf e;
    e.Rec(emrCreatePen, {1, 5, 0, 0, 0}).Rec(emrSelectObject, {1});
    Brush(e, 0x0000FF, 2);
    // Written word by word because the matrix holds floats: 8 bytes of type and size, six floats
    // and the mode make 36.
    std::string rec;
    Emf::Put(rec, emrModifyWorldTransform);
    Emf::Put(rec, 36);
    for (float f : {m11, 0.f, 0.f, m11, dx, 0.f}) Emf::PutF(rec, f);
    Emf::Put(rec, mode);
    e.Raw(rec);
    e.Rec(emrRectangle, {0, 0, 10, 10});
    return Play(e.Bytes());
  };
  // The 10-unit square becomes 20 x 20 = 400 pixels and starts at column 30.
  auto img = square(2, 30, 4);  // set: scale 2, moved 30 right
  EXPECT_EQ(CountColor(*img, kRed), 400);
  EXPECT_EQ(img->Rgb(31, 1), kRed);
  // 1e30 is finite but is refused like NaN and infinity. The square then keeps its 10 x 10 = 100
  // pixels.
  for (float bad : {NAN, INFINITY, 1e30f}) {
    img = square(bad, 0, 4);  // refused: the identity stays
    EXPECT_EQ(CountColor(*img, kRed), 100) << bad;
  }
}

// Saved states restore by relative counts; a count past the saved states ends playing.
TEST(EmfPlayer, RestoreHonoursRelativeCounts) {
  const struct {
    int32_t Count;
    uint32_t Fill;
    bool Ok;
  } cases[] = {
      {-1, kBlue, true}, {-2, kRed, true}, {-3, kWhite, false}, {0, 0x00FF00, true}, {5, 0x00FF00, true}};
  // Red is saved first, then blue, and green is current. So -1 brings back blue and -2 red; -3 has
  // no state to go to, and playing stops before the rectangle. Zero and positive counts change
  // nothing, so green fills it.
  for (const auto& c : cases) {
    Emf e;
    e.Rec(emrCreatePen, {1, 5, 0, 0, 0}).Rec(emrSelectObject, {1});
    Brush(e, 0x0000FF, 2).Rec(emrSaveDc, {});
    Brush(e, 0xFF0000, 3).Rec(emrSaveDc, {});
    Brush(e, 0x00FF00, 4);
    e.Rec(emrRestoreDc, {Neg(c.Count)});
    e.Rec(emrRectangle, {0, 0, 10, 10});
    TEmfPlayResult r;
    auto img = Play(e.Bytes(), 100, 100, &r);
    EXPECT_EQ(r.Ok, c.Ok) << c.Count;
    if (!c.Ok) {
      EXPECT_EQ(r.Error, "Assertion failure");
    }
    EXPECT_EQ(img->Rgb(5, 5), c.Fill) << c.Count;
  }
  // 32 saved states, not 33.
  Emf e;
  for (int i = 0; i < 32; ++i) e.Rec(emrSaveDc, {});
  TEmfPlayResult r;
  Play(e.Bytes(), 10, 10, &r);
  EXPECT_TRUE(r.Ok);
  // The builder goes on from where it was, so the second play sees 33 saves with no restore among
  // them.
  e.Rec(emrSaveDc, {});
  Play(e.Bytes(), 10, 10, &r);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, "Assertion failure");
}

// 8-bit text is read as bytes in the font's code page, not as UTF-16 past its record.
TEST(EmfPlayer, EightBitTextDrawsLikeItsUnicodeForm) {
  auto text = [](uint32_t type, std::string str, uint32_t n) {
    Emf e;
    std::string font;
    Emf::Put(font, emrExtCreateFontIndirectW);
    // 104 bytes: 8 for type and size, 4 for the slot, five 32-bit values, eight single bytes and a
    // face name of 32 UTF-16 units.
    Emf::Put(font, 104);
    Emf::Put(font, 1);
    // The negative height asks for an em of 30 units, and 400 is the normal weight.
    for (uint32_t v : {Neg(-30), 0u, 0u, 0u, 400u}) Emf::Put(font, v);
    // The character set is among these zero bytes, and zero selects the Western code page 1252.
    // The length is given because the text is nothing but zeros.
    font += std::string("\0\0\0\0\0\0\0\0", 8);
    std::u16string face = u"DejaVu Sans";
    for (int i = 0; i < 32; ++i) {
      const char16_t c = i < int(face.size()) ? face[i] : 0;
      font.push_back(char(c));
      font.push_back(char(c >> 8));
    }
    e.Raw(font).Rec(emrSelectObject, {1}).Rec(emrSetBkMode, {1});
    std::string r;
    Emf::Put(r, type);
    while (str.size() % 4) str.push_back('\0');
    // The fixed part takes 76 bytes and the string follows it directly, which is why 76 is also
    // the string offset below. The record size includes the padding to a multiple of four.
    Emf::Put(r, uint32_t(76 + str.size()));
    for (int i = 0; i < 4; ++i) Emf::Put(r, 0);
    Emf::Put(r, 1);
    Emf::Put(r, 0);
    Emf::Put(r, 0);
    // Here n counts characters, not bytes: two characters take four bytes in the wide form and two
    // in the narrow one. The final 0 means that no advances are given, so the font's own widths
    // apply.
    for (uint32_t v : {10u, 20u, n, 76u, 0u, 0u, 0u, 0u, 0u, 0u}) Emf::Put(r, v);
    r += str;
    e.Raw(r);
    TEmfPlayResult res;
    auto img = Play(e.Bytes(), 100, 60, &res);
    EXPECT_EQ(res.Skipped, 0u);
    return img;
  };
  auto wide = text(emrExtTextOutW, std::string("\xE9\x00\x20\x20", 4), 2);  // U+00E9 U+2020
  auto narrow = text(emrExtTextOutA, "\xE9\x86", 2);                        // the same in 1252
  // Equal pictures prove little if both are blank, so there must be ink first.
  EXPECT_GT(CountColor(*wide, kBlack), 20);
  EXPECT_EQ(Differences(*wide, *narrow), 0);
}

// Broken records are skipped or refused; nothing is read out of range (the sanitizers watch).
TEST(EmfPlayer, BadRecordsAreSkippedOrRefused) {
  // The words go in exactly as given, so the size word can disagree with the real length; the
  // builder still adds a proper header and end.
  auto withRaw = [](std::vector<uint32_t> words) {
    Emf e;
    std::string s;
    for (uint32_t w : words) Emf::Put(s, w);
    e.Raw(s);
    return e.Bytes();
  };
  const struct {
    const char* Name;
    std::string Bytes;
    bool Ok;
    uint32_t Skipped;
  } cases[] = {
      {"size below 8", withRaw({emrRectangle, 4, 0, 0}), false, 0},
      {"size not a multiple of 4", withRaw({emrRectangle, 26, 0, 0, 1, 1, 0, 0}), false, 0},
      {"size past the end", withRaw({emrRectangle, 4000, 0, 0}), false, 0},
      {"rectangle too short", withRaw({emrRectangle, 16, 0, 0}), true, 1},
      {"point count past the record", withRaw({emrPolyline, 36, 0, 0, 0, 0, 0x20000000, 1, 1}), true, 1},
      {"point count overflowing 32 bits", withRaw({emrPolygon16, 36, 0, 0, 0, 0, 0xFFFFFFFF, 1, 1}), true, 1},
      {"poly-polygon counts that do not sum",
       withRaw({emrPolyPolygon, 64, 0, 0, 0, 0, 2, 3, 1, 1, 0, 0, 5, 5, 9, 9}), true, 1},
      {"text string past the record",
       withRaw({emrExtTextOutW, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1000, 76, 0, 0, 0, 0, 0, 0, 0}), true, 1},
      {"text offset huge",
       withRaw({emrExtTextOutA, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0xFFFFFFF0, 0, 0, 0, 0, 0, 0, 0}), true, 1},
      {"unknown kind", withRaw({9999, 12, 7}), true, 1},
      {"object index beyond the table", withRaw({emrCreateBrushIndirect, 24, 0x7FFFFFFF, 0, 0, 0}), true, 0},
  };
  // A bad size ends playing, because the next record cannot be found from it. Bad contents with a
  // good size cost one skipped record and playing goes on. 0x20000000 points of 8 bytes make 2^32,
  // which is 0 in 32 bits, so a check in 32-bit arithmetic would let that count through. A slot
  // beyond the table is neither an error nor a skip.
  for (const auto& c : cases) {
    TEmfPlayResult r;
    Play(c.Bytes, 20, 20, &r);
    EXPECT_EQ(r.Ok, c.Ok) << c.Name << " " << r.Error;
    EXPECT_EQ(r.Skipped, c.Skipped) << c.Name;
  }
  // A header that lies or is missing is refused before anything is drawn.
  std::string lying = Emf().Bytes();
  lying[4] = char(200);  // header size past the end
  // The cases are no bytes at all, a file that ends after its first word, a header size that is
  // too large, and 100 bytes that are no metafile.
  for (const std::string& bad : {std::string(), std::string("\x01\0\0\0", 4), lying, std::string(100, 'x')}) {
    TEmfPlayResult r;
    Play(bad, 10, 10, &r);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.empty());
  }
}

// Bitmaps whose headers lie are skipped; sound ones of every bit count are drawn.
TEST(EmfPlayer, DeviceIndependentBitmaps) {
  // A 2 x 2 picture in the given bit count: left column red, right column blue, bottom-up rows.
  auto dib = [](int32_t w, int32_t h, uint16_t bits, uint32_t clrUsed, uint32_t cbBitsOverride,
                uint32_t offBitsOverride) {
    std::string bmi;
    Emf::Put(bmi, 40);
    Emf::Put(bmi, uint32_t(w));
    Emf::Put(bmi, uint32_t(h));
    Emf::Put(bmi, 1u | uint32_t(bits) << 16);
    for (int i = 0; i < 4; ++i) Emf::Put(bmi, 0);
    Emf::Put(bmi, clrUsed);
    Emf::Put(bmi, 0);
    std::string bits8;
    if (bits == 1) {
      Emf::Put(bmi, 0xFF0000);                            // index 0 red (0x00RRGGBB as BGRA bytes)
      Emf::Put(bmi, 0x0000FF);                            // index 1 blue
      // Each row is padded to four bytes: 0x40 is the byte 01000000, whose first two bits are the
      // indexes 0 and 1, followed by three bytes of padding.
      for (int y = 0; y < 2; ++y) Emf::Put(bits8, 0x40);  // 01......
    } else if (bits == 24) {
      // Two pixels of three bytes, blue first, then two bytes of padding to reach a multiple of
      // four.
      for (int y = 0; y < 2; ++y) bits8 += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);
    } else {
      for (int y = 0; y < 2; ++y) {
        Emf::Put(bits8, 0xFF0000);
        Emf::Put(bits8, 0x0000FF);
      }
    }
    const uint32_t offBmi = 80, offBits = offBitsOverride ? offBitsOverride : uint32_t(80 + bmi.size());
    std::string r;
    Emf::Put(r, emrStretchDIBits);
    Emf::Put(r, uint32_t(80 + bmi.size() + bits8.size()));
    for (int i = 0; i < 4; ++i) Emf::Put(r, 0);
    // The target position, the source position and the source size come first, then offset and
    // length of the header and of the pixels. After the colour usage and the plain copy operation,
    // the last two values are the target size of 20 x 20.
    for (uint32_t v : {0u, 0u, 0u, 0u, 2u, 2u, offBmi, uint32_t(bmi.size()), offBits,
                       cbBitsOverride ? cbBitsOverride : uint32_t(bits8.size()), 0u, 0x00CC0020u, 20u, 20u}) {
      Emf::Put(r, v);
    }
    r += bmi + bits8;
    Emf e;
    e.Raw(r);
    return e.Bytes(40, 40);
  };
  for (uint16_t bits : {1, 24, 32}) {
    TEmfPlayResult r;
    // Each source pixel becomes a block of 10 x 10, so (3, 3) and (17, 17) lie well inside the red
    // and the blue column, and (30, 30) outside the bitmap.
    auto img = Play(dib(2, 2, bits, 0, 0, 0), 40, 40, &r);
    EXPECT_EQ(r.Skipped, 0u) << bits;
    EXPECT_EQ(img->Rgb(3, 3), kRed) << bits;
    EXPECT_EQ(img->Rgb(17, 17), kBlue) << bits;
    EXPECT_EQ(img->Rgb(30, 30), kWhite) << bits;
  }
  const struct {
    const char* Name;
    std::string Bytes;
  } bad[] = {
      {"huge width", dib(0x7FFFFFFF, 2, 32, 0, 0, 0)},
      {"zero width", dib(0, 2, 32, 0, 0, 0)},
      {"most negative height", dib(2, INT32_MIN, 32, 0, 0, 0)},
      {"bit count 7", dib(2, 2, 7, 0, 0, 0)},
      {"palette too long", dib(2, 2, 1, 100000, 0, 0)},
      {"pixels past the record", dib(2, 2, 32, 0, 0, 4000)},
      {"fewer pixel bytes than rows", dib(2, 2, 32, 0, 4, 0)},
  };
  // A negative height means rows from the top down, but INT32_MIN has no positive counterpart in
  // 32 bits. In the last case 4 bytes are declared where two rows of 8 need 16. Each bad bitmap
  // must leave the 40 x 40 = 1600 pixels white.
  for (const auto& c : bad) {
    TEmfPlayResult r;
    auto img = Play(c.Bytes, 40, 40, &r);
    EXPECT_EQ(r.Skipped, 1u) << c.Name;
    EXPECT_EQ(CountColor(*img, kWhite), 1600) << c.Name;
  }
}

// Pictures drawn through the raster operations icons use, and alpha blends (an embedded object's
// icon), show as in the PDF: a mask (AND) leaves the picture under its white, an image (OR, XOR)
// under its black, and a blend lays its pixels on at their constant alpha.
TEST(EmfPlayer, IconMasksAndAlphaBlendsShowWhatTheyCover) {
  // A 2 x 2 24-bit picture, left column white, right column black, on a blue background (the
  // whole 20 x 20 picture), transferred over it by the record and raster operation given.
  auto play = [](uint32_t AType, uint32_t ARop) {
    std::string bmi;
    for (uint32_t v : {40u, 2u, 2u, 1u | 24u << 16, 0u, 0u, 0u, 0u, 0u, 0u}) Emf::Put(bmi, v);
    std::string bits;
    // One white and one black pixel of three bytes each, then two bytes of padding.
    for (int y = 0; y < 2; ++y) bits += std::string("\xFF\xFF\xFF\x00\x00\x00\x00\x00", 8);
    std::string r;
    std::vector<uint32_t> words;
    uint32_t head = 0;
    // Both records carry the same bitmap but differ in layout: the first gives the source size in
    // the middle and the target size last, the second the target first and the source size last.
    // The bitmap starts at offset 80 or 108, straight after the fixed part.
    if (AType == emrStretchDIBits) {
      head = 80;
      words = {0,
               0,
               0,
               0,
               2,
               2,
               head,
               uint32_t(bmi.size()),
               head + uint32_t(bmi.size()),
               uint32_t(bits.size()),
               0,
               ARop,
               20,
               20};
    } else {
      head = 108;
      // 0x3F800000 is 1.0 as a float; the six values from the first zero after the source position
      // form the identity transform.
      words = {0,
               0,
               20,
               20,
               ARop,
               0,
               0,
               0x3F800000,
               0,
               0,
               0x3F800000,
               0,
               0,
               0,
               0,
               head,
               uint32_t(bmi.size()),
               head + uint32_t(bmi.size()),
               uint32_t(bits.size()),
               2,
               2};
    }
    Emf::Put(r, AType);
    Emf::Put(r, uint32_t(head + bmi.size() + bits.size()));
    for (int i = 0; i < 4; ++i) Emf::Put(r, 0);
    for (uint32_t v : words) Emf::Put(r, v);
    r += bmi + bits;
    Emf e;
    e.Rec(emrCreatePen, {1, 5, 0, 0, 0}).Rec(emrSelectObject, {1});
    Brush(e, 0xFF0000, 2);  // blue
    e.Rec(emrRectangle, {0, 0, 21, 21});
    e.Raw(r);
    return Play(e.Bytes(20, 20), 20, 20);
  };
  const struct {
    const char* Name;
    uint32_t Type, Rop, Left, Right;
  } cases[] = {
      {"copy", emrStretchDIBits, 0x00CC0020, kWhite, kBlack},
      {"mask (and)", emrStretchDIBits, 0x008800C6, kBlue, kBlack},
      {"image (or)", emrStretchDIBits, 0x00EE0086, kWhite, kBlue},
      {"image (xor)", emrStretchDIBits, 0x00660046, kWhite, kBlue},
      {"opaque blend", emrAlphaBlend, 0x00FF0000, kWhite, kBlack},
      {"half blend", emrAlphaBlend, 0x00800000, 0x7F7FFF, 0x00007F},
  };
  // On blue, white AND blue is blue and black OR blue is blue. A true XOR of white and blue would
  // be yellow (0xFFFF00), yet white is expected: the player shows XOR as it shows OR. The blends
  // carry their constant alpha in the third byte, so 0x80 gives about half of each colour.
  for (const auto& c : cases) {
    auto img = play(c.Type, c.Rop);
    // Compares channel by channel and allows a difference of 2, because blending and scaling may
    // round either way.
    const auto near = [](uint32_t a, uint32_t b) {
      for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
      return true;
    };
    // The halves meet at column 10; columns 3 and 16 keep clear of any mixing there.
    EXPECT_PRED2(near, img->Rgb(3, 10), c.Left) << c.Name;
    EXPECT_PRED2(near, img->Rgb(16, 10), c.Right) << c.Name;
  }
}

// Paths: a filled path with a hole keeps the hole; poly-polygons close, poly-polylines stay open.
TEST(EmfPlayer, PathsAndPolyFigures) {
  Emf e;
  e.Rec(emrCreatePen, {1, 5, 0, 0, 0}).Rec(emrSelectObject, {1});
  Brush(e, 0x0000FF, 2);
  // Until the path ends, polygons are collected instead of drawn; the fill record then paints them
  // together.
  e.Rec(emrBeginPath, {});
  e.Rec(emrPolygon, {0, 0, 0, 0, 4, 10, 10, 50, 10, 50, 50, 10, 50});
  // The inner square runs in the same direction as the outer one, so the hole comes from the
  // default even-odd rule: a ray from (30, 30) crosses two edges.
  e.Rec(emrPolygon, {0, 0, 0, 0, 4, 20, 20, 40, 20, 40, 40, 20, 40});
  e.Rec(emrEndPath, {});
  e.Rec(emrFillPath, {0, 0, 0, 0});
  auto img = Play(e.Bytes());
  EXPECT_EQ(img->Rgb(15, 15), kRed);
  EXPECT_EQ(img->Rgb(30, 30), kWhite);  // the hole
  EXPECT_EQ(img->Rgb(60, 60), kWhite);

  Emf p;
  p.Rec(emrCreatePen, {1, 0, 1, 0, 0}).Rec(emrSelectObject, {1});
  // The high bit marks a built-in object, which needs no slot and no create record.
  p.Rec(emrSelectObject, {0x80000005});  // null brush
  // Two open figures of 3 points each: the closing edge from (10,50) back to (10,10) is absent.
  p.Rec(emrPolyPolyline, {0, 0, 0, 0, 2, 6, 3, 3, 10, 10, 50, 10, 10, 50, 60, 60, 90, 60, 60, 90});
  // One triangle whose third edge, from (60, 40) back to (60, 10), is not listed; the pixel (60,
  // 25) shows that the player adds it.
  p.Rec(emrPolyPolygon, {0, 0, 0, 0, 1, 3, 3, 60, 10, 90, 10, 60, 40});
  img = Play(p.Bytes());
  EXPECT_EQ(img->Rgb(30, 10), kBlack);
  EXPECT_EQ(img->Rgb(10, 30), kWhite);  // open
  EXPECT_EQ(img->Rgb(60, 25), kBlack);  // closed
}

TEST(EmfPlayer, ClipRectangleLimitsDrawingAndResets) {
  Emf e;
  e.Rec(emrCreatePen, {1, 5, 0, 0, 0}).Rec(emrSelectObject, {1});
  Brush(e, 0x0000FF, 2);
  e.Rec(emrIntersectClipRect, {0, 0, 20, 20});
  e.Rec(emrRectangle, {0, 0, 50, 50});
  // Mode 5 with no region data removes the clip, so the second rectangle is drawn in full.
  e.Rec(emrExtSelectClipRgn, {0, 5});
  e.Rec(emrRectangle, {60, 60, 70, 70});
  auto img = Play(e.Bytes());
  // The clip cuts the first rectangle down to 20 x 20 = 400 pixels; the second adds 10 x 10 = 100.
  EXPECT_EQ(CountColor(*img, kRed), 400 + 100);
}

// A clip path limits what follows to its figures, within the one in force for the intersecting
// mode; a restored state takes its clip path back, and the clip's reset drops it.
TEST(EmfPlayer, ClipPathsClipAndComeBackWithTheirState) {
  Emf e;
  e.Rec(emrCreatePen, {1, 5, 0, 0, 0}).Rec(emrSelectObject, {1});
  Brush(e, 0x0000FF, 2);  // red
  e.Rec(emrBeginPath, {});
  e.Rec(emrPolygon, {0, 0, 0, 0, 3, 0, 0, 100, 0, 0, 100});  // the triangle x + y < 100
  e.Rec(emrEndPath, {});
  // Mode 5 replaces the clip in force, so the triangle alone counts from here on.
  e.Rec(emrSelectClipPath, {5});
  // The save has to come after the triangle is set and before the strip is added; the restore
  // below then brings back the triangle by itself.
  e.Rec(emrSaveDc, {});
  e.Rec(emrBeginPath, {});
  e.Rec(emrPolygon, {0, 0, 0, 0, 4, 0, 0, 50, 0, 50, 100, 0, 100});  // x < 50
  e.Rec(emrEndPath, {});
  // Mode 1 intersects, so the red rectangle shows only where x is below 50 and x + y below 100:
  // (40, 70) adds up to 110 and stays white.
  e.Rec(emrSelectClipPath, {1});
  e.Rec(emrRectangle, {0, 0, 101, 101});
  e.Rec(emrRestoreDc, {Neg(-1)});
  Brush(e, 0xFF0000, 3);  // blue
  e.Rec(emrRectangle, {55, 0, 101, 101});
  e.Rec(emrExtSelectClipRgn, {0, 5});
  // This square lies wholly outside the triangle, since 85 + 85 is already 170; blue at (90, 90)
  // can appear only after the reset.
  e.Rec(emrRectangle, {85, 85, 101, 101});
  auto img = Play(e.Bytes());
  EXPECT_EQ(img->Rgb(10, 10), kRed) << "inside both paths";
  EXPECT_EQ(img->Rgb(40, 70), kWhite) << "beside the triangle";
  EXPECT_EQ(img->Rgb(60, 10), kBlue) << "the triangle alone, once the state is restored";
  EXPECT_EQ(img->Rgb(80, 60), kWhite) << "blue, beside the triangle";
  EXPECT_EQ(img->Rgb(90, 90), kBlue) << "no clip path after the reset";
}

// Fixtures written by an independent EMF writer (tools/emf_fixtures), one per behaviour.
TEST(EmfPlayer, IndependentFixtures) {
  auto load = [](const char* name) {
    // The path is relative, so the tests must run in the directory that holds data/emf.
    std::ifstream in(std::string("data/emf/") + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const struct {
    const char* Name;
    int32_t X, Y;
    uint32_t Color;
    int Count;  // pixels of the colour, or -1
  } cases[] = {
      {"mapping_anisotropic.emf", 49, 99, kRed, 50 * 100},
      {"mapping_isotropic.emf", 49, 49, kRed, 50 * 50},
      {"restore_two_levels.emf", 15, 15, kRed, 400},
      {"bitmap_24bit.emf", 5, 5, kRed, 800},
      {"bitmap_24bit.emf", 35, 35, kBlue, 800},
      {"polygon16.emf", 20, 20, kBlue, -1},
      {"polygon16.emf", 10, 50, kBlack, -1},
      {"path_with_hole.emf", 15, 15, kRed, 50 * 50 - 20 * 20},
      {"path_with_hole.emf", 30, 30, kWhite, -1},
  };
  for (const auto& c : cases) {
    const std::string bytes = load(c.Name);
    // A file that cannot be opened reads as an empty string, so the test stops here with the name
    // instead of failing later on pixels.
    ASSERT_FALSE(bytes.empty()) << c.Name;
    TEmfPlayResult r;
    auto img = Play(bytes, 100, 100, &r);
    EXPECT_TRUE(r.Ok) << c.Name << " " << r.Error;
    EXPECT_EQ(r.Skipped, 0u) << c.Name;
    EXPECT_EQ(img->Rgb(c.X, c.Y), c.Color) << c.Name;
    // Where a count is given it fixes the exact area, as in the path with a hole: 50 * 50 - 20 *
    // 20 = 2100.
    if (c.Count >= 0) {
      EXPECT_EQ(CountColor(*img, c.Color), c.Count) << c.Name;
    }
  }
  // The 8-bit text draws what its Unicode form draws with the same advances.
  TEmfPlayResult r;
  auto narrow = Play(load("text_8bit_1252.emf"), 100, 100, &r);
  EXPECT_EQ(r.Skipped, 0u);
  Image32 wide(100, 100);
  {
    Dc dc(wide);
    dc.SelectFont({FontFace::Open(ResolveFont({u"DejaVu Sans"})), 30, false, false});
    dc.SetBkMode(dbkTransparent);
    // These advances have to equal the ones stored in the fixture, or the second character would
    // land elsewhere and the pictures would differ.
    const int32_t adv[] = {18, 18};
    dc.ExtTextOut(10, 20, 0, nullptr, u"\u00E9\u2020", adv);
  }
  EXPECT_GT(CountColor(wide, kBlack), 20);
  EXPECT_EQ(Differences(wide, *narrow), 0);
}

#ifdef QUARN_HAVE_UEMF
#include <uemf_endian.h>
#include <uemf_safe.h>
#endif

// Every record our recorder writes passes an independent library's size and safety checks.
TEST(EmfRecorder, RecordsPassAnIndependentChecker) {
#ifndef QUARN_HAVE_UEMF
  GTEST_SKIP() << "libUEMF is not installed";
#else
  Image32 pic(3, 2, kRed);
  TEmfRecorder rec(120, 80);
  rec.SetPen({dpsDash, 2, kBlue});
  rec.SetBrush(0x00FF00);
  rec.SelectFont({u"DejaVu Serif", 14, true, true, true, false});
  rec.SetTextColor(kRed);
  rec.SetBkColor(kBlue);
  rec.SetBkMode(dbkTransparent);
  rec.SetTextAlign(dtaBaseline);
  rec.SetRop2(dr2NotXorPen);
  rec.SetClipRect(TDcRect{1, 1, 100, 70});
  rec.MoveTo(1, 1);
  rec.LineTo(50, 50);
  rec.Polyline({{1, 1}, {2, 2}});
  rec.Polygon({{1, 1}, {20, 2}, {3, 30}});
  rec.PolyBezier({{1, 1}, {20, 2}, {3, 30}, {40, 40}});
  rec.Rectangle(1, 2, 3, 4);
  rec.RoundRect(1, 2, 30, 40, 5, 5);
  rec.Ellipse(1, 2, 30, 40);
  rec.Arc(1, 2, 30, 40, 0, 0, 30, 30);
  rec.ArcTo(1, 2, 30, 40, 0, 0, 30, 30);
  rec.FillRect({5, 5, 10, 10}, kRed);
  const int32_t adv[] = {7, 7, 7};
  // Three UTF-16 units take 6 bytes and need padding to a multiple of four, while the four units
  // of the next call take 8 and need none; that call also leaves out the advances.
  rec.ExtTextOut(5, 50, dtoOpaque, nullptr, u"odd", adv);
  rec.ExtTextOut(5, 60, 0, nullptr, u"even");
  rec.StretchBlt({10, 10, 40, 30}, pic, {0, 0, 3, 2}, false);
  rec.CommentBookmark("Here");
  rec.CommentLink("Here", {1, 2, 3, 4}, false);
  rec.SetClipRect(std::nullopt);
  std::string bytes = rec.Finish();
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  int records = 0;
  while (p < end) {
    uint32_t size = 0, type = 0;
    // 1: the record is in file order (little-endian), as on this machine.
    ASSERT_TRUE(U_emf_record_sizeok(p, end, &size, &type, 1)) << "record " << records;
    ASSERT_TRUE(U_emf_record_safe(p)) << "record " << records << " of type " << type;
    ++records;
    p += size;
    if (type == emrEof) break;
  }
  // Stopping exactly at the end shows that the recorder writes nothing after its end record.
  EXPECT_EQ(p, end);
  EXPECT_GT(records, 30);
#endif
}

// Damaged copies of sound metafiles play without reading out of range (the sanitizers watch) and
// without hanging.
TEST(EmfPlayer, DamagedMetafilesAreSafe) {
  std::vector<std::string> seeds;
  for (const char* name :
       {"bitmap_24bit.emf", "text_8bit_1252.emf", "polygon16.emf", "restore_two_levels.emf"}) {
    std::ifstream in(std::string("data/emf/") + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    seeds.push_back(s.str());
  }
  // A fixed start value makes the same damage appear in each run, so a failure can be repeated.
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  Image32 img(32, 32);
  Dc dc(img);
  for (const std::string& seed : seeds) {
    ASSERT_FALSE(seed.empty());
    for (int round = 0; round < 400; ++round) {
      std::string bytes = seed;
      const int flips = 1 + int(next() % 4);
      for (int i = 0; i < flips; ++i) {
        // Picks an offset from 108 to the last byte. A seed has to be longer than 108 bytes, or
        // the remainder would be taken by zero or by a wrapped number.
        const size_t at = 108 + next() % (bytes.size() - 108);  // past the header, mostly
        const uint32_t kind = next() % 3;
        if (kind == 0) bytes[at] = char(next());
        if (kind == 1) bytes[at] = char(0xFF);
        // Rounding down to a multiple of four hits the low byte of a 32-bit field such as a size
        // or a count; as 108 is itself such a multiple, this never reaches back before it.
        if (kind == 2) bytes[at & ~size_t(3)] = char(0x80);
      }
      // About one copy in eight is cut off at a random length, which can fall inside the header or
      // leave nothing at all.
      if (next() % 8 == 0) bytes.resize(next() % bytes.size());
      // The result is ignored, since damage may or may not be noticed. One context serves all 1600
      // rounds, so each plays on whatever state the last one left.
      PlayEnhMetafile(dc, bytes, {0, 0, 32, 32});
    }
  }
}

// The whole-record check agrees with the player: sound records pass, the broken ones fail.
TEST(EmfReader, WholeRecordChecks) {
  // Builds a bare record with no header or end around it, because the check looks at one record at
  // a time.
  auto record = [](std::vector<uint32_t> words) {
    std::string s;
    for (uint32_t w : words) Emf::Put(s, w);
    return s;
  };
  const struct {
    const char* Name;
    std::string Bytes;
    bool Sound;
  } cases[] = {
      {"rectangle", record({emrRectangle, 24, 0, 0, 1, 1}), true},
      {"rectangle too short", record({emrRectangle, 16, 0, 0}), false},
      {"polyline", record({emrPolyline, 44, 0, 0, 0, 0, 2, 1, 1, 2, 2}), true},
      {"polyline count past the record", record({emrPolyline, 36, 0, 0, 0, 0, 2, 1, 1}), false},
      {"poly-polygon counts that do not sum",
       record({emrPolyPolygon, 56, 0, 0, 0, 0, 2, 3, 1, 1, 0, 0, 5, 5}), false},
      {"comment longer than its record", record({emrGdiComment, 16, 9, 0}), false},
      {"text string past the record",
       record({emrExtTextOutW, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 76, 0, 0, 0, 0, 0, 0, 0}), false},
      {"unknown kind", record({9999, 8}), true},
  };
  // A polyline has 28 fixed bytes and 8 per point, so two points need 44 and a record of 36 fails.
  // The text needs 76 + 2 * 3 = 82 bytes but has 80. An unknown kind passes here, although the
  // player counts it as skipped.
  for (const auto& c : cases) {
    uint32_t type = 0;
    std::memcpy(&type, c.Bytes.data(), 4);
    EXPECT_EQ(EmfRecordSound(TEmfRecord(type, c.Bytes)), c.Sound) << c.Name;
  }
  TEmfRecorder rec(50, 50);
  Image32 pic(2, 2);
  rec.StretchBlt({0, 0, 10, 10}, pic, {0, 0, 2, 2}, true);
  const int32_t adv[] = {5, 5};
  rec.ExtTextOut(1, 1, 0, nullptr, u"ab", adv);
  rec.Polygon({{1, 1}, {2, 2}, {3, 1}});
  rec.CommentBookmark("x");
  const std::string bytes = rec.Finish();
  TEmfReader reader(bytes);
  TEmfRecord r;
  // The recorder's own output must pass as well: a bitmap, text with advances, a polygon and a
  // comment.
  while (reader.Next(r)) {
    EXPECT_TRUE(EmfRecordSound(r)) << r.Type();
  }
}
