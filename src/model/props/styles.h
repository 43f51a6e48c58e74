// Styles: the document's named paragraph, character, table and numbering styles by id, and
// the three master records every property list of the document resolves under.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/object_list.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/tap.h"

namespace quarn {

class TQuarnStyles;

enum TQuarnStyleType : uint8_t { astPara, astCharRun, astTable, astNumbering };

class TQuarnStyle : public TQuarnPropRefObj {
 public:
  explicit TQuarnStyle(TQuarnStyles* AStyles) : FStyles(AStyles) {}
  TQuarnStyle(const TQuarnStyle&) = delete;
  TQuarnStyle& operator=(const TQuarnStyle&) = delete;
  ~TQuarnStyle() override = default;

  // Links the based-on style to this store's counterpart of AStyle's, copies the flags and
  // lets the kind copy its formatting. Id, name and tag stay.
  void Assign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles);
  // Called when a property list starts referring to the style.
  void Use() { FHidden = false; }
  // A list copied into another store refers to that store's counterpart of the style (copied
  // there when missing); within the style's own store, or with no store given, to the style.
  TQuarnPropRefObj* RefForCopy(const TQuarnPropCopy& ACopy) override;
  TQuarnStyle* AsStyle() override { return this; }

  virtual void DoAssign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) = 0;
  // No kind can make a copy of itself outside the store.
  virtual TQuarnStyle* CreateSame() const;
  virtual TQuarnStyleType Type_() const = 0;
  // The kind's own lists, nullptr where the kind has none.
  virtual TQuarnCHPX* StyleCHPX() const { return nullptr; }
  virtual TQuarnPAPX* StylePAPX() const { return nullptr; }
  virtual TQuarnTAPX* StyleTAPX() const { return nullptr; }

  TQuarnStyles* Styles() const { return FStyles; }
  const UString& Id() const { return FId; }
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  TQuarnStyle* BasedOn() const { return FBasedOn; }
  void SetBasedOn(TQuarnStyle* v) { FBasedOn = v; }
  bool Default() const { return FDefault; }
  void SetDefault(bool v) { FDefault = v; }
  int32_t Priority() const { return FPriority; }
  void SetPriority(int32_t v) { FPriority = v; }
  bool Hidden() const { return FHidden; }
  void SetHidden(bool v) { FHidden = v; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t v) { FTag = v; }
  // The style's partner of the other kind: a paragraph style's character style (which gives
  // its look to a part of a paragraph) and back. Kept for saving; formatting never follows it.
  TQuarnStyle* Link() const { return FLink; }
  void SetLink(TQuarnStyle* v) { FLink = v; }
  // Shown among the quick styles of a style gallery.
  bool QFormat() const { return FQFormat; }
  void SetQFormat(bool v) { FQFormat = v; }
  // Hidden until first used (see Hidden), rather than always.
  bool UnhideWhenUsed() const { return FUnhideWhenUsed; }
  void SetUnhideWhenUsed(bool v) { FUnhideWhenUsed = v; }

 private:
  friend class TQuarnStyles;
  TQuarnStyles* FStyles;
  UString FId;
  UString FName;
  TQuarnStyle* FBasedOn = nullptr;
  TQuarnStyle* FLink = nullptr;
  bool FQFormat = false;
  bool FUnhideWhenUsed = false;
  bool FDefault = false;
  int32_t FPriority = 0;
  bool FHidden = false;
  int32_t FTag = 0;
};

// Calls AVisit(style) for AStyle and then each style it is based on, nearest first, until AVisit
// answers true; answers that style, or nullptr when the chain ends first. A chain that loops or
// runs deeper than QuarnMaxStyleChain ends the walk, so every resolution through based-on
// styles terminates on damaged files.
template <class F>
const TQuarnStyle* WalkBasedOn(const TQuarnStyle* AStyle, F AVisit) {
  int32_t depth = 0;
  for (const TQuarnStyle* s = AStyle; s && depth < QuarnMaxStyleChain; s = s->BasedOn(), ++depth)
    if (AVisit(s)) return s;
  return nullptr;
}

