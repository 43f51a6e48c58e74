// The built-in style sheet, read with the project's XML DOM, against the table of styles every new
// document, the editor and the converter start from: per style its kind, default and custom marks,
// name, flags, based-on, next and linked style and its properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "editor/builtin_styles.h"
#include "xml/simple_dom.h"

namespace quarn {
namespace {

using Tokens = std::vector<std::string>;

// Compares the style sheet built into the program with a table written out in code. Both sides
// become flat lists of text tokens, one per attribute or bare element: the sheet by walking its
// XML tree, the table by small helpers that are joined with +. The lists are sorted before they
// are compared, so the order of elements and attributes does not matter, but a missing, extra or
// changed value does. Namespace prefixes are dropped on the way, which lets the table use short
// names. Styles are matched by their id, and the number of styles must agree as well.
std::string Local(const UString& AQName) {
  const std::string name = Utf16ToUtf8(AQName);
  const size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Every element below ANode as a path, with one token per attribute ("pPr/spacing@after=0") or
// the bare path for an element without attributes ("rPr/b").
void Flatten(const TKivDOMNode* ANode, const std::string& APrefix, Tokens& AOut) {
  // Starts with the children, so attributes of ANode itself are not listed; the test adds those of
  // each style on its own.
  for (int32_t i = 0; i < ANode->Count(); ++i) {
    const TKivDOMNode* c = ANode->GetItems(i);
    const std::string path = APrefix.empty() ? Local(c->QName()) : APrefix + "/" + Local(c->QName());
    // An element that only holds other elements gives no token of its own; it shows up in the
    // paths of its children. For pPr holding spacing with after="0" the one token is
    // "pPr/spacing@after=0".
    if (c->Attributes().Count() == 0 && c->Count() == 0) AOut.push_back(path);
    for (int32_t a = 0; a < c->Attributes().Count(); ++a) {
      const TKivDOMAttribute* attr = c->Attributes().GetItems(a);
      AOut.push_back(path + "@" + Local(attr->Name()) + "=" + Utf16ToUtf8(attr->Value()));
    }
    Flatten(c, path, AOut);
  }
}

// The left list is taken by value, so the named lists used as operands stay unchanged. Repeated
// tokens are kept. A bare braced list cannot stand beside +, which is why the table writes
// Tokens{...} there.
Tokens operator+(Tokens A, const Tokens& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The shorthands of the table: a size is given for both script kinds, bold too, a font for
// ASCII, high ANSI and complex script.
Tokens Size(const std::string& AHalfPoints) {
  // The value counts half-points, so "28" is 14 points.
  return {"rPr/sz@val=" + AHalfPoints, "rPr/szCs@val=" + AHalfPoints};
}
// Bare tokens: the sheet must turn these on by the element alone. Written with a val attribute,
// the element would give "rPr/b@val=1" and not match.
Tokens Bold() { return {"rPr/b", "rPr/bCs"}; }
Tokens Fonts(const std::string& AFont) {
  return {"rPr/rFonts@ascii=" + AFont, "rPr/rFonts@hAnsi=" + AFont, "rPr/rFonts@cs=" + AFont};
}
Tokens MajorThemeFonts() {
  // The attribute for complex script is spelled cstheme, without the capital T of the other three,
  // and tokens are compared with case.
  return {"rPr/rFonts@asciiTheme=majorHAnsi", "rPr/rFonts@hAnsiTheme=majorHAnsi",
          "rPr/rFonts@eastAsiaTheme=majorEastAsia", "rPr/rFonts@cstheme=majorBidi"};
}
Tokens Colour(const std::string& ARgb, const std::string& ATheme, const std::string& AShade = "") {
  Tokens t = {"rPr/color@val=" + ARgb, "rPr/color@themeColor=" + ATheme};
  // The shade is optional. Heading 1 passes "BF"; headings 2 and 3 leave it out, and a shade in
  // the sheet would then count as an extra token.
  if (!AShade.empty()) t.push_back("rPr/color@themeShade=" + AShade);
  return t;
}
Tokens SpacingAfter0Line240() {
  // With the rule auto the line value counts 240ths of a line, so 240 is single spacing.
  return {"pPr/spacing@after=0", "pPr/spacing@line=240", "pPr/spacing@lineRule=auto"};
}
Tokens SpacingBefore(const std::string& ATwips) {
  // Sets the space after to 0 along with the given space before. The unit is a twentieth of a
  // point: "480" is 24 points.
  return {"pPr/spacing@before=" + ATwips, "pPr/spacing@after=0"};
}
Tokens TableIndentAndCellMargins() {
  Tokens t = {"tblPr/tblInd@w=0", "tblPr/tblInd@type=dxa"};
  for (const char* side : {"top", "left", "bottom", "right"}) {
    // Left and right cell margins are 108 twips, which is 5.4 points; top and bottom are 0. Each
    // side gives two tokens, its width and its unit.
    const std::string w = std::string(side) == "left" || std::string(side) == "right" ? "108" : "0";
    t.push_back(std::string("tblPr/tblCellMar/") + side + "@w=" + w);
    t.push_back(std::string("tblPr/tblCellMar/") + side + "@type=dxa");
  }
  return t;
}
Tokens GridBorders() {
  Tokens t;
  // Six borders with four attributes each give 24 tokens. The size counts eighths of a point, so 4
  // is half a point.
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    for (const char* attr : {"val=single", "sz=4", "space=0", "color=auto"})
      t.push_back(std::string("tblPr/tblBorders/") + side + "@" + attr);
  return t;
}
Tokens Keep() { return {"pPr/keepNext", "pPr/keepLines"}; }
// Levels count from 0, so heading 1 has "0". The value "9" used for the TOC heading stands for
// body text and takes away the level it would inherit from Heading1.
Tokens Outline(const std::string& ALevel) { return {"pPr/outlineLvl@val=" + ALevel}; }

// Kind, default mark, name, priority, the on/off flags, based-on, next and link.
Tokens Style(const std::string& AType, bool ADefault, bool ACustom, const std::string& AName,
             const std::string& APriority, Tokens AFlags, const std::string& ABasedOn = "",
             const std::string& ANext = "", const std::string& ALink = "") {
  // The type is an attribute of the style element itself and so starts with @, while the name is a
  // child element with a val attribute.
  Tokens t = {"@type=" + AType, "name@val=" + AName};
  // A mark that is off adds no token. The sheet must then leave the attribute out; writing
  // default="0" would fail the comparison.
  if (ADefault) t.push_back("@default=1");
  if (ACustom) t.push_back("@customStyle=1");
  // An argument left empty adds no token, so the sheet must not have that element either.
  if (!APriority.empty()) t.push_back("uiPriority@val=" + APriority);
  if (!ABasedOn.empty()) t.push_back("basedOn@val=" + ABasedOn);
  if (!ANext.empty()) t.push_back("next@val=" + ANext);
  if (!ALink.empty()) t.push_back("link@val=" + ALink);
  return t + AFlags;
}

// Both flags together. The linked character styles of the notes and the balloon text carry only
// semiHidden and spell it out.
const Tokens kHidden = {"semiHidden", "unhideWhenUsed"};

std::map<std::string, Tokens> ExpectedSheet() {
  // The run properties of a heading are shared by the paragraph style and its linked character
  // style, so both are held to the same list. Heading 3 has no size of its own.
  const Tokens heading1Run = MajorThemeFonts() + Bold() + Colour("2E74B5", "accent1", "BF") + Size("28");
  const Tokens heading2Run = MajorThemeFonts() + Bold() + Colour("5B9BD5", "accent1") + Size("26");
  const Tokens heading3Run = MajorThemeFonts() + Bold() + Colour("5B9BD5", "accent1");
  // The key is the style id, which differs from the name: "TableNormal" is named "Normal Table". A
  // std::map silently drops a second entry with the same key, so ids must be unique here.
  return {
      {"Normal", Style("paragraph", true, false, "Normal", "", {"qFormat"})},
      {"DefaultParagraphFont", Style("character", true, false, "Default Paragraph Font", "1", kHidden)},
      {"TableNormal", Style("table", true, false, "Normal Table", "99", kHidden + Tokens{"qFormat"}) +
                          TableIndentAndCellMargins()},
      {"TableGrid", Style("table", false, false, "Table Grid", "59", {}, "TableNormal") +
                        SpacingAfter0Line240() + TableIndentAndCellMargins() + GridBorders()},
      {"NoList", Style("numbering", true, false, "No List", "99", kHidden)},
      {"FootnoteText",
       Style("paragraph", false, false, "footnote text", "99", kHidden, "Normal", "", "FootnoteTextChar") +
           SpacingAfter0Line240() + Size("20")},
      {"FootnoteTextChar", Style("character", false, true, "Footnote Text Char", "99", {"semiHidden"},
                                 "DefaultParagraphFont", "", "FootnoteText") +
                               Size("20")},
      {"FootnoteReference",
       Style("character", false, false, "footnote reference", "99", kHidden, "DefaultParagraphFont") +
           Tokens{"rPr/vertAlign@val=superscript"}},
      {"EndnoteText",
       Style("paragraph", false, false, "endnote text", "99", kHidden, "Normal", "", "EndnoteTextChar") +
           SpacingAfter0Line240() + Size("20")},
      {"EndnoteTextChar", Style("character", false, true, "Endnote Text Char", "99", {"semiHidden"},
                                "DefaultParagraphFont", "", "EndnoteText") +
                              Size("20")},
      {"EndnoteReference",
       Style("character", false, false, "endnote reference", "99", kHidden, "DefaultParagraphFont") +
           Tokens{"rPr/vertAlign@val=superscript"}},
      {"Hyperlink",
       Style("character", false, false, "Hyperlink", "99", {"unhideWhenUsed"}, "DefaultParagraphFont") +
           Colour("0000FF", "hyperlink") + Tokens{"rPr/u@val=single"}},
      {"BalloonText",
       Style("paragraph", false, false, "Balloon Text", "99", kHidden, "Normal", "", "BalloonTextChar") +
           SpacingAfter0Line240() + Fonts("Tahoma") + Size("16")},
      {"BalloonTextChar", Style("character", false, true, "Balloon Text Char", "99", {"semiHidden"},
                                "DefaultParagraphFont", "", "BalloonText") +
                              Fonts("Tahoma") + Size("16")},
      {"ListParagraph", Style("paragraph", false, false, "List Paragraph", "34", {"qFormat"}, "Normal") +
                            Tokens{"pPr/ind@left=720", "pPr/contextualSpacing"}},
      {"Heading1",
       Style("paragraph", false, false, "heading 1", "9", {"qFormat"}, "Normal", "Normal", "Heading1Char") +
           Keep() + SpacingBefore("480") + Outline("0") + heading1Run},
      {"Heading2", Style("paragraph", false, false, "heading 2", "9", {"unhideWhenUsed", "qFormat"}, "Normal",
                         "Normal", "Heading2Char") +
                       Keep() + SpacingBefore("200") + Outline("1") + heading2Run},
      {"Heading3", Style("paragraph", false, false, "heading 3", "9", {"unhideWhenUsed", "qFormat"}, "Normal",
                         "Normal", "Heading3Char") +
                       Keep() + SpacingBefore("200") + Outline("2") + heading3Run},
      {"Heading1Char",
       Style("character", false, true, "Heading 1 Char", "9", {}, "DefaultParagraphFont", "", "Heading1") +
           heading1Run},
      {"Heading2Char",
       Style("character", false, true, "Heading 2 Char", "9", {}, "DefaultParagraphFont", "", "Heading2") +
           heading2Run},
      {"Heading3Char",
       Style("character", false, true, "Heading 3 Char", "9", {}, "DefaultParagraphFont", "", "Heading3") +
           heading3Run},
      {"TOCHeading", Style("paragraph", false, false, "TOC Heading", "39", {"unhideWhenUsed", "qFormat"},
                           "Heading1", "Normal") +
                         Outline("9")},
      {"TOC1", Style("paragraph", false, false, "toc 1", "39", {"unhideWhenUsed", "autoRedefine"}, "Normal",
                     "Normal") +
                   Tokens{"pPr/spacing@after=100"}},
  };
}

TEST(BuiltinStyleSheet, EveryStyleOfTheTableWithItsFlagsLinksAndProperties) {
  TKivSimpleDOM dom;
  dom.LoadFromString(QuarnBuiltinStylesXml());
  // The DOM's root is a holder whose first child is the document element. The pointers taken from
  // here on belong to the DOM, which therefore stays alive for the whole test.
  TKivDOMNode* styles = dom.Root()->Count() > 0 ? dom.Root()->GetItems(0) : nullptr;
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(Local(styles->QName()), "styles");
  // Both namespaces the sheet declares.
  EXPECT_EQ(styles->Attributes().FindValue(u"xmlns:w"),
            u"http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  // The prefixes matter here, unlike in the tokens, because the styleId lookup below asks for the
  // name with its w: prefix.
  EXPECT_EQ(styles->Attributes().FindValue(u"xmlns:r"),
            u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");

  // Not const, since the lists are sorted in place further down.
  std::map<std::string, Tokens> expected = ExpectedSheet();
  std::map<std::string, Tokens> actual;
  for (int32_t i = 0; i < styles->Count(); ++i) {
    const TKivDOMNode* style = styles->GetItems(i);
    // Children of any other kind, such as document defaults, are not accepted and end the test.
    ASSERT_EQ(Local(style->QName()), "style");
    const std::string id = Utf16ToUtf8(style->Attributes().FindValue(u"w:styleId"));
    // Has to come before the assignment at the end of the loop, which would overwrite the first
    // definition without a trace.
    EXPECT_EQ(actual.count(id), 0u) << "defined twice: " << id;
    Tokens t;
    for (int32_t a = 0; a < style->Attributes().Count(); ++a) {
      const TKivDOMAttribute* attr = style->Attributes().GetItems(a);
      // The id is already the key of the map and is not part of the expected lists, so it is left
      // out.
      if (Local(attr->Name()) != "styleId")
        t.push_back("@" + Local(attr->Name()) + "=" + Utf16ToUtf8(attr->Value()));
    }
    // With an empty prefix the paths start at the child's name, as in "name@val=Normal", the form
    // the table uses.
    Flatten(style, "", t);
    actual[id] = t;
  }
  for (auto& [id, tokens] : expected) {
    SCOPED_TRACE(id);
    // Stops here for a missing style. Going on would make the lookup below insert an empty entry
    // and change the count checked at the end.
    ASSERT_EQ(actual.count(id), 1u);
    Tokens have = actual[id];
    // Sorting both sides removes the order but keeps repeats, so a token that occurs twice in the
    // sheet and once in the table still fails.
    std::sort(tokens.begin(), tokens.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(have, tokens);
  }
  // The loop starts from the table and cannot see styles that only the sheet has; the equal count
  // rules those out.
  EXPECT_EQ(actual.size(), expected.size());
}

}  // namespace
}  // namespace quarn
