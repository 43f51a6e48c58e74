// Horizontal and vertical rulers: stand-alone controls that show a page's width or height in a
// display unit and zoom, its margins, the paragraph indents, tab stops and, inside a table, its
// columns or rows, and let the user drag them. Every length is kept in the program unit as a long
// double; pixels are client coordinates. The ruler knows nothing of documents: hosts feed it values
// and listen to its select, move and release events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ustring.h"
#include "os/toolkit/control.h"
#include "os/toolkit/std_controls.h"

namespace quarn::ui {

using namespace quarn::os::toolkit;
using TExtended = long double;

enum TRulerType : uint8_t { rtHorizontal, rtVertical };
enum TTabAlign : uint8_t { taLeftAlign, taCenterAlign, taRightAlign, taDecimalAlign, taWordBarAlign };
enum TIndentGraphic : uint8_t {
  igNone,
  igUp,
  igDown,
  igRectangle,
  igLevelDec1,
  igLevelDec2,
  igLevelInc1,
  igLevelInc2
};
enum TIndentType : uint8_t { itBoth, itFirst, itLeft, itRight };
enum TLevelType : uint8_t { ltLevelDec, ltLevelInc };
enum TMarginType : uint8_t { mtTop, mtBottom, mtLeft, mtRight };
enum TBiDiModeRuler : uint8_t { bmUseBiDiMode, bmLeftToRight, bmRightToLeft };
enum TRulerUnits : uint8_t { ruInches, ruCentimeters, ruMillimeters, ruPicas, ruPixels, ruPoints };
enum THitItem : uint8_t {
  hiNone,
  hiOnTab,
  hiOnBothIndent,
  hiOnFirstIndent,
  hiOnLeftIndent,
  hiOnRightIndent,
  hiOnTopMargin,
  hiOnBottomMargin,
  hiOnLeftMargin,
  hiOnRightMargin,
  hiOnTopMarginGrip,
  hiOnBottomMarginGrip,
  hiOnLeftMarginGrip,
  hiOnRightMarginGrip,
  hiOnColumn,
  hiOnRow,
  hiOnTopBorder,
  hiOnBottomBorder,
  hiOnLeftBorder,
  hiOnRightBorder,
  hiOnLevelDec,
  hiOnLevelInc
};
using THitItems = uint32_t;  // bit n for THitItem n
constexpr THitItems HitBit(THitItem A) { return THitItems(1) << A; }
enum TDragItem : uint8_t { diNone, diBorder, diColumn, diIndent, diMargin, diMarginGrip, diRow, diTab };
enum TTableGraphic : uint8_t { tgNone, tgBorder, tgColumn, tgRow };
enum TBorderType : uint8_t { btTop, btBottom, btLeft, btRight };
enum TTablePosition : uint8_t { tpAbsolute, tpFromFirstIndent, tpFromLeftIndent, tpFromMargin };
enum TIndentOption : uint8_t {
  ioExtraShadow,
  ioKeepWithinMargins,
  ioShowFirstIndent,
  ioShowHangingIndent,
  ioShowLeftIndent,
  ioShowRightIndent,
  ioSnapToRuler
};
enum TLevelGraphic : uint8_t { lgType1, lgType2 };
enum TListEditorOption : uint8_t { leoAdjustable, leoLevelAdjustable };
enum TMarginOption : uint8_t { moAdjustable, moSnapToRuler };
enum TRulerItem : uint8_t {
  riNone,
  riTabLeftAlign,
  riTabCenterAlign,
  riTabRightAlign,
  riTabDecimalAlign,
  riTabWordBarAlign
};
enum TRulerOption : uint8_t {
  roAutoUpdatePrinterWidth,
  roItemsShowLastPos,
  roUseDefaultPrinterWidth,
  roScaleRelativeToMargin,
  roClipScaleAtPageSize,
  roClipTableAtPageSize,
  roSuppressScaleAtMarginGrips
};
enum TRulerTextItem : uint8_t {
  rtiHintColumnMove,
  rtiHintIndentFirst,
  rtiHintIndentLeft,
  rtiHintIndentHanging,
  rtiHintIndentRight,
  rtiHintLevelDec,
  rtiHintLevelInc,
  rtiHintMarginBottom,
  rtiHintMarginLeft,
  rtiHintMarginRight,
  rtiHintMarginTop,
  rtiHintRowMove,
  rtiHintTabCenter,
  rtiHintTabDecimal,
  rtiHintTabLeft,
  rtiHintTabRight,
  rtiHintTabWordBar,
  rtiMenuTabCenter,
  rtiMenuTabDecimal,
  rtiMenuTabLeft,
  rtiMenuTabRight,
  rtiMenuTabWordBar
};
inline constexpr int kRulerTextCount = rtiMenuTabWordBar + 1;
enum TAddTabOnLeftClick : uint8_t { taDisabled, taEnabled, taOnlyBetweenMargins };
enum TTabOption : uint8_t {
  toAdvancedTabs,
  toShowDefaultTabs,
  toSnapToRuler,
  toDontShowDefaultTabsBeforeLeftIndent
};
enum TTableEditorOption : uint8_t { teoAdjustable, teoSnapToRuler };
enum TTableEditorVisible : uint8_t { tevNever, tevOnlyWhenActive };

// A small bit set over one of the option enumerations (bit n for value n).
template <typename E>
struct TSetOf {
  uint32_t Bits = 0;
  constexpr TSetOf() = default;
  constexpr TSetOf(std::initializer_list<E> AValues) {
    for (E v : AValues) Bits |= uint32_t(1) << v;
  }
  constexpr bool Has(E A) const { return (Bits >> A) & 1u; }
  constexpr TSetOf& Include(E A) {
    Bits |= uint32_t(1) << A;
    return *this;
  }
  constexpr TSetOf& Exclude(E A) {
    Bits &= ~(uint32_t(1) << A);
    return *this;
  }
  constexpr bool operator==(const TSetOf&) const = default;
};
using TIndentOptions = TSetOf<TIndentOption>;
using TListEditorOptions = TSetOf<TListEditorOption>;
using TMarginOptions = TSetOf<TMarginOption>;
using TRulerItems = TSetOf<TRulerItem>;
using TRulerOptions = TSetOf<TRulerOption>;
using TTabOptions = TSetOf<TTabOption>;
using TTableEditorOptions = TSetOf<TTableEditorOption>;

// Rounds to the nearest integer with halves to the even neighbour, in 64 bits; NaN gives 0.
int64_t RoundEven(TExtended AValue);
// Pixel values are worked out in 64 bits and kept within a range whose sums cannot overflow.
int32_t ClampPixel(int64_t AValue);

struct TIndent {
  TIndentGraphic Graphic = igNone;
  int32_t Left = 0;
  TExtended Position = 0;
  int32_t Top = 0;
};
using TIndentArray = std::array<TIndent, 4>;

struct TMargin {
  int32_t Grip = 0;
  TExtended Position = 0;
};

struct TTableBorder {
  int32_t Left = 0;
  int32_t Top = 0;
  TExtended Position = 0;
};

struct THitInfo {
  int32_t Index = -1;
  THitItems HitItems = 0;
  bool Has(THitItem A) const { return (HitItems & HitBit(A)) != 0; }
};

class TDragInfo {
 public:
  TDragItem Item = diNone;
  TDragItem DblItem = diNone;
  int32_t Index = 0;
  int32_t Offset = 0;
  TExtended Position = 0;
  TExtended FirstIndent = 0;
  TExtended LeftIndent = 0;
  bool Added = false;
};

class TCustomRuler;
class TTabs;

class TTab {
 public:
  explicit TTab(TTabs* ACollection);
  TTabAlign Align() const { return FAlign; }
  void SetAlign(TTabAlign AValue);
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  TExtended Position() const { return FPosition; }
  void SetPosition(TExtended AValue);
  void* TagObject() const { return FTagObject; }
  void SetTagObject(void* AValue) { FTagObject = AValue; }
  int32_t Index() const { return FIndex; }
  // Position in pixels at 100 % zoom and in points, through the owning ruler's factors.
  TExtended Pixels() const;
  void SetPixels(TExtended AValue);
  TExtended Points() const;
  void SetPoints(TExtended AValue);
  // The alignment as drawn: left and right exchange on a right-to-left ruler.
  TTabAlign GetRTLAlign() const;
  // Copies the alignment and the pixel placement (what a dimmed trace needs).
  void Assign(const TTab& ASource);

