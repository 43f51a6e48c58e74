// Sparse property lists: the (id, value) items every run, paragraph, table, style and
// numbering level keeps for the formatting set on it, sorted by id, over a master record.
//
// The list is generic: it knows ids as integers and asks its concrete subclass which kind of
// value an id carries. Items are compact fixed-size records held by value in a vector sorted
// by id; string items own a private character buffer and owned-object items own their object.
// Objects of the plain object kind (styles, numbering levels) are only referred to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnStyles;
class TQuarnStyle;
class TQuarnDocPropBorder;
class TQuarnPAPX;
class TQuarnTAPX;

// The kind of value a property id carries (ordinal order is part of the contract).
enum TQuarnPropIdType : uint8_t {
  oqcitUnknown,
  oqcitBoolean,
  oqcitInteger,
  oqcitFloat,
  oqcitString,
  oqcitObject,
  oqcitOwnedObject
};

// Character property ids.
enum TQuarnChpId : uint8_t {
  oqciNone,
  oqciBold,
  oqciItalic,
  oqciStrikeThrough,
  oqciHidden,
  oqciShadow,
  oqciOutline,
  oqciEmboss,
  oqciEngrave,
  oqciSmallCaps,
  oqciAllCaps,
  oqciMisspelled,
  oqciRTL,
  oqciColor,
  oqciFillColor,
  oqciHighlightColor,
  oqciUnderline,
  oqciUnderlineColor,
  oqciSubSuperscript,
  oqciColorHLinkHoover,
  oqciColorHLinkVisited,
  oqciSize,
  oqciStyle,
  oqciBorder,
  oqciRevision,
  oqciFontName,
  oqciEastAsia,
  oqciAscii,
  oqcihAnsi,
  oqciThemeRefs,
  // The complex-script font, size and styles (w:cs, w:szCs, w:bCs, w:iCs) and the font hint
  // (TQuarnChpFontHint) that says which font serves characters shared between scripts.
  oqciCsFont,
  oqciSizeCs,
  oqciBoldCs,
  oqciItalicCs,
  oqciFontHint,
  // The language of the text (w:lang w:val: a tag such as "fr-FR", or a numeric code written as
  // four hexadecimal digits), which words numbers are written in.
  oqciLanguage,
  // Room added after each character of the text, in points (negative: the characters close up).
  oqciCharSpacing,
  // How far the text stands above its row's baseline, in points (negative: below), at its own size.
  oqciPosition,
  // The run is complex-script text whatever its characters (w:cs): it takes the complex-script
  // font, size and styles, as a right-to-left run does, but keeps the direction of its letters.
  oqciComplexScript
};

enum TQuarnChpFontHint : uint8_t { oqcfhDefault, oqcfhEastAsia, oqcfhComplexScript };

// Paragraph property ids.
enum TQuarnPapId : uint8_t {
  oqpiContextualSpacing,
  oqpiNoWrap,
  oqpiKeepNext,
  oqpiAlignment,
  oqpiColor,
  oqpiOutlineLevel,
  oqpiLineSpacingType,
  oqpiIndentLeft,
  oqpiIndentRight,
  oqpiIndentFirstLine,
  oqpiIndentHanging,
  oqpiLineSpacing,
  oqpiSpaceBefore,
  oqpiSpaceAfter,
  oqpiStyle,
  oqpiNumbering,
  oqpiBorderLeft,
  oqpiBorderTop,
  oqpiBorderRight,
  oqpiBorderBottom,
  oqpiShade,
  oqpiTabStops,
  oqpiRevision,
  // Space before or after left to the reader of the text, as web pages leave it: the stored space
  // is what such a paragraph takes alone, collapsed with its neighbour's and dropped between
  // list items by the layout.
  oqpiAutoSpaceBefore,
  oqpiAutoSpaceAfter,
  // Widow and orphan control (on unless a paragraph or its style turns it off) and whether the
  // paragraph's lines keep to its section's line grid (on unless turned off).
  oqpiWidowControl,
  oqpiSnapToGrid,
  // Pagination requests of a body paragraph: start it on a new page, and keep its lines on one
  // page (both off unless the paragraph or its style turns them on).
  oqpiPageBreakBefore,
  oqpiKeepLines,
  // The quarter-em gap set between East Asian text and Latin letters (DE) or digits (DN): on
  // unless the paragraph, its style or the document's defaults turn it off.
  oqpiAutoSpaceDE,
  oqpiAutoSpaceDN,
  // Whether a Latin word too long for what is left of a line moves to the next line whole (on,
  // the default) or fills the line and goes on there from the character that would cross its
  // end (off, as code listings and terminals set text).
  oqpiWordWrap
};

