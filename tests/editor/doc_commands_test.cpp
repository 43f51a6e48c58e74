// The document's commands: the value route, caret moves, selecting, typing, deleting and
// inserting, and the restriction that keeps the caret in a range.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "editor/builtin_styles.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_debug.h"
#include "model/core/quarn_errors.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/tables.h"
#include "support/subdoc_invariants.h"

namespace quarn {
namespace {

using V = TQuarnCommandValue;
using testing_support::SubDocInvariants;

// Each test gets its own empty main document. The document is given the address of the error
// manager, so errors must stay declared first: members are built in declaration order and
// destroyed in reverse, which keeps it alive as long as the document.
struct Commands : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnCaretLogPhyPosition* caret() { return doc.CaretPos(); }
  TQuarnSelections* sel() { return doc.Selections(); }
  // The paragraphs' texts joined by paragraph ends.
  UString Text() {
    UString s = doc.Paras()->GetPlainText();
    // Drops one closing paragraph end, so one paragraph compares as "abcdef" and two as
    // "abc\r\ndef". The length test comes first because size() - 2 would wrap around on an empty
    // document.
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, u"\r\n") == 0) s.resize(s.size() - 2);
    return s;
  }
  // Positions count from 1: cp 1 stands before the first character, and in "abc" cp 4 is the end
  // of the paragraph. The caret is set through the command route itself, so a position outside the
  // document raises here too.
  void CaretAt(TQuarnLogPara* p, int32_t cp) { doc.Command(oqcMovePos, V::Position(TQuarnLogPos(p, cp))); }
};

// --- the value route -------------------------------------------------------------------------

TEST_F(Commands, EachClassTakesOnlyTheValuesOfItsHandlers) {
  TQuarnLogPara* p = doc.AppendPara(u"abcdef");
  // The starting caret, before "c", is what the refused values must leave untouched. All cases
  // share this document and run in order, so each expectation builds on the one before and a case
  // can't be moved or dropped alone.
  CaretAt(p, 3);
  struct Case {
    const char* name;
    TQuarnCommand cmd;
    V value;
    const char16_t* text;
    int32_t caretPos;
  };
  // A position is a paragraph and a number, not a mark on a character. It is made while 5 stands
  // before "e", but when it is used the text is "aXYbcdef", so the dash goes in before "c" and the
  // caret ends behind it at 6.
  const TQuarnLogPos at5(p, 5);
  const std::vector<Case> cases = {
      // Values a class has no handler for change nothing.
      {"insert with a number", oqcInsertAtCaret, V::Integer(7), u"abcdef", 3},
      {"insert with a double", oqcInsertAtCaret, V::Double(1.5), u"abcdef", 3},
      {"move with a text", oqcMoveRelative, V::Text(u"x"), u"abcdef", 3},
      {"move with a double", oqcMoveRelative, V::Double(2), u"abcdef", 3},
      {"control with a text", oqcControlNewPara, V::Text(u"x"), u"abcdef", 3},
      {"find class without value", oqcFindNext, V::None(), u"abcdef", 3},
      {"group marker", oqcInsertStart, V::Text(u"x"), u"abcdef", 3},
      // The handled pairings.
      {"move by a number", oqcMoveRelative, V::Integer(2), u"abcdef", 5},
      {"move to a position", oqcMovePos, V::Position(TQuarnLogPos(p, 2)), u"abcdef", 2},
      {"insert text", oqcInsertAtCaret, V::Text(u"XY"), u"aXYbcdef", 4},
      {"insert text at a position", oqcInsertAtPos, V::TextAt(u"-", at5), u"aXYb-cdef", 6},
      {"move without value", oqcMoveBeginningOfDoc, V::None(), u"aXYb-cdef", 1},
      {"delete without value", oqcDelCharRight, V::None(), u"XYb-cdef", 1},
  };
  for (const Case& c : cases) {
    doc.Command(c.cmd, c.value);
    EXPECT_EQ(Text(), c.text) << c.name;
    EXPECT_EQ(caret()->CharPos(), c.caretPos) << c.name;
  }
}

