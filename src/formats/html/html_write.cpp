#include "formats/html/html_write.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/exception.h"
#include "base/format.h"
#include "base/output_file.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "model/core/border_styles.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/headings.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

constexpr uint32_t kAuto = 0xFF000000u;
// The farthest a table's indent is written either way, points: 22 inches, the widest page.
constexpr double kMaxIndent = 1584;
// The room a page gives a list label before its item's text (24px).
constexpr double kLabelRoom = 18;
// Indents of two lists closer than this (points) stand at one depth.
constexpr double kSameIndent = 0.5;
// The deepest lists are nested; a list deeper still goes on as items of the deepest, so a page
// of ever deeper lists never nests without end.
constexpr int32_t kMaxListDepth = 9;

// Where the text of a paragraph starts from its start margin (points).
double TextIndent(const TQuarnLogPara* APara) {
  TQuarnParaData pd;
  APara->SetupParaData(&pd);
  return std::clamp(pd.IndentLeft(), 0.0, 10000.0);
}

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

bool IsRightToLeft(const TQuarnLogPara* APara) {
  const TQuarnPAPX* papx = APara->ReadPAPX();
  return papx && papx->RTL();
}

std::string Hex(uint32_t AColor) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", AColor & 0xFFFFFF);
  return buf;
}

// The page's generator line, by which a later save knows a page (and its pictures) as its own.
constexpr const char* kGenerator = "<meta name=\"generator\" content=\"Quarn\">";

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

// The declarations of a set of borders: one "border" when the four sides are equal. A side's
// space is written as padding unless APadding is off (a cell's padding is its margins).
std::string BorderDecls(TQuarnDocPropBorder* const ASides[4], bool APadding = true) {
  static const char* names[4] = {"border-left", "border-top", "border-right", "border-bottom"};
  std::string out;
  bool all = ASides[0] != nullptr;
  for (int i = 1; i < 4 && all; ++i)
    all = ASides[i] && BorderValue(ASides[i]) == BorderValue(ASides[0]) &&
          ASides[i]->Space() == ASides[0]->Space();
  if (all) {
    out += "border: " + BorderValue(ASides[0]) + ";";
    if (APadding && ASides[0]->Space() > 0) out += "padding: " + Num(ASides[0]->Space()) + "pt;";
    return out;
  }
  static const char* pads[4] = {"padding-left", "padding-top", "padding-right", "padding-bottom"};
  for (int i = 0; i < 4; ++i) {
    if (!ASides[i]) continue;
    out += std::string(names[i]) + ": " + BorderValue(ASides[i]) + ";";
    if (APadding && ASides[i]->Space() > 0)
      out += std::string(pads[i]) + ": " + Num(ASides[i]->Space()) + "pt;";
  }
  return out;
}

// Runs AWrite on AOut's stream. A failed write names the file and the system's reason (a full
// disk), as every writer's does.
template <class TWrite>
void WriteOutput(TQuarnOutputFile& AOut, TWrite AWrite) {
  try {
    AWrite(AOut.Stream());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    if (AOut.Stream().LastError() != 0) throw EWriteError(AOut.FailureMessage(e));
    throw;
  }
}

// The heading level (1-6) of a paragraph: its style is one of the heading styles, or it has an
// outline level of its own or through its style; 0 for body text.
int32_t HeadingLevel(const TQuarnLogPara* APara) {
  const int32_t level = QuarnOutlineLevel(APara->OwnPAPX());
  return level >= 0 && level <= 5 ? level + 1 : 0;
}

// The text a picture shows in its place: the object's title, a shape's description.
UString AltOf(const TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return {};
  if (const auto* sh = dynamic_cast<const TQuarnGraphicShape*>(AGraphic)) {
    if (!sh->Description().empty()) return sh->Description();
    if (!sh->Title().empty()) return sh->Title();
  }
  return AGraphic->Title();
}

class THtmlWriter {
 public:
  THtmlWriter(TQuarnLogDocEditor* ADoc, const UString& ATitle, const UString& ATempPath,
              const UString& AImgPath, const UString& ABaseName, uint32_t AOptions)
      : FDoc(ADoc),
        FTitle(ATitle),
        FTempPath(ATempPath),
        FImgPath(AImgPath),
        FBaseName(ABaseName.empty() ? UString(u"Pict") : ABaseName),
        FOptions(AOptions) {}

  void Write(TStream& AStream);
  const std::vector<std::string>& WrittenFiles() const { return FFiles; }

 private:
  // A class for the declarations, found by hash: equal formatting shares one class.
  std::string ClassOf(const std::string& APrefix, const std::string& ADecls);
  std::string CharDecls(const TQuarnLogPara* APara, const TQuarnCharRun* ARun);
  // "sup" or "sub" for a raised or lowered run, else nullptr.
  const char* ShiftTag(const TQuarnLogPara* APara, const TQuarnCharRun* ARun);
  std::string ParaDecls(const TQuarnLogPara* APara);
  bool StartsPage(const TQuarnLogPara* APara);
  void Paras(const TQuarnLogParas* AParas, bool AInCell);
  void Para(const TQuarnLogPara* APara, bool AInCell, const std::string& AExtraStyle = {});
  void List(const TQuarnLogParas* AParas, int32_t& AIndex, bool AInCell);
  void Table(const TQuarnTable* ATable);
  void Picture(TQuarnPicture* APicture, double AWidth, double AHeight, const UString& AAlt,
               const std::string& AStyle = {});
  // Writes the picture file under the next free name; answers the name.
  std::string PictureFile(const std::string& ABytes, const std::string& AExt);
  // Text boxes go before the paragraph (ABoxes), pictures inside it.
  void Floating(const TQuarnLogPara* APara, bool ABoxes);
  void TextBox(const TQuarnGraphicRotate* AShape, TQuarnLogDocument* ABox);
  void NoteMark(const TQuarnCharRunFootnote* ARun);
  // Whether the first link target of that address is a bookmark's. The targets are indexed on the
  // first question, so a page of many bookmarks and links costs one pass over the targets.
  bool IsLinkTarget(const UString& AName) {
    if (!FTargetsIndexed && FDoc->Hyperlinks()) {
      FTargetsIndexed = true;
      for (const TQuarnHyperlink* h : *FDoc->Hyperlinks())
        if (h) FTargetKinds.emplace(h->Address(), h->Type_());
    }
    auto it = FTargetKinds.find(AName);
    return it != FTargetKinds.end() && it->second == ahtBookmark;
  }
  bool FTargetsIndexed = false;
  std::unordered_map<UString, TQuarnHyperlinkType> FTargetKinds;
  void Notes(TQuarnLogDocEditor* ANotes, bool AEndnotes);
  void NoteBackLink(const TQuarnFootnoteBaseItem* ANote, bool AEndnote);
  void HeadersFooters(TQuarnHeadersFooters* AParts, bool AFooter);
  // A note whose paragraphs hold no mark: its back-link opens the next paragraph written.
  std::pair<const TQuarnFootnoteBaseItem*, bool> FPendingMark{};
  bool Has(uint32_t AOption) const { return (FOptions & AOption) != 0; }

