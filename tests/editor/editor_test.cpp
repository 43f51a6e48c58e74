// The editor controller on the test surface (12 pt at 72 ppi: characters 6 px, rows 12 px high).
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/streams.h"
#include "docx/docx_install.h"
#include "editor/editor.h"
#include "editor/graphic_editor.h"
#include "editor/keys.h"
#include "editor/macro.h"
#include "editor/mouse_responder.h"
#include "editor/row_editor.h"
#include "editor/spell_check.h"
#include "editor/undo.h"
#include "layout/log_phy_position.h"
#include "layout/paginate_doc.h"
#include "layout/phy_pages.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "editor/format_registry.h"
#include "model/document/seams.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/char_runs.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/tables.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// An editor whose host inserts a plain rectangle for every preset shape.
class TestEditor : public TQuarnEditor {
 public:
  using TQuarnEditor::TQuarnEditor;
  TQuarnGraphicObj* InsertShape(TQuarnLogPara* APara, int32_t AShapeId) override {
    LastShapeId = AShapeId;
    auto* gr = new TQuarnGraphicRectangle();
    gr->SetHorizPosRel(HorizRel);
    gr->SetVertPosRel(VertRel);
    return APara->AddGraphic(gr);
  }
  int32_t LastShapeId = -1;
  TQuarnGrObjHorizPosRelative HorizRel = agohprColumn;
  TQuarnGrObjVertPosRelative VertRel = agovprParagraph;
};

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : G(72), Screen(0, 0, 599, 1999) {
    G.SetSize(600, 2000);
    Opts.SetUndoEnabled(true);
    E = std::make_unique<TestEditor>(&Errors, &G, &Opts, &Screen);
    TQuarnLogDocEditor* doc = E->MainDoc();
    doc->MasterCHP()->SetSize(12);
    TQuarnSEP* sep = doc->SEP();
    sep->SetPageWidth(300);
    sep->SetPageHeight(400);
    sep->SetMargLeft(20);
    sep->SetMargRight(20);
    sep->SetMargTop(20);
    sep->SetMargBottom(20);
    sep->SetMargHeader(10);
    sep->SetMargFooter(10);
    E->Invalidate();
  }

  // Replaces the document's text by one paragraph per line, the caret at the start.
  void SetText(std::initializer_list<const char16_t*> ALines) {
    TQuarnLogDocEditor* doc = E->MainDoc();
    E->BeginUpdate();
    doc->Clear();
    for (const char16_t* line : ALines) doc->AppendPara(line);
    E->EndUpdate();
    E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(doc->Paras()->GetParas(0), 1)));
    E->Invalidate();
  }
  TQuarnLogPara* Para(int32_t AIndex) const { return E->MainDoc()->Paras()->GetParas(AIndex); }
  // A surface point just right of where the caret stands at the position, in its row: the
  // caret is put there first and measured by the caret row editor.
  void PointOf(TQuarnLogPara* APara, int32_t ACharPos, double& AX, double& AY) const {
    E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(APara, ACharPos)));
    TQuarnPhyPage* page = E->MainDoc()->Pages()->FindPage(APara);
    ASSERT_NE(page, nullptr);
    AX = page->AbsCX1() + E->CaretRow()->CaretX() + 1;
    AY = page->AbsCY1() + E->CaretRow()->CaretY() - E->CaretRow()->CaretH() / 2;
  }
  std::string TempPath(const std::string& AName) const {
    return (fs::temp_directory_path() / ("quarn_editor_" + std::to_string(::getpid()) + "_" + AName))
        .string();
  }

  TQuarnErrorManager Errors;
  TQuarnGDITest G;
  TQuarnArea Screen;
  TQuarnSysOptions Opts;
  std::unique_ptr<TestEditor> E;
};

// --- update cycle -----------------------------------------------------------------------------

TEST_F(EditorTest, EveryOutermostCommandRunsExactlyOneUpdateCycle) {
  SetText({u"alpha beta", u"gamma"});
  struct Case {
    const char* Name;
    std::function<void(TQuarnEditor&)> Run;
  };
  const Case cases[] = {
      {"typed character", [](TQuarnEditor& e) { e.KeyPress(u'x'); }},
      {"move", [](TQuarnEditor& e) { e.CommandUI(oqcMoveCharRight); }},
      {"command with a value",
       [](TQuarnEditor& e) { e.CommandUI(oqcInsertAtCaret, TQuarnCommandValue::Text(u"yz")); }},
      {"nested command", [](TQuarnEditor& e) { e.CommandUI(oqcSelectWord); }},
      {"undo", [](TQuarnEditor& e) { e.CommandUI(oqcControlUndo); }},
      {"mouse down", [](TQuarnEditor& e) { e.MouseCommand(oqcMouseDown, QuarnSsLeft, 60, 40); }},
  };
  for (const Case& c : cases) {
    const int64_t before = E->UpdateCount();
    const int64_t paintsBefore = E->PaintCount();
    const int64_t paginationsBefore = E->Paginator()->PaginateCount();
    c.Run(*E);
    EXPECT_EQ(E->UpdateCount() - before, 1) << c.Name;
    EXPECT_EQ(E->PaintCount() - paintsBefore, 1) << c.Name;
    EXPECT_LE(E->Paginator()->PaginateCount() - paginationsBefore, 1) << c.Name;
    EXPECT_EQ(E->ActiveCommandCount(), 0) << c.Name;
    EXPECT_FALSE(E->PendingUpdateUI()) << c.Name;
  }
  // The null command runs its bracket but no cycle.
  const int64_t before = E->UpdateCount();
  E->CommandUI(oqcNone);
  EXPECT_EQ(E->UpdateCount(), before);
}

// The document stays dirty until it is saved; only a change since the last layout, of the text
// or of what the layout is made from, lays the pages out again.
TEST_F(EditorTest, OnlyAChangeSinceTheLastLayoutPaginates) {
  SetText({u"alpha beta", u"gamma"});
  E->KeyPress(u'x');
  ASSERT_TRUE(E->MainDoc()->Dirty());
  struct Case {
    const char* Name;
    std::function<void()> Run;
    int64_t Paginations;
  };
  const Case cases[] = {
      {"caret move after an edit", [this] { E->CommandUI(oqcMoveCharRight); }, 0},
      {"vertical move", [this] { E->CommandUI(oqcMoveLineDown); }, 0},
      {"typed character", [this] { E->KeyPress(u'y'); }, 1},
      {"move after the typing", [this] { E->CommandUI(oqcMoveCharLeft); }, 0},
      {"zoom", [this] { E->CommandUI(oqcControlZoom, TQuarnCommandValue::Double(1.5)); }, 1},
      {"page width set without a dirty mark",
       [this] {
         E->MainDoc()->SEP()->SetPageWidth(360);
         E->CommandUI(oqcMoveCharRight);
       },
       1},
      {"web layout", [this] { E->CommandUI(oqcControlLayoutWeb); }, 1},
      {"move in the web layout", [this] { E->CommandUI(oqcMoveCharRight); }, 0},
      // A print or preview paginates the same document on its own and replaces the rows and
      // pages the screen shows: the next cycle lays out again, whatever the dirty state.
      {"another paginator laid the document out",
       [this] {
         TQuarnPaginatorDoc other(E->MainDoc(), E->GDI(), nullptr);
         other.Paginate(E->MainDoc(), 200, true);
         E->CommandUI(oqcMoveCharRight);
       },
       1},
  };
  for (const Case& c : cases) {
    const int64_t paints = E->PaintCount();
    const int64_t paginations = E->Paginator()->PaginateCount();
    c.Run();
    EXPECT_EQ(E->Paginator()->PaginateCount() - paginations, c.Paginations) << c.Name;
    EXPECT_EQ(E->PaintCount() - paints, 1) << c.Name;
  }
}

TEST_F(EditorTest, MacroReplaysAsOneOuterCommand) {
  SetText({u""});
  E->CommandUI(oqcControlMacroRecord);
  E->KeyPress(u'a');
  E->KeyPress(u'b');
  E->KeyPress(u'\x07');  // recorded, changes no text
  E->CommandUI(oqcMoveCharLeft);
  E->CommandUI(oqcControlMacroRecord);
  ASSERT_EQ(E->Macro()->Count(), 4);
  EXPECT_EQ(Para(0)->GetText(), u"ab");

  const int64_t before = E->UpdateCount();
  E->CommandUI(oqcControlMacroPlay);
  EXPECT_EQ(E->UpdateCount() - before, 1);
  EXPECT_EQ(Para(0)->GetText(), u"aabb");
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 3);
  // Playing adds nothing to the macro, and the macro commands never enter it.
  EXPECT_EQ(E->Macro()->Count(), 4);
  // Undo takes the replay back one played command at a time: the caret move first, then "b".
  E->CommandUI(oqcControlUndo);
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(Para(0)->GetText(), u"aab");
}

TEST_F(EditorTest, AnExceptionInsideACommandDoesNotFreezeTheScreen) {
  SetText({u"text"});
  E->SetOnExtCommand([](void*, TQuarnCommand ACmd, bool&) {
    if (ACmd == oqcExternalDocStruct) throw std::runtime_error("host failed");
  });
  EXPECT_THROW(E->CommandUI(oqcExternalDocStruct), std::runtime_error);
  EXPECT_EQ(E->ActiveCommandCount(), 0);
  const int64_t before = E->UpdateCount();
  E->KeyPress(u'x');
  EXPECT_EQ(E->UpdateCount() - before, 1);
  EXPECT_EQ(Para(0)->GetText(), u"xtext");
  // The undo group of the failed command was closed too: undo takes back the character only.
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(Para(0)->GetText(), u"text");
}

