#include "layout/para_borders.h"

#include <algorithm>
#include <cmath>

#include "layout/layout_document.h"
#include "layout/phy_pages.h"
#include "model/core/border_styles.h"
#include "model/document/log_document.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {

bool BorderDrawn(const TQuarnDocPropBorder* ABorder) {
  return ABorder && ABorder->Style() != stbNil && ABorder->Style() != stbNone;
}

TQuarnLogPara* ParaAt(const TQuarnLogPara* APara, int32_t AStep) {
  TQuarnLogParas* list = APara ? APara->Paras() : nullptr;
  if (!list) return nullptr;
  const int32_t i = APara->Index() + AStep;
  if (i < 0 || i >= list->Count()) return nullptr;
  TQuarnLogParaItem* item = list->GetItems(i);
  return item && item->Type_() == alptPara ? item->AsPara() : nullptr;
}

bool Near(double A, double B) { return std::fabs(A - B) < 0.01; }

}  // namespace

TQuarnLogPara* QuarnParaBefore(const TQuarnLogPara* APara) { return ParaAt(APara, -1); }
TQuarnLogPara* QuarnParaAfter(const TQuarnLogPara* APara) { return ParaAt(APara, 1); }

bool QuarnBordersJoin(const TQuarnLogPara* AUpper, const TQuarnLogPara* ALower) {
  if (!AUpper || !ALower || AUpper->SEP() || QuarnParaAfter(AUpper) != ALower) return false;
  const TQuarnParaData* a = AUpper->Rows()->ParaData();
  const TQuarnParaData* b = ALower->Rows()->ParaData();
  if (!a || !b || !a->Borders() || !b->Borders()) return false;
  bool drawn = false;
  for (int32_t side = 0; side < 4; ++side) {
    const TQuarnDocPropBorder* x = a->Borders()->Side(side);
    const TQuarnDocPropBorder* y = b->Borders()->Side(side);
    const bool dx = BorderDrawn(x), dy = BorderDrawn(y);
    if (dx != dy || (dx && !x->Equal(y))) return false;
    drawn = drawn || dx;
  }
  return drawn && Near(a->IndentLeft() - a->IndentHanging(), b->IndentLeft() - b->IndentHanging()) &&
         Near(a->IndentRight(), b->IndentRight());
}

double QuarnFrameHeight(const TQuarnLogPara* APara, bool& AExact) {
  AExact = false;
  const TQuarnParaFrame* f = APara ? APara->Frame() : nullptr;
  if (!f || f->DropCap != 0 || f->H == TQuarnParaFrame::NotSet || f->H <= 0) return 0;
  constexpr int32_t kRuleExact = 1;
  AExact = f->HRule == kRuleExact;
  return std::min(f->H / 20.0, 1e5);
}

namespace {

bool SameFrame(const TQuarnParaFrame* A, const TQuarnParaFrame* B) {
  return A && B && A->DropCap == B->DropCap && A->Lines == B->Lines && A->W == B->W && A->H == B->H &&
         A->VSpace == B->VSpace && A->HSpace == B->HSpace && A->Wrap == B->Wrap && A->HAnchor == B->HAnchor &&
         A->VAnchor == B->VAnchor && A->X == B->X && A->XAlign == B->XAlign && A->Y == B->Y &&
         A->YAlign == B->YAlign && A->HRule == B->HRule;
}

bool TextAround(const TQuarnParaFrame* AFrame) {
  return AFrame->Wrap == kFrameWrapAround || AFrame->Wrap == kFrameWrapTight ||
         AFrame->Wrap == kFrameWrapThrough;
}

// A frame the file places down the page from the page or its margins (at a distance, or aligned).
bool PlacedFromPage(const TQuarnParaFrame* AFrame) {
  return AFrame->VAnchor != kFrameAnchorText &&
         (AFrame->Y != TQuarnParaFrame::NotSet || AFrame->YAlign != kFrameInline);
}

}  // namespace

bool QuarnLeftFrame(const TQuarnParaFrame* AFrame) {
  return AFrame->XAlign == kFrameLeft && (AFrame->X == TQuarnParaFrame::NotSet || AFrame->X == 0) &&
         (AFrame->HAnchor == kFrameAnchorText || AFrame->HAnchor == kFrameAnchorMargin);
}

bool QuarnOutOfFlowFrame(const TQuarnLogPara* APara) {
  const TQuarnParaFrame* f = APara ? APara->Frame() : nullptr;
  if (!f || f->DropCap != 0 || !APara->Rows()->ParaData()) return false;
  if (!TextAround(f)) return false;
  const TQuarnLogPara* next = QuarnParaAfter(APara);
  const TQuarnLogPara* before = QuarnParaBefore(APara);
  // A frame of several paragraphs, or one placed from the page or its margins, is a placed frame
  // (QuarnPlacedFrame): its paragraphs stand one under the other where it is placed, which this
  // way of standing each at the top of the paragraph after it cannot give them.
  if (f->XAlign == kFrameCentred || f->XAlign == kFrameRight)
    return next != nullptr && !SameFrame(next->Frame(), f) && !(before && SameFrame(before->Frame(), f)) &&
           !PlacedFromPage(f);
  if (!QuarnLeftFrame(f) || f->W == TQuarnParaFrame::NotSet || f->W <= 0) return false;
  // Paragraphs framed alike form one frame, which stays in the flow unless it is placed. (Beside
  // a frame as wide as its column no piece of a line is wide enough, so the text goes on below
  // it.)
  return next && !next->Frame() && !(before && before->Frame());
}

namespace {

// A frame longer than this many paragraphs is a damaged file's: its walk stops there.
constexpr int32_t kMaxFrameParas = 4096;

}  // namespace

