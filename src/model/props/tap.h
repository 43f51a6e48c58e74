// Table properties: the master record TQuarnTAP, the sparse list TQuarnTAPX of a table or a
// table style, the floating-table position, and the border and cell records of rows and cells.
#pragma once

#include <cstdint>
#include <memory>

#include "base/colors.h"
#include "base/event.h"
#include "base/ustring.h"
#include "model/core/border_styles.h"
#include "model/props/pap.h"
#include "model/props/prop_list.h"

namespace quarn {

class TQuarnTableStyle;
class TQuarnTableCellProps;

enum TQuarnTAPWidthType : uint8_t { atwtNone, atwtAuto, atwtPercent, atwtPoints };

class TQuarnTAP {
 public:
  TQuarnTAP() { Clear(); }
  TQuarnTAP(const TQuarnTAP&) = delete;
  TQuarnTAP& operator=(const TQuarnTAP&) = delete;

  void Clear();
  // Copies the values; the style is looked up by id in AStyles (kept when ATAP has none).
  void Assign(const TQuarnTAP* ATAP, TQuarnStyles* AStyles);

  TQuarnTableStyle* Style() const { return FStyle; }
  void SetStyle(TQuarnTableStyle* v) { FStyle = v; }
  double CellMargLeft() const { return FCellMargLeft; }
  void SetCellMargLeft(double v) { FCellMargLeft = v; }
  double CellMargTop() const { return FCellMargTop; }
  void SetCellMargTop(double v) { FCellMargTop = v; }
  double CellMargRight() const { return FCellMargRight; }
  void SetCellMargRight(double v) { FCellMargRight = v; }
  double CellMargBottom() const { return FCellMargBottom; }
  void SetCellMargBottom(double v) { FCellMargBottom = v; }
  TQuarnPapTextAlign Alignment() const { return FAlignment; }
  void SetAlignment(TQuarnPapTextAlign v) { FAlignment = v; }
  double Indent() const { return FIndent; }
  void SetIndent(double v) { FIndent = v; }
  double Width() const { return FWidth; }
  void SetWidth(double v) { FWidth = v; }
  TQuarnTAPWidthType WidthType() const { return FWidthType; }
  void SetWidthType(TQuarnTAPWidthType v) { FWidthType = v; }
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& v) { FCaption = v; }

 private:
  TQuarnTableStyle* FStyle = nullptr;
  double FCellMargLeft = 0;
  double FCellMargTop = 0;
  double FCellMargRight = 0;
  double FCellMargBottom = 0;
  TQuarnPapTextAlign FAlignment = oqptaLeft;
  double FIndent = 0;
  double FWidth = 0;
  TQuarnTAPWidthType FWidthType = atwtNone;
  UString FCaption;
};

// The position of a floating table, kept exactly as read from the file.
struct TTAPXFloating {
  int32_t FLeftFromText = 0;
  int32_t FRightFromText = 0;
  int32_t FTopFromText = 0;
  int32_t FBottomFromText = 0;
  int32_t FVertAnchor = 0;
  int32_t FHorzAnchor = 0;
  int32_t FTblpXSpec = 0;
  int32_t FTblpX = 0;
  int32_t FTblpYSpec = 0;
  int32_t FTblpY = 0;
};

class TQuarnTAPX : public TQuarnPropList {
 public:
  explicit TQuarnTAPX(TQuarnTAP* ATAP) : FTAP(ATAP) {}
  ~TQuarnTAPX() override;

