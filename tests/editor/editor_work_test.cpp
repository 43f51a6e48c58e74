// What the editor controller owes a person's work: undo gives back exactly what a command
// changed (replacements, deletions, formats), an error inside a command ends that command only,
// a view never reaches the file, and page settings change the sections the caret or selection is
// in. On the test surface (12 pt at 72 ppi).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/streams.h"
#include "editor/editor.h"
#include "editor/undo.h"
#include "layout/log_phy_position.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/document/revisions.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "model/text/tables.h"
#include "package/zip_archive_intf.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

class EditorWork : public ::testing::Test {
 protected:
  EditorWork() : G(72), Screen(0, 0, 599, 1999) {
    G.SetSize(600, 2000);
    Opts.SetUndoEnabled(true);
    E = std::make_unique<TQuarnEditor>(&Errors, &G, &Opts, &Screen);
    TQuarnLogDocEditor* doc = E->MainDoc();
    doc->MasterCHP()->SetSize(12);
    TQuarnSEP* sep = doc->SEP();
    sep->SetPageWidth(300);
    sep->SetPageHeight(400);
    for (auto set : {&TQuarnSEP::SetMargLeft, &TQuarnSEP::SetMargRight, &TQuarnSEP::SetMargTop,
                     &TQuarnSEP::SetMargBottom})
      (sep->*set)(20);
    E->Invalidate();
  }
  ~EditorWork() override {
    for (const std::string& f : Files) fs::remove(f);
  }

  // An empty document: what the test types is what undo must take back.
  void Clear() {
    E->BeginUpdate();
    E->MainDoc()->Clear();
    E->MainDoc()->AppendPara(UString());
    E->EndUpdate();
    E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(0), 1)));
    E->Undo()->Clear();
  }
  void Type(const UString& AText) {
    for (char16_t c : AText) E->KeyPress(c);
  }
  TQuarnLogPara* Para(int32_t AIndex) const { return E->MainDoc()->Paras()->GetParas(AIndex); }
  UString Text() const {
    UString s = E->MainDoc()->Paras()->GetPlainText();
    while (!s.empty() && (s.back() == u'\n' || s.back() == u'\r')) s.pop_back();
    return s;
  }
  void Select(TQuarnLogPara* AP1, int32_t AC1, TQuarnLogPara* AP2, int32_t AC2) {
    TQuarnLogSelection s;
    s.First()->Assign(AP1, AC1);
    s.Last()->Assign(AP2, AC2);
    E->CommandUI(oqcSelectSelection, TQuarnCommandValue::Selection(s));
  }
  void MoveTo(TQuarnLogPara* APara, int32_t ACharPos) {
    E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(APara, ACharPos)));
  }
  void UndoAll() {
    for (int i = 0; i < 1000 && !E->Undo()->Empty(); ++i) E->CommandUI(oqcControlUndo);
  }
  // Each run of the body's paragraphs as its text and the formatting that matters here.
  UString Runs() const {
    UString s;
    TQuarnLogParas* list = E->MainDoc()->Paras();
    for (int32_t i = 0; i < list->Count(); ++i) {
      if (list->GetItems(i)->Type_() != alptPara) continue;
      TQuarnCharRuns* runs = list->GetParas(i)->Runs();
      for (int32_t r = 0; r < runs->Count(); ++r) {
        const TQuarnCharRun* run = runs->Items(r);
        if (run->Len() == 0) continue;
        s += u"[" + run->GetText();
        if (const TQuarnCHPX* x = run->CHPX()) {
          if (x->GetBold()) s += u" b";
          if (x->GetItalic()) s += u" i";
          // The font names the run holds itself (the name, the ASCII and the high-ANSI font).
          for (int32_t id : {oqciFontName, oqciAscii, oqcihAnsi})
            if (UString font; x->GetValue(id, font)) s += u" " + font;
          if (x->GetSize() != E->MainDoc()->MasterCHP()->Size()) s += u" " + IntToStr(int64_t(x->GetSize()));
        }
        s += u"]";
      }
      s += u"|";
    }
    return s;
  }
  std::string TempPath(const std::string& AName) {
    Files.push_back(
        (fs::temp_directory_path() / ("quarn_work_" + std::to_string(::getpid()) + "_" + AName)).string());
    return Files.back();
  }

  TQuarnErrorManager Errors;
  TQuarnGDITest G;
  TQuarnArea Screen;
  TQuarnSysOptions Opts;
  std::unique_ptr<TQuarnEditor> E;
  std::vector<std::string> Files;
};

