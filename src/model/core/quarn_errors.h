// The collector of numbered messages, hints, warnings, errors, fatal errors and debug texts that
// the formula engine, the report engine and bookmark creation report to.
//
// Number ranges: messages 1000-1999, warnings 3000-3999, errors 4000-4999. Debug texts carry
// the number 0.
#pragma once

#include <cstdint>

#include "base/enum_set.h"
#include "base/error_sink.h"
#include "base/event.h"
#include "base/exception.h"
#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

enum TQuarnErrorLevel : uint8_t { aelMessage, aelHint, aelWarning, aelError, aelFatal, aelDebug };
using TQuarnErrorLevels = EnumSet<TQuarnErrorLevel>;

using TQuarnErrorEvent =
    Event<void(void* ASender, TQuarnErrorLevel ALevel, int32_t ANumber, const UString& AText)>;

// Raised for a recorded text whose level is in the manager's raising set.
QUARN_EXCEPTION_KIND(QuarnException, Exception)

// The engines beside the model report to it through TQuarnErrorSink.
class TQuarnErrorManager : public TQuarnErrorSink {
 public:
  TQuarnErrorManager();
  ~TQuarnErrorManager() override = default;
  TQuarnErrorManager(const TQuarnErrorManager&) = delete;
  TQuarnErrorManager& operator=(const TQuarnErrorManager&) = delete;

  // Zeroes the counters and empties the text list.
  void Clear();

  // Each call counts under its level, whatever the recorded levels. When the level is recorded,
  // the text is added with its number (an empty text of the other levels is only counted),
  // OnError fires, and then QuarnException is raised when the level is in the raising set.
  // Messages are numbered 1000.
  void Message(const UString& AText);
  void Hint(const UString& AText, int32_t AErrorNo) override;
  void Warning(const UString& AText, int32_t AErrorNo) override;
  // Formats a two-argument warning (3501, 3503, 3508, 3511, 3516, 3518, 3519, 3521, 3522, 3523);
  // other numbers are ignored.
  void Warning(const UString& AArg1, const UString& AArg2, int32_t AErrorNo);
  void Error(const UString& AText, int32_t AErrorNo) override;
  // Only for 4500; other numbers are ignored.
  void Error(const UString& AArg1, const UString& AArg2, int32_t AErrorNo);
  void Fatal(const UString& AText, int32_t AErrorNo) override;
  void Debug(const UString& AText);

  // Add the recorded texts of a number range to AList, in recording order.
  void GetMessages(TStringList& AList) const { GetTexts(AList, 1000, 1999); }
  void GetWarnings(TStringList& AList) const { GetTexts(AList, 3000, 3999); }
  void GetErrors(TStringList& AList) const { GetTexts(AList, 4000, 4999); }
  void GetTexts(TStringList& AList, int32_t AMin, int32_t AMax) const;

  // Every recorded text with its number as the line's object (Tag).
  const TStringList& Text() const { return FText; }
  // Replaces the recorded text at AIndex (its number and level stay): an engine that learns where
  // a problem stood after the reporter recorded it adds that to the text. Nothing outside the list.
  void Amend(int32_t AIndex, const UString& AText);
  TQuarnErrorLevels Levels() const { return FLevels; }
  void SetLevels(TQuarnErrorLevels AValue) { FLevels = AValue; }
  TQuarnErrorLevels ExceptionLevels() const { return FException; }
  void SetExceptionLevels(TQuarnErrorLevels AValue) { FException = AValue; }
  bool LogMsgs() const { return FLogMsgs; }
  void SetLogMsgs(bool AValue) { FLogMsgs = AValue; }

  int32_t MessageCount() const { return FMsgCount; }
  int32_t HintCount() const { return FHintCount; }
  int32_t WarningCount() const { return FWarnCount; }
  int32_t ErrorCount() const override { return FErrorCount; }
  int32_t FatalCount() const { return FFatalCount; }
  int32_t DebugCount() const { return FDebugCount; }
  // Hints, warnings, errors and fatal errors (messages and debug texts do not count).
  int32_t Count() const { return FHintCount + FWarnCount + FErrorCount + FFatalCount; }

  const TQuarnErrorEvent& OnError() const { return FErrorEvent; }
  void SetOnError(TQuarnErrorEvent AEvent) { FErrorEvent = std::move(AEvent); }

 private:
  void Record(TQuarnErrorLevel ALevel, const UString& AText, int32_t ANumber);

  TStringList FText;
  TQuarnErrorLevels FLevels;
  TQuarnErrorLevels FException;
  bool FLogMsgs = false;
  int32_t FMsgCount = 0;
  int32_t FHintCount = 0;
  int32_t FWarnCount = 0;
  int32_t FErrorCount = 0;
  int32_t FFatalCount = 0;
  int32_t FDebugCount = 0;
  TQuarnErrorEvent FErrorEvent;
};

// The formula engine declares its managers with this name.
class TXLSErrorManager : public TQuarnErrorManager {};

}  // namespace quarn
