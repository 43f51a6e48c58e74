// Windows metafiles (WMF, with or without the placeable header) translated into enhanced metafiles,
// so that one player draws both on screen, in pictures and in PDF.
//
// The picture's box is the placeable header's bounding box (at its units per inch), or else the
// first window the records set (at 96 units per inch); the logical window is mapped onto that box
// as an anisotropic mapping, which is how a picture frame shows a metafile. Records translated:
// window origin and extent (set, offset, scale), save and restore, the object table (pens, solid
// and hatched brushes, fonts; palettes, regions and pattern brushes hold their slots and draw
// nothing), colours and modes, lines, rectangles, rounded rectangles, ellipses, arcs, pies, chords,
// polygons, polylines, poly-polygons, pixels, text (8-bit text in the font's code page, with its
// advances), the clip rectangle, pattern blits and device-independent bitmaps. Everything else is
// skipped. Record sizes and counts are checked against the bytes; nothing is read past a record.
// A metafile that carries the enhanced metafile it was written from, whole, in comment escapes,
// and whose checksum shows its records unchanged since, gives that enhanced metafile instead.
#pragma once

#include <string>
#include <string_view>

namespace quarn {

// The EMF bytes of the WMF bytes; false with the reason in error for bytes that are no metafile.
// sized (when given) tells whether the picture has a size of its own (a placeable header or a
// window extent); one without is played as a box of 1000 units.
bool WmfToEmf(std::string_view wmf, std::string& emf, std::string& error, bool* sized = nullptr);

}  // namespace quarn
