// Character properties: the resolved master record TQuarnCHP and the sparse list TQuarnCHPX
// that runs, paragraph marks, styles and numbering levels hold over it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/colors.h"
#include "base/event.h"
#include "base/ustring.h"
#include "model/props/prop_list.h"

namespace quarn {

// The widest room a file may put between characters, either way, in points; more is damage.
inline constexpr double kQuarnMaxCharSpacing = 1584;
// The farthest text may be raised or lowered from its baseline, in points; more is damage.
inline constexpr double kQuarnMaxPosition = 1584;

class TQuarnCharStyle;
class TQuarnDocPropBorder;
class TQuarnRevisionDataCHPX;
class TQuarnCHPX;

enum TQuarnChpUnderline : uint8_t {
  oqcuNone,
  oqcuSingle,
  oqcuWords,
  oqcuDouble,
  oqcuThick,
  oqcuDotted,
  oqcuDottedHeavy,
  oqcuDash,
  oqcuDashedHeavy,
  oqcuDashLong,
  oqcuDashLongHeavy,
  oqcuDotDash,
  oqcuDashDotHeavy,
  oqcuDotDotDash,
  oqcuDashDotDotHeavy,
  oqcuWave,
  oqcuWavyHeavy,
  oqcuWavyDouble
};

enum TQuarnChpSubSuperscript : uint8_t { oqcssNone, oqcssSubscript, oqcssSuperscript };

enum TQuarnHighlighColor : uint8_t {
  ahcBlack,
  ahcBlue,
  ahcCyan,
  ahcGreen,
  ahcMagenta,
  ahcRed,
  ahcYellow,
  ahcWhite,
  ahcDarkBlue,
  ahcDarkCyan,
  ahcDarkGreen,
  ahcDarkMagenta,
  ahcDarkRed,
  ahcDarkYellow,
  ahcDarkGray,
  ahcLightGray,
  ahcNone
};

// The floats a line break clears (TQuarnCharRunBreak::Clear).
enum TQuarnBreakClear : uint8_t { abcNone, abcLeft, abcRight, abcAll };

enum TQuarnCharRunBreakType : uint8_t {
  acrbtLineBreak,
  acrbtPageBreak,
  acrbtColumn,
  acrbMarker,
  acrbtSeparator,
  acrbtContinuationSeparator
};

extern const std::array<const char16_t*, 18> QuarnChpUnderlineName;
extern const std::array<const char16_t*, 18> QuarnChpUnderlineNiceName;
extern const std::array<const char16_t*, 6> QuarnCharRunBreakTypeName;
extern const std::array<uint32_t, 17> QuarnHighlighColorVals;

using TQuarnCHPXEvent = Event<void(TQuarnCHPX* ASender)>;

// The fully resolved character record: the defaults under every list made over it.
class TQuarnCHP {
 public:
  TQuarnCHP();
  TQuarnCHP(const TQuarnCHP&) = delete;
  TQuarnCHP& operator=(const TQuarnCHP&) = delete;
  ~TQuarnCHP();

  void Clear();
  void Assign(const TQuarnCHP* ACHP);
  // Overwrites fields with the list's items (its style is not consulted).
  void Merge(const TQuarnCHPX* AList);
  // Takes the document's run defaults: Merge, plus every item no field of this record holds
  // (complex-script bold and italic, the font hint, separate ASCII and hAnsi faces, a border)
  // into DefaultItems.
  void MergeDefaults(const TQuarnCHPX* AList);
  // The defaults' items beyond this record's fields, applied wherever the record is.
  const TQuarnCHPX& DefaultItems() const { return *FDefaultItems; }

