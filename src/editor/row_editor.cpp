#include "editor/row_editor.h"

#include <cmath>

#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "layout/log_phy_position.h"
#include "layout/row_x.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {

const TQuarnPhyCharData kStartEntry{};

}  // namespace

// --- TQuarnRowEditor ----------------------------------------------------------------------------

TQuarnRowEditor::TQuarnRowEditor(TQuarnGDI* AGDI, TQuarnCHP* AMasterCHP, TQuarnClientArea* AArea)
    : FArea(AArea),
      FMasterCHP(AMasterCHP),
      FGDI(AGDI),
      FFontData(std::make_unique<TQuarnFontDataDoc>()),
      FRowX(std::make_unique<TQuarnRowX>(AGDI)) {
  Clear();
}

TQuarnRowEditor::~TQuarnRowEditor() = default;

void TQuarnRowEditor::Clear() {
  FChars.assign(1, kStartEntry);
  FRow = nullptr;
  FRowFirstPos = 0;
}

void TQuarnRowEditor::AddEOL(double AX) { FChars.push_back(TQuarnPhyCharData{0, QuarnFinite(AX), 0}); }

void TQuarnRowEditor::RowChanged(TQuarnLogPhyPosition* APos) {
  Clear();
  FPos = APos;
  FTabCount = 0;
  if (!APos || !APos->Para()) {
    AddEOL(0);
    return;
  }
  APos->MakeValid();
  // An unpaginated paragraph has no row to measure; that is no error for an editor asked to follow
  // a caret, so it measures as an empty row.
  if (APos->FindRow(APos->CharPos()) < 0) {
    AddEOL(0);
    return;
  }
  const TQuarnPhyRow* row = APos->GetRow();
  FRow = row;
  FRowFirstPos = row->LogPos1();
  FRowX->BeginRow(row, 0);
  QuarnForEachRowRun(row, [&](const TQuarnRowRun& ARun) { DoCharRun(ARun); });
  AddEOL(FRowX->X());
}

void TQuarnRowEditor::DoCharRun(const TQuarnRowRun& ARun) {
  TQuarnCharRun* CR = ARun.Run;
  auto setupFont = [&] {
    const TQuarnPhyRow* row = FRow;
    const TQuarnLogPara* para = row ? row->Para() : nullptr;
    if (FMasterCHP) FFontData->Apply(FMasterCHP);
    CR->SetupFontData(FFontData.get(), para ? para->PAPX() : nullptr);
    FGDI->SetFont(FFontData.get());
  };
  switch (CR->Type_()) {
    case acrtTab: {
      ++FTabCount;
      const double x = FRowX->X();
      double from = 0, to = 0;
      FRowX->Tab(CR, from, to);
      FChars.push_back(TQuarnPhyCharData{9, x, FRowX->X() - x});
      return;
    }
    case acrtGraphic:
    case acrtPicture: {
      const double w = QuarnInlineObjectWidth(FGDI, CR);
      FChars.push_back(TQuarnPhyCharData{8, FRowX->X(), w});
      FRowX->Advance(w);
      return;
    }
    case acrtLinked: {
      // A form field's marker shows text but holds no position: it moves what follows.
      const UString text = QuarnRowRunText(ARun);
      if (text.empty()) return;
      setupFont();
      FRowX->Text(text, QuarnFinite(FGDI->TextWidthF(text)));
      return;
    }
    default:
      break;
  }
  if (!RunTypeIsTextLike(CR->Type_()) || ARun.Count <= 0) return;
  setupFont();
  UString text = QuarnRowRunText(ARun);
  // As laid out: hidden text has no width, capitals are measured as capitals.
  const bool hidden = FFontData->Hidden();
  if (FFontData->AllCaps() || FFontData->SmallCaps()) text = UpperCase(text);
  const double whole = hidden ? 0.0 : QuarnFinite(FGDI->TextWidthF(text));
  double x = FRowX->X();
  if (CR->IsNoteMark()) {
    // One position showing its whole number.
    FChars.push_back(TQuarnPhyCharData{text.empty() ? UChar(0) : text[0], x, whole});
  } else {
    const double extra = FRowX->SpaceExtra();
    UString one(1, u' ');
    for (UChar c : text) {
      one[0] = c;
      double w = hidden ? 0.0 : QuarnFinite(FGDI->TextWidthF(one));
      if (c == u' ' && extra > 0 && !hidden) w += extra;
      FChars.push_back(TQuarnPhyCharData{c, x, w});
      x += w;
    }
  }
  // The run as a whole moves the pen, as the drawer moves it, so a surface that kerns inside a
  // run still starts the next run where the drawer starts it.
  FRowX->Text(hidden ? UString() : text, whole);
}

