// Draws shapes from arbitrary VML paths, graphic objects with arbitrary sizes, angles, strokes and
// crops, and a small picture, into a small off-screen surface. Nothing may crash, hang or read out
// of bounds, whatever the numbers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "os/image/codecs.h"
#include "base/streams.h"
#include "platform/binding.h"
#include "platform/gdi_win.h"

namespace {

struct Reader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  double Next() {
    double v = 0;
    if (Pos + sizeof v <= Size) std::memcpy(&v, Data + Pos, sizeof v);
    Pos += sizeof v;
    return v;
  }
  uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  static bool installed = (QuarnInstallPlatform(), true);
  (void)installed;
  Reader r{data, size};
  TQuarnGDIWin g;
  g.SetSize(64, 48);
  g.SetZoom(r.Next());

  // The first 48 bytes are numbers; the rest is a path.
  const size_t numbers = size < 48 ? size : 48;
  UString path;
  for (size_t i = numbers; i < size; ++i) path.push_back(char16_t(data[i]));
  TQuarnShapeType type(nullptr);
  type.Path().SetAsString(path);
  type.SetCoordsWidth(int32_t(r.Byte()) * 100 - 100);
  type.SetCoordsHeight(int32_t(r.Byte()) * 100);
  TQuarnGraphicShape shape(&type);
  shape.SetWidth(r.Next());
  shape.SetHeight(r.Next());
  shape.SetStrokeWeight(r.Next());
  shape.SetLineStyle(TQuarnGrCompoundLineStyle(r.Byte() % 5));
  shape.SetLineDashStyle(TQuarnGrLineDashStyle(r.Byte() % 8));
  shape.SetFillAlpha(r.Next());
  shape.SetAngle(r.Next());
  g.DrawF(r.Byte() - 128, r.Byte() - 128, &shape);
  g.DrawShape(0, 0, r.Next(), r.Next(), &shape, r.Byte() & 1);

  TQuarnPictures store;
  std::string png, error;
  os::EncodeImage(os::ifPNG, os::TPixelBuffer(1 + r.Byte() % 8, 1 + r.Byte() % 8, 0xFF336699), png, error);
  TBytesStream in(png);
  TQuarnGraphicPicture picture(store.AddPicture(in));
  picture.SetWidth(r.Next());
  picture.SetHeight(r.Next());
  picture.SetCropLeft(r.Next());
  picture.SetCropTop(r.Next());
  picture.SetCropRight(r.Byte() / 128.0);
  picture.SetCropBottom(r.Byte() / 128.0);
  picture.SetStrokeWeight(r.Byte());
  picture.SetAngle(r.Byte());
  g.DrawF(0, 0, &picture);
  TQuarnGraphicRoundRect rr;
  rr.SetWidth(r.Byte());
  rr.SetHeight(r.Byte());
  rr.SetArcSize(r.Byte() / 64.0);
  g.DrawF(0, 0, &rr);
  return 0;
}