TEST_F(EditorTest, ListenersAreToldOnceAndTheirCommandsDoNotRecurse) {
  SetText({u"abcdef"});
  int calls = 0;
  int moves = 0;
  E->AddCmdListener(nullptr);  // empty entries are skipped
  E->AddCmdListener([&](void* ASender, TQuarnCommand ACmd, bool&) {
    ++calls;
    EXPECT_EQ(ASender, E.get());
    EXPECT_EQ(ACmd, oqcFormat);
    // A listener that issues a command: the command runs, its update follows once, after.
    if (moves < 2) {
      ++moves;
      E->CommandUI(oqcMoveCharRight);
    }
  });
  E->CommandUI(oqcMoveCharRight);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 4);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(E->ActiveCommandCount(), 0);
  EXPECT_FALSE(E->PendingUpdateUI());
  E->ClearCmdListener();
  E->CommandUI(oqcMoveCharRight);
  EXPECT_EQ(calls, 3);
}

TEST_F(EditorTest, RemovingAListenerLeavesTheOthersInTheirOrder) {
  SetText({u"abc"});
  std::string told;
  auto listener = [&](char AName) { return [&told, AName](void*, TQuarnCommand, bool&) { told += AName; }; };
  const TQuarnCmdListenerId a = E->AddCmdListener(listener('a'));
  const TQuarnCmdListenerId b = E->AddCmdListener(listener('b'));
  const TQuarnCmdListenerId c = E->AddCmdListener(listener('c'));
  EXPECT_TRUE(E->RemoveCmdListener(b));
  EXPECT_FALSE(E->RemoveCmdListener(b));
  EXPECT_FALSE(E->RemoveCmdListener(9999));
  E->CommandUI(oqcMoveCharRight);
  EXPECT_EQ(told, "ac");

  // Removed while the listeners are told: itself (as an action list bound to another writer
  // does) and one further down, which is then not told; one added is told from the next cycle.
  told.clear();
  TQuarnCmdListenerId self = 0, later = 0;
  self = E->AddCmdListener([&](void*, TQuarnCommand, bool&) {
    told += 's';
    EXPECT_TRUE(E->RemoveCmdListener(self));
    EXPECT_TRUE(E->RemoveCmdListener(later));
    E->AddCmdListener(listener('n'));
  });
  later = E->AddCmdListener(listener('e'));
  E->AddCmdListener(listener('d'));
  E->CommandUI(oqcMoveCharRight);
  EXPECT_EQ(told, "acsd");
  told.clear();
  E->CommandUI(oqcMoveCharLeft);
  EXPECT_EQ(told, "acdn");
  EXPECT_TRUE(E->RemoveCmdListener(a));
  EXPECT_TRUE(E->RemoveCmdListener(c));
  told.clear();
  E->CommandUI(oqcMoveCharLeft);
  EXPECT_EQ(told, "dn");
  // A listener that clears the list: the ones after it are not told, none is left.
  E->ClearCmdListener();
  E->AddCmdListener([&](void*, TQuarnCommand, bool&) {
    told += 'x';
    E->ClearCmdListener();
  });
  E->AddCmdListener(listener('y'));
  told.clear();
  E->CommandUI(oqcMoveCharLeft);
  E->CommandUI(oqcMoveCharLeft);
  EXPECT_EQ(told, "x");
}

TEST_F(EditorTest, VerticalMovesRestoreTheRememberedX) {
  SetText({u"0123456789abcdef", u"0123", u"0123456789abcdef"});
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 11)));
  E->CommandUI(oqcMoveLineDown);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(1));
  E->CommandUI(oqcMoveLineDown);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(2));
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 11);
  // A horizontal move remembers its own x: up and down again keep the new column.
  E->CommandUI(oqcMoveCharRight);
  E->CommandUI(oqcMoveLineUp);
  E->CommandUI(oqcMoveLineUp);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(0));
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 12);
  // Selecting downwards through the short line: the selection's end follows the restored x.
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 11)));
  E->CommandUI(oqcSelectLineDown);
  E->CommandUI(oqcSelectLineDown);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(2));
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 11);
  ASSERT_TRUE(E->Selections()->HasSelection());
  EXPECT_EQ(E->Selections()->GetItems(E->Selections()->Count() - 1)->GetPlainText(),
            u"abcdef\r\n0123\r\n0123456789");
}

TEST_F(EditorTest, AVerticalMoveIntoAnotherColumnRemembersThatColumnsX) {
  // Pagination lays out one column (no row has a column); rows of a column layout carry their
  // column, set here by hand. Row 0 stands in column 0, row 1 in column 1 starting at x 60.
  SetText({u"0123456789abcdef", u"0123456789abcdef", u"0123456789abcdef"});
  auto row = [&](int32_t APara) { return Para(APara)->Rows()->GetItems(0); };
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 3)));
  const int32_t col0 = row(0)->Col(), col1 = row(1)->Col();
  const auto colX1 = row(1)->ColX();
  row(0)->SetCol(0);
  row(1)->SetCol(1);
  row(1)->SetColX(60);
  E->CommandUI(oqcMoveLineDown);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(1));
  EXPECT_DOUBLE_EQ(E->CaretRow()->PrevCaretX(), 60);
  // Within one column, or without columns, the remembered x stays the one of the start. A caret
  // move lays nothing out again, so the columns set above go back to the one-column layout here.
  row(0)->SetCol(col0);
  row(1)->SetCol(col1);
  row(1)->SetColX(colX1);
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(1), 3)));
  const double x = E->CaretRow()->PrevCaretX();
  E->CommandUI(oqcMoveLineDown);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(2));
  EXPECT_EQ(E->CaretRow()->PrevCaretX(), x);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 3);
}

// --- rows after the runs changed -------------------------------------------------------------

// Bold at a bare caret leaves an empty run that the next typed character merges away; the caret
// move that follows the typing must not walk the rows laid out on that run.
TEST_F(EditorTest, TypingAfterCaretFormattingReadsNoRowsOfMergedRuns) {
  SetText({u""});
  E->KeyPress(u'a');
  E->KeyPress(u'b');
  E->CommandUI(oqcControlNewPara);
  E->CommandUI(oqcFormatBold);
  E->KeyPress(u'c');
  E->KeyPress(u'd');
  EXPECT_EQ(Para(0)->GetPlainText(), u"ab");
  EXPECT_EQ(Para(1)->GetPlainText(), u"cd");
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(1));
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 3);
  // The rows were laid out again on the merged runs.
  ASSERT_EQ(Para(1)->Rows()->Count(), 1);
  EXPECT_EQ(Para(1)->Rows()->GetItems(0)->Len(), 2);
}

// Every command that merges, deletes or moves runs and then moves the caret, within one outer
// command: none may read the rows laid out on the runs before the change.
TEST_F(EditorTest, CaretMovesAfterRunChangesReadNoStaleRows) {
  auto select = [](TQuarnEditor& e, TQuarnLogPara* APara, int32_t AFrom, int32_t ACount) {
    e.CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(APara, AFrom)));
    for (int32_t i = 0; i < ACount; ++i) e.CommandUI(oqcSelectCharRight);
  };
  struct Case {
    const char* Name;
    std::initializer_list<const char16_t*> Text;
    std::function<void()> SetUp, Run;
    std::u16string Para0;
    int32_t CaretPara, CaretPos;
  };
  const Case cases[] = {
      {"typing into an empty paragraph after bold at the caret",
       {u""},
       [this] { E->CommandUI(oqcFormatBold); },
       [this] { E->KeyPress(u'x'); },
       u"x",
       0,
       2},
      {"Enter after bold at the caret at a paragraph's end",
       {u"ab"},
       [this] {
         E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 3)));
         E->CommandUI(oqcFormatBold);
       },
       [this] { E->CommandUI(oqcControlNewPara); },
       u"ab",
       1,
       1},
      {"deleting a selected bold last run",
       {u"abcd"},
       [&] {
         select(*E, Para(0), 3, 2);
         E->CommandUI(oqcFormatBold);
         select(*E, Para(0), 3, 2);
       },
       [this] { E->CommandUI(oqcDelSelection); },
       u"ab",
       0,
       3},
      {"typing over a selected bold last run",
       {u"abcd"},
       [&] {
         select(*E, Para(0), 3, 2);
         E->CommandUI(oqcFormatBold);
         select(*E, Para(0), 3, 2);
       },
       [this] { E->KeyPress(u'x'); },
       u"abx",
       0,
       4},
      {"Backspace joining a paragraph to one that ends in a bold run",
       {u"abcd", u"ef"},
       [&] {
         select(*E, Para(0), 3, 2);
         E->CommandUI(oqcFormatBold);
         E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(1), 1)));
       },
       [this] { E->CommandUI(oqcDelCharLeft); },
       u"abcdef",
       0,
       5},
      {"undoing typing after bold at the caret",
       {u""},
       [this] {
         E->CommandUI(oqcFormatBold);
         E->KeyPress(u'x');
       },
       [this] { E->CommandUI(oqcControlUndo); },
       u"",
       0,
       1},
      {"a macro typing after bold at the caret, then moving a line down",
       {u"", u"ab"},
       [this] {
         E->CommandUI(oqcFormatBold);
         E->CommandUI(oqcControlMacroRecord);
         E->KeyPress(u'x');
         E->CommandUI(oqcMoveLineDown);
         E->CommandUI(oqcControlMacroRecord);
         SetText({u"", u"ab"});
         E->CommandUI(oqcFormatBold);
       },
       [this] { E->CommandUI(oqcControlMacroPlay); },
       u"x",
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    c.SetUp();
    c.Run();
    EXPECT_EQ(Para(0)->GetPlainText(), c.Para0);
    TQuarnCaretLogPhyPosition* caret = E->FocusDoc()->CaretPos();
    EXPECT_EQ(caret->Para(), Para(c.CaretPara));
    EXPECT_EQ(caret->CharPos(), c.CaretPos);
    // The next cycle laid the changed paragraph out again: its one row covers its text.
    ASSERT_EQ(Para(0)->Rows()->Count(), 1);
    EXPECT_EQ(Para(0)->Rows()->GetItems(0)->Len(), static_cast<int32_t>(c.Para0.size()));
  }
}

