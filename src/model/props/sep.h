// Section properties, document options (with editing protection) and document properties.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/date_time.h"
#include "base/event.h"
#include "base/object_list.h"
#include "base/ustring.h"
#include "model/props/pap.h"

namespace quarn {

class TQuarnDOP;

enum TQuarnSEPType : uint8_t {
  astUndefined,
  astContinous,
  astEvenPage,
  astOddPage,
  astNextColumn,
  astNextPage
};

// Where a section's text stands between its top and bottom margins.
enum TQuarnSEPVertAlign : uint8_t { asvaTop, asvaCenter, asvaBottom, asvaBoth };

class TQuarnSEPCol {
 public:
  TQuarnSEPCol() = default;
  TQuarnSEPCol(double AWidth, double ASpace, double AXOffs)
      : FWidth(AWidth), FSpace(ASpace), FXOffs(AXOffs) {}
  // Width and space compared exactly.
  bool Equal(const TQuarnSEPCol* ACol) const {
    return ACol && ACol->FWidth == FWidth && ACol->FSpace == FSpace;
  }
  double Width() const { return FWidth; }
  void SetWidth(double v) { FWidth = v; }
  double Space() const { return FSpace; }
  void SetSpace(double v) { FSpace = v; }
  double XOffs() const { return FXOffs; }
  void SetXOffs(double v) { FXOffs = v; }

 private:
  double FWidth = 0;
  double FSpace = 0;
  double FXOffs = 0;
};

// The text columns of a section, left to right; fewer than two columns are none.
class TQuarnSEPCols : public ObjectList<TQuarnSEPCol> {
 public:
  // A column one pitch (its width and space) right of the last one.
  TQuarnSEPCol* Add(double AWidth, double ASpace);
  void Assign(const TQuarnSEPCols* ACols);
  bool Equal(const TQuarnSEPCols* ACols) const;
  // The mean space after the columns; 0 for a section without columns.
  double AverageColSpace() const;
  TQuarnSEPCol* GetItems(int32_t AIndex) const { return Items(AIndex); }
};

// Section properties. A negative page size, margin or paper code takes the master section's;
// in web layout the page size and margins come from the document options.
class TQuarnSEP {
 public:
  TQuarnSEP(TQuarnSEP* AMasterSEP, TQuarnDOP* ADOP);
  TQuarnSEP(const TQuarnSEP&) = delete;
  TQuarnSEP& operator=(const TQuarnSEP&) = delete;

  void Clear();
  // Copies everything stored but the master and the web margin.
  void Assign(const TQuarnSEP* ASEP);
  // A new section over the same master and options, filled by Assign.
  std::unique_ptr<TQuarnSEP> Clone() const;
  bool Equal(const TQuarnSEP* ASEP) const;

  double GetPageWidth() const;
  double GetPageHeight() const;
  double GetMargLeft() const;
  double GetMargTop() const;
  double GetMargRight() const;
  double GetMargBottom() const;
  double GetMargHeader() const;
  double GetMargFooter() const;
  double GetGutter() const;
  // The margins of the text frame, the room the section's text, headers and footers keep from the
  // page's edges: the page margins with the gutter (the room for the binding) added to the left
  // one. Margins and gutter are stored apart, as files and the page setup hold them; everything
  // that places text or objects on the page measures from these. Web layout has no gutter.
  double GetTextMargLeft() const;
  double GetTextMargTop() const { return GetMargTop(); }
  double GetTextMargRight() const { return GetMargRight(); }
  int32_t GetPageCode() const;
  // The text frame's size.
  double GetClientWidth() const { return GetPageWidth() - GetTextMargLeft() - GetTextMargRight(); }
  double GetClientHeight() const { return GetPageHeight() - GetTextMargTop() - GetMargBottom(); }
  // Room between the header distance and the top margin (footer: bottom margin and footer
  // distance); values the section leaves unset come from the master.
  double GetHeightHeader() const;
  double GetHeightFooter() const;
  double _GetPageWidth() const { return FPageWidth; }
  double _GetPageHeight() const { return FPageHeight; }
  void SetPageWidth(double v) { FPageWidth = v; }
  void SetPageHeight(double v) { FPageHeight = v; }
  bool GetLandscape() const { return FPageWidth > FPageHeight; }
  void SetLandscape(bool AValue);
  void ZeroMargs();
  void ClearCols() { FCols->Clear(); }
  // ACount equal columns over the client width with ASpace between them; none below two.
  void AddCols(int32_t ACount, double ASpace);
  // Clamps page size to 100..300000 and margins to 0..half the page.
  void CheckValues();

