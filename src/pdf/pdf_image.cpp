/*
 * Turns bitmaps and JPEG bytes into PDF image objects, and builds form objects that have a canvas
 * of their own. Picture data takes one of two routes: JPEG bytes that pass a header scan go into
 * the stream unchanged, while pixels are written out as palette indexes or RGB triples, with a
 * soft mask where needed. The scan runs before any attribute is set, so an image that refused a
 * JPEG can still take the pixel route. CreateOrGetImage joins this to the document: it hashes the
 * bitmap, asks for a stored image of that hash and size, and builds and registers a new one only
 * when there is none.
 */
#include "pdf/pdf_image.h"

#include <cstring>
#include <unordered_map>

#include "base/streams.h"
#include "os/image/codecs.h"
#include "pdf/pdf_document.h"

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace quarn {

// --- CRC-32C ------------------------------------------------------------------------------------

namespace {

// T[0] is the ordinary one-byte CRC table; T[t][i] is the effect of byte i when t more zero bytes
// follow it. That lets eight bytes be folded in with eight lookups and no loop over them.
struct TCrc32cTables {
  uint32_t T[8][256];
  TCrc32cTables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
      // applied without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1)));
      T[0][i] = c;
    }
    // Needs T[0] complete, because each step looks up an arbitrary entry of it; hence a second
    // loop.
    for (uint32_t i = 0; i < 256; ++i) {
      for (int t = 1; t < 8; ++t) T[t][i] = (T[t - 1][i] >> 8) ^ T[0][T[t - 1][i] & 0xFF];
    }
  }
};

const TCrc32cTables& Crc32cTables() {
  static const TCrc32cTables tables;
  return tables;
}

uint32_t Crc32cSoftware(uint32_t c, const uint8_t* p, size_t len) {
  const auto& t = Crc32cTables().T;
  while (len >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    // The running CRC is 32 bits wide, so it mixes into the low half of v only, the first four
    // bytes of a little-endian load. The first byte has seven more behind it and so uses t[7]; the
    // last uses t[0].
    v ^= c;
    c = t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^ t[4][(v >> 24) & 0xFF] ^
        t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^ t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56];
    p += 8;
    len -= 8;
  }
  while (len--) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
  return c;
}

#if defined(__x86_64__)
// The target attribute allows the SSE4.2 instructions in this function alone, so it may be called
// only after HaveCrc32cInstruction has said yes. It takes and returns the raw register, as
// Crc32cSoftware does, so the two are interchangeable.
__attribute__((target("sse4.2"))) uint32_t Crc32cHardware(uint32_t c, const uint8_t* p, size_t len) {
  uint64_t c64 = c;
  while (len >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    c64 = _mm_crc32_u64(c64, v);
    p += 8;
    len -= 8;
  }
  c = uint32_t(c64);
  while (len--) c = _mm_crc32_u8(c, *p++);
  return c;
}

bool HaveCrc32cInstruction() {
  static const bool have = __builtin_cpu_supports("sse4.2");
  return have;
}
#endif

}  // namespace

uint32_t Crc32c(uint32_t crc, const void* data, size_t len) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Inverting on entry and again on return makes calls chain: Crc32c(Crc32c(0, a), b) equals the
  // CRC of a followed by b. PdfBitmapHash relies on this to feed its rows one at a time.
  uint32_t c = ~crc;
#if defined(__x86_64__)
  if (HaveCrc32cInstruction()) return ~Crc32cHardware(c, p, len);
#endif
  return ~Crc32cSoftware(c, p, len);
}

