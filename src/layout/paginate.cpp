#include "layout/paginate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "base/format_settings.h"
#include "base/unit_bounds.h"
#include "layout/autospace.h"
#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "model/core/bidi.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/platform/platform_classes.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Widths and metrics a surface answers are used as lengths: nothing that is not a number, no
// negative length and nothing so large that sums of it stop being finite.
constexpr double kMaxLength = 1e9;
// The narrowest room (points) beside floating graphics that text is set in; less, and the text
// goes below them.
constexpr double kMinRoomBesideFloats = 36.0;
double SaneLength(double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, 0.0, kMaxLength) : 0.0; }

// The longest prefix of a word measured first: a word no longer than this that fits its line is
// measured once.
constexpr int32_t kFirstPrefix = 64;

// A style chain deeper than this is a loop in a damaged file.
constexpr int32_t kMaxStyleDepth = 64;

// The complex field of the first marker of a form field of AType, or nil.
TQuarnComplexField* FormField(const TQuarnCharRun* CR, TQuarnComplexFieldType AType) {
  if (CR->Type_() != acrtLinked) return nullptr;
  auto* linked = static_cast<const TQuarnCharRunLinked*>(CR);
  if (linked->LinkedType() != acrltComplexField || linked->Position() != acrlpFirst) return nullptr;
  TQuarnComplexField* f = linked->AsComplex();
  return f && f->Type_() == AType ? f : nullptr;
}

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C < 0xDC00; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C < 0xE000; }

// The code point ending at AWord[AEnd - 1] and its length in code units (a surrogate pair is one).
UChar32 CodePointBefore(const char16_t* AWord, int32_t AEnd, int32_t& ALen) {
  ALen = AEnd >= 2 && IsLowSurrogate(AWord[AEnd - 1]) && IsHighSurrogate(AWord[AEnd - 2]) ? 2 : 1;
  return ALen == 2 ? U16_GET_SUPPLEMENTARY(AWord[AEnd - 2], AWord[AEnd - 1]) : UChar32(AWord[AEnd - 1]);
}

// Characters a line may not start with: closing punctuation and brackets, "!" and "?", the
// separators inside numbers and the characters that never start a line in East Asian text
// (their line breaking classes CL, CP, EX, IS and NS), and quotation marks other than opening
// ones (a closing quotation mark stays with the text it closes).
bool NoLineStart(UChar32 C) {
  switch (u_getIntPropertyValue(C, UCHAR_LINE_BREAK)) {
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_INFIX_NUMERIC:
    case U_LB_NONSTARTER:
      return true;
    case U_LB_QUOTATION:
      return u_charType(C) != U_INITIAL_PUNCTUATION;
    default:
      return false;
  }
}

// Characters a line may not end with: opening punctuation and brackets (class OP), and quotation
// marks other than closing ones.
bool NoLineEnd(UChar32 C) {
  switch (u_getIntPropertyValue(C, UCHAR_LINE_BREAK)) {
    case U_LB_OPEN_PUNCTUATION:
      return true;
    case U_LB_QUOTATION:
      return u_charType(C) != U_FINAL_PUNCTUATION;
    default:
      return false;
  }
}

// The code point starting at AWord[AAt] and its length in code units (a surrogate pair is one).
UChar32 CodePointAt(const char16_t* AWord, int32_t AAt, int32_t ALength, int32_t& ALen) {
  ALen = AAt + 1 < ALength && IsHighSurrogate(AWord[AAt]) && IsLowSurrogate(AWord[AAt + 1]) ? 2 : 1;
  return ALen == 2 ? U16_GET_SUPPLEMENTARY(AWord[AAt], AWord[AAt + 1]) : UChar32(AWord[AAt]);
}

// Whether a word may be cut after AAt of its ALength code units without splitting a grapheme
// cluster, what a reader sees as one character: not inside a surrogate pair, not before a
// combining mark, a spacing mark or a joiner, not after a prefix mark or after a joiner that links
// pictographs, not inside a Hangul syllable spelt in its letters and not inside a pair of
// regional indicators (one flag).
bool ClusterBoundary(const char16_t* AWord, int32_t AAt, int32_t ALength) {
  if (AAt <= 0 || AAt >= ALength) return true;
  if (IsLowSurrogate(AWord[AAt]) && IsHighSurrogate(AWord[AAt - 1])) return false;
  int32_t n;
  const UChar32 before = CodePointBefore(AWord, AAt, n);
  const UChar32 after = CodePointAt(AWord, AAt, ALength, n);
  const int32_t a = u_getIntPropertyValue(before, UCHAR_GRAPHEME_CLUSTER_BREAK);
  const int32_t b = u_getIntPropertyValue(after, UCHAR_GRAPHEME_CLUSTER_BREAK);
  auto control = [](int32_t c) { return c == U_GCB_CONTROL || c == U_GCB_CR || c == U_GCB_LF; };
  if (a == U_GCB_CR && b == U_GCB_LF) return false;
  if (control(a) || control(b)) return true;
  switch (a) {
    case U_GCB_L:
      if (b == U_GCB_L || b == U_GCB_V || b == U_GCB_LV || b == U_GCB_LVT) return false;
      break;
    case U_GCB_LV:
    case U_GCB_V:
      if (b == U_GCB_V || b == U_GCB_T) return false;
      break;
    case U_GCB_LVT:
    case U_GCB_T:
      if (b == U_GCB_T) return false;
      break;
    default:
      break;
  }
  if (b == U_GCB_EXTEND || b == U_GCB_ZWJ || b == U_GCB_SPACING_MARK || a == U_GCB_PREPEND) return false;
  if (a == U_GCB_ZWJ && u_hasBinaryProperty(after, UCHAR_EXTENDED_PICTOGRAPHIC)) return false;
  if (a == U_GCB_REGIONAL_INDICATOR && b == U_GCB_REGIONAL_INDICATOR) {
    // Indicators pair from the word's start: the cut falls inside a pair after an odd count.
    int32_t count = 0;
    for (int32_t at = AAt; at > 0; at -= n, ++count)
      if (u_getIntPropertyValue(CodePointBefore(AWord, at, n), UCHAR_GRAPHEME_CLUSTER_BREAK) !=
          U_GCB_REGIONAL_INDICATOR)
        break;
    return count % 2 == 0;
  }
  return true;
}

// The length in code units of the grapheme cluster that ends at AWord[AEnd - 1].
int32_t ClusterBefore(const char16_t* AWord, int32_t AEnd, int32_t ALength) {
  int32_t at = AEnd, n;
  do {
    CodePointBefore(AWord, at, n);
    at -= n;
  } while (at > 0 && !ClusterBoundary(AWord, at, ALength));
  return AEnd - at;
}

// AAt moved on to the end of the grapheme cluster it falls in (unchanged on a boundary).
int32_t ClusterEnd(const char16_t* AWord, int32_t AAt, int32_t ALength) {
  while (AAt < ALength && !ClusterBoundary(AWord, AAt, ALength)) ++AAt;
  return AAt;
}

// The first space, hyphen or optional hyphen (the characters TQuarnWordData::CharIsSpace and
// CharEndsWord accept) in AText from AFrom on, or ALength: where a word ends. Every word of a
// document is looked through here, eight units at a step where the machine can.
int32_t FindSpaceOrHyphen(const char16_t* AText, int32_t AFrom, int32_t ALength) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi16(int16_t(u' ')), hyphen = _mm_set1_epi16(int16_t(u'-'));
  const __m128i soft = _mm_set1_epi16(int16_t(kSoftHyphen));
  for (; AFrom + 8 <= ALength; AFrom += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + AFrom));
    const auto found = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, space), _mm_cmpeq_epi16(units, hyphen)),
                     _mm_cmpeq_epi16(units, soft))));
    if (found) return AFrom + std::countr_zero(found) / 2;
  }
#endif
  while (AFrom < ALength && !TQuarnWordData::CharIsSpace(AText[AFrom]) &&
         !TQuarnWordData::CharEndsWord(AText[AFrom]))
    ++AFrom;
  return AFrom;
}

// East Asian punctuation that may not start a line may stand past the line's end instead: one such
// mark hangs into the margin rather than drag the character before it onto the next line. Only
// the marks East Asian text sets (full-width, wide or of ambiguous width, as its closing quotation
// marks are); a Latin word is never set past the line's end.
bool HangsPastLineEnd(UChar32 C) {
  if (!NoLineStart(C) || !u_ispunct(C)) return false;
  switch (u_getIntPropertyValue(C, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_FULLWIDTH:
    case U_EA_WIDE:
    case U_EA_AMBIGUOUS:
      return true;
    default:
      return false;
  }
}

// The length in code units of the mark at AWord[AKept] that hangs past the end of a line cut
// there (at 0: a line that ends before the word), or 0. The mark must be one that hangs, and what
// follows it must be free to start the next line: two closing marks in a row do not both hang.
int32_t HangingMark(const char16_t* AWord, int32_t AKept, int32_t ALength) {
  if (AKept < 0 || AKept >= ALength) return 0;
  int32_t n;
  if (!HangsPastLineEnd(CodePointAt(AWord, AKept, ALength, n))) return 0;
  // Marks combined with it hang along.
  n = ClusterEnd(AWord, AKept + n, ALength) - AKept;
  if (AKept + n < ALength) {
    int32_t m;
    if (NoLineStart(CodePointAt(AWord, AKept + n, ALength, m))) return 0;
  }
  return n;
}

// Where a word too wide for its line is cut (after AKept of its ALength code units), moved back so
// that the next line starts with no closing punctuation and this one ends with no opening
// bracket; the cut stays where it was when no earlier one keeps both rules.
int32_t KeepLineBreakRules(const char16_t* AWord, int32_t AKept, int32_t ALength) {
  auto allowed = [&](int32_t ACut) {
    int32_t n;
    const UChar32 before = CodePointBefore(AWord, ACut, n);
    const UChar32 after = CodePointAt(AWord, ACut, ALength, n);
    return !NoLineStart(after) && !NoLineEnd(before);
  };
  if (AKept <= 0 || AKept >= ALength || allowed(AKept)) return AKept;
  // A few characters back at most: a line of nothing but punctuation is cut where it fills.
  constexpr int32_t kMaxBack = 8;
  int32_t cut = AKept;
  for (int32_t step = 0; step < kMaxBack; ++step) {
    cut -= ClusterBefore(AWord, cut, ALength);
    if (cut <= 0) break;
    if (allowed(cut)) return cut;
  }
  return AKept;
}

// East Asian text (ideographs, kana, full-width forms and their punctuation) allows a line break
// between any two of its characters: everything from U+2E80 on, surrogates of the ideographs
// beyond the basic plane included.
bool BreaksAround(char16_t C) { return C >= 0x2E80; }

// Hangul syllables and letters: Korean parts its words with spaces, and a word keeps together.
bool IsHangul(char16_t C) { return (C >= 0xAC00 && C < 0xD7B0) || (C >= 0x3130 && C < 0x3190); }

// Whether a line may break after AAt of a word's ALength code units: only where East Asian text
// other than Hangul stands on one side at least (Latin letters keep together), with no closing
// mark after the break and no opening one before it.
bool BreakAllowedInWord(const char16_t* AWord, int32_t AAt, int32_t ALength) {
  if (AAt <= 0 || AAt >= ALength || !ClusterBoundary(AWord, AAt, ALength)) return false;
  auto breaks = [](char16_t c) { return BreaksAround(c) && !IsHangul(c); };
  if (!breaks(AWord[AAt - 1]) && !breaks(AWord[AAt])) return false;
  int32_t n;
  return !NoLineStart(CodePointAt(AWord, AAt, ALength, n)) && !NoLineEnd(CodePointBefore(AWord, AAt, n));
}

}  // namespace

// --- TQuarnFloatSizes ------------------------------------------------------------------------------

void TQuarnFloatSizes::Clear() {
  ObjectList::Clear();
  FSegment = segMain;
  FIndentLeft = FIndentRight = FIndentFirstLine = FIndentHanging = 0;
  FLastAdvance = 0;
  FFirstLine = true;
}

void TQuarnFloatSizes::Add(int32_t AWidth, int32_t AHeight, bool AAlignRight, int32_t ASkip,
                           int32_t ABeyond) {
  auto* f = new TQuarnFloatSize();
  f->FWidth = AWidth;
  f->FBeyond = ABeyond > 0 ? ABeyond : -1;
  f->FHeight = AHeight;
  f->FCurrHeight = AHeight;
  f->FSkip = std::max(0, ASkip);
  f->FAlignRight = AAlignRight;
  ObjectList::Add(f);
}

