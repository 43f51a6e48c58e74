/*
 * Keeps the page geometry and text columns of sections and the options of a document, and picks
 * the header or footer kind a page shows. Sizes and margins are stored raw, negative for unset,
 * and resolved on reading: web layout answers from the options and the web margin, otherwise an
 * unset value comes from the master section. Master and options are plain pointers the section
 * does not own, so both must outlive it. Column widths are worked out once from the resolved text
 * width, so columns are added after the page geometry is set.
 */
#include "model/props/sep.h"

#include <algorithm>

namespace quarn {

namespace {
// More text columns than this are not laid out; a count beyond it comes from a damaged file.
constexpr int32_t QuarnMaxSectionCols = 100;
}  // namespace

// --- columns --------------------------------------------------------------------------------------

TQuarnSEPCol* TQuarnSEPCols::Add(double AWidth, double ASpace) {
  double x = Count() == 0 ? 0.0 : Last()->XOffs() + AWidth + ASpace;
  auto* col = new TQuarnSEPCol(AWidth, ASpace, x);
  ObjectList::Add(col);
  return col;
}

void TQuarnSEPCols::Assign(const TQuarnSEPCols* ACols) {
  // Without the self check, Clear would empty the source before the loop reads it. A null source
  // leaves the columns as they are.
  if (!ACols || ACols == this) return;
  Clear();
  // Offsets are built again by Add, not copied, so one changed through SetXOffs does not carry
  // over.
  for (TQuarnSEPCol* c : *ACols) Add(c->Width(), c->Space());
}

bool TQuarnSEPCols::Equal(const TQuarnSEPCols* ACols) const {
  // Comparing the counts first keeps Items(i) in range for both lists.
  if (!ACols || ACols->Count() != Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Equal(ACols->Items(i))) return false;
  return true;
}

double TQuarnSEPCols::AverageColSpace() const {
  if (Count() == 0) return 0;
  double sum = 0;
  for (TQuarnSEPCol* c : *this) sum += c->Space();
  return sum / Count();
}

// --- TQuarnSEP --------------------------------------------------------------------------------------

TQuarnSEP::TQuarnSEP(TQuarnSEP* AMasterSEP, TQuarnDOP* ADOP)
    : FMasterSEP(AMasterSEP), FDOP(ADOP), FCols(std::make_unique<TQuarnSEPCols>()) {
  // The members start at 0, which counts as a set value; Clear turns sizes and margins to -1 so
  // that a new section follows its master. It needs FCols, already built by the initializer list.
  Clear();
}

void TQuarnSEP::Clear() {
  FPageWidth = -1;
  FPageHeight = -1;
  FCols->Clear();
  FMargLeft = -1;
  FMargTop = -1;
  FMargRight = -1;
  FMargBottom = -1;
  // A section that names no header or footer distance keeps the document's: with 0 of its own,
  // the header of every page it starts would stand on the paper's edge.
  FMargHeader = -1;
  FMargFooter = -1;
  FMargWeb = 18.0;
}

void TQuarnSEP::Assign(const TQuarnSEP* ASEP) {
  if (!ASEP || ASEP == this) return;
  FType = ASEP->FType;
  FPageCode = ASEP->FPageCode;
  // The raw fields are copied, not the resolved values, so a -1 stays unset and resolves against
  // this section's own master.
  FPageWidth = ASEP->FPageWidth;
  FPageHeight = ASEP->FPageHeight;
  FCols->Assign(ASEP->FCols.get());
  FMargLeft = ASEP->FMargLeft;
  FMargTop = ASEP->FMargTop;
  FMargRight = ASEP->FMargRight;
  FMargBottom = ASEP->FMargBottom;
  FMargHeader = ASEP->FMargHeader;
  FMargFooter = ASEP->FMargFooter;
  FDOP = ASEP->FDOP;
  // The gutter, the title-page flag and the reading direction belong to the section's layout
  // as much as its margins: a copied section keeps them.
  FGutter = ASEP->FGutter;
  FTitlePg = ASEP->FTitlePg;
  FBiDi = ASEP->FBiDi;
  FPageNumberStart = ASEP->FPageNumberStart;
  FPageNumberFormat = ASEP->FPageNumberFormat;
  FOtherHdrFtr = ASEP->FOtherHdrFtr;
  FNoHdrFtr = ASEP->FNoHdrFtr;
  FLinePitch = ASEP->FLinePitch;
  FVertAlign = ASEP->FVertAlign;
}

std::unique_ptr<TQuarnSEP> TQuarnSEP::Clone() const {
  // The master goes in through the constructor because Assign leaves it out.
  auto sep = std::make_unique<TQuarnSEP>(FMasterSEP, FDOP);
  sep->Assign(this);
  return sep;
}

// Stored values are compared, not resolved ones: a left margin of 72 differs from -1 over a master
// with 72.
bool TQuarnSEP::Equal(const TQuarnSEP* ASEP) const {
  return ASEP && FCols->Equal(ASEP->FCols.get()) && FType == ASEP->FType && FPageCode == ASEP->FPageCode &&
         FPageWidth == ASEP->FPageWidth && FPageHeight == ASEP->FPageHeight && FMargLeft == ASEP->FMargLeft &&
         FMargTop == ASEP->FMargTop && FMargRight == ASEP->FMargRight && FMargBottom == ASEP->FMargBottom &&
         FMargHeader == ASEP->FMargHeader && FMargFooter == ASEP->FMargFooter && FGutter == ASEP->FGutter &&
         FPageNumberStart == ASEP->FPageNumberStart && FPageNumberFormat == ASEP->FPageNumberFormat &&
         FLinePitch == ASEP->FLinePitch && FVertAlign == ASEP->FVertAlign;
}

bool TQuarnSEP::Web() const { return FDOP && FDOP->WebLayout(); }

// Reads the master's stored field, not its getter, so the search goes one level up and a master's
// own -1 is returned as it is. Zero counts as set.
double TQuarnSEP::Fallback(double AOwn, double TQuarnSEP::*AField) const {
  if (AOwn >= 0 || !FMasterSEP) return AOwn;
  return FMasterSEP->*AField;
}

double TQuarnSEP::GetPageWidth() const {
  return Web() ? FDOP->ScreenWidth() : Fallback(FPageWidth, &TQuarnSEP::FPageWidth);
}
double TQuarnSEP::GetPageHeight() const {
  return Web() ? FDOP->WebHeight() : Fallback(FPageHeight, &TQuarnSEP::FPageHeight);
}
double TQuarnSEP::GetMargLeft() const {
  return Web() ? FMargWeb : Fallback(FMargLeft, &TQuarnSEP::FMargLeft);
}
double TQuarnSEP::GetMargTop() const { return Web() ? FMargWeb : Fallback(FMargTop, &TQuarnSEP::FMargTop); }
double TQuarnSEP::GetMargRight() const {
  return Web() ? FMargWeb : Fallback(FMargRight, &TQuarnSEP::FMargRight);
}
double TQuarnSEP::GetMargBottom() const {
  return Web() ? FMargWeb : Fallback(FMargBottom, &TQuarnSEP::FMargBottom);
}
double TQuarnSEP::GetMargHeader() const { return Fallback(FMargHeader, &TQuarnSEP::FMargHeader); }
double TQuarnSEP::GetMargFooter() const { return Fallback(FMargFooter, &TQuarnSEP::FMargFooter); }
double TQuarnSEP::GetGutter() const { return Fallback(FGutter, &TQuarnSEP::FGutter); }
double TQuarnSEP::GetTextMargLeft() const {
  const double left = GetMargLeft(), gutter = GetGutter();
  // A gutter the fall-back leaves unset (or a damaged one) adds nothing; one wider than the room
  // the margins leave takes only that room, so the gutter alone never turns the text width
  // negative.
  if (Web() || !(gutter > 0)) return left;
  // With a page 600 wide, margins of 250 each and a gutter of 150, the room is 100: the left
  // margin becomes 350 and the text width 0.
  const double room = GetPageWidth() - left - GetMargRight();
  return room > 0 ? left + std::min(gutter, room) : left;
}

int32_t TQuarnSEP::GetPageCode() const {
  if (FPageCode >= 0 || !FMasterSEP) return FPageCode;
  return FMasterSEP->FPageCode;
}

double TQuarnSEP::GetHeightHeader() const {
  // The stored margins are used instead of GetMargTop, which in web layout would give the web
  // margin. The result is negative when the header distance exceeds the top margin.
  return Fallback(FMargTop, &TQuarnSEP::FMargTop) - Fallback(FMargHeader, &TQuarnSEP::FMargHeader);
}

double TQuarnSEP::GetHeightFooter() const {
  return Fallback(FMargBottom, &TQuarnSEP::FMargBottom) - Fallback(FMargFooter, &TQuarnSEP::FMargFooter);
}

void TQuarnSEP::SetLandscape(bool AValue) {
  // Works on the section's own sizes: with both unset they are equal, nothing is swapped, and the
  // master's orientation stays in force.
  if ((AValue && FPageWidth < FPageHeight) || (!AValue && FPageWidth > FPageHeight))
    std::swap(FPageWidth, FPageHeight);
}

void TQuarnSEP::ZeroMargs() {
  // Zero is a set value, so these margins stop following the master.
  FMargLeft = 0;
  FMargTop = 0;
  FMargRight = 0;
  FMargBottom = 0;
}

void TQuarnSEP::AddCols(int32_t ACount, double ASpace) {
  // Cleared before the count is tested, so a count of 0 or 1 takes a section back to having no
  // columns.
  FCols->Clear();
  if (ACount < 2) return;
  ACount = std::min(ACount, QuarnMaxSectionCols);
  // Spacing wider than the page leaves columns of no width rather than negative ones.
  double width = std::max(0.0, (GetClientWidth() - (ACount - 1) * ASpace) / ACount);
  // Three columns with a space of 18 over a text width of 456 are (456 - 36) / 3 = 140 wide, at
  // offsets 0, 158 and 316.
  for (int32_t i = 0; i < ACount; ++i) FCols->Add(width, ASpace);
}

namespace {
// A clamp that also takes a value that is not a number (from a damaged file) to the low end.
double ClampValue(double v, double lo, double hi) {
  // Negated because comparisons with NaN are false: v < lo would let it through.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}
}  // namespace

void TQuarnSEP::CheckValues() {
  // The page size is clamped first, since the margin limits are half of it. An unset size becomes
  // 100 here and an unset margin 0, so neither falls back to the master afterwards.
  FPageWidth = ClampValue(FPageWidth, 100.0, 300000.0);
  FPageHeight = ClampValue(FPageHeight, 100.0, 300000.0);
  auto clampTo = [](double& v, double hi) { v = ClampValue(v, 0.0, hi); };
  clampTo(FMargLeft, FPageWidth / 2);
  clampTo(FMargRight, FPageWidth / 2);
  clampTo(FMargTop, FPageHeight / 2);
  clampTo(FMargBottom, FPageHeight / 2);
  // An unset distance of a section stays unset, so that it still follows the master's.
  auto clampDistance = [&](double& v) {
    // Without a master there is nothing to follow, so an unset distance becomes 0.
    if (FMasterSEP && !(v >= 0))
      v = -1;
    else
      clampTo(v, FPageHeight / 2);
  };
  clampDistance(FMargHeader);
  clampDistance(FMargFooter);
}

// --- document options ---------------------------------------------------------------------------

void TQuarnDOPProtection::Clear() {
  FEditing = adpeNone;
  FEnforcement = false;
  FCryptProviderType.clear();
  FCryptAlgorithmClass.clear();
  FCryptAlgorithmType.clear();
  FCryptAlgorithmSid.clear();
  FCryptSpinCount = 0;
  FHash.clear();
  FSalt.clear();
}

void TQuarnDOPProtection::Protect(TQuarnDOPProtectionEditing AEditing) {
  // Drops the verifier of an earlier restriction, so an old hash never stands beside the new kind.
  // Enforcement is off too: after Protect(adpeForms), FormEnabled is false until
  // SetEnforcement(true).
  Clear();
  FEditing = AEditing;
}

void TQuarnDOPProtection::PreparePassword() {
  FEditing = adpeReadOnly;
  FEnforcement = true;
  FCryptProviderType = u"rsaFull";
  FCryptAlgorithmClass = u"hash";
  FCryptAlgorithmType = u"typeAny";
  FCryptAlgorithmSid = u"4";
  FCryptSpinCount = 100000;
  // An old hash and salt would not belong to the parameters just set; the caller supplies new ones
  // through SetHash and SetSalt.
  FHash.clear();
  FSalt.clear();
}

void TQuarnDOPProtection::SetFormEnabled(bool AValue) {
  if (AValue) {
    FEditing = adpeForms;
    FEnforcement = true;
  } else if (FEditing == adpeForms) {
    FEditing = adpeNone;
    FEnforcement = false;
  }
}

TQuarnDOP::TQuarnDOP()
    : FDefTab(std::make_unique<TQuarnTabStop>()), FProtection(std::make_unique<TQuarnDOPProtection>()) {
  // Clear dereferences FDefTab and FProtection, so both are created first.
  Clear();
}

// Printing state, hyperlink mode, screen width, web height and the default headers flag are not
// reset.
void TQuarnDOP::Clear() {
  FColor = 0xFFFFFF;
  FTabWidth = 65.2;
  FDefTab->SetPosition(0);
  FDefTab->SetAlignment(atsaLeft);
  FDefTab->SetLeader(atslNone);
  FProtection->Clear();
  FShowTableOutline = false;
  FShowHiddenText = false;
  FInterpageSpace = 20.0;
  FWebLayout = false;
  FHeadersBySettings = false;
  FEvenAndOddHeaders = false;
  FTableSizeOverDefaultPara = false;
  FNoFontLeading = false;
  FTableTextSize = FTableTextCsSize = 0;
  FColorMapping = DefaultColorMapping();
}

static TQuarnHdrFtrChoice ChooseKind(int32_t APageIndex, const TQuarnSEP* ASEP, const TQuarnDOP* ADOP,
                                     bool AHasFirst, bool AHasEven) {
  const bool bySettings = ADOP && ADOP->HeadersBySettings();
  if (APageIndex == 0) {
    const bool titlePage = (ASEP && ASEP->TitlePg()) || (AHasFirst && !bySettings);
    // A title page without a first-page header shows none; it does not fall back to the default
    // one.
    if (titlePage) return AHasFirst ? ahfcFirst : ahfcNone;
  }
  if (APageIndex % 2 == 1) {
    // ADOP is not null when bySettings is true. For index 3 without an even-page header, the
    // even-and-odd switch gives none, while a document without such settings gets the default.
    const bool evenPages = bySettings ? ADOP->EvenAndOddHeaders() : AHasEven;
    if (evenPages) return AHasEven ? ahfcEven : ahfcNone;
  }
  return ahfcDefault;
}

TQuarnHdrFtrChoice QuarnChooseHeaderFooter(int32_t APageIndex, const TQuarnSEP* ASEP, const TQuarnDOP* ADOP,
                                           bool AHasFirst, bool AHasEven, bool AFooter) {
  const TQuarnHdrFtrChoice choice = ChooseKind(APageIndex, ASEP, ADOP, AHasFirst, AHasEven);
  if (choice == ahfcNone || !ASEP) return choice;
  // The kind's bit: 0 even pages, 1 default, 2 first page.
  const int32_t kind = choice == ahfcEven ? 0 : choice == ahfcFirst ? 2 : 1;
  // Header kinds use bits 0 to 2 and footer kinds bits 3 to 5, so a first-page footer tests 1 << 5
  // = 32. A masked kind gives none, not the default.
  return (ASEP->NoHdrFtr() & QuarnHdrFtrBit(!AFooter, kind)) ? ahfcNone : choice;
}

void TQuarnDocumentProperties::Clear() {
  FTitle.clear();
  FAuthor.clear();
  FLastModifiedBy.clear();
  FRevision.clear();
  FTemplate.clear();
  FCompany.clear();
  FComment.clear();
  FTags.clear();
  FSubject.clear();
  FCategories.clear();
  FStatus.clear();
  FHyperlinkBase.clear();
  FApplication.clear();
  FLastPrinted = 0;
  FCreated = Now();
  // Copied rather than read from the clock again, so both times are exactly equal.
  FLastModified = FCreated;
}

}  // namespace quarn
