/*
 * Builds the interactive parts of a PDF: link annotations, bookmarks, the outline tree and
 * optional content groups, plus the bytes of metafile comments for bookmarks, outlines and links.
 * TPdfNavigation is the shared state: it owns destinations and outline entries, maps bookmark
 * names to destinations, and keeps links whose bookmark does not exist yet until CreateBookMark
 * completes them. Outline entries are linked in memory as they are added, and SaveOutlines later
 * writes those links into their dictionaries. Annotations and destinations belong to the canvas's
 * current page, so a page must exist first.
 */
#include "pdf/pdf_annotation.h"

#include <cmath>

#include "pdf/pdf_document.h"

namespace quarn {

namespace {

// These three tables are indexed directly by the enum values from the header, so their order must
// follow the enums.
constexpr const char* SubTypeNames[] = {"Text", "Link"};
constexpr const char* BorderNames[] = {"S", "D", "B", "I", "U"};
constexpr const char* DestinationNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};
constexpr float MaxZoom = 10;

}  // namespace

// --- destinations --------------------------------------------------------------------------------

TPdfDestination::TPdfDestination(TPdfDocument* doc) : FDoc(doc) {
  if (!doc) throw EPdfInvalidOperation("TPdfDestination");
  if (!doc->Canvas() || !doc->Canvas()->Page()) throw EPdfInvalidOperation("GetPage");
  // The page is fixed here; moving the canvas to another page later does not change this
  // destination.
  FPage = doc->Canvas()->Page();
}

void TPdfDestination::SetZoom(float v) {
  // A rejected value leaves the old zoom in place, since FZoom is assigned only after both checks.
  if (v == FZoom) return;
  if (v < 0) throw EPdfInvalidValue("Zoom<0");
  if (v > MaxZoom) throw EPdfInvalidValue("Zoom>" + std::to_string(int(MaxZoom)));
  FZoom = v;
}

int32_t TPdfDestination::PageWidth() const {
  // A page without its own media box falls back to the document's default size.
  return FPage && FPage->HasMediaBox() ? FPage->PageWidth() : int32_t(FDoc->DefaultPageWidth());
}

int32_t TPdfDestination::PageHeight() const {
  return FPage && FPage->HasMediaBox() ? FPage->PageHeight() : int32_t(FDoc->DefaultPageHeight());
}

// Builds a fresh array on each call, so a bookmark and every link to it get separate copies. The
// items after the type name depend on the type: an XYZ destination with left 0, top 700 and zoom 0
// gives page, XYZ, 0, 700, 0.
TPdfArray* TPdfDestination::GetValue() {
  auto* a = new TPdfArray(FDoc->Xref());
  a->AddItem(FPage);
  a->AddItem(new TPdfName(DestinationNames[FType]));
  switch (FType) {
    case dtXYZ:
      if (FZoom < 0) FZoom = 0;
      a->AddItem(new TPdfNumber(Left()));
      a->AddItem(new TPdfNumber(Top()));
      a->AddItem(new TPdfReal(FZoom));
      break;
    case dtFit:
    case dtFitB:
      break;
    case dtFitH:
    case dtFitBH:
      a->AddItem(new TPdfNumber(Top()));
      break;
    case dtFitV:
    case dtFitBV:
      a->AddItem(new TPdfNumber(Left()));
      break;
    case dtFitR:
      // FitR takes its values in the order left, bottom, right, top, which differs from the
      // storage order in FValues.
      for (int32_t v : {Left(), Bottom(), Right(), Top()}) a->AddItem(new TPdfNumber(v));
      break;
  }
  return a;
}

// --- outline --------------------------------------------------------------------------------------

TPdfOutlineEntry::TPdfOutlineEntry(TPdfDocument* doc, TPdfDictionary* data, TPdfOutlineEntry* parent)
    : FDoc(doc), FParent(parent) {
  SetData(data);
}

