#include "layout/text_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/colors.h"
#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "layout/layout_document.h"
#include "layout/para_borders.h"
#include "layout/phy_pages.h"
#include "layout/row_x.h"
#include "layout/text_print.h"
#include "model/document/log_document.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// The width a paragraph's borders and shading span: the column's, or for a paragraph framed at
// the column's left (not a drop cap) its frame's: the width the file gives it, else as wide as its
// text.
double FramedWidth(TQuarnLogPara* APara, double AColumn, double APixPerPt) {
  const TQuarnParaFrame* f = APara->Frame();
  if (!f || f->DropCap != 0 || f->XAlign != 0 || APara->Rows()->Empty()) return AColumn;
  double w = 0;
  if (f->W != TQuarnParaFrame::NotSet && f->W > 0) {
    w = f->W / 20.0 * APixPerPt;
  } else {
    for (const TQuarnPhyRow* r : *APara->Rows()) w = std::max(w, double(r->XOffset()) + double(r->Width()));
  }
  return std::isfinite(w) && w > 0 ? std::min(w, AColumn) : AColumn;
}

// A shape's text rectangle in points from the object's top left corner: the share of the box the
// shape's geometry gives its text (the whole box for a rectangle), as the layout measured it.
struct TextArea {
  double Left, Top, Width, Height;
};
TextArea TextAreaOf(const TQuarnGrTextBox* ABox, const TQuarnGraphicObj* AGr) {
  const double w = QuarnFinite(AGr->Width()), h = QuarnFinite(AGr->Height());
  double x1 = ABox->AdjX1(), y1 = ABox->AdjY1(), x2 = ABox->AdjX2(), y2 = ABox->AdjY2();
  auto share = [](double AValue) { return std::isfinite(AValue) && AValue >= 0 && AValue <= 1; };
  if (!share(x1) || !share(x2) || x2 <= x1) x1 = 0, x2 = 1;
  if (!share(y1) || !share(y2) || y2 <= y1) y1 = 0, y2 = 1;
  return {w * x1, h * y1, w * (x2 - x1), h * (y2 - y1)};
}

// Text boxes inside text boxes are rendered this deep at most.
constexpr int32_t kMaxTextBoxDepth = 8;
// Cells holding a paragraph's cell are looked through this deep, as deep as the layout goes.
constexpr int32_t kMaxCellDepth = 1000;

// The outermost of ACell and the cells holding it that continues a vertical merge, nil when none
// does. The merged box shows its first cell's content only: what a continuation holds (a
// producer may leave text there) is kept in the document but not shown.
TQuarnTableCell* UnshownCell(TQuarnTableCell* ACell) {
  TQuarnTableCell* found = nullptr;
  int32_t depth = 0;
  for (TQuarnTableCell* c = ACell; c && depth < kMaxCellDepth; c = c->ParentCell(), ++depth)
    if (c->GetMerged()) found = c;
  return found;
}

// A border that draws: present and of a style other than nil or none.
const TQuarnDocPropBorder* Drawn(const TQuarnDocPropBorder* ABorder) {
  return ABorder && ABorder->Style() != stbNil && ABorder->Style() != stbNone ? ABorder : nullptr;
}

// The sides of a cell's box that draw, each nil where it draws nothing.
struct TCellSides {
  const TQuarnDocPropBorder* Left;
  const TQuarnDocPropBorder* Top;
  const TQuarnDocPropBorder* Right;
  const TQuarnDocPropBorder* Bottom;
};

// A right-to-left table's cell keeps its sides as the file names them, from where the row
// starts: its left side (the table's left border on the row's first cell) is drawn at its right.
bool InRightToLeftTable(const TQuarnTableCell* ACell) {
  const TQuarnTableRow* row = ACell->Row();
  const TQuarnTable* table = row ? row->Table() : nullptr;
  return table && table->RightToLeft();
}

TCellSides DrawnSides(const TQuarnTableCell* ACell) {
  TQuarnDocPropBorder* sides[4];
  ACell->EffectiveBorders(sides);
  if (InRightToLeftTable(ACell)) std::swap(sides[0], sides[2]);
  return {Drawn(sides[0]), Drawn(sides[1]), Drawn(sides[2]), Drawn(sides[3])};
}

// Whether a cell stands first (leftmost) or last (rightmost) on the page in its row.
bool LeftmostInRow(const TQuarnTableCell* ACell, const TQuarnTableRow* ARow) {
  const bool first = ACell->Index() == 0, last = ARow && ACell->Index() == ARow->Count() - 1;
  return InRightToLeftTable(ACell) ? last : first;
}

bool RightmostInRow(const TQuarnTableCell* ACell, const TQuarnTableRow* ARow) {
  const bool first = ACell->Index() == 0, last = ARow && ACell->Index() == ARow->Count() - 1;
  return InRightToLeftTable(ACell) ? first : last;
}

// How many whole pixels across a cell's side is drawn: at least one, none for a side that draws
// nothing.
int32_t SidePixels(TQuarnGDI* AGDI, const TQuarnDocPropBorder* ABorder) {
  return ABorder ? std::max(1, QuarnRound(AGDI->PtToPixXF(QuarnFinite(ABorder->Width())))) : 0;
}

// The width a side of one whole pixel is stroked at: its own where that is less than a pixel (on
// a page measured in points a pixel is a whole point, twice a half-point rule), else the pixel.
double OnePixelStroke(TQuarnGDI* AGDI, const TQuarnDocPropBorder* ABorder) {
  const double w = AGDI->PtToPixXF(QuarnFinite(ABorder->Width()));
  return w > 0 && w < 1 ? w : 1.0;
}

// Whether StyledBorder draws ABorder: dashes and dots, whose one-pixel strokes take the pen as it
// is, and lines of more than one part.
bool DrawnStyled(const TQuarnDocPropBorder* ABorder) {
  switch (ABorder->Style()) {
    case stbDotted:
    case stbDashed:
    case stbDashSmallGap:
    case stbDotDash:
    case stbDashDotStroked:
    case stbDotDotDash:
    case stbThreeDEmboss:
    case stbThreeDEngrave:
      return true;
    default:
      return ABorder->LineCount() >= 2;
  }
}

// An embossed or engraved border: its band in three stages of its colour, the darkest next to the
// text for an embossed one and away from it for an engraved one, so the line reads as raised or
// sunk. The text is at the band's low end where the border grows towards higher coordinates
// (AGrow > 0), else at its high end.
void ThreeDBorder(TQuarnGDI* AGDI, const TQuarnDocPropBorder* ABorder, bool AHoriz, double ALo, double AHi,
                  double AS, double AW, int32_t AGrow) {
  // The shades are the colour itself, then a sixth and a third of the way to white (the automatic
  // colour shades from black).
  const uint32_t rgb = (ABorder->Color() & 0xFF000000u) ? 0 : ABorder->Color();
  const bool darkInside = ABorder->Style() == stbThreeDEmboss;
  const double stage = AW / 3;
  for (int32_t i = 0; i < 3; ++i) {
    // Stage i counted from the band's low end, then from the text outwards.
    const int32_t fromText = AGrow > 0 ? i : 2 - i;
    const int32_t sixths = darkInside ? fromText : 2 - fromText;
    AGDI->SetPaintColor(LighterColor(rgb, 1.0 - sixths / 6.0));
    const double a = AS + stage * i, b = AS + stage * (i + 1);
    if (AHoriz)
      AGDI->FillRectF(ALo, a, AHi, b);
    else
      AGDI->FillRectF(a, ALo, b, AHi);
  }
  AGDI->SetPaintColor(ABorder->Color());
}

