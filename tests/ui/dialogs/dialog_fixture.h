// Dialogs under the headless host's modal driver: each modal window that opens is handed to the
// next script in line, which finds controls by name and works them through injected input only
// (clicks at their centres, keys, typed text). An editor on the test surface holds the document.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/selections.h"
#include "layout/log_phy_position.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "support/ustring_printer.h"
#include "ui/dialogs/dialog_form.h"

namespace quarn::ui::testing {

using namespace os::toolkit;

class DialogTest : public ::testing::Test {
 protected:
  using TScript = std::function<void(TControl&)>;

  DialogTest() : Host(1000, 800), G(72), Screen(0, 0, 599, 1999) {
    os::DefaultEventLoop().SetTime(0);
    Host.MakeCurrent();
    Host.SetModalDriver([this](TModalKind AKind, TControl& AWindow) {
      Kinds.push_back(AKind);
      if (Scripts.empty()) return;  // nothing comes: the window ends cancelled
      TScript s = std::move(Scripts.front());
      Scripts.pop_front();
      s(AWindow);
    });
    G.SetSize(600, 2000);
    Opts.SetUndoEnabled(true);
    E = std::make_unique<TQuarnEditor>(&Errors, &G, &Opts, &Screen);
    TQuarnLogDocEditor* doc = E->MainDoc();
    doc->MasterCHP()->SetSize(12);
    TQuarnSEP* sep = doc->SEP();
    sep->SetPageWidth(600);
    sep->SetPageHeight(800);
    E->Invalidate();
  }
  ~DialogTest() override {
    Host.SetModalDriver(nullptr);
    E.reset();
    os::ResetDefaultEventLoop();
  }

