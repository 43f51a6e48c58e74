// Fonts, text encoding and shaping, embedding and PDF/A-1, judged by the content streams written
// and by independent tools (pdffonts, pdftotext, qpdf, FreeType through the font layer, xmllint).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <set>

#include "os/fonts/font_face.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_ttf.h"
#include "pdf_test_util.h"

namespace quarn {
namespace {

using namespace pdftest;

std::string Content(TPdfDocument& doc) { return doc.Canvas()->Contents()->Writer().ToPDFString(); }

std::string DataPath(const std::string& name) {
  const char* dir = std::getenv("QUARN_TEST_DATA");
  return std::string(dir ? dir : "data") + "/" + name;
}

// A document with one page whose canvas has the family selected at 12 points.
struct TDoc {
  explicit TDoc(const char* family = "Arial", bool pdfA1 = false) : Doc(false, 0, pdfA1) {
    Doc.AddPage();
    if (family) Doc.Canvas()->SetFont(family, 12);
  }
  TPdfCanvas& Canvas() { return *Doc.Canvas(); }
  TPdfDocument Doc;
};

// --- character tables -----------------------------------------------------------------------------

TEST(PdfFontTables, WidthsOfAThousandUnitFontAndShortMetrics) {
  auto face = os::FontFace::Open(DataPath("pdf/upem1000_short_hmtx.ttf"));
  using os::FontTableTag;
  TPdfTTFTable t =
      ReadTrueTypeCharTable(face->Table(FontTableTag("cmap")), face->Table(FontTableTag("head")),
                            face->Table(FontTableTag("hhea")), face->Table(FontTableTag("hmtx")), false);
  ASSERT_FALSE(t.Entries.empty());
  EXPECT_EQ(t.DefaultWidth, 500);
  struct {
    char32_t c;
    uint16_t width;
  } cases[] = {{U'A', 600}, {U'B', 700}, {U'C', 333}, {U'D', 333}, {0x1D400, 800}};
  for (auto& k : cases) {
    const TPdfTTFEntry* e = t.Find(k.c);
    ASSERT_NE(e, nullptr) << uint32_t(k.c);
    EXPECT_EQ(e->Width, k.width) << uint32_t(k.c);
  }
  EXPECT_EQ(t.Find(U'E'), nullptr);
}

TEST(PdfFontTables, WidthRounding) {
  EXPECT_EQ(PdfTrueTypeWidth(1139, 2048), 556);  // 556.15
  EXPECT_EQ(PdfTrueTypeWidth(333, 1000), 333);
  EXPECT_EQ(PdfTrueTypeWidth(1, 2000), 0);  // 0.5 rounds to even
  EXPECT_EQ(PdfTrueTypeWidth(3, 2000), 2);  // 1.5 rounds to even
  EXPECT_EQ(PdfTrueTypeWidth(100, 0), 0);   // no em square
  EXPECT_EQ(PdfTrueTypeWidth(100, 99999), 0);
}

TEST(PdfFontTables, MalformedTablesGiveAnEmptyTable) {
  auto face = os::FontFace::Open(DataPath("pdf/upem1000_short_hmtx.ttf"));
  using os::FontTableTag;
  std::string cmap = face->Table(FontTableTag("cmap")), head = face->Table(FontTableTag("head")),
              hhea = face->Table(FontTableTag("hhea")), hmtx = face->Table(FontTableTag("hmtx"));
  auto read = [&](std::string c, std::string he, std::string hh, std::string hm) {
    return ReadTrueTypeCharTable(c, he, hh, hm, false).Entries.size();
  };
  ASSERT_GT(read(cmap, head, hhea, hmtx), 0u);
  std::string manyRecords = cmap;
  manyRecords[2] = char(0xFF);
  manyRecords[3] = char(0xFF);
  std::string hugeHMetrics = hhea;
  hugeHMetrics[34] = char(0xFF);
  std::string noEm = head;
  noEm[18] = noEm[19] = 0;
  struct {
    const char* what;
    size_t n;
  } cases[] = {
      {"no cmap", read("", head, hhea, hmtx)},
      {"cmap cut to its header", read(cmap.substr(0, 12), head, hhea, hmtx)},
      {"records beyond the table", read(manyRecords, head, hhea, hmtx)},
      {"no head", read(cmap, "", hhea, hmtx)},
      {"metric count beyond hmtx", read(cmap, head, hugeHMetrics, hmtx)},
      {"hmtx cut", read(cmap, head, hhea, hmtx.substr(0, 6))},
      {"em square 0", read(cmap, noEm, hhea, hmtx)},
  };
  for (auto& k : cases) EXPECT_EQ(k.n, 0u) << k.what;
  // Every truncation of the cmap table, and random damage to every table, reads without a fault
  // (the sanitizers watch the reads).
  for (size_t n = 0; n < cmap.size(); ++n) read(cmap.substr(0, n), head, hhea, hmtx);
  std::mt19937 random(1);
  for (int round = 0; round < 3000; ++round) {
    std::string t[4] = {cmap, head, hhea, hmtx};
    std::string& victim = t[random() % 4];
    for (int k = 0; k < 4 && !victim.empty(); ++k) victim[random() % victim.size()] = char(random());
    ReadTrueTypeCharTable(t[0], t[1], t[2], t[3], round & 1);
  }
}

TEST(PdfFontTables, CollectionFaceExtracted) {
  auto face = os::FontFace::Open("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0);
  std::string_view file = face->FileBytes();
  ASSERT_TRUE(IsTrueTypeCollection(file));
  std::string one = ExtractCollectionFace(file, 1);
  ASSERT_FALSE(one.empty());
  EXPECT_FALSE(IsTrueTypeCollection(one));
  std::string path = WriteTemp("face1.ttf", one);
  auto alone = os::FontFace::Open(path);
  EXPECT_EQ(alone->NameString(1), "WenQuanYi Zen Hei Mono");
  EXPECT_EQ(alone->GlyphIndex(U'\x4E2D'), os::FontFace::Open(face->File(), 1)->GlyphIndex(U'\x4E2D'));
  std::remove(path.c_str());
  EXPECT_TRUE(ExtractCollectionFace(file, 7).empty());
  EXPECT_TRUE(ExtractCollectionFace(file.substr(0, 20), 0).empty());
}

// --- registry and names ---------------------------------------------------------------------------

TEST(PdfFontRegistry, ShortCutsNamesAndLookups) {
  TDoc d(nullptr);
  TPdfCanvas& c = d.Canvas();
  TPdfFont* a = c.SetFont("Arial", 10);
  TPdfFont* b = c.SetFont("Times New Roman", 10, {pfsBold});
  TPdfFont* i = c.SetFont("Courier New", 10, {pfsItalic});
  ASSERT_TRUE(a && b && i);
  EXPECT_EQ(a->ShortCut(), "F0");
  EXPECT_EQ(b->ShortCut(), "F1");
  EXPECT_EQ(i->ShortCut(), "F2");
  EXPECT_EQ(b->Name(), "TimesNewRoman,Bold");
  EXPECT_EQ(i->Name(), "CourierNew,Italic");
  EXPECT_TRUE(static_cast<TPdfFontTrueType*>(i)->FixedWidth());
  EXPECT_EQ(static_cast<TPdfFontTrueType*>(i)->WinAnsiWidth('i'),
            static_cast<TPdfFontTrueType*>(i)->WinAnsiWidth('W'));
  // Same family and style, another character set: a second font object.
  EXPECT_EQ(d.Doc.GetRegisteredTrueTypeFont(a->TrueTypeFontsIndex(), {}, 0), a);
  EXPECT_EQ(d.Doc.GetRegisteredTrueTypeFont(a->TrueTypeFontsIndex(), {}, 161), nullptr);
  EXPECT_EQ(d.Doc.GetRegisteredTrueTypeFont(-1, {}, 0), nullptr);
  // Non-ASCII family: the face's PostScript name; none at all: "Font" and the UTF-8 in hex.
  int32_t simsun = d.Doc.GetTrueTypeFontIndex("\xE5\xAE\x8B\xE4\xBD\x93");
  ASSERT_GE(simsun, 0);
  auto wqy = os::FontFace::Open("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0);
  EXPECT_EQ(d.Doc.TTFFontPostcriptName(simsun, {pfsBold}, wqy.get()), wqy->NameString(6) + ",Bold");
  EXPECT_EQ(d.Doc.TTFFontPostcriptName(simsun, {}, nullptr), "FontE5AE8BE4BD93");
  // The uninstalled family starting with Times takes Times New Roman; the second call uses the cache.
  TPdfFont* t = c.SetFont("Times Modern Roman", 10);
  EXPECT_EQ(t->Name(), "TimesNewRoman");
  EXPECT_EQ(c.SetFont("Times Modern Roman", 11), t);
  // The same font at the same size is selected once.
  std::string before = Content(d.Doc);
  c.SetPDFFont(t, 11);
  EXPECT_EQ(Content(d.Doc), before);
  c.SetPDFFont(t, 12);
  EXPECT_EQ(Content(d.Doc), before + "/" + t->ShortCut() + " 12 Tf\n");
  EXPECT_EQ(d.Doc.FontFallBackName(), "Arial Unicode MS");
  d.Doc.SetFontFallBackName("no such family");
  EXPECT_EQ(d.Doc.FontFallBackIndex(), -1);
  EXPECT_EQ(d.Doc.FontFallBackName(), "");
}

TEST(PdfFontRegistry, StandardFontsReplaceTheirFamilies) {
  TDoc d(nullptr);
  d.Doc.SetStandardFontsReplace(true);
  struct {
    const char* family;
    TPdfFontStyles style;
    const char* name;
    int width32to37[6];
  } cases[] = {
      {"Times New Roman", {}, "Times-Roman", {250, 333, 408, 500, 500, 833}},
      {"times", {pfsBold}, "Times-Bold", {250, 333, 555, 500, 500, 1000}},
      {"Times", {pfsItalic}, "Times-Italic", {250, 333, 420, 500, 500, 833}},
      {"Times", {pfsBold, pfsItalic}, "Times-BoldItalic", {250, 389, 555, 500, 500, 833}},
      {"Arial", {}, "Helvetica", {278, 278, 355, 556, 556, 889}},
      {"Helvetica", {pfsBold}, "Helvetica-Bold", {278, 333, 474, 556, 556, 889}},
      {"Arial", {pfsItalic}, "Helvetica-Oblique", {278, 278, 355, 556, 556, 889}},
      {"Courier New", {pfsBold, pfsItalic}, "Courier-BoldOblique", {600, 600, 600, 600, 600, 600}},
  };
  for (auto& k : cases) {
    auto* f = dynamic_cast<TPdfFontType1*>(d.Canvas().SetFont(k.family, 10, k.style));
    ASSERT_NE(f, nullptr) << k.family;
    EXPECT_EQ(f->Name(), k.name);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f->WinAnsiWidth(uint8_t(32 + i)), k.width32to37[i]) << k.name;
    if (std::string(k.name).rfind("Courier", 0) != 0) {
      EXPECT_EQ(f->WinAnsiWidth(128), f->WinAnsiWidth('0')) << k.name;
      for (int z : {127, 129, 141, 143, 144, 157, 160, 173}) EXPECT_EQ(f->WinAnsiWidth(uint8_t(z)), 0) << z;
    }
  }
  // The same standard font is registered once.
  EXPECT_EQ(d.Canvas().SetFont("Arial", 12), d.Canvas().SetFont("Helvetica", 12));
  // Under PDF/A-1 the families stay TrueType (a standard font is never embedded).
  TDoc a(nullptr, true);
  a.Doc.SetStandardFontsReplace(true);
  EXPECT_NE(dynamic_cast<TPdfFontTrueType*>(a.Canvas().SetFont("Arial", 12)), nullptr);
}

// --- content streams ------------------------------------------------------------------------------

TEST(PdfText, ContentOperators) {
  struct {
    const char* what;
    std::u16string text;
    std::vector<std::string> want;  // in order
  } cases[] = {
      {"Latin", u"Hello", {"/F0 12 Tf\n(Hello) Tj\n"}},
      {"Greek between Latin", u"a\u03B1b", {"(a) Tj\n/F1 12 Tf\n<", "> Tj\n/F0 12 Tf\n(b) Tj\n"}},
      {"two Greek letters and a blank",
       u"\u03B1 \u03B2",
       {"/F1 12 Tf\n<", "> Tj\n/F0 12 Tf\n( ) Tj\n/F1 12 Tf\n<"}},
      {"escapes and no-break space", u"(a\\b)\u00A0", {"(\\(a\\\\b\\) ) Tj\n"}},
  };
  for (auto& k : cases) {
    TDoc d;
    d.Canvas().ShowText(k.text);
    std::string out = Content(d.Doc);
    size_t at = 0;
    for (const std::string& piece : k.want) {
      size_t found = out.find(piece, at);
      EXPECT_NE(found, std::string::npos) << k.what << ": " << piece << " in " << out;
      if (found != std::string::npos) at = found + piece.size();
    }
  }
}

TEST(PdfText, MissingGlyphsComeFromTheFallbackFamily) {
  TDoc d;
  d.Doc.SetFontFallBackName("WenQuanYi Zen Hei");
  d.Canvas().ShowText(u"\u03B1\u4E2D\u03B2", true);
  std::string out = Content(d.Doc);
  // The main run ends, the fallback's Type0 font opens a run, then the main font's run again.
  std::regex runs("/F1 12 Tf\n<[0-9A-F]{4}> '\n/F3 12 Tf\n<[0-9A-F]{4}> Tj\n/F1 12 Tf\n<[0-9A-F]{4}> Tj\n");
  EXPECT_TRUE(std::regex_search(out, runs)) << out;
  // Measuring: the fallback's width; a character no catalog face has measures as the replacement
  // character it is printed as.
  EXPECT_NEAR(d.Canvas().UnicodeTextWidth(u"\uE000"), d.Canvas().UnicodeTextWidth(u"\uFFFD"), 1e-9);
  EXPECT_GT(d.Canvas().UnicodeTextWidth(u"\uFFFD"), 0);
  EXPECT_GT(d.Canvas().UnicodeTextWidth(u"\u4E2D"), 0);
  EXPECT_EQ(d.Canvas().UnicodeTextWidth(u""), 0);
}

// A family nobody installed (a symbol font's name, a made-up one) is drawn in the face the screen and
// raster output resolve it to, not in the CJK fallback, which lacks bullets and other Latin symbols.
TEST(PdfText, UninstalledFamiliesTakeTheResolversFace) {
  TDoc d;
  d.Doc.SetFontFallBackName("WenQuanYi Zen Hei");
  for (const char* family : {"Symbol", "No Such Family"}) {
    SCOPED_TRACE(family);
    auto* font = dynamic_cast<TPdfFontTrueType*>(d.Canvas().SetFont(family, 12));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Face()->Metrics().UnitsPerEm > 0, true);
    EXPECT_NE(font->UsedGlyphOfChar(U'\u2022'), 0) << "bullet";
    EXPECT_NE(font->UsedGlyphOfChar(U'\u03A3'), 0) << "sigma";
  }
}

TEST(PdfText, MeasuringMarksOnlyCharactersBeyondWinAnsi) {
  TDoc d;
  auto* f = static_cast<TPdfFontTrueType*>(d.Doc.Canvas()->Page()->Font());
  double a = d.Canvas().UnicodeTextWidth(u"a");
  EXPECT_NEAR(a, f->WinAnsiWidth('a') * 12 / 1000.0, 1e-9);
  EXPECT_FALSE(f->WideCharUsed());
  d.Canvas().UnicodeTextWidth(u"\u03B1");
  EXPECT_TRUE(f->WideCharUsed());
}

// Latin text is measured in one pass over the font's table; whatever the characters, a text
// measures as its characters do one by one (up to a NUL, ignorable characters taking no room,
// characters beyond the table and ones the font lacks through the whole way).
TEST(PdfText, TextMeasuresAsItsCharactersDo) {
  TDoc d;
  d.Doc.SetFontFallBackName("WenQuanYi Zen Hei");
  const std::u16string texts[] = {u"Lorem ipsum, dolor (sit) amet.",
                                  u"na\u00EFve caf\u00E9 \u00A0\u00AD\u00FF~",
                                  u"\u20AC5 \u2014 \u201Cquoted\u201D",
                                  u"ab\u200Dcd\uFEFF",
                                  u"x\u03B1\u4E2Dy\uE000",
                                  u"\u0080\u0085\u009F\u0081\t\u001F\u007F \u03B1",
                                  std::u16string(u"before\0after", 12)};
  for (const std::u16string& text : texts) {
    double sum = 0;
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
      const size_t n = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() ? 2 : 1;
      sum += d.Canvas().UnicodeTextWidth(std::u16string_view(text).substr(i, n));
      i += n - 1;
    }
    EXPECT_NEAR(d.Canvas().UnicodeTextWidth(text), sum, 1e-9) << Utf16ToUtf8(text);
  }
}

// A combining mark sits on the letter before it: one the face draws with no advance measures as
// none, in the text's own face (DejaVu Sans, Arial) and in the face that draws it for a family
// without it (Calibri); pointed Hebrew and Arabic with harakat, shaped, measure as their letters.
TEST(PdfText, CombiningMarksMeasureAsTheyAreDrawn) {
  const std::u16string cases[][2] = {
      {u"cafe\u0301", u"cafe"},
      {u"a\u0303\u0327b\u20D7", u"ab"},
      {u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", u"\u05E9\u05DC\u05D5\u05DD"},
      {u"\u0643\u064E\u062A\u064E\u0628\u064E", u"\u0643\u062A\u0628"},
  };
  for (const char* family : {"DejaVu Sans", "Arial", "Calibri"}) {
    TDoc d(family);
    d.Doc.SetUseUniscribe(true);
    for (const auto& [marked, plain] : cases) {
      SCOPED_TRACE(std::string(family) + " " + Utf16ToUtf8(marked));
      EXPECT_GT(d.Canvas().UnicodeTextWidth(plain), 0);
      EXPECT_NEAR(d.Canvas().UnicodeTextWidth(marked), d.Canvas().UnicodeTextWidth(plain), 1e-6);
    }
  }
}

// The plain path hands the writer its string a block at a time: a long text keeps every
// character, escaped where it must be, in one string.
TEST(PdfText, LongLatinTextIsOneEscapedString) {
  TDoc d;
  std::u16string text;
  std::string expect;
  for (int i = 0; i < 700; ++i) {
    const char16_t c = u"ab(c)d\\e\u00A0f\u00E9"[i % 11];
    text += c;
    expect += c == u'(' || c == u')' || c == u'\\' ? std::string("\\") + char(c)
              : c == 0xA0                          ? std::string(" ")
                                                   : std::string(1, char(uint8_t(c)));
  }
  d.Canvas().ShowText(text);
  const std::string out = Content(d.Doc);
  EXPECT_NE(out.find("(" + expect + ") Tj\n"), std::string::npos) << out.substr(0, 300);
}

// A drawn text ends at its first NUL, whether it is all Latin-1 (which goes straight to the plain
// path) or holds other characters too.
TEST(PdfText, DrawnTextEndsAtItsFirstNul) {
  for (const std::u16string& text :
       {std::u16string(u"caf\u00E9 (x)\0after", 14), std::u16string(u"caf\u00E9 (x)\u2014\0after", 15)}) {
    TDoc d;
    d.Canvas().ShowText(text);
    const std::string out = Content(d.Doc);
    EXPECT_NE(out.find("(caf\xE9 \\(x\\)"), std::string::npos) << out.substr(0, 300);
    EXPECT_EQ(out.find("after"), std::string::npos) << out.substr(0, 300);
  }
}

TEST(PdfText, PdfA1WithoutFallbackRaises) {
  TDoc d("Arial", true);
  d.Doc.SetFontFallBackName("");
  EXPECT_THROW(d.Canvas().ShowText(u"\u4E2D"), Exception);
  try {
    d.Canvas().ShowText(u"\u4E2D");
  } catch (const Exception& e) {
    EXPECT_STREQ(
        e.what(),
        "PDFA/1 expects font fallback to be enabled, and the required font is not available on this system");
  }
}

TEST(PdfText, ShapingPathOnlyForComplexOrRightToLeftText) {
  TDoc plain, shaped;
  shaped.Doc.SetUseUniscribe(true);
  plain.Canvas().ShowText(u"Plain Latin \u03B1");
  shaped.Canvas().ShowText(u"Plain Latin \u03B1");
  EXPECT_EQ(Content(plain.Doc), Content(shaped.Doc));
}

TEST(PdfText, BadTextAndSizes) {
  TDoc d;
  // Lone surrogates and U+FFFF are written as the replacement character, not as the missing glyph.
  d.Canvas().ShowText(
      std::u16string(u"a\xD800"
                     u"b\xDC00\xFFFF"));
  EXPECT_EQ(Content(d.Doc).find("<0000"), std::string::npos) << Content(d.Doc);
  EXPECT_NE(Content(d.Doc).find("> Tj"), std::string::npos) << Content(d.Doc);
  for (double size : {-1.0, 2000.5, std::nan("")}) {
    std::string before = Content(d.Doc);
    try {
      d.Canvas().SetFont("Arial", size, {pfsBold});
      ADD_FAILURE() << size;
    } catch (const EPdfInvalidValue& e) {
      EXPECT_STREQ(e.what(), "SetFontSize");
    }
    EXPECT_EQ(Content(d.Doc), before);
  }
}

// --- saved files ----------------------------------------------------------------------------------

// Object numbers of "/Key N 0 R" references in the file.
std::vector<int> References(const std::string& pdf, const std::string& key) {
  std::vector<int> out;
  std::regex re("/" + key + " (\\d+) 0 R");
  for (std::sregex_iterator it(pdf.begin(), pdf.end(), re), end; it != end; ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

std::string StreamData(const std::string& path, int object) {
  return RunTool("qpdf --show-object=" + std::to_string(object) + " --filtered-stream-data '" + path + "'")
      .Output;
}

// Checks every embedded program: it loads in FreeType, every glyph the content names exists,
// and W and Widths equal its advances.
void CheckEmbeddedPrograms(const std::string& path, const std::string& pdf) {
  std::vector<int> files = References(pdf, "FontFile2");
  ASSERT_FALSE(files.empty());
  for (int n : files) {
    std::string program = StreamData(path, n);
    std::string fontPath =
        WriteTemp("ff" + std::to_string(n) + "_" + std::to_string(pdf.size()) + ".ttf", program);
    std::shared_ptr<os::FontFace> face;
    ASSERT_NO_THROW(face = os::FontFace::Open(fontPath)) << n;
    EXPECT_GT(face->GlyphCount(), 1);
    std::remove(fontPath.c_str());
  }
  // The program of a font descriptor, loaded through the font layer.
  auto programOf = [&](int descriptor) {
    std::string descText =
        RunTool("qpdf --show-object=" + std::to_string(descriptor) + " '" + path + "'").Output;
    std::vector<int> ff = References(descText, "FontFile2");
    EXPECT_EQ(ff.size(), 1u) << descText;
    std::string fontPath =
        WriteTemp("p" + std::to_string(descriptor) + "_" + std::to_string(pdf.size()) + ".ttf",
                  ff.empty() ? std::string() : StreamData(path, ff[0]));
    auto face = os::FontFace::Open(fontPath);
    std::remove(fontPath.c_str());
    return face;
  };
  // Widths of the simple fonts: each used code's width is its character's advance in the program.
  std::regex simple("/FontDescriptor (\\d+) 0 R[^>]*?/FirstChar (\\d+)[^>]*?/Widths \\[([^\\]]*)\\]");
  int simpleFonts = 0;
  for (std::sregex_iterator it(pdf.begin(), pdf.end(), simple), end; it != end; ++it, ++simpleFonts) {
    auto face = programOf(std::stoi((*it)[1]));
    int code = std::stoi((*it)[2]);
    std::istringstream widths((*it)[3]);
    for (int wdt; widths >> wdt; ++code) {
      if (wdt != 0) {
        EXPECT_EQ(wdt, PdfTrueTypeWidth(face->CharAdvance(Cp1252Char(uint8_t(code))), face->UnitsPerEm()))
            << "code " << code;
      }
    }
  }
  EXPECT_GT(simpleFonts, 0);
  // W arrays: glyph[width] pairs against the (single) program of their descriptor.
  std::regex w("/W \\[((?:\\d+\\[\\d+\\])*)\\]");
  std::regex pair("(\\d+)\\[(\\d+)\\]");
  std::smatch m;
  std::string rest = pdf;
  while (std::regex_search(rest, m, w)) {
    std::string body = m[1];
    size_t descriptorAt = rest.find("/FontDescriptor", size_t(m.position(0)));
    ASSERT_NE(descriptorAt, std::string::npos);
    int descriptor = std::stoi(rest.substr(descriptorAt + 16));
    std::string descText =
        RunTool("qpdf --show-object=" + std::to_string(descriptor) + " '" + path + "'").Output;
    std::vector<int> ff = References(descText, "FontFile2");
    ASSERT_EQ(ff.size(), 1u) << descText;
    // The font layer shares faces by path, so every program gets a path of its own.
    std::string fontPath = WriteTemp("w" + std::to_string(ff[0]) + "_" + std::to_string(pdf.size()) + ".ttf",
                                     StreamData(path, ff[0]));
    auto face = os::FontFace::Open(fontPath);
    for (std::sregex_iterator it(body.begin(), body.end(), pair), end; it != end; ++it) {
      uint32_t g = uint32_t(std::stoi((*it)[1]));
      EXPECT_LT(g, uint32_t(face->GlyphCount()));
      EXPECT_EQ(std::stoi((*it)[2]), PdfTrueTypeWidth(face->GlyphAdvance(g), face->UnitsPerEm()))
          << "glyph " << g;
    }
    std::remove(fontPath.c_str());
    rest = m.suffix();
  }
}

// The rows of pdffonts: the type column and the emb and uni flags (counted from the line's end).
struct TFontRow {
  std::string Line, Type;
  bool Embedded = false, Unicode = false;
};
std::vector<TFontRow> FontRows(const std::string& output) {
  std::vector<TFontRow> rows;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0 || line.empty()) continue;
    std::istringstream f(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(f), {}};
    if (w.size() < 7) continue;
    TFontRow r;
    r.Line = line;
    r.Embedded = w[w.size() - 5] == "yes";
    r.Unicode = w[w.size() - 3] == "yes";
    r.Type = line.substr(37, 17);
    rows.push_back(r);
  }
  return rows;
}

struct TSaved {
  std::string Path;
  std::string Bytes;
};

TSaved SaveSample(TPdfDocument& doc, const std::string& name) {
  TSaved s;
  s.Bytes = SaveToBytes(doc);
  s.Path = WriteTemp(name, s.Bytes);
  return s;
}

// A page of every script the tests need extracted.
void WriteScripts(TPdfDocument& doc, bool shaping) {
  doc.SetFontFallBackName("WenQuanYi Zen Hei");
  doc.SetUseUniscribe(shaping);
  doc.SetCompressionMethod(cmNone);
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.SetFont("DejaVu Sans", 12);
  c.TextOutW(50, 780, u"Quotes \u201Cdone\u201D \u2013 \u20AC 5");
  c.TextOutW(50, 760, u"\u0391\u03B8\u03AE\u03BD\u03B1 \u041C\u043E\u0441\u043A\u0432\u0430");
  c.TextOutW(50, 740, u"\u4E2D\u6587");
  c.TextOutW(50, 720, u"\U00010300");
  c.TextOutW(50, 700, u"\u05E9\u05DC\u05D5\u05DD");
  c.TextOutW(50, 680, u"\u0633\u0644\u0627\u0645");
  c.SetFont("Carlito", 12);
  c.TextOutW(50, 660, u"office fish");
}

TEST(PdfFontFiles, ToolsReadTheScripts) {
  QUARN_REQUIRE_TOOL("pdffonts");
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("qpdf");
  for (bool subset : {true, false}) {
    SCOPED_TRACE(subset ? "subset" : "whole");
    SetPdfSubsetterEnabled(subset);
    TPdfDocument doc;
    WriteScripts(doc, true);
    TSaved s = SaveSample(doc, "scripts.pdf");
    SetPdfSubsetterEnabled(true);
    ExpectQpdfCheck(s.Path);
    std::string fonts = RunTool("pdffonts '" + s.Path + "'").Output;
    std::vector<TFontRow> rows = FontRows(fonts);
    int cid = 0;
    for (const TFontRow& r : rows) {
      EXPECT_TRUE(r.Embedded) << r.Line;
      EXPECT_EQ(r.Type.find("Type 1"), std::string::npos) << r.Line;
      if (r.Type.find("CID TrueType") != std::string::npos) {
        ++cid;
        EXPECT_TRUE(r.Unicode) << r.Line;
      }
    }
    EXPECT_EQ(rows.size(), 4u) << fonts;  // DejaVu Sans pair, the fallback's Type0, Carlito
    EXPECT_EQ(cid, 2) << fonts;
    std::string text = RunTool("pdftotext -enc UTF-8 '" + s.Path + "' -").Output;
    for (const char* want :
         {"Quotes \u201Cdone\u201D \u2013 \u20AC 5", "\u0391\u03B8\u03AE\u03BD\u03B1",
          "\u041C\u043E\u0441\u043A\u0432\u0430", "\u4E2D\u6587", "\U00010300", "office fish"})
      EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
    // Right-to-left words come out in the order pdftotext puts them (it reverses a ligature's
    // letters with the rest); the letters are all there, on a line of their own.
    for (const char* word : {"\u05E9\u05DC\u05D5\u05DD", "\u0633\u0644\u0627\u0645"}) {
      UString want = Utf8ToUtf16(word);
      std::sort(want.begin(), want.end());
      bool found = false;
      std::istringstream all(text);
      for (std::string l; std::getline(all, l);) {
        UString got;
        for (char16_t ch : Utf8ToUtf16(l))
          if (ch < 0x202A || ch > 0x202E) got += ch;  // pdftotext's embedding marks
        std::sort(got.begin(), got.end());
        found = found || got == want;
      }
      EXPECT_TRUE(found) << word << " in\n" << text;
    }
    CheckEmbeddedPrograms(s.Path, s.Bytes);
    if (HaveTool("mutool")) {
      TRun r = RunTool("mutool draw -o /dev/null '" + s.Path + "'");
      EXPECT_EQ(r.Status, 0) << r.Output;
      // Debian's mutool is built without colour management and says so for every file.
      std::string out =
          std::regex_replace(r.Output, std::regex("warning: ICC support is not available\n"), "");
      EXPECT_EQ(out.find("warning"), std::string::npos) << r.Output;
    }
    if (HaveTool("gs")) {
      TRun r = RunTool("gs -q -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=nullpage '" + s.Path + "'");
      EXPECT_EQ(r.Status, 0) << r.Output;
      EXPECT_EQ(r.Output, "");
    }
    std::remove(s.Path.c_str());
  }
}

TEST(PdfFontFiles, SimpleFontWidthsAndToUnicodeBlocks) {
  TPdfDocument doc;
  doc.SetCompressionMethod(cmNone);
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.SetFont("Arial", 12);
  c.TextOut(10, 10, "abc");
  std::string only = SaveToBytes(doc);
  EXPECT_NE(only.find("/FirstChar 97"), std::string::npos);
  EXPECT_NE(only.find("/LastChar 99"), std::string::npos);
  EXPECT_EQ(only.find("/Type0"), std::string::npos);
  EXPECT_NE(only.find("/FontFile2"), std::string::npos);

  TPdfDocument one;
  one.SetCompressionMethod(cmNone);
  one.AddPage();
  one.Canvas()->SetFont("Arial", 12);
  one.Canvas()->ShowText(u"\u03B1");
  std::string greek = SaveToBytes(one);
  EXPECT_TRUE(std::regex_search(greek, std::regex("/W ?\\[\\d+\\[\\d+\\]\\]"))) << greek;
  EXPECT_NE(greek.find("1 beginbfchar\n<"), std::string::npos);
  EXPECT_NE(greek.find("> <03B1>\nendbfchar"), std::string::npos);

  TPdfDocument many;
  many.SetCompressionMethod(cmNone);
  many.AddPage();
  many.Canvas()->SetFont("DejaVu Sans", 12);
  std::u16string text;
  for (char16_t ch = 0x0410; ch < 0x0410 + 150; ++ch) text += ch;  // Cyrillic, 150 glyphs
  many.Canvas()->ShowText(text);
  std::string pdf = SaveToBytes(many);
  EXPECT_NE(pdf.find("99 beginbfchar"), std::string::npos);
  EXPECT_NE(pdf.find("51 beginbfchar"), std::string::npos);
  EXPECT_NE(pdf.find("<0000> <FFFF>\nendcodespacerange"), std::string::npos);
}

// HarfBuzz keeping original glyph ids fails on the layout tables of the CJK face for some sets
// of characters (this one among them); the program must still be a subset, not the whole face.
TEST(PdfFontFiles, LargeCjkSetStaysASubset) {
  TPdfDocument doc;
  doc.SetFontFallBackName("WenQuanYi Zen Hei");
  doc.AddPage();
  doc.Canvas()->SetFont("WenQuanYi Zen Hei", 10);
  std::mt19937 random(7);
  std::u16string text;
  for (int i = 0; i < 4000; ++i) text += char16_t(0x4E00 + random() % 0x3000);
  doc.Canvas()->TextOutW(10, 10, text);
  std::string pdf = SaveToBytes(doc);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Length1 (\\d+)")));
  size_t whole = ExtractCollectionFace(
                     os::FontFace::Open("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0)->FileBytes(), 0)
                     .size();
  EXPECT_LT(std::stoul(m[1]), whole / 2);
  QpdfCheckBytes("cjk.pdf", pdf);
}

TEST(PdfFontFiles, HundredThousandDistinctCharacters) {
  TPdfDocument doc;
  doc.SetFontFallBackName("WenQuanYi Zen Hei");
  doc.AddPage();
  doc.Canvas()->SetFont("DejaVu Sans", 8);
  std::u16string text;
  for (char32_t c = 0x20; text.size() < 100000 && c < 0x30000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c >= 0x10000) {
      text += char16_t(0xD800 + ((c - 0x10000) >> 10));
      text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += char16_t(c);
    }
  }
  doc.Canvas()->TextOutW(10, 10, text);
  std::string pdf = SaveToBytes(doc);
  QpdfCheckBytes("many.pdf", pdf);
}

// --- PDF/A-1 --------------------------------------------------------------------------------------

TEST(PdfA1, RuleByRule) {
  QUARN_REQUIRE_TOOL("qpdf");
  QUARN_REQUIRE_TOOL("pdfinfo");
  TPdfDocument doc(false, 0, true);
  doc.Info()->SetTitle(u"Fish & Chips <1>");
  doc.Info()->SetAuthor(u"\u00C5sa");
  doc.Info()->SetCreator(u"Tests");
  WriteScripts(doc, false);
  TSaved s = SaveSample(doc, "pdfa.pdf");
  ExpectQpdfCheck(s.Path);
  std::string meta = RunTool("pdfinfo -meta '" + s.Path + "'").Output;
  std::string info = RunTool("pdfinfo -isodates '" + s.Path + "'").Output;
  std::string profile;
  if (auto ref = References(s.Bytes, "DestOutputProfile"); !ref.empty()) profile = StreamData(s.Path, ref[0]);
  struct {
    const char* rule;
    bool ok;
  } rules[] = {
      {"header %PDF-1.4 with a binary comment", s.Bytes.rfind("%PDF-1.4\n%\xE4\xE5\xE6\xF0\n", 0) == 0},
      {"trailer ID", std::regex_search(s.Bytes, std::regex("trailer[\\s\\S]*/ID \\["))},
      {"no Encrypt", s.Bytes.find("/Encrypt") == std::string::npos},
      {"GTS_PDFA1 intent", std::regex_search(s.Bytes, std::regex("/S ?/GTS_PDFA1"))},
      {"profile is ICC v2 RGB display",
       profile.size() > 128 && profile[8] == 2 && profile.substr(12, 4) == "mntr" &&
           profile.substr(16, 4) == "RGB " && profile.substr(36, 4) == "acsp"},
      {"metadata uncompressed",
       std::regex_search(s.Bytes, std::regex("/Subtype /XML[^>]*>>\nstream\n<\\?xpacket")) ||
           s.Bytes.find("<?xpacket begin") != std::string::npos},
      {"part 1", meta.find("<pdfaid:part>1</pdfaid:part>") != std::string::npos},
      {"conformance B (nothing tagged)",
       meta.find("<pdfaid:conformance>B</pdfaid:conformance>") != std::string::npos},
      {"title escaped in XMP", meta.find("Fish &amp; Chips &lt;1>") != std::string::npos},
      {"Info title equals XMP", std::regex_search(info, std::regex("Title:\\s+Fish & Chips <1>\n"))},
      {"MarkInfo", s.Bytes.find("/MarkInfo <</Marked true>>") != std::string::npos},
      {"StructTreeRoot", s.Bytes.find("/StructTreeRoot") != std::string::npos},
      {"CIDToGIDMap Identity", std::regex_search(s.Bytes, std::regex("/CIDToGIDMap ?/Identity"))},
      {"no transparency",
       s.Bytes.find("/SMask") == std::string::npos && s.Bytes.find("/CA ") == std::string::npos},
  };
  for (auto& r : rules) EXPECT_TRUE(r.ok) << r.rule;
  // lcms2 itself reads the embedded profile as a version 2 RGB display profile.
  if (RunTool("/usr/bin/python3 -c 'import ctypes; ctypes.CDLL(\"liblcms2.so.2\")'").Status == 0) {
    std::string icc = WriteTemp("intent.icc", profile);
    TRun r = RunTool(
        "/usr/bin/python3 -c 'import ctypes,sys; l=ctypes.CDLL(\"liblcms2.so.2\"); "
        "l.cmsOpenProfileFromFile.restype=ctypes.c_void_p; "
        "h=l.cmsOpenProfileFromFile(sys.argv[1].encode(),b\"r\"); "
        "l.cmsGetEncodedICCversion.argtypes=[ctypes.c_void_p]; "
        "l.cmsGetDeviceClass.argtypes=[ctypes.c_void_p]; "
        "l.cmsGetColorSpace.argtypes=[ctypes.c_void_p]; "
        "print(hex(l.cmsGetEncodedICCversion(h)>>24), hex(l.cmsGetDeviceClass(h)), "
        "hex(l.cmsGetColorSpace(h)))' '" +
        icc + "'");
    EXPECT_EQ(r.Output, "0x2 0x6d6e7472 0x52474220\n");  // version 2, 'mntr', 'RGB '
    std::remove(icc.c_str());
  }
  // XMP dates are the UTC instants of the info dates.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(meta, m, std::regex("<xmp:ModifyDate>([^<]+)</xmp:ModifyDate>"))) << meta;
  std::smatch mi;
  ASSERT_TRUE(std::regex_search(
      s.Bytes, mi, std::regex("/ModDate ?\\(D:(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})Z")));
  EXPECT_EQ(m[1].str(), mi[1].str() + "-" + mi[2].str() + "-" + mi[3].str() + "T" + mi[4].str() + ":" +
                            mi[5].str() + ":" + mi[6].str() + "Z");
  if (HaveTool("xmllint")) {
    std::string xml = WriteTemp("meta.xml", meta.substr(meta.find("<?xpacket")));
    TRun r = RunTool("xmllint --noout '" + xml + "'");
    EXPECT_EQ(r.Status, 0) << r.Output;
    std::remove(xml.c_str());
  }
  // Fonts embedded, no Type 1, widths matching the programs.
  std::string fonts = RunTool("pdffonts '" + s.Path + "'").Output;
  for (const TFontRow& r : FontRows(fonts)) {
    EXPECT_TRUE(r.Embedded) << r.Line;
    EXPECT_EQ(r.Type.find("Type 1"), std::string::npos) << r.Line;
  }
  CheckEmbeddedPrograms(s.Path, s.Bytes);
  std::remove(s.Path.c_str());
}

TEST(PdfA1, CatalogEntriesAtStart) {
  TPdfDocument doc(false, 0, true);
  EXPECT_EQ(doc.Root()->Data()->ObjectNumber(), 1);
  auto* intents = doc.Root()->Data()->PdfArrayByName("OutputIntents");
  ASSERT_NE(intents, nullptr);
  EXPECT_EQ(intents->ItemCount(), 1);
  EXPECT_EQ(PdfSrgbProfile()[8], 2);
}

}  // namespace
}  // namespace quarn
