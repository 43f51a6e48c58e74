// The package map of a word-processing (DOCX) package: where its parts hang in the relationship
// tree, under which names, relationship types and content types.
#pragma once

#include <memory>

#include "base/string_list.h"
#include "package/opc_container.h"

namespace quarn {

// Relationship types (ECMA-376 markup reference for the document relationships, its packaging
// conventions for the package's).
namespace opcrel {
#define QUARN_OPC_REL(name, uri) inline constexpr const char16_t* name = uri;
QUARN_OPC_REL(OfficeDocument,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument")
QUARN_OPC_REL(CoreProperties,
              u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties")
QUARN_OPC_REL(ExtendedProperties,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties")
QUARN_OPC_REL(Styles, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles")
QUARN_OPC_REL(Numbering, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering")
QUARN_OPC_REL(Settings, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings")
QUARN_OPC_REL(Theme, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme")
QUARN_OPC_REL(FontTable, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable")
QUARN_OPC_REL(Header, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header")
QUARN_OPC_REL(Footer, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer")
QUARN_OPC_REL(Footnotes, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes")
QUARN_OPC_REL(Endnotes, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes")
QUARN_OPC_REL(Comments, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments")
QUARN_OPC_REL(Image, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image")
QUARN_OPC_REL(Hyperlink, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink")
QUARN_OPC_REL(Worksheet, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet")
QUARN_OPC_REL(Chartsheet, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet")
QUARN_OPC_REL(SharedStrings,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings")
QUARN_OPC_REL(Connections, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/connections")
QUARN_OPC_REL(ExternalLink,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink")
QUARN_OPC_REL(ExternalLinkPath,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath")
QUARN_OPC_REL(Table, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table")
QUARN_OPC_REL(QueryTable, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/queryTable")
QUARN_OPC_REL(Drawing, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing")
QUARN_OPC_REL(VmlDrawing, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing")
QUARN_OPC_REL(Chart, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart")
QUARN_OPC_REL(ChartStyle, u"http://schemas.microsoft.com/office/2011/relationships/chartStyle")
QUARN_OPC_REL(ChartColorStyle, u"http://schemas.microsoft.com/office/2011/relationships/chartColorStyle")
QUARN_OPC_REL(PivotCacheDefinition,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheDefinition")
QUARN_OPC_REL(PivotCacheRecords,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheRecords")
QUARN_OPC_REL(PivotTable, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable")
QUARN_OPC_REL(PrinterSettings,
              u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings")
QUARN_OPC_REL(CalcChain, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain")
#undef QUARN_OPC_REL
}  // namespace opcrel

class TOPC_DOCX : public TOPCContainer {
 public:
  TOPC_DOCX();

  void OpenRead(TStream& stream, bool useAlternateZip = false) override;
  void OpenWrite(TStream& stream, bool useAlternateZip = false) override;
  void Close() override;
  void ItemClose(TOPCItem* item) override;
  void Clear() override;

  // Reading: a stream over the part (the caller frees it), or nullptr when the package has no
  // such relationship.
  std::unique_ptr<TStream> ReadDocument();
  std::unique_ptr<TStream> ReadStyles();
  std::unique_ptr<TStream> ReadNumbering();
  std::unique_ptr<TStream> ReadSettings();
  std::unique_ptr<TStream> ReadTheme();
  std::unique_ptr<TStream> ReadFootnotes();
  std::unique_ptr<TStream> ReadEndnotes();
  std::unique_ptr<TStream> ReadComments();
  std::unique_ptr<TStream> ReadDocPropsCore();
  std::unique_ptr<TStream> ReadDocPropsApp();
  std::unique_ptr<TStream> ReadHeader(UStringView rId);
  std::unique_ptr<TStream> ReadFooter(UStringView rId);
  std::unique_ptr<TStream> ReadImage(UStringView rId, UString& name);
  bool FindHeaders();
  bool FindFooters();
  bool ReadDocImages();
  bool ReadNumberingImages();
  bool ReadHeaderFooterImages();
  // Appends "<id>;<target>" for every hyperlink of the main document.
  bool ReadHyperlinks(TStringList& list);

  // Writing: the items are created in state opcsWrite.
  TOPCItem* CreateDocument();
  TOPCItem* CreateStyles();
  TOPCItem* CreateComments();
  TOPCItem* CreateNumbering();
  TOPCItem* CreateFootnotes();
  TOPCItem* CreateEndnotes();
  TOPCItem* CreateHeader(int32_t index);
  TOPCItem* CreateFooter(int32_t index);
  TOPCItem* AddSettings(TStream& stream);
  TOPCItem* AddTheme(TStream& stream);
  TOPCItem* AddFontTable(TStream& stream);
  TOPCItem* AddDocPropsCore(TStream& stream);
  TOPCItem* AddDocPropsApp(TStream& stream);
  // An image below the current part (else the main document); stored at once when stream is
  // given. Its extension gets a Default content type when it has none.
  TOPCItem* AddImage(int32_t index, UStringView ext, TStream* stream);

  const TOPCItemList& ResultList() const { return FResultList; }
  TOPCItem* Document() const { return FDocument; }
  TOPCItem* CurrItem() const { return FCurrItem; }
  TOPCItem* NumberingItem() const { return FNumbering; }
  TOPCItem* StylesItem() const { return FStyles; }

 protected:
  std::unique_ptr<TStream> ReadSingle(TOPCItem* owner, UStringView type, TOPCItem** remember = nullptr);
  // A part of the main document named by its relationship id, read as the current part.
  std::unique_ptr<TStream> ReadStory(UStringView type, UStringView rId);
  // Fills the result list with the parts of that type owner links to; false for none or no owner.
  bool FindBelow(TOPCItem* owner, UStringView type);
  // A new part of the main document that becomes the current part (its pictures go below it).
  TOPCItem* CreateCurrent(UStringView type, UStringView name, UStringView contentType);
  TOPCItem* RequireDocument() const;
  TOPCItem* StoreNow(TOPCItem* item, TStream& stream);

  TOPCItemList FResultList;
  TOPCItem* FDocument = nullptr;
  TOPCItem* FCurrItem = nullptr;
  TOPCItem* FNumbering = nullptr;
  TOPCItem* FStyles = nullptr;
};

}  // namespace quarn
