// Event signatures shared by the model's classes. Senders are passed as an opaque identity (the
// object that fires the event).
#pragma once

#include <cstdint>

#include "base/event.h"
#include "base/ustring.h"

namespace quarn {

using TQuarnIntegerEvent = Event<void(int32_t AValue)>;
using TQuarnIntegerResEvent = Event<int32_t()>;
using TQuarnFloatResEvent = Event<double()>;
using TQuarnGetFileEvent = Event<void(void* ASender, const UString& AFilename, UString& AFullPath)>;
using TQuarnPasswordEvent = Event<void(void* Sender, UString& Password)>;
using TQuarnPositionEvent = Event<void(void* Sender, int32_t AX, int32_t AY)>;

}  // namespace quarn
