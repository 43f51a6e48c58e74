/*
 * Holds table formatting as a sparse property list (TQuarnTAPX) over a master record (TQuarnTAP),
 * and the border and margin records of cells. A margin is read from the list itself, then from the
 * list of its table style, then from the master; borders stop at the style, and alignment, indent
 * and width look at the list alone. Copies between stores pass style references through the
 * store's mapping, so the target's styles must be in place first. Border records can report
 * changed sides to a hook, kept as a number into a process-wide table.
 */
#include "model/props/tap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <mutex>

#include "model/core/border_styles.h"
#include "model/props/styles.h"

namespace quarn {

namespace {

// Turns a getter into a plain function pointer at compile time, so the table below can hold one
// reader per property. The border rows have none.
template <auto Get>
constexpr TQuarnPropRead TapRead = &ReadProp<TQuarnTAPX, Get>;

// Indexed by id.
constexpr TQuarnPropRow kTapRows[] = {
    {oqtiAlignment, oqcitInteger, u"Alignment", TapRead<&TQuarnTAPX::GetAlignment>},
    {oqtiWidthType, oqcitInteger, u"WidthType", TapRead<&TQuarnTAPX::GetWidthType>},
    {oqtiIndent, oqcitFloat, u"Indent", TapRead<&TQuarnTAPX::GetIndent>},
    {oqtiWidth, oqcitFloat, u"Width", TapRead<&TQuarnTAPX::GetWidth>},
    {oqtiCellMargLeft, oqcitFloat, u"CellMargLeft", TapRead<&TQuarnTAPX::GetCellMargLeft>},
    {oqtiCellMargTop, oqcitFloat, u"CellMargTop", TapRead<&TQuarnTAPX::GetCellMargTop>},
    {oqtiCellMargRight, oqcitFloat, u"CellMargRight", TapRead<&TQuarnTAPX::GetCellMargRight>},
    {oqtiCellMargBottom, oqcitFloat, u"CellMargBottom", TapRead<&TQuarnTAPX::GetCellMargBottom>},
    {oqtiStyle, oqcitObject, u"Style", TapRead<&TQuarnTAPX::GetStyle>},
    {oqtiBorderLeft, oqcitOwnedObject, u"BorderLeft"},
    {oqtiBorderTop, oqcitOwnedObject, u"BorderTop"},
    {oqtiBorderRight, oqcitOwnedObject, u"BorderRight"},
    {oqtiBorderBottom, oqcitOwnedObject, u"BorderBottom"},
    {oqtiBorderInsideVert, oqcitOwnedObject, u"BorderInsideVert"},
    {oqtiBorderInsideHoriz, oqcitOwnedObject, u"BorderInsideHoriz"},
};
// Rows are found by position, so a new property id needs its row at the same place; a missing or
// misplaced row stops the build here.
static_assert(std::size(kTapRows) == oqtiBorderInsideHoriz + 1 && QuarnRowsIndexedById(kTapRows));

}  // namespace

const TQuarnPropRow* TapRow(int32_t AId) { return QuarnRowById(kTapRows, AId); }

// --- TQuarnTAP ------------------------------------------------------------------------------------

void TQuarnTAP::Clear() {
  FCellMargLeft = 5.6;
  FCellMargTop = 0;
  FCellMargRight = 5.6;
  FCellMargBottom = 0;
}

void TQuarnTAP::Assign(const TQuarnTAP* ATAP, TQuarnStyles* AStyles) {
  if (!ATAP || ATAP == this) return;
  // MapStyle may find a style of another kind under the same id, and the cast turns that into
  // nullptr. With no store given, both records refer to the same style.
  if (ATAP->FStyle) {
    // The style of this store that stands for the source's style: the copy made of it while
    // the store is being copied, else the style with the same id (the id, not the display name,
    // is the key of a store).
    FStyle = AStyles ? dynamic_cast<TQuarnTableStyle*>(AStyles->MapStyle(ATAP->FStyle)) : ATAP->FStyle;
  }
  FCellMargLeft = ATAP->FCellMargLeft;
  FCellMargTop = ATAP->FCellMargTop;
  FCellMargRight = ATAP->FCellMargRight;
  FCellMargBottom = ATAP->FCellMargBottom;
  FAlignment = ATAP->FAlignment;
  FIndent = ATAP->FIndent;
  FWidth = ATAP->FWidth;
  FWidthType = ATAP->FWidthType;
}

// --- TQuarnTAPX -----------------------------------------------------------------------------------

namespace {
// Stands in for the master when a list has none. It is made on first use and not freed, so it can
// still be read while other static objects are being destroyed.
const TQuarnTAP& NullTAP() {
  static const TQuarnTAP* tap = new TQuarnTAP();
  return *tap;
}
}  // namespace

TQuarnTAPX::~TQuarnTAPX() { ClearItems(); }

const TQuarnTAP& TQuarnTAPX::M() const { return FTAP ? *FTAP : NullTAP(); }

bool TQuarnTAPX::IsInteger(int32_t AId) const { return TapxVarType(AId) == oqcitInteger; }
bool TQuarnTAPX::IsFloat(int32_t AId) const { return TapxVarType(AId) == oqcitFloat; }
bool TQuarnTAPX::IsStyle(int32_t AId) const { return TapxVarType(AId) == oqcitObject; }
bool TQuarnTAPX::IsOwnedObject(int32_t AId) const { return TapxVarType(AId) == oqcitOwnedObject; }

void TQuarnTAPX::Clear() {
  TQuarnPropList::Clear();
  FFloating.reset();
}

// The source's class decides which extras are offered and ADest's class whether it takes them, so
// neither side has to test the other's type.
void TQuarnTAPX::HandExtrasTo(TQuarnPropList& ADest, const TQuarnPropCopy&) const {
  ADest.TakeTableExtras(*this);
}

// The floating position is copied into a record of its own, so later changes to one table do not
// reach the other. Both Assign forms reset it beforehand, so a source without one leaves none
// here.
void TQuarnTAPX::TakeTableExtras(const TQuarnTAPX& ASrc) {
  if (ASrc.FFloating) FFloating = std::make_unique<TTAPXFloating>(*ASrc.FFloating);
  FCaption = ASrc.FCaption;
}

void TQuarnTAPX::Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles) {
  if (!AList || AList == this) return;
  TQuarnPropList::Assign(AList, AStyles);
  // A source of another class leaves no floating position (and the caption as it was).
  FFloating.reset();
  // The false marks a copy within one document: a style reference is kept when it already belongs
  // to AStyles. The form below passes true, and its references are looked up in or copied to the
  // target store.
  AList->HandExtrasTo(*this, TQuarnPropCopy{AStyles, nullptr, false});
}

