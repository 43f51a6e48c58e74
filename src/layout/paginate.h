// Paragraph line breaking: one paragraph becomes physical rows for a drawing surface and a line
// width in pixels. The runs are cut into words (a word takes its trailing spaces along, a hyphen
// ends a word), every word is measured once with the surface, and rows fill word by word; line
// breaks end rows, tabs jump to their stops, inline graphics take their size, and the paragraph's
// indents and the floating graphics beside it narrow the line.
//
// Widths are pixels held as doubles; rows store them as floats.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/object_list.h"
#include "base/ustring.h"
#include "layout/autospace.h"
#include "model/core/text_chars.h"
#include "model/text/char_runs.h"

namespace quarn {

class TQuarnGDI;
class TQuarnLogPara;
class TQuarnCharRun;
class TQuarnCharRuns;
class TQuarnCharRunTab;
class TQuarnCharRunSimpleField;
class TQuarnFontDataDoc;
class TQuarnCHP;
class TQuarnPAP;
class TQuarnPAPX;
class TQuarnNumbering;
class TQuarnTabStop;
class TQuarnPhyRow;
class TQuarnParaData;
class TQuarnStyle;
class TQuarnCHPX;

// A page break, or a column break (pages have one column, so it starts the next page): it ends
// its row like a line break, and pagination starts a page after the row holding it.
bool QuarnBreaksPage(const TQuarnCharRun* ACR);

// The factor a paragraph's rows advance by: its line spacing for the proportional kinds, 1 for
// exact and at-least spacing, whose rows already carry their fixed height (never 0 or less).
double QuarnRowSpacingFactor(const TQuarnParaData* AData);
// The room a line takes in the stack: its line height times the paragraph's line spacing
// (ALineSpacing, QuarnRowSpacingFactor), or its own height when its ascent is taller than the line
// (an inline picture); never nothing. The stacking places lines by it and the line breaking steps
// past the floats beside a paragraph by it, so both agree on where each line stands.
double QuarnLineAdvance(const TQuarnPhyRow* ARow, double ALineSpacing);
// A row's share of that room: none for a piece of a line beside a float whose next piece stands
// at the same height, the line's for the line's last piece (or a row that is the whole line).
double QuarnRowAdvance(const TQuarnPhyRow* ARow, double ALineSpacing);
// The height in points that exact or at-least line spacing asks for; the model keeps those
// values in lines of 12 points (240ths of a line in the file are twentieths of a point), and a
// height beyond 1584 points (22 inches) is damage. 0 for the proportional kinds.
double QuarnFixedLineHeightPt(const TQuarnParaData* AData);
// Whether APAPX's paragraph breaks its lines between characters where a word does not fit (word
// wrapping turned off by the paragraph, its style chain or the document's defaults) rather than
// before the word.
bool QuarnBreaksInWords(const TQuarnPAPX* APAPX);
// The formatting a list label takes over its paragraph style's: the paragraph mark's own (the
// label stands for the mark's text), then its level's. The mark's hidden switch is left out: it
// joins the paragraph to the next rather than hiding the label.
void QuarnLabelFormat(const TQuarnPAPX* APAPX, const TQuarnNumbering* ALevel, TQuarnCHPX& ALabel);

// A width taken from the line at the left or right edge, for a remaining height. A float that
// starts lower down (FSkip above 0: pixels from the current row's top to its top) takes nothing
// from the rows above it.
class TQuarnFloatSize {
 public:
  double FWidth = 0;
  double FHeight = 0;
  double FCurrHeight = 0;
  double FSkip = 0;
  // A float the text runs on both sides of also leaves room on its far side: pixels from the
  // column's edge on its own side to where it (with its distance from text) begins; -1 for none.
  double FBeyond = -1;
  // The width the float takes from its paragraph's first line when FHasFirstLineWidth (the indent
  // on the text's start side, which a hanging indent reaches back into; it may be negative).
  double FFirstLineWidth = 0;
  bool FHasFirstLineWidth = false;
  bool FAlignRight = false;
};

// Paragraph indents and floating graphics as widths taken from the line.
class TQuarnFloatSizes : public ObjectList<TQuarnFloatSize> {
 public:
  TQuarnFloatSizes() : ObjectList(true) {}
  // Frees the floats and forgets the indents.
  void Clear();
  // AHeight counts from the current row's top, ASkip pixels of it before the float starts.
  void Add(int32_t AWidth, int32_t AHeight, bool AAlignRight, int32_t ASkip = 0, int32_t ABeyond = -1);
  // Collects the indents of APAPX (its paragraph style's first, outside table cells); a zero value
  // never overrides one already collected.
  void Apply(const TQuarnPAPX* APAPX, bool AIsCell);
  // Takes the indents of a paragraph whole: AData resolved along its style's based-on chain (a
  // list level's over the style's), APAPX's own values over them, an explicit zero included.
  void ApplyResolved(const TQuarnParaData* AData, const TQuarnPAPX* APAPX);
  // The collected indents as floats: left and right for the whole paragraph, the first line's.
  // The first line starts on the text's start side (the right in a right-to-left paragraph): a
  // first-line indent narrows it there, a hanging one (unless AHanging is false: a list label
  // stands there) widens it there, by as much as the line reaches back into the indent.
  void AddApply(bool AHanging = true);
  // The first line starts AX pixels from the left edge (a list item's text that starts left of
  // its indent, after a label followed by a space or a tab to an earlier stop): the indents at
  // the left take no more than that from it, so the line is wider by what it reaches back.
  void StartFirstLineAt(double AX);
  // Runs the floats down by AHeight and drops those that have ended.
  void Dec(double AHeight);
  double GetWidth() const;
  double GetXOffset() const;
  // The width a row may fill: the line less the floats, never under 20 pixels.
  double PaginateWidth() const;
  // The width a word is cut to when wider: the line's main piece's.
  double WordLimit() const;
  void SetGraphicWidth() { FGraphicWidth = GetWidth(); }
  // The height, pixels, a first row is taken to have until one has been laid out.
  void SetRowEstimate(double AHeight) {
    FLastAdvance = std::isfinite(AHeight) ? std::max(0.0, AHeight) : 0.0;
  }
  // When the floating graphics (the first AGraphics entries) leave the line less than AMinRoom
  // pixels beside them, the text goes below them instead: the graphics stop narrowing the rows
  // and the height the text must move down is answered (0 when the text fits beside them).
  double MoveBelowGraphics(int32_t AGraphics, double AMinRoom);
  // A line break that clears floats (AClear, a TQuarnBreakClear) ends the line beside them: the
  // floats among the first AGraphics entries on the sides it names that have started stop
  // narrowing the rows, and the height the next line must move down to pass them is answered.
  // ACleared counts the entries dropped.
  double ClearGraphics(int32_t AGraphics, uint8_t AClear, int32_t& ACleared);

