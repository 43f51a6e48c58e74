#include "formats/doc/doc_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "base/bytes.h"
#include "base/exception.h"
#include "base/format.h"
#include "editor/log_editor.h"
#include "formats/doc/doc_types.h"
#include "base/streams.h"
#include "model/document/log_document.h"
#include "package/deflate_streams.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/text/char_runs.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/document/revisions.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/revision_data.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {

// A damaged file: the message says which of its structures is.
[[noreturn]] void Invalid(const char* AWhy) { throw Exception(Format("Invalid DOC file: %s", AWhy)); }

// True when [AOffset, AOffset + ALength) lies inside ASize bytes.
bool Fits(uint64_t AOffset, uint64_t ALength, size_t ASize) {
  return AOffset <= ASize && ALength <= ASize - AOffset;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Walks the modifiers of a property list; false when one runs past the end.
template <class F>
bool WalkGrpprl(std::string_view AGrpprl, F AVisit) {
  const auto* g = reinterpret_cast<const uint8_t*>(AGrpprl.data());
  size_t n = AGrpprl.size(), i = 0;
  while (i < n) {
    if (n - i < 2) return false;
    uint16_t code = GetLE16(g + i);
    i += 2;
    int32_t size = QuarnSprmOperandSize(code, g + i, n - i);
    if (size < 0 || static_cast<size_t>(size) > n - i) return false;
    AVisit(code, g + i, static_cast<size_t>(size));
    i += static_cast<size_t>(size);
  }
  return true;
}

void CheckGrpprl(std::string_view AGrpprl) {
  if (!WalkGrpprl(AGrpprl, [](uint16_t, const uint8_t*, size_t) {}))
    Invalid("a formatting property list runs past its end");
}

constexpr UChar kParaMark = 13;
constexpr UChar kCellMark = 7;
bool IsMark(UChar c) { return c == kParaMark || c == kCellMark; }

// Offsets into the file information block.
constexpr size_t kFibRgLw = 64;
constexpr size_t kCbRgFcLcb = 152;
constexpr size_t kFibRgFcLcb = 154;
// Pairs of FibRgFcLcb97 by index.
constexpr size_t kPlfLst = 73, kPlfLfo = 74;
constexpr size_t kPlcSpaMom = 40, kPlcSpaHdr = 41, kPlcftxbxTxt = 56, kPlcfHdrtxbxTxt = 58, kDggInfo = 50;
constexpr size_t kPlcfHdd = 11, kPlcffndRef = 2, kPlcffndTxt = 3, kPlcfendRef = 46, kPlcfendTxt = 47;
constexpr size_t kStshf = 1, kPlcfSed = 6, kPlcfBteChpx = 12, kPlcfBtePapx = 13, kSttbfFfn = 15, kDop = 31,
                 kClx = 33;
// The nFib of Word 97; earlier versions write smaller numbers (101 for Word 6.0, 104 for Word 95).
constexpr uint16_t kNFibWord97 = 0x00C1;

// A picture: its bytes as a file of the type named by Ext and the size it is shown at in points
// (0 for its own size).
struct TDocPicture {
  std::string Bytes;
  const char16_t* Ext = nullptr;
  double Width = 0, Height = 0;
};

// The picture record (a BLIP) whose header starts at APos of the AEnd bytes at AData, as a file the
// picture store reads. Its data follows one or two 16-byte identifiers (the instance's low bit):
// a PNG's, a JPEG's, a TIFF's or a bitmap's after a tag byte (a bitmap without its file header,
// which is put before it); a metafile's (EMF, WMF) after a 34-byte header that gives its size, the
// size kept and whether it is deflated. Other kinds (PICT, which nothing here draws) and records
// that do not fit give none.
// The picture's bytes are taken from ABudget; a picture larger than what is left of it gives none.
std::optional<TDocPicture> ReadBlip(const uint8_t* AData, size_t APos, size_t AEnd, uint64_t& ABudget) {
  if (APos > AEnd || AEnd - APos < 8) return std::nullopt;
  const uint16_t verInst = GetLE16(AData + APos), type = GetLE16(AData + APos + 2);
  const uint32_t len = GetLE32(AData + APos + 4);
  const size_t body = APos + 8;
  if (len > AEnd - body) return std::nullopt;
  const uint8_t* d = AData + body;
  const size_t ids = 16u * (1 + ((verInst >> 4) & 1));
  TDocPicture pic;
  if (type == 0xF01A || type == 0xF01B) {
    if (len < ids + 34) return std::nullopt;
    const uint8_t* h = d + ids;
    const uint32_t size = GetLE32(h), kept = GetLE32(h + 28);
    const uint8_t compression = h[32];
    if (kept > len - ids - 34 || size == 0) return std::nullopt;
    if (compression == 0xFE) {
      if (kept > ABudget) return std::nullopt;
      pic.Bytes.assign(reinterpret_cast<const char*>(h + 34), kept);
    } else if (compression == 0) {
      // Bounded by the size the header gives, itself bounded: a picture larger than this is no
      // picture a page shows. Room is made for no more than the deflated bytes can give (deflate
      // packs at most about 1032 to 1), so a header claiming a large size costs nothing.
      constexpr uint32_t kMaxMetafile = 64u << 20;
      if (size > kMaxMetafile || size > ABudget) return std::nullopt;
      try {
        std::vector<uint8_t> out =
            DecompressBuf(h + 34, kept, std::min<int64_t>(size, int64_t(kept) * 1032 + 1024), size);
        pic.Bytes.assign(out.begin(), out.end());
      } catch (const Exception&) {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
    pic.Ext = type == 0xF01A ? u"emf" : u"wmf";
    ABudget -= pic.Bytes.size();
    return pic;
  }
  const bool dib = type == 0xF01F;
  const char16_t* ext = type == 0xF01E                     ? u"png"
                        : type == 0xF01D || type == 0xF02A ? u"jpg"
                        : type == 0xF029                   ? u"tif"
                        : dib                              ? u"bmp"
                                                           : nullptr;
  const size_t skip = ids + 1;
  if (!ext || len <= skip) return std::nullopt;
  const uint8_t* data = d + skip;
  const size_t size = len - skip;
  if (size + (dib ? 14 : 0) > ABudget) return std::nullopt;
  if (dib) {
    // The file header: "BM", the file's size, and where the pixels start (after the info header,
    // the colour table and, for a 40-byte header with bit fields, the three masks).
    if (size < 40) return std::nullopt;
    const uint32_t headerSize = GetLE32(data), compression = GetLE32(data + 16), used = GetLE32(data + 32);
    const uint16_t bitCount = GetLE16(data + 14);
    const uint64_t colors = used != 0 ? used : bitCount <= 8 ? uint64_t(1) << bitCount : 0;
    const uint64_t offset =
        14 + uint64_t(headerSize) + colors * 4 + (headerSize == 40 && compression == 3 ? 12 : 0);
    if (headerSize < 40 || headerSize > size || offset > uint64_t(size) + 14) return std::nullopt;
    const uint64_t total = uint64_t(size) + 14;
    char header[14] = {'B', 'M'};
    for (int i = 0; i < 4; ++i) {
      header[2 + i] = static_cast<char>(total >> (8 * i));
      header[10 + i] = static_cast<char>(offset >> (8 * i));
    }
    pic.Bytes.assign(header, 14);
  }
  pic.Bytes.append(reinterpret_cast<const char*>(data), size);
  pic.Ext = ext;
  ABudget -= pic.Bytes.size();
  return pic;
}

}  // namespace

// --- loading -------------------------------------------------------------------------------------------

void TQuarnReadDOC::LoadFromFile(const UString& AFilename) {
  FStreams.OpenRead(AFilename);
  Load();
}

void TQuarnReadDOC::LoadFromStream(TStream& AStream, const UString& AName) {
  if (AStream.Size() - AStream.Position() > MaxStreamSize) throw EOutOfResources("Compound file too large");
  LoadFromBytes(AStream.ReadAll(), AName);
}

void TQuarnReadDOC::LoadFromBytes(std::string ABytes, const UString& AName) {
  FStreams.OpenMemory(std::move(ABytes), AName);
  Load();
}

void TQuarnReadDOC::Load() {
  FTextChunks.clear();
  FText.clear();
  FParas.clear();
  FByOffset.clear();
  FFonts.clear();
  FStyles.clear();
  FLists.clear();
  FInlinePictures.clear();
  FPictureBudget = FMaxPictureBytes;
  FLfos.clear();
  FDefaultFtc = 0xFFFF;
  FHasStyles = false;
  FUnknownSprm.Clear();
  FPapxRuns.clear();
  FChpxGrpprl.clear();
  struct CloseStreams {
    TOqMSWordStreams& S;
    ~CloseStreams() { S.Close(); }
  } close{FStreams};
  std::string doc = FStreams.DocStream()->ReadAll();
  ReadFIB(doc);
  FStreams.OpenTable((FFIB.wFlags1 & TQuarnDocFIB::fWhichTblStm) != 0);
  std::string tbl = FStreams.TblStream()->ReadAll();
  FData = FStreams.DataStream() ? FStreams.DataStream()->ReadAll() : std::string();
  // The header stories' character positions; a table that does not fit leaves them out.
  FHdd.clear();
  if (Fits(FFIB.fcPlcfHdd, FFIB.lcbPlcfHdd, tbl.size())) FHdd = tbl.substr(FFIB.fcPlcfHdd, FFIB.lcbPlcfHdd);
  // The footnotes and endnotes: the references' positions (then 2 bytes each), the notes'
  // ranges. Tables that do not fit, or do not agree on the count of notes, leave the notes out.
  auto readNotes = [&](TDocNotes& ANotes, uint32_t AFcRef, uint32_t ALcbRef, uint32_t AFcTxt,
                       uint32_t ALcbTxt) {
    ANotes = TDocNotes();
    if (ALcbRef < 10 || (ALcbRef - 4) % 6 != 0 || !Fits(AFcRef, ALcbRef, tbl.size()) ||
        !Fits(AFcTxt, ALcbTxt, tbl.size()))
      return;
    const uint32_t n = (ALcbRef - 4) / 6;
    if (ALcbTxt / 4 < n + 1) return;
    for (uint32_t i = 0; i < n; ++i) ANotes.Refs.push_back(GetLE32(Bytes(tbl) + AFcRef + 4 * i));
    for (uint32_t i = 0; i <= n; ++i) ANotes.Texts.push_back(GetLE32(Bytes(tbl) + AFcTxt + 4 * i));
  };
  readNotes(FFootnotes, FFIB.fcPlcffndRef, FFIB.lcbPlcffndRef, FFIB.fcPlcffndTxt, FFIB.lcbPlcffndTxt);
  readNotes(FEndnotes, FFIB.fcPlcfendRef, FFIB.lcbPlcfendRef, FFIB.fcPlcfendTxt, FFIB.lcbPlcfendTxt);
  if (FFIB.lcbSttbfffn != 0) ReadFonts(tbl);
  ReadStyles(tbl);
  ReadLists(tbl);
  ReadShapes(tbl, doc);
  ReadClx(tbl);
  ReadText(doc);
  BuildParas();
  ReadPlcBte(tbl, doc, false);
  ReadPlcBte(tbl, doc, true);
  ReadSection(tbl, doc);
  // Everything is read and checked before the document is touched.
  Cleanup();
  BuildDoc();
}

void TQuarnReadDOC::ReadFIB(const std::string& AStream) {
  const uint8_t* d = Bytes(AStream);
  if (AStream.size() >= 4) {
    // Word 6.0 and 95 store their own block (another identifier, or an older nFib): say so, rather
    // than that the file is no Word file at all.
    uint16_t ident = GetLE16(d), nFib = GetLE16(d + 2);
    if (ident == 0xA5DC || ident == 0xA697 || ident == 0xA699 || (ident == 0xA5EC && nFib < kNFibWord97))
      throw Exception("Word 6.0/95 documents are not supported");
  }
  if (AStream.size() < 2 || GetLE16(d) != 0xA5EC) throw Exception("File is not a MS Word file");
  if (AStream.size() < kFibRgFcLcb) Invalid("the file information block is cut short");
  FFIB = TQuarnDocFIB();
  FFIB.wIdent = GetLE16(d);
  FFIB.nFib = GetLE16(d + 2);
  FFIB.wFlags1 = GetLE16(d + 10);
  if (FFIB.wFlags1 & TQuarnDocFIB::fEncrypted)
    throw Exception("encrypted Word 97-2003 documents are not supported");
  // A fast-saved (complex) file appends its edits and lists its text in order through the piece
  // table, as every file does; the runs below are built from the pieces, so it reads as any other.
  FFIB.csw = GetLE16(d + 32);
  FFIB.cslw = GetLE16(d + 62);
  if (FFIB.csw != 14 || FFIB.cslw != 22)
    Invalid("the file information block has counts of another Word version");
  FFIB.ccpText = GetLE32(d + kFibRgLw + 12);
  FFIB.ccpFtn = GetLE32(d + kFibRgLw + 16);
  FFIB.ccpHdd = GetLE32(d + kFibRgLw + 20);
  FFIB.ccpMcr = GetLE32(d + kFibRgLw + 24);
  FFIB.ccpAtn = GetLE32(d + kFibRgLw + 28);
  FFIB.ccpEdn = GetLE32(d + kFibRgLw + 32);
  FFIB.ccpTxbx = GetLE32(d + kFibRgLw + 36);
  FFIB.ccpHdrTxbx = GetLE32(d + kFibRgLw + 40);
  FFIB.cbRgFcLcb = GetLE16(d + kCbRgFcLcb);
  // The reader needs the 93 pairs of the Word 97 block, and the block must lie in the stream.
  if (FFIB.cbRgFcLcb < 93 || !Fits(kFibRgFcLcb, FFIB.cbRgFcLcb * 8u, AStream.size()))
    Invalid("the file information block's table of parts lies outside the stream");
  auto pair = [&](size_t AIndex, uint32_t& AFc, uint32_t& ALcb) {
    AFc = GetLE32(d + kFibRgFcLcb + 8 * AIndex);
    ALcb = GetLE32(d + kFibRgFcLcb + 8 * AIndex + 4);
  };
  pair(kStshf, FFIB.fcStshf, FFIB.lcbStshf);
  pair(kPlcfHdd, FFIB.fcPlcfHdd, FFIB.lcbPlcfHdd);
  pair(kPlcffndRef, FFIB.fcPlcffndRef, FFIB.lcbPlcffndRef);
  pair(kPlcffndTxt, FFIB.fcPlcffndTxt, FFIB.lcbPlcffndTxt);
  pair(kPlcfendRef, FFIB.fcPlcfendRef, FFIB.lcbPlcfendRef);
  pair(kPlcfendTxt, FFIB.fcPlcfendTxt, FFIB.lcbPlcfendTxt);
  pair(kDop, FFIB.fcDop, FFIB.lcbDop);
  pair(kSttbfFfn, FFIB.fcSttbfffn, FFIB.lcbSttbfffn);
  pair(kClx, FFIB.fcClx, FFIB.lcbClx);
  pair(kPlcfSed, FFIB.fcPlcfSed, FFIB.lcbPlcfSed);
  pair(kPlcfBteChpx, FFIB.fcPlcfbteChpx, FFIB.lcbPlcfbteChpx);
  pair(kPlcfBtePapx, FFIB.fcPlcfbtePapx, FFIB.lcbPlcfbtePapx);
  pair(kPlfLst, FFIB.fcPlfLst, FFIB.lcbPlfLst);
  pair(kPlfLfo, FFIB.fcPlfLfo, FFIB.lcbPlfLfo);
  pair(kPlcSpaMom, FFIB.fcPlcSpaMom, FFIB.lcbPlcSpaMom);
  pair(kPlcftxbxTxt, FFIB.fcPlcftxbxTxt, FFIB.lcbPlcftxbxTxt);
  pair(kPlcSpaHdr, FFIB.fcPlcSpaHdr, FFIB.lcbPlcSpaHdr);
  pair(kPlcfHdrtxbxTxt, FFIB.fcPlcfHdrtxbxTxt, FFIB.lcbPlcfHdrtxbxTxt);
  pair(kDggInfo, FFIB.fcDggInfo, FFIB.lcbDggInfo);
}

namespace {

// The shaded fill a shape's drawing properties name (fillType 4 to 8), from its fill colour
// (fillColor, white by default) to its back colour (fillBackColor, white by default); false for
// any other fill. fillFocus (percent) moves where the blend turns: 0 runs from the first colour
// to the second, 100 (or -100) back, 50 from the first to the second and back again, -50 from the
// second to the first and back. A linear blend (4, 7) runs along fillAngle (16.16 degrees,
// counter-clockwise; 0 blends from bottom to top); the others run from the shape's edge in to the
// centre of the rectangle fillToLeft, fillToTop, fillToRight and fillToBottom name (fractions of
// the box in 16.16). Colours naming a scheme or system colour keep the default.
bool ShadedFill(const std::unordered_map<uint16_t, uint32_t>& AProps, TQuarnGrGradient& AOut) {
  auto prop = [&](uint16_t AId, uint32_t ADefault) {
    auto it = AProps.find(AId);
    return it != AProps.end() ? it->second : ADefault;
  };
  const uint32_t type = prop(0x0180, 0);
  if (type < 4 || type > 8) return false;
  auto color = [](uint32_t AValue) {
    if (AValue > 0xFFFFFF) AValue = 0xFFFFFF;
    return ((AValue & 0xFF) << 16) | (AValue & 0xFF00) | ((AValue >> 16) & 0xFF);
  };
  const uint32_t first = color(prop(0x0181, 0xFFFFFF)), second = color(prop(0x0183, 0xFFFFFF));
  const double focus = std::clamp(static_cast<int32_t>(prop(0x018C, 0)), -100, 100) / 100.0;
  std::vector<TQuarnGrGradientStop> stops;
  if (focus > 0) {
    // The blend runs out to the focus and back to its start.
    if (focus < 1) stops.push_back({0, first});
    stops.push_back({1 - focus, second});
    stops.push_back({1, first});
  } else {
    // The blend runs back from the focus to its start, then out again.
    const double g = -focus;
    if (g > 0) stops.push_back({0, second});
    stops.push_back({g, first});
    if (g < 1) stops.push_back({1, second});
  }
  TQuarnGrGradient g;
  if (type == 4 || type == 7) {
    g.Type = aggrLinear;
    const double angle = std::fmod(static_cast<int32_t>(prop(0x018B, 0)) / 65536.0, 360.0);
    g.Angle = std::fmod(270 - angle + 720, 360);
  } else {
    // Kept from the centre out.
    g.Type = aggrRadial;
    for (TQuarnGrGradientStop& s : stops) s.Position = 1 - s.Position;
    std::reverse(stops.begin(), stops.end());
    auto share = [&](uint16_t AId) { return static_cast<int32_t>(prop(AId, 0)) / 65536.0; };
    g.CenterX = std::clamp((share(0x018D) + share(0x018F)) / 2, 0.0, 1.0);
    g.CenterY = std::clamp((share(0x018E) + share(0x0190)) / 2, 0.0, 1.0);
  }
  g.Stops = QuarnGradientStops(stops);
  if (!g.Valid()) return false;
  AOut = std::move(g);
  return true;
}

}  // namespace

void TQuarnReadDOC::ReadShapes(const std::string& ATable, const std::string& AStream) {
  // The shapes of the main text and of the header stories. Each shape table holds one more
  // character position (in its story) than shapes, then a 26-byte FSPA each; each text box table
  // one more character position (in its text box story) than boxes, then a 22-byte FTXBXS each,
  // naming the shape that shows the box's text (lid). A reusable entry is no box, and a text box
  // story ends with an entry of its own that names no shape. Tables that do not fit leave their
  // shapes out; a text box table that does not fit leaves the shapes without text.
  FShapes.clear();
  // The text boxes' text ranges by the identifier of the shape showing them.
  std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> boxes;
  FStorePictures.clear();
  const uint64_t txbxStart =
      uint64_t(FFIB.ccpText) + FFIB.ccpFtn + FFIB.ccpHdd + FFIB.ccpMcr + FFIB.ccpAtn + FFIB.ccpEdn;
  auto readTables = [&](uint32_t AFc, uint32_t ALcb, uint64_t AStory, uint32_t AStoryLength, uint32_t ATxbxFc,
                        uint32_t ATxbxLcb, uint64_t ATxbxStory, uint32_t ATxbxLength) {
    if (ALcb < 34 || (ALcb - 4) % 30 != 0 || !Fits(AFc, ALcb, ATable.size())) return;
    if (ATxbxLcb >= 30 && (ATxbxLcb - 4) % 26 == 0 && Fits(ATxbxFc, ATxbxLcb, ATable.size())) {
      const uint32_t m = (ATxbxLcb - 4) / 26;
      const uint8_t* x = Bytes(ATable) + ATxbxFc;
      for (uint32_t i = 0; i < m; ++i) {
        const uint8_t* box = x + 4 * (m + 1) + 22 * i;
        const uint32_t from = GetLE32(x + 4 * i), to = GetLE32(x + 4 * (i + 1));
        const uint32_t lid = GetLE32(box + 14);
        if (GetLE16(box + 8) != 0 || lid == 0 || from >= to || to > ATxbxLength ||
            ATxbxStory + to > 0xFFFFFFFFu)
          continue;
        boxes.try_emplace(lid, static_cast<uint32_t>(ATxbxStory + from),
                          static_cast<uint32_t>(ATxbxStory + to));
      }
    }
    const uint32_t n = (ALcb - 4) / 30;
    const uint8_t* t = Bytes(ATable) + AFc;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* spa = t + 4 * (n + 1) + 26 * i;
      const uint32_t cp = GetLE32(t + 4 * i);
      if (cp >= AStoryLength || AStory + cp > 0xFFFFFFFFu) continue;
      TDocShape s;
      s.Cp = static_cast<uint32_t>(AStory + cp);
      s.Spid = GetLE32(spa);
      s.Left = static_cast<int32_t>(GetLE32(spa + 4));
      s.Top = static_cast<int32_t>(GetLE32(spa + 8));
      s.Right = static_cast<int32_t>(GetLE32(spa + 12));
      s.Bottom = static_cast<int32_t>(GetLE32(spa + 16));
      const uint16_t flags = GetLE16(spa + 20);
      s.Bx = (flags >> 1) & 3;
      s.By = (flags >> 3) & 3;
      s.Wrap = (flags >> 5) & 15;
      s.Behind = (flags & 0x4000) != 0;
      if (auto box = boxes.find(s.Spid); box != boxes.end()) s.Text = box->second;
      FShapes.push_back(std::move(s));
    }
  };
  readTables(FFIB.fcPlcSpaMom, FFIB.lcbPlcSpaMom, 0, FFIB.ccpText, FFIB.fcPlcftxbxTxt, FFIB.lcbPlcftxbxTxt,
             txbxStart, FFIB.ccpTxbx);
  readTables(FFIB.fcPlcSpaHdr, FFIB.lcbPlcSpaHdr, uint64_t(FFIB.ccpText) + FFIB.ccpFtn, FFIB.ccpHdd,
             FFIB.fcPlcfHdrtxbxTxt, FFIB.lcbPlcfHdrtxbxTxt, txbxStart + FFIB.ccpTxbx, FFIB.ccpHdrTxbx);
  // The drawings: the drawing group's record, then for each drawing a byte (main text or headers)
  // and its container. Each shape container holds the shape's kind, identifier and flags (FSP),
  // its property tables (primary, secondary, tertiary; a table's instance counts its 6-byte
  // entries, complex values following them are passed over) and, in a group, its box in the
  // group's coordinates (child anchor); a group's container (0xF003) starts with the group's own
  // shape, which names its coordinate space (FSPGR), and holds its members after it. Records that
  // do not fit end the walk; a drawing holds at most kMaxDrawn shapes and nests 16 deep.
  struct TDrawn {
    uint32_t Spid = 0, Flags = 0;
    uint16_t Kind = 0;
    bool Named = false;  // an FSP gave its identifier
    std::unordered_map<uint16_t, uint32_t> Props;
    std::unordered_map<uint16_t, UString> Strings;
    std::optional<std::array<int32_t, 4>> Space, Anchor;
    int32_t Parent = -1;  // the group it is a member of (its own shape's index), -1 for none
  };
  constexpr size_t kMaxDrawn = 65536;
  std::vector<TDrawn> drawn;
  const uint32_t dfc = FFIB.fcDggInfo, dlcb = FFIB.lcbDggInfo;
  if (FShapes.empty() || dlcb < 8 || !Fits(dfc, dlcb, ATable.size())) return;
  const uint8_t* g = Bytes(ATable) + dfc;
  auto rect = [&](size_t ABody) {
    return std::array<int32_t, 4>{
        static_cast<int32_t>(GetLE32(g + ABody)), static_cast<int32_t>(GetLE32(g + ABody + 4)),
        static_cast<int32_t>(GetLE32(g + ABody + 8)), static_cast<int32_t>(GetLE32(g + ABody + 12))};
  };
  // One shape container's records; answers the shape's index, -1 when there is no room.
  auto readShape = [&](size_t APos, size_t AEnd, int32_t AParent) -> int32_t {
    if (drawn.size() >= kMaxDrawn) return -1;
    TDrawn d;
    d.Parent = AParent;
    while (APos + 8 <= AEnd) {
      const uint16_t verInst = GetLE16(g + APos), type = GetLE16(g + APos + 2);
      const uint32_t len = GetLE32(g + APos + 4);
      const size_t body = APos + 8;
      if (len > AEnd - body) break;
      if (type == 0xF00A && len >= 8) {
        d.Spid = GetLE32(g + body);
        d.Flags = GetLE32(g + body + 4);
        d.Kind = verInst >> 4;
        d.Named = true;
      } else if (type == 0xF009 && len >= 16) {
        d.Space = rect(body);
      } else if (type == 0xF00F && len >= 16) {
        d.Anchor = rect(body);
      } else if (type == 0xF00B || type == 0xF121 || type == 0xF122) {
        const size_t count = std::min<size_t>(verInst >> 4, len / 6);
        // A complex value's entry gives its size; its bytes follow the table, in the entries'
        // order. The strings read are UTF-16, ending at their first zero.
        size_t extra = body + 6 * count;
        for (size_t i = 0; i < count; ++i) {
          const uint16_t id = GetLE16(g + body + 6 * i);
          const uint32_t value = GetLE32(g + body + 6 * i + 2);
          if ((id & 0x8000) == 0) {
            d.Props[id & 0x3FFF] = value;
            continue;
          }
          if (value > body + len - extra) {
            extra = body + len;
            continue;
          }
          const uint16_t pid = id & 0x3FFF;
          if (pid == 0x00C0 || pid == 0x00C5 || pid == 0x0380) {
            UString text = QuarnDocDecodeText(
                std::string_view(reinterpret_cast<const char*>(g + extra), value & ~1u), false);
            if (const size_t zero = text.find(u'\0'); zero != UString::npos) text.resize(zero);
            d.Strings[pid] = std::move(text);
          }
          extra += value;
        }
      }
      APos = body + len;
    }
    drawn.push_back(std::move(d));
    return static_cast<int32_t>(drawn.size() - 1);
  };
  std::function<void(size_t, size_t, int, int32_t, bool)> walk = [&](size_t APos, size_t AEnd, int ADepth,
                                                                     int32_t AParent, bool AGroup) {
    // In a group's container the first shape is the group's own; the rest are its members.
    int32_t own = -1;
    bool first = AGroup;
    while (APos + 8 <= AEnd) {
      const uint16_t verInst = GetLE16(g + APos), type = GetLE16(g + APos + 2);
      const uint32_t len = GetLE32(g + APos + 4);
      const size_t body = APos + 8;
      if (len > AEnd - body) return;
      const int32_t parent = AGroup && !first ? own : AParent;
      if (type == 0xF004) {
        const int32_t at = readShape(body, body + len, parent);
        if (first) own = at, first = false;
      } else if ((verInst & 0xF) == 0xF && ADepth < 16) {
        walk(body, body + len, ADepth + 1, parent, type == 0xF003);
      }
      APos = body + len;
    }
  };
  // The drawing group's container, then each drawing after its byte.
  if (GetLE16(g + 2) != 0xF000) return;
  const size_t dggEnd = 8 + std::min<size_t>(GetLE32(g + 4), dlcb - 8);
  size_t pos = 8 + size_t(GetLE32(g + 4));
  while (pos + 9 <= dlcb) {
    const size_t rec = pos + 1;
    const uint32_t len = GetLE32(g + rec + 4);
    if (GetLE16(g + rec + 2) != 0xF002 || len > dlcb - rec - 8) break;
    walk(rec + 8, rec + 8 + len, 0, -1, false);
    pos = rec + 8 + len;
  }
  // Each anchored shape takes its drawing record's kind, flags and properties. A group's members
  // (and those of the groups in it) become its children, in drawing order (back to front), with
  // the group's anchor, wrap and reference areas: each box is carried from its group's coordinate
  // space (FSPGR) to the box the group has in its own group, up to the anchored group, whose
  // space spans the anchor's edges; a flipped group mirrors its members, a turned one turns them
  // about its centre.
  std::unordered_map<uint32_t, size_t> bySpid;
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i].Named) bySpid.try_emplace(drawn[i].Spid, i);
  // A rotation (16.16 degrees, clockwise) in degrees from 0 to 360. A box turned by 45 to 135
  // degrees, or 225 to 315, is given by its edges turned a quarter (its width is the box's height),
  // in a group as at an anchor.
  auto turn = [](const std::unordered_map<uint16_t, uint32_t>& AProps) {
    auto it = AProps.find(0x0004);
    if (it == AProps.end()) return 0.0;
    const double d = std::fmod(static_cast<int32_t>(it->second) / 65536.0, 360.0);
    return d < 0 ? d + 360 : d;
  };
  auto quarter = [](double ADegrees) {
    return (ADegrees >= 45 && ADegrees < 135) || (ADegrees >= 225 && ADegrees < 315);
  };
  auto unturned = [&](std::array<double, 4> ABox, double ADegrees) {
    if (quarter(ADegrees)) {
      const double cx = (ABox[0] + ABox[2]) / 2, cy = (ABox[1] + ABox[3]) / 2;
      const double hw = (ABox[3] - ABox[1]) / 2, hh = (ABox[2] - ABox[0]) / 2;
      ABox = {cx - hw, cy - hh, cx + hw, cy + hh};
    }
    return ABox;
  };
  // A member's box (left, top, right, bottom; as given, turned a quarter where its rotation says
  // so), its rotation and its flags (flips) carried from a group's space to the group's box in
  // its own group (or at its anchor), the group turned by ADegrees. A line turns its ends: it
  // keeps no rotation of its own.
  struct TCarried {
    std::array<double, 4> Box;
    double Degrees = 0;
    uint32_t Flags = 0;
  };
  auto carry = [&](TCarried& AMember, bool ALine, const std::array<int32_t, 4>& ASpace,
                   const std::array<double, 4>& AGiven, uint32_t AGroupFlags, double ADegrees) {
    const std::array<double, 4> to = unturned(AGiven, ADegrees);
    std::array<double, 4>& box = AMember.Box;
    const double sw = double(ASpace[2]) - ASpace[0], sh = double(ASpace[3]) - ASpace[1];
    if (sw == 0 || sh == 0) return false;
    const double kx = (to[2] - to[0]) / sw, ky = (to[3] - to[1]) / sh;
    for (int i = 0; i < 4; i += 2) {
      const double dx = (box[i] - ASpace[0]) * kx, dy = (box[i + 1] - ASpace[1]) * ky;
      box[i] = (AGroupFlags & 0x40) != 0 ? to[2] - dx : to[0] + dx;
      box[i + 1] = (AGroupFlags & 0x80) != 0 ? to[3] - dy : to[1] + dy;
    }
    if (box[0] > box[2]) std::swap(box[0], box[2]);
    if (box[1] > box[3]) std::swap(box[1], box[3]);
    // One mirror turns a member the other way.
    AMember.Flags ^= AGroupFlags & 0xC0;
    if (((AGroupFlags & 0x40) != 0) != ((AGroupFlags & 0x80) != 0))
      AMember.Degrees = AMember.Degrees == 0 ? 0 : 360 - AMember.Degrees;
    if (ADegrees == 0) return true;
    const double a = ADegrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double gx = (to[0] + to[2]) / 2, gy = (to[1] + to[3]) / 2;
    auto around = [&](double AX, double AY) {
      return std::pair{gx + (AX - gx) * c - (AY - gy) * s, gy + (AX - gx) * s + (AY - gy) * c};
    };
    if (ALine) {
      // Its ends: from the top left to the bottom right, or from the bottom left up where one
      // flip says so; then from the top down, leftmost first, as the flags tell it again.
      const bool up = ((AMember.Flags & 0x40) != 0) != ((AMember.Flags & 0x80) != 0);
      const auto [x1, y1] = around(box[0], up ? box[3] : box[1]);
      const auto [x2, y2] = around(box[2], up ? box[1] : box[3]);
      box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
      AMember.Flags = (AMember.Flags & ~0xC0u) | ((x2 - x1) * (y2 - y1) < 0 ? 0x80u : 0u);
      return true;
    }
    const std::array<double, 4> own = unturned(box, AMember.Degrees);
    const auto [cx, cy] = around((box[0] + box[2]) / 2, (box[1] + box[3]) / 2);
    const double hw = (own[2] - own[0]) / 2, hh = (own[3] - own[1]) / 2;
    AMember.Degrees = std::fmod(AMember.Degrees + ADegrees, 360.0);
    box = unturned({cx - hw, cy - hh, cx + hw, cy + hh}, AMember.Degrees);
    return true;
  };
  auto edge = [](double AValue) {
    return static_cast<int32_t>(std::clamp(std::round(AValue), -2147483647.0, 2147483647.0));
  };
  std::vector<bool> expanded(drawn.size());
  for (TDocShape& s : FShapes) {
    auto it = bySpid.find(s.Spid);
    if (it == bySpid.end()) continue;
    const size_t top = it->second;
    const TDrawn& d = drawn[top];
    s.Kind = d.Kind;
    s.Flags = d.Flags;
    s.Props = d.Props;
    s.Strings = d.Strings;
    // A group is drawn once, at the first anchor naming it.
    if ((d.Flags & 1) == 0 || !d.Space || expanded[top]) continue;
    expanded[top] = true;
    // A group's members follow its own shape, up to the first shape outside it.
    for (size_t j = top + 1; j < drawn.size() && s.Children.size() < kMaxDrawn; ++j) {
      const TDrawn& c = drawn[j];
      int32_t up = c.Parent;
      for (int depth = 0; up >= 0 && static_cast<size_t>(up) != top && depth < 16; ++depth)
        up = drawn[up].Parent;
      if (up < 0 || static_cast<size_t>(up) != top) break;
      if ((c.Flags & 1) != 0 || !c.Named || !c.Anchor) continue;
      const bool line = c.Kind == 20;
      TCarried member{
          {double((*c.Anchor)[0]), double((*c.Anchor)[1]), double((*c.Anchor)[2]), double((*c.Anchor)[3])},
          line ? 0.0 : turn(c.Props),
          c.Flags};
      bool ok = true;
      int32_t p = c.Parent;
      for (int depth = 0; ok && p >= 0 && static_cast<size_t>(p) != top && depth < 16; ++depth) {
        const TDrawn& group = drawn[p];
        ok = group.Space && group.Anchor &&
             carry(member, line, *group.Space,
                   {double((*group.Anchor)[0]), double((*group.Anchor)[1]), double((*group.Anchor)[2]),
                    double((*group.Anchor)[3])},
                   group.Flags, turn(group.Props));
        p = group.Parent;
      }
      if (!ok || p < 0 || static_cast<size_t>(p) != top ||
          !carry(member, line, *d.Space,
                 {double(std::min(s.Left, s.Right)), double(std::min(s.Top, s.Bottom)),
                  double(std::max(s.Left, s.Right)), double(std::max(s.Top, s.Bottom))},
                 d.Flags, turn(d.Props)))
        continue;
      const std::array<double, 4>& box = member.Box;
      TDocShape m;
      m.Cp = s.Cp;
      m.Spid = c.Spid;
      m.Left = edge(box[0]), m.Top = edge(box[1]), m.Right = edge(box[2]), m.Bottom = edge(box[3]);
      m.Bx = s.Bx, m.By = s.By, m.Wrap = s.Wrap, m.Behind = s.Behind;
      m.Kind = c.Kind;
      m.Flags = member.Flags;
      m.Props = c.Props;
      m.Strings = c.Strings;
      if (member.Degrees != 0 || m.Props.contains(0x0004))
        m.Props[0x0004] = static_cast<uint32_t>(static_cast<int32_t>(std::lround(member.Degrees * 65536)));
      // The group's reference areas stand for its members'; an alignment of the group is not
      // carried to them, which keep their offsets from those areas.
      for (uint16_t id : {uint16_t(0x0390), uint16_t(0x0392)})
        if (auto v = d.Props.find(id); v != d.Props.end()) m.Props[id] = v->second;
      m.Props.erase(0x038F);
      m.Props.erase(0x0391);
      if (auto box = boxes.find(c.Spid); box != boxes.end()) m.Text = box->second;
      s.Children.push_back(std::move(m));
    }
  }
  // The picture store: the drawing group's container holds its container (0xF001) of entries
  // (FBSE, 0xF007), numbered from 1, each with 36 fixed bytes and a name, then the picture record
  // itself, or, where it is not there, the picture record's offset in "WordDocument" (foDelay).
  // An entry no shape uses (no references) is no picture.
  std::vector<std::pair<size_t, size_t>> store;  // each entry's body in the drawing group
  for (size_t at = 8; at + 8 <= dggEnd;) {
    const uint16_t verInst = GetLE16(g + at), type = GetLE16(g + at + 2);
    const uint32_t len = GetLE32(g + at + 4);
    if (len > dggEnd - at - 8) break;
    if (type == 0xF001 && (verInst & 0xF) == 0xF) {
      for (size_t e = at + 8; e + 8 <= at + 8 + len;) {
        const uint32_t elen = GetLE32(g + e + 4);
        if (elen > at + 8 + len - e - 8) break;
        store.emplace_back(GetLE16(g + e + 2) == 0xF007 ? e + 8 : 0, elen);
        e += 8 + size_t(elen);
      }
      break;
    }
    at += 8 + size_t(len);
  }
  std::unordered_map<uint32_t, std::optional<TDocPicture>> pictures;
  auto picture = [&](uint32_t AIndex) -> const std::optional<TDocPicture>& {
    auto [it, added] = pictures.try_emplace(AIndex);
    if (!added || AIndex == 0 || AIndex > store.size()) return it->second;
    const auto [body, len] = store[AIndex - 1];
    if (body == 0 || len < 36 || GetLE32(g + body + 24) == 0) return it->second;
    const size_t name = body + 36 + g[body + 33];
    if (name < body + len)
      it->second = ReadBlip(g, name, body + len, FPictureBudget);
    else
      it->second = ReadBlip(Bytes(AStream), GetLE32(g + body + 28), AStream.size(), FPictureBudget);
    return it->second;
  };
  std::vector<TDocShape*> all;
  for (TDocShape& s : FShapes) {
    all.push_back(&s);
    for (TDocShape& c : s.Children) all.push_back(&c);
  }
  for (TDocShape* shape : all) {
    TDocShape& s = *shape;
    // A picture frame's picture (pib), else a picture filling the shape (fillType 3, fillBlip).
    auto prop = [&](uint16_t AId) -> std::optional<uint32_t> {
      auto it = s.Props.find(AId);
      return it != s.Props.end() ? std::optional<uint32_t>(it->second) : std::nullopt;
    };
    std::optional<uint32_t> pib = prop(0x0104);
    if (!pib && prop(0x0180) == 3u) pib = prop(0x0186);
    if (!pib || s.Text) continue;
    if (const std::optional<TDocPicture>& pic = picture(*pib)) {
      s.Picture = *pib;
      s.PictureExt = pic->Ext;
    }
  }
  // Each picture's bytes once: many shapes may show one entry.
  for (auto& [index, pic] : pictures)
    if (pic) FStorePictures.try_emplace(index, std::move(pic->Bytes));
}

