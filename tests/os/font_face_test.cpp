#include <gtest/gtest.h>
#include <unistd.h>

#include <hb.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base/exception.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"
#include "os/font_golden.h"

using namespace quarn;
using namespace quarn::os;

TEST(FontFace, MetricsAndAdvancesMatchTheFontToolsTable) {
  TGolden golden = LoadGolden();
  ASSERT_GE(golden.Faces.size(), 9u);
  for (const TGoldenFace& g : golden.Faces) {
    auto face = FontFace::Open(g.File, g.Index);
    const TFaceMetrics& m = face->Metrics();
    const std::map<std::string, double> ours = {
        {"UnitsPerEm", m.UnitsPerEm},
        {"WinAscent", m.WinAscent},
        {"WinDescent", m.WinDescent},
        {"Height", m.Height},
        {"ExternalLeading", m.ExternalLeading},
        {"HheaAscender", m.HheaAscender},
        {"HheaDescender", m.HheaDescender},
        {"HheaLineGap", m.HheaLineGap},
        {"TypoAscender", m.TypoAscender},
        {"TypoDescender", m.TypoDescender},
        {"TypoLineGap", m.TypoLineGap},
        {"CapHeight", m.CapHeight},
        {"XHeight", m.XHeight},
        {"SubscriptYSize", m.SubscriptYSize},
        {"SubscriptYOffset", m.SubscriptYOffset},
        {"SuperscriptYSize", m.SuperscriptYSize},
        {"SuperscriptYOffset", m.SuperscriptYOffset},
        {"StrikeoutSize", m.StrikeoutSize},
        {"StrikeoutPosition", m.StrikeoutPosition},
        {"UnderlinePosition", m.UnderlinePosition},
        {"UnderlineThickness", m.UnderlineThickness},
        {"ItalicAngle", m.ItalicAngle},
        {"CaretSlopeRise", m.CaretSlopeRise},
        {"CaretSlopeRun", m.CaretSlopeRun},
        {"XMin", m.XMin},
        {"YMin", m.YMin},
        {"XMax", m.XMax},
        {"YMax", m.YMax},
        {"WeightClass", m.WeightClass},
        {"FixedPitch", m.FixedPitch ? 1 : 0},
        {"BreakChar", m.BreakChar},
        {"GlyphCount", face->GlyphCount()},
    };
    for (const auto& [name, value] : g.Metrics) {
      auto it = ours.find(name);
      ASSERT_NE(it, ours.end()) << name;
      EXPECT_EQ(it->second, value) << g.File << " " << g.Index << " " << name;
    }
    for (const auto& [cp, units] : g.Advances)
      EXPECT_EQ(face->CharAdvance(cp), units) << g.File << " U+" << std::hex << uint32_t(cp);
  }
}

TEST(FontFace, AliasesMeasureLikeTheirTargets) {
  const std::u16string text = u"The quick brown fox, 0123456789 \u00E9\u00DF\u20AC";
  for (auto [alias, target] : {std::pair{u"Arial", u"Liberation Sans"}, std::pair{u"Calibri", u"Carlito"},
                               std::pair{u"Times New Roman", u"Liberation Serif"}}) {
    auto a = FontFace::Open(ResolveFont({alias}));
    auto b = FontFace::Open(ResolveFont({target}));
    EXPECT_EQ(a, b);  // one shared face
    for (char16_t c : text) EXPECT_EQ(a->CharAdvance(c), b->CharAdvance(c));
  }
  // Carlito is metric-compatible in advances with the font it stands for, not with Arial's stand-in.
  EXPECT_NE(FontFace::Open(ResolveFont({u"Calibri"}))->CharAdvance(U'W'),
            FontFace::Open(ResolveFont({u"Arial"}))->CharAdvance(U'W'));
}