  // A line beside floats the text runs on both sides of is filled in pieces, in reading order:
  // the room left of such a float at the left, the room between the floats, the room right of
  // such a float at the right. A piece narrower than FMinPiece pixels is not used.
  enum TSegment : uint8_t { segLeft, segMain, segRight };
  TSegment Segment() const { return FSegment; }
  // Starts a line at its first piece.
  void StartLine();
  // Moves on to the line's next piece; false when the line has no further piece.
  bool NextSegment();
  double FMinPiece = 0;

  TQuarnGDI* FGDI = nullptr;
  double FPaperWidth = 0;
  double FGraphicWidth = 0;
  bool FRTL = false;
  double FIndentLeft = 0;
  double FIndentRight = 0;
  double FIndentFirstLine = 0;
  double FIndentHanging = 0;

 private:
  // Whether a float narrows the current row: it has started, or starts above the bottom of a row
  // as high as the last. Text wraps around the whole box the float takes, distance from text
  // included, so a row whose descent alone reaches into that box gives way as well; only a float
  // that starts within a point of the row's bottom (rounding) leaves the row its width.
  bool Started(const TQuarnFloatSize* AFloat) const;
  // The width a float takes from the current line.
  double Taken(const TQuarnFloatSize* AFloat) const {
    return FFirstLine && AFloat->FHasFirstLineWidth ? AFloat->FFirstLineWidth : AFloat->FWidth;
  }
  // The room of the piece beyond the floats on one side: its width (0 when none) and its start.
  double BeyondRoom(bool ARight, double& AStart) const;
  // The width the floats and indents take from the line's main piece.
  double MainTaken() const;
  double FLastAdvance = 0;
  // Until the paragraph's first line is closed.
  bool FFirstLine = true;
  TSegment FSegment = segMain;
  void ApplyLevel(const TQuarnPAPX* APAPX, bool AIsCell, int32_t ADepth);
};

// The measured current word: where it starts and ends in its run, its leading spaces, its own
// characters and its trailing spaces, with their widths.
class TQuarnWordData {
 public:
  TQuarnWordData();
  virtual ~TQuarnWordData();
  TQuarnWordData(const TQuarnWordData&) = delete;
  TQuarnWordData& operator=(const TQuarnWordData&) = delete;

