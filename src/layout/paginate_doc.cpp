#include "layout/paginate_doc.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "layout/gdi.h"
#include "layout/paginate.h"
#include "layout/para_borders.h"
#include "layout/phy_pages.h"
#include "model/core/border_styles.h"
#include "model/document/log_document.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/prop_list.h"
#include "model/props/styles.h"
#include "model/props/sep.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Tables nested deeper than this are a damaged or hostile file: their inner cells get no layout
// rather than exhausting the stack.
constexpr int32_t kMaxTableDepth = 1000;

constexpr double kUnbounded = 2147483647.0;

double Finite(double AValue, double AFallback = 0) { return std::isfinite(AValue) ? AValue : AFallback; }

bool IsMainDoc(TQuarnLayoutDocument* ADoc) { return ADoc && ADoc->LayoutMain() == ADoc; }

int32_t PPIOf(int32_t APPI) { return APPI > 0 ? APPI : 72; }

constexpr TQuarnHeaderFooterKind kKinds[] = {ahfkDefault, ahfkFirst, ahfkEven};

TQuarnLogPara* ParaOf(TQuarnLogParaItem* AItem) {
  return AItem && AItem->Type_() == alptPara ? AItem->AsPara() : nullptr;
}
TQuarnTable* TableOf(TQuarnLogParaItem* AItem) {
  return AItem && AItem->Type_() == alptTable ? AItem->AsTable() : nullptr;
}

// A floating table's vertical anchor and alignment as the file's ordinals: anchored to the text
// (or not said), the margin or the page; aligned at a distance, top, centre, bottom, inside or
// outside (inside and outside as on a right-hand page, whose inside is its top).
constexpr int32_t kTableFromPage = 2;
constexpr int32_t kTableTop = 1, kTableCentred = 2, kTableBottom = 3, kTableInside = 4, kTableOutside = 5;
// Distances past this many points are damage: a page is far smaller.
constexpr double kMaxOffsetPt = 1e5;

// A table the file floats from its page or margins rather than from the text about it.
bool PlacedFromPage(TQuarnTable* ATable) {
  const TTAPXFloating* f = ATable->TAPX() ? ATable->TAPX()->Floating() : nullptr;
  return f && f->FVertAnchor != 0 && ATable->Count() > 0;
}

// Moves a laid-out table down by ADelta pixels: its rows, the rows of its cells' paragraphs and
// its nested tables, bounded in depth like the layout.
void OffsetTable(TQuarnTable* ATable, double ADelta, int32_t ADepth = 0) {
  if (!ATable || ADepth > kMaxTableDepth) return;
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    row->SetPixY1(float(row->PixY1() + ADelta));
    row->SetPixY2(float(row->PixY2() + ADelta));
    for (TQuarnTableCell* cell : *row)
      for (TQuarnLogParaItem* item : *cell->Paras()) {
        if (TQuarnLogPara* p = ParaOf(item))
          p->Rows()->OffsetRows(float(ADelta));
        else
          OffsetTable(TableOf(item), ADelta, ADepth + 1);
      }
  }
}

// Rows merged cells may span are bounded like the rest of a damaged table's walk.
constexpr int32_t kMaxTableRows = 1000000;

// Whether the rows of a table from ATop down to ABottom stand on one page: each ends below its own
// top and the next starts where it ends or lower (a row on the next page starts near its top).
bool RowsOnOnePage(const TQuarnTableRow* ATop, const TQuarnTableRow* ABottom) {
  TQuarnTable* table = ATop ? ATop->Table() : nullptr;
  if (!table || !ABottom || ABottom->Table() != table || ABottom->Index() < ATop->Index()) return false;
  for (int32_t i = ATop->Index(); i <= ABottom->Index(); ++i) {
    const TQuarnTableRow* row = table->GetRows(i);
    if (row->PixY2() < row->PixY1()) return false;
    if (i > ATop->Index() && row->PixY1() < table->GetRows(i - 1)->PixY2() - 0.5f) return false;
  }
  return true;
}

// A paragraph's flag from its own properties, else its style chain; AFallback when none of them
// sets it.
bool StyledBoolean(const TQuarnPAPX* APAPX, int32_t AId, bool AFallback) {
  return APAPX ? APAPX->StyledBoolean(AId, AFallback) : AFallback;
}

bool ContextualSpacingOf(const TQuarnPAPX* APAPX) {
  return StyledBoolean(APAPX, oqpiContextualSpacing, APAPX->GetContextualSpacing());
}

bool KeepNextOf(TQuarnLogPara* APara) { return StyledBoolean(APara->ReadPAPX(), oqpiKeepNext, false); }
bool KeepLinesOf(TQuarnLogPara* APara) { return StyledBoolean(APara->ReadPAPX(), oqpiKeepLines, false); }
bool PageBreakBeforeOf(TQuarnLogPara* APara) {
  return APara && StyledBoolean(APara->ReadPAPX(), oqpiPageBreakBefore, false);
}

TQuarnLogPara* FirstCellPara(TQuarnTable* ATable) {
  TQuarnTableRow* first = ATable && ATable->Count() > 0 ? ATable->GetRows(0) : nullptr;
  if (!first || first->Count() == 0) return nullptr;
  TQuarnLogParas* paras = first->GetCells(0)->Paras();
  return paras->Empty() ? nullptr : ParaOf(paras->_First());
}

bool OpensWithPageBreak(TQuarnLogPara* APara) {
  return APara && !APara->Runs()->Empty() && APara->Runs()->Items(0)->IsPageBreak();
}

bool OpensTableOnNewPage(TQuarnLogPara* APara) {
  return PageBreakBeforeOf(APara) || OpensWithPageBreak(APara);
}

// The paragraph opening a table's first cell, whose page break went before the table.
bool BrokeBeforeItsTable(TQuarnLogPara* APara) {
  TQuarnTableCell* cell = APara->Cell();
  return cell && cell->Row() && FirstCellPara(cell->Row()->Table()) == APara;
}

// Flags that are on unless turned off, down to the document's defaults.
bool WidowControlOf(TQuarnLogPara* APara) {
  const TQuarnPAPX* papx = APara->ReadPAPX();
  return StyledBoolean(papx, oqpiWidowControl, !papx->PAP() || papx->PAP()->WidowControl());
}
bool SnapsToGrid(TQuarnLogPara* APara) {
  const TQuarnPAPX* papx = APara->ReadPAPX();
  return StyledBoolean(papx, oqpiSnapToGrid, !papx->PAP() || papx->PAP()->SnapToGrid());
}

// The room a row takes in the stack, the line breaking's own measure (QuarnRowAdvance).
double RowAdvance(const TQuarnPhyRow* ARow, double ALineSpacing) {
  return QuarnRowAdvance(ARow, ALineSpacing);
}

double LineSpacingOf(TQuarnLogPara* APara) { return QuarnRowSpacingFactor(APara->Rows()->ParaData()); }

// Whether a paragraph that keeps its lines together starts the next page rather than the one
// below AY: its lines do not all fit there but would on a page of their own (ARoom tall). One
// taller than a page breaks where the page fills, as any other paragraph.
bool KeptLinesMove(TQuarnLogPara* APara, double AY, double ARoom) {
  TQuarnPhyRows* rows = APara->Rows();
  if (rows->Empty()) return false;
  const double lineSpacing = LineSpacingOf(APara);
  double height = 0;
  for (int32_t i = 0; i + 1 < rows->Count(); ++i) height += RowAdvance(rows->GetItems(i), lineSpacing);
  height += Finite(rows->Last()->Height());
  return AY + height > ARoom && height <= ARoom;
}

// A section with a line grid lays its body text on it: each line of a paragraph with automatic
// spacing that keeps to the grid is as tall as a whole number of pitches (one, unless its text is
// taller), and its spacing multiplies that height as it would the text's own. A line taller than
// its text (an inline picture) takes whole pitches too, the room it gains lying below it, so the
// lines after it stay on the grid. At-least spacing is a floor: a line the floor raised keeps that
// height, one its content makes taller than the floor takes whole pitches as above, so a picture's
// line ends on the grid whatever the paragraph's spacing. Exact heights stand as given. Rows
// refilled in place come back already snapped, which snapping leaves as they are.
void SnapRowsToGrid(TQuarnLogPara* APara, const TQuarnSEP* ASEP, double APixPerPt) {
  const double pitch = ASEP ? Finite(ASEP->LinePitch()) * APixPerPt : 0;
  const TQuarnParaData* data = APara->Rows()->ParaData();
  if (!(pitch >= 1) || !data) return;
  const double fixedPt = QuarnFixedLineHeightPt(data);
  const bool atLeast = fixedPt > 0 && data->LineSpacingType() == aplstAtLeast;
  if (fixedPt > 0 && !atLeast) return;
  if (!SnapsToGrid(APara)) return;
  const double floor = atLeast ? fixedPt * APixPerPt : 0;
  // A hair over a whole pitch (rounding of the font's metrics) does not take another one.
  auto pitches = [pitch](double AHeight) {
    return std::min(std::max(1.0, std::ceil(AHeight / pitch - 1e-3)), 1e4);
  };
  for (TQuarnPhyRow* row : *APara->Rows()) {
    if (atLeast && std::max(Finite(row->LineHeight()), Finite(row->Height())) <= floor + 1e-3) continue;
    if (row->Ascent() > row->LineHeight()) {
      const double natural = Finite(row->Height());
      if (natural > 0) row->SetDescent(float(Finite(row->Descent()) + pitches(natural) * pitch - natural));
      continue;
    }
    const double natural = Finite(row->LineHeight());
    if (natural > 0) row->SetLineHeight(float(pitches(natural) * pitch));
  }
}

// Contextual spacing drops a paragraph's own space next to a paragraph of the same style: APara's
// space after (or before) goes when APara asks for it and its neighbour has its style; the
// neighbour's own space stays unless the neighbour asks as well.
bool SpacingCollapses(TQuarnLogPara* APara, TQuarnLogPara* ANeighbour) {
  if (!APara || !ANeighbour) return false;
  const TQuarnPAPX* a = APara->ReadPAPX();
  return a->GetStyle() == ANeighbour->ReadPAPX()->GetStyle() && ContextualSpacingOf(a);
}

// Automatic spacing (web pages' paragraph margins) of a paragraph, its own or its style's.
bool AutoBefore(TQuarnLogPara* APara) { return StyledBoolean(APara->ReadPAPX(), oqpiAutoSpaceBefore, false); }
bool AutoAfter(TQuarnLogPara* APara) { return StyledBoolean(APara->ReadPAPX(), oqpiAutoSpaceAfter, false); }
bool IsListItem(TQuarnLogPara* APara) { return APara && APara->ReadPAPX()->GetNumbering(); }

// A paragraph of hidden text whose mark is hidden too: its rows take no room, and neither does
// its spacing.
bool Collapsed(TQuarnLogPara* APara) {
  for (TQuarnPhyRow* r : *APara->Rows())
    if (r->Height() > 0 || r->LineHeight() > 0) return false;
  return !APara->Rows()->Empty();
}

// A paragraph framed at a width the file gives (twentieths of a point) is broken at that width,
// never wider than its column; a drop cap is as wide as its letter.
double FrameWidth(const TQuarnLogPara* APara, double AColumn) {
  const TQuarnParaFrame* f = APara->Frame();
  if (!f || f->DropCap != 0 || f->W == TQuarnParaFrame::NotSet || f->W <= 0) return AColumn;
  return std::min(AColumn, f->W / 20.0);
}

// A drop cap: a paragraph of a large letter or two framed to stand beside the first lines of the
// paragraph after it, at the text's left edge ("drop") or in the margin before it ("margin"). Its
// lines are as tall as the lines it spans (the file sets their exact height), so it stands out of
// the flow at the next paragraph's top and narrows that paragraph's lines it reaches down to.
constexpr int32_t kDropCapDrop = 1, kDropCapMargin = 2;

bool DropCapFrame(const TQuarnLogPara* APara) {
  const TQuarnParaFrame* f = APara ? APara->Frame() : nullptr;
  if (!f || (f->DropCap != kDropCapDrop && f->DropCap != kDropCapMargin)) return false;
  const TQuarnLogPara* next = QuarnParaAfter(APara);
  return APara->Rows()->ParaData() && next && next->Cell() == APara->Cell();
}

// The distance a drop cap keeps from the text beside it, in pixels.
double DropCapGap(const TQuarnLogPara* APara, double APixPerPt) {
  const int32_t gap = APara->Frame()->HSpace;
  return gap == TQuarnParaFrame::NotSet ? 0.0 : std::clamp(gap / 20.0, 0.0, 1e4) * APixPerPt;
}

// How far a row of an out-of-flow frame moves right to stand where its frame is aligned, beyond
// where the paragraph's own alignment puts it, in pixels.
double FrameRowShift(const TQuarnLogPara* APara, const TQuarnPhyRow* ARow) {
  const double free = std::max(0.0, Finite(double(ARow->PagWidth()) - double(ARow->Width())));
  const int32_t align = APara->Frame()->XAlign;
  const double wanted = align == kFrameRight ? free : align == kFrameCentred ? free / 2 : 0.0;
  double own = 0;
  switch (APara->Rows()->ParaData()->Alignment()) {
    case oqptaCenter:
      own = free / 2;
      break;
    case oqptaRight:
      own = free;
      break;
    default:
      break;
  }
  return wanted - own;
}

// Whether a row holds a page (or column) break after the paragraph's start; a break that opens
// the paragraph starts the page before it instead.
bool RowBreaksPageAfter(TQuarnPhyRow* ARow, TQuarnCharRuns* ARuns) {
  if (!ARow->CR1() || !ARow->CR2()) return false;
  const int32_t last = std::min(ARow->CR2()->Index(), ARuns->Count() - 1);
  for (int32_t r = std::max(1, ARow->CR1()->Index()); r <= last; ++r)
    if (QuarnBreaksPage(ARuns->Items(r))) return true;
  return false;
}

}  // namespace

TQuarnSEP* QuarnFirstSection(TQuarnLogDocument* AModel) {
  if (!AModel) return nullptr;
  TQuarnLogParas* paras = AModel->Paras();
  for (int32_t i = 0; paras && i < paras->Count(); ++i)
    if (TQuarnLogPara* p = ParaOf(paras->GetItems(i)); p && p->SEP()) return p->SEP();
  return AModel->SEP();
}

double QuarnHeaderFooterWidth(const TQuarnSEP* APageSEP, const TQuarnSEP* ALastSEP, double AHomeWidth) {
  if (!APageSEP || !ALastSEP || APageSEP == ALastSEP) return AHomeWidth;
  const double width = std::max(0.0, Finite(APageSEP->GetClientWidth()));
  return width == std::max(0.0, Finite(ALastSEP->GetClientWidth())) ? AHomeWidth : width;
}

TQuarnPaginatorDoc::TQuarnPaginatorDoc(TQuarnLayoutDocument* AMainDoc, TQuarnGDI* AGDI,
                                       TQuarnClientArea* AArea)
    : FPaginator(std::make_unique<TQuarnPaginatorImpl>(AMainDoc)),
      FGDI(AGDI),
      FArea(AArea),
      FMainDoc(AMainDoc) {
  FPaginator->SetSender(this);
}

TQuarnPaginatorDoc::~TQuarnPaginatorDoc() = default;

double TQuarnPaginatorDoc::ClientBottom() const { return FArea ? FArea->CY2() : kUnbounded; }
double TQuarnPaginatorDoc::ClientTop() const { return FArea ? FArea->CY1() : 0.0; }

bool TQuarnPaginatorDoc::OwnGeometry(const TQuarnPhyPage* APage) const {
  return APage && APage->SEP() && !FSections.empty() && IsMainDoc(FDoc);
}

double TQuarnPaginatorDoc::ClientBottom(const TQuarnPhyPage* APage) const {
  if (!OwnGeometry(APage)) return ClientBottom();
  const TQuarnSEP* sep = APage->SEP();
  return FGDI->PtToPixYF(Finite(sep->GetPageHeight()) - Finite(sep->GetMargBottom()));
}

double TQuarnPaginatorDoc::ClientTop(const TQuarnPhyPage* APage) const {
  if (!OwnGeometry(APage)) return ClientTop();
  return FGDI->PtToPixYF(Finite(APage->SEP()->GetTextMargTop()));
}

