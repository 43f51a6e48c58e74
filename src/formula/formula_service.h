// The formula engine as the document model's formula service: formula fields of a document are
// evaluated by a TXLSFormulaEvaluator over an empty workbook facade.
#pragma once

#include <memory>

#include "base/ustring.h"
#include "formula/formula_types.h"
#include "model/document/seams.h"

namespace quarn {

class TXLSFormulaService : public TQuarnFormulaService {
 public:
  std::unique_ptr<TQuarnFormulaContext> CreateContext(TQuarnErrorManager* AErrors) override;
};

// Installs the engine as the model's formula service (once; later calls change nothing) and
// removes it again. Hosts call these at start-up and shut-down.
void XLSInstallFormulaService();
void XLSUninstallFormulaService();

// Compiles a formula field's formula ("=1+2" or "1+2": a leading "=" is passed over) into byte
// code for TQuarnFormulaField::SetPtgs, reporting problems to AErrors; true when it compiled.
bool XLSCompileFormula(const UString& AFormula, TXLSPtgsBlock& APtgs, TQuarnErrorManager* AErrors);

}  // namespace quarn