class TQuarnParaStyle : public TQuarnStyle {
 public:
  explicit TQuarnParaStyle(TQuarnStyles* AStyles);
  void DoAssign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) override;
  TQuarnStyleType Type_() const override { return astPara; }
  TQuarnCHPX* StyleCHPX() const override { return FCHPX.get(); }
  TQuarnPAPX* StylePAPX() const override { return FPAPX.get(); }

  TQuarnStyle* Next() const { return FNext; }
  void SetNext(TQuarnStyle* v) { FNext = v; }
  TQuarnPAPX* PAPX() const { return FPAPX.get(); }
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }

 private:
  TQuarnStyle* FNext = nullptr;
  std::unique_ptr<TQuarnPAPX> FPAPX;
  std::unique_ptr<TQuarnCHPX> FCHPX;
};

class TQuarnCharStyle : public TQuarnStyle {
 public:
  explicit TQuarnCharStyle(TQuarnStyles* AStyles);
  void DoAssign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) override;
  TQuarnStyleType Type_() const override { return astCharRun; }
  TQuarnCHPX* StyleCHPX() const override { return FCHPX.get(); }
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }

 private:
  std::unique_ptr<TQuarnCHPX> FCHPX;
};

enum TQuarnTableStylePropsType : uint8_t {
  atsptWholeTable,
  atsptFirstRow,
  atsptLastRow,
  atsptFirstCol,
  atsptLastCol,
  atsptBand1Vert,
  atsptBand2Vert,
  atsptBand1Horz,
  atsptBand2Horz,
  atsptNeCell,
  atsptNwCell,
  atsptSeCell,
  atsptSwCell
};

// One conditional formatting part of a table style.
class TQuarnTableStyleProp {
 public:
  TQuarnCHPX* AddCHPX(TQuarnCHP* AMasterCHP);
  TQuarnPAPX* AddPAPX(TQuarnPAP* AMasterPAP);
  TQuarnTAPX* AddTAPX(TQuarnTAP* AMasterTAP);
  TQuarnTableCellProps* AddCellProps();
  // Copies the part into this one, the lists over the given store's masters.
  void Assign(const TQuarnTableStyleProp* AProp, TQuarnStyles* AStyles);

  TQuarnTableStylePropsType Type_() const { return FType; }
  void SetType_(TQuarnTableStylePropsType v) { FType = v; }
  TQuarnPAPX* PAPX() const { return FPAPX.get(); }
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }
  TQuarnTAPX* TAPX() const { return FTAPX.get(); }
  double RowHeight() const { return FRowHeight; }
  void SetRowHeight(double v) { FRowHeight = v; }
  // The row this part formats repeats at the top of each page the table continues on (only the
  // first-row part has a row that can).
  bool HeaderRow() const { return FHeaderRow; }
  void SetHeaderRow(bool v) { FHeaderRow = v; }
  TQuarnTableCellProps* CellProps() const { return FCellProps.get(); }
  // The vertical alignment this part gives its cells (a TQuarnTableCellAlignVert), -1 for none.
  int8_t AlignVert() const { return FAlignVert; }
  void SetAlignVert(int8_t v) { FAlignVert = v; }

 private:
  TQuarnTableStylePropsType FType = atsptWholeTable;
  int8_t FAlignVert = -1;
  std::unique_ptr<TQuarnPAPX> FPAPX;
  std::unique_ptr<TQuarnCHPX> FCHPX;
  std::unique_ptr<TQuarnTAPX> FTAPX;
  double FRowHeight = 0;
  bool FHeaderRow = false;
  std::unique_ptr<TQuarnTableCellProps> FCellProps;
};

class TQuarnTableStyleProps : public ObjectList<TQuarnTableStyleProp> {
 public:
  TQuarnTableStyleProp* Add();
  TQuarnTableStyleProp* GetItems(int32_t AIndex) const { return Items(AIndex); }
};

