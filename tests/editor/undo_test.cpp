// The undo list: what typing, moving, deleting and formatting record, how a group replays, and
// how replay behaves when its records no longer fit the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "base/format_settings.h"
#include "base/string_list.h"
#include "editor/log_editor.h"
#include "editor/undo.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/document/revisions.h"
#include "editor/clipboard_commands.h"
#include "editor/format_table.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "support/model_invariants.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;

// A document bound to an undo list the way the editor binds its focus document; every helper
// below is one user command with a group of its own.
struct Undo : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnUndo undo;

  Undo() {
    undo.SetEnabled(true);
    undo.HookDocument(&doc);
    undo.EndUndo();
  }
  ~Undo() override { TQuarnUndo::UnhookDocument(&doc); }

  template <class F>
  void Command(F AWork) {
    undo.BeginUndo();
    AWork();
    undo.EndUndo();
  }
  void Type(const UString& AText) {
    for (char16_t c : AText) Command([&] { doc.InsertTextUI(UString(1, c), true); });
  }
  void MoveTo(int32_t APara, int32_t ACharPos) {
    Command([&] { doc.CmdMove(oqcMovePos, TQuarnLogPos(doc.Paras()->GetParas(APara), ACharPos)); });
  }
  void Select(int32_t AP1, int32_t AC1, int32_t AP2, int32_t AC2) {
    TQuarnLogSelection s;
    s.First()->Assign(doc.Paras()->GetParas(AP1), AC1);
    s.Last()->Assign(doc.Paras()->GetParas(AP2), AC2);
    Command([&] { doc.CmdSelect(oqcSelectSelection, s); });
  }
  void Format(TQuarnCommand ACmd) {
    Command([&] {
      undo.RecordFormat(&doc, ACmd);
      doc.CmdFormat(ACmd);
    });
  }
  UString Text() const {
    UString s = doc.Paras()->GetPlainText();
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, u"\r\n") == 0) s.resize(s.size() - 2);
    return s;
  }
  int32_t CaretPara() const { return doc.CaretPos()->Para()->Index(); }
  int32_t CaretChar() const { return doc.CaretPos()->CharPos(); }
};

TEST_F(Undo, TypingRecordsThePlaceAndADeletionThatReplayUndoes) {
  doc.AppendPara(u"xy");
  MoveTo(0, 2);
  const int32_t group = undo.GroupCount();
  Type(u"a");
  EXPECT_EQ(Text(), u"xay");
  // The caret before the insertion, then the bare command that takes the character back.
  EXPECT_EQ(undo.PeekUndo(), audtCommand);
  EXPECT_EQ(undo.PeekCommand(), oqcDelAtCaret);
  EXPECT_EQ(undo.PeekGroup(), group);
  const TQuarnUndoData* before = undo.UndoData().Items(undo.UndoData().Count() - 2);
  ASSERT_EQ(before->Type_(), audtLogPos);
  EXPECT_EQ(static_cast<const TQuarnUndoDataLogPos*>(before)->FCharPos, 2);

  undo.Undo();
  EXPECT_EQ(Text(), u"xy");
  EXPECT_EQ(CaretChar(), 2);
  EXPECT_NE(undo.PeekGroup(), group);
  EXPECT_TRUE(undo.RecordUndo());
}

TEST_F(Undo, MovesToTheSamePlaceLeaveOnePositionRecord) {
  doc.AppendPara(u"abc");
  doc.AppendPara(u"def");
  MoveTo(1, 3);
  const int32_t records = undo.UndoData().Count();
  MoveTo(1, 3);  // the caret stands there already: the before-move position repeats
  MoveTo(1, 3);
  EXPECT_EQ(undo.UndoData().Count(), records + 1);
  // Leaving records the place left, which is the one recorded; the new place is the next.
  MoveTo(0, 1);
  EXPECT_EQ(undo.UndoData().Count(), records + 1);
  MoveTo(1, 1);
  EXPECT_EQ(undo.UndoData().Count(), records + 2);
}