// Lanes 0 and 1 are CRCs from different seeds; lanes 2 and 3 add up their running values after
// every block, so they also depend on how the data is split into blocks. Width and height are not
// hashed themselves, which is why the lookup passes them beside the hash.
std::array<uint8_t, 16> PdfBitmapHash(const TPdfBitmap& bitmap) {
  uint32_t h[4] = {0, 0x5376F6B9u, 0x932688C1u, 0xBA0A537Du};
  auto block = [&](const void* data, size_t len) {
    h[0] = Crc32c(h[0], data, len);
    h[1] = Crc32c(h[1], data, len);
    h[2] += h[0];
    h[3] += h[1];
  };
  if (bitmap.BitsPerPixel <= 8 && !bitmap.Palette.empty()) {
    block(bitmap.Palette.data(), bitmap.Palette.size() * 4);
  }
  const os::TPixelBuffer& px = bitmap.Pixels;
  // Exactly four bytes per pixel are taken from each row, so nothing beyond a row's last pixel can
  // affect the hash.
  for (int32_t y = 0; y < px.Height(); ++y) block(px.Row(y), size_t(px.Width()) * 4);
  std::array<uint8_t, 16> out{};
  for (int lane = 0; lane < 4; ++lane) {
    // Low byte first by shifting, so the result does not depend on the host's byte order:
    // 0x5376F6B9 becomes B9 F6 76 53.
    for (int b = 0; b < 4; ++b) out[size_t(lane * 4 + b)] = uint8_t(h[lane] >> (8 * b));
  }
  return out;
}

// --- JPEG header --------------------------------------------------------------------------------

bool PdfScanJpegHeader(std::string_view data, TPdfJpegInfo& info) {
  // Cleared first, so a failed scan does not leave values from an earlier one.
  info = {};
  const size_t size = data.size();
  auto at = [&](size_t i) { return uint8_t(data[i]); };
  if (size < 9 || at(0) != 0xFF || at(1) != 0xD8) return false;
  size_t pos = 2;
  // Every step moves forward, so the walk ends within size steps whatever the bytes hold.
  while (pos + 1 < size && at(pos) == 0xFF) {
    uint8_t marker = at(pos + 1);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // markers without a length
      pos += 2;
      continue;
    }
    if (pos + 4 > size) return false;
    // Big-endian, and it counts its own two bytes but not the marker's: 00 10 means 16, and the
    // next marker is 18 bytes after this one. A value below 2 is therefore impossible and is
    // refused.
    size_t length = (size_t(at(pos + 2)) << 8) | at(pos + 3);
    if (length < 2 || pos + 2 + length > size) return false;
    if (marker >= 0xC0 && marker <= 0xC3) {
      // With the bounds check above, a length of 8 guarantees that pos + 9, the last byte read
      // here, is inside the data.
      if (length < 8) return false;
      // Height comes before width, after a precision byte at pos + 4 that is not read: 01 E0 02 80
      // is 480 high and 640 wide.
      info.Height = (int32_t(at(pos + 5)) << 8) | at(pos + 6);
      info.Width = (int32_t(at(pos + 7)) << 8) | at(pos + 8);
      info.Components = at(pos + 9);
      if (info.Width == 0 || info.Height == 0) return false;
      return info.Components == 1 || info.Components == 3 || info.Components == 4;
    }
    // Length 7 is the two length bytes plus the five letters compared. The flag counts only when
    // this segment precedes the frame header, since the scan returns there.
    if (marker == 0xEE && length >= 7 && std::memcmp(data.data() + pos + 4, "Adobe", 5) == 0)
      info.AdobeMarker = true;
    pos += 2 + length;
  }
  return false;
}

// --- images -------------------------------------------------------------------------------------

TPdfImage::TPdfImage(TPdfDocument* doc, bool dontAddToXref) : TPdfXObject(doc, dontAddToXref) {}

// Valid() tests for the Subtype set here, so call this only once the input has been accepted.
void TPdfImage::SetImageEntries(int32_t width, int32_t height) {
  FPixelWidth = width;
  FPixelHeight = height;
  Attributes()->AddItem("Type", "XObject");
  Attributes()->AddItem("Subtype", "Image");
  Attributes()->AddItem("Width", width);
  Attributes()->AddItem("Height", height);
  Attributes()->AddItem("BitsPerComponent", 8);
}

