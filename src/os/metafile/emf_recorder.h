// Records drawing as an enhanced metafile.
//
// The recorder offers the drawing calls of the raster context (os::Dc) and writes each as EMF
// records in pixels of a 96-dpi reference device: the header (bounds of what was drawn, the frame of
// the picture's size, the reference device), objects, figures, text with its advances, bitmaps as
// 32-bit device-independent bitmaps, comments and the end record. Playing the bytes back onto a
// context of the picture's size draws what the same calls draw there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ustring.h"
#include "os/draw/dc.h"

namespace quarn::os {

// A font by family name, as a metafile stores it.
struct TEmfFont {
  UString Family = u"DejaVu Sans";
  double PixelSize = 16;  // em height in pixels
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

// The kinds of the engine's own comment records (bookmarks, outline items and links that a PDF
// rendering of the metafile turns into its own objects).
enum TEmfCommentKind : uint8_t { eckOutline = 0, eckBookmark = 1, eckLink = 2, eckLinkNoBorder = 3 };

class TEmfRecorder {
 public:
  // A picture of width x height pixels (each at least 1).
  TEmfRecorder(int32_t width, int32_t height);

  void SetPen(const TDcPen& pen);
  void SetBrush(uint32_t color);
  void SetNullBrush();
  void SelectFont(const TEmfFont& font);
  void SetTextColor(uint32_t color);
  void SetBkColor(uint32_t color);
  void SetBkMode(TDcBkMode mode);
  void SetTextAlign(uint32_t align);
  void SetRop2(TDcRop2 rop);
  void SetClipRect(const std::optional<TDcRect>& rect);

  void MoveTo(int32_t x, int32_t y);
  QUARN_DC_FIGURE_CALLS;
  void FillRect(const TDcRect& rect, uint32_t color);
  // advances: one per code unit, or empty for the font's own; false when too few are given.
  bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const TDcRect* rect, std::u16string_view text,
                  std::span<const int32_t> advances = {});
  // halftone filters the scaled picture, otherwise pixels are picked by their nearest neighbour.
  void StretchBlt(const TDcRect& dest, const Image32& source, const TDcRect& sourceRect, bool halftone);

  // A comment record holding the bytes as they are.
  void Comment(std::string_view data);
  // The engine's comments: a named bookmark here, an outline item, a link to a bookmark over the
  // rectangle (names and titles in UTF-8).
  void CommentBookmark(std::string_view name);
  void CommentOutline(std::string_view title, uint8_t level);
  void CommentLink(std::string_view bookmark, const TDcRect& rect, bool noBorder);

  // The metafile: header, the records so far and the end record. The recorder can go on recording.
  std::string Finish() const;
  // Continues an earlier recording: its records (header and end record left out) are taken in
  // between a saved and a restored state, so that what they select does not carry over into what
  // is recorded next. Recordings of other producers may use more object slots than ours; they are
  // refused, as is anything that is not a sound metafile (false, nothing taken).
  bool Load(std::string_view emf);

 private:
  void Record(uint32_t type, std::string_view payload);
  void Points(uint32_t type, const std::vector<TDcPoint>& points);
  void Bound(int64_t x, int64_t y);
  void BoundRect(int64_t l, int64_t t, int64_t r, int64_t b) {
    Bound(l, t);
    Bound(r, b);
  }
  void Replace(uint32_t slot, uint32_t createType, const std::string& payload);

  int32_t FWidth, FHeight;
  std::string FRecords;
  uint32_t FCount = 0;
  bool FHasBounds = false;
  int32_t FBoundsL = 0, FBoundsT = 0, FBoundsR = -1, FBoundsB = -1;
  TDcPoint FCurrent;
  uint32_t FPenWidth = 1;
  uint32_t FBrushColor = 0xFFFFFF;
  bool FNullBrush = false;
};

}  // namespace quarn::os
