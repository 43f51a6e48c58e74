#include <algorithm>
#include <cmath>

#include "formats/html/html_read_internal.h"
#include "model/props/headings.h"

namespace quarn {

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
  // CSS puts a table's border at the edge of its column (or at its margin) and its cells' padding
  // inside it, whether or not the table has a margin.
  t->SetEdgeAtIndent(true);
  FTables.emplace_back();
  FTables.back().Table = t;
  Push();
  FBorders = {};
  DoCSS(ANode);
  // The columns run in the table's direction, its own "dir" or CSS "direction" or the one it
  // inherits: the first cell stands at the right of a right-to-left table.
  t->SetRightToLeft(FPAP->RTL());
  // Borders the table's CSS states (none included) replace the default ones; sides it leaves
  // out have none.
  if (std::any_of(FBorders.begin(), FBorders.end(), [](const TSide& b) { return b.Added; })) {
    TQuarnDocPropBorder* sides[4] = {tapx->AddBorderLeft(), tapx->AddBorderTop(), tapx->AddBorderRight(),
                                     tapx->AddBorderBottom()};
    for (int side = 0; side < 4; ++side) {
      const TSide& b = FBorders[side];
      if (b.Added && b.HasStyle && b.Style != stbNone)
        sides[side]->SetVals(b.Width, b.Color, b.Style, 0);
      else
        sides[side]->SetVals(0, 0, stbNone, 0);
    }
  }
  FBorders = {};
  // The table's own CSS width wins over its width attribute, as a style does over any
  // presentational attribute; "auto" and nonsense keep what the attribute gave.
  if (const TOqCSSPropValue* w = ElemProp(oqcpWIDTH)) {
    if (w->ValUnit == oqcvPERCENT) {
      if (std::isfinite(w->ValFloat) && w->ValFloat > 0) {
        tapx->SetWidthType(atwtPercent);
        tapx->SetWidth(std::min(1.0, w->ValFloat / 100.0));
      }
    } else if (w->ValUnit == oqcvLENGTH) {
      const double pt = ToPt(w);
      if (std::isfinite(pt) && pt > 0 && pt < 75000) {
        tapx->SetWidthType(atwtPoints);
        tapx->SetWidth(pt);
      }
    }
  }
  const TQuarnPapTextAlign align = TableAlignment(ANode, t->RightToLeft());
  if (align != oqptaLeft) tapx->SetAlignment(align);
  // The margin on the table's starting side is its indent, measured to its border as CSS places
  // a table; a negative one stands out into the page margin. "auto" places it by its alignment.
  if (const TOqCSSPropValue* m = ElemProp(t->RightToLeft() ? oqcpMARGIN_RIGHT : oqcpMARGIN_LEFT)) {
    const double pt = ToPt(m);
    if (std::isfinite(pt) && std::fabs(pt) <= 10000 && m->ValUnit != oqcvPERCENT && m->ValUnit != oqcvAUTO) {
      tapx->SetIndent(pt);
    }
  }
  FTables.back().Fill = BoxFill(ANode);
  for (int32_t i = first; i < ANode->Count(); ++i) {
    TKivHtmlDOMNode* c = ANode->Items(i);
    if (c->HtmlTag() == oqtCOL || c->HtmlTag() == oqtCOLGROUP) ReadColumns(c, FTables.back().Cols);
  }
  FAddParaOnCR = false;
  // A cell is a box of its own: margins inside it count from its edge, not a list's.
  const bool savedInList = FInList;
  FInList = false;
  if (!ANode->Content().empty() && !OnlyWhite(ANode->Content())) AddText(ANode->Content());
  for (int32_t i = first; i < ANode->Count(); ++i) {
    TKivHtmlDOMNode* c = ANode->Items(i);
    if (!c->IsText() && c->HtmlTag() != oqtCOL && c->HtmlTag() != oqtCOLGROUP) Element(c);
  }
  FInList = savedInList;
  Pop();
  TOpenTable open = std::move(FTables.back());
  FTables.pop_back();
  PostProcessTable(open);
  FAddParaOnCR = true;
}

