#include "layout/row_x.h"

#include <algorithm>
#include <cmath>

#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "model/core/bidi.h"
#include "model/core/text_chars.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/platform/platform_classes.h"
#include "model/props/pap.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

UString QuarnLinkedMarkerText(const TQuarnCharRunLinked* ALinked) {
  if (!ALinked || ALinked->LinkedType() != acrltComplexField || ALinked->Position() != acrlpFirst)
    return UString();
  TQuarnComplexField* field = ALinked->AsComplex();
  if (!field) return UString();
  if (field->Type_() == acftFormCheckBox) return u"     ";
  if (field->Type_() == acftFormList) return field->AsComboBox()->Text();
  return UString();
}

namespace {

// Optional hyphens as the row shows them: nothing inside the row (a zero-width space holds the
// place, so every character keeps its position for the caret and the selection), a hyphen where
// the row ends after one, as the line breaker measured it.
void ShowSoftHyphens(const TQuarnRowRun& ARun, UString& AText) {
  const size_t first = AText.find(kSoftHyphen);
  if (first == UString::npos) return;
  const bool endsRow = ARun.Last && AText.back() == kSoftHyphen;
  for (size_t i = first; i < AText.size(); ++i)
    if (AText[i] == kSoftHyphen) AText[i] = u'\u200B';
  if (endsRow) AText.back() = u'-';
}

}  // namespace

UString QuarnRowRunText(const TQuarnRowRun& ARun) {
  const TQuarnCharRun* CR = ARun.Run;
  if (!CR) return UString();
  if (CR->Type_() == acrtLinked) return QuarnLinkedMarkerText(static_cast<const TQuarnCharRunLinked*>(CR));
  if (!RunTypeIsTextLike(CR->Type_())) return UString();
  // A note mark is one position in its paragraph but shows its whole number.
  if (CR->IsNoteMark()) return CR->GetText();
  UString text;
  if (ARun.Count > 0) CR->RawTextTo(text, size_t(std::max(ARun.Pos, 1) - 1), size_t(ARun.Count));
  ShowSoftHyphens(ARun, text);
  return text;
}

void QuarnRowRunText(const TQuarnRowRun& ARun, UString& AText) {
  const TQuarnCharRun* CR = ARun.Run;
  if (!CR || CR->Type_() == acrtLinked || !RunTypeIsTextLike(CR->Type_()) || CR->IsNoteMark()) {
    AText = QuarnRowRunText(ARun);
    return;
  }
  // Copy's bounds: positions count from 1, a start before the first counts from it.
  if (ARun.Count <= 0) {
    AText.clear();
    return;
  }
  CR->RawTextTo(AText, size_t(std::max(ARun.Pos, 1) - 1), size_t(ARun.Count));
  ShowSoftHyphens(ARun, AText);
}

double QuarnInlineObjectWidth(TQuarnGDI* AGDI, const TQuarnCharRun* ARun) {
  if (!AGDI || !ARun) return 0;
  if (ARun->Type_() == acrtGraphic) {
    // The line breaker measured the rotated extent with its effects' room; the same keeps what
    // follows where it was laid.
    const TQuarnGraphicObj* g = static_cast<const TQuarnCharRunGraphic*>(ARun)->Graphic();
    return g ? QuarnFinite(g->RoomWidth() * AGDI->PixelsPerInchX() / 72.0) : 0;
  }
  if (ARun->Type_() == acrtPicture) {
    const TQuarnBitmap* bmp = static_cast<const TQuarnCharRunPicture*>(ARun)->Bitmap();
    return bmp ? QuarnFinite(AGDI->PtToPixXF(bmp->Width())) : 0;
  }
  return 0;
}

double TQuarnRowX::AlignWidth(TQuarnGDI* AGDI, const TQuarnPhyRow* ARow) {
  if (!ARow) return 0;
  // The line width the row was broken for is its text area less the paragraph's indents (and the
  // floats beside it), in a cell as on the page: aligned in the cell's whole text width instead, a
  // right-aligned or centred row of an indented paragraph would stand its indents out of place,
  // past the cell's edge. A row never broken falls back to the cell's text width.
  const double broken = QuarnFinite(ARow->PagWidth());
  const TQuarnLogPara* para = ARow->Para();
  const TQuarnTableCell* cell = para ? para->Cell() : nullptr;
  if (cell && AGDI && !(broken > 0))
    return QuarnFinite(cell->LayoutTextWidth() * AGDI->PixelsPerInchX() / 72.0);
  return broken;
}

