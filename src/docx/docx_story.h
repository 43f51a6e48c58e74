// The story converter of the DOCX reader: the block content of one WordprocessingML story (the
// body, a header or footer, a footnote or endnote, a comment, a text box) becomes paragraphs,
// runs, fields, hyperlinks, range markup, tracked changes and tables of the document model.
// Content is read in document order through the order-keeping containers of the schema model
// (block items, paragraph content items, row and cell children, tracked-change order lists), so
// tables and nested content controls inside a content control, and the plain cells of a row that
// also holds cell content controls, all arrive where they stood.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogDocument;
class TQuarnLogParas;
class TQuarnLogPara;
class TQuarnStyle;
class TQuarnTable;
class TQuarnTableRow;
class TQuarnTableCell;
class TQuarnCharRun;
class TQuarnCharRunLinked;
class TQuarnCHPX;
class TQuarnMonoField;
class TQuarnHyperlink;
class TQuarnSEP;
class TQuarnDocxPropReader;
struct TQuarnDocxSchemeColors;
class TDocxManager;
class TKIVReader;
class TCT_AltChunk;
class TCT_BlockContent;
class TCT_BlockContents;
class TCT_P;
class TCT_R;
class TCT_Ruby;
class TCT_RKivList;
class TCT_Tbl;
class TCT_Row;
class TCT_CellContents;
class TCT_RowContents;
class TCT_Tc;
class TCT_TcPr;
class TCT_FldChar;
class TCT_SectPr;
class TCT_PPr;
class TCT_RunTrackChange;
class TEG_PContentList;
class TEG_PContent;
class TEG_RunLevelElts;
class TEG_RangeMarkupElements;
class TEG_RunInnerContent;
class TCT_Bookmark;
class TCT_MoveBookmark;
class TCT_PermStart;

// What the imported chunks (w:altChunk) of one load have cost, counted over the file and every
// document imported whole inside it: the chunks read, the bytes of their parts, and the
// paragraphs (in tables too) they brought. Once a bound of the load's limits is reached the
// further chunks are skipped, with one warning.
struct TQuarnDocxChunkBudget {
  int64_t Chunks = 0;
  int64_t Bytes = 0;
  int64_t Paragraphs = 0;
  bool Warned = false;
};

// What the story converter works on and with. The document-level reader fills it once per load;
// CurrDoc changes while a header, footer or note document is filled.
struct TQuarnDocxStoryContext {
  // The main document: its stores (bookmarks, comments, permissions, hyperlinks, notes,
  // revision manager) take what every story refers to.
  TQuarnLogDocEditor* Doc = nullptr;
  // The document being filled: the main document, a header, a footer or a notes document.
  TQuarnLogDocument* CurrDoc = nullptr;
  // Converts w:rPr, w:pPr, w:tblPr, w:tcPr and borders; nullptr leaves properties unread.
  TQuarnDocxPropReader* Props = nullptr;
  // Picture and hyperlink targets; nullptr: relationship ids find nothing.
  TDocxManager* Manager = nullptr;
  // The text lines of each comment of the comments part, by its w:id. A comment range that
  // begins takes its lines from here.
  std::unordered_map<int32_t, TStringList> CommentLines;
  // Fills a section from a w:sectPr met in a paragraph's properties (headers and footers are
  // the document-level reader's); unset: the section keeps its defaults.
  std::function<void(TCT_SectPr*, TQuarnSEP*)> DoSEP;
  // Collects what was skipped or repaired; nullptr drops the messages.
  TStringList* Warnings = nullptr;
  // The theme's colours and the document's colour mapping for the scheme colours of drawings;
  // nullptr: the default scheme's, mapped the usual way.
  const TQuarnDocxSchemeColors* SchemeColors = nullptr;
  // The width the table cell being read declares for its text in points (its grid columns, else
  // its own width in twips, less the table's cell margins); 0 outside a cell or where the cell
  // declares none. Drawings laid out in the cell that are placed before the layout (VML groups)
  // are aligned in it.
  double CellTextWidth = 0;
  // Documents imported whole (w:altChunk of a Word document) are read by a reader of their own:
  // how deep the document being read stands inside such chunks (0: the file itself), and a
  // digest of each enclosing chunk's bytes, so a chunk that holds itself is not read again.
  int32_t ChunkDepth = 0;
  std::vector<uint64_t> ChunkDigests;
  // What the chunks of the whole load have brought so far, shared with the readers of the
  // documents imported whole inside it; nullptr: nothing is counted.
  TQuarnDocxChunkBudget* ChunkBudget = nullptr;
};

