#include "formats/doc/doc_reader.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "base/bytes.h"
#include "base/exception.h"
#include "base/format.h"
#include "editor/log_editor.h"
#include "formats/doc/doc_types.h"
#include "model/document/log_document.h"
#include "model/props/chp.h"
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
constexpr size_t kPlcfSed = 6, kPlcfBteChpx = 12, kPlcfBtePapx = 13, kSttbfFfn = 15, kDop = 31, kClx = 33;
// The nFib of Word 97; earlier versions write smaller numbers (101 for Word 6.0, 104 for Word 95).
constexpr uint16_t kNFibWord97 = 0x00C1;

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
  if (FFIB.lcbSttbfffn != 0) ReadFonts(tbl);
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
  FFIB.cbRgFcLcb = GetLE16(d + kCbRgFcLcb);
  // The reader needs the 93 pairs of the Word 97 block, and the block must lie in the stream.
  if (FFIB.cbRgFcLcb < 93 || !Fits(kFibRgFcLcb, FFIB.cbRgFcLcb * 8u, AStream.size()))
    Invalid("the file information block's table of parts lies outside the stream");
  auto pair = [&](size_t AIndex, uint32_t& AFc, uint32_t& ALcb) {
    AFc = GetLE32(d + kFibRgFcLcb + 8 * AIndex);
    ALcb = GetLE32(d + kFibRgFcLcb + 8 * AIndex + 4);
  };
  pair(kSttbfFfn, FFIB.fcSttbfffn, FFIB.lcbSttbfffn);
  pair(kClx, FFIB.fcClx, FFIB.lcbClx);
  pair(kPlcfSed, FFIB.fcPlcfSed, FFIB.lcbPlcfSed);
  pair(kPlcfBteChpx, FFIB.fcPlcfbteChpx, FFIB.lcbPlcfbteChpx);
  pair(kPlcfBtePapx, FFIB.fcPlcfbtePapx, FFIB.lcbPlcfbtePapx);
}

