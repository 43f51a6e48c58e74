// Pictures and the picture store: the bytes of every image a document shows, exactly as read, with
// their type, the names the file formats refer to them by, and a count of uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/object_list.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "model/core/picture_types.h"
#include "model/graphics/graphic_types.h"
#include "model/platform/platform_classes.h"
#include "base/metafile.h"

namespace quarn {

class TQuarnPictures;

class TQuarnPicture {
 public:
  // IdName "Picture" + a number not used by another picture of AOwner (starting at its count + 1),
  // type aptBMP, empty data.
  explicit TQuarnPicture(TQuarnPictures* AOwner);
  virtual ~TQuarnPicture();
  TQuarnPicture(const TQuarnPicture&) = delete;
  TQuarnPicture& operator=(const TQuarnPicture&) = delete;

  int32_t RefCount() const { return FRefCount; }
  TQuarnPictures* Owner() const { return FOwner; }
  TQuarnPictureType OrigType() const { return FOrigType; }
  // Sets the type; UserName := IdName + "." + Ext (IdName alone when Ext is empty).
  void SetOrigType(TQuarnPictureType AType);
  TMemoryStream& OrigData() { return FOrigData; }
  const TMemoryStream& OrigData() const { return FOrigData; }
  // The four names the store finds pictures by; a picture in a store keeps its index current.
  const UString& IdName() const { return FIdName; }
  void SetIdName(const UString& AValue) { SetName(pnIdName, AValue); }
  const UString& RId() const { return FRId; }
  void SetRId(const UString& AValue) { SetName(pnRId, AValue); }
  const UString& Target() const { return FTarget; }
  void SetTarget(const UString& AValue) { SetName(pnTarget, AValue); }
  const UString& UserName() const { return FUserName; }
  void SetUserName(const UString& AValue) { SetName(pnUserName, AValue); }
  const UString& TempName() const { return FTempName; }
  void SetTempName(const UString& AValue) { FTempName = AValue; }
  int32_t TempIndex() const { return FTempIndex; }
  void SetTempIndex(int32_t AValue) { FTempIndex = AValue; }
  bool Unsupported() const { return FUnsupported; }
  void SetUnsupported(bool AValue) { FUnsupported = AValue; }
  // Size in pixels.
  int32_t Width() { return GetWidth(); }
  int32_t Height() { return GetHeight(); }

  virtual int32_t GetHeight() = 0;
  virtual int32_t GetWidth() = 0;
  // Copies type, data, Target and UserName (not RId, TempName, TempIndex, Unsupported), then makes
  // the id name unique in the store.
  virtual void Assign(TQuarnPicture* APicture);
  virtual bool IsBitmap() { return true; }
  virtual void LoadFromFile(const UString& AFilename);
  // Copies the whole of AStream (from position 0) into the data and rewinds both.
  virtual void LoadFromStream(TStream& AStream);
  // With AUseOriginalExt the file name's extension becomes "." + Ext.
  virtual void SaveToFile(const UString& AFilename, bool AUseOriginalExt);
  // Writes the whole data and rewinds it.
  virtual void SaveToStream(TStream& AStream);

  void Use() { ++FRefCount; }
  void Release() { --FRefCount; }
  // The two stored byte streams are equal.
  bool Equal(TQuarnPicture* APicture) const;
  // Extension of OrigType without a point ("jpeg", "tiff", ...); empty for PIC, RAW and unknown.
  UString Ext() const;

 protected:
  // IdName unique in the store ("Picture" + n), then UserName := IdName when it is empty.
  void MakeIdName();

  enum TPictureName : uint8_t { pnIdName, pnRId, pnTarget, pnUserName, pnCount };
  const UString& Name(TPictureName AKind) const;
  void SetName(TPictureName AKind, const UString& AValue);

