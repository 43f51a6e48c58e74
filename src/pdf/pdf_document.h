// The root of the PDF engine: the document with its cross-reference table and trailer, the
// catalog, the information dictionary, the page tree and pages, paper sizes, the XObject
// registry, encryption and saving.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/date_time.h"
#include "base/enum_set.h"
#include "base/object_list.h"
#include "base/streams.h"
#include "pdf/pdf_annotation.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_encryption.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_xref.h"

namespace quarn {

struct TPdfBitmap;

enum TPDFPaperSize : uint8_t { psA4, psA5, psA3, psA2, psA1, psA0, psLetter, psLegal, psUserDefined };
enum TPdfPageLayout : uint8_t { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TPdfPageMode : uint8_t { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum TPdfViewerPreference : uint8_t {
  vpHideToolbar,
  vpHideMenubar,
  vpHideWindowUI,
  vpFitWindow,
  vpCenterWindow,
  vpEnforcePrintScaling
};
using TPdfViewerPreferences = EnumSet<TPdfViewerPreference>;

// The ICC v2 sRGB display profile of the PDF/A-1 output intent.
std::string_view PdfSrgbProfile();

// The engine's producer text, "Quarn" and the version.
std::string PdfProducerText();

// Width and height in PDF units of a paper size (0 x 0 for psUserDefined).
void PdfPaperSizeDimensions(TPDFPaperSize size, uint32_t& width, uint32_t& height);
// The paper size of a physical page given in device pixels at the given resolution: the sides
// are rounded to whole millimetres, so 8.5 x 11 inches (215.9 x 279.4 mm) is Letter.
TPDFPaperSize PdfPaperSizeFromPhysical(int64_t widthPx, int64_t heightPx, int32_t dpiX, int32_t dpiY);

// What the platform reports about the default printer; the platform binding installs the query.
struct TPdfPrinterInfo {
  int64_t PhysicalWidth = 0;   // device pixels
  int64_t PhysicalHeight = 0;  // device pixels
  int32_t PixelsPerInchX = 0;
  int32_t PixelsPerInchY = 0;
};
using TPdfPrinterQuery = std::function<bool(TPdfPrinterInfo&)>;
void SetPdfPrinterQuery(TPdfPrinterQuery query);
// The default printer's paper, psUserDefined without a printer or on any failure.
TPDFPaperSize CurrentPrinterPaperSize();
// The default printer's resolution, 300 x 300 without a printer or on any failure.
void CurrentPrinterRes(int32_t& x, int32_t& y);

class TPdfPage : public TPdfDictionary {
 public:
  // With a document: a page whose MediaBox is the document's default size; with null (forms),
  // a bare dictionary.
  explicit TPdfPage(TPdfDocument* doc);

  TPdfDocument* Doc() const { return FDoc; }
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  // SetPageWidth and SetPageHeight raise EPdfInvalidOperation on a sealed page.
  virtual void SetPageWidth(int32_t v);
  virtual void SetPageHeight(int32_t v);
  bool HasMediaBox() const;
  bool PageLandscape() const { return PageHeight() < PageWidth(); }
  void SetPageLandscape(bool v);
  TPdfObject* GetResources(std::string_view key) const;

  // The text state, while the page is drawn on: a sealed page gives it back, and a page reads it
  // as these defaults until something is set.
  double WordSpace() const { return FText ? FText->WordSpace : 0; }
  double CharSpace() const { return FText ? FText->CharSpace : 0; }
  double FontSize() const { return FText ? FText->FontSize : 0; }
  double Leading() const { return FText ? FText->Leading : 0; }
  float HorizontalScaling() const { return FText ? FText->HorizontalScaling : 100; }
  TPdfFont* Font() const { return FText ? FText->Font : nullptr; }
  void SetFont(TPdfFont* f) { Text().Font = f; }
  void SetCharSpace(double v);         // -30 .. 300, else EPdfInvalidValue "SetCharSpace"
  void SetFontSize(double v);          // 0 .. 2000, else "SetFontSize"
  void SetLeading(double v);           // 0 .. 300, else "SetLeading"
  void SetWordSpace(double v);         // >= 0, else "SetWordSpace"
  void SetHorizontalScaling(float v);  // clamped to 10 .. 300

  // Width in PDF units of 8-bit text in the current font and text state.
  double TextWidth(std::string_view text) const;
  // The 1-based position after the last character that fits in width (length + 1 when all
  // fit), 0 when the first does not.
  int32_t MeasureText(std::string_view text, double width) const;

