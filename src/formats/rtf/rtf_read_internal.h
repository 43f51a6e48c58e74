// The RTF reader's own types, shared by its files: the input and text buffers, the row and cell
// definitions, the destination base and the destinations the reader reaches into, and the reader
// itself. rtf_read.cpp holds the parser and the keywords, rtf_read_destinations.cpp the
// destinations and the keyword that opens them, rtf_read_story.cpp what the text becomes
// (paragraphs, runs, tables, sections, notes, headers and footers).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "base/code_page.h"
#include "base/date_time.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"
#include "base/string_list.h"
#include "base/text_utils.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_keywords.h"
#include "formats/rtf/rtf_read.h"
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

namespace quarn::rtf {

enum TRtfRDS : uint8_t { rdsNorm, rdsSkip };
enum TRtfRIS : uint8_t { risNorm, risBin, risHex };

// The code page of 8-bit text when the file names none: Windows-1252, the page RTF writers assume.
constexpr int32_t kDefaultCodePage = 1252;
// The largest font size read, in points: what DOCX and HTML files may state.
constexpr double kMaxFontSize = 1638.0;
// The most line spacing read, in lines of 12 points (the height of a tall page).
constexpr double kMaxLineSpacing = 132.0;
// Automatic space before or after a paragraph ("\\sbauto", "\\saauto"), in points: what web
// pages put between paragraphs.
constexpr double kAutoParaSpacing = 14.0;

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
    int c;
    if (FPushBack >= 0) {
      c = FPushBack;
      FPushBack = -1;
    } else {
      if (FPos == FLen) {
        FLen = static_cast<size_t>(FStream.Read(FBuf.data(), static_cast<int64_t>(FBuf.size())));
        FPos = 0;
        FTotal += static_cast<int64_t>(FLen);
        if (FLen == 0) return -1;
      }
      c = FBuf[FPos++];
    }
    if (FRecord) FRecord->push_back(static_cast<char>(c));
    return c;
  }
  void Unget(int AByte) {
    FPushBack = AByte;
    if (FRecord && !FRecord->empty()) FRecord->pop_back();
  }
  // Keeps a copy of every byte taken from now on in ATo (none when null), for a group that is
  // read again later.
  void Record(std::string* ATo) { FRecord = ATo; }
  // Bytes taken from the stream so far.
  int64_t Consumed() const { return FTotal - static_cast<int64_t>(FLen - FPos) - (FPushBack >= 0 ? 1 : 0); }

 private:
  TStream& FStream;
  int64_t FTotal = 0;
  std::array<uint8_t, 65536> FBuf{};
  size_t FPos = 0;
  size_t FLen = 0;
  int FPushBack = -1;
  std::string* FRecord = nullptr;
};

inline bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }
inline int HexValue(int c) { return c < 0 ? -1 : DigitValue(static_cast<char32_t>(c), true); }

inline UString Trimmed(const UString& s) {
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
  // 1: the first of cells merged down a column ("\\clvmgf"); 2: it continues the cell above
  // ("\\clvmrg"); 0: neither.
  int32_t VMerge = 0;
  std::array<TRtfCellBorder, 4> Borders;
  // The cell's own room between its edges and its text ("\clpadl", "\clpadt", "\clpadr",
  // "\clpadb" in twips, -1 when not given) and the units each is given in ("\clpadf*": 3 is
  // twips, 0 says to ignore the value and keep the row's padding). A writer may give the unit
  // before or after the value, so both are kept until the cell's "\cellx".
  std::array<int32_t, 4> Padding{-1, -1, -1, -1};
  std::array<int32_t, 4> PaddingUnit{3, 3, 3, 3};
};

