// Paragraph content: content items, runs with their wrappers, run-level markup and tracked
// changes, hyperlinks and simple fields.
#include "schema/wordml/story.h"
#include "schema/wordml/story_util.h"
#include "xml/xml_utils.h"

namespace quarn {

// --- run-level elements ----------------------------------------------------------------------

namespace {

// Both tables are indexed by the kind stored in TCT_RunTrackChange::FType, one for reading and one
// for writing. They must keep the same order: moveFrom is read as kind 2 and written through
// kChangeTags[2].
constexpr std::string_view kChangeNames[4] = {"ins", "del", "moveFrom", "moveTo"};
constexpr std::u16string_view kChangeTags[4] = {u"ins", u"del", u"moveFrom", u"moveTo"};

}  // namespace

TEG_RunLevelElts::TEG_RunLevelElts(TKIVDocBase* owner, std::vector<TKIVBase*>* order)
    : FOwner(owner), FOrder(order), FEG_RangeMarkupElements(owner) {}
TEG_RunLevelElts::~TEG_RunLevelElts() = default;

// Marks and changes are rare, so their lists are allocated together on first use. Methods that
// only look test FRest instead of calling this, which would allocate them for nothing.
TEG_RunLevelElts::TRest& TEG_RunLevelElts::Rest() {
  if (!FRest) FRest = std::make_unique<TRest>(FOwner);
  return *FRest;
}

// The kind must lie in 0 to 3, as it indexes Changes without a check. The list in Changes holds
// the object, while FOrder, if there is one, only notes its place among its siblings.
TCT_RunTrackChange* TEG_RunLevelElts::AddChange(int kind) {
  auto* change = KivNew<TCT_RunTrackChange>(FOwner);
  change->FType = static_cast<uint16_t>(kind);
  Rest().Changes[kind].Add(change);
  if (FOrder) FOrder->push_back(change);
  return change;
}

TKIVBase* TEG_RunLevelElts::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  auto took = [](TKIVBase* child) {
    child->MarkRead();
    return child;
  };
  for (int kind = 0; kind < 4; ++kind) {
    if (name == kChangeNames[kind]) return took(AddChange(kind));
  }
  if (name == "proofErr") return took(Rest().ProofErr.Add());
  if (name == "permStart") return took(Rest().PermStart.Add());
  if (name == "permEnd") return took(Rest().PermEnd.Add());
  // The range markup is asked after the fixed names, and a null result means the tag is not one of
  // its own. Only then is the element reported as unknown.
  if (TKIVBase* mark = FEG_RangeMarkupElements.HandleElement(reader)) return mark;
  return KivReportUnknown(FOwner, reader);
}

// A missing FRest counts as zero. Each change is checked here, whether or not an order list
// exists, and that sets the flag WriteChange uses to choose between a full and an empty tag.
int32_t TEG_RunLevelElts::CheckAssigned() {
  int32_t n = FEG_RangeMarkupElements.CheckAssigned();
  if (!FRest) return n;
  n += FRest->ProofErr.CheckAssigned() + FRest->PermStart.CheckAssigned() + FRest->PermEnd.CheckAssigned();
  for (auto& list : FRest->Changes) {
    for (TCT_RunTrackChange* change : list) n += change->CheckAssigned();
  }
  return n;
}

// Kept apart from Write because content with an order list writes its changes itself and needs
// just the marks from here. Calling Write there would put out the changes twice.
void TEG_RunLevelElts::WriteMarks(TKivWriteXML& writer) {
  if (FRest) {
    FRest->ProofErr.Write(writer, u"proofErr");
    FRest->PermStart.Write(writer, u"permStart");
    FRest->PermEnd.Write(writer, u"permEnd");
  }
  FEG_RangeMarkupElements.Write(writer);
}

void TEG_RunLevelElts::WriteChange(TKivWriteXML& writer, TCT_RunTrackChange* change) {
  // A kind outside the table falls back to entry 0, so a change with FType 7 is written as ins and
  // the index stays in range.
  const std::u16string_view tag = kChangeTags[change->FType < 4 ? change->FType : 0];
  // The revision's id, author and date are written even around nothing: they are what
  // identifies the revision.
  change->WriteAttributes(writer);
  if (change->Assigneds().Contains(xaElements)) {
    writer.BeginTag(tag);
    change->Write(writer);
    writer.EndTag();
  } else {
    writer.SimpleTag(tag);
  }
}

