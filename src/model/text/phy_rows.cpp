#include "model/text/phy_rows.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "model/text/char_runs.h"
#include "model/text/root_data.h"

namespace quarn {

// --- TQuarnPhyRow ----------------------------------------------------------------------------------

void TQuarnPhyRow::Assign(const TQuarnPhyRow* ARow) {
  if (!ARow || ARow == this) return;
  FWidth = ARow->FWidth;
  FAscent = ARow->FAscent;
  FDescent = ARow->FDescent;
  FLineHeight = ARow->FLineHeight;
  FCR1 = ARow->FCR1;
  FCR2 = ARow->FCR2;
  FCRPos1 = ARow->FCRPos1;
  FCRPos2 = ARow->FCRPos2;
  FLogPos1 = ARow->FLogPos1;
  FFlags = ARow->FFlags;
}

int32_t TQuarnPhyRow::Len() const {
  if (Empty()) return 0;
  if (FCR1 == FCR2) return FCRPos2 - FCRPos1 + 1;
  int64_t n = int64_t(FCR1->Len()) - FCRPos1 + 1 + FCRPos2;
  if (TQuarnCharRuns* runs = FCR1->Parent()) {
    const int32_t last = std::min(FCR2->Index(), runs->Count());
    for (int32_t i = FCR1->Index() + 1; i < last; ++i) n += runs->Items(i)->Len();
  }
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, 2147483647));
}

int32_t TQuarnPhyRow::FirstPos() const { return FCR1 ? FCR1->StartPos() + FCRPos1 - 1 : 0; }

int32_t TQuarnPhyRow::LastPos() const { return FCR2 ? FCR2->StartPos() + FCRPos2 : 0; }

UString TQuarnPhyRow::PlainText() const {
  if (Empty()) return UString();
  if (FCR1 == FCR2) return Copy(FCR1->GetText(), FCRPos1, FCRPos2 - FCRPos1 + 1);
  UString s = Copy(FCR1->GetText(), FCRPos1);
  if (TQuarnCharRuns* runs = FCR1->Parent()) {
    const int32_t last = std::min(FCR2->Index(), runs->Count());
    for (int32_t i = FCR1->Index() + 1; i < last; ++i) s += runs->Items(i)->GetText();
  }
  s += Copy(FCR2->GetText(), 1, FCRPos2);
  return s;
}

void TQuarnPhyRow::CollectBreakChars(float AWidth) {
  FBreakCharExtra = 0;
  UString text = PlainText();
  size_t end = text.size();
  while (end > 0 && text[end - 1] <= u' ') --end;
  const auto spaces = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), u' ');
  if (spaces == 0 || !(AWidth > 0) || !std::isfinite(AWidth)) return;
  const double slack = double(AWidth) - double(FWidth);
  if (slack < 0) return;
  if (slack / AWidth < 0.15) FBreakCharExtra = static_cast<float>(slack / double(spaces));
}

void TQuarnPhyRow::SetIsPageBreak(bool Value) {
  if (Value)
    SetFlags(Flags().Include(aprfPageBreak));
  else
    SetFlags(Flags().Exclude(aprfPageBreak));
}

// --- TQuarnPhyRows ---------------------------------------------------------------------------------

// A laid-out paragraph of one row is one allocator block of 112 bytes: the list with its row.
static_assert(sizeof(void*) != 8 || sizeof(TQuarnPhyRow) <= 80);
static_assert(sizeof(void*) != 8 || sizeof(TQuarnPhyRows) <= 112);

TQuarnPhyRows::More::~More() {
  for (int32_t i = 0; i + 1 < Count; ++i) delete Rows[i];
  delete[] Rows;
}

TQuarnPhyRows::~TQuarnPhyRows() {
  if (FMore > 1) delete Record();
}

TQuarnPhyRows::More& TQuarnPhyRows::OwnRecord() {
  if (FMore > 1) return *Record();
  auto* record = new More();
  record->Count = static_cast<int32_t>(FMore);
  FMore = reinterpret_cast<uintptr_t>(record);
  return *record;
}

