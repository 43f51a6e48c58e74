/*
 * Keeps a document's styles and copies them within a store or between stores. TQuarnStyles owns
 * the styles in the order they were added and indexes them by upper-cased id, while each style's
 * property lists stand over the store's three master records. Copying a style takes two steps: it
 * is first created and entered in the copy map, then filled by TQuarnStyle::Assign, which handles
 * the shared fields and passes the formatting to the kind's DoAssign. References met on the way go
 * through MapStyle or AddIfNotHas, so the map has to stay alive, under an open CopyScope, until
 * the filling is done.
 */
#include "model/props/styles.h"

#include "base/exception.h"

namespace quarn {

namespace {
// Ids compare without regard to case.
UString IdKey(UStringView AId) { return UpperCase(AId); }

// Display names compare ignoring the case of the letters A to Z only.
bool SameAsciiText(UStringView a, UStringView b) {
  // The length check also keeps b[i] within bounds, as the loop runs over a's length.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Upper and lower case ASCII letters lie 32 apart: 'b' is 98 and becomes 66, 'B'. Letters
    // outside a to z are left alone, so names that differ only in the case of an accented letter
    // count as different.
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Adding under a name tries this many ids before giving up.
constexpr int32_t MaxStyleIdAttempts = 1000;
}  // namespace

// --- TQuarnStyle ----------------------------------------------------------------------------------

void TQuarnStyle::Assign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) {
  if (!AStyle || AStyle == this) return;
  // MapStyle only looks up and adds nothing, so a base that has no counterpart in this store gives
  // nullptr. A caller copying several styles must therefore create or map them before it fills any
  // of them.
  if (AStyle->FBasedOn) FBasedOn = FStyles ? FStyles->MapStyle(AStyle->FBasedOn) : nullptr;
  FDefault = AStyle->FDefault;
  FPriority = AStyle->FPriority;
  FHidden = AStyle->FHidden;
  FQFormat = AStyle->FQFormat;
  FUnhideWhenUsed = AStyle->FUnhideWhenUsed;
  // Unlike the base, a missing partner is copied in. Partners usually point at each other, and the
  // second one then finds the first in the copy map, which ends the recursion.
  if (AStyle->FLink && FStyles) FLink = FStyles->AddIfNotHas(AStyle->FLink, AStyles);
  DoAssign(AStyle, AStyles);
}

TQuarnStyle* TQuarnStyle::CreateSame() const { throw Exception("CreateSame is not supported by styles"); }

// The lists take the store's masters as their last fallback. A style made without a store has
// none.
TQuarnParaStyle::TQuarnParaStyle(TQuarnStyles* AStyles)
    : TQuarnStyle(AStyles),
      FPAPX(std::make_unique<TQuarnPAPX>(AStyles ? AStyles->MasterPAP() : nullptr)),
      FCHPX(std::make_unique<TQuarnCHPX>(AStyles ? AStyles->MasterCHP() : nullptr)) {}

// A source of another kind leaves the formatting as it is; the shared fields were already copied
// by TQuarnStyle::Assign.
void TQuarnParaStyle::DoAssign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) {
  auto* src = dynamic_cast<const TQuarnParaStyle*>(AStyle);
  if (!src) return;
  // The next style may be the source itself. During AddIfNotHas, Assign or Append the source is
  // already in the copy map, so that case gives this style and not a second copy.
  if (src->FNext && Styles()) FNext = Styles()->AddIfNotHas(src->FNext, AStyles);
  FPAPX->Assign(src->FPAPX.get(), AStyles);
  FCHPX->Assign(src->FCHPX.get(), AStyles);
}

TQuarnCharStyle::TQuarnCharStyle(TQuarnStyles* AStyles)
    : TQuarnStyle(AStyles), FCHPX(std::make_unique<TQuarnCHPX>(AStyles ? AStyles->MasterCHP() : nullptr)) {}

void TQuarnCharStyle::DoAssign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) {
  if (auto* src = dynamic_cast<const TQuarnCharStyle*>(AStyle)) FCHPX->Assign(src->FCHPX.get(), AStyles);
}

// --- table styles -----------------------------------------------------------------------------------

