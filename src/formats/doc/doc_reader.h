// The Word 97-2003 reader: the text of a binary document with a small set of character
// properties (bold, italic, strike, caps, hidden, underline, colour, highlight, size, font,
// sub/superscript, and the complex scripts' size, font, bold and italic) and paragraph properties (alignment,
// indents, spacing, line spacing, keeping and breaking, shading colour, borders). Paragraph and character
// styles are resolved into the properties of each paragraph and run (the styles themselves are not kept); tab
// stops; lists (one model list per list instance); inline pictures; each section's page (a
// section mark ends its paragraph, which carries the page and its page numbers' format); the
// first section's headers and footers; footnotes and endnotes; the text boxes of the main text and
// the headers, floating where their anchors and drawing place them with their own text; floating
// pictures (PNG, JPEG, bitmaps, metafiles) of the drawing's picture store, and rectangles,
// ellipses and lines without text, placed the same way with their fill (solid, shaded or clear)
// and outline; groups of them, each member placed through the group's coordinates. Tables, fields
// other than page numbers and counts, comments and other floating shapes are not read; encrypted
// files are refused.
//
// The whole file is read and checked before the document is touched: every size, offset and count
// of the file information block, font table, piece table and property pages is tested against the
// stream it points into ("Invalid DOC file: " and which structure is damaged), and the runs must
// give back the pieces' text exactly ("Text error"). A file that fails leaves the document as it was.
//
// The main text (the first ccpText characters) becomes the document: paragraphs end at paragraph
// marks (13) and at cell and row marks (7, so each cell is a paragraph), 11 and 12 become line and
// page break runs, 9 a tab run; of a field (19 ... 20 ... 21) the code is dropped and the result
// kept (a page number or count stays a field); other control characters are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/string_list.h"
#include "base/ustring.h"
#include "formats/doc/doc_streams.h"
#include "editor/format_registry.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogParas;
class TQuarnLogPara;
class TQuarnCHPX;
class TQuarnPAPX;
class TQuarnSEP;
class TQuarnPicture;

// The fields of the file information block the reader uses, with the format's names.
struct TQuarnDocFIB {
  uint16_t wIdent = 0;
  uint16_t nFib = 0;
  uint16_t wFlags1 = 0;
  uint16_t csw = 0;
  uint16_t cslw = 0;
  uint16_t cbRgFcLcb = 0;
  uint32_t ccpText = 0;
  uint32_t ccpFtn = 0, ccpHdd = 0, ccpMcr = 0, ccpAtn = 0, ccpEdn = 0, ccpTxbx = 0, ccpHdrTxbx = 0;
  uint32_t fcPlcfHdd = 0, lcbPlcfHdd = 0;
  uint32_t fcPlcffndRef = 0, lcbPlcffndRef = 0;
  uint32_t fcPlcffndTxt = 0, lcbPlcffndTxt = 0;
  uint32_t fcPlcfendRef = 0, lcbPlcfendRef = 0;
  uint32_t fcPlcfendTxt = 0, lcbPlcfendTxt = 0;
  uint32_t fcDop = 0, lcbDop = 0;
  uint32_t fcStshf = 0, lcbStshf = 0;
  uint32_t fcSttbfffn = 0, lcbSttbfffn = 0;
  uint32_t fcClx = 0, lcbClx = 0;
  uint32_t fcPlcfSed = 0, lcbPlcfSed = 0;
  uint32_t fcPlcfbteChpx = 0, lcbPlcfbteChpx = 0;
  uint32_t fcPlcfbtePapx = 0, lcbPlcfbtePapx = 0;
  uint32_t fcPlfLst = 0, lcbPlfLst = 0;
  uint32_t fcPlfLfo = 0, lcbPlfLfo = 0;
  uint32_t fcPlcSpaMom = 0, lcbPlcSpaMom = 0;
  uint32_t fcPlcftxbxTxt = 0, lcbPlcftxbxTxt = 0;
  uint32_t fcPlcSpaHdr = 0, lcbPlcSpaHdr = 0;
  uint32_t fcPlcfHdrtxbxTxt = 0, lcbPlcfHdrtxbxTxt = 0;
  uint32_t fcDggInfo = 0, lcbDggInfo = 0;

  static constexpr uint16_t fComplex = 0x0004;
  static constexpr uint16_t fEncrypted = 0x0100;
  static constexpr uint16_t fWhichTblStm = 0x0200;
  static constexpr uint16_t fLoadOverride = 0x2000;
};

