// GIF decoding through giflib's record interface, row by row into our own buffer (the whole-file
// reader would allocate whatever frame size the file claims). The first frame is the picture; its
// transparent index, when the graphics control block names one, becomes alpha 0.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "os/image/codec_internal.h"

namespace quarn::os::detail {

namespace {

struct TGifSource {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

int GifReadFromMemory(GifFileType* gif, GifByteType* buf, int n) {
  auto* src = static_cast<TGifSource*>(gif->UserData);
  if (n <= 0) return 0;
  size_t count = std::min(size_t(n), src->Size - src->Pos);
  std::memcpy(buf, src->Data + src->Pos, count);
  src->Pos += count;
  return int(count);
}

struct TGifCloser {
  GifFileType* Gif = nullptr;
  ~TGifCloser() {
    int err = 0;
    if (Gif) DGifCloseFile(Gif, &err);
  }
};

[[noreturn]] void Fail(int code) {
  const char* text = GifErrorString(code);
  throw Exception(Format("Invalid GIF picture: %s", text ? text : "unknown error"));
}

}  // namespace

void DecodeGif(std::string_view bytes, TPixelBuffer& out) {
  TGifSource src{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0};
  int err = 0;
  TGifCloser closer;
  closer.Gif = DGifOpen(&src, GifReadFromMemory, &err);
  GifFileType* gif = closer.Gif;
  if (!gif) Fail(err);

  int transparent = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) throw Exception("Invalid GIF picture: it holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) Fail(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) Fail(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(gif->Error);
    const GifImageDesc& d = gif->Image;
    CheckImageSize("GIF", d.Width, d.Height);
    int64_t screenW = gif->SWidth > 0 ? gif->SWidth : d.Left + d.Width;
    int64_t screenH = gif->SHeight > 0 ? gif->SHeight : d.Top + d.Height;
    CheckImageSize("GIF", screenW, screenH);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || !map->Colors) throw Exception("Invalid GIF picture: no colour table");

    std::vector<uint32_t> colours(256, MakeArgb(0xFF, 0, 0, 0));
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
      colours[size_t(i)] = MakeArgb(0xFF, map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256) colours[size_t(transparent)] = 0;

    TPixelBuffer result{int32_t(screenW), int32_t(screenH)};
    std::vector<GifPixelType> line(size_t(d.Width));
    auto putRow = [&](int row) {
      int64_t y = int64_t(d.Top) + row;
      if (y < 0 || y >= screenH) return;
      uint32_t* dst = result.Row(int32_t(y));
      for (int x = 0; x < d.Width; ++x) {
        int64_t sx = int64_t(d.Left) + x;
        if (sx >= 0 && sx < screenW) dst[sx] = colours[line[size_t(x)]];
      }
    };
    if (d.Interlace) {
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < d.Height; row += kStep[pass]) {
          if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) Fail(gif->Error);
          putRow(row);
        }
    } else {
      for (int row = 0; row < d.Height; ++row) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) Fail(gif->Error);
        putRow(row);
      }
    }
    out.Swap(result);
    return;
  }
}

}  // namespace quarn::os::detail
