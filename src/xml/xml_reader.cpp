#include "xml/xml_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"

namespace quarn {

namespace {

constexpr size_t kPadding = 16;  // zero bytes after the data so look-ahead tests stay inside
// Texts from this size on are mapped from the system, so that ReleaseScanned can give their
// scanned pages back; below it the heap serves them.
constexpr size_t kMapTextFrom = size_t{1} << 20;
// What ReleaseScanned keeps before the last start tag: a margin for anything of the element
// just ended that a caller may still look at.
constexpr size_t kKeepBehind = size_t{64} << 10;
// A mapped text is laid in 2 MB (huge) pages where it fills them: one fault then brings in 512
// pages, where the pages one by one cost hundreds of faults for a 2 MB document part, on a virtual
// machine five to ten times the time of the huge ones.
constexpr size_t kTextHugePage = size_t{2} << 20;
// The least ReleaseScanned gives back at once, in whole huge pages (a huge page given back in part
// keeps all of its memory until the kernel splits it). Each release is a system call that makes
// the kernel flush the address translations of the range, on a virtual machine a costly exit:
// given back a page or two at a time after each paragraph, a 2 MB document part took hundreds of
// them, a sixth of a conversion's time. In steps of this size the text held beside the model grows
// by at most this much.
constexpr size_t kReleaseStep = kTextHugePage;

// The buffer a load scans: from the heap, or mapped for a large text.
class TLoadText {
 public:
  TLoadText() = default;
  TLoadText(const TLoadText&) = delete;
  TLoadText& operator=(const TLoadText&) = delete;
  ~TLoadText() { Free(); }
  char* Allocate(size_t n) {
    Free();
    if (n >= kMapTextFrom) {
      // Mapped a huge page longer, then cut to start on a huge page's boundary.
      static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
      const size_t length = (n + page - 1) / page * page;
      void* p =
          mmap(nullptr, length + kTextHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p != MAP_FAILED) {
        const auto begin = reinterpret_cast<uintptr_t>(p);
        const uintptr_t aligned = (begin + kTextHugePage - 1) & ~uintptr_t{kTextHugePage - 1};
        if (aligned > begin) munmap(p, aligned - begin);
        if (begin + kTextHugePage > aligned)
          munmap(reinterpret_cast<void*>(aligned + length), begin + kTextHugePage - aligned);
        FData = reinterpret_cast<char*>(aligned);
        FSize = length;
        FMapped = true;
#ifdef MADV_HUGEPAGE
        if (length >= kTextHugePage) madvise(FData, length / kTextHugePage * kTextHugePage, MADV_HUGEPAGE);
#endif
        return FData;
      }
    }
    FData = new char[n];
    FSize = n;
    return FData;
  }
  void Free() {
    if (FMapped)
      munmap(FData, FSize);
    else
      delete[] FData;
    FData = nullptr;
    FSize = 0;
    FMapped = false;
  }
  char* Data() const { return FData; }
  bool Mapped() const { return FMapped; }

