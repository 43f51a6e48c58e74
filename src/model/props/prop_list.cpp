/*
 * Holds document properties as a vector of items sorted by Id, where the kind of each value
 * follows from its Id and decides which field is used and how it is freed. New items go in through
 * InsertItem, which keeps the order that the binary search in Find relies on. String buffers and
 * owned objects belong to the list and are released with their item or when replaced, while plain
 * object references are only pointed to. The bulk operations finish with AfterChanged, whereas the
 * single-item setters here do not call it. The free functions at the top clone, compare and read
 * loose items outside a list.
 */
#include "model/props/prop_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

// The caller owns the result. Null in gives null out, so an empty owned value can be cloned
// without a check first.
TQuarnDocPropOwnedObj* CloneOwnedObj(const TQuarnDocPropOwnedObj* AObj) {
  if (!AObj) return nullptr;
  TQuarnDocPropOwnedObj* obj = AObj->CreateObj();
  // If Assign throws, nobody else knows the new object yet, so it is deleted here before the
  // exception goes on.
  try {
    obj->Assign(AObj);
  } catch (...) {
    delete obj;
    throw;
  }
  return obj;
}

// All four fields must match exactly, so two values with the same Color but a different Tint are
// different.
bool ThemeColorEqual(const TQuarnThemeColor& A, const TQuarnThemeColor& B) {
  return A.Color == B.Color && A.ThemeColor == B.ThemeColor && A.Tint == B.Tint && A.Shade == B.Shade;
}

// An id without a table row gives oqcitUnknown instead of an error; CmpDocPropChpx then treats
// such items as unequal.
TQuarnPropIdType ChpxVarType(int32_t AId) {
  const TQuarnPropRow* r = ChpRow(AId);
  return r ? r->Kind : oqcitUnknown;
}

TQuarnPropIdType PapxVarType(int32_t AId) {
  const TQuarnPropRow* r = PapRow(AId);
  return r ? r->Kind : oqcitUnknown;
}

TQuarnPropIdType TapxVarType(int32_t AId) {
  const TQuarnPropRow* r = TapRow(AId);
  return r ? r->Kind : oqcitUnknown;
}

// False means there is no row or no reader for it, and AItem is untouched. True says only that the
// reader ran. Id and Kind are filled in first, so the reader receives an item that is already
// labelled.
bool ReadPropRow(const TQuarnPropRow* ARow, const TQuarnPropList& AList, TQuarnPropItem& AItem) {
  if (!ARow || !ARow->Read) return false;
  AItem.Id = ARow->Id;
  AItem.Kind = ARow->Kind;
  ARow->Read(AList, AItem);
  return true;
}

// ADest is overwritten without freeing what it held, so it must not own anything on entry. The
// kind is looked up again from the id, and ASrc.Kind is ignored. For kinds outside the cases only
// Id, Kind and the null PData are set.
void CopyDocPropPapx(const TQuarnPropItem& ASrc, TQuarnPropItem& ADest) {
  ADest.Id = ASrc.Id;
  ADest.PData = nullptr;
  ADest.Kind = PapxVarType(ASrc.Id);
  switch (ADest.Kind) {
    case oqcitBoolean:
      ADest.ValBool = ASrc.ValBool;
      break;
    case oqcitInteger:
      ADest.ValInt = ASrc.ValInt;
      break;
    case oqcitFloat:
      ADest.ValFloat = ASrc.ValFloat;
      break;
    case oqcitObject:
      ADest.ValObj = ASrc.ValObj;
      break;
    case oqcitOwnedObject:
      // Every owned kind (borders, shading, tab stops, revision) gets an object of its own:
      // sharing one would free it twice.
      ADest.ValOwnedObj = CloneOwnedObj(ASrc.ValOwnedObj);
      break;
    default:
      break;
  }
}