  TQuarnChpUnderline Underline() const { return FUnderline; }
  void SetUnderline(TQuarnChpUnderline v) { FUnderline = v; }
  uint32_t UnderlineColor() const { return FUnderlineColor; }
  void SetUnderlineColor(uint32_t v) { FUnderlineColor = v; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t v) { FColor = v; }
  uint32_t TColor() const { return GetTColor(); }
  uint32_t GetTColor() const { return RevRGB(FColor); }
  void SetTColor(uint32_t v) { FColor = RevRGB(v); }
  uint32_t FillColor() const { return FFillColor; }
  void SetFillColor(uint32_t v) { FFillColor = v; }
  TQuarnHighlighColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TQuarnHighlighColor v) { FHighlightColor = v; }
  uint32_t ColorHLinkHoover() const { return FColorHLinkHoover; }
  void SetColorHLinkHoover(uint32_t v) { FColorHLinkHoover = v; }
  uint32_t ColorHLinkVisited() const { return FColorHLinkVisited; }
  void SetColorHLinkVisited(uint32_t v) { FColorHLinkVisited = v; }
  const UString& FontName() const { return FFontName; }
  void SetFontName(const UString& v) { FFontName = v; }
  const UString& EastAsia() const { return FEastAsia; }
  void SetEastAsia(const UString& v) { FEastAsia = v; }
  const UString& Ascii() const { return FAscii; }
  void SetAscii(const UString& v) { FAscii = v; }
  const UString& hAnsi() const { return FhAnsi; }
  void SethAnsi(const UString& v) { FhAnsi = v; }
  // The complex-script font and size (0: the size of the other text).
  const UString& CsFont() const { return FCsFont; }
  void SetCsFont(const UString& v) { FCsFont = v; }
  double SizeCs() const { return FSizeCs; }
  void SetSizeCs(double v) { FSizeCs = v; }
  // The language of the text (see oqciLanguage); empty when none is set.
  const UString& Language() const { return FLanguage; }
  void SetLanguage(const UString& v) { FLanguage = v; }
  double Size() const { return FSize; }
  void SetSize(double v) { FSize = v; }
  bool Italic() const { return FItalic; }
  void SetItalic(bool v) { FItalic = v; }
  bool Bold() const { return FBold; }
  void SetBold(bool v) { FBold = v; }
  bool StrikeTrough() const { return FStrikeTrough; }
  void SetStrikeTrough(bool v) { FStrikeTrough = v; }
  TQuarnChpSubSuperscript SubSuperscript() const { return FSubSuperscript; }
  void SetSubSuperscript(TQuarnChpSubSuperscript v) { FSubSuperscript = v; }
  bool Hidden() const { return FHidden; }
  void SetHidden(bool v) { FHidden = v; }
  bool Shadow() const { return FShadow; }
  void SetShadow(bool v) { FShadow = v; }
  bool Outline() const { return FOutline; }
  void SetOutline(bool v) { FOutline = v; }
  bool Emboss() const { return FEmboss; }
  void SetEmboss(bool v) { FEmboss = v; }
  bool Engrave() const { return FEngrave; }
  void SetEngrave(bool v) { FEngrave = v; }
  bool SmallCaps() const { return FSmallCaps; }
  void SetSmallCaps(bool v) { FSmallCaps = v; }
  bool AllCaps() const { return FAllCaps; }
  void SetAllCaps(bool v) { FAllCaps = v; }
  bool RTL() const { return FRTL; }
  void SetRTL(bool v) { FRTL = v; }
  bool _HasDefaultFont() const { return F_HasDefaultFont; }
  void Set_HasDefaultFont(bool v) { F_HasDefaultFont = v; }
  // An empty list over this record; runs without a list of their own answer through it.
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }
  const TQuarnCHPXEvent& OnCreateCHPX() const { return FCreateCHPXEvent; }
  void SetOnCreateCHPX(TQuarnCHPXEvent v) { FCreateCHPXEvent = std::move(v); }

 private:
  TQuarnChpUnderline FUnderline = oqcuNone;
  uint32_t FUnderlineColor = 0;
  uint32_t FColor = 0;
  uint32_t FFillColor = 0;
  TQuarnHighlighColor FHighlightColor = ahcBlack;
  uint32_t FColorHLinkHoover = 0;
  uint32_t FColorHLinkVisited = 0;
  UString FFontName;
  UString FEastAsia;
  UString FAscii;
  UString FhAnsi;
  UString FCsFont;
  UString FLanguage;
  double FSizeCs = 0;
  double FSize = 0;
  bool FItalic = false;
  bool FBold = false;
  bool FStrikeTrough = false;
  TQuarnChpSubSuperscript FSubSuperscript = oqcssNone;
  bool FHidden = false;
  bool FShadow = false;
  bool FOutline = false;
  bool FEmboss = false;
  bool FEngrave = false;
  bool FSmallCaps = false;
  bool FAllCaps = false;
  bool FRTL = false;
  TQuarnCHPXEvent FCreateCHPXEvent;
  bool F_HasDefaultFont = false;
  std::unique_ptr<TQuarnCHPX> FCHPX;
  std::unique_ptr<TQuarnCHPX> FDefaultItems;
};

// The sparse character list. Plain getters answer the own item, else the master record;
// font names look at the character style's own list first; the Styled getters walk the
// style's based-on chain.
// The document theme's fonts and colour a run's formatting named in its file, with the names and
// the colour they gave then. Layout uses the names and colour themselves; a writer names the
// theme again only while the run still shows what the theme gave, so a font or colour chosen
// later is never hidden behind the theme's.
class TQuarnChpThemeRefs : public TQuarnDocPropOwnedObj {
 public:
  // The theme font slots of a run: Latin, high ANSI, East Asian and complex-script text.
  enum Slot : uint8_t { tsAscii, tsHAnsi, tsEastAsia, tsCs, tsCount };
  // No theme font in that slot.
  static constexpr uint16_t kNoFont = 0xFFFF;

