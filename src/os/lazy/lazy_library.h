// Libraries loaded when first used, so that a command loads only the libraries its work needs.
//
// Every library linked into the program is mapped and relocated when any command starts, before
// main: on the machines measured each one costs about a millisecond, and a library that links
// others (the compound-file library pulls in a dozen) costs that many times over. Those only some
// commands use (compound files, TIFF pictures) are opened with dlopen on first use instead.
//
// A library's functions are declared in the os namespace under their own names, as callable
// objects of the function's own type (QUARN_LAZY_FUNCTION below): code in that namespace calls
// them as it would call the library, and the first call of any of them loads the library. A
// function left out of the list is still an ordinary reference to the library, which the link
// then reports as missing, so no call can bypass the loading unnoticed.
#pragma once

#include <atomic>
#include <string>

#include "base/exception.h"

namespace quarn::os {

// A library that cannot be loaded, or lacks a function: "the <what> library <file> cannot be
// loaded: <the loader's reason>".
QUARN_EXCEPTION_KIND(ELibraryError, Exception)

class TLazyLibrary {
 public:
  // AFile: the name dlopen takes (the library's versioned name); AWhat: what it is for, in messages.
  constexpr TLazyLibrary(const char* AFile, const char* AWhat) : FFile(AFile), FWhat(AWhat) {}
  TLazyLibrary(const TLazyLibrary&) = delete;
  TLazyLibrary& operator=(const TLazyLibrary&) = delete;

  // The address of the function AName, loading the library on first use; raises ELibraryError.
  void* Symbol(const char* AName) const;
  // Whether the library is in the process yet (loaded by a call, or by anything else).
  bool Loaded() const;
  const char* File() const { return FFile; }

 private:
  void* Handle() const;

  const char* FFile;
  const char* FWhat;
  mutable std::atomic<void*> FHandle{nullptr};
};

// The address of one function of Library, looked up on first use and kept.
template <const TLazyLibrary& Library, typename FunctionPointer>
class TLazySymbol {
 public:
  using TPointer = FunctionPointer;
  constexpr explicit TLazySymbol(const char* AName) : FName(AName) {}
  TLazySymbol(const TLazySymbol&) = delete;
  TLazySymbol& operator=(const TLazySymbol&) = delete;

  // The function's address (loading the library), for callers that pass it on.
  TPointer Pointer() const {
    TPointer f = FPointer.load(std::memory_order_acquire);
    if (!f) {
      f = reinterpret_cast<TPointer>(Library.Symbol(FName));
      FPointer.store(f, std::memory_order_release);
    }
    return f;
  }
  const char* Name() const { return FName; }

 private:
  const char* FName;
  mutable std::atomic<TPointer> FPointer{nullptr};
};

template <const TLazyLibrary& Library, typename Function>
class TLazyFunction;

template <const TLazyLibrary& Library, typename Result, typename... Args>
class TLazyFunction<Library, Result(Args...)> : public TLazySymbol<Library, Result (*)(Args...)> {
 public:
  using TLazySymbol<Library, Result (*)(Args...)>::TLazySymbol;
  using typename TLazySymbol<Library, Result (*)(Args...)>::TPointer;

  Result operator()(Args... AArgs) const { return this->Pointer()(static_cast<Args>(AArgs)...); }
  // Passed on where the function's address is wanted (a deleter, a callback), as the library's own
  // function would be.
  operator TPointer() const { return this->Pointer(); }
};

// A function of a variable argument list (printf-like): the fixed arguments as declared, the rest
// passed on as the caller gave them.
template <const TLazyLibrary& Library, typename Result, typename... Args>
class TLazyFunction<Library, Result(Args..., ...)> : public TLazySymbol<Library, Result (*)(Args..., ...)> {
 public:
  using TLazySymbol<Library, Result (*)(Args..., ...)>::TLazySymbol;

  template <typename... Rest>
  Result operator()(Args... AArgs, Rest... ARest) const {
    return this->Pointer()(static_cast<Args>(AArgs)..., ARest...);
  }
};

}  // namespace quarn::os

// Declares the library function NAME (its declaration from the library's header in scope) as an
// object of the os namespace loaded from LIBRARY on first call. Used inside namespace quarn::os.
#define QUARN_LAZY_FUNCTION(LIBRARY, NAME) \
  inline const ::quarn::os::TLazyFunction<LIBRARY, decltype(::NAME)> NAME{#NAME};
