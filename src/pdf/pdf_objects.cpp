/*
 * Serialises the PDF values and lets the document look up and change them until they are written.
 * WriteTo decides between a value and a reference, WriteValueTo wraps an indirect object's value
 * in its obj and endobj lines, and each type's InternalWriteTo supplies the value itself.
 * Containers write their items through WriteTo, so a placeholder comes out as a reference and a
 * direct item in full. The object number last recorded in the document selects the encryption key,
 * so it is set before any string or stream data goes out. Streams collect content in memory, then
 * compress, encrypt and write it, and pass their buffers on through the document.
 */
#include "pdf/pdf_objects.h"

#include <algorithm>
#include <atomic>

#include "package/deflate_streams.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_encryption.h"

namespace quarn {

// --- TPdfObject ----------------------------------------------------------------------------------

void TPdfObject::SetObjectNumber(int32_t n) {
  FObjectNumber = n;
  FObjectType = n > 0 ? otIndirectObject : otDirectObject;
}

void TPdfObject::InternalWriteTo(TPdfWrite& w) {
  // A direct object nested in an indirect one has number -1 and so leaves the outer object's
  // number current. Its strings are then encrypted with the key of the object that contains them.
  if (FObjectNumber > 0 && w.Doc()) w.Doc()->SetCurrentObject(FObjectNumber, FGenerationNumber);
}

void TPdfObject::WriteTo(TPdfWrite& w) {
  if (FObjectType == otDirectObject) {
    InternalWriteTo(w);
    return;
  }
  // Placeholders come here as well as indirect objects: a TPdfVirtualObject made for object 12
  // writes "12 0 R".
  w.AddWithSpace(FObjectNumber).AddWithSpace(static_cast<int64_t>(FGenerationNumber)).Add('R');
}

void TPdfObject::WriteValueTo(TPdfWrite& w) {
  // Placeholders are refused too, since they carry a number but no value.
  if (FObjectType != otIndirectObject) throw EPdfInvalidOperation("WriteValueTo");
  w.AddWithSpace(FObjectNumber).AddWithSpace(static_cast<int64_t>(FGenerationNumber)).Add("obj\n");
  // Every value of an indirect object encrypts with that object's key, also a string that is
  // itself the indirect object (its own writing does not record the object).
  if (w.Doc()) w.Doc()->SetCurrentObject(FObjectNumber, FGenerationNumber);
  InternalWriteTo(w);
  w.Add("\nendobj\n");
}

// The fields are set directly because SetObjectNumber would make this an otIndirectObject, which
// containers would replace with yet another placeholder and not resolve on reading.
TPdfVirtualObject::TPdfVirtualObject(int32_t objectId) {
  FObjectNumber = objectId;
  FObjectType = otVirtualObject;
}

void TPdfNull::InternalWriteTo(TPdfWrite& w) { w.Add("null"); }

void TPdfBoolean::InternalWriteTo(TPdfWrite& w) { w.Add(Value() ? "true" : "false"); }

void TPdfNumber::InternalWriteTo(TPdfWrite& w) { w.Add(Value()); }

void TPdfReal::InternalWriteTo(TPdfWrite& w) { w.Add(Value()); }

void TPdfText::InternalWriteTo(TPdfWrite& w) {
  // Text with multi-byte characters of the document's code page has no literal form here, so it is
  // converted and written as a Unicode string.
  if (_HasMultiByteString(FValue)) {
    w.AddUnicodeString(w.ToWideChar(FValue));
    return;
  }
  w.Add('(').AddEscapeContent(FValue).Add(')');
}

void TPdfRawText::InternalWriteTo(TPdfWrite& w) { w.Add(FValue); }

// Uses AddEscape where TPdfText uses AddEscapeContent; that difference is what keeps this string
// unencrypted.
void TPdfClearText::InternalWriteTo(TPdfWrite& w) { w.Add('(').AddEscape(FValue).Add(')'); }

void TPdfName::InternalWriteTo(TPdfWrite& w) { w.Add('/').AddEscapeName(FValue); }

void TPdfTextUTF8::InternalWriteTo(TPdfWrite& w) {
  UString u = Utf8ToUtf16(FValue);
  if (!IsPdfDocEncodingSafe(u)) {
    w.AddUnicodeString(u);
    return;
  }
  // Every safe character is below U+0100 and has the same byte in both encodings.
  std::string bytes(u.size(), '\0');
  // For example "é" is the two bytes C3 A9 in FValue, the single unit 00E9 in u, and the one byte
  // E9 in the literal.
  for (size_t i = 0; i < u.size(); ++i) bytes[i] = static_cast<char>(u[i]);
  w.Add('(').AddEscapeContent(bytes).Add(')');
}

// --- TPdfArray -----------------------------------------------------------------------------------

TPdfArray::TPdfArray(TPdfObjectMgr* mgr, std::initializer_list<int32_t> values) : FObjectMgr(mgr) {
  for (int32_t v : values) FArray.Add(new TPdfNumber(v));
}

TPdfArray::TPdfArray(TPdfObjectMgr* mgr, const uint16_t* values, int count) : FObjectMgr(mgr) {
  for (int i = 0; i < count; ++i) FArray.Add(new TPdfNumber(values[i]));
}

TPdfArray::TPdfArray(TPdfObjectMgr* mgr, std::initializer_list<const char*> names) : FObjectMgr(mgr) {
  for (const char* n : names) FArray.Add(new TPdfName(n));
}

TPdfArray::TPdfArray(TPdfObjectMgr* mgr, std::initializer_list<double> values) : FObjectMgr(mgr) {
  for (double v : values) FArray.Add(new TPdfReal(v));
}

TPdfObject* TPdfArray::Stored(TPdfObject* item) {
  // The caller's object is left alone and stays with its cross-reference entry; the array will
  // free only the placeholder.
  if (item->ObjectType() == otIndirectObject) return new TPdfVirtualObject(item->ObjectNumber());
  return item;  // a direct item, or a placeholder the array takes over
}

int32_t TPdfArray::AddItem(TPdfObject* item) {
  if (!item) throw EPdfInvalidValue("TPdfArray.AddItem");
  // An indirect item is stored as a fresh placeholder, so it can never be found as itself: the
  // search (linear) is needed for direct items only, which keeps long page lists cheap.
  if (item->ObjectType() != otIndirectObject) {
    int32_t i = FArray.IndexOf(item);
    // Storing the same direct object twice would make the array own it twice. The test is by
    // address, so two equal but separate numbers are both kept, and so are two references to one
    // indirect object.
    if (i >= 0) return i;
  }
  return FArray.Add(Stored(item));
}

void TPdfArray::InsertItem(int32_t index, TPdfObject* item) {
  if (!item) throw EPdfInvalidValue("TPdfArray.InsertItem");
  // An item already present keeps its old position; it is not moved to index.
  if (item->ObjectType() != otIndirectObject && FArray.IndexOf(item) >= 0) return;
  FArray.Insert(index, Stored(item));
}

TPdfObject* TPdfArray::Items(int32_t index) const {
  TPdfObject* o = FArray.Items(index);
  // Resolved at each call, so the result follows what the object manager holds now. Null means
  // there is no manager or it has no object with that number.
  if (o->ObjectType() == otVirtualObject)
    return FObjectMgr ? FObjectMgr->GetObject(o->ObjectNumber()) : nullptr;
  return o;
}

TPdfName* TPdfArray::FindName(std::string_view name) const {
  // Looks at the stored items without resolving placeholders, so a name that is an indirect object
  // is not found.
  for (TPdfObject* o : FArray) {
    auto* n = dynamic_cast<TPdfName*>(o);
    if (n && n->Value() == name) return n;
  }
  return nullptr;
}

bool TPdfArray::RemoveName(std::string_view name) {
  TPdfName* n = FindName(name);
  if (!n) return false;
  FArray.Remove(n);
  return true;
}

void TPdfArray::InternalWriteTo(TPdfWrite& w) {
  TPdfObject::InternalWriteTo(w);
  w.Add('[');
  bool first = true;
  for (TPdfObject* o : FArray) {
    // A blank separates only what would run together: numbers give "[0 0 612 792]", names
    // "[/PDF/Text]", and references, which begin with a digit, "[5 0 R 6 0 R]".
    if (!first && !o->SpaceNotNeeded()) w.Add(' ');
    first = false;
    o->WriteTo(w);
  }
  w.Add(']');
}

// --- TPdfDictionary ------------------------------------------------------------------------------

TPdfDictionaryElement::TPdfDictionaryElement(std::string_view key, TPdfObject* value, bool isInternal)
    : FKey(std::make_unique<TPdfName>(std::string(key))), FValue(value), FIsInternal(isInternal) {}

namespace {
// Above this many elements a dictionary keeps a hashed index of its keys.
constexpr int32_t kDictionaryIndexFrom = 16;
}  // namespace

TPdfDictionaryElement* TPdfDictionary::Find(std::string_view key) const {
  // Once built, the index must hold exactly the elements of FArray, because the list is no longer
  // searched.
  if (FIndex) {
    auto it = FIndex->find(key);
    return it == FIndex->end() ? nullptr : it->second;
  }
  for (TPdfDictionaryElement* e : FArray)
    if (e->Key() == key) return e;
  return nullptr;
}

void TPdfDictionary::AddItem(std::string_view key, TPdfObject* value, bool isInternal) {
  if (!value) throw EPdfInvalidValue("TPdfDictionaryElement");
  if (value->ObjectType() == otIndirectObject) value = new TPdfVirtualObject(value->ObjectNumber());
  std::unique_ptr<TPdfObject> guard(value);
  RemoveItem(key);
  auto* e = new TPdfDictionaryElement(key, guard.release(), isInternal);
  FArray.Add(e);
  if (FIndex) {
    // The index keys are views, so they must point into the element's own name; the key argument
    // may not outlive this call.
    FIndex->emplace(e->Key(), e);
  } else if (FArray.Count() > kDictionaryIndexFrom) {
    // Reached when the 17th element is added. The index then stays, even if removals bring the
    // count back to 16 or below, until Clear.
    FIndex = std::make_unique<std::unordered_map<std::string_view, TPdfDictionaryElement*>>();
    FIndex->reserve(static_cast<size_t>(FArray.Count()) * 2);
    for (TPdfDictionaryElement* x : FArray) FIndex->emplace(x->Key(), x);
  }
}

void TPdfDictionary::AddItem(std::string_view key, std::string_view nameValue) {
  AddItem(key, new TPdfName(std::string(nameValue)));
}

void TPdfDictionary::AddItem(std::string_view key, int32_t value) { AddItem(key, new TPdfNumber(value)); }

void TPdfDictionary::AddItemText(std::string_view key, std::string_view value) {
  AddItem(key, new TPdfText(std::string(value)));
}

void TPdfDictionary::AddItemTextUTF8(std::string_view key, std::string_view value) {
  AddItem(key, new TPdfTextUTF8(std::string(value)));
}

void TPdfDictionary::AddItemTextString(std::string_view key, UStringView value) {
  AddItem(key, new TPdfTextString(value));
}

void TPdfDictionary::RemoveItem(std::string_view key) {
  TPdfDictionaryElement* e = Find(key);
  if (!e) return;
  // Must precede the removal from FArray: the index key is a view into the name that the element
  // takes with it.
  if (FIndex) FIndex->erase(e->Key());
  FArray.Remove(e);
}

void TPdfDictionary::Clear() {
  // The index goes first, since its keys and pointers refer to the elements released next.
  FIndex.reset();
  FArray.ClearAndRelease();
}

TPdfObject* TPdfDictionary::ValueByName(std::string_view key) const {
  TPdfDictionaryElement* e = Find(key);
  if (!e) return nullptr;
  TPdfObject* v = e->Value();
  if (v->ObjectType() == otVirtualObject)
    return FObjectMgr ? FObjectMgr->GetObject(v->ObjectNumber()) : nullptr;
  return v;
}

TPdfNumber* TPdfDictionary::PdfNumberByName(std::string_view key) const {
  // The typed look-ups give null both for a missing key and for a value of another type. An
  // integer stored as TPdfReal is therefore not found here.
  return dynamic_cast<TPdfNumber*>(ValueByName(key));
}
TPdfText* TPdfDictionary::PdfTextByName(std::string_view key) const {
  // Names, raw text and clear text derive from TPdfText and match as well, whereas TPdfTextUTF8
  // does not.
  return dynamic_cast<TPdfText*>(ValueByName(key));
}
TPdfReal* TPdfDictionary::PdfRealByName(std::string_view key) const {
  return dynamic_cast<TPdfReal*>(ValueByName(key));
}
TPdfName* TPdfDictionary::PdfNameByName(std::string_view key) const {
  return dynamic_cast<TPdfName*>(ValueByName(key));
}
TPdfDictionary* TPdfDictionary::PdfDictionaryByName(std::string_view key) const {
  return dynamic_cast<TPdfDictionary*>(ValueByName(key));
}
TPdfArray* TPdfDictionary::PdfArrayByName(std::string_view key) const {
  return dynamic_cast<TPdfArray*>(ValueByName(key));
}
TPdfBoolean* TPdfDictionary::PdfBooleanByName(std::string_view key) const {
  return dynamic_cast<TPdfBoolean*>(ValueByName(key));
}

std::string TPdfDictionary::PdfTextValueByName(std::string_view key) const {
  TPdfText* t = PdfTextByName(key);
  return t ? t->Value() : std::string();
}

std::string TPdfDictionary::PdfTextUTF8ValueByName(std::string_view key) const {
  // Also matches TPdfTextString, which derives from TPdfTextUTF8 and keeps its value as UTF-8.
  auto* t = dynamic_cast<TPdfTextUTF8*>(ValueByName(key));
  return t ? t->Value() : std::string();
}

UString TPdfDictionary::PdfTextStringValueByName(std::string_view key) const {
  auto* t = dynamic_cast<TPdfTextUTF8*>(ValueByName(key));
  return t ? Utf8ToUtf16(t->Value()) : UString();
}

std::string TPdfDictionary::getTypeOf() const {
  TPdfName* n = PdfNameByName("Type");
  return n ? n->Value() : std::string();
}

void TPdfDictionary::WriteElements(TPdfWrite& w) {
  for (TPdfDictionaryElement* e : FArray) {
    // Internal elements can be found by key but never reach the file.
    if (e->IsInternal()) continue;
    e->KeyName()->WriteTo(w);
    if (!e->Value()->SpaceNotNeeded()) w.Add(' ');
    e->Value()->WriteTo(w);
  }
}

void TPdfDictionary::DirectWriteto(TPdfWrite& w, TPdfDictionary* secondary) {
  w.Add("<<");
  WriteElements(w);
  // Keys are not compared between the two dictionaries, so one present in both would be written
  // twice; callers must keep them distinct.
  if (secondary) secondary->WriteElements(w);
  w.Add(">>");
}

void TPdfDictionary::InternalWriteTo(TPdfWrite& w) {
  TPdfObject::InternalWriteTo(w);
  DirectWriteto(w, nullptr);
}

// --- TPdfStreamBuffer ----------------------------------------------------------------------------

int64_t TPdfStreamBuffer::Write(const void* buffer, int64_t count) {
  // The writer only ever appends: the bytes go straight to the end, with no zeroed room first.
  if (FData.capacity() == 0 && FSpareFrom) Adopt(FSpareFrom->TakeSpareStreamBytes());
  // Only an append at the very end takes the fast path; overwriting earlier bytes is left to the
  // base class.
  if (count <= 0 || FPosition != static_cast<int64_t>(FData.size()))
    return TMemoryStream::Write(buffer, count);
  const auto* p = static_cast<const uint8_t*>(buffer);
  try {
    // If this throws, neither the bytes nor FPosition have changed, because the position advances
    // only afterwards.
    FData.insert(FData.end(), p, p + count);
  } catch (const std::exception&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
  FPosition += count;
  return count;
}

void TPdfStreamBuffer::Adopt(std::vector<uint8_t>&& AData) {
  FData = std::move(AData);
  // Clearing drops the bytes but keeps the capacity, which is the point of taking the memory over.
  FData.clear();
  FPosition = 0;
}

std::vector<uint8_t> TPdfStreamBuffer::Release() {
  std::vector<uint8_t> out = std::move(FData);
  FData = {};
  FPosition = 0;
  return out;
}

// --- TPdfStream ----------------------------------------------------------------------------------

namespace {

// The packed form of a stream, in memory the stream before left: its size is the last one the
// compressor set, while the memory under it only grows, so the room the compressor asks for (its
// bound, more than it writes) is zeroed once rather than for every stream.
class TPackBuffer : public TMemoryStream {
 public:
  // The vector keeps its old size, unlike in TPdfStreamBuffer::Adopt: those bytes count as room
  // already available, while FSize starts at 0.
  explicit TPackBuffer(std::vector<uint8_t>&& AMemory) { FData = std::move(AMemory); }
  int64_t Size() override { return FSize; }
  void SetSize(int64_t size) override {
    // With 5000 bytes under it, a request for 3000 changes only FSize; a request for 6000 makes
    // the base class grow the memory.
    if (size > static_cast<int64_t>(FData.size())) TMemoryStream::SetSize(size);
    FSize = std::max<int64_t>(size, 0);
  }
  std::vector<uint8_t> Release() {
    std::vector<uint8_t> out = std::move(FData);
    FData = {};
    FSize = 0;
    return out;
  }

 private:
  int64_t FSize = 0;
};

// Level 4 makes page content within 1% of the size the incremental compressor's level 6 makes, in
// half its time; higher levels buy under 1.5% for up to 1.6 times the time.
constexpr int kStreamLevel = 4;

uint64_t NextStreamSerial() {
  // Starts at 1 because 0 is never a serial. Relaxed order is enough, as the numbers need only be
  // unique and order no other memory access.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

TPdfStream::TPdfStream(TPdfDocument* doc, bool dontAddToXref) : FDoc(doc), FSerial(NextStreamSerial()) {
  TPdfObjectMgr* mgr = nullptr;
  if (doc && !dontAddToXref) {
    // Without a table entry the attributes get no manager, so placeholders among them cannot be
    // resolved. A given document still decides compression and encryption.
    mgr = doc->Xref();
    doc->Xref()->AddObject(this);
  }
  FAttributes = std::make_unique<TPdfDictionary>(mgr);
  FAttributes->AddItem("Length", 0);
  if (doc && doc->CompressionMethod() == cmFlateDecode) FFilter = "FlateDecode";
  FWriterStream = std::make_unique<TPdfStreamBuffer>(doc);
  FWriter = std::make_unique<TPdfWrite>(doc, FWriterStream.get());
}

TPdfStream::~TPdfStream() = default;

void TPdfStream::InternalWriteTo(TPdfWrite& w) {
  TPdfObject::InternalWriteTo(w);
  // Has to come before the position and memory are read, so that output still held by the writer
  // is counted and the pointer stays valid.
  Writer().Save();
  int64_t len = FWriterStream->Position();
  uint8_t* data = FWriterStream->Memory();
  TPackBuffer packed(FDoc ? FDoc->TakeSparePackBytes() : std::vector<uint8_t>());
  if (FFilter == "FlateDecode") {
    // 99 bytes are stored plainly with no Filter entry, 100 are compressed. With any other filter
    // name the content must already be encoded, as only the name is added here.
    if (len >= PdfMinCompressSize) {
      CompressBuf(data, len, kStreamLevel, packed);
      data = static_cast<uint8_t*>(packed.Memory());
      len = packed.Size();
    } else {
      FFilter.clear();
    }
  }
  // The dictionary precedes the data in the file, so the final length must be known by now.
  // Encryption below works in place and keeps it unchanged.
  if (TPdfNumber* n = FAttributes->PdfNumberByName("Length"))
    n->SetValue(static_cast<int32_t>(len));
  else
    FAttributes->AddItem("Length", static_cast<int32_t>(len));
  if (!FFilter.empty()) FAttributes->AddItem("Filter", FFilter);
  FAttributes->DirectWriteto(w, FSecondaryAttributes);
  TPdfDocument* doc = FDoc ? FDoc : w.Doc();
  if (len > 0 && doc && doc->Encryption() && !FDoNotEncrypt) {
    // The writer's memory is consumed by this write, so it may be encrypted in place.
    doc->SetCurrentObject(FObjectNumber > 0 ? FObjectNumber : doc->CurrentObjectNumber(),
                          FObjectNumber > 0 ? FGenerationNumber : doc->CurrentGenerationNumber());
    // Encryption comes after compression because a PDF reader decrypts first and then applies the
    // filter. A stream without a number of its own uses the object being written around it.
    doc->Encryption()->EncodeBuffer(data, data, static_cast<size_t>(len));
  }
  w.Add("\nstream\n").Add(data, static_cast<size_t>(len)).Add("\nendstream");
  // The content is consumed: its memory goes to the next stream now (or back), not when the
  // document is freed, so pages written early do not keep theirs.
  if (FDoc) {
    // data points into one of these two buffers, so both are given away only after the bytes have
    // been written.
    FDoc->KeepSpareStreamBytes(FWriterStream->Release());
    FDoc->KeepSparePackBytes(packed.Release());
  } else {
    FWriterStream->Clear();
  }
  // The content can be written only once; Writer() would open a new writer on the emptied buffer.
  FWriter.reset();
}

void TPdfBinary::InternalWriteTo(TPdfWrite& w) {
  TPdfObject::InternalWriteTo(w);
  // Writes the whole buffer whatever its current position, with no compression or encryption at
  // this level.
  w.Add(FStream->Memory(), static_cast<size_t>(FStream->Size()));
}

void TPdfDictionaryWrapper::SetData(TPdfDictionary* d) {
  FData = d;
  // The mark lets later changes still reach the file. A dictionary replaced here keeps its mark,
  // and null only detaches the wrapper.
  if (d) d->SetSaveAtTheEnd(true);
}

}  // namespace quarn