  bool IsBoolean(int32_t) const override { return false; }
  bool IsString(int32_t) const override { return false; }
  bool IsInteger(int32_t AId) const override;
  bool IsFloat(int32_t AId) const override;
  bool IsStyle(int32_t AId) const override;
  bool IsOwnedObject(int32_t AId) const override;
  void Clear() override;
  void GetDebugList(TStringList&, UStringView) const override {}
  using TQuarnPropList::Assign;
  // Makes sure the own border of each side ABorders has exists and copies the side into it.
  void Assign(const TQuarnDocPropBorders* ABorders);
  // Copies the floating position and caption along with the items.
  void Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles) override;
  void Assign(const TQuarnPropList* AList, TQuarnStyles* AStyles, TQuarnStyles* ASrcStyles) override;
  void HandExtrasTo(TQuarnPropList& ADest, const TQuarnPropCopy& ACopy) const override;
  void TakeTableExtras(const TQuarnTAPX& ASrc) override;

  TQuarnTAP* TAP() const { return FTAP; }
  TTAPXFloating* Floating() const { return FFloating.get(); }
  TTAPXFloating* CreateFloating();
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& v) { FCaption = v; }

  TQuarnPapTextAlign GetAlignment() const;
  TQuarnTAPWidthType GetWidthType() const;
  double GetIndent() const;
  double GetWidth() const;
  double GetCellMargLeft() const;
  double GetCellMargTop() const;
  double GetCellMargRight() const;
  double GetCellMargBottom() const;
  TQuarnTableStyle* GetStyle() const;
  // Own border, else the table style's own border (the style's object itself), else nullptr.
  TQuarnDocPropBorder* GetBorderLeft() const { return BorderOf(oqtiBorderLeft); }
  TQuarnDocPropBorder* GetBorderTop() const { return BorderOf(oqtiBorderTop); }
  TQuarnDocPropBorder* GetBorderRight() const { return BorderOf(oqtiBorderRight); }
  TQuarnDocPropBorder* GetBorderBottom() const { return BorderOf(oqtiBorderBottom); }
  TQuarnDocPropBorder* GetBorderInsideVert() const { return BorderOf(oqtiBorderInsideVert); }
  TQuarnDocPropBorder* GetBorderInsideHoriz() const { return BorderOf(oqtiBorderInsideHoriz); }
  double CalcCellMargLeft(const TQuarnTableCellProps* AProps) const;
  double CalcCellMargRight(const TQuarnTableCellProps* AProps) const;
  bool HasBorders() const;

  // property-style accessors
  double CellMargLeft() const { return GetCellMargLeft(); }
  double CellMargTop() const { return GetCellMargTop(); }
  double CellMargRight() const { return GetCellMargRight(); }
  double CellMargBottom() const { return GetCellMargBottom(); }
  TQuarnDocPropBorder* BorderLeft() const { return GetBorderLeft(); }
  TQuarnDocPropBorder* BorderTop() const { return GetBorderTop(); }
  TQuarnDocPropBorder* BorderRight() const { return GetBorderRight(); }
  TQuarnDocPropBorder* BorderBottom() const { return GetBorderBottom(); }
  TQuarnDocPropBorder* BorderInsideVert() const { return GetBorderInsideVert(); }
  TQuarnDocPropBorder* BorderInsideHoriz() const { return GetBorderInsideHoriz(); }
  TQuarnTableStyle* Style() const { return GetStyle(); }
  TQuarnPapTextAlign Alignment() const { return GetAlignment(); }
  double Indent() const { return GetIndent(); }
  double Width() const { return GetWidth(); }
  TQuarnTAPWidthType WidthType() const { return GetWidthType(); }

  // Compare-then-store.
  void SetAlignment(TQuarnPapTextAlign v);
  void SetWidthType(TQuarnTAPWidthType v);
  void SetIndent(double v);
  void SetWidth(double v);
  // Always store.
  void SetCellMargLeft(double v) { SetAsFloat(oqtiCellMargLeft, v); }
  void SetCellMargTop(double v) { SetAsFloat(oqtiCellMargTop, v); }
  void SetCellMargRight(double v) { SetAsFloat(oqtiCellMargRight, v); }
  void SetCellMargBottom(double v) { SetAsFloat(oqtiCellMargBottom, v); }
  void ZeroMargs();
  void SetStyle(TQuarnTableStyle* AStyle);

  TQuarnDocPropBorder* AddBorderLeft() { return AddBorder(oqtiBorderLeft); }
  TQuarnDocPropBorder* AddBorderTop() { return AddBorder(oqtiBorderTop); }
  TQuarnDocPropBorder* AddBorderRight() { return AddBorder(oqtiBorderRight); }
  TQuarnDocPropBorder* AddBorderBottom() { return AddBorder(oqtiBorderBottom); }
  TQuarnDocPropBorder* AddBorderInsideVert() { return AddBorder(oqtiBorderInsideVert); }
  TQuarnDocPropBorder* AddBorderInsideHoriz() { return AddBorder(oqtiBorderInsideHoriz); }
  void AddBorders();
  void SetDefaultBorders();
  // Hides the flagged sides (style stbNone) on the table's own borders; a side found only in
  // the table style is first copied into the table, so the style stays as it was.
  void RemoveBorders(bool ALeft, bool ATop, bool ARight, bool ABottom, bool AInsideHoriz, bool AInsideVert);
  // Points ABorders' four sides at the outer borders the getters find (borrowed references).
  void CopyTo(TQuarnDocPropBorders* ABorders) const;

 private:
  const TQuarnTAP& M() const;
  TQuarnTAPX* StyleTAPX() const;
  TQuarnDocPropBorder* OwnBorder(int32_t AId) const;
  TQuarnDocPropBorder* BorderOf(int32_t AId) const;
  TQuarnDocPropBorder* AddBorder(int32_t AId);
  double CellMarg(int32_t AId, double AMaster) const;
  TQuarnTAP* FTAP;
  std::unique_ptr<TTAPXFloating> FFloating;
  UString FCaption;
};