void TEG_RunLevelElts::Write(TKivWriteXML& writer) {
  WriteMarks(writer);
  if (!FRest) return;
  // The changes come out by kind, not by time of adding: a del added before an ins to the same
  // holder is written after it. Where their order matters, an order list is used instead.
  for (auto& list : FRest->Changes) {
    for (TCT_RunTrackChange* change : list) WriteChange(writer, change);
  }
}

// Empties the lists but keeps FRest allocated for the next use. The order list belongs to the
// enclosing tracked change and is not touched here.
void TEG_RunLevelElts::Clear() {
  FEG_RangeMarkupElements.Clear();
  if (!FRest) return;
  FRest->ProofErr.Clear();
  FRest->PermStart.Clear();
  FRest->PermEnd.Clear();
  for (auto& list : FRest->Changes) list.Clear();
}

// --- run content -----------------------------------------------------------------------------

TEG_ContentRunContent::TEG_ContentRunContent(TKIVDocBase* owner, std::vector<TKIVBase*>* order)
    : FOwner(owner), FOrder(order), FRuns(owner, order) {}
TEG_ContentRunContent::~TEG_ContentRunContent() = default;

// The run is not entered in FOrder here, as AddItem does for its items, because FRuns was given
// the order list in the constructor.
TCT_R* TEG_ContentRunContent::AddRun() { return FRuns.Add(); }

TEG_RunLevelElts& TEG_ContentRunContent::EG_RunLevelElts() {
  // Passing FOrder on lets a change nested in a tracked change be noted among the runs around it.
  // Outside a tracked change FOrder is null and nothing is noted.
  if (!FEG_RunLevelElts) FEG_RunLevelElts = KivMakeUnique<TEG_RunLevelElts>(FOwner, FOrder);
  return *FEG_RunLevelElts;
}

// These three start a fresh object for callers that build content. HandleElement fills the same
// slots through KivFirstUse.
TCT_SdtRun* TEG_ContentRunContent::Create_Sdt() { return KivAlwaysNew(FSdt, FOwner); }
TCT_CustomXmlRun* TEG_ContentRunContent::Create_CustomXml() { return KivAlwaysNew(FCustomXml, FOwner); }
TCT_SmartTagRun* TEG_ContentRunContent::Create_SmartTag() { return KivAlwaysNew(FSmartTag, FOwner); }

// FItems owns the item and FOrder only records its position. The item must be in both: the first
// is used for counting and freeing, the second for writing.
TEG_PContent* TEG_ContentRunContent::AddItem() {
  if (!FItems) FItems = std::make_unique<ObjectList<TEG_PContent>>();
  auto* item = KivNew<TEG_PContent>(FOwner);
  FItems->Add(item);
  if (FOrder) FOrder->push_back(item);
  return item;
}

TKIVBase* TEG_ContentRunContent::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "r") {
    // The run goes to FRuns in both modes. It is returned so that the reader hands the children of
    // r to it next.
    TCT_R* run = FRuns.Add();
    run->MarkRead();
    return run;
  }
  if (FOrder) {
    // A tracked change: runs and nested changes go into the order list as they are; every other
    // child takes a content item of its own there, so none shares a slot with one before it.
    for (std::string_view change : kChangeNames)
      if (name == change) return EG_RunLevelElts().HandleElement(reader);
    // The call goes one level down and stops there: a content item builds its own run content with
    // a null order list, so the same element passes over this branch and reaches the slots below.
    return AddItem()->EG_ContentRunContent().HandleElement(reader);
  }
  if (name == "sdt") {
    TCT_SdtRun* sdt = KivFirstUse(FSdt, FOwner);
    sdt->MarkRead();
    return sdt;
  }
  if (name == "customXml" || name == "smartTag") {
    // Both arms of the conditional need a common type, hence the cast of the first to the base
    // class.
    TKIVBase* wrapper = name == "customXml" ? static_cast<TKIVBase*>(KivFirstUse(FCustomXml, FOwner))
                                            : KivFirstUse(FSmartTag, FOwner);
    wrapper->MarkRead();
    return wrapper;
  }
  if (name == "br" || name == "cr" || name == "tab" || name == "t") {
    // Content that only a run holds, written straight into the paragraph (HTML converters put
    // their line breaks there): read as a run of its own, so the break or text is not lost.
    TCT_R* run = FRuns.Add();
    run->MarkRead();
    // The element is given to the new run at once, and what the run returns is passed back, so the
    // reader goes on as if it had met an r around the break or text.
    return run->HandleElement(reader);
  }
  return EG_RunLevelElts().HandleElement(reader);
}