void TQuarnPaginatorDoc::FindSections(TQuarnLayoutDocument* ADoc) {
  FSections.clear();
  FCurrSEP = nullptr;
  TQuarnLogDocument* model = ADoc->LayoutModel();
  TQuarnLogParas* paras = model->Paras();
  // From the end: an item belongs to the section whose break follows it. A body without section
  // breaks, the common case, keeps nothing and allocates nothing.
  TQuarnSEP* sep = model->SEP();
  int32_t last = paras->Count() - 1;
  while (last >= 0 && !(ParaOf(paras->GetItems(last)) && ParaOf(paras->GetItems(last))->SEP())) --last;
  if (last < 0) return;
  FSections.assign(size_t(paras->Count()), sep);
  for (int32_t i = last; i >= 0; --i) {
    if (TQuarnLogPara* p = ParaOf(paras->GetItems(i)); p && p->SEP()) sep = p->SEP();
    FSections[size_t(i)] = sep;
  }
  FCurrSEP = FSections.front();
}

void TQuarnPaginatorDoc::Paginate(TQuarnLayoutDocument* ADoc, double AWidth, bool ACanHaveColumns) {
  double x = 0, y = 0;
  Paginate(ADoc, AWidth, x, y, ACanHaveColumns);
}

void TQuarnPaginatorDoc::Paginate(TQuarnLayoutDocument* ADoc, double AWidth, double& AX, double& AY,
                                  bool ACanHaveColumns) {
  Paginate(ADoc, AWidth, AX, AY, ACanHaveColumns, 0);
}

void TQuarnPaginatorDoc::Paginate(TQuarnLayoutDocument* ADoc, double AWidth, double& AX, double& AY,
                                  bool ACanHaveColumns, int32_t APass) {
  if (!ADoc || !FGDI || !ADoc->LayoutModel()) return;
  TQuarnLogDocument* model = ADoc->LayoutModel();
  TQuarnLogParas* paras = model->Paras();
  TQuarnPhyPages* pages = ADoc->LayoutPages();
  if (!paras || !pages) return;
  struct TMeasuring {
    TQuarnGDI* GDI;
    // Leaving on an error, the surface still leaves measuring; the first error is the one told.
    ~TMeasuring() noexcept(false) {
      if (std::uncaught_exceptions() == 0) {
        GDI->EndMeasure();
        return;
      }
      try {
        GDI->EndMeasure();
      } catch (...) {}
    }
  } measuring{FGDI};
  FGDI->BeginMeasure();
  // The formatting stays as it is while the document is laid out: runs' fonts are kept.
  struct TRunFonts {
    TQuarnPaginator* Paginator;
    ~TRunFonts() { Paginator->EndRunFonts(); }
  } runFonts{FPaginator.get()};
  FPaginator->BeginRunFonts();
  AWidth = Finite(AWidth);
  FSpaceAfterPara = nullptr;
  const bool main = IsMainDoc(ADoc);
  if (main && APass == 0) ++FPaginateCount;
  model->NoteLayout();
  FPaginator->ClearFieldData();
  FPaginator->NumberParas(paras);

  TQuarnDOP* dop = model->DOP();
  const bool web = dop && dop->WebLayout();
  double savedCY2 = 0;
  if (web) {
    dop->SetWebHeight(kUnbounded);
    if (FArea) {
      savedCY2 = FArea->CY2();
      FArea->SetCY2(kUnbounded);
    }
  }

  // A float beside the text placed from the page stands at a distance from its paragraph that
  // only the stacked pages tell: a first layout breaks the rows beside it as if it stood at its
  // paragraph's top (or where the last layout found it), and the document is laid out again once
  // or twice with the distances its pages give (the floats move the text, the text the
  // paragraphs). Each first layout forgets what earlier ones found for the document's floats.
  if (APass == 0) ForgetSideTops(paras);
  if (APass == 0 && main) FFrameTops.clear();
  const double startY = AY;

  pages->Clear();
  pages->BeginPages(false, AWidth);
  if (main && !web) {
    FindSections(ADoc);
  } else if (main) {
    FSections.clear();
    FCurrSEP = nullptr;
  }
  // Text boxes first: a box that fits its text, or takes a share of the page, has its size only
  // once its text is laid out, and the body's text wraps around that size.
  if (main && !web) DoTextBoxes(ADoc);
  // A streamed body is measured whole first and broken again as it is stacked: the texts its
  // fields and lists give depend on the counters its breaking began with, the later layouts on
  // the counters the headers and notes left.
  const bool stream = main && APass == 0 && CanStream(ADoc);
  if (main) {
    FStreamed = stream;
    FLazy = {};
  }
  TQuarnPaginatorImpl::TFieldState fieldsBefore, fieldsAfter;
  if (stream) {
    fieldsBefore = FPaginator->FieldState();
    MeasureBody(paras, AWidth);
  } else {
    DoPaginate(paras, AWidth, 0);
  }
  if (main && !web) DoHeadersFooters(ADoc, AWidth, AX, AY);
  if (stream) {
    fieldsAfter = FPaginator->FieldState();
    FPaginator->SetFieldState(fieldsBefore);
    BeginBreaking(paras);
    FLazy.Paras = paras;
    FLazy.Width = AWidth;
    FLazy.Outer = FDoc;
    if (FHooks.Measured) FHooks.Measured();
  }
  // The body's lazy breaking ends with its stacking, however that ends.
  struct TEndLazy {
    TLazyBody& Lazy;
    bool Active;
    ~TEndLazy() {
      if (Active) Lazy = {};
    }
  } endLazy{FLazy, stream};

  // Sub-documents laid out above used this object; the body's stacking starts afresh.
  TQuarnLayoutDocument* outer = FDoc;
  const bool outerPending = FBreakPending, outerHard = FBreakHard;
  const TQuarnSEPType outerSide = FSidePending;
  const TQuarnPhyPage* outerHardPage = FHardBreakPage;
  const TRepeatHeader outerRepeat = FRepeat;
  FDoc = ADoc;
  FBreakPending = FBreakHard = false;
  FSidePending = astUndefined;
  FHardBreakPage = nullptr;
  FRepeat = {};
  TQuarnLogPara* first = paras->First();
  TQuarnPhyPage* page = AddPage(ADoc, first, 0);
  double x = 0;
  // The body, a header and a footer place their frames out of their flow.
  const bool footer = pages->DocType() == aldtFooter;
  const bool placing = main || footer || pages->DocType() == aldtHeader;
  if (placing) {
    FPlaced = {};
    FBands.clear();
    FBandShifts.clear();
    FPlacedTops.clear();
  }
  DoParasHeight(page, paras, x, AY);
  if (footer) LowerFooterFrames(paras);
  const bool framesMoved = placing && ResolveFrameTops();
  if (stream) {
    BreakBodyTo(paras->Count() - 1);
    FLazy = {};
    FPaginator->SetFieldState(fieldsAfter);
  }
  if (main && !web) DoEndnotes(ADoc, page, AWidth, AY);
  if (TQuarnPhyRow* last = page->Rows()->Empty() ? nullptr : page->Rows()->Last())
    pages->EndPage(last->Para(), last);
  else
    pages->EndPage(paras->Last(), nullptr);
  DoFootnotesHeight(page);
  FDoc = outer;
  FBreakPending = outerPending;
  FBreakHard = outerHard;
  FSidePending = outerSide;
  FHardBreakPage = outerHardPage;
  FRepeat = outerRepeat;
  constexpr int32_t kSideFloatPasses = 2;
  const bool floatsMoved = !web && APass < kSideFloatPasses && ResolveSideTops(ADoc);
  if (!web && APass < kSideFloatPasses && (floatsMoved || framesMoved)) {
    AY = startY;
    Paginate(ADoc, AWidth, AX, AY, ACanHaveColumns, APass + 1);
    return;
  }

  if (web) {
    if (FArea) FArea->SetCY2(savedCY2);
    TQuarnSEP* sep = model->SEP();
    const double margin = sep ? sep->MargWeb() : 0.0;
    dop->SetWebHeight(2 * margin + AY * 72.0 / PPIOf(FGDI->PixelsPerInchY()));
  }
}

// --- rows ---------------------------------------------------------------------------------------------

void TQuarnPaginatorDoc::BeginBreaking(TQuarnLogParas* AParas) {
  // Paragraph data is set up again here.
  FSpaceAfterPara = nullptr;
  const int32_t ppix = PPIOf(FGDI->PixelsPerInchX()), ppiy = PPIOf(FGDI->PixelsPerInchY());
  SetSideRoom({}, {});
  AParas->SetPPIX(ppix);
  AParas->SetPPIY(ppiy);
  // A paragraph's line breaking refills its rows in place (and drops the ones left over); only
  // the other items' rows are cleared here, so tables too deep to lay out keep none.
  for (TQuarnLogParaItem* item : *AParas)
    if (!ParaOf(item)) item->ClearRows();
}

void TQuarnPaginatorDoc::BreakItem(TQuarnLogParas* AParas, TQuarnLogParaItem* AItem, double AWidth,
                                   int32_t ADepth, TFloatCarry& ACarryL, TFloatCarry& ACarryR) {
  TQuarnSEP* sep = nullptr;
  const double width = ItemWidth(AParas, AItem, AWidth, ADepth, sep);
  if (TQuarnLogPara* para = ParaOf(AItem)) {
    if (ADepth == 0 && StoryFrame(para))
      BreakPlacedFrame(para, width, sep, ACarryL, ACarryR);
    else
      BreakBesideFloats(para, FrameWidth(para, width), sep, ADepth, ACarryL, ACarryR);
  } else if (TQuarnTable* table = TableOf(AItem)) {
    ACarryL = ACarryR = {};
    FitTable(table, Finite(width), ADepth, sep);
  }
}

void TQuarnPaginatorDoc::DoPaginate(TQuarnLogParas* AParas, double AWidth, int32_t ADepth) {
  if (!AParas || ADepth > kMaxTableDepth) return;
  BeginBreaking(AParas);
  // What the floats beside the text leave to the items below, on each side; a table ends it:
  // tables are not narrowed by floats.
  TFloatCarry carryL, carryR;
  for (TQuarnLogParaItem* item : *AParas) BreakItem(AParas, item, AWidth, ADepth, carryL, carryR);
  // A cell holds the floats of its paragraphs: one reaching below the cell's text makes its last
  // row deeper, so the table row grows to hold it instead of the float covering the next row.
  const double reach = std::max(carryL.height, carryR.height);
  TQuarnLogPara* last = ADepth > 0 && !AParas->Empty() ? ParaOf(AParas->_Last()) : nullptr;
  if (last && reach > 0 && !last->Rows()->Empty()) {
    TQuarnPhyRow* row = last->Rows()->Last();
    // Below the text, in the room the row takes whichever of its heights it advances by.
    row->SetDescent(static_cast<float>(std::min(double(row->Descent()) + reach, 1e8)));
    row->SetLineHeight(static_cast<float>(std::min(double(row->LineHeight()) + reach, 1e8)));
  }
}

namespace {

// Lets go of the rows of AItem's paragraphs, those of a table's cells too.
void ReleaseItemRows(TQuarnLogParaItem* AItem, int32_t ADepth = 0) {
  if (TQuarnLogPara* para = ParaOf(AItem)) {
    para->ReleaseRows();
    return;
  }
  TQuarnTable* table = TableOf(AItem);
  if (!table || ADepth > kMaxTableDepth) return;
  for (int32_t r = 0; r < table->Count(); ++r)
    for (TQuarnTableCell* cell : *table->GetRows(r))
      for (TQuarnLogParaItem* item : *cell->Paras()) ReleaseItemRows(item, ADepth + 1);
}

}  // namespace

bool TQuarnPaginatorDoc::CanStream(TQuarnLayoutDocument* ADoc) const {
  if (!FHooks.PagesFinal || FKeepRows || !IsMainDoc(ADoc)) return false;
  TQuarnLogDocument* model = ADoc->LayoutModel();
  if (model->DOP() && model->DOP()->WebLayout()) return false;
  // Headers and footers laid out again for pages of another width measure while pages are painted.
  if (HeaderWidthsVary(ADoc)) return false;
  // A float beside the text placed from the page moves with the stacked pages, and the body is
  // laid out again when one does (ResolveSideTops).
  for (TQuarnLogParaItem* item : *model->Paras())
    if (TQuarnLogPara* para = ParaOf(item); para && para->Graphics())
      for (TQuarnGraphicObj* g : *para->Graphics())
        if (g->Wrap() == agow_ParaLeft || g->Wrap() == agow_ParaRight) return false;
  // So does a frame placed from the page or its margins.
  for (TQuarnLogParaItem* item : *model->Paras())
    if (TQuarnLogPara* para = ParaOf(item);
        para && para->Frame() && para->Frame()->VAnchor != kFrameAnchorText && StoryFrame(para))
      return false;
  // Endnotes are broken after the body is stacked: the surface measures again after the pages.
  TQuarnLayoutDocument* notes = ADoc->LayoutNotes(true);
  if (TQuarnLogDocument* nm = notes ? notes->LayoutModel() : nullptr; nm && nm->Paras())
    for (TQuarnLogParaItem* item : *nm->Paras())
      if (TQuarnLogPara* p = ParaOf(item); p && p->HasText()) return false;
  return true;
}

void TQuarnPaginatorDoc::MeasureBody(TQuarnLogParas* AParas, double AWidth) {
  // Only a surface whose faces are named in the order they are first set needs the census.
  if (!FHooks.Faces.MayAddFaces || !FHooks.Faces.PlainEnd || AParas->Empty()) return;
  BeginBreaking(AParas);
  FPaginator->BeginCensus();
  const int32_t last = AParas->Count() - 1;
  for (int32_t i = 0; i < last; ++i) CensusItem(AParas->GetItems(i), AWidth, 0);
  FPaginator->CatchUpCensusFont();
  // The last item is broken: the surface is left with the font its breaking leaves, which the
  // first page starts from when nothing is laid out after the body.
  TFloatCarry carryL, carryR;
  BreakItem(AParas, AParas->GetItems(last), AWidth, 0, carryL, carryR);
  ReleaseItemRows(AParas->GetItems(last));
}

void TQuarnPaginatorDoc::CensusItems(TQuarnLogParas* AParas, double AWidth, int32_t ADepth) {
  if (!AParas || ADepth > kMaxTableDepth) return;
  for (TQuarnLogParaItem* item : *AParas) CensusItem(item, AWidth, ADepth);
}

void TQuarnPaginatorDoc::CensusItem(TQuarnLogParaItem* AItem, double AWidth, int32_t ADepth) {
  if (TQuarnLogPara* para = ParaOf(AItem)) {
    if (FPaginator->CensusFonts(FGDI, para, FHooks.Faces)) return;
    // Broken for what its text sets; the rows it gets here are not the ones stacked.
    FPaginator->CatchUpCensusFont();
    TFloatCarry carryL, carryR;
    BreakBesideFloats(para, AWidth, nullptr, ADepth, carryL, carryR);
    para->ReleaseRows();
    FPaginator->ForgetCensusFont();
  } else if (TQuarnTable* table = TableOf(AItem)) {
    CensusTable(table, AWidth, ADepth);
  }
}

void TQuarnPaginatorDoc::BreakBodyTo(int32_t AIndex) {
  if (!FLazy.Paras) return;
  const int32_t last = std::min(AIndex, FLazy.Paras->Count() - 1);
  if (FLazy.Next > last) return;
  // Broken as DoPaginate breaks the body, before the stacking sets its own document.
  struct TSwap {
    TQuarnLayoutDocument*& Doc;
    TQuarnLayoutDocument* Saved;
    ~TSwap() { Doc = Saved; }
  } swap{FDoc, FDoc};
  FDoc = FLazy.Outer;
  for (; FLazy.Next <= last; ++FLazy.Next) {
    BreakItem(FLazy.Paras, FLazy.Paras->GetItems(FLazy.Next), FLazy.Width, 0, FLazy.CarryL, FLazy.CarryR);
    // The item's paragraph data were set up again.
    FSpaceAfterPara = nullptr;
  }
}

void TQuarnPaginatorDoc::NotePagesFinal(const TQuarnPhyPage* APage) {
  // Stacking goes on from APage and never returns to a page before it; one page more is kept back.
  const int32_t final = APage->Index() - 1;
  if (final <= FLazy.Final) return;
  FLazy.Final = final;
  FHooks.PagesFinal(final);
}

double TQuarnPaginatorDoc::ItemWidth(TQuarnLogParas* AParas, TQuarnLogParaItem* AItem, double AWidth,
                                     int32_t ADepth, TQuarnSEP*& ASEP) const {
  // The page a float beside a paragraph is placed on: the section's, margins and all; in a cell
  // only the column (AWidth) is known.
  ASEP = ADepth == 0 && FMainDoc && FMainDoc->LayoutModel() ? FMainDoc->LayoutModel()->SEP() : nullptr;
  // A body of several sections breaks each item at its own section's width.
  if (ADepth == 0 && !FSections.empty() && FMainDoc && AParas == FMainDoc->LayoutModel()->Paras() &&
      size_t(AItem->Index()) < FSections.size()) {
    ASEP = FSections[size_t(AItem->Index())];
    return std::max(0.0, Finite(ASEP->GetClientWidth()));
  }
  // A footnote is broken at the width of the section referring to it, the page it is printed on.
  if (ADepth == 0 && AParas == FNoteParas && size_t(AItem->Index()) < FNoteSections.size() &&
      FNoteSections[size_t(AItem->Index())]) {
    ASEP = FNoteSections[size_t(AItem->Index())];
    return std::max(0.0, Finite(ASEP->GetClientWidth()));
  }
  return AWidth;
}

