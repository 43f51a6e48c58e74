/*
 * Checks how a list of text marks is searched by paragraph and position span. The value form of
 * Add makes a mark, the pointer form hands it to the list, and Find leaves its hits in Result.
 * Hits come in search order, not in document order, so callers that need sorted marks have to sort
 * them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/fields/text_marks.h"

using namespace quarn;

namespace {
std::vector<int32_t> Starts(const TQuarnTextMarks& marks) {
  std::vector<int32_t> r;
  for (TQuarnTextMark* m : *marks.Result()) r.push_back(m->StartLogPos());
  return r;
}
}  // namespace

TEST(TextMarks, FindsMarksInsideASpan) {
  TQuarnTextMarks marks(true);
  std::unique_ptr<TQuarnTextMark> made = marks.Add(2, 5, 8);
  EXPECT_EQ(marks.Count(), 0) << "Add with values only makes the mark";
  marks.Add(made.release());
  marks.Add(marks.Add(2, 10, 12).release());
  EXPECT_TRUE(marks.Find(2, 1, 20));
  EXPECT_EQ(Starts(marks), (std::vector<int32_t>{5, 10}));
  // The mark at 5 starts before the span and drops out.
  EXPECT_TRUE(marks.Find(2, 6, 20));
  EXPECT_EQ(Starts(marks), (std::vector<int32_t>{10}));
  // A failed search also empties the hits of the previous one.
  EXPECT_FALSE(marks.Find(3, 1, 20));
  EXPECT_TRUE(marks.Result()->Empty());
}

TEST(TextMarks, HitOrderIsFirstFoundThenDownThenUp) {
  TQuarnTextMarks marks(true);
  for (int32_t start : {1, 5, 9, 13, 17, 21, 25}) marks.Add(marks.Add(0, start, start + 2).release());
  marks.Add(marks.Add(1, 1, 3).release());
  ASSERT_TRUE(marks.Find(0, 5, 23));
  // The middle mark (13) is found first, then 9 and 5 going down, then 17 and 21 going up.
  EXPECT_EQ(Starts(marks), (std::vector<int32_t>{13, 9, 5, 17, 21}));
  ASSERT_TRUE(marks.Find(1, 0, 100));
  EXPECT_EQ(Starts(marks), (std::vector<int32_t>{1}));
  EXPECT_EQ(marks.Result()->GetItems(0)->Para(), 1);
  // Result only borrows the marks; they stay with the list.
  EXPECT_FALSE(marks.Result()->OwnsObjects());
}

TEST(TextMarks, Comparisons) {
  TQuarnTextMark a(2, 5, 8), inside(2, 6, 7), later(2, 6, 9), otherPara(3, 1, 2);
  // Hit needs the same paragraph and a span lying within 5..8, which 6..9 overruns.
  EXPECT_TRUE(a.Hit(&inside));
  EXPECT_FALSE(a.Hit(&later));
  EXPECT_FALSE(a.Hit(&otherPara));
  EXPECT_TRUE(later.Greater(&a));
  EXPECT_TRUE(otherPara.Greater(&a));
  EXPECT_FALSE(a.Greater(&otherPara));
  EXPECT_TRUE(a.GreaterEqual(&later));
  EXPECT_FALSE(a.GreaterEqual(&inside));
  EXPECT_TRUE(inside.Lesser(&a));
  a.SetPara(9);
  EXPECT_EQ(a.Para(), 9);
  EXPECT_FALSE(a.Hit(&inside));
}
