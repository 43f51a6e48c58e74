// Revision records: the tracked change a run, a run's character properties or a paragraph's
// properties carry (an insertion, a deletion, one side of a move, a former formatting).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/date_time.h"
#include "base/event.h"
#include "base/ustring.h"
#include "model/props/prop_list.h"

namespace quarn {

class TQuarnCHP;
class TQuarnCHPX;
class TQuarnPAP;
class TQuarnPAPX;
class TQuarnRevisionData;

enum TQuarnRevisionType : uint8_t {
  artUnknown,
  artInsert,
  artDelete,
  artMoveFrom,
  artMoveTo,
  artFormatCHPX,
  artFormatPAPX
};

// Author colours, 0x00RRGGBB.
extern const std::array<uint32_t, 13> QuarnRevisionAuthorColor;

using TQuarnRevisionDeletedEvent = Event<void(TQuarnRevisionData* ASender)>;

class TQuarnRevisionData : public TQuarnDocPropOwnedObj {
 public:
  TQuarnRevisionData() = default;
  // Fires OnDeleted before anything of the record is gone.
  ~TQuarnRevisionData() override;

  TQuarnDocPropOwnedObj* CreateObj() const override { return new TQuarnRevisionData(); }
  void Assign(const TQuarnDocPropOwnedObj* AObj) override;
  // Same id, same type and same author (case-sensitive).
  bool Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const override;
  // A record of the same class with the same values, former formatting included.
  TQuarnRevisionData* Clone() const;
  // Both made while editing (id -1) and Equal: neighbouring runs may be merged.
  bool CanCombine(const TQuarnRevisionData* ARevision) const;
  bool SameSession(const TQuarnRevisionData* ARevision) const;

  int32_t Id() const { return FId; }
  void SetId(int32_t v) { FId = v; }
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime v) { FDate = v; }
  const UString& Author() const { return FAuthor; }
  void SetAuthor(const UString& v) { FAuthor = v; }
  TQuarnRevisionType RevType() const { return FRevType; }
  void SetRevType(TQuarnRevisionType v) { FRevType = v; }
  // The CHPX or PAPX that carries a format record (set while ranges are collected).
  TQuarnPropList* Object_() const { return FObject; }
  void SetObject_(TQuarnPropList* v) { FObject = v; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t v) { FColor = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  const TQuarnRevisionDeletedEvent& OnDeleted() const { return FDelEvent; }
  void SetOnDeleted(TQuarnRevisionDeletedEvent v) { FDelEvent = std::move(v); }

 protected:
  void AssignBase(const TQuarnRevisionData* ARevision);
  // Fires OnDeleted once; the most derived destructor calls it before freeing its list.
  void FireDeleted();

 private:
  int32_t FId = 0;
  UString FName;
  TDateTime FDate = 0;
  UString FAuthor;
  TQuarnRevisionType FRevType = artUnknown;
  TQuarnPropList* FObject = nullptr;
  uint32_t FColor = 0;
  bool FEnabled = true;
  TQuarnRevisionDeletedEvent FDelEvent;
};

// A character format change: holds the former character formatting.
class TQuarnRevisionDataCHPX : public TQuarnRevisionData {
 public:
  TQuarnRevisionDataCHPX();
  ~TQuarnRevisionDataCHPX() override;
  TQuarnDocPropOwnedObj* CreateObj() const override { return new TQuarnRevisionDataCHPX(); }
  // The base values and a copy of the former formatting.
  void Assign(const TQuarnDocPropOwnedObj* AObj) override;
  // The base test, then both without former formatting or both lists equal.
  bool Equal(const TQuarnDocPropOwnedObj* AOwnedObj) const override;
  bool EqualInList(const TQuarnDocPropOwnedObj* AOther) const override { return Equal(AOther); }
  TQuarnCHPX* AddCHPX(TQuarnCHP* AMasterCHP);
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }
  TQuarnCHPX* TempCHPX() const { return FTempCHPX; }
  void SetTempCHPX(TQuarnCHPX* v) { FTempCHPX = v; }

 private:
  std::unique_ptr<TQuarnCHPX> FCHPX;
  TQuarnCHPX* FTempCHPX = nullptr;
};

// A paragraph format change: holds the former paragraph formatting.
class TQuarnRevisionDataPAPX : public TQuarnRevisionData {
 public:
  TQuarnRevisionDataPAPX();
  ~TQuarnRevisionDataPAPX() override;
  TQuarnDocPropOwnedObj* CreateObj() const override { return new TQuarnRevisionDataPAPX(); }
  void Assign(const TQuarnDocPropOwnedObj* AObj) override;
  TQuarnPAPX* AddPAPX(TQuarnPAP* AMasterPAP);
  TQuarnPAPX* PAPX() const { return FPAPX.get(); }
  TQuarnPAPX* TempPAPX() const { return FTempPAPX; }
  void SetTempPAPX(TQuarnPAPX* v) { FTempPAPX = v; }

 private:
  std::unique_ptr<TQuarnPAPX> FPAPX;
  TQuarnPAPX* FTempPAPX = nullptr;
};

}  // namespace quarn
