// Paragraph properties: the master record TQuarnPAP, the sparse list TQuarnPAPX, and the
// objects paragraph and table lists own: borders, border sets, tab stops and shading.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "base/colors.h"
#include "base/event.h"
#include "base/object_list.h"
#include "base/ustring.h"
#include "model/core/border_styles.h"
#include "model/props/chp.h"
#include "model/props/prop_list.h"

namespace quarn {

class TQuarnStyle;
class TQuarnParaStyle;
class TQuarnNumbering;
class TQuarnRevisionDataPAPX;
class TQuarnPAPX;
class TQuarnDOP;

enum TQuarnPapTextAlign : uint8_t { oqptaLeft, oqptaCenter, oqptaRight, oqptaJustify };
extern const std::array<const char16_t*, 4> QuarnPapTextAlignName;

enum TQuarnPAPLineSpacingType : uint8_t {
  aplstSingle,
  aplst1_5Lines,
  aplstDouble,
  aplstAtLeast,
  aplstExactly,
  aplstMultiple
};

enum TQuarnTabStopAlignment : uint8_t { atsaClear, atsaLeft, atsaCenter, atsaRight, atsaDecimal, atsaNum };
enum TQuarnTabStopLeader : uint8_t {
  atslNone,
  atslDot,
  atslHyphen,
  atslUnderscore,
  atslHeavy,
  atslMiddleDot
};

enum TQuarnBulletListStyle : uint8_t {
  ablsDefault,
  ablsDisc,
  ablsCircle,
  ablsSquare,
  ablsCheck,
  ablsRight,
  ablsNone
};
extern const std::array<const char16_t*, 7> QuarnBulletListStyleName;

using TQuarnPAPXEvent = Event<void(TQuarnPAPX* ASender)>;

// The alignment, indents, spacing and colour of a paragraph: the fully resolved record and the
// per-paragraph data layout resolves both hold them, and take them from property items alike.
class TQuarnParaMetrics {
 public:
  TQuarnPapTextAlign Alignment() const { return FAlignment; }
  void SetAlignment(TQuarnPapTextAlign v) { FAlignment = v; }
  double IndentLeft() const { return FIndentLeft; }
  void SetIndentLeft(double v) { FIndentLeft = v; }
  double IndentRight() const { return FIndentRight; }
  void SetIndentRight(double v) { FIndentRight = v; }
  double IndentFirstLine() const { return FIndentFirstLine; }
  void SetIndentFirstLine(double v) { FIndentFirstLine = v; }
  double IndentHanging() const { return FIndentHanging; }
  void SetIndentHanging(double v) { FIndentHanging = v; }
  double LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(double v) { FLineSpacing = v; }
  TQuarnPAPLineSpacingType LineSpacingType() const { return FLineSpacingType; }
  void SetLineSpacingType(TQuarnPAPLineSpacingType v) { FLineSpacingType = v; }
  double SpaceBefore() const { return FSpaceBefore; }
  void SetSpaceBefore(double v) { FSpaceBefore = v; }
  double SpaceAfter() const { return FSpaceAfter; }
  void SetSpaceAfter(double v) { FSpaceAfter = v; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t v) { FColor = v; }

 protected:
  // Takes one paragraph property item of these fields (enumerations clamped to their range, since
  // stored values reach later lookups); false for any other item.
  bool MergeMetric(const TQuarnPropItem& AItem);

  TQuarnPapTextAlign FAlignment = oqptaLeft;
  double FIndentLeft = 0;
  double FIndentRight = 0;
  double FIndentFirstLine = 0;
  double FIndentHanging = 0;
  double FLineSpacing = 0;
  TQuarnPAPLineSpacingType FLineSpacingType = aplstSingle;
  double FSpaceBefore = 0;
  double FSpaceAfter = 0;
  uint32_t FColor = 0;
};

// The fully resolved paragraph record under every paragraph list of a document.
class TQuarnPAP : public TQuarnParaMetrics {
 public:
  TQuarnPAP();
  ~TQuarnPAP();
  TQuarnPAP(const TQuarnPAP&) = delete;
  TQuarnPAP& operator=(const TQuarnPAP&) = delete;