  int32_t FRefCount = 0;
  TQuarnPictures* FOwner = nullptr;
  TQuarnPictureType FOrigType = aptBMP;
  mutable TMemoryStream FOrigData;  // the stream interface has no const size query
  UString FIdName;
  UString FRId;
  UString FTarget;
  UString FUserName;
  UString FTempName;
  int32_t FTempIndex = 0;
  bool FUnsupported = false;
  bool FIndexed = false;  // entered in its owner's name index (while it is in the store)

  friend class TQuarnPictures;
};

// A picture shown through a platform bitmap made by the class factory.
//
// A picture read from bytes whose header gives its size (PNG, JPEG, GIF) is decoded when its pixels
// are first asked for, not when it is read, and its store keeps at most
// TQuarnPictures::DecodedPixelBudget pixels decoded at once: decoding one more drops the pixels of
// the others first (decoded again when next asked for). A few kilobytes of compressed pixels can
// stand for a quarter of a gigabyte each, and a document may hold any number of them.
class TQuarnPictureBMP : public TQuarnPicture {
 public:
  explicit TQuarnPictureBMP(TQuarnPictures* AOwner);
  // The bitmap with its pixels (decoded now if they are not).
  TQuarnBitmap* Bitmap() const {
    if (!FDecoded) Decode();
    return FBitmap.get();
  }
  int32_t GetHeight() override { return FDecoded ? FBitmap->PixHeight() : FPixHeight; }
  int32_t GetWidth() override { return FDecoded ? FBitmap->PixWidth() : FPixWidth; }
  void Assign(TQuarnPicture* APicture) override;
  void LoadFromStream(TStream& AStream) override;
  // Pixels held decoded now (0 for a picture whose pixels were dropped or not yet decoded).
  int64_t DecodedPixels() const;
  // Drops the decoded pixels of a picture read from bytes; they are decoded again when asked for.
  void DropPixels();

 protected:
  std::unique_ptr<TQuarnBitmap> FBitmap;

 private:
  void Decode() const;
  // Read from bytes whose header gave the size: the pixels may be dropped and decoded again.
  bool FFromBytes = false;
  mutable bool FDecoded = true;
  int32_t FPixWidth = 0, FPixHeight = 0;
};

// A bitmap picture the program makes at a given pixel size (barcodes draw into one).
class TQuarnGraphicBMPCanvas : public TQuarnPictureBMP {
 public:
  TQuarnGraphicBMPCanvas(TQuarnPictures* AOwner, int32_t AWidth, int32_t AHeight);
  TQuarnGraphicBMPCanvasUpdate Update() const { return FUpdate; }
  void SetUpdate(TQuarnGraphicBMPCanvasUpdate AValue) { FUpdate = AValue; }

 private:
  TQuarnGraphicBMPCanvasUpdate FUpdate = agbcuOnce;
};

// An enhanced or Windows metafile picture; its size comes from the metafile header.
class TQuarnGraphicMetafile : public TQuarnPicture {
 public:
  explicit TQuarnGraphicMetafile(TQuarnPictures* AOwner);
  // The native handle: the metafile data object, for this binding's drawing surfaces.
  TQuarnHandle Handle() const { return reinterpret_cast<TQuarnHandle>(&FMetafile); }
  const TMetafileData& Metafile() const { return FMetafile; }
  int32_t GetHeight() override;
  int32_t GetWidth() override;
  bool IsBitmap() override { return false; }
  void Assign(TQuarnPicture* APicture) override;
  // Stores the bytes; a metafile that can not be read leaves the metafile empty, without raising.
  void LoadFromStream(TStream& AStream) override;

 private:
  void LoadMetafile();
  TMetafileData FMetafile;
};

using TQuarnPicturesList = ObjectList<TQuarnPicture>;

// The pictures of one document (or the picture bullets of a numbering); owns them.
class TQuarnPictures : public TQuarnPicturesList {
 public:
  TQuarnPictures() : TQuarnPicturesList(true) {}
  // Empties the list while its index is still there.
  ~TQuarnPictures() override;