TEST_F(Commands, SelectionAndTwoIntegerValuesReachTheirHandlers) {
  TQuarnLogPara* p = doc.AppendPara(u"0123456789");
  TQuarnLogSelection s;
  // The last position is exclusive: 3 to 6 covers the characters at 3, 4 and 5, which are "234"
  // because the digit "0" sits at position 1.
  s.First()->Assign(p, 3);
  s.Last()->Assign(p, 6);
  doc.Command(oqcSelectSelection, V::Selection(s));
  ASSERT_EQ(sel()->Count(), 1);
  EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"234");
  doc.Command(oqcDelSelection, V::Selection(s));
  EXPECT_EQ(Text(), u"0156789");
  EXPECT_EQ(sel()->Count(), 0);

  doc.Command(oqcMoveEndOfDoc);
  // The two integers are columns, then rows, so 3 and 2 must give two rows of three cells. With
  // the caret at the end of a paragraph that has text, the table follows that paragraph instead of
  // replacing it.
  doc.Command(oqcInsertTableAtCaret, V::Integers(3, 2));
  ASSERT_EQ(doc.Paras()->Count(), 2);
  TQuarnTable* t = doc.Paras()->GetItems(1)->AsTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Rows()->Count(), 2);
  EXPECT_EQ(t->GetRows(0)->Count(), 3);
  EXPECT_EQ(caret()->Para(), t->GetCells(0, 0)->Paras()->First());
}

TEST_F(Commands, PositionsOutsideTheDocumentRaiseBeforeAnythingChanges) {
  TQuarnLogPara* p = doc.AppendPara(u"abc");
  TQuarnLogDocEditor other(aldtMain, &errors, nullptr);
  TQuarnLogPara* q = other.AppendPara(u"xyz");
  CaretAt(p, 2);
  // The selection is made before the bad positions are sent, so its survival shows that a position
  // is checked before the command touches the selection or the text.
  doc.Command(oqcSelectAll);
  ASSERT_TRUE(sel()->HasSelection());
  // Three ways for a position to be wrong: a paragraph of another document, a number past the end
  // (9, where "abc" ends at 4), and a number below the first position, 1.
  EXPECT_THROW(doc.Command(oqcMovePos, V::Position(TQuarnLogPos(q, 1))), Exception);
  EXPECT_THROW(doc.Command(oqcInsertAtPos, V::TextAt(u"!", TQuarnLogPos(p, 9))), Exception);
  EXPECT_THROW(doc.Command(oqcSelectToPos, V::Position(TQuarnLogPos(p, 0))), Exception);
  EXPECT_TRUE(sel()->HasSelection());
  EXPECT_EQ(Text(), u"abc");
}

// Handler forms take exact types: literals and loose scalars that would convert into another
// form are refused at compile time.
template <typename A>
concept GraphicTakes = requires(TQuarnLogDocEditor& d, A a) {
  d.CmdGraphic(oqcGraphicLockAnchor, a);
};
// Satisfied when the call compiles for an argument of type A, so overload resolution is what is
// being examined. The body is never run and no document is needed.
template <typename A>
concept MoveTakes = requires(TQuarnLogDocEditor& d, A a) {
  d.CmdMove(oqcMoveRelative, a);
};
template <typename A>
concept FormatTakes = requires(TQuarnLogDocEditor& d, A a) {
  d.CmdFormat(oqcFormatFontSize, a);
};
template <typename A>
concept SelectTakes = requires(TQuarnLogDocEditor& d, A a) {
  d.CmdSelect(oqcSelectBookmark, a);
};
// A&& with std::forward keeps the value category: a type written with & is passed as an lvalue, a
// plain type as a temporary. That lets the assertion below accept a named selection and refuse a
// temporary one.
template <typename A>
concept SelectionValueFrom = requires(A&& a) {
  TQuarnCommandValue::Selection(std::forward<A>(a));
};
// A pointer converts to bool implicitly, so without exact types a string literal would quietly
// pick the bool form.
static_assert(GraphicTakes<double> && GraphicTakes<bool> && !GraphicTakes<const char16_t*>);
// size_t would narrow to int32_t without an error, which could turn a large count into a wrong or
// negative distance.
static_assert(MoveTakes<int32_t> && !MoveTakes<size_t>);
static_assert(FormatTakes<double> && !FormatTakes<float>);
static_assert(SelectTakes<UString> && SelectTakes<const char16_t*> && !SelectTakes<std::nullptr_t>);
static_assert(!MoveTakes<const char*>);
static_assert(SelectionValueFrom<TQuarnLogSelection&> && !SelectionValueFrom<TQuarnLogSelection>);

