#include "formats/rtf/rtf_read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/code_page.h"
#include "base/date_time.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/string_list.h"
#include "base/text_utils.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_keywords.h"
#include "model/core/picture_types.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/document/revisions.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

using namespace rtf;

namespace {

enum TRtfRDS : uint8_t { rdsNorm, rdsSkip };
enum TRtfRIS : uint8_t { risNorm, risBin, risHex };

// The code page of 8-bit text when the file names none: Windows-1252, the page RTF writers assume.
constexpr int32_t kDefaultCodePage = 1252;
// The largest font size read, in points: what DOCX and HTML files may state.
constexpr double kMaxFontSize = 1638.0;

// Text collected from 8-bit bytes and UTF-16 code units. Bytes wait until a code unit or a
// change of code page arrives, so that the bytes of a double-byte character decode together.
class TRtfTextBuf {
 public:
  void AddByte(uint8_t AByte, int32_t ACodePage) {
    if (!FBytes.empty() && ACodePage != FCodePage) FlushBytes();
    FCodePage = ACodePage;
    FBytes.push_back(static_cast<char>(AByte));
  }
  void AddUnit(char16_t AUnit) {
    FlushBytes();
    FText.push_back(AUnit);
  }
  bool Empty() const { return FText.empty() && FBytes.empty(); }
  UString& Text() {
    FlushBytes();
    return FText;
  }
  // The text, leaving the buffer empty with its capacity kept for the next run.
  UString Take() {
    FlushBytes();
    UString s(FText);
    FText.clear();
    return s;
  }
  void Clear() {
    FText.clear();
    FBytes.clear();
  }

 private:
  void FlushBytes() {
    if (FBytes.empty()) return;
    // Every page RTF names keeps 7-bit bytes as ASCII, so those need no converter.
    bool ascii = true;
    for (char b : FBytes) ascii = ascii && static_cast<unsigned char>(b) < 0x80;
    if (ascii)
      FText.append(FBytes.begin(), FBytes.end());
    else
      FText += CodePageToUtf16(FBytes, FCodePage);
    FBytes.clear();
  }
  UString FText;
  std::string FBytes;
  int32_t FCodePage = kDefaultCodePage;
};

// Reads a stream through a buffer with one byte of push-back and no seeks, so it serves
// streams that cannot seek and costs no virtual call per byte.
class TRtfInput {
 public:
  explicit TRtfInput(TStream& AStream) : FStream(AStream) {}
  int Get() {
    if (FPushBack >= 0) {
      int c = FPushBack;
      FPushBack = -1;
      return c;
    }
    if (FPos == FLen) {
      FLen = static_cast<size_t>(FStream.Read(FBuf.data(), static_cast<int64_t>(FBuf.size())));
      FPos = 0;
      FTotal += static_cast<int64_t>(FLen);
      if (FLen == 0) return -1;
    }
    return FBuf[FPos++];
  }
  void Unget(int AByte) { FPushBack = AByte; }
  // Bytes taken from the stream so far.
  int64_t Consumed() const { return FTotal - static_cast<int64_t>(FLen - FPos) - (FPushBack >= 0 ? 1 : 0); }

 private:
  TStream& FStream;
  int64_t FTotal = 0;
  std::array<uint8_t, 65536> FBuf{};
  size_t FPos = 0;
  size_t FLen = 0;
  int FPushBack = -1;
};

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

UString Trimmed(const UString& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return s.substr(b, e - b);
}

// A border side of a table cell definition; cell borders are always single lines.
struct TRtfCellBorder {
  bool Set = false;
  double Width = 0;
  uint32_t Color = 0;
  double Space = 0;
};

// One cell of a row definition: its right edge and what was declared for it before its
// "\cellx", so a cell without shading or borders of its own never takes its neighbour's.
struct TRtfCellDef {
  int32_t Edge = 0;
  int32_t ColorIndex = -2;  // -2 none given, -1 "\clshdrawnil", else a colour table index
  int32_t VAlign = -1;
  std::array<TRtfCellBorder, 4> Borders;
  // The cell's own room between its edges and its text ("\clpadl", "\clpadt", "\clpadr",
  // "\clpadb" in twips, -1 when not given) and the units each is given in ("\clpadf*": 3 is
  // twips, 0 says to ignore the value and keep the row's padding). A writer may give the unit
  // before or after the value, so both are kept until the cell's "\cellx".
  std::array<int32_t, 4> Padding{-1, -1, -1, -1};
  std::array<int32_t, 4> PaddingUnit{3, 3, 3, 3};
};

struct TRtfRowDef {
  std::vector<TRtfCellDef> Cells;
  TRtfCellDef Pending;
  double RowHeight = 0;
  std::array<double, 4> Padding{-1, -1, -1, -1};
  // Room left empty before the first cell and after the last, and the units they are given in
  // ("\trftsWidthB"/"A": 3 is twips; auto, none and percentages give no width here).
  int32_t WidthBefore = 0, WidthAfter = 0, UnitBefore = 3, UnitAfter = 3;
  void Clear() { *this = TRtfRowDef(); }
};

// What "\brdrw", "\brdrcf", "\brsp" and the border styles change. Held as a description rather
// than a pointer, so no saved or freed property list can leave it dangling.
enum TRtfBorderTarget : uint8_t { abtNone, abtParaL, abtParaT, abtParaR, abtParaB, abtChar, abtCell };

class TRtfReader;

class TRtfDestination {
 public:
  TRtfDestination(TRtfReader* AReader, TRtfIDEST AType) : FType(AType), FReader(AReader) {}
  virtual ~TRtfDestination() = default;
  virtual bool Persistent() const { return false; }
  virtual bool HasDocText() const { return false; }
  // False for binary and hex data, which no Unicode fallback may eat.
  virtual bool CollectsText() const { return true; }
  virtual void ChangeType(TRtfIDEST AType) { FType = AType; }
  virtual void BeginDest() { FGroupLevel = 0; }
  virtual void EndDest() {
    if (FParentDest) FParentDest->ChildEndDest(this);
    FGroupLevel = 0;
  }
  virtual void ChildEndDest(TRtfDestination* /*AChild*/) {}
  virtual void ParseByte(uint8_t AByte);
  virtual void ParseUnit(char16_t AUnit) { FText.AddUnit(AUnit); }
  virtual void BeginGroup() { ++FGroupLevel; }
  virtual void EndGroup() { --FGroupLevel; }
  virtual void ApplyKeyword(TRtfIPROP /*AProp*/, int32_t /*AValue*/) {}
  virtual void EndComposedValue() {}
  // The raw size announced by "\bin" for stream destinations.
  virtual void BinaryStart(int64_t /*ASize*/) {}

  TRtfIDEST Type() const { return FType; }
  void SetParentDest(TRtfDestination* ADest) { FParentDest = ADest; }
  UString TakeText() { return FText.Take(); }

 protected:
  TRtfIDEST FType;
  TRtfReader* FReader;
  TRtfDestination* FParentDest = nullptr;
  int32_t FGroupLevel = 0;
  TRtfTextBuf FText;
};

// The colour table. An entry that names no component is "automatic": text in it keeps its
// default colour and shading with it shades nothing.
class TRtfDestColorTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool Persistent() const override { return true; }
  void ParseByte(uint8_t) override {}
  void ParseUnit(char16_t) override {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    uint8_t v = static_cast<uint8_t>(AValue & 0xFF);
    if (AProp == ipropRed)
      FR = v;
    else if (AProp == ipropGreen)
      FG = v;
    else if (AProp == ipropBlue)
      FB = v;
    else
      return;
    FAny = true;
  }
  void EndComposedValue() override {
    FColors.push_back(FAny ? (uint32_t(FR) << 16) | (uint32_t(FG) << 8) | FB : kAuto);
    FAny = false;
  }
  uint32_t Color(int32_t AIndex, uint32_t ADefault) const {
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= FColors.size() || FColors[AIndex] == kAuto)
      return ADefault;
    return FColors[AIndex];
  }

 private:
  static constexpr uint32_t kAuto = 0xFF000000u;
  std::vector<uint32_t> FColors;
  uint8_t FR = 0, FG = 0, FB = 0;
  bool FAny = false;
};

struct TRtfFont {
  UString Name;
  int32_t Id = 0;
  int32_t CodePage = 0;
};

class TRtfDestFontTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool Persistent() const override { return true; }
  void ParseByte(uint8_t AByte) override {
    if (FCurr >= 0 && FGroupLevel <= 1) FText.AddByte(AByte, NameCodePage());
  }
  void ParseUnit(char16_t AUnit) override {
    if (FCurr >= 0 && FGroupLevel <= 1) FText.AddUnit(AUnit);
  }
  void EndGroup() override {
    if (FGroupLevel == 1) EndComposedValue();
    TRtfDestination::EndGroup();
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    if (AProp == ipropFont) {
      EndComposedValue();
      FFonts.push_back({UString(), AValue, 0});
      FCurr = static_cast<int32_t>(FFonts.size()) - 1;
      FText.Clear();
    } else if (AProp == ipropCharSet && FCurr >= 0) {
      FFonts[FCurr].CodePage = CodePageOfCharset(AValue);
    }
  }
  void EndComposedValue() override {
    if (FCurr < 0) return;
    UString name = Trimmed(FText.Take());
    if (!name.empty()) FFonts[FCurr].Name = name;
    FCurr = -1;
  }
  const TRtfFont& GetFont(int32_t AId) const {
    for (const TRtfFont& f : FFonts)
      if (f.Id == AId && !f.Name.empty()) return f;
    return FDefault;
  }

 private:
  int32_t NameCodePage() const;
  std::vector<TRtfFont> FFonts;
  TRtfFont FDefault{u"Arial", -1, 0};
  int32_t FCurr = -1;
};

// --- the reader ------------------------------------------------------------------------------------

// The tracked change the text being read belongs to: "\revised" or "\deleted" with the author
// (an index of the revision table) and the packed date of each.
struct TRtfRevision {
  bool Inserted = false, Deleted = false;
  int32_t Author = 0, AuthorDel = 0;
  int32_t Date = 0, DateDel = 0;
};

struct TRtfGroup {
  TRtfRevision Rev;
  TRtfRDS RDS = rdsNorm;
  TRtfRIS RIS = risNorm;
  std::unique_ptr<TQuarnCHPX> CHP;
  std::unique_ptr<TQuarnPAPX> PAP;
  bool InTable = false;
  int32_t TblNesting = 1;
  int32_t UcCount = 1;
  int32_t FontCodePage = 0;
  // Whether CHP and PAP hold the properties of the enclosing level: they are saved on the
  // group's first change only, so groups that change nothing copy nothing.
  bool CHPSaved = false;
  bool PAPSaved = false;
  TRtfDestination* Dest = nullptr;
  bool OwnsDest = false;
};

// Page set-up of a section, in twips. A file that states none has RTF's own: letter paper,
// 1.25 inch side margins and 1 inch top and bottom margins.
struct TRtfSection {
  int32_t PageW = 12240, PageH = 15840;
  int32_t MargL = 1800, MargR = 1800, MargT = 1440, MargB = 1440;
  bool Landscape = false;
  bool TitlePg = false;
  int32_t Cols = 1;
};

struct TRtfTableLevel {
  TQuarnTableCell* Cell = nullptr;
  TRtfRowDef Row;
};

// The reader's place in the body, put aside while a note's or a header's text is read.
struct TRtfNoteState {
  TQuarnLogParas* Paras = nullptr;
  bool HavePara = false;
  bool InheritPara = true;
  bool InTable = false;
  int32_t TblNesting = 1;
  std::vector<TRtfTableLevel> TableStack;
  TRtfRowDef RowDef;
  TQuarnTable* Table = nullptr;
  TQuarnTableRow* Row = nullptr;
  TQuarnTableCell* Cell = nullptr;
};

class TRtfReader {
 public:
  TRtfReader(TQuarnLogDocEditor* ADoc, TQuarnLogParas* AParas, bool AModifyLayout);
  ~TRtfReader();
  int32_t Parse(TStream& AStream);
  // The byte offset where the last parse stopped (at its failure, when it failed).
  int64_t StoppedAt() const { return FStoppedAt; }
  const UString& Generator() const { return FGenerator; }
  // Whether the text ended inside a top-level paragraph that no \par closed.
  bool EndsInOpenPara() const {
    return FHavePara && !FInTable && FParas->Count() > 0 &&
           FParas->Items(FParas->Count() - 1)->Type_() == alptPara;
  }

