// The row drawer: one physical row of a paragraph onto a drawing surface. It draws the row's text
// runs in their resolved fonts, tabs with their leaders, inline graphics and pictures, form fields,
// list numbers and bullets, and the marks laid over the text (highlight, character and field
// shading, editable regions of a protected document, the selection, every kind of underline,
// tracked changes, formatting-change dots, spelling waves, note highlights and paragraph marks).
// Hyperlinks and form fields leave hit areas on the page (or, when printing, links on the surface).
//
// The page renderer owns one drawer and calls it row by row; the underline state runs on from run
// to run so that one underline keeps one height and thickness across font changes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ustring.h"
#include "layout/autospace.h"
#include "model/props/chp.h"

namespace quarn {

class TQuarnGDI;
class TQuarnDOP;
class TQuarnSysOptions;
class TQuarnCHP;
class TQuarnCHPX;
class TQuarnPAPX;
class TQuarnFontDataDoc;
class TQuarnLogPara;
class TQuarnLogSelection;
class TQuarnLogSelections;
class TQuarnCharRun;
class TQuarnCharRunLinked;
class TQuarnNumbering;
class TQuarnGraphicObj;
class TQuarnBitmap;
class TQuarnPhyRow;
class TQuarnPhyPage;
class TQuarnHitAreas;
class TQuarnDocPropBorder;
class TQuarnRowX;
class TQuarnTabStop;
struct TQuarnRowRun;

// Colours the row drawer paints with, 0x00RRGGBB.
inline constexpr uint32_t QuarnFieldShadeColor = 0xAFAFAF;
inline constexpr uint32_t QuarnEditableShadeColor = 0xFFFED5;
inline constexpr uint32_t QuarnEditableBracketColor = 0xA4A000;
inline constexpr uint32_t QuarnSelectionColor = 0x80BFFF;
inline constexpr uint32_t QuarnMisspelledColor = 0xFF0000;
inline constexpr uint32_t QuarnMovedTextColor = 0x008000;

// The underline shared by consecutive runs: its kind and colour, the lowest position and the
// largest thickness of the runs it spans.
class TQuarnULData {
 public:
  TQuarnULData() { Clear(); }
  void Clear();
  void Update(double APos, double ASize);
  double Pos() const { return FMinPos; }
  double Size() const { return FMaxSz; }

  TQuarnChpUnderline FStyle = oqcuNone;
  uint32_t FColor = 0xFF000000u;
  double FMinPos = 0, FMaxPos = 0, FMinSz = 0, FMaxSz = 0;
};

class TQuarnTextPrint {
 public:
  TQuarnTextPrint(TQuarnGDI* AGDI, TQuarnDOP* ADOP, TQuarnSysOptions* ASysOptions);
  ~TQuarnTextPrint();
  TQuarnTextPrint(const TQuarnTextPrint&) = delete;
  TQuarnTextPrint& operator=(const TQuarnTextPrint&) = delete;

  // Opens one rendered document: its selections (only the last is drawn) and master properties.
  void _BeginPrinting(TQuarnLogSelections* ASelections, TQuarnCHP* ACHP);
  // Draws ARow: AX is the left edge of the text area, AY the row's baseline, AWidth the width of
  // the text area, all in pixels.
  void PrintRow(TQuarnHitAreas* AHitAreas, TQuarnPhyPage* APage, TQuarnPhyRow* ARow, double AX, double AY,
                double AWidth);
  // The list number or bullet of APara, whose first row has baseline AY: AX is the text area's
  // left edge, or its right edge for a right-to-left paragraph.
  void PrintNumbering(TQuarnLogPara* APara, double AX, double AY);
  // Resolves and selects a font: master properties, the paragraph style of APAPX, then ACHPX.
  void SetupFormat(const TQuarnPAPX* APAPX, const TQuarnCHPX* ACHPX);
  UChar CurrBreakChar() const { return u' '; }
  void SetTextJustification(int32_t ABreakExtra, int32_t ABreakCount);

  // Boxes behind a text (from AY - the row's ascent to AY + its descent): a highlight, a field
  // shade, or a selection followed by the text. The last two advance AX by the text's width.
  void PrintHighlight(const UString& AText, double AX, double AY, const TQuarnPhyRow* ARow, uint32_t AColor);
  void PrintField(const UString& AText, double& AX, double& AY, const TQuarnPhyRow* ARow);
  void PrintTextSelected(const UString& AText, double& AX, double& AY, const TQuarnPhyRow* ARow,
                         uint32_t AColor);

  TQuarnGDI* GDI() const { return FGDI; }
  TQuarnDOP* DOP() const { return FDOP; }
  bool ShowFields() const { return FShowFields; }
  void SetShowFields(bool v) { FShowFields = v; }
  // Hidden text is drawn only when asked for (off by default, as printed).
  bool ShowHiddenText() const { return FShowHidden; }
  void SetShowHiddenText(bool v) { FShowHidden = v; }
  double LastWidth() const { return FLastWidth; }
  const TQuarnULData& ULData() const { return *FULData; }