  // Ends the page's dictionary once its content is written: a long document keeps every page
  // (destinations and the page tree point at it) while only its number and size are read again.
  // keepBytes keeps what the dictionary writes, for a page still held back; the entries are
  // dropped either way, so a sealed page has no resources and no content stream to draw on. The
  // bytes are shared with every page sealed alike (pages differ mostly in the number of their
  // content stream, which is kept apart); a page without a document keeps none.
  void Seal(bool keepBytes);
  bool Sealed() const { return FSealed; }
  void InternalWriteTo(TPdfWrite& w) override;

 private:
  struct TTextState {
    double WordSpace = 0, CharSpace = 0, FontSize = 0, Leading = 0;
    float HorizontalScaling = 100;
    TPdfFont* Font = nullptr;
  };
  TTextState& Text() {
    if (!FText) FText = std::make_unique<TTextState>();
    return *FText;
  }
  double CharWidth(std::string_view text, size_t index) const;
  TPdfArray* MediaBox() const;
  TPdfDocument* FDoc;
  std::unique_ptr<TTextState> FText;
  // A sealed page's bytes: the document's shared copy, with the reference to the content stream
  // FSealedContents (0: none) cut out at FSealedSplit.
  const std::string* FSealedBytes = nullptr;
  int32_t FSealedContents = 0;
  uint32_t FSealedSplit = 0;
  int32_t FSealedWidth = 0;
  int32_t FSealedHeight = 0;
  bool FSealed = false;
  bool FSealedHasMediaBox = false;
};

class TPdfInfo : public TPdfDictionaryWrapper {
 public:
  UString Author() const { return Get("Author"); }
  void SetAuthor(UStringView v) { Set("Author", v); }
  UString Creator() const { return Get("Creator"); }
  void SetCreator(UStringView v) { Set("Creator", v); }
  UString Title() const { return Get("Title"); }
  void SetTitle(UStringView v) { Set("Title", v); }
  UString Subject() const { return Get("Subject"); }
  void SetSubject(UStringView v) { Set("Subject", v); }
  UString Keywords() const { return Get("Keywords"); }
  void SetKeywords(UStringView v) { Set("Keywords", v); }
  UString Producer() const { return Get("Producer"); }
  void SetProducer(UStringView v) { Set("Producer", v); }
  // Stored as PDF dates (in UTC); read back as local time, 0 when missing or unreadable.
  TDateTime CreationDate() const { return GetDate("CreationDate"); }
  void SetCreationDate(TDateTime v) { SetDate("CreationDate", v); }
  TDateTime ModDate() const { return GetDate("ModDate"); }
  void SetModDate(TDateTime v) { SetDate("ModDate", v); }

 private:
  UString Get(std::string_view key) const;
  void Set(std::string_view key, UStringView v);
  TDateTime GetDate(std::string_view key) const;
  void SetDate(std::string_view key, TDateTime v);
};

class TPdfCatalog : public TPdfDictionaryWrapper {
 public:
  explicit TPdfCatalog(TPdfDocument* owner) : FOwner(owner) {}
  TPdfPageLayout PageLayout() const;
  void SetPageLayout(TPdfPageLayout v);
  TPdfPageMode PageMode() const;
  void SetPageMode(TPdfPageMode v);
  TPdfPageMode NonFullScreenPageMode() const;
  void SetNonFullScreenPageMode(TPdfPageMode v);
  TPdfViewerPreferences ViewerPreference() const;
  void SetViewerPreference(TPdfViewerPreferences v);
  // The page-tree root; raises EPdfInvalidOperation "GetPages" when missing.
  TPdfDictionary* Pages() const;
  // Accepts only a /Pages dictionary.
  void SetPages(TPdfDictionary* pages);
  // The destination opened first: a producer of its destination array, asked at save time
  // because the destination may change until then; empty for none.
  using TOpenAction = std::function<TPdfArray*()>;
  const TOpenAction& OpenAction() const { return FOpenAction; }
  void SetOpenAction(TOpenAction dest) { FOpenAction = std::move(dest); }
  // Writes "OpenAction" with the destination's array, or removes it when there is none.
  void SaveOpenAction();

 private:
  TPdfDictionary* ViewerPreferencesDict(bool create) const;
  TPdfDocument* FOwner;
  TOpenAction FOpenAction;
};

class TPdfDocument {
 public:
  // The document owns the encryption object; PDF/A-1 together with encryption raises
  // EPdfInvalidOperation "PDF/A-1 not allowed when encryption is enabled".
  explicit TPdfDocument(bool useOutlines = false, int32_t codePage = 0, bool pdfA1 = false,
                        std::unique_ptr<TPdfEncryption> encryption = nullptr);
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;
  virtual ~TPdfDocument();

