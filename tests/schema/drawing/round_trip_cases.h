// A table of fragments read under both reader flavours and written back, shared by the suites
// of the DrawingML classes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema_test_util.h"

namespace quarn::schematest {

struct RoundTripCase {
  const char* name;
  std::string in;
  std::string out;  // the body written back; "=" for the input itself
  std::vector<std::string> reports;
};

// The reports without their "Row n: " prefix.
inline std::vector<std::string> WithRowsStripped(const std::vector<std::string>& reports) {
  std::vector<std::string> out;
  for (const auto& r : reports) out.push_back(r.substr(r.find(": ") + 2));
  return out;
}

// The reports as the word-processing reader gives them: element names without their prefix.
inline std::vector<std::string> PrefixCleared(std::vector<std::string> reports) {
  for (auto& r : reports) {
    size_t p = r.find("Element \"a:");
    if (p != std::string::npos) r.erase(p + 9, 2);
  }
  return reports;
}

// Each case under both readers: the reports, the written body, and that what was written
// reads back to the same bytes.
inline void RunRoundTrips(const std::vector<RoundTripCase>& cases) {
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    for (const RoundTripCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (flavour == krfDrawing ? " (drawing reader)" : " (wordml reader)"));
      FragmentDoc d(flavour);
      d.Load(Fragment(c.in));
      EXPECT_EQ(WithRowsStripped(d.Reported), flavour == krfDrawing ? c.reports : PrefixCleared(c.reports));
      std::string written = d.Save();
      EXPECT_TRUE(testing_support::XmlEqual(Fragment(c.out == "=" ? c.in : c.out), written));
      FragmentDoc again(flavour);
      again.Load(written);
      EXPECT_EQ(written, again.Save());
    }
  }
}

}  // namespace quarn::schematest
