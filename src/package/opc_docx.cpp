/*
 * Maps the parts of a DOCX package onto the relationship tree that the base container reads and
 * writes. OpenRead finds the single main document below FRoot and keeps it in FDocument; styles,
 * headers, notes and the like are then reached from there, while the document properties hang
 * directly below the root. Writing follows the same shape, so CreateDocument has to run before a
 * part can be placed below the document. FCurrItem is the part that takes new pictures, and
 * ReadNumbering fills FNumbering, without which ReadNumberingImages finds nothing.
 */
#include "package/opc_docx.h"

#include "base/exception.h"
#include "base/format.h"
#include "package/opc_parts.h"

namespace quarn {

namespace {

// These content types go to ItemCreate together with a relationship type from opcrel, and the two
// must describe the same kind of part. Pictures have no constant here because AddImage derives
// their type from the extension.
const char16_t* const kCtDocument =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char16_t* const kCtCore = u"application/vnd.openxmlformats-package.core-properties+xml";
const char16_t* const kCtApp = u"application/vnd.openxmlformats-officedocument.extended-properties+xml";
const char16_t* const kCtStyles =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
const char16_t* const kCtNumbering =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
const char16_t* const kCtSettings =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
const char16_t* const kCtTheme = u"application/vnd.openxmlformats-officedocument.theme+xml";
const char16_t* const kCtFontTable =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml";
const char16_t* const kCtHeader =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
const char16_t* const kCtFooter =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
const char16_t* const kCtFootnotes =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml";
const char16_t* const kCtEndnotes =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml";
const char16_t* const kCtComments =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";

}  // namespace

TOPC_DOCX::TOPC_DOCX() {
  FContentTypes->SetDefaultDOCX();
  FAutoCheckout = false;
  FXmlns = kOPCRelationshipsNamespace;
}

void TOPC_DOCX::OpenRead(TStream& stream, bool useAlternateZip) {
  // The pointers are reset before the base class opens the stream, so a failed open does not leave
  // them pointing at items of an earlier package.
  FDocument = FCurrItem = FNumbering = FStyles = nullptr;
  FResultList.clear();
  TOPCContainer::OpenRead(stream, useAlternateZip);
  TOPCItemList docs;
  FRoot->FindByType(opcrel::OfficeDocument, docs, true);
  // Exactly one main document is accepted. With none or with two, the exception leaves FDocument
  // null.
  if (docs.empty()) throw Exception("Can not find document in OPC");
  if (docs.size() > 1) throw Exception("More than one document in OPC");
  FDocument = docs[0];
}

// FDocument is not reset here. An object that has already held a document needs Close or Clear
// first, because CreateDocument throws while FDocument is set.
void TOPC_DOCX::OpenWrite(TStream& stream, bool useAlternateZip) {
  // After a Clear the list is empty: a package written without the rels and xml Defaults
  // would not open anywhere.
  if (FContentTypes->Count() == 0) FContentTypes->SetDefaultDOCX();
  TOPCContainer::OpenWrite(stream, useAlternateZip);
}

// Once FDocument is null, reads that start from it return nullptr and RequireDocument throws,
// until a document is opened or created again.
void TOPC_DOCX::Close() {
  TOPCContainer::Close();
  FDocument = nullptr;
  FNumbering = nullptr;
}

void TOPC_DOCX::Clear() {
  TOPCContainer::Clear();
  FResultList.clear();
  FDocument = FCurrItem = FNumbering = FStyles = nullptr;
}

void TOPC_DOCX::ItemClose(TOPCItem* item) {
  // Closing an item that is being written ends the current part, whichever item it is, so later
  // pictures go below the main document again. Items closed after reading leave FCurrItem alone.
  if (item->State() == opcsWrite) FCurrItem = nullptr;
  TOPCContainer::ItemClose(item);
}

// --- reading -----------------------------------------------------------------------------------

std::unique_ptr<TStream> TOPC_DOCX::ReadSingle(TOPCItem* owner, UStringView type, TOPCItem** remember) {
  // A null owner counts as a missing part, so the document's parts can be asked for before any
  // document is known.
  if (!owner) return nullptr;
  TOPCItem* item = ItemOpenRead(owner, type);
  // The pointer is stored even when it is null, so a missing part also overwrites what an earlier
  // read remembered.
  if (remember) *remember = item;
  if (!item) return nullptr;
  std::unique_ptr<TStream> s;
  try {
    // The item is closed on both paths: after the stream has been obtained, and before the
    // exception goes on to the caller. The returned stream is therefore used while its item is
    // already closed.
    s = ItemOpenStream(item);
  } catch (...) {
    TOPCContainer::ItemClose(item);
    throw;
  }
  TOPCContainer::ItemClose(item);
  return s;
}

std::unique_ptr<TStream> TOPC_DOCX::ReadDocument() {
  // Looks the document up from the root again and overwrites FDocument with the result, null
  // included.
  return ReadSingle(FRoot.get(), opcrel::OfficeDocument, &FDocument);
}
std::unique_ptr<TStream> TOPC_DOCX::ReadStyles() { return ReadSingle(FDocument, opcrel::Styles, &FStyles); }
std::unique_ptr<TStream> TOPC_DOCX::ReadNumbering() {
  return ReadSingle(FDocument, opcrel::Numbering, &FNumbering);
}
std::unique_ptr<TStream> TOPC_DOCX::ReadSettings() { return ReadSingle(FDocument, opcrel::Settings); }
std::unique_ptr<TStream> TOPC_DOCX::ReadTheme() { return ReadSingle(FDocument, opcrel::Theme); }
std::unique_ptr<TStream> TOPC_DOCX::ReadFootnotes() { return ReadSingle(FDocument, opcrel::Footnotes); }
std::unique_ptr<TStream> TOPC_DOCX::ReadEndnotes() { return ReadSingle(FDocument, opcrel::Endnotes); }
std::unique_ptr<TStream> TOPC_DOCX::ReadComments() { return ReadSingle(FDocument, opcrel::Comments); }
std::unique_ptr<TStream> TOPC_DOCX::ReadDocPropsCore() {
  return ReadSingle(FRoot.get(), opcrel::CoreProperties);
}
std::unique_ptr<TStream> TOPC_DOCX::ReadDocPropsApp() {
  return ReadSingle(FRoot.get(), opcrel::ExtendedProperties);
}

std::unique_ptr<TStream> TOPC_DOCX::ReadStory(UStringView type, UStringView rId) {
  // The relationship id picks one header or footer among several of the same type. The part stays
  // current after its stream is returned, so CurrItem still gives it; a missing part or document
  // sets it to null.
  FCurrItem = FDocument ? ItemOpenRead(FDocument, type, rId) : nullptr;
  if (!FCurrItem) return nullptr;
  auto s = ItemOpenStream(FCurrItem);
  TOPCContainer::ItemClose(FCurrItem);
  return s;
}

std::unique_ptr<TStream> TOPC_DOCX::ReadHeader(UStringView rId) { return ReadStory(opcrel::Header, rId); }
std::unique_ptr<TStream> TOPC_DOCX::ReadFooter(UStringView rId) { return ReadStory(opcrel::Footer, rId); }

std::unique_ptr<TStream> TOPC_DOCX::ReadImage(UStringView, UString&) { return nullptr; }

bool TOPC_DOCX::FindBelow(TOPCItem* owner, UStringView type) {
  // Cleared before the owner is checked, so a missing owner cannot leave the results of an earlier
  // search in ResultList.
  FResultList.clear();
  return owner && owner->FindByType(type, FResultList, true);
}

bool TOPC_DOCX::FindHeaders() { return FindBelow(FDocument, opcrel::Header); }
bool TOPC_DOCX::FindFooters() { return FindBelow(FDocument, opcrel::Footer); }
bool TOPC_DOCX::ReadDocImages() { return FindBelow(FDocument, opcrel::Image); }
bool TOPC_DOCX::ReadNumberingImages() { return FindBelow(FNumbering, opcrel::Image); }

bool TOPC_DOCX::ReadHeaderFooterImages() {
  FResultList.clear();
  if (!FDocument) return false;
  // Pictures belong to the header or footer that uses them, not to the document, so each such part
  // is searched in turn. The shared result list is emptied once before the loop and gathers from
  // all of them.
  for (const char16_t* type : {opcrel::Header, opcrel::Footer}) {
    TOPCItemList parts;
    FDocument->FindByType(type, parts, true);
    for (TOPCItem* part : parts) part->FindByType(opcrel::Image, FResultList, false);
  }
  return !FResultList.empty();
}

bool TOPC_DOCX::ReadHyperlinks(TStringList& list) {
  if (FDocument) {
    TOPCItemList links;
    FDocument->FindByType(opcrel::Hyperlink, links, true);
    // The target is joined on unchanged and may itself contain a semicolon, so a reader should
    // split at the first one: "rId7;a;b" is id "rId7" with target "a;b".
    for (TOPCItem* link : links) list.Add(link->GetId() + u";" + link->GetTarget());
  }
  return list.Count() > 0;
}

// --- writing -----------------------------------------------------------------------------------

TOPCItem* TOPC_DOCX::RequireDocument() const {
  if (!FDocument) throw Exception("OPC document is not created");
  return FDocument;
}

TOPCItem* TOPC_DOCX::StoreNow(TOPCItem* item, TStream& stream) {
  item->SetState(opcsWrite);
  ItemWrite(item, stream);
  return item;
}

TOPCItem* TOPC_DOCX::CreateDocument() {
  // A second document is refused because OpenRead rejects a package that has two.
  if (FDocument) throw Exception("OPC document is already created");
  FDocument = ItemCreate(FRoot.get(), opcrel::OfficeDocument, u"word/document.xml", kCtDocument);
  return FDocument;
}

// Unlike CreateNumbering or CreateHeader, this leaves FCurrItem as it was, so pictures added next
// still go to the part that was current before.
TOPCItem* TOPC_DOCX::CreateStyles() {
  return ItemCreate(RequireDocument(), opcrel::Styles, u"styles.xml", kCtStyles);
}

TOPCItem* TOPC_DOCX::CreateComments() {
  return ItemCreate(RequireDocument(), opcrel::Comments, u"comments.xml", kCtComments);
}

TOPCItem* TOPC_DOCX::CreateCurrent(UStringView type, UStringView name, UStringView contentType) {
  FCurrItem = ItemCreate(RequireDocument(), type, name, contentType);
  return FCurrItem;
}

TOPCItem* TOPC_DOCX::CreateNumbering() {
  return CreateCurrent(opcrel::Numbering, u"numbering.xml", kCtNumbering);
}
TOPCItem* TOPC_DOCX::CreateFootnotes() {
  return CreateCurrent(opcrel::Footnotes, u"footnotes.xml", kCtFootnotes);
}
TOPCItem* TOPC_DOCX::CreateEndnotes() {
  return CreateCurrent(opcrel::Endnotes, u"endnotes.xml", kCtEndnotes);
}
TOPCItem* TOPC_DOCX::CreateHeader(int32_t index) {
  // The index becomes part of the name, 2 giving "header2.xml", so the caller must use a different
  // index for each header. Footers have names of their own and may reuse the same numbers.
  return CreateCurrent(opcrel::Header, Format(u"header%d.xml", index), kCtHeader);
}
TOPCItem* TOPC_DOCX::CreateFooter(int32_t index) {
  return CreateCurrent(opcrel::Footer, Format(u"footer%d.xml", index), kCtFooter);
}

TOPCItem* TOPC_DOCX::AddSettings(TStream& stream) {
  return StoreNow(ItemCreate(RequireDocument(), opcrel::Settings, u"settings.xml", kCtSettings), stream);
}

TOPCItem* TOPC_DOCX::AddTheme(TStream& stream) {
  return StoreNow(ItemCreate(RequireDocument(), opcrel::Theme, Format(u"theme/theme%d.xml", 1), kCtTheme),
                  stream);
}

TOPCItem* TOPC_DOCX::AddFontTable(TStream& stream) {
  return StoreNow(ItemCreate(RequireDocument(), opcrel::FontTable, u"fontTable.xml", kCtFontTable), stream);
}

TOPCItem* TOPC_DOCX::AddDocPropsCore(TStream& stream) {
  // Hangs below the root, so it works without CreateDocument; the same holds for AddDocPropsApp.
  return StoreNow(ItemCreate(FRoot.get(), opcrel::CoreProperties, u"docProps/core.xml", kCtCore), stream);
}

TOPCItem* TOPC_DOCX::AddDocPropsApp(TStream& stream) {
  return StoreNow(ItemCreate(FRoot.get(), opcrel::ExtendedProperties, u"docProps/app.xml", kCtApp), stream);
}

TOPCItem* TOPC_DOCX::AddImage(int32_t index, UStringView ext, TStream* stream) {
  TOPCItem* owner = FCurrItem ? FCurrItem : RequireDocument();
  // The name keeps the extension as given, while its Default is looked up and added in lower case:
  // index 3 with "PNG" gives "media/image3.PNG" and a Default for "png". An empty extension adds
  // no Default.
  TOPCItem* item = ItemCreate(owner, opcrel::Image, Format(u"media/image%d.%s", index, UString(ext)), u"");
  // Pictures carry no Override: their extension needs a Default, whatever the extension.
  UString lower = LowerCase(ext);
  if (!lower.empty() && FContentTypes->FindDefault(lower) < 0)
    FContentTypes->AddDefault(lower, ImageContentType(lower));
  // Without a stream the item is only created, and writing its content is left to the caller.
  if (stream) StoreNow(item, *stream);
  return item;
}

}  // namespace quarn
