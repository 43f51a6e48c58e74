// The writer control's rulers: creating and removing them, their page geometry, zoom, indents,
// tabs and table cells from the document at the caret, ruler drags turned into editor commands or
// section changes, and the dotted guide line while an item is dragged. The rulers work in
// centimetres; the document in points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/row_editor.h"
#include "editor/selections.h"
#include "editor/spell_check.h"
#include "layout/gdi.h"
#include "layout/phy_pages.h"
#include "model/core/sys_options.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "model/text/tables.h"
#include "platform/gdi_win.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace quarn {

using namespace ui;

namespace {

TExtended RulerCm(double APoints) { return TExtended(APoints) / 72 * 2.54L; }
double RulerPt(TExtended ACm) { return double(ACm / 2.54L * 72); }

TRulerUnits UnitsOf(TQuarnSysOptDistUnit AUnit) {
  switch (AUnit) {
    case asoduPoints:
      return ruPoints;
    case asoduMillimeters:
      return ruMillimeters;
    case asoduInches:
      return ruInches;
    case asoduPicas:
      return ruPicas;
    default:
      return ruCentimeters;
  }
}

bool RulerAlign(TQuarnTabStopAlignment AAlign, TTabAlign& AResult) {
  switch (AAlign) {
    case atsaLeft:
      AResult = taLeftAlign;
      return true;
    case atsaCenter:
      AResult = taCenterAlign;
      return true;
    case atsaRight:
      AResult = taRightAlign;
      return true;
    case atsaDecimal:
      AResult = taDecimalAlign;
      return true;
    default:
      return false;
  }
}

TQuarnTabStopAlignment DocAlign(TTabAlign AAlign) {
  switch (AAlign) {
    case taCenterAlign:
      return atsaCenter;
    case taRightAlign:
      return atsaRight;
    case taDecimalAlign:
      return atsaDecimal;
    default:
      return atsaLeft;
  }
}

int32_t RoundPix(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  return os::toolkit::ClampCoord(std::llround(std::clamp(AValue, -1e12, 1e12)));
}

}  // namespace

void TQuarnWriter::FreeRulers() {
  if (!FHRuler) return;
  FHRuler->RemoveFreeNotification(FHRulerNotify);
  FVRuler->RemoveFreeNotification(FVRulerNotify);
  delete FHRuler;
  delete FVRuler;
  FHRuler = nullptr;
  FVRuler = nullptr;
}

void TQuarnWriter::SetRulersVisible(bool AValue) {
  if (!AValue && FHRuler) {
    FreeRulers();
    SetGutters(0, 0);
  } else if (AValue && !FHRuler && !DesignMode()) {
    TComponent* owner = Owner() ? Owner() : this;
    FHRuler = new TRuler(owner);
    FVRuler = new TVRuler(owner);
    // Freed by their owner first (newest first): the control forgets them.
    FHRulerNotify = FHRuler->AddFreeNotification([this] {
      FHRuler = nullptr;
      if (FVRuler) {
        FVRuler->RemoveFreeNotification(FVRulerNotify);
        FVRuler = nullptr;
      }
    });
    FVRulerNotify = FVRuler->AddFreeNotification([this] {
      FVRuler = nullptr;
      if (FHRuler) {
        FHRuler->RemoveFreeNotification(FHRulerNotify);
        FHRuler = nullptr;
      }
    });
    const TRulerUnits units = UnitsOf(FSysOptions ? FSysOptions->Units() : asoduCentimeters);
    for (TCustomRuler* r : {static_cast<TCustomRuler*>(FHRuler), static_cast<TCustomRuler*>(FVRuler)}) {
      r->SetFlat(true);
      r->SetUnitsDisplay(units);
      // The page comes from the document, never from the printer's paper.
      TRulerOptions options = r->Options();
      options.Exclude(roUseDefaultPrinterWidth).Exclude(roAutoUpdatePrinterWidth);
      r->SetOptions(options);
    }
    FVRuler->SetRulerType(rtVertical);
    TMarginSettings margins = FVRuler->MarginSettings();
    margins.DragCursor = os::toolkit::crSizeNS;
    FVRuler->SetMarginSettings(margins);
    FHRuler->OnRulerItemSelect = [this](TDragInfo& AInfo, int32_t AX) { HRulerItemSelect(AInfo, AX); };
    FHRuler->OnRulerItemMove = [this](TDragInfo&, int32_t AX, bool) { RulerItemMove(true, AX); };
    FHRuler->OnRulerItemRelease = [this](TDragInfo& AInfo) { HRulerItemRelease(AInfo); };
    FVRuler->OnRulerItemSelect = [this](TDragInfo&, int32_t AY) { RulerItemMove(false, AY); };
    FVRuler->OnRulerItemMove = [this](TDragInfo&, int32_t AY, bool) { RulerItemMove(false, AY); };
    FVRuler->OnRulerItemRelease = [this](TDragInfo& AInfo) { VRulerItemRelease(AInfo); };
    FHRuler->SetParent(this);
    FVRuler->SetParent(this);
    FHRuler->SetAlign(os::toolkit::alTop);
    FVRuler->SetAlign(os::toolkit::alLeft);
    SetGutters(FVRuler->Width(), FHRuler->Height());
  }
  if (FGDI && HasParent()) CalcAreas();
  if (FEditor) Invalidate();
}

