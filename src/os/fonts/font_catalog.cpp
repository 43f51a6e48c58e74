#include "os/fonts/font_catalog.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <tuple>

#include "base/exception.h"
#include "base/format.h"

#ifndef QUARN_DEFAULT_FONTS_CONF
#define QUARN_DEFAULT_FONTS_CONF "fonts/fonts.conf"
#endif

namespace quarn::os {

namespace {

// The usual document fonts and the catalog family that stands in for each. Native names of the
// East Asian system fonts are listed beside their Latin names, since documents store either.
struct TAlias {
  const char* Name;
  const char* Target;
};
constexpr TAlias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    // Documents and the PDF font fallback ask for this family for characters other fonts lack.
    {"Arial Unicode MS", "DejaVu Sans"},
    // The symbol family's text is drawn as the Unicode characters it shows (os/fonts/symbol_text.h).
    // Its most used character is the list bullet, a dot a third of the em wide; this family's
    // bullet has that size, the default family's is a quarter of the em and prints visibly small.
    // Characters this family lacks (the mathematical ones) come from the fallback faces.
    {"Symbol", "Carlito"},
    {"SimSun", "WenQuanYi Zen Hei"},
    {"\xE5\xAE\x8B\xE4\xBD\x93", "WenQuanYi Zen Hei"},  // SimSun
    {"NSimSun", "WenQuanYi Zen Hei"},
    {"\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93", "WenQuanYi Zen Hei"},  // NSimSun
    {"SimHei", "WenQuanYi Zen Hei"},
    {"\xE9\xBB\x91\xE4\xBD\x93", "WenQuanYi Zen Hei"},  // SimHei
    {"MS Mincho", "WenQuanYi Zen Hei"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "WenQuanYi Zen Hei"},  // MS Mincho
    {"MS PMincho", "WenQuanYi Zen Hei"},
    {"MS Gothic", "WenQuanYi Zen Hei"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "WenQuanYi Zen Hei"},  // MS Gothic
    {"MS PGothic", "WenQuanYi Zen Hei"},
    {"MingLiU", "WenQuanYi Zen Hei"},
    {"\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "WenQuanYi Zen Hei"},  // MingLiU
    {"PMingLiU", "WenQuanYi Zen Hei"},
    {"\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "WenQuanYi Zen Hei"},  // PMingLiU
    {"Batang", "WenQuanYi Zen Hei"},
    {"\xEB\xB0\x94\xED\x83\x95", "WenQuanYi Zen Hei"},  // Batang
    {"Gulim", "WenQuanYi Zen Hei"},
    {"\xEA\xB5\xB4\xEB\xA6\xBC", "WenQuanYi Zen Hei"},  // Gulim
};

// Families documents name that the catalog lacks, by design class: each falls to the
// metric-compatible family of its class, so code stays monospaced and serif text stays serif.
struct TClassName {
  const char* Name;
  TFontClass Class;
  bool Bold;
  const char* Target = nullptr;  // a closer stand-in than the class's own
};
constexpr TClassName kClassNames[] = {
    // Its lines are 1.17 of the size tall; the class's stand-in's are 1.13, this one's 1.16, so a
    // page of code keeps its length.
    {"Consolas", fcMono, false, "DejaVu Sans Mono"},
    {"Lucida Console", fcMono, false},
    {"Lucida Sans Typewriter", fcMono, false},
    {"Menlo", fcMono, false},
    {"Monaco", fcMono, false},
    {"Andale Mono", fcMono, false},
    {"Cascadia Code", fcMono, false},
    {"Cascadia Mono", fcMono, false},
    {"Source Code Pro", fcMono, false},
    {"Fixedsys", fcMono, false},
    {"Terminal", fcMono, false},
    {"OCR A Extended", fcMono, false},
    {"Georgia", fcSerif, false},
    {"Garamond", fcSerif, false},
    {"Book Antiqua", fcSerif, false},
    {"Palatino Linotype", fcSerif, false},
    {"Palatino", fcSerif, false},
    {"Century", fcSerif, false},
    {"Century Schoolbook", fcSerif, false},
    {"Bookman Old Style", fcSerif, false},
    {"Constantia", fcSerif, false},
    {"Baskerville Old Face", fcSerif, false},
    {"Cambria Math", fcSerif, false},
    {"Sylfaen", fcSerif, false},
    {"Perpetua", fcSerif, false},
    {"Goudy Old Style", fcSerif, false},
    {"Bodoni MT", fcSerif, false},
    {"Rockwell", fcSerif, false},
    {"Didot", fcSerif, false},
    {"Minion Pro", fcSerif, false},
    {"Verdana", fcSans, false, "DejaVu Sans"},
    {"Tahoma", fcSans, false, "DejaVu Sans"},
    {"Segoe UI", fcSans, false, "DejaVu Sans"},
    {"Trebuchet MS", fcSans, false},
    {"Gill Sans MT", fcSans, false},
    {"Century Gothic", fcSans, false},
    {"Franklin Gothic Book", fcSans, false},
    {"Franklin Gothic Medium", fcSans, false},
    {"Lucida Sans", fcSans, false},
    {"Lucida Sans Unicode", fcSans, false},
    {"Lucida Grande", fcSans, false},
    {"Microsoft Sans Serif", fcSans, false},
    {"MS Sans Serif", fcSans, false},
    {"Candara", fcSans, false},
    {"Corbel", fcSans, false},
    {"Aptos", fcSans, false},
    {"Open Sans", fcSans, false},
    {"Roboto", fcSans, false},
    {"Arial Narrow", fcSans, false},
    {"Arial Black", fcSans, true},
    {"Segoe UI Semibold", fcSans, true},
    {"Franklin Gothic Demi", fcSans, true},
    {"Franklin Gothic Heavy", fcSans, true},
    {"Impact", fcSans, true},
    {"MS Serif", fcSerif, false},
    {"Geneva", fcSans, false, "DejaVu Sans"},
    {"Segoe UI Light", fcSans, false, "Carlito"},
    // The heading faces of the office themes and widely used sans-serif designs whose names say
    // nothing of their design. Some producers declare every family they lack as roman, which would
    // print these in a serif face; they take the stand-in a declared sans-serif of unknown design
    // takes, so a document prints alike whoever wrote its font table.
    {"Calibri Light", fcSans, false, kDefaultFontFamily},
    {"Aptos Display", fcSans, false},
    {"Lato", fcSans, false, kDefaultFontFamily},
    {"Montserrat", fcSans, false, kDefaultFontFamily},
    {"Raleway", fcSans, false, kDefaultFontFamily},
    {"Poppins", fcSans, false, kDefaultFontFamily},
    {"Nunito", fcSans, false, kDefaultFontFamily},
    {"Inter", fcSans, false, kDefaultFontFamily},
    {"Ubuntu", fcSans, false, kDefaultFontFamily},
    {"Avenir", fcSans, false, kDefaultFontFamily},
    {"Avenir Next", fcSans, false, kDefaultFontFamily},
    {"Futura", fcSans, false, kDefaultFontFamily},
    {"Myriad Pro", fcSans, false, kDefaultFontFamily},
    {"Frutiger", fcSans, false, kDefaultFontFamily},
    {"Univers", fcSans, false, kDefaultFontFamily},
};

// The stand-in of each class: the metric-compatible families.
const char* ClassFamily(TFontClass c) {
  switch (c) {
    case fcSerif:
      return "Liberation Serif";
    case fcMono:
      return "Liberation Mono";
    case fcSans:
      return "Liberation Sans";
    default:
      return kDefaultFontFamily;
  }
}

// Name prefixes of the standard PDF families and the document font each stands for.
struct TPrefixRule {
  const char16_t* Prefix;
  const char* Family;
};
constexpr TPrefixRule kPrefixRules[] = {
    {u"TIMES", "Times New Roman"}, {u"HELVETICA", "Arial"}, {u"COURIER", "Courier New"}};

UString Key(UStringView name) { return LowerCase(name); }

const std::unordered_map<UString, std::string>& AliasMap() {
  static const std::unordered_map<UString, std::string> map = [] {
    std::unordered_map<UString, std::string> m;
    for (const TAlias& a : kAliases) m.emplace(Key(Utf8ToUtf16(a.Name)), a.Target);
    return m;
  }();
  return map;
}

template <typename T, void (*Free)(T*)>
struct TFcDeleter {
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
template <typename T, void (*Free)(T*)>
using FcPtr = std::unique_ptr<T, TFcDeleter<T, Free>>;

}  // namespace

bool TCatalogFace::Covers(char32_t c) const {
  auto it = std::upper_bound(Coverage.begin(), Coverage.end(), c,
                             [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
  return it != Coverage.begin() && c <= std::prev(it)->second;
}

bool CatalogOrder(const TCatalogFace& a, const TCatalogFace& b) {
  auto key = [](const TCatalogFace& f) {
    const int32_t widthGap = std::abs(f.Width - FC_WIDTH_NORMAL);
    const int32_t weightGap = std::abs(f.Weight - (f.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR));
    const size_t slash = f.File.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(f.File) : std::string_view(f.File).substr(slash + 1);
    return std::make_tuple(std::string_view(f.Family), f.Bold, f.Italic, widthGap, weightGap, name, f.Index,
                           std::string_view(f.File));
  };
  return key(a) < key(b);
}

std::string FontConfigFile() {
  const char* env = std::getenv("FONTCONFIG_FILE");
  if (env && *env) return env;
  // The configuration travels with the program: an installed PREFIX/bin/quarn finds
  // PREFIX/share/quarn/fonts.conf, a program of a build tree the copy the build made in
  // BUILD/share/quarn. The source checkout is not needed once the program is built or installed.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      std::filesystem::path candidate = dir / "share" / "quarn" / "fonts.conf";
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
      if (dir == dir.parent_path()) break;
    }
  return QUARN_DEFAULT_FONTS_CONF;
}

FontCatalog::FontCatalog(const std::string& configFile) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(configFile, ec))
    throw EFOpenError(Format(u"Cannot open font configuration file \"%s\"", configFile));
  FcPtr<FcConfig, FcConfigDestroy> config(FcConfigCreate());
  if (!config ||
      !FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config.get()))
    throw EFOpenError(Format(u"Cannot load font configuration file \"%s\"", configFile));
  FcPtr<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
  FcPtr<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(
      FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_WIDTH, FC_SLANT, FC_SPACING, FC_CHARSET, nullptr));
  FcPtr<FcFontSet, FcFontSetDestroy> set(FcFontList(config.get(), pattern.get(), objects.get()));
  if (!set) return;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    TCatalogFace face;
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n)
      if (value && *value) face.Names.emplace_back(reinterpret_cast<const char*>(value));
    if (face.Names.empty() || FcPatternGetString(font, FC_FILE, 0, &value) != FcResultMatch) continue;
    face.Family = face.Names.front();
    face.File = reinterpret_cast<const char*>(value);
    int number = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &number) == FcResultMatch) face.Index = number;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &number) == FcResultMatch) {
      face.Weight = number;
      face.Bold = number >= FC_WEIGHT_DEMIBOLD;
    }
    if (FcPatternGetInteger(font, FC_WIDTH, 0, &number) == FcResultMatch) face.Width = number;
    if (FcPatternGetInteger(font, FC_SLANT, 0, &number) == FcResultMatch)
      face.Italic = number != FC_SLANT_ROMAN;
    if (FcPatternGetInteger(font, FC_SPACING, 0, &number) == FcResultMatch)
      face.FixedPitch = number >= FC_MONO;
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars) {
      FcChar32 map[FC_CHARSET_MAP_SIZE];
      FcChar32 next = 0;
      for (FcChar32 base = FcCharSetFirstPage(chars, map, &next); base != FC_CHARSET_DONE;
           base = FcCharSetNextPage(chars, map, &next))
        for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
          // Runs of set bits at a time, not bit by bit: every face of the catalog is read at the
          // start of each process.
          for (FcChar32 bits = map[word]; bits != 0;) {
            const int first = std::countr_zero(bits);
            const int length = std::countr_one(bits >> first);
            const char32_t c = char32_t(base + FcChar32(word) * 32 + FcChar32(first));
            const char32_t last = c + char32_t(length - 1);
            if (!face.Coverage.empty() && face.Coverage.back().second + 1 == c)
              face.Coverage.back().second = last;
            else
              face.Coverage.emplace_back(c, last);
            bits = first + length >= 32 ? 0 : bits & ~((FcChar32(2) << (first + length - 1)) - 1);
          }
    }
    FFaces.push_back(std::move(face));
  }
  // fontconfig lists in no fixed order; sort so that every lookup below is deterministic.
  std::sort(FFaces.begin(), FFaces.end(), CatalogOrder);
  for (const TCatalogFace& face : FFaces)
    for (const std::string& name : face.Names) FFamilyByName.emplace(Key(Utf8ToUtf16(name)), face.Family);
}

