#include "model/graphics/pictures.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/output_file.h"
#include "base/exception.h"
#include "base/file_signatures.h"
#include "base/format.h"
#include "model/core/picture_types.h"

namespace quarn {

namespace {

UString NumberedName(int64_t n) { return u"Picture" + IntToStr(n); }

int32_t ScreenPPIX() { return QuarnScreenPPIX ? QuarnScreenPPIX() : 96; }
int32_t ScreenPPIY() { return QuarnScreenPPIY ? QuarnScreenPPIY() : 96; }

// The largest picture the decoders accept, in pixels; a larger one is decoded (and refused) at once.
constexpr int64_t kMaxDecodedPixels = int64_t(1) << 26;

uint32_t BigEndian(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// The pixel size a PNG, JPEG or GIF header gives, without decoding; false for other bytes or a
// header that does not give one.
bool HeaderSize(std::string_view ABytes, int32_t& AWidth, int32_t& AHeight) {
  const auto* b = reinterpret_cast<const uint8_t*>(ABytes.data());
  const size_t n = ABytes.size();
  int64_t w = 0, h = 0;
  if (n >= 24 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
    w = BigEndian(b + 16, 4);
    h = BigEndian(b + 20, 4);
  } else if (n >= 10 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) {
    w = b[6] | b[7] << 8;
    h = b[8] | b[9] << 8;
  } else if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    // The first start-of-frame marker (C0-CF but for C4, C8 and CC) gives the frame's size.
    size_t i = 2;
    while (i + 9 < n) {
      if (b[i] != 0xFF) return false;
      const uint8_t m = b[i + 1];
      if (m == 0xFF) {
        ++i;
        continue;
      }
      if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
        i += 2;
        continue;
      }
      const size_t len = BigEndian(b + i + 2, 2);
      if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
        h = BigEndian(b + i + 5, 2);
        w = BigEndian(b + i + 7, 2);
        break;
      }
      if (len < 2 || m == 0xDA || m == 0xD9) return false;
      i += 2 + len;
    }
  }
  if (w <= 0 || h <= 0 || w * h > kMaxDecodedPixels) return false;
  AWidth = int32_t(w);
  AHeight = int32_t(h);
  return true;
}

}  // namespace

// --- TQuarnPicture ---------------------------------------------------------------------------

TQuarnPicture::TQuarnPicture(TQuarnPictures* AOwner) : FOwner(AOwner) {
  // A name made only from the count could repeat one still in use after a removal.
  FIdName = AOwner ? AOwner->FreeName(this) : NumberedName(1);
  SetOrigType(aptBMP);
}

TQuarnPicture::~TQuarnPicture() = default;

UString TQuarnPicture::Ext() const {
  switch (FOrigType) {
    case aptBMP:
      return u"bmp";
    case aptJPG:
      return u"jpeg";
    case aptPNG:
      return u"png";
    case aptGIF:
      return u"gif";
    case aptEMF:
      return u"emf";
    case aptWMF:
      return u"wmf";
    case aptTIF:
      return u"tiff";
    default:
      return u"";
  }
}

void TQuarnPicture::SetOrigType(TQuarnPictureType AType) {
  FOrigType = AType;
  UString ext = Ext();
  SetUserName(ext.empty() ? FIdName : FIdName + u"." + ext);
}

void TQuarnPicture::MakeIdName() {
  if (FOwner && (FIdName.empty() || FOwner->NameTaken(FIdName, this))) SetIdName(FOwner->FreeName(this));
  if (FIdName.empty()) SetIdName(NumberedName(1));
  if (FUserName.empty()) SetUserName(FIdName);
}

const UString& TQuarnPicture::Name(TPictureName AKind) const {
  switch (AKind) {
    case pnIdName:
      return FIdName;
    case pnRId:
      return FRId;
    case pnTarget:
      return FTarget;
    default:
      return FUserName;
  }
}

void TQuarnPicture::SetName(TPictureName AKind, const UString& AValue) {
  if (Name(AKind) == AValue) return;
  if (FIndexed) FOwner->Unlink(AKind, this);
  const_cast<UString&>(Name(AKind)) = AValue;
  if (FIndexed) FOwner->Link(AKind, this);
}

