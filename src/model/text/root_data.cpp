// Resolved font and paragraph records, and the root data of a document.
#include "model/text/root_data.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <utility>

#include "model/core/bidi.h"
#include "model/props/sep.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"

namespace quarn {

namespace {

// The based-on chain of a style, the style itself first and its root last. A chain that loops
// or runs deeper than any real document stops at the first repeat or at the depth limit. It
// lives on the stack: a style is applied for every run and paragraph laid out or drawn.
struct TStyleChain {
  const TQuarnStyle* Items[QuarnMaxStyleChain];
  int32_t Count = 0;
};

void ChainOf(const TQuarnStyle* AStyle, TStyleChain& AChain) {
  AChain.Count = 0;
  for (const TQuarnStyle* s = AStyle; s && AChain.Count < QuarnMaxStyleChain; s = s->BasedOn()) {
    bool seen = false;
    for (int32_t i = 0; i < AChain.Count && !seen; ++i) seen = AChain.Items[i] == s;
    if (seen) break;
    AChain.Items[AChain.Count++] = s;
  }
}

TQuarnFontData* GLineNumFont = nullptr;

}  // namespace

// --- TQuarnFontData ---------------------------------------------------------------------------

void TQuarnFontData::Clear() {
  FName = u"Times New Roman";
  FComplexFallback.clear();
  FSize = 12.0;
  FBaseSize = 12.0;
  FRotation = 0;
  FBold = FItalic = FStrikeOut = false;
  FUnderline = oqcuNone;
  FULColor = 0;
  FULPos = FULSize = 0.0;
  FCharSet = 0;
  FColor = 0;
  FHighlightColor = 0xFF000000u;
  FSubSuperscript = oqcssNone;
  FSubSuperOffs = 0.0;
  FBorder = nullptr;
  FRevision = nullptr;
  FHidden = FAllCaps = FSmallCaps = false;
  FCharSpacing = 0;
  FPosition = 0;
}

void TQuarnFontData::Assign(const TQuarnFontData* AFontData) {
  if (!AFontData || AFontData == this) return;
  FName = AFontData->FName;
  FComplexFallback = AFontData->FComplexFallback;
  FSize = AFontData->FSize;
  FBaseSize = AFontData->FBaseSize;
  FRotation = AFontData->FRotation;
  FBold = AFontData->FBold;
  FItalic = AFontData->FItalic;
  FUnderline = AFontData->FUnderline;
  FULColor = AFontData->FULColor;
  FULPos = AFontData->FULPos;
  FULSize = AFontData->FULSize;
  FStrikeOut = AFontData->FStrikeOut;
  FCharSet = AFontData->FCharSet;
  FColor = AFontData->FColor;
  FFillColor = AFontData->FFillColor;
  FHighlightColor = AFontData->FHighlightColor;
  FSubSuperOffs = AFontData->FSubSuperOffs;
  FSubSuperscript = AFontData->FSubSuperscript;
  FBorder = AFontData->FBorder;
  FHidden = AFontData->FHidden;
  FAllCaps = AFontData->FAllCaps;
  FSmallCaps = AFontData->FSmallCaps;
  FCharSpacing = AFontData->FCharSpacing;
  FPosition = AFontData->FPosition;
}

// --- TQuarnFontDataDoc ------------------------------------------------------------------------

void TQuarnFontDataDoc::Apply(const TQuarnCHP* ACHP) {
  if (!ACHP) return;
  FName = ACHP->FontName();
  FComplexFallback.clear();
  FSize = ACHP->Size();
  FBaseSize = FSize;
  FRotation = 0;
  FBold = ACHP->Bold();
  FItalic = ACHP->Italic();
  FUnderline = ACHP->Underline();
  FULColor = ACHP->UnderlineColor();
  FStrikeOut = ACHP->StrikeTrough();
  FColor = ACHP->Color();
  FFillColor = ACHP->FillColor();
  FHighlightColor = QuarnHighlighColorVals[size_t(ACHP->HighlightColor()) % QuarnHighlighColorVals.size()];
  FSubSuperOffs = 0.0;
  FSubSuperscript = ACHP->SubSuperscript();
  FBorder = nullptr;
  FRevision = nullptr;
  FHidden = ACHP->Hidden();
  FAllCaps = ACHP->AllCaps();
  FSmallCaps = ACHP->SmallCaps();
  FCharSpacing = 0;
  FPosition = 0;
  FCsName = ACHP->CsFont();
  FEastAsiaName = ACHP->EastAsia();
  FCsSize = ACHP->SizeCs();
  FCsBold = FCsItalic = false;
  FRunRTL = ACHP->RTL();
  FRunCs = false;
  FHint = oqcfhDefault;
  // What the document's defaults say beyond the record's fields (complex-script bold, say).
  if (ACHP->DefaultItems().Count() > 0) ApplyItems(&ACHP->DefaultItems());
}

void TQuarnFontDataDoc::ChooseScriptFont(UStringView AText) {
  bool complex = FRunRTL || FRunCs;
  if (!complex && FHint == oqcfhDefault && FCsName.empty() && FEastAsiaName.empty() && FCsSize <= 0 &&
      !FCsBold && !FCsItalic)
    return;  // nothing a script could change
  const TQuarnScriptSlot slot = complex ? aassComplex : QuarnScriptSlotOf(AText);
  // Text shown in another font keeps the complex-script font for the complex-script characters
  // amid it that its own font lacks.
  FComplexFallback = FCsName;
  // East Asian text takes the East Asian font (w:eastAsia), as do letterless runs hinted so; it
  // keeps the run's size, weight and slant.
  if (slot == aassEastAsian || (slot == aassNone && FHint == oqcfhEastAsia)) {
    if (!FEastAsiaName.empty()) FName = FEastAsiaName;
    return;
  }
  complex = complex || slot == aassComplex || (slot == aassNone && FHint == oqcfhComplexScript);
  if (!complex) return;
  FComplexFallback.clear();
  if (!FCsName.empty()) FName = FCsName;
  if (FCsSize > 0) {
    FBaseSize = FCsSize;
    ScaleSubSuper();
  }
  // Bold and italic of the complex scripts are their own settings (w:bCs, w:iCs).
  FBold = FCsBold;
  FItalic = FCsItalic;
}

void TQuarnFontDataDoc::Apply(const TQuarnStyle* AStyle) {
  TStyleChain chain;
  ChainOf(AStyle, chain);
  for (int32_t i = chain.Count - 1; i >= 0; --i) {
    const TQuarnStyle* s = chain.Items[i];
    if (s->Type_() == astCharRun || s->Type_() == astPara || s->Type_() == astTable) {
      if (const TQuarnCHPX* c = s->StyleCHPX()) ApplyItems(c);
    }
  }
}

// The colour carries over from the levels before: a level that does not set one leaves it as
// the master record, the styles or the paragraph mark made it.
void TQuarnFontDataDoc::Apply(const TQuarnCHPX* ACHPX) {
  if (!ACHPX) return;
  if (TQuarnCharStyle* s = ACHPX->GetStyle()) Apply(static_cast<const TQuarnStyle*>(s));
  ApplyItems(ACHPX);
}

void TQuarnFontDataDoc::ApplyItems(const TQuarnCHPX* ACHPX) {
  for (int32_t i = 0; i < ACHPX->Count(); ++i) {
    const TQuarnPropItem* it = ACHPX->GetItems(i);
    switch (it->Id) {
      case oqciBold:
        FBold = it->ValBool;
        break;
      case oqciItalic:
        FItalic = it->ValBool;
        break;
      case oqciStrikeThrough:
        FStrikeOut = it->ValBool;
        break;
      case oqciHidden:
        FHidden = it->ValBool;
        break;
      case oqciAllCaps:
        FAllCaps = it->ValBool;
        break;
      case oqciSmallCaps:
        FSmallCaps = it->ValBool;
        break;
      case oqciColor:
        FColor = it->ValDWord;
        break;
      case oqciFillColor:
        FFillColor = it->ValDWord;
        break;
      case oqciHighlightColor:
        FHighlightColor = QuarnHighlighColorVals[size_t(it->ValInt) % QuarnHighlighColorVals.size()];
        break;
      case oqciUnderline:
        FUnderline = static_cast<TQuarnChpUnderline>(it->ValInt);
        break;
      case oqciUnderlineColor:
        FULColor = it->ValDWord;
        break;
      case oqciSubSuperscript:
        FSubSuperscript = static_cast<TQuarnChpSubSuperscript>(it->ValInt);
        break;
      case oqciSize:
        FBaseSize = it->ValFloat;
        break;
      case oqciBorder:
        FBorder = dynamic_cast<TQuarnDocPropBorder*>(it->ValOwnedObj);
        break;
      case oqciRevision:
        FRevision = dynamic_cast<TQuarnRevisionData*>(it->ValOwnedObj);
        break;
      case oqciFontName:
        FName = ACHPX->GetFontName();
        break;
      case oqciRTL:
        FRunRTL = it->ValBool;
        break;
      case oqciComplexScript:
        FRunCs = it->ValBool;
        break;
      case oqciCsFont:
        FCsName = ACHPX->GetString(i);
        break;
      case oqciEastAsia:
        FEastAsiaName = ACHPX->GetString(i);
        break;
      case oqciSizeCs:
        FCsSize = it->ValFloat;
        break;
      case oqciCharSpacing:
        FCharSpacing = std::isfinite(it->ValFloat)
                           ? std::clamp(it->ValFloat, -kQuarnMaxCharSpacing, kQuarnMaxCharSpacing)
                           : 0;
        break;
      case oqciPosition:
        FPosition =
            std::isfinite(it->ValFloat) ? std::clamp(it->ValFloat, -kQuarnMaxPosition, kQuarnMaxPosition) : 0;
        break;
      case oqciBoldCs:
        FCsBold = it->ValBool;
        break;
      case oqciItalicCs:
        FCsItalic = it->ValBool;
        break;
      case oqciFontHint:
        FHint = static_cast<TQuarnChpFontHint>(std::clamp<int32_t>(it->ValInt, 0, oqcfhComplexScript));
        break;
      default:
        break;
    }
  }
  ScaleSubSuper();
}

// Sub- and superscript shrink the size and shift the baseline, always worked out from the
// unreduced size, so several levels never compound the reduction. Raised or lowered text keeps
// its size and moves its baseline by as much again (the offset is downward, the position upward).
void TQuarnFontDataDoc::ScaleSubSuper() {
  switch (FSubSuperscript) {
    case oqcssSubscript:
      FSubSuperOffs = 0.2 * FBaseSize;
      FSize = 0.8 * FBaseSize;
      break;
    case oqcssSuperscript:
      FSubSuperOffs = -0.2 * FBaseSize * 1.5;
      FSize = 0.8 * FBaseSize;
      break;
    default:
      FSubSuperOffs = 0.0;
      FSize = FBaseSize;
      break;
  }
  FSubSuperOffs -= FPosition;
}

// --- TQuarnParaData ---------------------------------------------------------------------------

TQuarnParaData::TQuarnParaData() = default;
TQuarnParaData::~TQuarnParaData() = default;

void TQuarnParaData::Reset(const TQuarnPAP* APAP) {
  if (APAP) TQuarnParaMetrics::operator=(*APAP);
  for (int32_t s = 0; s < 4; ++s) FBorders.SetSide(s, nullptr);
  // The borders the document's defaults give every paragraph, under its styles' and its own.
  if (APAP) ApplyItems(&APAP->DefaultItems());
}

void TQuarnParaData::Apply(const TQuarnStyle* AStyle) {
  TStyleChain chain;
  ChainOf(AStyle, chain);
  for (int32_t i = chain.Count - 1; i >= 0; --i)
    if (const TQuarnStyle* s = chain.Items[i]; s->Type_() == astPara && s->StylePAPX())
      ApplyItems(s->StylePAPX());
}

void TQuarnParaData::Apply(const TQuarnPAPX* APAPX) {
  if (!APAPX) return;
  if (TQuarnParaStyle* s = APAPX->GetStyle()) Apply(static_cast<const TQuarnStyle*>(s));
  ApplyItems(APAPX);
  if (FColor == 0xFF000000u) FColor = 0xFFFFFFu;
}

void TQuarnParaData::ApplyItems(const TQuarnPAPX* APAPX) {
  for (int32_t i = 0; i < APAPX->Count(); ++i) {
    const TQuarnPropItem* it = APAPX->GetItems(i);
    if (MergeMetric(*it)) continue;
    switch (it->Id) {
      case oqpiBorderLeft:
        FBorders.SetLeft(dynamic_cast<TQuarnDocPropBorder*>(it->ValOwnedObj));
        break;
      case oqpiBorderTop:
        FBorders.SetTop(dynamic_cast<TQuarnDocPropBorder*>(it->ValOwnedObj));
        break;
      case oqpiBorderRight:
        FBorders.SetRight(dynamic_cast<TQuarnDocPropBorder*>(it->ValOwnedObj));
        break;
      case oqpiBorderBottom:
        FBorders.SetBottom(dynamic_cast<TQuarnDocPropBorder*>(it->ValOwnedObj));
        break;
      default:
        break;
    }
  }
}

namespace {
template <class T>
uint64_t BitsOf(T AValue) {
  if constexpr (sizeof(T) == 8)
    return std::bit_cast<uint64_t>(AValue);
  else
    return uint64_t(std::bit_cast<uint32_t>(AValue));
}
}  // namespace

bool TQuarnParaData::SameAs(const TQuarnParaData& AOther) const {
  // Bit for bit: a NaN equals itself and -0 stays apart from 0, so sharing never changes a value.
  return FAlignment == AOther.FAlignment && FLineSpacingType == AOther.FLineSpacingType &&
         FColor == AOther.FColor && BitsOf(FIndentLeft) == BitsOf(AOther.FIndentLeft) &&
         BitsOf(FIndentRight) == BitsOf(AOther.FIndentRight) &&
         BitsOf(FIndentFirstLine) == BitsOf(AOther.FIndentFirstLine) &&
         BitsOf(FIndentHanging) == BitsOf(AOther.FIndentHanging) &&
         BitsOf(FLineSpacing) == BitsOf(AOther.FLineSpacing) &&
         BitsOf(FSpaceBefore) == BitsOf(AOther.FSpaceBefore) &&
         BitsOf(FSpaceAfter) == BitsOf(AOther.FSpaceAfter) && FBorders.Left() == AOther.FBorders.Left() &&
         FBorders.Top() == AOther.FBorders.Top() && FBorders.Right() == AOther.FBorders.Right() &&
         FBorders.Bottom() == AOther.FBorders.Bottom();
}

size_t TQuarnParaData::Hash() const {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull ^ (v >> 29); };
  mix(uint64_t(FAlignment) | uint64_t(FLineSpacingType) << 8 | uint64_t(FColor) << 16);
  for (double d :
       {FIndentLeft, FIndentRight, FIndentFirstLine, FIndentHanging, FLineSpacing, FSpaceBefore, FSpaceAfter})
    mix(BitsOf(d));
  for (int32_t s = 0; s < 4; ++s) mix(uint64_t(reinterpret_cast<std::uintptr_t>(FBorders.Side(s))));
  return size_t(h);
}