void TQuarnFloatSizes::Apply(const TQuarnPAPX* APAPX, bool AIsCell) { ApplyLevel(APAPX, AIsCell, 0); }

void TQuarnFloatSizes::ApplyLevel(const TQuarnPAPX* APAPX, bool AIsCell, int32_t ADepth) {
  if (!APAPX) return;
  if (!AIsCell && ADepth < kMaxStyleDepth)
    if (TQuarnParaStyle* style = APAPX->GetStyle(); style && style->PAPX() && style->PAPX() != APAPX)
      ApplyLevel(style->PAPX(), AIsCell, ADepth + 1);
  // Indents from a file are points; anything beyond 10 million points (some 3.5 km) is damage.
  auto indent = [](double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, -1e7, 1e7) : 0.0; };
  const double left = indent(APAPX->GetIndentLeft()), right = indent(APAPX->GetIndentRight());
  if (left != 0) (FRTL ? FIndentRight : FIndentLeft) = left;
  if (right != 0) (FRTL ? FIndentLeft : FIndentRight) = right;
  if (double v = indent(APAPX->GetIndentFirstLine()); v != 0) FIndentFirstLine = v;
  if (double v = indent(APAPX->GetIndentHanging()); v != 0) FIndentHanging = v;
}

void TQuarnFloatSizes::ApplyResolved(const TQuarnParaData* AData, const TQuarnPAPX* APAPX) {
  if (!AData) return;
  auto indent = [](double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, -1e7, 1e7) : 0.0; };
  auto pick = [&](int32_t AId, double AResolved, double (TQuarnPAPX::*AOwn)() const) {
    return indent(APAPX && APAPX->Has(AId) ? (APAPX->*AOwn)() : AResolved);
  };
  const double left = pick(oqpiIndentLeft, AData->IndentLeft(), &TQuarnPAPX::GetIndentLeft);
  const double right = pick(oqpiIndentRight, AData->IndentRight(), &TQuarnPAPX::GetIndentRight);
  (FRTL ? FIndentRight : FIndentLeft) = left;
  (FRTL ? FIndentLeft : FIndentRight) = right;
  FIndentFirstLine = pick(oqpiIndentFirstLine, AData->IndentFirstLine(), &TQuarnPAPX::GetIndentFirstLine);
  FIndentHanging = pick(oqpiIndentHanging, AData->IndentHanging(), &TQuarnPAPX::GetIndentHanging);
}

void TQuarnFloatSizes::AddApply(bool AHanging) {
  const double k = FGDI ? FGDI->PixelsPerInchX() / 72.0 : 0.0;
  constexpr int32_t kWholeParagraph = 2147483647;
  // The text starts at the right in a right-to-left paragraph: its first line's indents are there.
  const double start = FRTL ? FIndentRight : FIndentLeft;
  TQuarnFloatSize* startIndent = nullptr;
  if (FIndentLeft != 0 || (AHanging && FIndentHanging != 0 && !FRTL)) {
    Add(QuarnRound(k * FIndentLeft), kWholeParagraph, false);
    if (!FRTL) startIndent = Items(Count() - 1);
  }
  if (FIndentRight != 0 || (AHanging && FIndentHanging != 0 && FRTL)) {
    Add(QuarnRound(k * FIndentRight), kWholeParagraph, true);
    if (FRTL) startIndent = Items(Count() - 1);
  }
  if (FIndentFirstLine != 0) Add(QuarnRound(k * (start + FIndentFirstLine)), 1, FRTL);
  if (AHanging && FIndentHanging != 0 && startIndent) {
    // The first line reaches back into the start side's indent (into the margin beyond it when
    // the hanging indent is the larger); later lines keep to the indent.
    startIndent->FFirstLineWidth = QuarnRound(k * (start - FIndentHanging));
    startIndent->FHasFirstLineWidth = true;
  }
}

void TQuarnFloatSizes::StartFirstLineAt(double AX) {
  const double x = std::isfinite(AX) ? std::max(0.0, AX) : 0.0;
  for (TQuarnFloatSize* f : *this) {
    if (f->FAlignRight) continue;
    f->FFirstLineWidth = std::min(f->FHasFirstLineWidth ? f->FFirstLineWidth : f->FWidth, x);
    f->FHasFirstLineWidth = true;
  }
}

void TQuarnFloatSizes::Dec(double AHeight) {
  if (!std::isfinite(AHeight)) return;
  FLastAdvance = std::max(0.0, AHeight);
  FFirstLine = false;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TQuarnFloatSize* f = Items(i);
    f->FCurrHeight -= AHeight;
    f->FSkip -= AHeight;
    if (f->FCurrHeight <= 0) Delete(i);
  }
}

bool TQuarnFloatSizes::Started(const TQuarnFloatSize* AFloat) const {
  const double point = FGDI ? FGDI->PixelsPerInchY() / 72.0 : 1.0;
  return AFloat->FSkip <= 0 || AFloat->FSkip < FLastAdvance - point;
}

double TQuarnFloatSizes::BeyondRoom(bool ARight, double& AStart) const {
  // The piece runs from the widest of the side's other floats and indents to the nearest of
  // the floats with room beyond them.
  double base = 0, end = 0;
  bool hasEnd = false;
  for (const TQuarnFloatSize* f : *this) {
    if (f->FAlignRight != ARight || !Started(f)) continue;
    if (f->FBeyond < 0) {
      base = std::max(base, Taken(f));
    } else {
      end = hasEnd ? std::min(end, f->FBeyond) : f->FBeyond;
      hasEnd = true;
    }
  }
  AStart = ARight ? FPaperWidth - end : base;
  return hasEnd ? std::max(0.0, end - base) : 0.0;
}

void TQuarnFloatSizes::StartLine() {
  double start = 0;
  FSegment = BeyondRoom(false, start) >= std::max(FMinPiece, 1.0) ? segLeft : segMain;
}

bool TQuarnFloatSizes::NextSegment() {
  double start = 0;
  if (FSegment == segLeft) {
    FSegment = segMain;
    return true;
  }
  if (FSegment == segMain && BeyondRoom(true, start) >= std::max(FMinPiece, 1.0)) {
    FSegment = segRight;
    return true;
  }
  return false;
}

double TQuarnFloatSizes::GetWidth() const {
  if (FSegment != segMain) {
    double start = 0;
    return FPaperWidth - BeyondRoom(FSegment == segRight, start);
  }
  return MainTaken();
}

double TQuarnFloatSizes::WordLimit() const {
  if (FSegment == segMain) return PaginateWidth();
  const double w = FPaperWidth - MainTaken();
  return w > 20 ? w : 20.0;
}

double TQuarnFloatSizes::MainTaken() const {
  bool hasLeft = false, hasRight = false;
  double left = 0, right = 0;
  for (const TQuarnFloatSize* f : *this) {
    if (!Started(f)) continue;
    double& side = f->FAlignRight ? right : left;
    bool& has = f->FAlignRight ? hasRight : hasLeft;
    side = has ? std::max(side, Taken(f)) : Taken(f);
    has = true;
  }
  return left + right;
}

double TQuarnFloatSizes::GetXOffset() const {
  if (FSegment != segMain) {
    double start = 0;
    BeyondRoom(FSegment == segRight, start);
    return start;
  }
  bool has = false;
  double left = 0;
  for (const TQuarnFloatSize* f : *this)
    if (!f->FAlignRight && Started(f)) {
      left = has ? std::max(left, Taken(f)) : Taken(f);
      has = true;
    }
  return left;
}

double TQuarnFloatSizes::MoveBelowGraphics(int32_t AGraphics, double AMinRoom) {
  AGraphics = std::min(AGraphics, Count());
  if (AGraphics <= 0 || FPaperWidth - GetWidth() >= AMinRoom) return 0;
  double height = 0;
  for (int32_t i = AGraphics - 1; i >= 0; --i) {
    height = std::max(height, Items(i)->FCurrHeight);
    Delete(i);
  }
  SetGraphicWidth();
  return height;
}

double TQuarnFloatSizes::ClearGraphics(int32_t AGraphics, uint8_t AClear, int32_t& ACleared) {
  ACleared = 0;
  double height = 0;
  for (int32_t i = std::min(AGraphics, Count()) - 1; i >= 0; --i) {
    const TQuarnFloatSize* f = Items(i);
    const bool side = AClear == abcAll || (AClear == abcRight) == f->FAlignRight;
    if (!side || f->FSkip > 0) continue;
    height = std::max(height, f->FCurrHeight);
    Delete(i);
    ++ACleared;
  }
  SetGraphicWidth();
  return std::isfinite(height) ? std::max(0.0, height) : 0.0;
}

double TQuarnFloatSizes::PaginateWidth() const {
  const double w = FPaperWidth - FGraphicWidth;
  return w > 20 ? w : 20.0;
}

// --- TQuarnWordData --------------------------------------------------------------------------------

TQuarnWordData::TQuarnWordData() : FFloatSize(std::make_unique<TQuarnFloatSizes>()) {}

TQuarnWordData::~TQuarnWordData() = default;

void TQuarnWordData::Clear(int32_t ACRPos) {
  FCR1 = FCR2 = nullptr;
  FCRPos1 = FCRPos2 = ACRPos;
  FLeadingSpaceCount = FCharCount = FTrailingSpaceCount = 0;
  FLeadingSpaceWidth = FWidth = FTrailingSpaceWidth = 0;
  FCutRun = nullptr;
  FCutEnd = -1;
  FSpaceCount = 0;
  FHangWidth = 0;
  FSoftHyphenWidth = 0;
}

double TQuarnWordData::SpaceWidth(const char16_t* ASpaces, int32_t ACount) {
  if (ACount != FSpaceCount) {
    FSpaceWidth = TextWidth(ASpaces, ACount);
    FSpaceCount = ACount;
  }
  return FSpaceWidth;
}

double TQuarnWordData::WidestPiece(const char16_t* AWord, int32_t ALength) {
  if (!std::any_of(AWord, AWord + std::max(0, ALength), BreaksAround)) return TextWidth(AWord, ALength);
  double widest = 0;
  int32_t start = 0;
  for (int32_t at = 1; at <= ALength; ++at)
    if (at == ALength || BreakAllowedInWord(AWord, at, ALength)) {
      widest = std::max(widest, TextWidth(AWord + start, at - start));
      start = at;
    }
  return widest;
}

double TQuarnWordData::TextWidth(const char16_t* AText, int32_t ALength) {
  // An optional hyphen takes no room of its own (words end at one, so it is only ever last).
  while (ALength > 0 && (AText[ALength - 1] == u'\x0B' || AText[ALength - 1] == kSoftHyphen)) --ALength;
  if (ALength <= 0 || !FGDI) return 0;
  // East Asian text beside Latin letters or digits is set apart by a gap, as the row drawer sets it.
  const int32_t gaps = QuarnAutoSpaceGaps(AText, ALength, nullptr, FAutoSpaceKinds);
  return SaneLength(FGDI->TextPieceWidthF(AText, ALength) + (gaps ? gaps * QuarnAutoSpaceWidth(FGDI) : 0.0));
}

void TQuarnWordData::TakeRunText(UStringView AText) {
  const TUnitBounds units = UnitBounds(AText);
  FRunLatin = units.High < 0x0370;
  // East Asian characters all lie at U+2E80 or above; U+000B and the optional hyphen are the only
  // characters TextWidth drops.
  FRunPlain = units.High < 0x2E80 && units.Low > u'\x0B' &&
              (units.High < kSoftHyphen || AText.find(kSoftHyphen) == UStringView::npos);
}

inline double TQuarnWordData::RunTextWidth(const char16_t* AText, int32_t ALength) {
  if (!FRunPlain) return TextWidth(AText, ALength);
  // TextWidth's answer for text with no gap to add and nothing to drop.
  return ALength > 0 && FGDI ? SaneLength(FGDI->TextPieceWidthF(AText, ALength) + 0.0) : 0.0;
}

