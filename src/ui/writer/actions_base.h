// The two bases through which the writer control and the ready-made actions know each other
// without depending on each other's units: an action carries a value for its command, an action
// list is handed the control it works on.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "base/string_list.h"
#include "base/ustring.h"
#include "os/toolkit/actions.h"

namespace quarn {

class TQuarnActionBase : public os::toolkit::TAction {
 public:
  explicit TQuarnActionBase(os::toolkit::TComponent* AOwner) : os::toolkit::TAction(AOwner) {}
  // The object of the given class the action works on (the writer, its editor...); none here.
  virtual void* HasObject(const std::type_info& /*AClass*/) { return nullptr; }
  virtual void Prepare() {}
  virtual void Prepare(TStringList& /*AList*/, int32_t& /*AIndex*/) {}

  int32_t FValInteger = 0;
  UString FValString;
};

class TQuarnActionListBase : public os::toolkit::TActionList {
 public:
  explicit TQuarnActionListBase(os::toolkit::TComponent* AOwner) : os::toolkit::TActionList(AOwner) {}
  // The writer control hands itself over when it is given the list (null when it lets go).
  virtual void SetQuarnWriter(void* /*AWriter*/) {}
};

}  // namespace quarn