// --- focus documents --------------------------------------------------------------------------

TEST_F(EditorTest, FootnoteInsertFocusesTheNoteWithTheCaretAtItsLineEnd) {
  SetText({u"body text"});
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 5)));
  const int64_t updates = E->UpdateCount(), paints = E->PaintCount();
  E->CommandUI(oqcInsertFootnote);
  // The caret's move to the line end runs inside the one update cycle of the command.
  EXPECT_EQ(E->UpdateCount() - updates, 1);
  EXPECT_EQ(E->PaintCount() - paints, 1);
  TQuarnLogDocEditor* notes = E->MainDoc()->Footnotes();
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(E->FocusDoc(), notes);
  TQuarnCaretLogPhyPosition* caret = notes->CaretPos();
  ASSERT_NE(caret->Para(), nullptr);
  EXPECT_EQ(caret->Para(), E->MainDoc()->FootnotesList()->LastAdded()->FNotePara());
  EXPECT_EQ(caret->CharPos(), caret->Para()->EndOfParaPos());
  // Typing goes into the note.
  E->KeyPress(u'n');
  EXPECT_NE(caret->Para()->GetText().find(u'n'), UString::npos);
  EXPECT_EQ(Para(0)->GetText().find(u'n'), UString::npos);
}

TEST_F(EditorTest, NewDocAndLoadsResetTheFocusUndoAndGraphicEditor) {
  SetText({u"abc"});
  E->CommandUI(oqcControlEditHeader);
  TQuarnLogDocEditor* header = E->MainDoc()->Headers()->Default_();
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(E->FocusDoc(), header);
  E->KeyPress(u'h');
  E->CommandUI(oqcControlMacroRecord);
  E->KeyPress(u'i');
  E->CommandUI(oqcControlNewDoc);
  EXPECT_EQ(E->FocusDoc(), E->MainDoc());
  EXPECT_TRUE(E->MainDoc()->Focused());
  EXPECT_EQ(E->Macro()->Count(), 0);
  // Nothing of the old document is left to undo, and typing works on the new one.
  E->CommandUI(oqcControlUndo);
  E->KeyPress(u'z');
  EXPECT_EQ(Para(0)->GetText(), u"z");
  EXPECT_FALSE(E->IsEditingGraphic());
}

TEST_F(EditorTest, CommandsThatMustNotActLeaveTheDocumentAlone) {
  SetText({u"one", u"two", u"three"});
  // Table commands outside a table cell.
  E->CommandUI(oqcTableInsertColsLeft);
  E->CommandUI(oqcTableDeleteCol);
  EXPECT_EQ(E->MainDoc()->GetFileText(), u"one\r\ntwo\r\nthree\r\n");
  // Page down on the last row stays on it.
  E->CommandUI(oqcMoveEndOfDoc);
  TQuarnLogPara* last = E->FocusDoc()->CaretPos()->Para();
  EXPECT_EQ(last, Para(2));
  E->CommandUI(oqcMovePgDown);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), last);
  // Without a host handler external commands do nothing.
  E->CommandUI(oqcExternalFindNext);
  EXPECT_EQ(E->ActiveCommandCount(), 0);
}

TEST_F(EditorTest, HtmlFromAStreamReplacesTheFocusDocumentOnly) {
  SetText({u"body"});
  E->CommandUI(oqcControlEditHeader);
  TQuarnLogDocEditor* header = E->FocusDoc();
  ASSERT_NE(header, E->MainDoc());
  TMemoryStream html;
  const std::string text = "<html><body><p>head line</p></body></html>";
  html.Write(text.data(), int64_t(text.size()));
  html.Seek(0, soBeginning);
  int reads = 0;
  E->SetOnAfterRead([&](void*) { ++reads; });
  E->LoadFromStreamHTML(html);
  EXPECT_EQ(reads, 1);
  EXPECT_NE(header->GetFileText().find(u"head line"), UString::npos);
  EXPECT_EQ(E->MainDoc()->GetFileText(), u"body\r\n");
}

// --- hit testing and clicks -------------------------------------------------------------------

TEST_F(EditorTest, HeaderHitsFollowTheHeaderKindAndWebLayout) {
  TQuarnLogDocEditor* doc = E->MainDoc();
  E->BeginUpdate();
  doc->Clear();
  for (int i = 0; i < 40; ++i) doc->AppendPara(u"line of text");
  TQuarnLogDocEditor* def = doc->Headers()->AddDefault();
  TQuarnLogDocEditor* even = doc->Headers()->AddEven();
  def->Paras()->GetParas(0)->InsertText(u"default", 1);
  even->Paras()->GetParas(0)->InsertText(u"even", 1);
  E->EndUpdate();
  E->Invalidate();
  ASSERT_GE(doc->Pages()->Count(), 2);
  TQuarnPhyPage* page1 = doc->Pages()->GetItems(1);
  TQuarnPhyPage* page0 = doc->Pages()->GetItems(0);
  // A point in the header band, between the header margin and the body.
  const double x1 = page1->AbsCX1() + 5, y1 = page1->AbsY1() + 14;
  const double x0 = page0->AbsCX1() + 5, y0 = page0->AbsY1() + 14;
  EXPECT_EQ(E->XYToDoc(x1, y1), even);
  EXPECT_EQ(E->XYToDoc(x0, y0), def);
  EXPECT_EQ(E->GetHeader(1), even);
  EXPECT_EQ(E->GetHeader(2), def);

  // A click there focuses the header.
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x1), int32_t(y1));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x1), int32_t(y1));
  EXPECT_EQ(E->FocusDoc(), even);

  E->CommandUI(oqcControlLayoutWeb);
  EXPECT_NE(E->XYToDoc(x1, y1), even);
  EXPECT_NE(E->XYToDoc(x0, y0), def);
  E->CommandUI(oqcControlLayoutPrint);
  EXPECT_FALSE(doc->DOP()->WebLayout());
}

// A page with a header: the header answers only in its own band, so clicks, double clicks and
// typing in the body go to the body (the header's page once spanned the whole page).
TEST_F(EditorTest, AClickInTheBodyOfAPageWithAHeaderStaysInTheBody) {
  E->LoadFromFile(U(TestDataPath("ui/header_click.docx")));
  TQuarnLogDocEditor* doc = E->MainDoc();
  TQuarnLogDocEditor* header = doc->Headers()->Default_();
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(doc->Paras()->Count(), 12);
  double x = 0, y = 0;
  PointOf(Para(7), 16, x, y);  // before "eight"
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 1)));
  EXPECT_EQ(E->XYToDoc(x, y), doc);
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(y));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
  ASSERT_EQ(E->FocusDoc(), doc);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(7));
  E->KeyPress(u'A');
  EXPECT_EQ(Para(7)->GetPlainText(), u"body paragraph Aeight");
  EXPECT_EQ(header->GetFileText(), u"Header line\r\n");
  // A double click selects the body's word.
  E->MouseCommand(oqcMouseDown, QuarnSsLeft | QuarnSsDouble, int32_t(x), int32_t(y));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
  ASSERT_EQ(E->FocusDoc(), doc);
  ASSERT_TRUE(E->Selections()->HasSelection());
  EXPECT_EQ(E->Selections()->GetItems(0)->GetPlainText(), u"Aeight");
  // The header still answers in its band above the body, and the body again below it (the pages
  // are laid out anew after each edit).
  TQuarnPhyPage* page = doc->Pages()->GetItems(0);
  const double bodyTop = page->AbsCY1();
  const double band = (page->AbsY1() + bodyTop) / 2;
  ASSERT_LT(band, bodyTop);
  EXPECT_EQ(E->XYToDoc(x, band), header);
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(band));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(band));
  EXPECT_EQ(E->FocusDoc(), header);
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(y));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
  EXPECT_EQ(E->FocusDoc(), doc);
  EXPECT_EQ(E->XYToDoc(x, bodyTop + 2), doc);
}

// A document whose narrow first section and wide last one share a header: a click in the header
// of either page finds the header laid out at that page's width, whichever page was painted or
// clicked last. Its right-aligned word ends at each page's right margin, so a click just inside
// that margin lands at the word's end.
TEST_F(EditorTest, AHeaderIsHitAtTheWidthOfItsPage) {
  E->LoadFromFile(U(TestDataPath("docx_pdf/xml_header_widths_narrow_first.docx")));
  TQuarnLogDocEditor* doc = E->MainDoc();
  TQuarnLogDocEditor* header = doc->Headers()->Default_();
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(doc->Pages()->Count(), 2);
  for (int32_t i : {0, 1, 0, 1}) {
    SCOPED_TRACE(i);
    TQuarnPhyPage* page = doc->Pages()->GetItems(i);
    // The word's line stands 25 to 45 pt down the page (one pixel a point here).
    const double x = page->AbsCX2() - 2, y = page->AbsY1() + 35;
    ASSERT_EQ(E->XYToDoc(x, y), header);
    E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(y));
    E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
    ASSERT_EQ(E->FocusDoc(), header);
    EXPECT_EQ(header->CaretPos()->Para(), header->Paras()->GetParas(0));
    EXPECT_GE(header->CaretPos()->CharPos(), 9);
  }
}

