#include "pdf_export/write_pdf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <climits>
#include <filesystem>

#include "base/date_time.h"
#include "layout/gdi_round.h"
#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "layout/layout_document.h"
#include "layout/phy_pages.h"
#include "model/document/log_document.h"
#include "model/document/seams.h"
#include "model/fields/fields.h"
#include "model/text/log_selection.h"
#include "model/text/phy_rows.h"
#include "model/graphics/pictures.h"
#include "model/props/sep.h"
#include "pdf/pdf_annotation.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"
#include "pdf_export/gdi_pdf.h"

namespace quarn {

namespace {

// The editable document behind a model document handed to the model's writer seam.
TQuarnLogDocEditor* EditorOf(TQuarnLogDocument* ADoc) { return dynamic_cast<TQuarnLogDocEditor*>(ADoc); }

constexpr std::string_view kCjkFallback = "WenQuanYi Zen Hei";

TPdfEncryptionPermissions PermissionsOfBits(uint32_t ABits) {
  TPdfEncryptionPermissions set;
  for (int p = epPrinting; p <= epPrintingHighResolution; ++p)
    if (ABits & PdfPermissionBit(TPdfEncryptionPermission(p))) set.Include(TPdfEncryptionPermission(p));
  return set;
}

// Puts the previous global printer back, after ending the document on the current one, however the
// export ends.
class TPrinterSwap {
 public:
  explicit TPrinterSwap(TQuarnPrinter* APrinter) : FPrevious(G_QuarnPrinter) { G_QuarnPrinter = APrinter; }
  ~TPrinterSwap() {
    try {
      if (G_QuarnPrinter) G_QuarnPrinter->EndDoc();
    } catch (...) {}
    G_QuarnPrinter = FPrevious;
  }
  TPrinterSwap(const TPrinterSwap&) = delete;
  TPrinterSwap& operator=(const TPrinterSwap&) = delete;

 private:
  TQuarnPrinter* FPrevious;
};

class TPdfWriterSeam : public TQuarnDocumentWriter {
 public:
  TPdfWriterSeam(TQuarnLogDocument* ADoc, const TQuarnPdfExportOptions& AOptions)
      : FDoc(ADoc), FOptions(AOptions) {}
  void SaveToFile(const UString& AFilename) override { Make()->SaveToFile(AFilename); }
  void SaveToStream(TStream& AStream) override { Make()->SaveToStream(AStream); }

