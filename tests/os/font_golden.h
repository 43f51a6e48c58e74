// The golden table tools/font_golden.py derives with fontTools and hb-shape.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_data.h"

struct TGoldenFace {
  std::string File;
  int Index = 0;
  std::map<std::string, double> Metrics;
  std::map<char32_t, int> Advances;
};

struct TGoldenShape {
  std::string File;
  int Index = 0;
  std::u16string Text;
  std::vector<std::pair<unsigned, int>> GlyphClusters;
};

struct TGolden {
  std::map<std::string, std::string> Sha256;
  std::vector<TGoldenFace> Faces;
  std::vector<TGoldenShape> Shapes;
};

inline TGolden LoadGolden() {
  TGolden g;
  std::ifstream in(TestDataPath("fonts/font_golden.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "sha256") {
      std::string file, hex;
      s >> file >> hex;
      g.Sha256[file] = hex;
    } else if (kind == "face") {
      g.Faces.emplace_back();
      s >> g.Faces.back().File >> g.Faces.back().Index;
    } else if (kind == "metric") {
      std::string name;
      double value;
      s >> name >> value;
      g.Faces.back().Metrics[name] = value;
    } else if (kind == "advance") {
      std::string cp;
      int units;
      s >> cp >> units;
      g.Faces.back().Advances[char32_t(std::stoul(cp, nullptr, 16))] = units;
    } else if (kind == "shape") {
      TGoldenShape shape;
      std::string text, pairs;
      s >> shape.File >> shape.Index >> text >> pairs;
      std::istringstream t(text);
      for (std::string unit; std::getline(t, unit, ',');)
        shape.Text.push_back(char16_t(std::stoul(unit, nullptr, 16)));
      std::istringstream p(pairs);
      for (std::string pair; std::getline(p, pair, ',');) {
        size_t eq = pair.find('=');
        shape.GlyphClusters.emplace_back(unsigned(std::stoul(pair.substr(0, eq))),
                                         std::stoi(pair.substr(eq + 1)));
      }
      g.Shapes.push_back(std::move(shape));
    }
  }
  return g;
}
