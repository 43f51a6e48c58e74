// The automatic styles of an OpenDocument text: typed properties read from XML attributes, the
// paragraph and text style classes that declare them, and the name-keyed store of styles.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/ustring.h"

namespace quarn {

class TKivXMLAttributeList;

enum TQuarnXmlPropKind : uint8_t { axpkString, axpkFloat, axpkSize, axpkInteger, axpkColor };

// One property, named by its qualified attribute name ("fo:font-size"). A value that does not
// parse leaves the property unassigned, so a reader can tell "absent or bad" from "zero".
class TQuarnXmlProp {
 public:
  TQuarnXmlProp(UString AQName, TQuarnXmlPropKind AKind) : FQName(std::move(AQName)), FKind(AKind) {}
  void Assign(UStringView AText);

  const UString& QName() const { return FQName; }
  TQuarnXmlPropKind Kind() const { return FKind; }
  bool Assigned() const { return FAssigned; }
  // The text of a string, or the text a size was given as.
  const UString& AsString() const { return FString; }
  double AsFloat() const { return FNumber; }
  int32_t AsInteger() const { return static_cast<int32_t>(FNumber); }
  uint32_t AsColor() const { return FColor; }

 private:
  UString FQName;
  TQuarnXmlPropKind FKind;
  bool FAssigned = false;
  UString FString;
  double FNumber = 0;
  uint32_t FColor = 0;
};

// A length with its unit as points: cm, mm, in, pt, pc and px (at 96 per inch). False for no
// number, an unknown unit or a relative one ("120%"), which have no length in points.
bool QuarnOdfSizeToPoints(UStringView AText, double& APoints);

class TQuarnXmlProps {
 public:
  void Add(UStringView AQName, TQuarnXmlPropKind AKind);
  // Gives every attribute whose qualified name equals a property's name to that property.
  void Assign(TKivXMLAttributeList& AAttributes);
  TQuarnXmlProp* Find(UStringView AQName) const;
  // The named property's value when it is assigned and of that kind, else empty or 0.
  UString GetString(UStringView AQName) const;
  double GetFloat(UStringView AQName) const;
  int32_t GetInteger(UStringView AQName) const;
  double GetSize(UStringView AQName) const;
  uint32_t GetColor(UStringView AQName) const;
  bool IsAssigned(UStringView AQName) const;

 private:
  std::vector<std::unique_ptr<TQuarnXmlProp>> FItems;
};

class TQuarnAttributes {
 public:
  virtual ~TQuarnAttributes() = default;
  virtual UString GetName() const { return FProps.GetString(u"style:name"); }
  TQuarnXmlProps& Props() { return FProps; }
  const TQuarnXmlProps& Props() const { return FProps; }

 protected:
  TQuarnXmlProps FProps;
};

// The character properties every style kind reads from its style:text-properties.
void QuarnOdfAddTextProps(TQuarnXmlProps& AProps);
// The key the text's background (fo:background-color of style:text-properties) is kept under: a
// paragraph style reads its paragraph properties into the same list, where that name is the
// paragraph's background.
inline constexpr UStringView kOdfTextBackground = u"fo:background-color(text)";
// The same for the border round the text (fo:border of style:text-properties).
inline constexpr UStringView kOdfTextBorder = u"fo:border(text)";
// Reads style:text-properties into AProps: the text's background and border under their own keys;
// the padding given to the text is passed over, not taken for the paragraph's.
void QuarnOdfAssignTextProps(TQuarnXmlProps& AProps, TKivXMLAttributeList& AAttributes);

class TQuarnAutoParaStyle : public TQuarnAttributes {
 public:
  // Paragraph properties, and the text properties the paragraph's runs start from.
  TQuarnAutoParaStyle();
  double GetMargTop() const { return FProps.GetSize(u"fo:margin-top"); }
  double GetMargLeft() const { return FProps.GetSize(u"fo:margin-left"); }
  double GetMargRight() const { return FProps.GetSize(u"fo:margin-right"); }
  double GetMargBottom() const { return FProps.GetSize(u"fo:margin-bottom"); }
  double GetPaddingTop() const { return FProps.GetSize(u"fo:padding-top"); }
  double GetPaddingLeft() const { return FProps.GetSize(u"fo:padding-left"); }
  double GetPaddingRight() const { return FProps.GetSize(u"fo:padding-right"); }
  double GetPaddingBottom() const { return FProps.GetSize(u"fo:padding-bottom"); }

  // One stop of style:tab-stops: its position as written, its kind and its leader.
  struct TTab {
    double Position = 0;
    UString Type;    // left, center, right or char
    UString Leader;  // the leader text ("." and so on), empty for none
  };
  // Set when the style has a style:tab-stops of its own (even an empty one): it replaces the stops
  // of the styles it inherits from.
  bool HasTabs = false;
  std::vector<TTab> Tabs;
};

// A table cell style: its borders ("0.5pt solid #000000"), padding, shading and the vertical
// alignment of its text.
class TQuarnAutoCellStyle : public TQuarnAttributes {
 public:
  TQuarnAutoCellStyle();
};

class TQuarnAutoTextStyle : public TQuarnAttributes {
 public:
  TQuarnAutoTextStyle();
  UString GetFontName() const { return FProps.GetString(u"style:font-name"); }
  // Points; 0 when not given or not a length.
  double GetFontSize() const { return FProps.GetSize(u"fo:font-size"); }
  bool HasFontColor() const { return FProps.IsAssigned(u"fo:color"); }
  uint32_t GetFontColor() const { return FProps.GetColor(u"fo:color"); }
  bool HasFontWeight() const { return FProps.IsAssigned(u"fo:font-weight"); }
  // "bold" and the numeric weights 600 to 900 are bold; "normal" and lighter weights are not.
  bool GetFontBold() const;
};

// Styles by name; owns them. A second style of a name replaces the first.
class TQuarnValues {
 public:
  TQuarnAttributes* Add(std::unique_ptr<TQuarnAttributes> AStyle, TKivXMLAttributeList& AAttributes);
  TQuarnAttributes* Find(UStringView AName) const;
  TQuarnAttributes* Last() const { return FLast; }
  bool Empty() const { return FItems.empty(); }
  void Clear();

 private:
  std::unordered_map<UString, std::unique_ptr<TQuarnAttributes>> FItems;
  TQuarnAttributes* FLast = nullptr;
};

}  // namespace quarn