 private:
  char* FData = nullptr;
  size_t FSize = 0;
  bool FMapped = false;
};

inline bool IsWs(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool IsHtmlBreak(char c) { return c == ' ' || c == '\n' || c == '\r'; }

[[noreturn]] void ThrowEof() { throw Exception("Unexcpected end of file in XML"); }

inline bool IsRefNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '_' ||
         c == '-' || c == '.';
}

// Characters XML allows in a document.
inline bool IsXmlChar(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

size_t PutUtf8(char* out, uint32_t cp) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// The code point of a numeric reference name ("#60", "#x3C"), or UINT32_MAX when it is not one.
uint32_t NumericRef(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return UINT32_MAX;
  bool hex = name[1] == 'x' || name[1] == 'X';
  size_t i = hex ? 2 : 1;
  if (i >= name.size()) return UINT32_MAX;
  uint32_t v = 0;
  for (; i < name.size(); ++i) {
    const int d = DigitValue(static_cast<unsigned char>(name[i]), hex);
    if (d < 0) return UINT32_MAX;
    v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    if (v > 0x10FFFF) return UINT32_MAX;
  }
  return v;
}

// Counts line feeds in [from, to).
int32_t CountLF(const char* from, const char* to) {
  int32_t n = 0;
  while (from < to) {
    const void* f = std::memchr(from, '\n', static_cast<size_t>(to - from));
    if (!f) break;
    ++n;
    from = static_cast<const char*>(f) + 1;
  }
  return n;
}

char* Find3(char* p, char* e, const char* pat) {
  while (p + 2 < e) {
    char* f = static_cast<char*>(std::memchr(p, pat[0], static_cast<size_t>(e - p - 2)));
    if (!f) return nullptr;
    if (f[1] == pat[1] && f[2] == pat[2]) return f;
    p = f + 1;
  }
  return nullptr;
}

// UTF-16 input, told by its byte-order mark or, without one, by the "<?" of an XML declaration
// in 16-bit units. Returns the UTF-8 form of the text after the mark, or false for other input.
bool TranscodeUtf16(const char* p, size_t n, std::string& out) {
  auto byte = [p](size_t i) { return static_cast<uint8_t>(p[i]); };
  if (n < 4) return false;
  bool big;
  size_t start = 0;
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    big = false, start = 2;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    big = true, start = 2;
  } else if (byte(0) == '<' && byte(1) == 0 && byte(2) == '?' && byte(3) == 0) {
    big = false;
  } else if (byte(0) == 0 && byte(1) == '<' && byte(2) == 0 && byte(3) == '?') {
    big = true;
  } else {
    return false;
  }
  UString units((n - start) / 2, u'\0');  // an odd last byte is no unit and is dropped
  for (size_t i = 0; i < units.size(); ++i) {
    uint8_t a = byte(start + 2 * i), b = byte(start + 2 * i + 1);
    units[i] = static_cast<UChar>(big ? (a << 8 | b) : (b << 8 | a));
  }
  out = Utf16ToUtf8(units);  // unpaired surrogates become U+FFFD
  return true;
}

bool StartsWith(const char* p, const char* e, std::string_view s) {
  return static_cast<size_t>(e - p) >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
}

}  // namespace

size_t KivDecodeEntities(char* p, size_t n) {
  char* amp = static_cast<char*>(std::memchr(p, '&', n));
  if (!amp) return n;
  size_t r = static_cast<size_t>(amp - p), w = r;
  constexpr size_t kMaxName = 32;
  while (r < n) {
    char c = p[r];
    if (c != '&') {
      p[w++] = c;
      ++r;
      continue;
    }
    size_t k = r + 1;
    while (k < n && k - r <= kMaxName && IsRefNameChar(p[k])) ++k;
    if (k >= n || p[k] != ';' || k == r + 1) {
      p[w++] = '&';  // not a reference: the '&' stays as it is
      ++r;
      continue;
    }
    std::string_view name(p + r + 1, k - r - 1);
    char one = 0;
    if (name == "lt")
      one = '<';
    else if (name == "gt")
      one = '>';
    else if (name == "amp")
      one = '&';
    else if (name == "apos")
      one = '\'';
    else if (name == "quot")
      one = '"';
    if (one) {
      p[w++] = one;
    } else {
      uint32_t cp = NumericRef(name);
      // References to characters XML forbids, and unknown names, are dropped whole.
      if (cp != UINT32_MAX && IsXmlChar(cp)) {
        char tmp[4];
        size_t len = PutUtf8(tmp, cp);
        std::memcpy(p + w, tmp, len);
        w += len;
      }
    }
    r = k + 1;
  }
  return w;
}

// --- attribute list ------------------------------------------------------------------------

TKivXmlAttribute& TKivXMLAttributeList::Entry(int32_t index) {
  if (index < 0 || index >= FCount) ThrowListIndexError(index);
  return (*FAttributes)[static_cast<size_t>(index)];
}

const TKivXmlAttribute& TKivXMLAttributeList::Entry(int32_t index) const {
  if (index < 0 || index >= FCount) ThrowListIndexError(index);
  return (*FAttributes)[static_cast<size_t>(index)];
}

void TKivXMLAttributeList::Add(TKivXmlAttributeArray* attributes, int32_t count, bool decodeEntities) {
  FAttributes = attributes;
  FCount = count;
  FSorted = false;
  for (int32_t i = 0; i < count; ++i) {
    TKivXmlAttribute& a = (*attributes)[static_cast<size_t>(i)];
    if (decodeEntities) a.Value.Len = KivDecodeEntities(a.Value.pStart, a.Value.Len);
    a.HasAttrStr = false;
    a.HasValStr = false;
    a.Flag = 0;
  }
}

void TKivXMLAttributeList::Add(const UString& name, const UString& value) {
  if (!FAttributes) FAttributes = &FOwnArray;
  if (FAttributes->size() <= static_cast<size_t>(FCount)) FAttributes->resize(FAttributes->size() + 255);
  TKivXmlAttribute& a = (*FAttributes)[static_cast<size_t>(FCount)];
  a = TKivXmlAttribute();
  a.sAttr = name;
  a.sVal = value;
  a.HasAttrStr = a.HasValStr = true;
  ++FCount;
}

void TKivXMLAttributeList::Assign(TKivXMLAttributeList& source, int32_t count) {
  for (int32_t i = 0; i < count && i < source.Count(); ++i) {
    UString n = source.GetAttributes(i), v = source.GetValues(i);
    Add(n, v);
  }
}

void TKivXMLAttributeList::Clear() {
  FCount = 0;
  FSorted = false;
}

const UString& TKivXMLAttributeList::GetAttributes(int32_t index) {
  TKivXmlAttribute& a = Entry(index);
  if (!a.HasAttrStr) {
    a.sAttr = Utf8ToUtf16(a.Attribute.View());
    a.HasAttrStr = true;
  }
  return a.sAttr;
}

const UString& TKivXMLAttributeList::GetValues(int32_t index) {
  TKivXmlAttribute& a = Entry(index);
  if (!a.HasValStr) {
    a.sVal = Utf8ToUtf16(a.Value.View());
    a.HasValStr = true;
  }
  return a.sVal;
}

std::string_view TKivXMLAttributeList::NameView(int32_t index) const { return Entry(index).Attribute.View(); }
std::string_view TKivXMLAttributeList::ValueView(int32_t index) const { return Entry(index).Value.View(); }

UString TKivXMLAttributeList::AttributeAsRead(int32_t index) {
  TKivXmlAttribute& a = Entry(index);
  if (a.RawAttribute.pStart) return Utf8ToUtf16(a.RawAttribute.View());
  return GetAttributes(index);
}

void TKivXMLAttributeList::BuildSortIndex() {
  FSortList.resize(static_cast<size_t>(FCount));
  for (int32_t i = 0; i < FCount; ++i) {
    FSortList[static_cast<size_t>(i)] = i;
    GetAttributes(i);
  }
  std::stable_sort(FSortList.begin(), FSortList.end(), [this](int32_t a, int32_t b) {
    return (*FAttributes)[static_cast<size_t>(a)].sAttr < (*FAttributes)[static_cast<size_t>(b)].sAttr;
  });
  FSorted = true;
}

int32_t TKivXMLAttributeList::Find(UStringView name) {
  if (!FSorted) BuildSortIndex();
  int32_t lo = 0, hi = FCount - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const UString& s = (*FAttributes)[static_cast<size_t>(SortedEntry(mid))].sAttr;
    int c = s.compare(name);
    if (c == 0) {
      if (FSnatching) (*FAttributes)[static_cast<size_t>(SortedEntry(mid))].Flag = 1;
      return mid;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

bool TKivXMLAttributeList::Find(UStringView name, UString& value) {
  int32_t i = Find(name);
  if (i < 0) {
    value.clear();
    return false;
  }
  value = Trim(GetValues(SortedEntry(i)));
  return true;
}

UString TKivXMLAttributeList::AsString(UStringView name) {
  UString v;
  Find(name, v);
  return v;
}

UString TKivXMLAttributeList::AsStringDef(UStringView name, const UString& def) {
  UString v;
  return Find(name, v) ? v : def;
}

bool TKivXMLAttributeList::AsBoolDef(UStringView name, bool def) {
  UString v;
  if (!Find(name, v)) return def;
  v = LowerCase(v);
  if (v == u"true" || v == u"1") return true;
  if (v == u"false" || v == u"0") return false;
  return def;
}

int32_t TKivXMLAttributeList::AsIntegerDef(UStringView name, int32_t def) {
  UString v;
  if (!Find(name, v)) return def;
  if (v == u"unbounded") return 2147483647;
  // Decimal only: a '$' or "0x" prefix is not part of the schema's integer forms.
  if (v.empty() || v.find_first_of(u"$xX") != UString::npos) return def;
  int32_t r = 0;
  return TryStrToInt(v, r) ? r : def;
}

int32_t TKivXMLAttributeList::AsEnumDef(UStringView name, std::span<const UString> values, int32_t def) {
  UString v;
  if (!Find(name, v)) return def;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] == v) {
      if (FSnatching) FBadEnumValue.clear();
      return static_cast<int32_t>(i);
    }
  if (FSnatching) FBadEnumValue = v;
  return def;
}

UString TKivXMLAttributeList::EnumError() {
  UString r = std::move(FBadEnumValue);
  FBadEnumValue.clear();
  return r;
}

UString TKivXMLAttributeList::AsXmlText2(int32_t index) {
  return GetAttributes(index) + u"=\"" + GetValues(index) + u"\"";
}

UString TKivXMLAttributeList::AsXmlText() {
  UString r;
  for (int32_t i = 0; i < FCount; ++i) r += AsXmlText2(i) + u" ";
  return Trim(r);
}

void TKivXMLAttributeList::EndSnatch(TStringList& badAttributes) {
  FSnatching = false;
  badAttributes.Clear();
  for (int32_t i = 0; i < FCount; ++i)
    if (Entry(i).Flag == 0) badAttributes.Add(GetAttributes(i));
}

void TKivXMLAttributeList::CollectPrefixed(UStringView prefix, TStringList& list) {
  for (int32_t i = 0; i < FCount; ++i) {
    const UString& n = GetAttributes(i);
    UString head = n.substr(0, std::min(n.find(u':'), n.size()));
    if (head.compare(0, prefix.size(), prefix) == 0 && head.size() >= prefix.size()) {
      list.Add(n + u"=" + GetValues(i));
      if (FSnatching) Entry(i).Flag = 1;
    }
  }
}

void TKivXMLAttributeList::ClearNamespace() {
  for (int32_t i = 0; i < FCount; ++i) {
    TKivXmlAttribute& a = Entry(i);
    if (a.HasAttrStr) {
      size_t c = a.sAttr.find(u':');
      if (c != UString::npos && c > 0) a.sAttr.erase(0, c + 1);
    }
    if (a.Attribute.pStart) {
      const void* c = std::memchr(a.Attribute.pStart, ':', a.Attribute.Len);
      if (c) {
        if (!a.HasAttrStr && a.Attribute.Len > 0 && a.Attribute.pStart[0] == ':') {
          // A name that starts with ':' keeps its string form whole.
          a.sAttr = Utf8ToUtf16(a.Attribute.View());
          a.HasAttrStr = true;
        }
        size_t skip = static_cast<size_t>(static_cast<const char*>(c) - a.Attribute.pStart) + 1;
        a.Attribute.pStart += skip;
        a.Attribute.Len -= skip;
      }
    }
  }
  FSorted = false;
}

// --- reader --------------------------------------------------------------------------------

TKivReadXML::TKivReadXML() : FAttrList(std::make_unique<TKivXMLAttributeList>()) { FAttributes.resize(255); }

TKivReadXML::~TKivReadXML() = default;

void TKivReadXML::Clear() { FAborted = false; }

int64_t TKivReadXML::LoadFromStream(TStream& stream) { return Load(stream, false); }
int64_t TKivReadXML::LoadFromStreamHtml(TStream& stream) { return Load(stream, true); }

int64_t TKivReadXML::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
  return LoadFromStream(f);
}

