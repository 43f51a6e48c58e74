// Paragraph lists, their walkers, note ranges and field selections.
#include "model/text/log_paras.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "model/core/text_chars.h"
#include "model/props/numbering.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {
// Nesting deeper than this is not a document a reader would build; walks stop there.
constexpr int32_t kMaxNesting = 10000;
}  // namespace

// --- construction and access --------------------------------------------------------------------

TQuarnLogParas::TQuarnLogParas(TQuarnLogParaIterator* AIterator, TQuarnRootData* AParaManager)
    : IndexObjectList(true), FOwnerOrRare(reinterpret_cast<uintptr_t>(AParaManager)) {
  FReindexFrom = -1;
  if (AIterator) OwnRare().Iterator = AIterator;
}

TQuarnLogParas::TQuarnLogParas(TQuarnTableCell&, TQuarnTableRow* ARow)
    : IndexObjectList(true), FOwnerOrRare(reinterpret_cast<uintptr_t>(ARow)) {
  FReindexFrom = -1;
  // A cell's list is part of its cell, which answers for the iterator.
  FSubclassFlag2 = true;
}

// Every table cell holds a list inside itself.
static_assert(sizeof(void*) != 8 || sizeof(TQuarnLogParas) <= 40);
static_assert(alignof(TQuarnRootData) > 1 && alignof(TQuarnTableRow) > 1);

void TQuarnLogParas::SetCellRow(TQuarnTableRow* ARow) {
  if (Rare* r = RareRecord())
    r->Owner = reinterpret_cast<uintptr_t>(ARow);
  else
    FOwnerOrRare = reinterpret_cast<uintptr_t>(ARow);
}

TQuarnRootData* TQuarnLogParas::CellRootData() const {
  const TQuarnTableRow* row = CellRow();
  const TQuarnTable* table = row ? row->Table() : nullptr;
  return table ? table->ListRootData() : nullptr;
}

TQuarnTableCell* TQuarnLogParas::Cell() const {
  return IsCellList() ? static_cast<TQuarnTableCell*>(const_cast<TQuarnLogParas*>(this)) : nullptr;
}

TQuarnLogParaIterator* TQuarnLogParas::Iterator() const {
  if (IsCellList()) return Cell();
  return RareRecord() ? RareRecord()->Iterator : nullptr;
}

TQuarnNumberingStyleType TQuarnLogParas::AutoNumbering() const {
  return RareRecord() ? RareRecord()->AutoNumbering : anstNone;
}

void TQuarnLogParas::SetAutoNumbering(TQuarnNumberingStyleType v) {
  if (v != anstNone || RareRecord()) OwnRare().AutoNumbering = v;
}

TQuarnBulletListStyle TQuarnLogParas::BulletStyle() const {
  return RareRecord() ? RareRecord()->BulletStyle : ablsDefault;
}

void TQuarnLogParas::SetBulletStyle(TQuarnBulletListStyle v) {
  if (v != ablsDefault || RareRecord()) OwnRare().BulletStyle = v;
}

int32_t TQuarnLogParas::NumberingLevel() const { return RareRecord() ? RareRecord()->NumberingLevel : 0; }

void TQuarnLogParas::SetNumberingLevel(int32_t v) {
  if (v != 0 || RareRecord()) OwnRare().NumberingLevel = v;
}

TQuarnLogParas::~TQuarnLogParas() { CloseList(); }

void TQuarnLogParas::CloseList() {
  // The items report to this list while they go; its events must not reach the owner, which
  // may already be gone. The items still find their way through the iterator while they go.
  FSubclassFlag = true;
  if (Rare* r = RareRecord()) {
    const uintptr_t owner = r->Owner;
    TQuarnLogParaIterator* iterator = r->Iterator;
    *r = Rare{};
    r->Owner = owner;
    r->Iterator = iterator;
  }
  DestroyItems();
  DropRare();
}

TQuarnLogParas::Rare& TQuarnLogParas::OwnRare() const {
  if (Rare* r = RareRecord()) return *r;
  auto* r = new Rare;
  r->Owner = FOwnerOrRare;
  FOwnerOrRare = reinterpret_cast<uintptr_t>(r) | kRareTag;
  return *r;
}

void TQuarnLogParas::DropRare() const {
  Rare* r = RareRecord();
  if (!r) return;
  FOwnerOrRare = r->Owner;
  delete r;
}

namespace {
// What an unset event reads as.
template <class E>
const E& NoEvent() {
  static const E none;
  return none;
}
}  // namespace

const TQuarnLogParaEvent& TQuarnLogParas::OnDirtyPara() const {
  return RareRecord() ? RareRecord()->DirtyPara : NoEvent<TQuarnLogParaEvent>();
}
void TQuarnLogParas::SetOnDirtyPara(TQuarnLogParaEvent v) {
  if (v || RareRecord()) OwnRare().DirtyPara = std::move(v);
}
const TQuarnFloatResEvent& TQuarnLogParas::OnWidth() const {
  return RareRecord() ? RareRecord()->Width : NoEvent<TQuarnFloatResEvent>();
}
void TQuarnLogParas::SetOnWidth(TQuarnFloatResEvent v) {
  if (v || RareRecord()) OwnRare().Width = std::move(v);
}
const TQuarnLogParaChangeEvent& TQuarnLogParas::OnParaChange() const {
  return RareRecord() ? RareRecord()->ParaChange : NoEvent<TQuarnLogParaChangeEvent>();
}
void TQuarnLogParas::SetOnParaChange(TQuarnLogParaChangeEvent v) {
  if (v || RareRecord()) OwnRare().ParaChange = std::move(v);
}

void TQuarnLogParas::FireDirtyPara(TQuarnLogPara* APara) {
  if (Closing()) return;
  if (RareRecord() && RareRecord()->DirtyPara)
    RareRecord()->DirtyPara(APara);
  else if (TQuarnTableCell* cell = Cell())
    cell->DirtyPara(APara);
}

void TQuarnLogParas::FireParaChange(TQuarnLogPara* APara, TQuarnCharRun* ACharRun,
                                    TQuarnCharRunChange AChange) {
  if (!Closing() && RareRecord()) Fire(RareRecord()->ParaChange, APara, ACharRun, AChange);
}

TQuarnLogPara* TQuarnLogParas::GetParas(int32_t AIndex) const {
  TQuarnLogParaItem* it = Items(AIndex);
  if (it->Type_() != alptPara) throw Exception("Para item is not para");
  return it->AsPara();
}

TQuarnTable* TQuarnLogParas::GetTables(int32_t AIndex) const {
  TQuarnLogParaItem* it = Items(AIndex);
  if (it->Type_() != alptTable) throw Exception("Para item is not table");
  return it->AsTable();
}

TQuarnLogPara* TQuarnLogParas::First() const { return Empty() ? nullptr : _FirstPara(); }
TQuarnLogPara* TQuarnLogParas::Last() const { return Empty() ? nullptr : _LastPara(); }

TQuarnLogPara* TQuarnLogParas::_FirstPara() const {
  TQuarnLogParaItem* it = Items(0);
  if (it->Type_() == alptPara) return it->AsPara();
  return it->AsTable()->FirstPara();
}

TQuarnLogPara* TQuarnLogParas::_LastPara() const {
  TQuarnLogParaItem* it = Items(Count() - 1);
  if (it->Type_() == alptPara) return it->AsPara();
  return it->AsTable()->LastPara();
}

