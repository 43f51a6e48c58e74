#include "formats/html/html_mime.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/number_utils.h"
#include "base/ustring.h"
#include "formats/html/html_dom.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Lower(c);
  return r;
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

struct Header {
  std::string Name;  // lower case
  std::string Value;
};

// The next line from APos (without its line break); APos moves past the break. False at the end.
bool NextLine(std::string_view AText, size_t& APos, std::string_view& ALine) {
  if (APos >= AText.size()) return false;
  size_t e = AText.find('\n', APos);
  size_t next = e == std::string_view::npos ? AText.size() : e + 1;
  ALine = AText.substr(APos, (e == std::string_view::npos ? AText.size() : e) - APos);
  if (!ALine.empty() && ALine.back() == '\r') ALine.remove_suffix(1);
  APos = next;
  return true;
}

bool IsHeaderName(std::string_view AName) {
  if (AName.empty()) return false;
  return std::all_of(AName.begin(), AName.end(), [](char c) { return c > ' ' && c < 127 && c != ':'; });
}

// Reads a header block from APos up to its blank line (or the end of the text); APos moves past
// it. False when a line is no header line or the block is too large.
bool ReadHeaders(std::string_view AText, size_t& APos, std::vector<Header>& AHeaders) {
  const size_t start = APos;
  std::string_view line;
  while (NextLine(AText, APos, line)) {
    if (APos - start > TQuarnMimeLimits::MaxHeaderBytes) return false;
    if (line.empty()) return true;
    if (line.front() == ' ' || line.front() == '\t') {
      // A folded line continues the header before it.
      if (AHeaders.empty()) return false;
      AHeaders.back().Value += ' ';
      AHeaders.back().Value += TrimView(line);
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsHeaderName(line.substr(0, colon))) return false;
    AHeaders.push_back({LowerAscii(line.substr(0, colon)), std::string(TrimView(line.substr(colon + 1)))});
  }
  return true;
}

const std::string* FindHeader(const std::vector<Header>& AHeaders, std::string_view AName) {
  for (const Header& h : AHeaders)
    if (h.Name == AName) return &h.Value;
  return nullptr;
}

// A Content-Type value: its media type in lower case and its parameters (names in lower case,
// values unquoted).
struct ContentType {
  std::string Type;
  std::vector<std::pair<std::string, std::string>> Params;
  std::string Param(std::string_view AName) const {
    for (const auto& [n, v] : Params)
      if (n == AName) return v;
    return {};
  }
};

ContentType ParseContentType(std::string_view AValue) {
  ContentType ct;
  size_t semi = AValue.find(';');
  ct.Type = LowerAscii(TrimView(AValue.substr(0, semi)));
  size_t p = semi == std::string_view::npos ? AValue.size() : semi + 1;
  while (p < AValue.size()) {
    size_t eq = AValue.find('=', p);
    if (eq == std::string_view::npos) break;
    std::string name = LowerAscii(TrimView(AValue.substr(p, eq - p)));
    p = eq + 1;
    while (p < AValue.size() && (AValue[p] == ' ' || AValue[p] == '\t')) ++p;
    std::string value;
    if (p < AValue.size() && AValue[p] == '"') {
      for (++p; p < AValue.size() && AValue[p] != '"'; ++p) {
        if (AValue[p] == '\\' && p + 1 < AValue.size()) ++p;
        value += AValue[p];
      }
      p = AValue.find(';', p);
    } else {
      size_t e = AValue.find(';', p);
      value = std::string(
          TrimView(AValue.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p)));
      p = e;
    }
    ct.Params.emplace_back(std::move(name), std::move(value));
    if (p == std::string_view::npos) break;
    ++p;
  }
  return ct;
}

std::string StripAngles(std::string_view AId) {
  AId = TrimView(AId);
  if (AId.size() >= 2 && AId.front() == '<' && AId.back() == '>') AId = AId.substr(1, AId.size() - 2);
  return std::string(AId);
}

bool IsHtmlType(std::string_view AType) { return AType == "text/html" || AType == "application/xhtml+xml"; }

// A part that is no multipart: what its headers say and its still encoded body.
struct Leaf {
  ContentType Type;
  std::string Encoding;  // lower case
  std::string Location;
  std::string Id;
  std::string_view Body;
};