const FontCatalog& FontCatalog::Default() {
  static const FontCatalog catalog(FontConfigFile());
  return catalog;
}

std::vector<std::string> FontCatalog::Families() const {
  std::vector<std::string> names;
  for (const TCatalogFace& face : FFaces)
    if (names.empty() || names.back() != face.Family) names.push_back(face.Family);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareText(Utf8ToUtf16(a), Utf8ToUtf16(b)) < 0;
  });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return SameText(U(a), U(b)); }),
              names.end());
  return names;
}

std::string FontCatalog::FindFamily(UStringView name) const {
  auto it = FFamilyByName.find(Key(name));
  return it == FFamilyByName.end() ? std::string() : it->second;
}

const TCatalogFace* FontCatalog::FindFace(const std::string& family, bool bold, bool italic) const {
  const TCatalogFace* best = nullptr;
  int bestScore = -1;
  for (const TCatalogFace& face : FFaces) {
    if (face.Family != family) continue;
    // An exact style first; then a face that needs only synthetic italic or bold added to it; a
    // face that has a style nobody asked for (bold when regular was wanted) last.
    int score = 0;
    if (face.Bold == bold)
      score += 4;
    else if (!face.Bold)
      score += 2;
    if (face.Italic == italic)
      score += 1;
    else if (face.Italic)
      score -= 8;
    if (score > bestScore) {
      best = &face;
      bestScore = score;
    }
  }
  return best;
}