TEST_F(Undo, BoldOverRunsWithEqualPropertiesIsOneRecordAndUndoRestoresThem) {
  TQuarnLogPara* p = doc.AppendPara(u"ab");
  // Three runs of one paragraph, none combined, the middle one italic.
  p->Runs()->Add()->SetText(u"cd");
  p->Runs()->Add()->SetText(u"ef");
  p->Runs()->Reindex();
  ASSERT_EQ(p->Runs()->Count(), 3);
  Select(0, 1, 0, 7);
  Format(oqcFormatBold);
  ASSERT_EQ(undo.PeekUndo(), audtDocPropSel);
  const TQuarnUndoDataDocPropSel* rec = undo.AsDocPropSel();
  EXPECT_EQ(rec->FCharPos1, 1);
  EXPECT_EQ(rec->FCharPos2, 7);
  EXPECT_EQ(rec->FProp.Id, oqciBold);
  EXPECT_FALSE(rec->FProp.ValBool);
  EXPECT_EQ(undo.UndoData().Items(undo.UndoData().Count() - 2)->Type_(), audtSelection);

  for (int32_t cp = 1; cp < 7; ++cp) ASSERT_TRUE(TQuarnLogPos(p, cp).GetCHPX()->GetBold()) << cp;
  undo.Undo();
  for (int32_t cp = 1; cp < 7; ++cp) EXPECT_FALSE(TQuarnLogPos(p, cp).GetCHPX()->GetBold()) << cp;
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
}

TEST_F(Undo, BoldOverRunsWithDifferentValuesRestoresEachRun) {
  TQuarnLogPara* p = doc.AppendPara(u"ab");
  p->Runs()->Add()->SetText(u"cd");
  p->Runs()->Items(1)->AddCHPX()->SetAsBoolean(oqciBold, true);
  p->Runs()->Add()->SetText(u"ef");
  p->Runs()->Reindex();
  Select(0, 2, 0, 6);
  Format(oqcFormatBold);
  undo.Undo();
  const bool expected[] = {false, false, true, true, false, false};
  for (int32_t cp = 1; cp < 7; ++cp)
    EXPECT_EQ(TQuarnLogPos(p, cp).GetCHPX()->GetBold(), expected[cp - 1]) << "character " << cp;
}

TEST_F(Undo, ParagraphFormatUndoRestoresOwnAndMissingProperties) {
  struct Case {
    const char* name;
    bool ownPAPX;
  };
  for (const Case& c : {Case{"own properties", true}, Case{"no properties of its own", false}}) {
    SCOPED_TRACE(c.name);
    doc.Clear();
    undo.Clear();
    TQuarnLogPara* p = doc.AppendPara(u"text");
    if (c.ownPAPX) p->PAPX()->SetAsFloat(oqpiIndentLeft, 12);
    ASSERT_EQ(p->OwnPAPX() != nullptr, c.ownPAPX);
    MoveTo(0, 2);
    Command([&] {
      undo.RecordFormat(&doc, oqcFormatParaIndentLeft);
      doc.CmdFormat(oqcFormatParaIndentLeft, 40.0);
    });
    ASSERT_EQ(p->PAPX()->GetIndentLeft(), 40);
    ASSERT_EQ(undo.PeekUndo(), audtDocProp);
    EXPECT_EQ(undo.AsDocProp()->FNoOwnPAPX, !c.ownPAPX);
    undo.Undo();
    EXPECT_EQ(p->PAPX()->GetIndentLeft(), c.ownPAPX ? 12 : 0);
  }
}

TEST_F(Undo, DeletionAcrossParagraphsComesBackFirstAndTheCaretNext) {
  doc.AppendPara(u"one");
  doc.AppendPara(u"two");
  doc.AppendPara(u"three");
  Select(0, 2, 2, 3);
  Command([&] { doc.CmdDelete(oqcDelSelection); });
  ASSERT_EQ(Text(), u"oree");
  undo.Undo();
  EXPECT_EQ(Text(), u"one\r\ntwo\r\nthree");
  EXPECT_FALSE(undo.Empty());  // the caret's place is still to come
  undo.Undo();
  EXPECT_EQ(Text(), u"one\r\ntwo\r\nthree");
  // Where the caret stood before the deletion: the selection's end.
  EXPECT_EQ(CaretPara(), 2);
  EXPECT_EQ(CaretChar(), 3);
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
}

