// Character classes and paragraph breaks of document text.
#include "model/core/text_chars.h"

#include "base/text_utils.h"

namespace quarn {

// --- characters --------------------------------------------------------------------------------

bool CharIsPrintable(UChar C) { return C >= 32; }

bool CharIsSpace(UChar C) { return C == u' '; }

bool CharIsWhitespace(UChar C) { return C == 8 || C == 9 || C == 10 || C == 32; }

bool CharIsWhitespaceOrHardLB(UChar C) { return C == 8 || C == 9 || C == 10 || C == 11 || C == 32; }

bool CharIsPunctuation(UChar C) {
  if (C >= 8 && C <= 10) return true;
  switch (C) {
    case u' ':
    case u'!':
    case u'"':
    case u'#':
    case u'%':
    case u'&':
    case u'\'':
    case u'(':
    case u')':
    case u'.':
    case u'/':
    case u':':
    case u'=':
    case u'?':
    case u'[':
    case u'\\':
    case u']':
    case u'{':
    case u'}':
      return true;
    default:
      return false;
  }
}

bool CharIsBreakingChar(UChar C) { return C == u'-'; }

bool CharIsAlphaNum(UChar C) {
  return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9');
}

TQuarnCharType CharacterType(UChar C) {
  if (CharIsWhitespace(C)) return actWhitespace;
  if (CharIsPunctuation(C)) return actPunctuation;
  if (CharIsBreakingChar(C)) return actBreak;
  if (C == 13) return actEndOfPara;
  return actAny;
}

namespace {
int32_t Len(UStringView s) { return static_cast<int32_t>(s.size()); }
}  // namespace

int32_t WhitespacePos(UStringView S) {
  for (int32_t i = 1; i <= Len(S); ++i)
    if (CharIsWhitespace(S[size_t(i - 1)])) return i;
  return -1;
}

UString ValidateText(UStringView S) {
  UString r;
  r.reserve(S.size());
  for (UChar c : S) {
    switch (c) {
      case 7:
      case 12:
      case 13:
      case 14:
      case 19:
      case 20:
      case 21:
        break;
      default:
        r.push_back(c);
    }
  }
  return r;
}

// The first CR at or after AStart; only when there is none, the first LF. A CR and an LF next to
// each other are one break of length 2, starting at whichever comes first (which may lie just
// before AStart). Both searches are plain scans of the text.
int32_t ParaBreakPos(int32_t AStart, UStringView S, int32_t& ALen) {
  ALen = 1;
  if (AStart < 1) AStart = 1;
  const int32_t n = Len(S);
  if (AStart > n) return -1;
  for (const UChar brk : {UChar(13), UChar(10)}) {
    const size_t at = S.find(brk, size_t(AStart - 1));
    if (at == UStringView::npos) continue;
    const UChar partner = brk == 13 ? UChar(10) : UChar(13);
    int32_t p = int32_t(at) + 1;
    if (p < n && S[size_t(p)] == partner) {
      ALen = 2;
    } else if (p > 1 && S[size_t(p - 2)] == partner) {
      ALen = 2;
      --p;
    }
    return p;
  }
  return -1;
}

void FixupSmartQuotes(UString& S) { ReplaceChar(S, u'\u201D', u'"'); }

}  // namespace quarn
