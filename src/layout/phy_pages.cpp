#include "layout/phy_pages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "base/exception.h"
#include "base/number_utils.h"
#include "base/ustring.h"
#include "layout/gdi.h"
#include "model/graphics/graphic_list.h"
#include "model/platform/platform_classes.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {

// --- hit areas --------------------------------------------------------------------------------------

TQuarnHitArea::~TQuarnHitArea() = default;

void TQuarnHitArea::SetTimer(std::unique_ptr<TQuarnTimer> ATimer) { FTimer = std::move(ATimer); }

TQuarnHitArea* TQuarnHitAreaList::Hit(double AX, double AY) const {
  TQuarnHitArea* candidate = nullptr;
  for (TQuarnHitArea* a : *this)
    if (a->Hit(AX, AY) && (!candidate || candidate->Hit(a))) candidate = a;
  return candidate;
}

TQuarnHitArea* TQuarnHitAreaList::Find(TQuarnHitAreaType AType) const {
  for (TQuarnHitArea* a : *this)
    if (a->Type_() == AType) return a;
  return nullptr;
}

TQuarnHitArea* TQuarnHitAreaList::Find(const void* AObject) const {
  for (TQuarnHitArea* a : *this)
    if (a->Obj() == AObject) return a;
  return nullptr;
}

void TQuarnHitAreaList::Remove(TQuarnHitAreaType AType) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (i < Count() && Items(i)->Type_() == AType) Delete(i);
}

// The areas are gathered first and each is looked up again before its turn: an earlier handler may
// have deleted it. The timeout is fired through a copy of the event, because the handler may free
// the timer that holds the original.
void TQuarnHitAreaList::KillTimers() {
  std::vector<TQuarnHitArea*> timed;
  for (TQuarnHitArea* a : *this)
    if (a->Timer()) timed.push_back(a);
  for (TQuarnHitArea* a : timed) {
    if (IndexOf(a) < 0) continue;
    TQuarnTimer* t = a->Timer();
    if (!t) continue;
    t->SetKillTimer(true);
    TQuarnTimerEvent ev = t->OnTimer();
    Fire(ev, t);
  }
}

TQuarnHitAreas::~TQuarnHitAreas() { KillTimers(); }

std::unique_ptr<TQuarnHitArea> TQuarnHitAreas::Start(TQuarnHitAreaType AType, void* AObject, double AX,
                                                     double AY, int32_t AIndex) {
  auto a = std::make_unique<TQuarnHitArea>(AType, AX, AY, AX, AY, AObject);
  a->SetIndex1(AIndex);
  return a;
}

TQuarnHitArea* TQuarnHitAreas::AddByPaginate(std::unique_ptr<TQuarnHitArea> AHitArea, double AX, double AY,
                                             int32_t AIndex) {
  if (!AHitArea) return nullptr;
  AHitArea->SetX2(QuarnPixelToFloat(AX));
  AHitArea->SetY2(QuarnPixelToFloat(AY));
  AHitArea->SetIndex2(AIndex);
  TQuarnHitArea* a = AHitArea.release();
  FByPaginate.Add(a);
  return a;
}

TQuarnHitArea* TQuarnHitAreas::AddByPaginate(TQuarnHitAreaType AType, double AX1, double AY1, double AX2,
                                             double AY2, void* AObject) {
  auto* a = new TQuarnHitArea(AType, AX1, AY1, AX2, AY2, AObject);
  FByPaginate.Add(a);
  return a;
}

TQuarnHitArea* TQuarnHitAreas::AddByPaint(TQuarnHitAreaType AType, double AX1, double AY1, double AX2,
                                          double AY2, void* AObject) {
  auto* a = new TQuarnHitArea(AType, AX1, AY1, AX2, AY2, AObject);
  FByPaint.Add(a);
  return a;
}

TQuarnHitArea* TQuarnHitAreas::Find(TQuarnHitAreaType AType) const {
  if (TQuarnHitArea* a = FByPaginate.Find(AType)) return a;
  return FByPaint.Find(AType);
}

TQuarnHitArea* TQuarnHitAreas::Find(const void* AObject) const {
  if (TQuarnHitArea* a = FByPaginate.Find(AObject)) return a;
  return FByPaint.Find(AObject);
}

TQuarnHitArea* TQuarnHitAreas::Hit(double AX, double AY) const {
  if (TQuarnHitArea* a = FByPaint.Hit(AX, AY)) return a;
  return FByPaginate.Hit(AX, AY);
}

void TQuarnHitAreas::KillTimers() {
  FByPaginate.KillTimers();
  FByPaint.KillTimers();
}

// --- page ---------------------------------------------------------------------------------------------

TQuarnPhyPage::TQuarnPhyPage(TQuarnPhyPages* APages, TQuarnSEP* ASEP) : FPages(APages), FSEP(ASEP) {}

TQuarnPhyPage::~TQuarnPhyPage() = default;

namespace {
// What a page without the list answers. Never added to: the adders make the page's own list.
const TQuarnGraphicObjList& NoGraphics() {
  static const TQuarnGraphicObjList empty(nullptr, nullptr);
  return empty;
}

const TQuarnFootnotesList& NoFootnotes() {
  static const TQuarnFootnotesList empty;
  return empty;
}

const TQuarnHitAreas& NoHitAreas() {
  static const TQuarnHitAreas empty;
  return empty;
}

const TQuarnPhyRowsList& NoRows() {
  static const TQuarnPhyRowsList empty;
  return empty;
}

// Compared to the bit, so that a page without the record answers exactly what was set: 0 and
// -0 are told apart, and a NaN is kept.
bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

TQuarnGraphicObjList& Made(std::unique_ptr<TQuarnGraphicObjList>& AList) {
  if (!AList) AList = std::make_unique<TQuarnGraphicObjList>(nullptr, nullptr);
  return *AList;
}

// Makes a record once for its owner, out of the way of the callers that find it made.
template <typename T>
void MakeNew(std::unique_ptr<T>& AOwner) {
  AOwner = std::make_unique<T>();
}

// Frees a list nothing stands in.
template <typename T>
void DropEmpty(std::unique_ptr<T>& AList) {
  if (AList && AList->Empty()) AList.reset();
}
}  // namespace

