// The PDF object model: values that serialise themselves through TPdfWrite, direct, indirect
// and placeholder objects, arrays, dictionaries, streams and the object manager interface.
//
// Ownership: an indirect object belongs to its cross-reference entry; an array owns its items,
// a dictionary its elements. Adding an indirect object to a container stores a placeholder
// (TPdfVirtualObject) carrying its number, owned by the container, never the object itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/object_list.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "pdf/pdf_write.h"

namespace quarn {

class TPdfDocument;
class TPdfObjectMgr;

enum TPdfObjectType : uint8_t { otDirectObject, otIndirectObject, otVirtualObject };

class TPdfObject {
 public:
  TPdfObject() = default;
  TPdfObject(const TPdfObject&) = delete;
  TPdfObject& operator=(const TPdfObject&) = delete;
  virtual ~TPdfObject() = default;

  // A direct object writes its value, any other its reference "n g R".
  void WriteTo(TPdfWrite& w);
  // "n g obj\n" value "\nendobj\n"; only for indirect objects.
  void WriteValueTo(TPdfWrite& w);
  // True when the serialised value begins with a delimiter (no blank needed before it).
  virtual bool SpaceNotNeeded() const { return false; }

  TPdfObjectType ObjectType() const { return FObjectType; }
  int32_t ObjectNumber() const { return FObjectNumber; }
  uint32_t GenerationNumber() const { return FGenerationNumber; }
  // A number above 0 makes the object indirect, anything else direct.
  void SetObjectNumber(int32_t n);
  bool SaveAtTheEnd() const { return FSaveAtTheEnd; }
  void SetSaveAtTheEnd(bool v) { FSaveAtTheEnd = v; }
  void ForceSaveNow() { FSaveAtTheEnd = false; }

  // The base records the object as the document's current one (string and stream encryption
  // keys on it) when it has a number, and writes nothing.
  virtual void InternalWriteTo(TPdfWrite& w);

 protected:
  TPdfObjectType FObjectType = otDirectObject;
  int32_t FObjectNumber = -1;
  uint32_t FGenerationNumber = 0;
  bool FSaveAtTheEnd = false;
};

class TPdfVirtualObject : public TPdfObject {
 public:
  explicit TPdfVirtualObject(int32_t objectId);
};

class TPdfNull : public TPdfObject {
 public:
  void InternalWriteTo(TPdfWrite& w) override;
};

// A direct value object: the value and its accessors; each kind writes itself.
template <typename T>
class TPdfValueObject : public TPdfObject {
 public:
  explicit TPdfValueObject(T v = T{}) : FValue(v) {}
  T Value() const { return FValue; }
  void SetValue(T v) { FValue = v; }

 private:
  T FValue;
};

class TPdfBoolean : public TPdfValueObject<bool> {
 public:
  using TPdfValueObject::TPdfValueObject;
  void InternalWriteTo(TPdfWrite& w) override;
};

class TPdfNumber : public TPdfValueObject<int32_t> {
 public:
  using TPdfValueObject::TPdfValueObject;
  void InternalWriteTo(TPdfWrite& w) override;
};

class TPdfReal : public TPdfValueObject<double> {
 public:
  using TPdfValueObject::TPdfValueObject;
  void InternalWriteTo(TPdfWrite& w) override;
};

// A string held as bytes; the kinds below differ in how they are written.
class TPdfStringObject : public TPdfObject {
 public:
  explicit TPdfStringObject(std::string v = {}) : FValue(std::move(v)) {}
  const std::string& Value() const { return FValue; }
  void SetValue(std::string v) { FValue = std::move(v); }
  bool SpaceNotNeeded() const override { return true; }