TQuarnLogPara* TQuarnLogParas::Next(const TQuarnLogParaItem* APara) const {
  if (!APara || APara->Paras() != this) return nullptr;
  for (int32_t i = APara->Index() + 1; i < Count(); ++i) {
    TQuarnLogParaItem* it = Items(i);
    if (it->Type_() == alptPara) return it->AsPara();
    if (TQuarnLogPara* p = it->AsTable()->FirstPara()) return p;
  }
  return nullptr;
}

TQuarnLogPara* TQuarnLogParas::Prev(const TQuarnLogParaItem* APara) const {
  if (!APara || APara->Paras() != this) return nullptr;
  return Prev(APara->Index());
}

TQuarnLogPara* TQuarnLogParas::Prev(int32_t AIndex) const {
  for (int32_t i = std::min(AIndex, Count()) - 1; i >= 0; --i) {
    TQuarnLogParaItem* it = Items(i);
    if (it->Type_() == alptPara) return it->AsPara();
    if (TQuarnLogPara* p = it->AsTable()->LastPara()) return p;
  }
  return nullptr;
}

TQuarnLogPara* TQuarnLogParas::ParaAtIndex(int32_t AIndex) const {
  TQuarnLogParaItem* it = Items(AIndex);
  if (it->Type_() == alptPara) return it->AsPara();
  auto* t = it->AsTable();
  if (t->Rows()->Empty() || t->Rows()->Items(0)->Empty()) return nullptr;
  return t->Rows()->Items(0)->GetCells(0)->Paras()->GetParas(0);
}

TQuarnLogParas* TQuarnLogParas::RootParas() {
  TQuarnLogParas* l = this;
  for (int32_t d = 0; l->Cell() && d < kMaxNesting; ++d) {
    TQuarnLogParas* up = l->Cell()->Table()->Paras();
    if (!up) break;
    l = up;
  }
  return l;
}

int32_t TQuarnLogParas::Level() const {
  int32_t level = 0;
  for (const TQuarnLogParas* l = this; l && l->Cell() && level < kMaxNesting; l = l->Cell()->Table()->Paras())
    ++level;
  return level;
}

// The positions and the tab stop below are made on first use: every table cell has a list of
// its own, and most lists never need them.
TQuarnLogPos* TQuarnLogParas::GetFirstPos() {
  auto& pos = OwnRare().FirstPos;
  if (!pos) pos = std::make_unique<TQuarnLogPos>();
  pos->Clear();
  if (TQuarnLogPara* p = First()) pos->Assign(p, 1);
  return pos.get();
}

TQuarnTabStop* TQuarnLogParas::TempTab() const {
  auto& tab = OwnRare().TempTab;
  if (!tab) tab = std::make_unique<TQuarnTabStop>();
  return tab.get();
}

TQuarnLogPos* TQuarnLogParas::GetLastPos() {
  auto& pos = OwnRare().LastPos;
  if (!pos) pos = std::make_unique<TQuarnLogPos>();
  pos->Clear();
  if (TQuarnLogPara* p = Last()) pos->AssignEnd(p);
  return pos.get();
}

TQuarnPAP* TQuarnLogParas::GetMasterPAP() const {
  return RootManager() ? RootManager()->MasterPAP() : nullptr;
}
TQuarnDOP* TQuarnLogParas::GetFDOP() const { return RootManager() ? RootManager()->DOP() : nullptr; }
bool TQuarnLogParas::GetInheritCHPX() const { return RootManager() && RootManager()->InheritCHPX(); }
void TQuarnLogParas::SetInheritCHPX(bool v) {
  if (RootManager()) RootManager()->SetInheritCHPX(v);
}
int32_t TQuarnLogParas::GetPPIX() const { return RootManager() ? RootManager()->PPIX() : 0; }
void TQuarnLogParas::SetPPIX(int32_t v) {
  if (RootManager()) RootManager()->SetPPIX(v);
}
int32_t TQuarnLogParas::GetPPIY() const { return RootManager() ? RootManager()->PPIY() : 0; }
void TQuarnLogParas::SetPPIY(int32_t v) {
  if (RootManager()) RootManager()->SetPPIY(v);
}
TQuarnNotifyEvent TQuarnLogParas::GetDeleteCREvent() const {
  return RootManager() ? RootManager()->DeleteCREvent() : TQuarnNotifyEvent();
}
void TQuarnLogParas::SetDeleteCREvent(TQuarnNotifyEvent v) {
  if (RootManager()) RootManager()->SetDeleteCREvent(std::move(v));
}

// --- building ----------------------------------------------------------------------------------

// --- numbering ------------------------------------------------------------------------------------

void TQuarnLogParas::Reindex() {
  FReindexFrom = 0;
  Renumber();
}

void TQuarnLogParas::Renumber() const {
  const int32_t from = FReindexFrom;
  FReindexFrom = -1;
  if (from < 0 || !OwnsObjects()) return;
  const auto& items = Raw();
  for (size_t i = size_t(from); i < items.size(); ++i)
    if (TQuarnLogParaItem* p = items[i]) p->SetIndex(int32_t(i));
}

void TQuarnLogParas::Notify(TQuarnLogParaItem* AItem, TListNotification AAction) {
  // The hook of the plain list, not the eager renumbering of the numbered one.
  ObjectList::Notify(AItem, AAction);
  if (AItem && AItem->Type_() == alptTable && RareRecord()) RareRecord()->TableCount = -1;
  if (Updating() || !OwnsObjects() || !AItem) return;
  const auto& items = Raw();
  // Items in front of FReindexFrom (all of them when nothing is stale) carry their own positions.
  const int32_t known = FReindexFrom < 0 ? Count() : FReindexFrom;
  int32_t from;
  if (AAction == lnAdded) {
    if (FReindexFrom < 0 && items.back() == AItem) {
      // An append moves nobody.
      AItem->SetIndex(Count() - 1);
      return;
    }
    ++FChange;
    // Where the item went: in front of it every item still carries its position, behind it
    // every item one less. Only the range whose numbers are known is searched.
    from = known;
    // Until it is found or renumbered, the item's number lies in the stale range, so reading it
    // renumbers first (a number it brought from elsewhere could look current).
    AItem->SetIndex(known);
    int32_t lo = 0, hi = std::min(known, Count() - 1);
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const TQuarnLogParaItem* q = items[size_t(mid)];
      if (q == AItem) {
        from = mid;
        AItem->SetIndex(mid);
        AItem->FIndexChange = FChange;
        break;
      }
      if (q && q->TQuarnIndexObject::Index() == mid)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
  } else {
    ++FChange;
    // Removals happen with current numbers (see Delete), so the item's own is where it stood.
    const int32_t at = AItem->TQuarnIndexObject::Index();
    from = at >= 0 && at < known ? at : known;
  }
  FReindexFrom = FReindexFrom < 0 ? from : std::min(FReindexFrom, from);
}

TQuarnLogPara* TQuarnLogParas::NewPara() { return new TQuarnLogPara(this); }

