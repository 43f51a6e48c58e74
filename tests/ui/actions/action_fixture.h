// A writer on a headless form with an action list holding the 71 ready-made actions, bound and
// loaded as a stored form would be. Every command an action sends is traced (and still reaches the
// real editor); modal windows go to scripts in line, or end cancelled.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/ustring.h"
#include "editor/commands_dispatch.h"
#include "os/events/event_loop.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "ui/actions/actions.h"
#include "ui/dialogs/dialog_form.h"
#include "ui/registration.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace quarn::testing {

using namespace os::toolkit;

// A command value as "i3", "u255", "d10.5", "b1", "ii4,4", "t:Arial" ("" for none).
inline std::string ValueText(const TQuarnCommandValue& AValue) {
  const auto& v = AValue.Value();
  if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "b1" : "b0";
  if (std::holds_alternative<int32_t>(v)) return "i" + std::to_string(std::get<int32_t>(v));
  if (std::holds_alternative<uint32_t>(v)) return "u" + std::to_string(std::get<uint32_t>(v));
  if (std::holds_alternative<double>(v)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "d%g", std::get<double>(v));
    return buf;
  }
  if (std::holds_alternative<TQuarnCommandValue::TwoInts>(v))
    return "ii" + std::to_string(std::get<TQuarnCommandValue::TwoInts>(v).A) + "," +
           std::to_string(std::get<TQuarnCommandValue::TwoInts>(v).B);
  if (std::holds_alternative<UString>(v)) return "t:" + S(std::get<UString>(v));
  return "";
}

class ActionTest : public ::testing::Test {
 protected:
  using TScript = std::function<void(TControl&)>;

  ActionTest() {
    os::DefaultEventLoop().SetTime(0);
    host.MakeCurrent();
    host.SetModalDriver([this](TModalKind AKind, TControl& AWindow) {
      auto* form = dynamic_cast<TForm*>(&AWindow);
      opened.push_back(AKind == TModalKind::FileDialog ? "file"
                       : form                          ? "dlg:" + S(form->Caption())
                                                       : "modal");
      if (scripts.empty()) return;  // nothing comes: the window ends cancelled
      TScript s = std::move(scripts.front());
      scripts.pop_front();
      s(AWindow);
    });
    form.SetBounds(0, 0, 1000, 800);
    host.Add(&form);
    form.Show();
    writer = new TQuarnWriter(&form);
    writer->SetParent(&form);
    writer->SetBounds(0, 0, 900, 700);
    list = new TQuarnActionList(&form);
    for (const TComponentClass& c : QuarnActionClasses()) {
      auto* a = dynamic_cast<TQuarnAction*>(c.Create(&form));
      a->SetName(c.Name);
      a->SetActionList(list);
      actions.push_back(a);
    }
    writer->SetQuarnActionList(list);
    for (TQuarnAction* a : actions) a->Loaded();
    list->SetCommandTrace([this](TQuarnCommand ACmd, const TQuarnCommandValue& AValue, bool AUI) {
      std::string t = std::to_string(int(ACmd));
      const std::string v = ValueText(AValue);
      if (!v.empty()) t += " " + v;
      if (!AUI) t += " plain";
      sent.push_back(t);
    });
  }
  ~ActionTest() override {
    host.SetModalDriver(nullptr);
    delete writer;
    writer = nullptr;
    os::ResetDefaultEventLoop();
  }

  template <class T = TQuarnAction>
  T* Get(const char16_t* AName) const {
    return dynamic_cast<T*>(form.FindComponent(AName));
  }
  // The commands sent since the last call, joined by "; ".
  std::string Sent() {
    std::string all;
    for (const std::string& s : sent) all += (all.empty() ? "" : "; ") + s;
    sent.clear();
    return all;
  }
  std::string Opened() {
    std::string all;
    for (const std::string& s : opened) all += (all.empty() ? "" : "; ") + s;
    opened.clear();
    return all;
  }
  // Closes a dialog with its OK button (clicked as a user would).
  static TScript PressOk() {
    return [](TControl& AWindow) {
      auto* dlg = dynamic_cast<ui::TQuarnDialogForm*>(&AWindow);
      ASSERT_NE(dlg, nullptr);
      for (const char16_t* name : {u"btnOk", u"Button1", u"btnOK"})
        if (TControl* ok = dlg->Control(name)) {
          THost::Current()->PostClick(ok);
          THost::Current()->ProcessEvents();
          return;
        }
      dlg->SetModalResult(mrOk);
    };
  }
  // Types text into the document and selects all of it.
  void TypeAndSelectAll(const char* AText) {
    host.Text(AText);
    host.ProcessEvents();
    writer->Editor()->CommandUI(oqcSelectAll);
  }

  THost host{1000, 800};
  TForm form{nullptr};
  TQuarnWriter* writer = nullptr;
  TQuarnActionList* list = nullptr;
  std::vector<TQuarnAction*> actions;
  std::vector<std::string> sent;
  std::vector<std::string> opened;
  std::deque<TScript> scripts;
};

}  // namespace quarn::testing