int64_t TKivReadXML::Load(TStream& stream, bool html) {
  // Every load starts from a clean scanner state: an earlier abort or failure leaves nothing
  // behind that would make this load return early or miscount.
  FStream = &stream;
  FAborted = false;
  FRow = 0;
  FDepth = 0;
  FElements = 0;
  FAttrCount = 0;
  FAttrList->Clear();
  FTag = FNamespace = FRawNamespace = FText = FComment = TKivXMLString();
  FHasText = FHasNamespace = false;

  int64_t size = stream.Size() - stream.Position();
  if (size < 0) size = 0;
  if (size > FLimits.MaxStreamSize)
    throw EOutOfResources(Format("XML stream too large: %lld bytes (limit %lld)",
                                 static_cast<long long>(size),
                                 static_cast<long long>(FLimits.MaxStreamSize)));
  TLoadText buf;
  buf.Allocate(static_cast<size_t>(size) + kPadding);
  int64_t total = 0;
  while (total < size) {
    int64_t got = stream.Read(buf.Data() + total, size - total);
    if (got <= 0) break;
    total += got;
  }
  std::memset(buf.Data() + total, 0, kPadding);
  if (total < 3) return 0;
  // UTF-16 documents (packages may hold them) are read as their UTF-8 form.
  size_t length = static_cast<size_t>(total);
  {
    std::string utf8;
    FFromUtf16 = TranscodeUtf16(buf.Data(), length, utf8);
    if (FFromUtf16) {
      length = utf8.size();
      buf.Allocate(length + kPadding);
      std::memcpy(buf.Data(), utf8.data(), length);
      std::memset(buf.Data() + length, 0, kPadding);
    }
  }
  char* b = buf.Data();
  char* e = b + length;
  FRowPos = b;
  FMappedText = buf.Mapped() ? b : nullptr;
  FReleasedTo = b;
  FStartTagAt = nullptr;
  struct Detach {
    TKivReadXML* r;
    // The slices die with the buffer: the attribute list keeps its strings, not its slices.
    ~Detach() {
      TKivXMLAttributeList& l = *r->FAttrList;
      for (int32_t i = 0; i < l.Count(); ++i) {
        l.GetAttributes(i);
        l.GetValues(i);
      }
      for (auto& a : r->FAttributes) a.Attribute = a.Value = a.RawAttribute = TKivXMLString();
      r->FTag = r->FNamespace = r->FRawNamespace = r->FText = r->FComment = TKivXMLString();
      r->FJoinedText.clear();
      r->FHasText = false;
      r->FAttrCount = 0;
      r->FRowPos = nullptr;
      r->FScanEnd = nullptr;
      r->FMappedText = r->FReleasedTo = nullptr;
      r->FStartTagAt = nullptr;
    }
  } detach{this};
  FHtml = html;
  if (FOnText) FOnText(std::string_view(b, static_cast<size_t>(e - b)));
  Scan(b, e);
  return total;
}