// A tab stop being read: its alignment and leader keywords come before the position that sets it,
// and the stop after it starts plain again. Paragraphs and style definitions read stops alike.
struct TRtfTabPending {
  TQuarnTabStopAlignment Alignment = atsaLeft;
  TQuarnTabStopLeader Leader = atslNone;
  // Takes a tab-stop keyword, adding the stop to the properties AProps() gives (asked for only
  // when a stop is set); false for any other keyword.
  template <class TProps>
  bool Apply(TRtfIPROP AProp, int32_t AValue, TProps AProps) {
    switch (AProp) {
      case ipropTabC:
        Alignment = atsaCenter;
        return true;
      case ipropTabR:
        Alignment = atsaRight;
        return true;
      case ipropTabDec:
        Alignment = atsaDecimal;
        return true;
      case ipropTabLDot:
        Leader = atslDot;
        return true;
      case ipropTabLHyph:
        Leader = atslHyphen;
        return true;
      case ipropTabLULine:
        Leader = atslUnderscore;
        return true;
      case ipropTabLThick:
        Leader = atslHeavy;
        return true;
      case ipropTabLMidDot:
        Leader = atslMiddleDot;
        return true;
      case ipropTabBar:
        // The model has no bar stops, and a bar sets no text at its position: a stop there would
        // move the text after a tab. The alignment and leader written before it are its own.
        *this = TRtfTabPending();
        return true;
      case ipropTabPos:
        AProps()->AddTabStops()->Add(AValue / 20.0, Alignment, Leader);
        *this = TRtfTabPending();
        return true;
      default:
        return false;
    }
  }
};

