// The DOCX exporter of the document model: one writer serves one save of an editable document
// into a WordprocessingML package. It fills the schema models of the styles, numbering, main
// document, header, footer, notes and comments parts and hands each to the package manager,
// which serialises them and writes the fixed parts (document properties, settings, theme),
// pictures and hyperlink relationships. Nothing here writes XML text itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "docx/docx_manager.h"
#include "schema/wordml/story.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogDocument;
class TQuarnLogParas;
class TQuarnLogPara;
class TQuarnTable;
class TQuarnTableRow;
class TQuarnTableCell;
class TQuarnCharRun;
class TQuarnCharRunLinked;
class TQuarnCharRunHyperlink;
class TQuarnCharRunSimpleField;
class TQuarnCharRunFootnote;
class TQuarnCHPX;
class TQuarnPAPX;
class TQuarnTAPX;
class TQuarnSEP;
class TQuarnComment;
class TQuarnTabStops;
class TQuarnDocPropBorder;
class TQuarnTableCellProps;
class TQuarnTableStyle;
class TQuarnGraphicObj;
class TQuarnGraphicRotate;
class TQuarnGraphicRectangle;
class TQuarnGraphicHorizLine;
class TQuarnGraphicShape;
class TQuarnPicture;
class TQuarnFootnotesList;
struct TQuarnThemeColor;

// A length in points (or any value already scaled) to the integer the schema stores: the
// nearest integer, halves to the even neighbour; NaN and infinities give 0 and values beyond
// the 32-bit range are clamped to it.
int32_t QuarnDocxRoundHalfEven(double AValue);
// The w:spacing line value of a line spacing in lines and its type (TQuarnPAPLineSpacingType):
// single, 1.5 and double lines are 240, 360 and 480 whatever the value; other types value x 240.
int32_t QuarnDocxLineValue(double ALines, int32_t AType);
// A model colour (0x00RRGGBB, 0xFF000000 automatic) as the schema's hexadecimal colour.
TST_HexColor QuarnDocxHexColor(uint32_t AColor);

class TQuarnWriteDOCX {
 public:
  explicit TQuarnWriteDOCX(TQuarnLogDocEditor& ADoc);
  // Whether the document holds a theme it was read with (else a save writes the built-in one).
  bool HasReadTheme() const;
  ~TQuarnWriteDOCX();
  TQuarnWriteDOCX(const TQuarnWriteDOCX&) = delete;
  TQuarnWriteDOCX& operator=(const TQuarnWriteDOCX&) = delete;

  // Writes into a temporary file beside AFilename and renames it over the target only when the
  // save succeeded; a failed save removes the temporary file, leaves an existing target as it
  // was and passes the exception on.
  void SaveToFile(const UString& AFilename);
  // Writes the package. The package is closed also when a step raises; the exception then
  // reaches the caller (the stream holds a package that must not be used).
  void SaveToStream(TStream& AStream);

  TDocxManager& Manager() { return *FManager; }
  // What the save left out (graphics of kinds not written, markers without partners).
  TStringList& Warnings() { return FWarnings; }

  // --- document level (docx_write.cpp) -------------------------------------------------------
  void DoStyles();
  void DoNumbering();
  void DoMainDocument();
  void DoHeadersFooters();
  void DoHeaderFooter(TQuarnLogDocEditor* ASubDoc, int32_t AIndex, bool AIsHeader);
  void DoFootnotes();
  void DoEndnotes();
  void DoFootnotesEndnotesCommon(TCT_Footnotes& ANotes);
  void DoComments();
  void DoDocument(TQuarnLogDocument* ASubDoc, TCT_Document& ADocument);
  void DoSEP(TQuarnSEP* ASEP, TCT_SectPr& ASectPr);
  void DoTblStylePr(TQuarnTableStyle* AStyle, TCT_Style& AElement);

