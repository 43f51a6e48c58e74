// Makes GoogleTest print UTF-16 text (UString, UStringView, single char16_t) readably as UTF-8 in
// failure messages, instead of as lists of code-unit numbers or escapes.
//
// Include this header in every test file that compares UTF-16 values (before the first
// EXPECT/ASSERT that prints one), so that all translation units see the same printer.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace quarn::testing_support {
// Writes s as a quoted UTF-8 literal, escaping quotes, backslashes and control characters;
// lone surrogates show as \uXXXX.
void PrintUtf16(std::u16string_view s, std::ostream* os);
void PrintUtf16Char(char16_t c, std::ostream* os);
}  // namespace quarn::testing_support

// gtest's own overload for std::u16string lives in testing::internal, so an overload in namespace
// std would be ambiguous; specialising the universal printer takes precedence cleanly.
namespace testing::internal {

template <>
class UniversalPrinter<std::u16string> {
 public:
  static void Print(const std::u16string& value, ::std::ostream* os) {
    quarn::testing_support::PrintUtf16(value, os);
  }
};

template <>
class UniversalPrinter<std::u16string_view> {
 public:
  static void Print(std::u16string_view value, ::std::ostream* os) {
    quarn::testing_support::PrintUtf16(value, os);
  }
};

template <>
class UniversalPrinter<char16_t> {
 public:
  static void Print(char16_t value, ::std::ostream* os) { quarn::testing_support::PrintUtf16Char(value, os); }
};

}  // namespace testing::internal