// Draws a border whose style is more than one plain line along [A1, A2] (pixels) in the band the
// plain line would take across it, [AS, AS + AW): doubled and tripled styles as two or three
// lines of the border's width with gaps as wide, the band grown to hold them about its middle
// (AGrow 0), towards lower coordinates keeping its far end (AGrow < 0) or towards higher ones
// keeping its near end (AGrow > 0), so a paragraph's border grows away from its text; broken
// styles as dashes and dots in multiples of the width (at least a point or two), each as thick as
// the border; embossed and engraved ones in shades of their colour. Answers false for a plain
// line, which the caller draws as before.
bool StyledBorder(TQuarnGDI* AGDI, const TQuarnDocPropBorder* ABorder, bool AHoriz, double A1, double A2,
                  double AS, double AW, int32_t AGrow = 0, bool AMitreLo = false, bool AMitreHi = false) {
  int32_t lines = 1;
  std::array<int32_t, 6> dash{};
  size_t dashes = 0;
  switch (ABorder->Style()) {
    case stbDotted:
      dash = {1, 1};
      dashes = 2;
      break;
    case stbDashed:
      dash = {3, 2};
      dashes = 2;
      break;
    case stbDashSmallGap:
      dash = {3, 1};
      dashes = 2;
      break;
    case stbDotDash:
    case stbDashDotStroked:
      dash = {3, 2, 1, 2};
      dashes = 4;
      break;
    case stbDotDotDash:
      dash = {3, 2, 1, 2, 1, 2};
      dashes = 6;
      break;
    case stbThreeDEmboss:
    case stbThreeDEngrave:
      // A cell's side does not say on which side its text lies, so it keeps the plain line rather
      // than shade half its sides the wrong way round.
      if (AGrow == 0) return false;
      break;
    default:
      lines = ABorder->LineCount();
      if (lines < 2) return false;
      break;
  }
  const double lo = std::min(A1, A2), hi = std::max(A1, A2);
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(AS) || !std::isfinite(AW)) return true;
  const int32_t t = std::max(1, QuarnRound(AW));
  if (ABorder->Style() == stbThreeDEmboss || ABorder->Style() == stbThreeDEngrave) {
    ThreeDBorder(AGDI, ABorder, AHoriz, lo, hi, AS, AW, AGrow);
    return true;
  }

  if (dashes > 0) {
    // Dots are as long as the line is wide; dashes of a thin line are still long enough to read
    // as dashes (two points a unit).
    const double least = AGDI->PtToPixXF(ABorder->Style() == stbDotted ? 1 : 2);
    const int32_t unit = std::max(t, std::max(1, QuarnRound(least)));
    for (size_t i = 0; i < dashes; ++i) dash[i] *= unit;
    const TQuarnLineStyle style(dash.data(), dashes);
    // Each dash is filled as thick as the border, in the middle of its band: a half-point border
    // is drawn half a point thick though its band (a cell's side) is a whole pixel, and nothing
    // strokes the dash's outline on top of its fill.
    const double own = AGDI->PtToPixXF(QuarnFinite(ABorder->Width()));
    const double thick = own > 0 && own < AW ? own : AW;
    const double at = AS + (AW - thick) / 2;
    if (AHoriz)
      AGDI->LineHorizStyledF(QuarnRound(lo), QuarnRound(hi), at, thick, style);
    else
      AGDI->LineVertStyledF(QuarnRound(lo), QuarnRound(hi), at, thick, style);
    return true;
  }
  // The lines keep their own widths, thinner than a pixel if need be (a half-point double border
  // is two hairlines, not three points of ink).
  const std::array<double, 5> parts = ABorder->LineParts();
  const double total = AGDI->PtToPixXF(ABorder->DrawnWidth());
  const double from = AGrow < 0 ? AS + AW - total : AGrow > 0 ? AS : AS + AW / 2 - total / 2;
  // The parts run from the text outwards: where the border grows towards higher coordinates the
  // text is at the low end; elsewhere (and in a table, as at its top and left) at the high end.
  const int32_t count = 2 * lines - 1;
  // Each line is stroked along its middle with a pen of its width (a filled rectangle would
  // take the pen's width on top of its own).
  const double pen = AGDI->GetPenWidthF();
  double at = from;
  for (int32_t i = 0; i < count; ++i) {
    const double part = AGDI->PtToPixXF(parts[size_t(AGrow > 0 ? i : count - 1 - i)]);
    if (i % 2 == 0) {
      const double mid = at + part / 2;
      // Where a border of the same kind meets this one at an end, each line stops at the line as
      // far in from the outer edge: the lines of the box close as nested rectangles.
      const double inset = AGrow < 0 ? at - from : AGrow > 0 ? from + total - at - part : 0.0;
      const double a = lo + (AMitreLo ? inset : 0.0), b = hi - (AMitreHi ? inset : 0.0);
      AGDI->SetPenWidthF(part);
      if (AHoriz)
        AGDI->LineF(a, mid, b, mid);
      else
        AGDI->LineF(mid, a, mid, b);
    }
    at += part;
  }
  AGDI->SetPenWidthF(pen);
  return true;
}

TQuarnGraphicRotate* WithTextBox(TQuarnGraphicObj* AGr) {
  if (!AGr || AGr->Type_() == agtLine) return nullptr;
  auto* r = dynamic_cast<TQuarnGraphicRotate*>(AGr);
  return r && r->TextBox() ? r : nullptr;
}

// Turns what a scope draws with a turned graphic, about the centre of the box it stands in, so a
// text box's text goes round with its box; nothing for a graphic that does not turn.
class TurnScope {
 public:
  TurnScope(TQuarnGDI* AGDI, const TQuarnGraphicRotate* AGr, double AX1, double AY1, double AX2, double AY2)
      : FGDI(AGDI) {
    const double angle = AGr ? AGr->Angle() : 0;
    if (!std::isfinite(angle) || angle == 0) return;
    TQuarnGrEditCoords box;
    box.FX1 = QuarnRound(AX1);
    box.FY1 = QuarnRound(AY1);
    box.FX2 = QuarnRound(AX2);
    box.FY2 = QuarnRound(AY2);
    box.FAngle = angle;
    FGDI->BeginMatrix();
    FGDI->RotateMatrix(box, angle);
    FTurned = true;
  }
  ~TurnScope() {
    if (FTurned) FGDI->EndMatrix();
  }
  TurnScope(const TurnScope&) = delete;
  TurnScope& operator=(const TurnScope&) = delete;

 private:
  TQuarnGDI* FGDI;
  bool FTurned = false;
};

// Clips drawing to a rectangle for a scope and ends the clipping however the scope is left. The
// surface keeps one clip at a time, so a scope opened inside another (a text box on a page) clips
// to the overlap of both and gives the outer rectangle back when it ends.
class ClipScope {
 public:
  ClipScope(TQuarnGDI* AGDI, const TQuarnClipRect& ARect, const TQuarnClipRect* AOuter)
      : FGDI(AGDI), FOuter(AOuter) {
    FRect = ARect;
    if (AOuter) {
      FRect.X1 = std::max(FRect.X1, AOuter->X1);
      FRect.Y1 = std::max(FRect.Y1, AOuter->Y1);
      FRect.X2 = std::max(FRect.X1, std::min(FRect.X2, AOuter->X2));
      FRect.Y2 = std::max(FRect.Y1, std::min(FRect.Y2, AOuter->Y2));
    }
    FGDI->BeginClip(FRect.X1, FRect.Y1, FRect.X2, FRect.Y2);
  }
  ~ClipScope() {
    FGDI->EndClip();
    if (FOuter) FGDI->BeginClip(FOuter->X1, FOuter->Y1, FOuter->X2, FOuter->Y2);
  }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
  const TQuarnClipRect& Rect() const { return FRect; }

 private:
  TQuarnGDI* FGDI;
  const TQuarnClipRect* FOuter;
  TQuarnClipRect FRect;
};

// Widens the clip of a scope to another rectangle while it lasts (nothing without one), and gives
// the scope's own back however it is left. AClip is the render's current clip, which is pointed at
// the wider rectangle meanwhile, so a text box drawn inside clips to that.
class PageClip {
 public:
  PageClip(TQuarnGDI* AGDI, const TQuarnClipRect*& AClip, const TQuarnClipRect* AWide)
      : FGDI(AGDI), FClip(AClip), FSaved(AClip), FWide(AWide) {
    if (!FWide) return;
    FGDI->EndClip();
    FGDI->BeginClip(FWide->X1, FWide->Y1, FWide->X2, FWide->Y2);
    FClip = FWide;
  }
  ~PageClip() {
    if (!FWide) return;
    FGDI->EndClip();
    FGDI->BeginClip(FSaved->X1, FSaved->Y1, FSaved->X2, FSaved->Y2);
    FClip = FSaved;
  }
  PageClip(const PageClip&) = delete;
  PageClip& operator=(const PageClip&) = delete;

