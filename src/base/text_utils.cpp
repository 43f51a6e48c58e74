// Generic string helpers: positions, splitting, choosing, tagged and fixed-width text, UTF-8.
#include "base/text_utils.h"

#include <algorithm>

namespace quarn {

namespace {
int32_t Len(UStringView s) { return static_cast<int32_t>(s.size()); }
}  // namespace

int32_t CPos(int32_t AStart, UChar AChar, UStringView S) {
  if (AStart < 1) AStart = 1;
  for (int32_t i = AStart; i <= Len(S); ++i)
    if (S[size_t(i - 1)] == AChar) return i;
  return -1;
}

int32_t CPos(UStringView AChars, UStringView S, UChar& AFound) {
  for (int32_t i = 1; i <= Len(S); ++i) {
    UChar c = S[size_t(i - 1)];
    if (AChars.find(c) != UStringView::npos) {
      AFound = c;
      return i;
    }
  }
  return -1;
}

int32_t CPosExclQuoted(UChar AChar, UStringView S) {
  bool quoted = false;
  for (int32_t i = 1; i <= Len(S); ++i) {
    UChar c = S[size_t(i - 1)];
    if (!quoted && c == AChar) return i;  // a quote searched for is found where it opens
    if (c == u'"' || c == u'\'') quoted = !quoted;
  }
  return -1;
}

int32_t CountChars(UChar AChar, UStringView S) {
  return static_cast<int32_t>(std::count(S.begin(), S.end(), AChar));
}

bool LeftText(UStringView APrefix, UStringView S) { return S.substr(0, APrefix.size()) == APrefix; }

void ReplaceChar(UString& S, UChar AFrom, UChar ATo) { std::replace(S.begin(), S.end(), AFrom, ATo); }

// --- splitting ---------------------------------------------------------------------------------

namespace {
// Returns the text before position p (1-based) and leaves the text after it in S; p = -1 takes
// all of S.
UString SplitAt(int32_t p, UString& S) {
  if (p < 1) {
    UString all = std::move(S);
    S.clear();
    return all;
  }
  UString before = S.substr(0, size_t(p - 1));
  S.erase(0, size_t(p));
  return before;
}
}  // namespace

UString SplitAtChar(UStringView AChars, UString& S, UChar& AFound) {
  return SplitAt(CPos(AChars, S, AFound), S);
}

UString SplitAtCharExclQuoted(UChar AChar, UString& S) { return SplitAt(CPosExclQuoted(AChar, S), S); }

UString SplitAtChars(UChar AStart, UChar AEnd, UString& S) {
  // Both are the first occurrences in the whole text: an AEnd in front of AStart means there
  // is no bracketed part. The same character on both sides (quotes) pairs with the next one.
  int32_t p1 = CPos(AStart, S);
  int32_t p2 = AStart == AEnd ? (p1 > 0 ? CPos(p1 + 1, AEnd, S) : -1) : CPos(AEnd, S);
  if (!(p1 > 0 && p1 < p2)) {
    UString all = std::move(S);
    S.clear();
    return all;
  }
  UString between = S.substr(size_t(p1), size_t(p2 - p1 - 1));
  S.erase(0, size_t(p2));
  return between;
}

void StripQuotes(UString& S) {
  if (S.size() >= 2 && (S.front() == u'"' || S.front() == u'\'') && S.back() == S.front())
    S = S.substr(1, S.size() - 2);
}

std::string AsciiUppercase(std::string_view S) {
  std::string r(S);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

UString MakeIndent(int32_t N) { return N > 0 ? UString(size_t(N) * 2, u' ') : UString(); }

UString TitleCase(UStringView S) {
  UString r = LowerCase(S);
  for (size_t i = 0; i < r.size(); ++i)
    if (i == 0 || S[i - 1] == u' ') r[i] = UpCase(S[i]);
  return r;
}

int32_t Choose(UStringView S, std::span<const UStringView> AList) {
  for (size_t i = 0; i < AList.size(); ++i)
    if (AList[i] == S) return static_cast<int32_t>(i);
  return 0;
}

int32_t Choose(UStringView S, std::initializer_list<UStringView> AList) {
  return Choose(S, std::span<const UStringView>(AList.begin(), AList.size()));
}

int32_t ChoiceIC(UStringView S, std::span<const UStringView> AList) {
  // Case mapping keeps lengths, so rows of another length need no mapping at all.
  UString s = LowerCase(S);
  for (size_t i = 0; i < AList.size(); ++i)
    if (AList[i].size() == s.size() && LowerCase(AList[i]) == s) return static_cast<int32_t>(i);
  return -1;
}

int32_t ChoiceIC(UStringView S, std::initializer_list<UStringView> AList) {
  return ChoiceIC(S, std::span<const UStringView>(AList.begin(), AList.size()));
}

// --- tagged text -------------------------------------------------------------------------------

namespace {
// Finds and removes the first opening tag; returns its position (0 when none) and tells whether
// the closing tag was found (and removed).
int32_t ExtractTag(UString& AText, UStringView AOpen, UStringView AClose, UString& ATagName,
                   UString& AAttributes, UString& AContent, bool ADeleteContent, bool& AClosed) {
  ATagName.clear();
  AAttributes.clear();
  AContent.clear();
  AClosed = false;
  int32_t p1 = Pos(AOpen, AText);
  int32_t p2 = Pos(AClose, AText);
  if (!(p1 > 0 && p1 < p2)) return 0;
  int32_t openLen = Len(AOpen);
  AAttributes = Copy(AText, p1 + openLen, p2 - p1 - openLen);
  Delete(AText, p1, p2 - p1 + Len(AClose));
  ATagName = SplitAtChar(u' ', AAttributes);
  UString closeTag = u"</" + ATagName + u">";
  int32_t p3 = PosEx(closeTag, AText, p1);
  if (p3 > 0) {
    AClosed = true;
    Delete(AText, p3, Len(closeTag));
    AContent = Copy(AText, p1, p3 - p1);
    if (ADeleteContent) Delete(AText, p1, p3 - p1);
  }
  return p1;
}
}  // namespace

bool ExtractTaggedText(UString& AText, UStringView AOpen, UStringView AClose, UString& ATagName,
                       UString& AAttributes, UString& AContent, int32_t& APos, bool ADeleteContent) {
  bool closed = false;
  int32_t p = ExtractTag(AText, AOpen, AClose, ATagName, AAttributes, AContent, ADeleteContent, closed);
  if (p == 0) return false;
  APos = p;
  return true;
}

bool ExtractTaggedText(UString& AText, UString& ABefore, UStringView AOpen, UStringView AClose,
                       UString& ATagName, UString& AAttributes, UString& AContent) {
  bool closed = false;
  int32_t p = ExtractTag(AText, AOpen, AClose, ATagName, AAttributes, AContent, true, closed);
  if (p == 0) {
    ABefore = std::move(AText);
    AText.clear();
    return !ABefore.empty();
  }
  ABefore = Copy(AText, 1, p - 1);
  AText = closed ? Copy(AText, p) : UString();
  return true;
}

// --- fixed-width text --------------------------------------------------------------------------

void FixupFixedWidthText(const TStringList& ASource, TStringList& ADest) {
  UString para;
  auto flush = [&] {
    UString squeezed;
    squeezed.reserve(para.size());
    for (UChar c : para)
      if (!(c == u' ' && !squeezed.empty() && squeezed.back() == u' ')) squeezed.push_back(c);
    ADest.Add(squeezed);
    para.clear();
  };
  for (int32_t i = 0; i < ASource.Count(); ++i) {
    const UString& line = ASource[i];
    if (line.empty()) {
      flush();
      continue;
    }
    if (!para.empty() && para.back() != u' ' && line != u" ") para.push_back(u' ');
    para += line;
  }
  if (!para.empty()) flush();
}

// --- UTF-8 in wide strings -----------------------------------------------------------------------

UString QuarnUTF8Encode(UStringView S) {
  std::string bytes = Utf16ToUtf8(S);
  return Latin1ToUtf16(bytes);
}

UString QuarnUTF8Decode(UStringView S) {
  std::string bytes;
  bytes.reserve(S.size());
  for (UChar c : S) {
    if (c > 0xFF)
      bytes += Utf16ToUtf8(UStringView(&c, 1));  // not a byte: the character passes through
    else
      bytes.push_back(static_cast<char>(c));
  }
  return Utf8ToUtf16(bytes);
}

}  // namespace quarn
