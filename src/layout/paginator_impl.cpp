#include "layout/paginator_impl.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <functional>
#include <utility>

#include "base/date_time.h"
#include "base/format_settings.h"
#include "base/number_utils.h"
#include "base/text_utils.h"
#include "base/unit_bounds.h"
#include "layout/gdi.h"
#include "layout/layout_document.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

const TQuarnCHP* MasterCHPOf(TQuarnLayoutDocument* ADoc) {
  return ADoc && ADoc->LayoutModel() ? ADoc->LayoutModel()->MasterCHP() : nullptr;
}
const TQuarnPAP* MasterPAPOf(TQuarnLayoutDocument* ADoc) {
  return ADoc && ADoc->LayoutModel() ? ADoc->LayoutModel()->MasterPAP() : nullptr;
}

// Generations of recorded rows, unique across every paginator: a record made by another paginator
// (another surface, the printer's) or by an older generation of this one never matches.
std::atomic<uint64_t> GBreakGeneration{0};
uint64_t NewBreakGeneration() { return GBreakGeneration.fetch_add(1, std::memory_order_relaxed) + 1; }

// More distinct fonts than this in one generation is a document built to grow the table: a new
// generation starts (every paragraph is broken once more) and the table starts empty.
constexpr size_t kMaxFonts = 4096;

uint64_t Bits(double AValue) { return std::bit_cast<uint64_t>(AValue); }
uint64_t Mix(uint64_t AHash, uint64_t AValue) {
  return AHash ^ (AValue + 0x9E3779B97F4A7C15ull + (AHash << 6) + (AHash >> 2));
}

// Runs whose measure depends on more than their text and font: tabs (the tab stops and what
// follows), fields (their text is worked out while paginating), note marks (numbered by their
// notes), inline graphics and pictures (their objects' sizes) and form fields (their entries).
bool RunDependsOnMore(const TQuarnCharRun* ACR) {
  switch (ACR->Type_()) {
    case acrtText:
    case acrtBreak:
    case acrtHyperlink:
    case acrtFldChar:
    case acrtInstrText:
      return false;
    case acrtLinked: {
      auto* linked = static_cast<const TQuarnCharRunLinked*>(ACR);
      if (linked->LinkedType() != acrltComplexField) return false;
      const TQuarnComplexField* f = linked->AsComplex();
      return f && (f->Type_() == acftFormCheckBox || f->Type_() == acftFormList);
    }
    default:
      return true;
  }
}

// Roman numerals are written for the values they have a conventional form for.
constexpr int32_t kMaxRoman = 3999;

int32_t Incremented(int32_t AValue) { return AValue < INT32_MAX ? AValue + 1 : AValue; }

// The file-name part of a path written with either separator.
UString FileNamePart(const UString& APath) {
  size_t p = APath.find_last_of(u"/\\");
  return p == UString::npos ? APath : APath.substr(p + 1);
}

// The value of the "@" switch as written (the parameter list's look-up lower-cases values, which
// would turn months into minutes).
bool PictureSwitch(const TQuarnParameterList& AParams, UString& AValue) {
  for (const TQuarnParameter* p : AParams)
    if (p->Param() == u"@") {
      AValue = p->Value();
      return true;
    }
  return false;
}

}  // namespace

UString QuarnListCounterText(TQuarnNumberingStyleType AStyle, int32_t ACounter) {
  switch (AStyle) {
    case anstLowerRoman:
    case anstUpperRoman:
      if (ACounter >= 1 && ACounter <= kMaxRoman) return IntToRoman(ACounter);
      break;
    case anstLowerLetter:
    case anstLowerLetterParen:
    case anstUpperLetter:
      // a .. z, then the letter doubled, tripled and so on.
      if (ACounter >= 1 && (ACounter - 1) / 26 < QuarnMaxLetterNumberLength)
        return StringOfChar(char16_t(u'a' + (ACounter - 1) % 26), (ACounter - 1) / 26 + 1);
      break;
    default:
      break;
  }
  return IntToStr(ACounter);
}