  bool FDeleting = false;
  int32_t FLeft = 0;
  int32_t FTop = 0;

 private:
  friend class TTabs;
  friend class TCustomRuler;
  TTabs* FCollection;
  TTabAlign FAlign = taLeftAlign;
  TColor FColor = 0x000000;
  TExtended FPosition = 0;
  void* FTagObject = nullptr;
  int32_t FIndex = 0;
};

// The tab stops, kept sorted by position. Changes inside an update bracket are reported once when
// the outermost bracket closes.
class TTabs {
 public:
  explicit TTabs(TCustomRuler* ARuler) : FRuler(ARuler) {}
  TCustomRuler* Ruler() const { return FRuler; }
  int32_t Count() const { return int32_t(FItems.size()); }
  TTab* Items(int32_t AIndex) const { return FItems[size_t(AIndex)].get(); }
  TTab* Add();
  void Delete(int32_t AIndex);
  void Clear();
  // Setting an item copies it (alignment and placement) and repaints.
  void SetItem(int32_t AIndex, const TTab& ASource);
  // Copies positions, alignments, colours and tag objects of every tab.
  void Assign(const TTabs& ASource);
  void SortTabs();
  // Changes inside a bracket are sorted and reported once, when the outermost bracket closes.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool FBlockDoTabChanged = false;

