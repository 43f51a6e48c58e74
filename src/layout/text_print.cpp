#include "layout/text_print.h"

#include <algorithm>
#include <cmath>

#include "layout/autospace.h"
#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "layout/paginate.h"
#include "layout/phy_pages.h"
#include "layout/row_x.h"
#include "model/core/bidi.h"
#include "model/core/sys_options.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/platform/platform_classes.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

const UString kParaMark = u"\u00B6";

constexpr uint32_t kAutoColor = 0xFF000000u;

// Whether text of the automatic colour is hard to read on AColor (0x00RRGGBB): its brightness, as
// the eye weighs the three primaries, is well below the middle.
bool DarkGround(uint32_t AColor) {
  constexpr double kDark = 0.4 * 255;
  const double r = double((AColor >> 16) & 0xFF), g = double((AColor >> 8) & 0xFF), b = double(AColor & 0xFF);
  return 0.299 * r + 0.587 * g + 0.114 * b < kDark;
}

// The complex field a linked run marks, nil for any other marker.
TQuarnComplexField* ComplexOf(const TQuarnCharRunLinked* ALinked) {
  return ALinked->LinkedType() == acrltComplexField ? ALinked->AsComplex() : nullptr;
}

// Dash patterns of the styled underlines, in points.
constexpr int32_t kDotted[] = {1, 1};
constexpr int32_t kDash[] = {6, 3};
constexpr int32_t kDashLong[] = {12, 6};
constexpr int32_t kDotDash[] = {2, 2, 6, 2};
constexpr int32_t kDotDotDash[] = {2, 2, 2, 2, 6, 2};

// The character a tab stop's leader repeats; empty for a stop without a drawn leader.
UString LeaderOf(const TQuarnTabStop* AStop) {
  if (!AStop) return UString();
  switch (AStop->Leader()) {
    case atslDot:
      return u".";
    case atslHyphen:
      return u"-";
    case atslUnderscore:
    case atslHeavy:
      return u"_";
    case atslMiddleDot:
      return u"\u00B7";
    default:
      return UString();
  }
}

// Whether a tab that ends its row also ends its paragraph: nothing after it shows (field marks
// and empty runs aside). Its room then lies on the row, up to its stop, and its leader is the
// fill-in line forms end with ("Name:" and a tab to an underscored stop); a tab that ends a row
// the line breaker broke after it leads nowhere on that row.
bool TabEndsParagraph(const TQuarnCharRun* ATab) {
  const TQuarnCharRuns* runs = ATab ? ATab->Parent() : nullptr;
  if (!runs) return false;
  for (int32_t i = ATab->Index() + 1; i < runs->Count(); ++i) {
    const TQuarnCharRun* r = runs->Items(i);
    const TQuarnCharRunType type = r->Type_();
    if (type == acrtTab || type == acrtGraphic || type == acrtPicture) return false;
    if (RunTypeIsTextLike(type) && r->Len() > 0) return false;
  }
  return true;
}

}  // namespace

// --- TQuarnULData -------------------------------------------------------------------------------

void TQuarnULData::Clear() {
  FStyle = oqcuNone;
  FMinPos = FMinSz = 2147483647.0;
  FMaxPos = FMaxSz = -2147483647.0;
}

void TQuarnULData::Update(double APos, double ASize) {
  FMinPos = std::min(FMinPos, APos);
  FMaxPos = std::max(FMaxPos, APos);
  FMinSz = std::min(FMinSz, ASize);
  FMaxSz = std::max(FMaxSz, ASize);
}

// --- TQuarnTextPrint ------------------------------------------------------------------------------

TQuarnTextPrint::TQuarnTextPrint(TQuarnGDI* AGDI, TQuarnDOP* ADOP, TQuarnSysOptions* ASysOptions)
    : FGDI(AGDI),
      FDOP(ADOP),
      FSysOptions(ASysOptions),
      FCurrSelection(std::make_unique<TQuarnLogSelection>()),
      FULData(std::make_unique<TQuarnULData>()),
      FFontData(std::make_unique<TQuarnFontDataDoc>()),
      FRowX(std::make_unique<TQuarnRowX>(AGDI)) {}

TQuarnTextPrint::~TQuarnTextPrint() = default;

void TQuarnTextPrint::_BeginPrinting(TQuarnLogSelections* ASelections, TQuarnCHP* ACHP) {
  FSelections = ASelections;
  FMasterCHP = ACHP;
  FFormatRun = nullptr;
  FGDI->Reset();
  if (FMasterCHP) FFontData->Apply(FMasterCHP);
  FGDI->SetFont(FFontData.get());
  FULData->Clear();
  FULPara = nullptr;
  FDirPara = nullptr;
  FKindsPara = nullptr;
}

void TQuarnTextPrint::SetupFormat(const TQuarnPAPX* APAPX, const TQuarnCHPX* ACHPX) {
  FFormatRun = nullptr;
  if (FMasterCHP) FFontData->Apply(FMasterCHP);
  if (APAPX)
    if (TQuarnParaStyle* s = APAPX->GetStyle()) FFontData->Apply(static_cast<const TQuarnStyle*>(s));
  if (ACHPX) FFontData->Apply(ACHPX);
  ContrastAutoColor(nullptr);
  FMisspelled = ACHPX && ACHPX->Misspelled();
  FGDI->SetFont(FFontData.get());
}

void TQuarnTextPrint::ContrastAutoColor(const TQuarnCharRun* CR, const TQuarnNumbering* ALevel) {
  const uint32_t colour = FFontData->Color();
  if (colour != kAutoColor && colour != 0) return;
  uint32_t ground = FFontData->HighlightColor();
  if (ground == kAutoColor) ground = FFontData->FillColor();
  if (ground == kAutoColor && FPara) ground = FPara->ReadPAPX()->GetStyleColor();
  // A cell without a fill of its own shows the one of the cell holding its table.
  constexpr int32_t kMaxDepth = 64;
  int32_t depth = 0;
  for (const TQuarnTableCell* cell = FPara ? FPara->Cell() : nullptr;
       ground == kAutoColor && cell && depth < kMaxDepth; cell = cell->ParentCell(), ++depth)
    ground = cell->ShownFillColor();
  if (ground == kAutoColor || !DarkGround(ground)) return;
  // Black is the automatic colour only where nothing the file writes asks for a colour and the
  // document's defaults stand: resolved again without those defaults, such text keeps a colour no
  // file writes. A run's colour is asked for by the run, its styles or its table's style; a list
  // label's by its level, the paragraph's style or the paragraph's mark. Black asked for stays
  // black.
  if (colour == 0) {
    const TQuarnPAPX* papx = FPara ? FPara->ReadPAPX() : nullptr;
    constexpr uint32_t kNoneAsked = 0xFE000001u;
    TQuarnFontDataDoc asked;
    asked.SetColor(kNoneAsked);
    if (CR) {
      TQuarnRunFontInputs in;
      CR->FontInputs(papx, in);
      in.Master = nullptr;
      CR->SetupFontData(&asked, in);
    } else if (ALevel) {
      if (papx) {
        if (TQuarnParaStyle* s = papx->GetStyle()) asked.Apply(static_cast<const TQuarnStyle*>(s));
        asked.Apply(papx->CHPX());
      }
      asked.Apply(ALevel->CHPX());
    } else {
      return;
    }
    if (asked.Color() != kNoneAsked && asked.Color() != kAutoColor) return;
  }
  FFontData->SetColor(0xFFFFFFu);
}