void TQuarnPaginatorDoc::SetSideRoom(const TSideRoom& ALeft, const TSideRoom& ARight) {
  FPaginator->SetPixGrWidthL(ALeft.Width);
  FPaginator->SetPixGrHeightL(ALeft.Height);
  FPaginator->SetPixGrSkipL(ALeft.Skip);
  FPaginator->SetPixGrWidthR(ARight.Width);
  FPaginator->SetPixGrHeightR(ARight.Height);
  FPaginator->SetPixGrSkipR(ARight.Skip);
  FPaginator->SetPixGrBeyondL(ALeft.Beyond);
  FPaginator->SetPixGrBeyondR(ARight.Beyond);
}

namespace {

int32_t PixelsOf(double AValue, double APPI) {
  return int32_t(std::lround(std::clamp(Finite(AValue) * APPI / 72.0, 0.0, 1e8)));
}

// Several floats on one side take the widest width, from the highest start to the lowest end;
// the text runs beyond them only when it may beyond each, up to the nearest.
void AddSideRoom(int32_t AW, int32_t AH, int32_t ASkip, int32_t ABeyond,
                 TQuarnPaginatorDoc::TSideRoom& ARoom) {
  ARoom.Beyond = ARoom.Height <= 0                 ? ABeyond
                 : ARoom.Beyond < 0 || ABeyond < 0 ? -1
                                                   : std::min(ARoom.Beyond, ABeyond);
  ARoom.Skip = ARoom.Height > 0 ? std::min(ARoom.Skip, ASkip) : ASkip;
  ARoom.Width = std::max(ARoom.Width, AW);
  ARoom.Height = std::max(ARoom.Height, AH);
}

}  // namespace

void TQuarnPaginatorDoc::OwnSideRoom(TQuarnLogPara* APara, double AWidth, TQuarnSEP* ASEP, int32_t ADepth,
                                     TSideRoom& ALeft, TSideRoom& ARight) {
  TQuarnGraphicObjList* grs = APara->Graphics();
  if (!grs) return;
  const int32_t ppix = PPIOf(FGDI->PixelsPerInchX()), ppiy = PPIOf(FGDI->PixelsPerInchY());
  // In a cell, one placed from its paragraph counts from the paragraph's top, above its space
  // before, as in the body; cells are laid out once, so the space is the one the paragraph takes
  // now (points, asked of the first such float only).
  double cellBefore = -1;
  auto paraTop = [&](const TQuarnGraphicObj* AGr) {
    const double offset = QuarnSideFloatTop(*AGr);
    if (AGr->VertPosRel() != agovprParagraph) return offset;
    if (cellBefore < 0) {
      APara->SetupRowsParaData();
      cellBefore = std::max(0.0, Finite(SpaceBefore(APara)) * 72.0 / ppiy);
    }
    return offset - cellBefore;
  };
  for (TQuarnGraphicObj* g : *grs) {
    if (g->Wrap() != agow_ParaLeft && g->Wrap() != agow_ParaRight) continue;
    QuarnApplyPercentSize(g, ASEP);
    // Where the float stands across the column and below the paragraph's top: the text gives way
    // from the column's edge to the float's far side, and from its top to its bottom, each with
    // the room of its turned corners and effects and its wrap distance.
    TQuarnFloatFrame frame{AWidth};
    if (ASEP) frame = {AWidth, ASEP->GetTextMargLeft(), ASEP->GetTextMargRight(), ASEP->GetPageWidth()};
    const double x = QuarnSideFloatLeft(*g, frame), top = ADepth == 0 ? SideTop(g) : paraTop(g);
    const double taken = g->Wrap() == agow_ParaLeft ? x + g->Width() + g->ReachRight() + g->OMargRight()
                                                    : AWidth - x + g->ReachLeft() + g->OMargLeft();
    const double bottom = top + g->Height() + g->ReachBottom() + g->OMargBottom();
    if (!(bottom > 0)) continue;
    // Text on both sides also runs between the float's far side and the column's edge there.
    int32_t beyond = -1;
    if (g->WrapText() == agowtBothSides) {
      const double room = g->Wrap() == agow_ParaLeft
                              ? x - g->ReachLeft() - g->OMargLeft()
                              : AWidth - (x + g->Width() + g->ReachRight() + g->OMargRight());
      if (room > 0) beyond = PixelsOf(room, ppix);
    }
    AddSideRoom(PixelsOf(taken, ppix), PixelsOf(bottom, ppiy),
                PixelsOf(top - g->ReachTop() - g->OMargTop(), ppiy), beyond,
                g->Wrap() == agow_ParaLeft ? ALeft : ARight);
  }
}

void TQuarnPaginatorDoc::BreakBesideFloats(TQuarnLogPara* APara, double AWidth, TQuarnSEP* ASEP,
                                           int32_t ADepth, TFloatCarry& ACarryL, TFloatCarry& ACarryR) {
  const int32_t ppix = PPIOf(FGDI->PixelsPerInchX()), ppiy = PPIOf(FGDI->PixelsPerInchY());
  // Floats beside the paragraph narrow the rows of the paragraph that anchors them, and those of
  // the paragraphs after it that they reach.
  double before = 0;
  if (ACarryL.height > 0 || ACarryR.height > 0) {
    // The paragraph's resolved spacing, which its own breaking sets up only later.
    APara->SetupRowsParaData();
    before = SpaceBefore(APara);
  }
  TSideRoom left, right;
  OwnSideRoom(APara, AWidth, ASEP, ADepth, left, right);
  // A float taller than the paragraph anchoring it goes on narrowing the paragraphs below, as far
  // down as it reaches (pixels from the top of the next paragraph's first row), so their text runs
  // beside it rather than over it; one that starts below the paragraph's end starts as far down
  // the next ones (skip).
  auto carried = [&](const TFloatCarry& c, TSideRoom& ARoom) {
    const double rest = c.height - before;
    if (c.width <= 0 || !(rest > 0)) return;
    AddSideRoom(c.width, int32_t(std::lround(std::min(rest, 1e8))),
                int32_t(std::lround(std::clamp(c.skip - before, 0.0, 1e8))), c.beyond, ARoom);
  };
  carried(ACarryL, left);
  carried(ACarryR, right);
  SetSideRoom(left, right);
  // Cells are broken at trial widths while their table is fitted: only the paragraphs of a body,
  // note, header or text box keep rows that may be reused.
  if (ADepth == 0 && FKeepRows)
    FPaginator->PaginateReusing(FGDI, APara, ppix / 72.0 * AWidth);
  else
    FPaginator->Paginate(FGDI, APara, ppix / 72.0 * AWidth);
  if (ADepth == 0 && FMainDoc && APara->Paras() == FMainDoc->LayoutModel()->Paras())
    SnapRowsToGrid(APara, ASEP, ppiy / 72.0);
  CarryPastPara(APara, left, right, ACarryL, ACarryR);
}

void TQuarnPaginatorDoc::CarryPastPara(TQuarnLogPara* APara, const TSideRoom& ALeft, const TSideRoom& ARight,
                                       TFloatCarry& ACarryL, TFloatCarry& ACarryR) {
  const int32_t ppix = PPIOf(FGDI->PixelsPerInchX());
  const double lineSpacing = LineSpacingOf(APara);
  // What the floats leave below this paragraph: its rows and its space after go by them. Without
  // floats nothing is carried, and nothing is measured for it.
  if (ALeft.Height > 0 || ARight.Height > 0) {
    double used = ParaSpacing(APara, 0);
    for (TQuarnPhyRow* row : *APara->Rows()) used += RowAdvance(row, lineSpacing);
    ACarryL = {ALeft.Width, ALeft.Beyond, ALeft.Height - used, ALeft.Skip - used};
    ACarryR = {ARight.Width, ARight.Beyond, ARight.Height - used, ARight.Skip - used};
  } else {
    ACarryL = {ALeft.Width, ALeft.Beyond, 0, 0};
    ACarryR = {ARight.Width, ARight.Beyond, 0, 0};
  }
  // Text runs around a frame standing at the right out of the flow: the paragraphs after it give
  // way to its widest row (and its distance from text) as far down as its rows reach.
  // A frame at the left takes its own width (the file's) and its height where the file gives one
  // that is more than its rows'.
  const bool leftFrame = QuarnOutOfFlowFrame(APara) && QuarnLeftFrame(APara->Frame());
  if (QuarnOutOfFlowFrame(APara) && (APara->Frame()->XAlign == kFrameRight || leftFrame)) {
    double w = 0, h = 0;
    for (TQuarnPhyRow* row : *APara->Rows()) {
      w = std::max(w, Finite(double(row->Width())));
      h += RowAdvance(row, lineSpacing);
    }
    const int32_t ppiy = PPIOf(FGDI->PixelsPerInchY());
    bool exact = false;
    const double framed = QuarnFrameHeight(APara, exact);
    if (framed > 0) h = exact ? PixelsOf(framed, ppiy) : std::max(h, double(PixelsOf(framed, ppiy)));
    if (leftFrame) w = PixelsOf(APara->Frame()->W / 20.0, ppix);
    // One at the right the file gives a width takes that width (less the right margin when it is
    // aligned to the page's edge) whatever its lines' widths.
    const TQuarnParaFrame* f = APara->Frame();
    if (!leftFrame && !APara->Cell() && f->W != TQuarnParaFrame::NotSet && f->W > 0) {
      double room = f->W / 20.0;
      if (f->HAnchor == kFrameAnchorPage) {
        const TQuarnSEP* sep = APara->FindNextSEP();
        if (!sep && FMainDoc && FMainDoc->LayoutModel()) sep = FMainDoc->LayoutModel()->SEP();
        room -= sep ? Finite(FrameSEP(APara, sep)->GetTextMargRight()) : 0.0;
      }
      w = PixelsOf(std::clamp(room, 0.0, 1e5), ppix);
    }
    const int32_t gap = APara->Frame()->HSpace == TQuarnParaFrame::NotSet ? 0 : APara->Frame()->HSpace;
    w += PixelsOf(std::clamp(gap / 20.0, 0.0, 1e4), ppix);
    TFloatCarry& carry = leftFrame ? ACarryL : ACarryR;
    carry = {std::max(carry.width, int32_t(std::lround(std::min(w, 1e8)))), -1, std::max(carry.height, h), 0};
  }
  // The paragraph after a drop cap gives way to its letter (and its distance from text) on the
  // lines it spans; one in the margin takes no room from them.
  if (DropCapFrame(APara) && APara->Frame()->DropCap == kDropCapDrop) {
    double w = 0, h = 0;
    for (TQuarnPhyRow* row : *APara->Rows()) {
      w = std::max(w, Finite(double(row->XOffset()) + double(row->Width())));
      h += RowAdvance(row, lineSpacing);
    }
    w += DropCapGap(APara, ppix / 72.0);
    // A pixel short of its lines' height, so that the line below them has the whole width.
    ACarryL = {std::max(ACarryL.width, int32_t(std::lround(std::min(w, 1e8)))), -1,
               std::max(ACarryL.height, h - 1), 0};
  }
  // A float stays on its page: the text after a page break or a section's end is not beside it.
  bool breaks = APara->SEP() != nullptr;
  for (int32_t r = 0; !breaks && r < APara->Runs()->Count(); ++r)
    breaks = QuarnBreaksPage(APara->Runs()->Items(r));
  if (breaks) ACarryL = ACarryR = {};
}

// --- placed frames -------------------------------------------------------------------------------

namespace {

// A frame's distance from the text beside it (w:hSpace, w:vSpace) in points.
double FrameGap(int32_t AValue) {
  return AValue == TQuarnParaFrame::NotSet ? 0.0 : std::clamp(AValue / 20.0, 0.0, 1e4);
}

// Whether text runs beside a frame: around it, tightly or through it, or as the reader's default
// (auto) has it, around. With none or notBeside no text stands on the lines beside it.
bool TextBeside(const TQuarnParaFrame* AFrame) {
  return AFrame->Wrap == kFrameWrapAuto || AFrame->Wrap == kFrameWrapAround ||
         AFrame->Wrap == kFrameWrapTight || AFrame->Wrap == kFrameWrapThrough;
}

// Adds a frame's room to what the floats leave below a paragraph on one side, as several floats
// on one side merge (AddSideRoom).
void MergeCarry(int32_t AWidth, int32_t ABeyond, double AHeight, double ASkip,
                TQuarnPaginatorDoc::TSideRoom& ARoom) {
  AddSideRoom(AWidth, int32_t(std::lround(std::clamp(AHeight, 0.0, 1e8))),
              int32_t(std::lround(std::clamp(ASkip, 0.0, 1e8))), ABeyond, ARoom);
}

}  // namespace

bool TQuarnPaginatorDoc::StoryFrame(const TQuarnLogPara* APara) const {
  if (!APara || !APara->Frame() || APara->Cell() || !FMainDoc) return false;
  // The story the paragraph is laid out in: the body, or one of its headers and footers.
  if (QuarnStoryPlacedFrame(FMainDoc, APara)) return true;
  for (bool footer : {false, true})
    for (TQuarnHeaderFooterKind kind : kKinds)
      if (TQuarnLayoutDocument* hf = FMainDoc->LayoutHeaderFooter(footer, kind);
          hf && hf->LayoutModel() && hf->LayoutModel()->Paras() == APara->Paras())
        return QuarnStoryPlacedFrame(hf, APara);
  return false;
}

const TQuarnSEP* TQuarnPaginatorDoc::FrameSEP(const TQuarnLogPara* APara, const TQuarnSEP* AOwn) const {
  // A header or footer is printed on the body's pages, in the body's section.
  TQuarnLogDocument* main = FMainDoc ? FMainDoc->LayoutModel() : nullptr;
  if (main && main->SEP() && APara->Paras() != main->Paras()) return main->SEP();
  return AOwn;
}

double TQuarnPaginatorDoc::FrameTop(const TQuarnLogPara* AFirst) const {
  const TQuarnParaFrame* f = AFirst->Frame();
  if (f->VAnchor == kFrameAnchorText)
    return f->Y == TQuarnParaFrame::NotSet ? 0.0 : std::clamp(f->Y / 20.0, -kMaxOffsetPt, kMaxOffsetPt);
  auto it = FFrameTops.find(AFirst);
  return it != FFrameTops.end() ? it->second : 0.0;
}

double TQuarnPaginatorDoc::FrameHeight(const TQuarnLogPara* AFirst) {
  // The frame's paragraphs one below the other, each with its own space before and after.
  double h = 0;
  const TQuarnLogPara* last = QuarnFrameLast(AFirst);
  for (const TQuarnLogPara* p = AFirst; p; p = p == last ? nullptr : QuarnParaAfter(p)) {
    const TQuarnParaData* data = p->Rows()->ParaData();
    const double lineSpacing = QuarnRowSpacingFactor(data);
    h += FGDI->PtToPixYF(std::max(0.0, Finite(data->SpaceBefore())));
    for (TQuarnPhyRow* row : *p->Rows()) h += RowAdvance(row, lineSpacing);
    h += FGDI->PtToPixYF(std::max(0.0, Finite(data->SpaceAfter())));
  }
  bool exact = false;
  const double framed = FGDI->PtToPixYF(QuarnFrameHeight(AFirst, exact));
  if (framed > 0) h = exact ? framed : std::max(h, framed);
  return std::min(Finite(h), 1e8);
}