void TQuarnTAPX::Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles, TQuarnStyles* ASrcStyles) {
  if (!AList || AList == this) return;
  TQuarnPropList::Assign(AList, AStyles, ASrcStyles);
  FFloating.reset();
  AList->HandExtrasTo(*this, TQuarnPropCopy{AStyles, ASrcStyles, true});
}

// Copies just the sides the source has; the other sides and the inside lines of this list stay.
void TQuarnTAPX::Assign(const TQuarnDocPropBorders* ABorders) {
  if (!ABorders) return;
  if (ABorders->Left()) AddBorderLeft()->Assign(ABorders->Left());
  if (ABorders->Top()) AddBorderTop()->Assign(ABorders->Top());
  if (ABorders->Right()) AddBorderRight()->Assign(ABorders->Right());
  if (ABorders->Bottom()) AddBorderBottom()->Assign(ABorders->Bottom());
}

TTAPXFloating* TQuarnTAPX::CreateFloating() {
  if (!FFloating) FFloating = std::make_unique<TTAPXFloating>();
  return FFloating.get();
}

// Looks only at this list, not at the table style. The stored integer is clamped before the cast,
// so a stored -1 reads as 0 and a value past oqptaJustify reads as oqptaJustify. GetWidthType does
// the same with its own range.
TQuarnPapTextAlign TQuarnTAPX::GetAlignment() const {
  int32_t v;
  if (GetValue(oqtiAlignment, v))
    return static_cast<TQuarnPapTextAlign>(std::clamp<int32_t>(v, 0, oqptaJustify));
  return oqptaLeft;
}

