#include "ui/dialogs/doc_struct.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "base/date_time.h"
#include "base/format.h"
#include "editor/log_editor.h"
#include "model/core/border_styles.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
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
#include "model/text/phy_rows.h"
#include "model/text/tables.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

constexpr TDlgControl kStructControls[] = {
    {u"lblStructure", TDlgKind::Label, u"Structure", 8, 6, 200, 16, -1},
    {u"tvStruct", TDlgKind::TreeView, nullptr, 8, 24, 380, 440, 0},
    {u"lblProperties", TDlgKind::Label, u"Properties", 396, 6, 200, 16, -1},
    {u"lbDocProps", TDlgKind::ListBox, nullptr, 396, 24, 396, 440, 1},
    {u"lblSubDocs", TDlgKind::Label, u"Sub docs", 8, 476, 60, 16, -1},
    {u"cbSubDocs", TDlgKind::ComboList, nullptr, 70, 472, 160, 22, 2},
    {u"lblStyles", TDlgKind::Label, u"Styles", 240, 476, 50, 16, -1},
    {u"cbStyles", TDlgKind::ComboList, nullptr, 292, 472, 160, 22, 3},
    {u"btnViewStyle", TDlgKind::Button, u"View", 456, 470, 60, 26, 4},
    {u"btnRows", TDlgKind::Button, u"Add rows", 540, 470, 80, 26, 5},
    {u"btnClose", TDlgKind::CancelButton, u"Close", 712, 470, 80, 26, 6},
};

UString Fmt(const char* AFormat, double AValue) { return Utf8ToUtf16(Format(AFormat, AValue)); }
UString Num(int64_t AValue) { return Utf8ToUtf16(std::to_string(AValue)); }
// A colour in full: an automatic colour (0xFF000000) must not read as black.
UString Hex(uint32_t AValue, int ADigits) { return Utf8ToUtf16(Format("%.*X", ADigits, AValue)); }
UString Quoted(UStringView AText) { return u"\"" + UString(AText) + u"\""; }

UString RevisionPrefix(const TQuarnRevisionData* ARevision) {
  if (!ARevision) return {};
  static constexpr const char16_t* kKinds[] = {u"), ? ",  u"), I ",      u"), D ",     u"), MF ",
                                               u"), MT ", u"), F,CHPX ", u"), F,PAPX "};
  const size_t t = ARevision->RevType() < 7 ? ARevision->RevType() : 0;
  return u"Rev(" + Num(ARevision->Id()) + kKinds[t];
}

UString LinkedSubject(const TQuarnCharRunLinked* ARun) {
  const TQuarnCharRunLinked* first = ARun->GetFirst();
  void* field = first ? first->Field() : nullptr;
  switch (ARun->LinkedType()) {
    case acrltBookmark:
      return u"Bookmark " + Quoted(field ? static_cast<TQuarnBookmark*>(field)->Name() : UString(u"???"));
    case acrltPermission:
      return u"Permission " + Quoted(field ? static_cast<TQuarnPermission*>(field)->Id() : UString(u"???"));
    case acrltComment:
      return u"Comment";
    case acrltComplexField:
      if (ARun->Position() == acrlpFirst || ARun->Position() == acrlpSingle)
        return u"Complex: " + (field ? static_cast<TQuarnComplexField*>(field)->InstrText() : UString());
      return u"Complex";
    case acrltRevision: {
      const TQuarnLogPara* p = ARun->Parent() ? ARun->Parent()->OwnerPara() : nullptr;
      return u"Revision, para: " + (p ? p->GetText().substr(0, 10) : UString(u"???"));
    }
  }
  return {};
}

}  // namespace

TfrmDocStruct::TfrmDocStruct() : TQuarnDialogForm(u"Document structure", 800, 504, kStructControls) {
  SetPosition(poMainFormCenter);
  auto* props = Get<TListBox>(u"lbDocProps");
  TFont f = props->Font();
  f.Name = u"Courier New";
  props->SetFont(f);
  Get<TButton>(u"btnRows")->SetEnabled(false);
  Get<TTreeView>(u"tvStruct")->SetOnChange([this](TTreeView*, TTreeNode* ANode) { NodeChange(ANode); });
  Get<TComboBox>(u"cbSubDocs")->SetOnChange([this](TControl*) { SubDocChange(); });
  Get<TButton>(u"btnViewStyle")->SetOnClick([this](TControl*) { ViewStyleClick(); });
  Get<TButton>(u"btnRows")->SetOnClick([this](TControl*) { RowsClick(); });
}