  TQuarnLogDocEditor* FDoc;
  UString FTitle, FTempPath, FImgPath, FBaseName;
  uint32_t FOptions;
  // Note number by note, in the order of their marks; footnotes and endnotes count apart.
  std::unordered_map<const void*, int32_t> FNoteNumbers;
  std::vector<const TQuarnFootnoteBaseItem*> FNotes[2];
  int32_t FPictNumber = 0;
  std::string FBody;
  std::string FSheet;
  std::unordered_map<std::string, std::string> FClasses;
  std::vector<std::string> FFiles;
  int32_t FPictCnt = 0;
  // Set while the cells of a right-to-left table are written: their blocks inherit that
  // direction, so a left-to-right one inside says so.
  bool FInRightToLeft = false;
  // Where the text of the list item holding the list in hand starts (0 outside lists).
  double FListOuter = 0;
  // How many lists are open around the paragraph in hand.
  int32_t FListDepth = 0;
  // How many text boxes are open around the content in hand.
  int32_t FBoxDepth = 0;
  // The section of each item of the body, found when first asked.
  std::vector<const TQuarnSEP*> FSections;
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
  // The run's formatting as it is drawn: the defaults, a table style's for a cell (the white
  // bold text of a dark heading row), the paragraph's style, the run's own; the fonts its
  // formatting names, not the ones its script is shown in.
  TQuarnFontDataDoc fd;
  ARun->SetupFontData(&fd, APara->OwnPAPX(), false);
  std::string d = "font-size: " + Num(fd.Size() > 0 ? fd.Size() : 12, 1) + "pt;";
  // An automatic colour is black text, never the stored marker value.
  d += "color: " + Hex(fd.Color() == kAuto ? 0 : fd.Color()) + ";";
  if (!fd.Name().empty()) d += "font-family: \"" + Utf16ToUtf8(fd.Name()) + "\";";
  if (fd.Bold()) d += "font-weight: 700;";
  if (fd.Italic()) d += "font-style: italic;";
  if (fd.CharSpacing() != 0) d += "letter-spacing: " + Num(fd.CharSpacing(), 2) + "pt;";
  if (fd.StrikeOut() && fd.Underline() != oqcuNone)
    d += "text-decoration: underline line-through;";
  else if (fd.StrikeOut())
    d += "text-decoration: line-through;";
  else if (fd.Underline() != oqcuNone)
    d += "text-decoration: underline;";
  // Raised and lowered text is written as <sup>/<sub> around the run (see the body), which
  // readers that take no style sheet keep too.
  if (fd.FillColor() != kAuto && fd.FillColor() != 0xFFFFFF && fd.FillColor() != 0)
    d += "background-color: " + Hex(fd.FillColor()) + ";";
  return d;
}

const char* THtmlWriter::ShiftTag(const TQuarnLogPara* APara, const TQuarnCharRun* ARun) {
  TQuarnFontDataDoc fd;
  fd.Apply(FDoc->MasterCHP());
  if (APara->OwnPAPX() && APara->OwnPAPX()->GetStyle()) fd.Apply(APara->OwnPAPX()->GetStyle());
  if (ARun->CHPX()) fd.Apply(ARun->CHPX());
  if (fd.SubSuperscript() == oqcssSubscript) return "sub";
  if (fd.SubSuperscript() == oqcssSuperscript) return "sup";
  return nullptr;
}

