// The two package-level XML parts of an Open Packaging Conventions package, bound to schema
// classes: relationship parts (".rels") and the content-types part "[Content_Types].xml".
//
// Below the bindings, four plain functions give the package container what it needs without
// exposing the classes: the relationships of a part and the content-type entries, read and
// written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/streams.h"
#include "base/ustring.h"
#include "xml/kiv_runtime.h"

namespace quarn {

// --- relationship parts --------------------------------------------------------------------

enum TST_TargetMode : uint8_t { sttmExternal, sttmInternal };
inline constexpr const char16_t* StrTST_TargetMode[] = {u"External", u"Internal"};

// The relationship part's enumeration names ("sttmExternal" 0, "sttmInternal" 1), looked up
// without regard to case.
const TKivEnumTable& G_KIV_RelsEnums();

// The classes follow the schema runtime's table contract: attributes are described by a table
// (string keys summed as the package parts always have, set attributes counted one by one, an
// unregistered TargetMode read as the first value) and the runtime reads, counts and writes them.

class TCT_Relationship : public TKIVBase {
 public:
  explicit TCT_Relationship(TKIVDocBase* owner) : TKIVBase(owner, 0, 4) {}
  int32_t CheckAssigned() override { return FinishCheckAssigned(0); }
  // Any child element is absorbed: its attributes are read as the relationship's own.
  TKIVBase* HandleElement(TKivReadXML& /*reader*/) override { return this; }
  void Clear() override;
  UString ContentText() const override { return FContent; }
  const TKivAttrTable* AttrTable() const override;
  void* AttrField(int32_t index) override;

  uint16_t TargetMode() const { return FTargetMode; }
  void SetTargetMode(uint16_t v) { FTargetMode = v; }
  const UString& Target() const { return FTarget; }
  void SetTarget(const UString& v) { FTarget = v; }
  const UString& Type() const { return FType; }
  void SetType(const UString& v) { FType = v; }
  const UString& Id() const { return FId; }
  void SetId(const UString& v) { FId = v; }
  const UString& Content() const { return FContent; }
  void SetContent(const UString& v) { FContent = v; }

 private:
  uint16_t FTargetMode = KIV_NOTSET_ENUM;
  UString FTarget;
  UString FType;
  UString FId;
  UString FContent;
};

using TCT_RelationshipKivList = TKIVList<TCT_Relationship>;

class TCT_Relationships : public TKIVBase {
 public:
  explicit TCT_Relationships(TKIVDocBase* owner) : TKIVBase(owner, 1, 0), FRelationshipKivList(owner) {}
  int32_t CheckAssigned() override { return FinishCheckAssigned(FRelationshipKivList.CheckAssigned()); }
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void Write(TKivWriteXML& writer) override { FRelationshipKivList.Write(writer, u"Relationship"); }
  void Clear() override;
  TCT_RelationshipKivList& Relationships() { return FRelationshipKivList; }

 private:
  TCT_RelationshipKivList FRelationshipKivList;
};

// The root of a relationship part: the document element may be Relationships or a single
// Relationship.
class T__ROOT_Relationships_ : public TKIVRootBase {
 public:
  explicit T__ROOT_Relationships_(TKIVDocBase* owner)
      : TKIVRootBase(owner, 2, 0), FRelationships(owner), FRelationship(owner) {}
  int32_t CheckAssigned() override;
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void Write(TKivWriteXML& writer) override;
  void Clear() override;
  TCT_Relationships* Relationships() { return &FRelationships; }
  TCT_Relationship* Relationship() { return &FRelationship; }

 private:
  TCT_Relationships FRelationships;
  TCT_Relationship FRelationship;
};

class TKIVDocOPC : public TKIVPartDocument {
 public:
  TKIVDocOPC();
  T__ROOT_Relationships_* Root() const { return static_cast<T__ROOT_Relationships_*>(RootObject()); }
  TCT_Relationships* GetRelationships() const { return Root()->Relationships(); }
  TCT_Relationship* GetRelationship() const { return Root()->Relationship(); }
};

// --- content types -------------------------------------------------------------------------

class TCT_Default : public TKIVBase {
 public:
  explicit TCT_Default(TKIVDocBase* owner) : TKIVBase(owner, 0, 2) {}
  int32_t CheckAssigned() override { return FinishCheckAssigned(0); }
  const TKivAttrTable* AttrTable() const override;
  void* AttrField(int32_t index) override;
  const UString& Extension() const { return FExtension; }
  void SetExtension(const UString& v) { FExtension = v; }
  const UString& ContentType() const { return FContentType; }
  void SetContentType(const UString& v) { FContentType = v; }