 private:
  friend class TTab;
  friend class TCustomRuler;
  void Changed();
  TCustomRuler* FRuler;
  std::vector<std::unique_ptr<TTab>> FItems;
  int32_t FUpdateCount = 0;
  bool FPending = false;
  bool FNeedSort = false;
};

struct TIndentSettings {
  TCursor DragCursor = crDrag;
  TIndentOptions Options{ioKeepWithinMargins, ioShowFirstIndent, ioShowHangingIndent, ioShowLeftIndent,
                         ioShowRightIndent};
};
struct TMarginSettings {
  TCursor DragCursor = crSizeWE;
  TColor GripColor = clBtnShadow;
  int32_t GripSize = 5;
  TMarginOptions Options{moAdjustable};
};
struct TTabSettings {
  TAddTabOnLeftClick AddTabOnLeftClick = taOnlyBetweenMargins;
  TTabAlign DefaultTabAlign = taLeftAlign;
  TCursor DeleteCursor = crDrag;
  TCursor DragCursor = crDrag;
  TTabOptions Options{toShowDefaultTabs, toDontShowDefaultTabsBeforeLeftIndent};
};
struct TRulerListEditor {
  bool Active = false;
  int32_t ListLevel = 0;
  TLevelGraphic LevelGraphic = lgType1;
  TListEditorOptions Options{leoAdjustable, leoLevelAdjustable};
};

class TRulerTexts {
 public:
  TRulerTexts();
  const UString& Text(TRulerTextItem AItem) const { return FTexts[AItem]; }
  void SetText(TRulerTextItem AItem, const UString& AValue);
  std::function<void(TRulerTexts*, TRulerTextItem)> OnRulerTextChanged;

 private:
  std::array<UString, kRulerTextCount> FTexts;
};

// --- table editor --------------------------------------------------------------------------------

struct TRulerCell {
  TExtended CellWidth = 0;  // negative: the column takes no room and is skipped
  int32_t FLeft = 0;
};
struct TRulerRow {
  TExtended RowHeight = 0;
  int32_t FTop = 0;
};

class TRulerTableEditor {
 public:
  explicit TRulerTableEditor(TCustomRuler* ARuler) : FRuler(ARuler) {}

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  TTableEditorVisible Visible() const { return FVisible; }
  void SetVisible(TTableEditorVisible AValue);

  // Columns and rows: changing them fires the ruler's column or row event and repaints.
  int32_t CellCount() const { return int32_t(FCells.size()); }
  int32_t RowCount() const { return int32_t(FRows.size()); }
  void SetCells(const std::vector<TExtended>& AWidths);
  void SetRows(const std::vector<TExtended>& AHeights);
  TExtended CellWidth(int32_t AIndex) const { return FCells[size_t(AIndex)].CellWidth; }
  TExtended RowHeight(int32_t AIndex) const { return FRows[size_t(AIndex)].RowHeight; }
  void SetCellWidth(int32_t AIndex, TExtended AValue);
  void SetRowHeight(int32_t AIndex, TExtended AValue);
  int32_t CellLeft(int32_t AIndex) const { return FCells[size_t(AIndex)].FLeft; }
  int32_t RowTop(int32_t AIndex) const { return FRows[size_t(AIndex)].FTop; }
  // Position of a column's right boundary (a row's bottom) from the table's left (top) edge.
  TExtended CellPosition(int32_t AIndex) const;
  void SetCellPosition(int32_t AIndex, TExtended AValue);
  TExtended RowPosition(int32_t AIndex) const;
  void SetRowPosition(int32_t AIndex, TExtended AValue);