  // --- used by the destinations ---
  TQuarnLogDocument* Doc() const { return FDoc; }
  // The section set-up a replaced document starts from, or the document's own when the content
  // is added to it.
  void StartSections(bool AReplace);
  // Gives the document's section the set-up of the last section read.
  void FinishSections();
  // Lists: definitions by their "\listid", overrides by their "\ls" number, legacy paragraph
  // numbering by its description.
  TQuarnNumberings* Numberings() const { return FDoc->Numberings(); }
  TQuarnNumberingsList* NewList();
  std::unordered_map<int32_t, TQuarnNumberingsList*> FListsById;
  std::unordered_map<int32_t, TQuarnNumberingsList*> FListsByLs;
  std::unordered_map<UString, TQuarnNumberingsList*> FLegacyLists;
  // The revision table's authors; entry 0 is the unknown author.
  std::vector<UString> FRevAuthors;
  // The current paragraph properties take level AIlvl of AList as their numbering.
  void SetParaNumbering(TQuarnNumberingsList* AList, int32_t AIlvl);
  // Notes: the note being read takes the paragraphs until its group ends.
  bool EnterNote(TRtfNoteState& ASaved, TQuarnLogDocEditor*& ANotes);
  void EnterStory(TRtfNoteState& ASaved, TQuarnLogParas* AParas);
  void LeaveStory(TRtfNoteState& ASaved);
  void LeaveNote(TRtfNoteState& ASaved, TQuarnLogDocEditor* ANotes, int32_t AFirst, bool AEndnote);
  class TRtfDestFootnote* FNote = nullptr;
  void AddNoteMark();
  void NoteIsEndnote();
  // Headers and footers: the one being read takes the paragraphs until its group ends. Only a
  // load that replaces the document reads them; a paste keeps the document's own.
  bool EnterHdrFtr(TRtfIDEST AKind, class TRtfDestHdrFtr* ADest);
  void LeaveHdrFtr(class TRtfDestHdrFtr* ADest);
  class TRtfDestHdrFtr* FHdrFtr = nullptr;
  bool FReplace = false;
  // Shapes: the name of the shape property being read ("\\sn"), and whether a shape's
  // instructions were read, so its result for readers without shapes ("\\shprslt") is passed over.
  UString FShapePropName;
  bool FShapeRead = false;
  // Ends the paragraph being read when it holds anything, as "\\par" would.
  void EndParaWithText();
  TQuarnLogParas* Paras() const { return FParas; }
  TQuarnLogPara* GetPara();
  void AddText();
  int32_t CodePage() const { return FCodePage != 0 ? FCodePage : kDefaultCodePage; }
  int32_t TextCodePage() const { return FFontCodePage != 0 ? FFontCodePage : CodePage(); }
  uint32_t Color(int32_t AIndex, uint32_t ADefault) const { return FColorTable.Color(AIndex, ADefault); }
  const TRtfFont& Font(int32_t AId) const { return FFontTable.GetFont(AId); }
  TQuarnCHPX* CHP() const { return FCHP.get(); }
  bool ApplyChpKeyword(TQuarnCHPX* ACHP, TRtfIPROP AProp, int32_t AValue);
  bool ApplyPapKeyword(TQuarnPAPX* APAP, TRtfIPROP AProp, int32_t AValue);
  void AddStyle(TQuarnStyle* AStyle, int32_t ANumber) {
    AStyle->SetTag(ANumber);
    FStyles.push_back(AStyle);
    FStyleByNumber[ANumber] = AStyle;
    FStyleByName.emplace(StyleKey(AStyle->Name(), AStyle->Type_()), AStyle);
  }
  // The style last entered under the number. Both look-ups are indexed: a stylesheet of many
  // styles, each based on another, is read in time linear in its size.
  TQuarnStyle* FindStyle(int32_t ANumber) const {
    auto it = FStyleByNumber.find(ANumber);
    if (it == FStyleByNumber.end()) return nullptr;
    if (it->second->Tag() == ANumber) return it->second;
    // The style was entered again under another number: an earlier one under this number serves.
    for (auto s = FStyles.rbegin(); s != FStyles.rend(); ++s)
      if ((*s)->Tag() == ANumber) return *s;
    return nullptr;
  }
  // The document's first style of that kind and name (ASCII letters in any case).
  TQuarnStyle* FindStyleByName(const UString& AName, TQuarnStyleType AType) {
    TQuarnStyles* styles = FDoc->Styles();
    if (!styles) return nullptr;
    for (; FStylesIndexed < styles->Count(); ++FStylesIndexed)
      if (TQuarnStyle* st = styles->GetStyle(FStylesIndexed))
        FStyleByName.emplace(StyleKey(st->Name(), st->Type_()), st);
    auto it = FStyleByName.find(StyleKey(AName, AType));
    return it == FStyleByName.end() ? nullptr : it->second;
  }
  static UString StyleKey(const UString& AName, TQuarnStyleType AType) {
    UString key(1, char16_t(u'0' + int(AType)));
    key.reserve(AName.size() + 1);
    for (char16_t c : AName) key += c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return key;
  }

  // The field a field result's text goes into.
  struct FieldState {
    TQuarnCharRunType RunType = acrtText;
    TQuarnHyperlink* Hyperlink = nullptr;
    TQuarnSimpleField* SimpField = nullptr;
    // The simple field until the first result run takes it; later runs share it.
    std::unique_ptr<TQuarnSimpleField> OwnedField;
  };
  FieldState FField;

  std::unordered_map<UString, TQuarnBookmark*> FOpenBookmarks;
  std::unordered_map<UString, TQuarnComment*> FOpenComments;
  TQuarnComment* FLastComment = nullptr;
  UString FGenerator;

 private:
  int32_t DoParse(TStream& AStream);
  // The current properties, about to change: the open group keeps the ones it started with.
  TQuarnCHPX* MutCHP();
  TQuarnPAPX* MutPAP();
  int32_t PushState();
  int32_t PopState();
  int32_t ParseKeyword(TRtfInput& AIn);
  int32_t TranslateKeyword(std::string_view AWord, int32_t AParam, bool AHasParam);
  int32_t ChangeDest(TRtfIDEST ADest);
  int32_t ApplyPropChange(TRtfIPROP AProp, int32_t AValue);
  void ParseByte(uint8_t AByte);
  void ParseUnit(char16_t AUnit);
  bool TakeFallback();
  // The keywords the reader keeps state for, one group each; the group functions answer whether the
  // keyword was theirs.
  void ApplyReaderKeyword(TRtfIPROP AProp, int32_t AValue);
  bool ApplyTextKeyword(TRtfIPROP AProp, int32_t AValue);
  bool ApplyRevisionKeyword(TRtfIPROP AProp, int32_t AValue);
  bool ApplyTabKeyword(TRtfIPROP AProp, int32_t AValue);
  bool ApplyBorderKeyword(TRtfIPROP AProp, int32_t AValue);
  bool ApplyTableKeyword(TRtfIPROP AProp, int32_t AValue);
  void SetDest(TRtfDestination* ADest, bool AOwned);
  TRtfDestination* FindDest() const;
  TRtfIDEST PeekDestTypeL2() const;
  // Border handling.
  void SetBorderStyle();
  void SetBorderWidth(double AWidth);
  void SetBorderColor(int32_t AIndex);
  void SetBorderSpace(double ASpace);
  TQuarnDocPropBorder* ModelBorder();
  // Tables.
  void CheckTable();
  void CheckCell();
  void AddTable();
  void PopTable();
  void LeaveTables();
  void ApplyOnRow(TQuarnTableRow* ARow);
  void EndCell();
  void DoFrame(TRtfIPROP AProp, int32_t AValue);

  TQuarnLogDocEditor* FDoc;
  TQuarnLogParas* FParas;
  bool FModifyLayout;
  TQuarnStyles* FDocStyles;
  std::vector<std::unique_ptr<TRtfGroup>> FStack;  // items beyond FDepth are kept for reuse
  size_t FDepth = 0;
  TRtfDestination* FCurrDest = nullptr;
  int32_t cGroup = 0;
  bool fSkipDestIfUnk = false;
  int64_t cbBin = 0;
  TRtfRDS FRDS = rdsNorm;
  TRtfRIS FRIS = risNorm;
  std::unique_ptr<TQuarnCHPX> FCHP;
  std::unique_ptr<TQuarnPAPX> FPAP;
  bool FInTable = false;
  int32_t FTblNesting = 1;
  int32_t FUcCount = 1;
  int32_t FFontCodePage = 0;
  TRtfRevision FRev;
  int32_t FRevisionIds = 0;
  void AddRevision(TQuarnCharRun* ARun);
  int32_t FSkipCount = 0;
  char16_t FLastUnicodeChar = 0;
  TRtfTextBuf FText;
  int32_t FCodePage = 0;
  TRtfDestColorTable FColorTable;
  TRtfDestFontTable FFontTable;
  TQuarnTabStopLeader FTabLeader = atslNone;
  TQuarnTabStopAlignment FTabAlignment = atsaLeft;
  int64_t FStoppedAt = 0;
  std::vector<TQuarnStyle*> FStyles;
  std::unordered_map<int32_t, TQuarnStyle*> FStyleByNumber;
  std::unordered_map<UString, TQuarnStyle*> FStyleByName;
  int32_t FStylesIndexed = 0;  // the document's styles entered in FStyleByName
  bool FHavePara = false;
  // "\pard" keywords read, and their number when the last row ended.
  int64_t FPardCount = 0;
  int64_t FPardAtRowEnd = -1;
  bool FInheritPara = true;
  std::unique_ptr<TQuarnDocPropBorder> FCharBorder;
  TRtfBorderTarget FBorderTarget = abtNone;
  int32_t FBorderSide = 0;
  std::vector<TRtfTableLevel> FTableStack;
  TRtfRowDef FRowDef;
  TQuarnTable* FCurrTable = nullptr;
  const TRtfInput* FIn = nullptr;
  int64_t FTablesOpened = 0;
  int64_t TableBudget() const { return 256 + (FIn ? FIn->Consumed() / 32 : 0); }
  TQuarnTableRow* FCurrRow = nullptr;
  TQuarnTableCell* FCurrCell = nullptr;
  // Page set-up: FDocSect from the document-level keywords, FSect of the section being read.
  TRtfSection FDocSect, FSect;
  bool FSectDefined = false;
  int32_t FLs = 0, FIlvl = 0;
  void ApplyListKeyword();
  void SectionKeyword(TRtfIPROP AProp, int32_t AValue);
  void ApplySection(const TRtfSection& ASect, TQuarnSEP* ASEP) const;
};

void TRtfDestination::ParseByte(uint8_t AByte) { FText.AddByte(AByte, FReader->CodePage()); }

int32_t TRtfDestFontTable::NameCodePage() const {
  int32_t cp = FCurr >= 0 ? FFonts[FCurr].CodePage : 0;
  return cp != 0 ? cp : FReader->CodePage();
}

// --- destinations ------------------------------------------------------------------------------

// Picture data: hexadecimal digit pairs or "\bin" bytes.
class TRtfDestStream : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool CollectsText() const override { return false; }
  void ParseByte(uint8_t AByte) override {
    // Bytes that are not hexadecimal digits (stray punctuation, NULs) are not data.
    int v = HexValue(AByte);
    if (v < 0) return;
    if (FUpper) {
      FCurrByte = static_cast<uint8_t>(v << 4);
      FUpper = false;
      return;
    }
    FUpper = true;
    Write(static_cast<uint8_t>(FCurrByte | v));
  }
  void ParseUnit(char16_t) override {}
  void ParseBinary(uint8_t AByte) { Write(AByte); }

 protected:
  void Write(uint8_t AByte) {
    if (FTooLarge) return;
    if (FStream.Size() >= TQuarnReadRTF::MaxPictureSize) {
      FTooLarge = true;
      FStream.Clear();
      return;
    }
    FStream.Write(&AByte, 1);
  }
  TMemoryStream FStream;
  bool FTooLarge = false;
  uint8_t FCurrByte = 0;
  bool FUpper = true;
};

class TRtfDestPict : public TRtfDestStream {
 public:
  using TRtfDestStream::TRtfDestStream;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    switch (AProp) {
      case ipropPictureBMP:
        SetType(aptBMP);
        break;
      case ipropPictureJPG:
        SetType(aptJPG);
        break;
      case ipropPicturePNG:
        SetType(aptPNG);
        break;
      case ipropPictureEMF:
        SetType(aptEMF);
        break;
      case ipropPictureWMF:
        SetType(aptWMF);
        break;
      case ipropPicturePIC:
        SetType(aptPIC);
        break;
      case ipropPictureRAW:
        SetType(aptRAW);
        break;
      case ipropPictWidth:
        FWidth = AValue / 20;
        break;
      case ipropPictHeigth:
        FHeight = AValue / 20;
        break;
      case ipropPictGoalWidth:
        FGoalWidth = AValue / 20.0;
        break;
      case ipropPictGoalHeight:
        FGoalHeight = AValue / 20.0;
        break;
      case ipropPictScaleX:
        FScaleX = AValue / 100.0;
        break;
      case ipropPictScaleY:
        FScaleY = AValue / 100.0;
        break;
      default:
        break;
    }
  }
  void EndDest() override;

 private:
  void SetType(TQuarnPictureType AType) {
    FType_ = AType;
    if (AType != aptWMF || FStream.Size() > 0) return;
    // A placeable header in front of the metafile records, so the picture knows its frame.
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 0, 0, 96, 0, 0};
    uint16_t sum = 0;
    for (uint16_t w : words) sum ^= w;
    for (uint16_t w : words) {
      Write(static_cast<uint8_t>(w & 0xFF));
      Write(static_cast<uint8_t>(w >> 8));
    }
    Write(static_cast<uint8_t>(sum & 0xFF));
    Write(static_cast<uint8_t>(sum >> 8));
  }
  void AddBitmapFileHeader();
  TQuarnPictureType FType_ = aptUnknown;
  int32_t FWidth = 0, FHeight = 0;
  double FGoalWidth = 0, FGoalHeight = 0;
  double FScaleX = 1.0, FScaleY = 1.0;
};