void TQuarnReadDOC::ReadSection(const std::string& ATable, const std::string& AStream) {
  // The sections: each ends at a character position of the section table and changes the format's
  // default section (a letter page, portrait, margins of 1.25 inches left and right and 1 inch
  // top and bottom) by its modifiers. A section table that does not fit leaves the document's
  // own page; the text does not depend on it.
  FSection.reset();
  FSections.clear();
  // The document's properties: whether even pages have headers and footers of their own (the
  // first bit).
  FFacingPages =
      FFIB.lcbDop >= 1 && Fits(FFIB.fcDop, 1, ATable.size()) && (Bytes(ATable)[FFIB.fcDop] & 1) != 0;
  // The distance between default tab stops, in twips (at byte 10); none, or one past any page,
  // leaves the model's.
  FDefaultTab = 0;
  if (FFIB.lcbDop >= 12 && Fits(FFIB.fcDop, 12, ATable.size()))
    if (uint16_t tab = GetLE16(Bytes(ATable) + FFIB.fcDop + 10); tab > 0 && tab <= 31680)
      FDefaultTab = tab / 20.0;
  uint32_t lcb = FFIB.lcbPlcfSed;
  if (lcb < 20 || (lcb - 4) % 16 != 0 || !Fits(FFIB.fcPlcfSed, lcb, ATable.size())) return;
  uint32_t n = (lcb - 4) / 16;
  const uint8_t* plc = Bytes(ATable) + FFIB.fcPlcfSed;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* sed = plc + 4 * (n + 1) + 12 * i;
    TSection sec;
    sec.End = GetLE32(plc + 4 * (i + 1));
    uint32_t fcSepx = GetLE32(sed + 2);
    if (fcSepx != 0xFFFFFFFF) {
      // A section whose modifiers do not fit ends the list: the sections read so far stand.
      if (!Fits(fcSepx, 2, AStream.size())) break;
      uint16_t cb = GetLE16(Bytes(AStream) + fcSepx);
      if (!Fits(fcSepx + 2u, cb, AStream.size())) break;
      std::string_view grpprl(AStream.data() + fcSepx + 2, cb);
      WalkGrpprl(grpprl, [&](uint16_t code, const uint8_t* op, size_t size) {
        if (size < 1) return;
        auto word = [&]() { return size >= 2 ? static_cast<int32_t>(GetLE16(op)) : -1; };
        switch (code) {
          case 0xB01F:
            sec.Width = word();
            break;
          case 0xB020:
            sec.Height = word();
            break;
          case 0x301D:
            sec.Landscape = op[0] == 2;
            break;
          case 0xB021:
            sec.Left = word();
            break;
          case 0xB022:
            sec.Right = word();
            break;
          case 0x9023:
            sec.Top = size >= 2 ? std::abs(static_cast<int16_t>(GetLE16(op))) : -1;
            break;
          case 0x9024:
            sec.Bottom = size >= 2 ? std::abs(static_cast<int16_t>(GetLE16(op))) : -1;
            break;
          case 0x300A:
            sec.TitlePage = op[0] != 0;
            break;
          case 0x3009:
            sec.Break = op[0];
            break;
          case 0xB017:
            sec.Header = word();
            break;
          case 0xB018:
            sec.Footer = word();
            break;
          case 0x300E:  // sprmSNfcPgn
            sec.PageNumberFormat = op[0];
            break;
          case 0x3011:  // sprmSFPgnRestart
            sec.PageNumberRestart = op[0] != 0;
            break;
          case 0x501C:  // sprmSPgnStart97
            if (size >= 2) sec.PageNumberStart = GetLE16(op);
            break;
          case 0x500B:  // sprmSCcolumns: the count less one; a file holds at most 44
            if (size >= 2) sec.Columns = std::min<int32_t>(GetLE16(op), 43) + 1;
            break;
          case 0x900C:  // sprmSDxaColumns
            if (size >= 2) sec.ColumnSpace = std::max<int32_t>(static_cast<int16_t>(GetLE16(op)), 0);
            break;
          case 0x3228:  // sprmSFBiDi
            sec.RightToLeft = op[0] != 0;
            break;
          default:
            break;
        }
      });
    }
    FSections.push_back(sec);
  }
  if (!FSections.empty()) FSection = FSections.front();
}