void TQuarnTextPrint::SetupRunFormat(const TQuarnCharRun* CR) {
  if (CR != FFormatRun) {
    const TQuarnPAPX* papx = FPara ? FPara->ReadPAPX() : nullptr;
    if (FMasterCHP) FFontData->Apply(FMasterCHP);
    CR->SetupFontData(FFontData.get(), papx);
    ContrastAutoColor(CR);
    FFormatRun = CR;
  }
  FMisspelled = CR->CHPX() && CR->CHPX()->Misspelled();
  FGDI->SetFont(FFontData.get());
}

void TQuarnTextPrint::SetTextJustification(int32_t ABreakExtra, int32_t ABreakCount) {
  FGDI->SetTextJustification(ABreakExtra, ABreakCount);
}

// --- public boxes ---------------------------------------------------------------------------------

void TQuarnTextPrint::PrintHighlight(const UString& AText, double AX, double AY, const TQuarnPhyRow* ARow,
                                     uint32_t AColor) {
  FGDI->SetPaintColor(AColor);
  FGDI->RectangleF(AX, AY - ARow->Ascent(), AX + QuarnRound(FGDI->TextWidthF(AText)), AY + ARow->Descent());
}

void TQuarnTextPrint::PrintField(const UString& AText, double& AX, double& AY, const TQuarnPhyRow* ARow) {
  PrintHighlight(AText, AX, AY, ARow, QuarnFieldShadeColor);
  AX += QuarnRound(FGDI->TextWidthF(AText));
}

void TQuarnTextPrint::PrintTextSelected(const UString& AText, double& AX, double& AY,
                                        const TQuarnPhyRow* ARow, uint32_t AColor) {
  PrintHighlight(AText, AX, AY, ARow, AColor);
  FGDI->TextOutF(AX, AY, AText);
  AX += QuarnRound(FGDI->TextWidthF(AText));
}

// --- rows -----------------------------------------------------------------------------------------

void TQuarnTextPrint::PrintRow(TQuarnHitAreas* AHitAreas, TQuarnPhyPage* APage, TQuarnPhyRow* ARow, double AX,
                               double AY, double AWidth) {
  if (!ARow) return;
  FHitAreas = AHitAreas;
  FRow = ARow;
  FPage = APage;
  FPara = ARow->Para();
  if (FPara != FKindsPara || !FPara) {
    FKindsPara = FPara;
    FAutoSpaceKinds = QuarnAutoSpaceKinds(FPara ? FPara->ReadPAPX() : nullptr);
  }
  // An underline runs on from row to row within its paragraph, never into the next one.
  if (FPara != FULPara) FULData->Clear();
  FULPara = FPara;
  FLastRevisionX = -1;
  FCharCounter = 0;
  FInFormtext = false;

  // The part of the last selection that lies on this row. A caret (an empty selection) paints
  // nothing, so rows need not be measured against it.
  FCurrSelection->Clear();
  FSelParaMark = false;
  TQuarnLogSelection* sel = FSelections && FSelections->Count() > 0 ? FSelections->Last() : nullptr;
  if (sel && !sel->IsEmpty() && FPara && !ARow->Empty()) {
    TQuarnLogSelection row;
    row.First()->Assign(FPara, ARow->FirstPos());
    row.Last()->Assign(FPara, ARow->LastPos());
    if (sel->Valid() && row.Hit(sel) >= alshFirst) {
      FCurrSelection->Assign(sel);
      if (FCurrSelection->First()->Less(row.First())) FCurrSelection->First()->Assign(row.First());
      if (FCurrSelection->Last()->Greater(row.Last())) {
        FCurrSelection->Last()->Assign(row.Last());
        TQuarnLogPos end(FPara, FPara->EndOfParaPos());
        FSelParaMark = FCurrSelection->Hit(&end);
      }
      if (FCurrSelection->IsEmpty() && FCurrSelection->Last()->CharPos() != FPara->EndOfParaPos())
        FCurrSelection->Clear();
    }
  }

  // The kept list, taken while this row is drawn (a row drawn inside it, of a shape's text, makes
  // its own).
  std::vector<TQuarnRowRun> runs;
  runs.swap(FRowRuns);
  runs.clear();
  QuarnForEachRowRun(ARow, [&](const TQuarnRowRun& ARun) { runs.push_back(ARun); });
  // Page numbers were laid out with room for two digits and are drawn as the page's own number:
  // what is aligned to their right edge or centred over them goes by the number drawn.
  std::vector<std::pair<const TQuarnCharRun*, double>> changes;
  for (const TQuarnRowRun& run : runs) {
    const UString pageText = RunTypeIsTextLike(run.Run->Type_()) ? PageFieldText(run.Run) : UString();
    if (pageText.empty()) continue;
    SetupRunFormat(run.Run);
    if (FFontData->Hidden() && !FShowHidden) continue;
    const double change = FGDI->TextWidthF(pageText) - FGDI->TextWidthF(QuarnRowRunText(run));
    if (std::isfinite(change) && change != 0) changes.emplace_back(run.Run, change);
  }
  FRowX->SetWidthChanges(std::move(changes));
  // Where the row and each of its pieces start: the one computation the caret's row editor uses.
  FRowX->BeginRow(ARow, AX, AWidth);
  if (!ARow->Empty()) {
    FGDI->BeginRow();
    // A row that cannot need reordering, nearly every one, goes straight to its runs.
    if (!FPara || !TQuarnRowBidi::MayReorder(runs, FPara->ReadPAPX()->RTL())) {
      for (const TQuarnRowRun& run : runs) PrintRun(run, AY);
    } else if (!PrintRowBidi(runs, AY)) {
      FRowX->BeginRow(ARow, AX, AWidth);
      for (const TQuarnRowRun& run : runs) PrintRun(run, AY);
    }
  }
  FGDI->SetTextJustification(0, 0);
  runs.swap(FRowRuns);
}

