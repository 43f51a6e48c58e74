// The error manager: levels, counters, texts by number, the raising set and the event.
#include <gtest/gtest.h>

#include <tuple>

#include "model/core/quarn_errors.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Checks how the error manager turns a number and its arguments into a text, counts it and reports
// it. A recorded text carries its number as a tag, and the range queries select by that tag.
// Counting, recording and raising are separate: a text that is not recorded still counts, and one
// that raises has already been recorded and passed to the event. Last reads the newest text and
// gives an empty string for an empty list, so a lost text shows up as a failed comparison instead
// of a bad index.
UString Last(const TQuarnErrorManager& m) {
  return m.Text().Count() ? m.Text()[m.Text().Count() - 1] : UString();
}

TEST(ErrorManager, WarningTexts) {
  struct Case {
    int32_t no;
    const char16_t* text;
  };
  // Number 3501 has its wording only in the two-argument form, so with one argument the text is
  // passed through unchanged. A number without wording, such as 3999, gives the generic "Warning
  // 3999" and drops the argument.
  const Case cases[] = {
      {3500, u"Can not find Data Set \"X\""},
      {3502, u"Can not find Data Field \"X\""},
      {3504, u"Invalid value for boolean parameter \"X\""},
      {3505, u"Invalid value for integer parameter \"X\""},
      {3506, u"Invalid value for float parameter \"X\""},
      {3507, u"Invalid unit for parameter \"X\""},
      {3509, u"Can not find parent band \"X\""},
      {3510, u"Invalid field name \"X\""},
      {3512, u"Invalid color value \"X\""},
      {3513, u"Unknown field parameter \"X\""},
      {3514, u"Unknown field parameter value \"X\""},
      {3515, u"Missing condition in band \"X\""},
      {3517, u"Missing graphic source in \"X\""},
      {3520, u"Missing argument in formula \"X\""},
      {3501, u"X"},
      {3999, u"Warning 3999"},
  };
  // One manager serves all rows, so the counter must end at the number of rows.
  TQuarnErrorManager m;
  for (const Case& c : cases) {
    m.Warning(u"X", c.no);
    EXPECT_EQ(Last(m), c.text) << c.no;
    EXPECT_EQ(m.Text().Tag(m.Text().Count() - 1), c.no);
  }
  EXPECT_EQ(m.WarningCount(), int32_t(std::size(cases)));
}

TEST(ErrorManager, TwoArgumentWarnings) {
  struct Case {
    int32_t no;
    const char16_t* text;
  };
  // The arguments fill the quotes in call order: "a" comes first in each text, then "b".
  const Case cases[] = {
      {3501, u"Unknown Data Set \"a\" in Field \"b\""},
      {3503, u"Can not find Field \"a\" in Data Set \"b\""},
      {3508, u"Unknown parameter \"a\" in band \"b\""},
      {3511, u"Unknown band type \"a\" in Band \"b\""},
      {3516, u"Unknown name \"a\" in Formula \"b\""},
      {3518, u"Invalid parameter \"a\" in band \"b\""},
      {3519, u"Unknown band \"a\" in formula \"b\""},
      {3521, u"Invalid parameter field \"a\" in band \"b\""},
      {3522, u"Unknown barcode type \"a\" in band \"b\""},
  };
  TQuarnErrorManager m;
  for (const Case& c : cases) {
    m.Warning(u"a", u"b", c.no);
    EXPECT_EQ(Last(m), c.text) << c.no;
  }
  m.Warning(u"a", u"b", 3500);  // not a two-argument number: ignored entirely
  EXPECT_EQ(m.WarningCount(), int32_t(std::size(cases)));
  EXPECT_EQ(m.Text().Count(), int32_t(std::size(cases)));
  // If the finished text were formatted again, the "%s" inside the first argument would be
  // expanded; it has to come out literally.
  m.Warning(u"100%s", u"%d", 3501);  // arguments are not format strings
  EXPECT_EQ(Last(m), u"Unknown Data Set \"100%s\" in Field \"%d\"");
}

TEST(ErrorManager, ErrorTexts) {
  struct Case {
    int32_t no;
    const char16_t* text;
  };
  // Wording for 4501 and 4503 has no place for the argument, so "X" disappears. With one argument
  // 4500 is passed through as it is; its parent and child wording needs both. Unlisted numbers
  // such as 4012 fall back to "Error 4012".
  const Case cases[] = {
      {4004, u"Missing quote in formula: X"},
      {4006, u"Error in formula: X"},
      {4100, u"Duplicate bookmark name \"X\""},
      {4500, u"X"},
      {4501, u"Invalid report band comment. Start and end must be on the same table row."},
      {4502, u"Band \"X\" is allready defined"},
      {4503, u"All bands must be in the same table"},
      {4200, u"Error 4200"},
      {4012, u"Error 4012"},
  };
  TQuarnErrorManager m;
  for (const Case& c : cases) {
    m.Error(u"X", c.no);
    EXPECT_EQ(Last(m), c.text) << c.no;
  }
  EXPECT_EQ(m.ErrorCount(), int32_t(std::size(cases)));
  m.Error(u"p", u"c", 4500);
  EXPECT_EQ(Last(m), u"Parent band \"p\" can not have child band \"c\"");
  int32_t before = m.Text().Count();
  m.Error(u"p", u"c", 4501);  // changes nothing at all
  EXPECT_EQ(m.Text().Count(), before);
  // The one extra error is the two-argument 4500; the 4501 call added nothing.
  EXPECT_EQ(m.ErrorCount(), int32_t(std::size(cases)) + 1);
}