class TQuarnTableStyle : public TQuarnStyle {
 public:
  explicit TQuarnTableStyle(TQuarnStyles* AStyles);
  ~TQuarnTableStyle() override;
  // Copies the lists, the conditional parts and the cell properties.
  void DoAssign(const TQuarnStyle* AStyle, TQuarnStyles* AStyles) override;
  TQuarnStyleType Type_() const override { return astTable; }
  TQuarnCHPX* StyleCHPX() const override { return FCHPX.get(); }
  TQuarnPAPX* StylePAPX() const override { return FPAPX.get(); }
  TQuarnTAPX* StyleTAPX() const override { return FTAPX.get(); }

  TQuarnTableStyleProps* AddProps();
  TQuarnTableCellProps* AddCellProps();
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }
  TQuarnPAPX* PAPX() const { return FPAPX.get(); }
  TQuarnTAPX* TAPX() const { return FTAPX.get(); }
  TQuarnTableStyleProps* Props() const { return FProps.get(); }
  TQuarnTableCellProps* CellProps() const { return FCellProps.get(); }
  // The vertical alignment the style gives every cell (a TQuarnTableCellAlignVert), -1 for none.
  int8_t CellAlignVert() const { return FCellAlignVert; }
  void SetCellAlignVert(int8_t v) { FCellAlignVert = v; }
  // How many rows and columns each band of the banded parts takes, 0 where the style states none
  // (a style it is based on may; else one).
  int32_t RowBandSize() const { return FRowBandSize; }
  void SetRowBandSize(int32_t v) { FRowBandSize = v; }
  int32_t ColBandSize() const { return FColBandSize; }
  void SetColBandSize(int32_t v) { FColBandSize = v; }

 private:
  int8_t FCellAlignVert = -1;
  int32_t FRowBandSize = 0;
  int32_t FColBandSize = 0;
  std::unique_ptr<TQuarnCHPX> FCHPX;
  std::unique_ptr<TQuarnPAPX> FPAPX;
  std::unique_ptr<TQuarnTAPX> FTAPX;
  std::unique_ptr<TQuarnTableStyleProps> FProps;
  std::unique_ptr<TQuarnTableCellProps> FCellProps;
};

class TQuarnNumberingStyle : public TQuarnStyle {
 public:
  using TQuarnStyle::TQuarnStyle;
  void DoAssign(const TQuarnStyle*, TQuarnStyles*) override {}
  TQuarnStyleType Type_() const override { return astNumbering; }
};

// The style store of a document.
class TQuarnStyles {
 public:
  TQuarnStyles();
  TQuarnStyles(const TQuarnStyles&) = delete;
  TQuarnStyles& operator=(const TQuarnStyles&) = delete;
  ~TQuarnStyles();

  // Frees all styles and clears the masters; the theme fonts stay.
  void Clear();
  // A style of the kind whose id is AName made unique (a "1" appended while it is taken).
  TQuarnStyle* Add(const UString& AName, TQuarnStyleType AType);
  // A style with exactly this id and name (no check).
  TQuarnStyle* Add(const UString& AId, const UString& AName, TQuarnStyleType AType);
  TQuarnParaStyle* AddPara(const UString& AName);
  TQuarnParaStyle* AddPara(const UString& AId, const UString& AName);
  TQuarnCharStyle* AddChar(const UString& AName);
  TQuarnCharStyle* AddChar(const UString& AId, const UString& AName);
  TQuarnTableStyle* AddTable(const UString& AName);
  TQuarnTableStyle* AddTable(const UString& AId, const UString& AName);
  TQuarnNumberingStyle* AddNumbering(const UString& AName);
  TQuarnNumberingStyle* AddNumbering(const UString& AId, const UString& AName);
  // This store's style for AStyle: AStyle itself when it belongs here, the copy made of it
  // in the copy under way, the style with its id; else a new copy added under its name.
  TQuarnStyle* AddIfNotHas(const TQuarnStyle* AStyle, TQuarnStyles* AStyles);
  // This store's counterpart of ASrc without adding anything: ASrc itself when it belongs
  // here, the copy made of it in the copy under way, else the first style with its id.
  TQuarnStyle* MapStyle(const TQuarnStyle* ASrc) const;

