#include "os/fonts/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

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

std::string FontConfigFile() {
  const char* env = std::getenv("FONTCONFIG_FILE");
  if (env && *env) return env;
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
  FcPtr<FcObjectSet, FcObjectSetDestroy> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr));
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
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &number) == FcResultMatch)
      face.Bold = number >= FC_WEIGHT_DEMIBOLD;
    if (FcPatternGetInteger(font, FC_SLANT, 0, &number) == FcResultMatch)
      face.Italic = number != FC_SLANT_ROMAN;
    if (FcPatternGetInteger(font, FC_SPACING, 0, &number) == FcResultMatch)
      face.FixedPitch = number >= FC_MONO;
    FFaces.push_back(std::move(face));
  }
  // fontconfig lists in no fixed order; sort so that every lookup below is deterministic.
  std::sort(FFaces.begin(), FFaces.end(), [](const TCatalogFace& a, const TCatalogFace& b) {
    return std::tie(a.Family, a.Bold, a.Italic, a.File, a.Index) <
           std::tie(b.Family, b.Bold, b.Italic, b.File, b.Index);
  });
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

TResolvedFont ResolveFont(const FontCatalog& catalog, const TFontRequest& request) {
  TResolvedFont result;
  UString name = Trim(request.Family);
  std::string family = catalog.FindFamily(name);
  result.Route = frExact;
  if (family.empty()) {
    family = catalog.FindFamily(U(FontAliasTarget(name)));
    result.Route = frAlias;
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
    family = catalog.FindFamily(U(kDefaultFontFamily));
    result.Route = frDefault;
  }
  const TCatalogFace* face =
      family.empty() ? nullptr : catalog.FindFace(family, request.Bold, request.Italic);
  if (!face && !catalog.Faces().empty()) face = &catalog.Faces().front();  // a catalog without DejaVu Sans
  if (!face) throw EFOpenError(Format(u"No font is available through \"%s\"", FontConfigFile()));
  result.Family = face->Family;
  result.File = face->File;
  result.Index = face->Index;
  result.SyntheticBold = request.Bold && !face->Bold;
  result.SyntheticItalic = request.Italic && !face->Italic;
  return result;
}

}  // namespace quarn::os