  TQuarnDocPropOwnedObj* CreateObj() const override { return new TQuarnChpThemeRefs(); }
  void Assign(const TQuarnDocPropOwnedObj* AObj) override;
  bool Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const override;
  bool EqualInList(const TQuarnDocPropOwnedObj* AOther) const override { return Equal(AOther); }

  // The theme font of a slot as the file's theme-font ordinal, kNoFont when none.
  uint16_t Font(Slot ASlot) const { return FFonts[ASlot]; }
  void SetFont(Slot ASlot, uint16_t v) { FFonts[ASlot] = v; }
  bool HasFont() const;
  // The font name the theme gave when the run was read (empty when no theme was read).
  const UString& FontName() const { return FFontName; }
  void SetFontName(const UString& v) { FFontName = v; }
  // The theme colour (ThemeColor atctNotUsed: none) with the colour it gave in Color.
  const TQuarnThemeColor& Color() const { return FColor; }
  void SetColor(const TQuarnThemeColor& v) { FColor = v; }
  bool HasColor() const { return FColor.ThemeColor != atctNotUsed; }

 private:
  std::array<uint16_t, tsCount> FFonts{kNoFont, kNoFont, kNoFont, kNoFont};
  UString FFontName;
  TQuarnThemeColor FColor{0, atctNotUsed, 0x7FFFFFFF, 0x7FFFFFFF};
};

class TQuarnCHPX : public TQuarnPropList {
 public:
  explicit TQuarnCHPX(TQuarnCHP* ACHP);
  ~TQuarnCHPX() override;

  bool IsBoolean(int32_t AId) const override;
  bool IsString(int32_t AId) const override;
  bool IsInteger(int32_t AId) const override;
  bool IsFloat(int32_t AId) const override;
  bool IsStyle(int32_t AId) const override;
  bool IsOwnedObject(int32_t AId) const override;
  void AfterChanged() override;
  void GetDebugList(TStringList& AList, UStringView AIndent) const override;

  TQuarnCHP* CHP() const { return FCHP; }

  // --- plain getters --------------------------------------------------------------------------
  bool GetBold() const;
  bool GetItalic() const;
  bool GetStrikeThrough() const;
  bool GetHidden() const;
  bool GetShadow() const;
  bool GetOutline() const;
  bool GetEmboss() const;
  bool GetEngrave() const;
  bool GetSmallCaps() const;
  bool GetAllCaps() const;
  bool GetRTL() const;
  bool GetMisspelled() const;
  uint32_t GetColor() const;
  uint32_t GetFillColor() const;
  TQuarnHighlighColor GetHighlightColor() const;
  TQuarnChpUnderline GetUnderline() const;
  uint32_t GetUnderlineColor() const;
  TQuarnChpSubSuperscript GetSubSuperscript() const;
  uint32_t GetColorHLinkHoover() const;
  uint32_t GetColorHLinkVisited() const;
  double GetSize() const;
  UString GetAscii() const;
  UString GethAnsi() const;
  UString GetFontName() const;
  UString GetEastAsia() const;
  TQuarnDocPropBorder* GetBorder() const;
  // The own theme references, nullptr when the list has none.
  TQuarnChpThemeRefs* GetThemeRefs() const;
  TQuarnCharStyle* GetStyle() const;
  TQuarnRevisionDataCHPX* GetRevision() const;
  uint32_t GetTColor() const { return RevRGB(GetColor()); }
  uint32_t GetFillTColor() const { return RevRGB(GetFillColor()); }
  // Styled getters: the own or master value unless it is the neutral one, then the style chain.
  uint32_t GetStyledColor() const;
  TQuarnChpUnderline GetStyledUnderline() const;
  uint32_t GetStyledUnderlineColor() const;

  bool GetChpxAsBoolean(int32_t AId) const;
  int32_t GetChpxAsInteger(int32_t AId) const;
  double GetChpxAsFloat(int32_t AId) const;
  UString GetChpxAsString(int32_t AId) const;
  bool Assigned(int32_t AId) const { return Find(AId) >= 0; }
  int32_t GetItemType(int32_t AIndex) const { return GetItems(AIndex)->Id; }