  void Clear();
  // Clear, then single spacing without space after (ASetToZero) or the 1.08 / 8 pt defaults.
  void SetDefault(bool ASetToZero);
  void Assign(const TQuarnPAP* APAP);
  void Merge(const TQuarnPAPX* APAPX);
  // Takes the document's paragraph defaults: Merge, plus contextual spacing, and every item no
  // field of this record holds (keeps, page breaks, borders, shading, tab stops, numbering...)
  // into DefaultItems.
  void MergeDefaults(const TQuarnPAPX* APAPX);
  // The defaults' items beyond this record's fields. They stand under every style chain as the
  // fields do: whatever resolves a paragraph's keeps, borders or tab stops ends here.
  const TQuarnPAPX& DefaultItems() const { return *FDefaultItems; }

  bool ContextualSpacing() const { return FContextualSpacing; }
  void SetContextualSpacing(bool v) { FContextualSpacing = v; }
  bool NoWrap() const { return FNoWrap; }
  void SetNoWrap(bool v) { FNoWrap = v; }
  int32_t OutlineLevel() const { return FOutlineLevel; }
  void SetOutlineLevel(int32_t v) { FOutlineLevel = v; }
  // Widow and orphan control, and keeping to a section's line grid: on unless the document's
  // defaults turn them off.
  bool WidowControl() const { return FWidowControl; }
  void SetWidowControl(bool v) { FWidowControl = v; }
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool v) { FSnapToGrid = v; }
  bool AutoSpaceDE() const { return FAutoSpaceDE; }
  void SetAutoSpaceDE(bool v) { FAutoSpaceDE = v; }
  bool AutoSpaceDN() const { return FAutoSpaceDN; }
  void SetAutoSpaceDN(bool v) { FAutoSpaceDN = v; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; }
  // Whether these values stand in table cells as everywhere else. A new document's defaults
  // (space after and wider lines, meant for body text) give way to none in a cell of a table
  // whose style says nothing of paragraphs; a file's own defaults hold there too.
  bool DefaultsInCells() const { return FDefaultsInCells; }
  void SetDefaultsInCells(bool v) { FDefaultsInCells = v; }
  bool InheritPAPX() const { return FInheritPAPX; }
  void SetInheritPAPX(bool v) { FInheritPAPX = v; }
  const TQuarnPAPXEvent& OnCreatePAPX() const { return FCreatePAPXEvent; }
  void SetOnCreatePAPX(TQuarnPAPXEvent v) { FCreatePAPXEvent = std::move(v); }
  // A list holding nothing over this record, for whoever reads a paragraph that has no list of
  // its own. Made once, on first use, and without the creation event: it belongs to no paragraph,
  // so an editor must not record it as a paragraph's new formatting.
  const TQuarnPAPX* EmptyPAPX() const;

 private:
  bool FContextualSpacing = false;
  bool FNoWrap = false;
  int32_t FOutlineLevel = 0;
  bool FWidowControl = true;
  bool FSnapToGrid = true;
  bool FAutoSpaceDE = true;
  bool FAutoSpaceDN = true;
  bool FWordWrap = true;
  bool FInheritPAPX = true;
  bool FDefaultsInCells = false;
  TQuarnPAPXEvent FCreatePAPXEvent;
  std::unique_ptr<TQuarnPAPX> FDefaultItems;
  mutable std::once_flag FEmptyMade;
  mutable std::unique_ptr<TQuarnPAPX> FEmptyPAPX;
};

