// DrawingML schema classes: the input as the content of a fragment whose root takes every
// DrawingML class built so far (colours, blips, the fill group, outlines, effect lists and
// containers, character and paragraph properties, hyperlinks, non-visual properties, the
// definitions of a custom geometry with its paths, autofit and the 3D types, text bodies and
// paragraphs, shape properties, shapes and pictures), read under the drawing and the
// word-processing reader. What is read is written,
// read again and written again; the two writes must be equal. Seeds: `drawing_schema_seeds.py
// DIR` writes the elements of the DrawingML fixtures (tests/data/schema/drawing/*_expected.tsv).
// The same bytes are also read as VML inside a w:pict stand-in, with prefixes kept as the
// word-processing reader keeps them there (seeds: the round-trip cases of
// tests/schema/drawing/vml_*_test.cpp), as word-processing drawings (seeds: the w:drawing
// of drawings_expected.tsv) and as the content of a theme's a:themeElements.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "schema/drawing/fragment_document.h"
#include "schema/drawing/theme_document.h"
#include "schema/drawing/vml_fragment_document.h"
#include "schema/drawing/word_drawing_fragment_document.h"
#include "schema_round_trip.h"

using namespace quarn;
using namespace quarn::fuzzing;

namespace {

void RoundTrip(const std::string& xml, TKivReaderFlavour flavour) {
  SchemaRoundTrip(xml, [flavour] { return std::make_unique<TDrawingFragmentDocument>(flavour); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20 || HasForbiddenCharacters(data, size)) return 0;
  std::string xml = "<a:fragment xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
  xml.append(reinterpret_cast<const char*>(data), size);
  xml += "</a:fragment>";
  RoundTrip(xml, krfDrawing);
  RoundTrip(xml, krfWordprocessing);
  std::string vml =
      "<w:pict xmlns:w=\"urn:w\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:w10=\"urn:w10\">";
  vml.append(reinterpret_cast<const char*>(data), size);
  vml += "</w:pict>";
  SchemaRoundTrip(vml, [] { return std::make_unique<TVmlFragmentDocument>(); });
  // And as the content of word-processing drawings (w:drawing with wp:inline or wp:anchor),
  // prefixes cleared as the word-processing reader clears them.
  std::string drawings = "<w:drawings xmlns:w=\"urn:w\" xmlns:wp=\"urn:wp\">";
  drawings.append(reinterpret_cast<const char*>(data), size);
  drawings += "</w:drawings>";
  SchemaRoundTrip(drawings, [] { return std::make_unique<TWordDrawingFragmentDocument>(krfWordprocessing); });
  // And as a theme's base styles (seeds: the a:themeElements of the theme fixtures).
  std::string theme = "<a:themeElements xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
  theme.append(reinterpret_cast<const char*>(data), size);
  theme += "</a:themeElements>";
  SchemaRoundTrip(theme, [] { return std::make_unique<TThemeElementsDocument>(krfDrawing); });
  return 0;
}
