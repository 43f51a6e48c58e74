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
// Where the first tag of a text lies, found without changing the text: the opening delimiter at
// Open, the text after the opening tag's closing delimiter at After, and the closing tag
// "</name>" at CloseAt (npos when the text has none after the opening tag).
struct TagSpan {
  size_t Open = UStringView::npos;
  size_t After = 0;
  size_t CloseAt = UStringView::npos;
  size_t CloseLen = 0;
};

// Both delimiters are the first occurrences in the text: a closing delimiter in front of the
// opening one means there is no tag. Each search runs once, so taking a text apart tag by tag
// reads every character a bounded number of times.
bool FindTag(UStringView AText, UStringView AOpen, UStringView AClose, UString& ATagName,
             UString& AAttributes, TagSpan& ASpan) {
  if (AOpen.empty() || AClose.empty()) return false;
  size_t p1 = AText.find(AOpen);
  size_t p2 = AText.find(AClose);
  if (p1 == UStringView::npos || p2 == UStringView::npos || p1 >= p2) return false;
  AAttributes = UString(AText.substr(p1 + AOpen.size(), p2 - p1 - AOpen.size()));
  ATagName = SplitAtChar(u' ', AAttributes);
  UString closeTag = u"</" + ATagName + u">";
  ASpan.Open = p1;
  ASpan.After = p2 + AClose.size();
  ASpan.CloseAt = AText.find(closeTag, ASpan.After);
  ASpan.CloseLen = closeTag.size();
  return true;
}
}  // namespace

bool ExtractTaggedText(UString& AText, UStringView AOpen, UStringView AClose, UString& ATagName,
                       UString& AAttributes, UString& AContent, int32_t& APos, bool ADeleteContent) {
  ATagName.clear();
  AAttributes.clear();
  AContent.clear();
  TagSpan t;
  if (!FindTag(AText, AOpen, AClose, ATagName, AAttributes, t)) return false;
  if (t.CloseAt == UString::npos) {
    AText.erase(t.Open, t.After - t.Open);
  } else {
    AContent.assign(AText, t.After, t.CloseAt - t.After);
    if (ADeleteContent) {
      AText.erase(t.Open, t.CloseAt + t.CloseLen - t.Open);
    } else {
      AText.erase(t.CloseAt, t.CloseLen);
      AText.erase(t.Open, t.After - t.Open);
    }
  }
  APos = static_cast<int32_t>(t.Open + 1);
  return true;
}

bool ExtractTaggedText(UString& AText, UString& ABefore, UStringView AOpen, UStringView AClose,
                       UString& ATagName, UString& AAttributes, UString& AContent) {
  size_t from = 0;
  bool found = ExtractTaggedTextAt(AText, from, ABefore, AOpen, AClose, ATagName, AAttributes, AContent);
  // One move of what follows to the front; nothing else is copied.
  AText.erase(0, from);
  return found;
}

bool ExtractTaggedTextAt(UStringView AText, size_t& AFrom, UString& ABefore, UStringView AOpen,
                         UStringView AClose, UString& ATagName, UString& AAttributes, UString& AContent) {
  ATagName.clear();
  AAttributes.clear();
  AContent.clear();
  if (AFrom > AText.size()) AFrom = AText.size();
  UStringView rest = AText.substr(AFrom);
  TagSpan t;
  if (!FindTag(rest, AOpen, AClose, ATagName, AAttributes, t)) {
    ABefore = UString(rest);
    AFrom = AText.size();
    return !ABefore.empty();
  }
  ABefore = UString(rest.substr(0, t.Open));
  if (t.CloseAt == UStringView::npos) {
    AFrom = AText.size();  // an unclosed tag leaves nothing after it
  } else {
    AContent = UString(rest.substr(t.After, t.CloseAt - t.After));
    AFrom += t.CloseAt + t.CloseLen;
  }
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
