// The character and paragraph formatting dialogs: "Select font" fills a character property list,
// "Paragraph" edits paragraph properties and "Tabs" the tab stops of the selected paragraphs.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnCHPX;
class TQuarnPAPX;
class TQuarnDOP;
class TQuarnEditor;
class TQuarnLogDocEditor;
class TQuarnLogPara;
class TQuarnSysOptions;
class TQuarnTabStop;
}  // namespace quarn

namespace quarn::ui {

class TfrmSelectFont : public TQuarnDialogForm {
 public:
  TfrmSelectFont();
  // Shows AShown (ACHPX when null) and on OK writes into ACHPX the values of the controls the user
  // changed, and only those; true on OK.
  bool Execute(TQuarnCHPX* ACHPX, const TQuarnCHPX* AShown = nullptr);

 private:
  void SearchChange();
  void Show(const TQuarnCHPX* ACHPX);
  void Save(TQuarnCHPX* ACHPX) const;
  struct TShown {
    int32_t FontIndex = -1;
    bool Bold = false, Italic = false, Strike = false;
    int32_t Underline = 0;
    int32_t SizeIndex = -1;
    uint32_t Color = 0;
    bool AutoColor = true;
  } FShown;
};

// The font action: shows the caret's character properties and applies the changed ones to the
// selection as one editor command. True on OK.
bool ExecuteFontAction(TQuarnEditor* AEditor);

class TfrmQuarnParaProps : public TQuarnDialogForm {
 public:
  TfrmQuarnParaProps();
  // Edits the paragraphs of the first selection (or the caret's), in reading order; the first
  // paragraph's values are written to all of them. True on OK.
  bool Execute(TQuarnLogDocEditor* ADoc);
  // Edits one paragraph property list (a style's). True on OK.
  bool Execute(TQuarnPAPX* APAPX);
  TQuarnLogPara* Para1() const { return FPara1; }
  TQuarnLogPara* Para2() const { return FPara2; }

 protected:
  bool CanCloseOk() override;

 private:
  void Setup(const TQuarnPAPX* APAPX);
  void Save(TQuarnPAPX* APAPX) const;
  void LineSpacingChange();
  void ShowNumber(const char16_t* AEdit, double AValue, const UString& AText);
  double FieldValue(const TNumberField& AField) const;
  std::map<UString, std::pair<UString, double>> FShown;
  std::vector<TNumberField> Fields() const;
  UString FSuffix = u"pt";
  TQuarnLogPara* FPara1 = nullptr;
  TQuarnLogPara* FPara2 = nullptr;
};

class TfrmQuarnTabs : public TQuarnDialogForm {
 public:
  static constexpr int32_t kMaxTabs = 1000;
  TfrmQuarnTabs();
  ~TfrmQuarnTabs() override;
  // Edits the tab stops common to the selected paragraphs. True on OK.
  bool Execute(TQuarnSysOptions* AOptions, TQuarnDOP* ADOP, TQuarnLogDocEditor* ADoc);
  // The listed tab stops (owned copies), in list order.
  int32_t TabCount() const { return int32_t(FTabs.size()); }
  const TQuarnTabStop* Tab(int32_t AIndex) const { return FTabs[size_t(AIndex)].get(); }

 private:
  void Fill();
  void Refill(const TQuarnTabStop* ASelect);
  void Save();
  void TabsClick();
  void AlignmentClick();
  void LeaderClick();
  void SetClick();
  void ClearClick();
  void ClearAllClick();
  TQuarnSysOptDistUnit Unit() const;
  TQuarnSysOptions* FOptions = nullptr;
  TQuarnLogPara* FPara1 = nullptr;
  TQuarnLogPara* FPara2 = nullptr;
  std::vector<std::unique_ptr<TQuarnTabStop>> FTabs;
  bool FFilling = false;
};

}  // namespace quarn::ui