bool TQuarnPhyPage::Rare::Plain() const {
  return EndnoteRows.Empty() && Same(EndnoteSeparatorY, -1) && Same(FirstHdrExHeight, -1) &&
         Same(EvenHdrExHeight, -1) && Same(FirstFtrExHeight, -1) && Same(EvenFtrExHeight, -1) && !HitAreas &&
         !RepeatTable && RepeatRows == 0 && Same(RepeatHeight, 0) && !GrInFront && !GrBehind &&
         !TxtBoxInline && !Footnotes && !Anchors && Same(FNotesHeight, kNotesGap) && Same(PlacedFoot, 0);
}

TQuarnPhyPage::Rare& TQuarnPhyPage::OwnRare() {
  if (!FRare) [[unlikely]]
    MakeNew(FRare);
  return *FRare;
}

void TQuarnPhyPage::SetRare(double Rare::*AField, double ADefault, double v) {
  if (FRare || !Same(v, ADefault)) OwnRare().*AField = v;
}

void TQuarnPhyPage::SetPlacedFoot(double v) {
  SetRare(&Rare::PlacedFoot, 0.0, std::isfinite(v) ? std::max(0.0, v) : 0.0);
}

void TQuarnPhyPage::SetEndnoteSeparatorY(double v) { SetRare(&Rare::EndnoteSeparatorY, -1.0, v); }
void TQuarnPhyPage::SetFNotesHeight(double v) { SetRare(&Rare::FNotesHeight, kNotesGap, v); }
void TQuarnPhyPage::SetFirstHdrExHeight(double v) { SetRare(&Rare::FirstHdrExHeight, -1.0, v); }
void TQuarnPhyPage::SetEvenHdrExHeight(double v) { SetRare(&Rare::EvenHdrExHeight, -1.0, v); }
void TQuarnPhyPage::SetFirstFtrExHeight(double v) { SetRare(&Rare::FirstFtrExHeight, -1.0, v); }
void TQuarnPhyPage::SetEvenFtrExHeight(double v) { SetRare(&Rare::EvenFtrExHeight, -1.0, v); }

void TQuarnPhyPage::SetRepeatHeader(TQuarnTable* ATable, int32_t ARows, double AHeight) {
  if (!FRare && !ATable && ARows == 0 && Same(AHeight, 0)) return;
  Rare& rare = OwnRare();
  rare.RepeatTable = ATable;
  rare.RepeatRows = ARows;
  rare.RepeatHeight = AHeight;
}

const TQuarnPhyRowsList* TQuarnPhyPage::EndnoteRows() const {
  return FRare ? &FRare->EndnoteRows : &NoRows();
}

void TQuarnPhyPage::AddEndnoteRow(TQuarnPhyRow* ARow) { OwnRare().EndnoteRows.Add(ARow); }

namespace {

// A number from a damaged file stays within what a counter holds.
constexpr int32_t kMaxPageNumber = 0x7FFFFFEF;

// The page stands at its index in its list: its neighbours there are its neighbours in the layout.
bool Listed(const TQuarnPhyPage* APage) {
  const TQuarnPhyPages* pages = APage->Pages();
  const int32_t i = APage->Index();
  return pages && i >= 0 && i < pages->Count() && pages->GetItems(i) == APage;
}

// The number of the page at AIndex, given the number of the page before (ignored for the first).
int32_t NextPageNumber(const TQuarnPhyPages* APages, int32_t AIndex, int32_t ABefore) {
  const TQuarnSEP* sep = APages->GetItems(AIndex)->SEP();
  const bool opens = AIndex == 0 || sep != APages->GetItems(AIndex - 1)->SEP();
  if (opens && sep && sep->PageNumberStart() >= 0) return std::min(sep->PageNumberStart(), kMaxPageNumber);
  return AIndex == 0 ? 1 : std::min(ABefore + 1, kMaxPageNumber);
}

}  // namespace

int32_t QuarnPageNumber(const TQuarnPhyPage* APage) {
  if (!APage) return 0;
  if (APage->FNumber >= 0) return APage->FNumber;
  const TQuarnPhyPages* pages = APage->Pages();
  if (!pages) return std::min(APage->Index(), kMaxPageNumber - 1) + 1;
  if (!Listed(APage)) {
    // Not where its index says: counted afresh, and not kept.
    int32_t number = 0;
    const int32_t last = std::min(APage->Index(), pages->Count() - 1);
    for (int32_t i = 0; i <= last; ++i) number = NextPageNumber(pages, i, number);
    return number;
  }
  // Back to the nearest page whose number is known, then forward, keeping each.
  int32_t i = APage->Index();
  while (i > 0 && pages->GetItems(i - 1)->FNumber < 0) --i;
  int32_t number = i > 0 ? pages->GetItems(i - 1)->FNumber : 0;
  for (; i <= APage->Index(); ++i) {
    number = NextPageNumber(pages, i, number);
    pages->GetItems(i)->FNumber = number;
  }
  return number;
}

int32_t QuarnSectionPageCount(const TQuarnPhyPage* APage) {
  if (!APage) return 0;
  if (APage->FSectionPages >= 0) return APage->FSectionPages;
  if (!Listed(APage)) return 1;
  const TQuarnPhyPages* pages = APage->Pages();
  const TQuarnSEP* sep = APage->SEP();
  int32_t first = APage->Index(), last = first;
  while (first > 0 && pages->GetItems(first - 1)->SEP() == sep) --first;
  while (last + 1 < pages->Count() && pages->GetItems(last + 1)->SEP() == sep) ++last;
  for (int32_t i = first; i <= last; ++i) pages->GetItems(i)->FSectionPages = last - first + 1;
  return last - first + 1;
}

