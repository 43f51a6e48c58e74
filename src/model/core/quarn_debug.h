// A sink for diagnostic texts that a host can watch, and its process-wide instance.
#pragma once

#include <cstdint>
#include <memory>

#include "base/event.h"
#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnDebug {
 public:
  TQuarnDebug() = default;
  TQuarnDebug(const TQuarnDebug&) = delete;
  TQuarnDebug& operator=(const TQuarnDebug&) = delete;

  TStringList& Lines() { return FLines; }
  const TStringList& Lines() const { return FLines; }
  void AddLine(const UString& AText);

  const UString& Text1() const { return FText1; }
  const UString& Text2() const { return FText2; }
  const UString& Text3() const { return FText3; }
  const UString& Text4() const { return FText4; }
  // Each setter stores the text, then fires OnDebug with its number (1-4).
  void SetText1(const UString& AText);
  void SetText2(const UString& AText);
  void SetText3(const UString& AText);
  void SetText4(const UString& AText);
  // The stored text 1-4; any other index gives an empty text.
  UString Text(int32_t AIndex) const;
  // Fires OnDebug with 3, then empties Lines.
  void ShowLines();

  const Event<void(int32_t)>& OnDebug() const { return FDebugEvent; }
  void SetOnDebug(Event<void(int32_t)> AEvent) { FDebugEvent = std::move(AEvent); }

 private:
  TStringList FLines;
  UString FText1, FText2, FText3, FText4;
  Event<void(int32_t)> FDebugEvent;
};

// The process-wide debug sink, created on first use (or by Initialise) and freed by Finalise;
// nothing is done while statics are constructed.
class TQuarnDebugSlot {
 public:
  constexpr TQuarnDebugSlot() = default;
  TQuarnDebugSlot(const TQuarnDebugSlot&) = delete;
  TQuarnDebugSlot& operator=(const TQuarnDebugSlot&) = delete;

  TQuarnDebug& Get();
  TQuarnDebug* operator->() { return &Get(); }
  TQuarnDebug& operator*() { return Get(); }
  void Initialise() { Get(); }
  // Frees the instance; the next use creates a fresh one.
  void Finalise();
  bool Assigned() const { return FInstance != nullptr; }

 private:
  std::unique_ptr<TQuarnDebug> FInstance;
};

extern TQuarnDebugSlot G_QuarnDebug;

}  // namespace quarn
