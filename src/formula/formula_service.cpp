/*
 * Runs the formula fields of a document through the spreadsheet engine: text is compiled to byte
 * code, the byte code is evaluated, and the value is reduced to a typed result that a number mask
 * can format. A context keeps one error manager, workbook manager and evaluator for its whole
 * life, while the free compile function builds short-lived ones for its call. Errors are forwarded
 * through a raw pointer to the caller's manager, which must outlive the context.
 */
#include "formula/formula_service.h"

#include "base/exception.h"
#include "formula/encoder.h"
#include "formula/evaluator.h"
#include "formula/number_format.h"
#include "formula/xc12_manager.h"
#include "model/core/quarn_errors.h"

namespace quarn {

namespace {

// The engine reports to a manager of its own; what it records goes on to the document's
// manager under the same number.
void ForwardErrors(TXLSErrorManager& ALocal, TQuarnErrorManager* ATarget) {
  if (!ATarget) return;
  ALocal.SetOnError([ATarget](void*, TQuarnErrorLevel ALevel, int32_t ANumber, const UString& AText) {
    switch (ALevel) {
      case aelError:
        ATarget->Error(AText, ANumber);
        break;
      case aelWarning:
        ATarget->Warning(AText, ANumber);
        break;
      case aelHint:
        ATarget->Hint(AText, ANumber);
        break;
      case aelFatal:
        ATarget->Fatal(AText, ANumber);
        break;
      default:
        break;
    }
  });
}

// Skips leading blanks and control characters, then one "=": " =1+2" is encoded as "1+2", while in
// "==1" the second "=" still reaches the encoder.
bool CompileWith(TXc12Manager& AManager, const UString& AFormula, TXLSPtgsBlock& APtgs) {
  UStringView f = AFormula;
  while (!f.empty() && f.front() <= u' ') f.remove_prefix(1);
  if (!f.empty() && f.front() == u'=') f.remove_prefix(1);
  return XLSEncodeFormula(&AManager, UString(f), APtgs, true);
}

class TXLSFormulaContext : public TQuarnFormulaContext {
 public:
  explicit TXLSFormulaContext(TQuarnErrorManager* AErrors) { ForwardErrors(FErrors, AErrors); }

  bool Compile(const UString& AFormula, std::vector<uint8_t>& APtgs) override {
    return CompileWith(FManager, AFormula, APtgs);
  }

  bool Evaluate(const std::vector<uint8_t>& APtgs, TQuarnFormulaResult& AResult) override {
    TXLSFormulaValue v;
    try {
      v = FEval.Evaluate(0, 0, 0, APtgs.data(), static_cast<int32_t>(APtgs.size()));
    } catch (const Exception&) {
      return false;  // byte code the engine cannot run: the field keeps its text
    }
    // Reset only after the evaluation succeeded, so a false return leaves the caller's result as
    // it was.
    AResult = TQuarnFormulaResult();
    UString text;
    // Called for its error code, not for the text, which is dropped; errUnknown here means that
    // there was no error.
    const TXc12CellError e = FEval.Stack().GetAsString(v, text);
    if (e != errUnknown) {
      AResult.Type = afrtError;
      AResult.Text.assign(Xc12CellErrorNames[e <= errGettingData ? e : errUnknown]);
      return true;
    }
    TXLSFormulaValue cell;
    FEval.Stack().Resolve(v, cell);
    switch (cell.ValType) {
      case xfvtFloat:
        AResult.Type = afrtFloat;
        AResult.Number = cell.vFloat;
        break;
      case xfvtBoolean:
        AResult.Type = afrtBoolean;
        AResult.Boolean = cell.vBool();
        break;
      case xfvtString:
        AResult.Type = afrtString;
        AResult.Text = cell.vStr;
        break;
      default:
        AResult.Type = afrtEmpty;
        break;
    }
    return true;
  }

  // Numbers show through the field's number-format mask; a mask is parsed once per context and
  // reused while the fields that follow carry the same one.
  UString FormatResult(const TQuarnFormulaResult& AValue, const UString& AMask) const override {
    if (AValue.Type != afrtFloat || AMask.empty()) return TQuarnFormulaContext::FormatResult(AValue, AMask);
    try {
      if (!FMaskParsed || FMask.Mask() != AMask) {
        // Cleared before SetMask, because a throw there must not leave the flag vouching for a
        // half-set mask; the next call then parses again.
        FMaskParsed = false;
        FMask.SetMask(AMask);
        FMaskParsed = true;
      }
    } catch (const Exception&) {
      return TQuarnFormulaContext::FormatResult(AValue, AMask);  // an over-long mask
    }
    return FMask.FormatNumber(AValue.Number);
  }

 private:
  // The order of these three members matters: FManager takes the address of FErrors and FEval that
  // of FManager, so they are built in this order and destroyed in reverse.
  TXLSErrorManager FErrors;
  TXc12Manager FManager{&FErrors};
  TXLSFormulaEvaluator FEval{&FManager};
  // The last field mask, parsed.
  mutable TExcelMask FMask;
  mutable bool FMaskParsed = false;
};

TXLSFormulaService* g_Service = nullptr;

}  // namespace

std::unique_ptr<TQuarnFormulaContext> TXLSFormulaService::CreateContext(TQuarnErrorManager* AErrors) {
  return std::make_unique<TXLSFormulaContext>(AErrors);
}

void XLSInstallFormulaService() {
  if (!g_Service) g_Service = new TXLSFormulaService;
  QuarnSetFormulaService(g_Service);
}

void XLSUninstallFormulaService() {
  // Unregisters before the delete so that the model keeps no dangling pointer, and leaves a
  // service that someone else has installed in place.
  if (QuarnFormulaService() == g_Service) QuarnSetFormulaService(nullptr);
  delete g_Service;
  g_Service = nullptr;
}

bool XLSCompileFormula(const UString& AFormula, TXLSPtgsBlock& APtgs, TQuarnErrorManager* AErrors) {
  TXLSErrorManager local;
  ForwardErrors(local, AErrors);
  TXc12Manager manager(&local);
  return CompileWith(manager, AFormula, APtgs);
}

}  // namespace quarn