// One piece of the piece table: its first character position, its descriptor (flags, fc, prm),
// where its text starts in "WordDocument" and the text.
struct TQuarnTextChunk {
  uint32_t CP = 0;
  uint16_t Flags = 0;
  uint32_t fc = 0;
  uint16_t prm = 0;
  uint32_t Offs = 0;
  bool Compressed = false;
  UString Text;
};

struct TQuarnDocCharRun {
  uint32_t FOffs = 0;  // byte offset of its first character
  uint8_t FFlags = 0;  // bit 1: compressed
  UString FText;
  uint32_t FChpxOffs = 0;  // byte offset of its properties, 0 for none
};

// A stretch of one piece's text that ends with a paragraph (or cell) mark, or at the piece's end.
struct TQuarnDocPara {
  int32_t FIndex = 0;
  uint32_t FOffs = 0;  // byte offset of its text
  uint32_t FCP = 0;    // character position of its first character
  uint8_t FFlags = 0;  // bit 0: split from the previous stretch of the piece; bit 1: compressed
  UString FText;
  std::vector<TQuarnDocCharRun> FCharRuns;
  uint32_t FPapxOffs = 0;  // byte offset of its paragraph properties, 0 for none
  std::string FGrpprl;     // the paragraph properties' modifiers, style index removed
  uint16_t FIstd = 0;      // the paragraph style's index (0, Normal, when no record says)

  bool Compressed() const { return (FFlags & 2) != 0; }
  uint32_t End() const { return FOffs + static_cast<uint32_t>(FText.size()) * (Compressed() ? 1 : 2); }
};

struct TQuarnDocFont {
  uint8_t Fffid = 0;
  uint16_t FwWeight = 0;
  uint8_t Fchs = 0;
  uint8_t FPanose[10] = {};
  uint8_t FFontSig[24] = {};
  UString FxszFfn;
  UString FxszAlt;
};

class TQuarnReadDOC {
 public:
  explicit TQuarnReadDOC(TQuarnLogDocEditor* ADoc) : FDoc(ADoc) {}

  void LoadFromFile(const UString& AFilename);
  // Reads the rest of the stream as the file's bytes; AName names them in messages.
  void LoadFromStream(TStream& AStream, const UString& AName = u"stream");
  // Reads the document from bytes in memory; AName names them in messages.
  void LoadFromBytes(std::string ABytes, const UString& AName);

  const TQuarnDocFIB& FIB() const { return FFIB; }
  const std::vector<TQuarnDocFont>& Fonts() const { return FFonts; }
  const std::vector<TQuarnTextChunk>& TextChunks() const { return FTextChunks; }
  const std::vector<TQuarnDocPara>& Paras() const { return FParas; }
  const UString& Text() const { return FText; }
  // The paragraph modifiers met and not handled: their names, or four hexadecimal digits.
  const TStringList& UnknownSprms() const { return FUnknownSprm; }
  // The paragraph piece whose byte range holds the offset; raises "Can not find DOCPara for
  // offset %.8X".
  const TQuarnDocPara& Find(uint32_t AOffset) const;

  // Streams larger than this are refused before they are read.
  static constexpr int64_t MaxStreamSize = TOqMSWordStreams::MaxFileSize;
  // The most bytes the pictures of one file may come to, as the files the picture store reads
  // (metafiles inflated); pictures past it are left out. Records may overlap or be named many
  // times, so without a bound a small file could ask for any amount.
  static constexpr uint64_t DefaultMaxPictureBytes = uint64_t(512) << 20;
  void SetMaxPictureBytes(uint64_t AValue) { FMaxPictureBytes = AValue; }