// Where the next delimiter line "--boundary" begins at or after AFrom; npos when none.
size_t FindDelimiter(std::string_view ABody, std::string_view ADelim, size_t AFrom) {
  while (AFrom < ABody.size()) {
    size_t q = ABody.find(ADelim, AFrom);
    if (q == std::string_view::npos) return q;
    if (q == 0 || ABody[q - 1] == '\n') return q;
    AFrom = q + 1;
  }
  return std::string_view::npos;
}

class Walker {
 public:
  std::vector<Leaf> Leaves;
  ContentType RootType;

  // The entity from AText's headers on; false when its headers are malformed.
  bool Entity(std::string_view AText, int32_t ADepth) {
    size_t pos = 0;
    std::vector<Header> headers;
    if (!ReadHeaders(AText, pos, headers)) return false;
    const std::string* ctv = FindHeader(headers, "content-type");
    ContentType ct = ParseContentType(ctv ? *ctv : std::string("text/plain"));
    std::string_view body = AText.substr(std::min(pos, AText.size()));
    if (ADepth == 0) RootType = ct;
    if (ct.Type.rfind("multipart/", 0) == 0) {
      std::string boundary = ct.Param("boundary");
      if (boundary.empty() || ADepth >= TQuarnMimeLimits::MaxDepth) return true;
      Multipart(body, boundary, ADepth);
      return true;
    }
    if (++FParts > TQuarnMimeLimits::MaxParts) return true;
    Leaf leaf;
    leaf.Type = std::move(ct);
    if (const std::string* v = FindHeader(headers, "content-transfer-encoding"))
      leaf.Encoding = LowerAscii(TrimView(*v));
    if (const std::string* v = FindHeader(headers, "content-location")) leaf.Location = *v;
    if (const std::string* v = FindHeader(headers, "content-id")) leaf.Id = StripAngles(*v);
    leaf.Body = body;
    Leaves.push_back(std::move(leaf));
    return true;
  }

 private:
  void Multipart(std::string_view ABody, const std::string& ABoundary, int32_t ADepth) {
    const std::string delim = "--" + ABoundary;
    size_t p = FindDelimiter(ABody, delim, 0);
    while (p != std::string_view::npos && FParts <= TQuarnMimeLimits::MaxParts) {
      size_t after = p + delim.size();
      if (ABody.compare(after, 2, "--") == 0) return;  // the closing delimiter
      size_t lineEnd = ABody.find('\n', after);
      if (lineEnd == std::string_view::npos) return;
      size_t start = lineEnd + 1;
      size_t next = FindDelimiter(ABody, delim, start);
      size_t end = next == std::string_view::npos ? ABody.size() : next;
      // The line break before a delimiter belongs to the delimiter.
      if (next != std::string_view::npos) {
        if (end > start && ABody[end - 1] == '\n') --end;
        if (end > start && ABody[end - 1] == '\r') --end;
      }
      Entity(ABody.substr(start, end - start), ADepth + 1);
      p = next;
    }
  }

  int32_t FParts = 0;
};

std::string Decode(const Leaf& ALeaf) {
  if (ALeaf.Encoding == "quoted-printable") return QuarnDecodeQuotedPrintable(ALeaf.Body);
  if (ALeaf.Encoding == "base64") return KIVDecodeBase64(ALeaf.Body);
  return std::string(ALeaf.Body);
}