UString QuarnPageNumberText(const TQuarnPhyPage* APage) {
  if (!APage) return UString();
  const int32_t n = QuarnPageNumber(APage);
  // The section's format values are the file's number formats: 1 and 2 upper and lower roman,
  // 3 and 4 upper and lower letters.
  const TQuarnSEP* section = APage->SEP();
  const int32_t format = APage->Pages() && section ? section->PageNumberFormat() : -1;
  if ((format == 1 || format == 2) && n >= 1 && n < 4000) {
    const UString roman = IntToRoman(n);
    return format == 1 ? roman : LowerCase(roman);
  }
  if ((format == 3 || format == 4) && n >= 1 && n <= 26 * 100) {
    // a .. z, then the letter doubled, tripled and so on.
    return StringOfChar(char16_t((format == 3 ? u'A' : u'a') + (n - 1) % 26), (n - 1) / 26 + 1);
  }
  return IntToStr(n);
}

TQuarnCellSides QuarnCellSideMargins(const TQuarnTableCell* ACell) {
  const TQuarnTable* table = ACell ? ACell->Table() : nullptr;
  const TQuarnTAPX* tapx = table ? table->TAPX() : nullptr;
  if (!tapx) return {};
  const double l = tapx->CalcCellMargLeft(ACell->ReadProps());
  const double r = tapx->CalcCellMargRight(ACell->ReadProps());
  TQuarnCellSides m{std::isfinite(l) ? l : 0.0, std::isfinite(r) ? r : 0.0};
  if (table->RightToLeft()) std::swap(m.Left, m.Right);
  return m;
}

TQuarnHitAreas* TQuarnPhyPage::HitAreas() {
  // The painter asks for every row it prints.
  if (FRare && FRare->HitAreas) [[likely]]
    return FRare->HitAreas.get();
  std::unique_ptr<TQuarnHitAreas>& areas = OwnRare().HitAreas;
  MakeNew(areas);
  return areas.get();
}

const TQuarnHitAreas* TQuarnPhyPage::HitAreas() const {
  return FRare && FRare->HitAreas ? FRare->HitAreas.get() : &NoHitAreas();
}

const TQuarnGraphicObjList* TQuarnPhyPage::GrInFront() const {
  return FRare && FRare->GrInFront ? FRare->GrInFront.get() : &NoGraphics();
}

const TQuarnGraphicObjList* TQuarnPhyPage::GrBehind() const {
  return FRare && FRare->GrBehind ? FRare->GrBehind.get() : &NoGraphics();
}

const TQuarnGraphicObjList* TQuarnPhyPage::TxtBoxInline() const {
  return FRare && FRare->TxtBoxInline ? FRare->TxtBoxInline.get() : &NoGraphics();
}

void TQuarnPhyPage::AddTxtBoxInline(TQuarnGraphicObj* AGr) {
  if (AGr) Made(OwnRare().TxtBoxInline).Add(AGr);
}

void TQuarnPhyPage::ClearTxtBoxInline() {
  if (FRare && FRare->TxtBoxInline) FRare->TxtBoxInline->Clear();
}

const TQuarnFootnotesList* TQuarnPhyPage::Footnotes() const {
  return FRare && FRare->Footnotes ? FRare->Footnotes.get() : &NoFootnotes();
}

void TQuarnPhyPage::AddFootnote(TQuarnFootnoteItem* ANote) {
  if (!ANote) return;
  std::unique_ptr<TQuarnFootnotesList>& notes = OwnRare().Footnotes;
  if (!notes) {
    notes = std::make_unique<TQuarnFootnotesList>();
    notes->SetOwnsObjects(false);
  }
  notes->Add(ANote);
}

void TQuarnPhyPage::AddGraphic(TQuarnGraphicObj* AGr, TQuarnLogPara* AAnchor) {
  if (!AGr) return;
  switch (AGr->Wrap()) {
    case agowBehind:
      Made(OwnRare().GrBehind).Add(AGr);
      break;
    case agowInLine:
    case agowInFront:
      Made(OwnRare().GrInFront).Add(AGr);
      break;
    default:
      return;
  }
  if (!AAnchor) return;
  auto& anchors = FRare->Anchors;
  if (!anchors) anchors = std::make_unique<std::unordered_map<const TQuarnGraphicObj*, TQuarnLogPara*>>();
  (*anchors)[AGr] = AAnchor;
}

TQuarnLogPara* TQuarnPhyPage::AnchorOf(const TQuarnGraphicObj* AGr) const {
  if (!FRare || !FRare->Anchors) return nullptr;
  auto it = FRare->Anchors->find(AGr);
  // Only the paragraph that still holds the graphic counts as its anchor.
  return it != FRare->Anchors->end() && it->second == AGr->Owner() ? it->second : nullptr;
}

namespace {
// Pixels per inch of a surface; one that answers none is taken as one pixel per point.
double PPI(int32_t AValue) { return AValue > 0 ? double(AValue) : 72.0; }
}  // namespace

double TQuarnPhyPage::HeaderExHeightPt(TQuarnGDI* AGDI) const {
  const double ppi = AGDI ? PPI(AGDI->PixelsPerInchY()) : 72.0;
  return HeaderExHeight() * 72.0 / ppi;
}

void TQuarnPhyPage::PrepareGraphics(TQuarnGDI* AGDI) {
  const double header = HeaderExHeightPt(AGDI);
  for (TQuarnGraphicObj* g : *GrInFront()) ApplyGraphicPosition(g, AGDI, header);
  for (TQuarnGraphicObj* g : *GrBehind()) ApplyGraphicPosition(g, AGDI, header);
}