void TQuarnWriter::SetupRuler() {
  if (TQuarnPhyPage* page = CaretPage()) SetupRuler(page);
}

void TQuarnWriter::SetupRuler(TQuarnPhyPage* APage) {
  if (!FHRuler || !FEditor || !APage) return;
  // The rulers show the section the caret (or the selection's start) is in, the one their
  // margin grips change.
  TQuarnLogDocEditor* doc = FEditor->MainDoc();
  const std::vector<TQuarnSEP*> sections = doc->SelectedSections();
  const TQuarnSEP* sep = sections.empty() ? doc->SEP() : sections.front();
  if (!sep) return;
  // Away from 100 % the markers must sit where the page is drawn: the rulers take the surface's
  // zoom and its unzoomed resolution.
  const double zoom = TQuarnGDIWin::ClampZoom(FGDI->Zoom());
  const int32_t zoomPercent = std::clamp(int32_t(std::lround(zoom * 100)), 1, 10000);
  auto* win = dynamic_cast<TQuarnGDIWin*>(FGDI.get());
  const int32_t screenRes =
      std::max(1, win ? win->DevicePPIX() : int32_t(std::lround(FGDI->PixelsPerInchX() / zoom)));
  for (TCustomRuler* r : {static_cast<TCustomRuler*>(FHRuler), static_cast<TCustomRuler*>(FVRuler)}) {
    r->SetScreenRes(screenRes);
    r->SetZoom(zoomPercent);
    TRulerOptions options = r->Options();
    options.Include(roScaleRelativeToMargin);
    r->SetOptions(options);
  }
  FHRuler->SetPageWidth(RulerCm(sep->GetPageWidth()));
  // The ruler's margins are the text frame's, where the text stands: the left one takes the gutter.
  FHRuler->SetLeftMargin(RulerCm(sep->GetTextMargLeft()));
  FHRuler->SetRightMargin(RulerCm(sep->GetTextMargRight()));
  FHRuler->SetInset(RoundPix(APage->AbsX1()) + FLeftGutterSz);
  FVRuler->SetPageHeight(RulerCm(sep->GetPageHeight()));
  FVRuler->SetTopMargin(RulerCm(sep->GetMargTop()));
  FVRuler->SetBottomMargin(RulerCm(sep->GetMargBottom()));
  FVRuler->SetInset(RoundPix(APage->AbsY1()));
  FVRuler->TableEditor().DragCursor = os::toolkit::crVSplit;

  TQuarnLogPara* para = FEditor->FocusDoc()->CaretPos()->Para();
  TQuarnPAPX* pap = para ? para->PAPX() : nullptr;
  if (!pap) return;
  // The ruler's left indent is measured from its first indent.
  const double left = pap->IndentLeft(), hanging = pap->IndentHanging(), first = pap->IndentFirstLine();
  if (hanging != 0) {
    FHRuler->SetFirstIndent(RulerCm(left - hanging));
    FHRuler->SetLeftIndent(RulerCm(hanging));
  } else {
    FHRuler->SetFirstIndent(RulerCm(left + first));
    FHRuler->SetLeftIndent(RulerCm(-first));
  }
  FHRuler->SetRightIndent(RulerCm(pap->IndentRight()));
}