TEST_F(EditorTest, ClicksPlaceTheCaretOnlyForTheLeftButtonOnARow) {
  SetText({u"hello world", u"second"});
  double x = 0, y = 0;
  PointOf(Para(1), 4, x, y);
  struct Case {
    const char* Name;
    uint16_t Shift;
    double X, Y;
    TQuarnLogPara* Para;
    int32_t CharPos;
  };
  TQuarnPhyPage* page = E->MainDoc()->Pages()->GetItems(0);
  const Case cases[] = {
      {"left click on a row", QuarnSsLeft, x, y, Para(1), 4},
      {"right button", QuarnSsRight, x - 18, y, Para(0), 1},
      {"between the pages", QuarnSsLeft, x, page->AbsY2() + 3, Para(0), 1},
      // The page maps every y to a row, gaps and the space below the text to the row above.
      {"below the last row", QuarnSsLeft, x, page->AbsCY2() - 30, Para(1), 4},
      {"outside every page", QuarnSsLeft, -50, -50, Para(0), 1},
      {"extreme coordinates", QuarnSsLeft, -2147483648.0, 2147483647.0, Para(0), 1},
  };
  for (const Case& c : cases) {
    E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 1)));
    E->MouseCommand(oqcMouseDown, c.Shift, int32_t(c.X), int32_t(c.Y));
    E->MouseCommand(oqcMouseUp, c.Shift, int32_t(c.X), int32_t(c.Y));
    EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), c.Para) << c.Name;
    EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), c.CharPos) << c.Name;
  }
  // Dragging from the caret selects up to the point under the mouse.
  PointOf(Para(1), 4, x, y);
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 7)));
  E->MouseCommand(oqcSelectToXY, QuarnSsLeft, int32_t(x), int32_t(y));
  ASSERT_TRUE(E->Selections()->HasSelection());
  EXPECT_EQ(E->Selections()->GetItems(0)->GetPlainText(), u"world\r\nsec");
  // A double click selects the word.
  PointOf(Para(0), 3, x, y);
  E->MouseCommand(oqcMouseDown, QuarnSsLeft | QuarnSsDouble, int32_t(x), int32_t(y));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
  ASSERT_TRUE(E->Selections()->HasSelection());
  EXPECT_EQ(E->Selections()->GetItems(0)->GetPlainText().substr(0, 5), u"hello");
}

TEST_F(EditorTest, FormFieldClicksToggleAndOfferTheirEntriesWithoutMovingTheCaret) {
  SetText({u"tick ", u"colour "});
  E->BeginUpdate();
  TQuarnComplexField* box = Para(0)->AppendFormFieldCheckBox(u"tick", false);
  TStringList values;
  values.Add(u"red");
  values.Add(u"green");
  TQuarnComplexField* list = Para(1)->AppendFormFieldComboBox(u"colour", values, 1);
  E->EndUpdate();
  E->Invalidate();
  const TQuarnHitAreaList& areas = E->MainDoc()->Pages()->GetItems(0)->HitAreas()->ByPaint();
  ASSERT_EQ(areas.Count(), 2);
  // Painting records the areas afresh: their rectangles are kept, not the areas.
  ASSERT_EQ(areas.GetItems(0)->Type_(), ahatFieldCheckBox);
  ASSERT_EQ(areas.GetItems(1)->Type_(), ahatFieldDropDown);
  struct Rect {
    double X1, Y1, X2, Y2;
  };
  auto rectOf = [](const TQuarnHitArea* A) { return Rect{A->X1(), A->Y1(), A->X2(), A->Y2()}; };
  const Rect boxArea = rectOf(areas.GetItems(0)), listArea = rectOf(areas.GetItems(1));

  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(1), 3)));
  auto click = [&](const Rect& AArea) {
    const int32_t x = int32_t((AArea.X1 + AArea.X2) / 2), y = int32_t((AArea.Y1 + AArea.Y2) / 2);
    E->MouseCommand(oqcMouseDown, QuarnSsLeft, x, y);
    E->MouseCommand(oqcMouseUp, QuarnSsLeft, x, y);
  };
  click(boxArea);
  EXPECT_TRUE(box->AsCheckBox()->Checked());
  click(boxArea);
  EXPECT_FALSE(box->AsCheckBox()->Checked());
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(1));
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 3);

  // The host is shown the entries below the field; a choice it makes inside the event is taken
  // back (the host's list box changes it later).
  void* sender = nullptr;
  int32_t ex = 0, ey = 0;
  E->SetOnStrings([&](void* ASender, int32_t AX, int32_t AY) {
    sender = ASender;
    ex = AX;
    ey = AY;
    static_cast<TQuarnComplexFieldList*>(ASender)->SetResult(0);
  });
  click(listArea);
  EXPECT_EQ(sender, list->AsComboBox());
  EXPECT_EQ(ex, QuarnPixelToInt(listArea.X1));
  EXPECT_EQ(ey, QuarnPixelToInt(listArea.Y2));
  EXPECT_EQ(list->AsComboBox()->Result(), 1);
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 3);
}

TEST_F(EditorTest, APresetShapeIsPlacedWhereTheUserClicked) {
  SetText({u"first paragraph", u"second paragraph"});
  double x = 0, y = 0;
  PointOf(Para(1), 3, x, y);
  E->CommandUI(oqcGraphicInsertShapeAtMouse, TQuarnCommandValue::Integer(5));
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(y));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
  EXPECT_EQ(E->LastShapeId, 5);
  ASSERT_EQ(Para(1)->Graphics()->Count(), 1);
  TQuarnGraphicObj* gr = Para(1)->Graphics()->GetItems(0);
  TQuarnPhyPage* page = E->MainDoc()->Pages()->GetItems(0);
  // The shape is drawn where the click was, whatever its references (a new shape stands
  // relative to the column and its paragraph).
  EXPECT_NEAR(gr->PixAbsX(), int32_t(x), 0.5);
  EXPECT_NEAR(gr->PixAbsY(), int32_t(y), 0.5);
  EXPECT_EQ(gr->VertPosRel(), agovprParagraph);
  EXPECT_DOUBLE_EQ(gr->Width(), 72);
  EXPECT_DOUBLE_EQ(gr->Height(), 72);
  EXPECT_TRUE(E->IsEditingGraphic());
  EXPECT_EQ(E->SelectedGraphic(), gr);
  // The dialog's vertical references: page and margin from the page top, the bottom margin from
  // the client bottom; the horizontal list is left as the caller passed it.
  std::vector<double> horiz{-1}, vert;
  ASSERT_TRUE(E->GetSelGrHorizVertPosList(horiz, vert));
  ASSERT_EQ(vert.size(), size_t(agovprOutsideMargin) + 1);
  EXPECT_DOUBLE_EQ(vert[agovprMargin], vert[agovprPage]);
  EXPECT_NEAR(vert[agovprPage] - vert[agovprBottomMargin], page->AbsCY2() - page->AbsY1(), 1e-9);
  EXPECT_GT(vert[agovprPage], 0);
  // The dialog shows the offsets the graphic is placed by: from the page top, and from its
  // paragraph (the shape stands relative to its paragraph).
  EXPECT_NEAR(vert[agovprPage], gr->CalcPosTop(), 0.5);
  EXPECT_NEAR(vert[agovprParagraph], gr->PosTop(), 0.5);
  EXPECT_EQ(horiz, std::vector<double>{-1});
  // Delete removes the floating graphic and drops its editor.
  E->CommandUI(oqcDelAtCaret);
  EXPECT_EQ(Para(1)->Graphics()->Count(), 0);
  EXPECT_FALSE(E->IsEditingGraphic());
  EXPECT_FALSE(E->GetSelGrHorizVertPosList(horiz, vert));

  // With the text-box bit the shape gets a text box that takes the focus.
  PointOf(Para(0), 2, x, y);
  E->CommandUI(oqcGraphicInsertTextBoxAtMouse, TQuarnCommandValue::Integer(0x8000 | 1));
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(y));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
  ASSERT_EQ(Para(0)->Graphics()->Count(), 1);
  EXPECT_DOUBLE_EQ(Para(0)->Graphics()->GetItems(0)->Width(), 150);
  EXPECT_DOUBLE_EQ(Para(0)->Graphics()->GetItems(0)->Height(), 100);
  EXPECT_NEAR(Para(0)->Graphics()->GetItems(0)->PixAbsY(), int32_t(y), 0.5);
  ASSERT_EQ(E->MainDoc()->TextBoxes()->Count(), 1);
  EXPECT_EQ(E->FocusDoc(), E->MainDoc()->TextBoxes()->GetItems(0));
}

