#include "formats/html/html_read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/text_utils.h"
#include "editor/log_editor.h"
#include "formats/css/css_parse.h"
#include "formats/css/css_types.h"
#include "formats/html/html_dom.h"
#include "model/core/border_styles.h"
#include "model/document/log_document.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

constexpr uint32_t kLinkBlue = 0x0000FF;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\u200B'; }

bool OnlyWhite(UStringView s) {
  for (char16_t c : s)
    if (!IsBlank(c) && c != u'\r' && c != u'\n') return false;
  return true;
}

// Runs of blanks become one space (line breaks and tabs were turned into blanks before).
UString CollapseBlanks(UStringView s) {
  UString r;
  r.reserve(s.size());
  bool blank = false;
  for (char16_t c : s) {
    if (IsBlank(c)) {
      if (!blank) r.push_back(u' ');
      blank = true;
    } else {
      r.push_back(c);
      blank = false;
    }
  }
  return r;
}

bool ParseInt(UStringView s, int64_t& v) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  size_t start = i;
  v = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    if (v < 1000000000000LL) v = v * 10 + (s[i] - u'0');
    ++i;
  }
  if (i == start) return false;
  if (neg) v = -v;
  return true;
}

bool ParseDouble(UStringView s, double& v) {
  std::string a;
  for (char16_t c : s) {
    if (c > 127) break;
    a.push_back(static_cast<char>(c));
  }
  a = Trim(std::string_view(a));
  if (a.empty()) return false;
  char* end = nullptr;
  v = std::strtod(a.c_str(), &end);
  return end != a.c_str() && std::isfinite(v);
}

// A colour attribute: "#" with hexadecimal digits (three or six), rgb(...), or a colour name;
// anything else (a "#" with other characters included) is ignored.
bool AttrColor(const UString& s, uint32_t& color) {
  UString v = Trim(s);
  if (v.empty()) return false;
  TOqCSSClassified c = OqCSSClassifyValue(v);
  if (c.Kind == oqcvCOLOR && c.Int >= 0) {
    color = static_cast<uint32_t>(c.Int) & 0xFFFFFF;
    return true;
  }
  // Old pages write hexadecimal colours without "#".
  if (v.size() == 6 && std::all_of(v.begin(), v.end(), [](char16_t ch) {
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
      })) {
    color = static_cast<uint32_t>(std::stoul(Utf16ToUtf8(v), nullptr, 16));
    return true;
  }
  return false;
}

std::vector<UString> SplitBlanks(UStringView s) {
  std::vector<UString> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] <= u' ') ++i;
    size_t b = i;
    while (i < s.size() && s[i] > u' ') ++i;
    if (i > b) out.emplace_back(s.substr(b, i - b));
  }
  return out;
}

// A CSS length with its unit as points ("2cm", "1in", "72pt", "96px"); false for anything else.
bool PageLengthPt(UStringView AText, double& APt) {
  UString t = LowerCase(Trim(AText));
  size_t n = 0;
  while (n < t.size() && ((t[n] >= u'0' && t[n] <= u'9') || t[n] == u'.')) ++n;
  double v;
  if (n == 0 || !ParseDouble(UStringView(t).substr(0, n), v)) return false;
  UStringView unit = UStringView(t).substr(n);
  double f = unit == u"in"              ? 72
             : unit == u"cm"            ? 72 / 2.54
             : unit == u"mm"            ? 72 / 25.4
             : unit == u"pt"            ? 1
             : unit == u"pc"            ? 12
             : unit == u"px"            ? 0.75
             : (v == 0 && unit.empty()) ? 1
                                        : -1;
  if (f < 0) return false;
  APt = v * f;
  return std::isfinite(APt) && APt >= 0 && APt < 20000;
}

// The sheets CSS names in "size", portrait, in points.
struct TNamedSheet {
  std::u16string_view Name;
  double Width, Height;
};

const TNamedSheet* NamedSheet(UStringView AName) {
  static constexpr TNamedSheet kSheets[] = {
      {u"a3", 841.89, 1190.55}, {u"a4", 595.28, 841.89}, {u"a5", 419.53, 595.28}, {u"b4", 708.66, 1000.63},
      {u"b5", 498.9, 708.66},   {u"letter", 612, 792},   {u"legal", 612, 1008},   {u"ledger", 792, 1224}};
  for (const TNamedSheet& s : kSheets)
    if (s.Name == AName) return &s;
  return nullptr;
}

// The page set up by the @page rules of a style sheet: "size" (a named sheet, "landscape" or
// "portrait", or a width and height) and the margins. The CSS parser files rules by selector and
// has no at-rules, so the rule is read here from the sheet's text.
void ReadPageRules(UStringView ASheet, TQuarnSEP* ASep) {
  UString lower = LowerCase(ASheet);
  size_t at = 0;
  while ((at = lower.find(u"@page", at)) != UString::npos) {
    size_t open = lower.find(u'{', at);
    if (open == UString::npos) return;
    size_t close = lower.find(u'}', open);
    if (close == UString::npos) close = lower.size();
    UStringView block = UStringView(ASheet).substr(open + 1, close - open - 1);
    // ":first", ":left" and the like style single pages, not the section.
    bool pseudo = !Trim(UStringView(lower).substr(at + 5, open - at - 5)).empty();
    at = close;
    if (pseudo) continue;
    size_t b = 0;
    while (b < block.size()) {
      size_t e = block.find(u';', b);
      if (e == UStringView::npos) e = block.size();
      UString decl(block.substr(b, e - b));
      b = e + 1;
      size_t colon = decl.find(u':');
      if (colon == UString::npos) continue;
      UString name = LowerCase(Trim(UStringView(decl).substr(0, colon)));
      std::vector<UString> vals = SplitBlanks(LowerCase(Trim(UStringView(decl).substr(colon + 1))));
      if (vals.empty()) continue;
      if (name == u"size") {
        double w = -1, h = -1;
        int orient = 0;  // 1 portrait, 2 landscape
        for (const UString& v : vals) {
          double pt;
          if (v == u"landscape")
            orient = 2;
          else if (v == u"portrait")
            orient = 1;
          else if (const TNamedSheet* sheet = NamedSheet(v))
            w = sheet->Width, h = sheet->Height;
          else if (PageLengthPt(v, pt) && pt > 0)
            (w < 0 ? w : h) = pt;
        }
        if (w > 0 && h < 0) h = w;  // one length: a square sheet
        if (w > 0 && h > 0) {
          ASep->SetPageWidth(w);
          ASep->SetPageHeight(h);
        }
        if (orient) ASep->SetLandscape(orient == 2);
      } else if (name == u"margin" && vals.size() <= 4) {
        double m[4];
        bool ok = true;
        for (size_t i = 0; i < vals.size(); ++i) ok = ok && PageLengthPt(vals[i], m[i]);
        if (!ok) continue;
        // top, right, bottom, left as CSS spreads one to four values
        double top = m[0], right = vals.size() > 1 ? m[1] : m[0], bottom = vals.size() > 2 ? m[2] : m[0],
               left = vals.size() > 3 ? m[3] : right;
        ASep->SetMargTop(top);
        ASep->SetMargRight(right);
        ASep->SetMargBottom(bottom);
        ASep->SetMargLeft(left);
      } else if (name.rfind(u"margin-", 0) == 0 && vals.size() == 1) {
        double pt;
        if (!PageLengthPt(vals[0], pt)) continue;
        if (name == u"margin-top") ASep->SetMargTop(pt);
        if (name == u"margin-right") ASep->SetMargRight(pt);
        if (name == u"margin-bottom") ASep->SetMargBottom(pt);
        if (name == u"margin-left") ASep->SetMargLeft(pt);
      }
    }
  }
}

// One border side collected from CSS.
struct TSide {
  bool Added = false;
  double Width = 0.75;
  uint32_t Color = 0;
  TST_Border Style = stbNone;
  bool HasStyle = false;
  double Space = 0;
};

// Character, paragraph and border state saved around an element.
struct TState {
  std::unique_ptr<TQuarnCHPX> CHP;
  std::unique_ptr<TQuarnPAPX> PAP;
  std::array<TSide, 4> Borders;  // left, top, right, bottom
  bool Raw = false;
};

struct TOpenTable {
  TQuarnTable* Table;
  std::vector<std::pair<TQuarnTableCell*, int32_t>> RowSpans;  // cell, rows
};

}  // namespace

class THtmlWalker {
 public:
  THtmlWalker(TQuarnReadHTML& AOwner, TQuarnLogParas* AParas, bool AMainList)
      : FOwner(AOwner), FDoc(AOwner.Editor()), FParas(AParas), FMainList(AMainList) {
    FCHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
    FPAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
  }

  void Load(TStream& AStream, bool AAppend);

 private:
  // --- head ---------------------------------------------------------------------------------
  void ReadHead(TKivHtmlDOMNode* AHead);
  void ReadLinkedSheet(const TKivHtmlDOMNode* ALink);

  // --- walking --------------------------------------------------------------------------------
  void WalkChildren(TKivHtmlDOMNode* ANode);
  void Element(TKivHtmlDOMNode* ANode);
  // The elements that only change the character or paragraph look of what they hold; false for others.
  bool StyledElement(TKivHtmlDOMNode* ANode);
  void FontElement(TKivHtmlDOMNode* ANode);
  void Paragraph(TKivHtmlDOMNode* ANode);
  void Heading(TKivHtmlDOMNode* ANode, int ALevel);
  void Quote(TKivHtmlDOMNode* ANode);
  void Rule(TKivHtmlDOMNode* ANode);
  void Plain(TKivHtmlDOMNode* ANode, bool ANewPara = false);
  void Push();
  void Pop();
  void BeforeElement(TKivHtmlDOMNode* ANode, bool ANewPara);

  // --- CSS ------------------------------------------------------------------------------------
  void DoCSS(TKivHtmlDOMNode* ANode);
  void Lookup(TKivHtmlDOMNode* ANode, const TOqCSSSelector* AFirst,
              std::vector<const TOqCSSSelector*>& AKept);
  bool MatchCombinators(TKivHtmlDOMNode* ANode, const TOqCSSCombinator* AComb) const;
  void ApplySelector(const TOqCSSSelector* ASel);
  void ApplyPseudo(TKivHtmlDOMNode* ANode);
  void CollectCSSProps(TKivHtmlDOMNode* ANode);
  // One property of the element's style onto the character, paragraph or section properties.
  void ApplyCSSProp(uint8_t tag, TOqCSSProp id, const TOqCSSPropValue* v);
  bool CollectBorders();
  double ToPt(const TOqCSSPropValue* AValue) const;
  double FontSizeOf(const TOqCSSPropValue* AValue) const;
  double BorderWidthOf(const TOqCSSPropValue* AValue) const;
  void ApplyBorderSide(int ASide, const TOqCSSPropValue* AValue, int AKind);
  void ApplyBordersToPara();
  const TOqCSSPropValue* Prop(TOqCSSProp AId) const { return FCSSProps[AId]; }
  const TOqCSSPropValue* ElemProp(TOqCSSProp AId) const { return FElemCSSProps[AId]; }

  // --- text -----------------------------------------------------------------------------------
  TQuarnLogParas* Dest();
  TQuarnLogPara* CurPara();
  // The destination's last item when it is a paragraph this load may add to: never one the list
  // held before an append.
  TQuarnLogPara* LastPara(TQuarnLogParas* ADest) const;
  TQuarnLogPara* AddPara(TQuarnLogParas* ADest);
  TQuarnLogPara* TakeProps(TQuarnLogPara* APara);
  // A blank waiting in the pending text becomes plain text before a link starts, so it is not
  // taken into the link.
  void FlushBlank();
  void NewPara();
  void AddText(const UString& AText);
  void FlushText();
  void AddCharRun();

  // --- handlers -------------------------------------------------------------------------------
  void Table(TKivHtmlDOMNode* ANode);
  void Row(TKivHtmlDOMNode* ANode);
  void Cell(TKivHtmlDOMNode* ANode);
  void PostProcessTable(TOpenTable& AT);
  void List(TKivHtmlDOMNode* ANode);
  void ListItem(TKivHtmlDOMNode* ANode);
  void StartItemPara();
  void Image(TKivHtmlDOMNode* ANode);
  void Anchor(TKivHtmlDOMNode* ANode);
  // <ins> and <del>: the text inside is a tracked insertion or deletion.
  void Change(TKivHtmlDOMNode* ANode, bool ADeleted);
  // The run carries the change in hand, if any.
  TQuarnCharRun* Revised(TQuarnCharRun* ARun);
  TQuarnPicture* LoadPicture(const UString& ASrc);
  TQuarnPicture* ReadPicture(const UString& ASrc);

  bool Strict() const { return FOwner.FStrictHtml5; }
  // Attribute values keep their character references in the DOM; they are decoded here.
  UString Attr(const TKivHtmlDOMNode* ANode, UStringView AName) const {
    return TQuarnReadHTML::DecodeEntities(ANode->Attributes().FindValue(AName));
  }
  bool HasAttr(const TKivHtmlDOMNode* ANode, UStringView AName) const {
    return ANode->Attributes().Find(AName) != nullptr;
  }

