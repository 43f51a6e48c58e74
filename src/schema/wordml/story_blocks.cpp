// Paragraphs, block items, bodies and the part roots of the document, header, footer, notes
// and comments parts.
#include "schema/wordml/story.h"
#include "schema/wordml/story_util.h"
#include "xml/xml_utils.h"

namespace quarn {

// --- paragraph -------------------------------------------------------------------------------

TCT_P::TCT_P(TKIVDocBase* owner)
    : TKIVBase(owner, 2, 5),
      FRsidRPr(KIV_NOTSET_HEX),
      FRsidR(KIV_NOTSET_HEX),
      FRsidDel(KIV_NOTSET_HEX),
      FRsidP(KIV_NOTSET_HEX),
      FRsidRDefault(KIV_NOTSET_HEX),
      FEG_PContents(owner) {}
TCT_P::~TCT_P() = default;

// The properties object is made on first use, so FPPr stays null for a paragraph that has none.
// Free_PPr destroys it, and pointers handed out earlier must not be used after that.
TCT_PPr* TCT_P::Create_PPr() { return KivFirstUse(FPPr, FOwner); }
void TCT_P::Free_PPr() { FPPr.reset(); }

// The position of an entry in kDefs is the index that AttrField receives, so an attribute added,
// removed or moved here needs the same change in the list there.
const TKivAttrTable* TCT_P::AttrTable() const {
  static constexpr TKivAttrDef kDefs[] = {
      {"rsidRPr", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidR", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidDel", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidP", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidRDefault", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
  };
  // Producers add paragraph ids of their own; they are not ours to keep or report.
  static constexpr TKivAttrTable kTable{kDefs,     kkkLocalName, nullptr, false, kcrRequiredAsOne,
                                        kueReport, false,        true};
  return &kTable;
}

// The addresses stand in the order of kDefs: index 1 is rsidR in the table and must lead to FRsidR
// here. A mismatch would still compile, because the fields are passed on as untyped pointers.
void* TCT_P::AttrField(int32_t index) {
  return KivFieldAt(index, {&FRsidRPr, &FRsidR, &FRsidDel, &FRsidP, &FRsidRDefault});
}

// Only pPr has a slot of its own. Every other child goes to the content list, which opens an item
// for it, so the content keeps its reading order while the properties stay apart from it.
TKIVBase* TCT_P::HandleElement(TKivReadXML& reader) {
  if (reader.TagView() == "pPr") return Took(Create_PPr());
  return FEG_PContents.HandleElement(reader);
}

// Adds up what the properties and the content report and lets FinishCheckAssigned settle the
// flags. TCT_BlockContent::Write later looks at those flags to decide whether the paragraph's
// attributes are written.
int32_t TCT_P::CheckAssigned() {
  int32_t children = KivCheckChild(FPPr.get()) + FEG_PContents.CheckAssigned();
  return FinishCheckAssigned(children);
}

// Writes only what stands inside the paragraph. The caller writes the attributes and the p tag
// around it. The properties come first, wherever pPr stood among the children when read.
void TCT_P::Write(TKivWriteXML& writer) {
  KivWriteChild(writer, FPPr.get(), u"pPr");
  FEG_PContents.Write(writer);
}

void TCT_P::Clear() {
  FAssigneds.Clear();
  ResetAttributes(true);
  FPPr.reset();
  FEG_PContents.Clear();
}

// --- block items -----------------------------------------------------------------------------

TCT_BlockContent::TCT_BlockContent(TKIVDocBase* owner) : TKIVBase(owner, 6, 0) {}
TCT_BlockContent::~TCT_BlockContent() = default;

TCT_P* TCT_BlockContent::Create_P() { return KivFirstUse(FP, FOwner); }
TCT_Tbl* TCT_BlockContent::Create_Tbl() { return KivFirstUse(FTbl, FOwner); }
TCT_SdtBlock* TCT_BlockContent::Create_Sdt() { return KivFirstUse(FSdt, FOwner); }
TCT_CustomXmlBlock* TCT_BlockContent::Create_CustomXml() { return KivFirstUse(FCustomXml, FOwner); }
TCT_AltChunk* TCT_BlockContent::Create_AltChunk() { return KivFirstUse(FAltChunk, FOwner); }

// The holder is made on demand, so an ordinary paragraph or table item carries none. It gets no
// order list (nullptr), which means its tracked changes are written grouped by kind instead of in
// the order they were added.
TEG_RunLevelElts& TCT_BlockContent::EG_RunLevelElts() {
  if (!FEG_RunLevelElts) FEG_RunLevelElts = KivMakeUnique<TEG_RunLevelElts>(FOwner, nullptr);
  return *FEG_RunLevelElts;
}

// Each known tag fills one slot of this item. Any other tag goes to the run-level holder, which
// also reports the unknown ones; the holder then exists but counts as nothing in CheckAssigned.
TKIVBase* TCT_BlockContent::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "p") return Took(Create_P());
  if (name == "tbl") return Took(Create_Tbl());
  if (name == "sdt") return Took(Create_Sdt());
  if (name == "customXml") return Took(Create_CustomXml());
  if (name == "altChunk") return Took(Create_AltChunk());
  return EG_RunLevelElts().HandleElement(reader);
}

