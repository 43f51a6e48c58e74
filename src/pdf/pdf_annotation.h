// Link annotations, named destinations (bookmarks), the outline tree and optional content groups,
// and the metafile comment records that carry bookmarks, outlines and links.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ustring.h"
#include "pdf/pdf_geometry.h"
#include "pdf/pdf_objects.h"

namespace quarn {

class TPdfDocument;
class TPdfPage;

enum TPdfAnnotationSubType : uint8_t { asTextNotes, asLink };
enum TPdfAnnotationBorder : uint8_t { abSolid, abDashed, abBeveled, abInset, abUnderline };
enum TPdfDestinationType : uint8_t { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };
enum TPdfGDIComment : uint8_t { pgcOutline, pgcBookmark, pgcLink, pgcLinkNoBorder };

// A place in the document: a page and how to show it.
class TPdfDestination {
 public:
  // On the document's current page: EPdfInvalidOperation "TPdfDestination" without a document,
  // "GetPage" without a current page.
  explicit TPdfDestination(TPdfDocument* doc);

  TPdfDocument* Doc() const { return FDoc; }
  TPdfPage* Page() const { return FPage; }
  TPdfDestinationType DestinationType() const { return FType; }
  void SetDestinationType(TPdfDestinationType t) { FType = t; }
  // Negative values are stored as -1 (unset).
  int32_t Left() const { return FValues[0]; }
  int32_t Top() const { return FValues[1]; }
  int32_t Right() const { return FValues[2]; }
  int32_t Bottom() const { return FValues[3]; }
  void SetLeft(int32_t v) { FValues[0] = v < 0 ? -1 : v; }
  void SetTop(int32_t v) { FValues[1] = v < 0 ? -1 : v; }
  void SetRight(int32_t v) { FValues[2] = v < 0 ? -1 : v; }
  void SetBottom(int32_t v) { FValues[3] = v < 0 ? -1 : v; }
  float Zoom() const { return FZoom; }
  // EPdfInvalidValue "Zoom<0" or "Zoom>10" outside 0..10.
  void SetZoom(float v);
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  // A new destination array (the caller owns it).
  TPdfArray* GetValue();

 private:
  TPdfDocument* FDoc;
  TPdfPage* FPage;
  TPdfDestinationType FType = dtXYZ;
  int32_t FValues[4] = {0, 0, 0, 0};
  float FZoom = 1;
};

// One item of the outline tree (the root is one too).
class TPdfOutlineEntry : public TPdfDictionaryWrapper {
 public:
  TPdfOutlineEntry* Parent() const { return FParent; }
  TPdfOutlineEntry* Next() const { return FNext; }
  TPdfOutlineEntry* Prev() const { return FPrev; }
  TPdfOutlineEntry* First() const { return FFirst; }
  TPdfOutlineEntry* Last() const { return FLast; }
  TPdfDestination* Dest() const { return FDest; }
  const UString& Title() const { return FTitle; }
  void SetTitle(UStringView t) { FTitle = UString(t); }
  bool Opened() const { return FOpened; }
  void SetOpened(bool v) { FOpened = v; }
  int32_t Count() const { return FCount; }
  int32_t Level() const { return FLevel; }
  void SetLevel(int32_t v) { FLevel = v; }
  // A new last child; topPosition >= 0 gives it an XYZ destination on the current page.
  TPdfOutlineEntry* AddChild(int32_t topPosition);
  // Writes the tree links into the dictionary.
  void Save();

 private:
  friend struct TPdfNavigation;
  TPdfOutlineEntry(TPdfDocument* doc, TPdfDictionary* data, TPdfOutlineEntry* parent);
  TPdfDocument* FDoc;
  TPdfOutlineEntry* FParent = nullptr;
  TPdfOutlineEntry* FNext = nullptr;
  TPdfOutlineEntry* FPrev = nullptr;
  TPdfOutlineEntry* FFirst = nullptr;
  TPdfOutlineEntry* FLast = nullptr;
  TPdfDestination* FDest = nullptr;
  UString FTitle;
  bool FOpened = false;
  int32_t FCount = 0;
  int32_t FLevel = 0;
};

// The document's bookmarks, waiting links, outline items and destinations.
struct TPdfNavigation {
  explicit TPdfNavigation(TPdfDocument* doc) : Doc(doc) {}
  TPdfDestination* NewDestination();
  TPdfOutlineEntry* NewEntry(TPdfOutlineEntry* parent, int32_t topPosition);
  TPdfOutlineEntry* Root();
  // Writes every item's links: a flat pass, so no depth or width of the tree reaches the stack.
  void SaveOutlines();

  TPdfDocument* Doc;
  std::vector<std::unique_ptr<TPdfDestination>> Destinations;
  std::vector<std::unique_ptr<TPdfOutlineEntry>> Entries;  // the root first when it exists
  TPdfOutlineEntry* RootEntry = nullptr;
  TPdfOutlineEntry* LastOutline = nullptr;
  std::map<std::string, TPdfDestination*, std::less<>> BookMarks;
  std::vector<std::pair<std::string, TPdfDictionary*>> MissingBookmarks;
};

// The URI as 7-bit ASCII: UTF-8 bytes outside the URI characters become %XX.
std::string PdfUriEncode(std::string_view utf8);

// The bytes of the metafile comment records.
std::string GDICommentBookmarkData(std::string_view utf8Name);
std::string GDICommentOutlineData(std::string_view utf8Title, uint8_t level);
std::string GDICommentLinkData(std::string_view utf8Name, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, bool noBorder);

}  // namespace quarn
