// Reading and writing WordprocessingML fragments in the schema tests.
#pragma once

#include <string>
#include <vector>

#include "base/streams.h"
#include "schema/wordml/fragment_document.h"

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

}  // namespace quarn::wordmltest