void TQuarnWriter::UpdateRuler() {
  if (!FHRuler || !FEditor) return;
  TRulerTableEditor& htable = FHRuler->TableEditor();
  TRulerTableEditor& vtable = FVRuler->TableEditor();
  FHRuler->Tabs().Clear();
  htable.SetCells({});
  vtable.SetRows({});
  TQuarnLogDocEditor* focus = FEditor->FocusDoc();
  TQuarnLogPara* para = focus->CaretPos()->Para();
  TQuarnTableCell* cell = para ? para->Cell() : nullptr;
  htable.SetActive(cell != nullptr);
  vtable.SetActive(htable.Active());
  if (cell && cell->Row() && cell->Row()->Table()) {
    TQuarnTableRow* row = cell->Row();
    TQuarnTable* table = row->Table();
    TQuarnTAPX* tap = table->TAPX();
    const double margLeft = tap ? tap->GetCellMargLeft() : 0;
    const double margTop = tap ? tap->GetCellMargTop() : 0;
    std::vector<TExtended> widths;
    TExtended rowWidth = 0;
    for (int32_t i = 0; i < row->Count(); ++i) {
      widths.push_back(RulerCm(row->GetCells(i)->GetWidth()));
      rowWidth += widths.back();
    }
    std::vector<TExtended> heights;
    TExtended tableHeight = 0;
    for (int32_t r = 0; r < table->Count(); ++r) {
      heights.push_back(RulerCm(table->GetRows(r)->GetHeight()));
      tableHeight += heights.back();
    }
    const int32_t cellIndex = row->IndexOf(cell);
    htable.SetTableLeft(RulerCm((tap ? tap->GetIndent() : 0) - margLeft));
    htable.SetCells(widths);
    htable.SetTableWidth(rowWidth);
    htable.SetCellPading(RulerCm(margLeft));
    htable.SetCellIndex(cellIndex);
    vtable.SetTableTop(RulerCm(margTop + table->YPos()));
    vtable.SetRows(heights);
    vtable.SetTableHeight(tableHeight);
    vtable.SetCellPading(RulerCm(margTop));
    vtable.SetCellIndex(cellIndex);
  }
  TQuarnTabStops tabs;
  focus->Selections()->GetEqualTabStops(&tabs);
  TTabs& rulerTabs = FHRuler->Tabs();
  rulerTabs.BeginUpdate();
  for (int32_t i = 0; i < tabs.Count(); ++i) {
    TQuarnTabStop* stop = tabs.GetItems(i);
    TTab* tab = rulerTabs.Add();
    if (!tab) break;  // the ruler's limit on tabs
    tab->SetPosition(RulerCm(stop->Position()));
    TTabAlign align;
    if (RulerAlign(stop->Alignment(), align)) tab->SetAlign(align);
  }
  rulerTabs.EndUpdate();
}

void TQuarnWriter::UpdateOptions() {
  if (!FSysOptions || !FEditor) return;
  LoadDictionaries();
  FSysOptions->SpellLanguages().Clear();
  FEditor->SpellChecker()->Dictionaries().FillStrings(FSysOptions->SpellLanguages());
  FSysOptions->SpellLanguages().Sort();
  if (FHRuler) {
    FHRuler->SetUnitsDisplay(UnitsOf(FSysOptions->Units()));
    FVRuler->SetUnitsDisplay(FHRuler->UnitsDisplay());
  }
}

void TQuarnWriter::LoadDictionaries() {
  if (!FSysOptions || !FEditor) return;
  FEditor->SpellChecker()->Dictionaries().Clear();
  FEditor->SpellChecker()->Dictionaries().AddAll(FSysOptions->SpellCheckerDictPath());
}

// --- ruler events ---------------------------------------------------------------------------------

void TQuarnWriter::HRulerItemSelect(TDragInfo& AInfo, int32_t AX) {
  if (!FHRuler || !FEditor) return;
  if (FCaret) FCaret->HideCaret();
  if (AInfo.Item == diTab && AInfo.Added && AInfo.Index >= 0 && AInfo.Index < FHRuler->Tabs().Count()) {
    TQuarnLogPara* para = FEditor->FocusDoc()->CaretPos()->Para();
    if (para) {
      TQuarnTabStops* stops = para->AddTabStops();
      TTab* tab = FHRuler->Tabs().Items(AInfo.Index);
      TQuarnTabStop* stop = stops->Insert(std::clamp(AInfo.Index, 0, stops->Count()));
      stop->SetPosition(RulerPt(tab->Position()));
      tab->SetTagObject(stop);
    }
  }
  DrawGuideLine(true, AX);
}

void TQuarnWriter::RulerItemMove(bool AHorizontal, int32_t APos) {
  if (!FHRuler || !FEditor) return;
  DrawGuideLine(AHorizontal, APos);
}

void TQuarnWriter::DrawGuideLine(bool AHorizontal, int32_t APos) {
  FEditor->MainDoc()->SetRepaint(true);
  FEditor->PaintPages(false);
  FGDI->SetPenColor(0x0000FF);
  FGDI->SetPenWidthF(1);
  FGDI->SetPenDotted(true);
  if (AHorizontal)
    FGDI->LineVert(0, FGDI->Height(), APos - FLeftGutterSz, 1);
  else
    FGDI->LineHoriz(0, FGDI->Width(), APos, 1);
  FGDI->SetPenDotted(false);
  // The surface holds the line now; the next paint of the pages takes it away.
  FSurfaceValid = true;
  TControl::Invalidate();
}