 private:
  TQuarnGDI* FGDI;
  const TQuarnClipRect*& FClip;
  const TQuarnClipRect* FSaved;
  const TQuarnClipRect* FWide;
};

}  // namespace

TQuarnTextRender::TQuarnTextRender(TQuarnGDI* AGDI, TQuarnDOP* ADOP, TQuarnSysOptions* ASysOptions)
    : FGDI(AGDI),
      FDOP(ADOP),
      FSysOptions(ASysOptions),
      FTextPrint(std::make_unique<TQuarnTextPrint>(AGDI, ADOP, ASysOptions)) {}

TQuarnTextRender::~TQuarnTextRender() = default;

void TQuarnTextRender::SetupText() {
  FGDI->SetTransparentMode(true);
  FGDI->SetTextAlign(xhtaDefault, xvtaBaseline);
}

void TQuarnTextRender::Render(TQuarnLayoutDocument* ADoc, double APaintX, double APaintY1, double APaintY2,
                              TQuarnPhyPage* APage) {
  if (!ADoc || !APage) return;
  FDoc = ADoc;
  FPage = APage;
  FClip = nullptr;
  FPaintX = APaintX;
  FPaintY1 = APaintY1;
  FPaintY2 = APaintY2;
  TQuarnLogDocument* model = ADoc->LayoutModel();
  TQuarnRootData* root = model ? model->ParaManager() : nullptr;
  FTextPrint->_BeginPrinting(ADoc->LayoutSelections(), root ? root->MasterCHP() : nullptr);
  SetupText();
  APage->PrepareGraphics(FGDI);
  DrawPageGraphics(true);
  ClipScope clip(FGDI, {APage->AbsX1(), APage->AbsY1(), APage->AbsX2(), APage->AbsY2()}, FOuterClip);
  FClip = &clip.Rect();
  // A header's or footer's floats are not held to its band: a picture in the header may reach
  // down into the body's room, as on paper. Inside a text box the box's clip holds.
  FBandOwner = nullptr;
  if (const TQuarnPhyPages* pages = APage->Pages();
      pages && pages->OwnerPage() && !FOuterClip &&
      (pages->DocType() == aldtHeader || pages->DocType() == aldtFooter)) {
    FBandOwner = pages->OwnerPage();
    FBandOwnerRect = {FBandOwner->AbsX1(), FBandOwner->AbsY1(), FBandOwner->AbsX2(), FBandOwner->AbsY2()};
  }
  PaintPage();
  DrawPageGraphics(false);
  FSideFloats.clear();
  PaintHitAreas();
  FClip = nullptr;
  FBandOwner = nullptr;
}

void TQuarnTextRender::DrawPageGraphics(bool ABehind) {
  const TQuarnGraphicObjList* list = ABehind ? FPage->GrBehind() : FPage->GrInFront();
  // Each layer in its stacking order, the lower first; floats of one height keep the order of
  // their anchors. In front of the text the floats the text runs beside stand among the others.
  struct Item {
    TQuarnGraphicObj* Gr;
    const TSideFloat* Side;
  };
  std::vector<Item> items;
  if (!ABehind)
    for (const TSideFloat& f : FSideFloats) items.push_back({f.Gr, &f});
  if (list)
    for (TQuarnGraphicObj* g : *list) items.push_back({g, nullptr});
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& A, const Item& B) { return A.Gr->ZIndex() < B.Gr->ZIndex(); });
  for (const Item& item : items) {
    TQuarnGraphicObj* g = item.Gr;
    if (const TSideFloat* f = item.Side) {
      PageClip wide(FGDI, FClip, f->Wide && FClip && !FOuterClip ? &f->WideRect : nullptr);
      FGDI->DrawF(f->X, f->Y, g);
      if (WithTextBox(g)) RenderTextBox(f->X, f->Y, g);
      continue;
    }
    PageClip wide(FGDI, FClip, FBandOwner && FClip ? &FBandOwnerRect : nullptr);
    FGDI->DrawF(FPage->AbsX1(), FPage->AbsY1(), g);
    if (WithTextBox(g)) RenderTextBox(FPage->AbsX1(), FPage->AbsY1(), g);
  }
}

// --- the body -------------------------------------------------------------------------------------

void TQuarnTextRender::PaintPage() {
  FSideFloats.clear();
  FLastParaY2 = 0;
  FBoxPara = nullptr;
  FDrawnCells.clear();
  FPage->GetSplittedRows(FSplitTop, FSplitBottom);
  PaintRepeatedHeader();
  // Rows split across pages: their cells reach the client edge they run into. Their fills go
  // under everything the page draws (a cell's text, and the cells of a table nested in it, lie
  // on top); their lines are drawn after the text, as the page's other cells draw theirs first.
  auto splitCells = [&](TCellPart APart) {
    auto paint = [&](TQuarnTableRow* ARow) {
      const bool top = std::find(FSplitTop.begin(), FSplitTop.end(), ARow) != FSplitTop.end();
      const bool bottom = std::find(FSplitBottom.begin(), FSplitBottom.end(), ARow) != FSplitBottom.end();
      for (int32_t c = 0; c < ARow->Count(); ++c) {
        TQuarnTableCell* cell = ARow->GetCells(c);
        // Below the header rows the page repeats, when it does.
        const double y1 = top ? FPage->AbsCY1() + (FPage->RepeatTable() ? FPage->RepeatHeight() : 0.0)
                              : FPaintY1 + ARow->PixY1();
        const double y2 = bottom ? FPage->AbsDocCY2() : FPaintY1 + ARow->PixY2();
        DoCellBorders2(cell->PixX1() + FPage->AbsCX1(), y1, cell->PixX2() + FPage->AbsCX1(), y2, cell, APart);
      }
    };
    for (TQuarnTableRow* r : FSplitTop) paint(r);
    for (TQuarnTableRow* r : FSplitBottom)
      if (std::find(FSplitTop.begin(), FSplitTop.end(), r) == FSplitTop.end()) paint(r);
  };
  splitCells(TCellPart::Fill);
  TQuarnPhyRowsList* rows = FPage->Rows();
  TQuarnLogPara* prev = nullptr;
  TQuarnTableCell* unshown = nullptr;
  for (int32_t i = 0; i < rows->Count(); ++i) {
    TQuarnPhyRow* row = rows->GetItems(i);
    TQuarnLogPara* para = row->Para();
    if (!para) continue;
    const double y = FPaintY1 + row->Y();
    TQuarnTableCell* cell = para->Cell();
    if (para != prev) unshown = cell ? UnshownCell(cell) : nullptr;
    if (unshown) {
      // Only the continuation's part of the merged box is drawn.
      if (para != prev) DrawCells(unshown);
      prev = para;
      continue;
    }
    // A header's or footer's placed frame is not held to its band: it stands anywhere on the page.
    PageClip wide(FGDI, FClip,
                  FBandOwner && FClip && para->Frame() && QuarnStoryPlacedFrame(FDoc, para) ? &FBandOwnerRect
                                                                                            : nullptr);
    if (para != prev) {
      // The paragraph's extent on this page: from this row to its last row here.
      int32_t last = i;
      while (last + 1 < rows->Count() && rows->GetItems(last + 1)->Para() == para) ++last;
      const TQuarnPhyRow* lastRow = rows->GetItems(last);
      const double top = y - row->Ascent();
      const double bottom = FPaintY1 + lastRow->Y() + lastRow->Descent();
      // The cell first: a cell's fill would otherwise cover the shading of its first paragraph
      // while its later paragraphs' shading stayed visible.
      if (cell) DrawCells(cell);
      SetupPAPX(top, bottom, para);
      if (row->IsFirst()) {
        DrawParaGraphics(para, top);
        if (para->ReadPAPX()->GetNumbering()) {
          const bool rtl = para->ReadPAPX()->RTL();
          double x = rtl ? FPaintX + FPage->ClientWidth() : FPaintX;
          if (cell) x = FPaintX + CellLabelEdge(cell, rtl);
          FTextPrint->PrintNumbering(para, x, y);
        }
      }
      prev = para;
    }
    // A row of exact height cuts its cells' text off at its bottom. The surface keeps no clip of
    // its own here, so a line shows when its greater part lies inside the row: lines further down
    // would stand over what follows the table. A merged cell's text runs into the rows it spans,
    // and a row split across pages is drawn as far as each page reaches.
    if (TQuarnTableRow* tableRow = cell ? cell->Row() : nullptr;
        tableRow && tableRow->HeightExact() && !cell->GetMergedRoot() && !cell->GetMerged() &&
        std::find(FSplitTop.begin(), FSplitTop.end(), tableRow) == FSplitTop.end() &&
        std::find(FSplitBottom.begin(), FSplitBottom.end(), tableRow) == FSplitBottom.end() &&
        y + (row->Descent() - row->Ascent()) / 2 >= tableRow->PixY2() + FPage->AbsCY1())
      continue;
    FPage->ClearTxtBoxInline();
    FTextPrint->PrintRow(FPage->HitAreas(), FPage, row, FPaintX, y, TQuarnRowX::AlignWidth(FGDI, row));
    // Render may add boxes of nested documents to this page's list; walk a copy.
    const int32_t boxes = FPage->TxtBoxInline()->Count();
    for (int32_t k = 0; k < boxes && k < FPage->TxtBoxInline()->Count(); ++k)
      RenderTextBoxInline(FPage->TxtBoxInline()->Items(k));
  }

  splitCells(TCellPart::Lines);
}

