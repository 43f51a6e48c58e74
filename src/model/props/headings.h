// Headings as the writers and readers of other formats see them: a paragraph's outline level
// through its style chain, and the "heading n" style a reader gives a heading of level n.
#pragma once

#include <cstdint>

#include "base/ustring.h"
#include "model/props/pap.h"
#include "model/props/styles.h"

namespace quarn {

// The outline level (0-8) of a paragraph's own list: its own value, else the nearest along its
// style's based-on chain, a "heading n" style counting as level n - 1; -1 for body text.
inline int32_t QuarnOutlineLevel(const TQuarnPAPX* APAPX) {
  if (!APAPX) return -1;
  int32_t level = -1;
  if (!APAPX->GetValue(oqpiOutlineLevel, level)) {
    WalkBasedOn(APAPX->GetStyle(), [&](const TQuarnStyle* st) {
      if (st->Name().size() == 9 && SameText(UStringView(st->Name()).substr(0, 8), u"heading ") &&
          st->Name()[8] >= u'1' && st->Name()[8] <= u'9') {
        level = st->Name()[8] - u'1';
        return true;
      }
      TQuarnPAPX* sp = st->StylePAPX();
      return sp && sp->GetValue(oqpiOutlineLevel, level);
    });
  }
  return level >= 0 && level <= 8 ? level : -1;
}

// The heading style of a level (1-9) ("heading n"), made bold, kept with the next paragraph and
// at outline level n - 1 when the styles have none of that name.
inline TQuarnParaStyle* QuarnHeadingStyle(TQuarnStyles* AStyles, int32_t ALevel) {
  UString digit(1, static_cast<char16_t>(u'0' + ALevel));
  if (auto* s = dynamic_cast<TQuarnParaStyle*>(AStyles->FindByName(u"heading " + digit, astPara))) return s;
  TQuarnParaStyle* s = AStyles->AddPara(u"Heading" + digit, u"heading " + digit);
  s->SetBasedOn(AStyles->FindDefault(astPara));
  s->PAPX()->SetAsInteger(oqpiOutlineLevel, ALevel - 1);
  s->PAPX()->SetKeepNext(true);
  s->CHPX()->SetBold(true);
  return s;
}

}  // namespace quarn