  TQuarnReadHTML& FOwner;
  TQuarnLogDocEditor* FDoc;
  TQuarnLogParas* FParas;
  bool FMainList;
  // The page's margins before the body's own were added (from @page or the default page); NaN
  // until the body states a margin.
  std::array<double, 4> FPageMargins{std::nan(""), std::nan(""), std::nan(""), std::nan("")};
  TOqCSS FCSS;
  std::unique_ptr<TQuarnCHPX> FCHP;
  std::unique_ptr<TQuarnPAPX> FPAP;
  std::array<TSide, 4> FBorders;
  std::vector<TState> FStack;
  size_t FDepth = 0;
  std::array<const TOqCSSPropValue*, CSSPropCount + 1> FCSSProps{};
  std::array<const TOqCSSPropValue*, CSSPropCount + 1> FElemCSSProps{};
  std::vector<const TOqCSSSelector*> FPseudo;
  std::unique_ptr<TOqCSSSelector> FInline;
  UString FCurrText;
  bool FRaw = false;
  bool FAddParaOnCR = false;
  bool FNotDisp = false;
  bool FAbs = false;
  UString FBaseURL;
  UString FCurrURL;
  // The tracked change the text in hand belongs to (artUnknown for none), its author and time.
  TQuarnRevisionType FRevType = artUnknown;
  UString FRevAuthor;
  TDateTime FRevDate = 0;
  int32_t FRevIds = 0;
  std::vector<TOpenTable> FTables;
  // The numbering of each open list, set by its first item; nil before it.
  std::vector<TQuarnNumbering*> FListNums;
  // The number each open list starts at (<ol start>, <li value>), 0 for the usual start; taken by
  // the list's next first item.
  std::vector<int32_t> FListStarts;
  // The paragraph the open list item started; a block inside the item fills it first.
  TQuarnLogPara* FItemPara = nullptr;
  double FParentFontSize = 12;
  // Items of FParas that were there before this load (an append or a paste target): text is
  // never added to them.
  int32_t FFloor = 0;
  TQuarnParaStyle* HeadingStyle(int32_t ALevel);
  void HeaderFooter(TKivHtmlDOMNode* ANode, bool AFooter);
  // Whether a header or footer met here is the page's: not inside a table or list, nor when
  // reading into another list than the document's.
  bool PagePartsHere() const;

  // --- notes ------------------------------------------------------------------------------------
  // A note of the page: a link in the text to a place further on that links back to it (the form
  // our writer, LibreOffice, pandoc and word processors' filtered pages share), read as a real
  // note where its reference stands.
  struct TPageNote {
    std::vector<TKivHtmlDOMNode*> Blocks;  // what holds the note's text, in order
    bool Inside = false;                   // the children of Blocks[0] are the note (a list item)
    UString Back[2];                       // "#" + the reference's id and name: the back-links
    bool Endnote = false;
    bool Done = false;
  };
  void FindNotes(TKivHtmlDOMNode* ATop);
  void ReadNote(TPageNote& ANote);
  bool IsBackLink(const TKivHtmlDOMNode* AAnchor) const;
  // The note's blocks as they stand in the page: the list item, the division or the paragraphs.
  void WalkNote(const TPageNote& ANote);
  std::unordered_map<const TKivHtmlDOMNode*, TPageNote> FNotes;  // by reference anchor
  std::vector<const TKivHtmlDOMNode*> FNoteRefs;                 // the references in page order
  // The notes' blocks and the elements that held nothing else: the body's walk passes them by.
  std::unordered_set<const TKivHtmlDOMNode*> FSkip;
  bool FNoSkip = false;
  const TPageNote* FInNote = nullptr;
  // The note's first paragraph (holding its mark): the note's first block fills it.
  TQuarnLogPara* FNoteFirst = nullptr;
  // The look of the body element, which a note starts from wherever its reference stands.
  std::unique_ptr<TQuarnCHPX> FBodyCHP;
  std::unique_ptr<TQuarnPAPX> FBodyPAP;
};

// --- loading ------------------------------------------------------------------------------------

void THtmlWalker::Load(TStream& AStream, bool AAppend) {
  if (FMainList) FCHP->SetFontName(u"Times New Roman");
  TQuarnHtmlDOM dom(&FCSS);
  dom.LoadFromStreamHtml(AStream);
  TKivHtmlDOMNode* root = dom.HtmlRoot();
  TKivHtmlDOMNode* html = nullptr;
  TKivHtmlDOMNode* head = nullptr;
  TKivHtmlDOMNode* body = nullptr;
  for (int32_t i = 0; i < root->Count(); ++i)
    if (root->Items(i)->HtmlTag() == oqtHTML) {
      html = root->Items(i);
      break;
    }
  TKivHtmlDOMNode* top = html ? html : root;
  for (int32_t i = 0; i < top->Count(); ++i) {
    TKivHtmlDOMNode* n = top->Items(i);
    if (n->HtmlTag() == oqtHEAD && !head) head = n;
    if (n->HtmlTag() == oqtBODY && !body) body = n;
  }
  if (head) ReadHead(head);
  if (!FOwner.FDefaultCSS.Text().empty()) TOqCSSParser(&FCSS).Parse(FOwner.FDefaultCSS.Text());
  if (!FOwner.FExtraCSS.empty()) TOqCSSParser(&FCSS).Parse(FOwner.FExtraCSS);

  if (!AAppend && FMainList) FDoc->Clear();
  FFloor = AAppend || !FMainList ? FParas->Count() : 0;
  FindNotes(body ? body : top);
  Push();
  if (body) {
    BeforeElement(body, false);
    FBodyCHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
    FBodyCHP->Assign(FCHP.get(), FDoc->Styles());
    FBodyPAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
    FBodyPAP->Assign(FPAP.get(), FDoc->Styles());
    WalkChildren(body);
  } else {
    // A fragment without <html>/<body> (as pasted or appended text often is) still has text:
    // everything but the head is the body, the text before its first element included.
    if (!top->Content().empty()) AddText(top->Content());
    for (int32_t i = 0; i < top->Count(); ++i) {
      TKivHtmlDOMNode* c = top->Items(i);
      if (c->IsText()) {
        if (FAddParaOnCR && !OnlyWhite(c->Content())) NewPara();
        AddText(c->Content());
      } else if (c->HtmlTag() != oqtHEAD) {
        Element(c);
      }
    }
  }
  Pop();
  FlushText();
  // A note whose reference was not read as one (it stood in a header, say) keeps its text, as
  // paragraphs at the end.
  FNoSkip = true;
  for (const TKivHtmlDOMNode* r : FNoteRefs) {
    TPageNote& note = FNotes[r];
    if (note.Done) continue;
    note.Done = true;
    Push();
    FAddParaOnCR = true;
    WalkNote(note);
    Pop();
  }
  FNoSkip = false;
  FlushText();
}

void THtmlWalker::ReadHead(TKivHtmlDOMNode* AHead) {
  std::vector<const TKivHtmlDOMNode*> links;
  for (int32_t i = 0; i < AHead->Count(); ++i) {
    TKivHtmlDOMNode* n = AHead->Items(i);
    switch (n->HtmlTag()) {
      case oqtBASE:
        FBaseURL = Attr(n, u"href");
        break;
      case oqtLINK:
        if (!(FOwner.FOptions & arhoIgnoreCSS)) links.push_back(n);
        break;
      case oqtMETA: {
        UString cs = LowerCase(Trim(Attr(n, u"charset")));
        UString content = LowerCase(Attr(n, u"content"));
        size_t at = content.find(u"charset=");
        if (cs.empty() && at != UString::npos) {
          cs = content.substr(at + 8);
          cs = Trim(cs.substr(0, cs.find(u';')));
        }
        if (cs == u"utf-8") FOwner.FOptions |= arhoUtf8Decode;
        break;
      }
      case oqtSTYLE: {
        UString text = n->Content();
        for (int32_t k = 0; k < n->Count(); ++k)
          if (n->Items(k)->IsText()) text += n->Items(k)->Content();
        TOqCSSParser(&FCSS).Parse(text);
        if (FOwner.ModifyLayout() && FMainList) ReadPageRules(text, FDoc->SEP());
        break;
      }
      case oqtTITLE:
        FOwner.FTitle = TQuarnReadHTML::DecodeEntities(Trim(n->Content()));
        break;
      default:
        break;
    }
  }
  for (const TKivHtmlDOMNode* l : links) ReadLinkedSheet(l);
}

// A style sheet linked for all media or the screen, read from beside the page.
void THtmlWalker::ReadLinkedSheet(const TKivHtmlDOMNode* ALink) {
  if (!SameText(Trim(Attr(ALink, u"rel")), u"stylesheet")) return;
  UString media = LowerCase(Attr(ALink, u"media"));
  bool wanted = media.empty();
  size_t b = 0;
  while (!wanted && b <= media.size()) {
    size_t e = media.find(u',', b);
    if (e == UString::npos) e = media.size();
    UString m = Trim(UStringView(media).substr(b, e - b));
    wanted = m == u"all" || m == u"screen";
    b = e + 1;
  }
  if (!wanted || FOwner.FFilename.empty()) return;
  UString href = Attr(ALink, u"href");
  if (href.empty() || href.find(u"://") != UString::npos) return;
  std::filesystem::path p =
      std::filesystem::path(Utf16ToUtf8(FOwner.FFilename)).parent_path() / Utf16ToUtf8(href);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return;
  try {
    TOqCSSParser(&FCSS).LoadFromFile(p.string());
  } catch (const Exception&) {
    // an unreadable sheet is skipped like a missing one
  }
}

// --- property stack -------------------------------------------------------------------------------

void THtmlWalker::Push() {
  if (FDepth == FStack.size()) {
    TState s;
    s.CHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
    s.PAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
    FStack.push_back(std::move(s));
  }
  TState& s = FStack[FDepth++];
  s.CHP->Clear();
  s.CHP->Assign(FCHP.get(), FDoc->Styles());
  s.PAP->Clear();
  s.PAP->Assign(FPAP.get(), FDoc->Styles());
  s.Borders = FBorders;
  s.Raw = FRaw;
}

void THtmlWalker::Pop() {
  FlushText();
  TState& s = FStack[--FDepth];
  FCHP->Clear();
  FCHP->Assign(s.CHP.get(), FDoc->Styles());
  FPAP->Clear();
  FPAP->Assign(s.PAP.get(), FDoc->Styles());
  FBorders = s.Borders;
  FRaw = s.Raw;
}

// --- destination ----------------------------------------------------------------------------------

TQuarnLogParas* THtmlWalker::Dest() {
  if (FTables.empty()) return FParas;
  TQuarnTable* t = FTables.back().Table;
  if (t->Count() == 0) t->Add();
  TQuarnTableRow* row = t->GetRows(t->Count() - 1);
  if (row->Count() == 0) row->Add();
  return row->Items(row->Count() - 1)->Paras();
}

TQuarnLogPara* THtmlWalker::LastPara(TQuarnLogParas* ADest) const {
  if (ADest->Count() == 0 || (ADest == FParas && ADest->Count() <= FFloor)) return nullptr;
  TQuarnLogParaItem* last = ADest->Items(ADest->Count() - 1);
  return last->Type_() == alptPara ? last->AsPara() : nullptr;
}

TQuarnLogPara* THtmlWalker::CurPara() {
  TQuarnLogParas* d = Dest();
  TQuarnLogPara* p = LastPara(d);
  return p ? p : AddPara(d);
}

TQuarnLogPara* THtmlWalker::AddPara(TQuarnLogParas* ADest) {
  // Appended after its predecessor so that the list's automatic numbering continues the list;
  // the current properties must not drop the number the list gave it.
  TQuarnLogPara* p = ADest->AppendPara();
  return TakeProps(p);
}

TQuarnLogPara* THtmlWalker::TakeProps(TQuarnLogPara* APara) {
  // Exactly the current properties: nothing inherited from the paragraph before (its borders,
  // say) survives, only the number.
  TQuarnNumbering* num = APara->OwnPAPX() ? APara->OwnPAPX()->GetNumbering() : nullptr;
  if (APara->OwnPAPX()) APara->OwnPAPX()->Clear();
  if (FPAP->Count() > 0) APara->SetPAPX(FPAP.get());
  if (num && !APara->PAPX()->GetNumbering()) APara->PAPX()->SetNumbering(num);
  return APara;
}

