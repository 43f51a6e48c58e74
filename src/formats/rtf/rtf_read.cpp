#include "formats/rtf/rtf_read_internal.h"

namespace quarn {

using namespace rtf;

namespace rtf {

// --- the reader ------------------------------------------------------------------------------------

TRtfReader::TRtfReader(TQuarnLogDocEditor* ADoc, TQuarnLogParas* AParas, bool AModifyLayout)
    : FDoc(ADoc),
      FParas(AParas),
      FModifyLayout(AModifyLayout),
      FDocStyles(ADoc->Styles()),
      FCHP(std::make_unique<TQuarnCHPX>(ADoc->MasterCHP())),
      FPAP(std::make_unique<TQuarnPAPX>(ADoc->MasterPAP())),
      FColorTable(this, idestColorTbl),
      FFontTable(this, idestFontTbl) {}

TRtfReader::~TRtfReader() {
  while (FDepth > 0) {
    TRtfGroup& g = *FStack[--FDepth];
    if (g.OwnsDest) delete g.Dest;
    g.Dest = nullptr;
  }
}

TRtfDestination* TRtfReader::FindDest() const {
  for (size_t i = FDepth; i > 0; --i)
    if (FStack[i - 1]->Dest) return FStack[i - 1]->Dest;
  return nullptr;
}

TRtfIDEST TRtfReader::PeekDestTypeL2() const {
  if (FDepth < 2 || !FStack[FDepth - 2]->Dest) return idestNil;
  return FStack[FDepth - 2]->Dest->Type();
}

void TRtfReader::SetDest(TRtfDestination* ADest, bool AOwned) {
  TRtfGroup& g = *FStack[FDepth - 1];
  if (g.OwnsDest) {
    // A note, a header or a text box whose group names another destination ends there: the
    // reader leaves its story before the saved state goes away with it. A shape's instructions
    // end too, so the reader never holds a shape that is gone.
    auto* story = dynamic_cast<TRtfDestStory*>(g.Dest);
    if ((story && story->FActive) || g.Dest->Type() == idestShpInst) g.Dest->EndDest();
    delete g.Dest;
  }
  g.Dest = ADest;
  g.OwnsDest = AOwned;
  FCurrDest = ADest;
  ADest->BeginDest();
}

int32_t TRtfReader::PushState() {
  if (cGroup >= TQuarnReadRTF::MaxGroupDepth) return 2;
  if (FDepth == FStack.size()) {
    auto g = std::make_unique<TRtfGroup>();
    g->CHP = std::make_unique<TQuarnCHPX>(FDoc->MasterCHP());
    g->PAP = std::make_unique<TQuarnPAPX>(FDoc->MasterPAP());
    FStack.push_back(std::move(g));
  }
  TRtfGroup& g = *FStack[FDepth++];
  g.RDS = FRDS;
  g.RIS = FRIS;
  g.CHPSaved = false;
  g.PAPSaved = false;
  g.InTable = FInTable;
  g.TblNesting = FTblNesting;
  g.UcCount = FUcCount;
  g.FontCodePage = FFontCodePage;
  g.Assoc = FAssoc;
  g.Rev = FRev;
  g.Dest = nullptr;
  g.OwnsDest = false;
  FRIS = risNorm;
  ++cGroup;
  return 0;
}

TQuarnCHPX* TRtfReader::MutCHP() {
  if (FDepth > 0 && !FStack[FDepth - 1]->CHPSaved) {
    TRtfGroup& g = *FStack[FDepth - 1];
    g.CHP->Clear();
    g.CHP->Assign(FCHP.get(), FDocStyles);
    g.CHPSaved = true;
  }
  return FCHP.get();
}

TQuarnPAPX* TRtfReader::MutPAP() {
  if (FDepth > 0 && !FStack[FDepth - 1]->PAPSaved) {
    TRtfGroup& g = *FStack[FDepth - 1];
    g.PAP->Clear();
    g.PAP->Assign(FPAP.get(), FDocStyles);
    g.PAP->SetRTL(FPAP->RTL());  // the direction is no entry of the list, so Assign leaves it
    g.PAPSaved = true;
  }
  return FPAP.get();
}

int32_t TRtfReader::PopState() {
  if (FDepth == 0) return 1;
  if (FCurrDest) FCurrDest->EndGroup();
  TRtfGroup& g = *FStack[--FDepth];
  FRDS = g.RDS;
  FRIS = g.RIS;
  // The saved lists come back by exchange; the slot keeps the group's lists for its next use.
  if (g.CHPSaved) std::swap(FCHP, g.CHP);
  if (g.PAPSaved) std::swap(FPAP, g.PAP);
  FInTable = g.InTable;
  FTblNesting = g.TblNesting;
  FUcCount = g.UcCount;
  FFontCodePage = g.FontCodePage;
  FAssoc = g.Assoc;
  FRev = g.Rev;
  FCurrDest = FindDest();
  TRtfDestination* dest = g.Dest;
  bool owned = g.OwnsDest;
  g.Dest = nullptr;
  g.OwnsDest = false;
  if (dest) {
    std::unique_ptr<TRtfDestination> guard(owned ? dest : nullptr);
    dest->EndDest();
  }
  --cGroup;
  return 0;
}

int32_t TRtfReader::Parse(TStream& AStream) {
  // Text read before a failure stays in the document with what was built before it.
  int32_t ec = 0;
  try {
    ec = DoParse(AStream);
  } catch (...) {
    AddText();
    if (FRecording) EndHdrFtrRecord(false);
    try {
      ChooseHdrFtrs();
    } catch (...) {}
    ApplyHdrFtrSwitches();
    FinishSections();
    throw;
  }
  AddText();
  ChooseHdrFtrs();
  ApplyHdrFtrSwitches();
  FinishSections();
  return ec;
}

int32_t TRtfReader::DoParse(TStream& AStream) {
  TRtfInput in(AStream);
  FIn = &in;
  // Where the reading stopped, for a failure's message.
  struct Forget {
    TRtfInput*& In;
    int64_t& StoppedAt;
    ~Forget() {
      StoppedAt = In ? In->Consumed() : 0;
      In = nullptr;
    }
  } forget{FIn, FStoppedAt};
  const int32_t ec = ParseInput(in);
  // A header group the file leaves open is not kept.
  if (FRecording) EndHdrFtrRecord(false);
  if (ec != 0) return ec;
  if (FRIS == risBin && cbBin > 0) return 8;
  if (cGroup < 0) return 1;
  if (cGroup > 0) return 3;
  return 0;
}

int32_t TRtfReader::ParseInput(TRtfInput& in) {
  int hexDigits = 0, hexValue = 0;
  for (;;) {
    int ch = in.Get();
    if (ch < 0) break;
    if (cGroup < 0) return 1;
    if (FRIS == risBin) {
      if (FRDS != rdsSkip)
        if (auto* s = dynamic_cast<TRtfDestStream*>(FCurrDest)) s->ParseBinary(static_cast<uint8_t>(ch));
      if (--cbBin <= 0) FRIS = risNorm;
      continue;
    }
    int32_t ec = 0;
    switch (ch) {
      case '\\':
        ec = ParseKeyword(in);
        break;
      case '{':
        AddText();
        ec = PushState();
        if (ec == 0 && FCurrDest) FCurrDest->BeginGroup();
        break;
      case '}':
        AddText();
        ec = PopState();
        break;
      case 10:
      case 13:
        break;
      default:
        if (ch == ';' && FCurrDest && !FCurrDest->HasDocText() && FRDS != rdsSkip) {
          FCurrDest->EndComposedValue();
          break;
        }
        if (FRIS == risNorm) {
          ParseByte(static_cast<uint8_t>(ch));
        } else if (FRIS == risHex) {
          int v = HexValue(ch);
          if (v < 0) return 4;
          hexValue = hexValue * 16 + v;
          if (++hexDigits == 2) {
            if (hexValue > 0 && hexValue != FLastUnicodeChar)
              ParseByte(static_cast<uint8_t>(hexValue));
            else if (FSkipCount > 0)
              --FSkipCount;
            else if (hexValue == 0 && FCurrDest && !FCurrDest->HasDocText() && FRDS != rdsSkip)
              FCurrDest->ParseByte(0);  // list level texts number their levels from 0
            hexDigits = hexValue = 0;
            FRIS = risNorm;
            FLastUnicodeChar = 0;
          }
        } else {
          return 6;
        }
    }
    if (ec != 0) return ec;
  }
  return 0;
}

int32_t TRtfReader::ParseKeyword(TRtfInput& AIn) {
  int ch = AIn.Get();
  if (ch < 0) return 7;
  if (!IsLetter(ch)) {
    // A backslash before a line end is a paragraph mark: writers that break their lines
    // (TextEdit among them) end paragraphs so.
    if (ch == 10 || ch == 13) {
      fSkipDestIfUnk = false;
      return ApplyPropChange(ipropPar, 1);
    }
    char sym[2] = {static_cast<char>(ch), 0};
    return TranslateKeyword(std::string_view(sym, 1), 0, false);
  }
  // The longest known word has 14 letters; longer words are read to their end and are unknown.
  char word[24];
  size_t len = 0;
  while (IsLetter(ch)) {
    if (len < sizeof(word)) word[len] = static_cast<char>(ch | 0x20);
    ++len;
    ch = AIn.Get();
  }
  bool neg = false, hasParam = false;
  int64_t value = 0;
  if (ch == '-') {
    neg = true;
    ch = AIn.Get();
    if (ch < 0) return 7;
  }
  if (IsDigit(ch)) {
    hasParam = true;
    while (IsDigit(ch)) {
      if (value <= int64_t(1) << 40) value = value * 10 + (ch - '0');
      ch = AIn.Get();
    }
    if (neg) value = -value;
    // A parameter beyond 32 bits is taken at the nearest value that fits, as RTF readers do;
    // the keyword's own limits then apply.
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
  }
  if (ch >= 0 && ch != ' ') AIn.Unget(ch);
  std::string_view w = len <= sizeof(word) ? std::string_view(word, len) : std::string_view();
  return TranslateKeyword(w, static_cast<int32_t>(value), hasParam);
}

int32_t TRtfReader::TranslateKeyword(std::string_view AWord, int32_t AParam, bool AHasParam) {
  const TRtfKeyword* k = AWord.empty() ? nullptr : FindKeyword(AWord);
  if (!k) {
    if (fSkipDestIfUnk) FRDS = rdsSkip;
    fSkipDestIfUnk = false;
    return 0;
  }
  fSkipDestIfUnk = false;
  switch (k->Kind) {
    case kwdChar:
      ParseByte(static_cast<uint8_t>(k->Index));
      return 0;
    case kwdDest:
      return ChangeDest(static_cast<TRtfIDEST>(k->Index));
    case kwdProp:
      if (!AHasParam && k->UseDefault) AParam = k->Default;
      return ApplyPropChange(static_cast<TRtfIPROP>(k->Index), AParam);
    case kwdSpec:
      switch (k->Index) {
        case ipfnBin:
          // Binary data is passed over in skipped groups too; a count of 0 or less takes nothing.
          if (AParam > 0) {
            FRIS = risBin;
            cbBin = AParam;
            if (FCurrDest && FRDS != rdsSkip) FCurrDest->BinaryStart(AParam);
          }
          return 0;
        case ipfnHex:
          if (FRDS != rdsSkip) FRIS = risHex;
          return 0;
        case ipfnSkipDest:
          if (FRDS != rdsSkip) fSkipDestIfUnk = true;
          return 0;
        default:
          return 5;
      }
  }
  return 5;
}

// A fallback character of the last "\u" that is due to be dropped.
bool TRtfReader::TakeFallback() {
  if (FSkipCount <= 0) return false;
  --FSkipCount;
  return true;
}

void TRtfReader::ParseByte(uint8_t AByte) {
  if (FRDS == rdsSkip) return;
  if (FCurrDest && !FCurrDest->HasDocText()) {
    if (FCurrDest->CollectsText() && TakeFallback()) return;
    FCurrDest->ParseByte(AByte);
    return;
  }
  if (TakeFallback()) return;
  // A NUL is no text; files with stray NULs keep the rest of their text.
  if (AByte == 0) return;
  FText.AddByte(AByte, TextCodePage());
}

void TRtfReader::ParseUnit(char16_t AUnit) {
  if (FCurrDest && !FCurrDest->HasDocText()) {
    FCurrDest->ParseUnit(AUnit);
    return;
  }
  if (AUnit == 0) return;
  FText.AddUnit(AUnit);
}

namespace {

constexpr uint32_t kNoColor = 0xFF000000u;

// A highlight names a colour of the colour table; the model highlights in a fixed set of colours,
// so the nearest of them stands for it. Index 0, the automatic colour, highlights nothing.
TQuarnHighlighColor HighlightOf(uint32_t ARgb) {
  if (ARgb == kNoColor) return ahcNone;
  auto channel = [](uint32_t AColor, int AShift) { return int32_t((AColor >> AShift) & 0xFF); };
  int64_t best = -1;
  size_t found = ahcNone;
  for (size_t i = 0; i < ahcNone; ++i) {
    int64_t d = 0;
    for (int shift : {0, 8, 16}) {
      const int64_t c = channel(ARgb, shift) - channel(QuarnHighlighColorVals[i], shift);
      d += c * c;
    }
    if (best < 0 || d < best) best = d, found = i;
  }
  return static_cast<TQuarnHighlighColor>(found);
}

bool IsChpKeyword(TRtfIPROP AProp) {
  switch (AProp) {
    case ipropBold:
    case ipropItalic:
    case ipropUnderline:
    case ipropUnderlineNone:
    case ipropULType:
    case ipropUnderlineColor:
    case ipropFontSize:
    case ipropChCbPat:
    case ipropHighlight:
    case ipropSub:
    case ipropSuper:
    case ipropNoSuperSub:
    case ipropStrikeTrough:
    case ipropFontColor:
    case ipropFont:
    case ipropHidden:
    case ipropAllCaps:
    case ipropSmallCaps:
    case ipropAssocFont:
    case ipropAssocSize:
    case ipropAssocBold:
    case ipropAssocItalic:
    case ipropCharSpacingTwips:
    case ipropCharSpacingQuarters:
      return true;
    default:
      return false;
  }
}

bool IsPapKeyword(TRtfIPROP AProp) {
  switch (AProp) {
    case ipropLeftInd:
    case ipropRightInd:
    case ipropFirstInd:
    case ipropJust:
    case ipropSpaceBefore:
    case ipropSpaceAfter:
    case ipropSpaceBeforeAuto:
    case ipropSpaceAfterAuto:
    case ipropLineSpacing:
    case ipropParaColor:
    case ipropKeepLines:
    case ipropPageBreakBefore:
    case ipropLineSpacingMult:
    case ipropContextualSpace:
    case ipropKeepNext:
    case ipropWidowControl:
    case ipropRTL:
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t TRtfReader::ApplyPropChange(TRtfIPROP AProp, int32_t AValue) {
  if (FRDS == rdsSkip) return 0;
  // "\u" and "\uc" act the same in the document and in the destinations that collect text.
  if (AProp == ipropUnicode) {
    FLastUnicodeChar = static_cast<char16_t>(static_cast<uint16_t>(AValue));
    ParseUnit(FLastUnicodeChar);
    FSkipCount = FUcCount;
    return 0;
  }
  if (AProp == ipropSymbolChar) {
    // "\bullet", "\emdash", "\~" and the like: characters of their own, with no fallback.
    ParseUnit(static_cast<char16_t>(AValue));
    return 0;
  }
  if (AProp == ipropUnicodeGroup) {
    // A count beyond a handful would only swallow text that follows.
    FUcCount = std::clamp(AValue, 0, 16);
    return 0;
  }
  if (AProp == ipropDefFont) {
    FDefFont = AValue;
    return 0;
  }
  if (AProp == ipropAssocKind) {
    // Which text the associated properties that follow are for, in styles and text alike.
    FAssoc = AValue;
    // In text, "\\rtlch" and "\\ltrch" also say which way the run goes, the later one standing:
    // a right-to-left run is set in its associated font, size and weight ("\\af", "\\afs", "\\ab")
    // whatever its letters. Runs of the two kinds stay apart, so a left-to-right run amid
    // right-to-left ones keeps its own size rather than the one of the run it would merge into.
    if ((AValue == kAssocRtl || AValue == 0) && (!FCurrDest || FCurrDest->HasDocText())) {
      const bool rtl = AValue == kAssocRtl;
      TQuarnCHPX* chp = MutCHP();
      if (chp->Find(oqciRTL) >= 0 ? chp->RTL() != rtl : rtl) {
        AddText();
        if (rtl)
          chp->SetRTL(true);
        else
          chp->Remove(oqciRTL);
      }
    }
    return 0;
  }
  if (FCurrDest && !FCurrDest->HasDocText()) {
    FCurrDest->ApplyKeyword(AProp, AValue);
    return 0;
  }
  AddText();
  if (IsPapKeyword(AProp)) {
    if (!ListIndentStands(AProp, AValue)) return 0;
    ApplyPapKeyword(MutPAP(), AProp, AValue);
    return 0;
  }
  if (IsChpKeyword(AProp)) {
    ApplyChpKeyword(MutCHP(), AProp, AValue);
    if (AProp == ipropFont) FFontCodePage = Font(AValue).CodePage;
    return 0;
  }
  ApplyReaderKeyword(AProp, AValue);
  return 0;
}

bool TRtfReader::ApplyChpKeyword(TQuarnCHPX* ACHP, TRtfIPROP AProp, int32_t AValue) {
  TQuarnCHP* m = FDoc->MasterCHP();
  switch (AProp) {
    case ipropBold:
      ACHP->SetBold(AValue == 1);
      return true;
    case ipropItalic:
      ACHP->SetItalic(AValue == 1);
      return true;
    // A parameter of 0 switches underline and strike-through off, as in "\b0".
    case ipropUnderline:
      ACHP->SetUnderline(AValue != 0 ? oqcuSingle : oqcuNone);
      return true;
    case ipropUnderlineNone:
      ACHP->SetUnderline(oqcuNone);
      return true;
    case ipropULType:
      ACHP->SetUnderline(AValue >= 1 && AValue <= 16 ? static_cast<TQuarnChpUnderline>(AValue + 1)
                                                     : oqcuNone);
      return true;
    case ipropUnderlineColor:
      ACHP->SetUnderlineColor(Color(AValue, m->UnderlineColor()));
      return true;
    case ipropFontSize:
      // Sizes are kept within what a page can show, as the other readers keep them. A size equal
      // to the document's is kept too: it wins over another size of the paragraph's style.
      if (AValue > 0) ACHP->SetSize(std::clamp(AValue / 2.0, 1.0, kMaxFontSize));
      return true;
    case ipropHidden:
      ACHP->SetHidden(AValue != 0);
      return true;
    case ipropAllCaps:
      ACHP->SetAllCaps(AValue != 0);
      return true;
    case ipropSmallCaps:
      ACHP->SetSmallCaps(AValue != 0);
      return true;
    case ipropChCbPat:
      ACHP->SetFillColor(Color(AValue, m->FillColor()));
      return true;
    case ipropSub:
      ACHP->SetSubSuperscript(AValue != 0 ? oqcssSubscript : oqcssNone);
      return true;
    case ipropSuper:
      ACHP->SetSubSuperscript(AValue != 0 ? oqcssSuperscript : oqcssNone);
      return true;
    case ipropNoSuperSub:
      ACHP->SetSubSuperscript(oqcssNone);
      return true;
    case ipropStrikeTrough:
      ACHP->SetStrikeThrough(AValue != 0);
      return true;
    case ipropFontColor:
      ACHP->SetColor(Color(AValue, m->Color()));
      return true;
    case ipropHighlight:
      ACHP->SetHighlightColor(HighlightOf(AValue == 0 ? kNoColor : Color(AValue, kNoColor)));
      return true;
    case ipropFont:
      ACHP->SetFontName(Font(AValue).Name);
      return true;
    case ipropAssocFont:
      if (FAssoc == kAssocRtl)
        ACHP->SetAsString(oqciCsFont, Font(AValue).Name);
      else if (FAssoc == kAssocEastAsian)
        ACHP->SetEastAsia(Font(AValue).Name);
      return true;
    case ipropAssocSize:
      if (AValue > 0) ACHP->SetAsFloat(oqciSizeCs, std::clamp(AValue / 2.0, 1.0, kMaxFontSize));
      return true;
    case ipropAssocBold:
      ACHP->SetAsBoolean(oqciBoldCs, AValue != 0);
      return true;
    case ipropAssocItalic:
      ACHP->SetAsBoolean(oqciItalicCs, AValue != 0);
      return true;
    // Producers write both forms of the same room; the later one stands.
    case ipropCharSpacingTwips:
      ACHP->SetAsFloat(oqciCharSpacing,
                       std::clamp(AValue / 20.0, -kQuarnMaxCharSpacing, kQuarnMaxCharSpacing));
      return true;
    case ipropCharSpacingQuarters:
      ACHP->SetAsFloat(oqciCharSpacing,
                       std::clamp(AValue / 4.0, -kQuarnMaxCharSpacing, kQuarnMaxCharSpacing));
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyPapKeyword(TQuarnPAPX* APAP, TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    // Indents and alignment are stored as written, the default ones too: a paragraph (or a style)
    // that sets its style's indent back to 0 or its centring back to "\\ql" keeps what it says.
    case ipropLeftInd:
      APAP->SetAsFloat(oqpiIndentLeft, AValue / 20.0);
      return true;
    case ipropRightInd:
      APAP->SetAsFloat(oqpiIndentRight, AValue / 20.0);
      return true;
    case ipropFirstInd:
      // Negated in floating point: the least value a parameter is clamped to has no int negation.
      APAP->SetAsFloat(oqpiIndentFirstLine, AValue > 0 ? AValue / 20.0 : 0.0);
      APAP->SetAsFloat(oqpiIndentHanging, AValue < 0 ? -(AValue / 20.0) : 0.0);
      return true;
    case ipropJust:
      APAP->SetAsInteger(oqpiAlignment, std::clamp(AValue, 0, 3));
      return true;
    // Automatic spacing stands for whatever length is also written, before or after it; the flag
    // lets the layout collapse it with the neighbour's space and drop it between list items.
    case ipropSpaceBefore:
      if (!(APAP->Has(oqpiAutoSpaceBefore) && APAP->GetAutoSpaceBefore()))
        APAP->SetSpaceBefore(AValue / 20.0);
      return true;
    case ipropSpaceAfter:
      if (!(APAP->Has(oqpiAutoSpaceAfter) && APAP->GetAutoSpaceAfter())) APAP->SetSpaceAfter(AValue / 20.0);
      return true;
    case ipropSpaceBeforeAuto:
      if (AValue != 0) APAP->SetSpaceBefore(kAutoParaSpacing);
      APAP->SetAutoSpaceBefore(AValue != 0);
      return true;
    case ipropSpaceAfterAuto:
      if (AValue != 0) APAP->SetSpaceAfter(kAutoParaSpacing);
      APAP->SetAutoSpaceAfter(AValue != 0);
      return true;
    case ipropLineSpacing: {
      // In lines of 12 points: a negative height is exact, a positive one the least a line takes
      // until "\slmult1" makes it a multiple of single spacing, and 0 single spacing. Both are
      // stored on the paragraph itself, so that they win over its style's.
      TQuarnPAPLineSpacingType kind = AValue < 0 ? aplstExactly : AValue > 0 ? aplstAtLeast : aplstSingle;
      APAP->SetAsFloat(oqpiLineSpacing, std::min(std::abs(AValue / 240.0), kMaxLineSpacing));
      APAP->SetAsInteger(oqpiLineSpacingType, kind);
      return true;
    }
    case ipropLineSpacingMult:
      if (AValue != 0 && APAP->GetLineSpacingType() == aplstAtLeast)
        APAP->SetAsInteger(oqpiLineSpacingType, aplstMultiple);
      return true;
    case ipropContextualSpace:
      APAP->SetAsBoolean(oqpiContextualSpacing, AValue != 0);
      return true;
    case ipropKeepNext:
      APAP->SetAsBoolean(oqpiKeepNext, AValue != 0);
      return true;
    case ipropWidowControl:
      APAP->SetWidowControl(AValue != 0);
      return true;
    case ipropParaColor:
      APAP->SetColor(Color(AValue, APAP->GetColor()));
      return true;
    case ipropKeepLines:
      APAP->SetKeepLines(AValue != 0);
      return true;
    case ipropPageBreakBefore:
      APAP->SetPageBreakBefore(AValue != 0);
      return true;
    case ipropRTL:
      APAP->SetRTL(AValue != 0);
      return true;
    default:
      return false;
  }
}

TQuarnDocPropBorder* TRtfReader::ModelBorder() {
  switch (FBorderTarget) {
    case abtParaL:
      return MutPAP()->AddBorderLeft();
    case abtParaT:
      return MutPAP()->AddBorderTop();
    case abtParaR:
      return MutPAP()->AddBorderRight();
    case abtParaB:
      return MutPAP()->AddBorderBottom();
    case abtChar:
      return FCharBorder.get();
    default:
      return nullptr;
  }
}

void TRtfReader::SetBorderStyle() {
  // Every border style reads as a single line.
  if (FBorderTarget == abtCell)
    FRowDef.Pending.Borders[FBorderSide].Set = true;
  else if (TQuarnDocPropBorder* b = ModelBorder())
    b->SetStyle(stbSingle);
}

void TRtfReader::SetBorderWidth(double AWidth) {
  if (FBorderTarget == abtCell)
    FRowDef.Pending.Borders[FBorderSide].Width = AWidth;
  else if (TQuarnDocPropBorder* b = ModelBorder())
    b->SetWidth(AWidth);
}

// Word processors write a cell's left padding as "\\clpadt" and its top padding as "\\clpadl" (and
// their units likewise), the other way round from the keywords' names; files of other producers
// are read that way. This program's writer wrote them by name until it marked its files as writing
// them the usual way, so only its unmarked files are read by name.
int32_t TRtfReader::CellPadSide(int32_t ASide) const {
  const bool byName = FPadByName && FGenerator.rfind(u"Pelmira", 0) == 0;
  if (byName || ASide > 1) return ASide;
  return 1 - ASide;
}

void TRtfReader::SetBorderColor(int32_t AIndex) {
  if (FBorderTarget == abtCell) {
    auto& b = FRowDef.Pending.Borders[FBorderSide];
    b.Color = Color(AIndex, b.Color);
  } else if (TQuarnDocPropBorder* b = ModelBorder()) {
    b->SetColor(Color(AIndex, b->Color()));
  }
}

void TRtfReader::SetBorderSpace(double ASpace) {
  if (FBorderTarget == abtCell)
    FRowDef.Pending.Borders[FBorderSide].Space = ASpace;
  else if (TQuarnDocPropBorder* b = ModelBorder())
    b->SetSpace(ASpace);
}

void TRtfReader::ApplyReaderKeyword(TRtfIPROP AProp, int32_t AValue) {
  // Each group answers whether the keyword is one of its own; no keyword belongs to two groups.
  if (ApplyTextKeyword(AProp, AValue) || ApplyRevisionKeyword(AProp, AValue) ||
      ApplyTabKeyword(AProp, AValue) || ApplyBorderKeyword(AProp, AValue) || ApplyTableKeyword(AProp, AValue))
    return;
  switch (AProp) {
    case ipropXaLeft:
    case ipropXaRight:
    case ipropYaTop:
    case ipropYaBottom:
    case ipropXaPage:
    case ipropYaPage:
    case ipropLandscape:
    case ipropSectd:
    case ipropSect:
    case ipropSectPageW:
    case ipropSectPageH:
    case ipropSectMargL:
    case ipropSectMargR:
    case ipropSectMargT:
    case ipropSectMargB:
    case ipropSectLandscape:
    case ipropTitlePg:
    case ipropCols:
    case ipropSbk:
    case ipropHeaderY:
    case ipropFooterY:
      SectionKeyword(AProp, AValue);
      break;
    case ipropDefTab:
      SetDefaultTab(AValue);
      break;
    case ipropFacingp:
      FFacingPages = AValue != 0;
      break;
    case ipropAbsH:
    case ipropAbsW:
    case ipropPhCol:
    case ipropPhMrg:
    case ipropPhPg:
    case ipropPosX:
    case ipropPosNegX:
    case ipropPosY:
    case ipropPosNegY:
    case ipropPvPara:
    case ipropPvMrg:
    case ipropPvPg:
      DoFrame(AProp, AValue);
      break;
    default:
      break;
  }
}

bool TRtfReader::ApplyTextKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropPar: {
      TQuarnLogPara* p = GetPara();
      KeepMarkFormat(p);
      p->SetPilcrow(true);
      if (FLoose.Table && !FLoose.Row) FLoose = {};
      FHavePara = false;
      FLeftBeforeList.reset();
      FFirstBeforeList.reset();
      return true;
    }
    case ipropPard:
      ++FPardCount;
      MutPAP()->Clear();
      FPAP->SetRTL(false);
      FInTable = false;
      FTblNesting = 1;
      if (FBorderTarget >= abtParaL && FBorderTarget <= abtParaB) FBorderTarget = abtNone;
      FParas->SetAutoNumbering(anstNone);
      FInheritPara = false;
      FLs = 0;
      FIlvl = 0;
      FLeftBeforeList.reset();
      FFirstBeforeList.reset();
      return true;
    case ipropPlain:
      FRev = TRtfRevision();
      MutCHP()->Clear();
      FCharBorder.reset();
      FFontCodePage = 0;
      if (FBorderTarget == abtChar) FBorderTarget = abtNone;
      return true;
    case ipropLS:
      FLs = AValue;
      ApplyListKeyword();
      return true;
    case ipropListLevel:
      FIlvl = std::clamp(AValue, 0, QuarnMaxNumberingLevels - 1);
      ApplyListKeyword();
      return true;
    case ipropCharRunStyle:
      if (auto* st = dynamic_cast<TQuarnCharStyle*>(FindStyle(AValue))) MutCHP()->SetStyle(st);
      return true;
    case ipropParaStyle:
      // A paragraph style of the style sheet (a heading, say) is the paragraph's style.
      if (auto* st = dynamic_cast<TQuarnParaStyle*>(FindStyle(AValue))) MutPAP()->SetStyle(st);
      return true;
    case ipropTab: {
      TQuarnCharRunTab* t = GetPara()->Runs()->AddTab();
      if (FCHP->Count() > 0) t->SetCHPX(FCHP.get());
      return true;
    }
    case ipropLineBreak:
    case ipropPageBreak: {
      TQuarnCharRunBreak* b =
          GetPara()->Runs()->AddBreak(AProp == ipropLineBreak ? acrbtLineBreak : acrbtPageBreak);
      if (FCHP->Count() > 0) b->SetCHPX(FCHP.get());
      return true;
    }
    case ipropChFtn:
      if (FNote) AddNoteMark();
      return true;
    case ipropFtnAlt:
      if (FNote) NoteIsEndnote();
      return true;
    case ipropAnsiCodePage:
      FCodePage = IsCodePageSupported(AValue) ? AValue : 0;
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyRevisionKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropRevised:
      FRev.Inserted = AValue != 0;
      return true;
    case ipropDeleted:
      FRev.Deleted = AValue != 0;
      return true;
    case ipropRevAuth:
      FRev.Author = AValue;
      return true;
    case ipropRevAuthDel:
      FRev.AuthorDel = AValue;
      return true;
    case ipropRevDttm:
      FRev.Date = AValue;
      return true;
    case ipropRevDttmDel:
      FRev.DateDel = AValue;
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyTabKeyword(TRtfIPROP AProp, int32_t AValue) {
  // Tab stops belong to the paragraph properties, so they reach the paragraphs the properties
  // reach and "\pard" ends them.
  return FTab.Apply(AProp, AValue, [this] { return MutPAP(); });
}

bool TRtfReader::ApplyBorderKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropBrdrt:
      FBorderTarget = abtParaT;
      MutPAP()->AddBorderTop();
      return true;
    case ipropBrdrb:
      FBorderTarget = abtParaB;
      MutPAP()->AddBorderBottom();
      return true;
    case ipropBrdrl:
      FBorderTarget = abtParaL;
      MutPAP()->AddBorderLeft();
      return true;
    case ipropBrdrr:
      FBorderTarget = abtParaR;
      MutPAP()->AddBorderRight();
      return true;
    case ipropChBrdr:
      if (!FCharBorder) {
        FCharBorder = std::make_unique<TQuarnDocPropBorder>();
        FCharBorder->SetStyle(stbSingle);
      }
      FBorderTarget = abtChar;
      return true;
    // Borders the reader does not keep: what follows them must not change another border.
    case ipropBrdrbtw:
    case ipropBrdrbar:
    case ipropBox:
    case ipropTblBorderL:
    case ipropTblBorderT:
    case ipropTblBorderR:
    case ipropTblBorderB:
    case ipropTblBorderIV:
    case ipropTblBorderIH:
      FBorderTarget = abtNone;
      return true;
    case ipropBorderStyle:
      SetBorderStyle();
      return true;
    // "No border" on a cell side takes back what its side keyword opened; on a paragraph's side
    // or a run it draws nothing there (a producer names every side, the empty ones too).
    case ipropBrdrnil:
    case ipropBrdrtbl:
      if (FBorderTarget == abtCell)
        FRowDef.Pending.Borders[FBorderSide].Set = false;
      else if (TQuarnDocPropBorder* b = ModelBorder())
        b->SetStyle(stbNone);
      return true;
    case ipropBrdrw:
      SetBorderWidth(AValue / 20.0);
      return true;
    case ipropBrdrcf:
      SetBorderColor(AValue);
      return true;
    case ipropBrsp:
      SetBorderSpace(AValue / 20.0);
      return true;
    default:
      return false;
  }
}

bool TRtfReader::ApplyTableKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropIntbl:
      FInTable = true;
      return true;
    case ipropITap:
      FTblNesting = std::clamp(AValue, 0, TQuarnReadRTF::MaxTableNesting);
      FInTable = AValue > 0;
      return true;
    case ipropTrowD:
      FRowDef.Clear();
      FBorderTarget = abtNone;
      return true;
    case ipropCellX:
      FRowDef.Pending.Edge = AValue;
      FRowDef.Cells.push_back(FRowDef.Pending);
      FRowDef.Pending = TRtfCellDef();
      if (FBorderTarget == abtCell) FBorderTarget = abtNone;
      return true;
    case ipropCellColor:
      FRowDef.Pending.ColorIndex = std::max(AValue, 0);
      return true;
    case ipropCellNoShading:
      FRowDef.Pending.ColorIndex = -1;
      return true;
    case ipropRowAlign:
      FRowDef.Align = AValue;
      return true;
    case ipropRowRTL:
      FRowDef.RTL = AValue != 0 ? 1 : 0;
      return true;
    case ipropTblPosAnchorH:
    case ipropTblPosAnchorV:
    case ipropTblPosX:
    case ipropTblPosXAlign:
    case ipropTblPosY:
    case ipropTblPosYAlign:
    case ipropTblFromTextL:
    case ipropTblFromTextT:
    case ipropTblFromTextR:
    case ipropTblFromTextB: {
      TTAPXFloating& f = FRowDef.Floating;
      FRowDef.Floats = true;
      // Lengths within 22 inches either way, as a row's other lengths.
      const int32_t length = std::clamp(AValue, -31680, 31680);
      switch (AProp) {
        case ipropTblPosAnchorH:
          f.FHorzAnchor = std::clamp(AValue, 0, 2);
          break;
        case ipropTblPosAnchorV:
          f.FVertAnchor = std::clamp(AValue, 0, 2);
          break;
        case ipropTblPosX:
          f.FTblpX = length;
          f.FTblpXSpec = 0;
          break;
        case ipropTblPosXAlign:
          f.FTblpXSpec = std::clamp(AValue, 0, 4);
          f.FTblpX = 0;
          break;
        case ipropTblPosY:
          f.FTblpY = length;
          f.FTblpYSpec = 0;
          break;
        case ipropTblPosYAlign:
          f.FTblpYSpec = std::clamp(AValue, 0, 5);
          f.FTblpY = 0;
          break;
        case ipropTblFromTextL:
          f.FLeftFromText = std::max(length, 0);
          break;
        case ipropTblFromTextT:
          f.FTopFromText = std::max(length, 0);
          break;
        case ipropTblFromTextR:
          f.FRightFromText = std::max(length, 0);
          break;
        default:
          f.FBottomFromText = std::max(length, 0);
          break;
      }
      return true;
    }
    case ipropCellVMerge:
      FRowDef.Pending.VMerge = AValue;
      return true;
    case ipropCellVAlign:
      FRowDef.Pending.VAlign = std::clamp(AValue, 0, 2);
      return true;
    case ipropCellBorderL:
    case ipropCellBorderT:
    case ipropCellBorderR:
    case ipropCellBorderB:
      FBorderTarget = abtCell;
      FBorderSide = AProp - ipropCellBorderL;
      FRowDef.Pending.Borders[FBorderSide].Set = true;
      return true;
    case ipropRowHeight:
      FRowDef.RowHeight = AValue / 20.0;
      return true;
    case ipropRowWidthBefore:
      FRowDef.WidthBefore = AValue;
      return true;
    case ipropRowWidthBeforeUnit:
      FRowDef.UnitBefore = AValue;
      return true;
    case ipropRowWidthAfter:
      FRowDef.WidthAfter = AValue;
      return true;
    case ipropRowLeft:
      FRowDef.Left = std::clamp(AValue, -31680, 31680);
      return true;
    case ipropRowWidthAfterUnit:
      FRowDef.UnitAfter = AValue;
      return true;
    case ipropTblCellMargL:
    case ipropTblCellMargT:
    case ipropTblCellMargR:
    case ipropTblCellMargB:
      FRowDef.Padding[AProp - ipropTblCellMargL] = AValue / 20.0;
      return true;
    case ipropCellPadL:
    case ipropCellPadT:
    case ipropCellPadR:
    case ipropCellPadB:
      FRowDef.Pending.Padding[CellPadSide(AProp - ipropCellPadL)] = std::clamp(AValue, 0, 31680);
      return true;
    case ipropCellPadUnitL:
    case ipropCellPadUnitT:
    case ipropCellPadUnitR:
    case ipropCellPadUnitB:
      FRowDef.Pending.PaddingUnit[CellPadSide(AProp - ipropCellPadUnitL)] = AValue;
      return true;
    case ipropCell:
    case ipropNestCell:
      if (!FInTable && !FCurrTable && FTableStack.empty() && EndLooseCell()) return true;
      EndCell();
      return true;
    case ipropRow:
    case ipropNestRow:
      if (!FInTable && !FCurrTable && FTableStack.empty() && FLoose.Table) {
        EndLooseRow();
        return true;
      }
      FPardAtRowEnd = FPardCount;
      AddText();
      if (FCurrRow) ApplyOnRow(FCurrRow);
      FCurrCell = nullptr;
      FCurrRow = nullptr;
      return true;
    default:
      return false;
  }
}

void TRtfReader::EndCell() {
  // A cell mark ends the cell's last paragraph as "\par" ends others, so an empty last
  // paragraph (or an empty cell) keeps its paragraph. Right after a nested table's last row
  // it ends a paragraph only when one was begun ("\pard") since that row.
  CheckTable();
  AddText();
  CheckCell();
  TQuarnLogParas* list = FCurrCell ? FCurrCell->Paras() : nullptr;
  bool afterTable = list && list->Count() > 0 && list->Items(list->Count() - 1)->Type_() == alptTable;
  if (FInTable && list && (!afterTable || FPardCount != FPardAtRowEnd)) KeepMarkFormat(GetPara());
  FCurrCell = nullptr;
  FHavePara = false;
}

void TRtfReader::KeepMarkFormat(TQuarnLogPara* APara) {
  // The formatting in force at a paragraph's mark is the mark's. An empty paragraph is as tall
  // as its mark, so an empty line of small text keeps its height only with it; a paragraph with
  // text is measured by its text and keeps its model as it was.
  if (!APara || APara->TextLength() > 0 || FCHP->Count() == 0 || !FDoc) return;
  APara->PAPX()->AddCHPX(FDoc->MasterCHP())->Assign(FCHP.get(), FDocStyles);
}

namespace {

// Whether ATable still stands just before AMark in AList, with ARow (if any) as its last row:
// anything else means the text has moved on since, and a loose cell starts a table of its own.
bool LooseTableGoesOn(TQuarnLogParas* AList, TQuarnTable* ATable, TQuarnTableRow* ARow, int32_t AMark) {
  if (AMark < 1 || AMark > AList->Count() || AList->Items(AMark - 1) != ATable) return false;
  return !ARow || (ATable->Count() > 0 && ATable->GetRows(ATable->Count() - 1) == ARow);
}

}  // namespace

bool TRtfReader::EndLooseCell() {
  AddText();
  TQuarnLogParas* list = FParas;
  if (!list) return false;
  TRtfLooseTable& t = FLoose;
  if (t.List != list || !t.Table || !LooseTableGoesOn(list, t.Table, t.Row, t.Mark)) {
    // A table of its own, from the paragraph begun since the last paragraph mark: what stands
    // before that mark was ended as a paragraph of the text.
    if (FTablesOpened >= TableBudget()) return false;
    const int32_t n = list->Count();
    const int32_t at = FHavePara && n > 0 && list->Items(n - 1)->Type_() == alptPara ? n - 1 : n;
    t = {list, list->InsertTable(at), nullptr, at + 1};
    ++FTablesOpened;
  }
  if (!t.Row) t.Row = t.Table->Add();
  TQuarnTableCell* cell = t.Row->Add();
  // The paragraphs after the mark, up to the end; a table among them stays where it is, and
  // only what follows it is the cell's.
  int32_t from = t.Mark;
  for (int32_t i = list->Count() - 1; i >= from; --i)
    if (list->Items(i)->Type_() != alptPara) from = i + 1;
  while (list->Count() > from) {
    TQuarnLogParaItem* it = list->ExtractAt(from);
    cell->Paras()->_Add(it->AsPara());
  }
  if (cell->Paras()->Count() == 0) cell->Paras()->_Add();
  t.Mark = list->Count();
  FHavePara = false;
  return true;
}

void TRtfReader::EndLooseRow() {
  AddText();
  TRtfLooseTable& t = FLoose;
  if (t.List != FParas || !LooseTableGoesOn(FParas, t.Table, t.Row, t.Mark)) {
    t = {};
    return;
  }
  if (t.Row) ApplyOnRow(t.Row);
  // The next row's first cell is what the following paragraph holds: one more paragraph mark
  // first ends the table.
  t.Row = nullptr;
  t.Mark = FParas->Count();
  FHavePara = false;
}

void TRtfReader::DoFrame(TRtfIPROP AProp, int32_t AValue) {
  TQuarnLogPara* p = GetPara();
  TQuarnParaFrame* f = p->Frame();
  if (!f) {
    f = p->AddFrame();
    f->HAnchor = 0;
    f->VAnchor = 1;
  }
  switch (AProp) {
    case ipropPhCol:
      f->HAnchor = 0;
      break;
    case ipropPhMrg:
      f->HAnchor = 1;
      break;
    case ipropPhPg:
      f->HAnchor = 2;
      break;
    case ipropPvPara:
      f->VAnchor = 0;
      break;
    case ipropPvMrg:
      f->VAnchor = 1;
      break;
    case ipropPvPg:
      f->VAnchor = 2;
      break;
    case ipropPosX:
    case ipropPosNegX:
      f->X = AValue;
      break;
    case ipropPosY:
    case ipropPosNegY:
      f->Y = AValue;
      break;
    case ipropAbsW:
      f->W = AValue;
      break;
    case ipropAbsH:
      f->H = AValue;
      break;
    default:
      break;
  }
}

}  // namespace rtf

// --- TQuarnReadRTF -----------------------------------------------------------------------------------

TQuarnReadRTF::TQuarnReadRTF(TQuarnLogDocEditor* ADoc) : TQuarnImportDoc(ADoc), FEditor(ADoc) {}
TQuarnReadRTF::~TQuarnReadRTF() = default;

void TQuarnReadRTF::LoadFromFile(const UString& AFilename) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(f, false);
}