TEST_F(EditorTest, AShapeLandsOnTheClickForEveryReferenceAndPage) {
  std::vector<const char16_t*> lines(60, u"a line of text");
  TQuarnLogDocEditor* doc = E->MainDoc();
  E->BeginUpdate();
  doc->Clear();
  for (const char16_t* line : lines) doc->AppendPara(line);
  E->EndUpdate();
  E->Invalidate();
  ASSERT_GE(doc->Pages()->Count(), 2);
  const struct {
    const char* Name;
    TQuarnGrObjHorizPosRelative Horiz;
    TQuarnGrObjVertPosRelative Vert;
    int32_t ParaIndex;
  } cases[] = {
      {"column and paragraph, page 1", agohprColumn, agovprParagraph, 5},
      {"column and paragraph, page 2", agohprColumn, agovprParagraph, 40},
      {"margins, page 2", agohprMargin, agovprMargin, 38},
      {"page, page 2", agohprPage, agovprPage, 45},
  };
  for (const auto& c : cases) {
    E->HorizRel = c.Horiz;
    E->VertRel = c.Vert;
    double x = 0, y = 0;
    PointOf(Para(c.ParaIndex), 4, x, y);
    E->CommandUI(oqcGraphicInsertShapeAtMouse, TQuarnCommandValue::Integer(2));
    E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(y));
    E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
    ASSERT_EQ(Para(c.ParaIndex)->Graphics()->Count(), 1) << c.Name;
    TQuarnGraphicObj* gr = Para(c.ParaIndex)->Graphics()->GetItems(0);
    E->Invalidate();
    EXPECT_NEAR(gr->PixAbsX(), int32_t(x), 0.5) << c.Name;
    EXPECT_NEAR(gr->PixAbsY(), int32_t(y), 0.5) << c.Name;
    E->CommandUI(oqcControlEscape);
  }
}

TEST_F(EditorTest, GraphicValueQueriesAnswerWhatTheCommandsAndPreviewsSet) {
  SetText({u"abc", u"def"});
  // Nothing selected: every graphic query succeeds with the empty value.
  bool flag = true;
  double number = 1;
  int32_t whole = 1;
  EXPECT_TRUE(E->CmdFormatValue(oqcGraphicStroked, flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(E->CmdFormatValue(oqcGraphicWidth, number));
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(E->CmdFormatValue(oqcGraphicWrap, whole));
  EXPECT_EQ(whole, 0);

  auto bmp = G_QuarnClassFactory.Create<TQuarnBitmap>();
  bmp->SetPixSize(4, 3);
  TMemoryStream file;
  bmp->SaveToStream(file, aptBMP);
  file.SetPosition(0);
  TQuarnPicture* picture = E->MainDoc()->Pictures()->AddPicture(file, u"bmp");
  ASSERT_NE(picture, nullptr);
  auto* pict = static_cast<TQuarnGraphicPicture*>(Para(0)->AddGraphic(new TQuarnGraphicPicture(picture)));
  E->Invalidate();
  E->Selections()->Select(pict);
  ASSERT_EQ(E->SelectedGraphic(), pict);

  const struct {
    TQuarnCommand Cmd;
    double Value;
  } doubles[] = {
      {oqcGraphicWidth, 40},         {oqcGraphicHeight, 30},
      {oqcGraphiOuterMargLeft, 1},   {oqcGraphiOuterMargTop, 2},
      {oqcGraphiOuterMargRight, 3},  {oqcGraphiOuterMargBottom, 4},
      {oqcGraphicPercentLeft, 0.1},  {oqcGraphicPercentTop, 0.2},
      {oqcGraphicPercentWidth, 0.3}, {oqcGraphicPercentHeight, 0.4},
      {oqcGraphicLeft, 11},          {oqcGraphicTop, 12},
      {oqcGraphicStrokeWeight, 2.5}, {oqcGraphicRotate, 1.25},
      {oqcGraphicFillAlpha, 0.75},   {oqcGraphicCropLeft, 0.125},
      {oqcGraphicCropTop, 0.25},     {oqcGraphicCropRight, 0.0625},
      {oqcGraphicCropBottom, 0.5},   {oqcGraphicPictBrightness, -0.5},
  };
  for (const auto& c : doubles) {
    E->CommandUI(c.Cmd, TQuarnCommandValue::Double(c.Value));
    number = -99;
    EXPECT_TRUE(E->CmdFormatValue(c.Cmd, number)) << int(c.Cmd);
    EXPECT_DOUBLE_EQ(number, c.Value) << int(c.Cmd);
  }
  // Slider previews set the colour adjustments the dialog reads back.
  const struct {
    TQuarnCommand Cmd;
    double Value;
  } previews[] = {{oqcGraphicPictAlpha, 0.5},       {oqcGraphicPictContrast, -0.25},
                  {oqcGraphicPictSaturation, 0.75}, {oqcGraphicPictRed, 0.125},
                  {oqcGraphicPictGreen, -0.125},    {oqcGraphicPictBlue, 1},
                  {oqcGraphicPictBrightness, 0.25}};
  int paints = 0;
  E->SetOnPaintScreen([&](void*) { ++paints; });
  for (const auto& c : previews) {
    E->CommandUILive(c.Cmd, c.Value);
    number = -99;
    EXPECT_TRUE(E->CmdFormatValue(c.Cmd, number));
    EXPECT_DOUBLE_EQ(number, c.Value) << int(c.Cmd);
  }
  EXPECT_EQ(paints, 7);
  E->CommandUILive(oqcGraphicPictGrayscale, 1.0);
  EXPECT_TRUE(pict->Grayscale());
  const double width = pict->Width();
  E->CommandUILive(oqcGraphicWidth, 5);  // no preview of a size
  EXPECT_DOUBLE_EQ(pict->Width(), width);
  E->SetOnPaintScreen(nullptr);

  const struct {
    TQuarnCommand Cmd;
    int32_t Value;
  } integers[] = {
      {oqcGraphicWrap, agowBehind},
      {oqcGraphicHorizPosType, agoptPercent},
      {oqcGraphicVertPosType, agoptAlignment},
      {oqcGraphicHorizPos, agohpCenter},
      {oqcGraphicHorizPosRelative, agohprPage},
      {oqcGraphicVertPos, agovpCenter},
      {oqcGraphicVertPosRelative, agovprPage},
      {oqcGraphicWidthRelative, agowrLeftMargin},
      {oqcGraphicHeightRelative, agohrTopMargin},
      {oqcGraphicStrokeColor, 0x123456},
      {oqcGraphicCompoundLine, agclsDouble},
      {oqcGraphicLineDashStyle, agldsRoundDot},
      {oqcGraphicFillColor, 0x00FF00},
  };
  for (const auto& c : integers) {
    E->CommandUI(c.Cmd, TQuarnCommandValue::Integer(c.Value));
    whole = -99;
    EXPECT_TRUE(E->CmdFormatValue(c.Cmd, whole)) << int(c.Cmd);
    EXPECT_EQ(whole, c.Value) << int(c.Cmd);
  }
  const struct {
    TQuarnCommand Cmd;
    int32_t Expected;
  } derived[] = {{oqcGraphicWidthType, 1},
                 {oqcGraphicHeightType, 1},
                 {oqcGraphicPictOrigWidth, 4},
                 {oqcGraphicPictOrigHeight, 3}};
  for (const auto& c : derived) {
    EXPECT_TRUE(E->CmdFormatValue(c.Cmd, whole));
    EXPECT_EQ(whole, c.Expected) << int(c.Cmd);
  }

  // A shape with a text box answers its margins and alignment; it has no crops to show.
  auto* rect = static_cast<TQuarnGraphicRectangle*>(Para(1)->AddGraphic(new TQuarnGraphicRectangle()));
  rect->AddTextBox();
  E->Selections()->Select(rect);
  const TQuarnCommand margins[] = {oqcGraphicTextBoxMargLeft, oqcGraphicTextBoxMargTop,
                                   oqcGraphicTextBoxMargRight, oqcGraphicTextBoxMargBottom};
  for (int i = 0; i < 4; ++i) {
    E->CommandUI(margins[i], TQuarnCommandValue::Double(5 + i));
    EXPECT_TRUE(E->CmdFormatValue(margins[i], number));
    EXPECT_DOUBLE_EQ(number, 5 + i) << int(margins[i]);
  }
  E->CommandUI(oqcGraphicTextBoxVertAlign, TQuarnCommandValue::Integer(atbvaBottom));
  EXPECT_TRUE(E->CmdFormatValue(oqcGraphicTextBoxVertAlign, whole));
  EXPECT_EQ(whole, atbvaBottom);
  E->CommandUI(oqcGraphicCropLeft, TQuarnCommandValue::Double(0.5));
  EXPECT_TRUE(E->CmdFormatValue(oqcGraphicCropLeft, number));
  EXPECT_EQ(number, 0);
  E->CommandUI(oqcGraphicStroked, TQuarnCommandValue::Boolean(false));
  flag = true;
  EXPECT_TRUE(E->CmdFormatValue(oqcGraphicStroked, flag));
  EXPECT_FALSE(flag);
  E->CommandUI(oqcGraphicLockAnchor, TQuarnCommandValue::Boolean(true));
  EXPECT_TRUE(E->CmdFormatValue(oqcGraphicLockAnchor, flag));
  EXPECT_TRUE(flag);
}

TEST_F(EditorTest, AnInsertedPictureShowsAtItsPixelSizeOnTheSurface) {
  SetText({u"ab"});
  auto bmp = G_QuarnClassFactory.Create<TQuarnBitmap>();
  bmp->SetPixSize(96, 48);
  const std::string path = TempPath("picture.bmp");
  {
    TFileStream file(path, fmCreate);
    bmp->SaveToStream(file, aptBMP);
  }
  // 96 pixels at 96 pixels per inch are one inch: 72 points.
  TQuarnGDITest screen96(96);
  screen96.SetSize(600, 2000);
  E->SaveGDI(&screen96);
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 2)));
  E->CommandUI(oqcInsertImageAtCaret, TQuarnCommandValue::Text(U(path)));
  TQuarnGraphicObj* gr = E->SelectedGraphic();
  ASSERT_NE(gr, nullptr);
  EXPECT_TRUE(E->IsEditingGraphic());
  EXPECT_DOUBLE_EQ(gr->Width(), 72);
  EXPECT_DOUBLE_EQ(gr->Height(), 36);
  E->CommandUI(oqcControlEscape);
  E->RestoreGDI();
  std::remove(path.c_str());
}

