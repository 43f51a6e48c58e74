#include "model/props/pap.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "base/format.h"
#include "base/format_settings.h"
#include "model/core/border_styles.h"
#include "model/props/numbering.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"

namespace quarn {

const std::array<const char16_t*, 4> QuarnPapTextAlignName = {u"Left", u"Center", u"Right", u"Justify"};
const std::array<const char16_t*, 7> QuarnBulletListStyleName = {u"Default", u"Disc", u"Circle", u"Square",
                                                                 u"Check",   u"Righ", u"None"};

// --- TQuarnPAP ----------------------------------------------------------------------------------

TQuarnPAP::TQuarnPAP() : FDefaultItems(std::make_unique<TQuarnPAPX>(this, TQuarnPAPX::TSilent{})) {
  FInheritPAPX = true;
  Clear();
}

void TQuarnPAP::Clear() {
  FIndentLeft = 0;
  FIndentRight = 0;
  FIndentFirstLine = 0;
  FIndentHanging = 0;
  FLineSpacing = 1.08;
  FSpaceBefore = 0;
  FSpaceAfter = 8.0;
  FAlignment = oqptaLeft;
  FColor = 0xFF000000u;
  FContextualSpacing = false;
  FNoWrap = false;
  FOutlineLevel = 0;
  FWidowControl = true;
  FSnapToGrid = true;
  FAutoSpaceDE = true;
  FAutoSpaceDN = true;
  FWordWrap = true;
  FLineSpacingType = aplstMultiple;
  FCreatePAPXEvent = nullptr;
  FDefaultItems->Clear();
}

void TQuarnPAP::SetDefault(bool ASetToZero) {
  Clear();
  if (ASetToZero) {
    FLineSpacing = 1.0;
    FLineSpacingType = aplstSingle;
    FSpaceAfter = 0;
  } else {
    FLineSpacing = 1.08;
    FLineSpacingType = aplstMultiple;
    FSpaceAfter = 8.0;
  }
}

void TQuarnPAP::Assign(const TQuarnPAP* APAP) {
  if (!APAP || APAP == this) return;
  TQuarnParaMetrics::operator=(*APAP);
  FContextualSpacing = APAP->FContextualSpacing;
  FNoWrap = APAP->FNoWrap;
  FOutlineLevel = APAP->FOutlineLevel;
  FWidowControl = APAP->FWidowControl;
  FSnapToGrid = APAP->FSnapToGrid;
  FAutoSpaceDE = APAP->FAutoSpaceDE;
  FAutoSpaceDN = APAP->FAutoSpaceDN;
  FWordWrap = APAP->FWordWrap;
  FDefaultsInCells = APAP->FDefaultsInCells;
  FDefaultItems->Clear();
  for (int32_t i = 0; i < APAP->FDefaultItems->Count(); ++i)
    FDefaultItems->PutCopy(*APAP->FDefaultItems->GetItems(i));
}

bool TQuarnParaMetrics::MergeMetric(const TQuarnPropItem& AItem) {
  switch (AItem.Id) {
    case oqpiAlignment:
      FAlignment = static_cast<TQuarnPapTextAlign>(std::clamp<int32_t>(AItem.ValInt, 0, oqptaJustify));
      return true;
    case oqpiColor:
      FColor = AItem.ValDWord;
      return true;
    case oqpiLineSpacingType:
      FLineSpacingType =
          static_cast<TQuarnPAPLineSpacingType>(std::clamp<int32_t>(AItem.ValInt, 0, aplstMultiple));
      return true;
    case oqpiIndentLeft:
      FIndentLeft = AItem.ValFloat;
      return true;
    case oqpiIndentRight:
      FIndentRight = AItem.ValFloat;
      return true;
    case oqpiIndentFirstLine:
      FIndentFirstLine = AItem.ValFloat;
      return true;
    case oqpiIndentHanging:
      FIndentHanging = AItem.ValFloat;
      return true;
    case oqpiLineSpacing:
      FLineSpacing = AItem.ValFloat;
      return true;
    case oqpiSpaceBefore:
      FSpaceBefore = AItem.ValFloat;
      return true;
    case oqpiSpaceAfter:
      FSpaceAfter = AItem.ValFloat;
      return true;
    default:
      return false;
  }
}

void TQuarnPAP::Merge(const TQuarnPAPX* APAPX) {
  if (!APAPX) return;
  for (int32_t i = 0; i < APAPX->Count(); ++i) {
    const TQuarnPropItem& it = *APAPX->GetItems(i);
    if (MergeMetric(it)) continue;
    if (it.Id == oqpiNoWrap)
      FNoWrap = it.ValBool;
    else if (it.Id == oqpiOutlineLevel)
      FOutlineLevel = it.ValInt;
    else if (it.Id == oqpiWidowControl)
      FWidowControl = it.ValBool;
    else if (it.Id == oqpiSnapToGrid)
      FSnapToGrid = it.ValBool;
    else if (it.Id == oqpiAutoSpaceDE)
      FAutoSpaceDE = it.ValBool;
    else if (it.Id == oqpiAutoSpaceDN)
      FAutoSpaceDN = it.ValBool;
    else if (it.Id == oqpiWordWrap)
      FWordWrap = it.ValBool;
  }
}

void TQuarnPAP::MergeDefaults(const TQuarnPAPX* APAPX) {
  if (!APAPX) return;
  Merge(APAPX);
  for (int32_t i = 0; i < APAPX->Count(); ++i) {
    const TQuarnPropItem& it = *APAPX->GetItems(i);
    switch (it.Id) {
      case oqpiContextualSpacing:
        FContextualSpacing = it.ValBool;
        break;
      // The record's own fields, and what names a paragraph rather than a default.
      case oqpiAlignment:
      case oqpiColor:
      case oqpiLineSpacingType:
      case oqpiIndentLeft:
      case oqpiIndentRight:
      case oqpiIndentFirstLine:
      case oqpiIndentHanging:
      case oqpiLineSpacing:
      case oqpiSpaceBefore:
      case oqpiSpaceAfter:
      case oqpiNoWrap:
      case oqpiOutlineLevel:
      case oqpiWidowControl:
      case oqpiSnapToGrid:
      case oqpiAutoSpaceDE:
      case oqpiAutoSpaceDN:
      case oqpiWordWrap:
      case oqpiStyle:
      case oqpiRevision:
        break;
      default:
        // A switch the defaults turn off is what none says (keep with next, page break before...).
        if (it.Kind == oqcitBoolean && !it.ValBool)
          FDefaultItems->Remove(it.Id);
        else
          FDefaultItems->PutCopy(it);
        break;
    }
  }
}

// --- TQuarnDocPropBorder --------------------------------------------------------------------------

void TQuarnDocPropBorder::Assign(const TQuarnDocPropOwnedObj* AObj) {
  Assign(dynamic_cast<const TQuarnDocPropBorder*>(AObj));
}

void TQuarnDocPropBorder::Assign(const TQuarnDocPropBorder* ABorder) {
  if (!ABorder || ABorder == this) return;
  FWidth = ABorder->FWidth;
  FColor = ABorder->FColor;
  FStyle = ABorder->FStyle;
  _FSpace = ABorder->_FSpace;
}

bool TQuarnDocPropBorder::Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const {
  auto* b = dynamic_cast<const TQuarnDocPropBorder*>(AOwnedObj);
  return b && b->FWidth == FWidth && b->FColor == FColor && b->FStyle == FStyle && b->_FSpace == _FSpace;
}

int32_t TQuarnDocPropBorder::LineCount() const {
  switch (FStyle) {
    case stbDouble:
    case stbDoubleWave:
    case stbThinThickSmallGap:
    case stbThickThinSmallGap:
    case stbThinThickMediumGap:
    case stbThickThinMediumGap:
    case stbThinThickLargeGap:
    case stbThickThinLargeGap:
      return 2;
    case stbTriple:
    case stbThinThickThinSmallGap:
    case stbThinThickThinMediumGap:
    case stbThinThickThinLargeGap:
      return 3;
    default:
      return 1;
  }
}

std::array<double, 5> TQuarnDocPropBorder::LineParts() const {
  const double own = std::isfinite(FWidth) ? std::max(0.0, FWidth) : 0.0;
  std::array<double, 5> parts{};
  const int32_t lines = LineCount();
  if (lines < 2) {
    parts[0] = own;
    return parts;
  }
  const double w = std::max(0.25, own);
  const double thin = std::max(0.25, w / 4);
  double gap = w;
  switch (FStyle) {
    case stbThinThickSmallGap:
    case stbThickThinSmallGap:
    case stbThinThickThinSmallGap:
      gap = thin;
      break;
    case stbThinThickMediumGap:
    case stbThickThinMediumGap:
    case stbThinThickThinMediumGap:
      gap = std::max(thin, w / 2);
      break;
    default:
      break;
  }
  switch (FStyle) {
    case stbThinThickSmallGap:
    case stbThinThickMediumGap:
    case stbThinThickLargeGap:
      parts = {thin, gap, w, 0, 0};  // the thin line within the thick one
      break;
    case stbThickThinSmallGap:
    case stbThickThinMediumGap:
    case stbThickThinLargeGap:
      parts = {w, gap, thin, 0, 0};
      break;
    case stbThinThickThinSmallGap:
    case stbThinThickThinMediumGap:
    case stbThinThickThinLargeGap:
      parts = {thin, gap, w, gap, thin};
      break;
    default:  // doubled and tripled lines: every line and gap as wide as the border
      for (int32_t i = 0; i < 2 * lines - 1; ++i) parts[size_t(i)] = w;
      break;
  }
  return parts;
}

double TQuarnDocPropBorder::DrawnWidth() const {
  double sum = 0;
  for (double part : LineParts()) sum += part;
  return sum;
}

void TQuarnDocPropBorder::Clear() {
  FWidth = 0;
  FColor = 0xFF000000u;
  FStyle = stbNone;
  _FSpace = 0;
}

void TQuarnDocPropBorder::ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
  FColor = static_cast<uint32_t>(AR) * 65536u + static_cast<uint32_t>(AG) * 256u + AB;
}