// Compares kinds and values but not the ids themselves: two different integer ids that both hold 5
// are equal. Floats must match exactly here, unlike in TQuarnPropList::Equal, which allows a small
// difference.
bool CmpDocPropChpx(const TQuarnPropItem& A, const TQuarnPropItem& B) {
  TQuarnPropIdType ka = ChpxVarType(A.Id);
  if (ka != ChpxVarType(B.Id)) return false;
  switch (ka) {
    case oqcitBoolean:
      return A.ValBool == B.ValBool;
    case oqcitInteger:
      return A.ValInt == B.ValInt;
    case oqcitFloat:
      return A.ValFloat == B.ValFloat;
    case oqcitObject:
      return A.ValObj == B.ValObj;
    case oqcitString:
      // Lengths are compared first, so memcmp cannot run past the shorter buffer. Length 0 stops
      // before memcmp because an empty string has a null PData.
      return A.ValInt == B.ValInt &&
             (A.ValInt == 0 ||
              std::memcmp(A.PData, B.PData, sizeof(char16_t) * static_cast<size_t>(A.ValInt)) == 0);
    case oqcitOwnedObject:
      // Two null objects are equal and a null never equals a real one; past this line both
      // pointers can be used.
      if (!A.ValOwnedObj || !B.ValOwnedObj) return A.ValOwnedObj == B.ValOwnedObj;
      return A.ValOwnedObj->Equal(B.ValOwnedObj);
    default:
      return false;
  }
}

// --- TQuarnPropList -------------------------------------------------------------------------

TQuarnPropList::~TQuarnPropList() { ClearItems(); }

// The tests run in order and the first match wins. InsertItem stores this result in the item, and
// FreeItemData later goes by that stored kind.
TQuarnPropIdType TQuarnPropList::KindOf(int32_t AId) const {
  if (IsBoolean(AId)) return oqcitBoolean;
  if (IsInteger(AId)) return oqcitInteger;
  if (IsFloat(AId)) return oqcitFloat;
  if (IsString(AId)) return oqcitString;
  if (IsStyle(AId)) return oqcitObject;
  if (IsOwnedObject(AId)) return oqcitOwnedObject;
  return oqcitUnknown;
}

// Returns a buffer the caller must own, or null for empty text, which gives the rule that length 0
// and a null PData go together. No terminator is written, so the length has to be kept beside the
// pointer, in ValInt.
char16_t* TQuarnPropList::CopyChars(UStringView AValue) {
  if (AValue.empty()) return nullptr;
  auto* buf = new char16_t[AValue.size()];
  std::memcpy(buf, AValue.data(), sizeof(char16_t) * AValue.size());
  return buf;
}

UString TQuarnPropList::ItemString(const TQuarnPropItem& AItem) {
  if (!AItem.PData || AItem.ValInt <= 0) return UString();
  return UString(AItem.PData, static_cast<size_t>(AItem.ValInt));
}

void TQuarnPropList::CheckIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
}

