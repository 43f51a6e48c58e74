#include "base/wmf_to_emf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/code_page.h"
#include "base/emf_records.h"
#include "base/file_signatures.h"

namespace quarn {

namespace {

// WMF record functions.
enum : uint16_t {
  wmfEof = 0x0000,
  wmfSaveDc = 0x001E,
  wmfCreatePalette = 0x00F7,
  wmfSetBkMode = 0x0102,
  wmfSetMapMode = 0x0103,
  wmfSetRop2 = 0x0104,
  wmfSetPolyFillMode = 0x0106,
  wmfSetStretchBltMode = 0x0107,
  wmfRestoreDc = 0x0127,
  wmfSelectClipRegion = 0x012C,
  wmfSelectObject = 0x012D,
  wmfSetTextAlign = 0x012E,
  wmfDibCreatePatternBrush = 0x0142,
  wmfDeleteObject = 0x01F0,
  wmfCreatePatternBrush = 0x01F9,
  wmfSetBkColor = 0x0201,
  wmfSetTextColor = 0x0209,
  wmfSetWindowOrg = 0x020B,
  wmfSetWindowExt = 0x020C,
  wmfOffsetWindowOrg = 0x020F,
  wmfLineTo = 0x0213,
  wmfMoveTo = 0x0214,
  wmfCreatePenIndirect = 0x02FA,
  wmfCreateFontIndirect = 0x02FB,
  wmfCreateBrushIndirect = 0x02FC,
  wmfPolygon = 0x0324,
  wmfPolyline = 0x0325,
  wmfScaleWindowExt = 0x0410,
  wmfIntersectClipRect = 0x0416,
  wmfEllipse = 0x0418,
  wmfRectangle = 0x041B,
  wmfSetPixel = 0x041F,
  wmfTextOut = 0x0521,
  wmfPolyPolygon = 0x0538,
  wmfRoundRect = 0x061C,
  wmfPatBlt = 0x061D,
  wmfEscape = 0x0626,
  wmfCreateRegion = 0x06FF,
  wmfArc = 0x0817,
  wmfPie = 0x081A,
  wmfChord = 0x0830,
  wmfDibBitBlt = 0x0940,
  wmfExtTextOut = 0x0A32,
  wmfDibStretchBlt = 0x0B41,
  wmfStretchDib = 0x0F43,
};

constexpr uint32_t kNullPen = 0x80000008u;  // the stock null pen
constexpr size_t kMaxObjects = 65535;       // the object table a 16-bit index can name
constexpr size_t kMaxSavedWindows = 1024;

// One record's parameters: 16-bit words read with their bounds checked.
struct Params {
  const uint8_t* P;
  size_t N;  // bytes
  size_t Words() const { return N / 2; }
  int16_t S(size_t i) const { return 2 * i + 2 <= N ? GetLEI16(P + 2 * i) : 0; }
  uint16_t U(size_t i) const { return 2 * i + 2 <= N ? GetLE16(P + 2 * i) : 0; }
  uint32_t U32(size_t i) const { return uint32_t(U(i)) | uint32_t(U(i + 1)) << 16; }
};

class Writer {
 public:
  void Rec(uint32_t type, const std::string& payload) {
    std::string r;
    AppendLE32(r, type);
    const size_t padded = (payload.size() + 3) / 4 * 4;
    AppendLE32(r, uint32_t(8 + padded));
    r += payload;
    r.append(padded - payload.size(), '\0');
    FRecords += r;
    ++FCount;
  }
  std::string Finish(int32_t w, int32_t h, int32_t unitsPerInch, uint32_t handles) {
    std::string eof;
    AppendLE32(eof, 0);  // no palette entries
    AppendLE32(eof, 16);
    AppendLE32(eof, 20);
    Rec(emrEof, eof);
    std::string out;
    AppendLE32(out, emrHeader);
    AppendLE32(out, 88);
    for (int32_t v : {0, 0, w - 1, h - 1}) AppendLE32(out, uint32_t(v));  // bounds, device units
    // The frame in 0.01 mm at the picture's units per inch.
    const auto frame = [&](int32_t v) { return int32_t(std::llround(double(v) * 2540.0 / unitsPerInch)); };
    for (int32_t v : {0, 0, frame(w), frame(h)}) AppendLE32(out, uint32_t(v));
    AppendLE32(out, 0x464D4520u);  // " EMF"
    AppendLE32(out, 0x10000u);
    AppendLE32(out, uint32_t(88 + FRecords.size()));
    AppendLE32(out, FCount + 1);
    AppendLE16(out, uint16_t(std::min<uint32_t>(handles, 0xFFFF)));
    AppendLE16(out, 0);
    AppendLE32(out, 0);  // no description
    AppendLE32(out, 0);
    AppendLE32(out, 0);  // no palette
    // The reference device: unitsPerInch pixels per 25.4 mm, so a device pixel is a logical unit.
    AppendLE32(out, uint32_t(unitsPerInch * 10));
    AppendLE32(out, uint32_t(unitsPerInch * 10));
    AppendLE32(out, 254);
    AppendLE32(out, 254);
    return out + FRecords;
  }