void TQuarnReadDOC::ApplySection(const TSection& s, TQuarnSEP* sep) const {
  // A value the file spoils (none, or a page with no room) keeps the format's default.
  auto pt = [](int32_t ATwips, int32_t ADefault) { return (ATwips > 0 ? ATwips : ADefault) / 20.0; };
  sep->SetPageWidth(pt(s.Width, 12240));
  sep->SetPageHeight(pt(s.Height, 15840));
  if (s.Landscape) sep->SetLandscape(true);
  sep->SetMargLeft(pt(s.Left, 1800));
  sep->SetMargRight(pt(s.Right, 1800));
  sep->SetMargTop(pt(s.Top, 1440));
  sep->SetMargBottom(pt(s.Bottom, 1440));
  sep->SetMargHeader(pt(s.Header, 720));
  sep->SetMargFooter(pt(s.Footer, 720));
  sep->SetTitlePg(s.TitlePage);
  static constexpr TQuarnSEPType kBreaks[] = {astContinous, astNextColumn, astNextPage, astEvenPage,
                                              astOddPage};
  if (s.Break >= 0 && s.Break < static_cast<int32_t>(std::size(kBreaks))) sep->SetType_(kBreaks[s.Break]);
  // Roman and letter page numbers are kept; other formats count in decimals, as the default.
  if (s.PageNumberFormat >= 1 && s.PageNumberFormat <= 4) sep->SetPageNumberFormat(s.PageNumberFormat);
  if (s.PageNumberRestart) sep->SetPageNumberStart(s.PageNumberStart);
  sep->CheckValues();
  if (s.Columns > 1) sep->AddCols(s.Columns, s.ColumnSpace / 20.0);
  if (s.RightToLeft) sep->SetBiDi(true);
}

void TQuarnReadDOC::ReadFonts(const std::string& ATable) {
  if (!Fits(FFIB.fcSttbfffn, FFIB.lcbSttbfffn, ATable.size()))
    Invalid("the font table lies outside the table stream");
  TLEReader r(ATable.data() + FFIB.fcSttbfffn, FFIB.lcbSttbfffn);
  uint16_t count = r.U16();
  uint16_t extra = r.U16();
  if (!r.Ok()) Invalid("the font table is cut short");
  const auto* base = Bytes(ATable) + FFIB.fcSttbfffn;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t cb = r.U8();
    // The fixed part of a font record is 39 bytes; its name follows.
    if (!r.Ok() || cb < 39 || r.Remaining() < cb) Invalid("a font record is cut short");
    const uint8_t* p = base + r.Position();
    TQuarnDocFont f;
    f.Fffid = p[0];
    f.FwWeight = GetLE16(p + 1);
    f.Fchs = p[3];
    uint8_t ixchSzAlt = p[4];
    std::copy(p + 5, p + 15, f.FPanose);
    std::copy(p + 15, p + 39, f.FFontSig);
    UString names =
        QuarnDocDecodeText(std::string_view(reinterpret_cast<const char*>(p + 39), cb - 39u), false);
    auto cut = [](UString s) {
      size_t z = s.find(u'\0');
      if (z != UString::npos) s.resize(z);
      return s;
    };
    if (ixchSzAlt != 0 && ixchSzAlt < names.size()) {
      f.FxszAlt = cut(names.substr(ixchSzAlt));
      names.resize(ixchSzAlt);
    }
    f.FxszFfn = cut(names);
    FFonts.push_back(std::move(f));
    r.Skip(cb);
    r.Skip(extra);
    if (!r.Ok()) Invalid("a font record is cut short");
  }
}

void TQuarnReadDOC::ReadStyles(const std::string& ATable) {
  // The style sheet: a header (its size first) naming the count of styles and the default fonts,
  // then each style length-prefixed on an even boundary. The text does not depend on it, so a
  // sheet that does not fit is left out (the document keeps its own defaults), and a damaged
  // style is read as empty.
  if (FFIB.lcbStshf < 2 || !Fits(FFIB.fcStshf, FFIB.lcbStshf, ATable.size())) return;
  const uint8_t* base = Bytes(ATable) + FFIB.fcStshf;
  const size_t size = FFIB.lcbStshf;
  uint16_t cbStshi = GetLE16(base);
  if (cbStshi < 4 || size_t(2) + cbStshi > size) return;
  const uint8_t* stshi = base + 2;
  uint16_t cstd = GetLE16(stshi), cbStdBase = GetLE16(stshi + 2);
  if (cbStdBase < 10) return;
  if (cbStshi >= 14) FDefaultFtc = GetLE16(stshi + 12);
  FHasStyles = true;
  FStyles.resize(cstd);
  size_t pos = 2u + cbStshi;
  for (uint16_t i = 0; i < cstd; ++i) {
    if (size - pos < 2) break;
    uint16_t cbStd = GetLE16(base + pos);
    pos += 2;
    if (cbStd > size - pos) break;
    const uint8_t* std = base + pos;
    pos += cbStd + (cbStd & 1u);
    if (cbStd == 0 || cbStd < cbStdBase) continue;
    TDocStyle& st = FStyles[i];
    uint16_t kindAndBase = GetLE16(std + 2), upxCount = GetLE16(std + 4) & 0xF;
    st.Kind = static_cast<uint8_t>(kindAndBase & 0xF);
    st.Base = kindAndBase >> 4;
    // The name: a count of UTF-16 units, the units and a terminating zero.
    size_t at = cbStdBase;
    if (cbStd - at < 2) continue;
    at += 2 + 2u * GetLE16(std + at) + 2;
    // The formatting: for a paragraph style its paragraph then its character modifiers, for a
    // character style its character modifiers; each counted, padded to an even length.
    auto upx = [&](std::string& AOut, bool AWithIstd) {
      if (at > cbStd || cbStd - at < 2) return false;
      uint16_t cb = GetLE16(std + at);
      at += 2;
      if (cb > cbStd - at) return false;
      size_t skip = AWithIstd ? 2 : 0;
      if (cb >= skip) AOut.assign(reinterpret_cast<const char*>(std + at + skip), cb - skip);
      at += cb + (cb & 1u);
      if (!WalkGrpprl(AOut, [](uint16_t, const uint8_t*, size_t) {})) AOut.clear();
      return true;
    };
    if (st.Kind == 1 && upxCount >= 2) {
      if (upx(st.Papx, true)) upx(st.Chpx, false);
    } else if (st.Kind == 2 && upxCount >= 1) {
      upx(st.Chpx, false);
    }
  }
}