std::string THtmlWriter::ParaDecls(const TQuarnLogPara* APara) {
  // The paragraph's formatting as it is laid out: the document's defaults, its style (the default
  // one where it names none), a table style's for a cell, its own. A paragraph with no formatting
  // of its own still has the defaults' spacing, which the page's rule for "p" sets to nothing.
  const TQuarnPAPX* x = APara->OwnPAPX();
  TQuarnParaData pd;
  APara->SetupParaData(&pd);
  std::string d;
  // The model aligns and indents from the paragraph's start and end; "left" and "right" are sides
  // of the page, and the start of a right-to-left paragraph is its right side. Such a paragraph
  // aligned to its start says so too, for readers that take the style but not the direction.
  const bool rtl = x && x->RTL();
  if (pd.Alignment() == oqptaCenter) d += "text-align: center;";
  if (pd.Alignment() == oqptaRight) d += rtl ? "text-align: left;" : "text-align: right;";
  if (pd.Alignment() == oqptaLeft && rtl) d += "text-align: right;";
  if (pd.Alignment() == oqptaJustify) d += "text-align: justify;";
  if (!x || !x->GetNumbering()) {
    const char* start = rtl ? "margin-right: " : "margin-left: ";
    const char* end = rtl ? "margin-left: " : "margin-right: ";
    if (pd.IndentLeft() > 0) d += start + Num(pd.IndentLeft()) + "pt;";
    if (pd.IndentRight() > 0) d += end + Num(pd.IndentRight()) + "pt;";
    if (pd.IndentHanging() > 0)
      d += "text-indent: -" + Num(pd.IndentHanging()) + "pt;";
    else if (pd.IndentFirstLine() > 0)
      d += "text-indent: " + Num(pd.IndentFirstLine()) + "pt;";
  }
  // Contextual spacing: the space a paragraph asks to drop next to one of its own style (the
  // lines of a list) is not written there.
  auto collapses = [](const TQuarnLogPara* AOne, const TQuarnLogPara* ANeighbour) {
    const TQuarnPAPX* a = AOne->ReadPAPX();
    const TQuarnPAPX* b = ANeighbour ? ANeighbour->ReadPAPX() : nullptr;
    return a && b && a->GetStyle() == b->GetStyle() &&
           a->StyledBoolean(oqpiContextualSpacing, a->GetContextualSpacing());
  };
  if (pd.SpaceBefore() > 0 && !collapses(APara, APara->PrevInParas()))
    d += "margin-top: " + Num(pd.SpaceBefore()) + "pt;";
  if (pd.SpaceAfter() > 0 && !collapses(APara, APara->NextInParas()))
    d += "margin-bottom: " + Num(pd.SpaceAfter()) + "pt;";
  // Pagination requests, the paragraph's own or its style's, for printing the page; a page break
  // in the text or a section starting a page is the same request on the page.
  if ((x && x->StyledBoolean(oqpiPageBreakBefore, false)) || StartsPage(APara))
    d += "page-break-before: always;";
  if (!x) return d;
  if (x->StyledBoolean(oqpiKeepLines, false)) d += "page-break-inside: avoid;";
  // An automatic paragraph colour is no background at all.
  if (x->Shade() && x->Shade()->Fill().Color != kAuto && x->Shade()->Fill().Color != 0xFFFFFF)
    d += "background-color: " + Hex(x->Shade()->Fill().Color) + ";";
  TQuarnDocPropBorder* sides[4] = {x->BorderLeft(), x->BorderTop(), x->BorderRight(), x->BorderBottom()};
  d += BorderDecls(sides);
  return d;
}

namespace {

// Whether a run shows something on the page (a page break and the marks around text do not).
bool ShowsContent(const TQuarnCharRun* ARun) {
  switch (ARun->Type_()) {
    case acrtText:
    case acrtHyperlink:
    case acrtSimpleField:
      return !ARun->GetStoredText().empty();
    case acrtTab:
    case acrtGraphic:
    case acrtPicture:
    case acrtFootnote:
    case acrtFootnoteRef:
      return true;
    case acrtBreak:
      return !ARun->IsPageBreak();
    default:
      return false;
  }
}

// A paragraph whose last page break has nothing shown after it: what follows starts a page.
bool EndsWithPageBreak(const TQuarnLogPara* APara) {
  for (int32_t i = APara->Count() - 1; i >= 0; --i) {
    const TQuarnCharRun* r = APara->GetItems(i);
    if (r->IsPageBreak()) return true;
    if (ShowsContent(r)) return false;
  }
  return false;
}

}  // namespace

// Whether the paragraph opens a page of the body: its text starts after a page break, the
// paragraph before ends with one, or it opens a section that starts a page. The page has no other
// way to say so than asking for a break before the paragraph.
bool THtmlWriter::StartsPage(const TQuarnLogPara* APara) {
  const TQuarnLogParas* body = FDoc->Paras();
  if (APara->Paras() != body || FBoxDepth > 0) return false;
  if (APara->Count() > 0 && APara->GetItems(0)->IsPageBreak()) {
    for (int32_t i = 1; i < APara->Count(); ++i)
      if (ShowsContent(APara->GetItems(i))) return true;
  }
  const int32_t at = APara->Index();
  if (at <= 0 || at >= body->Count()) return false;
  const TQuarnLogParaItem* before = body->Items(at - 1);
  if (before->Type_() == alptPara && EndsWithPageBreak(before->AsPara())) return true;
  if (FSections.empty()) {
    // Each item's section is the one its next section-ending paragraph closes, else the last.
    FSections.assign(size_t(body->Count()), FDoc->SEP());
    const TQuarnSEP* sep = FDoc->SEP();
    for (int32_t i = body->Count() - 1; i >= 0; --i) {
      const TQuarnLogParaItem* item = body->Items(i);
      if (item->Type_() == alptPara && item->AsPara()->SEP()) sep = item->AsPara()->SEP();
      FSections[size_t(i)] = sep;
    }
  }
  const TQuarnSEP* was = FSections[size_t(at - 1)];
  const TQuarnSEP* now = FSections[size_t(at)];
  return was && now && was != now && now->Type_() != astContinous;
}

std::string THtmlWriter::PictureFile(const std::string& ABytes, const std::string& AExt) {
  std::filesystem::path dir(Utf16ToUtf8(FTempPath));
  std::string base = Utf16ToUtf8(FBaseName);
  // Exclusive creation reserves a free name: a file already there (the user's, or an earlier
  // page's picture) is never replaced; the number moves on. The bytes then go through an output
  // file that replaces the empty reservation in one step, so the name never holds part of a
  // picture, and a failure takes the reservation away again.
  for (int32_t tries = 0; tries < 100000; ++tries) {
    std::string name = base + "-" + std::to_string(++FPictNumber) + "." + AExt;
    std::string path = (dir / name).string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw EWriteError(
          Format(u"Cannot create file \"%s\". %s", Utf8ToUtf16(path), Utf8ToUtf16(std::strerror(errno))));
    }
    ::close(fd);
    try {
      TQuarnOutputFile out(path);
      WriteOutput(out, [&](TStream& AStream) {
        AStream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
      });
      out.Commit();
    } catch (...) {
      std::error_code ec;
      std::filesystem::remove(path, ec);
      throw;
    }
    FFiles.push_back(path);
    return name;
  }
  throw EWriteError(u"No free picture file name beside the page");
}

