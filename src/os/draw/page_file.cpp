#include "os/draw/page_file.h"

#include "os/draw/cairo_internal.h"
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/output_file.h"

namespace quarn::os {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

[[noreturn]] void WriteFailed(const std::string& path, const char* why) {
  throw EFCreateError("Cannot write file \"" + path + "\": " + why);
}

// The system's reason a write to the output's stream failed (a full disk), else AOther.
const char* WriteReason(TFileStream& AStream, const char* AOther) {
  return AStream.LastError() ? std::strerror(AStream.LastError()) : AOther;
}

// Writes the bytes for a C library's output callback. The output's stream raises when the system
// refuses a write; an exception must not unwind through libpng's or cairo's frames, so the failure
// becomes the callback's error code here, and the stream keeps the reason for WriteReason.
bool WriteWhole(TFileStream& AStream, const void* AData, size_t ASize) noexcept {
  try {
    return AStream.Write(AData, static_cast<int64_t>(ASize)) == static_cast<int64_t>(ASize);
  } catch (...) {
    return false;
  }
}

// libpng's failures end here instead of in its own handler, which prints a line of its own; the
// encoder jumps back.
void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// libpng's output, gathered into pieces of some size before they go to the output's stream (its
// own writes come a chunk header or checksum at a time).
struct PngSink {
  TFileStream& Stream;
  std::string Pending;
  bool Put(const char* data, size_t size) {
    Pending.append(data, size);
    return Pending.size() < (size_t(1) << 16) || Drain();
  }
  bool Drain() {
    const bool ok = WriteWhole(Stream, Pending.data(), Pending.size());
    Pending.clear();
    return ok;
  }
};
void PngWrite(png_structp png, png_bytep data, png_size_t size) {
  if (!static_cast<PngSink*>(png_get_io_ptr(png))->Put(reinterpret_cast<const char*>(data), size))
    png_error(png, "write");
}
void PngFlush(png_structp) {}

// cairo's PDF output goes to the output's stream.
cairo_status_t CairoWrite(void* stream, const unsigned char* data, unsigned int size) {
  return WriteWhole(*static_cast<TFileStream*>(stream), data, size) ? CAIRO_STATUS_SUCCESS
                                                                    : CAIRO_STATUS_WRITE_ERROR;
}

// True when every pixel of the picture is a grey (red, green and blue alike): text pages without
// colour, which are written as 8-bit grey, a third of the bytes to compress.
bool IsGrey(const Image32& image) {
  for (int32_t y = 0; y < image.Height(); ++y) {
    const uint8_t* px = image.Bytes() + size_t(y) * size_t(image.Stride());
    for (int32_t x = 0; x < image.Width(); ++x, px += 4)
      if (px[0] != px[1] || px[1] != px[2]) return false;
  }
  return true;
}

// Encodes the opaque picture as 8-bit RGB, or 8-bit grey when it has no colour, with fast
// compression (a page is mostly white, and the default level costs several times the time for a
// few per cent of size). libpng reports errors by jumping back here, so this frame holds plain data
// only. Returns null on success, else why.
const char* EncodePngRows(PngSink& sink, const Image32& image, bool grey, uint8_t* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
  if (!png) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return WriteReason(sink.Stream, "the PNG could not be written");
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8,
               grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < image.Height(); ++y) {
    const uint8_t* px = image.Bytes() + size_t(y) * size_t(image.Stride());
    if (grey) {
      for (int32_t x = 0; x < image.Width(); ++x) row[x] = px[4 * x];
    } else {
      for (int32_t x = 0; x < image.Width(); ++x) {
        row[3 * x] = px[4 * x + 2];
        row[3 * x + 1] = px[4 * x + 1];
        row[3 * x + 2] = px[4 * x];
      }
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return sink.Drain() ? nullptr : WriteReason(sink.Stream, "the PNG could not be written");
}

}  // namespace

TPageFileKind PageFileKindOf(const std::string& target) {
  std::string l = Lower(target);
  return l.size() >= 4 && l.compare(l.size() - 4, 4, ".pdf") == 0 ? pfkPdf : pfkPng;
}

std::string PngPageName(const std::string& target, int32_t page) {
  std::string stem = target;
  std::string l = Lower(target);
  size_t slash = target.find_last_of('/');
  size_t dot = target.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      l.compare(dot, 4, ".png") == 0 && dot + 4 == l.size())
    stem = target.substr(0, dot);
  char num[16];
  std::snprintf(num, sizeof num, "-%04d.png", int(page));
  return stem + num;
}