void TQuarnPhyRows::SetCount(int32_t ACount) {
  if (FMore > 1)
    Record()->Count = ACount;
  else
    FMore = static_cast<uintptr_t>(ACount);
}

TQuarnPhyRow* TQuarnPhyRows::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  // The first row is the list's own; a const list still hands out its rows to be written.
  return AIndex == 0 ? const_cast<TQuarnPhyRow*>(&FFirst) : Record()->Rows[AIndex - 1];
}

int32_t TQuarnPhyRows::IndexOf(const TQuarnPhyRow* ARow) const {
  const int32_t count = Count();
  if (count == 0 || !ARow) return -1;
  if (ARow == &FFirst) return 0;
  for (int32_t i = 0; i + 1 < count; ++i)
    if (Record()->Rows[i] == ARow) return i + 1;
  return -1;
}

void TQuarnPhyRows::Clear() {
  // The record goes with the rows: its break record would be emptied anyway.
  if (FMore > 1) delete Record();
  FMore = 0;
  FFirst.Reset();
  FWidth = 0;
  FSpaceBefore = 0;
  FHeight = 0;
}

const TQuarnParaData* TQuarnPhyRows::ParaData() const {
  static const TQuarnParaData kDefault;
  return FParaData.Get() ? FParaData.Get() : &kDefault;
}

std::vector<uint64_t>& TQuarnPhyRows::BreakKey() { return OwnRecord().BreakKey; }

TQuarnPhyRow* TQuarnPhyRows::Add() {
  const int32_t count = Count();
  if (count == 0) {
    FFirst.Reset();
    SetCount(1);
    return &FFirst;
  }
  More& more = OwnRecord();
  if (count - 1 == more.Capacity) {
    // Doubling from two: a paragraph of a few lines grows its array once or twice.
    const int32_t capacity = more.Capacity == 0 ? 2 : more.Capacity * 2;
    auto* rows = new TQuarnPhyRow*[static_cast<size_t>(capacity)];
    std::copy(more.Rows, more.Rows + (count - 1), rows);
    delete[] more.Rows;
    more.Rows = rows;
    more.Capacity = capacity;
  }
  auto* row = new TQuarnPhyRow();
  more.Rows[count - 1] = row;
  more.Count = count + 1;
  return row;
}

void TQuarnPhyRows::Delete(int32_t AIndex) {
  const int32_t count = Count();
  if (AIndex < 0 || AIndex >= count) ThrowListIndexError(AIndex);
  if (count == 1) {
    FFirst.Reset();
    SetCount(0);
    return;
  }
  // The first row's place cannot go: the second row's content moves into it.
  More& more = *Record();
  const int32_t slot = AIndex == 0 ? 0 : AIndex - 1;
  TQuarnPhyRow* gone = more.Rows[slot];
  if (AIndex == 0) FFirst = std::move(*gone);
  std::copy(more.Rows + slot + 1, more.Rows + (count - 1), more.Rows + slot);
  more.Count = count - 1;
  delete gone;
}

void TQuarnPhyRows::Replace(int32_t AIndex, TQuarnPhyRow* ARow) {
  if (AIndex < 0 || AIndex >= Count()) {
    delete ARow;
    ThrowListIndexError(AIndex);
  }
  if (!ARow || ARow == Items(AIndex)) return;
  if (AIndex == 0) {
    FFirst = std::move(*ARow);
    delete ARow;
    return;
  }
  TQuarnPhyRow*& slot = Record()->Rows[AIndex - 1];
  delete slot;
  slot = ARow;
}

void TQuarnPhyRows::OffsetRows(float ADelta) {
  for (TQuarnPhyRow* r : *this) r->SetY(r->Y() + ADelta);
}

void TQuarnPhyRows::ClearColX(int32_t AStartRow) {
  for (int32_t i = std::max(AStartRow, 0); i < Count(); ++i) Items(i)->SetColX(0);
}

namespace {
void SetFlag(TQuarnPhyRow* ARow, TQuarnPhyRowFlag AFlag, bool AOn) {
  TQuarnPhyRowFlags f = ARow->Flags();
  if (AOn)
    f.Include(AFlag);
  else
    f.Exclude(AFlag);
  ARow->SetFlags(f);
}
}  // namespace

