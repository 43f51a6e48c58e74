// The file structure: the cross-reference table that numbers indirect objects and keeps their
// offsets, the trailer with the cross-reference stream of PDF 1.5 and later, and the object
// stream that packs dictionaries there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/object_list.h"
#include "pdf/pdf_objects.h"

namespace quarn {

enum TPdfFileFormat : uint8_t { pdf13, pdf14, pdf15, pdf16 };

// The offset of an object placed in an object stream.
constexpr int32_t PdfOffsetInObjectStream = 2147483647;

class TPdfXrefEntry {
 public:
  // Takes ownership of value (null for the free entry 0).
  explicit TPdfXrefEntry(TPdfObject* value);
  ~TPdfXrefEntry();
  TPdfXrefEntry(const TPdfXrefEntry&) = delete;
  TPdfXrefEntry& operator=(const TPdfXrefEntry&) = delete;

  char EntryType() const { return FEntryType; }
  int32_t ByteOffset() const { return FByteOffset; }
  void SetByteOffset(int32_t v) { FByteOffset = v; }
  uint32_t GenerationNumber() const { return FGenerationNumber; }
  int32_t ObjectStreamIndex() const { return FObjectStreamIndex; }
  void SetObjectStreamIndex(int32_t v) { FObjectStreamIndex = v; }
  TPdfObject* Value() const { return FValue; }

 private:
  friend class TPdfXref;
  char FEntryType;
  int32_t FByteOffset = -1;
  uint32_t FGenerationNumber = 0;
  int32_t FObjectStreamIndex = -1;
  TPdfObject* FValue;
};

class TPdfXref : public TPdfObjectMgr {
 public:
  TPdfXref();
  // Numbers the object (1, 2, 3 ... in order of adding) and takes ownership of it. A null
  // object or one already numbered raises EPdfInvalidOperation "AddObject".
  void AddObject(TPdfObject* obj) override;
  TPdfObject* GetObject(int32_t objectId) const override;
  TPdfXrefEntry* Items(int32_t index) const { return FXrefEntries.Items(index); }
  int32_t ItemCount() const { return FXrefEntries.Count(); }
  // The classic table: "xref\n0 n\n" and 20 bytes per entry.
  void WriteTo(TPdfWrite& w);

 private:
  ObjectList<TPdfXrefEntry> FXrefEntries;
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