void TQuarnTextRender::PaintRepeatedHeader() {
  TQuarnTable* table = FPage->RepeatTable();
  if (!table || table->Count() == 0) return;
  // The rows keep the places they were laid out at on the table's first page: moved up by the
  // first row's top, they stand at this page's top.
  const double dy = -double(table->GetRows(0)->PixY1());
  for (int32_t r = 0; r < FPage->RepeatRows() && r < table->Count(); ++r)
    PaintRepeatedRow(table->GetRows(r), dy, 0);
}

void TQuarnTextRender::PaintRepeatedRow(TQuarnTableRow* ARow, double ADy, int32_t ADepth) {
  if (ADepth > 64) return;
  for (TQuarnTableCell* cell : *ARow) {
    DoCellBorders2(cell->PixX1() + FPage->AbsCX1(), ARow->PixY1() + ADy + FPage->AbsCY1(),
                   cell->PixX2() + FPage->AbsCX1(), ARow->PixY2() + ADy + FPage->AbsCY1(), cell);
    if (cell->GetMerged()) continue;
    for (TQuarnLogParaItem* item : *cell->Paras()) {
      if (item->Type_() == alptTable) {
        TQuarnTable* inner = item->AsTable();
        for (int32_t r = 0; r < inner->Count(); ++r) PaintRepeatedRow(inner->GetRows(r), ADy, ADepth + 1);
        continue;
      }
      TQuarnLogPara* para = item->Type_() == alptPara ? item->AsPara() : nullptr;
      TQuarnPhyRows* rows = para ? para->Rows() : nullptr;
      if (!rows || rows->Empty()) continue;
      const TQuarnPhyRow* first = rows->First();
      const TQuarnPhyRow* last = rows->Last();
      SetupPAPX(FPaintY1 + first->Y() + ADy - first->Ascent(), FPaintY1 + last->Y() + ADy + last->Descent(),
                para);
      if (first->IsFirst() && para->ReadPAPX()->GetNumbering()) {
        FTextPrint->PrintNumbering(para, FPaintX + CellLabelEdge(cell, para->ReadPAPX()->RTL()),
                                   FPaintY1 + first->Y() + ADy);
      }
      for (int32_t i = 0; i < rows->Count(); ++i) {
        TQuarnPhyRow* row = rows->Items(i);
        FPage->ClearTxtBoxInline();
        FTextPrint->PrintRow(FPage->HitAreas(), FPage, row, FPaintX, FPaintY1 + row->Y() + ADy,
                             TQuarnRowX::AlignWidth(FGDI, row));
        const int32_t boxes = FPage->TxtBoxInline()->Count();
        for (int32_t k = 0; k < boxes && k < FPage->TxtBoxInline()->Count(); ++k)
          RenderTextBoxInline(FPage->TxtBoxInline()->Items(k));
      }
    }
  }
}

double TQuarnTextRender::CellLabelEdge(const TQuarnTableCell* ACell, bool ARTL) const {
  const TQuarnCellSides m = QuarnCellSideMargins(ACell);
  const double ppx = FGDI->PixelsPerInchX() / 72.0;
  return ARTL ? ACell->PixX2() - m.Right * ppx : ACell->PixX1() + m.Left * ppx;
}

void TQuarnTextRender::DrawCells(TQuarnTableCell* ACell) {
  TQuarnTableCell* chain[64];
  int32_t n = 0;
  for (TQuarnTableCell* c = ACell; c && n < 64; c = c->ParentCell()) chain[n++] = c;
  // Outermost first, so an inner cell's fill lies on top of the cell that holds it.
  for (int32_t i = n - 1; i >= 0; --i) {
    TQuarnTableCell* c = chain[i];
    if (!FDrawnCells.insert(c).second) continue;
    TQuarnTableRow* r = c->Row();
    if (!r || std::find(FSplitTop.begin(), FSplitTop.end(), r) != FSplitTop.end() ||
        std::find(FSplitBottom.begin(), FSplitBottom.end(), r) != FSplitBottom.end())
      continue;
    DoCellBorders2(c->PixX1() + FPage->AbsCX1(), r->PixY1() + FPage->AbsCY1(), c->PixX2() + FPage->AbsCX1(),
                   r->PixY2() + FPage->AbsCY1(), c);
  }
}