TEST(FontFace, GlyphLookupTablesNamesAndBytes) {
  auto face = FontFace::Open(ResolveFont({u"Liberation Sans"}));
  EXPECT_NE(face->GlyphIndex(U'A'), 0u);
  EXPECT_EQ(face->GlyphIndex(U'\u4E2D'), 0u);  // no CJK in Liberation
  EXPECT_EQ(face->GlyphIndex(0xD800), 0u);
  EXPECT_EQ(face->GlyphIndex(0x110000), 0u);
  EXPECT_EQ(face->GlyphAdvance(0xFFFFFF), 0);
  EXPECT_EQ(face->NameString(1), "Liberation Sans");
  EXPECT_EQ(face->NameString(2), "Regular");
  EXPECT_TRUE(face->NameString(999).empty());
  std::string head = face->Table(FontTableTag("head"));
  ASSERT_EQ(head.size(), 54u);
  EXPECT_EQ(uint8_t(head[18]) << 8 | uint8_t(head[19]), face->UnitsPerEm());  // unitsPerEm at offset 18
  EXPECT_TRUE(face->Table(FontTableTag("zzzz")).empty());
  EXPECT_EQ(face->FileBytes().substr(0, 4), std::string_view("\0\1\0\0", 4));
  EXPECT_FALSE(face->Metrics().SymbolCmap);

  auto cjk = FontFace::Open("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 1);
  EXPECT_EQ(cjk->Index(), 1);
  EXPECT_EQ(cjk->FileBytes().substr(0, 4), "ttcf");
  EXPECT_NE(cjk->GlyphIndex(U'\u4E2D'), 0u);
  EXPECT_EQ(cjk->NameString(1), "WenQuanYi Zen Hei Mono");
}

TEST(FontFace, AMissingNoBreakSpaceIsTheFacesSpace) {
  // Carlito has no glyph for U+00A0: its space stands in, as wide as the space the page draws.
  auto carlito = FontFace::Open(ResolveFont({u"Carlito"}));
  ASSERT_NE(carlito->GlyphIndex(U' '), 0u);
  EXPECT_EQ(carlito->GlyphIndex(0xA0), carlito->GlyphIndex(U' '));
  EXPECT_EQ(carlito->CharAdvance(0xA0), carlito->CharAdvance(U' '));
  EXPECT_EQ(carlito->FaceFor(0xA0), carlito.get()) << "no other face is asked for it";
  // A face with a glyph of its own keeps it.
  auto liberation = FontFace::Open(ResolveFont({u"Liberation Sans"}));
  hb_codepoint_t own = 0;
  ASSERT_TRUE(hb_font_get_nominal_glyph(liberation->HbFont(), 0xA0, &own));
  EXPECT_EQ(liberation->GlyphIndex(0xA0), own);
}

TEST(FontFace, FacesAreSharedByFileIndexAndStyle) {
  TResolvedFont r = ResolveFont({u"DejaVu Sans"});
  EXPECT_EQ(FontFace::Open(r), FontFace::Open(r.File, r.Index));
  auto synthetic = FontFace::Open(r, ffSyntheticItalic);
  EXPECT_NE(synthetic, FontFace::Open(r));
  EXPECT_EQ(synthetic->Flags(), ffSyntheticItalic);
  EXPECT_TRUE(FontFace::Open(r)->HasOutlineMetrics());
  EXPECT_FALSE(FontFace::Open(r, ffNoOutlineMetrics)->HasOutlineMetrics());
}

TEST(FontFace, ComplexScriptCharactersGoToTheComplexFallbackFirst) {
  auto resolve = [](const char16_t* name) { return ResolveFont(TFontRequest{name}); };
  auto serif = FontFace::Open(resolve(u"Times New Roman"));
  auto sans = FontFace::Open(resolve(u"Arial"));
  auto calibri = FontFace::Open(resolve(u"Calibri"));
  auto calibriCs = FontFace::Open(resolve(u"Calibri"), 0, serif);
  auto serifCs = FontFace::Open(resolve(u"Times New Roman"), 0, sans);
  auto fileOf = [](const FontFace* f) { return f ? f->File() : std::string("(none)"); };
  // Hebrew, which Calibri's stand-in lacks: the fallback's face has it; without a fallback the
  // catalog gives the sans face of Calibri's class.
  EXPECT_EQ(calibriCs->FaceFor(U'\u05E9'), serif.get());
  EXPECT_EQ(calibri->FaceFor(U'\u05E9'), sans.get());
  // Arabic, which neither Liberation face has: the catalog face of the fallback's class.
  EXPECT_NE(fileOf(serifCs->FaceFor(U'\u0645')).find("NotoSansArabic"), std::string::npos)
      << fileOf(serifCs->FaceFor(U'\u0645'));
  EXPECT_NE(fileOf(serif->FaceFor(U'\u0645')).find("NotoNaskhArabic"), std::string::npos);
  // Characters of other scripts and the face's own characters are not the fallback's.
  EXPECT_EQ(calibriCs->FaceFor(U'a'), calibriCs.get());
  EXPECT_EQ(calibriCs->FaceFor(U'\u4E2D'), calibri->FaceFor(U'\u4E2D'));
  // The plain face and the face with a fallback are different faces; a fallback that is the face
  // itself is none.
  EXPECT_NE(calibriCs.get(), calibri.get());
  EXPECT_EQ(FontFace::Open(resolve(u"Calibri"), 0, serif).get(), calibriCs.get());
  EXPECT_EQ(FontFace::Open(resolve(u"Calibri"), 0, calibri).get(), calibri.get());
}

TEST(FontFace, BadFilesAreRefusedNamingTheFile) {
  struct Case {
    std::string File;
    int Index;
    const char* Message;
  } cases[] = {
      {"/nonexistent/quarn.ttf", 0, "Cannot open font file \"/nonexistent/quarn.ttf\""},
      {TestDataPath("fonts/font_golden.txt"), 0, "holds no scalable face 0"},
      {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 7, "holds no scalable face 7"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", -1, "holds no scalable face -1"},
  };
  for (const Case& c : cases) {
    try {
      FontFace::Open(c.File, c.Index);
      ADD_FAILURE() << c.File << " opened";
    } catch (const EFOpenError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.File), std::string::npos) << e.what();
    }
  }
}