int32_t TCT_BlockContent::CheckAssigned() {
  int32_t n = KivCheckChild(FCustomXml.get()) + KivCheckChild(FSdt.get()) + KivCheckChild(FAltChunk.get()) +
              (FEG_RunLevelElts ? FEG_RunLevelElts->CheckAssigned() : 0);
  // The paragraph's own count is dropped and exactly one is added, so an empty paragraph keeps its
  // item alive. The call is still needed, since it refreshes the flags that Write reads from FP.
  if (FP) {
    FP->CheckAssigned();
    ++n;  // an empty paragraph is still a paragraph
  }
  if (FTbl) n += FTbl->CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

// The order of the slots is fixed here and does not follow the order of filling. That does no harm
// to content that was read, because TCT_BlockContents gives each child element an item of its own.
void TCT_BlockContent::Write(TKivWriteXML& writer) {
  if (FCustomXml) KivWriteElement(writer, FCustomXml.get(), u"customXml");
  KivWriteChild(writer, FSdt.get(), u"sdt");
  KivWriteChild(writer, FAltChunk.get(), u"altChunk");
  if (FP) {
    // Attributes are handed to the writer before BeginTag, and the tag opened next carries them.
    // Moving this call below BeginTag would put them on the wrong element.
    if (FP->Assigneds().Contains(xaAttributes)) FP->WriteAttributes(writer);
    writer.BeginTag(u"p");
    FP->Write(writer);
    writer.EndTag();
  }
  if (FTbl) {
    writer.BeginTag(u"tbl");
    FTbl->Write(writer);
    writer.EndTag();
  }
  if (FEG_RunLevelElts) FEG_RunLevelElts->Write(writer);
}

void TCT_BlockContent::Clear() {
  FAssigneds.Clear();
  FCustomXml.reset();
  FSdt.reset();
  FAltChunk.reset();
  FP.reset();
  FTbl.reset();
  FEG_RunLevelElts.reset();
}

// Every child element opens a new item, which is what keeps paragraphs and tables in sequence: p,
// tbl, p gives three items, written back in that order. Sharing one item would put both paragraphs
// into a single slot.
TKIVBase* TCT_BlockContents::HandleElement(TKivReadXML& reader) { return Add()->HandleElement(reader); }

int32_t TCT_BlockContents::CheckAssigned() {
  // The items that will be written: an item that took only an unknown element writes nothing,
  // so a cell holding just that is written empty and reads back the same.
  int32_t n = 0;
  // Every item is checked, even when the count is already above zero, because Write relies on the
  // xaElements flag that this call sets. With three items, one of them holding just an unknown
  // element, the result is 2.
  for (TCT_BlockContent* item : FItems) {
    item->CheckAssigned();
    if (item->Assigneds().Contains(xaElements)) ++n;
  }
  return n;
}

// Needs a CheckAssigned pass after the last change to the content. An item whose flag is out of
// date would be left out or written wrongly.
void TCT_BlockContents::Write(TKivWriteXML& writer) {
  for (TCT_BlockContent* item : FItems) {
    if (item->Assigneds().Contains(xaElements)) item->Write(writer);
  }
}

// --- body and document -----------------------------------------------------------------------

TCT_Body::TCT_Body(TKIVDocBase* owner) : TKIVBase(owner, 1, 0), FBlockContents(owner) {}
TCT_Body::~TCT_Body() = default;

TCT_SectPr* TCT_Body::Create_SectPr() { return KivFirstUse(FSectPr, FOwner); }

// The section properties of the body are kept outside the block list, so a sectPr never takes up a
// block item, and Write can put it after all blocks.
TKIVBase* TCT_Body::HandleElement(TKivReadXML& reader) {
  if (reader.TagView() == "sectPr") return Took(Create_SectPr());
  return FBlockContents.HandleElement(reader);
}

// The result is the number of block items to be written plus whatever the section properties
// report. A body with nothing but a sectPr can therefore still count as having elements.
int32_t TCT_Body::CheckAssigned() {
  int32_t n = FBlockContents.CheckAssigned() + KivCheckChild(FSectPr.get());
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TCT_Body::Write(TKivWriteXML& writer) {
  FBlockContents.Write(writer);
  KivWriteChild(writer, FSectPr.get(), u"sectPr");
}

void TCT_Body::Clear() {
  FAssigneds.Clear();
  FBlockContents.Clear();
  FSectPr.reset();
}

TCT_Document::TCT_Document(TKIVDocBase* owner) : TKIVBase(owner, 1, 0) {}
TCT_Document::~TCT_Document() = default;

// This is for building a document from code and starts a fresh body. HandleElement uses
// KivFirstUse on the same field instead, since it must go on filling the body it already has.
TCT_Body* TCT_Document::Create_Body() { return KivAlwaysNew(FBody, FOwner); }
TCT_Background* TCT_Document::Create_Background() { return KivFirstUse(FBackground, FOwner); }

TKIVBase* TCT_Document::HandleElement(TKivReadXML& reader) {
  // A background is taken only while no body exists. One that comes later is passed on to the body
  // like any other child.
  if (reader.TagView() == "background" && !FBody) return Took(KivFirstUse(FBackground, FOwner));
  // The body is made before the tag is looked at, because header and footer roots have no body
  // element. For hdr with two p children, the first call makes the body and the second adds to the
  // same one.
  TCT_Body* body = KivFirstUse(FBody, FOwner);
  if (reader.TagView() == "body") return Took(body);
  // The paragraphs and tables of a header or footer stand directly in its root element.
  return body->HandleElement(reader);
}

int32_t TCT_Document::CheckAssigned() {
  int32_t n = FBody ? FBody->CheckAssigned() : 0;
  if (FBackground) n += FBackground->CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TCT_Document::Write(TKivWriteXML& writer) {
  // Without an assigned body nothing is written, not even the background. The test comes first so
  // that no half of the content reaches the writer.
  if (!FBody || !FBody->Assigned()) return;
  KivWriteChild(writer, FBackground.get(), u"background");
  if (FBody->Assigneds().Contains(xaElements)) {
    writer.BeginTag(u"body");
    FBody->Write(writer);
    writer.EndTag();
  } else {
    writer.SimpleTag(u"body");
  }
}

void TCT_Document::Clear() {
  FAssigneds.Clear();
  FBody.reset();
  FBackground.reset();
}

// --- notes and comments ----------------------------------------------------------------------

TCT_Footnote::TCT_Footnote(TKIVDocBase* owner) : TKIVBase(owner, 1, 2) {}
TCT_Footnote::~TCT_Footnote() = default;

// Notes have no body element in the file. The body is only the container for their blocks, made
// when the first child arrives or when code asks for it.
TCT_Body* TCT_Footnote::Create_Body() { return KivFirstUse(FBody, FOwner); }

TKIVBase* TCT_Footnote::HandleElement(TKivReadXML& reader) { return Create_Body()->HandleElement(reader); }

void TCT_Footnote::AssignAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    const std::string_view name = attributes.NameView(i);
    if (name == "id") {
      // An id that cannot be parsed becomes -1 instead of keeping whatever the failed parse left
      // in FId. An unknown type, by contrast, leaves FType as it was.
      if (!XmlTryStrToInt(attributes.ValueView(i), FId)) FId = -1;
    } else if (name == "type") {
      int32_t type = KivEnumType_FootnoteType.Find(attributes.ValueView(i));
      if (type >= 0) FType = static_cast<uint16_t>(type);
    }
  }
}

int32_t TCT_Footnote::CheckAssigned() {
  int32_t n = FBody ? FBody->CheckAssigned() : 0;
  // The attribute flag is set without a condition because a note is identified by its id, even
  // when it has no content. The return value still counts the content alone.
  FAssigneds = TKivAssigneds{xaAttributes};
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TCT_Footnote::WriteAttributes(TKivWriteXML& writer) {
  writer.AddAttribute(u"id", XmlIntToStr(FId));
  // Type 0 is left out as the implied one. The upper bound guards the index into
  // StrTST_FootnoteType, so a value of 4 or more set from code writes no type instead of reading
  // past the names.
  if (FType != 0 && FType < 4) writer.AddAttribute(u"type", StrTST_FootnoteType[FType]);
}

// Writes the blocks straight into the note's element, with no body tag, which mirrors how
// HandleElement takes them in.
void TCT_Footnote::Write(TKivWriteXML& writer) {
  if (FBody) FBody->Write(writer);
}

TCT_Comment::TCT_Comment(TKIVDocBase* owner) : TKIVBase(owner, 1, 3) {}
TCT_Comment::~TCT_Comment() = default;

TCT_Body* TCT_Comment::Create_Body() { return KivFirstUse(FBody, FOwner); }

TKIVBase* TCT_Comment::HandleElement(TKivReadXML& reader) { return Create_Body()->HandleElement(reader); }

void TCT_Comment::AssignAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    const std::string_view name = attributes.NameView(i);
    if (name == "id") {
      if (!XmlTryStrToInt(attributes.ValueView(i), FId)) FId = -1;
    } else if (name == "author") {
      FAuthor = attributes.GetValues(i);
    } else if (name == "initials") {
      FInitials = attributes.GetValues(i);
    } else if (name == "date") {
      TDateTime date = 0;
      // The date is parsed into a local first, so a text that cannot be read leaves FDate
      // untouched.
      if (ReadWordDateTime(attributes.GetValues(i), date)) FDate = date;
    }
  }
}

