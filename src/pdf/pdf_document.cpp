/*
 * Builds a PDF document as a tree of dictionaries registered in a cross-reference table, then
 * writes it to a stream, whole or page by page. NewDoc lays down the skeleton of catalog, info and
 * root Pages node, and AddPage hangs each page below the current Pages node and hands it to the
 * canvas. Saving runs in a fixed order: SaveToStreamDirectBegin once, SaveToStreamDirectPageFlush
 * as often as wanted, SaveToStreamDirectEnd once. The stages share the byte offset of each table
 * entry, where a value below 1 means the object is not written yet. A flushed page is sealed, so
 * it keeps its bytes and size but no dictionary, and can no longer be resized.
 */
#include "pdf/pdf_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "base/format.h"
#include "base/output_file.h"
#include "base/format_settings.h"

#ifndef QUARN_VERSION_TEXT
#define QUARN_VERSION_TEXT "0.0.0"
#endif

namespace quarn {

namespace {

struct TPaperDims {
  uint32_t Width, Height;
};
// Sizes in points of 1/72 inch: Letter is 8.5 x 11 inches, so 612 x 792. Rows are picked by the
// numeric value of TPDFPaperSize, so the two orders have to change together.
constexpr TPaperDims PaperDims[] = {{595, 842},   {419, 595}, {842, 1190}, {1190, 1683}, {1683, 2382},
                                    {2382, 3369}, {612, 792}, {612, 1008}, {0, 0}};

// Positions here are enum values in both directions: the setters index by the enum, and the
// getters cast the position found back to it.
constexpr const char* PageLayoutNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
constexpr const char* PageModeNames[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
// Indexed by TPdfViewerPreference. PrintScaling differs from the rest in that SetViewerPreference
// stores the name None for it instead of a boolean.
constexpr const char* ViewerPreferenceKeys[] = {"HideToolbar", "HideMenubar",  "HideWindowUI",
                                                "FitWindow",   "CenterWindow", "PrintScaling"};

// The font character set that goes with a code page.
uint8_t CharSetOfCodePage(int32_t cp) {
  // A result of 0 matters beyond fonts: the canvas takes the standard fonts only for character set
  // 0, and writes bytes of 128 and above as hex or Unicode text for the others. A code page
  // without a case, 1252 among them, gets 0.
  switch (cp) {
    case 932:
      return 128;
    case 949:
      return 129;
    case 936:
      return 134;
    case 950:
      return 136;
    case 1253:
      return 161;
    case 1254:
      return 162;
    case 1258:
      return 163;
    case 1255:
      return 177;
    case 1256:
      return 178;
    case 1257:
      return 186;
    case 1251:
      return 204;
    case 874:
      return 222;
    case 1250:
      return 238;
    default:
      return 0;
  }
}

// One query serves the whole process. As a local static it is built on first use, so it can be set
// during the start-up of another module. While it is empty, the callers below act as if there were
// no printer.
TPdfPrinterQuery& PrinterQuery() {
  static TPdfPrinterQuery query;
  return query;
}

// Sets a name entry in place, so an entry keeps its position when its value changes.
void SetName(TPdfDictionary* d, std::string_view key, std::string_view value) {
  if (TPdfName* n = d->PdfNameByName(key))
    n->SetValue(std::string(value));
  else
    d->AddItem(key, value);
}

// The array is taken by reference so that N, and with it the loop's end, follows the table. A
// missing entry and an unknown name both give -1, which the getters turn into their default.
template <size_t N>
int IndexOfName(const char* const (&names)[N], TPdfName* n) {
  if (!n) return -1;
  for (size_t i = 0; i < N; ++i)
    if (n->Value() == names[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string PdfProducerText() { return std::string("Quarn ") + QUARN_VERSION_TEXT; }

// The size indexes the table directly, so it has to be a declared enum value. SetDefaultPaperSize
// keeps psUserDefined away from here.
void PdfPaperSizeDimensions(TPDFPaperSize size, uint32_t& width, uint32_t& height) {
  width = PaperDims[size].Width;
  height = PaperDims[size].Height;
}

// Recognises a sheet by its size in whole millimetres. A size or resolution of zero or less is
// refused first, which also keeps the division below valid.
TPDFPaperSize PdfPaperSizeFromPhysical(int64_t widthPx, int64_t heightPx, int32_t dpiX, int32_t dpiY) {
  if (widthPx <= 0 || heightPx <= 0 || dpiX <= 0 || dpiY <= 0) return psUserDefined;
  // Whole millimetres, rounded: truncating would turn Letter's 215.9 mm into 215.
  auto mm = [](int64_t px, int32_t dpi) { return static_cast<int64_t>(std::nearbyint(px * 25.4 / dpi)); };
  // A sheet of 2550 x 3300 pixels at 300 dpi gives 215.9 and 279.4 mm, rounded to 216 and 279,
  // which is Letter.
  int64_t w = mm(widthPx, dpiX), h = mm(heightPx, dpiY);
  // Comparing the short and the long side makes the result the same for portrait and landscape.
  // Letter and Legal share the short side of 216, so only the long side tells them apart.
  int64_t s = std::min(w, h), l = std::max(w, h);
  if (s == 148) return psA5;
  if (s == 210) return psA4;
  if (s == 216 && l == 279) return psLetter;
  if (s == 216 && l == 356) return psLegal;
  if (s == 297 && l == 420) return psA3;
  return psUserDefined;
}

void SetPdfPrinterQuery(TPdfPrinterQuery query) { PrinterQuery() = std::move(query); }

// No query, a query that reports failure and one that throws all end as psUserDefined, so callers
// need no error handling of their own.
TPDFPaperSize CurrentPrinterPaperSize() {
  try {
    TPdfPrinterInfo info;
    if (!PrinterQuery() || !PrinterQuery()(info)) return psUserDefined;
    return PdfPaperSizeFromPhysical(info.PhysicalWidth, info.PhysicalHeight, info.PixelsPerInchX,
                                    info.PixelsPerInchY);
  } catch (...) {
    return psUserDefined;
  }
}

// Falls back to 300 dpi on both axes. The printer's values are taken only when both are positive,
// so x and y never mix a reported resolution with the default one.
void CurrentPrinterRes(int32_t& x, int32_t& y) {
  x = y = 300;
  try {
    TPdfPrinterInfo info;
    if (PrinterQuery() && PrinterQuery()(info) && info.PixelsPerInchX > 0 && info.PixelsPerInchY > 0) {
      x = info.PixelsPerInchX;
      y = info.PixelsPerInchY;
    }
  } catch (...) {
    x = y = 300;
  }
}

// --- TPdfPage ------------------------------------------------------------------------------------

TPdfPage::TPdfPage(TPdfDocument* doc) : TPdfDictionary(doc ? doc->Xref() : nullptr), FDoc(doc) {
  // A page made without a document gets no MediaBox, and its width and height read as 0 until they
  // are set.
  if (doc)
    AddItem("MediaBox", new TPdfArray(doc->Xref(), {0, 0, static_cast<int32_t>(doc->DefaultPageWidth()),
                                                    static_cast<int32_t>(doc->DefaultPageHeight())}));
  // Keeps the page out of the flush loop, which passes over objects marked this way. It is written
  // on ForceSaveNow or else by SaveToStreamDirectEnd.
  FSaveAtTheEnd = true;
}

// A box without exactly four items counts as missing, so the size getters return 0 and the setters
// put a new box in its place.
TPdfArray* TPdfPage::MediaBox() const {
  TPdfArray* box = PdfArrayByName("MediaBox");
  return box && box->ItemCount() == 4 ? box : nullptr;
}

// Item 2 is the right edge, which equals the width because the boxes made here start at 0, 0. Once
// sealed, the dictionary is empty and the size comes from the copy Seal took.
int32_t TPdfPage::PageWidth() const {
  if (FSealed) return FSealedWidth;
  TPdfArray* box = MediaBox();
  auto* n = box ? dynamic_cast<TPdfNumber*>(box->Items(2)) : nullptr;
  return n ? n->Value() : 0;
}

int32_t TPdfPage::PageHeight() const {
  if (FSealed) return FSealedHeight;
  TPdfArray* box = MediaBox();
  auto* n = box ? dynamic_cast<TPdfNumber*>(box->Items(3)) : nullptr;
  return n ? n->Value() : 0;
}

// Looser than MediaBox(): any value under the key counts, also one that is not a four-item array.
bool TPdfPage::HasMediaBox() const {
  return FSealed ? FSealedHasMediaBox : ValueByName("MediaBox") != nullptr;
}

// Throws on a sealed page, whose bytes are fixed and whose dictionary is gone. Without a usable
// box a new one starts with height 0, so the height has to be set as well.
void TPdfPage::SetPageWidth(int32_t v) {
  if (FSealed) throw EPdfInvalidOperation("SetPageWidth");
  TPdfArray* box = MediaBox();
  if (!box) {
    AddItem("MediaBox", new TPdfArray(ObjectMgr(), {0, 0, v, 0}));
    return;
  }
  if (auto* n = dynamic_cast<TPdfNumber*>(box->Items(2))) n->SetValue(v);
}

void TPdfPage::SetPageHeight(int32_t v) {
  if (FSealed) throw EPdfInvalidOperation("SetPageHeight");
  TPdfArray* box = MediaBox();
  if (!box) {
    AddItem("MediaBox", new TPdfArray(ObjectMgr(), {0, 0, 0, v}));
    return;
  }
  if (auto* n = dynamic_cast<TPdfNumber*>(box->Items(3))) n->SetValue(v);
}

void TPdfPage::SetPageLandscape(bool v) {
  if (v == PageLandscape()) return;
  // Both values are read before either is written, otherwise the second setter would get the
  // changed one. A page of 595 x 842 becomes 842 x 595.
  int32_t w = PageWidth(), h = PageHeight();
  SetPageWidth(h);
  SetPageHeight(w);
}

// Turns the page into a fixed string plus its size. The size and the MediaBox flag are read first,
// as Clear empties the dictionary and FSealed then switches the getters to the copies. Pass
// keepBytes as false only when the page is already in the file: it then has no bytes left to
// write.
void TPdfPage::Seal(bool keepBytes) {
  if (FSealed) return;
  FSealedWidth = PageWidth();
  FSealedHeight = PageHeight();
  FSealedHasMediaBox = HasMediaBox();
  if (keepBytes && FDoc) {
    TMemoryStream bytes;
    TPdfWrite w(FDoc, &bytes);
    // Written as at the end: strings take the page's key, and the document's current object is
    // put back for whatever it is writing. The elements are written as the dictionary writes
    // them, but for the reference to the content stream, which is kept apart.
    const int32_t number = FDoc->CurrentObjectNumber();
    const uint32_t generation = FDoc->CurrentGenerationNumber();
    TPdfObject::InternalWriteTo(w);
    w.Add("<<");
    for (int32_t i = 0; i < ItemCount(); ++i) {
      TPdfDictionaryElement* e = Items(i);
      if (e->IsInternal()) continue;
      e->KeyName()->WriteTo(w);
      TPdfObject* value = e->Value();
      // The blank keeps the key and a value such as a number from running together, as /Count3
      // would.
      if (!value->SpaceNotNeeded()) w.Add(' ');
      // Only the first indirect reference with generation 0 is cut out. Without the stream's
      // number, pages that differ in nothing else give equal bytes, and ShareSealedBytes stores
      // those once. Any other form of Contents is written in place and FSealedContents stays 0.
      if (FSealedContents == 0 && e->Key() == "Contents" && value->ObjectType() == otVirtualObject &&
          value->ObjectNumber() > 0 && value->GenerationNumber() == 0) {
        FSealedContents = value->ObjectNumber();
        // The offset just behind the Contents key, where InternalWriteTo puts the reference back.
        // A blank needed after the key has been added by now and belongs to the first half.
        FSealedSplit = static_cast<uint32_t>(w.Position());
        continue;
      }
      value->WriteTo(w);
    }
    w.Add(">>");
    w.Save();
    FDoc->SetCurrentObject(number, generation);
    FSealedBytes = FDoc->ShareSealedBytes(bytes.DataString());
  }
  Clear();
  FText.reset();
  FSealed = true;
}

// A sealed page is written from its kept string. With a split at 40 and content stream 12, the
// first 40 bytes go out, then 12 0 R, then the rest. With FSealedContents 0 the string is already
// whole.
void TPdfPage::InternalWriteTo(TPdfWrite& w) {
  if (!FSealed) {
    TPdfDictionary::InternalWriteTo(w);
    return;
  }
  TPdfObject::InternalWriteTo(w);
  if (!FSealedBytes) return;
  const std::string_view bytes = *FSealedBytes;
  if (FSealedContents == 0) {
    w.Add(bytes);
    return;
  }
  // As a placeholder writes its reference.
  w.Add(bytes.substr(0, FSealedSplit));
  w.AddWithSpace(FSealedContents).AddWithSpace(int64_t{0}).Add('R');
  w.Add(bytes.substr(FSealedSplit));
}

TPdfObject* TPdfPage::GetResources(std::string_view key) const {
  TPdfDictionary* r = PdfDictionaryByName("Resources");
  return r ? r->ValueByName(key) : nullptr;
}

void TPdfPage::SetCharSpace(double v) {
  // The range is tested in negated form so that NaN, which fails every comparison, is refused as
  // well. The setters below follow the same pattern.
  if (!(v >= -30 && v <= 300)) throw EPdfInvalidValue("SetCharSpace");
  Text().CharSpace = v;
}

void TPdfPage::SetFontSize(double v) {
  // SetPDFFont in the canvas tests the same limits before it writes the Tf operator. Change both
  // together, or this could throw once the operator is already in the content.
  if (!(v >= 0 && v <= 2000)) throw EPdfInvalidValue("SetFontSize");
  Text().FontSize = v;
}

void TPdfPage::SetLeading(double v) {
  if (!(v >= 0 && v <= 300)) throw EPdfInvalidValue("SetLeading");
  Text().Leading = v;
}

void TPdfPage::SetWordSpace(double v) {
  if (!(v >= 0)) throw EPdfInvalidValue("SetWordSpace");
  Text().WordSpace = v;
}

// Unlike its neighbours this clamps instead of throwing: 5 becomes 10 and 400 becomes 300.
void TPdfPage::SetHorizontalScaling(float v) {
  if (!(v >= 10)) v = 10;  // also catches NaN
  if (v > 300) v = 300;
  Text().HorizontalScaling = v;
}

// Font widths are in thousandths of the font size: 556 at size 12 gives 6.672, and a scaling of 50
// halves it to 3.336. Character spacing is added after the scaling, and only to a character that
// has a width. Word spacing goes to a blank unless it ends the text. The index counts from 0 and
// must lie inside the text, while the font counts from 1.
double TPdfPage::CharWidth(std::string_view text, size_t index) const {
  TPdfFont* font = Font();
  const float scaling = HorizontalScaling();
  double w = font ? font->GetAnsiCharWidth(text, static_cast<int32_t>(index) + 1) * FontSize() / 1000.0 : 0;
  if (scaling != 0 && scaling != 100) w = w * scaling / 100.0;
  if (w > 0)
    w += CharSpace();
  else
    w = 0;
  if (text[index] == ' ' && index + 1 != text.size() && WordSpace() > 0) w += WordSpace();
  return w;
}

// CharWidth includes the spacing behind a character, so one spacing is taken off at the end: three
// characters have two gaps. In multi-byte text the width found at a lead byte stands for the pair,
// and the byte after it is skipped.
double TPdfPage::TextWidth(std::string_view text) const {
  if (text.empty()) return 0;
  bool multiByte = _HasMultiByteString(text);
  double sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    sum += CharWidth(text, i);
    if (multiByte && _HasMultiByteString(text.substr(i, 1))) ++i;
  }
  return sum - CharSpace();
}

// Returns the 1-based position of the first character that no longer fits. With five characters 10
// wide, no spacing and a width of 25, the sum reaches 30 at the third and the result is 3. If all
// fit it is the length plus one, here 6, and if not even the first fits it is 0. The spacing
// behind the last character counts here, unlike in TextWidth.
int32_t TPdfPage::MeasureText(std::string_view text, double width) const {
  bool multiByte = _HasMultiByteString(text);
  double sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    sum += CharWidth(text, i);
    if (sum > width) return i == 0 ? 0 : static_cast<int32_t>(i) + 1;
    if (multiByte && _HasMultiByteString(text.substr(i, 1))) ++i;
  }
  return static_cast<int32_t>(text.size()) + 1;
}

// --- TPdfInfo ------------------------------------------------------------------------------------

UString TPdfInfo::Get(std::string_view key) const {
  return FData ? FData->PdfTextStringValueByName(key) : UString();
}

void TPdfInfo::Set(std::string_view key, UStringView v) {
  if (FData) FData->AddItemTextString(key, v);
}

// A missing dictionary, a missing entry and text that cannot be converted all give 0, so 0 has to
// be read as no date.
TDateTime TPdfInfo::GetDate(std::string_view key) const {
  if (!FData) return 0;
  TPdfText* t = FData->PdfTextByName(key);
  if (!t) return 0;
  try {
    return _PdfDateToDateTime(t->Value());
  } catch (const EConvertError&) {
    return 0;
  }
}

void TPdfInfo::SetDate(std::string_view key, TDateTime v) {
  if (FData) FData->AddItemText(key, _DateTimeToPdfDate(v));
}

// --- TPdfCatalog ---------------------------------------------------------------------------------

TPdfPageLayout TPdfCatalog::PageLayout() const {
  int i = FData ? IndexOfName(PageLayoutNames, FData->PdfNameByName("PageLayout")) : -1;
  return i < 0 ? plSinglePage : static_cast<TPdfPageLayout>(i);
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout v) {
  if (FData) SetName(FData, "PageLayout", PageLayoutNames[v]);
}

TPdfPageMode TPdfCatalog::PageMode() const {
  int i = FData ? IndexOfName(PageModeNames, FData->PdfNameByName("PageMode")) : -1;
  return i < 0 ? pmUseNone : static_cast<TPdfPageMode>(i);
}

void TPdfCatalog::SetPageMode(TPdfPageMode v) {
  if (FData) SetName(FData, "PageMode", PageModeNames[v]);
}

// Only the setters ask for creation, so reading a preference never adds an entry to the catalog.
TPdfDictionary* TPdfCatalog::ViewerPreferencesDict(bool create) const {
  if (!FData) return nullptr;
  TPdfDictionary* vp = FData->PdfDictionaryByName("ViewerPreferences");
  if (!vp && create) {
    vp = new TPdfDictionary(FData->ObjectMgr());
    FData->AddItem("ViewerPreferences", vp);
  }
  return vp;
}

TPdfPageMode TPdfCatalog::NonFullScreenPageMode() const {
  TPdfDictionary* vp = ViewerPreferencesDict(false);
  int i = vp ? IndexOfName(PageModeNames, vp->PdfNameByName("NonFullScreenPageMode")) : -1;
  return i < 0 ? pmUseNone : static_cast<TPdfPageMode>(i);
}

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode v) {
  TPdfDictionary* vp = ViewerPreferencesDict(true);
  if (!vp) return;
  // UseNone is what the getter reports for a missing entry, so it need not be stored. FullScreen
  // makes no sense as the mode after leaving full screen; it is dropped too and reads back as
  // UseNone.
  if (v == pmUseNone || v == pmFullScreen)
    vp->RemoveItem("NonFullScreenPageMode");
  else
    SetName(vp, "NonFullScreenPageMode", PageModeNames[v]);
}

TPdfViewerPreferences TPdfCatalog::ViewerPreference() const {
  TPdfViewerPreferences result;
  TPdfDictionary* vp = ViewerPreferencesDict(false);
  if (!vp) return result;
  // The presence of a key is enough and its value is not read. SetViewerPreference fits this by
  // removing a key that is switched off rather than storing false.
  for (int i = vpHideToolbar; i <= vpEnforcePrintScaling; ++i)
    if (vp->ValueByName(ViewerPreferenceKeys[i])) result.Include(static_cast<TPdfViewerPreference>(i));
  return result;
}

void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences v) {
  // An empty set creates no dictionary, but one that exists is still gone through, so that its old
  // keys are removed.
  TPdfDictionary* vp = ViewerPreferencesDict(!v.Empty());
  if (!vp) return;
  for (int i = vpHideToolbar; i <= vpEnforcePrintScaling; ++i) {
    auto pref = static_cast<TPdfViewerPreference>(i);
    if (!v.Contains(pref))
      vp->RemoveItem(ViewerPreferenceKeys[i]);
    else if (pref == vpEnforcePrintScaling)
      vp->AddItem(ViewerPreferenceKeys[i], "None");
    else
      vp->AddItem(ViewerPreferenceKeys[i], new TPdfBoolean(true));
  }
  // Enforcing the print scaling asks the document for PDF 1.6. Clearing the preference later
  // removes the entry but does not ask for the former version back.
  if (v.Contains(vpEnforcePrintScaling)) {
    vp->AddItem("Enforce", new TPdfArray(vp->ObjectMgr(), {"PrintScaling"}));
    if (FOwner) FOwner->SetFileFormat(pdf16);
  } else {
    vp->RemoveItem("Enforce");
  }
}

TPdfDictionary* TPdfCatalog::Pages() const {
  TPdfDictionary* p = FData ? FData->PdfDictionaryByName("Pages") : nullptr;
  if (!p) throw EPdfInvalidOperation("GetPages");
  return p;
}

void TPdfCatalog::SetPages(TPdfDictionary* pages) {
  // The check reads the Type entry, so a node must have it before it comes here; CreatePages adds
  // it first for that reason.
  if (!pages || pages->getTypeOf() != "Pages") throw EPdfInvalidValue("SetPages");
  if (FData) FData->AddItem("Pages", pages);
}

// The destination is asked for at save time, so it reflects the final state of the document. When
// there is none, the entry is removed, so no earlier one stays behind.
void TPdfCatalog::SaveOpenAction() {
  if (!FData) return;
  TPdfArray* dest = FOpenAction ? FOpenAction() : nullptr;
  if (dest)
    FData->AddItem("OpenAction", dest);
  else
    FData->RemoveItem("OpenAction");
}

// --- TPdfDocument --------------------------------------------------------------------------------

TPdfDocument::TPdfDocument(bool useOutlines, int32_t codePage, bool pdfA1,
                           std::unique_ptr<TPdfEncryption> encryption)
    : FPDFA1(pdfA1), FUseOutlines(useOutlines), FEncryption(std::move(encryption)) {
  // Code page 0 stands for the ANSI code page of the default format settings. The character set is
  // derived from the result, so it has to come second.
  FCodePage = codePage != 0 ? codePage : DefaultFormatSettings().AnsiCodePage;
  FCharSet = CharSetOfCodePage(FCodePage);
  SetDefaultPaperSize(psA4);
  FCanvas = std::make_unique<TPdfCanvas>(this);
  FCompressionMethod = cmFlateDecode;
  InitTrueTypeFamilies();
  NewDoc();
}

TPdfDocument::~TPdfDocument() { FreeDoc(); }

// Takes the document apart from its users down to the table: the canvas lets go of its page before
// the pages go, and the trailer goes before the table it was built on. FRoot and FInfo are plain
// pointers to members of FObjectList and are cleared along with it. Resetting the save state is
// what allows a new save after NewDoc.
void TPdfDocument::FreeDoc() {
  if (FCanvas) FCanvas->SetPage(nullptr);
  FNavigation.reset();
  FSaveToStreamWriter.reset();
  FSaveToStreamBuffer.reset();
  FRawPages.clear();
  FXObjectList.reset();
  FXObjectIndex.clear();
  FObjectList.Clear();
  FFontList.clear();
  FMetaData = nullptr;
  FRoot = nullptr;
  FInfo = nullptr;
  FCurrentPages = nullptr;
  FOutlineRoot = nullptr;
  FTrailer.reset();
  FXref.reset();
  // Comes after the table, because sealed pages hold pointers to these strings.
  FSealedBytes.clear();
  FSaveStarted = false;
  // Entry 0 of a PDF cross-reference table heads the free list and is no object, so flushing
  // starts at 1.
  FFlushFrom = 1;
  FCurrentObjectNumber = 0;
  FCurrentGenerationNumber = 0;
}

// Discards all pages and objects and starts an empty document. Settings that FreeDoc leaves alone,
// such as paper size, code page and encryption, carry over.
void TPdfDocument::NewDoc() {
  FreeDoc();
  FXref = std::make_unique<TPdfXref>();
  FTrailer = std::make_unique<TPdfTrailer>(FXref.get());
  FXObjectList = std::make_unique<TPdfArray>(FXref.get());
  FNavigation = std::make_unique<TPdfNavigation>(this);

  auto* catalog = new TPdfDictionary(FXref.get());
  FXref->AddObject(catalog);
  catalog->AddItem("Type", "Catalog");
  FRoot = new TPdfCatalog(this);
  FObjectList.Add(FRoot);
  FRoot->SetData(catalog);
  FTrailer->Attributes()->AddItem("Root", catalog);
  FRoot->SetPageLayout(plSinglePage);

  if (FUseOutlines) {
    FOutlineRoot = new TPdfDictionary(FXref.get());
    FOutlineRoot->SetSaveAtTheEnd(true);
    FXref->AddObject(FOutlineRoot);
    FOutlineRoot->AddItem("Type", "Outlines");
    catalog->AddItem("Outlines", FOutlineRoot);
  }

  // Both rely on the steps above: CreateInfo enters its dictionary in the trailer, and CreatePages
  // without a parent sets the root node in the catalog.
  CreateInfo();
  FCurrentPages = CreatePages(nullptr);

  if (FUseOptionalContent) {
    // Optional content came with PDF 1.5, so a lower version is raised and a higher one kept.
    if (FFileFormat < pdf15) FFileFormat = pdf15;
    auto* d = new TPdfDictionary(FXref.get());
    d->AddItem("BaseState", "ON");
    d->AddItem("OFF", new TPdfArray(FXref.get()));
    d->AddItem("Order", new TPdfArray(FXref.get()));
    d->AddItem("ListMode", "AllPages");
    d->AddItem("RBGroups", new TPdfArray(FXref.get()));
    auto* oc = new TPdfDictionary(FXref.get());
    oc->AddItem("D", d);
    oc->AddItem("OCGs", new TPdfArray(FXref.get()));
    catalog->AddItem("OCProperties", oc);
  }

  if (FPDFA1) StartPdfA1();
  // The ID has to be there before the encryption attaches, since PDF's standard key derivation
  // takes it in.
  if (FEncryption || FPDFA1) MakeFileID();
  if (FEncryption) FEncryption->AttachDocument(this);
}

void TPdfDocument::MakeFileID() {
  std::random_device rd;
  auto now = std::chrono::system_clock::now().time_since_epoch().count();
  std::mt19937 gen(static_cast<uint32_t>(now) ^ rd());
  std::uniform_int_distribution<int32_t> dist(0, 2147483646);
  int32_t r[4];
  for (int32_t& v : r) v = dist(gen);
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // Added as unsigned numbers, so a sum beyond the range wraps instead of being a signed overflow,
  // which is undefined.
  r[0] = static_cast<int32_t>(static_cast<uint32_t>(r[0]) + static_cast<uint32_t>(ticks / 1000000));
  FFileID = PdfMD5({std::string_view(reinterpret_cast<const char*>(r), sizeof r)});
  static constexpr char Hex[] = "0123456789abcdef";
  std::string h;
  for (uint8_t b : FFileID) {
    h.push_back(Hex[b >> 4]);
    h.push_back(Hex[b & 15]);
  }
  // The ID has two parts, the first for the file's origin and the second for its current revision.
  // A newly made file has both equal.
  FTrailer->Attributes()->AddItem("ID", new TPdfRawText("[<" + h + "> <" + h + ">]"));
}

void TPdfDocument::CreateInfo() {
  if (FInfo) return;
  auto* d = new TPdfDictionary(FXref.get());
  FXref->AddObject(d);
  FInfo = new TPdfInfo();
  FObjectList.Add(FInfo);
  FInfo->SetData(d);
  FInfo->SetProducer(Utf8ToUtf16(PdfProducerText()));
  FTrailer->Attributes()->AddItem("Info", d);
  FInfo->SetCreationDate(Now());
}

TPdfInfo* TPdfDocument::Info() {
  if (!FInfo) CreateInfo();
  return FInfo;
}

TPdfDictionary* TPdfDocument::OutlineRoot() const {
  if (!FUseOutlines || !FOutlineRoot) RaiseInvalidOperation();
  return FOutlineRoot;
}

void TPdfDocument::RaiseInvalidOperation() const {
  throw EPdfInvalidOperation("TPdfDocument.Document is null");
}

// A null parent, or one whose Type is not Pages, makes the new node the catalog's root in place of
// the former one. The current node does not change: new pages go below this one only after
// SetCurrentPages.
TPdfDictionary* TPdfDocument::CreatePages(TPdfDictionary* parent) {
  auto* node = new TPdfDictionary(FXref.get());
  // Kids and Count keep changing as pages are added, also after earlier pages were flushed, so the
  // node may be written only at the end.
  node->SetSaveAtTheEnd(true);
  FXref->AddObject(node);
  node->AddItem("Type", "Pages");
  node->AddItem("Kids", new TPdfArray(FXref.get()));
  node->AddItem("Count", 0);
  if (parent && parent->getTypeOf() == "Pages") {
    // A new node holds no page yet, so no Count changes; it needs its Parent to be reachable.
    if (TPdfArray* kids = parent->PdfArrayByName("Kids")) kids->AddItem(node);
    node->AddItem("Parent", parent);
  } else {
    FRoot->SetPages(node);
  }
  return node;
}

void TPdfDocument::SetCurrentPages(TPdfDictionary* pages) {
  // Looking the number up in this document's table and comparing pointers refuses a node that is
  // unregistered or belongs to another document.
  if (!pages || pages->getTypeOf() != "Pages" || FXref->GetObject(pages->ObjectNumber()) != pages)
    throw EPdfInvalidValue("SetCurrentPages");
  FCurrentPages = pages;
}

TPdfPage* TPdfDocument::AddPage() {
  if (!FCurrentPages) throw EPdfInvalidOperation("AddPage");
  TPdfPage* page = FPageClass ? FPageClass(this) : new TPdfPage(this);
  if (!page) throw EPdfInvalidOperation("AddPage");
  // A page has to be an indirect object in PDF, so it gets its number before it enters Kids.
  FXref->AddObject(page);
  FRawPages.push_back(page);
  TPdfArray* kids = FCurrentPages->PdfArrayByName("Kids");
  if (!kids) {
    kids = new TPdfArray(FXref.get());
    FCurrentPages->AddItem("Kids", kids);
  }
  kids->AddItem(page);
  // Count holds the leaf pages below a node: this node and every ancestor gain one.
  int32_t guard = FXref->ItemCount();
  // With a current node at Count 2 below a root at 5, one new page makes them 3 and 6. The guard
  // limits the walk to the number of table entries, so a Parent chain that closes on itself still
  // ends.
  for (TPdfDictionary* node = FCurrentPages; node && guard-- > 0;
       node = node->PdfDictionaryByName("Parent")) {
    if (TPdfNumber* c = node->PdfNumberByName("Count"))
      c->SetValue(c->Value() + 1);
    else
      node->AddItem("Count", 1);
  }
  page->AddItem("Type", "Page");
  page->AddItem("Parent", FCurrentPages);
  auto* resources = new TPdfDictionary(FXref.get());
  resources->AddItem("Font", new TPdfDictionary(FXref.get()));
  resources->AddItem("XObject", new TPdfDictionary(FXref.get()));
  resources->AddItem("ProcSet", new TPdfArray(FXref.get(), {"PDF", "Text", "ImageC"}));
  page->AddItem("Resources", resources);
  page->AddItem("Contents", new TPdfStream(this));
  // Done last, as the canvas works on the page's fonts and content stream, which have to be in
  // place by then.
  FCanvas->SetPage(page);
  return page;
}

// --- paper and options ---------------------------------------------------------------------------

void TPdfDocument::SetDefaultPaperSize(TPDFPaperSize v) {
  FDefaultPaperSize = v;
  // For psUserDefined the current width and height stay as they are. Setting either of them alone,
  // below, makes the size user-defined.
  if (v != psUserDefined) PdfPaperSizeDimensions(v, FDefaultPageWidth, FDefaultPageHeight);
}

void TPdfDocument::SetDefaultPageWidth(uint32_t v) {
  FDefaultPageWidth = v;
  FDefaultPaperSize = psUserDefined;
}

void TPdfDocument::SetDefaultPageHeight(uint32_t v) {
  FDefaultPageHeight = v;
  FDefaultPaperSize = psUserDefined;
}

void TPdfDocument::SetDefaultPageLandscape(bool v) {
  // Only the two sides are exchanged; the paper size keeps its name, so A4 turned to landscape is
  // still psA4.
  if (v != DefaultPageLandscape()) std::swap(FDefaultPageWidth, FDefaultPageHeight);
}

void TPdfDocument::SetUseOptionalContent(bool v) {
  FUseOptionalContent = v;
  // The optional content entries are made only in NewDoc, so the document is started over and its
  // pages are lost. Set this before adding any; the same goes for SetPDFA1.
  NewDoc();
}

void TPdfDocument::SetPDFA1(bool v) {
  FPDFA1 = v;
  NewDoc();
}

void TPdfDocument::SetGeneratePDF15File(bool v) {
  // PDF 1.6 is never lowered from here. Otherwise false means 1.4, also for a document that was at
  // 1.3.
  if (FFileFormat == pdf16) return;
  FFileFormat = v ? pdf15 : pdf14;
}

// --- XObjects ------------------------------------------------------------------------------------

int32_t TPdfDocument::RegisterXObject(TPdfXObject* obj, std::string_view name) {
  if (!obj) throw EPdfInvalidValue("RegisterXObject: no AObject");
  if (obj->Attributes()->getTypeOf() != "XObject") throw EPdfInvalidValue("RegisterXObject: no XObject");
  if (obj->ObjectType() == otDirectObject) FXref->AddObject(obj);
  // An object that already has a Name is left under it, and -1 tells the caller that no new entry
  // was made.
  if (obj->Attributes()->ValueByName("Name")) return -1;
  if (GetXObject(name)) throw EPdfInvalidValue(Format("RegisterXObject: dup name %s", std::string(name)));
  int32_t index = FXObjectList->AddItem(obj);
  obj->Attributes()->AddItem("Name", name);
  FXObjectIndex.emplace(std::string(name), index);
  return index;
}

int32_t TPdfDocument::AddXObject(std::string_view name, TPdfXObject* obj) {
  if (GetXObject(name)) throw EPdfInvalidValue(Format("AddXObject: dup name %s", std::string(name)));
  if (!obj || obj->Attributes()->getTypeOf() != "XObject" || !obj->Attributes()->ValueByName("Subtype"))
    throw EPdfInvalidValue(Format("AddXObject: invalid TPdfImage %s", std::string(name)));
  if (obj->ObjectType() == otDirectObject) FXref->AddObject(obj);
  return RegisterXObject(obj, name);
}

TPdfXObject* TPdfDocument::GetXObject(std::string_view name) const {
  int32_t i = GetXObjectIndex(name);
  return i < 0 ? nullptr : dynamic_cast<TPdfXObject*>(FXObjectList->Items(i));
}

int32_t TPdfDocument::GetXObjectIndex(std::string_view name) const {
  // Names enter the registry only through RegisterXObject, which indexes them.
  auto it = FXObjectIndex.find(std::string(name));
  return it == FXObjectIndex.end() ? -1 : it->second;
}

std::string TPdfDocument::GetXObjectImageName(const std::array<uint8_t, 16>& hash, int32_t width,
                                              int32_t height) const {
  if (hash == std::array<uint8_t, 16>{}) return {};
  // The size is compared as well as the hash, so that equal data laid out as 10 x 20 is not taken
  // for an image of 20 x 10. An empty result means that no such image is registered.
  for (int32_t i = 0; i < FXObjectList->ItemCount(); ++i) {
    auto* x = dynamic_cast<TPdfXObject*>(FXObjectList->Items(i));
    if (!x || x->Hash() != hash) continue;
    TPdfNumber* w = x->Attributes()->PdfNumberByName("Width");
    TPdfNumber* h = x->Attributes()->PdfNumberByName("Height");
    TPdfName* n = x->Attributes()->PdfNameByName("Name");
    if (w && h && n && w->Value() == width && h->Value() == height) return n->Value();
  }
  return {};
}

// --- saving --------------------------------------------------------------------------------------

void TPdfDocument::WriteObject(TPdfXrefEntry* entry, TPdfWrite& w) {
  int64_t pos = w.Position();
  // Offsets are kept as 32-bit numbers (10 digits in the table, up to 4 bytes in a stream).
  if (pos >= PdfOffsetInObjectStream) throw EPdfInvalidOperation("PDF file too large");
  // Besides locating the object, the offset marks it as written. The file header comes first, so a
  // real offset is never 0.
  entry->SetByteOffset(static_cast<int32_t>(pos));
  entry->Value()->WriteValueTo(w);
}

void TPdfDocument::SaveToStream(TStream& stream, TDateTime forceModDate) {
  if (!FCanvas->Page()) RaiseInvalidOperation();
  SaveToStreamDirectBegin(stream, forceModDate);
  SaveToStreamDirectEnd();
}

void TPdfDocument::SaveToStreamDirectBegin(TStream& stream, TDateTime forceModDate) {
  if (FSaveToStreamWriter) throw EPdfInvalidOperation("SaveToStreamDirectBegin called twice");
  // Writing consumes every stream's content, so a second save would silently produce a file
  // without content and with offsets of the first one.
  if (FSaveStarted)
    throw EPdfInvalidOperation("SaveToStreamDirectBegin: document already saved, call NewDoc first");
  // Encryption needs at least PDF 1.4, also when the format was lowered after it was attached.
  if (FEncryption && FFileFormat == pdf13) FFileFormat = pdf14;
  // A forced date of 0 means the current time.
  Info()->SetModDate(forceModDate != 0 ? forceModDate : Now());
  FRoot->SaveOpenAction();
  if (FPDFA1) WritePdfA1Metadata();
  FSaveToStreamBuffer = std::make_unique<TPdfBufferedStream>(stream);
  auto w = std::make_unique<TPdfWrite>(this, FSaveToStreamBuffer.get());
  switch (FFileFormat) {
    case pdf13:
      w->Add("%PDF-1.3\n");
      break;
    case pdf14:
      w->Add("%PDF-1.4\n%\xE4\xE5\xE6\xF0\n");
      break;
    case pdf15:
      w->Add("%PDF-1.5\n%\xF1\xF2\xF3\xF4\n");
      break;
    case pdf16:
      w->Add("%PDF-1.6\n%\xF5\xF6\xF7\xF8\n");
      break;
  }
  // The writer and the flag are set only once the header has been added, so an exception before
  // this point does not count as a started save.
  FSaveToStreamWriter = std::move(w);
  FSaveStarted = true;
}

// Keeps the largest buffer offered, up to SpareStreamLimit, to spare later allocations. A buffer
// that is not taken stays with the caller. KeepSparePackBytes does the same for its own buffer.
void TPdfDocument::KeepSpareStreamBytes(std::vector<uint8_t>&& bytes) {
  if (bytes.capacity() > SpareStreamLimit || bytes.capacity() <= FSpareStreamBytes.capacity()) return;
  FSpareStreamBytes = std::move(bytes);
}

// Equal strings are stored once and share one address. Pages keep that pointer, so the container
// must not move its elements when it grows, and strings may not be removed one by one.
const std::string* TPdfDocument::ShareSealedBytes(std::string&& bytes) {
  return &*FSealedBytes.insert(std::move(bytes)).first;
}

void TPdfDocument::KeepSparePackBytes(std::vector<uint8_t>&& bytes) {
  if (bytes.capacity() > SpareStreamLimit || bytes.capacity() <= FSparePackBytes.capacity()) return;
  FSparePackBytes = std::move(bytes);
}

void TPdfDocument::SaveToStreamDirectPageFlush(bool flushCurrentPageNow) {
  if (!FSaveToStreamWriter || !FCanvas->Page()) throw EPdfInvalidOperation("SaveToStreamDirectPageFlush");
  TPdfPage* page = FCanvas->Page();
  if (flushCurrentPageNow) {
    page->ForceSaveNow();
    // The page may lie below the point earlier flushes reached.
    if (page->ObjectNumber() < FFlushFrom) {
      TPdfXrefEntry* e = FXref->Items(page->ObjectNumber());
      if (e->ByteOffset() < 1) WriteObject(e, *FSaveToStreamWriter);
    }
  }
  // Entries below FFlushFrom were written or held back by an earlier flush; held-back ones are
  // written at the end, so each flush only looks at the objects created since the last one.
  for (int32_t i = FFlushFrom; i < FXref->ItemCount(); ++i) {
    TPdfXrefEntry* e = FXref->Items(i);
    if (e->ByteOffset() < 1 && !e->Value()->SaveAtTheEnd()) WriteObject(e, *FSaveToStreamWriter);
  }
  // If the flush started at 8 and the table now has 12 entries, 8 to 11 were looked at and the
  // next one starts at 12. The loop reads the count on each pass, so objects registered during the
  // writing are included.
  FFlushFrom = FXref->ItemCount();
  // The page is complete: its dictionary shrinks to the bytes it will write (none when written
  // already), so pages already flushed cost little more than their number. The canvas lets go
  // of the entries it pointed into, and a content stream already written is freed: only its
  // number is written again (in the page's bytes).
  if (!page->Sealed() && FXref->GetObject(page->ObjectNumber()) == page) {
    // Fetched before Seal, which empties the dictionary it is found through.
    auto* contents = dynamic_cast<TPdfStream*>(page->ValueByName("Contents"));
    page->Seal(FXref->Items(page->ObjectNumber())->ByteOffset() < 1);
    FCanvas->SetPage(page);
    if (contents && FXref->GetObject(contents->ObjectNumber()) == contents)
      FXref->FreeWritten(contents->ObjectNumber());
  }
}

void TPdfDocument::SaveToStreamDirectEnd() {
  if (!FSaveToStreamWriter) throw EPdfInvalidOperation("SaveToStreamDirectEnd");
  // The local variable takes the writer over, so it is released even if a step below throws.
  // FSaveStarted stays set, and another save needs NewDoc first.
  std::unique_ptr<TPdfWrite> w = std::move(FSaveToStreamWriter);
  if (FUseOutlines && FNavigation) FNavigation->SaveOutlines();
  // Fonts are completed at the end so that text of pages flushed early and of later pages
  // alike reaches their widths, character maps and embedded programs.
  for (const auto& font : FFontList) font->PrepareForSaving();
  // From PDF 1.5 on the cross-reference table is an object itself, so it has to exist before the
  // loop. The loop passes over it, as it can be written only when the offsets of the others are
  // known.
  if (FFileFormat >= pdf15) FTrailer->ToCrossReference(this);
  for (int32_t i = 1; i < FXref->ItemCount(); ++i) {
    TPdfXrefEntry* e = FXref->Items(i);
    if (e->Value() == FTrailer->CrossReference()) continue;
    if (e->ByteOffset() < 1) WriteObject(e, *w);
  }
  // Taken right before the table or its stream is written, because the end of the file has to
  // point there.
  FTrailer->SetXrefAddress(w->Position());
  if (FFileFormat < pdf15) FXref->WriteTo(*w);
  // Size counts entry 0 too, so it is one more than the highest object number: 12 objects give 13.
  if (TPdfNumber* size = FTrailer->Attributes()->PdfNumberByName("Size"))
    size->SetValue(FXref->ItemCount());
  else
    FTrailer->Attributes()->AddItem("Size", FXref->ItemCount());
  FTrailer->WriteTo(*w);
  // The order matters: the writer hands its rest to the buffer and is destroyed before the buffer
  // it points to, which then passes everything on to the caller's stream.
  w->Save();
  w.reset();
  std::unique_ptr<TPdfBufferedStream> buffer = std::move(FSaveToStreamBuffer);
  buffer->Flush();
}

bool TPdfDocument::SaveToFile(const std::string& fileName) {
  // Written beside the target and renamed into place, so a failure never leaves a partial file
  // (nor destroys an existing one).
  try {
    TQuarnOutputFile out(fileName);
    // Once writing has begun the document counts as saved, even if it fails midway, so a second
    // attempt returns false until NewDoc is called.
    SaveToStream(out.Stream(), 0);
    out.Commit();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace quarn
