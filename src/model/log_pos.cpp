// Logical positions: the parts the paragraph lists rely on.
#include "model/log_pos.h"

#include "base/exception.h"
#include "model/log_para.h"

namespace quarn {

void TQuarnLogPos::SetCharPos(int32_t AValue) {
  if (AValue <= 0) throw Exception("Invalid char pos");
  FCharPos = AValue;
}

int32_t TQuarnLogPos::EndOfParaPos() const { return FPara ? FPara->EndOfParaPos() : 0; }

bool TQuarnLogPos::Valid() const { return FPara && FCharPos >= 1 && FCharPos <= FPara->EndOfParaPos(); }

void TQuarnLogPos::Assign(TQuarnLogPara* APara, int32_t ACP) {
  FPara = APara;
  SetCharPos(ACP);
}

void TQuarnLogPos::Assign(TQuarnLogPara* APara, const TQuarnCharRun* ACR) {
  FPara = APara;
  FCharPos = ACR ? ACR->StartPos() : 1;
}

void TQuarnLogPos::AssignEnd(TQuarnLogPara* APara) {
  FPara = APara;
  FCharPos = APara ? APara->EndOfParaPos() : 1;
  if (FCharPos < 1) FCharPos = 1;
}

void TQuarnLogPos::AssignEnd(TQuarnLogPara* APara, const TQuarnCharRun* ACR) {
  FPara = APara;
  FCharPos = ACR ? ACR->EndPos() : 1;
}

}  // namespace quarn