void TKivReadXML::ReleaseScanned() {
  if (!FMappedText || !FStartTagAt) return;
  // Rows are counted up to here first: the counter reads the bytes it passes.
  CountRows(FStartTagAt);
  const char* keep = std::min(FStartTagAt, FRowPos ? FRowPos : FStartTagAt);
  if (static_cast<size_t>(keep - FMappedText) <= kKeepBehind) return;
  keep -= kKeepBehind;
  char* upTo = FMappedText + static_cast<size_t>(keep - FMappedText) / kReleaseStep * kReleaseStep;
  if (upTo <= FReleasedTo) return;
  // The pages stay mapped (a stray read finds zeros, never a fault) but hold no memory.
  madvise(FReleasedTo, static_cast<size_t>(upTo - FReleasedTo), MADV_DONTNEED);
  FReleasedTo = upTo;
}

void TKivReadXML::CountRows(const char* upTo) {
  if (FRowPos && upTo > FRowPos) {
    FRow += CountLF(FRowPos, upTo);
    FRowPos = upTo;
  }
}

void TKivReadXML::StoreAttribute(char* nameStart, char* nameEnd, char* valueStart, char* valueEnd) {
  if (FAttrCount >= FLimits.MaxAttributes)
    throw EOutOfResources(Format("Too many attributes in an XML tag (limit %d)", FLimits.MaxAttributes));
  size_t nameLen = nameEnd > nameStart ? static_cast<size_t>(nameEnd - nameStart) : 0;
  if (nameLen > static_cast<size_t>(FLimits.MaxNameLength))
    throw EOutOfResources(Format("XML attribute name too long (limit %d bytes)", FLimits.MaxNameLength));
  if (static_cast<size_t>(FAttrCount) >= FAttributes.size()) FAttributes.resize(FAttributes.size() + 255);
  TKivXmlAttribute& a = FAttributes[static_cast<size_t>(FAttrCount++)];
  a.Attribute = {nameStart, nameLen};
  a.RawAttribute = a.Attribute;
  a.Value = {valueStart, static_cast<size_t>(valueEnd - valueStart)};
  a.Flag = 0;
  a.HasAttrStr = a.HasValStr = false;
}