int32_t TQuarnWordData::FitWord(const char16_t* AWord, int32_t ALength, double ALimit, double& AWidth) {
  AWidth = 0;
  if (ALength <= 0) return 0;
  int32_t len = std::min(ALength, kFirstPrefix);
  double w = 0;
  for (;;) {
    len = ClusterEnd(AWord, len, ALength);
    w = RunTextWidth(AWord, len);
    if (w > ALimit) break;
    if (len == ALength) {
      AWidth = w;
      return len;
    }
    len = len > ALength / 2 ? ALength : len * 2;
  }
  // Drop characters from the end of the first prefix that is too wide, a whole grapheme cluster at
  // a time (a base with its combining marks, a surrogate pair); one always stays, so every row
  // takes something and breaking ends.
  auto lastCharLen = [&](int32_t n) { return ClusterBefore(AWord, n, ALength); };
  while (w > ALimit && len > lastCharLen(len)) {
    const int32_t c = lastCharLen(len);
    len -= c;
    // The dropped character measured after the one before it, less that one: a gap that stood
    // between them (East Asian text beside a Latin letter) goes with it.
    const int32_t p = lastCharLen(len);
    w = std::max(0.0, w - (RunTextWidth(AWord + len - p, p + c) - RunTextWidth(AWord + len - p, p)));
  }
  AWidth = w;
  return len;
}

int32_t TQuarnWordData::CutToRoom(const char16_t* AWord, int32_t ALength, double ARoom, double& AWidth,
                                  double& AHang) {
  double w = 0;
  int32_t fit = FitWord(AWord, ALength, ARoom, w);
  if (w > ARoom) fit = 0;
  if (fit == 0) return 0;
  // A closing mark where the room ends hangs past it, the break coming after the mark.
  if (const int32_t hung = HangingMark(AWord, fit, ALength);
      hung > 0 && (fit + hung == ALength || BreakAllowedInWord(AWord, fit + hung, ALength))) {
    AWidth = TextWidth(AWord, fit + hung);
    AHang = std::max(0.0, AWidth - w);
    return fit + hung;
  }
  for (int32_t cut = fit; cut > 0; --cut)
    if (BreakAllowedInWord(AWord, cut, ALength)) {
      AWidth = cut == fit ? w : TextWidth(AWord, cut);
      AHang = 0;
      return cut;
    }
  return 0;
}

int32_t TQuarnWordData::FillRoom(const char16_t* AWord, int32_t ALength, double ARoom, double& AWidth) {
  double w = 0;
  const int32_t fit = FitWord(AWord, ALength, ARoom, w);
  if (fit <= 0 || fit >= ALength || w > ARoom) return 0;
  AWidth = w;
  return fit;
}

inline int32_t TQuarnWordData::TakeTrailingSpaces(const char16_t* AText, int32_t ALength, int32_t AWordStart,
                                                  int32_t AKept, double AWordWidth, bool ATextLike) {
  int32_t j = AWordStart + AKept;
  while (j < ALength && CharIsSpaceTrailing(AText[j])) ++j;
  FTrailingSpaceCount = j - (AWordStart + AKept);
  if (FTrailingSpaceCount == 0) {
    FTrailingSpaceWidth = 0;
  } else if (AKept > 0 && ATextLike && AText[AWordStart + AKept - 1] >= 0x0370) {
    // After a letter beyond Latin, which the run's font may lack, the spaces are drawn in the face
    // that shows the letter (a fallback face's space is often wider): measured after the word.
    FTrailingSpaceWidth =
        std::max(0.0, TextWidth(AText + AWordStart, AKept + FTrailingSpaceCount) - AWordWidth);
  } else {
    FTrailingSpaceWidth = SpaceWidth(AText + AWordStart + AKept, FTrailingSpaceCount);
  }
  return j;
}

bool TQuarnWordData::NextWord(TQuarnCharRun* CR, const UString& AText, int32_t& ASource) {
  const int32_t len = static_cast<int32_t>(AText.size());
  const bool hadText = ASource < len;
  if (!hadText && len > 0) return false;
  const char16_t* s = AText.data();
  FCR1 = CR;
  FCRPos1 = FCRPos2;
  FFallbackAscent = FFallbackDescent = FFallbackLineHeight = 0;
  FFallbackAsked = false;
  FHangWidth = 0;
  FSoftHyphenWidth = 0;
  if (FHiddenRun) {
    // Hidden text is one word of no width: it keeps its positions and never wraps a row.
    FLeadingSpaceCount = FTrailingSpaceCount = 0;
    FLeadingSpaceWidth = FTrailingSpaceWidth = FWidth = 0;
    FCharCount = len - std::min(ASource, len);
    FStartsGlued = FEndsGlued = false;
    FStartsClosing = FEndsText = FEndsOpening = false;
    FTailLength = 0;
    FCRPos2 += FCharCount;
    FCR2 = CR;
    ASource = len;
    return hadText;
  }
  // Leading spaces (only at the start of a run: every word takes its trailing spaces along).
  int32_t i = ASource;
  while (i < len && CharIsSpaceLeading(s[i])) ++i;
  FLeadingSpaceCount = i - ASource;
  FLeadingSpaceWidth = FLeadingSpaceCount ? SpaceWidth(s + ASource, FLeadingSpaceCount) : 0;
  // The word: up to the next space, or up to and including a hyphen that follows a character.
  const int32_t wordStart = i;
  int32_t wordEnd;
  if (CR == FCutRun && wordStart < FCutEnd) {
    wordEnd = FCutEnd;
  } else {
    // A hyphen that opens the word does not end it; an optional hyphen always does (it opens a run
    // when a file gives it as an element of its own, after the text it breaks).
    wordEnd = wordStart;
    if (wordEnd < len && s[wordEnd] == kSoftHyphen) {
      ++wordEnd;
    } else if (wordEnd < len && !CharIsSpace(s[wordEnd])) {
      wordEnd = FindSpaceOrHyphen(s, wordStart + 1, len);
      if (wordEnd < len && CharEndsWord(s[wordEnd])) ++wordEnd;
    }
  }
  int32_t kept = wordEnd - wordStart;
  double w = 0;
  const TQuarnCharRunType type = CR->Type_();
  // A word is cut to the line's main piece, not to a piece beyond a float: one too wide for that
  // piece goes on to the next piece whole.
  const double limit = FFloatSize->WordLimit();
  // A closing mark opening a run takes the text before it along when it goes to the next line: a
  // word it opens that is cut for that line leaves room for that text.
  int32_t n;
  const bool startsClosing =
      RunTypeIsTextLike(type) && wordStart == 0 && wordEnd > 0 && NoLineStart(CodePointAt(s, 0, len, n));
  if (RunTypeIsTextLike(type)) {
    const double carried = startsClosing ? CarriedWidth() : 0;
    const double wordLimit = carried > 0 && carried < limit ? limit - carried : limit;
    // Nearly every word: one of plain text no longer than the first prefix FitWord tries, that fits,
    // measured once here.
    const bool fits =
        FRunPlain && kept <= kFirstPrefix && !((w = RunTextWidth(s + wordStart, kept)) > wordLimit);
    if (!fits) kept = FitWord(s + wordStart, kept, wordLimit, w);
    // The room left on the row after the text on it, and whether the word overflows that room.
    const double room = std::min(limit, FFloatSize->PaginateWidth() - FRowWidth - FLeadingSpaceWidth);
    const bool overRow = FRowWidth > 0 && (!FTabStop || FTabStop->Alignment() == atsaLeft) &&
                         (wordStart + kept < wordEnd || w > room);
    const bool atRowEnd = overRow && FLeadingSpaceCount == 0;
    // A word that opens with a closing mark (a run of its own, or the text after one) and does not
    // fit at the end of the row before it: the mark hangs past the row's end rather than start the
    // next row alone, and the rest of the word goes on there.
    const int32_t lead = atRowEnd ? HangingMark(s + wordStart, 0, wordEnd - wordStart) : 0;
    // East Asian text that does not fit in the room left on the row breaks between its characters
    // where the room ends: only the part it may break in is looked at (a line's worth at most).
    const int32_t scanned = std::min(wordEnd - wordStart, kept + 1);
    int32_t cut = 0;
    if (lead == 0 && overRow && room > 0 && std::any_of(s + wordStart, s + wordStart + scanned, BreaksAround))
      cut = CutToRoom(s + wordStart, wordEnd - wordStart, room, w, FHangWidth);
    // Word wrapping off: a Korean word that does not fit fills the row up to the character that
    // would cross its end, and the rest goes on on the next row. Other words still go to the next
    // row whole: the format's own producer applies the setting to Korean text only, and so do other
    // readers, so a code block a converter marks this way keeps its words (and its page count).
    if (FBreaksInWords && lead == 0 && cut == 0 && overRow && room > 0 &&
        std::any_of(s + wordStart, s + wordEnd, IsHangul))
      cut = FillRoom(s + wordStart, wordEnd - wordStart, room, w);
    if (lead > 0) {
      kept = lead;
      w = TextWidth(s + wordStart, kept);
      FHangWidth = w;
    } else if (cut > 0) {
      kept = cut;
    } else if (wordStart + kept < wordEnd) {
      // Text without spaces (East Asian text) is cut between characters: keep the punctuation
      // rules of line breaking at the cut. A closing mark that would start the next line hangs
      // past this one's end where it may; otherwise the cut moves back.
      if (const int32_t hung = HangingMark(s + wordStart, kept, wordEnd - wordStart); hung > 0) {
        const double fitting = w;
        kept += hung;
        w = TextWidth(s + wordStart, kept);
        FHangWidth = std::max(0.0, w - fitting);
      } else if (const int32_t moved = KeepLineBreakRules(s + wordStart, kept, wordEnd - wordStart);
                 moved != kept) {
        kept = moved;
        w = TextWidth(s + wordStart, kept);
      }
    }
    // The widest piece no line may break inside is what a column must hold: a Latin word whole,
    // but East Asian text, which breaks between its characters, only a character or two of it.
    constexpr int32_t kMaxMeasured = 256;
    if (wordStart + kept < wordEnd && CR != FCutRun) {
      // The whole word, once, when a line first cuts it (an endless one is not measured, unless
      // it may break within the part this line keeps: the rest is measured as later lines keep it).
      const int32_t length = wordEnd - wordStart;
      const bool breaksInKept = !FRunPlain && std::any_of(s + wordStart, s + wordStart + kept, BreaksAround);
      FMaxWordWidth = std::max(FMaxWordWidth, length <= kMaxMeasured ? WidestPiece(s + wordStart, length)
                                              : breaksInKept         ? WidestPiece(s + wordStart, kept)
                                                                     : kMaxLength);
    } else if (!FRunPlain && std::any_of(s + wordStart, s + wordStart + kept, BreaksAround)) {
      FMaxWordWidth = std::max(FMaxWordWidth, WidestPiece(s + wordStart, kept));
    } else {
      FMaxWordWidth = std::max(FMaxWordWidth, w);
    }
    if (wordStart + kept < wordEnd) {
      // Too wide for a whole line: the piece that fits is this word, the rest starts the next.
      FTabStop = nullptr;
      FWidthAfterTab = 0;
      FCutRun = CR;
      FCutEnd = wordEnd;
    } else if (FTabStop && FTabStop->Alignment() == atsaDecimal) {
      const char16_t sep = DefaultFormatSettings().DecimalSeparator;
      const char16_t* word = s + wordStart;
      const char16_t* at = std::find(word, word + kept, sep);
      FWidthAfterTab += at != word + kept ? TextWidth(word, static_cast<int32_t>(at - word) + 1) : w;
    } else {
      FWidthAfterTab += w;
    }
    if (FCutRun == CR && wordStart + kept >= FCutEnd) FCutRun = nullptr;
    if (!FRunLatin && !UnitsBelow(UStringView(s + wordStart, size_t(kept)), 0x0370)) {
      FGDI->FallbackTextExtents(s + wordStart, kept, FFallbackAscent, FFallbackDescent, FFallbackLineHeight);
      FFallbackAsked = true;
    }
  } else {
    switch (type) {
      case acrtTab: {
        ++FTabCount;
        double pos = 0;
        const bool first = FTabCount == 1 && CurrentRowIndex() == 0;
        // A row can never be wider than this; a wider one (an overflowing character) would only
        // send the tab-stop search on a walk to nowhere.
        const double width = std::min(FRowWidth, std::max(FFloatSize->FPaperWidth, limit));
        auto* tab = static_cast<TQuarnCharRunTab*>(CR);
        if (TQuarnTabStop* own = tab->PositionalStop()) {
          // A positional tab's place is the start, middle or end of the area the paragraph is laid
          // out in (between the margins, or a cell's), or of the room its indents leave in it.
          const double k = FGDI ? FGDI->PixelsPerInchX() / 72.0 : 0.0;
          const double area = k > 0 ? FFloatSize->FPaperWidth / k : 0.0;
          double from = 0, to = area;
          if (tab->RelativeToIndent()) {
            from = FFloatSize->FIndentLeft;
            to = std::max(from, area - FFloatSize->FIndentRight);
          }
          own->SetPosition(own->Alignment() == atsaCenter  ? (from + to) / 2
                           : own->Alignment() == atsaRight ? to
                                                           : from);
        }
        FTabStop = FPara ? FPara->MapTab(width, pos, first, CurrentRowIndex() == 0, tab) : nullptr;
        if (!FTabStop || FTabStop->Alignment() != atsaRight) FRowWidth = SaneLength(pos);
        break;
      }
      case acrtGraphic: {
        TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(CR)->Graphic();
        if (g && g->Type_() == agtHorizLine)
          static_cast<TQuarnGraphicHorizLine*>(g)->SetFullWidth(QuarnRound(FFloatSize->FPaperWidth));
        if (static_cast<TQuarnCharRunGraphic*>(CR)->FullWidth())
          w = limit;
        else
          w = g && FGDI ? SaneLength(g->RoomWidth() * FGDI->PixelsPerInchX() / 72.0) : 0;
        w = std::min(w, limit);
        FWidthAfterTab += w;
        break;
      }
      case acrtPicture: {
        TQuarnBitmap* bmp = static_cast<TQuarnCharRunPicture*>(CR)->Bitmap();
        w = bmp ? SaneLength(bmp->Width()) : 0;
        FWidthAfterTab += w;
        break;
      }
      case acrtLinked:
        // A form list shows its selected entry in place of the marker, which itself holds no
        // character: the entry's width, no position.
        if (FormField(CR, acftFormCheckBox))
          w = TextWidth(u"    ");
        else if (TQuarnComplexField* f = FormField(CR, acftFormList))
          w = f->AsComboBox() ? TextWidth(f->AsComboBox()->Text()) : 0;
        break;
      default:
        break;
    }
  }
  FWidth = w;
  FCharCount = kept;
  if (FTabStop && type != acrtTab) {
    if (FTabStop->Alignment() == atsaCenter) FWidth /= 2;
    if (FTabStop->Alignment() == atsaRight) FWidth = 0;
  }
  const int32_t j = TakeTrailingSpaces(s, len, wordStart, kept, w, RunTypeIsTextLike(type));
  // East Asian characters allow a break on either side; a word cut for its width ends in a break.
  const bool textWord = RunTypeIsTextLike(type) && kept > 0;
  FStartsGlued = textWord && FLeadingSpaceCount == 0 && !BreaksAround(s[wordStart]);
  FEndsText = textWord && FTrailingSpaceCount == 0 && wordStart + kept == wordEnd && wordEnd == len;
  FEndsGlued = FEndsText && !CharEndsWord(s[wordEnd - 1]) && !BreaksAround(s[wordEnd - 1]);
  // A line that breaks after an optional hyphen shows a hyphen in the run's font there.
  FSoftHyphenWidth = textWord && FTrailingSpaceCount == 0 && wordStart + kept == wordEnd &&
                             s[wordEnd - 1] == kSoftHyphen && !FHiddenRun
                         ? TextWidth(u"-")
                         : 0.0;
  // A closing mark that opens a run, or an opening one that ends it, allows no break where the
  // runs meet, whatever stands on the other side.
  FStartsClosing = textWord && startsClosing;
  FEndsOpening = FEndsText && NoLineEnd(CodePointBefore(s, wordEnd, n));
  // What of a run's closing East Asian text a line break cannot leave behind: it goes along with a
  // closing mark that opens the next run and does not fit. 0: the whole word.
  FTailLength = 0;
  if (FEndsText && (BreaksAround(s[wordEnd - 1]) || FEndsOpening)) {
    constexpr int32_t kMaxBack = 8;
    for (int32_t at = kept - 1; at > 0 && at >= kept - kMaxBack; --at)
      if (BreakAllowedInWord(s + wordStart, at, kept)) {
        FTailLength = kept - at;
        FTailWidth = std::max(0.0, w - TextWidth(s + wordStart, at));
        break;
      }
  }
  FWidthAfterTab += FLeadingSpaceWidth + FTrailingSpaceWidth;
  FCRPos2 += TotCharCount();
  FCR2 = CR;
  ASource = j;
  return hadText;
}

