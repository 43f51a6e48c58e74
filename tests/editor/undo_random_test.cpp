// Random sequences of typing, deleting, Enter, bold and paste, each one command with its own
// undo group; undoing group by group must bring back, step by step, the text and the bold
// characters the document had before each command, with the model well formed throughout.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/log_editor.h"
#include "editor/undo.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/clipboard/clipboard_store.h"
#include "support/model_invariants.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;

// The document as one string: '\n' between paragraphs, '*' in front of every bold character.
std::u16string Snapshot(const TQuarnLogDocEditor& ADoc) {
  std::u16string out;
  for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i) {
    if (i > 0) out += u'\n';
    TQuarnLogPara* p = ADoc.Paras()->GetParas(i);
    const UString text = p->GetPlainText();
    for (int32_t cp = 1; cp <= int32_t(text.size()); ++cp) {
      // Character positions are 1-based while the string index is 0-based, hence cp - 1 below. A
      // paragraph "ab" with only b bold comes out as "a*b".
      if (TQuarnLogPos(p, cp).GetCHPX()->GetBold()) out += u'*';
      out += text[size_t(cp - 1)];
    }
  }
  return out;
}

// The test parameter seeds the generator, so a failing seed replays the same choices when run
// alone.
struct RandomUndo : ::testing::TestWithParam<uint32_t> {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnUndo undo;
  std::mt19937 rng{GetParam()};

  RandomUndo() {
    doc.AppendPara(u"hello world");
    // The starting paragraphs go in before the hook, so they are the base text that undoing
    // returns to and not a step of the test.
    doc.AppendPara(u"second line here");
    doc.AppendPara(u"end");
    doc.CmdMove(oqcMovePos, TQuarnLogPos(doc.Paras()->GetParas(0), 1));
    undo.SetEnabled(true);
    undo.HookDocument(&doc);
    undo.EndUndo();
  }
  // The body runs before the members are destroyed, so the document is unhooked while both it and
  // the undo object still exist.
  ~RandomUndo() override { TQuarnUndo::UnhookDocument(&doc); }

  int32_t Pick(int32_t ALo, int32_t AHi) { return std::uniform_int_distribution<int32_t>(ALo, AHi)(rng); }
  TQuarnLogPos RandomPos() {
    TQuarnLogPara* p = doc.Paras()->GetParas(Pick(0, doc.Paras()->Count() - 1));
    // Both ends are included: 1 is before the first character, and an empty paragraph still has a
    // valid position.
    return TQuarnLogPos(p, Pick(1, p->EndOfParaPos()));
  }
  void SelectRandom() {
    // The two picks may coincide, so the delete, bold and paste steps also meet an empty
    // selection.
    TQuarnLogPos a = RandomPos(), b = RandomPos();
    if (a.Compare(&b) < 0) std::swap(a, b);
    TQuarnLogSelection s;
    s.First()->Assign(&a);
    s.Last()->Assign(&b);
    doc.CmdSelect(oqcSelectSelection, s);
  }

  // The first selection as "paragraph:character-paragraph:character", or the caret.
  std::string Where() const {
    auto at = [](const TQuarnLogPos* APos) {
      return std::to_string(APos->Para()->Index()) + ":" + std::to_string(APos->CharPos());
    };
    if (!doc.Selections()->HasSelection()) return "at " + at(doc.CaretPos());
    const TQuarnLogSelection* s = doc.Selections()->GetItems(0);
    return "over " + at(s->First()) + "-" + at(s->Last());
  }

  // One random user command; its name for the failure message.
  std::string Step() {
    // Eight equally likely values: typing takes 0 and 1, paste takes 6 and 7 through default, and
    // the other commands get one each.
    switch (Pick(0, 7)) {
      case 0:
      case 1: {
        doc.CmdMove(oqcMovePos, RandomPos());
        const UString text = Pick(0, 1) ? u"ab" : u"x";
        // Characters go in one call at a time, as from a keyboard, yet "ab" must undo as one step
        // because the caller holds the group open.
        for (char16_t c : text) doc.InsertTextUI(UString(1, c), true);
        return "type";
      }
      case 2: {
        doc.CmdMove(oqcMovePos, RandomPos());
        const bool left = Pick(0, 1);
        // Taken before the delete, which can move the caret or join paragraphs.
        const std::string where = Where();
        doc.CmdDelete(left ? oqcDelCharLeft : oqcDelCharRight);
        return std::string(left ? "delete left " : "delete right ") + where;
      }
      case 3:
        SelectRandom();
        doc.CmdDelete(oqcDelSelection);
        return "delete a selection";
      case 4:
        doc.CmdMove(oqcMovePos, RandomPos());
        doc.CmdControl(oqcControlNewPara);
        undo.Add(oqcControlNewPara);
        return "enter";
      case 5:
        SelectRandom();
        // Formatting is recorded before the command changes it, while the old bold values can
        // still be read; Enter above is added after its command.
        undo.RecordFormat(&doc, oqcFormatBold);
        doc.CmdFormat(oqcFormatBold);
        return "bold " + Where();
      default: {
        // No break, a break in the middle and a break at the end cover pasting within a paragraph
        // and across several.
        static const char16_t* texts[] = {u"pq", u"one\r\ntwo", u"line\r\n"};
        const UString text = texts[Pick(0, 2)];
        // Emptied first so that nothing from an earlier paste remains beside the new text.
        os::ProcessClipboard().Empty();
        G_QuarnClipboard->SetAsText(text);
        const bool over = Pick(0, 1);
        if (over)
          SelectRandom();
        else
          doc.CmdMove(oqcMovePos, RandomPos());
        doc.CmdClipboard(oqcClipboardPaste);
        return std::string(over ? "paste over a selection: " : "paste: ") + ::testing::PrintToString(text);
      }
    }
  }
};

TEST_P(RandomUndo, UndoingGroupByGroupRetracesEveryStep) {
  constexpr int Steps = 120;
  std::vector<std::u16string> before;
  std::vector<int32_t> groups;
  std::vector<std::string> names;
  std::vector<std::u16string> after;
  for (int i = 0; i < Steps; ++i) {
    before.push_back(Snapshot(doc));
    // The count before a step is the number of its first group. With 5 groups present, the step
    // owns group 5 and up, so the undo loop stops once the top group is 4 or lower. A step that
    // recorded nothing undoes nothing, and its snapshots must already match.
    groups.push_back(undo.GroupCount());
    undo.BeginUndo();
    names.push_back(Step());
    undo.EndUndo();
    ASSERT_TRUE(ModelInvariants(doc.Paras())) << "after step " << i << " (" << names.back() << ")";
    after.push_back(Snapshot(doc));
  }
  for (int i = Steps - 1; i >= 0; --i) {
    while (!undo.Empty() && undo.PeekGroup() >= groups[size_t(i)]) {
      undo.Undo();
      ASSERT_TRUE(ModelInvariants(doc.Paras())) << "undoing step " << i << " (" << names[size_t(i)] << ")";
    }
    ASSERT_EQ(Snapshot(doc), before[size_t(i)])
        << "undoing step " << i << " (" << names[size_t(i)] << "), which gave "
        << ::testing::PrintToString(after[size_t(i)]);
  }
  EXPECT_TRUE(undo.RecordUndo());
}

// The upper bound is excluded: seeds 1 to 100, each running 120 steps.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomUndo, ::testing::Range(1u, 101u));

}  // namespace
}  // namespace quarn