TQuarnTAPWidthType TQuarnTAPX::GetWidthType() const {
  int32_t v;
  if (GetValue(oqtiWidthType, v))
    return static_cast<TQuarnTAPWidthType>(std::clamp<int32_t>(v, 0, atwtPoints));
  return atwtAuto;
}

double TQuarnTAPX::GetIndent() const { return GetAsFloat(oqtiIndent); }
double TQuarnTAPX::GetWidth() const { return GetAsFloat(oqtiWidth); }

// The stored reference is generic, so both steps are needed: AsStyle tells whether it is a style
// at all, and Type_ whether the static_cast holds.
TQuarnTableStyle* TQuarnTAPX::GetStyle() const {
  TQuarnPropRefObj* ref = GetAsObject(oqtiStyle);
  TQuarnStyle* style = ref ? ref->AsStyle() : nullptr;
  return style && style->Type_() == astTable ? static_cast<TQuarnTableStyle*>(style) : nullptr;
}

// Gives the list of the directly named style only; based-on styles are not followed here.
TQuarnTAPX* TQuarnTAPX::StyleTAPX() const {
  TQuarnTableStyle* style = GetStyle();
  TQuarnTAPX* list = style ? style->TAPX() : nullptr;
  // A style list never falls back to itself.
  return list == this ? nullptr : list;
}

// With 3 stored here the answer is 3; with nothing here and 4 in the style it is 4; with neither
// it is the master's value, 5.6 for left and right after TQuarnTAP::Clear. The style is asked
// through GetValue and not its getter, so the search goes one level deep and cannot loop.
double TQuarnTAPX::CellMarg(int32_t AId, double AMaster) const {
  double v;
  if (GetValue(AId, v)) return v;
  if (TQuarnTAPX* s = StyleTAPX())
    if (s->GetValue(AId, v)) return v;
  return AMaster;
}

double TQuarnTAPX::GetCellMargLeft() const { return CellMarg(oqtiCellMargLeft, M().CellMargLeft()); }
double TQuarnTAPX::GetCellMargTop() const { return CellMarg(oqtiCellMargTop, M().CellMargTop()); }
double TQuarnTAPX::GetCellMargRight() const { return CellMarg(oqtiCellMargRight, M().CellMargRight()); }
double TQuarnTAPX::GetCellMargBottom() const { return CellMarg(oqtiCellMargBottom, M().CellMargBottom()); }

TQuarnDocPropBorder* TQuarnTAPX::OwnBorder(int32_t AId) const {
  TQuarnDocPropOwnedObj* obj = GetAsOwnedObject(AId);
  return obj ? obj->AsBorder() : nullptr;
}

// The border returned may belong to the table style and be shared by each table that uses it. To
// change a side of this table alone, go through AddBorder.
TQuarnDocPropBorder* TQuarnTAPX::BorderOf(int32_t AId) const {
  if (TQuarnDocPropBorder* b = OwnBorder(AId)) return b;
  if (TQuarnTAPX* s = StyleTAPX()) return s->OwnBorder(AId);
  return nullptr;
}

// The set flag decides, not the value, so a cell margin explicitly set to 0 overrides the table's.
double TQuarnTAPX::CalcCellMargLeft(const TQuarnTableCellProps* AProps) const {
  return AProps && AProps->MargLeftSet() ? AProps->MargLeft() : GetCellMargLeft();
}

double TQuarnTAPX::CalcCellMargRight(const TQuarnTableCellProps* AProps) const {
  return AProps && AProps->MargRightSet() ? AProps->MargRight() : GetCellMargRight();
}