TEST(FontFace, DamagedFontFilesAreRefusedOrServeWithoutFault) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string font = bytes.str();
  ASSERT_GT(font.size(), 100000u);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("quarn_damaged_" + std::to_string(::getpid()) + ".ttf"))
          .string();
  std::mt19937 random(7);
  Shaper shaper;
  std::vector<Shaper::TFaceRun> runs;
  int opened = 0;
  // Cut short at several places, the table directory's offsets and lengths overwritten, and bytes
  // damaged at random all through the file (faces are shared by file name, so each damage gets a
  // file of its own).
  for (int round = 0; round < 24; ++round) {
    std::string damaged = font;
    if (round < 4) {
      damaged.resize(font.size() * size_t(round + 1) / 8);
    } else if (round < 8) {
      for (size_t at = 12 + 8; at + 8 < 12 + 16 * 20; at += 16)
        for (size_t k = 0; k < 8; ++k) damaged[at + k] = char(random());
    } else {
      for (int k = 0; k < 400; ++k) damaged[size_t(random()) % damaged.size()] = char(random());
    }
    const std::string file = path + std::to_string(round);
    std::ofstream(file, std::ios::binary) << damaged;
    try {
      auto face = FontFace::Open(file);
      ++opened;
      for (char32_t c : {U'a', U'\u05E9', U'\u0645', U'\uFFFD'}) {
        EXPECT_GE(face->CharAdvance(c), 0);
        face->FaceFor(c);
      }
      shaper.ShapeWithFallback(*face, u"Text \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD fi",
                               bdAuto, runs);
      EXPECT_FALSE(runs.empty());
      face->Table(FontTableTag("cmap"));
      face->NameString(1);
    } catch (const EFOpenError& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    std::filesystem::remove(file);
  }
  EXPECT_GT(opened, 0);  // some damage leaves a face FreeType reads: those must serve too
}

namespace {
std::vector<std::string> GFontWarnings;
void KeepFontWarning(const std::string& AText) { GFontWarnings.push_back(AText); }
void PutFontU32BE(std::string& s, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + size_t(k)] = char(v >> (24 - 8 * k));
}
}  // namespace