int32_t TQuarnRowEditor::XToRelCharPos(double AX) const {
  const int32_t eol = Count() - 1;
  if (!(AX > FChars[std::min(1, eol)].X) || eol <= 1) return 1;
  for (int32_t i = 1; i < eol; ++i) {
    const TQuarnPhyCharData& e = FChars[size_t(i)];
    // A point in a gap before an entry (after a form field's marker) belongs to that entry.
    if (AX < e.X) return i;
    if (AX <= e.X + e.Width) return e.C == 8 || AX <= e.X + e.Width / 2 ? i : i + 1;
  }
  return eol;
}

double TQuarnRowEditor::CharPosToX(int32_t ACP) const {
  if (!FRow || ACP < FRowFirstPos) return 0;
  const int64_t rel = int64_t(ACP) - FRowFirstPos + 1;
  return rel < Count() ? FChars[size_t(rel)].X : 0;
}

const TQuarnPhyCharData& TQuarnRowEditor::GetChar(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FChars[size_t(AIndex)] : FChars[0];
}

// --- TQuarnCaretRowEditor -----------------------------------------------------------------------

TQuarnCaretLogPhyPosition* TQuarnCaretRowEditor::GetCaretPos() const {
  return dynamic_cast<TQuarnCaretLogPhyPosition*>(FPos);
}

int32_t TQuarnCaretRowEditor::CaretRelPos() const {
  if (!FPos || !FRow) return 1;
  const int64_t rel = int64_t(FPos->CharPos()) - FRowFirstPos + 1;
  return rel >= 1 && rel < Count() ? int32_t(rel) : 0;
}

const TQuarnPhyCharData& TQuarnCaretRowEditor::CaretChar() const {
  const int32_t rel = CaretRelPos();
  // A caret off its row (or a row never measured) stands at the row's start.
  if (rel <= 0) return GetChar(Count() > 1 ? 1 : 0);
  return GetChar(rel);
}

double TQuarnCaretRowEditor::CaretY() const { return FRow ? double(FRow->Y()) + FRow->Descent() : 0; }

double TQuarnCaretRowEditor::CaretH() const { return FRow ? double(FRow->Ascent()) + FRow->Descent() : 0; }

void TQuarnCaretRowEditor::SaveX() { FPrevCaretX = QuarnRound(CaretX()); }

void TQuarnCaretRowEditor::SaveX(double AX) {
  if (std::isfinite(AX)) FPrevCaretX = AX;
}

void TQuarnCaretRowEditor::RestoreX() {
  if (TQuarnCaretLogPhyPosition* caret = GetCaretPos(); caret && caret->Para() && FRow)
    caret->UpdatePosRelative(MatchPrevCP());
}

bool TQuarnCaretRowEditor::Equal(const TQuarnLogPhyPosition* APos) const {
  return FPos && APos && FPos->Para() == APos->Para() && FPos->CharPos() == APos->CharPos();
}

bool TQuarnCaretRowEditor::Equal(TQuarnLogPara* APara, int32_t ARowIndex) const {
  if (!FPos || FPos->Para() != APara || Count() <= 1) return false;
  const int32_t known = FPos->RowIndexIfKnown();
  return (known >= 0 ? known : FPos->FindRow(FPos->CharPos())) == ARowIndex;
}

bool TQuarnCaretRowEditor::IsEOL() const { return FRow && CaretRelPos() == Count() - 1; }

}  // namespace quarn
