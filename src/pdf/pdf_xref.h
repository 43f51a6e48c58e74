// The file structure: the cross-reference table that numbers indirect objects and keeps their
// offsets, the trailer with the cross-reference stream of PDF 1.5 and later, and the object
// stream that packs dictionaries there.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "pdf/pdf_objects.h"

namespace quarn {

enum TPdfFileFormat : uint8_t { pdf13, pdf14, pdf15, pdf16 };

// The offset of an object placed in an object stream.
constexpr int32_t PdfOffsetInObjectStream = 2147483647;

// An object's place in the file. Every object has one for the whole run, so the table holds it by
// value in 16 bytes: the only free entry is entry 0, and every object's generation is 0.
class TPdfXrefEntry {
 public:
  // value is null only for the free entry 0.
  explicit TPdfXrefEntry(TPdfObject* value)
      : FByteOffset(value ? -1 : 0), FObjectStreamIndex(value ? -1 : FreeEntry), FValue(value) {}

  char EntryType() const { return FObjectStreamIndex == FreeEntry ? 'f' : 'n'; }
  int32_t ByteOffset() const { return FByteOffset; }
  void SetByteOffset(int32_t v) { FByteOffset = v; }
  uint32_t GenerationNumber() const { return FObjectStreamIndex == FreeEntry ? 65535 : 0; }
  int32_t ObjectStreamIndex() const { return FObjectStreamIndex == FreeEntry ? -1 : FObjectStreamIndex; }
  void SetObjectStreamIndex(int32_t v) { FObjectStreamIndex = v; }
  // The object, owned by the table; null for the free entry and for a written object the table
  // has let go of (TPdfXref::FreeWritten).
  TPdfObject* Value() const { return FValue; }

 private:
  friend class TPdfXref;
  static constexpr int32_t FreeEntry = INT32_MIN;
  int32_t FByteOffset;
  int32_t FObjectStreamIndex;
  TPdfObject* FValue;
};

class TPdfXref : public TPdfObjectMgr {
 public:
  TPdfXref();
  ~TPdfXref() override;
  TPdfXref(const TPdfXref&) = delete;
  TPdfXref& operator=(const TPdfXref&) = delete;
  // Numbers the object (1, 2, 3 ... in order of adding) and takes ownership of it. A null
  // object or one already numbered raises EPdfInvalidOperation "AddObject".
  void AddObject(TPdfObject* obj) override;
  // The object with that number; null when there is none or it was freed once written.
  TPdfObject* GetObject(int32_t objectId) const override;
  // The entry stays where it is while entries are added after it; an index out of range raises
  // the list index error.
  TPdfXrefEntry* Items(int32_t index) {
    if (index < 0 || index >= ItemCount()) ThrowListIndexError(index);
    return &FXrefEntries[static_cast<size_t>(index)];
  }
  int32_t ItemCount() const { return static_cast<int32_t>(FXrefEntries.size()); }
  // Frees an object already written whose number is all later writing needs (a flushed page's
  // content stream): its entry keeps the offset, GetObject gives null from now on. False, freeing
  // nothing, when the object has not been written.
  bool FreeWritten(int32_t objectId);
  // The classic table: "xref\n0 n\n" and 20 bytes per entry.
  void WriteTo(TPdfWrite& w);

 private:
  std::deque<TPdfXrefEntry> FXrefEntries;
};

class TPdfObjectStream;

class TPdfTrailer {
 public:
  explicit TPdfTrailer(TPdfObjectMgr* mgr);
  TPdfTrailer(const TPdfTrailer&) = delete;
  TPdfTrailer& operator=(const TPdfTrailer&) = delete;
  TPdfDictionary* Attributes() const { return FAttributes.get(); }
  int64_t XrefAddress() const { return FXrefAddress; }
  void SetXrefAddress(int64_t v) { FXrefAddress = v; }
  TPdfStream* CrossReference() const { return FCrossReference; }
  TPdfObjectStream* ObjectStream() const { return FObjectStream; }
  // Prepares the cross-reference stream (and, unencrypted, the object stream holding every
  // dictionary not yet written).
  void ToCrossReference(TPdfDocument* doc);
  void WriteTo(TPdfWrite& w);

 private:
  std::unique_ptr<TPdfDictionary> FAttributes;
  int64_t FXrefAddress = 0;
  TPdfStream* FCrossReference = nullptr;      // owned by the table
  TPdfObjectStream* FObjectStream = nullptr;  // owned by the table
  TPdfXref* FXRef = nullptr;
};

class TPdfObjectStream : public TPdfXObject {
 public:
  explicit TPdfObjectStream(TPdfDocument* doc);
  // Writes the value into the stream at once and returns its index there.
  int32_t AddObject(TPdfObject* value);
  int32_t ObjectCount() const { return FObjectCount; }
  void InternalWriteTo(TPdfWrite& w) override;

 private:
  struct TObjectRecord {
    int32_t Number;
    int64_t Offset;
  };
  int32_t FObjectCount = 0;
  std::unique_ptr<TMemoryStream> FAddingMemory;
  std::unique_ptr<TPdfWrite> FAddingStream;
  std::vector<TObjectRecord> FObject;
};

}  // namespace quarn