void WritePngOutput(const Image32& image, TQuarnOutputFile& out) {
  cairo_surface_flush(image.Surface());
  std::vector<uint8_t> row(size_t(image.Width()) * 3);
  PngSink sink{out.Stream(), {}};
  if (const char* why = EncodePngRows(sink, image, IsGrey(image), row.data()))
    WriteFailed(out.FileName(), why);
  out.Close();
}

void WritePngFile(const Image32& image, const std::string& path) {
  TQuarnOutputFile out(path);
  WritePngOutput(image, out);
  out.Commit();
}

PageFileWriter::PageFileWriter(std::string target, int32_t ppi)
    : FTarget(std::move(target)), FPPI(ppi > 0 ? ppi : 72), FKind(PageFileKindOf(FTarget)) {}

PageFileWriter::~PageFileWriter() {
  if (!FDone) Abort();
}

void PageFileWriter::AddPage(const Image32& page) {
  if (FDone) return;
  const double k = 72.0 / FPPI;
  try {
    if (FKind == pfkPdf) {
      if (!FPdf) {
        FOutputs.push_back(std::make_unique<TQuarnOutputFile>(FTarget));
        FPdf = cairo_pdf_surface_create_for_stream(CairoWrite, &FOutputs.back()->Stream(), page.Width() * k,
                                                   page.Height() * k);
      } else {
        cairo_pdf_surface_set_size(FPdf, page.Width() * k, page.Height() * k);
      }
      cairo_t* cr = cairo_create(FPdf);
      cairo_scale(cr, k, k);
      cairo_surface_flush(page.Surface());
      cairo_set_source_surface(cr, page.Surface(), 0, 0);
      cairo_paint(cr);
      cairo_show_page(cr);
      cairo_status_t st = cairo_status(cr);
      cairo_destroy(cr);
      if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(FPdf);
      if (st != CAIRO_STATUS_SUCCESS)
        WriteFailed(FTarget, WriteReason(FOutputs.front()->Stream(), cairo_status_to_string(st)));
    } else {
      std::string name = PngPageName(FTarget, FPages + 1);
      FOutputs.push_back(std::make_unique<TQuarnOutputFile>(name));
      WritePngOutput(page, *FOutputs.back());
    }
  } catch (...) {
    Abort();
    throw;
  }
  ++FPages;
}

void PageFileWriter::Finish() {
  if (FDone) return;
  if (FPdf) {
    cairo_surface_finish(FPdf);
    cairo_status_t st = cairo_surface_status(FPdf);
    cairo_surface_destroy(FPdf);
    FPdf = nullptr;
    if (st != CAIRO_STATUS_SUCCESS) {
      const std::string why = WriteReason(FOutputs.front()->Stream(), cairo_status_to_string(st));
      Abort();
      WriteFailed(FTarget, why.c_str());
    }
  }
  std::vector<TQuarnOutputFile*> outputs;
  for (std::unique_ptr<TQuarnOutputFile>& out : FOutputs) outputs.push_back(out.get());
  try {
    TQuarnOutputFile::CommitAll(outputs);
  } catch (...) {
    // Pages already in place belong to this failed job too.
    for (TQuarnOutputFile* out : outputs)
      if (out->Committed()) std::remove(out->FileName().c_str());
    Abort();
    throw;
  }
  for (TQuarnOutputFile* out : outputs) FFinal.push_back(out->FileName());
  FOutputs.clear();
  FDone = true;
}

void PageFileWriter::Abort() {
  if (FPdf) {
    cairo_surface_finish(FPdf);
    cairo_surface_destroy(FPdf);
    FPdf = nullptr;
  }
  // Each output removes its temporary.
  FOutputs.clear();
  FDone = true;
}

}  // namespace quarn::os