void TQuarnReadRTF::LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(f, AParas, false);
}

void TQuarnReadRTF::LoadFromStream(TStream& AStream, bool /*AAppend*/) {
  LoadFromStream(AStream, nullptr, false);
}

void TQuarnReadRTF::LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool /*AAppend*/) {
  TQuarnEditorUpdateScope update(FEditor);
  const bool replace = !AParas;
  if (replace) {
    FDoc->Clear();
    AParas = FDoc->Paras();
    // RTF's own defaults: text of 12 points, single lines and no space between paragraphs.
    FDoc->MasterCHP()->Clear();
    FDoc->MasterCHP()->SetSize(12.0);
    FDoc->MasterPAP()->SetDefault(true);
  }
  // What was read before a failure stays, in a list made well formed like a complete one.
  int32_t ec = 0;
  int64_t stoppedAt = 0;
  // Content read into a list of the caller's own (a paste) keeps a last paragraph that no \par
  // ended without a mark, so a copied part of a paragraph is pasted into the paragraph at the
  // caret instead of breaking it.
  bool openEnd = false;
  UString defaultFont;
  QuarnLoadWellFormed(AParas, [&] {
    TRtfReader reader(FEditor, AParas, FModifyLayout);
    reader.StartSections(replace);
    ec = reader.Parse(AStream);
    stoppedAt = reader.StoppedAt();
    FGenerator = reader.Generator();
    defaultFont = reader.DefaultFontName();
    openEnd = AParas != FDoc->Paras() && reader.EndsInOpenPara();
  });
  // Text that names no font, and text after "\\plain", is in the document's default font.
  if (replace && !defaultFont.empty()) {
    TQuarnCHP* m = FDoc->MasterCHP();
    m->SetFontName(defaultFont);
    m->SetAscii(defaultFont);
    m->SethAnsi(defaultFont);
  }
  if (openEnd && AParas->Count() > 0 && AParas->Items(AParas->Count() - 1)->Type_() == alptPara)
    AParas->Items(AParas->Count() - 1)->AsPara()->SetPilcrow(false);
  if (ec == 2)
    throw Exception(Format(u"Error while reading RTF document: nesting too deep (more than %d nested groups)",
                           MaxGroupDepth));
  if (ec != 0) {
    const char16_t* what = ec == 1 ? u"a closing brace has no group to close"
                           : ec == 3
                               ? u"the file ends inside a group: it is cut short, or a group is never closed"
                           : ec == 4 ? u"\\' is not followed by two hexadecimal digits"
                           : ec == 7 ? u"the file ends inside a control word: it is cut short"
                           : ec == 8 ? u"the binary data of a \\bin runs past the end of the file"
                                     : u"the reader met a state it cannot continue from";
    throw Exception(Format(u"Error while reading RTF document: %s (at byte %lld)", what,
                           static_cast<long long>(stoppedAt)));
  }
}

}  // namespace quarn
