// Running the quarn command on fixtures in a scratch folder, and reading the colours of the page
// pictures it or pdftoppm writes, for tests that probe what a page shows where.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "os/image/codecs.h"
#include "pdf/pdf_test_util.h"

namespace quarn::pdftest {

// A folder of the running test's own (named by process and test, so suites running at once never
// share one), removed with everything in it.
struct TScratchFolder {
  std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                              ("quarn_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TScratchFolder() { std::filesystem::create_directories(Dir); }
  ~TScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  std::string operator/(const std::string& AName) const { return (Dir / AName).string(); }
};

#ifdef QUARN_CLI
inline TRun RunQuarn(const std::string& AArgs) {
  return RunTool(std::string("'") + QUARN_CLI + "' " + AArgs);
}
#endif

inline os::TPixelBuffer ReadPng(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  os::TPixelBuffer out;
  std::string error;
  EXPECT_TRUE(os::DecodeImage(os::ifPNG, bytes.str(), out, error)) << APath << ": " << error;
  return out;
}

// A fixture of tests/data/docx_pdf; the test fails when the test data's folder is not named.
inline std::string DocxPdfFixture(const std::string& AName) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  EXPECT_NE(data, nullptr) << "QUARN_TEST_DATA is not set";
  return std::string(data ? data : "") + "/docx_pdf/" + AName;
}

// The file's objects written out uncompressed by qpdf, to look for operators and keys in.
inline std::string QdfText(const std::string& APdf) {
  const TRun r = RunTool("qpdf --qdf --object-streams=disable '" + APdf + "' -");
  EXPECT_EQ(r.Status, 0) << r.Output.substr(0, 400);
  return r.Output;
}

// The largest difference of one colour channel between two RGB values.
inline int ChannelDistance(uint32_t A, uint32_t B) {
  int worst = 0;
  for (int shift : {0, 8, 16})
    worst = std::max(worst, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  return worst;
}

}  // namespace quarn::pdftest