void TQuarnPaginatorDoc::BreakPlacedFrame(TQuarnLogPara* APara, double AColumn, TQuarnSEP* ASEP,
                                          TFloatCarry& ACarryL, TFloatCarry& ACarryR) {
  const double ppx = PPIOf(FGDI->PixelsPerInchX()) / 72.0, ppy = PPIOf(FGDI->PixelsPerInchY()) / 72.0;
  // A frame stands apart from the text: floats beside the text do not narrow its lines, and it
  // takes no room in the flow, so what they leave below passes on to the text after it.
  SetSideRoom({}, {});
  const double width = ppx * FrameWidth(APara, AColumn);
  if (FKeepRows)
    FPaginator->PaginateReusing(FGDI, APara, width);
  else
    FPaginator->Paginate(FGDI, APara, width);
  // A frame that keeps text off its sides leaves the lines whole: the stacking moves the rows that
  // would stand beside it below it (FBands).
  if (QuarnFrameLast(APara) != APara || !TextBeside(APara->Frame())) return;
  // The whole frame is broken: the text after it gives way to it from its top to its bottom (less
  // and more its distance from the text), measured from where the frame stands in the flow.
  TQuarnLogPara* first = QuarnFrameFirst(APara);
  const TQuarnParaFrame* f = first->Frame();
  const double column = ppx * Finite(AColumn);
  const double w = QuarnFrameWidthPix(first, ppx);
  const double x = QuarnFrameLeftPix(f, FrameSEP(APara, ASEP), column, w, ppx);
  const double vGap = FrameGap(f->VSpace) * ppy, hGap = FrameGap(f->HSpace) * ppx;
  const double top = FGDI->PtToPixYF(FrameTop(first)) - vGap;
  const double bottom = top + vGap + FrameHeight(first) + vGap;
  if (!(bottom > 0) || !(column > 0)) return;
  auto asRoom = [](const TFloatCarry& c) {
    TSideRoom r;
    if (!(c.height > 0)) return r;
    r.Width = c.width;
    r.Beyond = c.beyond;
    r.Height = int32_t(std::lround(std::clamp(c.height, 0.0, 1e8)));
    r.Skip = int32_t(std::lround(std::clamp(c.skip, 0.0, 1e8)));
    return r;
  };
  TSideRoom left = asRoom(ACarryL), right = asRoom(ACarryR);
  auto pixels = [](double AValue) { return int32_t(std::lround(std::clamp(AValue, 0.0, 1e8))); };
  // The text runs on the wider side of the frame, and on the other where room is left there.
  const double roomL = x - hGap, roomR = column - (x + w) - hGap;
  if (roomR >= roomL) {
    if (x + w + hGap > 0)
      MergeCarry(pixels(std::min(column, x + w + hGap)), roomL > 0 ? pixels(roomL) : -1, bottom, top, left);
  } else if (column - x + hGap > 0) {
    MergeCarry(pixels(std::min(column, column - x + hGap)), roomR > 0 ? pixels(roomR) : -1, bottom, top,
               right);
  }
  ACarryL = {left.Width, left.Beyond, double(left.Height), double(left.Skip)};
  ACarryR = {right.Width, right.Beyond, double(right.Height), double(right.Skip)};
}

double TQuarnPaginatorDoc::BelowBands(const TQuarnPhyPage* APage, double AY, double AHeight) {
  const double from = AY;
  // Each band passed may bring the row down onto another one; there are no more passes than bands.
  for (size_t pass = 0; pass <= FBands.size(); ++pass) {
    bool moved = false;
    for (const TBand& band : FBands)
      if (band.Page == APage && AY < band.Bottom && AY + AHeight > band.Top) {
        AY = band.Bottom;
        moved = true;
      }
    if (!moved) break;
  }
  if (AY > from) FBandShifts.push_back({APage, from, AY - from});
  return AY;
}

bool TQuarnPaginatorDoc::ResolveFrameTops() {
  bool moved = false;
  const double ppy = PPIOf(FGDI->PixelsPerInchY()) / 72.0;
  for (const TPlacedTop& placed : FPlacedTops) {
    // The rows after the frame were broken as if nothing moved them: those that bands pushed down
    // before the frame's top stand that much lower than their breaking counted.
    double shift = 0;
    for (const TBandShift& s : FBandShifts)
      if (s.Page == placed.Page && s.At >= placed.Flow && s.At < placed.Top) shift += s.Amount;
    const double found = std::clamp((placed.Top - placed.Flow - shift) / ppy, -kMaxOffsetPt, kMaxOffsetPt);
    if (std::abs(found - FrameTop(placed.First)) > 0.5) moved = true;
    FFrameTops[placed.First] = found;
  }
  return moved;
}

void TQuarnPaginatorDoc::LowerFooterFrames(TQuarnLogParas* AParas) {
  // A footer stands on its distance from the page's bottom and grows upwards: its frames placed
  // from the page were stacked from that line, and its top is known only now, from its flow's
  // height (which they take no part in).
  const double height = std::min(std::max(0.0, Finite(AParas->PixHeight())), 1e8);
  for (TPlacedTop& placed : FPlacedTops) {
    placed.Top += height;
    TQuarnLogPara* first = QuarnFrameFirst(placed.First);
    const TQuarnLogPara* last = QuarnFrameLast(first);
    for (TQuarnLogPara* p = first; p; p = p == last ? nullptr : QuarnParaAfter(p))
      for (TQuarnPhyRow* row : *p->Rows()) row->SetY(float(Finite(double(row->Y())) + height));
  }
}

void TQuarnPaginatorDoc::PlaceFrame(TQuarnPhyPage* APage, TQuarnLogPara* APara, double AX, double AY) {
  const double ppx = PPIOf(FGDI->PixelsPerInchX()) / 72.0, ppy = PPIOf(FGDI->PixelsPerInchY()) / 72.0;
  TQuarnLogPara* first = QuarnFrameFirst(APara);
  const TQuarnParaFrame* f = first->Frame();
  // A streamed body has the whole frame broken before it is placed.
  if (FLazy.Paras == APara->Paras()) BreakBodyTo(QuarnFrameLast(first)->Index());
  const double w = QuarnFrameWidthPix(first, ppx);
  if (APara == first || FPlaced.First != first) {
    const TQuarnLogDocType story = FDoc->LayoutPages()->DocType();
    const TQuarnSEP* sep = FrameSEP(APara, APage->SEP() ? APage->SEP() : FDoc->LayoutModel()->SEP());
    const double column = sep ? ppx * Finite(sep->GetClientWidth()) : w;
    double top = AY + FGDI->PtToPixYF(FrameTop(first));
    if (f->VAnchor != kFrameAnchorText && sep) {
      // From the page's top edge or its top margin, at the file's distance or aligned in the page
      // or between the margins; the body's top stands below the top margin and the room a tall
      // header takes, a header's top at its distance from the page's top, a footer's bottom at its
      // distance from the page's bottom (LowerFooterFrames moves its frames down with its top).
      const double pageH = Finite(sep->GetPageHeight()), margTop = Finite(sep->GetTextMargTop());
      const bool page = f->VAnchor == kFrameAnchorPage;
      const double from = page ? 0.0 : margTop;
      const double span = page ? pageH : pageH - margTop - Finite(sep->GetMargBottom());
      const double h = FrameHeight(first) / ppy;
      double at =
          from +
          (f->Y == TQuarnParaFrame::NotSet ? 0.0 : std::clamp(f->Y / 20.0, -kMaxOffsetPt, kMaxOffsetPt));
      switch (f->YAlign) {
        case kFrameTop:
        case kFrameYInside:
          at = from;
          break;
        case kFrameMiddle:
          at = from + (span - h) / 2;
          break;
        case kFrameBottom:
        case kFrameYOutside:
          at = from + span - h;
          break;
        default:
          break;
      }
      if (story == aldtHeader)
        top = FGDI->PtToPixYF(at - Finite(sep->GetMargHeader()));
      else if (story == aldtFooter)
        top = FGDI->PtToPixYF(at - (pageH - Finite(sep->GetMargFooter())));
      else
        top = FGDI->PtToPixYF(at - margTop) - APage->HeaderExHeight();
      // The text beside it was broken for the place the last stacking found: ResolveFrameTops
      // compares the places once the body is stacked.
      FPlacedTops.push_back({first, APage, AY, top});
    }
    FPlaced = {first, QuarnFrameLeftPix(f, sep, column, w, ppx), Finite(top)};
    // No text stands on the lines beside a frame that keeps it off its sides. (A footer's frame
    // placed from the page is placed from the footer's bottom, which its flow's height moves: such
    // a frame keeps no lines of the footer empty.)
    if (!TextBeside(f) && !(story == aldtFooter && f->VAnchor != kFrameAnchorText)) {
      const double vGap = FrameGap(f->VSpace) * ppy;
      FBands.push_back({APage, FPlaced.Y - vGap, FPlaced.Y + FrameHeight(first) + vGap});
    }
  }
  TQuarnPhyRows* rows = APara->Rows();
  const TQuarnParaData* data = rows->ParaData();
  const double lineSpacing = LineSpacingOf(APara);
  // A frame as wide as its text was broken at the column's width: its rows stand at its left
  // edge, aligned as the paragraph asks within the frame's width.
  const bool ownWidth = f->W == TQuarnParaFrame::NotSet || f->W <= 0;
  double y = FPlaced.Y + FGDI->PtToPixYF(std::max(0.0, Finite(data->SpaceBefore())));
  TQuarnCharRuns* runs = APara->Runs();
  for (TQuarnPhyRow* row : *rows) {
    double shift = FPlaced.X;
    if (ownWidth) {
      const double free = std::max(0.0, Finite(double(row->PagWidth()) - double(row->Width())));
      const double inFrame = std::max(0.0, w - Finite(double(row->Width())));
      switch (data->Alignment()) {
        case oqptaCenter:
          shift += (inFrame - free) / 2;
          break;
        case oqptaRight:
          shift += inFrame - free;
          break;
        default:
          break;
      }
    }
    row->SetY(float(y + row->Ascent()));
    row->SetXOffset(float(row->XOffset() + AX + shift));
    APage->Rows()->Add(row);
    y += RowAdvance(row, lineSpacing);
    // The notes a frame's text refers to are printed on its page.
    if (!row->Flags().Contains(aprfHasFootnote) || !row->CR1() || !row->CR2()) continue;
    for (int32_t r = row->CR1()->Index(); r <= row->CR2()->Index() && r < runs->Count(); ++r) {
      TQuarnCharRun* run = runs->Items(r);
      if (!run->IsFootnoteRef()) continue;
      auto* note = dynamic_cast<TQuarnFootnoteItem*>(static_cast<TQuarnCharRunFootnote*>(run)->Footnote());
      if (!note || APage->Footnotes()->IndexOf(note) >= 0) continue;
      note->CalcLimits();
      APage->AddFootnote(note);
      APage->SetFNotesHeight(std::round(Finite(note->Height())) + APage->GetFNotesHeight());
    }
  }
  FPlaced.Y = y + FGDI->PtToPixYF(std::max(0.0, Finite(data->SpaceAfter())));
  rows->SetHeight(0);
}

double TQuarnPaginatorDoc::SideTop(const TQuarnGraphicObj* AGr) const {
  if (auto it = FSideTops.find(AGr); it != FSideTops.end()) return it->second;
  return QuarnSideFloatTop(*AGr);
}

void TQuarnPaginatorDoc::ForgetSideTops(TQuarnLogParas* AParas) {
  if (FSideTops.empty() || !AParas) return;
  for (TQuarnLogParaItem* item : *AParas)
    if (TQuarnLogPara* para = ParaOf(item); para && para->Graphics())
      for (TQuarnGraphicObj* g : *para->Graphics()) FSideTops.erase(g);
}

bool TQuarnPaginatorDoc::ResolveSideTops(TQuarnLayoutDocument* ADoc) {
  if (!ADoc || !ADoc->LayoutModel()) return false;
  TQuarnPhyPages* pages = ADoc->LayoutPages();
  const TQuarnLogDocType kind = pages ? pages->DocType() : aldtTextBox;
  const bool body = IsMainDoc(ADoc);
  if (!pages || (!body && kind != aldtHeader && kind != aldtFooter)) return false;
  // A header or footer is painted on each body page below the top or above the bottom margin
  // distance of the body's section.
  TQuarnSEP* mainSEP = FMainDoc && FMainDoc->LayoutModel() ? FMainDoc->LayoutModel()->SEP() : nullptr;
  const double ky = 72.0 / PPIOf(FGDI->PixelsPerInchY());
  TQuarnLogParas* paras = ADoc->LayoutModel()->Paras();
  bool moved = false;
  for (TQuarnLogParaItem* item : *paras) {
    TQuarnLogPara* para = ParaOf(item);
    TQuarnGraphicObjList* grs = para ? para->Graphics() : nullptr;
    if (!grs || para->Rows()->Empty()) continue;
    const TQuarnPhyRow* row = para->Rows()->First();
    const double rowTop = (Finite(row->Y()) - Finite(row->Ascent())) * ky;
    // The paragraph's top and the page's geometry, in points from the page's top edge.
    TQuarnSEP* sep = mainSEP;
    double paraTop = 0;
    if (body) {
      TQuarnPhyPage* page = pages->FindPage(para);
      if (!page) continue;
      sep = page->SEP() ? page->SEP() : sep;
      if (!sep) continue;
      paraTop = Finite(sep->GetTextMargTop()) + page->HeaderExHeight() * ky + rowTop;
    } else if (!sep) {
      continue;
    } else if (kind == aldtHeader) {
      paraTop = Finite(sep->GetMargHeader()) + rowTop;
    } else {
      const double height = std::max(0.0, Finite(paras->PixHeight())) * ky;
      paraTop = Finite(sep->GetPageHeight()) - Finite(sep->GetMargFooter()) - height + rowTop;
    }
    for (TQuarnGraphicObj* g : *grs) {
      if (g->Wrap() != agow_ParaLeft && g->Wrap() != agow_ParaRight) continue;
      const double pageTop = QuarnSideFloatPageTop(*g, sep);
      // One placed from its paragraph counts from the paragraph's top, above its space before.
      double top = QuarnSideFloatTop(*g) - Finite(para->Rows()->SpaceBefore()) * ky;
      if (std::isfinite(pageTop))
        top = std::clamp(pageTop - paraTop, -1e6, 1e6);
      else if (g->VertPosRel() != agovprParagraph)
        continue;
      if (std::abs(top - SideTop(g)) > 0.5) moved = true;
      FSideTops[g] = top;
    }
  }
  return moved;
}

namespace {

// The text of an outline the model draws itself stands in the outline's text rectangle, as a
// shape type's does: an ellipse's is the rectangle inscribed in it (its corners on the outline,
// 14.6 % of each side in), a rounded rectangle's stands in from each side by 29.3 % of its
// corners' radius. The rectangle is kept as shares of the box, so the size the layout gives the
// object (a percentage of the page, a box fitting its text) moves it along.
void SetOutlineTextRect(TQuarnGrTextBox& ABox, const TQuarnGraphicRotate& AObj) {
  constexpr double inscribed = 0.5 - 0.5 / std::numbers::sqrt2;
  if (AObj.Type_() == agtEllipse) {
    ABox.SetAdjDimension(inscribed, inscribed, 1 - inscribed, 1 - inscribed);
  } else if (AObj.Type_() == agtRoundRect) {
    const double w = AObj.Width(), h = AObj.Height();
    const double arc = static_cast<const TQuarnGraphicRoundRect&>(AObj).ArcSize();
    if (!(std::isfinite(w) && std::isfinite(h) && std::isfinite(arc) && w > 0 && h > 0)) return;
    // The radius as the outline is drawn (the shorter side times the arc size).
    const double in = 2 * inscribed * std::min(w, h) * std::clamp(arc, 0.0, 0.5);
    ABox.SetAdjDimension(in / w, in / h, 1 - in / w, 1 - in / h);
  }
}
}  // namespace

void TQuarnPaginatorDoc::DoTextBoxes(TQuarnLayoutDocument* AMain) {
  const double ppiy = PPIOf(FGDI->PixelsPerInchY());
  const TQuarnSEP* sep = AMain->LayoutModel() ? AMain->LayoutModel()->SEP() : nullptr;
  for (int32_t i = 0; i < AMain->LayoutTextBoxCount(); ++i) {
    TQuarnLayoutDocument* box = AMain->LayoutTextBox(i);
    TQuarnGrTextBox* tb = box ? box->LayoutTextBoxGraphic() : nullptr;
    if (!tb) continue;
    TQuarnGraphicRotate* gr = tb->GrObj();
    if (gr && gr->Type_() == agtShape) {
      auto* shape = static_cast<TQuarnGraphicShape*>(gr);
      double x1, y1, x2, y2;
      if (shape->ShapeType() && shape->ShapeType()->CalcTextBox(shape->Adjust(), x1, y1, x2, y2))
        tb->SetAdjDimension(x1, y1, x2, y2);
    }
    if (gr) QuarnApplyPercentSize(gr, sep);
    if (gr && gr->Type_() != agtShape) SetOutlineTextRect(*tb, *gr);
    Paginate(box, tb->TextWidth(), false);
    // A table box is as tall as its content; the model keeps points, whatever surface laid it out.
    const double content = box->LayoutModel()->Paras()->PixHeight() * 72.0 / ppiy;
    if (tb->Type_() == atbtTable && gr) {
      gr->SetHeight(content);
    } else if (tb->FitToText() && gr && std::isfinite(content)) {
      // A box that fits its text is as tall as the text and the margins around it; where the
      // shape's text area is a share of its height, the shape grows by the inverse share. Its
      // percentages stay (the size setter would clear them).
      const double h = gr->Height();
      const double margins =
          (tb->RealMargTop() - h * tb->AdjY1()) + (tb->RealMargBottom() - h * (1 - tb->AdjY2()));
      const double share = tb->AdjY2() - tb->AdjY1();
      const double fitted = (content + margins) / (share > 0.05 ? share : 1.0);
      if (std::isfinite(fitted) && fitted > 0) {
        gr->SetRawHeight(std::min(fitted, 1e6));
        gr->Precalc();
      }
    }
  }
}

