// A small XML (or HTML) node tree for parts that have no schema classes: settings-like parts,
// encryption information, ODT content, and the HTML reader's DOM through a subclass.
//
// A node keeps its qualified name as written, the text that follows its start tag as content,
// and its attributes as name/value pairs in document order. Children are owned by their parent.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/object_list.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "xml/xml_reader.h"

namespace quarn {

class TKivDOMAttribute {
 public:
  TKivDOMAttribute() = default;
  TKivDOMAttribute(UString name, UString value, int32_t id = 0)
      : FName(std::move(name)), FId(id), FValue(std::move(value)) {}
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  int32_t Id() const { return FId; }
  void SetId(int32_t v) { FId = v; }
  const UString& Value() const { return FValue; }
  void SetValue(const UString& v) { FValue = v; }
  // The value as a decimal integer, 0 when it is not one.
  int32_t AsInteger() const;
  // The low byte of every character, Base64-decoded.
  std::string AsBase64() const;

 private:
  UString FName;
  int32_t FId = 0;
  UString FValue;
};

class TKivDOMAttributes {
 public:
  TKivDOMAttribute* Add(const UString& name, const UString& value);
  TKivDOMAttribute* Add(const UString& name, const char16_t* value) { return Add(name, UString(value)); }
  TKivDOMAttribute* Add(const UString& name, int32_t value);
  TKivDOMAttribute* Add(const UString& name, bool value);
  TKivDOMAttribute* Add(const UString& name, double value);
  TKivDOMAttribute* Add(const UString& name, const UString& value, int32_t id);
  TKivDOMAttribute* Update(const UString& name, const UString& value);
  TKivDOMAttribute* Update(const UString& name, const char16_t* value) {
    return Update(name, UString(value));
  }
  TKivDOMAttribute* Update(const UString& name, int32_t value);
  TKivDOMAttribute* Update(const UString& name, bool value);
  // The nearest integer (halves to even), stored as an integer.
  TKivDOMAttribute* Update(const UString& name, double value);

  TKivDOMAttribute* Find(UStringView name) const;
  UString FindValue(UStringView name) const;
  UString FindDef(UStringView name, const UString& def) const;
  int32_t FindValueInt(UStringView name) const;
  int32_t FindValueIntDef(UStringView name, int32_t def) const;
  double FindValueFloat(UStringView name) const;
  double FindValueFloatDef(UStringView name, double def) const;
  bool FindValueBool(UStringView name) const;
  bool FindValueBoolDef(UStringView name, bool def) const;
  // True when prefix + one of the blank-separated items of the value equals value.
  bool EqualValue(UStringView name, UStringView matchPrefix, UStringView value) const;

  void Assign(const TKivDOMAttributes& source);
  // Parses name=value name="value" name='value' and appends the pairs.
  void Assign(UStringView text);
  std::unique_ptr<TKivDOMAttributes> Clone() const;
  UString AsText() const;
  void Clear() { FItems.Clear(); }
  int32_t Count() const { return FItems.Count(); }
  TKivDOMAttribute* GetItems(int32_t index) const { return FItems.Items(index); }

 private:
  ObjectList<TKivDOMAttribute> FItems;
};

class TKivDOMNode;
// Found nodes; the list does not own them.
class TKivDOMNodeList : public ObjectList<TKivDOMNode> {
 public:
  TKivDOMNodeList() : ObjectList<TKivDOMNode>(false) {}
};

class TKivDOMNode {
 public:
  explicit TKivDOMNode(TKivDOMNode* parent);
  virtual ~TKivDOMNode();
  TKivDOMNode(const TKivDOMNode&) = delete;
  TKivDOMNode& operator=(const TKivDOMNode&) = delete;

  // Every child a node creates comes from here, so a subclass makes its whole subtree.
  virtual TKivDOMNode* CreateNode(TKivDOMNode* parent);

  TKivDOMNode* Parent() const { return FParent; }
  const UString& QName() const { return FQName; }
  void SetQName(const UString& v) { FQName = v; }
  const UString& Content() const { return FContent; }
  void SetContent(const UString& v) { FContent = v; }
  TKivDOMAttributes& Attributes() { return *FAttributes; }
  const TKivDOMAttributes& Attributes() const { return *FAttributes; }
  int32_t Count() const { return FChilds.Count(); }
  TKivDOMNode* GetItems(int32_t index) const { return FChilds.Items(index); }

