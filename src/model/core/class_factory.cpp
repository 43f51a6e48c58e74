#include "model/core/class_factory.h"

#include "base/exception.h"

namespace quarn {

constinit TQuarnClassFactorySlot G_QuarnClassFactory;

void ThrowUnknownClass(const ClassRef& AClass) {
  throw Exception("Don't know how to create class " + std::string(AClass.Name()));
}

void TQuarnClassFactorySlot::Install(TQuarnClassFactory AFactory) {
  if (AFactory)
    FFactory = std::make_unique<TQuarnClassFactory>(std::move(AFactory));
  else
    FFactory.reset();
}

void TQuarnClassFactorySlot::Reset() { FFactory.reset(); }

std::unique_ptr<TQuarnObject> TQuarnClassFactorySlot::operator()(const ClassRef& AClass) const {
  if (!Installed()) ThrowUnknownClass(AClass);
  std::unique_ptr<TQuarnObject> obj = (*FFactory)(AClass);
  if (!obj) ThrowUnknownClass(AClass);
  return obj;
}

}  // namespace quarn