 private:
  void Load();
  void ReadFIB(const std::string& AStream);
  void ReadFonts(const std::string& ATable);
  void ReadStyles(const std::string& ATable);
  void ReadLists(const std::string& ATable);
  void ReadSection(const std::string& ATable, const std::string& AStream);
  void ReadClx(const std::string& ATable);
  void ReadText(const std::string& AStream);
  void BuildParas();
  void ReadPlcBte(const std::string& ATable, const std::string& AStream, bool APapx);
  // A run of a character property page: the byte range and the offset of its properties.
  struct TChpxRun {
    uint32_t Start = 0;
    uint32_t End = 0;
    uint32_t Offs = 0;
  };
  void BuildCharRuns(std::vector<TChpxRun> ARuns);
  void Cleanup() const;
  void BuildDoc();
  // The toggled character properties (bold, italic, ...) as one layer of formatting leaves them:
  // a run's 0x80 and 0x81 operands mean "as the layer below" and "the opposite of it".
  struct TToggles {
    uint16_t Bits = 0;
  };
  void ReadChpx(std::string_view AGrpprl, TQuarnCHPX* ACHPX, TToggles& AToggles) const;
  // The modifiers of a style with those of the styles it is based on before them (base first);
  // empty for an index the style sheet does not define.
  std::string StyleGrpprl(uint16_t AIstd, bool APapx) const;
  // Adds the inline picture whose header starts at AFc of the "Data" stream; nothing when it is
  // not there or of a kind not read. The picture characters of one header share one picture.
  void AddPicture(TQuarnLogPara* APara, uint32_t AFc, const TQuarnCHPX* ACHPX);
  // The inline pictures read so far by their header's offset (a null picture for none), each with
  // the size it is shown at.
  struct TShownPicture {
    TQuarnPicture* Picture = nullptr;
    double Width = 0, Height = 0;
  };
  std::unordered_map<uint32_t, TShownPicture> FInlinePictures;
  uint64_t FMaxPictureBytes = DefaultMaxPictureBytes;
  uint64_t FPictureBudget = 0;  // what is left for this file's pictures
  // The tracked change of a character property record: artDelete, artInsert, or -1.
  int RevisionOf(uint32_t AChpxOffs) const;
  void ReadPapx(const std::string& AGrpprl, TQuarnPAPX* APAPX);
  void AddUnknownSprm(uint16_t ACode);
  int32_t FindIndex(uint32_t AOffset) const;
  bool OverlapsText(uint32_t AStart, uint32_t AEnd) const;

  // A run of a paragraph property page: the byte range and its properties.
  struct TPapxRun {
    uint32_t Start = 0;
    uint32_t End = 0;
    uint32_t Offs = 0;
    std::string Grpprl;
    uint16_t Istd = 0;
  };
  // The paragraph run that holds the byte at AOffset of "WordDocument", or none.
  const TPapxRun* PapxRunAt(uint32_t AOffset) const;
  // A style of the style sheet: what it is based on, its kind (1 paragraph, 2 character) and
  // its own paragraph and character modifiers.
  struct TDocStyle {
    uint16_t Base = 0x0FFF;
    uint8_t Kind = 0;
    std::string Papx, Chpx;
  };
  std::vector<TDocStyle> FStyles;
  std::string FData;  // the "Data" stream, where pictures are kept; empty when there is none
  std::string FHdd;   // the header stories' table (PlcfHdd): their character positions
  // The footnotes and the endnotes: each reference's character position in the main text, and
  // each note's range in its story (one more position than notes).
  struct TDocNotes {
    std::vector<uint32_t> Refs, Texts;
  };
  TDocNotes FFootnotes, FEndnotes;
  // A shape anchored in the main text or a header story (an FSPA): its anchor's character
  // position, its identifier, its edges in twips, what they are measured from (bx: 0 margin, 1
  // page, 2 column; by: 0 margin, 1 page, 2 paragraph), how text wraps (wr) and whether it lies
  // behind the text; and, for a text box, the range of its text in its text box story. Positions
  // are the whole text's.
  struct TDocShape {
    uint32_t Cp = 0, Spid = 0;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    uint8_t Bx = 0, By = 0, Wrap = 0;
    bool Behind = false;
    std::optional<std::pair<uint32_t, uint32_t>> Text;
    // The drawing's record of the shape: its kind (1 rectangle, 2 rounded rectangle, 3 ellipse,
    // 20 line, 75 picture frame, 202 text box; 0 until the drawing names it) and its flags
    // (group, child, flips).
    uint16_t Kind = 0;
    uint32_t Flags = 0;
    // The shape's drawing properties (its property tables' simple values) by property number.
    std::unordered_map<uint16_t, uint32_t> Props;
    // The text of its text path (gtextUNICODE, 0x00C0), the path's face (gtextFont, 0x00C5) and
    // its name (wzName, 0x0380): the string values of its properties that are read.
    std::unordered_map<uint16_t, UString> Strings;
    // The picture it shows: its entry of the drawing group's picture store (a key of
    // FStorePictures) and the type of file its bytes are (nullptr for none).
    uint32_t Picture = 0;
    const char16_t* PictureExt = nullptr;
    // A group's members, drawn back to front: their edges carried to the page's twips from the
    // group's coordinates, with the group's anchor, wrap and reference areas.
    std::vector<TDocShape> Children;
  };
  std::vector<TDocShape> FShapes;
  // The bytes of the picture store's entries the shapes show, each once however many shapes show it.
  std::unordered_map<uint32_t, std::string> FStorePictures;
  void ReadShapes(const std::string& ATable, const std::string& AStream);
  // A level of a list definition: where it starts, its number format (nfc), alignment, what
  // follows the label (0 tab, 1 space, 2 nothing), the label (characters 0 to 8 stand for the
  // numbers of levels 1 to 9) and the level's paragraph and character modifiers.
  struct TDocListLevel {
    int32_t Start = 1;
    uint8_t Nfc = 0, Jc = 0, Follow = 0;
    UString Text;
    std::string Papx, Chpx;
  };
  struct TDocList {
    uint32_t Lsid = 0;
    std::vector<TDocListLevel> Levels;  // one for a simple list, else nine
  };
  std::vector<TDocList> FLists;
  // The list each list instance (ilfo 1, 2, ...) numbers with, by its identifier.
  std::vector<uint32_t> FLfos;
  // The style sheet's default font (an index into the font table), 0xFFFF for none; and whether
  // the file has a style sheet at all, whose absence keeps the document's own defaults.
  uint16_t FDefaultFtc = 0xFFFF;
  bool FHasStyles = false;