namespace {

UString Capitalized(UString AText) {
  if (!AText.empty()) AText[0] = UpperCase(AText.substr(0, 1))[0];
  return AText;
}

// The characters of a counting system: the digits one to nine, the units ten, hundred and
// thousand, the units of the groups of four digits (ten thousand, a hundred million), and the
// zero that stands for skipped places ('\0' where the system writes none).
struct TCountingSystem {
  const char16_t* Digits;  // 1 .. 9
  const char16_t* Units;   // ten, hundred, thousand
  const char16_t* Groups;  // ten thousand, hundred million
  char16_t Zero;
  bool OneBeforeUnits;  // "one hundred" rather than "hundred"
};

constexpr TCountingSystem kChineseCounting{u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D",
                                           u"\u5341\u767E\u5343", u"\u4E07\u4EBF", u'\u96F6', true};
constexpr TCountingSystem kTaiwaneseCounting{u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D",
                                             u"\u5341\u767E\u5343", u"\u842C\u5104", u'\u96F6', true};
constexpr TCountingSystem kJapaneseCounting{u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D",
                                            u"\u5341\u767E\u5343", u"\u4E07\u5104", u'\0', false};

// ACounter (1 or more) in a counting system: groups of four digits, each followed by its group's
// unit; one zero stands for any run of skipped places between written ones ("101" is one hundred
// zero one), except in the Japanese system, which writes none and leaves out the one before ten,
// hundred and thousand. A number opening with ten to nineteen writes "ten", not "one ten".
UString CountingText(const TCountingSystem& ASystem, int32_t ACounter) {
  int32_t groups[3] = {ACounter / 100000000, ACounter / 10000 % 10000, ACounter % 10000};
  UString out;
  bool zero = false;  // places skipped since the last one written
  for (int g = 0; g < 3; ++g) {
    const int32_t value = groups[g];
    if (value == 0) {
      zero = zero || !out.empty();
      continue;
    }
    const int32_t places[4] = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
    for (int p = 0; p < 4; ++p) {
      const int32_t d = places[p];
      if (d == 0) {
        zero = zero || !out.empty();
        continue;
      }
      if (zero && ASystem.Zero) out += ASystem.Zero;
      zero = false;
      const bool unit = p < 3;
      const bool leadingTen = out.empty() && p == 2 && d == 1;
      if (!(unit && d == 1 && (leadingTen || !ASystem.OneBeforeUnits))) out += ASystem.Digits[d - 1];
      if (unit) out += ASystem.Units[2 - p];
    }
    if (g < 2) out += ASystem.Groups[1 - g];
  }
  return out;
}

// Characters of Unicode's enclosed numbers: AFirst is the character of 1, and the range holds
// ACount numbers.
bool EnclosedNumber(int32_t ACounter, char16_t AFirst, int32_t ACount, UString& AText) {
  if (ACounter < 1 || ACounter > ACount) return false;
  AText = UString(1, char16_t(AFirst + ACounter - 1));
  return true;
}

// Each decimal digit replaced by the digit of another script (AZero followed by one to nine,
// or the ten characters of ADigits).
UString ReplacedDigits(int32_t ACounter, const char16_t* ADigits) {
  UString out = IntToStr(ACounter);
  for (char16_t& c : out)
    if (c >= u'0' && c <= u'9') c = ADigits[c - u'0'];
  return out;
}

}  // namespace

bool QuarnListCounterTextEx(TQuarnNumberingStyleExType AStyle, int32_t ACounter, UString& AText,
                            TQuarnNumberLanguage ALanguage, int32_t ADigits) {
  switch (AStyle) {
    case anstxOrdinal:
      AText = QuarnOrdinalNumber(ACounter, ALanguage);
      return true;
    case anstxCardinalText:
    case anstxOrdinalText:
      if (!QuarnNumberWords(ACounter, ALanguage, AStyle == anstxOrdinalText, AText)) return false;
      AText = Capitalized(AText);
      return true;
    case anstxDecimalZero: {
      // At least two digits, or the level's own width; a negative counter stays as it is.
      AText = IntToStr(ACounter);
      const size_t width = size_t(std::clamp(ADigits, 2, 10));
      if (ACounter >= 0 && AText.size() < width) AText.insert(0, width - AText.size(), u'0');
      return true;
    }
    case anstxNumberInDash:
      AText = u"- " + IntToStr(ACounter) + u" -";
      return true;
    case anstxChineseCounting:
    case anstxChineseCountingThousand:
    case anstxTaiwaneseCounting:
    case anstxTaiwaneseCountingThousand:
    case anstxJapaneseCounting:
      if (ACounter < 1) return false;
      AText = CountingText(AStyle == anstxJapaneseCounting ? kJapaneseCounting
                           : AStyle == anstxChineseCounting || AStyle == anstxChineseCountingThousand
                               ? kChineseCounting
                               : kTaiwaneseCounting,
                           ACounter);
      return true;
    case anstxIdeographDigital:
      if (ACounter < 0) return false;
      AText = ReplacedDigits(ACounter, u"\u3007\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D");
      return true;
    case anstxDecimalFullWidth:
    case anstxDecimalFullWidth2:
      if (ACounter < 0) return false;
      AText = ReplacedDigits(ACounter, u"\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19");
      return true;
    case anstxDecimalEnclosedCircle:
    case anstxDecimalEnclosedCircleChinese:
      // Circled 1 to 20, the range every CJK face carries; later circled numbers are in few
      // faces, and a missing glyph would hide the number.
      return EnclosedNumber(ACounter, u'\u2460', 20, AText);
    case anstxDecimalEnclosedFullstop:
      return EnclosedNumber(ACounter, u'\u2488', 20, AText);
    case anstxDecimalEnclosedParen:
      return EnclosedNumber(ACounter, u'\u2474', 20, AText);
    case anstxIdeographEnclosedCircle:
      return EnclosedNumber(ACounter, u'\u3280', 10, AText);
    default:
      return false;
  }
}