void TQuarnTextRender::DrawParaGraphics(TQuarnLogPara* APara, double ATop) {
  TQuarnGraphicObjList* list = APara->Graphics();
  if (!list) return;
  const double ppx = FGDI->PixelsPerInchX() / 72.0;
  // A float beside a paragraph stands at the edge of the text it narrows: the page's text, or in a
  // table the cell's, inside its margins.
  double textLeft = FPaintX, textRight = FPage->AbsCX2();
  if (TQuarnTableCell* cell = APara->Cell()) {
    const TQuarnCellSides m = QuarnCellSideMargins(cell);
    textLeft = FPaintX + cell->PixX1() + m.Left * ppx;
    textRight = FPaintX + cell->PixX2() - m.Right * ppx;
  }
  const double ppy = FGDI->PixelsPerInchY() / 72.0;
  for (TQuarnGraphicObj* g : *list) {
    if (g->Wrap() == agow_ParaLeft || g->Wrap() == agow_ParaRight) {
      g->SetCalcPosLeft(0);
      g->SetCalcPosTop(0);
      // Where line breaking left it room: across the column as placed, below the paragraph's top
      // by its offset.
      TQuarnFloatFrame frame{(textRight - textLeft) / ppx};
      if (const TQuarnSEP* sep = FPage->SEP(); sep && !APara->Cell())
        frame = {frame.Column, sep->GetTextMargLeft(), sep->GetTextMargRight(), sep->GetPageWidth()};
      const double x = textLeft + QuarnSideFloatLeft(*g, frame) * ppx;
      double y = ATop + QuarnSideFloatTop(*g) * ppy;
      // One placed from its paragraph counts from the paragraph's top, above its space before.
      if (g->VertPosRel() == agovprParagraph) y -= APara->Rows()->SpaceBefore();
      // One placed from the page or its margins stands there, wherever its paragraph landed; the
      // page of a header or footer is the body page it is painted on, and such a float may stand
      // anywhere on it, not only in the header's room the header's text is clipped to.
      const TQuarnPhyPage* placedOn = nullptr;
      if (!APara->Cell()) {
        const TQuarnPhyPages* pages = FPage->Pages();
        const TQuarnLogDocType kind = pages ? pages->DocType() : aldtMain;
        const TQuarnPhyPage* page = pages && pages->OwnerPage() ? pages->OwnerPage() : FPage;
        const double pageTop = QuarnSideFloatPageTop(*g, page->SEP() ? page->SEP() : FPage->SEP());
        if ((kind == aldtMain || kind == aldtHeader || kind == aldtFooter) && std::isfinite(pageTop)) {
          y = page->AbsY1() + pageTop * ppy;
          if (kind != aldtMain) placedOn = page;
        }
      }
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      // Drawn with the floats in front of the text, in its stacking order among them.
      TSideFloat f{g, x, y, placedOn != nullptr || FBandOwner != nullptr, FBandOwnerRect};
      if (placedOn) f.WideRect = {placedOn->AbsX1(), placedOn->AbsY1(), placedOn->AbsX2(), placedOn->AbsY2()};
      FSideFloats.push_back(f);
      continue;
    }
    if (!WithTextBox(g)) continue;
    // A float that stands in one of the page's lists is drawn there, in its layer, and only
    // there: drawing it here as well would put its text on the page twice.
    if (FPage->GrInFront()->IndexOf(g) >= 0 || FPage->GrBehind()->IndexOf(g) >= 0) continue;
    // Placed below the same header room as the page's own lists, so a float lands in one place.
    FPage->ApplyGraphicPosition(g, FGDI, FPage->HeaderExHeightPt(FGDI));
    PageClip wide(FGDI, FClip, FBandOwner && FClip ? &FBandOwnerRect : nullptr);
    FGDI->DrawF(FPage->AbsX1(), FPage->AbsY1(), g);
    RenderTextBox(FPage->AbsX1(), FPage->AbsY1(), g);
  }
}

// --- paragraph shading and borders ------------------------------------------------------------------

void TQuarnTextRender::SetupPAPX(double ATop, double ABottom, TQuarnLogPara* APara) {
  FSEP = nullptr;
  const TQuarnParaData* pd = APara->Rows()->ParaData();
  const TQuarnDocPropBorders* borders = pd ? pd->Borders() : nullptr;
  // The paragraph's own or style colour: the resolved paragraph data turns "none" into white,
  // which would shade every paragraph.
  const bool coloured = APara->ReadPAPX()->GetStyleColor() != 0xFF000000u;
  const bool bordered = borders && (Drawn(borders->Left()) || Drawn(borders->Top()) ||
                                    Drawn(borders->Right()) || Drawn(borders->Bottom()));
  const double ppx = FGDI->PixelsPerInchX() / 72.0;
  // A frame the body, a header or a footer places on the page stands out of its flow.
  const bool placed = QuarnStoryPlacedFrame(FDoc, APara);
  // A frame's box is as tall as the file makes it, at least (or exactly) its height from its top;
  // a placed frame of several paragraphs is, from its first paragraph's top to its last one's box.
  bool exact = false;
  double frameTop = ATop;
  bool sized = true;
  if (placed && QuarnFrameFirst(APara) != APara) {
    const TQuarnLogPara* first = QuarnFrameFirst(APara);
    sized = QuarnFrameLast(APara) == APara && !first->Rows()->Empty();
    if (sized) frameTop = FPaintY1 + first->Rows()->First()->Y() - first->Rows()->First()->Ascent();
  }
  if (const double framed = QuarnFrameHeight(APara, exact); framed > 0 && sized) {
    const double bottom = frameTop + framed * FGDI->PixelsPerInchY() / 72.0;
    ABottom = exact ? bottom : std::max(ABottom, bottom);
  }
  if (coloured || bordered) {
    const TQuarnPhyRow* first = APara->Rows()->Empty() ? nullptr : APara->Rows()->First();
    if (!first || first->Col() < 0) {
      if (TQuarnTableCell* cell = APara->Cell()) {
        const double x = FPaintX + cell->PixX1();
        PaintParaBorders(APara, x, ATop, x + (cell->PixX2() - cell->PixX1()), ABottom);
      } else if (placed) {
        // A placed frame's box stands where the frame does, as wide as the frame.
        const TQuarnLogPara* first = QuarnFrameFirst(APara);
        const double w = QuarnFrameWidthPix(first, ppx);
        // A header's or footer's frame stands in the body's section, as it was laid out.
        TQuarnLayoutDocument* main = FBandOwner ? FDoc->LayoutMain() : nullptr;
        const TQuarnSEP* sep = main && main->LayoutModel() && main->LayoutModel()->SEP()
                                   ? main->LayoutModel()->SEP()
                                   : FPage->SEP();
        const double x = FPaintX + QuarnFrameLeftPix(first->Frame(), sep, FPage->ClientWidth(), w, ppx);
        PaintParaBorders(APara, x, ATop, x + w, ABottom);
      } else if (const double x = QuarnSizedOutOfFlowLeftPix(APara, FPage->SEP(), FPage->ClientWidth(), ppx);
                 x >= 0) {
        // One out of the flow at the right or the centre, as wide as the file makes it.
        PaintParaBorders(APara, FPaintX + x, ATop, FPaintX + x + QuarnFrameWidthPix(APara, ppx), ABottom);
      } else {
        PaintParaBorders(APara, FPaintX, ATop, FPaintX + FramedWidth(APara, FPage->ClientWidth(), ppx),
                         ABottom);
      }
    } else if ((FSEP = APara->FindPrevSEP())) {
      // One stretch of rows per column, each bordered within its column.
      TQuarnPhyRowsList* rows = FPage->Rows();
      for (int32_t i = 0; i < rows->Count();) {
        TQuarnPhyRow* r = rows->GetItems(i);
        if (r->Para() != APara) {
          ++i;
          continue;
        }
        int32_t j = i;
        while (j + 1 < rows->Count() && rows->GetItems(j + 1)->Para() == APara &&
               rows->GetItems(j + 1)->Col() == r->Col())
          ++j;
        const TQuarnPhyRow* e = rows->GetItems(j);
        double colWidth = r->PagWidth();
        if (TQuarnSEPCols* cols = FSEP->Cols(); cols && r->Col() < cols->Count())
          colWidth = cols->GetItems(r->Col())->Width() * ppx;
        const double x = FPaintX + r->ColX();
        PaintParaBorders(APara, x, FPaintY1 + r->Y() - r->Ascent(), x + colWidth,
                         FPaintY1 + e->Y() + e->Descent());
        i = j + 1;
      }
    }
  } else {
    FGDI->SetPaintColor(FDOP ? FDOP->Color() : 0xFFFFFF);
    FLastParaY2 = 0;
  }
  if (!FSEP) {
    TQuarnLogDocument* model = FDoc ? FDoc->LayoutModel() : nullptr;
    FSEP = model ? model->SEP() : nullptr;
  }
}

