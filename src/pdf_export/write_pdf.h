// PDF export of an editable document: the print component paginates the document afresh against
// the PDF drawing surface (72 pixels per inch) and paints every page on it, exactly as printing
// does; the PDF printer, made the current printer for the duration, starts a new PDF page each time
// the page painter asks for one.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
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
class TQuarnPrintVcl;
class TQuarnLogDocument;
class TQuarnSEP;
class TMetafileData;

// The printer the export installs: it has no device; NewPage only tells the export.
class TQuarnPrinterPDF : public TQuarnPrinter {
 public:
  int32_t GetPageHeight() override { return 0; }
  int32_t GetPageNumber() override { return 0; }
  int32_t GetPageWidth() override { return 0; }
  bool GetPortrait() override { return true; }
  UString GetTitle() override { return UString(); }
  void SetPageHeight(int32_t) override {}
  void SetPageNumber(int32_t) override {}
  void SetPageWidth(int32_t) override {}
  void SetPortrait(bool) override {}
  void SetTitle(const UString&) override {}
  void Abort() override {}
  void BeginDoc() override {}
  void EndDoc() override {}
  void NewPage(TQuarnSEP* ASEP) override;
  void Refresh() override {}
  bool Aborted() override { return false; }
  int32_t Copies() override { return 0; }
  int32_t _Count() override { return 0; }
  TStringList* Fonts() override { return nullptr; }
  bool Printing() override { return true; }
  void* Handle() override { return nullptr; }
};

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
  TQuarnPrinterPDF* Printer() const { return FPrinter.get(); }
  // Pages written by the last export.
  int32_t PageCount() const { return FCurrPage + 1; }

 private:
  void NewPage(TQuarnPrinter* ASender);
  // The resource name a picture is drawn by: a JPEG as stored, an enhanced metafile as a form,
  // else the bitmap as an image; empty when none of them can be made.
  std::string RegisterPicture(TQuarnPictureType AType, std::string_view AData, TQuarnBitmap* ABitmap,
                              const TMetafileData* AMetafile);
  void StartPage(TQuarnSEP* ASEP);
  TQuarnSEP* MainSEP() const;
  // Finds the page of every bookmark while every page still has its rows (once, after
  // pagination), and measures the row of those on pages up to ALastPainted: a painted page's rows
  // are released (TQuarnPhyPage::ReleasePaintedRows), so the bookmarks' destinations, made at the
  // end, cannot read them then.
  void PlaceBookmarks(int32_t ALastPainted);

  TQuarnLogDocEditor* FDoc = nullptr;
  std::unique_ptr<TPdfDocument> FPDF;
  TPdfCanvas* FCanvas = nullptr;
  std::unique_ptr<TQuarnGDIPDF> FGDI;
  int32_t FCurrPage = -1;
  std::unique_ptr<TQuarnPrinterPDF> FPrinter;
  std::unique_ptr<TQuarnPrintVcl> FQuarnPrint;
  bool FAreaSaved = false;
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
  // Bookmarks in page order, measured up to FMeasuredPlaces.
  std::vector<TBookmarkPlace*> FPlacesByPage;
  size_t FMeasuredPlaces = 0;
  bool FBookmarksFound = false;
  // Unreadable picture runs sized as placeholders for the export; unsized again afterwards.
  std::vector<TQuarnBitmap*> FPlaceholders;
};

// Registers the export as the model's PDF writer (start-up), and removes it.
void QuarnInstallPdfExport();
void QuarnRemovePdfExport();

}  // namespace quarn
