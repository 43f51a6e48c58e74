#include "model/props/revision_data.h"

#include "model/props/chp.h"
#include "model/props/pap.h"

namespace quarn {

const std::array<uint32_t, 13> QuarnRevisionAuthorColor = {0xFF0000, 0x0000FF, 0x800000, 0x008380, 0xA4A000,
                                                           0x808080, 0xFF0101, 0x0101FF, 0x800080, 0xC85100,
                                                           0x008380, 0x1D5701, 0x8C8901};

TQuarnRevisionData::~TQuarnRevisionData() { FireDeleted(); }

void TQuarnRevisionData::FireDeleted() {
  if (!FDelEvent) return;
  TQuarnRevisionDeletedEvent ev = std::move(FDelEvent);
  FDelEvent = nullptr;
  ev(this);
}

void TQuarnRevisionData::AssignBase(const TQuarnRevisionData* ARevision) {
  FId = ARevision->FId;
  FName = ARevision->FName;
  FDate = ARevision->FDate;
  FAuthor = ARevision->FAuthor;
  FRevType = ARevision->FRevType;
  FObject = ARevision->FObject;
  FColor = ARevision->FColor;
  FEnabled = ARevision->FEnabled;
  FDelEvent = ARevision->FDelEvent;
}

void TQuarnRevisionData::Assign(const TQuarnDocPropOwnedObj* AObj) {
  auto* src = dynamic_cast<const TQuarnRevisionData*>(AObj);
  if (src && src != this) AssignBase(src);
}

bool TQuarnRevisionData::Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const {
  auto* o = dynamic_cast<const TQuarnRevisionData*>(AOwnedObj);
  return o && o->FId == FId && o->FRevType == FRevType && o->FAuthor == FAuthor;
}

TQuarnRevisionData* TQuarnRevisionData::Clone() const {
  // CreateObj makes the same class, and its Assign copies the former formatting too, so a
  // format change keeps what it would restore.
  return static_cast<TQuarnRevisionData*>(CloneOwnedObj(this));
}

bool TQuarnRevisionData::CanCombine(const TQuarnRevisionData* ARevision) const {
  return ARevision && FId == -1 && ARevision->FId == -1 && Equal(ARevision);
}

bool TQuarnRevisionData::SameSession(const TQuarnRevisionData* ARevision) const {
  return ARevision && FId == -1 && ARevision->FId == -1 && FRevType == ARevision->FRevType &&
         FAuthor == ARevision->FAuthor;
}

// --- character format change ------------------------------------------------------------------------

TQuarnRevisionDataCHPX::TQuarnRevisionDataCHPX() = default;

TQuarnRevisionDataCHPX::~TQuarnRevisionDataCHPX() {
  FireDeleted();
  FCHPX.reset();
}

void TQuarnRevisionDataCHPX::Assign(const TQuarnDocPropOwnedObj* AObj) {
  auto* src = dynamic_cast<const TQuarnRevisionData*>(AObj);
  if (!src || src == this) return;
  AssignBase(src);
  auto* csrc = dynamic_cast<const TQuarnRevisionDataCHPX*>(src);
  if (!csrc) return;
  if (!csrc->FCHPX) {
    FCHPX.reset();
    return;
  }
  AddCHPX(csrc->FCHPX->CHP())->Assign(csrc->FCHPX.get(), nullptr);
}

bool TQuarnRevisionDataCHPX::Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const {
  if (!TQuarnRevisionData::Equal(AOwnedObj)) return false;
  auto* o = dynamic_cast<const TQuarnRevisionDataCHPX*>(AOwnedObj);
  if (o && !o->FCHPX && !FCHPX) return true;
  return o && o->FCHPX && FCHPX && FCHPX->Equal(o->FCHPX.get());
}

TQuarnCHPX* TQuarnRevisionDataCHPX::AddCHPX(TQuarnCHP* AMasterCHP) {
  if (!FCHPX) FCHPX = std::make_unique<TQuarnCHPX>(AMasterCHP);
  return FCHPX.get();
}

// --- paragraph format change ------------------------------------------------------------------------

TQuarnRevisionDataPAPX::TQuarnRevisionDataPAPX() = default;

TQuarnRevisionDataPAPX::~TQuarnRevisionDataPAPX() {
  FireDeleted();
  FPAPX.reset();
}

void TQuarnRevisionDataPAPX::Assign(const TQuarnDocPropOwnedObj* AObj) {
  auto* src = dynamic_cast<const TQuarnRevisionData*>(AObj);
  if (!src || src == this) return;
  AssignBase(src);
  auto* psrc = dynamic_cast<const TQuarnRevisionDataPAPX*>(src);
  if (!psrc) return;
  if (!psrc->FPAPX) {
    FPAPX.reset();
    return;
  }
  AddPAPX(psrc->FPAPX->PAP())->Assign(psrc->FPAPX.get(), nullptr);
}

TQuarnPAPX* TQuarnRevisionDataPAPX::AddPAPX(TQuarnPAP* AMasterPAP) {
  if (!FPAPX) FPAPX = std::make_unique<TQuarnPAPX>(AMasterPAP);
  return FPAPX.get();
}

}  // namespace quarn
