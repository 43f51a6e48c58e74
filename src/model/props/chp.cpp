#include "model/props/chp.h"

#include <algorithm>
#include <iterator>

#include "base/format.h"
#include "base/format_settings.h"
#include "model/core/border_styles.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"

namespace quarn {

const std::array<const char16_t*, 18> QuarnChpUnderlineName = {
    u"None",         u"Single",     u"Words",           u"Double",   u"Thick",         u"Dotted",
    u"DottedHeavy",  u"Dash",       u"DashedHeavy",     u"DashLong", u"DashLongHeavy", u"DotDash",
    u"DashDotHeavy", u"DotDotDash", u"DashDotDotHeavy", u"Wave",     u"WavyHeavy",     u"WavyDouble"};

const std::array<const char16_t*, 18> QuarnChpUnderlineNiceName = {u"None",
                                                                   u"Single",
                                                                   u"Words",
                                                                   u"Double",
                                                                   u"Thick",
                                                                   u"Dotted",
                                                                   u"Dotted Heavy",
                                                                   u"Dash",
                                                                   u"Dashed Heavy",
                                                                   u"Dash Long",
                                                                   u"Dash Long Heavy",
                                                                   u"Dot Dash",
                                                                   u"Dash Dot Heavy",
                                                                   u"Dot Dot Dash",
                                                                   u"Dash Dot Dot Heavy",
                                                                   u"Wave",
                                                                   u"Wavy Heavy",
                                                                   u"Wavy Double"};

const std::array<const char16_t*, 6> QuarnCharRunBreakTypeName = {
    u"LineBreak", u"PageBreak", u"Column", u"Marker", u"Separator", u"ContinuationSeparator"};

const std::array<uint32_t, 17> QuarnHighlighColorVals = {
    0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,  0x000080,
    0x008080, 0x008000, 0x800080, 0x800000, 0x808000, 0x767676, 0xC0C0C0, 0xFF000000};

// --- TQuarnCHP ---------------------------------------------------------------------------------

TQuarnCHP::TQuarnCHP() {
  FCHPX = std::make_unique<TQuarnCHPX>(this);
  FDefaultItems = std::make_unique<TQuarnCHPX>(nullptr);
  Clear();
}

TQuarnCHP::~TQuarnCHP() = default;

void TQuarnCHP::Clear() {
  FUnderline = oqcuNone;
  FUnderlineColor = 0;
  FColor = 0;
  FFillColor = 0xFF000000u;
  FHighlightColor = ahcNone;
  FFontName = u"Arial";
  FSize = 10.0;
  FItalic = false;
  FBold = false;
  FStrikeTrough = false;
  FSubSuperscript = oqcssNone;
  FHidden = false;
  FShadow = false;
  FOutline = false;
  FEmboss = false;
  FEngrave = false;
  FSmallCaps = false;
  FAllCaps = false;
  FRTL = false;
  FCreateCHPXEvent = nullptr;
  F_HasDefaultFont = false;
  FDefaultItems->Clear();
}

void TQuarnCHP::Assign(const TQuarnCHP* ACHP) {
  if (!ACHP || ACHP == this) return;
  FUnderline = ACHP->FUnderline;
  FUnderlineColor = ACHP->FUnderlineColor;
  FColor = ACHP->FColor;
  FFillColor = ACHP->FFillColor;
  FHighlightColor = ACHP->FHighlightColor;
  FColorHLinkHoover = ACHP->FColorHLinkHoover;
  FColorHLinkVisited = ACHP->FColorHLinkVisited;
  FFontName = ACHP->FFontName;
  FEastAsia = ACHP->FEastAsia;
  FAscii = ACHP->FAscii;
  FhAnsi = ACHP->FhAnsi;
  FCsFont = ACHP->FCsFont;
  FLanguage = ACHP->FLanguage;
  FSizeCs = ACHP->FSizeCs;
  FSize = ACHP->FSize;
  FItalic = ACHP->FItalic;
  FBold = ACHP->FBold;
  FStrikeTrough = ACHP->FStrikeTrough;
  FSubSuperscript = ACHP->FSubSuperscript;
  FHidden = ACHP->FHidden;
  FShadow = ACHP->FShadow;
  FOutline = ACHP->FOutline;
  FEmboss = ACHP->FEmboss;
  FEngrave = ACHP->FEngrave;
  FSmallCaps = ACHP->FSmallCaps;
  FAllCaps = ACHP->FAllCaps;
  FRTL = ACHP->FRTL;
  F_HasDefaultFont = false;
  FDefaultItems->Clear();
  for (int32_t i = 0; i < ACHP->FDefaultItems->Count(); ++i)
    FDefaultItems->PutCopy(*ACHP->FDefaultItems->GetItems(i));
}

void TQuarnCHP::MergeDefaults(const TQuarnCHPX* AList) {
  if (!AList) return;
  Merge(AList);
  for (int32_t i = 0; i < AList->Count(); ++i) {
    const TQuarnPropItem& it = *AList->GetItems(i);
    switch (it.Id) {
      case oqciBoldCs:
      case oqciItalicCs:
      case oqciFontHint:
      case oqciAscii:
      case oqcihAnsi:
      case oqciBorder:
      case oqciCharSpacing:
      case oqciPosition:
      case oqciComplexScript:
        FDefaultItems->PutCopy(it);
        break;
      default:
        break;
    }
  }
  // One face for both is the record's font name: only faces apart are kept.
  UString ascii, hAnsi;
  if (!FDefaultItems->GetValue(oqciAscii, ascii) || !FDefaultItems->GetValue(oqcihAnsi, hAnsi) ||
      ascii == hAnsi) {
    FDefaultItems->Remove(oqciAscii);
    FDefaultItems->Remove(oqcihAnsi);
  }
}

void TQuarnCHP::Merge(const TQuarnCHPX* AList) {
  if (!AList) return;
  for (int32_t i = 0; i < AList->Count(); ++i) {
    const TQuarnPropItem& it = *AList->GetItems(i);
    switch (it.Id) {
      case oqciBold:
        FBold = it.ValBool;
        break;
      case oqciItalic:
        FItalic = it.ValBool;
        break;
      case oqciStrikeThrough:
        FStrikeTrough = it.ValBool;
        break;
      case oqciHidden:
        FHidden = it.ValBool;
        break;
      case oqciShadow:
        FShadow = it.ValBool;
        break;
      case oqciOutline:
        FOutline = it.ValBool;
        break;
      case oqciEmboss:
        FEmboss = it.ValBool;
        break;
      case oqciEngrave:
        FEngrave = it.ValBool;
        break;
      case oqciSmallCaps:
        FSmallCaps = it.ValBool;
        break;
      case oqciAllCaps:
        FAllCaps = it.ValBool;
        break;
      case oqciRTL:
        FRTL = it.ValBool;
        break;
      case oqciColor:
        FColor = it.ValDWord;
        break;
      case oqciFillColor:
        FFillColor = it.ValDWord;
        break;
      case oqciHighlightColor:
        FHighlightColor = static_cast<TQuarnHighlighColor>(std::clamp<int32_t>(it.ValInt, 0, ahcNone));
        break;
      case oqciUnderline:
        FUnderline = static_cast<TQuarnChpUnderline>(std::clamp<int32_t>(it.ValInt, 0, oqcuWavyDouble));
        break;
      case oqciUnderlineColor:
        FUnderlineColor = it.ValDWord;
        break;
      case oqciSubSuperscript:
        FSubSuperscript =
            static_cast<TQuarnChpSubSuperscript>(std::clamp<int32_t>(it.ValInt, 0, oqcssSuperscript));
        break;
      case oqciColorHLinkHoover:
        FColorHLinkHoover = it.ValDWord;
        break;
      case oqciColorHLinkVisited:
        FColorHLinkVisited = it.ValDWord;
        break;
      case oqciSize:
        FSize = it.ValFloat;
        break;
      case oqciFontName:
        FFontName = AList->GetString(i);
        break;
      case oqciEastAsia:
        FEastAsia = AList->GetString(i);
        break;
      case oqciCsFont:
        FCsFont = AList->GetString(i);
        break;
      case oqciLanguage:
        FLanguage = AList->GetString(i);
        break;
      case oqciSizeCs:
        FSizeCs = it.ValFloat;
        break;
      default:
        break;
    }
  }
}

// --- TQuarnCHPX --------------------------------------------------------------------------------

namespace {
// Lists without a master (never made by the engine itself) answer the cleared defaults.
const TQuarnCHP& NullCHP() {
  static const TQuarnCHP* chp = new TQuarnCHP();
  return *chp;
}
}  // namespace

TQuarnCHPX::TQuarnCHPX(TQuarnCHP* ACHP) : FCHP(ACHP) {
  if (ACHP && ACHP->OnCreateCHPX()) ACHP->OnCreateCHPX()(this);
}

TQuarnCHPX::~TQuarnCHPX() { ClearItems(); }

const TQuarnCHP& TQuarnCHPX::M() const { return FCHP ? *FCHP : NullCHP(); }

bool TQuarnCHPX::IsBoolean(int32_t AId) const { return ChpxVarType(AId) == oqcitBoolean; }
bool TQuarnCHPX::IsString(int32_t AId) const { return ChpxVarType(AId) == oqcitString; }
bool TQuarnCHPX::IsInteger(int32_t AId) const { return ChpxVarType(AId) == oqcitInteger; }
bool TQuarnCHPX::IsFloat(int32_t AId) const { return ChpxVarType(AId) == oqcitFloat; }
bool TQuarnCHPX::IsStyle(int32_t AId) const { return ChpxVarType(AId) == oqcitObject; }
bool TQuarnCHPX::IsOwnedObject(int32_t AId) const { return ChpxVarType(AId) == oqcitOwnedObject; }

void TQuarnCHPX::AfterChanged() {
  if (FCHP) CheckTextTransform();
}

#define QUARN_CHPX_BOOL(Getter, Id, Field) \
  bool TQuarnCHPX::Getter() const {        \
    bool v;                                \
    if (GetValue(Id, v)) return v;         \
    return M().Field();                    \
  }
QUARN_CHPX_BOOL(GetBold, oqciBold, Bold)
QUARN_CHPX_BOOL(GetItalic, oqciItalic, Italic)
QUARN_CHPX_BOOL(GetStrikeThrough, oqciStrikeThrough, StrikeTrough)
QUARN_CHPX_BOOL(GetHidden, oqciHidden, Hidden)
QUARN_CHPX_BOOL(GetShadow, oqciShadow, Shadow)
QUARN_CHPX_BOOL(GetOutline, oqciOutline, Outline)
QUARN_CHPX_BOOL(GetEmboss, oqciEmboss, Emboss)
QUARN_CHPX_BOOL(GetEngrave, oqciEngrave, Engrave)
QUARN_CHPX_BOOL(GetSmallCaps, oqciSmallCaps, SmallCaps)
QUARN_CHPX_BOOL(GetAllCaps, oqciAllCaps, AllCaps)
QUARN_CHPX_BOOL(GetRTL, oqciRTL, RTL)
#undef QUARN_CHPX_BOOL

#define QUARN_CHPX_DWORD(Getter, Id, Field) \
  uint32_t TQuarnCHPX::Getter() const {     \
    uint32_t v;                             \
    if (GetValue(Id, v)) return v;          \
    return M().Field();                     \
  }
QUARN_CHPX_DWORD(GetColor, oqciColor, Color)
QUARN_CHPX_DWORD(GetFillColor, oqciFillColor, FillColor)
QUARN_CHPX_DWORD(GetUnderlineColor, oqciUnderlineColor, UnderlineColor)
QUARN_CHPX_DWORD(GetColorHLinkHoover, oqciColorHLinkHoover, ColorHLinkHoover)
QUARN_CHPX_DWORD(GetColorHLinkVisited, oqciColorHLinkVisited, ColorHLinkVisited)
#undef QUARN_CHPX_DWORD

bool TQuarnCHPX::GetMisspelled() const { return GetAsBoolean(oqciMisspelled); }

TQuarnHighlighColor TQuarnCHPX::GetHighlightColor() const {
  int32_t v;
  if (GetValue(oqciHighlightColor, v))
    return static_cast<TQuarnHighlighColor>(std::clamp<int32_t>(v, 0, ahcNone));
  return M().HighlightColor();
}

TQuarnChpUnderline TQuarnCHPX::GetUnderline() const {
  int32_t v;
  if (GetValue(oqciUnderline, v))
    return static_cast<TQuarnChpUnderline>(std::clamp<int32_t>(v, 0, oqcuWavyDouble));
  return M().Underline();
}

TQuarnChpSubSuperscript TQuarnCHPX::GetSubSuperscript() const {
  int32_t v;
  if (GetValue(oqciSubSuperscript, v))
    return static_cast<TQuarnChpSubSuperscript>(std::clamp<int32_t>(v, 0, oqcssSuperscript));
  return M().SubSuperscript();
}

double TQuarnCHPX::GetSize() const {
  double v;
  if (GetValue(oqciSize, v)) return v;
  return M().Size();
}

UString TQuarnCHPX::GetAscii() const {
  UString v;
  if (GetValue(oqciAscii, v)) return v;
  return M().Ascii();
}

UString TQuarnCHPX::GethAnsi() const {
  UString v;
  if (GetValue(oqcihAnsi, v)) return v;
  return M().hAnsi();
}

UString TQuarnCHPX::GetFontName() const {
  UString v;
  if (GetValue(oqciFontName, v)) return v;
  if (TQuarnCharStyle* style = GetStyle())
    if (style->CHPX()->GetValue(oqciFontName, v)) return v;
  return M().FontName();
}

UString TQuarnCHPX::GetEastAsia() const {
  UString v;
  if (GetValue(oqciEastAsia, v)) return v;
  if (TQuarnCharStyle* style = GetStyle())
    if (style->CHPX()->GetValue(oqciEastAsia, v)) return v;
  return M().FontName();
}

TQuarnDocPropBorder* TQuarnCHPX::GetBorder() const {
  TQuarnDocPropOwnedObj* obj = GetAsOwnedObject(oqciBorder);
  return obj ? obj->AsBorder() : nullptr;
}

TQuarnChpThemeRefs* TQuarnCHPX::GetThemeRefs() const {
  return dynamic_cast<TQuarnChpThemeRefs*>(GetAsOwnedObject(oqciThemeRefs));
}

TQuarnCharStyle* TQuarnCHPX::GetStyle() const {
  TQuarnPropRefObj* ref = GetAsObject(oqciStyle);
  TQuarnStyle* style = ref ? ref->AsStyle() : nullptr;
  return style && style->Type_() == astCharRun ? static_cast<TQuarnCharStyle*>(style) : nullptr;
}

TQuarnRevisionDataCHPX* TQuarnCHPX::GetRevision() const {
  return dynamic_cast<TQuarnRevisionDataCHPX*>(GetAsOwnedObject(oqciRevision));
}

namespace {
// The first value along the style and its based-on chain that is not the neutral one.
template <class T, class Getter>
T WalkStyledCHPX(T c, const TQuarnStyle* style, Getter get, T neutral) {
  WalkBasedOn(style, [&](const TQuarnStyle* s) {
    TQuarnCHPX* chpx = s->StyleCHPX();
    if (!chpx) return false;
    c = get(chpx);
    return c != neutral;
  });
  return c;
}
}  // namespace

uint32_t TQuarnCHPX::GetStyledColor() const {
  uint32_t c = GetColor();
  TQuarnCharStyle* style = GetStyle();
  if (c != 0 || !style) return c;
  return WalkStyledCHPX<uint32_t>(
      c, style, [](TQuarnCHPX* x) { return x->GetColor(); }, 0u);
}

TQuarnChpUnderline TQuarnCHPX::GetStyledUnderline() const {
  TQuarnChpUnderline c = GetUnderline();
  TQuarnCharStyle* style = GetStyle();
  if (c != oqcuNone || !style) return c;
  return WalkStyledCHPX<TQuarnChpUnderline>(
      c, style, [](TQuarnCHPX* x) { return x->GetUnderline(); }, oqcuNone);
}

uint32_t TQuarnCHPX::GetStyledUnderlineColor() const {
  uint32_t c = GetUnderlineColor();
  TQuarnCharStyle* style = GetStyle();
  if (c != 0 || !style) return c;
  return WalkStyledCHPX<uint32_t>(
      c, style, [](TQuarnCHPX* x) { return x->GetUnderlineColor(); }, 0u);
}

// --- the character property rows ---------------------------------------------------------------

namespace {

template <auto Get>
constexpr TQuarnPropRead ChpRead = &ReadProp<TQuarnCHPX, Get>;

// Indexed by id.
constexpr TQuarnPropRow kChpRows[] = {
    {oqciNone, oqcitUnknown, u"None"},
    {oqciBold, oqcitBoolean, u"Bold", ChpRead<&TQuarnCHPX::GetBold>},
    {oqciItalic, oqcitBoolean, u"Italic", ChpRead<&TQuarnCHPX::GetItalic>},
    // The master record's and the building interface's spelling.
    {oqciStrikeThrough, oqcitBoolean, u"StrikeTrough", ChpRead<&TQuarnCHPX::GetStrikeThrough>},
    {oqciHidden, oqcitBoolean, u"Hidden", ChpRead<&TQuarnCHPX::GetHidden>},
    {oqciShadow, oqcitBoolean, u"Shadow", ChpRead<&TQuarnCHPX::GetShadow>},
    {oqciOutline, oqcitBoolean, u"Outline", ChpRead<&TQuarnCHPX::GetOutline>},
    {oqciEmboss, oqcitBoolean, u"Emboss", ChpRead<&TQuarnCHPX::GetEmboss>},
    {oqciEngrave, oqcitBoolean, u"Engrave", ChpRead<&TQuarnCHPX::GetEngrave>},
    {oqciSmallCaps, oqcitBoolean, u"SmallCaps", ChpRead<&TQuarnCHPX::GetSmallCaps>},
    {oqciAllCaps, oqcitBoolean, u"AllCaps", ChpRead<&TQuarnCHPX::GetAllCaps>},
    {oqciMisspelled, oqcitBoolean, u"Misspelled", ChpRead<&TQuarnCHPX::GetMisspelled>},
    {oqciRTL, oqcitBoolean, u"RTL", ChpRead<&TQuarnCHPX::GetRTL>},
    {oqciColor, oqcitInteger, u"Color", ChpRead<&TQuarnCHPX::GetColor>},
    {oqciFillColor, oqcitInteger, u"FillColor", ChpRead<&TQuarnCHPX::GetFillColor>},
    {oqciHighlightColor, oqcitInteger, u"HighlightColor", ChpRead<&TQuarnCHPX::GetHighlightColor>},
    {oqciUnderline, oqcitInteger, u"Underline", ChpRead<&TQuarnCHPX::GetUnderline>},
    {oqciUnderlineColor, oqcitInteger, u"UnderlineColor", ChpRead<&TQuarnCHPX::GetUnderlineColor>},
    {oqciSubSuperscript, oqcitInteger, u"SubSuperscript", ChpRead<&TQuarnCHPX::GetSubSuperscript>},
    {oqciColorHLinkHoover, oqcitInteger, u"ColorHLinkHoover", ChpRead<&TQuarnCHPX::GetColorHLinkHoover>},
    {oqciColorHLinkVisited, oqcitInteger, u"ColorHLinkVisited", ChpRead<&TQuarnCHPX::GetColorHLinkVisited>},
    {oqciSize, oqcitFloat, u"Size", ChpRead<&TQuarnCHPX::GetSize>},
    {oqciStyle, oqcitObject, u"Style", ChpRead<&TQuarnCHPX::GetStyle>},
    {oqciBorder, oqcitOwnedObject, u"Border"},
    {oqciRevision, oqcitOwnedObject, u"Revision"},
    {oqciFontName, oqcitString, u"FontName"},
    {oqciEastAsia, oqcitString, u"EastAsia"},
    {oqciAscii, oqcitString, u"Ascii"},
    {oqcihAnsi, oqcitString, u"hAnsi"},
    {oqciThemeRefs, oqcitOwnedObject, u"ThemeRefs"},
    {oqciCsFont, oqcitString, u"CsFont"},
    {oqciSizeCs, oqcitFloat, u"SizeCs"},
    {oqciBoldCs, oqcitBoolean, u"BoldCs"},
    {oqciItalicCs, oqcitBoolean, u"ItalicCs"},
    {oqciFontHint, oqcitInteger, u"FontHint"},
    {oqciLanguage, oqcitString, u"Language"},
    {oqciCharSpacing, oqcitFloat, u"CharSpacing"},
    {oqciPosition, oqcitFloat, u"Position"},
    {oqciComplexScript, oqcitBoolean, u"ComplexScript"},
};
static_assert(std::size(kChpRows) == oqciComplexScript + 1 && QuarnRowsIndexedById(kChpRows));

// The value of a typed getter by id, or Default when the id's row has no getter of that kind.
template <typename R>
R ChpxValue(const TQuarnCHPX& AList, int32_t AId, TQuarnPropIdType AKind, R TQuarnPropItem::*AField) {
  const TQuarnPropRow* row = ChpRow(AId);
  TQuarnPropItem item;
  if (!row || row->Kind != AKind || !ReadPropRow(row, AList, item)) return R{};
  return item.*AField;
}

}  // namespace

const TQuarnPropRow* ChpRow(int32_t AId) { return QuarnRowById(kChpRows, AId); }

bool TQuarnCHPX::GetChpxAsBoolean(int32_t AId) const {
  return ChpxValue(*this, AId, oqcitBoolean, &TQuarnPropItem::ValBool);
}

int32_t TQuarnCHPX::GetChpxAsInteger(int32_t AId) const {
  return ChpxValue(*this, AId, oqcitInteger, &TQuarnPropItem::ValInt);
}

double TQuarnCHPX::GetChpxAsFloat(int32_t AId) const {
  return ChpxValue(*this, AId, oqcitFloat, &TQuarnPropItem::ValFloat);
}

UString TQuarnCHPX::GetChpxAsString(int32_t AId) const {
  return AId == oqciFontName ? GetFontName() : UString();
}

void TQuarnCHPX::SetBold(bool v) { SetAsBoolean(oqciBold, v); }
void TQuarnCHPX::SetItalic(bool v) { SetAsBoolean(oqciItalic, v); }
void TQuarnCHPX::SetStrikeThrough(bool v) { SetAsBoolean(oqciStrikeThrough, v); }
void TQuarnCHPX::SetHidden(bool v) { SetAsBoolean(oqciHidden, v); }
void TQuarnCHPX::SetShadow(bool v) { SetAsBoolean(oqciShadow, v); }
void TQuarnCHPX::SetOutline(bool v) { SetAsBoolean(oqciOutline, v); }
void TQuarnCHPX::SetEmboss(bool v) { SetAsBoolean(oqciEmboss, v); }
void TQuarnCHPX::SetEngrave(bool v) { SetAsBoolean(oqciEngrave, v); }
void TQuarnCHPX::SetMisspelled(bool v) { SetAsBoolean(oqciMisspelled, v); }
void TQuarnCHPX::SetRTL(bool v) { SetAsBoolean(oqciRTL, v); }
void TQuarnCHPX::SetSmallCaps(bool v) {
  SetAsBoolean(oqciSmallCaps, v);
  CheckTextTransform();
}
void TQuarnCHPX::SetAllCaps(bool v) {
  SetAsBoolean(oqciAllCaps, v);
  CheckTextTransform();
}
void TQuarnCHPX::SetColor(uint32_t v) { SetAsInteger(oqciColor, static_cast<int32_t>(v)); }
void TQuarnCHPX::SetFillColor(uint32_t v) { SetAsInteger(oqciFillColor, static_cast<int32_t>(v)); }
void TQuarnCHPX::SetUnderlineColor(uint32_t v) { SetAsInteger(oqciUnderlineColor, static_cast<int32_t>(v)); }
void TQuarnCHPX::SetColorHLinkHoover(uint32_t v) {
  SetAsInteger(oqciColorHLinkHoover, static_cast<int32_t>(v));
}
void TQuarnCHPX::SetColorHLinkVisited(uint32_t v) {
  SetAsInteger(oqciColorHLinkVisited, static_cast<int32_t>(v));
}
void TQuarnCHPX::SetHighlightColor(TQuarnHighlighColor v) { SetAsInteger(oqciHighlightColor, v); }
void TQuarnCHPX::SetUnderline(TQuarnChpUnderline v) { SetAsInteger(oqciUnderline, v); }
void TQuarnCHPX::SetSubSuperscript(TQuarnChpSubSuperscript v) { SetAsInteger(oqciSubSuperscript, v); }
void TQuarnCHPX::SetSize(double v) { SetAsFloat(oqciSize, v); }
void TQuarnCHPX::SetAscii(UStringView v) { SetAsString(oqciAscii, v); }
void TQuarnCHPX::SethAnsi(UStringView v) { SetAsString(oqcihAnsi, v); }
void TQuarnCHPX::SetEastAsia(UStringView v) { SetAsString(oqciEastAsia, v); }

void TQuarnCHPX::ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
  SetColor(static_cast<uint32_t>(AR) * 65536u + static_cast<uint32_t>(AG) * 256u + AB);
}

