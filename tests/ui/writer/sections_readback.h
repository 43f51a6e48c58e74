// Page set-up of one section among several, as an independent reader sees it: the writer's
// document saved as DOCX and each section's page and margins read back by python3-docx.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/ustring.h"
#include "ui/writer/editor_imp.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "support/run_command.h"
#include "support/test_data.h"
#include "ui/writer/writer.h"

namespace quarn::testing {

// tests/data/ui/three_sections.docx: three Letter sections with 1-inch margins, each of the
// paragraphs "Section N" and "Body of section N".
inline std::string ThreeSectionsDocx() { return TestDataPath("ui/three_sections.docx"); }

// Puts the caret at the start of the body paragraph whose text is AText; false when there is none.
inline bool CaretToParagraph(TQuarnWriter& AWriter, const UString& AText) {
  TQuarnLogParas* body = AWriter.Editor()->MainDoc()->Paras();
  for (int32_t i = 0; i < body->Count(); ++i) {
    TQuarnLogParaItem* item = body->GetItems(i);
    if (item->Type_() != alptPara || item->GetPlainText() != AText) continue;
    AWriter.Editor()->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(item->AsPara(), 1)));
    return true;
  }
  return false;
}

// Each section as "width height left top right bottom" in whole points, one line per section,
// as python3-docx reads the document saved as DOCX in ADir; empty when it could not be read.
inline std::string SectionsReadBack(TQuarnWriter& AWriter, const std::filesystem::path& ADir) {
  const std::filesystem::path docx = ADir / "sections.docx", script = ADir / "sections.py";
  AWriter.SaveToFile(Utf8ToUtf16(docx.string()));
  std::ofstream(script)
      << "import sys, docx\n"
         "for s in docx.Document(sys.argv[1]).sections:\n"
         "    print(*(round(v.pt) for v in (s.page_width, s.page_height, s.left_margin,\n"
         "                                  s.top_margin, s.right_margin, s.bottom_margin)))\n";
  const test::TCommandResult r =
      test::RunCommand("/usr/bin/python3 '" + script.string() + "' '" + docx.string() + "' 2>&1");
  EXPECT_EQ(r.Status, 0) << r.Output;
  return r.Status == 0 ? r.Output : std::string();
}

}  // namespace quarn::testing