namespace {
// The page's frame in points, and the graphic's size, as the position steps read them.
struct TGrFrame {
  double ML, MT, MR, MB, PW, PH, CW, CH, W, H;
};

// A section's text frame (its margins, gutter and all) around a graphic of AW x AH points.
TGrFrame FrameOf(const TQuarnSEP& ASEP, double AW, double AH) {
  return {ASEP.GetTextMargLeft(),
          ASEP.GetTextMargTop(),
          ASEP.GetTextMargRight(),
          ASEP.GetMargBottom(),
          ASEP.GetPageWidth(),
          ASEP.GetPageHeight(),
          ASEP.GetClientWidth(),
          ASEP.GetClientHeight(),
          AW,
          AH};
}

// Where the anchor paragraph stands (all zero when the graphic has no anchor on this page): its column's left
// and its first row's top, measured from its text's origin o; and where the body page's top stands from the
// top of the page the float is drawn from (a footer's page begins where its text does, far down the body
// page).
struct TGrAnchor {
  TQuarnLogPara* para = nullptr;
  double colX = 0, paraTop = 0, o = 0, pageTop = 0;
  // In a table cell: the cell's text, inside its margins, from the page's left edge (points).
  bool inCell = false;
  double cellLeft = 0, cellWidth = 0;
  // The space the paragraph keeps above its first row (points).
  double spaceBefore = 0;
};

void SetFinite(double v, auto setter) {
  if (std::isfinite(v)) setter(v);
}

// From the column's left edge, which the page's left margin places; a column-relative position
// also moves with the column the anchor stands in.
double GraphicLeft(const TQuarnGraphicObj* AGr, const TGrFrame& f, const TGrAnchor& a) {
  // One anchored in a table cell and placed from its column stands in the cell: the cell's text
  // is its column.
  if (a.inCell && (AGr->HorizPosRel() == agohprColumn || AGr->HorizPosRel() == agohprCharacter))
    return a.cellLeft + QuarnFloatLeftInColumn(*AGr, TQuarnFloatFrame{a.cellWidth});
  const TQuarnFloatFrame frame{f.CW, f.ML, f.MR, f.PW};
  double left = f.ML + QuarnFloatLeftInColumn(*AGr, frame);
  if (AGr->HorizPosRel() == agohprColumn || AGr->HorizPosRel() == agohprCharacter) left += a.colX;
  return left;
}

// Each reference is an area of the page (its top and height); an object aligned in it stands at
// its top, its middle or its bottom, an offset counts from its top. The line is the anchoring
// paragraph's first row, the paragraph begins its space before above it (the top of the body
// without one); only their tops have a meaning.
double GraphicTop(const TQuarnGraphicObj* AGr, const TGrFrame& f, const TGrAnchor& a) {
  double start = a.pageTop, len = f.PH;
  switch (AGr->VertPosRel()) {
    case agovprMargin:
      start += f.MT, len = f.CH;
      break;
    case agovprPage:
      break;
    case agovprParagraph:
      start = a.o + a.paraTop - a.spaceBefore, len = f.H;
      break;
    case agovprLine:
      start = a.o + a.paraTop, len = f.H;
      break;
    case agovprTopMargin:
    case agovprOutsideMargin:
      len = f.MT;
      break;
    case agovprBottomMargin:
    case agovprInsideMargin:
      start += f.PH - f.MB, len = f.MB;
      break;
  }
  switch (AGr->VertPosType()) {
    case agoptAlignment:
      switch (AGr->VertPos()) {
        case agovpTop:
        case agovpInside:
          return start;
        case agovpCenter:
          return start + (len - f.H) / 2;
        case agovpBottom:
        case agovpOutside:
          return start + len - f.H;
        case agovpAbsolute:
          break;
      }
      return start + AGr->PosTop();
    case agoptAbsolute:
      return start + AGr->PosTop();
    case agoptPercent:
      if (AGr->VertPosRel() == agovprParagraph || AGr->VertPosRel() == agovprLine) break;
      return start + len * AGr->PercentTop();
  }
  return AGr->CalcPosTop();
}

// Size last: the position steps measure with the size as it was.
void ApplyPercentSize(TQuarnGraphicObj* AGr, const TGrFrame& f) {
  if (AGr->PercentWidth() > 0) {
    double base = f.CW;
    switch (AGr->WidthRel()) {
      case agowrMargin:
        base = f.CW;
        break;
      case agowrPage:
        base = f.PW;
        break;
      case agowrLeftMargin:
      case agowrInsideMargin:
        base = f.ML;
        break;
      case agowrRightMargin:
      case agowrOutsideMargin:
        base = f.MR;
        break;
    }
    // The size is derived, the percentage stays the graphic's: the size setter would clear it
    // and the next layout (another page size) would keep the old size.
    SetFinite(base * AGr->PercentWidth(), [&](double v) {
      AGr->SetRawWidth(v);
      AGr->Precalc();
    });
  }
  // A text box that fits its text takes the text's height, whatever share of the page it names.
  const auto* rot = dynamic_cast<const TQuarnGraphicRotate*>(AGr);
  const bool fits = rot && rot->TextBox() && rot->TextBox()->FitToText();
  if (AGr->PercentHeight() > 0 && !fits) {
    double base = f.CH;
    switch (AGr->HeightRel()) {
      case agohrMargin:
        base = f.CH;
        break;
      case agohrPage:
        base = f.PH;
        break;
      case agohrTopMargin:
      case agohrInsideMargin:
        base = f.MT;
        break;
      case agohrBottomMargin:
      case agohrOutsideMargin:
        base = f.MB;
        break;
    }
    SetFinite(base * AGr->PercentHeight(), [&](double v) {
      AGr->SetRawHeight(v);
      AGr->Precalc();
    });
  }
}
}  // namespace

void QuarnApplyPercentSize(TQuarnGraphicObj* AGr, const TQuarnSEP* ASEP) {
  if (!AGr || !ASEP) return;
  const TGrFrame f = FrameOf(*ASEP, AGr->Width(), AGr->Height());
  ApplyPercentSize(AGr, f);
}

double QuarnSideFloatPageTop(const TQuarnGraphicObj& AGr, const TQuarnSEP* ASEP) {
  if (!ASEP || AGr.VertPosRel() == agovprParagraph || AGr.VertPosRel() == agovprLine)
    return std::numeric_limits<double>::quiet_NaN();
  const TGrFrame f = FrameOf(*ASEP, AGr.Width(), AGr.Height());
  const double top = GraphicTop(&AGr, f, TGrAnchor{});
  return std::isfinite(top) ? top : std::numeric_limits<double>::quiet_NaN();
}