// The namespace prefixes whose alternate-content choices the DOCX reader converts: the main
// WordprocessingML namespace, DrawingML (word-processing drawing, main, picture) and VML with its
// companions. A mc:Choice that requires any other prefix yields its mc:Fallback.
const std::vector<UString>& QuarnDocxUnderstoodPrefixes();
// Gives a story part's reader that decision; call before loading the part.
void QuarnDocxSetUnderstoodPrefixes(TKIVReader& AReader);

// A VML colour text (strokecolor, fillcolor): the text before the first blank, lower-cased; one
// of the sixteen HTML colour names, or "#" with six hexadecimal digits, or the short "#RGB" form
// whose digits are doubled as CSS does (#f00 is FF0000). Anything else gives 0.
uint32_t QuarnDocxVmlColor(UStringView AText);
// The font size of a barcode name: a number with "." or "," as its decimal separator whatever
// the locale; 0 when the text is no number.
double QuarnDocxBarcodeFontSize(UStringView AText);

class TQuarnDocxStoryReader {
 public:
  explicit TQuarnDocxStoryReader(TQuarnDocxStoryContext& AContext);
  ~TQuarnDocxStoryReader();
  TQuarnDocxStoryReader(const TQuarnDocxStoryReader&) = delete;
  TQuarnDocxStoryReader& operator=(const TQuarnDocxStoryReader&) = delete;

  // Appends the converted block content to AParas. Markup left open at the end stays open for
  // the next call (a range may end in a later story of the same load).
  void DoParas(TCT_BlockContents& ABlocks, TQuarnLogParas& AParas);
  // DoParas in pieces, for a story whose blocks arrive while its part is still being read:
  // BeginStream, then StreamBlocks with the block list as it has grown (items from AFrom on are
  // new), then EndStream once the list is complete, or AbortStream when the read fails. Earlier
  // items may be dropped from the list between two calls whenever StreamHoldsBlocks is false.
  void BeginStream();
  void StreamBlocks(TCT_BlockContents& ABlocks, int32_t AFrom, TQuarnLogParas& AParas);
  // True while starts met between blocks (range markup, permissions) wait for a later
  // paragraph: they point into the items already read, which must stay.
  bool StreamHoldsBlocks() const;
  void EndStream(TQuarnLogParas& AParas);
  void AbortStream();
  // Cross-references saved without a result whose bookmark the stories read so far did not hold
  // when each ended (one in a note or a header to a bookmark of the body, one in a text box to a
  // bookmark later in the story around it): each shows its bookmark's text where the document now
  // has it, else stays empty; none stays pending. Call once the stories they may name are read
  // and before any of their runs is removed (Cleanup).
  void ResolveLateRefs();
  // Combines neighbouring runs of equal properties over the main document's body (tables
  // included), unless its section is right-to-left, where runs stay as read.
  void Cleanup();

  TQuarnDocxStoryContext& Context() { return FContext; }

 private:
  struct CellPerm {
    TQuarnTableRow* Row = nullptr;
    int32_t Col1 = 0;
    int32_t Col2 = 0;
  };
  struct PermEntry {
    TQuarnCharRunLinked* Marker = nullptr;  // a range permission
    CellPerm Cells;                         // a permission over table columns (Marker nil)
  };