void TQuarnReadDOC::ReadLists(const std::string& ATable) {
  // The list definitions: a count, the fixed part of each (28 bytes: its identifier, then whether
  // it is simple at byte 26), then, past the size the file gives, the levels of all in that
  // order, each a fixed part of 28 bytes, its paragraph and character modifiers and its label. The text does
  // not depend on them: tables that do not fit are read as far as they go, and paragraphs of a list that is
  // not there are left unnumbered.
  if (FFIB.lcbPlfLst >= 2 && Fits(FFIB.fcPlfLst, FFIB.lcbPlfLst, ATable.size())) {
    TLEReader r(ATable.data() + FFIB.fcPlfLst, ATable.size() - FFIB.fcPlfLst);
    auto count = static_cast<int16_t>(r.U16());
    const auto* base = Bytes(ATable) + FFIB.fcPlfLst;
    std::vector<bool> simple;
    for (int16_t i = 0; i < count && r.Position() + 28 <= FFIB.lcbPlfLst; ++i) {
      const uint8_t* lstf = base + r.Position();
      FLists.push_back({GetLE32(lstf), {}});
      simple.push_back((lstf[26] & 1) != 0);
      r.Skip(28);
    }
    for (size_t i = 0; i < FLists.size() && r.Ok(); ++i) {
      const size_t levels = simple[i] ? 1 : 9;
      for (size_t k = 0; k < levels; ++k) {
        if (r.Remaining() < 28) break;
        const uint8_t* lvlf = base + r.Position();
        TDocListLevel l;
        l.Start = static_cast<int32_t>(GetLE32(lvlf));
        l.Nfc = lvlf[4];
        l.Jc = lvlf[5] & 3;
        l.Follow = lvlf[15];
        uint8_t cbChpx = lvlf[24], cbPapx = lvlf[25];
        r.Skip(28);
        if (r.Remaining() < size_t(cbPapx) + cbChpx + 2u) break;
        l.Papx.assign(reinterpret_cast<const char*>(base + r.Position()), cbPapx);
        r.Skip(cbPapx);
        l.Chpx.assign(reinterpret_cast<const char*>(base + r.Position()), cbChpx);
        r.Skip(cbChpx);
        uint16_t cch = r.U16();
        if (!r.Ok() || r.Remaining() < 2u * cch) break;
        l.Text = QuarnDocDecodeText(std::string_view(ATable).substr(FFIB.fcPlfLst + r.Position(), 2u * cch),
                                    false);
        r.Skip(2u * cch);
        if (!WalkGrpprl(l.Papx, [](uint16_t, const uint8_t*, size_t) {})) l.Papx.clear();
        if (!WalkGrpprl(l.Chpx, [](uint16_t, const uint8_t*, size_t) {})) l.Chpx.clear();
        FLists[i].Levels.push_back(std::move(l));
      }
    }
  }
  // The list instances: a count, then 16 bytes each, the list's identifier first.
  if (FFIB.lcbPlfLfo >= 4 && Fits(FFIB.fcPlfLfo, FFIB.lcbPlfLfo, ATable.size())) {
    const uint8_t* base = Bytes(ATable) + FFIB.fcPlfLfo;
    uint32_t count = std::min<uint32_t>(GetLE32(base), (FFIB.lcbPlfLfo - 4) / 16);
    for (uint32_t i = 0; i < count; ++i) FLfos.push_back(GetLE32(base + 4 + 16 * i));
  }
}

std::string TQuarnReadDOC::StyleGrpprl(uint16_t AIstd, bool APapx) const {
  // The chain of bases, nearest last; a chain that loops or runs deep ends where it does.
  std::vector<uint16_t> chain;
  for (uint16_t i = AIstd; i < FStyles.size() && chain.size() < 16; i = FStyles[i].Base) {
    if (std::find(chain.begin(), chain.end(), i) != chain.end()) break;
    chain.push_back(i);
  }
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    out += APapx ? FStyles[*it].Papx : FStyles[*it].Chpx;
  return out;
}

void TQuarnReadDOC::ReadClx(const std::string& ATable) {
  if (FFIB.lcbClx == 0 || !Fits(FFIB.fcClx, FFIB.lcbClx, ATable.size()))
    Invalid("the text's piece table is missing or lies outside the table stream");
  TLEReader r(ATable.data() + FFIB.fcClx, FFIB.lcbClx);
  uint8_t clxt = r.U8();
  // Property runs (Prc) before the piece table hold modifiers of pieces; none is applied here.
  while (r.Ok() && clxt == 1) {
    auto cb = static_cast<int16_t>(r.U16());
    if (cb < 0) Invalid("a formatting block before the piece table has a negative size");
    r.Skip(static_cast<size_t>(cb));
    clxt = r.U8();
  }
  if (!r.Ok()) Invalid("the piece table is cut short");
  if (clxt != 2) throw Exception("Invalid Pcdt");
  uint32_t lcb = r.U32();
  if (!r.Ok() || lcb < 16 || lcb > r.Remaining() || (lcb - 4) % 12 != 0)
    Invalid("the piece table has a size that holds no whole pieces");
  const uint8_t* plc = Bytes(ATable) + FFIB.fcClx + r.Position();
  uint32_t n = (lcb - 4) / 12;
  FTextChunks.resize(n + 1);
  for (uint32_t i = 0; i <= n; ++i) {
    FTextChunks[i].CP = GetLE32(plc + 4 * i);
    if (i > 0 && FTextChunks[i].CP < FTextChunks[i - 1].CP)
      Invalid("the piece table's text positions go backwards");
  }
  const uint8_t* pcd = plc + 4 * (n + 1);
  for (uint32_t i = 0; i < n; ++i, pcd += 8) {
    TQuarnTextChunk& c = FTextChunks[i];
    c.Flags = GetLE16(pcd);
    c.fc = GetLE32(pcd + 2);
    c.prm = GetLE16(pcd + 6);
    c.Compressed = (c.fc & 0x40000000) != 0;
    c.Offs = c.Compressed ? (c.fc & 0x3FFFFFFF) / 2 : c.fc & 0x3FFFFFFF;
  }
}

void TQuarnReadDOC::ReadText(const std::string& AStream) {
  // Pieces of a sound file never share bytes, so together they hold no more than the stream;
  // this also keeps a file from multiplying its text by pointing many pieces at the same bytes.
  uint64_t total = 0;
  for (size_t i = 0; i + 1 < FTextChunks.size(); ++i) {
    TQuarnTextChunk& c = FTextChunks[i];
    uint64_t bytes = uint64_t(FTextChunks[i + 1].CP - c.CP) * (c.Compressed ? 1 : 2);
    total += bytes;
    if (!Fits(c.Offs, bytes, AStream.size()) || total > AStream.size())
      Invalid("a piece of the text lies outside the document stream");
    c.Text = QuarnDocDecodeText(std::string_view(AStream).substr(c.Offs, bytes), c.Compressed);
    FText += c.Text;
  }
}

void TQuarnReadDOC::BuildParas() {
  for (size_t i = 0; i + 1 < FTextChunks.size(); ++i) {
    const TQuarnTextChunk& c = FTextChunks[i];
    uint32_t unit = c.Compressed ? 1 : 2;
    size_t start = 0;
    // A stretch ends after each paragraph or cell mark; a piece's text after its last mark starts
    // a stretch that the next piece continues.
    while (start < c.Text.size()) {
      size_t end = start;
      while (end < c.Text.size() && !IsMark(c.Text[end])) ++end;
      if (end < c.Text.size()) ++end;
      TQuarnDocPara p;
      p.FIndex = static_cast<int32_t>(FParas.size());
      p.FOffs = c.Offs + static_cast<uint32_t>(start) * unit;
      p.FCP = c.CP + static_cast<uint32_t>(start);
      p.FFlags = static_cast<uint8_t>((start > 0 ? 1 : 0) | (c.Compressed ? 2 : 0));
      p.FText = c.Text.substr(start, end - start);
      FParas.push_back(std::move(p));
      start = end;
    }
  }
  FByOffset.resize(FParas.size());
  for (size_t i = 0; i < FParas.size(); ++i) FByOffset[i] = static_cast<int32_t>(i);
  std::stable_sort(FByOffset.begin(), FByOffset.end(),
                   [&](int32_t a, int32_t b) { return FParas[a].FOffs < FParas[b].FOffs; });
}

int32_t TQuarnReadDOC::FindIndex(uint32_t AOffset) const {
  auto it = std::upper_bound(FByOffset.begin(), FByOffset.end(), AOffset,
                             [&](uint32_t off, int32_t i) { return off < FParas[i].FOffs; });
  if (it == FByOffset.begin()) return -1;
  int32_t i = *(it - 1);
  return AOffset < FParas[i].End() ? i : -1;
}

bool TQuarnReadDOC::OverlapsText(uint32_t AStart, uint32_t AEnd) const {
  if (AStart >= AEnd) return false;
  if (FindIndex(AStart) >= 0) return true;
  // Else the first stretch after the start must begin before the end.
  auto it = std::upper_bound(FByOffset.begin(), FByOffset.end(), AStart,
                             [&](uint32_t off, int32_t i) { return off < FParas[i].FOffs; });
  return it != FByOffset.end() && FParas[*it].FOffs < AEnd;
}

const TQuarnDocPara& TQuarnReadDOC::Find(uint32_t AOffset) const {
  int32_t i = FindIndex(AOffset);
  if (i < 0) throw Exception(Format("Can not find DOCPara for offset %.8X", AOffset));
  return FParas[i];
}

void TQuarnReadDOC::ReadPlcBte(const std::string& ATable, const std::string& AStream, bool APapx) {
  uint32_t fc = APapx ? FFIB.fcPlcfbtePapx : FFIB.fcPlcfbteChpx;
  uint32_t lcb = APapx ? FFIB.lcbPlcfbtePapx : FFIB.lcbPlcfbteChpx;
  if (lcb == 0) {
    if (!APapx) BuildCharRuns({});  // all the text takes default properties
    return;
  }
  if (!Fits(fc, lcb, ATable.size()) || lcb < 12 || (lcb - 4) % 8 != 0)
    Invalid("a formatting table lies outside the table stream or has a size that holds no whole entries");
  const uint8_t* plc = Bytes(ATable) + fc;
  uint32_t n = (lcb - 4) / 8;
  const size_t maxRuns = APapx ? 29 : 101;
  // Writers (fast saves above all) may list pages out of order and let runs overlap; the runs are
  // sorted and clipped afterwards. A page listed twice is read once, so a file cannot multiply its
  // runs by repeating one page.
  std::vector<uint32_t> seen;
  std::vector<TChpxRun> chpxRuns;
  for (uint32_t k = 0; k < n; ++k) {
    uint32_t pn = GetLE32(plc + 4 * (n + 1) + 4 * k) & 0x3FFFFF;
    uint64_t start = uint64_t(pn) * 512;
    if (!Fits(start, 512, AStream.size())) Invalid("a formatting page lies outside the document stream");
    if (auto at = std::lower_bound(seen.begin(), seen.end(), pn); at != seen.end() && *at == pn)
      continue;
    else
      seen.insert(at, pn);
    const uint8_t* page = Bytes(AStream) + start;
    size_t crun = page[511];
    size_t entry = APapx ? 13 : 1;
    // A page without runs (writers leave one for a story with no text of its own) describes
    // nothing; its text takes the default properties.
    if (crun == 0) continue;
    if (crun > maxRuns || 4 * (crun + 1) + entry * crun > 511)
      Invalid("a formatting page counts more runs than it holds");
    for (size_t i = 0; i < crun; ++i) {
      uint32_t a = GetLE32(page + 4 * i), b = GetLE32(page + 4 * (i + 1));
      if (b <= a) continue;  // an empty or reversed run describes nothing
      uint8_t off = page[4 * (crun + 1) + entry * i];
      std::string grpprl;
      uint16_t istd = 0;
      if (off != 0) {
        size_t pos = 2u * off, size = page[pos];
        if (APapx) {
          // A size byte of 0 is followed by the real one, counting words; otherwise the words
          // counted include the 2-byte style index but one byte.
          if (size != 0) {
            size = 2 * size - 1;
            pos += 1;
          } else {
            if (pos + 1 >= 511) Invalid("a paragraph's formatting runs past the end of its page");
            size = 2u * page[pos + 1];
            pos += 2;
          }
          if (size < 2 || pos + size > 511) Invalid("a paragraph's formatting runs past the end of its page");
          istd = GetLE16(page + pos);
          grpprl.assign(reinterpret_cast<const char*>(page + pos + 2), size - 2);
          // A record counted in words whose modifiers take an odd number of bytes ends with a
          // padding byte.
          if (!WalkGrpprl(grpprl, [](uint16_t, const uint8_t*, size_t) {}) &&
              WalkGrpprl(std::string_view(grpprl).substr(0, grpprl.size() - 1),
                         [](uint16_t, const uint8_t*, size_t) {}))
            grpprl.pop_back();
        } else {
          if (pos + 1 + size > 511) Invalid("a character's formatting runs past the end of its page");
          grpprl.assign(reinterpret_cast<const char*>(page + pos + 1), size);
        }
        CheckGrpprl(grpprl);
      }
      uint32_t offs = off != 0 ? static_cast<uint32_t>(start + 2u * off) : 0;
      if (APapx) {
        if (OverlapsText(a, b)) FPapxRuns.push_back({a, b, offs, std::move(grpprl), istd});
      } else {
        if (offs != 0) FChpxGrpprl.try_emplace(offs, std::move(grpprl));
        if (OverlapsText(a, b)) chpxRuns.push_back({a, b, offs});
      }
    }
  }
  if (!APapx) {
    BuildCharRuns(std::move(chpxRuns));
    return;
  }
  // A paragraph's properties are those of the run that holds its mark.
  std::stable_sort(FPapxRuns.begin(), FPapxRuns.end(),
                   [](const TPapxRun& x, const TPapxRun& y) { return x.Start < y.Start; });
  for (TQuarnDocPara& p : FParas) {
    if (p.FText.empty() || !IsMark(p.FText.back())) continue;
    const TPapxRun* run = PapxRunAt(p.End() - (p.Compressed() ? 1 : 2));
    if (!run) continue;
    p.FPapxOffs = run->Offs;
    p.FGrpprl = run->Grpprl;
    p.FIstd = run->Istd;
  }
}

const TQuarnReadDOC::TPapxRun* TQuarnReadDOC::PapxRunAt(uint32_t AOffset) const {
  auto it = std::upper_bound(FPapxRuns.begin(), FPapxRuns.end(), AOffset,
                             [](uint32_t m, const TPapxRun& r) { return m < r.Start; });
  if (it == FPapxRuns.begin() || AOffset >= (it - 1)->End) return nullptr;
  return &*(it - 1);
}

void TQuarnReadDOC::BuildCharRuns(std::vector<TChpxRun> ARuns) {
  // The runs of each stretch cover it exactly: a byte that several runs claim belongs to the
  // first of them in the file, and text no run covers (before the first run, the last paragraph
  // mark of many files) takes default properties. What is covered so far is kept as merged
  // ranges, so each run costs a few look-ups however the runs overlap.
  std::map<uint32_t, uint32_t> covered;
  std::vector<TChpxRun> runs;
  runs.reserve(ARuns.size());
  for (const TChpxRun& r : ARuns) {
    auto it = covered.upper_bound(r.Start);
    if (it != covered.begin() && std::prev(it)->second >= r.Start) --it;
    uint32_t pos = r.Start, from = r.Start, to = r.End;
    while (it != covered.end() && it->first <= r.End) {
      if (it->first > pos) runs.push_back({pos, it->first, r.Offs});
      pos = std::max(pos, it->second);
      from = std::min(from, it->first);
      to = std::max(to, it->second);
      it = covered.erase(it);
    }
    if (pos < r.End) runs.push_back({pos, r.End, r.Offs});
    covered.emplace(from, to);
  }
  std::sort(runs.begin(), runs.end(), [](const TChpxRun& x, const TChpxRun& y) { return x.Start < y.Start; });
  for (TQuarnDocPara& p : FParas) {
    p.FCharRuns.clear();
    const uint32_t unit = p.Compressed() ? 1 : 2;
    const size_t count = p.FText.size();
    size_t at = 0;  // characters of the stretch already given to runs
    auto add = [&](size_t AEndChar, uint32_t AChpxOffs) {
      if (AEndChar <= at) return;
      TQuarnDocCharRun r;
      r.FOffs = p.FOffs + static_cast<uint32_t>(at) * unit;
      r.FFlags = p.Compressed() ? 2 : 0;
      r.FText = p.FText.substr(at, AEndChar - at);
      r.FChpxOffs = AChpxOffs;
      p.FCharRuns.push_back(std::move(r));
      at = AEndChar;
    };
    // A character belongs to the run that holds its first byte.
    auto charOf = [&](uint32_t AByte) -> size_t {
      if (AByte <= p.FOffs) return 0;
      return std::min<size_t>(count, (uint64_t(AByte - p.FOffs) + unit - 1) / unit);
    };
    auto it = std::upper_bound(runs.begin(), runs.end(), p.FOffs,
                               [](uint32_t off, const TChpxRun& r) { return off < r.Start; });
    if (it != runs.begin() && (it - 1)->End > p.FOffs) --it;
    for (; it != runs.end() && it->Start < p.End() && at < count; ++it) {
      add(charOf(it->Start), 0);
      add(charOf(it->End), it->Offs);
    }
    add(count, 0);
  }
}

void TQuarnReadDOC::Cleanup() const {
  // The runs must give back the text exactly, once each.
  size_t at = 0;
  for (const TQuarnDocPara& p : FParas)
    for (const TQuarnDocCharRun& r : p.FCharRuns) {
      if (FText.compare(at, r.FText.size(), r.FText) != 0) throw Exception("Text error");
      at += r.FText.size();
    }
  if (at != FText.size()) throw Exception("Text error");
}

// --- building the document ----------------------------------------------------------------------------

namespace {

// Fills one paragraph after another from the characters of the runs.
class TDocBuilder {
 public:
  TDocBuilder(TQuarnLogParas* AParas, TQuarnRevision* ARevision) : FParas(AParas), FRevision(ARevision) {}

