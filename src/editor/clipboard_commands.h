// The clipboard commands of the editable document (TQuarnLogDocEditor::CmdClipboard and
// DoClipboardPaste): copy and cut the selection as RTF and plain text (a selected picture as a
// bitmap file), and paste through a reader chosen by clipboard format. Pasting this program's own
// copy of text that a tracked cut just marked deleted makes a move instead of a deletion plus an
// insertion.
#pragma once
#include <array>
#include <cstdint>

#include "model/core/clipboard_formats.h"

namespace quarn {

// The marker runs that frame pasted content while a move is built; never left in a document.
inline constexpr int32_t QuarnPasteMarkerStart = 10000;
inline constexpr int32_t QuarnPasteMarkerEnd = 10001;

// The order in which a paste without a requested format takes what the clipboard offers.
inline constexpr std::array<TQuarnClipboardFormat, 6> QuarnPasteFormatOrder{
    acfRTF, acfHTML, acfText, acfAnsiText, acfBitmap, acfMetafile};

// The error of a move-aware paste that lost one of its markers.
inline constexpr const char* QuarnErrorApplyingRevision = "Error applying revision";

}  // namespace quarn