  TQuarnSEP* MasterSEP() const { return FMasterSEP; }
  void SetMasterSEP(TQuarnSEP* v) { FMasterSEP = v; }
  TQuarnDOP* DOP() const { return FDOP; }
  void SetDOP(TQuarnDOP* v) { FDOP = v; }
  TQuarnSEPType Type_() const { return FType; }
  void SetType_(TQuarnSEPType v) { FType = v; }
  int32_t PageCode() const { return GetPageCode(); }
  void SetPageCode(int32_t v) { FPageCode = v; }
  double PageWidth() const { return GetPageWidth(); }
  double PageHeight() const { return GetPageHeight(); }
  bool Landscape() const { return GetLandscape(); }
  TQuarnSEPCols* Cols() const { return FCols.get(); }
  double MargLeft() const { return GetMargLeft(); }
  void SetMargLeft(double v) { FMargLeft = v; }
  double MargTop() const { return GetMargTop(); }
  void SetMargTop(double v) { FMargTop = v; }
  double MargRight() const { return GetMargRight(); }
  void SetMargRight(double v) { FMargRight = v; }
  double MargBottom() const { return GetMargBottom(); }
  void SetMargBottom(double v) { FMargBottom = v; }
  double ClientWidth() const { return GetClientWidth(); }
  double ClientHeight() const { return GetClientHeight(); }
  double MargHeader() const { return GetMargHeader(); }
  void SetMargHeader(double v) { FMargHeader = v; }
  double HeightHeader() const { return GetHeightHeader(); }
  double MargFooter() const { return GetMargFooter(); }
  void SetMargFooter(double v) { FMargFooter = v; }
  double HeightFooter() const { return GetHeightFooter(); }
  double MargWeb() const { return FMargWeb; }
  void SetMargWeb(double v) { FMargWeb = v; }
  double Gutter() const { return GetGutter(); }
  void SetGutter(double v) { FGutter = v; }
  bool TitlePg() const { return FTitlePg; }
  void SetTitlePg(bool v) { FTitlePg = v; }
  bool BiDi() const { return FBiDi; }
  void SetBiDi(bool v) { FBiDi = v; }
  // The number the section's pages start counting from; -1 continues the count.
  int32_t PageNumberStart() const { return FPageNumberStart; }
  void SetPageNumberStart(int32_t v) { FPageNumberStart = v; }
  // The number format of the section's page numbers as the file names it (an ordinal of the
  // DOCX number formats); -1 for none given.
  int32_t PageNumberFormat() const { return FPageNumberFormat; }
  void SetPageNumberFormat(int32_t v) { FPageNumberFormat = v; }
  // The document keeps one set of headers and footers. A section of a loaded file that showed
  // a header or footer other than the set's (a kind of its own, or none) has that kind's bit
  // here (QuarnHdrFtrBit), so a save never puts the set's header where the author had another.
  uint8_t OtherHdrFtr() const { return FOtherHdrFtr; }
  void SetOtherHdrFtr(uint8_t v) { FOtherHdrFtr = v; }
  // Of those, the kinds the section shows none of (QuarnHdrFtrBit): its pages go without the set's
  // header or footer of that kind, as a file's first sections before any reference of a kind do.
  uint8_t NoHdrFtr() const { return FNoHdrFtr; }
  void SetNoHdrFtr(uint8_t v) { FNoHdrFtr = v; }
  // The pitch of the section's line grid in points, 0 for none: a body line of a paragraph that
  // keeps to the grid takes a whole number of pitches.
  double LinePitch() const { return FLinePitch; }
  void SetLinePitch(double v) { FLinePitch = v; }
  // The vertical alignment a loaded file gave the section's pages; kept so that a save writes it
  // back. Pages are laid out from the top whatever it says.
  TQuarnSEPVertAlign VertAlign() const { return FVertAlign; }
  void SetVertAlign(TQuarnSEPVertAlign v) { FVertAlign = v; }