// Table property ids.
enum TQuarnTapId : uint8_t {
  oqtiAlignment,
  oqtiWidthType,
  oqtiIndent,
  oqtiWidth,
  oqtiCellMargLeft,
  oqtiCellMargTop,
  oqtiCellMargRight,
  oqtiCellMargBottom,
  oqtiStyle,
  oqtiBorderLeft,
  oqtiBorderTop,
  oqtiBorderRight,
  oqtiBorderBottom,
  oqtiBorderInsideVert,
  oqtiBorderInsideHoriz
};

// Where a copy of a property list goes: Styles is the target store (nullptr: none given); when
// BetweenDocs is set the copy goes into another document and SrcStyles is the source's store.
struct TQuarnPropCopy {
  TQuarnStyles* Styles = nullptr;
  TQuarnStyles* SrcStyles = nullptr;
  bool BetweenDocs = false;
};

// An object a property list refers to without owning it (a style, a numbering level).
class TQuarnPropRefObj {
 public:
  virtual ~TQuarnPropRefObj() = default;
  // What a copy of a list refers to in place of this object; nullptr leaves the item out of the
  // copy. Within a document a reference is kept as it is; between documents only a style can be
  // carried over (by its subclass), so other references are left out.
  virtual TQuarnPropRefObj* RefForCopy(const TQuarnPropCopy& ACopy) {
    return ACopy.BetweenDocs ? nullptr : this;
  }
  // The object as a style, nullptr for any other reference. The style getters of the property
  // lists run for every run, paragraph and cell laid out, so they ask this (and the style's
  // kind) in place of a dynamic_cast.
  virtual TQuarnStyle* AsStyle() { return nullptr; }
};

// An object a property list owns (borders, shading, tab stops, revision records).
class TQuarnDocPropOwnedObj {
 public:
  TQuarnDocPropOwnedObj() = default;
  TQuarnDocPropOwnedObj(const TQuarnDocPropOwnedObj&) = delete;
  TQuarnDocPropOwnedObj& operator=(const TQuarnDocPropOwnedObj&) = delete;
  virtual ~TQuarnDocPropOwnedObj() = default;
  // A new, empty object of the same class; the caller owns it.
  virtual TQuarnDocPropOwnedObj* CreateObj() const = 0;
  // Copies the values of another object of the same class.
  virtual void Assign(const TQuarnDocPropOwnedObj* AObj) = 0;
  virtual bool Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const = 0;
  // Whether two property lists holding this object and AOther under the same id may count as
  // equal. Only borders and character revision records are compared (their classes answer
  // Equal); any other owned object (shading, tab stops, paragraph revision) makes the lists
  // differ.
  virtual bool EqualInList(const TQuarnDocPropOwnedObj* /*AOther*/) const { return false; }
  // The object as a border line, nullptr for any other kind; the border getters run for every
  // side of every cell drawn or measured, so they ask this in place of a dynamic_cast.
  virtual TQuarnDocPropBorder* AsBorder() { return nullptr; }
};

// CreateObj followed by Assign: a copy of the same class; nullptr for nullptr.
TQuarnDocPropOwnedObj* CloneOwnedObj(const TQuarnDocPropOwnedObj* AObj);