TQuarnCHPX* TQuarnTableStyleProp::AddCHPX(TQuarnCHP* AMasterCHP) {
  // The list is made on first use, and AMasterCHP counts only then: a later call returns the
  // existing list with the master it was made over. AddPAPX and AddTAPX work the same way.
  if (!FCHPX) FCHPX = std::make_unique<TQuarnCHPX>(AMasterCHP);
  return FCHPX.get();
}

TQuarnPAPX* TQuarnTableStyleProp::AddPAPX(TQuarnPAP* AMasterPAP) {
  if (!FPAPX) FPAPX = std::make_unique<TQuarnPAPX>(AMasterPAP);
  return FPAPX.get();
}

TQuarnTAPX* TQuarnTableStyleProp::AddTAPX(TQuarnTAP* AMasterTAP) {
  if (!FTAPX) FTAPX = std::make_unique<TQuarnTAPX>(AMasterTAP);
  return FTAPX.get();
}

TQuarnTableCellProps* TQuarnTableStyleProp::AddCellProps() {
  if (!FCellProps) FCellProps = std::make_unique<TQuarnTableCellProps>();
  return FCellProps.get();
}

// A list is created here only when the source part has one, so a null list keeps meaning that the
// part states nothing of that sort. With a store given, new lists stand over its masters; without
// one they share the source list's master.
void TQuarnTableStyleProp::Assign(const TQuarnTableStyleProp* AProp, TQuarnStyles* AStyles) {
  if (!AProp || AProp == this) return;
  FType = AProp->FType;
  FRowHeight = AProp->FRowHeight;
  FHeaderRow = AProp->FHeaderRow;
  FAlignVert = AProp->FAlignVert;
  if (AProp->FCHPX)
    AddCHPX(AStyles ? AStyles->MasterCHP() : AProp->FCHPX->CHP())->Assign(AProp->FCHPX.get(), AStyles);
  if (AProp->FPAPX)
    AddPAPX(AStyles ? AStyles->MasterPAP() : AProp->FPAPX->PAP())->Assign(AProp->FPAPX.get(), AStyles);
  if (AProp->FTAPX)
    AddTAPX(AStyles ? AStyles->MasterTAP() : AProp->FTAPX->TAP())->Assign(AProp->FTAPX.get(), AStyles);
  if (AProp->FCellProps) AddCellProps()->Assign(AProp->FCellProps.get());
}

TQuarnTableStyleProp* TQuarnTableStyleProps::Add() {
  auto* p = new TQuarnTableStyleProp();
  ObjectList::Add(p);
  return p;
}

TQuarnTableStyle::TQuarnTableStyle(TQuarnStyles* AStyles)
    : TQuarnStyle(AStyles),
      FCHPX(std::make_unique<TQuarnCHPX>(AStyles ? AStyles->MasterCHP() : nullptr)),
      FPAPX(std::make_unique<TQuarnPAPX>(AStyles ? AStyles->MasterPAP() : nullptr)),
      FTAPX(std::make_unique<TQuarnTAPX>(AStyles ? AStyles->MasterTAP() : nullptr)) {}

TQuarnTableStyle::~TQuarnTableStyle() = default;

TQuarnTableStyleProps* TQuarnTableStyle::AddProps() {
  if (!FProps) FProps = std::make_unique<TQuarnTableStyleProps>();
  return FProps.get();
}

TQuarnTableCellProps* TQuarnTableStyle::AddCellProps() {
  if (!FCellProps) FCellProps = std::make_unique<TQuarnTableCellProps>();
  return FCellProps.get();
}

// The three main lists exist from construction and are assigned in place. The conditional parts
// and cell properties are optional, so they are dropped and rebuilt to match the source, including
// when it has none.
void TQuarnTableStyle::DoAssign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) {
  auto* src = dynamic_cast<const TQuarnTableStyle*>(AStyle);
  if (!src) return;
  FCHPX->Assign(src->FCHPX.get(), AStyles);
  FPAPX->Assign(src->FPAPX.get(), AStyles);
  FTAPX->Assign(src->FTAPX.get(), AStyles);
  // Without the reset, Add would put the source's parts behind those already here and the style
  // would hold both sets.
  FProps.reset();
  if (src->FProps) {
    TQuarnTableStyleProps* props = AddProps();
    // Styles() is the store this style belongs to, so the new parts' lists stand over its masters.
    for (TQuarnTableStyleProp* p : *src->FProps) props->Add()->Assign(p, Styles());
  }
  FCellProps.reset();
  if (src->FCellProps) AddCellProps()->Assign(src->FCellProps.get());
  FCellAlignVert = src->FCellAlignVert;
  FRowBandSize = src->FRowBandSize;
  FColBandSize = src->FColBandSize;
}

