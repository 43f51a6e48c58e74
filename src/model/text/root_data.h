// Resolved formatting records (a run's font, a paragraph's metrics) filled level by level
// from master records, style chains and exception lists, and the root data every paragraph
// and run list of one document shares.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include "base/ustring.h"
#include "model/props/chp.h"
#include "model/core/model_fwd.h"
#include "model/props/pap.h"

namespace quarn {

class TQuarnTAP;
class TQuarnSEP;
class TQuarnDOP;
class TQuarnStyle;
class TQuarnStyles;
class TQuarnErrorManager;
class TQuarnHyperlinks;
class TQuarnNumberings;
class TQuarnBookmarks;
class TQuarnPictures;
class TQuarnShapeTypes;
class TQuarnRevisionData;

class TQuarnFontData {
 public:
  TQuarnFontData() { Clear(); }
  virtual ~TQuarnFontData() = default;

  void Clear();
  void Assign(const TQuarnFontData* AFontData);
  uint32_t GetVisibleColor() const { return FColor == 0xFF000000u ? 0u : FColor; }

  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  // The font that prints the complex-script characters Name() lacks (the run's complex-script
  // font while its text takes another one); empty for none.
  const UString& ComplexFallback() const { return FComplexFallback; }
  void SetComplexFallback(const UString& v) { FComplexFallback = v; }
  double Size() const { return FSize; }
  void SetSize(double v) { FSize = v; }
  // The size the levels resolved to, before a sub/superscript reduces it. (Small capitals keep the
  // size: the surface shows the lower-case letters of such text as smaller capitals.)
  double BaseSize() const { return FBaseSize; }
  int32_t Rotation() const { return FRotation; }
  void SetRotation(int32_t v) { FRotation = v; }
  bool Bold() const { return FBold; }
  void SetBold(bool v) { FBold = v; }
  bool Italic() const { return FItalic; }
  void SetItalic(bool v) { FItalic = v; }
  TQuarnChpUnderline Underline() const { return FUnderline; }
  void SetUnderline(TQuarnChpUnderline v) { FUnderline = v; }
  uint32_t ULColor() const { return FULColor; }
  void SetULColor(uint32_t v) { FULColor = v; }
  double UnderlinePos() const { return FULPos; }
  void SetUnderlinePos(double v) { FULPos = v; }
  double UnderlineSize() const { return FULSize; }
  void SetUnderlineSize(double v) { FULSize = v; }
  bool StrikeOut() const { return FStrikeOut; }
  void SetStrikeOut(bool v) { FStrikeOut = v; }
  TQuarnChpSubSuperscript SubSuperscript() const { return FSubSuperscript; }
  void SetSubSuperscript(TQuarnChpSubSuperscript v) { FSubSuperscript = v; }
  double SubsSuperOffs() const { return FSubSuperOffs; }
  void SetSubsSuperOffs(double v) { FSubSuperOffs = v; }
  uint8_t CharSet() const { return FCharSet; }
  void SetCharSet(uint8_t v) { FCharSet = v; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t v) { FColor = v; }
  uint32_t VisibleColor() const { return GetVisibleColor(); }
  uint32_t FillColor() const { return FFillColor; }
  void SetFillColor(uint32_t v) { FFillColor = v; }
  uint32_t HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(uint32_t v) { FHighlightColor = v; }
  TQuarnDocPropBorder* Border() const { return FBorder; }
  void SetBorder(TQuarnDocPropBorder* v) { FBorder = v; }
  TQuarnRevisionData* Revision() const { return FRevision; }
  void SetRevision(TQuarnRevisionData* v) { FRevision = v; }
  // Hidden text (not printed, unless shown on purpose) and the capitals a run's text is shown in.
  bool Hidden() const { return FHidden; }
  void SetHidden(bool v) { FHidden = v; }
  bool AllCaps() const { return FAllCaps; }
  void SetAllCaps(bool v) { FAllCaps = v; }
  bool SmallCaps() const { return FSmallCaps; }
  void SetSmallCaps(bool v) { FSmallCaps = v; }
  // Room added after each character, in points (negative: closer), as the surface measures and
  // draws the text.
  double CharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(double v) { FCharSpacing = v; }
  // How far the text is raised from the row's baseline, in points (negative: lowered). It is part
  // of SubsSuperOffs, which surfaces draw by; layout reads it alone to make room in the row.
  double Position() const { return FPosition; }