void THtmlWriter::Picture(TQuarnPicture* APicture, double AWidth, double AHeight, const UString& AAlt,
                          const std::string& AStyle) {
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
    std::string name = PictureFile(bytes, ext);
    src = Utf16ToUtf8(FImgPath.empty() ? UString() : FImgPath) + name;
    if (!FImgPath.empty() && FImgPath.back() != u'/') src = Utf16ToUtf8(FImgPath) + "/" + name;
  }
  FBody += "<img src=\"" + Escape(Utf8ToUtf16(src)) + "\" alt=\"" + Escape(AAlt) + "\" width=\"" +
           std::to_string(std::lround(AWidth * 96 / 72)) + "\" height=\"" +
           std::to_string(std::lround(AHeight * 96 / 72)) + "\"";
  if (!AStyle.empty()) FBody += " style=\"" + AStyle + "\"";
  FBody += ">";
}

// The pictures and text boxes anchored to a paragraph (not in its line): written before its
// text, floating to the side the document puts them on.
void THtmlWriter::Floating(const TQuarnLogPara* APara, bool ABoxes) {
  TQuarnGraphicObjList* list = APara->Graphics();
  if (!list) return;
  for (int32_t i = 0; i < list->Count(); ++i) {
    TQuarnGraphicObj* g = list->GetItems(i);
    if (!g) continue;
    bool right =
        g->Wrap() == agow_ParaRight ||
        (g->Wrap() != agow_ParaLeft && (g->HorizPos() == agohpRight || g->HorizPos() == agohpOutside));
    std::string side = right ? "float: right;" : "float: left;";
    TQuarnPicture* pic = nullptr;
    if (const auto* gp = dynamic_cast<const TQuarnGraphicPicture*>(g)) pic = gp->Picture();
    if (const auto* sh = dynamic_cast<const TQuarnGraphicShape*>(g)) pic = sh->Picture();
    const auto* rot = dynamic_cast<const TQuarnGraphicRotate*>(g);
    if (rot && rot->TextBox() && rot->TextBox()->Owner()) {
      if (ABoxes && Has(aweoSaveTextBoxes)) TextBox(rot, rot->TextBox()->Owner());
    } else if (pic && !ABoxes) {
      std::string style = side;
      if (g->OMargLeft() > 0) style += "margin-left: " + Num(g->OMargLeft()) + "pt;";
      if (g->OMargRight() > 0) style += "margin-right: " + Num(g->OMargRight()) + "pt;";
      if (g->OMargTop() > 0) style += "margin-top: " + Num(g->OMargTop()) + "pt;";
      if (g->OMargBottom() > 0) style += "margin-bottom: " + Num(g->OMargBottom()) + "pt;";
      Picture(pic, g->Width(), g->Height(), AltOf(g), style);
    }
  }
}

void THtmlWriter::TextBox(const TQuarnGraphicRotate* AShape, TQuarnLogDocument* ABox) {
  const TQuarnGrTextBox* tb = AShape->TextBox();
  bool right = AShape->Wrap() == agow_ParaRight || AShape->HorizPos() == agohpRight;
  std::string style = right ? "float: right;" : "float: left;";
  style += "width: " + Num(AShape->Width()) + "pt;";
  if (AShape->Stroked() && AShape->StrokeWeight() > 0)
    style += "border: " + Num(AShape->StrokeWeight()) + "pt solid " +
             Hex(AShape->StrokeColor() == kAuto ? 0 : AShape->StrokeColor()) + ";";
  uint32_t fill = AShape->FillColor();
  if (fill != kAuto && (fill & 0xFFFFFF) != 0xFFFFFF) style += "background-color: " + Hex(fill) + ";";
  style += "padding: " + Num(tb->MargTop()) + "pt " + Num(tb->MargRight()) + "pt " + Num(tb->MargBottom()) +
           "pt " + Num(tb->MargLeft()) + "pt;margin: 0pt 9pt 0pt 0pt;";
  std::string saved;
  saved.swap(FBody);
  ++FBoxDepth;
  Paras(ABox->Paras(), true);
  --FBoxDepth;
  std::string inner;
  inner.swap(FBody);
  FBody = std::move(saved);
  FBody += "<div class=\"textbox\" style=\"" + style + "\">\r\n" + inner + "</div>\r\n";
}

void THtmlWriter::NoteMark(const TQuarnCharRunFootnote* ARun) {
  const TQuarnFootnoteBaseItem* note = ARun->Footnote();
  if (!note) return;
  bool end = ARun->IsEndnoteMark();
  const char* kind = end ? "enote" : "fnote";
  if (ARun->IsRef()) {
    // The mark in the text: numbered in the order the text calls its notes.
    auto [it, added] = FNoteNumbers.emplace(note, static_cast<int32_t>(FNotes[end].size()) + 1);
    if (added) FNotes[end].push_back(note);
    std::string n = std::to_string(it->second);
    FBody += std::string("<a class=\"") + kind + "-ref\" id=\"" + kind + "Ref" + n + "\" href=\"#" + kind +
             n + "\"><sup>" + n + "</sup></a>";
    return;
  }
  NoteBackLink(note, end);
}

// The note's own mark: the place its reference links to, linking back.
void THtmlWriter::NoteBackLink(const TQuarnFootnoteBaseItem* ANote, bool AEndnote) {
  auto it = FNoteNumbers.find(ANote);
  if (it == FNoteNumbers.end()) return;
  const char* kind = AEndnote ? "enote" : "fnote";
  std::string n = std::to_string(it->second);
  FBody +=
      std::string("<a id=\"") + kind + n + "\" href=\"#" + kind + "Ref" + n + "\"><sup>" + n + "</sup></a> ";
}