TFontClass FontCatalog::FamilyClass(const std::string& family) {
  if (family.find("Mono") != std::string::npos) return fcMono;
  if (family.find("Serif") != std::string::npos || family == "Caladea" ||
      family.find("Naskh") != std::string::npos)
    return fcSerif;
  return fcSans;
}

const TCatalogFace* FontCatalog::FallbackFace(char32_t c, bool bold, bool italic, TFontClass cls) const {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return nullptr;
  const uint64_t key = (uint64_t(c) << 8) | (uint64_t(bold) << 4) | (uint64_t(italic) << 3) | cls;
  {
    std::lock_guard<std::mutex> lock(FFallbackLock);
    auto it = FFallbackCache.find(key);
    if (it != FFallbackCache.end()) return it->second < 0 ? nullptr : &FFaces[size_t(it->second)];
  }
  // The families the text faces stand in for come first (they match the document's metrics);
  // then, for a letter of a script, the faces made for that script before DejaVu, and for a
  // symbol or punctuation DejaVu before them; within them the class asked for, then the style.
  // The pictograph face comes last of all: it covers much that the others draw too (letters,
  // punctuation, arrows), and takes only the characters no other face has.
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
  const bool letter =
      script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
  auto rank = [letter](const std::string& family) {
    if (family.starts_with("Liberation") || family == "Carlito" || family == "Caladea") return 0;
    if (family.starts_with("DejaVu")) return letter ? 2 : 1;
    if (family.starts_with("Noto")) return letter ? 1 : 2;
    if (family == "Symbola") return 4;
    return 3;
  };
  const TFontClass want = cls == fcUnknown ? fcSans : cls;
  int32_t best = -1;
  int bestScore = 0;
  for (size_t i = 0; i < FFaces.size(); ++i) {
    const TCatalogFace& face = FFaces[i];
    if (!face.Covers(c)) continue;
    const TFontClass have = FamilyClass(face.Family);
    int score = 1000 - rank(face.Family) * 100;
    if (have == want)
      score += 50;
    else if (have != fcMono && want != fcMono)
      score += 20;  // serif for sans beats mono for either
    if (face.Bold == bold) score += 4;
    if (face.Italic == italic)
      score += 2;
    else if (face.Italic)
      score -= 2;
    if (score > bestScore) {
      best = int32_t(i);
      bestScore = score;
    }
  }
  std::lock_guard<std::mutex> lock(FFallbackLock);
  // Bounded: a text of every code point must not grow the cache without end.
  if (FFallbackCache.size() > 65536) FFallbackCache.clear();
  FFallbackCache.emplace(key, best);
  return best < 0 ? nullptr : &FFaces[size_t(best)];
}