 protected:
  UString FName;
  UString FComplexFallback;
  double FSize = 0;
  int32_t FRotation = 0;
  bool FBold = false;
  bool FItalic = false;
  TQuarnChpUnderline FUnderline = oqcuNone;
  uint32_t FULColor = 0;
  double FULPos = 0;
  double FULSize = 0;
  uint8_t FCharSet = 0;
  bool FStrikeOut = false;
  double FSubSuperOffs = 0;
  bool FSuperscript = false;
  TQuarnChpSubSuperscript FSubSuperscript = oqcssNone;
  uint32_t FColor = 0;
  uint32_t FFillColor = 0;
  uint32_t FHighlightColor = 0xFF000000u;
  TQuarnDocPropBorder* FBorder = nullptr;
  TQuarnRevisionData* FRevision = nullptr;
  double FCharSpacing = 0;
  double FPosition = 0;
  bool FHidden = false;
  bool FAllCaps = false;
  bool FSmallCaps = false;
  // The resolved size before any sub/superscript reduction: the reduction and the baseline
  // shift are worked out from it once per level, so they never compound across levels.
  double FBaseSize = 0;
};

// The font record with the operations that resolve it level by level. A resolution always
// starts with Apply(ACHP).
class TQuarnFontDataDoc : public TQuarnFontData {
 public:
  void Apply(const TQuarnCHP* ACHP);
  // The style's based-on chain from its root down to the style itself (paragraph, character
  // and table styles).
  void Apply(const TQuarnStyle* AStyle);
  void Apply(const TQuarnCHPX* ACHPX);
  // After the levels are applied: the run's text decides which of its fonts it is shown in. A
  // run marked right to left or complex-script, or whose first letter is of a complex script
  // (Hebrew, Arabic, the Indic scripts, Thai, ...), takes the complex-script font, size and
  // styles; a run of no letters takes the font its hint names (the East Asian or the
  // complex-script one).
  void ChooseScriptFont(UStringView AText);
  bool RunRTL() const { return FRunRTL; }
  // The complex-script font, size (0: not given), bold and italic the levels resolved to.
  const UString& CsName() const { return FCsName; }
  double CsSize() const { return FCsSize; }
  bool CsBold() const { return FCsBold; }
  bool CsItalic() const { return FCsItalic; }
  // The sizes the levels applied so far resolved to, and putting them back after a level whose
  // size is not to stand.
  struct TSizes {
    double Base = 0, Cs = 0;
  };
  TSizes Sizes() const { return {FBaseSize, FCsSize}; }
  void RestoreSizes(const TSizes& ASizes) {
    FBaseSize = ASizes.Base;
    FCsSize = ASizes.Cs;
    ScaleSubSuper();
  }

 private:
  void ApplyItems(const TQuarnCHPX* ACHPX);
  void ScaleSubSuper();

  UString FCsName, FEastAsiaName;
  double FCsSize = 0;  // 0: not given
  bool FCsBold = false, FCsItalic = false;
  bool FRunRTL = false;
  bool FRunCs = false;  // marked complex-script text (w:cs)
  TQuarnChpFontHint FHint = oqcfhDefault;
};

class TQuarnParaData : public TQuarnParaMetrics {
 public:
  TQuarnParaData();
  virtual ~TQuarnParaData();
  TQuarnParaData(const TQuarnParaData&) = delete;
  TQuarnParaData& operator=(const TQuarnParaData&) = delete;

  void Reset(const TQuarnPAP* APAP);
  void Apply(const TQuarnStyle* AStyle);
  void Apply(const TQuarnPAPX* APAPX);
  double MargLeft() const;
  double MargRight() const;
  double MargHoriz() const { return MargLeft() + MargRight(); }
  bool HasBorders() const { return FBorders.Assigned(); }
  uint32_t GetVisibleColor() const { return FColor == 0xFF000000u ? 0xFFFFFFu : FColor; }

  TQuarnDocPropBorders* Borders() const { return &FBorders; }
  uint32_t VisibleColor() const { return GetVisibleColor(); }

  // Equal values (the metrics bit for bit, the border sides by identity) and a hash that agrees
  // with it: paragraphs whose data is equal share one record.
  bool SameAs(const TQuarnParaData& AOther) const;
  size_t Hash() const;
  // Takes AData's values, borrowing the same border sides.
  void AssignFrom(const TQuarnParaData& AData);

 private:
  void ApplyItems(const TQuarnPAPX* APAPX);
  // Borrowed sides of the paragraph's properties, held in place: every laid-out paragraph has
  // one.
  mutable TQuarnDocPropBorders FBorders{false, false};
};

class TQuarnParaDataPool;

// A paragraph's layout data as a pool shares it, counted by the rows that use it.
class TQuarnSharedParaData : public TQuarnParaData {
 private:
  friend class TQuarnParaDataRef;
  friend class TQuarnParaDataPool;
  uint32_t FUses = 0;
  size_t FHash = 0;
  TQuarnParaDataPool* FPool = nullptr;
};

// A counted reference to shared paragraph layout data, one pointer wide: every laid-out paragraph
// holds one. The data goes when its last reference does.
class TQuarnParaDataRef {
 public:
  TQuarnParaDataRef() = default;
  explicit TQuarnParaDataRef(TQuarnSharedParaData* AData) : FData(AData) {
    if (FData) ++FData->FUses;
  }
  TQuarnParaDataRef(const TQuarnParaDataRef& AOther) : TQuarnParaDataRef(AOther.FData) {}
  TQuarnParaDataRef(TQuarnParaDataRef&& AOther) noexcept : FData(AOther.FData) { AOther.FData = nullptr; }
  TQuarnParaDataRef& operator=(TQuarnParaDataRef AOther) noexcept {
    std::swap(FData, AOther.FData);
    return *this;
  }
  ~TQuarnParaDataRef() { Release(); }
  const TQuarnParaData* Get() const { return FData; }
  // A record of its own, outside any pool.
  static TQuarnParaDataRef Alone(const TQuarnParaData& AData);

