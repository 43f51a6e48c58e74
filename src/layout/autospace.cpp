#include "layout/autospace.h"

#include <algorithm>
#include <cmath>

#include "base/unit_bounds.h"
#include "layout/gdi.h"
#include "model/props/pap.h"
#include "model/text/root_data.h"

namespace quarn {

bool QuarnAutoSpaceEastAsian(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
         (c >= 0x3040 && c <= 0x30FF) ||  // kana
         (c >= 0x3100 && c <= 0x31FF) ||  // bopomofo, hangul letters, kana extension
         (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs, extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool QuarnAutoSpaceLatin(char32_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  // Latin-1 letters (the multiplication and division signs are not) and the Latin extensions.
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF);
}

unsigned QuarnAutoSpaceKinds(const TQuarnPAPX* APAPX) {
  if (!APAPX) return QuarnAutoSpaceAll;
  const TQuarnPAP* pap = APAPX->PAP();
  unsigned kinds = 0;
  if (APAPX->StyledBoolean(oqpiAutoSpaceDE, !pap || pap->AutoSpaceDE())) kinds |= QuarnAutoSpaceLetters;
  if (APAPX->StyledBoolean(oqpiAutoSpaceDN, !pap || pap->AutoSpaceDN())) kinds |= QuarnAutoSpaceDigits;
  return kinds;
}

int32_t QuarnAutoSpaceGaps(const char16_t* AText, int32_t ALength, std::vector<int32_t>* AGaps,
                           unsigned AKinds) {
  if (AGaps) AGaps->clear();
  if (!AText || ALength < 2 || !(AKinds & QuarnAutoSpaceAll)) return 0;
  // Every East Asian character lies at U+2E80 or above (the supplementary ones behind surrogates):
  // text without such a unit, nearly all Latin text, has no gap, told in one quick pass.
  if (UnitsBelow(UStringView(AText, size_t(ALength)), 0x2E80)) return 0;
  int32_t count = 0;
  // Of the character before: 1 East Asian, 2 a Latin letter, 3 a digit, 0 neither.
  int kind = 0;
  for (int32_t i = 0; i < ALength;) {
    char32_t c = AText[i];
    int32_t n = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < ALength && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
      n = 2;
    }
    const int k = QuarnAutoSpaceEastAsian(c) ? 1
                  : QuarnAutoSpaceLatin(c)   ? 2
                  : (c >= u'0' && c <= u'9') ? 3
                                             : 0;
    // A gap stands only where East Asian text meets a letter or a digit whose kind is asked for.
    const int other = k == 1 ? kind : kind == 1 ? k : 0;
    if ((other == 2 && (AKinds & QuarnAutoSpaceLetters)) || (other == 3 && (AKinds & QuarnAutoSpaceDigits))) {
      ++count;
      if (AGaps) AGaps->push_back(i);
    }
    kind = k;
    i += n;
  }
  return count;
}

double QuarnAutoSpaceWidth(TQuarnGDI* AGDI) {
  const TQuarnFontData* font = AGDI ? AGDI->FontData() : nullptr;
  if (!font) return 0;
  const double w = AGDI->PtToPixXF(font->Size()) / 4;
  // A font size or resolution that is not a sane number adds nothing.
  return std::isfinite(w) && w > 0 && w < 1e6 ? w : 0;
}

}  // namespace quarn
