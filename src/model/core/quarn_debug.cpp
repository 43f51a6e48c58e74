#include "model/core/quarn_debug.h"

namespace quarn {

constinit TQuarnDebugSlot G_QuarnDebug;

TQuarnDebug& TQuarnDebugSlot::Get() {
  if (!FInstance) FInstance = std::make_unique<TQuarnDebug>();
  return *FInstance;
}

void TQuarnDebugSlot::Finalise() { FInstance.reset(); }

void TQuarnDebug::AddLine(const UString& AText) { FLines.Add(AText); }

void TQuarnDebug::SetText1(const UString& AText) {
  FText1 = AText;
  Fire(FDebugEvent, 1);
}

void TQuarnDebug::SetText2(const UString& AText) {
  FText2 = AText;
  Fire(FDebugEvent, 2);
}

void TQuarnDebug::SetText3(const UString& AText) {
  FText3 = AText;
  Fire(FDebugEvent, 3);
}

void TQuarnDebug::SetText4(const UString& AText) {
  FText4 = AText;
  Fire(FDebugEvent, 4);
}

UString TQuarnDebug::Text(int32_t AIndex) const {
  switch (AIndex) {
    case 1:
      return FText1;
    case 2:
      return FText2;
    case 3:
      return FText3;
    case 4:
      return FText4;
    default:
      return UString();
  }
}

void TQuarnDebug::ShowLines() {
  Fire(FDebugEvent, 3);
  FLines.Clear();
}

}  // namespace quarn