 private:
  bool Web() const;
  double Fallback(double AOwn, double TQuarnSEP::*AField) const;
  TQuarnSEP* FMasterSEP;
  TQuarnDOP* FDOP;
  TQuarnSEPType FType = astUndefined;
  int32_t FPageCode = 0;
  double FPageWidth = 0;
  double FPageHeight = 0;
  std::unique_ptr<TQuarnSEPCols> FCols;
  double FMargLeft = 0;
  double FMargTop = 0;
  double FMargRight = 0;
  double FMargBottom = 0;
  double FMargHeader = 0;
  double FMargFooter = 0;
  double FMargWeb = 0;
  double FGutter = 0;
  bool FTitlePg = false;
  bool FBiDi = false;
  int32_t FPageNumberStart = -1;
  int32_t FPageNumberFormat = -1;
  uint8_t FOtherHdrFtr = 0;
  uint8_t FNoHdrFtr = 0;
  double FLinePitch = 0;
  TQuarnSEPVertAlign FVertAlign = asvaTop;
};

// The bit of TQuarnSEP::OtherHdrFtr for a header (else footer) of a kind: 0 even pages, 1 default,
// 2 first page.
constexpr uint8_t QuarnHdrFtrBit(bool AHeader, int32_t AKind) {
  return static_cast<uint8_t>(1u << ((AHeader ? 0 : 3) + AKind));
}

enum TQuarnDopHLinkSelMode : uint8_t { adhsmCtrl, adhsmAlways };

enum TQuarnDOPProtectionEditing : uint8_t {
  adpeNone,
  adpeReadOnly,
  adpeComments,
  adpeForms,
  adpeTrackChanges
};

// The document's editing restriction and the fields of its stored verifier.
class TQuarnDOPProtection {
 public:
  TQuarnDOPProtection() { Clear(); }
  void Clear();
  // Clear, then the editing kind (not enforced).
  void Protect(TQuarnDOPProtectionEditing AEditing);
  // Read-only, enforced, with the parameters of the standard verifier (hash and salt empty).
  void PreparePassword();
  bool GetFormEnabled() const { return FEditing == adpeForms && FEnforcement; }
  // true: forms editing, enforced. false: the forms restriction is lifted (no restriction,
  // not enforced); another kind of restriction is left as it is.
  void SetFormEnabled(bool AValue);
  bool FormEnabled() const { return GetFormEnabled(); }

  TQuarnDOPProtectionEditing Editing() const { return FEditing; }
  void SetEditing(TQuarnDOPProtectionEditing v) { FEditing = v; }
  bool Enforcement() const { return FEnforcement; }
  void SetEnforcement(bool v) { FEnforcement = v; }
  const UString& CryptProviderType() const { return FCryptProviderType; }
  void SetCryptProviderType(const UString& v) { FCryptProviderType = v; }
  const UString& CryptAlgorithmClass() const { return FCryptAlgorithmClass; }
  void SetCryptAlgorithmClass(const UString& v) { FCryptAlgorithmClass = v; }
  const UString& CryptAlgorithmType() const { return FCryptAlgorithmType; }
  void SetCryptAlgorithmType(const UString& v) { FCryptAlgorithmType = v; }
  const UString& CryptAlgorithmSid() const { return FCryptAlgorithmSid; }
  void SetCryptAlgorithmSid(const UString& v) { FCryptAlgorithmSid = v; }
  int32_t CryptSpinCount() const { return FCryptSpinCount; }
  void SetCryptSpinCount(int32_t v) { FCryptSpinCount = v; }
  const UString& Hash() const { return FHash; }
  void SetHash(const UString& v) { FHash = v; }
  const UString& Salt() const { return FSalt; }
  void SetSalt(const UString& v) { FSalt = v; }

 private:
  TQuarnDOPProtectionEditing FEditing = adpeNone;
  bool FEnforcement = false;
  UString FCryptProviderType;
  UString FCryptAlgorithmClass;
  UString FCryptAlgorithmType;
  UString FCryptAlgorithmSid;
  int32_t FCryptSpinCount = 0;
  UString FHash;
  UString FSalt;
};

// Document options.
class TQuarnDOP {
 public:
  TQuarnDOP();
  TQuarnDOP(const TQuarnDOP&) = delete;
  TQuarnDOP& operator=(const TQuarnDOP&) = delete;

  void Clear();
  double GetInterpageSpace() const { return FWebLayout ? 0.0 : FInterpageSpace; }
  // Only a width above 0 is taken.
  void SetTabWidth(double AValue) {
    if (AValue > 0) FTabWidth = AValue;
  }

