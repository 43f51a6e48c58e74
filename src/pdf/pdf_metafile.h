// Enhanced metafiles in PDF: a document whose pages are drawn with the raster context's calls
// (recorded as a metafile per page and rendered into the page when saving), and form XObjects made
// from one metafile. The rendering itself is TPdfCanvas::RenderMetaFile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "os/metafile/emf_recorder.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_metafile_options.h"

namespace quarn {

// The size of a metafile's picture in pixels of a screen of pixelsPerInch (its frame, else its
// bounds); false when the bytes have no readable header.
bool PdfMetaFileSize(std::string_view emf, int32_t pixelsPerInch, double& width, double& height);

class TPdfPageGDI : public TPdfPage {
 public:
  explicit TPdfPageGDI(TPdfDocument* doc) : TPdfPage(doc) {}
  ~TPdfPageGDI() override;

  // The recording canvas, started on first use: a picture of the page's size in screen pixels,
  // continuing what the page recorded before.
  os::TEmfRecorder& VCLCanvas();
  bool Recording() const { return FVCLCurrentCanvas != nullptr; }
  int32_t CanvasWidth() const { return FVCLCanvasWidth; }
  int32_t CanvasHeight() const { return FVCLCanvasHeight; }
  // Ends the recording: the metafile is kept compressed.
  void Flush();
  // Drops the recording (once it has been rendered into the page).
  void Discard() {
    FVCLCurrentCanvas.reset();
    FVCLMetaFileCompressed.clear();
  }
  // The page's recorded metafile (the live recording included), empty when nothing was drawn.
  std::string MetaFile() const;
  bool HasRecording() const { return !FVCLMetaFileCompressed.empty() || FVCLCurrentCanvas; }
  const std::string& Compressed() const { return FVCLMetaFileCompressed; }

 private:
  std::string FVCLMetaFileCompressed;
  int32_t FVCLCanvasWidth = 0, FVCLCanvasHeight = 0;
  std::unique_ptr<os::TEmfRecorder> FVCLCurrentCanvas;
};

class TPdfDocumentGDI : public TPdfDocument {
 public:
  explicit TPdfDocumentGDI(bool useOutlines = false, int32_t codePage = 0, bool pdfA1 = false,
                           std::unique_ptr<TPdfEncryption> encryption = nullptr);

  // Flushes the current page's recording, then adds a page whose content is written at the end.
  TPdfPage* AddPage() override;
  // The current page's recording canvas (EPdfInvalidOperation "VCLCanvas" without a page).
  os::TEmfRecorder& VCLCanvas();
  // Its size in pixels; 0 x 0 without a page.
  void VCLCanvasSize(int32_t& width, int32_t& height) const;
  // Renders every page's recording into the page and writes the document.
  void SaveToStream(TStream& stream, TDateTime forceModDate = 0) override;
  // Renders the current (last) page's live recording now, then writes what is complete.
  void SaveToStreamDirectPageFlush(bool flushCurrentPageNow = false) override;

  TPdfCanvasRenderMetaFileTextPositioning UseMetaFileTextPositioning = tpSetTextJustification;
  TPdfCanvasRenderMetaFileTextClipping UseMetaFileTextClipping = tcNeverClip;
  float KerningHScaleTop = 101, KerningHScaleBottom = 99;

 private:
  TPdfPageGDI* CurrentPageGDI() const;
  void RenderPage(TPdfPageGDI* page, const std::string& emf);
};

// A form XObject holding one metafile's drawing, in the metafile's pixels (BBox 0 0 width height).
// Register it with AddXObject and place it with the page canvas's DrawXObject.
class TPdfForm : public TPdfFormWithCanvas {
 public:
  // EPdfInvalidValue "TPdfForm" when the bytes have no readable header.
  TPdfForm(TPdfDocument* doc, std::string_view emf);
  const TPdfRenderMetaFileResult& Result() const { return FResult; }

 private:
  TPdfRenderMetaFileResult FResult;
};

}  // namespace quarn
