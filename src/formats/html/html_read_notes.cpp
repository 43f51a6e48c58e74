#include "formats/html/html_read_internal.h"

namespace quarn {

// --- notes --------------------------------------------------------------------------------------------

namespace {
// Elements that make blocks of text; a note's target inside one (an anchor, a mark) makes the block
// the note's.
bool IsBlock(const TKivHtmlDOMNode* ANode) {
  if (QuarnIsHtmlParaOrHeading(ANode->HtmlTag())) return true;
  switch (ANode->HtmlTag()) {
    case oqtDIV:
    case oqtLI:
    case oqtDD:
    case oqtDT:
    case oqtDL:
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
      note.Inside = !QuarnIsHtmlParaOrHeading(f.Block->HtmlTag());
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
  const bool savedInList = FInList;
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
    FPAP->SetRTL(FBodyPAP->RTL());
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
  FInList = false;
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
  FInList = savedInList;
  FCurrURL = savedURL;
  FCurrText = std::move(savedText);
  FTables.swap(savedTables);
  FListNums.swap(savedNums);
  FListStarts.swap(savedStarts);
}

// --- lists --------------------------------------------------------------------------------------------

void THtmlWalker::List(TKivHtmlDOMNode* ANode) {
  Push();
  // Where the enclosing text starts (the model's indent is on the paragraph's start side).
  const double outer = std::max(0.0, FPAP->IndentLeft());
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
  // A page indents a list's text by the list's margin and padding (40px of padding when its
  // style gives neither), from where the enclosing text starts; the labels hang before it.
  double margin = 0, padding = 30, v;
  if (StartSideLength(oqcpMARGIN_LEFT, oqcpMARGIN_RIGHT, v)) margin = v;
  if (StartSideLength(oqcpPADDING_LEFT, oqcpPADDING_RIGHT, v)) padding = v;
  const double savedEdge = FListEdge;
  const bool savedInList = FInList;
  FListEdge = std::clamp(outer + margin + padding, 0.0, 10000.0);
  FInList = true;
  // The items' own paragraphs keep the enclosing indent: their numbering places them, and an
  // item of the other direction must not take the list's edge to its far side.
  FPAP->SetIndentLeft(outer);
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
  FListEdge = savedEdge;
  FInList = savedInList;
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

bool THtmlWalker::StartSideLength(TOqCSSProp ALeft, TOqCSSProp ARight, double& APt) const {
  const TOqCSSPropValue* v = ElemProp(FPAP->RTL() ? ARight : ALeft);
  if (!v || v->ValUnit == oqcvAUTO || v->ValUnit == oqcvPERCENT) return false;
  const double pt = ToPt(v);
  if (!std::isfinite(pt) || std::fabs(pt) > 10000) return false;
  APt = pt;
  return true;
}

void THtmlWalker::ListItem(TKivHtmlDOMNode* ANode) {
  int64_t value = 0;
  if (!FListStarts.empty() && ParseInt(Trim(Attr(ANode, u"value")), value) && value > 0 && value < 1000000)
    FListStarts.back() = static_cast<int32_t>(value);
  Push();
  bool ignoreAlign = FOwner.FOptions & arhoIgnoreAlignOnLI;
  if (ignoreAlign) {
    FlushText();
    // The item's direction is its paragraph's, which starts before the item's CSS is applied.
    MatchCSS(ANode);
    TakeDirection(ANode);
    FPAP->SetAlignment(oqptaLeft);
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
  // The item's text starts at the list's edge plus the item's margin and padding; its label
  // hangs before the item's border, so the item's padding (and that of a block inside it) widens
  // the room the label hangs in.
  TQuarnLogPara* item = FItemPara;
  const double listEdge = FListEdge;
  const bool inList = FInList;
  double margin = 0, padding = 0, v;
  if (StartSideLength(oqcpMARGIN_LEFT, oqcpMARGIN_RIGHT, v)) margin = v;
  if (StartSideLength(oqcpPADDING_LEFT, oqcpPADDING_RIGHT, v)) padding = v;
  const double border = std::clamp(listEdge + margin, 0.0, 10000.0);
  const double content = std::clamp(border + padding, 0.0, 10000.0);
  if (inList) {
    FPAP->SetIndentLeft(content);
    FListEdge = content;
  }
  WalkChildren(ANode);
  FlushText();
  FListEdge = listEdge;
  if (inList && item) {
    TQuarnLogParas* d = Dest();
    bool present = false;
    for (int32_t i = d->Count() - 1; i >= 0 && !present; --i) present = d->Items(i) == item;
    TQuarnNumbering* num = present ? item->PAPX()->GetNumbering() : nullptr;
    if (num && num->PAPX()) {
      double text = content;
      if (item->OwnPAPX() && item->OwnPAPX()->Has(oqpiIndentLeft))
        text = std::max(text, std::min(item->OwnPAPX()->IndentLeft(), 10000.0));
      const double hanging = std::min(text, kLabelRoom + text - border);
      // The list's first item sets its level's indents; the paragraph's own indents (those of the
      // blocks around the list) would stand over them, so it keeps none unless it differs.
      TQuarnPAPX* own = item->PAPX();
      if (FIndentedLevels.insert(num).second) {
        num->PAPX()->SetIndentLeft(text);
        num->PAPX()->SetIndentHanging(hanging);
      }
      if (num->PAPX()->IndentLeft() == text && num->PAPX()->IndentHanging() == hanging) {
        own->Remove(oqpiIndentLeft);
        own->Remove(oqpiIndentHanging);
      } else {
        own->SetIndentLeft(text);
        own->SetIndentHanging(hanging);
      }
      // The item was laid out with the indents it started with.
      item->MakeDirty();
    }
  }
  Pop();
  FAddParaOnCR = true;
}

}  // namespace quarn