void TKivReadXML::SplitName(char* nameStart, char* nameEnd, char* colon) {
  size_t len = nameEnd > nameStart ? static_cast<size_t>(nameEnd - nameStart) : 0;
  if (len > static_cast<size_t>(FLimits.MaxNameLength))
    throw EOutOfResources(Format("XML element name too long (limit %d bytes)", FLimits.MaxNameLength));
  if (colon && colon >= nameStart && colon < nameStart + len) {
    FNamespace = {nameStart, static_cast<size_t>(colon - nameStart)};
    FTag = {colon + 1, static_cast<size_t>(nameStart + len - colon - 1)};
    FHasNamespace = true;
  } else {
    FNamespace = {nameStart, 0};
    FTag = {nameStart, len};
    FHasNamespace = false;
  }
  FRawNamespace = FNamespace;
}

void TKivReadXML::FireTag(bool isEnd, bool isPI, bool selfClose) {
  if (isPI) {
    if (FTag.Len > 0 && FTag.pStart[0] == '?') {
      ++FTag.pStart;
      --FTag.Len;
    }
    FHasText = false;
    Declaration();
    FAttrCount = 0;
    return;
  }
  // Only XML mode keeps count of open elements: HTML leaves many elements unclosed.
  if (isEnd) {
    FAttrCount = 0;
    if (!FHtml && FDepth > 0) --FDepth;
    EndTag();
    return;
  }
  if (FElements >= FLimits.MaxElements)
    throw EOutOfResources(
        Format("Too many XML elements (limit %lld)", static_cast<long long>(FLimits.MaxElements)));
  ++FElements;
  if (!FHtml) {
    if (FDepth >= FLimits.MaxDepth)
      throw EOutOfResources(Format("XML elements nested too deeply (limit %d)", FLimits.MaxDepth));
    ++FDepth;
  }
  if (FOnStartTag) FOnStartTag(*this);
  // HTML values keep their references, as HTML text does: the page's bytes are decoded by its
  // code page after the scan, and only then may a reference become a character.
  FAttrList->Add(&FAttributes, FAttrCount, !FHtml);
  FAttrCount = 0;
  BeginTag();
  if (selfClose && !FAborted) {
    // In XML mode an empty element has no text; in HTML mode the text after it stays visible.
    if (!FHtml) {
      FHasText = false;
      --FDepth;
    }
    EndTag();
  }
}

// Text that runs into CDATA sections: the sections' bytes join the text verbatim (no entity
// decoding inside them). The pieces are moved together in place, so the text stays one slice.
// Returns the '<' that ends the text (or e) and sets FText.
char* TKivReadXML::ExtendTextOverCData(char* textStart, char* lt, char* e) {
  char* w = textStart;
  char* r = textStart;
  for (;;) {
    char* segEnd = lt ? lt : e;
    size_t n = static_cast<size_t>(segEnd - r);
    CountRows(segEnd);  // before the bytes move
    if (FDecodeEnteties) {
      std::memmove(w, r, n);
      w += KivDecodeEntities(w, n);
    } else {
      std::memmove(w, r, n);
      w += n;
    }
    if (!lt || !StartsWith(lt, e, "<![CDATA[")) {
      FText = {textStart, static_cast<size_t>(w - textStart)};
      FTextDecoded = FDecodeEnteties;
      return segEnd;
    }
    char* dataStart = lt + 9;
    char* close = Find3(dataStart, e, "]]>");
    if (!close) ThrowEof();
    CountRows(close);
    size_t dn = static_cast<size_t>(close - dataStart);
    std::memmove(w, dataStart, dn);
    w += dn;
    r = close + 3;
    lt = static_cast<char*>(std::memchr(r, '<', static_cast<size_t>(e - r)));
  }
}

