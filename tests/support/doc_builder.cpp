#include "support/doc_builder.h"

#include <algorithm>
#include <stdexcept>

#include "base/bytes.h"
#include "base/code_page.h"
#include "base/streams.h"
#include "formats/doc/doc_streams.h"

namespace quarn::testing_support {

namespace {

void PutLE16(std::string& s, size_t at, uint16_t v) { SetLE16(reinterpret_cast<uint8_t*>(&s[at]), v); }
void PutLE32(std::string& s, size_t at, uint32_t v) { SetLE32(reinterpret_cast<uint8_t*>(&s[at]), v); }
void PadTo(std::string& s, size_t multiple) {
  s.resize((s.size() + multiple - 1) / multiple * multiple, '\0');
}

struct FcRun {
  uint32_t Start, End;
  std::string Grpprl;
};

// Packs runs into 512-byte property pages: FCs first, then one offset byte (character pages) or
// 13-byte entry (paragraph pages) per run, the property records from the page's end down.
std::vector<size_t> WritePages(std::string& ADoc, const std::vector<FcRun>& ARuns, bool APapx,
                               std::string& APlc, bool APadOdd = false) {
  std::vector<size_t> pages;
  std::vector<uint32_t> firstFcs;
  if (ARuns.empty()) return pages;
  const size_t entry = APapx ? 13 : 1, maxRuns = APapx ? 29 : 101;
  size_t i = 0;
  while (i < ARuns.size()) {
    std::string page(512, '\0');
    size_t n = 0, top = 511;
    std::vector<std::pair<size_t, uint8_t>> offsets;
    while (i + n < ARuns.size() && n < maxRuns) {
      const std::string& g = ARuns[i + n].Grpprl;
      // A paragraph record holds the style index (2 bytes) before its modifiers.
      size_t body = APapx ? 2 + g.size() : g.size();
      const bool inWords = APapx && (body % 2 == 0 || APadOdd);
      size_t rec =
          g.empty() && !APapx ? 0 : (APapx ? (inWords ? 2 + (body + 1) / 2 * 2 : 1 + body) : 1 + body);
      if (rec > top) break;
      size_t newTop = rec ? (top - rec) & ~size_t(1) : top;
      if (4 * (n + 2) + entry * (n + 1) > newTop) break;
      uint8_t off = 0;
      if (rec) {
        top = newTop;
        off = static_cast<uint8_t>(top / 2);
        if (APapx) {
          if (!inWords) {
            page[top] = static_cast<char>((body + 1) / 2);
            page[top + 1] = page[top + 2] = 0;
            std::copy(g.begin(), g.end(), page.begin() + static_cast<long>(top + 3));
          } else {
            page[top] = 0;
            page[top + 1] = static_cast<char>((body + 1) / 2);
            page[top + 2] = page[top + 3] = 0;
            std::copy(g.begin(), g.end(), page.begin() + static_cast<long>(top + 4));
          }
        } else {
          page[top] = static_cast<char>(g.size());
          std::copy(g.begin(), g.end(), page.begin() + static_cast<long>(top + 1));
        }
      }
      offsets.push_back({n, off});
      ++n;
    }
    if (n == 0) throw std::runtime_error("a property record does not fit a page");
    for (size_t k = 0; k < n; ++k) PutLE32(page, 4 * k, ARuns[i + k].Start);
    PutLE32(page, 4 * n, ARuns[i + n - 1].End);
    for (auto [k, off] : offsets) page[4 * (n + 1) + entry * k] = static_cast<char>(off);
    page[511] = static_cast<char>(n);
    PadTo(ADoc, 512);
    pages.push_back(ADoc.size());
    firstFcs.push_back(ARuns[i].Start);
    ADoc += page;
    i += n;
  }
  // The bin table: the first FC of each page, the last run's end, then the page numbers.
  for (uint32_t fc : firstFcs) AppendLE32(APlc, fc);
  AppendLE32(APlc, ARuns.empty() ? 0 : ARuns.back().End);
  for (size_t p : pages) AppendLE32(APlc, static_cast<uint32_t>(p / 512));
  return pages;
}

}  // namespace

std::string Sprm(uint16_t ACode, std::initializer_list<uint8_t> AOperand) {
  std::string s;
  AppendLE16(s, ACode);
  for (uint8_t b : AOperand) s.push_back(static_cast<char>(b));
  return s;
}

std::string Sprm16(uint16_t ACode, uint16_t AValue) {
  std::string s;
  AppendLE16(s, ACode);
  AppendLE16(s, AValue);
  return s;
}

void TTestDocBuilder::BuildStreams(std::string& ADoc, std::string& ATable, TDocLayout& ALayout) const {
  ALayout = TDocLayout();
  ADoc.assign(1024, '\0');
  ATable.clear();
  // --- text ---
  ALayout.TextStart = ADoc.size();
  std::vector<uint32_t> cps{0}, fcs, offs;
  std::u16string all;
  for (const Piece& p : Pieces) {
    offs.push_back(static_cast<uint32_t>(ADoc.size()));
    if (p.Compressed) {
      fcs.push_back(static_cast<uint32_t>(ADoc.size() * 2) | 0x40000000u);
      ADoc += Utf16ToCodePage(p.Text, 1252);
    } else {
      fcs.push_back(static_cast<uint32_t>(ADoc.size()));
      for (char16_t c : p.Text) AppendLE16(ADoc, c);
    }
    cps.push_back(cps.back() + static_cast<uint32_t>(p.Text.size()));
    all += p.Text;
  }
  // The byte offset of a character position (the pieces lie one after the other).
  auto fcOf = [&](uint32_t cp) -> uint32_t {
    for (size_t i = 0; i < Pieces.size(); ++i)
      if (cp < cps[i + 1] || i + 1 == Pieces.size())
        return offs[i] + (cp - cps[i]) * (Pieces[i].Compressed ? 1 : 2);
    return static_cast<uint32_t>(ALayout.TextStart);
  };
  // --- property pages ---
  std::vector<FcRun> chpx;
  if (Runs.empty()) {
    for (size_t i = 0; i < Pieces.size(); ++i)
      if (!Pieces[i].Text.empty()) chpx.push_back({fcOf(cps[i]), fcOf(cps[i + 1]), {}});
  } else {
    for (const Run& r : Runs)
      chpx.push_back({fcOf(r.From), fcOf(std::min<uint32_t>(r.To, all.size())), r.Grpprl});
  }
  std::vector<FcRun> papx;
  uint32_t start = 0;
  int para = 0;
  for (uint32_t cp = 0; cp < all.size(); ++cp) {
    if (all[cp] != 13 && all[cp] != 7) continue;
    auto g = ParaGrpprl.find(para++);
    papx.push_back({fcOf(start), fcOf(cp + 1), g == ParaGrpprl.end() ? std::string() : g->second});
    start = cp + 1;
  }
  std::string plcChpx, plcPapx;
  ALayout.ChpxPages = WritePages(ADoc, chpx, false, plcChpx);
  ALayout.PapxPages = WritePages(ADoc, papx, true, plcPapx, PadOddParaRecords);
  if (WithSection) {
    ALayout.Sepx = ADoc.size();
    AppendLE16(ADoc, static_cast<uint16_t>(SectionGrpprl.size()));
    ADoc += SectionGrpprl;
  }
  // --- table stream: fonts, bin tables, piece table ---
  ALayout.Fonts = ATable.size();
  if (!Fonts.empty()) {
    AppendLE16(ATable, static_cast<uint16_t>(Fonts.size()));
    AppendLE16(ATable, 0);
    for (const Font& f : Fonts) {
      std::string ffn(39, '\0');
      ffn[0] = 0x26;         // variable pitch, swiss
      PutLE16(ffn, 1, 400);  // weight
      ffn[4] = f.Alt.empty() ? 0 : static_cast<char>(f.Name.size() + 1);
      for (char16_t c : f.Name) AppendLE16(ffn, c);
      AppendLE16(ffn, 0);
      if (!f.Alt.empty()) {
        for (char16_t c : f.Alt) AppendLE16(ffn, c);
        AppendLE16(ffn, 0);
      }
      ATable.push_back(static_cast<char>(ffn.size()));
      ATable += ffn;
    }
  }
  size_t fontsSize = ATable.size() - ALayout.Fonts;
  ALayout.PlcBteChpx = ATable.size();
  ATable += plcChpx;
  ALayout.PlcBtePapx = ATable.size();
  ATable += plcPapx;
  if (WithSection) {
    ALayout.PlcfSed = ATable.size();
    AppendLE32(ATable, 0);
    AppendLE32(ATable, static_cast<uint32_t>(all.size()));
    AppendLE16(ATable, 0);  // fn
    AppendLE32(ATable, static_cast<uint32_t>(ALayout.Sepx));
    AppendLE16(ATable, 0);  // fnMpr
    AppendLE32(ATable, 0);  // fcMpr
  }
  ALayout.Clx = ATable.size();
  for (const std::string& prc : Prcs) {
    ATable.push_back(1);
    AppendLE16(ATable, static_cast<uint16_t>(prc.size()));
    ATable += prc;
  }
  ATable.push_back(2);
  AppendLE32(ATable, static_cast<uint32_t>(4 * cps.size() + 8 * Pieces.size()));
  for (uint32_t cp : cps) AppendLE32(ATable, cp);
  for (size_t i = 0; i < Pieces.size(); ++i) {
    AppendLE16(ATable, 0);
    AppendLE32(ATable, fcs[i]);
    AppendLE16(ATable, 0);
  }
  size_t clxSize = ATable.size() - ALayout.Clx;
  // --- file information block ---
  PutLE16(ADoc, 0, WIdent);
  PutLE16(ADoc, 2, 0x00C1);  // nFib of Word 97
  PutLE16(ADoc, 10, static_cast<uint16_t>(Flags1 | (Use1Table ? 0x0200 : 0)));
  PutLE32(ADoc, 24, static_cast<uint32_t>(ALayout.TextStart));  // fcMin
  PutLE32(ADoc, 28, fcOf(static_cast<uint32_t>(all.size())));   // fcMac
  PutLE16(ADoc, 32, 14);
  PutLE16(ADoc, 62, 22);
  PutLE32(ADoc, 64, static_cast<uint32_t>(ADoc.size()));  // cbMac
  PutLE32(ADoc, 76, CcpText == 0xFFFFFFFF ? static_cast<uint32_t>(all.size()) : CcpText);
  PutLE16(ADoc, 152, 93);
  auto pair = [&](size_t AIndex, size_t AFc, size_t ALcb) {
    PutLE32(ADoc, ALayout.FibRgFcLcb + 8 * AIndex, static_cast<uint32_t>(AFc));
    PutLE32(ADoc, ALayout.FibRgFcLcb + 8 * AIndex + 4, static_cast<uint32_t>(ALcb));
  };
  pair(15, ALayout.Fonts, fontsSize);
  pair(12, ALayout.PlcBteChpx, plcChpx.size());
  pair(13, ALayout.PlcBtePapx, plcPapx.size());
  pair(33, ALayout.Clx, clxSize);
  if (WithSection) pair(6, ALayout.PlcfSed, 20);
}

std::string TTestDocBuilder::Build() const {
  std::string doc, tbl;
  TDocLayout layout;
  BuildStreams(doc, tbl, layout);
  if (Tamper) Tamper(doc, tbl, layout);
  TOqMSWordStreams streams;
  streams.CreateFile(WithData);
  streams.DocStream()->Write(doc.data(), static_cast<int32_t>(doc.size()));
  streams.TblStream()->Write(tbl.data(), static_cast<int32_t>(tbl.size()));
  if (WithData) {
    streams.DataStream()->Write(Data.data(), static_cast<int32_t>(Data.size()));
    streams.DataStream()->Pad(16);
  }
  TMemoryStream out;
  streams.Commit(out);
  std::string bytes = out.DataString();
  if (Use1Table) {
    // The stream set names its table stream "0Table"; a file that says it uses the other one gets
    // that name in its directory (both are six characters, stored as UTF-16).
    const std::string from("0\0T\0a\0b\0l\0e", 11), to("1\0T\0a\0b\0l\0e", 11);
    size_t at = bytes.find(from);
    if (at != std::string::npos) bytes.replace(at, to.size(), to);
  }
  auto rename = [&](std::string_view AFrom, std::string_view ATo) {
    std::string from, to;
    for (size_t i = 0; i < AFrom.size(); ++i) {
      from += AFrom[i];
      from += '\0';
      to += ATo[i];
      to += '\0';
    }
    size_t at = bytes.find(from);
    if (at != std::string::npos) bytes.replace(at, to.size(), to);
  };
  if (UpperCaseNames) {
    rename("WordDocument", "WORDDOCUMENT");
    rename(Use1Table ? "1Table" : "0Table", Use1Table ? "1TABLE" : "0TABLE");
  }
  return bytes;
}

TTestDocBuilder MakeDocOfParagraphs(int32_t AParas) {
  TTestDocBuilder b;
  std::u16string text;
  uint32_t at = 0;
  for (int32_t i = 0; i < AParas; ++i) {
    std::u16string lead = u"Paragraph " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u" with ";
    std::u16string word = u"bold";
    std::u16string tail = u" words, a tab\tand some more plain text.\r";
    b.Runs.push_back({at, at + static_cast<uint32_t>(lead.size()), {}});
    at += static_cast<uint32_t>(lead.size());
    b.Runs.push_back({at, at + static_cast<uint32_t>(word.size()), Sprm(0x0835, {1})});
    at += static_cast<uint32_t>(word.size());
    b.Runs.push_back({at, at + static_cast<uint32_t>(tail.size()), {}});
    at += static_cast<uint32_t>(tail.size());
    text += lead + word + tail;
    b.ParaGrpprl[i] = Sprm16(0x840F, 360);
  }
  b.Pieces.push_back({text, true});
  return b;
}

}  // namespace quarn::testing_support