  // The word starts and ends at ACRPos; no runs, counts and widths 0 (the tab stop, tab count, row
  // width and width after the tab stay).
  void Clear(int32_t ACRPos);
  // Takes the next word of CR's text from offset ASource (0-based) on and moves ASource past it.
  // Answers whether text remained on entry; a run without text still yields its empty word.
  bool NextWord(TQuarnCharRun* CR, const UString& AText, int32_t& ASource);
  // Tells the word reader what the text of the run whose words come next holds, asked once for all
  // its words (NextWord asks nothing of it until then).
  void TakeRunText(UStringView AText);
  // The surface's width of a stretch of text, without its trailing U+000B characters.
  double TextWidth(const char16_t* AText, int32_t ALength);
  // The width of the widest piece of a word that a line may not break inside (the whole word but
  // for East Asian text, which breaks between its characters).
  double WidestPiece(const char16_t* AWord, int32_t ALength);
  double TextWidth(const UString& AText) {
    return TextWidth(AText.data(), static_cast<int32_t>(AText.size()));
  }

  int32_t TotCharCount() const { return FLeadingSpaceCount + FCharCount + FTrailingSpaceCount; }
  double TotWidth() const { return FLeadingSpaceWidth + FWidth + FTrailingSpaceWidth; }
  double WidthBeginning() const { return FLeadingSpaceWidth + FWidth; }
  double WidthEnd() const { return FWidth + FTrailingSpaceWidth; }
  static bool CharIsSpace(char16_t C) { return C == u' '; }
  static bool CharIsSpaceLeading(char16_t C) { return CharIsSpace(C); }
  static bool CharIsSpaceTrailing(char16_t C) { return CharIsSpace(C); }
  static bool CharIsBreakingChar(char16_t C) { return C == u'-'; }
  // A word ends after a hyphen or an optional hyphen, a line may break there.
  static bool CharEndsWord(char16_t C) { return CharIsBreakingChar(C) || C == kSoftHyphen; }

  TQuarnFloatSizes* FloatSize() const { return FFloatSize.get(); }
  // The widest word of text met since the last reset, whole even when a line had to cut it, in
  // pixels; a word too long to be worth measuring counts as wider than any line.
  double MaxWordWidth() const { return FMaxWordWidth; }
  void ResetMaxWordWidth(double AWidth = 0) { FMaxWordWidth = AWidth; }