void THtmlWalker::NewPara() {
  FlushText();
  TQuarnLogParas* d = Dest();
  // An empty paragraph at the end takes the new properties instead of staying behind blank.
  if (TQuarnLogPara* last = LastPara(d)) {
    if (last == FNoteFirst) {
      FNoteFirst = nullptr;
      TakeProps(last);
      FAddParaOnCR = false;
      return;
    }
    if (last == FItemPara && last->Runs()->Count() == 0) {
      TakeProps(last);
      FItemPara = nullptr;
      FAddParaOnCR = false;
      return;
    }
    bool numbered = last->OwnPAPX() && last->OwnPAPX()->GetNumbering();
    if (last->Runs()->Count() == 0 && !numbered && d->AutoNumbering() == anstNone) {
      last->SetPAPX(FPAP.get());
      FAddParaOnCR = false;
      return;
    }
  }
  AddPara(d);
  FAddParaOnCR = false;
}

void THtmlWalker::AddText(const UString& AText) {
  FCurrText += AText;
  FlushText();
}

void THtmlWalker::FlushText() {
  if (!FCurrText.empty()) AddCharRun();
}

void THtmlWalker::FlushBlank() {
  if (FCurrText != u" " || FRaw) return;
  FCurrText.clear();
  TQuarnLogPara* para = LastPara(Dest());
  if (!para) return;
  TQuarnCharRuns* runs = para->Runs();
  TQuarnCharRun* last = runs->Last();
  if (!last || last->Type_() == acrtBreak) return;
  UString lt = last->Text();
  if (lt.empty() || lt.back() == u' ') return;
  runs->Add(FCHP->Count() ? FCHP.get() : nullptr)->Append(u" ");
}

void THtmlWalker::AddCharRun() {
  if (FRaw) {
    UString text;
    text.swap(FCurrText);
    size_t b = 0;
    while (b <= text.size()) {
      size_t e = text.find(u'\n', b);
      UString line = TQuarnReadHTML::DecodeEntities(
          UStringView(text).substr(b, (e == UString::npos ? text.size() : e) - b));
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      TQuarnLogPara* p = CurPara();
      if (!line.empty()) Revised(p->Runs()->Add(FCHP->Count() ? FCHP.get() : nullptr))->Append(line);
      if (e == UString::npos) break;
      p->Runs()->AddBreak(acrbtLineBreak);
      b = e + 1;
    }
    return;
  }
  UString t = FCurrText;
  HtmlCheckText(t);
  t = CollapseBlanks(t);
  if (OnlyWhite(t)) {
    FCurrText = t.empty() ? UString() : UString(u" ");
    return;
  }
  FCurrText.clear();
  UString text = TQuarnReadHTML::DecodeEntities(t);
  TQuarnLogPara* p = CurPara();
  TQuarnCharRuns* runs = p->Runs();
  if (!text.empty() && text[0] == u' ') {
    // Bookmark and other markers take no room, nor does the empty run a note's reference leaves
    // behind it: the blank is judged by the text before them.
    auto empty = [](const TQuarnCharRun* r) {
      return r->Type_() == acrtLinked || (r->Type_() == acrtText && r->RawText().empty());
    };
    TQuarnCharRun* last = runs->Last();
    for (int32_t k = runs->Count() - 1; k > 0 && last && empty(last); --k) last = runs->Items(k - 1);
    if (last && empty(last)) last = nullptr;
    UString lt = last ? last->Text() : UString();
    if (!last || lt.empty() || lt.back() == u' ' || lt.back() == u'\u00A0' || last->Type_() == acrtBreak)
      text.erase(0, 1);
  }
  if (text.empty()) return;
  const TQuarnCHPX* chp = FCHP->Count() ? FCHP.get() : nullptr;
  if (!FCurrURL.empty()) {
    TQuarnHyperlinks* links = FDoc->Hyperlinks();
    TQuarnHyperlink* h;
    if (FCurrURL[0] == u'#') {
      h = links->Add(FCurrURL.substr(1), ahtBookmark);
    } else {
      UString url = FCurrURL;
      bool absolute = url.find(u"://") != UString::npos || url.rfind(u"mailto:", 0) == 0;
      if (!absolute && !FBaseURL.empty() && FBaseURL.find(u"://") != UString::npos) {
        UString base = FBaseURL;
        if (!url.empty() && url[0] != u'/' && base.back() != u'/')
          base = base.substr(0, base.rfind(u'/') + 1);
        url = base + url;
      }
      h = links->Add(url, ahtURL);
    }
    h->Use();
    Revised(runs->AddHyperlink(chp, h))->Append(text);
    return;
  }
  TQuarnCharRun* last = runs->Last();
  if (last && last->Type_() == acrtText && FRevType == artUnknown && !last->Revision()) {
    const TQuarnCHPX* lc = last->CHPX();
    if ((!lc && !chp) || (lc && chp && lc->Equal(chp))) {
      last->Append(text);
      return;
    }
  }
  Revised(runs->Add(chp))->Append(text);
}

// --- walking --------------------------------------------------------------------------------------

void THtmlWalker::WalkChildren(TKivHtmlDOMNode* ANode) {
  for (int32_t i = 0; i < ANode->Count(); ++i) {
    TKivHtmlDOMNode* c = ANode->Items(i);
    if (c->IsText()) {
      if (FAddParaOnCR && !OnlyWhite(c->Content())) NewPara();
      FCurrText += c->Content();
      FlushText();
    } else {
      Element(c);
    }
  }
}

void THtmlWalker::Plain(TKivHtmlDOMNode* ANode, bool ANewPara) {
  Push();
  BeforeElement(ANode, ANewPara);
  WalkChildren(ANode);
  Pop();
}

void THtmlWalker::BeforeElement(TKivHtmlDOMNode* ANode, bool ANewPara) {
  FNotDisp = false;
  FAbs = false;
  DoCSS(ANode);
  if (ANode->HtmlTag() == oqtSPAN) {
    TOqCSSValue d = Prop(oqcpDISPLAY) ? Prop(oqcpDISPLAY)->ValUnit : oqcvNONE;
    if (Prop(oqcpDISPLAY) && (d == oqcvBLOCK || d == oqcvINLINE_BLOCK)) ANewPara = true;
  }
  const UString& own = ANode->Content();
  if (ANewPara || (FAddParaOnCR && !own.empty() && !OnlyWhite(own))) NewPara();
  if (!own.empty()) AddText(own);
}

void THtmlWalker::Element(TKivHtmlDOMNode* ANode) {
  if (!FNoSkip && !FInNote && FSkip.count(ANode)) return;
  if (StyledElement(ANode)) return;
  const uint8_t tag = ANode->HtmlTag();
  switch (tag) {
    case oqtSCRIPT:
    case oqtNOSCRIPT:
    case oqtSTYLE:
    case oqtIFRAME:
    case oqtHEAD:
    case oqtTITLE:
      return;
    case oqtA:
      Anchor(ANode);
      return;
    case oqtINS:
    case oqtDEL:
      Change(ANode, tag == oqtDEL);
      return;
    case oqtBLOCKQUOTE:
      Push();
      FPAP->SetIndentLeft(30);
      FPAP->SetIndentRight(30);
      BeforeElement(ANode, true);
      WalkChildren(ANode);
      Pop();
      FAddParaOnCR = true;
      return;
    case oqtP:
      Paragraph(ANode);
      return;
    case oqtH1:
    case oqtH2:
    case oqtH3:
    case oqtH4:
    case oqtH5:
    case oqtH6:
      Heading(ANode, tag - oqtH1 + 1);
      return;
    case oqtPRE:
      Push();
      FlushText();
      FRaw = true;
      BeforeElement(ANode, true);
      WalkChildren(ANode);
      Pop();
      FAddParaOnCR = true;
      return;
    case oqtQ:
      Quote(ANode);
      return;
    case oqtBR: {
      FlushText();
      CurPara()->Runs()->AddBreak(acrbtLineBreak);
      UString after = Trim(ANode->Content());
      if (!after.empty()) AddText(after);
      return;
    }
    case oqtHR:
      Rule(ANode);
      return;
    case oqtDIV:
      // LibreOffice writes the page's header and footer as divisions titled so.
      if (const UString title = LowerCase(Trim(Attr(ANode, u"title")));
          (title == u"header" || title == u"footer") && PagePartsHere()) {
        HeaderFooter(ANode, title == u"footer");
        return;
      }
      Push();
      BeforeElement(ANode, false);
      if (!FNotDisp && !FAbs) WalkChildren(ANode);
      Pop();
      return;
    case oqtIMG:
      Image(ANode);
      return;
    case oqtUL:
    case oqtDIR:
    case oqtOL:
      List(ANode);
      return;
    case oqtLI:
      ListItem(ANode);
      return;
    case oqtTABLE:
      Table(ANode);
      return;
    case oqtTR:
      Row(ANode);
      return;
    case oqtTD:
    case oqtTH:
      Cell(ANode);
      return;
    case oqtBASE:
      FBaseURL = Attr(ANode, u"href");
      return;
    case oqtHEADER:
    case oqtFOOTER:
      HeaderFooter(ANode, tag == oqtFOOTER);
      return;
    default:
      Plain(ANode);
      return;
  }
}

bool THtmlWalker::StyledElement(TKivHtmlDOMNode* ANode) {
  auto styled = [&](auto&& apply) {
    Push();
    apply();
    BeforeElement(ANode, false);
    WalkChildren(ANode);
    Pop();
    return true;
  };
  switch (ANode->HtmlTag()) {
    case oqtB:
    case oqtSTRONG:
      return styled([&] { FCHP->SetBold(true); });
    case oqtI:
    case oqtDFN:
    case oqtEM:
    case oqtCITE:
    case oqtVAR:
      return styled([&] { FCHP->SetItalic(true); });
    case oqtCODE:
    case oqtTT:
    case oqtKBD:
    case oqtSAMP:
      return styled([&] { FCHP->SetFontName(u"Courier New"); });
    case oqtS:
    case oqtSTRIKE:
      return styled([&] { FCHP->SetStrikeThrough(true); });
    case oqtU:
      return styled([&] { FCHP->SetUnderline(oqcuSingle); });
    case oqtMARK:
      return styled([&] { FCHP->SetFillColor(0xFFFF00); });
    case oqtSUB:
      return styled([&] { FCHP->SetSubSuperscript(oqcssSubscript); });
    case oqtSUP:
      return styled([&] { FCHP->SetSubSuperscript(oqcssSuperscript); });
    case oqtBIG:
      return styled([&] {
        if (!Strict()) FCHP->SetSize(FCHP->Size() * 1.25);
      });
    case oqtSMALL:
      return styled([&] { FCHP->SetSize(FCHP->Size() * 0.75); });
    case oqtFONT:
      return styled([&] {
        if (!Strict()) FontElement(ANode);
      });
    case oqtCENTER:
      return styled([&] {
        if (!Strict()) FPAP->SetAlignment(oqptaCenter);
      });
    case oqtBDO:
      return styled([&] {
        if (SameText(Attr(ANode, u"dir"), u"rtl")) FCHP->SetRTL(true);
      });
    default:
      return false;
  }
}

void THtmlWalker::FontElement(TKivHtmlDOMNode* ANode) {
  uint32_t color;
  if (AttrColor(Attr(ANode, u"color"), color)) FCHP->SetColor(color);
  UString face = Attr(ANode, u"face");
  if (!face.empty()) FCHP->SetFontName(LowerCase(face));
  if (HasAttr(ANode, u"size")) {
    static constexpr double sizes[] = {8, 10, 12, 13.5, 18, 24, 36};
    int64_t n;
    if (!ParseInt(Attr(ANode, u"size"), n)) n = 3;
    n = std::clamp<int64_t>(n, 1, 7);
    FCHP->SetSize(sizes[n - 1]);
  }
}

void THtmlWalker::Paragraph(TKivHtmlDOMNode* ANode) {
  FAddParaOnCR = false;
  Push();
  if (!Strict() && HasAttr(ANode, u"align")) {
    UString a = LowerCase(Trim(Attr(ANode, u"align")));
    FPAP->SetAlignment(a == u"right"     ? oqptaRight
                       : a == u"center"  ? oqptaCenter
                       : a == u"justify" ? oqptaJustify
                                         : oqptaLeft);
  }
  BeforeElement(ANode, true);
  WalkChildren(ANode);
  Pop();
  FAddParaOnCR = true;
}

void THtmlWalker::Heading(TKivHtmlDOMNode* ANode, int ALevel) {
  static constexpr double sizes[] = {24, 18, 13.5, 12, 10, 8};
  Push();
  // The heading styles carry the outline (contents, navigation, the headings of a DOCX
  // written from the page); the page's own look is kept as direct formatting over them.
  FPAP->SetStyle(HeadingStyle(ALevel));
  FCHP->SetBold(true);
  DoCSS(ANode);
  if (!Prop(oqcpFONT_SIZE)) FCHP->SetSize(sizes[ALevel - 1]);
  if (!Prop(oqcpCOLOR)) FCHP->SetColor(FCHP->Color());
  NewPara();
  if (!ANode->Content().empty()) AddText(ANode->Content());
  WalkChildren(ANode);
  Pop();
  FAddParaOnCR = true;
}