void TfrmDocStruct::EndMemLines() {
  size_t width = 0;
  for (const auto& [name, value] : FTempLines) width = std::max(width, name.size());
  width += 2;
  TStringList& items = Get<TListBox>(u"lbDocProps")->Items();
  items.Clear();
  for (const auto& [name, value] : FTempLines) {
    UString line = name;
    line.resize(width, u' ');
    items.Add(line + u": " + value);
  }
}

UString TfrmDocStruct::RunText(const TQuarnCharRun* ARun) {
  UString s = RevisionPrefix(ARun->Revision()) + u"[" + Num(ARun->Index()) + u" ";
  switch (ARun->Type_()) {
    case acrtText:
      return s + u"CR," + (ARun->ReadOnlyActive() ? u"Read only, " : u" ") + u"CP=" + Num(ARun->StartPos()) +
             u"] " + Quoted(ARun->RawText());
    case acrtTab:
      return s + u"[Tab]";
    case acrtBreak: {
      const auto* b = static_cast<const TQuarnCharRunBreak*>(ARun);
      return s + u"Break, " +
             (b->BreakType() < QuarnCharRunBreakTypeName.size() ? QuarnCharRunBreakTypeName[b->BreakType()]
                                                                : u"") +
             u"]";
    }
    case acrtGraphic:
    case acrtPicture:
      return s + u"Graphic]";
    case acrtHyperlink: {
      const auto* h = static_cast<const TQuarnCharRunHyperlink*>(ARun);
      return s + u"Hyperlink] " + (h->Hyperlink() ? h->Hyperlink()->Address() : UString()) + u" " +
             Quoted(ARun->RawText());
    }
    case acrtSimpleField: {
      const auto* f = static_cast<const TQuarnCharRunSimpleField*>(ARun);
      return s + u"Simple field: " + (f->SimpField() ? f->SimpField()->Name() : UString()) + u"] " +
             Quoted(ARun->RawText());
    }
    case acrtFootnote:
    case acrtFootnoteRef:
      return s + u"Footnote # " + UString(ARun->RawText()) + u"]";
    case acrtFldChar: {
      static constexpr const char16_t* kKinds[] = {u"FldChar begin]", u"FldChar separate]", u"FldChar end]"};
      const auto t = static_cast<const TQuarnCharRunFldChar*>(ARun)->FldCharType();
      return s + kKinds[t < 3 ? t : 0];
    }
    case acrtInstrText:
      return s + u"InstrText " + UString(ARun->RawText()) + u"]";
    case acrtLinked: {
      const auto* l = static_cast<const TQuarnCharRunLinked*>(ARun);
      static constexpr const char16_t* kPos[] = {u"], Single", u"], First ->", u"], <- Middle ->",
                                                 u"], <- Last"};
      return s + u"Linked " + LinkedSubject(l) + kPos[l->Position() < 4 ? l->Position() : 0];
    }
  }
  return s;
}

TTreeNode* TfrmDocStruct::AddNode(TTreeNode* AParent, const UString& AText, TKind AKind, void* AObject) {
  FInfos.push_back({AKind, AObject});
  return Get<TTreeView>(u"tvStruct")->AddChild(AParent, AText, &FInfos.back());
}