 protected:
  TQuarnLogPara* FPara = nullptr;
  TQuarnGDI* FGDI = nullptr;
  TQuarnFontDataDoc* FFontData = nullptr;
  bool FHasFootnote = false;
  std::unique_ptr<TQuarnFloatSizes> FFloatSize;
  double FRowWidth = 0;
  // The East Asian gaps FPara takes (QuarnAutoSpaceKinds).
  unsigned FAutoSpaceKinds = QuarnAutoSpaceAll;
  // FPara has word wrapping off (QuarnBreaksInWords): a Korean word the row cannot hold whole
  // fills the row and goes on on the next one.
  bool FBreaksInWords = false;
  TQuarnCharRun* FCR1 = nullptr;
  TQuarnCharRun* FCR2 = nullptr;
  int32_t FCRPos1 = 1;
  int32_t FCRPos2 = 1;
  int32_t FLeadingSpaceCount = 0;
  double FLeadingSpaceWidth = 0;
  int32_t FCharCount = 0;
  double FWidth = 0;
  double FWidthAfterTab = 0;
  int32_t FTrailingSpaceCount = 0;
  double FTrailingSpaceWidth = 0;
  // The tallest ascent, descent and line height of the faces that print the word's characters
  // its run's font lacks; 0 for a word the font prints itself.
  double FFallbackAscent = 0;
  double FFallbackDescent = 0;
  double FFallbackLineHeight = 0;
  // The surface was asked for the fallback faces of the word (the three above are 0 otherwise).
  bool FFallbackAsked = false;
  // The part of FWidth that stands past the line's end: the width of a closing mark the word was
  // cut after, which hangs into the margin rather than start the next line.
  double FHangWidth = 0;
  // The word ends in an optional hyphen (no spaces after it): the width of the hyphen the row
  // shows when it ends there, which the row must have room for then. 0 for other words.
  double FSoftHyphenWidth = 0;
  bool FCollectBreakChars = false;
  TQuarnTabStop* FTabStop = nullptr;
  int32_t FTabCount = 0;
  // The current run is hidden text: its characters keep their positions but take no room.
  bool FHiddenRun = false;
  // The word just taken joins the text before it with no break between (it has no leading
  // spaces and starts with a character that does not allow a break before it), and ends without
  // allowing a break after it (no trailing spaces, no hyphen, not cut): runs split inside a word.
  bool FStartsGlued = false;
  bool FEndsGlued = false;
  // The word opens its run with a character no line starts with; it ends its run with a character
  // (no space, not cut), and that character is one no line ends with.
  bool FStartsClosing = false;
  bool FEndsText = false;
  bool FEndsOpening = false;
  // A word ending its run in East Asian text: the code units and width after the last break inside
  // it (0: no break inside).
  int32_t FTailLength = 0;
  double FTailWidth = 0;
  // Whether ordinary words of CR may follow from ASource on (not the run's first word, a run of
  // plain Latin text, no tab stop, hidden text or cut word about it); takes the surface's width
  // table for them.
  bool PlainWordsMayFollow(const TQuarnCharRun* CR, const UString& AText, int32_t ASource);
  // The row index of the paragraph, for the first-tab rule of MapTab.
  virtual int32_t CurrentRowIndex() const { return 0; }
  // The width of the text ending the current row that a word joined to it would take along to the
  // next row; 0 when there is none.
  virtual double CarriedWidth() const { return 0; }