TQuarnPaginatorImpl::TQuarnPaginatorImpl(TQuarnLayoutDocument* AMainDoc)
    : TQuarnPaginator(MasterCHPOf(AMainDoc), MasterPAPOf(AMainDoc)),
      FMainDoc(AMainDoc),
      FGeneration(NewBreakGeneration()),
      FIndents(std::make_unique<TQuarnFloatSizes>()) {}

bool TQuarnPaginatorImpl::TFont::operator==(const TFont& A) const {
  return Name == A.Name && ComplexFallback == A.ComplexFallback && Bits(Size) == Bits(A.Size) &&
         Bits(UnderlinePos) == Bits(A.UnderlinePos) && Bits(UnderlineSize) == Bits(A.UnderlineSize) &&
         Bits(SubsSuperOffs) == Bits(A.SubsSuperOffs) && Bits(CharSpacing) == Bits(A.CharSpacing) &&
         Rotation == A.Rotation && ULColor == A.ULColor && Color == A.Color && FillColor == A.FillColor &&
         HighlightColor == A.HighlightColor && CharSet == A.CharSet && Underline == A.Underline &&
         SubSuperscript == A.SubSuperscript && Bold == A.Bold && Italic == A.Italic &&
         StrikeOut == A.StrikeOut && Hidden == A.Hidden && AllCaps == A.AllCaps && SmallCaps == A.SmallCaps &&
         RunRTL == A.RunRTL && Border == A.Border && Revision == A.Revision;
}

void TQuarnPaginatorImpl::NoteSurface(TQuarnGDI* AGDI) {
  const TSurface now{
      AGDI,        AGDI->PixelsPerInchX(), AGDI->PixelsPerInchY(), AGDI->Zoom(), AGDI->Printing(),
      FShowHidden, KeepTrailingSpaces()};
  if (now == FSurface && FFonts.size() < kMaxFonts) return;
  FSurface = now;
  FFonts.clear();
  FFontsByHash.clear();
  FLastFont = 0;
  FGeneration = NewBreakGeneration();
}

uint64_t TQuarnPaginatorImpl::FontNumber() {
  // Every property the surface may be handed, as the font record answers it.
  const TQuarnFontDataDoc& d = *FFontData;
  TFont& f = FFont;
  f.Name = d.Name();
  f.ComplexFallback = d.ComplexFallback();
  f.Size = d.Size();
  f.UnderlinePos = d.UnderlinePos();
  f.UnderlineSize = d.UnderlineSize();
  f.SubsSuperOffs = d.SubsSuperOffs();
  f.CharSpacing = d.CharSpacing();
  f.Rotation = d.Rotation();
  f.ULColor = d.ULColor();
  f.Color = d.Color();
  f.FillColor = d.FillColor();
  f.HighlightColor = d.HighlightColor();
  f.CharSet = d.CharSet();
  f.Underline = int32_t(d.Underline());
  f.SubSuperscript = int32_t(d.SubSuperscript());
  f.Bold = d.Bold();
  f.Italic = d.Italic();
  f.StrikeOut = d.StrikeOut();
  f.Hidden = d.Hidden();
  f.AllCaps = d.AllCaps();
  f.SmallCaps = d.SmallCaps();
  f.RunRTL = d.RunRTL();
  f.Border = d.Border();
  f.Revision = d.Revision();
  // Neighbouring runs mostly share their font.
  if (FLastFont < FFonts.size() && FFonts[FLastFont] == f) return FLastFont;
  uint64_t h = std::hash<UStringView>()(UStringView(f.Name));
  h = Mix(h, std::hash<UStringView>()(UStringView(f.ComplexFallback)));
  h = Mix(h, Bits(f.Size));
  h = Mix(h, uint64_t(f.Bold) | uint64_t(f.Italic) << 1 | uint64_t(f.Hidden) << 2 | uint64_t(f.AllCaps) << 3 |
                 uint64_t(f.SmallCaps) << 4 | uint64_t(f.RunRTL) << 5 |
                 uint64_t(uint32_t(f.SubSuperscript)) << 8);
  h = Mix(h, f.Color);
  for (auto [at, end] = FFontsByHash.equal_range(h); at != end; ++at)
    if (FFonts[at->second] == f) return FLastFont = at->second;
  FLastFont = uint32_t(FFonts.size());
  FFonts.push_back(f);
  FFontsByHash.emplace(h, FLastFont);
  return FLastFont;
}