int32_t TCT_Comment::CheckAssigned() {
  int32_t n = FBody ? FBody->CheckAssigned() : 0;
  FAssigneds = TKivAssigneds{xaAttributes};
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

// Empty texts and a zero date count as not set and are left out. The id is written in every case,
// since the comment is referred to by it.
void TCT_Comment::WriteAttributes(TKivWriteXML& writer) {
  if (!FAuthor.empty()) writer.AddAttribute(u"author", FAuthor);
  if (!FInitials.empty()) writer.AddAttribute(u"initials", FInitials);
  // The date says when the comment was made; it is kept as read.
  if (FDate != 0) writer.AddAttribute(u"date", WriteWordDateTime(FDate));
  writer.AddAttribute(u"id", XmlIntToStr(FId));
}

void TCT_Comment::Write(TKivWriteXML& writer) {
  if (FBody) FBody->Write(writer);
}

// --- root ------------------------------------------------------------------------------------

T__ROOT__::T__ROOT__(TKIVDocBase* owner)
    : TKIVRootBase(owner, 1, 0), FDocument(KivMakeUnique<TCT_Document>(owner)) {}
T__ROOT__::~T__ROOT__() = default;

TCT_Document* T__ROOT__::Create_Document() { return KivAlwaysNew(FDocument, FOwner); }
// Assigning the new list destroys the old one with all its notes, so pointers into it become
// invalid. HandleElement therefore calls this only while the list is null. Create_Endnotes and
// Create_Comments work the same way.
TCT_Footnotes* T__ROOT__::Create_Footnotes() {
  FFootnotes = std::make_unique<TCT_Footnotes>(FOwner);
  return FFootnotes.get();
}
TCT_Footnotes* T__ROOT__::Create_Endnotes() {
  FEndnotes = std::make_unique<TCT_Footnotes>(FOwner);
  return FEndnotes.get();
}
TCT_Comments* T__ROOT__::Create_Comments() {
  FComments = std::make_unique<TCT_Comments>(FOwner);
  return FComments.get();
}

TKIVBase* T__ROOT__::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  // Footnotes and endnotes share one class but are kept in separate lists, and the tag read here
  // is all that tells them apart. The list is made with the first note.
  if (name == "footnote") {
    if (!FFootnotes) Create_Footnotes();
    return Took(FFootnotes->Add());
  }
  if (name == "endnote") {
    if (!FEndnotes) Create_Endnotes();
    return Took(FEndnotes->Add());
  }
  if (name == "comment") {
    if (!FComments) Create_Comments();
    return Took(FComments->Add());
  }
  if (name == "document" || name == "hdr" || name == "ftr") {
    KeepRootAttributes(reader);
    // The constructor makes a document, but Clear leaves the pointer null, so reading again after
    // a Clear has to make a new one.
    if (!FDocument) FDocument = KivMakeUnique<TCT_Document>(FOwner);
    return Took(FDocument.get());
  }
  if (name == "footnotes" || name == "endnotes" || name == "comments") {
    // The list element of a notes or comments part: its namespace declarations are the part's
    // root attributes; its children come back here.
    KeepRootAttributes(reader);
    return this;
  }
  return UnknownElement(reader);
}