void THtmlWalker::Quote(TKivHtmlDOMNode* ANode) {
  Push();
  DoCSS(ANode);
  AddText(u"\"");
  if (!ANode->Content().empty()) AddText(ANode->Content());
  WalkChildren(ANode);
  FCurrText += u"&quot;";
  FlushText();
  Pop();
}

// A line across the page: an empty paragraph with a bottom border.
void THtmlWalker::Rule(TKivHtmlDOMNode* ANode) {
  Push();
  DoCSS(ANode);
  NewPara();
  TQuarnLogPara* p = CurPara();
  double h = 1.5;
  double v;
  if (ParseDouble(Attr(ANode, u"size"), v) && v > 0 && v < 100) h = v;
  p->PAPX()->AddBorderBottom()->SetVals(h * 0.5, 0x808080, stbSingle, 0);
  Pop();
  FAddParaOnCR = true;
  if (!ANode->Content().empty()) AddText(ANode->Content());
}

// --- CSS ------------------------------------------------------------------------------------------

void THtmlWalker::DoCSS(TKivHtmlDOMNode* ANode) {
  FlushText();
  FCSSProps.fill(nullptr);
  FElemCSSProps.fill(nullptr);
  FPseudo.clear();
  FInline.reset();
  if (FOwner.FOptions & arhoIgnoreCSS) return;
  UString tag(Utf8ToUtf16(QuarnHTagName(ANode->HtmlTag())));
  if (ANode->HtmlTag() == QuarnHTagNotFound) tag = ANode->QName();
  std::vector<const TOqCSSSelector*> kept;
  Lookup(ANode, FCSS.GetSelector(tag), kept);
  for (const UString& cls : SplitBlanks(Attr(ANode, u"class"))) {
    const TOqCSSSelector* s = FCSS.GetSelector(tag + u"." + cls);
    Lookup(ANode, s ? s : FCSS.GetSelector(u"." + cls), kept);
  }
  for (const UString& id : SplitBlanks(Attr(ANode, u"id"))) {
    const TOqCSSSelector* s = FCSS.GetSelector(tag + u"#" + id);
    Lookup(ANode, s ? s : FCSS.GetSelector(u"#" + id), kept);
  }
  for (const TOqCSSSelector* s : kept) {
    if (s->FPseudo != acptNone)
      FPseudo.push_back(s);
    else
      ApplySelector(s);
  }
  ApplyPseudo(ANode);
  if (HasAttr(ANode, u"style")) {
    FInline = OqCSSParseInline(Attr(ANode, u"style"));
    ApplySelector(FInline.get());
  }
  CollectCSSProps(ANode);
}

void THtmlWalker::Lookup(TKivHtmlDOMNode* ANode, const TOqCSSSelector* AFirst,
                         std::vector<const TOqCSSSelector*>& AKept) {
  for (const TOqCSSSelector* s = AFirst; s; s = s->FLinked.get()) {
    if (!s->FCombinator) {
      if (s->FPseudo == acptNone)
        ApplySelector(s);
      else
        FPseudo.push_back(s);
    } else if (MatchCombinators(ANode, s->FCombinator.get())) {
      AKept.push_back(s);
    }
  }
}

bool THtmlWalker::MatchCombinators(TKivHtmlDOMNode* ANode, const TOqCSSCombinator* AComb) const {
  TKivHtmlDOMNode* cur = ANode;
  for (const TOqCSSCombinator* c = AComb; c; c = c->FParent.get()) {
    TKivHtmlDOMNode* next = nullptr;
    switch (c->FType) {
      case acctDescendant:
        switch (c->FSelType) {
          case acstElement:
            next = cur->FindParent(c->FTag);
            break;
          case acstClass:
            next = cur->FindParentWithClass(LowerCase(c->FName));
            break;
          case acstId:
            next = cur->FindParentWithId(c->FName);
            break;
          case acstElementClass:
          case acstElementId: {
            char16_t sep = c->FSelType == acstElementClass ? u'.' : u'#';
            UStringView attr = c->FSelType == acstElementClass ? u"class" : u"id";
            UString tagName(Utf8ToUtf16(QuarnHTagName(c->FTag)));
            for (TKivHtmlDOMNode* p = cur->FindParent(c->FTag); p && !next; p = p->FindParent(c->FTag))
              for (const UString& n : SplitBlanks(p->Attributes().FindValue(attr)))
                if (tagName + sep + n == c->FName) {
                  next = p;
                  break;
                }
            break;
          }
        }
        break;
      case acctChild:
        next = cur->HtmlParent();
        if (next && next->HtmlTag() != c->FTag) next = nullptr;
        break;
      case acctAdjSibling:
        next = cur->PrevSiblingNotText();
        if (next && next->HtmlTag() != c->FTag) next = nullptr;
        break;
      case acctSibling: {
        TKivHtmlDOMNode* parent = cur->HtmlParent();
        if (!parent) break;
        for (int32_t i = 0; i < parent->Count() && parent->Items(i) != cur; ++i)
          if (parent->Items(i)->HtmlTag() == c->FTag && !parent->Items(i)->IsText()) {
            next = parent->Items(i);
            break;
          }
        break;
      }
    }
    if (!next) return false;
    cur = next;
  }
  return true;
}

void THtmlWalker::ApplySelector(const TOqCSSSelector* ASel) {
  const TOqCSSProperties& props = ASel->Props();
  for (int32_t i = 0; i < props.Count(); ++i) {
    const TOqCSSPropValue* v = props.Items(i);
    if (v->PropId < FCSSProps.size()) FCSSProps[v->PropId] = v;
  }
}

void THtmlWalker::ApplyPseudo(TKivHtmlDOMNode* ANode) {
  for (const TOqCSSSelector* s : FPseudo) {
    bool isLink = ANode->HtmlTag() == oqtA && HasAttr(ANode, u"href");
    const TOqCSSPropValue* color = s->Props().Find(oqcpCOLOR);
    switch (s->FPseudo) {
      case acptHover:
        if (isLink && color) FCHP->SetColorHLinkHoover(static_cast<uint32_t>(color->ValInt));
        break;
      case acptVisited:
        if (color) FCHP->SetColorHLinkVisited(static_cast<uint32_t>(color->ValInt));
        break;
      case acptLink:
        if (isLink) ApplySelector(s);
        break;
      case acptNthChild: {
        // Counted from 1 as in CSS, while the DOM numbers element children from 0.
        int64_t n;
        if (ParseInt(s->FArgument, n) && n == ANode->Index() + 1) ApplySelector(s);
        break;
      }
      default:
        break;
    }
  }
}

double THtmlWalker::ToPt(const TOqCSSPropValue* AValue) const {
  if (!AValue) return 0;
  double v = AValue->ValFloat;
  if (AValue->ValUnit == oqcvLENGTH) {
    if (AValue->SubUnit == oqcuEM) return v * FParentFontSize;
    return CSSGetPtSizeByUnit(v, AValue->SubUnit, FParentFontSize, 96);
  }
  if (AValue->ValUnit == oqcvDEFAULTVAL || AValue->ValUnit == oqcvPERCENT)
    return AValue->ValType == acvtFloat ? v : AValue->ValInt;
  return 0;
}

// Keyword sizes follow the browsers' scale (medium = 12 points); smaller and larger step by
// the factor 1.2 between neighbouring keywords.
double THtmlWalker::FontSizeOf(const TOqCSSPropValue* AValue) const {
  switch (AValue->ValUnit) {
    case oqcvXX_SMALL:
      return 7.5;
    case oqcvX_SMALL:
      return 7.5 * 1.2;
    case oqcvSMALL:
      return 10;
    case oqcvMEDIUM:
      return 12;
    case oqcvLARGE:
      return 13.5;
    case oqcvX_LARGE:
      return 18;
    case oqcvXX_LARGE:
      return 24;
    case oqcvSMALLER:
      return FParentFontSize * 5 / 6;
    case oqcvLARGER:
      return FParentFontSize * 1.2;
    default:
      return ToPt(AValue);
  }
}

double THtmlWalker::BorderWidthOf(const TOqCSSPropValue* AValue) const {
  switch (AValue->ValUnit) {
    case oqcvTHIN:
      return 0.75;
    case oqcvMEDIUM:
      return 2.25;
    case oqcvTHICK:
      return 3.75;
    default:
      return ToPt(AValue);
  }
}

TST_Border BorderStyleOf(TOqCSSValue v) {
  switch (v) {
    case oqcvSOLID:
      return stbSingle;
    case oqcvDOTTED:
      return stbDotted;
    case oqcvDASHED:
      return stbDashed;
    case oqcvDOUBLE:
      return stbDouble;
    case oqcvGROOVE:
    case oqcvRIDGE:
    case oqcvINSET:
    case oqcvOUTSET:
      return stbThick;
    default:
      return stbNone;
  }
}

// AKind: 0 width, 1 colour, 2 style.
void THtmlWalker::ApplyBorderSide(int ASide, const TOqCSSPropValue* AValue, int AKind) {
  TSide& s = FBorders[ASide];
  s.Added = true;
  if (AKind == 0) {
    s.Width = BorderWidthOf(AValue);
  } else if (AKind == 1) {
    if (AValue->ValUnit == oqcvCOLOR && AValue->ValInt >= 0) s.Color = static_cast<uint32_t>(AValue->ValInt);
  } else {
    s.Style = BorderStyleOf(AValue->ValUnit);
    s.HasStyle = true;
  }
}

void THtmlWalker::CollectCSSProps(TKivHtmlDOMNode* ANode) {
  uint8_t tag = ANode->HtmlTag();
  FParentFontSize = FCHP->Size() > 0 ? FCHP->Size() : 12;
  static constexpr TOqCSSProp kept[] = {oqcpFLOAT,        oqcpHEIGHT,         oqcpLIST_STYLE_TYPE,
                                        oqcpPADDING_LEFT, oqcpVERTICAL_ALIGN, oqcpWIDTH};
  for (TOqCSSProp p : kept) FElemCSSProps[p] = FCSSProps[p];
  for (size_t id = 0; id < FCSSProps.size(); ++id) {
    const TOqCSSPropValue* v = FCSSProps[id];
    if (!v) continue;
    ApplyCSSProp(tag, static_cast<TOqCSSProp>(id), v);
  }
  // Borders of a table or cell belong to it, not to the paragraphs inside.
  if (CollectBorders() && tag != oqtTD && tag != oqtTH && tag != oqtTABLE) ApplyBordersToPara();
}

