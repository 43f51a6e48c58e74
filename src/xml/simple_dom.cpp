#include "xml/simple_dom.h"

#include <cmath>

#include "base/char_pos.h"
#include "base/output_file.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"
#include "xml/xml_utils.h"
#include "xml/xml_writer.h"

namespace quarn {

// --- attributes ----------------------------------------------------------------------------

int32_t TKivDOMAttribute::AsInteger() const { return XmlStrToIntDef(FValue, 0); }

std::string TKivDOMAttribute::AsBase64() const {
  std::string bytes;
  bytes.reserve(FValue.size());
  for (UChar c : FValue) bytes.push_back(static_cast<char>(c & 0xFF));
  return KIVDecodeBase64(bytes);
}

TKivDOMAttribute* TKivDOMAttributes::Add(const UString& name, const UString& value) {
  auto* a = new TKivDOMAttribute(name, value);
  FItems.Add(a);
  return a;
}
TKivDOMAttribute* TKivDOMAttributes::Add(const UString& name, int32_t value) {
  return Add(name, XmlIntToStr(value));
}
TKivDOMAttribute* TKivDOMAttributes::Add(const UString& name, bool value) {
  return Add(name, XmlBoolToStr(value));
}
TKivDOMAttribute* TKivDOMAttributes::Add(const UString& name, double value) {
  return Add(name, XmlFloatToStr(value));
}
TKivDOMAttribute* TKivDOMAttributes::Add(const UString& name, const UString& value, int32_t id) {
  TKivDOMAttribute* a = Add(name, value);
  a->SetId(id);
  return a;
}

TKivDOMAttribute* TKivDOMAttributes::Update(const UString& name, const UString& value) {
  TKivDOMAttribute* a = Find(name);
  if (!a) return Add(name, value);
  a->SetValue(value);
  return a;
}
TKivDOMAttribute* TKivDOMAttributes::Update(const UString& name, int32_t value) {
  return Update(name, XmlIntToStr(value));
}
TKivDOMAttribute* TKivDOMAttributes::Update(const UString& name, bool value) {
  return Update(name, XmlBoolToStr(value));
}
TKivDOMAttribute* TKivDOMAttributes::Update(const UString& name, double value) {
  double r = std::nearbyint(value);  // the default rounding mode takes halves to even
  if (!(r >= INT32_MIN && r <= INT32_MAX)) r = 0;
  return Update(name, static_cast<int32_t>(r));
}

TKivDOMAttribute* TKivDOMAttributes::Find(UStringView name) const {
  for (TKivDOMAttribute* a : FItems)
    if (a->Name() == name) return a;
  return nullptr;
}

UString TKivDOMAttributes::FindValue(UStringView name) const {
  TKivDOMAttribute* a = Find(name);
  return a ? a->Value() : UString();
}

UString TKivDOMAttributes::FindDef(UStringView name, const UString& def) const {
  TKivDOMAttribute* a = Find(name);
  return a ? a->Value() : def;
}

int32_t TKivDOMAttributes::FindValueInt(UStringView name) const { return FindValueIntDef(name, 0); }

int32_t TKivDOMAttributes::FindValueIntDef(UStringView name, int32_t def) const {
  TKivDOMAttribute* a = Find(name);
  return a ? XmlStrToIntDef(a->Value(), 0) : def;
}

double TKivDOMAttributes::FindValueFloat(UStringView name) const { return FindValueFloatDef(name, 0); }

double TKivDOMAttributes::FindValueFloatDef(UStringView name, double def) const {
  TKivDOMAttribute* a = Find(name);
  return a ? XmlStrToFloatDef(a->Value(), 0) : def;
}

bool TKivDOMAttributes::FindValueBool(UStringView name) const {
  TKivDOMAttribute* a = Find(name);
  return a && (LowerCase(a->Value()) == u"true" || a->Value() == u"1");
}

bool TKivDOMAttributes::FindValueBoolDef(UStringView name, bool def) const {
  TKivDOMAttribute* a = Find(name);
  return a ? XmlStrToBoolDef(a->Value(), def) : def;
}

bool TKivDOMAttributes::EqualValue(UStringView name, UStringView matchPrefix, UStringView value) const {
  TKivDOMAttribute* a = Find(name);
  if (!a || a->Value().empty()) return false;
  UString rest = a->Value();
  while (!rest.empty()) {
    UString item = SplitAtChar(u' ', rest);
    if (item.empty()) continue;
    if (UString(matchPrefix) + item == value) return true;
  }
  return false;
}

void TKivDOMAttributes::Assign(const TKivDOMAttributes& source) {
  if (&source == this) return;
  Clear();
  for (TKivDOMAttribute* a : source.FItems) Add(a->Name(), a->Value());
}

void TKivDOMAttributes::Assign(UStringView text) {
  UString rest = Trim(text);
  while (!rest.empty()) {
    UString token = Trim(SplitAtChar(u' ', rest));
    UString value = token;
    UString name = Trim(SplitAtChar(u'=', value));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (!name.empty() && !value.empty()) Add(name, value);
  }
}

std::unique_ptr<TKivDOMAttributes> TKivDOMAttributes::Clone() const {
  auto c = std::make_unique<TKivDOMAttributes>();
  c->Assign(*this);
  return c;
}

UString TKivDOMAttributes::AsText() const {
  UString r;
  for (TKivDOMAttribute* a : FItems) r += Format(u"%s=\"%s\" ", a->Name(), a->Value());
  return r;
}

// --- nodes ---------------------------------------------------------------------------------

TKivDOMNode::TKivDOMNode(TKivDOMNode* parent)
    : FParent(parent), FAttributes(std::make_unique<TKivDOMAttributes>()) {}

TKivDOMNode::~TKivDOMNode() = default;

TKivDOMNode* TKivDOMNode::CreateNode(TKivDOMNode* parent) { return new TKivDOMNode(parent); }

TKivDOMNode* TKivDOMNode::AddChild(const UString& qname) {
  TKivDOMNode* n = CreateNode(this);
  n->FQName = qname;
  FChilds.Add(n);
  return n;
}

TKivDOMNode* TKivDOMNode::AddChild(const UString& qname, const UString& content) {
  TKivDOMNode* n = AddChild(qname);
  n->FContent = content;
  return n;
}

TKivDOMNode* TKivDOMNode::AddChild(const UString& qname, double content) {
  return AddChild(qname, XmlFloatToStr(content));
}

TKivDOMNode* TKivDOMNode::AddChild(const UString& qname, bool content) {
  return AddChild(qname, UString(content ? u"true" : u"false"));
}

TKivDOMAttribute* TKivDOMNode::CheckAttribute(const UString& qname, const UString& defaultValue) {
  TKivDOMAttribute* a = FAttributes->Find(qname);
  return a ? a : FAttributes->Add(qname, defaultValue);
}

TKivDOMNode* TKivDOMNode::FindChild(UStringView name) const {
  for (TKivDOMNode* c : FChilds)
    if (c->FQName == name) return c;
  return nullptr;
}

TKivDOMNode* TKivDOMNode::AddOrGetChild(const UString& qname) {
  TKivDOMNode* n = Find(qname, false);
  return n ? n : AddChild(qname);
}

int32_t TKivDOMNode::DeleteChildAll(UStringView name) {
  int32_t n = 0;
  for (int32_t i = FChilds.Count() - 1; i >= 0; --i)
    if (FChilds[i]->FQName == name) {
      FChilds.Delete(i);
      ++n;
    }
  return n;
}

bool TKivDOMNode::DeleteChildFirst(UStringView name) {
  for (int32_t i = 0; i < FChilds.Count(); ++i)
    if (FChilds[i]->FQName == name) {
      FChilds.Delete(i);
      return true;
    }
  return false;
}

bool TKivDOMNode::DeleteChildFirst(std::span<const UString> names) {
  bool any = false;
  for (const UString& n : names) any = DeleteChildFirst(n) || any;
  return any;
}

TKivDOMNode* TKivDOMNode::Detach(int32_t index) { return FChilds.ExtractAt(index); }

void TKivDOMNode::Insert(TKivDOMNode* node) {
  node->FParent = this;
  FChilds.Add(node);
}

TKivDOMNode* TKivDOMNode::Find(UStringView path, bool required) const {
  const TKivDOMNode* n = this;
  UString rest(path);
  for (;;) {
    UString remaining = rest;
    UString part = SplitAtChar(u'/', rest);
    TKivDOMNode* c = n->FindChild(part);
    if (!c) {
      if (required) throw Exception(Format(u"XML error: Can not find expected node \"%s\"", remaining));
      return nullptr;
    }
    if (rest.empty() && remaining.find(u'/') == UString::npos) return c;
    if (rest.empty()) return c;  // a path ending in '/'
    n = c;
  }
}

bool TKivDOMNode::Find(UStringView path, TKivDOMNode*& node) const {
  node = Find(path, false);
  return node != nullptr;
}

int32_t TKivDOMNode::Find(std::span<const UString> names, bool required, TKivDOMNode*& node) const {
  for (size_t i = 0; i < names.size(); ++i) {
    node = FindChild(names[i]);
    if (node) return static_cast<int32_t>(i);
  }
  node = nullptr;
  if (required) throw Exception("Can not find expected node");
  return -1;
}

std::unique_ptr<TKivDOMNodeList> TKivDOMNode::FindAll(UStringView path) const {
  std::vector<const TKivDOMNode*> level{this};
  UString rest(path);
  auto result = std::make_unique<TKivDOMNodeList>();
  for (;;) {
    UString part = SplitAtChar(u'/', rest);
    std::vector<const TKivDOMNode*> next;
    for (const TKivDOMNode* n : level)
      for (TKivDOMNode* c : n->FChilds)
        if (c->FQName == part) next.push_back(c);
    if (rest.empty()) {
      for (const TKivDOMNode* n : next) result->Add(const_cast<TKivDOMNode*>(n));
      return result;
    }
    if (next.empty()) return result;
    level = std::move(next);
  }
}

TKivDOMNode* TKivDOMNode::FindChildWithAttrValue(UStringView attribute, UStringView value) const {
  for (TKivDOMNode* c : FChilds)
    if (c->FAttributes->FindValue(attribute) == value) return c;
  return nullptr;
}

UString TKivDOMNode::GetContent(UStringView path) const {
  TKivDOMNode* n = Find(path, false);
  return n ? n->FContent : UString();
}

int32_t TKivDOMNode::FindIndex() const { return FParent ? FParent->FChilds.IndexOf(this) : -1; }

TKivDOMNode* TKivDOMNode::NextSibling() const {
  int32_t i = FindIndex();
  if (i < 0 || i + 1 >= FParent->Count()) return nullptr;
  return FParent->FChilds[i + 1];
}

TKivDOMNode* TKivDOMNode::PrevSibling() const {
  int32_t i = FindIndex();
  if (i <= 0) return nullptr;
  return FParent->FChilds[i - 1];
}

TKivDOMNode* TKivDOMNode::Clone() const {
  TKivDOMNode* c = const_cast<TKivDOMNode*>(this)->CreateNode(nullptr);
  c->FParent = FParent;
  c->FQName = FQName;
  c->FContent = FContent;
  c->FAttributes->Assign(*FAttributes);
  for (TKivDOMNode* child : FChilds) {
    TKivDOMNode* cc = child->Clone();
    cc->FParent = c;
    c->FChilds.Add(cc);
  }
  return c;
}

int32_t TKivDOMNode::AsInteger() const {
  int32_t v = 0;
  return XmlTryStrToInt(FContent, v) ? v : 0;
}
void TKivDOMNode::SetAsInteger(int32_t v) { FContent = XmlIntToStr(v); }

double TKivDOMNode::AsFloat() const {
  double v = 0;
  return XmlTryStrToFloat(FContent, v) ? v : 0.0;
}
void TKivDOMNode::SetAsFloat(double v) { FContent = XmlFloatToStr(v); }

bool TKivDOMNode::AsBoolean() const {
  UString l = LowerCase(FContent);
  return l == u"true" || l == u"1";
}
void TKivDOMNode::SetAsBoolean(bool v) { FContent = XmlBoolToStr(v); }

TDateTime TKivDOMNode::AsDateTime() const {
  TDateTime v = 0;
  return XmlTryStrToDateTime(FContent, v) ? v : 0.0;
}
void TKivDOMNode::SetAsDateTime(TDateTime v) { FContent = XmlDateTimeToStr(v); }

// --- the DOM -------------------------------------------------------------------------------

TKivSimpleDOM::TKivSimpleDOM() = default;

TKivSimpleDOM::~TKivSimpleDOM() = default;

TKivDOMNode* TKivSimpleDOM::Root() {
  // Made on first use, not in the constructor, so a subclass's CreateRoot is the one called.
  if (!FRoot) {
    FRoot.reset(CreateRoot());
    FRoot->SetQName(u"__ROOT__");
  }
  return FRoot.get();
}

TKivDOMNode* TKivSimpleDOM::CreateRoot() { return new TKivDOMNode(nullptr); }
int32_t TKivSimpleDOM::GetAttributeId(UStringView) { return -1; }
void TKivSimpleDOM::BeforeAddNode(UStringView) {}

void TKivSimpleDOM::Clear() {
  TKivReadXML::Clear();
  FStack.clear();
  Root()->Clear();
}

int64_t TKivSimpleDOM::Load(TStream& stream, bool html) {
  Clear();
  FHtml = html;
  FStack.push_back(Root());
  int64_t n = 0;
  // XML loads decode entities in element text (so a save escapes them exactly once); the
  // HTML DOM decodes its own, larger entity set.
  SetDecodeEnteties(!html);
  try {
    n = html ? TKivReadXML::LoadFromStreamHtml(stream) : TKivReadXML::LoadFromStream(stream);
  } catch (...) {
    FStack.clear();
    throw;
  }
  FStack.clear();
  return n;
}

int64_t TKivSimpleDOM::LoadFromStream(TStream& stream) { return Load(stream, false); }
int64_t TKivSimpleDOM::LoadFromStreamHtml(TStream& stream) { return Load(stream, true); }

int64_t TKivSimpleDOM::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
  return LoadFromStream(f);
}

