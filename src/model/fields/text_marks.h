// Text marks: spans of characters inside one paragraph, kept in document order, searchable for all
// marks that lie inside a given span.
#pragma once

#include <cstdint>
#include <memory>

#include "base/object_list.h"

namespace quarn {

struct TQuarnTextMarkPos {
  int32_t Para = 0;
  int32_t LogPos = 0;
};

class TQuarnTextMark {
 public:
  TQuarnTextMark() = default;
  TQuarnTextMark(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos);

  int32_t Para() const { return FStart.Para; }
  // Both ends always carry the same paragraph.
  void SetPara(int32_t AValue) { FStart.Para = FEnd.Para = AValue; }
  int32_t StartLogPos() const { return FStart.LogPos; }
  void SetStartLogPos(int32_t AValue) { FStart.LogPos = AValue; }
  int32_t EndLogPos() const { return FEnd.LogPos; }
  void SetEndLogPos(int32_t AValue) { FEnd.LogPos = AValue; }

  // AMark lies inside this mark.
  bool Hit(const TQuarnTextMark* AMark) const;
  // Same paragraph: this end > AMark's end; otherwise this paragraph > AMark's.
  bool Greater(const TQuarnTextMark* AMark) const;
  // Same paragraph and AMark's end >= this end.
  bool GreaterEqual(const TQuarnTextMark* AMark) const;
  // Same paragraph and AMark's start < this start.
  bool Lesser(const TQuarnTextMark* AMark) const;

 private:
  TQuarnTextMarkPos FStart;
  TQuarnTextMarkPos FEnd;
};

// A list of marks in document order (its user adds them in that order). Result holds the hits of
// the last Find and does not own them.
class TQuarnTextMarks : public ObjectList<TQuarnTextMark> {
 public:
  explicit TQuarnTextMarks(bool AOwnsObject);
  ~TQuarnTextMarks() override;

  // A new mark with these values, not appended: the caller owns it (Add(AMark) appends one).
  std::unique_ptr<TQuarnTextMark> Add(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos);
  void Add(TQuarnTextMark* AMark) { ObjectList<TQuarnTextMark>::Add(AMark); }
  TQuarnTextMark* GetItems(int32_t Index) const { return Items(Index); }
  // Collects the marks lying inside the span into Result: the first hit found by a binary search,
  // the hits before it in descending order, then the hits after it in ascending order.
  bool Find(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos);
  TQuarnTextMarks* Result() const { return FResult; }

 private:
  struct TPlain {};
  explicit TQuarnTextMarks(TPlain);  // a plain list without a result list of its own
  TQuarnTextMarks* FResult = nullptr;
};

}  // namespace quarn