// Counts through the owning members and never through FOrder, whose entries are all held by one of
// them. Adding the order list as well would count them twice.
int32_t TEG_ContentRunContent::CheckAssigned() {
  int32_t n = KivCheckChild(FCustomXml.get()) + KivCheckChild(FSmartTag.get()) + KivCheckChild(FSdt.get()) +
              FRuns.CheckAssigned() + (FEG_RunLevelElts ? FEG_RunLevelElts->CheckAssigned() : 0);
  if (FItems)
    for (TEG_PContent* item : *FItems) n += item->CheckAssigned();
  return n;
}

void TEG_ContentRunContent::Write(TKivWriteXML& writer) {
  if (FCustomXml) KivWriteElement(writer, FCustomXml.get(), u"customXml");
  if (FSmartTag) KivWriteElement(writer, FSmartTag.get(), u"smartTag");
  KivWriteChild(writer, FSdt.get(), u"sdt");
  // Without an order list the runs come first and the run-level elements after them. That suits a
  // content item that was filled by reading, since it holds a single child.
  if (!FOrder) {
    FRuns.Write(writer);
    if (FEG_RunLevelElts) FEG_RunLevelElts->Write(writer);
    return;
  }
  // Inside a tracked change the runs and the changes nested in it are written in the order
  // they were read or added, so deleted text inside an insertion stays where it stood.
  for (TKIVBase* item : *FOrder) {
    // The list stores base pointers, so the actual type picks the form of output: a run gets its r
    // tag, a change its own tag and attributes, and a content item writes its content with no tag
    // around it.
    if (auto* run = dynamic_cast<TCT_R*>(item))
      KivWriteElement(writer, run, u"r");
    else if (auto* change = dynamic_cast<TCT_RunTrackChange*>(item))
      TEG_RunLevelElts::WriteChange(writer, change);
    else if (auto* content = dynamic_cast<TEG_PContent*>(item))
      content->Write(writer);
  }
  // The changes have already been written from the order list, so only the marks held directly by
  // this object remain.
  if (FEG_RunLevelElts) FEG_RunLevelElts->WriteMarks(writer);
}

// Destroys the objects that FOrder may still point to. The list belongs to TCT_RunTrackChange,
// whose Clear empties it right after this call.
void TEG_ContentRunContent::Clear() {
  FItems.reset();
  FCustomXml.reset();
  FSmartTag.reset();
  FSdt.reset();
  FRuns.Clear();
  FEG_RunLevelElts.reset();
}

// --- tracked changes -------------------------------------------------------------------------

TCT_RunTrackChange::TCT_RunTrackChange(TKIVDocBase* owner)
    : TKIVBase(owner, 1, 0), FContent(KivMakeUnique<TEG_ContentRunContent>(owner, &FOrder)) {}
TCT_RunTrackChange::~TCT_RunTrackChange() = default;

TKIVBase* TCT_RunTrackChange::HandleElement(TKivReadXML& reader) { return FContent->HandleElement(reader); }

void TCT_RunTrackChange::AssignAttributes(TKivXMLAttributeList& attributes) {
  // Set first, so that a missing or unreadable id ends up as -1, which WriteAttributes leaves out.
  // The value 12 gives 12, while "unbounded" gives the largest 32-bit number and is written back
  // as that number.
  FId = -1;
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    const std::string_view name = attributes.NameView(i);
    if (name == "id") {
      const std::string_view value = attributes.ValueView(i);
      int32_t id = -1;
      if (value == "unbounded")
        FId = 2147483647;
      else if (XmlTryStrToInt(value, id))
        FId = id;
    } else if (name == "author") {
      FAuthor = attributes.GetValues(i);
    } else if (name == "date") {
      TDateTime date = 0;
      if (ReadWordDateTime(attributes.GetValues(i), date)) FDate = date;
    }
    // Other attributes (the paragraph and text ids of later producers) are not ours to keep.
  }
}