// --- TQuarnStyles -----------------------------------------------------------------------------------

TQuarnStyles::TQuarnStyles()
    : FMasterTAP(std::make_unique<TQuarnTAP>()),
      FMasterPAP(std::make_unique<TQuarnPAP>()),
      FMasterCHP(std::make_unique<TQuarnCHP>()) {}

TQuarnStyles::~TQuarnStyles() { FreeStyles(); }

void TQuarnStyles::FreeStyles() {
  // Styles refer to each other and to the masters; the masters outlive them all.
  FIndex.clear();
  FItems.clear();
}

void TQuarnStyles::Clear() {
  FreeStyles();
  FMasterCHP->Clear();
  FMasterPAP->Clear();
  FMasterTAP->Clear();
}

// The caller owns the returned style until it is put in FItems; AddStyle holds it in a unique_ptr
// for that time. The throw is reached only by a value outside the enum.
TQuarnStyle* TQuarnStyles::NewStyle(TQuarnStyleType AType) {
  switch (AType) {
    case astPara:
      return new TQuarnParaStyle(this);
    case astCharRun:
      return new TQuarnCharStyle(this);
    case astTable:
      return new TQuarnTableStyle(this);
    case astNumbering:
      return new TQuarnNumberingStyle(this);
  }
  throw Exception("Style is not of the excpected type");
}

// The common end of both Add forms, Assign and Append. FItems holds pointers, so the returned
// address stays valid while the vector grows. emplace does not replace an entry: a second style
// with a taken id is stored and counted, but Find keeps answering the first.
TQuarnStyle* TQuarnStyles::AddStyle(const UString& AId, const UString& AName, TQuarnStyleType AType) {
  std::unique_ptr<TQuarnStyle> style(NewStyle(AType));
  style->FId = AId;
  style->FName = AName;
  TQuarnStyle* result = style.get();
  FItems.push_back(std::move(style));
  FIndex.emplace(IdKey(AId), result);  // keeps the first style of an id
  return result;
}

// The display name stays as given and only the id grows. With "Body" and "Body1" taken, a new
// "Body" gets the id "Body11". Since Find ignores case, "BODY" counts as taken too.
TQuarnStyle* TQuarnStyles::Add(const UString& AName, TQuarnStyleType AType) {
  UString id = AName;
  int32_t attempts = 0;
  while (Find(id)) {
    // Up to 1000 characters are appended; if that id is taken as well, the 1001st pass throws
    // before a style is created.
    if (++attempts > MaxStyleIdAttempts) throw Exception("Can not create style id");
    id += u'1';
  }
  return AddStyle(id, AName, AType);
}

TQuarnStyle* TQuarnStyles::Add(const UString& AId, const UString& AName, TQuarnStyleType AType) {
  return AddStyle(AId, AName, AType);
}

TQuarnParaStyle* TQuarnStyles::AddPara(const UString& AName) {
  // The cast needs no check because NewStyle makes a TQuarnParaStyle for astPara. The other typed
  // Add forms rest on the same pairing of kind and class.
  return static_cast<TQuarnParaStyle*>(Add(AName, astPara));
}
TQuarnParaStyle* TQuarnStyles::AddPara(const UString& AId, const UString& AName) {
  return static_cast<TQuarnParaStyle*>(Add(AId, AName, astPara));
}
TQuarnCharStyle* TQuarnStyles::AddChar(const UString& AName) {
  return static_cast<TQuarnCharStyle*>(Add(AName, astCharRun));
}
TQuarnCharStyle* TQuarnStyles::AddChar(const UString& AId, const UString& AName) {
  return static_cast<TQuarnCharStyle*>(Add(AId, AName, astCharRun));
}
TQuarnTableStyle* TQuarnStyles::AddTable(const UString& AName) {
  return static_cast<TQuarnTableStyle*>(Add(AName, astTable));
}
TQuarnTableStyle* TQuarnStyles::AddTable(const UString& AId, const UString& AName) {
  return static_cast<TQuarnTableStyle*>(Add(AId, AName, astTable));
}
TQuarnNumberingStyle* TQuarnStyles::AddNumbering(const UString& AName) {
  return static_cast<TQuarnNumberingStyle*>(Add(AName, astNumbering));
}
TQuarnNumberingStyle* TQuarnStyles::AddNumbering(const UString& AId, const UString& AName) {
  return static_cast<TQuarnNumberingStyle*>(Add(AId, AName, astNumbering));
}