  TQuarnStyle* Find(UStringView AId) const;
  TQuarnStyle* FindByName(UStringView AName, TQuarnStyleType AType) const;
  TQuarnStyle* FindDefault(TQuarnStyleType AType) const;
  TQuarnParaStyle* DefaultPara() const;
  TQuarnCharStyle* DefaultChar() const;
  TQuarnTableStyle* DefaultTable() const;
  void SetDefault(TQuarnStyle* AStyle);
  // Raise "Style is not of the excpected type" when the id belongs to another kind.
  TQuarnParaStyle* GetParas(UStringView AId) const;
  TQuarnCharStyle* GetCharRuns(UStringView AId) const;
  TQuarnTableStyle* GetTables(UStringView AId) const;
  TQuarnNumberingStyle* GetNumbering(UStringView AId) const;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TQuarnStyle* GetStyle(int32_t AIndex) const;
  // Replaces AList's lines with all ids, each with its style as the line's object.
  void GetAllStyles(TStringList& AList) const;
  // Replaces this store by a copy of another document's store.
  void Assign(const TQuarnStyles* AStyles);
  // Adds the styles of another store whose kind and name this store lacks.
  void Append(const TQuarnStyles* AStyles);

  TQuarnTAP* MasterTAP() const { return FMasterTAP.get(); }
  TQuarnPAP* MasterPAP() const { return FMasterPAP.get(); }
  TQuarnCHP* MasterCHP() const { return FMasterCHP.get(); }
  const UString& MajorFont() const { return FMajorFont; }
  void SetMajorFont(const UString& v) { FMajorFont = v; }
  const UString& MinorFont() const { return FMinorFont; }
  void SetMinorFont(const UString& v) { FMinorFont = v; }
  // The document's theme as its file held it (XML text, empty for none), so a save keeps the
  // theme's colours and fonts that formatting names by reference.
  const UString& Theme() const { return FTheme; }
  void SetTheme(const UString& v) { FTheme = v; }

  // Marks a copy of styles into the store. The map of copies (source style to the copy made of
  // it, or to the style of the same name this store had) lives while any scope is open, so a
  // caller that appends another document's styles and then copies that document's content
  // inside one scope has the content's style references follow the same mapping.
  class CopyScope {
   public:
    explicit CopyScope(TQuarnStyles* AStyles) : FStyles(AStyles) { ++FStyles->FCopyDepth; }
    ~CopyScope() {
      if (--FStyles->FCopyDepth == 0) FStyles->FCopyMap.clear();
    }
    CopyScope(const CopyScope&) = delete;
    CopyScope& operator=(const CopyScope&) = delete;

   private:
    TQuarnStyles* FStyles;
  };

 private:
  TQuarnStyle* NewStyle(TQuarnStyleType AType);
  TQuarnStyle* AddStyle(const UString& AId, const UString& AName, TQuarnStyleType AType);
  void FreeStyles();

  std::vector<std::unique_ptr<TQuarnStyle>> FItems;
  // Upper-cased id to the first style added with it.
  std::unordered_map<UString, TQuarnStyle*> FIndex;
  std::unique_ptr<TQuarnTAP> FMasterTAP;
  std::unique_ptr<TQuarnPAP> FMasterPAP;
  std::unique_ptr<TQuarnCHP> FMasterCHP;
  UString FMajorFont;
  UString FMinorFont;
  UString FTheme;
  // While styles are copied in: source style to the copy made of it, so references between
  // styles (based-on, next, linked, list items) find the copy, and a style that refers back
  // to one being copied does not start a second copy of it.
  std::unordered_map<const TQuarnStyle*, TQuarnStyle*> FCopyMap;
  int32_t FCopyDepth = 0;
};

}  // namespace quarn
