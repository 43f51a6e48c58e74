// Where underlines stand in PDF output (tests/data/docx_pdf/make_xml_underline_place.py): words of
// flat-footed capitals without descenders, underlined in 24 pt faces. A single underline is one
// band of full-width ink rows below the letters, apart from their feet, as thick as the face's own
// underline; a double underline is two such bands apart from each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn;
using namespace quarn::pdftest;

class UnderlinePlace : public TConvertedSuite<UnderlinePlace> {
 public:
  static constexpr const char* Fixture = "xml_underline_place.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // The pixel rows (144 dpi) from the top of ABox to a word's height below it, each as ink
  // (none, some, or across nearly the whole width).
  enum TRow { rNone, rSome, rFull };
  static std::vector<TRow> Rows(const TWordBox& ABox, int& AFirstRow) {
    const int x1 = int(ABox.x1 * 2) + 1, x2 = int(ABox.x2 * 2) - 1;
    AFirstRow = int(ABox.y1 * 2);
    std::vector<TRow> rows;
    for (int y = AFirstRow; y <= int((2 * ABox.y2 - ABox.y1) * 2); ++y) {
      int ink = 0;
      for (int x = x1; x <= x2; ++x) ink += At(x / 2.0, y / 2.0) < 160;
      rows.push_back(ink == 0 ? rNone : ink >= 0.9 * (x2 - x1 + 1) ? rFull : rSome);
    }
    return rows;
  }

  // The runs of full rows below the letters' feet, and how many empty rows part each from what
  // stands above it; the feet are the last rows of partial ink above the first full one.
  struct TBand {
    int Gap, Rows;
  };
  static std::vector<TBand> Bands(const std::vector<TRow>& ARows) {
    std::vector<TBand> bands;
    size_t i = 0;
    while (i < ARows.size() && ARows[i] != rFull) ++i;  // the letters
    size_t lastInk = i;
    while (lastInk > 0 && ARows[lastInk - 1] == rNone) --lastInk;
    int gap = int(i - lastInk);
    while (i < ARows.size()) {
      size_t j = i;
      while (j < ARows.size() && ARows[j] == rFull) ++j;
      bands.push_back({gap, int(j - i)});
      gap = 0;
      while (j < ARows.size() && ARows[j] != rFull) gap += ARows[j++] == rNone;
      i = j;
    }
    return bands;
  }

  // The face's own underline thickness at 24 pt, in pixels at 144 dpi.
  static double Thickness(const std::u16string& AFamily, bool ABold) {
    const std::shared_ptr<os::FontFace> face =
        os::FontFace::Open(os::ResolveFont({AFamily, ABold, false, false}));
    return face->Metrics().UnderlineThickness * 24.0 / face->UnitsPerEm() * 2;
  }

  std::vector<TWordBox> Heels() const {
    std::vector<TWordBox> boxes;
    for (const auto& [text, box] : Converted.Words)
      if (text == "HEEL") boxes.push_back(box);
    return boxes;
  }
};

TEST_F(UnderlinePlace, SingleUnderlineStandsClearOfTheFeetAtTheFacesThickness) {
  const std::vector<TWordBox> heels = Heels();
  ASSERT_EQ(heels.size(), 9u);
  struct Case {
    const char* what;
    std::u16string family;
    bool bold;
  } cases[] = {
      {"sans bold", u"Liberation Sans", true},
      {"serif bold", u"Liberation Serif", true},
      {"sans", u"Liberation Sans", false},
  };
  for (size_t i = 0; i < 3; ++i) {
    int first = 0;
    const std::vector<TBand> bands = Bands(Rows(heels[i], first));
    ASSERT_EQ(bands.size(), 1u) << cases[i].what << ": one band under the word";
    EXPECT_GE(bands[0].Gap, 1) << cases[i].what << ": the underline touches the letters";
    EXPECT_NEAR(bands[0].Rows, Thickness(cases[i].family, cases[i].bold), 1.0) << cases[i].what;
  }
}

TEST_F(UnderlinePlace, DoubleUnderlineIsTwoBandsApartAndThickIsThicker) {
  const std::vector<TWordBox> heels = Heels();
  ASSERT_EQ(heels.size(), 9u);
  int first = 0;
  const std::vector<TBand> single = Bands(Rows(heels[2], first));
  const std::vector<TBand> twin = Bands(Rows(heels[3], first));
  ASSERT_EQ(twin.size(), 2u);
  EXPECT_GE(twin[0].Gap, 1) << "the upper line touches the letters";
  EXPECT_GE(twin[1].Gap, 1) << "the two lines run together";
  const std::vector<TBand> thick = Bands(Rows(heels[4], first));
  ASSERT_EQ(thick.size(), 1u);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_GE(thick[0].Gap, 1);
  EXPECT_GT(thick[0].Rows, single[0].Rows + 1);
}

}  // namespace
