#include "editor/format_table.h"

#include <array>
#include <limits>

#include "model/props/chp.h"
#include "model/props/prop_list.h"

namespace quarn {

namespace {

constexpr double kNoStepBound = std::numeric_limits<double>::infinity();
// The indent step of the indent commands, in points.
constexpr double kFormatIndentStep = 65.2;

// Shorthands that keep a row on one line.
constexpr TQuarnFormatRow CharRow(TQuarnCommand ACmd, int32_t AId, TQuarnFormatForm AForm,
                                  uint8_t AQueries = 0) {
  return {ACmd, affChar, AId, AForm, 0, 0, 0, -1, true, AQueries};
}
constexpr TQuarnFormatRow ParaRow(TQuarnCommand ACmd, int32_t AId, TQuarnFormatForm AForm) {
  return {ACmd, affPara, AId, AForm};
}
constexpr TQuarnFormatRow StepRow(TQuarnCommand ACmd, TQuarnFormatFamily AFamily, int32_t AId, double AStep,
                                  double ABound, int32_t AAlso = -1) {
  return {ACmd, AFamily, AId, affStep, AStep, ABound, 0, AAlso};
}
constexpr TQuarnFormatRow ValueRow(TQuarnCommand ACmd, TQuarnFormatFamily AFamily, int32_t AId,
                                   TQuarnFormatForm AForm, double AValue) {
  return {ACmd, AFamily, AId, AForm, AValue};
}
constexpr TQuarnFormatRow ChoiceRow(TQuarnCommand ACmd, int32_t AId, int32_t ACount, bool AUndo,
                                    uint8_t AQueries) {
  return {ACmd, affChar, AId, affInteger, 0, 0, ACount, -1, AUndo, AQueries};
}

constexpr uint8_t kBoolIntQuery = afqBoolean | afqInteger;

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

}  // namespace

std::span<const TQuarnFormatRow> QuarnFormatRows() { return kFormatRows; }

const TQuarnFormatRow* QuarnFormatRow(TQuarnCommand ACmd, uint32_t AForms) {
  for (const TQuarnFormatRow& r : kFormatRows)
    if (r.Cmd == ACmd && (r.Form & AForms) != 0) return &r;
  return nullptr;
}

const TQuarnFormatRow* QuarnFormatUndoRow(TQuarnCommand ACmd, TQuarnFormatFamily AFamily) {
  for (const TQuarnFormatRow& r : kFormatRows)
    if (r.Cmd == ACmd && r.Family == AFamily && r.Undo) return &r;
  return nullptr;
}

int32_t QuarnFormatQueryId(TQuarnCommand ACmd, TQuarnFormatQuery AQuery) {
  for (const TQuarnFormatRow& r : kFormatRows)
    if (r.Cmd == ACmd && (r.Queries & AQuery) != 0) return r.Id;
  return oqciNone;
}

}  // namespace quarn
