// Form fill: a data set's current record into the form fields and bookmarks of a document made by
// python3-docx, and form fields back into a data set. The filled document is saved and read back
// by python3-docx.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docx/docx_read.h"
#include "docx/docx_write.h"
#include "editor/log_editor.h"
#include "editor/selections.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "report/data/json_value.h"
#include "report/data/mem_data_set.h"
#include "report/form_fill.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct FormDoc {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Editor{aldtMain, &Errors, nullptr};
  FormDoc() {
    TQuarnReadDOCX reader(Editor);
    reader.LoadFromFile(U(TestDataPath("report/form_fields_and_bookmarks.docx")));
    Editor.Selections()->CollectFormFields();
  }
  TQuarnComplexFields& Fields() { return *Editor.Selections()->FormFields(); }
  TQuarnBookmarks& Bookmarks() { return *Editor.Bookmarks(); }
};

// CUST_NAME, CUST_CITY, CUST_AGE and CUST_ZIP (which the document does not have).
std::unique_ptr<TQuarnMemDataSet> Customer() {
  auto ds = std::make_unique<TQuarnMemDataSet>(u"Customer");
  ds->FieldDefs().Add(u"CUST_NAME", ftString, 40);
  ds->FieldDefs().Add(u"CUST_CITY", ftString, 40);
  ds->FieldDefs().Add(u"CUST_AGE", ftInteger);
  ds->FieldDefs().Add(u"CUST_ZIP", ftString, 10);
  ds->CreateDataSet();
  ds->AppendRecord({TQuarnValue::Text(u"Ada"), TQuarnValue::Text(u"London"), TQuarnValue::Int(36),
                    TQuarnValue::Text(u"NW1")});
  return ds;
}

const test::JsonValue& Made() {
  static const test::JsonValue v = test::JsonReader(ReadTestFile(TestDataPath("report/expected_values.json")))
                                       .Parse()["form_fields_and_bookmarks"];
  return v;
}

// The paragraphs of a DOCX as python3-docx reads them; empty when python3-docx is missing.
std::vector<std::string> PythonParagraphs(const std::string& file) {
  std::string cmd =
      "/usr/bin/python3 -c \"import sys, docx; "
      "[print(p.text) for p in docx.Document(sys.argv[1]).paragraphs]\" '" +
      file + "' 2>/dev/null";
  std::vector<std::string> lines;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return lines;
  char buf[4096];
  while (fgets(buf, sizeof buf, f)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  pclose(f);
  return lines;
}

TEST(FormFill, TheDocumentHoldsWhatPythonPutIn) {
  FormDoc doc;
  for (const auto& [name, result] : Made()["fields"].fields) {
    TQuarnComplexField* f = doc.Fields().Fields(U(name));
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->PlainText(), U(result.text));
  }
  for (const auto& [name, text] : Made()["bookmarks"].fields) {
    TQuarnBookmark* b = doc.Bookmarks().Bookmarks(U(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->PlainText(), U(text.text));
  }
}

TEST(FormFill, FieldsAndBookmarksTakeTheRecordUnderTheirDocumentNames) {
  FormDoc doc;
  auto customer = Customer();
  // A prefix of length 4 drops "CUST" and "F_" comes in front: CUST_NAME fills F__NAME.
  FillFormFromDataSet(doc.Fields(), *customer, u"CUST", u"F_");
  FillBookmarksFromDataSet(doc.Bookmarks(), *customer, u"XXXX", u"B_");
  struct Case {
    const char16_t* name;
    const char16_t* text;
  };
  for (const Case& c : {Case{u"F__NAME", u"Ada"}, Case{u"F__CITY", u"London"}, Case{u"F__AGE", u"36"},
                        Case{u"F_OTHER", u"keep me"}})
    EXPECT_EQ(doc.Fields().Fields(c.name)->PlainText(), c.text) << S(c.name);
  EXPECT_EQ(doc.Bookmarks().Bookmarks(u"B__NAME")->PlainText(), u"Ada");
  EXPECT_EQ(doc.Bookmarks().Bookmarks(u"B__CITY")->PlainText(), u"London");

  // Saved and read back by python3-docx.
  std::string tmpl = (fs::temp_directory_path() / "quarn_form_XXXXXX").string();
  fs::path dir = mkdtemp(tmpl.data());
  std::string out = (dir / "filled.docx").string();
  TQuarnWriteDOCX(doc.Editor).SaveToFile(U(out));
  std::vector<std::string> paragraphs = PythonParagraphs(out);
  fs::remove_all(dir);
  if (paragraphs.empty()) GTEST_SKIP() << "python3-docx is not installed";
  EXPECT_EQ(paragraphs,
            (std::vector<std::string>{"F__NAME: Ada", "F__CITY: London", "F__AGE: 36", "F_OTHER: keep me",
                                      "Bookmark B__NAME: Ada", "Bookmark B__CITY: London"}));
}

TEST(FormFill, FormFieldsFillARecordInEditing) {
  FormDoc doc;
  auto customer = Customer();
  customer->First();
  EXPECT_THROW(FillDataSetFromForm(*customer, doc.Fields(), u"CUST", u"F_"), EDatabaseError);
  customer->Edit();
  FillDataSetFromForm(*customer, doc.Fields(), u"CUST", u"F_");
  customer->Post();
  EXPECT_EQ(customer->FieldByName(u"CUST_NAME").AsString(), u"old name");
  EXPECT_EQ(customer->FieldByName(u"CUST_AGE").AsInteger(), 41);  // the text read as the field's type
  EXPECT_EQ(customer->FieldByName(u"CUST_ZIP").AsString(), u"NW1");

  // A form text that is no value of the field's type raises and leaves the record as it was.
  doc.Fields().Fields(u"F__AGE")->SetPlainText(u"forty");
  customer->Edit();
  EXPECT_THROW(FillDataSetFromForm(*customer, doc.Fields(), u"CUST", u"F_"), EConvertError);
  customer->Cancel();
  EXPECT_EQ(customer->FieldByName(u"CUST_AGE").AsInteger(), 41);
}

}  // namespace
}  // namespace quarn
