/*
 * Maps the names of HTML tags, attributes, colours, entities and link keywords, and of CSS
 * properties, values and pseudo types, to numbers and back, and records which values a CSS
 * property accepts. The name tables are hashed once, on first use, and are only read afterwards;
 * where a number is the position of a name in its array, that array and the matching enum must
 * keep the same order. The CSS rules start as static rows, which InitCSS copies into one shared
 * TOqCSSPropNames. A caller reaches it through G_CSSPropNames, finds the property id, splits a
 * multi property into its parts and tests a value against the accepted list.
 */
#include "formats/css/css_types.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

namespace {

// A name with its number: a code point in kOtherEntities, a 0xRRGGBB colour in kColors. The number
// must not be negative, because TNameIndex::Find returns -1 for a miss.
struct TNamedCode {
  std::string_view Name;
  int32_t Code;
};

// A hashed name-to-number table. Folded tables compare names without ASCII case; all names of
// the vocabulary are ASCII, so a name with any other character is simply not found.
class TNameIndex {
 public:
  explicit TNameIndex(bool fold) : FFold(fold) {}
  // Stores the key already folded when the table folds, so that Find has to fold only the name it
  // is asked for. The first-wins rule applies after folding: in a folded table "Red" added after
  // "red" is dropped.
  void Add(std::string_view name, int32_t value) {
    std::string k(name);
    if (FFold)
      for (char& c : k) c = Fold(c);
    FMap.emplace(std::move(k), value);  // duplicates: the first wins
  }
  // Returns the stored number, or -1 for an empty, overlong, non-ASCII or unknown name. The name
  // is narrowed into a stack buffer, so a look-up allocates nothing.
  int32_t Find(UStringView name) const {
    // This is also the limit for table names: 64 characters still fit, and an entry of 65 could be
    // added but not found.
    char buf[64];
    if (name.empty() || name.size() > sizeof buf) return -1;
    for (size_t i = 0; i < name.size(); ++i) {
      char16_t c = name[i];
      // Must come before the narrowing cast. Without it U+0141 would be cut to 0x41 and match as
      // the letter A.
      if (c >= 0x80) return -1;
      buf[i] = FFold ? Fold(static_cast<char>(c)) : static_cast<char>(c);
    }
    // Searches by view without building a std::string; this needs both the transparent Hash and
    // std::equal_to<>.
    auto it = FMap.find(std::string_view(buf, name.size()));
    return it == FMap.end() ? -1 : it->second;
  }
  // Counts distinct keys, so duplicates that Add dropped are not included.
  int32_t Count() const { return static_cast<int32_t>(FMap.size()); }

 private:
  // Adds the ASCII distance between the cases, so 'A' (65) becomes 'a' (97). It does not depend on
  // the locale, which keeps stored keys and queries folded alike.
  static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
  // The is_transparent mark lets the map accept a string_view as a key. Stored strings convert to
  // a view and go through the same operator, so equal text gives equal hashes.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Applies to both Add and Find, so it must not change once names are stored: keys kept in one
  // form would no longer match queries in the other.
  bool FFold;
  std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> FMap;
};

// The position gives the code point, 160 plus the index: "copy" at index 9 is 169 and "eacute" at
// index 73 is 233. An entry inserted, removed or moved would shift the codes of those after it.
constexpr std::array<std::string_view, 96> QuarnHtmlEntities_160_255 = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
// Entities outside 160 to 255, with explicit codes because the range has gaps (929 is followed by
// 931). Row order does not affect look-ups by name, but case does: "dagger" is 8224 and "Dagger"
// 8225.
constexpr TNamedCode kOtherEntities[] = {
    {"quot", 34},      {"amp", 38},       {"lt", 60},       {"gt", 62},       {"OElig", 338},
    {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},  {"Yuml", 376},    {"fnof", 402},
    {"circ", 710},     {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},    {"Gamma", 915},
    {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},    {"Eta", 919},     {"Theta", 920},
    {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},  {"Mu", 924},      {"Nu", 925},
    {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},      {"Rho", 929},     {"Sigma", 931},
    {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},     {"Psi", 936},
    {"Omega", 937},    {"alpha", 945},    {"beta", 946},    {"gamma", 947},   {"delta", 948},
    {"epsilon", 949},  {"zeta", 950},     {"eta", 951},     {"theta", 952},   {"iota", 953},
    {"kappa", 954},    {"lambda", 955},   {"mu", 956},      {"nu", 957},      {"xi", 958},
    {"omicron", 959},  {"pi", 960},       {"rho", 961},     {"sigmaf", 962},  {"sigma", 963},
    {"tau", 964},      {"upsilon", 965},  {"phi", 966},     {"chi", 967},     {"psi", 968},
    {"omega", 969},    {"thetasym", 977}, {"upsih", 978},   {"piv", 982},     {"ensp", 8194},
    {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},   {"zwj", 8205},    {"lrm", 8206},
    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},  {"rsquo", 8217},
    {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},  {"bdquo", 8222},  {"dagger", 8224},
    {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230}, {"permil", 8240}, {"prime", 8242},
    {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250}, {"oline", 8254},  {"frasl", 8260},
    {"euro", 8364},    {"image", 8465},   {"weierp", 8472}, {"real", 8476},   {"trade", 8482},
    {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},   {"rarr", 8594},   {"darr", 8595},
    {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},   {"rArr", 8658},
    {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704}, {"part", 8706},   {"exist", 8707},
    {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},   {"notin", 8713},  {"ni", 8715},
    {"prod", 8719},    {"sum", 8721},     {"minus", 8722},  {"lowast", 8727}, {"radic", 8730},
    {"prop", 8733},    {"infin", 8734},   {"ang", 8736},    {"and", 8743},    {"or", 8744},
    {"cap", 8745},     {"cup", 8746},     {"int", 8747},    {"there4", 8756}, {"sim", 8764},
    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},  {"le", 8804},
    {"ge", 8805},      {"sub", 8834},     {"sup", 8835},    {"nsub", 8836},   {"sube", 8838},
    {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855}, {"perp", 8869},   {"sdot", 8901},
    {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001},
    {"rang", 9002},    {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},  {"hearts", 9829},
    {"diams", 9830},
};
// Colours as 0xRRGGBB with red in the high byte, so "red" is 0xFF0000. Several names may share a
// colour, as "aqua" and "cyan" do, and both spellings of gray are listed. Names are written in
// lower case, but look-ups ignore case.
constexpr TNamedCode kColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370D8},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xD87093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
    {"graytext", 0xA0A0A0},
};

