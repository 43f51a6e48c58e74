/*
 * Turns relationship parts and the content-types part into plain lists and back. Each of the four
 * functions at the end builds a temporary document object; on loading, the HandleElement methods
 * choose the object that receives each XML element, and on saving the Write methods go through the
 * same objects. Attributes take another path: AttrTable describes them and AttrField gives the
 * address of the matching member, so the two must agree in order.
 */
#include "package/opc_parts.h"

#include "xml/xml_hash.h"

namespace quarn {

const TKivEnumTable& G_KIV_RelsEnums() {
  // Built on the first call and kept until the program ends, so tables may hold its address. The
  // names carry the same "sttm" prefix that the TargetMode row of the relationship table states.
  static const TKivEnumTable table = [] {
    TKivEnumTable t;
    t.Register(u"sttmExternal", sttmExternal);
    t.Register(u"sttmInternal", sttmInternal);
    return t;
  }();
  return table;
}

namespace {

// The package parts' table rules: every set attribute counts on its own, so an item with nothing
// set is written as an empty element, and an unknown TargetMode reads as the first value.
constexpr TKivAttrTable PackageTable(std::span<const TKivAttrDef> defs,
                                     const TKivEnumTable* enums = nullptr) {
  return TKivAttrTable{defs, kkkHashA, enums, false, kcrSetOnly, kueFirst};
}

}  // namespace

// --- relationships -----------------------------------------------------------------------------

const TKivAttrTable* TCT_Relationship::AttrTable() const {
  // Written in this order: TargetMode only when set, then Target, Type and Id always.
  static constexpr TKivAttrDef defs[] = {
      {"TargetMode", kakEnum, false, 0, u"sttm", StrTST_TargetMode},
      {"Target", kakString, true},
      {"Type", kakString, true},
      {"Id", kakString, true},
  };
  // Not constexpr like the content-type tables, because the address of the enumeration table comes
  // from a call made at run time.
  static const TKivAttrTable table = PackageTable(defs, &G_KIV_RelsEnums());
  return &table;
}

void* TCT_Relationship::AttrField(int32_t index) {
  // The addresses follow the rows of defs: index 0 is TargetMode and index 3 is Id. A row moved in
  // one place only would make the runtime treat a 16-bit enumeration as a string or swap two
  // strings.
  return KivFieldAt(index, {&FTargetMode, &FTarget, &FType, &FId});
}

void TCT_Relationship::Clear() {
  TKIVBase::Clear();
  // The element text has no row in the attribute table, so it needs a reset of its own.
  FContent.clear();
}

void TCT_Relationships::Clear() {
  TKIVBase::Clear();
  FRelationshipKivList.Clear();
}

TKIVBase* TCT_Relationships::HandleElement(TKivReadXML& reader) {
  if (reader.QName() != u"Relationship") return UnknownElement(reader);
  TCT_Relationship* r = FRelationshipKivList.Add();
  // Text is stored here because it belongs to the element now being handled; the attributes are
  // filled in afterwards through the returned object.
  if (reader.HasText()) r->SetContent(reader.Text());
  return Took(r);
}

void T__ROOT_Relationships_::Clear() {
  TKIVRootBase::Clear();
  FRelationships.Clear();
  FRelationship.Clear();
}

int32_t T__ROOT_Relationships_::CheckAssigned() {
  return FinishCheckAssigned(FRelationships.CheckAssigned() + FRelationship.CheckAssigned());
}

TKIVBase* T__ROOT_Relationships_::HandleElement(TKivReadXML& reader) {
  // Namespace declarations and other attributes of the document element are kept by the root,
  // since the child classes have no field for them.
  KeepRootAttributes(reader);
  // The case labels are hashes computed at compile time, so two names with the same hash in one
  // switch would not compile.
  switch (CalcHash_A(reader.QName())) {
    case CalcHash_A(u"Relationship"):
      if (reader.HasText()) FRelationship.SetContent(reader.Text());
      // A lone Relationship goes into its own member and not into the list, so
      // ReadRelationshipsPart does not return it.
      return Took(&FRelationship);
    case CalcHash_A(u"Relationships"):
      return Took(&FRelationships);
    default:
      return UnknownElement(reader);
  }
}

void T__ROOT_Relationships_::Write(TKivWriteXML& writer) {
  WriteRootAttributes(writer);
  KivWriteChild(writer, &FRelationships, u"Relationships");
  KivWriteChild(writer, &FRelationship, u"Relationship");
}

TKIVDocOPC::TKIVDocOPC() : TKIVPartDocument(krfPackage) {
  // Root() casts the root object to this class without a check, so the root set here must be of
  // exactly that type.
  SetRoot(std::make_unique<T__ROOT_Relationships_>(this));
}

// --- content types -----------------------------------------------------------------------------

const TKivAttrTable* TCT_Default::AttrTable() const {
  static constexpr TKivAttrDef defs[] = {{"Extension", kakString, true}, {"ContentType", kakString, true}};
  static constexpr TKivAttrTable table = PackageTable(defs);
  return &table;
}

void* TCT_Default::AttrField(int32_t index) { return KivFieldAt(index, {&FExtension, &FContentType}); }

const TKivAttrTable* TCT_Override::AttrTable() const {
  // The rows stand in the opposite order to TCT_Default, with the content type first, and
  // AttrField below follows that order.
  static constexpr TKivAttrDef defs[] = {{"ContentType", kakString, true}, {"PartName", kakString, true}};
  static constexpr TKivAttrTable table = PackageTable(defs);
  return &table;
}

void* TCT_Override::AttrField(int32_t index) { return KivFieldAt(index, {&FContentType, &FPartName}); }

int32_t TCT_Types::CheckAssigned() {
  return FinishCheckAssigned(FDefaultKivList.CheckAssigned() + FOverrideKivList.CheckAssigned());
}

TKIVBase* TCT_Types::HandleElement(TKivReadXML& reader) {
  switch (CalcHash_A(reader.QName())) {
    case CalcHash_A(u"Default"):
      // Each element adds a new item to the list of its kind. Order within a kind is kept, but how
      // Default and Override elements were mixed in the source is not.
      return Took(FDefaultKivList.Add());
    case CalcHash_A(u"Override"):
      return Took(FOverrideKivList.Add());
    default:
      return UnknownElement(reader);
  }
}

void TCT_Types::Write(TKivWriteXML& writer) {
  FDefaultKivList.Write(writer, u"Default");
  FOverrideKivList.Write(writer, u"Override");
}

void TCT_Types::Clear() {
  TKIVBase::Clear();
  FDefaultKivList.Clear();
  FOverrideKivList.Clear();
}

int32_t T__ROOT_ContentTypes_::CheckAssigned() {
  return FinishCheckAssigned(FDefault.CheckAssigned() + FOverride.CheckAssigned() + FTypes.CheckAssigned());
}

TKIVBase* T__ROOT_ContentTypes_::HandleElement(TKivReadXML& reader) {
  KeepRootAttributes(reader);
  switch (CalcHash_A(reader.QName())) {
    case CalcHash_A(u"Types"):
      return Took(&FTypes);
    case CalcHash_A(u"Default"):
      return Took(&FDefault);
    case CalcHash_A(u"Override"):
      return Took(&FOverride);
    default:
      return UnknownElement(reader);
  }
}

void T__ROOT_ContentTypes_::Write(TKivWriteXML& writer) {
  WriteRootAttributes(writer);
  KivWriteChild(writer, &FDefault, u"Default");
  KivWriteChild(writer, &FOverride, u"Override");
  KivWriteChild(writer, &FTypes, u"Types");
}

void T__ROOT_ContentTypes_::Clear() {
  TKIVRootBase::Clear();
  FDefault.Clear();
  FOverride.Clear();
  FTypes.Clear();
}

TKIVDocContentType::TKIVDocContentType() : TKIVPartDocument(krfPackage) {
  SetRoot(std::make_unique<T__ROOT_ContentTypes_>(this));
}

// --- the container's functions -----------------------------------------------------------------

std::vector<TOPCRelationship> ReadRelationshipsPart(TStream& stream) {
  TKIVDocOPC doc;
  doc.LoadFromStream(stream);
  std::vector<TOPCRelationship> list;
  TCT_RelationshipKivList& items = doc.GetRelationships()->Relationships();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TCT_Relationship* r = items.Items(i);
    // The strings are copied, so the list outlives the document object. A missing TargetMode
    // leaves the not-set value, which differs from sttmExternal and gives External false; an
    // unknown one reads as sttmExternal and gives true.
    list.push_back({r->Id(), r->Type(), r->Target(), r->TargetMode() == sttmExternal, r->Content()});
  }
  return list;
}