  TExtended TableLeft() const { return FBorders[btLeft].Position; }
  void SetTableLeft(TExtended AValue);
  TExtended TableTop() const { return FBorders[btTop].Position; }
  void SetTableTop(TExtended AValue);
  TExtended TableWidth() const { return FBorders[btRight].Position - FBorders[btLeft].Position; }
  void SetTableWidth(TExtended AValue);
  TExtended TableHeight() const { return FBorders[btBottom].Position - FBorders[btTop].Position; }
  void SetTableHeight(TExtended AValue);
  const TTableBorder& Border(TBorderType A) const { return FBorders[A]; }

  // Indents inside the current cell; setting one sets the ruler's property of the same name first.
  TExtended FirstIndent() const { return FFirstIndent; }
  TExtended LeftIndent() const { return FLeftIndent; }
  TExtended RightIndent() const { return FRightIndent; }
  void SetFirstIndent(TExtended AValue);
  void SetLeftIndent(TExtended AValue);
  void SetRightIndent(TExtended AValue);

  // Plain values: a changed one repaints the ruler while the editor is active.
  void SetBorderHSpacing(TExtended A) { Store(BorderHSpacing, A); }
  void SetBorderVSpacing(TExtended A) { Store(BorderVSpacing, A); }
  void SetBorderWidth(TExtended A) { Store(BorderWidth, A); }
  void SetCellBorderWidth(TExtended A) { Store(CellBorderWidth, A); }
  void SetCellHSpacing(TExtended A) { Store(CellHSpacing, A); }
  void SetCellVSpacing(TExtended A) { Store(CellVSpacing, A); }
  void SetCellPading(TExtended A) {
    Store(CellHPadding, A);
    Store(CellVPadding, A);
  }
  void SetCellIndex(int32_t A);

  TExtended BorderHSpacing = 0, BorderVSpacing = 0, BorderWidth = 0, CellBorderWidth = 0;
  TExtended CellHSpacing = 0, CellVSpacing = 0, CellHPadding = 0, CellVPadding = 0;
  int32_t CellIndex = 0;
  int32_t RowIndex = 0;
  TColor BackGroundColor = clBtnFace;
  TColor ForeGroundColor = clBtnShadow;
  TCursor DragCursor = crHSplit;
  TTableEditorOptions Options{teoAdjustable};
  int32_t PaintLimitTop = 0, PaintLimitBottom = 0;
  int32_t TableOffset = 0;
  TTablePosition TablePosition = tpFromMargin;

  // Geometry in pixels (placements of the last paint).
  int32_t GetOffset() const;
  TRect GetCellRect(int32_t AIndex) const;
  TRect GetBorderRect(TBorderType ABorder) const;
  int32_t GetColumnIndexAt(int32_t AX, int32_t AY) const;
  int32_t GetRowIndexAt(int32_t AX, int32_t AY) const;
  int32_t RTLAdjust(int32_t AX, int32_t AOffset) const;
  int32_t KeepColumnsSeparated(int32_t AIndex, int32_t AX) const;
  int32_t KeepRowsSeparated(int32_t AIndex, int32_t AY) const;
  int32_t KeepWithinCurrentCell(TIndentType AIndent, int32_t AX) const;
  int32_t CalculateCurrentIndentPosition(TIndentType AIndent) const;
  void UpdateIndentPosition(TIndentType AIndent, int32_t APixel);
  int32_t LastValidCellIndex() const;
  int32_t LastValidRowIndex() const;
  int32_t GetNextValidCell(int32_t AIndex) const;
  int32_t GetPrevValidCell(int32_t AIndex) const;
  int32_t GetNextValidRow(int32_t AIndex) const;
  int32_t GetPrevValidRow(int32_t AIndex) const;
  int32_t GetTotalCellSpacing(bool ABorder, bool AFirst) const;
  int32_t GetTotalRowSpacing(bool ABorder, bool AFirst) const;
  // Multiplies every stored length by the ratio of a program-unit change.
  void ScaleLengths(TExtended ARatio);

