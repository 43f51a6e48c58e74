/*
 * Finds the marks of one paragraph that lie inside a given span, by binary search over a list in
 * document order. Find wraps the span in a temporary mark, steers by Greater, tests with Hit and
 * gathers the neighbouring hits in FResult. Each Find empties that list first, so a caller must
 * use the hits before searching again.
 */
#include "model/fields/text_marks.h"

namespace quarn {

TQuarnTextMark::TQuarnTextMark(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos)
    : FStart{APara, AStartLogPos}, FEnd{APara, AEndLogPos} {}

bool TQuarnTextMark::Hit(const TQuarnTextMark* AMark) const {
  return AMark->Para() == Para() && AMark->StartLogPos() >= StartLogPos() &&
         AMark->EndLogPos() <= EndLogPos();
}

bool TQuarnTextMark::Greater(const TQuarnTextMark* AMark) const {
  if (AMark->Para() == Para()) return EndLogPos() > AMark->EndLogPos();
  return Para() > AMark->Para();
}

bool TQuarnTextMark::GreaterEqual(const TQuarnTextMark* AMark) const {
  return AMark->Para() == Para() && AMark->EndLogPos() >= EndLogPos();
}

bool TQuarnTextMark::Lesser(const TQuarnTextMark* AMark) const {
  return AMark->Para() == Para() && AMark->StartLogPos() < StartLogPos();
}

TQuarnTextMarks::TQuarnTextMarks(bool AOwnsObject) : ObjectList<TQuarnTextMark>(AOwnsObject) {
  FResult = new TQuarnTextMarks(TPlain{});
}

// Leaves FResult null, which keeps the public constructor from creating result lists without end.
TQuarnTextMarks::TQuarnTextMarks(TPlain) : ObjectList<TQuarnTextMark>(false) {}

TQuarnTextMarks::~TQuarnTextMarks() { delete FResult; }

std::unique_ptr<TQuarnTextMark> TQuarnTextMarks::Add(int32_t APara, int32_t AStartLogPos,
                                                     int32_t AEndLogPos) {
  return std::make_unique<TQuarnTextMark>(APara, AStartLogPos, AEndLogPos);
}

bool TQuarnTextMarks::Find(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos) {
  FResult->Clear();
  TQuarnTextMark probe(APara, AStartLogPos, AEndLogPos);
  int32_t lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    TQuarnTextMark* m = Items(mid);
    if (probe.Hit(m)) {
      FResult->Add(m);
      // The search may land on any of several hits, so both sides are scanned up to the first
      // miss. With marks 0-2, 3-5 and 6-8 and the span 3-8, mid is 1: the scan back stops at 0-2
      // and the scan on adds 6-8.
      for (int32_t i = mid - 1; i >= 0 && probe.Hit(Items(i)); --i) FResult->Add(Items(i));
      for (int32_t i = mid + 1; i < Count() && probe.Hit(Items(i)); ++i) FResult->Add(Items(i));
      return true;
    }
    if (m->Greater(&probe))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return false;
}

}  // namespace quarn