bool TQuarnTextPrint::ParaTextRTL() {
  if (FPara != FDirPara) {
    FDirPara = FPara;
    FDirParaRTL = FPara && QuarnFirstStrongIsRTL(FPara->GetPlainText());
  }
  return FDirParaRTL;
}

bool TQuarnTextPrint::PrintRowBidi(const std::vector<TQuarnRowRun>& ARuns, double AY) {
  if (!FPara) return false;
  TQuarnRowBidi bidi;
  auto setFont = [&](const TQuarnCharRun* CR) {
    if (CR->Type_() == acrtLinked) {
      SetupFormat(FPara->ReadPAPX(), CR->CHPX());
      return TQuarnRowBidi::TRunFont{};
    }
    SetupRunFormat(CR);
    return TQuarnRowBidi::TRunFont{!FFontData->Hidden() || FShowHidden, FFontData->AllCaps()};
  };
  if (!bidi.Layout(
          FGDI, *FRowX, ARuns, FPara->ReadPAPX()->RTL(), [&] { return ParaTextRTL(); }, setFont))
    return false;

  // Drawn left to right in visual order; the surface adds the justification of the spaces drawn
  // before each piece, which are the ones to its left.
  for (int32_t index : bidi.Order()) {
    const TQuarnRowBidi::TPiece& p = bidi.Pieces()[size_t(index)];
    const TQuarnRowRun& run = ARuns[p.Run];
    FRowX->SetPen(p.X);
    FGDI->SetTextRightToLeft(p.RTL());
    switch (bidi.Kinds()[p.Run]) {
      case TQuarnRowBidi::kText: {
        FCharCounter = run.Pos + p.Offset;
        double px = p.X;
        // Every piece stands where the levels placed it, not after the one drawn before.
        PrintTextMarker(run.Run, bidi.Texts()[p.Run].substr(size_t(p.Offset), size_t(p.Length)), px, AY,
                        false, false);
        break;
      }
      case TQuarnRowBidi::kTab:
        // A tab that ends the row leads nowhere on it, unless it ends the paragraph too.
        if (!run.Last || TabEndsParagraph(run.Run)) PrintLeader(run.Run, p.Stop, p.X, p.X + p.Width, AY);
        break;
      default:
        PrintRun(run, AY);
        break;
    }
  }
  FGDI->SetTextRightToLeft(false);
  return true;
}

void TQuarnTextPrint::PrintRun(const TQuarnRowRun& ARun, double AY) {
  TQuarnCharRun* CR = ARun.Run;
  FCharCounter = ARun.First ? FRow->CRPos1() : 1;
  double x = FRowX->PenX();
  switch (CR->Type_()) {
    case acrtTab:
      DoTab(FPara, CR, AY, x, ARun.Last);
      break;
    case acrtGraphic: {
      TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(CR)->Graphic();
      if (!g) break;
      DoGraphic(g, AY, x);
      FRowX->Advance(QuarnInlineObjectWidth(FGDI, CR));
      break;
    }
    case acrtPicture: {
      TQuarnBitmap* bmp = static_cast<TQuarnCharRunPicture*>(CR)->Bitmap();
      if (!bmp) break;
      DoPicture(bmp, AY, x);
      FRowX->Advance(QuarnInlineObjectWidth(FGDI, CR));
      break;
    }
    case acrtLinked: {
      UString t = DoCRLinked(static_cast<TQuarnCharRunLinked*>(CR), AY, x);
      if (!t.empty()) {
        PrintTextMarker(CR, t, x, AY);
        FRowX->Text(t, FLastWidth);
      }
      break;
    }
    default: {
      if (!RunTypeIsTextLike(CR->Type_())) break;  // field characters and instructions draw nothing
      SetupRunFormat(CR);
      // Hidden text takes no room on the row and is not drawn, as the line breaker placed it.
      if (FFontData->Hidden() && !FShowHidden) {
        FLastWidth = 0;
        break;
      }
      QuarnRowRunText(ARun, FRunText);
      // Small capitals are drawn from the text's own case: the surface sizes its lower-case letters.
      if (FFontData->AllCaps()) FRunText = UpperCase(FRunText);
      // Nothing on the row follows its last run: the pen need not move past it.
      PrintTextMarker(CR, FRunText, x, AY, true, !ARun.Last, ARun.Last);
      FRowX->Text(FRunText, FLastWidth);
      break;
    }
  }
}

namespace {

// The value of the layout a run shows in place of its text.
enum class TPageValue : uint8_t { None, Page, PageCount, BookmarkPage, SectionPages };

// What ARun shows of the layout: a simple page field is its own result; a complex field's result
// is the run after its separator. Files write " PAGE " and " NUMPAGES " as complex fields (an
// instruction opening with a blank stays one), and the result they cached is the number at their
// last save, not the page being drawn. The page of a bookmark and a section's page count are
// drawn only over the stand-in a field saved without a result was given: a result the file gave
// is kept.
TPageValue PageValueOf(TQuarnCharRun* ARun, TQuarnComplexField*& AField) {
  AField = nullptr;
  TQuarnSimpleFieldType kind = asftUnknown;
  if (ARun->Type_() == acrtSimpleField) {
    TQuarnSimpleField* f = static_cast<TQuarnCharRunSimpleField*>(ARun)->SimpField();
    kind = f ? f->Type_() : asftUnknown;
  } else if (TQuarnComplexField* field = QuarnResultFieldOf(ARun)) {
    AField = field;
    kind = QuarnInstrFieldTypeOf(field->InstrText());
    if (kind == asftUnknown && field->PlaceholderResult()) {
      const UString name = QuarnInstrFieldName(field->InstrText());
      if (name == u"PAGEREF") return TPageValue::BookmarkPage;
      if (name == u"SECTIONPAGES") return TPageValue::SectionPages;
    }
  }
  return kind == asftPage       ? TPageValue::Page
         : kind == asftNumpages ? TPageValue::PageCount
                                : TPageValue::None;
}

// The body page the bookmark named by AField's instruction begins on, nil when the document has no
// such bookmark or it stands outside the body's text.
const TQuarnPhyPage* BookmarkPage(const TQuarnComplexField* AField, const TQuarnLogPara* APara,
                                  const TQuarnPhyPages* APages) {
  TQuarnRootData* root = APara ? APara->RootData() : nullptr;
  TQuarnBookmarks* marks = root ? root->Bookmarks() : nullptr;
  const UString name = QuarnInstrFirstArgument(AField->InstrText());
  TQuarnBookmark* mark = marks && APages && !name.empty() ? marks->Find(name) : nullptr;
  auto* range = mark ? dynamic_cast<TQuarnFieldSelectionImpl*>(mark->Selection()) : nullptr;
  if (!range || !range->FirstRun() || !range->FirstPara()) return nullptr;
  const TQuarnLogPos at(range->FirstPara(), std::max(range->FirstRun()->StartPos(), 1));
  return APages->FindPage(&at);
}

}  // namespace