// Tables nest in cells: the walk keeps its own stack, so any depth of nesting is safe.
void TfrmDocStruct::AddItems(TTreeNode* AParent, TQuarnLogParas* AParas) {
  std::vector<std::pair<TTreeNode*, TQuarnLogParas*>> work{{AParent, AParas}};
  while (!work.empty()) {
    auto [parent, paras] = work.back();
    work.pop_back();
    for (int32_t i = 0; i < paras->Count(); ++i) {
      TQuarnLogParaItem* item = paras->GetItems(i);
      if (item->Type_() == alptPara) {
        TQuarnLogPara* p = item->AsPara();
        const UString text = p->GetText();
        TTreeNode* n =
            AddNode(parent, u"Para " + Num(i) + u" " + text.substr(0, 30) + u"...", TKind::Para, p);
        for (int32_t r = 0; r < p->Count(); ++r)
          AddNode(n, RunText(p->GetItems(r)), TKind::Run, p->GetItems(r));
      } else {
        TQuarnTable* t = item->AsTable();
        char buf[96];
        std::snprintf(buf, sizeof buf, "Table,W = %.2f, Rows = %d", t->CalculatedWidth(), t->Count());
        TTreeNode* tn = AddNode(parent, Utf8ToUtf16(buf), TKind::Table, t);
        for (int32_t r = 0; r < t->Count(); ++r) {
          TQuarnTableRow* row = t->GetRows(r);
          std::snprintf(buf, sizeof buf, "Row %d, height %.1fpt, Pix height %.0f", r, row->GetHeight(),
                        row->PixHeight());
          TTreeNode* rn = AddNode(tn, Utf8ToUtf16(buf), TKind::Row, nullptr);
          for (int32_t c = 0; c < row->Count(); ++c) {
            TQuarnTableCell* cell = row->Items(c);
            std::snprintf(buf, sizeof buf, "Col %d, width %.1fpt", c, cell->CalculatedWidth());
            UString text = Utf8ToUtf16(buf);
            if (cell->ReadOnly()) text += u" ReadOnly";
            UString merge;
            if (cell->GetMergedRoot()) merge += u"MergedRoot ";
            if (cell->GetMerged()) merge += u"Merged ";
            if (cell->GetMergedLast()) merge += u"MergedLast ";
            if (!merge.empty()) text += u" [ " + merge + u"]";
            work.push_back({AddNode(rn, text, TKind::Cell, cell), cell->Paras()});
          }
        }
      }
    }
  }
}

void TfrmDocStruct::FillTree(TQuarnLogDocEditor* ADoc) {
  auto* tree = Get<TTreeView>(u"tvStruct");
  tree->Clear();
  FInfos.clear();
  FRowsListed.clear();
  BeginMemLines();
  EndMemLines();
  if (!ADoc) return;
  TTreeNode* root = tree->AddChild(nullptr, u"");
  AddItems(root, ADoc->Paras());
  tree->FullExpand();
}

void TfrmDocStruct::BorderLines(const UString& ASide, const TQuarnDocPropBorder* ABorder) {
  if (!ABorder) return;
  AddMemLine(u"Border" + ASide + u" Width", Fmt("%.2fpt", ABorder->Width()));
  AddMemLine(u"Border" + ASide + u" Color", Hex(ABorder->Color(), 6));
  // A style read from a file may lie outside the names; its number is shown then.
  AddMemLine(u"Border" + ASide + u" Style", ABorder->Style() < TST_BorderCount
                                                ? UString(TST_BorderStr[ABorder->Style()])
                                                : Num(ABorder->Style()));
  AddMemLine(u"Border" + ASide + u" Space", Fmt("%.2fpt", ABorder->Space()));
}

void TfrmDocStruct::RevisionLines(const TQuarnRevisionData* ARevision) {
  AddMemLine(u"**** Revision ****", u"");
  if (!ARevision) {
    AddMemLine(u"Type", u"[Nil]");
    return;
  }
  static constexpr const char16_t* kTypes[] = {u"Unknown", u"Insert", u"Delete", u"Move from",
                                               u"Move to", u"CHPX",   u"PAPX"};
  AddMemLine(u"Type", kTypes[ARevision->RevType() < 7 ? ARevision->RevType() : 0]);
  AddMemLine(u"Id", Num(ARevision->Id()));
  AddMemLine(u"Name", ARevision->Name());
  AddMemLine(u"Author", ARevision->Author());
  AddMemLine(u"Date", DateTimeToStr(ARevision->Date(), DefaultFormatSettings()));
  AddMemLine(u"Enabled", ARevision->Enabled() ? u"True" : u"False");
  AddMemLine(u"Color", Hex(ARevision->Color(), 6));
}