void TQuarnPicture::Assign(TQuarnPicture* APicture) {
  if (!APicture || APicture == this) return;
  FOrigType = APicture->FOrigType;
  FOrigData.Clear();
  FOrigData.WriteBuffer(APicture->FOrigData.Memory(), APicture->FOrigData.Size());
  FOrigData.SetPosition(0);
  SetTarget(APicture->FTarget);
  SetUserName(APicture->FUserName);
  MakeIdName();
}

bool TQuarnPicture::Equal(TQuarnPicture* APicture) const {
  if (!APicture) return false;
  int64_t size = FOrigData.Size();
  if (size != APicture->FOrigData.Size()) return false;
  return size == 0 || std::memcmp(FOrigData.Memory(), APicture->FOrigData.Memory(), size_t(size)) == 0;
}

void TQuarnPicture::LoadFromFile(const UString& AFilename) {
  TFileStream stream(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(stream);
}

void TQuarnPicture::LoadFromStream(TStream& AStream) {
  AStream.SetPosition(0);
  FOrigData.Clear();
  FOrigData.CopyFrom(AStream, 0);
  FOrigData.SetPosition(0);
  AStream.SetPosition(0);
}

void TQuarnPicture::SaveToFile(const UString& AFilename, bool AUseOriginalExt) {
  UString name = AFilename;
  if (AUseOriginalExt) {
    // The extension is what follows the last point of the last path component.
    size_t slash = name.find_last_of(u"/\\");
    size_t dot = name.rfind(u'.');
    if (dot != UString::npos && (slash == UString::npos || dot > slash)) name.erase(dot);
    name += u"." + Ext();
  }
  TQuarnOutputFile out(Utf16ToUtf8(name));
  SaveToStream(out.Stream());
  out.Commit();
}

void TQuarnPicture::SaveToStream(TStream& AStream) {
  if (FOrigData.Size() > 0) AStream.WriteBuffer(FOrigData.Memory(), FOrigData.Size());
  FOrigData.SetPosition(0);
}

// --- TQuarnPictureBMP ------------------------------------------------------------------------

TQuarnPictureBMP::TQuarnPictureBMP(TQuarnPictures* AOwner)
    : TQuarnPicture(AOwner), FBitmap(G_QuarnClassFactory.Create<TQuarnBitmap>()) {}

void TQuarnPictureBMP::Assign(TQuarnPicture* APicture) {
  if (!APicture || APicture == this) return;
  TQuarnPicture::Assign(APicture);
  if (auto* source = dynamic_cast<TQuarnPictureBMP*>(APicture); source && !source->FDecoded) {
    // The copy's bytes are the source's: decoded when drawn, as the source's are.
    FFromBytes = true;
    FDecoded = false;
    FPixWidth = source->FPixWidth;
    FPixHeight = source->FPixHeight;
    FBitmap->SetPixSize(0, 0);
  } else if (source) {
    FFromBytes = false;
    FDecoded = true;
    FBitmap->Assign(source->Bitmap());
  } else {
    // A picture without a bitmap of its own: decode the copied bytes as their type.
    FBitmap->LoadFromStream(FOrigData, FOrigType);
    FOrigData.SetPosition(0);
  }
}

void TQuarnPictureBMP::LoadFromStream(TStream& AStream) {
  TQuarnPicture::LoadFromStream(AStream);
  if (FBitmap && HeaderSize(std::string_view(reinterpret_cast<const char*>(FOrigData.Memory()),
                                             size_t(FOrigData.Size())),
                            FPixWidth, FPixHeight)) {
    // Decoded when drawn: until then the header's size serves.
    FBitmap->SetPixSize(0, 0);
    FFromBytes = true;
    FDecoded = false;
    return;
  }
  FFromBytes = false;
  FDecoded = true;
  FBitmap->LoadFromStream(FOrigData, FOrigType);
  FOrigData.SetPosition(0);
}

int64_t TQuarnPictureBMP::DecodedPixels() const {
  return FDecoded && FBitmap ? int64_t(FBitmap->PixWidth()) * FBitmap->PixHeight() : 0;
}

void TQuarnPictureBMP::DropPixels() {
  if (!FFromBytes || !FDecoded || !FBitmap) return;
  FBitmap->SetPixSize(0, 0);
  FDecoded = false;
}

void TQuarnPictureBMP::Decode() const {
  FDecoded = true;
  if (!FBitmap) return;
  if (FOwner) FOwner->MakeRoomForPixels(int64_t(FPixWidth) * FPixHeight, this);
  auto* self = const_cast<TQuarnPictureBMP*>(this);
  FBitmap->LoadFromStream(self->FOrigData, FOrigType);
  self->FOrigData.SetPosition(0);
}

TQuarnGraphicBMPCanvas::TQuarnGraphicBMPCanvas(TQuarnPictures* AOwner, int32_t AWidth, int32_t AHeight)
    : TQuarnPictureBMP(AOwner) {
  FBitmap->SetPixSize(AWidth, AHeight);
}

// --- TQuarnGraphicMetafile -------------------------------------------------------------------

TQuarnGraphicMetafile::TQuarnGraphicMetafile(TQuarnPictures* AOwner) : TQuarnPicture(AOwner) {}

int32_t TQuarnGraphicMetafile::GetHeight() { return FMetafile.PixelHeight(ScreenPPIY()); }

int32_t TQuarnGraphicMetafile::GetWidth() { return FMetafile.PixelWidth(ScreenPPIX()); }

void TQuarnGraphicMetafile::LoadMetafile() {
  FMetafile.Clear();
  try {
    FMetafile.Load(
        std::string_view(reinterpret_cast<const char*>(FOrigData.Memory()), size_t(FOrigData.Size())));
  } catch (const Exception&) {
    // The bytes stay stored; the picture just has no readable metafile.
  }
}

void TQuarnGraphicMetafile::Assign(TQuarnPicture* APicture) {
  if (!APicture || APicture == this) return;
  TQuarnPicture::Assign(APicture);
  LoadMetafile();
}

void TQuarnGraphicMetafile::LoadFromStream(TStream& AStream) {
  TQuarnPicture::LoadFromStream(AStream);
  LoadMetafile();
}

// --- TQuarnPictures --------------------------------------------------------------------------

TQuarnPictures::~TQuarnPictures() {
  // The pictures leave the index before they are freed; the index goes with the whole store, so
  // dropping it first spares each picture its removal from it.
  for (TNameIndex& index : FNames) index.clear();
  for (TQuarnPicture* p : *this) p->FIndexed = false;
}

void TQuarnPictures::MakeRoomForPixels(int64_t APixels, const TQuarnPictureBMP* AFor) {
  int64_t held = 0;
  for (TQuarnPicture* p : *this)
    if (auto* b = dynamic_cast<TQuarnPictureBMP*>(p); b && b != AFor) held += b->DecodedPixels();
  for (TQuarnPicture* p : *this) {
    if (held + APixels <= DecodedPixelBudget) return;
    if (auto* b = dynamic_cast<TQuarnPictureBMP*>(p); b && b != AFor) {
      const int64_t had = b->DecodedPixels();
      b->DropPixels();
      held -= had - b->DecodedPixels();
    }
  }
}

void TQuarnPictures::Notify(TQuarnPicture* AItem, TListNotification AAction) {
  const bool add = AAction == lnAdded;
  if (AItem->FOwner != this || AItem->FIndexed == add) return;
  for (int kind = 0; kind < TQuarnPicture::pnCount; ++kind) {
    if (add)
      Link(kind, AItem);
    else
      Unlink(kind, AItem);
  }
  AItem->FIndexed = add;
}

void TQuarnPictures::Link(int AKind, TQuarnPicture* APicture) {
  const UString& name = APicture->Name(TQuarnPicture::TPictureName(AKind));
  if (!name.empty()) FNames[size_t(AKind)][name].push_back(APicture);
}

void TQuarnPictures::Unlink(int AKind, TQuarnPicture* APicture) {
  const UString& name = APicture->Name(TQuarnPicture::TPictureName(AKind));
  if (name.empty()) return;
  TNameIndex& index = FNames[size_t(AKind)];
  auto it = index.find(name);
  if (it == index.end()) return;
  std::vector<TQuarnPicture*>& same = it->second;
  same.erase(std::remove(same.begin(), same.end(), APicture), same.end());
  if (same.empty()) index.erase(it);
}

TQuarnPicture* TQuarnPictures::FindName(int AKind, const UString& AName) const {
  const auto kind = TQuarnPicture::TPictureName(AKind);
  if (AName.empty()) {
    for (TQuarnPicture* p : *this)
      if (p->Name(kind).empty()) return p;
    return nullptr;
  }
  const TNameIndex& index = FNames[size_t(AKind)];
  auto it = index.find(AName);
  if (it == index.end()) return nullptr;
  const std::vector<TQuarnPicture*>& same = it->second;
  if (same.size() == 1) return same.front();
  // Shared names are rare; the list's order decides among them (it may have been reordered).
  for (TQuarnPicture* p : *this)
    if (p->Name(kind) == AName) return p;
  return nullptr;
}

bool TQuarnPictures::NameTaken(const UString& AName, const TQuarnPicture* AExcept) const {
  auto it = FNames[TQuarnPicture::pnIdName].find(AName);
  if (it == FNames[TQuarnPicture::pnIdName].end()) return false;
  for (TQuarnPicture* p : it->second)
    if (p != AExcept) return true;
  return false;
}

UString TQuarnPictures::FreeName(const TQuarnPicture* AExcept) const {
  // From the count + 1 up: a name made only from the count could repeat one still in use after a
  // removal. Names "Picture<n>" are taken by at most Count() pictures, so the search is short
  // when pictures are added in turn.
  int64_t n = int64_t(Count()) + 1;
  while (NameTaken(NumberedName(n), AExcept)) ++n;
  return NumberedName(n);
}

TQuarnPicture* TQuarnPictures::AddOwned(std::unique_ptr<TQuarnPicture> APicture) {
  TQuarnPicture* p = APicture.get();
  Add(p);
  APicture.release();
  return p;
}

TQuarnPicture* TQuarnPictures::AddPicture(const UString& AFilename) {
  if (TQuarnPicture* found = FindByIdName(AFilename)) return found;
  if (!FileExists(Utf16ToUtf8(AFilename))) throw Exception(u"Can not find picture: " + AFilename);
  UString ext;
  size_t slash = AFilename.find_last_of(u"/\\");
  size_t dot = AFilename.rfind(u'.');
  if (dot != UString::npos && (slash == UString::npos || dot > slash)) ext = AFilename.substr(dot);
  std::unique_ptr<TQuarnPicture> picture = CreateFromExt(LowerCase(ext));
  if (!picture) throw Exception(Format(u"Unknown picture type \"%s\"", ext));
  picture->LoadFromFile(AFilename);
  picture->SetIdName(AFilename);
  return AddOwned(std::move(picture));
}

TQuarnPicture* TQuarnPictures::AddPicture(TStream& AStream) {
  if (std::unique_ptr<TQuarnPicture> picture = CreateFromMagicNumber(AStream)) {
    picture->LoadFromStream(AStream);
    return AddOwned(std::move(picture));
  }
  // A bitmap file wrapped in 8 bytes: 1 and 0x0100 as 16-bit words, then the length of the rest.
  AStream.SetPosition(0);
  uint8_t head[8];
  if (AStream.Read(head, 8) != 8) {
    AStream.SetPosition(0);
    return nullptr;
  }
  AStream.Seek(-8, soCurrent);
  uint16_t w1 = GetLE16(head), w2 = GetLE16(head + 2);
  uint32_t len = GetLE32(head + 4);
  if (w1 != 1 || w2 != 0x0100 || int64_t(len) != AStream.Size() - 8) return nullptr;
  auto picture = std::make_unique<TQuarnPictureBMP>(this);
  picture->SetOrigType(aptBMP);
  TMemoryStream rest;
  AStream.SetPosition(8);
  rest.CopyFrom(AStream, len);
  AStream.SetPosition(0);
  picture->LoadFromStream(rest);
  return AddOwned(std::move(picture));
}

TQuarnPicture* TQuarnPictures::AddPicture(TStream& AStream, const UString& AExt) {
  std::unique_ptr<TQuarnPicture> picture = CreateFromExt(AExt);
  if (!picture) return nullptr;
  picture->LoadFromStream(AStream);
  return AddOwned(std::move(picture));
}

TQuarnPicture* TQuarnPictures::AddPicture(TStream& AStream, const UString& AExt, const UString& AId) {
  if (TQuarnPicture* found = FindByIdName(AId)) return found;
  TQuarnPicture* p = AddPicture(AStream, AExt);
  if (p) p->SetIdName(AId);
  return p;
}

TQuarnGraphicBMPCanvas* TQuarnPictures::AddCanvas(const UString& AIdName, int32_t AWidth, int32_t AHeight) {
  auto canvas = std::make_unique<TQuarnGraphicBMPCanvas>(this, AWidth, AHeight);
  canvas->SetIdName(AIdName);
  TQuarnGraphicBMPCanvas* p = canvas.get();
  AddOwned(std::move(canvas));
  return p;
}

TQuarnGraphicBMPCanvas* TQuarnPictures::AddIfNotHas(const UString& AIdName, int32_t AWidth, int32_t AHeight) {
  if (TQuarnPicture* found = FindByIdName(AIdName)) {
    auto* canvas = dynamic_cast<TQuarnGraphicBMPCanvas*>(found);
    if (!canvas) throw Exception("Picture is not BMP Canvas");
    canvas->Use();
    return canvas;
  }
  return AddCanvas(AIdName, AWidth, AHeight);
}

TQuarnPicture* TQuarnPictures::AddIfNotHas(TQuarnPicture* APicture) {
  if (!APicture) return nullptr;
  if (TQuarnPicture* found = FindEqData(APicture)) return found;
  std::unique_ptr<TQuarnPicture> copy;
  if (APicture->IsBitmap())
    copy = std::make_unique<TQuarnPictureBMP>(this);
  else
    copy = std::make_unique<TQuarnGraphicMetafile>(this);  // a metafile stays a metafile
  copy->Assign(APicture);
  return AddOwned(std::move(copy));
}

std::unique_ptr<TQuarnPicture> TQuarnPictures::CreateFromExt(const UString& AExt) {
  TQuarnPictureType type = PictureTypeFromExt(AExt);
  std::unique_ptr<TQuarnPicture> p;
  switch (type) {
    case aptUnknown:
      return nullptr;
    case aptEMF:
    case aptWMF:
      p = std::make_unique<TQuarnGraphicMetafile>(this);
      break;
    default:
      p = std::make_unique<TQuarnPictureBMP>(this);
      break;
  }
  p->SetOrigType(type);
  return p;
}

std::unique_ptr<TQuarnPicture> TQuarnPictures::CreateFromMagicNumber(TStream& AStream) {
  TQuarnPictureType type;
  bool metafile = false;
  if (TestMagic(AStream, QUARN_MAGIC_BMP))
    type = aptBMP;
  else if (TestMagic(AStream, QUARN_MAGIC_JPG))
    type = aptJPG;
  else if (TestMagic(AStream, QUARN_MAGIC_WMF)) {
    // 01 00 00 00 opens an enhanced metafile's header record: an EMF, shown as a metafile.
    type = aptEMF;
    metafile = true;
  } else if (TestMagic(AStream, QUARN_MAGIC_GIF87a) || TestMagic(AStream, QUARN_MAGIC_GIF89a))
    type = aptGIF;
  else if (TestMagic(AStream, QUARN_MAGIC_PNG))
    type = aptPNG;
  else if (TestMagic(AStream, QUARN_MAGIC_PLACEABLE_WMF)) {
    type = aptWMF;
    metafile = true;
  } else if (TestMagic(AStream, QUARN_MAGIC_TIFF_LE) || TestMagic(AStream, QUARN_MAGIC_TIFF_BE))
    type = aptTIF;
  else
    return nullptr;
  std::unique_ptr<TQuarnPicture> p;
  if (metafile)
    p = std::make_unique<TQuarnGraphicMetafile>(this);
  else
    p = std::make_unique<TQuarnPictureBMP>(this);
  p->SetOrigType(type);
  return p;
}

TQuarnPicture* TQuarnPictures::Find(const UString& AName) const {
  return FindName(TQuarnPicture::pnUserName, AName);
}

TQuarnPicture* TQuarnPictures::FindByIdName(const UString& AIdName) const {
  return FindName(TQuarnPicture::pnIdName, AIdName);
}

TQuarnPicture* TQuarnPictures::FindByRId(const UString& ARId) const {
  return FindName(TQuarnPicture::pnRId, ARId);
}

TQuarnPicture* TQuarnPictures::FindByTarget(const UString& ATarget) const {
  return FindName(TQuarnPicture::pnTarget, ATarget);
}

TQuarnPicture* TQuarnPictures::FindEqData(TQuarnPicture* APicture) const {
  for (TQuarnPicture* p : *this)
    if (p->Equal(APicture)) return p;
  return nullptr;
}

void TQuarnPictures::Remove(TQuarnPicture* APicture) {
  if (!APicture || APicture->RefCount() > 0) return;
  TQuarnPicturesList::Remove(APicture);
}

UString QuarnKnownImageFileFormatsFilter() {
  const UString list = u"*.bmp;*.jpg;*.jpeg;*.wmf;*.emf;*.png;*.tif;*.tiff";
  return u"Image files(" + list + u")|" + list;
}

}  // namespace quarn
