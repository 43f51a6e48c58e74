#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "base/exception.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_list.h"
#include "os/font_golden.h"

using namespace quarn;
using namespace quarn::os;

namespace {

// The digest as coreutils' sha256sum prints it (the golden script uses Python's hashlib).
std::string Sha256Hex(const std::string& file) {
  std::string command = "sha256sum '" + file + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[128];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out.substr(0, out.find(' '));
}

}  // namespace

TEST(FontCatalog, HoldsExactlyTheFilesOfTheFivePackages) {
  const FontCatalog& catalog = FontCatalog::Default();
  EXPECT_EQ(catalog.Faces().size(), 29u);  // 26 single-face files and the three faces of the collection
  EXPECT_EQ(
      catalog.Families(),
      (std::vector<std::string>{"Caladea", "Carlito", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                                "Liberation Mono", "Liberation Sans", "Liberation Serif", "WenQuanYi Zen Hei",
                                "WenQuanYi Zen Hei Mono", "WenQuanYi Zen Hei Sharp"}));
  // fonts-dejavu-extra installs into the same folder; none of its files may come in.
  for (const TCatalogFace& face : catalog.Faces()) {
    EXPECT_EQ(face.File.find("Oblique"), std::string::npos) << face.File;
    EXPECT_EQ(face.File.find("Condensed"), std::string::npos) << face.File;
  }
}

TEST(FontCatalog, FontFilesAreTheOnesTheGoldenValuesCameFrom) {
  TGolden golden = LoadGolden();
  ASSERT_FALSE(golden.Sha256.empty()) << "golden table missing";
  for (const auto& [file, hash] : golden.Sha256)
    EXPECT_EQ(Sha256Hex(file), hash) << "font files changed: re-derive the golden metrics (" << file << ")";
}

TEST(FontCatalog, MissingConfigurationNamesTheFile) {
  try {
    FontCatalog catalog("/nonexistent/quarn/fonts.conf");
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_STREQ(e.what(), "Cannot open font configuration file \"/nonexistent/quarn/fonts.conf\"");
  }
}

TEST(FontCatalog, ListsCatalogAndAliasNamesSorted) {
  std::vector<std::string> names = ListFontFamilies();
  for (const char* name : {"Arial", "Calibri", "Cambria", "Courier New", "SimSun", "Liberation Sans",
                           "Carlito", "WenQuanYi Zen Hei", "Arial Unicode MS"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_LT(CompareText(U(names[i - 1]), U(names[i])), 0) << names[i];
}

TEST(FontResolver, ResolvesEveryNameToACatalogFace) {
  struct Case {
    std::u16string Name;
    bool Bold, Italic, Fixed;
    const char* Family;
    TFontRoute Route;
    bool SynthBold, SynthItalic;
  };
  const std::u16string longName(10000, u'x');
  const Case cases[] = {
      {u"Liberation Sans", false, false, false, "Liberation Sans", frExact, false, false},
      {u"liberation serif", true, true, false, "Liberation Serif", frExact, false, false},
      {u"Arial", false, false, false, "Liberation Sans", frAlias, false, false},
      {u"ARIAL", true, false, false, "Liberation Sans", frAlias, false, false},
      {u"Times New Roman", false, true, false, "Liberation Serif", frAlias, false, false},
      {u"Courier New", false, false, false, "Liberation Mono", frAlias, false, false},
      {u"Calibri", false, false, false, "Carlito", frAlias, false, false},
      {u"Cambria", true, true, false, "Caladea", frAlias, false, false},
      {u"Arial Unicode MS", false, false, false, "DejaVu Sans", frAlias, false, false},
      {u"SimSun", false, false, false, "WenQuanYi Zen Hei", frAlias, false, false},
      {u"\u5B8B\u4F53", false, false, false, "WenQuanYi Zen Hei", frAlias, false, false},
      {u"MS Gothic", false, false, false, "WenQuanYi Zen Hei", frAlias, false, false},
      {u"\uFF2D\uFF33 \u660E\u671D", false, false, false, "WenQuanYi Zen Hei", frAlias, false, false},
      {u"Batang", false, false, false, "WenQuanYi Zen Hei", frAlias, false, false},
      {u"\uAD74\uB9BC", false, false, false, "WenQuanYi Zen Hei", frAlias, false, false},
      {u"\u6587\u6CC9\u9A5B\u6B63\u9ED1", false, false, false, "WenQuanYi Zen Hei", frExact, false, false},
      {u"Consolas", false, false, true, "Liberation Mono", frFixedPitch, false, false},
      {u"Times", false, false, false, "Liberation Serif", frNamePrefix, false, false},
      {u"times roman", false, false, false, "Liberation Serif", frNamePrefix, false, false},
      {u"Helvetica Neue", false, false, false, "Liberation Sans", frNamePrefix, false, false},
      {u"Courier", false, false, false, "Liberation Mono", frNamePrefix, false, false},
      {u"Tahoma", false, false, false, "DejaVu Sans", frDefault, false, false},
      {u"", false, false, false, "DejaVu Sans", frDefault, false, false},
      {longName, false, false, false, "DejaVu Sans", frDefault, false, false},
      {u"Ari\u0001al\u0000", false, false, false, "DejaVu Sans", frDefault, false, false},
      {u"\xD800", false, false, false, "DejaVu Sans", frDefault, false, false},
      // Styles a family lacks are made up; the ones it has are its own faces.
      {u"DejaVu Sans", true, false, false, "DejaVu Sans", frExact, false, false},
      {u"DejaVu Sans", false, true, false, "DejaVu Sans", frExact, false, true},
      {u"DejaVu Serif", true, true, false, "DejaVu Serif", frExact, false, true},
      {u"SimHei", true, true, false, "WenQuanYi Zen Hei", frAlias, true, true},
  };
  for (const Case& c : cases) {
    TResolvedFont r = ResolveFont({c.Name, c.Bold, c.Italic, c.Fixed});
    std::string label = S(c.Name.substr(0, 40));
    EXPECT_EQ(r.Family, c.Family) << label;
    EXPECT_EQ(r.Route, c.Route) << label;
    EXPECT_EQ(r.SyntheticBold, c.SynthBold) << label;
    EXPECT_EQ(r.SyntheticItalic, c.SynthItalic) << label;
    EXPECT_FALSE(r.File.empty()) << label;
  }
  // The style picks the file.
  EXPECT_EQ(ResolveFont({u"Arial", true, true, false}).File,
            "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf");
  EXPECT_EQ(ResolveFont({u"WenQuanYi Zen Hei Mono"}).Index, 1);
}