void TQuarnReadDOC::ReadSection(const std::string& ATable, const std::string& AStream) {
  // The page of the first section: its modifiers change the format's default section (a letter
  // page, portrait, margins of 1.25 inches left and right and 1 inch top and bottom). A section
  // table that does not fit leaves the document's own page; the text does not depend on it.
  FSection.reset();
  uint32_t lcb = FFIB.lcbPlcfSed;
  if (lcb < 20 || (lcb - 4) % 16 != 0 || !Fits(FFIB.fcPlcfSed, lcb, ATable.size())) return;
  uint32_t n = (lcb - 4) / 16;
  const uint8_t* sed = Bytes(ATable) + FFIB.fcPlcfSed + 4 * (n + 1);
  TSection sec;
  uint32_t fcSepx = GetLE32(sed + 2);
  if (fcSepx != 0xFFFFFFFF) {
    if (!Fits(fcSepx, 2, AStream.size())) return;
    uint16_t cb = GetLE16(Bytes(AStream) + fcSepx);
    if (!Fits(fcSepx + 2u, cb, AStream.size())) return;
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
        default:
          break;
      }
    });
  }
  FSection = sec;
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
    if (crun == 0 || crun > maxRuns || 4 * (crun + 1) + entry * crun > 511)
      Invalid("a formatting page counts more runs than it holds");
    for (size_t i = 0; i < crun; ++i) {
      uint32_t a = GetLE32(page + 4 * i), b = GetLE32(page + 4 * (i + 1));
      if (b <= a) continue;  // an empty or reversed run describes nothing
      uint8_t off = page[4 * (crun + 1) + entry * i];
      std::string grpprl;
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
        if (OverlapsText(a, b)) FPapxRuns.push_back({a, b, offs, std::move(grpprl)});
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
    uint32_t mark = p.End() - (p.Compressed() ? 1 : 2);
    auto it = std::upper_bound(FPapxRuns.begin(), FPapxRuns.end(), mark,
                               [](uint32_t m, const TPapxRun& r) { return m < r.Start; });
    if (it == FPapxRuns.begin() || mark >= (it - 1)->End) continue;
    p.FPapxOffs = (it - 1)->Offs;
    p.FGrpprl = (it - 1)->Grpprl;
  }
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
  void Run(UStringView AText, const TQuarnCHPX* ACHPX, int ARevision) {
    FCHPX = ACHPX && ACHPX->Count() > 0 ? ACHPX : nullptr;
    FRevType = ARevision;
    for (UChar c : AText) Char(c);
    Flush();
  }

  // Ends the open paragraph at a mark and returns it. A table row's end mark ends no paragraph
  // of its own: it gives nil, and text before it (there is none in a sound file) stays open.
  TQuarnLogPara* Mark(bool ARowEnd) {
    Flush();
    if (ARowEnd && !FPara) return nullptr;
    TQuarnLogPara* p = Para();
    FPara = nullptr;
    return p;
  }

  void Finish() { Flush(); }

 private:
  void Char(UChar c) {
    if (c == 19) {
      FFields.push_back(true);
      return;
    }
    if (c == 20 || c == 21) {
      if (FFields.empty()) return;
      if (c == 20)
        FFields.back() = false;
      else
        FFields.pop_back();
      return;
    }
    // The field code is dropped, its result kept.
    if (std::find(FFields.begin(), FFields.end(), true) != FFields.end()) return;
    if (c == 9 || c == 11 || c == 12) {
      Flush();
      TQuarnLogPara* p = Para();
      TQuarnCharRun* r = c == 9 ? static_cast<TQuarnCharRun*>(p->Runs()->AddTab())
                                : p->Runs()->AddBreak(c == 11 ? acrbtLineBreak : acrbtPageBreak);
      if (FCHPX) r->SetCHPX(FCHPX);
      Mark(r);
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

  TQuarnLogParas* FParas;
  TQuarnLogPara* FPara = nullptr;
  const TQuarnCHPX* FCHPX = nullptr;
  TQuarnRevision* FRevision;
  int FRevType = -1;
  int32_t FRevisionId = 0;
  UString FText;
  std::vector<bool> FFields;  // open fields: true while in their code
};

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
  TQuarnLogParas* paras = FDoc->Paras();
  if (FSection && FDoc->SEP()) {
    TQuarnSEP* sep = FDoc->SEP();
    const TSection& s = *FSection;
    // A value the file spoils (none, or a page with no room) keeps the format's default.
    auto pt = [](int32_t ATwips, int32_t ADefault) { return (ATwips > 0 ? ATwips : ADefault) / 20.0; };
    sep->SetPageWidth(pt(s.Width, 12240));
    sep->SetPageHeight(pt(s.Height, 15840));
    if (s.Landscape) sep->SetLandscape(true);
    sep->SetMargLeft(pt(s.Left, 1800));
    sep->SetMargRight(pt(s.Right, 1800));
    sep->SetMargTop(pt(s.Top, 1440));
    sep->SetMargBottom(pt(s.Bottom, 1440));
    sep->CheckValues();
  }
  TQuarnParasReadScope update(editor, paras);

  // The main text comes first; notes, headers, comments and text boxes follow it.
  uint32_t limit = FTextChunks.empty() ? 0 : FTextChunks.back().CP;
  if (FFIB.ccpText != 0 && FFIB.ccpText < limit) limit = FFIB.ccpText;
  TQuarnCHP* master = paras->RootManager() ? paras->RootManager()->MasterCHP() : nullptr;
  // Runs that share a property record share its properties, read once.
  std::unordered_map<uint32_t, std::unique_ptr<TQuarnCHPX>> chpxs;
  auto chpxOf = [&](uint32_t AOffs) -> const TQuarnCHPX* {
    if (AOffs == 0) return nullptr;
    auto [it, added] = chpxs.try_emplace(AOffs);
    if (added) {
      it->second = std::make_unique<TQuarnCHPX>(master);
      ReadChpx(FChpxGrpprl[AOffs], it->second.get());
    }
    return it->second.get();
  };
  TDocBuilder b(paras, editor ? editor->Revision() : nullptr);
  for (TQuarnDocPara& p : FParas) {
    if (p.FCP >= limit) break;
    uint32_t cp = p.FCP;
    for (const TQuarnDocCharRun& r : p.FCharRuns) {
      if (cp >= limit) break;
      UStringView text = r.FText;
      if (text.size() > limit - cp) text = text.substr(0, limit - cp);
      cp += static_cast<uint32_t>(r.FText.size());
      bool endsPara = !text.empty() && IsMark(text.back()) && &r == &p.FCharRuns.back();
      if (endsPara) text.remove_suffix(1);
      b.Run(text, chpxOf(r.FChpxOffs), RevisionOf(r.FChpxOffs));
      if (endsPara) {
        TQuarnLogPara* para = b.Mark(p.FText.back() == kCellMark && IsRowEnd(p.FGrpprl));
        if (para && !p.FGrpprl.empty()) ReadPapx(p.FGrpprl, para->AddPAPX());
      }
    }
  }
  b.Finish();
  if (!editor) FDoc->CaretToBeginning();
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

void TQuarnReadDOC::ReadChpx(const std::string& AGrpprl, TQuarnCHPX* ACHPX) const {
  WalkGrpprl(AGrpprl, [&](uint16_t code, const uint8_t* op, size_t size) {
    switch (code) {
      case 0x0835:  // bold: 0 off, 1 on; 0x80 as the style (not bold), 0x81 its opposite
        if (op[0] == 0 || op[0] == 0x80)
          ACHPX->SetBold(false);
        else if (op[0] == 1 || op[0] == 0x81)
          ACHPX->SetBold(true);
        break;
      case 0x2A3E: {
        TQuarnChpUnderline u;
        if (QuarnDocUnderline(op[0], u)) ACHPX->SetUnderline(u);
        break;
      }
      case 0x2A42:
        if (op[0] < std::size(Doc_COLORREFs)) ACHPX->SetColor(Doc_COLORREFs[op[0]]);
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
    (void)size;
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
      case 0xA413:
        APAPX->SetSpaceBefore(GetLE16(op) / 20.0);
        break;
      case 0xA414:
        APAPX->SetSpaceAfter(GetLE16(op) / 20.0);
        break;
      case 0x6412:
      case 0x6425:
        break;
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
