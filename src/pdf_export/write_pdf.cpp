#include "pdf_export/write_pdf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "base/wmf_to_emf.h"
#include "base/date_time.h"
#include "base/wmf_to_emf.h"
#include "base/output_file.h"
#include "layout/gdi_round.h"
#include "editor/log_editor.h"
#include "layout/layout_document.h"
#include "layout/paginate_doc.h"
#include "layout/phy_pages.h"
#include "model/document/log_document.h"
#include "editor/format_registry.h"
#include "model/fields/fields.h"
#include "model/text/log_selection.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "base/metafile.h"
#include "model/text/phy_rows.h"
#include "model/graphics/pictures.h"
#include "model/props/numbering.h"
#include "model/props/sep.h"
#include "pdf/pdf_annotation.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_metafile.h"
#include "pdf_export/gdi_pdf.h"
#include "pdf_export/page_loop.h"
#include "layout/paint_doc.h"
#include "os/image/codecs.h"

namespace quarn {

namespace {

// Points a side of the box that stands for a picture run that cannot be read.
constexpr double kPlaceholderSize = 24;

TPdfEncryptionPermissions PermissionsOfBits(uint32_t ABits) {
  TPdfEncryptionPermissions set;
  for (int p = epPrinting; p <= epPrintingHighResolution; ++p)
    if (ABits & PdfPermissionBit(TPdfEncryptionPermission(p))) set.Include(TPdfEncryptionPermission(p));
  return set;
}

class TPdfWriterSeam : public TQuarnDocumentWriter {
 public:
  TPdfWriterSeam(TQuarnLogDocEditor& ADoc, const TQuarnPdfExportOptions& AOptions)
      : FDoc(ADoc), FOptions(AOptions) {}
  void SaveToFile(const UString& AFilename) override { Make()->SaveToFile(AFilename); }
  void SaveToStream(TStream& AStream) override { Make()->SaveToStream(AStream); }

 private:
  std::unique_ptr<TQuarnWritePDF> Make() {
    auto w =
        std::make_unique<TQuarnWritePDF>(FOptions.PDFA, FOptions.OpenPassword, FOptions.PermissionsPassword,
                                         PermissionsOfBits(FOptions.Permissions));
    w->SetDocument(&FDoc);
    return w;
  }
  TQuarnLogDocEditor& FDoc;
  TQuarnPdfExportOptions FOptions;
};

}  // namespace

// The writer as the page loop's sink: every page is painted on the PDF surface; the first PDF page
// is started before the pictures are registered, each later one when the painter begins its page.
class TQuarnWritePDF::TPageSink : public TQuarnPageSink {
 public:
  explicit TPageSink(TQuarnWritePDF& AWriter) : FWriter(AWriter) {}
  TQuarnGDI* BeginPage(TQuarnPhyPage* APage) override {
    if (FBegun++ > 0) FWriter.NewPage(APage->SEP() ? APage->SEP() : FWriter.MainSEP());
    return FWriter.FGDI.get();
  }
  void EndPage(TQuarnPhyPage*, bool) override {}

