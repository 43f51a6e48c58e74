// The runtime of the generated schema classes.
//
// Every complex type of a schema becomes an element class derived from TKIVBase; a part
// document (TKIVPartDocument) owns the root object, the error sink and a TKIVReader that hands
// each start tag to the object that is current. The reader has one implementation with a flavour
// setting for the four ways the parts are read (shared, DrawingML, WordprocessingML with prefix
// stripping, package parts).
//
// Generated code is table-shaped: a class lists its attributes in a constexpr TKivAttrTable and
// exposes the fields through AttrField(i); reading, counting and writing attributes is then done
// here. Children are dispatched in the class's HandleElement with a switch over the constexpr
// name hashes of xml_hash.h and written with the KivWrite... helpers in schema order.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "base/enum_set.h"
#include "base/event.h"
#include "base/object_list.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "xml/kiv_arena.h"
#include "xml/kiv_lists.h"
#include "xml/xml_reader.h"
#include "xml/xml_utils.h"
#include "xml/xml_writer.h"

namespace quarn {

enum TKivAssigned : uint8_t { xaElements, xaAttributes, xaContent, xaRead };
using TKivAssigneds = EnumSet<TKivAssigned>;

// "Not set" values of optional attribute fields; a field at its sentinel is never written.
constexpr int32_t KIV_NOTSET_INT = 0x7FFFFFF0;
constexpr uint32_t KIV_NOTSET_HEX = 0xFFFFFFF0u;
constexpr uint8_t KIV_NOTSET_BOOL = 2;
constexpr uint16_t KIV_NOTSET_ENUM = 255;
constexpr double KIV_NOTSET_FLOAT = std::numeric_limits<double>::quiet_NaN();

// --- enumeration names -----------------------------------------------------------------------

// The value strings of one simple type, indexed by ordinal (StrTST_ + type name).
using TKivEnumValues = std::span<const char16_t* const>;

struct TKivEnumName {
  const char16_t* Name;
  int32_t Ordinal;
};

// Names to ordinals with case-insensitive look-up; the first registration of a name wins.
class TKivEnumTable {
 public:
  void Register(UStringView name, int32_t ordinal);
  void AddEnums(std::span<const TKivEnumName> names);
  bool Find(UStringView name, int32_t& ordinal) const;
  // The ordinal, or 0 when the name is not registered.
  int32_t StrToEnum(UStringView name) const;
  int32_t StrToEnumDef(UStringView name, int32_t def) const;
  // True when the name is registered, its ordinal indexes values and that entry equals value.
  bool TryStrToEnum(UStringView name, UStringView value, TKivEnumValues values, int32_t& result) const;
  int32_t Count() const { return static_cast<int32_t>(FMap.size()); }