  // --- paragraphs and runs (docx_story.cpp) ---------------------------------------------------
  void DoPara(TCT_P* AP, TQuarnLogPara* APara);
  void DoPContents(TEG_PContentList& AList, TQuarnLogPara* APara, TQuarnMonoField* AField, bool& AOwns);
  void DoPContent(TEG_PContent* AItem, TQuarnLogPara* APara, TQuarnMonoField* AField, bool& AOwns);
  void DoCharRuns(TCT_RKivList& ARuns, TQuarnLogPara* APara, TQuarnMonoField* AField, bool& AOwns);
  TQuarnCharRun* DoCharRun(TCT_R* AR, TCT_R* AOwnR, TQuarnLogPara* APara, TQuarnMonoField* AField,
                           bool& AOwns);
  TQuarnCharRun* DoFieldRun(TQuarnLogPara* APara, TQuarnMonoField* AField, bool& AOwns);
  TQuarnCharRun* DoComplexField(TCT_FldChar* AFldChar, TQuarnLogPara* APara);
  void EndComplexField(TQuarnCharRunLinked* ABegin, TQuarnLogPara* APara);
  void DoInstrText(const UString& AText);
  // DrawingML pictures and VML shapes of a run (docx_graphics.cpp does the conversion).
  // A run that continues a w:r's conversion after a tab character of its text: the w:r's
  // properties and change, and AText when given.
  void AddSplitRun(TCT_R* AOwnR, TQuarnCharRun* ARun, const UString& AText);
  void DoGraphics(TEG_RunInnerContent& AContent, TQuarnLogPara* APara);
  void DoRuby(TCT_Ruby* ARuby, TQuarnLogPara* APara, TQuarnMonoField* AField, bool& AOwns);
  // Properties through the prop reader, with their tracked format changes
  // (docx_story_props.cpp).
  void ApplyRunProps(TCT_R* AOwnR, TQuarnCharRun* ARun);
  // An empty run becomes no run (it would be measured as a line of its size); its properties
  // wait in the state for the end of APara.
  void KeepEmptyRunProps(TCT_R* AOwnR, const TQuarnLogPara* APara);
  // Whether the runs being read stand inside a table of contents field (its result, or a field
  // nested in it such as an entry's page reference).
  bool InTableOfContents() const;
  void ApplyParaProps(TCT_PPr* APPr, TQuarnLogPara* APara);
  // Whether the default paragraph style (or a style it is based on) sets right-to-left: a
  // paragraph without a style and without a direction of its own takes that direction.
  bool DefaultParaRTL() const;
  void ApplyStyleFrame(const TQuarnStyle* AStyle, TQuarnLogPara* APara);
  void MovePageBreak(TQuarnLogPara* APara);
  void Warn(const UString& AText);
  TQuarnLogDocument* CurrDoc() const;

  // --- markup and tracked changes (docx_story_markup.cpp) ------------------------------------
  void DoMarkup(TEG_RangeMarkupElements* AGroup, TQuarnLogPara* APara);
  void DoMarkupBegin(TEG_RangeMarkupElements* AGroup, TQuarnLogPara* APara);
  void DoMarkupEnd(TEG_RangeMarkupElements* AGroup, TQuarnLogPara* APara);
  void ApplyPendingStarts(TQuarnLogPara* APara);
  void DoPermissions(TEG_RunLevelElts* ALevel, TQuarnLogPara* APara);
  void BeginBookmark(TCT_Bookmark* AStart, TQuarnLogPara* APara);
  void EndBookmark(int32_t AId, TQuarnLogPara* APara);
  void BeginComment(int32_t AId, TQuarnLogPara* APara);
  void EndComment(int32_t AId, TQuarnLogPara* APara);
  // A comment marked by its reference alone becomes an empty range at the reference.
  void PointComment(int32_t AId, TQuarnLogPara* APara);
  void BeginPermission(TCT_PermStart* AStart, TQuarnLogPara* APara);
  void EndPermission(const UString& AId, TQuarnLogPara* APara);
  void BeginRevisionMove(bool AFrom, TCT_MoveBookmark* AStart, TQuarnLogPara* APara);
  void EndRevisionMove(int32_t AId, TQuarnLogPara* APara);
  void DoRevisionChanges(TEG_RunLevelElts* ALevel, TQuarnLogPara* APara, TQuarnMonoField* AField,
                         bool& AOwns);
  void DoRevisionChange(TCT_RunTrackChange* AChange, int AKind, TQuarnLogPara* APara, TQuarnMonoField* AField,
                        bool& AOwns);
  void CheckRevision(TQuarnCharRun* ARun);
  // The end marker of a range that began with AFirst: none when the range is empty (its begin
  // marker is the last run of this paragraph).
  TQuarnCharRunLinked* CloseRange(TQuarnCharRunLinked* AFirst, TQuarnLogPara* APara);