void TQuarnRowX::BeginRow(const TQuarnPhyRow* ARow, double ALeft, double AWidth) {
  FRow = ARow;
  FExtra = 0;
  FTabCount = 0;
  FSpaceExtra = ARow && ARow->BreakCharExtra() > 0 ? QuarnFinite(ARow->BreakCharExtra()) : 0;
  const double rx = QuarnFinite(ALeft) + (ARow ? QuarnFinite(ARow->X()) : 0);
  double x = rx;
  const TQuarnLogPara* para = ARow ? ARow->Para() : nullptr;
  if (para) {
    double rowWidth = QuarnFinite(ARow->Width());
    const double width = std::isfinite(AWidth) ? AWidth : rowWidth;
    // As resolved at layout: the paragraph's own, else its style's along the based-on chain.
    TQuarnPapTextAlign align = para->Rows()->ParaData()->Alignment();
    // A right-to-left paragraph mirrors its alignment.
    if (para->ReadPAPX()->RTL()) {
      if (align == oqptaLeft)
        align = oqptaRight;
      else if (align == oqptaRight)
        align = oqptaLeft;
      // A justified row that is not stretched (the last, or one ended by a break) stands at the
      // start side, as a left-to-right one stands at the left.
      else if (align == oqptaJustify && FSpaceExtra == 0)
        align = oqptaRight;
    }
    if (align == oqptaCenter || align == oqptaRight) {
      const TQuarnCharRun* cr1 = ARow->CR1();
      const TQuarnCharRun* cr2 = ARow->CR2();
      for (const auto& [run, change] : FChanges)
        if (cr1 && cr2 && run->Parent() == cr1->Parent() && run->Index() >= cr1->Index() &&
            run->Index() <= cr2->Index())
          rowWidth += QuarnFinite(change);
    }
    if (align == oqptaCenter) x = rx + width / 2 - rowWidth / 2;
    if (align == oqptaRight) x = rx + width - rowWidth;
  }
  FStart = FPen = x;
}

void TQuarnRowX::Text(const UString& AText, double AWidth) {
  FPen += QuarnFinite(AWidth);
  if (FSpaceExtra != 0) FExtra += FSpaceExtra * double(std::count(AText.begin(), AText.end(), u' '));
}

void TQuarnRowX::Advance(double AWidth) { FPen += QuarnFinite(AWidth); }

TQuarnTabStop* TQuarnRowX::Tab(const TQuarnCharRun* ATab, double& AFrom, double& ATo) {
  ++FTabCount;
  // Stops are measured from the row's own start, as the line breaker measured the row, so a
  // centred, right-aligned or indented row keeps its tabs where they were laid out.
  const double b = FPen - FStart;
  AFrom = ATo = b;
  TQuarnLogPara* para = FRow ? FRow->Para() : nullptr;
  if (!para || !ATab) return nullptr;
  const bool first = FRow->IsFirst() && FTabCount == 1;
  double p = 0;
  TQuarnTabStop* stop =
      para->MapTab(std::max(0.0, b), p, first, FRow->IsFirst(),
                   ATab->Type_() == acrtTab ? static_cast<const TQuarnCharRunTab*>(ATab) : nullptr);
  p = QuarnFinite(p);
  double tabWidth =
      ATab->Type_() == acrtTab ? QuarnFinite(static_cast<const TQuarnCharRunTab*>(ATab)->PixelWidth()) : 0;
  // The text after the stop runs up to the next tab; its runs that draw wider or narrower than
  // they were laid out move it.
  for (const auto& [run, change] : FChanges) {
    if (run->Parent() != ATab->Parent() || run->Index() <= ATab->Index()) continue;
    const TQuarnCharRuns* runs = ATab->Parent();
    bool sameSegment = runs != nullptr;
    for (int32_t i = ATab->Index() + 1; sameSegment && i < run->Index() && i < runs->Count(); ++i)
      sameSegment = runs->Items(i)->Type_() != acrtTab;
    if (sameSegment) tabWidth += QuarnFinite(change);
  }
  if (stop && stop->Alignment() == atsaCenter) p -= tabWidth / 2;
  if (stop && (stop->Alignment() == atsaRight || stop->Alignment() == atsaDecimal)) p -= tabWidth;
  // Text wider than the room before its stop starts where the tab starts; it never moves back
  // over what precedes it.
  if (p < b) p = b;
  ATo = p;
  FPen = FStart + p;
  return stop;
}

// --- TQuarnRowBidi -------------------------------------------------------------------------------

bool TQuarnRowBidi::MayReorder(const std::vector<TQuarnRowRun>& ARuns, bool AParaRTL) {
  if (AParaRTL) return true;
  UString text;
  for (const TQuarnRowRun& run : ARuns) {
    // Units below 256 never need reordering.
    if (!run.Run || !RunTypeIsTextLike(run.Run->Type_()) || !run.Run->RawTextMayBeWide()) continue;
    run.Run->RawTextTo(text, size_t(std::max(run.Pos - 1, 0)), size_t(std::max(run.Count, 0)));
    if (QuarnMayNeedBidi(text)) return true;
  }
  return false;
}