  TQuarnLogPara* Para() {
    if (!FPara) FPara = FParas->_Add();
    return FPara;
  }

  // ARevision: the tracked change the run belongs to (artInsert, artDelete), or -1 for none.
  // APicture adds the picture of the run's picture characters (1) to a paragraph, when it has
  // one.
  void Run(UStringView AText, const TQuarnCHPX* ACHPX, int ARevision,
           const std::function<void(TQuarnLogPara*)>& APicture = {}) {
    FCHPX = ACHPX && ACHPX->Count() > 0 ? ACHPX : nullptr;
    FRevType = ARevision;
    FPicture = &APicture;
    for (UChar c : AText) Char(c);
    Flush();
    FPicture = nullptr;
  }

  // Ends the open paragraph at a mark and returns it. A table row's end mark ends no paragraph
  // of its own: it gives nil, and text before it (there is none in a sound file) stays open.
  TQuarnLogPara* Mark(bool ARowEnd) {
    Flush();
    EndPageField();
    if (ARowEnd && !FPara) return nullptr;
    TQuarnLogPara* p = Para();
    FPara = nullptr;
    return p;
  }

  void Finish() {
    Flush();
    EndPageField();
  }

 private:
  void Char(UChar c) {
    if (c == 19) {
      FFields.push_back(true);
      FCodes.emplace_back();
      return;
    }
    if (c == 20 || c == 21) {
      if (FFields.empty()) return;
      // A page number or page count outside other fields stays a field, which shows the number of
      // the page it is printed on: its result is the number it was saved with.
      const bool page = FFields.size() == 1 && FFields.back() && IsPageField(FCodes.back());
      if (c == 20 && page) {
        Flush();
        FPageField = FCodes.back();
        FPageFieldOpen = true;
      }
      if (c == 21 && FFields.size() == 1) EndPageField();
      if (c == 20) {
        FFields.back() = false;
      } else {
        FFields.pop_back();
        FCodes.pop_back();
      }
      return;
    }
    // The field code is dropped, its result kept.
    if (!FFields.empty() && FFields.back()) {
      if (FCodes.back().size() < 256) FCodes.back() += c;
      return;
    }
    if (std::find(FFields.begin(), FFields.end(), true) != FFields.end()) return;
    if (FPageFieldOpen && c >= 32) {
      if (FPageFieldText.empty()) FPageFieldChpx = FCHPX;
      if (FPageFieldText.size() < 64) FPageFieldText += c;
      return;
    }
    if (c == 9 || c == 11 || c == 12) {
      Flush();
      TQuarnLogPara* p = Para();
      TQuarnCharRun* r = c == 9 ? static_cast<TQuarnCharRun*>(p->Runs()->AddTab())
                                : p->Runs()->AddBreak(c == 11 ? acrbtLineBreak : acrbtPageBreak);
      if (FCHPX) r->SetCHPX(FCHPX);
      Mark(r);
      return;
    }
    if (c == 1 && FPicture && *FPicture) {
      Flush();
      (*FPicture)(Para());
      return;
    }
    if (c == 30) c = 0x2011;  // non-breaking hyphen
    // An optional hyphen is kept as the soft hyphen layout breaks at, as the other readers keep it.
    if (c == 31) c = 0x00AD;
    if (c < 32) return;  // note and picture anchors, other controls
    FText += c;
  }

  void Flush() {
    if (FText.empty()) return;
    TQuarnLogPara* p = Para();
    p->AppendTextUncond(FCHPX, FText);
    FText.clear();
    Mark(p->GetItems(p->Count() - 1));
  }

  // Gives a run of a tracked change its revision record, as a run of an inserted or deleted
  // change read from any other format carries one.
  void Mark(TQuarnCharRun* ARun) {
    if (FRevType < 0 || !FRevision || !ARun) return;
    ARun->AddRevision(
        FRevision->FileAdd(++FRevisionId, TDateTime(), UString(), static_cast<TQuarnRevisionType>(FRevType)));
  }

  static bool IsPageField(const UString& ACode) {
    const TQuarnSimpleFieldType type = QuarnInstrFieldTypeOf(ACode);
    return type == asftPage || type == asftNumpages;
  }

  // Ends the open page field: a field run with its result (1 when it has none).
  void EndPageField() {
    if (!FPageFieldOpen) return;
    FPageFieldOpen = false;
    TQuarnCharRun* r = Para()->Runs()->AddSimpleField(FPageFieldText.empty() ? FCHPX : FPageFieldChpx,
                                                      CreateSimpleField(FPageField).release(), true);
    r->Append(FPageFieldText.empty() ? UString(u"1") : FPageFieldText);
    FPageFieldText.clear();
    Mark(r);
  }

  TQuarnLogParas* FParas;
  TQuarnLogPara* FPara = nullptr;
  const TQuarnCHPX* FCHPX = nullptr;
  std::vector<UString> FCodes;  // the open fields' codes, as far as read
  bool FPageFieldOpen = false;  // in the result of a page field
  UString FPageField, FPageFieldText;
  const TQuarnCHPX* FPageFieldChpx = nullptr;
  TQuarnRevision* FRevision;
  int FRevType = -1;
  int32_t FRevisionId = 0;
  UString FText;
  std::vector<bool> FFields;  // open fields: true while in their code
  const std::function<void(TQuarnLogPara*)>* FPicture = nullptr;
};

// The extended number styles follow the file's number format codes from 5 (ordinal) on.
static_assert(anstxOrdinal == 5 && anstxDecimalZero == 22 && anstxBullet == 23 &&
              anstxIdeographZodiacTraditional == 0x20);

// A level's label in the model's form: characters 0 to 8 become "%1" to "%9"; a bullet drawn from
// a symbol font's private code points becomes the bullet character.
UString QuarnDocLevelText(const UString& AText, bool ABullet) {
  UString out;
  for (char16_t c : AText) {
    if (c < 9 && !ABullet) {
      out += u'%';
      out += static_cast<char16_t>(u'1' + c);
    } else if (ABullet && (c == u'\u00b7' || c == u'\uf0b7' || c == u'\uf0a7' || c < 9)) {
      out += u'\u2022';
    } else {
      out += c;
    }
  }
  if (ABullet && out.empty()) out = u"\u2022";
  return out;
}

// The picture whose header (PICF) starts at AFc: a size, a header size of 68 bytes, the shown
// size as a goal in twips scaled in thousandths, then (for a shape file, a counted name first)
// drawing records that hold the picture's data. PNG, JPEG, TIFF, bitmap and metafile pictures are read;
// others, anything that does not fit and pictures past ABudget give none.
std::optional<TDocPicture> ReadInlinePicture(const std::string& AData, uint32_t AFc, uint64_t& ABudget) {
  if (!Fits(AFc, 68, AData.size())) return std::nullopt;
  const uint8_t* p = Bytes(AData) + AFc;
  uint32_t lcb = GetLE32(p);
  uint16_t cbHeader = GetLE16(p + 4);
  if (cbHeader < 68 || lcb < cbHeader || !Fits(AFc, lcb, AData.size())) return std::nullopt;
  TDocPicture pic;
  auto goal = [&](size_t AAt) {
    double twips = static_cast<int16_t>(GetLE16(p + AAt)) * (GetLE16(p + AAt + 4) / 1000.0);
    return twips > 0 && twips / 20 <= 20000 ? twips / 20 : 0.0;
  };
  pic.Width = goal(28);
  pic.Height = goal(30);
  size_t pos = cbHeader;
  if (GetLE16(p + 6) == 0x66 && cbHeader < lcb) pos += 1 + size_t(p[cbHeader]);  // a shape file's name
  // The records: containers (version 0xF) are entered, a file's picture entry (0xF007) leads to
  // the picture record after its 36 fixed bytes and name, and a picture record gives the picture.
  size_t end = lcb;
  int steps = 0;
  while (pos + 8 <= end && ++steps < 1000) {
    uint16_t verInst = GetLE16(p + pos), type = GetLE16(p + pos + 2);
    uint32_t len = GetLE32(p + pos + 4);
    size_t body = pos + 8;
    if ((verInst & 0xF) == 0xF) {
      pos = body;
      continue;
    }
    if (len > end - body) return std::nullopt;
    if (type == 0xF007) {
      if (len < 36) return std::nullopt;
      pos = body + 36 + p[body + 33];
      end = body + len;
      continue;
    }
    if (type == 0xF01E || type == 0xF01D || type == 0xF02A || type == 0xF01A || type == 0xF01B ||
        type == 0xF01F || type == 0xF029) {
      std::optional<TDocPicture> blip = ReadBlip(p, pos, end, ABudget);
      if (!blip) return std::nullopt;
      blip->Width = pic.Width;
      blip->Height = pic.Height;
      return blip;
    }
    pos = body + len;
  }
  return std::nullopt;
}

// The picture of a run: sprmCPicLocation's position in the "Data" stream when the run is a
// special character (sprmCFSpec) and not an embedded object (sprmCFOle2); -1 for none.
int64_t PictureLocation(std::string_view AGrpprl) {
  bool special = false, ole = false;
  int64_t fc = -1;
  WalkGrpprl(AGrpprl, [&](uint16_t code, const uint8_t* op, size_t size) {
    if (code == 0x0855) special = op[0] != 0;
    if (code == 0x080A) ole = op[0] != 0;
    if (code == 0x6A03 && size >= 4) fc = GetLE32(op);
  });
  return special && !ole ? fc : -1;
}

// True for the paragraph properties of a table row's end mark (sprmPFTtp or sprmPFInnerTtp on).
bool IsRowEnd(std::string_view AGrpprl) {
  bool rowEnd = false;
  WalkGrpprl(AGrpprl, [&](uint16_t code, const uint8_t* op, size_t) {
    if (code == 0x2417 || code == 0x244C) rowEnd = op[0] != 0;
  });
  return rowEnd;
}

}  // namespace

