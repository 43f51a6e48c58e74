// Registration of the writer's components, controls and ready-made actions with the component
// registry, the way a form designer's palette and action editor would list them.
#pragma once

#include <vector>

#include "os/toolkit/registry.h"

namespace quarn {

// The category the ready-made actions are listed in.
inline constexpr const char16_t* kQuarnActionCategory = u"Quarn Actions";

// The 71 ready-made action classes, in their registration order.
std::vector<os::toolkit::TComponentClass> QuarnActionClasses();

// The writer's components on page "Quarn", the picker controls on "Quarn Controls" and the actions
// in "Quarn Actions". A class listed twice (or registered before) is registered once, where it
// first came: registering again changes nothing.
void RegisterQuarnWriterVcl(os::toolkit::TComponentRegistry& ARegistry);
// The ribbon on page "Quarn".
void RegisterQuarnRibbon(os::toolkit::TComponentRegistry& ARegistry);

}  // namespace quarn