// --- diagnostic dumps -------------------------------------------------------------------------

TEST_F(EditorTest, DumpsShowRunsParagraphsRowsPagesAndSections) {
  TQuarnLogDocEditor* doc = E->MainDoc();
  E->BeginUpdate();
  doc->Clear();
  TQuarnLogPara* p0 = doc->AppendPara(u"ab");
  p0->Runs()->AddTab();
  p0->AppendPlainText(u"cd");
  TQuarnLogPara* p1 = doc->AppendPara(u"");
  p1->Runs()->AddBreak(acrbtLineBreak);
  p1->AppendPlainText(u"the second paragraph is longer than thirty characters");
  p1->AddSEP(doc->SEP(), nullptr, astNextPage)->AddCols(2, 10);
  doc->AppendPara(u"after");
  E->EndUpdate();
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(2), 1)));
  E->CommandUI(oqcInsertTableAtCaret, TQuarnCommandValue::Integers(2, 1));
  E->Invalidate();
  auto dump = [&](auto AMember) {
    TStringList lines;
    AMember(lines);
    std::vector<std::string> out;
    for (int32_t i = 0; i < lines.Count(); ++i) out.push_back(S(lines[i]));
    return out;
  };
  auto contains = [](const std::vector<std::string>& ALines, const std::vector<std::string>& AWanted) {
    // AWanted appear in this order, each line as a whole.
    size_t at = 0;
    for (const std::string& line : ALines)
      if (at < AWanted.size() && line == AWanted[at]) ++at;
    return at == AWanted.size();
  };

  const auto runs = dump([&](TStringList& L) { E->DEBUG_DumpCharRuns(L); });
  EXPECT_TRUE(contains(
      runs, {"Para #0", "  CR #0  StartPos=1  EndPos=3 \"ab\"", "  CR #1  StartPos=3  EndPos=4 [Tab]",
             "  CR #2  StartPos=4  EndPos=6 \"cd\"", "Para #1"}));
  EXPECT_TRUE(contains(runs, {"TABLE", "ROW #0", "CELL #0", "Para #0", "CELL #1", "Para #0"}));
  bool lineBreak = false;
  for (const std::string& l : runs) lineBreak |= l.find("[Line break] ") != std::string::npos;
  EXPECT_TRUE(lineBreak);

  const auto paras = dump([&](TStringList& L) { E->DEBUG_DumpParas(L); });
  ASSERT_GE(paras.size(), 2u);
  EXPECT_EQ(paras[0], "Para# 0  Rows: 1 ab...");
  EXPECT_EQ(paras[1].substr(0, 29), "Para# 1  [SEP, Cols=2]  Rows:");
  EXPECT_TRUE(contains(paras, {"Table# 2", "  Row# 0", "    Cell# 0", "      Para# 0  Rows: 1 ...",
                               "    Cell# 1", "      Para# 0  Rows: 1 ...", "Para# 3  Rows: 1 after..."}))
      << ::testing::PrintToString(paras);

  const auto rows = dump([&](TStringList& L) { E->DEBUG_DumpRows(L); });
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "Para # 0");
  EXPECT_EQ(rows[1].substr(0, 28), "  Row # 0  Log pos=1  X=0.00");
  EXPECT_TRUE(contains(rows, {"TABLE", "TABLEROW # 0", "TABLECOL # 0", "Para # 0", "TABLECOL # 1"}));

  const auto pages = dump([&](TStringList& L) { E->DEBUG_DumpPages(L, false); });
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0].substr(0, 8), "Page # 0");
  EXPECT_NE(pages[0].find(" ScrY1=" + std::to_string(QuarnPixelToInt(doc->Pages()->GetItems(0)->AbsCY1()))),
            std::string::npos);
  EXPECT_EQ(pages[1], "  First row: ab\tcd");
  const auto pageRows = dump([&](TStringList& L) { E->DEBUG_DumpPages(L, true); });
  EXPECT_EQ(pageRows[1].substr(0, 2), "  ");
  EXPECT_NE(pageRows[1].find(" ab"), std::string::npos);

  const auto seps = dump([&](TStringList& L) { E->DEBUG_DumpSEPs(L); });
  ASSERT_EQ(seps.size(), 4u);
  EXPECT_EQ(seps[1], "Cols: 2");
  EXPECT_EQ(seps[2], "Type: NextPage");
  EXPECT_EQ(seps[3], std::string(42, '-'));
  EXPECT_EQ(seps[0].substr(0, 6), "Text: ");
  EXPECT_EQ(seps[0].substr(seps[0].size() - 3), "...");

  // A footnote is listed under its page.
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 2)));
  E->CommandUI(oqcInsertFootnote);
  E->KeyPress(u'n');
  E->Invalidate();
  bool note = false;
  for (const std::string& l : dump([&](TStringList& L) { E->DEBUG_DumpPages(L, false); }))
    note |= l.rfind("  Footnote # 1: ", 0) == 0 && l.find('n') != std::string::npos;
  EXPECT_TRUE(note);
}

TEST_F(EditorTest, DraggingAParagraphGraphicReanchorsItWhereItWasDropped) {
  for (bool locked : {false, true}) {
    SetText({u"first", u"second", u"third", u"fourth", u"fifth"});
    auto* gr = static_cast<TQuarnGraphicRectangle*>(Para(0)->AddGraphic(new TQuarnGraphicRectangle()));
    gr->SetWidth(100);
    gr->SetHeight(60);
    gr->SetPosLeft(60);
    gr->SetLockAnchor(locked);
    E->Invalidate();
    const double x0 = gr->PixAbsX(), y0 = gr->PixAbsY();
    // Grab the body away from its grips and drop it on the fourth paragraph's row, a paragraph
    // that holds no floating graphic yet.
    double rowX = 0, rowY = 0;
    PointOf(Para(3), 2, rowX, rowY);
    const int32_t gx = int32_t(x0 + 30), gy = int32_t(y0 + 20), dy = int32_t(rowY) - gy;
    ASSERT_GT(dy, 20);
    // The first click selects it, the second grabs it.
    E->MouseCommand(oqcMouseDown, QuarnSsLeft, gx, gy);
    E->MouseCommand(oqcMouseUp, QuarnSsLeft, gx, gy);
    ASSERT_TRUE(E->IsEditingGraphic());
    E->MouseCommand(oqcMouseDown, QuarnSsLeft, gx, gy);
    E->MouseCommand(oqcMouseMove, QuarnSsLeft, gx, gy + dy / 2);
    E->MouseCommand(oqcMouseMove, QuarnSsLeft, gx, gy + dy);
    E->MouseCommand(oqcMouseUp, QuarnSsLeft, gx, gy + dy);
    E->Invalidate();
    TQuarnLogPara* target = Para(3);

    if (locked) {
      EXPECT_EQ(Para(0)->Graphics()->IndexOf(gr), 0);
      EXPECT_EQ(target->Graphics(), nullptr);
    } else {
      ASSERT_NE(target->Graphics(), nullptr);
      EXPECT_EQ(target->Graphics()->IndexOf(gr), 0);
      EXPECT_EQ(Para(0)->Graphics()->Count(), 0);
    }
    // Either way it is drawn where it was dropped.
    EXPECT_NEAR(gr->PixAbsY(), y0 + dy, 0.5) << locked;
    EXPECT_NEAR(gr->PixAbsX(), x0, 0.5) << locked;
  }
}

// --- spell checking through the commands --------------------------------------------------------

TEST_F(EditorTest, SpellCommandsMarkClearAndOfferTheMisspelledWords) {
  if (void* h = dlopen("libhunspell-1.7.so.0", RTLD_NOW | RTLD_LOCAL))
    dlclose(h);
  else
    GTEST_SKIP() << "no Hunspell library on this system";
  const fs::path dir = TempPath("dicts");
  fs::create_directories(dir);
  Opts.SetSpellCheckerDictPath(U(dir.string()));
  Opts.SetSpellSelectedLanguage(u"en_GB");
  SetText({u"Hello, wrold! the catt"});
  try {
    E->CommandUI(oqcControlSpellSheckAll);
    ADD_FAILURE() << "no error without a dictionary";
  } catch (const std::exception& ex) {
    EXPECT_STREQ(ex.what(), "Spell checker not ready. Please check dictionaies");
  }
  EXPECT_EQ(E->ActiveCommandCount(), 0);

  std::ofstream(dir / "en_GB.aff") << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n";
  std::ofstream(dir / "en_GB.dic") << "4\nhello\nworld\nthe\ncat\n";
  E->SpellChecker()->Dictionaries().Clear();
  E->CommandUI(oqcControlSpellSheckAll);
  auto marked = [&] {
    UString words;
    for (TQuarnCharRun* r : *Para(0)->Runs())
      if (r->CHPX() && r->CHPX()->GetMisspelled() && !r->GetText().empty()) words += r->GetText() + u"|";
    return words;
  };
  EXPECT_EQ(marked(), u"wrold|catt|");
  E->CommandUI(oqcControlSpellSheckClear);
  EXPECT_EQ(marked(), u"");

  // The walk offers each misspelled word after the caret; the host stops it by clearing the flag.
  std::vector<UString> offered;
  E->SetOnExtCommand([&](void*, TQuarnCommand ACmd, bool& AHandled) {
    if (ACmd != oqcExternalSpellCheckWords) return;
    offered.push_back(E->Selections()->GetItems(E->Selections()->Count() - 1)->GetPlainText());
    AHandled = true;
  });
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 1)));
  E->CommandUI(oqcExternalSpellCheckWords);
  EXPECT_EQ(offered, (std::vector<UString>{u"wrold", u"catt"}));
  EXPECT_EQ(E->ActiveCommandCount(), 0);
  const int64_t before = E->UpdateCount();
  E->CommandUI(oqcMoveCharRight);
  EXPECT_EQ(E->UpdateCount() - before, 1);
  fs::remove_all(dir);
}