// "\dibitmap" data is a bitmap without its file header; the picture store reads bitmap files.
void TRtfDestPict::AddBitmapFileHeader() {
  const int64_t size = FStream.Size();
  const uint8_t* d = FStream.Memory();
  if (size < 40 || (d[0] == 'B' && d[1] == 'M')) return;
  auto le32 = [&](int i) {
    return uint32_t(d[i]) | uint32_t(d[i + 1]) << 8 | uint32_t(d[i + 2]) << 16 | uint32_t(d[i + 3]) << 24;
  };
  uint32_t headerSize = le32(0);
  if (headerSize < 40 || headerSize > size) return;
  uint32_t bitCount = uint32_t(d[14]) | uint32_t(d[15]) << 8;
  uint32_t compression = le32(16), used = le32(32);
  uint64_t colors = used != 0 ? used : (bitCount <= 8 ? (uint64_t(1) << bitCount) : 0);
  uint64_t offset = 14 + uint64_t(headerSize) + colors * 4 + (headerSize == 40 && compression == 3 ? 12 : 0);
  if (offset > uint64_t(size) + 14) return;
  uint64_t total = uint64_t(size) + 14;
  uint8_t h[14] = {'B', 'M'};
  for (int i = 0; i < 4; ++i) {
    h[2 + i] = static_cast<uint8_t>(total >> (8 * i));
    h[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
  }
  std::string data(reinterpret_cast<const char*>(h), 14);
  data.append(reinterpret_cast<const char*>(d), static_cast<size_t>(size));
  FStream.Clear();
  FStream.WriteBuffer(data);
}

// A size in points that a page could hold; anything else falls back to the picture's own size.
bool SaneSize(double APoints) { return std::isfinite(APoints) && APoints > 0 && APoints <= 20000; }

void TRtfDestPict::EndDest() {
  TRtfDestStream::EndDest();
  if (FTooLarge || FStream.Size() == 0 || FType_ == aptUnknown) return;
  if (FType_ == aptBMP) AddBitmapFileHeader();
  UString ext(QuarnPictureTypeName[FType_]);
  FStream.SetPosition(0);
  TQuarnPicture* pic = nullptr;
  try {
    pic = FReader->Doc()->Pictures()->AddPicture(FStream, ext);
  } catch (const Exception&) {
    pic = nullptr;  // undecodable picture data: the picture is left out, the text goes on
  }
  FStream.Clear();
  if (!pic) return;
  TQuarnLogPara* para = FReader->GetPara();
  TQuarnCharRunGraphic* run = para->Runs()->AddGraphic(pic);
  TQuarnGraphicObj* g = run->Graphic();
  g->SetWrap(agowInLine);
  double w = FGoalWidth * FScaleX, h = FGoalHeight * FScaleY;
  if (!SaneSize(w)) w = FWidth;
  if (!SaneSize(h)) h = FHeight;
  if (SaneSize(w)) g->SetWidth(w);
  if (SaneSize(h)) g->SetHeight(h);
}

class TRtfDestField : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool HasDocText() const override { return FType == idestFieldResult; }
  void BeginDest() override {
    TRtfDestination::BeginDest();
    // A field inside another field's result: the outer field's state comes back at the end.
    std::swap(FSaved.RunType, FReader->FField.RunType);
    std::swap(FSaved.Hyperlink, FReader->FField.Hyperlink);
    std::swap(FSaved.SimpField, FReader->FField.SimpField);
    std::swap(FSaved.OwnedField, FReader->FField.OwnedField);
  }
  void ChangeType(TRtfIDEST AType) override {
    if (FType == idestFieldInstr && AType == idestFieldResult) Interpret();
    FType = AType;
  }
  void ParseByte(uint8_t AByte) override {
    if (FType != idestFieldResult && !FInstrDone) TRtfDestination::ParseByte(AByte);
  }
  void ParseUnit(char16_t AUnit) override {
    if (FType != idestFieldResult && !FInstrDone) TRtfDestination::ParseUnit(AUnit);
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t) override {
    if (AProp == ipropDataField) FInstrDone = true;
  }
  void EndDest() override {
    TRtfDestination::EndDest();
    auto& f = FReader->FField;
    f.RunType = FSaved.RunType;
    f.Hyperlink = FSaved.Hyperlink;
    f.SimpField = FSaved.SimpField;
    f.OwnedField = std::move(FSaved.OwnedField);  // frees a field no result run took
  }

 private:
  void Interpret();
  bool FInstrDone = false;
  TRtfReader::FieldState FSaved;
};

// Splits a field instruction into words: a quoted word loses its quotes, "\x" switches stay.
std::vector<UString> InstrWords(const UString& AInstr) {
  std::vector<UString> words;
  size_t i = 0, n = AInstr.size();
  while (i < n) {
    while (i < n && AInstr[i] <= u' ') ++i;
    if (i >= n) break;
    UString w;
    if (AInstr[i] == u'"') {
      ++i;
      while (i < n && AInstr[i] != u'"') w.push_back(AInstr[i++]);
      ++i;
    } else {
      while (i < n && AInstr[i] > u' ') w.push_back(AInstr[i++]);
    }
    words.push_back(std::move(w));
  }
  return words;
}

void TRtfDestField::Interpret() {
  UString instr = Trimmed(FText.Take());
  if (instr.empty()) return;
  std::vector<UString> words = InstrWords(instr);
  UString name = UpperCase(words[0]);
  auto& f = FReader->FField;
  // A shape field only wraps the shape written as its result: that result is the content, and no
  // field computes it again.
  if (name == u"SHAPE") return;
  if (name == u"HYPERLINK") {
    // The target is the first argument that belongs to no switch; "\l" names a bookmark, "\o"
    // (tip), "\t" (frame) and "\m" take an argument that is not the target.
    UString address, anchor;
    for (size_t i = 1; i < words.size(); ++i) {
      const UString& w = words[i];
      if (w.size() == 2 && w[0] == u'\\') {
        char16_t sw = static_cast<char16_t>(w[1] | 0x20);
        if ((sw == u'l' || sw == u'o' || sw == u't' || sw == u'm') && i + 1 < words.size()) {
          if (sw == u'l') anchor = words[i + 1];
          ++i;
        }
        continue;
      }
      if (address.empty()) address = w;
    }
    if (address.empty() && anchor.empty()) return;
    TQuarnHyperlinks* links = FReader->Doc()->Hyperlinks();
    if (!links) return;
    TQuarnHyperlink* h = address.empty()
                             ? links->Add(anchor, ahtBookmark)
                             : links->Add(anchor.empty() ? address : address + u"#" + anchor, ahtURL);
    f.Hyperlink = h;
    f.RunType = acrtHyperlink;
    return;
  }
  // The rest starts after the first word, or after its closing quote.
  size_t restStart = instr[0] == u'"' ? instr.find(u'"', 1) : instr.find_first_of(u" \t");
  restStart = restStart == UString::npos ? instr.size() : restStart + 1;
  UString rest = Trimmed(instr.substr(restStart));
  UString full = rest.empty() ? name : name + u" " + rest;
  std::unique_ptr<TQuarnSimpleField> field = CreateSimpleField(full);
  if (!field || field->Type_() == asftUnknown)
    field = std::make_unique<TQuarnSimpleField>(full, asftMergeField);
  f.SimpField = field.get();
  f.OwnedField = std::move(field);
  f.RunType = acrtSimpleField;
}

class TRtfDestBookmark : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    if (AProp == ipropBkmkColFirst)
      FColFirst = AValue;
    else if (AProp == ipropBkmkColLast)
      FColLast = AValue;
  }
  void EndDest() override;

 private:
  int32_t FColFirst = -1, FColLast = -1;
};

void TRtfDestBookmark::EndDest() {
  TRtfDestination::EndDest();
  UString name = Trimmed(FText.Take());
  if (name.empty()) return;
  TQuarnBookmarks* marks = FReader->Doc()->Bookmarks();
  if (!marks) return;
  UString key = LowerCase(name);
  if (FType == idestBkmkStart) {
    // A name already in use keeps its first bookmark: names identify bookmarks.
    if (marks->Find(name) || FReader->FOpenBookmarks.count(key)) return;
    TQuarnLogPara* para = FReader->GetPara();
    auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
    TQuarnFieldSelectionImpl* s = sel.get();
    TQuarnBookmark* bm = marks->Add(name, std::move(sel));
    bm->SetFirstCol(FColFirst);
    bm->SetLastCol(FColLast);
    // The marker run owns the bookmark, so one left open at the end goes with its paragraph.
    TQuarnCharRunLinked* run = para->Runs()->AddLinked(nullptr, bm, acrltBookmark);
    s->SetFirstPara(para);
    s->SetLastPara(para);
    s->SetFirstRun(run);
    s->SetLastRun(run);
    FReader->FOpenBookmarks[key] = bm;
    return;
  }
  auto it = FReader->FOpenBookmarks.find(key);
  if (it == FReader->FOpenBookmarks.end()) return;
  TQuarnBookmark* bm = it->second;
  FReader->FOpenBookmarks.erase(it);
  auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
  TQuarnLogPara* para = FReader->GetPara();
  if (!s || !s->FirstRun() || (s->FirstPara() == para && para->CRLast() == s->FirstRun())) return;
  para->EndBookmark(bm);
}

class TRtfDestComment : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ApplyKeyword(TRtfIPROP AProp, int32_t) override {
    if (AProp == ipropPar) FText.AddUnit(u'\r');
  }
  void ChildEndDest(TRtfDestination* AChild) override {
    if (AChild->Type() == idestAnnRef) FRef = Trimmed(AChild->TakeText());
  }
  void EndDest() override;

 private:
  UString FRef;
};

void TRtfDestComment::EndDest() {
  TRtfDestination::EndDest();
  auto& open = FReader->FOpenComments;
  if (FType == idestAnnStart) {
    UString id = Trimmed(FText.Take());
    TQuarnLogPara* para = FReader->GetPara();
    const TQuarnCHPX* chp = FReader->CHP()->Count() > 0 ? FReader->CHP() : nullptr;
    TQuarnComment* c = para->AppendComment(chp, UString(), UString());
    if (TQuarnComments* list = FReader->Doc()->Comments()) list->Add(c);
    open[id] = c;
    FReader->FLastComment = c;
    return;
  }
  if (FType == idestAnnEnd) {
    auto it = open.find(Trimmed(FText.Take()));
    if (it != open.end()) FReader->GetPara()->EndComment(it->second);
    return;
  }
  auto it = open.find(FRef);
  if (it == open.end()) return;
  TStringList& lines = it->second->Text();
  lines.Clear();
  UString text = FText.Take();
  size_t start = 0;
  while (start <= text.size()) {
    size_t cr = text.find(u'\r', start);
    if (cr == UString::npos) cr = text.size();
    UString line = text.substr(start, cr - start);
    if (!(cr == text.size() && line.empty() && start > 0)) lines.Add(line);
    start = cr + 1;
  }
}

class TRtfDestStringParam : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void EndDest() override {
    if (FType == idestAnnRef) {
      TRtfDestination::EndDest();  // the annotation takes the text
      return;
    }
    TRtfDestination::EndDest();
    UString text = Trimmed(FText.Take());
    if (FType == idestGenerator) {
      if (!text.empty() && text.back() == u';') text.pop_back();
      FReader->FGenerator = text;
    } else if (FReader->FLastComment && FType == idestAnnAuthor) {
      FReader->FLastComment->SetAuthor(text);
    } else if (FReader->FLastComment && FType == idestAnnInitials) {
      FReader->FLastComment->SetInitials(text);
    }
  }
};

// The model's numbering style of an RTF number format ("\levelnfc", "\pndec" and friends).
TQuarnNumberingStyleType NumberStyleOf(int32_t ANfc) {
  switch (ANfc) {
    case 1:
      return anstUpperRoman;
    case 2:
      return anstLowerRoman;
    case 3:
      return anstUpperLetter;
    case 4:
      return anstLowerLetter;
    case 23:
      return anstBullet;
    case 255:
      return anstNone;
    default:
      return anstDecimal;
  }
}

// A bullet drawn from the Symbol font's private code points reads as the bullet character, so
// it shows without that font.
UString BulletText(const UString& AText) {
  UString t;
  for (char16_t c : AText)
    if (c != u'\t' && c != u' ')
      t.push_back(c == u'\u00b7' || c == u'\uf0b7' || c == u'\uf0a7' ? u'\u2022' : c);
  return t.empty() ? UString(u"\u2022") : t;
}

// A level's label from its "\leveltext": the first character counts the characters that follow,
// and characters 0 to 8 stand for the numbers of levels 1 to 9.
UString LevelTextOf(const UString& ARaw) {
  if (ARaw.empty()) return UString();
  size_t n = std::min<size_t>(ARaw[0], ARaw.size() - 1);
  UString out;
  for (size_t i = 1; i <= n; ++i) {
    char16_t c = ARaw[i];
    if (c < 9) {
      out += u'%';
      out += static_cast<char16_t>(u'1' + c);
    } else {
      out += c;
    }
  }
  return out;
}

void SetLevelIndents(TQuarnNumbering* ALevel, int32_t ALi, int32_t AFi) {
  TQuarnPAPX* pap = ALevel->PAPX();
  if (!pap) return;
  pap->SetIndentLeft(ALi / 20.0);
  if (AFi < 0)
    pap->SetIndentHanging(-AFi / 20.0);
  else
    pap->SetIndentFirstLine(AFi / 20.0);
}

// The list table: list definitions with their levels.
class TRtfDestListTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ParseByte(uint8_t AByte) override {
    if (FTextGroup > 0 && FTextKind == ipropLevelText) TRtfDestination::ParseByte(AByte);
  }
  void ParseUnit(char16_t AUnit) override {
    if (FTextGroup > 0 && FTextKind == ipropLevelText) TRtfDestination::ParseUnit(AUnit);
  }
  void EndGroup() override {
    if (FTextGroup > 0 && FGroupLevel == FTextGroup) {
      if (FTextKind == ipropLevelText) FRawText = FText.Take();
      FText.Clear();
      FTextGroup = 0;
    } else if (FLevel && FGroupLevel == FLevelGroup) {
      EndLevel();
    } else if (FList && FGroupLevel == FListGroup) {
      FList = nullptr;
    }
    TRtfDestination::EndGroup();
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;

 private:
  void EndLevel();
  TQuarnNumberingsList* FList = nullptr;
  TQuarnNumbering* FLevel = nullptr;
  int32_t FListGroup = 0, FLevelGroup = 0, FTextGroup = 0;
  TRtfIPROP FTextKind = ipropNil;
  int32_t FNfc = 0, FStart = 1, FJc = 0, FLi = 0, FFi = 0;
  bool FHasIndents = false;
  UString FRawText;
};

// The revision table: the authors of tracked changes, one entry each, in order.
class TRtfDestRevTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void EndComposedValue() override;
};

// The list override table: "\ls" numbers of the body by the lists they stand for.
class TRtfDestListOverrideTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ParseByte(uint8_t) override {}
  void ParseUnit(char16_t) override {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    if (AProp == ipropListOverride) {
      FListId = FLs = -1;
    } else if (AProp == ipropListId && FGroupLevel == 1) {
      FListId = AValue;
    } else if (AProp == ipropLS && FGroupLevel == 1) {
      FLs = AValue;
    }
  }
  void EndGroup() override;

 private:
  int32_t FListId = -1, FLs = -1;
};