void THtmlWalker::ApplyCSSProp(uint8_t tag, TOqCSSProp id, const TOqCSSPropValue* v) {
  switch (id) {
    case oqcpBACKGROUND_COLOR:
      if (v->ValUnit != oqcvCOLOR || v->ValInt < 0) break;
      if (tag == oqtSPAN)
        FCHP->SetFillColor(static_cast<uint32_t>(v->ValInt));
      else if (tag == oqtTD || tag == oqtTH)
        FElemCSSProps[id] = v;
      else
        FPAP->AddShade()->SetFill(TQuarnThemeColor{static_cast<uint32_t>(v->ValInt)});
      break;
    case oqcpFONT_WEIGHT:
      // Numeric weights from 600 up are bold, as are "bold" and "bolder".
      FCHP->SetBold(v->ValUnit == oqcvBOLD || v->ValUnit == oqcvBOLDER || v->ValUnit == oqcv600 ||
                    v->ValUnit == oqcv700 || v->ValUnit == oqcv800 || v->ValUnit == oqcv900 ||
                    (v->ValType == acvtFloat && v->ValFloat >= 600));
      break;
    case oqcpFONT_STYLE:
      FCHP->SetItalic(v->ValUnit == oqcvITALIC || v->ValUnit == oqcvOBLIQUE);
      break;
    case oqcpTEXT_DECORATION:
      if (v->ValUnit == oqcvLINE_THROUGH) FCHP->SetStrikeThrough(true);
      if (v->ValUnit == oqcvUNDERLINE) FCHP->SetUnderline(oqcuSingle);
      if (v->ValUnit == oqcvNONE) {
        FCHP->SetUnderline(oqcuNone);
        FCHP->SetStrikeThrough(false);
      }
      break;
    case oqcpFONT_SIZE: {
      if (v->ValUnit == oqcvPERCENT) {
        if (v->ValFloat > 0) FCHP->SetSize(FParentFontSize * v->ValFloat / 100);
        break;
      }
      double pt = FontSizeOf(v);
      if (pt > 0 && pt < 1638) FCHP->SetSize(pt);
      break;
    }
    case oqcpFONT_FAMILY: {
      // The first family of the list: the one the page prefers.
      UString f = v->ValStr;
      f = Trim(UStringView(f).substr(0, f.find(u',')));
      if (f.size() >= 2 && (f[0] == u'"' || f[0] == u'\'') && f.back() == f[0]) f = f.substr(1, f.size() - 2);
      if (!f.empty()) FCHP->SetFontName(f);
      break;
    }
    case oqcpCOLOR:
      if (v->ValUnit == oqcvCOLOR && v->ValInt >= 0) FCHP->SetColor(static_cast<uint32_t>(v->ValInt));
      break;
    case oqcpTEXT_TRANSFORM:
      if (v->ValUnit == oqcvLOWERCASE) FCHP->SetSmallCaps(true);
      if (v->ValUnit == oqcvUPPERCASE) FCHP->SetAllCaps(true);
      break;
    case oqcpTEXT_ALIGN:
      FPAP->SetAlignment(v->ValUnit == oqcvCENTER    ? oqptaCenter
                         : v->ValUnit == oqcvJUSTIFY ? oqptaJustify
                         : v->ValUnit == oqcvRIGHT   ? oqptaRight
                                                     : oqptaLeft);
      break;
    case oqcpMARGIN_LEFT:
    case oqcpMARGIN_TOP:
    case oqcpMARGIN_RIGHT:
    case oqcpMARGIN_BOTTOM: {
      double pt = ToPt(v);
      if (!std::isfinite(pt) || std::fabs(pt) > 10000) break;
      if (tag == oqtBODY) {
        // The body's margins indent its text inside the page, as a printed page shows it: they
        // come on top of the page's margins (from @page or the default page), never in their
        // place. "auto" (centring a column on a screen) is no length and adds nothing.
        if (!FOwner.ModifyLayout() || !FMainList || pt < 0) break;
        TQuarnSEP* sep = FDoc->SEP();
        const int side = id == oqcpMARGIN_LEFT    ? 0
                         : id == oqcpMARGIN_TOP   ? 1
                         : id == oqcpMARGIN_RIGHT ? 2
                                                  : 3;
        double& page = FPageMargins[static_cast<size_t>(side)];
        if (std::isnan(page))
          page = side == 0   ? sep->GetMargLeft()
                 : side == 1 ? sep->GetMargTop()
                 : side == 2 ? sep->GetMargRight()
                             : sep->GetMargBottom();
        if (side == 0) sep->SetMargLeft(page + pt);
        if (side == 1) sep->SetMargTop(page + pt);
        if (side == 2) sep->SetMargRight(page + pt);
        if (side == 3) sep->SetMargBottom(page + pt);
      } else {
        if (id == oqcpMARGIN_LEFT) FPAP->SetIndentLeft(pt);
        if (id == oqcpMARGIN_RIGHT) FPAP->SetIndentRight(pt);
        if (id == oqcpMARGIN_TOP) FPAP->SetSpaceBefore(std::max(0.0, pt));
        if (id == oqcpMARGIN_BOTTOM) FPAP->SetSpaceAfter(std::max(0.0, pt));
      }
      break;
    }
    case oqcpTEXT_INDENT: {
      double pt = ToPt(v);
      if (!std::isfinite(pt) || std::fabs(pt) > 10000) break;
      if (pt >= 0)
        FPAP->SetIndentFirstLine(pt);
      else
        FPAP->SetIndentHanging(-pt);
      break;
    }
    case oqcpLINE_HEIGHT:
      if (v->ValUnit == oqcvPERCENT && v->ValFloat > 0 && v->ValFloat < 10000) {
        FPAP->SetLineSpacingType(aplstMultiple);
        FPAP->SetLineSpacing(v->ValFloat / 100);
      }
      break;
    case oqcpPOSITION:
      if ((FOwner.FOptions & arhoIgnoreAbsoluteElements) &&
          (v->ValUnit == oqcvABSOLUTE || v->ValUnit == oqcvFIXED))
        FAbs = true;
      break;
    case oqcpDISPLAY:
      if (v->ValUnit == oqcvNONE) FNotDisp = true;
      break;
    default:
      break;
  }
}

// Borders: shorthand groups (items 1-4 as in CSS), then single sides, then paddings; true when the
// element has any.
bool THtmlWalker::CollectBorders() {
  bool anyBorder = false;
  static constexpr TOqCSSProp groups[3][4] = {
      {oqcpBORDER_ALL_WIDTH_1, oqcpBORDER_ALL_WIDTH_2, oqcpBORDER_ALL_WIDTH_3, oqcpBORDER_ALL_WIDTH_4},
      {oqcpBORDER_ALL_COLOR_1, oqcpBORDER_ALL_COLOR_2, oqcpBORDER_ALL_COLOR_3, oqcpBORDER_ALL_COLOR_4},
      {oqcpBORDER_ALL_STYLE_1, oqcpBORDER_ALL_STYLE_2, oqcpBORDER_ALL_STYLE_3, oqcpBORDER_ALL_STYLE_4}};
  for (int kind = 0; kind < 3; ++kind) {
    const TOqCSSPropValue* items[4];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
      items[k] = FCSSProps[groups[kind][k]];
      if (items[k]) n = k + 1;
    }
    if (n == 0) continue;
    for (int k = 0; k < n; ++k)
      if (!items[k]) items[k] = items[0];
    // top, right, bottom, left of CSS onto our left, top, right, bottom
    const TOqCSSPropValue *top = items[0], *right = n > 1 ? items[1] : items[0],
                          *bottom = n > 2 ? items[2] : items[0], *left = n > 3 ? items[3] : right;
    ApplyBorderSide(0, left, kind);
    ApplyBorderSide(1, top, kind);
    ApplyBorderSide(2, right, kind);
    ApplyBorderSide(3, bottom, kind);
    anyBorder = true;
  }
  static constexpr TOqCSSProp sides[3][4] = {
      {oqcpBORDER_LEFT_WIDTH, oqcpBORDER_TOP_WIDTH, oqcpBORDER_RIGHT_WIDTH, oqcpBORDER_BOTTOM_WIDTH},
      {oqcpBORDER_LEFT_COLOR, oqcpBORDER_TOP_COLOR, oqcpBORDER_RIGHT_COLOR, oqcpBORDER_BOTTOM_COLOR},
      {oqcpBORDER_LEFT_STYLE, oqcpBORDER_TOP_STYLE, oqcpBORDER_RIGHT_STYLE, oqcpBORDER_BOTTOM_STYLE}};
  for (int kind = 0; kind < 3; ++kind)
    for (int side = 0; side < 4; ++side)
      if (const TOqCSSPropValue* v = FCSSProps[sides[kind][side]]) {
        ApplyBorderSide(side, v, kind);
        anyBorder = true;
      }
  static constexpr TOqCSSProp pads[4] = {oqcpPADDING_LEFT, oqcpPADDING_TOP, oqcpPADDING_RIGHT,
                                         oqcpPADDING_BOTTOM};
  for (int side = 0; side < 4; ++side) {
    const TOqCSSPropValue* v = FCSSProps[pads[side]];
    if (!v) continue;
    double pt = ToPt(v);
    if (!std::isfinite(pt) || pt < 0 || pt > 10000) continue;
    for (TSide& s : FBorders) s.Added = true;
    FBorders[side].Space = pt;
    if (side == 0) FPAP->SetIndentLeft(FPAP->IndentLeft() + pt);
    if (side == 2) FPAP->SetIndentRight(FPAP->IndentRight() + pt);
    anyBorder = true;
  }
  return anyBorder;
}

void THtmlWalker::ApplyBordersToPara() {
  for (int side = 0; side < 4; ++side) {
    TSide& s = FBorders[side];
    if (s.Added && (!s.HasStyle || s.Style == stbNone)) s = TSide();
  }
  for (int side = 0; side < 4; ++side) {
    const TSide& s = FBorders[side];
    if (!s.Added) continue;
    TQuarnDocPropBorder* b = side == 0   ? FPAP->AddBorderLeft()
                             : side == 1 ? FPAP->AddBorderTop()
                             : side == 2 ? FPAP->AddBorderRight()
                                         : FPAP->AddBorderBottom();
    b->SetVals(s.Width, s.Color, s.Style, s.Space);
  }
}

// --- tables -----------------------------------------------------------------------------------------

void THtmlWalker::Table(TKivHtmlDOMNode* ANode) {
  int32_t first = 0;
  if (ANode->Count() > 0 && ANode->Items(0)->HtmlTag() == oqtCAPTION) {
    Push();
    FPAP->SetAlignment(oqptaCenter);
    FPAP->SetSpaceAfter(0);
    BeforeElement(ANode->Items(0), true);
    WalkChildren(ANode->Items(0));
    Pop();
    first = 1;
  }
  FlushText();
  TQuarnTable* t = Dest()->AddTable();
  TQuarnTAPX* tapx = t->TAPX();
  tapx->SetCellMargLeft(0);
  tapx->SetCellMargRight(0);
  tapx->SetWidthType(atwtPercent);
  tapx->SetWidth(1);
  if (!Strict() && HasAttr(ANode, u"width")) {
    UString w = Trim(Attr(ANode, u"width"));
    double v;
    if (!w.empty() && w.back() == u'%') {
      if (ParseDouble(UStringView(w).substr(0, w.size() - 1), v))
        tapx->SetWidth(std::clamp(v / 100, 0.001, 1.0));
    } else if (ParseDouble(w, v) && v > 0 && v < 100000) {
      tapx->SetWidthType(atwtPoints);
      tapx->SetWidth(v * 72 / 96);
    }
  }
  tapx->SetDefaultBorders();
  FTables.push_back({t, {}});
  Push();
  FBorders = {};
  DoCSS(ANode);
  FAddParaOnCR = false;
  if (!ANode->Content().empty() && !OnlyWhite(ANode->Content())) AddText(ANode->Content());
  for (int32_t i = first; i < ANode->Count(); ++i) {
    TKivHtmlDOMNode* c = ANode->Items(i);
    if (!c->IsText()) Element(c);
  }
  Pop();
  TOpenTable open = std::move(FTables.back());
  FTables.pop_back();
  PostProcessTable(open);
  FAddParaOnCR = true;
}

void THtmlWalker::Row(TKivHtmlDOMNode* ANode) {
  if (FTables.empty()) {
    WalkChildren(ANode);
    return;
  }
  Push();
  DoCSS(ANode);
  TQuarnTableRow* row = FTables.back().Table->Add();
  if (const TOqCSSPropValue* h = ElemProp(oqcpHEIGHT)) {
    double pt = ToPt(h);
    if (pt > 0 && pt < 20000) row->SetAHeight(pt);
  }
  for (int32_t i = 0; i < ANode->Count(); ++i) {
    TKivHtmlDOMNode* c = ANode->Items(i);
    if (!c->IsText()) Element(c);
  }
  Pop();
}