void TQuarnCHPX::SetFontName(UStringView AName) {
  SetAsString(oqciFontName, AName);
  SetAsString(oqcihAnsi, AName);
  SetAsString(oqciAscii, AName);
}

void TQuarnCHPX::SetStyle(TQuarnCharStyle* AStyle) {
  if (!AStyle) {
    Remove(oqciStyle);
    return;
  }
  SetAsObject(oqciStyle, AStyle);
  AStyle->Use();
}

void TQuarnCHPX::SetChpxAsBoolean(int32_t AId, bool AValue) {
  if (AId >= oqciBold && AId <= oqciRTL) {
    if (AId == oqciSmallCaps)
      SetSmallCaps(AValue);
    else if (AId == oqciAllCaps)
      SetAllCaps(AValue);
    else
      SetAsBoolean(AId, AValue);
  }
}

TQuarnDocPropBorder* TQuarnCHPX::AddBorder() {
  if (TQuarnDocPropBorder* b = GetBorder()) return b;
  auto* b = new TQuarnDocPropBorder();
  b->SetStyle(stbSingle);
  SetAsOwnedObject(oqciBorder, b);
  return b;
}

TQuarnChpThemeRefs* TQuarnCHPX::AddThemeRefs() {
  if (TQuarnChpThemeRefs* r = GetThemeRefs()) return r;
  auto* r = new TQuarnChpThemeRefs();
  SetAsOwnedObject(oqciThemeRefs, r);
  return r;
}

