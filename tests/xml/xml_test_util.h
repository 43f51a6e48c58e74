// Helpers shared by the XML tests: a reader that records its events, a stream that delivers
// few bytes per read.
#pragma once

#include <string>
#include <vector>

#include "base/streams.h"
#include "xml/xml_reader.h"

namespace quarn::xmltest {

// Records every event as one line: "B name [attr=value ...] {text}", "E name", "C text", "D tag".
class RecordingReader : public TKivReadXML {
 public:
  std::vector<std::string> Events;
  std::vector<int32_t> Rows;
  int AbortAfter = -1;

  int64_t Load(std::string_view xml, bool html = false) {
    TBytesStream s(xml);
    return html ? LoadFromStreamHtml(s) : LoadFromStream(s);
  }
  std::string Joined() const {
    std::string r;
    for (const auto& e : Events) r += (r.empty() ? "" : "|") + e;
    return r;
  }

 protected:
  void BeginTag() override {
    std::string line = "B " + S(QName());
    for (int32_t i = 0; i < Attributes().Count(); ++i)
      line += " " + S(Attributes().GetAttributes(i)) + "=" + S(Attributes().GetValues(i));
    if (HasText()) line += " {" + S(Text()) + "}";
    Add(line);
  }
  void EndTag() override {
    std::string line = "E " + S(QName());
    if (HasText()) line += " {" + S(Text()) + "}";
    Add(line);
  }
  void Comment() override { Add("C " + std::string(FComment.View())); }
  void Declaration() override {
    Add("D " + S(Tag()));
    TKivReadXML::Declaration();
  }

 private:
  void Add(std::string line) {
    Events.push_back(std::move(line));
    Rows.push_back(Row());
    if (AbortAfter >= 0 && static_cast<int>(Events.size()) >= AbortAfter) Abort();
  }
};

// A memory stream whose reads deliver at most Step bytes.
class TrickleStream : public TBytesStream {
 public:
  TrickleStream(std::string_view bytes, int64_t step) : TBytesStream(bytes), Step(step) {}
  int64_t Read(void* buffer, int64_t count) override {
    return TBytesStream::Read(buffer, std::min(count, Step));
  }
  int64_t Step;
};

}  // namespace quarn::xmltest