// One item of a property list: a tagged value. Kind is the id's kind in the list that holds
// the item, recorded when the item is stored, and says which member of the value part is live. A string item
// keeps its length in ValInt and its characters in PData (no terminator, nullptr when empty). Items are plain
// records: the list that holds one frees its buffer and owned object.
struct TQuarnPropItem {
  int32_t Id = 0;
  TQuarnPropIdType Kind = oqcitUnknown;
  char16_t* PData = nullptr;
  union {
    int32_t ValInt;
    uint32_t ValDWord;
    bool ValBool;
    double ValFloat;
    TQuarnPropRefObj* ValObj;
    TQuarnDocPropOwnedObj* ValOwnedObj = nullptr;
  };
};

enum TQuarnThemeColorType : uint8_t {
  atctDark1,
  atctLight1,
  atctDark2,
  atctLight2,
  atctAccent1,
  atctAccent2,
  atctAccent3,
  atctAccent4,
  atctAccent5,
  atctAccent6,
  atctHyperlink,
  atctFollowedHyperlink,
  atctNone,
  atctBackground1,
  atctText1,
  atctBackground2,
  atctText2,
  atctNotUsed
};

// A colour that may refer to the document theme.
struct TQuarnThemeColor {
  uint32_t Color = 0;
  TQuarnThemeColorType ThemeColor = atctNone;
  int32_t Tint = 0;
  int32_t Shade = 0;
};

bool ThemeColorEqual(const TQuarnThemeColor& A, const TQuarnThemeColor& B);

// One row per property id of a family: the kind of value it carries, its name as the building
// interface spells it (the name the source export writes), and how to read the value a list of
// the family answers for it (its own item, else what its typed getter falls back on); Read is
// nullptr where no typed getter answers by id. A new property is one row in its family's table.
class TQuarnPropList;
using TQuarnPropRead = void (*)(const TQuarnPropList& AList, TQuarnPropItem& AItem);
struct TQuarnPropRow {
  int32_t Id;
  TQuarnPropIdType Kind;
  const char16_t* Name;
  TQuarnPropRead Read = nullptr;
};

// Whether every row of a family's table stands at its id's index, as the lookups expect.
template <size_t N>
constexpr bool QuarnRowsIndexedById(const TQuarnPropRow (&ARows)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (ARows[i].Id != static_cast<int32_t>(i)) return false;
  return true;
}

// The row of an id in a table indexed by id; nullptr for an id outside it.
template <size_t N>
constexpr const TQuarnPropRow* QuarnRowById(const TQuarnPropRow (&ARows)[N], int32_t AId) {
  return AId >= 0 && AId < static_cast<int32_t>(N) ? &ARows[AId] : nullptr;
}

// The row of a character, paragraph or table id; nullptr for an id outside the family.
const TQuarnPropRow* ChpRow(int32_t AId);
const TQuarnPropRow* PapRow(int32_t AId);
const TQuarnPropRow* TapRow(int32_t AId);
// The value AList answers for ARow's id as an item (Id, Kind and the value); false, with AItem
// untouched, when there is no row or the row has no getter.
bool ReadPropRow(const TQuarnPropRow* ARow, const TQuarnPropList& AList, TQuarnPropItem& AItem);

// A row's reader from a typed getter of list class L: the getter's result goes into the item's
// member for its type (Booleans, doubles, object references, else the whole number).
template <class L, auto Get>
void ReadProp(const TQuarnPropList& AList, TQuarnPropItem& AItem) {
  const auto v = (static_cast<const L&>(AList).*Get)();
  using V = std::remove_cv_t<decltype(v)>;
  if constexpr (std::is_same_v<V, bool>)
    AItem.ValBool = v;
  else if constexpr (std::is_floating_point_v<V>)
    AItem.ValFloat = v;
  else if constexpr (std::is_pointer_v<V>)
    AItem.ValObj = v;
  else
    AItem.ValInt = static_cast<int32_t>(v);
}

// Kinds of the character, paragraph and table ids by their rows (oqcitUnknown outside them).
TQuarnPropIdType ChpxVarType(int32_t AId);
TQuarnPropIdType PapxVarType(int32_t AId);
TQuarnPropIdType TapxVarType(int32_t AId);