  // --- property-style accessors ---------------------------------------------------------------
  bool Bold() const { return GetBold(); }
  bool Italic() const { return GetItalic(); }
  UString FontName() const { return GetFontName(); }
  UString Ascii() const { return GetAscii(); }
  UString hAnsi() const { return GethAnsi(); }
  UString EastAsia() const { return GetEastAsia(); }
  TQuarnChpUnderline Underline() const { return GetUnderline(); }
  TQuarnChpUnderline StyledUnderline() const { return GetStyledUnderline(); }
  uint32_t UnderlineColor() const { return GetUnderlineColor(); }
  uint32_t StyledULColor() const { return GetStyledUnderlineColor(); }
  double Size() const { return GetSize(); }
  uint32_t Color() const { return GetColor(); }
  uint32_t TColor() const { return GetTColor(); }
  uint32_t StyledColor() const { return GetStyledColor(); }
  TQuarnHighlighColor HighlightColor() const { return GetHighlightColor(); }
  uint32_t FillColor() const { return GetFillColor(); }
  uint32_t FillTColor() const { return GetFillTColor(); }
  TQuarnDocPropBorder* Border() const { return GetBorder(); }
  TQuarnCharStyle* Style() const { return GetStyle(); }
  TQuarnRevisionDataCHPX* Revision() const { return GetRevision(); }
  uint32_t ColorHLinkHoover() const { return GetColorHLinkHoover(); }
  uint32_t ColorHLinkVisited() const { return GetColorHLinkVisited(); }
  bool StrikeThrough() const { return GetStrikeThrough(); }
  TQuarnChpSubSuperscript SubSuperscript() const { return GetSubSuperscript(); }
  bool Misspelled() const { return GetMisspelled(); }
  bool Hidden() const { return GetHidden(); }
  bool Shadow() const { return GetShadow(); }
  bool Outline() const { return GetOutline(); }
  bool Emboss() const { return GetEmboss(); }
  bool Engrave() const { return GetEngrave(); }
  bool SmallCaps() const { return GetSmallCaps(); }
  bool AllCaps() const { return GetAllCaps(); }
  bool RTL() const { return GetRTL(); }
  bool TextTransform() const { return FTextTransform; }

  // --- setters (each stores an own item) -------------------------------------------------------
  void SetBold(bool v);
  void SetItalic(bool v);
  void SetStrikeThrough(bool v);
  void SetHidden(bool v);
  void SetShadow(bool v);
  void SetOutline(bool v);
  void SetEmboss(bool v);
  void SetEngrave(bool v);
  void SetMisspelled(bool v);
  void SetRTL(bool v);
  void SetSmallCaps(bool v);
  void SetAllCaps(bool v);
  void SetColor(uint32_t v);
  void SetFillColor(uint32_t v);
  void SetUnderlineColor(uint32_t v);
  void SetColorHLinkHoover(uint32_t v);
  void SetColorHLinkVisited(uint32_t v);
  void SetHighlightColor(TQuarnHighlighColor v);
  void SetUnderline(TQuarnChpUnderline v);
  void SetSubSuperscript(TQuarnChpSubSuperscript v);
  void SetSize(double v);
  void SetAscii(UStringView v);
  void SethAnsi(UStringView v);
  void SetEastAsia(UStringView v);
  void SetTColor(uint32_t v) { SetColor(RevRGB(v)); }
  void SetFillTColor(uint32_t v) { SetFillColor(RevRGB(v)); }
  void ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB);
  // Stores the name as the font name, the high-ANSI and the ASCII font.
  void SetFontName(UStringView AName);
  // nullptr removes the style item; otherwise the style is referred to and marked used.
  void SetStyle(TQuarnCharStyle* AStyle);
  void SetChpxAsBoolean(int32_t AId, bool AValue);

  // The own border, created as a single line when there is none.
  TQuarnDocPropBorder* AddBorder();
  // The own theme references, created empty when there are none.
  TQuarnChpThemeRefs* AddThemeRefs();
  // Takes ownership of ARevision (a previous record is freed).
  void AddRevision(TQuarnRevisionDataCHPX* ARevision);
  void RemoveRevision();
  bool CheckTextTransform();
  // Applies the leading formatting codes of AText (backslash + letter) and returns the rest.
  UString AssignFmtText(UStringView AText);
  // The same, returning the rest as a view into AText, so a caller walking a long text
  // segment by segment copies nothing but the segments.
  UStringView ApplyFmtCodes(UStringView AText);

 private:
  const TQuarnCHP& M() const;
  TQuarnCHP* FCHP;
  bool FTextTransform = false;
};

// Saved copies of character lists, used while reading nested formats.
class TQuarnCHPXStack {
 public:
  // Pushes a copy of ACHPX over the same master (style references stay as they are).
  void Push(const TQuarnCHPX* ACHPX);
  // Copies the top list into ACHPX and drops it; false (ACHPX unchanged) when empty.
  bool Pop(TQuarnCHPX* ACHPX);
  // The top list, or nullptr.
  TQuarnCHPX* Peek() const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TQuarnCHPX>> FItems;
};

}  // namespace quarn
