// Conversion of the WordprocessingML property elements (w:rPr, w:pPr, w:tblPr, w:tcPr and the
// borders, shading and colours inside them) and of a styles part into the document model's
// sparse property lists and style store. One object serves one load: the DOCX reader owns one
// and forwards its own property operations to it, and the default-styles loader makes one for
// a styles text.
//
// Every schema input is taken by pointer and a nullptr input changes nothing; model outputs are
// taken by reference. Values from the file are brought into the model's ranges here (sizes,
// twips, tab positions, border widths, list levels), so damaged or hostile files never
// overflow a conversion.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/prop_list.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "schema/wordml/frame.h"
#include "xml/kiv_runtime.h"

namespace quarn {

class TQuarnLogDocEditor;
class TDocxNumbering;
class TEG_RPrBase;
class TCT_RPr;
class TCT_ParaRPr;
class TCT_PPr;
class TCT_PPrBase;
class TCT_Tabs;
class TCT_FramePr;
class TCT_TblPrBase;
class TCT_TcPr;
class TCT_TcPrInner;
class TCT_Border;
class TCT_Color;
class TCT_Shd;
class TCT_Styles;
class TCT_TblStylePr;

// Bounds the conversion keeps values of the file within, in the model's units (points).
// Lengths beyond the largest page word processors offer (22 inches) and fonts beyond the largest
// size they offer are damage, not formatting.
inline constexpr double QuarnDocxMaxFontSize = 1638.0;    // points (w:sz 3276)
inline constexpr double QuarnDocxMaxLength = 1584.0;      // points: 22 inches, 31680 twips
inline constexpr double QuarnDocxAutoSpacing = 14.0;      // points before and after, w:*Autospacing
inline constexpr double QuarnDocxMaxLineSpacing = 132.0;  // lines (w:line 31680 / 240)
inline constexpr double QuarnDocxMinBorderEighths = 0.5;
inline constexpr double QuarnDocxMaxBorderEighths = 200.0;
inline constexpr double QuarnDocxMaxBorderSpace = 31.0;  // points, the schema's range
// The list levels a numbering reference or a level definition may name (ECMA-376: 0 to 8).
inline constexpr int32_t QuarnDocxMaxListLevel = 8;
// The most digits a zero-padded list counter is written with: a 32-bit counter's ten.
inline constexpr int32_t QuarnDocxMaxListDigits = 10;

class TQuarnDocxPropReader {
 public:
  // Reads into ADoc's stores: its style store (whose major and minor theme font names the
  // theme-font references of w:rFonts take), its numberings, the master records of its styles
  // and the right-to-left flag of its main section.
  explicit TQuarnDocxPropReader(TQuarnLogDocEditor& ADoc);
  ~TQuarnDocxPropReader();
  TQuarnDocxPropReader(const TQuarnDocxPropReader&) = delete;
  TQuarnDocxPropReader& operator=(const TQuarnDocxPropReader&) = delete;

  TQuarnLogDocEditor& Doc() const { return FDoc; }

  // The numbering part list references resolve through; nullptr (the default) makes every
  // FindNumbering answer nullptr. The part must outlive its use here; setting it again rebuilds
  // the look-up.
  void SetNumberingPart(TDocxNumbering* ANumbering);
  TDocxNumbering* NumberingPart() const { return FNumbering; }

  // The theme's colour scheme (lt1, dk1, lt2, dk2, accent1 to 6, hlink, folHlink, as 0x00RRGGBB):
  // a run colour that names a theme colour shows the scheme's, tinted or shaded as it says.
  // Without one (the default) the colour's own value is shown.
  void SetSchemeColors(const std::array<uint32_t, 12>& AScheme) { FScheme = AScheme; }
  // The colour a theme colour reference shows under the scheme, its name taken through the
  // document's colour mapping (the settings' w:clrSchemeMapping); 0xFF000000 (automatic) when
  // there is no scheme or the reference names none.
  uint32_t SchemeColor(const TQuarnThemeColor& AColor) const;
  // Puts the colour a theme reference shows in AColor.Color where the value saved beside it
  // names no colour of its own (none, automatic, or the black code writes beside references):
  // the rule of run colours, shading and borders alike. A value of another colour is the one its
  // producer worked out and stays. Returns AColor.Color.
  uint32_t ShownColor(TQuarnThemeColor& AColor) const;

  // --- colours ---------------------------------------------------------------------------------
  // The RGB value (0x00RRGGBB) the colour holds; 0xFF000000 (automatic) for "auto" and absent.
  static uint32_t GetColor(const TST_HexColor& AColor);
  // Colour, theme colour (atctNotUsed when absent), tint and shade (0x7FFFFFFF when absent).
  static TQuarnThemeColor DoThemeColor(TCT_Color* AColor);
  // The one colour a shading shows (its fill, or its pattern mixed into the fill), theme colours
  // of fill and pattern resolved as ShownColor resolves them.
  uint32_t ShadingColor(TCT_Shd* AShd) const;