  // Discards everything and starts an empty document with the current options.
  void NewDoc();
  // A new page in the current page-tree node; the canvas draws on it from now on.
  virtual TPdfPage* AddPage();
  // A new page-tree node under parent (a /Pages node), or the new root when parent is none.
  TPdfDictionary* CreatePages(TPdfDictionary* parent);
  // The node that receives new pages.
  TPdfDictionary* CurrentPages() const { return FCurrentPages; }
  void SetCurrentPages(TPdfDictionary* pages);
  void CreateInfo();
  TPdfInfo* Info();
  TPdfCatalog* Root() const { return FRoot; }
  // Raises EPdfInvalidOperation "TPdfDocument.Document is null" when outlines are off.
  TPdfDictionary* OutlineRoot() const;
  [[noreturn]] void RaiseInvalidOperation() const;

  // --- saving ---------------------------------------------------------------------------------
  virtual void SaveToStream(TStream& stream, TDateTime forceModDate = 0);
  // Writes to a temporary file beside the target and renames it on success; false on failure
  // (nothing is left behind).
  bool SaveToFile(const std::string& fileName);
  void SaveToStreamDirectBegin(TStream& stream, TDateTime forceModDate = 0);
  virtual void SaveToStreamDirectPageFlush(bool flushCurrentPageNow = false);
  void SaveToStreamDirectEnd();

  // --- XObjects -------------------------------------------------------------------------------
  // Both number a direct object (the table then owns it); when they raise, a direct object
  // stays the caller's.
  int32_t RegisterXObject(TPdfXObject* obj, std::string_view name);
  int32_t AddXObject(std::string_view name, TPdfXObject* obj);
  TPdfXObject* GetXObject(std::string_view name) const;
  int32_t GetXObjectIndex(std::string_view name) const;
  std::string GetXObjectImageName(const std::array<uint8_t, 16>& hash, int32_t width, int32_t height) const;
  int32_t XObjectCount() const;
  // The name of the image of a bitmap ("ZanImg" and a number), reusing an identical one already
  // stored unless ForceNoBitmapReuse; draws it into drawAt (clipped to clipRc) when given. Empty
  // when nothing could be stored.
  std::string CreateOrGetImage(const TPdfBitmap& bitmap, const TPdfBox* drawAt = nullptr,
                               const TPdfRect* clipRc = nullptr);
  // --- annotations, bookmarks, outlines, optional content ---------------------------------------
  // An annotation on the current page (EPdfInvalidOperation "TPdfDocument.Document is null"
  // without one).
  TPdfDictionary* CreateAnnotation(TPdfAnnotationSubType type, const TPdfRect& rect,
                                   TPdfAnnotationBorder border = abSolid, float borderWidth = 1);
  // A link to a named bookmark; it gets its destination when the bookmark appears.
  TPdfDictionary* CreateLink(const TPdfRect& rect, std::string_view bookmarkName,
                             TPdfAnnotationBorder border = abSolid, float borderWidth = 1);
  TPdfDictionary* CreateHyperLink(const TPdfRect& rect, std::string_view url,
                                  TPdfAnnotationBorder border = abSolid, float borderWidth = 1);
  TPdfDestination* CreateDestination();
  // EPdfInvalidValue "Duplicated or void bookmark name "<name>"" for an empty or used name.
  void CreateBookMark(double topPosition, std::string_view bookmarkName);
  TPdfOutlineEntry* CreateOutline(UStringView title, int32_t level, double topPosition);
  TPdfOutlineEntry* OutlineRootEntry();
  TPdfNavigation* Navigation();
  // Null unless the document uses optional content.
  TPdfDictionary* CreateOptionalContentGroup(TPdfDictionary* parent, UStringView title, bool visible = true);
  void CreateOptionalContentRadioGroup(const std::vector<TPdfDictionary*>& groups);

  // 0: bitmaps are deflated; otherwise they are stored as JPEG of this quality.
  int32_t ForceJPEGCompression() const { return FForceJPEGCompression; }
  void SetForceJPEGCompression(int32_t quality) { FForceJPEGCompression = quality; }
  bool ForceNoBitmapReuse() const { return FForceNoBitmapReuse; }
  void SetForceNoBitmapReuse(bool v) { FForceNoBitmapReuse = v; }