// How far a laid-out header or footer reaches past the room between its distance from the page's
// edge and the section's margin, in pixels: the body gives up that much of its height.
double TQuarnPaginatorDoc::HeaderFooterOver(double APix, bool AFooter, const TQuarnSEP* ASEP) const {
  const double room = ASEP ? (AFooter ? ASEP->GetHeightFooter() : ASEP->GetHeightHeader()) : 0.0;
  // The rows' height holds the first paragraph's space before.
  const double over = APix - FGDI->PtToPixYF(Finite(room));
  return std::max(0.0, Finite(over));
}

bool TQuarnPaginatorDoc::HeaderWidthsVary(TQuarnLayoutDocument* ADoc) const {
  const TQuarnSEP* last = ADoc->LayoutModel()->SEP();
  if (FSections.empty() || !last) return false;
  bool any = false;
  for (bool footer : {false, true})
    for (TQuarnHeaderFooterKind kind : kKinds) any = any || ADoc->LayoutHeaderFooter(footer, kind);
  return any && std::any_of(FSections.begin(), FSections.end(), [&](const TQuarnSEP* ASEP) {
           return QuarnHeaderFooterWidth(ASEP, last, -1) >= 0;
         });
}

double TQuarnPaginatorDoc::HeaderFooterPix(TQuarnLayoutDocument* AHF, bool AFooter,
                                           TQuarnHeaderFooterKind AKind, const TQuarnSEP* APageSEP) const {
  const TQuarnSEP* last = FMainDoc && FMainDoc->LayoutModel() ? FMainDoc->LayoutModel()->SEP() : nullptr;
  const double width = QuarnHeaderFooterWidth(APageSEP, last, FHFWidth);
  if (width != FHFWidth)
    for (const THFHeight& h : FHFHeights)
      if (h.Footer == AFooter && h.Kind == AKind && h.Width == width) return h.Pix;
  return AHF->LayoutModel()->Paras()->PixHeight();
}

void TQuarnPaginatorDoc::DoHeadersFooters(TQuarnLayoutDocument* AMain, double AWidth, double AX, double AY) {
  TQuarnSEP* sep = AMain->LayoutModel()->SEP();
  FHFWidth = AWidth;
  FHFHeights.clear();
  // A page of a section of another width shows the headers and footers laid out at its width (the
  // painter lays them out again for it): their heights there are measured first, for the room
  // those pages give the body, and the document's own width is laid out last, as it is kept.
  std::vector<double> widths;
  for (const TQuarnSEP* s : FSections)
    if (const double w = QuarnHeaderFooterWidth(s, sep, -1);
        w >= 0 && std::find(widths.begin(), widths.end(), w) == widths.end())
      widths.push_back(w);
  for (bool footer : {false, true}) {
    for (TQuarnHeaderFooterKind kind : kKinds) {
      TQuarnLayoutDocument* hf = AMain->LayoutHeaderFooter(footer, kind);
      if (!hf) continue;
      for (double w : widths) {
        double x = AX, y = AY;
        Paginate(hf, w, x, y, false);
        FHFHeights.push_back({footer, kind, w, hf->LayoutModel()->Paras()->PixHeight()});
      }
      double x = AX, y = AY;
      Paginate(hf, AWidth, x, y, false);
      AMain->SetLayoutHeaderFooterPixHeight(
          footer, kind, HeaderFooterOver(hf->LayoutModel()->Paras()->PixHeight(), footer, sep));
    }
  }
  // The notes are laid out with every pagination, so their rows always match this surface.
  TQuarnLayoutDocument* notes = AMain->LayoutNotes(false);
  if (notes && notes->LayoutModel() && !notes->LayoutModel()->Paras()->Empty()) {
    FindNoteSections(notes->LayoutModel()->Paras(), AWidth);
    // What was found holds only for this layout of the notes, also when it fails.
    struct TForget {
      TQuarnPaginatorDoc* Doc;
      ~TForget() {
        Doc->FNoteParas = nullptr;
        Doc->FNoteSections.clear();
      }
    } forget{this};
    double x = AX, y = AY;
    Paginate(notes, AWidth, x, y, false);
    notes->LayoutModel()->SetDirty(false);
  }
}

namespace {

// Gives the paragraphs (of ANotes) of each footnote that AItem refers to, in its text or in its
// cells' text, the section ASEP, unless an earlier reference gave them one.
void MarkNoteSections(TQuarnLogParaItem* AItem, TQuarnSEP* ASEP, const TQuarnLogParas* ANotes,
                      std::vector<TQuarnSEP*>& ASections, int32_t ADepth) {
  if (TQuarnTable* table = TableOf(AItem)) {
    if (ADepth >= kMaxTableDepth) return;
    for (int32_t r = 0; r < table->Count(); ++r)
      for (TQuarnTableCell* cell : *table->GetRows(r))
        for (TQuarnLogParaItem* item : *cell->Paras())
          MarkNoteSections(item, ASEP, ANotes, ASections, ADepth + 1);
    return;
  }
  TQuarnLogPara* para = ParaOf(AItem);
  if (!para) return;
  TQuarnCharRuns* runs = para->Runs();
  for (int32_t r = 0; r < runs->Count(); ++r) {
    TQuarnCharRun* run = runs->Items(r);
    if (!run->IsFootnoteRef()) continue;
    auto* note = dynamic_cast<TQuarnFootnoteItem*>(static_cast<TQuarnCharRunFootnote*>(run)->Footnote());
    if (!note || note->IsEndnote()) continue;
    note->CalcLimits();
    const TQuarnLogPara* start = note->StartPara();
    const TQuarnLogPara* end = note->EndPara();
    if (!start || !end || start->Paras() != ANotes) continue;
    for (int32_t i = std::max(0, start->Index()); i <= end->Index() && size_t(i) < ASections.size(); ++i)
      if (!ASections[size_t(i)]) ASections[size_t(i)] = ASEP;
  }
}

}  // namespace

void TQuarnPaginatorDoc::FindNoteSections(TQuarnLogParas* ANotes, double AWidth) {
  FNoteParas = nullptr;
  FNoteSections.clear();
  // Only a body whose sections differ in width has notes to find a width for.
  if (FSections.empty() || !FMainDoc || !FMainDoc->LayoutModel()) return;
  if (std::all_of(FSections.begin(), FSections.end(),
                  [&](const TQuarnSEP* ASEP) { return !ASEP || Finite(ASEP->GetClientWidth()) == AWidth; }))
    return;
  TQuarnLogParas* body = FMainDoc->LayoutModel()->Paras();
  FNoteParas = ANotes;
  FNoteSections.assign(size_t(ANotes->Count()), nullptr);
  for (int32_t i = 0; i < body->Count() && size_t(i) < FSections.size(); ++i)
    if (FSections[size_t(i)])
      MarkNoteSections(body->GetItems(i), FSections[size_t(i)], ANotes, FNoteSections, 0);
}

// --- pages --------------------------------------------------------------------------------------------

TQuarnPhyPage* TQuarnPaginatorDoc::AddPage(TQuarnLayoutDocument* ADoc, TQuarnLogPara* APara,
                                           int32_t ARowIndex) {
  TQuarnSEP* sep = IsMainDoc(ADoc) && FCurrSEP && !FSections.empty() ? FCurrSEP : ADoc->LayoutModel()->SEP();
  TQuarnPhyPage* page = ADoc->LayoutPages()->BeginPage(sep, APara, ARowIndex);
  if (IsMainDoc(ADoc)) {
    // The sections share one set of headers and footers, but each keeps its own margins: what a
    // header or footer takes beyond them is measured against the page's section.
    TQuarnSEP* pageSEP = page->SEP() ? page->SEP() : ADoc->LayoutModel()->SEP();
    // -1 for a header or footer the page lacks. A footer that stays within its room takes nothing
    // from the body, which still ends on the margin; a header's room keeps one pixel more, by which
    // the body and the floats placed from it stand lower.
    auto room = [&](bool AFooter, TQuarnHeaderFooterKind AKind) {
      TQuarnLayoutDocument* hf = ADoc->LayoutHeaderFooter(AFooter, AKind);
      return hf ? HeaderFooterOver(HeaderFooterPix(hf, AFooter, AKind, pageSEP), AFooter, pageSEP) +
                      (AFooter ? 0 : 1)
                : -1.0;
    };
    // Only the kind this page shows takes room: a first-page header without a title page, or an
    // even one without even-and-odd headers, is not drawn and must not push the body down.
    TQuarnLogDocument* model = ADoc->LayoutModel();
    auto chosen = [&](bool AFooter) {
      return QuarnChooseHeaderFooter(page->Index(), page->SEP() ? page->SEP() : model->SEP(), model->DOP(),
                                     ADoc->LayoutHeaderFooter(AFooter, ahfkFirst) != nullptr,
                                     ADoc->LayoutHeaderFooter(AFooter, ahfkEven) != nullptr, AFooter);
    };
    const TQuarnHdrFtrChoice header = chosen(false), footer = chosen(true);
    page->SetDefHdrExHeight(header == ahfcDefault ? room(false, ahfkDefault) : -1.0);
    page->SetFirstHdrExHeight(header == ahfcFirst ? room(false, ahfkFirst) : -1.0);
    page->SetEvenHdrExHeight(header == ahfcEven ? room(false, ahfkEven) : -1.0);
    page->SetDefFtrExHeight(footer == ahfcDefault ? room(true, ahfkDefault) : -1.0);
    page->SetFirstFtrExHeight(footer == ahfcFirst ? room(true, ahfkFirst) : -1.0);
    page->SetEvenFtrExHeight(footer == ahfcEven ? room(true, ahfkEven) : -1.0);
  }
  return page;
}

TQuarnPhyPage* TQuarnPaginatorDoc::BreakPage(TQuarnPhyPage* APage, TQuarnLogPara* APara, int32_t ARowIndex,
                                             double& AY) {
  AY = 0;
  TQuarnPhyPages* pages = APage->Pages();
  TQuarnPhyPage* next = nullptr;
  if (APage->Index() + 1 < pages->Count() && pages->GetItems(APage->Index() + 1) != APage) {
    next = pages->GetItems(APage->Index() + 1);
  } else {
    // The page ends at the last row it shows.
    if (TQuarnPhyRow* last = APage->Rows()->Empty() ? nullptr : APage->Rows()->Last())
      pages->EndPage(last->Para(), last);
    else
      pages->EndPage(APara, nullptr);
    DoFootnotesHeight(APage);
    next = KeepSide(APage, AddPage(FDoc, APara, ARowIndex), APara, ARowIndex);
    // A table with header rows continues on the new page below them.
    if (FRepeat.Table) next->SetRepeatHeader(FRepeat.Table, FRepeat.Rows, FRepeat.Height);
  }
  if (FRepeat.Table && next->RepeatTable() == FRepeat.Table) AY = FRepeat.Height;
  return next;
}

TQuarnPhyPage* TQuarnPaginatorDoc::KeepSide(TQuarnPhyPage* APrev, TQuarnPhyPage* ANew, TQuarnLogPara* APara,
                                            int32_t ARowIndex) {
  const TQuarnSEPType side = FSidePending;
  FSidePending = astUndefined;
  if ((side != astOddPage && side != astEvenPage) || !IsMainDoc(FDoc) || APrev->Rows()->Empty()) return ANew;
  // A web view has no sides: its pages are not printed as leaves.
  if (const TQuarnDOP* dop = FDoc->LayoutModel()->DOP(); dop && dop->WebLayout()) return ANew;
  // The number the page shows decides its side, a restarted count included.
  const bool odd = QuarnPageNumber(ANew) % 2 != 0;
  if (odd == (side == astOddPage)) return ANew;
  // The blank page shows the new section's headers and footers and holds no text. Its last
  // position is the one the page before ended at, before its first: no position sorts onto it, so
  // the caret, page references and outline entries find the pages that show their text. Closed
  // before that is set, so it takes none of the section's floating graphics either.
  TQuarnPhyPages* pages = ANew->Pages();
  pages->EndPage(nullptr, nullptr);
  ANew->LastPos()->Assign(APrev->LastPos());
  DoFootnotesHeight(ANew);
  return AddPage(FDoc, APara, ARowIndex);
}

bool TQuarnPaginatorDoc::DoParasHeight(TQuarnPhyPage*& APage, TQuarnLogParas* AParas, double& AX,
                                       double& AY) {
  bool broke = false;
  const bool inBody = IsMainDoc(FDoc) && AParas == FDoc->LayoutModel()->Paras();
  const bool body = !FSections.empty() && inBody;
  // A streamed body is broken a little ahead of its stacking: the items after one are read for
  // its spacing and borders.
  const bool lazy = inBody && FLazy.Paras == AParas;
  for (TQuarnLogParaItem* item : *AParas) {
    if (lazy) {
      NotePagesFinal(APage);
      BreakBodyTo(item->Index() + 2);
    }
    if (body && size_t(item->Index()) < FSections.size()) {
      // A new section starts a page unless it is continuous on a page of the same size; its pages
      // take its size.
      TQuarnSEP* sep = FSections[size_t(item->Index())];
      if (sep != FCurrSEP) {
        const bool starts = SectionStartsPage(FCurrSEP, sep);
        FCurrSEP = sep;
        if (starts) {
          FBreakPending = FBreakHard = true;
          FSidePending = sep->Type_();
        }
      }
    }
    if (TQuarnLogPara* para = ParaOf(item)) {
      // A paragraph that asks for a new page gets one, unless it opens a page already.
      if (inBody && PageBreakBeforeOf(para)) FBreakPending = FBreakHard = true;
      if (inBody && !FBreakPending) KeepWithNext(APage, AParas, para, AY);
      double x = AX;
      broke = DoParaHeight(APage, para, x, AY) || broke;
    } else if (TQuarnTable* table = TableOf(item)) {
      // A table whose first cell opens by asking for a new page (the paragraph's own setting, or
      // a page break ahead of its text) starts one: a page break before a table can be written
      // nowhere else. The whole table moves, not its first cell alone.
      if (inBody && OpensTableOnNewPage(FirstCellPara(table))) FBreakPending = FBreakHard = true;
      double x = AX + FGDI->PtToPixYF(Finite(table->LayoutLeft()));
      if (inBody && PlacedFromPage(table))
        broke = DoPlacedTable(APage, table, x, AY) || broke;
      else
        broke = DoTableHeight(APage, table, x, AY) || broke;
    }
    // A section that opened on a page of its own (or needed no new one) chooses no later page.
    if (body && !FBreakPending) FSidePending = astUndefined;
  }
  return broke;
}

