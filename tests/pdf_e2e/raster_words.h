// Reading what poppler's tools make of a PDF page: the grey levels pdftoppm -gray writes (PGM)
// and the word boxes pdftotext -bbox writes, for tests that probe the page where a word stands.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_test_util.h"

namespace quarn::pdftest {

struct TGreyPage {
  int W = 0, H = 0;
  std::vector<unsigned char> Grey;
};

struct TWordBox {
  int page;  // counted from 1
  double x1, y1, x2, y2;
};

// A binary PGM of one byte a pixel; an empty page when the file is missing or not one.
inline TGreyPage ReadGreyPgm(const std::filesystem::path& APath) {
  TGreyPage p;
  std::ifstream in(APath, std::ios::binary);
  std::string magic;
  int maxv = 0;
  in >> magic >> p.W >> p.H >> maxv;
  in.get();
  if (!in || magic != "P5" || p.W <= 0 || p.H <= 0 || maxv > 255) return {};
  p.Grey.resize(size_t(p.W) * size_t(p.H));
  in.read(reinterpret_cast<char*>(p.Grey.data()), std::streamsize(p.Grey.size()));
  if (!in) return {};
  return p;
}

// The words of pdftotext -bbox output in reading order, each with its page and box in points.
inline std::vector<std::pair<std::string, TWordBox>> BboxWords(const std::string& AHtml) {
  static const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<std::pair<std::string, TWordBox>> words;
  std::istringstream html(AHtml);
  int page = 0;
  for (std::string line; std::getline(html, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    std::smatch m;
    if (std::regex_search(line, m, word))
      words.emplace_back(m[5].str(), TWordBox{page, std::stod(m[1].str()), std::stod(m[2].str()),
                                              std::stod(m[3].str()), std::stod(m[4].str())});
  }
  return words;
}

// What the tests see of a fixture converted by the host under test.
struct TConvertedPage {
  TGreyPage Page;  // page 1 at 144 dpi (two pixels a point)
  std::vector<std::pair<std::string, TWordBox>> Words;
};

// Converts tests/data/docx_pdf/AFixture with the host (QUARN_CLI) in a scratch folder of its own
// and reads page 1 in grey levels and the words of the pages AWordPages picks (pdftotext's "-f 1
// -l 1", or "" for every page). Empty when a tool is missing (the tests then skip) or the conversion
// failed, which is also reported as a failure: a fixture that no longer converts must not pass as
// a skip.
inline TConvertedPage ConvertFixture(const std::string& AFixture, const std::string& AWordPages) {
  TConvertedPage out;
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data || std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1"))
    return out;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quarn_fixture_" + fs::path(AFixture).stem().string() +
                                                    "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "out.pdf").string();
  const TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data + "/docx_pdf/" + AFixture +
                         "' '" + pdf + "'");
  if (r.Status == 0 &&
      RunTool("pdftoppm -r 144 -gray -f 1 -l 1 -singlefile '" + pdf + "' '" + (dir / "page").string() + "'")
              .Status == 0) {
    out.Page = ReadGreyPgm(dir / "page.pgm");
    out.Words = BboxWords(RunTool("pdftotext -bbox " + AWordPages + " '" + pdf + "' -").Output);
  } else {
    ADD_FAILURE() << "converting " << AFixture << " to pages failed (status " << r.Status
                  << "): " << r.Output;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return out;
}

// What pdffonts lists of tests/data/docx_pdf/AFixture converted by the host (QUARN_CLI); a
// conversion that fails is a test failure and lists nothing.
inline std::string FixtureFonts(const std::string& AFixture) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data) {
    ADD_FAILURE() << "QUARN_TEST_DATA is not set";
    return {};
  }
  namespace fs = std::filesystem;
  const fs::path pdf = fs::temp_directory_path() / ("quarn_fonts_" + fs::path(AFixture).stem().string() +
                                                    "_" + std::to_string(::getpid()) + ".pdf");
  const TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data + "/docx_pdf/" + AFixture +
                         "' '" + pdf.string() + "'");
  std::string fonts;
  if (r.Status == 0)
    fonts = RunTool("pdffonts '" + pdf.string() + "'").Output;
  else
    ADD_FAILURE() << "converting " << AFixture << " failed (status " << r.Status << "): " << r.Output;
  std::error_code ec;
  fs::remove(pdf, ec);
  return fonts;
}

// The box of the word AText, failing the test (and giving an empty box) when the page lacks it.
inline TWordBox FindWord(const std::vector<std::pair<std::string, TWordBox>>& AWords,
                         const std::string& AText) {
  for (const auto& [text, box] : AWords)
    if (text == AText) return box;
  ADD_FAILURE() << "no word " << AText;
  return TWordBox{0, 0, 0, 0, 0};
}

// The grey level at (AX, AY) in points on a page rasterised at 144 dpi (two pixels a point);
// white outside the page.
inline int GreyAt(int AW, int AH, const std::vector<unsigned char>& AGrey, double AX, double AY) {
  const int x = int(AX * 2), y = int(AY * 2);
  return x < 0 || y < 0 || x >= AW || y >= AH ? 255 : AGrey[size_t(y) * size_t(AW) + size_t(x)];
}

// A test suite over one fixture, converted once before its first test (ConvertFixture): TSuite,
// the suite itself, names the file and the word pages as static constexpr Fixture and WordPages.
// Each suite keeps a page of its own; its tests skip when a tool is missing.
template <class TSuite>
class TConvertedSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Converted = ConvertFixture(TSuite::Fixture, TSuite::WordPages); }
  void SetUp() override {
    if (Converted.Page.Grey.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // The grey level at a point of page 1 (72 to the inch).
  static int At(double AX, double AY) {
    return GreyAt(Converted.Page.W, Converted.Page.H, Converted.Page.Grey, AX, AY);
  }
  static TWordBox Word(const std::string& AText) { return FindWord(Converted.Words, AText); }
  // Every box of the word AText, in reading order.
  static std::vector<TWordBox> All(const std::string& AText) {
    std::vector<TWordBox> boxes;
    for (const auto& [text, box] : Converted.Words)
      if (text == AText) boxes.push_back(box);
    return boxes;
  }
  static bool Has(const std::string& AText) {
    for (const auto& [text, box] : Converted.Words)
      if (text == AText) return true;
    return false;
  }
  // The word nearest left of AText on its line (a list paragraph's label); empty when none.
  static std::string WordLeftOf(const std::string& AText) {
    const TWordBox text = Word(AText);
    std::string found;
    double best = -1;
    for (const auto& [word, box] : Converted.Words)
      if (box.x2 <= text.x1 && box.y1 > text.y1 - 1 && box.y1 < text.y1 + 1 && box.x2 > best) {
        best = box.x2;
        found = word;
      }
    return found;
  }

  static inline TConvertedPage Converted;
};

}  // namespace quarn::pdftest
