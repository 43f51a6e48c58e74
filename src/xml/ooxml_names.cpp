#include "xml/ooxml_names.h"

#include <iterator>

namespace quarn {

namespace {

constexpr std::u16string_view kStrictRoot = u"http://purl.oclc.org/ooxml/";

// Strict name (after kStrictRoot) and its transitional twin. A row stands for the name itself and
// for every name below it ("officeDocument/relationships" also maps ".../relationships/styles");
// the first row that matches wins, so the renamed leaves come before their folder.
struct TOoxmlNamePair {
  std::u16string_view Strict;
  std::u16string_view Transitional;
};
constexpr TOoxmlNamePair kOoxmlNames[] = {
    // Relationship types whose last name changed.
    {u"officeDocument/relationships/extendedProperties",
     u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"},
    {u"officeDocument/relationships/customProperties",
     u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties"},
    // Every other relationship type keeps its last name.
    {u"officeDocument/relationships", u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    // Namespaces.
    {u"wordprocessingml/main", u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {u"drawingml/main", u"http://schemas.openxmlformats.org/drawingml/2006/main"},
    {u"drawingml/picture", u"http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {u"drawingml/wordprocessingDrawing",
     u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {u"drawingml/chart", u"http://schemas.openxmlformats.org/drawingml/2006/chart"},
    {u"drawingml/chartDrawing", u"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing"},
    {u"drawingml/diagram", u"http://schemas.openxmlformats.org/drawingml/2006/diagram"},
    {u"drawingml/lockedCanvas", u"http://schemas.openxmlformats.org/drawingml/2006/lockedCanvas"},
    {u"drawingml/compatibility", u"http://schemas.openxmlformats.org/drawingml/2006/compatibility"},
    {u"drawingml/spreadsheetDrawing", u"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"},
    {u"officeDocument/math", u"http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {u"officeDocument/extendedProperties",
     u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
    {u"officeDocument/customProperties",
     u"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"},
    {u"officeDocument/docPropsVTypes",
     u"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    {u"officeDocument/sharedTypes", u"http://schemas.openxmlformats.org/officeDocument/2006/sharedTypes"},
    {u"officeDocument/bibliography", u"http://schemas.openxmlformats.org/officeDocument/2006/bibliography"},
    {u"officeDocument/customXml", u"http://schemas.openxmlformats.org/officeDocument/2006/customXml"},
    {u"schemaLibrary/main", u"http://schemas.openxmlformats.org/schemaLibrary/2006/main"},
    {u"spreadsheetml/main", u"http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
    {u"presentationml/main", u"http://schemas.openxmlformats.org/presentationml/2006/main"},
};

}  // namespace

UString OoxmlTransitionalName(UStringView AName) {
  if (!AName.starts_with(kStrictRoot)) return UString(AName);
  const UStringView rest = AName.substr(kStrictRoot.size());
  for (const TOoxmlNamePair& p : kOoxmlNames) {
    if (!rest.starts_with(p.Strict)) continue;
    const UStringView tail = rest.substr(p.Strict.size());
    if (!tail.empty() && tail.front() != u'/') continue;
    return UString(p.Transitional) + UString(tail);
  }
  return UString(AName);
}

bool IsOoxmlStrictName(UStringView AName) { return OoxmlTransitionalName(AName) != AName; }

}  // namespace quarn