// Values a file can make overflow (huge percentages, positions) are kept out of the graphic: a
// computed value that is not finite leaves the one it would replace.
void TQuarnPhyPage::ApplyGraphicPosition(TQuarnGraphicObj* AGr, TQuarnGDI* AGDI, double AExHeight) {
  if (!AGr || !FSEP) return;
  const TGrFrame f = FrameOf(*FSEP, AGr->Width(), AGr->Height());
  const double kx = 72.0 / (AGDI ? PPI(AGDI->PixelsPerInchX()) : 72.0);
  const double ky = 72.0 / (AGDI ? PPI(AGDI->PixelsPerInchY()) : 72.0);

  TGrAnchor a;
  a.para = AnchorOf(AGr);
  if (a.para && a.para->Rows() && !a.para->Rows()->Empty()) {
    const TQuarnPhyRow* r = a.para->Rows()->First();
    a.colX = r->ColX() * kx;
    a.paraTop = a.para->Rows()->Y1() * ky;
    const double before = a.para->Rows()->SpaceBefore() * ky;
    a.spaceBefore = std::isfinite(before) ? before : 0.0;
  }
  if (TQuarnTableCell* cell = a.para ? a.para->Cell() : nullptr) {
    const TQuarnCellSides m = QuarnCellSideMargins(cell);
    const double left = f.ML + cell->PixX1() * kx + m.Left;
    const double width = (cell->PixX2() - cell->PixX1()) * kx - m.Left - m.Right;
    if (std::isfinite(left) && std::isfinite(width))
      a = {a.para, a.colX, a.paraTop, a.o, a.pageTop, true, left, std::max(0.0, width), a.spaceBefore};
  }
  const TQuarnLogDocType kind = FPages ? FPages->DocType() : aldtMain;
  if (kind == aldtHeader || kind == aldtFooter) {
    // A header's or footer's page is laid over the body page it is painted on: its text starts at
    // the header's (footer's) distance, not at this page's top, and the page and its margins
    // are the body page's.
    const TQuarnPhyPage* owner = FPages->OwnerPage() ? FPages->OwnerPage() : this;
    const double o = (FAbsCY1 - FAbsY1) * ky, page = (owner->FAbsY1 - FAbsY1) * ky;
    a.o = std::isfinite(o) ? o : 0.0;
    a.pageTop = std::isfinite(page) ? page : 0.0;
  } else {
    a.o = f.MT + AExHeight;
  }

  SetFinite(GraphicLeft(AGr, f, a), [&](double v) { AGr->SetCalcPosLeft(v); });
  SetFinite(GraphicTop(AGr, f, a), [&](double v) { AGr->SetCalcPosTop(v); });
  ApplyPercentSize(AGr, f);
}

double TQuarnPhyPage::RoomFor(double AFirst, double AEven, double ADefault) const {
  if (FIndex == 0 && AFirst >= 0) return AFirst;
  if (FIndex % 2 == 1 && AEven >= 0) return AEven;
  return std::max(0.0, ADefault);
}

double TQuarnPhyPage::HeaderExHeight() const {
  if (!FRare) return RoomFor(-1, -1, FDefHdrExHeight);
  return RoomFor(FRare->FirstHdrExHeight, FRare->EvenHdrExHeight, FDefHdrExHeight);
}

double TQuarnPhyPage::FooterExHeight() const {
  if (!FRare) return RoomFor(-1, -1, FDefFtrExHeight);
  return RoomFor(FRare->FirstFtrExHeight, FRare->EvenFtrExHeight, FDefFtrExHeight);
}

double TQuarnPhyPage::GetFNotesHeight() const { return Footnotes()->Empty() ? 0.0 : RawFNotesHeight(); }

TQuarnGraphicObj* TQuarnPhyPage::HitGraphic(double AX, double AY) const {
  if (TQuarnGraphicObj* g = GrInFront()->Hit(AX, AY)) return g;
  return GrBehind()->Hit(AX, AY);
}

namespace {
TQuarnTableRow* CellRowOf(const TQuarnLogPara* APara) {
  TQuarnTableCell* c = APara ? APara->Cell() : nullptr;
  return c ? c->Row() : nullptr;
}
}  // namespace

TQuarnPhyPageSplittedCell TQuarnPhyPage::HasSplittedCell() const {
  TQuarnTableRow *top = nullptr, *prevBottom = nullptr, *bottom = nullptr, *nextTop = nullptr;
  if (FPages && FIndex > 0 && FIndex - 1 < FPages->Count()) {
    TQuarnTableRow* mine = CellRowOf(FFirstPos.Para());
    TQuarnTableRow* prev = CellRowOf(FPages->Items(FIndex - 1)->LastPos()->Para());
    if (mine && prev) top = mine, prevBottom = prev;
  }
  if (FPages && FIndex + 1 < FPages->Count()) {
    TQuarnTableRow* mine = CellRowOf(FLastPos.Para());
    TQuarnTableRow* next = CellRowOf(FPages->Items(FIndex + 1)->FirstPos()->Para());
    if (mine && next) bottom = mine, nextTop = next;
  }
  if (top && prevBottom == nextTop) return appscBoth;
  if (top && bottom && top == prevBottom && nextTop == bottom) return appscTopAndBottom;
  if (top && top == prevBottom) return appscTop;
  if (bottom && nextTop == bottom) return appscBottom;
  return appscNone;
}