void THtmlWalker::Cell(TKivHtmlDOMNode* ANode) {
  if (FTables.empty()) {
    WalkChildren(ANode);
    return;
  }
  Push();
  FPAP->SetAlignment(oqptaLeft);
  TOpenTable& open = FTables.back();
  TQuarnTable* t = open.Table;
  if (t->Count() == 0) t->Add();
  TQuarnTableRow* row = t->GetRows(t->Count() - 1);
  if (row->Count() >= TQuarnReadHTML::MaxColSpan) {
    // Beyond the widest table we build, the cell's content joins the last cell.
    WalkChildren(ANode);
    Pop();
    return;
  }
  TQuarnTableCell* cell = row->Add();
  int64_t n;
  if (ParseInt(Attr(ANode, u"rowspan"), n) && n > 1)
    open.RowSpans.emplace_back(cell, static_cast<int32_t>(std::min<int64_t>(n, TQuarnReadHTML::MaxRowSpan)));
  if (ParseInt(Attr(ANode, u"colspan"), n) && n > 1)
    cell->SetGridSpan(static_cast<int32_t>(std::min<int64_t>(n, TQuarnReadHTML::MaxColSpan)));
  FBorders = {};
  FAddParaOnCR = false;
  BeforeElement(ANode, false);
  for (int side = 0; side < 4; ++side) {
    const TSide& b = FBorders[side];
    if (!b.Added || !b.HasStyle || b.Style == stbNone) continue;
    TQuarnTableCellProps* props = cell->Props();
    TQuarnDocPropBorder* mb = side == 0   ? props->AddBorderLeft()
                              : side == 1 ? props->AddBorderTop()
                              : side == 2 ? props->AddBorderRight()
                                          : props->AddBorderBottom();
    mb->SetVals(b.Width, b.Color, b.Style, b.Space);
  }
  FBorders = {};
  bool cssWidth = false, cssHeight = false, cssVAlign = false;
  if (const TOqCSSPropValue* h = ElemProp(oqcpHEIGHT)) {
    double pt = ToPt(h);
    cssHeight = true;
    if (pt > 0 && pt < 20000 && pt > row->AHeight()) row->SetAHeight(pt);
  }
  if (const TOqCSSPropValue* w = ElemProp(oqcpWIDTH)) {
    cssWidth = true;
    if (w->ValUnit == oqcvPERCENT) {
      if (w->ValFloat > 0) cell->SetPcWidth(std::min(1.0, w->ValFloat / 100.0));
    } else {
      double pt = ToPt(w);
      if (pt > 0 && pt < 20000) cell->SetWidth(pt);
    }
  }
  if (const TOqCSSPropValue* bg = ElemProp(oqcpBACKGROUND_COLOR))
    cell->SetFillColor(static_cast<uint32_t>(bg->ValInt));
  cell->SetAlignVert(atcavCenter);
  if (const TOqCSSPropValue* va = ElemProp(oqcpVERTICAL_ALIGN)) {
    cssVAlign = true;
    if (va->ValUnit == oqcvBOTTOM || va->ValUnit == oqcvTEXT_BOTTOM) cell->SetAlignVert(atcavBottom);
    if (va->ValUnit == oqcvTOP || va->ValUnit == oqcvTEXT_TOP) cell->SetAlignVert(atcavTop);
  }
  if (!Strict()) {
    TKivDOMAttributes& attrs = ANode->Attributes();
    for (int32_t i = 0; i < attrs.Count(); ++i) {
      UString name = LowerCase(attrs.GetItems(i)->Name());
      const UString& value = attrs.GetItems(i)->Value();
      double v;
      if (name == u"align") {
        UString a = LowerCase(Trim(value));
        FPAP->SetAlignment(a == u"right"     ? oqptaRight
                           : a == u"center"  ? oqptaCenter
                           : a == u"justify" ? oqptaJustify
                                             : oqptaLeft);
        if (cell->Paras()->Count() > 0 && cell->Paras()->Items(0)->Type_() == alptPara)
          cell->Paras()->Items(0)->AsPara()->SetPAPX(FPAP.get());
      } else if (name == u"bgcolor") {
        uint32_t c;
        if (AttrColor(value, c)) cell->SetFillColor(c);
      } else if (name == u"height" && !cssHeight) {
        if (value.find(u'%') == UString::npos && ParseDouble(value, v) && v > 0 && v < 20000 &&
            v * 72 / 96 > row->AHeight())
          row->SetAHeight(v * 72 / 96);
      } else if (name == u"nowrap") {
        FPAP->SetNoWrap(true);
      } else if (name == u"valign" && !cssVAlign) {
        UString a = LowerCase(Trim(value));
        if (a == u"top") cell->SetAlignVert(atcavTop);
        if (a == u"middle") cell->SetAlignVert(atcavCenter);
        if (a == u"bottom" || a == u"baseline") cell->SetAlignVert(atcavBottom);
      } else if (name == u"width" && !cssWidth) {
        UString w = Trim(value);
        if (!w.empty() && w.back() == u'%') {
          if (ParseDouble(UStringView(w).substr(0, w.size() - 1), v) && v > 0)
            cell->SetPcWidth(std::min(1.0, v / 100));
        } else if (ParseDouble(w, v) && v > 0 && v < 100000) {
          cell->SetWidth(v * 72 / 96);
        }
      }
    }
  }
  WalkChildren(ANode);
  Pop();
  FAddParaOnCR = false;
}

void THtmlWalker::PostProcessTable(TOpenTable& AT) {
  TQuarnTable* t = AT.Table;
  if (t->Count() == 0) t->Add();
  for (int32_t r = 0; r < t->Count(); ++r)
    if (t->GetRows(r)->Count() == 0) t->GetRows(r)->Add();
  // Row spans: copies of the spanning cell in the rows below, then a vertical merge. A span past
  // the last row is cut there: no rows are invented for it.
  for (auto& [cell, rows] : AT.RowSpans) {
    TQuarnTableRow* row = cell->Row();
    int32_t r0 = -1;
    for (int32_t r = 0; r < t->Count(); ++r)
      if (t->GetRows(r) == row) r0 = r;
    int32_t col = row->IndexOf(cell);
    if (r0 < 0 || col < 0) continue;
    int32_t last = std::min<int32_t>(t->Count() - 1, r0 + rows - 1);
    if (last <= r0) continue;
    for (int32_t r = r0 + 1; r <= last; ++r) {
      TQuarnTableRow* below = t->GetRows(r);
      TQuarnTableCell* copy = below->Insert(std::min(col, below->Count()));
      copy->SetGridSpan(cell->GridSpan());
    }
    t->MergeCells(col, r0, col, last);
  }
}

// --- headings, headers and footers ----------------------------------------------------------------

TQuarnParaStyle* THtmlWalker::HeadingStyle(int32_t ALevel) {
  TQuarnStyles* st = FDoc->Styles();
  UString digit(1, static_cast<char16_t>(u'0' + ALevel));
  if (auto* s = dynamic_cast<TQuarnParaStyle*>(st->FindByName(u"heading " + digit, astPara))) return s;
  TQuarnParaStyle* s = st->AddPara(u"Heading" + digit, u"heading " + digit);
  s->SetBasedOn(st->FindDefault(astPara));
  s->PAPX()->SetAsInteger(oqpiOutlineLevel, ALevel - 1);
  s->PAPX()->SetKeepNext(true);
  s->CHPX()->SetBold(true);
  return s;
}

bool THtmlWalker::PagePartsHere() const {
  return FMainList && FTables.empty() && FParas == FDoc->Paras() && FListNums.empty();
}

// A page's <header> and <footer> are the document's default header and footer, or the first
// page's or the even pages' when their class says so; the body goes on in the main list after them. Inside a
// table, or when reading into another list, they are plain content.
void THtmlWalker::HeaderFooter(TKivHtmlDOMNode* ANode, bool AFooter) {
  TQuarnLogDocEditor* editor = FDoc;
  if (!PagePartsHere()) {
    Plain(ANode, true);
    return;
  }
  TQuarnHeadersFooters* set = AFooter ? editor->Footers() : editor->Headers();
  // Our pages name the first page's and the even pages' parts by class; any other is the default.
  int kind = 0;
  for (const UString& cls : SplitBlanks(LowerCase(Attr(ANode, u"class")))) {
    if (cls == u"first-page") kind = 1;
    if (cls == u"even-page") kind = 2;
  }
  TQuarnLogDocEditor* part = nullptr;
  if (set && kind == 0) part = set->Default_() ? set->Default_() : set->AddDefault();
  if (set && kind == 1) part = set->First() ? set->First() : set->AddFirst();
  if (set && kind == 2) part = set->Even() ? set->Even() : set->AddEven();
  if (!part) {
    Plain(ANode, true);
    return;
  }
  FlushText();
  TQuarnLogParas* saved = FParas;
  int32_t savedFloor = FFloor;
  bool savedCR = FAddParaOnCR;
  TQuarnLogPara* savedItem = FItemPara;
  FParas = part->Paras();
  // A second header of the page follows the first; the empty paragraph a new part starts with
  // takes the first text.
  FFloor = 0;
  FAddParaOnCR = part->Paras()->TextLength() > 0;
  FItemPara = nullptr;
  Plain(ANode, false);
  FlushText();
  FParas = saved;
  FFloor = savedFloor;
  FAddParaOnCR = savedCR;
  FItemPara = savedItem;
}

// --- notes --------------------------------------------------------------------------------------------

namespace {
// Elements that make blocks of text; a note's target inside one (an anchor, a mark) makes the block
// the note's.
bool IsBlock(const TKivHtmlDOMNode* ANode) {
  switch (ANode->HtmlTag()) {
    case oqtP:
    case oqtDIV:
    case oqtLI:
    case oqtDD:
    case oqtDT:
    case oqtDL:
    case oqtH1:
    case oqtH2:
    case oqtH3:
    case oqtH4:
    case oqtH5:
    case oqtH6:
    case oqtTD:
    case oqtTH:
    case oqtBLOCKQUOTE:
    case oqtPRE:
    case oqtOL:
    case oqtUL:
    case oqtTABLE:
    case oqtHEADER:
    case oqtFOOTER:
    case oqtADDRESS:
    case oqtCENTER:
    case oqtBODY:
    case oqtHTML:
    case oqtDOCUMENT:
      return true;
    default: {
      if (ANode->IsText()) return false;
      UString name = LowerCase(ANode->QName());
      return name == u"section" || name == u"aside" || name == u"article" || name == u"nav" ||
             name == u"main" || name == u"figure";
    }
  }
}

bool IsTopLevel(const TKivHtmlDOMNode* ANode) {
  return !ANode || !ANode->HtmlParent() || ANode->HtmlTag() == oqtBODY || ANode->HtmlTag() == oqtHTML ||
         ANode->HtmlTag() == oqtDOCUMENT;
}

bool IsWithin(const TKivHtmlDOMNode* ANode, const TKivHtmlDOMNode* AAncestor) {
  for (const TKivHtmlDOMNode* n = ANode; n; n = n->HtmlParent())
    if (n == AAncestor) return true;
  return false;
}

// Names that mark a note as an endnote: ours ("enote"), LibreOffice's ("sdendnote") and word
// processors' filtered pages ("_edn").
bool NamesEndnote(UStringView AName) {
  UString n = LowerCase(AName);
  return n.find(u"endnote") != UString::npos || n.rfind(u"enote", 0) == 0 || n.rfind(u"_edn", 0) == 0 ||
         n.rfind(u"#enote", 0) == 0 || n.rfind(u"#_edn", 0) == 0;
}
}  // namespace

void THtmlWalker::FindNotes(TKivHtmlDOMNode* ATop) {
  TQuarnLogDocEditor* editor = FDoc;
  if (!ATop || !editor || !FMainList || FParas != FDoc->Paras() || editor->IsSubDocument() ||
      !editor->Footnotes() || !editor->Endnotes() || !editor->FootnotesList() || !editor->EndnotesList())
    return;
  // Every element in page order, the elements by id (anchors also by name), and the links inside
  // the page with the anchors that make them, by address.
  std::unordered_map<const TKivHtmlDOMNode*, size_t> order;
  std::unordered_map<UString, TKivHtmlDOMNode*> named;
  // By address: every element holding a link to it (the links themselves included), so that
  // whether a block links back to a reference is one look-up, however many links share an address.
  std::unordered_map<UString, std::unordered_set<const TKivHtmlDOMNode*>> linkHolders;
  std::vector<TKivHtmlDOMNode*> links;
  std::vector<TKivHtmlDOMNode*> stack{ATop};
  while (!stack.empty()) {
    TKivHtmlDOMNode* n = stack.back();
    stack.pop_back();
    if (n->IsText()) continue;
    order.emplace(n, order.size());
    UString id = Trim(Attr(n, u"id"));
    if (!id.empty()) named.emplace(id, n);
    if (n->HtmlTag() == oqtA) {
      UString name = Trim(Attr(n, u"name"));
      if (!name.empty()) named.emplace(name, n);
      UString href = Trim(Attr(n, u"href"));
      if (href.size() > 1 && href[0] == u'#') {
        links.push_back(n);
        std::unordered_set<const TKivHtmlDOMNode*>& holders = linkHolders[href];
        // Walking up stops at the first element already known: all above it are known too.
        for (const TKivHtmlDOMNode* a = n; a && holders.insert(a).second; a = a->HtmlParent()) {}
      }
    }
    for (int32_t i = n->Count() - 1; i >= 0; --i) stack.push_back(n->Items(i));
  }
  // A link is a note's reference when its target comes later in the page and the target's block
  // links back to the reference.
  struct TFound {
    TKivHtmlDOMNode* Ref;
    TKivHtmlDOMNode* Target;
    TKivHtmlDOMNode* Block;
    TPageNote Note;
  };
  std::vector<TFound> found;
  std::unordered_set<const TKivHtmlDOMNode*> targets;
  for (TKivHtmlDOMNode* r : links) {
    UString href = Trim(Attr(r, u"href"));
    auto it = named.find(href.substr(1));
    if (it == named.end()) continue;
    TKivHtmlDOMNode* t = it->second;
    if (order[t] <= order[r] || targets.count(t)) continue;
    TKivHtmlDOMNode* block = t;
    while (block && !IsBlock(block)) block = block->HtmlParent();
    if (!block || IsTopLevel(block) || IsWithin(r, block)) continue;
    TPageNote note;
    UString id = Trim(Attr(r, u"id")), name = Trim(Attr(r, u"name"));
    if (!id.empty()) note.Back[0] = u"#" + id;
    if (!name.empty()) note.Back[1] = u"#" + name;
    bool back = false;
    for (const UString& b : note.Back) {
      if (b.empty()) continue;
      auto l = linkHolders.find(b);
      back = back || (l != linkHolders.end() && l->second.count(block) > 0);
    }
    if (!back) continue;
    note.Endnote = NamesEndnote(href) || NamesEndnote(Attr(r, u"class")) || NamesEndnote(Attr(t, u"id"));
    targets.insert(t);
    found.push_back({r, t, block, std::move(note)});
  }
  if (found.empty()) return;
  // What holds a target, up to the page's top: the end of a note that runs over several blocks.
  std::unordered_set<const TKivHtmlDOMNode*> holds;
  for (const TKivHtmlDOMNode* t : targets)
    for (const TKivHtmlDOMNode* n = t; n && holds.insert(n).second; n = n->HtmlParent()) {}
  std::unordered_set<const TKivHtmlDOMNode*> blocks;
  // Each child's place among its parent's children, for the parents that hold notes.
  std::unordered_map<const TKivHtmlDOMNode*, int32_t> position;
  std::unordered_set<const TKivHtmlDOMNode*> numbered;
  for (TFound& f : found) {
    TPageNote& note = f.Note;
    note.Blocks.push_back(f.Block);
    if (f.Block == f.Target) {
      // A list item or division that is the note: its content is the note's text.
      note.Inside =
          f.Block->HtmlTag() != oqtP && !(f.Block->HtmlTag() >= oqtH1 && f.Block->HtmlTag() <= oqtH6);
    } else if (TKivHtmlDOMNode* parent = f.Block->HtmlParent();
               !IsTopLevel(parent) && !IsWithin(f.Ref, parent)) {
      // A mark at the start of a paragraph: the note's further paragraphs follow it up to the
      // next note, inside the notes' own container (never the body's text).
      if (numbered.insert(parent).second)
        for (int32_t k = 0; k < parent->Count(); ++k) position[parent->Items(k)] = k;
      int32_t i = position[f.Block];
      for (++i; i < parent->Count(); ++i) {
        TKivHtmlDOMNode* s = parent->Items(i);
        if (!s->IsText() && holds.count(s)) break;
        note.Blocks.push_back(s);
      }
    }
    for (TKivHtmlDOMNode* b : note.Blocks) blocks.insert(b);
  }
  // A reference inside another note is no note of its own: notes do not nest.
  for (TFound& f : found) {
    bool nested = false;
    for (const TKivHtmlDOMNode* n = f.Ref; n && !nested; n = n->HtmlParent()) nested = blocks.count(n) > 0;
    if (nested) continue;
    for (TKivHtmlDOMNode* b : f.Note.Blocks) FSkip.insert(b);
    FNoteRefs.push_back(f.Ref);
    FNotes.emplace(f.Ref, std::move(f.Note));
  }
  // The containers left holding only notes, rules and blank text (the notes' section with its
  // line) go with them.
  std::unordered_set<const TKivHtmlDOMNode*> checked;
  for (const TKivHtmlDOMNode* r : FNoteRefs) {
    for (const TKivHtmlDOMNode* n = FNotes[r].Blocks.front()->HtmlParent(); !IsTopLevel(n);
         n = n->HtmlParent()) {
      if (!checked.insert(n).second) break;
      bool only = OnlyWhite(n->Content());
      for (int32_t i = 0; i < n->Count() && only; ++i) {
        const TKivHtmlDOMNode* c = n->Items(i);
        only = c->IsText() ? OnlyWhite(c->Content())
                           : FSkip.count(c) > 0 || c->HtmlTag() == oqtHR || c->HtmlTag() == oqtBR;
      }
      if (!only) break;
      FSkip.insert(n);
    }
  }
}