void TQuarnPaginatorDoc::KeepWithNext(TQuarnPhyPage* APage, TQuarnLogParas* AParas, TQuarnLogPara* APara,
                                      double AY) {
  if (APage->Rows()->Empty() || !KeepNextOf(APara)) return;
  // The paragraphs kept with the next one, whole, and the first lines of the one that ends the
  // chain (or of a table's first row): when they do not fit below but would on a page of their
  // own, they start the next page together, so a heading never ends a page. A chain taller than
  // a page is broken where the page fills, so the measure stops once it passes the page (and a
  // chain too long to measure counts as too tall): breaking early there only moved the same
  // over-long chain down a page, a few lines per page.
  constexpr int32_t kMaxChain = 1024;
  const double room = APage->PageHeight(ClientBottom(APage), ClientTop(APage));
  double need = 0;
  bool ended = false;
  int32_t k = APara->Index();
  for (int32_t steps = 0; k < AParas->Count() && steps < kMaxChain && need <= room; ++k, ++steps) {
    if (FLazy.Paras == AParas) BreakBodyTo(k + 1);
    TQuarnLogParaItem* item = AParas->GetItems(k);
    // A chain that reaches a section starting a new page, or a paragraph opening with a page
    // break, keeps nothing together: what follows starts a page whatever this page holds, and
    // moving the chain would leave its last page as good as empty.
    if (k > APara->Index() && StartsPage(AParas, k)) return;
    if (TQuarnTable* table = TableOf(item)) {
      double first = 0;
      if (table->Count() > 0)
        for (int32_t j = 0; j < table->GetRows(0)->Count(); ++j) {
          TQuarnLogParas* cell = table->GetRows(0)->GetCells(j)->Paras();
          TQuarnLogPara* p = cell->Count() > 0 ? ParaOf(cell->GetItems(0)) : nullptr;
          if (p && !p->Rows()->Empty()) first = std::max(first, Finite(p->Rows()->GetItems(0)->Height()));
        }
      need += first;
      ended = true;
      break;
    }
    TQuarnLogPara* p = ParaOf(item);
    if (!p || p->Rows()->Empty()) continue;
    need += SpaceBefore(p);
    if (k > APara->Index() && !KeepNextOf(p)) {
      // The lines that paragraph cannot leave alone at a page's foot: its first two, or all of
      // it up to three (two and one would leave its last line alone); only its first where it
      // turns widow and orphan control off; all of them where it keeps its lines together.
      const int32_t count = p->Rows()->Count();
      const int32_t lines = KeepLinesOf(p) ? count : !WidowControlOf(p) ? 1 : count <= 3 ? count : 2;
      const double lineSpacing = LineSpacingOf(p);
      for (int32_t r = 0; r < lines - 1; ++r) need += RowAdvance(p->Rows()->GetItems(r), lineSpacing);
      need += Finite(p->Rows()->GetItems(lines - 1)->Height());
      ended = true;
      break;
    }
    const double lineSpacing = LineSpacingOf(p);
    for (TQuarnPhyRow* row : *p->Rows()) need += RowAdvance(row, lineSpacing);
    need += ParaSpacing(p, AY);
  }
  // The document's last paragraph ends its chain too.
  ended = ended || k >= AParas->Count();
  if (ended && AY + need > room && need <= room && !FBreakPending) {
    FBreakPending = true;
    FBreakHard = false;
  }
}

bool TQuarnPaginatorDoc::SectionStartsPage(const TQuarnSEP* APrev, const TQuarnSEP* ASEP) {
  if (ASEP->Type_() != astContinous) return true;
  // A page has one size: a continuous section whose page differs from the one before it in
  // width or height (turning it counts) cannot share that page, so it starts one of its own.
  if (!APrev) return false;
  constexpr double kSamePt = 0.01;
  return std::abs(Finite(APrev->GetPageWidth()) - Finite(ASEP->GetPageWidth())) > kSamePt ||
         std::abs(Finite(APrev->GetPageHeight()) - Finite(ASEP->GetPageHeight())) > kSamePt;
}

bool TQuarnPaginatorDoc::StartsPage(TQuarnLogParas* AParas, int32_t AIndex) const {
  const size_t at = size_t(AIndex);
  if (AIndex > 0 && at < FSections.size() && FSections[at] != FSections[at - 1] &&
      SectionStartsPage(FSections[at - 1], FSections[at]))
    return true;
  TQuarnLogPara* p = ParaOf(AParas->GetItems(AIndex));
  return p && ((!p->Runs()->Empty() && p->Runs()->Items(0)->IsPageBreak()) || PageBreakBeforeOf(p));
}

bool TQuarnPaginatorDoc::DoParaHeight(TQuarnPhyPage*& APage, TQuarnLogPara* APara, double& AX, double& AY) {
  TQuarnPhyRows* rows = APara->Rows();
  bool broke = false;
  // A paragraph that opens with a page break starts a page; the break itself takes no room. One
  // that holds nothing else places no row; the rest of one that does goes on the new page.
  TQuarnCharRuns* runs = APara->Runs();
  if (!runs->Empty() && runs->Items(0)->IsPageBreak() && !BrokeBeforeItsTable(APara)) {
    // A page that a new section or a break before starts holds the break: the text after it
    // begins the page after that one.
    if (FBreakPending && !APage->Rows()->Empty()) APage = BreakPage(APage, APara, 0, AY);
    FBreakPending = false;
    FSidePending = astUndefined;
    APage = BreakPage(APage, APara, 0, AY);
    FHardBreakPage = APage;
    broke = true;
    if (runs->Count() == 1) {
      rows->SetHeight(0);
      return true;
    }
  }
  // A page break in the paragraph before (or a section that starts on a new page) puts this one
  // at the top of the next page.
  if (FBreakPending && !rows->Empty()) {
    FBreakPending = false;
    if (!APage->Rows()->Empty()) {
      APage = BreakPage(APage, APara, 0, AY);
      broke = true;
    }
    if (FBreakHard) FHardBreakPage = APage;
  }
  // A paragraph of a placed frame stands where its frame is, out of the flow.
  if (StoryFrame(APara)) {
    rows->SetSpaceBefore(0);
    PlaceFrame(APage, APara, AX, AY);
    return broke;
  }
  // The space before the paragraph, unless it opens a page the text flowed onto: there the page's
  // top margin is the room above it. The first page and a page a break in the document started
  // keep it.
  double spaceBefore = 0;
  const bool shown = !rows->Empty() && !Collapsed(APara);
  const bool dropCap = DropCapFrame(APara);
  const bool outOfFlow = QuarnOutOfFlowFrame(APara) || dropCap;
  const double flowY = AY;
  const bool pageTop = AY == 0 && APage->Rows()->Empty();
  if (shown && !(pageTop && APage->Index() > 0 && APage != FHardBreakPage))
    spaceBefore = SpaceBefore(APara, pageTop);
  AY += spaceBefore;
  rows->SetSpaceBefore(float(spaceBefore));
  const double lineSpacing = LineSpacingOf(APara);
  // Widow and orphan control, as word processors apply it unless told otherwise: a body
  // paragraph never leaves its first line alone at the foot of a page nor its last line alone at
  // the top of the next. The row the page breaks before is planned whenever a page starts taking
  // the paragraph's rows; -1 where the ordinary fill rule decides, or where the paragraph or its
  // style turns the control off.
  // A paragraph that keeps its lines together breaks before its first row when the rest of the
  // page cannot take them all.
  const bool inBody = IsMainDoc(FDoc) && !APara->Cell() && FDoc->LayoutModel()->Paras() == APara->Paras();
  const bool controlled = inBody && WidowControlOf(APara);
  int32_t planned = controlled ? WidowBreak(APage, APara, 0, AY) : -1;
  if (inBody && !APage->Rows()->Empty() && KeepLinesOf(APara) &&
      KeptLinesMove(APara, AY, APage->PageHeight(ClientBottom(APage), ClientTop(APage))))
    planned = 0;
  double height = 0;
  for (int32_t i = 0; i < rows->Count(); ++i) {
    TQuarnPhyRow* row = rows->GetItems(i);
    // The notes this row refers to go on the row's page, so the room they take counts before the
    // row is placed; a row whose notes do not fit moves to the next page with them.
    std::vector<TQuarnFootnoteItem*> notes;
    double notesHeight = 0;
    if (row->Flags().Contains(aprfHasFootnote) && row->CR1() && row->CR2()) {
      for (int32_t r = row->CR1()->Index(); r <= row->CR2()->Index() && r < runs->Count(); ++r) {
        TQuarnCharRun* run = runs->Items(r);
        if (!run->IsFootnoteRef()) continue;
        auto* note = dynamic_cast<TQuarnFootnoteItem*>(static_cast<TQuarnCharRunFootnote*>(run)->Footnote());
        // A note referred to again (on this row, or on this page already) is shown once: it takes
        // no further room, or one note referred to thousands of times would fill every page.
        if (!note || std::find(notes.begin(), notes.end(), note) != notes.end()) continue;
        note->CalcLimits();
        notes.push_back(note);
        if (APage->Footnotes()->IndexOf(note) < 0) notesHeight += std::round(Finite(note->Height()));
      }
    }
    // The first note of a page brings the gap above the notes with it.
    if (!notes.empty() && APage->Footnotes()->Empty()) notesHeight += Finite(APage->RawFNotesHeight());
    const double rowHeight = Finite(row->Height());
    // A row of the body, a header or a footer that would stand beside a placed frame keeping text
    // off its sides goes below it.
    if (!FBands.empty() && (inBody || (!APara->Cell() && InHeaderFooter(APara->Paras()))) && !outOfFlow)
      AY = BelowBands(APage, AY, rowHeight);
    const bool forced = FBreakPending && i > 0;
    const double room = APage->PageHeight(ClientBottom(APage), ClientTop(APage));
    if ((forced || i == planned || room - notesHeight < AY + rowHeight) && !APage->Rows()->Empty()) {
      APage = BreakPage(APage, APara, i, AY);
      broke = true;
      // The space before stays on the page the paragraph left.
      if (i == 0) rows->SetSpaceBefore(0);
      planned = controlled ? WidowBreak(APage, APara, i, AY) : -1;
    }
    if (forced) FBreakPending = false;
    for (TQuarnFootnoteItem* note : notes) {
      if (APage->Footnotes()->IndexOf(note) >= 0) continue;
      APage->AddFootnote(note);
      APage->SetFNotesHeight(std::round(Finite(note->Height())) + APage->GetFNotesHeight());
    }
    row->SetY(float(AY + row->Ascent()));
    row->SetXOffset(float(row->XOffset() + AX));
    APage->Rows()->Add(row);
    // Every row takes some room, so a document always ends.
    const double advance = RowAdvance(row, lineSpacing);
    AY += advance;
    height += advance;
    // Only the body's own paragraphs break pages: a break in a cell, header or note is ignored
    // as a page break (it still ends its row).
    if (IsMainDoc(FDoc) && !APara->Cell() && RowBreaksPageAfter(row, runs)) FBreakPending = FBreakHard = true;
  }
  // A frame in the flow that the file makes taller than its rows ends that far down.
  if (!outOfFlow && !broke && shown) {
    bool exact = false;
    const double framed = PixelsOf(QuarnFrameHeight(APara, exact), PPIOf(FGDI->PixelsPerInchY()));
    if (framed > height) {
      AY += framed - height;
      height = framed;
    }
  }
  height += spaceBefore;
  if (shown) {
    const double spacing = ParaSpacing(APara, AY);
    AY += spacing;
    height += spacing;
  }
  rows->SetHeight(height);
  // An out-of-flow frame on the page it started on: the paragraph after it starts where it did,
  // its rows move across to where the frame stands, and it adds nothing to its story's height
  // (a header or footer is as tall as its flow).
  if (outOfFlow && !broke) {
    // A drop cap in the margin ends where the text begins, its distance from the text before it.
    const double ppx = PPIOf(FGDI->PixelsPerInchX()) / 72.0;
    const double gap = DropCapGap(APara, ppx);
    // A frame the file gives a width was broken at that width: it moves across whole, its lines
    // aligned within it as its paragraph says.
    const TQuarnSEP* sep = FrameSEP(APara, APage->SEP() ? APage->SEP() : FDoc->LayoutModel()->SEP());
    const double sized =
        dropCap || !sep ? -1.0
                        : QuarnSizedOutOfFlowLeftPix(APara, sep, ppx * Finite(sep->GetClientWidth()), ppx);
    for (TQuarnPhyRow* row : *rows) {
      const double shift = sized >= 0                                ? sized
                           : !dropCap                                ? FrameRowShift(APara, row)
                           : APara->Frame()->DropCap == kDropCapDrop ? 0.0
                                                                     : -(Finite(double(row->Width())) + gap);
      row->SetXOffset(float(row->XOffset() + shift));
    }
    AY = flowY;
    rows->SetHeight(0);
  }
  return broke;
}

int32_t TQuarnPaginatorDoc::WidowBreak(TQuarnPhyPage* APage, TQuarnLogPara* APara, int32_t AFrom, double AY) {
  TQuarnPhyRows* rows = APara->Rows();
  const int32_t n = rows->Count();
  const double room = APage->PageHeight(ClientBottom(APage), ClientTop(APage));
  const double lineSpacing = LineSpacingOf(APara);
  // How many rows from AFrom the page takes by the ordinary rule (an empty page takes one).
  int32_t fit = 0;
  double y = AY;
  for (int32_t j = AFrom; j < n; ++j) {
    TQuarnPhyRow* row = rows->GetItems(j);
    if (room < y + Finite(row->Height()) && !(fit == 0 && APage->Rows()->Empty())) break;
    y += RowAdvance(row, lineSpacing);
    ++fit;
  }
  if (AFrom + fit >= n) return -1;
  int32_t keep = fit;
  // The last line goes over with the one before it.
  if (n - (AFrom + keep) == 1) --keep;
  // A paragraph's first line never stays alone: the paragraph starts on the next page, when
  // this page holds something else.
  if (AFrom == 0 && keep < 2) keep = APage->Rows()->Empty() ? fit : 0;
  // A page too short for two lines of a paragraph that started above keeps what fits.
  if (AFrom > 0 && keep < 1) keep = fit;
  return AFrom + keep;
}

// The space before a paragraph in pixels: its resolved space before, none where contextual
// spacing joins it to the paragraph before. Where it meets the space after of the paragraph above,
// the two collapse as word processors lay them out (and web pages' margins do): the larger of the
// two stands, so this paragraph adds only what its space before has over the space after above
// it. Automatic spacing is none between two list items and at the top of its story: the first
// paragraph of the document, of a table cell, of a header or of a note.
double TQuarnPaginatorDoc::SpaceBefore(TQuarnLogPara* APara, bool AAtPageTop) {
  const TQuarnParaData* data = APara->Rows()->ParaData();
  TQuarnLogParas* list = APara->Paras();
  TQuarnLogPara* prev = list && APara->Index() > 0 ? ParaOf(list->GetItems(APara->Index() - 1)) : nullptr;
  // A placed frame takes no room in the flow: the paragraph above it meets this one.
  // (Frames one after another are passed over a bounded number of times.)
  for (int32_t i = 0; prev && i < 64 && StoryFrame(prev); ++i) {
    const TQuarnLogPara* first = QuarnFrameFirst(prev);
    prev = first->Index() > 0 ? ParaOf(list->GetItems(first->Index() - 1)) : nullptr;
  }
  if (prev && StoryFrame(prev)) prev = nullptr;
  if (!data) return 0;
  if (SpacingCollapses(APara, prev)) return TopBorderRoom(APara);
  double spacing = std::max(0.0, Finite(data->SpaceBefore()));
  const bool autoBefore = AutoBefore(APara);
  if (autoBefore && ((IsListItem(prev) && IsListItem(APara)) || APara->Index() == 0)) spacing = 0;
  // The space after the paragraph above is shared with this one's space before, unless a page
  // lies between them.
  if (prev && !AAtPageTop && !prev->Rows()->Empty() && !Collapsed(prev))
    spacing = std::max(0.0, spacing - OwnSpaceAfter(prev));
  return Finite(FGDI->PtToPixYF(spacing)) + TopBorderRoom(APara);
}

// The room a paragraph's top border takes above its text, in pixels: its distance from the text
// and its drawn lines, which stand there and not over the paragraph above. A paragraph inside
// the box of the one above draws no top border and keeps no room for it.
double TQuarnPaginatorDoc::TopBorderRoom(TQuarnLogPara* APara) {
  if (QuarnBordersJoin(QuarnParaBefore(APara), APara)) return 0;
  const TQuarnParaData* data = APara->Rows()->ParaData();
  const TQuarnDocPropBorder* top = data && data->Borders() ? data->Borders()->Top() : nullptr;
  return top && top->Style() > stbNone ? Finite(FGDI->PtToPixYF(Finite(top->Margin()))) : 0.0;
}

// A paragraph's own space after in points as it meets the next paragraph: none where contextual
// spacing joins the two, and no automatic spacing between list items or at the end of a cell.
double TQuarnPaginatorDoc::OwnSpaceAfter(TQuarnLogPara* APara) {
  // Asked twice of each paragraph (for its own space after, then by the next one's space before)
  // while nothing it reads changes: the last answer is kept.
  if (APara == FSpaceAfterPara) return FSpaceAfterPt;
  FSpaceAfterPara = APara;
  FSpaceAfterPt = OwnSpaceAfterOf(APara);
  return FSpaceAfterPt;
}

double TQuarnPaginatorDoc::OwnSpaceAfterOf(TQuarnLogPara* APara) {
  TQuarnLogParas* list = APara->Paras();
  const TQuarnParaData* data = APara->Rows()->ParaData();
  if (!list || !data) return 0;
  const bool last = APara->Index() >= list->Count() - 1;
  TQuarnLogPara* next = last ? nullptr : ParaOf(list->GetItems(APara->Index() + 1));
  if (SpacingCollapses(APara, next)) return 0;
  if (AutoAfter(APara) && ((IsListItem(APara) && IsListItem(next)) || (last && APara->Cell()))) return 0;
  return std::max(0.0, Finite(data->SpaceAfter()));
}

