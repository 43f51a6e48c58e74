/*
 * Loads a ZIP package into a tree of relationship items, resolves part names through that tree and
 * writes it back. OpenRead registers the content types, then ReadChilds adds a child per
 * relationship and descends into parts not read yet. For writing, OpenWrite comes first,
 * ItemCreate adds an item, ItemWrite or ItemCreateStream stores its bytes, and Close derives the
 * content types and relationship parts from the finished tree. Items point back to their parent
 * and container, and index their children by id and target, so a target may change only through
 * SetTarget, SetPath or SetName.
 */
#include "package/opc_container.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "package/opc_parts.h"
#include "xml/ooxml_names.h"

namespace quarn {

namespace {

// IsRoot in the header compares with its own copy of this literal, so both have to change
// together.
const char16_t* const kRootType = u"__ROOT__";
const char16_t* const kContentTypesName = u"[Content_Types].xml";

// Resolves "." and ".." segments of a path below the package root; false when it climbs above.
bool NormalizePartName(UStringView in, UString& out) {
  // A stack of kept segments: ".." pops the last one, so "xl/worksheets/../media/image1.png"
  // becomes "xl/media/image1.png". Empty segments are dropped, which also removes leading, doubled
  // and trailing slashes.
  std::vector<UString> segs;
  size_t start = 0;
  while (start <= in.size()) {
    size_t slash = in.find(u'/', start);
    // The last segment ends at in.size(), which puts start one past the end and stops the loop; an
    // empty input passes through once and yields nothing.
    if (slash == UStringView::npos) slash = in.size();
    UString seg(in.substr(start, slash - start));
    start = slash + 1;
    if (seg.empty() || seg == u".") continue;
    if (seg == u"..") {
      if (segs.empty()) return false;
      segs.pop_back();
      continue;
    }
    segs.push_back(std::move(seg));
  }
  out.clear();
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i) out += u'/';
    out += segs[i];
  }
  // A path that cancels itself out, such as "a/..", names no part and fails like one that climbs
  // too high.
  return !out.empty();
}

// "xl/media/image1.png" gives folder "xl/media" and file "image1.png"; a name without a slash lies
// in the root, with an empty folder.
void SplitPartName(const UString& abs, UString& folder, UString& file) {
  size_t slash = abs.rfind(u'/');
  if (slash == UString::npos) {
    folder.clear();
    file = abs;
  } else {
    folder = abs.substr(0, slash);
    file = abs.substr(slash + 1);
  }
}

}  // namespace

// The table is keyed in lower case, hence the folding first. An unlisted extension gets the
// generic binary type, so the result is never empty.
UString ImageContentType(UStringView extension) {
  UString e = LowerCase(extension);
  struct Pair {
    const char16_t* Ext;
    const char16_t* Type;
  };
  static constexpr Pair kTypes[] = {
      {u"jpeg", u"image/jpeg"},  {u"jpg", u"image/jpeg"},  {u"jpe", u"image/jpeg"},
      {u"png", u"image/png"},    {u"bmp", u"image/bmp"},   {u"dib", u"image/bmp"},
      {u"gif", u"image/gif"},    {u"tif", u"image/tiff"},  {u"tiff", u"image/tiff"},
      {u"wmf", u"image/x-wmf"},  {u"emf", u"image/x-emf"}, {u"svg", u"image/svg+xml"},
      {u"ico", u"image/x-icon"}, {u"webp", u"image/webp"}, {u"wdp", u"image/vnd.ms-photo"}};
  for (const Pair& p : kTypes)
    if (e == p.Ext) return p.Type;
  return u"application/octet-stream";
}

// --- TOPCItem ----------------------------------------------------------------------------------

TOPCItem::TOPCItem(TOPCContainer* owner, TOPCItem* parent)
    : FOwner(owner), FParent(parent), FIndex(parent ? parent->Count() : -1) {}

TOPCItem::~TOPCItem() { Clear(); }