bool THtmlWalker::IsBackLink(const TKivHtmlDOMNode* AAnchor) const {
  if (!FInNote || !HasAttr(AAnchor, u"href")) return false;
  UString href = Trim(Attr(AAnchor, u"href"));
  return !href.empty() && (href == FInNote->Back[0] || href == FInNote->Back[1]);
}

void THtmlWalker::WalkNote(const TPageNote& ANote) {
  for (TKivHtmlDOMNode* b : ANote.Blocks) {
    if (ANote.Inside) {
      if (!b->Content().empty()) AddText(b->Content());
      WalkChildren(b);
    } else if (b->IsText()) {
      if (FAddParaOnCR && !OnlyWhite(b->Content())) NewPara();
      AddText(b->Content());
    } else {
      Element(b);
    }
  }
}

void THtmlWalker::ReadNote(TPageNote& ANote) {
  auto* editor = static_cast<TQuarnLogDocEditor*>(FDoc);  // FindNotes made sure
  FlushText();
  TQuarnLogPara* para = CurPara();
  // The reference goes at the paragraph's end (position 0), found without counting its text: a
  // paragraph of many references would be counted again for each.
  TQuarnLogPara* first = ANote.Endnote ? editor->InsertEndnote(para, 0) : editor->InsertFootnote(para, 0);
  TQuarnLogDocEditor* notes = ANote.Endnote ? editor->Endnotes() : editor->Footnotes();
  ANote.Done = true;
  if (!first || !notes) return;
  // The note is read like the body, into the notes' document, from the body's look: nothing of
  // the place of its reference (a superscript, a link, a table cell, a list) carries into it.
  TQuarnLogParas* savedParas = FParas;
  int32_t savedFloor = FFloor;
  bool savedCR = FAddParaOnCR;
  TQuarnLogPara* savedItem = FItemPara;
  UString savedURL = FCurrURL;
  // A blank waiting before the reference stays the body's; one left over at the note's end is
  // the note's.
  UString savedText;
  savedText.swap(FCurrText);
  std::vector<TOpenTable> savedTables;
  savedTables.swap(FTables);
  std::vector<TQuarnNumbering*> savedNums;
  savedNums.swap(FListNums);
  std::vector<int32_t> savedStarts;
  savedStarts.swap(FListStarts);
  Push();
  TQuarnParaStyle* style = first->OwnPAPX() ? first->OwnPAPX()->GetStyle() : nullptr;
  if (FBodyCHP) {
    FCHP->Clear();
    FCHP->Assign(FBodyCHP.get(), FDoc->Styles());
    FPAP->Clear();
    FPAP->Assign(FBodyPAP.get(), FDoc->Styles());
  }
  if (style) FPAP->SetStyle(style);
  FBorders = {};
  FRaw = false;
  FCurrURL.clear();
  FParas = notes->Paras();
  bool last = FParas->Count() > 0 && FParas->Items(FParas->Count() - 1) == first;
  FFloor = last ? FParas->Count() - 1 : FParas->Count();
  FNoteFirst = last ? first : nullptr;
  FAddParaOnCR = false;
  FItemPara = nullptr;
  FInNote = &ANote;
  WalkNote(ANote);
  FlushText();
  Pop();
  // The note runs from its mark to the paragraph before the next note's.
  if (TQuarnCharRunFootnote* mark = first->Runs()->FindFootnoteEndnote(ANote.Endnote))
    if (auto* item = dynamic_cast<TQuarnFootnoteItem*>(mark->Footnote())) item->CalcLimits();
  FInNote = nullptr;
  FNoteFirst = nullptr;
  FParas = savedParas;
  FFloor = savedFloor;
  FAddParaOnCR = savedCR;
  FItemPara = savedItem;
  FCurrURL = savedURL;
  FCurrText = std::move(savedText);
  FTables.swap(savedTables);
  FListNums.swap(savedNums);
  FListStarts.swap(savedStarts);
}

// --- lists --------------------------------------------------------------------------------------------

void THtmlWalker::List(TKivHtmlDOMNode* ANode) {
  Push();
  BeforeElement(ANode, false);
  TOqCSSValue kind = oqcvDEFAULTVAL;
  if (const TOqCSSPropValue* v = ElemProp(oqcpLIST_STYLE_TYPE)) {
    kind = v->ValUnit;
    if (kind == oqcvDECIMAL_LEADING_ZERO || kind == oqcvDECIMAL) kind = oqcvDEFAULTVAL;
    if (kind == oqcvLOWER_ALPHA) kind = oqcvLOWER_LATIN;
    if (kind == oqcvUPPER_ALPHA) kind = oqcvUPPER_LATIN;
  } else if (!Strict()) {
    UString type = Attr(ANode, u"type");
    if (!type.empty()) {
      switch (type[0]) {
        case u'A':
          kind = oqcvUPPER_LATIN;
          break;
        case u'I':
          kind = oqcvUPPER_ROMAN;
          break;
        case u'a':
          kind = oqcvLOWER_LATIN;
          break;
        case u'i':
          kind = oqcvLOWER_ROMAN;
          break;
        default:
          break;
      }
    }
  }
  TQuarnLogParas* d = Dest();
  // A nested list gives the shared list back its outer numbering when it ends, so the outer
  // list's later items stay numbered.
  TQuarnNumberingStyleType savedNum = d->AutoNumbering();
  TQuarnBulletListStyle savedBullet = d->BulletStyle();
  if (ANode->HtmlTag() == oqtOL) {
    d->SetAutoNumbering(kind == oqcvLOWER_LATIN   ? anstLowerLetter
                        : kind == oqcvLOWER_ROMAN ? anstLowerRoman
                        : kind == oqcvUPPER_LATIN ? anstUpperLetter
                        : kind == oqcvUPPER_ROMAN ? anstUpperRoman
                                                  : anstDecimal);
  } else {
    d->SetAutoNumbering(anstBullet);
    d->SetBulletStyle(kind == oqcvCIRCLE   ? ablsCircle
                      : kind == oqcvNONE   ? ablsNone
                      : kind == oqcvSQUARE ? ablsSquare
                                           : ablsDisc);
  }
  FListNums.push_back(nullptr);
  int64_t start = 0;
  if (ANode->HtmlTag() == oqtOL && ParseInt(Trim(Attr(ANode, u"start")), start) && start > 0 &&
      start < 1000000)
    FListStarts.push_back(static_cast<int32_t>(start));
  else
    FListStarts.push_back(0);
  WalkChildren(ANode);
  FlushText();
  FListNums.pop_back();
  FListStarts.pop_back();
  d->SetAutoNumbering(savedNum);
  d->SetBulletStyle(savedBullet);
  Pop();
  FAddParaOnCR = true;
}

// A page's lists have labels of their style alone: the levels made for them say so, else their
// number format, decimal when none was read, stands over their style (a bullet list written to
// DOCX numbered 0, 1, 2 in other programs).
namespace {
void PlainNumberFormats(TQuarnNumbering* ALevel) {
  TQuarnNumberingsList* list = ALevel ? ALevel->NumList() : nullptr;
  if (!list) return;
  for (int32_t i = 0; i < list->Count(); ++i) list->GetItems(i)->SetStyleEx(anstxNone);
}
}  // namespace

// The first item of a list starts a list of its own; later items continue that list even after
// a nested list numbered the paragraphs between them.
void THtmlWalker::StartItemPara() {
  FlushText();
  TQuarnLogParas* d = Dest();
  if (FListNums.empty() || d->AutoNumbering() == anstNone) {
    FItemPara = AddPara(d);
    return;
  }
  if (!FListNums.back()) {
    TQuarnLogPara* p = TakeProps(d->_Add());
    FListNums.back() = p->PAPX()->GetNumbering();
    PlainNumberFormats(FListNums.back());
    if (FListNums.back() && FListStarts.back() > 0) FListNums.back()->SetStartVal(FListStarts.back());
    FListStarts.back() = 0;
    FItemPara = p;
    return;
  }
  if (FListStarts.back() > 0 && d->AutoNumbering() != anstBullet && FListNums.back()->Level() == 0) {
    // An item numbered anew (<li value>) starts a list of its own that later items continue.
    TQuarnLogPara* p = AddPara(d);
    p->PAPX()->SetNumbering(nullptr);
    p->BeginMultilevel(amls_1_a_i);
    if (TQuarnNumbering* n = p->PAPX()->GetNumbering()) {
      PlainNumberFormats(n);
      n->SetStyle(d->AutoNumbering());
      n->SetStartVal(FListStarts.back());
      FListNums.back() = n;
    }
    FListStarts.back() = 0;
    FItemPara = p;
    return;
  }
  TQuarnLogPara* p = AddPara(d);
  p->PAPX()->SetNumbering(FListNums.back());
  FItemPara = p;
}

void THtmlWalker::ListItem(TKivHtmlDOMNode* ANode) {
  int64_t value = 0;
  if (!FListStarts.empty() && ParseInt(Trim(Attr(ANode, u"value")), value) && value > 0 && value < 1000000)
    FListStarts.back() = static_cast<int32_t>(value);
  Push();
  bool ignoreAlign = FOwner.FOptions & arhoIgnoreAlignOnLI;
  if (ignoreAlign) {
    FPAP->SetAlignment(oqptaLeft);
    FlushText();
    FAddParaOnCR = false;
    // The item's paragraph is started in the list's own numbering.
    StartItemPara();
    BeforeElement(ANode, false);
  } else {
    // The item's own CSS (its alignment) comes first, then its paragraph.
    FAddParaOnCR = false;
    DoCSS(ANode);
    StartItemPara();
    if (!ANode->Content().empty()) AddText(ANode->Content());
  }
  double pad = -1;
  if (const TOqCSSPropValue* v = ElemProp(oqcpPADDING_LEFT)) pad = ToPt(v);
  WalkChildren(ANode);
  FlushText();
  if (pad >= 0 && pad < 10000) {
    TQuarnLogPara* p = CurPara();
    if (TQuarnNumbering* num = p->PAPX()->Numbering())
      p->PAPX()->SetIndentLeft(num->PAPX()->IndentHanging() + pad);
  }
  Pop();
  FAddParaOnCR = true;
}

// --- pictures -----------------------------------------------------------------------------------------