// Only the content decides the flag. The attributes need none, because WriteChange writes them
// without asking.
int32_t TCT_RunTrackChange::CheckAssigned() {
  FAssigneds.Clear();
  int32_t n = FContent->CheckAssigned();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TCT_RunTrackChange::WriteAttributes(TKivWriteXML& writer) {
  if (FId >= 0) writer.AddAttribute(u"id", XmlIntToStr(FId));
  if (!FAuthor.empty()) writer.AddAttribute(u"author", FAuthor);
  if (FDate != 0) writer.AddAttribute(u"date", WriteWordDateTime(FDate));
}

void TCT_RunTrackChange::Write(TKivWriteXML& writer) { FContent->Write(writer); }

void TCT_RunTrackChange::Clear() {
  FAssigneds.Clear();
  FContent->Clear();
  // The order list named objects the content owned.
  FOrder.clear();
}

// --- paragraph content items -----------------------------------------------------------------

TEG_PContent::TEG_PContent(TKIVDocBase* owner)
    : TKIVBase(owner, 4, 0), FEG_ContentRunContent(owner, nullptr) {}
TEG_PContent::~TEG_PContent() = default;

// Made on demand, since few items refer to a sub-document. CheckAssigned and Write test the
// pointer so that they do not create the list.
TKIVList<TCT_Rel>& TEG_PContent::SubDocKivList() {
  if (!FSubDoc) FSubDoc = std::make_unique<TKIVList<TCT_Rel>>(FOwner);
  return *FSubDoc;
}

TCT_SimpleField* TEG_PContent::Create_FldSimple() { return KivAlwaysNew(FFldSimple, FOwner); }
TCT_Hyperlink* TEG_PContent::Create_Hyperlink() { return KivAlwaysNew(FHyperlink, FOwner); }

// The hyperlink and the field each have one slot, and a second one given to the same item would be
// read into the first. TEG_PContentList avoids that with a new item for each child.
TKIVBase* TEG_PContent::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "hyperlink") return Took(KivFirstUse(FHyperlink, FOwner));
  if (name == "fldSimple") return Took(KivFirstUse(FFldSimple, FOwner));
  if (name == "subDoc") return Took(SubDocKivList().Add());
  return FEG_ContentRunContent.HandleElement(reader);
}

