// Where an engine reports numbered problems without knowing who collects them.
//
// The document model's error manager implements it; the formula engine (and whatever else sits
// beside the model rather than above it) reports through it, so such an engine needs the run-time
// layer only. Numbers follow the error manager's ranges: warnings 3000-3999, errors 4000-4999.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

class TQuarnErrorSink {
 public:
  virtual ~TQuarnErrorSink() = default;
  virtual void Hint(const UString& AText, int32_t AErrorNo) = 0;
  virtual void Warning(const UString& AText, int32_t AErrorNo) = 0;
  virtual void Error(const UString& AText, int32_t AErrorNo) = 0;
  virtual void Fatal(const UString& AText, int32_t AErrorNo) = 0;
  // The errors reported so far, so a caller can tell whether a step of its own reported any.
  virtual int32_t ErrorCount() const = 0;
};

}  // namespace quarn