  int32_t FDraggedColumn = -1, FDraggedRow = -1;
  TExtended FDraggedDelta = 0;
  bool FDraggedWithShift = false;
  int32_t FDragStart = 0, FDragLast = 0;
  TIndentArray FRulerIndents{};

 private:
  friend class TCustomRuler;
  void Store(TExtended& AField, TExtended AValue);
  void Changed(bool ARows);
  void SetBorderPixel(TBorderType A, int32_t APixel);
  TCustomRuler* FRuler;
  bool FActive = false;
  TTableEditorVisible FVisible = tevOnlyWhenActive;
  std::array<TTableBorder, 4> FBorders{};
  std::vector<TRulerCell> FCells;
  std::vector<TRulerRow> FRows;
  TExtended FFirstIndent = 0, FLeftIndent = 0, FRightIndent = 0;
  std::array<TExtended, 4> FSavedIndentValues{};
};

// --- the ruler -----------------------------------------------------------------------------------

using TRulerNotify = std::function<void(TCustomRuler*)>;
using TRulerIndexEvent = std::function<void(TCustomRuler*, int32_t)>;

class TCustomRuler : public TControl {
 public:
  explicit TCustomRuler(TComponent* AOwner);
  ~TCustomRuler() override;

  // --- settings ---------------------------------------------------------------------------------
  TBiDiModeRuler BiDiModeRuler() const { return FBiDiModeRuler; }
  void SetBiDiModeRuler(TBiDiModeRuler AValue);
  // The control's own reading order, used with bmUseBiDiMode.
  bool ControlRightToLeft() const { return FControlRightToLeft; }
  void SetControlRightToLeft(bool AValue);
  TExtended LeftMargin() const { return FMargins[mtLeft].Position; }
  TExtended RightMargin() const { return FMargins[mtRight].Position; }
  TExtended TopMargin() const { return FMargins[mtTop].Position; }
  TExtended BottomMargin() const { return FMargins[mtBottom].Position; }
  void SetLeftMargin(TExtended AValue) { SetMargin(mtLeft, AValue); }
  void SetRightMargin(TExtended AValue) { SetMargin(mtRight, AValue); }
  void SetTopMargin(TExtended AValue) { SetMargin(mtTop, AValue); }
  void SetBottomMargin(TExtended AValue) { SetMargin(mtBottom, AValue); }
  void SetMargin(TMarginType AType, TExtended AValue);
  TExtended DefaultTabWidth();
  void SetDefaultTabWidth(TExtended AValue);
  TExtended FirstIndent() const { return FIndents[itFirst].Position; }
  TExtended LeftIndent() const { return FIndents[itLeft].Position; }
  TExtended RightIndent() const { return FIndents[itRight].Position; }
  void SetFirstIndent(TExtended AValue);
  void SetLeftIndent(TExtended AValue);
  void SetRightIndent(TExtended AValue);
  bool Flat() const { return FFlat; }
  void SetFlat(bool AValue);
  int32_t Inset() const { return FInset; }
  void SetInset(int32_t AValue);
  TColor MarginColor() const { return FMarginColor; }
  void SetMarginColor(TColor AValue);
  int32_t MaxTabs() const { return FMaxTabs; }
  void SetMaxTabs(int32_t AValue);
  TRulerOptions Options() const { return FOptions; }
  void SetOptions(TRulerOptions AValue);
  TColor RulerColor() const { return FRulerColor; }
  void SetRulerColor(TColor AValue);
  TColor RulerColorPageEnd() const { return FRulerColorPageEnd; }
  void SetRulerColorPageEnd(TColor AValue);
  TRulerType RulerType() const { return FRulerType; }
  void SetRulerType(TRulerType AValue);
  TRulerUnits UnitsDisplay() const { return FUnitsDisplay; }
  void SetUnitsDisplay(TRulerUnits AValue);
  TRulerUnits UnitsProgram() const { return FUnitsProgram; }
  void SetUnitsProgram(TRulerUnits AValue);
  int32_t Zoom() const { return FZoom; }
  void SetZoom(int32_t AValue);
  int32_t ScreenRes() const { return FScreenRes; }
  void SetScreenRes(int32_t AValue);
  int32_t ItemSeparation() const { return FItemSeparation; }
  void SetItemSeparation(int32_t AValue) { FItemSeparation = AValue; }
  TExtended PageWidth() const { return FPageWidth; }
  TExtended PageHeight() const { return FPageHeight; }
  void SetPageWidth(TExtended AValue);
  void SetPageHeight(TExtended AValue);
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool AValue) { FParentBackground = AValue; }