TQuarnLogPara* TQuarnLogParas::CreatePara(int32_t AIndex) {
  TQuarnLogPara* p = NewPara();
  int32_t pi = AIndex < 0 ? Count() - 1 : (AIndex > 0 ? AIndex - 1 : 0);
  TQuarnLogPara* prev = nullptr;
  if (!Empty() && pi >= 0 && pi < Count() && Items(pi)->Type_() == alptPara) prev = Items(pi)->AsPara();
  TQuarnPAP* pap = GetMasterPAP();
  if (pap && pap->InheritPAPX() && prev && prev->OwnPAPX()) {
    p->SetPAPX(prev->OwnPAPX());
    if (TQuarnTabStops* t = prev->OwnPAPX()->GetTabStops(); t && !p->PAPX()->GetTabStops())
      p->AddTabStops()->Assign(t);
  }
  DoNumbering(p, prev);
  if (RootManager() && RootManager()->TempPAPX()->Count() > 0) p->SetPAPX(RootManager()->TempPAPX());
  return p;
}

void TQuarnLogParas::DoNumbering(TQuarnLogPara* ANew, TQuarnLogPara* APrev) {
  TQuarnNumbering* prevLevel = APrev && APrev->OwnPAPX() ? APrev->OwnPAPX()->GetNumbering() : nullptr;
  TQuarnStyles* st = RootManager() ? RootManager()->Styles() : nullptr;
  if (AutoNumbering() != anstNone) {
    if (prevLevel && prevLevel->NumList()) {
      TQuarnNumberingsList* l = prevLevel->NumList();
      TQuarnNumbering* lvl = nullptr;
      for (int32_t i = 0; i < l->Count() && !lvl; ++i)
        if (l->GetItems(i)->Level() == NumberingLevel()) lvl = l->GetItems(i);
      ANew->PAPX()->SetNumbering(lvl ? lvl : prevLevel);
    } else {
      // The new paragraph is not in the list yet: it answers for its own list through FParas.
      if (AutoNumbering() == anstBullet)
        ANew->BeginBullet();
      else
        ANew->BeginMultilevel(amls_1_a_i);
      if (TQuarnNumbering* n = ANew->PAPX()->GetNumbering()) n->SetStyle(AutoNumbering());
    }
    TQuarnStyle* lp = st ? st->FindByName(u"ListParagraph", astPara) : nullptr;
    ANew->PAPX()->SetStyle(static_cast<TQuarnParaStyle*>(lp));
  } else if (prevLevel) {
    ANew->PAPX()->SetNumbering(nullptr);
    ANew->PAPX()->SetIndentLeft(0);
    ANew->PAPX()->SetIndentHanging(0);
    ANew->PAPX()->SetStyle(nullptr);
  }
}

TQuarnLogPara* TQuarnLogParas::Insert(int32_t AIndex) {
  TQuarnLogPara* p = CreatePara(AIndex);
  if (AIndex >= Count())
    IndexObjectList::Add(p);
  else
    ObjectList::Insert(std::max(AIndex, 0), p);
  return p;
}

TQuarnLogPara* TQuarnLogParas::AppendPara() {
  TQuarnLogPara* p = CreatePara(-1);
  IndexObjectList::Add(p);
  return p;
}

TQuarnLogPara* TQuarnLogParas::AppendPara(const UString& AText) {
  TQuarnLogPara* p = AppendPara();
  p->AppendPlainText(nullptr, ValidateText(AText));
  return p;
}

TQuarnLogPara* TQuarnLogParas::AppendPara(const TQuarnPAPX* APAPX) {
  TQuarnLogPara* p = AppendPara();
  p->SetPAPX(APAPX);
  return p;
}

TQuarnLogPara* TQuarnLogParas::_Add() {
  // Out of memory while the list grows (a reader's bulk appends), the paragraph it could not
  // take is freed rather than leaked.
  std::unique_ptr<TQuarnLogPara> p(NewPara());
  DoNumbering(p.get(), nullptr);
  IndexObjectList::Add(p.get());
  return p.release();
}

TQuarnLogPara* TQuarnLogParas::_Add(const TQuarnPAPX* APAPX) {
  TQuarnLogPara* p = NewPara();
  p->SetPAPX(APAPX);
  IndexObjectList::Add(p);
  return p;
}

void TQuarnLogParas::_Add(TQuarnLogPara* Para) {
  Para->SetParas(this);
  IndexObjectList::Add(Para);
}

TQuarnLogPara* TQuarnLogParas::_Insert(int32_t AIndex, TQuarnLogPara* AInheritFrom, const UString& AText) {
  TQuarnLogPara* p = NewPara();
  const TQuarnCHPX* chpx = nullptr;
  if (AInheritFrom) {
    chpx = AInheritFrom->LastCHPX();
    p->SetPAPX(AInheritFrom->PAPX());
    ApplyPreviousStyle(p->PAPX(), AInheritFrom->PAPX());
  }
  p->AppendTextUncond(chpx, AText);
  AIndex = std::clamp(AIndex, 0, Count());
  if (AIndex >= Count())
    IndexObjectList::Add(p);
  else
    ObjectList::Insert(AIndex, p);
  p->CheckNumbering();
  return p;
}

TQuarnLogPara* TQuarnLogParas::_Insert(int32_t AIndex, TQuarnCharRuns* ARuns) {
  TQuarnLogPara* p = NewPara();
  AIndex = std::clamp(AIndex, 0, Count());
  if (AIndex >= Count())
    IndexObjectList::Add(p);
  else
    ObjectList::Insert(AIndex, p);
  p->Runs()->Add(ARuns);
  p->EndFindText();
  FireDirtyPara(p);
  return p;
}

void TQuarnLogParas::AppendStrings(const TStringList& AStrings) {
  for (int32_t i = 0; i < AStrings.Count(); ++i) AppendPara(AStrings[i]);
}

void TQuarnLogParas::SetStrings(const TStringList& AStrings) {
  Clear();
  AppendStrings(AStrings);
}

void TQuarnLogParas::SetPlainText(const UString& AText) {
  Clear();
  TQuarnLogPara* p = AppendPara();
  p->Runs()->Add()->SetRawText(AText);
}

void TQuarnLogParas::SetEmpty() {
  Clear();
  AppendPara();
}

void TQuarnLogParas::SetEmptyKeepStyles() {
  if (Empty() || Items(0)->Type_() != alptPara) {
    SetEmpty();
    return;
  }
  while (Count() > 1) Delete(Count() - 1);
  auto* p = Items(0)->AsPara();
  std::unique_ptr<TQuarnCHPX> keep;
  if (TQuarnCHPX* c = p->CRFirst() ? p->CRFirst()->CHPX() : nullptr) {
    keep = std::make_unique<TQuarnCHPX>(c->CHP());
    keep->Assign(c, RootManager() ? RootManager()->Styles() : nullptr);
  }
  p->Runs()->Clear();
  p->Runs()->Add(keep.get());
  p->InvalidateFind();
}

// LF, CR and CR LF each end a line; a tab becomes a tab run, other control characters vanish.
void TQuarnLogParas::SetFileText(const UString& AText) {
  Clear();
  UString pending;
  auto lastPara = [this]() -> TQuarnLogPara* {
    if (Empty() || Items(Count() - 1)->Type_() != alptPara) return AppendPara();
    return Items(Count() - 1)->AsPara();
  };
  auto flush = [&](TQuarnLogPara* p) {
    if (!pending.empty()) p->AppendPlainText(pending);
    pending.clear();
  };
  const size_t n = AText.size();
  for (size_t i = 0; i < n; ++i) {
    UChar c = AText[i];
    if (c == 9) {
      TQuarnLogPara* p = lastPara();
      flush(p);
      p->Runs()->AddTab();
    } else if (c == 13 || c == 10) {
      if (c == 13 && i + 1 < n && AText[i + 1] == 10) ++i;
      flush(lastPara());
      AppendPara();
    } else if (c >= 32) {
      pending += c;
    }
  }
  if (!pending.empty()) flush(lastPara());
  if (Empty()) {
    AppendPara()->Runs()->Add();
  } else if (Items(Count() - 1)->Type_() == alptPara) {
    auto* p = Items(Count() - 1)->AsPara();
    if (p->Runs()->Empty()) p->SetPlainText(UString());
  }
  for (TQuarnLogParaItem* it : *this)
    if (it->Type_() == alptPara && it->AsPara()->Runs()->Empty()) it->AsPara()->SetPlainText(UString());
}

