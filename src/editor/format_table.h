// The format commands as data: a row per command and value form, naming the property it changes
// (character or paragraph family and id), how it gives that property a value, and what the undo
// saves before it and the value queries answer for it. The commands, the undo and the queries
// all read these rows, so a new format command is one row here.
#pragma once
#include <cstdint>
#include <span>

#include "editor/commands.h"

namespace quarn {

// The property list a format command changes.
enum TQuarnFormatFamily : uint8_t { affChar, affPara };

// How a format command gives its property a value (one bit each, so a caller can ask for the
// forms of one command overload together).
enum TQuarnFormatForm : uint32_t {
  // A Boolean property turned over; underline goes between none and single.
  affToggle = 1u << 0,
  // Value, or none when the caret's text has that value already (sub- and superscript).
  affSwitch = 1u << 1,
  // Value itself (the four alignments); the document is marked dirty.
  affConst = 1u << 2,
  // The caret's value plus Value, only while it lies beyond Bound in the step's direction; a
  // paragraph value stepped down stops at 0. Also, when set, takes the same step.
  affStep = 1u << 3,
  // The command's whole-number argument; a Count above 0 admits 0 to Count - 1 only.
  affInteger = 1u << 4,
  // The command's number argument, clamped to 0 to 300000.
  affFloat = 1u << 5,
  // The command's text argument.
  affString = 1u << 6,
  // The command's object argument (a list level); the document is marked dirty.
  affObject = 1u << 7,
  // The property taken away; the command itself works on the selections' lists.
  affClear = 1u << 8
};

// The value queries that answer for a command, by the kind of value asked for.
enum TQuarnFormatQuery : uint8_t { afqBoolean = 1, afqInteger = 2, afqFloat = 4, afqString = 8 };

struct TQuarnFormatRow {
  TQuarnCommand Cmd;
  TQuarnFormatFamily Family;
  int32_t Id;  // a TQuarnChpId or TQuarnPapId by the family
  TQuarnFormatForm Form;
  double Value = 0;   // affSwitch, affConst: the value; affStep: the step
  double Bound = 0;   // affStep: the caret's value must lie beyond it, against the step
  int32_t Count = 0;  // affInteger: the number of values admitted (0: any)
  int32_t Also = -1;  // affStep: a second property of the family that takes the same step
  bool Undo = true;   // the undo saves the property's values before the command
  uint8_t Queries = 0;
};

// Every row, commands in their code order.
std::span<const TQuarnFormatRow> QuarnFormatRows();
// The kinds of value a format command reads (one bit each): none, a number (whole or not: each
// is taken where the other is read, a fraction only by a command that keeps one), a text, a list
// level.
enum TQuarnFormatValueKind : uint8_t { afvNone = 1, afvNumber = 2, afvText = 4, afvList = 8 };
// The kinds ACmd reads; 0 for a command that is not a format command with a known form, which is
// then not checked.
uint8_t QuarnFormatValueKinds(TQuarnCommand ACmd);
// Throws EArgumentError naming ACmd and what it reads when ACmd is a format command that reads no
// value of AKind: a caller that passes a text where a size is meant hears of it.
void QuarnRequireFormatValue(TQuarnCommand ACmd, TQuarnFormatValueKind AKind);
// AValue as the whole number ACmd reads; throws EArgumentError naming ACmd when AValue has a
// fraction or lies outside the whole numbers.
int32_t QuarnFormatWholeNumber(TQuarnCommand ACmd, double AValue);
// The first row of ACmd whose form is one of AForms (all forms by default); nullptr when none.
const TQuarnFormatRow* QuarnFormatRow(TQuarnCommand ACmd, uint32_t AForms = ~0u);
// The row whose property the undo saves before ACmd of AFamily; nullptr when it saves nothing.
const TQuarnFormatRow* QuarnFormatUndoRow(TQuarnCommand ACmd, TQuarnFormatFamily AFamily);
// The character property a value query of kind AQuery reads for ACmd; oqciNone when none.
int32_t QuarnFormatQueryId(TQuarnCommand ACmd, TQuarnFormatQuery AQuery);

}  // namespace quarn
