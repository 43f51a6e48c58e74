// The default key table and the key look-up. Keys are Windows virtual-key numbers and shift states
// the 16-bit set below; both are plain project constants, so a host on any platform maps its own key
// events onto them before asking for a command.
#pragma once
#include <array>
#include <cstdint>

#include "editor/commands.h"

namespace quarn {

// Shift-state bits.
inline constexpr uint16_t QuarnSsShift = 1u << 0;
// In the default table this bit occurs only together with Ctrl (rows 7, 21, 22, 76 and 77), so a
// stroke with Alt alone finds no row.
inline constexpr uint16_t QuarnSsAlt = 1u << 1;
// States combine by OR: Ctrl with Shift is 4 | 1 = 5. Ctrl+Shift+Z therefore misses the undo row,
// which holds 4, and finds nothing.
inline constexpr uint16_t QuarnSsCtrl = 1u << 2;
// From here on the bits describe the pointer, and no row of the table carries one. Ctrl+C while
// the left button is held arrives as 4 | 8 = 12 and misses row 51, which holds 4; a host that
// wants shortcuts during a drag has to strip these bits before the look-up.
inline constexpr uint16_t QuarnSsLeft = 1u << 3;
inline constexpr uint16_t QuarnSsRight = 1u << 4;
inline constexpr uint16_t QuarnSsMiddle = 1u << 5;
inline constexpr uint16_t QuarnSsDouble = 1u << 6;
inline constexpr uint16_t QuarnSsTouch = 1u << 7;
// The ninth flag has the value 256, so a shift state kept in a single byte would lose it.
inline constexpr uint16_t QuarnSsPen = 1u << 8;

// Virtual-key numbers the table uses (letters and digits are their upper-case character codes).
inline constexpr uint16_t QuarnVkBack = 0x08;
inline constexpr uint16_t QuarnVkTab = 0x09;
inline constexpr uint16_t QuarnVkReturn = 0x0D;
inline constexpr uint16_t QuarnVkEscape = 0x1B;
inline constexpr uint16_t QuarnVkSpace = 0x20;
// Windows calls Page Up "prior" and Page Down "next"; the names mean the keys, not a direction in
// the command they are bound to.
inline constexpr uint16_t QuarnVkPrior = 0x21;
inline constexpr uint16_t QuarnVkNext = 0x22;
inline constexpr uint16_t QuarnVkEnd = 0x23;
inline constexpr uint16_t QuarnVkHome = 0x24;
// Key numbers are not typed characters, although both fit the same type: the arrows 0x25 to 0x28
// equal the codes of the percent sign, ampersand, apostrophe and left parenthesis. A host that
// passed a typed left parenthesis as a key would move the caret a line down (row 18).
inline constexpr uint16_t QuarnVkLeft = 0x25;
inline constexpr uint16_t QuarnVkUp = 0x26;
inline constexpr uint16_t QuarnVkRight = 0x27;
inline constexpr uint16_t QuarnVkDown = 0x28;
// Equals the character code of the full stop, so a typed full stop passed as a key with no shift
// state would run row 79 and delete at the caret.
inline constexpr uint16_t QuarnVkDelete = 0x2E;
// The plus of the numeric keypad. The plus of the main block has a number of its own below, and
// rows 37 and 38 bind both to the same command; a change to one binding needs the other changed
// too.
inline constexpr uint16_t QuarnVkAdd = 0x6B;
// The keypad minus, paired with the main-block minus in rows 39 and 40.
inline constexpr uint16_t QuarnVkSubtract = 0x6D;
// Function keys are numbered in sequence, Fn being 0x6F + n: F3 is 0x72 and F11 is 0x7A. An added
// key such as F8 would be 0x77.
inline constexpr uint16_t QuarnVkF3 = 0x72;
inline constexpr uint16_t QuarnVkF5 = 0x74;
// Also the code of the lower-case letter v, which is why letters have to be passed in upper case:
// Ctrl with 'v' would find row 82, the spelling command on Ctrl+F7, instead of the paste in row
// 53.
inline constexpr uint16_t QuarnVkF7 = 0x76;
inline constexpr uint16_t QuarnVkF9 = 0x78;
inline constexpr uint16_t QuarnVkF10 = 0x79;
inline constexpr uint16_t QuarnVkF11 = 0x7A;
// Names the physical key whether or not Shift is down. On a US keyboard Ctrl with the unshifted
// key finds row 38, while adding Shift to type a real plus makes the state 5 and finds no row.
inline constexpr uint16_t QuarnVkOemPlus = 0xBB;
inline constexpr uint16_t QuarnVkOemMinus = 0xBD;

// One binding of a stroke to a command. Rows are written as bare braces in the order key, shift
// state, command, and the fields share one type, so a swapped key and shift state still compiles
// and merely gives a binding that does not respond as meant.
struct TQuarnKeyMapRec {
  // A virtual-key number, or for letters and digits the character constant itself, such as 'B' for
  // 0x42.
  uint16_t Key;
  // The exact set of bits, not a minimum: 0 means that no modifier is down. This is what lets
  // Return stand in rows 2, 3 and 4 with the states 0, 4 and 1 without one row hiding another.
  uint16_t Shift;
  // Several strokes may share a command, but a stroke reaches just one, that of its first row. A
  // command constant too large for 16 bits is rejected by the compiler, since the braces of a row
  // do not allow narrowing.
  uint16_t Command;
};

// Rows 60 and 61 repeat rows 54 and 55 and are never reached; Ctrl+Page Up is paired with the top of
// the next page. Both are the table as hosts and stored key maps know it, and stay.
inline constexpr std::array<TQuarnKeyMapRec, 85> NavKeysMap{{
    {QuarnVkEscape, 0, oqcControlEscape},                                // 1
    {QuarnVkReturn, 0, oqcControlNewPara},                               // 2
    {QuarnVkReturn, QuarnSsCtrl, oqcControlPageBreak},                   // 3
    {QuarnVkReturn, QuarnSsShift, oqcControlLineBreak},                  // 4
    {QuarnVkTab, 0, oqcControlTab},                                      // 5
    {QuarnVkTab, QuarnSsShift, oqcControlShiftTab},                      // 6
    {'B', QuarnSsAlt | QuarnSsCtrl, oqcControlBullet},                   // 7
    {'Z', QuarnSsCtrl, oqcControlUndo},                                  // 8
    {'P', QuarnSsShift | QuarnSsCtrl, oqcControlMacroPlay},              // 9
    {'R', QuarnSsShift | QuarnSsCtrl, oqcControlMacroRecord},            // 10
    {QuarnVkLeft, 0, oqcMoveCharLeft},                                   // 11
    {QuarnVkRight, 0, oqcMoveCharRight},                                 // 12
    {QuarnVkLeft, QuarnSsCtrl, oqcMoveWordLeft},                         // 13
    {QuarnVkRight, QuarnSsCtrl, oqcMoveWordRight},                       // 14
    {QuarnVkUp, QuarnSsCtrl, oqcMoveParaUp},                             // 15
    {QuarnVkDown, QuarnSsCtrl, oqcMoveParaDown},                         // 16
    {QuarnVkUp, 0, oqcMoveLineUp},                                       // 17
    {QuarnVkDown, 0, oqcMoveLineDown},                                   // 18
    {QuarnVkEnd, 0, oqcMoveEndOfLine},                                   // 19
    {QuarnVkHome, 0, oqcMoveBeginningOfLine},                            // 20
    {QuarnVkPrior, QuarnSsAlt | QuarnSsCtrl, oqcMoveTopOfWindow},        // 21
    {QuarnVkNext, QuarnSsAlt | QuarnSsCtrl, oqcMoveEndOfWindow},         // 22
    {QuarnVkPrior, 0, oqcMovePgUp},                                      // 23
    {QuarnVkNext, 0, oqcMovePgDown},                                     // 24
    {QuarnVkPrior, QuarnSsCtrl, oqcMoveTopOfNextPg},                     // 25
    {QuarnVkNext, QuarnSsCtrl, oqcMoveTopOfPrevPg},                      // 26
    {QuarnVkEnd, QuarnSsCtrl, oqcMoveEndOfDoc},                          // 27
    {QuarnVkHome, QuarnSsCtrl, oqcMoveBeginningOfDoc},                   // 28
    {QuarnVkF5, QuarnSsCtrl, oqcMoveLastLocation},                       // 29
    {'F', QuarnSsCtrl, oqcExternalFind},                                 // 30
    {'H', QuarnSsCtrl, oqcExternalReplace},                              // 31
    {QuarnVkF3, 0, oqcExternalFindNext},                                 // 32
    {QuarnVkF7, 0, oqcExternalSpellCheckWords},                          // 33
    {'B', QuarnSsCtrl, oqcFormatBold},                                   // 34
    {'I', QuarnSsCtrl, oqcFormatItalic},                                 // 35
    {'U', QuarnSsCtrl, oqcFormatUnderline},                              // 36
    {QuarnVkAdd, QuarnSsCtrl, oqcFormatIncFont},                         // 37
    {QuarnVkOemPlus, QuarnSsCtrl, oqcFormatIncFont},                     // 38
    {QuarnVkSubtract, QuarnSsCtrl, oqcFormatDecFont},                    // 39
    {QuarnVkOemMinus, QuarnSsCtrl, oqcFormatDecFont},                    // 40
    {'0', QuarnSsCtrl, oqcFormatCHPX},                                   // 41
    {QuarnVkSpace, QuarnSsCtrl, oqcFormatClearAllChar},                  // 42
    {'L', QuarnSsCtrl, oqcFormatParaLeft},                               // 43
    {'E', QuarnSsCtrl, oqcFormatParaCenter},                             // 44
    {'R', QuarnSsCtrl, oqcFormatParaRight},                              // 45
    {'J', QuarnSsCtrl, oqcFormatParaJustify},                            // 46
    {'M', QuarnSsCtrl, oqcFormatParaIncIndentLeft},                      // 47
    {'M', QuarnSsShift | QuarnSsCtrl, oqcFormatParaDecIndentLeft},       // 48
    {'T', QuarnSsCtrl, oqcFormatParaIncIndentHanging},                   // 49
    {'T', QuarnSsShift | QuarnSsCtrl, oqcFormatParaDecIndentHanging},    // 50
    {'C', QuarnSsCtrl, oqcClipboardCopy},                                // 51
    {'X', QuarnSsCtrl, oqcClipboardCut},                                 // 52
    {'V', QuarnSsCtrl, oqcClipboardPaste},                               // 53
    {QuarnVkLeft, QuarnSsShift, oqcSelectCharLeft},                      // 54
    {QuarnVkRight, QuarnSsShift, oqcSelectCharRight},                    // 55
    {'7', QuarnSsCtrl, oqcSelectWord},                                   // 56
    {'8', QuarnSsCtrl, oqcSelectLine},                                   // 57
    {'9', QuarnSsCtrl, oqcSelectPara},                                   // 58
    {'A', QuarnSsCtrl, oqcSelectAll},                                    // 59
    {QuarnVkLeft, QuarnSsShift, oqcSelectCharLeft},                      // 60
    {QuarnVkRight, QuarnSsShift, oqcSelectCharRight},                    // 61
    {QuarnVkLeft, QuarnSsShift | QuarnSsCtrl, oqcSelectWordLeft},        // 62
    {QuarnVkRight, QuarnSsShift | QuarnSsCtrl, oqcSelectWordRight},      // 63
    {QuarnVkUp, QuarnSsShift | QuarnSsCtrl, oqcSelectParaUp},            // 64
    {QuarnVkDown, QuarnSsShift | QuarnSsCtrl, oqcSelectParaDown},        // 65
    {QuarnVkUp, QuarnSsShift, oqcSelectLineUp},                          // 66
    {QuarnVkDown, QuarnSsShift, oqcSelectLineDown},                      // 67
    {QuarnVkEnd, QuarnSsShift, oqcSelectEndOfLine},                      // 68
    {QuarnVkHome, QuarnSsShift, oqcSelectBeginningOfLine},               // 69
    {QuarnVkPrior, QuarnSsShift, oqcSelectPgUp},                         // 70
    {QuarnVkNext, QuarnSsShift, oqcSelectPgDown},                        // 71
    {QuarnVkPrior, QuarnSsShift | QuarnSsCtrl, oqcSelectTopOfNextPg},    // 72
    {QuarnVkNext, QuarnSsShift | QuarnSsCtrl, oqcSelectTopOfPrevPg},     // 73
    {QuarnVkEnd, QuarnSsShift | QuarnSsCtrl, oqcSelectEndOfDoc},         // 74
    {QuarnVkHome, QuarnSsShift | QuarnSsCtrl, oqcSelectBeginningOfDoc},  // 75
    {'F', QuarnSsAlt | QuarnSsCtrl, oqcInsertFootnote},                  // 76
    {'D', QuarnSsAlt | QuarnSsCtrl, oqcInsertEndnote},                   // 77
    {QuarnVkBack, 0, oqcDelCharLeft},                                    // 78
    {QuarnVkDelete, 0, oqcDelAtCaret},                                   // 79
    {QuarnVkBack, QuarnSsCtrl, oqcDelWordLeft},                          // 80
    {QuarnVkDelete, QuarnSsCtrl, oqcDelWordRight},                       // 81
    {QuarnVkF7, QuarnSsCtrl, oqcControlSpellSheckAll},                   // 82
    {QuarnVkF9, 0, oqcControlUpdateFields},                              // 83
    {QuarnVkF10, 0, oqcControl_F10},                                     // 84
    {QuarnVkF11, 0, oqcControl_F11},                                     // 85
}};

// The command of the first row whose key and whole shift state equal the stroke; oqcNone when none
// does (an extra bit, a mouse button or a double click, matches no row).
TQuarnCommand KeyToCommand(uint16_t AKey, uint16_t AShift);

}  // namespace quarn
