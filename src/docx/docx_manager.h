// The one object that touches a word-processing package on both sides of a conversion. On load
// it opens the package, parses the main document, styles and numbering parts into their part
// documents, loads the package's pictures into the document's picture store, reads the settings,
// theme and document-property parts into small DOMs and registers the external hyperlinks; the
// reader then converts from what it holds. On save it opens the package for writing, writes the
// fixed parts (document properties, settings, theme), numbers the pictures, registers the
// external hyperlinks and writes each part document the writer fills; pictures get their
// relationship ids through WriteRel while a part is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "base/date_time.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "package/opc_docx.h"
#include "package/zip_archive.h"
#include "schema/wordml/part_documents.h"
#include "xml/simple_dom.h"
#include "xml/xml_reader.h"

namespace quarn {

class TQuarnDOP;
class TQuarnNumberings;
class TQuarnHyperlinks;
class TQuarnPictures;
class TQuarnPicture;
class TQuarnDocumentProperties;

// Bounds for reading a package from outside: the archive, the relationship tree and every XML
// part (part documents and DOMs alike). The byte limits do not bound memory on their own: a
// compressed part of empty paragraphs or runs stays small on disk and becomes tens of millions
// of objects, so elements are counted too, per part (Xml.MaxElements) and over all the parts of
// one document. The counts are sized far above real documents: a 10,000-page document of short
// paragraphs holds about a million paragraphs and a few million runs.
struct TDocxReadLimits {
  TZipLimits Zip;
  TOPCLimits OPC;
  TKivReadLimits Xml = DefaultXml();
  int64_t MaxElements = 60'000'000;   // start tags of all parts of the document
  int64_t MaxParagraphs = 4'000'000;  // paragraphs (w:p, and DrawingML's a:p in shapes)
  int64_t MaxRuns = 8'000'000;        // runs (w:r, a:r, m:r)
  int64_t MaxCells = 2'000'000;       // table cells (w:tc)
  // Tabs, breaks, symbols and hyphens inside runs: each becomes an item of the paragraph (and of
  // its layout) as a run does, and a run holds any number of them.
  int64_t MaxInlineItems = 1'500'000;
  // Imported content (w:altChunk) read by one load, at every depth of documents imported whole:
  // a chunk named many times by a document that is itself named many times would otherwise be
  // read a number of times that grows with the power of the depth.
  int32_t MaxChunks = 1000;

  static TKivReadLimits DefaultXml() {
    TKivReadLimits l;
    l.MaxElements = 40'000'000;
    return l;
  }
};

class TDocxManager {
 public:
  // The four stores belong to the target document; the manager never frees them.
  TDocxManager(TQuarnDOP* ADOP, TQuarnNumberings* ANumberings, TQuarnHyperlinks* AHyperlinks,
               TQuarnPictures* APictures);
  ~TDocxManager();
  TDocxManager(const TDocxManager&) = delete;
  TDocxManager& operator=(const TDocxManager&) = delete;

  // Back to the empty state (the main part document stays, emptied).
  void Clear();

  // --- loading ---------------------------------------------------------------------------------
  void LoadFromFile(const UString& AFilename);
  // The package is read from AStream as parts are asked for: the stream must stay alive until
  // the manager is cleared or freed.
  void LoadFromStream(TStream& AStream);
  // With this on, LoadFromStream finds the main document part but leaves it unread, and
  // ReadMainDocument reads it later, handing its text and its end tags to the caller as they
  // go: a reader that converts the body block by block and drops each converted block never
  // holds the whole body's tree. Off by default (the main part is read whole).
  void SetDeferMainDocument(bool AValue) { FDeferMainDocument = AValue; }
  // Reads the main part into DocxDocument() (after a deferred LoadFromStream): AOnText sees the
  // part's whole text before its first element is handled, AOnEndTag each end tag.
  void ReadMainDocument(const std::function<void(std::string_view)>& AOnText,
                        const std::function<void(TKIVReader&)>& AOnEndTag);
  // A header or footer part by the main part's relationship id; nullptr when the package has
  // no such part. That part becomes the container's current part (SaveCurrOPCItem).
  std::unique_ptr<TDocxDocument> ReadHeader(UStringView ARId);
  std::unique_ptr<TDocxDocument> ReadFooter(UStringView ARId);
  // The notes or comments part; nullptr when the package has none. The part becomes the
  // container's current part, so SaveCurrOPCItem resolves its pictures through its own
  // relationships (producers relate them there).
  std::unique_ptr<TDocxDocument> ReadFootnotes();
  std::unique_ptr<TDocxDocument> ReadEndnotes();
  std::unique_ptr<TDocxDocument> ReadComments();
  // Makes the part last read the one whose relationships FindPictTargetByRId consults.
  void SaveCurrOPCItem();
  // Back to the main part.
  void ClearCurrOPCItem();
  // The target of the relationship ARId of the current part (the main part when none is set);
  // empty when there is none.
  UString FindPictTargetByRId(UStringView ARId) const;
  // The picture loaded from a part with that target (as its relationship stores it), found
  // through a map built while loading; nullptr when none.
  TQuarnPicture* FindPictureByTarget(const UString& ATarget) const;
  // The picture a relationship id of the current part refers to; nullptr when none.
  TQuarnPicture* FindPictureByRId(UStringView ARId) const;
  // The part a relationship id of the current part names (imported external content): a stream
  // over it, its content type from the package's content types (lower case, without parameters;
  // empty when none is declared) and its name in the package. nullptr when the id names nothing
  // or an external target; raises when the package lacks the part.
  std::unique_ptr<TStream> OpenRelatedPart(UStringView ARId, UString& AContentType, UString& APartName);
  // A package of its own (the bytes of a ZIP archive) for a bare main document part that a
  // relationship of the current part names, as imported content given as a part of this package
  // rather than as a package: that part as its main document, with the parts it relates directly
  // (styles, numbering, pictures ...) under their names here. Raises when the id names no part
  // of the package, when it names the current part itself, and when the parts together are
  // larger than AMaxSize bytes.
  std::string PackageOfRelatedPart(UStringView ARId, int64_t AMaxSize);

