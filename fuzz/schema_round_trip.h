// What the schema fuzz targets share: input that is no XML is passed over, and a part document
// that read the input must write what it reads back to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "base/streams.h"

namespace quarn::fuzzing {

// Characters XML forbids (C0 controls but TAB, LF, CR): the reader passes them through, the
// writer drops them, so a value made of them alone cannot survive a save. Such input is no XML.
inline bool HasForbiddenCharacters(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] < 0x20 && data[i] != '\t' && data[i] != '\n' && data[i] != '\r') return true;
  return false;
}

template <class TDoc>
std::string SaveDocument(TDoc& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.DataString();
}

// Loads xml into a document made by make(); what is read is written, read into a second
// document and written again: the two writes must be equal. Input the reader refuses is fine.
template <class TMake>
void SchemaRoundTrip(const std::string& xml, TMake make) {
  auto first = make();
  try {
    TBytesStream s(xml);
    first->LoadFromStream(s);
  } catch (const Exception&) {
    return;  // malformed XML or a limit: refused cleanly
  }
  std::string written = SaveDocument(*first);
  auto second = make();
  TBytesStream s2(written);
  second->LoadFromStream(s2);  // our own output must read
  std::string again = SaveDocument(*second);
  if (again != written) {
    std::fprintf(stderr, "first write:\n%s\nsecond write:\n%s\n", written.c_str(), again.c_str());
    std::abort();
  }
}

}  // namespace quarn::fuzzing
