// The OpenDocument text reader: the package's "styles.xml" and "content.xml" are read with the XML
// reader's events, so mixed content (text, spans, spaces, tabs and line breaks of a paragraph)
// keeps its order. The named styles of "styles.xml" and the automatic styles of each part are
// collected; paragraph styles give paragraphs their indents, spacing and alignment and their runs
// a starting format, text styles (through their parent styles) give runs their font, size,
// colour, weight, slant, underline, strike-through, raised or lowered position and hidden text.
// Headings take the heading style of their outline level. The master page the body starts on (the
// first one when the body names none) gives the page size and margins and the default header and
// footer (page numbers as PAGE fields); when it hands the following pages to another master page
// (a title page style), its parts are the first page's and the other's the rest. Footnotes and
// endnotes become the document's notes at their marks. Paragraphs and headings are read wherever
// they stand in the body (sections, lists, list items, index bodies), tables with their width,
// alignment, row heights, header rows, row groups, cells spanning columns (the covered cells after
// one are the places it takes) and rows (the covered cells below one continue its vertical merge),
// the borders, padding, shading and vertical alignment of their cell styles, and nested
// tables. Paragraph styles give borders, padding, backgrounds and tab stops too. Lists take their list
// style's label formats, start values and indents; a list continues an earlier one when it says so, an item
// with a start value restarts it. Pictures of the package become inline pictures (anchored as characters) or
// floating ones with their title or description as their alternative text; text frames become text boxes
// holding their paragraphs (so a caption stays with its picture); a frame anchored to the page floats beside
// the next paragraph. Drawing shapes (custom shapes, rectangles, ellipses...) that hold text become text
// boxes with their paragraphs, drawn as their style's outline and fill (ellipses as ellipses); a shape
// without text is drawn as a line, rectangle, ellipse or polygon where it is one. Groups keep their
// members, in the paragraph they stand in or, between paragraphs, in the next one.
// Annotations become the document's comments with their author, date and lines, over the text up to their end
// mark. Tracked insertions and deletions keep their marks. Index templates are passed over.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/streams.h"
#include "base/ustring.h"
#include "formats/odt/odt_geometry.h"
#include "formats/odt/odt_styles.h"
#include "model/graphics/gradient_fill.h"
#include "model/graphics/graphic_types.h"
#include "editor/format_registry.h"
#include "xml/xml_reader.h"

namespace quarn {

class TXLSZipArchiveIntf;
class TQuarnBookmark;
class TQuarnCHPX;
class TQuarnCharRun;
class TQuarnComment;
class TQuarnGraphicObj;
class TQuarnGraphicLine;
class TQuarnGraphicShape;
class TQuarnShapeType;
class TQuarnGrTextBox;
class TQuarnFootnoteItem;
class TQuarnNumbering;
class TQuarnNumberingsList;
class TQuarnPicture;
class TQuarnSEP;
class TQuarnLogDocument;
class TQuarnLogDocEditor;
class TQuarnLogPara;
class TQuarnLogParas;
class TQuarnTable;
class TQuarnTableRow;
class TQuarnTableCell;

class TQuarnODT : public TKivReadXML {
 public:
  TQuarnODT();
  ~TQuarnODT() override;

  // Opens the package from the stream. The alternate archive is not supported: with
  // AUseAlternateZip set this raises "No alternate Zip defined.".
  void OpenRead(TStream& AStream, bool AUseAlternateZip);
  void OpenWrite(TStream& /*AStream*/, bool /*AUseAlternateZip*/) {}
  // A reading stream over "content.xml" of the open package; raises "Can not open file.
  // content.xml is missing" when the package has no such entry.
  std::unique_ptr<TStream> OpenContent();
  // Reads "content.xml" of the open package into ATarget.
  void ReadContent(TQuarnLogParas* ATarget);
  // Reads content given as XML (the part itself, or a flat document holding the same elements).
  void ReadContent(TStream& AContent, TQuarnLogParas* ATarget);
  // Reads "styles.xml" of the open package, when there is one: the named styles the content
  // refers to and, with APageAndParts, the page set-up, headers and footers into the editor
  // (SetEditor), from the master page the last content read starts on (the first master page
  // when none is known).
  void ReadStyles(TQuarnLogParas* ATarget, bool APageAndParts);
  void ReadStyles(TStream& AStyles, TQuarnLogParas* ATarget, bool APageAndParts);
  // The document notes and page parts go into; nil: notes are passed over.
  void SetEditor(TQuarnLogDocEditor* AEditor) { FEditor = AEditor; }