bool TPdfImage::LoadJpeg(std::string_view jpeg) {
  TPdfJpegInfo info;
  if (!PdfScanJpegHeader(jpeg, info)) return false;
  SetImageEntries(info.Width, info.Height);
  SetFilter("DCTDecode");
  if (info.Components == 1) {
    Attributes()->AddItem("ColorSpace", "DeviceGray");
  } else if (info.Components == 3) {
    Attributes()->AddItem("ColorSpace", "DeviceRGB");
  } else {
    Attributes()->AddItem("ColorSpace", "DeviceCMYK");
    // Files with the Adobe marker store CMYK inverted.
    if (info.AdobeMarker) Attributes()->AddItem("Decode", new TPdfArray(nullptr, {1, 0, 1, 0, 1, 0, 1, 0}));
  }
  Writer().Add(jpeg.data(), jpeg.size());
  return true;
}

void TPdfImage::LoadBitmap(const TPdfBitmap& bitmap) {
  const os::TPixelBuffer& px = bitmap.Pixels;
  const int32_t w = px.Width(), h = px.Height();
  if (w <= 0 || h <= 0 || !os::ImageSizeAcceptable(w, h)) throw EPdfInvalidValue("TPdfImage");
  TPdfWrite& out = Writer();
  if (bitmap.BitsPerPixel == 1 || bitmap.BitsPerPixel == 4 || bitmap.BitsPerPixel == 8) {
    // A 1- or 4-bit palette grows to 256 entries as the bitmap becomes 8 bits deep; an 8-bit
    // bitmap must bring all 256 itself.
    std::vector<uint32_t> palette = bitmap.Palette;
    // The number of colours the depth can address: 2, 16 or 256.
    size_t own = size_t(1) << bitmap.BitsPerPixel;
    if (palette.empty() || palette.size() > 256 || (bitmap.BitsPerPixel == 8 && palette.size() < 256) ||
        (bitmap.BitsPerPixel < 8 && palette.size() < own))
      throw EPdfInvalidValue("TPdfImage");
    palette.resize(256, 0);
    std::string text;
    // 256 entries of six digits and a space, plus the two angle brackets: 256 * 7 + 2 = 1794.
    text.reserve(1794);
    text += '<';
    static const char hex[] = "0123456789ABCDEF";
    for (uint32_t c : palette) {
      // Six digits from the highest down, skipping the top byte: 0x00FF8000 gives FF8000.
      for (int shift = 20; shift >= 0; shift -= 4) text += hex[(c >> shift) & 0xF];
      text += ' ';
    }
    text += '>';
    auto* cs = new TPdfArray(nullptr, {"Indexed", "DeviceRGB"});
    cs->AddItem(new TPdfNumber(255));
    cs->AddItem(new TPdfRawText(std::move(text)));
    SetImageEntries(w, h);
    Attributes()->AddItem("ColorSpace", cs);
    std::unordered_map<uint32_t, uint8_t> index;
    // Runs downwards so that the lowest index wins when a colour occurs twice. Only entries the
    // depth can address are mapped, which keeps the black padding out.
    for (size_t i = own < 256 ? own : 256; i-- > 0;) index[palette[i] & 0xFFFFFF] = uint8_t(i);
    std::string row(size_t(w), '\0');
    for (int32_t y = 0; y < h; ++y) {
      const uint32_t* src = px.Row(y);
      for (int32_t x = 0; x < w; ++x) {
        auto it = index.find(src[x] & 0xFFFFFF);
        // A pixel whose colour is not in the palette falls back to entry 0.
        row[size_t(x)] = char(it == index.end() ? 0 : it->second);
      }
      out.Add(row.data(), row.size());
    }
    return;
  }
  SetImageEntries(w, h);
  Attributes()->AddItem("ColorSpace", "DeviceRGB");
  bool alpha = bitmap.BitsPerPixel == 32 && !px.IsOpaque();
  bool pdfa = FDoc && FDoc->PDFA1();
  std::string row(size_t(w) * 3, '\0');
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* src = px.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = src[x];
      uint32_t r = os::RedOf(p), g = os::GreenOf(p), b = os::BlueOf(p);
      if (alpha && pdfa) {
        // No soft masks in PDF/A-1: the picture is composed over a white page.
        uint32_t a = os::AlphaOf(p);
        // Straight alpha over white, with 127 added to round to nearest: r = 100 at a = 128 gives
        // (12800 + 32385 + 127) / 255 = 177.
        r = (r * a + 255 * (255 - a) + 127) / 255;
        g = (g * a + 255 * (255 - a) + 127) / 255;
        b = (b * a + 255 * (255 - a) + 127) / 255;
      }
      row[size_t(x) * 3] = char(r);
      row[size_t(x) * 3 + 1] = char(g);
      row[size_t(x) * 3 + 2] = char(b);
    }
    out.Add(row.data(), row.size());
  }
  // The mask is an object of its own and needs a document to be numbered in; without one the
  // colours are stored and the alpha is dropped.
  if (alpha && !pdfa && FDoc) {
    auto* mask = new TPdfXObject(FDoc);  // numbered now; the table owns it
    TPdfDictionary* m = mask->Attributes();
    m->AddItem("Type", "XObject");
    m->AddItem("Subtype", "Image");
    m->AddItem("Width", w);
    m->AddItem("Height", h);
    m->AddItem("ColorSpace", "DeviceGray");
    m->AddItem("BitsPerComponent", 8);
    mask->SetFilter("FlateDecode");
    std::string arow(size_t(w), '\0');
    for (int32_t y = 0; y < h; ++y) {
      const uint32_t* src = px.Row(y);
      for (int32_t x = 0; x < w; ++x) arow[size_t(x)] = char(os::AlphaOf(src[x]));
      mask->Writer().Add(arow.data(), arow.size());
    }
    Attributes()->AddItem("SMask", mask);
  }
  if (bitmap.Transparent && bitmap.BitsPerPixel == 24) {
    // A colour-key mask holds a lowest and highest value per component; equal pairs match one
    // exact colour. 0x000080FF, red in the low byte, gives 255 255 128 128 0 0.
    double r = (bitmap.TransparentColor & 0xFF), g = (bitmap.TransparentColor >> 8) & 0xFF,
           b = (bitmap.TransparentColor >> 16) & 0xFF;
    Attributes()->AddItem("Mask", new TPdfArray(nullptr, {r, r, g, g, b, b}));
  }
}

