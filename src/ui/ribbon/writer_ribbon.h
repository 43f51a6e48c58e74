// The writer's ribbon as a word processor lays it out: the application menu tab, then Home,
// Insert, Layout, Review and View grouping the ready-made actions.
#pragma once

#include "os/toolkit/actions.h"
#include "ui/ribbon/ribbon.h"

namespace quarn {

// Makes the 71 ready-made actions (owned by AOwner) in registration order, puts them in AList and
// runs their loading step (the refreshed ones register with the list when it has a writer).
void CreateQuarnActions(TQuarnActionList& AList, os::toolkit::TComponent* AOwner);
// The action of that class in the list, or null.
os::toolkit::TAction* FindQuarnAction(const TQuarnActionList& AList, const char16_t* AClass);

// Fills the ribbon's pages and application menu from the list's actions. ASave (may be null) is
// the host's save action, offered in the application menu after Open; AOpen (may be null) stands
// in the menu for the ready-made open action (a host that asks about unsaved changes first);
// ASaveAs (may be null) follows Save.
void BuildWriterRibbon(TQuarnRibbon& ARibbon, TQuarnActionList& AList, os::toolkit::TAction* ASave,
                       os::toolkit::TAction* AOpen = nullptr, os::toolkit::TAction* ASaveAs = nullptr);

}  // namespace quarn