 private:
  std::unordered_map<UString, int32_t> FMap;
};

// The shared table, created on first use with the names of the shared simple types.
TKivEnumTable& G_KIV_Enums();
int32_t StrToEnum(UStringView name);
int32_t StrToEnumDef(UStringView name, int32_t def);
bool TryStrToEnum(UStringView name, UStringView value, TKivEnumValues values, int32_t& result);

// --- attribute tables ----------------------------------------------------------------------

enum TKivAttrKind : uint8_t {
  kakInt,      // int32_t, sentinel KIV_NOTSET_INT
  kakHex,      // uint32_t, sentinel KIV_NOTSET_HEX
  kakBool,     // uint8_t tri-state 0/1/2
  kakBoolDef,  // bool holding the schema default
  kakFloat,    // double, sentinel NaN
  kakString,   // UString, empty
  kakEnum,     // uint16_t, sentinel 255
  kakEnumDef,  // uint16_t holding the default's ordinal
  kakIntDef,   // int32_t holding the schema default; written when it differs
  kakCodec,    // a field the attribute's TKivAttrCodec reads, resets and writes (unions, dates)
};

// How a class recognises the attribute names of its tags. kkkLocalName compares the local
// names (after any prefix) of the attribute and the definition, so a prefix a file chose or a
// reader cleared makes no difference.
enum TKivKeyKind : uint8_t { kkkHashA, kkkHashB, kkkName, kkkLocalName };

// One value string of an enumeration (or an alias of one) in lower case, with its ordinal.
struct TKivEnumLookup {
  std::u16string_view Lower;
  uint16_t Ordinal;
};

// An enumeration as its attributes read it: the value strings by ordinal, and the same values
// (plus aliases of later editions) lower-cased and sorted for a look-up that ignores case and
// allocates nothing. A value is looked up in its own type's values only.
struct TKivEnumType {
  TKivEnumValues Values;
  std::span<const TKivEnumLookup> Sorted;
  // The ordinal of value ignoring (ASCII) case and surrounding blanks, or -1.
  int32_t Find(UStringView value) const;
  // The same over the UTF-8 bytes of a value, building no string.
  int32_t Find(std::string_view utf8) const;
};

// Reads, resets and writes an attribute field of a kind the runtime does not know itself.
struct TKivAttrCodec {
  void (*Reset)(void* field);
  void (*Read)(void* field, UStringView text);
  // The text to write; false when the field is not set (then it is written only when required).
  bool (*Text)(const void* field, UString& text);
  // True for unions: a Clear that keeps enumerations keeps these fields too.
  bool KeptByClear = false;
};

// The unit of an integer attribute that the markup also lets a file give as a universal measure
// ("2in", "36pt"): such a value is read into this unit. kmsNone: a plain number only.
enum TKivMeasure : uint8_t {
  kmsNone,
  kmsTwips,       // twentieths of a point
  kmsHalfPoints,  // font sizes
  kmsEmu,         // DrawingML coordinates, 12700 to the point
};

struct TKivAttrDef {
  constexpr TKivAttrDef(std::string_view name, TKivAttrKind kind, bool required = false, int32_t def = 0,
                        std::u16string_view enumPrefix = {}, TKivEnumValues enumValues = {},
                        const TKivEnumType* enumType = nullptr, const TKivAttrCodec* codec = nullptr,
                        TKivMeasure measure = kmsNone)
      : Name(name),
        Kind(kind),
        Required(required),
        Default(def),
        EnumPrefix(enumPrefix),
        EnumValues(enumValues),
        EnumType(enumType),
        Codec(codec),
        Measure(measure) {}
  std::string_view Name;  // as it arrives (WordprocessingML names without prefix)
  TKivAttrKind Kind;
  bool Required;
  int32_t Default;                 // kakBoolDef: 0/1; kakEnumDef: the ordinal
  std::u16string_view EnumPrefix;  // "stoo" for ST_OnOff
  TKivEnumValues EnumValues;
  // When set, the value is looked up in this type's own values (ignoring case) instead of the
  // name table, so a value of another type under a shared prefix is not taken.
  const TKivEnumType* EnumType;
  const TKivAttrCodec* Codec;  // kakCodec
  TKivMeasure Measure;         // kakInt, kakIntDef
};

// How CheckAssigned counts the attributes of a class that has required ones.
enum TKivCountRule : uint8_t {
  kcrRequiredAsOne,  // the attributes count 1 as a whole and are always written (schema models)
  kcrSetOnly,        // each set attribute counts; required ones are still written whenever any is
                     // (package parts: an item with nothing set is an empty element)
};

// What an enumeration text that is not registered does to its field.
enum TKivUnknownEnum : uint8_t {
  kueReport,  // the field stays as it was and "Unknown Attribute Value" is reported
  kueFirst,   // the field takes ordinal 0 without a report (package parts)
};

// Another name of a table attribute, read into the field of Defs[Def] and never written: the
// later editions' "start" and "end" where older files (and other readers) use "left" and "right".
struct TKivAttrAlias {
  std::string_view Name;
  int32_t Def;
};

struct TKivAttrTable {
  std::span<const TKivAttrDef> Defs;
  TKivKeyKind KeyKind = kkkHashA;
  const TKivEnumTable* Enums = nullptr;  // nullptr: the shared table
  bool FirstOnly = false;                // classes of one attribute: the first of its name is read
  TKivCountRule CountRule = kcrRequiredAsOne;
  TKivUnknownEnum UnknownEnum = kueReport;
  // A defaulted boolean whose text is no boolean form keeps its value; when set, it is also
  // reported as "Unknown Attribute Value" (VML), otherwise it is taken silently (DrawingML).
  bool ReportBadBoolean = false;
  // Attribute names the class does not know are skipped without a report (a few DrawingML
  // classes whose producers add attributes of their own freely).
  bool SkipUnknownNames = false;
  // Names read as one of the attributes above (the writer uses the names of Defs only).
  std::span<const TKivAttrAlias> Aliases = {};
};

class TKIVDocBase;
class TKIVReader;

// --- element base --------------------------------------------------------------------------

class TKIVBase {
 public:
  explicit TKIVBase(TKIVDocBase* owner, int32_t elementCount = 0, int32_t attributeCount = 0)
      : FOwner(owner), FElementCount(elementCount), FAttributeCount(attributeCount) {}
  virtual ~TKIVBase() = default;
  TKIVBase(const TKIVBase&) = delete;
  TKIVBase& operator=(const TKIVBase&) = delete;