  TQuarnAutoTextStyle* FindTextStyle(UStringView AName) const;
  TQuarnAutoParaStyle* FindParaStyle(UStringView AName) const;
  const TQuarnValues& ParaStyles() const { return FParaStyles; }
  const TQuarnValues& TextStyles() const { return FTextStyles; }

  // The largest "content.xml" accepted; beyond it the load stops with "content.xml is too large".
  static constexpr int64_t MaxContentSize = int64_t(256) << 20;
  // Cells one repeated cell may stand for; keeps a repeat count from multiplying the table.
  static constexpr int32_t MaxRepeatedCells = 64;
  // Rows one cell may span, and the grid columns such spans are followed in: a table past them
  // keeps its cells unmerged there.
  static constexpr int32_t MaxRowSpan = 65536;
  static constexpr size_t MaxMergedColumns = 4096;
  // Paragraphs, table cells and XML elements of one read. The size limit alone does not bound
  // memory: a compressed part of empty paragraphs stays small and becomes millions of objects.
  // A 10,000-page document holds about a million paragraphs.
  static constexpr int64_t MaxParagraphs = 4'000'000;
  static constexpr int64_t MaxCells = 2'000'000;
  static constexpr int64_t MaxElements = 40'000'000;
  // Tabs and line breaks: each is an item of its paragraph (and of its layout), and a paragraph
  // holds any number of them.
  static constexpr int64_t MaxInlineItems = 4'000'000;
  // Lowers (or raises) the paragraph and cell limits of this reader's next reads.
  void SetCountLimits(int64_t AParagraphs, int64_t ACells) {
    FMaxParagraphs = AParagraphs;
    FMaxCells = ACells;
  }

 protected:
  void BeginTag() override;
  void EndTag() override;

 private:
  enum TFrameKind : uint8_t {
    fkOther,
    fkSkip,
    fkAutoStyles,
    fkStyle,
    fkBody,
    fkPara,
    fkSpan,
    fkTable,
    fkRow,
    fkCell,
    fkMaster,  // a master page whose headers and footers are read
    fkPart,    // a header or footer of it
    fkNote,    // a note inside a paragraph
    fkNoteBody,
    fkTracked,   // the tracked-change records before the body text
    fkDeletion,  // the deleted text of one of them
    fkListStyle,
    fkListLevel,
    fkList,
    fkListItem,
    fkFrame,    // a draw:frame inside a paragraph
    fkTextBox,  // its text box, read into a text box shape
    fkShape,    // a drawing shape; its paragraphs go into a text box shape
    fkGroup,    // a group of frames and shapes, each read as if it stood alone
    fkAnnotation,
    fkAnnotationPart,  // an element inside an annotation
    fkPartStyle,       // a page layout's header or footer style
  };
  struct TFrame {
    TFrameKind Kind = fkOther;
    bool PushedFormat = false;  // a span or paragraph that pushed its formatting
    int32_t Repeat = 1;         // a cell's number-columns-repeated
    // A page part's empty first paragraph, until a paragraph of the part's own list fills it: a part
    // that opens with a table leaves it unfilled, and it goes when the part ends.
    TQuarnLogPara* Start = nullptr;
  };
  struct TTableContext {
    TQuarnLogParas* Owner = nullptr;
    TQuarnTable* Table = nullptr;  // made by the first row with a cell
    TQuarnTableRow* Row = nullptr;
    bool InRow = false;
    // The widths of the table's columns in points (table:table-column), 0 where none is given.
    std::vector<double> Columns;
    std::vector<double> Shares;  // their relative widths (style:rel-column-width), 0 where none
    UString Style;               // its table style, applied when the table is made
    UString RowStyle;            // the style of the row being read, applied when the row is made
    // The grid column the row's next cell stands in, and the covered cells still to come that a
    // cell spanning columns stands for.
    size_t Column = 0;
    int32_t Covered = 0;
    // Cells spanning rows (table:number-rows-spanned), by the grid column they start in: the
    // latest cell of the merge, the row it stands in and the rows below it the merge still takes.
    // A covered cell there in the next row continues the merge.
    struct TDown {
      TQuarnTableCell* Last = nullptr;
      int64_t Row = -1;
      int32_t Rows = 0;
      int32_t Span = 1;
    };
    std::vector<TDown> Down;
    int64_t RowNumber = -1;  // the row being read, counted from 0
  };
  // What a table style says of the table's place: its width, its alignment (left, center, right
  // or margins: as wide as the room between its margins) and its left margin, in points.
  struct TTableLook {
    double Width = 0;
    double Share = 0;  // style:rel-width as a fraction of the room, 0: none
    UString Align;
    double MarginLeft = 0;
  };
  // A row style's heights: the least one and the exact one (0: none given).
  struct TRowLook {
    double Least = 0;
    double Exact = 0;
  };

