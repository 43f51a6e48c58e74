#include "pdf/pdf_ttf.h"

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

// Big-endian reads that answer 0 past the end; callers check sizes before trusting a value.
uint16_t U16(std::string_view t, size_t off) {
  if (off > t.size() || t.size() - off < 2) return 0;
  return uint16_t((uint8_t(t[off]) << 8) | uint8_t(t[off + 1]));
}
uint32_t U32(std::string_view t, size_t off) {
  if (off > t.size() || t.size() - off < 4) return 0;
  return (uint32_t(U16(t, off)) << 16) | U16(t, off + 2);
}

// A character table never holds more than every Unicode code point; a hostile table that claims
// more (overlapping groups) is cut there.
constexpr size_t kMaxEntries = 0x110000;

// Format 4: segments of 16-bit codes. Returns false when the subtable is malformed.
bool ReadFormat4(std::string_view sub, std::vector<TPdfTTFEntry>& out) {
  if (sub.size() < 14 || U16(sub, 0) != 4) return false;
  size_t length = std::min<size_t>(U16(sub, 2), sub.size());
  // Some fonts write a length that wraps for subtables above 64 KB; the table's end bounds them.
  if (length < sub.size() && sub.size() > 0xFFFF) length = sub.size();
  sub = sub.substr(0, length);
  size_t segX2 = U16(sub, 6);
  if (segX2 == 0 || (segX2 & 1)) return false;
  size_t endOff = 14, startOff = endOff + segX2 + 2, deltaOff = startOff + segX2, rangeOff = deltaOff + segX2;
  size_t glyphArray = rangeOff + segX2;
  if (glyphArray > sub.size()) return false;
  size_t segCount = segX2 / 2;
  for (size_t i = 0; i < segCount; ++i) {
    uint32_t end = U16(sub, endOff + 2 * i), start = U16(sub, startOff + 2 * i);
    uint16_t delta = U16(sub, deltaOff + 2 * i), range = U16(sub, rangeOff + 2 * i);
    if (end < start) continue;
    for (uint32_t c = start; c <= end; ++c) {
      uint32_t g;
      if (range == 0) {
        g = (c + delta) & 0xFFFF;
      } else {
        // The offset counts from the range-offset word itself.
        size_t at = rangeOff + 2 * i + range + 2 * size_t(c - start);
        if (at + 2 > sub.size()) break;
        g = U16(sub, at);
        if (g != 0) g = (g + delta) & 0xFFFF;
      }
      if (c == 0xFFFF && g == 0) continue;
      if (out.size() >= kMaxEntries) return true;
      out.push_back({c, uint16_t(g), 0});
    }
  }
  return true;
}

// Format 12: groups of 32-bit code ranges mapped to consecutive glyphs.
bool ReadFormat12(std::string_view sub, std::vector<TPdfTTFEntry>& out) {
  if (sub.size() < 16 || U16(sub, 0) != 12) return false;
  uint32_t length = U32(sub, 4);
  if (length < 16 || length > sub.size()) return false;
  sub = sub.substr(0, length);
  uint32_t groups = U32(sub, 12);
  if (groups > (sub.size() - 16) / 12) return false;
  for (uint32_t i = 0; i < groups; ++i) {
    size_t at = 16 + size_t(i) * 12;
    uint32_t start = U32(sub, at), end = std::min<uint32_t>(U32(sub, at + 4), 0x10FFFF), g = U32(sub, at + 8);
    for (uint32_t c = start; c <= end && end >= start; ++c, ++g) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      if (g > 0xFFFF) break;
      if (out.size() >= kMaxEntries) return true;
      out.push_back({c, uint16_t(g), 0});
    }
  }
  return true;
}

}  // namespace

const TPdfTTFEntry* TPdfTTFTable::Find(char32_t c) const {
  auto it = std::lower_bound(Entries.begin(), Entries.end(), c,
                             [](const TPdfTTFEntry& e, char32_t v) { return e.Char < v; });
  return it != Entries.end() && it->Char == c ? &*it : nullptr;
}

uint16_t PdfTrueTypeWidth(int32_t advance, int32_t unitsPerEm) {
  if (unitsPerEm < 16 || unitsPerEm > 16384 || advance <= 0) return 0;
  double w = std::nearbyint(double(advance) * 1000.0 / unitsPerEm);
  return uint16_t(std::min(w, 65535.0));
}

