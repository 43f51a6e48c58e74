// The line breaker of whole-document pagination: the plain line breaker plus the texts that exist
// only while a document is laid out. List paragraphs get their number text from the running list
// counters, and every simple field gets its current result (author, dates, file name, legal
// outline numbers, cross-references, page placeholders) just before its run is measured, so rows
// are broken with the text they will show.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/ustring.h"
#include "layout/number_words.h"
#include "layout/paginate.h"
#include "model/props/numbering.h"

namespace quarn {

class TQuarnLayoutDocument;
class TQuarnLogParas;

// The running counters of one list: per level its last value and whether it was used since it
// last started again.
struct TQuarnListCounters {
  std::array<int32_t, 9> Value{};
  std::array<bool, 9> Used{};
};

// The number text of a counter in a list style: decimal, roman or letters ("a" .. "z", then
// "aa" .. "zz", "aaa" ...). Roman numerals above 3999 and letter runs longer than
// QuarnMaxLetterNumberLength fall back to decimal, so a huge counter never builds a huge text;
// the bound leaves letters to the lists of a few thousand items that long documents number.
UString QuarnListCounterText(TQuarnNumberingStyleType AStyle, int32_t ACounter);
inline constexpr int32_t QuarnMaxLetterNumberLength = 256;

// The number text of a counter in one of the extended formats the engine writes itself without
// the host's numbering event: ordinals ("1st", "22nd") and words ("Twelve", "Twelfth") in
// ALanguage (see number_words.h), zero-padded decimals ("07", or ADigits digits when that is
// more: "007"), numbers in dashes ("- 7 -"), the Chinese, Taiwanese and Japanese counting
// systems, ideographic and full-width digits and enclosed numbers (circled, with a full stop or in
// parentheses 1 to 20, ideographs in circles 1 to 10). False for the other formats and for
// counters a format does not cover (words below 1 or past the language's largest, an enclosed
// number past its range), which keep decimal.
bool QuarnListCounterTextEx(TQuarnNumberingStyleExType AStyle, int32_t ACounter, UString& AText,
                            TQuarnNumberLanguage ALanguage = anlEnglish, int32_t ADigits = 0);

class TQuarnPaginatorImpl : public TQuarnPaginator {
 public:
  // Measures with the main document's master properties; AMainDoc may be nil (then fields that
  // need the document keep their text).
  explicit TQuarnPaginatorImpl(TQuarnLayoutDocument* AMainDoc);

  // Forgets the tab state and zeroes the legal outline counters: every document pagination starts
  // here.
  void ClearFieldData();
  void CalcField(TQuarnLogPara* APara, TQuarnCharRunSimpleField* ACharRun) override;
  // Gives every list paragraph of AParas, tables included, its number text, in reading order.
  // Numbering is a pass of its own before rows are made, since table cells are broken into
  // rows more than once.
  void NumberParas(TQuarnLogParas* AParas, int32_t ADepth = 0);
  // Sets APara's number text from its numbering level and moves its list's counters on.
  void DoParaNumbering(TQuarnLogPara* APara);
  // Forgets the list counters: a document part (body, a header, the endnotes) numbers its lists
  // from their start.
  void ClearListCounters() { FListCounters.clear(); }
  // What the fields and lists of one paragraph hand on to the next: the legal outline counters
  // and the list counters. A layout that breaks a document's paragraphs again takes it back to
  // where their first breaking began, so the second gives the texts the first did.
  struct TFieldState {
    std::array<int32_t, 16> OutlineLevels{};
    std::unordered_map<const void*, TQuarnListCounters> ListCounters;
  };
  TFieldState FieldState() const { return {FOutlineLevels, FListCounters}; }
  void SetFieldState(const TFieldState& AState) {
    FOutlineLevels = AState.OutlineLevels;
    FListCounters = AState.ListCounters;
  }

  // What CensusFonts asks the surface of the font it holds: whether measuring a text with it may
  // add a face of its own (a fallback face for a character the font lacks, the font's Unicode
  // form), and the end of the units from the blank on that it never does for (0x20 for none).
  struct TFaceProbe {
    std::function<bool(UStringView AText)> MayAddFaces;
    std::function<char16_t()> PlainEnd;
  };
  // Sets on AGDI the fonts breaking APara would set, in the order it sets them first, without
  // breaking it: the document's default font, the list label's, each run's (a field given its
  // text first). Where measuring a text may add a face (AProbe), or the mark's font was never set
  // and breaking could set it for an empty row, the answer is false, having set only fonts its
  // breaking sets before: only breaking APara tells the rest. Fields are then as they were.
  bool CensusFonts(TQuarnGDI* AGDI, TQuarnLogPara* APara, const TFaceProbe& AProbe);
  // Forgets which font the surface holds (another was set since); BeginCensus all CensusFonts
  // set too (a new document is measured).
  void ForgetCensusFont() { FCensusHeld = -1; }
  void BeginCensus() {
    FCensusHeld = FCensusLast = FCensusBefore = -1;
    FCensusMarkKnown = FCensusMaster = false;
    FCensusFaces.clear();
    FCensusBehind = nullptr;
    ForgetRunFontNotes();
  }
  // Gives FFontData the font the census last met where a kept one stood for it (CensusRunFont):
  // before anything else reads FFontData, so that it holds what resolving every run left.
  void CatchUpCensusFont();