// One border line.
class TQuarnDocPropBorder : public TQuarnDocPropOwnedObj {
 public:
  TQuarnDocPropBorder() = default;
  TQuarnDocPropOwnedObj* CreateObj() const override { return new TQuarnDocPropBorder(); }
  void Assign(const TQuarnDocPropOwnedObj* AObj) override;
  void Assign(const TQuarnDocPropBorder* ABorder);
  bool Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const override;
  bool EqualInList(const TQuarnDocPropOwnedObj* AOther) const override { return Equal(AOther); }
  TQuarnDocPropBorder* AsBorder() override { return this; }
  // The style is an actual line (above stbNone).
  bool Assigned() const { return FStyle > stbNone; }
  void Clear();
  void ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB);
  // The room the border takes beside its paragraph: its distance and its drawn width.
  double Margin() const { return DrawnWidth() + _FSpace; }
  // How many lines the style draws side by side: 2 for the doubled styles, 3 for the tripled
  // ones, else 1.
  int32_t LineCount() const;
  // The widths across the border of its lines and the gaps between them, in points, from the
  // side nearest the text outwards (line, gap, line...; 2 * LineCount() - 1 of them). The
  // border's width is that of its widest line (a quarter point at least where there are
  // several): doubled and tripled styles draw every line and gap in it; the thin-thick styles
  // draw the thick line in it, the thin one a quarter as wide, and their gap as wide as the thin
  // line (small), half the width (medium) or the whole width (large).
  std::array<double, 5> LineParts() const;
  // The width the border's ink takes across its line, in points: its parts together.
  double DrawnWidth() const;
  void SetVals(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  void GetDebugList(UStringView ACaption, TStringList& AList, UStringView AIndent) const;

  double Width() const { return FWidth; }
  void SetWidth(double v) { FWidth = v; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t v) { FColor = v; }
  uint32_t GetTColor() const { return RevRGB(FColor); }
  void SetTColor(uint32_t v) { FColor = RevRGB(v); }
  uint32_t TColor() const { return GetTColor(); }
  TST_Border Style() const { return FStyle; }
  void SetStyle(TST_Border v) { FStyle = v; }
  double Space() const { return _FSpace; }
  void SetSpace(double v) { _FSpace = v; }

 private:
  double FWidth = 0;
  uint32_t FColor = 0;
  TST_Border FStyle = stbNil;
  double _FSpace = 0;
};

// Four sides. Created owning, the four sides exist from the start. Sides the set creates or
// copies in (Add..., Assign) belong to it and are freed with it; sides handed in by reference
// are borrowed unless handed over explicitly, so a set of borrowed references (as filled by
// TQuarnPAPX.GetBorders) can be cleared or freed without touching the paragraph's borders.
class TQuarnDocPropBorders {
 public:
  explicit TQuarnDocPropBorders(bool AOwnsBorders = false, bool ADestroyBorders = false);
  TQuarnDocPropBorders(const TQuarnDocPropBorders&) = delete;
  TQuarnDocPropBorders& operator=(const TQuarnDocPropBorders&) = delete;
  ~TQuarnDocPropBorders();

  TQuarnDocPropBorder* AddLeft() { return AddSide(0); }
  TQuarnDocPropBorder* AddTop() { return AddSide(1); }
  TQuarnDocPropBorder* AddRight() { return AddSide(2); }
  TQuarnDocPropBorder* AddBottom() { return AddSide(3); }
  void AddAll();
  bool Assigned() const { return FSides[0] || FSides[1] || FSides[2] || FSides[3]; }
  bool AllAssigned() const { return FSides[0] && FSides[1] && FSides[2] && FSides[3]; }
  bool AllEqual() const;
  // Frees the sides that belong to the set and forgets all four.
  void Clear();
  // Clear, then a copy of each side ABorders has.
  void Assign(const TQuarnDocPropBorders* ABorders);
  // Drops each side whose style is stbNil.
  void DeleteNil();
  bool OwnsBorders() const { return FOwnsBr; }
  bool DestroyBorders() const { return FDestroyBr; }

  TQuarnDocPropBorder* Left() const { return FSides[0]; }
  TQuarnDocPropBorder* Top() const { return FSides[1]; }
  TQuarnDocPropBorder* Right() const { return FSides[2]; }
  TQuarnDocPropBorder* Bottom() const { return FSides[3]; }
  // Store a reference; with AOwned the set takes the border over. A replaced side that
  // belonged to the set is freed.
  void SetLeft(TQuarnDocPropBorder* v, bool AOwned = false) { SetSide(0, v, AOwned); }
  void SetTop(TQuarnDocPropBorder* v, bool AOwned = false) { SetSide(1, v, AOwned); }
  void SetRight(TQuarnDocPropBorder* v, bool AOwned = false) { SetSide(2, v, AOwned); }
  void SetBottom(TQuarnDocPropBorder* v, bool AOwned = false) { SetSide(3, v, AOwned); }
  // Side by index: 0 left, 1 top, 2 right, 3 bottom.
  TQuarnDocPropBorder* Side(int32_t AIndex) const { return FSides[AIndex & 3]; }
  void SetSide(int32_t AIndex, TQuarnDocPropBorder* AValue, bool AOwned = false);