// The reference points into the vector and is good only until an item is inserted or removed.
TQuarnPropItem& TQuarnPropList::ItemAt(int32_t AIndex) {
  CheckIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

// Places the item after any others with the same id: inserting 5 into ids 3, 5, 5, 9 gives index
// 3. Duplicates are not refused. The item is copied as it is, so a buffer or owned object in it
// now belongs to the list.
int32_t TQuarnPropList::InsertItem(const TQuarnPropItem& AItem) {
  auto it = std::upper_bound(FItems.begin(), FItems.end(), AItem.Id,
                             [](int32_t id, const TQuarnPropItem& item) { return id < item.Id; });
  it = FItems.insert(it, AItem);
  // The kind is set here from the id, so callers need not fill it in. The iterator returned by
  // insert is used because the old one may be invalid after the vector grows.
  it->Kind = KindOf(AItem.Id);
  return static_cast<int32_t>(it - FItems.begin());
}

// Strings are freed whatever AFreeObj says; the flag covers owned objects only. Plain references
// are left alone, since the list does not own them.
void TQuarnPropList::FreeItemData(TQuarnPropItem& AItem, bool AFreeObj) {
  TQuarnPropIdType kind = AItem.Kind;
  if (kind == oqcitString) {
    delete[] AItem.PData;
    AItem.PData = nullptr;
    AItem.ValInt = 0;
  } else if (kind == oqcitOwnedObject && AFreeObj) {
    TQuarnDocPropOwnedObj* obj = AItem.ValOwnedObj;
    // Cleared before the delete, so the item no longer points at the object while its destructor
    // runs.
    AItem.ValOwnedObj = nullptr;
    delete obj;
  }
}

void TQuarnPropList::ClearItems() {
  // Items are taken out of the list before their objects are freed, so a destructor that
  // looks back at the list (a revision record's deletion event) finds it consistent.
  std::vector<TQuarnPropItem> items;
  items.swap(FItems);
  for (TQuarnPropItem& item : items) FreeItemData(item, true);
}

// --- adding ------------------------------------------------------------------------------------

namespace {
// A new item of AId holding AValue in AField (which member of the value union its kind uses).
template <typename T>
TQuarnPropItem ItemWith(int32_t AId, T TQuarnPropItem::*AField, T AValue) {
  TQuarnPropItem item;
  item.Id = AId;
  item.*AField = AValue;
  return item;
}

// The value of a found item's field in X; false (X untouched) when there is no item.
template <typename T>
bool ReadItem(const TQuarnPropItem* AItem, T TQuarnPropItem::*AField, T& X) {
  if (!AItem) return false;
  X = AItem->*AField;
  return true;
}
}  // namespace

// The Add methods insert without looking for an existing item of the same id. Use the SetAs
// methods to replace a value.
void TQuarnPropList::AddBoolean(int32_t AId, bool AValue) {
  InsertItem(ItemWith(AId, &TQuarnPropItem::ValBool, AValue));
}

void TQuarnPropList::AddInteger(int32_t AId, int32_t AValue) {
  InsertItem(ItemWith(AId, &TQuarnPropItem::ValInt, AValue));
}

void TQuarnPropList::AddFloat(int32_t AId, double AValue) {
  InsertItem(ItemWith(AId, &TQuarnPropItem::ValFloat, AValue));
}

// The length stored in ValInt counts char16_t units, not bytes.
void TQuarnPropList::AddString(int32_t AId, UStringView AValue) {
  TQuarnPropItem item;
  item.Id = AId;
  item.PData = CopyChars(AValue);
  item.ValInt = static_cast<int32_t>(AValue.size());
  InsertItem(item);
}

// Stores the pointer only; the object must outlive its use through this list.
void TQuarnPropList::AddObject(int32_t AId, TQuarnPropRefObj* AValue) {
  InsertItem(ItemWith(AId, &TQuarnPropItem::ValObj, AValue));
}

// Takes ownership of AValue even when it throws, so the caller must not delete it afterwards.
void TQuarnPropList::AddObject(int32_t AId, TQuarnDocPropOwnedObj* AValue) {
  if (!IsOwnedObject(AId)) {
    // The list could never free it: refuse instead of leaking.
    delete AValue;
    throw Exception("Unhandled prop value");
  }
  InsertItem(ItemWith(AId, &TQuarnPropItem::ValOwnedObj, AValue));
}

// Stores a clone, so the caller keeps its own object. A null AValue still adds an item, one
// holding null.
void TQuarnPropList::AddOwnedObject(int32_t AId, const TQuarnDocPropOwnedObj* AValue) {
  AddObject(AId, CloneOwnedObj(AValue));
}

// Adds an item that is present but zero, which differs from having no item: GetValue then returns
// true with a 0, where an absent id returns false.
void TQuarnPropList::AddEmpty(int32_t AId) {
  TQuarnPropItem item;
  item.Id = AId;
  switch (KindOf(AId)) {
    case oqcitBoolean:
      item.ValBool = false;
      break;
    case oqcitInteger:
    case oqcitString:
      item.ValInt = 0;
      break;
    case oqcitFloat:
      item.ValFloat = 0;
      break;
    case oqcitObject:
      item.ValObj = nullptr;
      break;
    default:
      item.ValOwnedObj = nullptr;
      break;
  }
  InsertItem(item);
}

// --- lookup -------------------------------------------------------------------------------------

int32_t TQuarnPropList::Find(int32_t AId) const {
  // Binary search over the sorted ids. Looking for 7 in 2, 4, 7, 9: the middle is index 1 (id 4),
  // so low becomes 2, and the next middle is index 2, a match. In an empty list high starts at -1
  // and the loop is skipped. Among duplicates it returns whichever it meets first, not necessarily
  // the lowest index.
  int32_t low = 0, high = Count() - 1;
  while (high >= low) {
    int32_t middle = (low + high) / 2;
    int32_t id = FItems[static_cast<size_t>(middle)].Id;
    if (id == AId) return middle;
    if (AId < id)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return -1;
}

// The type of X picks the field that is read, and the kind of AId is not checked, so the caller
// must use the overload that fits the id.
bool TQuarnPropList::GetValue(int32_t AId, int32_t& X) const {
  return ReadItem(GetAsProp(AId), &TQuarnPropItem::ValInt, X);
}

bool TQuarnPropList::GetValue(int32_t AId, double& X) const {
  return ReadItem(GetAsProp(AId), &TQuarnPropItem::ValFloat, X);
}

bool TQuarnPropList::GetValue(int32_t AId, bool& X) const {
  return ReadItem(GetAsProp(AId), &TQuarnPropItem::ValBool, X);
}

bool TQuarnPropList::GetValue(int32_t AId, UString& X) const {
  // Unlike the other overloads, this one empties X even when the id is not found.
  X.clear();
  int32_t i = Find(AId);
  if (i < 0) return false;
  X = ItemString(FItems[static_cast<size_t>(i)]);
  return true;
}

bool TQuarnPropList::GetValue(int32_t AId, uint32_t& X) const {
  return ReadItem(GetAsProp(AId), &TQuarnPropItem::ValDWord, X);
}

bool TQuarnPropList::GetValue(int32_t AId, TQuarnPropRefObj*& X) const {
  return ReadItem(GetAsProp(AId), &TQuarnPropItem::ValObj, X);
}

// An absent item and a stored false both give false; call GetValue to tell them apart. The float,
// integer and object getters below use 0 or null in the same way.
bool TQuarnPropList::GetAsBoolean(int32_t AId) const {
  bool v = false;
  GetValue(AId, v);
  return v;
}

double TQuarnPropList::GetAsFloat(int32_t AId) const {
  double v = 0;
  GetValue(AId, v);
  return v;
}

int32_t TQuarnPropList::GetAsInteger(int32_t AId) const {
  int32_t v = 0;
  GetValue(AId, v);
  return v;
}

TQuarnPropRefObj* TQuarnPropList::GetAsObject(int32_t AId) const {
  TQuarnPropRefObj* v = nullptr;
  GetValue(AId, v);
  return v;
}

// The list keeps ownership of the result. The kind is checked because for other ids the same
// storage holds a different member of the union, not an owned object.
TQuarnDocPropOwnedObj* TQuarnPropList::GetAsOwnedObject(int32_t AId) const {
  int32_t i = Find(AId);
  if (i < 0 || !IsOwnedObject(AId)) return nullptr;
  return FItems[static_cast<size_t>(i)].ValOwnedObj;
}

UString TQuarnPropList::GetAsString(int32_t AId) const {
  UString v;
  GetValue(AId, v);
  return v;
}

// The pointer leads into the vector, so inserting or deleting items makes it invalid.
const TQuarnPropItem* TQuarnPropList::GetAsProp(int32_t AId) const {
  int32_t i = Find(AId);
  return i < 0 ? nullptr : &FItems[static_cast<size_t>(i)];
}

TQuarnPropItem* TQuarnPropList::FindItem(int32_t AId) { return const_cast<TQuarnPropItem*>(GetAsProp(AId)); }

// --- setting -------------------------------------------------------------------------------------

template <typename T>
void TQuarnPropList::SetField(int32_t AId, T TQuarnPropItem::*AField, T AValue) {
  // A found item is changed in place; its Id and Kind stay as they are, so the order holds without
  // a new insert.
  if (TQuarnPropItem* item = FindItem(AId))
    item->*AField = AValue;
  else
    InsertItem(ItemWith(AId, AField, AValue));
}

void TQuarnPropList::SetAsBoolean(int32_t AId, bool AValue) {
  SetField(AId, &TQuarnPropItem::ValBool, AValue);
}

void TQuarnPropList::SetAsInteger(int32_t AId, int32_t AValue) {
  SetField(AId, &TQuarnPropItem::ValInt, AValue);
}

void TQuarnPropList::SetAsFloat(int32_t AId, double AValue) {
  SetField(AId, &TQuarnPropItem::ValFloat, AValue);
}

void TQuarnPropList::SetAsString(int32_t AId, UStringView AValue) {
  int32_t i = Find(AId);
  if (i < 0) {
    AddString(AId, AValue);
    return;
  }
  TQuarnPropItem& item = FItems[static_cast<size_t>(i)];
  // Copied before the old buffer is freed, so AValue may be a view of this item's own text, and a
  // failed allocation leaves the item as it was.
  char16_t* buf = CopyChars(AValue);
  delete[] item.PData;
  item.PData = buf;
  item.ValInt = static_cast<int32_t>(AValue.size());
}

void TQuarnPropList::SetAsObject(int32_t AId, TQuarnPropRefObj* AValue) {
  SetField(AId, &TQuarnPropItem::ValObj, AValue);
}

// Takes ownership of AValue on both paths, whether it adds a new item or replaces the object of an
// existing one.
void TQuarnPropList::SetAsOwnedObject(int32_t AId, TQuarnDocPropOwnedObj* AValue) {
  int32_t i = Find(AId);
  if (i < 0) {
    AddObject(AId, AValue);
    return;
  }
  SetOwnedObjectVal(i, AValue);
}

// Works on presence, not on the value: an absent id is added as true, and a present item is
// deleted whatever it holds.
void TQuarnPropList::Toggle(int32_t AId) {
  if (!IsBoolean(AId)) throw Exception("Can not toggle this type");
  int32_t i = Find(AId);
  if (i < 0)
    AddBoolean(AId, true);
  else
    Delete(i);
}

// An id that is not in the list is ignored. Where an id occurs more than once, one item goes per
// call.
void TQuarnPropList::Remove(int32_t AId) {
  int32_t i = Find(AId);
  if (i >= 0) Delete(i);
}

void TQuarnPropList::Delete(int32_t AIndex) {
  CheckIndex(AIndex);
  // The item is copied out and erased before its data is freed, for the same reason as in
  // ClearItems: a destructor that looks back at the list does not find the dying object.
  TQuarnPropItem item = FItems[static_cast<size_t>(AIndex)];
  FItems.erase(FItems.begin() + AIndex);
  FreeItemData(item, true);
}

// --- by index -----------------------------------------------------------------------------------

const TQuarnPropItem* TQuarnPropList::GetItems(int32_t AIndex) const {
  CheckIndex(AIndex);
  return &FItems[static_cast<size_t>(AIndex)];
}

// Reads the field without checking the kind, as do the float and reference getters below, so check
// GetValueType first where the kind is not known.
bool TQuarnPropList::BoolValue(int32_t AIndex) const { return GetItems(AIndex)->ValBool; }

double TQuarnPropList::GetFloatVal(int32_t AIndex) const { return GetItems(AIndex)->ValFloat; }

TQuarnPropRefObj* TQuarnPropList::GetObjectVal(int32_t AIndex) const { return GetItems(AIndex)->ValObj; }

TQuarnDocPropOwnedObj* TQuarnPropList::GetOwnedObjectVal(int32_t AIndex) const {
  const TQuarnPropItem* item = GetItems(AIndex);
  return IsOwnedObject(item->Id) ? item->ValOwnedObj : nullptr;
}

UString TQuarnPropList::GetString(int32_t AIndex) const {
  const TQuarnPropItem* item = GetItems(AIndex);
  return IsString(item->Id) ? ItemString(*item) : UString();
}

void TQuarnPropList::SetFloatVal(int32_t AIndex, double AValue) {
  TQuarnPropItem& item = ItemAt(AIndex);
  // A double written over a string item would overwrite its length and orphan its buffer.
  if (!IsFloat(item.Id)) throw Exception("Unhandled prop value");
  item.ValFloat = AValue;
}

void TQuarnPropList::SetObjectVal(int32_t AIndex, TQuarnPropRefObj* AObj) {
  TQuarnPropItem& item = ItemAt(AIndex);
  if (!IsStyle(item.Id)) throw Exception("Unhandled prop value");
  item.ValObj = AObj;
}

// A wrong kind deletes AObj before throwing, while a bad index throws earlier, in ItemAt, and
// leaves AObj with the caller.
void TQuarnPropList::SetOwnedObjectVal(int32_t AIndex, TQuarnDocPropOwnedObj* AObj) {
  TQuarnPropItem& item = ItemAt(AIndex);
  if (!IsOwnedObject(item.Id)) {
    delete AObj;
    throw Exception("Unhandled prop value");
  }
  TQuarnDocPropOwnedObj* old = item.ValOwnedObj;
  if (old == AObj) return;  // already held: freeing it would leave the item dangling
  // The new object is in place before the old one is deleted, so code run by the old destructor
  // sees a valid item.
  item.ValOwnedObj = AObj;
  delete old;
}

void TQuarnPropList::SetString(int32_t AIndex, UStringView AText) {
  TQuarnPropItem& item = ItemAt(AIndex);
  if (!IsString(item.Id)) throw Exception("Unhandled prop value");
  char16_t* buf = CopyChars(AText);
  delete[] item.PData;
  item.PData = buf;
  item.ValInt = static_cast<int32_t>(AText.size());
}

TQuarnPropIdType TQuarnPropList::GetValueType(int32_t AIndex) const { return KindOf(GetItems(AIndex)->Id); }

// --- bulk ---------------------------------------------------------------------------------------

void TQuarnPropList::Clear() {
  ClearItems();
  // After the items are gone, so state derived from them (text transform) is recomputed from
  // what the list now holds.
  AfterChanged();
}

// A null source leaves the list as it is and does not empty it. Assigning a list to itself has to
// stop here, because AssignItems starts by clearing the target, which would also be the source.
void TQuarnPropList::Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles) {
  if (!AList || AList == this) return;
  AssignItems(AList, TQuarnPropCopy{AStyles, nullptr, false});
}

// Copies between documents: references go through RefForCopy with both style collections, and
// those with no counterpart are dropped.
void TQuarnPropList::Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles, TQuarnStyles* ASrcStyles) {
  if (!AList || AList == this) return;
  AssignItems(AList, TQuarnPropCopy{AStyles, ASrcStyles, true});
}