  // One level of a list style: its label and the indents of its paragraphs.
  struct TListLevel {
    bool Defined = false;
    bool Bullet = false;
    UString BulletChar;
    UString BulletFont;  // the family of a bullet drawn from a symbol font
    UString NumFormat = u"1";
    UString Prefix, Suffix;
    int32_t Start = 1;
    int32_t DisplayLevels = 1;
    bool HasIndents = false;
    bool LabelAlignment = false;  // placed by label alignment (fo:margin-left, fo:text-indent)
    double Left = 0;
    double FirstLine = 0;  // negative: hanging
  };
  struct TListStyle {
    std::array<TListLevel, 9> Levels;
  };
  // A text:list being read: the list style its items take and the list its numbers count in.
  struct TOpenList {
    UString Style;
    TQuarnNumberingsList* Instance = nullptr;
    TQuarnLogParas* Target = nullptr;  // a paragraph elsewhere (a cell, a note) is no item
    UString Id;
  };
  struct TOpenItem {
    bool Header = false;    // text:list-header: no label
    bool Labelled = false;  // its first paragraph took the label
    int32_t Restart = 0;    // text:start-value
  };
  // How a graphic style places a frame: "center", "from-left" and the like, in "paragraph",
  // "page", "page-content" and the like.
  struct TGraphicPlace {
    UString HorizPos, HorizRel, VertPos, VertRel;
    // Its outline and inside as the style draws them: draw:stroke ("none", "solid") or a frame's
    // fo:border; draw:fill ("none", "solid") with draw:fill-color, or fo:background-color.
    UString Stroke, StrokeColor, StrokeWidth, Border, Fill, FillColor, Background;
    // A shape's text: draw:auto-grow-height ("true": the shape is as tall as its text), the
    // padding around it (fo:padding and its sides) and draw:textarea-vertical-align.
    UString AutoGrowHeight, Padding, PaddingLeft, PaddingTop, PaddingRight, PaddingBottom, TextVertAlign;
    // How text runs by it: style:wrap, and style:run-through for a float the text runs over.
    UString Wrap, RunThrough;
    UString Opacity;   // draw:opacity: how opaque its fill is, a percentage
    UString Gradient;  // draw:fill-gradient-name: the blend a "gradient" fill draws
    // How far the text keeps from it: fo:margin-left, -top, -right and -bottom.
    UString MarginLeft, MarginTop, MarginRight, MarginBottom;
    // The ends of its line: draw:marker-start and -end (names of the document's markers) and how
    // wide each is drawn.
    UString MarkerStart, MarkerStartWidth, MarkerEnd, MarkerEndWidth;
  };
  struct TOpenFrame {
    UString Anchor;
    double Width = 0, Height = 0, X = 0, Y = 0;
    UString Title, Description;
    TQuarnPicture* Picture = nullptr;
    bool HadTextBox = false;          // its text box was asked for (whether or not one could be made)
    bool TextBoxOpen = false;         // its text box was made and is read into until the frame ends
    bool AtBody = false;              // anchored to the page, between paragraphs
    bool HasX = false, HasY = false;  // placed by offsets rather than by alignment
    bool Shape = false;               // a drawing shape rather than a text frame
    int32_t ZIndex = 0;               // draw:z-index: the higher stands in front of the lower
    double Angle = 0;                 // draw:transform's rotation: radians, counter-clockwise
    bool TextPath = false;            // its geometry draws its text as letters filling the shape
    bool Ellipse = false;             // its outline is an ellipse (or circle) filling its box
    // A shape drawn as a box when it holds no text: a rectangle, or a custom shape of a
    // rectangle's geometry.
    bool Rectangle = false;
    // A custom shape whose geometry is a line or connector (its type, "ooxml-bentConnector3" and
    // the like), its mirrors and its first modifier (a share of the box's width).
    bool Connector = false, MirrorX = false, MirrorY = false;
    UString Geometry;
    double Bend = 0.5;
    bool Line = false;  // a straight line from (X, Y), Width across and Height down (either negative)
    // A polygon's or polyline's corners (svg:points) in its own coordinates (svg:viewBox, of the
    // size ViewWidth by ViewHeight), and whether the outline closes.
    std::vector<std::pair<double, double>> Points;
    double ViewLeft = 0, ViewTop = 0, ViewWidth = 0, ViewHeight = 0;
    bool Closed = false;
    double Share = 0;                   // style:rel-width as a fraction of the text's width, 0: none
    odt::TOdfGeometry Outline;          // a custom shape's path, equations and modifiers
    TQuarnGraphicShape* Box = nullptr;  // its text box shape, once made
    TGraphicPlace Place;                // its graphic style's alignments and the areas they are in
  };
  // An open group: its anchor and z-index, which its members (naming neither) take.
  struct TGroup {
    UString Anchor;
    UString ZIndex;
    UString Wrap, RunThrough;  // its style's, for members whose own style names none
    bool AtBody = false;       // between paragraphs: its members are placed on the page
  };