int32_t T__ROOT__::CheckAssigned() {
  int32_t n = 0;
  // FType alone decides which tree is counted. Notes held by a root of type strdtMain, for
  // example, add nothing here and are not written either.
  switch (FType) {
    case strdtMain:
    case strdtHeader:
    case strdtFooter:
      if (FDocument && AdmitsWrite(FDocument.get())) n = FDocument->CheckAssigned();
      break;
    case strdtFootnotes:
      n = FFootnotes ? FFootnotes->CheckAssigned() : 0;
      break;
    case strdtEndnotes:
      n = FEndnotes ? FEndnotes->CheckAssigned() : 0;
      break;
    case strdtComments:
      n = FComments ? FComments->CheckAssigned() : 0;
      break;
  }
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void T__ROOT__::Write(TKivWriteXML& writer) {
  switch (FType) {
    case strdtMain:
      // This test stands before the root attributes are handed over, so a refused document leaves
      // nothing pending in the writer.
      if (!AdmitsWrite(FDocument.get())) return;
      WriteRootAttributes(writer);
      if (FDocument && FDocument->Assigneds().Contains(xaElements)) {
        writer.BeginTag(u"document");
        FDocument->Write(writer);
        writer.EndTag();
      } else {
        writer.SimpleTag(u"document");
      }
      return;
    case strdtHeader:
    case strdtFooter:
      WriteRootAttributes(writer);
      writer.BeginTag(FType == strdtHeader ? u"hdr" : u"ftr");
      // Goes past TCT_Document::Write and TCT_Body::Write on purpose of form: the first would add
      // a body tag, the second could add a sectPr, and here the blocks stand directly in hdr or
      // ftr.
      if (FDocument && FDocument->Body()) FDocument->Body()->BlockContents().Write(writer);
      writer.EndTag();
      return;
    case strdtFootnotes:
    case strdtEndnotes: {
      const bool foot = FType == strdtFootnotes;
      TCT_Footnotes* notes = foot ? FFootnotes.get() : FEndnotes.get();
      WriteRootAttributes(writer);
      writer.BeginTag(foot ? u"footnotes" : u"endnotes");
      // The list does not know which kind it holds, so the element name is passed in and must
      // agree with the root tag opened above.
      if (notes) notes->Write(writer, foot ? u"footnote" : u"endnote");
      writer.EndTag();
      return;
    }
    case strdtComments:
      WriteRootAttributes(writer);
      writer.BeginTag(u"comments");
      if (FComments) FComments->Write(writer, u"comment");
      writer.EndTag();
      return;
  }
}

void T__ROOT__::Clear() {
  TKIVRootBase::Clear();
  FDocument.reset();
}

}  // namespace quarn