// --- find and replace -------------------------------------------------------------------------

// Replace All is one undo step that gives the text back exactly, whatever the replacement's
// length; the typing before it is undone afterwards as typed.
TEST_F(EditorWork, ReplaceAllIsOneUndoStepThatGivesTheTextBack) {
  struct Case {
    const char* Name;
    const char16_t* Find;
    const char16_t* Replacement;
  };
  const Case cases[] = {
      {"longer", u"alpha", u"ZETA ZETA"},
      {"shorter", u"alpha", u"ZETA"},
      {"same length", u"alpha", u"omega"},
      {"nothing", u"alpha", u""},
      {"a replacement that holds the text", u"a", u"aa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    Type(u"alpha beta alpha");
    E->CommandUI(oqcControlNewPara);
    Type(u"gamma alpha");
    const UString typed = Text();
    const UString runs = Runs();
    TQuarnFindReplaceText* find = E->FocusDoc()->FindReplace();
    find->BeginReplaceUI(c.Find, c.Replacement);
    const int32_t count = E->ReplaceAll();
    ASSERT_GT(count, 0);
    ASSERT_NE(Text(), typed);
    E->CommandUI(oqcControlUndo);
    EXPECT_EQ(Text(), typed);
    EXPECT_EQ(Runs(), runs);
    // The typing comes back out one command at a time, never raising.
    EXPECT_NO_THROW(UndoAll());
    EXPECT_EQ(Text(), u"");
  }
}

// A replaced match gives back its runs with their formatting, in a table cell as in the body.
TEST_F(EditorWork, ReplaceUndoRestoresFormattedRunsInCellsAndBody) {
  Clear();
  Type(u"one Bold one");
  Select(Para(0), 5, Para(0), 9);
  E->CommandUI(oqcFormatBold);
  E->CommandUI(oqcMoveEndOfDoc);
  E->CommandUI(oqcControlNewPara);
  E->CommandUI(oqcInsertTableAtCaret, TQuarnCommandValue::Integers(1, 1));
  Type(u"cell Bold");
  const UString text = E->MainDoc()->Paras()->GetPlainText();
  const UString runs = Runs();
  TQuarnLogPara* cellPara = E->MainDoc()->Paras()->GetTables(1)->GetCells(0, 0)->Paras()->First();
  ASSERT_EQ(cellPara->GetText(), u"cell Bold");

  E->FocusDoc()->FindReplace()->BeginReplaceUI(u"Bold", u"x");
  ASSERT_EQ(E->ReplaceAll(), 2);
  EXPECT_EQ(cellPara->GetText(), u"cell x");
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(E->MainDoc()->Paras()->GetPlainText(), text);
  EXPECT_EQ(Runs(), runs);
  EXPECT_EQ(cellPara->GetText(), u"cell Bold");

  // One replacement, through the dialog's way: find, select, replace.
  TQuarnFindReplaceText* find = E->FocusDoc()->FindReplace();
  MoveTo(Para(0), 1);
  find->BeginReplaceUI(u"one", u"three");
  ASSERT_TRUE(find->FindNext());
  E->CommandUI(oqcSelectSelection, TQuarnCommandValue::Selection(*find->CurrSelection()));
  ASSERT_TRUE(E->Replace());
  EXPECT_EQ(Para(0)->GetText(), u"three Bold one");
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(Para(0)->GetText(), u"one Bold one");
  EXPECT_EQ(Runs(), runs);
}

// --- errors inside commands -----------------------------------------------------------------------

TEST_F(EditorWork, AnErrorEndsTheCommandOnlyAndIsReported) {
  Clear();
  Type(u"kept");
  std::vector<UString> messages;
  E->SetOnCommandError([&](void* ASender, const UString& AMessage) {
    EXPECT_EQ(ASender, E.get());
    messages.push_back(AMessage);
  });
  // A position in another document, a host that fails, a value of the wrong kind.
  TQuarnLogDocEditor other(aldtMain, &Errors, nullptr);
  other.AppendPara(u"elsewhere");
  E->SetOnExtCommand([](void*, TQuarnCommand ACmd, bool&) {
    if (ACmd == oqcExternalDocStruct) throw std::runtime_error("host failed");
  });
  E->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(other.Paras()->GetParas(0), 1)));
  E->CommandUI(oqcExternalDocStruct);
  E->CommandUI(oqcFormatFontSize, TQuarnCommandValue::Text(u"big"));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], u"host failed");
  EXPECT_FALSE(messages[0].empty());
  EXPECT_FALSE(messages[2].empty());
  EXPECT_EQ(E->ActiveCommandCount(), 0);
  EXPECT_FALSE(E->PendingUpdateUI());
  // The document and the editor go on.
  EXPECT_EQ(Text(), u"kept");
  E->KeyPress(u'!');
  EXPECT_EQ(Text(), u"kept!");
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(Text(), u"kept");
  EXPECT_EQ(messages.size(), 3u);
}

