// Builds small Word 97-2003 files for tests and benchmarks: a file information block, a font
// table, a piece table (with optional property runs before it), the text of compressed and
// uncompressed pieces, and character and paragraph property pages, written into a compound file
// through the reader's own stream set. Every size the reader checks can be spoiled afterwards
// through the layout handed to Tamper.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarn::testing_support {

// Where the builder put things, for tests that spoil one field.
struct TDocLayout {
  size_t FibRgFcLcb = 154;        // in "WordDocument"
  size_t TextStart = 0;           // first byte of the first piece
  std::vector<size_t> ChpxPages;  // byte offsets of the character property pages
  std::vector<size_t> PapxPages;  // and of the paragraph property pages
  size_t Fonts = 0;               // in the table stream
  size_t Clx = 0;
  size_t PlcBteChpx = 0;
  size_t PlcBtePapx = 0;
  size_t PlcfSed = 0;  // in the table stream, when there is a section table
  size_t Sepx = 0;     // in "WordDocument"
};

class TTestDocBuilder {
 public:
  struct Piece {
    std::u16string Text;
    bool Compressed = true;  // one byte per character (code page 1252), else two
  };
  // Character properties over a range of character positions.
  struct Run {
    uint32_t From = 0;
    uint32_t To = 0;
    std::string Grpprl;  // empty: the run's offset byte is 0 (no properties)
  };
  struct Font {
    std::u16string Name;
    std::u16string Alt;
  };

  std::vector<Piece> Pieces;
  // Runs in order; when none are given, each piece is one run without properties.
  std::vector<Run> Runs;
  // Paragraph modifiers (style index excluded) by paragraph number; paragraphs end at 13 and 7.
  std::map<int, std::string> ParaGrpprl;
  // Paragraph records of an odd size stored as writers may: counted in words after a size byte of
  // 0, their last byte padding.
  bool PadOddParaRecords = false;
  std::vector<Font> Fonts;
  // Property runs (Prc) written before the piece table: each a list of modifiers.
  std::vector<std::string> Prcs;
  uint16_t WIdent = 0xA5EC;
  uint16_t Flags1 = 0;
  uint32_t CcpText = 0xFFFFFFFF;  // the default: all the text
  bool Use1Table = false;
  // A section table with one section whose properties are these modifiers.
  bool WithSection = false;
  std::string SectionGrpprl;
  // Stream names in the directory spelt in capitals ("WORDDOCUMENT", "0TABLE").
  bool UpperCaseNames = false;
  // A "Data" stream (where inline pictures are), holding these bytes.
  bool WithData = false;
  std::string Data;
  std::function<void(std::string& ADoc, std::string& ATable, const TDocLayout& ALayout)> Tamper;

  // The compound file's bytes.
  std::string Build() const;
  // The streams before they are stored, for tests of the stream layer.
  void BuildStreams(std::string& ADoc, std::string& ATable, TDocLayout& ALayout) const;
};

// Modifier helpers: a code with its operand bytes.
std::string Sprm(uint16_t ACode, std::initializer_list<uint8_t> AOperand);
std::string Sprm16(uint16_t ACode, uint16_t AValue);

// A document of AParas paragraphs of about 60 characters in one compressed piece, each paragraph
// with a bold word and an indent, as the benchmark and the scaling test use.
TTestDocBuilder MakeDocOfParagraphs(int32_t AParas);

}  // namespace quarn::testing_support