 private:
  TQuarnDocPropBorder* AddSide(int32_t AIndex);
  TQuarnDocPropBorder* FSides[4] = {nullptr, nullptr, nullptr, nullptr};
  bool FOwned[4] = {false, false, false, false};
  bool FOwnsBr;
  bool FDestroyBr;
};

// Saved copies of border sets.
class TQuarnDocPropBordersStack {
 public:
  void Push(const TQuarnDocPropBorders* ABorders);
  bool Pop(TQuarnDocPropBorders* ABorders);
  TQuarnDocPropBorders* Peek() const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TQuarnDocPropBorders>> FItems;
};

// Border sets collected side by side (the cell borders of a table row).
class TQuarnDocPropBordersList : public ObjectList<TQuarnDocPropBorders> {
 public:
  TQuarnDocPropBorders* Add();
  TQuarnDocPropBorder* AddLeft();
  TQuarnDocPropBorder* AddTop();
  TQuarnDocPropBorder* AddRight();
  TQuarnDocPropBorder* AddBottom();
  bool LastAllAssigned() const;
  TQuarnDocPropBorder* GetLastAdded();
  TQuarnDocPropBorder* LastAdded() const { return FLastAdded; }
  void Assign(const TQuarnDocPropBordersList* AList);
  TQuarnDocPropBorders* GetItems(int32_t AIndex) const { return Items(AIndex); }

 private:
  TQuarnDocPropBorder* FLastAdded = nullptr;
};

class TQuarnTabStops;

class TQuarnTabStop {
 public:
  explicit TQuarnTabStop(TQuarnTabStops* AParent = nullptr) : FParent(AParent) {}
  void Assign(const TQuarnTabStop* ATab);
  // Positions within 0.1 pt, same alignment and leader.
  bool Equal(const TQuarnTabStop* ATab) const;
  double Position() const { return FPosition; }
  void SetPosition(double v) { FPosition = v; }
  TQuarnTabStopAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TQuarnTabStopAlignment v) { FAlignment = v; }
  TQuarnTabStopLeader Leader() const { return FLeader; }
  void SetLeader(TQuarnTabStopLeader v) { FLeader = v; }
  TQuarnTabStops* Parent() const { return FParent; }

 private:
  friend class TQuarnTabStops;
  TQuarnTabStops* FParent;
  double FPosition = 0;
  TQuarnTabStopAlignment FAlignment = atsaLeft;
  TQuarnTabStopLeader FLeader = atslNone;
};

class TQuarnTabStops : public TQuarnDocPropOwnedObj {
 public:
  TQuarnTabStops() = default;
  TQuarnDocPropOwnedObj* CreateObj() const override { return new TQuarnTabStops(); }
  void Assign(const TQuarnDocPropOwnedObj* AObj) override;
  // Tab stops never compare equal, so lists holding them are never merged.
  bool Equal(const TQuarnDocPropOwnedObj* /*AOwnedObj*/) const override { return false; }

  // A new stop, sorted in.
  TQuarnTabStop* Add(double APosition, TQuarnTabStopAlignment AAlignment = atsaLeft,
                     TQuarnTabStopLeader ALeader = atslNone);
  // A copy of ATab appended without sorting.
  TQuarnTabStop* Add(const TQuarnTabStop* ATab);
  void Add(std::initializer_list<double> APositions);
  TQuarnTabStop* Insert(int32_t AIndex);
  void Delete(int32_t AIndex);
  int32_t Count() const { return FItems.Count(); }
  TQuarnTabStop* GetItems(int32_t AIndex) const { return FItems.Items(AIndex); }
  TQuarnTabStop* Last() const { return FItems.Last(); }
  // The first stop within 0.1 pt of APosition, or -1.
  int32_t Find(double APosition) const;
  void Sort();

