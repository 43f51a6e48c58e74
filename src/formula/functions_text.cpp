// Worksheet functions: texts. Lengths and positions count UTF-16 code units from 1; the B
// variants (LEFTB, FINDB ...) behave as their namesakes.
#include <algorithm>

#include "base/format_settings.h"
#include "formula/arg_iteration.h"
#include "formula/formula_support.h"
#include "formula/function_helpers.h"
#include "formula/number_format.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// The longest text a function builds; longer results are #VALUE!, as in every spreadsheet.
constexpr size_t kMaxTextResult = 32767;

// Only A to Z move by 32; accented and other letters pass through unchanged, here and in
// AsciiUpper.
UChar AsciiLower(UChar c) { return c >= u'A' && c <= u'Z' ? static_cast<UChar>(c + 32) : c; }
UChar AsciiUpper(UChar c) { return c >= u'a' && c <= u'z' ? static_cast<UChar>(c - 32) : c; }

// The arguments are read one value at a time while they still lie on the stack, so both exits call
// FinishArgs before pushing the one result.
void DoConcatenate(TValueStack& S, int32_t AArgCount, int32_t) {
  UString out, part;
  TValStackIterator& it = S.Iterator();
  for (int32_t i = 0; i < AArgCount; ++i) {
    it.BeginIterate(ArgAt(S, AArgCount, i), false);
    while (it.Next()) {
      if (S.GetAsString(it.Result(), part) != errUnknown) continue;  // errors are left out
      out += part;
      // Testing after each part stops a large range early; a text of exactly 32767 units still
      // passes.
      if (out.size() > kMaxTextResult) return FinishArgs(S, AArgCount), S.Push(errValue);
    }
  }
  FinishArgs(S, AArgCount);
  S.Push(out);
}

// LEFT, RIGHT (and B variants): text, [num_chars = 1].
void DoLeftRight(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  int32_t n = 1;
  // The last argument is on top of the stack, so the optional count has to come off before the
  // text. When a pop fails the function returns at once and pushes nothing itself.
  if (AArgCount >= 2 && !S.PopResInt(n)) return;
  UString t;
  if (!S.PopResStr(t, true)) return;
  // The sign is tested before the cast, since -1 as size_t would be huge and take the whole text.
  // With "abc", a count of 5 gives k = 3 and a count of -2 gives 0.
  const size_t k = n <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), t.size());
  // The other two ids registered for this handler, 116 and 209, take the tail.
  const bool left = AFuncId == 115 || AFuncId == 208;
  S.Push(left ? UStringView(t).substr(0, k) : UStringView(t).substr(t.size() - k));
}

// MID: a start below 1 is taken as 1, a negative count gives nothing.
void DoMid(TValueStack& S, int32_t, int32_t) {
  int32_t count, start;
  if (!S.PopResInt(count) || !S.PopResInt(start)) return;
  UString t;
  if (!S.PopResStr(t, true)) return;
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  // substr throws when its start is beyond the end, so that case leaves early. A count that runs
  // over is cut by substr: "abcdef" from 5 for 10 has from = 4 and gives "ef".
  if (count <= 0 || from >= t.size()) return S.Push(UStringView());
  S.Push(UStringView(t).substr(from, static_cast<size_t>(count)));
}

// A character stored as a surrogate pair counts as 2.
void DoLen(TValueStack& S, int32_t, int32_t) {
  UString t;
  if (!S.PopResStr(t, true)) return;
  S.Push(static_cast<double>(t.size()));
}

void DoRept(TValueStack& S, int32_t, int32_t) {
  int32_t n;
  if (!S.PopResInt(n)) return;
  UString t;
  if (!S.PopResStr(t, true)) return;
  // Leaving here for n <= 0 keeps a negative count out of the unsigned casts below.
  if (n <= 0 || t.empty()) return S.Push(UStringView());
  // The product is taken in 64 bits so that it can't wrap, and is tested before memory is
  // reserved: 10 units 3276 times make 32760 and pass, 3277 times make 32770 and give #VALUE!.
  if (static_cast<uint64_t>(t.size()) * static_cast<uint64_t>(n) > kMaxTextResult) return S.Push(errValue);
  UString out;
  out.reserve(t.size() * static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) out += t;
  S.Push(out);
}