void TfrmDocStruct::PAPXLines(const TQuarnPAPX* APAPX) {
  AddMemLine(u"####### PAPX", u"");
  if (!APAPX || APAPX->Count() == 0) {
    AddMemLine(u"No PAXP", u"");
    // A paragraph without properties of its own may still format its mark.
    if (APAPX && APAPX->CHPX()) CHPXLines(APAPX->CHPX());
    return;
  }
  static constexpr const char16_t* kAlign[] = {u"Left", u"Center", u"Right", u"Justify"};
  AddMemLine(u"Alignment", kAlign[APAPX->GetAlignment() & 3]);
  const std::pair<const char16_t*, double> indents[] = {{u"Indent left", APAPX->GetIndentLeft()},
                                                        {u"Indent right", APAPX->GetIndentRight()},
                                                        {u"Indent first line", APAPX->GetIndentFirstLine()},
                                                        {u"Indent hanging", APAPX->GetIndentHanging()}};
  for (const auto& [name, v] : indents)
    if (v != 0) AddMemLine(name, Fmt("%.1f", v));
  AddMemLine(u"Line spacing", Fmt("%.2f", APAPX->GetLineSpacing()));
  AddMemLine(u"Space before", Fmt("%.2f", APAPX->GetSpaceBefore()));
  AddMemLine(u"Space after", Fmt("%.2f", APAPX->GetSpaceAfter()));
  BorderLines(u"Left", APAPX->GetBorderLeft());
  BorderLines(u"Top", APAPX->GetBorderTop());
  BorderLines(u"Right", APAPX->GetBorderRight());
  BorderLines(u"Bottom", APAPX->GetBorderBottom());
  AddMemLine(u"Color", Hex(APAPX->GetColor(), 8));
  if (const TQuarnNumbering* n = APAPX->GetNumbering()) {
    AddMemLine(u"--- NUMBERING ---", u"");
    AddMemLine(u"####### Numbering", u"");
    AddMemLine(u"Id", Num(n->Id()));
    AddMemLine(u"Level", Num(n->Level()));
    static constexpr const char16_t* kFormats[] = {u"None",        u"Bullet",       u"Decimal",
                                                   u"Decimal)",    u"LowerRoman",   u"UpperRoman",
                                                   u"LowerLetter", u"LowerLetter)", u"UpperLetter"};
    AddMemLine(u"Style", kFormats[n->Style() < 9 ? n->Style() : 0]);
    AddMemLine(u"Text", n->Text());
    static constexpr const char16_t* kAlign[] = {u"aLeft", u"aCenter", u"aRight", u"aJustify"};
    AddMemLine(u"Align", kAlign[n->Align() & 3]);
    if (n->Picture()) AddMemLine(u"Picture", u"YES");
    AddMemLine(u"-----------------", u"");
  }
  if (TQuarnParaStyle* s = APAPX->GetStyle()) AddMemLine(u"Style", s->Name());
  if (TQuarnTabStops* tabs = APAPX->GetTabStops()) {
    AddMemLine(u"####### Tab Stops", u"");
    static constexpr const char16_t* kTabAlign[] = {u"Clear", u"Left",    u"Center",
                                                    u"Right", u"Decimal", u"Num"};
    for (int32_t i = 0; i < tabs->Count(); ++i) {
      const TQuarnTabStop* t = tabs->GetItems(i);
      AddMemLine(Fmt("Pos: %.1f", t->Position()) + u" Align: " +
                     kTabAlign[t->Alignment() < 6 ? t->Alignment() : 0] + u" Tab# " + Num(i),
                 u"");
    }
  }
  if (APAPX->GetRevision()) RevisionLines(APAPX->GetRevision());
  // The paragraph mark's own character properties.
  if (APAPX->CHPX()) CHPXLines(APAPX->CHPX());
}