void TQuarnDocPropBorder::SetVals(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace) {
  FWidth = AWidth;
  FColor = AColor;
  FStyle = AStyle;
  _FSpace = ASpace;
}

void TQuarnDocPropBorder::GetDebugList(UStringView ACaption, TStringList& AList, UStringView AIndent) const {
  const UString indent(AIndent);
  AList.Add(indent + u"*** " + UString(ACaption) + u" ***");
  AList.Add(indent + Format(u"  Width: %.1f", FWidth));
  AList.Add(indent + Format(u"  Color: %.8X", FColor));
  UString style = FStyle < TST_BorderCount ? UString(TST_BorderStr[FStyle]) : IntToStr(FStyle);
  AList.Add(indent + u"  Style: " + style);
  AList.Add(indent + Format(u"  Space: %.1f", _FSpace));
}

// --- TQuarnDocPropBorders -------------------------------------------------------------------------

TQuarnDocPropBorders::TQuarnDocPropBorders(bool AOwnsBorders, bool ADestroyBorders)
    : FOwnsBr(AOwnsBorders), FDestroyBr(ADestroyBorders) {
  if (FOwnsBr) AddAll();
}

TQuarnDocPropBorders::~TQuarnDocPropBorders() { Clear(); }

TQuarnDocPropBorder* TQuarnDocPropBorders::AddSide(int32_t AIndex) {
  if (!FSides[AIndex]) {
    FSides[AIndex] = new TQuarnDocPropBorder();
    FOwned[AIndex] = true;
  }
  return FSides[AIndex];
}

void TQuarnDocPropBorders::SetSide(int32_t AIndex, TQuarnDocPropBorder* AValue, bool AOwned) {
  AIndex &= 3;
  TQuarnDocPropBorder* old = FSides[AIndex];
  if (old == AValue) {
    if (AValue && AOwned) FOwned[AIndex] = true;
    return;
  }
  if (old && FOwned[AIndex]) delete old;
  FSides[AIndex] = AValue;
  FOwned[AIndex] = AValue && AOwned;
}

void TQuarnDocPropBorders::AddAll() {
  AddLeft();
  AddTop();
  AddRight();
  AddBottom();
}

