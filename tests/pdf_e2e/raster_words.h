// Reading what poppler's tools make of a PDF page: the grey levels pdftoppm -gray writes (PGM)
// and the word boxes pdftotext -bbox writes, for tests that probe the page where a word stands.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace quarn::pdftest
