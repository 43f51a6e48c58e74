// The writer of a page's content stream. This holds the page binding that the document relies
// on (the current page, its content stream and font resources); the drawing operators build on it.
#pragma once

#include "pdf/pdf_objects.h"

namespace quarn {

class TPdfPage;

class TPdfCanvas {
 public:
  explicit TPdfCanvas(TPdfDocument* doc) : FDoc(doc) {}
  TPdfCanvas(const TPdfCanvas&) = delete;
  TPdfCanvas& operator=(const TPdfCanvas&) = delete;
  virtual ~TPdfCanvas() = default;

  // Binds the canvas to a page (null unbinds it): its content stream and "Font" resources.
  virtual void SetPage(TPdfPage* page);
  // The current page; raises EPdfInvalidOperation "GetPage" when there is none.
  TPdfPage* GetPage() const;
  // Raises EPdfInvalidOperation "GetDoc" when there is no document.
  TPdfDocument* GetDoc() const;
  TPdfPage* Page() const { return FPage; }
  TPdfStream* Contents() const { return FContents; }
  TPdfDictionary* PageFontList() const { return FPageFontList; }

 protected:
  TPdfDocument* FDoc;
  TPdfPage* FPage = nullptr;
  TPdfStream* FContents = nullptr;
  TPdfDictionary* FPageFontList = nullptr;
};

}  // namespace quarn