// A legacy paragraph numbering ("\pn"): its level, number format, start and the texts before and
// after the number. Each numbered paragraph repeats it; paragraphs with the same description share
// one list, so their numbers run on.
class TRtfDestPn : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ParseByte(uint8_t AByte) override {
    if (FTextGroup > 0) TRtfDestination::ParseByte(AByte);
  }
  void ParseUnit(char16_t AUnit) override {
    if (FTextGroup > 0) TRtfDestination::ParseUnit(AUnit);
  }
  void EndGroup() override {
    if (FTextGroup > 0 && FGroupLevel == FTextGroup) {
      (FTextKind == ipropPnTxtA ? FAfter : FBefore) = FText.Take();
      FTextGroup = 0;
    }
    TRtfDestination::EndGroup();
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    switch (AProp) {
      case ipropPnLvl:
        FLevel = std::clamp(AValue - 1, 0, QuarnMaxNumberingLevels - 1);
        break;
      case ipropPnLvlBlt:
        FBullet = true;
        FLevel = 0;
        break;
      case ipropPnLvlBody:
        FLevel = 0;
        break;
      case ipropPnLvlCont:
        FCont = true;
        break;
      case ipropPnFormat:
        FFormat = AValue;
        break;
      case ipropPnStart:
        FStart = AValue;
        break;
      case ipropPnIndent:
        FIndent = AValue;
        break;
      case ipropPnTxtA:
      case ipropPnTxtB:
        FText.Clear();
        FTextKind = AProp;
        FTextGroup = FGroupLevel;
        break;
      default:
        break;
    }
  }
  void EndDest() override;

 private:
  // Without "\pnindent" the label still gets the usual quarter inch before the text, so it is
  // never drawn over the first letter.
  int32_t FLevel = 0, FFormat = 0, FStart = 1, FIndent = 360;
  bool FBullet = false, FCont = false;
  int32_t FTextGroup = 0;
  TRtfIPROP FTextKind = ipropNil;
  UString FBefore, FAfter;
};

// A footnote, or with "\ftnalt" an endnote: its paragraphs go to the notes document while the
// group lasts, and the body gets the note's reference where the group stood.
class TRtfDestFootnote : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool HasDocText() const override { return true; }
  void EndDest() override;
  TRtfNoteState FSaved;
  TQuarnLogDocEditor* FNotes = nullptr;
  int32_t FFirst = 0;
  bool FEndnote = false;
  bool FActive = false;
};

// A header or footer: its paragraphs go to the document's header or footer of that kind while the
// group lasts.
class TRtfDestHdrFtr : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool HasDocText() const override { return true; }
  void EndDest() override;
  TRtfNoteState FSaved;
  TQuarnLogDocEditor* FPart = nullptr;
  bool FActive = false;
};

// A shape ("\\shpinst"): its properties are no text. The picture of a picture shape (property
// "pib") is read as a picture in the line, and a text box's text ("\\shptxt") as paragraphs where
// the shape is anchored, so neither is lost though the shape's place on the page is.
class TRtfDestShape : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void EndDest() override {
    TRtfDestination::EndDest();
    if (FType == idestShpName) {
      FReader->FShapePropName = Trimmed(FText.Take());
    } else if (FType == idestShpInst) {
      FReader->FShapeRead = true;
      FReader->FShapePropName.clear();
    }
    FText.Take();
  }
};

// A text box's text: document text, in paragraphs of its own where the shape stands, so its
// words do not run into those of the paragraph that holds the shape.
class TRtfDestShapeText : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool HasDocText() const override { return true; }
  void BeginDest() override {
    TRtfDestination::BeginDest();
    FReader->EndParaWithText();
  }
  void EndDest() override {
    TRtfDestination::EndDest();
    FReader->EndParaWithText();
  }
};

// One entry of the stylesheet being read.
class TRtfStyle {
 public:
  TRtfStyle(TRtfReader* AReader, int32_t AId) : FReader(AReader), FId(AId) {}
  virtual ~TRtfStyle() = default;
  virtual void ApplyKeyword(TRtfIPROP, int32_t) {}
  virtual void Save(const UString&) {}

 protected:
  TRtfReader* FReader;
  int32_t FId;
};

class TRtfParaStyle : public TRtfStyle {
 public:
  TRtfParaStyle(TRtfReader* AReader, int32_t AId)
      : TRtfStyle(AReader, AId), FPAP(AReader->Doc()->MasterPAP()) {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    if (AProp == ipropLeftInd || AProp == ipropRightInd || AProp == ipropFirstInd)
      FReader->ApplyPapKeyword(&FPAP, AProp, AValue);
  }
  void Save(const UString& AName) override {
    if (AName.empty()) return;
    TQuarnStyles* styles = FReader->Doc()->Styles();
    if (!styles) return;
    auto* st = dynamic_cast<TQuarnParaStyle*>(FReader->FindStyleByName(AName, astPara));
    if (!st) st = styles->AddPara(AName);
    st->PAPX()->Clear();
    st->PAPX()->Assign(&FPAP, styles);
    FReader->AddStyle(st, FId);
  }

 private:
  TQuarnPAPX FPAP;
};

class TRtfCharStyle : public TRtfStyle {
 public:
  TRtfCharStyle(TRtfReader* AReader, int32_t AId)
      : TRtfStyle(AReader, AId), FCHP(AReader->Doc()->MasterCHP()) {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    FReader->ApplyChpKeyword(&FCHP, AProp, AValue);
  }
  void Save(const UString& AName) override {
    if (AName.empty()) return;
    TQuarnStyles* styles = FReader->Doc()->Styles();
    if (!styles) return;
    auto* st = dynamic_cast<TQuarnCharStyle*>(FReader->FindStyleByName(AName, astCharRun));
    if (!st) st = styles->AddChar(AName);
    st->CHPX()->Clear();
    st->CHPX()->Assign(&FCHP, styles);
    FReader->AddStyle(st, FId);
  }

 private:
  TQuarnCHPX FCHP;
};

class TRtfDestStylesheet : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void BeginGroup() override {
    TRtfDestination::BeginGroup();
    if (FGroupLevel == 1) FCurr.reset();
  }
  void EndGroup() override {
    if (FGroupLevel == 1 && FCurr) {
      FCurr->Save(Trimmed(FText.Text()));
      FCurr.reset();
    }
    FText.Clear();
    TRtfDestination::EndGroup();
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    switch (AProp) {
      case ipropParaStyle:
        FCurr = std::make_unique<TRtfParaStyle>(FReader, AValue);
        break;
      case ipropCharRunStyle:
        FCurr = std::make_unique<TRtfCharStyle>(FReader, AValue);
        break;
      case ipropTableStyle:
      case ipropSectStyle:
        FCurr = std::make_unique<TRtfStyle>(FReader, AValue);
        break;
      default:
        if (FCurr) FCurr->ApplyKeyword(AProp, AValue);
    }
  }

 private:
  std::unique_ptr<TRtfStyle> FCurr;
};

// --- the reader ------------------------------------------------------------------------------------

TRtfReader::TRtfReader(TQuarnLogDocEditor* ADoc, TQuarnLogParas* AParas, bool AModifyLayout)
    : FDoc(ADoc),
      FParas(AParas),
      FModifyLayout(AModifyLayout),
      FDocStyles(ADoc->Styles()),
      FCHP(std::make_unique<TQuarnCHPX>(ADoc->MasterCHP())),
      FPAP(std::make_unique<TQuarnPAPX>(ADoc->MasterPAP())),
      FColorTable(this, idestColorTbl),
      FFontTable(this, idestFontTbl) {}

TRtfReader::~TRtfReader() {
  while (FDepth > 0) {
    TRtfGroup& g = *FStack[--FDepth];
    if (g.OwnsDest) delete g.Dest;
    g.Dest = nullptr;
  }
}

TRtfDestination* TRtfReader::FindDest() const {
  for (size_t i = FDepth; i > 0; --i)
    if (FStack[i - 1]->Dest) return FStack[i - 1]->Dest;
  return nullptr;
}

TRtfIDEST TRtfReader::PeekDestTypeL2() const {
  if (FDepth < 2 || !FStack[FDepth - 2]->Dest) return idestNil;
  return FStack[FDepth - 2]->Dest->Type();
}

void TRtfReader::SetDest(TRtfDestination* ADest, bool AOwned) {
  TRtfGroup& g = *FStack[FDepth - 1];
  if (g.OwnsDest) {
    // A note whose group names another destination ends there: the reader leaves the notes
    // document before the note's saved state goes away with it.
    if ((FNote && g.Dest == FNote) || (FHdrFtr && g.Dest == FHdrFtr)) g.Dest->EndDest();
    delete g.Dest;
  }
  g.Dest = ADest;
  g.OwnsDest = AOwned;
  FCurrDest = ADest;
  ADest->BeginDest();
}

int32_t TRtfReader::PushState() {
  if (cGroup >= TQuarnReadRTF::MaxGroupDepth) return 2;
  if (FDepth == FStack.size()) {
    auto g = std::make_unique<TRtfGroup>();
    g->CHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
    g->PAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
    FStack.push_back(std::move(g));
  }
  TRtfGroup& g = *FStack[FDepth++];
  g.RDS = FRDS;
  g.RIS = FRIS;
  g.CHPSaved = false;
  g.PAPSaved = false;
  g.InTable = FInTable;
  g.TblNesting = FTblNesting;
  g.UcCount = FUcCount;
  g.FontCodePage = FFontCodePage;
  g.Rev = FRev;
  g.Dest = nullptr;
  g.OwnsDest = false;
  FRIS = risNorm;
  ++cGroup;
  return 0;
}

TQuarnCHPX* TRtfReader::MutCHP() {
  if (FDepth > 0 && !FStack[FDepth - 1]->CHPSaved) {
    TRtfGroup& g = *FStack[FDepth - 1];
    g.CHP->Clear();
    g.CHP->Assign(FCHP.get(), FDocStyles);
    g.CHPSaved = true;
  }
  return FCHP.get();
}

TQuarnPAPX* TRtfReader::MutPAP() {
  if (FDepth > 0 && !FStack[FDepth - 1]->PAPSaved) {
    TRtfGroup& g = *FStack[FDepth - 1];
    g.PAP->Clear();
    g.PAP->Assign(FPAP.get(), FDocStyles);
    g.PAPSaved = true;
  }
  return FPAP.get();
}

int32_t TRtfReader::PopState() {
  if (FDepth == 0) return 1;
  if (FCurrDest) FCurrDest->EndGroup();
  TRtfGroup& g = *FStack[--FDepth];
  FRDS = g.RDS;
  FRIS = g.RIS;
  // The saved lists come back by exchange; the slot keeps the group's lists for its next use.
  if (g.CHPSaved) std::swap(FCHP, g.CHP);
  if (g.PAPSaved) std::swap(FPAP, g.PAP);
  FInTable = g.InTable;
  FTblNesting = g.TblNesting;
  FUcCount = g.UcCount;
  FFontCodePage = g.FontCodePage;
  FRev = g.Rev;
  FCurrDest = FindDest();
  TRtfDestination* dest = g.Dest;
  bool owned = g.OwnsDest;
  g.Dest = nullptr;
  g.OwnsDest = false;
  if (dest) {
    std::unique_ptr<TRtfDestination> guard(owned ? dest : nullptr);
    dest->EndDest();
  }
  --cGroup;
  return 0;
}

int32_t TRtfReader::Parse(TStream& AStream) {
  // Text read before a failure stays in the document with what was built before it.
  int32_t ec;
  try {
    ec = DoParse(AStream);
  } catch (...) {
    AddText();
    FinishSections();
    throw;
  }
  AddText();
  FinishSections();
  return ec;
}

int32_t TRtfReader::DoParse(TStream& AStream) {
  TRtfInput in(AStream);
  FIn = &in;
  // Where the reading stopped, for a failure's message.
  struct Forget {
    const TRtfInput*& In;
    int64_t& StoppedAt;
    ~Forget() {
      StoppedAt = In ? In->Consumed() : 0;
      In = nullptr;
    }
  } forget{FIn, FStoppedAt};
  int hexDigits = 0, hexValue = 0;
  for (;;) {
    int ch = in.Get();
    if (ch < 0) break;
    if (cGroup < 0) return 1;
    if (FRIS == risBin) {
      if (FRDS != rdsSkip)
        if (auto* s = dynamic_cast<TRtfDestStream*>(FCurrDest)) s->ParseBinary(static_cast<uint8_t>(ch));
      if (--cbBin <= 0) FRIS = risNorm;
      continue;
    }
    int32_t ec = 0;
    switch (ch) {
      case '\\':
        ec = ParseKeyword(in);
        break;
      case '{':
        AddText();
        ec = PushState();
        if (ec == 0 && FCurrDest) FCurrDest->BeginGroup();
        break;
      case '}':
        AddText();
        ec = PopState();
        break;
      case 10:
      case 13:
        break;
      default:
        if (ch == ';' && FCurrDest && !FCurrDest->HasDocText() && FRDS != rdsSkip) {
          FCurrDest->EndComposedValue();
          break;
        }
        if (FRIS == risNorm) {
          ParseByte(static_cast<uint8_t>(ch));
        } else if (FRIS == risHex) {
          int v = HexValue(ch);
          if (v < 0) return 4;
          hexValue = hexValue * 16 + v;
          if (++hexDigits == 2) {
            if (hexValue > 0 && hexValue != FLastUnicodeChar)
              ParseByte(static_cast<uint8_t>(hexValue));
            else if (FSkipCount > 0)
              --FSkipCount;
            else if (hexValue == 0 && FCurrDest && !FCurrDest->HasDocText() && FRDS != rdsSkip)
              FCurrDest->ParseByte(0);  // list level texts number their levels from 0
            hexDigits = hexValue = 0;
            FRIS = risNorm;
            FLastUnicodeChar = 0;
          }
        } else {
          return 6;
        }
    }
    if (ec != 0) return ec;
  }
  if (FRIS == risBin && cbBin > 0) return 8;
  if (cGroup < 0) return 1;
  if (cGroup > 0) return 3;
  return 0;
}