 private:
  std::string FRecords;
  uint32_t FCount = 0;
};

void Put(std::string& s, int32_t v) { AppendLE32(s, uint32_t(v)); }

std::string Ints(std::initializer_list<int32_t> values) {
  std::string s;
  for (int32_t v : values) Put(s, v);
  return s;
}

// A colour reference as both formats store it (0x00BBGGRR).
uint32_t ColorRef(const Params& p, size_t at) { return p.U32(at) & 0x00FFFFFFu; }

// The bounds of 16-bit points, for the records that carry them.
std::string Bounds16(const std::vector<int16_t>& xy) {
  int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    l = std::min<int32_t>(l, xy[i]), r = std::max<int32_t>(r, xy[i]);
    t = std::min<int32_t>(t, xy[i + 1]), b = std::max<int32_t>(b, xy[i + 1]);
  }
  if (xy.empty()) l = t = r = b = 0;
  return Ints({l, t, r, b});
}

// The size of a device-independent bitmap's header and colour table at p (n bytes available);
// 0 when it is not one.
size_t DibHeaderSize(const uint8_t* p, size_t n) {
  if (n < 40) return 0;
  const uint32_t size = GetLE32(p);
  if (size < 40 || size > n) return 0;
  const uint16_t bits = GetLE16(p + 14);
  const uint32_t compression = GetLE32(p + 16);
  uint32_t colors = GetLE32(p + 32);
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  if (colors > 256) colors = 256;
  size_t total = size + size_t(colors) * 4;
  if (compression == 3 && size == 40) total += 12;  // the three masks
  return total <= n ? total : 0;
}

class Converter {
 public:
  explicit Converter(Writer& w) : FOut(w) {}

  void SetWindow(int32_t orgX, int32_t orgY, int32_t extX, int32_t extY) {
    FOrgX = orgX, FOrgY = orgY, FExtX = extX, FExtY = extY;
    FOut.Rec(emrSetWindowOrgEx, Ints({orgX, orgY}));
    FOut.Rec(emrSetWindowExtEx, Ints({extX, extY}));
  }

  void Record(uint16_t function, const Params& p);
  // Record groups: true when the record was one of theirs.
  bool WindowRecord(uint16_t function, const Params& p);
  bool ObjectRecord(uint16_t function, const Params& p);
  void CreateFont(const Params& p);
  uint32_t Handles() const { return uint32_t(FSlots.size()) + 1; }

 private:
  enum TSlot : uint8_t { slFree, slEmpty, slObject };
  // The lowest free slot of the object table, as the format fills it; -1 when full.
  int32_t TakeSlot(TSlot kind) {
    for (size_t i = 0; i < FSlots.size(); ++i)
      if (FSlots[i] == slFree) {
        FSlots[i] = kind;
        return int32_t(i);
      }
    if (FSlots.size() >= kMaxObjects) return -1;
    FSlots.push_back(kind);
    return int32_t(FSlots.size() - 1);
  }
  void Points(uint32_t type, const Params& p);
  void PolyPolygon(const Params& p);
  void Text(const Params& p, bool extended);
  void Dib(const Params& p, uint16_t function);
  void Figure(uint32_t type, const Params& p, size_t corners);