void TfrmDocStruct::CHPXLines(const TQuarnCHPX* ACHPX) {
  AddMemLine(u"####### CHPX", u"");
  if (!ACHPX || ACHPX->Count() == 0) {
    AddMemLine(u"No CHPX", u"");
    return;
  }
  AddMemLine(u"Font name", ACHPX->GetFontName());
  AddMemLine(u"Font size", Fmt("%.1f pt", ACHPX->GetSize()));
  UString style;
  if (ACHPX->GetBold()) style += u"Bold ";
  if (ACHPX->GetItalic()) style += u"Italic ";
  if (ACHPX->GetStrikeThrough()) style += u"Strike through";
  AddMemLine(u"Style", style);
  if (ACHPX->GetUnderline() != oqcuNone)
    AddMemLine(u"Underline", QuarnChpUnderlineName[ACHPX->GetUnderline() < 18 ? ACHPX->GetUnderline() : 0]);
  // The lines below are shown where the list sets them: the master's values say nothing about
  // this list and would bury what it does set.
  if (ACHPX->Assigned(oqciUnderlineColor)) AddMemLine(u"Underline color", Hex(ACHPX->GetUnderlineColor(), 6));
  if (ACHPX->GetSubSuperscript() == oqcssSubscript) AddMemLine(u"Subscript", u"True");
  if (ACHPX->GetSubSuperscript() == oqcssSuperscript) AddMemLine(u"Superscript", u"True");
  AddMemLine(u"Color", Hex(ACHPX->GetColor(), 8));
  if (ACHPX->Assigned(oqciFillColor)) AddMemLine(u"Fill color", Hex(ACHPX->GetFillColor(), 8));
  if (ACHPX->Assigned(oqciColorHLinkHoover))
    AddMemLine(u"Color HLink hoover", Hex(ACHPX->GetColorHLinkHoover(), 8));
  if (ACHPX->Assigned(oqciColorHLinkVisited))
    AddMemLine(u"Color HLink visited", Hex(ACHPX->GetColorHLinkVisited(), 8));
  // Highlight is kept as an index into the highlight palette; the colour it stands for is shown.
  if (ACHPX->Assigned(oqciHighlightColor)) {
    const size_t h = ACHPX->GetHighlightColor();
    AddMemLine(u"Highlight color",
               Hex(QuarnHighlighColorVals[std::min(h, QuarnHighlighColorVals.size() - 1)], 8));
  }
  if (const TQuarnCharStyle* s = ACHPX->GetStyle()) AddMemLine(u"Style", s->Name());
  if (const TQuarnDocPropBorder* b = ACHPX->GetBorder())
    AddMemLine(u"Border", u"Color=" + Hex(b->Color(), 8));
  if (ACHPX->GetMisspelled()) AddMemLine(u"Misspelled", u"Yes");
  if (ACHPX->GetRevision()) RevisionLines(ACHPX->GetRevision());
}

void TfrmDocStruct::TAPXLines(const TQuarnTAPX* ATAPX) {
  AddMemLine(u"####### TAPX", u"");
  if (!ATAPX) return;
  static constexpr const char16_t* kAlign[] = {u"Left", u"Center", u"Right", u"Justify"};
  AddMemLine(u"Alignment", kAlign[ATAPX->GetAlignment() & 3]);
  if (ATAPX->GetStyle()) AddMemLine(u"Style", ATAPX->GetStyle()->Name());
  if (ATAPX->GetIndent() != 0) AddMemLine(u"Indent", Fmt("%.1f", ATAPX->GetIndent()));
  AddMemLine(u"Width", Fmt("%.2f", ATAPX->GetWidth()));
  // Four kinds, three names: no kind at all reads as automatic.
  const TQuarnTAPWidthType wt = ATAPX->GetWidthType();
  AddMemLine(u"Width type", wt == atwtPercent ? u"Percent" : wt == atwtPoints ? u"Points" : u"Automatic");
  if (ATAPX->HasBorders()) {
    BorderLines(u"Left", ATAPX->GetBorderLeft());
    BorderLines(u"Top", ATAPX->GetBorderTop());
    BorderLines(u"Right", ATAPX->GetBorderRight());
    BorderLines(u"Bottom", ATAPX->GetBorderBottom());
  }
}

void TfrmDocStruct::CellLines(const TQuarnTableCell* ACell) {
  AddMemLine(u"####### Cell properties", u"");
  const TQuarnTableCellProps* props = ACell->Props();
  if (!props) return;
  AddMemLine(u"Fill color", Hex(props->FillColor(), 6));
  BorderLines(u"Left", props->Borders()->Left());
  BorderLines(u"Top", props->Borders()->Top());
  BorderLines(u"Right", props->Borders()->Right());
  BorderLines(u"Bottom", props->Borders()->Bottom());
  // Only the cell's own margins: a side it does not set takes the table's, which the table's
  // node shows.
  const std::tuple<const char16_t*, bool, double> margins[] = {
      {u" Left", props->MargLeftSet(), props->MargLeft()},
      {u" Top", props->MargTopSet(), props->MargTop()},
      {u" Right", props->MargRightSet(), props->MargRight()},
      {u" Bottom", props->MargBottomSet(), props->MargBottom()}};
  for (const auto& [side, set, value] : margins)
    if (set) AddMemLine(u"Cell margins" + UString(side), Fmt("%.2fpt", value));
}