bool TPdfImage::LoadPicture(const TPdfBitmap& bitmap, std::string_view jpeg) {
  if (!jpeg.empty()) {
    int32_t quality = FDoc ? FDoc->ForceJPEGCompression() : 0;
    if (quality == 0) {
      // A refused JPEG has set no entries, so control can fall through to LoadBitmap on the same
      // object.
      if (LoadJpeg(jpeg)) return true;
    } else if (!bitmap.Pixels.Empty()) {
      std::string encoded, error;
      os::TEncodeOptions options;
      options.JpegQuality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
      if (os::EncodeImage(os::ifJPEG, bitmap.Pixels, encoded, error, options) && LoadJpeg(encoded))
        return true;
    }
  }
  if (bitmap.Pixels.Empty()) return false;
  LoadBitmap(bitmap);
  return true;
}

std::unique_ptr<TPdfImage> CreateJpegDirect(TPdfDocument* doc, std::string_view jpeg, bool dontAddToXref) {
  TPdfJpegInfo info;
  // A failed scan must not leave a numbered, unusable object in the table.
  if (!PdfScanJpegHeader(jpeg, info)) return nullptr;
  auto image = std::make_unique<TPdfImage>(doc, dontAddToXref);
  // The result can be ignored: the same scan has just succeeded on the same bytes.
  image->LoadJpeg(jpeg);
  return image;
}

std::unique_ptr<TPdfImage> CreateJpegDirectFromFile(TPdfDocument* doc, const std::string& fileName,
                                                    bool dontAddToXref) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(fileName);
  } catch (const std::exception&) {
    return nullptr;
  }
  return CreateJpegDirect(doc, bytes, dontAddToXref);
}

// --- named images ---------------------------------------------------------------------------------

int32_t TPdfDocument::XObjectCount() const { return FXObjectList ? FXObjectList->ItemCount() : 0; }

