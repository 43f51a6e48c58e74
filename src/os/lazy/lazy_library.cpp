#include "os/lazy/lazy_library.h"

#include <dlfcn.h>

namespace quarn::os {

void* TLazyLibrary::Handle() const {
  void* handle = FHandle.load(std::memory_order_acquire);
  if (handle) return handle;
  // Local binding keeps the library's names out of the global scope, where they could take the
  // place of another library's. Two threads loading at once get the same handle (the loader
  // counts the second open, and the library stays for the process's lifetime either way).
  handle = ::dlopen(FFile, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    throw ELibraryError(std::string("the ") + FWhat + " library " + FFile +
                        " cannot be loaded: " + (why ? why : "unknown reason"));
  }
  FHandle.store(handle, std::memory_order_release);
  return handle;
}

void* TLazyLibrary::Symbol(const char* AName) const {
  void* handle = Handle();
  ::dlerror();
  void* symbol = ::dlsym(handle, AName);
  if (!symbol)
    throw ELibraryError(std::string("the ") + FWhat + " library " + FFile + " has no function " + AName);
  return symbol;
}

bool TLazyLibrary::Loaded() const {
  if (FHandle.load(std::memory_order_acquire)) return true;
  void* handle = ::dlopen(FFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

}  // namespace quarn::os
