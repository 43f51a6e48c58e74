// Small word-processing packages built in memory with our ZIP writer, for the DOCX reader's
// tests, fuzz seeds and benchmarks: parts by name, relationships by source part, and the content
// types written from what was added.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/streams.h"
#include "base/ustring.h"
#include "package/zip_archive.h"

namespace quarn::docxtest {

inline constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr const char* kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
inline constexpr const char* kCtPrefix = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// A main document part around block content and an optional final w:sectPr.
inline std::string DocumentXml(const std::string& ABody, const std::string& ASectPr = "") {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ") + kWordNs +
         "><w:body>" + ABody + ASectPr + "</w:body></w:document>";
}

// A part whose root element is ARoot (w:hdr, w:styles, ...) in the WordprocessingML namespaces.
inline std::string WordXml(const std::string& ARoot, const std::string& AContent) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><") + ARoot + " " +
         kWordNs + ">" + AContent + "</" + ARoot + ">";
}

inline std::string Para(const std::string& AText) { return "<w:p><w:r><w:t>" + AText + "</w:t></w:r></w:p>"; }

// The smallest PNG: one transparent pixel.
inline std::string TinyPng() {
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
      0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00,
      0x01, 0xE9, 0xFA, 0xDC, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng));
}

class DocxPackage {
 public:
  // A package with a main document part "word/document.xml" holding ADocumentXml.
  explicit DocxPackage(const std::string& ADocumentXml, bool AWithMain = true) {
    if (!AWithMain) return;
    Add("word/document.xml", ADocumentXml, std::string(kCtPrefix) + "document.main+xml");
    Rel("", "rId1", "officeDocument", "word/document.xml");
  }

  // A part; AContentType empty leaves it to the extension's default.
  DocxPackage& Add(const std::string& AName, const std::string& AContent,
                   const std::string& AContentType = "") {
    FParts[AName] = AContent;
    if (!AContentType.empty()) FOverrides[AName] = AContentType;
    return *this;
  }
  // A relationship from ASource ("" for the package) of a short type ("styles") or a full URI.
  DocxPackage& Rel(const std::string& ASource, const std::string& AId, const std::string& AType,
                   const std::string& ATarget, bool AExternal = false) {
    std::string type = AType.find("://") == std::string::npos ? kRelNs + AType : AType;
    if (AType == "core-properties")
      type = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
    FRels[ASource].push_back({AId, type, ATarget, AExternal});
    return *this;
  }
  // A part of the main document's folder with its relationship and content type ("styles" gives
  // word/styles.xml of type ...styles+xml).
  DocxPackage& Word(const std::string& AType, const std::string& AId, const std::string& AFile,
                    const std::string& AContent) {
    Add("word/" + AFile, AContent, std::string(kCtPrefix) + AType + "+xml");
    return Rel("word/document.xml", AId, AType, AFile);
  }
  DocxPackage& SetContentTypes(const std::string& AXml) {
    FContentTypes = AXml;
    return *this;
  }

  std::string Build() const {
    TMemoryStream out;
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    auto put = [&zip](const std::string& name, const std::string& content) {
      TBytesStream src(content);
      zip.AddStream(Utf8ToUtf16(name), src);
    };
    put("[Content_Types].xml", FContentTypes.empty() ? ContentTypes() : FContentTypes);
    for (const auto& [source, rels] : FRels) put(RelsName(source), RelsXml(rels));
    for (const auto& [name, content] : FParts) put(name, content);
    zip.Close();
    return out.DataString();
  }

 private:
  struct RelItem {
    std::string Id, Type, Target;
    bool External;
  };
  static std::string RelsName(const std::string& ASource) {
    size_t slash = ASource.rfind('/');
    if (ASource.empty()) return "_rels/.rels";
    if (slash == std::string::npos) return "_rels/" + ASource + ".rels";
    return ASource.substr(0, slash) + "/_rels/" + ASource.substr(slash + 1) + ".rels";
  }
  static std::string RelsXml(const std::vector<RelItem>& ARels) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const RelItem& r : ARels)
      s += "<Relationship Id=\"" + r.Id + "\" Type=\"" + r.Type + "\" Target=\"" + r.Target + "\"" +
           (r.External ? " TargetMode=\"External\"" : "") + "/>";
    return s + "</Relationships>";
  }
  std::string ContentTypes() const {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>";
    for (const auto& [name, type] : FOverrides)
      s += "<Override PartName=\"/" + name + "\" ContentType=\"" + type + "\"/>";
    return s + "</Types>";
  }

  std::map<std::string, std::string> FParts;
  std::map<std::string, std::string> FOverrides;
  std::map<std::string, std::vector<RelItem>> FRels;
  std::string FContentTypes;
};

// A document whose runs carry character spacing every way a file can give it: a run's own ("spaced",
// 1 pt; "condensed", -0.5 pt), a character style's ("styled", Wide, 1 pt), none ("plain"), a paragraph
// style's ("airy", Airy, 1.5 pt) and a run's own 0 over its paragraph style's ("unspaced").
inline std::string CharacterSpacingDocx() {
  auto run = [](const std::string& ARPr, const std::string& AText) {
    return "<w:r><w:rPr>" + ARPr + "</w:rPr><w:t>" + AText + "</w:t></w:r>";
  };
  DocxPackage pkg(DocumentXml("<w:p>" + run(R"(<w:spacing w:val="20"/>)", "spaced") +
                              run(R"(<w:spacing w:val="-10"/>)", "condensed") +
                              run(R"(<w:rStyle w:val="Wide"/>)", "styled") + run("", "plain") + "</w:p>" +
                              R"(<w:p><w:pPr><w:pStyle w:val="Airy"/></w:pPr>)" + run("", "airy") +
                              run(R"(<w:spacing w:val="0"/>)", "unspaced") + "</w:p>"));
  pkg.Word(
      "styles", "rS", "styles.xml",
      WordXml(
          "w:styles",
          R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
          R"(<w:style w:type="paragraph" w:styleId="Airy"><w:name w:val="Airy"/>)"
          R"(<w:rPr><w:spacing w:val="30"/></w:rPr></w:style>)"
          R"(<w:style w:type="character" w:styleId="Wide"><w:name w:val="Wide"/>)"
          R"(<w:rPr><w:spacing w:val="20"/></w:rPr></w:style>)"));
  return pkg.Build();
}

}  // namespace quarn::docxtest