// "<!" constructs of XML mode: a comment (an event), a CDATA section outside the text of a
// start tag, or a declaration such as DOCTYPE, which ends at its '>' with brackets and quotes
// respected and whose entities are never expanded. Returns the byte after the construct.
char* TKivReadXML::SkipXmlBang(char* p, char* e) {
  if (p[2] == '-' && p[3] == '-') {
    char* f = Find3(p + 3, e, "-->");
    if (!f) ThrowEof();
    FComment = {p + 4, f > p + 4 ? static_cast<size_t>(f - (p + 4)) : 0};
    CountRows(f);
    Comment();
    return f + 3;
  }
  if (StartsWith(p, e, "<![CDATA[")) {
    // Character data outside the text that follows a start tag has no place in the events.
    char* f = Find3(p + 9, e, "]]>");
    if (!f) ThrowEof();
    return f + 3;
  }
  char* q = p + 2;
  int bracket = 0;
  for (;;) {
    if (q >= e) ThrowEof();
    char c = *q;
    if (c == '"' || c == '\'') {
      char* close = static_cast<char*>(std::memchr(q + 1, c, static_cast<size_t>(e - q - 1)));
      if (!close) ThrowEof();
      q = close;
    } else if (c == '[') {
      ++bracket;
    } else if (c == ']') {
      if (bracket > 0) --bracket;
    } else if (c == '>' && bracket == 0) {
      return q + 1;
    }
    ++q;
  }
}

namespace {

// The end of an HTML "<!" construct at p: its '>' (or e when cut off); start is where its text
// begins.
char* HtmlBangEnd(char* p, char* e, char*& start) {
  start = p[3] == '-' ? p + 4 : p + 2;
  char* q = start;
  char* end = e;
  while (q < e) {
    if (*q == '>') {
      end = q;
      break;
    }
    if (*q == '-') {
      if (q[1] == '-' && q[2] == '>') {
        end = q + 2;
        break;
      }
      if (q[1] == '-' && q[2] == '-' && q[3] == '>') {
        end = q + 3;
        break;
      }
      q += 2;
      continue;
    }
    ++q;
  }
  return end > e ? e : end;
}

}  // namespace

// HTML mode reports every "<!" construct as a comment, up to its '>' or "-->".
char* TKivReadXML::SkipHtmlBang(char* p, char* e) {
  char* start;
  char* end = HtmlBangEnd(p, e, start);
  char* te = end;
  while (te > start && te[-1] == '-') --te;
  FComment = {start, te > start ? static_cast<size_t>(te - start) : 0};
  CountRows(end);
  Comment();
  return end < e ? end + 1 : e;
}

// XML attributes: name='value' or name="value"; the loop ends at the tag's '>'. A tag cut off
// by the end of the data is an error.
void TKivReadXML::ScanXmlAttributes(TKivTagScan& t, char* e) {
  if (!t.IsEnd && t.NameEnd > t.NameStart && *t.NameStart == '?') t.IsPI = true;
  // Locals, not the record's fields, in the loop: the compiler keeps them in registers.
  char* q = t.Pos;
  bool selfClose = t.SelfClose, isPI = t.IsPI;
  while (q < e && IsWs(*q)) ++q;
  char* attrName = q;
  char* eq = nullptr;
  // The name an '=' belongs to; blanks may stand on either side of the '=' (XML's Eq rule).
  char* nameStart = nullptr;
  char* nameEnd = nullptr;
  char* lastWordStart = nullptr;  // the word before the blanks that precede the '='
  char* lastWordEnd = nullptr;
  while (q < e && *q != '>') {
    char c = *q;
    if (IsWs(c)) {
      if (q > attrName) lastWordStart = attrName, lastWordEnd = q;
      attrName = q + 1;
    } else if (c == '=') {
      eq = q;
      if (q > attrName || !lastWordStart) {
        nameStart = attrName, nameEnd = q;
      } else {
        nameStart = lastWordStart, nameEnd = lastWordEnd;
      }
    } else if (c == '/') {
      selfClose = true;
    } else if (c == '?') {
      isPI = true;
    } else if (c == '"' || c == '\'') {
      char* close = static_cast<char*>(std::memchr(q + 1, c, static_cast<size_t>(e - q - 1)));
      if (!close) ThrowEof();
      if (eq) {
        StoreAttribute(nameStart, nameEnd, q + 1, close);
        eq = nullptr;
        lastWordStart = nullptr;
      }
      q = close;
    }
    ++q;
  }
  if (q >= e) ThrowEof();
  t.Pos = q;
  t.SelfClose = selfClose;
  t.IsPI = isPI;
}