 private:
  UString FExtension;
  UString FContentType;
};

class TCT_Override : public TKIVBase {
 public:
  explicit TCT_Override(TKIVDocBase* owner) : TKIVBase(owner, 0, 2) {}
  int32_t CheckAssigned() override { return FinishCheckAssigned(0); }
  const TKivAttrTable* AttrTable() const override;
  void* AttrField(int32_t index) override;
  const UString& ContentType() const { return FContentType; }
  void SetContentType(const UString& v) { FContentType = v; }
  const UString& PartName() const { return FPartName; }
  void SetPartName(const UString& v) { FPartName = v; }

 private:
  UString FContentType;
  UString FPartName;
};

using TCT_DefaultKivList = TKIVList<TCT_Default>;
using TCT_OverrideKivList = TKIVList<TCT_Override>;

class TCT_Types : public TKIVBase {
 public:
  explicit TCT_Types(TKIVDocBase* owner)
      : TKIVBase(owner, 2, 0), FDefaultKivList(owner), FOverrideKivList(owner) {}
  int32_t CheckAssigned() override;
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  // All Default items, then all Override items.
  void Write(TKivWriteXML& writer) override;
  void Clear() override;
  TCT_DefaultKivList& Defaults() { return FDefaultKivList; }
  TCT_OverrideKivList& Overrides() { return FOverrideKivList; }

 private:
  TCT_DefaultKivList FDefaultKivList;
  TCT_OverrideKivList FOverrideKivList;
};

// The root of the content-types part: the document element may be Types, Default or Override.
class T__ROOT_ContentTypes_ : public TKIVRootBase {
 public:
  explicit T__ROOT_ContentTypes_(TKIVDocBase* owner)
      : TKIVRootBase(owner, 3, 0), FDefault(owner), FOverride(owner), FTypes(owner) {}
  int32_t CheckAssigned() override;
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void Write(TKivWriteXML& writer) override;
  void Clear() override;
  TCT_Default* Default() { return &FDefault; }
  TCT_Override* Override() { return &FOverride; }
  TCT_Types* Types() { return &FTypes; }

 private:
  TCT_Default FDefault;
  TCT_Override FOverride;
  TCT_Types FTypes;
};

class TKIVDocContentType : public TKIVPartDocument {
 public:
  TKIVDocContentType();
  T__ROOT_ContentTypes_* Root() const { return static_cast<T__ROOT_ContentTypes_*>(RootObject()); }
  TCT_Default* GetDefault() const { return Root()->Default(); }
  TCT_Override* GetOverride() const { return Root()->Override(); }
  TCT_Types* GetTypes() const { return Root()->Types(); }
};

// --- what the package container uses ---------------------------------------------------------

inline constexpr const char16_t* kOPCContentTypesNamespace =
    u"http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char16_t* kOPCRelationshipsNamespace =
    u"http://schemas.openxmlformats.org/package/2006/relationships";

struct TOPCRelationship {
  UString Id;
  UString Type;
  UString Target;
  bool External = false;
  UString Text;
};

struct TOPCContentTypeEntry {
  bool IsDefault = true;
  UString Key;  // the extension of a Default, the part name of an Override
  UString ContentType;
};

// The relationships of the part's Relationships element, in document order.
std::vector<TOPCRelationship> ReadRelationshipsPart(TStream& stream);
// xmlns, when not empty, becomes the document element's default namespace.
void WriteRelationshipsPart(const std::vector<TOPCRelationship>& list, UStringView xmlns, TStream& out);
// The Default and Override items of the Types element, each kind in document order.
std::vector<TOPCContentTypeEntry> ReadContentTypesPart(TStream& stream);
void WriteContentTypesPart(const std::vector<TOPCContentTypeEntry>& list, TStream& out);

}  // namespace quarn
