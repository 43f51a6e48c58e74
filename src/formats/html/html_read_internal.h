// The HTML reader's own types, shared by its files: the helpers of the reader's namespace, the
// state saved around an element, and the walker that turns the DOM into the document.
// html_read.cpp holds loading, the property stack and the walk, html_read_css.cpp the style
// rules, html_read_tables.cpp tables, headings, headers and footers, html_read_notes.cpp notes and
// lists, html_read_pictures.cpp pictures, links and tracked changes.
#pragma once

#include "formats/html/html_read.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "base/exception.h"
#include "base/format.h"
#include "base/text_utils.h"
#include "editor/log_editor.h"
#include "formats/css/css_parse.h"
#include "formats/css/css_types.h"
#include "formats/html/html_dom.h"
#include "model/core/border_styles.h"
#include "model/document/log_document.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace htmlread {

constexpr uint32_t kLinkBlue = 0x0000FF;
// The room a list label takes before its item's text, as a page sets it (24px).
constexpr double kLabelRoom = 18;

inline bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\u200B'; }

bool OnlyWhite(UStringView s);
// Runs of blanks become one space (line breaks and tabs were turned into blanks before).
UString CollapseBlanks(UStringView s);
bool ParseInt(UStringView s, int64_t& v);
bool ParseDouble(UStringView s, double& v);
// A colour attribute: "#" with hexadecimal digits (three or six), rgb(...), or a colour name;
// anything else (a "#" with other characters included) is ignored.
bool AttrColor(const UString& s, uint32_t& color);
std::vector<UString> SplitBlanks(UStringView s);
// A CSS length with its unit as points ("2cm", "1in", "72pt", "96px"); false for anything else.
bool PageLengthPt(UStringView AText, double& APt);
// The page set up by the @page rules of a style sheet: "size" (a named sheet, "landscape" or
// "portrait", or a width and height) and the margins. The CSS parser files rules by selector and
// has no at-rules, so the rule is read here from the sheet's text.
void ReadPageRules(UStringView ASheet, TQuarnSEP* ASep);

// One border side collected from CSS.
struct TSide {
  bool Added = false;
  double Width = 0.75;
  uint32_t Color = 0;
  TST_Border Style = stbNone;
  bool HasStyle = false;
  double Space = 0;
};

// Character, paragraph and border state saved around an element.
struct TState {
  std::unique_ptr<TQuarnCHPX> CHP;
  std::unique_ptr<TQuarnPAPX> PAP;
  std::array<TSide, 4> Borders;  // left, top, right, bottom
  bool Raw = false;
  // The paragraph direction is no entry of the property list, so copying the list leaves it.
  bool RightToLeft = false;
};

// A column's width from <col> or <colgroup>: points, or a fraction of the table's width.
struct TColWidth {
  double Pt = 0;
  double Fraction = 0;
};

struct TOpenTable {
  TQuarnTable* Table = nullptr;
  std::vector<std::pair<TQuarnTableCell*, int32_t>> RowSpans;  // cell, rows
  // The background of the table and of the row in hand, which their cells show unless they have
  // their own.
  std::optional<uint32_t> Fill;
  std::optional<uint32_t> RowFill;
  std::vector<TColWidth> Cols;
  // The cells whose own width was given.
  std::unordered_set<const TQuarnTableCell*> Sized;
};

}  // namespace htmlread

using namespace htmlread;

class THtmlWalker {
 public:
  THtmlWalker(TQuarnReadHTML& AOwner, TQuarnLogParas* AParas, bool AMainList)
      : FOwner(AOwner), FDoc(AOwner.Editor()), FParas(AParas), FMainList(AMainList) {
    FCHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
    FPAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
  }

  void Load(TStream& AStream, bool AAppend);

 private:
  // --- head ---------------------------------------------------------------------------------
  void ReadHead(TKivHtmlDOMNode* AHead);
  void ReadLinkedSheet(const TKivHtmlDOMNode* ALink);

  // --- walking --------------------------------------------------------------------------------
  void WalkChildren(TKivHtmlDOMNode* ANode);
  void Element(TKivHtmlDOMNode* ANode);
  // The elements that only change the character or paragraph look of what they hold; false for others.
  bool StyledElement(TKivHtmlDOMNode* ANode);
  void FontElement(TKivHtmlDOMNode* ANode);
  void Paragraph(TKivHtmlDOMNode* ANode);
  void Heading(TKivHtmlDOMNode* ANode, int ALevel);
  void Quote(TKivHtmlDOMNode* ANode);
  void Rule(TKivHtmlDOMNode* ANode);
  void Plain(TKivHtmlDOMNode* ANode, bool ANewPara = false);
  void Push();
  void Pop();
  // The current paragraph properties onto APara, its direction included.
  void GiveParaProps(TQuarnLogPara* APara);
  void BeforeElement(TKivHtmlDOMNode* ANode, bool ANewPara);