TEST_F(EditorTest, TheGraphicDialogMovesAGraphicBetweenInlineAndFloating) {
  SetText({u"abc", u"def"});
  double x = 0, y = 0;
  PointOf(Para(1), 2, x, y);
  E->CommandUI(oqcGraphicInsertShapeAtMouse, TQuarnCommandValue::Integer(1));
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, int32_t(x), int32_t(y));
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, int32_t(x), int32_t(y));
  TQuarnGraphicObj* gr = E->SelectedGraphic();
  ASSERT_NE(gr, nullptr);
  TQuarnGrObjWrap next = agowInLine;
  bool handled = true;
  E->SetOnExtCommand([&](void*, TQuarnCommand ACmd, bool& AHandled) {
    if (ACmd != oqcExternalEditGraphic) return;
    gr->SetWrap(next);
    AHandled = handled;
  });
  auto inlineIn = [&](TQuarnLogPara* APara) {
    for (TQuarnCharRun* r : *APara->Runs())
      if (r->Type_() == acrtGraphic && static_cast<TQuarnCharRunGraphic*>(r)->Graphic() == gr) return true;
    return false;
  };
  // A plain move keeps the graphic editor: the graphic goes to the caret, once the dialog
  // was confirmed.
  E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 2)));
  handled = false;
  E->CommandUI(oqcExternalEditGraphic);
  EXPECT_EQ(Para(1)->Graphics()->Count(), 1);
  EXPECT_FALSE(inlineIn(Para(0)));
  gr->SetWrap(agowInFront);
  handled = true;
  E->CommandUI(oqcExternalEditGraphic);
  EXPECT_EQ(Para(1)->Graphics()->Count(), 0);
  EXPECT_TRUE(inlineIn(Para(0)));

  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 2)));
  E->CommandUI(oqcSelectCharRight);
  ASSERT_EQ(E->SelectedGraphic(), gr);
  next = agowInFront;
  E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(1), 1)));
  E->CommandUI(oqcExternalEditGraphic);
  EXPECT_FALSE(inlineIn(Para(0)));
  EXPECT_EQ(Para(0)->GetText(), u"abc");
  ASSERT_EQ(Para(1)->Graphics()->Count(), 1);
  EXPECT_EQ(Para(1)->Graphics()->GetItems(0), gr);

  // Back inline before "c", then floating again with the caret after it in the same paragraph:
  // the caret stays before "c".
  next = agowInLine;
  E->Invalidate();
  const int32_t gx = int32_t(gr->PixAbsX() + 10), gy = int32_t(gr->PixAbsY() + 10);
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, gx, gy);
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, gx, gy);
  ASSERT_EQ(E->SelectedGraphic(), gr);
  E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 3)));
  E->CommandUI(oqcExternalEditGraphic);
  ASSERT_TRUE(inlineIn(Para(0)));
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 3)));
  E->CommandUI(oqcSelectCharRight);
  ASSERT_EQ(E->SelectedGraphic(), gr);
  next = agowInFront;
  E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 4)));
  E->CommandUI(oqcExternalEditGraphic);
  EXPECT_FALSE(inlineIn(Para(0)));
  EXPECT_EQ(E->FocusDoc()->CaretPos()->Para(), Para(0));
  EXPECT_EQ(E->FocusDoc()->CaretPos()->CharPos(), 3);
}

TEST_F(EditorTest, GraphicsInTableCellsAreFoundForTheDialogAndForDeletion) {
  SetText({u"before", u"after"});
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(1), 1)));
  E->CommandUI(oqcInsertTableAtCaret, TQuarnCommandValue::Integers(1, 1));
  TQuarnLogPara* cell = nullptr;
  for (TQuarnLogParaItem* item : *E->MainDoc()->Paras())
    if (item->Type_() == alptTable) cell = item->AsTable()->GetCells(0, 0)->Paras()->First();
  ASSERT_NE(cell, nullptr);
  cell->InsertText(u"xy", 1);
  auto* inlined = new TQuarnGraphicRectangle();
  inlined->SetWidth(20);
  inlined->SetHeight(10);
  inlined->SetWrap(agowInLine);
  cell->InsertGraphic(inlined, 2, false);
  E->Invalidate();

  // The dialog turns the inline graphic of the cell into a floating one beside the caret.
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(cell, 2)));
  E->CommandUI(oqcSelectCharRight);
  ASSERT_EQ(E->SelectedGraphic(), inlined);
  E->SetOnExtCommand([&](void*, TQuarnCommand ACmd, bool& AHandled) {
    if (ACmd != oqcExternalEditGraphic) return;
    inlined->SetWrap(agowInFront);
    AHandled = true;
  });
  E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 1)));
  E->CommandUI(oqcExternalEditGraphic);
  EXPECT_EQ(cell->GetPlainText(), u"xy");
  ASSERT_NE(Para(0)->Graphics(), nullptr);
  EXPECT_EQ(Para(0)->Graphics()->IndexOf(inlined), 0);

  // A floating graphic of the cell, clicked and deleted, goes; the cell's text stays.
  auto* floating = static_cast<TQuarnGraphicRectangle*>(cell->AddGraphic(new TQuarnGraphicRectangle()));
  floating->SetWidth(60);
  floating->SetHeight(30);
  floating->SetPosLeft(120);
  E->Invalidate();
  const int32_t x = int32_t(floating->PixAbsX() + 30), y = int32_t(floating->PixAbsY() + 15);
  E->MouseCommand(oqcMouseDown, QuarnSsLeft, x, y);
  E->MouseCommand(oqcMouseUp, QuarnSsLeft, x, y);
  ASSERT_EQ(E->SelectedGraphic(), floating);
  E->CommandUI(oqcDelAtCaret);
  EXPECT_EQ(cell->Graphics()->Count(), 0);
  EXPECT_EQ(cell->GetPlainText(), u"xy");
  EXPECT_FALSE(E->IsEditingGraphic());
}

// --- files ------------------------------------------------------------------------------------

TEST_F(EditorTest, FilesAreReadAndWrittenByTheirUpperCasedExtension) {
  struct Case {
    const char* Name;
    std::function<void(TQuarnEditor&)> Run;
    std::string Message;
  };
  const std::string missing = TempPath("absent.xyz");
  const Case cases[] = {
      {"empty load", [](TQuarnEditor& e) { e.LoadFromFile(UString()); }, "Filename is missing"},
      {"empty save", [](TQuarnEditor& e) { e.SaveToFile(UString()); }, "Filename is missing"},
      {"unknown load", [&](TQuarnEditor& e) { e.LoadFromFile(U(missing)); },
       "Do not know how to read file type \".XYZ\" (\"" + missing + "\")"},
      {"no extension", [](TQuarnEditor& e) { e.LoadFromFile(u"/tmp/noext"); },
       "Do not know how to read file type \"\" (\"/tmp/noext\")"},
      {"macro package save", [](TQuarnEditor& e) { e.SaveToFile(u"/tmp/x.docm"); },
       "Do not know how to write file type \".DOCM\" (\"/tmp/x.docm\")"},
      {"binary document save", [](TQuarnEditor& e) { e.SaveToFile(u"/tmp/x.Doc"); },
       "Do not know how to write file type \".DOC\" (\"/tmp/x.Doc\")"},
  };
  for (const Case& c : cases) {
    try {
      c.Run(*E);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const std::exception& ex) {
      EXPECT_EQ(ex.what(), c.Message) << c.Name;
    }
  }
  // The file name is stored before it is checked; an export keeps it.
  EXPECT_EQ(E->Filename(), u"/tmp/x.Doc");

  // Mixed-case extensions: text and HTML are recognised as such.
  SetText({u"one", u"two \\n literal"});
  const std::string txt = TempPath("mixed.Txt");
  E->SaveToFile(U(txt), true);
  EXPECT_EQ(E->Filename(), u"/tmp/x.Doc");
  const std::string html = TempPath("mixed.hTm");
  E->SaveToFile(U(html));
  SetText({u"gone"});
  E->LoadFromFile(U(txt));
  EXPECT_EQ(Para(0)->GetText(), u"one");
  EXPECT_EQ(Para(1)->GetText(), u"two \\n literal");
  {
    // The page's title is the name it was saved as.
    std::ifstream in(html, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(page.find("<title>" + fs::path(html).filename().string() + "</title>"), std::string::npos);
  }
  SetText({u"gone"});
  E->LoadFromFile(U(html));
  EXPECT_NE(E->MainDoc()->GetFileText().find(u"two \\n literal"), UString::npos);
  EXPECT_EQ(E->MainDoc()->GetFileText().find(u"gone"), UString::npos);
  std::remove(txt.c_str());
  std::remove(html.c_str());
}

TEST_F(EditorTest, ASavedTextFileIsUtf8WithAByteOrderMark) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  SetText({u"Grüße, 世界 \U0001F600", u"tab\there", u"C:\\path\\file"});
  const std::string path = TempPath("saved.txt");
  E->SaveToFile(U(path));
  const std::string out = TempPath("saved.out");
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys; t=open(sys.argv[1],encoding='utf-8-sig',newline='').read(); "
      "open(sys.argv[2],'w',encoding='utf-8',newline='').write(t)\" '" +
      path + "' '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out, std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(U(back), E->MainDoc()->GetFileText());
  std::remove(path.c_str());
  std::remove(out.c_str());
}