 protected:
  std::string FValue;
};

// An 8-bit string in the document's code page.
class TPdfText : public TPdfStringObject {
 public:
  using TPdfStringObject::TPdfStringObject;
  void InternalWriteTo(TPdfWrite& w) override;
};

// Bytes copied into the file as they are.
class TPdfRawText : public TPdfText {
 public:
  using TPdfText::TPdfText;
  bool SpaceNotNeeded() const override { return false; }
  void InternalWriteTo(TPdfWrite& w) override;
};

// A literal string that is never encrypted.
class TPdfClearText : public TPdfText {
 public:
  using TPdfText::TPdfText;
  TPdfClearText(const void* buffer, size_t len)
      : TPdfText(std::string(static_cast<const char*>(buffer), len)) {}
  void InternalWriteTo(TPdfWrite& w) override;
};

class TPdfName : public TPdfText {
 public:
  using TPdfText::TPdfText;
  void InternalWriteTo(TPdfWrite& w) override;
};

// A text string given as UTF-8. It is written as a literal where PDFDocEncoding and code page
// 1252 agree on every character, else as UTF-16BE with a byte-order mark.
class TPdfTextUTF8 : public TPdfStringObject {
 public:
  using TPdfStringObject::TPdfStringObject;
  void InternalWriteTo(TPdfWrite& w) override;
};

// A text string given and read as UTF-16, kept as UTF-8.
class TPdfTextString : public TPdfTextUTF8 {
 public:
  explicit TPdfTextString(UStringView v = {}) : TPdfTextUTF8(Utf16ToUtf8(v)) {}
  UString GetValue() const { return Utf8ToUtf16(FValue); }
  void SetValue(UStringView v) { FValue = Utf16ToUtf8(v); }
};

class TPdfObjectMgr {
 public:
  virtual ~TPdfObjectMgr() = default;
  virtual void AddObject(TPdfObject* obj) = 0;
  // The indirect object with that number, or null.
  virtual TPdfObject* GetObject(int32_t objectId) const = 0;
};

class TPdfArray : public TPdfObject {
 public:
  explicit TPdfArray(TPdfObjectMgr* mgr) : FObjectMgr(mgr) {}
  TPdfArray(TPdfObjectMgr* mgr, std::initializer_list<int32_t> values);
  TPdfArray(TPdfObjectMgr* mgr, const uint16_t* values, int count);
  TPdfArray(TPdfObjectMgr* mgr, std::initializer_list<const char*> names);
  TPdfArray(TPdfObjectMgr* mgr, std::initializer_list<double> values);

  // Takes ownership of a direct item; an indirect item is stored as a placeholder. Returns the
  // index; an object already in the list is not added again.
  int32_t AddItem(TPdfObject* item);
  void InsertItem(int32_t index, TPdfObject* item);
  // The item, a placeholder resolved through the object manager (null without one).
  TPdfObject* Items(int32_t index) const;
  int32_t ItemCount() const { return FArray.Count(); }
  TPdfName* FindName(std::string_view name) const;
  bool RemoveName(std::string_view name);
  TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }
  bool SpaceNotNeeded() const override { return true; }
  void InternalWriteTo(TPdfWrite& w) override;

 private:
  TPdfObject* Stored(TPdfObject* item);
  ObjectList<TPdfObject> FArray;
  TPdfObjectMgr* FObjectMgr;
};

class TPdfDictionaryElement {
 public:
  // Takes ownership of value.
  TPdfDictionaryElement(std::string_view key, TPdfObject* value, bool isInternal = false);
  const std::string& Key() const { return FKey->Value(); }
  TPdfName* KeyName() const { return FKey.get(); }
  TPdfObject* Value() const { return FValue.get(); }
  bool IsInternal() const { return FIsInternal; }

 private:
  std::unique_ptr<TPdfName> FKey;
  std::unique_ptr<TPdfObject> FValue;
  bool FIsInternal;
};

class TPdfBoolean;
class TPdfStream;

class TPdfDictionary : public TPdfObject {
 public:
  explicit TPdfDictionary(TPdfObjectMgr* mgr) : FObjectMgr(mgr) {}

  // Replaces an element with the same key (the new one goes to the end). Takes ownership of a
  // direct value; an indirect one is stored as a placeholder. A null value raises
  // EPdfInvalidValue "TPdfDictionaryElement".
  void AddItem(std::string_view key, TPdfObject* value, bool isInternal = false);
  void AddItem(std::string_view key, std::string_view nameValue);
  void AddItem(std::string_view key, const char* nameValue) { AddItem(key, std::string_view(nameValue)); }
  void AddItem(std::string_view key, int32_t value);
  void AddItemText(std::string_view key, std::string_view value);
  void AddItemTextUTF8(std::string_view key, std::string_view value);
  void AddItemTextString(std::string_view key, UStringView value);
  void RemoveItem(std::string_view key);
  // Removes every element, and frees the room they took.
  void Clear();

  TPdfObject* ValueByName(std::string_view key) const;
  TPdfNumber* PdfNumberByName(std::string_view key) const;
  TPdfText* PdfTextByName(std::string_view key) const;
  TPdfReal* PdfRealByName(std::string_view key) const;
  TPdfName* PdfNameByName(std::string_view key) const;
  TPdfDictionary* PdfDictionaryByName(std::string_view key) const;
  TPdfArray* PdfArrayByName(std::string_view key) const;
  TPdfBoolean* PdfBooleanByName(std::string_view key) const;
  std::string PdfTextValueByName(std::string_view key) const;
  std::string PdfTextUTF8ValueByName(std::string_view key) const;
  UString PdfTextStringValueByName(std::string_view key) const;
  // The /Type name, or "".
  std::string getTypeOf() const;