bool TQuarnPaginatorImpl::MakeBreakKey(TQuarnGDI* AGDI, TQuarnLogPara* APara, double APaperWidth) {
  FKey.clear();
  TQuarnCharRuns* runs = APara->Runs();
  if (APara->Cell() || FloatsGiven() || runs->Empty()) return false;
  // A list item's first line starts past its label, whose width follows the label's text (which
  // changes when an item is added above), the level's font and suffix, and the tab stops: too
  // much to key on, so list items are broken afresh.
  if (const TQuarnPAPX* own = APara->ReadPAPX(); own && own->GetNumbering()) return false;
  for (const TQuarnCharRun* CR : *runs)
    if (RunDependsOnMore(CR)) return false;
  NoteSurface(AGDI);
  TQuarnPhyRows* rows = APara->Rows();
  APara->SetupRowsParaData();
  const TQuarnParaData* data = rows->ParaData();
  const TQuarnPAPX* papx = APara->ReadPAPX();
  // The indents as the line breaker takes them.
  TQuarnFloatSizes& indents = *FIndents;
  indents.Clear();
  indents.FRTL = papx && papx->RTL();
  indents.ApplyResolved(data, papx);
  FKey.push_back(FGeneration);
  FKey.push_back(Bits(APaperWidth));
  FKey.push_back(uint64_t(indents.FRTL) | uint64_t(papx && papx->GetNumbering()) << 1 |
                 uint64_t(data->Alignment() == oqptaJustify) << 2 | uint64_t(QuarnBreaksInWords(papx)) << 3 |
                 uint64_t(data->LineSpacingType()) << 8);
  FKey.push_back(Bits(data->LineSpacing()));
  FKey.push_back(Bits(indents.FIndentLeft));
  FKey.push_back(Bits(indents.FIndentRight));
  FKey.push_back(Bits(indents.FIndentFirstLine));
  FKey.push_back(Bits(indents.FIndentHanging));
  FKey.push_back(uint64_t(runs->Count()));
  for (const TQuarnCharRun* CR : *runs) {
    CR->SetupFontData(FFontData.get(), papx);
    // A run's own capitals setting changes the text it is measured by.
    const TQuarnCHPX* chpx = CR->CHPX();
    const uint64_t caps = chpx && chpx->TextTransform()
                              ? 1u | uint64_t(chpx->GetAllCaps()) << 1 | uint64_t(chpx->GetSmallCaps()) << 2
                              : 0u;
    FKey.push_back(CR->Change());
    FKey.push_back(FontNumber() | caps << 32);
  }
  return true;
}

void TQuarnPaginatorImpl::PaginateReusing(TQuarnGDI* AGDI, TQuarnLogPara* APara, double APaperWidth) {
  if (!AGDI || !APara) return;
  TQuarnPhyRows* rows = APara->Rows();
  // The record is the key, then the row count and the widest word the rows were broken with.
  std::vector<uint64_t>& kept = rows->BreakKey();
  const bool keyed = MakeBreakKey(AGDI, APara, APaperWidth);
  const size_t n = FKey.size();
  if (keyed && kept.size() == n + 2 && kept[n] == uint64_t(rows->Count()) && !rows->Empty() &&
      std::equal(FKey.begin(), FKey.end(), kept.begin())) {
    ResetMaxWordWidth(std::max(MaxWordWidth(), std::bit_cast<double>(kept[n + 1])));
    ++FRowsReused;
    return;
  }
  // Paginate forgets the record first: rows left half broken by an error are never taken for
  // current.
  const double outer = MaxWordWidth();
  ResetMaxWordWidth();
  Paginate(AGDI, APara, APaperWidth);
  const double own = MaxWordWidth();
  ResetMaxWordWidth(std::max(outer, own));
  if (!keyed || FMarkMeasured) return;
  kept.assign(FKey.begin(), FKey.end());
  kept.push_back(uint64_t(rows->Count()));
  kept.push_back(std::bit_cast<uint64_t>(own));
}