  // --- options --------------------------------------------------------------------------------
  TPDFPaperSize DefaultPaperSize() const { return FDefaultPaperSize; }
  void SetDefaultPaperSize(TPDFPaperSize v);
  uint32_t DefaultPageWidth() const { return FDefaultPageWidth; }
  void SetDefaultPageWidth(uint32_t v);
  uint32_t DefaultPageHeight() const { return FDefaultPageHeight; }
  void SetDefaultPageHeight(uint32_t v);
  bool DefaultPageLandscape() const { return FDefaultPageHeight < FDefaultPageWidth; }
  void SetDefaultPageLandscape(bool v);
  TPdfCompressionMethod CompressionMethod() const { return FCompressionMethod; }
  void SetCompressionMethod(TPdfCompressionMethod v) { FCompressionMethod = v; }
  int32_t CodePage() const { return FCodePage; }
  uint8_t CharSet() const { return FCharSet; }
  bool UseOutlines() const { return FUseOutlines; }
  bool UseOptionalContent() const { return FUseOptionalContent; }
  void SetUseOptionalContent(bool v);
  bool PDFA1() const { return FPDFA1; }
  void SetPDFA1(bool v);
  TPdfFileFormat FileFormat() const { return FFileFormat; }
  void SetFileFormat(TPdfFileFormat v) { FFileFormat = v; }
  bool GeneratePDF15File() const { return FFileFormat >= pdf15; }
  void SetGeneratePDF15File(bool v);
  int32_t ScreenLogPixels() const { return FScreenLogPixels; }

  // --- fonts ----------------------------------------------------------------------------------
  // The installed TrueType families: the font layer's families and aliases, sorted without
  // regard to case.
  const std::vector<std::string>& TrueTypeFamilies() const { return FTrueTypeFamilies; }
  // The index of a family (UTF-8, case ignored) among them, -1 when absent.
  int32_t GetTrueTypeFontIndex(std::string_view name);
  // Takes ownership; the short cut becomes "F" and the number of fonts registered before.
  void RegisterFont(TPdfFont* font);
  const std::vector<std::unique_ptr<TPdfFont>>& FontList() const { return FFontList; }
  TPdfFont* GetRegisteredNotTrueTypeFont(std::string_view name) const;
  // fontIndex is the family index plus 1 (the fonts' TrueTypeFontsIndex); null when negative.
  TPdfFontTrueType* GetRegisteredTrueTypeFont(int32_t fontIndex, TPdfFontStyles style, uint8_t charSet) const;
  TPdfFontTrueType* GetRegisteredTrueTypeFont(const TPdfLogFont& logFont) const;
  // The base font name: the family without blanks (a non-ASCII family: the face's PostScript name,
  // else "Font" and the hex of its UTF-8), with ",Bold", ",Italic" or ",BoldItalic".
  std::string TTFFontPostcriptName(int32_t fontIndex, TPdfFontStyles style, const os::FontFace* face) const;
  bool StandardFontsReplace() const { return FStandardFontsReplace; }
  void SetStandardFontsReplace(bool v) { FStandardFontsReplace = v && FCharSet == 0; }
  bool UseFontFallBack() const { return FUseFontFallBack; }
  void SetUseFontFallBack(bool v) { FUseFontFallBack = v; }
  int32_t FontFallBackIndex() const { return FFontFallBackIndex; }
  std::string FontFallBackName() const;
  void SetFontFallBackName(std::string_view name) { FFontFallBackIndex = GetTrueTypeFontIndex(name); }
  bool EmbeddedTTF() const { return FEmbeddedTTF; }
  void SetEmbeddedTTF(bool v) { FEmbeddedTTF = v; }
  bool EmbeddedWholeTTF() const { return FEmbeddedWholeTTF; }
  void SetEmbeddedWholeTTF(bool v) { FEmbeddedWholeTTF = v; }
  // Kept for callers; every TrueType font used is embedded, since viewers otherwise substitute
  // other glyphs for the ones the content stream names.
  std::vector<std::string>& EmbeddedTTFIgnore() { return FEmbeddedTTFIgnore; }
  bool UseUniscribe() const { return FUseUniscribe; }
  void SetUseUniscribe(bool v) { FUseUniscribe = v; }
  // The class AddPage instantiates.
  using TPageFactory = std::function<TPdfPage*(TPdfDocument*)>;
  void SetPageClass(TPageFactory f) { FPageClass = std::move(f); }