 private:
  // The kept length of a word of ALength characters whose width may exceed the line: the longest
  // prefix that fits (at least one character), found by growing prefixes and dropping characters
  // from the first one that is too wide, so an endless word costs time in proportion to what is
  // kept, not to what is left. AWidth receives the kept prefix's width.
  int32_t FitWord(const char16_t* AWord, int32_t ALength, double ALimit, double& AWidth);
  // Where a word with East Asian text that does not fit in ARoom, the room left on its row, breaks
  // within that room: at the last place a line may break there, or after a closing mark where the
  // room ends, which hangs past it (AHang its width). 0 when it may not break within the room;
  // AWidth and AHang are only set otherwise.
  int32_t CutToRoom(const char16_t* AWord, int32_t ALength, double ARoom, double& AWidth, double& AHang);
  // Where a word that does not fit in ARoom is cut with word wrapping off: after the last whole
  // character (grapheme cluster) that fits, AWidth its width; 0 when not even the first one fits.
  int32_t FillRoom(const char16_t* AWord, int32_t ALength, double ARoom, double& AWidth);
  // TextWidth of a piece of the current run's text: without the search for East Asian gaps and
  // U+000B characters when the run holds none.
  double RunTextWidth(const char16_t* AText, int32_t ALength);
  // The width of ACount spaces in the run's font. Every word measures the spaces after it, nearly
  // always one: the last count measured is kept until the next run (Clear), which may change the
  // font.
  double SpaceWidth(const char16_t* ASpaces, int32_t ACount);
  // Counts and measures the spaces after the kept part of a word (AKept characters from
  // AWordStart, AWordWidth wide) and answers where they end.
  int32_t TakeTrailingSpaces(const char16_t* AText, int32_t ALength, int32_t AWordStart, int32_t AKept,
                             double AWordWidth, bool ATextLike);
  // The stretch of ordinary words (TQuarnRowPaginateStack::PushPlainWords) measures as NextWord
  // does, from the same tables.
  friend class TQuarnRowPaginateStack;
  double FMaxWordWidth = 0;
  // What the current run's text holds (TakeRunText): no unit from U+0370 up, so no word of it needs
  // a face other than the run's font; no control character and no East Asian character, so its
  // words measure as the surface measures them.
  bool FRunLatin = false;
  bool FRunPlain = false;
  int32_t FSpaceCount = 0;
  double FSpaceWidth = 0;
  // A word cut for being too wide: its run and where it ends, so the pieces that follow need not
  // look for its end again.
  const TQuarnCharRun* FCutRun = nullptr;
  int32_t FCutEnd = -1;
  // The surface's width table and font size for the ordinary words being taken (SimpleWidths).
  const uint16_t* FPlainWidths = nullptr;
  double FPlainFontSize = 0;
};

// The row under construction and the bookkeeping across rows of one paragraph.
class TQuarnRowPaginateStack : public TQuarnWordData {
 public:
  // Prepares for APara: floats from the graphics handed in, indents, justification.
  void Clear(TQuarnLogPara* APara);
  void BeginRow(TQuarnCharRun* CR, int32_t CRPos, bool ANewPara);
  void UpdateRow(TQuarnCharRun* CR, int32_t CRPos);
  void EndRow();
  void EndRow(TQuarnCharRun* CR, int32_t CRPos);
  void FixLineHeight();
  void EndLineBreak();
  void Push();
  // NextWord and Push of the ordinary words from ASource on that go on the current row after the
  // text there, without the cases Push weighs for other words; stops, ASource at it, at the first
  // word that is not one: its run's last, one measured otherwise than whole, or one wider than
  // the row's room or the line's piece. Nearly every word of a document goes this way.
  void PushPlainWords(TQuarnCharRun* CR, const UString& AText, int32_t& ASource);
  // Deletes the paragraph's rows after the current one.
  void Cleanup();

  bool KeepTrailingSpaces() const { return FKeepTrailingSpaces; }
  void SetKeepTrailingSpaces(bool v) { FKeepTrailingSpaces = v; }
  bool NextIsLineBreak() const { return FNextIsLineBreak; }
  double WidthAfterTab() const { return FWidthAfterTab; }
  void SetPixGrWidthL(int32_t v) { FPixGrWidthL = v; }
  void SetPixGrHeightL(int32_t v) { FPixGrHeightL = v; }
  void SetPixGrWidthR(int32_t v) { FPixGrWidthR = v; }
  void SetPixGrHeightR(int32_t v) { FPixGrHeightR = v; }
  void SetPixGrSkipL(int32_t v) { FPixGrSkipL = v; }
  void SetPixGrSkipR(int32_t v) { FPixGrSkipR = v; }
  void SetPixGrBeyondL(int32_t v) { FPixGrBeyondL = v; }
  void SetPixGrBeyondR(int32_t v) { FPixGrBeyondR = v; }