bool TQuarnDocPropBorders::AllEqual() const {
  if (!AllAssigned()) return false;
  const TQuarnDocPropBorder* l = FSides[0];
  for (int i = 1; i < 4; ++i) {
    const TQuarnDocPropBorder* b = FSides[i];
    if (b->Width() != l->Width() || b->Style() != l->Style() || b->Color() != l->Color() ||
        b->Space() != l->Space())
      return false;
  }
  return true;
}

void TQuarnDocPropBorders::Clear() {
  for (int i = 0; i < 4; ++i) {
    if (FSides[i] && FOwned[i]) delete FSides[i];
    FSides[i] = nullptr;
    FOwned[i] = false;
  }
}

void TQuarnDocPropBorders::Assign(const TQuarnDocPropBorders* ABorders) {
  if (!ABorders || ABorders == this) return;
  Clear();
  for (int i = 0; i < 4; ++i)
    if (ABorders->FSides[i]) AddSide(i)->Assign(ABorders->FSides[i]);
}

void TQuarnDocPropBorders::DeleteNil() {
  for (int i = 0; i < 4; ++i)
    if (FSides[i] && FSides[i]->Style() == stbNil) SetSide(i, nullptr);
}

// --- TQuarnDocPropBordersStack ------------------------------------------------------------------

void TQuarnDocPropBordersStack::Push(const TQuarnDocPropBorders* ABorders) {
  auto copy = std::make_unique<TQuarnDocPropBorders>(false, true);
  copy->Assign(ABorders);
  FItems.push_back(std::move(copy));
}

bool TQuarnDocPropBordersStack::Pop(TQuarnDocPropBorders* ABorders) {
  if (FItems.empty()) return false;
  std::unique_ptr<TQuarnDocPropBorders> top = std::move(FItems.back());
  FItems.pop_back();
  if (ABorders) ABorders->Assign(top.get());
  return true;
}

TQuarnDocPropBorders* TQuarnDocPropBordersStack::Peek() const {
  return FItems.empty() ? nullptr : FItems.back().get();
}

// --- TQuarnDocPropBordersList ---------------------------------------------------------------------

TQuarnDocPropBorders* TQuarnDocPropBordersList::Add() {
  auto* set = new TQuarnDocPropBorders(false, true);
  ObjectList::Add(set);
  return set;
}

bool TQuarnDocPropBordersList::LastAllAssigned() const { return Count() == 0 || Last()->AllAssigned(); }

TQuarnDocPropBorder* TQuarnDocPropBordersList::AddLeft() {
  if (LastAllAssigned()) Add();
  return FLastAdded = Last()->AddLeft();
}

TQuarnDocPropBorder* TQuarnDocPropBordersList::AddTop() {
  if (LastAllAssigned()) Add();
  return FLastAdded = Last()->AddTop();
}

TQuarnDocPropBorder* TQuarnDocPropBordersList::AddRight() {
  if (LastAllAssigned()) Add();
  return FLastAdded = Last()->AddRight();
}

TQuarnDocPropBorder* TQuarnDocPropBordersList::AddBottom() {
  if (LastAllAssigned()) Add();
  return FLastAdded = Last()->AddBottom();
}

TQuarnDocPropBorder* TQuarnDocPropBordersList::GetLastAdded() {
  if (!FLastAdded) {
    Add();
    FLastAdded = Last()->AddTop();
  }
  return FLastAdded;
}

void TQuarnDocPropBordersList::Assign(const TQuarnDocPropBordersList* AList) {
  if (!AList || AList == this) return;
  Clear();
  FLastAdded = nullptr;
  for (TQuarnDocPropBorders* src : *AList) Add()->Assign(src);
}

// --- tab stops ------------------------------------------------------------------------------------

void TQuarnTabStop::Assign(const TQuarnTabStop* ATab) {
  if (!ATab || ATab == this) return;
  FPosition = ATab->FPosition;
  FAlignment = ATab->FAlignment;
  FLeader = ATab->FLeader;
}

bool TQuarnTabStop::Equal(const TQuarnTabStop* ATab) const {
  return ATab && std::fabs(FPosition - ATab->FPosition) <= 0.1 && FAlignment == ATab->FAlignment &&
         FLeader == ATab->FLeader;
}

void TQuarnTabStops::Assign(const TQuarnDocPropOwnedObj* AObj) {
  auto* src = dynamic_cast<const TQuarnTabStops*>(AObj);
  if (!src || src == this) return;
  FItems.Clear();
  // One sort for the whole copy: sorting after each stop made copying a long list cost the square
  // of its length in sorts.
  for (TQuarnTabStop* t : src->FItems) Add(t);
  Sort();
}

TQuarnTabStop* TQuarnTabStops::Add(double APosition, TQuarnTabStopAlignment AAlignment,
                                   TQuarnTabStopLeader ALeader) {
  auto* t = new TQuarnTabStop(this);
  t->FPosition = APosition;
  t->FAlignment = AAlignment;
  t->FLeader = ALeader;
  // The list is kept in order (by this and by Sort), so the stop goes after the last one not beyond
  // it, where a stable sort would put it; found by halving. A reader adds stops one by one, and
  // sorting the whole list for each made a paragraph of many stops cost the square of their number
  // in sorts.
  int32_t lo = 0, hi = FItems.Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (APosition < FItems[mid]->Position())
      hi = mid;
    else
      lo = mid + 1;
  }
  FItems.Insert(lo, t);
  return t;
}

TQuarnTabStop* TQuarnTabStops::Add(const TQuarnTabStop* ATab) {
  auto* t = new TQuarnTabStop(this);
  t->Assign(ATab);
  FItems.Add(t);
  return t;
}

void TQuarnTabStops::Add(std::initializer_list<double> APositions) {
  for (double p : APositions) Add(p);
}

TQuarnTabStop* TQuarnTabStops::Insert(int32_t AIndex) {
  auto* t = new TQuarnTabStop(this);
  try {
    FItems.Insert(AIndex, t);
  } catch (...) {
    delete t;
    throw;
  }
  return t;
}

void TQuarnTabStops::Delete(int32_t AIndex) { FItems.Delete(AIndex); }

int32_t TQuarnTabStops::Find(double APosition) const {
  for (int32_t i = 0; i < FItems.Count(); ++i)
    if (std::fabs(FItems[i]->Position() - APosition) <= 0.1) return i;
  return -1;
}