void TfrmDocStruct::RowLines(const TQuarnPhyRow* ARow) {
  // A run of the row is named by its index in the paragraph, as its node in the tree is.
  const auto run = [](const TQuarnCharRun* ARun) { return ARun ? Num(ARun->Index()) : UString(u"-"); };
  AddMemLine(u"####### Row", u"");
  AddMemLine(u"Height", Fmt("%.2f", ARow->Height()));
  AddMemLine(u"Ascent", Fmt("%.2f", ARow->Ascent()));
  AddMemLine(u"Descent", Fmt("%.2f", ARow->Descent()));
  AddMemLine(u"LineHeight", Fmt("%.2f", ARow->LineHeight()));
  AddMemLine(u"BreakCharEx", Fmt("%.2f", ARow->BreakCharExtra()));
  AddMemLine(u"Col", Num(ARow->Col()));
  AddMemLine(u"ColX", Fmt("%.2f", ARow->ColX()));
  AddMemLine(u"Width", Fmt("%.2f", ARow->Width()));
  AddMemLine(u"PagWidth", Fmt("%.2f", ARow->PagWidth()));
  AddMemLine(u"X", Fmt("%.2f", ARow->X()));
  AddMemLine(u"XOffs", Fmt("%.2f", ARow->XOffset()));
  AddMemLine(u"Y", Fmt("%.2f", ARow->Y()));
  AddMemLine(u"Y1", Fmt("%.2f", ARow->Y1()));
  AddMemLine(u"Y2", Fmt("%.2f", ARow->Y2()));
  AddMemLine(u"CR1", run(ARow->CR1()));
  AddMemLine(u"CR2", run(ARow->CR2()));
  AddMemLine(u"CRPos1", Num(ARow->CRPos1()));
  AddMemLine(u"CRPos2", Num(ARow->CRPos2()));
}

void TfrmDocStruct::NodeChange(TTreeNode* ANode) {
  BeginMemLines();
  Get<TButton>(u"btnRows")->SetEnabled(false);
  const TInfo* info = ANode ? static_cast<const TInfo*>(ANode->Data()) : nullptr;
  if (info) switch (info->Kind) {
      case TKind::Para: {
        auto* p = static_cast<TQuarnLogPara*>(info->Object);
        PAPXLines(p->OwnPAPX());
        if (TQuarnSEP* sep = p->SEP()) {
          AddMemLine(u"---------------------------", u"");
          AddMemLine(u"SEP", u"");
          AddMemLine(u"Columns          : " + Num(sep->Cols() ? sep->Cols()->Count() : 0), u"");
        }
        if (TQuarnGraphicObjList* g = p->Graphics(); g && g->Count() > 0) {
          AddMemLine(u"####### Graphics", u"");
          static constexpr const char16_t* kTypes[] = {u"Unknown",   u"Line",    u"Rotate",    u"Shape",
                                                       u"Picture",   u"Barcode", u"Rectangle", u"HorizLine",
                                                       u"RoundRect", u"Ellipse"};
          for (int32_t i = 0; i < g->Count(); ++i) {
            const TQuarnGraphicType t = g->GetItems(i)->Type_();
            AddMemLine(u"Type", kTypes[t < 10 ? t : 0]);
          }
        }
        // Rows are listed once per paragraph: a second press would only repeat them.
        Get<TButton>(u"btnRows")->SetEnabled(!FRowsListed.contains(p));
        break;
      }
      case TKind::Run: {
        auto* r = static_cast<TQuarnCharRun*>(info->Object);
        CHPXLines(r->CHPX());
        if (r->Revision()) RevisionLines(r->Revision());
        break;
      }
      case TKind::Table:
        TAPXLines(static_cast<TQuarnTable*>(info->Object)->TAPX());
        break;
      case TKind::Cell:
        CellLines(static_cast<TQuarnTableCell*>(info->Object));
        break;
      case TKind::PhyRow:
        RowLines(static_cast<TQuarnPhyRow*>(info->Object));
        break;
      case TKind::Row:
        break;
    }
  EndMemLines();
}

