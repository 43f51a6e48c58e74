#include "package/opc_parts.h"

#include "xml/xml_hash.h"

namespace quarn {

namespace {

// Attribute and element names are told apart by the sum of their code units, as in every
// generated class of these parts.
UString AttributeName(TKivXMLAttributeList& attributes, int32_t i) { return attributes.GetAttributes(i); }

void ReportUnknownAttribute(TKIVDocBase* owner, const UString& name) {
  if (owner && owner->Errors()) owner->Errors()->Error(xemUnknownAttribute, name, 0);
}

}  // namespace

const TKivEnumTable& G_KIV_RelsEnums() {
  static const TKivEnumTable table = [] {
    TKivEnumTable t;
    t.Register(u"sttmExternal", sttmExternal);
    t.Register(u"sttmInternal", sttmInternal);
    return t;
  }();
  return table;
}

// --- TCT_Relationship --------------------------------------------------------------------------

TCT_Relationship::TCT_Relationship(TKIVDocBase* owner) : TKIVBase(owner, 0, 4) {}

void TCT_Relationship::Clear() {
  FAssigneds.Clear();
  FTargetMode = KIV_NOTSET_ENUM;
  FTarget.clear();
  FType.clear();
  FId.clear();
  FContent.clear();
}

int32_t TCT_Relationship::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = 0;
  if (!FType.empty()) ++n;
  if (!FTarget.empty()) ++n;
  if (!FId.empty()) ++n;
  if (FTargetMode != KIV_NOTSET_ENUM) ++n;
  if (n > 0) FAssigneds.Include(xaAttributes);
  if (!FContent.empty()) {
    FAssigneds.Include(xaContent);
    ++n;
  }
  return n;
}

void TCT_Relationship::AssignAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    UString name = AttributeName(attributes, i);
    switch (CalcHash_A(name)) {
      case CalcHash_A(u"Id"):
        FId = attributes.GetValues(i);
        break;
      case CalcHash_A(u"Type"):
        FType = attributes.GetValues(i);
        break;
      case CalcHash_A(u"Target"):
        FTarget = attributes.GetValues(i);
        break;
      case CalcHash_A(u"TargetMode"):
        FTargetMode = static_cast<uint16_t>(G_KIV_RelsEnums().StrToEnum(u"sttm" + attributes.GetValues(i)));
        break;
      default:
        ReportUnknownAttribute(FOwner, name);
    }
  }
}

void TCT_Relationship::WriteAttributes(TKivWriteXML& writer) {
  if (FTargetMode != KIV_NOTSET_ENUM && FTargetMode < std::size(StrTST_TargetMode))
    writer.AddAttribute(u"TargetMode", StrTST_TargetMode[FTargetMode]);
  writer.AddAttribute(u"Target", FTarget);
  writer.AddAttribute(u"Type", FType);
  writer.AddAttribute(u"Id", FId);
}

// --- TCT_Relationships -------------------------------------------------------------------------

TCT_Relationships::TCT_Relationships(TKIVDocBase* owner)
    : TKIVBase(owner, 1, 0), FRelationshipKivList(owner) {}

void TCT_Relationships::Clear() {
  FAssigneds.Clear();
  FRelationshipKivList.Clear();
}

int32_t TCT_Relationships::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = FRelationshipKivList.CheckAssigned();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

TKIVBase* TCT_Relationships::HandleElement(TKivReadXML& reader) {
  if (reader.QName() != u"Relationship") return UnknownElement(reader);
  TCT_Relationship* r = FRelationshipKivList.Add();
  if (reader.HasText()) r->SetContent(reader.Text());
  return Took(r);
}

void TCT_Relationships::Write(TKivWriteXML& writer) { FRelationshipKivList.Write(writer, u"Relationship"); }

// --- relationships root ------------------------------------------------------------------------

T__ROOT_Relationships_::T__ROOT_Relationships_(TKIVDocBase* owner)
    : TKIVRootBase(owner, 2, 0), FRelationships(owner), FRelationship(owner) {}

void T__ROOT_Relationships_::Clear() {
  TKIVRootBase::Clear();
  FRelationships.Clear();
  FRelationship.Clear();
}

int32_t T__ROOT_Relationships_::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = FRelationships.CheckAssigned() + FRelationship.CheckAssigned();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

TKIVBase* T__ROOT_Relationships_::HandleElement(TKivReadXML& reader) {
  KeepRootAttributes(reader);
  switch (CalcHash_A(reader.QName())) {
    case CalcHash_A(u"Relationship"):
      if (reader.HasText()) FRelationship.SetContent(reader.Text());
      return Took(&FRelationship);
    case CalcHash_A(u"Relationships"):
      return Took(&FRelationships);
    default:
      return UnknownElement(reader);
  }
}

