#include "formats/html/html_dom.h"

#include <algorithm>
#include <string>

#include "base/code_page.h"
#include "base/text_reader.h"
#include "model/platform/url_utils.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

size_t FindFolded(std::string_view s, std::string_view lowerNeedle, size_t from) {
  if (lowerNeedle.empty() || s.size() < lowerNeedle.size()) return std::string_view::npos;
  for (size_t i = from; i + lowerNeedle.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < lowerNeedle.size() && Fold(s[i + k]) == lowerNeedle[k]) ++k;
    if (k == lowerNeedle.size()) return i;
  }
  return std::string_view::npos;
}

bool IsCharsetChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':';
}

// The charset named by "charset" [blanks] "=" [blanks] [quote] name, anywhere in text (a
// <meta charset="x"> attribute or the "charset=x" inside a <meta content>); 0 when none.
int CharsetIn(std::string_view text) {
  size_t p = 0;
  while ((p = FindFolded(text, "charset", p)) != std::string_view::npos) {
    size_t q = p + 7;
    while (q < text.size() && (text[q] == ' ' || text[q] == '\t' || text[q] == '\n' || text[q] == '\r')) ++q;
    if (q < text.size() && text[q] == '=') {
      ++q;
      while (q < text.size() && (text[q] == ' ' || text[q] == '"' || text[q] == '\'')) ++q;
      size_t e = q;
      while (e < text.size() && IsCharsetChar(text[e])) ++e;
      if (e > q) return TQuarnHtmlDOM::CodePageOfCharset(text.substr(q, e - q));
    }
    p += 7;
  }
  return 0;
}

// The charset of the first <meta> in head that declares a known one.
int PrescanCharset(std::string_view head) {
  size_t p = 0;
  while ((p = FindFolded(head, "<meta", p)) != std::string_view::npos) {
    size_t end = head.find('>', p);
    std::string_view tag = head.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
    if (int cp = CharsetIn(tag)) return cp;
    p += 5;
  }
  return 0;
}

bool IsBlockCloser(int32_t tag) {
  return tag == oqtDIV || tag == oqtTABLE || tag == oqtTD || tag == oqtTH || tag == oqtTR;
}

// How far down the open elements an end tag (or a list item) looks for the element it closes.
constexpr size_t MaxEndTagSearch = 256;

}  // namespace

// --- nodes ------------------------------------------------------------------------------------

TKivHtmlDOMNode::TKivHtmlDOMNode(TKivDOMNode* parent) : TKivDOMNode(parent) {}

TKivDOMNode* TKivHtmlDOMNode::CreateNode(TKivDOMNode* parent) {
  auto* n = new TKivHtmlDOMNode(parent);
  if (auto* p = dynamic_cast<TKivHtmlDOMNode*>(parent)) n->FIndex = p->FElementCount++;
  return n;
}

TKivHtmlDOMNode* TKivHtmlDOMNode::AddTextChild(const UString& text) {
  auto* n = new TKivHtmlDOMNode(this);
  n->SetQName(u"text");
  n->SetContent(text);
  Insert(n);
  return n;
}

TKivHtmlDOMNode* TKivHtmlDOMNode::FindParent(uint8_t tag) const {
  for (TKivHtmlDOMNode* p = HtmlParent(); p; p = p->HtmlParent())
    if (p->FHtmlTag == tag) return p;
  return nullptr;
}

TKivHtmlDOMNode* TKivHtmlDOMNode::FindParentWithClass(UStringView cls) const {
  for (TKivHtmlDOMNode* p = HtmlParent(); p; p = p->HtmlParent()) {
    TKivDOMAttribute* a = p->Attributes().Find(u"class");
    if (!a) continue;
    UStringView v = a->Value();
    size_t start = 0;
    while (start <= v.size()) {
      size_t blank = v.find(u' ', start);
      size_t end = blank == UStringView::npos ? v.size() : blank;
      if (LowerCase(Trim(v.substr(start, end - start))) == cls) return p;
      start = end + 1;
    }
  }
  return nullptr;
}

TKivHtmlDOMNode* TKivHtmlDOMNode::FindParentWithId(UStringView id) const {
  for (TKivHtmlDOMNode* p = HtmlParent(); p; p = p->HtmlParent()) {
    TKivDOMAttribute* a = p->Attributes().Find(u"id");
    if (a && a->Value() == id) return p;
  }
  return nullptr;
}

