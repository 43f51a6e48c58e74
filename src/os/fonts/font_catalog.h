// The fonts the engine lays out with, and the one family resolver every output (screen, raster,
// PDF) uses.
//
// The catalog comes from a private fontconfig configuration: the file FONTCONFIG_FILE names, else
// the committed fonts/fonts.conf, which accepts only the files of a few Debian font packages. A
// document's family name resolves to a face of that catalog: the family itself, else an alias for a
// usual document font, else the fixed-pitch and name-prefix rules, else DejaVu Sans. So a name never
// fails to resolve, and every machine resolves it the same.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ustring.h"

namespace quarn::os {

// One face (file and index in it) of the catalog.
struct TCatalogFace {
  std::string Family;              // the first family name fontconfig gives
  std::vector<std::string> Names;  // every family name of the face (localised ones too), Family first
  std::string File;
  int32_t Index = 0;  // face index inside a collection file
  bool Bold = false;
  bool Italic = false;
  bool FixedPitch = false;
  int32_t Weight = 80;  // fontconfig's scale: 80 regular, 200 bold
  int32_t Width = 100;  // fontconfig's scale: 100 normal, less condensed
  // The characters the face maps, as sorted, disjoint [first, last] ranges.
  std::vector<std::pair<char32_t, char32_t>> Coverage;
  bool Covers(char32_t c) const;
};

// The design class of a family, by which a font the catalog lacks finds a stand-in and a
// character the font lacks finds a face that suits it.
enum TFontClass : uint8_t { fcUnknown, fcSans, fcSerif, fcMono };

// The configuration file the catalog loads: FONTCONFIG_FILE when set and not empty, else the
// fonts.conf installed beside the program (PREFIX/share/quarn/fonts.conf for PREFIX/bin/quarn,
// found by walking up from the executable's folder, which also finds the copy a build tree holds
// in BUILD/share/quarn), else the path the build configured.
std::string FontConfigFile();

// The order of the catalog, which decides every tie below: family name; regular before bold and
// upright before italic; within one family and style the face of normal width, then the one whose
// weight is nearest to the style's own (Book or Regular before ExtraLight for the regular style);
// then the file's own name and the face's index, and only then the folder the file lies in. So two
// machines holding the same font files choose the same faces, wherever their folders put them.
bool CatalogOrder(const TCatalogFace& a, const TCatalogFace& b);

class FontCatalog {
 public:
  // Loads the faces the configuration accepts. Raises EFOpenError naming the file when it is missing
  // or fontconfig refuses it.
  explicit FontCatalog(const std::string& configFile);

  // The process-wide catalog of FontConfigFile(), loaded on first use.
  static const FontCatalog& Default();

  const std::vector<TCatalogFace>& Faces() const { return FFaces; }
  // The primary family names, sorted case-insensitively, without duplicates.
  std::vector<std::string> Families() const;
  // The catalog's spelling of a family name (any of a face's names, case ignored); empty when absent.
  std::string FindFamily(UStringView name) const;
  // The face of the family that best fits the style: the exact style, else the same weight, else the
  // upright of the same weight, else the family's first face. Null for an unknown family.
  const TCatalogFace* FindFace(const std::string& family, bool bold, bool italic) const;
  // The face that prints a character the text's own face lacks: of the faces covering it, one of
  // the asked class first (the metric-compatible families before the others), then the best style;
  // ties go to the catalog's sorted order, so every machine picks the same. Null when no face
  // covers the character.
  const TCatalogFace* FallbackFace(char32_t c, bool bold, bool italic, TFontClass cls) const;
  // The class of a catalog family (by its name: Serif, Mono, the serif families).
  static TFontClass FamilyClass(const std::string& family);

 private:
  std::vector<TCatalogFace> FFaces;
  mutable std::mutex FFallbackLock;
  mutable std::unordered_map<uint64_t, int32_t> FFallbackCache;  // character and style -> face index
  std::unordered_map<UString, std::string> FFamilyByName;        // lower-cased name -> primary family
};

// How a family name found its face; tests and diagnostics tell the routes apart.
// frClass: a family the catalog lacks whose design class (serif, sans, mono; weight) is known by
// its name goes to the metric-compatible family of that class.
enum TFontRoute : uint8_t { frExact, frAlias, frFixedPitch, frNamePrefix, frClass, frDefault };

struct TFontRequest {
  UString Family;
  bool Bold = false;
  bool Italic = false;
  bool FixedPitch = false;
};

struct TResolvedFont {
  std::string Family;  // the catalog family used
  std::string File;
  int32_t Index = 0;
  bool Bold = false;  // the face's own weight and slant
  bool Italic = false;
  bool SyntheticBold = false;    // bold asked for (or told by the name), the family has no bold face
  bool SyntheticItalic = false;  // italic asked for, the family has no italic face
  TFontRoute Route = frDefault;
};

// The family every unknown name falls to.
inline constexpr const char* kDefaultFontFamily = "DejaVu Sans";

// The catalog family an alias stands for (case ignored), or empty when the name is no alias.
std::string FontAliasTarget(UStringView name);
// The alias names (Arial, Times New Roman, SimSun, ...), as spelt in the alias table.
std::vector<std::string> FontAliasNames();
// The design class and weight a family name tells (Georgia: serif; Consolas: mono; Arial Black:
// sans, bold), fcUnknown when the name tells nothing.
TFontClass FontNameClass(UStringView name, bool* bold = nullptr);

// What a document declares of a family it uses (its font table's family and classification
// numbers): a name the catalog lacks is resolved by this class unless the engine knows the name
// itself. The declarations are the document's own: documents declare one family differently (one
// a roman face, another nothing), so each load starts from none (ForgetDeclaredFontClasses), or
// one document's table would change how the next one is set. They are kept per thread, as a
// document is loaded, laid out and painted on one thread and other threads convert other
// documents. A later declaration of a name replaces an earlier one, fcUnknown removes it.
void DeclareFontClass(UStringView name, TFontClass cls);
// The class declared for a name (case ignored), fcUnknown when none is.
TFontClass DeclaredFontClass(UStringView name);
// Every name declared on this thread, spelt as declared, with its class, in the order of the names:
// what a document saved after its load declares again in its own font table.
std::vector<std::pair<UString, TFontClass>> DeclaredFontClasses();
// Drops every declaration of this thread: a document about to be loaded declares its own.
void ForgetDeclaredFontClasses();
// Changes whenever this thread's declarations change: what is cached of a resolution (which
// depends on them) is kept only while this stays the same.
uint64_t DeclaredFontClassesVersion();

// Resolves through the default catalog; never fails for any name (empty, huge, control characters).
TResolvedFont ResolveFont(const TFontRequest& request);
TResolvedFont ResolveFont(const FontCatalog& catalog, const TFontRequest& request);

}  // namespace quarn::os
