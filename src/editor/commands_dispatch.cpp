#include "editor/commands_dispatch.h"

#include "editor/log_editor.h"

namespace quarn {

namespace {

// Visits the value's alternative for one command class. Every (class, alternative) pairing the
// document serves has one case here; the rest fall through to nothing.
struct TDispatch {
  TQuarnLogDocEditor& Doc;
  TQuarnCommand Cmd;
  TQuarnCommandClass Class;

  void operator()(std::monostate) const {
    switch (Class) {
      case oqccControl:
        Doc.CmdControl(Cmd);
        break;
      case oqccMove:
        Doc.CmdMove(Cmd);
        break;
      case oqccFormat:
        Doc.CmdFormat(Cmd);
        break;
      case oqccSelect:
        Doc.CmdSelect(Cmd);
        break;
      case oqccDelete:
        Doc.CmdDelete(Cmd);
        break;
      case oqccInsert:
        Doc.CmdInsert(Cmd);
        break;
      case oqccTable:
        Doc.CmdTable(Cmd);
        break;
      case oqccGraphic:
        Doc.CmdGraphic(Cmd);
        break;
      case oqccRevision:
        Doc.CmdRevision(Cmd);
        break;
      // The clipboard commands belong to the editor, which holds the clipboard; find and
      // replace and the settings are called directly by the editor controller.
      default:
        break;
    }
  }
  void operator()(const UString& AText) const {
    switch (Class) {
      case oqccMove:
        Doc.CmdMove(Cmd, AText);
        break;
      case oqccSelect:
        Doc.CmdSelect(Cmd, AText);
        break;
      case oqccInsert:
        Doc.CmdInsert(Cmd, AText);
        break;
      default:
        break;
    }
  }
  void operator()(const TQuarnLogPos& APos) const {
    switch (Class) {
      case oqccMove:
        Doc.CmdMove(Cmd, APos);
        break;
      case oqccSelect:
        Doc.CmdSelect(Cmd, APos);
        break;
      // A position is no object any insert form reads; the insert still marks the document.
      case oqccInsert:
        Doc.SetDirty(true);
        break;
      default:
        break;
    }
  }
  void operator()(const TQuarnLogSelection* ASel) const {
    switch (Class) {
      case oqccSelect:
        Doc.CmdSelect(Cmd, *ASel);
        break;
      case oqccDelete:
        Doc.CmdDelete(Cmd, *ASel);
        break;
      case oqccInsert:
        Doc.SetDirty(true);
        break;
      default:
        break;
    }
  }
  void operator()(const TQuarnCommandValue::TwoInts& AInts) const {
    if (Class == oqccInsert) Doc.CmdInsert(Cmd, AInts.A, AInts.B);
  }
  void operator()(const TQuarnCommandValue::TextAtPos& AText) const {
    if (Class == oqccInsert) Doc.CmdInsert(Cmd, AText.Text, AText.Pos);
  }
  void operator()(TStream* AStream) const {
    if (Class == oqccInsert) Doc.CmdInsert(Cmd, *AStream);
  }
  void operator()(TQuarnGraphicBMPCanvas* ACanvas) const {
    if (Class == oqccInsert) Doc.CmdInsert(Cmd, *ACanvas);
  }
  void operator()(TQuarnNumbering*) const {
    if (Class == oqccInsert) Doc.SetDirty(true);
  }
  void operator()(int32_t AValue) const {
    if (Class == oqccMove) Doc.CmdMove(Cmd, AValue);
  }
  void operator()(double AValue) const {
    if (Class == oqccGraphic) Doc.CmdGraphic(Cmd, AValue);
  }
  // Booleans, unsigned numbers and indexed numbers serve the editor controller's own routes.
  void operator()(bool) const {}
  void operator()(uint32_t) const {}
  void operator()(const TQuarnCommandValue::IndexDouble&) const {}
};

}  // namespace

void TQuarnLogDocEditor::Command(TQuarnCommand ACmd, const TQuarnCommandValue& AValue) {
  std::visit(TDispatch{*this, ACmd, CommandClass(ACmd)}, AValue.Value());
}

}  // namespace quarn
