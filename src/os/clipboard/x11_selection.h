// The desktop's clipboard on an X display: the CLIPBOARD selection, offered and read by target
// names (MIME types such as "text/rtf", and UTF8_STRING), with TARGETS and TIMESTAMP answered.
//
// Offering: a thread of our own, on a connection of its own, owns the selection and answers other
// programs' requests (large data in INCR pieces), so copying keeps working while the user
// interface is busy. Reading happens on the caller's thread on a second connection. Another
// program's data is bounded: a size limit per target, a time limit per answer and per piece of an
// INCR transfer, a count limit on the target list; crossing one raises EClipboardError saying
// which. Garbage in a target list is ignored (only the names asked about are matched).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/exception.h"

namespace quarn::os {

QUARN_EXCEPTION_KIND(EClipboardError, Exception)

struct TSelectionLimits {
  uint64_t MaxBytes = uint64_t(256) << 20;  // one target's data
  int32_t TimeoutMs = 3000;                 // for an answer, and for each piece of a transfer
  int32_t TotalTimeoutMs = 60000;           // for a whole transfer
  uint32_t MaxTargets = 4096;               // entries of a target list
};

using TSelectionFormats = std::vector<std::pair<std::string, std::string>>;  // target name, bytes

class TX11Selection {
 public:
  // Connects to ADisplay (empty: $DISPLAY); raises EClipboardError when there is no display.
  explicit TX11Selection(const std::string& ADisplay = std::string());
  ~TX11Selection();
  TX11Selection(const TX11Selection&) = delete;
  TX11Selection& operator=(const TX11Selection&) = delete;

  // Takes the selection and offers the formats (earlier ones first in the target list); returns
  // once the display knows us as owner. Raises EClipboardError when the selection cannot be taken.
  void Offer(TSelectionFormats AFormats);
  // Whether this object owns the selection now (as the display says).
  bool Owned();
  // Whether any program owns it.
  bool HasOwner();

  // Of ACandidates, those the owner's target list names, in ACandidates' order; empty without an
  // owner. Raises EClipboardError when the owner does not answer in time or its list is not a
  // list of atoms or is too long.
  std::vector<std::string> Offered(const std::vector<std::string>& ACandidates);
  // The owner's data for ATarget; nothing when there is no owner or it refuses the target. Raises
  // EClipboardError when a limit is crossed.
  std::optional<std::string> Read(const std::string& ATarget);

  TSelectionLimits& Limits() { return FLimits; }

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TSelectionLimits FLimits;
};

}  // namespace quarn::os