  // Allocation. `new (owner) T(owner, ...)` (KivNew) takes the object from the owner's arena when
  // the owner has one, else from the heap; a plain `new T(...)` always takes the heap. `delete`
  // destroys the object and gives heap memory back; arena memory stays with its arena until the
  // document goes. Either way the object is freed as any object is (unique_ptr, owning lists).
  static void* operator new(size_t size);
  static void* operator new(size_t size, TKIVDocBase* owner);
  static void operator delete(TKIVBase* object, std::destroying_delete_t);
  // For a constructor that raises (never called by a delete expression).
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, TKIVDocBase* owner) noexcept;

  // Recomputes the write flags of this subtree; returns the number of assigned items.
  virtual int32_t CheckAssigned() { return 1; }
  // The object that takes the start tag now being read.
  virtual TKIVBase* HandleElement(TKivReadXML& /*reader*/) { return this; }
  // Reads the attributes through the class's table; a class without a table ignores them.
  virtual void AssignAttributes(TKivXMLAttributeList& attributes);
  virtual void BeforeTag(TKivReadXML& /*reader*/) {}
  virtual void AfterTag() {}
  // Writes the children (never the element's own tag) in schema order.
  virtual void Write(TKivWriteXML& /*writer*/) {}
  // Adds the attributes that are set (or required) to the writer's pending attributes.
  virtual void WriteAttributes(TKivWriteXML& writer);
  // Back to the created state.
  virtual void Clear();
  // Text content, for classes that have it.
  virtual UString ContentText() const { return UString(); }
  // Types without attributes, children or content: present means written.
  virtual bool IsPresenceMarker() const { return false; }
  virtual const TKivAttrTable* AttrTable() const { return nullptr; }
  virtual void* AttrField(int32_t /*index*/) { return nullptr; }
  virtual void Assign(TKIVBase* /*item*/) {}
  virtual void CopyTo(TKIVBase* /*item*/) {}
  // The choice an mc:AlternateContent block offered beside the fallback this element was read
  // from, as the reader's choice keeper read it (see TKIVReader::SetChoiceKeeper); a class that
  // wants what the fallback leaves out keeps it, any other drops it.
  virtual void TakeSkippedChoice(std::unique_ptr<TKIVBase> /*choice*/) {}

  bool Assigned() const { return !FAssigneds.Empty(); }
  bool Available() const { return FAssigneds.Contains(xaRead); }
  TKivAssigneds Assigneds() const { return FAssigneds; }
  TKIVDocBase* Owner() const { return FOwner; }
  int32_t ElementCount() const { return FElementCount; }
  int32_t AttributeCount() const { return FAttributeCount; }
  // Marks an object a reader created or found.
  void MarkRead() { FAssigneds = TKivAssigneds{xaRead}; }

 protected:
  // Puts every table attribute at its created value.
  void ResetAttributes();
  // The same, leaving enumerations and the codec fields marked KeptByClear (unions) as they are
  // when keepEnumerations is set (the WordprocessingML classes clear that way).
  void ResetAttributes(bool keepEnumerations);
  // Counts the set attributes (1 for a class with required ones); used by CheckAssigned.
  int32_t CountAttributes();
  // Steps 1-3 and 5 of CheckAssigned once the children's sum is known.
  int32_t FinishCheckAssigned(int32_t childrenSum);
  // Reports the current tag as an unknown element and stays current for it.
  TKIVBase* UnknownElement(TKivReadXML& reader);
  // Reports the current tag as an unknown element and skips it with everything inside it, so
  // neither its attributes nor its children reach this object.
  TKIVBase* SkipUnknownElement(TKivReadXML& reader);
  void UnknownAttribute(const UString& name);
  // Marks a child taken by HandleElement and returns it.
  static TKIVBase* Took(TKIVBase* child) {
    child->MarkRead();
    return child;
  }

