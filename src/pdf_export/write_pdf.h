// PDF export of an editable document: the export's page loop (page_loop.h) lays the document out
// afresh on the PDF drawing surface (72 pixels per inch, so its pixels are PDF units) and paints
// every page on it; the writer is the loop's page sink, starting a PDF page for each page the
// painter begins and writing each finished one out.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/streams.h"
#include "base/ustring.h"
#include "model/core/picture_types.h"
#include "model/text/log_pos.h"
#include "model/platform/platform_classes.h"
#include "pdf/pdf_encryption.h"

namespace quarn {

class TPdfDocument;
class TPdfCanvas;
class TPdfPage;
class TQuarnGDI;
class TQuarnGDIPDF;
class TQuarnLogDocEditor;
class TQuarnLogDocument;
class TQuarnSEP;
class TMetafileData;

// PDF pages are at least 3 and at most 14,400 units on a side.
int32_t QuarnPdfPageExtent(double APoints);

class TQuarnWritePDF {
 public:
  TQuarnWritePDF();
  // With PDF/A-1 and, when either password is set, RC4 128-bit encryption. An open password with
  // an empty permissions password serves as both. A password with characters outside
  // PDFDocEncoding is refused (EPdfInvalidValue).
  TQuarnWritePDF(bool APDFA, const UString& AOpenPassword, const UString& APermissionsPassword,
                 TPdfEncryptionPermissions APermissions);
  ~TQuarnWritePDF();
  TQuarnWritePDF(const TQuarnWritePDF&) = delete;
  TQuarnWritePDF& operator=(const TQuarnWritePDF&) = delete;

  // The document to export (a main document; not owned).
  TQuarnLogDocEditor* Document() const { return FDoc; }
  void SetDocument(TQuarnLogDocEditor* AValue) { FDoc = AValue; }

  // Writes through a temporary file beside AFilename, renamed into place when complete: a failed
  // export leaves no file and an existing file as it was.
  void SaveToFile(const UString& AFilename);
  // The export. Can run once per component (a PDF document is saved once).
  void SaveToStream(TStream& AStream);

  void SaveInfo();
  // Registers the pictures of the document's picture store and those of picture runs, naming each
  // after its image or form. A picture that cannot be stored keeps an empty name and is drawn as a
  // crossed box.
  void SavePictures();
  // The picture runs of every story the pages show: body, tables, headers, footers, notes and
  // text boxes.
  void SavePicturesInCharRuns();
  // A named destination per bookmark at its page and position, so internal links resolve.
  void SaveBookmarks();

  TPdfDocument* PDF() const { return FPDF.get(); }
  TQuarnGDIPDF* GDI() const { return FGDI.get(); }
  // Pages written by the last export.
  int32_t PageCount() const { return FCurrPage + 1; }

 private:
  class TPageSink;
  // The page after the one just painted: the finished page is written out and its rows let go,
  // then the next PDF page is started with ASEP's size.
  void NewPage(TQuarnSEP* ASEP);
  // The resource name a picture is drawn by: a JPEG as stored, an enhanced metafile as a form,
  // else the bitmap as an image; empty when none of them can be made.
  std::string RegisterPicture(TQuarnPictureType AType, std::string_view AData, TQuarnBitmap* ABitmap,
                              const TMetafileData* AMetafile);
  void StartPage(TQuarnSEP* ASEP);
  TQuarnSEP* MainSEP() const;
  // Finds the page of the bookmarks on pages up to ALastPainted and measures their rows: a
  // painted page's rows are released (TQuarnPhyPage::ReleasePaintedRows), and the pages after it
  // may not exist yet (the page loop paints each page once it is final), so the bookmarks'
  // destinations, made at the end, are measured as their pages are painted.
  void PlaceBookmarks(int32_t ALastPainted);

  TQuarnLogDocEditor* FDoc = nullptr;
  std::unique_ptr<TPdfDocument> FPDF;
  TPdfCanvas* FCanvas = nullptr;
  std::unique_ptr<TQuarnGDIPDF> FGDI;
  int32_t FCurrPage = -1;
  // Set while the file is being written page by page (SaveToStream): each finished page goes to
  // the stream when the next one starts.
  bool FStreaming = false;
  TPdfPage* FFirstPage = nullptr;
  int32_t FPictureCount = 0;
  // Where a bookmark points: its position (a text box's bookmark, its anchor's), its page (-1:
  // none), and once measured the top of its row below the page's top edge (none when its row was
  // not found).
  struct TBookmarkPlace {
    TQuarnLogPos Pos;
    int32_t Page = -1;
    bool Measured = false;
    bool HasRow = false;
    double Below = 0;
  };
  std::map<const TQuarnBookmark*, TBookmarkPlace> FBookmarkPlaces;
  // The bookmarks of the body whose page is not found yet, in the document's order.
  std::vector<TBookmarkPlace*> FUnplaced;
  bool FBookmarksFound = false;
  // Whether a story shows the page count, found while the pictures of the runs were saved.
  std::optional<bool> FShowsPageCount;
  // Unreadable picture runs sized as placeholders for the export; unsized again afterwards.
  std::vector<TQuarnBitmap*> FPlaceholders;
};

// Gives the picture runs of every story the pages show the size the export lays them out at (a
// run read without a display size takes its picture's size at 96 pixels per inch, kept); those that
// cannot be read at all get a placeholder's size, listed in APlaceholders for the caller to set
// back to 0 afterwards. The pages as pictures lay out as the export does through it.
void QuarnSizePictureRuns(TQuarnLogDocEditor* ADoc, std::vector<TQuarnBitmap*>& APlaceholders);

// Registers the export as the model's PDF writer (start-up), and removes it.
void QuarnInstallPdfExport();
void QuarnRemovePdfExport();

}  // namespace quarn
