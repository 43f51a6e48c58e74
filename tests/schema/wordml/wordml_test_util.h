// Reading and writing WordprocessingML fragments in the schema tests.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "base/streams.h"
#include "schema/wordml/fragment_document.h"
#include "schema/wordml/part_documents.h"
#include "support/xml_compare.h"

namespace quarn::wordmltest {

constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// <w:fragment xmlns:w=".." xmlns:r=".."> + body + </w:fragment>
inline std::string Fragment(const std::string& body) {
  return std::string("<w:fragment xmlns:w=\"") + kNsW + "\" xmlns:r=\"" + kNsR + "\">" + body +
         "</w:fragment>";
}

// A fragment document that records every report of its error sink.
class FragmentDoc {
 public:
  FragmentDoc() {
    Doc.ErrorSink().SetErrorEvent([this](TKivPErrors* e) { Reported.push_back(S(e->LastErrorText())); });
  }
  void Load(const std::string& xml) {
    TBytesStream s(xml);
    Doc.LoadFromStream(s);
  }
  std::string Save(const std::type_info* filter = nullptr) {
    TMemoryStream m;
    Doc.SaveToStream(m, filter);
    return m.DataString();
  }
  // What Save writes between the fragment's tags, line ends removed.
  std::string Body() {
    std::string s = Save();
    std::string flat;
    for (char c : s)
      if (c != '\r' && c != '\n') flat.push_back(c);
    size_t open = flat.find("<w:fragment");
    if (open == std::string::npos) return flat;
    size_t gt = flat.find('>', open);
    if (flat.compare(gt - 1, 1, "/") == 0) return std::string();
    size_t close = flat.rfind("</w:fragment>");
    return flat.substr(gt + 1, close - gt - 1);
  }
  TCT_WordFragment* Frag() { return Doc.Root()->Fragment(); }

  TWordFragmentDocument Doc;
  std::vector<std::string> Reported;
};

// One fragment read and written back.
struct RoundTrip {
  const char* name;
  std::string in;
  std::string out;  // the body written back; "=" for the input itself
  std::vector<std::string> reports;
};

// The reports without their "Row n: " (the row is the reader's, tested with the runtime).
inline std::vector<std::string> WithoutRows(const std::vector<std::string>& reports) {
  std::vector<std::string> out;
  for (const std::string& r : reports) {
    size_t colon = r.find(": ");
    out.push_back(r.rfind("Row ", 0) == 0 && colon != std::string::npos ? r.substr(colon + 2) : r);
  }
  return out;
}

// Reads each case's body as a fragment: the reports must be the case's, the body written back
// equal (structurally) to its output, and what was written must read back to the same text.
inline void CheckRoundTrips(std::span<const RoundTrip> cases) {
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    FragmentDoc d;
    d.Load(Fragment(c.in));
    EXPECT_EQ(WithoutRows(d.Reported), c.reports);
    std::string want = c.out == "=" ? c.in : c.out;
    // The fragment's required child is written, empty, whenever the case does not hold one.
    if (want.find("<w:required") == std::string::npos) want += "<w:required/>";
    EXPECT_TRUE(testing_support::XmlEqual("<r>" + d.Body() + "</r>", "<r>" + want + "</r>")) << d.Body();
    FragmentDoc again;
    again.Load(d.Save());
    EXPECT_EQ(again.Body(), d.Body());
  }
}

// A story part document that records every report of its error sink.
struct Story {
  Story() {
    Doc.ErrorSink().SetErrorEvent([this](TKivPErrors* e) { Reported.push_back(S(e->LastErrorText())); });
  }
  void Load(const std::string& xml) {
    TBytesStream s(xml);
    Doc.LoadFromStream(s);
  }
  std::string Save(const std::type_info* filter = &typeid(TCT_Document)) {
    TMemoryStream m;
    Doc.SaveToStream(m, filter);
    return m.DataString();
  }
  TCT_BlockContents& Blocks() { return Doc.GetDocument()->Body()->BlockContents(); }
  TDocxDocument Doc;
  std::vector<std::string> Reported;
};

inline const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
inline const std::string kNsW14 = "http://schemas.microsoft.com/office/word/2010/wordml";

inline std::string DocumentXml(const std::string& body) {
  return std::string("<w:document xmlns:w=\"") + kNsW + "\" xmlns:r=\"" + kNsR + "\" xmlns:w14=\"" + kNsW14 +
         "\" xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
         " xmlns:w10=\"urn:schemas-microsoft-com:office:word\">"
         "<w:body>" +
         body + "</w:body></w:document>";
}

// A body read and written back: the reports must be the case's and the part written back equal
// (structurally) to the case's output; a second round gives the same bytes.
struct BodyCase {
  const char* name;
  std::string in;
  std::string out;  // "=" for the input itself
  std::vector<std::string> reports;
};

inline void CheckBodies(const std::vector<BodyCase>& cases) {
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Story s;
    s.Load(DocumentXml(c.in));
    EXPECT_EQ(WithoutRows(s.Reported), c.reports);
    std::string saved = s.Save();
    EXPECT_TRUE(testing_support::XmlEqual(DocumentXml(c.out == "=" ? c.in : c.out), saved)) << saved;
    Story again;
    again.Load(saved);
    EXPECT_EQ(again.Save(), saved);
  }
}

}  // namespace quarn::wordmltest
