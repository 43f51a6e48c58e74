#include "os/toolkit/registry.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "os/toolkit/actions.h"
#include "os/toolkit/dialogs.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {

void TComponentRegistry::Register(const UString& AGroup, bool AAction,
                                  const std::vector<TComponentClass>& AClasses) {
  // All or nothing: a bad entry leaves the registry as it was.
  for (size_t i = 0; i < AClasses.size(); ++i) {
    const TComponentClass& c = AClasses[i];
    if (c.Name.empty() || !c.Create) throw EArgumentError("Invalid class registration");
    bool twice = Find(c.Name) != nullptr;
    for (size_t j = 0; j < i && !twice; ++j) twice = AClasses[j].Name == c.Name;
    if (twice) throw EArgumentError(Format(u"Class %s is already registered", c.Name));
  }
  for (const TComponentClass& c : AClasses) FEntries.push_back({AGroup, AAction, c});
}

void TComponentRegistry::RegisterComponents(const UString& APage,
                                            const std::vector<TComponentClass>& AClasses) {
  Register(APage, false, AClasses);
}

void TComponentRegistry::RegisterActions(const UString& ACategory,
                                         const std::vector<TComponentClass>& AClasses) {
  Register(ACategory, true, AClasses);
}

void TComponentRegistry::Clear() { FEntries.clear(); }

namespace {
template <class TEntries>
std::vector<UString> Groups(const TEntries& AEntries, bool AAction) {
  std::vector<UString> result;
  for (const auto& e : AEntries) {
    if (e.Action == AAction && std::find(result.begin(), result.end(), e.Group) == result.end()) {
      result.push_back(e.Group);
    }
  }
  return result;
}

template <class TEntries>
std::vector<UString> Members(const TEntries& AEntries, bool AAction, const UString& AGroup) {
  std::vector<UString> result;
  for (const auto& e : AEntries) {
    if (e.Action == AAction && e.Group == AGroup) result.push_back(e.Class.Name);
  }
  return result;
}
}  // namespace

std::vector<UString> TComponentRegistry::Pages() const { return Groups(FEntries, false); }
std::vector<UString> TComponentRegistry::Categories() const { return Groups(FEntries, true); }
std::vector<UString> TComponentRegistry::ComponentsOn(const UString& APage) const {
  return Members(FEntries, false, APage);
}
std::vector<UString> TComponentRegistry::ActionsIn(const UString& ACategory) const {
  return Members(FEntries, true, ACategory);
}

const TComponentRegistry::TEntry* TComponentRegistry::Find(const UString& AName) const {
  for (const TEntry& e : FEntries) {
    if (e.Class.Name == AName) return &e;
  }
  return nullptr;
}

bool TComponentRegistry::IsRegistered(const UString& AName) const { return Find(AName) != nullptr; }

TComponent* TComponentRegistry::Create(const UString& AName, TComponent* AOwner) const {
  const TEntry* e = Find(AName);
  if (!e) throw Exception(Format(u"Class %s not found", AName));
  return e->Class.Create(AOwner);
}

TComponentRegistry& ComponentRegistry() {
  static TComponentRegistry registry;
  return registry;
}

void RegisterStandardClasses(TComponentRegistry& ARegistry) {
  ARegistry.RegisterComponents(u"Standard", {ComponentClass<TLabel>(u"TLabel"),
                                             ComponentClass<TButton>(u"TButton"),
                                             ComponentClass<TEdit>(u"TEdit"),
                                             ComponentClass<TMemo>(u"TMemo"),
                                             ComponentClass<TCheckBox>(u"TCheckBox"),
                                             ComponentClass<TRadioButton>(u"TRadioButton"),
                                             ComponentClass<TRadioGroup>(u"TRadioGroup"),
                                             ComponentClass<TListBox>(u"TListBox"),
                                             ComponentClass<TComboBox>(u"TComboBox"),
                                             ComponentClass<TTreeView>(u"TTreeView"),
                                             ComponentClass<TPageControl>(u"TPageControl"),
                                             ComponentClass<TTabSheet>(u"TTabSheet"),
                                             ComponentClass<TUpDown>(u"TUpDown"),
                                             ComponentClass<TPanel>(u"TPanel"),
                                             ComponentClass<TPopupMenu>(u"TPopupMenu"),
                                             ComponentClass<TMenuItem>(u"TMenuItem"),
                                             ComponentClass<TForm>(u"TForm"),
                                             ComponentClass<TOpenDialog>(u"TOpenDialog"),
                                             ComponentClass<TActionList>(u"TActionList"),
                                             ComponentClass<TImageList>(u"TImageList")});
  ARegistry.RegisterActions(u"Standard", {ComponentClass<TAction>(u"TAction")});
}

}  // namespace quarn::os::toolkit