bool QuarnPlacedFrame(const TQuarnLogPara* APara) {
  const TQuarnParaFrame* f = APara ? APara->Frame() : nullptr;
  if (!f || f->DropCap != 0 || !APara->Rows()->ParaData()) return false;
  // Without a place down the page the frame stands in the flow, where its paragraph is; one of
  // several paragraphs at the right or the centre that text runs around and more of its list
  // follows stands there out of the flow, beside the text after it, as one of a single paragraph
  // does (QuarnOutOfFlowFrame).
  if (f->Y == TQuarnParaFrame::NotSet && f->YAlign == kFrameInline) {
    if ((f->XAlign != kFrameRight && f->XAlign != kFrameCentred) || !TextAround(f)) return false;
    const TQuarnLogPara* first = QuarnFrameFirst(APara);
    const TQuarnLogPara* last = QuarnFrameLast(first);
    if (first == last || !QuarnParaAfter(last)) return false;
  }
  // One placed from its paragraph at the left edge stands in the flow as well (or beside it).
  if (f->VAnchor == kFrameAnchorText && QuarnLeftFrame(f)) return false;
  // Each paragraph of a frame tells the same: a frame is placed whole or not at all.
  return !QuarnOutOfFlowFrame(QuarnFrameFirst(APara));
}

bool QuarnStoryPlacedFrame(TQuarnLayoutDocument* ADoc, const TQuarnLogPara* APara) {
  if (!ADoc || !APara || !APara->Frame() || APara->Cell() || !ADoc->LayoutModel() ||
      APara->Paras() != ADoc->LayoutModel()->Paras())
    return false;
  const TQuarnPhyPages* pages = ADoc->LayoutPages();
  const bool story = ADoc->LayoutMain() == ADoc ||
                     (pages && (pages->DocType() == aldtHeader || pages->DocType() == aldtFooter));
  return story && QuarnPlacedFrame(APara);
}

TQuarnLogPara* QuarnFrameFirst(const TQuarnLogPara* APara) {
  auto* p = const_cast<TQuarnLogPara*>(APara);
  for (int32_t i = 0; p && i < kMaxFrameParas; ++i) {
    TQuarnLogPara* before = QuarnParaBefore(p);
    if (!before || !SameFrame(before->Frame(), p->Frame())) break;
    p = before;
  }
  return p;
}

TQuarnLogPara* QuarnFrameLast(const TQuarnLogPara* APara) {
  auto* p = const_cast<TQuarnLogPara*>(APara);
  for (int32_t i = 0; p && i < kMaxFrameParas; ++i) {
    TQuarnLogPara* after = QuarnParaAfter(p);
    if (!after || !SameFrame(after->Frame(), p->Frame())) break;
    p = after;
  }
  return p;
}

double QuarnFrameWidthPix(const TQuarnLogPara* AFirst, double APixPerPt) {
  const TQuarnParaFrame* f = AFirst ? AFirst->Frame() : nullptr;
  if (!f) return 0;
  if (f->W != TQuarnParaFrame::NotSet && f->W > 0) return std::min(f->W / 20.0, 1e5) * APixPerPt;
  double w = 0;
  const TQuarnLogPara* p = AFirst;
  for (int32_t i = 0; p && i < kMaxFrameParas; ++i) {
    for (const TQuarnPhyRow* r : *p->Rows()) w = std::max(w, double(r->Width()));
    TQuarnLogPara* after = QuarnParaAfter(p);
    p = after && SameFrame(after->Frame(), f) ? after : nullptr;
  }
  return std::isfinite(w) ? w : 0.0;
}

double QuarnFrameLeftPix(const TQuarnParaFrame* AFrame, const TQuarnSEP* ASEP, double AColumn, double AWidth,
                         double APixPerPt) {
  // The stretch the frame is placed in: the column, the room between the margins, or the page.
  double left = 0, span = AColumn;
  if (ASEP && AFrame->HAnchor != kFrameAnchorText) {
    const double margL = ASEP->GetTextMargLeft(), pageW = ASEP->GetPageWidth();
    if (AFrame->HAnchor == kFrameAnchorPage) {
      left = -margL * APixPerPt;
      span = pageW * APixPerPt;
    } else {
      span = (pageW - margL - ASEP->GetTextMargRight()) * APixPerPt;
    }
  }
  // An alignment stands instead of a distance; left (the file's default) leaves the distance.
  double x = left;
  switch (AFrame->XAlign) {
    case kFrameCentred:
      x = left + (span - AWidth) / 2;
      break;
    case kFrameRight:
    case kFrameOutside:
      x = left + span - AWidth;
      break;
    case kFrameInside:
      break;
    default:
      if (AFrame->X != TQuarnParaFrame::NotSet)
        x = left + std::clamp(AFrame->X / 20.0, -1e5, 1e5) * APixPerPt;
      break;
  }
  return std::isfinite(x) ? x : 0.0;
}

double QuarnSizedOutOfFlowLeftPix(const TQuarnLogPara* APara, const TQuarnSEP* ASEP, double AColumn,
                                  double APixPerPt) {
  const TQuarnParaFrame* f = APara ? APara->Frame() : nullptr;
  if (!f || APara->Cell() || !QuarnOutOfFlowFrame(APara) ||
      (f->XAlign != kFrameRight && f->XAlign != kFrameCentred))
    return -1;
  const double w = QuarnFrameWidthPix(APara, APixPerPt);
  if (f->W == TQuarnParaFrame::NotSet || f->W <= 0 || !(w < AColumn)) return -1;
  return std::max(0.0, QuarnFrameLeftPix(f, ASEP, AColumn, w, APixPerPt));
}

}  // namespace quarn
