// The document of the editing benchmarks: N paragraphs of one sentence, the caret at character
// 10 of the middle one.
#pragma once

#include <memory>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/text/log_paras.h"

namespace quarn_bench {

inline std::unique_ptr<quarn::TQuarnLogDocEditor> MakeEditorDoc(quarn::TQuarnErrorManager& AErrors,
                                                                int64_t AParas) {
  using namespace quarn;
  auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &AErrors, nullptr);
  doc->BeginUpdate();
  for (int64_t i = 0; i < AParas; ++i) doc->AppendPara(u"The quick brown fox jumps over the lazy dog.");
  doc->EndUpdate();
  TQuarnLogPara* mid = doc->Paras()->GetParas(static_cast<int32_t>(AParas / 2));
  doc->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(mid, 10)));
  return doc;
}

}  // namespace quarn_bench
