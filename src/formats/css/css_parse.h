// The CSS parser: style sheets (rules with element, class and id selectors, combinators and
// pseudo types) and inline style attributes into typed property values over the vocabulary of
// css_types.h. It never fails: what it does not understand is skipped, and values that a
// property does not accept are reported through AddError.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/no_copy.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "formats/css/css_types.h"

namespace quarn {

enum TOqCSSValType : uint8_t { acvtInteger, acvtFloat, acvtBoolean, acvtString, acvtStrings };
enum TOqCSSUnit : uint8_t {
  oqcuNone_,
  oqcuPercent,
  oqcuIN,
  oqcuCM,
  oqcuMM,
  oqcuEM,
  oqcuEX,
  oqcuPT,
  oqcuPica,
  oqcuPX,
  oqcuColorName,
  oqcuRGB,
  oqcuRGBPercent,
  oqcuHex
};
enum TOqCSSSelectorType : uint8_t { acstElement, acstId, acstClass, acstElementClass, acstElementId };
enum TOqCSSCombinatorType : uint8_t { acctDescendant, acctChild, acctAdjSibling, acctSibling };

// One parsed value. Numbers are kept as 32-bit floats (finite: a value beyond the float range is
// stored as the largest finite float of its sign).
struct TOqCSSPropValue {
  TOqCSSProp MultiId = oqcpNONE;
  TOqCSSProp PropId = oqcpUNDEFINED;
  TOqCSSValType ValType = acvtInteger;
  TOqCSSValue ValUnit = oqcvDEFAULTVAL;
  TOqCSSUnit SubUnit = oqcuNone_;
  int32_t ValInt = 0;
  float ValFloat = 0;
  bool ValBool = false;
  UString ValStr;
};

struct TOqCSSPropSize {
  TOqCSSUnit Unit_ = oqcuNone_;
  double Value = 0;
};

// The values of one selector in the order parsed; a property given twice has two entries and
// look-ups return the first.
class TOqCSSProperties {
 public:
  TOqCSSPropValue* AddInteger(TOqCSSProp multiId, TOqCSSProp id, int32_t value, TOqCSSValue valUnit);
  TOqCSSPropValue* AddFloat(TOqCSSProp multiId, TOqCSSProp id, double value, TOqCSSValue valUnit,
                            TOqCSSUnit subUnit);
  TOqCSSPropValue* AddColor(TOqCSSProp multiId, TOqCSSProp id, int32_t value);
  TOqCSSPropValue* AddBoolean(TOqCSSProp multiId, TOqCSSProp id, bool value);
  TOqCSSPropValue* AddString(TOqCSSProp multiId, TOqCSSProp id, const UString& value);
  TOqCSSPropValue* AddStrings(TOqCSSProp multiId, TOqCSSProp id, const UString& value);
  TOqCSSPropValue* Find(TOqCSSProp id) const;
  // The keyword (or kind) of the first entry, oqcvNONE when absent.
  TOqCSSValue GetValue(TOqCSSProp id) const;
  void UpdateInt(TOqCSSProp id, int32_t value);
  void UpdateFloat(TOqCSSProp id, double value);
  void Clear() { FItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TOqCSSPropValue* Items(int32_t i) const;

  // Sizes: only height, width and the four margins; other ids give (oqcuNone_, 0).
  TOqCSSPropSize GetSize(TOqCSSProp id) const;
  TOqCSSPropSize GetWidth() const { return GetSize(oqcpWIDTH); }
  TOqCSSPropSize GetHeight() const { return GetSize(oqcpHEIGHT); }
  TOqCSSPropSize GetMarginLeft() const { return GetSize(oqcpMARGIN_LEFT); }
  TOqCSSPropSize GetMarginTop() const { return GetSize(oqcpMARGIN_TOP); }
  TOqCSSPropSize GetMarginRight() const { return GetSize(oqcpMARGIN_RIGHT); }
  TOqCSSPropSize GetMarginBottom() const { return GetSize(oqcpMARGIN_BOTTOM); }
  TOqCSSValue GetPosition() const { return GetValue(oqcpPOSITION); }
  int32_t GetZIndex() const;
  double GetMsoRotation() const;
  double GetMsoLeftPercent() const { return Percent(oqcpMSO_LEFT_PERCENT); }
  double GetMsoTopPercent() const { return Percent(oqcpMSO_TOP_PERCENT); }
  double GetMsoWidthPercent() const { return Percent(oqcpMSO_WIDTH_PERCENT); }
  double GetMsoHeightPercent() const { return Percent(oqcpMSO_HEIGHT_PERCENT); }
  TOqCSSValue GetMsoPositionHorizontal() const { return GetValue(oqcpMSO_POSITION_HORIZONTAL); }
  TOqCSSValue GetMsoPositionHorizontalRelative() const {
    return GetValue(oqcpMSO_POSITION_HORIZONTAL_RELATIVE);
  }
  TOqCSSValue GetMsoPositionVertical() const { return GetValue(oqcpMSO_POSITION_VERTICAL); }
  TOqCSSValue GetMsoPositionVerticallRelative() const { return GetValue(oqcpMSO_POSITION_VERTICAL_RELATIVE); }
  TOqCSSValue GetMsoWidthRelative() const { return GetValue(oqcpMSO_WIDTH_RELATIVE); }
  TOqCSSValue GetMsoHeightRelative() const { return GetValue(oqcpMSO_HEIGHT_RELATIVE); }
  TOqCSSValue GetMsoWrapStyle() const { return GetValue(oqcpMSO_WRAP_STYLE); }
  TOqCSSValue GetVTextAnchor() const { return GetValue(oqcpV_TEXT_ANCHOR); }

 private:
  TOqCSSPropValue* Add(TOqCSSProp multiId, TOqCSSProp id);
  // The first entry's number rounded to an integer (halves to even); 0 for keywords and strings.
  bool Rounded(TOqCSSProp id, double& value) const;
  double Percent(TOqCSSProp id) const;
  // A deque keeps entries in place as it grows, without an allocation per entry.
  std::deque<TOqCSSPropValue> FItems;
};

// One step of a selector's context, from the subject outward.
class TOqCSSCombinator {
 public:
  explicit TOqCSSCombinator(char16_t combChar);
  ~TOqCSSCombinator();
  QUARN_NO_COPY(TOqCSSCombinator);
  // Appends a step outward of this one and returns it.
  TOqCSSCombinator* AddParent(char16_t combChar);
  std::string_view GetTagName() const;

