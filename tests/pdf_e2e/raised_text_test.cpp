// Text raised or lowered from the baseline (w:position in a run's properties), converted from
// tests/data/docx_pdf/make_xml_raised_text.py: the moved word stands above or below its neighbours
// at its own size, and its line grows by the distance moved.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class RaisedText : public TConvertedSuite<RaisedText> {
 public:
  static constexpr const char* Fixture = "xml_raised_text.docx";
  static constexpr const char* WordPages = "";

 protected:
  // Each word's first box; the bottom of a word's box is its baseline plus the face's descent.
  static std::map<std::string, TWordBox> Boxes() {
    std::map<std::string, TWordBox> boxes;
    for (const auto& [text, box] : Converted.Words) boxes.emplace(text, box);
    return boxes;
  }
};

TEST_F(RaisedText, MovedWordsStandOffTheirNeighboursAtTheirOwnSize) {
  std::map<std::string, TWordBox> b = Boxes();
  struct TCase {
    const char *Word, *Neighbour;
    double Raised;  // points above the neighbour's baseline
  };
  for (const TCase& c : {TCase{"Up", "Three", 6}, TCase{"Down", "Four", -4}, TCase{"Lift", "Five", 1.5}}) {
    ASSERT_TRUE(b.count(c.Word) && b.count(c.Neighbour)) << c.Word;
    EXPECT_NEAR(b[c.Neighbour].y2 - b[c.Word].y2, c.Raised, 0.3) << c.Word << " not moved from the baseline";
    EXPECT_NEAR(b[c.Word].y2 - b[c.Word].y1, b[c.Neighbour].y2 - b[c.Neighbour].y1, 0.3)
        << c.Word << " changed its size";
  }
}

TEST_F(RaisedText, LinesGrowByTheDistanceMoved) {
  std::map<std::string, TWordBox> b = Boxes();
  for (const char* w : {"One", "Two", "Three", "Four", "Five", "Six"}) ASSERT_TRUE(b.count(w)) << w;
  // Baseline to baseline: raised text makes room above its line, lowered text below it.
  const double plain = b["Two"].y2 - b["One"].y2;
  EXPECT_NEAR(b["Three"].y2 - b["Two"].y2, plain + 6, 0.3);
  EXPECT_NEAR(b["Four"].y2 - b["Three"].y2, plain, 0.3);
  EXPECT_NEAR(b["Five"].y2 - b["Four"].y2, plain + 4 + 1.5, 0.3);
  EXPECT_NEAR(b["Six"].y2 - b["Five"].y2, plain, 0.3);
}

}  // namespace