TPdfOutlineEntry* TPdfOutlineEntry::AddChild(int32_t topPosition) {
  TPdfOutlineEntry* child = FDoc->Navigation()->NewEntry(this, topPosition);
  // Raises the count of this entry and all its ancestors, so FCount covers descendants at every
  // depth. With A under the root, adding A1 makes A's count 1 and the root's 2. NewEntry runs
  // first, so if it throws, counts and links are unchanged.
  for (TPdfOutlineEntry* e = this; e; e = e->FParent) ++e->FCount;
  if (!FFirst) {
    FFirst = child;
  } else {
    FLast->FNext = child;
    child->FPrev = FLast;
  }
  FLast = child;
  return child;
}

// Runs once the tree is complete, because siblings and counts change with each AddChild. The root
// has no parent, title, destination or siblings to write.
void TPdfOutlineEntry::Save() {
  TPdfDictionary* d = Data();
  if (!FParent) {  // the root
    d->AddItem("Count", FCount);
    if (FFirst) d->AddItem("First", FFirst->Data());
    if (FLast) d->AddItem("Last", FLast->Data());
    return;
  }
  d->AddItem("Parent", FParent->Data());
  // The sign carries the open state: a closed entry with 3 descendants writes -3, an open one 3.
  d->AddItem("Count", FOpened ? FCount : -FCount);
  d->AddItemTextString("Title", FTitle);
  if (FDest) d->AddItem("Dest", FDest->GetValue());
  if (FFirst) d->AddItem("First", FFirst->Data());
  if (FLast) d->AddItem("Last", FLast->Data());
  if (FPrev) d->AddItem("Prev", FPrev->Data());
  if (FNext) d->AddItem("Next", FNext->Data());
}

TPdfDestination* TPdfNavigation::NewDestination() {
  // Held by pointer, so the returned address stays valid when the vector grows.
  Destinations.push_back(std::make_unique<TPdfDestination>(Doc));
  return Destinations.back().get();
}

TPdfOutlineEntry* TPdfNavigation::NewEntry(TPdfOutlineEntry* parent, int32_t topPosition) {
  if (!parent) throw EPdfInvalidValue("CreateEntry");
  TPdfDestination* dest = nullptr;
  // A negative position means an entry without a destination. The page is checked before anything
  // is allocated.
  if (topPosition >= 0) {
    if (!Doc->Canvas() || !Doc->Canvas()->Page()) Doc->RaiseInvalidOperation();
    dest = NewDestination();
    dest->SetZoom(0);
    dest->SetLeft(0);
    dest->SetTop(topPosition);
  }
  auto* data = new TPdfDictionary(Doc->Xref());
  data->SetSaveAtTheEnd(true);
  Doc->Xref()->AddObject(data);
  // Uses new because the constructor is private: this struct is a friend, std::make_unique is not.
  Entries.push_back(std::unique_ptr<TPdfOutlineEntry>(new TPdfOutlineEntry(Doc, data, parent)));
  Entries.back()->FDest = dest;
  return Entries.back().get();
}

// Creates the root on first use, wrapping the document's own outline dictionary instead of a new
// one. Other entries need a parent, so the root comes first in Entries.
TPdfOutlineEntry* TPdfNavigation::Root() {
  if (!RootEntry) {
    Entries.push_back(
        std::unique_ptr<TPdfOutlineEntry>(new TPdfOutlineEntry(Doc, Doc->OutlineRoot(), nullptr)));
    RootEntry = Entries.back().get();
    RootEntry->FOpened = true;
  }
  return RootEntry;
}

void TPdfNavigation::SaveOutlines() {
  // Makes sure the root is saved even when no entry was ever added.
  Root();
  for (const auto& e : Entries) e->Save();
}

// --- document operations ---------------------------------------------------------------------------

TPdfNavigation* TPdfDocument::Navigation() {
  if (!FNavigation) RaiseInvalidOperation();
  return FNavigation.get();
}