// The id lookup at the end takes no account of kind, so a caller that needs a certain kind must
// check the result, as TQuarnTAP::Assign does.
TQuarnStyle* TQuarnStyles::MapStyle(const TQuarnStyle* ASrc) const {
  if (!ASrc) return nullptr;
  if (ASrc->FStyles == this) return const_cast<TQuarnStyle*>(ASrc);
  // The map has to come before the id. If Append brought in a style "Body" as "Body1" because the
  // id was taken, looking up "Body" would give the unrelated style.
  auto it = FCopyMap.find(ASrc);
  if (it != FCopyMap.end()) return it->second;
  return Find(ASrc->FId);
}

TQuarnPropRefObj* TQuarnStyle::RefForCopy(const TQuarnPropCopy& ACopy) {
  // Between documents the reference cannot stay on the source's style, so with no target store the
  // answer is nullptr.
  if (ACopy.BetweenDocs) return ACopy.Styles ? ACopy.Styles->AddIfNotHas(this, ACopy.SrcStyles) : nullptr;
  if (ACopy.Styles && Styles() != ACopy.Styles) return ACopy.Styles->AddIfNotHas(this, ACopy.Styles);
  return this;
}

TQuarnStyle* TQuarnStyles::AddIfNotHas(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) {
  if (!AStyle) return nullptr;
  if (TQuarnStyle* found = MapStyle(AStyle)) return found;
  // The scope must be open before the map entry is written and until Assign returns. Nested calls
  // open scopes of their own, and only the outermost one clears the map.
  CopyScope scope(this);
  TQuarnStyle* style = Add(AStyle->FName, AStyle->Type_());
  // Entered before Assign, so a style reached from this one that refers back finds the unfinished
  // copy and does not start another.
  FCopyMap[AStyle] = style;
  style->Assign(AStyle, AStyles);
  return style;
}

TQuarnStyle* TQuarnStyles::Find(UStringView AId) const {
  auto it = FIndex.find(IdKey(AId));
  return it == FIndex.end() ? nullptr : it->second;
}

// Names are not indexed and need not be unique: this walks the styles in the order added and gives
// the first match of the kind.
TQuarnStyle* TQuarnStyles::FindByName(UStringView AName, TQuarnStyleType AType) const {
  for (const auto& s : FItems)
    if (s->Type_() == AType && SameAsciiText(s->FName, AName)) return s.get();
  return nullptr;
}

// A flagged style wins wherever it stands. With none flagged, the first of the kind serves, and
// nullptr means the store has no style of that kind.
TQuarnStyle* TQuarnStyles::FindDefault(TQuarnStyleType AType) const {
  TQuarnStyle* first = nullptr;
  for (const auto& s : FItems) {
    if (s->Type_() != AType) continue;
    if (s->FDefault) return s.get();
    if (!first) first = s.get();
  }
  return first;
}

TQuarnParaStyle* TQuarnStyles::DefaultPara() const {
  return static_cast<TQuarnParaStyle*>(FindDefault(astPara));
}
TQuarnCharStyle* TQuarnStyles::DefaultChar() const {
  return static_cast<TQuarnCharStyle*>(FindDefault(astCharRun));
}
TQuarnTableStyle* TQuarnStyles::DefaultTable() const {
  return static_cast<TQuarnTableStyle*>(FindDefault(astTable));
}

// Clears the flag on the kind's other styles first, so the store has one default per kind. Setting
// the flag on the style directly does not do this.
void TQuarnStyles::SetDefault(TQuarnStyle* AStyle) {
  if (!AStyle) return;
  for (const auto& s : FItems)
    if (s->Type_() == AStyle->Type_()) s->FDefault = false;
  AStyle->FDefault = true;
}

