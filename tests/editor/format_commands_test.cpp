// Format, table, graphic, revision and setting commands of the editable document, and the value
// queries of the current character formatting.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "base/exception.h"
#include "editor/format_table.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/document/revisions.h"
#include "model/graphics/graphics.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {
namespace {

// Drives a document editor through its command calls and reads the result back from the
// paragraphs, tables, graphics and revisions it holds. A test usually builds its text first, then
// places a selection or the caret, because the commands take their target from there; FormatRange
// is given its two ends directly instead. Positions count from 1 and a range stops before its end
// position. Unusable numbers such as the NaN below are mostly expected to leave the old value
// standing, while a value of the wrong kind must raise EArgumentError.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Member order matters here: doc is built with the address of errors, and unformatted is built
// from doc's master record, so each must be declared after the one it uses.
struct Formatting : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnSelections* sel() { return doc.Selections(); }
  void Select(TQuarnLogPara* APara1, int32_t ACP1, TQuarnLogPara* APara2, int32_t ACP2) {
    sel()->Clear();
    // The qualified name calls the base class's Add directly. Clearing first leaves this range as
    // the only one selected.
    sel()->TQuarnLogSelections::Add(APara1, ACP1, APara2, ACP2);
  }
  // A position without a formatting record counts as not bold, so the null check must come before
  // GetBold.
  static bool BoldAt(TQuarnLogPara* APara, int32_t ACP) {
    const TQuarnCHPX* c = APara->CHPXAtPos(ACP);
    return c && c->GetBold();
  }
  // One character per position: 'B' bold, '.' not.
  static std::string BoldMap(TQuarnLogPara* APara) {
    std::string s;
    // Stops before the end-of-paragraph position, so the map has one character for each character
    // of text: "before" gives six.
    for (int32_t cp = 1; cp < APara->EndOfParaPos(); ++cp) s += BoldAt(APara, cp) ? 'B' : '.';
    return s;
  }
  // The formatting at a position; unformatted text answers the master record's values.
  TQuarnCHPX unformatted{doc.MasterCHP()};
  // Can be dereferenced without a null check, even on text that was never formatted, because the
  // fixture's own record stands in for a missing one.
  const TQuarnCHPX* At(TQuarnLogPara* APara, int32_t ACP) {
    const TQuarnCHPX* c = APara->CHPXAtPos(ACP);
    return c ? c : &unformatted;
  }
  // Falls back to the master size, so a test can compare sizes before any size command has run.
  double SizeAt(TQuarnLogPara* APara, int32_t ACP) {
    const TQuarnCHPX* c = APara->CHPXAtPos(ACP);
    return c ? c->GetSize() : doc.MasterCHP()->Size();
  }
};

// In "one two three" position 6 is the "w", and the word around it fills positions 5 to 7, which
// is where the B's stand. The second command finds the word bold and takes the bold off again.
TEST_F(Formatting, ToggleAtCaretTakesTheWholeWordAndLeavesNoSelection) {
  TQuarnLogPara* p = doc.AppendPara(u"one two three");
  doc.CaretPos()->Assign(p, 6);
  doc.CmdFormat(oqcFormatBold);
  EXPECT_EQ(BoldMap(p), "....BBB......");
  EXPECT_EQ(sel()->Count(), 0);
  doc.CmdFormat(oqcFormatBold);
  EXPECT_EQ(BoldMap(p), ".............");

  // A real selection is formatted as it is and stays.
  Select(p, 2, p, 10);
  // The selection from 2 to 10 covers characters 2 to 9, so position 10 must stay without the
  // underline. It also cuts through words, which shows that no widening to whole words happens
  // here.
  doc.CmdFormat(oqcFormatUnderline);
  EXPECT_EQ(At(p, 2)->GetUnderline(), oqcuSingle);
  EXPECT_EQ(At(p, 9)->GetUnderline(), oqcuSingle);
  EXPECT_NE(At(p, 10)->GetUnderline(), oqcuSingle);
  EXPECT_EQ(sel()->Count(), 1);
  doc.CmdFormat(oqcFormatUnderline);
  EXPECT_EQ(At(p, 2)->GetUnderline(), oqcuNone);
}