  TKIVDocBase* FOwner;
  int32_t FElementCount;
  int32_t FAttributeCount;
  TKivAssigneds FAssigneds;
};

// The element interface a hand-written element class with children overrides: taking a child's
// start tag, counting what will be written, writing the children, clearing. Declared through one
// name so that the hand-written classes (story, VML, text runs) read as what they add to it.
#define QUARN_KIV_ELEMENT_OVERRIDES                      \
  TKIVBase* HandleElement(TKivReadXML& reader) override; \
  int32_t CheckAssigned() override;                      \
  void Write(TKivWriteXML& writer) override;             \
  void Clear() override

// The attribute table a hand-written class reads and writes its attributes through.
#define QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES        \
  const TKivAttrTable* AttrTable() const override; \
  void* AttrField(int32_t index) override

// A presence marker (a:noFill, a:round): no attributes, children or content.
class TKIVMarker : public TKIVBase {
 public:
  using TKIVBase::TKIVBase;
  int32_t CheckAssigned() override {
    FAssigneds.Clear();
    return 0;
  }
  bool IsPresenceMarker() const override { return true; }
};

// --- helpers for generated classes ---------------------------------------------------------

// True for text that can be written back as an element or attribute name: XML's name
// characters in ASCII (letters, digits, '_', ':', '-', '.'; no digit, '-' or '.' first) and any
// character beyond ASCII.
bool KivIsXmlName(UStringView name);
// The object that takes a skipped element and everything inside it.
TKIVBase* KivSkipSink();

// The field at index of a hand-written class's attribute table, given the fields in table
// order; nullptr past either end (the AttrField of a class whose fields are plain members).
inline void* KivFieldAt(int32_t index, std::initializer_list<void*> fields) {
  return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields.begin()[index] : nullptr;
}

// Memory for an object of owner: from its arena when it has one, else from the heap; and back.
void* KivAllocate(size_t size, TKIVDocBase* owner);
void KivFree(void* p, TKIVDocBase* owner) noexcept;

// The allocation of TKIVBase for a hand-written helper class (no element, no virtual
// destructor) that a document's objects hold by unique_ptr and that keeps its document in
// FOwner: `KivNew<T>(owner, ...)` takes it from the owner's arena.
#define QUARN_KIV_ARENA_OBJECT(T)                                                                 \
  static void* operator new(size_t size) { return ::operator new(size); }                         \
  static void* operator new(size_t size, TKIVDocBase* owner) { return KivAllocate(size, owner); } \
  static void operator delete(T* object, std::destroying_delete_t) {                              \
    TKIVDocBase* owner = object->FOwner;                                                          \
    object->~T();                                                                                 \
    KivFree(object, owner);                                                                       \
  }                                                                                               \
  static void operator delete(void* p) noexcept { ::operator delete(p); }                         \
  static void operator delete(void* p, TKIVDocBase* owner) noexcept { KivFree(p, owner); }

// Classes whose objects can come from a document's arena: TKIVBase and its derived classes,
// and the helpers that declare QUARN_KIV_ARENA_OBJECT. (For any other class `new (owner) T`
// would be the placement form that constructs over the document itself.)
template <class T>
concept KivArenaAllocated = requires(size_t size, TKIVDocBase* owner) {
  { T::operator new(size, owner) } -> std::same_as<void*>;
};

// A new element object owned by (and, when the owner has an arena, allocated in) owner.
template <KivArenaAllocated T, class... TArgs>
T* KivNew(TKIVDocBase* owner, TArgs&&... args) {
  return new (owner) T(owner, std::forward<TArgs>(args)...);
}
template <KivArenaAllocated T, class... TArgs>
std::unique_ptr<T> KivMakeUnique(TKIVDocBase* owner, TArgs&&... args) {
  return std::unique_ptr<T>(KivNew<T>(owner, std::forward<TArgs>(args)...));
}

// A child object for a slot: from the owner's arena when the class can come from one.
template <class T>
std::unique_ptr<T> KivMakeChild(TKIVDocBase* owner) {
  if constexpr (KivArenaAllocated<T>)
    return KivMakeUnique<T>(owner);
  else
    return std::make_unique<T>(owner);
}

