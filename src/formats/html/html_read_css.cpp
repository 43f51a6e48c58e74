#include "formats/html/html_read_internal.h"

#include "model/core/bidi.h"

namespace quarn {

// --- CSS ------------------------------------------------------------------------------------------

void THtmlWalker::DoCSS(TKivHtmlDOMNode* ANode) {
  FlushText();
  MatchCSS(ANode);
  TakeDirection(ANode);
  if (FOwner.FOptions & arhoIgnoreCSS) return;
  CollectCSSProps(ANode);
}

void THtmlWalker::MatchCSS(TKivHtmlDOMNode* ANode) {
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
}

namespace {

// Elements inside a paragraph's text: their "dir" is the direction of characters (as <bdo> and
// <bdi> have it), never that of a paragraph.
bool InlineElement(const TKivHtmlDOMNode* ANode) {
  switch (ANode->HtmlTag()) {
    case oqtA:
    case oqtABBR:
    case oqtACRONYM:
    case oqtB:
    case oqtBDO:
    case oqtBIG:
    case oqtBR:
    case oqtCITE:
    case oqtCODE:
    case oqtDEL:
    case oqtDFN:
    case oqtEM:
    case oqtFONT:
    case oqtI:
    case oqtIMG:
    case oqtINS:
    case oqtKBD:
    case oqtLABEL:
    case oqtMARK:
    case oqtQ:
    case oqtS:
    case oqtSAMP:
    case oqtSMALL:
    case oqtSPAN:
    case oqtSTRIKE:
    case oqtSTRONG:
    case oqtSUB:
    case oqtSUP:
    case oqtTT:
    case oqtU:
    case oqtVAR:
      return true;
    case QuarnHTagNotFound:
      return SameText(ANode->QName(), u"bdi");
    default:
      return false;
  }
}

// The text at the start of an element, enough to find its first letter; bounded in text and in
// elements visited, so that a long page is not copied or walked whole for it.
void LeadingText(const TKivHtmlDOMNode* ANode, UString& AText, int32_t& ABudget) {
  constexpr size_t kEnough = 1024;
  if (AText.size() >= kEnough || --ABudget < 0) return;
  AText += UStringView(ANode->Content()).substr(0, kEnough - AText.size());
  for (int32_t i = 0; i < ANode->Count() && AText.size() < kEnough && ABudget >= 0; ++i) {
    const TKivHtmlDOMNode* c = ANode->Items(i);
    const uint8_t tag = c->HtmlTag();
    if (!c->IsText() && (tag == oqtSCRIPT || tag == oqtSTYLE || tag == oqtHEAD)) continue;
    LeadingText(c, AText, ABudget);
  }
}

}  // namespace

void THtmlWalker::TakeDirection(TKivHtmlDOMNode* ANode) {
  if (InlineElement(ANode)) return;
  bool rtl = FPAP->RTL();
  const UString dir = LowerCase(Trim(Attr(ANode, u"dir")));
  if (dir == u"rtl" || dir == u"ltr") {
    rtl = dir == u"rtl";
  } else if (dir == u"auto") {
    // As a browser shows it: the direction of the first letter, left to right without one.
    UString text;
    int32_t budget = 4096;
    LeadingText(ANode, text, budget);
    rtl = QuarnFirstStrongIsRTL(text);
  }
  if (const TOqCSSPropValue* v = Prop(oqcpDIRECTION)) {
    if (v->ValUnit == oqcvRTL) rtl = true;
    if (v->ValUnit == oqcvLTR) rtl = false;
  }
  if (rtl == FPAP->RTL()) return;
  FPAP->SetRTL(rtl);
  // What the page aligned or indented on one side stays there; a style's own start and end (a
  // heading's) are no sides of the page.
  const TQuarnPapTextAlign a = FPAP->Alignment();
  if (FPAP->Has(oqpiAlignment) && (a == oqptaLeft || a == oqptaRight))
    FPAP->SetAlignment(a == oqptaLeft ? oqptaRight : oqptaLeft);
  const double left = FPAP->IndentLeft(), right = FPAP->IndentRight();
  if ((FPAP->Has(oqpiIndentLeft) || FPAP->Has(oqpiIndentRight)) && left != right) {
    FPAP->SetIndentLeft(right);
    FPAP->SetIndentRight(left);
  }
}

void THtmlWalker::SetSideAlignment(TQuarnPapTextAlign AAlign) {
  if (FPAP->RTL() && (AAlign == oqptaLeft || AAlign == oqptaRight))
    AAlign = AAlign == oqptaLeft ? oqptaRight : oqptaLeft;
  FPAP->SetAlignment(AAlign);
}

void THtmlWalker::SetSideIndent(bool ALeft, double APt) {
  if (ALeft != FPAP->RTL())
    FPAP->SetIndentLeft(APt);
  else
    FPAP->SetIndentRight(APt);
}

double THtmlWalker::SideIndent(bool ALeft) const {
  return ALeft != FPAP->RTL() ? FPAP->IndentLeft() : FPAP->IndentRight();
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
  static constexpr TOqCSSProp kMargins[4] = {oqcpMARGIN_TOP, oqcpMARGIN_RIGHT, oqcpMARGIN_BOTTOM,
                                             oqcpMARGIN_LEFT};
  static constexpr TOqCSSProp kPaddings[4] = {oqcpPADDING_TOP, oqcpPADDING_RIGHT, oqcpPADDING_BOTTOM,
                                              oqcpPADDING_LEFT};
  const TOqCSSProperties& props = ASel->Props();
  for (int32_t i = 0; i < props.Count(); ++i) {
    const TOqCSSPropValue* v = props.Items(i);
    if (v->PropId < FCSSProps.size()) FCSSProps[v->PropId] = v;
    // The margin and padding shorthands name their sides as CSS does: one value gives all four,
    // two the top and bottom and then both sides, three the top, both sides and the bottom. The
    // parser hands over only the values written, from the top round; the rest repeat them.
    if ((v->PropId != oqcpMARGIN && v->PropId != oqcpPADDING) || v->MultiId != v->PropId) continue;
    const TOqCSSProp* sides = v->PropId == oqcpMARGIN ? kMargins : kPaddings;
    const TOqCSSPropValue* given[4] = {};
    int32_t j = i + 1;
    for (; j < props.Count() && props.Items(j)->MultiId == v->PropId; ++j)
      for (int k = 0; k < 4; ++k)
        if (props.Items(j)->PropId == sides[k]) given[k] = props.Items(j);
    i = j - 1;
    if (!given[0]) continue;
    if (!given[1]) given[1] = given[0];
    if (!given[2]) given[2] = given[0];
    if (!given[3]) given[3] = given[1];
    for (int k = 0; k < 4; ++k) FCSSProps[sides[k]] = given[k];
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
  static constexpr TOqCSSProp kept[] = {oqcpFLOAT,          oqcpHEIGHT,        oqcpLIST_STYLE_TYPE,
                                        oqcpMARGIN_LEFT,    oqcpMARGIN_RIGHT,  oqcpPADDING_LEFT,
                                        oqcpPADDING_TOP,    oqcpPADDING_RIGHT, oqcpPADDING_BOTTOM,
                                        oqcpVERTICAL_ALIGN, oqcpWIDTH};
  for (TOqCSSProp p : kept) FElemCSSProps[p] = FCSSProps[p];
  for (size_t id = 0; id < FCSSProps.size(); ++id) {
    const TOqCSSPropValue* v = FCSSProps[id];
    if (!v) continue;
    ApplyCSSProp(tag, static_cast<TOqCSSProp>(id), v);
  }
  // Borders and padding of a table or cell belong to it, not to the paragraphs inside.
  const bool box = tag == oqtTD || tag == oqtTH || tag == oqtTABLE;
  if (CollectBorders(!box) && !box) ApplyBordersToPara();
}

void THtmlWalker::ApplyCSSProp(uint8_t tag, TOqCSSProp id, const TOqCSSPropValue* v) {
  switch (id) {
    case oqcpBACKGROUND_COLOR:
      if (v->ValUnit != oqcvCOLOR || v->ValInt < 0) break;
      if (tag == oqtSPAN)
        FCHP->SetFillColor(static_cast<uint32_t>(v->ValInt));
      else if (tag == oqtTD || tag == oqtTH || tag == oqtTABLE || tag == oqtTR || tag == oqtTHEAD ||
               tag == oqtTBODY || tag == oqtTFOOT)
        FElemCSSProps[id] = v;  // the cells' fill, not the paragraphs'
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
    case oqcpLETTER_SPACING: {
      // Room after each character; "normal" (and a bare 0) adds none. An em or ex is of the
      // element's own size, which its font-size, read before, has set.
      double pt = 0;
      if (v->ValUnit == oqcvLENGTH) {
        const double own = FCHP->Size() > 0 ? FCHP->Size() : 12;
        pt = v->SubUnit == oqcuEM ? v->ValFloat * own : CSSGetPtSizeByUnit(v->ValFloat, v->SubUnit, own, 96);
      } else if (v->ValUnit != oqcvNORMAL && v->ValUnit != oqcvDEFAULTVAL) {
        break;
      }
      if (std::isfinite(pt))
        FCHP->SetAsFloat(oqciCharSpacing, std::clamp(pt, -kQuarnMaxCharSpacing, kQuarnMaxCharSpacing));
      break;
    }
    case oqcpTEXT_TRANSFORM:
      if (v->ValUnit == oqcvLOWERCASE) FCHP->SetSmallCaps(true);
      if (v->ValUnit == oqcvUPPERCASE) FCHP->SetAllCaps(true);
      break;
    case oqcpTEXT_ALIGN:
      // "start" and "end" are the model's own sides whatever the direction; other words the
      // vocabulary does not know leave the alignment as it was.
      if (v->ValType == acvtString) {
        if (SameText(Trim(v->ValStr), u"start")) FPAP->SetAlignment(oqptaLeft);
        if (SameText(Trim(v->ValStr), u"end")) FPAP->SetAlignment(oqptaRight);
        break;
      }
      SetSideAlignment(v->ValUnit == oqcvCENTER    ? oqptaCenter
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
      } else if (tag != oqtTABLE) {
        // A table's margins place the table (its indent), not the paragraphs of its cells.
        // Inside a list the start margin counts from where the list's text starts.
        if (id == oqcpMARGIN_LEFT || id == oqcpMARGIN_RIGHT) {
          const bool left = id == oqcpMARGIN_LEFT;
          SetSideIndent(left, pt + (FInList && left != FPAP->RTL() ? FListEdge : 0));
        }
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
    case oqcpPAGE_BREAK_BEFORE:
      // Read on a paragraph's own element only: the paragraphs inside a division inherit its
      // properties, and a break before the division must not come before each of them.
      if (QuarnIsHtmlParaOrHeading(tag))
        FPAP->SetPageBreakBefore(v->ValUnit == oqcvALWAYS || v->ValUnit == oqcvLEFT ||
                                 v->ValUnit == oqcvRIGHT);
      break;
    case oqcpPAGE_BREAK_INSIDE:
      if (tag != oqtSPAN && tag != oqtTD && tag != oqtTH && tag != oqtTABLE)
        FPAP->SetKeepLines(v->ValUnit == oqcvAVOID);
      break;
    default:
      break;
  }
}

// Borders: shorthand groups (items 1-4 as in CSS), then single sides, then paddings; true when the
// element has any. A block's side padding moves its text in (AIndent); a cell's is its margin.
bool THtmlWalker::CollectBorders(bool AIndent) {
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
    if (AIndent && (side == 0 || side == 2)) SetSideIndent(side == 0, SideIndent(side == 0) + pt);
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

}  // namespace quarn