void TQuarnReadDOC::BuildDoc() {
  TQuarnLogDocEditor* editor = FDoc;
  if (!FDoc) return;
  FDoc->Clear();
  // The format's own defaults: single lines and no space between paragraphs, text of 10 points
  // (the Normal style's size and font, when the file has styles, set below).
  if (FDoc->MasterPAP()) FDoc->MasterPAP()->SetDefault(true);
  if (FDefaultTab > 0 && FDoc->DOP()) FDoc->DOP()->SetTabWidth(FDefaultTab);
  TQuarnLogParas* paras = FDoc->Paras();
  // The document's page is its last section's; each earlier section's paragraph mark carries its
  // own, as the model keeps sections.
  if (!FSections.empty() && FDoc->SEP()) ApplySection(FSections.back(), FDoc->SEP());
  TQuarnParasReadScope update(editor, paras);

  // The main text comes first; notes, headers, comments and text boxes follow it.
  uint32_t limit = FTextChunks.empty() ? 0 : FTextChunks.back().CP;
  if (FFIB.ccpText != 0 && FFIB.ccpText < limit) limit = FFIB.ccpText;
  TQuarnCHP* master = paras->RootManager() ? paras->RootManager()->MasterCHP() : nullptr;
  // A run's properties are its paragraph style's, then its character style's (named by the run's
  // own modifiers), then its own. Runs of one paragraph style that share a property record share
  // their properties, read once.
  std::map<std::pair<uint16_t, uint32_t>, std::unique_ptr<TQuarnCHPX>> chpxs;
  std::unordered_map<uint16_t, std::string> styleChpx, stylePapx;
  auto styled = [&](std::unordered_map<uint16_t, std::string>& ACache, uint16_t AIstd,
                    bool APapx) -> const std::string& {
    auto [it, added] = ACache.try_emplace(AIstd);
    if (added && FHasStyles) it->second = StyleGrpprl(AIstd, APapx);
    return it->second;
  };
  auto chpxOf = [&](uint16_t AIstd, uint32_t AOffs) -> const TQuarnCHPX* {
    if (AOffs == 0 && !FHasStyles) return nullptr;
    auto [it, added] = chpxs.try_emplace(std::make_pair(AIstd, AOffs));
    if (added) {
      it->second = std::make_unique<TQuarnCHPX>(master);
      TQuarnCHPX* chpx = it->second.get();
      TToggles toggles;
      if (FHasStyles) {
        // The format's defaults under every style: 10 points in the style sheet's default font.
        chpx->SetSize(10);
        if (FDefaultFtc < FFonts.size() && !FFonts[FDefaultFtc].FxszFfn.empty())
          chpx->SetFontName(FFonts[FDefaultFtc].FxszFfn);
        ReadChpx(styled(styleChpx, AIstd, false), chpx, toggles);
      }
      const std::string& own = AOffs != 0 ? FChpxGrpprl[AOffs] : std::string();
      if (FHasStyles) {
        uint16_t charStyle = 0;
        WalkGrpprl(own, [&](uint16_t code, const uint8_t* op, size_t) {
          if (code == 0x4A30) charStyle = GetLE16(op);  // sprmCIstd
        });
        // 10 is the default paragraph font, which adds nothing.
        if (charStyle != 0 && charStyle != 10 && charStyle < FStyles.size() && FStyles[charStyle].Kind == 2)
          ReadChpx(StyleGrpprl(charStyle, false), chpx, toggles);
      }
      ReadChpx(own, chpx, toggles);
    }
    return it->second.get();
  };
  // Text without runs of its own (an empty paragraph's mark) takes the Normal style's font.
  if (master && FHasStyles) {
    const TQuarnCHPX* normal = chpxOf(0, 0);
    master->SetSize(normal->GetSize());
    master->SetFontName(normal->GetFontName());
  }
  // Each list instance a paragraph names (its ilfo, from 1) counts in a list of the model's own,
  // made when first named.
  std::unordered_map<uint16_t, TQuarnNumberingsList*> instances;
  auto listOf = [&](uint16_t AIlfo) -> TQuarnNumberingsList* {
    if (AIlfo == 0 || AIlfo > FLfos.size() || !FDoc->Numberings()) return nullptr;
    auto [it, added] = instances.try_emplace(AIlfo, nullptr);
    if (!added) return it->second;
    auto def = std::find_if(FLists.begin(), FLists.end(),
                            [&](const TDocList& l) { return l.Lsid == FLfos[AIlfo - 1]; });
    if (def == FLists.end() || def->Levels.empty()) return nullptr;
    TQuarnNumberings* nums = FDoc->Numberings();
    auto* list = new TQuarnNumberingsList(nums, nums->NextListId());
    static_cast<ObjectList<TQuarnNumberingsList>&>(*nums).Add(list);
    for (int32_t k = 0; k < QuarnMaxNumberingLevels; ++k) {
      TQuarnNumbering* lvl = list->Add();
      const TDocListLevel& d = def->Levels[std::min<size_t>(k, def->Levels.size() - 1)];
      lvl->SetStyleEx(anstxNone);
      lvl->SetStyle(QuarnNumberingStyleOfNfc(d.Nfc));
      // Ordinals, numbers in words, hexadecimals, zero-padded and the East Asian formats up to
      // the zodiac ones count in decimals with their extended style, whose order is the codes'.
      if (d.Nfc >= 5 && d.Nfc <= 0x20 && d.Nfc != 23)
        lvl->SetStyleEx(static_cast<TQuarnNumberingStyleExType>(d.Nfc));
      lvl->SetStartVal(d.Start);
      lvl->SetAlign(d.Jc == 1 ? oqptaCenter : d.Jc == 2 ? oqptaRight : oqptaLeft);
      if (d.Follow <= 2) lvl->SetSuffix(d.Follow);
      const UString label = QuarnDocLevelText(d.Text, d.Nfc == 23);
      lvl->SetText(label);
      if (lvl->PAPX()) ReadPapx(d.Papx, lvl->PAPX());
      if (lvl->CHPX()) {
        TToggles toggles;
        ReadChpx(d.Chpx, lvl->CHPX(), toggles);
        // A bullet drawn from a symbol font's private code points and given as the bullet
        // character needs no such font; any other symbol (a round or square one) is drawn from
        // its own font, without which it has no glyph.
        if (d.Nfc == 23 && label == u"\u2022") lvl->CHPX()->Remove(oqciFontName);
      }
    }
    it->second = list;
    return list;
  };
  // The characters [AFrom, ATo) as paragraphs of AParas; a story starts after a paragraph mark,
  // so at a stretch of its own.
  // The section marks by their character position: each section but the last ends with one.
  std::unordered_map<uint32_t, size_t> sectionAt;
  for (size_t i = 0; i + 1 < FSections.size(); ++i)
    if (FSections[i].End > 0) sectionAt.emplace(FSections[i].End - 1, i);
  // Each section's page in the model, as its mark's paragraph carries it (the last section's is
  // the document's); none where the mark was not found.
  std::vector<TQuarnSEP*> sectionSeps(FSections.size(), nullptr);
  // The note references by their character position: which note, and whether an endnote.
  std::unordered_map<uint32_t, std::pair<size_t, bool>> noteAt;
  if (FDoc->Footnotes() && FDoc->FootnotesList())
    for (size_t i = 0; i < FFootnotes.Refs.size(); ++i)
      noteAt.emplace(FFootnotes.Refs[i], std::make_pair(i, false));
  if (FDoc->Endnotes() && FDoc->EndnotesList())
    for (size_t i = 0; i < FEndnotes.Refs.size(); ++i)
      noteAt.emplace(FEndnotes.Refs[i], std::make_pair(i, true));
  std::function<void(TQuarnLogPara*, size_t, bool, const TQuarnCHPX*)> addNote;
  // The shapes by their anchor's character position (8 in the main text): text boxes, pictures,
  // the simple figures (rectangles, ellipses, lines) the model draws, word art, and groups of
  // them, whose members are drawn each on its own.
  auto drawable = [&](const TDocShape& s) {
    return s.Text         ? FDoc->TextBoxes() != nullptr
           : s.PictureExt ? FDoc->Pictures() != nullptr
                          : (s.Flags & 1) == 0 && (s.Kind == 1 || s.Kind == 2 || s.Kind == 3 ||
                                                   s.Kind == 20 || s.Strings.contains(0x00C0));
  };
  std::unordered_map<uint32_t, size_t> boxAt;
  for (size_t i = 0; i < FShapes.size(); ++i) {
    const TDocShape& s = FShapes[i];
    if ((s.Flags & 2) == 0 && (drawable(s) || std::any_of(s.Children.begin(), s.Children.end(), drawable)))
      boxAt.emplace(s.Cp, i);
  }
  std::function<void(TQuarnLogPara*, const TDocShape&)> addTextBox, addShape, addGroup;
  std::unordered_map<uint32_t, TQuarnPicture*> storePictures;  // by entry of the picture store
  // The formatting of the character at ACp, or none.
  auto chpxAt = [&](uint32_t ACp) -> const TQuarnCHPX* {
    auto p = std::upper_bound(FParas.begin(), FParas.end(), ACp,
                              [](uint32_t cp, const TQuarnDocPara& x) { return cp < x.FCP; });
    if (p == FParas.begin()) return nullptr;
    --p;
    uint32_t cp = p->FCP;
    for (const TQuarnDocCharRun& r : p->FCharRuns) {
      if (ACp < cp + r.FText.size()) return chpxOf(p->FIstd, r.FChpxOffs);
      cp += static_cast<uint32_t>(r.FText.size());
    }
    return nullptr;
  };
  // A paragraph's properties: its style's modifiers, then its own, then its list; AMark is the
  // formatting of its mark, which sizes the paragraph when it holds nothing else and formats its
  // list label.
  // The paragraphs of the story being built, in order: each one's style and the properties read
  // for it (none when it has none of its own).
  struct TStoryPara {
    uint16_t Istd = 0;
    TQuarnPAPX* PAPX = nullptr;
  };
  std::vector<TStoryPara>* storyParas = nullptr;
  auto applyPapx = [&](TQuarnLogPara* APara, uint16_t AIstd, const std::string& AGrpprl,
                       const TQuarnCHPX* AMark) {
    const std::string& style = styled(stylePapx, AIstd, true);
    if (!APara) return;
    if (storyParas) storyParas->push_back({AIstd, nullptr});
    if (AGrpprl.empty() && style.empty() && !AMark) return;
    TQuarnPAPX* papx = APara->AddPAPX();
    if (storyParas) storyParas->back().PAPX = papx;
    // A list the paragraph itself names sets its start and first-line indents over its style's;
    // its own indents still come first. The style's properties are read into the paragraph's,
    // so its indents are left out of them here.
    auto isIndent = [](uint16_t ACode) {
      return ACode == 0x840F || ACode == 0x845E || ACode == 0x8411 || ACode == 0x8460;
    };
    bool ownList = false, ownIndent = false;
    WalkGrpprl(AGrpprl, [&](uint16_t code, const uint8_t* op, size_t) {
      if (code == 0x460B) ownList = static_cast<int16_t>(GetLE16(op)) > 0;
      ownIndent = ownIndent || isIndent(code);
    });
    if (ownList && !ownIndent) {
      std::string kept;
      WalkGrpprl(style, [&](uint16_t code, const uint8_t* op, size_t size) {
        if (!isIndent(code)) kept.append(reinterpret_cast<const char*>(op) - 2, size + 2);
      });
      ReadPapx(kept, papx);
    } else {
      ReadPapx(style, papx);
    }
    ReadPapx(AGrpprl, papx);
    if (AMark && AMark->Count() > 0) papx->AddCHPX(master)->Assign(AMark, nullptr);
    // sprmPIlfo and sprmPIlvl: the list instance and level, the paragraph's over its style's.
    // sprmPFBiDi: the paragraph's direction. The alignment is the last one given: sprmPJc names
    // the start or end side, as the model does, while sprmPJc80 names the page's left or right,
    // which a right-to-left paragraph has the other way round.
    int32_t ilfo = 0, ilvl = 0, jc = -1;
    bool rtl = false, physical = false;
    for (const std::string* g : std::initializer_list<const std::string*>{&style, &AGrpprl})
      WalkGrpprl(*g, [&](uint16_t code, const uint8_t* op, size_t) {
        if (code == 0x460B) ilfo = static_cast<int16_t>(GetLE16(op));
        if (code == 0x260A) ilvl = op[0];
        if (code == 0x2441) rtl = op[0] != 0;
        // Values past justified (3 to 5; the start-or-end kind's 7 to 9 too) are ignored.
        const bool known = op[0] <= 5 || (code == 0x2461 && op[0] >= 7 && op[0] <= 9);
        if ((code == 0x2403 || code == 0x2461) && known) {
          jc = op[0];
          physical = code == 0x2403;
        }
      });
    if (rtl) papx->SetRTL(true);
    if (jc == 0 || jc == 2)
      papx->SetAlignment((physical && rtl ? jc == 0 : jc == 2) ? oqptaRight : oqptaLeft);
    else if (jc == 1)
      papx->SetAlignment(oqptaCenter);
    else if (jc >= 3)
      papx->SetAlignment(oqptaJustify);
    if (ilfo > 0)
      if (TQuarnNumberingsList* list = listOf(static_cast<uint16_t>(ilfo)))
        papx->SetNumbering(list->GetItems(std::min(ilvl, QuarnMaxNumberingLevels - 1)));
  };
  auto buildStory = [&](TQuarnLogParas* AParas, uint32_t AFrom, uint32_t ATo, TQuarnRevision* ARevision) {
    TDocBuilder b(AParas, ARevision);
    // A story read inside another (a text box's inside its anchor's) keeps its own paragraphs.
    std::vector<TStoryPara> paras;
    std::vector<TStoryPara>* outer = std::exchange(storyParas, &paras);
    const uint32_t limit = ATo;
    // The stretches are in text order: a story's first is found by halving, so reading many
    // small stories (notes, text boxes) stays linear in the text.
    auto first = std::lower_bound(FParas.begin(), FParas.end(), AFrom,
                                  [](const TQuarnDocPara& x, uint32_t cp) { return x.FCP < cp; });
    for (auto it = first; it != FParas.end(); ++it) {
      TQuarnDocPara& p = *it;
      if (p.FCP >= limit) break;
      uint32_t cp = p.FCP;
      for (const TQuarnDocCharRun& r : p.FCharRuns) {
        if (cp >= limit) break;
        UStringView text = r.FText;
        if (text.size() > limit - cp) text = text.substr(0, limit - cp);
        const uint32_t runCp = cp;
        cp += static_cast<uint32_t>(r.FText.size());
        bool endsPara = !text.empty() && IsMark(text.back()) && &r == &p.FCharRuns.back();
        if (endsPara) text.remove_suffix(1);
        const TQuarnCHPX* runChpx = chpxOf(p.FIstd, r.FChpxOffs);
        std::function<void(TQuarnLogPara*)> picture;
        if (int64_t fc = r.FChpxOffs != 0 ? PictureLocation(FChpxGrpprl[r.FChpxOffs]) : -1;
            fc >= 0 && FDoc->Pictures())
          picture = [&, fc](TQuarnLogPara* APara) { AddPicture(APara, static_cast<uint32_t>(fc), runChpx); };
        // A section mark (12 at the end of a section but the last) ends its paragraph, which
        // carries the section's page; elsewhere 12 is a page break.
        // A footnote reference (2 at a reference's position) gives the note's text to the notes.
        size_t from = 0;
        // A shape's anchor (8) with a text box gives the box, its text read from the text box story.
        // The marks are known by their positions in the whole text, so each is found only in
        // its own story (the main text, or a header for a box).
        if (!sectionAt.empty() || !noteAt.empty() || !boxAt.empty())
          for (size_t i = 0; i < text.size(); ++i) {
            const uint32_t at = runCp + static_cast<uint32_t>(i);
            auto sec = text[i] == 12 ? sectionAt.find(at) : sectionAt.end();
            auto note = text[i] == 2 ? noteAt.find(at) : noteAt.end();
            auto box = text[i] == 8 ? boxAt.find(at) : boxAt.end();
            if (sec == sectionAt.end() && note == noteAt.end() && box == boxAt.end()) continue;
            b.Run(text.substr(from, i - from), runChpx, RevisionOf(r.FChpxOffs), picture);
            from = i + 1;
            if (box != boxAt.end()) {
              const TDocShape& shape = FShapes[box->second];
              if (!shape.Children.empty())
                addGroup(b.Para(), shape);
              else
                shape.Text ? addTextBox(b.Para(), shape) : addShape(b.Para(), shape);
              continue;
            }
            if (sec != sectionAt.end()) {
              TQuarnLogPara* para = b.Mark(false);
              // The section mark ends a paragraph as a paragraph mark does: the properties are
              // those of the paragraph run that holds it.
              const uint32_t unit = (r.FFlags & 2) != 0 ? 1 : 2;
              if (const TPapxRun* run = PapxRunAt(r.FOffs + static_cast<uint32_t>(i) * unit))
                applyPapx(para, run->Istd, run->Grpprl, runChpx);
              if (para && FDoc->SEP()) {
                TQuarnSEP* sep = para->AddSEP(FDoc->SEP(), nullptr, astUndefined);
                ApplySection(FSections[sec->second], sep);
                if (!sectionSeps[sec->second]) sectionSeps[sec->second] = sep;
              }
              continue;
            }
            addNote(b.Para(), note->second.first, note->second.second, runChpx);
          }
        b.Run(text.substr(from), runChpx, RevisionOf(r.FChpxOffs), picture);
        if (endsPara) {
          TQuarnLogPara* para = b.Mark(p.FText.back() == kCellMark && IsRowEnd(p.FGrpprl));
          applyPapx(para, p.FIstd, p.FGrpprl, runChpx);
        }
      }
    }
    b.Finish();
    storyParas = outer;
    // Contextual spacing drops a paragraph's space next to a paragraph of its own style. The
    // styles are read into each paragraph's own properties, so the model's paragraphs all share
    // one style: where a neighbour's style differs, the space toward it stays, and the spacing
    // toward a neighbour of the same style is dropped here.
    for (size_t i = 0; i < paras.size(); ++i) {
      TQuarnPAPX* papx = paras[i].PAPX;
      if (!papx || !papx->GetContextualSpacing()) continue;
      const bool before = i > 0 && paras[i - 1].Istd == paras[i].Istd;
      const bool after = i + 1 < paras.size() && paras[i + 1].Istd == paras[i].Istd;
      if (before && after) continue;
      papx->SetContextualSpacing(false);
      if (before) papx->SetSpaceBefore(0);
      if (after) papx->SetSpaceAfter(0);
    }
  };
  // A note's text goes to the notes, its mark (the 2 it starts with) first; its reference stands in
  // the main text where the reference character was. The footnote story follows the main text; the
  // endnote story follows the header, macro and comment stories.
  addNote = [&](TQuarnLogPara* APara, size_t AIndex, bool AEndnote, const TQuarnCHPX* ACHPX) {
    const TDocNotes& notes = AEndnote ? FEndnotes : FFootnotes;
    const uint64_t base = AEndnote
                              ? uint64_t(FFIB.ccpText) + FFIB.ccpFtn + FFIB.ccpHdd + FFIB.ccpMcr + FFIB.ccpAtn
                              : uint64_t(FFIB.ccpText);
    const uint64_t start = base + notes.Texts[AIndex], end = base + notes.Texts[AIndex + 1];
    if (notes.Texts[AIndex] >= notes.Texts[AIndex + 1] ||
        notes.Texts[AIndex + 1] > (AEndnote ? FFIB.ccpEdn : FFIB.ccpFtn) || end > 0xFFFFFFFFu)
      return;
    TQuarnLogDocEditor* story = AEndnote ? FDoc->Endnotes() : FDoc->Footnotes();
    TQuarnLogParas* noteParas = story->Paras();
    const int32_t first = noteParas->Count();
    {
      TQuarnParasReadScope noteUpdate(story, noteParas);
      buildStory(noteParas, static_cast<uint32_t>(start), static_cast<uint32_t>(end), nullptr);
    }
    if (noteParas->Count() <= first || noteParas->Items(first)->Type_() != alptPara) return;
    TQuarnLogPara* firstPara = noteParas->Items(first)->AsPara();
    TQuarnCharRunFootnote* mark =
        AEndnote ? firstPara->Runs()->InsertEndnote(0) : firstPara->Runs()->InsertFootnote(0);
    // The mark takes the formatting of the character it stands for (superscript, as a rule).
    if (const TQuarnCHPX* markChpx = chpxAt(static_cast<uint32_t>(start))) mark->SetCHPX(markChpx);
    TQuarnFootnoteItem* item = (AEndnote ? FDoc->EndnotesList() : FDoc->FootnotesList())->Add();
    mark->SetFootnote(item);
    item->SetFNotePara(firstPara);
    item->CalcLimits();
    TQuarnCharRunFootnote* ref = AEndnote ? APara->Runs()->AddEndnoteRef() : APara->Runs()->AddFootnoteRef();
    if (ACHPX) ref->SetCHPX(ACHPX);
    ref->SetFootnote(item);
    item->SetCharRun(ref);
  };
  // A shape floats at its anchor's paragraph, at the edges its FSPA gives, refined by its drawing
  // properties; its fill and outline are the drawing's where it gives them.
  auto place = [&](TQuarnGraphicObj* s, const TDocShape& AShape) {
    // The edges in twips; a shape drawn from right to left or bottom to top has them the other
    // way round. Lengths beyond a tall page are taken as that.
    auto pt = [](int64_t ATwips) { return std::clamp(double(ATwips) / 20.0, -1584.0, 1584.0); };
    double width = pt(std::abs(int64_t(AShape.Right) - AShape.Left));
    double height = pt(std::abs(int64_t(AShape.Bottom) - AShape.Top));
    double left = pt(std::min(AShape.Left, AShape.Right)), top = pt(std::min(AShape.Top, AShape.Bottom));
    // The rotation (16.16 degrees, clockwise) turns the box about its centre. A box turned by 45
    // to 135 degrees, or 225 to 315, is anchored by its edges turned a quarter: its own width is
    // the anchor's height and the other way round, about the same centre.
    if (auto* figure = dynamic_cast<TQuarnGraphicRotate*>(s); figure && s->Type_() != agtLine)
      if (auto it = AShape.Props.find(0x0004); it != AShape.Props.end()) {
        const double degrees = std::fmod(static_cast<int32_t>(it->second) / 65536.0 + 360.0, 360.0);
        if ((degrees >= 45 && degrees < 135) || (degrees >= 225 && degrees < 315)) {
          left += (width - height) / 2;
          top += (height - width) / 2;
          std::swap(width, height);
        }
        figure->SetAngle(-degrees * std::numbers::pi / 180.0);
      }
    if (width > 0) s->SetWidth(width);
    if (height > 0) s->SetHeight(height);
    s->SetPosLeft(left);
    s->SetPosTop(top);
    if (s->Type_() == agtLine) {
      // A line runs between two corners of its box: from the top left to the bottom right, unless
      // one flip (not both) makes it run from the bottom left up. The model keeps its start and
      // its run, a positive height going up the page.
      const bool up = ((AShape.Flags & 0x40) != 0) != ((AShape.Flags & 0x80) != 0);
      s->SetRawWidth(width);
      s->SetRawHeight(up ? height : -height);
      if (up) s->SetPosTop(s->PosTop() + height);
    }
    s->SetHorizPosRel(AShape.Bx == 0 ? agohprMargin : AShape.Bx == 1 ? agohprPage : agohprColumn);
    s->SetVertPosRel(AShape.By == 0 ? agovprMargin : AShape.By == 1 ? agovprPage : agovprParagraph);
    s->SetHorizPos(agohpAbsolute);
    s->SetVertPos(agovpAbsolute);
    s->SetHorizPosType(agoptAbsolute);
    s->SetVertPosType(agoptAbsolute);
    // The drawing properties refine that: what the edges are measured from (margin, page,
    // column or paragraph, character or line) and an alignment there in place of the offset.
    auto prop = [&](uint16_t AId) -> std::optional<uint32_t> {
      auto it = AShape.Props.find(AId);
      return it != AShape.Props.end() ? std::optional<uint32_t>(it->second) : std::nullopt;
    };
    static constexpr TQuarnGrObjHorizPosRelative kHoriz[] = {agohprMargin, agohprPage, agohprColumn,
                                                             agohprCharacter};
    static constexpr TQuarnGrObjVertPosRelative kVert[] = {agovprMargin, agovprPage, agovprParagraph,
                                                           agovprLine};
    static constexpr TQuarnGrObjHorizPos kHAlign[] = {agohpAbsolute, agohpLeft,   agohpCenter,
                                                      agohpRight,    agohpInside, agohpOutside};
    static constexpr TQuarnGrObjVertPos kVAlign[] = {agovpAbsolute, agovpTop,    agovpCenter,
                                                     agovpBottom,   agovpInside, agovpOutside};
    if (auto v = prop(0x0390); v && *v <= 3) s->SetHorizPosRel(kHoriz[*v]);  // posrelh
    if (auto v = prop(0x0392); v && *v <= 3) s->SetVertPosRel(kVert[*v]);    // posrelv
    if (auto v = prop(0x038F); v && *v >= 1 && *v <= 5) {                    // posh
      s->SetHorizPos(kHAlign[*v]);
      s->SetHorizPosType(agoptAlignment);
    }
    if (auto v = prop(0x0391); v && *v >= 1 && *v <= 5) {  // posv
      s->SetVertPos(kVAlign[*v]);
      s->SetVertPosType(agoptAlignment);
    }
    // Fill and outline: colours with red in the low byte (a set top byte names a scheme or
    // system colour, left at the default), the outline's width in EMU, and whether each is drawn
    // (the flag counts only where its "use" bit is set). A line has no inside, a picture no fill.
    auto color = [](uint32_t AValue, uint32_t& AColor) {
      if (AValue > 0xFFFFFF) return false;
      AColor = ((AValue & 0xFF) << 16) | (AValue & 0xFF00) | ((AValue >> 16) & 0xFF);
      return true;
    };
    uint32_t rgb = 0;
    if (auto* figure = dynamic_cast<TQuarnGraphicRotate*>(s); figure && s->Type_() != agtPicture) {
      if (auto v = prop(0x0181); v && color(*v, rgb)) figure->SetFillColor(rgb);
      if (auto v = prop(0x01BF); v && (*v & 0x100000) != 0) figure->SetFilled((*v & 0x10) != 0);
      // fillOpacity, in 65536ths: a box left clear (as one written over a shape to hold the
      // shape's text) hides nothing beneath it.
      if (auto v = prop(0x0182)) {
        const double alpha = std::clamp(static_cast<int32_t>(*v) / 65536.0, 0.0, 1.0);
        figure->SetFillAlpha(alpha);
        if (alpha == 0) figure->SetFilled(false);
      }
      TQuarnGrGradient blend;
      if (ShadedFill(AShape.Props, blend)) {
        figure->SetGradient(blend);
        figure->SetFillColor(blend.Stops.front().Color);
      }
    }
    if (auto* line = dynamic_cast<TQuarnGraphicLine*>(s)) {
      if (auto v = prop(0x01C0); v && color(*v, rgb)) line->SetStrokeColor(rgb);
      if (auto v = prop(0x01CB); v && *v <= 12700u * 100) line->SetStrokeWeight(*v / 12700.0);
      if (auto v = prop(0x01FF); v && (*v & 0x80000) != 0) line->SetStroked((*v & 0x8) != 0);
    }
    // Wrapping: 1 above and below, 2 around, 4 tightly, 5 through keep the text off the shape (its
    // edges are the nearest the layout comes to an outline), on its wider side; 0 and 3 put the
    // shape in front of the text, or behind it.
    if (AShape.Wrap == 1 || AShape.Wrap == 2 || AShape.Wrap == 4 || AShape.Wrap == 5) {
      TQuarnFloatFrame frame;
      if (const TQuarnSEP* sep = FDoc->SEP())
        frame = {sep->GetClientWidth(), sep->GetTextMargLeft(), sep->GetTextMargRight(), sep->GetPageWidth()};
      const double left = QuarnFloatLeftInColumn(*s, frame);
      s->SetWrap(left + s->Width() / 2 <= frame.Column / 2 + 0.5 ? agow_ParaLeft : agow_ParaRight);
      s->SetWrapText(AShape.Wrap == 1 ? agowtLargest : agowtBothSides);
    } else {
      s->SetWrap(AShape.Behind ? agowBehind : agowInFront);
    }
  };
  // A group's members, each placed on its own at its offset in the group. A group aligned across
  // its reference area is first put where the alignment takes it in the column, and its members
  // keep their offsets from there.
  addGroup = [&](TQuarnLogPara* APara, const TDocShape& AGroup) {
    std::optional<int64_t> shift;
    if (auto v = AGroup.Props.find(0x038F); v != AGroup.Props.end() && v->second >= 1 && v->second <= 5) {
      // The group's box as its anchor gives it: the alignment places that, however it is turned.
      TDocShape box;
      box.Left = AGroup.Left, box.Top = AGroup.Top, box.Right = AGroup.Right, box.Bottom = AGroup.Bottom;
      box.Bx = AGroup.Bx, box.By = AGroup.By, box.Wrap = AGroup.Wrap, box.Behind = AGroup.Behind;
      box.Props = AGroup.Props;
      box.Props.erase(0x0004);
      TQuarnGraphicRectangle proto;
      place(&proto, box);
      TQuarnFloatFrame frame;
      if (const TQuarnSEP* sep = FDoc->SEP())
        frame = {sep->GetClientWidth(), sep->GetTextMargLeft(), sep->GetTextMargRight(), sep->GetPageWidth()};
      const double left = QuarnFloatLeftInColumn(proto, frame);
      if (std::isfinite(left))
        shift = std::llround(std::clamp(left, -1584.0, 1584.0) * 20) - std::min(AGroup.Left, AGroup.Right);
    }
    for (const TDocShape& member : AGroup.Children) {
      if (!drawable(member)) continue;
      TDocShape moved;
      const TDocShape* shown = &member;
      if (shift) {
        moved = member;
        auto edge = [&](int32_t AValue) {
          return static_cast<int32_t>(std::clamp<int64_t>(AValue + *shift, INT32_MIN, INT32_MAX));
        };
        moved.Left = edge(moved.Left), moved.Right = edge(moved.Right);
        moved.Props[0x0390] = 2;  // from the column
        shown = &moved;
      }
      shown->Text ? addTextBox(APara, *shown) : addShape(APara, *shown);
    }
  };
  // A text box is drawn with the default look of a box (a thin black outline on white) where the
  // drawing gives none; its text is its range of the text box story, which follows the main text,
  // the notes, the headers, the comments and the endnotes.
  addTextBox = [&](TQuarnLogPara* APara, const TDocShape& AShape) {
    const uint64_t from = AShape.Text->first;
    uint64_t to = AShape.Text->second;
    const uint32_t storyEnd = FTextChunks.empty() ? 0 : FTextChunks.back().CP;
    TQuarnRootData* rd = APara->RootData();
    TQuarnShapeTypes* types = rd ? rd->ShapeTypes() : nullptr;
    if (to > storyEnd || to > FText.size() || !types) return;
    // A box's text ends with a paragraph mark of its own after its last paragraph's, as a header's.
    if (to - from >= 2 && FText[to - 1] == kParaMark && FText[to - 2] == kParaMark) --to;
    auto shape = std::make_unique<TQuarnGraphicShape>(types->AddIfNotHasTextBox());
    TQuarnGrTextBox* tb = shape->AddTextBox();
    auto* box = FDoc->AddTextBox(APara, tb);
    APara->AddGraphic(shape.get());
    TQuarnGraphicShape* s = shape.release();
    place(s, AShape);
    auto prop = [&](uint16_t AId) -> std::optional<uint32_t> {
      auto it = AShape.Props.find(AId);
      return it != AShape.Props.end() ? std::optional<uint32_t>(it->second) : std::nullopt;
    };
    // The text's room inside the box (EMU) and its place from top to bottom: 0 top, 1 middle,
    // 2 bottom; 3 to 5 the same centred across; 6 to 9 at a baseline, top or bottom.
    const uint16_t kMargins[] = {0x0081, 0x0082, 0x0083, 0x0084};
    for (int i = 0; i < 4; ++i)
      if (auto v = prop(kMargins[i]); v && *v <= 12700u * 1584) {
        const double m = *v / 12700.0;
        i == 0   ? tb->SetMargLeft(m)
        : i == 1 ? tb->SetMargTop(m)
        : i == 2 ? tb->SetMargRight(m)
                 : tb->SetMargBottom(m);
      }
    if (auto v = prop(0x0087))
      tb->SetVertAlign(*v == 1 || *v == 4                         ? atbvaCenter
                       : *v == 2 || *v == 5 || *v == 7 || *v == 9 ? atbvaBottom
                                                                  : atbvaTop);
    if (box) {
      TQuarnLogParas* boxParas = box->Paras();
      boxParas->Clear();
      {
        TQuarnParasReadScope boxUpdate(box, boxParas);
        buildStory(boxParas, static_cast<uint32_t>(from), static_cast<uint32_t>(to), nullptr);
      }
      // A box always holds a paragraph.
      if (boxParas->Count() == 0) boxParas->_Add()->Runs()->Add();
    }
    s->Precalc();
  };
  // A shape without text: the picture it shows, or the figure its kind names, with the drawing's
  // defaults of a white inside and a thin black outline. A picture that cannot be decoded is left
  // out.
  addShape = [&](TQuarnLogPara* APara, const TDocShape& AShape) {
    // A line may be level or upright, so only one of its sizes has to be there; any other shape
    // needs both.
    const bool line = AShape.Kind == 20 && !AShape.PictureExt;
    if (line ? AShape.Right == AShape.Left && AShape.Bottom == AShape.Top
             : AShape.Right == AShape.Left || AShape.Bottom == AShape.Top)
      return;
    std::unique_ptr<TQuarnGraphicObj> made;
    if (AShape.PictureExt) {
      // One picture for each entry of the store, however many shapes show it; an entry that
      // cannot be decoded is tried once.
      auto [at, added] = storePictures.try_emplace(AShape.Picture, nullptr);
      auto bytes = FStorePictures.find(AShape.Picture);
      if (added && bytes != FStorePictures.end()) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes->second);
        stream.SetPosition(0);
        try {
          at->second = FDoc->Pictures()->AddPicture(stream, AShape.PictureExt);
        } catch (const Exception&) {
          at->second = nullptr;
        }
      }
      TQuarnPicture* picture = at->second;
      if (!picture) return;
      auto shown = std::make_unique<TQuarnGraphicPicture>(picture);
      // The picture's edges cut off (cropFromTop, Bottom, Left, Right), each a share of its size
      // in 65536ths (a negative one adds room); and its flips.
      auto crop = [&](uint16_t AId) {
        auto it = AShape.Props.find(AId);
        return it == AShape.Props.end() ? 0.0
                                        : std::clamp(static_cast<int32_t>(it->second) / 65536.0, -1.0, 1.0);
      };
      shown->SetCropTop(crop(0x0100));
      shown->SetCropBottom(crop(0x0101));
      shown->SetCropLeft(crop(0x0102));
      shown->SetCropRight(crop(0x0103));
      shown->SetFlipX((AShape.Flags & 0x40) != 0);
      shown->SetFlipY((AShape.Flags & 0x80) != 0);
      made = std::move(shown);
    } else if (line) {
      made = std::make_unique<TQuarnGraphicLine>();
    } else if (AShape.Kind == 3) {
      made = std::make_unique<TQuarnGraphicEllipse>();
    } else if (AShape.Kind == 2) {
      // The corners' roundness in 21600ths of the shorter side (adjustValue), a sixth when not given.
      auto round = std::make_unique<TQuarnGraphicRoundRect>();
      auto it = AShape.Props.find(0x0147);
      const uint32_t arc = it != AShape.Props.end() ? std::min<uint32_t>(it->second, 21600) : 3600;
      round->SetArcSize(double(arc) / 21600.0);
      made = std::move(round);
    } else {
      TQuarnRootData* rd = APara->RootData();
      TQuarnShapeTypes* types = rd ? rd->ShapeTypes() : nullptr;
      if (!types) return;
      auto shape = std::make_unique<TQuarnGraphicShape>(types->AddIfNotHasTextBox());
      // A text path (word art) shows its text in its box, in the face it names, bold or italic
      // where its text flags (their "use" bits set) say so; one named as a watermark is one.
      if (auto text = AShape.Strings.find(0x00C0); text != AShape.Strings.end() && !text->second.empty()) {
        shape->SetTextPath(text->second);
        auto face = AShape.Strings.find(0x00C5);
        auto flags = AShape.Props.find(0x00FF);
        const uint32_t f = flags != AShape.Props.end() ? flags->second : 0;
        shape->SetTextPathFont(face != AShape.Strings.end() ? face->second : UString(),
                               (f & 0x200020) == 0x200020, (f & 0x100010) == 0x100010);
      }
      if (auto name = AShape.Strings.find(0x0380); name != AShape.Strings.end())
        shape->SetIsWatermark(name->second.starts_with(u"PowerPlusWaterMarkObject"));
      made = std::move(shape);
    }
    TQuarnGraphicObj* g = made.get();
    APara->AddGraphic(made.release());
    place(g, AShape);
    g->Precalc();
  };
  buildStory(paras, 0, limit, editor ? editor->Revision() : nullptr);
  // The headers and footers. The header stories follow the main text and the notes, each a range
  // of the story table; the first six are the note separators, then each section has six: even
  // header, odd header, even footer, odd footer, first-page header and footer. A section whose
  // story of a kind is empty shows its predecessor's (the first section's shows none); a story of
  // paragraph marks alone shows nothing. The document keeps one set, and takes, kind by kind, the
  // story with text that stands over most of the body: a cover section of a page must not lend
  // its header to the hundred pages after it. The body's share is measured in text; ties go to
  // the story the document starts with, and stories of one text are one. Only the document's
  // first page shows a first-page header, so that kind is the first section's, on a title page;
  // even-page ones count only with facing pages. A section that showed another story of a kind
  // than the set's (or none, while the set has one) is marked in its OtherHdrFtr, so a save gives
  // it none rather than the set's; one that showed none, or one without text, in its NoHdrFtr
  // too, so its pages go without.
  const uint64_t hddStart = uint64_t(FFIB.ccpText) + FFIB.ccpFtn;
  const uint32_t storyEnd = FTextChunks.empty() ? 0 : FTextChunks.back().CP;
  const size_t hddCps = FHdd.size() / 4;
  if (FFIB.ccpHdd != 0 && hddCps >= 13 && hddStart + FFIB.ccpHdd <= storyEnd && FDoc->Headers() &&
      FDoc->Footers()) {
    const size_t sectionCount = std::max<size_t>(FSections.size(), 1);
    std::vector<TQuarnSEP*> seps(sectionCount, nullptr);
    std::copy(sectionSeps.begin(), sectionSeps.begin() + (sectionCount - 1), seps.begin());
    seps.back() = FDoc->SEP();
    // Each section's share of the body: its paragraphs end with the one holding its mark, and the
    // rest of the body is the last section's.
    std::unordered_map<const TQuarnSEP*, int64_t> share = QuarnSectionShares(*paras, FDoc->SEP());
    // How many characters of the header stories before each are not paragraph or cell marks, so
    // whether a story has text is known at once.
    std::vector<uint32_t> textBefore(size_t(FFIB.ccpHdd) + 1, 0);
    for (uint32_t i = 0; i < FFIB.ccpHdd; ++i)
      textBefore[i + 1] = textBefore[i] + !IsMark(FText[hddStart + i]);
    // A section's story of a slot, as its characters after the header stories' start: none for an
    // empty entry or one past the table. A story ends with a paragraph mark of its own after its
    // last paragraph's.
    struct Story {
      uint32_t From = 0, To = 0;
      UStringView Text;
      bool HasText = false;
    };
    auto storyOf = [&](size_t ASection, size_t ASlot) -> std::optional<Story> {
      const size_t index = 6 + 6 * ASection + ASlot;
      if (index + 1 >= hddCps) return std::nullopt;
      Story st;
      st.From = GetLE32(Bytes(FHdd) + 4 * index);
      st.To = GetLE32(Bytes(FHdd) + 4 * (index + 1));
      if (st.From >= st.To || st.To > FFIB.ccpHdd) return std::nullopt;
      if (st.To - st.From >= 2 && FText[hddStart + st.To - 1] == kParaMark &&
          FText[hddStart + st.To - 2] == kParaMark)
        --st.To;
      st.Text = UStringView(FText).substr(hddStart + st.From, st.To - st.From);
      st.HasText = textBefore[st.To] != textBefore[st.From];
      return st;
    };
    struct Kind {
      size_t Slot;
      bool Footer;
      int32_t Bit;  // 0 even pages, 1 default, 2 first page (QuarnHdrFtrBit's kinds)
    } kinds[] = {{1, false, 1}, {3, true, 1}, {4, false, 2}, {5, true, 2}, {0, false, 0}, {2, true, 0}};
    for (const Kind& k : kinds) {
      if (k.Bit == 0 && !FFacingPages) continue;
      // The stories of the kind in the order the document first shows them, with the share of the
      // body each stands over, and the one each section shows (-1 for none).
      struct Candidate {
        Story St;
        int64_t Share = 0;
      };
      std::vector<Candidate> candidates;
      std::vector<int32_t> shown(sectionCount, -1);
      // Stories of one text are one: a producer may write a section's header again rather than
      // leave it to follow its predecessor's. Texts are compared within a budget, past which a
      // damaged table of many long stories takes each range for a story of its own.
      constexpr size_t kTextBudget = size_t(1) << 24;
      size_t spent = 0;
      std::map<std::pair<uint32_t, uint32_t>, int32_t> byRange;
      std::unordered_map<UStringView, int32_t> byText;
      auto idOf = [&](const Story& AStory) {
        auto [it, added] =
            byRange.try_emplace({AStory.From, AStory.To}, static_cast<int32_t>(candidates.size()));
        if (!added) return it->second;
        if (spent + 2 * AStory.Text.size() <= kTextBudget) {
          spent += 2 * AStory.Text.size();
          auto [t, newText] = byText.try_emplace(AStory.Text, it->second);
          if (!newText) return it->second = t->second;
        }
        candidates.push_back({AStory, 0});
        return it->second;
      };
      int32_t last = -1;
      for (size_t s = 0; s < sectionCount; ++s) {
        if (std::optional<Story> own = storyOf(s, k.Slot)) last = idOf(*own);
        const bool titlePage = s < FSections.size() && FSections[s].TitlePage;
        if (k.Bit == 2 && !titlePage) continue;
        shown[s] = last;
        if (last >= 0 && k.Bit != 2 && seps[s]) candidates[last].Share += share[seps[s]];
      }
      // The first of the most shown stories with text; where no story of the kind has any, the
      // first is kept as it is: an empty first-page footer is how a title page goes without one.
      int32_t kept = -1;
      if (k.Bit == 2) {
        kept = shown[0];
      } else {
        for (int32_t i = 0; i < static_cast<int32_t>(candidates.size()); ++i)
          if (kept < 0 || (candidates[i].St.HasText &&
                           (!candidates[kept].St.HasText || candidates[i].Share > candidates[kept].Share)))
            kept = i;
      }
      if (kept < 0) continue;
      TQuarnHeadersFooters* set = k.Footer ? FDoc->Footers() : FDoc->Headers();
      TQuarnLogDocEditor* part = k.Bit == 2   ? set->AddFirst()
                                 : k.Bit == 0 ? set->AddEven()
                                              : set->AddDefault();
      if (!part) continue;
      TQuarnLogParas* partParas = part->Paras();
      partParas->Clear();
      {
        TQuarnParasReadScope partUpdate(part, partParas);
        const Story& st = candidates[kept].St;
        buildStory(partParas, static_cast<uint32_t>(hddStart + st.From),
                   static_cast<uint32_t>(hddStart + st.To), nullptr);
      }
      // A story always holds a paragraph.
      if (partParas->Count() == 0) partParas->_Add()->Runs()->Add();
      const uint8_t bit = QuarnHdrFtrBit(!k.Footer, k.Bit);
      for (size_t s = 0; s < sectionCount; ++s) {
        if (!seps[s] || shown[s] == kept) continue;
        seps[s]->SetOtherHdrFtr(seps[s]->OtherHdrFtr() | bit);
        if (shown[s] < 0 || !candidates[shown[s]].St.HasText) seps[s]->SetNoHdrFtr(seps[s]->NoHdrFtr() | bit);
      }
    }
  }
  if (!editor) FDoc->CaretToBeginning();
}