// The source is walked in id order, so new items land at the end and keep the same sequence. An
// unknown kind throws partway, leaving the items copied so far and skipping AfterChanged.
void TQuarnPropList::AssignItems(const TQuarnPropList* AList, const TQuarnPropCopy& ACopy) {
  ClearItems();
  for (int32_t i = 0; i < AList->Count(); ++i) {
    const TQuarnPropItem& src = AList->FItems[static_cast<size_t>(i)];
    switch (AList->KindOf(src.Id)) {
      case oqcitUnknown:
        throw Exception("Unknown PropList item");
      case oqcitBoolean:
      case oqcitInteger:
      case oqcitFloat:
      case oqcitString:
        // The list was emptied above, so setting adds.
        CopyValueFrom(AList, src);
        break;
      case oqcitObject: {
        // An empty reference is kept within a document and left out between documents, as
        // any reference that cannot be carried over.
        TQuarnPropRefObj* ref = src.ValObj ? src.ValObj->RefForCopy(ACopy) : nullptr;
        if (ref || !ACopy.BetweenDocs) AddObject(src.Id, ref);
        break;
      }
      case oqcitOwnedObject:
        AddOwnedObject(src.Id, src.ValOwnedObj);
        break;
    }
  }
  AfterChanged();
}

// Sets one value, replacing an existing item of that id. References are copied as plain pointers,
// without RefForCopy. Owned objects fall to the default and are not copied; AssignItems and
// PutCopy clone them separately.
void TQuarnPropList::CopyValueFrom(const TQuarnPropList* AList, const TQuarnPropItem& src) {
  switch (AList->KindOf(src.Id)) {
    case oqcitBoolean:
      SetAsBoolean(src.Id, src.ValBool);
      break;
    case oqcitInteger:
      SetAsInteger(src.Id, src.ValInt);
      break;
    case oqcitFloat:
      SetAsFloat(src.Id, src.ValFloat);
      break;
    case oqcitString:
      // An empty string has a null PData, so the view gets a valid pointer with length 0 instead.
      SetAsString(src.Id, UStringView(src.PData ? src.PData : u"", static_cast<size_t>(src.ValInt)));
      break;
    case oqcitObject:
      SetAsObject(src.Id, src.ValObj);
      break;
    default:
      break;
  }
}