// HTML attributes: values may be unquoted, a name without a value is dropped. Returns false for
// a tag cut off by the end of the data.
bool TKivReadXML::ScanHtmlAttributes(TKivTagScan& t, char* e) {
  char* q = t.Pos;
  bool selfClose = t.SelfClose, isPI = t.IsPI;
  while (q < e) {
    char c = *q;
    if (c == '>') {
      t.Pos = q;
      t.SelfClose = selfClose;
      t.IsPI = isPI;
      return true;
    }
    if (c == '/') {
      selfClose = true;
      ++q;
      continue;
    }
    if (c == '?') {
      isPI = true;
      ++q;
      continue;
    }
    if (!IsHtmlBreak(c)) {
      ++q;
      continue;
    }
    while (q < e && IsHtmlBreak(*q)) ++q;
    char* an = q;
    while (q < e && *q != ' ' && *q != '=' && *q != '>') ++q;
    char* anEnd = q;
    while (q < e && *q != '=' && *q != '>') ++q;
    if (q >= e || *q == '>') continue;  // a name without a value is dropped
    ++q;
    while (q < e && IsHtmlBreak(*q)) ++q;
    if (q >= e) return false;
    if (*q == '"' || *q == '\'') {
      char quote = *q;
      char* close = static_cast<char*>(std::memchr(q + 1, quote, static_cast<size_t>(e - q - 1)));
      if (!close) return false;
      StoreAttribute(an, anEnd, q + 1, close);
      q = close + 1;
    } else {
      char* vs = q;
      while (q < e && !IsHtmlBreak(*q) && *q != '>') ++q;
      if (q >= e) return false;
      StoreAttribute(an, anEnd, vs, q);
    }
  }
  return false;
}

// HTML text that meets a comment (or another "<!" construct) runs on after it up to the next
// tag: a comment is invisible on the page, so the words around it are one text. The pieces are
// copied aside, not moved in place, because the comments' own bytes are still to be reported:
// their events fire after the tag's, when the scan reaches them.
void TKivReadXML::JoinHtmlTextOverBangs(char* textStart, char* lt, char* e) {
  FJoinedText.assign(textStart, lt);
  while (lt && lt[1] == '!') {  // the zero padding keeps lt[1] inside the buffer
    char* start;
    char* end = HtmlBangEnd(lt, e, start);
    char* r = end < e ? end + 1 : e;
    lt = static_cast<char*>(std::memchr(r, '<', static_cast<size_t>(e - r)));
    FJoinedText.append(r, lt ? lt : e);
  }
  FText = {FJoinedText.data(), FJoinedText.size()};
}

// The text after a tag, up to the next '<' (or the end); returns that '<' or e. XML mode gives
// text only to a start tag and joins CDATA sections to it; HTML mode gives it after end tags
// too and drops leading line breaks unless raw.
char* TKivReadXML::TakeText(const TKivTagScan& t, char* e) {
  char* textStart = t.Pos + 1;
  char* next = static_cast<char*>(std::memchr(textStart, '<', static_cast<size_t>(e - textStart)));
  char* textEnd = next ? next : e;
  if (FHtml) {
    CountRows(textEnd);
    if (next && next[1] == '!')
      JoinHtmlTextOverBangs(textStart, next, e);
    else
      FText = {textStart, static_cast<size_t>(textEnd - textStart)};
    if (!FHtmlRawMode)
      while (FText.Len > 0 && (*FText.pStart == '\r' || *FText.pStart == '\n')) ++FText.pStart, --FText.Len;
    FHasText = !t.IsPI && FText.Len > 0;
    FTextDecoded = false;
    return textEnd;
  }
  // A self-closing tag has no content: the text after it belongs to its parent.
  bool startTag = !t.IsEnd && !t.IsPI && !t.SelfClose;
  if (startTag && next && StartsWith(next, e, "<![CDATA[")) {
    textEnd = ExtendTextOverCData(textStart, next, e);
  } else {
    FText = {textStart, static_cast<size_t>(textEnd - textStart)};
    FTextDecoded = false;
  }
  FHasText = startTag && FText.Len > 0;
  CountRows(textEnd);
  return textEnd;
}

// One scanner for both modes: markup is found by '<'; the modes differ in the "<!" constructs,
// the attribute syntax, a cut-off tag (an error in XML, silently dropped in HTML), the text
// given to a tag and whether open elements are counted.
void TKivReadXML::Scan(char* b, char* e) {
  char* p = b;
  FScanEnd = e;
  while (!FAborted && p + 2 < e) {
    char* lt = static_cast<char*>(std::memchr(p, '<', static_cast<size_t>(e - p)));
    if (!lt) throw Exception("Syntax error in XML: can not find \"<\"");
    p = lt;
    if (p[1] == '!') {
      char* after = FHtml ? SkipHtmlBang(p, e) : SkipXmlBang(p, e);
      char* next = static_cast<char*>(std::memchr(after, '<', static_cast<size_t>(e - after)));
      p = next ? next : e;
      CountRows(p);
      continue;
    }
    TKivTagScan t;
    t.IsEnd = p[1] == '/';
    if (!t.IsEnd) FStartTagAt = p;
    char* q = p + (t.IsEnd ? 2 : 1);
    while (q < e && IsWs(*q)) ++q;
    t.NameStart = q;
    while (q < e && !IsWs(*q) && *q != '>') {
      if (*q == '/')
        t.SelfClose = true;
      else if (*q == ':')
        t.Colon = q;
      ++q;
    }
    t.NameEnd = q;
    if (t.NameEnd > t.NameStart && t.NameEnd[-1] == '/') --t.NameEnd;
    t.Pos = q;
    if (FHtml) {
      if (!ScanHtmlAttributes(t, e)) {
        // A tag cut off by the end of the data fires nothing in HTML mode.
        FAttrCount = 0;
        break;
      }
    } else {
      ScanXmlAttributes(t, e);
    }
    SplitName(t.NameStart, t.NameEnd, t.Colon);
    char* next = TakeText(t, e);
    FireTag(t.IsEnd, t.IsPI, t.SelfClose);
    p = next;
  }
}

