#include "os/toolkit/system_colors.h"

#include <array>

namespace quarn::os::toolkit {

namespace {
// The built-in table: the grey desktop scheme the engine's dialogs were laid out against.
constexpr std::array<uint32_t, scSystemColorCount> kDefaults = {
    0xF0F0F0,  // scBtnFace
    0x000000,  // scBtnText
    0xFFFFFF,  // scBtnHighlight
    0xA0A0A0,  // scBtnShadow
    0x696969,  // sc3DDkShadow
    0xE3E3E3,  // sc3DLight
    0xFFFFFF,  // scWindow
    0x000000,  // scWindowText
    0x646464,  // scWindowFrame
    0x0078D7,  // scHighlight
    0xFFFFFF,  // scHighlightText
    0x6D6D6D,  // scGrayText
    0xFFFFE1,  // scInfoBk
    0x000000,  // scInfoText
    0xF0F0F0,  // scMenu
    0x000000,  // scMenuText
    0x99B4D1,  // scActiveCaption
    0x000000,  // scCaptionText
    0xC8C8C8,  // scScrollBar
    0xABABAB,  // scAppWorkspace
    0x0066CC,  // scHotLight
};

std::array<uint32_t, scSystemColorCount>& Table() {
  static std::array<uint32_t, scSystemColorCount> table = kDefaults;
  return table;
}
}  // namespace

uint32_t GetSystemColor(TSystemColor AIndex) { return AIndex < scSystemColorCount ? Table()[AIndex] : 0; }

void SetSystemColor(TSystemColor AIndex, uint32_t ARgb) {
  if (AIndex < scSystemColorCount) Table()[AIndex] = ARgb & 0xFFFFFF;
}

void ResetSystemColors() { Table() = kDefaults; }

uint32_t ColorToRgb(TColor AColor) {
  if (AColor & kSystemColorFlag) {
    const uint32_t index = AColor & ~kSystemColorFlag;
    return index < scSystemColorCount ? Table()[index] : 0;
  }
  return AColor & 0xFFFFFF;
}

}  // namespace quarn::os::toolkit
