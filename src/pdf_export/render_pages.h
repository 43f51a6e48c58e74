// The pages of a document as PNG pictures, one file per page, painted as printing and the PDF
// export paint them.
#pragma once

#include <climits>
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
// written. Afterwards ADoc->LayoutPages() holds the document's pages.
int32_t QuarnRenderPages(TQuarnLogDocEditor* ADoc, const std::string& AOutDir,
                         const TQuarnRenderOptions& AOptions);

}  // namespace quarn
