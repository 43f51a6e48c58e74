// Enhanced metafile records over arbitrary bytes: walked by the reader, played onto a small
// picture, and rendered onto a PDF page that is then saved. Seed with tests/data/emf/*.emf.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/exception.h"
#include "base/streams.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/metafile/emf_player.h"
#include "os/metafile/emf_reader.h"
#include "pdf/pdf_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quarn::os::TEmfReader reader(bytes);
  quarn::os::TEmfRecord record;
  uint64_t sound = 0;
  while (reader.Next(record)) sound += quarn::os::EmfRecordSound(record);
  (void)sound;
  quarn::os::Image32 img(48, 32);
  quarn::os::Dc dc(img);
  quarn::os::PlayEnhMetafile(dc, bytes, {0, 0, 48, 32});
  quarn::TPdfDocument doc;
  doc.AddPage();
  try {
    doc.Canvas()->RenderMetaFile(bytes);
  } catch (const quarn::Exception&) {
    // A save or restore past the saved states ends the rendering with "Assertion failure".
  }
  quarn::TMemoryStream out;
  doc.SaveToStream(out);
  return 0;
}
