// A writer control filling a form of the headless window, on the manual clock, with a temporary
// folder for files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/ustring.h"
#include "layout/phy_pages.h"
#include "model/text/log_paras.h"
#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace quarn {

class WriterTest : public ::testing::Test {
 protected:
  WriterTest() {
    os::DefaultEventLoop().SetTime(0);
    dir = std::filesystem::temp_directory_path() /
          ("quarn_writer_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    form.SetBounds(0, 0, 1000, 800);
    host.Add(&form);
    writer = new TQuarnWriter(&form);
    writer->SetParent(&form);
    writer->SetBounds(0, 0, 900, 700);
    writer->SetFocus();
  }
  ~WriterTest() override {
    delete writer;
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
    os::ResetDefaultEventLoop();
  }

  // The main document's text, paragraphs joined by "|".
  UString Text() const {
    UString all;
    TQuarnLogParas* paras = writer->Editor()->MainDoc()->Paras();
    for (int32_t i = 0; i < paras->Count(); ++i) {
      if (i) all += u'|';
      all += paras->GetItems(i)->GetPlainText();
    }
    return all;
  }
  // Lines of text, loaded from a text file, until the document has APages pages.
  // AAfterLoad runs after each load (a load brings the file's own page settings).
  void FillPages(int32_t APages, const std::function<void()>& AAfterLoad = nullptr) {
    TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
    std::string text;
    const std::string path = Temp("fill.txt");
    for (int32_t lines = 0; lines < 100000; ++lines) {
      text += "Line of text number " + std::to_string(lines) + "\n";
      if (lines % 5 != 4) continue;
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      writer->LoadFromFile(U(path));
      if (AAfterLoad) {
        AAfterLoad();
        writer->Invalidate();
      }
      if (doc->Pages()->Count() >= APages) return;
    }
  }
  std::string Temp(const std::string& AName) const { return (dir / AName).string(); }

  os::toolkit::THost host{1000, 800};
  os::toolkit::TControl form{nullptr};
  TQuarnWriter* writer = nullptr;
  std::filesystem::path dir;
};

}  // namespace quarn