TEST_F(EditorTest, AFailedSaveLeavesNoPartialFileAndAFailedLoadACleanDocument) {
  SetText({u"keep"});
  // The target is a folder: the write succeeds beside it, the replacement fails.
  const std::string dir = TempPath("target.txt");
  fs::create_directory(dir);
  EXPECT_THROW(E->SaveToFile(U(dir)), std::exception);
  EXPECT_TRUE(fs::is_directory(dir));
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
    EXPECT_EQ(entry.path().string().find(dir + ".~"), std::string::npos) << entry.path();
  fs::remove(dir);
  // A folder that does not exist: nothing is created.
  const std::string nowhere = TempPath("nowhere") + "/x.txt";
  EXPECT_THROW(E->SaveToFile(U(nowhere)), std::exception);
  EXPECT_FALSE(fs::exists(nowhere));

  // A file that cannot be opened leaves the document and its name as they were: the user's
  // unsaved work is not lost to a mistyped name.
  E->MainDoc()->DocumentProps()->SetFilename(u"mine.docx");
  EXPECT_THROW(E->LoadFromFile(U(TempPath("missing.rtf"))), std::exception);
  EXPECT_NE(E->MainDoc()->GetFileText().find(u"keep"), UString::npos);
  EXPECT_EQ(E->MainDoc()->DocumentProps()->Filename(), u"mine.docx");

  // A load that fails in its reader leaves the cleared document with its default styles, focus
  // on the body.
  const std::string damaged = TempPath("damaged.docx");
  {
    std::ofstream f(damaged, std::ios::binary);
    f << "PK\x03\x04 this is no zip archive at all";
  }
  E->CommandUI(oqcControlEditHeader);
  EXPECT_THROW(E->LoadFromFile(U(damaged)), std::exception);
  std::remove(damaged.c_str());
  EXPECT_EQ(E->FocusDoc(), E->MainDoc());
  EXPECT_EQ(E->MainDoc()->GetFileText().find(u"keep"), UString::npos);
  EXPECT_NE(E->MainDoc()->Styles()->Find(u"Heading1"), nullptr);
  E->KeyPress(u'k');
  EXPECT_EQ(E->MainDoc()->GetFileText().substr(0, 1), u"k");
}

TEST_F(EditorTest, DamagedFilesLeaveAUsableDocumentWithTheDefaultStyles) {
  // Kept: refused before it is read (an empty file is no package), so the document stays as it was.
  const struct {
    const char* Name;
    std::string Bytes;
    bool Kept = false;
  } cases[] = {
      {"garbage.docx", std::string("PK\x03\x04 this is no zip archive at all")},
      {"empty.docx", std::string(), true},
      {"truncated.rtf", "{\\rtf1\\ansi {\\b bold"},
      {"garbage.doc", std::string(600, '\xD0')},
      {"binary.html", std::string("\0\x01\x02<p>\xFF\xFE", 9)},
      {"binary.txt", std::string("\xFF\xFE\x00\xD8", 4)},
      {"lines.txt", "one\r\ntwo"},
  };
  for (const auto& c : cases) {
    SetText({u"before"});
    const std::string path = TempPath(c.Name);
    {
      std::ofstream f(path, std::ios::binary);
      f.write(c.Bytes.data(), std::streamsize(c.Bytes.size()));
    }
    bool failed = false;
    try {
      E->LoadFromFile(U(path));
    } catch (const std::exception& ex) {
      failed = true;
      EXPECT_STRNE(ex.what(), "") << c.Name;
    }
    std::remove(path.c_str());
    EXPECT_EQ(E->ActiveCommandCount(), 0) << c.Name;
    EXPECT_EQ(E->MainDoc()->GetFileText().find(u"before") != UString::npos, c.Kept) << c.Name;
    if (c.Kept) {
      EXPECT_TRUE(failed) << c.Name;
    }
    // A failed load, or a text file (which brings none of its own), keeps the built-in styles;
    // a document that was read keeps the styles it brought.
    if ((failed && !c.Kept) || fs::path(c.Name).extension() == ".txt") {
      EXPECT_NE(E->MainDoc()->Styles()->Find(u"Heading1"), nullptr) << c.Name;
    }
    // The editor goes on: typing lands in the document and paints once.
    const int64_t before = E->UpdateCount();
    E->KeyPress(u'k');
    EXPECT_EQ(E->UpdateCount() - before, 1) << c.Name;
    EXPECT_NE(E->MainDoc()->GetFileText().find(u'k'), UString::npos) << c.Name;
  }
}

// A package-encryption service that answers what the test tells it to.
class FakeCrypto : public TQuarnPackageCrypto {
 public:
  TQuarnDecryptResult Decrypt(TStream&, const UString& APassword, TStream&) override {
    LastPassword = APassword;
    return Result;
  }
  void Encrypt(TStream& APlain, const UString& APassword, TStream& AOutput) override {
    LastPassword = APassword;
    std::string bytes(size_t(APlain.Size()), '\0');
    APlain.Read(bytes.data(), int64_t(bytes.size()));
    PlainSize = int64_t(bytes.size());
    static const uint8_t magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    AOutput.Write(magic, 8);
  }
  TQuarnDecryptResult Result = adrFailed;
  UString LastPassword;
  int64_t PlainSize = 0;
};

TEST_F(EditorTest, EncryptedPackagesReportEachCryptoResult) {
  FakeCrypto fake;
  TQuarnPackageCrypto* saved = QuarnPackageCrypto();
  QuarnSetPackageCrypto(&fake);
  struct Restore {
    TQuarnPackageCrypto* P;
    ~Restore() { QuarnSetPackageCrypto(P); }
  } restore{saved};

  const std::string path = TempPath("locked.docx");
  {
    std::ofstream f(path, std::ios::binary);
    const char magic[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    f.write(magic, 8);
    f << std::string(504, '\0');
  }
  SetText({u"untouched"});
  const struct {
    TQuarnDecryptResult Result;
    const char* Message;
  } cases[] = {{adrFailed, "Unknown crypto error"},
               {adrNoPassword, "Missing password"},
               {adrWrongPassword, "Wrong password"},
               {adrUnsupported, "Unsupported encryption"}};
  for (const auto& c : cases) {
    fake.Result = c.Result;
    try {
      E->LoadFromFile(U(path));
      ADD_FAILURE() << c.Message << ": no error";
    } catch (const std::exception& ex) {
      EXPECT_STREQ(ex.what(), c.Message);
    }
    // The password is checked before the document is cleared.
    EXPECT_EQ(Para(0)->GetText(), u"untouched") << c.Message;
  }
  // Without a stored password the host is asked for one.
  E->SetOnPassword([](void*, UString& APassword) { APassword = u"asked"; });
  fake.Result = adrWrongPassword;
  EXPECT_THROW(E->LoadFromFile(U(path)), Exception);
  EXPECT_EQ(fake.LastPassword, u"asked");
  E->SetPassword(u"stored");
  EXPECT_THROW(E->LoadFromFile(U(path)), Exception);
  EXPECT_EQ(fake.LastPassword, u"stored");

  // A save with a password writes the package through the service.
  struct PlainWriter : TQuarnDocumentWriter {
    void SaveToStream(TStream& AStream) override { AStream.Write("PK\x03\x04", 4); }
  };
  QuarnRegisterWriter(aftDOCX, [](TQuarnLogDocEditor&) { return std::make_unique<PlainWriter>(); });
  // The suite's later tests save DOCX with the real writer again.
  struct Reinstall {
    ~Reinstall() { QuarnInstallDocx(); }
  } reinstall;
  const std::string out = TempPath("locked_out.docx");
  E->SaveToFile(U(out));
  EXPECT_EQ(fake.LastPassword, u"stored");
  EXPECT_EQ(fake.PlainSize, 4);
  EXPECT_EQ(fs::file_size(out), 8u);
  std::remove(path.c_str());
  std::remove(out.c_str());
}

TEST_F(EditorTest, SurfaceSwappingIsBalanced) {
  TQuarnGDITest other(96);
  EXPECT_THROW(E->RestoreGDI(), Exception);
  E->SaveGDI(&other);
  EXPECT_EQ(E->GDI(), &other);
  try {
    E->SaveGDI(&other);
    ADD_FAILURE();
  } catch (const std::exception& ex) {
    EXPECT_STREQ(ex.what(), "Temp GDI is not Nil");
  }
  E->RestoreGDI();
  EXPECT_EQ(E->GDI(), &G);
  EXPECT_EQ(E->Paginator()->GDI(), &G);
}

}  // namespace
}  // namespace quarn
