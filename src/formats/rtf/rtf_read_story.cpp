#include "formats/rtf/rtf_read_internal.h"

#include "model/graphics/graphic_list.h"

namespace quarn::rtf {

// --- paragraphs, runs and tables ------------------------------------------------------------------

void TRtfReader::LeaveTables() {
  FTableStack.clear();
  FCurrTable = nullptr;
  FCurrRow = nullptr;
  FCurrCell = nullptr;
}

TQuarnLogPara* TRtfReader::GetPara() {
  TQuarnLogParas* target;
  if (FInTable) {
    CheckTable();
    target = FCurrCell->Paras();
  } else {
    if (FCurrTable || !FTableStack.empty()) LeaveTables();
    target = FParas;
  }
  if (FHavePara && target->Count() > 0 && target->Items(target->Count() - 1)->Type_() == alptPara)
    return target->Items(target->Count() - 1)->AsPara();
  TQuarnLogPara* p = FInheritPara ? target->AppendPara() : target->_Add();
  FInheritPara = true;
  FHavePara = true;
  if (FPAP->Count() > 0) {
    TQuarnNumbering* num = p->OwnPAPX() ? p->OwnPAPX()->GetNumbering() : nullptr;
    p->SetPAPX(FPAP.get());
    if (num && !p->PAPX()->GetNumbering()) p->PAPX()->SetNumbering(num);
  }
  // A right-to-left paragraph ("\\rtlpar") sets its lines and its list label from the right.
  if (FPAP->RTL() || (p->OwnPAPX() && p->OwnPAPX()->RTL())) p->PAPX()->SetRTL(FPAP->RTL());
  if (FPAP->RTL()) {
    // "\\ql" and "\\qr" name sides of the page (the usual right-to-left paragraph is "\\qr"); the
    // model aligns from the paragraph's start, which for such a paragraph is its right side. A
    // paragraph stating no alignment takes its style's, which a right-to-left style has from its
    // start already; a left-to-right style's side, or the default "\\ql", is turned like its own.
    TQuarnPAPX* papx = p->PAPX();
    const TQuarnStyle* stating =
        papx->Has(oqpiAlignment) ? nullptr : WalkBasedOn(papx->GetStyle(), [](const TQuarnStyle* s) {
          return s->StylePAPX() && s->StylePAPX()->Has(oqpiAlignment);
        });
    if (!stating || !stating->StylePAPX()->RTL()) {
      const TQuarnPapTextAlign align = stating ? stating->StylePAPX()->GetAlignment() : papx->GetAlignment();
      // Stated as the paragraph's own even where it is the default, so the style's gives way.
      if (align == oqptaLeft || align == oqptaRight)
        papx->SetAsInteger(oqpiAlignment, align == oqptaLeft ? oqptaRight : oqptaLeft);
    }
  }
  return p;
}

void TRtfReader::AddText() {
  if (FText.Empty()) return;
  // The run takes the text straight from the buffer, which keeps its capacity.
  struct Consume {
    TRtfTextBuf& Buf;
    ~Consume() { Buf.Clear(); }
  } consume{FText};
  const UString& text = FText.Text();
  if (text.empty()) return;
  TQuarnLogPara* para = GetPara();
  if (FCharBorder) {
    FCharBorder->SetStyle(stbSingle);
    MutCHP()->AddBorder()->Assign(FCharBorder.get());
  }
  const TQuarnCHPX* chp = FCHP->Count() > 0 ? FCHP.get() : nullptr;
  TQuarnCharRuns* runs = para->Runs();
  if (FField.RunType == acrtHyperlink && FField.Hyperlink) {
    FField.Hyperlink->Use();
    runs->AddHyperlink(chp, FField.Hyperlink)->Append(text);
    return;
  }
  if (FField.RunType == acrtSimpleField && FField.SimpField) {
    // The first result run owns the field; the following runs of the same result share it.
    bool owns = FField.OwnedField != nullptr;
    TQuarnSimpleField* f = owns ? FField.OwnedField.release() : FField.SimpField;
    // The result shown is the one saved: a new field run starts with the field's own value
    // (today's date for DATE), which the saved result replaces rather than follows.
    runs->AddSimpleField(chp, f, owns)->SetText(text);
    return;
  }
  if (FRev.Inserted || FRev.Deleted) {
    TQuarnCharRun* run = runs->Add(chp);
    run->Append(text);
    AddRevision(run);
    return;
  }
  // Text of unchanged formatting goes on in the run before it, so groups without formatting
  // of their own do not leave a run each behind.
  TQuarnCharRun* last = runs->Last();
  if (last && last->Type_() == acrtText && !last->Revision()) {
    const TQuarnCHPX* lc = last->CHPX();
    bool same = (!lc && !chp) || (lc && chp && lc->Equal(chp));
    if (same) {
      last->Append(text);
      return;
    }
  }
  runs->Add(chp)->Append(text);
}

namespace {

// A revision date packed as RTF writes it: minutes, hours, day, month and years since 1900 from
// the lowest bits up.
TDateTime RevisionDate(int32_t APacked) {
  uint32_t v = static_cast<uint32_t>(APacked);
  TDateTime d = 0, t = 0;
  if (v == 0 || !TryEncodeDate(int((v >> 20) & 511) + 1900, int((v >> 16) & 15), int((v >> 11) & 31), d))
    return 0;
  if (!TryEncodeTime(int((v >> 6) & 31), int(v & 63), 0, 0, t)) t = 0;
  return d + t;
}

}  // namespace

void TRtfReader::AddRevision(TQuarnCharRun* ARun) {
  const bool del = FRev.Deleted;
  int32_t author = del ? FRev.AuthorDel : FRev.Author;
  UString name =
      author > 0 && author < static_cast<int32_t>(FRevAuthors.size()) ? FRevAuthors[author] : UString();
  TDateTime date = RevisionDate(del ? FRev.DateDel : FRev.Date);
  TQuarnRevisionType type = del ? artDelete : artInsert;
  TQuarnLogDocEditor* editor = FDoc;
  if (editor && editor->Revision()) {
    ARun->AddRevision(editor->Revision()->FileAdd(++FRevisionIds, date, name, type));
    return;
  }
  auto* rev = new TQuarnRevisionData();
  rev->SetRevType(type);
  rev->SetAuthor(name);
  rev->SetDate(date);
  ARun->AddRevision(rev);
}

void TRtfReader::CheckCell() {
  if (!FCurrTable) return;
  if (!FCurrRow) {
    FCurrRow = FCurrTable->Add();
    FCurrCell = nullptr;
  }
  if (!FCurrCell) {
    FCurrCell = FCurrRow->Add();
    FHavePara = false;
  }
}

void TRtfReader::AddTable() {
  CheckCell();
  // A nested table's row definition comes after its cells, so the outer row's definition is
  // put aside until the nested table is left; a top-level table keeps the one read before it.
  FTableStack.push_back({FCurrCell, TRtfRowDef()});
  if (FCurrTable) std::swap(FTableStack.back().Row, FRowDef);
  TQuarnLogParas* list = FCurrCell ? FCurrCell->Paras() : FParas;
  TQuarnTable* t = list->AddTable();
  ++FTablesOpened;
  // No borders of its own: a table shows the sides its cells state ("\clbrdr*") and no others.
  FCurrTable = t;
  FCurrRow = t->Add();
  FCurrCell = FCurrRow->Add();
  FHavePara = false;
}

void TRtfReader::PopTable() {
  TRtfTableLevel level = std::move(FTableStack.back());
  FTableStack.pop_back();
  FRowDef = std::move(level.Row);
  FCurrCell = level.Cell;
  FCurrRow = level.Cell ? level.Cell->Row() : nullptr;
  FCurrTable = level.Cell ? level.Cell->Table() : nullptr;
  FHavePara = false;
}

void TRtfReader::CheckTable() {
  int32_t want = std::clamp(FTblNesting, 1, TQuarnReadRTF::MaxTableNesting);
  // Going deeper opens a table a level; the levels a file opens are bounded by its size, so a
  // few bytes that jump between nesting levels cannot open tables by the million.
  while (static_cast<int32_t>(FTableStack.size()) < want && FTablesOpened < TableBudget()) AddTable();
  while (static_cast<int32_t>(FTableStack.size()) > want) PopTable();
  if (!FCurrTable) AddTable();
  CheckCell();
}

void TRtfReader::ApplyOnRow(TQuarnTableRow* ARow) {
  int32_t n = std::min<int32_t>(static_cast<int32_t>(FRowDef.Cells.size()), ARow->Count());
  // The room before the first cell is counted in the first cell's right edge, so the first cell
  // is only what lies past it.
  const int32_t before = FRowDef.UnitBefore == 3 ? std::clamp(FRowDef.WidthBefore, 0, 31680) : 0;
  const int32_t after = FRowDef.UnitAfter == 3 ? std::clamp(FRowDef.WidthAfter, 0, 31680) : 0;
  if (before > 0) {
    ARow->SetGridBefore(1);
    ARow->SetWidthBefore(before / 20.0);
  }
  if (after > 0) ARow->SetWidthAfter(after / 20.0);
  // The row's cells count from where its first cell's text stands; the table's first row gives
  // the table its indent.
  int32_t prev = FRowDef.Left + before;
  if (ARow->Index() == 0 && FRowDef.Left != 0) ARow->Table()->TAPX()->SetIndent(FRowDef.Left / 20.0);
  if (ARow->Index() == 0 && FRowDef.Align >= 0)
    ARow->Table()->TAPX()->SetAlignment(static_cast<TQuarnPapTextAlign>(std::clamp(FRowDef.Align, 0, 2)));
  if (ARow->Index() == 0 && FRowDef.RTL >= 0) ARow->Table()->SetRightToLeft(FRowDef.RTL == 1);
  if (ARow->Index() == 0 && FRowDef.Floats) *ARow->Table()->TAPX()->CreateFloating() = FRowDef.Floating;
  for (int32_t i = 0; i < n; ++i) {
    const TRtfCellDef& d = FRowDef.Cells[i];
    TQuarnTableCell* cell = ARow->Items(i);
    if (d.Edge > prev) cell->SetWidth((d.Edge - prev) / 20.0);
    prev = d.Edge;
    if (d.ColorIndex >= 0) cell->SetFillColor(Color(d.ColorIndex, 0xFF000000u));
    if (d.VAlign >= 0) cell->SetAlignVert(static_cast<TQuarnTableCellAlignVert>(d.VAlign));
    TQuarnTableCellProps* props = cell->Props();
    for (int side = 0; side < 4; ++side) {
      const TRtfCellBorder& b = d.Borders[side];
      if (!b.Set) continue;
      TQuarnDocPropBorder* mb = side == 0   ? props->AddBorderLeft()
                                : side == 1 ? props->AddBorderTop()
                                : side == 2 ? props->AddBorderRight()
                                            : props->AddBorderBottom();
      mb->SetVals(b.Width, b.Color, stbSingle, b.Space);
    }
    for (int side = 0; side < 4; ++side) {
      if (d.Padding[side] < 0 || d.PaddingUnit[side] != 3) continue;
      const double points = d.Padding[side] / 20.0;
      if (side == 0)
        props->SetMargLeft(points);
      else if (side == 1)
        props->SetMargTop(points);
      else if (side == 2)
        props->SetMargRight(points);
      else
        props->SetMargBottom(points);
    }
  }
  MergeDown(ARow);
  if (FRowDef.RowHeight > 0) ARow->SetAHeight(FRowDef.RowHeight);
  TQuarnTAPX* tapx = ARow->Table()->TAPX();
  const auto& pad = FRowDef.Padding;
  if (pad[0] >= 0) tapx->SetCellMargLeft(pad[0]);
  if (pad[1] >= 0) tapx->SetCellMargTop(pad[1]);
  if (pad[2] >= 0) tapx->SetCellMargRight(pad[2]);
  if (pad[3] >= 0) tapx->SetCellMargBottom(pad[3]);
}

void TRtfReader::MergeDown(TQuarnTableRow* ARow) {
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(FRowDef.Cells.size()), ARow->Count());
  TQuarnTableRow* up = ARow->Index() > 0 ? ARow->Table()->GetRows(ARow->Index() - 1) : nullptr;
  const bool aboveKnown = up && up == FLastRow && up->Count() == static_cast<int32_t>(FLastRowCells.size());
  for (int32_t i = 0; i < n; ++i) {
    if (FRowDef.Cells[i].VMerge != 2 || !aboveKnown) continue;
    // The cell above ends where this one ends; with none there (or one that neither starts nor
    // continues a merge) the cell stays a plain one.
    for (int32_t k = 0; k < up->Count(); ++k) {
      if (FLastRowCells[k].first != FRowDef.Cells[i].Edge) continue;
      TQuarnTableCell* above = up->Items(k);
      if (!FLastRowCells[k].second && !above->GetMerged()) break;
      if (!above->GetMerged()) above->SetMergedRoot(true);
      above->SetMergedLast(false);
      TQuarnTableCell* cell = ARow->Items(i);
      cell->SetMerged(true);
      cell->SetMergedLast(true);
      break;
    }
  }
  FLastRow = ARow;
  FLastRowCells.clear();
  for (int32_t i = 0; i < ARow->Count(); ++i) {
    const bool known = i < n;
    FLastRowCells.emplace_back(known ? FRowDef.Cells[i].Edge : -1, known && FRowDef.Cells[i].VMerge == 1);
  }
}

