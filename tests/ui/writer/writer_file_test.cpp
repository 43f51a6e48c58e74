// Saving the file a writer edits as a person does it in the window: a Word 97-2003 document is
// never written over, the message says which types are saved, Save As writes each type the
// converter writes, a PDF is an export that leaves the changes unsaved. The message boxes and the
// file dialog are answered through the headless host, as clicks and typing would.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "os/toolkit/dialogs.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/std_controls.h"
#include "support/test_data.h"
#include "ui/writer/writer_file.h"
#include "writer_fixture.h"

namespace quarn {
namespace {

using namespace os::toolkit;
namespace fs = std::filesystem;

class WriterFileTest : public WriterTest {
 protected:
  WriterFileTest() {
    host.MakeCurrent();
    // Message boxes are read and closed with their first button; the file dialog gets the next
    // queued name typed into its name box and OK (no name left: Cancel).
    host.SetModalDriver([this](TModalKind AKind, TControl& AWindow) {
      auto* form = dynamic_cast<TForm*>(&AWindow);
      ASSERT_NE(form, nullptr);
      if (AKind == TModalKind::FileDialog) {
        const char16_t* button = u"Cancel";
        if (!names.empty()) {
          dynamic_cast<TEdit*>(form->FindComponent(u"FileName"))->SetText(U(names.front()));
          names.pop_front();
          if (!types.empty()) {
            offeredTypes.push_back(dynamic_cast<TComboBox*>(form->FindComponent(u"Filter"))->ItemIndex());
            dynamic_cast<TComboBox*>(form->FindComponent(u"Filter"))->SetItemIndex(types.front());
            types.pop_front();
          }
          button = u"OK";
        }
        host.PostClick(dynamic_cast<TControl*>(form->FindComponent(button)));
        return;
      }
      auto* label = dynamic_cast<TLabel*>(form->FindComponent(u"Message"));
      ASSERT_NE(label, nullptr);
      messages.push_back(S(label->Caption()));
      widths.push_back(form->Width());
      if (!answers.empty()) {
        host.PostClick(dynamic_cast<TControl*>(form->FindComponent(answers.front())));
        answers.pop_front();
        return;
      }
      for (const char16_t* name : {u"OK", u"Yes"})
        if (auto* b = dynamic_cast<TControl*>(form->FindComponent(name))) {
          host.PostClick(b);
          return;
        }
    });
    fs::copy_file(TestDataPath("doc/formats.doc"), Temp("old.doc"));
    original = ReadTestFile(Temp("old.doc"));
    writer->LoadFromFile(U(Temp("old.doc")));
  }
  ~WriterFileTest() override { host.SetModalDriver(nullptr); }