// Relies on the six border ids being consecutive, from left to inside horizontal. Borders that
// come only from the table style do not count.
bool TQuarnTAPX::HasBorders() const {
  for (int32_t id = oqtiBorderLeft; id <= oqtiBorderInsideHoriz; ++id)
    if (Find(id) >= 0) return true;
  return false;
}

// Compares with what the getter answers, so setting the default on a list without an entry stores
// nothing. The width type, indent and width setters follow the same pattern.
void TQuarnTAPX::SetAlignment(TQuarnPapTextAlign v) {
  if (GetAlignment() != v) SetAsInteger(oqtiAlignment, v);
}
void TQuarnTAPX::SetWidthType(TQuarnTAPWidthType v) {
  if (GetWidthType() != v) SetAsInteger(oqtiWidthType, v);
}
void TQuarnTAPX::SetIndent(double v) {
  if (GetIndent() != v) SetAsFloat(oqtiIndent, v);
}
void TQuarnTAPX::SetWidth(double v) {
  if (GetWidth() != v) SetAsFloat(oqtiWidth, v);
}

void TQuarnTAPX::ZeroMargs() {
  SetCellMargLeft(0);
  SetCellMargTop(0);
  SetCellMargRight(0);
  SetCellMargBottom(0);
}

// Null removes the entry, so the table has no style. Otherwise Use clears the style's hidden flag,
// as a style in use must be shown.
void TQuarnTAPX::SetStyle(TQuarnTableStyle* AStyle) {
  if (!AStyle) {
    Remove(oqtiStyle);
    return;
  }
  SetAsObject(oqtiStyle, AStyle);
  AStyle->Use();
}

// The new border is handed to the list, which owns it from then on; the caller only fills it in.
// An existing side is returned with its values unchanged.
TQuarnDocPropBorder* TQuarnTAPX::AddBorder(int32_t AId) {
  if (TQuarnDocPropBorder* b = OwnBorder(AId)) return b;
  auto* b = new TQuarnDocPropBorder();
  SetAsOwnedObject(AId, b);
  return b;
}

void TQuarnTAPX::AddBorders() {
  AddBorderLeft();
  AddBorderRight();
  AddBorderTop();
  AddBorderBottom();
}

void TQuarnTAPX::SetDefaultBorders() {
  AddBorderLeft()->SetVals(0.5, 0, stbSingle, 0);
  AddBorderTop()->SetVals(0.5, 0, stbSingle, 0);
  AddBorderRight()->SetVals(0.5, 0, stbSingle, 0);
  AddBorderBottom()->SetVals(0.5, 0, stbSingle, 0);
}

// Hides the chosen sides by giving them the style stbNone instead of deleting them. With the entry
// deleted, BorderOf would fall through to the table style and the line would show again.
void TQuarnTAPX::RemoveBorders(bool ALeft, bool ATop, bool ARight, bool ABottom, bool AInsideHoriz,
                               bool AInsideVert) {
  // Gives the table its own four outer sides before any is hidden, so the copying step in hide
  // matters only for the two inside lines.
  AddBorders();
  auto hide = [this](int32_t id) {
    TQuarnDocPropBorder* own = OwnBorder(id);
    if (!own) {
      // Only the table style has this side: the table gets a copy of its own, so the change
      // stays with this table and not with every table of the style.
      TQuarnTAPX* s = StyleTAPX();
      TQuarnDocPropBorder* shared = s ? s->OwnBorder(id) : nullptr;
      // Neither the table nor its style has this line, so there is nothing to hide and no entry is
      // made.
      if (!shared) return;
      own = AddBorder(id);
      own->Assign(shared);
    }
    own->SetStyle(stbNone);
  };
  if (ALeft) hide(oqtiBorderLeft);
  if (ATop) hide(oqtiBorderTop);
  if (ARight) hide(oqtiBorderRight);
  if (ABottom) hide(oqtiBorderBottom);
  if (AInsideHoriz) hide(oqtiBorderInsideHoriz);
  if (AInsideVert) hide(oqtiBorderInsideVert);
}