// The notes whose marks the text wrote, in their order, after a short rule.
void THtmlWriter::Notes(TQuarnLogDocEditor* ANotes, bool AEndnotes) {
  if (!ANotes || FNotes[AEndnotes].empty()) return;
  FBody += std::string("<section class=\"") + (AEndnotes ? "endnotes" : "footnotes") +
           "\">\r\n<hr class=\"HR33\">\r\n";
  // Indexed: a note's own text may call one more note, which joins the end of the list.
  for (size_t k = 0; k < FNotes[AEndnotes].size(); ++k) {
    const TQuarnFootnoteBaseItem* base = FNotes[AEndnotes][k];
    const auto* note = dynamic_cast<const TQuarnFootnoteItem*>(base);
    if (!note || !note->StartPara()) continue;
    // A note without a mark of its own (a file may give none) still gets the place its reference
    // links to, at the start of its first paragraph.
    bool marked = false;
    for (TQuarnLogPara* p = note->StartPara(); p && !marked; p = p->Next()) {
      for (int32_t i = 0; i < p->Runs()->Count() && !marked; ++i) {
        const TQuarnCharRun* r = p->Runs()->Items(i);
        marked =
            r->Type_() == acrtFootnote && static_cast<const TQuarnCharRunFootnote*>(r)->Footnote() == base;
      }
      if (p == note->EndPara()) break;
    }
    if (!marked) FPendingMark = {base, AEndnotes};
    for (TQuarnLogPara* p = note->StartPara(); p; p = p->Next()) {
      Para(p, false);
      if (p == note->EndPara()) break;
    }
    FPendingMark = {};
  }
  FBody += "</section>\r\n";
}

// A page has one header and one footer: the browser shows the one the document starts with (the
// first page's header, the default footer). The other kinds follow it hidden, named by their
// class, so that reading the page back keeps them.
void THtmlWriter::HeadersFooters(TQuarnHeadersFooters* AParts, bool AFooter) {
  if (!AParts) return;
  const char* tag = AFooter ? "footer" : "header";
  std::pair<TQuarnLogDocEditor*, const char*> kinds[3] = {
      {AParts->First(), "first-page"}, {AParts->Default_(), nullptr}, {AParts->Even(), "even-page"}};
  // The footer a browser shows is the default one, the header the first page's.
  if (AFooter && kinds[1].first) std::swap(kinds[0], kinds[1]);
  bool shown = false;
  for (const auto& [part, cls] : kinds) {
    if (!part || part->Paras()->TextLength() == 0) continue;
    FBody += std::string("<") + tag;
    if (cls) FBody += std::string(" class=\"") + cls + "\"";
    if (shown) FBody += " hidden";
    FBody += ">\r\n";
    Paras(part->Paras(), false);
    FBody += std::string("</") + tag + ">\r\n";
    shown = true;
  }
}