TKivHtmlDOMNode* TKivHtmlDOMNode::FirstChild() const { return Count() > 0 ? Items(0) : nullptr; }

TKivHtmlDOMNode* TKivHtmlDOMNode::GetNthChild(int32_t n) const {
  if (n < 0 || n >= FElementCount) return nullptr;
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->FIndex == n) return Items(i);
  return nullptr;
}

TKivHtmlDOMNode* TKivHtmlDOMNode::PrevSiblingNotText() const {
  for (TKivDOMNode* s = PrevSibling(); s; s = s->PrevSibling()) {
    auto* h = static_cast<TKivHtmlDOMNode*>(s);
    if (!h->IsText()) return h;
  }
  return nullptr;
}

bool TKivHtmlDOMNode::ContentIsWhitespaceOrCRLF() const { return HtmlIsOnlyWhitespaceOrCRLF(Content()); }

// --- the DOM ----------------------------------------------------------------------------------

TQuarnHtmlDOM::TQuarnHtmlDOM(TOqCSS* css) : FCSS(css) {
  SetPreserveSpaces(true);
  SetHtmlRawMode(true);
  SetDecodeEnteties(false);
  SetDecodeUTF8(false);  // the DOM decodes text itself, as decided for the load
}

int TQuarnHtmlDOM::CodePageOfCharset(std::string_view name) {
  std::string n;
  for (char c : name) n += Fold(c);
  if (n == "utf-8" || n == "utf8" || n == "unicode-1-1-utf-8" || n == "utf-16" || n == "utf-16le" ||
      n == "utf-16be")
    return 65001;  // 16-bit text reaches the DOM as UTF-8
  if (n == "iso-8859-1" || n == "iso8859-1" || n == "latin1" || n == "l1" || n == "us-ascii" ||
      n == "ascii" || n == "iso_8859-1" || n == "cp1252" || n == "x-cp1252")
    return 1252;
  auto number = [&n](std::string_view prefix) -> int {
    if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) return 0;
    int v = 0;
    for (size_t i = prefix.size(); i < n.size(); ++i) {
      if (n[i] < '0' || n[i] > '9' || v > 100000) return 0;
      v = v * 10 + (n[i] - '0');
    }
    return v;
  };
  int cp = 0;
  if (int w = number("windows-"))
    cp = w;
  else if (int c = number("cp"))
    cp = c;
  else if (int i = number("iso-8859-"))
    cp = i == 1 ? 1252 : 28590 + i;
  else if (n == "shift_jis" || n == "sjis" || n == "x-sjis")
    cp = 932;
  else if (n == "gb2312" || n == "gbk")
    cp = 936;
  else if (n == "euc-kr")
    cp = 949;
  else if (n == "big5")
    cp = 950;
  else if (n == "koi8-r")
    cp = 20866;
  else if (n == "macintosh")
    cp = 10000;
  return cp > 0 && IsCodePageSupported(cp) ? cp : 0;
}

void TQuarnHtmlDOM::Decide(std::string_view head, TStream& stream, int64_t pos, int64_t size) {
  int bom = 0;
  if (DetectBOM(head, bom) != teAnsi) {
    FCodePage = 65001;  // UTF-16 is transcoded to UTF-8 by the reader
    FCharsetSource = hcsBOM;
    return;
  }
  if (int cp = PrescanCharset(head.substr(0, std::min<size_t>(head.size(), 1024)))) {
    FCodePage = cp;
    FCharsetSource = hcsMeta;
    return;
  }
  if (FDefaultCodePage > 0) {
    FCodePage = IsCodePageSupported(FDefaultCodePage) ? FDefaultCodePage : 1252;
    FCharsetSource = hcsCaller;
    return;
  }
  // Well-formed UTF-8 reads as UTF-8; anything else as Windows-1252.
  std::string all(static_cast<size_t>(size), '\0');
  stream.SetPosition(pos);
  int64_t got = size > 0 ? stream.Read(all.data(), size) : 0;
  all.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  FCodePage = IsValidUtf8(all) ? 65001 : 1252;
  FCharsetSource = hcsDetected;
}

void TQuarnHtmlDOM::Clear() {
  TKivSimpleDOM::Clear();
  HtmlRoot()->FElementCount = 0;  // a new load numbers the top-level elements from 0 again
}