void TQuarnWriter::HRulerItemRelease(TDragInfo& AInfo) {
  if (!FHRuler || !FEditor) return;
  TRulerTableEditor& table = FHRuler->TableEditor();
  switch (AInfo.Item) {
    case diBorder:
      if (table.CellCount() > 0)
        FEditor->Command(oqcTableColWidth,
                         TQuarnCommandValue::IndexAndDouble(table.CellCount() - 1,
                                                            RulerPt(table.CellWidth(table.CellCount() - 1))));
      break;
    case diColumn:
      if (AInfo.Index >= 0 && AInfo.Index < table.CellCount())
        FEditor->Command(oqcTableColWidth, TQuarnCommandValue::IndexAndDouble(
                                               AInfo.Index, RulerPt(table.CellWidth(AInfo.Index))));
      break;
    case diIndent: {
      const double first = RulerPt(FHRuler->FirstIndent());
      const double left = RulerPt(FHRuler->LeftIndent());
      const double right = RulerPt(FHRuler->RightIndent());
      if (left >= 0) {
        FEditor->Command(oqcFormatParaIndentLeft, TQuarnCommandValue::Double(first + left));
        FEditor->Command(oqcFormatParaIndentHanging, TQuarnCommandValue::Double(left));
        FEditor->Command(oqcFormatParaIndentFirstLine, TQuarnCommandValue::Double(0.0));
      } else {
        FEditor->Command(oqcFormatParaIndentFirstLine, TQuarnCommandValue::Double(-left));
        TQuarnLogPara* para = FEditor->FocusDoc()->CaretPos()->Para();
        const double firstLine = para && para->PAPX() ? para->PAPX()->IndentFirstLine() : 0;
        FEditor->Command(oqcFormatParaIndentLeft, TQuarnCommandValue::Double(first - firstLine));
        FEditor->Command(oqcFormatParaIndentHanging, TQuarnCommandValue::Double(0.0));
      }
      FEditor->Command(oqcFormatParaIndentRight, TQuarnCommandValue::Double(right));
      break;
    }
    case diMarginGrip: {
      // Through the setting commands: the section(s) of the caret or selection change, no other.
      // The grip stands at the text frame's edge; the margin is that less the gutter the ruler's
      // section (the one SetupRuler showed) keeps.
      TQuarnLogDocEditor* doc = FEditor->MainDoc();
      const std::vector<TQuarnSEP*> sections = doc->SelectedSections();
      const TQuarnSEP* sep = sections.empty() ? doc->SEP() : sections.front();
      const double gutter = sep ? sep->GetTextMargLeft() - sep->GetMargLeft() : 0.0;
      FEditor->Command(oqcSettingPageMargLeft,
                       TQuarnCommandValue::Double(std::max(0.0, RulerPt(FHRuler->LeftMargin()) - gutter)));
      FEditor->Command(oqcSettingPageMargRight, TQuarnCommandValue::Double(RulerPt(FHRuler->RightMargin())));
      break;
    }
    case diTab: {
      // A tab dragged off the ruler is still in the collection while its release is reported:
      // it is marked as deleting and must not come back into the document.
      TQuarnTabStops stops;
      TTabs& tabs = FHRuler->Tabs();
      for (int32_t i = 0; i < tabs.Count(); ++i) {
        TTab* tab = tabs.Items(i);
        if (tab->FDeleting) continue;
        stops.Add(RulerPt(tab->Position()), DocAlign(tab->Align()), atslNone);
      }
      FEditor->FocusDoc()->Selections()->SetTabStops(&stops);
      break;
    }
    default:
      return;
  }
  AfterRulerRelease(FHRuler);
}

void TQuarnWriter::VRulerItemRelease(TDragInfo& AInfo) {
  if (!FVRuler || !FEditor) return;
  TRulerTableEditor& table = FVRuler->TableEditor();
  switch (AInfo.Item) {
    case diBorder:
      if (table.RowCount() > 0)
        FEditor->Command(oqcTableRowHeight,
                         TQuarnCommandValue::IndexAndDouble(table.RowCount() - 1,
                                                            RulerPt(table.RowHeight(table.RowCount() - 1))));
      break;
    case diRow:
      if (AInfo.Index >= 0 && AInfo.Index < table.RowCount())
        FEditor->Command(oqcTableRowHeight, TQuarnCommandValue::IndexAndDouble(
                                                AInfo.Index, RulerPt(table.RowHeight(AInfo.Index))));
      break;
    case diMarginGrip:
      FEditor->Command(oqcSettingPageMargTop, TQuarnCommandValue::Double(RulerPt(FVRuler->TopMargin())));
      FEditor->Command(oqcSettingPageMargBottom,
                       TQuarnCommandValue::Double(RulerPt(FVRuler->BottomMargin())));
      break;
    default:
      return;
  }
  AfterRulerRelease(FVRuler);
}

void TQuarnWriter::AfterRulerRelease(TCustomRuler* ARuler) {
  FInRulerRelease = true;
  struct Reset {
    bool& F;
    ~Reset() { F = false; }
  } reset{FInRulerRelease};
  Invalidate();
  if (ARuler) ARuler->TControl::Invalidate();
}

}  // namespace quarn