void TQuarnTextRender::PaintParaBorders(TQuarnLogPara* APara, double AX1, double AY1, double AX2,
                                        double AY2) {
  const TQuarnParaData* pd = APara->Rows()->ParaData();
  if (!pd) return;
  const double ppx = FGDI->PixelsPerInchX() / 72.0;
  const TQuarnDocPropBorders* b = pd->Borders();
  const TQuarnDocPropBorder* bl = b ? Drawn(b->Left()) : nullptr;
  const TQuarnDocPropBorder* bt = b ? Drawn(b->Top()) : nullptr;
  const TQuarnDocPropBorder* br = b ? Drawn(b->Right()) : nullptr;
  const TQuarnDocPropBorder* bb = b ? Drawn(b->Bottom()) : nullptr;
  // Neighbours sharing the box are framed as one on a page: the upper one draws no bottom border
  // and the lower one no top border, and the side borders run on through the gap between them.
  // Where the page (or a column) parts them, each part is closed.
  const bool joinUp = FBoxPara && FBoxY2 <= AY1 + 0.5 && QuarnBordersJoin(FBoxPara, APara);
  bool joinDown = false;
  if (TQuarnLogPara* next = QuarnParaAfter(APara); next && !next->Rows()->Empty()) {
    const TQuarnPhyRow* first = next->Rows()->First();
    joinDown = FPage->Rows()->IndexOf(first) >= 0 && FPaintY1 + first->Y() - first->Ascent() >= AY2 - 0.5 &&
               QuarnBordersJoin(APara, next);
  }
  if (joinUp) bt = nullptr;
  if (joinDown) bb = nullptr;
  auto space = [&](const TQuarnDocPropBorder* ABorder) {
    return ABorder ? QuarnFinite(ABorder->Space()) * ppx : 0;
  };
  // A border of several lines is as wide as its lines and the gaps between them.
  auto width = [&](const TQuarnDocPropBorder* ABorder) {
    return ABorder ? QuarnFinite(ABorder->DrawnWidth()) * ppx : 0;
  };
  auto alike = [](const TQuarnDocPropBorder* A, const TQuarnDocPropBorder* B) {
    return A && B && A->Style() == B->Style() && A->Width() == B->Width();
  };
  // The box follows the text's edges: its start indent (less a hanging indent) and its end
  // indent, which a right-to-left paragraph has on the page's right and left.
  const double start = (pd->IndentLeft() - pd->IndentHanging()) * ppx, end = pd->IndentRight() * ppx;
  const TQuarnPAPX* own = APara->ReadPAPX();
  const bool rtl = own && own->RTL();
  const double gl = AX1 + (rtl ? end : start) - space(bl) - width(bl);
  const double gr = AX2 + space(br) + width(br) - (rtl ? start : end);
  double ty = AY1 - space(bt) - width(bt);
  const double by = AY2 + space(bb) + width(bb);
  if (const uint32_t colour = APara->ReadPAPX()->GetStyleColor(); colour != 0xFF000000u) {
    FGDI->SetPaintColor(colour);
    // A shaded paragraph right below another of its list continues its block; one beside it (in
    // the next cell of a row) starts its own.
    const bool below =
        FLastParaY2 > 0 && FLastShaded && FLastShaded == QuarnParaBefore(APara) && FLastParaY2 <= AY1 + 1;
    ty = below ? FLastParaY2 + 1 : AY1 - space(bt);
    // A top line is drawn over the shading from ty down; the fill begins at the line's inner
    // edge, so that however the line is rounded to whole pixels none of it shows above the line.
    const double fillTop = bt ? std::max(ty, double(QuarnRound(ty + std::max(width(bt), 1.0)))) : ty;
    // The fill spans the box inside its side lines: from the text's indents, out to the lines'
    // spacing, as the lines themselves stand (an indented paragraph is shaded where it stands).
    FGDI->RectangleF(gl + width(bl), fillTop, gr - width(br), AY2 + space(bb));
    FLastParaY2 = AY2 + space(bb);
    FLastShaded = APara;
  } else {
    FLastParaY2 = 0;
  }
  if (joinUp) ty = FBoxY2;
  FBoxPara = bl || bt || br || bb || joinUp ? APara : nullptr;
  FBoxY2 = by;
  if (bl) {
    FGDI->SetPaintColor(bl->Color());
    if (!StyledBorder(FGDI, bl, false, ty, by, gl, width(bl), -1, alike(bl, bt), alike(bl, bb)))
      FGDI->LineVertF(ty, by, gl, width(bl), true);
  }
  if (br) {
    FGDI->SetPaintColor(br->Color());
    if (!StyledBorder(FGDI, br, false, ty, by, gr - width(br), width(br), 1, alike(br, bt), alike(br, bb)))
      FGDI->LineVertF(ty, by, gr, width(br), false);
  }
  // Below a top line the shaded block ends with this paragraph, unless its box runs on into the
  // next one: a box is shaded whole, through the gaps between its paragraphs.
  if (bt) {
    FGDI->SetPaintColor(bt->Color());
    if (!StyledBorder(FGDI, bt, true, gl, gr, ty, width(bt), -1, alike(bt, bl), alike(bt, br)))
      FGDI->LineHorizF(gl, gr, ty, width(bt), true);
    if (!joinDown) FLastParaY2 = 0;
  }
  if (bb) {
    FGDI->SetPaintColor(bb->Color());
    if (!StyledBorder(FGDI, bb, true, gl, gr, by - width(bb), width(bb), 1, alike(bb, bl), alike(bb, br)))
      FGDI->LineHorizF(gl, gr, by, width(bb), false);
    FLastParaY2 = 0;
  }
}

// --- table cells ----------------------------------------------------------------------------------

