// WordprocessingML schema classes: the first byte picks a part document, the rest is loaded,
// written, loaded and written again; the two writes must be equal. Part documents join the
// table below as their classes are built (today the fragment of tables/fragment.toml, whose
// input is wrapped in <w:fragment>).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "schema/wordml/fragment_document.h"

using namespace quarn;

namespace {

template <class TDoc>
std::string Save(TDoc& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.DataString();
}

template <class TDoc>
void RoundTrip(const std::string& xml) {
  TDoc first;
  try {
    TBytesStream s(xml);
    first.LoadFromStream(s);
  } catch (const Exception&) {
    return;  // malformed XML or a limit: refused cleanly
  }
  std::string written = Save(first);
  TDoc second;
  TBytesStream s2(written);
  second.LoadFromStream(s2);  // our own output must read
  std::string again = Save(second);
  if (again != written) {
    std::fprintf(stderr, "first write:\n%s\nsecond write:\n%s\n", written.c_str(), again.c_str());
    std::abort();
  }
}

// Characters XML forbids (C0 controls but TAB, LF, CR): the writer drops them, so a value made of
// them alone cannot survive a save. Such input is no XML.
bool HasForbiddenCharacters(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] < 0x20 && data[i] != '\t' && data[i] != '\n' && data[i] != '\r') return true;
  return false;
}

void Fragment(const std::string& body) {
  RoundTrip<TWordFragmentDocument>(
      "<w:fragment xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
      body + "</w:fragment>");
}

using TPartRun = void (*)(const std::string&);
constexpr TPartRun kParts[] = {Fragment};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20 || HasForbiddenCharacters(data + 1, size - 1)) return 0;
  TPartRun run = kParts[data[0] % std::size(kParts)];
  run(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