// The limit is compared with the size before the step, not with the result. So 3.5 still goes down
// to 2.5 and 71.5 up to 72.5, while exactly 3 and exactly 72 stay put.
TEST_F(Formatting, FontSizeStepsStopAtTheirLimits) {
  struct Case {
    double size;
    TQuarnCommand cmd;
    double expected;
  };
  for (const Case& c : {Case{3.5, oqcFormatDecFont, 2.5}, Case{3, oqcFormatDecFont, 3},
                        Case{71.5, oqcFormatIncFont, 72.5}, Case{72, oqcFormatIncFont, 72}}) {
    // A new document for each case keeps the size left by one case out of the next.
    TQuarnLogDocEditor d{aldtMain, &errors, nullptr};
    TQuarnLogPara* p = d.AppendPara(u"word");
    d.Selections()->TQuarnLogSelections::Add(p, 1, p, 5);
    d.CmdFormat(oqcFormatFontSize, c.size);
    // The size was set through a selection, but the step is to run from the caret, so the
    // selection has to go first.
    d.Selections()->Clear();
    d.CaretPos()->Assign(p, 2);
    d.CmdFormat(c.cmd);
    EXPECT_DOUBLE_EQ(At(p, 3)->GetSize(), c.expected) << c.size;
  }
}

TEST_F(Formatting, NumericValuesAreClampedAndNonNumbersIgnored) {
  TQuarnLogPara* p = doc.AppendPara(u"text");
  Select(p, 1, p, 5);
  // Too large a size is cut down to the limit of 300000 instead of being refused.
  doc.CmdFormat(oqcFormatFontSize, 400000.0);
  EXPECT_DOUBLE_EQ(SizeAt(p, 2), 300000);
  doc.CmdFormat(oqcFormatFontSize, kNaN);
  doc.CmdFormat(oqcFormatFontSize, std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(SizeAt(p, 2), 300000);

  doc.CmdFormat(oqcFormatParaIndentLeft, 30.0);
  EXPECT_DOUBLE_EQ(p->PAPX()->GetIndentLeft(), 30);
  // Starts from 30, a value that was really stored, so a NaN that got through or reset the indent
  // would show.
  doc.CmdFormat(oqcFormatParaIndentLeft, kNaN);
  EXPECT_DOUBLE_EQ(p->PAPX()->GetIndentLeft(), 30);
  // One step back from 30 pt stops at 0; from 0 there is nothing to decrease.
  doc.CaretPos()->Assign(p, 1);
  doc.CmdFormat(oqcFormatParaDecIndentLeft);
  EXPECT_DOUBLE_EQ(p->PAPX()->GetIndentLeft(), 0);
  // A hanging indent moves the left indent along with it: from 0 both become 65.2.
  doc.CmdFormat(oqcFormatParaIncIndentHanging);
  EXPECT_DOUBLE_EQ(p->PAPX()->GetIndentLeft(), 65.2);
  EXPECT_DOUBLE_EQ(p->PAPX()->GetIndentHanging(), 65.2);
  // A negative indent is cut to 0. It is not ignored, or the 65.2 from the step before would
  // remain.
  doc.CmdFormat(oqcFormatParaIndentLeft, -5.0);
  EXPECT_DOUBLE_EQ(p->PAPX()->GetIndentLeft(), 0);
}

TEST_F(Formatting, IntegersThatNameNoMemberChangeNothing) {
  TQuarnLogPara* p = doc.AppendPara(u"text");
  Select(p, 1, p, 5);
  // A valid underline goes in first, so the 200 on the next line has something to spoil if it were
  // accepted.
  doc.CmdFormat(oqcFormatUnderline, static_cast<int32_t>(oqcuDouble));
  doc.CmdFormat(oqcFormatUnderline, 200);
  doc.CmdFormat(oqcFormatSubSuperscript, -1);
  doc.CmdFormat(oqcHighlightColor, 17);
  EXPECT_EQ(At(p, 2)->GetUnderline(), oqcuDouble);
  EXPECT_EQ(At(p, 2)->GetSubSuperscript(), oqcssNone);
  // A colour is not a choice from a list, so this whole number is stored as given.
  doc.CmdFormat(oqcFormatColor, 0x123456);
  EXPECT_EQ(At(p, 2)->GetColor(), 0x123456u);

  doc.CmdFormat(oqcFormatParaCenter);
  EXPECT_EQ(p->PAPX()->GetAsInteger(oqpiAlignment), 1);
}

TEST_F(Formatting, FormatRangeWalksIntoAndOutOfTablesInReadingOrder) {
  TQuarnLogPara* before = doc.AppendPara(u"before");
  // One column of two rows: GetCells takes the column first, so (0, 1) is the lower cell.
  TQuarnTable* t = doc.AppendTableUI(1, 2);
  TQuarnLogPara* c1 = t->GetCells(0, 0)->Paras()->First();
  TQuarnLogPara* c2 = t->GetCells(0, 1)->Paras()->First();
  c1->AppendPlainText(u"cell one");
  c2->AppendPlainText(u"cell two");
  TQuarnLogPara* after = doc.AppendPara(u"after");
  // The record starts from the master's values and differs from them only in bold.
  TQuarnCHPX bold(doc.MasterCHP());
  bold.SetBold(true);

  // From the body into the second cell, then from the first cell out to the body.
  TQuarnLogPos a(before, 3), b(c2, 5);
  // The range runs from "before" position 3 up to, but not including, position 5 of the second
  // cell. It therefore takes the last four letters of "before", the whole first cell and "cell" in
  // the second.
  doc.FormatRange(&bold, &a, &b);
  EXPECT_EQ(BoldMap(before), "..BBBB");
  EXPECT_EQ(BoldMap(c1), "BBBBBBBB");
  EXPECT_EQ(BoldMap(c2), "BBBB....");
  EXPECT_EQ(BoldMap(after), ".....");

  // Out of a cell into the body, the ends given in either order.
  TQuarnLogPos c(c2, 6), d(after, 3);
  // The later end is passed first and must give the same result as the reading order. Position 5
  // of the second cell stays plain, because the first range stopped before it and this one starts
  // at 6.
  doc.FormatRange(&bold, &d, &c);
  EXPECT_EQ(BoldMap(c2), "BBBB.BBB");
  EXPECT_EQ(BoldMap(after), "BB...");
  EXPECT_EQ(BoldMap(before), "..BBBB");
}

// A query answers in two ways: its return value says whether the selected characters agree, and
// the out parameter receives a value even when they do not.
TEST_F(Formatting, ValueQueriesAgreeOnlyOverTheSelectedCharacters) {
  TQuarnLogPara* p = doc.AppendPara(u"bold plain");
  Select(p, 1, p, 5);
  doc.CmdFormat(oqcFormatBold);
  bool v = false;
  // Exactly the bold run: the plain run that begins at the selection's end is not part of it.
  Select(p, 1, p, 5);
  EXPECT_TRUE(doc.CmdFormatValue(oqcFormatBold, v));
  EXPECT_TRUE(v);
  // Half bold: no single value, the first run's answered.
  Select(p, 3, p, 8);
  // Positions 3 and 4 are bold and 5 to 7 are not, so the result is false while v holds the bold
  // of position 3.
  EXPECT_FALSE(doc.CmdFormatValue(oqcFormatBold, v));
  EXPECT_TRUE(v);
  // Without a selection: the caret's formatting.
  sel()->Clear();
  doc.CaretPos()->Assign(p, 8);
  // Set to the opposite of the expected answer, so a query that left v alone would be noticed.
  v = true;
  EXPECT_TRUE(doc.CmdFormatValue(oqcFormatBold, v));
  EXPECT_FALSE(v);

  // Bold has no text form: the query still succeeds and empties the string, so the old "x" must
  // not survive.
  UString name = u"x";
  EXPECT_TRUE(doc.CmdFormatValue(oqcFormatBold, name));
  EXPECT_TRUE(name.empty());
  // Covers all ten characters. Bold differs between the two words, yet the font name and size
  // queries below succeed, since agreement is judged for the queried property alone.
  Select(p, 1, p, 11);
  doc.CmdFormat(oqcFormatFontName, UString(u"Serif Test"));
  EXPECT_TRUE(doc.CmdFormatValue(oqcFormatFontName, name));
  EXPECT_EQ(name, u"Serif Test");
  double size = 0;
  doc.CmdFormat(oqcFormatFontSize, 14.0);
  EXPECT_TRUE(doc.CmdFormatValue(oqcFormatFontSize, size));
  EXPECT_DOUBLE_EQ(size, 14);
  // Starts from -1, which names no member, so the None read back must have been written by the
  // query.
  int32_t sub = -1;
  EXPECT_TRUE(doc.CmdFormatValue(oqcFormatSubSuperscript, sub));
  EXPECT_EQ(sub, oqcssNone);
}

TEST_F(Formatting, PageSettingsStoreAndAnswerTheirValues) {
  doc.AppendPara(u"x");
  // Appending text may already have marked the document, so the flag is cleared to show that the
  // setting command raises it.
  doc.SetDirty(false);
  doc.CmdSetting(oqcSettingPageMargLeft, 50.0);
  EXPECT_TRUE(doc.Dirty());
  EXPECT_DOUBLE_EQ(doc.CmdSettingValFloat(oqcSettingPageMargLeft), 50);
  doc.CmdSetting(oqcSettingPageMargLeft, kNaN);
  EXPECT_DOUBLE_EQ(doc.CmdSettingValFloat(oqcSettingPageMargLeft), 50);
  doc.CmdSetting(oqcSettingPaperWidth, 400.0);
  doc.CmdSetting(oqcSettingPaperHeight, 300.0);
  EXPECT_DOUBLE_EQ(doc.CmdSettingValFloat(oqcSettingPaperWidth), 400);
  // A command that is no setting answers 0 rather than failing.
  EXPECT_DOUBLE_EQ(doc.CmdSettingValFloat(oqcFormatBold), 0);
  doc.CmdSetting(oqcSettingTblShowOutline, true);
  EXPECT_TRUE(doc.CmdSettingValBool(oqcSettingTblShowOutline));
  // Paper of 400 by 300 is wider than it is high, yet the landscape flag stays off: the paper size
  // does not switch it.
  EXPECT_FALSE(doc.CmdSettingValBool(oqcSettingPageLandscape));
}

TEST_F(Formatting, GraphicCommandsActOnTheSelectedGraphicByKind) {
  TQuarnLogPara* p = doc.AppendPara(u"x");
  TQuarnGraphicShape* shape =
      static_cast<TQuarnGraphicShape*>(p->AddGraphic(new TQuarnGraphicShape(nullptr)));
  shape->SetPosLeft(20);
  shape->SetPosTop(30);
  sel()->Select(shape);
  // The two numbers are offsets, not a new position: 20 + 10 gives 30 and 30 - 5 gives 25.
  doc.CmdGraphic(oqcGraphicMove, 10.0, -5.0);
  EXPECT_DOUBLE_EQ(shape->PosLeft(), 30);
  EXPECT_DOUBLE_EQ(shape->PosTop(), 25);
  doc.CmdGraphic(oqcGraphicMove, kNaN, 1.0);
  EXPECT_DOUBLE_EQ(shape->PosLeft(), 30);

  doc.CmdGraphic(oqcGraphicWrap, static_cast<int32_t>(agowBehind));
  EXPECT_EQ(shape->Wrap(), agowBehind);
  doc.CmdGraphic(oqcGraphicWrap, 0x103);  // low byte names a member, the value does not
  EXPECT_EQ(shape->Wrap(), agowBehind);
  // This colour is too large for a positive int32_t, so it travels as a negative number and must
  // come back with the same bits.
  doc.CmdGraphic(oqcGraphicFillColor, static_cast<int32_t>(0xFF000000u));
  EXPECT_EQ(shape->FillColor(), 0xFF000000u);

  // Flipping is for pictures only.
  doc.CmdGraphic(oqcGraphicFlipX);
  TQuarnGraphicPicture* pic =
      static_cast<TQuarnGraphicPicture*>(p->AddGraphic(new TQuarnGraphicPicture(nullptr)));
  sel()->Select(pic);
  doc.CmdGraphic(oqcGraphicFlipX);
  EXPECT_TRUE(pic->FlipX());
  // The crop is a fraction of the picture's width, so 0.25 cuts off a quarter from the left.
  doc.CmdGraphic(oqcGraphicCropLeft, 0.25);
  EXPECT_DOUBLE_EQ(pic->CropLeft(), 0.25);
}

TEST_F(Formatting, AcceptWithoutACurrentRangeSelectsTheNextRevision) {
  TQuarnLogPara* p = doc.AppendPara(u"abc def ghi");
  std::unique_ptr<TQuarnRevisionData> rev(doc.MakeRevision(artInsert));
  // Positions 5 to 7 are "def". The caret is then put at 1, outside the revision, so the first
  // accept has no current range to work on.
  p->ApplyRevision(rev.get(), 5, 8);
  doc.CaretPos()->Assign(p, 1);
  doc.CmdRevision(oqcRevisionAccept);
  ASSERT_EQ(sel()->Count(), 1);
  EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"def");
  // Now there is a current range: accepting takes it.
  doc.CmdRevision(oqcRevisionAccept);
  // Accepting an insertion keeps its text and removes only the revision mark.
  EXPECT_EQ(p->GetText(), u"abc def ghi");
  EXPECT_EQ(At(p, 6)->GetRevision(), nullptr);

  doc.CmdRevision(oqcRevisionTrackChanges);
  EXPECT_TRUE(doc.Revision()->TrackChanges());
  doc.CmdRevision(oqcRevisionTrackChanges, false);
  EXPECT_FALSE(doc.Revision()->TrackChanges());
}