TQuarnLogPara* TQuarnLogParas::AddBullet(TQuarnNumberings* ANumberings, const TQuarnPAPX* APAPX,
                                         int32_t ALevel) {
  TQuarnLogPara* p = _Add(APAPX);
  if (!ANumberings) return p;
  TQuarnNumbering* lvl = ANumberings->AddOrGet(std::max(ALevel - 1, 0));
  p->PAPX()->SetNumbering(lvl);
  if (lvl && lvl->PAPX()) p->PAPX()->Merge(lvl->PAPX());
  p->PAPX()->SetIndentHanging(0);
  return p;
}

TQuarnTable* TQuarnLogParas::AddTable() {
  auto* t = new TQuarnTable(this);
  t->SetParentWidth(OnWidth());
  IndexObjectList::Add(t);
  return t;
}

TQuarnTable* TQuarnLogParas::AddTable(int32_t ACols, int32_t ARows) {
  if (ACols < 1 || ACols > 63 || ARows < 1 || ARows > 32767) return nullptr;
  TQuarnTable* t = AddTable();
  TQuarnStyles* st = RootManager() ? RootManager()->Styles() : nullptr;
  if (st) t->TAPX()->SetStyle(static_cast<TQuarnTableStyle*>(st->FindByName(u"TableGrid", astTable)));
  // The cells get their empty paragraph here, so the new table is ready for positions.
  t->SetDimension(ACols, ARows);
  return t;
}

TQuarnTable* TQuarnLogParas::InsertTable(int32_t Index) {
  auto* t = new TQuarnTable(this);
  t->SetParentWidth(OnWidth());
  Index = std::clamp(Index, 0, Count());
  if (Index >= Count())
    IndexObjectList::Add(t);
  else
    ObjectList::Insert(Index, t);
  return t;
}

TQuarnLogPara* TQuarnLogParas::AddTOCItem(TQuarnParaStyle* AStyle, const UString& AText) {
  TQuarnLogPara* p = AppendPara();
  p->PAPX()->SetStyle(AStyle);
  p->Runs()->AddTOCItem(AText);
  return p;
}

void TQuarnLogParas::SnatchParas(TQuarnLogParas* AParas) {
  if (!AParas || AParas == this) return;
  BeginUpdate();
  AParas->BeginUpdate();
  while (!AParas->Empty()) {
    TQuarnLogParaItem* it = AParas->ExtractAt(0);
    if (it->Type_() == alptTable)
      it->AsTable()->SetParent(this);
    else
      it->SetParas(this);
    IndexObjectList::Add(it);
  }
  AParas->EndUpdate();
  AParas->AppendPara();
  EndUpdate();
}

void TQuarnLogParas::Assign(const TQuarnLogParas* AParas, bool AAssignText) {
  if (AParas == this) return;
  Clear();
  if (!AParas) return;
  for (TQuarnLogParaItem* it : *AParas) {
    if (it->Type_() == alptPara)
      _Add()->Assign(it->AsPara(), AAssignText);
    else
      AddTable()->Assign(it->AsTable(), AAssignText);
  }
}

void TQuarnLogParas::Append(const TQuarnLogParas* AParas) {
  if (!AParas || AParas == this) return;
  for (TQuarnLogParaItem* it : *AParas) {
    if (it->Type_() == alptPara)
      _Add()->Assign(it->AsPara(), true);
    else
      AddTable()->Assign(it->AsTable(), true);
  }
}

void TQuarnLogParas::Insert(int32_t AIndex, const TQuarnLogParas* AParas) {
  if (!AParas || AParas == this) return;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    TQuarnLogPara* src = AParas->GetParas(i);
    Insert(AIndex + i)->Assign(src, true);
  }
}

void TQuarnLogParas::Validate() {
  if (Empty()) _Add()->Runs()->Add();
  for (TQuarnLogParaItem* it : *this) {
    if (it->Type_() == alptPara) {
      auto* p = it->AsPara();
      if (p->Runs()->Empty()) p->Runs()->Add();
    } else {
      for (TQuarnTableRow* r : *it->AsTable()->Rows())
        for (TQuarnTableCell* c : *r) c->Paras()->Validate();
    }
  }
}

// --- structural editing --------------------------------------------------------------------------

TQuarnLogPara* TQuarnLogParas::SplitAtPos(const TQuarnLogPos* APos) {
  TQuarnLogPara* para = APos->Para();
  if (Empty() || !para) return _Insert(Count(), nullptr, UString());
  if (para->Paras() != this) throw Exception("Position is not in this paragraph list");
  int32_t cp = APos->CharPos();
  if (RootManager() && RootManager()->ProtectionEnforced()) {
    TQuarnCharRun* r = para->Runs()->FindAbsolute(cp, true);
    if (r && r->GetReadOnly()) return para;
  }
  int32_t idx = para->Index();
  if (cp >= para->EndOfParaPos()) return _Insert(idx + 1, para, UString());
  if (cp <= 1) return _Insert(idx, para, UString());
  if (Items(idx)->Type_() != alptPara) throw Exception("Para item is not para");
  TQuarnLogPara* np = NewPara();
  ObjectList::Insert(idx + 1, np);
  np->CheckNumbering();
  TQuarnCharRun* r = para->Runs()->FindAbsolute(cp, true);
  if (r) {
    int32_t from;
    if (cp > r->StartPos() && r->IsNotAtom()) {
      TQuarnCharRun* tail = para->Runs()->Split(r, cp);
      np->Runs()->Add(tail);
      from = r->Index() + 1;
    } else {
      from = r->Index();
    }
    para->Runs()->Move(from, np->Runs());
  }
  np->PAPX()->Merge(para->PAPX());
  if (para->Runs()->Empty()) para->Runs()->Add();
  if (np->Runs()->Empty()) np->Runs()->Add();
  para->InvalidateFind();
  np->InvalidateFind();
  FireDirtyPara(para);
  FireDirtyPara(np);
  return np;
}

void TQuarnLogParas::MergeNext(int32_t Index) {
  if (Count() < 2 || Index < 0 || Index >= Count() - 1) return;
  if (Items(Index)->Type_() != alptPara || Items(Index + 1)->Type_() != alptPara) return;
  auto* p = Items(Index)->AsPara();
  auto* n = Items(Index + 1)->AsPara();
  TQuarnCharRun* seam = p->CRLast();
  p->Runs()->Add(n->Runs());
  Delete(Index + 1);
  if (seam) p->Runs()->Combine(seam, p->CRLast());
  if (p->Runs()->Empty()) p->Runs()->Add();
  p->InvalidateFind();
  FireDirtyPara(p);
}