// First-use accessor: creates the child when the slot is empty.
template <class T>
T* KivFirstUse(std::unique_ptr<T>& slot, TKIVDocBase* owner) {
  if (!slot) slot = KivMakeChild<T>(owner);
  return slot.get();
}
// Always-new accessor: a new child takes the slot. The object it replaces leaves the tree but
// stays alive until the document goes (callers may still hold it), so nothing leaks or dangles.
template <class T>
T* KivAlwaysNew(std::unique_ptr<T>& slot, TKIVDocBase* owner);
// The children's contribution to CheckAssigned: a marker counts 1 when present.
int32_t KivCheckChild(TKIVBase* child);
// An element of an item whatever its write flags say: attributes when set, its text content when
// it has some, then a start tag, the children and an end tag when it has elements, else an empty
// element.
void KivWriteElement(TKivWriteXML& writer, TKIVBase* item, UStringView name);
// A single child: attributes, then its children between a start and an end tag, or an empty
// element; text content becomes the element's text. Nothing when absent or not assigned.
void KivWriteChild(TKivWriteXML& writer, TKIVBase* child, UStringView name);
// A child the schema requires: as KivWriteChild, else an empty element.
void KivWriteAlways(TKivWriteXML& writer, TKIVBase* child, UStringView name);

// --- lists ---------------------------------------------------------------------------------

class TKIVBaseObjectList {
 public:
  explicit TKIVBaseObjectList(TKIVDocBase* owner) : FOwner(owner) {}
  virtual ~TKIVBaseObjectList() = default;
  int32_t Count() const { return FItems.Count(); }
  TKIVBase* GetItems(int32_t index) const { return FItems.Items(index); }
  void Clear() { FItems.Clear(); }
  // Empties the list; the items leave the tree but stay alive until the owner document goes,
  // so a caller that still holds one does not dangle.
  void RetireItems();
  void Delete(int32_t index) { FItems.Delete(index); }
  int32_t CheckAssigned();
  bool IsAssigned() const { return FAssigned; }
  // Every item, whatever its state; an item with nothing assigned is an empty element.
  void Write(TKivWriteXML& writer, UStringView name) const;
  void Assign(TKIVBaseObjectList* /*list*/) {}
  void CopyTo(TKIVBaseObjectList* /*list*/) {}

 protected:
  TKIVBase* AddItem(TKIVBase* item) {
    FItems.Add(item);
    return item;
  }
  TKIVDocBase* FOwner;
  bool FAssigned = false;
  ObjectList<TKIVBase> FItems;
};

template <class T>
class TKIVList : public TKIVBaseObjectList {
 public:
  using TKIVBaseObjectList::TKIVBaseObjectList;
  T* Add() { return static_cast<T*>(AddItem(KivNew<T>(FOwner))); }
  T* Items(int32_t index) const { return static_cast<T*>(GetItems(index)); }
};

// The items of a group in document order (a paragraph's content, a body's blocks, a table's
// rows): each item reads, counts and writes itself, the list adds no tag of its own. A group whose
// items are of several kinds keeps them as TKIVBase.
template <class T>
class TKivOrderedItems {
 public:
  explicit TKivOrderedItems(TKIVDocBase* owner) : FOwner(owner) {}
  int32_t Count() const { return FItems.Count(); }
  T* GetItems(int32_t index) const { return FItems.Items(index); }
  void Clear() { FItems.Clear(); }
  // Runs every item's CheckAssigned; the sum of what they will write.
  int32_t CheckAssigned() {
    int32_t n = 0;
    for (T* item : FItems) n += item->CheckAssigned();
    return n;
  }
  void Write(TKivWriteXML& writer) {
    for (T* item : FItems) item->Write(writer);
  }

 protected:
  // A new item at the end, of the list's own kind unless named, from the owner's arena.
  template <class TNew = T, class... TArgs>
  TNew* AddNew(TArgs&&... args) {
    TNew* item = KivNew<TNew>(FOwner, std::forward<TArgs>(args)...);
    FItems.Add(item);
    return item;
  }
  TKIVDocBase* FOwner;
  ObjectList<T> FItems;
};

// --- kept elements -------------------------------------------------------------------------

class TKIVAnyElements;

