// The writer of a page's content stream: the page binding that the document relies on (the
// current page, its content stream and font resources), font selection and the text operators.
#pragma once

#include <string>
#include <string_view>

#include "pdf/pdf_font.h"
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

  // --- fonts ----------------------------------------------------------------------------------
  // Selects a font object at a size (0..2000, else EPdfInvalidValue "SetFontSize" before anything
  // is written); nothing happens when it is the page's font at that size already.
  void SetPDFFont(TPdfFont* font, double size);
  // Selects by family name (UTF-8): the standard fonts when replacement is on, else the installed
  // family or its fallbacks. A non-negative forceTTF is the family index to use; the font is then
  // returned without being selected. Null when nothing fits.
  TPdfFont* SetFont(std::string_view name, double size, TPdfFontStyles style = {}, int32_t charSet = -1,
                    int32_t forceTTF = -1, bool isFixedWidth = false);
  // Selects by a platform font description.
  TPdfFont* SetFont(const TPdfLogFont& logFont, double size);

  // --- text -----------------------------------------------------------------------------------
  void ShowText(std::string_view text, bool nextLine = false);
  void ShowText(std::u16string_view text, bool nextLine = false);
  void TextOut(double x, double y, std::string_view text);
  void TextOutW(double x, double y, std::u16string_view text);
  // Width in PDF units at the page's font size; characters neither the font nor the fallback
  // family has count 600 units.
  double UnicodeTextWidth(std::u16string_view text);
  bool RightToLeftText() const { return FRightToLeftText; }
  void SetRightToLeftText(bool v) { FRightToLeftText = v; }

 protected:
  TPdfDocument* FDoc;
  TPdfPage* FPage = nullptr;
  TPdfStream* FContents = nullptr;
  TPdfDictionary* FPageFontList = nullptr;
  bool FRightToLeftText = false;
  std::string FPreviousRasterFontName;
  int32_t FPreviousRasterFontIndex = -1;
};

}  // namespace quarn
