/*
 * Checks the change of OOXML Strict names into transitional ones with one table that drives two
 * functions. Each row holds a name and the name expected back, and the loop hands the first to
 * both OoxmlTransitionalName and IsOoxmlStrictName. A new case needs only a new row, since the
 * answer expected of the second function is worked out from the row itself.
 */
#include "xml/ooxml_names.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// Strict names read as their transitional twins: relationship types (two of which are renamed)
// and namespaces; anything else, near misses included, stays as it is.
TEST(OoxmlNames, StrictNamesReadAsTheirTransitionalTwins) {
  // The year goes in after the first path segment, so wordprocessingml/main gives
  // wordprocessingml/2006/main. The row drawingml/mainly begins with a known name and unknown/main
  // ends like one, so matching only part of a name would fail here.
  const std::pair<const char*, const char*> cases[] = {
      {"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships/styles",
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties",
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships/customProperties",
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties"},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships",
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
      {"http://purl.oclc.org/ooxml/wordprocessingml/main",
       "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
      {"http://purl.oclc.org/ooxml/drawingml/main", "http://schemas.openxmlformats.org/drawingml/2006/main"},
      {"http://purl.oclc.org/ooxml/drawingml/picture",
       "http://schemas.openxmlformats.org/drawingml/2006/picture"},
      {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing",
       "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
      {"http://purl.oclc.org/ooxml/officeDocument/extendedProperties",
       "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
      {"http://purl.oclc.org/ooxml/officeDocument/math",
       "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      // Not Strict names: unchanged.
      {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
       "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"},
      {"http://purl.oclc.org/ooxml/drawingml/mainly", "http://purl.oclc.org/ooxml/drawingml/mainly"},
      {"http://purl.oclc.org/ooxml/unknown/main", "http://purl.oclc.org/ooxml/unknown/main"},
      {"http://purl.oclc.org/ooxml/", "http://purl.oclc.org/ooxml/"},
      {"", ""},
  };
  for (const auto& [strict, transitional] : cases) {
    EXPECT_EQ(S(OoxmlTransitionalName(Utf8ToUtf16(strict))), transitional) << strict;
    // A row whose sides differ must count as Strict, and one with equal sides must not. Without
    // std::string the comparison would be between two pointers, not two texts.
    EXPECT_EQ(IsOoxmlStrictName(Utf8ToUtf16(strict)), std::string(strict) != transitional) << strict;
  }
}

}  // namespace
