// Row editors: one laid-out row measured character by character on the drawing surface, so that a
// character position of the row becomes a pixel x and a pixel x becomes a position. The caret's
// row editor adds the caret's x, y and height and the x that vertical moves remember (moving down
// from the end of a long line through a short one comes back to the same column).
//
// Entries: 0 is a start entry (character 0, x 0, width 0); entry r belongs to the character at
// relative position r of the row (TQuarnLogPhyPosition::RelativePos); the last is the end-of-row
// entry (character 0, width 0, at the x where the row ends). Every x comes from the row drawer's
// own computation (TQuarnRowX, and TQuarnRowBidi for rows it reorders), measured from the text
// area's left edge (page-client x), so the caret stands where its character was drawn. Entries stay
// in logical order; in a reordered row their x follow the drawing, so a right-to-left character's
// caret stands at its right edge and a click finds the character under it whatever the order.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/no_copy.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnGDI;
class TQuarnCHP;
class TQuarnClientArea;
class TQuarnFontDataDoc;
class TQuarnLogPhyPosition;
class TQuarnCaretLogPhyPosition;
class TQuarnLogPara;
class TQuarnPhyRow;
class TQuarnCharRun;
class TQuarnRowX;
struct TQuarnRowRun;

// One measured entry: the character (8 for an inline object, 9 for a tab), its left x and width
// in surface pixels, and whether it reads right to left (then its logical start, where a caret
// before it stands, is its right edge).
struct TQuarnPhyCharData {
  UChar C = 0;
  double X = 0;
  double Width = 0;
  bool RTL = false;
  // Where a caret standing before this entry is drawn.
  double CaretX() const { return RTL ? X + Width : X; }
  // Where a caret standing after it is drawn.
  double TrailX() const { return RTL ? X : X + Width; }
};

class TQuarnRowEditor {
 public:
  TQuarnRowEditor(TQuarnGDI* AGDI, TQuarnCHP* AMasterCHP, TQuarnClientArea* AArea);
  ~TQuarnRowEditor();
  QUARN_NO_COPY(TQuarnRowEditor);

  // The start entry only.
  void Clear();
  void AddEOL(double AX);
  // Measures the row of APos (made valid first) and remembers APos, which must outlive the editor
  // or the next call. A position without a paragraph or whose row cannot be found measures as an
  // empty row at x 0.
  void RowChanged(TQuarnLogPhyPosition* APos);
  // The relative position nearest to a pixel x: 1 left of the first character (and for an x that
  // is not a number), the character's own position on its left half or on an inline object, the
  // next one on its right half, and the end-of-row position right of the last character. In a
  // reordered row: the character nearest to x, its own position on the half where it begins in
  // reading order (the right half of a right-to-left character), the next one on the other.
  int32_t XToRelCharPos(double AX) const;
  // The x of the character at paragraph position ACP in the measured row; 0 outside it.
  double CharPosToX(int32_t ACP) const;

  // Entry AIndex, or the start entry for an index outside the entries.
  const TQuarnPhyCharData& GetChar(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FChars.size()); }
  const std::vector<TQuarnPhyCharData>& Chars() const { return FChars; }
  TQuarnLogPhyPosition* Pos() const { return FPos; }
  TQuarnGDI* GDI() const { return FGDI; }
  TQuarnClientArea* Area() const { return FArea; }
  TQuarnCHP* MasterCHP() const { return FMasterCHP; }
  int32_t TabCount() const { return FTabCount; }

 protected:
  // The entries of one run's characters on the row.
  void DoCharRun(const TQuarnRowRun& ARun);
  // The entries of a row the drawer reorders; false when it does not reorder it.
  bool MeasureBidi(const std::vector<TQuarnRowRun>& ARuns);
  // Selects ARun's font on the surface as the drawer resolves it; false for hidden text.
  bool SetupRunFont(const TQuarnCharRun* ARun);
  // The row's entries follow the drawing of a reordered row.
  bool FBidi = false;
  // The row measured last and its paragraph's first position on it (0 for none).
  const TQuarnPhyRow* FRow = nullptr;
  int32_t FRowFirstPos = 0;

  TQuarnClientArea* FArea;
  TQuarnCHP* FMasterCHP;
  TQuarnGDI* FGDI;
  TQuarnLogPhyPosition* FPos = nullptr;
  std::unique_ptr<TQuarnFontDataDoc> FFontData;
  std::unique_ptr<TQuarnRowX> FRowX;
  std::vector<TQuarnPhyCharData> FChars;
  int32_t FTabCount = 0;
};

class TQuarnCaretRowEditor : public TQuarnRowEditor {
 public:
  using TQuarnRowEditor::TQuarnRowEditor;

  // The measured position as the caret; nil when it is not one.
  TQuarnCaretLogPhyPosition* GetCaretPos() const;
  // The entry at the caret's relative position (the start entry when the caret is off its row).
  const TQuarnPhyCharData& CaretChar() const;
  // The caret's x: before its character, on that character's reading-order start.
  double CaretX() const { return CaretChar().CaretX(); }
  // The bottom of the caret (the row's baseline plus its descent) and its height; 0 without a row.
  double CaretY() const;
  double CaretH() const;
  // Remembers the caret's x rounded to a whole pixel; SaveX(AX) keeps AX as it is (an x that is
  // not a number leaves the remembered one).
  void SaveX();
  void SaveX(double AX);
  double PrevCaretX() const { return FPrevCaretX; }
  // Moves the caret to the remembered x in its row.
  void RestoreX();
  // Where RestoreX would put the caret, without moving it.
  int32_t MatchPrevCP() const { return XToRelCharPos(FPrevCaretX); }
  bool Equal(const TQuarnLogPhyPosition* APos) const;
  // The measured position lies in APara on row ARowIndex, and something has been measured.
  bool Equal(TQuarnLogPara* APara, int32_t ARowIndex) const;
  // The caret stands at the end of its row.
  bool IsEOL() const;

 private:
  int32_t CaretRelPos() const;
  double FPrevCaretX = 0;
};

}  // namespace quarn