TPdfTTFTable ReadTrueTypeCharTable(std::string_view cmap, std::string_view head, std::string_view hhea,
                                   std::string_view hmtx, bool fixedWidth) {
  TPdfTTFTable t;
  if (cmap.size() < 4) return t;
  size_t records = U16(cmap, 2);
  if (records > (cmap.size() - 4) / 8) return t;
  // Preference: a full-Unicode subtable, then a BMP one, then a symbol one.
  uint32_t best[3] = {0, 0, 0};
  for (size_t i = 0; i < records; ++i) {
    size_t at = 4 + 8 * i;
    uint16_t platform = U16(cmap, at), encoding = U16(cmap, at + 2);
    uint32_t off = U32(cmap, at + 4);
    if (off == 0 || off >= cmap.size() || (off & 1)) continue;
    uint16_t format = U16(cmap, off);
    bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (format == 12 && unicode && !best[0]) best[0] = off;
    if (format == 4 && unicode && !best[1]) best[1] = off;
    if (format == 4 && platform == 3 && encoding == 0 && !best[2]) best[2] = off;
  }
  std::vector<TPdfTTFEntry> entries;
  bool ok = false;
  if (best[0]) ok = ReadFormat12(cmap.substr(best[0]), entries);
  if (!ok && best[1]) {
    entries.clear();
    ok = ReadFormat4(cmap.substr(best[1]), entries);
  }
  if (!ok && best[2]) {
    entries.clear();
    ok = ReadFormat4(cmap.substr(best[2]), entries);
    t.Symbol = ok;
  }
  if (!ok) return t;

  // Widths: 'head' units per em, 'hhea' metric count, 'hmtx' advances.
  if (head.size() < 54 || hhea.size() < 36) return TPdfTTFTable{};
  int32_t upem = U16(head, 18);
  size_t metrics = U16(hhea, 34);
  if (upem < 16 || upem > 16384 || metrics == 0 || metrics > hmtx.size() / 4) return TPdfTTFTable{};
  auto advance = [&](uint32_t g) { return int32_t(U16(hmtx, 4 * std::min<size_t>(g, metrics - 1))); };
  t.DefaultWidth = PdfTrueTypeWidth(advance(0), upem);
  for (TPdfTTFEntry& e : entries) {
    if (fixedWidth)
      e.Width = t.DefaultWidth;
    else if (e.Glyph != 0)
      e.Width = PdfTrueTypeWidth(advance(e.Glyph), upem);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TPdfTTFEntry& a, const TPdfTTFEntry& b) { return a.Char < b.Char; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const TPdfTTFEntry& a, const TPdfTTFEntry& b) { return a.Char == b.Char; }),
                entries.end());
  t.Entries = std::move(entries);
  return t;
}

bool IsTrueTypeCollection(std::string_view file) { return file.substr(0, 4) == "ttcf"; }

std::string ExtractCollectionFace(std::string_view file, int32_t index) {
  if (!IsTrueTypeCollection(file) || index < 0) return {};
  uint32_t faces = U32(file, 8);
  if (uint32_t(index) >= faces || 12 + 4 * size_t(index) + 4 > file.size()) return {};
  size_t dir = U32(file, 12 + 4 * size_t(index));
  uint16_t tables = U16(file, dir + 4);
  if (dir > file.size() || file.size() - dir < 12 || tables == 0 || (file.size() - dir - 12) / 16 < tables)
    return {};
  std::string out(file.substr(dir, 12));
  size_t offset = 12 + 16 * size_t(tables);
  std::string body;
  for (uint16_t i = 0; i < tables; ++i) {
    size_t rec = dir + 12 + 16 * size_t(i);
    size_t at = U32(file, rec + 8), len = U32(file, rec + 12);
    if (at > file.size() || len > file.size() - at) return {};
    std::string r(file.substr(rec, 8));
    uint32_t newAt = uint32_t(offset + body.size());
    for (int k = 3; k >= 0; --k) r += char((newAt >> (8 * k)) & 0xFF);
    r += file.substr(rec + 12, 4);
    out += r;
    body.append(file.substr(at, len));
    body.append((4 - body.size() % 4) % 4, '\0');
  }
  return out + body;
}

}  // namespace quarn
