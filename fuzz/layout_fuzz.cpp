// Lays out a small document built from arbitrary bytes and paints every page to the test surface:
// the bytes are the body of an RTF document (text, paragraphs, tables nested to any depth, tabs,
// breaks, notes, indents, widths), read into a document with a small page, paginated and painted.
// No layout may crash, hang or leak; scripts/fuzz_all.sh runs it with a per-input time limit, so an
// input whose layout takes seconds (work growing faster than the document) is a finding too. Seed
// corpus: tests/data/rtf/*.rtf.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_read.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_area.h"
#include "model/core/quarn_errors.h"
#include "model/props/sep.h"
#include "model/text/log_paras.h"
#include "startup/startup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarn::QuarnInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  // Small inputs make small documents: layout cost must follow the document, not the bytes' luck.
  if (size > 4096) return 0;
  std::string rtf = "{\\rtf1\\ansi ";
  rtf.append(reinterpret_cast<const char*>(data), size);
  rtf += "}";
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  try {
    TBytesStream in(rtf);
    TQuarnReadRTF(&doc).LoadFromStream(in, false);
  } catch (const Exception&) {
    // What was read before the error is laid out.
  }
  // A small page, so that rows, tables and notes break across pages.
  TQuarnSEP* sep = doc.SEP();
  sep->SetPageWidth(200);
  sep->SetPageHeight(240);
  sep->SetMargLeft(20);
  sep->SetMargRight(20);
  sep->SetMargTop(20);
  sep->SetMargBottom(20);
  TQuarnGDITest gdi(72);
  TQuarnClientArea area;
  area.SetX2(sep->GetPageWidth());
  area.SetY2(sep->GetPageHeight());
  area.SetCX1(sep->GetMargLeft());
  area.SetCY1(sep->GetMargTop());
  area.SetCX2(sep->GetPageWidth() - sep->GetMargRight());
  area.SetCY2(sep->GetPageHeight() - sep->GetMargBottom());
  TQuarnPaginatorDoc pag(&doc, &gdi, &area);
  pag.Paginate(&doc, sep->GetClientWidth(), false);
  TQuarnPaintDoc painter(&gdi);
  TQuarnArea view(0, 0, 400, 1e9);
  painter.SetDocument(&doc);
  painter.SetScrArea(&view);
  painter.CalcPagesScroll();
  painter.PaintDoc();
  if (doc.Pages() && painter.PaintedPages() > doc.Pages()->Count()) std::abort();
  return 0;
}