  // Settings objects: the setters repaint; options setters apply their side effects.
  const TIndentSettings& IndentSettings() const { return FIndentSettings; }
  void SetIndentSettings(const TIndentSettings& AValue);
  void SetIndentOptions(TIndentOptions AValue);
  const TMarginSettings& MarginSettings() const { return FMarginSettings; }
  void SetMarginSettings(const TMarginSettings& AValue);
  const TTabSettings& TabSettings() const { return FTabSettings; }
  void SetTabSettings(const TTabSettings& AValue);
  void SetTabOptions(TTabOptions AValue);
  void SetDefaultTabAlign(TTabAlign AValue);
  void SetAddTabOnLeftClick(TAddTabOnLeftClick AValue);
  TRulerListEditor& ListEditor() { return FListEditor; }
  void SetListEditor(const TRulerListEditor& AValue);
  TRulerTexts& RulerTexts() { return FRulerTexts; }
  TRulerTableEditor& TableEditor() { return FTableEditor; }
  TTabs& Tabs() { return FTabs; }
  void SetTabs(const TTabs& AValue) { FTabs.Assign(AValue); }
  TDragInfo& DragInfo() { return FDragInfo; }
  const TIndentArray& Indents() const { return FIndents; }
  const TIndentArray& IndentTraces() const { return FIndentTraces; }
  const TMargin& Margin(TMarginType A) const { return FMargins[A]; }

  // Adds a tab at a position in points with an alignment, as one change.
  TTab* AddRichEdit98Tab(TExtended APoints, TTabAlign AAlign);

  // --- units and geometry ----------------------------------------------------------------------
  TExtended UnitsPerInch(TRulerUnits AUnits) const;
  TExtended UnitsToPixs(TExtended A) const { return A * FMultiPixels; }
  TExtended PixsToUnits(TExtended A) const { return A / FMultiPixels; }
  TExtended ZUnitsToPixs(TExtended A) const { return UnitsToPixs(A) * FZoom / 100; }
  TExtended ZPixsToUnits(TExtended A) const { return PixsToUnits(A) * 100 / FZoom; }
  TExtended UnitsToPoints(TExtended A) const { return A * FMultiPoints; }
  TExtended PointsToUnits(TExtended A) const { return A / FMultiPoints; }
  int32_t ZoomAndRound(TExtended A) const { return ClampPixel(RoundEven(A * FZoom / 100)); }
  // round(ZUnitsToPixs(v)) in pixels.
  int32_t P(TExtended A) const { return ClampPixel(RoundEven(ZUnitsToPixs(A))); }
  virtual bool UseRTL() const;
  int32_t RTLAdjust(int64_t AX, int64_t AOffset) const;
  TRect RTLAdjustRect(const TRect& ARect) const;
  TExtended GetStartMargin() const { return UseRTL() ? RightMargin() : LeftMargin(); }
  TExtended GetEndMargin() const { return UseRTL() ? LeftMargin() : RightMargin(); }
  int32_t GetStartMarginGrip() const { return UseRTL() ? FMargins[mtRight].Grip : FMargins[mtLeft].Grip; }
  int32_t GetEndMarginGrip() const { return UseRTL() ? FMargins[mtLeft].Grip : FMargins[mtRight].Grip; }
  // Snaps a mouse coordinate (X, or Y on a vertical ruler) to the display unit's grid, counted
  // from the start (top) margin when relative, else from the page start.
  int32_t GetClosestOnRuler(int32_t AX, bool ARelative) const;
  TRect GetMarginRect(TMarginType AType) const;
  TRect GetMarginGripRect(TMarginType AType) const;
  TRect GetIndentRect(TIndentType AType) const;
  TRect GetLevelRect(TLevelType AType) const;
  TRect GetTabRect(int32_t AIndex) const;
  // Recomputes margin grips, indent markers and tab placements as painting does.
  void UpdatePlacements();
  virtual void UpdatePageDimensions();
  void TimerProc();

