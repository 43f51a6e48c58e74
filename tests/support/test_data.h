// Paths of test fixtures under tests/data.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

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
