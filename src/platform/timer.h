// The timer of the Linux binding: a message-style timer on the default event loop.
#pragma once

#include "base/no_copy.h"
#include "model/platform/platform_classes.h"
#include "os/events/event_loop.h"

namespace quarn {

class TQuarnTimerVcl : public TQuarnTimer {
 public:
  // Enabled from creation with the usual default interval of 1000 ms.
  TQuarnTimerVcl();
  ~TQuarnTimerVcl() override;
  QUARN_NO_COPY(TQuarnTimerVcl);

  int32_t GetTag() override { return FTag; }
  void SetTag(int32_t AValue) override { FTag = AValue; }
  int32_t GetTimeout() override { return FTimeout; }
  // Restarts the interval from now.
  void SetTimeout(int32_t AValue) override;

 private:
  void HandleTimer();
  os::TTimerId FTimerId = 0;
  int32_t FTag = 0;
  int32_t FTimeout = 1000;
};

}  // namespace quarn