void TQuarnParaData::AssignFrom(const TQuarnParaData& AData) {
  TQuarnParaMetrics::operator=(AData);
  for (int32_t s = 0; s < 4; ++s) FBorders.SetSide(s, AData.FBorders.Side(s));
}

// --- TQuarnParaDataPool -----------------------------------------------------------------------

TQuarnParaDataRef TQuarnParaDataRef::Alone(const TQuarnParaData& AData) {
  auto* made = new TQuarnSharedParaData();
  made->AssignFrom(AData);
  return TQuarnParaDataRef(made);
}

void TQuarnParaDataRef::Release() {
  TQuarnSharedParaData* data = std::exchange(FData, nullptr);
  if (!data || --data->FUses > 0) return;
  if (data->FPool) data->FPool->Forget(data);
  delete data;
}

TQuarnParaDataPool::~TQuarnParaDataPool() {
  for (auto& [hash, data] : FItems) data->FPool = nullptr;
}

TQuarnParaDataRef TQuarnParaDataPool::Share(const TQuarnParaData& AData) {
  const size_t h = AData.Hash();
  for (auto [at, end] = FItems.equal_range(h); at != end; ++at)
    if (at->second->SameAs(AData)) return TQuarnParaDataRef(at->second);
  auto* made = new TQuarnSharedParaData();
  made->AssignFrom(AData);
  made->FHash = h;
  made->FPool = this;
  FItems.emplace(h, made);
  return TQuarnParaDataRef(made);
}