  // --- paragraphs and runs (docx_write_runs.cpp) ---------------------------------------------
  // Items AFirst..min(ALast, count - 1) of AParas into ABlocks.
  void DoParas(TQuarnLogParas* AParas, TCT_BlockContents& ABlocks, int32_t ALast = 0x7FFFFFFF,
               int32_t AFirst = 0);
  void DoPara(TQuarnLogPara* APara, TCT_P& AP);
  // One run (or, for a hyperlink or simple field, the runs that share its target) into AContents;
  // returns the last run written.
  TQuarnCharRun* DoParaRun(TQuarnCharRun* ARun, TEG_PContentList& AContents);
  void DoLinkedRun(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& AGroup, TEG_PContentList& AContents);
  void DoNoteReference(TQuarnCharRunFootnote* ARun, TEG_ContentRunContent& AGroup);
  void DoParaMark(TQuarnPAPX* APAPX, TCT_P& AP);
  // The run's text into runs AAddRun makes, each with the run's properties: a non-breaking or
  // optional hyphen in the text goes as its own element in a run of its own.
  void DoCharRun(TQuarnCharRun* ARun, const std::function<TCT_R&()>& AAddRun);
  // Each writes the list into the element and returns whether anything came out: a list whose
  // items all write nothing (values the file has no element for) must not leave an empty w:rPr
  // or w:pPr behind, since a reader drops it and the next save of the same document would
  // differ. PutCHPX / PutPAPX below create the element, write once and drop it when empty.
  bool DoCHPX(const TQuarnCHPX* ACHPX, TEG_RPrBase& ARPr);
  bool DoCHPXRevision(const TQuarnCHPX* ACHPX, TEG_RPrContent& ARPr);
  // AParagraph: the list is a paragraph's (not a style's), whose direction a reader takes from the
  // default paragraph style when the paragraph names none.
  bool DoPAPX(const TQuarnPAPX* APAPX, TCT_PPr& APPr, bool AParagraph = false);
  // The list's own paragraph items alone into ABase (the document defaults' w:pPr has no mark,
  // change or section of its own).
  void DoPAPXItems(const TQuarnPAPX* APAPX, TCT_PPrBase& ABase);
  // The list into AOwner's w:rPr (a run, a style, a level, a paragraph mark's w:pPr) or w:pPr (a
  // style, a level), created for it and freed again when the list wrote nothing.
  template <class TOwner>
  void PutCHPX(const TQuarnCHPX* ACHPX, TOwner& AOwner) {
    if (HasItems(ACHPX) && !DoCHPX(ACHPX, RPrBase(*AOwner.Create_RPr()))) AOwner.Free_RPr();
  }
  template <class TOwner>
  void PutPAPX(const TQuarnPAPX* APAPX, TOwner& AOwner) {
    if (APAPX && !DoPAPX(APAPX, *AOwner.Create_PPr())) AOwner.Free_PPr();
  }
  void DoTabs(const TQuarnTabStops* ATabs, TCT_Tabs& ADest);
  void DoBorder(const TQuarnDocPropBorder* ABorder, TCT_Border& ADest);
  static void SetColor(uint32_t AColor, TCT_Color& ADest);
  static void DoThemeColor(const TQuarnThemeColor& AColor, TCT_Color& ADest);
  TQuarnCharRun* DoHyperlink(TQuarnCharRunHyperlink* AFirst, TCT_Hyperlink& ADest);
  TQuarnCharRun* DoSimpleField(TQuarnCharRunSimpleField* AFirst, TCT_SimpleField& ADest);
  void DoBookmark(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest);
  void DoPermission(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest);
  void DoComment(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest);
  void DoComplexField(TQuarnCharRunLinked* ARun, TCT_R& AR, TEG_PContentList& AContents);
  void DoRevisionMarker(TQuarnCharRunLinked* ARun, TEG_ContentRunContent& ADest);
  // --- graphics (docx_write_graphics.cpp) ----------------------------------------------------
  // Every graphic of a paragraph, inline (a graphic run) or floating (its graphic list), comes
  // here with the run it is written into. Pictures and barcodes become DrawingML, text boxes,
  // rectangles, horizontal rules, lines, ellipses, round rectangles and shapes of a free geometry
  // (with their text boxes) VML, a watermark its fixed VML; shapes without a shape type and
  // pictures without bytes are recorded in the warnings and leave the run empty.
  void DoGraphic(TQuarnGraphicObj* AGraphic, TCT_R& AR, bool AInline);
  // Whether DoGraphic writes the graphic; a kind it leaves out is recorded in the warnings here,
  // and the caller adds no run for it (an empty w:r is dropped on reading, so the next save of
  // the document would differ).
  bool WritesGraphic(TQuarnGraphicObj* AGraphic);
  // A floating picture: w:drawing/wp:anchor.
  void DoPict(TQuarnGraphicRotate* AGraphic, TQuarnPicture* APicture, TCT_R& AR);
  // A picture or barcode in the line: w:drawing/wp:inline.
  void DoPictInline(TQuarnGraphicRotate* AGraphic, TQuarnPicture* APicture, TCT_R& AR);
  // A graphic with a text box: w:pict with a VML text box holding the box's paragraphs.
  void DoShape(TQuarnGraphicRotate* AShape, bool AInline, TCT_R& AR);
  void DoHorizLine(TQuarnGraphicHorizLine* ALine, TCT_R& AR);
  // A line, rectangle, ellipse, rounded rectangle or shape of a free geometry (with its shape
  // type): w:pict holding the VML drawing.
  void DoVmlDrawing(TQuarnGraphicObj* AGraphic, bool AInline, TCT_R& AR);
  // A watermark: the fixed VML template with the shape's text.
  void DoInjectShape(TQuarnGraphicShape* AShape, TCT_R& AR);
  // The wp:docPr name of a drawing numbered AId: unique in the package.
  UString DrawingName(const TQuarnGraphicObj& AGraphic, int32_t AId);