// --- sections --------------------------------------------------------------------------------------

void TRtfReader::StartSections(bool AReplace) {
  FReplace = AReplace;
  // A file that names no default tab width has the format's half inch, not the model's own.
  SetDefaultTab(720);
  FDocSect = TRtfSection();
  if (!AReplace)
    if (TQuarnSEP* sep = FDoc->SEP()) {
      auto tw = [](double APoints) { return static_cast<int32_t>(std::lround(APoints * 20)); };
      FDocSect.PageW = tw(sep->GetPageWidth());
      FDocSect.PageH = tw(sep->GetPageHeight());
      FDocSect.MargL = tw(sep->GetMargLeft());
      FDocSect.MargR = tw(sep->GetMargRight());
      FDocSect.MargT = tw(sep->GetMargTop());
      FDocSect.MargB = tw(sep->GetMargBottom());
      FDocSect.TitlePg = sep->TitlePg();
      FDocSect.Cols = sep->Cols() ? std::max(1, sep->Cols()->Count()) : 1;
    }
  FSect = FDocSect;
}

void TRtfReader::SetDefaultTab(int32_t ATwips) {
  // Text pasted into a document, or read without changing its layout, keeps the document's tab
  // width; a width of nothing or past any page is no width.
  TQuarnDOP* dop = FDoc ? FDoc->DOP() : nullptr;
  if (FReplace && FModifyLayout && dop && ATwips > 0 && ATwips <= 31680) dop->SetTabWidth(ATwips / 20.0);
}

