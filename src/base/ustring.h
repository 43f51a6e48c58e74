// UTF-16 document text and the classic string helpers the algorithms rely on.
//
// Positions are 1-based code-unit indexes, as in the rest of the engine. The helpers clamp
// silently where the classic run time clamps (Copy, Delete, Insert) so callers that pass
// ranges past the end get the part that exists instead of an exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

using UString = std::u16string;
using UStringView = std::u16string_view;
using UChar = char16_t;

// --- encoding ---------------------------------------------------------------------------------
// Invalid UTF-8 sequences and lone surrogates become U+FFFD.
UString Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(UStringView s);
// True when s is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view s);
// Appends the UTF-8 form of one code point (no validation: callers pass scalar values).
void AppendUtf8(std::string& out, uint32_t cp);
// Latin-1 widening: every byte becomes the code unit of the same value.
UString Latin1ToUtf16(std::string_view s);
// Short forms used all over the code base.
inline UString U(std::string_view s) { return Utf8ToUtf16(s); }
inline std::string S(UStringView s) { return Utf16ToUtf8(s); }

// --- classic helpers (1-based) ------------------------------------------------------------
// Copy(S, index, count): the part of S from index with at most count units; index < 1 counts
// as 1; an index past the end or a count <= 0 gives an empty string.
UString Copy(UStringView s, int32_t index, int32_t count = INT32_MAX);
std::string Copy(std::string_view s, int32_t index, int32_t count = INT32_MAX);
// Position of sub in s (1-based), 0 when absent or sub is empty.
int32_t Pos(UStringView sub, UStringView s);
int32_t Pos(std::string_view sub, std::string_view s);
// Like Pos, starting the search at offset (1-based); 0 for an offset < 1 or past the end.
int32_t PosEx(UStringView sub, UStringView s, int32_t offset = 1);
int32_t PosEx(std::string_view sub, std::string_view s, int32_t offset = 1);
// Removes count units from index; out-of-range parts are ignored.
void Delete(UString& s, int32_t index, int32_t count);
void Delete(std::string& s, int32_t index, int32_t count);
// Inserts sub before index; index < 1 inserts at the front, past the end appends.
void Insert(UStringView sub, UString& s, int32_t index);
void Insert(std::string_view sub, std::string& s, int32_t index);
// Trim removes code units <= U+0020 at both ends (classic semantics, control characters too).
UString Trim(UStringView s);
UString TrimLeft(UStringView s);
UString TrimRight(UStringView s);
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// Case mapping per code unit through ICU's simple case mapping, so lengths never change.
UString UpperCase(UStringView s);
UString LowerCase(UStringView s);
UChar UpCase(UChar c);
UChar LoCase(UChar c);
// ASCII-only case mapping for 8-bit strings.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(UStringView a, UStringView b);    // equal ignoring case
int CompareText(UStringView a, UStringView b);  // <0, 0, >0 ignoring case
int CompareStr(UStringView a, UStringView b);   // <0, 0, >0 by code unit
bool StartsText(UStringView prefix, UStringView s);
bool EndsText(UStringView suffix, UStringView s);
// Replace every (or the first) occurrence of from by to.
UString StringReplace(UStringView s, UStringView from, UStringView to, bool all = true,
                      bool ignoreCase = false);
UString StringOfChar(UChar c, int32_t count);

// --- numbers -------------------------------------------------------------------------------
// Integers: optional blanks, sign, decimal digits or a '$'/"0x" hexadecimal prefix.
bool TryStrToInt(UStringView s, int32_t& value);
bool TryStrToInt64(UStringView s, int64_t& value);
int32_t StrToInt(UStringView s);  // throws EConvertError "'%s' is not a valid integer value"
int32_t StrToIntDef(UStringView s, int32_t def);
int64_t StrToInt64Def(UStringView s, int64_t def);
UString IntToStr(int64_t v);
UString IntToHex(uint64_t v, int digits);
std::string IntToStr8(int64_t v);

}  // namespace quarn