int32_t TRtfReader::ParseKeyword(TRtfInput& AIn) {
  int ch = AIn.Get();
  if (ch < 0) return 7;
  if (!IsLetter(ch)) {
    // A backslash before a line end is a paragraph mark: writers that break their lines
    // (TextEdit among them) end paragraphs so.
    if (ch == 10 || ch == 13) {
      fSkipDestIfUnk = false;
      return ApplyPropChange(ipropPar, 1);
    }
    char sym[2] = {static_cast<char>(ch), 0};
    return TranslateKeyword(std::string_view(sym, 1), 0, false);
  }
  // The longest known word has 14 letters; longer words are read to their end and are unknown.
  char word[24];
  size_t len = 0;
  while (IsLetter(ch)) {
    if (len < sizeof(word)) word[len] = static_cast<char>(ch | 0x20);
    ++len;
    ch = AIn.Get();
  }
  bool neg = false, hasParam = false;
  int64_t value = 0;
  if (ch == '-') {
    neg = true;
    ch = AIn.Get();
    if (ch < 0) return 7;
  }
  if (IsDigit(ch)) {
    hasParam = true;
    while (IsDigit(ch)) {
      if (value <= int64_t(1) << 40) value = value * 10 + (ch - '0');
      ch = AIn.Get();
    }
    if (neg) value = -value;
    // A parameter beyond 32 bits is taken at the nearest value that fits, as RTF readers do;
    // the keyword's own limits then apply.
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
  }
  if (ch >= 0 && ch != ' ') AIn.Unget(ch);
  std::string_view w = len <= sizeof(word) ? std::string_view(word, len) : std::string_view();
  return TranslateKeyword(w, static_cast<int32_t>(value), hasParam);
}

int32_t TRtfReader::TranslateKeyword(std::string_view AWord, int32_t AParam, bool AHasParam) {
  const TRtfKeyword* k = AWord.empty() ? nullptr : FindKeyword(AWord);
  if (!k) {
    if (fSkipDestIfUnk) FRDS = rdsSkip;
    fSkipDestIfUnk = false;
    return 0;
  }
  fSkipDestIfUnk = false;
  switch (k->Kind) {
    case kwdChar:
      ParseByte(static_cast<uint8_t>(k->Index));
      return 0;
    case kwdDest:
      return ChangeDest(static_cast<TRtfIDEST>(k->Index));
    case kwdProp:
      if (!AHasParam && k->UseDefault) AParam = k->Default;
      return ApplyPropChange(static_cast<TRtfIPROP>(k->Index), AParam);
    case kwdSpec:
      switch (k->Index) {
        case ipfnBin:
          // Binary data is passed over in skipped groups too; a count of 0 or less takes nothing.
          if (AParam > 0) {
            FRIS = risBin;
            cbBin = AParam;
            if (FCurrDest && FRDS != rdsSkip) FCurrDest->BinaryStart(AParam);
          }
          return 0;
        case ipfnHex:
          if (FRDS != rdsSkip) FRIS = risHex;
          return 0;
        case ipfnSkipDest:
          if (FRDS != rdsSkip) fSkipDestIfUnk = true;
          return 0;
        default:
          return 5;
      }
  }
  return 5;
}

int32_t TRtfReader::ChangeDest(TRtfIDEST ADest) {
  if (FRDS == rdsSkip || FDepth == 0) {
    if (FDepth == 0 && FRDS != rdsSkip && ADest == idestSkip) FRDS = rdsSkip;
    return 0;
  }
  switch (ADest) {
    case idestFontTbl:
      SetDest(&FFontTable, false);
      break;
    case idestColorTbl:
      SetDest(&FColorTable, false);
      break;
    case idestPict:
      SetDest(new TRtfDestPict(this, ADest), true);
      break;
    case idestBkmkStart:
    case idestBkmkEnd:
      SetDest(new TRtfDestBookmark(this, ADest), true);
      break;
    case idestField:
      SetDest(new TRtfDestField(this, ADest), true);
      break;
    case idestFieldInstr:
      if (PeekDestTypeL2() == idestField)
        FStack[FDepth - 2]->Dest->ChangeType(idestFieldInstr);
      else
        FRDS = rdsSkip;
      break;
    case idestFieldResult:
      if (PeekDestTypeL2() == idestFieldInstr)
        FStack[FDepth - 2]->Dest->ChangeType(idestFieldResult);
      else
        FRDS = rdsSkip;
      break;
    case idestStylesheet:
      SetDest(new TRtfDestStylesheet(this, ADest), true);
      break;
    case idestAnnotation:
    case idestAnnStart:
    case idestAnnEnd:
      SetDest(new TRtfDestComment(this, ADest), true);
      break;
    case idestAnnRef:
      if (PeekDestTypeL2() == idestAnnotation) {
        TRtfDestination* parent = FStack[FDepth - 2]->Dest;
        auto* d = new TRtfDestStringParam(this, ADest);
        d->SetParentDest(parent);
        SetDest(d, true);
      }
      break;
    case idestAnnTime:
    case idestAnnDate:
    case idestAnnAuthor:
    case idestAnnInitials:
    case idestGenerator:
      SetDest(new TRtfDestStringParam(this, ADest), true);
      break;
    case idestBullet:
      SetDest(new TRtfDestPn(this, ADest), true);
      break;
    case idestListTable:
      SetDest(new TRtfDestListTable(this, ADest), true);
      break;
    case idestListOverrideTable:
      SetDest(new TRtfDestListOverrideTable(this, ADest), true);
      break;
    case idestRevTbl:
      FRevAuthors.clear();
      SetDest(new TRtfDestRevTable(this, ADest), true);
      break;
    case idestFootnote: {
      auto* note = new TRtfDestFootnote(this, ADest);
      SetDest(note, true);
      if (!FNote && EnterNote(note->FSaved, note->FNotes)) {
        note->FActive = true;
        note->FFirst = FParas->Count();
        FNote = note;
      } else {
        FRDS = rdsSkip;  // no notes document to hold it, or a note inside a note
      }
      break;
    }
    case idestHeader:
    case idestHeaderFirst:
    case idestHeaderEven:
    case idestFooter:
    case idestFooterFirst:
    case idestFooterEven: {
      auto* part = new TRtfDestHdrFtr(this, ADest);
      SetDest(part, true);
      if (!EnterHdrFtr(ADest, part)) FRDS = rdsSkip;
      break;
    }
    case idestShpInst:
      FShapePropName.clear();
      SetDest(new TRtfDestShape(this, ADest), true);
      break;
    case idestShpName:
      SetDest(new TRtfDestShape(this, ADest), true);
      break;
    case idestShpValue:
      // Only the picture property's value is read; the others (numbers, fill pictures) are not
      // content of the document.
      if (FindDest() && FindDest()->Type() == idestShpInst && FShapePropName == u"pib")
        SetDest(new TRtfDestShape(this, ADest), true);
      else
        FRDS = rdsSkip;
      break;
    case idestShpText:
      if (FindDest() && FindDest()->Type() == idestShpInst)
        SetDest(new TRtfDestShapeText(this, ADest), true);
      else
        FRDS = rdsSkip;
      break;
    case idestShpResult:
      // The result stands for the shape read just before it; without one it is the content.
      if (FShapeRead) FRDS = rdsSkip;
      FShapeRead = false;
      break;
    case idestNil:
    case idestShpPict:
    case idestNestTableProps:
      break;
    default:
      FRDS = rdsSkip;
      break;
  }
  return 0;
}

// A fallback character of the last "\u" that is due to be dropped.
bool TRtfReader::TakeFallback() {
  if (FSkipCount <= 0) return false;
  --FSkipCount;
  return true;
}

void TRtfReader::ParseByte(uint8_t AByte) {
  if (FRDS == rdsSkip) return;
  if (FCurrDest && !FCurrDest->HasDocText()) {
    if (FCurrDest->CollectsText() && TakeFallback()) return;
    FCurrDest->ParseByte(AByte);
    return;
  }
  if (TakeFallback()) return;
  // A NUL is no text; files with stray NULs keep the rest of their text.
  if (AByte == 0) return;
  FText.AddByte(AByte, TextCodePage());
}

void TRtfReader::ParseUnit(char16_t AUnit) {
  if (FCurrDest && !FCurrDest->HasDocText()) {
    FCurrDest->ParseUnit(AUnit);
    return;
  }
  if (AUnit == 0) return;
  FText.AddUnit(AUnit);
}

bool IsChpKeyword(TRtfIPROP AProp) {
  switch (AProp) {
    case ipropBold:
    case ipropItalic:
    case ipropUnderline:
    case ipropUnderlineNone:
    case ipropULType:
    case ipropUnderlineColor:
    case ipropFontSize:
    case ipropChCbPat:
    case ipropSub:
    case ipropSuper:
    case ipropNoSuperSub:
    case ipropStrikeTrough:
    case ipropFontColor:
    case ipropFont:
    case ipropHidden:
    case ipropAllCaps:
    case ipropSmallCaps:
      return true;
    default:
      return false;
  }
}

bool IsPapKeyword(TRtfIPROP AProp) {
  switch (AProp) {
    case ipropLeftInd:
    case ipropRightInd:
    case ipropFirstInd:
    case ipropJust:
    case ipropSpaceBefore:
    case ipropSpaceAfter:
    case ipropLineSpacing:
    case ipropParaColor:
      return true;
    default:
      return false;
  }
}

int32_t TRtfReader::ApplyPropChange(TRtfIPROP AProp, int32_t AValue) {
  if (FRDS == rdsSkip) return 0;
  // "\u" and "\uc" act the same in the document and in the destinations that collect text.
  if (AProp == ipropUnicode) {
    FLastUnicodeChar = static_cast<char16_t>(static_cast<uint16_t>(AValue));
    ParseUnit(FLastUnicodeChar);
    FSkipCount = FUcCount;
    return 0;
  }
  if (AProp == ipropSymbolChar) {
    // "\bullet", "\emdash", "\~" and the like: characters of their own, with no fallback.
    ParseUnit(static_cast<char16_t>(AValue));
    return 0;
  }
  if (AProp == ipropUnicodeGroup) {
    // A count beyond a handful would only swallow text that follows.
    FUcCount = std::clamp(AValue, 0, 16);
    return 0;
  }
  if (FCurrDest && !FCurrDest->HasDocText()) {
    FCurrDest->ApplyKeyword(AProp, AValue);
    return 0;
  }
  AddText();
  if (IsPapKeyword(AProp)) {
    ApplyPapKeyword(MutPAP(), AProp, AValue);
    return 0;
  }
  if (IsChpKeyword(AProp)) {
    ApplyChpKeyword(MutCHP(), AProp, AValue);
    if (AProp == ipropFont) FFontCodePage = Font(AValue).CodePage;
    return 0;
  }
  ApplyReaderKeyword(AProp, AValue);
  return 0;
}

