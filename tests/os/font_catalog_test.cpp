#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

TEST(FontCatalog, HoldsExactlyTheFilesOfTheSevenPackages) {
  const FontCatalog& catalog = FontCatalog::Default();
  // 26 single-face files, the three faces of the collection, 72 Noto script faces, Noto Sans Math
  // and the pictograph face
  EXPECT_EQ(catalog.Faces().size(), 103u);
  std::vector<std::string> families = catalog.Families();
  for (const char* name : {"Caladea",
                           "Carlito",
                           "DejaVu Sans",
                           "DejaVu Sans Mono",
                           "DejaVu Serif",
                           "Liberation Mono",
                           "Liberation Sans",
                           "Liberation Serif",
                           "WenQuanYi Zen Hei",
                           "WenQuanYi Zen Hei Mono",
                           "WenQuanYi Zen Hei Sharp",
                           "Noto Sans Arabic",
                           "Noto Naskh Arabic",
                           "Noto Sans Hebrew",
                           "Noto Serif Hebrew",
                           "Noto Sans Devanagari",
                           "Noto Serif Devanagari",
                           "Noto Sans Thai",
                           "Noto Serif Thai",
                           "Noto Sans Math",
                           "Symbola"})
    EXPECT_NE(std::find(families.begin(), families.end(), name), families.end()) << name;
  for (const TCatalogFace& face : catalog.Faces()) {
    // fonts-dejavu-extra installs into the same folder; none of its files may come in.
    EXPECT_EQ(face.File.find("Oblique"), std::string::npos) << face.File;
    EXPECT_EQ(face.File.find("Condensed"), std::string::npos) << face.File;
    // Of fonts-noto-core only the sans and serif faces of scripts the other packages lack.
    if (face.File.find("/noto/") != std::string::npos) {
      EXPECT_EQ(face.Family.find("Latin"), std::string::npos) << face.File;
      EXPECT_TRUE(face.Family.starts_with("Noto Sans ") || face.Family.starts_with("Noto Serif ") ||
                  face.Family == "Noto Naskh Arabic")
          << face.File;
    }
    EXPECT_FALSE(face.Coverage.empty()) << face.File;
  }
}

TEST(FontCatalog, EveryScriptCharacterFindsTheFaceOfItsClass) {
  const FontCatalog& catalog = FontCatalog::Default();
  struct Case {
    char32_t Char;
    bool Bold, Italic;
    TFontClass Class;
    const char* Family;  // null: no face covers it
  };
  const Case cases[] = {
      {U'\u05E9', false, false, fcSans, "Liberation Sans"},  // Hebrew: the metric-compatible face has it
      {U'\u05E9', false, false, fcSerif, "Liberation Serif"},
      {U'\u0645', false, false, fcSans, "Noto Sans Arabic"},  // Arabic: the script's own face before DejaVu
      {U'\u0645', true, false, fcSerif, "Noto Naskh Arabic"},
      {U'\u0928', false, false, fcSans, "Noto Sans Devanagari"},
      {U'\u0928', false, false, fcSerif, "Noto Serif Devanagari"},
      {U'\u0E2A', false, false, fcUnknown, "Noto Sans Thai"},
      {U'\u4E2D', false, false, fcSerif, "WenQuanYi Zen Hei"},
      {U'\u2192', false, false, fcSans, "Carlito"},      // a symbol: metric-compatible first
      {U'\u2A00', false, false, fcSans, "DejaVu Sans"},  // a symbol only DejaVu has
      // Pictographs no text face has come from the pictograph face, and only those: a character
      // it shares with another face of no better rank stays with that face.
      {U'\U0001F577', false, false, fcSans, "Symbola"},
      {U'\U0001F55C', false, true, fcSerif, "Symbola"},
      {U'\u2476', false, false, fcSans, "WenQuanYi Zen Hei"},
      {U'\U000E01EF', false, false, fcSans, nullptr},     // a variation selector no face has
      {char32_t(0xD800), false, false, fcSans, nullptr},  // a lone surrogate
      {char32_t(0x110000), false, false, fcSans, nullptr},
  };
  for (const Case& c : cases) {
    const TCatalogFace* face = catalog.FallbackFace(c.Char, c.Bold, c.Italic, c.Class);
    std::string label = std::to_string(uint32_t(c.Char));
    if (!c.Family) {
      EXPECT_EQ(face, nullptr) << label;
      continue;
    }
    ASSERT_NE(face, nullptr) << label;
    EXPECT_EQ(face->Family, c.Family) << label;
    EXPECT_TRUE(face->Covers(c.Char)) << label;
    if (c.Bold) {
      EXPECT_TRUE(face->Bold) << label;
    }
  }
}