TEST_F(Undo, DeletionInsideAParagraphGivesBackItsRunsWithTheirFormat) {
  TQuarnLogPara* p = doc.AppendPara(u"ab");
  p->Runs()->Add()->SetText(u"CD");
  p->Runs()->Items(1)->AddCHPX()->SetAsBoolean(oqciBold, true);
  p->Runs()->Add()->SetText(u"ef");
  p->Runs()->Reindex();
  Select(0, 2, 0, 6);
  Command([&] { doc.CmdDelete(oqcDelSelection); });
  ASSERT_EQ(Text(), u"af");
  while (!undo.Empty() && Text() == u"af") undo.Undo();
  EXPECT_EQ(Text(), u"abCDef");
  p = doc.Paras()->GetParas(0);
  EXPECT_TRUE(TQuarnLogPos(p, 3).GetCHPX()->GetBold());
  EXPECT_FALSE(TQuarnLogPos(p, 2).GetCHPX()->GetBold());
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
}

TEST_F(Undo, EmptyListAnswersNothing) {
  undo.Clear();
  EXPECT_EQ(undo.PeekGroup(), -1);
  EXPECT_EQ(undo.PeekCommand(), oqcNone);
  EXPECT_EQ(undo.PeekUndo(), audtNone);
  EXPECT_EQ(undo.AsLogPos(), nullptr);
  undo.Undo();  // nothing to do
  EXPECT_TRUE(undo.RecordUndo());
}

TEST_F(Undo, NothingIsRecordedWhileDisabledOrReplaying) {
  doc.AppendPara(u"abc");
  undo.Clear();
  undo.SetEnabled(false);
  Type(u"x");
  EXPECT_TRUE(undo.Empty());
  EXPECT_EQ(undo.GroupCount(), 0);  // groups advance only while enabled

  undo.SetEnabled(true);
  undo.SetRecordUndo(true);  // a replay is running
  EXPECT_FALSE(undo.RecordUndo());
  Type(u"y");
  undo.Add(oqcControlNewPara);
  EXPECT_TRUE(undo.Empty());
  undo.SetRecordUndo(false);
  EXPECT_TRUE(undo.RecordUndo());
  undo.Add(oqcControlNewPara);
  EXPECT_EQ(undo.PeekCommand(), oqcControlNewPara);
}

TEST_F(Undo, ReplayBeyondTheDocumentRaisesTheListErrorAndLeavesTheListUsable) {
  doc.AppendPara(u"abc");
  MoveTo(0, 2);
  MoveTo(0, 3);
  const int32_t records = undo.UndoData().Count();
  // A position record naming a paragraph the document no longer has.
  undo.BeginUndo();
  undo.Add(oqcMovePos, TQuarnLogPos(doc.Paras()->GetParas(0), 1));
  static_cast<TQuarnUndoDataLogPos*>(undo.UndoData().Last())->FParaIndex = 7;
  undo.EndUndo();
  EXPECT_THROW(undo.Undo(), EListError);
  EXPECT_TRUE(undo.RecordUndo());
  EXPECT_EQ(undo.UndoData().Count(), records);  // the record that failed is gone, the others stay
  undo.Undo();                                  // the last move: back to where it started
  EXPECT_EQ(CaretChar(), 2);
  // Recording works again after the failure.
  MoveTo(0, 1);
  EXPECT_EQ(undo.UndoData().Count(), records);
}

TEST_F(Undo, ATableIndexThatNamesAParagraphRaisesTheListError) {
  doc.AppendPara(u"abc");
  undo.BeginUndo();
  TQuarnTable* t = doc.Paras()->AddTable(1, 1);
  t->GetCells(0, 0)->Paras()->First()->AppendPlainText(u"cell");
  undo.Add(oqcMovePos, TQuarnLogPos(t->GetCells(0, 0)->Paras()->First(), 2));
  ASSERT_EQ(undo.PeekUndo(), audtLogPosTable);
  static_cast<TQuarnUndoDataLogPosTable*>(undo.UndoData().Last())->FTableIndex = 0;
  undo.EndUndo();
  try {
    undo.Undo();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Para item is not table");
  }
  EXPECT_TRUE(undo.RecordUndo());
}