  TKivDOMNode* AddChild(const UString& qname);
  TKivDOMNode* AddChild(const UString& qname, const UString& content);
  TKivDOMNode* AddChild(const UString& qname, const char16_t* content) {
    return AddChild(qname, UString(content));
  }
  TKivDOMNode* AddChild(const UString& qname, double content);
  TKivDOMNode* AddChild(const UString& qname, bool content);  // "true" / "false"
  TKivDOMAttribute* AddAttribute(const UString& qname, const UString& value) {
    return FAttributes->Add(qname, value);
  }
  TKivDOMAttribute* AddAttribute(const UString& qname, const char16_t* value) {
    return FAttributes->Add(qname, value);
  }
  TKivDOMAttribute* AddAttribute(const UString& qname, int32_t value) {
    return FAttributes->Add(qname, value);
  }
  TKivDOMAttribute* AddAttribute(const UString& qname, bool value) { return FAttributes->Add(qname, value); }
  TKivDOMAttribute* AddAttribute(const UString& qname, double value) {
    return FAttributes->Add(qname, value);
  }
  TKivDOMAttribute* CheckAttribute(const UString& qname, const UString& defaultValue);
  TKivDOMNode* AddOrGetChild(const UString& qname);
  TKivDOMNode* CheckChild(const UString& qname) { return AddOrGetChild(qname); }

  void Clear() { FChilds.Clear(); }
  void Delete(int32_t index) { FChilds.Delete(index); }
  int32_t DeleteChildAll(UStringView name);
  bool DeleteChildFirst(UStringView name);
  bool DeleteChildFirst(std::span<const UString> names);
  // Takes child index out of the list without freeing it; the caller owns it.
  TKivDOMNode* Detach(int32_t index);
  void Insert(TKivDOMNode* node);

  // Follows a path of qualified names separated by '/'; raises
  // "XML error: Can not find expected node \"%s\"" when required and missing.
  TKivDOMNode* Find(UStringView path, bool required) const;
  bool Find(UStringView path, TKivDOMNode*& node) const;
  // The index of the first name that has a child; node is that child.
  int32_t Find(std::span<const UString> names, bool required, TKivDOMNode*& node) const;
  std::unique_ptr<TKivDOMNodeList> FindAll(UStringView path) const;
  TKivDOMNode* FindChildWithAttrValue(UStringView attribute, UStringView value) const;
  UString GetContent(UStringView path) const;
  int32_t FindIndex() const;
  TKivDOMNode* NextSibling() const;
  TKivDOMNode* PrevSibling() const;
  // A deep copy; its Parent is this node's parent but it is in no list.
  TKivDOMNode* Clone() const;

  const UString& AsString() const { return FContent; }
  void SetAsString(const UString& v) { FContent = v; }
  int32_t AsInteger() const;
  void SetAsInteger(int32_t v);
  double AsFloat() const;
  void SetAsFloat(double v);
  // "true"/"1" in any case give true; AsBoolean := true writes "1", which reads back true.
  bool AsBoolean() const;
  void SetAsBoolean(bool v);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v);

 private:
  TKivDOMNode* FindChild(UStringView name) const;

  TKivDOMNode* FParent;
  UString FQName;
  UString FContent;
  std::unique_ptr<TKivDOMAttributes> FAttributes;
  ObjectList<TKivDOMNode> FChilds;
};

class TKivSimpleDOM : public TKivReadXML {
 public:
  TKivSimpleDOM();
  ~TKivSimpleDOM() override;

  void Clear() override;
  int64_t LoadFromStream(TStream& stream) override;
  int64_t LoadFromStreamHtml(TStream& stream) override;
  int64_t LoadFromFile(const std::string& fileName);
  int64_t LoadFromString(UStringView s);
  // Loads the leading run of text bytes (up to the first NUL or other control byte other than
  // TAB, CR and LF) as UTF-8; returns its length.
  int64_t LoadFromBuffer(const char* buf, int64_t maxSize);
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& fileName);
  UString SaveToString();
  bool Empty();
  // The synthetic root "__ROOT__"; the document element is its first child.
  TKivDOMNode* Root();

 protected:
  void BeginTag() override;
  void EndTag() override;
  virtual TKivDOMNode* CreateRoot();
  virtual int32_t GetAttributeId(UStringView name);
  virtual void BeforeAddNode(UStringView qname);

  std::vector<TKivDOMNode*> FStack;

 private:
  int64_t Load(TStream& stream, bool html);
  std::unique_ptr<TKivDOMNode> FRoot;
  bool FHtml = false;
};

}  // namespace quarn