  TPdfDictionaryElement* Items(int32_t index) const { return FArray.Items(index); }
  int32_t ItemCount() const { return FArray.Count(); }
  TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }

  // "<<", own elements, those of secondary (when given), ">>".
  void DirectWriteto(TPdfWrite& w, TPdfDictionary* secondary);
  bool SpaceNotNeeded() const override { return true; }
  void InternalWriteTo(TPdfWrite& w) override;

 private:
  void WriteElements(TPdfWrite& w);
  TPdfDictionaryElement* Find(std::string_view key) const;
  ObjectList<TPdfDictionaryElement> FArray;
  // Key look-up for large dictionaries (resource dictionaries of documents with many images or
  // fonts); small ones, nearly all, are searched directly and hold no table. Keys point into the
  // elements' own names.
  std::unique_ptr<std::unordered_map<std::string_view, TPdfDictionaryElement*>> FIndex;
  TPdfObjectMgr* FObjectMgr;
};

enum TPdfCompressionMethod : uint8_t { cmNone, cmFlateDecode };

// Below this many bytes a FlateDecode stream is stored as it is.
constexpr int64_t PdfMinCompressSize = 100;

// The bytes a stream's writer fills: appended without first zeroing the room they take, and able
// to hand its memory on, so the document can give one stream's memory to the next.
class TPdfStreamBuffer : public TMemoryStream {
 public:
  // doc (may be null) lends its spare memory on the first write: a stream that stays empty until
  // the end (fonts, the metadata) does not hold memory meanwhile.
  explicit TPdfStreamBuffer(TPdfDocument* doc) : FSpareFrom(doc) {}
  int64_t Write(const void* buffer, int64_t count) override;
  // Takes AData's memory (its bytes are dropped) in place of this buffer's.
  void Adopt(std::vector<uint8_t>&& AData);
  // The memory, with the bytes in it; the buffer is left empty.
  std::vector<uint8_t> Release();

 private:
  TPdfDocument* FSpareFrom;
};

class TPdfStream : public TPdfObject {
 public:
  // Added to the document's table (numbered now) unless dontAddToXref; doc may be null for a
  // free-standing stream.
  explicit TPdfStream(TPdfDocument* doc, bool dontAddToXref = false);
  ~TPdfStream() override;

  TPdfDictionary* Attributes() const { return FAttributes.get(); }
  TPdfDictionary* SecondaryAttributes() const { return FSecondaryAttributes; }
  void SetSecondaryAttributes(TPdfDictionary* d) { FSecondaryAttributes = d; }
  bool DoNotEncrypt() const { return FDoNotEncrypt; }
  void SetDoNotEncrypt(bool v) { FDoNotEncrypt = v; }
  const std::string& Filter() const { return FFilter; }
  void SetFilter(std::string f) { FFilter = std::move(f); }
  // The content is written through this writer. A stream that has been written has none until it
  // is asked for again: a long document keeps every page's written stream, and a writer is
  // half a kilobyte.
  TPdfWrite& Writer() {
    if (!FWriter) FWriter = std::make_unique<TPdfWrite>(FDoc, FWriterStream.get());
    return *FWriter;
  }
  TPdfDocument* Doc() const { return FDoc; }
  // Tells streams apart over the whole run, unlike an address, which a later stream may take once
  // this one is freed (a flushed page's content is); never 0.
  uint64_t Serial() const { return FSerial; }
  void InternalWriteTo(TPdfWrite& w) override;

 protected:
  TPdfDocument* FDoc;
  uint64_t FSerial;
  std::unique_ptr<TPdfDictionary> FAttributes;
  TPdfDictionary* FSecondaryAttributes = nullptr;
  bool FDoNotEncrypt = false;
  std::string FFilter;
  std::unique_ptr<TPdfStreamBuffer> FWriterStream;
  std::unique_ptr<TPdfWrite> FWriter;
};

// An external object (image or form). Images keep the 128-bit hash of their pixels so an
// identical picture is written once.
class TPdfXObject : public TPdfStream {
 public:
  using TPdfStream::TPdfStream;
  const std::array<uint8_t, 16>& Hash() const { return FHash; }
  void SetHash(const std::array<uint8_t, 16>& h) { FHash = h; }

 private:
  std::array<uint8_t, 16> FHash{};
};

// Bytes copied into the file as they are.
class TPdfBinary : public TPdfObject {
 public:
  TPdfBinary() : FStream(std::make_unique<TMemoryStream>()) {}
  TMemoryStream& Stream() { return *FStream; }
  void InternalWriteTo(TPdfWrite& w) override;

 private:
  std::unique_ptr<TMemoryStream> FStream;
};

// A document-level object over an indirect dictionary that may still change until saving: the
// dictionary is owned by the cross-reference table and marked to be written at the end.
class TPdfDictionaryWrapper {
 public:
  TPdfDictionaryWrapper() = default;
  TPdfDictionaryWrapper(const TPdfDictionaryWrapper&) = delete;
  TPdfDictionaryWrapper& operator=(const TPdfDictionaryWrapper&) = delete;
  virtual ~TPdfDictionaryWrapper() = default;
  TPdfDictionary* Data() const { return FData; }
  void SetData(TPdfDictionary* d);
  bool HasData() const { return FData != nullptr; }

 protected:
  TPdfDictionary* FData = nullptr;
};

}  // namespace quarn