// An element kept without a schema type (extension content), with its whole subtree.
class TKIVAnyElement : public TKIVBase {
 public:
  TKIVAnyElement(TKIVDocBase* owner, UString name, UString content);
  ~TKIVAnyElement() override;
  // A nested element becomes a kept child of its own.
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  int32_t CheckAssigned() override { return 1; }
  const UString& ElementName() const { return FElementName; }
  const UString& Content() const { return FContent; }
  TKivXMLAttributeList& Attributes() { return FAttributes; }
  TKIVAnyElements* Children() const { return FChildren.get(); }
  // The child list, made on first use (a writer building kept content).
  TKIVAnyElements* Create_Children();
  void WriteElement(TKivWriteXML& writer);

 private:
  UString FElementName;
  UString FContent;
  TKivXMLAttributeList FAttributes;
  std::unique_ptr<TKIVAnyElements> FChildren;
};

class TKIVAnyElements {
 public:
  explicit TKIVAnyElements(TKIVDocBase* owner) : FOwner(owner) {}
  TKIVAnyElement* Add(const UString& elementName, const UString& content);
  // The kept element for the current tag (its name as written, its text), marked read.
  TKIVAnyElement* AddFrom(TKivReadXML& reader);
  // AddFrom for a tag whose name is an XML name; any other is reported and skipped whole.
  TKIVBase* Keep(TKivReadXML& reader);
  int32_t Count() const { return FItems.Count(); }
  TKIVAnyElement* Items(int32_t index) const { return FItems.Items(index); }
  void Clear() { FItems.Clear(); }
  int32_t CheckAssigned() const { return Count(); }
  // Every item with its subtree, names as read (outside the writer's prefix).
  void Write(TKivWriteXML& writer) const;

 private:
  TKIVDocBase* FOwner;
  ObjectList<TKIVAnyElement> FItems;
};

// --- documents -----------------------------------------------------------------------------

class TKIVDocBase {
 public:
  TKIVDocBase() = default;
  virtual ~TKIVDocBase() = default;
  TKIVDocBase(const TKIVDocBase&) = delete;
  TKIVDocBase& operator=(const TKIVDocBase&) = delete;
  TKivPErrors* Errors() const { return FErrors; }
  // The relationship id of a related object (a blip's picture); raises when no handler is set.
  UString GetRId(void* object);
  void SetRIdEvent(Event<UString(void*)> ev) { FRIdEvent = std::move(ev); }
  // The row of the part being read, for error reports (0 when no read is running).
  virtual int32_t CurrentRow() const { return 0; }
  // Keeps an object that left the tree until the document is destroyed.
  void Retire(std::unique_ptr<TKIVBase> object) {
    if (object) FRetired.push_back(std::move(object));
  }
  int32_t RetiredCount() const { return static_cast<int32_t>(FRetired.size()); }
  // The arena the document's element objects come from (KivNew); nullptr: the heap.
  TKivArena* Arena() const { return FArena.get(); }

  // For a reader that converts a large part piece by piece and drops each piece once it is
  // converted: where the document's memory stands now, and back there once every object made
  // since (the piece's subtree) has been destroyed. Objects retired since the mark go with the
  // rewind (they can only belong to the dropped pieces).
  struct TKivMemoryMark {
    TKivArena::TMark Arena;
    size_t Retired = 0;
  };
  TKivMemoryMark MarkMemory() const {
    return TKivMemoryMark{FArena ? FArena->Mark() : TKivArena::TMark{}, FRetired.size()};
  }
  void RewindMemory(const TKivMemoryMark& mark) {
    while (FRetired.size() > mark.Retired) FRetired.pop_back();
    if (FArena) FArena->Rewind(mark.Arena);
  }

 protected:
  // Objects made for this document from now on come from an arena of its own. Every object
  // of the document must be freed before the document: its destructor frees the arena last.
  void UseArena() {
    if (!FArena) FArena = std::make_unique<TKivArena>();
  }
  TKivPErrors* FErrors = nullptr;
  Event<UString(void*)> FRIdEvent;

 private:
  // Declared before the retired objects, so it goes after them.
  std::unique_ptr<TKivArena> FArena;
  std::vector<std::unique_ptr<TKIVBase>> FRetired;
};

template <class T>
T* KivAlwaysNew(std::unique_ptr<T>& slot, TKIVDocBase* owner) {
  std::unique_ptr<T> fresh = KivMakeChild<T>(owner);
  if (slot && owner) owner->Retire(std::move(slot));
  slot = std::move(fresh);
  return slot.get();
}