  bool IsPrinting() const { return FIsPrinting; }
  void SetIsPrinting(bool v) { FIsPrinting = v; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t v) { FColor = v; }
  double TabWidth() const { return FTabWidth; }
  TQuarnTabStop* DefTab() const { return FDefTab.get(); }
  TQuarnDOPProtection* Protection() const { return FProtection.get(); }
  TQuarnDopHLinkSelMode HyperlinkMode() const { return FHyperlinkMode; }
  void SetHyperlinkMode(TQuarnDopHLinkSelMode v) { FHyperlinkMode = v; }
  bool ShowTableOutline() const { return FShowTableOutline; }
  void SetShowTableOutline(bool v) { FShowTableOutline = v; }
  // Hidden text shown, measured and printed like any other (asked for by the user or the caller;
  // off after Clear).
  bool ShowHiddenText() const { return FShowHiddenText; }
  void SetShowHiddenText(bool v) { FShowHiddenText = v; }
  double InterpageSpace() const { return GetInterpageSpace(); }
  void SetInterpageSpace(double v) { FInterpageSpace = v; }
  bool WebLayout() const { return FWebLayout; }
  void SetWebLayout(bool v) { FWebLayout = v; }
  double ScreenWidth() const { return FScreenWidth; }
  void SetScreenWidth(double v) { FScreenWidth = v; }
  double WebHeight() const { return FWebHeight; }
  void SetWebHeight(double v) { FWebHeight = v; }
  bool DefaultHdrsFtrs() const { return FDefaultHdrsFtrs; }
  void SetDefaultHdrsFtrs(bool v) { FDefaultHdrsFtrs = v; }
  // Whether the document states which headers and footers apply (a file that has a title-page
  // switch per section and a document-wide even-and-odd switch): then the first-page ones show
  // only on a section's title page and the even-page ones only with EvenAndOddHeaders. Otherwise a
  // first-page or even-page header that exists is used.
  bool HeadersBySettings() const { return FHeadersBySettings; }
  void SetHeadersBySettings(bool v) { FHeadersBySettings = v; }
  bool EvenAndOddHeaders() const { return FEvenAndOddHeaders; }
  void SetEvenAndOddHeaders(bool v) { FEvenAndOddHeaders = v; }
  // The older order of styles, which documents keep unless their settings ask for the plain one:
  // in a table with a table style, the default paragraph style's size of 11 or 12 pt and its left
  // justification do not stand against the table's. Off after Clear.
  bool TableSizeOverDefaultPara() const { return FTableSizeOverDefaultPara; }
  void SetTableSizeOverDefaultPara(bool v) { FTableSizeOverDefaultPara = v; }
  // Whether lines of text leave out the external leading their fonts ask for beyond ascent and
  // descent (a document setting some producers write): lines then stand closer. Off after Clear.
  bool NoFontLeading() const { return FNoFontLeading; }
  void SetNoFontLeading(bool v) { FNoFontLeading = v; }
  // Where that rule holds for the document's default paragraph style: the sizes (points, the
  // document defaults' size and complex-script size) the text of such a table starts from before
  // the table style's levels; 0 where the rule does not hold (after Clear).
  // Which colour of the theme's scheme each of the document's theme colour names shows: the
  // names background 1, text 1, background 2, text 2, accent 1 to 6, hyperlink and followed
  // hyperlink in that order, each mapped to a scheme slot (light 1, dark 1, light 2, dark 2,
  // accent 1 to 6, hyperlink, followed hyperlink = 0 to 11). A document on a dark background may
  // map text 1 to light 1. Each name its own slot (0 to 11 in order) after Clear.
  using TColorMapping = std::array<uint8_t, 12>;
  static constexpr TColorMapping DefaultColorMapping() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; }
  const TColorMapping& ColorMapping() const { return FColorMapping; }
  // Entries beyond slot 11 are not taken: those names keep the slots they had.
  void SetColorMapping(const TColorMapping& AMapping) {
    for (size_t i = 0; i < AMapping.size(); ++i)
      if (AMapping[i] < 12) FColorMapping[i] = AMapping[i];
  }
  double TableTextSize() const { return FTableTextSize; }
  double TableTextCsSize() const { return FTableTextCsSize; }
  void SetTableTextSizes(double ASize, double ACsSize) {
    FTableTextSize = ASize;
    FTableTextCsSize = ACsSize;
  }