// The HTML look-up tables, filled completely by the constructor and handed out as const by
// HtmlTables, so readers need no lock after that.
struct THtmlTables {
  // Entities is the one table here that keeps case, since "Agrave" (192) and "agrave" (224) are
  // different characters; folding would lose one of them.
  TNameIndex Tags{true}, Attributes{true}, Colors{true}, Entities{false};
  TNameIndex Relations{true}, Media{true};
  // The views point into the constexpr arrays above, whose literals live as long as the program,
  // so no text is copied.
  std::unordered_map<uint32_t, std::string_view> EntityNames;  // code point to first name
  THtmlTables() {
    // The position in the name array becomes the id, which is what lets QuarnHTagName go back from
    // id to name by plain indexing.
    for (size_t i = 0; i < QuarnHTagNames.size(); ++i) Tags.Add(QuarnHTagNames[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < QuarnHAttributeNames.size(); ++i)
      Attributes.Add(QuarnHAttributeNames[i], static_cast<int32_t>(i));
    for (const TNamedCode& c : kColors) Colors.Add(c.Name, c.Code);
    // Fills both directions together, so that a name that can be decoded also has its code point
    // in the table used for encoding.
    auto entity = [this](std::string_view name, int32_t code) {
      Entities.Add(name, code);
      // emplace keeps the first name if a code point is entered twice; the order of the two loops
      // below would then decide which name is written out.
      EntityNames.emplace(static_cast<uint32_t>(code), name);
    };
    for (size_t i = 0; i < QuarnHtmlEntities_160_255.size(); ++i)
      entity(QuarnHtmlEntities_160_255[i], 160 + static_cast<int32_t>(i));
    for (const TNamedCode& e : kOtherEntities) entity(e.Name, e.Code);
    for (size_t i = 0; i < QuarnHtmlLinkRelationNames.size(); ++i)
      Relations.Add(QuarnHtmlLinkRelationNames[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < QuarnHtmlLinkMediaDeviceNames.size(); ++i)
      Media.Add(QuarnHtmlLinkMediaDeviceNames[i], static_cast<int32_t>(i));
  }
};

// Returns the shared tables, building them on the first call. call_once makes threads that arrive
// together wait for the one that builds.
const THtmlTables& HtmlTables() {
  static std::once_flag once;
  static THtmlTables* tables = nullptr;
  // The tables are not deleted, so look-ups from destructors of other static objects at exit still
  // find them.
  std::call_once(once, [] { tables = new THtmlTables(); });  // lives for the process
  return *tables;
}

}  // namespace

// Searches the list of void tags one by one; a number that is not in it gives false, so the id
// needs no range check first.
bool QuarnHIsVoidTag(int32_t tag) {
  for (TQuarnHTagId t : QuarnHVoidTags)
    if (t == tag) return true;
  return false;
}

// The id is the position in QuarnHTagNames, or -1 for an unknown name; ASCII case is ignored, so
// "DIV" and "div" give the same result.
int32_t QuarnHTagIdOf(UStringView name) { return HtmlTables().Tags.Find(name); }
int32_t QuarnHAttributeIdOf(UStringView name) { return HtmlTables().Attributes.Find(name); }

// The reverse of QuarnHTagIdOf. An id out of range, including the -1 of a failed look-up, gives an
// empty view instead of reading outside the array.
std::string_view QuarnHTagName(int32_t id) {
  return id >= 0 && id < QuarnHTagCount ? QuarnHTagNames[static_cast<size_t>(id)] : std::string_view();
}

// The index is cast straight to the enum, so QuarnHtmlLinkRelationNames must list its names in the
// order of the enumerators.
TQuarnHtmlLinkRelation QuarnHtmlLinkRelationOf(UStringView name) {
  int32_t i = HtmlTables().Relations.Find(name);
  return i < 0 ? ahlrUnknown : static_cast<TQuarnHtmlLinkRelation>(i);
}

// Works like QuarnHtmlLinkRelationOf, with the same need for QuarnHtmlLinkMediaDeviceNames and its
// enum to agree in order.
TQuarnHtmlLinkMediaDevice QuarnHtmlLinkMediaDeviceOf(UStringView name) {
  int32_t i = HtmlTables().Media.Find(name);
  return i < 0 ? ahlmdUnknown : static_cast<TQuarnHtmlLinkMediaDevice>(i);
}

// Returns def only when the name is not in the table. Black is 0 and counts as found, so a caller
// who must tell a miss from a colour should pass a negative def.
int32_t GetHtmlColor(UStringView name, int32_t def) {
  int32_t v = HtmlTables().Colors.Find(name);
  return v < 0 ? def : v;
}
int32_t HtmlColorCount() { return HtmlTables().Colors.Count(); }

// Expects the bare name in its exact case, without the ampersand and semicolon: "lt" gives 60,
// while "LT" gives -1.
int32_t QuarnHtmlEntityCode(UStringView name) { return HtmlTables().Entities.Find(name); }
int32_t QuarnHtmlEntityCount() { return HtmlTables().Entities.Count(); }

// The reverse of QuarnHtmlEntityCode; an empty view means that the code point has no named entity.
// The view stays valid for the whole run, as it points to a literal.
std::string_view QuarnHtmlEntityName(uint32_t codePoint) {
  const auto& m = HtmlTables().EntityNames;
  auto it = m.find(codePoint);
  return it == m.end() ? std::string_view() : it->second;
}

// Replaces characters by named entities where a name exists and by decimal references above 255,
// so the result holds only code units below 256. "A<é" becomes "A&lt;&eacute;". Text that is
// already encoded is encoded again, since its ampersand turns into "&amp;".
UString QuarnHtmlEntityEncodeStr(UStringView text) {
  UString r;
  // A lower bound only: entities make the result longer, and the string then grows as needed.
  r.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    // The test on i + 1 comes before text[i + 1] is read, so a high surrogate at the very end is
    // not paired and falls to the branch for lone ones.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Joins the pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600, written below as "&#128512;".
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // Skips the low half; otherwise the next round would take it for a lone surrogate and add a
      // replacement character.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // U+FFFD has no name in the tables, so it comes out as "&#65533;".
      cp = 0xFFFD;  // a lone surrogate is no character
    }
    std::string_view name = QuarnHtmlEntityName(cp);
    if (!name.empty()) {
      r += u'&';
      for (char c : name) r += static_cast<char16_t>(c);
      r += u';';
    } else if (cp < 256) {
      // Since 160 to 255 all have names, what arrives here is below 160, for instance letters, the
      // apostrophe and line breaks, and is copied unchanged.
      r += static_cast<char16_t>(cp);
    } else {
      r += u"&#";
      for (char c : std::to_string(cp)) r += static_cast<char16_t>(c);
      r += u';';
    }
  }
  return r;
}