bool TRtfReader::ApplyChpKeyword(TQuarnCHPX* ACHP, TRtfIPROP AProp, int32_t AValue) {
  TQuarnCHP* m = FDoc->MasterCHP();
  switch (AProp) {
    case ipropBold:
      ACHP->SetBold(AValue == 1);
      return true;
    case ipropItalic:
      ACHP->SetItalic(AValue == 1);
      return true;
    // A parameter of 0 switches underline and strike-through off, as in "\b0".
    case ipropUnderline:
      ACHP->SetUnderline(AValue != 0 ? oqcuSingle : oqcuNone);
      return true;
    case ipropUnderlineNone:
      ACHP->SetUnderline(oqcuNone);
      return true;
    case ipropULType:
      ACHP->SetUnderline(AValue >= 1 && AValue <= 16 ? static_cast<TQuarnChpUnderline>(AValue + 1)
                                                     : oqcuNone);
      return true;
    case ipropUnderlineColor:
      ACHP->SetUnderlineColor(Color(AValue, m->UnderlineColor()));
      return true;
    case ipropFontSize:
      // Sizes are kept within what a page can show, as the other readers keep them.
      if (AValue / 2.0 == m->Size())
        ACHP->Remove(oqciSize);
      else if (AValue > 0)
        ACHP->SetSize(std::clamp(AValue / 2.0, 1.0, kMaxFontSize));
      return true;
    case ipropHidden:
      ACHP->SetHidden(AValue != 0);
      return true;
    case ipropAllCaps:
      ACHP->SetAllCaps(AValue != 0);
      return true;
    case ipropSmallCaps:
      ACHP->SetSmallCaps(AValue != 0);
      return true;
    case ipropChCbPat:
      ACHP->SetFillColor(Color(AValue, m->FillColor()));
      return true;
    case ipropSub:
      ACHP->SetSubSuperscript(AValue != 0 ? oqcssSubscript : oqcssNone);
      return true;
    case ipropSuper:
      ACHP->SetSubSuperscript(AValue != 0 ? oqcssSuperscript : oqcssNone);
      return true;
    case ipropNoSuperSub:
      ACHP->SetSubSuperscript(oqcssNone);
      return true;
    case ipropStrikeTrough:
      ACHP->SetStrikeThrough(AValue != 0);
      return true;
    case ipropFontColor:
      ACHP->SetColor(Color(AValue, m->Color()));
      return true;
    case ipropFont:
      ACHP->SetFontName(Font(AValue).Name);
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyPapKeyword(TQuarnPAPX* APAP, TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropLeftInd:
      APAP->SetIndentLeft(AValue / 20.0);
      return true;
    case ipropRightInd:
      APAP->SetIndentRight(AValue / 20.0);
      return true;
    case ipropFirstInd:
      if (AValue > 0)
        APAP->SetIndentFirstLine(AValue / 20.0);
      else
        APAP->SetIndentHanging(-AValue / 20.0);
      return true;
    case ipropJust:
      APAP->SetAlignment(static_cast<TQuarnPapTextAlign>(std::clamp(AValue, 0, 3)));
      return true;
    case ipropSpaceBefore:
      APAP->SetSpaceBefore(AValue / 20.0);
      return true;
    case ipropSpaceAfter:
      APAP->SetSpaceAfter(AValue / 20.0);
      return true;
    case ipropLineSpacing:
      if (AValue < 0) {
        APAP->SetLineSpacing(-(AValue / 240.0));
        APAP->SetLineSpacingType(aplstExactly);
      } else {
        APAP->SetLineSpacing(AValue / 240.0);
      }
      return true;
    case ipropParaColor:
      APAP->SetColor(Color(AValue, APAP->GetColor()));
      return true;
    default:
      return false;
  }
}

TQuarnDocPropBorder* TRtfReader::ModelBorder() {
  switch (FBorderTarget) {
    case abtParaL:
      return MutPAP()->AddBorderLeft();
    case abtParaT:
      return MutPAP()->AddBorderTop();
    case abtParaR:
      return MutPAP()->AddBorderRight();
    case abtParaB:
      return MutPAP()->AddBorderBottom();
    case abtChar:
      return FCharBorder.get();
    default:
      return nullptr;
  }
}

void TRtfReader::SetBorderStyle() {
  // Every border style reads as a single line.
  if (FBorderTarget == abtCell)
    FRowDef.Pending.Borders[FBorderSide].Set = true;
  else if (TQuarnDocPropBorder* b = ModelBorder())
    b->SetStyle(stbSingle);
}

void TRtfReader::SetBorderWidth(double AWidth) {
  if (FBorderTarget == abtCell)
    FRowDef.Pending.Borders[FBorderSide].Width = AWidth;
  else if (TQuarnDocPropBorder* b = ModelBorder())
    b->SetWidth(AWidth);
}

void TRtfReader::SetBorderColor(int32_t AIndex) {
  if (FBorderTarget == abtCell) {
    auto& b = FRowDef.Pending.Borders[FBorderSide];
    b.Color = Color(AIndex, b.Color);
  } else if (TQuarnDocPropBorder* b = ModelBorder()) {
    b->SetColor(Color(AIndex, b->Color()));
  }
}

void TRtfReader::SetBorderSpace(double ASpace) {
  if (FBorderTarget == abtCell)
    FRowDef.Pending.Borders[FBorderSide].Space = ASpace;
  else if (TQuarnDocPropBorder* b = ModelBorder())
    b->SetSpace(ASpace);
}

void TRtfReader::ApplyReaderKeyword(TRtfIPROP AProp, int32_t AValue) {
  // Each group answers whether the keyword is one of its own; no keyword belongs to two groups.
  if (ApplyTextKeyword(AProp, AValue) || ApplyRevisionKeyword(AProp, AValue) ||
      ApplyTabKeyword(AProp, AValue) || ApplyBorderKeyword(AProp, AValue) || ApplyTableKeyword(AProp, AValue))
    return;
  switch (AProp) {
    case ipropXaLeft:
    case ipropXaRight:
    case ipropYaTop:
    case ipropYaBottom:
    case ipropXaPage:
    case ipropYaPage:
    case ipropLandscape:
    case ipropSectd:
    case ipropSect:
    case ipropSectPageW:
    case ipropSectPageH:
    case ipropSectMargL:
    case ipropSectMargR:
    case ipropSectMargT:
    case ipropSectMargB:
    case ipropSectLandscape:
    case ipropTitlePg:
    case ipropCols:
      SectionKeyword(AProp, AValue);
      break;
    case ipropAbsH:
    case ipropAbsW:
    case ipropPhCol:
    case ipropPhMrg:
    case ipropPhPg:
    case ipropPosX:
    case ipropPosNegX:
    case ipropPosY:
    case ipropPosNegY:
    case ipropPvPara:
    case ipropPvMrg:
    case ipropPvPg:
      DoFrame(AProp, AValue);
      break;
    default:
      break;
  }
}

bool TRtfReader::ApplyTextKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropPar: {
      TQuarnLogPara* p = GetPara();
      p->SetPilcrow(true);
      FHavePara = false;
      return true;
    }
    case ipropPard:
      ++FPardCount;
      MutPAP()->Clear();
      FInTable = false;
      FTblNesting = 1;
      if (FBorderTarget >= abtParaL && FBorderTarget <= abtParaB) FBorderTarget = abtNone;
      FParas->SetAutoNumbering(anstNone);
      FInheritPara = false;
      FLs = 0;
      FIlvl = 0;
      return true;
    case ipropPlain:
      FRev = TRtfRevision();
      MutCHP()->Clear();
      FCharBorder.reset();
      FFontCodePage = 0;
      if (FBorderTarget == abtChar) FBorderTarget = abtNone;
      return true;
    case ipropLS:
      FLs = AValue;
      ApplyListKeyword();
      return true;
    case ipropListLevel:
      FIlvl = std::clamp(AValue, 0, QuarnMaxNumberingLevels - 1);
      ApplyListKeyword();
      return true;
    case ipropCharRunStyle:
      if (auto* st = dynamic_cast<TQuarnCharStyle*>(FindStyle(AValue))) MutCHP()->SetStyle(st);
      return true;
    case ipropParaStyle:
      // A paragraph style of the style sheet (a heading, say) is the paragraph's style.
      if (auto* st = dynamic_cast<TQuarnParaStyle*>(FindStyle(AValue))) MutPAP()->SetStyle(st);
      return true;
    case ipropTab: {
      TQuarnCharRunTab* t = GetPara()->Runs()->AddTab();
      if (FCHP->Count() > 0) t->SetCHPX(FCHP.get());
      return true;
    }
    case ipropLineBreak:
    case ipropPageBreak: {
      TQuarnCharRunBreak* b =
          GetPara()->Runs()->AddBreak(AProp == ipropLineBreak ? acrbtLineBreak : acrbtPageBreak);
      if (FCHP->Count() > 0) b->SetCHPX(FCHP.get());
      return true;
    }
    case ipropChFtn:
      if (FNote) AddNoteMark();
      return true;
    case ipropFtnAlt:
      if (FNote) NoteIsEndnote();
      return true;
    case ipropAnsiCodePage:
      FCodePage = IsCodePageSupported(AValue) ? AValue : 0;
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyRevisionKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropRevised:
      FRev.Inserted = AValue != 0;
      return true;
    case ipropDeleted:
      FRev.Deleted = AValue != 0;
      return true;
    case ipropRevAuth:
      FRev.Author = AValue;
      return true;
    case ipropRevAuthDel:
      FRev.AuthorDel = AValue;
      return true;
    case ipropRevDttm:
      FRev.Date = AValue;
      return true;
    case ipropRevDttmDel:
      FRev.DateDel = AValue;
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyTabKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropTabC:
      FTabAlignment = atsaCenter;
      return true;
    case ipropTabR:
      FTabAlignment = atsaRight;
      return true;
    case ipropTabDec:
      FTabAlignment = atsaDecimal;
      return true;
    case ipropTabLDot:
      FTabLeader = atslDot;
      return true;
    case ipropTabLHyph:
      FTabLeader = atslHyphen;
      return true;
    case ipropTabLULine:
      FTabLeader = atslUnderscore;
      return true;
    case ipropTabLThick:
      FTabLeader = atslHeavy;
      return true;
    case ipropTabPos:
      // Tab stops belong to the paragraph properties, so they reach the paragraphs the
      // properties reach and "\pard" ends them.
      MutPAP()->AddTabStops()->Add(AValue / 20.0, FTabAlignment, FTabLeader);
      FTabAlignment = atsaLeft;
      FTabLeader = atslNone;
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyBorderKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropBrdrt:
      FBorderTarget = abtParaT;
      MutPAP()->AddBorderTop();
      return true;
    case ipropBrdrb:
      FBorderTarget = abtParaB;
      MutPAP()->AddBorderBottom();
      return true;
    case ipropBrdrl:
      FBorderTarget = abtParaL;
      MutPAP()->AddBorderLeft();
      return true;
    case ipropBrdrr:
      FBorderTarget = abtParaR;
      MutPAP()->AddBorderRight();
      return true;
    case ipropChBrdr:
      if (!FCharBorder) {
        FCharBorder = std::make_unique<TQuarnDocPropBorder>();
        FCharBorder->SetStyle(stbSingle);
      }
      FBorderTarget = abtChar;
      return true;
    // Borders the reader does not keep: what follows them must not change another border.
    case ipropBrdrbtw:
    case ipropBrdrbar:
    case ipropBox:
    case ipropTblBorderL:
    case ipropTblBorderT:
    case ipropTblBorderR:
    case ipropTblBorderB:
    case ipropTblBorderIV:
    case ipropTblBorderIH:
      FBorderTarget = abtNone;
      return true;
    case ipropBorderStyle:
      SetBorderStyle();
      return true;
    // "No border" on a cell side takes back what its side keyword opened.
    case ipropBrdrnil:
    case ipropBrdrtbl:
      if (FBorderTarget == abtCell) FRowDef.Pending.Borders[FBorderSide].Set = false;
      return true;
    case ipropBrdrw:
      SetBorderWidth(AValue / 20.0);
      return true;
    case ipropBrdrcf:
      SetBorderColor(AValue);
      return true;
    case ipropBrsp:
      SetBorderSpace(AValue / 20.0);
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyTableKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropIntbl:
      FInTable = true;
      return true;
    case ipropITap:
      FTblNesting = std::clamp(AValue, 0, TQuarnReadRTF::MaxTableNesting);
      FInTable = AValue > 0;
      return true;
    case ipropTrowD:
      FRowDef.Clear();
      FBorderTarget = abtNone;
      return true;
    case ipropCellX:
      FRowDef.Pending.Edge = AValue;
      FRowDef.Cells.push_back(FRowDef.Pending);
      FRowDef.Pending = TRtfCellDef();
      if (FBorderTarget == abtCell) FBorderTarget = abtNone;
      return true;
    case ipropCellColor:
      FRowDef.Pending.ColorIndex = std::max(AValue, 0);
      return true;
    case ipropCellNoShading:
      FRowDef.Pending.ColorIndex = -1;
      return true;
    case ipropCellVAlign:
      FRowDef.Pending.VAlign = std::clamp(AValue, 0, 2);
      return true;
    case ipropCellBorderL:
    case ipropCellBorderT:
    case ipropCellBorderR:
    case ipropCellBorderB:
      FBorderTarget = abtCell;
      FBorderSide = AProp - ipropCellBorderL;
      FRowDef.Pending.Borders[FBorderSide].Set = true;
      return true;
    case ipropRowHeight:
      FRowDef.RowHeight = AValue / 20.0;
      return true;
    case ipropRowWidthBefore:
      FRowDef.WidthBefore = AValue;
      return true;
    case ipropRowWidthBeforeUnit:
      FRowDef.UnitBefore = AValue;
      return true;
    case ipropRowWidthAfter:
      FRowDef.WidthAfter = AValue;
      return true;
    case ipropRowWidthAfterUnit:
      FRowDef.UnitAfter = AValue;
      return true;
    case ipropTblCellMargL:
    case ipropTblCellMargT:
    case ipropTblCellMargR:
    case ipropTblCellMargB:
      FRowDef.Padding[AProp - ipropTblCellMargL] = AValue / 20.0;
      return true;
    case ipropCellPadL:
    case ipropCellPadT:
    case ipropCellPadR:
    case ipropCellPadB:
      FRowDef.Pending.Padding[AProp - ipropCellPadL] = std::clamp(AValue, 0, 31680);
      return true;
    case ipropCellPadUnitL:
    case ipropCellPadUnitT:
    case ipropCellPadUnitR:
    case ipropCellPadUnitB:
      FRowDef.Pending.PaddingUnit[AProp - ipropCellPadUnitL] = AValue;
      return true;
    case ipropCell:
    case ipropNestCell:
      EndCell();
      return true;
    case ipropRow:
    case ipropNestRow:
      FPardAtRowEnd = FPardCount;
      AddText();
      if (FCurrRow) ApplyOnRow(FCurrRow);
      FCurrCell = nullptr;
      FCurrRow = nullptr;
      return true;
    default:
      return false;
  }
}

void TRtfReader::EndCell() {
  // A cell mark ends the cell's last paragraph as "\par" ends others, so an empty last
  // paragraph (or an empty cell) keeps its paragraph. Right after a nested table's last row
  // it ends a paragraph only when one was begun ("\pard") since that row.
  CheckTable();
  AddText();
  CheckCell();
  TQuarnLogParas* list = FCurrCell ? FCurrCell->Paras() : nullptr;
  bool afterTable = list && list->Count() > 0 && list->Items(list->Count() - 1)->Type_() == alptTable;
  if (FInTable && list && (!afterTable || FPardCount != FPardAtRowEnd)) GetPara();
  FCurrCell = nullptr;
  FHavePara = false;
}

void TRtfReader::DoFrame(TRtfIPROP AProp, int32_t AValue) {
  TQuarnLogPara* p = GetPara();
  TQuarnParaFrame* f = p->Frame();
  if (!f) {
    f = p->AddFrame();
    f->HAnchor = 0;
    f->VAnchor = 1;
  }
  switch (AProp) {
    case ipropPhCol:
      f->HAnchor = 0;
      break;
    case ipropPhMrg:
      f->HAnchor = 1;
      break;
    case ipropPhPg:
      f->HAnchor = 2;
      break;
    case ipropPvPara:
      f->VAnchor = 0;
      break;
    case ipropPvMrg:
      f->VAnchor = 1;
      break;
    case ipropPvPg:
      f->VAnchor = 2;
      break;
    case ipropPosX:
    case ipropPosNegX:
      f->X = AValue;
      break;
    case ipropPosY:
    case ipropPosNegY:
      f->Y = AValue;
      break;
    case ipropAbsW:
      f->W = AValue;
      break;
    case ipropAbsH:
      f->H = AValue;
      break;
    default:
      break;
  }
}

// --- paragraphs, runs and tables ------------------------------------------------------------------

void TRtfReader::LeaveTables() {
  FTableStack.clear();
  FCurrTable = nullptr;
  FCurrRow = nullptr;
  FCurrCell = nullptr;
}