// Whether AList is the top-level paragraph list of a header or footer being laid out.
bool TQuarnPaginatorDoc::InHeaderFooter(const TQuarnLogParas* AList) const {
  TQuarnPhyPages* pages = FDoc ? FDoc->LayoutPages() : nullptr;
  if (!pages || (pages->DocType() != aldtHeader && pages->DocType() != aldtFooter)) return false;
  return FDoc->LayoutModel() && FDoc->LayoutModel()->Paras() == AList;
}

// The space after a paragraph in pixels, as word processors place it: the paragraph's resolved
// space after, which the next paragraph's space before overlaps (see SpaceBefore); none after the last item
// of a list (a cell's or a note's end) and none where contextual spacing joins the paragraph to the next of
// the same style. A bottom border adds its distance, unless the paragraph below shares the box.
double TQuarnPaginatorDoc::ParaSpacing(TQuarnLogPara* APara, double /*AY*/) {
  TQuarnLogParas* list = APara->Paras();
  // The last paragraph of a table cell keeps its space after: the cell grows by it. So does the
  // last paragraph of a header or footer: a footer's space after lifts it off the footer distance,
  // and a header's counts in how far the header pushes the body down.
  const bool last = list && APara->Index() >= list->Count() - 1;
  if (!list || (last && !APara->Cell() && !InHeaderFooter(list))) return 0;
  const TQuarnParaData* data = APara->Rows()->ParaData();
  double spacing = FGDI->PtToPixYF(OwnSpaceAfter(APara));
  if (data && data->Borders() && data->Borders()->Bottom() && !QuarnBordersJoin(APara, QuarnParaAfter(APara)))
    spacing += FGDI->PtToPixYF(data->Borders()->Bottom()->Margin());
  return Finite(spacing);
}

namespace {

// What the borders of a row's cells along its top (bottom) edge ask. Each cell's border is the
// one painted: its own, its table style part's, its row's, else the table's outer border on the
// first (last) row and the inside border elsewhere. A row's bottom edge is read once, for its own
// height and for the room the row below keeps, as the lookup runs for every cell of every row.
struct TRowEdge {
  // Some cell has a border there (drawn or not).
  bool Any = false;
  // The widest border drawn there, a doubled or tripled one with all its lines and gaps.
  double Widest = 0;
  // How far the lines and gaps of a doubled or tripled border reach from the row's edge beyond
  // where a plain line of the border's width reaches.
  double Excess = 0;
  // How far the borders reach past the edge away from the row, a plain line drawn wholly beyond
  // it and a doubled or tripled one about it: below the last row, what the table's bottom rule
  // takes from the text after it.
  double Beyond = 0;
};

TRowEdge RowEdge(const TQuarnTableRow* ARow, bool ATop) {
  TRowEdge edge;
  for (const TQuarnTableCell* cell : *ARow) {
    const TQuarnDocPropBorder* b = ATop ? cell->BorderTop() : cell->BorderBottom();
    if (!b) continue;
    edge.Any = true;
    if (b->Style() > stbNone) {
      edge.Widest = std::max(edge.Widest, Finite(b->DrawnWidth()));
      edge.Excess = std::max(edge.Excess, (b->DrawnWidth() - Finite(b->Width())) / 2);
      edge.Beyond = std::max(edge.Beyond, (Finite(b->DrawnWidth()) + Finite(b->Width())) / 2);
    }
  }
  return edge;
}

// The room a row keeps above its text for the border over it, in points: the widest border drawn
// there, whether it is a top border of the row's cells (ATop) or a bottom border of the cells of
// the row above (AAboveBottom, a header row's rule), so a row inside a table whose only borders
// are its outer ones keeps no room for them. A row with no border over it at all keeps half a
// point.
double RowTopBorderRoom(const TRowEdge& ATop, const TRowEdge* AAboveBottom) {
  const bool any = ATop.Any || (AAboveBottom && AAboveBottom->Any);
  const double best = AAboveBottom ? std::max(ATop.Widest, AAboveBottom->Widest) : ATop.Widest;
  return any ? best : 0.5;
}

}  // namespace

// A table being laid out row by row: the hit area of each page it covers (one per page, holding
// the rows shown there; a row that runs over a page bottom belongs to the areas of both pages),
// the widths met so far, and what the top cell of each vertical merge needs below its row's top,
// in points (the merge's last row grows to give it that).
struct TQuarnPaginatorDoc::TTableWalk {
  struct Segment {
    TQuarnPhyPage* page;
    std::unique_ptr<TQuarnHitArea> area;
    double bottom;
    int32_t lastRow;
  };
  TQuarnTable* Table;
  TQuarnTAPX* TAPX;
  double K;     // pixels per point across
  double PPIY;  // pixels per inch down
  // The table's own cell margins (points), for cells that set none: asked of the table and its
  // style once, not for every cell of every row.
  double MargLeft = 0, MargRight = 0, MargTop = 0, MargBottom = 0;
  double AreaLeft;
  // For a table whose border stands at its indent: how far every row's left border stands out of
  // AX (the first row's first cell's text), pixels; -1 for a table whose rows each stand their
  // first cell's text at AX.
  double BorderOut = -1;
  std::vector<Segment> Segments;
  TQuarnPhyPage* SegPage = nullptr;
  std::unique_ptr<TQuarnHitArea> Area;
  double SumWidths = 0, MaxRight = 0;
  std::unordered_map<const TQuarnTableCell*, double> RootNeed;
  // The page the first row stands on, while the header rows are laid out.
  TQuarnPhyPage* HeaderPage = nullptr;

  // Closes the current page's area at ABottom and opens one on APage whose top row is ARow.
  void NextArea(TQuarnPhyPage* APage, double ABottom, int32_t ALastRow, int32_t ARow) {
    Segments.push_back({SegPage, std::move(Area), ABottom, ALastRow});
    SegPage = APage;
    Area = SegPage->HitAreas()->Start(ahatTable, Table, AreaLeft, 0, ARow);
  }
};

// What one row's cells needed: the page the row started on and the last one a cell reached, where
// the cells that ran on ended there, the bottom of the text of the cells that did not, and the
// top and bottom margins of the last cell (the row's height is measured between those).
struct TQuarnPaginatorDoc::TRowCells {
  TQuarnPhyPage* RowPage = nullptr;
  TQuarnPhyPage* Latest = nullptr;
  double YAfterBreak = 0, RowBottom = 0, LastTop = 0, LastBottom = 0;
  // For a row that ran on: the height it took on the pages before the last, and where its piece
  // on the last page starts (pixels).
  double Before = 0, PieceTop = 0;
};

TQuarnPaginatorDoc::TCellMargins TQuarnPaginatorDoc::CellMargins(const TQuarnTableCell* ACell,
                                                                 const TTableWalk& AWalk) const {
  const TQuarnTableCellProps* props = ACell->ReadProps();
  TCellMargins m;
  // A cell's margins lead and trail as its row runs: a right-to-left table's row starts at the
  // right, so there the left (leading) margin stands at a cell's right side and the right
  // (trailing) one at its left.
  if (AWalk.Table->RightToLeft())
    m.Left = props && props->MargRightSet() ? FGDI->PtToPixYF(Finite(props->MargRight()))
                                            : AWalk.K * Finite(AWalk.MargRight);
  else
    m.Left = props && props->MargLeftSet() ? FGDI->PtToPixYF(Finite(props->MargLeft()))
                                           : AWalk.K * Finite(AWalk.MargLeft);
  m.Top = FGDI->PtToPixYF(Finite(props && props->MargTopSet() ? props->MargTop() : AWalk.MargTop));
  m.Bottom =
      FGDI->PtToPixYF(Finite(props && props->MargBottomSet() ? props->MargBottom() : AWalk.MargBottom));
  return m;
}

bool TQuarnPaginatorDoc::DoTableHeight(TQuarnPhyPage*& APage, TQuarnTable* ATable, double& AX, double& AY) {
  if (ATable->Level() > kMaxTableDepth) return false;
  bool broke = BreakBeforeTable(APage, ATable, AY);
  TTableWalk walk;
  walk.Table = ATable;
  walk.TAPX = ATable->TAPX();
  walk.PPIY = PPIOf(FGDI->PixelsPerInchY());
  walk.K = PPIOf(FGDI->PixelsPerInchX()) / 72.0;
  walk.MargLeft = walk.TAPX->GetCellMargLeft();
  walk.MargRight = walk.TAPX->GetCellMargRight();
  walk.MargTop = walk.TAPX->GetCellMargTop();
  walk.MargBottom = walk.TAPX->GetCellMargBottom();
  const double mL = walk.K * Finite(walk.MargLeft);
  walk.AreaLeft = AX - mL;
  // The rows of a table whose border stands at its indent share that border, each first cell's
  // text its own margin in from it; the first row's first cell put its text at AX.
  if (ATable->EdgeAtIndent() && !ATable->RightToLeft() && ATable->Count() > 0 &&
      ATable->GetRows(0)->Count() > 0)
    walk.BorderOut = CellMargins(ATable->GetRows(0)->GetCells(0), walk).Left;
  walk.SegPage = APage;
  walk.Area = walk.SegPage->HitAreas()->Start(ahatTable, ATable, walk.AreaLeft, AY, 0);
  walk.MaxRight = AX;
  // The header rows of a table nested in this one stand for it only while it is laid out.
  const TRepeatHeader outer = FRepeat;
  TRowEdge above;  // the bottom edge of the row before
  for (int32_t i = 0; i < ATable->Count(); ++i) {
    TQuarnTableRow* row = ATable->GetRows(i);
    row->SetHeight(0);
    const TRowEdge top = RowEdge(row, true);
    const double b = RowTopBorderRoom(top, i > 0 ? &above : nullptr);
    broke = BreakBeforeRow(walk, APage, row, i, b, AY) || broke;
    // The further lines and gaps of a doubled top border of the table stand above its first row,
    // over the paragraph before, beyond a plain line of the border's width: room is kept for them.
    if (i == 0) {
      AY += walk.K * top.Excess;
      walk.HeaderPage = APage;
    }
    row->SetPixY1(float(AY));
    AY += walk.K * b;
    TRowCells cells;
    broke = DoRowCells(walk, APage, row, i, b, AX, AY, cells) || broke;
    if (cells.Latest != cells.RowPage) RowRanOn(walk, APage, cells, i, AY);
    above = RowEdge(row, false);
    const double rowPix = RowHeight(row, b, above.Excess, cells, AY);
    AlignCellsVertically(walk, row, rowPix + cells.LastTop + cells.LastBottom);
    NoteHeaderRows(walk, APage, i, AY);
  }
  FRepeat = outer;
  // The last row's bottom border is drawn below its edge, where no row below keeps room for it:
  // the table keeps that room, so the text after a table with a thick rule under it stands clear
  // of the rule (inside the table, the row below keeps the room, counted once there).
  if (ATable->Count() > 0) AY += walk.K * above.Beyond;
  ATable->SetMaxWidth(walk.SumWidths);
  walk.Segments.push_back({walk.SegPage, std::move(walk.Area), AY, std::max(0, ATable->Count() - 1)});
  for (TTableWalk::Segment& seg : walk.Segments)
    seg.page->HitAreas()->AddByPaginate(std::move(seg.area), walk.MaxRight - mL, seg.bottom, seg.lastRow);
  AX = 0;
  return broke;
}

bool TQuarnPaginatorDoc::DoPlacedTable(TQuarnPhyPage*& APage, TQuarnTable* ATable, double& AX, double& AY) {
  const TTAPXFloating* f = ATable->TAPX()->Floating();
  bool broke = BreakBeforeTable(APage, ATable, AY);
  TQuarnPhyPage* page = APage;
  const TQuarnSEP* sep = page->SEP();
  const int32_t areas = page->HitAreas()->ByPaginate().Count();
  // Laid out from the body's top, where it fits unless it is taller than a page; one that is not
  // placed whole on its page flows on as any table does.
  double y = 0;
  broke = DoTableHeight(APage, ATable, AX, y) || broke;
  if (APage != page || !sep) {
    AY = y;
    return broke;
  }
  const double h = y;
  const double pageH = Finite(sep->GetPageHeight()), margTop = Finite(sep->GetTextMargTop());
  double top = 0, span = pageH;
  if (f->FVertAnchor != kTableFromPage) {
    top = margTop;
    span = pageH - margTop - Finite(sep->GetMargBottom());
  }
  top = FGDI->PtToPixYF(top);
  span = FGDI->PtToPixYF(span);
  double at = top + FGDI->PtToPixYF(std::clamp(f->FTblpY / 20.0, -kMaxOffsetPt, kMaxOffsetPt));
  switch (f->FTblpYSpec) {
    case kTableTop:
    case kTableInside:
      at = top;
      break;
    case kTableCentred:
      at = top + (span - h) / 2;
      break;
    case kTableBottom:
    case kTableOutside:
      at = top + span - h;
      break;
    default:
      break;
  }
  // The body's top stands below the top margin and the room a tall header takes.
  const double target = at - FGDI->PtToPixYF(margTop) - page->HeaderExHeight();
  OffsetTable(ATable, target);
  TQuarnHitAreaList& list = page->HitAreas()->ByPaginate();
  for (int32_t i = areas; i < list.Count(); ++i) {
    TQuarnHitArea* area = list.GetItems(i);
    area->SetY1(float(area->Y1() + target));
    area->SetY2(float(area->Y2() + target));
  }
  // Text the table covers goes on below it, as far from it as the file asks. A table further down
  // that reaches the body's foot ends the page's text above it, as far from it as the file asks
  // (the text goes on on the next page); one standing wholly in the bottom margin takes nothing.
  // Text does not flow round a table placed elsewhere: it keeps its place.
  const double room = page->PageHeight(ClientBottom(page), ClientTop(page));
  if (target <= AY && AY < target + h) {
    AY = target + h + FGDI->PtToPixYF(std::clamp(f->FBottomFromText / 20.0, 0.0, kMaxOffsetPt));
  } else if (AY < target && target < room && target + h >= room) {
    const double stop =
        std::max(AY, target - FGDI->PtToPixYF(std::clamp(f->FTopFromText / 20.0, 0.0, kMaxOffsetPt)));
    page->SetPlacedFoot(page->PlacedFoot() + room - stop);
  }
  return broke;
}

bool TQuarnPaginatorDoc::BreakBeforeTable(TQuarnPhyPage*& APage, TQuarnTable* ATable, double& AY) {
  if (!FBreakPending) return false;
  // A page break before the table moves the whole table, not only its first cell.
  FBreakPending = false;
  TQuarnTableRow* first = ATable->Count() > 0 ? ATable->GetRows(0) : nullptr;
  TQuarnLogPara* para = first && first->Count() > 0 ? first->GetCells(0)->Paras()->First() : nullptr;
  if (!para || APage->Rows()->Empty()) return false;
  APage = BreakPage(APage, para, 0, AY);
  return true;
}

double TQuarnPaginatorDoc::WholeRowHeight(const TTableWalk& AWalk, TQuarnTableRow* ARow) {
  // The tallest cell's text with its margins, each paragraph with its space around it (a nested
  // table as tall as it last stood), or the row's stored height where that is more.
  double whole = FGDI->PtToPixYF(Finite(ARow->AHeight()));
  for (int32_t j = 0; j < ARow->Count(); ++j) {
    TQuarnTableCell* cell = ARow->GetCells(j);
    const TCellMargins m = CellMargins(cell, AWalk);
    double h = m.Top + m.Bottom;
    for (TQuarnLogParaItem* item : *cell->Paras()) {
      TQuarnLogPara* p = ParaOf(item);
      if (!p) {
        h += std::max(0.0, Finite(item->PixHeight()));
        continue;
      }
      h += SpaceBefore(p) + ParaSpacing(p, 0);
      const double lineSpacing = LineSpacingOf(p);
      for (TQuarnPhyRow* row : *p->Rows()) h += RowAdvance(row, lineSpacing);
    }
    whole = std::max(whole, h);
  }
  return std::min(Finite(whole), 1e8);
}

