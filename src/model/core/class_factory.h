// The class factory through which the engine obtains platform objects (bitmaps, metafiles,
// timers, drawing surfaces) without knowing the platform: the engine asks for an abstract class
// by its ClassRef and a binding returns an object of its own subclass, owned by the caller.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "base/ustring.h"

namespace quarn {

// Root of the classes the factory creates. A creatable abstract class declares
//   static constexpr std::string_view ClassName = "TQuarnBitmap";
class TQuarnObject {
 public:
  virtual ~TQuarnObject() = default;
};

// A small value naming a class; two references are equal when they name the same class.
class ClassRef {
 public:
  constexpr explicit ClassRef(std::string_view AName) : FName(AName) {}
  constexpr std::string_view Name() const { return FName; }
  constexpr bool operator==(const ClassRef& AOther) const { return FName == AOther.FName; }

 private:
  std::string_view FName;
};

template <class T>
constexpr ClassRef ClassOf() {
  return ClassRef(T::ClassName);
}

// Creates an object of the class or raises UnknownClass.
using TQuarnClassFactory = std::function<std::unique_ptr<TQuarnObject>(const ClassRef& AClass)>;

// Raises the general exception "Don't know how to create class " followed by the class name.
[[noreturn]] void ThrowUnknownClass(const ClassRef& AClass);

// The process-wide factory slot: empty until a platform binding installs a factory. Calling an
// empty slot raises the same "Don't know how to create class" error as an unserved class.
class TQuarnClassFactorySlot {
 public:
  constexpr TQuarnClassFactorySlot() = default;
  TQuarnClassFactorySlot(const TQuarnClassFactorySlot&) = delete;
  TQuarnClassFactorySlot& operator=(const TQuarnClassFactorySlot&) = delete;

  void Install(TQuarnClassFactory AFactory);
  void Reset();
  bool Installed() const { return FFactory && *FFactory; }
  explicit operator bool() const { return Installed(); }

  // A new object of the class (never null).
  std::unique_ptr<TQuarnObject> operator()(const ClassRef& AClass) const;
  // A new object typed as T; a factory that answers with an object of another class is an
  // error of the binding and raises UnknownClass as well.
  template <class T>
  std::unique_ptr<T> Create() const {
    std::unique_ptr<TQuarnObject> obj = (*this)(ClassOf<T>());
    if (auto* typed = dynamic_cast<T*>(obj.get())) {
      obj.release();
      return std::unique_ptr<T>(typed);
    }
    ThrowUnknownClass(ClassOf<T>());
  }

 private:
  std::unique_ptr<TQuarnClassFactory> FFactory;
};

extern TQuarnClassFactorySlot G_QuarnClassFactory;

}  // namespace quarn
