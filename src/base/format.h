// printf-style message formatting over libfmt.
//
// Messages are byte-exact copies of the system's texts, so the printf syntax they are written in
// ("%s", "%d", "%.2f") is kept. UString arguments are passed through as UTF-8; a UString format
// gives a UString result.
#pragma once

#include <fmt/printf.h>

#include <string>
#include <type_traits>

#include "base/ustring.h"

namespace quarn {
namespace detail {
template <class T>
decltype(auto) FormatArg(const T& v) {
  if constexpr (std::is_convertible_v<const T&, UStringView> &&
                !std::is_convertible_v<const T&, std::string_view>)
    return Utf16ToUtf8(UStringView(v));
  else
    return (v);
}
}  // namespace detail

template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  return fmt::sprintf(fmt, detail::FormatArg(args)...);
}

template <class... Args>
UString Format(UStringView fmt, const Args&... args) {
  return Utf8ToUtf16(fmt::sprintf(Utf16ToUtf8(fmt), detail::FormatArg(args)...));
}

}  // namespace quarn