// The two indexes hold plain pointers to the children, so they are emptied before the children are
// freed. The item itself, its id and its target stay; this is how the container empties the root
// without replacing it.
void TOPCItem::Clear() {
  FData.reset();
  FIdIndex.clear();
  FTargetIndex.clear();
  while (!FChilds.empty()) {
    std::unique_ptr<TOPCItem> last = std::move(FChilds.back());
    FChilds.pop_back();
    last->Clear();
  }
}

TOPCItem* TOPCItem::GetItems(int32_t index) const {
  if (index < 0 || index >= Count()) ThrowListIndexError(index);
  return FChilds[static_cast<size_t>(index)].get();
}

UString TOPCItem::GetTarget() const { return FPath.empty() ? FName : FPath + u"/" + FName; }

// An external target is kept whole in FName, since its slashes are not package folders.
// FTargetMode must therefore be set before this call. An internal "worksheets/sheet1.xml" splits
// into path "worksheets" and name "sheet1.xml".
void TOPCItem::SetTarget(UStringView target) {
  UString before = GetTarget();
  size_t slash = FTargetMode == otmExternal ? UStringView::npos : target.rfind(u'/');
  if (slash == UStringView::npos) {
    FPath.clear();
    FName = UString(target);
  } else {
    FPath = UString(target.substr(0, slash));
    FName = UString(target.substr(slash + 1));
  }
  TargetChanged(before);
}

void TOPCItem::SetPath(UStringView v) {
  UString before = GetTarget();
  FPath = UString(v);
  TargetChanged(before);
}

void TOPCItem::SetName(UStringView v) {
  UString before = GetTarget();
  FName = UString(v);
  TargetChanged(before);
}

// Moves this item's entry in the parent's index from the old target to the new one. Callers must
// take before ahead of the change, because it is the key under which the entry is still filed.
void TOPCItem::TargetChanged(const UString& before) {
  if (!FParent) return;
  UString after = GetTarget();
  if (after == before) return;
  auto& index = FParent->FTargetIndex;
  // Siblings may share a target, so only the entry pointing to this item is removed, not the whole
  // key.
  auto [first, last] = index.equal_range(before);
  for (auto it = first; it != last; ++it)
    if (it->second == this) {
      index.erase(it);
      break;
    }
  index.emplace(std::move(after), this);
}

TOPCItem* TOPCItem::Find(UStringView id) const {
  auto it = FIdIndex.find(LowerCase(id));
  return it == FIdIndex.end() ? nullptr : it->second;
}

UString TOPCItem::FindTarget(UStringView id) const {
  TOPCItem* c = Find(id);
  return c ? c->GetTarget() : UString();
}

TOPCItem* TOPCItem::FindByTarget(UStringView target) const {
  // Hashed: registering n parts below one item stays linear in n. Several children may share
  // a target; the first of them is the one found, as a walk over the children would find it.
  TOPCItem* found = nullptr;
  auto [first, last] = FTargetIndex.equal_range(UString(target));
  for (auto it = first; it != last; ++it)
    if (!found || it->second->FIndex < found->FIndex) found = it->second;
  return found;
}

// The result speaks for the whole list: with clearList false, entries left from an earlier call
// make it true even if no child matches here.
bool TOPCItem::FindByType(UStringView typeName, TOPCItemList& list, bool clearList) const {
  if (clearList) list.clear();
  for (const auto& c : FChilds)
    if (c->FType == typeName) list.push_back(c.get());
  return !list.empty();
}

TOPCItem* TOPCItem::FindByType(UStringView typeName) const {
  TOPCItem* found = nullptr;
  for (const auto& c : FChilds) {
    // The walk goes on after a match, as only a second match shows that the type is ambiguous.
    if (c->FType != typeName) continue;
    if (found) throw Exception(Format("OPC: only one item of type %s excpected", UString(typeName)));
    found = c.get();
  }
  return found;
}