void T__ROOT_Relationships_::Write(TKivWriteXML& writer) {
  WriteRootAttributes(writer);
  if (FRelationships.Assigned()) {
    writer.BeginTag(u"Relationships");
    FRelationships.Write(writer);
    writer.EndTag();
  }
  if (FRelationship.Assigned()) {
    if (FRelationship.Assigneds().Contains(xaContent)) writer.SetText(FRelationship.Content());
    if (FRelationship.Assigneds().Contains(xaAttributes)) FRelationship.WriteAttributes(writer);
    writer.SimpleTag(u"Relationship");
  }
}

TKIVDocOPC::TKIVDocOPC() : TKIVPartDocument(krfPackage) {
  SetRoot(std::make_unique<T__ROOT_Relationships_>(this));
}

// --- content types -----------------------------------------------------------------------------

int32_t TCT_Default::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = (FExtension.empty() ? 0 : 1) + (FContentType.empty() ? 0 : 1);
  if (n > 0) FAssigneds.Include(xaAttributes);
  return n;
}

void TCT_Default::AssignAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    UString name = AttributeName(attributes, i);
    switch (CalcHash_A(name)) {
      case CalcHash_A(u"Extension"):
        FExtension = attributes.GetValues(i);
        break;
      case CalcHash_A(u"ContentType"):
        FContentType = attributes.GetValues(i);
        break;
      default:
        ReportUnknownAttribute(FOwner, name);
    }
  }
}

void TCT_Default::WriteAttributes(TKivWriteXML& writer) {
  writer.AddAttribute(u"Extension", FExtension);
  writer.AddAttribute(u"ContentType", FContentType);
}

void TCT_Default::Clear() {
  FAssigneds.Clear();
  FExtension.clear();
  FContentType.clear();
}

int32_t TCT_Override::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = (FPartName.empty() ? 0 : 1) + (FContentType.empty() ? 0 : 1);
  if (n > 0) FAssigneds.Include(xaAttributes);
  return n;
}

void TCT_Override::AssignAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    UString name = AttributeName(attributes, i);
    switch (CalcHash_A(name)) {
      case CalcHash_A(u"PartName"):
        FPartName = attributes.GetValues(i);
        break;
      case CalcHash_A(u"ContentType"):
        FContentType = attributes.GetValues(i);
        break;
      default:
        ReportUnknownAttribute(FOwner, name);
    }
  }
}

void TCT_Override::WriteAttributes(TKivWriteXML& writer) {
  writer.AddAttribute(u"ContentType", FContentType);
  writer.AddAttribute(u"PartName", FPartName);
}

void TCT_Override::Clear() {
  FAssigneds.Clear();
  FContentType.clear();
  FPartName.clear();
}

TCT_Types::TCT_Types(TKIVDocBase* owner)
    : TKIVBase(owner, 2, 0), FDefaultKivList(owner), FOverrideKivList(owner) {}

int32_t TCT_Types::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = FDefaultKivList.CheckAssigned() + FOverrideKivList.CheckAssigned();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

TKIVBase* TCT_Types::HandleElement(TKivReadXML& reader) {
  switch (CalcHash_A(reader.QName())) {
    case CalcHash_A(u"Default"):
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
  FAssigneds.Clear();
  FDefaultKivList.Clear();
  FOverrideKivList.Clear();
}

T__ROOT_ContentTypes_::T__ROOT_ContentTypes_(TKIVDocBase* owner)
    : TKIVRootBase(owner, 3, 0), FDefault(owner), FOverride(owner), FTypes(owner) {}

int32_t T__ROOT_ContentTypes_::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = FDefault.CheckAssigned() + FOverride.CheckAssigned() + FTypes.CheckAssigned();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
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
  if (FDefault.Assigned()) {
    FDefault.WriteAttributes(writer);
    writer.SimpleTag(u"Default");
  }
  if (FOverride.Assigned()) {
    FOverride.WriteAttributes(writer);
    writer.SimpleTag(u"Override");
  }
  if (FTypes.Assigned()) {
    writer.BeginTag(u"Types");
    FTypes.Write(writer);
    writer.EndTag();
  }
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
    list.push_back({r->Id(), r->Type(), r->Target(), r->TargetMode() == sttmExternal, r->Content()});
  }
  return list;
}

void WriteRelationshipsPart(const std::vector<TOPCRelationship>& list, UStringView xmlns, TStream& out) {
  TKIVDocOPC doc;
  if (!xmlns.empty()) doc.Root()->RootAttributes().AddNameValue(u"xmlns", UString(xmlns));
  TCT_RelationshipKivList& items = doc.GetRelationships()->Relationships();
  for (const TOPCRelationship& r : list) {
    TCT_Relationship* x = items.Add();
    x->SetId(r.Id);
    x->SetType(r.Type);
    x->SetTarget(r.Target);
    if (r.External) x->SetTargetMode(sttmExternal);
  }
  doc.SaveToStream(out);
}

std::vector<TOPCContentTypeEntry> ReadContentTypesPart(TStream& stream) {
  TKIVDocContentType doc;
  doc.LoadFromStream(stream);
  std::vector<TOPCContentTypeEntry> list;
  TCT_Types* types = doc.GetTypes();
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
  doc.SaveToStream(out);
}

}  // namespace quarn