bool TQuarnWordData::PlainWordsMayFollow(const TQuarnCharRun* CR, const UString& AText, int32_t ASource) {
  // Not the run's first word (which may open with a closing mark), text of Latin letters that
  // measures as the surface measures it, no tab stop to place the words by, no cut word going on.
  if (ASource <= 0 || ASource >= int32_t(AText.size()) || FHiddenRun || !FRunPlain || !FRunLatin ||
      FTabStop || CR == FCutRun)
    return false;
  // The surface's table stays good while only words of this run are measured.
  FPlainWidths = FGDI ? FGDI->SimpleWidths(FPlainFontSize) : nullptr;
  return true;
}

double QuarnRowSpacingFactor(const TQuarnParaData* AData) {
  if (!AData || QuarnFixedLineHeightPt(AData) > 0) return 1.0;
  const double v = AData->LineSpacing();
  return std::isfinite(v) && v > 0 ? std::min(v, 132.0) : 1.0;
}

double QuarnLineAdvance(const TQuarnPhyRow* ARow, double ALineSpacing) {
  const double rowHeight = QuarnFinite(ARow->Height());
  const double advance =
      ARow->Ascent() > ARow->LineHeight() ? rowHeight : QuarnFinite(ARow->LineHeight() * ALineSpacing);
  return advance > 0 ? advance : rowHeight;
}

double QuarnRowAdvance(const TQuarnPhyRow* ARow, double ALineSpacing) {
  return ARow->Flags().Contains(aprfLineGoesOn) ? 0 : QuarnLineAdvance(ARow, ALineSpacing);
}

bool QuarnBreaksInWords(const TQuarnPAPX* APAPX) {
  if (!APAPX) return false;
  // The paragraph's own setting, else the nearest style of its based-on chain that has one (a
  // converter's code style is often based on another), else the document's defaults.
  const TQuarnPAP* pap = APAPX->PAP();
  return !APAPX->StyledBoolean(oqpiWordWrap, !pap || pap->WordWrap());
}

double QuarnFixedLineHeightPt(const TQuarnParaData* AData) {
  if (!AData) return 0;
  const TQuarnPAPLineSpacingType kind = AData->LineSpacingType();
  if (kind != aplstExactly && kind != aplstAtLeast) return 0;
  const double pt = AData->LineSpacing() * 12.0;
  return std::isfinite(pt) && pt > 0 ? std::min(pt, 1584.0) : 0;
}

bool QuarnBreaksPage(const TQuarnCharRun* ACR) {
  if (!ACR || ACR->Type_() != acrtBreak) return false;
  const TQuarnCharRunBreakType kind = static_cast<const TQuarnCharRunBreak*>(ACR)->BreakType();
  return kind == acrbtPageBreak || kind == acrbtColumn;
}

// --- TQuarnRowPaginateStack ------------------------------------------------------------------------

void TQuarnRowPaginateStack::Clear(TQuarnLogPara* APara) {
  FPara = APara;
  const TQuarnPAPX* papx = APara->ReadPAPX();
  FAutoSpaceKinds = QuarnAutoSpaceKinds(papx);
  FBreaksInWords = QuarnBreaksInWords(papx);
  FRowIndex = -1;
  FMaxAscent = FMaxDescent = FMaxLineSpacing = 0;
  FRowWidth = 0;
  FGlue = TGlue{};
  FLastEndsGlued = FLastEndsText = FLastEndsOpening = false;
  FNextIsLineBreak = false;
  FNextBreaksPage = false;
  FNextClears = abcNone;
  FClearedRows.clear();
  FFloatSize->Clear();
  FFloatSize->FRTL = papx && papx->RTL();
  FGraphicFloats = 0;
  if (FPixGrHeightL > 0) {
    FFloatSize->Add(FPixGrWidthL, FPixGrHeightL, false, FPixGrSkipL, FPixGrBeyondL);
    ++FGraphicFloats;
  }
  if (FPixGrHeightR > 0) {
    FFloatSize->Add(FPixGrWidthR, FPixGrHeightR, true, FPixGrSkipR, FPixGrBeyondR);
    ++FGraphicFloats;
  }
  FFloatSize->ApplyResolved(APara->Rows()->ParaData(), papx);
  // A list label stands in a hanging indent: the text keeps to the indent.
  FFloatSize->AddApply(!(papx && papx->GetNumbering()));
  FFloatSize->SetGraphicWidth();
  FLineFirstRow = 0;
  FLastTrailingWidth = 0;
  FLastSoftHyphenWidth = 0;
  FRow = nullptr;
  FLogPos = 1;
  TQuarnWordData::Clear(1);
  FTabStop = nullptr;
  FHasFootnote = false;
  FCollectBreakChars = APara->Rows()->ParaData()->Alignment() == oqptaJustify;
}

namespace {

// Whether APara's document sets its lines without the fonts' external leading.
bool NoFontLeading(const TQuarnLogPara* APara) {
  const TQuarnRootData* rd = APara ? APara->RootData() : nullptr;
  return rd && rd->DOP() && rd->DOP()->NoFontLeading();
}

// The room a line in the font of ATM takes before the paragraph's spacing: its height and the
// external leading the face asks for, or the height alone where the document wants no leading.
double FontLineHeight(const TQuarnTextmetrics& ATM, bool ANoLeading) {
  return SaneLength(ANoLeading ? ATM.Height : ATM.LineHeight);
}

// Text raised from the baseline reaches higher and, below, less far by as much; lowered text the
// other way. The line grows by the distance moved, so raised text never meets the line above.
void MoveExtents(const TQuarnFontData* AFont, TQuarnGDI* AGDI, double& AAscent, double& ADescent,
                 double& ALineHeight) {
  const double position = AFont && AGDI ? AFont->Position() : 0;
  if (position == 0) return;
  const double by = SaneLength(AGDI->PtToPixYF(std::abs(position)));
  if (position > 0) {
    AAscent += by;
    ADescent = std::max(0.0, ADescent - by);
  } else {
    ADescent += by;
    AAscent = std::max(0.0, AAscent - by);
  }
  ALineHeight += by;
}

}  // namespace

void TQuarnRowPaginateStack::BeginRow(TQuarnCharRun* CR, int32_t CRPos, bool ANewPara) {
  FRowWidth = 0;
  FWidthAfterTab = 0;
  FTabStop = nullptr;
  FHasFootnote = false;
  if (ANewPara) {
    FMaxAscent = FMaxDescent = FMaxLineSpacing = 0;
  } else {
    const TQuarnTextmetrics& tm = FGDI->TM();
    FMaxAscent = SaneLength(tm.Ascent);
    FMaxDescent = SaneLength(tm.Descent);
    FMaxLineSpacing = FontLineHeight(tm, NoFontLeading(FPara));
    MoveExtents(FFontData, FGDI, FMaxAscent, FMaxDescent, FMaxLineSpacing);
    if (CR && CR->Type_() == acrtGraphic) {
      if (TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(CR)->Graphic())
        FMaxAscent = SaneLength(FGDI->PtToPixYF(g->RoomHeight()));
    } else if (CR && CR->Type_() == acrtPicture) {
      if (TQuarnBitmap* bmp = static_cast<TQuarnCharRunPicture*>(CR)->Bitmap())
        FMaxAscent = SaneLength(FGDI->PtToPixYF(bmp->Height()));
    }
  }
  ++FRowIndex;
  TQuarnPhyRows* rows = FPara->Rows();
  if (FRowIndex < rows->Count()) {
    // A row of the paragraph's last layout, as new: nothing of that layout carries over, except
    // that a clean row starting where it started stays clean.
    FRow = rows->Items(FRowIndex);
    const bool clean = FRow->LogPos1() == FLogPos && !FRow->Flags().Contains(aprfDirty);
    FRow->Reset();
    if (clean) FRow->SetFlags(TQuarnPhyRowFlags{});
  } else {
    FRow = rows->Add();
  }
  FRow->SetPara(FPara);
  FRow->SetCR1(CR);
  FRow->SetCRPos1(CRPos);
  FRow->SetCR2(nullptr);
  FRow->SetLogPos1(FLogPos);
  FRowEmpty = true;
}

