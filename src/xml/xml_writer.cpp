#include "xml/xml_writer.h"

#include "base/exception.h"

namespace quarn {

UString TKivStrStack::Pop() {
  if (FValues.Count() == 0) throw Exception("Empty stack");
  UString v = FValues[FValues.Count() - 1];
  FValues.Delete(FValues.Count() - 1);
  return v;
}

void KivAppendEscaped(std::string& out, UStringView s, bool attributeValue) {
  out.reserve(out.size() + s.size() + s.size() / 8);
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    switch (c) {
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&apos;";
        continue;
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      default:
        break;
    }
    if (c < 0x20) {
      if (c == '\t' || c == '\n' || c == '\r') {
        if (attributeValue)
          out += c == '\t' ? "&#x9;" : c == '\n' ? "&#xA;" : "&#xD;";
        else
          out.push_back(static_cast<char>(c));
      }
      continue;  // other controls cannot appear in XML at all
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u));
        ++i;
      } else {
        AppendUtf8(out, 0xFFFD);
      }
      continue;
    }
    if (c == 0xFFFE || c == 0xFFFF) continue;
    AppendUtf8(out, c);
  }
}

TKivWriteXML::TKivWriteXML() = default;
TKivWriteXML::~TKivWriteXML() = default;

void TKivWriteXML::Put(const std::string& bytes) {
  if (!FStream) throw Exception("XML writer has no stream");
  FStream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TKivWriteXML::SaveToStream(TStream& stream) {
  FStream = &stream;
  Declaration();
}

void TKivWriteXML::SaveToFile(const std::string& fileName) {
  if (FStream) return;
  FOutput = std::make_unique<TQuarnOutputFile>(fileName);
  SaveToStream(FOutput->Stream());
}

void TKivWriteXML::Commit() {
  if (FOutput) FOutput->Commit();
}

void TKivWriteXML::Declaration() { Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r"); }

void TKivWriteXML::AppendName(std::string& out, UStringView name) const {
  if (!FNamespace.empty()) {
    out += Utf16ToUtf8(FNamespace);
    out.push_back(':');
  }
  out += Utf16ToUtf8(name);
}

void TKivWriteXML::AddAttribute(UStringView name, UStringView value) {
  if (FUseAttrNS && !FNamespace.empty()) {
    FAttributes += Utf16ToUtf8(FNamespace);
    FAttributes.push_back(':');
  }
  FAttributes += Utf16ToUtf8(name);
  FAttributes += "=\"";
  KivAppendEscaped(FAttributes, value, true);
  FAttributes += "\" ";
}

void TKivWriteXML::SetAttributes(UStringView text) { FAttributes += Utf16ToUtf8(text); }

void TKivWriteXML::OpenTag(UStringView name) {
  FOut.assign("<");
  AppendName(FOut, name);
  if (!FAttributes.empty()) {
    FOut.push_back(' ');
    FOut += FAttributes;
    FAttributes.clear();
  }
}

void TKivWriteXML::BeginTag(UStringView name) {
  OpenTag(name);
  FOut += ">\r";
  Put(FOut);
  FStack.Push(UString(name));
}

void TKivWriteXML::BeginTextTag(UStringView name, UStringView text) {
  OpenTag(name);
  FOut.push_back('>');
  KivAppendEscaped(FOut, text, false);
  Put(FOut);
  FStack.Push(UString(name));
}

void TKivWriteXML::EndTag() {
  UString name = FStack.Pop();
  FOut.clear();
  if (!FText.empty()) {
    KivAppendEscaped(FOut, FText, false);
    FText.clear();
  }
  FOut += "</";
  AppendName(FOut, name);
  FOut += ">\r";
  Put(FOut);
}

void TKivWriteXML::SimpleTag(UStringView name) {
  if (!FText.empty()) {
    UString t = std::move(FText);
    FText.clear();
    SimpleTextTag(name, t);
    return;
  }
  OpenTag(name);
  FOut += "/>\r";
  Put(FOut);
}

void TKivWriteXML::SimpleTextTag(UStringView name, UStringView text) {
  OpenTag(name);
  FOut.push_back('>');
  KivAppendEscaped(FOut, text, false);
  FOut += "</";
  AppendName(FOut, name);
  FOut += ">\r";
  Put(FOut);
}

void TKivWriteXML::EmptyTag(UStringView name) {
  FOut.assign("<");
  AppendName(FOut, name);
  FOut += "/>\r";
  Put(FOut);
}

void TKivWriteXML::PushNS(const UString& ns) {
  FNSStack.Add(FNamespace);
  FNamespace = ns;
}

void TKivWriteXML::PopNS() {
  int32_t last = FNSStack.Count() - 1;
  FNamespace = FNSStack.Strings(last);  // raises the list index error when nothing was pushed
  FNSStack.Delete(last);
}

}  // namespace quarn