int32_t TQuarnPaginatorImpl::CensusFace() const {
  const TQuarnFontDataDoc& d = *FFontData;
  auto same = [&d](const TCensusFace& AFace) {
    return AFace.Bold == d.Bold() && AFace.Italic == d.Italic() && AFace.StrikeOut == d.StrikeOut() &&
           AFace.Name == d.Name();
  };
  // Neighbouring runs mostly share their face, or take turns with another; a document has few.
  if (FCensusLast >= 0 && same(FCensusFaces[size_t(FCensusLast)])) return FCensusLast;
  if (FCensusBefore >= 0 && same(FCensusFaces[size_t(FCensusBefore)])) {
    std::swap(FCensusLast, FCensusBefore);
    return FCensusLast;
  }
  for (size_t i = 0; i < FCensusFaces.size(); ++i)
    if (same(FCensusFaces[i])) {
      FCensusBefore = FCensusLast;
      return FCensusLast = int32_t(i);
    }
  return -1;
}

int32_t TQuarnPaginatorImpl::CensusSetFont(const TFaceProbe& AProbe) {
  if (const int32_t face = CensusFace(); face >= 0) return face;
  // The surface chooses a face by these alone: the same ones choose the face it holds.
  FGDI->SetFont(FFontData.get());
  const TQuarnFontDataDoc& d = *FFontData;
  FCensusFaces.push_back({d.Name(), d.Bold(), d.Italic(), d.StrikeOut(), AProbe.PlainEnd()});
  FCensusBefore = FCensusLast;
  return FCensusHeld = FCensusLast = int32_t(FCensusFaces.size() - 1);
}

bool TQuarnPaginatorImpl::CensusMayAdd(int32_t AFace, UStringView AText, const TFaceProbe& AProbe) {
  const TUnitBounds bounds = UnitBounds(AText);
  if (bounds.Low >= 0x20 && bounds.High < FCensusFaces[size_t(AFace)].PlainEnd) return false;
  if (AFace != FCensusHeld) {
    CatchUpCensusFont();
    FGDI->SetFont(FFontData.get());
    FCensusHeld = AFace;
  }
  return AProbe.MayAddFaces(AText);
}

bool TQuarnPaginatorImpl::CensusKnowsMark(const TQuarnPAPX* APAPX) {
  // The mark's font follows from the paragraph's style and the mark's own formatting: a pair
  // whose font was known once stays known.
  const void* style = APAPX ? static_cast<const void*>(APAPX->GetStyle()) : nullptr;
  const void* own = APAPX ? static_cast<const void*>(APAPX->CHPX()) : nullptr;
  if (FCensusMarkKnown && style == FCensusMarkStyle && own == FCensusMarkOwn) return true;
  CatchUpCensusFont();
  if (!ApplyMarkFont()) return true;
  if (CensusFace() < 0) return false;
  FCensusMarkKnown = true;
  FCensusMarkStyle = style;
  FCensusMarkOwn = own;
  return true;
}

int32_t TQuarnPaginatorImpl::CensusRunFont(const TQuarnCharRun* ARun, const TQuarnPAPX* APAPX,
                                           const TFaceProbe& AProbe) {
  TRunFontKey key;
  if (!RunFontKey(ARun, APAPX, key)) {
    // Resolved from what FFontData holds where the run's resolution does not start afresh.
    CatchUpCensusFont();
    ARun->SetupFontData(FFontData.get(), APAPX);
    return CensusSetFont(AProbe);
  }
  TKeptRunFont* kept = FindRunFont(key);
  if (!kept) {
    // The resolution starts from the default properties: FFontData is all the run's.
    FCensusBehind = nullptr;
    ARun->SetupFontData(FFontData.get(), key.Inputs);
    kept = KeepRunFont(key);
  } else if (KeptFace(*kept) >= 0) {
    // A font whose face was set already: setting it again would find the face and do nothing.
    FCensusBehind = &KeptFont(*kept);
    return KeptFace(*kept);
  } else {
    FCensusBehind = nullptr;
    *FFontData = KeptFont(*kept);
  }
  return KeptFace(*kept) = CensusSetFont(AProbe);
}