void TQuarnTextRender::DoCellBorders2(double AX1, double AY1, double AX2, double AY2, TQuarnTableCell* ACell,
                                      TCellPart APart) {
  if (!ACell || !(AY2 >= AY1)) return;
  const int32_t X1 = QuarnRound(AX1), Y1 = QuarnRound(AY1), X2 = QuarnRound(AX2), Y2 = QuarnRound(AY2);
  const TCellSides sides = DrawnSides(ACell);
  const TQuarnDocPropBorder* bl = sides.Left;
  const TQuarnDocPropBorder* bt = sides.Top;
  const TQuarnDocPropBorder* br = sides.Right;
  const TQuarnDocPropBorder* bb = sides.Bottom;
  // A vertically merged cell is one box: no inner edges between its parts.
  if (ACell->GetMergedRoot()) bb = nullptr;
  if (ACell->GetMerged()) {
    bt = nullptr;
    if (!ACell->GetMergedLast()) bb = nullptr;
  }
  const int32_t wl = SidePixels(FGDI, bl), wt = SidePixels(FGDI, bt), wr = SidePixels(FGDI, br),
                wb = SidePixels(FGDI, bb);
  const int32_t hl = wl / 2, hr = wr / 2;

  TQuarnTableRow* row = ACell->Row();
  TQuarnTable* table = row ? row->Table() : nullptr;
  const bool firstInRow = LeftmostInRow(ACell, row);
  const bool lastInRow = RightmostInRow(ACell, row);
  const bool tableTop = row && row->Index() == 0;
  const bool tableBottom = row && table && row == table->LastRow();

  {
    // A vertically merged cell is shaded over every row it covers on this page, from the cell
    // that starts the merge (its text may run down into those rows, so the rows below are not
    // shaded over it again); a continuation that starts a new page shades its own part, in the
    // starting cell's fill when it has none of its own.
    // The cells of a merge are those above and below at the same grid column.
    constexpr int32_t kMaxWalk = 100000;
    const TQuarnTableCell* source = ACell;
    bool paint = !ACell->GetMerged();
    // The fill reaches each side's line, and the cell's edge where it has none, so that shaded
    // neighbours meet: a line of one pixel is stroked about the edge (at its own width when
    // that is less), the fill stopping at its inner half; a wider one's inner edge is half its
    // width in.
    auto reach = [&](const TQuarnDocPropBorder* ABorder, int32_t AW) {
      if (AW > 1) return double(AW / 2);
      return ABorder ? OnePixelStroke(FGDI, ABorder) / 2 : 0.0;
    };
    double fillBottom = wb > 1 ? double(Y2 - wb) : Y2 - reach(bb, wb);
    if (ACell->GetMergedRoot() && row) {
      const TQuarnTableRow* last = row;
      const TQuarnTableCell* lastCell = ACell;
      int32_t steps = 0;
      for (const TQuarnTableCell* c = ACell->CellBelow(); c && steps < kMaxWalk;
           c = c->CellBelow(), ++steps) {
        if (!c->GetMerged() || c->Row()->PixY1() < last->PixY1()) break;
        last = c->Row();
        lastCell = c;
      }
      if (last != row) {
        // Down to the line under the merge, which its last cell draws.
        const TQuarnDocPropBorder* under = DrawnSides(lastCell).Bottom;
        const int32_t w = SidePixels(FGDI, under);
        fillBottom = AY2 + (double(last->PixY2()) - double(row->PixY2())) - (w > 1 ? w : reach(under, w));
      }
    } else if (ACell->GetMerged() && row) {
      const TQuarnTableRow* prev = row->Index() > 0 && table ? table->GetRows(row->Index() - 1) : nullptr;
      paint = prev && row->PixY1() < prev->PixY1();
      int32_t steps = 0;
      for (const TQuarnTableCell* c = ACell->CellAbove(); paint && c && steps < kMaxWalk;
           c = c->CellAbove(), ++steps) {
        if (!(c->GetMerged() || c->GetMergedRoot())) break;
        if (c->GetMergedRoot()) {
          source = c;
          break;
        }
      }
    }
    uint32_t fill = ACell->GetSelected() ? QuarnSelectedCellColor : ACell->ShownFillColor();
    if (fill == 0xFF000000u && source != ACell) fill = source->ShownFillColor();
    if (paint && fill != 0xFF000000u && APart != TCellPart::Lines) {
      double fillLeft = X1 + reach(bl, wl), fillRight = X2 - reach(br, wr);
      double fillTop = Y1 + std::max(wt, 1) - 1;
      // The cell before this one in its row and the cell above it on this page are drawn first,
      // and may have drawn a line on the edge they share with it that this cell does not draw
      // itself (a header row's rule over a row with none, a first column's over a banded one):
      // the fill stops short of those lines too rather than painting over them.
      if (ACell->Index() > 0 && row) {
        const TCellSides before = DrawnSides(row->Items(ACell->Index() - 1));
        const TQuarnDocPropBorder* edge = InRightToLeftTable(ACell) ? before.Left : before.Right;
        const double r = reach(edge, SidePixels(FGDI, edge));
        if (InRightToLeftTable(ACell))
          fillRight = std::min(fillRight, X2 - r);
        else
          fillLeft = std::max(fillLeft, X1 + r);
      }
      const TQuarnTableCell* up = ACell->GetMerged() ? nullptr : ACell->CellAbove();
      if (up && up->Row()->PixY1() < row->PixY1()) {
        const TQuarnDocPropBorder* edge = DrawnSides(up).Bottom;
        // A line over a pixel wide lies wholly below the edge, a thinner one about it.
        const int32_t w = SidePixels(FGDI, edge);
        fillTop = std::max(fillTop, Y1 + (w > 1 ? double(w) : reach(edge, w)));
      }
      FGDI->SetPaintColor(fill);
      FGDI->RectangleF(fillLeft, fillTop, fillRight, fillBottom);
    }
  }
  if (APart == TCellPart::Fill) return;
  // A vertical side from AY1 to AY2 centred on AX, a horizontal one from AX1 to AX2 below AY.
  // A side narrower than a pixel keeps its place on the pixel grid but is stroked at its own width.
  // The pen keeps a thin width from side to side (a table's sides are mostly alike) and is set
  // back once, after the last: a width set and reset around every side doubles the page's text.
  double pen = 1;
  auto thin = [&](const TQuarnDocPropBorder* ABorder, int32_t AW, auto ADraw) {
    const double w = AW == 1 ? OnePixelStroke(FGDI, ABorder) : 1.0;
    if (w != pen) FGDI->SetPenWidthF(pen = w);
    ADraw();
  };
  auto styledPen = [&](const TQuarnDocPropBorder* ABorder) {
    if (pen != 1 && DrawnStyled(ABorder)) FGDI->SetPenWidthF(pen = 1);
  };
  auto vert = [&](const TQuarnDocPropBorder* ABorder, int32_t AY1, int32_t AY2, int32_t AX, int32_t AW) {
    styledPen(ABorder);
    if (!StyledBorder(FGDI, ABorder, false, AY1, AY2, AX - AW / 2, AW))
      thin(ABorder, AW, [&] { FGDI->LineVertCenter(AY1, AY2, AX, AW); });
  };
  auto horiz = [&](const TQuarnDocPropBorder* ABorder, int32_t AX1, int32_t AX2, int32_t AY, int32_t AW) {
    styledPen(ABorder);
    if (!StyledBorder(FGDI, ABorder, true, AX1, AX2, AY, AW))
      thin(ABorder, AW, [&] { FGDI->LineHoriz(AX1, AX2, AY, AW); });
  };
  if (bl) {
    FGDI->SetPaintColor(bl->Color());
    if (tableTop && !firstInRow)
      vert(bl, Y1 + wt + 1, Y2, X1, wl);
    else
      vert(bl, Y1, Y2 + (tableBottom && firstInRow ? wb : 0), X1, wl);
  }
  if (bt) {
    FGDI->SetPaintColor(bt->Color());
    horiz(bt, firstInRow ? X1 + hl + 1 : X1, X2, Y1, wt);
  }
  if (br) {
    FGDI->SetPaintColor(br->Color());
    if (tableTop && !lastInRow)
      vert(br, Y1 + wt + 1, Y2, X2, wr);
    else
      vert(br, Y1, Y2 + (tableBottom && lastInRow ? wb : 0), X2, wr);
  }
  if (bb) {
    FGDI->SetPaintColor(bb->Color());
    if (firstInRow)
      horiz(bb, X1 + hl + 1, X2, Y2, wb);
    else if (lastInRow)
      horiz(bb, X1, X2 - hr - 1, Y2, wb);
    else
      horiz(bb, X1, X2, Y2, wb);
  }
  if (pen != 1) FGDI->SetPenWidthF(1);
  if (FDOP && FDOP->ShowTableOutline() && !FGDI->Printing()) {
    FGDI->SetPenWidthF(1);
    FGDI->SetPenDotted(true);
    FGDI->SetPenColor(QuarnTableOutlineColor);
    if (firstInRow) {
      FGDI->LineF(X1, Y1, X1, Y2);
      FGDI->LineF(X1, Y1, X2, Y1);
    } else if (tableTop) {
      FGDI->LineF(X1, Y1, X2, Y1);
    }
    FGDI->LineF(X1, Y2, X2, Y2);
    FGDI->LineF(X2, Y1, X2, Y2);
    FGDI->SetPenDotted(false);
  }
}

void TQuarnTextRender::DoCellBorders(double AX, double AY1, double AY2, TQuarnTableCell* ACell) {
  if (!ACell || !(AY2 >= AY1)) return;
  const double X2 = AX + (ACell->PixX2() - ACell->PixX1());
  const TCellSides sides = DrawnSides(ACell);
  const TQuarnDocPropBorder* bl = sides.Left;
  const TQuarnDocPropBorder* bt = sides.Top;
  const TQuarnDocPropBorder* br = sides.Right;
  const TQuarnDocPropBorder* bb = sides.Bottom;
  const int32_t wl = SidePixels(FGDI, bl), wt = SidePixels(FGDI, bt), wr = SidePixels(FGDI, br),
                wb = SidePixels(FGDI, bb);
  const int32_t hl = wl / 2, hr = wr / 2;
  TQuarnTableRow* row = ACell->Row();
  const bool firstInRow = LeftmostInRow(ACell, row);
  const bool lastInRow = RightmostInRow(ACell, row);
  const bool tableTop = row && row->Index() == 0;
  const double xl = firstInRow ? AX - hl : AX;
  const double xr = lastInRow ? X2 + (wr % 2 == 0 ? hr - 1 : hr) : X2;
  const double y1 = AY1 + wt / 2 - 1, y2 = AY2 - wb / 2;
  if (bl && firstInRow) {
    FGDI->SetPaintColor(bl->Color());
    FGDI->LineVertCenter(QuarnRound(y1), QuarnRound(y2), QuarnRound(AX), wl);
  }
  if (br) {
    FGDI->SetPaintColor(br->Color());
    FGDI->LineVertCenter(QuarnRound(y1), QuarnRound(y2), QuarnRound(X2), wr);
  }
  if (bt && tableTop) {
    FGDI->SetPaintColor(bt->Color());
    FGDI->LineHoriz(QuarnRound(xl), QuarnRound(xr), QuarnRound(AY1), wt);
  }
  if (bb) {
    FGDI->SetPaintColor(bb->Color());
    FGDI->LineHorizCenter(QuarnRound(xl), QuarnRound(xr), QuarnRound(AY2), wb);
  }
}

