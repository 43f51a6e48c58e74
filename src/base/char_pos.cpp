#include "base/char_pos.h"

namespace quarn {

int32_t CPos(UChar c, UStringView s) {
  size_t i = s.find(c);
  return i == UStringView::npos ? -1 : static_cast<int32_t>(i) + 1;
}

int32_t RCPos(UChar c, UStringView s) {
  size_t i = s.rfind(c);
  return i == UStringView::npos ? -1 : static_cast<int32_t>(i) + 1;
}

UString SplitAtChar(UChar c, UString& s) {
  size_t i = s.find(c);
  if (i == UString::npos) {
    UString all = std::move(s);
    s.clear();
    return all;
  }
  UString head = s.substr(0, i);
  s.erase(0, i + 1);
  return head;
}

}  // namespace quarn