void TQuarnPaginatorImpl::CatchUpCensusFont() {
  if (!FCensusBehind) return;
  *FFontData = *FCensusBehind;
  FCensusBehind = nullptr;
}

bool TQuarnPaginatorImpl::CensusFonts(TQuarnGDI* AGDI, TQuarnLogPara* APara, const TFaceProbe& AProbe) {
  if (!AGDI || !APara) return true;
  if (FGDI != AGDI) FCensusHeld = -1;
  FGDI = AGDI;
  FPara = APara;
  const std::array<int32_t, 16> outline = FOutlineLevels;
  auto unknown = [&] {
    FOutlineLevels = outline;
    return false;
  };
  // As Paginate goes: the default font first (the same for every paragraph: set once), then the
  // label's, then the runs'. Each of those starts from the document's default properties (a run
  // outside a document from those before it).
  const TQuarnRootData* rd = APara->RootData();
  if (!FCensusMaster || !rd || !rd->MasterCHP()) {
    CatchUpCensusFont();
    FFontData->Apply(FMasterCHP);
    if (!FCensusMaster) FCensusMaster = CensusSetFont(AProbe) >= 0;
  }
  const TQuarnPAPX* papx = nullptr;
  TQuarnNumbering* level = nullptr;
  if (const UString* label = LabelText(papx, level); label && !label->empty()) {
    CatchUpCensusFont();
    ApplyLabelFont(papx, level);
    const int32_t face = CensusSetFont(AProbe);
    if (CensusMayAdd(face, *label, AProbe)) return unknown();
    if (level->Suffix() == QuarnListSuffixSpace && CensusMayAdd(face, u" ", AProbe)) return unknown();
    // The label's line is measured by the mark's font next (MeasureLabelLine).
    CatchUpCensusFont();
    if (ApplyMarkFont()) CensusSetFont(AProbe);
  }
  TQuarnCharRuns* runs = APara->Runs();
  if (runs->Empty()) return true;
  for (TQuarnCharRun* CR : *runs) {
    const TQuarnCharRunType type = CR->Type_();
    if (type == acrtSimpleField) CalcField(APara, static_cast<TQuarnCharRunSimpleField*>(CR));
    const int32_t face = CensusRunFont(CR, papx, AProbe);
    const TQuarnFontDataDoc& font = FCensusBehind ? *FCensusBehind : *FFontData;
    if (RunTypeIsTextLike(type)) {
      // The text BeginCharRun measures.
      if (!FShowHidden && font.Hidden()) continue;
      const bool plain = type == acrtText && !(CR->CHPX() && CR->CHPX()->TextTransform());
      if (font.AllCaps() || font.SmallCaps()) {
        if (CensusMayAdd(face, UpperCase(plain ? UString(CR->RawText()) : CR->GetText()), AProbe))
          return unknown();
      } else if (plain ? CensusMayAdd(face, CR->RawText(), AProbe)
                       : CensusMayAdd(face, CR->GetText(), AProbe)) {
        return unknown();
      }
    } else if (type == acrtLinked) {
      // A form field measures what it shows.
      auto* linked = static_cast<TQuarnCharRunLinked*>(CR);
      const TQuarnComplexField* f =
          linked->LinkedType() == acrltComplexField && linked->Position() == acrlpFirst ? linked->AsComplex()
                                                                                        : nullptr;
      if (f && f->Type_() == acftFormCheckBox && CensusMayAdd(face, u"    ", AProbe)) return unknown();
      if (f && f->Type_() == acftFormList && f->AsComboBox() &&
          CensusMayAdd(face, f->AsComboBox()->Text(), AProbe))
        return unknown();
    }
  }
  // A row of nothing but hidden text is measured by the mark's font, set for it alone.
  return CensusKnowsMark(papx) || unknown();
}

void TQuarnPaginatorImpl::ClearFieldData() {
  Clear();
  FOutlineLevels.fill(0);
  FListCounters.clear();
}

