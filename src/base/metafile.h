// Metafile bytes and what their headers say.
//
// We keep enhanced (EMF) and Windows (WMF, with or without the placeable header) metafiles as the
// bytes they came in and read their headers for size and bounds. Reading walks every record once,
// so a metafile whose records run past its end, or whose header lies about its size, is refused here
// rather than by whoever plays it later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

enum TMetafileKind : uint8_t { mkNone, mkEMF, mkWMF, mkPlaceableWMF };

struct TMetafileRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TMetafileRect&) const = default;
};

struct TMetafileHeader {
  TMetafileKind Kind = mkNone;
  // EMF: the bounds in device units and the frame in 0.01 mm; placeable WMF: the bounding box in
  // logical units, with UnitsPerInch.
  TMetafileRect Bounds;
  TMetafileRect Frame;
  uint16_t UnitsPerInch = 0;
  uint32_t Records = 0;  // records found by the walk
  uint32_t Bytes = 0;    // size the header announces (EMF) or the walked size (WMF)
  // EMF: the reference device in pixels and millimetres.
  int32_t DevicePixelsX = 0, DevicePixelsY = 0, DeviceMillimetersX = 0, DeviceMillimetersY = 0;
};

// Reads the header of EMF or WMF bytes. On failure answers false with the reason in error.
bool ReadMetafileHeader(std::string_view bytes, TMetafileHeader& header, std::string& error);

// A metafile held as bytes.
class TMetafileData {
 public:
  // Replaces the content when the bytes are a readable metafile; otherwise raises quarn::Exception
  // and keeps the old content.
  void Load(std::string_view bytes);
  void Clear();
  bool Empty() const { return FHeader.Kind == mkNone; }
  const std::string& Bytes() const { return FBytes; }
  // The metafile as enhanced-metafile records, for playing: the bytes themselves for an EMF, their
  // translation for a WMF (empty when none could be made).
  const std::string& EmfBytes() const { return FHeader.Kind == mkEMF ? FBytes : FEmf; }
  const TMetafileHeader& Header() const { return FHeader; }
  TMetafileKind Kind() const { return FHeader.Kind; }
  // The picture's size in pixels at the given resolution: the frame for EMF, the bounding box for a
  // placeable WMF; for a plain WMF, which carries no size, the first window its records set, at 96
  // units per inch.
  int32_t PixelWidth(int ppi = 96) const;
  int32_t PixelHeight(int ppi = 96) const;

 private:
  int32_t PixelExtent(bool AHorizontal, int ppi) const;
  std::string FBytes;
  std::string FEmf;        // a WMF translated
  bool FEmfSized = false;  // the translation has a size of the WMF's own
  TMetafileHeader FHeader;
};

}  // namespace quarn