void TRtfReader::ApplySection(const TRtfSection& ASect, TQuarnSEP* ASEP) const {
  double w = ASect.PageW / 20.0, h = ASect.PageH / 20.0;
  // The document's "\landscape" turns its paper; a section that names its own size and says
  // nothing of turning keeps that size as it is (an upright section after a turned one).
  const bool turn = ASect.OwnLandscape || !ASect.OwnSize;
  if (turn && ASect.Landscape && w < h) std::swap(w, h);
  ASEP->SetPageWidth(w);
  ASEP->SetPageHeight(h);
  ASEP->SetMargLeft(ASect.MargL / 20.0);
  ASEP->SetMargRight(ASect.MargR / 20.0);
  ASEP->SetMargTop(ASect.MargT / 20.0);
  ASEP->SetMargBottom(ASect.MargB / 20.0);
  ASEP->SetTitlePg(ASect.TitlePg);
  static constexpr TQuarnSEPType kBreaks[] = {astContinous, astNextColumn, astEvenPage, astOddPage,
                                              astNextPage};
  if (ASect.Break >= 0 && ASect.Break < static_cast<int32_t>(std::size(kBreaks)))
    ASEP->SetType_(kBreaks[ASect.Break]);
  if (ASect.HeaderY >= 0) ASEP->SetMargHeader(ASect.HeaderY / 20.0);
  if (ASect.FooterY >= 0) ASEP->SetMargFooter(ASect.FooterY / 20.0);
  ASEP->ClearCols();
  if (ASect.Cols > 1) ASEP->AddCols(std::min(ASect.Cols, 20), 36.0);
  ASEP->CheckValues();
}