  // The stored picture whose IdName equals AFilename (unchanged, no use counted), or the file's
  // picture, added. Raises "Can not find picture: " + name and "Unknown picture type \"%s\"".
  TQuarnPicture* AddPicture(const UString& AFilename);
  // By the stream's first bytes; nullptr (nothing added) when the content is not recognised.
  TQuarnPicture* AddPicture(TStream& AStream);
  // By the extension; nullptr when it is not a picture extension.
  TQuarnPicture* AddPicture(TStream& AStream, const UString& AExt);
  // The stored picture named AId, else AddPicture(AStream, AExt) named AId.
  TQuarnPicture* AddPicture(TStream& AStream, const UString& AExt, const UString& AId);
  TQuarnGraphicBMPCanvas* AddCanvas(const UString& AIdName, int32_t AWidth, int32_t AHeight);
  // The stored canvas named AIdName after one Use, else a new canvas; raises "Picture is not BMP
  // Canvas" when the name belongs to another kind of picture.
  TQuarnGraphicBMPCanvas* AddIfNotHas(const UString& AIdName, int32_t AWidth, int32_t AHeight);
  // The first stored picture with equal data, else a copy of APicture added to this store. No use
  // is counted on either: callers take their own.
  TQuarnPicture* AddIfNotHas(TQuarnPicture* APicture);
  // A picture of this store (not added) by extension / by magic number; nullptr when unknown.
  std::unique_ptr<TQuarnPicture> CreateFromExt(const UString& AExt);
  std::unique_ptr<TQuarnPicture> CreateFromMagicNumber(TStream& AStream);

  int32_t Find(const TQuarnPicture* APicture) const { return IndexOf(APicture); }
  // The first picture whose UserName equals AName.
  TQuarnPicture* Find(const UString& AName) const;
  TQuarnPicture* FindByIdName(const UString& AIdName) const;
  TQuarnPicture* FindByRId(const UString& ARId) const;
  TQuarnPicture* FindByTarget(const UString& ATarget) const;
  TQuarnPicture* FindEqData(TQuarnPicture* APicture) const;
  // Removes and frees APicture when it is in the store and has no uses.
  void Remove(TQuarnPicture* APicture);

  // Pixels the store's pictures read from bytes keep decoded at once: 384 MB of pixels, room for
  // the largest picture a decoder accepts, or for eight photographs of 12 million pixels.
  static constexpr int64_t DecodedPixelBudget = int64_t(96) << 20;
  // Drops the decoded pixels of the store's pictures other than AFor until APixels more fit within
  // the budget.
  void MakeRoomForPixels(int64_t APixels, const TQuarnPictureBMP* AFor);

 protected:
  void Notify(TQuarnPicture* AItem, TListNotification AAction) override;

 private:
  friend class TQuarnPicture;
  TQuarnPicture* AddOwned(std::unique_ptr<TQuarnPicture> APicture);
  // The pictures of the store under one name, in the order they entered it. Empty names are not
  // indexed (many pictures share them); those look-ups scan the list, which stops at the first.
  using TNameIndex = std::unordered_map<UString, std::vector<TQuarnPicture*>>;
  void Link(int AKind, TQuarnPicture* APicture);
  void Unlink(int AKind, TQuarnPicture* APicture);
  TQuarnPicture* FindName(int AKind, const UString& AName) const;
  // True when a picture of the store other than AExcept has the id name AName.
  bool NameTaken(const UString& AName, const TQuarnPicture* AExcept) const;
  // The first free "Picture<n>" id name, n from the store's count + 1.
  UString FreeName(const TQuarnPicture* AExcept) const;
  std::array<TNameIndex, 4> FNames;
};

// The filter text of an open-file dialog for pictures.
UString QuarnKnownImageFileFormatsFilter();

}  // namespace quarn