namespace {
// An unknown id gives nullptr, while an id held by another kind throws, so callers can tell a
// missing style from a wrong reference.
template <class T>
T* GetTyped(const TQuarnStyles* AStyles, UStringView AId) {
  TQuarnStyle* s = AStyles->Find(AId);
  if (!s) return nullptr;
  auto* typed = dynamic_cast<T*>(s);
  if (!typed) throw Exception("Style is not of the excpected type");
  return typed;
}
}  // namespace

TQuarnParaStyle* TQuarnStyles::GetParas(UStringView AId) const {
  return GetTyped<TQuarnParaStyle>(this, AId);
}
TQuarnCharStyle* TQuarnStyles::GetCharRuns(UStringView AId) const {
  return GetTyped<TQuarnCharStyle>(this, AId);
}
TQuarnTableStyle* TQuarnStyles::GetTables(UStringView AId) const {
  return GetTyped<TQuarnTableStyle>(this, AId);
}
TQuarnNumberingStyle* TQuarnStyles::GetNumbering(UStringView AId) const {
  return GetTyped<TQuarnNumberingStyle>(this, AId);
}

TQuarnStyle* TQuarnStyles::GetStyle(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)].get();
}

// The objects are plain pointers to styles the store owns; they end with Clear, Assign or the
// store itself.
void TQuarnStyles::GetAllStyles(TStringList& AList) const {
  AList.Clear();
  for (const auto& s : FItems) AList.AddObject(s->FId, s.get());
}

void TQuarnStyles::Assign(const TQuarnStyles* AStyles) {
  if (!AStyles || AStyles == this) return;
  // The store must be empty here: the filling loop below pairs styles by position, FItems[i] with
  // the source's item i.
  FreeStyles();
  CopyScope scope(this);
  // Every style exists before any is filled in, so based-on, next and linked styles and style
  // references in the lists find their copies wherever they stand in the source order.
  for (const auto& src : AStyles->FItems) FCopyMap[src.get()] = AddStyle(src->FId, src->FName, src->Type_());
  for (size_t i = 0; i < AStyles->FItems.size(); ++i) FItems[i]->Assign(AStyles->FItems[i].get(), this);
  // The table master refers to a style, so it is copied after the styles exist and while the map
  // is still filled. The other two masters are copied without a store.
  FMasterTAP->Assign(AStyles->FMasterTAP.get(), this);
  FMasterPAP->Assign(AStyles->FMasterPAP.get());
  FMasterCHP->Assign(AStyles->FMasterCHP.get());
  FMajorFont = AStyles->FMajorFont;
  FMinorFont = AStyles->FMinorFont;
  FTheme = AStyles->FTheme;
}

// Styles already here keep their formatting, and the masters, fonts and theme are not touched. A
// caller that goes on to copy content should hold its own CopyScope around both steps, or the map
// is cleared on return.
void TQuarnStyles::Append(const TQuarnStyles* AStyles) {
  if (!AStyles || AStyles == this) return;
  CopyScope scope(this);
  std::vector<std::pair<const TQuarnStyle*, TQuarnStyle*>> added;
  for (const auto& src : AStyles->FItems) {
    // The search also sees styles added earlier in this loop, so two source styles of the same
    // kind and name end up as one.
    if (TQuarnStyle* have = FindByName(src->FName, src->Type_())) {
      // References to a style this store already has by name go to that style.
      FCopyMap[src.get()] = have;
      continue;
    }
    // A style this store lacks by name may still have its id taken by another: ids name one
    // style each, so the new one's is made unique as Add makes it.
    UString id = src->FId;
    for (int32_t attempts = 0; Find(id);) {
      if (++attempts > MaxStyleIdAttempts) throw Exception("Can not create style id");
      id += u'1';
    }
    TQuarnStyle* style = AddStyle(id, src->FName, src->Type_());
    FCopyMap[src.get()] = style;
    added.emplace_back(src.get(), style);
  }
  // Filling waits until the whole source is mapped, so a based-on style that comes later in the
  // source is found. Only new styles are filled.
  for (auto& [src, style] : added) style->Assign(src, this);
}

}  // namespace quarn