void TQuarnReadDOC::AddPicture(TQuarnLogPara* APara, uint32_t AFc, const TQuarnCHPX* ACHPX) {
  // Picture characters may all name one header: its picture is read and decoded once, or, when it
  // cannot be, passed over at once.
  auto [it, added] = FInlinePictures.try_emplace(AFc);
  if (added)
    if (std::optional<TDocPicture> pic = ReadInlinePicture(FData, AFc, FPictureBudget)) {
      TMemoryStream stream;
      stream.WriteBuffer(pic->Bytes);
      stream.SetPosition(0);
      try {
        it->second = {FDoc->Pictures()->AddPicture(stream, pic->Ext), pic->Width, pic->Height};
      } catch (const Exception&) {
        // undecodable picture data: the picture is left out, the text goes on
      }
    }
  const TShownPicture& shown = it->second;
  if (!shown.Picture) return;
  TQuarnCharRunGraphic* run = APara->Runs()->AddGraphic(shown.Picture);
  if (ACHPX) run->SetCHPX(ACHPX);
  TQuarnGraphicObj* g = run->Graphic();
  g->SetWrap(agowInLine);
  if (shown.Width > 0) g->SetWidth(shown.Width);
  if (shown.Height > 0) g->SetHeight(shown.Height);
}

int TQuarnReadDOC::RevisionOf(uint32_t AChpxOffs) const {
  if (AChpxOffs == 0) return -1;
  auto it = FChpxGrpprl.find(AChpxOffs);
  if (it == FChpxGrpprl.end()) return -1;
  int type = -1;
  WalkGrpprl(it->second, [&](uint16_t code, const uint8_t* op, size_t size) {
    // sprmCFRMarkDel and sprmCFRMark: deleted and inserted text of a tracked change.
    if (size < 1 || op[0] == 0) return;
    if (code == 0x0800) type = artDelete;
    if (code == 0x0801 && type < 0) type = artInsert;
  });
  return type;
}