// An item whose Kind does not match what this list derives from its id is silently ignored. A null
// owned object is ignored too, so an object already held under that id stays.
void TQuarnPropList::PutCopy(const TQuarnPropItem& AItem) {
  if (AItem.Kind != KindOf(AItem.Id)) return;
  if (AItem.Kind == oqcitOwnedObject) {
    if (AItem.ValOwnedObj) SetAsOwnedObject(AItem.Id, CloneOwnedObj(AItem.ValOwnedObj));
    return;
  }
  CopyValueFrom(this, AItem);
}

// Fills gaps only: a list with id 5 that inherits from one with 5 and 8 keeps its own 5 and,
// unless 8 is an owned object, gains 8.
void TQuarnPropList::Inherit(const TQuarnPropList* AList) {
  if (!AList || AList == this) return;
  for (const TQuarnPropItem& src : AList->FItems)
    if (Find(src.Id) < 0) CopyValueFrom(AList, src);
  AfterChanged();
}

// The opposite priority to Inherit: where both lists have an id, the value from AList wins. The
// self check also keeps the loop from walking a vector that is being changed.
void TQuarnPropList::Merge(const TQuarnPropList* AList) {
  if (!AList || AList == this) return;
  for (const TQuarnPropItem& src : AList->FItems) CopyValueFrom(AList, src);
  AfterChanged();
}

