#include "editor/commands_dispatch.h"

#include "editor/format_table.h"
#include "editor/log_editor.h"

namespace quarn {

namespace {

// The operation of each command class that takes no value. The clipboard commands belong to the
// editor, which holds the clipboard; find and replace and the settings are called directly by
// the editor controller.
struct TPlainOperation {
  TQuarnCommandClass Class;
  void (TQuarnLogDocEditor::*Run)(TQuarnCommand);
};
constexpr TPlainOperation kPlainOperations[] = {
    {oqccControl, &TQuarnLogDocEditor::CmdControl},   {oqccMove, &TQuarnLogDocEditor::CmdMove},
    {oqccFormat, &TQuarnLogDocEditor::CmdFormat},     {oqccSelect, &TQuarnLogDocEditor::CmdSelect},
    {oqccDelete, &TQuarnLogDocEditor::CmdDelete},     {oqccInsert, &TQuarnLogDocEditor::CmdInsert},
    {oqccTable, &TQuarnLogDocEditor::CmdTable},       {oqccGraphic, &TQuarnLogDocEditor::CmdGraphic},
    {oqccRevision, &TQuarnLogDocEditor::CmdRevision},
};

// Visits the value's alternative for one command class. A text, a position, a selection, a
// stream or a canvas goes to the operation of the command's class that has a form for it (the
// document's overloads say which); an insert given a value no insert form reads still marks the
// document. A format command takes its value through the form for that kind, and refuses a kind
// it does not read. The rest of the pairings have their own cases; all others fall through to
// nothing.
struct TDispatch {
  TQuarnLogDocEditor& Doc;
  TQuarnCommand Cmd;
  TQuarnCommandClass Class;

  void operator()(std::monostate) const {
    for (const TPlainOperation& op : kPlainOperations)
      if (op.Class == Class) (Doc.*op.Run)(Cmd);
  }
  template <class T>
  void Route(T& AValue) const {
    if (Class == oqccMove) {
      if constexpr (requires { Doc.CmdMove(Cmd, AValue); }) Doc.CmdMove(Cmd, AValue);
    } else if (Class == oqccSelect) {
      if constexpr (requires { Doc.CmdSelect(Cmd, AValue); }) Doc.CmdSelect(Cmd, AValue);
    } else if (Class == oqccDelete) {
      if constexpr (requires { Doc.CmdDelete(Cmd, AValue); }) Doc.CmdDelete(Cmd, AValue);
    } else if (Class == oqccFormat) {
      if constexpr (requires { Doc.CmdFormat(Cmd, AValue); })
        Doc.CmdFormat(Cmd, AValue);
      else
        QuarnRequireFormatValue(Cmd, afvNone);  // no format command reads a position or a stream
    } else if (Class == oqccInsert) {
      if constexpr (requires { Doc.CmdInsert(Cmd, AValue); })
        Doc.CmdInsert(Cmd, AValue);
      else
        Doc.SetDirty(true);
    }
  }
  void operator()(const UString& AText) const { Route(AText); }
  void operator()(const TQuarnLogPos& APos) const { Route(APos); }
  void operator()(const TQuarnLogSelection* ASel) const { Route(*ASel); }
  void operator()(TStream* AStream) const { Route(*AStream); }
  void operator()(TQuarnGraphicBMPCanvas* ACanvas) const { Route(*ACanvas); }
  void operator()(const TQuarnCommandValue::TwoInts& AInts) const {
    if (Class == oqccInsert) Doc.CmdInsert(Cmd, AInts.A, AInts.B);
  }
  void operator()(const TQuarnCommandValue::TextAtPos& AText) const {
    if (Class == oqccInsert) Doc.CmdInsert(Cmd, AText.Text, AText.Pos);
  }
  void operator()(TQuarnNumbering* ANumbering) const {
    if (Class == oqccInsert) Doc.SetDirty(true);
    if (Class == oqccFormat && ANumbering) Doc.CmdFormat(Cmd, *ANumbering);
  }
  void operator()(int32_t AValue) const {
    if (Class == oqccMove) Doc.CmdMove(Cmd, AValue);
    if (Class == oqccFormat) Doc.CmdFormat(Cmd, AValue);
  }
  void operator()(double AValue) const {
    if (Class == oqccGraphic) Doc.CmdGraphic(Cmd, AValue);
    if (Class == oqccFormat) Doc.CmdFormat(Cmd, AValue);
  }
  // A colour comes as an unsigned number: the format commands take its bits as a whole number.
  void operator()(uint32_t AValue) const {
    if (Class == oqccFormat) Doc.CmdFormat(Cmd, static_cast<int32_t>(AValue));
  }
  // Booleans and indexed numbers serve the editor controller's own routes.
  void operator()(bool) const {}
  void operator()(const TQuarnCommandValue::IndexDouble&) const {}
};

}  // namespace

void TQuarnLogDocEditor::Command(TQuarnCommand ACmd, const TQuarnCommandValue& AValue) {
  std::visit(TDispatch{*this, ACmd, CommandClass(ACmd)}, AValue.Value());
}

}  // namespace quarn
