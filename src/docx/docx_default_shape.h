// A ready-made shape given as a w:pict fragment (VML), read into a paragraph without a package:
// the writer control inserts its shapes this way.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogPara;
class TQuarnGraphicObj;

// Reads the fragment into a graphic object placed in APara of AEditor (inline as a graphic run,
// or anchored). The pixels per inch are the caller's drawing surface's; the conversion needs
// none. Returns nullptr when the fragment holds no convertible shape (only a shape type, say);
// a v:imagedata finds no picture, as there is no package. The text is read as UTF-8, so any
// character survives. A fragment that is not well-formed raises the XML reader's error.
TQuarnGraphicObj* QuarnReadXmlDefaultShape(TQuarnLogDocEditor& AEditor, int32_t APpiX, int32_t APpiY,
                                           const UString& AText, TQuarnLogPara* APara);

}  // namespace quarn