// Visits every part without stopping at the first hit, because each part sets its own flags for
// the Write that follows.
int32_t TEG_PContent::CheckAssigned() {
  int32_t n = FEG_ContentRunContent.CheckAssigned() + (FSubDoc ? FSubDoc->CheckAssigned() : 0);
  if (FFldSimple) n += FFldSimple->CheckAssigned();
  if (FHyperlink) n += FHyperlink->CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TEG_PContent::Write(TKivWriteXML& writer) {
  FEG_ContentRunContent.Write(writer);
  if (FFldSimple) {
    // The attributes must reach the writer before the tag they belong to. TCT_SimpleField::Write
    // and TCT_Hyperlink::Write leave them out, so this is the place where they are written.
    FFldSimple->WriteAttributes(writer);
    writer.BeginTag(u"fldSimple");
    FFldSimple->Write(writer);
    writer.EndTag();
  }
  if (FHyperlink) {
    FHyperlink->WriteAttributes(writer);
    writer.BeginTag(u"hyperlink");
    FHyperlink->Write(writer);
    writer.EndTag();
  }
  if (FSubDoc) FSubDoc->Write(writer, u"subDoc");
}

void TEG_PContent::Clear() {
  FAssigneds.Clear();
  FEG_ContentRunContent.Clear();
  FFldSimple.reset();
  FHyperlink.reset();
  if (FSubDoc) FSubDoc->Clear();
}

// One item per child preserves the text order. Reading r, hyperlink, r gives three items; in a
// single item both runs would be written before the hyperlink.
TKIVBase* TEG_PContentList::HandleElement(TKivReadXML& reader) { return Add()->HandleElement(reader); }

// --- hyperlinks and simple fields ------------------------------------------------------------

TCT_Hyperlink::TCT_Hyperlink(TKIVDocBase* owner) : TKIVBase(owner, 1, 6), FEG_PContents(owner) {}

const TKivAttrTable* TCT_Hyperlink::AttrTable() const {
  static constexpr TKivAttrDef kDefs[] = {
      {"tgtFrame", kakString, false},
      {"tooltip", kakString, false},
      {"docLocation", kakString, false},
      {"history", kakEnum, false, 0, u"stoo", StrTST_OnOff, &KivEnumType_OnOff},
      {"anchor", kakString, false},
      {"r:id", kakString, false},
  };
  static constexpr TKivAttrTable kTable{kDefs, kkkLocalName, nullptr, false};
  return &kTable;
}

// Follows the order of kDefs, so index 3 must be FHistory, the one enumerated attribute among
// strings.
void* TCT_Hyperlink::AttrField(int32_t index) {
  return KivFieldAt(index, {&FTgtFrame, &FTooltip, &FDocLocation, &FHistory, &FAnchor, &FR_Id});
}

// The content is a full paragraph content list, so runs, fields, tracked changes and even further
// hyperlinks can nest inside.
TKIVBase* TCT_Hyperlink::HandleElement(TKivReadXML& reader) { return FEG_PContents.HandleElement(reader); }

int32_t TCT_Hyperlink::CheckAssigned() { return FinishCheckAssigned(FEG_PContents.CheckAssigned()); }

void TCT_Hyperlink::Write(TKivWriteXML& writer) { FEG_PContents.Write(writer); }

void TCT_Hyperlink::Clear() {
  FAssigneds.Clear();
  ResetAttributes(true);
  FEG_PContents.Clear();
}

TCT_SimpleField::TCT_SimpleField(TKIVDocBase* owner) : TKIVBase(owner, 2, 3), FEG_PContents(owner) {}

TCT_Text* TCT_SimpleField::Create_FldData() { return KivAlwaysNew(FFldData, FOwner); }

const TKivAttrTable* TCT_SimpleField::AttrTable() const {
  static constexpr TKivAttrDef kDefs[] = {
      {"instr", kakString, true},
      {"fldLock", kakEnum, false, 0, u"stoo", StrTST_OnOff, &KivEnumType_OnOff},
      {"dirty", kakEnum, false, 0, u"stoo", StrTST_OnOff, &KivEnumType_OnOff},
  };
  static constexpr TKivAttrTable kTable{kDefs, kkkLocalName, nullptr, false};
  return &kTable;
}

// The same pairing by position applies here: index 0 is instr, followed by fldLock and dirty.
void* TCT_SimpleField::AttrField(int32_t index) { return KivFieldAt(index, {&FInstr, &FFldLock, &FDirty}); }

TKIVBase* TCT_SimpleField::HandleElement(TKivReadXML& reader) {
  if (reader.TagView() == "fldData") {
    TCT_Text* data = KivFirstUse(FFldData, FOwner);
    // The text is taken from the reader while it stands on fldData. Without text the object is
    // still made, but its content is not set.
    if (reader.HasText()) data->SetContent(reader.Text());
    return Took(data);
  }
  return FEG_PContents.HandleElement(reader);
}

int32_t TCT_SimpleField::CheckAssigned() {
  int32_t n = FEG_PContents.CheckAssigned();
  if (FFldData) n += FFldData->CheckAssigned();
  return FinishCheckAssigned(n);
}

// The field data goes before the content, wherever it stood when read, as it has a slot of its own
// outside the content list.
void TCT_SimpleField::Write(TKivWriteXML& writer) {
  if (FFldData) KivWriteStoryText(writer, u"fldData", FFldData->Content(), false);
  FEG_PContents.Write(writer);
}

// Returns the field to an unfilled state, with its attributes reset too, so that nothing from an
// earlier use shows up when it is filled again.
void TCT_SimpleField::Clear() {
  FAssigneds.Clear();
  ResetAttributes(true);
  FFldData.reset();
  FEG_PContents.Clear();
}

}  // namespace quarn