void TQuarnLogParas::DeleteText(const TQuarnLogPos* AFirstPos, const TQuarnLogPos* ALastPos,
                                const TQuarnRevisionData* ARevision) {
  TQuarnLogPara* p1 = AFirstPos->Para();
  TQuarnLogPara* p2 = ALastPos->Para();
  if (!p1 || !p2 || p1->Paras() != this || p2->Paras() != this) return;
  if (p1 == p2 && AFirstPos->CharPos() == ALastPos->CharPos()) return;
  if (p1 == p2) {
    p1->DeleteText(AFirstPos->CharPos(), ALastPos->CharPos(), ARevision);
    if (p1->Runs()->Empty()) p1->SetPlainText(UString());
  } else {
    int32_t i1 = p1->Index(), i2 = p2->Index();
    if (i1 > i2) return;
    for (int32_t i = i2 - 1; i > i1; --i) {
      if (!ARevision)
        Delete(i);
      else if (Items(i)->Type_() == alptPara)
        Items(i)->AsPara()->Runs()->AddRevision(ARevision);
    }
    bool merge = !ARevision;
    bool firstGone = false;
    int32_t cp1 = AFirstPos->CharPos();
    bool atEnd = cp1 >= p1->EndOfParaPos() && !p1->Runs()->Empty() && !p1->Empty();
    if (!atEnd) {
      p1->DeleteText(cp1, p1->EndOfParaPos() + 1, ARevision);
      if (p1->Runs()->Empty()) {
        Delete(p1->Index());
        firstGone = true;
        merge = false;
      }
    }
    if (ALastPos->CharPos() > 1) {
      p2->DeleteText(1, ALastPos->CharPos(), ARevision);
      // An emptied last paragraph still joins the first one: the range took its text, not its
      // place, so the two must not stay apart as an extra empty paragraph.
      if (p2->Runs()->Empty()) p2->SetPlainText(UString());
    }
    if (merge && !firstGone) MergeNext(p1->Index());
  }
  if (Empty()) AppendPara()->Runs()->Add();
}

void TQuarnLogParas::Insert(const TQuarnLogPos* ALogPos, const TQuarnLogParas* AParas) {
  if (!AParas || AParas->Empty() || !ALogPos->Para()) return;
  TQuarnLogPos pos;
  pos.Assign(ALogPos);
  const TQuarnLogParaItem* lastItem = AParas->Items(AParas->Count() - 1);
  bool lastIsPilcrowPara = lastItem->Type_() == alptPara && lastItem->AsPara()->Pilcrow();
  int32_t lead = lastIsPilcrowPara ? AParas->Count() : AParas->Count() - 1;
  // Every paragraph goes in just behind the one before it. The items behind the insertion
  // point step aside after the first (which may look at its neighbour) and come back at the
  // end, so each insertion is an append instead of a move of everything behind it: a paste of
  // N paragraphs into a document of M costs N + M, not N x M.
  struct TStepAside {
    TQuarnLogParas& List;
    std::vector<TQuarnLogParaItem*> Items;
    void Take(int32_t AAfter) {
      while (List.Count() > AAfter + 1) Items.push_back(List.ExtractAt(List.Count() - 1));
    }
    ~TStepAside() {
      for (auto it = Items.rbegin(); it != Items.rend(); ++it) List.IndexObjectList::Add(*it);
    }
  } aside{*this, {}};
  for (int32_t i = 0; i < lead; ++i) {
    if (i == 1 && lead > 2 && pos.Para() && pos.Para()->Paras() == this) aside.Take(pos.Para()->Index());
    TQuarnLogParaItem* it = AParas->Items(i);
    if (it->Type_() == alptTable) {
      Insert(&pos, it->AsTable());
      continue;
    }
    auto* src = it->AsPara();
    if (!src->Pilcrow()) continue;
    TQuarnLogPara* target = pos.Para();
    bool atStart = pos.CharPos() == 1 && !target->Empty();
    TQuarnLogPara* np = SplitAtPos(&pos);
    TQuarnLogPara* fill;
    if (!atStart) {
      // The new second part holds the text after the position; fill the first part.
      fill = target;
      pos.Assign(np, 1);
    } else {
      fill = np;
    }
    fill->Assign(src, false);
    fill->Runs()->Append(src->Runs());
    fill->CombineCharRuns();
    if (fill->Runs()->Empty()) fill->Runs()->Add();
    // An empty line inserted whole keeps the format typing into it takes.
    if (src->EmptyRunCHPX() && fill->ShowsOnlyMark()) fill->SetEmptyRunCHPX(src->EmptyRunCHPX());
    fill->InvalidateFind();
  }
  if (lastItem->Type_() == alptTable && lead < AParas->Count()) {
    Insert(&pos, lastItem->AsTable());
  } else if (!lastIsPilcrowPara) {
    auto* src = lastItem->AsPara();
    if (!src->Runs()->Empty()) {
      TQuarnLogPara* target = pos.Para();
      TQuarnCharRun* ip = target->MakeInsertionPoint(pos.CharPos(), false);
      int32_t at = ip ? ip->Index() : target->Runs()->Count();
      for (TQuarnCharRun* r : *src->Runs()) {
        TQuarnCharRun* n = target->Runs()->CreateSame(r);
        target->Runs()->Insert(at++, n);
        n->Assign(r);
      }
    }
  }
  if (pos.Para()) {
    pos.Para()->CombineCharRuns();
    if (pos.Para()->Runs()->Empty()) pos.Para()->Runs()->Add();
    pos.Para()->InvalidateFind();
  }
}

void TQuarnLogParas::Insert(const TQuarnLogPos* ALogPos, const TQuarnTable* ATable) {
  TQuarnLogPara* p = ALogPos->Para();
  if (!p || !ATable) return;
  int32_t idx;
  if (ALogPos->CharPos() <= 1) {
    idx = p->Index();
  } else {
    TQuarnLogPara* second = SplitAtPos(ALogPos);
    idx = second->Index();
  }
  InsertTable(idx)->Assign(ATable, true);
}

TQuarnTable* TQuarnLogParas::InsertTableAtPos(const TQuarnLogPos* APos) {
  TQuarnLogPara* p = APos->Para();
  if (Empty() || !p) return InsertTable(Count());
  if (APos->CharPos() >= p->EndOfParaPos()) return InsertTable(p->Index() + 1);
  if (APos->CharPos() <= 1) return InsertTable(p->Index());
  return nullptr;
}

void TQuarnLogParas::InsertPageBreak(const TQuarnLogPos* APos) {
  TQuarnLogPara* p = APos->Para();
  if (!p) return;
  if (APos->CharPos() < p->EndOfParaPos()) SplitAtPos(APos);
  p->Runs()->AddBreak(acrbtPageBreak);
  p->InvalidateFind();
}

void TQuarnLogParas::Clone(TQuarnLogParas* AParas, const TQuarnLogPos* ALogPos1,
                           const TQuarnLogPos* ALogPos2) const {
  TQuarnLogPara* p1 = ALogPos1->Para();
  TQuarnLogPara* p2 = ALogPos2->Para();
  if (!p1 || !p2) return;
  if (p1 == p2) {
    p1->Clone(AParas, ALogPos1, ALogPos2);
    return;
  }
  TQuarnLogPos e1;
  e1.AssignEnd(p1);
  p1->Clone(AParas, ALogPos1, &e1);
  for (int32_t i = p1->Index() + 1; i < p2->Index() && i < Count(); ++i) Items(i)->Clone(AParas);
  TQuarnLogPos b2(p2, 1);
  p2->Clone(AParas, &b2, ALogPos2);
}

// --- formatting ----------------------------------------------------------------------------------