  std::unique_ptr<TOqCSSCombinator> FParent;
  TOqCSSCombinatorType FType = acctDescendant;
  TOqCSSSelectorType FSelType = acstElement;
  UString FName;
  uint8_t FTag = oqtTEXT;
};

class TOqCSSSelector {
 public:
  explicit TOqCSSSelector(const UString& name);
  TOqCSSSelector(const UString& name, std::shared_ptr<TOqCSSProperties> props);
  ~TOqCSSSelector();
  QUARN_NO_COPY(TOqCSSSelector);
  // Replaces the combinator chain by one new step.
  TOqCSSCombinator* AddCombinator(char16_t combChar);
  TOqCSSProperties& Props() const { return *FProps; }

  std::shared_ptr<TOqCSSProperties> FProps;
  bool FOwnsProps = true;
  TOqCSSPropType FPropType = oqcptUNKNOWN;
  UString FName;
  std::unique_ptr<TOqCSSCombinator> FCombinator;
  TOqCSSPseudoType FPseudo = acptNone;
  UString FArgument;
  std::unique_ptr<TOqCSSSelector> FLinked;
};

// Selector name (case-insensitive) to the first selector filed under it.
class TOqCSSSelectors {
 public:
  TOqCSSSelector* Items(UStringView name) const;
  // Appends to the chain of that name (or files a new one) and returns the new selector.
  TOqCSSSelector* Add(const UString& name, TOqCSSSelector* propsOwner);
  int32_t Count() const { return static_cast<int32_t>(FMap.size()); }
  void Clear() { FMap.clear(); }

 private:
  struct TChain {
    std::unique_ptr<TOqCSSSelector> First;
    TOqCSSSelector* Last = nullptr;
  };
  std::unordered_map<UString, TChain> FMap;
};

// A style sheet.
class TOqCSS {
 public:
  TOqCSSSelector* AddSelector(const UString& name, TOqCSSSelector* propsOwner = nullptr) {
    return FSelectors.Add(name, propsOwner);
  }
  TOqCSSSelector* AddElementSelector(const UString& name, TOqCSSSelector* propsOwner = nullptr) {
    return FSelectors.Add(name, propsOwner);
  }
  TOqCSSSelector* GetSelector(UStringView name) const { return FSelectors.Items(name); }
  TOqCSSSelectors FSelectors;
};

// A working list of selectors; it owns none.
using TOqCSSSelectorList = std::vector<TOqCSSSelector*>;

class TOqCSSParser {
 public:
  explicit TOqCSSParser(TOqCSS* css);
  void Parse(UStringView text);
  // Parses declarations into a new selector "inline" (filed nowhere), which the caller owns.
  std::unique_ptr<TOqCSSSelector> ParseInline(UStringView value);
  // The stream as text: a byte-order mark decides, else UTF-8 when the bytes are well-formed
  // UTF-8, else the default code page.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void Clear() { FCurrSel = nullptr; }
  void ClearError() { FError = false; }
  void AddError(const UString& text);
  bool Error() const { return FError; }
  void SetErrorList(TStringList* list) { FErrorList = list; }

 private:
  void ParseRule(UStringView selectors, UStringView block);
  void ParseSelector(UStringView selector, UStringView block, bool& parsed);
  void BuildCombinators(const std::vector<std::pair<UString, char16_t>>& steps);
  void ParseDeclarations(UStringView block);
  void ParseValue(TOqCSSProp id, UStringView value);

  TOqCSS* FCSS;
  TOqCSSSelector* FCurrSel = nullptr;
  bool FError = false;
  TStringList* FErrorList = nullptr;
};

// Parses an inline style (with the VML properties) and returns its selector "inline".
std::unique_ptr<TOqCSSSelector> OqCSSParseInline(UStringView text);

// A value classified by the rules of the parser (the kind, and the number, colour or text).
struct TOqCSSClassified {
  TOqCSSValue Kind = oqcvSTRING;
  int32_t Int = 0;
  double Float = 0;
  TOqCSSUnit Unit = oqcuNone_;
  UString Text;
};
TOqCSSClassified OqCSSClassifyValue(UStringView value);

double CSSPropSizeToPt(const TOqCSSPropSize& size);
double CSSGetPtSizeByUnit(double value, TOqCSSUnit unit, double emSize, double pixelsPerInch);
double CSSGetPixSizeByUnit(double value, TOqCSSUnit unit, double emSize, double pixelsPerInch);

}  // namespace quarn