void TRtfReader::FinishSections() {
  if (FModifyLayout && FDoc->SEP()) ApplySection(FSect, FDoc->SEP());
}

void TRtfReader::SectionKeyword(TRtfIPROP AProp, int32_t AValue) {
  // Document-level set-up is every section's start; section keywords change the current one.
  auto both = [&](int32_t TRtfSection::*AField) {
    FDocSect.*AField = AValue;
    FSect.*AField = AValue;
  };
  switch (AProp) {
    case ipropXaPage:
      both(&TRtfSection::PageW);
      break;
    case ipropYaPage:
      both(&TRtfSection::PageH);
      break;
    case ipropXaLeft:
      both(&TRtfSection::MargL);
      break;
    case ipropXaRight:
      both(&TRtfSection::MargR);
      break;
    case ipropYaTop:
      both(&TRtfSection::MargT);
      break;
    case ipropYaBottom:
      both(&TRtfSection::MargB);
      break;
    case ipropLandscape:
      FDocSect.Landscape = FSect.Landscape = AValue != 0;
      break;
    case ipropSectd:
      FSect = FDocSect;
      FSect.Landscape = FDocSect.Landscape;
      break;
    case ipropSectPageW:
      FSect.PageW = AValue;
      FSect.OwnSize = true;
      break;
    case ipropSectPageH:
      FSect.PageH = AValue;
      FSect.OwnSize = true;
      break;
    case ipropSectMargL:
      FSect.MargL = AValue;
      break;
    case ipropSectMargR:
      FSect.MargR = AValue;
      break;
    case ipropSectMargT:
      FSect.MargT = AValue;
      break;
    case ipropSectMargB:
      FSect.MargB = AValue;
      break;
    case ipropSectLandscape:
      FSect.Landscape = AValue != 0;
      FSect.OwnLandscape = true;
      break;
    case ipropSbk:
      FSect.Break = AValue;
      break;
    // Kept within a tall page (22 inches), so a wild distance cannot push the text off every page.
    case ipropHeaderY:
      FSect.HeaderY = std::clamp(AValue, 0, 31680);
      break;
    case ipropFooterY:
      FSect.FooterY = std::clamp(AValue, 0, 31680);
      break;
    case ipropTitlePg:
      FSect.TitlePg = AValue != 0;
      if (AValue != 0 && FHdrFtr) FTitlePgInHdrFtr = true;
      break;
    case ipropCols:
      FSect.Cols = std::max(1, AValue);
      break;
    case ipropSect: {
      // A section break ends its paragraph, which carries the set-up of the section it ends.
      if (!FModifyLayout || FNote || FHdrFtr || FParas != FDoc->Paras() || FInTable) break;
      TQuarnLogPara* p = GetPara();
      p->SetPilcrow(true);
      FHavePara = false;
      if (!p->SEP()) FSectSEPs.push_back(p->AddSEP(FDoc->SEP(), nullptr, astUndefined));
      ApplySection(FSect, p->SEP());
      break;
    }
    default:
      break;
  }
}

