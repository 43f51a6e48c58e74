// The run time's general exception and the few kinds the engine tells apart.
#pragma once

#include <exception>
#include <string>

#include "base/ustring.h"

namespace quarn {

class Exception : public std::exception {
 public:
  explicit Exception(UString message) : FMessage(std::move(message)), FWhat(Utf16ToUtf8(FMessage)) {}
  explicit Exception(std::string_view utf8Message) : Exception(Utf8ToUtf16(utf8Message)) {}
  explicit Exception(const char* utf8Message) : Exception(std::string_view(utf8Message)) {}
  const UString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  UString FMessage;
  std::string FWhat;
};

#define QUARN_EXCEPTION_KIND(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  };

QUARN_EXCEPTION_KIND(EListError, Exception)        // list index out of bounds
QUARN_EXCEPTION_KIND(EConvertError, Exception)     // text that is not a number or date
QUARN_EXCEPTION_KIND(EArgumentError, Exception)    // an argument outside its domain
QUARN_EXCEPTION_KIND(EStreamError, Exception)      // stream failures
QUARN_EXCEPTION_KIND(EReadError, EStreamError)     // "Stream read error"
QUARN_EXCEPTION_KIND(EWriteError, EStreamError)    // "Stream write error"
QUARN_EXCEPTION_KIND(EFOpenError, EStreamError)    // a file that cannot be opened
QUARN_EXCEPTION_KIND(EFCreateError, EStreamError)  // a file that cannot be created
QUARN_EXCEPTION_KIND(EOutOfResources, Exception)   // an input over a configured limit

// Throws EListError with the classic message "List index out of bounds (%d)".
[[noreturn]] void ThrowListIndexError(int64_t index);

}  // namespace quarn
