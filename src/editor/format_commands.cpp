// Placeholder definitions until the format, table, graphic, revision and setting commands land:
// each changes nothing.
#include "editor/log_editor.h"

namespace quarn {

void TQuarnLogDocEditor::CmdFormat(TQuarnCommand) {}
void TQuarnLogDocEditor::CmdFormat(TQuarnCommand, int32_t) {}
void TQuarnLogDocEditor::CmdFormat(TQuarnCommand, double) {}
void TQuarnLogDocEditor::CmdFormat(TQuarnCommand, const UString&) {}
void TQuarnLogDocEditor::CmdFormat(TQuarnCommand, TQuarnNumbering&) {}
void TQuarnLogDocEditor::CmdTable(TQuarnCommand) {}
void TQuarnLogDocEditor::CmdTable(TQuarnCommand, TQuarnTableCell&) {}
void TQuarnLogDocEditor::CmdTable(TQuarnCommand, int32_t, double) {}
void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand) {}
void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand, bool) {}
void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand, int32_t) {}
void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand, double) {}
void TQuarnLogDocEditor::CmdGraphic(TQuarnCommand, double, double) {}
void TQuarnLogDocEditor::CmdRevision(TQuarnCommand) {}
void TQuarnLogDocEditor::CmdRevision(TQuarnCommand, bool) {}
void TQuarnLogDocEditor::CmdSetting(TQuarnCommand, double) {}
bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand, bool&) { return true; }
bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand, int32_t&) { return true; }
bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand, double&) { return true; }
bool TQuarnLogDocEditor::CmdFormatValue(TQuarnCommand, UString&) { return true; }

}  // namespace quarn
