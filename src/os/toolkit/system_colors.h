// The system colours of the toolkit: one fixed table (there are no themes) that tests may change.
// A TColor is either 0x00RRGGBB or a system colour, kSystemColorFlag | TSystemColor, resolved
// through the table when drawn, so a control painted after the table changes takes the new colour.
#pragma once

#include <cstdint>

namespace quarn::os::toolkit {

using TColor = uint32_t;

inline constexpr TColor kSystemColorFlag = 0x80000000u;

enum TSystemColor : uint8_t {
  scBtnFace,  // face of buttons, panels and dialogs
  scBtnText,
  scBtnHighlight,  // lit edge of a 3-D element
  scBtnShadow,     // shaded edge
  sc3DDkShadow,    // dark outer shadow
  sc3DLight,       // light inner edge
  scWindow,        // background of edits and lists
  scWindowText,
  scWindowFrame,
  scHighlight,  // selected item background
  scHighlightText,
  scGrayText,  // disabled text
  scInfoBk,    // hint window
  scInfoText,
  scMenu,
  scMenuText,
  scActiveCaption,
  scCaptionText,
  scScrollBar,
  scAppWorkspace,
  scHotLight,
  scSystemColorCount
};

constexpr TColor SystemColor(TSystemColor AIndex) { return kSystemColorFlag | AIndex; }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = SystemColor(scBtnFace);
inline constexpr TColor clBtnText = SystemColor(scBtnText);
inline constexpr TColor clBtnHighlight = SystemColor(scBtnHighlight);
inline constexpr TColor clBtnShadow = SystemColor(scBtnShadow);
inline constexpr TColor cl3DDkShadow = SystemColor(sc3DDkShadow);
inline constexpr TColor cl3DLight = SystemColor(sc3DLight);
inline constexpr TColor clWindow = SystemColor(scWindow);
inline constexpr TColor clWindowText = SystemColor(scWindowText);
inline constexpr TColor clWindowFrame = SystemColor(scWindowFrame);
inline constexpr TColor clHighlight = SystemColor(scHighlight);
inline constexpr TColor clHighlightText = SystemColor(scHighlightText);
inline constexpr TColor clGrayText = SystemColor(scGrayText);
inline constexpr TColor clInfoBk = SystemColor(scInfoBk);
inline constexpr TColor clInfoText = SystemColor(scInfoText);
inline constexpr TColor clMenu = SystemColor(scMenu);
inline constexpr TColor clMenuText = SystemColor(scMenuText);
inline constexpr TColor clActiveCaption = SystemColor(scActiveCaption);
inline constexpr TColor clCaptionText = SystemColor(scCaptionText);
inline constexpr TColor clScrollBar = SystemColor(scScrollBar);
inline constexpr TColor clAppWorkspace = SystemColor(scAppWorkspace);
inline constexpr TColor clHotLight = SystemColor(scHotLight);

// 0x00RRGGBB of a colour: system colours through the table; an unknown system index gives black.
uint32_t ColorToRgb(TColor AColor);
// The table's entry (0x00RRGGBB); an index past the table answers 0.
uint32_t GetSystemColor(TSystemColor AIndex);
// Sets one entry (tests); an index past the table is ignored.
void SetSystemColor(TSystemColor AIndex, uint32_t ARgb);
// Puts every entry back to the built-in value.
void ResetSystemColors();

}  // namespace quarn::os::toolkit