// LOWER (112), UPPER (113), PROPER (114, the text unchanged), TRIM (118), CLEAN (162).
void DoTextChange(TValueStack& S, int32_t, int32_t AFuncId) {
  UString t;
  if (!S.PopResStr(t, true)) return;
  switch (AFuncId) {
    case 112:
      for (UChar& c : t) c = AsciiLower(c);
      break;
    case 113:
      for (UChar& c : t) c = AsciiUpper(c);
      break;
    case 118: {
      // The range [a, b) shrinks from both ends; testing a against b stops an all-blank text at an
      // empty range instead of reading outside it.
      size_t a = 0, b = t.size();
      while (a < b && t[a] <= u' ') ++a;
      while (b > a && t[b - 1] <= u' ') --b;
      t = t.substr(a, b - a);
      break;
    }
    case 162:
      t.erase(std::remove_if(t.begin(), t.end(), [](UChar c) { return c <= u' '; }), t.end());
      break;
    default:
      break;
  }
  S.Push(t);
}

void DoExact(TValueStack& S, int32_t, int32_t) {
  UString a, b;
  if (!S.PopResStr(b, true) || !S.PopResStr(a, true)) return;
  S.Push(a == b);
}

void DoChar(TValueStack& S, int32_t, int32_t) {
  int32_t n;
  if (!S.PopResInt(n)) return;
  const UChar c = static_cast<UChar>(static_cast<uint32_t>(n) & 0xFFFF);
  S.Push(UStringView(&c, 1));
}

void DoCode(TValueStack& S, int32_t, int32_t) {
  UString t;
  if (!S.PopResStr(t, false)) return;
  // For a surrogate pair this is the value of its first half.
  S.Push(static_cast<double>(t[0]));
}

void DoReplace(TValueStack& S, int32_t, int32_t) {
  UString repl, old;
  int32_t count, start;
  if (!S.PopResStr(repl, true) || !S.PopResPosInt(count, 0) || !S.PopResPosInt(start, 1) ||
      !S.PopResStr(old, true))
    return;
  // Both ends are clipped to the text, so a start beyond it appends. "abcdef" with start 3, count
  // 2 and "X" has from = 2 and to = 4 and gives "abXef".
  const size_t from = std::min<size_t>(static_cast<size_t>(start - 1), old.size());
  const size_t to = std::min<size_t>(from + static_cast<size_t>(count), old.size());
  UString out = old.substr(0, from) + repl + old.substr(to);
  if (out.size() > kMaxTextResult) return S.Push(errValue);
  S.Push(out);
}

void DoSubstitute(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t instance = 0;
  if (AArgCount >= 4 && !S.PopResPosInt(instance, 1)) return;
  UString repl, old, text;
  if (!S.PopResStr(repl, true) || !S.PopResStr(old, true) || !S.PopResStr(text, true)) return;
  // An empty search text would match at p without moving it on, and the loop below might never
  // end.
  if (old.empty() || text.size() < old.size()) return S.Push(text);
  UString out;
  if (instance == 0) {
    size_t p = 0;
    // Each search resumes behind the match in the source text, so replacements aren't searched
    // again and matches don't overlap here: "aaa" with "aa" changed to "b" gives "ba".
    for (size_t q; (q = text.find(old, p)) != UString::npos; p = q + old.size()) {
      out.append(text, p, q - p);
      out += repl;
      if (out.size() > kMaxTextResult) return S.Push(errValue);
    }
    out.append(text, p, UString::npos);
  } else {
    // Occurrences overlap ("aaa" holds "aa" twice).
    int32_t seen = 0;
    size_t at = UString::npos;
    for (size_t q = text.find(old); q != UString::npos; q = text.find(old, q + 1))
      if (++seen == instance) {
        at = q;
        break;
      }
    // Fewer occurrences than asked for leave the text as it was; this is no error.
    if (at == UString::npos) return S.Push(text);
    out = text.substr(0, at) + repl + text.substr(at + old.size());
  }
  // Needed after both branches: the loop tests the length before the tail is appended, the single
  // replacement not at all.
  if (out.size() > kMaxTextResult) return S.Push(errValue);
  S.Push(out);
}