  Writer& FOut;
  std::vector<TSlot> FSlots;
  std::vector<uint8_t> FFontCharset;  // by slot
  uint8_t FCharset = 0;               // of the selected font
  int32_t FOrgX = 0, FOrgY = 0, FExtX = 1, FExtY = 1;
  std::vector<std::array<int32_t, 4>> FSavedWindows;
};

int CodePageOfCharset(uint8_t charset) {
  static const std::pair<uint8_t, int> kPages[] = {{128, 932},  {129, 949},  {134, 936},  {136, 950},
                                                   {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256},
                                                   {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};
  for (auto [cs, cp] : kPages)
    if (cs == charset) return IsCodePageSupported(cp) ? cp : 1252;
  return 1252;
}

void Converter::Points(uint32_t type, const Params& p) {
  const size_t count = p.U(0);
  if (count == 0 || 1 + 2 * count > p.Words()) return;
  std::vector<int16_t> xy(2 * count);
  for (size_t i = 0; i < 2 * count; ++i) xy[i] = p.S(1 + i);
  std::string s = Bounds16(xy);
  Put(s, int32_t(count));
  for (int16_t v : xy) AppendLE16(s, uint16_t(v));
  FOut.Rec(type, s);
}

void Converter::PolyPolygon(const Params& p) {
  const size_t polys = p.U(0);
  if (polys == 0 || 1 + polys > p.Words()) return;
  size_t total = 0;
  for (size_t i = 0; i < polys; ++i) total += p.U(1 + i);
  if (total == 0 || 1 + polys + 2 * total > p.Words()) return;
  std::vector<int16_t> xy(2 * total);
  for (size_t i = 0; i < 2 * total; ++i) xy[i] = p.S(1 + polys + i);
  std::string s = Bounds16(xy);
  Put(s, int32_t(polys));
  Put(s, int32_t(total));
  for (size_t i = 0; i < polys; ++i) Put(s, p.U(1 + i));
  for (int16_t v : xy) AppendLE16(s, uint16_t(v));
  FOut.Rec(emrPolyPolygon16, s);
}

// Rectangle-like figures: the parameters list the corners' coordinates in reverse (bottom, right,
// top, left), preceded for some kinds by more values, also reversed.
void Converter::Figure(uint32_t type, const Params& p, size_t words) {
  if (p.Words() < words) return;
  std::string s;
  for (size_t i = words; i-- > 0;) Put(s, p.S(i));
  FOut.Rec(type, s);
}

void Converter::Text(const Params& p, bool extended) {
  int32_t x = 0, y = 0;
  uint16_t options = 0;
  std::string_view bytes;
  int32_t rect[4] = {0, 0, -1, -1};
  std::vector<int32_t> dx;
  if (extended) {
    if (p.Words() < 4) return;
    y = p.S(0), x = p.S(1);
    const size_t len = size_t(std::max<int16_t>(p.S(2), 0));
    options = p.U(3);
    size_t at = 8;
    if (options & 0x0006) {  // opaque or clipped: the rectangle follows
      if (p.N < at + 8) return;
      for (int i = 0; i < 4; ++i) rect[i] = p.S(4 + size_t(i));
      at += 8;
    }
    if (p.N < at + len) return;
    bytes = std::string_view(reinterpret_cast<const char*>(p.P + at), len);
    at += (len + 1) / 2 * 2;
    if (p.N >= at + 2 * len) {
      dx.resize(len);
      for (size_t i = 0; i < len; ++i) dx[i] = GetLEI16(p.P + at + 2 * i);
    }
  } else {
    if (p.Words() < 1) return;
    const size_t len = size_t(std::max<int16_t>(p.S(0), 0));
    const size_t padded = (len + 1) / 2 * 2;
    if (p.N < 2 + padded + 4) return;
    bytes = std::string_view(reinterpret_cast<const char*>(p.P + 2), len);
    y = GetLEI16(p.P + 2 + padded), x = GetLEI16(p.P + 2 + padded + 2);
  }
  if (bytes.empty()) return;
  const UString text = CodePageToUtf16(bytes, CodePageOfCharset(FCharset));
  // Advances are per byte; a text of double-byte characters keeps the font's own.
  if (text.size() != bytes.size()) dx.clear();
  std::string s = Ints({0, 0, -1, -1});  // bounds, not used
  Put(s, 1);                             // compatible graphics mode
  AppendLE32(s, 0);                      // scales
  AppendLE32(s, 0);
  Put(s, x), Put(s, y);
  Put(s, int32_t(text.size()));
  const uint32_t offString = 76;
  const uint32_t offDx = dx.empty() ? 0 : offString + uint32_t((text.size() * 2 + 3) / 4 * 4);
  AppendLE32(s, offString);
  AppendLE32(s, options);
  for (int32_t v : rect) Put(s, v);
  AppendLE32(s, offDx);
  for (char16_t c : text) AppendLE16(s, uint16_t(c));
  if (!dx.empty()) {
    s.append((4 - s.size() % 4) % 4, '\0');
    for (int32_t v : dx) Put(s, v);
  }
  FOut.Rec(emrExtTextOutW, s);
}

// A bitmap transfer with its device-independent bitmap, as a stretch of that bitmap.
void Converter::Dib(const Params& p, uint16_t function) {
  // Fixed words before the bitmap: raster operation (two words), then the function's fields in
  // reverse order.
  size_t fixed = 0;
  int32_t xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc;
  if (function == wmfStretchDib) {
    fixed = 11;  // rop, usage, srcH, srcW, ySrc, xSrc, dstH, dstW, yDst, xDst
    if (p.Words() < fixed) return;
    hSrc = p.S(3), wSrc = p.S(4), ySrc = p.S(5), xSrc = p.S(6);
    hDest = p.S(7), wDest = p.S(8), yDest = p.S(9), xDest = p.S(10);
  } else if (function == wmfDibStretchBlt) {
    fixed = 10;  // rop, srcH, srcW, ySrc, xSrc, dstH, dstW, yDst, xDst
    if (p.Words() < fixed) return;
    hSrc = p.S(2), wSrc = p.S(3), ySrc = p.S(4), xSrc = p.S(5);
    hDest = p.S(6), wDest = p.S(7), yDest = p.S(8), xDest = p.S(9);
  } else {
    fixed = 8;  // rop, ySrc, xSrc, height, width, yDst, xDst
    if (p.Words() < fixed) return;
    ySrc = p.S(2), xSrc = p.S(3), hDest = hSrc = p.S(4), wDest = wSrc = p.S(5);
    yDest = p.S(6), xDest = p.S(7);
  }
  const uint32_t rop = p.U32(0);
  const uint8_t* dib = p.P + 2 * fixed;
  const size_t n = p.N - 2 * fixed;
  const size_t head = DibHeaderSize(dib, n);
  if (head == 0) {
    // No bitmap: a pattern fill of the destination with the brush.
    FOut.Rec(emrSaveDc, std::string());
    FOut.Rec(emrSelectObject, Ints({int32_t(kNullPen)}));
    FOut.Rec(emrRectangle, Ints({xDest, yDest, xDest + wDest + 1, yDest + hDest + 1}));
    FOut.Rec(emrRestoreDc, Ints({-1}));
    return;
  }
  std::string s = Ints({0, 0, -1, -1});
  for (int32_t v : {xDest, yDest, xSrc, ySrc, wSrc, hSrc}) Put(s, v);
  const uint32_t offBmi = 80, cbBmi = uint32_t(head), offBits = uint32_t(80 + head),
                 cbBits = uint32_t(n - head);
  for (uint32_t v : {offBmi, cbBmi, offBits, cbBits}) AppendLE32(s, v);
  AppendLE32(s, 0);  // RGB colours
  AppendLE32(s, rop);
  Put(s, wDest), Put(s, hDest);
  s.append(reinterpret_cast<const char*>(dib), n);
  FOut.Rec(emrStretchDIBits, s);
}

void Converter::Record(uint16_t function, const Params& p) {
  if (WindowRecord(function, p) || ObjectRecord(function, p)) return;
  switch (function) {
    case wmfSetBkMode:
      FOut.Rec(emrSetBkMode, Ints({p.U(0)}));
      break;
    case wmfSetRop2:
      FOut.Rec(emrSetRop2, Ints({p.U(0)}));
      break;
    case wmfSetPolyFillMode:
      FOut.Rec(emrSetPolyFillMode, Ints({p.U(0)}));
      break;
    case wmfSetStretchBltMode:
      FOut.Rec(emrSetStretchBltMode, Ints({p.U(0)}));
      break;
    case wmfSetTextAlign:
      FOut.Rec(emrSetTextAlign, Ints({p.U(0)}));
      break;
    case wmfSetBkColor:
      if (p.Words() >= 2) FOut.Rec(emrSetBkColor, Ints({int32_t(ColorRef(p, 0))}));
      break;
    case wmfSetTextColor:
      if (p.Words() >= 2) FOut.Rec(emrSetTextColor, Ints({int32_t(ColorRef(p, 0))}));
      break;
    case wmfMoveTo:
      if (p.Words() >= 2) FOut.Rec(emrMoveToEx, Ints({p.S(1), p.S(0)}));
      break;
    case wmfLineTo:
      if (p.Words() >= 2) FOut.Rec(emrLineTo, Ints({p.S(1), p.S(0)}));
      break;
    case wmfRectangle:
      Figure(emrRectangle, p, 4);
      break;
    case wmfEllipse:
      Figure(emrEllipse, p, 4);
      break;
    case wmfRoundRect:
      // height, width, bottom, right, top, left: the EMF order is the box, then the corner size.
      if (p.Words() >= 6) FOut.Rec(emrRoundRect, Ints({p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0)}));
      break;
    case wmfArc:
      Figure(emrArc, p, 8);
      break;
    case wmfPie:
      Figure(emrPie, p, 8);
      break;
    case wmfChord:
      Figure(emrChord, p, 8);
      break;
    case wmfSetPixel:
      if (p.Words() >= 4) FOut.Rec(emrSetPixelV, Ints({p.S(3), p.S(2), int32_t(ColorRef(p, 0))}));
      break;
    case wmfPolygon:
      Points(emrPolygon16, p);
      break;
    case wmfPolyline:
      Points(emrPolyline16, p);
      break;
    case wmfPolyPolygon:
      PolyPolygon(p);
      break;
    case wmfTextOut:
      Text(p, false);
      break;
    case wmfExtTextOut:
      Text(p, true);
      break;
    case wmfIntersectClipRect:
      if (p.Words() >= 4) FOut.Rec(emrIntersectClipRect, Ints({p.S(3), p.S(2), p.S(1), p.S(0)}));
      break;
    case wmfSelectClipRegion:
      // Selecting no region (or any region: regions are not kept) clears the clip.
      FOut.Rec(emrExtSelectClipRgn, Ints({0, 5}));
      break;
    case wmfPatBlt:
      // rop, height, width, y, x: the brush fills the rectangle.
      if (p.Words() >= 6) {
        const int32_t h = p.S(2), w = p.S(3), y = p.S(4), x = p.S(5);
        FOut.Rec(emrSaveDc, std::string());
        FOut.Rec(emrSelectObject, Ints({int32_t(kNullPen)}));
        FOut.Rec(emrRectangle, Ints({x, y, x + w + 1, y + h + 1}));
        FOut.Rec(emrRestoreDc, Ints({-1}));
      }
      break;
    case wmfDibBitBlt:
    case wmfDibStretchBlt:
    case wmfStretchDib:
      Dib(p, function);
      break;
    default:
      break;
  }
}

// Saved states and the window: the translation keeps the window itself, as the picture's box maps it.
bool Converter::WindowRecord(uint16_t function, const Params& p) {
  switch (function) {
    case wmfSaveDc:
      FOut.Rec(emrSaveDc, std::string());
      if (FSavedWindows.size() < kMaxSavedWindows) FSavedWindows.push_back({FOrgX, FOrgY, FExtX, FExtY});
      return true;
    case wmfRestoreDc: {
      int32_t n = p.S(0);
      if (n >= 0) return true;  // only relative restores are meaningful here
      FOut.Rec(emrRestoreDc, Ints({n}));
      while (n++ < 0 && !FSavedWindows.empty()) {
        const auto w = FSavedWindows.back();
        FSavedWindows.pop_back();
        FOrgX = w[0], FOrgY = w[1], FExtX = w[2], FExtY = w[3];
      }
      return true;
    }
    case wmfSetMapMode:
      // The picture's box maps the window: modes other than the scalable ones would map logical
      // units to device pixels of a screen the picture does not know.
      if (p.U(0) == 7) FOut.Rec(emrSetMapMode, Ints({7}));
      return true;
    case wmfSetWindowOrg:
      if (p.Words() >= 2) SetWindow(p.S(1), p.S(0), FExtX, FExtY);
      return true;
    case wmfSetWindowExt:
      if (p.Words() >= 2 && p.S(0) != 0 && p.S(1) != 0) SetWindow(FOrgX, FOrgY, p.S(1), p.S(0));
      return true;
    case wmfOffsetWindowOrg:
      if (p.Words() >= 2) SetWindow(FOrgX + p.S(1), FOrgY + p.S(0), FExtX, FExtY);
      return true;
    case wmfScaleWindowExt:
      // yDenom, yNum, xDenom, xNum.
      if (p.Words() >= 4 && p.S(0) != 0 && p.S(2) != 0) {
        const int64_t x = int64_t(FExtX) * p.S(3) / p.S(2), y = int64_t(FExtY) * p.S(1) / p.S(0);
        if (x != 0 && y != 0 && std::llabs(x) < INT32_MAX && std::llabs(y) < INT32_MAX)
          SetWindow(FOrgX, FOrgY, int32_t(x), int32_t(y));
      }
      return true;
    default:
      return false;
  }
}

// The object table: pens, brushes and fonts are created in their slot; palettes, regions and
// pattern brushes only hold theirs.
bool Converter::ObjectRecord(uint16_t function, const Params& p) {
  switch (function) {
    case wmfCreatePenIndirect: {
      const int32_t slot = TakeSlot(slObject);
      if (slot < 0) return true;
      // style, width (a point: x is the width), colour.
      FOut.Rec(emrCreatePen, Ints({slot + 1, p.U(0), p.S(1), 0, int32_t(ColorRef(p, 3))}));
      return true;
    }
    case wmfCreateBrushIndirect: {
      const int32_t slot = TakeSlot(slObject);
      if (slot < 0) return true;
      // style, colour, hatch; hatched brushes fill with their colour.
      const uint16_t style = p.U(0);
      FOut.Rec(emrCreateBrushIndirect,
               Ints({slot + 1, style == 2 ? 0 : style, int32_t(ColorRef(p, 1)), p.U(3)}));
      return true;
    }
    case wmfCreateFontIndirect:
      CreateFont(p);
      return true;
    case wmfCreatePalette:
    case wmfCreatePatternBrush:
    case wmfDibCreatePatternBrush:
    case wmfCreateRegion:
      // They hold a slot of the table; what they would draw is not kept.
      TakeSlot(slEmpty);
      return true;
    case wmfSelectObject: {
      const size_t slot = p.U(0);
      if (slot >= FSlots.size() || FSlots[slot] != slObject) return true;
      FOut.Rec(emrSelectObject, Ints({int32_t(slot + 1)}));
      if (slot < FFontCharset.size()) FCharset = FFontCharset[slot];
      return true;
    }
    case wmfDeleteObject: {
      const size_t slot = p.U(0);
      if (slot >= FSlots.size() || FSlots[slot] == slFree) return true;
      if (FSlots[slot] == slObject) FOut.Rec(emrDeleteObject, Ints({int32_t(slot + 1)}));
      FSlots[slot] = slFree;
      if (slot < FFontCharset.size()) FFontCharset[slot] = 0;
      return true;
    }
    default:
      return false;
  }
}

void Converter::CreateFont(const Params& p) {
  const int32_t slot = TakeSlot(slObject);
  if (slot < 0) return;
  std::string s = Ints({slot + 1, p.S(0), p.S(1), p.S(2), p.S(3), p.S(4)});
  // italic, underline, strike-out, charset, then the precisions, quality and pitch.
  uint8_t flags[8] = {};
  for (size_t i = 0; i < 8; ++i) flags[i] = 10 + i < p.N ? p.P[10 + i] : 0;
  s.append(reinterpret_cast<const char*>(flags), 8);
  std::string_view face;
  if (p.N > 18) {
    const char* f = reinterpret_cast<const char*>(p.P + 18);
    const size_t max = std::min<size_t>(p.N - 18, 32);
    face = std::string_view(f, std::find(f, f + max, '\0') - f);
  }
  UString name = CodePageToUtf16(face, 1252);
  name.resize(std::min<size_t>(name.size(), 31));
  for (size_t i = 0; i < 32; ++i) AppendLE16(s, i < name.size() ? uint16_t(name[i]) : 0);
  FOut.Rec(emrExtCreateFontIndirectW, s);
  if (FFontCharset.size() <= size_t(slot)) FFontCharset.resize(size_t(slot) + 1);
  FFontCharset[size_t(slot)] = flags[3];
}

// A metafile written from an enhanced metafile may carry that picture whole in comment escapes
// ("WMFC" chunks), its records being a lossy copy of it: a clip region, for one, comes down to runs
// of excluded rectangles, which the translation does not follow. The picture carried is taken when
// its chunks are whole and in order and the metafile's checksum (all its words sum to zero) shows
// that the records were not rewritten since: a program that edits the records and keeps the
// comments would otherwise have its edits hidden. w and n: the metafile from its standard header.
constexpr uint16_t kEscapeComment = 0x000F;
constexpr uint32_t kCommentEmf = 0x43464D57u;  // "WMFC"
constexpr size_t kEmfChunkHeader = 34;

struct WmfRecord {
  uint16_t Function;
  Params P;
};

bool EmbeddedEmf(const uint8_t* w, size_t n, const std::vector<WmfRecord>& records, std::string& emf) {
  const uint64_t words = GetLE32(w + 6);
  if (words < 9 || words * 2 > n) return false;
  uint16_t sum = 0;
  for (uint64_t i = 0; i < words; ++i) sum = uint16_t(sum + GetLE16(w + 2 * i));
  if (sum != 0) return false;
  std::string out;
  uint32_t count = 0, total = 0, chunks = 0;
  for (const auto& [function, p] : records) {
    if (function != wmfEscape || p.N < 4 + kEmfChunkHeader || p.U(0) != kEscapeComment) continue;
    const size_t bytes = p.U(1);
    const uint8_t* c = p.P + 4;
    if (bytes < kEmfChunkHeader || bytes > p.N - 4 || GetLE32(c) != kCommentEmf || GetLE32(c + 4) != 1)
      continue;
    const uint32_t recordCount = GetLE32(c + 18), current = GetLE32(c + 22), remaining = GetLE32(c + 26),
                   size = GetLE32(c + 30);
    if (chunks == 0) count = recordCount, total = size;
    // Every chunk names the same whole; each says how much of it is still to come after it.
    if (recordCount != count || size != total || current > bytes - kEmfChunkHeader ||
        current > total - out.size() || remaining != total - out.size() - current)
      return false;
    out.append(reinterpret_cast<const char*>(c + kEmfChunkHeader), current);
    ++chunks;
  }
  if (chunks == 0 || chunks != count || out.size() != total || out.size() < 88) return false;
  const auto* e = reinterpret_cast<const uint8_t*>(out.data());
  if (GetLE32(e) != emrHeader || GetLE32(e + 40) != 0x464D4520u) return false;
  emf = std::move(out);
  return true;
}

}  // namespace