// A paragraph typed at the start of the document and split off keeps the style of the paragraph
// it was typed into; another style is then set by name.
TEST_F(Commands, ANewFirstParagraphKeepsItsStyleUntilAnotherIsApplied) {
  // The styles are looked up by name below, so they have to be loaded into the document first.
  ASSERT_TRUE(QuarnLoadBuiltinStyles(doc));
  auto* heading = dynamic_cast<TQuarnParaStyle*>(doc.Styles()->FindByName(u"heading 1", astPara));
  auto* title = doc.Styles()->FindByName(u"heading 2", astPara);
  ASSERT_TRUE(heading && title);
  TQuarnLogPara* p = doc.AppendPara(u"Heading");
  p->AddPAPX()->SetStyle(heading);
  // Typing at the start first gives one paragraph, "NewHeading", with the caret at 4. Enter then
  // splits it there, so both halves come from the paragraph that had the style.
  doc.CmdMove(oqcMoveBeginningOfDoc);
  doc.CmdInsert(oqcInsertAtCaret, u"New");
  doc.CmdControl(oqcControlNewPara);
  ASSERT_EQ(Text(), u"New\r\nHeading");
  EXPECT_EQ(doc.Paras()->GetParas(0)->PAPX()->GetStyle(), heading);
  EXPECT_EQ(doc.Paras()->GetParas(1)->PAPX()->GetStyle(), heading);
  doc.CmdMove(oqcMoveBeginningOfDoc);
  // Only the first paragraph is selected, so the new style must reach it and leave the second one
  // with the old style.
  doc.CmdSelect(oqcSelectPara);
  doc.ApplyPapxObj(oqpiStyle, title);
  EXPECT_EQ(doc.Paras()->GetParas(0)->PAPX()->GetStyle(), title);
  EXPECT_EQ(doc.Paras()->GetParas(1)->PAPX()->GetStyle(), heading);
}

TEST_F(Commands, ControlCommands) {
  TQuarnLogPara* p = doc.AppendPara(u"abcdef");
  TQuarnTable* t = doc.AppendTableUI(2, 1);
  CaretAt(p, 3);
  doc.Command(oqcControlTab);
  // A tab is a run of its own and splits the text around it: "ab", the tab, "cdef". The caret goes
  // from 3 to 4, just behind the tab.
  ASSERT_EQ(p->Count(), 3);
  EXPECT_EQ(p->GetItems(1)->Type_(), acrtTab);
  EXPECT_EQ(caret()->CharPos(), 4);

  // In a table cell Tab moves to the next cell instead.
  CaretAt(t->GetCells(0, 0)->Paras()->First(), 1);
  doc.Command(oqcControlTab);
  EXPECT_EQ(caret()->Para(), t->GetCells(1, 0)->Paras()->First());

  CaretAt(p, 5);
  doc.Command(oqcControlPageBreak);
  // The page break splits the paragraph: the first half carries the break, the caret goes on to
  // the second half, and the table still follows.
  ASSERT_GE(doc.Paras()->Count(), 3);
  EXPECT_TRUE(doc.Paras()->GetParas(0)->HasPageBreak());
  EXPECT_EQ(caret()->Para(), doc.Paras()->GetParas(1));

  int updates = 0;
  doc.SetOnUpdateUI([&](void*) { ++updates; });
  doc.Command(oqcUpdateUI);
  EXPECT_EQ(updates, 1);

  CaretAt(p, 2);
  doc.Command(oqcControl_F10);
  CaretAt(p, 4);
  doc.Command(oqcControl_F11);
  EXPECT_EQ(G_QuarnDebug->Text2(), u"2");
}

// --- moving and selecting ----------------------------------------------------------------------