// --- TQuarnChpThemeRefs ------------------------------------------------------------------------

void TQuarnChpThemeRefs::Assign(const TQuarnDocPropOwnedObj* AObj) {
  if (auto* src = dynamic_cast<const TQuarnChpThemeRefs*>(AObj)) {
    FFonts = src->FFonts;
    FFontName = src->FFontName;
    FColor = src->FColor;
  }
}

bool TQuarnChpThemeRefs::Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const {
  auto* o = dynamic_cast<const TQuarnChpThemeRefs*>(AOwnedObj);
  return o && FFonts == o->FFonts && FFontName == o->FFontName && ThemeColorEqual(FColor, o->FColor);
}

bool TQuarnChpThemeRefs::HasFont() const {
  for (uint16_t f : FFonts)
    if (f != kNoFont) return true;
  return false;
}

void TQuarnCHPX::AddRevision(TQuarnRevisionDataCHPX* ARevision) {
  if (!ARevision) {
    RemoveRevision();
    return;
  }
  SetAsOwnedObject(oqciRevision, ARevision);
}

void TQuarnCHPX::RemoveRevision() { Remove(oqciRevision); }

bool TQuarnCHPX::CheckTextTransform() {
  FTextTransform = GetSmallCaps() || GetAllCaps();
  return FTextTransform;
}

