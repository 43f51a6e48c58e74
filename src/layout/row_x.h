// Where the characters of one laid-out row stand on the surface. The row drawer and the caret's row
// editor both walk a row through this one computation, so a caret is shown exactly where its
// character was drawn: the row's start by its paragraph's alignment (mirrored for right-to-left
// paragraphs), inline objects by their laid-out width, tabs mapped against the row's own start as
// the line breaker measured them, and the extra width that justification gives every space.
//
// The pen is where the drawer hands the next piece of text to the surface. A surface that widens
// spaces adds the widening of the row's earlier text by itself (TQuarnGDI::JustifyTextX), so a
// piece shows at the pen plus the extra accumulated so far, which is what X() answers.
#pragma once
#include <cstdint>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "base/ustring.h"
#include "model/text/char_runs.h"
#include "model/text/phy_rows.h"

namespace quarn {

class TQuarnGDI;
class TQuarnTabStop;

// One run of a row as the row shows it: the run, whether it opens or closes the row, and which of
// its characters (1-based, Count of them) lie on the row.
struct TQuarnRowRun {
  TQuarnCharRun* Run = nullptr;
  bool First = false, Last = false;
  int32_t Pos = 1;
  int32_t Count = 0;
};

// Calls AVisit(const TQuarnRowRun&) for every run of ARow, in order. An empty row has none.
template <class F>
void QuarnForEachRowRun(const TQuarnPhyRow* ARow, F AVisit) {
  if (!ARow || ARow->Empty()) return;
  TQuarnCharRun* cr1 = ARow->CR1();
  TQuarnCharRun* cr2 = ARow->CR2();
  if (cr1 == cr2) {
    AVisit(TQuarnRowRun{cr1, true, true, ARow->CRPos1(), ARow->CRPos2() - ARow->CRPos1() + 1});
    return;
  }
  TQuarnCharRuns* runs = cr1->Parent();
  if (!runs) return;
  const int32_t first = cr1->Index();
  const int32_t last = std::min(cr2->Index(), runs->Count() - 1);
  for (int32_t i = first; i <= last; ++i) {
    TQuarnCharRun* r = runs->Items(i);
    TQuarnRowRun rr{r, i == first, i == last, 1, r->Len()};
    if (rr.First) {
      rr.Pos = ARow->CRPos1();
      rr.Count = r->Len() - ARow->CRPos1() + 1;
    } else if (rr.Last) {
      rr.Count = ARow->CRPos2();
    }
    rr.Count = std::max(0, rr.Count);
    AVisit(rr);
  }
}

// The text a run shows on a row: text-like runs their characters on the row (note marks their
// number; an optional hyphen a zero-width space, or a hyphen where it ends the row), form-field
// markers the text they stand for (QuarnLinkedMarkerText); others nothing.
UString QuarnRowRunText(const TQuarnRowRun& ARun);
// The same into AText, whose buffer a caller drawing row after row keeps: a plain run's characters
// are copied into it without a new allocation.
void QuarnRowRunText(const TQuarnRowRun& ARun, UString& AText);
// What the first marker of a check box (five spaces) or drop-down form field (its current entry)
// shows; every other marker shows nothing.
UString QuarnLinkedMarkerText(const TQuarnCharRunLinked* ALinked);
// The advance of an inline graphic or picture run in pixels; 0 for other runs and for objects
// whose size is not a number.
double QuarnInlineObjectWidth(TQuarnGDI* AGDI, const TQuarnCharRun* ARun);

class TQuarnRowX {
 public:
  explicit TQuarnRowX(TQuarnGDI* AGDI) : FGDI(AGDI) {}

  // The width a row is aligned in: the line width it was broken for (in a table cell too), else,
  // for a cell's row not yet broken, the cell's text width.
  static double AlignWidth(TQuarnGDI* AGDI, const TQuarnPhyRow* ARow);
  // Starts ARow of a text area whose left edge is ALeft and which is AWidth wide: the pen goes
  // to where the row begins. A width that is not a number counts as the row's own.
  void BeginRow(const TQuarnPhyRow* ARow, double ALeft, double AWidth);
  void BeginRow(const TQuarnPhyRow* ARow, double ALeft) { BeginRow(ARow, ALeft, AlignWidth(FGDI, ARow)); }

  // Text of AWidth pixels drawn at the pen: the pen moves past it, and its spaces add their
  // justification extra to what follows.
  void Text(const UString& AText, double AWidth);
  // An inline object or any other advance without spaces.
  void Advance(double AWidth);
  // A tab run: the pen goes to the tab's stop (less the text after a centre, right or decimal
  // stop), never backwards. AFrom and ATo are where the tab starts and ends relative to the row's
  // start; the answer is the stop found (nil when the run has no paragraph).
  TQuarnTabStop* Tab(const TQuarnCharRun* ATab, double& AFrom, double& ATo);