int64_t TKivSimpleDOM::LoadFromString(UStringView s) {
  TBytesStream m(Utf16ToUtf8(s));
  return LoadFromStream(m);
}

int64_t TKivSimpleDOM::LoadFromBuffer(const char* buf, int64_t maxSize) {
  // The XML text ends at the first NUL or other control byte (binary data may follow it).
  // TAB is XML whitespace and bytes above 127 are UTF-8, so neither cuts a document short.
  int64_t n = 0;
  while (n < maxSize) {
    unsigned char c = static_cast<unsigned char>(buf[n]);
    if (!(c == '\n' || c == '\r' || c == '\t' || (c >= ' ' && c <= '~') || c >= 0x80)) break;
    ++n;
  }
  TBytesStream m(std::string_view(buf, static_cast<size_t>(n)));
  LoadFromStream(m);
  return n;
}

void TKivSimpleDOM::BeginTag() {
  UString qname = QName();
  BeforeAddNode(qname);
  if (FStack.empty()) FStack.push_back(Root());  // an HTML subclass may have closed everything
  if (static_cast<int32_t>(FStack.size()) > Limits().MaxDepth)
    throw EOutOfResources(Format("XML elements nested too deeply (limit %d)", Limits().MaxDepth));
  TKivDOMNode* node = FStack.back()->AddChild(qname);
  if (HasText()) {
    UString t = Text();
    node->SetContent(PreserveSpaces() ? t : Trim(t));
  }
  TKivXMLAttributeList& attrs = Attributes();
  for (int32_t i = 0; i < attrs.Count(); ++i) {
    const UString& name = attrs.GetAttributes(i);
    UString value = attrs.GetValues(i);
    HtmlCheckText(value);
    node->Attributes().Add(name, value, GetAttributeId(name));
  }
  FStack.push_back(node);
}