void TfrmDocStruct::RowsClick() {
  TTreeNode* node = Get<TTreeView>(u"tvStruct")->Selected();
  const TInfo* info = node ? static_cast<const TInfo*>(node->Data()) : nullptr;
  if (!info || info->Kind != TKind::Para) return;
  auto* p = static_cast<TQuarnLogPara*>(info->Object);
  if (!FRowsListed.insert(p).second) return;
  Get<TButton>(u"btnRows")->SetEnabled(false);
  TQuarnPhyRows* rows = p->Rows();
  for (int32_t i = 0; rows && i < rows->Count(); ++i) {
    TQuarnPhyRow* row = rows->Items(i);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Row: %d y=%.0f, ", i, double(row->Y()));
    AddNode(node, Utf8ToUtf16(buf) + Quoted(row->PlainText()), TKind::PhyRow, row);
  }
  node->Expand(false);
}

void TfrmDocStruct::SubDocChange() {
  auto* subs = Get<TComboBox>(u"cbSubDocs");
  FillTree(static_cast<TQuarnLogDocEditor*>(subs->SelectedObject()));
}

void TfrmDocStruct::ViewStyleClick() {
  BeginMemLines();
  auto* styles = Get<TComboBox>(u"cbStyles");
  auto* s = static_cast<TQuarnStyle*>(styles->SelectedObject());
  if (s) {
    static constexpr const char16_t* kHeads[] = {u"###### Paragraph Style", u"###### Character Style",
                                                 u"###### Table Style", u"###### Numbering Style"};
    AddMemLine(kHeads[s->Type_() < 4 ? s->Type_() : 0], s->Name());
    AddMemLine(u"Id", s->Id());
    if (s->BasedOn()) AddMemLine(u"Based on", s->BasedOn()->Name());
    AddMemLine(u"Default", s->Default() ? u"True" : u"False");
    AddMemLine(u"Hidden", s->Hidden() ? u"True" : u"False");
    AddMemLine(u"Priority", Num(s->Priority()));
    // A paragraph style formats paragraphs and characters, a character style characters, a table
    // style its paragraphs and the table.
    if (s->Type_() == astPara || s->Type_() == astTable) PAPXLines(s->StylePAPX());
    if (s->Type_() == astPara || s->Type_() == astCharRun) CHPXLines(s->StyleCHPX());
    if (s->Type_() == astTable) TAPXLines(s->StyleTAPX());
  }
  EndMemLines();
}

void TfrmDocStruct::Execute(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return;
  FDoc = ADoc;
  auto* styles = Get<TComboBox>(u"cbStyles");
  styles->Items().Clear();
  if (ADoc->Styles()) ADoc->Styles()->GetAllStyles(styles->Items());
  auto* subs = Get<TComboBox>(u"cbSubDocs");
  subs->Items().Clear();
  subs->Items().AddObject(u"Main doc", ADoc);
  if (ADoc->Footnotes() && ADoc->Footnotes()->Paras()->Count() > 0)
    subs->Items().AddObject(u"Footnotes", ADoc->Footnotes());
  if (ADoc->Endnotes() && ADoc->Endnotes()->Paras()->Count() > 0)
    subs->Items().AddObject(u"Endnotes", ADoc->Endnotes());
  subs->SetItemIndex(0);
  const std::pair<const char16_t*, TQuarnLogDocEditor*> hf[] = {
      {u"Header - default", ADoc->Headers() ? ADoc->Headers()->Default_() : nullptr},
      {u"Header - first", ADoc->Headers() ? ADoc->Headers()->First() : nullptr},
      {u"Header - even", ADoc->Headers() ? ADoc->Headers()->Even() : nullptr},
      {u"Footer - default", ADoc->Footers() ? ADoc->Footers()->Default_() : nullptr},
      {u"Footer - first", ADoc->Footers() ? ADoc->Footers()->First() : nullptr},
      {u"Footer - even", ADoc->Footers() ? ADoc->Footers()->Even() : nullptr}};
  for (const auto& [name, doc] : hf)
    if (doc) subs->Items().AddObject(name, doc);
  FillTree(ADoc);
  Run();
}

}  // namespace quarn::ui