  // --- tables (docx_story_tables.cpp) --------------------------------------------------------
  void DoTable(TCT_Tbl* ATbl, TQuarnLogParas& AParas);
  void DoRowContents(TCT_RowContents& ARows, TQuarnTable* ATable, int32_t AGridCols);
  void DoBetweenCells(TEG_RunLevelElts* ALevel, TQuarnLogPara* ALastPara);
  void DoRow(TCT_Row* ATr, TQuarnTable* ATable, int32_t AGridCols);
  void DoCellContents(TCT_CellContents& ACells, TQuarnTable* ATable, TQuarnTableRow* ARow, int32_t AGridCols,
                      int32_t& AUsedCols);
  // AExtraSpan: grid columns beyond its own span that a legacy horizontal merge gives the cell.
  void DoCell(TCT_Tc* ATc, TQuarnTable* ATable, TQuarnTableRow* ARow, TQuarnTableCell* ACell,
              int32_t AGridCols, int32_t& AUsedCols, int32_t AExtraSpan = 0);
  void ApplyTableProps(TCT_Tbl* ATbl, TQuarnTable* ATable);
  void ApplyTableFill(TCT_Tbl* ATbl, TQuarnTable* ATable);
  void ApplyRowProps(TCT_Row* ATr, TQuarnTableRow* ARow);
  void ApplyCellProps(TCT_TcPr* ATcPr, TQuarnTableCell* ACell);

  // What one story keeps open while it is read: ranges waiting for their end, open complex
  // fields, start markup waiting for the next paragraph. A story read in the middle of another
  // (a header met at a section break, a text box) gets a fresh state, so nothing of one story
  // ends in another or points into a paragraph list its caller frees.
  struct State {
    std::unordered_map<int32_t, TQuarnCharRunLinked*> Bookmarks;
    std::unordered_map<UString, PermEntry> Permissions;
    std::unordered_map<int32_t, TQuarnCharRunLinked*> Comments;
    std::unordered_map<int32_t, TQuarnCharRunLinked*> Revisions;
    std::vector<TQuarnCharRunLinked*> FieldsStack;
    // Cross-reference fields saved without a result: the result run each was given and the
    // bookmark it names, filled with the bookmark's text when the story ends (a reference may
    // come before its bookmark).
    std::vector<std::pair<TQuarnCharRun*, UString>> PendingRefs;
    // Start groups side by side wait together, in file order.
    std::vector<TEG_RangeMarkupElements*> PendingMarkup;
    TCT_RunTrackChange* CurrRunTrackChange = nullptr;
    int CurrChangeKind = -1;
    bool InFormField = false;
    // The properties of the last empty run (no content) of the paragraph being read, which keeps
    // them when it ends up showing nothing.
    const TQuarnLogPara* EmptyRunPara = nullptr;
    std::shared_ptr<TQuarnCHPX> EmptyRunCHPX;
    // Of the main body's section being read: whether a block of it was read yet, and whether the
    // first one was a table (EndsSectionOfPrevious).
    bool SectionBegun = false;
    bool SectionOpensWithTable = false;
  };
  struct BlockPending {
    TEG_RangeMarkupElements* Group = nullptr;
    std::vector<TEG_RunLevelElts*> Perms;
  };
  void DoBlocks(TCT_BlockContents& ABlocks, TQuarnLogParas& AParas, BlockPending* AOuter);
  void DoBlock(TCT_BlockContent* AItem, TQuarnLogParas& AParas, BlockPending& APending);
  bool EndsSectionOfPrevious(TCT_P* AP, TQuarnLogParas& AParas, BlockPending& APending);
  void NoteSectionBlock(const TQuarnLogParas& AParas, bool ATable);
  // Imported external content: the part the chunk's relationship names, read by its format's
  // reader into AParas after its items (docx_story_chunks.cpp).
  void DoAltChunk(TCT_AltChunk* AChunk, TQuarnLogParas& AParas);
  // A chunk that is a Word document of its own (a package, or a bare main document part made
  // into one): read into a document of its own, its body then copied into AParas.
  void DoDocumentChunk(const std::string& ABytes, const UString& AName, TQuarnLogParas& AParas);
  // Whether the load's chunk budget still holds what was charged to it; false (with a warning the
  // first time) when it is spent and the chunk AId is to be skipped.
  bool ChunkBudgetLeft(const UString& AId);
  // The list levels of the content copied from ANested into AParas from item AFrom on (and the
  // note marks whose notes stayed behind dropped).
  void CopyChunkLists(TQuarnLogDocEditor& ANested, TQuarnLogParas& AParas, int32_t AFrom);
  // The starts still waiting after a story's last block.
  void FinishBlocks(TQuarnLogParas& AParas, BlockPending& APending);
  // The end of DoParas: open fields and comments of the story.
  void FinishParas(TQuarnLogParas& AParas);
  void FillPendingRefs();
  // Ends the story whose state FS holds: AOuter, the state of the story around it, becomes FS
  // again and takes the story's cross-references still waiting for their bookmark.
  void HandRefsOut(State& AOuter);

