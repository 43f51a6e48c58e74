#include "layout/para_borders.h"

#include <algorithm>
#include <cmath>

#include "model/core/border_styles.h"
#include "model/props/pap.h"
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

}  // namespace quarn
