// Random sequences of typing, deleting, word deletion, Enter, line breaks and select-all
// deletion run on a document and on a plain string; the two must agree after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/text/char_runs.h"
#include "support/model_invariants.h"

namespace quarn {
namespace {

// The document as one string: '\n' ends a paragraph, '\v' is a line break.
struct TextModel {
  std::u16string s;
  size_t caret = 0;

  static bool Word(char16_t c) { return c != u' ' && c != u'\n' && c != u'\v'; }
  bool WordAt(size_t i) const { return i < s.size() && Word(s[i]); }
  bool ParaStart(size_t i) const { return i == 0 || s[i - 1] == u'\n'; }
  size_t ParaEnd(size_t i) const {
    size_t e = s.find(u'\n', i);
    return e == std::u16string::npos ? s.size() : e;
  }

  void Type(const std::u16string& t) {
    s.insert(caret, t);
    caret += t.size();
  }
  void Erase(size_t a, size_t b) {
    if (a > b) std::swap(a, b);
    s.erase(a, b - a);
    caret = a;
  }
  void DelLeft() {
    if (caret > 0) Erase(caret - 1, caret);
  }
  void DelRight() {
    if (caret < s.size()) Erase(caret, caret + 1);
  }
  // The next word's start; past the last word, the end of the caret's paragraph.
  void DelWordRight() {
    if (caret >= s.size()) return;
    size_t j = caret + 1;
    if (WordAt(j))
      while (j <= s.size() && WordAt(j)) ++j;
    while (j <= s.size() && !WordAt(j)) ++j;
    Erase(caret, j > s.size() ? ParaEnd(caret) : j);
  }
  // Back over blanks, then over a word, stopping at its paragraph's start.
  void DelWordLeft() {
    if (caret == 0) return;
    size_t j = caret - 1;
    auto back = [&](bool word) {
      while (j > 0 && WordAt(j) == word) {
        if (word && ParaStart(j)) break;
        --j;
      }
    };
    if (WordAt(j)) {
      back(true);
    } else {
      back(false);
      back(true);
    }
    if (!WordAt(j)) ++j;
    Erase(j, caret);
  }
};

std::u16string DocText(const TQuarnLogDocEditor& ADoc) {
  std::u16string out;
  for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i) {
    if (i > 0) out += u'\n';
    const TQuarnLogPara* p = ADoc.Paras()->GetItems(i)->AsPara();
    for (int32_t r = 0; r < p->Count(); ++r) {
      const TQuarnCharRun* run = p->GetItems(r);
      out += run->Type_() == acrtBreak ? std::u16string(u"\v") : run->GetText();
    }
  }
  return out;
}

size_t DocCaret(TQuarnLogDocEditor& ADoc) {
  TQuarnCaretLogPhyPosition* c = ADoc.CaretPos();
  size_t at = 0;
  for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i) {
    TQuarnLogPara* p = ADoc.Paras()->GetParas(i);
    if (p == c->Para()) return at + static_cast<size_t>(c->CharPos() - 1);
    at += static_cast<size_t>(p->EndOfParaPos());
  }
  return std::u16string::npos;
}

TEST(CommandsAgainstAString, RandomEditingAgrees) {
  // Line breaks and word deletion go in separate sequences: the model's word search reads a
  // break run as a word character (its text is empty), which is left to the character model.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    const bool breaks = seed % 2 == 0;
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TextModel m;
    std::mt19937 rng(seed);
    const char16_t* words[] = {u"a", u"bc", u" ", u"de f", u"  g"};
    for (int step = 0; step < 300; ++step) {
      int op = static_cast<int>(rng() % 12);
      if (breaks && (op == 5 || op == 6)) op = 8;
      if (!breaks && op == 8) op = 5;
      const std::u16string before = m.s;
      const size_t beforeCaret = m.caret;
      std::string what;
      switch (op) {
        case 0:
        case 1:
        case 2: {
          const std::u16string t = words[rng() % 5];
          what = "type";
          doc.Command(oqcInsertAtCaret, TQuarnCommandValue::Text(t));
          m.Type(t);
          break;
        }
        case 3:
          what = "backspace";
          doc.Command(oqcDelCharLeft);
          m.DelLeft();
          break;
        case 4:
          what = "delete";
          doc.Command(oqcDelCharRight);
          m.DelRight();
          break;
        case 5:
          what = "word left";
          doc.Command(oqcDelWordLeft);
          m.DelWordLeft();
          break;
        case 6:
          what = "word right";
          doc.Command(oqcDelWordRight);
          m.DelWordRight();
          break;
        case 7:
        case 8: {
          // A document without paragraphs has no place to break: only typing makes one.
          const bool none = doc.IsEmpty();
          what = op == 7 ? "enter" : "line break";
          doc.Command(op == 7 ? oqcControlNewPara : oqcControlLineBreak);
          if (!none) m.Type(op == 7 ? u"\n" : u"\v");
          break;
        }
        case 9:
        case 10: {
          // Caret moves keep the two in step without changing the text.
          const int32_t by = static_cast<int32_t>(rng() % 7) - 3;
          what = "move";
          if (m.s.empty()) break;
          const size_t to =
              std::min(m.s.size(), static_cast<size_t>(std::max<int64_t>(0, int64_t(m.caret) + by)));
          for (size_t k = m.caret; k < to; ++k) doc.Command(oqcMoveCharRight);
          for (size_t k = to; k < m.caret; ++k) doc.Command(oqcMoveCharLeft);
          m.caret = to;
          break;
        }
        default:
          if (rng() % 4 != 0) break;
          what = "select all and delete";
          doc.Command(oqcSelectAll);
          doc.Command(oqcDelSelection);
          m.s.clear();
          m.caret = 0;
          break;
      }
      ASSERT_EQ(DocText(doc), m.s) << "seed " << seed << " step " << step << " " << what << " on \""
                                   << Utf16ToUtf8(before) << "\" at " << beforeCaret;
      if (!doc.IsEmpty()) {
        ASSERT_EQ(DocCaret(doc), m.caret) << "seed " << seed << " step " << step << " " << what << " on \""
                                          << Utf16ToUtf8(before) << "\" at " << beforeCaret;
      }
      ASSERT_TRUE(testing_support::ModelInvariants(doc.Paras(), false))
          << "seed " << seed << " step " << step << " " << what;
    }
  }
}

}  // namespace
}  // namespace quarn
