// A logical position: a paragraph and a 1-based character position in it. Ordering across
// nested tables and the moves of a position come with the positions' own work; this holds
// what the paragraph lists need to take positions as arguments.
#pragma once
#include <cstdint>
#include "model/model_fwd.h"

namespace quarn {

class TQuarnLogPos {
 public:
  TQuarnLogPos() = default;
  TQuarnLogPos(TQuarnLogPara* APara, int32_t ACharPos) { Assign(APara, ACharPos); }
  virtual ~TQuarnLogPos() = default;

  // Raises "Invalid char pos" for a value of 0 or less.
  virtual void SetCharPos(int32_t AValue);
  virtual int32_t EndOfParaPos() const;

  void Clear() {
    FPara = nullptr;
    FCharPos = 1;
  }
  void Invalidate() { Clear(); }
  bool Valid() const;
  bool Assigned() const { return FPara != nullptr; }
  void Assign(const TQuarnLogPos* ALP) {
    FPara = ALP->FPara;
    FCharPos = ALP->FCharPos;
  }
  void Assign(TQuarnLogPara* APara) { Assign(APara, 1); }
  void Assign(TQuarnLogPara* APara, int32_t ACP);
  void Assign(TQuarnLogPara* APara, const TQuarnCharRun* ACR);
  void AssignEnd(TQuarnLogPara* APara);
  void AssignEnd(TQuarnLogPara* APara, const TQuarnCharRun* ACR);

  bool CPIsAtBOP() const { return FCharPos == 1; }
  bool CPIsAtEOP() const { return FCharPos == EndOfParaPos(); }
  bool IsAtEndOfPara() const { return CPIsAtEOP(); }

  int32_t CharPos() const { return FCharPos; }
  TQuarnLogPara* Para() const { return FPara; }
  void SetPara(TQuarnLogPara* APara) { FPara = APara; }
  bool ParaChanged() const { return FParaChanged; }
  void SetParaChanged(bool v) { FParaChanged = v; }

 protected:
  int32_t FCharPos = 1;
  TQuarnLogPara* FPara = nullptr;
  bool FParaChanged = true;
};

}  // namespace quarn