  void Reset(TQuarnLogParas* ATarget);
  void BeginListStyle();
  void BeginListLevel(std::string_view AName, TFrame& AFrame);
  void ReadListLevelProps();
  const TListStyle* FindListStyle(UStringView AName) const;
  TQuarnNumberingsList* MakeList(const TListStyle* AStyle);
  void BeginList();
  void NumberPara(const UString& AParaListStyle, TQuarnAttributes* AParaStyle);
  void BeginFrame(TFrame& AFrame);
  static void ReadTransform(UStringView AText, TOpenFrame& AFrame);
  void EndFrame();
  static void PlaceFloat(TQuarnGraphicObj* AObj, const TOpenFrame& AFrame);
  // Outline and fill from the graphic style; a line takes the outline only.
  void DrawBox(TQuarnGraphicLine* ABox, const TGraphicPlace& AStyle) const;
  // Where a shape made of a frame stands: its offsets, its wrap and the areas they count from.
  static void PlaceShape(TQuarnGraphicObj* AObj, const TOpenFrame& AFrame);
  // A shape holding no text drawn as the model's line, rectangle, ellipse or outline.
  void DrawPlainShape(const TOpenFrame& AFrame);
  void ReadGeometry(TOpenFrame& AFrame);
  void MakeConnectorLine(TQuarnGraphicShape* ABox, const TOpenFrame& AFrame);
  static void ReadPoints(UStringView APoints, UStringView AViewBox, TOpenFrame& AFrame);
  static void PlaceBoxText(TQuarnGrTextBox* AText, const TGraphicPlace& AStyle, bool AShape);
  void BeginTextBox(TFrame& AFrame);
  bool OpenTextBox(double AMinHeight, double AMinWidth = 0);
  void EndShape();
  static void MakeTextPath(TQuarnGraphicShape* ABox);
  // Puts an ellipse with the box's place, outline, fill and text in the place of the text box
  // shape; answers the ellipse, or nil when the box stays.
  static TQuarnGraphicObj* MakeEllipse(TQuarnGraphicShape* ABox);
  // The box of a custom shape holding text gives way to a shape of the geometry's outline.
  static void MakeOutlinedBox(TQuarnGraphicShape* ABox, const TOpenFrame& AFrame);
  // A shape type drawing a custom shape's outline; nullptr when its geometry draws none.
  static TQuarnShapeType* OutlineType(TQuarnLogPara* APara, const TOpenFrame& AFrame);
  void BeginAnnotation(TFrame& AFrame);
  void BeginInAnnotation(std::string_view AName, TFrame& AFrame);
  void EndAnnotation();
  void AddAnnotationText(UStringView AText);
  TQuarnPicture* LoadPicture(const UString& AHref);
  void ApplyCellStyle(TQuarnTableCell* ACell, TQuarnAttributes* AStyle) const;
  void BeginStyle();
  void BeginInPara(std::string_view AName, TFrame& AFrame);
  // The steps of BeginTag, one for each place an element may start in.
  void BeginInTrackedChanges(std::string_view AName, TFrame& AFrame);
  void BeginInStyles(std::string_view AName, TFrame& AFrame);
  void BeginMasterPage(TFrame& AFrame);
  void BeginMasterPart(std::string_view AName, TFrame& AFrame);
  void BeginInBody(std::string_view AName, TFrame& AFrame);
  void EnterFillPara();
  void BeginBodyFrame(std::string_view AName, TFrame& AFrame);
  void BeginGroup(TFrame& AFrame, bool AAtBody);
  void BeginTable(TFrame& AFrame);
  void AddTableColumns();
  void BeginPara(TFrame& AFrame, bool AHeading);
  void EndPara(const TFrame& AFrame);
  void BeginCell(TFrame& AFrame);
  // The merge from the row above a covered cell continues, nil when there is none.
  TTableContext::TDown* MergeFromAbove();
  void EndCell(const TFrame& AFrame);
  void PushFormat(UStringView AStyleName);
  void ApplyTextStyle(TQuarnCHPX* AFormat, TQuarnAttributes* AStyle, bool AParaFamily) const;
  void ApplyParaStyle(TQuarnLogPara* APara, TQuarnAttributes* AStyle) const;
  // The borders, background and tab stops of a paragraph, from the nearest style of the chain
  // that gives each; after its indents are known.
  void ApplyParaBox(TQuarnLogPara* APara, const std::vector<TQuarnAttributes*>& AChain) const;
  // The style and its parents, nearest first, at most 16 deep (a loop ends the chain).
  std::vector<TQuarnAttributes*> Chain(TQuarnAttributes* AStyle, bool AParaFamily) const;
  void BeginNote(TFrame& AFrame);
  void StyleNoteNumber(TQuarnCharRun* ARun, UStringView AStyle, bool AInText);
  void EndNote(const TFrame& AFrame);
  void BeginMaster();
  // Gives ASEP the page size and margins of the named page layout, those of them it states.
  bool ApplyPageLayout(TQuarnSEP* ASEP, const UString& ALayout) const;
  // Ends a section before each body paragraph that names another master page: the paragraph
  // before it takes the page of the master page in use until then, the document the last one's.
  void ApplySections();
  // Which master pages the page parts come from (FPagesMaster, FFirstPageMaster), from those
  // the last styles read listed and the one the last content read starts on.
  void ChooseMasters();
  // The master page the first paragraph or table of the body names, from its style.
  void NoteStartMaster(TQuarnAttributes* AParaStyle, const UString* ATableStyle);
  // AKind: 0 the default part, 1 the first page's, 2 the even (left) pages'.
  void BeginPart(bool AFooter, int32_t AKind, TFrame& AFrame);
  TQuarnCHPX* Format() const;
  void AddText(UStringView AText);
  void AddSpaces(int32_t ACount);
  void CountParagraphs(int64_t ACount);
  void CountCells(int64_t ACount);
  void Flush();
  bool InBody() const { return FBodyDepth > 0; }
  TQuarnLogParas* Target() const { return FTargets.back(); }