void TKivReadXML::Declaration() {
  // A page read as HTML was decoded before the scan, by the rules of HTML (byte-order mark, the
  // charset its head names): an XML declaration at its top (XHTML saved as such) names the
  // encoding of the bytes before that, so it neither applies nor refuses the page.
  if (FHtml || !CmpTag(u"xml")) return;
  for (int32_t i = 0; i < FAttrCount; ++i) {
    const TKivXmlAttribute& a = FAttributes[static_cast<size_t>(i)];
    if (a.Attribute.View() == "encoding") {
      // Read as UTF-8: UTF-8 itself, its ASCII subset, and UTF-16 that was transcoded before
      // the scan. Any other encoding would be misread.
      UString v = Utf8ToUtf16(a.Value.View());
      UString l = LowerCase(v);
      bool readable = l == u"utf-8" || l == u"us-ascii" ||
                      (FFromUtf16 && (l == u"utf-16" || l == u"utf-16le" || l == u"utf-16be"));
      if (!readable) throw Exception(u"Unsupported encoding of xml: \"" + v + u"\". Must be utf-8");
      return;
    }
  }
}

UString TKivReadXML::Tag() const { return Utf8ToUtf16(FTag.View()); }
UString TKivReadXML::Namespace() const { return Utf8ToUtf16(FNamespace.View()); }
UString TKivReadXML::QName() const { return Utf8ToUtf16(QNameView()); }

std::string_view TKivReadXML::QNameView() const {
  if (FNamespace.Len > 0) return {FNamespace.pStart, FNamespace.Len + 1 + FTag.Len};
  return FTag.View();
}

UString TKivReadXML::QNameAsRead() const {
  if (FRawNamespace.Len > 0)
    return Utf8ToUtf16(std::string_view(FRawNamespace.pStart, FRawNamespace.Len + 1 + FTag.Len));
  return Tag();
}

std::string_view TKivReadXML::TextView() {
  if (!FHasText) return {};
  if (FDecodeEnteties && !FTextDecoded) {
    FText.Len = KivDecodeEntities(FText.pStart, FText.Len);
    FTextDecoded = true;
  }
  return FText.View();
}

UString TKivReadXML::Text() {
  if (!FHasText) return UString();
  if (!FDecodeUTF8) return Latin1ToUtf16(FText.View());
  return Utf8ToUtf16(TextView());
}

UString TKivReadXML::GetAsString(const TKivXMLString& s) const { return Latin1ToUtf16(s.View()); }

UString TKivReadXML::GetAsStringUTF8(TKivXMLString& s) {
  if (FDecodeEnteties) s.Len = KivDecodeEntities(s.pStart, s.Len);
  return Utf8ToUtf16(s.View());
}

bool TKivReadXML::CmpTag(UStringView s) const { return FTag.View() == Utf16ToUtf8(s); }

UString TKivReadXML::FindAttribute(UStringView attr) const {
  std::string a = Utf16ToUtf8(attr);
  // In Declaration the raw attributes are pending; in BeginTag they are in the list.
  int32_t count = FAttrCount > 0 ? FAttrCount : FAttrList->Count();
  if (count > static_cast<int32_t>(FAttributes.size())) count = 0;
  for (int32_t i = 0; i < count; ++i)
    if (FAttributes[static_cast<size_t>(i)].Attribute.View() == a)
      return Utf8ToUtf16(FAttributes[static_cast<size_t>(i)].Value.View());
  return UString();
}

uint32_t TKivReadXML::NameHashA(UStringView ns) const {
  uint32_t h = 0;
  for (UChar c : ns) h += c;
  return h + KivHashA(FTag.View());
}

const char* TKivReadXML::QNameP() {
  std::string_view q = QNameView();
  size_t n = std::min<size_t>(q.size(), sizeof(FBuf) - 1);
  std::memcpy(FBuf, q.data(), n);
  FBuf[n] = 0;
  return FBuf;
}

const char* TKivReadXML::QNameT() {
  FBuf[0] = FTag.Len > 0 ? FTag.pStart[0] : 0;
  FBuf[1] = 0;
  return FBuf;
}

void TKivReadXML::MakeLowercase(TKivXMLString& s) {
  for (size_t i = 0; i < s.Len; ++i)
    if (s.pStart[i] >= 'A' && s.pStart[i] <= 'Z') s.pStart[i] = static_cast<char>(s.pStart[i] + 32);
}

}  // namespace quarn
