// Generated WordprocessingML main document parts for the benchmarks that read them (the raw XML
// reader and the schema model), so both measure the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace quarn_bench {

// What a generated document holds besides its formatted paragraphs.
enum class WordContent {
  Paragraphs,  // paragraphs with properties and two formatted runs each
  Story,       // plus a table every few pages, bookmarks, tracked changes, an inline picture a page
};

inline std::string WordDocument(int64_t size, WordContent content = WordContent::Paragraphs) {
  const bool story = content == WordContent::Story;
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  if (story)
    s += " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
         " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";
  s += "><w:body>";
  unsigned x = 12345;
  int64_t n = 0;
  while (static_cast<int64_t>(s.size()) < size - 40) {
    x = x * 1103515245u + 12345u;
    ++n;
    s += "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\"><w:pPr><w:pStyle w:val=\"Heading";
    s += std::to_string(x % 9);
    s += "\"/><w:spacing w:after=\"120\" w:line=\"240\" w:lineRule=\"auto\"/><w:jc w:val=\"both\"/></w:pPr>";
    if (story && n % 8 == 0)
      s += "<w:bookmarkStart w:id=\"" + std::to_string(n) + "\" w:name=\"b" + std::to_string(n) + "\"/>";
    s += "<w:r><w:rPr><w:b/><w:sz w:val=\"" + std::to_string(16 + x % 20) +
         "\"/><w:color w:val=\"1F3864\"/></w:rPr>";
    s += "<w:t xml:space=\"preserve\">Lorem ipsum &amp; dolor " + std::to_string(x % 100000) +
         " sit amet, consectetur adipiscing elit</w:t></w:r>";
    if (story && n % 8 == 0) s += "<w:bookmarkEnd w:id=\"" + std::to_string(n) + "\"/>";
    if (story && n % 10 == 0)
      s += "<w:ins w:id=\"" + std::to_string(n) +
           "\" w:author=\"Bench\" w:date=\"2024-03-04T05:06:07Z\"><w:r><w:t>inserted</w:t></w:r></w:ins>"
           "<w:del w:id=\"" +
           std::to_string(n + 1) + "\" w:author=\"Bench\"><w:r><w:delText>deleted</w:delText></w:r></w:del>";
    if (story && n % 40 == 0)
      s +=
          "<w:r><w:drawing><wp:inline xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
          "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><wp:extent cx=\"457200\" "
          "cy=\"457200\"/><wp:docPr id=\"1\" name=\"Picture 1\"/><a:graphic><a:graphicData "
          "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr "
          "id=\"0\" name=\"image.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
          "r:embed=\"rId11\"/>"
          "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
          "y=\"0\"/><a:ext "
          "cx=\"457200\" cy=\"457200\"/></a:xfrm><a:prstGeom "
          "prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData>"
          "</a:graphic></wp:inline></w:drawing></w:r>";
    s += "<w:r><w:t>sed do eiusmod tempor</w:t></w:r></w:p>\r\n";
    if (story && n % 120 == 0) {
      s += "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
           "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/><w:gridCol "
           "w:w=\"3000\"/></w:tblGrid>";
      for (int row = 0; row < 4; ++row) {
        s += "<w:tr>";
        for (int col = 0; col < 3; ++col)
          s += "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>cell " +
               std::to_string(row * 3 + col) + "</w:t></w:r></w:p></w:tc>";
        s += "</w:tr>";
      }
      s += "</w:tbl>\r\n";
    }
  }
  s += "</w:body></w:document>";
  return s;
}

// One document per size and content for the whole run.
inline const std::string& CachedWordDocument(int64_t megabytes,
                                             WordContent content = WordContent::Paragraphs) {
  static std::map<std::pair<int64_t, WordContent>, std::string> cache;
  auto key = std::make_pair(megabytes, content);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, WordDocument(megabytes << 20, content)).first;
  return it->second;
}

}  // namespace quarn_bench