void TQuarnPhyRows::ClearFirstLast() {
  if (Empty()) return;
  SetFlag(First(), aprfFirst, false);
  SetFlag(Last(), aprfLast, false);
}

void TQuarnPhyRows::SetFirstLast() {
  if (Empty()) return;
  SetFlag(First(), aprfFirst, true);
  SetFlag(Last(), aprfLast, true);
}

void TQuarnPhyRows::UpdateArea() {
  if (!Empty()) UpdateArea(Last());
}

void TQuarnPhyRows::UpdateArea(const TQuarnPhyRow* ARow) {
  if (ARow) FWidth = std::max(FWidth, ARow->Width());
}

int32_t TQuarnPhyRows::FindRow(int32_t Pos) const {
  const int32_t count = Count();
  if (count == 0) return -1;
  int32_t lo = 0, hi = count - 2;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t p1 = Items(mid)->LogPos1(), p2 = Items(mid + 1)->LogPos1();
    if (p1 <= Pos && Pos < p2) return mid;
    if (Pos < p1)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  const TQuarnPhyRow* last = Items(count - 1);
  if (last->LogPos1() <= Pos && int64_t(Pos) <= int64_t(last->LogPos1()) + last->Len()) return count - 1;
  return -1;
}

int32_t TQuarnPhyRows::Find(double AX, double AY, double& ABestH, int32_t& ABest) const {
  return Find(0, Count() - 1, AX, AY, ABestH, ABest);
}

int32_t TQuarnPhyRows::Find(int32_t AFirst, int32_t ALast, double AX, double AY, double& ABestH,
                            int32_t& ABest) const {
  int32_t lo = std::max(AFirst, 0), hi = std::min(ALast, Count() - 1), probed = -1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const TQuarnPhyRow* r = Items(mid);
    probed = mid;
    const bool xIn = r->ColX() <= AX && AX <= double(r->ColX()) + r->Width();
    if (xIn && r->Y1() <= AY && AY <= double(r->Y()) + r->Descent() + 1) return mid;
    if (xIn && AY < r->Y1())
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  if (probed >= 0) {
    const TQuarnPhyRow* r = Items(probed);
    const double d = std::fabs(AY - (double(r->Y()) + r->Descent() + 1));
    if (d < ABestH) {
      ABestH = d;
      ABest = probed;
    }
  }
  return -1;
}

double TQuarnPhyRows::Y1() const { return Empty() ? 0.0 : double(First()->Y1()); }

// --- TQuarnPhyRowsList -----------------------------------------------------------------------------

void TQuarnPhyRowsList::Add(const TQuarnPhyRows* ARows) {
  if (!ARows) return;
  for (TQuarnPhyRow* r : *ARows) ObjectList::Add(r);
}

int32_t TQuarnPhyRowsList::Find(double AY) const { return Find(0, Count() - 1, AY); }

int32_t TQuarnPhyRowsList::Find(int32_t AFirst, int32_t ALast, double AY) const {
  const int32_t count = Count();
  if (count == 0) return -1;
  if (AY < 0) return 0;
  if (AY > double(Last()->Y()) + Last()->Descent() + 1) return count - 1;
  int32_t lo = std::max(AFirst, 0), hi = std::min(ALast, count - 1), probed = -1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const TQuarnPhyRow* r = Items(mid);
    probed = mid;
    const double top = r->Y1();
    const double bottom = mid + 1 < count ? double(Items(mid + 1)->Y1()) : double(r->Y()) + r->Descent() + 1;
    if (top <= AY && AY <= bottom) return mid;
    if (AY >= top)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return probed;
}

float TQuarnPhyRowsList::Height() const {
  if (Empty()) return 0;
  const TQuarnPhyRow* first = First();
  if (Count() == 1) return first->Ascent() + first->Descent();
  return (Last()->Y() - first->Y()) + first->Ascent() + first->Descent();
}

}  // namespace quarn