TPdfDictionary* TPdfDocument::CreateAnnotation(TPdfAnnotationSubType type, const TPdfRect& rect,
                                               TPdfAnnotationBorder border, float borderWidth) {
  TPdfPage* page = FCanvas ? FCanvas->Page() : nullptr;
  if (!page) RaiseInvalidOperation();
  // A flushed page's dictionary is no longer written from its entries.
  if (page->Sealed()) throw EPdfInvalidOperation("CreateAnnotation: the page is already flushed");
  auto* annot = new TPdfDictionary(FXref.get());
  // The dictionary can still gain entries after this call: CreateLink may leave its Dest to a
  // later CreateBookMark.
  annot->SetSaveAtTheEnd(true);
  FXref->AddObject(annot);
  annot->AddItem("Type", "Annot");
  annot->AddItem("Subtype", SubTypeNames[type]);
  annot->AddItem("F", 4);
  // A solid border of width 1 is the PDF default and needs no BS. Otherwise just the differing
  // parts are written: dashed with width 1 gives S alone, solid with width 0 gives W alone.
  if (border != abSolid || borderWidth != 1) {
    auto* bs = new TPdfDictionary(FXref.get());
    if (border != abSolid) bs->AddItem("S", BorderNames[border]);
    if (borderWidth != 1) bs->AddItem("W", new TPdfReal(borderWidth));
    annot->AddItem("BS", bs);
  }
  annot->AddItem("Rect", new TPdfArray(FXref.get(), {double(rect.Left), double(rect.Top), double(rect.Right),
                                                     double(rect.Bottom)}));
  // The page gets its Annots array with its first annotation; later ones append to it.
  auto* annots = dynamic_cast<TPdfArray*>(page->ValueByName("Annots"));
  if (!annots) {
    annots = new TPdfArray(FXref.get());
    page->AddItem("Annots", annots);
  }
  annots->AddItem(annot);
  return annot;
}

TPdfDictionary* TPdfDocument::CreateLink(const TPdfRect& rect, std::string_view bookmarkName,
                                         TPdfAnnotationBorder border, float borderWidth) {
  TPdfDictionary* annot = CreateAnnotation(asLink, rect, border, borderWidth);
  TPdfNavigation* nav = Navigation();
  auto it = nav->BookMarks.find(bookmarkName);
  if (it != nav->BookMarks.end()) {
    annot->AddItem("Dest", it->second->GetValue());
  } else {
    // The bookmark may be created later, so the link waits here without a Dest. Several links can
    // wait for the same name.
    nav->MissingBookmarks.emplace_back(std::string(bookmarkName), annot);
  }
  return annot;
}

// Works byte by byte, so a multi-byte character yields one escape per byte: "é" (C3 A9) becomes
// "%C3%A9" and a space "%20", while an existing "%20" passes unchanged.
std::string PdfUriEncode(std::string_view utf8) {
  // The unreserved and reserved characters of URIs, and '%' so that an encoded address stays as
  // it is.
  static constexpr std::string_view keep =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (keep.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      // The cast matters where char is signed: a byte above 7F would otherwise give a negative
      // index.
      out += hex[uint8_t(c) >> 4];
      out += hex[uint8_t(c) & 0xF];
    }
  }
  return out;
}

TPdfDictionary* TPdfDocument::CreateHyperLink(const TPdfRect& rect, std::string_view url,
                                              TPdfAnnotationBorder border, float borderWidth) {
  TPdfDictionary* annot = CreateAnnotation(asLink, rect, border, borderWidth);
  auto* action = new TPdfDictionary(FXref.get());
  action->SetSaveAtTheEnd(true);
  action->AddItem("S", "URI");
  // PDF wants URIs in 7-bit ASCII.
  action->AddItemText("URI", PdfUriEncode(url));
  FXref->AddObject(action);
  annot->AddItem("A", action);
  return annot;
}

TPdfDestination* TPdfDocument::CreateDestination() { return Navigation()->NewDestination(); }

