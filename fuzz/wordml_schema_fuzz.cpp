// WordprocessingML schema classes: the first byte picks a part document, the rest is loaded,
// written, loaded and written again; the two writes must be equal. Part documents join the
// table below as their classes are built: the fragment of tables/fragment.toml (its input is
// wrapped in <w:fragment>, so every property element is reached), the styles, numbering and
// font-table parts (input taken as the whole part) and the story parts: one part document
// written as each of the six kinds of part (document, header, footer, footnotes, endnotes,
// comments), and a picture read on its own (TCT_Picture::LoadFromStream) then saved in a main
// part, whose output must read and come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "schema/wordml/fragment_document.h"
#include "schema/wordml/part_documents.h"
#include "schema/wordml/picture.h"
#include "schema_round_trip.h"

using namespace quarn;
using namespace quarn::fuzzing;

namespace {

void Fragment(const std::string& body) {
  SchemaRoundTrip(
      "<w:fragment xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
          body + "</w:fragment>",
      [] { return std::make_unique<TWordFragmentDocument>(); });
}

template <class TDoc>
void WholePart(const std::string& xml) {
  SchemaRoundTrip(xml, [] { return std::make_unique<TDoc>(); });
}

template <TST_RootDocType Kind>
void StoryPart(const std::string& xml) {
  SchemaRoundTrip(xml, [] {
    auto doc = std::make_unique<TDocxDocument>();
    doc->Root()->SetType(Kind);
    return doc;
  });
}

void PictureOnItsOwn(const std::string& xml) {
  auto doc = std::make_unique<TDocxDocument>();
  TCT_Picture* pict = doc->Root()
                          ->Create_Document()
                          ->Create_Body()
                          ->BlockContents()
                          .Add()
                          ->Create_P()
                          ->EG_PContents()
                          .Add()
                          ->EG_ContentRunContent()
                          .AddRun()
                          ->EG_RunInnerContent()
                          .Create_Pict();
  try {
    TBytesStream s(xml);
    pict->LoadFromStream(s);
  } catch (const Exception&) {
    // Refused cleanly; what was read before the error is still written below.
  }
  const std::string written = SaveDocument(*doc);
  auto second = std::make_unique<TDocxDocument>();
  TBytesStream s2(written);
  second->LoadFromStream(s2);  // our own output must read
  const std::string again = SaveDocument(*second);
  auto third = std::make_unique<TDocxDocument>();
  TBytesStream s3(again);
  third->LoadFromStream(s3);
  if (SaveDocument(*third) != again) {
    std::fprintf(stderr, "picture written:\n%s\nread and written again:\n%s\n", written.c_str(),
                 again.c_str());
    std::abort();
  }
}

using TPartRun = void (*)(const std::string&);
constexpr TPartRun kParts[] = {Fragment,
                               WholePart<TDocxStyles>,
                               WholePart<TDocxNumbering>,
                               WholePart<TDocxFontTable>,
                               StoryPart<strdtMain>,
                               StoryPart<strdtHeader>,
                               StoryPart<strdtFooter>,
                               StoryPart<strdtFootnotes>,
                               StoryPart<strdtEndnotes>,
                               StoryPart<strdtComments>,
                               PictureOnItsOwn};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20 || HasForbiddenCharacters(data + 1, size - 1)) return 0;
  TPartRun run = kParts[data[0] % std::size(kParts)];
  run(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