void WriteRelationshipsPart(const std::vector<TOPCRelationship>& list, UStringView xmlns, TStream& out) {
  TKIVDocOPC doc;
  // The namespace is added as an ordinary root attribute, which the root's Write puts out through
  // WriteRootAttributes.
  if (!xmlns.empty()) doc.Root()->RootAttributes().AddNameValue(u"xmlns", UString(xmlns));
  TCT_RelationshipKivList& items = doc.GetRelationships()->Relationships();
  for (const TOPCRelationship& r : list) {
    TCT_Relationship* x = items.Add();
    x->SetId(r.Id);
    x->SetType(r.Type);
    x->SetTarget(r.Target);
    // Internal targets leave the attribute unset, so it is not written; the packaging standard
    // takes a missing TargetMode as Internal.
    if (r.External) x->SetTargetMode(sttmExternal);
  }
  doc.SaveToStream(out);
}

std::vector<TOPCContentTypeEntry> ReadContentTypesPart(TStream& stream) {
  TKIVDocContentType doc;
  doc.LoadFromStream(stream);
  std::vector<TOPCContentTypeEntry> list;
  TCT_Types* types = doc.GetTypes();
  // Defaults come first in the result, whatever their place in the part: an Override followed by a
  // Default is returned as the Default, then the Override. IsDefault tells how Key is to be read.
  for (int32_t i = 0; i < types->Defaults().Count(); ++i)
    list.push_back(
        {true, types->Defaults().Items(i)->Extension(), types->Defaults().Items(i)->ContentType()});
  for (int32_t i = 0; i < types->Overrides().Count(); ++i)
    list.push_back(
        {false, types->Overrides().Items(i)->PartName(), types->Overrides().Items(i)->ContentType()});
  return list;
}

void WriteContentTypesPart(const std::vector<TOPCContentTypeEntry>& list, TStream& out) {
  TKIVDocContentType doc;
  doc.Root()->RootAttributes().AddNameValue(u"xmlns", kOPCContentTypesNamespace);
  TCT_Types* types = doc.GetTypes();
  // IsDefault chooses the list and with it the attribute that Key becomes, Extension or PartName.
  // Entries are added as they come, without looking for repeated keys, so the caller must keep
  // each key unique within its kind.
  for (const TOPCContentTypeEntry& e : list) {
    if (e.IsDefault) {
      TCT_Default* d = types->Defaults().Add();
      d->SetExtension(e.Key);
      d->SetContentType(e.ContentType);
    } else {
      TCT_Override* o = types->Overrides().Add();
      o->SetPartName(e.Key);
      o->SetContentType(e.ContentType);
    }
  }
  // Saving writes the two lists one after the other, so Default elements precede Override elements
  // even when the entries were mixed.
  doc.SaveToStream(out);
}

}  // namespace quarn