void TKivSimpleDOM::EndTag() {
  // The root stays on the stack until the load ends: a stray end tag cannot take it off.
  if (FStack.size() <= 1) {
    if (FHtml) return;
    throw Exception(Format(u"XML error: end tag \"%s\" without an open element", QName()));
  }
  FStack.pop_back();
}

namespace {

void WriteNode(TKivWriteXML& w, const TKivDOMNode* n) {
  const TKivDOMAttributes& a = n->Attributes();
  for (int32_t i = 0; i < a.Count(); ++i) w.AddAttribute(a.GetItems(i)->Name(), a.GetItems(i)->Value());
  if (n->Count() == 0) {
    w.SetText(n->Content());
    w.SimpleTag(n->QName());
    return;
  }
  w.BeginTag(n->QName());
  for (int32_t i = 0; i < n->Count(); ++i) WriteNode(w, n->GetItems(i));
  w.EndTag();
}

}  // namespace

void TKivSimpleDOM::SaveToStream(TStream& stream) {
  TKivWriteXML w;
  w.SaveToStream(stream);
  if (Root()->Count() > 0) WriteNode(w, Root()->GetItems(0));
}

void TKivSimpleDOM::SaveToFile(const std::string& fileName) {
  TQuarnOutputFile out(fileName);
  SaveToStream(out.Stream());
  out.Commit();
}

UString TKivSimpleDOM::SaveToString() {
  TMemoryStream m;
  SaveToStream(m);
  return Utf8ToUtf16(m.DataString());
}

bool TKivSimpleDOM::Empty() { return Root()->Count() == 0; }

}  // namespace quarn
