// The clipboard commands of the editable document (TQuarnLogDocEditor::CmdClipboard and
// DoClipboardPaste): copy and cut the selection as RTF and plain text (a selected picture as a
// bitmap file), and paste through a reader chosen by clipboard format. Pasting this program's own
// copy of text that a tracked cut just marked deleted makes a move instead of a deletion plus an
// insertion.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/no_copy.h"
#include "model/core/clipboard_formats.h"
#include "model/text/log_para.h"
#include "model/text/log_selection.h"

namespace quarn {

// The marker runs that frame pasted content while a move is built; never left in a document.
inline constexpr int32_t QuarnPasteMarkerStart = 10000;
inline constexpr int32_t QuarnPasteMarkerEnd = 10001;

// The order in which a paste without a requested format takes what the clipboard offers.
inline constexpr std::array<TQuarnClipboardFormat, 6> QuarnPasteFormatOrder{
    acfRTF, acfHTML, acfText, acfAnsiText, acfBitmap, acfMetafile};

// The error of a move-aware paste that lost one of its markers.
inline constexpr const char* QuarnErrorApplyingRevision = "Error applying revision";

// Copying a selection's content tags the paragraph marks of the selected paragraphs in the
// document itself (the last one loses its mark when the selection ends inside it). Those flags
// are what writers read, so a copy would make the next save join that paragraph to the next one:
// this keeps the flags of the selected paragraphs and puts them back when it goes.
class TQuarnPilcrowScope {
 public:
  explicit TQuarnPilcrowScope(const TQuarnLogSelection& ASelection) {
    TQuarnLogPara* last = ASelection.Last()->Para();
    for (TQuarnLogPara* p = ASelection.First()->Para(); p; p = p == last ? nullptr : p->Next())
      FMarks.emplace_back(p, p->Pilcrow());
  }
  ~TQuarnPilcrowScope() {
    for (auto& [para, mark] : FMarks) para->SetPilcrow(mark);
  }
  QUARN_NO_COPY(TQuarnPilcrowScope);

 private:
  std::vector<std::pair<TQuarnLogPara*, bool>> FMarks;
};

}  // namespace quarn