int64_t TQuarnHtmlDOM::LoadFromStreamHtml(TStream& stream) {
  FDoctype.clear();
  FCodePage = 65001;
  FCharsetSource = hcsNone;
  int64_t pos = stream.Position();
  int64_t size = stream.Size() - pos;
  UString lead;
  bool markup = true;
  if (size > 0 && size <= Limits().MaxStreamSize) {
    std::string head(static_cast<size_t>(std::min<int64_t>(size, 1024)), '\0');
    int64_t got = stream.Read(head.data(), static_cast<int64_t>(head.size()));
    head.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
    Decide(head, stream, pos, size);
    int bom = 0;
    if (DetectBOM(head, bom) == teAnsi || head.rfind("\xEF\xBB\xBF", 0) == 0) {
      stream.SetPosition(pos);
      std::string all(static_cast<size_t>(size), '\0');
      all.resize(static_cast<size_t>(std::max<int64_t>(stream.Read(all.data(), size), 0)));
      markup = LeadingText(all, lead);
    }
    stream.SetPosition(pos);
  }
  if (!markup) {
    // Text without a single tag is a page of that text.
    Clear();
    HtmlRoot()->SetContent(lead);
    return size;
  }
  int64_t n = TKivSimpleDOM::LoadFromStreamHtml(stream);
  // The markup reader hands text to the tags before it: the text in front of the first one has
  // none. It is the first text of the page.
  if (!lead.empty()) HtmlRoot()->SetContent(lead + HtmlRoot()->Content());
  return n;
}

// The text in front of the first element, after a byte-order mark, white space, the document
// type, comments and processing instructions; false when the page holds no tag at all (its text
// is then the whole page).
bool TQuarnHtmlDOM::LeadingText(std::string_view AAll, UString& ALead) const {
  size_t p = AAll.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  const size_t start = p;
  for (;;) {
    while (p < AAll.size() && (AAll[p] == ' ' || AAll[p] == '\t' || AAll[p] == '\r' || AAll[p] == '\n')) ++p;
    if (AAll.compare(p, 4, "<!--") == 0) {
      size_t e = AAll.find("-->", p + 4);
      p = e == std::string_view::npos ? AAll.size() : e + 3;
    } else if (AAll.compare(p, 2, "<!") == 0 || AAll.compare(p, 2, "<?") == 0) {
      size_t e = AAll.find('>', p);
      p = e == std::string_view::npos ? AAll.size() : e + 1;
    } else {
      break;
    }
  }
  const bool markup = AAll.find('<', start) != std::string_view::npos;
  if (!markup) p = start;
  size_t lt = AAll.find('<', p);
  std::string text(AAll.substr(p, lt == std::string_view::npos ? std::string_view::npos : lt - p));
  text.resize(KivDecodeEntities(text.data(), text.size()));
  ALead = Decode(text);
  return markup;
}

UString TQuarnHtmlDOM::Decode(std::string_view bytes) const {
  UString r = FCodePage == 65001 ? Utf8ToUtf16(bytes) : CodePageToUtf16(bytes, FCodePage);
  std::replace(r.begin(), r.end(), u'\0', u'\xFFFD');
  return r;
}

TKivDOMNode* TQuarnHtmlDOM::CreateRoot() {
  auto* root = new TKivHtmlDOMNode(nullptr);
  root->FHtmlTag = oqtDOCUMENT;
  return root;
}

int32_t TQuarnHtmlDOM::GetAttributeId(UStringView name) { return QuarnHAttributeIdOf(name); }

void TQuarnHtmlDOM::AttachText(TKivHtmlDOMNode* node) {
  if (!FHasText) return;
  node->AddTextChild(Decode(TextView()));
  FHasText = false;
}

TKivHtmlDOMNode* TQuarnHtmlDOM::Target() const {
  size_t at = std::min<size_t>(FStack.size() - 1, static_cast<size_t>(QuarnHtmlMaxDepth));
  return static_cast<TKivHtmlDOMNode*>(FStack[at]);
}

void TQuarnHtmlDOM::Close() {
  if (FStack.size() > 1) FStack.pop_back();
}

