// Generic string helpers over UTF-16 text: character positions and counts (1-based, -1 when not
// found), splitting at characters outside quotes, choosing a text from a list, tagged text,
// fixed-width text joined into paragraphs, and UTF-8 held in wide strings.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/char_pos.h"  // CPos(AChar, S), RCPos and SplitAtChar(AChar, S)
#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

int32_t CPos(int32_t AStart, UChar AChar, UStringView S);
int32_t CPos(UStringView AChars, UStringView S, UChar& AFound);
int32_t CPosExclQuoted(UChar AChar, UStringView S);
int32_t CountChars(UChar AChar, UStringView S);
bool LeftText(UStringView APrefix, UStringView S);
void ReplaceChar(UString& S, UChar AFrom, UChar ATo);
UString SplitAtChar(UStringView AChars, UString& S, UChar& AFound);
UString SplitAtCharExclQuoted(UChar AChar, UString& S);
UString SplitAtChars(UChar AStart, UChar AEnd, UString& S);
void StripQuotes(UString& S);
std::string AsciiUppercase(std::string_view S);
UString MakeIndent(int32_t N);
UString TitleCase(UStringView S);
int32_t Choose(UStringView S, std::span<const UStringView> AList);
int32_t Choose(UStringView S, std::initializer_list<UStringView> AList);
int32_t ChoiceIC(UStringView S, std::span<const UStringView> AList);
int32_t ChoiceIC(UStringView S, std::initializer_list<UStringView> AList);
bool ExtractTaggedText(UString& AText, UStringView AOpen, UStringView AClose, UString& ATagName,
                       UString& AAttributes, UString& AContent, int32_t& APos, bool ADeleteContent);
bool ExtractTaggedText(UString& AText, UString& ABefore, UStringView AOpen, UStringView AClose,
                       UString& ATagName, UString& AAttributes, UString& AContent);
// The same as the overload above on the text from AFrom (0-based) on, without changing the text:
// AFrom moves past what that overload would remove from AText. A text taken apart tag by tag
// this way costs time in proportion to its length.
bool ExtractTaggedTextAt(UStringView AText, size_t& AFrom, UString& ABefore, UStringView AOpen,
                         UStringView AClose, UString& ATagName, UString& AAttributes, UString& AContent);
void FixupFixedWidthText(const TStringList& ASource, TStringList& ADest);
// UTF-8 bytes of S, one per code unit (values 0-255).
UString QuarnUTF8Encode(UStringView S);
// The inverse: code units 0-255 read as UTF-8 bytes (invalid sequences become U+FFFD).
UString QuarnUTF8Decode(UStringView S);

}  // namespace quarn