TEST_F(Formatting, TableCommandsWorkOnTheCaretTable) {
  TQuarnTable* t = doc.AppendTableUI(2, 2);
  doc.AppendPara(u"after");
  // The caret stands in the last row, so the inserted row becomes the new end of the table.
  doc.CaretPos()->Assign(t->GetCells(1, 1)->Paras()->First(), 1);
  doc.SetDirty(false);
  doc.CmdTable(oqcTableInsertRowsBelow);
  EXPECT_EQ(t->Count(), 3);
  EXPECT_TRUE(doc.Dirty());
  doc.CmdTable(oqcTableRowHeight, 0, 40.0);
  EXPECT_DOUBLE_EQ(t->GetRows(0)->AHeight(), 40);
  doc.CmdTable(oqcTableRowHeight, 0, kNaN);
  EXPECT_DOUBLE_EQ(t->GetRows(0)->AHeight(), 40);
  doc.CmdTable(oqcTableSelect);
  EXPECT_TRUE(t->GetCells(0, 0)->GetSelected());
  // Column 1, row 2 is the last cell and belongs to the inserted row, so the selection has to span
  // the grown table.
  EXPECT_TRUE(t->GetCells(1, 2)->GetSelected());
}

TEST_F(Formatting, AValueOfTheWrongKindIsRefusedByNameBeforeAnythingChanges) {
  TQuarnLogPara* p = doc.AppendPara(u"text");
  Select(p, 1, p, 5);
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* message;
  };
  // The expected texts name the command, the kinds it reads and what it was given. For a fraction
  // the message shows the number itself, since the kind is right and only the value does not fit.
  const Case cases[] = {
      {"a size as text", [&] { doc.CmdFormat(oqcFormatFontSize, UString(u"14")); },
       "oqcFormatFontSize takes a number, not a text"},
      {"a font name as a number", [&] { doc.CmdFormat(oqcFormatFontName, 12.0); },
       "oqcFormatFontName takes a text, not a number"},
      {"a size without one", [&] { doc.CmdFormat(oqcFormatFontSize); },
       "oqcFormatFontSize takes a number, not no value"},
      {"bold with a text", [&] { doc.CmdFormat(oqcFormatBold, UString(u"on")); },
       "oqcFormatBold takes no value, not a text"},
      {"a colour with a fraction", [&] { doc.CmdFormat(oqcFormatColor, 1.5); },
       "oqcFormatColor takes a whole number, not 1.500000"},
      {"underline with a text", [&] { doc.CmdFormat(oqcFormatUnderline, UString(u"x")); },
       "oqcFormatUnderline takes no value or a number, not a text"},
      {"through the value route",
       [&] { doc.Command(oqcFormatParaSpaceAfter, TQuarnCommandValue::Text(u"6")); },
       "oqcFormatParaSpaceAfter takes a number, not a text"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      // Reached only when the command did not raise. The failure is recorded and the loop goes on
      // with the next case.
      ADD_FAILURE() << c.name << ": nothing raised";
    } catch (const EArgumentError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
  // Size and bold still have their starting values, so the refused commands stopped before
  // touching the text.
  EXPECT_DOUBLE_EQ(SizeAt(p, 2), doc.MasterCHP()->Size());
  EXPECT_FALSE(BoldAt(p, 2));

  // A whole number is a number wherever one is read, and a number without a fraction is a whole
  // number; the value route reaches the format commands as the typed forms do.
  doc.CmdFormat(oqcFormatFontSize, 14);
  EXPECT_DOUBLE_EQ(SizeAt(p, 2), 14);
  doc.CmdFormat(oqcFormatColor, 255.0);
  EXPECT_EQ(At(p, 2)->GetColor(), 255u);
  doc.Command(oqcFormatFontSize, TQuarnCommandValue::Double(9.5));
  EXPECT_DOUBLE_EQ(SizeAt(p, 2), 9.5);
  doc.Command(oqcFormatFontName, TQuarnCommandValue::Text(u"Serif"));
  EXPECT_EQ(At(p, 2)->GetFontName(), u"Serif");
}

TEST_F(Formatting, EveryCodeThroughEveryFormIsSafeOnAnEmptyDocument) {
  // No paragraph, no caret paragraph, no graphic: each form of each code changes nothing; a
  // format command raises only for a kind of value it does not read. The queries answer without
  // a run.
  auto form = [](TQuarnCommand ACmd, TQuarnFormatValueKind AKind, auto ARun) {
    // The kinds are bits of a mask, and 0 means that no form may raise for this code. A font size,
    // for example, reads only a number: both number forms must run, while the empty and the text
    // form must throw.
    const uint8_t kinds = QuarnFormatValueKinds(ACmd);
    if (kinds == 0 || (kinds & AKind) != 0)
      ARun();
    else
      EXPECT_THROW(ARun(), EArgumentError);
  };
  // Counts with an int through every number between the two ends, whether or not it names a
  // command.
  for (int c = oqcFormatStart; c <= oqcSettingEnd; ++c) {
    const auto cmd = static_cast<TQuarnCommand>(c);
    SCOPED_TRACE(c);
    form(cmd, afvNone, [&] { doc.CmdFormat(cmd); });
    form(cmd, afvNumber, [&] { doc.CmdFormat(cmd, 1); });
    // 12.0 has no fraction, so commands that want a whole number accept it too and the same
    // expectation fits.
    form(cmd, afvNumber, [&] { doc.CmdFormat(cmd, 12.0); });
    form(cmd, afvText, [&] { doc.CmdFormat(cmd, UString(u"Name")); });
    doc.CmdTable(cmd);
    doc.CmdTable(cmd, 0, 10.0);
    doc.CmdGraphic(cmd);
    doc.CmdGraphic(cmd, true);
    doc.CmdGraphic(cmd, 2);
    doc.CmdGraphic(cmd, 3.0);
    doc.CmdGraphic(cmd, 1.0, 1.0);
    doc.CmdRevision(cmd);
    bool b = false;
    int32_t i = 0;
    double d = 0;
    UString s;
    // The answers are not looked at: what counts is that the queries return without a run to read.
    doc.CmdFormatValue(cmd, b);
    doc.CmdFormatValue(cmd, i);
    doc.CmdFormatValue(cmd, d);
    doc.CmdFormatValue(cmd, s);
    // Removes whatever selection a command may have left, so the next code starts without one.
    sel()->Clear();
  }
  EXPECT_EQ(doc.Paras()->Count(), 0);
}

}  // namespace
}  // namespace quarn