struct TRtfRowDef {
  std::vector<TRtfCellDef> Cells;
  TRtfCellDef Pending;
  double RowHeight = 0;
  std::array<double, 4> Padding{-1, -1, -1, -1};
  // Room left empty before the first cell and after the last, and the units they are given in
  // ("\trftsWidthB"/"A": 3 is twips; auto, none and percentages give no width here).
  int32_t WidthBefore = 0, WidthAfter = 0, UnitBefore = 3, UnitAfter = 3;
  // Where the first cell's text stands from the margin ("\trleft", twips); the cells' right
  // edges are measured from the same place.
  int32_t Left = 0;
  // The row's place between the margins ("\\trql", "\\trqc", "\\trqr"), -1 when not given.
  int32_t Align = -1;
  // The order of the row's cells: 1 right to left, 0 left to right, -1 when not given.
  int32_t RTL = -1;
  // Where a floating table stands, as the model keeps it; Floats says the row named any of it.
  bool Floats = false;
  TTAPXFloating Floating;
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
  int32_t Assoc = 0;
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
  // The section gave its own page size ("\pgwsxn", "\pghsxn") or its own orientation
  // ("\lndscpsxn"): a size of its own is taken as given unless it turns the page itself.
  bool OwnSize = false, OwnLandscape = false;
  bool TitlePg = false;
  int32_t Cols = 1;
  // How the section starts ("\sbk..."), -1 when it does not say; header and footer distances
  // from the page's edge in twips, -1 when not given.
  int32_t Break = -1;
  int32_t HeaderY = -1, FooterY = -1;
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
  // The name of the font "\\deff" names, empty when it names none of the font table.
  UString DefaultFontName() const {
    if (FDefFont < 0) return {};
    const TRtfFont& f = Font(FDefFont);
    return f.Id == FDefFont ? f.Name : UString();
  }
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
  // The document's default tab width ("\\deftab"), in twips.
  void SetDefaultTab(int32_t ATwips);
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
  // The text boxes read into each header or footer: a header read again (the groups of a kind are
  // tried in turn) lets go of the boxes of the paragraphs it clears, which would be left behind in
  // the document's list of text boxes without their shapes.
  std::vector<std::pair<TQuarnLogDocEditor*, TQuarnLogDocEditor*>> FHdrFtrBoxes;
  void ClearHdrFtrPart(TQuarnLogDocEditor* APart);
  bool FReplace = false;
  // The document keeps one header of each kind, while each section of a file may show its own.
  // The body is read first: each header group is kept as it was written, with the properties it
  // starts from, and the section it stands in; at the end the one over most of the body is read
  // into the document (ChooseHdrFtrs). FRecording is the group whose bytes are being kept.
  struct THdrFtrGroup {
    std::string Bytes;
    std::unique_ptr<TQuarnCHPX> CHP;
    std::unique_ptr<TQuarnPAPX> PAP;
    int32_t UcCount = 1, FontCodePage = 0, Assoc = 0;
    int64_t Share = 0;
    bool Empty = false;  // read and found to show nothing
  };
  class TRtfDestHdrFtr* FRecording = nullptr;
  void EndHdrFtrRecord(bool AKeep);
  void ChooseHdrFtrs();
  // Shapes: the name of the shape property being read ("\\sn"), and whether a shape's
  // instructions were read, so its result for readers without shapes ("\\shprslt") is passed over.
  UString FShapePropName;
  bool FShapeRead = false;
  // The picture read last in the line, so a shape whose picture it is can give it the shape's size.
  TQuarnGraphicObj* FLastPicture = nullptr;
  // The innermost shape whose instructions are being read, and whether the text being read is a
  // text box's (a box inside a box has no document to go to: its text stays in the outer box).
  class TRtfDestShapeInst* FShape = nullptr;
  bool FInTextBox = false;
  TQuarnLogDocEditor* Editor() const { return FDoc; }
  // The column and page of the section being read, in points, for placing floats.
  TQuarnFloatFrame FloatFrame() const {
    const double page = FSect.PageW / 20.0, left = FSect.MargL / 20.0, right = FSect.MargR / 20.0;
    return {std::max(0.0, page - left - right), left, right, page};
  }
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
    FStylesByNumber[ANumber].push_back(AStyle);
    FStyleByName.emplace(StyleKey(AStyle->Name(), AStyle->Type_()), AStyle);
  }
  // The style last entered under the number; where that style was entered again under another
  // number, an earlier one still under this number serves. Both look-ups are indexed: a stylesheet
  // of many styles, each based on another, is read in time linear in its size.
  TQuarnStyle* FindStyle(int32_t ANumber) {
    auto it = FStylesByNumber.find(ANumber);
    if (it == FStylesByNumber.end()) return nullptr;
    // A style's tag is the number it was last entered under: one tagged otherwise has moved on,
    // and is entered here again should it come back, so it leaves this list for good (each entry
    // is looked past once, however often the number is asked for).
    std::vector<TQuarnStyle*>& entered = it->second;
    while (!entered.empty() && entered.back()->Tag() != ANumber) entered.pop_back();
    return entered.empty() ? nullptr : entered.back();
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
  // Cleared by the mark that this program's newer files carry: they name cell padding as other
  // producers do, and only its older files name the sides as they are called.
  bool FPadByName = true;

 private:
  int32_t DoParse(TStream& AStream);
  int32_t ParseInput(TRtfInput& AIn);
  // Reads a kept header group into APart; whether it shows anything.
  bool ReadHdrFtrGroup(int32_t ASlot, THdrFtrGroup& AGroup, TQuarnLogDocEditor* APart);
  // Kept header groups by slot (footer * 3 + kind, the kinds as QuarnHdrFtrBit counts them), the
  // group each section shows of each slot (-1 none of its own), the section breaks read, and the
  // recording's slot and group.
  std::array<std::vector<THdrFtrGroup>, 6> FHdrFtrGroups;
  // The kept groups of each slot by the hash of their bytes, so a file of many sections finds a
  // repeated header without comparing it with every group before it.
  std::array<std::unordered_map<size_t, std::vector<int32_t>>, 6> FHdrFtrByHash;
  std::vector<std::array<int32_t, 6>> FSectHdrFtr;
  std::vector<TQuarnSEP*> FSectSEPs;
  int32_t FRecordSlot = 0;
  THdrFtrGroup FRecordGroup;
  TQuarnLogDocEditor* FReplayPart = nullptr;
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
  int32_t CellPadSide(int32_t ASide) const;
  void SetBorderSpace(double ASpace);
  TQuarnDocPropBorder* ModelBorder();
  // Tables.
  void CheckTable();
  void CheckCell();
  void AddTable();
  void PopTable();
  void LeaveTables();
  void ApplyOnRow(TQuarnTableRow* ARow);
  // The row last given its cells' definitions, with each cell's right edge and whether it starts
  // cells merged down its column: a cell of the next row that continues a merge joins the cell
  // above it with the same right edge.
  void MergeDown(TQuarnTableRow* ARow);
  TQuarnTableRow* FLastRow = nullptr;
  std::vector<std::pair<int32_t, bool>> FLastRowCells;
  void EndCell();
  void KeepMarkFormat(TQuarnLogPara* APara);
  // Cell and row marks of text not marked as in a table ("\\cell" without "\\intbl", as some
  // writers put tables in notes): the paragraphs since the last mark become the cell.
  bool EndLooseCell();
  void EndLooseRow();
  struct TRtfLooseTable {
    TQuarnLogParas* List = nullptr;
    TQuarnTable* Table = nullptr;   // the item just before Mark in List while the table goes on
    TQuarnTableRow* Row = nullptr;  // the row being filled; none after a row mark
    int32_t Mark = 0;               // where the next cell's paragraphs start in List
  };
  TRtfLooseTable FLoose;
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
  // Whose associated font "\\af" names: kAssocRtl after "\\rtlch", kAssocEastAsian after "\\dbch",
  // nobody's (0, 2) after "\\ltrch", "\\hich" and "\\loch".
  static constexpr int32_t kAssocRtl = 1, kAssocEastAsian = 3;
  int32_t FAssoc = 0;
  int32_t FDefFont = -1;
  TRtfRevision FRev;
  int32_t FRevisionIds = 0;
  void AddRevision(TQuarnCharRun* ARun);
  int32_t FSkipCount = 0;
  char16_t FLastUnicodeChar = 0;
  TRtfTextBuf FText;
  int32_t FCodePage = 0;
  TRtfDestColorTable FColorTable;
  TRtfDestFontTable FFontTable;
  TRtfTabPending FTab;
  int64_t FStoppedAt = 0;
  // The styles entered under each number, in the order they were.
  std::unordered_map<int32_t, std::vector<TQuarnStyle*>> FStylesByNumber;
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
  TRtfInput* FIn = nullptr;
  int64_t FTablesOpened = 0;
  int64_t TableBudget() const { return 256 + (FIn ? FIn->Consumed() / 32 : 0); }
  TQuarnTableRow* FCurrRow = nullptr;
  TQuarnTableCell* FCurrCell = nullptr;
  // Page set-up: FDocSect from the document-level keywords, FSect of the section being read.
  TRtfSection FDocSect, FSect;
  bool FSectDefined = false;
  int32_t FLs = 0, FIlvl = 0;
  // The left and first-line indents the paragraph states before its list ("ls"); see
  // ListIndentStands.
  std::optional<int32_t> FLeftBeforeList, FFirstBeforeList;
  void ApplyListKeyword();
  bool ListIndentStands(TRtfIPROP AProp, int32_t AValue);
  void SectionKeyword(TRtfIPROP AProp, int32_t AValue);
  void ApplySection(const TRtfSection& ASect, TQuarnSEP* ASEP) const;
  // Which headers a page shows, as the file says it: the first-page ones on a section with a
  // title page ("\titlepg"), the even-page ones with facing pages ("\facingp"). This
  // program's older files said "\titlepg" inside the first-page header itself, meaning that
  // every header there is shows.
  bool FFacingPages = false, FTitlePgInHdrFtr = false;
  void ApplyHdrFtrSwitches();
};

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

// A destination whose paragraphs go to another story while the group lasts: the reader's place
// in the body is put aside when the story is entered (FActive) and taken back once, when the
// group ends.
class TRtfDestStory : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool HasDocText() const override { return true; }
  void EndDest() override;
  TRtfNoteState FSaved;
  bool FActive = false;

 protected:
  // Ends the story and gives the reader its place in the body back.
  virtual void Leave() = 0;
};

// A footnote, or with "\ftnalt" an endnote: its paragraphs go to the notes document, and the body
// gets the note's reference where the group stood.
class TRtfDestFootnote : public TRtfDestStory {
 public:
  using TRtfDestStory::TRtfDestStory;
  TQuarnLogDocEditor* FNotes = nullptr;
  int32_t FFirst = 0;
  bool FEndnote = false;

 protected:
  void Leave() override;
};

// A header or footer: its paragraphs go to the document's header or footer of that kind.
class TRtfDestHdrFtr : public TRtfDestStory {
 public:
  using TRtfDestStory::TRtfDestStory;
  ~TRtfDestHdrFtr() override;
  void EndDest() override;
  TQuarnLogDocEditor* FPart = nullptr;

 protected:
  void Leave() override;
};

}  // namespace quarn::rtf