// --- notes -----------------------------------------------------------------------------------------

bool TRtfReader::EnterNote(TRtfNoteState& ASaved, TQuarnLogDocEditor*& ANotes) {
  TQuarnLogDocEditor* editor = FDoc;
  if (!editor || editor->IsSubDocument() || FParas != editor->Paras() || !editor->Footnotes() ||
      !editor->FootnotesList())
    return false;
  AddText();
  ANotes = editor->Footnotes();
  EnterStory(ASaved, ANotes->Paras());
  return true;
}

void TRtfReader::EnterStory(TRtfNoteState& ASaved, TQuarnLogParas* AParas) {
  ASaved.Paras = FParas;
  ASaved.HavePara = FHavePara;
  ASaved.InheritPara = FInheritPara;
  ASaved.InTable = FInTable;
  ASaved.TblNesting = FTblNesting;
  ASaved.TableStack = std::move(FTableStack);
  ASaved.RowDef = std::move(FRowDef);
  ASaved.Table = FCurrTable;
  ASaved.Row = FCurrRow;
  ASaved.Cell = FCurrCell;
  FTableStack.clear();
  FRowDef.Clear();
  FCurrTable = nullptr;
  FCurrRow = nullptr;
  FCurrCell = nullptr;
  FParas = AParas;
  FHavePara = false;
  FInheritPara = false;
  FInTable = false;
  FTblNesting = 1;
}

void TRtfReader::LeaveStory(TRtfNoteState& ASaved) {
  FParas = ASaved.Paras;
  FHavePara = ASaved.HavePara;
  FInheritPara = ASaved.InheritPara;
  FInTable = ASaved.InTable;
  FTblNesting = ASaved.TblNesting;
  FTableStack = std::move(ASaved.TableStack);
  FRowDef = std::move(ASaved.RowDef);
  FCurrTable = ASaved.Table;
  FCurrRow = ASaved.Row;
  FCurrCell = ASaved.Cell;
}

void TRtfReader::NoteIsEndnote() {
  TQuarnLogDocEditor* editor = FDoc;
  // The kind is known before the note's first paragraph, where writers put "\ftnalt".
  if (FNote->FEndnote || FParas->Count() > FNote->FFirst || !editor || !editor->Endnotes() ||
      !editor->EndnotesList())
    return;
  FNote->FEndnote = true;
  FNote->FNotes = editor->Endnotes();
  FParas = FNote->FNotes->Paras();
  FNote->FFirst = FParas->Count();
  FHavePara = false;
}

void TRtfReader::AddNoteMark() {
  AddText();
  TQuarnCharRuns* runs = GetPara()->Runs();
  TQuarnCharRunFootnote* mark = FNote->FEndnote ? runs->AddEndnote() : runs->AddFootnote();
  if (FCHP->Count() > 0) mark->SetCHPX(FCHP.get());
}