TEST_F(Commands, CharRightWithASelectionCollapsesToItsEnd) {
  TQuarnLogPara* p = doc.AppendPara(u"0123456789");
  CaretAt(p, 3);
  // Four steps from position 3 select "2345" and leave the caret at 7. A plain move right then
  // drops the selection and stays at 7 instead of going on to 8. In the same way, selecting left
  // from 7 to 5 and moving left stays at 5, not 4.
  for (int i = 0; i < 4; ++i) doc.Command(oqcSelectCharRight);
  ASSERT_EQ(sel()->GetItems(0)->PlainText(), u"2345");
  doc.Command(oqcMoveCharRight);
  EXPECT_FALSE(sel()->HasSelection());
  EXPECT_EQ(caret()->CharPos(), 7);
  for (int i = 0; i < 2; ++i) doc.Command(oqcSelectCharLeft);
  doc.Command(oqcMoveCharLeft);
  EXPECT_EQ(caret()->CharPos(), 5);
}

TEST_F(Commands, WordMovesCrossParagraphEnds) {
  TQuarnLogPara* p1 = doc.AppendPara(u"one two");
  TQuarnLogPara* p2 = doc.AppendPara(u"three");
  // The end of a paragraph is a stop of its own. Word right goes from there to the start of the
  // next paragraph, and word left comes back to that end, not to the start of "two".
  CaretAt(p1, p1->EndOfParaPos());
  doc.Command(oqcMoveWordRight);
  EXPECT_EQ(caret()->Para(), p2);
  EXPECT_EQ(caret()->CharPos(), 1);
  doc.Command(oqcMoveWordLeft);
  EXPECT_EQ(caret()->Para(), p1);
  EXPECT_EQ(caret()->CharPos(), p1->EndOfParaPos());
}

TEST_F(Commands, SelectWordParaAndAll) {
  TQuarnLogPara* p1 = doc.AppendPara(u"alpha beta gamma");
  doc.AppendPara(u"second");
  // Position 8 lies inside "beta", between "b" and "e", so the selection has to grow in both
  // directions. Comparing four characters leaves open whether a blank after the word is taken
  // along.
  CaretAt(p1, 8);
  doc.Command(oqcSelectWord);
  ASSERT_EQ(sel()->Count(), 1);
  EXPECT_EQ(sel()->GetItems(0)->PlainText().substr(0, 4), u"beta");
  CaretAt(p1, 8);
  doc.Command(oqcSelectPara);
  EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"alpha beta gamma");
  doc.Command(oqcSelectAll);
  EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"alpha beta gamma\r\nsecond");
  doc.Command(oqcSelectClear);
  EXPECT_FALSE(sel()->HasSelection());
}

TEST_F(Commands, BookmarkSelectionAndMoves) {
  TQuarnLogPara* p = doc.AppendPara(u"before ");
  // The bookmark's text is appended to the last paragraph, so p ends up as "before inside after"
  // with the bookmark in the middle.
  doc.AppendBookmark(u"mark", u"inside");
  p->AppendPlainText(u" after");
  CaretAt(p, 1);
  doc.CmdSelect(oqcSelectBookmark, UString(u"mark"));
  ASSERT_EQ(sel()->Count(), 1);
  EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"inside");

  // A name no bookmark has changes nothing.
  doc.CmdSelect(oqcSelectBookmark, UString(u"nothing"));
  EXPECT_EQ(sel()->Count(), 1);
  CaretAt(p, 1);
  doc.CmdMove(oqcMoveBookmark, UString(u"mark"));
  // The move puts the caret at the bookmark's start: the text to the right of it begins with the
  // marked words.
  EXPECT_EQ(p->AsPlainTextRight(caret()->CharPos()).substr(0, 6), u"inside");
}

TEST_F(Commands, RestrictionKeepsTheCaretInItsRange) {
  TQuarnLogPara* p1 = doc.AppendPara(u"first");
  TQuarnLogPara* p2 = doc.AppendPara(u"second");
  TQuarnLogSelection range;
  range.First()->Assign(p1, 1);
  // The largest int32_t lies far past the end of "first", so the range covers the paragraph to its
  // end whatever its length.
  range.Last()->Assign(p1, 2147483647);
  doc.SetRestriction(range);
  // Setting the range and turning the restriction on are separate steps, and turning it off below
  // is enough to let the caret out again.
  doc.SetRestricted(true);
  CaretAt(p1, 3);
  doc.Command(oqcMoveParaDown);
  EXPECT_EQ(caret()->Para(), p1);
  // Ending at 4 also shows that the refused move down left the caret at 3, and that moves inside
  // the range still work.
  doc.Command(oqcMoveCharRight);
  EXPECT_EQ(caret()->CharPos(), 4);
  doc.Command(oqcMoveEndOfDoc);
  EXPECT_EQ(caret()->Para(), p1);
  doc.SetRestricted(false);
  doc.Command(oqcMoveParaDown);
  EXPECT_EQ(caret()->Para(), p2);
}