  // Runs of the row that show another width than the line breaker measured them at (a page number
  // drawn for its page, laid out with room for two digits): each run with its drawn width less
  // its laid-out width. A centred or right-aligned row and the text after a centre, right or
  // decimal stop then stand where their drawn text ends, not where the room for it would have.
  // Set before BeginRow; entries for runs of other rows are ignored.
  void SetWidthChanges(std::vector<std::pair<const TQuarnCharRun*, double>> AChanges) {
    FChanges = std::move(AChanges);
  }

  // Puts the pen at AX: the row drawer places the pieces of a mixed-direction row in visual order.
  void SetPen(double AX) { FPen = AX; }
  double StartX() const { return FStart; }
  const TQuarnPhyRow* Row() const { return FRow; }
  double PenX() const { return FPen; }
  // Where the next character shows: the pen plus the extra of the spaces before it.
  double X() const { return FPen + FExtra; }
  double Extra() const { return FExtra; }
  // The extra per space of the row (0 unless it is justified).
  double SpaceExtra() const { return FSpaceExtra; }

 private:
  TQuarnGDI* FGDI;
  const TQuarnPhyRow* FRow = nullptr;
  double FStart = 0;
  double FPen = 0;
  double FExtra = 0;
  double FSpaceExtra = 0;
  int32_t FTabCount = 0;
  std::vector<std::pair<const TQuarnCharRun*, double>> FChanges;
};

// A row holding right-to-left text (or of a right-to-left paragraph) in visual order: its runs cut
// where the embedding level changes, each piece's width taken in logical order (tabs against the
// row's start, as the line breaker laid them), and the pieces placed from the row's start x in the
// order the levels give. The row drawer draws these pieces and the caret's row editor measures
// them, so a caret stands where its character was drawn in mixed-direction text too.
class TQuarnRowBidi {
 public:
  // What a run shows: text its characters, a tab a tab (a segment separator, so each segment
  // keeps the paragraph's direction), inline objects and field markers one neutral object; hidden
  // text, field characters and instructions nothing.
  enum TKind : uint8_t { kNone, kText, kTab, kObject };
  struct TPiece {
    size_t Run = 0;                  // index into the row's runs
    int32_t Offset = 0, Length = 0;  // of the run's shown text (code units); 1 for a tab or object
    uint8_t Level = 0;
    double Width = 0, X = 0;        // X: the piece's left edge on the surface
    TQuarnTabStop* Stop = nullptr;  // a tab's stop
    bool RTL() const { return Level & 1; }
  };
  // What selecting a run's font on the surface tells: whether its text shows (hidden text takes
  // no room) and whether it shows in capitals.
  struct TRunFont {
    bool Shown = true;
    bool Upper = false;
  };
  using TSetFont = std::function<TRunFont(const TQuarnCharRun* ARun)>;

  // Whether Layout may lay ARuns out at all: always in a right-to-left paragraph, else only when
  // a run shows a character that may need reordering. Told from the characters alone, before any
  // font is set up; nearly every row of a left-to-right paragraph is done with here.
  static bool MayReorder(const std::vector<TQuarnRowRun>& ARuns, bool AParaRTL);
  // Lays out ARuns of the row ARowX has begun (the pen at the row's start). False, with nothing
  // laid out, when the row needs no reordering: a left-to-right paragraph's row without a
  // right-to-left character, or one whose levels all come out 0. AParaRTL is the paragraph's own
  // direction; AFirstStrongRTL answers, when asked, the direction of a paragraph without one.
  bool Layout(TQuarnGDI* AGDI, TQuarnRowX& ARowX, const std::vector<TQuarnRowRun>& ARuns, bool AParaRTL,
              const std::function<bool()>& AFirstStrongRTL, const TSetFont& ASetFont);

  // The runs' shown text and kinds, as laid out.
  const std::vector<UString>& Texts() const { return FTexts; }
  const std::vector<TKind>& Kinds() const { return FKinds; }
  // The pieces in logical order, and their indices left to right.
  const std::vector<TPiece>& Pieces() const { return FPieces; }
  const std::vector<int32_t>& Order() const { return FOrder; }

 private:
  std::vector<UString> FTexts;
  std::vector<TKind> FKinds;
  std::vector<TPiece> FPieces;
  std::vector<int32_t> FOrder;
};

}  // namespace quarn