void TQuarnTAPX::CopyTo(TQuarnDocPropBorders* ABorders) const {
  if (!ABorders) return;
  ABorders->SetLeft(GetBorderLeft());
  ABorders->SetTop(GetBorderTop());
  ABorders->SetRight(GetBorderRight());
  ABorders->SetBottom(GetBorderBottom());
}

// --- TQuarnTableBorderProps -----------------------------------------------------------------------

TQuarnTableBorderProps::TQuarnTableBorderProps() = default;

namespace {

// The hook functions set on border records, by number (slot 0 stands for none). Numbers are
// handed out once and never reused, so a record's number stays valid for the whole process.
constexpr size_t kMaxBorderSideHooks = 32;
// A slot goes from empty to one function and then stays put, which lets readers use it without the
// lock. Slot 0 is reserved, so 31 different hooks fit.
std::array<std::atomic<TQuarnBorderSideHook>, kMaxBorderSideHooks> GBorderSideHooks{};
// Held only while a new hook is entered, so two threads cannot take the same slot.
std::mutex GBorderSideHooksLock;

uint8_t BorderSideHookNumber(TQuarnBorderSideHook AHook) {
  if (!AHook) return 0;
  // The usual case, a hook that is already known, is answered here without locking.
  for (size_t i = 1; i < kMaxBorderSideHooks; ++i)
    if (GBorderSideHooks[i].load(std::memory_order_acquire) == AHook) return static_cast<uint8_t>(i);
  std::lock_guard<std::mutex> lock(GBorderSideHooksLock);
  // The search is repeated under the lock because another thread may have entered the same hook
  // since the first pass. Slots fill from the lowest up, so the first empty one proves the hook is
  // not in the table.
  for (size_t i = 1; i < kMaxBorderSideHooks; ++i) {
    TQuarnBorderSideHook h = GBorderSideHooks[i].load(std::memory_order_acquire);
    if (h == AHook) return static_cast<uint8_t>(i);
    if (!h) {
      // The release store pairs with the acquire loads in the unlocked readers.
      GBorderSideHooks[i].store(AHook, std::memory_order_release);
      return static_cast<uint8_t>(i);
    }
  }
  // Reached when a 32nd different hook is set. The count is of functions, not records: any number
  // of records can share one hook.
  throw Exception(u"Too many border side hooks");
}

}  // namespace

// The number is obtained first, so if the table is full and this throws, the record keeps its old
// hook and owner. A null hook gives number 0, which switches reporting off.
void TQuarnTableBorderProps::SetBorderSideHook(TQuarnBorderSideHook AHook, void* AOwner) {
  FHook = BorderSideHookNumber(AHook);
  FHookOwner = AOwner;
}

// The flags tell the hook which side changed; the callers in this file set exactly one of them.
void TQuarnTableBorderProps::SideSet(TQuarnDocPropBorder* ABorder, bool ALeft, bool ATop, bool ARight,
                                     bool ABottom) {
  if (!FHook) return;
  if (TQuarnBorderSideHook h = GBorderSideHooks[FHook].load(std::memory_order_acquire))
    h(FHookOwner, ABorder, ALeft, ATop, ARight, ABottom);
}

TQuarnTableBorderProps::~TQuarnTableBorderProps() { Clear(); }

void TQuarnTableBorderProps::Clear() {
  FBorders.Clear();
  // Only the inside lines are dropped. The block itself stays because it also holds the diagonals
  // and the margins.
  if (FExtra) {
    FExtra->InsideH.reset();
    FExtra->InsideV.reset();
  }
}