 private:
  void PrintRun(const TQuarnRowRun& ARun, double AY);
  // Draws a row holding right-to-left text (or of a right-to-left paragraph) in visual order:
  // the levels come from the row's whole text, each run is cut where its level changes, the
  // pieces are placed left to right in the order the levels give, and right-to-left pieces are
  // shaped right to left. False (nothing drawn) when the row needs no reordering.
  bool PrintRowBidi(const std::vector<TQuarnRowRun>& ARuns, double AY);
  // The direction of the current paragraph without a direction of its own: its first strong
  // character's.
  bool ParaTextRTL();
  // Draws AText from AX in visual order for a paragraph of the given direction (each piece of
  // one level shaped in its own direction); answers the width drawn.
  double PrintTextVisual(const UString& AText, double AX, double AY, bool ARTL);
  // The number a PAGE or NUMPAGES field run shows on the page being drawn; empty for other runs.
  UString PageFieldText(TQuarnCharRun* CR) const;
  // AFormatSet: the caller has just set CR's format up (and changed nothing since), so it is not
  // resolved a second time. AWidthNeeded: the caller reads the width drawn (FLastWidth) to place
  // what follows on the row; without it the text is measured only when something drawn beside it
  // needs the width. ARowEnd: nothing of the row's text follows AText, so its trailing blanks
  // hang past the row's end.
  void PrintTextMarker(TQuarnCharRun* CR, const UString& AText, double& AX, double AY,
                       bool AFormatSet = false, bool AWidthNeeded = true, bool ARowEnd = false);
  // Draws T and, when AMeasure, keeps its width in FLastWidth (else 0).
  void Print(const UString& T, double AX, double AY, bool AMeasure);
  void PrintSelection(const UString& T, double& AX, double AY, uint32_t AColor, bool ABrackets,
                      bool AParaMark, const TQuarnDocPropBorder* ABorder);
  void PrintCheckBox(double AX1, double AY1, double AX2, double AY2, uint32_t AColor, bool AChecked);
  void PrintDropDown(double AX1, double AY1, double AX2, double AY2, uint32_t AColor);
  void DoTab(TQuarnLogPara* APara, TQuarnCharRun* ATab, double AY, double AX, bool ALast);
  // The leader of ATab's stop AStop across the tab's room from AX1 to AX2 in a reordered row.
  void PrintLeader(const TQuarnCharRun* ATab, const TQuarnTabStop* AStop, double AX1, double AX2, double AY);
  void DoGraphic(TQuarnGraphicObj* AGraphic, double AY, double AX);
  void DoPicture(TQuarnBitmap* ABitmap, double AY, double AX);
  UString DoCRLinked(TQuarnCharRunLinked* ALinked, double AY, double AX);
  void CalcUnderline(const TQuarnPAPX* APAPX, TQuarnCharRun* CR);
  void PaintUnderline(double AX1, double AX2, double AY);
  void PaintRevisionUnderline(bool ADouble, double AX1, double AX2, double AY);
  double UnderlineThickness(double ASize);
  double UnderlineTop(double AY, double APosition, double AThickness);
  void PaintDoubleUnderline(double AX1, double AX2, double ATop, double AThickness);
  void PaintMisspelled(double AX1, double AX2, double AY);
  // The run's font resolved as the line breaker measured it, so that drawn text lines up with
  // the widths the rows were built from.
  void SetupRunFormat(const TQuarnCharRun* CR);
  // Text of the automatic colour is black unless what lies behind it (its highlight or shading,
  // else its paragraph's, else its cell's fill) is dark: there it prints white, to be read. CR is
  // the run whose font FFontData holds, else ALevel the list level whose label it holds; with
  // neither, only a colour that resolves to the automatic one counts as such.
  void ContrastAutoColor(const TQuarnCharRun* CR, const TQuarnNumbering* ALevel = nullptr);

  TQuarnGDI* FGDI;
  TQuarnPhyPage* FPage = nullptr;
  TQuarnDOP* FDOP;
  TQuarnSysOptions* FSysOptions;
  TQuarnCHP* FMasterCHP = nullptr;
  TQuarnLogSelections* FSelections = nullptr;
  TQuarnPhyRow* FRow = nullptr;
  TQuarnLogPara* FPara = nullptr;
  TQuarnHitAreas* FHitAreas = nullptr;
  bool FShowFields = true;
  bool FShowHidden = false;
  double FLastWidth = 0;
  int32_t FLastRevisionX = -1;
  std::unique_ptr<TQuarnLogSelection> FCurrSelection;
  bool FSelParaMark = false;
  int32_t FCharCounter = 0;
  bool FInFormtext = false;
  std::unique_ptr<TQuarnULData> FULData;
  // The paragraph the underline state belongs to.
  const TQuarnLogPara* FULPara = nullptr;
  std::unique_ptr<TQuarnFontDataDoc> FFontData;
  // The run whose properties FFontData holds as SetupRunFormat resolved them, while nothing has
  // changed them since: the rows of a paragraph nearly always go on in the run the row before
  // ended in, and each would resolve it again. Forgotten for every page drawn, as the document
  // may have changed between two paints.
  const TQuarnCharRun* FFormatRun = nullptr;
  bool FMisspelled = false;
  // Where the row and its pieces start, shared with the caret's row editor.
  std::unique_ptr<TQuarnRowX> FRowX;
  // The paragraph whose text direction was last looked up, and that direction.
  const TQuarnLogPara* FDirPara = nullptr;
  bool FDirParaRTL = false;
  // The East Asian gaps the row's paragraph takes (QuarnAutoSpaceKinds), and that paragraph: its
  // rows follow one another. Forgotten with the paragraph's direction.
  unsigned FAutoSpaceKinds = QuarnAutoSpaceAll;
  const TQuarnLogPara* FKindsPara = nullptr;
  // The text of the run being drawn and the list of a row's runs, kept from row to row so that
  // drawing a row allocates neither.
  UString FRunText;
  std::vector<TQuarnRowRun> FRowRuns;
};

}  // namespace quarn