void TQuarnTabStops::Sort() {
  // A plain order by position: positions within 0.1 pt may come in either order, and the
  // comparison stays a strict weak order, which a tolerance test would not be.
  FItems.Sort([](const TQuarnTabStop* a, const TQuarnTabStop* b) { return a->Position() < b->Position(); });
}

// --- shading ----------------------------------------------------------------------------------------

void TQuarnPAPXShade::Assign(const TQuarnDocPropOwnedObj* AObj) {
  auto* src = dynamic_cast<const TQuarnPAPXShade*>(AObj);
  if (!src || src == this) return;
  FPattern = src->FPattern;
  FColor = src->FColor;
  FFill = src->FFill;
}

bool TQuarnPAPXShade::Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const {
  auto* o = dynamic_cast<const TQuarnPAPXShade*>(AOwnedObj);
  return o && o->FPattern == FPattern && ThemeColorEqual(o->FColor, FColor) &&
         ThemeColorEqual(o->FFill, FFill);
}

// --- the paragraph property rows ---------------------------------------------------------------

namespace {

template <auto Get>
constexpr TQuarnPropRead PapRead = &ReadProp<TQuarnPAPX, Get>;

// Indexed by id.
constexpr TQuarnPropRow kPapRows[] = {
    {oqpiContextualSpacing, oqcitBoolean, u"ContextualSpacing", PapRead<&TQuarnPAPX::GetContextualSpacing>},
    {oqpiNoWrap, oqcitBoolean, u"NoWrap", PapRead<&TQuarnPAPX::GetNoWrap>},
    {oqpiKeepNext, oqcitBoolean, u"KeepNext", PapRead<&TQuarnPAPX::GetKeepNext>},
    {oqpiAlignment, oqcitInteger, u"Alignment", PapRead<&TQuarnPAPX::GetAlignment>},
    {oqpiColor, oqcitInteger, u"Color", PapRead<&TQuarnPAPX::GetColor>},
    {oqpiOutlineLevel, oqcitInteger, u"OutlineLevel", PapRead<&TQuarnPAPX::GetOutlineLevel>},
    {oqpiLineSpacingType, oqcitInteger, u"LineSpacingType", PapRead<&TQuarnPAPX::GetLineSpacingType>},
    {oqpiIndentLeft, oqcitFloat, u"IndentLeft", PapRead<&TQuarnPAPX::GetIndentLeft>},
    {oqpiIndentRight, oqcitFloat, u"IndentRight", PapRead<&TQuarnPAPX::GetIndentRight>},
    {oqpiIndentFirstLine, oqcitFloat, u"IndentFirstLine", PapRead<&TQuarnPAPX::GetIndentFirstLine>},
    {oqpiIndentHanging, oqcitFloat, u"IndentHanging", PapRead<&TQuarnPAPX::GetIndentHanging>},
    {oqpiLineSpacing, oqcitFloat, u"LineSpacing", PapRead<&TQuarnPAPX::GetLineSpacing>},
    {oqpiSpaceBefore, oqcitFloat, u"SpaceBefore", PapRead<&TQuarnPAPX::GetSpaceBefore>},
    {oqpiSpaceAfter, oqcitFloat, u"SpaceAfter", PapRead<&TQuarnPAPX::GetSpaceAfter>},
    {oqpiStyle, oqcitObject, u"Style", PapRead<&TQuarnPAPX::GetStyle>},
    {oqpiNumbering, oqcitObject, u"Numbering", PapRead<&TQuarnPAPX::GetNumbering>},
    {oqpiBorderLeft, oqcitOwnedObject, u"BorderLeft"},
    {oqpiBorderTop, oqcitOwnedObject, u"BorderTop"},
    {oqpiBorderRight, oqcitOwnedObject, u"BorderRight"},
    {oqpiBorderBottom, oqcitOwnedObject, u"BorderBottom"},
    {oqpiShade, oqcitOwnedObject, u"Shade"},
    {oqpiTabStops, oqcitOwnedObject, u"TabStops"},
    {oqpiRevision, oqcitOwnedObject, u"Revision"},
    {oqpiAutoSpaceBefore, oqcitBoolean, u"AutoSpaceBefore", PapRead<&TQuarnPAPX::GetAutoSpaceBefore>},
    {oqpiAutoSpaceAfter, oqcitBoolean, u"AutoSpaceAfter", PapRead<&TQuarnPAPX::GetAutoSpaceAfter>},
    {oqpiWidowControl, oqcitBoolean, u"WidowControl", PapRead<&TQuarnPAPX::GetWidowControl>},
    {oqpiSnapToGrid, oqcitBoolean, u"SnapToGrid", PapRead<&TQuarnPAPX::GetSnapToGrid>},
    {oqpiPageBreakBefore, oqcitBoolean, u"PageBreakBefore", PapRead<&TQuarnPAPX::GetPageBreakBefore>},
    {oqpiKeepLines, oqcitBoolean, u"KeepLines", PapRead<&TQuarnPAPX::GetKeepLines>},
    {oqpiAutoSpaceDE, oqcitBoolean, u"AutoSpaceDE", PapRead<&TQuarnPAPX::GetAutoSpaceDE>},
    {oqpiAutoSpaceDN, oqcitBoolean, u"AutoSpaceDN", PapRead<&TQuarnPAPX::GetAutoSpaceDN>},
    {oqpiWordWrap, oqcitBoolean, u"WordWrap", PapRead<&TQuarnPAPX::GetWordWrap>},
};
static_assert(std::size(kPapRows) == oqpiWordWrap + 1 && QuarnRowsIndexedById(kPapRows));

}  // namespace

const TQuarnPropRow* PapRow(int32_t AId) { return QuarnRowById(kPapRows, AId); }

// --- TQuarnPAPX -------------------------------------------------------------------------------------

namespace {
const TQuarnPAP& NullPAP() {
  static const TQuarnPAP* pap = new TQuarnPAP();
  return *pap;
}
}  // namespace

TQuarnPAP::~TQuarnPAP() = default;

const TQuarnPAPX* TQuarnPAP::EmptyPAPX() const {
  // Paint passes of one document may read it from several threads.
  std::call_once(FEmptyMade, [this] {
    FEmptyPAPX = std::make_unique<TQuarnPAPX>(const_cast<TQuarnPAP*>(this), TQuarnPAPX::TSilent{});
  });
  return FEmptyPAPX.get();
}