  // Breaks APara's rows as Paginate does, unless the rows it holds were broken by this object from
  // what the paragraph still is: the same runs unchanged (their change numbers), each run's
  // resolved font, the paragraph's resolved indents, alignment, line spacing, direction and
  // numbering, the same width, surface (resolution, zoom, printing) and hidden-text setting. Then
  // the rows are kept as they are, for what breaking them again would give. Paragraphs whose
  // rows depend on more are always broken: those in table cells, beside floating graphics, with
  // tabs (tab stops), fields, note marks, inline graphics or pictures or form fields, and those
  // whose mark measured an empty row. The record lives with the rows (so it goes with its
  // paragraph), one per paragraph: what is kept is bounded by the document.
  void PaginateReusing(TQuarnGDI* AGDI, TQuarnLogPara* APara, double APaperWidth);
  // Paragraphs whose rows PaginateReusing kept, since construction.
  int64_t RowsReused() const { return FRowsReused; }

  // What the host's numbering handler receives as its sender.
  void* Sender() const { return FSender; }
  void SetSender(void* AValue) { FSender = AValue; }
  TQuarnLayoutDocument* MainDoc() const { return FMainDoc; }
  const std::array<int32_t, 16>& OutlineLevels() const { return FOutlineLevels; }

  // The longest text a cross-reference takes from its bookmark: a reference placed inside its own
  // bookmark would otherwise double the text with every pagination.
  static constexpr size_t MaxRefLength = 32768;

 private:
  UString AutonumLGL(TQuarnLogPara* APara);

  // Builds FKey for APara; false when its rows are not to be reused.
  bool MakeBreakKey(TQuarnGDI* AGDI, TQuarnLogPara* APara, double APaperWidth);
  // A new generation when the surface or the hidden-text setting changed, or the fonts met fill
  // their table: rows recorded by an older one are broken again.
  void NoteSurface(TQuarnGDI* AGDI);
  // The number standing for the font FFontData resolved to, in this generation.
  uint64_t FontNumber();

  TQuarnLayoutDocument* FMainDoc;
  // What the measured widths depend on besides the fonts.
  struct TSurface {
    TQuarnGDI* GDI = nullptr;
    int32_t PPIX = 0;
    int32_t PPIY = 0;
    double Zoom = 0;
    bool Printing = false;
    bool ShowHidden = false;
    bool KeepTrailingSpaces = false;
    bool operator==(const TSurface&) const = default;
  } FSurface;
  uint64_t FGeneration = 0;
  // The distinct fonts met in this generation, as the surface is handed them.
  struct TFont {
    UString Name, ComplexFallback;
    double Size, UnderlinePos, UnderlineSize, SubsSuperOffs, CharSpacing;
    int32_t Rotation;
    uint32_t ULColor, Color, FillColor, HighlightColor;
    uint8_t CharSet;
    int32_t Underline, SubSuperscript;
    bool Bold, Italic, StrikeOut, Hidden, AllCaps, SmallCaps, RunRTL;
    const void* Border;
    const void* Revision;
    bool operator==(const TFont&) const;
  };
  std::vector<TFont> FFonts;
  std::unordered_multimap<uint64_t, uint32_t> FFontsByHash;
  TFont FFont;
  uint32_t FLastFont = 0;
  std::vector<uint64_t> FKey;
  std::unique_ptr<TQuarnFloatSizes> FIndents;
  int64_t FRowsReused = 0;
  // The faces CensusFonts set on the surface, as the surface tells a face apart (its name,
  // weight, slant and strike-out), each with the end of its plain units (TFaceProbe::PlainEnd);
  // the one the surface holds (-1: not known) and the one FFontData has.
  struct TCensusFace {
    UString Name;
    bool Bold = false, Italic = false, StrikeOut = false;
    char16_t PlainEnd = 0x20;
  };
  std::vector<TCensusFace> FCensusFaces;
  int32_t FCensusHeld = -1;
  // The faces CensusFace found last and the one before, and whether the default font's face was
  // set.
  mutable int32_t FCensusLast = -1, FCensusBefore = -1;
  bool FCensusMaster = false;
  // FFontData's face among FCensusFaces, -1 for a face never set.
  int32_t CensusFace() const;
  // Notes that breaking sets FFontData's font: a face never set is set on the surface. Answers
  // the face.
  int32_t CensusSetFont(const TFaceProbe& AProbe);
  // Notes that breaking sets ARun's font (of a paragraph with APAPX), as CensusSetFont; a run
  // whose font is kept (TQuarnPaginator::RunFontKey) with its face noted is not resolved again,
  // and its kept font stands for FFontData (FCensusBehind) until CatchUpCensusFont.
  int32_t CensusRunFont(const TQuarnCharRun* ARun, const TQuarnPAPX* APAPX, const TFaceProbe& AProbe);
  const TQuarnFontDataDoc* FCensusBehind = nullptr;
  // Whether measuring AText with FFontData's font (of AFace) may add a face; the surface is given
  // the font first where the answer is not known without it.
  bool CensusMayAdd(int32_t AFace, UStringView AText, const TFaceProbe& AProbe);
  // Whether the face of the mark of the paragraph with APAPX (FPara) was set, or the mark is not
  // measured.
  bool CensusKnowsMark(const TQuarnPAPX* APAPX);
  // The style and mark formatting of the last paragraph whose mark's face was known.
  const void* FCensusMarkStyle = nullptr;
  const void* FCensusMarkOwn = nullptr;
  bool FCensusMarkKnown = false;
  std::array<int32_t, 16> FOutlineLevels{};
  std::unordered_map<const void*, TQuarnListCounters> FListCounters;
  static constexpr int32_t kMaxNumberingDepth = 1000;
  void* FSender = nullptr;
};

}  // namespace quarn