 private:
  ObjectList<TQuarnTabStop> FItems;
};

class TQuarnPAPXShade : public TQuarnDocPropOwnedObj {
 public:
  TQuarnDocPropOwnedObj* CreateObj() const override { return new TQuarnPAPXShade(); }
  void Assign(const TQuarnDocPropOwnedObj* AObj) override;
  bool Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const override;
  int32_t Pattern() const { return FPattern; }
  void SetPattern(int32_t v) { FPattern = v; }
  const TQuarnThemeColor& Color() const { return FColor; }
  TQuarnThemeColor& Color() { return FColor; }
  void SetColor(const TQuarnThemeColor& v) { FColor = v; }
  const TQuarnThemeColor& Fill() const { return FFill; }
  TQuarnThemeColor& Fill() { return FFill; }
  void SetFill(const TQuarnThemeColor& v) { FFill = v; }

 private:
  int32_t FPattern = 0;
  TQuarnThemeColor FColor;
  TQuarnThemeColor FFill;
};

// The sparse paragraph list.
class TQuarnPAPX : public TQuarnPropList {
 public:
  explicit TQuarnPAPX(TQuarnPAP* APAP);
  ~TQuarnPAPX() override;
  // Over APAP without telling APAP's creation handler: for lists that belong to no paragraph.
  struct TSilent {};
  TQuarnPAPX(TQuarnPAP* APAP, TSilent) : FPAP(APAP) {}