  std::deque<std::string> names;
  std::deque<int32_t> types;            // the type box's entry chosen with the next name
  std::deque<const char16_t*> answers;  // the buttons the next message boxes are closed with
  std::vector<int32_t> offeredTypes;    // the type box's entry as each dialog with a type opened
  std::vector<std::string> messages;
  std::vector<int32_t> widths;
  std::string original;
};

TEST_F(WriterFileTest, ADocIsSavedAsEachWrittenTypeAndNeverWrittenOver) {
  struct Case {
    const char* Name;
    const char* Starts;  // what the written file starts with
  };
  const Case cases[] = {{"new.docx", "PK\x03\x04"},
                        {"new.rtf", "{\\rtf"},
                        {"new.htm", "<!DOCTYPE html>"},
                        {"new.txt",
                         "\xEF\xBB\xBF"
                         "Edited "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    writer->LoadFromFile(U(Temp("old.doc")));
    TQuarnWriterFile file(*writer, Temp("old.doc"));
    int changes = 0;
    std::string renamed;
    file.OnChange = [&] { ++changes; };
    file.OnRenamed = [&](const std::string& AFile) { renamed = AFile; };
    host.Text("Edited ");
    ASSERT_TRUE(file.Modified());
    EXPECT_EQ(file.Title(), "*old.doc");
    messages.clear();
    widths.clear();
    names.push_back(c.Name);
    EXPECT_TRUE(file.Save());
    // The message names the file and the types, a sentence a line, in a box that holds it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "old.doc cannot be saved in its own format.\n"
              "Quarn saves .docx, .rtf, .htm, .html and .txt files, and exports .pdf.\n"
              "Choose a name to save it as.");
    EXPECT_LT(widths[0], 800) << "the box is as wide as it gets: the text is cut";
    EXPECT_EQ(ReadTestFile(Temp("old.doc")), original);
    const std::string written = ReadTestFile(Temp(c.Name));
    EXPECT_EQ(written.rfind(c.Starts, 0), 0u) << written.substr(0, 40);
    // The document is that file now, saved.
    EXPECT_EQ(file.File(), Temp(c.Name));
    EXPECT_FALSE(file.Modified());
    EXPECT_EQ(file.Title(), c.Name);
    EXPECT_EQ(renamed, Temp(c.Name));
    EXPECT_GE(changes, 1);
    // Its own type is saved in place from now on, without a question.
    host.Text("again ");
    EXPECT_TRUE(file.Save());
    EXPECT_EQ(messages.size(), 1u);
    writer->LoadFromFile(U(Temp(c.Name)));
    EXPECT_EQ(Text().substr(0, 13), u"Edited again ");
  }
}

TEST_F(WriterFileTest, APdfExportLeavesTheChangesUnsaved) {
  TQuarnWriterFile file(*writer, Temp("old.doc"));
  host.Text("Edited ");
  names.push_back("export.pdf");
  // A close that asked to save gets false: the window stays, the changes are not lost.
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(ReadTestFile(Temp("export.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(file.Modified());
  EXPECT_EQ(file.File(), Temp("old.doc"));
  EXPECT_EQ(file.Title(), "*old.doc");
  EXPECT_EQ(ReadTestFile(Temp("old.doc")), original);
  // Unchanged, an export leaves nothing unsaved.
  TQuarnWriterFile saved(*writer, Temp("old.doc"));
  names.push_back("again.pdf");
  EXPECT_TRUE(saved.SaveAs());
  EXPECT_FALSE(saved.Modified());
  EXPECT_EQ(saved.Title(), "old.doc");
}

TEST_F(WriterFileTest, RefusalsAndCancelWriteNothing) {
  TQuarnWriterFile file(*writer, Temp("old.doc"));
  host.Text("Edited ");
  // Cancel in the file dialog.
  EXPECT_FALSE(file.Save());
  // A type that is read only, or none at all.
  for (const char* name : {"other.doc", "other.odt", "other.docm", "other.xyz"}) {
    SCOPED_TRACE(name);
    messages.clear();
    names.push_back(name);
    EXPECT_FALSE(file.SaveAs());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("Cannot save ") + name + ".\n" + S(TQuarnWriterFile::kSavableTypes));
    EXPECT_FALSE(fs::exists(Temp(name)));
  }
  // A name without an extension takes the chosen filter's (the first, .docx, here).
  names.push_back("plain");
  EXPECT_TRUE(file.SaveAs());
  EXPECT_EQ(file.File(), Temp("plain.docx"));
  EXPECT_FALSE(file.Modified());
  EXPECT_TRUE(fs::exists(Temp("plain.docx")));
  EXPECT_EQ(ReadTestFile(Temp("old.doc")), original);
}

// The type box decides the format and the name follows it; a file already there, the edited one
// included, is only replaced after a yes.
TEST_F(WriterFileTest, TheChosenTypeDecidesTheFormatAndReplacingAFileAsksFirst) {
  const std::string docx = Temp("solar.docx");
  fs::copy_file(TestDataPath("ui/header_click.docx"), docx);
  const std::string before = ReadTestFile(docx);
  writer->LoadFromFile(U(docx));
  TQuarnWriterFile file(*writer, docx);
  host.Text("Edited ");
  struct Case {
    const char* Typed;
    int32_t Type;  // the type box's entry, 0-based
    const char* Written;
    const char* Starts;
  };
  const Case cases[] = {
      {"solar.docx", 1, "solar.rtf", "{\\rtf"},
      {"notes.v2", 3, "notes.v2.txt", "\xEF\xBB\xBF"},
      {"page.html", 2, "page.html", "<!DOCTYPE html>"},
      {"back.rtf", 0, "back.docx", "PK\x03\x04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    messages.clear();
    names.push_back(c.Typed);
    types.push_back(c.Type);
    EXPECT_TRUE(file.SaveAs());
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(ReadTestFile(Temp(c.Written)).rfind(c.Starts, 0), 0u);
    EXPECT_EQ(file.File(), Temp(c.Written));
  }
  // Each dialog offers the type of the file edited then: the docx's, then each one written.
  EXPECT_EQ(offeredTypes, (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_EQ(ReadTestFile(docx), before);
  EXPECT_FALSE(fs::exists(Temp("solar.docx.rtf")));

  // The rich text file is there now: No keeps it, Yes replaces it.
  host.Text("again ");
  const std::string rtf = ReadTestFile(Temp("solar.rtf"));
  for (const char16_t* answer : {u"No", u"Yes"}) {
    messages.clear();
    names.push_back("solar.docx");
    types.push_back(1);
    answers.push_back(answer);
    EXPECT_EQ(file.SaveAs(), answer == std::u16string_view(u"Yes"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "solar.rtf already exists. Replace it?");
    EXPECT_EQ(ReadTestFile(Temp("solar.rtf")) == rtf, answer == std::u16string_view(u"No"));
  }
  // Saving over the edited file itself asks too.
  answers.push_back(u"No");
  names.push_back("solar.rtf");
  EXPECT_FALSE(file.SaveAs());
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(ReadTestFile(docx), before);
}

}  // namespace
}  // namespace quarn