// Told when a side is set through the adders that take its values, with the hook's owner: a
// table cell keeps the shared edge of its neighbour in step. A plain function and its owner
// rather than an event object, since every table cell carries one.
using TQuarnBorderSideHook = void (*)(void* AOwner, TQuarnDocPropBorder* ABorder, bool ALeft, bool ATop,
                                      bool ARight, bool ABottom);

// The borders of a table row or cell.
class TQuarnTableBorderProps {
 public:
  TQuarnTableBorderProps();
  TQuarnTableBorderProps(const TQuarnTableBorderProps&) = delete;
  TQuarnTableBorderProps& operator=(const TQuarnTableBorderProps&) = delete;
  virtual ~TQuarnTableBorderProps();

  void Clear();
  TQuarnDocPropBorder* AddBorderLeft() { return FBorders.AddLeft(); }
  TQuarnDocPropBorder* AddBorderTop() { return FBorders.AddTop(); }
  TQuarnDocPropBorder* AddBorderRight() { return FBorders.AddRight(); }
  TQuarnDocPropBorder* AddBorderBottom() { return FBorders.AddBottom(); }
  TQuarnDocPropBorder* AddBorderLeft(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  TQuarnDocPropBorder* AddBorderTop(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  TQuarnDocPropBorder* AddBorderRight(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  TQuarnDocPropBorder* AddBorderBottom(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  void AddBorders(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  TQuarnDocPropBorder* AddBorderInsideH();
  TQuarnDocPropBorder* AddBorderInsideV();
  void Assign(const TQuarnTableBorderProps* AProps);

  TQuarnDocPropBorders* Borders() const { return &FBorders; }
  TQuarnDocPropBorder* BorderInsideHoriz() const { return FExtra ? FExtra->InsideH.get() : nullptr; }
  TQuarnDocPropBorder* BorderInsideVert() const { return FExtra ? FExtra->InsideV.get() : nullptr; }
  // Raises Exception when more distinct hook functions are set in the process than the props can
  // name (every table cell sets the same one).
  void SetBorderSideHook(TQuarnBorderSideHook AHook, void* AOwner);
  // Hands the hook, kept as it is, to another owner: a record that cells shared and one of them
  // now changes tells that cell.
  void SetBorderSideOwner(void* AOwner) { FHookOwner = AOwner; }

 protected:
  // A cell's own margins, which few cells set.
  struct Margins {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool LeftSet = false, TopSet = false, RightSet = false, BottomSet = false;
  };
  // What few rows and cells have: the inside lines, a cell's diagonals and its own margins, made
  // when first set, so that a cell without them carries one pointer.
  struct ExtraSides {
    std::unique_ptr<TQuarnDocPropBorder> InsideH;
    std::unique_ptr<TQuarnDocPropBorder> InsideV;
    std::unique_ptr<TQuarnDocPropBorder> Tl2br;
    std::unique_ptr<TQuarnDocPropBorder> Tr2bl;
    Margins Margs;
  };
  const ExtraSides* Extra() const { return FExtra.get(); }
  ExtraSides& OwnExtra() {
    if (!FExtra) FExtra = std::make_unique<ExtraSides>();
    return *FExtra;
  }
  // The side AWhich of the extra sides, made if missing.
  TQuarnDocPropBorder* AddExtra(std::unique_ptr<TQuarnDocPropBorder> ExtraSides::*AWhich);
  // The same sides (each missing or equal), extra sides and margins, and the same hook; the
  // hook's owner is not compared.
  bool SameBorders(const TQuarnTableBorderProps& AProps) const;

 private:
  void SideSet(TQuarnDocPropBorder* ABorder, bool ALeft, bool ATop, bool ARight, bool ABottom);
  mutable TQuarnDocPropBorders FBorders{false, false};
  std::unique_ptr<ExtraSides> FExtra;
  void* FHookOwner = nullptr;
  // The hook by its number in a process-wide table (0: none): a byte here instead of a pointer
  // leaves the room at the end of the record to a cell's width type and share count.
  uint8_t FHook = 0;
};

class TQuarnTableRowProps : public TQuarnTableBorderProps {};

class TQuarnTableCellProps : public TQuarnTableBorderProps {
 public:
  TQuarnDocPropBorder* AddBorderTl2br();
  TQuarnDocPropBorder* AddBorderTr2bl();
  void Assign(const TQuarnTableCellProps* AProps);

  void SetMargLeft(double v) { OwnMargs().Left = v, OwnMargs().LeftSet = true; }
  void SetMargTop(double v) { OwnMargs().Top = v, OwnMargs().TopSet = true; }
  void SetMargRight(double v) { OwnMargs().Right = v, OwnMargs().RightSet = true; }
  void SetMargBottom(double v) { OwnMargs().Bottom = v, OwnMargs().BottomSet = true; }
  bool HasMargs() const {
    const Margins* m = Margs();
    return m && (m->LeftSet || m->TopSet || m->RightSet || m->BottomSet);
  }
  bool HasBorders() const { return Borders()->Assigned(); }

  TQuarnDocPropBorder* BorderTl2br() const { return Extra() ? Extra()->Tl2br.get() : nullptr; }
  TQuarnDocPropBorder* BorderTr2bl() const { return Extra() ? Extra()->Tr2bl.get() : nullptr; }
  uint32_t FillColor() const { return FFillColor; }
  void SetFillColor(uint32_t v) { FFillColor = v; }
  uint32_t GetFillTColor() const { return RevRGB(FFillColor); }
  void SetFillTColor(uint32_t v) { FFillColor = RevRGB(v); }
  uint32_t FillTColor() const { return GetFillTColor(); }
  double MargLeft() const { return Margs() ? Margs()->Left : 0.0; }
  double MargTop() const { return Margs() ? Margs()->Top : 0.0; }
  double MargRight() const { return Margs() ? Margs()->Right : 0.0; }
  double MargBottom() const { return Margs() ? Margs()->Bottom : 0.0; }
  bool MargLeftSet() const { return Margs() && Margs()->LeftSet; }
  bool MargTopSet() const { return Margs() && Margs()->TopSet; }
  bool MargRightSet() const { return Margs() && Margs()->RightSet; }
  bool MargBottomSet() const { return Margs() && Margs()->BottomSet; }
  void SetMargLeftSet(bool v) {
    if (v || Margs()) OwnMargs().LeftSet = v;
  }
  void SetMargTopSet(bool v) {
    if (v || Margs()) OwnMargs().TopSet = v;
  }
  void SetMargRightSet(bool v) {
    if (v || Margs()) OwnMargs().RightSet = v;
  }
  void SetMargBottomSet(bool v) {
    if (v || Margs()) OwnMargs().BottomSet = v;
  }
  double Width() const { return FWidth; }
  void SetWidth(double v) { FWidth = v; }
  TQuarnTAPWidthType WidthType() const { return FWidthType; }
  void SetWidthType(TQuarnTAPWidthType v) { FWidthType = v; }
  // Whether AProps holds the same values: borders, diagonals, margins, width and fill (not the
  // cell's own span and permission number, which Assign does not copy either).
  bool Equal(const TQuarnTableCellProps* AProps) const;

 private:
  // Table cells share equal records (TQuarnTableCell keeps the count and copies before a change).
  friend class TQuarnTableCell;
  // The margins live with the extra sides: made when first set.
  const Margins* Margs() const { return Extra() ? &Extra()->Margs : nullptr; }
  Margins& OwnMargs() { return OwnExtra().Margs; }
  // The width type and the count first: they take the room the base record leaves behind its
  // hook number.
  TQuarnTAPWidthType FWidthType = atwtNone;
  // How many cells besides the first hold this record.
  uint16_t FShares = 0;
  uint32_t FFillColor = 0xFF000000u;
  double FWidth = 100.0;
  // The cell's grid span (0 for one column) and permission number, kept here rather than in the
  // cell: the cells sharing a record hold the same ones.
  int32_t FGridSpan = 0;
  int32_t FPermId = 0;
};

}  // namespace quarn
