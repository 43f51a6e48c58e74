#include "formats/html/html_write.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/exception.h"
#include "base/output_file.h"
#include "model/core/border_styles.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

constexpr uint32_t kAuto = 0xFF000000u;

// Locale-free numbers: "." as separator, no grouping, at most ADigits decimals, no trailing zeros.
std::string Num(double AValue, int ADigits = 2) {
  if (!std::isfinite(AValue)) AValue = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed, ADigits);
  std::string s(buf, r.ptr);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string Hex(uint32_t AColor) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", AColor & 0xFFFFFF);
  return buf;
}

// Text and attribute values: & < > and " escaped, the rest as UTF-8 (the page declares it).
std::string Escape(UStringView AText) {
  std::string u = Utf16ToUtf8(AText), out;
  out.reserve(u.size());
  for (char c : u) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string Base64(const std::string& AData) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((AData.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < AData.size(); i += 3) {
    uint32_t v = (uint8_t(AData[i]) << 16) | (uint8_t(AData[i + 1]) << 8) | uint8_t(AData[i + 2]);
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
  }
  if (i + 1 == AData.size()) {
    uint32_t v = uint8_t(AData[i]) << 16;
    out += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == AData.size()) {
    uint32_t v = (uint8_t(AData[i]) << 16) | (uint8_t(AData[i + 1]) << 8);
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
  }
  return out;
}

std::string BorderStyleName(TST_Border AStyle) {
  switch (AStyle) {
    case stbDouble:
    case stbTriple:
      return "double";
    case stbDotted:
    case stbDotDash:
    case stbDotDotDash:
      return "dotted";
    case stbDashed:
      return "dashed";
    case stbNil:
    case stbNone:
      return "none";
    default:
      return "solid";
  }
}

std::string BorderValue(const TQuarnDocPropBorder* B) {
  return Num(B->Width()) + "pt " + BorderStyleName(B->Style()) + " " +
         Hex(B->Color() == kAuto ? 0 : B->Color());
}

// The declarations of a set of borders: one "border" when the four sides are equal.
std::string BorderDecls(TQuarnDocPropBorder* const ASides[4]) {
  static const char* names[4] = {"border-left", "border-top", "border-right", "border-bottom"};
  std::string out;
  bool all = ASides[0] != nullptr;
  for (int i = 1; i < 4 && all; ++i)
    all = ASides[i] && BorderValue(ASides[i]) == BorderValue(ASides[0]) &&
          ASides[i]->Space() == ASides[0]->Space();
  if (all) {
    out += "border: " + BorderValue(ASides[0]) + ";";
    if (ASides[0]->Space() > 0) out += "padding: " + Num(ASides[0]->Space()) + "pt;";
    return out;
  }
  static const char* pads[4] = {"padding-left", "padding-top", "padding-right", "padding-bottom"};
  for (int i = 0; i < 4; ++i) {
    if (!ASides[i]) continue;
    out += std::string(names[i]) + ": " + BorderValue(ASides[i]) + ";";
    if (ASides[i]->Space() > 0) out += std::string(pads[i]) + ": " + Num(ASides[i]->Space()) + "pt;";
  }
  return out;
}

class THtmlWriter {
 public:
  THtmlWriter(TQuarnLogDocument* ADoc, const UString& ATitle, const UString& ATempPath,
              const UString& AImgPath)
      : FDoc(ADoc), FTitle(ATitle), FTempPath(ATempPath), FImgPath(AImgPath) {}

  void Write(TStream& AStream);
  const std::vector<std::string>& WrittenFiles() const { return FFiles; }

 private:
  // A class for the declarations, found by hash: equal formatting shares one class.
  std::string ClassOf(const std::string& APrefix, const std::string& ADecls);
  std::string CharDecls(const TQuarnLogPara* APara, const TQuarnCharRun* ARun);
  std::string ParaDecls(const TQuarnLogPara* APara);
  void Paras(const TQuarnLogParas* AParas, bool AInCell);
  void Para(const TQuarnLogPara* APara, bool AInCell, const std::string& AExtraStyle = {});
  void List(const TQuarnLogParas* AParas, int32_t& AIndex, bool AInCell);
  void Table(const TQuarnTable* ATable);
  void Picture(TQuarnPicture* APicture, double AWidth, double AHeight);

  TQuarnLogDocument* FDoc;
  UString FTitle, FTempPath, FImgPath;
  std::string FBody;
  std::string FSheet;
  std::unordered_map<std::string, std::string> FClasses;
  std::vector<std::string> FFiles;
  int32_t FPictCnt = 0;
};

std::string THtmlWriter::ClassOf(const std::string& APrefix, const std::string& ADecls) {
  if (ADecls.empty()) return {};
  auto it = FClasses.find(ADecls);
  if (it != FClasses.end()) return it->second;
  std::string name = APrefix + std::to_string(FClasses.size() + 1);
  FClasses.emplace(ADecls, name);
  FSheet += "." + name + " {" + ADecls + "}\r\n";
  return name;
}

std::string THtmlWriter::CharDecls(const TQuarnLogPara* APara, const TQuarnCharRun* ARun) {
  TQuarnFontDataDoc fd;
  fd.Apply(FDoc->MasterCHP());
  if (APara->OwnPAPX() && APara->OwnPAPX()->GetStyle()) fd.Apply(APara->OwnPAPX()->GetStyle());
  if (ARun->CHPX()) fd.Apply(ARun->CHPX());
  std::string d = "font-size: " + Num(fd.Size() > 0 ? fd.Size() : 12, 1) + "pt;";
  // An automatic colour is black text, never the stored marker value.
  d += "color: " + Hex(fd.Color() == kAuto ? 0 : fd.Color()) + ";";
  if (!fd.Name().empty()) d += "font-family: \"" + Utf16ToUtf8(fd.Name()) + "\";";
  if (fd.Bold()) d += "font-weight: 700;";
  if (fd.Italic()) d += "font-style: italic;";
  if (fd.StrikeOut() && fd.Underline() != oqcuNone)
    d += "text-decoration: underline line-through;";
  else if (fd.StrikeOut())
    d += "text-decoration: line-through;";
  else if (fd.Underline() != oqcuNone)
    d += "text-decoration: underline;";
  if (fd.SubSuperscript() == oqcssSubscript) d += "vertical-align: sub;";
  if (fd.SubSuperscript() == oqcssSuperscript) d += "vertical-align: super;";
  if (fd.FillColor() != kAuto && fd.FillColor() != 0xFFFFFF && fd.FillColor() != 0)
    d += "background-color: " + Hex(fd.FillColor()) + ";";
  return d;
}

std::string THtmlWriter::ParaDecls(const TQuarnLogPara* APara) {
  const TQuarnPAPX* x = APara->OwnPAPX();
  if (!x) return {};
  TQuarnParaData pd;
  pd.Reset(FDoc->MasterPAP());
  if (x->GetStyle()) pd.Apply(x->GetStyle());
  pd.Apply(x);
  std::string d;
  if (pd.Alignment() == oqptaCenter) d += "text-align: center;";
  if (pd.Alignment() == oqptaRight) d += "text-align: right;";
  if (pd.Alignment() == oqptaJustify) d += "text-align: justify;";
  if (!x->GetNumbering()) {
    if (pd.IndentLeft() > 0) d += "margin-left: " + Num(pd.IndentLeft()) + "pt;";
    if (pd.IndentRight() > 0) d += "margin-right: " + Num(pd.IndentRight()) + "pt;";
    if (pd.IndentHanging() > 0)
      d += "text-indent: -" + Num(pd.IndentHanging()) + "pt;";
    else if (pd.IndentFirstLine() > 0)
      d += "text-indent: " + Num(pd.IndentFirstLine()) + "pt;";
  }
  if (pd.SpaceBefore() > 0) d += "margin-top: " + Num(pd.SpaceBefore()) + "pt;";
  if (pd.SpaceAfter() > 0) d += "margin-bottom: " + Num(pd.SpaceAfter()) + "pt;";
  // An automatic paragraph colour is no background at all.
  if (x->Shade() && x->Shade()->Fill().Color != kAuto && x->Shade()->Fill().Color != 0xFFFFFF)
    d += "background-color: " + Hex(x->Shade()->Fill().Color) + ";";
  TQuarnDocPropBorder* sides[4] = {x->BorderLeft(), x->BorderTop(), x->BorderRight(), x->BorderBottom()};
  d += BorderDecls(sides);
  return d;
}

void THtmlWriter::Picture(TQuarnPicture* APicture, double AWidth, double AHeight) {
  ++FPictCnt;
  std::string src;
  TMemoryStream data;
  APicture->SaveToStream(data);
  std::string bytes(static_cast<size_t>(data.Size()), '\0');
  data.SetPosition(0);
  if (!bytes.empty()) data.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::string ext = Utf16ToUtf8(APicture->Ext());
  if (ext.empty()) ext = "png";
  if (FTempPath.empty()) {
    // No folder for files: the picture travels inside the page.
    std::string type = ext == "jpg" ? "jpeg" : ext;
    src = "data:image/" + type + ";base64," + Base64(bytes);
  } else {
    std::string name = "Pict" + std::to_string(FPictCnt) + "." + ext;
    std::filesystem::path p = std::filesystem::path(Utf16ToUtf8(FTempPath)) / name;
    {
      TFileStream f(p.string(), fmCreate);
      FFiles.push_back(p.string());
      if (!bytes.empty()) f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    src = Utf16ToUtf8(FImgPath.empty() ? UString() : FImgPath) + name;
    if (!FImgPath.empty() && FImgPath.back() != u'/') src = Utf16ToUtf8(FImgPath) + "/" + name;
  }
  FBody += "<img src=\"" + Escape(Utf8ToUtf16(src)) + "\" alt=\"Missing picture\" width=\"" +
           std::to_string(std::lround(AWidth * 96 / 72)) + "\" height=\"" +
           std::to_string(std::lround(AHeight * 96 / 72)) + "\">";
}

void THtmlWriter::Para(const TQuarnLogPara* APara, bool AInCell, const std::string& AExtraStyle) {
  std::string cls = ClassOf("px", ParaDecls(APara));
  FBody += "<p";
  if (!cls.empty()) FBody += " class=\"" + cls + "\"";
  if (!AExtraStyle.empty()) FBody += " style=\"" + AExtraStyle + "\"";
  FBody += ">";
  bool written = false;
  const TQuarnHyperlink* open = nullptr;
  TQuarnCharRuns* runs = APara->Runs();
  for (int32_t i = 0; i < runs->Count(); ++i) {
    const TQuarnCharRun* r = runs->Items(i);
    TQuarnCharRunType t = r->Type_();
    const TQuarnHyperlink* link = nullptr;
    if (t == acrtHyperlink) link = static_cast<const TQuarnCharRunHyperlink*>(r)->Hyperlink();
    if (open && link != open) {
      FBody += "</a>";
      open = nullptr;
    }
    if (link && !open) {
      UString href = link->Type_() == ahtBookmark ? u"#" + link->Address() : link->Address();
      FBody += "<a href=\"" + Escape(href) + "\">";
      open = link;
    }
    switch (t) {
      case acrtText:
      case acrtHyperlink: {
        UString text = r->Text();
        if (text.empty()) break;
        std::string c = ClassOf("cx", CharDecls(APara, r));
        FBody += "<span class=\"" + c + "\">" + Escape(text) + "</span>";
        written = true;
        break;
      }
      case acrtTab:
        FBody += "&emsp;";
        written = true;
        break;
      case acrtBreak:
        if (static_cast<const TQuarnCharRunBreak*>(r)->BreakType() == acrbtLineBreak) FBody += "<br>";
        break;
      case acrtGraphic: {
        const auto* g =
            dynamic_cast<const TQuarnGraphicPicture*>(static_cast<const TQuarnCharRunGraphic*>(r)->Graphic());
        if (g && g->Picture()) {
          Picture(g->Picture(), g->Width(), g->Height());
          written = true;
        }
        break;
      }
      case acrtLinked: {
        const auto* l = static_cast<const TQuarnCharRunLinked*>(r);
        if (l->LinkedType() == acrltBookmark && !l->LinkedPrev()) {
          const auto* bm = static_cast<const TQuarnBookmark*>(l->Field());
          if (bm && !bm->Name().empty() && bm->Name()[0] != u'_')
            FBody += "<a id=\"" + Escape(bm->Name()) + "\" name=\"" + Escape(bm->Name()) + "\"></a>";
        }
        break;
      }
      default:
        break;
    }
  }
  if (open) FBody += "</a>";
  if (!written) FBody += AInCell ? " " : "&nbsp;";
  FBody += "</p>\r\n";
}

void THtmlWriter::List(const TQuarnLogParas* AParas, int32_t& AIndex, bool AInCell) {
  const TQuarnLogPara* first = AParas->Items(AIndex)->AsPara();
  TQuarnNumbering* num = first->OwnPAPX()->GetNumbering();
  int32_t level = num->Level();
  bool bullet = num->Style() == anstBullet;
  std::string type = bullet                            ? "disc"
                     : num->Style() == anstLowerRoman  ? "lower-roman"
                     : num->Style() == anstUpperRoman  ? "upper-roman"
                     : num->Style() == anstLowerLetter ? "lower-latin"
                     : num->Style() == anstUpperLetter ? "upper-latin"
                                                       : "decimal";
  const char* tag = bullet ? "ul" : "ol";
  FBody += std::string("<") + tag + " style=\"list-style-type: " + type + "\">\r\n";
  bool item = false;
  while (AIndex < AParas->Count() && AParas->Items(AIndex)->Type_() == alptPara) {
    const TQuarnLogPara* p = AParas->Items(AIndex)->AsPara();
    TQuarnNumbering* n = p->OwnPAPX() ? p->OwnPAPX()->GetNumbering() : nullptr;
    if (!n || n->Level() < level) break;
    if (n->Level() == level && (n->Style() == anstBullet) != bullet) break;
    if (n->Level() > level) {
      // A deeper level nests inside the open item (or an item of its own when none is open).
      if (!item) FBody += "<li>";
      List(AParas, AIndex, AInCell);
      FBody += "</li>\r\n";
      item = false;
      continue;
    }
    if (item) FBody += "</li>\r\n";
    FBody += "<li>";
    Para(p, AInCell);
    item = true;
    ++AIndex;
  }
  if (item) FBody += "</li>\r\n";
  FBody += std::string("</") + tag + ">\r\n";
}

void THtmlWriter::Table(const TQuarnTable* ATable) {
  FBody += "<table>\r\n";
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    const TQuarnTableRow* row = ATable->GetRows(r);
    FBody += "<tr";
    if (row->AHeight() > 0) FBody += " style=\"height: " + Num(row->AHeight()) + "pt\"";
    FBody += ">\r\n";
    for (int32_t c = 0; c < row->Count(); ++c) {
      const TQuarnTableCell* cell = row->Items(c);
      if (cell->GetMerged() && !cell->GetMergedRoot()) continue;
      std::string style;
      if (cell->AlignVert() == atcavTop) style += "vertical-align: top;";
      if (cell->AlignVert() == atcavBottom) style += "vertical-align: bottom;";
      double w = cell->CalculatedWidth();
      if (w > 0) style += "width: " + Num(w) + "pt;";
      uint32_t fill = cell->GetFillColor();
      if (fill != kAuto && fill != 0xFFFFFF) style += "background: " + Hex(fill) + ";";
      TQuarnDocPropBorder* sides[4] = {cell->BorderLeft(), cell->BorderTop(), cell->BorderRight(),
                                       cell->BorderBottom()};
      style += BorderDecls(sides);
      FBody += "<td";
      if (cell->GridSpan() > 1) FBody += " colspan=\"" + std::to_string(cell->GridSpan()) + "\"";
      if (cell->GetMergedRoot() && cell->CalcRowSpan() > 1)
        FBody += " rowspan=\"" + std::to_string(cell->CalcRowSpan()) + "\"";
      if (!style.empty()) FBody += " style=\"" + style + "\"";
      FBody += ">";
      Paras(cell->Paras(), true);
      FBody += "</td>\r\n";
    }
    FBody += "</tr>\r\n";
  }
  FBody += "</table>\r\n";
}

void THtmlWriter::Paras(const TQuarnLogParas* AParas, bool AInCell) {
  int32_t i = 0;
  while (i < AParas->Count()) {
    const TQuarnLogParaItem* item = AParas->Items(i);
    if (item->Type_() == alptTable) {
      Table(item->AsTable());
      ++i;
      continue;
    }
    const TQuarnLogPara* p = item->AsPara();
    if (p->OwnPAPX() && p->OwnPAPX()->GetNumbering()) {
      List(AParas, i, AInCell);
      continue;
    }
    Para(p, AInCell);
    ++i;
  }
}

void THtmlWriter::Write(TStream& AStream) {
  Paras(FDoc->Paras(), false);
  TQuarnFontDataDoc fd;
  fd.Apply(FDoc->MasterCHP());
  std::string out = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n";
  out += "<meta name=\"generator\" content=\"Quarn\">\r\n";
  if (!FTitle.empty()) out += "<title>" + Escape(FTitle) + "</title>\r\n";
  out += "<style>\r\n";
  out += ".DefaultFont {font-family: \"" + Utf16ToUtf8(fd.Name()) +
         "\";font-size: " + Num(fd.Size() > 0 ? fd.Size() : 12, 1) +
         "pt;color: " + Hex(fd.Color() == kAuto ? 0 : fd.Color()) + ";}\r\n";
  out += "p {margin-top: 0pt;margin-bottom: 0pt;}\r\n";
  out +=
      "table, th, td {border-width: thin;border-style: solid;border-color: #000000;border-collapse: "
      "collapse;}\r\n";
  // A style sheet's text is raw inside <style>: "</" must not end it early.
  std::string sheet = FSheet;
  for (size_t at = sheet.find("</"); at != std::string::npos; at = sheet.find("</", at))
    sheet.replace(at, 2, "<\\/");
  out += sheet + "</style>\r\n</head>\r\n";
  TQuarnSEP* sep = FDoc->SEP();
  out += "<body class=\"DefaultFont\" style=\"width: " + Num(sep->GetClientWidth()) +
         "pt;margin-left: " + Num(sep->GetMargLeft()) + "pt;margin-right: " + Num(sep->GetMargRight()) +
         "pt;position: relative\">\r\n";
  out += FBody + "</body>\r\n</html>\r\n";
  AStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

}  // namespace

void TQuarnWriteHTML::SaveToStream(TStream& AStream) {
  THtmlWriter w(FDoc, FTitle, FTempPath, FImgPath);
  w.Write(AStream);
}

void TQuarnWriteHTML::SaveToFile(const UString& AFilename) {
  std::filesystem::path target(Utf16ToUtf8(AFilename));
  UString temp = FTempPath, img = FImgPath, title = FTitle;
  if (temp.empty())
    temp = Utf8ToUtf16(target.parent_path().empty() ? std::string(".") : target.parent_path().string());
  if (title.empty()) title = Utf8ToUtf16(target.filename().string());
  THtmlWriter w(FDoc, title, temp, img);
  try {
    TQuarnOutputFile out(target.string());
    w.Write(out.Stream());
    out.Commit();
  } catch (...) {
    std::error_code ec;
    for (const std::string& f : w.WrittenFiles()) std::filesystem::remove(f, ec);
    throw;
  }
}

}  // namespace quarn