TEST_F(Undo, AFreedSubDocumentIsNeverReplayed) {
  doc.AppendPara(u"body");
  TQuarnLogDocEditor* header = doc.Headers()->AddDefault();
  header->Paras()->First()->AppendPlainText(u"head");
  TQuarnUndo::UnhookDocument(&doc);
  undo.HookDocument(header);
  header->CaretPos()->Reset(header->Paras()->First());
  Command([&] { header->InsertTextUI(u"x", true); });
  ASSERT_FALSE(undo.Empty());
  TQuarnUndo::UnhookDocument(header);
  doc.Headers()->DeleteDefault();
  EXPECT_EQ(undo.FocusDoc(), nullptr);
  // Every record of the freed header does nothing; the body is untouched.
  while (!undo.Empty()) undo.Undo();
  EXPECT_EQ(Text(), u"body");
}

TEST_F(Undo, DumpAndSelectionOfTheNewestPlace) {
  doc.AppendPara(u"abc");
  doc.AppendPara(u"def");
  Select(0, 2, 1, 3);
  TStringList lines;
  undo.DEBUG_Dump(lines);
  ASSERT_GT(lines.Count(), 0);
  EXPECT_EQ(lines[0], u"[Focus doc] Grp: 0");

  undo.BeginUndo();
  undo.Add(oqcSelectSelection, *doc.Selections()->GetItems(0));
  undo.EndUndo();
  TQuarnLogSelection s;
  undo.GetSelection(s);
  EXPECT_EQ(s.First()->Para(), doc.Paras()->GetParas(0));
  EXPECT_EQ(s.First()->CharPos(), 2);
  EXPECT_EQ(s.Last()->Para(), doc.Paras()->GetParas(1));
  EXPECT_EQ(s.Last()->CharPos(), 3);
}