  // --- properties ------------------------------------------------------------------------------
  // Clears ACHPX, then sets what the run property group holds.
  void DoCHPX(TEG_RPrBase* AGroup, TQuarnCHPX& ACHPX);
  // The same for a w:rPr element, and for a paragraph mark's w:rPr.
  void DoCHPX(TCT_RPr* ARPr, TQuarnCHPX& ACHPX);
  void DoCHPX(TCT_ParaRPr* ARPr, TQuarnCHPX& ACHPX);
  // Adds to APAPX what the w:pPr holds (nothing is cleared first), sets the right-to-left flag
  // from the main section and gives the paragraph mark its own character list when the w:pPr
  // holds a w:rPr.
  void DoPAPX(TCT_PPr* APPr, TQuarnPAPX& APAPX);
  // The list of the document defaults (w:pPrDefault), for a body paragraph that names none
  // itself and whose style chain names none either.
  TQuarnNumbering* DefaultList(TCT_PPr* APPr, const TQuarnPAPX* APAPX) const;
  // The list of AStyle's chain: the first style along its based-on links that states one, nullptr
  // where none does or one says w:numId 0 first.
  TQuarnNumbering* StyleList(const TQuarnStyle* AStyle) const;
  // The default paragraph style's list, for a paragraph (its w:pPr APPr, nullptr for none, read
  // into APAPX) that names no style, no list and no w:numPr of its own; nullptr otherwise.
  TQuarnNumbering* DefaultStyleList(TCT_PPr* APPr, const TQuarnPAPX* APAPX) const;
  void TakeStyleIndents(TQuarnPAPX& APAPX);
  // Only the base properties (a former w:pPr of a tracked change): no mark list, no flag.
  void DoPAPX(TCT_PPrBase* APPrBase, TQuarnPAPX& APAPX);
  void DoTabs(TCT_Tabs* ATabs, const TQuarnTabStops* ABase, TQuarnPAPX& APAPX);
  static const TQuarnTabStops* StyleTabStops(const TQuarnStyle* AStyle);
  double LineUnit() const;
  double CharUnit() const;
  void DoTAPX(TCT_TblPrBase* ATblPr, TQuarnTAPX& ATAPX);
  // The colour a table's own shading (w:tblPr/w:shd) shows behind its cells: the table's
  // properties' shading when they hold one (also one of no colour), else the shading of its style
  // or the nearest style up the style's based-on chain that gives one; 0xFF000000 (automatic)
  // for none. The model keeps no whole-table fill: the reader gives it to the cells that show
  // none of their own.
  uint32_t TableFill(TCT_TblPrBase* ATblPr, const TQuarnStyle* AStyle) const;
  void DoCellProps(TCT_TcPr* ATcPr, TQuarnTableCellProps& AProps);
  // The former cell properties of a tracked change.
  void DoCellProps(TCT_TcPrInner* ATcPr, TQuarnTableCellProps& AProps);
  void DoBorder(TCT_Border* ABorder, TQuarnDocPropBorder& ADest);

  // The list level of the model for a w:numId and w:ilvl, through the w:num's abstract
  // numbering id; nullptr without a numbering part, without such a w:num, for a level outside
  // 0..8 or when the model has no such level.
  TQuarnNumbering* FindNumbering(int32_t ANumId, int32_t AIlvl);
  // Makes list references of w:num ANumId resolve to the model list AListId rather than to the
  // list of its abstract definition (a w:num with overrides, or one whose definition links a
  // numbering style).
  void SetNumList(int32_t ANumId, int32_t AListId);

  // --- styles ----------------------------------------------------------------------------------
  // Document defaults into the masters, then every w:style found by id or added, then the
  // based-on, next and link references. Nothing for a nullptr element.
  void DoStyles(TQuarnStyles& AStyles, TCT_Styles* AStylesElement);
  // Spacing in lines counts lines of the main section's grid, which is read after the styles and
  // the document defaults: their spacing in lines is set again once it is known.
  void ApplyStyleLineUnits();
  // The conditional formats of a table style.
  void DoTblStylePr(TKIVList<TCT_TblStylePr>* AList, TQuarnTableStyle& AStyle);
  // Copies a w:framePr as written (twentieths of a point, schema ordinals).
  static void DoFrame(TCT_FramePr* AFramePr, TQuarnParaFrame& AFrame);
  // The frame a paragraph of AStyle stands in: the style's own w:framePr, else the nearest one
  // up its based-on chain; nullptr where none of them has one.
  const TQuarnParaFrame* StyleFrame(const TQuarnStyle* AStyle) const;

 private:
  // Makes the paragraph style chain's indents the paragraph's own (where it has none) for a list
  // the paragraph takes from its style.

  void BuildNumIndex();
  template <class TTcPr>
  void DoCellPropsOf(TTcPr* ATcPr, TQuarnTableCellProps& AProps);

  TQuarnLogDocEditor& FDoc;
  TDocxNumbering* FNumbering = nullptr;
  std::optional<std::array<uint32_t, 12>> FScheme;
  // w:numId to w:abstractNumId, the first w:num of an id winning; built once per part.
  std::unordered_map<int32_t, int32_t> FNumIndex;
  bool FNumIndexBuilt = false;
  // The frames paragraph styles define, read with the styles; the model's styles hold none.
  std::unordered_map<const TQuarnStyle*, TQuarnParaFrame> FStyleFrames;
  // The colours table styles' own shading (w:tblPr/w:shd) shows, read with the styles; the
  // model's table styles keep none.
  std::unordered_map<const TQuarnStyle*, uint32_t> FStyleTableFills;
  // Paragraph styles whose own numbering reference names no list (w:numId 0).
  std::unordered_set<const TQuarnStyle*> FStylesWithoutList;
  // Spacing in lines (hundredths; 0: not given in lines) read with the styles, for
  // ApplyStyleLineUnits; FLinesTaken collects while the styles are read.
  struct TLinesTaken {
    TQuarnPAPX* PAPX;
    int32_t Before, After;
  };
  std::vector<TLinesTaken> FStyleLines;
  std::vector<TLinesTaken>* FLinesTaken = nullptr;
  TQuarnPAP* FDefaultsPAP = nullptr;
  TLinesTaken FDefaultLines{nullptr, 0, 0};
};

}  // namespace quarn
