// ./quarn render: the pages of a document as PNG pictures, one file per page.
#pragma once

#include <cstdint>
#include <string>

namespace quarn {

class TQuarnLogDocEditor;

struct TQuarnRenderOptions {
  int32_t Dpi = 96;       // 10..768
  int32_t FirstPage = 1;  // 1-based, inclusive
  int32_t LastPage = INT32_MAX;
};

// Paginates ADoc through the print component as printing and PDF export do (so the pages equal the PDF's) and
// writes the pages of the range as AOutDir/page-0001.png ... (numbered by their page in the document), one
// page in memory at a time, each written beside and renamed into place. AOutDir is created. Raises Exception
// with the reason ("page range 5-3 is empty", "page too large at N dpi"); answers the number of files
// written.
int32_t QuarnRenderPages(TQuarnLogDocEditor* ADoc, const std::string& AOutDir,
                         const TQuarnRenderOptions& AOptions);

// Parses "--dpi N" and "--pages A-B" (or "--pages A"); raises Exception for values out of range.
int32_t QuarnParseDpi(const std::string& AText);
void QuarnParsePages(const std::string& AText, TQuarnRenderOptions& AOptions);

}  // namespace quarn
