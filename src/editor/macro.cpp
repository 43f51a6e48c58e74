/*
 * Collects commands and typed characters as items the macro owns, each append passing MayAdd
 * first; Items hands out a pointer that stays in the list.
 */
#include "editor/macro.h"

#include "base/exception.h"

namespace quarn {

bool TQuarnMacro::MayAdd() {
  if (!FRecording) return false;
  if (Count() < FMaxSize) return true;
  Clear();
  FRecording = false;
  return false;
}

void TQuarnMacro::Add(TQuarnCommand ACmd) {
  if (MayAdd()) FItems.push_back(std::make_unique<TQuarnMacroCmd>(ACmd));
}

void TQuarnMacro::Add(TQuarnCommand /*ACmd*/, char16_t AChar) {
  if (MayAdd()) FItems.push_back(std::make_unique<TQuarnMacroCmdChar>(AChar));
}

void TQuarnMacro::SetRecording(bool AValue) {
  // Turning recording on again while it is already on keeps the items so far.
  if (!FRecording) Clear();
  FRecording = AValue;
}

TQuarnMacroCmd* TQuarnMacro::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[size_t(AIndex)].get();
}

}  // namespace quarn