void TQuarnPhyPage::GetSplittedRows(std::vector<TQuarnTableRow*>& ATop,
                                    std::vector<TQuarnTableRow*>& ABottom) const {
  ATop.clear();
  ABottom.clear();
  // The rows around a paragraph, innermost first: its cell's, then each enclosing cell's.
  auto chain = [](const TQuarnLogPara* APara, std::vector<TQuarnTableRow*>& AOut) {
    AOut.clear();
    int32_t depth = 0;
    for (TQuarnTableCell* c = APara ? APara->Cell() : nullptr; c && depth < 64; c = c->ParentCell(), ++depth)
      if (c->Row()) AOut.push_back(c->Row());
  };
  std::vector<TQuarnTableRow*> mine, theirs;
  // A row that holds both sides of a page break runs over it.
  auto shared = [&](std::vector<TQuarnTableRow*>& AOut) {
    for (auto it = mine.rbegin(); it != mine.rend(); ++it)
      if (std::find(theirs.begin(), theirs.end(), *it) != theirs.end()) AOut.push_back(*it);
  };
  if (FPages && FIndex > 0 && FIndex - 1 < FPages->Count()) {
    chain(FFirstPos.Para(), mine);
    chain(FPages->Items(FIndex - 1)->LastPos()->Para(), theirs);
    shared(ATop);
  }
  if (FPages && FIndex + 1 < FPages->Count()) {
    chain(FLastPos.Para(), mine);
    chain(FPages->Items(FIndex + 1)->FirstPos()->Para(), theirs);
    shared(ABottom);
  }
}

// In a table cell every paragraph is searched: a hit row wins; otherwise the row nearest to the
// point over all the cell's paragraphs, so a click beside paragraph 2 of three lands in paragraph 2.
bool TQuarnPhyPage::XYToLogPos(double AX, double AY, TQuarnLogPhyPosition& APos) const {
  if (!std::isfinite(AX) || !std::isfinite(AY)) return false;
  TQuarnHitArea* area = HitAreas()->Hit(AX, AY);
  if (area && area->Type_() == ahatTable && area->Obj()) {
    auto* table = static_cast<TQuarnTable*>(area->Obj());
    TQuarnLogParas* cell = table->Hit(AX, AY, area->Index1(), area->Index2());
    if (!cell) return false;
    double bestH = 2147483647.0;
    TQuarnLogPara* bestPara = nullptr;
    int32_t bestRow = -1;
    for (TQuarnLogParaItem* item : *cell) {
      if (item->Type_() != alptPara) continue;
      TQuarnLogPara* p = item->AsPara();
      if (!p->Rows() || p->Rows()->Empty()) continue;
      const double before = bestH;
      int32_t best = -1;
      const int32_t hit = p->Rows()->Find(AX, AY, bestH, best);
      if (hit >= 0) {
        APos.Assign(p, std::max(p->Rows()->Items(hit)->LogPos1(), 1));
        return true;
      }
      if (best >= 0 && bestH < before) bestPara = p, bestRow = best;
    }
    if (!bestPara) {
      TQuarnLogPara* last = cell->Last();
      if (!last) return false;
      const int32_t r = last->Rows() ? last->Rows()->Count() - 1 : -1;
      APos.Assign(last, r >= 0 ? std::max(last->Rows()->Items(r)->LogPos1(), 1) : 1);
      return true;
    }
    APos.Assign(bestPara, std::max(bestPara->Rows()->Items(bestRow)->LogPos1(), 1));
    return true;
  }
  const int32_t r = FRows.Find(AY);
  if (r < 0) return false;
  const TQuarnPhyRow* row = FRows.Items(r);
  if (!row->Para()) return false;
  APos.Assign(row->Para(), std::max(row->LogPos1(), 1));
  return true;
}

namespace {

// Header rows are drawn again on the later pages of their table: their paragraphs keep their rows.
bool InRepeatedHeader(const TQuarnLogPara* APara) {
  for (const TQuarnTableCell* c = APara->Cell(); c; c = c->ParentCell())
    if (c->Row() && c->Row()->RepeatHeader()) return true;
  return false;
}

}  // namespace

int32_t TQuarnPhyPage::ReleasePaintedRows() {
  // Gathered first: a paragraph's rows are freed only after the list that points at them is
  // walked, and each only once its last row is known to be here.
  std::vector<TQuarnLogPara*> done;
  for (int32_t i = 0; i < FRows.Count(); ++i) {
    TQuarnPhyRow* row = FRows.GetItems(i);
    TQuarnLogPara* para = row ? row->Para() : nullptr;
    if (!para || (i + 1 < FRows.Count() && FRows.GetItems(i + 1)->Para() == para)) continue;
    const TQuarnPhyRows* rows = para->Rows();
    if (rows->Empty() || rows->Last() != row || para->Graphics() || InRepeatedHeader(para)) continue;
    done.push_back(para);
  }
  // A painted page is not filled again: its list of rows goes with them.
  FRows.ClearAndRelease();
  for (TQuarnLogPara* para : done) para->ReleaseRows();
  // Hit areas (tables, links, fields) serve the mouse of a screen, which keeps its pages, and the
  // in-line boxes are the last row's scratch.
  if (FRare) {
    FRare->HitAreas.reset();
    FRare->TxtBoxInline.reset();
    DropEmpty(FRare->GrInFront);
    DropEmpty(FRare->GrBehind);
    DropEmpty(FRare->Footnotes);
    if (FRare->Plain()) FRare.reset();
  }
  return int32_t(done.size());
}

bool TQuarnPhyPage::LogPosToXY(const TQuarnLogPos* APos, double& AX, double& AY) const {
  if (!APos || !APos->Para() || !FFirstPos.Para() || !FLastPos.Para()) return false;
  if (!FFirstPos.LessEqual(APos) || !APos->LessEqual(&FLastPos)) return false;
  const TQuarnPhyRows* rows = APos->Para()->Rows();
  const int32_t r = rows ? rows->FindRow(APos->CharPos()) : -1;
  if (r < 0) return false;
  AX = rows->Items(r)->X();
  AY = rows->Items(r)->Y();
  return true;
}

void TQuarnPhyPage::AssignCoords(const TQuarnPhyPage* APage) {
  if (!APage) return;
  FAbsX1 = APage->FAbsX1, FAbsY1 = APage->FAbsY1, FAbsX2 = APage->FAbsX2, FAbsY2 = APage->FAbsY2;
  FAbsCX1 = APage->FAbsCX1, FAbsCY1 = APage->FAbsCY1, FAbsCX2 = APage->FAbsCX2, FAbsCY2 = APage->FAbsCY2;
  if (FPages) FPages->NoteBounds(this);
}