TQuarnPAPX::TQuarnPAPX(TQuarnPAP* APAP) : FPAP(APAP) {
  if (APAP && APAP->OnCreatePAPX()) APAP->OnCreatePAPX()(this);
}

TQuarnPAPX::~TQuarnPAPX() {
  FCHPX.reset();
  ClearItems();
}

const TQuarnPAP& TQuarnPAPX::M() const { return FPAP ? *FPAP : NullPAP(); }

bool TQuarnPAPX::IsBoolean(int32_t AId) const { return PapxVarType(AId) == oqcitBoolean; }
bool TQuarnPAPX::IsInteger(int32_t AId) const { return PapxVarType(AId) == oqcitInteger; }
bool TQuarnPAPX::IsFloat(int32_t AId) const { return PapxVarType(AId) == oqcitFloat; }
bool TQuarnPAPX::IsStyle(int32_t AId) const { return PapxVarType(AId) == oqcitObject; }
bool TQuarnPAPX::IsOwnedObject(int32_t AId) const { return PapxVarType(AId) == oqcitOwnedObject; }

void TQuarnPAPX::Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles) {
  if (!AList || AList == this) return;
  TQuarnPropList::Assign(AList, AStyles);
  AList->HandExtrasTo(*this, TQuarnPropCopy{AStyles, nullptr, false});
}

void TQuarnPAPX::Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles, TQuarnStyles* ASrcStyles) {
  if (!AList || AList == this) return;
  TQuarnPropList::Assign(AList, AStyles, ASrcStyles);
  AList->HandExtrasTo(*this, TQuarnPropCopy{AStyles, ASrcStyles, true});
}

void TQuarnPAPX::HandExtrasTo(TQuarnPropList& ADest, const TQuarnPropCopy& ACopy) const {
  ADest.TakeParaExtras(*this, ACopy);
}

void TQuarnPAPX::TakeParaExtras(const TQuarnPAPX& ASrc, const TQuarnPropCopy& ACopy) {
  if (!ASrc.FCHPX) return;
  // Into a given store the mark list goes over that store's master, so a copy never points
  // back into the document it was taken from.
  AddCHPX(ACopy.Styles ? ACopy.Styles->MasterCHP() : ASrc.FCHPX->CHP());
  if (ACopy.BetweenDocs)
    FCHPX->Assign(ASrc.FCHPX.get(), ACopy.Styles, ACopy.SrcStyles);
  else
    FCHPX->Assign(ASrc.FCHPX.get(), ACopy.Styles);
}

void TQuarnPAPX::Assign(const TQuarnDocPropBorders* ABorders) {
  if (!ABorders) return;
  if (ABorders->Left()) AddBorderLeft()->Assign(ABorders->Left());
  if (ABorders->Top()) AddBorderTop()->Assign(ABorders->Top());
  if (ABorders->Right()) AddBorderRight()->Assign(ABorders->Right());
  if (ABorders->Bottom()) AddBorderBottom()->Assign(ABorders->Bottom());
}

#define QUARN_PAPX_GET(Type, Getter, Id, ValType, Field) \
  Type TQuarnPAPX::Getter() const {                      \
    ValType v;                                           \
    if (GetValue(Id, v)) return static_cast<Type>(v);    \
    return M().Field();                                  \
  }
QUARN_PAPX_GET(uint32_t, GetColor, oqpiColor, uint32_t, Color)
QUARN_PAPX_GET(bool, GetContextualSpacing, oqpiContextualSpacing, bool, ContextualSpacing)
QUARN_PAPX_GET(bool, GetNoWrap, oqpiNoWrap, bool, NoWrap)
QUARN_PAPX_GET(int32_t, GetOutlineLevel, oqpiOutlineLevel, int32_t, OutlineLevel)
QUARN_PAPX_GET(double, GetIndentLeft, oqpiIndentLeft, double, IndentLeft)
QUARN_PAPX_GET(double, GetIndentRight, oqpiIndentRight, double, IndentRight)
QUARN_PAPX_GET(double, GetIndentFirstLine, oqpiIndentFirstLine, double, IndentFirstLine)
QUARN_PAPX_GET(double, GetIndentHanging, oqpiIndentHanging, double, IndentHanging)
QUARN_PAPX_GET(double, GetSpaceBefore, oqpiSpaceBefore, double, SpaceBefore)
QUARN_PAPX_GET(double, GetSpaceAfter, oqpiSpaceAfter, double, SpaceAfter)
#undef QUARN_PAPX_GET

TQuarnPapTextAlign TQuarnPAPX::GetAlignment() const {
  int32_t v;
  if (GetValue(oqpiAlignment, v))
    return static_cast<TQuarnPapTextAlign>(std::clamp<int32_t>(v, 0, oqptaJustify));
  return M().Alignment();
}

TQuarnPAPLineSpacingType TQuarnPAPX::GetLineSpacingType() const {
  int32_t v;
  if (GetValue(oqpiLineSpacingType, v))
    return static_cast<TQuarnPAPLineSpacingType>(std::clamp<int32_t>(v, 0, aplstMultiple));
  return M().LineSpacingType();
}

bool TQuarnPAPX::GetKeepNext() const { return GetAsBoolean(oqpiKeepNext); }

double TQuarnPAPX::GetLineSpacing() const {
  // Own item, else the style's list by the same rule; the walk is bounded for looping styles.
  const TQuarnPAPX* list = this;
  for (int32_t depth = 0; depth < QuarnMaxStyleChain; ++depth) {
    double v;
    if (list->GetValue(oqpiLineSpacing, v)) return v;
    TQuarnParaStyle* style = list->GetStyle();
    if (!style) return list->M().LineSpacing();
    list = style->PAPX();
  }
  return M().LineSpacing();
}

TQuarnParaStyle* TQuarnPAPX::GetStyle() const {
  TQuarnPropRefObj* ref = GetAsObject(oqpiStyle);
  TQuarnStyle* s = ref ? ref->AsStyle() : nullptr;
  auto* style = s && s->Type_() == astPara ? static_cast<TQuarnParaStyle*>(s) : nullptr;
  return style && style->PAPX() ? style : nullptr;
}

