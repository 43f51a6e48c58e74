// The raw reading pass of the XML benchmarks: the reader touches every name hash, attribute
// value and text, the reads a schema reader does, and builds nothing.
#pragma once

#include <cstdint>

#include "xml/xml_reader.h"

namespace quarn_bench {

class TouchingReader : public quarn::TKivReadXML {
 public:
  uint64_t Sum = 0;

 protected:
  void BeginTag() override {
    Sum += QNameHashA();
    quarn::TKivXMLAttributeList& a = Attributes();
    for (int32_t i = 0; i < a.Count(); ++i) Sum += a.GetHashA(i) + a.ValueView(i).size();
    if (HasText()) Sum += TextView().size();
  }
  void EndTag() override { ++Sum; }
};

}  // namespace quarn_bench