void THtmlWriter::Para(const TQuarnLogPara* APara, bool /*AInCell*/, const std::string& AExtraStyle) {
  std::string cls = ClassOf("px", ParaDecls(APara));
  Floating(APara, true);
  int32_t level = HeadingLevel(APara);
  std::string tag = level > 0 ? "h" + std::to_string(level) : std::string("p");
  FBody += "<" + tag;
  if (!cls.empty()) FBody += " class=\"" + cls + "\"";
  if (!AExtraStyle.empty()) FBody += " style=\"" + AExtraStyle + "\"";
  if (IsRightToLeft(APara))
    FBody += " dir=\"rtl\"";
  else if (FInRightToLeft)
    FBody += " dir=\"ltr\"";
  FBody += ">";
  Floating(APara, false);
  bool written = false;
  if (FPendingMark.first) {
    NoteBackLink(FPendingMark.first, FPendingMark.second);
    FPendingMark = {};
    written = true;
  }
  const TQuarnHyperlink* open = nullptr;
  // The tracked change the open <ins> or <del> stands for (artInsert, artDelete), none else.
  TQuarnRevisionType change = artUnknown;
  std::string changeTag;
  TQuarnCharRuns* runs = APara->Runs();
  for (int32_t i = 0; i < runs->Count(); ++i) {
    const TQuarnCharRun* r = runs->Items(i);
    TQuarnCharRunType t = r->Type_();
    const TQuarnHyperlink* link = nullptr;
    if (t == acrtHyperlink) link = static_cast<const TQuarnCharRunHyperlink*>(r)->Hyperlink();
    TQuarnRevisionType rev = r->HasAnyRevision(artDelete)   ? artDelete
                             : r->HasAnyRevision(artInsert) ? artInsert
                                                            : artUnknown;
    // The change's author and time go with it; a run of another author or time starts its own.
    std::string tag;
    if (rev != artUnknown) {
      const TQuarnRevisionData* data = r->Revision() ? r->Revision() : r->GetRevisionCHPX();
      tag = rev == artDelete ? "<del" : "<ins";
      if (data && data->Date() != 0)
        tag += " datetime=\"" + Utf16ToUtf8(XmlDateTimeToStr(data->Date())) + "\"";
      if (data && !data->Author().empty()) tag += " data-author=\"" + Escape(data->Author()) + "\"";
      tag += ">";
    }
    if (open && (link != open || tag != changeTag)) {
      FBody += "</a>";
      open = nullptr;
    }
    if (tag != changeTag) {
      if (change != artUnknown) FBody += change == artDelete ? "</del>" : "</ins>";
      FBody += tag;
      change = rev;
      changeTag = tag;
    }
    if (link && !open) {
      UString href = link->Type_() == ahtBookmark ? u"#" + link->Address() : link->Address();
      FBody += "<a href=\"" + Escape(href) + "\">";
      open = link;
    }
    switch (t) {
      case acrtText:
      case acrtHyperlink:
      case acrtSimpleField: {
        // A field's result (a date, a page number, a merged value) is text the reader sees; the
        // stand-in a field without a result was given, for the painter to draw over, is none.
        UString text = r->Text();
        if (text.empty()) break;
        if (const TQuarnComplexField* f = QuarnResultFieldOf(r); f && f->PlaceholderResult()) break;
        std::string c = ClassOf("cx", CharDecls(APara, r));
        const char* shift = ShiftTag(APara, r);
        if (shift) FBody += std::string("<") + shift + ">";
        FBody += "<span class=\"" + c + "\">" + Escape(text) + "</span>";
        if (shift) FBody += std::string("</") + shift + ">";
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
        // A picture in the line, or a shape filled with one (a picture of the older drawing markup).
        const TQuarnGraphicObj* g = static_cast<const TQuarnCharRunGraphic*>(r)->Graphic();
        TQuarnPicture* pic = nullptr;
        if (const auto* gp = dynamic_cast<const TQuarnGraphicPicture*>(g)) pic = gp->Picture();
        if (const auto* sh = dynamic_cast<const TQuarnGraphicShape*>(g)) pic = sh->Picture();
        if (pic) {
          Picture(pic, g->Width(), g->Height(), AltOf(g));
          written = true;
        }
        break;
      }
      case acrtFootnote:
      case acrtFootnoteRef:
        if (Has(aweoSaveFootnotes)) {
          NoteMark(static_cast<const TQuarnCharRunFootnote*>(r));
          written = true;
        }
        break;
      case acrtLinked: {
        const auto* l = static_cast<const TQuarnCharRunLinked*>(r);
        if (l->LinkedType() == acrltBookmark && !l->LinkedPrev()) {
          const auto* bm = static_cast<const TQuarnBookmark*>(l->Field());
          // Hidden bookmarks ("_" names) are left out, except those a link in the document goes
          // to (a table of contents' entries), so that the link still finds its place.
          if (bm && !bm->Name().empty() && (bm->Name()[0] != u'_' || IsLinkTarget(bm->Name())))
            FBody += "<a id=\"" + Escape(bm->Name()) + "\" name=\"" + Escape(bm->Name()) + "\"></a>";
        }
        break;
      }
      default:
        break;
    }
  }
  if (open) FBody += "</a>";
  if (change != artUnknown) FBody += change == artDelete ? "</del>" : "</ins>";
  // An empty paragraph is a line of its own, in a cell too: a paragraph holding only a blank
  // has no height in a browser, and an empty row or the empty lines closing a cell would vanish.
  if (!written) FBody += "&nbsp;";
  FBody += "</" + tag + ">\r\n";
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
  // A page indents a list by its padding and hangs the labels before the items' borders: the
  // list's padding takes the text to the indent it has here, less the room its label has beyond
  // a page's usual room, which the items' own padding gives back. A nested list counts from the
  // text of the item that holds it.
  TQuarnParaData pd;
  first->SetupParaData(&pd);
  const double text = std::clamp(pd.IndentLeft(), 0.0, 10000.0);
  // Where a numbered paragraph stands to this list: an item of it (0), of a list nested in its
  // item (1), or past its end (-1). Within one list definition its level says so. A list of
  // another definition nests by where its text stands: documents and pages put a list under an
  // item as a list of its own whose first level stands further in. At one indent the level says.
  const TQuarnNumberingsList* defs = num->NumList();
  auto depth = [&](const TQuarnLogPara* APara, const TQuarnNumbering* ANum) {
    int d = ANum->Level() < level ? -1 : ANum->Level() > level ? 1 : 0;
    if (!defs || ANum->NumList() != defs) {
      const double at = TextIndent(APara);
      if (at > text + kSameIndent) d = 1;
      if (at < text - kSameIndent) d = -1;
    }
    return d > 0 && FListDepth >= kMaxListDepth ? 0 : d;
  };
  const double itemPad = std::clamp(pd.IndentHanging() - kLabelRoom, 0.0, text);
  const double edge = text - itemPad - FListOuter;
  const char* side = FInRightToLeft ? "-right: " : "-left: ";
  std::string style = "list-style-type: " + type + ";";
  if (edge >= 0)
    style += std::string("margin") + side + "0;padding" + side + Num(edge) + "pt;";
  else
    style += std::string("margin") + side + Num(edge) + "pt;padding" + side + "0;";
  const std::string li =
      itemPad > 0 ? std::string(" style=\"padding") + side + Num(itemPad) + "pt;\"" : std::string();
  const double savedOuter = FListOuter;
  FListOuter = text;
  ++FListDepth;
  FBody += std::string("<") + tag + " style=\"" + style + "\">\r\n";
  bool item = false;
  while (AIndex < AParas->Count() && AParas->Items(AIndex)->Type_() == alptPara) {
    const TQuarnLogPara* p = AParas->Items(AIndex)->AsPara();
    TQuarnNumbering* n = p->OwnPAPX() ? p->OwnPAPX()->GetNumbering() : nullptr;
    if (!n) break;
    const int d = depth(p, n);
    if (d < 0) break;
    if (d == 0 && (n->Style() == anstBullet) != bullet) break;
    if (d > 0) {
      // A deeper list nests inside the open item (or an item of its own when none is open). The
      // item stays open: a second deeper list (bullets after numbers) nests in it too, and the
      // next item of this list closes it, so this list's numbering goes on.
      if (!item) FBody += "<li>";
      List(AParas, AIndex, AInCell);
      item = true;
      continue;
    }
    if (item) FBody += "</li>\r\n";
    // The item's direction sets its label on the side the paragraph starts.
    FBody += std::string("<li") +
             (IsRightToLeft(p) ? " dir=\"rtl\""
              : FInRightToLeft ? " dir=\"ltr\""
                               : "") +
             li + ">";
    Para(p, AInCell);
    item = true;
    ++AIndex;
  }
  if (item) FBody += "</li>\r\n";
  FBody += std::string("</") + tag + ">\r\n";
  FListOuter = savedOuter;
  --FListDepth;
}

