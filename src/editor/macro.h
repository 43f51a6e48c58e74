// The keyboard macro: commands without a value and typed characters, recorded in memory while
// recording is on, for the editor controller to play back through its own entry points. The
// macro is never saved.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/no_copy.h"
#include "editor/commands.h"

namespace quarn {

enum TQuarnMacroItemType : uint8_t { amitCommand, amitChar };

class TQuarnMacroCmd {
 public:
  explicit TQuarnMacroCmd(TQuarnCommand ACmd) : FCmd(ACmd) {}
  virtual ~TQuarnMacroCmd() = default;
  QUARN_NO_COPY(TQuarnMacroCmd);
  virtual TQuarnMacroItemType Type_() const { return amitCommand; }
  TQuarnCommand Cmd() const { return FCmd; }

 protected:
  TQuarnCommand FCmd;
};

// A typed character; its command is always oqcInsertCharAtCaret.
class TQuarnMacroCmdChar : public TQuarnMacroCmd {
 public:
  explicit TQuarnMacroCmdChar(char16_t AChar) : TQuarnMacroCmd(oqcInsertCharAtCaret), FChar(AChar) {}
  TQuarnMacroItemType Type_() const override { return amitChar; }
  char16_t Char() const { return FChar; }

 private:
  char16_t FChar;
};

class TQuarnMacro {
 public:
  static constexpr int32_t DefaultMaxSize = 0x7FFF;

  // Appended only while recording. An append beyond MaxSize clears the macro and ends the
  // recording instead: a half macro played back would do something nobody recorded.
  void Add(TQuarnCommand ACmd);
  void Add(TQuarnCommand ACmd, char16_t AChar);
  // Starting a recording discards the previous macro; stopping keeps what was recorded.
  void SetRecording(bool AValue);
  bool Recording() const { return FRecording; }
  int32_t MaxSize() const { return FMaxSize; }
  void SetMaxSize(int32_t AValue) { FMaxSize = AValue; }
  void Clear() { FItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raises the list's index error outside 0 .. Count - 1.
  TQuarnMacroCmd* Items(int32_t AIndex) const;

 private:
  bool MayAdd();

  std::vector<std::unique_ptr<TQuarnMacroCmd>> FItems;
  bool FRecording = false;
  int32_t FMaxSize = DefaultMaxSize;
};

}  // namespace quarn