  // --- CSS ------------------------------------------------------------------------------------
  void DoCSS(TKivHtmlDOMNode* ANode);
  // The rules and the inline style of the element into FCSSProps, nothing applied yet.
  void MatchCSS(TKivHtmlDOMNode* ANode);
  // The paragraph direction of a block element: its "dir" attribute, then the CSS "direction".
  // The model aligns and indents from the paragraph's start and end, so where the direction
  // changes, the sides held so far change places and stay on their sides of the page.
  void TakeDirection(TKivHtmlDOMNode* ANode);
  // An alignment or an indent given as a side of the page ("left", "right"), onto the model's
  // start or end for the current direction.
  void SetSideAlignment(TQuarnPapTextAlign AAlign);
  void SetSideIndent(bool ALeft, double APt);
  double SideIndent(bool ALeft) const;
  void Lookup(TKivHtmlDOMNode* ANode, const TOqCSSSelector* AFirst,
              std::vector<const TOqCSSSelector*>& AKept);
  bool MatchCombinators(TKivHtmlDOMNode* ANode, const TOqCSSCombinator* AComb) const;
  void ApplySelector(const TOqCSSSelector* ASel);
  void ApplyPseudo(TKivHtmlDOMNode* ANode);
  void CollectCSSProps(TKivHtmlDOMNode* ANode);
  // One property of the element's style onto the character, paragraph or section properties.
  void ApplyCSSProp(uint8_t tag, TOqCSSProp id, const TOqCSSPropValue* v);
  bool CollectBorders(bool AIndent);
  double ToPt(const TOqCSSPropValue* AValue) const;
  double FontSizeOf(const TOqCSSPropValue* AValue) const;
  double BorderWidthOf(const TOqCSSPropValue* AValue) const;
  void ApplyBorderSide(int ASide, const TOqCSSPropValue* AValue, int AKind);
  void ApplyBordersToPara();
  const TOqCSSPropValue* Prop(TOqCSSProp AId) const { return FCSSProps[AId]; }
  const TOqCSSPropValue* ElemProp(TOqCSSProp AId) const { return FElemCSSProps[AId]; }

  // --- text -----------------------------------------------------------------------------------
  TQuarnLogParas* Dest();
  TQuarnLogPara* CurPara();
  // The destination's last item when it is a paragraph this load may add to: never one the list
  // held before an append.
  TQuarnLogPara* LastPara(TQuarnLogParas* ADest) const;
  TQuarnLogPara* AddPara(TQuarnLogParas* ADest);
  TQuarnLogPara* TakeProps(TQuarnLogPara* APara);
  // A blank waiting in the pending text becomes plain text before a link starts, so it is not
  // taken into the link.
  void FlushBlank();
  void NewPara();
  void AddText(const UString& AText);
  void FlushText();
  void AddCharRun();

  // --- handlers -------------------------------------------------------------------------------
  void Table(TKivHtmlDOMNode* ANode);
  TQuarnPapTextAlign TableAlignment(TKivHtmlDOMNode* ANode, bool ARightToLeft) const;
  void RowGroup(TKivHtmlDOMNode* ANode);
  void Row(TKivHtmlDOMNode* ANode);
  // The background a table or row element gives its cells: its CSS, else its bgcolor.
  std::optional<uint32_t> BoxFill(TKivHtmlDOMNode* ANode) const;
  // The widths of the columns a <col> or <colgroup> element gives, appended to ACols.
  void ReadColumns(TKivHtmlDOMNode* ANode, std::vector<TColWidth>& ACols);
  void Cell(TKivHtmlDOMNode* ANode);
  void PostProcessTable(TOpenTable& AT);
  void List(TKivHtmlDOMNode* ANode);
  void ListItem(TKivHtmlDOMNode* ANode);
  void StartItemPara();
  // A length of the element's own style on its start side (left, or right when right-to-left);
  // false when the style gives none or one out of range.
  bool StartSideLength(TOqCSSProp ALeft, TOqCSSProp ARight, double& APt) const;
  void Image(TKivHtmlDOMNode* ANode);
  void Anchor(TKivHtmlDOMNode* ANode);
  // <ins> and <del>: the text inside is a tracked insertion or deletion.
  void Change(TKivHtmlDOMNode* ANode, bool ADeleted);
  // The run carries the change in hand, if any.
  TQuarnCharRun* Revised(TQuarnCharRun* ARun);
  TQuarnPicture* LoadPicture(const UString& ASrc);
  TQuarnPicture* ReadPicture(const UString& ASrc);