void TRtfReader::LeaveNote(TRtfNoteState& ASaved, TQuarnLogDocEditor* ANotes, int32_t AFirst, bool AEndnote) {
  AddText();
  auto* editor = static_cast<TQuarnLogDocEditor*>(FDoc);
  TQuarnFootnotesList* list = AEndnote ? editor->EndnotesList() : editor->FootnotesList();
  TQuarnLogParas* paras = ANotes->Paras();
  if (FInTable) FInTable = false;  // a table left open in the note ends with it
  TQuarnLogPara* first = nullptr;
  for (int32_t i = AFirst; i < paras->Count() && !first; ++i)
    if (paras->Items(i)->Type_() == alptPara) first = paras->Items(i)->AsPara();
  if (!first) first = GetPara();
  if (paras->Count() > 0 && paras->Items(paras->Count() - 1)->Type_() == alptPara)
    paras->Items(paras->Count() - 1)->AsPara()->SetPilcrow(true);
  TQuarnCharRunFootnote* mark = first->Runs()->FindFootnoteEndnote(AEndnote);
  if (!mark) mark = AEndnote ? first->Runs()->InsertEndnote(0) : first->Runs()->InsertFootnote(0);
  TQuarnFootnoteItem* item = list->Add();
  mark->SetFootnote(item);
  item->SetFNotePara(first);
  item->CalcLimits();

  LeaveStory(ASaved);
  FNote = nullptr;
  TQuarnCharRuns* runs = GetPara()->Runs();
  TQuarnCharRunFootnote* ref = AEndnote ? runs->AddEndnoteRef() : runs->AddFootnoteRef();
  if (FCHP->Count() > 0) ref->SetCHPX(FCHP.get());
  ref->SetFootnote(item);
  item->SetCharRun(ref);
}

void TRtfDestStory::EndDest() {
  TRtfDestination::EndDest();
  if (FActive) Leave();
  FActive = false;
}

void TRtfDestFootnote::Leave() { FReader->LeaveNote(FSaved, FNotes, FFirst, FEndnote); }

void TRtfReader::EndParaWithText() {
  AddText();
  if (!FHavePara || GetPara()->Count() == 0) return;
  GetPara()->SetPilcrow(true);
  FHavePara = false;
}

// --- headers and footers ---------------------------------------------------------------------------

void TRtfReader::ClearHdrFtrPart(TQuarnLogDocEditor* APart) {
  TQuarnLogDocEditors* boxes = FDoc ? FDoc->TextBoxes() : nullptr;
  std::erase_if(FHdrFtrBoxes, [&](const std::pair<TQuarnLogDocEditor*, TQuarnLogDocEditor*>& AItem) {
    if (AItem.first != APart) return false;
    if (boxes) boxes->Delete(AItem.second);
    return true;
  });
  APart->Paras()->Clear();
}

bool TRtfReader::EnterHdrFtr(TRtfIDEST AKind, TRtfDestHdrFtr* ADest) {
  TQuarnLogDocEditor* editor = FDoc;
  if (!FReplace || FNote || FHdrFtr || FRecording || !editor || editor->IsSubDocument() ||
      FParas != editor->Paras())
    return false;
  if (TQuarnLogDocEditor* part = FReplayPart) {
    // The chosen group, read again at the end of the body.
    FReplayPart = nullptr;
    AddText();
    ClearHdrFtrPart(part);
    EnterStory(ADest->FSaved, part->Paras());
    ADest->FPart = part;
    ADest->FActive = true;
    FHdrFtr = ADest;
    return true;
  }
  const bool footer = AKind == idestFooter || AKind == idestFooterFirst || AKind == idestFooterEven;
  if (!(footer ? editor->Footers() : editor->Headers()) || !FIn) return false;
  // While the body is read, the group is only kept: its text is passed over.
  AddText();
  const int32_t kind = AKind == idestHeaderEven || AKind == idestFooterEven     ? 0
                       : AKind == idestHeaderFirst || AKind == idestFooterFirst ? 2
                                                                                : 1;
  FRecordSlot = (footer ? 3 : 0) + kind;
  FRecordGroup = THdrFtrGroup();
  FRecordGroup.CHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
  FRecordGroup.CHP->Assign(FCHP.get(), FDocStyles);
  FRecordGroup.PAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
  FRecordGroup.PAP->Assign(FPAP.get(), FDocStyles);
  FRecordGroup.PAP->SetRTL(FPAP->RTL());
  FRecordGroup.UcCount = FUcCount;
  FRecordGroup.FontCodePage = FFontCodePage;
  FRecordGroup.Assoc = FAssoc;
  FIn->Record(&FRecordGroup.Bytes);
  FRecording = ADest;
  return false;
}