  TQuarnLogDocEditor* FDoc;
  TOqMSWordStreams FStreams;
  std::vector<TPapxRun> FPapxRuns;
  // The modifiers of each character property record by its offset; runs share records.
  std::unordered_map<uint32_t, std::string> FChpxGrpprl;
  TQuarnDocFIB FFIB;
  // The page of the first section in twips (-1: the format's default), when the file has one.
  struct TSection {
    int32_t Width = -1, Height = -1, Left = -1, Right = -1, Top = -1, Bottom = -1;
    bool Landscape = false;
    bool TitlePage = false;            // the first page has headers and footers of its own
    int32_t Header = -1, Footer = -1;  // the distances of header and footer from the page's edge
    int32_t Break = 2;  // how it starts (sprmSBkc): 0 on, 1 new column, 2 new page, 3 even, 4 odd
    // Its page numbers: their format (an nfc: 0 decimal, 1 and 2 upper and lower roman, 3 and 4
    // upper and lower letters) and, when it starts them again, the first number.
    int32_t PageNumberFormat = 0;
    bool PageNumberRestart = false;
    int32_t PageNumberStart = 1;
    // Its columns, of equal width, and the space between them in twips; right-to-left sections
    // order them from the right.
    int32_t Columns = 1;
    int32_t ColumnSpace = 720;
    bool RightToLeft = false;
    uint32_t End = 0;  // the character position after its section mark
  };
  // Every section in order, when the section table fits (the first is FSection).
  std::vector<TSection> FSections;
  void ApplySection(const TSection& ASection, TQuarnSEP* ASEP) const;
  bool FFacingPages = false;  // even pages have headers and footers of their own
  double FDefaultTab = 0;     // points between default tab stops; 0 for the model's
  std::optional<TSection> FSection;
  std::vector<TQuarnTextChunk> FTextChunks;
  UString FText;
  std::vector<TQuarnDocPara> FParas;
  std::vector<int32_t> FByOffset;  // paragraph pieces sorted by byte offset
  std::vector<TQuarnDocFont> FFonts;
  TStringList FUnknownSprm;
};

// True when ABytes are a Word 97-2003 file whose text is encrypted (which the reader refuses with
// "encrypted Word 97-2003 documents are not supported"); false for anything else, damaged or not.
bool QuarnIsEncryptedDoc(std::string ABytes);

// The reader behind aftDOC.
class TQuarnDocReaderAdapter : public TQuarnDocumentReader {
 public:
  explicit TQuarnDocReaderAdapter(TQuarnLogDocEditor& ADoc) : FReader(&ADoc) {}
  void LoadFromFileStream(TStream& AStream, const UString& AFilename) override {
    FReader.LoadFromStream(AStream, AFilename);
  }
  void LoadFromStream(TStream& AStream, bool /*AAppend*/) override { FReader.LoadFromStream(AStream); }

 private:
  TQuarnReadDOC FReader;
};

// Registers the reader for aftDOC; removing it again.
void QuarnInstallDocReader();
void QuarnRemoveDocReader();

}  // namespace quarn