namespace {
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}
}  // namespace

UString TQuarnCHPX::AssignFmtText(UStringView AText) { return UString(ApplyFmtCodes(AText)); }

UStringView TQuarnCHPX::ApplyFmtCodes(UStringView AText) {
  const size_t len = AText.size();
  size_t p = 0;
  while (p < len) {
    if (AText[p] != u'\\') return AText.substr(p);
    if (p + 1 >= len) return UStringView();  // a trailing backslash has no code letter
    char16_t code = AText[p + 1];
    size_t step = 2;
    switch (code) {
      case u'B':
        SetBold(true);
        break;
      case u'b':
        SetBold(false);
        break;
      case u'I':
        SetItalic(true);
        break;
      case u'i':
        SetItalic(false);
        break;
      case u'U':
        SetUnderline(oqcuSingle);
        break;
      case u'u':
        SetUnderline(oqcuNone);
        break;
      case u'C': {
        UStringView hex = AText.substr(std::min(p + 2, len), 6);
        uint32_t color = 0;
        bool ok = !hex.empty();
        for (char16_t c : hex) {
          int d = HexDigit(c);
          if (d < 0) {
            ok = false;
            break;
          }
          color = color * 16 + static_cast<uint32_t>(d);
        }
        SetColor(ok ? color : 0);
        step = 8;
        break;
      }
      case u's': {
        UString digits(AText.substr(std::min(p + 2, len), 2));
        int32_t size = StrToIntDef(digits, 10);
        SetSize(std::clamp(size, 1, 99));
        step = 4;
        break;
      }
      case u'F': {
        // The character after the letter is the opening quote, taken without a check.
        size_t start = p + 3;
        size_t close = start <= len ? AText.find(u'"', start) : UStringView::npos;
        if (close == UStringView::npos) return UStringView();
        SetFontName(AText.substr(start, close - start));
        step = close + 1 - p;
        break;
      }
      default:
        break;
    }
    p += step;
  }
  return UStringView();
}

