#include "os/fonts/shaper.h"

#include <fribidi.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/unit_bounds.h"
#include "os/fonts/font_face.h"

namespace quarn::os {

namespace {

// Scripts whose text comes out one glyph per character, left to right, without reordering or
// contextual forms; every other script is complex.
bool IsSimpleScript(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_HANGUL:
    case HB_SCRIPT_YI:
    case HB_SCRIPT_CHEROKEE:
    case HB_SCRIPT_ETHIOPIC:
      return true;
    default:
      return false;
  }
}

bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Every character that needs shaping or bidirectional analysis is at U+0590 or above. Most text
// (Latin, Greek, Cyrillic) has none: one pass for the highest code unit, many units at a time,
// settles it before the exact ranges are looked at. The text-width measurements and the row
// drawer ask this of every piece of text, several times.
bool AllBelowHebrew(std::u16string_view text) { return UnitsBelow(text, 0x0590); }

// Code units of right-to-left characters and of the explicit direction controls: text without any
// of them in a left-to-right paragraph is all level 0.
bool MayNeedBidi(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         c == 0xD802 || c == 0xD803 || c == 0xD83A || c == 0xD83B;  // planes 1's right-to-left blocks
}

// The level of each code point of the text (a lone surrogate counts as one); false, and no
// levels, when the text needs no bidirectional analysis.
bool CodePointLevels(std::u16string_view text, TBaseDirection base, std::vector<FriBidiLevel>& levels) {
  levels.clear();
  if (text.empty() || (base == bdLeftToRight &&
                       (AllBelowHebrew(text) || !std::any_of(text.begin(), text.end(), MayNeedBidi))))
    return false;
  std::vector<FriBidiChar> cps;
  cps.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;  // a lone surrogate
    cps.push_back(c);
  }
  const auto n = FriBidiStrIndex(cps.size());
  levels.assign(cps.size(), 0);
  std::vector<FriBidiCharType> types(cps.size());
  std::vector<FriBidiBracketType> brackets(cps.size());
  fribidi_get_bidi_types(cps.data(), n, types.data());
  fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
  FriBidiParType dir = base == bdRightToLeft ? FRIBIDI_PAR_RTL
                       : base == bdAuto      ? FRIBIDI_PAR_ON
                                             : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), FriBidiLevel(base == bdRightToLeft ? 1 : 0));
  return true;
}

}  // namespace

Shaper::Shaper() : FBuffer(hb_buffer_create()) {}

Shaper::~Shaper() { hb_buffer_destroy(FBuffer); }

std::vector<TScriptItem> Shaper::Itemize(std::u16string_view text, TBaseDirection base) {
  std::vector<TScriptItem> items;
  if (text.empty()) return items;
  auto decode = [&](size_t& i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    ++i;
    return c;
  };
  // Text without right-to-left characters or direction controls in a left-to-right paragraph is all
  // level 0 and needs no bidirectional analysis.
  std::vector<FriBidiLevel> levels;
  const bool needsBidi = CodePointLevels(text, base, levels);
  // One pass: a character of no script of its own joins the item before it (taking the last real
  // script when it starts an item of a new level); items still without a script at the end take
  // the script of the item after them.
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  hb_script_t lastReal = HB_SCRIPT_COMMON;
  size_t index = 0;
  for (size_t i = 0; i < text.size(); ++index) {
    int32_t offset = int32_t(i);
    hb_script_t script = hb_unicode_script(ufuncs, decode(i));
    uint8_t level = needsBidi ? uint8_t(levels[index]) : 0;
    bool neutral = IsNeutralScript(script);
    if (!items.empty() && items.back().Level == level) {
      TScriptItem& item = items.back();
      if (neutral || hb_script_t(item.Script) == script) continue;
      if (IsNeutralScript(hb_script_t(item.Script))) {
        item.Script = uint32_t(script);
        lastReal = script;
        continue;
      }
    }
    if (neutral)
      script = lastReal;
    else
      lastReal = script;
    if (!items.empty()) items.back().Length = offset - items.back().Start;
    items.push_back({offset, 0, uint32_t(script), level, false});
  }
  items.back().Length = int32_t(text.size()) - items.back().Start;
  hb_script_t next = HB_SCRIPT_COMMON;
  for (size_t k = items.size(); k-- > 0;) {
    if (IsNeutralScript(hb_script_t(items[k].Script)))
      items[k].Script = uint32_t(next);
    else
      next = hb_script_t(items[k].Script);
    items[k].Complex = !IsSimpleScript(hb_script_t(items[k].Script));
  }
  return items;
}

bool Shaper::MayNeedBidi(std::u16string_view text) {
  return !AllBelowHebrew(text) && std::any_of(text.begin(), text.end(), quarn::os::MayNeedBidi);
}

