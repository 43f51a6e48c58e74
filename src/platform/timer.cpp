#include "platform/timer.h"

namespace quarn {

TQuarnTimerVcl::TQuarnTimerVcl() {
  FTimerId = os::DefaultEventLoop().AddTimer(FTimeout, [this] { HandleTimer(); });
}

TQuarnTimerVcl::~TQuarnTimerVcl() { os::DefaultEventLoop().KillTimer(FTimerId); }

void TQuarnTimerVcl::SetTimeout(int32_t AValue) {
  FTimeout = AValue;
  os::DefaultEventLoop().SetInterval(FTimerId, AValue);
}

void TQuarnTimerVcl::HandleTimer() {
  // The handler may free this timer: nothing of ours is touched after it returns.
  if (FTimeoutEvent) {
    TQuarnTimerEvent handler = FTimeoutEvent;
    handler(this);
  }
}

}  // namespace quarn