bool TQuarnPropList::Equal(const TQuarnPropList* AList) const {
  if (!AList) return false;
  // An empty list equals nothing, not even another empty list. Equal counts are needed below,
  // where both vectors are read with the same index.
  if (Count() != AList->Count() || Count() == 0) return false;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TQuarnPropItem& a = FItems[i];
    const TQuarnPropItem& b = AList->FItems[i];
    // Both lists are sorted, so items can be paired by position, and the first differing id
    // settles the result.
    if (a.Id != b.Id) return false;
    bool eq = false;
    switch (KindOf(a.Id)) {
      case oqcitBoolean:
        eq = a.ValBool == b.ValBool;
        break;
      case oqcitInteger:
        eq = a.ValInt == b.ValInt;
        break;
      case oqcitObject:
        eq = a.ValObj == b.ValObj;
        break;
      case oqcitFloat:
        // Floats may differ by up to 1e-5: 1.000004 equals 1.0, but 1.0001 does not.
        eq = std::fabs(a.ValFloat - b.ValFloat) <= 1e-5;
        break;
      case oqcitString:
        eq = ItemString(a) == ItemString(b);
        break;
      case oqcitOwnedObject:
        // A null object on this side makes the lists unequal, even if the other side is null as
        // well.
        eq = a.ValOwnedObj && a.ValOwnedObj->EqualInList(b.ValOwnedObj);
        break;
      default:
        throw Exception("Unhandled prop value");
    }
    if (!eq) return false;
  }
  return true;
}