int Shaper::FirstLetterScriptKind(std::u16string_view text) {
  // An ASCII letter is Latin, any other ASCII character of no script: most text is told by its
  // first letter here, without the script table.
  size_t i = 0;
  if (!text.empty() && unsigned(text[0] | 0x20) - unsigned(u'a') < 26u) return 1;
#if defined(__SSE2__)
  // Eight units at a step past ASCII without a letter (numbers, punctuation, spaces); a step
  // holding a letter or a unit beyond ASCII is looked through one unit at a time below.
  const __m128i high = _mm_set1_epi16(int16_t(0xFF80)), lower = _mm_set1_epi16(0x20);
  const __m128i a = _mm_set1_epi16(int16_t(u'a')), none = _mm_set1_epi16(-1), letters = _mm_set1_epi16(26);
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i beyond = _mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128());
    const __m128i k = _mm_sub_epi16(_mm_or_si128(units, lower), a);
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(k, none), _mm_cmplt_epi16(k, letters));
    if (_mm_movemask_epi8(_mm_andnot_si128(letter, beyond)) != 0xFFFF) break;
  }
#endif
  for (; i < text.size() && text[i] < 0x80; ++i)
    if (unsigned(text[i] | 0x20) - unsigned(u'a') < 26u) return 1;
  if (i == text.size()) return 0;
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  while (i < text.size()) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    const hb_script_t script = hb_unicode_script(ufuncs, c);
    if (IsNeutralScript(script)) continue;
    switch (script) {
      case HB_SCRIPT_HAN:
      case HB_SCRIPT_HIRAGANA:
      case HB_SCRIPT_KATAKANA:
      case HB_SCRIPT_HANGUL:
      case HB_SCRIPT_BOPOMOFO:
      case HB_SCRIPT_YI:
        return 3;
      default:
        return IsSimpleScript(script) ? 1 : 2;
    }
  }
  return 0;
}

bool Shaper::IsComplexScriptChar(char32_t c) {
  if (c < 0x0590 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
  return !IsSimpleScript(script) && !IsNeutralScript(script);
}

bool Shaper::FirstStrongIsRTL(std::u16string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    const FriBidiCharType t = fribidi_get_bidi_type(c);
    if (t == FRIBIDI_TYPE_LTR) return false;
    if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) return true;
  }
  return false;
}

bool Shaper::BidiLevels(std::u16string_view text, TBaseDirection base, std::vector<uint8_t>& levels) {
  levels.assign(text.size(), base == bdRightToLeft ? 1 : 0);
  std::vector<FriBidiLevel> cp;
  if (!CodePointLevels(text, base, cp)) return false;
  size_t k = 0;
  for (size_t i = 0; i < text.size() && k < cp.size(); ++k) {
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    levels[i++] = uint8_t(cp[k]);
    if (pair) levels[i++] = uint8_t(cp[k]);
  }
  return true;
}

std::vector<int32_t> Shaper::VisualOrder(const std::vector<uint8_t>& levels) {
  std::vector<int32_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t(i);
  if (levels.empty()) return order;
  uint8_t highest = *std::max_element(levels.begin(), levels.end());
  uint8_t lowestOdd = 255;
  for (uint8_t l : levels)
    if (l & 1) lowestOdd = std::min(lowestOdd, l);
  // From the highest level down to the lowest odd one, reverse every run at that level or above.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    size_t i = 0;
    while (i < order.size()) {
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + i, order.begin() + j);
      i = j;
    }
  }
  return order;
}

namespace {

// Long items are shaped in pieces: HarfBuzz slows down more than linearly on very long buffers. A
// piece ends after a blank where there is one (no ligature, joining or kerning the shaper does
// crosses a blank), else before a character that starts a new grapheme; each piece still sees
// the text around it as context.
constexpr int32_t kPieceLength = 4096;

int32_t PieceEnd(std::u16string_view text, int32_t start, int32_t end) {
  if (end - start <= kPieceLength) return end;
  int32_t limit = start + kPieceLength;
  for (int32_t i = limit; i > start + kPieceLength / 2; --i)
    if (text[size_t(i) - 1] == u' ') return i;
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  for (int32_t i = limit; i > start + 1; --i) {
    char16_t c = text[size_t(i)];
    if (c >= 0xDC00 && c <= 0xDFFF) continue;
    hb_unicode_general_category_t cat = hb_unicode_general_category(ufuncs, c);
    if (cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
        cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
        cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || c == 0x200D || c == 0x200C)
      continue;
    return i;
  }
  return limit;
}

}  // namespace

TShapedGlyphs Shaper::Shape(const FontFace& face, std::u16string_view text, const TScriptItem& item) {
  TShapedGlyphs out;
  Shape(face, text, item, out);
  return out;
}