TQuarnLogPara* TRtfReader::GetPara() {
  TQuarnLogParas* target;
  if (FInTable) {
    CheckTable();
    target = FCurrCell->Paras();
  } else {
    if (FCurrTable || !FTableStack.empty()) LeaveTables();
    target = FParas;
  }
  if (FHavePara && target->Count() > 0 && target->Items(target->Count() - 1)->Type_() == alptPara)
    return target->Items(target->Count() - 1)->AsPara();
  TQuarnLogPara* p = FInheritPara ? target->AppendPara() : target->_Add();
  FInheritPara = true;
  FHavePara = true;
  if (FPAP->Count() > 0) {
    TQuarnNumbering* num = p->OwnPAPX() ? p->OwnPAPX()->GetNumbering() : nullptr;
    p->SetPAPX(FPAP.get());
    if (num && !p->PAPX()->GetNumbering()) p->PAPX()->SetNumbering(num);
  }
  return p;
}

void TRtfReader::AddText() {
  if (FText.Empty()) return;
  // The run takes the text straight from the buffer, which keeps its capacity.
  struct Consume {
    TRtfTextBuf& Buf;
    ~Consume() { Buf.Clear(); }
  } consume{FText};
  const UString& text = FText.Text();
  if (text.empty()) return;
  TQuarnLogPara* para = GetPara();
  if (FCharBorder) {
    FCharBorder->SetStyle(stbSingle);
    MutCHP()->AddBorder()->Assign(FCharBorder.get());
  }
  const TQuarnCHPX* chp = FCHP->Count() > 0 ? FCHP.get() : nullptr;
  TQuarnCharRuns* runs = para->Runs();
  if (FField.RunType == acrtHyperlink && FField.Hyperlink) {
    FField.Hyperlink->Use();
    runs->AddHyperlink(chp, FField.Hyperlink)->Append(text);
    return;
  }
  if (FField.RunType == acrtSimpleField && FField.SimpField) {
    // The first result run owns the field; the following runs of the same result share it.
    bool owns = FField.OwnedField != nullptr;
    TQuarnSimpleField* f = owns ? FField.OwnedField.release() : FField.SimpField;
    // The result shown is the one saved: a new field run starts with the field's own value
    // (today's date for DATE), which the saved result replaces rather than follows.
    runs->AddSimpleField(chp, f, owns)->SetText(text);
    return;
  }
  if (FRev.Inserted || FRev.Deleted) {
    TQuarnCharRun* run = runs->Add(chp);
    run->Append(text);
    AddRevision(run);
    return;
  }
  // Text of unchanged formatting goes on in the run before it, so groups without formatting
  // of their own do not leave a run each behind.
  TQuarnCharRun* last = runs->Last();
  if (last && last->Type_() == acrtText && !last->Revision()) {
    const TQuarnCHPX* lc = last->CHPX();
    bool same = (!lc && !chp) || (lc && chp && lc->Equal(chp));
    if (same) {
      last->Append(text);
      return;
    }
  }
  runs->Add(chp)->Append(text);
}

// A revision date packed as RTF writes it: minutes, hours, day, month and years since 1900 from
// the lowest bits up.
TDateTime RevisionDate(int32_t APacked) {
  uint32_t v = static_cast<uint32_t>(APacked);
  TDateTime d = 0, t = 0;
  if (v == 0 || !TryEncodeDate(int((v >> 20) & 511) + 1900, int((v >> 16) & 15), int((v >> 11) & 31), d))
    return 0;
  if (!TryEncodeTime(int((v >> 6) & 31), int(v & 63), 0, 0, t)) t = 0;
  return d + t;
}

void TRtfReader::AddRevision(TQuarnCharRun* ARun) {
  const bool del = FRev.Deleted;
  int32_t author = del ? FRev.AuthorDel : FRev.Author;
  UString name =
      author > 0 && author < static_cast<int32_t>(FRevAuthors.size()) ? FRevAuthors[author] : UString();
  TDateTime date = RevisionDate(del ? FRev.DateDel : FRev.Date);
  TQuarnRevisionType type = del ? artDelete : artInsert;
  TQuarnLogDocEditor* editor = FDoc;
  if (editor && editor->Revision()) {
    ARun->AddRevision(editor->Revision()->FileAdd(++FRevisionIds, date, name, type));
    return;
  }
  auto* rev = new TQuarnRevisionData();
  rev->SetRevType(type);
  rev->SetAuthor(name);
  rev->SetDate(date);
  ARun->AddRevision(rev);
}

void TRtfReader::CheckCell() {
  if (!FCurrTable) return;
  if (!FCurrRow) {
    FCurrRow = FCurrTable->Add();
    FCurrCell = nullptr;
  }
  if (!FCurrCell) {
    FCurrCell = FCurrRow->Add();
    FHavePara = false;
  }
}

void TRtfReader::AddTable() {
  CheckCell();
  // A nested table's row definition comes after its cells, so the outer row's definition is
  // put aside until the nested table is left; a top-level table keeps the one read before it.
  FTableStack.push_back({FCurrCell, TRtfRowDef()});
  if (FCurrTable) std::swap(FTableStack.back().Row, FRowDef);
  TQuarnLogParas* list = FCurrCell ? FCurrCell->Paras() : FParas;
  TQuarnTable* t = list->AddTable();
  ++FTablesOpened;
  // No borders of its own: a table shows the sides its cells state ("\clbrdr*") and no others.
  FCurrTable = t;
  FCurrRow = t->Add();
  FCurrCell = FCurrRow->Add();
  FHavePara = false;
}

void TRtfReader::PopTable() {
  TRtfTableLevel level = std::move(FTableStack.back());
  FTableStack.pop_back();
  FRowDef = std::move(level.Row);
  FCurrCell = level.Cell;
  FCurrRow = level.Cell ? level.Cell->Row() : nullptr;
  FCurrTable = level.Cell ? level.Cell->Table() : nullptr;
  FHavePara = false;
}

void TRtfReader::CheckTable() {
  int32_t want = std::clamp(FTblNesting, 1, TQuarnReadRTF::MaxTableNesting);
  // Going deeper opens a table a level; the levels a file opens are bounded by its size, so a
  // few bytes that jump between nesting levels cannot open tables by the million.
  while (static_cast<int32_t>(FTableStack.size()) < want && FTablesOpened < TableBudget()) AddTable();
  while (static_cast<int32_t>(FTableStack.size()) > want) PopTable();
  if (!FCurrTable) AddTable();
  CheckCell();
}

void TRtfReader::ApplyOnRow(TQuarnTableRow* ARow) {
  int32_t n = std::min<int32_t>(static_cast<int32_t>(FRowDef.Cells.size()), ARow->Count());
  // The room before the first cell is counted in the first cell's right edge, so the first cell
  // is only what lies past it.
  const int32_t before = FRowDef.UnitBefore == 3 ? std::clamp(FRowDef.WidthBefore, 0, 31680) : 0;
  const int32_t after = FRowDef.UnitAfter == 3 ? std::clamp(FRowDef.WidthAfter, 0, 31680) : 0;
  if (before > 0) {
    ARow->SetGridBefore(1);
    ARow->SetWidthBefore(before / 20.0);
  }
  if (after > 0) ARow->SetWidthAfter(after / 20.0);
  int32_t prev = before;
  for (int32_t i = 0; i < n; ++i) {
    const TRtfCellDef& d = FRowDef.Cells[i];
    TQuarnTableCell* cell = ARow->Items(i);
    if (d.Edge > prev) cell->SetWidth((d.Edge - prev) / 20.0);
    prev = d.Edge;
    if (d.ColorIndex >= 0) cell->SetFillColor(Color(d.ColorIndex, 0xFF000000u));
    if (d.VAlign >= 0) cell->SetAlignVert(static_cast<TQuarnTableCellAlignVert>(d.VAlign));
    TQuarnTableCellProps* props = cell->Props();
    for (int side = 0; side < 4; ++side) {
      const TRtfCellBorder& b = d.Borders[side];
      if (!b.Set) continue;
      TQuarnDocPropBorder* mb = side == 0   ? props->AddBorderLeft()
                                : side == 1 ? props->AddBorderTop()
                                : side == 2 ? props->AddBorderRight()
                                            : props->AddBorderBottom();
      mb->SetVals(b.Width, b.Color, stbSingle, b.Space);
    }
    for (int side = 0; side < 4; ++side) {
      if (d.Padding[side] < 0 || d.PaddingUnit[side] != 3) continue;
      const double points = d.Padding[side] / 20.0;
      if (side == 0)
        props->SetMargLeft(points);
      else if (side == 1)
        props->SetMargTop(points);
      else if (side == 2)
        props->SetMargRight(points);
      else
        props->SetMargBottom(points);
    }
  }
  if (FRowDef.RowHeight > 0) ARow->SetAHeight(FRowDef.RowHeight);
  TQuarnTAPX* tapx = ARow->Table()->TAPX();
  const auto& pad = FRowDef.Padding;
  if (pad[0] >= 0) tapx->SetCellMargLeft(pad[0]);
  if (pad[1] >= 0) tapx->SetCellMargTop(pad[1]);
  if (pad[2] >= 0) tapx->SetCellMargRight(pad[2]);
  if (pad[3] >= 0) tapx->SetCellMargBottom(pad[3]);
}

// --- list tables and legacy numbering ------------------------------------------------------------

void TRtfDestListTable::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropListDef:
      FList = FReader->NewList();
      FListGroup = FGroupLevel;
      FLevel = nullptr;
      return;
    case ipropListLevelDef:
      FLevel = FList && FList->Count() < QuarnMaxNumberingLevels ? FList->Add() : nullptr;
      FLevelGroup = FGroupLevel;
      FNfc = 0;
      FStart = 1;
      FJc = 0;
      FLi = FFi = 0;
      FHasIndents = false;
      FRawText.clear();
      return;
    case ipropLevelText:
    case ipropLevelNumbers:
    case ipropListName:
      FText.Clear();
      FTextKind = AProp;
      FTextGroup = FGroupLevel;
      return;
    case ipropListId:
      if (FList && FGroupLevel == FListGroup) FReader->FListsById[AValue] = FList;
      return;
    default:
      break;
  }
  if (!FLevel) return;
  switch (AProp) {
    case ipropLevelNfc:
      FNfc = AValue;
      break;
    case ipropLevelStartAt:
      FStart = AValue;
      break;
    case ipropLevelJc:
      FJc = AValue;
      break;
    case ipropLeftInd:
      FLi = AValue;
      FHasIndents = true;
      break;
    case ipropFirstInd:
      FFi = AValue;
      FHasIndents = true;
      break;
    default:
      if (FLevel->CHPX()) FReader->ApplyChpKeyword(FLevel->CHPX(), AProp, AValue);
      break;
  }
}

void TRtfDestListTable::EndLevel() {
  TQuarnNumberingStyleType style = NumberStyleOf(FNfc);
  FLevel->SetStyle(style);
  FLevel->SetStyleEx(anstxNone);
  FLevel->SetStartVal(FStart);
  FLevel->SetAlign(FJc == 1 ? oqptaCenter : FJc == 2 ? oqptaRight : oqptaLeft);
  UString text = LevelTextOf(FRawText);
  if (style == anstBullet) {
    FLevel->SetText(BulletText(text));
    if (FLevel->CHPX()) FLevel->CHPX()->Remove(oqciFontName);
  } else if (style != anstNone && text.empty()) {
    FLevel->SetText(u"%" + UString(1, static_cast<char16_t>(u'1' + FLevel->Level())) + u".");
  } else {
    FLevel->SetText(text);
  }
  if (FHasIndents) SetLevelIndents(FLevel, FLi, FFi);
  FLevel = nullptr;
}

void TRtfDestRevTable::EndComposedValue() { FReader->FRevAuthors.push_back(Trimmed(FText.Take())); }

void TRtfDestListOverrideTable::EndGroup() {
  if (FGroupLevel == 1 && FLs > 0) {
    auto it = FReader->FListsById.find(FListId);
    if (it != FReader->FListsById.end()) FReader->FListsByLs[FLs] = it->second;
  }
  if (FGroupLevel == 1) FListId = FLs = -1;
  TRtfDestination::EndGroup();
}

void TRtfDestPn::EndDest() {
  TRtfDestination::EndDest();
  if (FCont) return;  // a continued paragraph shows no number
  UString key =
      Format(u"%d|%d|%d|%d|%d|", int(FBullet), FFormat, FLevel, FStart, FIndent) + FBefore + u"|" + FAfter;
  TQuarnNumberingsList*& list = FReader->FLegacyLists[key];
  if (!list) {
    list = FReader->NewList();
    list->Add(FLevel);
    TQuarnNumbering* lvl = list->Items(list->Count() - 1);
    lvl->SetStyleEx(anstxNone);
    lvl->SetStartVal(FStart);
    if (FBullet) {
      lvl->SetStyle(anstBullet);
      lvl->SetText(BulletText(FBefore));
    } else {
      lvl->SetStyle(NumberStyleOf(FFormat));
      lvl->SetText(FBefore + u"%" + UString(1, static_cast<char16_t>(u'1' + FLevel)) + FAfter);
    }
    if (FIndent > 0) SetLevelIndents(lvl, FIndent, -FIndent);
  }
  FReader->SetParaNumbering(list, FLevel);
}

TQuarnNumberingsList* TRtfReader::NewList() {
  TQuarnNumberings* nums = Numberings();
  auto* list = new TQuarnNumberingsList(nums, nums->NextListId());
  static_cast<ObjectList<TQuarnNumberingsList>&>(*nums).Add(list);
  return list;
}

void TRtfReader::SetParaNumbering(TQuarnNumberingsList* AList, int32_t AIlvl) {
  if (AList->Count() == 0) {
    TQuarnNumbering* lvl = AList->Add();
    lvl->SetStyle(anstBullet);
    lvl->SetText(u"\u2022");
  }
  TQuarnNumbering* found = nullptr;
  for (int32_t i = 0; i < AList->Count(); ++i) {
    TQuarnNumbering* lvl = AList->Items(i);
    if (lvl->Level() <= AIlvl && (!found || lvl->Level() > found->Level())) found = lvl;
  }
  if (!found) found = AList->Items(0);
  MutPAP()->SetNumbering(found);
}

void TRtfReader::ApplyListKeyword() {
  if (FLs <= 0) return;
  TQuarnNumberingsList*& list = FListsByLs[FLs];
  // A list number the file does not define still marks a list: its paragraphs get bullets.
  if (!list) list = NewList();
  SetParaNumbering(list, FIlvl);
}