// SEARCH (82, 206) without regard to case (A to Z), FIND (124, 205) as written; no wildcards.
void DoSearch(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  int32_t start = 1;
  if (AArgCount >= 3 && !S.PopResInt(start)) return;
  UString within, find;
  if (!S.PopResStr(within, true) || !S.PopResStr(find, true)) return;
  // Tested only now, with all the arguments off the stack, so that the error takes their place.
  if (start < 1) return S.Push(errValue);
  if (AFuncId == 82 || AFuncId == 206) {
    // Lowering changes no lengths, so a position found here holds for the original text too.
    for (UChar& c : within) c = AsciiLower(c);
    for (UChar& c : find) c = AsciiLower(c);
  }
  // A start one past the end is accepted, because an empty search text still matches there:
  // searching "abc" for "" from 4 gives 4.
  if (static_cast<size_t>(start - 1) > within.size()) return S.Push(errValue);
  const size_t p = within.find(find, static_cast<size_t>(start - 1));
  if (p == UString::npos) return S.Push(errValue);
  S.Push(static_cast<double>(p + 1));
}

void DoValue(TValueStack& S, int32_t, int32_t) {
  UString t;
  if (!S.PopResStr(t, true)) return;
  double d;
  // Numbers and dates are tried before currency texts; when the first reading succeeds, the second
  // is skipped.
  if (!t.empty() &&
      (XLSTryStrToNumberOrDate(t, d, S.Settings()) || XLSTryCurrencyStrToFloat(t, d, S.Settings())))
    return PushNumber(S, d);
  S.Push(errValue);
}

// DOLLAR (13) and FIXED (14): always the record's currency decimals; FIXED groups thousands
// unless no_commas is TRUE.
void DoDollarFixed(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  bool noCommas = false;
  if (AFuncId == 14 && AArgCount >= 3 && !S.PopResBoolean(noCommas)) return;
  double decimals;
  if (AArgCount >= 2 && !S.PopResFloat(decimals)) return;
  TXLSFormulaValue v, cell;
  S.PopRes(v);
  TXc12CellError e = S.Resolve(v, cell);
  if (e == errUnknown && cell.ValType == xfvtUnknown) e = errValue;  // an empty number has no text
  double d = 0;
  // An error that GetAsFloat leaves in e is kept; a failure that leaves e untouched becomes
  // #VALUE!.
  if (e == errUnknown && !S.GetAsFloat(cell, d, e) && e == errUnknown) e = errValue;
  if (e != errUnknown) return S.Push(e);
  if (!std::isfinite(d)) return S.Push(errNum);
  const FormatSettings& fs = S.Settings();
  const TXLSFloatFormat f = AFuncId == 13 ? xffCurrency : noCommas ? xffFixed : xffNumber;
  S.Push(XLSFloatToStrF(d, f, fs.CurrencyDecimals, fs));
}

// TEXT (48): value formatted with a number-format code.
void DoText(TValueStack& S, int32_t, int32_t) {
  UString code;
  if (!S.PopResStr(code, true)) return;
  double v;
  if (!S.PopResFloat(v)) return;
  // TExcelMask::SetMask throws on a code longer than 255 characters, so such a code is answered
  // with #VALUE! before a mask is made.
  if (code.size() > 255) return S.Push(errValue);
  TExcelMask mask(code, &S.Settings());
  S.Push(mask.FormatNumber(v));
}

void DoNA(TValueStack& S, int32_t AArgCount, int32_t) {
  FinishArgs(S, AArgCount);
  S.Push(errNA);
}

}  // namespace

// Handlers serving several ids tell them apart by AFuncId, and an id they don't test takes the
// fallback: the tail in DoLeftRight, the case-sensitive search in DoSearch, the unchanged text in
// DoTextChange. An id added to one of these lists may need the handler's test extended too.
void RegisterTextFunctions(TXLSFunctionLibrary& L) {
  L.Set(336, DoConcatenate);
  L.Set({115, 116, 208, 209}, DoLeftRight);
  L.Set({31, 210}, DoMid);
  L.Set({32, 211}, DoLen);
  L.Set(30, DoRept);
  L.Set({112, 113, 114, 118, 162}, DoTextChange);
  L.Set(117, DoExact);
  L.Set(111, DoChar);
  L.Set(121, DoCode);
  L.Set({119, 207}, DoReplace);
  L.Set(120, DoSubstitute);
  L.Set({82, 206, 124, 205}, DoSearch);
  L.Set(33, DoValue);
  L.Set({13, 14}, DoDollarFixed);
  L.Set(48, DoText);
  L.Set(360, DoNA);
}

}  // namespace quarn
