// The drawing state of an enhanced metafile as its records change it: one core shared by
// everything that draws metafiles (the raster player, a PDF renderer), so that they agree.
//
// It keeps mapping modes (with the isotropic rule), window and viewport, world transforms, the
// object table (pens, brushes, fonts; capped at kEmfMaxHandles), 32 saved states with relative
// restores, colours, modes, the current point and the clip box, and maps logical coordinates to the
// output through the picture's frame. Drawing records are left to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ustring.h"
#include "os/draw/dc.h"
#include "os/metafile/emf_reader.h"

namespace quarn::os {

class Image32;

inline constexpr int kEmfMaxSavedStates = 32;

// x' = x M11 + y M21 + Dx, y' = x M12 + y M22 + Dy.
struct TEmfXForm {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  // This transform followed by b.
  TEmfXForm Then(const TEmfXForm& b) const;
  // Finite and below 1e12 in magnitude.
  bool Finite() const;
  bool operator==(const TEmfXForm&) const = default;
};

struct TEmfObject {
  enum TKind : uint8_t { okNone, okPen, okBrush, okFont } Kind = okNone;
  TDcPen Pen;                 // width in logical units
  uint32_t PenStyleBits = 0;  // the record's pen style: dash kind (low 4 bits) and end caps
  bool NullBrush = false;
  uint32_t BrushColor = 0;  // 0x00RRGGBB
  double FontHeight = 0;    // em height in logical units
  bool Underline = false, StrikeOut = false, Bold = false, Italic = false;
  uint8_t Charset = 0;
  int32_t Escapement = 0;  // tenths of a degree
  UString FaceName;
};

struct TEmfState {
  uint32_t MapMode = 1;
  double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
  TEmfXForm World;
  TEmfObject Pen, Brush, Font;
  uint32_t TextColor = 0, BkColor = 0xFFFFFF, TextAlign = 0;  // colours 0x00RRGGBB
  TDcBkMode BkMode = dbkOpaque;
  TDcRop2 Rop2 = dr2CopyPen;
  bool EvenOdd = true;
  bool Halftone = false;
  std::optional<TDcRect> Clip;      // in output units, rounded
  std::optional<TDcRect> MetaClip;  // the clip made permanent by the set-meta-region record
  // The clip path a player keeps for the state, numbered from 1 by the player (0: none); it goes
  // with the state into a saved context and comes back with it.
  int32_t ClipPath = 0;
  bool ClockwiseArcs = false;
  double CurX = 0, CurY = 0;  // logical
};

class TEmfStateCore {
 public:
  // The picture's frame (its bounds when the frame is empty) goes onto the output rectangle.
  TEmfStateCore(const TEmfHeaderInfo& header, double left, double top, double right, double bottom);

  enum TStep : uint8_t { esOther, esDone, esSkipped, esFailed };
  // Plays a state record: esOther for a record that is not one (drawing, paths, comments...),
  // esSkipped for a malformed one, esFailed (with Error()) for a state error that ends playing.
  TStep Play(const TEmfRecord& r);
  const std::string& Error() const { return FError; }

  TEmfState& State() { return FState; }
  const TEmfState& State() const { return FState; }
  // Logical coordinates to the output.
  const TEmfXForm& Transform() const { return FAll; }
  void Map(double x, double y, double& ox, double& oy) const {
    ox = x * FAll.M11 + y * FAll.M21 + FAll.Dx;
    oy = x * FAll.M12 + y * FAll.M22 + FAll.Dy;
  }
  // A rectangle of the reference device (a record's bounds) on the output, rounded outwards.
  TDcRect DeviceBox(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  double ScaleX() const;
  double ScaleY() const;
  bool AxisAligned() const;
  // The code page of the selected font's character set (1252 for the default set).
  int FontCodePage() const;
  // The brush a handle names (a stock brush or a brush of the table); false for anything else.
  bool BrushOf(uint32_t index, TEmfObject& brush) const;

 private:
  void Recompute();
  void Store(uint32_t index, TEmfObject obj);
  void Select(uint32_t index);
  // The record groups Play tries in turn; each answers esOther for a record not its own and sets
  // skipped for a malformed one.
  TStep PlayMapping(const TEmfRecord& r, bool& skipped);
  TStep PlaySavedState(const TEmfRecord& r, bool& skipped);
  TStep PlayAttribute(const TEmfRecord& r, bool& skipped);
  TStep PlayClip(const TEmfRecord& r, bool& skipped);
  TStep PlayObject(const TEmfRecord& r, bool& skipped);
  void PlayWorldTransform(const TEmfRecord& r, bool& skipped);
  void PlayCreateFont(const TEmfRecord& r, bool& skipped);

  TEmfXForm FDevice, FAll;
  double FPxPerMmX = 96 / 25.4, FPxPerMmY = 96 / 25.4;
  TEmfState FState;
  std::vector<TEmfState> FSaved;
  std::vector<TEmfObject> FHandles;
  std::string FError;
};

// EMF colours are 0x00BBGGRR; the drawing context's are 0x00RRGGBB.
inline uint32_t EmfColor(uint32_t colorRef) {
  return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

// The text of an extended text-out record, read with its offsets and counts checked.
struct TEmfText {
  int32_t RefX = 0, RefY = 0;  // logical
  uint32_t Options = 0;
  bool HasRect = false;  // the option rectangle (logical), when present
  int32_t RectLeft = 0, RectTop = 0, RectRight = 0, RectBottom = 0;
  UString Text;
  // The horizontal advances (logical), one per code unit; empty when the record has none, when
  // they lie outside it, or when 8-bit text decoded to another number of units.
  std::vector<int32_t> Dx;
};
// wide: UTF-16 text, else 8-bit text in the code page given. False when the record cannot hold
// what it announces.
bool ReadEmfText(const TEmfRecord& r, bool wide, int codePage, TEmfText& out);

// The fields of a bitmap transfer (bit-block, stretch-block, transparent and stretch-DIB-bits).
struct TEmfTransfer {
  int32_t XDest = 0, YDest = 0, CxDest = 0, CyDest = 0;  // logical
  int32_t XSrc = 0, YSrc = 0, CxSrc = 0, CySrc = 0;      // source pixels
  uint32_t OffBmi = 0, CbBmi = 0, OffBits = 0, CbBits = 0;
  // The raster operation; a transparent transfer holds its colour key (a COLORREF) here.
  uint32_t Rop = 0;
};
// False when the record is too short for its fields.
bool ReadEmfTransfer(const TEmfRecord& r, TEmfTransfer& t);

// A device-independent bitmap held in a record (header and colours at offBmi, pixels at offBits),
// decoded; null when anything lies outside the record or is not understood (1, 4, 8, 16, 24 and
// 32 bits, uncompressed). The pixels are opaque unless keepAlpha: then a 32-bit bitmap keeps the
// alpha of its fourth byte, its colours taken as premultiplied by it (as alpha blending stores them).
std::unique_ptr<Image32> DecodeEmfDib(const TEmfRecord& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                                      uint32_t cbBits, bool keepAlpha = false);

}  // namespace quarn::os