  std::unique_ptr<TXLSZipArchiveIntf> FZIP;
  TQuarnValues FParaStyles;
  TQuarnValues FTextStyles;
  // The named styles of styles.xml; parents are always among them.
  TQuarnValues FCommonPara;
  TQuarnValues FCommonText;
  TQuarnValues FPageLayouts;
  TQuarnValues FCellStyles;
  // The paragraphs' default style (style:default-style): its text properties are the document's
  // master character properties, its paragraph properties the master paragraph properties.
  std::unique_ptr<TQuarnAutoParaStyle> FDefaultStyle;
  // Column widths in points by automatic column style name, and the column style being read.
  std::unordered_map<UString, double> FColumnWidths;
  // Relative column widths ("2870*") by column style name: what the columns are given when
  // they have no width in points.
  std::unordered_map<UString, double> FColumnShares;
  UString FColumnStyle;
  // Table and row styles by name, and the one being read.
  std::unordered_map<UString, TTableLook> FTableLooks;
  std::unordered_map<UString, TRowLook> FRowLooks;
  UString FTableStyle, FRowStyle;
  void ApplyTableLook(TTableContext& ATable) const;
  void ApplyRowLook(TTableContext& ATable) const;
  // Tab stop positions count from the paragraph's left indent (the format's own reading) unless
  // the package's settings say they count from the page margin, as documents brought from other
  // word processors do.
  bool FTabsFromIndent = true;
  // The text styles of notes' numbers, footnotes' first and endnotes' second: where the note
  // stands in the text (the citation body) and before the note's own text (the citation). A
  // document that names none takes the producer's styles of these names, when it has them.
  std::array<UString, 2> FNoteRefStyles{u"Footnote_20_anchor", u"Endnote_20_anchor"};
  std::array<UString, 2> FNoteMarkStyles{u"Footnote_20_Symbol", u"Endnote_20_Symbol"};
  void ReadSettings();
  // The placing of frames and shapes (style:horizontal-pos and -rel, style:vertical-pos and -rel)
  // by graphic style name, and the graphic style being read.
  std::unordered_map<UString, TGraphicPlace> FGraphicAlign;
  // The document's blends (draw:gradient) by name, as a graphic style's fill names them.
  std::unordered_map<UString, TQuarnGrGradient> FGradients;
  void ReadGradient();
  // A line end of the document (draw:marker): the arrow head it looks most like, and its length
  // for each unit of its width.
  struct TMarker {
    TQuarnGraphicArrowHead Head = agahBlock;
    double Length = 1;
  };
  std::unordered_map<UString, TMarker> FMarkers;
  void ReadMarker();
  // The arrow heads the style's markers draw at a shape's ends.
  void AddArrows(TQuarnGraphicObj* AObj, const TGraphicPlace& AStyle) const;
  UString FGraphicStyle;
  // Font families by font face name (style:font-face of both parts): a text property names a
  // face, which may differ from its family ("Arial1", a second face of Arial).
  std::unordered_map<UString, UString> FFontFaces;
  UString FontFamily(const UString& AFace) const;
  std::unordered_map<UString, TListStyle> FListStylesCommon;
  std::unordered_map<UString, TListStyle> FListStylesAuto;
  // The outline style (text:outline-style): the labels of headings by their outline level, one
  // count for the document's headings.
  TListStyle FOutlineStyle;
  TQuarnNumberingsList* FOutlineList = nullptr;
  void NumberHeading(int32_t ALevel);
  TListStyle* FListStyle = nullptr;  // the list style being read
  TListLevel* FListLevel = nullptr;
  std::vector<TOpenList> FLists;
  std::vector<TOpenItem> FItems;
  // The list each list style numbered last, and lists by their xml:id: what a later list
  // continues.
  std::unordered_map<UString, TQuarnNumberingsList*> FLastListOfStyle;
  std::unordered_map<UString, TQuarnNumberingsList*> FListsById;
  std::vector<TOpenFrame> FFrames;
  // Change ids of tracked insertions; the text between a change-start of one and its change-end
  // is inserted text.
  std::unordered_map<UString, bool> FInsertions;
  UString FInsertionId;
  TQuarnLogDocEditor* FEditor = nullptr;
  bool FStylesPass = false;
  bool FPageAndParts = false;
  bool FCommon = false;  // inside office:styles
  // The master pages of the last styles read, in order, each with the master page its following
  // pages take (style:next-style-name).
  std::vector<std::pair<UString, UString>> FMasterPages;
  // The page layout of each master page of the last styles read, by master page name.
  std::unordered_map<UString, UString> FMasterLayouts;
  // The heights page layouts give their headers and footers, by layout name; the body stands that
  // much further from the page's edge than the page margin, where the part stands. The layout and
  // part (1 header, 2 footer) being read.
  std::unordered_map<UString, std::array<double, 2>> FPartHeights;
  UString FLayoutName;
  int32_t FPartStyle = 0;
  // The master page whose page the document takes, and whether it shows a header and a footer.
  UString FPagesLayout;
  bool FHasHeader = false, FHasFooter = false;
  // The body paragraphs that name a master page after the body's start, with its name.
  std::vector<std::pair<TQuarnLogPara*, UString>> FSectionStarts;
  // The master page the body's first paragraph or table names; empty: none named.
  UString FStartMaster;
  bool FStartSeen = false;
  // Table styles that name a master page, by name.
  std::unordered_map<UString, UString> FTableMasters;
  // The master page whose parts are the pages' (empty: the first one), and the one whose parts
  // are the first page's when the body starts on a page style of its own.
  UString FPagesMaster, FFirstPageMaster;
  bool FPagesMasterRead = false;
  bool FFirstMasterRead = false;
  // The master page being read: 0 none, 1 the first page's, 2 the pages'.
  int32_t FMasterRole = 0;
  // A paragraph the next paragraph start fills instead of adding one (a note's first paragraph,
  // the empty paragraph a new header starts with).
  TQuarnLogPara* FFillPara = nullptr;
  // Set with a fill paragraph that holds a page-anchored frame: only the next paragraph of this
  // list may fill it, and a table there ends the wait (the paragraph stays before the table).
  TQuarnLogParas* FFillTarget = nullptr;
  // What a note interrupts: the paragraph around it and its pending text.
  struct TNoteState {
    TQuarnLogPara* Para = nullptr;
    UString RunText;
    bool PrevSpace = false;
    size_t Formats = 0;
    // The paragraph waiting to be filled outside (one a page-anchored frame stands in).
    TQuarnLogPara* FillPara = nullptr;
    TQuarnLogParas* FillTarget = nullptr;
    // The note being read (nil for a text box): its paragraph range is known at its end.
    TQuarnFootnoteItem* Note = nullptr;
    // A text box's document, whose paragraphs are made whole when it ends.
    bool Box = false;
  };
  std::vector<TNoteState> FNotes;
  // The annotation being read: what it says, collected until its end, when it becomes a comment
  // at the place it stands. Comments that cover text stay open by name until their end mark.
  struct TAnnotation {
    UString Name, Author, Date, Body;
    int32_t Field = 0;  // 1: the author, 2: the date, 0: the body
    int32_t ParaDepth = 0;
    int32_t Paras = 0;
    bool PrevSpace = true;
  };
  std::unique_ptr<TAnnotation> FAnnotation;
  std::unordered_map<UString, TQuarnComment*> FOpenComments;
  // Bookmarks whose start was read and whose end is still to come, by name.
  std::unordered_map<UString, TQuarnBookmark*> FOpenBookmarks;
  void BeginBookmark(bool APoint);
  void EndBookmark();
  // The text each tracked deletion removed, by change id; shown at its text:change mark as
  // deleted text.
  std::unordered_map<UString, UString> FDeletions;
  UString FChangeId;
  int32_t FTrackedDepth = 0;
  int32_t FDeletionDepth = 0;

