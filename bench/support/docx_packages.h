// Word-processing packages for the DOCX reader's benchmarks, made with our ZIP writer (not the
// DOCX writer) around the generated main document of word_documents.h: a styles part of based-on
// chains and table styles, a numbering part, settings and a theme; or a body of many sections,
// each with a header part of its own.
#pragma once

#include <cstdint>
#include <string>

#include "support/docx_package.h"
#include "word_documents.h"

namespace quarn_bench {

// ACount styles: paragraph styles in based-on chains of five, every tenth a table style, plus
// the nine headings the generated document refers to.
inline std::string DocxStylesXml(int64_t ACount) {
  std::string s;
  for (int h = 0; h < 9; ++h)
    s += "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + std::to_string(h) +
         "\"><w:name w:val=\"heading " + std::to_string(h) + "\"/><w:rPr><w:b/></w:rPr></w:style>";
  for (int64_t i = 0; i < ACount; ++i) {
    const std::string id = "S" + std::to_string(i);
    if (i % 10 == 9) {
      s += "<w:style w:type=\"table\" w:styleId=\"" + id + "\"><w:name w:val=\"Table " + id +
           "\"/><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr>"
           "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr></w:tblStylePr></w:style>";
      continue;
    }
    s += "<w:style w:type=\"paragraph\" w:styleId=\"" + id + "\"><w:name w:val=\"Style " + id + "\"/>";
    if (i % 5 != 0) s += "<w:basedOn w:val=\"S" + std::to_string(i - 1) + "\"/>";
    s += "<w:next w:val=\"S0\"/><w:pPr><w:spacing w:after=\"" + std::to_string(i % 400) +
         "\"/><w:ind w:left=\"" + std::to_string(i % 720) + "\"/></w:pPr><w:rPr><w:sz w:val=\"" +
         std::to_string(16 + i % 20) + "\"/></w:rPr></w:style>";
  }
  return quarn::docxtest::WordXml(
      "w:styles",
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/></w:rPr>"
      "</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing "
      "w:after=\"160\"/></w:pPr></w:pPrDefault></w:docDefaults>" +
          s);
}

// ACount list definitions of three levels, each used by one w:num.
inline std::string DocxNumberingXml(int64_t ACount) {
  std::string s, nums;
  static const char* kFormats[] = {"decimal", "lowerLetter", "lowerRoman", "bullet", "decimalZero"};
  for (int64_t i = 0; i < ACount; ++i) {
    s += "<w:abstractNum w:abstractNumId=\"" + std::to_string(i) + "\">";
    for (int l = 0; l < 3; ++l)
      s += "<w:lvl w:ilvl=\"" + std::to_string(l) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
           kFormats[(i + l) % 5] + "\"/><w:lvlText w:val=\"%" + std::to_string(l + 1) +
           ".\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" + std::to_string(720 * (l + 1)) +
           "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
    s += "</w:abstractNum>";
    nums += "<w:num w:numId=\"" + std::to_string(i + 1) + "\"><w:abstractNumId w:val=\"" + std::to_string(i) +
            "\"/></w:num>";
  }
  return quarn::docxtest::WordXml("w:numbering", s + nums);
}

// The generated document of 64 KB with AStyles styles, AStyles lists, settings and a theme.
inline std::string DocxStylesPackage(int64_t AStyles) {
  using quarn::docxtest::DocxPackage;
  DocxPackage pkg(WordDocument(64 << 10));
  pkg.Word("styles", "rS", "styles.xml", DocxStylesXml(AStyles))
      .Word("numbering", "rN", "numbering.xml", DocxNumberingXml(AStyles))
      .Word("settings", "rSet", "settings.xml",
            quarn::docxtest::WordXml("w:settings", "<w:defaultTabStop w:val=\"720\"/><w:trackRevisions/>"))
      .Add("word/theme/theme1.xml",
           "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
           "<a:fontScheme><a:majorFont><a:latin typeface=\"Cambria\"/></a:majorFont><a:minorFont>"
           "<a:latin typeface=\"Calibri\"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>",
           "application/vnd.openxmlformats-officedocument.theme+xml")
      .Rel("word/document.xml", "rT", "theme", "theme/theme1.xml");
  return pkg.Build();
}

// ASections sections, each a paragraph of the generated text closing with a section break whose
// default header (a part of its own) and page size it names.
inline std::string DocxSectionsPackage(int64_t ASections) {
  using quarn::docxtest::DocxPackage;
  using quarn::docxtest::Para;
  using quarn::docxtest::WordXml;
  std::string body;
  DocxPackage pkg("");
  for (int64_t i = 0; i < ASections; ++i) {
    const std::string rid = "rH" + std::to_string(i);
    std::string sect = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"" + rid +
                       "\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                       "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
                       "<w:cols w:space=\"720\"/></w:sectPr>";
    body += Para("Section " + std::to_string(i) + " lorem ipsum dolor sit amet");
    if (i + 1 < ASections)
      body += "<w:p><w:pPr>" + sect + "</w:pPr><w:r><w:t>end</w:t></w:r></w:p>";
    else
      body += sect;
    pkg.Word("header", rid, "header" + std::to_string(i) + ".xml",
             WordXml("w:hdr", Para("Header of section " + std::to_string(i))));
  }
  pkg.Add("word/document.xml", quarn::docxtest::DocumentXml(body));
  return pkg.Build();
}

}  // namespace quarn_bench