  bool IsBoolean(int32_t AId) const override;
  bool IsString(int32_t) const override { return false; }
  bool IsInteger(int32_t AId) const override;
  bool IsFloat(int32_t AId) const override;
  bool IsStyle(int32_t AId) const override;
  bool IsOwnedObject(int32_t AId) const override;
  using TQuarnPropList::Assign;
  // The items, then a copy of the source's paragraph-mark list when it has one.
  void Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles) override;
  void Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles, TQuarnStyles* ASrcStyles) override;
  // Makes sure the own border of each side ABorders has exists and copies the side into it.
  void Assign(const TQuarnDocPropBorders* ABorders);
  void GetDebugList(TStringList& AList, UStringView AIndent) const override;
  void HandExtrasTo(TQuarnPropList& ADest, const TQuarnPropCopy& ACopy) const override;
  void TakeParaExtras(const TQuarnPAPX& ASrc, const TQuarnPropCopy& ACopy) override;

  TQuarnPAP* PAP() const { return FPAP; }
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }
  bool RTL() const { return FRTL; }
  void SetRTL(bool v) { FRTL = v; }

  // --- plain getters --------------------------------------------------------------------------
  TQuarnPapTextAlign GetAlignment() const;
  uint32_t GetColor() const;
  bool GetContextualSpacing() const;
  bool GetNoWrap() const;
  int32_t GetOutlineLevel() const;
  TQuarnPAPLineSpacingType GetLineSpacingType() const;
  double GetIndentLeft() const;
  double GetIndentRight() const;
  double GetIndentFirstLine() const;
  double GetIndentHanging() const;
  double GetSpaceBefore() const;
  double GetSpaceAfter() const;
  bool GetKeepNext() const;
  // Own item, else the paragraph style's list (following its own style item), else the master.
  double GetLineSpacing() const;
  TQuarnParaStyle* GetStyle() const;
  TQuarnNumbering* GetNumbering() const;
  TQuarnDocPropBorder* GetBorderLeft() const;
  TQuarnDocPropBorder* GetBorderTop() const;
  TQuarnDocPropBorder* GetBorderRight() const;
  TQuarnDocPropBorder* GetBorderBottom() const;
  TQuarnPAPXShade* GetShade() const;
  TQuarnTabStops* GetTabStops() const;
  // The stops the paragraph's tabs go to: its own, else those of the nearest style along the
  // based-on chain that states a list; nullptr when none does.
  // The stops of the paragraph, else of its style chain; a paragraph naming no style takes
  // ADefaultStyle's chain (the document's default paragraph style), as its other properties do.
  TQuarnTabStops* GetStyledTabStops(const TQuarnStyle* ADefaultStyle = nullptr) const;
  TQuarnRevisionDataPAPX* GetRevision() const;
  TQuarnPapTextAlign GetStyleAlignment() const;
  uint32_t GetStyleColor() const;
  uint32_t GetTColor() const { return RevRGB(GetColor()); }
  // Along the style's based-on chain.
  double GetStyledIndentLeft() const;
  double GetStyledIndentHanging() const;
  int32_t GetStyledOutlineLevel() const;
  double GetStyledSpaceBefore() const;
  double GetStyledSpaceAfter() const;
  // Where a list paragraph's label starts: its left indent, moved by its first-line indent or
  // back by its hanging one; the paragraph's own values win over its list level's.
  double NumberingNumIndent() const;
  double NumberingTextIndent() const { return 0; }
  bool Has(int32_t AId) const { return Find(AId) >= 0; }
  bool HasBorders() const;
  int32_t GetItemType(int32_t AIndex) const { return GetItems(AIndex)->Id; }

  // property-style accessors
  TQuarnPapTextAlign Alignment() const { return GetAlignment(); }
  double IndentLeft() const { return GetIndentLeft(); }
  double StyledIndentLeft() const { return GetStyledIndentLeft(); }
  double IndentRight() const { return GetIndentRight(); }
  double IndentFirstLine() const { return GetIndentFirstLine(); }
  double IndentHanging() const { return GetIndentHanging(); }
  double StyledIndentHanging() const { return GetStyledIndentHanging(); }
  double LineSpacing() const { return GetLineSpacing(); }
  TQuarnPAPLineSpacingType LineSpacingType() const { return GetLineSpacingType(); }
  double SpaceBefore() const { return GetSpaceBefore(); }
  double StyledSpaceBefore() const { return GetStyledSpaceBefore(); }
  double SpaceAfter() const { return GetSpaceAfter(); }
  double StyledSpaceAfter() const { return GetStyledSpaceAfter(); }
  bool ContextualSpacing() const { return GetContextualSpacing(); }
  uint32_t Color() const { return GetColor(); }
  uint32_t TColor() const { return GetTColor(); }
  bool NoWrap() const { return GetNoWrap(); }
  int32_t OutlineLevel() const { return GetOutlineLevel(); }
  int32_t StyledOutlineLevel() const { return GetStyledOutlineLevel(); }
  bool KeepNext() const { return GetKeepNext(); }
  TQuarnParaStyle* Style() const { return GetStyle(); }
  TQuarnRevisionDataPAPX* Revision() const { return GetRevision(); }
  TQuarnDocPropBorder* BorderLeft() const { return GetBorderLeft(); }
  TQuarnDocPropBorder* BorderTop() const { return GetBorderTop(); }
  TQuarnDocPropBorder* BorderRight() const { return GetBorderRight(); }
  TQuarnDocPropBorder* BorderBottom() const { return GetBorderBottom(); }
  TQuarnPAPXShade* Shade() const { return GetShade(); }
  TQuarnNumbering* Numbering() const { return GetNumbering(); }
  TQuarnPapTextAlign StyleAlignment() const { return GetStyleAlignment(); }
  uint32_t StyleColor() const { return GetStyleColor(); }
  TQuarnTabStops* TabStops() const { return GetTabStops(); }

  // --- setters: compare-then-store unless noted ---------------------------------------------
  void SetAlignment(TQuarnPapTextAlign v);
  void SetColor(uint32_t v);
  void SetContextualSpacing(bool v);
  void SetKeepNext(bool v);
  void SetNoWrap(bool v);
  void SetOutlineLevel(int32_t v);
  void SetLineSpacingType(TQuarnPAPLineSpacingType v);
  void SetIndentLeft(double v);
  void SetIndentRight(double v);
  void SetIndentFirstLine(double v);
  void SetIndentHanging(double v);
  void SetLineSpacing(double v);
  // Always store; a space given in figures is no longer automatic.
  void SetSpaceBefore(double v);
  void SetSpaceAfter(double v);
  // Automatic spacing: the space stored is kept, the flag tells the layout how it meets its
  // neighbour's.
  bool GetAutoSpaceBefore() const;
  bool GetAutoSpaceAfter() const;
  void SetAutoSpaceBefore(bool v) { SetAsBoolean(oqpiAutoSpaceBefore, v); }
  void SetAutoSpaceAfter(bool v) { SetAsBoolean(oqpiAutoSpaceAfter, v); }
  // This list's own flags; true where it says nothing (the style chain is the reader's to follow).
  bool GetWidowControl() const;
  bool GetSnapToGrid() const;
  void SetWidowControl(bool v) { SetAsBoolean(oqpiWidowControl, v); }
  void SetSnapToGrid(bool v) { SetAsBoolean(oqpiSnapToGrid, v); }
  // This list's own pagination requests; false where it says nothing.
  bool GetPageBreakBefore() const;
  void SetPageBreakBefore(bool v) { SetAsBoolean(oqpiPageBreakBefore, v); }
  bool GetKeepLines() const;
  void SetKeepLines(bool v) { SetAsBoolean(oqpiKeepLines, v); }
  // AId's flag from this list, else from its style chain (bounded for looping styles); AFallback
  // when none of them sets it.
  bool StyledBoolean(int32_t AId, bool AFallback) const;
  // This list's own East Asian spacing flags; true where it says nothing.
  bool GetAutoSpaceDE() const;
  void SetAutoSpaceDE(bool v) { SetAsBoolean(oqpiAutoSpaceDE, v); }
  bool GetAutoSpaceDN() const;
  void SetAutoSpaceDN(bool v) { SetAsBoolean(oqpiAutoSpaceDN, v); }
  // This list's own word wrapping flag; true where it says nothing.
  bool GetWordWrap() const;
  void SetWordWrap(bool v) { SetAsBoolean(oqpiWordWrap, v); }
  void SetTColor(uint32_t v) { SetColor(RevRGB(v)); }
  void ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB);
  void SetStyle(TQuarnParaStyle* AStyle);
  void SetNumbering(TQuarnNumbering* ALevel);

  TQuarnDocPropBorder* AddBorderLeft();
  TQuarnDocPropBorder* AddBorderTop();
  TQuarnDocPropBorder* AddBorderRight();
  TQuarnDocPropBorder* AddBorderBottom();
  void AddBorders();
  void DeleteBorderLeft() { Remove(oqpiBorderLeft); }
  void DeleteBorderTop() { Remove(oqpiBorderTop); }
  void DeleteBorderRight() { Remove(oqpiBorderRight); }
  void DeleteBorderBottom() { Remove(oqpiBorderBottom); }
  TQuarnPAPXShade* AddShade();
  TQuarnTabStops* AddTabStops(const TQuarnDOP* ADOP = nullptr);
  void RemoveTabStops() { Remove(oqpiTabStops); }
  void AddRevision(TQuarnRevisionDataPAPX* ARevision);
  void RemoveRevision() { Remove(oqpiRevision); }
  TQuarnCHPX* AddCHPX(TQuarnCHP* AMasterCHP);

  // Copies each side the paragraph has into ABorders, creating the side there when missing.
  void CopyTo(TQuarnDocPropBorders* ABorders) const;
  // Points ABorders' sides at the paragraph's borders (borrowed; nothing is copied).
  void GetBorders(TQuarnDocPropBorders* ABorders) const;

 private:
  const TQuarnPAP& M() const;
  TQuarnDocPropBorder* AddBorder(int32_t AId);
  TQuarnDocPropBorder* BorderOf(int32_t AId) const;
  double StyledChainValue(int32_t AId) const;
  double StyledSpacing(int32_t AId) const;
  TQuarnPAP* FPAP;
  std::unique_ptr<TQuarnCHPX> FCHPX;
  bool FRTL = false;
};

// Saved copies of paragraph lists.
class TQuarnPAPXStack {
 public:
  void Push(const TQuarnPAPX* APAPX);
  bool Pop(TQuarnPAPX* APAPX);
  TQuarnPAPX* Peek() const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TQuarnPAPX>> FItems;
};

}  // namespace quarn
