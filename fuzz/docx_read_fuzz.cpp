// Feeds arbitrary bytes to the DOCX reader. The first byte picks what the rest replaces in a
// small valid package (document, styles, numbering, settings, theme, core properties, header,
// the main part's relationships) or, for any other value, makes the rest the whole package.
// Small limits keep bombs and deep nesting quick to refuse.
// Seed corpus: fuzz/docx_read_seeds.py DIR (the committed DOCX fixtures and the parts of the
// package below, each behind its selector byte).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "platform/binding.h"
#include "support/docx_package.h"

namespace {

using namespace quarn;
using namespace quarn::docxtest;

std::string BuildPackage(uint8_t AWhich, const std::string& AData) {
  auto pick = [&](uint8_t AIndex, std::string AValid) { return AWhich == AIndex ? AData : AValid; };
  std::string body = Para("Body") +
                     "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
                     "<w:pStyle w:val=\"H\"/></w:pPr><w:r><w:t>Item</w:t></w:r></w:p>";
  std::string sect =
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/>"
      "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:left=\"1440\"/></w:sectPr>";
  DocxPackage pkg(pick(0, DocumentXml(body, sect)));
  pkg.Word("styles", "rS", "styles.xml",
           pick(1, WordXml("w:styles",
                           "<w:style w:type=\"paragraph\" w:styleId=\"H\"><w:basedOn w:val=\"H\"/>"
                           "<w:rPr><w:b/></w:rPr></w:style>")))
      .Word("numbering", "rN", "numbering.xml",
            pick(2, WordXml("w:numbering",
                            "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
                            "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl>"
                            "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/>"
                            "</w:num>")))
      .Word("settings", "rSet", "settings.xml",
            pick(3, WordXml("w:settings", "<w:defaultTabStop w:val=\"720\"/><w:trackRevisions/>")))
      .Add("word/theme/theme1.xml",
           pick(4,
                "<a:theme xmlns:a=\"urn:a\"><a:themeElements><a:fontScheme><a:majorFont>"
                "<a:latin typeface=\"A\"/></a:majorFont></a:fontScheme></a:themeElements></a:theme>"),
           "application/vnd.openxmlformats-officedocument.theme+xml")
      .Rel("word/document.xml", "rT", "theme", "theme/theme1.xml")
      .Add("docProps/core.xml", pick(5,
                                     "<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dcterms=\"urn:t\">"
                                     "<dcterms:created>2020-01-01T00:00:00Z</dcterms:created>"
                                     "</cp:coreProperties>"))
      .Rel("", "rC", "core-properties", "docProps/core.xml")
      .Word("header", "rH", "header1.xml", pick(6, WordXml("w:hdr", Para("Head"))));
  if (AWhich != 7) return pkg.Build();
  // The main part's relationships replaced, over the same parts.
  DocxPackage raw(DocumentXml(body, sect), false);
  raw.Add("word/document.xml", DocumentXml(body, sect), std::string(kCtPrefix) + "document.main+xml")
      .Rel("", "rId1", "officeDocument", "word/document.xml")
      .Add("word/styles.xml", WordXml("w:styles", "<w:style w:styleId=\"H\"/>"))
      .Add("word/header1.xml", WordXml("w:hdr", Para("Head")))
      .Add("word/_rels/document.xml.rels", AData);
  return raw.Build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures need the platform's bitmaps; nothing else of the start-up is used.
  static const bool started = (QuarnInstallPlatform(), true);
  (void)started;
  if (size < 1) return 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string bytes = data[0] < 8 ? BuildPackage(data[0], rest) : rest;
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOCX reader(doc);
  TDocxReadLimits limits;
  limits.Zip.MaxPartSize = 4 << 20;
  limits.Zip.MaxTotalInflated = 16 << 20;
  limits.OPC.MaxItems = 1000;
  limits.Xml.MaxDepth = 200;
  limits.Xml.MaxStreamSize = 4 << 20;
  reader.Manager().SetLimits(limits);
  TBytesStream in(bytes);
  try {
    reader.LoadFromStream(in);
  } catch (const Exception&) {}
  return 0;
}
