// Reading and writing DrawingML fragments in the schema tests.
#pragma once

#include <string>
#include <vector>

#include "base/streams.h"
#include "schema/drawing/fragment_document.h"
#include "support/xml_compare.h"

namespace quarn::schematest {

constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";

// <a:fragment xmlns:a="..."> + body + </a:fragment>
inline std::string Fragment(const std::string& body, const std::string& prefix = "a") {
  std::string p = prefix.empty() ? "" : prefix + ":";
  std::string decl = prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
  return "<" + p + "fragment" + decl + kNsA + "\">" + body + "</" + p + "fragment>";
}

// A fragment document that records every report of its error sink.
class FragmentDoc {
 public:
  explicit FragmentDoc(TKivReaderFlavour flavour = krfDrawing) : Doc(flavour) {
    Doc.ErrorSink().SetErrorEvent([this](TKivPErrors* e) { Reported.push_back(S(e->LastErrorText())); });
  }
  void Load(const std::string& xml) {
    TBytesStream s(xml);
    Doc.LoadFromStream(s);
  }
  std::string Save() {
    TMemoryStream m;
    Doc.SaveToStream(m);
    return m.DataString();
  }
  TCT_DrawingFragment* Frag() { return Doc.Root()->A_Fragment(); }

  TDrawingFragmentDocument Doc;
  std::vector<std::string> Reported;
};

}  // namespace quarn::schematest
