// The component registry: classes registered on palette pages (components) and in categories
// (actions), queryable by page, category and name, each creatable with an owner.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/ustring.h"
#include "os/toolkit/component.h"

namespace quarn::os::toolkit {

struct TComponentClass {
  UString Name;
  std::function<TComponent*(TComponent* AOwner)> Create;
};

// A class entry that makes a T with the owner.
template <class T>
TComponentClass ComponentClass(const UString& AName) {
  return {AName, [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }};
}

class TComponentRegistry {
 public:
  // Registering a name a second time raises "Class %s is already registered"; an empty name or a
  // class without a constructor raises "Invalid class registration".
  void RegisterComponents(const UString& APage, const std::vector<TComponentClass>& AClasses);
  void RegisterActions(const UString& ACategory, const std::vector<TComponentClass>& AClasses);
  void Clear();

  // Pages and categories in the order they were first used.
  std::vector<UString> Pages() const;
  std::vector<UString> Categories() const;
  // Class names of a page or category, in registration order (empty when unknown).
  std::vector<UString> ComponentsOn(const UString& APage) const;
  std::vector<UString> ActionsIn(const UString& ACategory) const;
  bool IsRegistered(const UString& AName) const;
  // Makes a registered class (component or action) with the owner; an unknown name raises
  // "Class %s not found".
  TComponent* Create(const UString& AName, TComponent* AOwner) const;

 private:
  struct TEntry {
    UString Group;
    bool Action;
    TComponentClass Class;
  };
  void Register(const UString& AGroup, bool AAction, const std::vector<TComponentClass>& AClasses);
  const TEntry* Find(const UString& AName) const;
  std::vector<TEntry> FEntries;
};

// The process-wide registry (the host registers its classes into it at start).
TComponentRegistry& ComponentRegistry();
inline void RegisterComponents(const UString& APage, const std::vector<TComponentClass>& AClasses) {
  ComponentRegistry().RegisterComponents(APage, AClasses);
}
inline void RegisterActions(const UString& ACategory, const std::vector<TComponentClass>& AClasses) {
  ComponentRegistry().RegisterActions(ACategory, AClasses);
}
// Registers the toolkit's own controls on page "Standard" and TAction in category "Standard".
void RegisterStandardClasses(TComponentRegistry& ARegistry);

}  // namespace quarn::os::toolkit