void TQuarnRowPaginateStack::AddFootnoteFlag() {
  if (!FHasFootnote || !FRow) return;
  TQuarnPhyRowFlags f = FRow->Flags();
  f.Include(aprfHasFootnote);
  FRow->SetFlags(f);
}

void TQuarnRowPaginateStack::UpdateRow(TQuarnCharRun* CR, int32_t CRPos) {
  FRow->SetCR2(CR);
  FRow->SetCRPos2(CRPos);
  FRow->SetAscent(static_cast<float>(FMaxAscent));
  FRow->SetDescent(static_cast<float>(FMaxDescent));
  FRow->SetLineHeight(static_cast<float>(FMaxLineSpacing));
  FRow->SetWidth(static_cast<float>(FRowWidth));
  FRow->SetPagWidth(static_cast<float>(FFloatSize->PaginateWidth()));
  AddFootnoteFlag();
}

void TQuarnRowPaginateStack::EndRow() {
  if (!FKeepTrailingSpaces)
    FRow->SetWidth(static_cast<float>(std::max(0.0, double(FRow->Width()) - FLastTrailingWidth)));
  // A row that ends after an optional hyphen shows the hyphen: aligned and justified with it.
  if (FLastSoftHyphenWidth > 0)
    FRow->SetWidth(static_cast<float>(double(FRow->Width()) + FLastSoftHyphenWidth));
  TQuarnPhyRows* rows = FPara->Rows();
  // The row just ended, which need not be the list's last: rows are refilled in place.
  rows->UpdateArea(FRow);
  // The first row's reach into a hanging indent is in the floats' offset.
  FRow->SetXOffset(static_cast<float>(FFloatSize->GetXOffset()));
  AddFootnoteFlag();
  if (FCollectBreakChars) FRow->CollectBreakChars(static_cast<float>(FFloatSize->PaginateWidth()));
  FixLineHeight();
  if (FFloatSize->NextSegment()) {
    TQuarnPhyRowFlags f = FRow->Flags();
    f.Include(aprfLineGoesOn);
    FRow->SetFlags(f);
  } else {
    CloseLine();
  }
  FFloatSize->SetGraphicWidth();
}

void TQuarnRowPaginateStack::CloseLine() {
  TQuarnPhyRows* rows = FPara->Rows();
  const int32_t last = std::min(FRowIndex, rows->Count() - 1);
  const int32_t first = std::clamp(FLineFirstRow, 0, std::max(0, last));
  // The pieces of one line share its baseline and its height: the tallest piece's.
  double ascent = 0, descent = 0, lineHeight = 0;
  for (int32_t i = first; i <= last; ++i) {
    const TQuarnPhyRow* r = rows->Items(i);
    ascent = std::max(ascent, double(r->Ascent()));
    descent = std::max(descent, double(r->Descent()));
    lineHeight = std::max(lineHeight, double(r->LineHeight()));
  }
  if (last > first)
    for (int32_t i = first; i <= last; ++i) {
      TQuarnPhyRow* r = rows->Items(i);
      r->SetAscent(static_cast<float>(ascent));
      r->SetDescent(static_cast<float>(descent));
      r->SetLineHeight(static_cast<float>(lineHeight));
    }
  FLineFirstRow = FRowIndex + 1;
  // The floats beside the paragraph are passed by the room the line takes where it is placed,
  // leading and line spacing included: by its ascent and descent alone the text would fall
  // behind the floats a little every line, and lines below a tall float would still be narrowed.
  if (last >= 0)
    FFloatSize->Dec(QuarnLineAdvance(rows->Items(last), QuarnRowSpacingFactor(rows->ParaData())));
  FFloatSize->StartLine();
}

bool TQuarnRowPaginateStack::SkipPiece() {
  switch (FFloatSize->Segment()) {
    case TQuarnFloatSizes::segLeft:
      FFloatSize->NextSegment();
      break;
    case TQuarnFloatSizes::segRight: {
      // The line ends with the piece before: that row no longer goes on, and this one opens the
      // next line.
      TQuarnPhyRows* rows = FPara->Rows();
      if (FRowIndex > 0 && FRowIndex - 1 < rows->Count()) {
        TQuarnPhyRow* before = rows->Items(FRowIndex - 1);
        TQuarnPhyRowFlags f = before->Flags();
        f.Exclude(aprfLineGoesOn);
        before->SetFlags(f);
      }
      --FRowIndex;
      CloseLine();
      ++FRowIndex;
      break;
    }
    default:
      return false;
  }
  FFloatSize->SetGraphicWidth();
  return true;
}

// Exact line spacing gives every row that height, the text keeping its share of ascent and
// descent (a glyph taller than the line overlaps the line above, as printed by word processors);
// at-least spacing raises a lower row to that height, the room going above the text.
void TQuarnRowPaginateStack::FixLineHeight() {
  const TQuarnParaData* data = FPara->Rows()->ParaData();
  const double pt = QuarnFixedLineHeightPt(data);
  if (!(pt > 0) || !FGDI) return;
  const double h = SaneLength(FGDI->PtToPixYF(pt));
  const double ascent = FRow->Ascent(), descent = FRow->Descent();
  const double natural = std::max(double(FRow->LineHeight()), ascent + descent);
  if (data->LineSpacingType() == aplstAtLeast) {
    if (h <= natural) return;
    FRow->SetAscent(static_cast<float>(ascent + (h - natural)));
    FRow->SetLineHeight(static_cast<float>(h));
    return;
  }
  const double a = ascent + descent > 0 ? h * ascent / (ascent + descent) : h;
  FRow->SetAscent(static_cast<float>(a));
  FRow->SetDescent(static_cast<float>(h - a));
  FRow->SetLineHeight(static_cast<float>(h));
}

void TQuarnRowPaginateStack::EndRow(TQuarnCharRun* CR, int32_t CRPos) {
  FRow->SetAscent(static_cast<float>(FMaxAscent));
  FRow->SetDescent(static_cast<float>(FMaxDescent));
  FRow->SetLineHeight(static_cast<float>(FMaxLineSpacing));
  FRow->SetCR2(CR);
  FRow->SetCRPos2(CRPos);
  EndRow();
}

void TQuarnRowPaginateStack::EndLineBreak() {
  EndRow();
  // The line after a break that clears floats starts below them, the whole width free.
  double below = 0;
  if (FNextClears != abcNone && !FNextBreaksPage) {
    int32_t cleared = 0;
    below = FFloatSize->ClearGraphics(FGraphicFloats, FNextClears, cleared);
    FGraphicFloats -= cleared;
  }
  FNextClears = abcNone;
  BeginRow(FCR1, FCRPos1, false);
  if (below > 0) FClearedRows.emplace_back(FRowIndex, below);
  UpdateRow(FCR2, FCRPos2 - 1);
  FNextIsLineBreak = false;
  FNextBreaksPage = false;
}

inline void TQuarnRowPaginateStack::TakeFallbackExtents() {
  // Nearly every word is printed in its run's font alone: nothing to raise.
  if (!FFallbackAsked) return;
  // The row holds the word now: it is as tall as the faces that print it.
  FMaxAscent = std::max(FMaxAscent, SaneLength(FFallbackAscent));
  FMaxDescent = std::max(FMaxDescent, SaneLength(FFallbackDescent));
  FMaxLineSpacing = std::max(FMaxLineSpacing, NoFontLeading(FPara)
                                                  ? SaneLength(FFallbackAscent) + SaneLength(FFallbackDescent)
                                                  : SaneLength(FFallbackLineHeight));
}

inline void TQuarnRowPaginateStack::GlueWordStart(bool AMayMove, int32_t ALogPosBefore,
                                                  TQuarnCharRun* AEndBeforeCR, int32_t AEndBeforePos,
                                                  double ATrailingBefore) {
  // Nothing before the word on its row: moving it would leave the row empty.
  const double before = FRowWidth - FWidth - FTrailingSpaceWidth;
  FGlue.Valid = AMayMove && before > 0;
  FGlue.Row = FRowIndex;
  FGlue.StartCR = FCR1;
  FGlue.StartPos = FCRPos1 + FLeadingSpaceCount;
  FGlue.LogPos = ALogPosBefore + FLeadingSpaceCount;
  FGlue.WidthBefore = before;
  if (FLeadingSpaceCount > 0) {
    // The row before the word ends in the word's own leading spaces.
    FGlue.EndCR = FCR1;
    FGlue.EndPos = FCRPos1 - 1 + FLeadingSpaceCount;
    FGlue.TrailingWidth = FLeadingSpaceWidth;
    FGlue.SoftHyphenWidth = 0;
  } else {
    FGlue.EndCR = AEndBeforeCR;
    FGlue.EndPos = AEndBeforePos;
    FGlue.TrailingWidth = ATrailingBefore;
    FGlue.SoftHyphenWidth = FLastSoftHyphenWidth;
  }
}