// A root object that keeps the attributes of the document element (namespace declarations)
// as read and writes them back unchanged.
class TKIVRootBase : public TKIVBase {
 public:
  using TKIVBase::TKIVBase;
  TStringKivList& RootAttributes() { return FRootAttributes; }
  void Clear() override;
  // The class filter of a save: when set, a root writes only a child of exactly that class
  // (the WordprocessingML part documents). It stays as the last save left it.
  void SetWriteFilter(const std::type_info* classToWrite) { FWriteFilter = classToWrite; }
  const std::type_info* WriteFilter() const { return FWriteFilter; }
  bool AdmitsWrite(const TKIVBase* child) const {
    return !FWriteFilter || (child && typeid(*child) == *FWriteFilter);
  }

 protected:
  // Call from HandleElement for the document element.
  void KeepRootAttributes(TKivReadXML& reader);
  // Hands the kept attributes to the writer as raw text for the next tag.
  void WriteRootAttributes(TKivWriteXML& writer) const;
  TStringKivList FRootAttributes;
  const std::type_info* FWriteFilter = nullptr;
};

// --- reader --------------------------------------------------------------------------------

enum TKivReaderFlavour : uint8_t {
  krfShared,          // dispatch only
  krfDrawing,         // plus mc:AlternateContent
  krfWordprocessing,  // plus BeforeTag, prefix stripping and mc:AlternateContent
  krfPackage,         // AssignAttributes on every tag; no prefixes, no alternate content
};

// Markup compatibility: of the branches of one mc:AlternateContent block the reader takes the
// first mc:Choice whose required namespaces it understands, else the mc:Fallback, and skips
// the others. Each block, nested ones included, has its own handler.
class TXPSAlternateContent : public TKIVBase {
 public:
  TXPSAlternateContent(TKIVReader* reader, size_t depth);
  ~TXPSAlternateContent() override;
  void BeginHandle(TKIVBase* current);
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  TKIVBase* Saved() const { return FCurrent; }
  // Hands the choice kept for this block, if any, to AChild, an element read right inside its
  // fallback.
  void OfferKeptChoice(TKIVBase* AChild);
  TKIVBase* KeptChoice() const { return FKept.get(); }
  size_t Depth() const { return FDepth; }
  bool InChoice() const { return FInChoice; }
  bool InFallback() const { return FInFallback; }

 private:
  TKIVReader* FReader;
  TKIVBase* FCurrent = nullptr;
  bool FInFallback = false;
  bool FInChoice = false;
  int8_t FFallbackKnown = -1;  // whether the block has an mc:Fallback; -1 not looked up yet
  size_t FDepth;
  std::unique_ptr<TKIVBase> FBranch;
  std::unique_ptr<TKIVBase> FSink;
  std::unique_ptr<TKIVBase> FKept;        // the skipped choice, read by the reader's keeper
  std::unique_ptr<TKIVBase> FKeptBranch;  // hands the kept choice's elements to FKept
};

