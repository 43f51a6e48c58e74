// Helpers of the ODT reader's files (odt_reader.cpp: set-up, styles and the events;
// odt_reader_lists.cpp: lists; odt_reader_frames.cpp: frames, shapes, annotations and cell styles):
// the kinds of elements and the lengths of ODF attributes.
#pragma once

#include <string_view>

#include "base/number_utils.h"
#include "base/ustring.h"
#include "formats/odt/odt_styles.h"
#include "model/core/border_styles.h"

namespace quarn::odt {

inline bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

inline bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Elements whose content is not part of the text flow around them: notes and annotations
// (their own documents), drawings and frames (text boxes), tracked-change records (deleted text)
// and the templates of generated indexes ("...-source").
inline bool IsOutsideTextFlow(std::string_view AName) {
  return AName == "text:note" || AName == "text:note-citation" || AName == "office:annotation" ||
         AName == "text:tracked-changes" || AName == "office:forms" || StartsWith(AName, "draw:") ||
         StartsWith(AName, "dr3d:") || EndsWith(AName, "-source");
}

inline bool IsParagraph(std::string_view AName) { return AName == "text:p" || AName == "text:h"; }

// A table's elements by their usual names. A table in a drawing shape's text is saved in the
// producer's extension namespace ("loext:table", "loext:table-row"...), element for element the
// same as a table of the text.
inline std::string_view TableName(std::string_view AName) {
  if (!StartsWith(AName, "loext:")) return AName;
  static constexpr std::string_view kNames[] = {
      "table:table",      "table:table-column",      "table:table-columns", "table:table-row",
      "table:table-rows", "table:table-header-rows", "table:table-cell",    "table:covered-table-cell"};
  const std::string_view local = AName.substr(6);
  for (std::string_view n : kNames)
    if (n.substr(6) == local) return n;
  return AName;
}

// Drawing shapes that may hold paragraphs of their own.
inline bool IsDrawingShape(std::string_view AName) {
  return AName == "draw:custom-shape" || AName == "draw:rect" || AName == "draw:ellipse" ||
         AName == "draw:line" || AName == "draw:circle" || AName == "draw:polygon" ||
         AName == "draw:polyline" || AName == "draw:path" || AName == "draw:regular-polygon" ||
         AName == "draw:caption";
}

inline bool IsOdfSpace(UChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A length of a list or frame attribute in points; 0 when absent or no length.
inline double OdfSize(UStringView AText) {
  double v = 0;
  if (!QuarnOdfSizeToPoints(AText, v) || !(v > -20000 && v < 20000)) return 0;
  return v;
}

// An ODF border: width, style and colour in any order ("0.5pt solid #000000"); false for "none"
// and for what names no line.
bool ParseOdfBorder(UStringView AText, double& AWidth, TST_Border& AStyle, uint32_t& AColor);

}  // namespace quarn::odt