// The member pointer picks the side, so one body serves both inside lines and both diagonals.
// These sides live in a separate block reached through OwnExtra, and records that use none of them
// can do without it.
TQuarnDocPropBorder* TQuarnTableBorderProps::AddExtra(
    std::unique_ptr<TQuarnDocPropBorder> ExtraSides::*AWhich) {
  auto& side = OwnExtra().*AWhich;
  if (!side) side = std::make_unique<TQuarnDocPropBorder>();
  return side.get();
}

TQuarnDocPropBorder* TQuarnTableBorderProps::AddBorderLeft(double AWidth, uint32_t AColor, TST_Border AStyle,
                                                           double ASpace) {
  TQuarnDocPropBorder* b = AddBorderLeft();
  b->SetVals(AWidth, AColor, AStyle, ASpace);
  // Reported after SetVals, so the hook sees the finished border. The top, right and bottom forms
  // keep the same order.
  SideSet(b, true, false, false, false);
  return b;
}

TQuarnDocPropBorder* TQuarnTableBorderProps::AddBorderTop(double AWidth, uint32_t AColor, TST_Border AStyle,
                                                          double ASpace) {
  TQuarnDocPropBorder* b = AddBorderTop();
  b->SetVals(AWidth, AColor, AStyle, ASpace);
  SideSet(b, false, true, false, false);
  return b;
}

TQuarnDocPropBorder* TQuarnTableBorderProps::AddBorderRight(double AWidth, uint32_t AColor, TST_Border AStyle,
                                                            double ASpace) {
  TQuarnDocPropBorder* b = AddBorderRight();
  b->SetVals(AWidth, AColor, AStyle, ASpace);
  SideSet(b, false, false, true, false);
  return b;
}

TQuarnDocPropBorder* TQuarnTableBorderProps::AddBorderBottom(double AWidth, uint32_t AColor,
                                                             TST_Border AStyle, double ASpace) {
  TQuarnDocPropBorder* b = AddBorderBottom();
  b->SetVals(AWidth, AColor, AStyle, ASpace);
  SideSet(b, false, false, false, true);
  return b;
}

// Goes through the single-side forms, so a hook is called four times, in the order left, top,
// right, bottom.
void TQuarnTableBorderProps::AddBorders(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace) {
  AddBorderLeft(AWidth, AColor, AStyle, ASpace);
  AddBorderTop(AWidth, AColor, AStyle, ASpace);
  AddBorderRight(AWidth, AColor, AStyle, ASpace);
  AddBorderBottom(AWidth, AColor, AStyle, ASpace);
}

TQuarnDocPropBorder* TQuarnTableBorderProps::AddBorderInsideH() { return AddExtra(&ExtraSides::InsideH); }

TQuarnDocPropBorder* TQuarnTableBorderProps::AddBorderInsideV() { return AddExtra(&ExtraSides::InsideV); }

// Adds or overwrites the sides the source has and keeps the others. The hook and its owner are not
// copied: they belong to the record, not to its look.
void TQuarnTableBorderProps::Assign(const TQuarnTableBorderProps* AProps) {
  if (!AProps || AProps == this) return;
  const TQuarnDocPropBorders* b = &AProps->FBorders;
  if (b->Top()) AddBorderTop()->Assign(b->Top());
  if (b->Left()) AddBorderLeft()->Assign(b->Left());
  if (b->Bottom()) AddBorderBottom()->Assign(b->Bottom());
  if (b->Right()) AddBorderRight()->Assign(b->Right());
  if (AProps->BorderInsideHoriz()) AddBorderInsideH()->Assign(AProps->BorderInsideHoriz());
  if (AProps->BorderInsideVert()) AddBorderInsideV()->Assign(AProps->BorderInsideVert());
}

namespace {

// The pointer comparison also covers two unset sides; one set and one unset side differ.
bool SameSide(const TQuarnDocPropBorder* A, const TQuarnDocPropBorder* B) {
  return A == B || (A && B && A->Equal(B));
}

}  // namespace