void Shaper::Shape(const FontFace& face, std::u16string_view text, const TScriptItem& item,
                   TShapedGlyphs& out) {
  for (auto* v : {&out.Clusters, &out.Advances, &out.XOffsets, &out.YOffsets}) v->clear();
  out.Glyphs.clear();
  out.Marks.clear();
  out.Status = ssEmpty;
  if (item.Length <= 0 || item.Start < 0 || size_t(item.Start) + size_t(item.Length) > text.size()) return;
  const bool rtl = item.Level & 1;
  const int32_t end = item.Start + item.Length;
  std::vector<std::pair<int32_t, int32_t>> pieces;
  for (int32_t at = item.Start; at < end;) {
    int32_t stop = PieceEnd(text, at, end);
    pieces.emplace_back(at, stop - at);
    at = stop;
  }
  // Glyphs come in visual order: right-to-left pieces go out last piece first.
  if (rtl) std::reverse(pieces.begin(), pieces.end());
  hb_face_t* hbFace = hb_font_get_face(face.HbFont());
  const bool classes = hb_ot_layout_has_glyph_classes(hbFace);
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  out.Status = ssEmpty;
  // Mostly one glyph per character: room for that up front saves regrowing long results.
  for (auto* v : {&out.Clusters, &out.Advances, &out.XOffsets, &out.YOffsets})
    v->reserve(size_t(item.Length));
  out.Glyphs.reserve(size_t(item.Length));
  out.Marks.reserve(size_t(item.Length));
  for (auto [pieceStart, pieceLength] : pieces) {
    hb_buffer_clear_contents(FBuffer);
    hb_buffer_add_utf16(FBuffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()),
                        unsigned(pieceStart), pieceLength);
    hb_buffer_set_direction(FBuffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(FBuffer, hb_script_t(item.Script));
    hb_buffer_guess_segment_properties(FBuffer);
    hb_shape(face.HbFont(), FBuffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(FBuffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(FBuffer, &count);
    if (count && out.Status == ssEmpty) out.Status = ssOk;
    for (unsigned i = 0; i < count; ++i) {
      out.Glyphs.push_back(info[i].codepoint);
      out.Clusters.push_back(int32_t(info[i].cluster));
      out.Advances.push_back(pos[i].x_advance);
      out.XOffsets.push_back(pos[i].x_offset);
      out.YOffsets.push_back(pos[i].y_offset);
      // Only glyphs that take no room can be combining marks; the class lookup is skipped for the rest.
      bool mark = false;
      if (pos[i].x_advance != 0) {
      } else if (classes) {
        mark = hb_ot_layout_get_glyph_class(hbFace, info[i].codepoint) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
      } else {
        char32_t c = text[info[i].cluster];
        mark = hb_unicode_general_category(ufuncs, c) == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
      }
      out.Marks.push_back(mark);
      if (info[i].codepoint == 0) out.Status = ssMissingGlyphs;
    }
  }
}

bool Shaper::MayNeedShaping(std::u16string_view text) {
  if (AllBelowHebrew(text)) return false;
  for (char16_t c : text)
    if ((c >= 0x0590 && c <= 0x1CFF) || (c >= 0xA800 && c <= 0xABFF) || (c >= 0xFB1D && c <= 0xFEFE) ||
        (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return true;
  return false;
}

void Shaper::ShapeWithFallback(const FontFace& face, std::u16string_view text, TBaseDirection base,
                               std::vector<TFaceRun>& out) {
  out.clear();
  std::vector<TScriptItem> items = Itemize(text, base);
  std::vector<uint8_t> levels;
  for (const TScriptItem& it : items) levels.push_back(it.Level);
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  std::vector<TFaceRun> runs;
  for (int32_t index : VisualOrder(levels)) {
    const TScriptItem& item = items[size_t(index)];
    if (item.Length <= 0) continue;
    runs.clear();
    const int32_t end = item.Start + item.Length;
    for (int32_t i = item.Start; i < end;) {
      int32_t at = i;
      char32_t c = text[size_t(i++)];
      if (c >= 0xD800 && c <= 0xDBFF && i < end && text[size_t(i)] >= 0xDC00 && text[size_t(i)] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[size_t(i++)] - 0xDC00);
      const FontFace* use = nullptr;
      if (!runs.empty()) {
        hb_script_t script = hb_unicode_script(ufuncs, c);
        bool joins =
            script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || c == 0x200C || c == 0x200D;
        if ((joins && runs.back().Face->GlyphIndex(c) != 0) || script == HB_SCRIPT_INHERITED)
          use = runs.back().Face;
      }
      if (!use) use = face.FaceFor(c);
      if (!use) use = &face;
      if (!runs.empty() && runs.back().Face == use) {
        runs.back().Item.Length = i - runs.back().Item.Start;
      } else {
        TFaceRun& run = runs.emplace_back();
        run.Face = use;
        run.Item = item;
        run.Item.Start = at;
        run.Item.Length = i - at;
      }
    }
    if (item.Level & 1) std::reverse(runs.begin(), runs.end());
    for (TFaceRun& run : runs) {
      Shape(*run.Face, text, run.Item, run.Glyphs);
      out.push_back(std::move(run));
    }
  }
}

}  // namespace quarn::os