  // Conversion state of one read.
  std::vector<TFrame> FStack;
  int32_t FAutoStylesDepth = 0;
  int32_t FBodyDepth = 0;
  int32_t FSkipDepth = 0;
  // A custom shape's geometry is being read: its draw:equation children go to the open frame.
  bool FGeometryOpen = false;
  TQuarnAttributes* FStyle = nullptr;  // the automatic style being read
  bool FStyleIsText = false;
  std::vector<TQuarnLogParas*> FTargets;
  std::vector<TGroup> FGroups;
  std::vector<TTableContext> FTables;
  // The width of AColumn and the ASpan - 1 columns after it; 0 when one of them has none given.
  static double ColumnsWidth(const TTableContext& ATable, size_t AColumn, int32_t ASpan);
  std::vector<TQuarnTableCell*> FCells;
  std::vector<std::unique_ptr<TQuarnCHPX>> FFormats;
  TQuarnLogPara* FPara = nullptr;
  // The paragraph read last, its named style and whether it drops its spacing next to a paragraph
  // of that style (style:contextual-spacing): the spacing between two such paragraphs is left out.
  TQuarnLogPara* FLastPara = nullptr;
  TQuarnAttributes* FLastNamed = nullptr;
  bool FLastContextual = false;
  void DropContextualSpacing(TQuarnAutoParaStyle* AStyle);
  UString FRunText;
  bool FPrevSpace = true;
  int64_t FCharCount = 0;  // characters made so far, spaces and repeated cells included
  int64_t FParaCount = 0;  // paragraphs made so far, repeated cells included
  int64_t FCellCount = 0;
  int64_t FInlineCount = 0;
  int64_t FMaxParagraphs = MaxParagraphs;
  int64_t FMaxCells = MaxCells;
};

// The reader behind aftODT: replaces the document's content (or with AAppend adds to the target
// list) with the package's body.
class TQuarnReadODT : public TQuarnDocumentReader {
 public:
  explicit TQuarnReadODT(TQuarnLogDocEditor* ADoc) : FDoc(ADoc) {}
  void LoadFromStream(TStream& AStream, bool AAppend) override;

 private:
  TQuarnLogDocEditor* FDoc;
  TQuarnODT FODT;
};

// Registers the reader for aftODT; removing it again.
void QuarnInstallOdtReader();
void QuarnRemoveOdtReader();

}  // namespace quarn