bool TQuarnTableBorderProps::SameBorders(const TQuarnTableBorderProps& AProps) const {
  // Each function has a single number in the process, so comparing numbers compares the hooks
  // themselves.
  if (FHook != AProps.FHook) return false;
  for (int32_t i = 0; i < 4; ++i)
    if (!SameSide(FBorders.Side(i), AProps.FBorders.Side(i))) return false;
  const ExtraSides* a = FExtra.get();
  const ExtraSides* b = AProps.FExtra.get();
  if (!a || !b) {
    // A record that has no extra sides equals one whose extra sides are all unset.
    const ExtraSides* e = a ? a : b;
    // For example, a record without the block equals one whose block was created and then left
    // with no lines, no set flags and margins of 0. A single set flag makes them differ, even with
    // a margin of 0. If both blocks are missing, e is null and the records are equal.
    return !e || (!e->InsideH && !e->InsideV && !e->Tl2br && !e->Tr2bl && !e->Margs.LeftSet &&
                  !e->Margs.TopSet && !e->Margs.RightSet && !e->Margs.BottomSet && e->Margs.Left == 0 &&
                  e->Margs.Top == 0 && e->Margs.Right == 0 && e->Margs.Bottom == 0);
  }
  // Both blocks exist from here on. Margin values and set flags are compared separately, because
  // an unset 0 and a set 0 lead to different results in CalcCellMargLeft.
  const Margins& m = a->Margs;
  const Margins& n = b->Margs;
  return SameSide(a->InsideH.get(), b->InsideH.get()) && SameSide(a->InsideV.get(), b->InsideV.get()) &&
         SameSide(a->Tl2br.get(), b->Tl2br.get()) && SameSide(a->Tr2bl.get(), b->Tr2bl.get()) &&
         m.Left == n.Left && m.Top == n.Top && m.Right == n.Right && m.Bottom == n.Bottom &&
         m.LeftSet == n.LeftSet && m.TopSet == n.TopSet && m.RightSet == n.RightSet &&
         m.BottomSet == n.BottomSet;
}

// --- TQuarnTableCellProps -------------------------------------------------------------------------

bool TQuarnTableCellProps::Equal(const TQuarnTableCellProps* AProps) const {
  // Compares the plain fields before the borders, so most of the cost is spent only on records
  // that already agree on width, type and fill. A null argument is unequal.
  if (AProps == this) return true;
  return AProps && FWidthType == AProps->FWidthType && FFillColor == AProps->FFillColor &&
         FWidth == AProps->FWidth && SameBorders(*AProps);
}

TQuarnDocPropBorder* TQuarnTableCellProps::AddBorderTl2br() { return AddExtra(&ExtraSides::Tl2br); }

TQuarnDocPropBorder* TQuarnTableCellProps::AddBorderTr2bl() { return AddExtra(&ExtraSides::Tr2bl); }

// The base copies the outer and inside lines; the diagonals and margins are handled here because
// only cells use them.
void TQuarnTableCellProps::Assign(const TQuarnTableCellProps* AProps) {
  if (!AProps || AProps == this) return;
  TQuarnTableBorderProps::Assign(AProps);
  if (AProps->BorderTl2br()) AddBorderTl2br()->Assign(AProps->BorderTl2br());
  if (AProps->BorderTr2bl()) AddBorderTr2bl()->Assign(AProps->BorderTr2bl());
  FWidth = AProps->FWidth;
  FWidthType = AProps->FWidthType;
  FFillColor = AProps->FFillColor;
  // Margins are replaced as a whole, set flags included. When the source has none, they are reset
  // only if this record already has an extra block, so one is not created just to hold defaults.
  if (const Margins* m = AProps->Margs())
    OwnMargs() = *m;
  else if (Extra())
    OwnMargs() = Margins();
}

// Keeps a cell record within 88 bytes where pointers have 8 bytes; a new field that pushes it past
// that stops the build. Builds with other pointer sizes are not checked.
static_assert(sizeof(void*) != 8 || sizeof(TQuarnTableCellProps) <= 88);

}  // namespace quarn
