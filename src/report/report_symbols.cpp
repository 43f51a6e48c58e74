#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "report/report_types.h"

namespace quarn {

namespace {

constexpr std::array<TQuarnReportSymbol, 22> kBandSymbols{{
    {u"pagebreaks", arpiPageBreaks},
    {u"name", arpiName},
    {u"parentband", arpiParentBand},
    {u"type", arpiType},
    {u"dataset", arpiDataSet},
    {u"userdataset", arpiUserDataset},
    {u"enabled", arpiEnabled},
    {u"filltable", arpiFilltable},
    {u"multipage", arpiMultipage},
    {u"rowmode", arpiRowMode},
    {u"maxrows", arpiMaxrows},
    {u"expression", arpiExpression},
    {u"condition", arpiCondition},
    {u"colors", arpiColors},
    {u"field", arpiField},
    {u"width", arpiWidth},
    {u"height", arpiHeight},
    {u"treeitem", arpiTreeItem},
    {u"fontsize", arpiFontSize},
    {u"headerparagraphs", arpiHeaderParagraphs},
    {u"maxpageloops", arpiMaxPageLoops},
    {u"onafterprint", arpiOnAfterPrint},
}};

constexpr std::array<TQuarnReportSymbol, 21> kFieldSymbols{{
    {u"fieldtype", arpiFieldType},
    {u"fieldsize", arpiFieldSize},
    {u"name", arpiName},
    {u"mask", arpiMask},
    {u"hyperlink", arpiHyperlink},
    {u"onbefore", arpiOnBefore},
    {u"bold", arpiBold},
    {u"italic", arpiItalic},
    {u"striketrough", arpiStrikeTrough},
    {u"hidden", arpiHidden},
    {u"color", arpiColor},
    {u"fillcolor", arpiFillColor},
    {u"underline", arpiUnderline},
    {u"underlinecolor", arpiUnderlineColor},
    {u"subsuperscript", arpiSubSuperscript},
    {u"size", arpiSize},
    {u"style", arpiStyle},
    {u"fontname", arpiFontname},
    {u"type", arpiType},
    {u"width", arpiWidth},
    {u"height", arpiHeight},
}};

constexpr std::array<TQuarnReportSymbol, 7> kFunctionSymbols{{
    {u"line", arpiLine},
    {u"page", arpiPage},
    {u"pages", arpiPages},
    {u"makebookmark", arpiMakeBookmark},
    {u"rgb", arpiRGB},
    {u"executeband", arpiExecuteBand},
    {u"executebandloop", arpiExecuteBandLoop},
}};

using TSymbolIndex = std::unordered_map<std::u16string_view, TQuarnReportParameterId>;

template <size_t N>
TSymbolIndex BuildIndex(const std::array<TQuarnReportSymbol, N>& ATable) {
  TSymbolIndex index;
  index.reserve(N);
  for (const TQuarnReportSymbol& s : ATable)
    if (!s.Name.empty()) index.emplace(s.Name, s.Type_);  // the first entry of a name wins
  return index;
}

TQuarnReportParameterId Lookup(const TSymbolIndex& AIndex, UStringView AName) {
  // Symbol names are short; a longer text is no symbol and need not be lower-cased.
  if (AName.size() > 32) return arpiUnknown;
  const UString key = LowerCase(AName);
  auto it = AIndex.find(key);
  return it == AIndex.end() ? arpiUnknown : it->second;
}

}  // namespace

TQuarnReportParameterId QuarnBandSymbol(UStringView AName) {
  static const TSymbolIndex index = BuildIndex(kBandSymbols);
  return Lookup(index, AName);
}

TQuarnReportParameterId QuarnFieldSymbol(UStringView AName) {
  static const TSymbolIndex index = BuildIndex(kFieldSymbols);
  return Lookup(index, AName);
}

TQuarnReportParameterId QuarnFunctionSymbol(UStringView AName) {
  static const TSymbolIndex index = BuildIndex(kFunctionSymbols);
  return Lookup(index, AName);
}

namespace {

// Levenshtein distance over code units, with one row of the table.
size_t EditDistance(UStringView A, UStringView B) {
  std::vector<size_t> row(B.size() + 1);
  for (size_t j = 0; j <= B.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= A.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= B.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (A[i - 1] == B[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[B.size()];
}

template <size_t N>
UString Nearest(const std::array<TQuarnReportSymbol, N>& ATable, UStringView AName) {
  std::vector<UString> names;
  for (const TQuarnReportSymbol& s : ATable) names.emplace_back(s.Name);
  return QuarnNearestName(AName, names);
}

}  // namespace

UString QuarnNearestName(UStringView AName, const std::vector<UString>& ACandidates) {
  if (AName.empty() || AName.size() > 64) return UString();
  const UString key = LowerCase(AName);
  // A third of the name, at least one and at most three edits: "datset" finds "dataset", "x"
  // finds nothing. A name that only differs in case is the same name and no hint.
  const size_t limit = std::clamp<size_t>(key.size() / 3, 1, 3);
  UString best;
  size_t bestDistance = limit + 1;
  for (const UString& c : ACandidates) {
    if (c.size() > 64) continue;
    const size_t d = EditDistance(key, LowerCase(c));
    if (d == 0) return UString();
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

UString QuarnNearestBandSymbol(UStringView AName) { return Nearest(kBandSymbols, AName); }

UString QuarnNearestFieldSymbol(UStringView AName) { return Nearest(kFieldSymbols, AName); }

UString QuarnNearestBandType(UStringView AName) {
  return QuarnNearestName(AName, {u"reportheader", u"reportfooter", u"pageheader", u"pagefooter",
                                  u"groupheader", u"groupfooter", u"subreport", u"subpages"});
}

TQuarnReportBandType QuarnBandTypeByName(UStringView AName) {
  static constexpr std::array<std::u16string_view, 8> kNames{u"reportheader", u"reportfooter", u"pageheader",
                                                             u"pagefooter",   u"groupheader",  u"groupfooter",
                                                             u"subreport",    u"subpages"};
  const UString n = LowerCase(AName);
  for (size_t i = 0; i < kNames.size(); ++i)
    if (n == kNames[i]) return static_cast<TQuarnReportBandType>(arbtReportHeader + i);
  return arbtUnknown;
}

}  // namespace quarn