TOPCItem* TOPCItem::AddChild(UString id) {
  // Counted first, so that going over the limit throws before the child is created or indexed.
  if (FOwner) FOwner->CountItem();
  auto item = std::make_unique<TOPCItem>(FOwner, this);
  item->FId = std::move(id);
  // emplace leaves an existing key alone, which is why the first child keeps a repeated id.
  FIdIndex.emplace(LowerCase(item->FId), item.get());
  // This entry is what TargetChanged looks up and moves when the first target is set.
  FTargetIndex.emplace(UString(), item.get());  // a new item's target is empty
  FChilds.push_back(std::move(item));
  return FChilds.back().get();
}

TOPCItem* TOPCItem::AddNew(UStringView type, UStringView target) {
  // Only the target is compared: an existing child is returned with its own id, type and state,
  // whatever type was asked for.
  if (TOPCItem* existing = FindByTarget(target)) return existing;
  TOPCItem* item = AddChild(MakeId());
  item->FType = UString(type);
  item->SetTarget(target);
  item->FState = opcsWrite;
  return item;
}

// Adds a child on every call, even for a target already listed, unlike AddNew.
TOPCItem* TOPCItem::AddNewExternal(UStringView type, UStringView target) {
  TOPCItem* item = AddChild(MakeId());
  item->FTargetMode = otmExternal;
  item->FType = UString(type);
  item->SetTarget(target);
  item->FState = opcsWrite;
  return item;
}

UString TOPCItem::MakeId() const {
  // Read packages may hold any ids: never hand out one that is taken.
  for (int64_t n = Count() + 1;; ++n) {
    UString id = u"rId" + IntToStr(n);
    if (!Find(id)) return id;
  }
}

// Resolves recursively, since the parent's folder comes from the parent's own absolute target.
// Below "xl/worksheets/sheet1.xml" the target "../media/image1.png" becomes
// "xl/worksheets/../media/image1.png" and then "xl/media/image1.png". The root has no absolute
// target, so its children resolve from the top of the package.
UString TOPCItem::AbsoluteTarget() const {
  if (!FParent || FTargetMode == otmExternal) return UString();
  UString target = GetTarget();
  UString full;
  if (!target.empty() && target[0] == u'/') {
    full = target.substr(1);
  } else {
    UString base = FParent->AbsolutePath();
    full = base.empty() ? target : base + u"/" + target;
  }
  UString out;
  if (!NormalizePartName(full, out)) return UString();
  return out;
}