  // --- state ----------------------------------------------------------------------------------
  TPdfCanvas* Canvas() const { return FCanvas.get(); }
  TPdfXref* Xref() const { return FXref.get(); }
  TPdfTrailer* Trailer() const { return FTrailer.get(); }
  const std::vector<TPdfPage*>& RawPages() const { return FRawPages; }
  TPdfEncryption* Encryption() const { return FEncryption.get(); }
  const std::array<uint8_t, 16>& FileID() const { return FFileID; }
  int32_t CurrentObjectNumber() const { return FCurrentObjectNumber; }
  uint32_t CurrentGenerationNumber() const { return FCurrentGenerationNumber; }
  void SetCurrentObject(int32_t number, uint32_t generation) {
    FCurrentObjectNumber = number;
    FCurrentGenerationNumber = generation;
  }
  TPdfWrite* SaveToStreamWriter() const { return FSaveToStreamWriter.get(); }
  // Memory of written streams kept for the next ones: page after page the content and its packed
  // form need about the same room, and memory the process has not touched yet costs a page fault
  // for every 4 KB of it. One buffer of each kind is kept, none larger than SpareStreamLimit.
  static constexpr size_t SpareStreamLimit = size_t{4} << 20;
  std::vector<uint8_t> TakeSpareStreamBytes() { return std::move(FSpareStreamBytes); }
  void KeepSpareStreamBytes(std::vector<uint8_t>&& bytes);
  std::vector<uint8_t> TakeSparePackBytes() { return std::move(FSparePackBytes); }
  void KeepSparePackBytes(std::vector<uint8_t>&& bytes);
  // The one copy of a sealed page's bytes that every page sealed alike shares; it lives as long
  // as the document's objects.
  const std::string* ShareSealedBytes(std::string&& bytes);

 private:
  void FreeDoc();
  void MakeFileID();
  void StartPdfA1();
  void InitTrueTypeFamilies();
  void WritePdfA1Metadata();

  void WriteObject(TPdfXrefEntry* entry, TPdfWrite& w);

  std::unique_ptr<TPdfXref> FXref;
  std::unique_ptr<TPdfTrailer> FTrailer;
  TPdfCatalog* FRoot = nullptr;  // owned by FObjectList
  TPdfInfo* FInfo = nullptr;     // owned by FObjectList
  TPdfDictionary* FCurrentPages = nullptr;
  TPdfDictionary* FOutlineRoot = nullptr;
  std::unique_ptr<TPdfCanvas> FCanvas;
  ObjectList<TPdfDictionaryWrapper> FObjectList;
  std::vector<TPdfPage*> FRawPages;
  std::unique_ptr<TPdfArray> FXObjectList;
  // Name -> index in FXObjectList, so registering n XObjects is linear.
  std::unordered_map<std::string, int32_t> FXObjectIndex;
  uint32_t FDefaultPageWidth = 595;
  uint32_t FDefaultPageHeight = 842;
  TPDFPaperSize FDefaultPaperSize = psA4;
  TPdfCompressionMethod FCompressionMethod = cmFlateDecode;
  int32_t FCodePage = 1252;
  uint8_t FCharSet = 0;
  int32_t FScreenLogPixels = 96;
  bool FPDFA1 = false;
  bool FUseOutlines = false;
  bool FUseOptionalContent = false;
  std::unique_ptr<TPdfNavigation> FNavigation;
  int32_t FForceJPEGCompression = 0;
  bool FForceNoBitmapReuse = false;
  TPdfFileFormat FFileFormat = pdf13;
  std::unique_ptr<TPdfEncryption> FEncryption;
  std::array<uint8_t, 16> FFileID{};
  int32_t FCurrentObjectNumber = 0;
  uint32_t FCurrentGenerationNumber = 0;
  // The file's writer writes through this buffer; declared first, it outlives the writer.
  std::unique_ptr<TPdfBufferedStream> FSaveToStreamBuffer;
  std::unique_ptr<TPdfWrite> FSaveToStreamWriter;
  // Set once a save has begun: a save consumes the streams, so a document is written once.
  bool FSaveStarted = false;
  // The first table entry page flushes have not looked at yet.
  int32_t FFlushFrom = 1;
  TPageFactory FPageClass;
  std::vector<std::unique_ptr<TPdfFont>> FFontList;
  std::vector<std::string> FTrueTypeFamilies;
  std::string FTrueTypeFontLastName;
  int32_t FTrueTypeFontLastIndex = -1;
  bool FStandardFontsReplace = false;
  bool FUseFontFallBack = true;
  int32_t FFontFallBackIndex = -1;
  bool FEmbeddedTTF = false;
  bool FEmbeddedWholeTTF = false;
  std::vector<std::string> FEmbeddedTTFIgnore;
  bool FUseUniscribe = false;
  TPdfStream* FMetaData = nullptr;
  std::vector<uint8_t> FSpareStreamBytes;
  std::vector<uint8_t> FSparePackBytes;
  std::unordered_set<std::string> FSealedBytes;
};

}  // namespace quarn
