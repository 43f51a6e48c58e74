// How the canvas renders enhanced metafiles: the text positioning and clipping choices and what a
// rendering reports. Kept apart from pdf_metafile.h so that the canvas header needs no more.
#pragma once

#include <cstdint>
#include <string>

namespace quarn {

// How text is fitted to the width the metafile gives it (its advances): by word spacing over its
// blanks, by horizontal scaling, or character by character at each advance.
enum TPdfCanvasRenderMetaFileTextPositioning : uint8_t {
  tpKerningFromAveragePosition,
  tpSetTextJustification,
  tpExactTextCharacterPosition
};

// Which rectangle clips text: none; the text record's own rectangles; or also the clip box of the
// metafile's state.
enum TPdfCanvasRenderMetaFileTextClipping : uint8_t { tcNeverClip, tcClipExplicit, tcAlwaysClip };

struct TPdfRenderMetaFileOptions {
  // The picture is drawn at its physical size times ScaleX and ScaleY (ScaleY 0: as ScaleX), its
  // top left corner XOff, YOff PDF units right of and below the page's top left corner.
  double ScaleX = 1, ScaleY = 0, XOff = 0, YOff = 0;
  TPdfCanvasRenderMetaFileTextPositioning TextPositioning = tpSetTextJustification;
  // Horizontal scalings between these bounds (percent) are not written: the text is close enough.
  float KerningHScaleBottom = 99, KerningHScaleTop = 101;
  TPdfCanvasRenderMetaFileTextClipping TextClipping = tcNeverClip;
  // The page's content may not grow past this many bytes: a metafile (a gradient of many
  // rectangles, huge arcs) can ask for far more content than its own size. What would pass it is
  // left out.
  int64_t MaxContentBytes = int64_t{256} << 20;
};

struct TPdfRenderMetaFileResult {
  // false when the header was refused (nothing drawn) or the page's content reached its size
  // limit (the rest left out)
  bool Ok = true;
  uint32_t Records = 0;  // records handled, the header included
  uint32_t Skipped = 0;  // records skipped as malformed
  std::string Error;     // why nothing was drawn
};

}  // namespace quarn