  // --- saving ----------------------------------------------------------------------------------
  void BeginSaveToStream(TStream& AStream);
  // Writes the content types, the relationships and the archive's directory.
  void CommitSaveToStream();
  // A part document whose root carries the namespace declarations of a written part.
  std::unique_ptr<TDocxDocument> CreateDocument();
  // A header (AIsHeader) or footer part document and the container's new part for it.
  std::unique_ptr<TDocxDocument> CreateHeaderFooter(bool AIsHeader, int32_t AIndex, TOPCItem*& AItem);
  std::unique_ptr<TDocxDocument> CreateFootnotes();
  std::unique_ptr<TDocxDocument> CreateEndnotes();
  std::unique_ptr<TDocxDocument> CreateComments();
  void CreateStyles();
  void CreateNumbering();
  void WriteMainDocument();
  void WriteHeaderFooter(TDocxDocument& ADoc, TOPCItem* AItem, bool AIsHeader);
  void WriteFootnotes(TDocxDocument& ADoc);
  void WriteEndnotes(TDocxDocument& ADoc);
  void WriteComments(TDocxDocument& ADoc);
  void WriteStyles();
  void WriteNumbering();
  // Relates a picture bullet's picture from the numbering part (made here when it is not yet)
  // and returns the relationship id; WriteNumbering then writes into that part.
  UString WriteNumberingImage(TQuarnPicture* APicture);
  // Relates the picture from the part being written; its bytes go into the package once.
  UString WriteImage(TQuarnPicture* APicture);
  // The relationship callback of the part documents: pictures of the document's stores go to
  // WriteImage; anything else raises "Unknown object in WriteRel".
  UString WriteRel(void* AObject);

  // --- state -----------------------------------------------------------------------------------
  TKivSimpleDOM* DocxTheme() const { return FDocxTheme.get(); }
  TKivSimpleDOM* DocxSettings() const { return FDocxSettings.get(); }
  TDocxStyles* DocxStyles() const { return FDocxStyles.get(); }
  TDocxDocument* DocxDocument() const { return FDocxDocument.get(); }
  TDocxNumbering* DocxNumbering() const { return FDocxNumbering.get(); }
  TCT_Document* Document() const;
  TKivSimpleDOM* DocPropsCore() const { return FDocPropsCore.get(); }
  TKivSimpleDOM* DocPropsApp() const { return FDocPropsApp.get(); }
  bool EvenHeaders() const { return FEvenHeaders; }
  void SetEvenHeaders(bool AValue) { FEvenHeaders = AValue; }
  // The theme's heading and body fonts written by a save; empty keeps the template's. Run fonts
  // that name the theme (docDefaults' minorHAnsi) resolve through these, so a document keeps its
  // body font across a save.
  // The theme part to write (XML text); empty or unreadable: the built-in theme.
  void SetTheme(const UString& AXml) { FTheme = AXml; }
  void SetThemeFonts(const UString& AMajor, const UString& AMinor) {
    FThemeMajorFont = AMajor;
    FThemeMinorFont = AMinor;
  }
  // The body font the written theme names: what a run font of minorHAnsi will be read as.
  UString WrittenMinorFont() const {
    return FThemeMinorFont.empty() ? UString(kTemplateMinorFont) : FThemeMinorFont;
  }
  static constexpr const char16_t* kTemplateMinorFont = u"Calibri";
  // The settings ask for the document's background (w:displayBackgroundShape); a save writes the
  // setting when it is on.
  bool DisplayBackground() const { return FDisplayBackground; }
  void SetDisplayBackground(bool AValue) { FDisplayBackground = AValue; }
  bool TrackRevisions() const { return FTrackRevisions; }
  // The compatibility mode the settings name (w:compatSetting "compatibilityMode"); 0 when they
  // name none. From mode 15 on, a table's left border stands at its indent.
  int32_t CompatibilityMode() const { return FCompatibilityMode; }
  void SetTrackRevisions(bool AValue) { FTrackRevisions = AValue; }
  // The summary properties a save writes into the core and extended properties parts (title,
  // author, dates ...); none: a new document without them. Not owned.
  void SetDocumentProps(const TQuarnDocumentProperties* AProps) { FDocumentProps = AProps; }
  // The instant a save is stamped with, in UTC: SOURCE_DATE_EPOCH (seconds since 1970) when the
  // environment sets it to a number, so that builds can be reproduced; otherwise the clock.
  static TDateTime SaveTimeUtc();
  // Receives the texts of unknown elements and attributes of the part documents when set.
  TStringList* ErrorList() const { return FErrorList; }
  void SetErrorList(TStringList* AList) { FErrorList = AList; }
  // Pictures whose relationship is external are loaded only when this is on (off by default),
  // and then only from "file:///" addresses: a document must not pull in files on its own.
  bool ExternalPictures() const { return FExternalPictures; }
  void SetExternalPictures(bool AValue) { FExternalPictures = AValue; }
  const TDocxReadLimits& Limits() const { return FLimits; }
  void SetLimits(const TDocxReadLimits& ALimits);
  TOPC_DOCX& Container() { return *FOPC; }
  TOPCItem* CurrOPCItem() const { return FCurrOPCItem; }