namespace {

const TClassName* FindClassName(UStringView name) {
  static const std::unordered_map<UString, const TClassName*> table = [] {
    std::unordered_map<UString, const TClassName*> m;
    for (const TClassName& c : kClassNames) m.emplace(Key(Utf8ToUtf16(c.Name)), &c);
    return m;
  }();
  auto it = table.find(Key(Trim(name)));
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

TFontClass FontNameClass(UStringView name, bool* bold) {
  UString key = Key(Trim(name));
  if (bold) *bold = false;
  if (const TClassName* c = FindClassName(name)) {
    if (bold) *bold = c->Bold;
    return c->Class;
  }
  // The words of a family's name: "... Mono", "... Serif", "... Sans" and their like.
  auto has = [&](std::u16string_view word) { return key.find(word) != UString::npos; };
  if (bold) *bold = has(u" black") || has(u" heavy") || has(u" bold") || has(u" semibold") || has(u" demi");
  if (has(u"mono") || has(u"courier") || has(u"typewriter") || has(u" code") || has(u"console"))
    return fcMono;
  if (has(u"sans")) return fcSans;
  if (has(u"serif") || has(u"roman") || has(u"garamond") || has(u"antiqua") || has(u"schoolbook") ||
      has(u"mincho") || has(u"ming"))
    return fcSerif;
  if (has(u"gothic") || has(u"grotesk") || has(u"helvetica") || has(u"arial")) return fcSans;
  return fcUnknown;
}

namespace {
struct TDeclaredName {
  UString Name;  // as the document spells it
  TFontClass Class;
};
struct TDeclared {
  std::unordered_map<UString, TDeclaredName> Classes;
  uint64_t Version = 0;
};
TDeclared& Declared() {
  thread_local TDeclared declared;
  return declared;
}
}  // namespace

void DeclareFontClass(UStringView name, TFontClass cls) {
  const UString key = Key(Trim(name));
  if (key.empty()) return;
  TDeclared& d = Declared();
  auto it = d.Classes.find(key);
  if (cls == fcUnknown) {
    if (it == d.Classes.end()) return;
    d.Classes.erase(it);
  } else if (it != d.Classes.end()) {
    if (it->second.Class == cls) return;
    it->second.Class = cls;
  } else if (d.Classes.size() < 10000) {
    // A bound, as for every table a file fills: far more families than any document uses.
    d.Classes.emplace(key, TDeclaredName{UString(Trim(name)), cls});
  } else {
    return;
  }
  ++d.Version;
}

void ForgetDeclaredFontClasses() {
  TDeclared& d = Declared();
  if (d.Classes.empty()) return;
  d.Classes.clear();
  ++d.Version;
}

uint64_t DeclaredFontClassesVersion() { return Declared().Version; }

TFontClass DeclaredFontClass(UStringView name) {
  const TDeclared& d = Declared();
  if (d.Classes.empty()) return fcUnknown;
  auto it = d.Classes.find(Key(Trim(name)));
  return it == d.Classes.end() ? fcUnknown : it->second.Class;
}

std::vector<std::pair<UString, TFontClass>> DeclaredFontClasses() {
  std::vector<std::pair<UString, TFontClass>> out;
  for (const auto& [key, declared] : Declared().Classes) out.emplace_back(declared.Name, declared.Class);
  // In the order of their names, so a document saved twice writes the same table.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::string FontAliasTarget(UStringView name) {
  auto it = AliasMap().find(Key(name));
  return it == AliasMap().end() ? std::string() : it->second;
}

std::vector<std::string> FontAliasNames() {
  std::vector<std::string> names;
  for (const TAlias& a : kAliases) names.emplace_back(a.Name);
  return names;
}

TResolvedFont ResolveFont(const TFontRequest& request) {
  return ResolveFont(FontCatalog::Default(), request);
}

namespace {

// A family name that ends in the words of a style ("Verdana Bold", "Arial Bold Italic", "Times New
// Roman italic") names that face of the family: some producers write the face's full name where
// the family belongs. The family's name without those words, and the style they tell; the name
// itself when it holds nothing else.
UString StripStyleWords(UStringView AName, bool& ABold, bool& AItalic) {
  UString base(AName);
  for (;;) {
    const size_t space = base.find_last_of(u' ');
    if (space == UString::npos || space == 0) break;
    const UString word = Key(UStringView(base).substr(space + 1));
    if (word == u"bold")
      ABold = true;
    else if (word == u"italic" || word == u"oblique")
      AItalic = true;
    else if (word != u"regular")
      break;
    base = Trim(UStringView(base).substr(0, space));
  }
  return base;
}

// The class a family takes when the catalog lacks it (fcUnknown: the general stand-in): the engine's
// own table of names first, then the words of the name when they tell one, then what the document
// declared. The words go before
// the declaration because producers declare families they do not have as roman whatever their
// design ("Arial Bold", Arabic interface faces); the declaration decides where the name says
// nothing. A declared sans-serif keeps the general stand-in, itself a sans-serif: the class's
// narrower face set the lines of wider designs (the Calibri family, Hebrew and Arabic faces)
// tighter than their authors saw them.
TFontClass ClassOfMissingFamily(UStringView AName, const TClassName* AKnown, bool& ABold) {
  if (AKnown) {
    ABold = AKnown->Bold;
    return AKnown->Class;
  }
  if (const TFontClass byWords = FontNameClass(AName, &ABold); byWords != fcUnknown) return byWords;
  // Faces made for program interfaces ("... UI", "... UI Text") are wide sans-serif designs: the
  // general stand-in, whatever is declared.
  const UString key = Key(Trim(AName));
  if (key.ends_with(u" ui") || key.find(u" ui ") != UString::npos) return fcUnknown;
  const TFontClass declared = DeclaredFontClass(AName);
  return declared == fcSans ? fcUnknown : declared;
}

}  // namespace

TResolvedFont ResolveFont(const FontCatalog& catalog, const TFontRequest& request) {
  // A list of alternatives ("Verdana;Arial;Helvetica", as one producer writes the font families of
  // the HTML it converted): the first family the catalog has, by name, by alias or through a
  // stand-in chosen for that family; else the first family's, as any missing family's.
  if (request.Family.find(u';') != UString::npos) {
    TFontRequest one = request;
    UString first;
    UStringView rest = request.Family;
    for (int32_t tried = 0; !rest.empty() && tried < 16;) {
      const size_t semi = rest.find(u';');
      one.Family = Trim(rest.substr(0, semi));
      rest = semi == UStringView::npos ? UStringView() : rest.substr(semi + 1);
      if (one.Family.empty()) continue;
      ++tried;
      if (first.empty()) first = one.Family;
      TResolvedFont r = ResolveFont(catalog, one);
      if (r.Route == frExact || r.Route == frAlias || FindClassName(one.Family)) return r;
    }
    one.Family = first;
    return ResolveFont(catalog, one);
  }
  TResolvedFont result;
  UString name = Trim(request.Family);
  bool styleBold = false, styleItalic = false;
  const UString base = StripStyleWords(name, styleBold, styleItalic);
  const bool styled = base.size() != name.size();
  bool bold = request.Bold, italic = request.Italic;
  std::string family = catalog.FindFamily(name);
  result.Route = frExact;
  if (family.empty()) {
    family = catalog.FindFamily(U(FontAliasTarget(name)));
    result.Route = frAlias;
  }
  // The family of a face named with its style, in that style.
  if (family.empty() && styled) {
    family = catalog.FindFamily(base);
    result.Route = frExact;
    if (family.empty()) {
      family = catalog.FindFamily(U(FontAliasTarget(base)));
      result.Route = frAlias;
    }
  }
  if (styled) {
    bold = bold || styleBold;
    italic = italic || styleItalic;
  }
  // A family named in the design table with its own stand-in keeps it even when the file declares
  // the pitch: that stand-in was picked for the family's line height, which the generic one misses.
  if (family.empty()) {
    const TClassName* known = FindClassName(name);
    if (!known && styled) known = FindClassName(base);
    if (known && known->Target) {
      family = catalog.FindFamily(U(known->Target));
      result.Route = frClass;
      bold = bold || known->Bold;
    }
  }
  if (family.empty() && request.FixedPitch) {
    family = catalog.FindFamily(U(FontAliasTarget(u"Courier New")));
    result.Route = frFixedPitch;
  }
  if (family.empty()) {
    UString upper = UpperCase(name);
    for (const TPrefixRule& rule : kPrefixRules)
      if (upper.starts_with(rule.Prefix)) {
        family = catalog.FindFamily(U(FontAliasTarget(U(rule.Family))));
        result.Route = frNamePrefix;
        break;
      }
  }
  if (family.empty()) {
    const TClassName* known = FindClassName(name);
    UString classed = name;
    if (!known && styled && (known = FindClassName(base))) classed = base;
    bool classBold = false;
    TFontClass cls = ClassOfMissingFamily(classed, known, classBold);
    if (cls == fcUnknown && styled) cls = ClassOfMissingFamily(base, nullptr, classBold);
    if (cls != fcUnknown) {
      family = catalog.FindFamily(U(known && known->Target ? known->Target : ClassFamily(cls)));
      result.Route = frClass;
      bold = bold || classBold;
    }
  }
  if (family.empty()) {
    family = catalog.FindFamily(U(kDefaultFontFamily));
    result.Route = frDefault;
  }
  const TCatalogFace* face = family.empty() ? nullptr : catalog.FindFace(family, bold, italic);
  if (!face && !catalog.Faces().empty()) face = &catalog.Faces().front();  // a catalog without DejaVu Sans
  if (!face) throw EFOpenError(Format(u"No font is available through \"%s\"", FontConfigFile()));
  result.Family = face->Family;
  result.File = face->File;
  result.Index = face->Index;
  result.Bold = face->Bold;
  result.Italic = face->Italic;
  result.SyntheticBold = bold && !face->Bold;
  result.SyntheticItalic = italic && !face->Italic;
  return result;
}

}  // namespace quarn::os