  // --- hit testing and dragging ------------------------------------------------------------------
  THitInfo GetHitTestInfoAt(int32_t AX, int32_t AY);
  int32_t GetTabIndexAt(int32_t AX, int32_t AY) const;
  static int32_t HitItemsToIndex(THitItems AItems);
  void PopupClick(TMenuItem* AItem);
  TPopupMenu* TabPopupMenu() const { return FPopupMenu; }
  // Creates the tab alignment menu on first use.
  TPopupMenu* EnsurePopupMenu();
  bool HintOverridden() const { return FOvrHint; }

  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void Timer(int32_t AId) override;
  void Loaded() override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // --- painting ---------------------------------------------------------------------------------
  void PaintCanvas(Canvas& ACanvas) override;
  void PaintHTab(Canvas& ACanvas, TTabAlign AAlign, int32_t ALeft, int32_t ATop) const;
  void PaintHIndent(Canvas& ACanvas, TIndentGraphic AGraphic, int32_t ALeft, int32_t ATop, bool AHighlight,
                    bool AExtraShadow, bool ADimmed) const;
  void PaintHTableGraphic(Canvas& ACanvas, TTableGraphic AKind, const TRect& ARect) const;
  void PaintVTableGraphic(Canvas& ACanvas, TTableGraphic AKind, const TRect& ARect) const;

  // --- events -----------------------------------------------------------------------------------
  std::function<void(TCustomRuler*, Canvas&, const TRect&, bool&)> OnBeforeDrawBackground;
  TRulerNotify OnBiDiModeChanged, OnIndentChanged, OnMarginChanged, OnPageWidthChanged, OnPageHeightChanged,
      OnTabChanged, OnTableColumnChanged, OnTableRowChanged;
  std::function<void(TCustomRuler*, TIndentType)> OnIndentClick, OnIndentDblClick;
  std::function<void(TCustomRuler*, TMarginType)> OnMarginClick, OnMarginDblClick;
  std::function<void(TCustomRuler*, TBorderType)> OnTableBorderClick, OnTableBorderDblClick;
  TRulerIndexEvent OnTabClick, OnTabDblClick, OnTableColumnClick, OnTableColumnDblClick, OnTableRowClick,
      OnTableRowDblClick;
  std::function<void(TDragInfo&, int32_t)> OnRulerItemSelect;
  std::function<void(TDragInfo&, int32_t, bool)> OnRulerItemMove;
  std::function<void(TDragInfo&)> OnRulerItemRelease;

  // Notification operations, overridable by hosts.
  virtual void DoLevelButtonDown(int32_t /*ALevel*/) {}
  virtual void DoLevelButtonUp(int32_t /*ALevel*/) {}
  void DoTabChanged();

 protected:
  // The momentary cursor over the ruler, the screen-wide cursor, the hint at the pointer, the
  // pointer itself: through the host when the ruler sits in one.
  void SetScreenCursor(TCursor ACursor);
  void OverrideHint(const UString& AText);
  void RestoreHint();
  void ProcessParentBackground(bool AStarting);
  void RecomputeFactors();