void TQuarnPhyPage::AssignClientY() {
  FAbsY1 = FAbsCY1;
  FAbsY2 = FAbsCY2;
  if (FPages) FPages->NoteBounds(this);
}

void TQuarnPhyPage::SetAbs(double AX1, double AY1, double AX2, double AY2) {
  FAbsX1 = AX1, FAbsY1 = AY1, FAbsX2 = AX2, FAbsY2 = AY2;
  if (FPages) FPages->NoteBounds(this);
}

// --- page list -----------------------------------------------------------------------------------------

TQuarnPhyPages::TQuarnPhyPages(TQuarnSEP* AMasterSEP, TQuarnLogDocType ADocType)
    : ObjectList(true), FDocType(ADocType), FMasterSEP(AMasterSEP), FCurrSEP(AMasterSEP) {}

TQuarnPhyPages::~TQuarnPhyPages() { Clear(); }

void TQuarnPhyPages::NoteBounds(const TQuarnPhyPage* APage) {
  const int32_t i = APage->Index();
  if (i < 0 || i >= Count() || Items(i) != APage || FYBounds.size() != size_t(Count())) return;
  FYBounds[size_t(i)] = {APage->AbsY1(), APage->AbsY2()};
}

void TQuarnPhyPages::Clear() {
  ObjectList::Clear();
  FYBounds.clear();
  FCurrSEP = FMasterSEP;
  FCurrCol = 0;
  FColFirstPara = nullptr;
  FColY = FColMaxY = FColsHeight = 0;
  FRowsInCols = 0;
  FDoSectionBreak = FDoingSectBreak = false;
}

void TQuarnPhyPages::ClearFrom(int32_t AIndex) {
  for (int32_t i = Count() - 1; i >= std::max(AIndex, 0); --i) Delete(i);
  if (FYBounds.size() > size_t(Count())) FYBounds.resize(size_t(Count()));
  ForgetSectionCounts();
}

// The last section's page count changes with a page added or taken away: its pages count anew.
void TQuarnPhyPages::ForgetSectionCounts() {
  for (int32_t i = Count() - 1; i >= 0 && Items(i)->FSectionPages >= 0; --i) Items(i)->FSectionPages = -1;
}

void TQuarnPhyPages::BeginPages(bool ACanHaveCols, double APaginateWidth) {
  FCanHaveCols = ACanHaveCols;
  FPaginateWidth = std::isfinite(APaginateWidth) ? APaginateWidth : 0.0;
}

TQuarnPhyPage* TQuarnPhyPages::BeginPage(TQuarnSEP* ASEP, TQuarnLogPara* APara, int32_t ARowIndex) {
  auto* page = new TQuarnPhyPage(this, ASEP);
  if (APara) {
    const TQuarnPhyRows* rows = APara->Rows();
    const bool known = rows && ARowIndex >= 0 && ARowIndex < rows->Count();
    if (known)
      page->FirstPos()->AssignRow(APara, ARowIndex, std::max(rows->Items(ARowIndex)->LogPos1(), 1));
    else
      page->FirstPos()->Assign(APara, 1);
  }
  FColY = FColMaxY = FColsHeight = 0;
  ForgetSectionCounts();
  page->SetIndex(Count());
  if (FYBounds.size() == size_t(Count())) FYBounds.push_back({page->AbsY1(), page->AbsY2()});
  Add(page);
  return page;
}

// A paragraph that goes on from the page before had its floats offered there: the page that holds
// a paragraph's first row carries them, so none is drawn twice.
void TQuarnPhyPages::EndPage(TQuarnLogPara* APara, TQuarnPhyRow* ARow) {
  if (Empty()) return;
  TQuarnPhyPage* page = Last();
  if (APara) {
    const TQuarnPhyRows* rows = APara->Rows();
    const int32_t index = rows && ARow ? rows->IndexOf(ARow) : -1;
    if (index >= 0)
      page->LastPos()->AssignRow(APara, index, std::max(ARow->LastPos(), 1));
    else {
      page->LastPos()->Assign(APara, std::max(APara->EndOfParaPos(), 1));
      if (rows && !rows->Empty()) page->LastPos()->AssignRow(APara, rows->Count() - 1);
    }
  }
  page->SetIndex(Count() - 1);

  TQuarnLogPara* first = page->FirstPos()->Para();
  TQuarnLogPara* last = page->LastPos()->Para();
  if (!first || !last) return;
  const TQuarnPhyPage* prev = Count() > 1 ? Items(Count() - 2) : nullptr;
  const bool continued =
      (page->FirstPos()->RowIndexIfKnown() > 0) || (prev && prev->LastPos()->Para() == first);
  for (TQuarnLogPara* p = first; p; p = p->Next()) {
    if (!(p == first && continued) && p->Graphics())
      for (TQuarnGraphicObj* g : *p->Graphics()) page->AddGraphic(g, p);
    if (p == last) break;
  }
}

TQuarnPhyPage* TQuarnPhyPages::FindPage(const TQuarnLogPos* APos) const {
  return FindPage(APos, Count() - 1);
}

TQuarnPhyPage* TQuarnPhyPages::FindPage(const TQuarnLogPos* APos, int32_t ALast) const {
  if (!APos || !APos->Para() || Empty()) return nullptr;
  // A position of another story (a header, a text box, a note) lies on none of these pages.
  if (!APos->SameStory(Items(0)->FirstPos())) return nullptr;
  int32_t lo = 0, hi = std::min(ALast, Count() - 1);
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    TQuarnPhyPage* p = Items(mid);
    if (APos->Less(p->FirstPos()))
      hi = mid - 1;
    else if (APos->LessEqual(p->LastPos()))
      return p;
    else
      lo = mid + 1;
  }
  return nullptr;
}