TEST(ErrorManager, CountsAndRanges) {
  TQuarnErrorManager m;
  m.Message(u"note");
  m.Warning(u"", 3501);  // empty text: counted, not recorded
  m.Error(u"x", 4200);
  // One warning plus one error. The message has a counter of its own and is left out of the total.
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.MessageCount(), 1);
  // The message and the error; the empty warning left no text.
  EXPECT_EQ(m.Text().Count(), 2);
  m.Hint(u"consider", 2001);
  m.Fatal(u"broken", 5001);
  m.Debug(u"trace");
  EXPECT_EQ(m.HintCount(), 1);
  EXPECT_EQ(m.FatalCount(), 1);
  EXPECT_EQ(m.DebugCount(), 1);
  // Warning, error, hint and fatal, one of each.
  EXPECT_EQ(m.Count(), 4);  // debug texts and messages are not counted
  TStringList msgs, warns, errs, hints, dbg;
  m.GetMessages(msgs);
  m.GetWarnings(warns);
  m.GetErrors(errs);
  m.GetTexts(hints, 2000, 2999);
  // Debug texts are tagged 0, and both ends of the range are inclusive, so 0 to 0 selects exactly
  // them.
  m.GetTexts(dbg, 0, 0);
  EXPECT_EQ(msgs.Count(), 1);
  EXPECT_EQ(msgs[0], u"note");
  // The only warning had an empty text, so there is nothing to list although WarningCount has
  // risen.
  EXPECT_EQ(warns.Count(), 0);
  // The fatal text tagged 5001 must not appear among the errors.
  ASSERT_EQ(errs.Count(), 1);
  EXPECT_EQ(errs[0], u"Error 4200");
  ASSERT_EQ(hints.Count(), 1);
  EXPECT_EQ(hints[0], u"consider");
  ASSERT_EQ(dbg.Count(), 1);
  EXPECT_EQ(dbg[0], u"trace");
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.MessageCount(), 0);
  EXPECT_EQ(m.DebugCount(), 0);
  EXPECT_EQ(m.Text().Count(), 0);
}

TEST(ErrorManager, LevelsNotRecordedStillCount) {
  TQuarnErrorManager m;
  // Limits recording to errors. The set decides what is kept as text, not what is counted.
  m.SetLevels(TQuarnErrorLevels{aelError});
  m.Message(u"m");
  m.Hint(u"h", 2000);
  m.Warning(u"w", 3500);
  m.Fatal(u"f", 5000);
  m.Debug(u"d");
  m.Error(u"e", 4006);
  EXPECT_EQ(m.Text().Count(), 1);
  // Hint, warning, fatal and error make four, although only the error's text was kept.
  EXPECT_EQ(m.Count(), 4);
  EXPECT_EQ(m.MessageCount(), 1);
}

TEST(ErrorManager, RaisingSetAndEvent) {
  using Seen = std::tuple<TQuarnErrorLevel, int32_t, UString>;
  // Declared before the manager because the handler holds a reference to it.
  std::vector<Seen> seen;
  TXLSErrorManager m;
  m.SetOnError([&](void* sender, TQuarnErrorLevel l, int32_t n, const UString& t) {
    EXPECT_EQ(sender, static_cast<void*>(&m));
    seen.emplace_back(l, n, t);
  });
  // Warnings are left out of this set, so the next call must return normally while still reaching
  // the handler.
  m.SetExceptionLevels(TQuarnErrorLevels{aelError, aelFatal});
  m.Warning(u"x", 3510);  // recorded, not raised
  try {
    m.Error(u"dup", 4100);
    // Reached only when Error returns normally, which would otherwise let the test pass without
    // checking the exception.
    FAIL() << "an error in the raising set must raise";
  } catch (const QuarnException& e) {
    EXPECT_EQ(e.Message(), u"Duplicate bookmark name \"dup\"");
  }
  EXPECT_THROW(m.Fatal(u"stop", 5000), QuarnException);
  // Replaces the earlier set instead of adding to it: errors no longer raise, so the next call
  // needs no try block.
  m.SetExceptionLevels(TQuarnErrorLevels{aelFatal});
  m.Error(u"", 4200);  // the generic text is never empty
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], Seen(aelWarning, 3510, u"Invalid field name \"x\""));
  EXPECT_EQ(seen[1], Seen(aelError, 4100, u"Duplicate bookmark name \"dup\""));  // fired before the raise
  EXPECT_EQ(seen[2], Seen(aelFatal, 5000, u"stop"));
  EXPECT_EQ(seen[3], Seen(aelError, 4200, u"Error 4200"));
  // Two of the four calls raised, yet their texts are in the list as well.
  EXPECT_EQ(m.Text().Count(), 4);
  // The errors numbered 4100 and 4200; the fatal one has its own counter.
  EXPECT_EQ(m.ErrorCount(), 2);
}

TEST(ErrorManager, MessagesRaiseOnlyWhenAsked) {
  TQuarnErrorManager m;
  EXPECT_NO_THROW(m.Message(u"fine"));
  m.SetExceptionLevels(TQuarnErrorLevels{aelMessage});
  EXPECT_THROW(m.Message(u"now"), QuarnException);
  // Index 1 is the message that raised, which shows it was recorded before the exception left.
  // Messages are tagged 1000.
  EXPECT_EQ(m.Text().Tag(1), 1000);
}

}  // namespace
}  // namespace quarn
