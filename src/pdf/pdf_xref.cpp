/*
 * Numbers a document's indirect objects and writes the index that lets a reader find them, either
 * as a plain table with a trailer or as a cross-reference stream. An object's number is its index
 * in the table, so entries stay in place even after their objects are freed. ToCrossReference
 * selects the stream form and packs unwritten dictionaries into an object stream; the trailer's
 * WriteTo later encodes where each entry lies.
 */
#include "pdf/pdf_xref.h"

#include "pdf/pdf_document.h"

namespace quarn {

// Entry 0 holds no object, so the first one added gets number 1.
TPdfXref::TPdfXref() { FXrefEntries.emplace_back(nullptr); }

TPdfXref::~TPdfXref() {
  for (TPdfXrefEntry& e : FXrefEntries) delete e.FValue;
}

// The table owns obj from here on and deletes it in FreeWritten or the destructor.
void TPdfXref::AddObject(TPdfObject* obj) {
  if (!obj || obj->ObjectType() != otDirectObject) throw EPdfInvalidOperation("AddObject");
  int32_t number = ItemCount();
  FXrefEntries.emplace_back(obj);
  obj->SetObjectNumber(number);
}

TPdfObject* TPdfXref::GetObject(int32_t objectId) const {
  if (objectId < 0 || objectId >= ItemCount()) return nullptr;
  return FXrefEntries[static_cast<size_t>(objectId)].FValue;
}

// Releases the object's memory once it has a byte offset; the entry keeps that offset for the
// table, while GetObject now returns null.
bool TPdfXref::FreeWritten(int32_t objectId) {
  if (objectId <= 0 || objectId >= ItemCount()) return false;
  TPdfXrefEntry& e = FXrefEntries[static_cast<size_t>(objectId)];
  if (e.FByteOffset < 1 || !e.FValue) return false;
  delete e.FValue;
  e.FValue = nullptr;
  return true;
}

void TPdfXref::WriteTo(TPdfWrite& w) {
  w.Add("xref\n0 ").Add(ItemCount()).Add('\n');
  for (const TPdfXrefEntry& e : FXrefEntries) {
    // Zero-padded fixed widths keep entries equally long, as the format demands: offset 17 becomes
    // "0000000017 ".
    w.Add(static_cast<int64_t>(e.ByteOffset()), 10);
    w.Add(static_cast<int64_t>(e.GenerationNumber()), 5);
    w.Add(e.EntryType()).Add(" \n");
  }
}

// --- trailer -------------------------------------------------------------------------------------

TPdfTrailer::TPdfTrailer(TPdfObjectMgr* mgr) : FAttributes(std::make_unique<TPdfDictionary>(mgr)) {
  FAttributes->AddItem("Size", 0);
}

void TPdfTrailer::ToCrossReference(TPdfDocument* doc) {
  FXRef = doc->Xref();
  FCrossReference = new TPdfStream(doc);
  FCrossReference->SetSecondaryAttributes(FAttributes.get());
  FCrossReference->SetDoNotEncrypt(true);
  FAttributes->AddItem("Type", "XRef");
  if (doc->Encryption()) return;
  FObjectStream = new TPdfObjectStream(doc);
  for (int32_t i = 1; i < FXRef->ItemCount(); ++i) {
    TPdfXrefEntry* e = FXRef->Items(i);
    // Freed entries are skipped too, since the cast of a null value yields null.
    if (e->ByteOffset() >= 1 || !dynamic_cast<TPdfDictionary*>(e->Value())) continue;
    e->SetByteOffset(PdfOffsetInObjectStream);
    // AddObject serialises the dictionary at once, so later changes to it do not reach the object
    // stream.
    e->SetObjectStreamIndex(FObjectStream->AddObject(e->Value()));
  }
}

void TPdfTrailer::WriteTo(TPdfWrite& w) {
  if (FCrossReference) {
    // The field must hold the largest offset: address 70000 exceeds two bytes and takes three.
    int w2 = FXrefAddress < 60000 ? 2 : FXrefAddress < 13421772 ? 3 : 4;
    int32_t inStream = FObjectStream ? FObjectStream->ObjectCount() : 0;
    int w3 = inStream < 255 ? 1 : inStream < 65535 ? 2 : 3;
    FAttributes->AddItem("W", new TPdfArray(nullptr, {1, w2, w3}));
    TPdfWrite& x = FCrossReference->Writer();
    for (int32_t i = 0; i < FXRef->ItemCount(); ++i) {
      TPdfXrefEntry* e = FXRef->Items(i);
      if (i == 0) {
        // The -1 fills the last field with FF bytes, 255 when w3 is 1.
        x.AddIntegerBin(0, 1).AddIntegerBin(0, w2).AddIntegerBin(-1, w3);
      } else if (e->Value() == FCrossReference) {
        // The stream's own offset is only stored after this loop, so its address is used directly.
        x.AddIntegerBin(1, 1).AddIntegerBin(FXrefAddress, w2).AddIntegerBin(e->GenerationNumber(), w3);
      } else if (e->ObjectStreamIndex() >= 0 && FObjectStream) {
        x.AddIntegerBin(2, 1)
            .AddIntegerBin(FObjectStream->ObjectNumber(), w2)
            .AddIntegerBin(e->ObjectStreamIndex(), w3);
      } else {
        x.AddIntegerBin(1, 1).AddIntegerBin(e->ByteOffset(), w2).AddIntegerBin(e->GenerationNumber(), w3);
      }
    }
    for (int32_t i = 1; i < FXRef->ItemCount(); ++i)
      if (FXRef->Items(i)->Value() == FCrossReference)
        FXRef->Items(i)->SetByteOffset(static_cast<int32_t>(FXrefAddress));
    FCrossReference->WriteValueTo(w);
  } else {
    w.Add("trailer\n");
    FAttributes->WriteTo(w);
  }
  w.Add("\nstartxref\n").Add(FXrefAddress).Add("\n%%EOF\n");
}

// --- object stream -------------------------------------------------------------------------------

TPdfObjectStream::TPdfObjectStream(TPdfDocument* doc)
    : TPdfXObject(doc),
      FAddingMemory(std::make_unique<TMemoryStream>()),
      FAddingStream(std::make_unique<TPdfWrite>(doc, FAddingMemory.get())) {
  FAttributes->AddItem("Type", "ObjStm");
  FDoNotEncrypt = true;
}

int32_t TPdfObjectStream::AddObject(TPdfObject* value) {
  int32_t index = FObjectCount++;
  FObject.push_back({value->ObjectNumber(), FAddingStream->Position()});
  value->InternalWriteTo(*FAddingStream);
  return index;
}

// The number and offset pairs come first, and both Save calls matter: the first makes Position
// count every pair, the second completes the memory being copied. Objects 5 at 0 and 7 at 20 give
// "5 0 7 20 ", so First is 9.
void TPdfObjectStream::InternalWriteTo(TPdfWrite& w) {
  FAttributes->AddItem("N", FObjectCount);
  TPdfWrite& x = Writer();
  for (const TObjectRecord& r : FObject) x.AddWithSpace(r.Number).AddWithSpace(r.Offset);
  x.Save();
  FAttributes->AddItem("First", static_cast<int32_t>(FWriterStream->Position()));
  FAddingStream->Save();
  x.Add(FAddingMemory->Memory(), static_cast<size_t>(FAddingMemory->Size()));
  TPdfStream::InternalWriteTo(w);
}

}  // namespace quarn