UString TOPCItem::AbsolutePath() const {
  UString abs = AbsoluteTarget();
  size_t slash = abs.rfind(u'/');
  return slash == UString::npos ? UString() : abs.substr(0, slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For the root both parts are empty and the
// result is "_rels/.rels".
UString TOPCItem::MakeFilename_rels() const {
  UString abs = AbsoluteTarget();
  UString folder, file;
  SplitPartName(abs, folder, file);
  UString r = folder + u"/_rels/" + file + u".rels";
  // With an empty folder the name starts with a slash, which names inside the archive do not
  // carry.
  if (r.size() > 1 && r[0] == u'/') r.erase(0, 1);
  return r;
}

// Marks this item and its whole subtree, so CollectUnchecked passes over all of them.
void TOPCItem::CheckoutAll() {
  FCheckedOut = true;
  for (auto& c : FChilds) c->CheckoutAll();
}

// --- TOPC_ContentTypes -------------------------------------------------------------------------

void TOPC_ContentTypes::AddDefault(UStringView extension, UStringView contentType) {
  if (FindDefault(extension) >= 0) return;
  // Count() is taken before the item is appended, so it equals the position the item is about to
  // get. Swapping these two lines would make every stored index one too high.
  FDefaultIndex.emplace(UString(extension), Count());
  FItems.Add(new TOPC_ContentTypeDefault(UString(extension), UString(contentType)));
}

void TOPC_ContentTypes::AddOverride(UStringView partName, UStringView contentType) {
  UString name(partName);
  // Override names are stored with a leading slash, while AbsoluteTarget returns them without one.
  // FindOverride does not add it, so its callers must.
  if (!name.empty() && name[0] != u'/') name.insert(0, u"/");
  if (FindOverride(name) >= 0) return;
  FOverrideIndex.emplace(name, Count());
  FItems.Add(new TOPC_ContentTypeOverride(std::move(name), UString(contentType)));
}

int32_t TOPC_ContentTypes::FindDefault(UStringView extension) const {
  auto it = FDefaultIndex.find(extension);
  return it == FDefaultIndex.end() ? -1 : it->second;
}

int32_t TOPC_ContentTypes::FindOverride(UStringView partName) const {
  auto it = FOverrideIndex.find(partName);
  return it == FOverrideIndex.end() ? -1 : it->second;
}

// The Defaults every package starts with: relationships and plain XML.
void TOPC_ContentTypes::AddPackageDefaults() {
  AddDefault(u"rels", u"application/vnd.openxmlformats-package.relationships+xml");
  AddDefault(u"xml", u"application/xml");
}

void TOPC_ContentTypes::AddImageDefaults(std::initializer_list<const char16_t*> extensions) {
  for (const char16_t* extension : extensions) AddDefault(extension, ImageContentType(extension));
}

// Adds to what is registered already; an extension that is present keeps its type, because
// AddDefault ignores repeats.
void TOPC_ContentTypes::SetDefaultDOCX() {
  AddPackageDefaults();
  AddImageDefaults({u"jpeg", u"png", u"bmp", u"wmf", u"emf", u"gif", u"tiff"});
}

void TOPC_ContentTypes::SetDefaultXLSX() {
  AddPackageDefaults();
  AddDefault(u"vml", u"application/vnd.openxmlformats-officedocument.vmlDrawing");
  AddDefault(u"bin", u"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings");
  AddImageDefaults({u"jpeg", u"png", u"wmf", u"emf"});
}

// --- TOPCContainer -----------------------------------------------------------------------------

TOPCContainer::TOPCContainer()
    : FRoot(std::make_unique<TOPCItem>(this, nullptr)), FContentTypes(std::make_unique<TOPC_ContentTypes>()) {
  // The root is built directly rather than through AddChild, so it does not count towards
  // MaxItems.
  FRoot->FType = kRootType;
}

TOPCContainer::~TOPCContainer() {
  // The interface completes an archive being written; a failure there cannot be reported.
  try {
    FZIP.reset();
  } catch (...) {}
}

void TOPCContainer::CreateZip() {
  FZIP.reset();
  auto zip = std::make_unique<TXLSZipArchiveIntfXLS>();
  // The limits are handed over before the archive loads or saves anything, so SetZipLimits has to
  // be called before OpenRead or OpenWrite.
  zip->Zip().SetLimits(FZipLimits);
  FZIP = std::move(zip);
}

// Counts items created, not items alive: clearing a single item does not lower the number, only
// the container's Clear resets it. With MaxItems at 100000, the 100001st item throws.
void TOPCContainer::CountItem() {
  if (++FItemCount > FLimits.MaxItems)
    throw EOutOfResources(Format("OPC package has more than %d relationships", FLimits.MaxItems));
}

void TOPCContainer::Clear() {
  FRoot->Clear();
  FContentTypes->Clear();
  FItemCount = 0;
}

void TOPCContainer::OpenRead(TStream& stream, bool /*useAlternateZip*/) {
  if (FState != opcsClosed) throw Exception("OPC is allready open");
  CreateZip();
  Clear();
  // Set before loading, so a throw further down leaves the package in read state, and Close must
  // run before the next OpenRead.
  FState = opcsRead;
  FZIP->LoadFromStream(stream);
  ReadContentTypes();
  std::vector<UString> path;
  std::unordered_set<UString> expanded;
  ReadChilds(FRoot.get(), path, expanded, 0);
}

// The tree and the content types are kept, so entries made before this call are written by Close
// too.
void TOPCContainer::OpenWrite(TStream& stream, bool /*useAlternateZip*/) {
  CreateZip();
  FState = opcsWrite;
  FZIP->SaveToStream(stream);
}

void TOPCContainer::Close() {
  if (FState == opcsWrite) {
    // Closed before the writing starts, so a second Close after a failure does not write the parts
    // again.
    FState = opcsClosed;
    WriteContentTypes();
    WriteChilds(FRoot.get());
    FZIP->Close();
  }
  FState = opcsClosed;
}

void TOPCContainer::ReadChilds(TOPCItem* item, std::vector<UString>& path,
                               std::unordered_set<UString>& expanded, int32_t depth) {
  // An item without an absolute target would get the root's relationship part name from
  // MakeFilename_rels, and the package's own relationships would be read again below it. Hence
  // this return and the one for an empty part.
  if (item->FTargetMode == otmExternal) return;
  UString part = item->IsRoot() ? UString() : item->AbsoluteTarget();
  if (!item->IsRoot() && part.empty()) return;  // outside the package: nothing to read
  // A part on the way from the root (a cycle) or read already (a repeat) is not read again.
  if (std::find(path.begin(), path.end(), part) != path.end()) return;
  if (!expanded.insert(part).second) return;
  // The root is at depth 0. With MaxDepth at 64, items at level 65 are still listed, but their own
  // relationships are not read.
  if (depth > FLimits.MaxDepth) return;
  UString rels = item->MakeFilename_rels();
  if (FZIP->Find(rels) < 0) return;
  std::vector<TOPCRelationship> list;
  {
    // The list is read in full and the stream released before descending, so nested parts do not
    // each hold a stream open.
    auto s = FZIP->OpenStream(rels);
    list = ReadRelationshipsPart(*s);
  }
  path.push_back(part);
  for (TOPCRelationship& r : list) {
    TOPCItem* child = item->AddChild(std::move(r.Id));
    // Must precede SetTarget, which splits the target by this mode.
    child->FTargetMode = r.External ? otmExternal : otmInternal;
    // A Strict package names its relationship types under another root; the rest of the
    // package code knows only the transitional names, which the types are read as.
    child->FType = OoxmlTransitionalName(r.Type);
    child->SetTarget(r.Target);
    child->FText = std::move(r.Text);
    ReadChilds(child, path, expanded, depth + 1);
  }
  path.pop_back();
}

// An item without children gets no relationship part. Ids and targets go out as stored, so
// relative targets stay relative.
void TOPCContainer::WriteChilds(TOPCItem* item) {
  if (item->Count() > 0) {
    std::vector<TOPCRelationship> list;
    for (const auto& c : item->FChilds)
      list.push_back({c->FId, c->FType, c->GetTarget(), c->FTargetMode == otmExternal, UString()});
    TMemoryStream out;
    WriteRelationshipsPart(list, FXmlns, out);
    FZIP->Write(item->MakeFilename_rels(), out);
  }
  for (const auto& c : item->FChilds) WriteChilds(c.get());
}

void TOPCContainer::ReadContentTypes() {
  auto s = FZIP->OpenStream(kContentTypesName);
  std::vector<TOPCContentTypeEntry> list = ReadContentTypesPart(*s);
  // Goes through the Add methods, so for a repeated extension or part name the first entry counts.
  for (const TOPCContentTypeEntry& e : list) {
    if (e.IsDefault)
      FContentTypes->AddDefault(e.Key, e.ContentType);
    else
      FContentTypes->AddOverride(e.Key, e.ContentType);
  }
}

void TOPCContainer::WriteContentTypes() {
  std::vector<TOPCContentTypeEntry> list;
  for (int32_t i = 0; i < FContentTypes->Count(); ++i) {
    TOPC_ContentType* t = FContentTypes->Items(i);
    if (auto* d = dynamic_cast<TOPC_ContentTypeDefault*>(t))
      list.push_back({true, d->Extension(), d->ContentType()});
    else if (auto* o = dynamic_cast<TOPC_ContentTypeOverride*>(t))
      list.push_back({false, o->PartName(), o->ContentType()});
  }
  TMemoryStream out;
  WriteContentTypesPart(list, out);
  FZIP->Write(u"", kContentTypesName, out);
}

// Also nullptr while no archive has been opened. Nothing is parsed or registered here, unlike in
// ReadContentTypes.
std::unique_ptr<TStream> TOPCContainer::ReadContentType() {
  if (!FZIP || FZIP->Find(kContentTypesName) < 0) return nullptr;
  return FZIP->OpenStream(kContentTypesName);
}

TOPCItem* TOPCContainer::ItemCreate(TOPCItem* owner, UStringView type, UStringView target,
                                    UStringView contentType) {
  TOPCItem* item = owner->AddNew(type, target);
  // AddNew may return an existing item that was closed or opened for reading; this makes it
  // writable again.
  item->FState = opcsWrite;
  // Without a content type no override is added, and the part relies on the Default for its
  // extension.
  if (!contentType.empty()) FContentTypes->AddOverride(item->AbsoluteTarget(), contentType);
  return item;
}

TOPCItem* TOPCContainer::ItemCreateExternal(TOPCItem* owner, UStringView type, UStringView target) {
  TOPCItem* item = owner->AddNewExternal(type, target);
  item->FState = opcsWrite;
  return item;
}

// Only marks the item as open for reading; its bytes come from ItemOpenStream or ItemReadStream.
TOPCItem* TOPCContainer::ItemOpenRead(TOPCItem* owner, UStringView type) {
  TOPCItem* item = owner->FindByType(type);
  if (item) item->FState = opcsRead;
  return item;
}

TOPCItem* TOPCContainer::ItemOpenRead(TOPCItem* owner, UStringView type, UStringView id) {
  TOPCItem* item = owner->Find(id);
  if (!item) return nullptr;
  // A missing id gives nullptr, but an id that exists with another type is an error.
  if (item->FType != type) throw Exception(Format("OPC Item is not of excpected type \"%s\"", UString(type)));
  item->FState = opcsRead;
  return item;
}

// Open and Read differ only in whether the archive streams the part or hands a copy in memory.
template <typename OpenFn>
std::unique_ptr<TStream> TOPCContainer::OpenItemWith(TOPCItem* item, OpenFn open) {
  UString abs = item->AbsoluteTarget();
  // A target outside the package is a missing part.
  if (abs.empty()) throw Exception(Format("Can not find file %s in ZIP", item->GetTarget()));
  auto s = open(abs);
  // Checked out only after the open succeeded, so a part that failed to open is still reported by
  // CollectUnchecked.
  if (FAutoCheckout) item->Checkout();
  return s;
}

std::unique_ptr<TStream> TOPCContainer::ItemOpenStream(TOPCItem* item) {
  return OpenItemWith(item, [this](const UString& abs) { return FZIP->OpenStream(abs); });
}

std::unique_ptr<TStream> TOPCContainer::ItemReadStream(TOPCItem* item) {
  return OpenItemWith(item, [this](const UString& abs) { return FZIP->ReadStream(abs); });
}

void TOPCContainer::WriteTarget(TOPCItem* item, UString& folder, UString& file) const {
  // The item's own state counts here, not the container's: ItemCreate sets it, and after ItemClose
  // the item can no longer be written.
  if (item->FState != opcsWrite || !FZIP) throw Exception("OPC Item is not opened for writing.");
  UString abs = item->AbsoluteTarget();
  if (abs.empty())
    throw Exception(Format("OPC Item target \"%s\" is outside the package", item->GetTarget()));
  SplitPartName(abs, folder, file);
}

std::unique_ptr<TStream> TOPCContainer::ItemCreateStream(TOPCItem* item) {
  UString folder, file;
  WriteTarget(item, folder, file);
  return FZIP->CreateStream(folder, file);
}

// Hands ownership of the stream to this call and on to the archive. The item stays open for
// writing until ItemClose.
void TOPCContainer::ItemCloseStream(TOPCItem* /*item*/, std::unique_ptr<TStream> stream) {
  FZIP->CloseStream(std::move(stream));
}

void TOPCContainer::ItemWrite(TOPCItem* item, TStream& stream) {
  UString folder, file;
  WriteTarget(item, folder, file);
  FZIP->Write(folder, file, stream);
}

// Closing twice raises, whereas TOPCItem::Close sets the state without a check.
void TOPCContainer::ItemClose(TOPCItem* item) {
  if (item->FState != opcsRead && item->FState != opcsWrite) throw Exception("Close on not open OPC Item.");
  item->FState = opcsClosed;
}

void TOPCContainer::CollectUnchecked(TOPCItemList& list) {
  // Depth-first with an explicit stack, children in order.
  std::vector<TOPCItem*> stack;
  // Pushed in reverse so that the first child is popped first. For A with child A1, followed by B,
  // the order is A, A1, B.
  for (int32_t i = FRoot->Count() - 1; i >= 0; --i) stack.push_back(FRoot->Items(i));
  while (!stack.empty()) {
    TOPCItem* item = stack.back();
    stack.pop_back();
    // A checked-out item is left out, but its children are still visited, as the flag is held per
    // item. The list is appended to, not cleared.
    if (!item->FCheckedOut && !item->FName.empty()) list.push_back(item);
    for (int32_t i = item->Count() - 1; i >= 0; --i) stack.push_back(item->Items(i));
  }
}

// External items stay in the list but get no data, having no part in the archive.
void TOPCContainer::SaveUnchecked(TOPCItemList& list) {
  CollectUnchecked(list);
  for (TOPCItem* item : list)
    if (item->FTargetMode == otmInternal) SaveItemData(item);
}

// Copies the part into memory, so its bytes outlive the archive. A part that is not found leaves
// the item as it was.
void TOPCContainer::SaveItemData(TOPCItem* item) {
  try {
    UString abs = item->AbsoluteTarget();
    if (abs.empty() || !FZIP || FZIP->Find(abs) < 0) return;
    auto s = FZIP->OpenStream(abs);
    auto data = std::make_unique<TMemoryStream>();
    data->CopyFrom(*s, s->Size());
    // Copying leaves the position at the end; a later reader of Data() has to start at the first
    // byte.
    data->SetPosition(0);
    item->FData = std::move(data);
    int32_t o = FContentTypes->FindOverride(u"/" + abs);
    // Only an Override sets FContent; for a part covered by a Default alone it stays unchanged.
    if (o >= 0) item->FContent = FContentTypes->Items(o)->ContentType();
  } catch (const Exception&) {
    // A part that cannot be read is dropped rather than reported, so SaveUnchecked carries on with
    // the remaining items.
    item->FData.reset();
  }
}

// One line per item, parents before children, indented two spaces per level, so level 2 starts
// after four. The stored target is followed by the resolved one; empty brackets mean an external
// target or one that resolves to no part.
void TOPCContainer::DebugDump(const std::string& fileName) {
  std::string text;
  std::vector<std::pair<TOPCItem*, int>> stack;
  for (int32_t i = FRoot->Count() - 1; i >= 0; --i) stack.emplace_back(FRoot->Items(i), 0);
  while (!stack.empty()) {
    auto [item, level] = stack.back();
    stack.pop_back();
    text += std::string(static_cast<size_t>(level) * 2, ' ') + S(item->GetTarget()) + " (" +
            S(item->AbsoluteTarget()) + ")\n";
    for (int32_t i = item->Count() - 1; i >= 0; --i) stack.emplace_back(item->Items(i), level + 1);
  }
  WriteFileBytes(fileName, text);
}

}  // namespace quarn