// --- sections --------------------------------------------------------------------------------------

void TRtfReader::StartSections(bool AReplace) {
  FReplace = AReplace;
  FDocSect = TRtfSection();
  if (!AReplace)
    if (TQuarnSEP* sep = FDoc->SEP()) {
      auto tw = [](double APoints) { return static_cast<int32_t>(std::lround(APoints * 20)); };
      FDocSect.PageW = tw(sep->GetPageWidth());
      FDocSect.PageH = tw(sep->GetPageHeight());
      FDocSect.MargL = tw(sep->GetMargLeft());
      FDocSect.MargR = tw(sep->GetMargRight());
      FDocSect.MargT = tw(sep->GetMargTop());
      FDocSect.MargB = tw(sep->GetMargBottom());
      FDocSect.TitlePg = sep->TitlePg();
      FDocSect.Cols = sep->Cols() ? std::max(1, sep->Cols()->Count()) : 1;
    }
  FSect = FDocSect;
}

void TRtfReader::ApplySection(const TRtfSection& ASect, TQuarnSEP* ASEP) const {
  double w = ASect.PageW / 20.0, h = ASect.PageH / 20.0;
  if (ASect.Landscape && w < h) std::swap(w, h);
  ASEP->SetPageWidth(w);
  ASEP->SetPageHeight(h);
  ASEP->SetMargLeft(ASect.MargL / 20.0);
  ASEP->SetMargRight(ASect.MargR / 20.0);
  ASEP->SetMargTop(ASect.MargT / 20.0);
  ASEP->SetMargBottom(ASect.MargB / 20.0);
  ASEP->SetTitlePg(ASect.TitlePg);
  ASEP->ClearCols();
  if (ASect.Cols > 1) ASEP->AddCols(std::min(ASect.Cols, 20), 36.0);
  ASEP->CheckValues();
}

void TRtfReader::FinishSections() {
  if (FModifyLayout && FDoc->SEP()) ApplySection(FSect, FDoc->SEP());
}

void TRtfReader::SectionKeyword(TRtfIPROP AProp, int32_t AValue) {
  // Document-level set-up is every section's start; section keywords change the current one.
  auto both = [&](int32_t TRtfSection::*AField) {
    FDocSect.*AField = AValue;
    FSect.*AField = AValue;
  };
  switch (AProp) {
    case ipropXaPage:
      both(&TRtfSection::PageW);
      break;
    case ipropYaPage:
      both(&TRtfSection::PageH);
      break;
    case ipropXaLeft:
      both(&TRtfSection::MargL);
      break;
    case ipropXaRight:
      both(&TRtfSection::MargR);
      break;
    case ipropYaTop:
      both(&TRtfSection::MargT);
      break;
    case ipropYaBottom:
      both(&TRtfSection::MargB);
      break;
    case ipropLandscape:
      FDocSect.Landscape = FSect.Landscape = AValue != 0;
      break;
    case ipropSectd:
      FSect = FDocSect;
      FSect.Landscape = FDocSect.Landscape;
      break;
    case ipropSectPageW:
      FSect.PageW = AValue;
      break;
    case ipropSectPageH:
      FSect.PageH = AValue;
      break;
    case ipropSectMargL:
      FSect.MargL = AValue;
      break;
    case ipropSectMargR:
      FSect.MargR = AValue;
      break;
    case ipropSectMargT:
      FSect.MargT = AValue;
      break;
    case ipropSectMargB:
      FSect.MargB = AValue;
      break;
    case ipropSectLandscape:
      FSect.Landscape = AValue != 0;
      break;
    case ipropTitlePg:
      FSect.TitlePg = AValue != 0;
      break;
    case ipropCols:
      FSect.Cols = std::max(1, AValue);
      break;
    case ipropSect: {
      // A section break ends its paragraph, which carries the set-up of the section it ends.
      if (!FModifyLayout || FNote || FHdrFtr || FParas != FDoc->Paras() || FInTable) break;
      TQuarnLogPara* p = GetPara();
      p->SetPilcrow(true);
      FHavePara = false;
      ApplySection(FSect, p->SEP() ? p->SEP() : p->AddSEP(FDoc->SEP(), nullptr, astUndefined));
      break;
    }
    default:
      break;
  }
}

// --- notes -----------------------------------------------------------------------------------------

bool TRtfReader::EnterNote(TRtfNoteState& ASaved, TQuarnLogDocEditor*& ANotes) {
  TQuarnLogDocEditor* editor = FDoc;
  if (!editor || editor->IsSubDocument() || FParas != editor->Paras() || !editor->Footnotes() ||
      !editor->FootnotesList())
    return false;
  AddText();
  ANotes = editor->Footnotes();
  EnterStory(ASaved, ANotes->Paras());
  return true;
}

void TRtfReader::EnterStory(TRtfNoteState& ASaved, TQuarnLogParas* AParas) {
  ASaved.Paras = FParas;
  ASaved.HavePara = FHavePara;
  ASaved.InheritPara = FInheritPara;
  ASaved.InTable = FInTable;
  ASaved.TblNesting = FTblNesting;
  ASaved.TableStack = std::move(FTableStack);
  ASaved.RowDef = std::move(FRowDef);
  ASaved.Table = FCurrTable;
  ASaved.Row = FCurrRow;
  ASaved.Cell = FCurrCell;
  FTableStack.clear();
  FRowDef.Clear();
  FCurrTable = nullptr;
  FCurrRow = nullptr;
  FCurrCell = nullptr;
  FParas = AParas;
  FHavePara = false;
  FInheritPara = false;
  FInTable = false;
  FTblNesting = 1;
}

void TRtfReader::LeaveStory(TRtfNoteState& ASaved) {
  FParas = ASaved.Paras;
  FHavePara = ASaved.HavePara;
  FInheritPara = ASaved.InheritPara;
  FInTable = ASaved.InTable;
  FTblNesting = ASaved.TblNesting;
  FTableStack = std::move(ASaved.TableStack);
  FRowDef = std::move(ASaved.RowDef);
  FCurrTable = ASaved.Table;
  FCurrRow = ASaved.Row;
  FCurrCell = ASaved.Cell;
}

void TRtfReader::NoteIsEndnote() {
  TQuarnLogDocEditor* editor = FDoc;
  // The kind is known before the note's first paragraph, where writers put "\ftnalt".
  if (FNote->FEndnote || FParas->Count() > FNote->FFirst || !editor || !editor->Endnotes() ||
      !editor->EndnotesList())
    return;
  FNote->FEndnote = true;
  FNote->FNotes = editor->Endnotes();
  FParas = FNote->FNotes->Paras();
  FNote->FFirst = FParas->Count();
  FHavePara = false;
}

void TRtfReader::AddNoteMark() {
  AddText();
  TQuarnCharRuns* runs = GetPara()->Runs();
  TQuarnCharRunFootnote* mark = FNote->FEndnote ? runs->AddEndnote() : runs->AddFootnote();
  if (FCHP->Count() > 0) mark->SetCHPX(FCHP.get());
}

void TRtfReader::LeaveNote(TRtfNoteState& ASaved, TQuarnLogDocEditor* ANotes, int32_t AFirst, bool AEndnote) {
  AddText();
  auto* editor = static_cast<TQuarnLogDocEditor*>(FDoc);
  TQuarnFootnotesList* list = AEndnote ? editor->EndnotesList() : editor->FootnotesList();
  TQuarnLogParas* paras = ANotes->Paras();
  if (FInTable) FInTable = false;  // a table left open in the note ends with it
  TQuarnLogPara* first = nullptr;
  for (int32_t i = AFirst; i < paras->Count() && !first; ++i)
    if (paras->Items(i)->Type_() == alptPara) first = paras->Items(i)->AsPara();
  if (!first) first = GetPara();
  if (paras->Count() > 0 && paras->Items(paras->Count() - 1)->Type_() == alptPara)
    paras->Items(paras->Count() - 1)->AsPara()->SetPilcrow(true);
  TQuarnCharRunFootnote* mark = first->Runs()->FindFootnoteEndnote(AEndnote);
  if (!mark) mark = AEndnote ? first->Runs()->InsertEndnote(0) : first->Runs()->InsertFootnote(0);
  TQuarnFootnoteItem* item = list->Add();
  mark->SetFootnote(item);
  item->SetFNotePara(first);
  item->CalcLimits();

  LeaveStory(ASaved);
  FNote = nullptr;
  TQuarnCharRuns* runs = GetPara()->Runs();
  TQuarnCharRunFootnote* ref = AEndnote ? runs->AddEndnoteRef() : runs->AddFootnoteRef();
  if (FCHP->Count() > 0) ref->SetCHPX(FCHP.get());
  ref->SetFootnote(item);
  item->SetCharRun(ref);
}

void TRtfDestFootnote::EndDest() {
  TRtfDestination::EndDest();
  if (FActive) FReader->LeaveNote(FSaved, FNotes, FFirst, FEndnote);
  FActive = false;
}

void TRtfReader::EndParaWithText() {
  AddText();
  if (!FHavePara || GetPara()->Count() == 0) return;
  GetPara()->SetPilcrow(true);
  FHavePara = false;
}

// --- headers and footers ---------------------------------------------------------------------------

bool TRtfReader::EnterHdrFtr(TRtfIDEST AKind, TRtfDestHdrFtr* ADest) {
  TQuarnLogDocEditor* editor = FDoc;
  if (!FReplace || FNote || FHdrFtr || !editor || editor->IsSubDocument() || FParas != editor->Paras())
    return false;
  const bool footer = AKind == idestFooter || AKind == idestFooterFirst || AKind == idestFooterEven;
  TQuarnHeadersFooters* set = footer ? editor->Footers() : editor->Headers();
  if (!set) return false;
  // The document holds one header of each kind; a later section's header of a kind already read
  // is passed over, so the first section's stays.
  TQuarnLogDocEditor* part = nullptr;
  if (AKind == idestHeaderFirst || AKind == idestFooterFirst) {
    if (!set->First()) part = set->AddFirst();
  } else if (AKind == idestHeaderEven || AKind == idestFooterEven) {
    if (!set->Even()) part = set->AddEven();
  } else if (!set->Default_()) {
    part = set->AddDefault();
  }
  if (!part) return false;
  AddText();
  part->Paras()->Clear();
  EnterStory(ADest->FSaved, part->Paras());
  ADest->FPart = part;
  ADest->FActive = true;
  FHdrFtr = ADest;
  return true;
}

void TRtfReader::LeaveHdrFtr(TRtfDestHdrFtr* ADest) {
  AddText();
  TQuarnLogParas* paras = ADest->FPart->Paras();
  FInTable = false;  // a table left open in the header ends with it
  // A story always holds a paragraph, also when its group held none.
  if (paras->Count() == 0) paras->_Add()->Runs()->Add();
  paras->CombineCharRuns();
  paras->Validate();
  LeaveStory(ADest->FSaved);
  FHdrFtr = nullptr;
}

void TRtfDestHdrFtr::EndDest() {
  TRtfDestination::EndDest();
  if (FActive) FReader->LeaveHdrFtr(this);
  FActive = false;
}

}  // namespace

// --- TQuarnReadRTF -----------------------------------------------------------------------------------

TQuarnReadRTF::TQuarnReadRTF(TQuarnLogDocEditor* ADoc) : TQuarnImportDoc(ADoc), FEditor(ADoc) {}
TQuarnReadRTF::~TQuarnReadRTF() = default;

void TQuarnReadRTF::LoadFromFile(const UString& AFilename) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(f, false);
}

void TQuarnReadRTF::LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(f, AParas, false);
}

void TQuarnReadRTF::LoadFromStream(TStream& AStream, bool /*AAppend*/) {
  LoadFromStream(AStream, nullptr, false);
}

void TQuarnReadRTF::LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool /*AAppend*/) {
  TQuarnEditorUpdateScope update(FEditor);
  const bool replace = !AParas;
  if (replace) {
    FDoc->Clear();
    AParas = FDoc->Paras();
    // RTF's own defaults: text of 12 points, single lines and no space between paragraphs.
    FDoc->MasterCHP()->Clear();
    FDoc->MasterCHP()->SetSize(12.0);
    FDoc->MasterPAP()->SetDefault(true);
  }
  // What was read before a failure stays, in a list made well formed like a complete one.
  int32_t ec;
  int64_t stoppedAt = 0;
  // Content read into a list of the caller's own (a paste) keeps a last paragraph that no \par
  // ended without a mark, so a copied part of a paragraph is pasted into the paragraph at the
  // caret instead of breaking it.
  bool openEnd = false;
  try {
    TRtfReader reader(FEditor, AParas, FModifyLayout);
    reader.StartSections(replace);
    ec = reader.Parse(AStream);
    stoppedAt = reader.StoppedAt();
    FGenerator = reader.Generator();
    openEnd = AParas != FDoc->Paras() && reader.EndsInOpenPara();
  } catch (...) {
    AParas->CombineCharRuns();
    AParas->Validate();
    throw;
  }
  AParas->CombineCharRuns();
  AParas->Validate();
  if (openEnd && AParas->Count() > 0 && AParas->Items(AParas->Count() - 1)->Type_() == alptPara)
    AParas->Items(AParas->Count() - 1)->AsPara()->SetPilcrow(false);
  if (ec == 2)
    throw Exception(Format(u"Error while reading RTF document: nesting too deep (more than %d nested groups)",
                           MaxGroupDepth));
  if (ec != 0) {
    const char16_t* what = ec == 1 ? u"a closing brace has no group to close"
                           : ec == 3
                               ? u"the file ends inside a group: it is cut short, or a group is never closed"
                           : ec == 4 ? u"\\' is not followed by two hexadecimal digits"
                           : ec == 7 ? u"the file ends inside a control word: it is cut short"
                           : ec == 8 ? u"the binary data of a \\bin runs past the end of the file"
                                     : u"the reader met a state it cannot continue from";
    throw Exception(Format(u"Error while reading RTF document: %s (at byte %lld)", what,
                           static_cast<long long>(stoppedAt)));
  }
}

}  // namespace quarn