UString TQuarnTextPrint::PageFieldText(TQuarnCharRun* CR) const {
  // Page numbers follow the page being drawn; a header or footer counts its body page.
  if (!FPage) return UString();
  TQuarnComplexField* field = nullptr;
  const TPageValue kind = PageValueOf(CR, field);
  if (kind == TPageValue::None) return UString();
  TQuarnPhyPage* page = FPage;
  if (page->Pages() && page->Pages()->OwnerPage()) page = page->Pages()->OwnerPage();
  // A number format switch (\* roman) takes the place of the section's page number format.
  TQuarnParameterList own;
  const TQuarnParameterList* params = &own;
  if (field) {
    own.AssignField(field->InstrText());
  } else if (TQuarnSimpleField* f = static_cast<TQuarnCharRunSimpleField*>(CR)->SimpField()) {
    params = &f->Params();
  }
  auto number = [params](int32_t AValue, UString AText) {
    UString formatted;
    return QuarnFieldNumberText(*params, AValue, formatted) ? formatted : AText;
  };
  switch (kind) {
    case TPageValue::Page:
      return number(QuarnPageNumber(page), QuarnPageNumberText(page));
    case TPageValue::PageCount: {
      const int32_t count = page->Pages() ? page->Pages()->Count() : 1;
      return number(count, IntToStr(count));
    }
    case TPageValue::SectionPages: {
      const int32_t count = QuarnSectionPageCount(page);
      return number(count, IntToStr(count));
    }
    default: {
      // A bookmark that is gone or outside the body shows a blank: the stand-in is no page.
      const TQuarnPhyPage* target = BookmarkPage(field, FPara, page->Pages());
      return target ? number(QuarnPageNumber(target), QuarnPageNumberText(target)) : UString(u" ");
    }
  }
}

void TQuarnTextPrint::PrintTextMarker(TQuarnCharRun* CR, const UString& AText, double& AX, double AY,
                                      bool AFormatSet, bool AWidthNeeded, bool ARowEnd) {
  const TQuarnPhyRow* row = FRow;
  const UString pageText = PageFieldText(CR);
  const UString& T = pageText.empty() ? AText : pageText;
  const double x0 = AX;
  double x = AX;
  if (!AFormatSet) SetupRunFormat(CR);
  if (row->BreakCharExtra() > 0) FGDI->SetTextJustificationF(row->BreakCharExtra(), 0);

  // One underline runs across the runs that share its kind.
  if (FFontData->Underline() != oqcuNone && FFontData->Underline() != FULData->FStyle) {
    CalcUnderline(FPara ? FPara->ReadPAPX() : nullptr, CR);
    SetupRunFormat(CR);
  } else if ((!CR->CHPX() || FFontData->Underline() == oqcuNone) && FULData->FStyle != oqcuNone) {
    FULData->Clear();
  }

  // Highlight and shading lie behind text: a piece without any (the mark of an empty paragraph,
  // which carries the mark's properties) paints none, where a rectangle of no width would still
  // leave a hairline. The blanks that end a row are no text of it either: they hang past its end
  // (a row of blanks alone is empty), so a highlight stops at the last character drawn.
  // A run's border boxes the same text: round its shading when it has some, on its own otherwise.
  const TQuarnDocPropBorder* border = FFontData->Border();
  if (border && !border->Assigned()) border = nullptr;
  if (FFontData->HighlightColor() != 0xFF000000u || FFontData->FillColor() != 0xFF000000u || border) {
    size_t behind = T.size();
    if (ARowEnd)
      while (behind > 0 && T[behind - 1] == u' ') --behind;
    const UString trimmed = behind < T.size() ? T.substr(0, behind) : UString();
    const UString& under = behind < T.size() ? trimmed : T;
    if (FFontData->HighlightColor() != 0xFF000000u && !under.empty()) {
      FGDI->SetPaintColor(FFontData->HighlightColor());
      FGDI->RectangleF(x0, AY - row->Ascent(), x0 + QuarnRound(FGDI->TextWidthF(under)), AY + row->Descent());
    }
    if (FFontData->FillColor() != 0xFF000000u && !under.empty()) {
      double sx = x0;
      PrintSelection(under, sx, AY, FFontData->FillColor(), false, false, border);
      FGDI->SetFontColor(FFontData->GetVisibleColor());
    } else if (border && !under.empty()) {
      FGDI->SetPenColor(border->Color());
      FGDI->SetPenWidthF(QuarnRound(FGDI->PtToPixXF(border->Width())));
      FGDI->RectOutlineF(x0, AY - row->Ascent() + 2, x0 + QuarnRound(FGDI->TextWidthF(under)),
                         AY + row->Descent() - 2);
      FGDI->SetPenWidthF(1);
    }
  }

  // Tracked changes colour the text; inserted and moved-to text is underlined as well.
  int32_t revUnderline = 0;  // 0 none, 1 single, 2 double
  const TQuarnRevisionData* rev = CR->HasEnabledRevision() ? CR->Revision() : nullptr;
  if (rev) {
    // The run's own properties no longer stand as resolved.
    FFormatRun = nullptr;
    switch (rev->RevType()) {
      case artInsert:
        FFontData->SetColor(rev->Color());
        revUnderline = 1;
        break;
      case artDelete:
        FFontData->SetColor(rev->Color());
        FFontData->SetStrikeOut(true);
        break;
      case artMoveFrom:
        FFontData->SetColor(QuarnMovedTextColor);
        FFontData->SetStrikeOut(true);
        break;
      case artMoveTo:
        FFontData->SetColor(QuarnMovedTextColor);
        revUnderline = 2;
        break;
      default:
        break;
    }
    FGDI->SetFont(FFontData.get());
  }
  if (!rev || rev->RevType() == artDelete || rev->RevType() == artMoveTo) FLastRevisionX = -1;

  // Field shading marks fields on the screen; printed and exported pages do not carry it.
  if (FShowFields && !FGDI->Printing() && (FInFormtext || CR->Type_() == acrtSimpleField)) {
    double sx = x0;
    PrintSelection(T, sx, AY, QuarnFieldShadeColor, false, false, nullptr);
  } else if (FDOP && FDOP->Protection()->Enforcement() && !CR->ReadOnly()) {
    double sx = x0;
    PrintSelection(T, sx, AY, QuarnEditableShadeColor, true, false, nullptr);
  }

  // The selection's part of this piece.
  const TQuarnTableCell* cell = FPara ? FPara->Cell() : nullptr;
  const bool cellsSelected = cell && cell->Table() && cell->Table()->AnySelected();
  if (FCurrSelection->Valid() && !cellsSelected && !T.empty()) {
    const int32_t start = CR->StartPos() + FCharCounter - 1;
    const int32_t len = static_cast<int32_t>(T.size());
    TQuarnLogSelection piece;
    piece.First()->Assign(FPara, start);
    piece.Last()->Assign(FPara, start + len);
    const int32_t selFirst = FCurrSelection->First()->CharPos();
    const int32_t selLast = FCurrSelection->Last()->CharPos();
    UString painted;
    switch (FCurrSelection->Hit(&piece)) {
      case alshFirst:
        painted = Copy(T, 1, selLast - start);
        break;
      case alshLast:
        x += FGDI->TextWidthF(Copy(T, 1, selFirst - start));
        painted = Copy(T, selFirst - start + 1);
        break;
      case alshFirstAndLast:
        painted = T;
        break;
      case alshFirstLessLastGreater:
        x += FGDI->TextWidthF(Copy(T, 1, selFirst - start));
        painted = Copy(T, selFirst - start + 1, selLast - selFirst);
        break;
      default:
        break;
    }
    // Only the run that ends the paragraph carries the mark's width.
    const bool mark = FSelParaMark && CR->EndPos() >= FPara->EndOfParaPos();
    if (!painted.empty() || mark) PrintSelection(painted, x, AY, QuarnSelectionColor, false, mark, nullptr);
  }
  FCharCounter += static_cast<int32_t>(T.size());

  const bool paraMark =
      FSysOptions && FSysOptions->ShowParagraphMarks() && FPara && CR->LastPos() + 1 == FPara->EndOfParaPos();
  const bool noteHighlight =
      CR->Type_() == acrtFootnoteRef && FSysOptions && FSysOptions->TextHighlightFootnotes();
  Print(T, x0, AY,
        AWidthNeeded || paraMark || FULData->FStyle != oqcuNone || revUnderline || FMisspelled ||
            noteHighlight || CR->Type_() == acrtHyperlink);

  if (paraMark) FGDI->TextOutF(x0 + FLastWidth, AY, kParaMark);
  if (FULData->FStyle != oqcuNone) {
    FGDI->SetPaintColor(FULData->FColor == 0xFF000000u ? FFontData->GetVisibleColor() : FULData->FColor);
    PaintUnderline(x0, x0 + FLastWidth, AY);
  }
  if (revUnderline) PaintRevisionUnderline(revUnderline == 2, x0, x0 + FLastWidth, AY);
  if (const TQuarnRevisionData* fr = FFontData->Revision(); fr && fr->Enabled())
    FGDI->CircleAlpha(x0, AY, QuarnRound(FGDI->PtToPixXF(4)), 1.0, fr->Color());
  if (FMisspelled) PaintMisspelled(x0, x0 + FLastWidth, AY);
  if (noteHighlight) {
    FGDI->GetTextMetric();
    FGDI->CircleAlpha(x0 - 0.8 * FLastWidth, AY - row->Ascent(), FGDI->TM().Height, 0.4,
                      FSysOptions->TextHighlightFootnotesColor());
  }
  if (CR->Type_() == acrtHyperlink) {
    TQuarnHyperlink* link = static_cast<TQuarnCharRunHyperlink*>(CR)->Hyperlink();
    if (link) {
      const double y1 = AY - row->Ascent(), y2 = AY + row->Descent();
      if (FGDI->Printing())
        FGDI->SaveHyperlink(x0, y1, x0 + FLastWidth, y2, link->Address(), link->Type_() == ahtURL);
      else if (FHitAreas && FPage)
        FHitAreas->AddByPaint(ahatHyperlink, x0 - FPage->AbsCX1(), y1 - FPage->AbsCY1(),
                              x0 + FLastWidth - FPage->AbsCX1(), y2 - FPage->AbsCY1(), link);
    }
  }
}