 private:
  friend class TTabs;
  friend class TTab;
  friend class TRulerTableEditor;
  int32_t TabOffset(TTabAlign AAlign) const;
  int32_t RangeClamp(int64_t AValue, int32_t AOffset) const;
  int32_t HorizontalRangeWidth() const;
  TExtended TabPositionFromPixel(int32_t AHotSpot) const;
  void DragIndent(int32_t AX);
  void DragMarginGrip(int32_t AX, int32_t AY);
  // A press: what it hit starts a drag (a tab may be added first); a double click reports the
  // item its first click pressed.
  bool ClickAddsTab(THitItems AHits) const;
  void PressItem(const THitInfo& AHit, TShiftState AShift, int32_t AX, int32_t AY);
  void PressNewTab(int32_t AX);
  void PressIndent(const THitInfo& AHit, int32_t AX, int32_t AY);
  void PressTab(int32_t AIndex, int32_t AX);
  void PressColumn(int32_t AIndex, TShiftState AShift, int32_t AX);
  void PressRow(int32_t AIndex, int32_t AY);
  void PressBorder(int32_t AIndex, int32_t AX, int32_t AY);
  void PressMarginGrip(int32_t AIndex, int32_t AX, int32_t AY);
  void DoubleClickItem();
  void ReleaseItem(TMouseButton AButton, int32_t AX, int32_t AY);
  std::function<void()> PlaceReleasedItem(TDragItem AItem, int32_t AIndex, int32_t AX, int32_t AY,
                                          TTab*& ADeleting);
  std::function<void()> ReleaseIndent(TIndentType AIndent, int32_t AX, int32_t AY);
  std::function<void()> ReleaseTab(int32_t AIndex, int32_t AX, int32_t AY, TTab*& ADeleting);
  std::function<void()> ReleaseColumn(int32_t AIndex, int32_t AX, int32_t AY);
  std::function<void()> ReleaseRow(int32_t AIndex, int32_t AX, int32_t AY);
  std::function<void()> ReleaseBorder(TBorderType ABorder, int32_t AX, int32_t AY);
  std::function<void()> ReleaseMarginGrip(TMarginType AMargin, int32_t AX, int32_t AY);
  void PlaceTable();
  void PaintHorizontal(Canvas& ACanvas);
  void PaintVertical(Canvas& ACanvas);
  void PaintScale(Canvas& ACanvas, bool AVertical, const TRect& ABand);
  void PaintMargin(Canvas& ACanvas, TMarginType AMargin, int32_t ALength);
  void PaintHDefaultTabs(Canvas& ACanvas);
  void PaintHTabs(Canvas& ACanvas);
  void PaintHIndents(Canvas& ACanvas);
  void PaintTableGraphics(Canvas& ACanvas, bool AVertical);
  void Repaint() {
    FPlacementsDirty = true;
    Invalidate();
  }
  // The hit test on the placements as they stand (hover uses the last ones unless a value changed).
  THitInfo HitTest(int32_t AX, int32_t AY);
  bool FPlacementsDirty = true;

  TBiDiModeRuler FBiDiModeRuler = bmUseBiDiMode;
  bool FControlRightToLeft = false;
  TExtended FDefaultTabWidth = 0;
  int32_t FDiff = 0;
  TDragInfo FDragInfo;
  TIndentArray FIndents{};
  TIndentArray FIndentTraces{};
  std::array<TMargin, 4> FMargins{};
  int32_t FItemSeparation = 0;
  TExtended FMultiPixels = 0;
  TExtended FMultiPoints = 0;
  bool FOldParentBackground = false, FOldShowHint = false, FParentBackground = false;
  UString FOrgHint;
  bool FOvrHint = false;
  TExtended FPageWidth = 0, FPageHeight = 0;
  TPopupMenu* FPopupMenu = nullptr;
  TExtended FPrinterWidth = 0, FPrinterHeight = 0;
  int32_t FScreenRes = 96;
  std::unique_ptr<TTab> FTabTrace;
  bool FTimerOn = false;
  TIndentSettings FIndentSettings;
  TMarginSettings FMarginSettings;
  TTabSettings FTabSettings;
  TRulerListEditor FListEditor;
  TRulerTexts FRulerTexts;
  TRulerTableEditor FTableEditor;
  TTabs FTabs;
  bool FFlat = false;
  int32_t FInset = 10;
  TColor FMarginColor = clInfoBk;
  int32_t FMaxTabs = 32;
  TRulerOptions FOptions{roUseDefaultPrinterWidth};
  TColor FRulerColor = clWindow;
  TColor FRulerColorPageEnd = clBtnFace;
  TRulerType FRulerType = rtHorizontal;
  TRulerUnits FUnitsDisplay = ruCentimeters;
  TRulerUnits FUnitsProgram = ruCentimeters;
  int32_t FZoom = 100;
};

class TRuler : public TCustomRuler {
 public:
  using TCustomRuler::TCustomRuler;
};

// A ruler preset for the left edge of the page view.
class TVRuler : public TCustomRuler {
 public:
  explicit TVRuler(TComponent* AOwner);
};

inline constexpr int32_t kRulerTimerId = 1;

}  // namespace quarn::ui
