/*
 * Keeps the format commands in one constant table and answers questions about it by scanning:
 * which row fits a command and form, which property the undo saves, which property a value query
 * reads. The kinds of value a command accepts come from the same rows, joined with a smaller table
 * for commands that have no row; the checks that throw use a third table for the names in their
 * messages. A command may have several rows, and the row lookups return the first match, so row
 * order counts. No state changes here, so the functions can be called in any order.
 */
#include "editor/format_table.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "base/exception.h"
#include "model/props/chp.h"
#include "model/props/prop_list.h"

namespace quarn {

namespace {

// As the bound of a rising step this stops nothing, since every finite value lies below it.
constexpr double kNoStepBound = std::numeric_limits<double>::infinity();
// The indent step of the indent commands, in points.
constexpr double kFormatIndentStep = 65.2;

// Shorthands that keep a row on one line.
constexpr TQuarnFormatRow CharRow(TQuarnCommand ACmd, int32_t AId, TQuarnFormatForm AForm,
                                  uint8_t AQueries = 0) {
  // The fields are positional, so the zeros, the -1 for no second property and the true for undo
  // have to be spelled out to reach Queries at the end.
  return {ACmd, affChar, AId, AForm, 0, 0, 0, -1, true, AQueries};
}
constexpr TQuarnFormatRow ParaRow(TQuarnCommand ACmd, int32_t AId, TQuarnFormatForm AForm) {
  // Stopping after the form leaves the row's defaults in force: undo on, no queries, no second
  // property.
  return {ACmd, affPara, AId, AForm};
}
constexpr TQuarnFormatRow StepRow(TQuarnCommand ACmd, TQuarnFormatFamily AFamily, int32_t AId, double AStep,
                                  double ABound, int32_t AAlso = -1) {
  // Undo and Queries keep their defaults, so a font step is saved for the undo but answers no
  // query; the size query is answered by the oqcFormatFontSize row.
  return {ACmd, AFamily, AId, affStep, AStep, ABound, 0, AAlso};
}
constexpr TQuarnFormatRow ValueRow(TQuarnCommand ACmd, TQuarnFormatFamily AFamily, int32_t AId,
                                   TQuarnFormatForm AForm, double AValue) {
  // No query bits are set, so QuarnFormatQueryId gives oqciNone for the subscript, superscript and
  // alignment commands.
  return {ACmd, AFamily, AId, AForm, AValue};
}
// ACount is one more than the largest number admitted, which is why the rows pass the last enum
// value plus 1; 0 sets no limit, as for the text colour.
constexpr TQuarnFormatRow ChoiceRow(TQuarnCommand ACmd, int32_t AId, int32_t ACount, bool AUndo,
                                    uint8_t AQueries) {
  return {ACmd, affChar, AId, affInteger, 0, 0, ACount, -1, AUndo, AQueries};
}

// Both bits, 1 | 2 = 3, for a property that can be read as on or off and also as a number.
constexpr uint8_t kBoolIntQuery = afqBoolean | afqInteger;

// Order matters where a command repeats. oqcFormatUnderline has a toggle row for the call without
// a value and an integer row for the call with one. Both name the same property, and the toggle
// row alone carries the query bits. A further row for an existing command must agree with the rows
// above it on what the undo saves, or the first match hides it.
const std::array kFormatRows = {
    TQuarnFormatRow{oqcFormatFontName, affChar, oqciFontName, affString, 0, 0, 0, -1, false, afqString},
    ChoiceRow(oqcFormatColor, oqciColor, 0, true, kBoolIntQuery),
    ChoiceRow(oqcHighlightColor, oqciHighlightColor, ahcNone + 1, false, 0),
    CharRow(oqcFormatBold, oqciBold, affToggle, afqBoolean),
    CharRow(oqcFormatItalic, oqciItalic, affToggle, afqBoolean),
    CharRow(oqcFormatUnderline, oqciUnderline, affToggle, kBoolIntQuery),
    ChoiceRow(oqcFormatUnderline, oqciUnderline, oqcuWavyDouble + 1, true, 0),
    ValueRow(oqcFormatSubscript, affChar, oqciSubSuperscript, affSwitch, oqcssSubscript),
    ValueRow(oqcFormatSuperscript, affChar, oqciSubSuperscript, affSwitch, oqcssSuperscript),
    ChoiceRow(oqcFormatSubSuperscript, oqciSubSuperscript, oqcssSuperscript + 1, true, kBoolIntQuery),
    CharRow(oqcFormatStrikeThrough, oqciStrikeThrough, affToggle, afqBoolean),
    CharRow(oqcFormatFontSize, oqciSize, affFloat, afqFloat),
    StepRow(oqcFormatDecFont, affChar, oqciSize, -1, 3),
    StepRow(oqcFormatIncFont, affChar, oqciSize, 1, 72),
    ParaRow(oqcFormatParaColor, oqpiColor, affInteger),
    ValueRow(oqcFormatParaLeft, affPara, oqpiAlignment, affConst, oqptaLeft),
    ValueRow(oqcFormatParaCenter, affPara, oqpiAlignment, affConst, oqptaCenter),
    ValueRow(oqcFormatParaRight, affPara, oqpiAlignment, affConst, oqptaRight),
    ValueRow(oqcFormatParaJustify, affPara, oqpiAlignment, affConst, oqptaJustify),
    StepRow(oqcFormatParaIncIndentLeft, affPara, oqpiIndentLeft, kFormatIndentStep, kNoStepBound),
    StepRow(oqcFormatParaDecIndentLeft, affPara, oqpiIndentLeft, -kFormatIndentStep, 0),
    // The hanging indent steps with the left one, so the text under the first line stays put.
    StepRow(oqcFormatParaIncIndentHanging, affPara, oqpiIndentHanging, kFormatIndentStep, kNoStepBound,
            oqpiIndentLeft),
    StepRow(oqcFormatParaDecIndentHanging, affPara, oqpiIndentHanging, -kFormatIndentStep, 0, oqpiIndentLeft),
    ParaRow(oqcFormatParaIndentLeft, oqpiIndentLeft, affFloat),
    ParaRow(oqcFormatParaIndentRight, oqpiIndentRight, affFloat),
    ParaRow(oqcFormatParaIndentHanging, oqpiIndentHanging, affFloat),
    ParaRow(oqcFormatParaIndentFirstLine, oqpiIndentFirstLine, affFloat),
    ParaRow(oqcFormatParaLineSpacing, oqpiLineSpacing, affFloat),
    ParaRow(oqcFormatParaSpaceBefore, oqpiSpaceBefore, affFloat),
    ParaRow(oqcFormatParaSpaceAfter, oqpiSpaceAfter, affFloat),
    ParaRow(oqcFormatParaBulletNumbering, oqpiNumbering, affObject),
    ParaRow(oqcFormatRemoveBulletNumbering, oqpiNumbering, affClear),
};

// The format commands' own names, for messages, from oqcFormatStart on.
constexpr const char* kFormatCommandNames[] = {"oqcFormatStart",
                                               "oqcFormat",
                                               "oqcFormatCHPX",
                                               "oqcFormatFontName",
                                               "oqcFormatColor",
                                               "oqcHighlightColor",
                                               "oqcFormatBold",
                                               "oqcFormatItalic",
                                               "oqcFormatUnderline",
                                               "oqcFormatClearAllChar",
                                               "oqcFormatSubscript",
                                               "oqcFormatSuperscript",
                                               "oqcFormatSubSuperscript",
                                               "oqcFormatStrikeThrough",
                                               "oqcFormatFontSize",
                                               "oqcFormatDecFont",
                                               "oqcFormatIncFont",
                                               "oqcFormatCHPXEnd",
                                               "oqcFormatPAPX",
                                               "oqcFormatParaColor",
                                               "oqcFormatParaLeft",
                                               "oqcFormatParaCenter",
                                               "oqcFormatParaRight",
                                               "oqcFormatParaJustify",
                                               "oqcFormatParaIncIndentLeft",
                                               "oqcFormatParaDecIndentLeft",
                                               "oqcFormatParaIncIndentHanging",
                                               "oqcFormatParaDecIndentHanging",
                                               "oqcFormatParaIndentLeft",
                                               "oqcFormatParaIndentRight",
                                               "oqcFormatParaIndentHanging",
                                               "oqcFormatParaIndentFirstLine",
                                               "oqcFormatParaLineSpacing",
                                               "oqcFormatParaSpaceBefore",
                                               "oqcFormatParaSpaceAfter",
                                               "oqcFormatParaBullet",
                                               "oqcFormatParaNumbering",
                                               "oqcFormatParaMultilevel",
                                               "oqcFormatParaMultilevelLevel",
                                               "oqcFormatParaMultilevelLevelInc",
                                               "oqcFormatParaMultilevelLevelDec",
                                               "oqcFormatParaBulletNumbering",
                                               "oqcFormatRemoveBulletNumbering",
                                               "oqcFormatPAPXEnd",
                                               "oqcFormatEnd"};
// FormatCommandName indexes the array by distance from oqcFormatStart, both ends included, so a
// command added without a name fails to build. The count is all that is checked: the names must
// also follow the order of the enum.
static_assert(std::size(kFormatCommandNames) == oqcFormatEnd - oqcFormatStart + 1);

// The list commands, which work on the selections' lists rather than through a row.
struct TListCommandKinds {
  TQuarnCommand Cmd;
  // TQuarnFormatValueKind bits; the bullet command goes with or without a number, so it has 1 | 2
  // = 3.
  uint8_t Kinds;
};
// QuarnFormatValueKinds reads this next to the rows. A command in neither table reports 0 and its
// argument goes unchecked.
constexpr TListCommandKinds kListCommandKinds[] = {
    {oqcFormatCHPX, afvNone},
    {oqcFormatParaBullet, afvNone | afvNumber},
    {oqcFormatParaNumbering, afvNumber},
    {oqcFormatParaMultilevel, afvNumber},
    {oqcFormatParaMultilevelLevel, afvNumber},
    {oqcFormatParaMultilevelLevelInc, afvNone},
    {oqcFormatParaMultilevelLevelDec, afvNone},
};

const char* FormatCommandName(TQuarnCommand ACmd) {
  // The subtraction below would index outside the array for such a command; the neutral wording
  // still fits the start of an error sentence.
  if (ACmd < oqcFormatStart || ACmd > oqcFormatEnd) return "this command";
  return kFormatCommandNames[ACmd - oqcFormatStart];
}

// Turns the way a row sets its property into what the caller has to pass. Toggles, switches,
// constants, steps and removals need no argument, so they share the default.
uint8_t KindOfForm(TQuarnFormatForm AForm) {
  switch (AForm) {
    case affInteger:
    case affFloat:
      return afvNumber;
    case affString:
      return afvText;
    case affObject:
      return afvList;
    default:
      return afvNone;
  }
}

// Joins the wording of each set bit in a fixed order, so 3 gives "no value or a number". No bits
// give an empty text.
std::string KindsText(uint8_t AKinds) {
  std::string s;
  auto add = [&](uint8_t AKind, const char* AText) {
    if ((AKinds & AKind) == 0) return;
    if (!s.empty()) s += " or ";
    s += AText;
  };
  add(afvNone, "no value");
  add(afvNumber, "a number");
  add(afvText, "a text");
  add(afvList, "a list level");
  return s;
}

}  // namespace

uint8_t QuarnFormatValueKinds(TQuarnCommand ACmd) {
  uint8_t kinds = 0;
  // Goes through all rows instead of stopping at the first, as each may add a kind: for
  // oqcFormatUnderline the toggle row gives 1 and the integer row 2, together 3.
  for (const TQuarnFormatRow& r : kFormatRows)
    if (r.Cmd == ACmd) kinds |= KindOfForm(r.Form);
  for (const TListCommandKinds& l : kListCommandKinds)
    if (l.Cmd == ACmd) kinds |= l.Kinds;
  return kinds;
}

void QuarnRequireFormatValue(TQuarnCommand ACmd, TQuarnFormatValueKind AKind) {
  const uint8_t kinds = QuarnFormatValueKinds(ACmd);
  // One shared bit is enough to pass. oqcFormatFontName has kinds 4, so a number gives 4 & 2 = 0
  // and the message reads "oqcFormatFontName takes a text, not a number".
  if (kinds == 0 || (kinds & AKind) != 0) return;
  throw EArgumentError(std::string(FormatCommandName(ACmd)) + " takes " + KindsText(kinds) + ", not " +
                       KindsText(AKind));
}

int32_t QuarnFormatWholeNumber(TQuarnCommand ACmd, double AValue) {
  // The range must be tested before the cast, because converting a double that does not fit
  // int32_t is undefined. 12.0 gives 12, while 12.5, 2147483648.0, infinities and NaN go on to the
  // throw.
  if (std::isfinite(AValue) && AValue == std::trunc(AValue) && AValue >= INT32_MIN && AValue <= INT32_MAX)
    return static_cast<int32_t>(AValue);
  throw EArgumentError(std::string(FormatCommandName(ACmd)) + " takes a whole number, not " +
                       std::to_string(AValue));
}

// The span views the static table without copying it, so it and pointers to its rows stay valid
// while the program runs.
std::span<const TQuarnFormatRow> QuarnFormatRows() { return kFormatRows; }

const TQuarnFormatRow* QuarnFormatRow(TQuarnCommand ACmd, uint32_t AForms) {
  // AForms tells apart rows of the same command: for oqcFormatUnderline, affToggle finds the first
  // row and affInteger the second.
  for (const TQuarnFormatRow& r : kFormatRows)
    if (r.Cmd == ACmd && (r.Form & AForms) != 0) return &r;
  return nullptr;
}

const TQuarnFormatRow* QuarnFormatUndoRow(TQuarnCommand ACmd, TQuarnFormatFamily AFamily) {
  // Rows with Undo off are passed over, so oqcFormatFontName and oqcHighlightColor return nullptr
  // even though they have a row.
  for (const TQuarnFormatRow& r : kFormatRows)
    if (r.Cmd == ACmd && r.Family == AFamily && r.Undo) return &r;
  return nullptr;
}

int32_t QuarnFormatQueryId(TQuarnCommand ACmd, TQuarnFormatQuery AQuery) {
  // The family is not tested, because the rows with query bits are all character rows. Query bits
  // on a paragraph row would hand its paragraph id back as a character id.
  for (const TQuarnFormatRow& r : kFormatRows)
    if (r.Cmd == ACmd && (r.Queries & AQuery) != 0) return r.Id;
  return oqciNone;
}

}  // namespace quarn