  // Hyperlink targets by relationship id and by address, so many links cost no search of the
  // store each; items the store gained since the last look-up are indexed first.
  TQuarnHyperlink* LinkById(const UString& AId);
  TQuarnHyperlink* LinkToPlace(const UString& AAnchor);
  TQuarnHyperlink* AddUrlLink(const UString& AUrl);
  // The web link of an address: the one already stored, or a new one.
  TQuarnHyperlink* UrlLink(const UString& AUrl);
  void IndexLinks();

  TQuarnDocxStoryContext& FContext;
  State FS;
  // The streamed story's state while it is read (the caller's state waits in FStreamOuter).
  State FStreamOuter;
  BlockPending FStreamPending;
  bool FStreaming = false;
  // The open table's grid as running sums of its column widths in points (one more entry than
  // columns, starting at 0); empty without a grid. A nested table keeps its own while it is read.
  std::vector<double> FGrid;
  // The table being read: whether a row disagrees with its grid's column count (the grid is
  // stale), and the widths its cells prefer (w:tcW in twips or as a share of the table), which
  // stand instead of a stale grid and size the columns of an autofit table.
  bool FGridStale = false;
  struct TOwnWidth {
    TQuarnTableCell* Cell;
    // The cell's row (its index in the table) and the grid columns it stands on.
    int32_t Row, Column, Span;
    // Value is a share of the table (0..1), else points.
    bool Share;
    double Value;
  };
  std::vector<TOwnWidth> FOwnWidths;
  // Each row of the table being read as its file writes it, before any grid bounds it: the grid
  // columns it skips before its first cell, and all it covers (skipped ones, cells' spans, and
  // those skipped after its last cell).
  struct TRowColumns {
    int32_t Before, Columns;
  };
  std::vector<TRowColumns> FRowColumns;
  // Cells of the tables being read that state a shading of their own, also one of no colour:
  // their table's shading does not show in them. A table's cells leave the set when it ends.
  std::unordered_set<const TQuarnTableCell*> FCellsWithShading;
  // Gives a fixed-layout table without a usable grid or cell widths equal columns over its width.
  static void ShareFixedColumns(TQuarnTable* ATable, const std::vector<TRowColumns>& ARows);
  // Sizes an autofit table's cells from the widths they prefer where those disagree with its grid.
  static void FitGridToCells(TQuarnTable* ATable, const std::vector<double>& AGrid,
                             const std::vector<TOwnWidth>& AOwn);
  std::unordered_map<UString, TQuarnHyperlink*> FLinkById;
  std::unordered_map<UString, TQuarnHyperlink*> FLinkByAddress;
  int32_t FLinksIndexed = 0;
};

}  // namespace quarn
