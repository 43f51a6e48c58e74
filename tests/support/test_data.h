// Paths of test fixtures under tests/data.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The fixture at `relative` below the directory named by QUARN_TEST_DATA; without that variable
// the tests are assumed to run in tests/ and "data" is used.
inline std::string TestDataPath(std::string_view relative) {
  const char* root = std::getenv("QUARN_TEST_DATA");
  std::string path = root && *root ? root : "data";
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(relative);
  return path;
}

// The whole content of a file, empty when it cannot be read.
inline std::string ReadTestFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The rows of a tab-separated fixture below tests/data, each split at its tabs; empty lines and
// lines starting with '#' are skipped. A missing file gives no rows.
inline std::vector<std::vector<std::string>> ReadTsvRows(std::string_view relative) {
  std::ifstream in(TestDataPath(relative));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    size_t b = 0, t;
    while ((t = line.find('\t', b)) != std::string::npos) {
      cols.push_back(line.substr(b, t - b));
      b = t + 1;
    }
    cols.push_back(line.substr(b));
    rows.push_back(std::move(cols));
  }
  return rows;
}