TQuarnNumbering* TQuarnPAPX::GetNumbering() const {
  return dynamic_cast<TQuarnNumbering*>(GetAsObject(oqpiNumbering));
}

TQuarnDocPropBorder* TQuarnPAPX::BorderOf(int32_t AId) const {
  TQuarnDocPropOwnedObj* obj = GetAsOwnedObject(AId);
  return obj ? obj->AsBorder() : nullptr;
}

TQuarnDocPropBorder* TQuarnPAPX::GetBorderLeft() const { return BorderOf(oqpiBorderLeft); }
TQuarnDocPropBorder* TQuarnPAPX::GetBorderTop() const { return BorderOf(oqpiBorderTop); }
TQuarnDocPropBorder* TQuarnPAPX::GetBorderRight() const { return BorderOf(oqpiBorderRight); }
TQuarnDocPropBorder* TQuarnPAPX::GetBorderBottom() const { return BorderOf(oqpiBorderBottom); }
TQuarnPAPXShade* TQuarnPAPX::GetShade() const {
  return dynamic_cast<TQuarnPAPXShade*>(GetAsOwnedObject(oqpiShade));
}
TQuarnTabStops* TQuarnPAPX::GetTabStops() const {
  return dynamic_cast<TQuarnTabStops*>(GetAsOwnedObject(oqpiTabStops));
}
TQuarnTabStops* TQuarnPAPX::GetStyledTabStops(const TQuarnStyle* ADefaultStyle) const {
  if (TQuarnTabStops* own = GetTabStops(); own && own->Count() > 0) return own;
  TQuarnTabStops* stops = nullptr;
  const TQuarnStyle* style = GetStyle();
  WalkBasedOn(style ? style : ADefaultStyle, [&](const TQuarnStyle* s) {
    TQuarnPAPX* papx = s->StylePAPX();
    stops = papx ? papx->GetTabStops() : nullptr;
    return stops != nullptr;
  });
  return stops ? stops : M().DefaultItems().GetTabStops();
}
TQuarnRevisionDataPAPX* TQuarnPAPX::GetRevision() const {
  return dynamic_cast<TQuarnRevisionDataPAPX*>(GetAsOwnedObject(oqpiRevision));
}

TQuarnPapTextAlign TQuarnPAPX::GetStyleAlignment() const {
  const TQuarnPAPX* list = this;
  for (int32_t depth = 0; depth < QuarnMaxStyleChain; ++depth) {
    int32_t v;
    if (list->GetValue(oqpiAlignment, v))
      return static_cast<TQuarnPapTextAlign>(std::clamp<int32_t>(v, 0, oqptaJustify));
    TQuarnParaStyle* style = list->GetStyle();
    if (!style) break;
    list = style->PAPX();
  }
  return oqptaLeft;
}

uint32_t TQuarnPAPX::GetStyleColor() const {
  uint32_t v;
  if (GetValue(oqpiColor, v)) return v;
  // The nearest style of the based-on chain that shades its paragraphs: a style that says nothing
  // of shading takes its parent's, as its heading's colours and fonts are taken.
  bool found = false;
  WalkBasedOn(GetStyle(), [&](const TQuarnStyle* s) {
    const TQuarnPAPX* papx = s->StylePAPX();
    return found = papx && papx->GetValue(oqpiColor, v);
  });
  if (found) return v;
  // The defaults' shading, none unless they state one.
  return M().Color();
}

double TQuarnPAPX::StyledChainValue(int32_t AId) const {
  double v;
  if (GetValue(AId, v)) return v;
  v = 0;
  WalkBasedOn(GetStyle(), [&](const TQuarnStyle* s) {
    TQuarnPAPX* papx = s->StylePAPX();
    return papx && papx->GetValue(AId, v);
  });
  return v;
}

double TQuarnPAPX::GetStyledIndentLeft() const { return StyledChainValue(oqpiIndentLeft); }
double TQuarnPAPX::GetStyledIndentHanging() const { return StyledChainValue(oqpiIndentHanging); }

int32_t TQuarnPAPX::GetStyledOutlineLevel() const {
  int32_t v;
  if (GetValue(oqpiOutlineLevel, v)) return v;
  v = 0;
  WalkBasedOn(GetStyle(), [&](const TQuarnStyle* s) {
    TQuarnPAPX* papx = s->StylePAPX();
    return papx && papx->GetValue(oqpiOutlineLevel, v);
  });
  return v;
}

double TQuarnPAPX::StyledSpacing(int32_t AId) const {
  double v;
  if (GetValue(AId, v)) return v;
  const TQuarnStyle* style = GetStyle();
  if (!style) return AId == oqpiSpaceBefore ? M().SpaceBefore() : M().SpaceAfter();
  v = 0;
  WalkBasedOn(style, [&](const TQuarnStyle* s) {
    TQuarnPAPX* papx = s->StylePAPX();
    if (!papx) return false;
    v = AId == oqpiSpaceBefore ? papx->GetSpaceBefore() : papx->GetSpaceAfter();
    return v != 0;
  });
  return v;
}

double TQuarnPAPX::GetStyledSpaceBefore() const { return StyledSpacing(oqpiSpaceBefore); }
double TQuarnPAPX::GetStyledSpaceAfter() const { return StyledSpacing(oqpiSpaceAfter); }

double TQuarnPAPX::NumberingNumIndent() const {
  TQuarnNumbering* level = GetNumbering();
  const TQuarnPAPX* lp = level ? level->PAPX() : nullptr;
  double v;
  const double left = GetValue(oqpiIndentLeft, v) ? v : lp ? lp->GetIndentLeft() : 0;
  if (!lp) return left;
  // The paragraph's own first-line or hanging indent places the label when it states one (the
  // two are one value read from a file), else its level's does.
  if (Has(oqpiIndentHanging) || Has(oqpiIndentFirstLine))
    return left + GetIndentFirstLine() - GetIndentHanging();
  return left + lp->GetIndentFirstLine() - lp->GetIndentHanging();
}

bool TQuarnPAPX::HasBorders() const {
  return Has(oqpiBorderLeft) || Has(oqpiBorderTop) || Has(oqpiBorderRight) || Has(oqpiBorderBottom);
}

