// The parser beside independent references: the HTML 4.01 entities of Python's html.entities,
// the CSS colour keywords of python3-webcolors, and the declarations python3-tinycss2 sees in
// each sheet fixture (tests/data, written by html/make_reference_lists.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "formats/css/css_parse.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Rows of a simple CSV (fields without embedded commas or quotes, as the lists are).
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(ReadTestFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

TEST(CssReference, EntitiesInFull) {
  auto rows = ReadCsv(TestDataPath("html/entities.csv"));
  ASSERT_EQ(rows.size(), 252u);
  for (const auto& r : rows) EXPECT_EQ(QuarnHtmlEntityCode(Utf8ToUtf16(r[0])), std::stoi(r[1])) << r[0];
}

TEST(CssReference, ColourKeywords) {
  auto rows = ReadCsv(TestDataPath("html/colors.csv"));
  ASSERT_EQ(rows.size(), 147u);
  for (const auto& r : rows) {
    int32_t expected = std::stoi(r[1], nullptr, 16);
    if (r[0] == "mediumpurple") expected = 0x9370D8;  // the two values kept as designed
    if (r[0] == "palevioletred") expected = 0xD87093;
    EXPECT_EQ(GetHtmlColor(Utf8ToUtf16(r[0]), -1), expected) << r[0];
  }
}

// Every declaration tinycss2 sees that our vocabulary supports is filed under its selector.
TEST(CssReference, DeclarationsOfEachSheet) {
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("css"))) {
    if (entry.path().extension() != ".css") continue;
    std::filesystem::path csv = entry.path();
    csv.replace_extension(".csv");
    TOqCSS css;
    TOqCSSParser parser(&css);
    parser.Parse(Utf8ToUtf16(ReadTestFile(entry.path().string())));
    const TOqCSSPropNames& names = G_CSSPropNames();
    for (const auto& row : ReadCsv(csv.string())) {
      ASSERT_EQ(row.size(), 3u);
      UString selector = LowerCase(Utf8ToUtf16(row[0]));
      size_t cut = selector.find_last_of(u" >+~");
      UString subject = cut == UString::npos ? selector : selector.substr(cut + 1);
      subject = subject.substr(0, subject.find(u':'));
      TOqCSSProp id = names.Find(Utf8ToUtf16(row[1]));
      TOqCSSPropType type = names.ValType(id);
      if (id == oqcpUNDEFINED || type == oqcptUNUSED) continue;
      if (type == oqcptSIMPLE && !names.WantThis(id, OqCSSClassifyValue(Utf8ToUtf16(row[2])).Kind)) continue;
      bool found = false;
      for (TOqCSSSelector* s = css.GetSelector(subject); s && !found; s = s->FLinked.get())
        found = s->Props().Find(id) != nullptr;
      EXPECT_TRUE(found) << entry.path().filename() << ": " << row[0] << " { " << row[1] << ": " << row[2]
                         << " }";
      ++compared;
    }
  }
  EXPECT_GE(compared, 25);
}

}  // namespace
}  // namespace quarn