void TQuarnReadDOC::ReadChpx(std::string_view AGrpprl, TQuarnCHPX* ACHPX, TToggles& AToggles) const {
  // The toggles as the layers below left them: what 0x80 and 0x81 refer to.
  const uint16_t below = AToggles.Bits;
  // A toggle's operand: 0 off, 1 on, 0x80 as below, 0x81 the opposite of below; other values change
  // nothing (false). Sets AOn and the toggle's bit.
  auto toggle = [&](uint16_t ABit, uint8_t AOperand, bool& AOn) {
    if (AOperand == 0 || AOperand == 1)
      AOn = AOperand == 1;
    else if (AOperand == 0x80 || AOperand == 0x81)
      AOn = ((below & ABit) != 0) != (AOperand == 0x81);
    else
      return false;
    AToggles.Bits = static_cast<uint16_t>(AOn ? AToggles.Bits | ABit : AToggles.Bits & ~ABit);
    return true;
  };
  WalkGrpprl(AGrpprl, [&](uint16_t code, const uint8_t* op, size_t size) {
    if (code >= 0x0835 && code <= 0x083C) {
      // bold, italic, strike, outline, shadow, small caps, caps, hidden.
      bool on;
      if (!toggle(uint16_t(1) << (code - 0x0835), op[0], on)) return;
      switch (code) {
        case 0x0835:
          ACHPX->SetBold(on);
          break;
        case 0x0836:
          ACHPX->SetItalic(on);
          break;
        case 0x0837:
          ACHPX->SetStrikeThrough(on);
          break;
        case 0x0838:
          ACHPX->SetOutline(on);
          break;
        case 0x0839:
          ACHPX->SetShadow(on);
          break;
        case 0x083A:
          ACHPX->SetSmallCaps(on);
          break;
        case 0x083B:
          ACHPX->SetAllCaps(on);
          break;
        default:
          ACHPX->SetHidden(on);
          break;
      }
      return;
    }
    if (code == 0x085C || code == 0x085D) {
      // Complex-script bold and italic (sprmCFBoldBi, sprmCFItalicBi), toggled as the others are;
      // the complex scripts print with these in place of the run's own bold and italic.
      bool on;
      if (!toggle(code == 0x085C ? 0x100 : 0x200, op[0], on)) return;
      ACHPX->SetAsBoolean(code == 0x085C ? oqciBoldCs : oqciItalicCs, on);
      return;
    }
    switch (code) {
      case 0x4A61:  // sprmCHpsBi: the complex scripts' size in half points
        if (uint16_t hps = GetLE16(op); hps > 0) ACHPX->SetAsFloat(oqciSizeCs, hps / 2.0);
        break;
      case 0x4A5E:  // sprmCFtcBi: the complex scripts' font
        if (uint16_t f = GetLE16(op); f < FFonts.size() && !FFonts[f].FxszFfn.empty())
          ACHPX->SetAsString(oqciCsFont, FFonts[f].FxszFfn);
        break;
      case 0x085A:  // sprmCFBiDi: a right-to-left run
        ACHPX->SetAsBoolean(oqciRTL, op[0] == 1);
        break;
      case 0x2A3E: {
        TQuarnChpUnderline u;
        if (QuarnDocUnderline(op[0], u)) ACHPX->SetUnderline(u);
        break;
      }
      case 0x2A42:
        if (op[0] < std::size(Doc_COLORREFs)) ACHPX->SetColor(Doc_COLORREFs[op[0]]);
        break;
      case 0x6870:  // sprmCCv: a COLORREF, the automatic colour included
        if (size >= 4) ACHPX->SetColor(QuarnDocColorRef(GetLE32(op)));
        break;
      case 0x2A0C:  // sprmCHighlight: 0 none, else a colour index in the enumeration's order
        ACHPX->SetHighlightColor(op[0] >= 1 && op[0] <= 16 ? static_cast<TQuarnHighlighColor>(op[0] - 1)
                                                           : ahcNone);
        break;
      case 0x2A48:  // sprmCIss: 0 normal, 1 superscript, 2 subscript
        if (op[0] <= 2)
          ACHPX->SetSubSuperscript(op[0] == 1 ? oqcssSuperscript : op[0] == 2 ? oqcssSubscript : oqcssNone);
        break;
      case 0xCA71:  // sprmCShd: size byte, foreground and background COLORREF, pattern
        if (size >= 9) ACHPX->SetFillColor(QuarnDocColorRef(GetLE32(op + 5)));
        break;
      case 0x8840:  // sprmCDxaSpace: room after each character, in twips
        ACHPX->SetAsFloat(oqciCharSpacing, std::clamp(static_cast<int16_t>(GetLE16(op)) / 20.0,
                                                      -kQuarnMaxCharSpacing, kQuarnMaxCharSpacing));
        break;
      case 0x4A43:
        if (uint16_t hps = GetLE16(op); hps > 0) ACHPX->SetSize(hps / 2.0);
        break;
      case 0x4A4F:
        // An index outside the font table leaves the font as it is.
        if (uint16_t f = GetLE16(op); f < FFonts.size() && !FFonts[f].FxszFfn.empty())
          ACHPX->SetFontName(FFonts[f].FxszFfn);
        break;
      default:  // sprmCPicLocation among them: pictures are not imported
        break;
    }
  });
}

void TQuarnReadDOC::ReadPapx(const std::string& AGrpprl, TQuarnPAPX* APAPX) {
  WalkGrpprl(AGrpprl, [&](uint16_t code, const uint8_t* op, size_t size) {
    switch (code) {
      case 0x2403:
        if (op[0] <= 2)
          APAPX->SetAlignment(static_cast<TQuarnPapTextAlign>(op[0]));
        else if (op[0] <= 5)
          APAPX->SetAlignment(oqptaJustify);
        break;
      case 0x2441:  // sprmPFBiDi and sprmPJc: where the paragraph is built, with sprmPJc80
      case 0x2461:
        break;
      case 0x442D:
        if (uint32_t ico = (GetLE16(op) >> 5) & 0x1F; ico < std::size(Doc_COLORREFs))
          APAPX->SetColor(Doc_COLORREFs[ico]);
        break;
      case 0x840E:  // sprmPDxaRight, and sprmPDxaRight80's later edition
      case 0x845D:
        APAPX->SetIndentRight(static_cast<int16_t>(GetLE16(op)) / 20.0);
        break;
      case 0x840F:  // sprmPDxaLeft, and its later edition
      case 0x845E:
        APAPX->SetIndentLeft(static_cast<int16_t>(GetLE16(op)) / 20.0);
        break;
      case 0x8411:  // sprmPDxaLeft1, and its later edition: first line, negative for hanging
      case 0x8460: {
        double fi = static_cast<int16_t>(GetLE16(op)) / 20.0;
        if (fi >= 0) {
          APAPX->SetIndentFirstLine(fi);
          APAPX->SetIndentHanging(0);
        } else {
          APAPX->SetIndentHanging(-fi);
          APAPX->SetIndentFirstLine(0);
        }
        break;
      }
      case 0xA413:
        APAPX->SetSpaceBefore(GetLE16(op) / 20.0);
        break;
      case 0xA414:
        APAPX->SetSpaceAfter(GetLE16(op) / 20.0);
        break;
      case 0x6412: {
        // The line spacing: a height in twips and whether it is a multiple of single spacing
        // (in 240ths); otherwise a positive height is the least a line takes, a negative one exact.
        auto dya = static_cast<int16_t>(GetLE16(op));
        bool mult = GetLE16(op + 2) != 0;
        TQuarnPAPLineSpacingType kind = mult ? aplstMultiple : dya < 0 ? aplstExactly : aplstAtLeast;
        if (mult && dya == 240) kind = aplstSingle;
        if (dya == 0) break;
        APAPX->SetLineSpacingType(kind);
        APAPX->SetLineSpacing(std::min(std::abs(dya / 240.0), 100.0));
        break;
      }
      case 0x2405:
        APAPX->SetKeepLines(op[0] != 0);
        break;
      case 0x2406:
        APAPX->SetKeepNext(op[0] != 0);
        break;
      case 0x2407:
        APAPX->SetPageBreakBefore(op[0] != 0);
        break;
      case 0x2431:
        APAPX->SetWidowControl(op[0] != 0);
        break;
      case 0x246D:  // sprmPFContextualSpacing
        APAPX->SetContextualSpacing(op[0] != 0);
        break;
      case 0x6425:
      case 0x460B:  // the list instance and level, read with the paragraph
      case 0x260A:
        break;
      case 0xC60D: {
        // sprmPChgTabsPapx: tab stops taken away (count, positions), then tab stops added
        // (count, positions, then a descriptor byte each: alignment in the low 3 bits, leader in
        // the next 3). Bar tabs draw a line rather than stop the text, and are left out.
        size_t at = 1;
        if (size < at + 1) break;
        size_t del = op[at++];
        if (size < at + 2 * del + 1) break;
        TQuarnTabStops* tabs = APAPX->AddTabStops();
        for (size_t i = 0; i < del; ++i, at += 2)
          if (int32_t k = tabs->Find(static_cast<int16_t>(GetLE16(op + at)) / 20.0); k >= 0) tabs->Delete(k);
        size_t add = op[at++];
        if (size < at + 3 * add) break;
        const uint8_t* pos = op + at;
        const uint8_t* tbd = pos + 2 * add;
        static constexpr TQuarnTabStopAlignment kJc[] = {atsaLeft,  atsaCenter, atsaRight, atsaDecimal,
                                                         atsaClear, atsaLeft,   atsaLeft,  atsaLeft};
        for (size_t i = 0; i < add; ++i) {
          uint8_t jc = tbd[i] & 7, tlc = (tbd[i] >> 3) & 7;
          if (jc == 4) continue;
          double x = static_cast<int16_t>(GetLE16(pos + 2 * i)) / 20.0;
          if (int32_t k = tabs->Find(x); k >= 0) tabs->Delete(k);
          tabs->Add(x, kJc[jc], tlc <= atslMiddleDot ? static_cast<TQuarnTabStopLeader>(tlc) : atslNone);
        }
        break;
      }
      case 0xC64D:  // shading: size byte, foreground and background COLORREF, pattern
        if (size >= 9) APAPX->SetColor(QuarnDocColorRef(GetLE32(op + 5)));
        break;
      case 0xC64E:
      case 0xC64F:
      case 0xC650:
      case 0xC651: {
        // A border: size byte, COLORREF, width in eighths of a point, type, space and flags.
        if (size < 9) break;
        TQuarnDocPropBorder* b = code == 0xC64E   ? APAPX->AddBorderTop()
                                 : code == 0xC64F ? APAPX->AddBorderLeft()
                                 : code == 0xC650 ? APAPX->AddBorderBottom()
                                                  : APAPX->AddBorderRight();
        uint8_t width = op[5], type = op[6];
        double w = type >= 64 ? width : width > 1 ? width / 8.0 : 0.25;
        b->SetVals(w, QuarnDocColorRef(GetLE32(op + 1)), QuarnDocBorderStyle(type), op[7] & 0x1F);
        break;
      }
      default:
        AddUnknownSprm(code);
        break;
    }
  });
}

void TQuarnReadDOC::AddUnknownSprm(uint16_t ACode) {
  for (int32_t i = 0; i < FUnknownSprm.Count(); ++i)
    if (FUnknownSprm.Tag(i) == ACode) return;
  std::string_view name = QuarnSprmName(ACode);
  UString text = name.empty() ? Format(u"%.4X", ACode) : Utf8ToUtf16(name);
  FUnknownSprm.AddObject(text, reinterpret_cast<void*>(static_cast<intptr_t>(ACode)));
}

bool QuarnIsEncryptedDoc(std::string ABytes) {
  try {
    TOqMSWordStreams streams;
    streams.OpenMemory(std::move(ABytes), u"encrypted.doc");
    std::string doc = streams.DocStream()->ReadAll();
    return doc.size() >= 12 && GetLE16(Bytes(doc)) == 0xA5EC &&
           (GetLE16(Bytes(doc) + 10) & TQuarnDocFIB::fEncrypted) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void QuarnInstallDocReader() {
  QuarnRegisterReader(
      aftDOC, [](TQuarnLogDocEditor& ADoc) { return std::make_unique<TQuarnDocReaderAdapter>(ADoc); });
}

void QuarnRemoveDocReader() { QuarnRegisterReader(aftDOC, nullptr); }

}  // namespace quarn