// Copies one paragraph item into another record: the id, and the value by the id's kind; an
// owned object is cloned, so ADest holds an object of its own that its holder must free.
void CopyDocPropPapx(const TQuarnPropItem& ASrc, TQuarnPropItem& ADest);
// True when two character items have the same kind and equal values.
bool CmpDocPropChpx(const TQuarnPropItem& A, const TQuarnPropItem& B);

class TQuarnPropList {
 public:
  TQuarnPropList() = default;
  TQuarnPropList(const TQuarnPropList&) = delete;
  TQuarnPropList& operator=(const TQuarnPropList&) = delete;
  virtual ~TQuarnPropList();

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

  // --- kinds --------------------------------------------------------------------------------
  virtual bool IsBoolean(int32_t AId) const = 0;
  virtual bool IsString(int32_t AId) const = 0;
  virtual bool IsInteger(int32_t AId) const = 0;
  virtual bool IsFloat(int32_t AId) const = 0;
  // True for the (not owned) object kind.
  virtual bool IsStyle(int32_t AId) const = 0;
  virtual bool IsOwnedObject(int32_t AId) const = 0;
  TQuarnPropIdType KindOf(int32_t AId) const;

  // --- adding (no check for an id already present) -------------------------------------------
  void AddBoolean(int32_t AId, bool AValue);
  void AddInteger(int32_t AId, int32_t AValue);
  void AddFloat(int32_t AId, double AValue);
  void AddString(int32_t AId, UStringView AValue);
  // A reference; for an owned-object id the list takes ownership of AValue.
  void AddObject(int32_t AId, TQuarnPropRefObj* AValue);
  void AddObject(int32_t AId, TQuarnDocPropOwnedObj* AValue);
  // A clone of AValue; AValue stays with the caller.
  void AddOwnedObject(int32_t AId, const TQuarnDocPropOwnedObj* AValue);
  void AddEmpty(int32_t AId);

  // --- lookup by id ----------------------------------------------------------------------------
  int32_t Find(int32_t AId) const;
  bool GetValue(int32_t AId, int32_t& X) const;
  bool GetValue(int32_t AId, double& X) const;
  bool GetValue(int32_t AId, bool& X) const;
  bool GetValue(int32_t AId, UString& X) const;  // clears X first
  bool GetValue(int32_t AId, uint32_t& X) const;
  bool GetValue(int32_t AId, TQuarnPropRefObj*& X) const;
  bool GetAsBoolean(int32_t AId) const;
  double GetAsFloat(int32_t AId) const;
  int32_t GetAsInteger(int32_t AId) const;
  TQuarnPropRefObj* GetAsObject(int32_t AId) const;
  TQuarnDocPropOwnedObj* GetAsOwnedObject(int32_t AId) const;
  UString GetAsString(int32_t AId) const;
  // The item itself, or nullptr; valid until the list changes.
  const TQuarnPropItem* GetAsProp(int32_t AId) const;

  // --- setting by id (update in place, add when absent) --------------------------------------
  void SetAsBoolean(int32_t AId, bool AValue);
  void SetAsInteger(int32_t AId, int32_t AValue);
  void SetAsFloat(int32_t AId, double AValue);
  void SetAsString(int32_t AId, UStringView AValue);
  void SetAsObject(int32_t AId, TQuarnPropRefObj* AValue);
  // Takes ownership of AValue; a different object held under the id is freed first, the same
  // object is kept as it is.
  void SetAsOwnedObject(int32_t AId, TQuarnDocPropOwnedObj* AValue);
  // Adds a boolean item as true, or removes it when present; raises for a non-boolean id.
  void Toggle(int32_t AId);
  // Deletes the item when present, freeing its string buffer or owned object.
  virtual void Remove(int32_t AId);

