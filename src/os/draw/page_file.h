// Pages drawn into Image32 pictures, written to a file target: one PDF file holding every page as a
// picture at the device resolution, or one PNG file per page. Everything is written under temporary
// names beside the targets and renamed when the document ends, so an aborted or failed job leaves
// no partial file behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/output_file.h"
#include "os/draw/image32.h"

struct _cairo_surface;

namespace quarn::os {

enum TPageFileKind : uint8_t { pfkPdf, pfkPng };

// PDF for a target ending in ".pdf" (case ignored), PNG otherwise.
TPageFileKind PageFileKindOf(const std::string& target);
// The file of page n (1-based) of a PNG target: "dir/name.png" gives "dir/name-0001.png".
std::string PngPageName(const std::string& target, int32_t page);

// Writes a picture as PNG under a temporary name beside path and renames it over path. Raises
// EFCreateError naming path when the file cannot be written (the temporary is removed).
void WritePngFile(const Image32& image, const std::string& path);
// Writes a picture as PNG into an output's temporary and closes the output, which then waits for
// its commit (TQuarnOutputFile::CommitAll for a run of pages). Raises EFCreateError naming the
// output's target when it cannot be written.
void WritePngOutput(const Image32& image, TQuarnOutputFile& out);

class PageFileWriter {
 public:
  // ppi: the resolution the pages are drawn at (PDF pages get their size in points from it).
  PageFileWriter(std::string target, int32_t ppi);
  ~PageFileWriter();  // aborts an unfinished job
  PageFileWriter(const PageFileWriter&) = delete;
  PageFileWriter& operator=(const PageFileWriter&) = delete;

  // Adds a finished page. Raises EFCreateError naming the target when it cannot be written.
  void AddPage(const Image32& page);
  // Renames the temporaries to their targets; raises EFCreateError when that fails (and aborts).
  void Finish();
  // Removes whatever was written.
  void Abort();
  int32_t Pages() const { return FPages; }
  // The files the finished job wrote.
  const std::vector<std::string>& Files() const { return FFinal; }

 private:
  std::string FTarget;
  int32_t FPPI;
  TPageFileKind FKind;
  _cairo_surface* FPdf = nullptr;
  int32_t FPages = 0;
  bool FDone = false;
  std::vector<std::unique_ptr<TQuarnOutputFile>> FOutputs;  // in page order (one for PDF)
  std::vector<std::string> FFinal;
};

}  // namespace quarn::os