void TQuarnTextRender::PaintHorizCellBorder(double AX1, double AX2, double AY, double AWidth,
                                            uint32_t AColor) {
  FGDI->SetPaintColor(AColor);
  FGDI->LineHorizF(AX1, AX2, AY, AWidth, false);
}

void TQuarnTextRender::PaintVertCellBorder(double AY1, double AY2, double AX, double AWidth,
                                           uint32_t AColor) {
  FGDI->SetPaintColor(AColor);
  FGDI->LineVertF(AY1, AY2, AX, AWidth, false);
}

void TQuarnTextRender::PaintHitAreas() {
  TQuarnHitAreas* areas = FPage->HitAreas();
  if (!areas) return;
  for (TQuarnHitArea* a : areas->ByPaginate()) {
    if (a->Type_() != ahatTableSize && a->Type_() != ahatTableSelect) continue;
    const double x1 = a->X1() + FPaintX, y1 = a->Y1() + FPaintY1, x2 = a->X2() + FPaintX,
                 y2 = a->Y2() + FPaintY1;
    FGDI->SetPenColor(0);
    FGDI->SetPenWidthF(1);
    FGDI->SetBrushColor(0xFFFFFF);
    FGDI->RectangleF(x1, y1, x2, y2);
    if (a->Type_() == ahatTableSelect) {
      FGDI->LineF(x1, y1, x2, y2);
      FGDI->LineF(x1, y2, x2, y1);
    }
  }
}

// --- text boxes -----------------------------------------------------------------------------------

TQuarnLayoutDocument* TQuarnTextRender::TextBoxDocument(TQuarnGraphicObj* AGr) const {
  TQuarnGraphicRotate* g = WithTextBox(AGr);
  if (!g || !FDoc) return nullptr;
  TQuarnLayoutDocument* main = FDoc->LayoutMain();
  if (!main) return nullptr;
  TQuarnGrTextBox* box = g->TextBox();
  for (int32_t i = 0; i < main->LayoutTextBoxCount(); ++i) {
    TQuarnLayoutDocument* d = main->LayoutTextBox(i);
    if (d && (d->LayoutTextBoxGraphic() == box || (box->Owner() && d->LayoutModel() == box->Owner())))
      return d;
  }
  return nullptr;
}

void TQuarnTextRender::RenderBox(TQuarnLayoutDocument* ABoxDoc, double AX1, double AY1, double AX2,
                                 double AY2, double APaintX, double APaintY) {
  TQuarnPhyPages* pages = ABoxDoc->LayoutPages();
  if (!pages || pages->Count() == 0) return;
  TQuarnPhyPage* page = pages->GetItems(0);
  page->SetAbs(AX1, AY1, AX2, AY2);
  page->SetAbsClient(AX1, AY1, AX2, AY2);
  // The box's page numbers count the body page it is painted on: a footer's box shows each page's
  // number, a box on the fifth page shows 5 (its own page is always the first of its story).
  TQuarnPhyPage* owner = FPage;
  for (int32_t i = 0; i < kMaxTextBoxDepth + 2 && owner->Pages() && owner->Pages()->OwnerPage(); ++i)
    owner = owner->Pages()->OwnerPage();
  if (owner != page) pages->SetOwnerPage(owner);
  TQuarnTextRender inner(FGDI, FDOP, FSysOptions);
  inner.FDepth = FDepth + 1;
  inner.FOuterClip = FClip;
  inner.Render(ABoxDoc, APaintX, APaintY, AY2, page);
  // The box's own render selected its fonts; the rows of this page go on in theirs.
  SetupText();
}

void TQuarnTextRender::RenderTextBox(double AX, double AY, TQuarnGraphicObj* AGr) {
  if (FDepth >= kMaxTextBoxDepth) return;
  TQuarnLayoutDocument* doc = TextBoxDocument(AGr);
  if (!doc) return;
  TQuarnGrTextBox* box = WithTextBox(AGr)->TextBox();
  auto rx = [&](double APt) { return double(QuarnRound(FGDI->PtToPixXF(QuarnFinite(APt)))); };
  auto ry = [&](double APt) { return double(QuarnRound(FGDI->PtToPixYF(QuarnFinite(APt)))); };
  // A preset shape's text rectangle (an ellipse's inscribed box) stands inside its outline: the
  // text was laid out to its width and is painted inside it, the margins counted from its sides.
  const TextArea area = TextAreaOf(box, AGr);
  const double left = AX + rx(area.Left + box->MargLeft() + AGr->CalcPosLeft());
  const double top = AY + ry(area.Top + box->MargTop() + AGr->CalcPosTop());
  const double right = left + rx(area.Width) - rx(box->MargRight()) - rx(box->MargLeft());
  const double bottom = top + ry(area.Height) - ry(box->MargBottom()) - ry(box->MargTop());
  box->SetPixX1(left);
  box->SetPixY1(top);
  box->SetPixX2(right);
  box->SetPixY2(bottom);
  box->SetHitMarg(QuarnRound(FGDI->PtToPixXF(5)));
  TQuarnPhyPages* pages = doc->LayoutPages();
  const double textHeight = pages && pages->Count() > 0 ? pages->GetItems(0)->Rows()->Height() : 0;
  const double height = bottom - top;
  double shift = 0;
  if (box->VertAlign() == atbvaCenter) shift = (height - textHeight - ry(box->MargBottom())) / 2;
  if (box->VertAlign() == atbvaBottom) shift = height - textHeight - ry(box->MargBottom());
  const double boxLeft = AX + rx(AGr->CalcPosLeft()), boxTop = AY + ry(AGr->CalcPosTop());
  TurnScope turn(FGDI, WithTextBox(AGr), boxLeft, boxTop, boxLeft + rx(AGr->Width()),
                 boxTop + ry(AGr->Height()));
  RenderBox(doc, left, top, right, bottom, left, top + shift);
}

void TQuarnTextRender::RenderTextBoxInline(TQuarnGraphicObj* AGr) {
  if (FDepth >= kMaxTextBoxDepth) return;
  TQuarnLayoutDocument* doc = TextBoxDocument(AGr);
  if (!doc) return;
  TQuarnGrTextBox* box = WithTextBox(AGr)->TextBox();
  const double boxLeft = QuarnRound(AGr->PixAbsX()), boxTop = QuarnRound(AGr->PixAbsY());
  const double boxRight = boxLeft + FGDI->PtToPixXF(QuarnFinite(AGr->Width()));
  const double boxBottom = boxTop + FGDI->PtToPixYF(QuarnFinite(AGr->Height()));
  // The shape's text rectangle, inside its outline for an ellipse and the like.
  const TextArea area = TextAreaOf(box, AGr);
  const double left = boxLeft + FGDI->PtToPixXF(area.Left), top = boxTop + FGDI->PtToPixYF(area.Top);
  const double right = left + FGDI->PtToPixXF(area.Width), bottom = top + FGDI->PtToPixYF(area.Height);
  TQuarnPhyPages* pages = doc->LayoutPages();
  const double textHeight = pages && pages->Count() > 0 ? pages->GetItems(0)->Rows()->Height() : 0;
  const double height = bottom - top;
  const double marginBottom = FGDI->PtToPixYF(box->MargBottom());
  double y = top + FGDI->PtToPixYF(box->MargTop());
  if (box->VertAlign() == atbvaCenter) y = top + (height - textHeight - marginBottom) / 2;
  if (box->VertAlign() == atbvaBottom) y = top + height - textHeight - marginBottom;
  TurnScope turn(FGDI, WithTextBox(AGr), boxLeft, boxTop, boxRight, boxBottom);
  RenderBox(doc, left, top, right, bottom, left + FGDI->PtToPixXF(box->MargLeft()), y);
}

}  // namespace quarn