 private:
  std::unique_ptr<TQuarnWritePDF> Make() {
    TQuarnLogDocEditor* layout = EditorOf(FDoc);
    if (!layout) throw Exception(u"PDF export needs an editable document");
    auto w =
        std::make_unique<TQuarnWritePDF>(FOptions.PDFA, FOptions.OpenPassword, FOptions.PermissionsPassword,
                                         PermissionsOfBits(FOptions.Permissions));
    w->SetDocument(layout);
    return w;
  }
  TQuarnLogDocument* FDoc;
  TQuarnPdfExportOptions FOptions;
};

}  // namespace

void TQuarnPrinterPDF::NewPage(TQuarnSEP* ASEP) {
  FSEP = ASEP;
  if (FNewPage) FNewPage(this);
}

int32_t QuarnPdfPageExtent(double APoints) {
  if (!std::isfinite(APoints)) return 3;
  return std::clamp(QuarnRound(APoints), 3, 14400);
}

TQuarnWritePDF::TQuarnWritePDF() : TQuarnWritePDF(false, UString(), UString(), {}) {}

TQuarnWritePDF::TQuarnWritePDF(bool APDFA, const UString& AOpenPassword, const UString& APermissionsPassword,
                               TPdfEncryptionPermissions APermissions) {
  std::unique_ptr<TPdfEncryption> enc;
  if (!AOpenPassword.empty() || !APermissionsPassword.empty())
    enc = TPdfEncryption::New(elRC4_128, AOpenPassword, APermissionsPassword, APermissions);
  FPDF = std::make_unique<TPdfDocument>(false, 0, APDFA, std::move(enc));
  FCanvas = FPDF->Canvas();
  // Characters the document's font lacks are drawn from a family that covers the CJK scripts too,
  // when one is installed, so no text of the document is lost.
  if (FPDF->GetTrueTypeFontIndex(kCjkFallback) >= 0) FPDF->SetFontFallBackName(kCjkFallback);
  FGDI = std::make_unique<TQuarnGDIPDF>(FCanvas);
  FGDI->SetPrinting(true);
  FPrinter = std::make_unique<TQuarnPrinterPDF>();
  FPrinter->SetOnNewPage([this](TQuarnPrinter* ASender) { NewPage(ASender); });
  FQuarnPrint = std::make_unique<TQuarnPrintVcl>(nullptr);
}

TQuarnWritePDF::~TQuarnWritePDF() {
  FQuarnPrint.reset();
  FPrinter.reset();
  FGDI.reset();
  FPDF.reset();
}

TQuarnSEP* TQuarnWritePDF::MainSEP() const {
  TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
  return model ? model->SEP() : nullptr;
}

void TQuarnWritePDF::SaveToFile(const UString& AFilename) {
  const std::string target = Utf16ToUtf8(AFilename);
  const std::string tmp = target + ".quarn-part";
  try {
    {
      TFileStream f(tmp, fmCreate);
      SaveToStream(f);
    }
    std::filesystem::rename(tmp, target);
  } catch (...) {
    std::remove(tmp.c_str());
    throw;
  }
}

void TQuarnWritePDF::SaveInfo() {
  FPDF->CreateInfo();
  TPdfInfo* info = FPDF->Info();
  TQuarnDocumentProperties* props = FDoc ? FDoc->LayoutDocProps() : nullptr;
  if (props) {
    info->SetKeywords(props->Tags());
    info->SetTitle(props->Title());
    info->SetAuthor(props->Author());
    info->SetSubject(props->Subject());
  }
  info->SetCreationDate(Now());
  info->SetCreator(props ? props->Application() + u" " + props->AppVersion() : UString(u" "));
}

void TQuarnWritePDF::StartPage(TQuarnSEP* ASEP) {
  TPdfPage* page = FPDF->AddPage();
  if (FCurrPage == 0) FFirstPage = page;
  const int32_t w = QuarnPdfPageExtent(ASEP ? ASEP->GetPageWidth() : 595);
  const int32_t h = QuarnPdfPageExtent(ASEP ? ASEP->GetPageHeight() : 842);
  page->SetPageWidth(w);
  page->SetPageHeight(h);
  FCanvas->SetPage(page);
  // The print component lays the page out on that size.
  if (FAreaSaved) FQuarnPrint->_RestoreArea();
  FQuarnPrint->_SaveArea(w, h, FGDI.get());
  FAreaSaved = true;
  FGDI->SetSize(w, h);
  if (FDoc && FDoc->LayoutPages() && FCurrPage < FDoc->LayoutPages()->Count())
    FDoc->LayoutPages()->GetItems(FCurrPage)->SetTempObject(page);
}

void TQuarnWritePDF::NewPage(TQuarnPrinter* /*ASender*/) {
  ++FCurrPage;
  // Each PDF page takes the size of its own section, so a landscape section keeps its content.
  TQuarnSEP* sep = nullptr;
  TQuarnPhyPages* pages = FDoc ? FDoc->LayoutPages() : nullptr;
  if (pages && FCurrPage < pages->Count()) sep = pages->GetItems(FCurrPage)->SEP();
  if (!sep) sep = MainSEP();
  StartPage(sep);
}

void TQuarnWritePDF::SavePictures() {
  TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
  TQuarnPictures* store = model ? model->Pictures() : nullptr;
  if (!store) return;
  for (int32_t i = 0; i < store->Count(); ++i) {
    TQuarnPicture* pict = store->Items(i);
    if (!pict) continue;
    pict->SetTempName(UString());
    // A JPEG goes into the file as it was stored.
    if (pict->OrigType() == aptJPG && pict->OrigData().Size() > 0) {
      const std::string_view bytes(reinterpret_cast<const char*>(pict->OrigData().Memory()),
                                   size_t(pict->OrigData().Size()));
      if (std::unique_ptr<TPdfImage> img = CreateJpegDirect(FPDF.get(), bytes, true)) {
        const std::string name = "QuarnJpg" + std::to_string(i);
        FPDF->AddXObject(name, img.release());
        pict->SetTempName(Utf8ToUtf16(name));
        continue;
      }
    }
    auto* bmp = dynamic_cast<TQuarnPictureBMP*>(pict);
    TQuarnBitmap* b = bmp ? bmp->Bitmap() : nullptr;
    const int32_t w = b ? b->PixWidth() : 0, h = b ? b->PixHeight() : 0;
    if (w <= 0 || h <= 0 || !b->BeginScanlines()) continue;
    TPdfBitmap pb;
    pb.Pixels = os::TPixelBuffer(w, h);
    for (int32_t y = 0; y < h; ++y) {
      const auto* row = static_cast<const uint32_t*>(b->GetScanline(y));
      if (row) std::copy(row, row + w, pb.Pixels.Row(y));
    }
    b->EndScanlines();
    pict->SetTempName(Utf8ToUtf16(FPDF->CreateOrGetImage(pb)));
  }
}

void TQuarnWritePDF::SaveBookmarks() {
  TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
  TQuarnBookmarks* marks = model ? model->Bookmarks() : nullptr;
  TQuarnPhyPages* pages = FDoc ? FDoc->LayoutPages() : nullptr;
  if (!marks || !pages) return;
  TPdfPage* current = FCanvas->Page();
  for (int32_t i = 0; i < marks->Count(); ++i) {
    TQuarnBookmark* bm = marks->Items(i);
    if (!bm || bm->Name().empty()) continue;
    TQuarnLogSelection sel;
    sel.Assign(bm);
    const TQuarnLogPos* pos = sel.First();
    if (!pos || !pos->Para()) continue;
    // A bookmark outside the laid-out pages (a header, a deleted range) has no place to point at.
    TQuarnPhyPage* page = pages->FindPage(pos);
    auto* pdfPage = page ? static_cast<TPdfPage*>(page->TempObject()) : nullptr;
    if (!pdfPage) continue;
    double x = 0, y = 0;
    double top = -1;  // the page's top when the row is not found
    if (page->LogPosToXY(pos, x, y)) {
      // The row's top edge: rows are placed from the top of the page's text area, their y at
      // the baseline.
      const TQuarnPhyRows* rows = pos->Para()->Rows();
      const int32_t r = rows ? rows->FindRow(pos->CharPos()) : -1;
      const double ascent = r >= 0 ? rows->Items(r)->Ascent() : 0;
      top = pdfPage->PageHeight() - (page->AbsCY1() - page->AbsY1() + y - ascent);
      top = std::clamp(top, 0.0, double(pdfPage->PageHeight()));
    }
    FCanvas->SetPage(pdfPage);
    const std::string name = Utf16ToUtf8(bm->Name());
    // Bookmark names differ only in case at most (the index is case-blind); the first one wins.
    if (FPDF->Navigation()->BookMarks.count(name)) continue;
    FPDF->CreateBookMark(top, name);
  }
  if (current) FCanvas->SetPage(current);
}

void TQuarnWritePDF::SaveToStream(TStream& AStream) {
  if (!FDoc) throw Exception(u"No document to export");
  SaveInfo();
  TQuarnSEP* sep = MainSEP();
  TPrinterSwap swap(FPrinter.get());
  G_QuarnPrinter->BeginDoc();
  FCurrPage = 0;
  // The pages of an earlier layout lose their PDF pages: the document is paginated afresh below.
  if (TQuarnPhyPages* pages = FDoc->LayoutPages())
    for (TQuarnPhyPage* p : *pages) p->SetTempObject(nullptr);
  FQuarnPrint->SetDocument(FDoc);
  struct AreaRestore {
    TQuarnWritePDF* W;
    ~AreaRestore() {
      if (W->FAreaSaved) W->FQuarnPrint->_RestoreArea();
      W->FAreaSaved = false;
    }
  } areaRestore{this};
  StartPage(sep);
  SavePictures();
  FQuarnPrint->Print(FGDI.get());
  if (TQuarnPhyPages* pages = FDoc->LayoutPages())
    if (pages->Count() > 0 && !pages->GetItems(0)->TempObject())
      pages->GetItems(0)->SetTempObject(FFirstPage);
  SaveBookmarks();
  FPDF->SaveToStream(AStream);
  if (TQuarnLogDocument* model = FDoc->LayoutModel()) model->SetDirty(true);
  FDoc->SetLayoutRepaint(true);
}

void QuarnInstallPdfExport() {
  QuarnSetPdfWriterFactory([](TQuarnLogDocument* ADoc, const TQuarnPdfExportOptions& AOptions) {
    return std::unique_ptr<TQuarnDocumentWriter>(std::make_unique<TPdfWriterSeam>(ADoc, AOptions));
  });
}

void QuarnRemovePdfExport() { QuarnSetPdfWriterFactory(nullptr); }

}  // namespace quarn