void TPdfDocument::CreateBookMark(double topPosition, std::string_view bookmarkName) {
  if (!FCanvas || !FCanvas->Page()) RaiseInvalidOperation();
  TPdfNavigation* nav = Navigation();
  // Checked before anything is created, so a refused name leaves no destination behind.
  if (bookmarkName.empty() || nav->BookMarks.count(bookmarkName))
    throw EPdfInvalidValue("Duplicated or void bookmark name \"" + std::string(bookmarkName) + "\"");
  TPdfDestination* dest = nav->NewDestination();
  dest->SetDestinationType(dtXYZ);
  dest->SetZoom(0);
  dest->SetLeft(0);
  // Rounds and clamps before the cast, since converting an out-of-range double to int32_t is
  // undefined. 700.6 gives 701, 3e9 gives 2147483647, and negative, infinite or NaN input gives
  // -1.
  double top = std::isfinite(topPosition) ? std::round(topPosition) : -1;
  dest->SetTop(top > 2147483647.0 ? 2147483647 : int32_t(top < 0 ? -1 : top));
  nav->BookMarks.emplace(std::string(bookmarkName), dest);
  // Also a named destination of the catalog, so viewers list the bookmark by its name.
  TPdfDictionary* catalog = FRoot->Data();
  TPdfDictionary* dests = catalog->PdfDictionaryByName("Dests");
  if (!dests) {
    dests = new TPdfDictionary(FXref.get());
    catalog->AddItem("Dests", dests);
  }
  dests->AddItem(bookmarkName, dest->GetValue());
  auto& waiting = nav->MissingBookmarks;
  // Completes the links that were waiting for this name. Walking backwards keeps the indexes still
  // to be visited valid after an erase.
  for (size_t i = waiting.size(); i-- > 0;) {
    if (waiting[i].first != bookmarkName) continue;
    waiting[i].second->AddItem("Dest", dest->GetValue());
    waiting.erase(waiting.begin() + std::ptrdiff_t(i));
  }
}

TPdfOutlineEntry* TPdfDocument::OutlineRootEntry() {
  OutlineRoot();  // raises when outlines are off
  return Navigation()->Root();
}

TPdfOutlineEntry* TPdfDocument::CreateOutline(UStringView title, int32_t level, double topPosition) {
  TPdfNavigation* nav = Navigation();
  // Finds the parent by climbing from the last item until an entry has a lower level, or the root
  // is reached. For levels 1, 2, 2, 1 the third item goes from its sibling up to the first item,
  // and the fourth up to the root. A jump from 1 to 3 simply nests one step deeper.
  TPdfOutlineEntry* at = nav->LastOutline;
  if (at) {
    while (at->Level() >= level && at->Parent()) at = at->Parent();
  } else {
    // With outlines off this returns null, whereas OutlineRootEntry raises.
    if (!FUseOutlines) return nullptr;
    at = nav->Root();
  }
  // Keeps the cast in range; -1 makes an entry without a destination. The fraction is cut, so
  // 700.9 gives 700.
  int32_t top =
      std::isfinite(topPosition) && std::fabs(topPosition) < 2e9 ? int32_t(std::trunc(topPosition)) : -1;
  TPdfOutlineEntry* item = at->AddChild(top);
  item->SetTitle(title);
  // New entries start at level 0, so the level must be set for the next call's climb to work.
  item->SetLevel(level);
  nav->LastOutline = item;
  return item;
}