void TQuarnLogParas::FormatRange(const TQuarnCHPX* ACHPX, const TQuarnLogPos* APos1,
                                 const TQuarnLogPos* APos2) {
  TQuarnLogPara* p1 = APos1->Para();
  TQuarnLogPara* p2 = APos2->Para();
  if (!p1 || !p2) return;
  if (p1 == p2) {
    int32_t end = p1->EndOfParaPos();
    if (APos1->CharPos() <= 1 && APos2->CharPos() >= end && APos1->CharPos() != APos2->CharPos()) {
      p1->FormatAll(ACHPX);
    } else if (APos1->CharPos() >= end && APos2->CharPos() >= end) {
      auto c = std::make_unique<TQuarnCHPX>(ACHPX ? ACHPX->CHP() : nullptr);
      if (ACHPX) c->Assign(ACHPX, RootManager() ? RootManager()->Styles() : nullptr);
      if (TQuarnCHPX* last = p1->LastCHPX()) c->Inherit(last);
      p1->AppendTextUncond(c.get(), UString());
      p1->MakeDirty();
    } else {
      p1->FormatRange(ACHPX, APos1->CharPos(), APos2->CharPos());
    }
    return;
  }
  int32_t i1 = p1->Index(), i2 = p2->Index();
  int32_t from = i1, to = i2;
  if (APos1->CharPos() > 1) {
    p1->FormatRange(ACHPX, APos1->CharPos(), p1->EndOfParaPos());
    from = i1 + 1;
  }
  if (APos2->CharPos() < p2->EndOfParaPos()) {
    p2->FormatRange(ACHPX, 1, APos2->CharPos());
    to = i2 - 1;
  }
  for (int32_t i = from; i <= to && i < Count(); ++i) Items(i)->FormatAll(ACHPX);
}

void TQuarnLogParas::FormatRangeUncond(const TQuarnCHPX* ACHPX, const TQuarnLogPos* APos1,
                                       const TQuarnLogPos* APos2) {
  TQuarnLogPara* p1 = APos1->Para();
  TQuarnLogPara* p2 = APos2->Para();
  if (!p1 || !p2) return;
  if (p1 == p2) {
    // The paragraph takes the end as exclusive, like every other range: passing the position
    // before it would leave the last character of the range unformatted.
    if (APos1->CharPos() <= 1 && APos2->CharPos() >= p1->EndOfParaPos())
      p1->FormatAllUncond(ACHPX);
    else
      p1->FormatRangeUncond(ACHPX, APos1->CharPos(), APos2->CharPos());
    return;
  }
  int32_t from = p1->Index(), to = p2->Index();
  if (APos1->CharPos() > 1) {
    p1->FormatRangeUncond(ACHPX, APos1->CharPos(), p1->EndOfParaPos());
    ++from;
  }
  if (APos2->CharPos() < p2->EndOfParaPos()) {
    p2->FormatRangeUncond(ACHPX, 1, APos2->CharPos());
    --to;
  }
  for (int32_t i = from; i <= to && i < Count(); ++i) Items(i)->FormatAllUncond(ACHPX);
}

void TQuarnLogParas::FormatAll(const TQuarnCHPX* ACHPX) {
  for (TQuarnLogParaItem* it : *this) it->FormatAll(ACHPX);
}

void TQuarnLogParas::ToggleFormat(int32_t Id, const TQuarnLogPos* APos1, const TQuarnLogPos* APos2) {
  if (!APos1->Para() || !RootManager()) return;
  const TQuarnCHPX* at = APos1->Para()->CHPXAtPos(APos1->CharPos());
  auto c = std::make_unique<TQuarnCHPX>(RootManager()->MasterCHP());
  if (Id == oqciUnderline) {
    c->SetUnderline(!at || at->GetUnderline() == oqcuNone ? oqcuSingle : oqcuNone);
  } else {
    c->SetChpxAsBoolean(Id, at ? !at->GetChpxAsBoolean(Id) : true);
  }
  FormatRange(c.get(), APos1, APos2);
}

void TQuarnLogParas::ApplyParaFormat(const TQuarnPAPX* APAPX, int32_t APara1, int32_t APara2) {
  for (int32_t i = std::max(APara1, 0); i <= APara2 && i < Count(); ++i)
    if (Items(i)->Type_() == alptPara) {
      Items(i)->AsPara()->PAPX()->Merge(APAPX);
      FireDirtyPara(Items(i)->AsPara());
    }
}

void TQuarnLogParas::ApplyPreviousStyle(TQuarnPAPX* ANew, const TQuarnPAPX* AFrom) {
  if (!ANew || !AFrom) return;
  TQuarnParaStyle* s = AFrom->GetStyle();
  if (s && s->Next() && s->Next()->Type_() == astPara)
    ANew->SetStyle(static_cast<TQuarnParaStyle*>(s->Next()));
}

void TQuarnLogParas::ApplyRevision(const TQuarnRevisionData* ARevision) {
  for (TQuarnLogParaItem* it : *this) {
    if (it->Type_() == alptPara)
      it->AsPara()->ApplyRevision(ARevision);
    else
      it->AsTable()->ApplyRevision(ARevision);
  }
}

void TQuarnLogParas::MakeDirty(int32_t APara1, int32_t APara2) {
  for (int32_t i = std::max(APara1, 0); i <= APara2 && i < Count(); ++i)
    if (Items(i)->Type_() == alptPara) FireDirtyPara(Items(i)->AsPara());
}

// --- queries -------------------------------------------------------------------------------------

int32_t TQuarnLogParas::TextLength() const {
  int32_t n = 0;
  for (TQuarnLogParaItem* it : *this)
    if (it->Type_() == alptPara) n += it->AsPara()->TextLength();
  return n;
}

bool TQuarnLogParas::HasText() const {
  for (TQuarnLogParaItem* it : *this)
    if (it->Type_() == alptTable || it->AsPara()->HasText()) return true;
  return false;
}

double TQuarnLogParas::PixHeight() const {
  double h = 0;
  for (TQuarnLogParaItem* it : *this) h += it->PixHeight();
  return h;
}

double TQuarnLogParas::PixWidth() const {
  double w = 0;
  for (TQuarnLogParaItem* it : *this) w = std::max(w, it->PixWidth());
  return w;
}

double TQuarnLogParas::PaginatedPixWidth() const {
  double w = 0;
  for (TQuarnLogParaItem* it : *this) {
    if (it->Type_() == alptPara)
      w = std::max(w, it->AsPara()->Rows()->Width());
    else
      w = std::max(w, it->PixWidth());
  }
  return w;
}

double TQuarnLogParas::SpaceBefore() const {
  TQuarnLogPara* p = First();
  return p && p->PAPX() ? p->PAPX()->GetStyledSpaceBefore() : 0.0;
}

double TQuarnLogParas::SpaceAfter() const {
  TQuarnLogPara* p = Last();
  return p && p->PAPX() ? p->PAPX()->GetStyledSpaceAfter() : 0.0;
}

void TQuarnLogParas::ClearRows() {
  for (TQuarnLogParaItem* it : *this) it->ClearRows();
}

void TQuarnLogParas::CombineCharRuns() {
  for (TQuarnLogParaItem* it : *this) it->CombineCharRuns();
}

void TQuarnLogParas::CombineCharRuns(int32_t AIndex1, int32_t AIndex2) {
  for (int32_t i = std::max(AIndex1, 0); i <= AIndex2 && i < Count(); ++i) Items(i)->CombineCharRuns();
}