 protected:
  int32_t CurrentRowIndex() const override { return FRowIndex; }
  double CarriedWidth() const override {
    return FLastEndsText && FGlue.Valid && FGlue.Row == FRowIndex && FGlue.WidthBefore > 0
               ? std::max(0.0, FRowWidth - FGlue.WidthBefore)
               : 0.0;
  }
  friend class TQuarnPaginator;

  TQuarnPhyRow* FRow = nullptr;
  int32_t FRowIndex = -1;
  int32_t FLogPos = 1;
  double FMaxAscent = 0;
  double FMaxDescent = 0;
  double FMaxLineSpacing = 0;
  double FLastTrailingWidth = 0;
  // The hyphen the row shows when it ends after the last word pushed (FSoftHyphenWidth).
  double FLastSoftHyphenWidth = 0;
  bool FKeepTrailingSpaces = false;
  bool FNextIsLineBreak = false;
  // The break that set FNextIsLineBreak is a page or column break.
  bool FNextBreaksPage = false;
  // The floats the line break that set FNextIsLineBreak clears (TQuarnBreakClear).
  uint8_t FNextClears = 0;
  // Rows that start below floats a line break cleared, with the height each moves down (pixels).
  std::vector<std::pair<int32_t, double>> FClearedRows;
  int32_t FPixGrWidthL = 0;
  int32_t FPixGrHeightL = 0;
  int32_t FPixGrWidthR = 0;
  int32_t FPixGrHeightR = 0;
  // Pixels from the paragraph's top to where its floats on each side start.
  int32_t FPixGrSkipL = 0;
  int32_t FPixGrSkipR = 0;
  // Room beyond the floats the text runs on both sides of (TQuarnFloatSize::FBeyond); -1 none.
  int32_t FPixGrBeyondL = -1;
  int32_t FPixGrBeyondR = -1;
  // Floating graphics among the paragraph's float sizes (they come first).
  int32_t FGraphicFloats = 0;
  // Where the word on the current row that the last pushed text piece belongs to begins, when that
  // word is made of pieces of several runs with no break between them: a piece that does not fit
  // takes the whole word to the next row, not only itself.
  struct TGlue {
    bool Valid = false;
    int32_t Row = -1;
    TQuarnCharRun* StartCR = nullptr;  // the word's first character
    int32_t StartPos = 1;
    int32_t LogPos = 1;
    TQuarnCharRun* EndCR = nullptr;  // the row's last character before the word
    int32_t EndPos = 0;
    double WidthBefore = 0;      // the row's width up to the word
    double TrailingWidth = 0;    // the spaces that end the row before the word
    double SoftHyphenWidth = 0;  // the hyphen shown where the row before the word ends
  } FGlue;
  bool FLastEndsGlued = false;
  bool FLastEndsText = false;
  bool FLastEndsOpening = false;

 private:
  void AddFootnoteFlag();
  // Raises the row's extents to those of the fallback faces of the word just placed on it. Defined
  // inline beside Push, its only caller, as it runs for every word.
  void TakeFallbackExtents();
  // Records where the word just placed on the row begins (after its leading spaces), so that a
  // piece of it from a later run that does not fit takes the whole word to the next row. The row
  // ended at AEndBeforeCR/AEndBeforePos with ATrailingBefore of spaces before the word; AMayMove
  // is false for a word that may not move. Defined inline beside Push and PushPlainWords, its
  // only callers, as it runs for every word.
  void GlueWordStart(bool AMayMove, int32_t ALogPosBefore, TQuarnCharRun* AEndBeforeCR, int32_t AEndBeforePos,
                     double ATrailingBefore);
  // Gives the rows of the line just filled one height and baseline, runs the floats down by it
  // and starts the next line.
  void CloseLine();
  // The current row is still empty and the word does not fit its piece of the line: the row
  // moves on to the next piece (or line). False when it is already in the line's main piece.
  bool SkipPiece();
  // The row that starts the line being filled.
  int32_t FLineFirstRow = 0;
  // No word has been placed on the current row yet.
  bool FRowEmpty = true;
};

// The line breaker: one paragraph at a time, reused across paragraphs and paginations.
class TQuarnPaginator {
 public:
  TQuarnPaginator(const TQuarnCHP* AMasterCHP, const TQuarnPAP* AMasterPAP);
  virtual ~TQuarnPaginator();
  TQuarnPaginator(const TQuarnPaginator&) = delete;
  TQuarnPaginator& operator=(const TQuarnPaginator&) = delete;