TEST(FontCatalog, ConfigurationIsFoundBesideTheProgram) {
  // Without FONTCONFIG_FILE the program's own tree (here the build tree's share/quarn) holds the
  // configuration, not the source checkout.
  const char* saved = std::getenv("FONTCONFIG_FILE");
  std::string keep = saved ? saved : "";
  unsetenv("FONTCONFIG_FILE");
  std::string found = FontConfigFile();
  if (saved) setenv("FONTCONFIG_FILE", keep.c_str(), 1);
  EXPECT_TRUE(found.ends_with("/share/quarn/fonts.conf")) << found;
  EXPECT_EQ(FontCatalog(found).Faces().size(), FontCatalog::Default().Faces().size());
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

TEST(FontCatalog, TiesAreBrokenByTheFacesNotByTheirFolders) {
  // DejaVu Sans's ExtraLight and Condensed faces (fonts-dejavu-extra) name the family "DejaVu Sans"
  // and its regular style as the Book face does. Two catalogs hold the same three files in two
  // folders in swapped places: both must print regular DejaVu Sans text, and fall back to it, in
  // the Book face, as a machine with the same files in other folders would.
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  const char* files[] = {"DejaVuSans.ttf", "DejaVuSans-ExtraLight.ttf", "DejaVuSansCondensed.ttf"};
  for (const char* f : files)
    if (!std::filesystem::exists(dejavu + f)) GTEST_SKIP() << "fonts-dejavu-extra is not installed";
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quarn_catalog_" + std::to_string(::getpid()));
  struct Arrangement {
    const char* Folder[3];  // where each of the files goes
  };
  const Arrangement arrangements[] = {{{"b", "a", "a"}}, {{"a", "b", "b"}}, {{"c", "b", "a"}}};
  int n = 0;
  for (const Arrangement& arrangement : arrangements) {
    SCOPED_TRACE(n);
    const std::filesystem::path dir = root / std::to_string(n++);
    for (size_t i = 0; i < 3; ++i) {
      std::filesystem::create_directories(dir / arrangement.Folder[i]);
      std::filesystem::copy_file(dejavu + files[i], dir / arrangement.Folder[i] / files[i]);
    }
    const std::string conf = (dir / "fonts.conf").string();
    {
      std::ofstream out(conf);
      out << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
      for (const char* folder : {"a", "b", "c"})
        if (std::filesystem::exists(dir / folder)) out << "  <dir>" << (dir / folder).string() << "</dir>\n";
      out << "  <cachedir>" << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
    }
    const FontCatalog catalog(conf);
    ASSERT_EQ(catalog.Faces().size(), 3u);
    const TResolvedFont resolved = ResolveFont(catalog, TFontRequest{u"DejaVu Sans"});
    EXPECT_TRUE(resolved.File.ends_with("/DejaVuSans.ttf")) << resolved.File;
    const TCatalogFace* fallback = catalog.FallbackFace(U'\u05E9', false, false, fcSans);
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->File.ends_with("/DejaVuSans.ttf")) << fallback->File;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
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
      // A family declared fixed-pitch that the tables do not know goes to the general monospaced
      // stand-in; a known one keeps its own, chosen for its line height, whatever is declared.
      {u"Listing Mono Nine", false, false, true, "Liberation Mono", frFixedPitch, false, false},
      {u"Consolas", false, false, true, "DejaVu Sans Mono", frClass, false, false},
      {u"Consolas Bold", false, false, true, "DejaVu Sans Mono", frClass, false, false},
      // A family the catalog lacks goes to the stand-in of the class its name tells.
      {u"Consolas", false, false, false, "DejaVu Sans Mono", frClass, false, false},
      {u"Consolas", false, true, false, "DejaVu Sans Mono", frClass, false, true},
      {u"Lucida Sans Typewriter", false, false, false, "Liberation Mono", frClass, false, false},
      {u"Source Code Pro", true, false, false, "Liberation Mono", frClass, false, false},
      {u"Georgia", false, false, false, "Liberation Serif", frClass, false, false},
      {u"Garamond", false, true, false, "Liberation Serif", frClass, false, false},
      {u"Noto Serif Display", false, false, false, "Liberation Serif", frClass, false, false},
      {u"Verdana", false, false, false, "DejaVu Sans", frClass, false, false},
      {u"Verdana", false, true, false, "DejaVu Sans", frClass, false, true},
      {u"Segoe UI", false, false, false, "DejaVu Sans", frClass, false, false},
      {u"Arial Black", false, false, false, "Liberation Sans", frClass, false, false},
      {u"Franklin Gothic Book", false, false, false, "Liberation Sans", frClass, false, false},
      {u"Times", false, false, false, "Liberation Serif", frNamePrefix, false, false},
      {u"times roman", false, false, false, "Liberation Serif", frNamePrefix, false, false},
      {u"Helvetica Neue", false, false, false, "Liberation Sans", frNamePrefix, false, false},
      {u"Courier", false, false, false, "Liberation Mono", frNamePrefix, false, false},
      {u"Tahoma", false, false, false, "DejaVu Sans", frClass, false, false},
      // The symbol family to a face whose bullet is as large as the family's; the dingbat family
      // keeps the default, which draws most of its characters.
      {u"Symbol", false, false, false, "Carlito", frAlias, false, false},
      {u"Wingdings", false, false, false, "DejaVu Sans", frDefault, false, false},
      {u"", false, false, false, "DejaVu Sans", frDefault, false, false},
      {longName, false, false, false, "DejaVu Sans", frDefault, false, false},
      {u"Ari\u0001al\u0000", false, false, false, "DejaVu Sans", frDefault, false, false},
      {u"\xD800", false, false, false, "DejaVu Sans", frDefault, false, false},
      // Styles a family lacks are made up; the ones it has are its own faces.
      {u"DejaVu Sans", true, false, false, "DejaVu Sans", frExact, false, false},
      {u"DejaVu Sans", false, true, false, "DejaVu Sans", frExact, false, true},
      {u"DejaVu Serif", true, true, false, "DejaVu Serif", frExact, false, true},
      {u"SimHei", true, true, false, "WenQuanYi Zen Hei", frAlias, true, true},
      // A list of alternatives: the first the catalog has, or has a stand-in made for; else the
      // first one's, as any missing family's.
      {u"Verdana;Arial;Helvetica", false, false, false, "DejaVu Sans", frClass, false, false},
      {u"Kestrel;Arial", true, false, false, "Liberation Sans", frAlias, false, false},
      {u" ; Liberation Serif ;Arial", false, false, false, "Liberation Serif", frExact, false, false},
      {u"Listing Mono Nine;Quillmere", false, false, false, "Liberation Mono", frClass, false, false},
      {u";;;", false, false, false, "DejaVu Sans", frDefault, false, false},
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
  // A heavy family takes the bold face; the style picks the file.
  EXPECT_TRUE(ResolveFont({u"Arial Black"}).Bold);
  EXPECT_EQ(ResolveFont({u"Garamond", false, true, false}).File,
            "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf");
  EXPECT_EQ(ResolveFont({u"Arial", true, true, false}).File,
            "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf");
  EXPECT_EQ(ResolveFont({u"WenQuanYi Zen Hei Mono"}).Index, 1);
}

// A face named with its style is its family in that style, and what a name tells of its design
// goes before the class a document declares for it; the declaration decides where the name says
// nothing.
TEST(FontResolver, StyledNamesAndNamedDesignsBeatTheDeclaredClass) {
  const char* const declaredRoman[] = {"Verdana Bold",        "Arial Bold",   "Times New Roman italic",
                                       "Kestrel Sans Arabic", "Noor UI",      "Quillmere Book",
                                       "Calibri Light",       "Aptos Display"};
  for (const char* name : declaredRoman) DeclareFontClass(U(name), fcSerif);
  struct Case {
    const char* Name;
    std::string File;  // below the fonts folder
    TFontRoute Route;
  };
  const std::string liberation = "/usr/share/fonts/truetype/liberation2/";
  const Case cases[] = {
      {"Verdana Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", frClass},
      {"Arial Bold", liberation + "LiberationSans-Bold.ttf", frAlias},
      {"arial bold italic", liberation + "LiberationSans-BoldItalic.ttf", frAlias},
      {"Times New Roman italic", liberation + "LiberationSerif-Italic.ttf", frAlias},
      {"Kestrel Sans Arabic", liberation + "LiberationSans-Regular.ttf", frClass},
      {"Noor UI", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", frDefault},
      {"Quillmere Book", liberation + "LiberationSerif-Regular.ttf", frClass},
      {"Quillmere Book Bold", liberation + "LiberationSerif-Bold.ttf", frClass},
      // Theme heading faces keep their designs' stand-ins, whatever class the file declares.
      {"Calibri Light", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", frClass},
      {"Aptos Display", liberation + "LiberationSans-Regular.ttf", frClass},
      {"Montserrat", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", frClass},
      // Style words alone are no family.
      {"Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", frDefault},
  };
  for (const Case& c : cases) {
    const TResolvedFont r = ResolveFont({U(c.Name)});
    EXPECT_EQ(r.File, c.File) << c.Name;
    EXPECT_EQ(r.Route, c.Route) << c.Name;
  }
  for (const char* name : declaredRoman) DeclareFontClass(U(name), fcUnknown);
}