// Throws at the first item that breaks a rule and changes nothing.
void TQuarnPropList::CheckInvariants() const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TQuarnPropItem& item = FItems[i];
    // Only a falling id is an error; equal neighbours pass, since InsertItem allows duplicates.
    if (i > 0 && FItems[i - 1].Id > item.Id)
      throw Exception(Format("Property list out of order at item %d", static_cast<int>(i)));
    if (item.Kind != KindOf(item.Id))
      throw Exception(Format("Property list item %d has the wrong kind", static_cast<int>(i)));
    // A string must have a null buffer exactly when its length is 0, so length 3 with no buffer
    // fails. Items of other kinds must have no buffer, because FreeItemData frees one for strings
    // only.
    if (item.Kind == oqcitString ? (item.ValInt < 0 || (item.ValInt == 0) != (item.PData == nullptr))
                                 : item.PData != nullptr)
      throw Exception(Format("Property list item %d has a bad string", static_cast<int>(i)));
  }
}

UString TQuarnPropList::GetAsText() const {
  TStringList list;
  GetDebugList(list, UString());
  UString s;
  for (int32_t i = 0; i < list.Count(); ++i) {
    s += list[i];
    s += u", ";
  }
  // Drops the last separator: "a, b, " has 6 characters and is cut to 4, "a, b". The size test
  // covers an empty list, where subtracting 2 from an unsigned 0 would wrap to a huge length.
  if (s.size() >= 2) s.resize(s.size() - 2);
  return s;
}

}  // namespace quarn