// The page's bytes in UTF-8 after a byte-order mark when the charset is one we know; as they are
// otherwise.
std::string ToUtf8(std::string ABytes, const std::string& ACharset) {
  const std::string cs = LowerAscii(TrimView(ACharset));
  if (cs.empty()) return ABytes;
  static constexpr std::string_view Bom = "\xEF\xBB\xBF";
  UString text;
  if (cs == "utf-16" || cs == "utf-16le" || cs == "utf-16be") {
    // A byte-order mark decides; without one the charset's name does (plain "utf-16": little end
    // first, as the producers of such files write it).
    const unsigned b0 = ABytes.size() >= 2 ? static_cast<unsigned char>(ABytes[0]) : 0;
    const unsigned b1 = ABytes.size() >= 2 ? static_cast<unsigned char>(ABytes[1]) : 0;
    const bool be = (b0 == 0xFE && b1 == 0xFF) || (cs == "utf-16be" && !(b0 == 0xFF && b1 == 0xFE));
    text = CodePageToUtf16(ABytes, be ? 1201 : 1200);
    if (!text.empty() && text.front() == u'\xFEFF') text.erase(0, 1);
  } else {
    const int cp = TQuarnHtmlDOM::CodePageOfCharset(cs);
    if (cp == 0 || !IsCodePageSupported(cp)) return ABytes;
    if (cp == 65001) return ABytes.rfind(Bom, 0) == 0 ? ABytes : std::string(Bom) + ABytes;
    text = CodePageToUtf16(ABytes, cp);
  }
  return std::string(Bom) + Utf16ToUtf8(text);
}

}  // namespace

bool QuarnIsMimeMessage(std::string_view ABytes) {
  // Only the head is looked at: a header block longer than this is no page we take for one.
  std::string_view head = ABytes.substr(0, std::min<size_t>(ABytes.size(), 8192));
  if (head.rfind("\xEF\xBB\xBF", 0) == 0) return false;
  size_t pos = 0;
  std::string_view line;
  bool named = false;
  int32_t lines = 0;
  while (NextLine(head, pos, line)) {
    if (line.empty()) return named && lines > 0;
    ++lines;
    if (line.front() == ' ' || line.front() == '\t') {
      if (lines == 1) return false;
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsHeaderName(line.substr(0, colon))) return false;
    const std::string name = LowerAscii(line.substr(0, colon));
    if (name == "content-type" || name == "mime-version") named = true;
  }
  return false;
}

bool QuarnReadMimeHtml(std::string_view ABytes, TQuarnMimePage& APage) {
  APage = TQuarnMimePage();
  if (!QuarnIsMimeMessage(ABytes)) return false;
  Walker w;
  if (!w.Entity(ABytes, 0)) return false;
  const Leaf* page = nullptr;
  // The part the multipart's start parameter names, else the first of the type its type
  // parameter names, else the first HTML part.
  if (std::string start = StripAngles(w.RootType.Param("start")); !start.empty())
    for (const Leaf& l : w.Leaves)
      if (l.Id == start && IsHtmlType(l.Type.Type)) {
        page = &l;
        break;
      }
  if (!page)
    if (std::string type = LowerAscii(TrimView(w.RootType.Param("type"))); IsHtmlType(type))
      for (const Leaf& l : w.Leaves)
        if (l.Type.Type == type) {
          page = &l;
          break;
        }
  if (!page)
    for (const Leaf& l : w.Leaves)
      if (IsHtmlType(l.Type.Type)) {
        page = &l;
        break;
      }
  if (!page) return false;
  APage.Html = ToUtf8(Decode(*page), page->Type.Param("charset"));
  for (const Leaf& l : w.Leaves) {
    if (&l == page || (l.Location.empty() && l.Id.empty())) continue;
    APage.Resources.push_back({l.Location, l.Id, l.Type.Type, Decode(l)});
  }
  return true;
}

std::string QuarnDecodeQuotedPrintable(std::string_view AText) {
  auto hex = [](char c) { return DigitValue(static_cast<unsigned char>(c), true); };
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    char c = AText[i];
    if (c != '=') {
      out += c;
      continue;
    }
    // A soft line break: "=" with only blanks after it up to the line's end.
    size_t j = i + 1;
    while (j < AText.size() && (AText[j] == ' ' || AText[j] == '\t')) ++j;
    if (j < AText.size() && (AText[j] == '\r' || AText[j] == '\n')) {
      if (AText[j] == '\r' && j + 1 < AText.size() && AText[j + 1] == '\n') ++j;
      i = j;
      continue;
    }
    if (j >= AText.size()) break;  // "=" at the very end joins with nothing
    int h = i + 2 < AText.size() ? hex(AText[i + 1]) : -1;
    int l = h >= 0 ? hex(AText[i + 2]) : -1;
    if (h >= 0 && l >= 0) {
      out += static_cast<char>(h * 16 + l);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quarn