void TQuarnHtmlDOM::BeforeAddNode(UStringView qname) {
  if (FStack.size() <= 1) return;
  // A list item ends the item of the same list left open before it: items are siblings.
  if (QuarnHTagIdOf(qname) == oqtLI) {
    const size_t lowest = FStack.size() > MaxEndTagSearch ? FStack.size() - MaxEndTagSearch : 1;
    for (size_t i = FStack.size(); i-- > lowest;) {
      uint8_t open = static_cast<TKivHtmlDOMNode*>(FStack[i])->FHtmlTag;
      if (open == oqtOL || open == oqtUL) break;
      if (open != oqtLI) continue;
      FStack.resize(i);  // the text after the new item's start tag is its own
      break;
    }
  }
  // Without a document type, a block opening inside a paragraph or heading closes it first.
  if (!FDoctype.empty()) return;
  if (!IsBlockCloser(QuarnHTagIdOf(qname)) || !QuarnIsHtmlParaOrHeading(Open()->FHtmlTag)) return;
  AttachText(Target());
  Close();
}

void TQuarnHtmlDOM::BeginTag() {
  UString name = LowerCase(QName());
  if (FStack.empty()) FStack.push_back(Root());
  BeforeAddNode(name);
  // Beyond the depth bound an element attaches to the element at that depth; the stack still
  // grows so that end tags close what they opened.
  auto* node = static_cast<TKivHtmlDOMNode*>(Target()->AddChild(name));
  int32_t tag = QuarnHTagIdOf(name);
  node->FHtmlTag = tag < 0 ? QuarnHTagNotFound : static_cast<uint8_t>(tag);
  if (FHasText) node->SetContent(Decode(TextView()));
  TKivXMLAttributeList& attrs = Attributes();
  for (int32_t i = 0; i < attrs.Count(); ++i) {
    UString attrName = attrs.GetAttributes(i);
    UString value = attrs.IsSliced(i) ? Decode(attrs.ValueView(i)) : attrs.GetValues(i);
    HtmlCheckText(value);
    node->Attributes().Add(attrName, value, GetAttributeId(attrName));
  }
  if (tag == oqtMETA && FCharsetSource != hcsBOM) {
    // A declaration met here switches the decoding of the text that follows.
    for (int32_t i = 0; i < attrs.Count(); ++i) {
      const UString& n = attrs.GetAttributes(i);
      if (!SameText(n, u"charset") && !SameText(n, u"content")) continue;
      std::string v =
          Utf16ToUtf8(SameText(n, u"charset") ? u"charset=" + attrs.GetValues(i) : attrs.GetValues(i));
      if (int cp = CharsetIn(v)) {
        FCodePage = cp;
        FCharsetSource = hcsMeta;
      }
    }
  }
  if (!QuarnHIsVoidTag(tag)) FStack.push_back(node);
  FHasText = false;
}

void TQuarnHtmlDOM::EndTag() {
  if (FStack.size() <= 1) {
    AttachText(HtmlRoot());  // a stray end tag at the top: its text is kept
    return;
  }
  UString name = LowerCase(QName());
  // An end tag closes the element it names and whatever was left open inside it (an item whose
  // end tag was left out ends with its list). One that names no open element is stray: only
  // its text is kept.
  // The search looks a bounded way down, so that stray end tags under deep nesting stay cheap;
  // below that bound an end tag closes the innermost element, as it always did.
  size_t match = 0;
  const size_t lowest = FStack.size() > MaxEndTagSearch ? FStack.size() - MaxEndTagSearch : 1;
  for (size_t i = FStack.size(); i-- > lowest;)
    if (FStack[i]->QName() == name) {
      match = i;
      break;
    }
  if (match == 0 && lowest > 1) match = FStack.size() - 1;
  if (match == 0) {
    AttachText(Target());
    return;
  }
  FStack.resize(match);
  AttachText(Target());
}

void TQuarnHtmlDOM::Comment() {
  std::string_view raw = FComment.View();
  UString text = Trim(Decode(raw));
  if (FDoctype.empty() && StartsText(u"DOCTYPE", text)) FDoctype = text;
  if (FCSS && FStack.size() > 1 && Open()->FHtmlTag == oqtSTYLE) {
    // Producers of XHTML wrap the sheet in a CDATA section around the comment: its markers are
    // no part of the rules.
    if (StartsText(u"[CDATA[", text)) text = Trim(UStringView(text).substr(7));
    if (StartsText(u"<!--", text)) text = Trim(UStringView(text).substr(4));
    TOqCSSParser parser(FCSS);
    parser.Parse(text);
  }
}

}  // namespace quarn