// Where a table stands across its column, as browsers place it: automatic margins on both sides
// centre it, on the left only put it at the right, on the right only at the left. Its align
// attribute stands for such margins, and the CSS margins the table has replace them side by side.
// A table with neither is carried by an enclosing <center> or an element aligned by its own
// align attribute (a division, paragraph or cell); an enclosing element's CSS text-align moves
// only text, never a table. Page sides become the model's, which counts from where a
// right-to-left table starts.
TQuarnPapTextAlign THtmlWalker::TableAlignment(TKivHtmlDOMNode* ANode, bool ARightToLeft) const {
  enum TSide { kNone, kLeft, kCenter, kRight };
  auto fromWord = [](const UString& AWord) {
    const UString a = LowerCase(Trim(AWord));
    return a == u"center" ? kCenter : a == u"right" ? kRight : a == u"left" ? kLeft : kNone;
  };
  const TSide hint = Strict() ? kNone : fromWord(Attr(ANode, u"align"));
  const TOqCSSPropValue* ml = ElemProp(oqcpMARGIN_LEFT);
  const TOqCSSPropValue* mr = ElemProp(oqcpMARGIN_RIGHT);
  const bool autoLeft = ml ? ml->ValUnit == oqcvAUTO : hint == kCenter || hint == kRight;
  const bool autoRight = mr ? mr->ValUnit == oqcvAUTO : hint == kCenter;
  TSide side = kNone;
  if (autoLeft || autoRight) {
    side = autoLeft && autoRight ? kCenter : autoLeft ? kRight : kLeft;
  } else if (!ml && !mr && hint == kNone && !Strict()) {
    // Ancestors up to the enclosing table (whose cell holds this one) or the body.
    for (TKivHtmlDOMNode* p = ANode->HtmlParent(); p; p = p->HtmlParent()) {
      const uint8_t tag = p->HtmlTag();
      if (tag == oqtCENTER) {
        side = kCenter;
        break;
      }
      // An element's own text-align replaces the alignment it would carry down, the align
      // attribute of that element included.
      if (LowerCase(Attr(p, u"style")).find(u"text-align") != UString::npos) break;
      if (tag == oqtDIV || tag == oqtP || tag == oqtTD || tag == oqtTH || tag == oqtTR) {
        side = fromWord(Attr(p, u"align"));
        if (side != kNone) break;
      }
      if (tag == oqtTABLE || tag == oqtBODY || tag == oqtHTML) break;
    }
  }
  switch (side) {
    case kCenter:
      return oqptaCenter;
    case kRight:
      return ARightToLeft ? oqptaLeft : oqptaRight;
    case kLeft:
      return ARightToLeft ? oqptaRight : oqptaLeft;
    default:
      return oqptaLeft;
  }
}

// A row group (thead, tbody, tfoot) colours the rows inside it that have no colour of their own, over
// its table's colour, as a row colours its cells.
void THtmlWalker::RowGroup(TKivHtmlDOMNode* ANode) {
  if (FTables.empty()) {
    Plain(ANode);
    return;
  }
  Push();
  BeforeElement(ANode, false);
  const std::optional<uint32_t> savedFill = FTables.back().RowFill;
  if (std::optional<uint32_t> fill = BoxFill(ANode)) FTables.back().RowFill = fill;
  WalkChildren(ANode);
  if (!FTables.empty()) FTables.back().RowFill = savedFill;
  Pop();
}

void THtmlWalker::Row(TKivHtmlDOMNode* ANode) {
  if (FTables.empty()) {
    WalkChildren(ANode);
    return;
  }
  Push();
  DoCSS(ANode);
  const std::optional<uint32_t> savedFill = FTables.back().RowFill;
  if (std::optional<uint32_t> fill = BoxFill(ANode)) FTables.back().RowFill = fill;
  TQuarnTableRow* row = FTables.back().Table->Add();
  if (const TOqCSSPropValue* h = ElemProp(oqcpHEIGHT)) {
    double pt = ToPt(h);
    if (pt > 0 && pt < 20000) row->SetAHeight(pt);
  }
  for (int32_t i = 0; i < ANode->Count(); ++i) {
    TKivHtmlDOMNode* c = ANode->Items(i);
    if (!c->IsText()) Element(c);
  }
  if (!FTables.empty()) FTables.back().RowFill = savedFill;
  Pop();
}