// A face that maps no character, draws none of its glyphs or gives them no width would print a
// blank page or every glyph at one spot: the next face (the stand-in of its class) takes its
// place, with one warning naming the file and why. Every face of the catalog is sound.
TEST(FontFace, AFaceThatCannotPrintGivesWayToTheNextWithAWarning) {
  const std::string source = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  std::ifstream in(source, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string font = bytes.str();
  ASSERT_GT(font.size(), 100000u);
  auto u16 = [](const std::string& s, size_t at) { return (uint8_t(s[at]) << 8) | uint8_t(s[at + 1]); };
  auto u32 = [&](const std::string& s, size_t at) { return (uint32_t(u16(s, at)) << 16) | u16(s, at + 2); };
  auto table = [&](const std::string& s, const char* tag) {
    for (size_t i = 0, n = u16(s, 4); i < n; ++i)
      if (s.compare(12 + 16 * i, 4, tag) == 0)
        return std::make_pair(size_t(u32(s, 20 + 16 * i)), size_t(u32(s, 24 + 16 * i)));
    return std::make_pair(size_t(0), size_t(0));
  };
  struct Case {
    const char* Name;
    const char* Reason;
    void (*Damage)(std::string&, std::pair<size_t, size_t>);
    const char* Table;
  };
  const Case cases[] = {
      // Every character map subtable points past the end of the file.
      {"cmap", "maps no character",
       [](std::string& s, std::pair<size_t, size_t> t) {
         const size_t count = (uint8_t(s[t.first + 2]) << 8) | uint8_t(s[t.first + 3]);
         for (size_t i = 0; i < count; ++i)
           PutFontU32BE(s, t.first + 4 + 8 * i + 4, uint32_t(s.size() + 65536 + i));
       },
       "cmap"},
      // The outlines are random bytes, their locations kept.
      {"glyf", "cannot draw its glyphs",
       [](std::string& s, std::pair<size_t, size_t> t) {
         std::mt19937 random(78);
         for (size_t i = 0; i < t.second; ++i) s[t.first + i] = char(random());
       },
       "glyf"},
      // hhea.numberOfHMetrics is 0: no glyph has an advance.
      {"hmtx", "gives its glyphs no width",
       [](std::string& s, std::pair<size_t, size_t> t) { s[t.first + 34] = s[t.first + 35] = 0; }, "hhea"},
  };
  const TFontWarningHandler previous = SetFontWarningHandler(&KeepFontWarning);
  for (const Case& c : cases) {
    std::string damaged = font;
    const auto where = table(damaged, c.Table);
    ASSERT_GT(where.second, 0u) << c.Name;
    c.Damage(damaged, where);
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("quarn_unprintable_" + std::to_string(::getpid()) + "_" + c.Name + ".ttf"))
                                 .string();
    std::ofstream(file, std::ios::binary) << damaged;
    GFontWarnings.clear();
    for (int again = 0; again < 2; ++again) {
      auto face = FontFace::Open(file);
      EXPECT_EQ(face->File(), source) << c.Name;
      EXPECT_TRUE(face->Damage().empty()) << c.Name;
      EXPECT_NE(face->GlyphIndex(U'a'), 0u) << c.Name;
      EXPECT_GT(face->CharAdvance(U'a'), 0) << c.Name;
    }
    ASSERT_EQ(GFontWarnings.size(), 1u) << c.Name;
    EXPECT_NE(GFontWarnings[0].find("\"" + file + "\" " + c.Reason), std::string::npos) << GFontWarnings[0];
    EXPECT_NE(GFontWarnings[0].find(source), std::string::npos) << GFontWarnings[0];
    std::filesystem::remove(file);
  }
  GFontWarnings.clear();
  for (const TCatalogFace& face : FontCatalog::Default().Faces())
    EXPECT_EQ(FontFace::Open(face.File, face.Index)->File(), face.File);
  EXPECT_TRUE(GFontWarnings.empty()) << GFontWarnings.front();
  SetFontWarningHandler(previous);
}