  // --- by index (checked) ----------------------------------------------------------------------
  const TQuarnPropItem* GetItems(int32_t AIndex) const;
  bool BoolValue(int32_t AIndex) const;
  double GetFloatVal(int32_t AIndex) const;
  TQuarnPropRefObj* GetObjectVal(int32_t AIndex) const;
  TQuarnDocPropOwnedObj* GetOwnedObjectVal(int32_t AIndex) const;
  UString GetString(int32_t AIndex) const;
  void SetFloatVal(int32_t AIndex, double AValue);
  void SetObjectVal(int32_t AIndex, TQuarnPropRefObj* AObj);
  // Stores AObj (ownership passes to the list); a different owned object held there is freed.
  void SetOwnedObjectVal(int32_t AIndex, TQuarnDocPropOwnedObj* AObj);
  void SetString(int32_t AIndex, UStringView AText);
  TQuarnPropIdType GetValueType(int32_t AIndex) const;
  void Delete(int32_t AIndex);

  // --- bulk --------------------------------------------------------------------------------------
  virtual void Clear();
  virtual void AfterChanged() {}
  // Copy within one document or into the given store; a nil AList changes nothing.
  virtual void Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles);
  // Copy between documents: AStyles is the target store, ASrcStyles the source store.
  virtual void Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles, TQuarnStyles* ASrcStyles);
  // Adds copies of the items this list lacks (owned objects are not inherited).
  void Inherit(const TQuarnPropList* AList);
  // AList wins: items are added or overwritten (owned objects are left out).
  void Merge(const TQuarnPropList* AList);
  // Sets AItem's id to a copy of AItem's value; an owned object is cloned, the clone this list's.
  // Items of a kind this list does not give the id are skipped.
  void PutCopy(const TQuarnPropItem& AItem);
  // Two empty lists are not equal.
  bool Equal(const TQuarnPropList* AList) const;

  // --- state kept beside the items ---------------------------------------------------------------
  // A subclass that keeps state beside its items (a paragraph's mark list, a table's floating
  // position and caption) copies it in its Assign through these: the source hands itself, typed,
  // to the target (HandExtrasTo), and a target of the same class takes what it keeps. So no list
  // is ever cast to a subclass, and the base knows the subclasses by name only.
  virtual void HandExtrasTo(TQuarnPropList& /*ADest*/, const TQuarnPropCopy& /*ACopy*/) const {}
  virtual void TakeParaExtras(const TQuarnPAPX& /*ASrc*/, const TQuarnPropCopy& /*ACopy*/) {}
  virtual void TakeTableExtras(const TQuarnTAPX& /*ASrc*/) {}

  virtual void GetDebugList(TStringList& AList, UStringView AIndent) const = 0;
  UString GetAsText() const;
  // Raises when the list breaks its invariants: items ordered by id, each tagged with its id's
  // kind, string lengths matching their buffers. For tests and debugging.
  void CheckInvariants() const;
  UString AsText() const { return GetAsText(); }

 protected:
  TQuarnPropItem& ItemAt(int32_t AIndex);
  // Sets this list's item to the value of an item of AList (kinds that are not plain values are skipped).
  void CopyValueFrom(const TQuarnPropList* AList, const TQuarnPropItem& src);
  // Index where a new item with this id goes (after existing items with the same id).
  int32_t InsertItem(const TQuarnPropItem& AItem);
  // Frees what the item owns (string buffer, and owned object when freeObj is set).
  void FreeItemData(TQuarnPropItem& AItem, bool AFreeObj);
  static char16_t* CopyChars(UStringView AValue);
  static UString ItemString(const TQuarnPropItem& AItem);
  void CheckIndex(int32_t AIndex) const;
  // Removes every item, freeing strings and owned objects (no AfterChanged).
  void ClearItems();

 private:
  TQuarnPropItem* FindItem(int32_t AId);
  // Sets AField of the item of AId, adding the item when there is none.
  template <typename T>
  void SetField(int32_t AId, T TQuarnPropItem::*AField, T AValue);
  void AssignItems(const TQuarnPropList* AList, const TQuarnPropCopy& ACopy);
  std::vector<TQuarnPropItem> FItems;
};

// The longest based-on chain any walk follows: a chain that loops or runs deeper than this
// in a damaged file stops here.
constexpr int32_t QuarnMaxStyleChain = 100;

}  // namespace quarn