namespace {

// The counter of a level that was not used yet: its start value (an unset start counts from 1,
// a start written as 0 from 0).
int32_t LevelStart(const TQuarnNumbering* ALevel) {
  if (ALevel && ALevel->StartsAtZero()) return 0;
  return ALevel && ALevel->StartVal() > 0 ? ALevel->StartVal() : 1;
}

const TQuarnNumbering* ListLevel(const TQuarnNumberingsList* AList, int32_t ALevel) {
  return AList && ALevel >= 0 && ALevel < AList->Count() ? AList->Items(ALevel) : nullptr;
}

// A counter written in its level's style; each level of a multilevel label keeps its own style
// (an outline "II.b" mixes roman and letters, "1.2nd" decimals and ordinals), and only the number
// takes the style's case.
UString LevelNumberText(const TQuarnNumbering* ALevel, TQuarnNumberingStyleType AStyle, int32_t ACounter,
                        TQuarnNumberLanguage ALanguage) {
  UString extended;
  if (ALevel && (AStyle == anstDecimal || AStyle == anstDecimalParen) &&
      QuarnListCounterTextEx(ALevel->StyleEx(), ACounter, extended, ALanguage, ALevel->DigitWidth()))
    return extended;
  switch (AStyle) {
    case anstNone:
      return UString();
    case anstLowerRoman:
    case anstLowerLetter:
    case anstLowerLetterParen:
      return LowerCase(QuarnListCounterText(AStyle, ACounter));
    case anstUpperRoman:
    case anstUpperLetter:
      return UpperCase(QuarnListCounterText(AStyle, ACounter));
    default:
      return QuarnListCounterText(AStyle, ACounter);
  }
}

// The language a label's words follow: the level's label formatting, else the paragraph mark's,
// else its paragraph style's (through the styles it is based on), else the document's defaults.
TQuarnNumberLanguage LabelLanguage(const TQuarnNumbering* ALevel, const TQuarnPAPX* APAPX,
                                   const TQuarnCHP* AMaster) {
  UString lang;
  const auto own = [&](const TQuarnCHPX* AList) {
    return AList && AList->GetValue(oqciLanguage, lang) && !lang.empty();
  };
  if (own(ALevel ? ALevel->CHPX() : nullptr) || own(APAPX ? APAPX->CHPX() : nullptr) ||
      (APAPX && WalkBasedOn(APAPX->GetStyle(), [&](const TQuarnStyle* s) { return own(s->StyleCHPX()); })))
    return QuarnNumberLanguage(lang);
  return AMaster ? QuarnNumberLanguage(AMaster->Language()) : anlEnglish;
}

}  // namespace

void TQuarnPaginatorImpl::NumberParas(TQuarnLogParas* AParas, int32_t ADepth) {
  if (!AParas || ADepth > kMaxNumberingDepth) return;
  for (TQuarnLogParaItem* item : *AParas) {
    if (!item) continue;
    if (item->Type_() == alptPara) {
      DoParaNumbering(item->AsPara());
    } else if (item->Type_() == alptTable && item->AsTable()->Rows()) {
      // Lists go on through tables, row by row and cell by cell, as the text reads.
      for (TQuarnTableRow* row : *item->AsTable()->Rows())
        for (TQuarnTableCell* cell : *row) NumberParas(cell->Paras(), ADepth + 1);
    }
  }
}

void TQuarnPaginatorImpl::DoParaNumbering(TQuarnLogPara* APara) {
  const TQuarnPAPX* papx = APara ? APara->ReadPAPX() : nullptr;
  TQuarnNumbering* num = papx ? papx->GetNumbering() : nullptr;
  if (!num) return;
  // Every list counts on its own and goes on across the paragraphs between its items; its
  // levels count within it, an outer level starting the inner ones again.
  const TQuarnNumberingsList* list = num->NumList();
  TQuarnListCounters& counters = FListCounters[list ? static_cast<const void*>(list) : num];
  const int32_t level = std::clamp(num->Level(), 0, QuarnMaxNumberingLevels - 1);
  const size_t l = size_t(level);
  counters.Value[l] = counters.Used[l] ? Incremented(counters.Value[l]) : LevelStart(num);
  counters.Used[l] = true;
  for (int32_t inner = level + 1; inner < QuarnMaxNumberingLevels; ++inner) {
    const TQuarnNumbering* lvl = ListLevel(list, inner);
    const int32_t after = lvl ? lvl->RestartAfter() : -1;
    if (after < 0 || (after > 0 && level < after)) counters.Used[size_t(inner)] = false;
  }
  // A bullet shows its own text: it counts (so the levels below it start again) but has no
  // number text.
  if (num->Style() == anstBullet) return;

  const int32_t counter = counters.Value[l];
  UString result;
  if ((num->Style() == anstDecimal || num->Style() == anstDecimalParen) && num->StyleEx() != anstxNone &&
      FMainDoc && FMainDoc->LayoutNumberText(FSender, num->StyleEx(), counter, result)) {
    APara->SetNumbText(result);
    return;
  }
  // The placeholders, each the counter of its level; a level above that was never used shows
  // its start value ("1.1.1" for a third-level heading that opens the document).
  const UString& text = num->Text();
  const TQuarnNumberLanguage language = LabelLanguage(num, papx, FMasterCHP);
  result.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      const int32_t d = int32_t(text[i + 1] - u'1');
      const TQuarnNumbering* lvl = d == level ? num : ListLevel(list, d);
      const int32_t value =
          d == level ? counter : (counters.Used[size_t(d)] ? counters.Value[size_t(d)] : LevelStart(lvl));
      result += LevelNumberText(lvl, lvl ? lvl->Style() : num->Style(), value, language);
      ++i;
      continue;
    }
    result += text[i];
  }
  APara->SetNumbText(result);
}

