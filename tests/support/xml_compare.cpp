#include "support/xml_compare.h"

#include <stdexcept>

namespace testing_support {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view s) : S(s) {}

  std::unique_ptr<XmlNode> Document() {
    SkipMisc();
    if (!At("<")) Fail("no document element");
    auto root = Element(0);
    SkipMisc();
    if (P != S.size()) Fail("content after the document element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("malformed XML at byte " + std::to_string(P) + ": " + what);
  }
  bool At(std::string_view t) const { return S.substr(P, t.size()) == t; }
  void SkipBlanks() {
    while (P < S.size() && (S[P] == ' ' || S[P] == '\t' || S[P] == '\r' || S[P] == '\n')) ++P;
  }
  void SkipPast(std::string_view end) {
    size_t e = S.find(end, P);
    if (e == std::string_view::npos) Fail("unterminated construct");
    P = e + end.size();
  }
  void SkipMisc() {
    for (;;) {
      SkipBlanks();
      if (At("<?"))
        SkipPast("?>");
      else if (At("<!--"))
        SkipPast("-->");
      else
        return;
    }
  }
  static bool NameChar(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/' && c != '>' && c != '=' && c != '<';
  }
  std::string Name() {
    size_t b = P;
    while (P < S.size() && NameChar(S[P])) ++P;
    if (P == b) Fail("name expected");
    return std::string(S.substr(b, P - b));
  }
  static void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  std::string Decode(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos) Fail("unterminated reference");
      std::string_view ref = raw.substr(i + 1, semi - i - 1);
      if (ref == "lt")
        out += '<';
      else if (ref == "gt")
        out += '>';
      else if (ref == "amp")
        out += '&';
      else if (ref == "quot")
        out += '"';
      else if (ref == "apos")
        out += '\'';
      else if (ref.size() > 1 && ref[0] == '#')
        AppendUtf8(out, ref[1] == 'x' ? std::stoul(std::string(ref.substr(2)), nullptr, 16)
                                      : std::stoul(std::string(ref.substr(1))));
      else
        Fail("unknown entity");
      i = semi;
    }
    return out;
  }
  static std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
  }
  std::unique_ptr<XmlNode> Element(int depth) {
    if (depth > 2000) Fail("nesting too deep");
    ++P;  // '<'
    auto node = std::make_unique<XmlNode>();
    node->Name = Name();
    for (;;) {
      SkipBlanks();
      if (At("/>")) {
        P += 2;
        return node;
      }
      if (At(">")) {
        ++P;
        break;
      }
      std::string an = Name();
      SkipBlanks();
      if (!At("=")) Fail("'=' expected");
      ++P;
      SkipBlanks();
      if (P >= S.size() || (S[P] != '"' && S[P] != '\'')) Fail("quote expected");
      char q = S[P++];
      size_t e = S.find(q, P);
      if (e == std::string_view::npos) Fail("unterminated value");
      if (!node->Attributes.emplace(an, Decode(S.substr(P, e - P))).second) Fail("attribute repeated");
      P = e + 1;
    }
    std::string text;
    for (;;) {
      if (P >= S.size()) Fail("element not closed: " + node->Name);
      if (At("</")) {
        P += 2;
        if (Name() != node->Name) Fail("end tag does not match " + node->Name);
        SkipBlanks();
        if (!At(">")) Fail("'>' expected");
        ++P;
        break;
      }
      if (At("<!--")) {
        SkipPast("-->");
      } else if (At("<![CDATA[")) {
        size_t b = P + 9;
        SkipPast("]]>");
        text += S.substr(b, P - 3 - b);
      } else if (At("<?")) {
        SkipPast("?>");
      } else if (At("<")) {
        node->Children.push_back(Element(depth + 1));
      } else {
        size_t e = S.find('<', P);
        if (e == std::string_view::npos) e = S.size();
        text += Decode(S.substr(P, e - P));
        P = e;
      }
    }
    node->Text = Trim(text);
    return node;
  }

  std::string_view S;
  size_t P = 0;
};

std::string Compare(const XmlNode& e, const XmlNode& a, const std::string& path) {
  std::string here = path + "/" + e.Name;
  if (e.Name != a.Name) return here + ": element " + a.Name + " instead of " + e.Name;
  for (const auto& [n, v] : e.Attributes) {
    auto it = a.Attributes.find(n);
    if (it == a.Attributes.end()) return here + ": attribute " + n + " missing";
    if (it->second != v)
      return here + ": attribute " + n + "=\"" + it->second + "\" instead of \"" + v + "\"";
  }
  for (const auto& [n, v] : a.Attributes)
    if (!e.Attributes.count(n)) return here + ": unexpected attribute " + n + "=\"" + v + "\"";
  if (e.Text != a.Text) return here + ": text \"" + a.Text + "\" instead of \"" + e.Text + "\"";
  size_t n = std::min(e.Children.size(), a.Children.size());
  for (size_t i = 0; i < n; ++i) {
    std::string d = Compare(*e.Children[i], *a.Children[i], here + "[" + std::to_string(i) + "]");
    if (!d.empty()) return d;
  }
  if (e.Children.size() != a.Children.size())
    return here + ": " + std::to_string(a.Children.size()) + " children instead of " +
           std::to_string(e.Children.size());
  return std::string();
}

}  // namespace

std::unique_ptr<XmlNode> ParseXml(std::string_view text) { return Parser(text).Document(); }

std::string XmlDifference(std::string_view expected, std::string_view actual) {
  std::unique_ptr<XmlNode> e, a;
  try {
    e = ParseXml(expected);
  } catch (const std::exception& ex) {
    return std::string("expected: ") + ex.what();
  }
  try {
    a = ParseXml(actual);
  } catch (const std::exception& ex) {
    return std::string("actual: ") + ex.what();
  }
  return Compare(*e, *a, "");
}

testing::AssertionResult XmlEqual(std::string_view expected, std::string_view actual) {
  std::string d = XmlDifference(expected, actual);
  if (d.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << d << "\n expected: " << expected << "\n actual:   " << actual;
}

}  // namespace testing_support