void TQuarnTextPrint::Print(const UString& T, double AX, double AY, bool AMeasure) {
  std::vector<int32_t> gaps;
  if (QuarnAutoSpaceGaps(T.data(), int32_t(T.size()), &gaps, FAutoSpaceKinds) == 0) {
    if (!T.empty()) FGDI->TextOutF(AX, AY, T);
    FLastWidth = T.empty() || !AMeasure ? 0 : QuarnFinite(FGDI->TextWidthF(T));
    return;
  }
  // East Asian text beside Latin letters or digits: the pieces stand apart by the gap the line
  // breaker measured them with, so every piece but the last is measured to place the next.
  const double gap = QuarnAutoSpaceWidth(FGDI);
  gaps.push_back(int32_t(T.size()));
  double x = AX;
  size_t from = 0;
  for (size_t k = 0; k < gaps.size(); ++k) {
    const UString piece = T.substr(from, size_t(gaps[k]) - from);
    FGDI->TextOutF(x, AY, piece);
    const bool last = k + 1 == gaps.size();
    if (!last || AMeasure) x += QuarnFinite(FGDI->TextWidthF(piece)) + (last ? 0.0 : gap);
    from = size_t(gaps[k]);
  }
  FLastWidth = AMeasure ? x - AX : 0;
}

void TQuarnTextPrint::PrintSelection(const UString& T, double& AX, double AY, uint32_t AColor, bool ABrackets,
                                     bool AParaMark, const TQuarnDocPropBorder* ABorder) {
  double w = QuarnRound(FGDI->TextWidthF(T));
  if (AParaMark) w += QuarnRound(FGDI->TextWidthF(kParaMark));
  FGDI->SetPaintColor(AColor);
  if (ABorder) {
    FGDI->SetPenColor(ABorder->Color());
    FGDI->SetPenWidthF(QuarnRound(FGDI->PtToPixXF(ABorder->Width())));
  }
  const double top = AY - FRow->Ascent() + 2, bottom = AY + FRow->Descent() - 2;
  FGDI->RectangleF(AX, top, AX + w, bottom);
  FGDI->SetPenWidthF(1);
  if (ABrackets) {
    // Two olive square brackets, two pixels thick, around the editable text.
    FGDI->SetPaintColor(QuarnEditableBracketColor);
    const double l = AX, r = AX + w;
    FGDI->RectangleF(l, top, l + 1, bottom);
    FGDI->RectangleF(l, top, l + 5, top + 1);
    FGDI->RectangleF(l, bottom - 1, l + 5, bottom);
    FGDI->RectangleF(r - 1, top, r, bottom);
    FGDI->RectangleF(r - 6, top, r, top + 1);
    FGDI->RectangleF(r - 6, bottom - 1, r, bottom);
  }
  AX += w;
}

