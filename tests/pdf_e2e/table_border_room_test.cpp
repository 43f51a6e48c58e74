// The room table rows keep for the borders between them, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_table_border_room.py): where pdftotext finds each row's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class TableBorderRoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_table_border_room.docx", "-f 1 -l 4").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static double Top(const std::string& AText) {
    for (const auto& [text, box] : Words)
      if (text == AText) return box.y1;
    ADD_FAILURE() << "no word " << AText;
    return 0;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// Rows whose borders are all named "none" stand a body line apart: their cells' margins are none
// and nothing else takes room between them. Rows of a table that names no border at all keep the
// half point a table without borders keeps above each row.
TEST_F(TableBorderRoom, RowsWithoutBordersStandALineApartOrHalfAPointMore) {
  const double line = Top("Body2") - Top("Body1");
  for (const auto& [table, room] : {std::pair<const char*, double>{"Bare", 0.5}, {"None", 0.0}})
    for (int row = 1; row < 4; ++row) {
      const std::string name = table + std::to_string(row), before = table + std::to_string(row - 1);
      EXPECT_NEAR(Top(name) - Top(before), line + room, 0.2) << name;
    }
}

TEST_F(TableBorderRoom, InsideRowsKeepNoRoomForTheTablesOuterBorders) {
  const double bare = Top("Bare2") - Top("Bare1");
  EXPECT_NEAR(Top("Outer2") - Top("Outer1"), bare, 0.3);
  EXPECT_NEAR(Top("Outer3") - Top("Outer2"), bare, 0.3);
}

// A 3 pt rule under a header row's cell stands between that row and the next: the next row keeps
// room for it, and the rows after it (with nothing between them) do not.
TEST_F(TableBorderRoom, TheRowBelowAHeaderRuleKeepsRoomForIt) {
  const double bare = Top("Bare2") - Top("Bare1");
  EXPECT_GT(Top("Ruled1") - Top("Ruled0"), bare + 2);
  EXPECT_NEAR(Top("Ruled2") - Top("Ruled1"), bare, 0.3);
}

// A bottom rule under a table's last row, the table's own or its cells', is drawn below the row's
// edge: the paragraph after the table stands below it, as far down as the rule is wide. Under a
// row inside the table the row below keeps that room, and keeps it once.
TEST_F(TableBorderRoom, TheTextAfterATableStandsBelowItsBottomRule) {
  const double line = Top("Body2") - Top("Body1");
  const std::pair<const char*, double> widths[] = {{"05", 0.5}, {"15", 1.5}, {"30", 3}, {"60", 6}};
  for (const auto& [nn, width] : widths) {
    for (const std::string kind : {"T", "C"}) {
      const std::string name = kind + nn, last = name + "r1";
      EXPECT_NEAR(Top("After" + name) - Top(last), line + width, 0.3) << name;
      // Only the cells' own rules stand between the rows; the table's stands under its last row,
      // and rows with no border between them keep half a point.
      EXPECT_NEAR(Top(last) - Top(name + "r0"), line + (kind == "C" ? width : 0.5), 0.3) << name;
    }
  }
}

// A row that ends a page keeps room there for the rule under it: the page's last row stands so
// that its 6 pt rule ends above the body's foot (a one-inch bottom margin on a letter page).
TEST_F(TableBorderRoom, TheRowEndingAPageKeepsRoomForItsBottomRule) {
  const double line = Top("Body2") - Top("Body1");
  const double foot = 792 - 72;
  double last = 0;
  int onPage = 0;
  for (const auto& [text, box] : Words)
    if (text.rfind("Brk", 0) == 0 && box.page == 2) {
      last = std::max(last, box.y1);
      ++onPage;
    }
  ASSERT_GT(onPage, 20);
  EXPECT_LT(onPage, 40) << "the table should run on to the next page";
  EXPECT_LE(last + line + 6, foot + 0.3);
}

// A row's stored height, least or exact, is the whole row's: the room over its text for the
// border above it stands inside it, so rows of 36 pt stand 36 pt apart with their 0.5 pt rules
// between them, as without any.
TEST_F(TableBorderRoom, ARowOfAStoredHeightIsThatTallWithItsBorder) {
  for (const char* table : {"Least", "Exact", "Open"})
    for (int row = 1; row < 3; ++row) {
      const std::string name = table + std::to_string(row), before = table + std::to_string(row - 1);
      EXPECT_NEAR(Top(name) - Top(before), 36, 0.2) << name;
    }
}

}  // namespace