TPdfDictionary* TPdfDocument::CreateOptionalContentGroup(TPdfDictionary* parent, UStringView title,
                                                         bool visible) {
  if (!FUseOptionalContent) return nullptr;
  auto* group = new TPdfDictionary(FXref.get());
  FXref->AddObject(group);
  group->AddItem("Type", "OCG");
  group->AddItemTextString("Name", title);
  TPdfDictionary* oc = FRoot->Data()->PdfDictionaryByName("OCProperties");
  // From here on the group is only listed in arrays that already exist; the caller gets it either
  // way.
  if (!oc) return group;
  if (TPdfDictionary* d = oc->PdfDictionaryByName("D")) {
    auto* order = dynamic_cast<TPdfArray*>(d->ValueByName("Order"));
    // A group without a parent goes to the top level of Order. If a given parent is not found
    // there, the group is left out of Order but can still be listed in OCGs.
    TPdfArray* target = parent ? nullptr : order;
    if (parent && order) {
      // Depth first through the nested arrays with a stack of our own: no nesting reaches the
      // call stack, and each array is visited once.
      std::vector<TPdfArray*> stack{order};
      while (!stack.empty() && !target) {
        TPdfArray* level = stack.back();
        stack.pop_back();
        std::vector<TPdfArray*> children;
        for (int32_t i = 0; i < level->ItemCount(); ++i) {
          TPdfObject* item = level->Items(i);
          if (item == parent) {
            // A group's children sit in the array right after it. Adding C under A turns [A B]
            // into [A [C] B], and adding D under A then gives [A [C D] B].
            auto* next = i + 1 < level->ItemCount() ? dynamic_cast<TPdfArray*>(level->Items(i + 1)) : nullptr;
            if (!next) {
              next = new TPdfArray(FXref.get());
              level->InsertItem(i + 1, next);
            }
            target = next;
            break;
          }
          if (auto* sub = dynamic_cast<TPdfArray*>(item)) children.push_back(sub);
        }
        // Pushed in reverse so that the first nested array is popped first, keeping document
        // order.
        for (size_t k = children.size(); k-- > 0;) stack.push_back(children[k]);
      }
    }
    if (target) target->AddItem(group);
    if (!visible) {
      if (auto* off = dynamic_cast<TPdfArray*>(d->ValueByName("OFF"))) off->AddItem(group);
    }
  }
  if (auto* ocgs = dynamic_cast<TPdfArray*>(oc->ValueByName("OCGs"))) ocgs->AddItem(group);
  return group;
}

void TPdfDocument::CreateOptionalContentRadioGroup(const std::vector<TPdfDictionary*>& groups) {
  if (!FUseOptionalContent) return;
  TPdfDictionary* oc = FRoot->Data()->PdfDictionaryByName("OCProperties");
  TPdfDictionary* d = oc ? oc->PdfDictionaryByName("D") : nullptr;
  auto* rb = d ? dynamic_cast<TPdfArray*>(d->ValueByName("RBGroups")) : nullptr;
  if (!rb) return;
  auto array = std::make_unique<TPdfArray>(FXref.get());
  for (TPdfDictionary* g : groups) {
    // Null entries are skipped; CreateOptionalContentGroup returns null when optional content is
    // off.
    if (g) array->AddItem(g);
  }
  // Ownership passes to RBGroups only for a non-empty array; an empty one is freed by the
  // unique_ptr.
  if (array->ItemCount() > 0) rb->AddItem(array.release());
}

// --- metafile comments ---------------------------------------------------------------------------

std::string GDICommentBookmarkData(std::string_view utf8Name) {
  // The first byte is the enum value, so renumbering TPdfGDIComment changes the record format.
  return std::string(1, char(pgcBookmark)) + std::string(utf8Name);
}

std::string GDICommentOutlineData(std::string_view utf8Title, uint8_t level) {
  std::string s(1, char(pgcOutline));
  // The level takes exactly one byte, so the title starts at offset 2.
  s += char(level);
  return s + std::string(utf8Title);
}

std::string GDICommentLinkData(std::string_view utf8Name, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, bool noBorder) {
  std::string s(1, char(noBorder ? pgcLinkNoBorder : pgcLink));
  for (int32_t v : {left, top, right, bottom}) {
    // Writes each coordinate as four bytes, lowest first, whatever the machine's byte order: 258
    // becomes 02 01 00 00 and -1 becomes FF FF FF FF. With the tag byte that makes 17 bytes before
    // the name.
    for (int b = 0; b < 4; ++b) s += char(uint32_t(v) >> (8 * b));
  }
  return s + std::string(utf8Name);
}

}  // namespace quarn