void TQuarnTextPrint::PrintCheckBox(double AX1, double AY1, double AX2, double AY2, uint32_t AColor,
                                    bool AChecked) {
  FGDI->SetPenWidthF(2);
  FGDI->SetPenColor(0);
  FGDI->SetBrushColor(AColor);
  FGDI->RectangleF(AX1, AY1, AX2, AY2);
  FGDI->SetPenWidthF(1);
  if (AChecked) {
    FGDI->LineF(AX1, AY1, AX2, AY2);
    FGDI->LineF(AX1, AY2, AX2, AY1);
  }
}

void TQuarnTextPrint::PrintDropDown(double AX1, double AY1, double AX2, double AY2, uint32_t AColor) {
  FGDI->SetPenColor(0);
  FGDI->SetBrushColor(AColor);
  FGDI->RectangleF(AX1, AY1, AX2, AY2);
  FGDI->SetPenWidthF(2);
  const double mid = (AX1 + AX2) / 2, h = AY2 - AY1;
  FGDI->LineF(mid, AY1, mid, AY2);
  FGDI->MoveToF(AX1, AY1 + 0.6 * h);
  FGDI->LineToF(mid, AY2);
  FGDI->LineToF(AX2, AY1 + 0.6 * h);
  FGDI->SetPenWidthF(1);
}

void TQuarnTextPrint::DoTab(TQuarnLogPara* APara, TQuarnCharRun* ATab, double AY, double AX, bool ALast) {
  if (!APara) return;
  double b = 0, to = 0;
  TQuarnTabStop* stop = FRowX->Tab(ATab, b, to);
  // A tab that ends the row leads nowhere on it, unless it ends the paragraph too.
  if (ALast && !TabEndsParagraph(ATab)) return;
  const double p = FRow->X() + to;
  if (stop && p > b) {
    const UString leader = LeaderOf(stop);
    if (!leader.empty()) {
      const double unit = FGDI->TextWidthF(leader);
      const double indent = QuarnRound(FGDI->PtToPixXF(APara->ReadPAPX()->GetStyledIndentLeft()));
      // A leader never grows beyond the line it fills, whatever a damaged stop claims.
      const int32_t n = unit > 0 ? std::clamp(QuarnRound((p - indent - b) / unit), 0, 4096) : 0;
      if (n > 0) {
        UString dots;
        dots.reserve(n);
        for (int32_t i = 0; i < n; ++i) dots += leader;
        FGDI->TextOutF(AX, AY, dots);
      }
    }
  }
}

void TQuarnTextPrint::PrintLeader(const TQuarnCharRun* ATab, const TQuarnTabStop* AStop, double AX1,
                                  double AX2, double AY) {
  const UString leader = LeaderOf(AStop);
  if (leader.empty() || !(AX2 > AX1)) return;
  // In the tab's own font, whatever piece was drawn before it.
  SetupRunFormat(ATab);
  const double unit = FGDI->TextWidthF(leader);
  // Whole leader characters only, none beyond the tab's room; a damaged stop cannot ask for more
  // than a line's worth.
  const int32_t n = unit > 0 ? std::clamp(int32_t(std::floor((AX2 - AX1) / unit)), 0, 4096) : 0;
  if (n <= 0) return;
  UString dots;
  dots.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) dots += leader;
  // The characters hug the end where the tab begins in reading order, as a left-to-right leader
  // starts at the text before its tab; in a mixed row that is the side of the paragraph's start.
  const bool rtl = FPara && (FPara->ReadPAPX()->RTL() || ParaTextRTL());
  FGDI->SetTextRightToLeft(false);
  FGDI->TextOutF(rtl ? AX2 - n * unit : AX1, AY, dots);
}

void TQuarnTextPrint::DoGraphic(TQuarnGraphicObj* AGraphic, double AY, double AX) {
  // The room the line gave the object's effects beyond its rotated box lies left of it and below it.
  // The surface turns the object about the centre of its own box, which stands inside the rotated
  // box by the turn's reach on each side, so both share one centre.
  const double x = AX + FGDI->PtToPixXF(AGraphic->EffectBeyondLeft() + QuarnFinite(AGraphic->RotXOffs()));
  FGDI->DrawF(x,
              AY - QuarnRound(FGDI->PtToPixYF(AGraphic->Height() + AGraphic->EffectBeyondBottom() +
                                              QuarnFinite(AGraphic->RotYOffs()))),
              AGraphic);
  // Every rotatable object may carry a text box, not only preset shapes: a file's rectangle,
  // ellipse or rounded rectangle in line holds its text as well, drawn once the row is.
  if (FPage) {
    auto* rotatable = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
    if (rotatable && rotatable->TextBox()) FPage->AddTxtBoxInline(AGraphic);
  }
}

void TQuarnTextPrint::DoPicture(TQuarnBitmap* ABitmap, double AY, double AX) {
  const double w = FGDI->PtToPixXF(ABitmap->Width()), h = FGDI->PtToPixYF(ABitmap->Height());
  FGDI->DrawF(AX, AY - h, w, h, ABitmap);
}

UString TQuarnTextPrint::DoCRLinked(TQuarnCharRunLinked* ALinked, double AY, double AX) {
  SetupFormat(FPara ? FPara->ReadPAPX() : nullptr, ALinked->CHPX());
  const TQuarnCharRunLinked* first = ALinked->GetFirst();
  TQuarnComplexField* field = first ? ComplexOf(first) : nullptr;
  FInFormtext = field && field->Type_() == acftFormText && ALinked->Position() == acrlpMiddle;
  if (!field || ALinked->Position() != acrlpFirst) return UString();
  if (field->Type_() == acftFormCheckBox) {
    const UString spaces = u"     ";
    const double s = 0.9 * QuarnRound(FGDI->TextWidthF(spaces));
    const double x1 = AX, y1 = AY - 0.9 * s, x2 = AX + s, y2 = AY + 0.1 * s;
    if (FHitAreas) FHitAreas->AddByPaint(ahatFieldCheckBox, x1, y1, x2, y2, field);
    PrintCheckBox(x1, y1, x2, y2, QuarnEditableShadeColor, field->AsCheckBox()->Checked());
    return QuarnLinkedMarkerText(ALinked);
  }
  if (field->Type_() == acftFormList) {
    FInFormtext = true;
    const UString text = field->AsComboBox()->Text();
    const double w = QuarnRound(FGDI->TextWidthF(text));
    const double s = 0.8 * (double(FRow->Ascent()) + FRow->Descent());
    const double x1 = AX + w, y1 = AY - s, x2 = AX + w + s, y2 = AY + 0.2 * s;
    if (FHitAreas) FHitAreas->AddByPaint(ahatFieldDropDown, x1, y1, x2, y2, field);
    // The button opens the list in the editor; printed and exported pages show the entry alone.
    if (!FGDI->Printing()) PrintDropDown(x1, y1, x2, y2, QuarnFieldShadeColor);
    return QuarnLinkedMarkerText(ALinked);
  }
  return UString();
}

