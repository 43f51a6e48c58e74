// Feeds arbitrary bytes to the DOCX reader. The first byte picks what the rest replaces in a
// small valid package (document, styles, numbering, settings, theme, core properties, header,
// the main part's relationships, footnotes, endnotes, comments) or, for any other value, makes
// the rest the whole package. The body, the header, the notes and the comment each hold a
// picture related from their own part, and the body a VML text box, so the graphics readers
// run behind every story selector. Selectors 12 to 17 make the rest the part of content imported
// into the body and a table cell (w:altChunk): a nested package, a bare main document part, a MIME
// HTML message, HTML, RTF and plain text, in a body of a section with a gutter and an empty
// formatted run.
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
  // An inline picture of the part's relationship "rImg" and a VML text box.
  const std::string picture =
      "<w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><wp:extent cx=\"12700\" "
      "cy=\"12700\"/><wp:docPr id=\"1\" name=\"p\"/><a:graphic><a:graphicData><pic:pic><pic:nvPicPr>"
      "<pic:cNvPr id=\"1\" name=\"p\"/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rImg\"/></pic:blipFill>"
      "<pic:spPr/></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
  const std::string textBox =
      "<w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shapetype id=\"t202\" "
      "path=\"m,l,1r1,l1,xe\"/>"
      "<v:shape type=\"#t202\" style=\"position:absolute;width:20pt;height:10pt\"><v:textbox>"
      "<w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>"
      "</w:pict></w:r>";
  auto withPicture = [&](const std::string& AText) {
    return "<w:p>" + picture + "<w:r><w:t>" + AText + "</w:t></w:r></w:p>";
  };
  std::string body = withPicture("Body") + "<w:p>" + textBox + "</w:p>" +
                     "<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:endnoteReference w:id=\"1\"/>"
                     "</w:r><w:commentRangeStart w:id=\"0\"/><w:r><w:t>Noted</w:t></w:r>"
                     "<w:commentRangeEnd w:id=\"0\"/></w:p>" +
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
      .Word("header", "rH", "header1.xml", pick(6, WordXml("w:hdr", withPicture("Head"))))
      .Word(
          "footnotes", "rFn", "footnotes.xml",
          pick(8, WordXml("w:footnotes", "<w:footnote w:id=\"1\">" + withPicture("Foot") + "</w:footnote>")))
      .Word("endnotes", "rEn", "endnotes.xml",
            pick(9, WordXml("w:endnotes", "<w:endnote w:id=\"1\">" + withPicture("End") + "</w:endnote>")))
      .Word("comments", "rCm", "comments.xml",
            pick(10, WordXml("w:comments", "<w:comment w:id=\"0\" w:author=\"A\">" + withPicture("Remark") +
                                               "</w:comment>")))
      .Add("word/media/image1.png", TinyPng());
  for (const char* part : {"word/document.xml", "word/header1.xml", "word/footnotes.xml", "word/endnotes.xml",
                           "word/comments.xml"})
    pkg.Rel(part, "rImg", "image", "media/image1.png");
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

// Selectors 12 to 17: the rest as the part of an imported chunk of each kind.
std::string BuildChunkPackage(uint8_t AWhich, const std::string& AData) {
  struct Kind {
    const char* Name;
    const char* Type;
  };
  static const Kind kinds[] = {
      {"word/nested.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"word/chunk/part.xml",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
      {"word/afchunk.mht", "message/rfc822"},
      {"word/chunk.html", "text/html"},
      {"word/chunk.rtf", "application/rtf"},
      {"word/chunk.txt", "text/plain"},
  };
  const Kind& kind = kinds[AWhich - 12];
  const std::string body =
      "<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"40\"/></w:rPr></w:r></w:p><w:altChunk r:id=\"rChunk\"/>"
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Cell</w:t></w:r></w:p><w:altChunk r:id=\"rChunk\"/>"
      "<w:p/></w:tc></w:tr></w:tbl><w:p><w:r><w:t>After</w:t></w:r></w:p>";
  const std::string sect =
      "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:left=\"1440\" "
      "w:right=\"1440\" w:gutter=\"720\"/><w:rtlGutter/></w:sectPr>";
  DocxPackage pkg(DocumentXml(body, sect));
  pkg.Word(
         "styles", "rS", "styles.xml",
         WordXml("w:styles", "<w:style w:type=\"paragraph\" w:styleId=\"H\"><w:rPr><w:b/></w:rPr></w:style>"))
      .Add(kind.Name, AData, kind.Type)
      .Rel("word/document.xml", "rChunk", "aFChunk", kind.Name + 5);
  // The bare main part relates a styles part and a picture of its own.
  if (AWhich == 13)
    pkg.Add("word/chunk/partstyles.xml",
            WordXml("w:styles", "<w:style w:type=\"paragraph\" w:styleId=\"Q\"/>"),
            std::string(kCtPrefix) + "styles+xml")
        .Rel("word/chunk/part.xml", "rS", "styles", "partstyles.xml")
        .Add("word/media/image1.png", TinyPng())
        .Rel("word/chunk/part.xml", "rImg", "image", "../media/image1.png");
  return pkg.Build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures need the platform's bitmaps; nothing else of the start-up is used.
  static const bool started = (QuarnInstallPlatform(), true);
  (void)started;
  if (size < 1) return 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string bytes = data[0] < 11                     ? BuildPackage(data[0], rest)
                      : data[0] >= 12 && data[0] <= 17 ? BuildChunkPackage(data[0], rest)
                                                       : rest;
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