void TQuarnRowPaginateStack::Push() {
  bool forced = false, wrapped = false;
  // The run's kind, asked once: this runs for every word of the document.
  const TQuarnCharRunType type = FCR1 ? FCR1->Type_() : acrtText;
  const bool isBreak = type == acrtBreak;
  const bool footnoteRef = type == acrtFootnoteRef && FCR1->IsFootnoteRef();
  // A page break ends its row, except one that opens the paragraph: pagination starts the page
  // before the paragraph, and the text after it stays on the first row.
  const bool pageBreak = isBreak && QuarnBreaksPage(FCR1) && FCR1 != FPara->Runs()->First();
  // The row's end before this word and the spaces there, for a word that starts a glued group.
  const int32_t rowAtStart = FRowIndex;
  TQuarnCharRun* const endBeforeCR = FRow ? FRow->CR2() : nullptr;
  const int32_t endBeforePos = FRow ? FRow->CRPos2() : 0;
  const double trailingBefore = FLastTrailingWidth;
  const int32_t logPosBefore = FLogPos;
  // No break between this word and the text before it: a word split into runs, or a closing mark
  // opening the word, or an opening mark ending the text before.
  // A note mark right after a word belongs to it: the two go to the next row together.
  const bool joined =
      FLastEndsText && FLeadingSpaceCount == 0 &&
      ((FStartsGlued && FLastEndsGlued) || FStartsClosing || (footnoteRef && FLastEndsGlued) ||
       (FLastEndsOpening && FCharCount > 0 && RunTypeIsTextLike(type)));
  if (isBreak && (FCR1->IsLineBreak() || pageBreak)) {
    if (FNextIsLineBreak) EndLineBreak();
    FNextIsLineBreak = true;
    FNextBreaksPage = pageBreak;
    FNextClears = pageBreak ? uint8_t(abcNone) : static_cast<const TQuarnCharRunBreak*>(FCR1)->Clear();
  } else if (FNextIsLineBreak && !(FNextBreaksPage && TotCharCount() == 0)) {
    // Empty runs after a page break (an empty run closing the paragraph, a marker) stay on its
    // row; what holds text starts the next one.
    EndLineBreak();
    forced = true;
  } else {
    // A word too wide for an empty piece of a line beside a float goes on to the next piece.
    // A mark hanging past the line's end needs no room on it.
    while (FRowEmpty && FCharCount > 0 &&
           FRowWidth + FLeadingSpaceWidth + FWidth + FSoftHyphenWidth - FHangWidth >
               FFloatSize->PaginateWidth() &&
           SkipPiece()) {}
    const double limit = FFloatSize->PaginateWidth();
    // A word ending in an optional hyphen needs room for the hyphen the row would end with.
    const double need = FRowWidth + FLeadingSpaceWidth + FWidth + FSoftHyphenWidth - FHangWidth;
    const bool tabAligned =
        FTabStop && (FTabStop->Alignment() == atsaCenter || FTabStop->Alignment() == atsaRight);
    // The part of this word already on the row, from earlier runs with no break between them.
    const double gluedPart = joined && FGlue.Valid && FGlue.Row == FRowIndex && FGlue.WidthBefore > 0 &&
                                     (!FTabStop || FTabStop->Alignment() == atsaLeft)
                                 ? FRowWidth - FGlue.WidthBefore
                                 : 0.0;
    if ((need > limit && FCharCount > 0) || tabAligned) {
      if (need > limit && !FRowEmpty && gluedPart > 0 &&
          gluedPart + FWidth + FSoftHyphenWidth - FHangWidth <= limit) {
        // The row ends before the word, which goes on to the next row whole; a word wider than a
        // line is still cut where its runs meet.
        FRowWidth = FGlue.WidthBefore;
        UpdateRow(FGlue.EndCR, FGlue.EndPos);
        FLastTrailingWidth = FGlue.TrailingWidth;
        FLastSoftHyphenWidth = FGlue.SoftHyphenWidth;
        EndRow();
        const int32_t logPos = FLogPos;
        FLogPos = FGlue.LogPos;
        BeginRow(FGlue.StartCR, FGlue.StartPos, false);
        FLogPos = logPos;
        FRowWidth = FWidthAfterTab = gluedPart;
        UpdateRow(FCR2, FCRPos2 - 1);
        FGlue.Row = FRowIndex;
        FGlue.WidthBefore = 0;
        wrapped = true;
      } else if (need > limit && !FRowEmpty) {
        if (!FRow->CR2()) UpdateRow(FCR2, FCRPos2 - 1);
        EndRow();
        BeginRow(FCR1, FCRPos1, false);
        UpdateRow(FCR2, FCRPos2 - 1);
        wrapped = true;
      } else if (!(need > limit)) {
        // A word after a centre or right tab is placed through the tab's width when painted, so it
        // adds nothing to the row's width; it still belongs to the row and to the running position,
        // which the next row's start and the caret rely on.
        if (footnoteRef) FHasFootnote = true;
        FGlue.Valid = FLastEndsGlued = FLastEndsText = false;
        FLastTrailingWidth = FLastSoftHyphenWidth = 0;
        TakeFallbackExtents();
        UpdateRow(FCR2, FCRPos2 - 1);
        FRowEmpty = false;
        FLogPos += TotCharCount();
        return;
      }
      // A word that does not fit even on its own row stays on it, overflowing.
    }
  }
  if (footnoteRef) FHasFootnote = true;
  // Only a row this very word opened by wrapping gives its leading spaces back: a row that already
  // holds something of no width (a tab that wrapped, a marker) keeps them.
  if (FLeadingSpaceCount == 0 || FRowIndex == 0 || FRowWidth != 0 || forced || !wrapped) {
    FRowWidth += FLeadingSpaceWidth + FWidth + FTrailingSpaceWidth;
  } else {
    // The leading spaces of a word that opened a wrapped row stay at the end of the row before.
    TQuarnPhyRow* prev = FPara->Rows()->Items(FRowIndex - 1);
    prev->SetCR2(FCR1);
    prev->SetCRPos2(FCRPos1 - 1 + FLeadingSpaceCount);
    FRow->SetCRPos1(FRow->CRPos1() + FLeadingSpaceCount);
    FRow->SetLogPos1(FRow->LogPos1() + FLeadingSpaceCount);
    FRowWidth += FWidth + FTrailingSpaceWidth;
  }
  if (TotCharCount() > 0 && joined) {
    // A further piece of the word: one cut off onto a row of its own ends the word's chance of
    // moving whole (it was wider than a line).
    if (FGlue.Row != FRowIndex) FGlue.Valid = false;
  } else if (TotCharCount() > 0) {
    // A word that may stand at the start of a row begins here, after its leading spaces.
    GlueWordStart(FCharCount > 0 && RunTypeIsTextLike(type) && FRowIndex == rowAtStart, logPosBefore,
                  endBeforeCR, endBeforePos, trailingBefore);
  }
  if (FTailLength > 0 && FTailLength < FCharCount) {
    // The piece ends in East Asian text with a break inside it: what follows takes along no more
    // than the text after that break.
    const int32_t head = FLeadingSpaceCount + FCharCount - FTailLength;
    FGlue.Valid = true;
    FGlue.Row = FRowIndex;
    FGlue.StartCR = FGlue.EndCR = FCR1;
    FGlue.StartPos = FCRPos1 + head;
    FGlue.EndPos = FGlue.StartPos - 1;
    FGlue.LogPos = logPosBefore + head;
    FGlue.WidthBefore = FRowWidth - FTrailingSpaceWidth - FTailWidth;
    FGlue.TrailingWidth = 0;
    FGlue.SoftHyphenWidth = 0;
  }
  if (TotCharCount() > 0) {
    FLastEndsGlued = FEndsGlued;
    FLastEndsText = FEndsText;
    FLastEndsOpening = FEndsOpening;
  }
  // A break or a note mark ends the word it stands in (the row that holds a mark is the one its
  // note goes with).
  if (isBreak || footnoteRef) FGlue.Valid = FLastEndsGlued = FLastEndsText = false;
  // A mark hanging past the line's end is no part of the row's width: the row is aligned as if it
  // ended at the mark, which stands in the margin.
  FRowWidth = std::max(0.0, FRowWidth - FHangWidth);
  FLastTrailingWidth = FTrailingSpaceWidth;
  FLastSoftHyphenWidth = FSoftHyphenWidth;
  TakeFallbackExtents();
  UpdateRow(FCR2, FCRPos2 - 1);
  FRowEmpty = false;
  FLogPos += TotCharCount();
}

void TQuarnRowPaginateStack::PushPlainWords(TQuarnCharRun* CR, const UString& AText, int32_t& ASource) {
  // A row that holds text, no break pending, and text before that ends in a break (a space or a
  // hyphen): the words join nothing before them.
  if (FNextIsLineBreak || FRowEmpty || !FRow || FLastEndsText || !PlainWordsMayFollow(CR, AText, ASource))
    return;
  // What NextWord and Push would do word by word, kept in locals: only the running sums and the
  // last word's state outlive a word, so they are written back once after the stretch.
  const int32_t len = static_cast<int32_t>(AText.size());
  const char16_t* s = AText.data();
  const double limit = FFloatSize->WordLimit();
  const double width = FFloatSize->PaginateWidth();
  double rowWidth = FRowWidth, widthAfterTab = FWidthAfterTab, maxWordWidth = FMaxWordWidth;
  int32_t source = ASource, logPos = FLogPos, crPos2 = FCRPos2;
  // The last word taken: where it starts, its parts and their widths, the row's width with it
  // (before a negative width is let go), and what stood before it.
  int32_t crPos1 = 0, leading = 0, kept = 0, trailing = 0, logPosBefore = 0;
  double leadingWidth = 0, w = 0, trailingWidth = 0, rowWithWord = 0;
  double trailingBefore = FLastTrailingWidth, lastTrailing = FLastTrailingWidth;
  TQuarnCharRun* endBeforeCR = FRow->CR2();
  int32_t endBeforePos = FRow->CRPos2();
  TQuarnCharRun* lastEndBeforeCR = nullptr;
  int32_t lastEndBeforePos = 0;
  bool any = false;
  for (;;) {
    // Not the run's first word (PlainWordsMayFollow), not its last (which may join the next run's
    // text), measured whole, not wider than the row's room and the line's piece.
    int32_t i = source;
    while (i < len && CharIsSpaceLeading(s[i])) ++i;
    const int32_t wordStart = i;
    if (wordStart >= len || CharIsSpace(s[wordStart])) break;
    int32_t wordEnd = FindSpaceOrHyphen(s, wordStart + 1, len);
    if (wordEnd < len && CharIsBreakingChar(s[wordEnd])) ++wordEnd;
    if (wordEnd >= len) break;
    const int32_t count = wordEnd - wordStart;
    if (count > kFirstPrefix) break;
    double wordWidth;
    if (FPlainWidths) {
      // RunTextWidth's answer, summed from the surface's table as the surface sums it; a unit
      // without a width there sends the word the general way.
      int64_t sum = 0;
      bool plain = true;
      const char16_t* c = s + wordStart;
      const char16_t* const e = s + wordEnd;
      for (; plain && e - c >= 4; c += 4) {
        if ((c[0] | c[1] | c[2] | c[3]) > 0xFF) {
          plain = false;
          break;
        }
        const int32_t u0 = FPlainWidths[c[0]], u1 = FPlainWidths[c[1]], u2 = FPlainWidths[c[2]],
                      u3 = FPlainWidths[c[3]];
        plain = u0 != 0 && u1 != 0 && u2 != 0 && u3 != 0;
        sum += u0 + u1 + u2 + u3;
      }
      for (; plain && c != e; ++c) {
        const int32_t unit = *c <= 0xFF ? FPlainWidths[*c] : 0;
        plain = unit != 0;
        sum += unit;
      }
      if (!plain) break;
      wordWidth = SaneLength(double(sum) * FPlainFontSize / 1000.0 + 0.0);
    } else {
      wordWidth = RunTextWidth(s + wordStart, count);
    }
    if (wordWidth > limit) break;
    const int32_t lead = wordStart - source;
    const double leadWidth = lead ? SpaceWidth(s + source, lead) : 0;
    // Room on the row after its text (NextWord's test) and the line's piece (Push's).
    const double room = std::min(limit, width - rowWidth - leadWidth);
    if (rowWidth > 0 && wordWidth > room) break;
    if (rowWidth + leadWidth + wordWidth > width) break;
    int32_t j = wordEnd;
    while (j < len && CharIsSpaceTrailing(s[j])) ++j;
    // Taken: NextWord's state for it, then Push's for a word that fits, opens a word of its own
    // and ends in a break.
    any = true;
    trailingBefore = lastTrailing;
    logPosBefore = logPos;
    lastEndBeforeCR = endBeforeCR;
    lastEndBeforePos = endBeforePos;
    crPos1 = crPos2;
    leading = lead;
    leadingWidth = leadWidth;
    w = wordWidth;
    kept = count;
    trailing = j - wordEnd;
    trailingWidth = trailing ? SpaceWidth(s + wordEnd, trailing) : 0;
    maxWordWidth = std::max(maxWordWidth, w);
    widthAfterTab += w;
    widthAfterTab += leadingWidth + trailingWidth;
    const int32_t total = leading + kept + trailing;
    crPos2 += total;
    source = j;
    rowWidth += leadingWidth + w + trailingWidth;
    rowWithWord = rowWidth;
    rowWidth = std::max(0.0, rowWidth - 0.0);
    lastTrailing = trailingWidth;
    logPos += total;
    endBeforeCR = CR;
    endBeforePos = crPos2 - 1;
  }
  if (!any) return;
  FCR1 = CR;
  FCRPos1 = crPos1;
  FFallbackAscent = FFallbackDescent = FFallbackLineHeight = 0;
  FFallbackAsked = false;
  FHangWidth = 0;
  FLeadingSpaceCount = leading;
  FLeadingSpaceWidth = leadingWidth;
  FMaxWordWidth = maxWordWidth;
  FWidthAfterTab = widthAfterTab;
  FWidth = w;
  FCharCount = kept;
  FTrailingSpaceCount = trailing;
  FTrailingSpaceWidth = trailingWidth;
  // A Latin letter allows no break before it; the word does not end the run.
  FStartsGlued = leading == 0;
  FEndsText = FEndsGlued = FStartsClosing = FEndsOpening = false;
  FTailLength = 0;
  FCRPos2 = crPos2;
  FCR2 = CR;
  ASource = source;
  // Each word's glue replaces the one before whole: only the last word's stands.
  FRowWidth = rowWithWord;
  GlueWordStart(true, logPosBefore, lastEndBeforeCR, lastEndBeforePos, trailingBefore);
  FRowWidth = rowWidth;
  FLastEndsGlued = FLastEndsText = FLastEndsOpening = false;
  FLastTrailingWidth = lastTrailing;
  FSoftHyphenWidth = FLastSoftHyphenWidth = 0;
  FLogPos = logPos;
  // The row as Push leaves it after each word: only the last one's stands.
  UpdateRow(FCR2, FCRPos2 - 1);
}

void TQuarnRowPaginateStack::Cleanup() {
  TQuarnPhyRows* rows = FPara->Rows();
  while (rows->Count() > FRowIndex + 1) rows->Delete(rows->Count() - 1);
}

// --- TQuarnPaginator -------------------------------------------------------------------------------