// --- underlines -----------------------------------------------------------------------------------

void TQuarnTextPrint::CalcUnderline(const TQuarnPAPX* APAPX, TQuarnCharRun* CR) {
  (void)APAPX;
  if (FULData->FStyle != oqcuNone) FULData->Clear();
  FULData->FStyle = FFontData->Underline();
  FULData->FColor = FFontData->ULColor();
  if (FULData->FColor == 0xFF000000u && CR->CHPX()) FULData->FColor = CR->CHPX()->GetStyledColor();
  FGDI->GetTextMetric();
  FULData->Update(FGDI->TM().UnderscorePosition, FGDI->TM().UnderscoreSize);
  // The neighbours that carry the same kind of underline share its height and thickness.
  const TQuarnChpUnderline kind = FULData->FStyle;
  auto include = [&](TQuarnCharRun* ARun) {
    if (!ARun->CHPX() || ARun->CHPX()->GetStyledUnderline() != kind) return false;
    SetupRunFormat(ARun);
    FGDI->GetTextMetric();
    FULData->Update(FGDI->TM().UnderscorePosition, FGDI->TM().UnderscoreSize);
    return true;
  };
  for (TQuarnCharRun* r = CR->Prev(); r && include(r); r = r->Prev()) {}
  for (TQuarnCharRun* r = CR->Next(); r && include(r); r = r->Next()) {}
}

// The font's metrics give the top of the underline's stroke (negative below the baseline) and its
// thickness; the band hangs from that top. Some bold faces put that top on the baseline itself,
// where the band would merge with the letters, so the band keeps at least half its thickness clear
// of the baseline. A hairline font still gets half a point, so that its line never vanishes.
double TQuarnTextPrint::UnderlineThickness(double ASize) { return std::max(ASize, FGDI->PtToPixYF(0.5)); }

double TQuarnTextPrint::UnderlineTop(double AY, double APosition, double AThickness) {
  return AY + std::max(-APosition, AThickness / 2);
}

// Two lines, each a little thinner than the single one, the upper where the single one stands and
// a point or more between them so that they stay apart on a screen too.
void TQuarnTextPrint::PaintDoubleUnderline(double AX1, double AX2, double ATop, double AThickness) {
  const double w = std::max(0.6 * AThickness, FGDI->PtToPixYF(0.4));
  const double gap = std::max(w, FGDI->PtToPixYF(1));
  FGDI->FillRectF(AX1, ATop, AX2, ATop + w);
  FGDI->FillRectF(AX1, ATop + w + gap, AX2, ATop + 2 * w + gap);
}

void TQuarnTextPrint::PaintUnderline(double AX1, double AX2, double AY) {
  const double t = UnderlineThickness(FULData->Size());
  const double top = UnderlineTop(AY, FULData->Pos(), t);
  const double heavy = 2 * t;
  const int32_t x1 = QuarnRound(AX1), x2 = QuarnRound(AX2);
  auto styled = [&](double h, std::span<const int32_t> APattern) {
    int32_t dashes[6];
    const size_t n = std::min<size_t>(APattern.size(), 6);
    for (size_t i = 0; i < n; ++i) dashes[i] = std::max(1, QuarnRound(FGDI->PtToPixYF(APattern[i])));
    FGDI->LineHorizStyledF(x1, x2, top, h, TQuarnLineStyle(dashes, n));
  };
  switch (FULData->FStyle) {
    case oqcuSingle:
    case oqcuWords:
      FGDI->FillRectF(AX1, top, AX2, top + t);
      break;
    case oqcuDouble:
      PaintDoubleUnderline(AX1, AX2, top, t);
      break;
    case oqcuThick:
      FGDI->FillRectF(AX1, top, AX2, top + heavy);
      break;
    case oqcuDotted:
      styled(t, kDotted);
      break;
    case oqcuDottedHeavy:
      styled(heavy, kDotted);
      break;
    case oqcuDash:
      styled(t, kDash);
      break;
    case oqcuDashedHeavy:
      styled(heavy, kDash);
      break;
    case oqcuDashLong:
      styled(t, kDashLong);
      break;
    case oqcuDashLongHeavy:
      styled(heavy, kDashLong);
      break;
    case oqcuDotDash:
      styled(t, kDotDash);
      break;
    case oqcuDashDotHeavy:
      styled(heavy, kDotDash);
      break;
    case oqcuDotDotDash:
      styled(t, kDotDotDash);
      break;
    case oqcuDashDotDotHeavy:
      styled(heavy, kDotDotDash);
      break;
    case oqcuWave:
    case oqcuWavyHeavy: {
      // The zig-zag is centred on the single line, and starts below the baseline.
      const int32_t w = std::max(4, QuarnRound(1.1 * t));
      const int32_t y = std::max(QuarnRound(AY) + 1, QuarnRound(top + t / 2 - w / 2.0));
      if (FULData->FStyle == oqcuWavyHeavy) FGDI->SetPenWidthF(2);
      FGDI->LineHorizWave(x1, x2, y, w);
      if (FULData->FStyle == oqcuWavyHeavy) FGDI->SetPenWidthF(1);
      break;
    }
    case oqcuWavyDouble: {
      const int32_t w = std::max(2, QuarnRound(0.2 * t));
      const int32_t u = std::max(QuarnRound(AY) + 1, QuarnRound(top));
      FGDI->LineHorizWaveSmall(x1, x2, u, w);
      FGDI->LineHorizWaveSmall(x1, x2, u + 2 * w, w);
      break;
    }
    default:
      break;
  }
}

void TQuarnTextPrint::PaintRevisionUnderline(bool ADouble, double AX1, double AX2, double AY) {
  FGDI->GetTextMetric();
  const TQuarnTextmetrics& tm = FGDI->TM();
  const int32_t xs = FLastRevisionX >= 0 ? FLastRevisionX : QuarnRound(AX1);
  const int32_t xe = QuarnRound(AX2);
  const double t = UnderlineThickness(tm.UnderscoreSize);
  const double top = UnderlineTop(AY, tm.UnderscorePosition, t);
  FGDI->SetPaintColor(FFontData->GetVisibleColor());
  if (!ADouble)
    FGDI->FillRectF(xs, top, xe, top + t);
  else
    PaintDoubleUnderline(xs, xe, top, t);
  FLastRevisionX = xe;
}