void TRtfReader::EndHdrFtrRecord(bool AKeep) {
  if (FIn) FIn->Record(nullptr);
  FRecording = nullptr;
  if (!AKeep) return;
  const size_t section = FSectSEPs.size();
  if (FSectHdrFtr.size() <= section) FSectHdrFtr.resize(section + 1, {-1, -1, -1, -1, -1, -1});
  // A section's first group of a kind stands; another of the same kind in it is passed over.
  int32_t& shown = FSectHdrFtr[section][FRecordSlot];
  if (shown >= 0) return;
  // Writers repeat a header in each section: a group written alike is the same header.
  std::vector<THdrFtrGroup>& groups = FHdrFtrGroups[FRecordSlot];
  std::vector<int32_t>& alike = FHdrFtrByHash[FRecordSlot][std::hash<std::string>()(FRecordGroup.Bytes)];
  for (int32_t i : alike)
    if (groups[i].Bytes == FRecordGroup.Bytes && groups[i].CHP->Equal(FRecordGroup.CHP.get())) {
      shown = i;
      return;
    }
  shown = static_cast<int32_t>(groups.size());
  alike.push_back(shown);
  groups.push_back(std::move(FRecordGroup));
}

TRtfDestHdrFtr::~TRtfDestHdrFtr() {
  if (FReader->FRecording == this) FReader->EndHdrFtrRecord(false);
}

void TRtfDestHdrFtr::EndDest() {
  if (FReader->FRecording == this) FReader->EndHdrFtrRecord(true);
  TRtfDestStory::EndDest();
}

bool TRtfReader::ReadHdrFtrGroup(int32_t ASlot, THdrFtrGroup& AGroup, TQuarnLogDocEditor* APart) {
  static constexpr const char* kWords[] = {"headerl", "header", "headerf", "footerl", "footer", "footerf"};
  // The group is read as it stood, from the properties it started from, in a group of its own
  // above whatever the file left open.
  const TRtfRDS rds = FRDS;
  const TRtfRIS ris = FRIS;
  FRDS = rdsNorm;
  FRIS = risNorm;
  FSkipCount = 0;
  FLastUnicodeChar = 0;
  const int32_t depth = cGroup;
  std::string bytes = std::string("{\\") + kWords[ASlot] + " ";
  if (PushState() != 0) return false;
  MutCHP()->Clear();
  FCHP->Assign(AGroup.CHP.get(), FDocStyles);
  MutPAP()->Clear();
  FPAP->Assign(AGroup.PAP.get(), FDocStyles);
  FPAP->SetRTL(AGroup.PAP->RTL());
  FUcCount = AGroup.UcCount;
  FFontCodePage = AGroup.FontCodePage;
  FAssoc = AGroup.Assoc;
  bytes += AGroup.Bytes;
  TBytesStream stream(std::move(bytes));
  TRtfInput in(stream);
  TRtfInput* outer = FIn;
  FIn = &in;
  FReplayPart = APart;
  try {
    ParseInput(in);
  } catch (...) {
    FIn = outer;
    FReplayPart = nullptr;
    throw;
  }
  FIn = outer;
  FReplayPart = nullptr;
  // The kept group ends with its closing brace; a read that stopped early leaves its groups open.
  while (cGroup > depth + 1 && PopState() == 0) {}
  PopState();
  FRDS = rds;
  FRIS = ris;
  // A header shows something with text, or with a picture or shape floating from a paragraph.
  if (APart->Paras()->HasText()) return true;
  for (int32_t i = 0; i < APart->Paras()->Count(); ++i)
    if (TQuarnLogParaItem* item = APart->Paras()->Items(i); item->Type_() == alptPara)
      if (TQuarnGraphicObjList* floats = item->AsPara()->Graphics(); floats && floats->Count() > 0)
        return true;
  return false;
}

