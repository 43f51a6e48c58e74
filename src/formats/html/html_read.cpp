#include "formats/html/html_read_internal.h"

#include <optional>

namespace quarn {

namespace htmlread {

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

}  // namespace htmlread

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
  // A page sets its direction on <html> as often as on <body>.
  if (html) {
    MatchCSS(html);
    TakeDirection(html);
  }
  Push();
  if (body) {
    BeforeElement(body, false);
    FBodyCHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
    FBodyCHP->Assign(FCHP.get(), FDoc->Styles());
    FBodyPAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
    FBodyPAP->Assign(FPAP.get(), FDoc->Styles());
    FBodyPAP->SetRTL(FPAP->RTL());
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
  s.RightToLeft = FPAP->RTL();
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
  FPAP->SetRTL(s.RightToLeft);
}

void THtmlWalker::GiveParaProps(TQuarnLogPara* APara) {
  APara->SetPAPX(FPAP.get());
  if (FPAP->RTL())
    APara->PAPX()->SetRTL(true);
  else if (TQuarnPAPX* own = APara->OwnPAPX())
    own->SetRTL(false);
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
  GiveParaProps(APara);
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
      GiveParaProps(last);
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
    case oqtTHEAD:
    case oqtTBODY:
    case oqtTFOOT:
      RowGroup(ANode);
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
    SetSideAlignment(a == u"right"     ? oqptaRight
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
  // A page saved as a MIME message reads as its page, its pictures taken from the parts beside it.
  std::optional<TBytesStream> mime;
  FMimeResources.clear();
  {
    const int64_t at = AStream.Position();
    std::string head(static_cast<size_t>(std::clamp<int64_t>(AStream.Size() - at, 0, 8192)), '\0');
    head.resize(static_cast<size_t>(
        std::max<int64_t>(AStream.Read(head.data(), static_cast<int64_t>(head.size())), 0)));
    AStream.SetPosition(at);
    if (QuarnIsMimeMessage(head)) {
      TQuarnMimePage page;
      if (!QuarnReadMimeHtml(AStream.ReadAll(), page))
        throw Exception(u"The MIME message holds no HTML page");
      mime.emplace(page.Html);
      FMimeResources = std::move(page.Resources);
    }
  }
  TStream& source = mime ? static_cast<TStream&>(*mime) : AStream;
  TQuarnEditorUpdateScope update(FEditor);
  bool main = !AParas || AParas == FDoc->Paras();
  if (!AParas) AParas = FDoc->Paras();
  QuarnLoadWellFormed(AParas, [&] {
    THtmlWalker walker(*this, AParas, main);
    walker.Load(source, AAppend);
  });
  FMimeResources.clear();
}

const TQuarnMimeResource* TQuarnReadHTML::MimeResource(const UString& ASrc) const {
  if (FMimeResources.empty()) return nullptr;
  const std::string src = Utf16ToUtf8(ASrc);
  const std::string cid =
      src.size() > 4 && LowerCase(std::string_view(src).substr(0, 4)) == "cid:" ? src.substr(4) : "";
  for (const TQuarnMimeResource& r : FMimeResources)
    if ((!r.Location.empty() && r.Location == src) || (!cid.empty() && r.ContentId == cid)) return &r;
  return nullptr;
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