  // Rebuilds APara's rows for a line APaperWidth pixels wide.
  void Paginate(TQuarnGDI* AGDI, TQuarnLogPara* APara, double APaperWidth);
  // Forgets the last tab run and counts no tabs.
  void Clear();
  // Called for every simple-field run before it is measured; a subclass sets the field's text.
  virtual void CalcField(TQuarnLogPara* APara, TQuarnCharRunSimpleField* ACharRun);
  void Cleanup() {}

  TQuarnFloatSizes* FloatSize() const { return FRowStack->FloatSize(); }
  double MaxWordWidth() const { return FRowStack->MaxWordWidth(); }
  void ResetMaxWordWidth(double AWidth = 0) { FRowStack->ResetMaxWordWidth(AWidth); }
  bool KeepTrailingSpaces() const { return FRowStack->KeepTrailingSpaces(); }
  void SetKeepTrailingSpaces(bool v) { FRowStack->SetKeepTrailingSpaces(v); }
  void SetPixGrWidthL(int32_t v) { FRowStack->SetPixGrWidthL(v); }
  void SetPixGrHeightL(int32_t v) { FRowStack->SetPixGrHeightL(v); }
  void SetPixGrWidthR(int32_t v) { FRowStack->SetPixGrWidthR(v); }
  void SetPixGrHeightR(int32_t v) { FRowStack->SetPixGrHeightR(v); }
  void SetPixGrSkipL(int32_t v) { FRowStack->SetPixGrSkipL(v); }
  void SetPixGrSkipR(int32_t v) { FRowStack->SetPixGrSkipR(v); }
  void SetPixGrBeyondL(int32_t v) { FRowStack->SetPixGrBeyondL(v); }
  void SetPixGrBeyondR(int32_t v) { FRowStack->SetPixGrBeyondR(v); }
  // Hidden text takes room and shows only when asked for (off by default, as printed).
  bool ShowHiddenText() const { return FShowHidden; }
  void SetShowHiddenText(bool v) { FShowHidden = v; }
  // Resolving a run's font is much of what breaking a short paragraph costs (table styles and
  // their parts, the paragraph style's chain), and a document's runs take few distinct fonts.
  // While a whole document is laid out its formatting does not change, so between BeginRunFonts
  // and EndRunFonts (nested: the outermost pair counts) the font of a run with no formatting of
  // its own is kept by what decides it (TRunFontKey); outside them every run is resolved afresh.
  void BeginRunFonts();
  void EndRunFonts();

 protected:
  // What decides the font of a run without formatting of its own: what the run resolves it from
  // and the script of its text's first letter.
  struct TRunFontKey {
    TQuarnRunFontInputs Inputs;
    uint8_t Slot = 0;
    bool operator==(const TRunFontKey& AOther) const {
      return Slot == AOther.Slot && Inputs == AOther.Inputs;
    }
  };
  // A font kept between BeginRunFonts and EndRunFonts; Face is for a caller's own note on it
  // (-1 until one is made).
  struct TKeptRunFont;
  // Fills AKey for ARun (of a paragraph with APAPX); false for a run whose font is not kept (it
  // has formatting of its own, its paragraph mark's formatting applies to it, no default
  // properties, or fonts are not being kept).
  bool RunFontKey(const TQuarnCharRun* ARun, const TQuarnPAPX* APAPX, TRunFontKey& AKey) const;
  // The font kept for AKey, or nil; KeepRunFont keeps FFontData's as AKey's (resolved for it).
  TKeptRunFont* FindRunFont(const TRunFontKey& AKey);
  TKeptRunFont* KeepRunFont(const TRunFontKey& AKey);
  // Gives FFontData ARun's font, as TQuarnCharRun::SetupFontData does.
  void SetupRunFont(const TQuarnCharRun* ARun, const TQuarnPAPX* APAPX);
  // Whether Paginate need not set the document's default font on FGDI before FPara's runs (of
  // ARuns), only read the line height it gives (FDefaultLineHeight): it was set on this surface
  // since the document's layout began, so setting it again adds no face, and the first run's
  // font, set before anything is measured, replaces it whole on the surface and in FFontData.
  bool DefaultFontPasses(const TQuarnCharRuns* ARuns) const;
  // The notes made on the kept fonts (TKeptRunFont::Face) are dropped.
  void ForgetRunFontNotes();
  static const TQuarnFontDataDoc& KeptFont(const TKeptRunFont& AKept);
  static int32_t& KeptFace(TKeptRunFont& AKept);