TQuarnPaginator::TQuarnPaginator(const TQuarnCHP* AMasterCHP, const TQuarnPAP* AMasterPAP)
    : FFontData(std::make_unique<TQuarnFontDataDoc>()),
      FMasterCHP(AMasterCHP),
      FMasterPAP(AMasterPAP),
      FRowStack(std::make_unique<TQuarnRowPaginateStack>()) {}

TQuarnPaginator::~TQuarnPaginator() = default;

// --- Kept run fonts -----------------------------------------------------------------------------

struct TQuarnPaginator::TKeptRunFont {
  TRunFontKey Key;
  TQuarnFontDataDoc Font;
  int32_t Face = -1;
};

// A short list: a document's runs without formatting of their own take a handful of fonts, and
// neighbouring runs mostly the same one (the last one found is looked at first).
struct TQuarnPaginator::TRunFonts {
  static constexpr size_t kCount = 16;
  std::array<TKeptRunFont, kCount> Items;
  size_t Used = 0, Next = 0, Last = 0;
};

void TQuarnPaginator::BeginRunFonts() {
  if (FRunFontDepth++ > 0) return;
  FDefaultGDI = nullptr;
  if (!FRunFonts) FRunFonts = std::make_unique<TRunFonts>();
  FRunFonts->Used = FRunFonts->Next = FRunFonts->Last = 0;
}

void TQuarnPaginator::EndRunFonts() {
  if (FRunFontDepth > 0 && --FRunFontDepth == 0 && FRunFonts) FRunFonts->Used = 0;
}

bool TQuarnPaginator::RunFontKey(const TQuarnCharRun* ARun, const TQuarnPAPX* APAPX,
                                 TRunFontKey& AKey) const {
  if (FRunFontDepth == 0 || ARun->CHPX()) return false;
  ARun->FontInputs(APAPX, AKey.Inputs);
  if (!AKey.Inputs.Master || AKey.Inputs.Mark) return false;
  AKey.Slot = QuarnScriptSlotOf(ARun->RawText());
  return true;
}

TQuarnPaginator::TKeptRunFont* TQuarnPaginator::FindRunFont(const TRunFontKey& AKey) {
  TRunFonts& kept = *FRunFonts;
  if (kept.Used == 0) return nullptr;
  if (kept.Items[kept.Last].Key == AKey) return &kept.Items[kept.Last];
  for (size_t i = 0; i < kept.Used; ++i)
    if (kept.Items[i].Key == AKey) {
      kept.Last = i;
      return &kept.Items[i];
    }
  return nullptr;
}

TQuarnPaginator::TKeptRunFont* TQuarnPaginator::KeepRunFont(const TRunFontKey& AKey) {
  TRunFonts& kept = *FRunFonts;
  TKeptRunFont& item = kept.Items[kept.Next];
  item.Key = AKey;
  item.Font = *FFontData;
  item.Face = -1;
  kept.Last = kept.Next;
  kept.Used = std::max(kept.Used, kept.Next + 1);
  kept.Next = (kept.Next + 1) % TRunFonts::kCount;
  return &item;
}

void TQuarnPaginator::SetupRunFont(const TQuarnCharRun* ARun, const TQuarnPAPX* APAPX) {
  TRunFontKey key;
  if (!RunFontKey(ARun, APAPX, key)) {
    ARun->SetupFontData(FFontData.get(), APAPX);
    return;
  }
  // The resolution starts from the default properties: nothing FFontData held before counts.
  if (const TKeptRunFont* kept = FindRunFont(key)) {
    *FFontData = kept->Font;
    return;
  }
  ARun->SetupFontData(FFontData.get(), key.Inputs);
  KeepRunFont(key);
}

bool TQuarnPaginator::DefaultFontPasses(const TQuarnCharRuns* ARuns) const {
  // Known for this surface since its document's layout began, and the paragraph has runs.
  if (FRunFontDepth == 0 || FDefaultGDI != FGDI || ARuns->Empty()) return false;
  // The first run's font is resolved afresh from the default properties, as every run of a
  // document's is, and is not a field's whose text is worked out first.
  const TQuarnRootData* root = ARuns->RootData();
  if (!root || !root->MasterCHP() || ARuns->Items(0)->Type_() == acrtSimpleField) return false;
  // No list label is measured before it.
  const TQuarnPAPX* papx = nullptr;
  TQuarnNumbering* level = nullptr;
  const UString* label = LabelText(papx, level);
  return !label || label->empty();
}

void TQuarnPaginator::ForgetRunFontNotes() {
  if (!FRunFonts) return;
  for (TKeptRunFont& item : FRunFonts->Items) item.Face = -1;
}

const TQuarnFontDataDoc& TQuarnPaginator::KeptFont(const TKeptRunFont& AKept) { return AKept.Font; }
int32_t& TQuarnPaginator::KeptFace(TKeptRunFont& AKept) { return AKept.Face; }

void TQuarnPaginator::Clear() {
  FCRTab = nullptr;
  FRowStack->FTabCount = 0;
}

void TQuarnPaginator::CalcField(TQuarnLogPara*, TQuarnCharRunSimpleField*) {}

void TQuarnPaginator::BeginCharRun(int32_t AIndex) {
  TQuarnCharRun* CR = FPara->Runs()->Items(AIndex);
  TQuarnRowPaginateStack& rs = *FRowStack;
  SetupRunFont(CR, FPara->ReadPAPX());
  FGDI->SetFont(FFontData.get());
  FGDI->GetTextMetric();
  const TQuarnTextmetrics& tm = FGDI->TM();
  double ascent = SaneLength(tm.Ascent), descent = SaneLength(tm.Descent);
  double lineHeight = FontLineHeight(tm, NoFontLeading(FPara));
  MoveExtents(FFontData.get(), FGDI, ascent, descent, lineHeight);
  auto textMaxima = [&](bool ALineHeight) {
    rs.FMaxAscent = std::max(rs.FMaxAscent, ascent);
    rs.FMaxDescent = std::max(rs.FMaxDescent, descent);
    if (ALineHeight) rs.FMaxLineSpacing = std::max(rs.FMaxLineSpacing, lineHeight);
  };
  // An object in the line stands on the baseline and takes its own height above it. One lower than
  // a line of its run's font (a horizontal rule, a small icon) leaves the line as tall as that
  // line, as the same run's text would; a taller one makes the line its height alone.
  auto inlineObject = [&](double AHeight) {
    rs.FMaxAscent = std::max(rs.FMaxAscent, AHeight);
    if (AHeight < lineHeight) textMaxima(true);
  };
  const TQuarnCharRunType type = CR->Type_();
  rs.FHiddenRun = false;
  if (RunTypeIsTextLike(type)) {
    // Into the buffer kept between runs: a plain run's text is copied without a new allocation.
    // Small capitals measure the text in its own case, as the drawer draws it (the surface sizes
    // its lower-case letters), so only all capitals take the run's transformed text.
    const TQuarnCHPX* chpx = CR->CHPX();
    if (type == acrtText && !(chpx && chpx->TextTransform() && chpx->GetAllCaps()))
      CR->RawTextTo(FText);
    else
      FText = CR->GetText();
    if (!FShowHidden && FFontData->Hidden()) {
      rs.FHiddenRun = true;
      return;
    }
    if (FFontData->AllCaps()) FText = UpperCase(FText);
    // A line break closing a line of text leaves the line as tall as its text: the break is no
    // glyph, and a break left in the paragraph's font would space lines of a smaller code font
    // apart. A break that is all its line holds gives the empty line its font's height.
    if (type == acrtBreak && CR->IsLineBreak() && !rs.FRowEmpty) return;
    textMaxima(true);
    return;
  }
  FText.clear();
  switch (type) {
    case acrtTab:
      FText = u"\t";
      if (FCRTab) FCRTab->SetPixelWidth(rs.FWidthAfterTab);
      textMaxima(false);
      rs.FWidthAfterTab = 0;
      FCRTab = static_cast<TQuarnCharRunTab*>(CR);
      break;
    case acrtGraphic:
      FText = u"\b";
      if (TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(CR)->Graphic()) {
        g->Precalc();
        inlineObject(SaneLength(FGDI->PtToPixYF(g->RoomHeight())));
      }
      break;
    case acrtPicture:
      FText = u"\b";
      if (TQuarnBitmap* bmp = static_cast<TQuarnCharRunPicture*>(CR)->Bitmap())
        inlineObject(SaneLength(FGDI->PtToPixYF(bmp->Height())));
      break;
    case acrtLinked: {
      // A bookmark's, a comment's or a permission's marker prints nothing: a line is as tall as
      // what it shows, so a marker left in the paragraph's font (a heading's, before code text)
      // does not raise it. A line of nothing but markers is measured by the paragraph mark's font.
      const TQuarnCharRunLinkedType linked = static_cast<const TQuarnCharRunLinked*>(CR)->LinkedType();
      if (linked != acrltBookmark && linked != acrltComment && linked != acrltPermission) textMaxima(true);
      break;
    }
    default:
      break;
  }
}