// --- typing and deleting ------------------------------------------------------------------------

TEST_F(Commands, TypingIntoAnEmptyDocumentMakesAParagraph) {
  doc.Command(oqcInsertAtCaret, V::Text(u"hello"));
  ASSERT_EQ(doc.Paras()->Count(), 1);
  EXPECT_EQ(Text(), u"hello");
  EXPECT_EQ(caret()->CharPos(), 6);
  // Backspace on an empty document does nothing.
  TQuarnLogDocEditor empty(aldtMain, &errors, nullptr);
  empty.Command(oqcDelCharLeft);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(Commands, BackspaceAtABulletRemovesItAndInACellDoesNothing) {
  TQuarnLogPara* p = doc.AppendPara(u"item");
  p->BeginBullet();
  ASSERT_NE(p->PAPX()->GetNumbering(), nullptr);
  CaretAt(p, 1);
  // At the start of a list item the first backspace takes the numbering away and leaves the text
  // and the paragraph alone.
  doc.Command(oqcDelCharLeft);
  EXPECT_EQ(p->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(Text(), u"item");

  TQuarnTable* t = doc.AppendTableUI(2, 1);
  // This is the second cell, so there is a cell before it that a careless backspace could join
  // with.
  TQuarnLogPara* cell = t->GetCells(1, 0)->Paras()->First();
  cell->AppendPlainText(u"cell");
  CaretAt(cell, 1);
  doc.Command(oqcDelCharLeft);
  EXPECT_EQ(cell->PlainText(), u"cell");
  EXPECT_EQ(caret()->Para(), cell);
  EXPECT_TRUE(SubDocInvariants(&doc));
}

TEST_F(Commands, TrackedBackspaceKeepsTheCharacterAndStepsOverIt) {
  TQuarnLogPara* p = doc.AppendPara(u"abcd");
  // Position 4 is before "d", so the untracked backspace removes "c" and leaves "abd" with the
  // caret at 3. The tracked one marks "b" and still moves the caret to 2; otherwise repeated
  // backspaces would stay at the same character.
  CaretAt(p, 4);
  doc.Command(oqcDelCharLeft);
  EXPECT_EQ(Text(), u"abd");
  EXPECT_EQ(caret()->CharPos(), 3);

  doc.Revision()->SetTrackChanges(true);
  doc.Command(oqcDelCharLeft);
  EXPECT_EQ(Text(), u"abd");  // marked, not gone
  EXPECT_EQ(caret()->CharPos(), 2);
  TQuarnCharRun* r = p->Runs()->FindAbsolute(2, true);
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r->Revision(), nullptr);
  EXPECT_EQ(doc.Observers()->Count(), 1);
}

TEST_F(Commands, EnterInAnEmptyListItemStepsOutOfTheList) {
  TQuarnLogPara* top = doc.AppendPara(u"");
  top->BeginBullet();
  CaretAt(top, 1);
  // Enter in an empty item adds no paragraph. At the top level it ends the list for that
  // paragraph; the nested item below goes up just one level, from 2 to 1.
  doc.Command(oqcControlNewPara);
  EXPECT_EQ(doc.Paras()->Count(), 1);
  EXPECT_EQ(top->PAPX()->GetNumbering(), nullptr);

  TQuarnLogPara* deep = doc.AppendPara(u"");
  deep->BeginMultilevel(amls_1_a_i);
  deep->ChangeMultilevelLevel(2);
  ASSERT_EQ(deep->PAPX()->GetNumbering()->Level(), 2);
  CaretAt(deep, 1);
  doc.Command(oqcControlNewPara);
  EXPECT_EQ(doc.Paras()->Count(), 2);
  EXPECT_EQ(deep->PAPX()->GetNumbering()->Level(), 1);
}

TEST_F(Commands, EnterSplitsAndBeforeADocumentInitialTableMakesRoom) {
  TQuarnLogPara* p = doc.AppendPara(u"abcdef");
  CaretAt(p, 4);
  doc.Command(oqcControlNewPara);
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_EQ(caret()->Para(), doc.Paras()->GetParas(1));
  EXPECT_EQ(caret()->CharPos(), 1);

  TQuarnLogDocEditor t(aldtMain, &errors, nullptr);
  TQuarnTable* table = t.AppendTableUI(2, 2);
  t.AppendPara(u"after");
  // The caret stands at the very start of a table with nothing before it, a place where no
  // paragraph could otherwise be added. Enter puts one in front of the table, and the cell must
  // not be split.
  TQuarnLogPara* first = table->GetCells(0, 0)->Paras()->First();
  t.Command(oqcMovePos, V::Position(TQuarnLogPos(first, 1)));
  t.Command(oqcControlNewPara);
  ASSERT_EQ(t.Paras()->Count(), 3);
  EXPECT_EQ(t.Paras()->GetItems(0)->Type_(), alptPara);
  EXPECT_EQ(t.Paras()->GetItems(1), table);
  EXPECT_EQ(table->GetCells(0, 0)->Paras()->Count(), 1);
  EXPECT_TRUE(SubDocInvariants(&t));
}

TEST_F(Commands, WordDeletionAndBreaks) {
  TQuarnLogPara* p = doc.AppendPara(u"one two three");
  // Position 9 is just before "three". Word left removes "two " with its blank and puts the caret
  // at 5, where word right removes "three". The line break and the "x" each take one position, so
  // the caret ends at 7.
  CaretAt(p, 9);
  doc.Command(oqcDelWordLeft);
  EXPECT_EQ(Text(), u"one three");
  doc.Command(oqcDelWordRight);
  EXPECT_EQ(Text(), u"one ");
  doc.Command(oqcControlLineBreak);
  doc.Command(oqcInsertAtCaret, V::Text(u"x"));
  ASSERT_EQ(p->Count(), 3);
  EXPECT_EQ(p->GetItems(1)->Type_(), acrtBreak);
  EXPECT_EQ(caret()->CharPos(), 7);
}

// --- inserting ---------------------------------------------------------------------------------

TEST_F(Commands, TableInsertion) {
  // An empty last paragraph gives way to the table.
  doc.AppendPara(u"text");
  TQuarnLogPara* empty = doc.AppendPara(u"");
  // The count stays at 2 because the table takes the place of the empty paragraph instead of being
  // added after it.
  CaretAt(empty, 1);
  doc.Command(oqcInsertTableAtCaret, V::Integers(2, 2));
  ASSERT_EQ(doc.Paras()->Count(), 2);
  EXPECT_EQ(doc.Paras()->GetItems(1)->Type_(), alptTable);

  // Inside a paragraph, and outside the model's limits, nothing is inserted.
  TQuarnLogPara* p = doc.Paras()->GetParas(0);
  struct Case {
    int32_t cp, cols, rows;
  };
  // The first case fails by its place, inside the text. The others stand at position 1, where a
  // table is allowed, so it is the size that refuses them: no columns, 64 columns, 32768 rows, a
  // negative row count.
  for (const Case& c : {Case{3, 2, 2}, Case{1, 0, 2}, Case{1, 64, 1}, Case{1, 2, 32768}, Case{1, 2, -1}}) {
    CaretAt(p, c.cp);
    doc.Command(oqcInsertTableAtCaret, V::Integers(c.cols, c.rows));
    EXPECT_EQ(doc.Paras()->Count(), 2) << c.cp << " " << c.cols << "x" << c.rows;
  }
  // At the start of a paragraph the table goes before it.
  CaretAt(p, 1);
  doc.Command(oqcInsertTableAtCaret, V::Integers(1, 1));
  ASSERT_EQ(doc.Paras()->Count(), 3);
  EXPECT_EQ(doc.Paras()->GetItems(0)->Type_(), alptTable);
  EXPECT_TRUE(SubDocInvariants(&doc));
}

TEST_F(Commands, NotesAtTheCaretHoldTwoSpaces) {
  TQuarnLogPara* p = doc.AppendPara(u"abcdef");
  CaretAt(p, 3);
  doc.Command(oqcInsertFootnote);
  CaretAt(p, 5);
  doc.Command(oqcInsertEndnote);
  ASSERT_EQ(doc.FootnotesList()->Count(), 1);
  ASSERT_EQ(doc.EndnotesList()->Count(), 1);
  // The note's paragraph begins with the note mark as its own run, so the two spaces are searched
  // for in the text instead of comparing the whole of it.
  EXPECT_EQ(doc.Footnotes()->Paras()->GetParas(0)->Runs()->Items(0)->Type_(), acrtFootnote);
  EXPECT_NE(doc.Footnotes()->Paras()->GetParas(0)->GetText().find(u"  "), UString::npos);
  EXPECT_TRUE(SubDocInvariants(&doc));
}

TEST_F(Commands, TextBoxAndRuleAtTheCaret) {
  TQuarnLogPara* p = doc.AppendPara(u"abc");
  CaretAt(p, 2);
  doc.Command(oqcGraphicInsertTextBox);
  ASSERT_EQ(doc.TextBoxes()->Count(), 1);
  TQuarnLogDocEditor* box = doc.TextBoxes()->GetItems(0);
  EXPECT_EQ(box->Paras()->Count(), 1);
  ASSERT_NE(p->Graphics(), nullptr);
  EXPECT_DOUBLE_EQ(p->Graphics()->Items(0)->PosTop(), 50);
  doc.Command(oqcInsertHorizLineAtCaret);
  // The text box hangs on the paragraph's graphics and takes no place among its runs. The rule
  // does, and splits the text into "a", the rule and "bc".
  EXPECT_EQ(p->Count(), 3);
  EXPECT_EQ(p->GetItems(1)->Type_(), acrtGraphic);
  EXPECT_EQ(p->GetItems(2)->GetText(), u"bc");

  // A cell takes no text box.
  TQuarnTable* t = doc.AppendTableUI(1, 1);
  CaretAt(t->GetCells(0, 0)->Paras()->First(), 1);
  doc.Command(oqcGraphicInsertTextBox);
  EXPECT_EQ(doc.TextBoxes()->Count(), 1);
  EXPECT_TRUE(SubDocInvariants(&doc));
}

// Notes are numbered by the order of their references: a note inserted at the place of an
// existing reference lands behind it in the text and must land behind it in the lists too.
TEST_F(Commands, NotesKeepReferenceOrderAtAnOccupiedPosition) {
  TQuarnLogPara* p = doc.AppendPara(u"abcdef");
  TQuarnLogPara* p2 = doc.AppendPara(u"ghi");
  // The notes are made out of text order: the one in the second paragraph first, then two at the
  // same place, then one at the end of the first paragraph. By reference the order is n1, n2, n0,
  // n3, so simply appending to the list would give a wrong result.
  TQuarnLogPara* n3 = doc.DoInsertFootnoteEndnote(p2, 2, false);
  TQuarnLogPara* n1 = doc.DoInsertFootnoteEndnote(p, 3, false);
  TQuarnLogPara* n2 = doc.DoInsertFootnoteEndnote(p, 3, false);
  // Appending at a paragraph's end with notes in later paragraphs.
  TQuarnLogPara* n0 = doc.DoInsertFootnoteEndnote(p, p->EndOfParaPos(), false);
  std::vector<int32_t> order;
  // Walks the references in text order and collects the list index each one reports. Anything but
  // 0, 1, 2, 3 means that text and list disagree.
  for (TQuarnLogPara* q : {p, p2})
    for (int32_t i = 0; i < q->Count(); ++i)
      if (q->GetItems(i)->Type_() == acrtFootnoteRef)
        order.push_back(static_cast<TQuarnCharRunFootnote*>(q->GetItems(i))->Footnote()->Index());
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));
  TQuarnFootnotesList* list = doc.FootnotesList();
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ(list->GetItems(0)->FNotePara(), n1);
  EXPECT_EQ(list->GetItems(1)->FNotePara(), n2);
  EXPECT_EQ(list->GetItems(2)->FNotePara(), n0);
  EXPECT_EQ(list->GetItems(3)->FNotePara(), n3);
  EXPECT_TRUE(SubDocInvariants(&doc));
}

}  // namespace
}  // namespace quarn