 private:
  void Release();
  TQuarnSharedParaData* FData = nullptr;
};

// One record for each distinct paragraph layout data of a document. Every laid-out paragraph
// needs one, and most paragraphs of a document resolve to a few values (every cell of a table,
// every item of a list), so the rows of equal paragraphs share theirs rather than hold a copy
// each. A record lives while rows use it; the pool forgets it when the last use goes. A pool that
// goes first lets its records in use live on without it.
class TQuarnParaDataPool {
 public:
  TQuarnParaDataPool() = default;
  TQuarnParaDataPool(const TQuarnParaDataPool&) = delete;
  TQuarnParaDataPool& operator=(const TQuarnParaDataPool&) = delete;
  ~TQuarnParaDataPool();
  TQuarnParaDataRef Share(const TQuarnParaData& AData);
  // Records in use.
  size_t Size() const { return FItems.size(); }

 private:
  friend class TQuarnParaDataRef;
  void Forget(TQuarnSharedParaData* AData);

  std::unordered_multimap<size_t, TQuarnSharedParaData*> FItems;
};

class TQuarnRootData {
 public:
  TQuarnRootData(TQuarnTAP* AMasterTAP, TQuarnPAP* AMasterPAP, TQuarnCHP* AMasterCHP, TQuarnSEP* AMasterSEP,
                 TQuarnHyperlinks* AHyperlinks, TQuarnNumberings* ANumberings, TQuarnBookmarks* ABookmarks,
                 TQuarnStyles* AStyles, TQuarnPictures* APictures, TQuarnShapeTypes* AShapeTypes,
                 TQuarnErrorManager* AErrors);
  ~TQuarnRootData();
  TQuarnRootData(const TQuarnRootData&) = delete;
  TQuarnRootData& operator=(const TQuarnRootData&) = delete;

  int32_t PPIX() const { return FPPIX; }
  void SetPPIX(int32_t v) { FPPIX = v; }
  int32_t PPIY() const { return FPPIY; }
  void SetPPIY(int32_t v) { FPPIY = v; }
  TQuarnDOP* DOP() const { return FDOP; }
  void SetDOP(TQuarnDOP* v) { FDOP = v; }
  TQuarnTAP* MasterTAP() const { return FMasterTAP; }
  TQuarnPAP* MasterPAP() const { return FMasterPAP; }
  TQuarnCHP* MasterCHP() const { return FMasterCHP; }
  TQuarnSEP* MasterSEP() const { return FMasterSEP; }
  TQuarnCHPX* TempCHPX() const { return FTempCHPX.get(); }
  TQuarnPAPX* TempPAPX() const { return FTempPAPX.get(); }
  TQuarnErrorManager* Errors() const { return FErrors; }
  TQuarnHyperlinks* Hyperlinks() const { return FHyperlinks; }
  TQuarnNumberings* Numberings() const { return FNumberings; }
  TQuarnBookmarks* Bookmarks() const { return FBookmarks; }
  TQuarnStyles* Styles() const { return FStyles; }
  TQuarnPictures* Pictures() const { return FPictures; }
  TQuarnShapeTypes* ShapeTypes() const { return FShapeTypes; }
  bool InheritCHPX() const { return FInheritCHPX; }
  void SetInheritCHPX(bool v) { FInheritCHPX = v; }
  TQuarnParaDataPool& ParaDataPool() { return FParaDataPool; }
  const TQuarnNotifyEvent& DeleteCREvent() const { return FDeleteCREvent; }
  void SetDeleteCREvent(TQuarnNotifyEvent v) { FDeleteCREvent = std::move(v); }

  // True while the document's editing protection is enforced.
  bool ProtectionEnforced() const;

 private:
  int32_t FPPIX = 0;
  int32_t FPPIY = 0;
  TQuarnDOP* FDOP = nullptr;
  TQuarnTAP* FMasterTAP;
  TQuarnPAP* FMasterPAP;
  TQuarnCHP* FMasterCHP;
  TQuarnSEP* FMasterSEP;
  std::unique_ptr<TQuarnCHPX> FTempCHPX;
  std::unique_ptr<TQuarnPAPX> FTempPAPX;
  TQuarnErrorManager* FErrors;
  TQuarnHyperlinks* FHyperlinks;
  TQuarnNumberings* FNumberings;
  TQuarnBookmarks* FBookmarks;
  TQuarnStyles* FStyles;
  TQuarnPictures* FPictures;
  TQuarnShapeTypes* FShapeTypes;
  bool FInheritCHPX = true;
  TQuarnNotifyEvent FDeleteCREvent;
  TQuarnParaDataPool FParaDataPool;
};

// The font of line numbers: Helvetica 8 pt over the cleared defaults. Created on first use;
// FinalizeFontDataLineNum frees it (tests and shut-down).
TQuarnFontData* G_FontDataLineNum();
void FinalizeFontDataLineNum();

}  // namespace quarn