  void BeginCharRun(int32_t AIndex);
  // Where a list paragraph's first line of text starts, in pixels from the text area's left edge,
  // after its label: at the next tab stop past the label's end (a tab stop of the paragraph, its
  // indent, else the document's default tab stops), a space after it, or right at its end, as
  // the level's suffix says. Negative for a paragraph without a label whose text it moves.
  double ListTextStart();
  // The label ListTextStart places, read from FPara: nil for a paragraph without one that moves
  // its text (no list level, a right-to-left paragraph, a picture bullet); APAPX and ALevel as
  // read. ApplyLabelFont gives FFontData the label's font.
  const UString* LabelText(const TQuarnPAPX*& APAPX, TQuarnNumbering*& ALevel) const;
  void ApplyLabelFont(const TQuarnPAPX* APAPX, const TQuarnNumbering* ALevel);
  // Gives FFontData FPara's mark's font, which SizeEmptyRows measures empty rows by; false when
  // the mark is hidden text that is not shown (then nothing is measured).
  bool ApplyMarkFont();
  // The size the paragraph's first run is shown in when it has formatting of its own: its own
  // size, else its character style's, else its paragraph's (a run that only names a language or a
  // font hint keeps the paragraph style's size). 0 for a run without formatting.
  double FirstRunSize(const TQuarnPAPX* APAPX);
  // Rows that hold nothing but hidden text take the paragraph mark's height, unless the mark is
  // hidden too: then the paragraph takes no room at all. Answers whether there was such a row.
  bool SizeEmptyRows();
  // The first line of a list paragraph holds its label, which the format gives the paragraph
  // mark's font: the line is at least as tall as that font's line, however small the text after
  // the label (a list item of code text alone), though the label may be printed smaller. Seeds the
  // first row's extents so; answers whether it did (the mark's font measured the row).
  bool MeasureLabelLine();
  // Floating graphics were handed in for the next paragraph (SetPixGr...).
  bool FloatsGiven() const { return FRowStack->FPixGrHeightL > 0 || FRowStack->FPixGrHeightR > 0; }
  bool FShowHidden = false;
  // The last paragraph broken had rows of nothing but hidden text, measured by its mark.
  bool FMarkMeasured = false;

  TQuarnLogPara* FPara = nullptr;
  TQuarnGDI* FGDI = nullptr;
  std::unique_ptr<TQuarnFontDataDoc> FFontData;
  const TQuarnCHP* FMasterCHP;
  const TQuarnPAP* FMasterPAP;
  TQuarnCharRunTab* FCRTab = nullptr;
  UString FText;
  std::unique_ptr<TQuarnRowPaginateStack> FRowStack;

 private:
  struct TRunFonts;
  std::unique_ptr<TRunFonts> FRunFonts;
  int32_t FRunFontDepth = 0;
  // The surface the default font was last set on while fonts are kept, and its line height.
  const TQuarnGDI* FDefaultGDI = nullptr;
  double FDefaultLineHeight = 0;
};

}  // namespace quarn