// The set takes, kind by kind, the header with text that stands over most of the body: a cover or
// title section of a page or two must not lend its header to the hundred pages after it. Each
// section shows its own group of a kind or else its predecessor's; the body's share is measured in
// text (a table row counts as a line) and ties go to the header the document starts with. A
// first-page header shows once per section, so that kind takes the first section's header with
// text. Sections that showed another header of a kind are marked in their OtherHdrFtr, and those
// known to show none (no group yet, or one read and found empty) in their NoHdrFtr too.
void TRtfReader::ChooseHdrFtrs() {
  TQuarnLogDocEditor* editor = FDoc;
  if (!FReplace || !editor || editor->IsSubDocument() || FHdrFtr || FNote) return;
  bool any = false;
  for (const auto& groups : FHdrFtrGroups) any = any || !groups.empty();
  if (!any) return;
  // Each section's share of the body and its set-up, by section index; the last is the document's.
  const size_t sections = FSectSEPs.size() + 1;
  std::vector<int64_t> share(sections, 0);
  std::vector<TQuarnSEP*> seps(sections, nullptr);
  seps[sections - 1] = editor->SEP();
  if (TQuarnLogParas* paras = editor->Paras()) {
    const std::unordered_map<const TQuarnSEP*, int64_t> shares = QuarnSectionShares(*paras, editor->SEP());
    // A break's set-up counts only while a paragraph still holds it.
    for (size_t i = 0; i < FSectSEPs.size(); ++i)
      if (auto it = shares.find(FSectSEPs[i]); it != shares.end()) {
        share[i] = it->second;
        seps[i] = FSectSEPs[i];
      }
    if (auto it = shares.find(editor->SEP()); it != shares.end()) share[sections - 1] = it->second;
  }
  FSectHdrFtr.resize(sections, {-1, -1, -1, -1, -1, -1});
  for (int32_t slot = 0; slot < 6; ++slot) {
    std::vector<THdrFtrGroup>& groups = FHdrFtrGroups[slot];
    if (groups.empty()) continue;
    const bool footer = slot >= 3;
    const int32_t kind = slot % 3;
    TQuarnHeadersFooters* set = footer ? editor->Footers() : editor->Headers();
    if (!set) continue;
    std::vector<int32_t> shows(sections, -1);
    for (size_t k = 0, shown = size_t(-1); k < sections; ++k) {
      if (FSectHdrFtr[k][slot] >= 0) shown = static_cast<size_t>(FSectHdrFtr[k][slot]);
      if (shown == size_t(-1)) continue;
      shows[k] = static_cast<int32_t>(shown);
      if (kind != 2) groups[shown].Share += share[k];
    }
    std::vector<size_t> tries(groups.size());
    for (size_t i = 0; i < tries.size(); ++i) tries[i] = i;
    std::stable_sort(tries.begin(), tries.end(),
                     [&](size_t a, size_t b) { return groups[a].Share > groups[b].Share; });
    TQuarnLogDocEditor* part = kind == 2   ? (set->First() ? set->First() : set->AddFirst())
                               : kind == 0 ? (set->Even() ? set->Even() : set->AddEven())
                                           : (set->Default_() ? set->Default_() : set->AddDefault());
    int32_t kept = -1;
    for (size_t i : tries) {
      if (ReadHdrFtrGroup(slot, groups[i], part)) {
        kept = static_cast<int32_t>(i);
        break;
      }
      groups[i].Empty = true;
    }
    // Where every header of the kind is empty, the first is kept as it is: an empty first-page
    // footer is how a title page goes without one, and a save must keep saying so.
    if (kept < 0) {
      ReadHdrFtrGroup(slot, groups[0], part);
      kept = 0;
    }
    // A story always holds a paragraph, also when its group could not be read.
    if (part->Paras()->Count() == 0) part->Paras()->_Add()->Runs()->Add();
    const uint8_t bit = QuarnHdrFtrBit(!footer, kind);
    for (size_t k = 0; k < sections; ++k) {
      if (shows[k] == kept || !seps[k]) continue;
      seps[k]->SetOtherHdrFtr(seps[k]->OtherHdrFtr() | bit);
      if (shows[k] < 0 || groups[shows[k]].Empty) seps[k]->SetNoHdrFtr(seps[k]->NoHdrFtr() | bit);
    }
  }
  for (auto& groups : FHdrFtrGroups) groups.clear();
  for (auto& byHash : FHdrFtrByHash) byHash.clear();
}

void TRtfReader::ApplyHdrFtrSwitches() {
  TQuarnLogDocEditor* editor = FDoc;
  if (!FReplace || !editor || editor->IsSubDocument() || !editor->DOP()) return;
  editor->DOP()->SetHeadersBySettings(!FTitlePgInHdrFtr);
  editor->DOP()->SetEvenAndOddHeaders(FFacingPages);
}

void TRtfReader::LeaveHdrFtr(TRtfDestHdrFtr* ADest) {
  AddText();
  TQuarnLogParas* paras = ADest->FPart->Paras();
  FInTable = false;  // a table left open in the header ends with it
  // A story always holds a paragraph, also when its group held none.
  if (paras->Count() == 0) paras->_Add()->Runs()->Add();
  paras->CombineCharRuns();
  paras->Validate();
  LeaveStory(ADest->FSaved);
  FHdrFtr = nullptr;
}

void TRtfDestHdrFtr::Leave() { FReader->LeaveHdrFtr(this); }

}  // namespace quarn::rtf
