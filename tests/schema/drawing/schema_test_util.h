// Reading and writing DrawingML fragments in the schema tests.
#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams.h"
#include "schema/drawing/fragment_document.h"
#include "schema/drawing/vml_fragment_document.h"
#include "support/cpu_clock.h"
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

// A VML fragment document (w:pict as the holder) that records its reports without their row prefix.
struct VmlDoc {
  VmlDoc() {
    Doc.ErrorSink().SetErrorEvent([this](TKivPErrors* e) {
      std::string t = S(e->LastErrorText());
      Reported.push_back(t.substr(t.find(": ") + 2));
    });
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
  TKIVBase* Shape(int32_t i) { return Doc.Pict()->Shapes()->Items(i); }
  TVmlFragmentDocument Doc;
  std::vector<std::string> Reported;
};

// The body of a written fragment (between its tags) without the writer's CRs.
inline std::string Body(const std::string& written) {
  size_t b = written.find('>', written.find("<a:fragment")) + 1;
  std::string out;
  for (char c : written.substr(b, written.rfind("</a:fragment>") - b))
    if (c != '\r') out += c;
  return out;
}

// Drops the writer's blank after the last attribute of a tag, so expected XML reads as usual.
inline std::string Tight(std::string s) {
  for (const char* blank : {" />", " >"}) {
    for (size_t p = s.find(blank); p != std::string::npos; p = s.find(blank, p)) s.erase(p, 1);
  }
  return s;
}

// Loads the fragment of body into d and saves it; returns the seconds both took.
inline double LoadAndSaveSeconds(FragmentDoc& d, const std::string& body, std::string& written) {
  auto start = quarn::test::CpuClock::now();
  d.Load(Fragment(body));
  written = d.Save();
  return std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count();
}

// The rows of a tab-separated fixture list (lines starting with '#' are comments), each padded
// to the given number of columns.
inline std::vector<std::vector<std::string>> ReadTsv(const std::string& path, size_t columns) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    cols.resize(columns);
    rows.push_back(std::move(cols));
  }
  return rows;
}

}  // namespace quarn::schematest