// --- tracked deletion and cut ---------------------------------------------------------------------

// With changes tracked, a deletion or a cut leaves its text in place, marked; undoing it through
// the editor gives the text back once.
TEST_F(EditorWork, UndoingATrackedDeletionOrCutGivesTheTextBackOnce) {
  struct Case {
    const char* Name;
    TQuarnCommand Cmd;
    bool Tracked;
  };
  const Case cases[] = {
      {"tracked deletion", oqcDelSelection, true}, {"tracked cut", oqcClipboardCut, true},
      {"tracked backspace", oqcDelCharLeft, true}, {"cut", oqcClipboardCut, false},
      {"deletion", oqcDelSelection, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    Type(u"one two three");
    E->MainDoc()->Revision()->SetTrackChanges(c.Tracked);
    const UString runs = Runs();
    if (c.Cmd == oqcDelCharLeft)
      MoveTo(Para(0), 8);
    else
      Select(Para(0), 5, Para(0), 9);
    E->CommandUI(c.Cmd);
    E->CommandUI(oqcControlUndo);
    EXPECT_EQ(Text(), u"one two three");
    EXPECT_EQ(Runs(), runs);
    E->MainDoc()->Revision()->SetTrackChanges(false);
  }
}

// --- formats ------------------------------------------------------------------------------------------

// The font name (the ribbon's box), the font dialog's whole list and the highlight are undone
// like any other format; text typed over a selection takes the selection's formatting.
TEST_F(EditorWork, FontNameIsUndoneAndTypingOverASelectionKeepsItsFormat) {
  Clear();
  Type(u"Acme Ltd");
  Select(Para(0), 6, Para(0), 9);
  E->CommandUI(oqcFormatBold);
  E->CommandUI(oqcFormatItalic);
  E->CommandUI(oqcFormatFontSize, TQuarnCommandValue::Double(24));
  const UString formatted = Runs();
  ASSERT_EQ(formatted, u"[Acme ][Ltd b i 24]|");

  Select(Para(0), 1, Para(0), 9);
  E->CommandUI(oqcFormatFontName, TQuarnCommandValue::Text(u"Courier"));
  ASSERT_EQ(Runs(), u"[Acme  Courier Courier Courier][Ltd b i Courier Courier Courier 24]|");
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(Runs(), formatted);

  // The word around a bare caret.
  MoveTo(Para(0), 7);
  E->CommandUI(oqcFormatFontName, TQuarnCommandValue::Text(u"Courier"));
  ASSERT_EQ(Runs(), u"[Acme ][Ltd b i Courier Courier Courier 24]|");
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(Runs(), formatted);

  Select(Para(0), 6, Para(0), 9);
  E->KeyPress(u'x');
  EXPECT_EQ(Runs(), u"[Acme ][x b i 24]|");
  E->KeyPress(u'y');
  EXPECT_EQ(Runs(), u"[Acme ][xy b i 24]|");
  E->CommandUI(oqcControlUndo);
  E->CommandUI(oqcControlUndo);
  EXPECT_EQ(Runs(), formatted);

  // A selection whose first character has no formatting of its own gives none to the typing.
  Select(Para(0), 5, Para(0), 9);
  E->KeyPress(u'z');
  EXPECT_EQ(Runs(), u"[Acmez]|");
}

// --- empty formatted lines --------------------------------------------------------------------------

// The paragraph at AIndex of a saved DOCX document's body, as written.
std::string SavedParaXml(const std::string& AFile, int32_t AIndex) {
  TFileStream f(AFile, fmOpenRead);
  TXLSZipArchiveIntfXLS zip;
  zip.LoadFromStream(f);
  if (zip.Find(u"word/document.xml") < 0) return std::string();
  std::unique_ptr<TStream> e = zip.OpenStream(u"word/document.xml");
  std::string xml;
  char buf[4096];
  for (int64_t n; (n = e->Read(buf, sizeof buf)) > 0;) xml.append(buf, static_cast<size_t>(n));
  size_t at = 0;
  for (int32_t i = 0;; ++i) {
    size_t a = xml.find("<w:p>", at), b = xml.find("<w:p ", at);
    at = std::min(a, b);
    if (at == std::string::npos) return std::string();
    const size_t end = xml.find("</w:p>", at);
    if (i == AIndex) return xml.substr(at, end == std::string::npos ? end : end - at);
    at = end;
  }
}

// A file's empty line shows in the formatting of an empty run it holds, else of its paragraph
// mark, and text typed there takes that formatting; undoing the typing gives the line back with
// it, and a save before or after the undo writes it.
TEST_F(EditorWork, TypingIntoAnEmptyFormattedLineTakesItsFormattingAndUndoKeepsIt) {
  struct Case {
    int32_t Para;
    const char16_t* Typed;             // the paragraph's runs after typing "xy"
    std::vector<std::string> Written;  // what the saved paragraph holds, typed or not
  };
  const Case cases[] = {
      {1, u"[xy b 24]", {"<w:b", "w:sz w:val=\"48\""}},            // an empty run without children
      {3, u"[xy b i 24]", {"<w:b", "<w:i", "w:sz w:val=\"48\""}},  // an empty run with an empty w:t
      {5, u"[xy i 18]", {"<w:i", "w:sz w:val=\"36\""}},            // the paragraph mark alone
      {6, u"[xy b 24]", {"<w:b", "w:sz w:val=\"48\""}},            // an empty run before the mark
      {0, u"[Beforexy]", {"Before"}},                              // text before the caret
  };
  const std::string typed = TempPath("empty_typed.docx");
  const std::string undone = TempPath("empty_undone.docx");
  auto paraRuns = [this](int32_t AIndex) {
    const UString all = Runs();
    size_t from = 0;
    for (int32_t i = 0; i < AIndex; ++i) from = all.find(u'|', from) + 1;
    return all.substr(from, all.find(u'|', from) - from);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Para);
    E->LoadFromFile(U(TestDataPath("ui/xml_empty_formatted_paras.docx")));
    const UString loaded = Runs();
    const int32_t end = Para(c.Para)->EndOfParaPos();
    MoveTo(Para(c.Para), std::max(end, 1));
    Type(u"xy");
    EXPECT_EQ(paraRuns(c.Para), c.Typed);
    E->SaveToFile(U(typed));
    UndoAll();
    EXPECT_EQ(Runs(), loaded);
    E->SaveToFile(U(undone));
    for (const std::string& file : {typed, undone}) {
      const std::string xml = SavedParaXml(file, c.Para);
      for (const std::string& part : c.Written)
        EXPECT_NE(xml.find(part), std::string::npos) << file << ": " << xml;
    }
    // The file saved after the undo takes typing as the file first loaded did.
    E->LoadFromFile(U(undone));
    EXPECT_EQ(Runs(), loaded);
    MoveTo(Para(c.Para), std::max(end, 1));
    Type(u"xy");
    EXPECT_EQ(paraRuns(c.Para), c.Typed);
  }

  // Deleting the empty line together with the text around it, then undoing that, gives the line
  // back with what typing there takes.
  E->LoadFromFile(U(TestDataPath("ui/xml_empty_formatted_paras.docx")));
  Select(Para(0), 4, Para(2), 3);
  E->CommandUI(oqcDelSelection);
  ASSERT_EQ(Para(0)->GetPlainText(), u"Befddle");
  UndoAll();
  ASSERT_EQ(Para(2)->GetPlainText(), u"Middle");
  MoveTo(Para(1), 1);
  Type(u"xy");
  EXPECT_EQ(paraRuns(1), u"[xy b 24]");
}