TQuarnPhyPage* TQuarnPhyPages::FindPage(TQuarnLogPhyPosition* APos) const {
  if (!APos || !APos->Para() || Empty() || !APos->SameStory(Items(0)->FirstPos())) return nullptr;
  if (APos->FindRow(APos->CharPos()) < 0) return nullptr;
  int32_t lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    TQuarnPhyPage* p = Items(mid);
    if (APos->GreaterEqualRow(p->FirstPos()) && APos->LessEqualRow(p->LastPos())) return p;
    if (p->FirstPos()->GreaterRow(APos))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

TQuarnPhyPage* TQuarnPhyPages::FindPage(const TQuarnLogPara* APara) const {
  if (Empty()) return nullptr;
  return DoFindPage(APara, 0, Count() - 1);
}

namespace {
int32_t RootIndexOf(const TQuarnLogPara* APara) { return APara ? APara->RootIndex() : -1; }
}  // namespace

TQuarnPhyPage* TQuarnPhyPages::DoFindPage(const TQuarnLogPara* APara, int32_t AFirst, int32_t ALast) const {
  const int32_t index = RootIndexOf(APara);
  TQuarnPhyPage* probed = Items(AFirst);
  int32_t lo = AFirst, hi = ALast;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    probed = Items(mid);
    const int32_t first = RootIndexOf(probed->FirstPos()->Para());
    const int32_t last = RootIndexOf(probed->LastPos()->Para());
    if (index < first)
      hi = mid - 1;
    else if (index > last)
      lo = mid + 1;
    else
      return probed;
  }
  return probed;
}

TQuarnPhyPage* TQuarnPhyPages::FindPage(double AX, double AY) const {
  if (Empty()) return nullptr;
  const bool compact = FYBounds.size() == size_t(Count());
  int32_t lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const double y1 = compact ? FYBounds[size_t(mid)].Y1 : Items(mid)->AbsY1();
    const double y2 = compact ? FYBounds[size_t(mid)].Y2 : Items(mid)->AbsY2();
    if (y1 <= AY && AY <= y2) {
      // Each page is as wide as its own section's paper: the point must lie across this one.
      TQuarnPhyPage* page = Items(mid);
      return page->AbsX1() <= AX && AX <= page->AbsX2() ? page : nullptr;
    }
    if (AY < y1)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

namespace {
// The row of a page's first or last position without raising; nil when it has none.
const TQuarnPhyRow* PositionRow(const TQuarnLogPhyPosition* APos) {
  const TQuarnLogPara* para = APos->Para();
  if (!para || !para->Rows() || para->Rows()->Empty()) return nullptr;
  int32_t r = APos->RowIndexIfKnown();
  if (r < 0 || r >= para->Rows()->Count()) r = APos->FindRow(APos->CharPos());
  return r >= 0 ? para->Rows()->Items(r) : nullptr;
}
}  // namespace

TQuarnPhyPage* TQuarnPhyPages::FindPage(double AY) const {
  int32_t lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    TQuarnPhyPage* p = Items(mid);
    const TQuarnPhyRow* top = PositionRow(p->FirstPos());
    const TQuarnPhyRow* bottom = PositionRow(p->LastPos());
    if (!top || !bottom) break;
    if (top->Y1() <= AY && AY <= bottom->Y2()) return p;
    if (AY < top->Y1())
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  throw Exception("Can not find caret page");
}

// --- columns ----------------------------------------------------------------------------------------------

int32_t TQuarnPhyPages::ColCount() const {
  const TQuarnSEP* sep = GetCurrSEP();
  return sep && sep->Cols() ? sep->Cols()->Count() : 0;
}

double TQuarnPhyPages::PixPerPt() const {
  const TQuarnSEP* sep = GetCurrSEP();
  const double cw = sep ? sep->GetClientWidth() : 0.0;
  return cw > 0 && std::isfinite(cw) ? FPaginateWidth / cw : 1.0;
}

double TQuarnPhyPages::GetPaginateWidth() const {
  if (FUseCellWidth) return FCellWidth;
  if (FCanHaveCols && ColCount() > 1) {
    const int32_t col = std::clamp(FCurrCol, 0, ColCount() - 1);
    return GetCurrSEP()->Cols()->Items(col)->Width() * PixPerPt();
  }
  return FPaginateWidth;
}

double TQuarnPhyPages::GetColXOffs() const {
  if (!FCanHaveCols || ColCount() <= 1) return 0.0;
  const int32_t col = std::clamp(FCurrCol, 0, ColCount() - 1);
  return GetCurrSEP()->Cols()->Items(col)->XOffs() * PixPerPt();
}

bool TQuarnPhyPages::DoColHeight(double AColY) {
  if (!FCanHaveCols || ColCount() < 2) return false;
  if (!FDoingSectBreak) FColsHeight += AColY - FColY;
  FColMaxY = std::max(FColMaxY, AColY);
  ++FCurrCol;
  if (FCurrCol < ColCount()) return true;
  FCurrCol = 0;
  return false;
}

void TQuarnPhyPages::UpdateSEP(TQuarnLogPara* APara, double AColY) {
  if (!FCanHaveCols || !APara || !APara->SEP()) return;
  TQuarnSEP* sep = APara->SEP();
  FColY = AColY;
  FColMaxY = std::max(FColMaxY, AColY);
  FColsHeight = 0;
  FRowsInCols = 0;
  const int32_t before = ColCount();
  FCurrSEP = sep;
  FColCountChanged = ColCount() != before;
  FCurrCol = 0;
  FColFirstPara = APara;
  FDoSectionBreak = ColCount() > 1 && sep->Type_() == astContinous;
}

void TQuarnPhyPages::BeforeDoingSectBreak(int32_t ARow) {
  FColsStartRow = ARow;
  FCurrCol = 0;
  FDoSectionBreak = false;
  FColMaxY = 0;
}

double TQuarnPhyPages::GetSectBreakY() const {
  const int32_t n = ColCount();
  return (n > 0 ? FColsHeight / n : FColsHeight) + FColY;
}

int32_t TQuarnPhyPages::GetAndResetColsStartRow() {
  if (!FDoingSectBreak) return 0;
  const int32_t r = FColsStartRow;
  FColsStartRow = 0;
  return r;
}

bool TQuarnPhyPages::GetColCountChanged() {
  const bool changed = FColCountChanged;
  FColCountChanged = false;
  return changed;
}

}  // namespace quarn