  bool Strict() const { return FOwner.FStrictHtml5; }
  // Attribute values keep their character references in the DOM; they are decoded here.
  UString Attr(const TKivHtmlDOMNode* ANode, UStringView AName) const {
    return TQuarnReadHTML::DecodeEntities(ANode->Attributes().FindValue(AName));
  }
  bool HasAttr(const TKivHtmlDOMNode* ANode, UStringView AName) const {
    return ANode->Attributes().Find(AName) != nullptr;
  }

  TQuarnReadHTML& FOwner;
  TQuarnLogDocEditor* FDoc;
  TQuarnLogParas* FParas;
  bool FMainList;
  // The page's margins before the body's own were added (from @page or the default page); NaN
  // until the body states a margin.
  std::array<double, 4> FPageMargins{std::nan(""), std::nan(""), std::nan(""), std::nan("")};
  TOqCSS FCSS;
  std::unique_ptr<TQuarnCHPX> FCHP;
  std::unique_ptr<TQuarnPAPX> FPAP;
  std::array<TSide, 4> FBorders;
  std::vector<TState> FStack;
  size_t FDepth = 0;
  std::array<const TOqCSSPropValue*, CSSPropCount + 1> FCSSProps{};
  std::array<const TOqCSSPropValue*, CSSPropCount + 1> FElemCSSProps{};
  std::vector<const TOqCSSSelector*> FPseudo;
  std::unique_ptr<TOqCSSSelector> FInline;
  UString FCurrText;
  bool FRaw = false;
  bool FAddParaOnCR = false;
  bool FNotDisp = false;
  bool FAbs = false;
  UString FBaseURL;
  UString FCurrURL;
  // The tracked change the text in hand belongs to (artUnknown for none), its author and time.
  TQuarnRevisionType FRevType = artUnknown;
  UString FRevAuthor;
  TDateTime FRevDate = 0;
  int32_t FRevIds = 0;
  std::vector<TOpenTable> FTables;
  // The numbering of each open list, set by its first item; nil before it.
  std::vector<TQuarnNumbering*> FListNums;
  // The number each open list starts at (<ol start>, <li value>), 0 for the usual start; taken by
  // the list's next first item.
  std::vector<int32_t> FListStarts;
  // The paragraph the open list item started; a block inside the item fills it first.
  TQuarnLogPara* FItemPara = nullptr;
  // Where the text of the innermost open list or list item starts (points from the start margin):
  // a margin inside it is measured from there, as a page shows nested boxes.
  double FListEdge = 0;
  bool FInList = false;
  // The levels whose indents a list's first item set (items of one list share their level).
  std::unordered_set<const TQuarnNumbering*> FIndentedLevels;
  double FParentFontSize = 12;
  // Items of FParas that were there before this load (an append or a paste target): text is
  // never added to them.
  int32_t FFloor = 0;
  TQuarnParaStyle* HeadingStyle(int32_t ALevel);
  void HeaderFooter(TKivHtmlDOMNode* ANode, bool AFooter);
  // Whether a header or footer met here is the page's: not inside a table or list, nor when
  // reading into another list than the document's.
  bool PagePartsHere() const;

  // --- notes ------------------------------------------------------------------------------------
  // A note of the page: a link in the text to a place further on that links back to it (the form
  // our writer, LibreOffice, pandoc and word processors' filtered pages share), read as a real
  // note where its reference stands.
  struct TPageNote {
    std::vector<TKivHtmlDOMNode*> Blocks;  // what holds the note's text, in order
    bool Inside = false;                   // the children of Blocks[0] are the note (a list item)
    UString Back[2];                       // "#" + the reference's id and name: the back-links
    bool Endnote = false;
    bool Done = false;
  };
  void FindNotes(TKivHtmlDOMNode* ATop);
  void ReadNote(TPageNote& ANote);
  bool IsBackLink(const TKivHtmlDOMNode* AAnchor) const;
  // The note's blocks as they stand in the page: the list item, the division or the paragraphs.
  void WalkNote(const TPageNote& ANote);
  std::unordered_map<const TKivHtmlDOMNode*, TPageNote> FNotes;  // by reference anchor
  std::vector<const TKivHtmlDOMNode*> FNoteRefs;                 // the references in page order
  // The notes' blocks and the elements that held nothing else: the body's walk passes them by.
  std::unordered_set<const TKivHtmlDOMNode*> FSkip;
  bool FNoSkip = false;
  const TPageNote* FInNote = nullptr;
  // The note's first paragraph (holding its mark): the note's first block fills it.
  TQuarnLogPara* FNoteFirst = nullptr;
  // The look of the body element, which a note starts from wherever its reference stands.
  std::unique_ptr<TQuarnCHPX> FBodyCHP;
  std::unique_ptr<TQuarnPAPX> FBodyPAP;
};

}  // namespace quarn