UString TQuarnPaginatorImpl::AutonumLGL(TQuarnLogPara* APara) {
  const TQuarnPAPX* papx = APara ? APara->OwnPAPX() : nullptr;
  const int32_t level = papx ? std::clamp(papx->GetStyledOutlineLevel(), 0, 15) : 0;
  FOutlineLevels[size_t(level)] = Incremented(FOutlineLevels[size_t(level)]);
  std::fill(FOutlineLevels.begin() + level + 1, FOutlineLevels.end(), 0);
  UString text;
  for (int32_t i = 0; i <= level; ++i) text += IntToStr(FOutlineLevels[size_t(i)]) + u".";
  return text;
}

void TQuarnPaginatorImpl::CalcField(TQuarnLogPara* APara, TQuarnCharRunSimpleField* ACharRun) {
  TQuarnSimpleField* field = ACharRun ? ACharRun->SimpField() : nullptr;
  if (!field) return;
  TQuarnDocumentProperties* props = FMainDoc ? FMainDoc->LayoutDocProps() : nullptr;
  const TQuarnParameterList& params = field->Params();
  switch (field->Type_()) {
    case asftAuthor: {
      // A document that names no author keeps the name its field was saved with: an empty
      // result would take printed text away and put nothing in its place.
      if (!props || props->Author().empty()) return;
      ACharRun->SetText(QuarnFieldCaseFormat(params, props->Author()));
      break;
    }
    case asftAutonumLGL:
      ACharRun->DeleteText();
      ACharRun->SetText(AutonumLGL(APara));
      break;
    case asftDate:
    case asftSaveDate: {
      if (field->Type_() == asftSaveDate && !props) return;
      ACharRun->DeleteText();
      const TDateTime when = field->Type_() == asftDate ? Now() : props->LastModified();
      UString picture;
      const FormatSettings& fs = DefaultFormatSettings();
      ACharRun->SetText(QuarnFieldCaseFormat(params, PictureSwitch(params, picture)
                                                         ? QuarnFieldDateText(picture, when, fs)
                                                         : DateToStr(when, fs)));
      break;
    }
    case asftFilename:
      if (!props) return;
      ACharRun->DeleteText();
      ACharRun->SetText(QuarnFieldCaseFormat(params, FileNamePart(props->Filename())));
      break;
    case asftRef: {
      TQuarnBookmarks* marks =
          FMainDoc && FMainDoc->LayoutModel() ? FMainDoc->LayoutModel()->Bookmarks() : nullptr;
      const TQuarnParameter* name = nullptr;
      for (const TQuarnParameter* p : params)
        if (p->Param().empty()) {
          name = p;
          break;
        }
      TQuarnBookmark* mark = marks && name ? marks->Find(name->Value()) : nullptr;
      if (!mark) return;
      ACharRun->DeleteText();
      UString text = mark->PlainText();
      if (text.size() > MaxRefLength) text.resize(MaxRefLength);
      ACharRun->SetText(text);
      break;
    }
    case asftNumpages:
    case asftPage:
      // Room for two digits; the row drawer writes the real number.
      ACharRun->SetText(u"88");
      break;
    case asftFormula:
    case asftMergeField:
      break;
    default:
      // A field this engine does not compute (a sequence number, a table of contents entry) shows
      // the result its file gave; a run made without one was given its instruction when created.
      break;
  }
}

}  // namespace quarn