std::optional<uint32_t> THtmlWalker::BoxFill(TKivHtmlDOMNode* ANode) const {
  if (const TOqCSSPropValue* bg = ElemProp(oqcpBACKGROUND_COLOR))
    if (bg->ValUnit == oqcvCOLOR && bg->ValInt >= 0) return static_cast<uint32_t>(bg->ValInt);
  uint32_t c;
  if (!Strict() && AttrColor(Attr(ANode, u"bgcolor"), c)) return c;
  return std::nullopt;
}

void THtmlWalker::ReadColumns(TKivHtmlDOMNode* ANode, std::vector<TColWidth>& ACols) {
  constexpr size_t kMaxCols = TQuarnReadHTML::MaxColSpan;
  bool hasCols = false;
  if (ANode->HtmlTag() == oqtCOLGROUP)
    for (int32_t i = 0; i < ANode->Count(); ++i)
      if (ANode->Items(i)->HtmlTag() == oqtCOL) {
        ReadColumns(ANode->Items(i), ACols);
        hasCols = true;
      }
  if (hasCols) return;  // a group with columns of its own has no width of its own
  Push();
  DoCSS(ANode);
  TColWidth w;
  double v;
  if (const TOqCSSPropValue* css = ElemProp(oqcpWIDTH)) {
    if (css->ValUnit == oqcvPERCENT && std::isfinite(css->ValFloat) && css->ValFloat > 0)
      w.Fraction = std::min(1.0, css->ValFloat / 100.0);
    else if (css->ValUnit == oqcvLENGTH && std::isfinite(v = ToPt(css)) && v > 0 && v < 20000)
      w.Pt = v;
  } else if (!Strict()) {
    const UString a = Trim(Attr(ANode, u"width"));
    if (!a.empty() && a.back() == u'%') {
      if (ParseDouble(UStringView(a).substr(0, a.size() - 1), v) && v > 0)
        w.Fraction = std::min(1.0, v / 100);
    } else if (a.find(u'*') == UString::npos && ParseDouble(a, v) && v > 0 && v < 100000) {
      w.Pt = v * 72 / 96;  // a relative width ("2*") is a share of what is left, no length
    }
  }
  Pop();
  int64_t span = 1;
  if (!ParseInt(Trim(Attr(ANode, u"span")), span) || span < 1) span = 1;
  for (int64_t k = 0; k < span && ACols.size() < kMaxCols; ++k) ACols.push_back(w);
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
  // A right-to-left table's cells name their sides from where the row starts: the border at the
  // right of the page is a cell's left (its start) there.
  const bool startAtRight = t->RightToLeft();
  for (int side = 0; side < 4; ++side) {
    const TSide& b = FBorders[side];
    if (!b.Added || !b.HasStyle || b.Style == stbNone) continue;
    TQuarnTableCellProps* props = cell->Props();
    const int own = startAtRight && side % 2 == 0 ? 2 - side : side;
    TQuarnDocPropBorder* mb = own == 0   ? props->AddBorderLeft()
                              : own == 1 ? props->AddBorderTop()
                              : own == 2 ? props->AddBorderRight()
                                         : props->AddBorderBottom();
    // The padding is the cell's margin (below), not room inside its border.
    mb->SetVals(b.Width, b.Color, b.Style, 0);
  }
  FBorders = {};
  // Padding: the cell's own margins, its sides named as its borders are.
  static constexpr TOqCSSProp pads[4] = {oqcpPADDING_LEFT, oqcpPADDING_TOP, oqcpPADDING_RIGHT,
                                         oqcpPADDING_BOTTOM};
  for (int side = 0; side < 4; ++side) {
    const TOqCSSPropValue* v = ElemProp(pads[side]);
    if (!v || v->ValUnit == oqcvPERCENT) continue;
    const double pt = ToPt(v);
    if (!std::isfinite(pt) || pt < 0 || pt > 1000) continue;
    TQuarnTableCellProps* props = cell->Props();
    const int own = startAtRight && side % 2 == 0 ? 2 - side : side;
    if (own == 0) props->SetMargLeft(pt);
    if (own == 1) props->SetMargTop(pt);
    if (own == 2) props->SetMargRight(pt);
    if (own == 3) props->SetMargBottom(pt);
  }
  bool cssWidth = false, cssHeight = false, cssVAlign = false, sized = false;
  if (const TOqCSSPropValue* h = ElemProp(oqcpHEIGHT)) {
    double pt = ToPt(h);
    cssHeight = true;
    if (pt > 0 && pt < 20000 && pt > row->AHeight()) row->SetAHeight(pt);
  }
  if (const TOqCSSPropValue* w = ElemProp(oqcpWIDTH)) {
    cssWidth = true;
    if (w->ValUnit == oqcvPERCENT) {
      if (w->ValFloat > 0) {
        cell->SetPcWidth(std::min(1.0, w->ValFloat / 100.0));
        sized = true;
      }
    } else {
      double pt = ToPt(w);
      if (pt > 0 && pt < 20000) {
        cell->SetWidth(pt);
        sized = true;
      }
    }
  }
  // A cell shows its row's background, else its table's, unless it has one of its own.
  if (open.RowFill)
    cell->SetFillColor(*open.RowFill);
  else if (open.Fill)
    cell->SetFillColor(*open.Fill);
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
        SetSideAlignment(a == u"right"     ? oqptaRight
                         : a == u"center"  ? oqptaCenter
                         : a == u"justify" ? oqptaJustify
                                           : oqptaLeft);
        if (cell->Paras()->Count() > 0 && cell->Paras()->Items(0)->Type_() == alptPara)
          GiveParaProps(cell->Paras()->Items(0)->AsPara());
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
          sized = true;
        } else if (ParseDouble(w, v) && v > 0 && v < 100000) {
          cell->SetWidth(v * 72 / 96);
          sized = true;
        }
      }
    }
  }
  if (sized) open.Sized.insert(cell);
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
  // The columns' widths (<col>, <colgroup>) go to the cells that have none of their own; a cell
  // over several columns takes their sum when every one of them has a width of the same kind.
  if (AT.Cols.empty()) return;
  for (int32_t r = 0; r < t->Count(); ++r) {
    TQuarnTableRow* row = t->GetRows(r);
    size_t col = 0;
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->GetCells(c);
      const size_t span = static_cast<size_t>(std::max<int32_t>(1, cell->GridSpan()));
      const size_t from = col;
      col += span;
      if (AT.Sized.count(cell) || col > AT.Cols.size()) continue;
      double pt = 0, fraction = 0;
      bool allPt = true, allFraction = true;
      for (size_t k = from; k < col; ++k) {
        pt += AT.Cols[k].Pt;
        fraction += AT.Cols[k].Fraction;
        allPt = allPt && AT.Cols[k].Pt > 0;
        allFraction = allFraction && AT.Cols[k].Fraction > 0;
      }
      if (allPt)
        cell->SetWidth(pt);
      else if (allFraction)
        cell->SetPcWidth(std::min(1.0, fraction));
    }
  }
}

// --- headings, headers and footers ----------------------------------------------------------------

TQuarnParaStyle* THtmlWalker::HeadingStyle(int32_t ALevel) {
  return QuarnHeadingStyle(FDoc->Styles(), ALevel);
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
  const bool savedInList = FInList;
  FParas = part->Paras();
  // A second header of the page follows the first; the empty paragraph a new part starts with
  // takes the first text.
  FFloor = 0;
  FAddParaOnCR = part->Paras()->TextLength() > 0;
  FItemPara = nullptr;
  FInList = false;
  Plain(ANode, false);
  FlushText();
  FParas = saved;
  FFloor = savedFloor;
  FAddParaOnCR = savedCR;
  FItemPara = savedItem;
  FInList = savedInList;
}

}  // namespace quarn