bool TQuarnPaginatorDoc::BreakBeforeRow(TTableWalk& AWalk, TQuarnPhyPage*& APage, TQuarnTableRow* ARow,
                                        int32_t AIndex, double ABorder, double& AY) {
  // A row one of whose cells cannot show its first line below goes to the next page whole, so no
  // page ends with a row of empty cells and the next one starts with text outside its borders.
  if (APage->Rows()->Empty()) return false;
  double need = 0;
  TQuarnLogPara* firstPara = nullptr;
  for (int32_t j = 0; j < ARow->Count(); ++j) {
    TQuarnTableCell* cell = ARow->GetCells(j);
    TQuarnLogPara* p = cell->Paras()->Count() > 0 ? ParaOf(cell->Paras()->GetItems(0)) : nullptr;
    if (!p || p->Rows()->Empty()) continue;
    if (!firstPara) firstPara = p;
    // The cell places its first line below that paragraph's space before, so the line fits only
    // where both do.
    const double before = Collapsed(p) ? 0.0 : SpaceBefore(p, false);
    need = std::max(need, CellMargins(cell, AWalk).Top + before + Finite(p->Rows()->GetItems(0)->Height()));
  }
  // The rule under the row is drawn below its edge: where the row ends the page, the page keeps
  // room for that too, so the rule does not run into the bottom margin.
  need += AWalk.K * RowEdge(ARow, false).Beyond;
  const double room = APage->PageHeight(ClientBottom(APage), ClientTop(APage));
  // A row kept whole needs room for all of its text, when a page can hold it at all.
  if (ARow->CantSplit() && firstPara) {
    const double whole = WholeRowHeight(AWalk, ARow) + AWalk.K * RowEdge(ARow, false).Beyond;
    if (AWalk.K * ABorder + whole <= room) need = std::max(need, whole);
  }
  if (!firstPara || AY + AWalk.K * ABorder + need <= room) return false;
  const double bottom = AY;
  APage = BreakPage(APage, firstPara, 0, AY);
  if (AIndex > 0) {
    AWalk.NextArea(APage, bottom, AIndex - 1, AIndex);
  } else {
    // The table starts on the next page: its area does too.
    AWalk.SegPage = APage;
    AWalk.Area = AWalk.SegPage->HitAreas()->Start(ahatTable, AWalk.Table, AWalk.AreaLeft, 0, 0);
  }
  return true;
}

bool TQuarnPaginatorDoc::DoRowCells(TTableWalk& AWalk, TQuarnPhyPage* APage, TQuarnTableRow* ARow,
                                    int32_t AIndex, double ABorder, double AX, double AY, TRowCells& ACells) {
  bool broke = false;
  double x = AX;
  ACells.RowPage = ACells.Latest = APage;
  // A right-to-left table lays its row out over the same room, its first cell at the right: each
  // cell starts after the cells that follow it (and the columns skipped after the last one).
  std::vector<double> rtlX;
  if (AWalk.Table->RightToLeft() && ARow->Count() > 0) {
    rtlX.assign(size_t(ARow->Count()), 0.0);
    const TQuarnTableCellProps* p0 = ARow->GetCells(0)->ReadProps();
    const double mL = AWalk.K * Finite(AWalk.MargLeft);
    double at = AX + AWalk.K * Finite(ARow->WidthAfter()) -
                (p0 && p0->MargLeftSet() ? FGDI->PtToPixYF(Finite(p0->MargLeft())) : mL);
    for (int32_t j = ARow->Count() - 1; j >= 0; --j) {
      rtlX[size_t(j)] = at;
      at += AWalk.K * Finite(ARow->GetCells(j)->LayoutWidth());
    }
  }
  for (int32_t j = 0; j < ARow->Count(); ++j) {
    TQuarnTableCell* cell = ARow->GetCells(j);
    const TCellMargins m = CellMargins(cell, AWalk);
    ACells.LastTop = m.Top;
    ACells.LastBottom = m.Bottom;
    if (!rtlX.empty())
      x = rtlX[size_t(j)];
    else if (j == 0)
      x += AWalk.K * Finite(ARow->WidthBefore()) - (AWalk.BorderOut >= 0 ? AWalk.BorderOut : m.Left);
    cell->SetPixX1(x);
    TQuarnPhyPage* cellPage = ACells.RowPage;
    double cx = x + m.Left, cy = AY + m.Top;
    bool cellBroke = false;
    if (cell->GetMerged())
      PlaceUnshownCell(cellPage, cell, cx, cy);
    else
      cellBroke = DoParasHeight(cellPage, cell->Paras(), cx, cy);
    broke = broke || cellBroke;
    if (cellBroke) {
      if (cellPage->Index() > ACells.Latest->Index()) {
        ACells.Latest = cellPage;
        ACells.YAfterBreak = cy;
      } else if (cellPage == ACells.Latest) {
        ACells.YAfterBreak = std::max(ACells.YAfterBreak, cy);
      }
      ACells.RowBottom = 0;
    }
    const double w = AWalk.K * Finite(cell->LayoutWidth());
    x += w;
    AWalk.SumWidths += w;
    cell->SetPixX2(x);
    AWalk.MaxRight = std::max(AWalk.MaxRight, x);
    if (cell->GetMergedRoot()) {
      const double need = (cy - AY) * 72.0 / AWalk.PPIY;
      AWalk.RootNeed[cell] = need;
    } else if (!cell->GetMerged()) {
      if (!cellBroke) ACells.RowBottom = std::max(ACells.RowBottom, cy - m.Top);
    }
    if (cell->GetMergedLast())
      ACells.RowBottom = std::max(ACells.RowBottom, MergeBottom(AWalk, cell, AIndex, ABorder, AY));
  }
  return broke;
}

double TQuarnPaginatorDoc::MergeBottom(const TTableWalk& AWalk, const TQuarnTableCell* ALast, int32_t AIndex,
                                       double ABorder, double AY) const {
  // The rows this merge spans so far, up to and including the one holding its root: the cells
  // above at the same grid column, whatever their index in their rows.
  double sum = 0;
  int32_t count = 0;
  const TQuarnTableCell* root = nullptr;
  for (const TQuarnTableCell* c = ALast->CellAbove(); c && count < AIndex; c = c->CellAbove()) {
    sum += Finite(c->Row()->GetHeight());
    ++count;
    if (c->GetMergedRoot()) {
      root = c;
      break;
    }
    if (!c->GetMerged()) break;
  }
  auto it = root ? AWalk.RootNeed.find(root) : AWalk.RootNeed.end();
  if (it == AWalk.RootNeed.end()) return std::numeric_limits<double>::lowest();
  return AY + AWalk.K * ((it->second - sum) - count * ABorder);
}

void TQuarnPaginatorDoc::RowRanOn(TTableWalk& AWalk, TQuarnPhyPage*& APage, TRowCells& ACells, int32_t AIndex,
                                  double& AY) {
  // The row ran on to later pages: close this page's area at its bottom, give the pages in
  // between an area of this row, and open the next page's area at its top.
  TQuarnPhyPage* rowPage = ACells.RowPage;
  TQuarnPhyPages* pages = rowPage->Pages();
  // Header rows repeated on a page stand above the row's piece there.
  auto pieceTop = [&](const TQuarnPhyPage* APiece) {
    return APiece->RepeatTable() == AWalk.Table ? Finite(APiece->RepeatHeight()) : 0.0;
  };
  const double firstBottom = rowPage->PageHeight(ClientBottom(rowPage), ClientTop(rowPage));
  AWalk.Segments.push_back({AWalk.SegPage, std::move(AWalk.Area), firstBottom, AIndex});
  ACells.Before = std::max(0.0, firstBottom - double(AWalk.Table->GetRows(AIndex)->PixY1()));
  for (int32_t p = rowPage->Index() + 1; p < ACells.Latest->Index() && p < pages->Count(); ++p) {
    TQuarnPhyPage* between = pages->GetItems(p);
    const double bottom = between->PageHeight(ClientBottom(between), ClientTop(between));
    AWalk.Segments.push_back({between,
                              between->HitAreas()->Start(ahatTable, AWalk.Table, AWalk.AreaLeft, 0, AIndex),
                              bottom, AIndex});
    ACells.Before += std::max(0.0, bottom - pieceTop(between));
  }
  ACells.PieceTop = pieceTop(ACells.Latest);
  AWalk.SegPage = ACells.Latest;
  AWalk.Area = AWalk.SegPage->HitAreas()->Start(ahatTable, AWalk.Table, AWalk.AreaLeft, 0, AIndex);
  APage = ACells.Latest;
  AY = ACells.YAfterBreak;
  ACells.RowBottom = ACells.YAfterBreak;
}

double TQuarnPaginatorDoc::RowHeight(TQuarnTableRow* ARow, double ABorder, double AExcess,
                                     const TRowCells& ACells, double& AY) {
  // A row's height is at least its stored height, or exactly that height when the file says so;
  // the measured height goes to Height and never replaces the stored one.
  const double stored = FGDI->PtToPixYF(Finite(ARow->AHeight()));
  // A doubled or tripled bottom border is drawn about the row's edge like a plain line of its
  // width, its further lines and gaps reaching into the row: the row keeps that room below its
  // text.
  const double k = PPIOf(FGDI->PixelsPerInchX()) / 72.0;
  const double extra = AExcess;
  const double margins = ACells.LastTop + ACells.LastBottom;
  // The stored height is the whole row's, from its top edge: the room kept above the text for the
  // border over it (AY has already passed it) and the cells' margins stand inside it, so a row of
  // a given height is that tall and rows of one height stand at that pitch whatever their rules.
  const double inside = std::max(0.0, stored - k * Finite(ABorder) - margins);
  double rowPix =
      ARow->HeightExact() && stored > 0 ? inside : std::max(inside, ACells.RowBottom - AY + k * extra);
  // A row that ran on to later pages owes on its last page only what its height asks beyond the
  // room it took on the pages before: asked again there, a tall row would push what follows it
  // onto a page of its own.
  if (ACells.Latest != ACells.RowPage && !ARow->HeightExact()) {
    const double owed = stored - ACells.Before;
    rowPix = std::max(ACells.RowBottom - AY + k * extra, ACells.PieceTop + owed - AY - margins);
  }
  AY += rowPix + margins;
  ARow->SetPixY2(float(AY));
  ARow->SetHeight((double(ARow->PixY2()) - double(ARow->PixY1())) * 72.0 / PPIOf(FGDI->PixelsPerInchY()) -
                  ABorder);
  return rowPix;
}

void TQuarnPaginatorDoc::AlignCellsVertically(const TTableWalk& AWalk, TQuarnTableRow* ARow, double ARowPix) {
  // Vertical alignment moves a cell's paragraphs (not its nested tables) down in the free room:
  // how far, for a cell ARoom pixels tall between its edges.
  auto shift = [&](TQuarnTableCell* ACell, double ARoom) {
    const TQuarnTableCellAlignVert align = ACell->ShownAlignVert();
    if (align != atcavCenter && align != atcavBottom) return 0.0;
    const TCellMargins m = CellMargins(ACell, AWalk);
    const double free = ARoom - m.Top - m.Bottom - ACell->Paras()->PixHeight();
    const double d = align == atcavCenter ? free / 2 : free;
    return d > 0 ? d : 0.0;
  };
  auto move = [](TQuarnTableCell* ACell, double ADelta) {
    if (!(ADelta > 0)) return;
    for (TQuarnLogParaItem* item : *ACell->Paras())
      if (TQuarnLogPara* p = ParaOf(item)) p->Rows()->OffsetRows(float(ADelta));
  };
  for (int32_t j = 0; j < ARow->Count(); ++j) {
    TQuarnTableCell* cell = ARow->GetCells(j);
    // The cell's own room (the row's height is that of its last cell's).
    move(cell, shift(cell, ARowPix));
    // Cells merged down a column are one box, whose text is its first cell's: once the box's last
    // row is laid out, that text moves on down to stand aligned in the whole box, when the box
    // stands on one page (one parted by a page keeps the text aligned in its first row).
    if (!cell->GetMergedLast()) continue;
    TQuarnTableCell* root = cell;
    for (int32_t steps = 0; root && root->GetMerged() && steps < kMaxTableRows; ++steps)
      root = root->CellAbove();
    if (!root || !root->GetMergedRoot() || !RowsOnOnePage(root->Row(), ARow)) continue;
    const TQuarnTableRow* top = root->Row();
    const double own = double(top->PixY2()) - double(top->PixY1());
    const double whole = ARowPix + double(ARow->PixY1()) - double(top->PixY1());
    move(root, shift(root, whole) - shift(root, own));
  }
}

void TQuarnPaginatorDoc::NoteHeaderRows(TTableWalk& AWalk, TQuarnPhyPage* APage, int32_t AIndex, double AY) {
  TQuarnTable* table = AWalk.Table;
  const bool header = AWalk.HeaderPage && table->GetRows(AIndex)->RepeatHeader();
  if (!header) {
    AWalk.HeaderPage = nullptr;
    return;
  }
  const bool last = AIndex + 1 >= table->Count() || !table->GetRows(AIndex + 1)->RepeatHeader();
  if (!last) return;
  // The header rows repeat on the pages the table continues on when they stand together on one
  // page and take less than half of it: taller ones would leave the rows under them no room.
  const double height = AY - double(table->GetRows(0)->PixY1());
  const double room = APage->PageHeight(ClientBottom(APage), ClientTop(APage));
  if (APage == AWalk.HeaderPage && height > 0 && height < room / 2) FRepeat = {table, AIndex + 1, height};
  AWalk.HeaderPage = nullptr;
}

void TQuarnPaginatorDoc::DoEndnotes(TQuarnLayoutDocument* AMain, TQuarnPhyPage*& APage, double AWidth,
                                    double& AY) {
  TQuarnLayoutDocument* notes = AMain->LayoutNotes(true);
  TQuarnLogParas* paras = notes && notes->LayoutModel() ? notes->LayoutModel()->Paras() : nullptr;
  if (!paras) return;
  bool any = false;
  for (TQuarnLogParaItem* item : *paras)
    if (TQuarnLogPara* p = ParaOf(item); p && p->HasText()) any = true;
  if (!any) return;
  FPaginator->ClearListCounters();
  FPaginator->NumberParas(paras);
  DoPaginate(paras, AWidth, 0);
  // A page the endnotes open is anchored at the body's end, where the caret goes.
  TQuarnLogPara* anchor = AMain->LayoutModel()->Paras()->Last();
  const int32_t anchorRow = anchor ? std::max(0, anchor->Rows()->Count() - 1) : 0;
  // The notes begin under a separator line, in a band of their own above the first note.
  bool separated = false;
  const double band = NotesGap;
  for (TQuarnLogParaItem* item : *paras) {
    TQuarnLogPara* p = ParaOf(item);
    if (!p || p->Rows()->Empty()) continue;
    if (!separated) {
      const double room = APage->PageHeight(ClientBottom(APage), ClientTop(APage));
      const double first = Finite(p->Rows()->First()->Height());
      if (AY + band + first > room && !(APage->Rows()->Empty() && APage->EndnoteRows()->Empty()))
        APage = BreakPage(APage, anchor, anchorRow, AY);
      APage->SetEndnoteSeparatorY(AY + band / 2);
      AY += band;
      separated = true;
    }
    const bool top = AY == 0 && APage->Rows()->Empty() && APage->EndnoteRows()->Empty();
    if (!top) AY += SpaceBefore(p);
    const double lineSpacing = LineSpacingOf(p);
    for (TQuarnPhyRow* row : *p->Rows()) {
      const double room = APage->PageHeight(ClientBottom(APage), ClientTop(APage));
      if (AY + Finite(row->Height()) > room && !(APage->Rows()->Empty() && APage->EndnoteRows()->Empty()))
        APage = BreakPage(APage, anchor, anchorRow, AY);
      row->SetY(float(AY + row->Ascent()));
      APage->AddEndnoteRow(row);
      AY += RowAdvance(row, lineSpacing);
    }
    AY += ParaSpacing(p, AY);
  }
}

void TQuarnPaginatorDoc::DoFootnotesHeight(TQuarnPhyPage* APage) {
  double y = NotesGap;
  for (TQuarnFootnoteItem* note : *APage->Footnotes()) {
    TQuarnLogPara* start = note->StartPara();
    TQuarnLogPara* end = note->EndPara();
    TQuarnLogParas* list = start ? start->Paras() : nullptr;
    if (!list || !end) continue;
    for (int32_t i = start->Index(); i <= end->Index() && i < list->Count(); ++i) {
      TQuarnLogParaItem* item = list->GetItems(i);
      if (TQuarnTable* table = TableOf(item); table && table->Count() > 0) {
        // A table of a note was laid out where the notes' own layout put it: it moves under the
        // paragraph before it, as its rows' text does.
        const double top = table->GetRows(0)->PixY1();
        OffsetTable(table, y - top);
        y += double(table->LastRow()->PixY2()) - double(table->GetRows(0)->PixY1());
        continue;
      }
      TQuarnLogPara* para = ParaOf(item);
      if (!para) continue;
      const TQuarnParaData* data = para->Rows()->ParaData();
      if (data && data->Borders() && data->Borders()->Top())
        y += FGDI->PtToPixYF(data->Borders()->Top()->Margin());
      for (TQuarnPhyRow* row : *para->Rows()) {
        row->SetY(float(y + row->Ascent()));
        if (!row->Flags().Contains(aprfLineGoesOn)) y += row->Height();
      }
      y += ParaSpacing(para, y);
    }
  }
}

}  // namespace quarn
