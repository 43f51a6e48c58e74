// Structural comparison of two XML documents for the schema tests: element names, attribute
// sets (order does not matter), text and child order. It has its own small parser, so what it
// says does not depend on the XML reader under test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct XmlNode {
  std::string Name;
  std::map<std::string, std::string> Attributes;
  std::string Text;  // all text directly inside the element, entities decoded, blanks trimmed
  std::vector<std::unique_ptr<XmlNode>> Children;
};

// The document element of text; throws std::runtime_error on malformed XML.
std::unique_ptr<XmlNode> ParseXml(std::string_view text);

// An empty string when both are equal, otherwise where they first differ.
std::string XmlDifference(std::string_view expected, std::string_view actual);

// For EXPECT_TRUE(XmlEqual(a, b)).
testing::AssertionResult XmlEqual(std::string_view expected, std::string_view actual);

}  // namespace testing_support