// Returns the name under which the image is registered, or an empty one for a bitmap without
// pixels. Drawing is optional and needs a box, a canvas and a current page; the name is returned
// either way.
std::string TPdfDocument::CreateOrGetImage(const TPdfBitmap& bitmap, const TPdfBox* drawAt,
                                           const TPdfRect* clipRc) {
  const int32_t w = bitmap.Pixels.Width(), h = bitmap.Pixels.Height();
  if (w <= 0 || h <= 0) return {};
  std::array<uint8_t, 16> hash{};
  std::string name;
  if (!FForceNoBitmapReuse) {
    hash = PdfBitmapHash(bitmap);
    name = GetXObjectImageName(hash, w, h);
  }
  if (name.empty()) {
    // Left unnumbered until AddXObject. If LoadBitmap throws, the pointer frees the image and
    // nothing has been registered.
    auto image = std::make_unique<TPdfImage>(this, true);
    bool stored = false;
    if (FForceJPEGCompression != 0) {
      std::string encoded, error;
      os::TEncodeOptions options;
      options.JpegQuality = FForceJPEGCompression < 1     ? 1
                            : FForceJPEGCompression > 100 ? 100
                                                          : FForceJPEGCompression;
      stored =
          os::EncodeImage(os::ifJPEG, bitmap.Pixels, encoded, error, options) && image->LoadJpeg(encoded);
    }
    if (!stored) image->LoadBitmap(bitmap);
    image->SetHash(hash);
    // The number is the count of X objects of whatever kind before this one: with three
    // registered, the next is ZanImg3.
    name = "ZanImg" + std::to_string(XObjectCount());
    AddXObject(name, image.get());
    image.release();  // the table owns it now
  }
  if (drawAt && FCanvas && FCanvas->Page()) {
    // The box is given by its top edge with y pointing up, while drawing wants the lower left
    // corner: top 700 and height 200 give 500.
    float bottom = drawAt->Top - drawAt->Height;
    if (clipRc) {
      FCanvas->DrawXObjectEx(drawAt->Left, bottom, drawAt->Width, drawAt->Height, clipRc->Left,
                             clipRc->Bottom, clipRc->Right - clipRc->Left, clipRc->Top - clipRc->Bottom,
                             name);
    } else {
      FCanvas->DrawXObject(drawAt->Left, bottom, drawAt->Width, drawAt->Height, name);
    }
  }
  return name;
}

// --- forms ----------------------------------------------------------------------------------------

TPdfFormWithCanvas::TPdfFormWithCanvas(TPdfDocument* doc, double width, double height)
    : TPdfXObject(doc, true) {
  auto* resources = new TPdfDictionary(doc ? doc->Xref() : nullptr);
  // A plain pointer to a dictionary placed in the resources below, so fonts added through it later
  // appear in the form's Font entry.
  FFontList = new TPdfDictionary(nullptr);
  resources->AddItem("Font", FFontList);
  resources->AddItem("ProcSet", new TPdfArray(nullptr, {"PDF", "Text", "ImageC"}));
  FPage = std::make_unique<TPdfPage>(nullptr);
  FCanvas = std::make_unique<TPdfCanvas>(doc);
  FCanvas->BindTo(FPage.get(), this, FFontList);
  // With factors of 1, drawing coordinates are the same units as the BBox below.
  FCanvas->FFactor = FCanvas->FFactorX = FCanvas->FFactorY = 1;
  Attributes()->AddItem("Type", "XObject");
  Attributes()->AddItem("Subtype", "Form");
  Attributes()->AddItem("BBox", new TPdfArray(nullptr, {0.0, 0.0, width, height}));
  Attributes()->AddItem("Matrix", new TPdfRawText("[1 0 0 1 0 0]"));
  Attributes()->AddItem("Resources", resources);
}

TPdfFormWithCanvas::~TPdfFormWithCanvas() { CloseCanvas(); }

void TPdfFormWithCanvas::CloseCanvas() {
  // The canvas goes before the page it is bound to. Canvas() returns null afterwards, and a second
  // call, such as the destructor's, does nothing.
  FCanvas.reset();
  FPage.reset();
}

}  // namespace quarn