void TQuarnLogParas::ClearMisspelled() {
  TQuarnLogParasIterator w;
  w.FParaEvent = [](TQuarnLogPara* p) { p->Runs()->ClearMisspelled(); };
  w.Iterate(this);
  CombineCharRuns();
}

void TQuarnLogParas::CompactCHPXPAPX() {
  TQuarnLogParasIterator w;
  w.FCharRunEvent = [](TQuarnCharRun* r) { r->DeleteCHPXIfEmpty(); };
  w.Iterate(this);
}

void TQuarnLogParas::ClearSelectedTables() {
  if (RareRecord() && RareRecord()->TableCount == 0) return;
  int32_t tables = 0;
  for (TQuarnLogParaItem* it : *this)
    if (it->Type_() == alptTable) {
      it->AsTable()->Select(false);
      ++tables;
    }
  if (RareRecord()) RareRecord()->TableCount = tables;
}

bool TQuarnLogParas::FindGraphic(const TQuarnGraphicObj* AGraphic, TQuarnLogPos* ALP) const {
  bool found = false;
  TQuarnLogParasIterator w;
  w.FParaEvent = [&](TQuarnLogPara* p) {
    if (found) return;
    for (TQuarnCharRun* r : *p->Runs())
      if (r->Type_() == acrtGraphic && static_cast<TQuarnCharRunGraphic*>(r)->Graphic() == AGraphic) {
        ALP->Assign(p, r);
        found = true;
        return;
      }
  };
  w.Iterate(const_cast<TQuarnLogParas*>(this));
  return found;
}

bool TQuarnLogParas::FindMarker(int32_t AStartIndex, int32_t AId, TQuarnLogPara*& APara,
                                TQuarnCharRunBreak*& ACharRun) const {
  if (AStartIndex < 0) AStartIndex = 0;
  for (int32_t i = AStartIndex; i < Count(); ++i) {
    TQuarnLogParaItem* it = Items(i);
    if (it->Type_() == alptPara) {
      auto* p = it->AsPara();
      if (TQuarnCharRunBreak* r = p->Runs()->FindMarker(AId)) {
        APara = p;
        ACharRun = r;
        return true;
      }
    } else {
      for (TQuarnTableRow* row : *it->AsTable()->Rows())
        for (TQuarnTableCell* c : *row)
          if (c->Paras()->FindMarker(0, AId, APara, ACharRun)) return true;
    }
  }
  return false;
}

// Tables are read in reading order, cell by cell, each of their paragraphs a line of its own.
void TQuarnLogParas::PlainTextOf(const TQuarnLogParaItem* AItem, UString& AOut, bool& AFirst) const {
  if (AItem->Type_() == alptPara) {
    if (!AFirst) AOut += u"\r\n";
    AFirst = false;
    AOut += AItem->GetPlainText();
    return;
  }
  for (TQuarnTableRow* row : *AItem->AsTable()->Rows())
    for (TQuarnTableCell* c : *row)
      for (TQuarnLogParaItem* it : *c->Paras()) PlainTextOf(it, AOut, AFirst);
}

UString TQuarnLogParas::GetPlainText() const {
  UString s;
  bool first = true;
  for (TQuarnLogParaItem* it : *this) PlainTextOf(it, s, first);
  if (!Empty() && Items(Count() - 1)->Type_() == alptPara && Items(Count() - 1)->AsPara()->Pilcrow())
    s += u"\r\n";
  return s;
}

UString TQuarnLogParas::GetFileText() const {
  UString s;
  for (TQuarnLogParaItem* it : *this) s += it->GetFileText() + u"\r\n";
  return s;
}

void TQuarnLogParas::GetStrings(TStringList& AStrings) const {
  for (TQuarnLogParaItem* it : *this)
    if (it->Type_() == alptPara) AStrings.Add(it->GetPlainText());
}

// --- walkers -------------------------------------------------------------------------------------

void TQuarnLogParasIterator::Iterate(TQuarnLogParas* AParas) { Walk(AParas, 0); }

void TQuarnLogParasIterator::Walk(TQuarnLogParas* AParas, int32_t ADepth) {
  if (!AParas || ADepth > kMaxNesting) return;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    TQuarnLogParaItem* it = AParas->Items(i);
    if (it->Type_() == alptPara) {
      auto* p = it->AsPara();
      Fire(FParaEvent, p);
      if (FCharRunEvent)
        for (int32_t r = 0; r < p->Runs()->Count(); ++r) FCharRunEvent(p->Runs()->Items(r));
    } else {
      auto* t = it->AsTable();
      Fire(FTableEvent, t);
      for (TQuarnTableRow* row : *t->Rows())
        for (TQuarnTableCell* c : *row) {
          Fire(FCellEvent, c);
          Walk(c->Paras(), ADepth + 1);
        }
    }
  }
}

TQuarnCharRunIterator::TQuarnCharRunIterator(TQuarnLogParas* AParas) : FParas(AParas) { BeginIterate(); }

void TQuarnCharRunIterator::BeginIterate() {
  FCurrPara = FParas ? FParas->First() : nullptr;
  FCurrCharRun = FCurrPara ? FCurrPara->CRFirst() : nullptr;
  FParaChanged = true;
}

void TQuarnCharRunIterator::BeginIterate(TQuarnLogPara* APara, TQuarnCharRun* ACharRun) {
  FCurrPara = APara;
  FCurrCharRun = ACharRun;
}

bool TQuarnCharRunIterator::IterateNext() {
  FParaChanged = false;
  if (!FCurrPara) return false;
  if (FCurrCharRun) {
    if (TQuarnCharRun* n = FCurrPara->Runs()->Next(FCurrCharRun)) {
      FCurrCharRun = n;
      return true;
    }
  }
  FCurrPara = FCurrPara->Next();
  FParaChanged = true;
  FCurrCharRun = FCurrPara ? FCurrPara->CRFirst() : nullptr;
  return FCurrCharRun != nullptr;
}

bool TQuarnCharRunIterator::IteratePrev() {
  FParaChanged = false;
  if (!FCurrPara) return false;
  if (FCurrCharRun) {
    if (TQuarnCharRun* p = FCurrPara->Runs()->Prev(FCurrCharRun)) {
      FCurrCharRun = p;
      return true;
    }
  }
  FCurrPara = FCurrPara->Prev();
  FParaChanged = true;
  FCurrCharRun = FCurrPara ? FCurrPara->CRLast() : nullptr;
  return FCurrCharRun != nullptr;
}

// --- notes ------------------------------------------------------------------------------------------

void TQuarnFootnoteItem::SetFNotePara(TQuarnLogPara* APara) { FFNotePara = FStartPara = FEndPara = APara; }

void TQuarnFootnoteItem::CalcLimits() {
  if (!FFNotePara || !FFNotePara->Paras()) return;
  TQuarnLogParas* l = FFNotePara->Paras();
  auto isMark = [this](TQuarnLogParaItem* it) {
    return it->Type_() == alptPara && it->AsPara()->Runs()->FindFootnoteEndnote(FIsEndnote);
  };
  int32_t idx = FFNotePara->Index();
  FStartPara = FFNotePara;
  bool markBefore = false;
  for (int32_t i = idx - 1; i >= 0 && !markBefore; --i) markBefore = isMark(l->Items(i));
  if (!markBefore && idx > 0) {
    for (int32_t i = 0; i < idx; ++i)
      if (l->Items(i)->Type_() == alptPara) {
        FStartPara = l->Items(i)->AsPara();
        break;
      }
  }
  FEndPara = FFNotePara;
  for (int32_t i = idx + 1; i < l->Count(); ++i) {
    if (isMark(l->Items(i))) break;
    if (l->Items(i)->Type_() == alptPara) FEndPara = l->Items(i)->AsPara();
  }
}

