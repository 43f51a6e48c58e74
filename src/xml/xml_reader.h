// The push parser every XML part goes through.
//
// TKivReadXML reads a whole stream into one buffer and fires virtual events while it scans it.
// Names, values and text are slices of that buffer, valid only while the event that exposes
// them runs; strings are made on demand. Element and attribute names are recognised by the
// integer hashes of xml_hash.h. UTF-8 input is read as it is and UTF-16 input (by its byte-order
// mark or its declaration) as its UTF-8 form; a declaration of any other encoding is refused.
// The five predefined entities and numeric character references are decoded (in HTML mode
// attribute values keep them as written, like text); a DTD is skipped, never expanded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "xml/xml_hash.h"

namespace quarn {

// A slice of the reader's buffer: first byte and byte count.
struct TKivXMLString {
  char* pStart = nullptr;
  size_t Len = 0;
  bool Empty() const { return Len == 0; }
  std::string_view View() const { return {pStart, Len}; }
};

// One attribute of the current start tag. sAttr and sVal are built by the attribute list when
// first asked for (GetAttributes/GetValues); read them through the list.
struct TKivXmlAttribute {
  TKivXMLString Attribute;  // the name as written (after ClearNamespace: without prefix)
  TKivXMLString Value;      // the value between the quotes, entity-decoded once the list is filled
                            // (XML mode; HTML mode leaves references as written)
  UString sAttr;
  UString sVal;
  int32_t Flag = 0;            // 1 once consumed while snatching
  TKivXMLString RawAttribute;  // the name as written, prefix included
  bool HasAttrStr = false;
  bool HasValStr = false;
};
using TKivXmlAttributeArray = std::vector<TKivXmlAttribute>;

// Decodes the predefined entities and numeric character references of bytes [p, p+n) in place
// (the result never grows) and returns the new length. Unknown names are dropped with their '&'
// and ';'; an '&' that does not start a reference ending in ';' is kept.
size_t KivDecodeEntities(char* p, size_t n);

// The attributes of the current start tag with typed reads. Indexes are 0-based and checked.
class TKivXMLAttributeList {
 public:
  TKivXMLAttributeList() = default;
  TKivXMLAttributeList(const TKivXMLAttributeList&) = delete;
  TKivXMLAttributeList& operator=(const TKivXMLAttributeList&) = delete;

  // Takes a reference to the reader's array and decodes the values of its first count entries.
  // Without decodeEntities the values stay as written: an HTML page's bytes are decoded by its
  // code page only after the scan, so a reference turned into UTF-8 here would be misread.
  void Add(TKivXmlAttributeArray* attributes, int32_t count, bool decodeEntities = true);
  // Appends one name/value pair (no slices).
  void Add(const UString& name, const UString& value);
  // Appends the name/value pairs of the first count entries of another list.
  void Assign(TKivXMLAttributeList& source, int32_t count);
  void Clear();
  int32_t Count() const { return FCount; }

  const UString& GetAttributes(int32_t index);
  const UString& GetValues(int32_t index);
  // The name and the decoded value bytes without building strings (entries filled by a reader).
  std::string_view NameView(int32_t index) const;
  std::string_view ValueView(int32_t index) const;
  // True for entries filled by a reader (they have name and value slices).
  bool IsSliced(int32_t index) const { return Entry(index).Attribute.pStart != nullptr; }
  // The name bytes as written, prefix included (entries filled by a reader).
  std::string_view RawNameView(int32_t index) const { return Entry(index).RawAttribute.View(); }
  uint32_t GetHashA(int32_t index) const { return KivHashA(NameView(index)); }
  uint32_t GetHashB(int32_t index) const { return KivHashB(NameView(index)); }
  uint32_t GetHashC(int32_t index) const { return KivHashC(NameView(index)); }
  uint32_t GetHashD(int32_t index) const { return KivHashD(NameView(index)); }
  // The name with its prefix as it was written, even after ClearNamespace.
  UString AttributeAsRead(int32_t index);

  // Position of a name in the name-sorted index, or -1.
  int32_t Find(UStringView name);
  bool Find(UStringView name, UString& value);
  UString AsString(UStringView name);
  UString AsStringDef(UStringView name, const UString& def);
  // "true"/"1" and "false"/"0" in any case; anything else gives def.
  bool AsBoolDef(UStringView name, bool def);
  // "unbounded" gives 2147483647.
  int32_t AsIntegerDef(UStringView name, int32_t def);
  int32_t AsEnumDef(UStringView name, std::span<const UString> values, int32_t def);
  UString EnumError();

  UString AsXmlText2(int32_t index);
  UString AsXmlText();
  void BeginSnatch() { FSnatching = true; }
  void EndSnatch(TStringList& badAttributes);
  void CollectPrefixed(UStringView prefix, TStringList& list);
  void ClearNamespace();

