// The report's formula objects: a manager holding the workbook facade and the evaluator the
// report answers names and functions for, compiled formulas with their current and previous
// result, formula lists, and the character-property formulas of a field.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/no_copy.h"
#include "base/ustring.h"
#include "formula/evaluator.h"
#include "formula/formula_types.h"
#include "formula/formula_value.h"
#include "formula/xc12_manager.h"
#include "model/props/prop_list.h"

namespace quarn {

class TQuarnErrorManager;
class TQuarnCharRun;
class TQuarnCHP;
class TQuarnCHPX;

// Typographic double quotes (U+201C, U+201D) become plain ones: a formula typed in a word
// processor gets both, and only the plain quote delimits a text in a formula.
void QuarnStraightenFormulaQuotes(UString& AText);

class TQuarnReportFmlaManager {
 public:
  explicit TQuarnReportFmlaManager(TQuarnErrorManager* AErrors);
  QUARN_NO_COPY(TQuarnReportFmlaManager);

  // Where a formula problem came from: the error manager's text of the problem (its index in the
  // manager's text list when it was recorded), the formula and the band that holds it. The error
  // manager words most formula errors as a bare number, so a host needs these to say where to
  // look.
  struct TProblem {
    int32_t TextIndex = 0;
    UString Text;
    UString Formula;
    UString Band;
  };

  // Empties the post-process stack and the problems noted.
  void Clear() {
    FPostProcess.clear();
    FProblems.clear();
  }

  // The texts recorded from AFromIndex on came from AFormula: each is noted with the band the
  // band-name source gives (the band being analysed or printed).
  void NoteProblems(int32_t AFromIndex, const UString& AFormula);
  const std::vector<TProblem>& Problems() const { return FProblems; }
  void SetBandNameSource(std::function<UString()> ASource) { FBandName = std::move(ASource); }

  TXc12Manager* Xc12Manager() const { return FXc12Manager.get(); }
  TXLSFormulaEvaluator* Evaluator() const { return FEvaluator.get(); }
  TQuarnErrorManager* Errors() const { return FErrors; }
  // Output runs whose text holds the page-count placeholder; the runs are not owned.
  std::vector<TQuarnCharRun*>& PostProcess() { return FPostProcess; }
  const UString& CurrFormula() const { return FCurrFormula; }
  void SetCurrFormula(const UString& AValue) { FCurrFormula = AValue; }
  // Set while an exception of the host (its event, a data set, a band printed by a formula)
  // travels out of an evaluation: such exceptions propagate, while the engine's own refusals
  // of byte code become an error value.
  bool HostException() const { return FHostException; }
  void SetHostException(bool AValue) { FHostException = AValue; }

 private:
  TQuarnErrorManager* FErrors;  // not owned
  std::unique_ptr<TXc12Manager> FXc12Manager;
  std::unique_ptr<TXLSFormulaEvaluator> FEvaluator;
  std::vector<TQuarnCharRun*> FPostProcess;
  UString FCurrFormula;
  bool FHostException = false;
  std::vector<TProblem> FProblems;
  std::function<UString()> FBandName;
};

class TQuarnReportFormula {
 public:
  TQuarnReportFormula(TQuarnReportFmlaManager* AManager, const UString& AFormula);

  // Trims the text, drops a leading '=', straightens quotes and compiles it (strict syntax);
  // compilation problems go to the manager's error manager. True when it compiled.
  bool SetFormula(const UString& AText);
  const TXLSFormulaValue& Evaluate();
  // The new result differs from the previous one in kind or by value (texts ignoring case).
  bool ResChanged() const;

  const UString& Formula() const { return FFormula; }
  const TXLSFormulaValue& EvalRes() const { return FEvalRes; }
  bool Compiled() const { return !FPtgs.empty(); }

 private:
  TQuarnReportFmlaManager* FManager;  // not owned
  UString FFormula;
  TXLSPtgsBlock FPtgs;
  TXLSFormulaValue FEvalRes;
  TXLSFormulaValue FPrevRes;
};

// Slots may be empty.
class TQuarnReportFormulaList {
 public:
  explicit TQuarnReportFormulaList(TQuarnReportFmlaManager* AManager) : FManager(AManager) {}
  TQuarnReportFormula* Add(const UString& AFormula);
  void AddNil() { FItems.emplace_back(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TQuarnReportFormula* Items(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  void SetItems(int32_t AIndex, std::unique_ptr<TQuarnReportFormula> AFormula) {
    FItems.at(static_cast<size_t>(AIndex)) = std::move(AFormula);
  }
  void Clear() { FItems.clear(); }

 private:
  TQuarnReportFmlaManager* FManager;
  std::vector<std::unique_ptr<TQuarnReportFormula>> FItems;
};

// Character-property formulas, one slot per character property id.
class TQuarnReportCHPX {
 public:
  TQuarnReportCHPX(TQuarnErrorManager* AErrors, TQuarnReportFmlaManager* AManager);
  // Creates the formula of the slot or compiles the new text into it.
  void SetFormula(TQuarnChpId AId, const UString& AFormula);
  TQuarnReportFormula* Formula(TQuarnChpId AId) const { return FFormulas.Items(AId); }
  // Evaluates every formula in slot order and sets the properties its result's kind allows.
  void Calculate(TQuarnCHPX* ACHPX);

 private:
  TQuarnErrorManager* FErrors;  // not owned
  TQuarnReportFmlaManager* FManager;
  TQuarnReportFormulaList FFormulas;
};

}  // namespace quarn