TQuarnPicture* THtmlWalker::LoadPicture(const UString& ASrc) {
  TQuarnPictures* pics = FDoc->Pictures();
  if (TQuarnPicture* p = pics->Find(ASrc)) return p;
  TQuarnPicture* p = ReadPicture(ASrc);
  // Bytes that decode to no picture are not kept: the page shows the picture as missing.
  if (p && (p->Unsupported() || p->Width() <= 0 || p->Height() <= 0)) {
    pics->Remove(p);
    return nullptr;
  }
  return p;
}

TQuarnPicture* THtmlWalker::ReadPicture(const UString& ASrc) {
  TQuarnPictures* pics = FDoc->Pictures();
  UString file;
  if (FOwner.FGetFileEvent) {
    FOwner.FGetFileEvent(ASrc, file);
    if (!file.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(Utf16ToUtf8(file), ec)) return nullptr;
    }
  }
  try {
    if (file.empty() && ASrc.rfind(u"data:", 0) == 0) {
      // data:[type][;base64],payload: the writer's form for pictures without a folder.
      size_t comma = ASrc.find(u',');
      if (comma == UString::npos || ASrc.substr(0, comma).find(u";base64") == UString::npos) return nullptr;
      std::string bytes = KIVDecodeBase64(Utf16ToUtf8(UStringView(ASrc).substr(comma + 1)));
      UString type = LowerCase(UStringView(ASrc).substr(5, ASrc.find(u';') - 5));
      UString ext = type.rfind(u"image/", 0) == 0 ? type.substr(6) : UString(u"png");
      if (ext == u"jpeg") ext = u"jpg";
      TBytesStream s(bytes);
      return pics->AddPicture(s, ext, ASrc);
    }
    if (file.empty()) {
      // Local files only: an address with a scheme is never fetched.
      if (ASrc.find(u"://") != UString::npos || ASrc.find(u':') != UString::npos || FOwner.FFilename.empty())
        return nullptr;
      UString src = ASrc.substr(0, ASrc.find_first_of(u"?#"));
      std::filesystem::path p =
          std::filesystem::path(Utf16ToUtf8(FOwner.FFilename)).parent_path() / Utf16ToUtf8(src);
      file = Utf8ToUtf16(p.string());
    }
    std::error_code ec;
    std::string path = Utf16ToUtf8(file);
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    if (std::filesystem::file_size(path, ec) > (uint64_t(64) << 20)) return nullptr;
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return pics->AddPicture(f, Utf8ToUtf16(LowerCase(std::string_view(ext))), ASrc);
  } catch (const Exception&) {
    return nullptr;  // not a picture we can read: shown as missing
  }
}

void THtmlWalker::Image(TKivHtmlDOMNode* ANode) {
  if (!HasAttr(ANode, u"src")) return;
  Push();
  TQuarnPicture* pic = LoadPicture(Trim(Attr(ANode, u"src")));
  if (pic) {
    DoCSS(ANode);
    TQuarnLogPara* para = CurPara();
    TQuarnCharRunGraphic* run = para->Runs()->AddGraphic(pic);
    TQuarnGraphicObj* g = run->Graphic();
    g->SetWrap(agowInLine);
    double ow = g->Width(), oh = g->Height();
    double w = -1, h = -1, v;
    auto px = [&](UStringView name, double& out) {
      if (ParseDouble(Attr(ANode, name), v) && v > 0 && v < 1e6) out = v * 72 / 96;
    };
    px(u"width", w);
    px(u"height", h);
    // A picture of no size keeps whatever was given: no proportion can be taken from it.
    if (w > 0 && h <= 0 && ow > 0) h = oh * w / ow;
    if (h > 0 && w <= 0 && oh > 0) w = ow * h / oh;
    if (w > 0 && w <= 20000) g->SetWidth(w);
    if (h > 0 && h <= 20000) g->SetHeight(h);
    double hs = -1, vs = -1;
    px(u"hspace", hs);
    px(u"vspace", vs);
    double gw = g->Width(), gh = g->Height();
    if (hs > 0 && gw > 0 && hs < 10000) {
      g->SetWidth(gw + 2 * hs);
      if (auto* gp = dynamic_cast<TQuarnGraphicPicture*>(g)) {
        gp->SetCropLeft(-hs / gw);
        gp->SetCropRight(-hs / gw);
      }
    }
    if (vs > 0 && gh > 0 && vs < 10000) {
      g->SetHeight(gh + 2 * vs);
      if (auto* gp = dynamic_cast<TQuarnGraphicPicture*>(g)) {
        gp->SetCropTop(-vs / gh);
        gp->SetCropBottom(-vs / gh);
      }
    }
  } else {
    // What the author wrote for a picture that cannot be shown stands in its place, as a browser
    // shows it; a picture without one leaves nothing.
    UString alt = Trim(Attr(ANode, u"alt"));
    if (!alt.empty()) {
      FlushText();
      AddText(u" " + alt + u" ");
    }
  }
  Pop();
  Push();
  if (!ANode->Content().empty()) AddText(ANode->Content());
  WalkChildren(ANode);
  Pop();
}

void THtmlWalker::Anchor(TKivHtmlDOMNode* ANode) {
  // A note's link back to its reference is no text of the note: the note's mark stands for it.
  if (FInNote && IsBackLink(ANode)) return;
  if (auto it = FNotes.find(ANode);
      it != FNotes.end() && !it->second.Done && !FInNote && !FNoSkip && FParas == FDoc->Paras()) {
    ReadNote(it->second);
    return;
  }
  Push();
  bool raw = FRaw;
  FRaw = false;
  UString name = Attr(ANode, u"name");
  if (name.empty()) name = Attr(ANode, u"id");
  TQuarnBookmark* bm = nullptr;
  if (!name.empty() && !Strict() && !FDoc->Bookmarks()->Find(name)) {
    FlushText();
    TQuarnLogPara* para = CurPara();
    auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
    TQuarnFieldSelectionImpl* s = sel.get();
    bm = FDoc->Bookmarks()->Add(name, std::move(sel));
    TQuarnCharRunLinked* run = para->Runs()->AddLinked(nullptr, bm, acrltBookmark);
    s->SetFirstPara(para);
    s->SetLastPara(para);
    s->SetFirstRun(run);
    s->SetLastRun(run);
  }
  UString saved = FCurrURL;
  if (HasAttr(ANode, u"href")) {
    FlushBlank();
    FCurrURL = Trim(Attr(ANode, u"href"));
    FCHP->SetUnderline(oqcuSingle);
    FCHP->SetColor(kLinkBlue);
  }
  BeforeElement(ANode, false);
  WalkChildren(ANode);
  FlushText();
  if (bm) {
    auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
    TQuarnLogPara* para = CurPara();
    if (s && s->FirstRun() && !(s->FirstPara() == para && para->CRLast() == s->FirstRun()))
      para->EndBookmark(bm);
  }
  FCurrURL = saved;
  Pop();
  FRaw = raw;
}

void THtmlWalker::Change(TKivHtmlDOMNode* ANode, bool ADeleted) {
  FlushText();
  TQuarnRevisionType savedType = FRevType;
  UString savedAuthor = FRevAuthor;
  TDateTime savedDate = FRevDate;
  FRevType = ADeleted ? artDelete : artInsert;
  // Our pages give the change's author (data-author) and time (datetime, as ISO text).
  FRevAuthor = Trim(Attr(ANode, u"data-author"));
  TDateTime date = 0;
  FRevDate = XmlTryStrToDateTime(Trim(Attr(ANode, u"datetime")), date) ? date : 0;
  Plain(ANode);
  FRevType = savedType;
  FRevAuthor = savedAuthor;
  FRevDate = savedDate;
}

TQuarnCharRun* THtmlWalker::Revised(TQuarnCharRun* ARun) {
  if (FRevType == artUnknown || !ARun) return ARun;
  TQuarnLogDocEditor* editor = FDoc;
  if (editor && editor->Revision()) {
    ARun->AddRevision(editor->Revision()->FileAdd(++FRevIds, FRevDate, FRevAuthor, FRevType));
  } else {
    auto* rev = new TQuarnRevisionData();
    rev->SetRevType(FRevType);
    rev->SetAuthor(FRevAuthor);
    rev->SetDate(FRevDate);
    ARun->AddRevision(rev);
  }
  return ARun;
}

// --- TQuarnReadHTML ---------------------------------------------------------------------------------

TQuarnReadHTML::TQuarnReadHTML(TQuarnLogDocEditor* ADoc) : TQuarnImportDoc(ADoc), FEditor(ADoc) {}
TQuarnReadHTML::~TQuarnReadHTML() = default;

std::string TQuarnReadHTML::RemoveScripts(std::string_view AText) {
  std::string lower(AText);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string out;
  out.reserve(AText.size());
  size_t pos = 0;
  while (pos < AText.size()) {
    size_t open = lower.find("<script", pos);
    if (open == std::string::npos) break;
    size_t close = lower.find("</script", open + 7);
    if (close == std::string::npos) break;
    size_t end = lower.find('>', close);
    end = end == std::string::npos ? AText.size() : end + 1;
    out.append(AText.substr(pos, open - pos));
    pos = end;
  }
  out.append(AText.substr(std::min(pos, AText.size())));
  return out;
}

UString TQuarnReadHTML::DecodeEntities(UStringView AText) {
  if (AText.find(u'&') == UStringView::npos) return UString(AText);
  UString out;
  out.reserve(AText.size());
  size_t i = 0;
  while (i < AText.size()) {
    char16_t c = AText[i];
    if (c != u'&') {
      out.push_back(c);
      ++i;
      continue;
    }
    // A reference is "&" + name + ";" with no blank or "&" inside; names are short.
    size_t j = i + 1;
    while (j < AText.size() && j - i <= 40 && AText[j] != u';' && AText[j] != u'&' && AText[j] > u' ') ++j;
    if (j >= AText.size() || AText[j] != u';' || j == i + 1) {
      out.push_back(c);
      ++i;
      continue;
    }
    UStringView name = AText.substr(i + 1, j - i - 1);
    if (name[0] == u'#') {
      uint32_t code = 0;
      bool ok = name.size() > 1, hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
      size_t k = hex ? 2 : 1;
      ok = ok && k < name.size();
      for (; ok && k < name.size(); ++k) {
        char16_t d = name[k];
        int v = d >= u'0' && d <= u'9'          ? d - u'0'
                : hex && d >= u'a' && d <= u'f' ? d - u'a' + 10
                : hex && d >= u'A' && d <= u'F' ? d - u'A' + 10
                                                : -1;
        if (v < 0) {
          ok = false;
          break;
        }
        code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(v), 0x110000);
      }
      if (!ok) {
        out.push_back(u'_');
      } else if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out.push_back(u'\uFFFD');
      } else if (code > 0xFFFF) {
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
      } else {
        out.push_back(static_cast<char16_t>(code));
      }
      i = j + 1;
      continue;
    }
    int32_t code = name == u"apos" ? 0x27 : QuarnHtmlEntityCode(name);
    if (code < 0) {
      out.append(AText.substr(i, j + 1 - i));  // unknown names stay as written
    } else if (code > 0xFFFF) {
      uint32_t u = static_cast<uint32_t>(code) - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i = j + 1;
  }
  return out;
}

void TQuarnReadHTML::LoadFromFile(const UString& AFilename) { LoadFromFile(AFilename, nullptr); }

void TQuarnReadHTML::LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromFileStream(f, AFilename, AParas);
}

void TQuarnReadHTML::LoadFromFileStream(TStream& AStream, const UString& AFilename, TQuarnLogParas* AParas) {
  const std::string bytes = AStream.ReadAll();
  FFilename = AFilename;
  TBytesStream s(RemoveScripts(bytes));
  LoadFromStream(s, AParas, AParas != nullptr);
}

void TQuarnReadHTML::LoadFromStream(TStream& AStream, bool AAppend) {
  LoadFromStream(AStream, nullptr, AAppend);
}

void TQuarnReadHTML::LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool AAppend) {
  TQuarnEditorUpdateScope update(FEditor);
  bool main = !AParas || AParas == FDoc->Paras();
  if (!AParas) AParas = FDoc->Paras();
  try {
    THtmlWalker walker(*this, AParas, main);
    walker.Load(AStream, AAppend);
  } catch (...) {
    AParas->CombineCharRuns();
    AParas->Validate();
    throw;
  }
  AParas->CombineCharRuns();
  AParas->Validate();
}

void TQuarnReadHTML::ReadCSS(const UString& AText) { FExtraCSS += AText + u"\n"; }

void TQuarnReadHTML::ReadCSSFile(const UString& AFilename) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(Utf16ToUtf8(AFilename), ec)) return;
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  ReadCSSStream(f);
}

void TQuarnReadHTML::ReadCSSStream(TStream& AStream) {
  std::string bytes(static_cast<size_t>(AStream.Size() - AStream.Position()), '\0');
  if (!bytes.empty()) AStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  FExtraCSS += Utf8ToUtf16(bytes) + u"\n";
}

}  // namespace quarn