 private:
  TKivXmlAttribute& Entry(int32_t index);
  const TKivXmlAttribute& Entry(int32_t index) const;
  void BuildSortIndex();
  int32_t SortedEntry(int32_t sortedPos) const { return FSortList[static_cast<size_t>(sortedPos)]; }

  std::vector<int32_t> FSortList;
  bool FSorted = false;
  int32_t FCount = 0;
  bool FSnatching = false;
  UString FBadEnumValue;
  TKivXmlAttributeArray* FAttributes = nullptr;
  TKivXmlAttributeArray FOwnArray;  // used until a reader hands its array over
};

// Limits against hostile input; each breach raises EOutOfResources with a clear message.
struct TKivReadLimits {
  int64_t MaxStreamSize = 0x7FFFFFFF;  // bytes
  int32_t MaxDepth = 1000;             // open elements (XML mode)
  int32_t MaxAttributes = 10000;       // per tag
  int32_t MaxNameLength = 4096;        // bytes of an element or attribute name
  // Start tags of one load. Byte limits alone do not bound memory: a few hundred kilobytes of
  // compressed empty elements become tens of millions of objects.
  int64_t MaxElements = int64_t{1} << 40;
};

class TKivReadXML {
 public:
  TKivReadXML();
  virtual ~TKivReadXML();
  TKivReadXML(const TKivReadXML&) = delete;
  TKivReadXML& operator=(const TKivReadXML&) = delete;

  virtual void Clear();
  // Scans the stream from its position in XML mode; returns the number of bytes read.
  virtual int64_t LoadFromStream(TStream& stream);
  virtual int64_t LoadFromStreamHtml(TStream& stream);
  int64_t LoadFromFile(const std::string& fileName);
  // Stops the scan when the running event returns.
  void Abort() { FAborted = true; }
  bool Aborted() const { return FAborted; }

  // The current tag (UTF-8 decoded).
  UString Tag() const;
  UString Namespace() const;
  UString QName() const;
  // The qualified name as written, even after ClearNamespace.
  UString QNameAsRead() const;
  bool HasNamespace() const { return FHasNamespace; }
  bool HasText() const { return FHasText; }
  // The text after the current start tag (in HTML mode also after an end tag, and running on
  // over comments up to the next tag), decoded as the DecodeEnteties and DecodeUTF8 flags say.
  // May be read any number of times.
  UString Text();
  // The text bytes, entity-decoded when DecodeEnteties is set.
  std::string_view TextView();
  UString GetAsString(const TKivXMLString& s) const;
  UString GetAsStringUTF8(TKivXMLString& s);
  bool CmpTag(UStringView s) const;
  // The raw value of an attribute of the current tag (not entity-decoded), or empty.
  UString FindAttribute(UStringView attr) const;
  // The qualified name's bytes: prefix, ':' and local name, or the local name alone.
  std::string_view QNameView() const;
  std::string_view TagView() const { return FTag.View(); }
  std::string_view NamespaceView() const { return FNamespace.View(); }
  uint32_t QNameHashA() const { return KivHashA(QNameView()); }
  uint32_t QNameHashB() const { return KivHashB(QNameView()); }
  uint32_t QNameHashC() const { return KivHashC(QNameView()); }
  uint32_t QNameHashD() const { return KivHashD(QNameView()); }
  // The code-unit sum of ns plus the byte sum of the local name.
  uint32_t NameHashA(UStringView ns) const;
  // NUL-terminated qualified name (truncated to 255 bytes) and the local name's first byte.
  const char* QNameP();
  const char* QNameT();
  bool QNameIsC() const { return FTag.Len > 0 && FTag.pStart[0] == 'c'; }
  bool QNameIsV() const { return FTag.Len > 0 && FTag.pStart[0] == 'v'; }
  void ClearNamespace() { FNamespace.Len = 0; }
  static void MakeLowercase(TKivXMLString& s);
  int32_t Row() const { return FRow; }
  int32_t Col() const { return 0; }
  // Open elements of the scan (XML mode).
  int32_t Depth() const { return FDepth; }
  TKivXMLAttributeList& Attributes() { return *FAttrList; }