bool WmfToEmf(std::string_view wmf, std::string& emf, std::string& error, bool* sized) {
  const auto* d = reinterpret_cast<const uint8_t*>(wmf.data());
  size_t size = wmf.size(), start = 0;
  bool placeable = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0, unitsPerInch = 96;
  if (HasMagic(d, size, QUARN_MAGIC_PLACEABLE_WMF)) {
    if (size < 22) {
      error = "The placeable metafile header is truncated";
      return false;
    }
    placeable = true;
    left = GetLEI16(d + 6), top = GetLEI16(d + 8), right = GetLEI16(d + 10), bottom = GetLEI16(d + 12);
    unitsPerInch = GetLE16(d + 14);
    start = 22;
  }
  if (size - start < 18) {
    error = "The metafile header is truncated";
    return false;
  }
  const uint8_t* w = d + start;
  const size_t n = size - start;
  const uint16_t headerWords = GetLE16(w + 2);
  if ((GetLE16(w) != 1 && GetLE16(w) != 2) || headerWords != 9) {
    error = "Not a metafile";
    return false;
  }
  // The records, each with its parameters; a record past the end ends the list.
  std::vector<WmfRecord> records;
  for (size_t pos = 18; n - pos >= 6;) {
    const uint64_t bytes = uint64_t(GetLE32(w + pos)) * 2;
    const uint16_t function = GetLE16(w + pos + 4);
    if (bytes < 6 || bytes > n - pos || function == wmfEof) break;
    records.push_back({function, Params{w + pos + 6, size_t(bytes - 6)}});
    pos += size_t(bytes);
  }
  // Without a placeable header the picture's box is the first window the records set.
  bool hasSize = placeable && right != left && bottom != top;
  if (!hasSize) {
    bool org = false, ext = false;
    for (const WmfRecord& r : records) {
      if (r.Function == wmfSetWindowOrg && !org && r.P.Words() >= 2) {
        left = r.P.S(1), top = r.P.S(0), org = true;
      } else if (r.Function == wmfSetWindowExt && !ext && r.P.Words() >= 2) {
        right = r.P.S(1), bottom = r.P.S(0), ext = true;
      }
    }
    right += left, bottom += top;
    hasSize = ext && right != left && bottom != top;
    if (!ext) right = left + 1000, bottom = top + 1000;
  }
  if (sized) *sized = hasSize;
  if (unitsPerInch <= 0) unitsPerInch = 96;
  const int32_t width = std::max(1, std::abs(right - left)), height = std::max(1, std::abs(bottom - top));

  if (EmbeddedEmf(w, n, records, emf)) {
    // Its size is its frame.
    const auto* e = reinterpret_cast<const uint8_t*>(emf.data());
    if (sized) *sized = GetLEI32(e + 32) > GetLEI32(e + 24) && GetLEI32(e + 36) > GetLEI32(e + 28);
    return true;
  }

  Writer out;
  Converter c(out);
  out.Rec(emrSetMapMode, Ints({8}));  // anisotropic
  c.SetWindow(std::min(left, right), std::min(top, bottom), width, height);
  out.Rec(emrSetViewportOrgEx, Ints({0, 0}));
  out.Rec(emrSetViewportExtEx, Ints({width, height}));
  for (const WmfRecord& r : records) c.Record(r.Function, r.P);
  emf = out.Finish(width, height, unitsPerInch, c.Handles());
  return true;
}

}  // namespace quarn