// --- views and page settings -----------------------------------------------------------------------

// Web layout shows the window's width as the page; the file keeps the document's pages.
TEST_F(EditorWork, SavingInWebLayoutKeepsThePageSizes) {
  Clear();
  Type(u"web text");
  E->MainDoc()->DOP()->SetScreenWidth(552);
  E->CommandUI(oqcControlLayoutWeb);
  ASSERT_EQ(E->MainDoc()->SEP()->GetPageWidth(), 552);
  // Turning the page in the web view turns the document's page.
  E->CommandUI(oqcSettingPageLandscape, TQuarnCommandValue::Boolean(true));
  EXPECT_EQ(E->MainDoc()->CmdSettingValFloat(oqcSettingPaperWidth), 400);
  EXPECT_EQ(E->MainDoc()->CmdSettingValFloat(oqcSettingPageMargLeft), 20);

  const std::string docx = TempPath("web.docx");
  const std::string rtf = TempPath("web.rtf");
  E->SaveToFile(U(docx));
  E->SaveToFile(U(rtf));
  TMemoryStream stream;
  E->SaveToStreamRTF(stream);
  const std::string rtfText(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  EXPECT_NE(rtfText.find("\\paperw8000"), std::string::npos);
  EXPECT_NE(rtfText.find("\\paperh6000"), std::string::npos);
  // The view stays.
  EXPECT_TRUE(E->MainDoc()->DOP()->WebLayout());
  EXPECT_EQ(E->MainDoc()->SEP()->GetPageWidth(), 552);

  for (const std::string& file : {docx, rtf}) {
    SCOPED_TRACE(file);
    TQuarnEditor other(&Errors, &G, &Opts, &Screen);
    other.LoadFromFile(U(file));
    const TQuarnSEP* sep = other.MainDoc()->SEP();
    EXPECT_EQ(sep->GetPageWidth(), 400);
    EXPECT_EQ(sep->GetPageHeight(), 300);
    EXPECT_EQ(sep->GetMargLeft(), 20);
    EXPECT_EQ(sep->GetMargTop(), 20);
  }
}

// Orientation, paper size and margins change the section(s) of the caret or selection; the
// others keep what they show, also those that take their values from the document's own section.
TEST_F(EditorWork, PageSettingsChangeTheSectionsOfTheCaretOrSelection) {
  Clear();
  TQuarnLogDocEditor* doc = E->MainDoc();
  E->BeginUpdate();
  doc->Clear();
  for (const char16_t* t : {u"s1 a", u"s1 end", u"s2 a", u"s2 end", u"s3 a", u"s3 end", u"last"})
    doc->AppendPara(t);
  // Three sections end at paragraphs 1, 3 and 5; the third takes its sizes from the document's
  // own section, which holds the last paragraph.
  for (int32_t i : {1, 3, 5}) {
    TQuarnSEP* sep = doc->Paras()->GetParas(i)->AddSEP(doc->SEP(), nullptr, astNextPage);
    if (i == 5) continue;
    sep->SetPageWidth(300);
    sep->SetPageHeight(400);
  }
  E->EndUpdate();
  auto sep = [&](int32_t APara) { return APara < 0 ? doc->SEP() : doc->Paras()->GetParas(APara)->SEP(); };
  auto landscapes = [&] {
    std::string s;
    for (int32_t i : {1, 3, 5, -1}) s += sep(i)->GetPageWidth() > sep(i)->GetPageHeight() ? 'L' : 'P';
    return s;
  };
  struct Case {
    const char* Name;
    std::function<void()> Place;
    const char* Expected;
  };
  const Case cases[] = {
      {"caret in the first section", [&] { MoveTo(Para(0), 2); }, "LPPP"},
      {"caret on a section's last paragraph", [&] { MoveTo(Para(3), 1); }, "PLPP"},
      {"caret in a section that takes the master's size", [&] { MoveTo(Para(4), 1); }, "PPLP"},
      {"caret in the last section", [&] { MoveTo(Para(6), 1); }, "PPPL"},
      {"selection over two sections", [&] { Select(Para(2), 1, Para(4), 2); }, "PLLP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Place();
    E->CommandUI(oqcSettingPageLandscape, TQuarnCommandValue::Boolean(true));
    EXPECT_EQ(landscapes(), c.Expected);
    // Portrait again for the next case, through the same sections.
    c.Place();
    E->CommandUI(oqcSettingPageLandscape, TQuarnCommandValue::Boolean(false));
    EXPECT_EQ(landscapes(), "PPPP");
  }
  // Margins and the paper size follow the caret the same way, and the queries answer its section.
  MoveTo(Para(2), 1);
  E->CommandUI(oqcSettingPageMargLeft, TQuarnCommandValue::Double(50));
  E->CommandUI(oqcSettingPaperWidth, TQuarnCommandValue::Double(350));
  EXPECT_EQ(sep(3)->GetMargLeft(), 50);
  EXPECT_EQ(sep(3)->GetPageWidth(), 350);
  EXPECT_EQ(doc->CmdSettingValFloat(oqcSettingPageMargLeft), 50);
  for (int32_t i : {1, 5, -1}) {
    EXPECT_EQ(sep(i)->GetMargLeft(), 20) << i;
    EXPECT_EQ(sep(i)->GetPageWidth(), 300) << i;
  }
  MoveTo(Para(6), 1);
  EXPECT_EQ(doc->CmdSettingValFloat(oqcSettingPageMargLeft), 20);
}

}  // namespace
}  // namespace quarn
