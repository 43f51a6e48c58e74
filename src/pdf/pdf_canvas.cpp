#include "pdf/pdf_canvas.h"

#include "pdf/pdf_document.h"

namespace quarn {

void TPdfCanvas::SetPage(TPdfPage* page) {
  FPage = page;
  FContents = page ? dynamic_cast<TPdfStream*>(page->ValueByName("Contents")) : nullptr;
  TPdfDictionary* resources = page ? page->PdfDictionaryByName("Resources") : nullptr;
  FPageFontList = resources ? resources->PdfDictionaryByName("Font") : nullptr;
}

TPdfPage* TPdfCanvas::GetPage() const {
  if (!FPage) throw EPdfInvalidOperation("GetPage");
  return FPage;
}

TPdfDocument* TPdfCanvas::GetDoc() const {
  if (!FDoc) throw EPdfInvalidOperation("GetDoc");
  return FDoc;
}

}  // namespace quarn
