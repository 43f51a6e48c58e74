// Helpers of the PDF tests: saving documents to bytes or files and running the independent
// checking tools (qpdf, pdfinfo) when they are installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/streams.h"
#include "pdf/pdf_document.h"
#include "support/run_command.h"

namespace quarn::pdftest {

inline std::string SaveToBytes(TPdfDocument& doc, TDateTime modDate = 0) {
  TMemoryStream ms;
  doc.SaveToStream(ms, modDate);
  return ms.DataString();
}

// The bytes a writer produced, through a callback that writes with it.
template <class F>
std::string Written(F f, TPdfDocument* doc = nullptr) {
  TMemoryStream ms;
  TPdfWrite w(doc, &ms);
  f(w);
  return w.ToPDFString();
}

// A fresh path in the system temporary folder.
inline std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir && *dir ? dir : "/tmp";
  return base + "/quarn_pdf_" + std::to_string(::getpid()) + "_" + name;
}

inline std::string WriteTemp(const std::string& name, const std::string& bytes) {
  std::string path = TempPath(name);
  WriteFileBytes(path, bytes);
  return path;
}

using TRun = test::TCommandResult;

// Runs a shell command, stdout and stderr together.
inline TRun RunTool(const std::string& command) { return test::RunCommand(command + " 2>&1"); }

inline bool HaveTool(const std::string& tool) { return RunTool("command -v " + tool).Status == 0; }

#define QUARN_REQUIRE_TOOL(tool) \
  if (!::quarn::pdftest::HaveTool(tool)) GTEST_SKIP() << tool " is not installed"

// qpdf --check must pass (exit 0, no warnings).
inline void ExpectQpdfCheck(const std::string& path, const std::string& password = "") {
  std::string cmd = "qpdf --check ";
  if (!password.empty()) cmd += "--password=" + password + " ";
  TRun r = RunTool(cmd + "'" + path + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Output.find("WARNING"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("No syntax or stream encoding errors found"), std::string::npos) << r.Output;
}

// Writes the bytes to a temporary file, checks it with qpdf when installed and removes it.
inline void QpdfCheckBytes(const std::string& name, const std::string& bytes) {
  if (!HaveTool("qpdf")) return;
  std::string path = WriteTemp(name, bytes);
  ExpectQpdfCheck(path);
  std::remove(path.c_str());
}

}  // namespace quarn::pdftest