void TQuarnCHPX::GetDebugList(TStringList& AList, UStringView AIndent) const {
  static const char16_t* const boolNames[] = {u"Bold: ",      u"Italic: ",  u"StrikeTrough: ", u"Hidden: ",
                                              u"Shadow: ",    u"Outline: ", u"Emboss: ",       u"Engrave: ",
                                              u"SmallCaps: ", u"AllCaps: "};
  const UString indent(AIndent);
  for (int32_t i = 0; i < Count(); ++i) {
    const TQuarnPropItem& it = *GetItems(i);
    switch (it.Id) {
      case oqciBold:
      case oqciItalic:
      case oqciStrikeThrough:
      case oqciHidden:
      case oqciShadow:
      case oqciOutline:
      case oqciEmboss:
      case oqciEngrave:
      case oqciSmallCaps:
      case oqciAllCaps:
        AList.Add(indent + boolNames[it.Id - oqciBold] + (it.ValBool ? u"True" : u"False"));
        break;
      case oqciColor:
        AList.Add(indent + Format(u"Color: %.8X", it.ValDWord));
        break;
      case oqciFillColor:
        AList.Add(indent + Format(u"Fill Color: %.8X", it.ValDWord));
        break;
      case oqciHighlightColor:
        AList.Add(indent + Format(u"Highlight color: %.8X", it.ValDWord));
        break;
      case oqciUnderlineColor:
        AList.Add(indent + Format(u"Underline color: %.8X", it.ValDWord));
        break;
      case oqciUnderline:
        AList.Add(indent + u"Underline: " +
                  QuarnChpUnderlineNiceName[static_cast<size_t>(
                      std::clamp<int32_t>(it.ValInt, 0, oqcuWavyDouble))]);
        break;
      case oqciColorHLinkHoover:
        AList.Add(indent + u"Hyperlink hoover color: " + IntToStr(it.ValDWord));
        break;
      case oqciColorHLinkVisited:
        AList.Add(indent + u"Hyperlink visited color: " + IntToStr(it.ValDWord));
        break;
      case oqciSize:
        AList.Add(indent + u"Size: " + FloatToStr(it.ValFloat));
        break;
      case oqciStyle: {
        auto* style = dynamic_cast<TQuarnStyle*>(it.ValObj);
        AList.Add(indent + u"Style: " + (style ? style->Name() : UString()));
        break;
      }
      case oqciBorder:
        if (auto* b = dynamic_cast<const TQuarnDocPropBorder*>(it.ValOwnedObj))
          b->GetDebugList(u"Border", AList, u"");
        break;
      case oqciFontName:
        AList.Add(indent + u"FontName: " + GetString(i));
        break;
      case oqciEastAsia:
        AList.Add(indent + u"EastAsia: " + GetString(i));
        break;
      default:
        break;
    }
  }
}

// --- TQuarnCHPXStack ---------------------------------------------------------------------------

void TQuarnCHPXStack::Push(const TQuarnCHPX* ACHPX) {
  auto copy = std::make_unique<TQuarnCHPX>(ACHPX ? ACHPX->CHP() : nullptr);
  copy->Assign(ACHPX, nullptr);
  FItems.push_back(std::move(copy));
}

bool TQuarnCHPXStack::Pop(TQuarnCHPX* ACHPX) {
  if (FItems.empty()) return false;
  std::unique_ptr<TQuarnCHPX> top = std::move(FItems.back());
  FItems.pop_back();
  if (ACHPX) ACHPX->Assign(top.get(), nullptr);
  return true;
}

TQuarnCHPX* TQuarnCHPXStack::Peek() const { return FItems.empty() ? nullptr : FItems.back().get(); }

}  // namespace quarn
