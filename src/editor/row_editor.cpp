#include "editor/row_editor.h"

#include <cmath>

#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "layout/log_phy_position.h"
#include "layout/row_x.h"
#include "model/core/bidi.h"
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
  FBidi = false;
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
  std::vector<TQuarnRowRun> runs;
  QuarnForEachRowRun(row, [&](const TQuarnRowRun& ARun) { runs.push_back(ARun); });
  if (MeasureBidi(runs)) return;
  FRowX->BeginRow(row, 0);
  FTabCount = 0;
  for (const TQuarnRowRun& run : runs) DoCharRun(run);
  AddEOL(FRowX->X());
}

bool TQuarnRowEditor::SetupRunFont(const TQuarnCharRun* ARun) {
  const TQuarnLogPara* para = FRow ? FRow->Para() : nullptr;
  if (FMasterCHP) FFontData->Apply(FMasterCHP);
  ARun->SetupFontData(FFontData.get(), para ? para->PAPX() : nullptr);
  FGDI->SetFont(FFontData.get());
  return !FFontData->Hidden();
}

bool TQuarnRowEditor::MeasureBidi(const std::vector<TQuarnRowRun>& ARuns) {
  const TQuarnLogPara* para = FRow ? FRow->Para() : nullptr;
  if (!para) return false;
  TQuarnRowBidi bidi;
  auto setFont = [&](const TQuarnCharRun* CR) {
    const bool shown = SetupRunFont(CR);
    return TQuarnRowBidi::TRunFont{shown, FFontData->AllCaps()};
  };
  // The direction of a paragraph without its own, looked up once and only when needed.
  int8_t strong = -1;
  auto firstStrong = [&] {
    if (strong < 0) strong = QuarnFirstStrongIsRTL(para->GetPlainText()) ? 1 : 0;
    return strong == 1;
  };
  if (!bidi.Layout(FGDI, *FRowX, ARuns, para->PAPX()->RTL(), firstStrong, setFont)) return false;
  FBidi = true;
  const std::vector<TQuarnRowBidi::TPiece>& pieces = bidi.Pieces();

  // Justification widens the spaces of the pieces to the left of each piece, as the surface
  // widens them while the drawer draws left to right.
  const double extra = FRowX->SpaceExtra();
  std::vector<double> left(pieces.size()), width(pieces.size());
  double shift = 0;
  for (int32_t index : bidi.Order()) {
    const TQuarnRowBidi::TPiece& p = pieces[size_t(index)];
    double spaces = 0;
    if (bidi.Kinds()[p.Run] == TQuarnRowBidi::kText && extra > 0) {
      const UString& t = bidi.Texts()[p.Run];
      spaces = double(std::count(t.begin() + p.Offset, t.begin() + p.Offset + p.Length, u' '));
    }
    left[size_t(index)] = p.X + shift;
    width[size_t(index)] = p.Width + extra * spaces;
    shift += extra * spaces;
  }

  // Entries in logical order: a run's pieces follow one another in the pieces' list. Where a
  // caret after the last entry stands: the trailing side of that entry, at first the row's start
  // side.
  double rowWidth = 0;
  for (const TQuarnRowBidi::TPiece& p : pieces) rowWidth += p.Width;
  const bool rtlBase = para->PAPX()->RTL() || firstStrong();
  double trail = rtlBase ? FRowX->StartX() + rowWidth + shift : FRowX->StartX();
  size_t k = 0;
  UString one(1, u' ');
  for (size_t i = 0; i < ARuns.size(); ++i) {
    const TQuarnRowRun& run = ARuns[i];
    const TQuarnCharRun* CR = run.Run;
    const size_t first = k;
    while (k < pieces.size() && pieces[k].Run == i) ++k;
    if (!CR) continue;
    const TQuarnRowBidi::TKind kind = bidi.Kinds()[i];
    if (CR->Type_() == acrtLinked) continue;  // a form field's marker holds no position
    if (kind == TQuarnRowBidi::kTab || kind == TQuarnRowBidi::kObject) {
      if (first == k) continue;
      const TQuarnRowBidi::TPiece& p = pieces[first];
      FChars.push_back(
          TQuarnPhyCharData{UChar(kind == TQuarnRowBidi::kTab ? 9 : 8), left[first], width[first], p.RTL()});
      if (kind == TQuarnRowBidi::kTab) ++FTabCount;
      trail = FChars.back().TrailX();
      continue;
    }
    if (!RunTypeIsTextLike(CR->Type_()) || run.Count <= 0) continue;
    if (kind == TQuarnRowBidi::kNone) {
      // Hidden text: its positions take no room, where the text before them ends.
      const UString text = QuarnRowRunText(run);
      const size_t n = CR->IsNoteMark() ? std::min<size_t>(1, text.size()) : text.size();
      for (size_t c = 0; c < n; ++c) FChars.push_back(TQuarnPhyCharData{text[c], trail, 0, false});
      continue;
    }
    SetupRunFont(CR);
    const UString& text = bidi.Texts()[i];
    for (size_t j = first; j < k; ++j) {
      const TQuarnRowBidi::TPiece& p = pieces[j];
      const UString piece = text.substr(size_t(p.Offset), size_t(p.Length));
      if (CR->IsNoteMark()) {
        // One position showing its whole number.
        FChars.push_back(TQuarnPhyCharData{piece.empty() ? UChar(0) : piece[0], left[j], width[j], p.RTL()});
        break;
      }
      // Each character's share of the piece as drawn: shaping joins and kerns, so the widths of
      // the characters alone are scaled to the width the piece takes.
      std::vector<double> w(piece.size());
      double sum = 0;
      for (size_t c = 0; c < piece.size(); ++c) {
        one[0] = piece[c];
        w[c] = QuarnFinite(FGDI->TextWidthF(one));
        sum += w[c];
      }
      const double scale = sum > 0 ? p.Width / sum : 0;
      double x = p.RTL() ? left[j] + width[j] : left[j];
      for (size_t c = 0; c < piece.size(); ++c) {
        double cw = w[c] * scale;
        if (piece[c] == u' ' && extra > 0) cw += extra;
        if (p.RTL()) x -= cw;
        FChars.push_back(TQuarnPhyCharData{piece[c], x, cw, p.RTL()});
        if (!p.RTL()) x += cw;
      }
    }
    if (FChars.size() > 1) trail = FChars.back().TrailX();
  }
  AddEOL(trail);
  FGDI->SetTextJustification(0, 0);
  return true;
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
  // As laid out: hidden text has no width, capitals are measured as capitals (small capitals in
  // the text's own case, whose lower-case letters the surface measures as smaller capitals).
  const bool hidden = FFontData->Hidden();
  if (FFontData->AllCaps()) text = UpperCase(text);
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
  if (FBidi) {
    if (eol <= 1 || std::isnan(AX)) return 1;
    // The entry nearest to x (0 inside it); entries that take no room are found only when
    // nothing else is.
    int32_t best = -1;
    double bestDistance = 0;
    for (int32_t i = 1; i < eol; ++i) {
      const TQuarnPhyCharData& e = FChars[size_t(i)];
      const double d = AX < e.X ? e.X - AX : AX > e.X + e.Width ? AX - e.X - e.Width : 0;
      const double distance = e.Width > 0 ? d : d + 1e9;
      if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    const TQuarnPhyCharData& e = FChars[size_t(best)];
    if (e.C == 8 && bestDistance == 0) return best;
    const double mid = e.X + e.Width / 2;
    return (e.RTL ? AX >= mid : AX <= mid) ? best : best + 1;
  }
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
  return rel < Count() ? FChars[size_t(rel)].CaretX() : 0;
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