UString TQuarnFootnoteItem::GetPlainText() const {
  UString s;
  if (!FStartPara || !FEndPara) return s;
  int32_t guard = 0;
  for (TQuarnLogPara* p = FStartPara; p && guard < 1000000; ++guard) {
    if (p->Paras() == FEndPara->Paras() && p->Index() > FEndPara->Index()) break;
    s += p->GetPlainText();
    if (p == FEndPara) break;
    p = p->Iterator() ? p->Iterator()->NextPara(p) : p->Next();
  }
  return s;
}

double TQuarnFootnoteItem::Height() const {
  if (!FStartPara || !FEndPara || !FStartPara->Paras()) return 0;
  TQuarnLogParas* l = FStartPara->Paras();
  double h = 0;
  for (int32_t i = FStartPara->Index(); i <= FEndPara->Index() && i < l->Count(); ++i)
    h += l->Items(i)->PixHeight();
  return h;
}

TQuarnFootnoteItem* TQuarnFootnotesList::Add() {
  auto* f = new TQuarnFootnoteItem();
  Add(f);
  return f;
}

void TQuarnFootnotesList::Add(TQuarnFootnoteItem* AFootnote) {
  ObjectList::Add(AFootnote);
  FLastAdded = AFootnote;
}

TQuarnFootnoteItem* TQuarnFootnotesList::Insert(int32_t AIndex) {
  auto* f = new TQuarnFootnoteItem();
  ObjectList::Insert(std::clamp(AIndex, 0, Count()), f);
  FLastAdded = f;
  return f;
}

void TQuarnFootnotesList::Notify(TQuarnFootnoteItem* AItem, TListNotification AAction) {
  if (AAction == lnAdded) AItem->SetIsEndnote(FEndnotes);
  // A note appended takes the next place at once, so readers that add their notes in order need
  // no renumbering; one inserted before others is placed by Reindex.
  if (AAction == lnAdded && !Empty() && Last() == AItem) Reindex(Count() - 1);
  if (AAction != lnAdded && AItem == FLastAdded) FLastAdded = nullptr;
}

TQuarnFootnoteItem* TQuarnFootnotesList::FindByFileId(int32_t AFileId) const {
  for (TQuarnFootnoteItem* f : *this)
    if (f->FileId() == AFileId) return f;
  return nullptr;
}

TQuarnLogPara* TQuarnFootnotesList::FirstPara() const { return Empty() ? nullptr : First()->StartPara(); }
TQuarnLogPara* TQuarnFootnotesList::LastPara() const { return Empty() ? nullptr : Last()->EndPara(); }

void TQuarnFootnotesList::Reindex(int32_t AFrom) {
  AFrom = std::clamp(AFrom, 0, Count());
  int32_t marked = 0;
  if (AFrom > 0) {
    const TQuarnFootnoteItem* before = Items(AFrom - 1);
    marked = before->MarkedBefore() + (before->HasCustomMark() ? 1 : 0);
  }
  for (int32_t i = AFrom; i < Count(); ++i) {
    TQuarnFootnoteItem* item = Items(i);
    item->SetIndex(i);
    item->SetMarkedBefore(marked);
    if (item->HasCustomMark()) ++marked;
  }
}

// --- field selections ------------------------------------------------------------------------------

UString TQuarnFieldSelectionImpl::GetPlainText() const {
  if (!FLastRun || !FLastPara || !FFirstRun || !FFirstPara) return UString();
  if (FFirstPara == FLastPara) {
    UString s;
    for (int32_t i = FFirstRun->Index(); i <= FLastRun->Index() && i < FFirstPara->Count(); ++i)
      s += FFirstPara->GetItems(i)->GetPlainText();
    return s;
  }
  UString s;
  for (int32_t i = FFirstRun->Index(); i < FFirstPara->Count(); ++i)
    s += FFirstPara->GetItems(i)->GetPlainText();
  int32_t guard = 0;
  for (TQuarnLogPara* p = FFirstPara->Next(); p && p != FLastPara && guard < 1000000; p = p->Next(), ++guard)
    s += u"\r\n" + p->GetPlainText();
  s += u"\r\n";
  for (int32_t i = 0; i <= FLastRun->Index() && i < FLastPara->Count(); ++i)
    s += FLastPara->GetItems(i)->GetPlainText();
  return s;
}

void TQuarnFieldSelectionImpl::SetPlainText(const UString& AText) {
  if (!FFirstRun || !FFirstPara) return;
  TQuarnCharRuns* runs = FFirstPara->Runs();
  if (!FLastPara || !FLastRun) {
    runs->Insert(FFirstRun->Index() + 1, FFirstRun->CHPX())->SetRawText(AText);
    return;
  }
  if (FFirstPara == FLastPara) {
    if (TQuarnCharRun* after = runs->Next(FFirstRun); after && after != FLastRun)
      FFirstRun->SetCHPX(after->CHPX());
    for (int32_t i = FLastRun->Index() - 1; i > FFirstRun->Index(); --i) runs->Delete(i);
    runs->Insert(FFirstRun->Index() + 1, FFirstRun->CHPX())->SetRawText(AText);
    FFirstPara->InvalidateFind();
    return;
  }
  // Across paragraphs: the first paragraph's result after the start marker takes the text, the
  // rest of the old result up to the end marker goes.
  for (int32_t i = runs->Count() - 1; i > FFirstRun->Index(); --i) runs->Delete(i);
  runs->Add(FFirstRun->CHPX())->SetRawText(AText);
  TQuarnCharRuns* last = FLastPara->Runs();
  for (int32_t i = FLastRun->Index() - 1; i >= 0; --i) last->Delete(i);
  // The paragraphs of the old result between the markers go too, and the end marker's
  // paragraph joins the first, so the new result stands in one paragraph.
  TQuarnLogParas* list = FFirstPara->Paras();
  if (list && list == FLastPara->Paras() && FLastPara->Index() > FFirstPara->Index()) {
    for (int32_t i = FLastPara->Index() - 1; i > FFirstPara->Index(); --i) list->Delete(i);
    list->MergeNext(FFirstPara->Index());
    FLastPara = FFirstPara;
  }
  FFirstPara->InvalidateFind();
  FLastPara->InvalidateFind();
}

std::unordered_map<const TQuarnSEP*, int64_t> QuarnSectionShares(const TQuarnLogParas& AParas,
                                                                 const TQuarnSEP* AFinal) {
  constexpr int64_t kRowShare = 80;
  std::unordered_map<const TQuarnSEP*, int64_t> share;
  int64_t size = 0;
  for (int32_t i = 0; i < AParas.Count(); ++i) {
    TQuarnLogParaItem* item = AParas.Items(i);
    if (item->Type_() != alptPara) {
      if (TQuarnTableRows* rows = item->AsTable()->Rows()) size += kRowShare * rows->Count();
      continue;
    }
    TQuarnLogPara* para = item->AsPara();
    size += para->TextLength() + 1;
    if (para->SEP()) {
      share[para->SEP()] += size;
      size = 0;
    }
  }
  share[AFinal] += size;
  return share;
}

}  // namespace quarn
