// The document's control, move, select, delete and insert commands and the typing operations
// they share.
#include "editor/log_editor.h"

namespace quarn {

void TQuarnLogDocEditor::CmdControl(TQuarnCommand) { SetRepaint(true); }
void TQuarnLogDocEditor::CmdMove(TQuarnCommand) {}
void TQuarnLogDocEditor::CmdMove(TQuarnCommand, int32_t) {}
void TQuarnLogDocEditor::CmdMove(TQuarnCommand, const TQuarnLogPos&) {}
void TQuarnLogDocEditor::CmdMove(TQuarnCommand, const UString&) {}
void TQuarnLogDocEditor::CmdSelect(TQuarnCommand) {}
void TQuarnLogDocEditor::CmdSelect(TQuarnCommand, const TQuarnLogPos&) {}
void TQuarnLogDocEditor::CmdSelect(TQuarnCommand, const TQuarnLogSelection&) {}
void TQuarnLogDocEditor::CmdSelect(TQuarnCommand, const UString&) {}
void TQuarnLogDocEditor::CmdDelete(TQuarnCommand) {}
void TQuarnLogDocEditor::CmdDelete(TQuarnCommand, const TQuarnLogSelection&) {}
void TQuarnLogDocEditor::CmdInsert(TQuarnCommand) {}
TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand, const UString&) { return nullptr; }
TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand, const UString&, const TQuarnLogPos&) {
  return nullptr;
}
TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand, TStream&) { return nullptr; }
TQuarnGraphicObj* TQuarnLogDocEditor::CmdInsert(TQuarnCommand, TQuarnGraphicBMPCanvas&) { return nullptr; }
void TQuarnLogDocEditor::CmdInsert(TQuarnCommand, int32_t, int32_t) {}
void TQuarnLogDocEditor::CmdFindReplace(TQuarnCommand, const UString&) {}

}  // namespace quarn