 private:
  TQuarnWritePDF& FWriter;
  int32_t FBegun = 0;
};

int32_t QuarnPdfPageExtent(double APoints) {
  if (!std::isfinite(APoints)) return 3;
  return std::clamp(QuarnRound(APoints), 3, 14400);
}

TQuarnWritePDF::TQuarnWritePDF() : TQuarnWritePDF(false, UString(), UString(), {}) {}

TQuarnWritePDF::TQuarnWritePDF(bool APDFA, const UString& AOpenPassword, const UString& APermissionsPassword,
                               TPdfEncryptionPermissions APermissions) {
  std::unique_ptr<TPdfEncryption> enc;
  // An open password alone also guards the permissions: whoever opens the file has them all.
  if (!AOpenPassword.empty() || !APermissionsPassword.empty())
    enc = TPdfEncryption::New(elRC4_128, AOpenPassword,
                              APermissionsPassword.empty() ? AOpenPassword : APermissionsPassword,
                              APermissions);
  FPDF = std::make_unique<TPdfDocument>(false, 0, APDFA, std::move(enc));
  FCanvas = FPDF->Canvas();
  // Characters the document's font lacks are drawn from the catalog face that covers them, and
  // complex and right-to-left scripts are shaped and put in display order, so no text is lost.
  FPDF->SetUseUniscribe(true);
  FGDI = std::make_unique<TQuarnGDIPDF>(FCanvas);
  FGDI->SetPrinting(true);
}

TQuarnWritePDF::~TQuarnWritePDF() {
  FGDI.reset();
  FPDF.reset();
}

TQuarnSEP* TQuarnWritePDF::MainSEP() const {
  TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
  return model ? model->SEP() : nullptr;
}

void TQuarnWritePDF::SaveToFile(const UString& AFilename) {
  TQuarnOutputFile out(Utf16ToUtf8(AFilename));
  SaveToStream(out.Stream());
  out.Commit();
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
  FGDI->SetSize(w, h);
  if (FDoc && FDoc->LayoutPages() && FCurrPage < FDoc->LayoutPages()->Count())
    FDoc->LayoutPages()->GetItems(FCurrPage)->SetTempObject(page);
}

void TQuarnWritePDF::NewPage(TQuarnSEP* ASEP) {
  // The page just painted is complete: its content and pictures are written now and their
  // memory given back, so a long document does not keep every page's content until the end.
  // Its rows go too, once the bookmarks on it are measured: no later page shows them.
  if (FStreaming) {
    FPDF->SaveToStreamDirectPageFlush();
    TQuarnPhyPages* painted = FDoc ? FDoc->LayoutPages() : nullptr;
    if (painted && FCurrPage >= 0 && FCurrPage < painted->Count()) {
      PlaceBookmarks(FCurrPage);
      painted->GetItems(FCurrPage)->ReleasePaintedRows();
    }
  }
  ++FCurrPage;
  // Each PDF page takes the size of its own section, so a landscape section keeps its content.
  StartPage(ASEP);
}

std::string TQuarnWritePDF::RegisterPicture(TQuarnPictureType AType, std::string_view AData,
                                            TQuarnBitmap* ABitmap, const TMetafileData* AMetafile) {
  // A JPEG goes into the file as it was stored.
  if (AType == aptJPG && !AData.empty()) {
    if (std::unique_ptr<TPdfImage> img = CreateJpegDirect(FPDF.get(), AData, true)) {
      const std::string name = "QuarnJpg" + std::to_string(++FPictureCount);
      FPDF->AddXObject(name, img.release());
      return name;
    }
  }
  // A metafile is drawn as vectors, through a form of its own (a WMF through its enhanced-metafile
  // translation).
  std::string_view emf = AMetafile && !AMetafile->EmfBytes().empty() ? std::string_view(AMetafile->EmfBytes())
                         : AType == aptEMF                           ? AData
                                                                     : std::string_view();
  std::string translated, error;
  if (emf.empty() && AType == aptWMF && !AData.empty() && WmfToEmf(AData, translated, error))
    emf = translated;
  if (!emf.empty()) {
    try {
      auto form = std::make_unique<TPdfForm>(FPDF.get(), emf);
      double w = 0, h = 0;
      if (PdfMetaFileSize(emf, 96, w, h) && w > 0 && h > 0) {
        const std::string name = "QuarnEmf" + std::to_string(++FPictureCount);
        FPDF->AddXObject(name, form.release());
        FGDI->RegisterForm(name, w, h);
        return name;
      }
    } catch (const Exception&) {
      // Unreadable: the bitmap below, if any, else the placeholder.
    }
  }
  // A picture whose pixels are not decoded is decoded from its bytes straight into the file's
  // image: its pixels pass through memory once, not as a bitmap and again as a copy.
  if (!ABitmap && !AData.empty() && os::SniffImageFormat(AData) != os::ifUnknown) {
    TPdfBitmap pb;
    std::string error;
    if (!os::DecodeImage(os::ifUnknown, AData, pb.Pixels, error)) return std::string();
    return FPDF->CreateOrGetImage(pb);
  }
  const int32_t w = ABitmap ? ABitmap->PixWidth() : 0, h = ABitmap ? ABitmap->PixHeight() : 0;
  if (w <= 0 || h <= 0 || !ABitmap->BeginScanlines()) return std::string();
  TPdfBitmap pb;
  pb.Pixels = os::TPixelBuffer(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint32_t*>(ABitmap->GetScanline(y));
    if (row) std::copy(row, row + w, pb.Pixels.Row(y));
  }
  ABitmap->EndScanlines();
  return FPDF->CreateOrGetImage(pb);
}

void TQuarnWritePDF::SavePictures() {
  TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
  if (TQuarnPictures* store = model ? model->Pictures() : nullptr) {
    for (int32_t i = 0; i < store->Count(); ++i) {
      TQuarnPicture* pict = store->Items(i);
      if (!pict) continue;
      const std::string_view bytes(reinterpret_cast<const char*>(pict->OrigData().Memory()),
                                   size_t(pict->OrigData().Size()));
      auto* bmp = dynamic_cast<TQuarnPictureBMP*>(pict);
      auto* meta = dynamic_cast<TQuarnGraphicMetafile*>(pict);
      // A picture read from bytes and not drawn yet is decoded from its bytes (a JPEG is not
      // decoded at all); one decoded already gives its bitmap.
      const bool decoded = bmp && bmp->DecodedPixels() > 0;
      pict->SetTempName(Utf8ToUtf16(RegisterPicture(
          pict->OrigType(), bytes, decoded ? bmp->Bitmap() : nullptr, meta ? &meta->Metafile() : nullptr)));
    }
  }
  // Picture bullets live with the lists, not in the document's store, and are drawn from their
  // bitmaps: each bitmap is named for the page, or the label would show the missing-picture box.
  TQuarnNumberings* lists = model ? model->Numberings() : nullptr;
  if (TQuarnPictures* bullets = lists ? lists->PictBullets() : nullptr) {
    for (int32_t i = 0; i < bullets->Count(); ++i) {
      auto* bmp = dynamic_cast<TQuarnPictureBMP*>(bullets->Items(i));
      if (!bmp || !bmp->Bitmap()) continue;
      const std::string_view bytes(reinterpret_cast<const char*>(bmp->OrigData().Memory()),
                                   size_t(bmp->OrigData().Size()));
      const bool decoded = bmp->DecodedPixels() > 0;
      bmp->Bitmap()->SetTempName(
          Utf8ToUtf16(RegisterPicture(bmp->OrigType(), bytes, decoded ? bmp->Bitmap() : nullptr, nullptr)));
    }
  }
  SavePicturesInCharRuns();
}

namespace {

// Every picture run of every story the pages show (QuarnWalkStoryRuns).
void WalkPictureRuns(TQuarnLogDocEditor* ADoc, const std::function<void(TQuarnCharRunPicture*)>& AOnRun) {
  QuarnWalkStoryRuns(ADoc, [&](TQuarnCharRun* ARun) {
    if (ARun->Type_() == acrtPicture && static_cast<TQuarnCharRunPicture*>(ARun)->Bitmap())
      AOnRun(static_cast<TQuarnCharRunPicture*>(ARun));
  });
}

std::string_view RunBytes(TQuarnCharRunPicture* ARun) {
  TMemoryStream* data = ARun->Origdata();
  return data ? std::string_view(reinterpret_cast<const char*>(data->Memory()), size_t(data->Size()))
              : std::string_view();
}

// A loaded bitmap has its size from the run; a metafile takes its frame's size at 96 pixels per
// inch. One that cannot be read at all gets the placeholder's size, listed in APlaceholders, so
// its crossed box shows where the picture was lost.
void SizePictureRun(TQuarnCharRunPicture* ARun, std::vector<TQuarnBitmap*>& APlaceholders) {
  TQuarnBitmap* bmp = ARun->Bitmap();
  if (bmp->Width() > 0 && bmp->Height() > 0) return;
  const std::string_view bytes = RunBytes(ARun);
  double w = bmp->PixWidth(), h = bmp->PixHeight();
  if ((w <= 0 || h <= 0) && ARun->OrigType() == aptEMF && !PdfMetaFileSize(bytes, 96, w, h)) w = h = 0;
  std::string translated, error;
  if ((w <= 0 || h <= 0) && ARun->OrigType() == aptWMF &&
      (!WmfToEmf(bytes, translated, error) || !PdfMetaFileSize(translated, 96, w, h)))
    w = h = 0;
  if (w > 0 && h > 0) {
    bmp->SetWidth(w * 0.75), bmp->SetHeight(h * 0.75);
  } else {
    bmp->SetWidth(kPlaceholderSize), bmp->SetHeight(kPlaceholderSize);
    APlaceholders.push_back(bmp);
  }
}

}  // namespace

void QuarnSizePictureRuns(TQuarnLogDocEditor* ADoc, std::vector<TQuarnBitmap*>& APlaceholders) {
  if (ADoc) WalkPictureRuns(ADoc, [&](TQuarnCharRunPicture* ARun) { SizePictureRun(ARun, APlaceholders); });
}

void TQuarnWritePDF::SavePicturesInCharRuns() {
  FShowsPageCount.reset();
  if (!FDoc) return;
  FShowsPageCount = false;
  // One walk of the runs for the pictures and for the page loop, which lays the document out whole
  // first when a page count is shown.
  QuarnWalkStoryRuns(FDoc, [&](TQuarnCharRun* ARun) {
    if (ARun->Type_() == acrtPicture) {
      auto* run = static_cast<TQuarnCharRunPicture*>(ARun);
      if (TQuarnBitmap* bmp = run->Bitmap()) {
        bmp->SetTempName(Utf8ToUtf16(RegisterPicture(run->OrigType(), RunBytes(run), bmp, nullptr)));
        SizePictureRun(run, FPlaceholders);
      }
      return;
    }
    if (!*FShowsPageCount) FShowsPageCount = QuarnRunShowsPageCount(ARun);
  });
}

void TQuarnWritePDF::PlaceBookmarks(int32_t ALastPainted) {
  TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
  TQuarnBookmarks* marks = model ? model->Bookmarks() : nullptr;
  TQuarnPhyPages* pages = FDoc ? FDoc->LayoutPages() : nullptr;
  if (!marks || !pages) return;
  if (!FBookmarksFound) {
    FBookmarksFound = true;
    // The body paragraph each text box is anchored at, by the box's paragraph list: a bookmark in
    // a text box (a title page's anchors) points at its shape's page. A box inside a box takes the
    // outer box's anchor.
    std::map<TQuarnLogParas*, TQuarnLogPara*> anchors;
    // Each box's list is visited once, so a box that holds itself cannot loop.
    std::vector<std::pair<TQuarnLogDocument*, TQuarnLogPara*>> boxes{{model, nullptr}};
    for (size_t k = 0; k < boxes.size(); ++k) {
      TQuarnLogDocument* story = boxes[k].first;
      TQuarnLogPara* outer = boxes[k].second;
      if (!story || !story->Paras()) continue;
      TQuarnLogParasIterator walk;
      TQuarnLogPara* at = nullptr;
      auto addBox = [&](TQuarnGraphicObj* AGraphic) {
        if (!AGraphic || AGraphic->Type_() != agtShape) return;
        TQuarnGrTextBox* tb = static_cast<TQuarnGraphicShape*>(AGraphic)->TextBox();
        TQuarnLogDocument* box = tb ? tb->Owner() : nullptr;
        if (!box || !box->Paras() || anchors.count(box->Paras())) return;
        TQuarnLogPara* anchor = outer ? outer : at;
        anchors[box->Paras()] = anchor;
        boxes.emplace_back(box, anchor);
      };
      walk.FParaEvent = [&](TQuarnLogPara* APara) {
        at = APara;
        if (TQuarnGraphicObjList* floats = APara->Graphics())
          for (int32_t g = 0; g < floats->Count(); ++g) addBox(floats->Items(g));
      };
      walk.FCharRunEvent = [&](TQuarnCharRun* ARun) {
        if (ARun->Type_() == acrtGraphic) addBox(static_cast<TQuarnCharRunGraphic*>(ARun)->Graphic());
      };
      walk.Iterate(story->Paras());
    }
    // A bookmark that is not on a laid-out page (a header, a deleted range) has no place to
    // point at and gets none.
    for (int32_t i = 0; i < marks->Count(); ++i) {
      TQuarnBookmark* bm = marks->Items(i);
      if (!bm || FBookmarkPlaces.count(bm)) continue;
      TBookmarkPlace& place = FBookmarkPlaces[bm];
      TQuarnLogSelection sel;
      sel.Assign(bm);
      const TQuarnLogPos* pos = sel.First();
      if (!pos || !pos->Para()) continue;
      place.Pos = *pos;
      if (TQuarnLogParas* list = pos->Para()->Paras()) {
        auto found = anchors.find(list->RootParas());
        if (found != anchors.end() && found->second) place.Pos.Assign(found->second, 1);
      }
      if (pages->Count() > 0 && place.Pos.SameStory(pages->GetItems(0)->FirstPos()))
        FUnplaced.push_back(&place);
    }
  }
  const int32_t last = std::min(ALastPainted, pages->Count() - 1);
  if (last < 0) return;
  const TQuarnLogPos* end = pages->GetItems(last)->LastPos();
  size_t kept = 0;
  for (TBookmarkPlace* place : FUnplaced) {
    // Past the last of these pages: on a later one, if any.
    TQuarnPhyPage* page =
        end->Para() && !place->Pos.LessEqual(end) ? nullptr : pages->FindPage(&place->Pos, last);
    if (!page) {
      FUnplaced[kept++] = place;
      continue;
    }
    place->Page = page->Index();
    place->Measured = true;
    double x = 0, y = 0;
    if (!page->LogPosToXY(&place->Pos, x, y)) continue;
    // The row's top edge: rows are placed from the top of the page's text area, their y at the
    // baseline.
    const TQuarnPhyRows* rows = place->Pos.Para()->Rows();
    const int32_t r = rows ? rows->FindRow(place->Pos.CharPos()) : -1;
    const double ascent = r >= 0 ? rows->Items(r)->Ascent() : 0;
    place->HasRow = true;
    place->Below = page->AbsCY1() - page->AbsY1() + y - ascent;
  }
  FUnplaced.resize(kept);
}

void TQuarnWritePDF::SaveBookmarks() {
  TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
  TQuarnBookmarks* marks = model ? model->Bookmarks() : nullptr;
  TQuarnPhyPages* pages = FDoc ? FDoc->LayoutPages() : nullptr;
  if (!marks || !pages) return;
  PlaceBookmarks(INT32_MAX);
  TPdfPage* current = FCanvas->Page();
  // Makes the destination ADest for the bookmark at its page and row.
  auto place = [&](TQuarnBookmark* ABookmark, const std::string& ADest) {
    auto found = FBookmarkPlaces.find(ABookmark);
    if (found == FBookmarkPlaces.end() || found->second.Page < 0 || found->second.Page >= pages->Count())
      return;
    const TBookmarkPlace& at = found->second;
    auto* pdfPage = static_cast<TPdfPage*>(pages->GetItems(at.Page)->TempObject());
    if (!pdfPage) return;
    double top = -1;  // the page's top when the row is not found
    if (at.HasRow) top = std::clamp(pdfPage->PageHeight() - at.Below, 0.0, double(pdfPage->PageHeight()));
    FCanvas->SetPage(pdfPage);
    FPDF->CreateBookMark(top, ADest);
  };
  TPdfNavigation* nav = FPDF->Navigation();
  for (int32_t i = 0; i < marks->Count(); ++i) {
    TQuarnBookmark* bm = marks->Items(i);
    if (!bm || bm->Name().empty()) continue;
    const std::string name = Utf16ToUtf8(bm->Name());
    if (!nav->BookMarks.count(name)) place(bm, name);
  }
  // The document finds bookmarks whatever the case of the name, PDF names are exact: a link that
  // spells its bookmark otherwise gets a destination under its own spelling.
  std::set<std::string> spellings;
  for (const auto& waiting : nav->MissingBookmarks) spellings.insert(waiting.first);
  for (const std::string& spelling : spellings)
    if (TQuarnBookmark* bm = marks->Find(Utf8ToUtf16(spelling)); bm && !nav->BookMarks.count(spelling))
      place(bm, spelling);
  if (current) FCanvas->SetPage(current);
}

void TQuarnWritePDF::SaveToStream(TStream& AStream) {
  if (!FDoc) throw Exception(u"No document to export");
  SaveInfo();
  // The first page takes its own section's size; each later one its own (NewPage).
  TQuarnSEP* sep = QuarnFirstSection(FDoc->LayoutModel());
  FCurrPage = 0;
  FBookmarkPlaces.clear();
  FUnplaced.clear();
  FBookmarksFound = false;
  // The pages of an earlier layout lose their PDF pages: the document is paginated afresh below.
  if (TQuarnPhyPages* pages = FDoc->LayoutPages())
    for (TQuarnPhyPage* p : *pages) p->SetTempObject(nullptr);
  struct Restore {
    TQuarnWritePDF* W;
    ~Restore() {
      for (TQuarnBitmap* b : W->FPlaceholders) b->SetWidth(0), b->SetHeight(0);
      W->FPlaceholders.clear();
      W->FStreaming = false;
    }
  } restore{this};
  StartPage(sep);
  SavePictures();
  // The file is written while the pages are painted. The writer holds back what later pages
  // and the bookmarks below still change (page objects, fonts, the catalog, links) until the
  // end; everything else goes out with the page it belongs to.
  FPDF->SaveToStreamDirectBegin(AStream);
  FStreaming = true;
  {
    // The document is laid out on the first page's size, on this surface, then painted page by
    // page into this writer.
    TQuarnPageLoop loop(FDoc, FGDI.get());
    if (FShowsPageCount) loop.SetShowsPageCount(*FShowsPageCount);
    TPageSink sink(*this);
    loop.PaginateAndPaint(QuarnPdfPageExtent(sep ? sep->GetPageWidth() : 595),
                          QuarnPdfPageExtent(sep ? sep->GetPageHeight() : 842), sink);
  }
  FStreaming = false;
  if (TQuarnPhyPages* pages = FDoc->LayoutPages())
    if (pages->Count() > 0 && !pages->GetItems(0)->TempObject())
      pages->GetItems(0)->SetTempObject(FFirstPage);
  SaveBookmarks();
  FPDF->SaveToStreamDirectEnd();
  if (TQuarnLogDocument* model = FDoc->LayoutModel()) model->SetDirty(true);
  FDoc->SetLayoutRepaint(true);
}

void QuarnInstallPdfExport() {
  QuarnSetPdfWriterFactory([](TQuarnLogDocEditor& ADoc, const TQuarnPdfExportOptions& AOptions) {
    return std::unique_ptr<TQuarnDocumentWriter>(std::make_unique<TPdfWriterSeam>(ADoc, AOptions));
  });
}

void QuarnRemovePdfExport() { QuarnSetPdfWriterFactory(nullptr); }

}  // namespace quarn