void TQuarnPAPX::SetAlignment(TQuarnPapTextAlign v) {
  if (GetAlignment() != v) SetAsInteger(oqpiAlignment, v);
}
void TQuarnPAPX::SetColor(uint32_t v) {
  if (GetColor() != v) SetAsInteger(oqpiColor, static_cast<int32_t>(v));
}
void TQuarnPAPX::SetContextualSpacing(bool v) {
  if (GetContextualSpacing() != v) SetAsBoolean(oqpiContextualSpacing, v);
}
void TQuarnPAPX::SetKeepNext(bool v) {
  if (GetKeepNext() != v) SetAsBoolean(oqpiKeepNext, v);
}
void TQuarnPAPX::SetNoWrap(bool v) {
  if (GetNoWrap() != v) SetAsBoolean(oqpiNoWrap, v);
}
void TQuarnPAPX::SetOutlineLevel(int32_t v) {
  if (GetOutlineLevel() != v) SetAsInteger(oqpiOutlineLevel, v);
}
void TQuarnPAPX::SetLineSpacingType(TQuarnPAPLineSpacingType v) {
  if (GetLineSpacingType() != v) SetAsInteger(oqpiLineSpacingType, v);
}
void TQuarnPAPX::SetIndentLeft(double v) {
  if (GetIndentLeft() != v) SetAsFloat(oqpiIndentLeft, v);
}
void TQuarnPAPX::SetIndentRight(double v) {
  if (GetIndentRight() != v) SetAsFloat(oqpiIndentRight, v);
}
void TQuarnPAPX::SetIndentFirstLine(double v) {
  if (GetIndentFirstLine() != v) SetAsFloat(oqpiIndentFirstLine, v);
}
void TQuarnPAPX::SetIndentHanging(double v) {
  if (GetIndentHanging() != v) SetAsFloat(oqpiIndentHanging, v);
}
void TQuarnPAPX::SetLineSpacing(double v) {
  if (GetLineSpacing() != v) SetAsFloat(oqpiLineSpacing, v);
}
void TQuarnPAPX::SetSpaceBefore(double v) {
  SetAsFloat(oqpiSpaceBefore, v);
  Remove(oqpiAutoSpaceBefore);
}
void TQuarnPAPX::SetSpaceAfter(double v) {
  SetAsFloat(oqpiSpaceAfter, v);
  Remove(oqpiAutoSpaceAfter);
}

bool TQuarnPAPX::GetAutoSpaceBefore() const {
  bool v = false;
  return GetValue(oqpiAutoSpaceBefore, v) && v;
}
bool TQuarnPAPX::GetAutoSpaceAfter() const {
  bool v = false;
  return GetValue(oqpiAutoSpaceAfter, v) && v;
}
bool TQuarnPAPX::GetWidowControl() const {
  bool v = true;
  return !GetValue(oqpiWidowControl, v) || v;
}
bool TQuarnPAPX::GetSnapToGrid() const {
  bool v = true;
  return !GetValue(oqpiSnapToGrid, v) || v;
}
bool TQuarnPAPX::GetPageBreakBefore() const {
  bool v = false;
  return GetValue(oqpiPageBreakBefore, v) && v;
}
bool TQuarnPAPX::GetKeepLines() const {
  bool v = false;
  return GetValue(oqpiKeepLines, v) && v;
}
bool TQuarnPAPX::StyledBoolean(int32_t AId, bool AFallback) const {
  bool v = AFallback;
  if (GetValue(AId, v)) return v;
  // A style states what it changes from the style it is based on, so a switch it leaves alone
  // comes from the nearest style of its based-on chain that sets it ("Heading 1" keeping with
  // the next paragraph because its base heading does).
  const bool found = WalkBasedOn(GetStyle(), [&](const TQuarnStyle* s) {
                       const TQuarnPAPX* papx = s->StylePAPX();
                       return papx && papx->GetValue(AId, v);
                     }) != nullptr;
  // Under every chain lie the document's defaults ("keep with next" for every paragraph).
  return found || M().DefaultItems().GetValue(AId, v) ? v : AFallback;
}
bool TQuarnPAPX::GetAutoSpaceDE() const {
  bool v = true;
  return !GetValue(oqpiAutoSpaceDE, v) || v;
}
bool TQuarnPAPX::GetAutoSpaceDN() const {
  bool v = true;
  return !GetValue(oqpiAutoSpaceDN, v) || v;
}
bool TQuarnPAPX::GetWordWrap() const {
  bool v = true;
  return !GetValue(oqpiWordWrap, v) || v;
}

void TQuarnPAPX::ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
  SetColor(static_cast<uint32_t>(AR) * 65536u + static_cast<uint32_t>(AG) * 256u + AB);
}

void TQuarnPAPX::SetStyle(TQuarnParaStyle* AStyle) {
  if (!AStyle) {
    Remove(oqpiStyle);
    return;
  }
  SetAsObject(oqpiStyle, AStyle);
  AStyle->Use();
}

void TQuarnPAPX::SetNumbering(TQuarnNumbering* ALevel) {
  if (!ALevel)
    Remove(oqpiNumbering);
  else
    SetAsObject(oqpiNumbering, ALevel);
}

TQuarnDocPropBorder* TQuarnPAPX::AddBorder(int32_t AId) {
  if (TQuarnDocPropBorder* b = BorderOf(AId)) return b;
  auto* b = new TQuarnDocPropBorder();
  b->SetStyle(stbSingle);
  SetAsOwnedObject(AId, b);
  return b;
}

TQuarnDocPropBorder* TQuarnPAPX::AddBorderLeft() { return AddBorder(oqpiBorderLeft); }
TQuarnDocPropBorder* TQuarnPAPX::AddBorderTop() { return AddBorder(oqpiBorderTop); }
TQuarnDocPropBorder* TQuarnPAPX::AddBorderRight() { return AddBorder(oqpiBorderRight); }
TQuarnDocPropBorder* TQuarnPAPX::AddBorderBottom() { return AddBorder(oqpiBorderBottom); }

void TQuarnPAPX::AddBorders() {
  AddBorderLeft()->SetSpace(4.0);
  AddBorderTop()->SetSpace(1.0);
  AddBorderRight()->SetSpace(4.0);
  AddBorderBottom()->SetSpace(1.0);
}

