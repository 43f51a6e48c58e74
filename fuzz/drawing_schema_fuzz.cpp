// DrawingML schema classes: the input as the content of a fragment whose root takes every
// DrawingML class built so far, read under the drawing and the word-processing reader. What is
// read is written, read again and written again; the two writes must be equal. Seeds: the
// colour elements of tests/data/schema/drawing/colours_expected.tsv (its fifth column). The same
// bytes are also read as VML inside a w:pict stand-in, with prefixes kept as the word-processing
// reader keeps them there (seeds: the round-trip cases of tests/schema/drawing/vml_*_test.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "schema/drawing/fragment_document.h"
#include "schema/drawing/vml_fragment_document.h"

using namespace quarn;

namespace {

std::string Save(TKIVPartDocument& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.DataString();
}

// Reads xml into a Doc made with args, writes it, reads and writes it again: equal bytes.
template <class Doc, class... Args>
void RoundTrip(const std::string& xml, Args... args) {
  Doc first(args...);
  try {
    TBytesStream s(xml);
    first.LoadFromStream(s);
  } catch (const Exception&) {
    return;  // malformed XML or a limit: refused cleanly
  }
  std::string written = Save(first);
  Doc second(args...);
  TBytesStream s2(written);
  second.LoadFromStream(s2);  // our own output must read
  std::string again = Save(second);
  if (again != written) {
    std::fprintf(stderr, "first write:\n%s\nsecond write:\n%s\n", written.c_str(), again.c_str());
    std::abort();
  }
}

// Characters XML forbids (C0 controls but TAB, LF, CR): the reader passes them through, the
// writer drops them, so a value made of them alone cannot survive a save. Such input is no XML.
bool HasForbiddenCharacters(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] < 0x20 && data[i] != '\t' && data[i] != '\n' && data[i] != '\r') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20 || HasForbiddenCharacters(data, size)) return 0;
  std::string xml = "<a:fragment xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
  xml.append(reinterpret_cast<const char*>(data), size);
  xml += "</a:fragment>";
  RoundTrip<TDrawingFragmentDocument>(xml, krfDrawing);
  RoundTrip<TDrawingFragmentDocument>(xml, krfWordprocessing);
  std::string vml =
      "<w:pict xmlns:w=\"urn:w\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:w10=\"urn:w10\">";
  vml.append(reinterpret_cast<const char*>(data), size);
  vml += "</w:pict>";
  RoundTrip<TVmlFragmentDocument>(vml);
  return 0;
}