  // Replaces the document by one paragraph per line, the caret at the start.
  void SetText(std::initializer_list<const char16_t*> ALines) {
    TQuarnLogDocEditor* doc = Doc();
    E->BeginUpdate();
    doc->Clear();
    for (const char16_t* line : ALines) doc->AppendPara(line);
    E->EndUpdate();
    MoveTo(0, 1);
  }
  TQuarnLogDocEditor* Doc() const { return E->MainDoc(); }
  TQuarnLogPara* Para(int32_t AIndex) const { return Doc()->Paras()->GetParas(AIndex); }
  void MoveTo(int32_t APara, int32_t AChar) {
    E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(Para(APara), AChar)));
  }
  // Selects from one position to another (paragraph indexes of the body).
  void Select(TQuarnLogPara* AFrom, int32_t AFromChar, TQuarnLogPara* ATo, int32_t AToChar) {
    E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(AFrom, AFromChar)));
    E->Command(oqcSelectToPos, TQuarnCommandValue::Position(TQuarnLogPos(ATo, AToChar)));
  }

  // --- working a dialog by injected input ----------------------------------------------------------
  static TQuarnDialogForm& Form(TControl& AWindow) { return dynamic_cast<TQuarnDialogForm&>(AWindow); }
  template <typename T = TControl>
  static T* Find(TControl& AWindow, const char16_t* AName) {
    T* c = Form(AWindow).Get<T>(AName);
    EXPECT_NE(c, nullptr) << "no control " << Utf16ToUtf8(AName);
    return c;
  }
  void Click(TControl* AControl) {
    Host.PostClick(AControl);
    Host.ProcessEvents();
  }
  void Click(TControl& AWindow, const char16_t* AName) { Click(Find(AWindow, AName)); }
  // Clicks into an edit, selects its text and types over it.
  void Type(TControl& AWindow, const char16_t* AName, std::string_view AUtf8) {
    TControl* c = Find(AWindow, AName);
    Host.PostClick(c);
    Host.PostKey('A', ssCtrl);
    if (AUtf8.empty())
      Host.PostKey(vkDelete);
    else
      Host.PostText(AUtf8);
    Host.ProcessEvents();
  }
  // Picks an item of a drop-down list by keys: Home, then Down as often as the index says.
  void Choose(TControl& AWindow, const char16_t* AName, int32_t AIndex) {
    TControl* c = Find(AWindow, AName);
    int64_t x = 0, y = 0;
    c->WindowOrigin(x, y);
    Host.Click(int32_t(x) + 4, int32_t(y) + 4);  // opens the list
    Host.ProcessEvents();
    auto* combo = dynamic_cast<TComboBox*>(c);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->DropList(), nullptr);
    TListBox* list = combo->DropList();
    list->SetTopIndex(std::max(0, AIndex - 2));
    const TRect item = list->ItemRect(AIndex);
    list->WindowOrigin(x, y);
    Host.Click(int32_t(x) + item.Left + 4, int32_t(y) + item.Top + 4);
    Host.ProcessEvents();
    ASSERT_EQ(combo->ItemIndex(), AIndex);
  }
  // Clicks a list box row (scrolled into view first, as the wheel or keys would).
  void ClickRow(TControl& AWindow, const char16_t* AName, int32_t AIndex, bool ADouble = false) {
    auto* list = Find<TListBox>(AWindow, AName);
    list->SetTopIndex(AIndex);
    const TRect item = list->ItemRect(AIndex);
    int64_t x = 0, y = 0;
    list->WindowOrigin(x, y);
    Host.Click(int32_t(x) + item.Left + 4, int32_t(y) + item.Top + 4);
    if (ADouble) Host.Click(int32_t(x) + item.Left + 4, int32_t(y) + item.Top + 4);
    Host.ProcessEvents();
  }
  // Clicks the tab of a page.
  void ClickTab(TControl& AWindow, const char16_t* APages, int32_t AIndex) {
    auto* pages = Find<TPageControl>(AWindow, APages);
    const TRect tab = pages->TabRect(AIndex);
    int64_t x = 0, y = 0;
    pages->WindowOrigin(x, y);
    Host.Click(int32_t(x) + (tab.Left + tab.Right) / 2, int32_t(y) + (tab.Top + tab.Bottom) / 2);
    Host.ProcessEvents();
    ASSERT_EQ(pages->ActivePageIndex(), AIndex);
  }
  static UString Text(TControl& AWindow, const char16_t* AName) {
    return TQuarnDialogForm::ControlText(Find(AWindow, AName));
  }
  // A message box: the text of its labels, then OK (or the named button) pressed.
  TScript Message(UString& AText, const char16_t* AButton = u"OK") {
    return [this, &AText, AButton](TControl& AWindow) {
      AText = AllText(AWindow);
      for (TControl* c : All(AWindow))
        if (auto* b = dynamic_cast<TButton*>(c); b && b->Caption() == AButton) Host.PostClick(b);
    };
  }
  static std::vector<TControl*> All(TControl& AWindow) {
    std::vector<TControl*> out, stack{&AWindow};
    while (!stack.empty()) {
      TControl* c = stack.back();
      stack.pop_back();
      out.push_back(c);
      for (size_t i = 0; i < c->ControlCount(); ++i) stack.push_back(c->Controls(i));
    }
    return out;
  }
  static UString AllText(TControl& AWindow) {
    UString s;
    for (TControl* c : All(AWindow))
      if (auto* l = dynamic_cast<TLabel*>(c)) s += l->Caption();
    return s;
  }
  // Whether python3-docx can judge saved documents here.
  static bool HaveDocxReader() {
    return std::system("/usr/bin/python3 -c 'import docx' > /dev/null 2>&1") == 0;
  }
  // Saves the document as DOCX and answers what the Python script (given the file as argv[1])
  // printed; an empty answer and a failure when it did not run.
  std::string ReadBackDocx(const std::string& AScript) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quarn_dialogs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path docx = dir / "changed.docx", script = dir / "read.py", out = dir / "out.txt";
    E->Invalidate();
    E->SaveToFile(Utf8ToUtf16(docx.string()));
    std::ofstream(script) << "import sys, docx\nfrom docx.oxml.ns import qn\nd = docx.Document(sys.argv[1])\n"
                          << AScript;
    const int rc = std::system(
        ("/usr/bin/python3 '" + script.string() + "' '" + docx.string() + "' > '" + out.string() + "' 2>&1")
            .c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The opt-in peer check (libreoffice_check.sh) keeps the documents.
    if (const char* keep = std::getenv("QUARN_KEEP_DIALOG_DOCX")) {
      const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
      fs::copy_file(docx, fs::path(keep) / (std::string(t->test_suite_name()) + "." + t->name() + ".docx"),
                    fs::copy_options::overwrite_existing);
    }
    fs::remove_all(dir);
    EXPECT_EQ(rc, 0) << text;
    return rc == 0 ? text : std::string();
  }
  void Then(TScript AScript) { Scripts.push_back(std::move(AScript)); }

  THost Host;
  std::deque<TScript> Scripts;
  std::vector<TModalKind> Kinds;
  TQuarnErrorManager Errors;
  TQuarnGDITest G;
  TQuarnArea Screen;
  TQuarnSysOptions Opts;
  std::unique_ptr<TQuarnEditor> E;
};

}  // namespace quarn::ui::testing