TEST_F(Undo, EnterIsUndoneByJoiningTheParagraphsAgain) {
  struct Case {
    const char* name;
    int32_t emptyRuns;  // empty runs in front of the text
    const char16_t* text;
    int32_t at;
    const char16_t* split;
  };
  const Case cases[] = {
      {"inside the text", 0, u"abcd", 3, u"ab\r\ncd\r\nxy"},
      {"at the start", 0, u"abcd", 1, u"\r\nabcd\r\nxy"},
      // A line without characters but with empty runs left by earlier edits: the caret must
      // still go down to the new line, or undo has no mark in front of it to take away.
      {"on a line of empty runs", 2, u"", 1, u"\r\n\r\nxy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.Clear();
    undo.Clear();
    TQuarnLogPara* p = doc.AppendPara(c.text);
    for (int32_t i = 0; i < c.emptyRuns; ++i) p->Runs()->Insert(0);
    p->Runs()->Reindex();
    doc.AppendPara(u"xy");
    undo.EndUndo();
    MoveTo(0, c.at);
    Command([&] {
      doc.CmdControl(oqcControlNewPara);
      undo.Add(oqcControlNewPara);
    });
    ASSERT_EQ(Text(), c.split);
    EXPECT_EQ(CaretPara(), 1);
    undo.Undo();
    EXPECT_EQ(doc.Paras()->Count(), 2);
    EXPECT_EQ(doc.Paras()->GetParas(0)->GetPlainText(), c.text);
    EXPECT_EQ(CaretChar(), c.at);
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST_F(Undo, PasteIsUndoneToTheTextBeforeIt) {
  struct Case {
    const char* name;
    int32_t p1, c1, p2, c2;  // the selection, or the caret when both ends are equal
    const char16_t* clip;
    const char16_t* pasted;
  };
  const Case cases[] = {
      {"word in a paragraph", 0, 2, 0, 2, u"pq", u"apqbc\r\ndef"},
      {"line with its break at the end", 1, 4, 1, 4, u"line\r\n", u"abc\r\ndefline\r\n"},
      {"line over a selection", 0, 2, 0, 3, u"line\r\n", u"aline\r\nc\r\ndef"},
      {"two lines over a selection across paragraphs", 0, 3, 1, 2, u"one\r\ntwo", u"abone\r\ntwoef"},
      {"line with its break at a paragraph start", 1, 1, 1, 1, u"x\r\n", u"abc\r\nx\r\ndef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.Clear();
    undo.Clear();
    doc.AppendPara(u"abc");
    doc.AppendPara(u"def");
    undo.EndUndo();
    G_QuarnClipboard->OpenWrite();
    G_QuarnClipboard->SetAsText(c.clip);
    G_QuarnClipboard->Close();
    if (c.p1 == c.p2 && c.c1 == c.c2)
      MoveTo(c.p1, c.c1);
    else
      Select(c.p1, c.c1, c.p2, c.c2);
    const int32_t group = undo.GroupCount();
    Command([&] { doc.CmdClipboard(oqcClipboardPaste); });
    EXPECT_EQ(Text(), c.pasted);
    while (!undo.Empty() && undo.PeekGroup() >= group) undo.Undo();
    EXPECT_EQ(Text(), u"abc\r\ndef");
    EXPECT_TRUE(ModelInvariants(doc.Paras()));
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// Every run of the document as "kind:text[revision type/author/name/date]", one paragraph a line:
// what a tracked change leaves in the text, compared whole.
UString RunsOf(const TQuarnLogParas* AParas) {
  UString s;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    const TQuarnLogPara* p = AParas->GetParas(i);
    for (int32_t r = 0; r < p->Count(); ++r) {
      const TQuarnCharRun* run = p->GetItems(r);
      s += run->Type_() == acrtLinked ? u"mark:" : u"text:";
      s += run->Text();
      if (const TQuarnRevisionData* rev = run->Revision())
        s += u"[" + IntToStr(int32_t(rev->RevType())) + u"/" + rev->Author() + u"/" + rev->Name() + u"/" +
             FloatToStr(rev->Date()) + u"]";
      s += u" ";
    }
    s += u"\n";
  }
  return s;
}

// Undoing a paste that turned a tracked cut into a move gives the cut back as it was: the source a
// plain tracked deletion (its own records, no move marks), so that accepting or rejecting all
// afterwards does what it does after the cut alone, and pasting again is a move again.
TEST_F(Undo, UndoingAMovingPasteLeavesTheCutAsItWas) {
  struct Case {
    const char* name;
    int32_t d1, d2;          // a tracked deletion in the first paragraph before the cut (0: none)
    int32_t p1, c1, p2, c2;  // the cut
    int32_t atPara, atChar;  // where it is pasted (after the cut), 0 for the paragraph's end
  };
  const Case cases[] = {
      {"word pasted at the end of its paragraph", 0, 0, 0, 5, 0, 8, 0, 0},
      {"word pasted before its place", 0, 0, 0, 5, 0, 8, 0, 1},
      {"word pasted into the next paragraph", 0, 0, 0, 5, 0, 8, 1, 3},
      {"one letter pasted before its place", 0, 0, 0, 6, 0, 7, 0, 2},
      {"across paragraphs pasted at the end", 0, 0, 0, 5, 1, 3, 1, 0},
      // The cut takes in text an earlier deletion marked.
      {"over an earlier deletion", 9, 14, 0, 5, 0, 14, 1, 0},
  };
  const UString moveFrom = u"[" + IntToStr(int32_t(artMoveFrom));
  for (const Case& c : cases) {
    for (const TQuarnCommand decision : {oqcNone, oqcRevisionAcceptAll, oqcRevisionRejectAll}) {
      SCOPED_TRACE(testing::Message() << c.name << ", then command " << int(decision));
      UString expected;
      for (const bool paste : {false, true}) {
        doc.Clear();
        undo.Clear();
        doc.AppendPara(u"one two three");
        doc.AppendPara(u"four five");
        doc.Revision()->SetTrackChanges(true);
        undo.EndUndo();
        if (c.d1 > 0) {
          Select(0, c.d1, 0, c.d2);
          Command([&] { doc.CmdDelete(oqcDelSelection); });
        }
        Select(c.p1, c.c1, c.p2, c.c2);
        Command([&] { doc.CmdClipboard(oqcClipboardCut); });
        const UString afterCut = RunsOf(doc.Paras());
        if (paste) {
          auto pasteAt = [&] {
            TQuarnLogPara* at = doc.Paras()->GetParas(c.atPara);
            MoveTo(c.atPara, c.atChar > 0 ? c.atChar : at->EndOfParaPos());
            Command([&] { doc.CmdClipboard(oqcClipboardPaste); });
          };
          const int32_t group = undo.GroupCount();
          pasteAt();
          ASSERT_NE(RunsOf(doc.Paras()).find(moveFrom), UString::npos) << "not a move:\n"
                                                                       << S(RunsOf(doc.Paras()));
          while (!undo.Empty() && undo.PeekGroup() >= group) undo.Undo();
          EXPECT_EQ(S(RunsOf(doc.Paras())), S(afterCut));
          EXPECT_TRUE(ModelInvariants(doc.Paras()));
          if (decision == oqcNone) {
            pasteAt();
            EXPECT_NE(RunsOf(doc.Paras()).find(moveFrom), UString::npos) << "not a move again";
            EXPECT_TRUE(ModelInvariants(doc.Paras()));
          }
        }
        // Left undecided, two cuts differ in their records' times: compared above with the cut's own.
        if (decision == oqcNone) continue;
        doc.Revision()->SetTrackChanges(false);
        doc.CmdRevision(decision);
        if (!paste)
          expected = RunsOf(doc.Paras());
        else
          EXPECT_EQ(S(RunsOf(doc.Paras())), S(expected));
      }
    }
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// The runs and the paragraph properties of every paragraph: all a tracked deletion may change.
UString RunsAndMarksOf(const TQuarnLogParas* AParas) {
  UString s = RunsOf(AParas);
  for (int32_t i = 0; i < AParas->Count(); ++i)
    if (const TQuarnPAPX* x = AParas->GetParas(i)->OwnPAPX())
      s += IntToStr(i) + u":" + x->GetAsText() + u"\n";
  return s;
}

// With tracking on, a deletion or a cut leaves its text in place marked deleted (and takes out
// for real only text this author's pending insertion brought): undoing it gives back the text and
// the marks exactly as they were, once, never a second copy of the text.
TEST_F(Undo, UndoingATrackedDeletionOrCutRestoresTheTextAndMarksOnce) {
  struct Case {
    const char* name;
    TQuarnCommand cmd;       // oqcDelSelection, oqcDelCharLeft, oqcDelCharRight or oqcClipboardCut
    int32_t p1, c1, p2, c2;  // the selection (a caret when both ends are equal)
    int inserted;            // typed with tracking on at the start of the second paragraph: 0
                             // nothing, 1 "new ", 2 "new" and a paragraph mark
  };
  const Case cases[] = {
      {"a word", oqcDelSelection, 0, 5, 0, 8, 0},
      {"across paragraphs", oqcDelSelection, 0, 5, 2, 3, 0},
      {"backspace", oqcDelCharLeft, 0, 5, 0, 5, 0},
      {"delete forward", oqcDelCharRight, 0, 5, 0, 5, 0},
      {"a cut", oqcClipboardCut, 0, 5, 0, 8, 0},
      {"a cut across paragraphs", oqcClipboardCut, 0, 9, 1, 4, 0},
      // The own pending insertion goes for real, the rest is marked.
      {"over an own insertion", oqcDelSelection, 1, 2, 1, 9, 1},
      {"an own inserted paragraph and more", oqcDelSelection, 1, 1, 2, 3, 2},
      {"into an own inserted paragraph", oqcDelSelection, 0, 9, 1, 3, 2},
      {"backspace over an own insertion", oqcDelCharLeft, 1, 3, 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.Clear();
    undo.Clear();
    doc.AppendPara(u"one two three");
    doc.AppendPara(u"four five");
    doc.AppendPara(u"six");
    doc.Revision()->SetTrackChanges(true);
    undo.EndUndo();
    if (c.inserted > 0) {
      MoveTo(1, 1);
      Type(c.inserted == 1 ? u"new " : u"new");
      if (c.inserted == 2) Command([&] { doc.CmdControl(oqcControlNewPara); });
    }
    if (c.p1 == c.p2 && c.c1 == c.c2)
      MoveTo(c.p1, c.c1);
    else
      Select(c.p1, c.c1, c.p2, c.c2);
    const UString before = RunsAndMarksOf(doc.Paras());
    const UString text = Text();
    const int32_t group = undo.GroupCount();
    if (c.cmd == oqcClipboardCut)
      Command([&] { doc.CmdClipboard(oqcClipboardCut); });
    else
      Command([&] { doc.CmdDelete(c.cmd); });
    ASSERT_NE(S(RunsAndMarksOf(doc.Paras())), S(before)) << "nothing was deleted";
    // Text taken out for real moves the caret's place back with it.
    EXPECT_LE(CaretChar(), doc.CaretPos()->Para()->EndOfParaPos());
    while (!undo.Empty() && undo.PeekGroup() >= group) undo.Undo();
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(S(RunsAndMarksOf(doc.Paras())), S(before));
    EXPECT_TRUE(ModelInvariants(doc.Paras()));
    // The caret is back where the command found it.
    if (c.p1 == c.p2 && c.c1 == c.c2) {
      EXPECT_EQ(CaretPara(), c.p1);
      EXPECT_EQ(CaretChar(), c.c1);
    }
    doc.Revision()->SetTrackChanges(false);
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// The value a property has in a list, as a number (Booleans 0 and 1).
double PropValue(const TQuarnPropRow* ARow, const TQuarnPropList& AList) {
  TQuarnPropItem item;
  if (!ReadPropRow(ARow, AList, item)) return -1;
  return item.Kind == oqcitBoolean ? item.ValBool : item.Kind == oqcitFloat ? item.ValFloat : item.ValInt;
}

// The property each format command changes, as its users know it; every command has its row and
// every row names that property.
// Capitals and small capitals are a way of showing the text, not the text: typing, undoing,
// deleting, cutting and pasting (through the clipboard's formatted text and as plain text) in such
// runs keep the case the user typed.
TEST_F(Undo, EditsInRunsShownInCapitalsKeepTheStoredCase) {
  auto stored = [this] {
    UString s;
    TQuarnLogPara* p = doc.Paras()->GetParas(0);
    for (int32_t i = 0; i < p->Count(); ++i) s += p->GetItems(i)->RawText();
    return s;
  };
  for (const TQuarnChpId caps : {oqciSmallCaps, oqciAllCaps}) {
    SCOPED_TRACE(caps == oqciSmallCaps ? "small capitals" : "all capitals");
    doc.Clear();
    undo.Clear();
    TQuarnLogPara* p = doc.AppendPara(u"Mixed Case");
    p->Runs()->Items(0)->AddCHPX()->SetChpxAsBoolean(caps, true);
    undo.EndUndo();
    MoveTo(0, 3);
    Type(u"Xy");
    EXPECT_EQ(stored(), u"MiXyxed Case");
    undo.Undo();  // one typed character a command, so one undo each
    undo.Undo();
    EXPECT_EQ(stored(), u"Mixed Case");
    Type(u"Qz");
    EXPECT_EQ(stored(), u"MiQzxed Case");
    // A deletion and its undo, a cut and its paste, a copy pasted as plain text.
    Select(0, 1, 0, 5);
    Command([&] { doc.CmdDelete(oqcDelSelection); });
    while (!undo.Empty() && stored() != u"MiQzxed Case") undo.Undo();
    EXPECT_EQ(stored(), u"MiQzxed Case");
    Select(0, 1, 0, 5);
    Command([&] { doc.CmdClipboard(oqcClipboardCut); });
    EXPECT_EQ(stored(), u"xed Case");
    MoveTo(0, 5);
    Command([&] { doc.CmdClipboard(oqcClipboardPaste); });
    EXPECT_EQ(stored(), u"xed MiQzCase");
    Select(0, 9, 0, 13);
    Command([&] { doc.CmdClipboard(oqcClipboardCopy); });
    MoveTo(0, 1);
    Command([&] { doc.CmdClipboard(oqcClipboardPastePlain); });
    EXPECT_EQ(stored(), u"Casexed MiQzCase");
    EXPECT_TRUE(ModelInvariants(doc.Paras()));
  }
}

TEST(FormatTable, EveryCommandNamesItsProperty) {
  struct Case {
    TQuarnCommand cmd;
    TQuarnFormatFamily family;
    int32_t id;
  };
  const Case cases[] = {
      {oqcFormatFontName, affChar, oqciFontName},
      {oqcFormatColor, affChar, oqciColor},
      {oqcHighlightColor, affChar, oqciHighlightColor},
      {oqcFormatBold, affChar, oqciBold},
      {oqcFormatItalic, affChar, oqciItalic},
      {oqcFormatUnderline, affChar, oqciUnderline},
      {oqcFormatSubscript, affChar, oqciSubSuperscript},
      {oqcFormatSuperscript, affChar, oqciSubSuperscript},
      {oqcFormatSubSuperscript, affChar, oqciSubSuperscript},
      {oqcFormatStrikeThrough, affChar, oqciStrikeThrough},
      {oqcFormatFontSize, affChar, oqciSize},
      {oqcFormatDecFont, affChar, oqciSize},
      {oqcFormatIncFont, affChar, oqciSize},
      {oqcFormatParaColor, affPara, oqpiColor},
      {oqcFormatParaLeft, affPara, oqpiAlignment},
      {oqcFormatParaCenter, affPara, oqpiAlignment},
      {oqcFormatParaRight, affPara, oqpiAlignment},
      {oqcFormatParaJustify, affPara, oqpiAlignment},
      {oqcFormatParaIncIndentLeft, affPara, oqpiIndentLeft},
      {oqcFormatParaDecIndentLeft, affPara, oqpiIndentLeft},
      {oqcFormatParaIncIndentHanging, affPara, oqpiIndentHanging},
      {oqcFormatParaDecIndentHanging, affPara, oqpiIndentHanging},
      {oqcFormatParaIndentLeft, affPara, oqpiIndentLeft},
      {oqcFormatParaIndentRight, affPara, oqpiIndentRight},
      {oqcFormatParaIndentHanging, affPara, oqpiIndentHanging},
      {oqcFormatParaIndentFirstLine, affPara, oqpiIndentFirstLine},
      {oqcFormatParaLineSpacing, affPara, oqpiLineSpacing},
      {oqcFormatParaSpaceBefore, affPara, oqpiSpaceBefore},
      {oqcFormatParaSpaceAfter, affPara, oqpiSpaceAfter},
      {oqcFormatParaBulletNumbering, affPara, oqpiNumbering},
      {oqcFormatRemoveBulletNumbering, affPara, oqpiNumbering},
  };
  for (const Case& c : cases) EXPECT_NE(QuarnFormatRow(c.cmd), nullptr) << int(c.cmd);
  for (const TQuarnFormatRow& row : QuarnFormatRows()) {
    auto it =
        std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return c.cmd == row.Cmd; });
    ASSERT_NE(it, std::end(cases)) << int(row.Cmd);
    EXPECT_EQ(row.Family, it->family) << int(row.Cmd);
    EXPECT_EQ(row.Id, it->id) << int(row.Cmd);
  }
}

// Every row of the format command table that the undo saves for: its command changes the row's
// property over a selected paragraph, and one undo gives every character (or the paragraph) the
// value it had. A row naming the wrong property, kind or value form fails here.
TEST_F(Undo, EveryFormatCommandIsTakenBackByUndo) {
  for (const TQuarnFormatRow& row : QuarnFormatRows()) {
    if (!row.Undo || row.Form == affClear || row.Form == affObject) continue;
    SCOPED_TRACE(testing::Message() << "command " << int(row.Cmd) << ", form " << row.Form);
    doc.Clear();
    undo.Clear();
    TQuarnLogPara* p = doc.AppendPara(u"abc def");
    // Own indents to step down from; the undo keeps only paragraphs with properties of their own.
    p->AddPAPX()->AddFloat(oqpiIndentLeft, 100);
    p->AddPAPX()->AddFloat(oqpiIndentHanging, 100);
    undo.EndUndo();
    Select(0, 1, 0, 8);
    const bool chars = row.Family == affChar;
    const TQuarnPropRow* prop = chars ? ChpRow(row.Id) : PapRow(row.Id);
    auto value = [&](int32_t ACharPos) {
      return chars ? PropValue(prop, *TQuarnLogPos(p, ACharPos).GetCHPX()) : PropValue(prop, *p->PAPX());
    };
    const double before = value(1);
    Command([&] {
      undo.RecordFormat(&doc, row.Cmd);
      if (row.Form == affInteger)
        doc.CmdFormat(row.Cmd, row.Count > 0 ? row.Count - 1 : int32_t(0x123456));
      else if (row.Form == affFloat)
        doc.CmdFormat(row.Cmd, 42.0);
      else
        doc.CmdFormat(row.Cmd);
    });
    if (!(row.Form == affConst && row.Value == before)) {
      EXPECT_NE(value(1), before) << "nothing changed";
    }
    undo.Undo();
    for (int32_t cp = 1; cp < 8; ++cp) EXPECT_EQ(value(cp), before) << "at " << cp;
    EXPECT_TRUE(ModelInvariants(doc.Paras()));
  }
}

}  // namespace
}  // namespace quarn