  // --- tables (docx_write_tables.cpp) --------------------------------------------------------
  void DoTable(TQuarnTable* ATable, TCT_Tbl& ATbl);
  void DoTableRow(TQuarnTableRow* ARow, int32_t AGridBefore, int32_t AGridAfter, TCT_Tbl& ATbl);
  TCT_Tc* DoTableCell(TQuarnTableCell* ACell, TCT_Row& ATr);
  void DoTAPX(const TQuarnTAPX* ATAPX, TCT_TblPrBase& ATblPr);
  void DoCellProps(const TQuarnTableCellProps* AProps, TCT_TcPr& ATcPr);
  static void DoTblWidth(TCT_TblWidth& AWidth, double APoints);

 private:
  void Warn(const UString& AText);
  // Replaces the manager after a failed save, before the caller frees the stream.
  void LetGoOfStream();
  void DoRowPermissions(TQuarnTableRow* ARow, std::vector<TCT_Tc*>& ACells);
  // A list with no item writes nothing: its owner gets no element to drop again.
  static bool HasItems(const TQuarnCHPX* ACHPX);
  static TEG_RPrBase& RPrBase(TCT_RPr& ARPr) { return *ARPr.EG_RPrContent()->EG_RPrBase(); }
  static TEG_RPrBase& RPrBase(TCT_ParaRPr& ARPr) { return *ARPr.EG_RPrBase(); }

  TQuarnLogDocEditor& FDoc;
  std::unique_ptr<TDocxManager> FManager;
  // An empty header and footer part for sections that showed a header or footer other than the
  // document's set (TQuarnSEP::OtherHdrFtr); empty ids when no section needs one.
  UString FEmptyHdrFtrRId[2];
  bool FShapeTypeWritten = false;
  int32_t FShapeId = 1000;
  // Drawings are numbered per save (not by the graphics' process-wide ids), so the ids are
  // unique in the package and a second save of the same model writes the same bytes.
  int32_t FDrawingId = 0;
  std::unordered_set<UString> FDrawingNames;
  int32_t FRevisionId = 0;
  int32_t FPermissionId = 0;
  std::vector<TQuarnComment*> FComments;
  TStringList FWarnings;
  // Depth of tables being written: content nested deeper than the limit is written flat (its
  // text kept in the cell) so a hostile model cannot exhaust the stack.
  int32_t FTableDepth = 0;
};

}  // namespace quarn