  // The part name a template or settings DOM is saved as, for tests of the fixed parts.
  static UString CoreTemplate();
  static UString AppTemplate();
  static UString SettingsTemplate();
  static UString ThemeTemplate();

 private:
  void ErrorError(TKivPErrors* AErrors);
  // The content type the package declares for a part (lower case, without parameters), empty
  // when none.
  UString ContentTypeOf(const UString& APartName);
  template <class TDoc>
  void PrepareRead(TDoc& ADoc);
  void LoadDom(TKivSimpleDOM& ADom, TStream& AStream);
  // Counts the start tag against the document's limits; raises when one is passed.
  void CountElement(TKivReadXML& AReader);
  std::unique_ptr<TDocxDocument> ReadPart(std::unique_ptr<TStream> AStream);
  std::unique_ptr<TDocxDocument> ReadStory(UStringView AType);
  void CheckMainContentType();
  void AddPicture(TOPCItem* AItem);
  void ReadSettings();
  void RememberPicture(TQuarnPicture* APicture);
  void WriteDocPropsCore();
  void WriteDocPropsApp();
  void WriteSettings();
  void WriteImages();
  void WriteTheme();
  void WriteFontTable();
  void WriteHyperlinks();
  void WritePart(TKIVPartDocument& ADoc, TOPCItem* AItem, const std::type_info& AFilter, bool ARels);

  TQuarnDOP* FDOP;
  TQuarnNumberings* FNumberings;
  TQuarnHyperlinks* FHyperlinks;
  TQuarnPictures* FPictures;
  std::unique_ptr<TOPC_DOCX> FOPC;
  std::unique_ptr<TDocxDocument> FDocxDocument;
  std::unique_ptr<TDocxStyles> FDocxStyles;
  std::unique_ptr<TDocxNumbering> FDocxNumbering;
  std::unique_ptr<TKivSimpleDOM> FDocxSettings;
  std::unique_ptr<TKivSimpleDOM> FDocxTheme;
  std::unique_ptr<TKivSimpleDOM> FDocPropsCore;
  std::unique_ptr<TKivSimpleDOM> FDocPropsApp;
  TOPCItem* FOPCDoc = nullptr;
  bool FDeferMainDocument = false;
  TOPCItem* FCurrOPCItem = nullptr;
  TOPCItem* FLastRead = nullptr;
  TOPCItem* FNumberingItem = nullptr;
  bool FEvenHeaders = false;
  UString FThemeMajorFont, FThemeMinorFont;
  UString FTheme;
  bool FTrackRevisions = false;
  int32_t FCompatibilityMode = 0;
  const TQuarnDocumentProperties* FDocumentProps = nullptr;
  bool FDisplayBackground = false;
  bool FExternalPictures = false;
  TStringList* FErrorList = nullptr;
  TDocxReadLimits FLimits;
  // Elements, paragraphs, runs and cells read from the parts of the document so far.
  int64_t FElements = 0, FParagraphs = 0, FRuns = 0, FCells = 0, FInlineItems = 0;
  bool FInTabStops = false;
  std::unordered_map<UString, TQuarnPicture*> FPictByTarget;
};

// The file name an external picture address names: only "file:///" addresses (any case) are
// taken, percent-decoded as UTF-8; empty for any other address or a malformed escape.
UString DocxExternalPictureFile(UStringView ATarget);

}  // namespace quarn