void TQuarnPaginator::Paginate(TQuarnGDI* AGDI, TQuarnLogPara* APara, double APaperWidth) {
  if (!AGDI || !APara) return;
  TQuarnRowPaginateStack& rs = *FRowStack;
  FGDI = AGDI;
  rs.FGDI = AGDI;
  rs.FFontData = FFontData.get();
  rs.FloatSize()->FGDI = AGDI;
  FPara = APara;
  FMarkMeasured = false;
  Clear();
  TQuarnCharRuns* runs = APara->Runs();
  double defaultLineHeight = 0;
  if (DefaultFontPasses(runs)) {
    defaultLineHeight = FDefaultLineHeight;
  } else {
    FFontData->Apply(FMasterCHP);
    FGDI->SetFont(FFontData.get());
    FGDI->GetTextMetric();
    defaultLineHeight = FontLineHeight(FGDI->TM(), NoFontLeading(APara));
    if (FRunFontDepth > 0) {
      FDefaultGDI = FGDI;
      FDefaultLineHeight = defaultLineHeight;
    }
  }
  TQuarnPhyRows* rows = APara->Rows();
  // Whatever a reusing caller recorded about the rows no longer holds once they are refilled.
  rows->ClearBreakKey();
  // The widest row is that of this layout: one of an earlier, longer text must not stay (a table
  // fitted to its cells' widths would keep a column as wide as text no longer there).
  rows->ClearWidth();
  APara->SetupRowsParaData();
  rows->ClearFirstLast();
  rs.Clear(APara);
  // The widest word is this paragraph's own until its rows are done, when its indents join it.
  const double outerWords = rs.MaxWordWidth();
  rs.ResetMaxWordWidth();
  // Until the first row is laid out its height is taken as a line of the document's font under
  // the paragraph's line spacing: a float that starts lower in a row than that line reaches
  // (exact or at-least lines of a greater height, proportional spacing) narrows the row too.
  double estimate = defaultLineHeight;
  if (const double pt = QuarnFixedLineHeightPt(rows->ParaData()); pt > 0) {
    const double fixed = SaneLength(FGDI->PtToPixYF(pt));
    estimate = rows->ParaData()->LineSpacingType() == aplstAtLeast ? std::max(estimate, fixed) : fixed;
  } else {
    estimate *= QuarnRowSpacingFactor(rows->ParaData());
  }
  rs.FloatSize()->SetRowEstimate(estimate);
  rs.FloatSize()->SetGraphicWidth();
  rs.FloatSize()->FPaperWidth = std::isfinite(APaperWidth) ? std::clamp(APaperWidth, 0.0, kMaxLength) : 0.0;
  rs.FloatSize()->FMinPiece = kMinRoomBesideFloats * AGDI->PixelsPerInchX() / 72.0;
  // Floats that leave no useful room beside them (wider than a table cell, or nearly as wide as
  // the column) would squeeze the text into a sliver, a syllable a line: the text goes below them.
  const double below = rs.FloatSize()->MoveBelowGraphics(
      rs.FGraphicFloats, kMinRoomBesideFloats * AGDI->PixelsPerInchX() / 72.0);
  if (const double start = ListTextStart(); start >= 0) {
    // The first row starts after the list label: past the indent as a float of one line, or back
    // from it, as wide as it reaches back, when nothing floats at the left.
    const double at = rs.FloatSize()->GetXOffset();
    if (start > at + 0.5) {
      rs.FloatSize()->Add(QuarnRound(start), 1, false);
      rs.FloatSize()->SetGraphicWidth();
    } else if (start < at - 0.5 && rs.FGraphicFloats == 0) {
      rs.FloatSize()->StartFirstLineAt(start);
      rs.FloatSize()->SetGraphicWidth();
    }
  }
  if (runs->Empty()) {
    rows->Clear();
    rs.ResetMaxWordWidth(outerWords);
    return;
  }
  rs.FloatSize()->StartLine();
  rs.FloatSize()->SetGraphicWidth();
  rs.BeginRow(runs->Items(0), 1, true);
  const bool labelled = MeasureLabelLine();
  for (int32_t i = 0; i < runs->Count(); ++i) {
    TQuarnCharRun* CR = runs->Items(i);
    if (CR->Type_() == acrtSimpleField) CalcField(APara, static_cast<TQuarnCharRunSimpleField*>(CR));
    BeginCharRun(i);
    rs.TQuarnWordData::Clear(1);
    int32_t source = 0;
    rs.TakeRunText(FText);
    // The ordinary words of a text run go on in a stretch; the first, the last and any other take
    // the general way.
    const bool text = CR->Type_() == acrtText;
    for (;;) {
      if (text) rs.PushPlainWords(CR, FText, source);
      if (!rs.NextWord(CR, FText, source)) break;
      rs.Push();
    }
    if (FText.empty() && CR->GetText().empty()) rs.Push();
  }
  TQuarnCharRun* last = runs->Last();
  // After a closing line break the last row starts after it and holds nothing; a closing page
  // break leaves no such row (the paragraph ends on the page the break closes).
  if (rs.FNextIsLineBreak && !rs.FNextBreaksPage) {
    rs.FCR1 = rs.FCR2;
    rs.FCRPos1 = rs.FCRPos2;
    rs.EndLineBreak();
  }
  rs.EndRow(last, last->Len());
  // The line that ends the paragraph is not widened, however nearly it fills the column: justifying
  // widens the lines the paragraph runs on from. (No width to fill gives no extra, and clears what
  // the row kept from an earlier layout.)
  rs.FRow->CollectBreakChars(0);
  if (rs.FRow->Flags().Contains(aprfLineGoesOn)) {
    // The paragraph ends in a piece of a line: nothing follows it there.
    TQuarnPhyRowFlags f = rs.FRow->Flags();
    f.Exclude(aprfLineGoesOn);
    rs.FRow->SetFlags(f);
    rs.CloseLine();
  }
  rs.FHiddenRun = false;
  if (FCRTab) FCRTab->SetPixelWidth(rs.FWidthAfterTab);
  // Rows left over from a longer layout go before the last row is flagged, so the flag never lands
  // on a row about to be deleted.
  rs.Cleanup();
  FMarkMeasured = SizeEmptyRows() || labelled;
  // The room above the first row's text, as at-least spacing gives it: the floats stand there.
  if (below > 0 && !rows->Empty()) {
    TQuarnPhyRow* first = rows->First();
    first->SetAscent(static_cast<float>(SaneLength(double(first->Ascent()) + below)));
  }
  // So is the room above a line a break moved below the floats it cleared.
  for (const auto& [index, height] : rs.FClearedRows)
    if (index >= 0 && index < rows->Count()) {
      TQuarnPhyRow* row = rows->Items(index);
      row->SetAscent(static_cast<float>(SaneLength(double(row->Ascent()) + height)));
    }
  rows->SetFirstLast();
  // A column that holds the paragraph's widest word holds the indents every line of it keeps
  // beside that word too: the text starts past the left one and ends before the right one.
  const double words = rs.MaxWordWidth();
  if (words > 0) {
    // The first line may start before the others (a hanging indent): the least of the two. The
    // indents are whole pixels, as the rows take them (TQuarnFloatSizes::AddApply).
    const TQuarnFloatSizes& in = *rs.FloatSize();
    const double k = AGDI->PixelsPerInchX() / 72.0;
    const double start = in.FRTL ? in.FIndentRight : in.FIndentLeft,
                 end = in.FRTL ? in.FIndentLeft : in.FIndentRight;
    const double first = start + std::min(0.0, in.FIndentFirstLine) - std::max(0.0, in.FIndentHanging);
    const double kept = std::max(0.0, double(QuarnRound(k * std::min(start, first)))) +
                        std::max(0.0, double(QuarnRound(k * end)));
    rs.ResetMaxWordWidth(std::max(outerWords, SaneLength(words + kept)));
  } else {
    rs.ResetMaxWordWidth(outerWords);
  }
  Cleanup();
}

double TQuarnPaginator::FirstRunSize(const TQuarnPAPX* APAPX) {
  if (FPara->Runs()->Empty()) return 0;
  const TQuarnCharRun* first = FPara->Runs()->Items(0);
  if (!first->CHPX()) return 0;
  FFontData->Apply(FMasterCHP);
  first->SetupFontData(FFontData.get(), APAPX);
  return FFontData->BaseSize();
}

const UString* TQuarnPaginator::LabelText(const TQuarnPAPX*& APAPX, TQuarnNumbering*& ALevel) const {
  APAPX = FPara->ReadPAPX();
  ALevel = APAPX ? APAPX->GetNumbering() : nullptr;
  // A right-to-left paragraph's label stands at the right, mirrored: its text keeps the indent.
  if (!ALevel || APAPX->RTL()) return nullptr;
  const bool bullet = ALevel->Style() == anstBullet;
  if (bullet && ALevel->Picture()) return nullptr;
  return bullet ? &ALevel->Text() : &FPara->NumbText();
}

void TQuarnPaginator::ApplyLabelFont(const TQuarnPAPX* APAPX, const TQuarnNumbering* ALevel) {
  // The label's font, as it is printed: the level's formatting over the paragraph mark's and the
  // paragraph style's, in the size of the text it stands before (a bullet three quarters of it)
  // unless the level gives one.
  const bool bullet = ALevel->Style() == anstBullet;
  const bool ownSize = ALevel->CHPX() && ALevel->CHPX()->Find(oqciSize) >= 0;
  const double textSize = ownSize ? 0 : FirstRunSize(APAPX);
  TQuarnCHPX label(nullptr);  // only its items are applied
  QuarnLabelFormat(APAPX, ALevel, label);
  FFontData->Apply(FMasterCHP);
  if (TQuarnParaStyle* style = APAPX->GetStyle()) FFontData->Apply(static_cast<const TQuarnStyle*>(style));
  FFontData->Apply(&label);
  if (textSize > 0) FFontData->SetSize(textSize * (bullet ? 0.75 : 1.0));
}

double TQuarnPaginator::ListTextStart() {
  const TQuarnPAPX* papx = nullptr;
  TQuarnNumbering* level = nullptr;
  const UString* label = LabelText(papx, level);
  if (!label) return -1;
  const bool bullet = level->Style() == anstBullet;
  const UString& text = *label;
  if (text.empty()) {
    // No label and nothing after it: the text starts where the label would (a hanging paragraph's
    // text at its indent less the hanging). After an empty label and a tab or a space the text
    // keeps to the indent.
    if (level->Suffix() != QuarnListSuffixNothing) return -1;
    const double at = QuarnRound(FGDI->PtToPixXF(papx->NumberingNumIndent()));
    return std::isfinite(at) ? std::clamp(at, 0.0, kMaxLength) : -1;
  }
  ApplyLabelFont(papx, level);
  FGDI->SetFont(FFontData.get());
  const double k = FGDI->PixelsPerInchX() / 72.0;
  const double width = SaneLength(FGDI->TextWidthF(text));
  const double at =
      bullet ? k * papx->NumberingNumIndent() : QuarnRound(FGDI->PtToPixXF(papx->NumberingNumIndent()));
  if (!std::isfinite(at)) return -1;
  double end = at + width;
  if (!bullet && level->Align() == oqptaCenter) end = at + width / 2;
  if (!bullet && level->Align() == oqptaRight) end = at;
  if (level->Suffix() == QuarnListSuffixNothing) return std::max(0.0, end);
  if (level->Suffix() == QuarnListSuffixSpace) return std::max(0.0, end + SaneLength(FGDI->TextWidthF(u" ")));
  // A tab: the nearest stop past the label's end, of the paragraph's own stops and its indent
  // (the indent of a hanging paragraph is a stop).
  double stop = HUGE_VAL;
  if (const double left = k * FRowStack->FloatSize()->FIndentLeft; left > end) stop = left;
  const TQuarnRootData* rd = FPara->RootData();
  TQuarnTabStops* stops = papx->GetStyledTabStops(rd && rd->Styles() ? rd->Styles()->DefaultPara() : nullptr);
  for (int32_t i = 0; stops && i < stops->Count(); ++i) {
    const TQuarnTabStop* t = stops->GetItems(i);
    if (t->Alignment() == atsaClear || t->Alignment() == atsaNum) continue;
    if (const double x = k * t->Position(); std::isfinite(x) && x > end) stop = std::min(stop, x);
  }
  if (std::isfinite(stop)) return std::clamp(stop, 0.0, kMaxLength);
  // Past them all, the document's default stops, evenly spaced from the text area's edge (half
  // an inch when the document gives none); the default stops left of a stop of the paragraph's
  // own are not there.
  const TQuarnDOP* dop = FPara->RootData() ? FPara->RootData()->DOP() : nullptr;
  const double step =
      k * (dop && dop->TabWidth() > 0 && std::isfinite(dop->TabWidth()) ? dop->TabWidth() : 36.0);
  if (!(step > 0) || !std::isfinite(step)) return std::max(0.0, end);
  return std::clamp((std::floor(std::max(0.0, end) / step) + 1) * step, 0.0, kMaxLength);
}

void QuarnLabelFormat(const TQuarnPAPX* APAPX, const TQuarnNumbering* ALevel, TQuarnCHPX& ALabel) {
  const TQuarnCHPX* own = ALevel ? ALevel->CHPX() : nullptr;
  if (own) ALabel.Assign(own, nullptr);
  const TQuarnCHPX* mark = APAPX ? APAPX->CHPX() : nullptr;
  if (!mark) return;
  const bool hidden = own && own->Find(oqciHidden) >= 0;
  ALabel.Inherit(mark);
  if (!hidden) ALabel.Remove(oqciHidden);
}

bool TQuarnPaginator::ApplyMarkFont() {
  FFontData->Apply(FMasterCHP);
  const TQuarnPAPX* papx = FPara->ReadPAPX();
  if (TQuarnParaStyle* s = papx->GetStyle()) FFontData->Apply(static_cast<const TQuarnStyle*>(s));
  if (papx->CHPX()) FFontData->Apply(papx->CHPX());
  return !(FFontData->Hidden() && !FShowHidden);
}

bool TQuarnPaginator::MeasureLabelLine() {
  const TQuarnPAPX* papx = nullptr;
  TQuarnNumbering* level = nullptr;
  if (const UString* label = LabelText(papx, level); !label || label->empty()) return false;
  if (!ApplyMarkFont()) return false;
  FGDI->SetFont(FFontData.get());
  FGDI->GetTextMetric();
  const TQuarnTextmetrics& tm = FGDI->TM();
  TQuarnRowPaginateStack& rs = *FRowStack;
  rs.FMaxAscent = std::max(rs.FMaxAscent, SaneLength(tm.Ascent));
  rs.FMaxDescent = std::max(rs.FMaxDescent, SaneLength(tm.Descent));
  rs.FMaxLineSpacing = std::max(rs.FMaxLineSpacing, FontLineHeight(tm, NoFontLeading(FPara)));
  return true;
}

bool TQuarnPaginator::SizeEmptyRows() {
  TQuarnPhyRows* rows = FPara->Rows();
  bool any = false;
  for (TQuarnPhyRow* r : *rows) any = any || (r->Height() <= 0 && r->LineHeight() <= 0);
  if (!any) return false;
  if (!ApplyMarkFont()) return true;
  FGDI->SetFont(FFontData.get());
  FGDI->GetTextMetric();
  const TQuarnTextmetrics& tm = FGDI->TM();
  for (TQuarnPhyRow* r : *rows) {
    if (r->Height() > 0 || r->LineHeight() > 0) continue;
    r->SetAscent(static_cast<float>(SaneLength(tm.Ascent)));
    r->SetDescent(static_cast<float>(SaneLength(tm.Descent)));
    r->SetLineHeight(static_cast<float>(FontLineHeight(tm, NoFontLeading(FPara))));
  }
  return true;
}

}  // namespace quarn