TQuarnPAPXShade* TQuarnPAPX::AddShade() {
  if (TQuarnPAPXShade* s = GetShade()) return s;
  auto* s = new TQuarnPAPXShade();
  SetAsOwnedObject(oqpiShade, s);
  return s;
}

TQuarnTabStops* TQuarnPAPX::AddTabStops(const TQuarnDOP* /*ADOP*/) {
  if (TQuarnTabStops* t = GetTabStops()) return t;
  auto* t = new TQuarnTabStops();
  SetAsOwnedObject(oqpiTabStops, t);
  return t;
}

void TQuarnPAPX::AddRevision(TQuarnRevisionDataPAPX* ARevision) {
  if (!ARevision) {
    RemoveRevision();
    return;
  }
  SetAsOwnedObject(oqpiRevision, ARevision);
}

TQuarnCHPX* TQuarnPAPX::AddCHPX(TQuarnCHP* AMasterCHP) {
  if (!FCHPX) FCHPX = std::make_unique<TQuarnCHPX>(AMasterCHP);
  return FCHPX.get();
}

void TQuarnPAPX::CopyTo(TQuarnDocPropBorders* ABorders) const {
  if (!ABorders) return;
  if (auto* b = GetBorderLeft()) ABorders->AddLeft()->Assign(b);
  if (auto* b = GetBorderTop()) ABorders->AddTop()->Assign(b);
  if (auto* b = GetBorderRight()) ABorders->AddRight()->Assign(b);
  if (auto* b = GetBorderBottom()) ABorders->AddBottom()->Assign(b);
}

void TQuarnPAPX::GetBorders(TQuarnDocPropBorders* ABorders) const {
  if (!ABorders) return;
  ABorders->SetLeft(GetBorderLeft());
  ABorders->SetTop(GetBorderTop());
  ABorders->SetRight(GetBorderRight());
  ABorders->SetBottom(GetBorderBottom());
}

void TQuarnPAPX::GetDebugList(TStringList& AList, UStringView AIndent) const {
  static const char16_t* const floatNames[] = {u"Indent left: ",    u"Indent right: ", u"Indent first line: ",
                                               u"Indent hanging: ", u"Line spacing: ", u"Space before: ",
                                               u"Space after: "};
  static const char16_t* const borderNames[] = {u"Border left", u"Border top", u"Border right",
                                                u"Border bottom"};
  // The on/off properties, each listed as its label and True or False.
  static constexpr std::pair<int32_t, const char16_t*> onOffNames[] = {
      {oqpiContextualSpacing, u"Contextual spacing: "},
      {oqpiNoWrap, u"NoWrap: "},
      {oqpiKeepNext, u"KeepNext: "},
      {oqpiAutoSpaceBefore, u"Auto space before: "},
      {oqpiAutoSpaceAfter, u"Auto space after: "},
      {oqpiWidowControl, u"Widow control: "},
      {oqpiSnapToGrid, u"Snap to grid: "},
      {oqpiPageBreakBefore, u"Page break before: "},
      {oqpiKeepLines, u"Keep lines: "},
      {oqpiAutoSpaceDE, u"Auto space DE: "},
      {oqpiAutoSpaceDN, u"Auto space DN: "},
      {oqpiWordWrap, u"Word wrap: "}};
  const UString indent(AIndent);
  for (int32_t i = 0; i < Count(); ++i) {
    const TQuarnPropItem& it = *GetItems(i);
    switch (it.Id) {
      case oqpiAlignment:
        AList.Add(
            indent + u"Alignment: " +
            QuarnPapTextAlignName[static_cast<size_t>(std::clamp<int32_t>(it.ValInt, 0, oqptaJustify))]);
        break;
      case oqpiColor:
        AList.Add(indent + Format(u"Color: %.8X", it.ValDWord));
        break;
      case oqpiOutlineLevel:
        AList.Add(indent + Format(u"OutlineLevel: %d", it.ValInt));
        break;
      case oqpiLineSpacingType:
        AList.Add(indent + Format(u"LineSpacingType: %.8X", it.ValDWord));
        break;
      case oqpiIndentLeft:
      case oqpiIndentRight:
      case oqpiIndentFirstLine:
      case oqpiIndentHanging:
      case oqpiLineSpacing:
      case oqpiSpaceBefore:
      case oqpiSpaceAfter:
        AList.Add(indent + floatNames[it.Id - oqpiIndentLeft] + FloatToStr(it.ValFloat));
        break;
      case oqpiStyle: {
        auto* style = dynamic_cast<TQuarnStyle*>(it.ValObj);
        AList.Add(indent + u"Style: " + (style ? style->Name() : UString()));
        break;
      }
      case oqpiNumbering: {
        auto* level = dynamic_cast<TQuarnNumbering*>(it.ValObj);
        AList.Add(indent + u"Numbering, Id: " + IntToStr(level ? level->GetId() : 0));
        break;
      }
      case oqpiBorderLeft:
      case oqpiBorderTop:
      case oqpiBorderRight:
      case oqpiBorderBottom:
        if (auto* b = dynamic_cast<const TQuarnDocPropBorder*>(it.ValOwnedObj))
          b->GetDebugList(borderNames[it.Id - oqpiBorderLeft], AList, AIndent);
        break;
      case oqpiShade:
        AList.Add(indent + u"Shade");
        break;
      default:
        for (const auto& [id, name] : onOffNames) {
          if (it.Id == id) AList.Add(indent + name + (it.ValBool ? u"True" : u"False"));
        }
        break;
    }
  }
}

// --- TQuarnPAPXStack ----------------------------------------------------------------------------------

void TQuarnPAPXStack::Push(const TQuarnPAPX* APAPX) {
  auto copy = std::make_unique<TQuarnPAPX>(APAPX ? APAPX->PAP() : nullptr);
  copy->Assign(APAPX, nullptr);
  FItems.push_back(std::move(copy));
}

bool TQuarnPAPXStack::Pop(TQuarnPAPX* APAPX) {
  if (FItems.empty()) return false;
  std::unique_ptr<TQuarnPAPX> top = std::move(FItems.back());
  FItems.pop_back();
  if (APAPX) APAPX->Assign(top.get(), nullptr);
  return true;
}

TQuarnPAPX* TQuarnPAPXStack::Peek() const { return FItems.empty() ? nullptr : FItems.back().get(); }

}  // namespace quarn