// --- CSS --------------------------------------------------------------------------------------

namespace {

// The rule for one property as written in the source table, before SetValues copies it into
// TOqCSSPropNames.
struct TRecordRow {
  TOqCSSProp Id;
  TOqCSSPropType Type;
  // What the bytes mean depends on Type: for oqcptMULTI they are property ids of the parts,
  // otherwise value ids. Value ids mix keywords such as oqcvTHIN with kinds such as oqcvLENGTH. An
  // enumerator above 255 would not compile in these braces.
  std::vector<uint8_t> Items;
};

// Relies on enum order: a new VML property must be declared between these two ids, or it is
// registered with the base set even when VML was not asked for.
bool IsVmlProp(TOqCSSProp id) { return id >= oqcpMSO_POSITION_HORIZONTAL && id <= oqcpV_TEXT_ANCHOR; }

// Returns the static table of rules and its length through count. The shared lists are function
// statics declared before the rows, so they are already built when the rows copy them.
const TRecordRow* RecordRows(size_t& count) {
  // Item lists that several properties share.
  static const std::vector<uint8_t> kBorderStyles = {oqcvINHERIT, oqcvNONE,  oqcvHIDDEN, oqcvDOTTED,
                                                     oqcvDASHED,  oqcvSOLID, oqcvDOUBLE, oqcvGROOVE,
                                                     oqcvRIDGE,   oqcvINSET, oqcvOUTSET};
  static const std::vector<uint8_t> kBorderWidths = {oqcvINHERIT, oqcvTHIN, oqcvMEDIUM, oqcvTHICK,
                                                     oqcvLENGTH};
  static const std::vector<uint8_t> kColor = {oqcvINHERIT, oqcvCOLOR};
  // This list and the next two differ in one keyword: auto here, as for widths and margins, no
  // keyword but inherit for padding, and none for limits such as oqcpMAX_WIDTH. Using the wrong
  // one changes which keywords WantThis accepts.
  static const std::vector<uint8_t> kAutoLengthPercent = {oqcvINHERIT, oqcvAUTO, oqcvLENGTH, oqcvPERCENT};
  static const std::vector<uint8_t> kLengthPercent = {oqcvINHERIT, oqcvLENGTH, oqcvPERCENT};
  static const std::vector<uint8_t> kNoneLengthPercent = {oqcvINHERIT, oqcvNONE, oqcvLENGTH, oqcvPERCENT};
  static const std::vector<uint8_t> kPageBreaks = {oqcvINHERIT, oqcvAUTO, oqcvALWAYS,
                                                   oqcvAVOID,   oqcvLEFT, oqcvRIGHT};
  static const std::vector<uint8_t> kFloat = {oqcvFLOAT};
  // Row order is free, but an id may appear only once, as SetValues throws on a repeat. Within an
  // oqcptMULTI row the order matters, because MultiValType picks parts by position: oqcpMARGIN
  // gives top, right, bottom, left for 0 to 3. The parts need rows of their own to have a type and
  // accepted values.
  static const TRecordRow rows[] = {
      {oqcpUNDEFINED, oqcptUNKNOWN, {oqcvNONE}},
      {oqcpBACKGROUND, oqcptCOMPLEX, kColor},
      {oqcpBACKGROUND_ATTACHMENT, oqcptSIMPLE, {oqcvINHERIT, oqcvSCROLL, oqcvFIXED}},
      {oqcpBACKGROUND_COLOR, oqcptSIMPLE, kColor},
      {oqcpBACKGROUND_IMAGE, oqcptSIMPLE, {oqcvINHERIT, oqcvURL, oqcvNONE}},
      {oqcpBACKGROUND_POSITION, oqcptMULTI, {oqcp_XDATA_BKGPOS_A, oqcp_XDATA_BKGPOS_B}},
      {oqcpBACKGROUND_REPEAT,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvREPEAT, oqcvREPEAT_X, oqcvREPEAT_Y, oqcvNO_REPEAT}},
      {oqcpBORDER, oqcptMULTI, {oqcpBORDER_ALL_WIDTH_1, oqcpBORDER_ALL_COLOR_1, oqcpBORDER_ALL_STYLE_1}},
      {oqcpBORDER_ALL_COLOR_1, oqcptSIMPLE, kColor},
      {oqcpBORDER_ALL_COLOR_2, oqcptSIMPLE, kColor},
      {oqcpBORDER_ALL_COLOR_3, oqcptSIMPLE, kColor},
      {oqcpBORDER_ALL_COLOR_4, oqcptSIMPLE, kColor},
      {oqcpBORDER_ALL_STYLE_1, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_ALL_STYLE_2, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_ALL_STYLE_3, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_ALL_STYLE_4, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_ALL_WIDTH_1, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_ALL_WIDTH_2, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_ALL_WIDTH_3, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_ALL_WIDTH_4, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_BOTTOM,
       oqcptMULTI,
       {oqcpBORDER_BOTTOM_WIDTH, oqcpBORDER_BOTTOM_STYLE, oqcpBORDER_BOTTOM_COLOR}},
      {oqcpBORDER_BOTTOM_COLOR, oqcptSIMPLE, kColor},
      {oqcpBORDER_BOTTOM_STYLE, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_BOTTOM_WIDTH, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_COLOR,
       oqcptMULTI,
       {oqcpBORDER_ALL_COLOR_1, oqcpBORDER_ALL_COLOR_2, oqcpBORDER_ALL_COLOR_3, oqcpBORDER_ALL_COLOR_4}},
      {oqcpBORDER_COLLAPSE, oqcptSIMPLE, {oqcvINHERIT, oqcvCOLLAPSE, oqcvSEPARATE}},
      {oqcpBORDER_LEFT, oqcptMULTI, {oqcpBORDER_LEFT_WIDTH, oqcpBORDER_LEFT_STYLE, oqcpBORDER_LEFT_COLOR}},
      {oqcpBORDER_LEFT_COLOR, oqcptSIMPLE, kColor},
      {oqcpBORDER_LEFT_STYLE, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_LEFT_WIDTH, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_RIGHT,
       oqcptMULTI,
       {oqcpBORDER_RIGHT_WIDTH, oqcpBORDER_RIGHT_STYLE, oqcpBORDER_RIGHT_COLOR}},
      {oqcpBORDER_RIGHT_COLOR, oqcptSIMPLE, kColor},
      {oqcpBORDER_RIGHT_STYLE, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_RIGHT_WIDTH, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_SPACING, oqcptCOMPLEX, {oqcvINHERIT, oqcvLENGTH}},
      {oqcpBORDER_STYLE,
       oqcptMULTI,
       {oqcpBORDER_ALL_STYLE_1, oqcpBORDER_ALL_STYLE_2, oqcpBORDER_ALL_STYLE_3, oqcpBORDER_ALL_STYLE_4}},
      {oqcpBORDER_TOP, oqcptMULTI, {oqcpBORDER_TOP_WIDTH, oqcpBORDER_TOP_STYLE, oqcpBORDER_TOP_COLOR}},
      {oqcpBORDER_TOP_COLOR, oqcptSIMPLE, kColor},
      {oqcpBORDER_TOP_STYLE, oqcptSIMPLE, kBorderStyles},
      {oqcpBORDER_TOP_WIDTH, oqcptSIMPLE, kBorderWidths},
      {oqcpBORDER_WIDTH,
       oqcptMULTI,
       {oqcpBORDER_ALL_WIDTH_1, oqcpBORDER_ALL_WIDTH_2, oqcpBORDER_ALL_WIDTH_3, oqcpBORDER_ALL_WIDTH_4}},
      {oqcpBOTTOM, oqcptSIMPLE, {oqcvINHERIT, oqcvAUTO, oqcvLENGTH}},
      {oqcpCAPTION_SIDE, oqcptSIMPLE, {oqcvINHERIT, oqcvTOP, oqcvBOTTOM}},
      {oqcpCLEAR, oqcptSIMPLE, {oqcvINHERIT, oqcvLEFT, oqcvRIGHT, oqcvBOTH, oqcvNONE}},
      {oqcpCLIP, oqcptSIMPLE, {oqcvINHERIT, oqcvSHAPE, oqcvAUTO}},
      {oqcpCOLOR, oqcptSIMPLE, kColor},
      {oqcpCONTENT, oqcptSIMPLE, {oqcvINHERIT, oqcvNONE, oqcvNORMAL, oqcvSTRING}},
      {oqcpCURSOR,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvURLLIST, oqcvAUTO, oqcvCROSSHAIR, oqcvDEFAULT, oqcvE_RESIZE, oqcvHELP, oqcvMOVE,
        oqcvN_RESIZE, oqcvNE_RESIZE, oqcvNW_RESIZE, oqcvPOINTER, oqcvPROGRESS, oqcvS_RESIZE, oqcvSE_RESIZE,
        oqcvSW_RESIZE, oqcvTEXT, oqcvW_RESIZE, oqcvWAIT}},
      {oqcpDIRECTION, oqcptSIMPLE, {oqcvINHERIT, oqcvLTR, oqcvRTL}},
      {oqcpDISPLAY,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvNONE, oqcvBLOCK, oqcvINLINE, oqcvINLINE_BLOCK, oqcvINLINE_TABLE, oqcvLIST_ITEM,
        oqcvRUN_IN, oqcvTABLE, oqcvTABLE_CAPTION, oqcvTABLE_CELL, oqcvTABLE_COLUMN, oqcvTABLE_COLUMN_GROUP,
        oqcvTABLE_FOOTER_GROUP, oqcvTABLE_HEADER_GROUP, oqcvTABLE_ROW, oqcvTABLE_ROW_GROUP}},
      {oqcpEMPTY_CELLS, oqcptSIMPLE, {oqcvINHERIT, oqcvHIDE, oqcvSHOW}},
      {oqcpFLOAT, oqcptSIMPLE, {oqcvINHERIT, oqcvLEFT, oqcvRIGHT, oqcvNONE}},
      {oqcpFONT, oqcptCOMPLEX, {oqcvNONE}},
      {oqcpFONT_FAMILY, oqcptSIMPLE, {oqcvINHERIT, oqcvSTRING, oqcvSTRINGLIST}},
      {oqcpFONT_SIZE,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvXX_SMALL, oqcvX_SMALL, oqcvSMALL, oqcvMEDIUM, oqcvLARGE, oqcvX_LARGE, oqcvXX_LARGE,
        oqcvSMALLER, oqcvLARGER, oqcvLENGTH, oqcvPERCENT}},
      {oqcpFONT_STYLE, oqcptSIMPLE, {oqcvINHERIT, oqcvNORMAL, oqcvITALIC, oqcvOBLIQUE}},
      {oqcpFONT_VARIANT, oqcptSIMPLE, {oqcvINHERIT, oqcvNORMAL, oqcvSMALL_CAPS}},
      {oqcpFONT_WEIGHT,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvNORMAL, oqcvBOLD, oqcvBOLDER, oqcvLIGHTER, oqcv100, oqcv200, oqcv300, oqcv400,
        oqcv500, oqcv600, oqcv700, oqcv800, oqcv900}},
      {oqcpHEIGHT, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpLEFT, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpLETTER_SPACING, oqcptSIMPLE, {oqcvINHERIT, oqcvNORMAL, oqcvLENGTH}},
      {oqcpLINE_HEIGHT, oqcptSIMPLE, {oqcvINHERIT, oqcvNORMAL, oqcvFLOAT, oqcvLENGTH, oqcvPERCENT}},
      {oqcpLIST_STYLE, oqcptMULTI, {oqcpLIST_STYLE_TYPE, oqcpLIST_STYLE_POSITION, oqcpLIST_STYLE_IMAGE}},
      {oqcpLIST_STYLE_IMAGE, oqcptSIMPLE, {oqcvINHERIT, oqcvNONE, oqcvURL}},
      {oqcpLIST_STYLE_POSITION, oqcptSIMPLE, {oqcvINHERIT, oqcvINSIDE, oqcvOUTSIDE}},
      {oqcpLIST_STYLE_TYPE,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvNONE, oqcvCIRCLE, oqcvDISC, oqcvSQUARE, oqcvARMENIAN, oqcvDECIMAL,
        oqcvDECIMAL_LEADING_ZERO, oqcvGEORGIAN, oqcvLOWER_ALPHA, oqcvLOWER_GREEK, oqcvLOWER_LATIN,
        oqcvLOWER_ROMAN, oqcvUPPER_ALPHA, oqcvUPPER_LATIN, oqcvUPPER_ROMAN}},
      {oqcpMARGIN, oqcptMULTI, {oqcpMARGIN_TOP, oqcpMARGIN_RIGHT, oqcpMARGIN_BOTTOM, oqcpMARGIN_LEFT}},
      {oqcpMARGIN_BOTTOM, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpMARGIN_LEFT, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpMARGIN_RIGHT, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpMARGIN_TOP, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpMAX_HEIGHT, oqcptSIMPLE, kNoneLengthPercent},
      {oqcpMAX_WIDTH, oqcptSIMPLE, kNoneLengthPercent},
      {oqcpMIN_HEIGHT, oqcptSIMPLE, kNoneLengthPercent},
      {oqcpMIN_WIDTH, oqcptSIMPLE, kNoneLengthPercent},
      {oqcpOUTLINE, oqcptMULTI, {oqcpOUTLINE_COLOR, oqcpOUTLINE_STYLE, oqcpOUTLINE_WIDTH}},
      {oqcpOUTLINE_COLOR, oqcptSIMPLE, {oqcvINHERIT, oqcvINVERT, oqcvCOLOR}},
      {oqcpOUTLINE_STYLE,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvNONE, oqcvDOTTED, oqcvDASHED, oqcvSOLID, oqcvDOUBLE, oqcvGROOVE, oqcvRIDGE,
        oqcvINSET, oqcvOUTSET}},
      {oqcpOUTLINE_WIDTH, oqcptSIMPLE, kBorderWidths},
      {oqcpOVERFLOW, oqcptSIMPLE, {oqcvINHERIT, oqcvVISIBLE, oqcvHIDDEN, oqcvSCROLL, oqcvAUTO}},
      {oqcpPADDING, oqcptMULTI, {oqcpPADDING_TOP, oqcpPADDING_RIGHT, oqcpPADDING_BOTTOM, oqcpPADDING_LEFT}},
      {oqcpPADDING_BOTTOM, oqcptSIMPLE, kLengthPercent},
      {oqcpPADDING_LEFT, oqcptSIMPLE, kLengthPercent},
      {oqcpPADDING_RIGHT, oqcptSIMPLE, kLengthPercent},
      {oqcpPADDING_TOP, oqcptSIMPLE, kLengthPercent},
      {oqcpPAGE_BREAK_AFTER, oqcptSIMPLE, kPageBreaks},
      {oqcpPAGE_BREAK_BEFORE, oqcptSIMPLE, kPageBreaks},
      {oqcpPAGE_BREAK_INSIDE, oqcptSIMPLE, {oqcvINHERIT, oqcvAUTO, oqcvAVOID}},
      {oqcpPOSITION,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvABSOLUTE, oqcvFIXED, oqcvRELATIVE, oqcvSTATIC, oqcvINITIAL}},
      {oqcpQUOTES, oqcptCOMPLEX, {oqcvINHERIT, oqcvNONE, oqcvSTRING}},
      {oqcpRIGHT, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpTABLE_LAYOUT, oqcptSIMPLE, {oqcvINHERIT, oqcvAUTO, oqcvFIXED}},
      {oqcpTEXT_ALIGN, oqcptSIMPLE, {oqcvINHERIT, oqcvLEFT, oqcvRIGHT, oqcvCENTER, oqcvJUSTIFY, oqcvSTRING}},
      {oqcpTEXT_DECORATION,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvNONE, oqcvUNDERLINE, oqcvOVERLINE, oqcvLINE_THROUGH, oqcvBLINK}},
      {oqcpTEXT_INDENT, oqcptSIMPLE, kLengthPercent},
      {oqcpTEXT_TRANSFORM,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvNONE, oqcvCAPITALIZE, oqcvUPPERCASE, oqcvLOWERCASE}},
      {oqcpTOP, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpVERTICAL_ALIGN,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvLENGTH, oqcvPERCENT, oqcvBASELINE, oqcvSUB, oqcvSUPER, oqcvTOP, oqcvTEXT_TOP,
        oqcvMIDDLE, oqcvBOTTOM, oqcvTEXT_BOTTOM}},
      {oqcpVISIBILITY, oqcptSIMPLE, {oqcvINHERIT, oqcvVISIBLE, oqcvHIDDEN, oqcvCOLLAPSE}},
      {oqcpWHITE_SPACE,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvNORMAL, oqcvNOWRAP, oqcvPRE, oqcvPRE_LINE, oqcvPRE_WRAP}},
      {oqcpWIDTH, oqcptSIMPLE, kAutoLengthPercent},
      {oqcpWORD_SPACING, oqcptSIMPLE, {oqcvINHERIT, oqcvNORMAL, oqcvLENGTH}},
      {oqcpZ_INDEX, oqcptSIMPLE, {oqcvINHERIT, oqcvFLOAT}},
      {oqcpROTATION, oqcptSIMPLE, {oqcvINHERIT, oqcvSTRING, oqcvFLOAT}},
      {oqcp_XDATA_FONT,
       oqcptSIMPLE,
       {oqcvCAPTION, oqcvICON, oqcvMENU, oqcvMESSAGE_BOX, oqcvSMALL_CAPTION, oqcvSTATUS_BAR}},
      {oqcp_XDATA_BKGPOS_A,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvLEFT, oqcvRIGHT, oqcvCENTER, oqcvPERCENT, oqcvLENGTH}},
      {oqcp_XDATA_BKGPOS_B,
       oqcptSIMPLE,
       {oqcvINHERIT, oqcvTOP, oqcvBOTTOM, oqcvCENTER, oqcvPERCENT, oqcvLENGTH}},
      {oqcpMSO_POSITION_HORIZONTAL,
       oqcptSIMPLE,
       {oqcvABSOLUTE, oqcvLEFT, oqcvCENTER, oqcvRIGHT, oqcvINSIDE, oqcvOUTSIDE}},
      {oqcpMSO_POSITION_HORIZONTAL_RELATIVE,
       oqcptSIMPLE,
       {oqcvMargin, oqcvPage, oqcvTEXT, oqcvChar, oqcvLeftMarginArea, oqcvRightMarginArea,
        oqcvInnerMarginArea, oqcvOuterMarginArea}},
      {oqcpMSO_POSITION_VERTICAL,
       oqcptSIMPLE,
       {oqcvABSOLUTE, oqcvTOP, oqcvCENTER, oqcvBOTTOM, oqcvINSIDE, oqcvOUTSIDE}},
      {oqcpMSO_POSITION_VERTICAL_RELATIVE,
       oqcptSIMPLE,
       {oqcvMargin, oqcvPage, oqcvTEXT, oqcvLine, oqcvTopMarginArea, oqcvBottomMarginArea}},
      {oqcpMSO_LEFT_PERCENT, oqcptSIMPLE, kFloat},
      {oqcpMSO_TOP_PERCENT, oqcptSIMPLE, kFloat},
      {oqcpMSO_WIDTH_PERCENT, oqcptSIMPLE, kFloat},
      {oqcpMSO_HEIGHT_PERCENT, oqcptSIMPLE, kFloat},
      {oqcpMSO_WIDTH_RELATIVE,
       oqcptSIMPLE,
       {oqcvMargin, oqcvPage, oqcvLeftMarginArea, oqcvRightMarginArea, oqcvInnerMarginArea,
        oqcvOuterMarginArea}},
      {oqcpMSO_HEIGHT_RELATIVE,
       oqcptSIMPLE,
       {oqcvMargin, oqcvPage, oqcvTopMarginArea, oqcvBottomMarginArea, oqcvInnerMarginArea,
        oqcvOuterMarginArea}},
      {oqcpMSO_WRAP_STYLE, oqcptSIMPLE, {oqcvNONE, oqcvSQUARE}},
      {oqcpV_TEXT_ANCHOR,
       oqcptSIMPLE,
       {oqcvTOP, oqcvMIDDLE, oqcvBOTTOM, oqcvTopCenter, oqcvMiddleCenter, oqcvBottomCenter, oqcvTopBaseline,
        oqcvBottomBaseline, oqcvTopCenterBaseline, oqcvBottomCenterBaseline}},
  };
  count = std::size(rows);
  return rows;
}