bool TQuarnRowBidi::Layout(TQuarnGDI* AGDI, TQuarnRowX& ARowX, const std::vector<TQuarnRowRun>& ARuns,
                           bool AParaRTL, const std::function<bool()>& AFirstStrongRTL,
                           const TSetFont& ASetFont) {
  FTexts.clear();
  FKinds.clear();
  FPieces.clear();
  FOrder.clear();
  if (!MayReorder(ARuns, AParaRTL)) return false;
  FTexts.assign(ARuns.size(), UString());
  FKinds.assign(ARuns.size(), kNone);
  UString line;
  for (size_t i = 0; i < ARuns.size(); ++i) {
    const TQuarnCharRun* CR = ARuns[i].Run;
    if (!CR) continue;
    switch (CR->Type_()) {
      case acrtTab:
        FKinds[i] = kTab;
        line += u'\t';
        break;
      case acrtGraphic:
      case acrtPicture:
      case acrtLinked:
        FKinds[i] = kObject;
        line += u'\uFFFC';
        break;
      default: {
        if (!RunTypeIsTextLike(CR->Type_())) break;
        const TRunFont font = ASetFont(CR);
        if (!font.Shown) break;
        UString text = QuarnRowRunText(ARuns[i]);
        if (font.Upper) text = UpperCase(text);
        if (text.empty()) break;
        FKinds[i] = kText;
        line += text;
        FTexts[i] = std::move(text);
        break;
      }
    }
  }
  if (line.empty()) return false;
  const TQuarnBidiBase base = AParaRTL || AFirstStrongRTL() ? aabdRightToLeft : aabdLeftToRight;
  std::vector<uint8_t> levels;
  if (!QuarnBidiLevels(line, base, levels) || levels.size() != line.size()) return false;
  if (std::all_of(levels.begin(), levels.end(), [](uint8_t l) { return l == 0; })) return false;

  std::vector<uint8_t> pieceLevels;
  size_t at = 0;
  for (size_t i = 0; i < ARuns.size(); ++i) {
    if (FKinds[i] == kNone) continue;
    const int32_t n = FKinds[i] == kText ? int32_t(FTexts[i].size()) : 1;
    for (int32_t k = 0; k < n;) {
      int32_t e = k + 1;
      while (e < n && levels[at + size_t(e)] == levels[at + size_t(k)]) ++e;
      TPiece piece;
      piece.Run = i;
      piece.Offset = k;
      piece.Length = e - k;
      piece.Level = levels[at + size_t(k)];
      FPieces.push_back(piece);
      pieceLevels.push_back(piece.Level);
      k = e;
    }
    at += size_t(n);
  }

  // Widths in logical order, as the line breaker measured the row.
  for (TPiece& p : FPieces) {
    const TQuarnCharRun* CR = ARuns[p.Run].Run;
    switch (FKinds[p.Run]) {
      case kText: {
        ASetFont(CR);
        const UString t = FTexts[p.Run].substr(size_t(p.Offset), size_t(p.Length));
        p.Width = QuarnFinite(AGDI->TextWidthF(t));
        ARowX.Text(t, p.Width);
        break;
      }
      case kTab: {
        double from = 0, to = 0;
        p.Stop = ARowX.Tab(CR, from, to);
        p.Width = std::max(0.0, to - from);
        break;
      }
      default:
        if (CR->Type_() == acrtLinked) {
          const UString t = QuarnLinkedMarkerText(static_cast<const TQuarnCharRunLinked*>(CR));
          if (!t.empty()) {
            ASetFont(CR);
            p.Width = QuarnFinite(AGDI->TextWidthF(t));
          }
        } else {
          p.Width = QuarnInlineObjectWidth(AGDI, CR);
        }
        ARowX.Advance(p.Width);
        break;
    }
  }

  // The spaces that end a row of a right-to-left paragraph stand at its left, and the line
  // breaker did not count them in the row's width: the row starts that much further left, so its
  // text ends where the row was aligned (it stood a space or more past the right margin). On a
  // justified row the surface widens them as it widens every space drawn, though justification
  // did not count them: the row starts further left by that widening too.
  double back = 0;
  if (base == aabdRightToLeft && ARowX.Row()) {
    // The row's closing spaces, over as many right-to-left pieces as they take up.
    double spaces = 0;
    size_t blanks = 0;
    for (size_t k = FPieces.size(); k-- > 0;) {
      const TPiece& p = FPieces[k];
      if (FKinds[p.Run] != kText || !(p.Level & 1)) break;
      const UString t = FTexts[p.Run].substr(size_t(p.Offset), size_t(p.Length));
      size_t n = t.size();
      while (n > 0 && t[n - 1] == u' ') --n;
      if (n == t.size()) break;
      ASetFont(ARuns[p.Run].Run);
      spaces += p.Width - (n > 0 ? QuarnFinite(AGDI->TextWidthF(t.substr(0, n))) : 0.0);
      blanks += t.size() - n;
      if (n > 0) break;
    }
    if (blanks > 0) {
      double sum = 0;
      for (const TPiece& p : FPieces) sum += p.Width;
      back = std::clamp(sum - QuarnFinite(ARowX.Row()->Width()), 0.0, std::max(0.0, spaces)) +
             ARowX.SpaceExtra() * double(blanks);
    }
  }
  // Placed left to right in visual order from the row's start.
  FOrder = QuarnVisualOrder(pieceLevels);
  double x = ARowX.StartX() - back;
  for (int32_t index : FOrder) {
    TPiece& p = FPieces[size_t(index)];
    p.X = x;
    x += p.Width;
  }
  return true;
}

}  // namespace quarn