void THtmlWriter::Table(const TQuarnTable* ATable) {
  // CSS places a table by its border: the margin is where the border stands, the first cell's
  // padding (its margin) further in its text. A document that puts the first cell's text at the
  // indent has its border that margin further out. A centred or right-aligned table is placed by
  // automatic margins, on both sides for the centre, on the side away from its start for the
  // end, and keeps no indent. A right-to-left table lays its columns out from the right, where its
  // indent is measured too.
  const TQuarnTAPX* tapx = ATable->TAPX();
  const bool aligned = tapx->GetAlignment() == oqptaCenter || tapx->GetAlignment() == oqptaRight;
  const TQuarnTableCell* first =
      ATable->Count() > 0 && ATable->GetRows(0)->Count() > 0 ? ATable->GetRows(0)->GetCells(0) : nullptr;
  const double firstMargin = first ? tapx->CalcCellMargLeft(first->ReadProps()) : tapx->GetCellMargLeft();
  double edge = std::isfinite(tapx->GetIndent()) ? tapx->GetIndent() : 0;
  if (!ATable->EdgeAtIndent() && std::isfinite(firstMargin)) edge -= firstMargin;
  const double left = aligned ? 0 : std::clamp(edge, -kMaxIndent, kMaxIndent);
  const bool rtl = ATable->RightToLeft();
  FBody += "<table";
  if (rtl != FInRightToLeft) FBody += rtl ? " dir=\"rtl\"" : " dir=\"ltr\"";
  // The cells carry every border they show, the table's outer lines included: the table itself
  // draws none, which a reader's default table borders would otherwise add.
  FBody += " style=\"border: none;";
  if (Num(left) != "0") FBody += std::string(rtl ? "margin-right: " : "margin-left: ") + Num(left) + "pt;";
  if (tapx->GetAlignment() == oqptaCenter)
    FBody += "margin-left: auto;margin-right: auto;";
  else if (tapx->GetAlignment() == oqptaRight)
    FBody += rtl ? "margin-right: auto;" : "margin-left: auto;";
  // A width of its own: a share of the column or a measure. Without one it takes its cells'.
  const double width = tapx->GetWidth();
  if (tapx->GetWidthType() == atwtPercent && std::isfinite(width) && width > 0)
    FBody += "width: " + Num(std::min(width, 1.0) * 100) + "%;";
  else if (tapx->GetWidthType() == atwtPoints && std::isfinite(width) && width > 0 && width < 75000)
    FBody += "width: " + Num(width) + "pt;";
  else if (ATable->Count() > 0 && FBoxDepth == 0) {
    // Left to its cells, the table is as wide as its widest row: a reader that gives a table of
    // no width the whole line would stretch a narrow one across the page. In a text box the
    // box's width holds it.
    double widest = 0;
    for (int32_t r = 0; r < ATable->Count(); ++r) {
      double cells = 0;
      for (const TQuarnTableCell* cell : *ATable->GetRows(r)) {
        const double w = cell->CalculatedWidth();
        if (std::isfinite(w) && w > 0) cells += w;
      }
      widest = std::max(widest, cells);
    }
    if (widest > 0 && widest < 75000) FBody += "width: " + Num(widest) + "pt;";
  }
  FBody += "\">\r\n";
  const bool outer = FInRightToLeft;
  FInRightToLeft = rtl;
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    const TQuarnTableRow* row = ATable->GetRows(r);
    FBody += "<tr";
    if (row->AHeight() > 0) FBody += " style=\"height: " + Num(row->AHeight()) + "pt\"";
    FBody += ">\r\n";
    for (int32_t c = 0; c < row->Count(); ++c) {
      const TQuarnTableCell* cell = row->Items(c);
      if (cell->GetMerged() && !cell->GetMergedRoot()) continue;
      std::string style;
      // What the cell shows, its table style's parts included: the file it goes to has no
      // table styles.
      if (cell->ShownAlignVert() == atcavTop) style += "vertical-align: top;";
      if (cell->ShownAlignVert() == atcavBottom) style += "vertical-align: bottom;";
      double w = cell->CalculatedWidth();
      if (w > 0) style += "width: " + Num(w) + "pt;";
      uint32_t fill = cell->ShownFillColor();
      if (fill != kAuto && fill != 0xFFFFFF) style += "background: " + Hex(fill) + ";";
      TQuarnDocPropBorder* sides[4] = {cell->BorderLeft(), cell->BorderTop(), cell->BorderRight(),
                                       cell->BorderBottom()};
      if (rtl) std::swap(sides[0], sides[2]);
      style += BorderDecls(sides, false);
      // The cell's margins, on the page's sides as its borders are.
      const TQuarnTableCellProps* props = cell->ReadProps();
      double pad[4] = {tapx->CalcCellMargLeft(props),
                       props && props->MargTopSet() ? props->MargTop() : tapx->GetCellMargTop(),
                       tapx->CalcCellMargRight(props),
                       props && props->MargBottomSet() ? props->MargBottom() : tapx->GetCellMargBottom()};
      if (rtl) std::swap(pad[0], pad[2]);
      for (double& p : pad) p = std::isfinite(p) ? std::clamp(p, 0.0, 1000.0) : 0;
      if (pad[0] > 0 || pad[1] > 0 || pad[2] > 0 || pad[3] > 0)
        style += "padding: " + Num(pad[1]) + "pt " + Num(pad[2]) + "pt " + Num(pad[3]) + "pt " + Num(pad[0]) +
                 "pt;";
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
  FInRightToLeft = outer;
}

void THtmlWriter::Paras(const TQuarnLogParas* AParas, bool AInCell) {
  // With columns, each section of the main text with two or more columns is a multi-column
  // block. A paragraph carrying section properties ends the section they describe.
  std::vector<const TQuarnSEP*> sections;
  if (Has(aweoColumns) && AParas == FDoc->Paras()) {
    sections.resize(static_cast<size_t>(AParas->Count()));
    const TQuarnSEP* cur = FDoc->SEP();
    for (int32_t k = AParas->Count() - 1; k >= 0; --k) {
      const TQuarnLogParaItem* item = AParas->Items(k);
      if (item->Type_() == alptPara && item->AsPara()->SEP()) cur = item->AsPara()->SEP();
      sections[static_cast<size_t>(k)] = cur;
    }
  }
  const TQuarnSEP* section = nullptr;
  bool columns = false;
  int32_t i = 0;
  while (i < AParas->Count()) {
    if (!sections.empty() && sections[static_cast<size_t>(i)] != section) {
      section = sections[static_cast<size_t>(i)];
      if (columns) FBody += "</div>\r\n";
      int32_t n = section->Cols() ? section->Cols()->Count() : 0;
      columns = n >= 2;
      if (columns) {
        std::string gap = Num(section->Cols()->AverageColSpace()) + "pt";
        std::string count = std::to_string(n);
        FBody += "<div style=\"column-count: " + count + ";-webkit-column-count: " + count +
                 ";-moz-column-count: " + count + ";column-gap: " + gap + ";-webkit-column-gap: " + gap +
                 ";-moz-column-gap: " + gap + "\">\r\n";
      }
    }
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
  if (columns) FBody += "</div>\r\n";
}

void THtmlWriter::Write(TStream& AStream) {
  TQuarnLogDocEditor* editor = FDoc;
  if (editor && Has(aweoSaveHeader)) HeadersFooters(editor->Headers(), false);
  Paras(FDoc->Paras(), false);
  if (editor && Has(aweoSaveFootnotes)) {
    Notes(editor->Footnotes(), false);
    Notes(editor->Endnotes(), true);
  }
  if (editor && Has(aweoSaveFooter)) HeadersFooters(editor->Footers(), true);
  TQuarnFontDataDoc fd;
  fd.Apply(FDoc->MasterCHP());
  std::string out = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n";
  out += kGenerator;
  out += "\r\n";
  if (!FTitle.empty()) out += "<title>" + Escape(FTitle) + "</title>\r\n";
  out += "<style>\r\n";
  out += ".DefaultFont {font-family: \"" + Utf16ToUtf8(fd.Name()) +
         "\";font-size: " + Num(fd.Size() > 0 ? fd.Size() : 12, 1) +
         "pt;color: " + Hex(fd.Color() == kAuto ? 0 : fd.Color()) + ";}\r\n";
  out += "p, h1, h2, h3, h4, h5, h6 {margin-top: 0pt;margin-bottom: 0pt;}\r\n";
  out += ".HR33 {width: 33%;margin-left: 0;text-align: left;}\r\n";
  TQuarnSEP* sep = FDoc->SEP();
  // The page set-up as print styles read it; the screen keeps its own width.
  if (Has(aweoUsePageWidth) && sep->GetPageWidth() > 0 && sep->GetPageHeight() > 0) {
    out += "@page {size: " + Num(sep->GetPageWidth()) + "pt " + Num(sep->GetPageHeight()) + "pt;";
    if (Has(aweoUsePageMargins))
      out += "margin: " + Num(sep->GetMargTop()) + "pt " + Num(sep->GetMargRight()) + "pt " +
             Num(sep->GetMargBottom()) + "pt " + Num(sep->GetMargLeft()) + "pt;";
    out += "}\r\n";
  }
  out += "table {border-collapse: collapse;}\r\n";
  // A style sheet's text is raw inside <style>: "</" must not end it early.
  std::string sheet = FSheet;
  for (size_t at = sheet.find("</"); at != std::string::npos; at = sheet.find("</", at))
    sheet.replace(at, 2, "<\\/");
  out += sheet + "</style>\r\n</head>\r\n";
  out += "<body class=\"DefaultFont\">\r\n";
  out += FBody + "</body>\r\n</html>\r\n";
  AStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

// The pictures an earlier save of the page wrote beside it, which the new page no longer shows:
// the files of the picture folder named as the writer names them (BASE-N.EXT) that the page as it
// stands links to (as the writer links them, through AImgPath when set). Other files of the folder,
// pictures the page does not link to, and the pictures of a page this writer did not make (no
// generator line of ours) are never listed; nor are those of a page too large to be ours or one
// that cannot be read.
std::vector<std::string> EarlierPictures(const std::string& APage, const std::string& ADir,
                                         const std::string& ABase, const UString& AImgPath) {
  std::vector<std::string> out;
  std::error_code ec;
  const auto size = std::filesystem::file_size(APage, ec);
  if (ec || size > (uintmax_t(256) << 20)) return out;
  std::string page;
  try {
    page = ReadFileBytes(APage);
  } catch (const std::exception&) {
    return out;
  }
  if (page.find(kGenerator) == std::string::npos) return out;
  for (std::filesystem::directory_iterator it(ADir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= ABase.size() + 1 || name.compare(0, ABase.size(), ABase) != 0 ||
        name[ABase.size()] != '-')
      continue;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= ABase.size() + 1) continue;
    bool number = true;
    for (size_t i = ABase.size() + 1; i < dot; ++i) number = number && name[i] >= '0' && name[i] <= '9';
    if (!number) continue;
    std::string src = name;
    if (!AImgPath.empty()) src = Utf16ToUtf8(AImgPath) + (AImgPath.back() != u'/' ? "/" : "") + name;
    if (page.find("<img src=\"" + Escape(Utf8ToUtf16(src)) + "\"") != std::string::npos)
      out.push_back(it->path().string());
  }
  return out;
}

}  // namespace

void TQuarnWriteHTML::SaveToStream(TStream& AStream) {
  THtmlWriter w(FDoc, FTitle, FTempPath, FImgPath, FBaseName, FOptions);
  w.Write(AStream);
}

void TQuarnWriteHTML::SaveToFile(const UString& AFilename) {
  std::filesystem::path target(Utf16ToUtf8(AFilename));
  UString temp = FTempPath, img = FImgPath, title = FTitle;
  if (temp.empty())
    temp = Utf8ToUtf16(target.parent_path().empty() ? std::string(".") : target.parent_path().string());
  if (title.empty()) title = Utf8ToUtf16(target.filename().string());
  // Pictures are named after the page, so two pages in one folder keep their own pictures.
  UString base = FBaseName.empty() ? Utf8ToUtf16(target.stem().string()) : FBaseName;
  THtmlWriter w(FDoc, title, temp, img, base, FOptions);
  // A page saved again replaces its pictures too: the earlier save's go once the new page is in
  // place (the new pictures never take their names, so a failed save leaves both as they were).
  const std::vector<std::string> earlier =
      EarlierPictures(target.string(), Utf16ToUtf8(temp), Utf16ToUtf8(base), img);
  try {
    TQuarnOutputFile out(target.string());
    WriteOutput(out, [&](TStream& AStream) { w.Write(AStream); });
    out.Commit();
  } catch (...) {
    std::error_code ec;
    for (const std::string& f : w.WrittenFiles()) std::filesystem::remove(f, ec);
    throw;
  }
  std::error_code ec;
  for (const std::string& f : earlier) std::filesystem::remove(f, ec);
}

}  // namespace quarn