class TKIVReader : public TKivReadXML {
 public:
  TKIVReader(TKivPErrors* errors, TKIVBase* root, TKivReaderFlavour flavour = krfShared);
  ~TKIVReader() override;
  // Every load starts with the root current and empty stacks.
  int64_t LoadFromStream(TStream& stream) override;
  TKivReaderFlavour Flavour() const { return FFlavour; }
  TKIVBase* Current() const { return FCurrent; }
  TKIVBase* Root() const { return FRoot; }
  TKivPErrors* Errors() const { return FErrors; }
  // Namespace prefixes whose mc:Choice branches this reader understands. By default the
  // WordprocessingML flavour takes any choice and the DrawingML flavour none (so its fallback).
  void SetUnderstoodPrefixes(const std::vector<UString>& prefixes, bool all = false);
  bool Understands(UStringView requiredPrefixes) const;
  // Namespace prefixes read only as a last resort: a choice that needs them (and otherwise only
  // understood ones) is taken when its block has no fallback, since skipping it would lose its
  // content altogether, while a fallback, where there is one, stays the better-read form.
  void SetLastResortPrefixes(const std::vector<UString>& prefixes) { FLastResort = prefixes; }
  bool UnderstandsAsLastResort(UStringView requiredPrefixes) const;
  // A choice of last-resort prefixes that is skipped because its block has a fallback can still
  // tell what the fallback's older form cannot say (a shape's line where the fallback leaves it
  // to its defaults). With a keeper set, such a choice is read into the object the keeper makes
  // for the element holding the block (nullptr: discarded as without a keeper), and that object
  // goes to the first element read right inside the fallback (TKIVBase::TakeSkippedChoice).
  using TChoiceKeeper = std::function<std::unique_ptr<TKIVBase>(TKIVBase* holder)>;
  void SetChoiceKeeper(TChoiceKeeper keeper) { FChoiceKeeper = std::move(keeper); }
  const TChoiceKeeper& ChoiceKeeper() const { return FChoiceKeeper; }
  // Namespace prefixes of choices that are never read but only kept, as a skipped last-resort
  // choice is (with a keeper set, the first such choice of a block goes to its fallback): what
  // is kept from them is their drawing's frame (its anchor's wrap and stacking), which the
  // fallback's older form may leave out.
  void SetKeptChoicePrefixes(const std::vector<UString>& prefixes) { FKeptOnly = prefixes; }
  // Whether a choice needing requiredPrefixes is one only kept: each prefix understood, read as a
  // last resort or kept, and at least one of them kept.
  bool KeepsChoiceOnly(UStringView requiredPrefixes) const;
  // Whether the mc:AlternateContent block one of whose choices is being read holds an
  // mc:Fallback (looked up in the data ahead; true when it cannot be told). With
  // AChoiceUsesLastResort, also whether that choice holds an element of a last-resort prefix (true
  // when it cannot be told): a choice that names such a prefix but holds none (a plain picture
  // under a shape's requirement) is no harder to read than its fallback, and says it better.
  bool BlockHasFallback(bool* AChoiceUsesLastResort = nullptr);
  // Elements open now, outside the root object (the document element is 1 while it is open).
  size_t OpenElements() const { return FStack.size(); }
  // Called after each end tag once the object of the enclosing element is current again, e.g.
  // to convert and drop each finished child of a large part while the rest is still read; may
  // raise to stop the load.
  void SetOnEndTag(std::function<void(TKIVReader&)> hook) { FOnEndTag = std::move(hook); }

 protected:
  void BeginTag() override;
  void EndTag() override;

 private:
  void Reset();
  bool IsAlternateContentTag() const;

  TKIVBase* FCurrent;
  TKIVBase* FRoot;
  std::vector<TKIVBase*> FStack;
  TKivPErrors* FErrors;
  TKivReaderFlavour FFlavour;
  std::vector<std::unique_ptr<TXPSAlternateContent>> FAlternates;
  std::vector<UString> FUnderstood;
  std::vector<UString> FLastResort;
  std::vector<UString> FKeptOnly;
  TChoiceKeeper FChoiceKeeper;
  static constexpr int64_t kLookAheadBudget = int64_t{256} << 20;
  int64_t FLookAheadBudget = kLookAheadBudget;
  bool FUnderstandAll;
  std::function<void(TKIVReader&)> FOnEndTag;
};

// A part document: root object, error sink and reader, loaded from and saved to streams.
// A subclass creates its root in its constructor and hands it to SetRoot.
class TKIVPartDocument : public TKIVDocBase {
 public:
  explicit TKIVPartDocument(TKivReaderFlavour flavour);
  ~TKIVPartDocument() override;
  void SetRoot(std::unique_ptr<TKIVBase> root);
  TKIVBase* RootObject() const { return FRoot.get(); }
  TKIVReader& Reader() { return *FReader; }
  int32_t CurrentRow() const override { return FReader ? FReader->Row() : 0; }
  TKivPErrors& ErrorSink() { return *FErrorsOwned; }
  int64_t LoadFromStream(TStream& stream);
  int64_t LoadFromFile(const std::string& fileName);
  // Declaration, CheckAssigned on the root, then the root's Write.
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& fileName);

 protected:
  // Sets up the writer of one save (the WordprocessingML parts give it the prefix "w").
  virtual void PrepareWriter(TKivWriteXML& /*writer*/) {}

 private:
  std::unique_ptr<TKivPErrors> FErrorsOwned;
  std::unique_ptr<TKIVReader> FReader;
  std::unique_ptr<TKIVBase> FRoot;
  TKivReaderFlavour FFlavour;
};

}  // namespace quarn