void TQuarnParaDataPool::Forget(TQuarnSharedParaData* AData) {
  for (auto [at, end] = FItems.equal_range(AData->FHash); at != end; ++at)
    if (at->second == AData) {
      FItems.erase(at);
      return;
    }
}

double TQuarnParaData::MargLeft() const { return FBorders.Left() ? FBorders.Left()->Margin() : 0.0; }
double TQuarnParaData::MargRight() const { return FBorders.Right() ? FBorders.Right()->Margin() : 0.0; }

// --- TQuarnRootData ---------------------------------------------------------------------------

TQuarnRootData::TQuarnRootData(TQuarnTAP* AMasterTAP, TQuarnPAP* AMasterPAP, TQuarnCHP* AMasterCHP,
                               TQuarnSEP* AMasterSEP, TQuarnHyperlinks* AHyperlinks,
                               TQuarnNumberings* ANumberings, TQuarnBookmarks* ABookmarks,
                               TQuarnStyles* AStyles, TQuarnPictures* APictures,
                               TQuarnShapeTypes* AShapeTypes, TQuarnErrorManager* AErrors)
    : FMasterTAP(AMasterTAP),
      FMasterPAP(AMasterPAP),
      FMasterCHP(AMasterCHP),
      FMasterSEP(AMasterSEP),
      FTempCHPX(std::make_unique<TQuarnCHPX>(AMasterCHP)),
      FTempPAPX(std::make_unique<TQuarnPAPX>(AMasterPAP)),
      FErrors(AErrors),
      FHyperlinks(AHyperlinks),
      FNumberings(ANumberings),
      FBookmarks(ABookmarks),
      FStyles(AStyles),
      FPictures(APictures),
      FShapeTypes(AShapeTypes) {}

TQuarnRootData::~TQuarnRootData() = default;

bool TQuarnRootData::ProtectionEnforced() const {
  return FDOP && FDOP->Protection() && FDOP->Protection()->Enforcement();
}

TQuarnFontData* G_FontDataLineNum() {
  if (!GLineNumFont) {
    GLineNumFont = new TQuarnFontData();
    GLineNumFont->SetName(u"Helvetica");
    GLineNumFont->SetSize(8.0);
  }
  return GLineNumFont;
}

void FinalizeFontDataLineNum() {
  delete GLineNumFont;
  GLineNumFont = nullptr;
}

}  // namespace quarn