 private:
  bool FIsPrinting = false;
  uint32_t FColor = 0;
  double FTabWidth = 0;
  std::unique_ptr<TQuarnTabStop> FDefTab;
  std::unique_ptr<TQuarnDOPProtection> FProtection;
  TQuarnDopHLinkSelMode FHyperlinkMode = adhsmCtrl;
  bool FShowTableOutline = false;
  bool FShowHiddenText = false;
  double FInterpageSpace = 0;
  bool FWebLayout = false;
  double FScreenWidth = 0;
  double FWebHeight = 0;
  bool FDefaultHdrsFtrs = false;
  bool FHeadersBySettings = false;
  bool FEvenAndOddHeaders = false;
  bool FTableSizeOverDefaultPara = false;
  bool FNoFontLeading = false;
  double FTableTextSize = 0;
  double FTableTextCsSize = 0;
  TColorMapping FColorMapping = DefaultColorMapping();
};

// The header or footer kind a page shows: the first-page one, the even-page one, the default one,
// or none at all (a title page or an even page whose own header is not defined).
enum TQuarnHdrFtrChoice : uint8_t { ahfcDefault, ahfcFirst, ahfcEven, ahfcNone };
// APageIndex counts from 0 (index 1 is the second, an even page); ASEP is the page's section
// (its title-page switch and the kinds it shows none of); AHasFirst and AHasEven tell which
// kinds the document has; AFooter chooses among the footers.
TQuarnHdrFtrChoice QuarnChooseHeaderFooter(int32_t APageIndex, const TQuarnSEP* ASEP, const TQuarnDOP* ADOP,
                                           bool AHasFirst, bool AHasEven, bool AFooter);

using TQuarnDocPropertiesEvent = Event<void(void* ASender)>;

// The document's summary properties.
class TQuarnDocumentProperties {
 public:
  // Empties the texts, last printed 0, created and last modified now; application version
  // and file name stay.
  void Clear();

#define QUARN_DOCPROP_STR(Name)                   \
  const UString& Name() const { return F##Name; } \
  void Set##Name(const UString& v) { F##Name = v; }
  QUARN_DOCPROP_STR(Title)
  QUARN_DOCPROP_STR(Author)
  QUARN_DOCPROP_STR(LastModifiedBy)
  QUARN_DOCPROP_STR(Revision)
  QUARN_DOCPROP_STR(Template)
  QUARN_DOCPROP_STR(Company)
  QUARN_DOCPROP_STR(Comment)
  QUARN_DOCPROP_STR(Tags)
  QUARN_DOCPROP_STR(Subject)
  QUARN_DOCPROP_STR(Categories)
  QUARN_DOCPROP_STR(Status)
  QUARN_DOCPROP_STR(HyperlinkBase)
  QUARN_DOCPROP_STR(Application)
  QUARN_DOCPROP_STR(AppVersion)
  QUARN_DOCPROP_STR(Filename)
#undef QUARN_DOCPROP_STR
  TDateTime LastPrinted() const { return FLastPrinted; }
  void SetLastPrinted(TDateTime v) { FLastPrinted = v; }
  TDateTime Created() const { return FCreated; }
  void SetCreated(TDateTime v) { FCreated = v; }
  TDateTime LastModified() const { return FLastModified; }
  void SetLastModified(TDateTime v) { FLastModified = v; }
  const TQuarnDocPropertiesEvent& RevAddEvent() const { return FRevAddEvent; }
  void SetRevAddEvent(TQuarnDocPropertiesEvent v) { FRevAddEvent = std::move(v); }
  const TQuarnDocPropertiesEvent& RevDelEvent() const { return FRevDelEvent; }
  void SetRevDelEvent(TQuarnDocPropertiesEvent v) { FRevDelEvent = std::move(v); }

 private:
  UString FTitle, FAuthor, FLastModifiedBy, FRevision;
  TDateTime FLastPrinted = 0, FCreated = 0, FLastModified = 0;
  UString FTemplate, FCompany, FComment, FTags, FSubject, FCategories, FStatus, FHyperlinkBase, FApplication,
      FAppVersion, FFilename;
  TQuarnDocPropertiesEvent FRevAddEvent, FRevDelEvent;
};

}  // namespace quarn