// Name look-ups for CSS, kept apart from the rules so that a name can be resolved without InitCSS.
// The ids are array positions, so each name array must follow the order of its enum.
struct TCSSNameTables {
  TNameIndex Props{true}, Values{true}, Pseudo{true};
  TCSSNameTables() {
    for (size_t i = 0; i < CSSPropertyNames.size(); ++i)
      Props.Add(CSSPropertyNames[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < CSSValueNames.size(); ++i) Values.Add(CSSValueNames[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < OqCSSPseudoTypeNames.size(); ++i)
      Pseudo.Add(OqCSSPseudoTypeNames[i], static_cast<int32_t>(i));
  }
};

// Built once on first use and kept until the process ends, in the same way as HtmlTables.
const TCSSNameTables& CSSNames() {
  static std::once_flag once;
  static TCSSNameTables* tables = nullptr;
  std::call_once(once, [] { tables = new TCSSNameTables(); });
  return *tables;
}

// The shared rule table with one flag for each group of rows, so the VML rows can be added later
// without registering the base rows again.
struct TCSSGlobal {
  std::once_flag Base, Vml;
  TOqCSSPropNames Names;
};

// Allocated once and not freed, so the flags and rules outlive other static objects. The language
// makes the first initialisation safe when several threads enter together.
TCSSGlobal& CSSGlobal() {
  static TCSSGlobal* g = new TCSSGlobal();  // a function-local static: built on first use
  return *g;
}

}  // namespace

TOqCSSPropNames::TOqCSSPropNames() = default;

// Sets the rule of one property, once. The id indexes FRecords directly, so it must be a real
// property id. The items are copied, and the span has to stay valid only during the call.
void TOqCSSPropNames::SetValues(TOqCSSProp id, TOqCSSPropType type, std::span<const uint8_t> items) {
  TRecord& r = FRecords[id];
  // A second registration is a mistake in the rows or in the order of calls, so it throws before
  // the first rule is touched instead of replacing it.
  if (r.Registered) throw Exception(Format("CSS Prop %d allready has values", static_cast<int>(id)));
  r.Registered = true;
  r.Type = type;
  r.Items.assign(items.begin(), items.end());
}

// Registers the base rows and, on request, the VML rows. It can run only once on an object: a
// second call meets a registered base row and SetValues throws.
void TOqCSSPropNames::RegisterAll(bool withVML) {
  size_t n = 0;
  const TRecordRow* rows = RecordRows(n);
  for (size_t i = 0; i < n; ++i)
    if (!IsVmlProp(rows[i].Id)) SetValues(rows[i].Id, rows[i].Type, rows[i].Items);
  if (!withVML) return;
  for (size_t i = 0; i < n; ++i)
    if (IsVmlProp(rows[i].Id)) SetValues(rows[i].Id, rows[i].Type, rows[i].Items);
}

// An unknown name gives oqcpUNDEFINED, which has a row of its own with type oqcptUNKNOWN. The name
// is looked up in CSSNames, so an id can come back for a property whose rule is not registered
// yet.
TOqCSSProp TOqCSSPropNames::Find(UStringView name) const {
  int32_t i = CSSNames().Props.Find(name);
  return i < 0 ? oqcpUNDEFINED : static_cast<TOqCSSProp>(i);
}

// Gives oqcptUNUSED for an id out of range or without a rule, which differs from the oqcptUNKNOWN
// of oqcpUNDEFINED. The range test must stay first, as it guards the indexing.
TOqCSSPropType TOqCSSPropNames::ValType(TOqCSSProp id) const {
  return id < CSSPropCount && FRecords[id].Registered ? FRecords[id].Type : oqcptUNUSED;
}

// The number of parts for a multi property, 4 for oqcpMARGIN, and 1 for anything else, even an id
// without a rule. A result of 1 therefore does not prove that the property is registered.
int32_t TOqCSSPropNames::ValCount(TOqCSSProp id) const {
  if (ValType(id) != oqcptMULTI) return 1;
  return static_cast<int32_t>(FRecords[id].Items.size());
}

// The property that stands at a zero-based position of a multi property: position 1 of
// oqcpBORDER_LEFT is oqcpBORDER_LEFT_STYLE. A position past the end, or a property that is not
// multi, gives oqcpNONE, so a caller may count up until it sees that.
TOqCSSProp TOqCSSPropNames::MultiValType(TOqCSSProp id, int32_t position) const {
  if (ValType(id) != oqcptMULTI || position < 0 || position >= ValCount(id)) return oqcpNONE;
  return static_cast<TOqCSSProp>(FRecords[id].Items[static_cast<size_t>(position)]);
}

// Tells whether a property accepts a keyword or kind of value. Ask it about the parts of a multi
// property, not the property itself, whose items are property ids and would be compared with a
// value id by number alone.
bool TOqCSSPropNames::WantThis(TOqCSSProp id, TOqCSSValue value) const {
  if (id >= CSSPropCount || !FRecords[id].Registered) return false;
  for (uint8_t item : FRecords[id].Items) {
    if (item == value) return true;
    // A zero needs no unit, so it passes wherever a length or a percentage does: oqcpPADDING_TOP
    // takes oqcvZERO although its list does not name it, while oqcpCOLOR refuses it.
    if (value == oqcvZERO && (item == oqcvLENGTH || item == oqcvPERCENT)) return true;
  }
  return false;
}

// May be called repeatedly and from several threads; each group is registered by the first call
// that needs it. A call without VML leaves those rows out, and a later call with it adds them.
void InitCSS(bool withVML) {
  TCSSGlobal& g = CSSGlobal();
  // Passes false even when VML is wanted, because the VML rows belong to the other flag and would
  // otherwise be registered twice.
  std::call_once(g.Base, [&g] { g.Names.RegisterAll(false); });
  if (withVML) {
    // Goes through the VML rows itself: RegisterAll(true) would start with the base rows, which
    // are already registered, and throw.
    std::call_once(g.Vml, [&g] {
      size_t n = 0;
      const TRecordRow* rows = RecordRows(n);
      for (size_t i = 0; i < n; ++i)
        if (IsVmlProp(rows[i].Id)) g.Names.SetValues(rows[i].Id, rows[i].Type, rows[i].Items);
    });
  }
}

// Asks for both groups before handing out the reference, so a reader sees the finished table, with
// the VML properties included whatever InitCSS was called with before.
const TOqCSSPropNames& G_CSSPropNames() {
  InitCSS(true);
  return CSSGlobal().Names;
}

// Goes from id to name by position, the reverse of TOqCSSPropNames::Find; an id out of range gives
// an empty view.
std::string_view CSSGetPropName(int32_t id) {
  return id >= 0 && id < CSSPropCount ? CSSPropertyNames[static_cast<size_t>(id)] : std::string_view();
}

// Returns the plain index, with -1 for a word that is no known value, so the result must be tested
// before it is cast to TOqCSSValue.
int32_t CSSValueIdOf(UStringView name) { return CSSNames().Values.Find(name); }

// Unlike CSSValueIdOf this hides the miss: an unknown pseudo name becomes acptNone, the same value
// that a selector without a pseudo type holds by default.
TOqCSSPseudoType OqCSSPseudoTypeOf(UStringView name) {
  int32_t i = CSSNames().Pseudo.Find(name);
  return i < 0 ? acptNone : static_cast<TOqCSSPseudoType>(i);
}

}  // namespace quarn