  bool PreserveSpaces() const { return FPreserveSpaces; }
  void SetPreserveSpaces(bool v) { FPreserveSpaces = v; }
  bool IncludeNamespace() const { return FIncludeNamespace; }
  void SetIncludeNamespace(bool v) { FIncludeNamespace = v; }
  bool HtmlRawMode() const { return FHtmlRawMode; }
  void SetHtmlRawMode(bool v) { FHtmlRawMode = v; }
  bool DecodeEnteties() const { return FDecodeEnteties; }
  void SetDecodeEnteties(bool v) { FDecodeEnteties = v; }
  bool DecodeUTF8() const { return FDecodeUTF8; }
  void SetDecodeUTF8(bool v) { FDecodeUTF8 = v; }
  const TKivReadLimits& Limits() const { return FLimits; }
  void SetLimits(const TKivReadLimits& limits) { FLimits = limits; }
  // Start tags of the last load (so far, while it runs or after it failed).
  int64_t ElementsRead() const { return FElements; }
  // Called at every start tag before the reader's own handling, e.g. to count elements of a
  // kind across several loads; may raise to stop the load.
  void SetOnStartTag(std::function<void(TKivReadXML&)> hook) { FOnStartTag = std::move(hook); }
  // Called once per load with the whole text about to be scanned (UTF-8, after any UTF-16
  // transcoding), e.g. to look ahead at a part's last elements before the first is handled;
  // may raise to stop the load.
  void SetOnText(std::function<void(std::string_view)> hook) { FOnText = std::move(hook); }
  // Gives back to the system the memory of the text already scanned, up to a little before the
  // last start tag, while the load goes on. Only for a caller that keeps nothing pointing into the
  // text before it (a reader that turns each element into objects of its own as it ends and drops
  // them): a part's text is as large as the document and would otherwise stand beside the whole
  // model being built from it. Does nothing for a small text, which the heap holds.
  void ReleaseScanned();

 protected:
  virtual void Declaration();
  virtual void BeginTag() {}
  virtual void EndTag() {}
  virtual void Comment() {}

  TStream* FStream = nullptr;
  bool FAborted = false;
  TKivXMLString FNamespace;
  bool FHasNamespace = false;
  TKivXMLString FTag;
  TKivXmlAttributeArray FAttributes;
  int32_t FAttrCount = 0;
  TKivXMLString FText;
  bool FHasText = false;
  TKivXMLString FComment;
  // The end of the data being scanned: the bytes from the current tag on can be looked ahead at
  // while its event runs (markup compatibility asks whether a block offers a fallback).
  const char* FScanEnd = nullptr;
  // From the current tag's name to the end of the data (empty outside a scan).
  std::string_view AheadOfTag() const {
    if (!FTag.pStart || !FScanEnd || FScanEnd < FTag.pStart) return {};
    return {FTag.pStart, static_cast<size_t>(FScanEnd - FTag.pStart)};
  }
  int32_t FRow = 0;
  char FBuf[256] = {};
  bool FPreserveSpaces = false;
  bool FIncludeNamespace = false;
  bool FHtmlRawMode = false;
  bool FDecodeEnteties = true;
  bool FDecodeUTF8 = true;

 private:
  // What the scanner knows of the tag it is in.
  struct TKivTagScan {
    char* NameStart = nullptr;
    char* NameEnd = nullptr;
    char* Colon = nullptr;
    char* Pos = nullptr;  // the tag's '>' once its attributes are scanned
    bool IsEnd = false;
    bool IsPI = false;
    bool SelfClose = false;
  };

  int64_t Load(TStream& stream, bool html);
  void Scan(char* b, char* e);
  char* SkipXmlBang(char* p, char* e);
  char* SkipHtmlBang(char* p, char* e);
  void JoinHtmlTextOverBangs(char* textStart, char* lt, char* e);
  void ScanXmlAttributes(TKivTagScan& t, char* e);
  bool ScanHtmlAttributes(TKivTagScan& t, char* e);
  char* TakeText(const TKivTagScan& t, char* e);
  void CountRows(const char* upTo);
  void StoreAttribute(char* nameStart, char* nameEnd, char* valueStart, char* valueEnd);
  void SplitName(char* nameStart, char* nameEnd, char* colon);
  void FireTag(bool isEnd, bool isPI, bool selfClose);
  char* ExtendTextOverCData(char* textStart, char* lt, char* e);

  std::unique_ptr<TKivXMLAttributeList> FAttrList;
  TKivReadLimits FLimits;
  TKivXMLString FRawNamespace;
  bool FTextDecoded = false;
  std::string FJoinedText;  // HTML text joined over comments (their bytes stay for their events)
  bool FHtml = false;       // the mode of the load in progress
  bool FFromUtf16 = false;  // the data of the load in progress was transcoded from UTF-16
  int32_t FDepth = 0;
  int64_t FElements = 0;
  std::function<void(TKivReadXML&)> FOnStartTag;
  std::function<void(std::string_view)> FOnText;
  const char* FRowPos = nullptr;
  // The text of the load in progress when it is mapped from the system (large texts only), how
  // far it was given back, and the '<' of the last start tag (its attributes may still be read).
  char* FMappedText = nullptr;
  char* FReleasedTo = nullptr;
  const char* FStartTagAt = nullptr;
};

}  // namespace quarn