void TQuarnTextPrint::PaintMisspelled(double AX1, double AX2, double AY) {
  FGDI->GetTextMetric();
  FGDI->SetPaintColor(QuarnMisspelledColor);
  FGDI->LineHorizWaveSmall(QuarnRound(AX1), QuarnRound(AX2), QuarnRound(AY - FGDI->TM().UnderscorePosition),
                           QuarnRound(FGDI->PtToPixYF(2)));
}

// --- list numbers ---------------------------------------------------------------------------------

void TQuarnTextPrint::PrintNumbering(TQuarnLogPara* APara, double AX, double AY) {
  if (!APara) return;
  const TQuarnPAPX* papx = APara->ReadPAPX();
  TQuarnNumbering* level = papx->GetNumbering();
  if (!level) return;
  FPara = APara;
  FAutoSpaceKinds = QuarnAutoSpaceKinds(papx);
  // The number takes the size of the text it stands before (a bullet three quarters of it),
  // unless its list level gives a size of its own.
  TQuarnCHPX chpx(FMasterCHP);
  QuarnLabelFormat(papx, level, chpx);
  const bool ownSize = level->CHPX() && level->CHPX()->Find(oqciSize) >= 0;
  if (!ownSize && !APara->Runs()->Empty()) {
    if (const TQuarnCharRun* first = APara->Runs()->Items(0); first->CHPX()) {
      // The run's size as it is shown: its own, else its character style's, else the paragraph
      // style's (a run that only names a language or a font hint keeps the paragraph's size).
      if (FMasterCHP) FFontData->Apply(FMasterCHP);
      first->SetupFontData(FFontData.get(), papx);
      FFormatRun = nullptr;
      double size = FFontData->BaseSize();
      if (level->Style() == anstBullet) size *= 0.75;
      if (size > 0) chpx.SetSize(size);
    }
  }
  SetupFormat(papx, &chpx);
  // The label opens its paragraph's first row: spaces widened on the row drawn before it do not
  // move it.
  FGDI->BeginRow();
  // A label stands at its paragraph's start side: AX is the text area's left edge, or its right
  // edge in a right-to-left paragraph, where the indent runs leftwards and a label aligned to the
  // start ends at the indent.
  const bool rtl = papx->RTL();
  if (rtl && level->Style() != anstBullet && papx->CHPX()) {
    // A right-to-left paragraph's number is formatted by the paragraph's mark under the level's
    // own formatting; a mark formatted right to left gives it its complex-script font, size and
    // weight, as it gives the text after it.
    FFontData->Apply(papx->CHPX());
    if (level->CHPX()) FFontData->Apply(level->CHPX());
    FFontData->ChooseScriptFont(APara->NumbText());
  }
  // A label of the automatic colour stands out from a dark fill behind it as its text does.
  ContrastAutoColor(nullptr, level);
  FGDI->SetFont(FFontData.get());
  // The label opens its paragraph's first row: a centred or right-aligned row moves it along with
  // the text, by as much as the row's alignment moves the row's start.
  double shift = 0;
  if (const TQuarnPhyRows* rows = APara->Rows(); !rtl && rows && !rows->Empty() && rows->First()->IsFirst()) {
    TQuarnRowX rowX(FGDI);
    rowX.BeginRow(rows->First(), 0);
    shift = QuarnFinite(rowX.StartX() - QuarnFinite(rows->First()->X()));
  }
  AX += shift;
  if (level->Style() == anstBullet) {
    // A bullet stands where a number would: the paragraph's own indents move it with the text.
    const double indent = FGDI->PixelsPerInchX() / 72.0 * papx->NumberingNumIndent();
    auto* pict = dynamic_cast<TQuarnPictureBMP*>(level->Picture());
    if (pict && pict->Bitmap()) {
      // A picture bullet is 0.9 times the text size tall, its width scaled alike.
      TQuarnBitmap* bmp = pict->Bitmap();
      const double h = 0.9 * chpx.GetSize();
      const double w = pict->Height() > 0 ? double(pict->Width()) * h / pict->Height() : h;
      const double pw = FGDI->PtToPixXF(w);
      const double x = rtl ? AX - indent - pw : AX + indent;
      FGDI->DrawF(x, AY - FGDI->PtToPixYF(h), pw, FGDI->PtToPixYF(h), bmp);
    } else if (rtl) {
      const double w = QuarnFinite(FGDI->TextWidthF(level->Text()));
      PrintTextVisual(level->Text(), AX - indent - w, AY, true);
    } else {
      FGDI->TextOutF(AX + indent, AY, level->Text());
    }
    return;
  }
  const UString& text = APara->NumbText();
  const double indent = QuarnRound(FGDI->PtToPixXF(papx->NumberingNumIndent()));
  if (!rtl) {
    double x = AX + indent;
    if (level->Align() == oqptaCenter) x -= FGDI->TextWidthF(text) / 2;
    if (level->Align() == oqptaRight) x -= FGDI->TextWidthF(text);
    FGDI->TextOutF(x, AY, text);
    return;
  }
  // Mirrored: a start-aligned ("left") label ends at the indent, an end-aligned one begins there;
  // its digits and punctuation are ordered as right-to-left text ("1." shows as ".1").
  const double w = QuarnFinite(FGDI->TextWidthF(text));
  double x = AX - indent - w;
  if (level->Align() == oqptaCenter) x += w / 2;
  if (level->Align() == oqptaRight) x += w;
  PrintTextVisual(text, x, AY, true);
}

double TQuarnTextPrint::PrintTextVisual(const UString& AText, double AX, double AY, bool ARTL) {
  std::vector<uint8_t> levels;
  if (AText.empty() || !QuarnBidiLevels(AText, ARTL ? aabdRightToLeft : aabdLeftToRight, levels) ||
      levels.size() != AText.size()) {
    FGDI->TextOutF(AX, AY, AText);
    return QuarnFinite(FGDI->TextWidthF(AText));
  }
  // Runs of one level, placed left to right in the order the levels give.
  std::vector<std::pair<size_t, size_t>> pieces;
  std::vector<uint8_t> pieceLevels;
  for (size_t k = 0; k < levels.size();) {
    size_t e = k + 1;
    while (e < levels.size() && levels[e] == levels[k]) ++e;
    pieces.emplace_back(k, e - k);
    pieceLevels.push_back(levels[k]);
    k = e;
  }
  double x = AX;
  for (int32_t index : QuarnVisualOrder(pieceLevels)) {
    const auto [from, count] = pieces[size_t(index)];
    const UString piece = AText.substr(from, count);
    FGDI->SetTextRightToLeft(pieceLevels[size_t(index)] & 1);
    FGDI->TextOutF(x, AY, piece);
    x += QuarnFinite(FGDI->TextWidthF(piece));
  }
  FGDI->SetTextRightToLeft(false);
  return x - AX;
}

}  // namespace quarn
