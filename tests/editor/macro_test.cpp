// The keyboard macro: what it keeps while recording, its size limit and how toggling the
// recording treats what was recorded.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "editor/macro.h"

namespace quarn {
namespace {

TEST(Macro, KeepsCommandsAndCharactersOnlyWhileRecording) {
  TQuarnMacro m;
  m.Add(oqcFormatBold);
  EXPECT_EQ(m.Count(), 0);
  m.SetRecording(true);
  m.Add(oqcFormatBold);
  m.Add(oqcInsertCharAtCaret, u'x');
  m.Add(oqcControlUndo);
  ASSERT_EQ(m.Count(), 3);
  EXPECT_EQ(m.Items(0)->Type_(), amitCommand);
  EXPECT_EQ(m.Items(0)->Cmd(), oqcFormatBold);
  ASSERT_EQ(m.Items(1)->Type_(), amitChar);
  EXPECT_EQ(m.Items(1)->Cmd(), oqcInsertCharAtCaret);
  EXPECT_EQ(static_cast<TQuarnMacroCmdChar*>(m.Items(1))->Char(), u'x');
  EXPECT_EQ(m.Items(2)->Cmd(), oqcControlUndo);
  EXPECT_THROW(m.Items(3), EListError);

  // Stopping keeps the macro; starting again discards it.
  m.SetRecording(false);
  m.Add(oqcFormatItalic);
  EXPECT_EQ(m.Count(), 3);
  m.SetRecording(true);
  EXPECT_EQ(m.Count(), 0);
}

TEST(Macro, TheItemBeyondTheLimitClearsTheMacroAndStopsRecording) {
  TQuarnMacro m;
  ASSERT_EQ(m.MaxSize(), 32767);
  m.SetRecording(true);
  for (int32_t i = 0; i < 32767; ++i) m.Add(oqcInsertCharAtCaret, char16_t(u'a' + i % 26));
  EXPECT_EQ(m.Count(), 32767);
  EXPECT_TRUE(m.Recording());
  m.Add(oqcFormatBold);
  EXPECT_EQ(m.Count(), 0);
  EXPECT_FALSE(m.Recording());
  m.Add(oqcFormatBold);  // recording is off now
  EXPECT_EQ(m.Count(), 0);
}

}  // namespace
}  // namespace quarn
