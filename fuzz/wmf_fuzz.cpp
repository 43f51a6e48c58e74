// Windows metafiles over arbitrary bytes: read as a metafile, translated into an enhanced metafile,
// which must be one the enhanced-metafile reader walks to its end, then played onto a small
// picture and rendered onto a PDF page. Seed with tests/data/wmf/*.wmf.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/exception.h"
#include "base/metafile.h"
#include "base/streams.h"
#include "base/wmf_to_emf.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/metafile/emf_player.h"
#include "pdf/pdf_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quarn::TMetafileData meta;
  try {
    meta.Load(bytes);
  } catch (const quarn::Exception&) {}
  std::string emf, error;
  if (!quarn::WmfToEmf(bytes, emf, error)) return 0;
  // What the translation makes is a sound enhanced metafile, whatever went in.
  quarn::TMetafileHeader header;
  if (!quarn::ReadMetafileHeader(emf, header, error) || header.Kind != quarn::mkEMF) std::abort();
  quarn::os::Image32 img(48, 32);
  quarn::os::Dc dc(img);
  quarn::os::PlayEnhMetafile(dc, emf, {0, 0, 48, 32});
  quarn::TPdfDocument doc;
  doc.AddPage();
  try {
    doc.Canvas()->RenderMetaFile(emf);
  } catch (const quarn::Exception&) {}
  quarn::TMemoryStream out;
  doc.SaveToStream(out);
  return 0;
}
