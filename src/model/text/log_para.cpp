// The logical paragraph: construction, navigation, queries, the editing core, formatting,
// tabs, paragraph data, numbering, sections and find.
#include "model/text/log_para.h"

#include <memory>
#include <algorithm>
#include <utility>
#include <cmath>

#include "base/exception.h"
#include "base/number_utils.h"
#include "model/core/text_chars.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/props/numbering.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Text this session inserted (its record has no id from a file): a tracked deletion takes it
// out outright, since there is nothing to restore.
bool IsPendingInsertion(const TQuarnRevisionData* ARec) {
  return ARec && ARec->Id() == -1 && (ARec->RevType() == artInsert || ARec->RevType() == artMoveTo);
}

// Text already marked deleted, in this session or in the file.
bool IsPendingDeletion(const TQuarnRevisionData* ARec) {
  return ARec && (ARec->RevType() == artDelete || ARec->RevType() == artMoveFrom);
}

bool CharMatches(TQuarnCharType AType, UChar C) {
  switch (AType) {
    case actWhitespace:
      return CharIsWhitespace(C);
    case actNotWhitespace:
      return !CharIsWhitespace(C);
    case actBreak:
      return CharIsBreakingChar(C);
    case actPunctuation:
      return QuarnIsWordSeparator(C);
    case actNotPunctuation:
      return !QuarnIsWordSeparator(C);
    default:
      return true;
  }
}

// Steps from (ARun, APos) forward or backward until a character of AType; false at the paragraph's edge.
bool StepToCharType(const TQuarnCharRuns& ARuns, TQuarnCharRun* ARun, int32_t& APos, bool AForward,
                    TQuarnCharType AType) {
  UChar c;
  while (AForward ? ARuns.NextChar(ARun, APos, c) : ARuns.PrevChar(ARun, APos, c))
    if (CharMatches(AType, c)) return true;
  return false;
}

// A copy of ASrc in ADest (possibly another document), cut to [ACP1, ACP2) when its kind holds
// cuttable text.
TQuarnCharRun* CopyRunInto(TQuarnCharRuns* ADest, const TQuarnCharRun* ASrc, int32_t ACP1, int32_t ACP2) {
  TQuarnCharRun* n = ADest->CreateSame(ASrc);
  ADest->Add(n);
  n->Assign(ASrc);
  if (RunTypeHoldsText(ASrc->Type_())) n->SetRawText(ASrc->CopyText(ACP1, ACP2));
  return n;
}

}  // namespace

// --- TQuarnLogParaItem ---------------------------------------------------------------------------

namespace {
[[noreturn]] void WrongParaItemKind(bool AWantPara) {
  throw Exception(AWantPara ? "Paragraph list item is a table, not a paragraph"
                            : "Paragraph list item is a paragraph, not a table");
}
}  // namespace

int32_t TQuarnLogParaItem::Index() const {
  // Items in front of the first stale position carry their positions (a number below it was
  // never moved since it was given: any change that moved the item lies at or before it), and so
  // does an item numbered at the list's latest change. Inserting at the front and reading the new
  // paragraph's number back therefore costs no renumbering.
  if (FParas && FParas->FReindexFrom >= 0 && FIndex >= FParas->FReindexFrom &&
      FIndexChange != FParas->FChange)
    FParas->Renumber();
  return FIndex;
}

TQuarnLogPara* TQuarnLogParaItem::AsPara() {
  return const_cast<TQuarnLogPara*>(std::as_const(*this).AsPara());
}

const TQuarnLogPara* TQuarnLogParaItem::AsPara() const {
  if (Type_() != alptPara) WrongParaItemKind(true);
  return static_cast<const TQuarnLogPara*>(this);
}

TQuarnTable* TQuarnLogParaItem::AsTable() { return const_cast<TQuarnTable*>(std::as_const(*this).AsTable()); }

const TQuarnTable* TQuarnLogParaItem::AsTable() const {
  if (Type_() != alptTable) WrongParaItemKind(false);
  return static_cast<const TQuarnTable*>(this);
}

TQuarnRootData* TQuarnLogParaItem::RootData() const { return FParas ? FParas->RootManager() : nullptr; }
TQuarnCHPX* TQuarnLogParaItem::GetTempCHPX() const { return RootData() ? RootData()->TempCHPX() : nullptr; }
TQuarnPAPX* TQuarnLogParaItem::GetTempPAPX() const { return RootData() ? RootData()->TempPAPX() : nullptr; }

// --- construction ----------------------------------------------------------------------------------

TQuarnLogPara::TQuarnLogPara(TQuarnLogParas* AOwner) : TQuarnLogParaItem(AOwner), TQuarnCharRuns(RootData()) {
  RunList().SetOwnerPara(this, true);
  // The run list reports to this paragraph directly (see TQuarnCharRuns::SetOwnerPara); the
  // paragraph properties and the laid-out rows are made when first asked for. An empty
  // paragraph, as a text file of empty lines makes millions of, holds little more than itself.
  MakeDirty();
}

// Every body paragraph and table cell holds one, with its run list inside: 64 bytes, the host's
// allocator's 64-byte bin (its bins above 64 bytes lie 16 apart).
static_assert(sizeof(void*) != 8 || sizeof(TQuarnLogPara) <= 64);

TQuarnLogParaIterator* TQuarnLogPara::Iterator() const { return Paras() ? Paras()->Iterator() : nullptr; }

TQuarnLogPara::~TQuarnLogPara() {
  // A section ending here moves to the paragraph that now stands at this one's place, when
  // that one can take it; otherwise it goes with this paragraph.
  if (SEP() && FParas && FIndex >= 0 && FIndex < FParas->Count() - 1) {
    // Removal brought the numbers up to date, so FIndex is where this paragraph stood.
    TQuarnLogParaItem* next = FParas->Items(FIndex);
    if (next != this && next->Type_() == alptPara) {
      auto* p = next->AsPara();
      if (!p->SEP()) p->AddSEP(nullptr, RareRecord()->SEP.release(), astUndefined);
    }
  }
  // The list this paragraph belonged to must not hear about runs of a paragraph that is gone.
  RunList().ClearEvents();
  RunList().DestroyItems();
  SetPAPXRecord(nullptr);
  SetRowsRecord(nullptr);
  if (Rare* r = RareRecord()) {
    r->Graphics.reset();
    FWord = 0;
    delete r;
  }
}

void TQuarnLogPara::SetPilcrow(bool v) {
  if (v && !RareRecord()) return;
  OwnRare().Pilcrow = v;
}

TQuarnLogPara::Rare::~Rare() = default;

void TQuarnLogPara::SetEmptyRunCHPX(const TQuarnCHPX* ACHPX) {
  if (!ACHPX || ACHPX->Count() == 0) {
    if (Rare* r = RareRecord()) r->EmptyRunCHPX.reset();
    return;
  }
  TQuarnRootData* rd = RootData();
  auto copy = std::make_unique<TQuarnCHPX>(rd && rd->MasterCHP() ? rd->MasterCHP() : ACHPX->CHP());
  copy->Assign(ACHPX, rd ? rd->Styles() : nullptr);
  OwnRare().EmptyRunCHPX = std::move(copy);
}

bool TQuarnLogPara::ShowsOnlyMark() const {
  return RunList().Empty() || EndOfParaPos() <= RunList().First()->StartPos();
}

const TQuarnCHPX* TQuarnLogPara::TypingCHPX() const {
  if (!ShowsOnlyMark()) return nullptr;
  // A run with properties of its own (a format chosen at the caret, or the format of the text
  // before a new paragraph) decides instead.
  for (int32_t i = 0; i < RunList().Count(); ++i)
    if (const TQuarnCharRun* r = RunList().Items(i); r->IsTextKind() && r->CHPX() && r->CHPX()->Count() > 0)
      return nullptr;
  if (const TQuarnCHPX* run = EmptyRunCHPX()) return run;
  const TQuarnPAPX* papx = PAPXRecord();
  const TQuarnCHPX* mark = papx ? papx->CHPX() : nullptr;
  return mark && mark->Count() > 0 ? mark : nullptr;
}

TQuarnLogPara::Rare& TQuarnLogPara::OwnRare() {
  if (Rare* r = RareRecord()) return *r;
  auto* r = new Rare;  // first: nothing changes when it cannot be made
  TQuarnPhyRows* rows = RowsRecord();
  TQuarnPAPX* papx = PAPXRecord();
  if ((FWord & kTagMask) == kPairTag) {
    Own* pair = OwnRecord();
    pair->PAPX.release();
    pair->Rows.release();
    delete pair;
  }
  r->PAPX.reset(papx);
  r->Rows.reset(rows);
  FWord = reinterpret_cast<uintptr_t>(r) | kRareTag;
  return *r;
}

void TQuarnLogPara::DropRare() {
  Rare* r = RareRecord();
  if (!r) return;
  if (r->PAPX && r->Rows) {
    auto* pair = new Own;
    pair->PAPX = std::move(r->PAPX);
    pair->Rows = std::move(r->Rows);
    FWord = reinterpret_cast<uintptr_t>(pair) | kPairTag;
  } else if (r->PAPX) {
    FWord = reinterpret_cast<uintptr_t>(r->PAPX.release()) | kPAPXTag;
  } else {
    FWord = reinterpret_cast<uintptr_t>(r->Rows.release());
  }
  delete r;
}

// Where the word's records must start for its two tag bits to stay free.
static_assert(alignof(TQuarnPAPX) >= 4 && alignof(TQuarnPhyRows) >= 4);

void TQuarnLogPara::SetPAPXRecord(TQuarnPAPX* APAPX) const {
  if (Own* o = OwnRecord()) {
    o->PAPX.reset(APAPX);
    if (APAPX || (FWord & kTagMask) != kPairTag) return;
    // A pair without properties: the rows take the word again.
    TQuarnPhyRows* rows = o->Rows.release();
    delete o;
    FWord = reinterpret_cast<uintptr_t>(rows);
    return;
  }
  if ((FWord & kTagMask) == kPAPXTag) {
    auto* old = reinterpret_cast<TQuarnPAPX*>(FWord & ~kTagMask);
    FWord = APAPX ? reinterpret_cast<uintptr_t>(APAPX) | kPAPXTag : 0;
    delete old;
    return;
  }
  if (!APAPX) return;
  if (auto* rows = reinterpret_cast<TQuarnPhyRows*>(FWord)) {
    auto* pair = new Own;
    pair->PAPX.reset(APAPX);
    pair->Rows.reset(rows);
    FWord = reinterpret_cast<uintptr_t>(pair) | kPairTag;
    return;
  }
  FWord = reinterpret_cast<uintptr_t>(APAPX) | kPAPXTag;
}

void TQuarnLogPara::SetRowsRecord(TQuarnPhyRows* ARows) const {
  if (Own* o = OwnRecord()) {
    o->Rows.reset(ARows);
    if (ARows || (FWord & kTagMask) != kPairTag) return;
    // A pair without rows: the properties take the word again.
    TQuarnPAPX* papx = o->PAPX.release();
    delete o;
    FWord = reinterpret_cast<uintptr_t>(papx) | kPAPXTag;
    return;
  }
  if ((FWord & kTagMask) == kPAPXTag) {
    if (!ARows) return;
    auto* pair = new Own;
    pair->PAPX.reset(reinterpret_cast<TQuarnPAPX*>(FWord & ~kTagMask));
    pair->Rows.reset(ARows);
    FWord = reinterpret_cast<uintptr_t>(pair) | kPairTag;
    return;
  }
  auto* old = reinterpret_cast<TQuarnPhyRows*>(FWord);
  FWord = reinterpret_cast<uintptr_t>(ARows);
  delete old;
}

void TQuarnLogPara::MakeDirty() {
  if (FParas) FParas->FireDirtyPara(this);
}

void TQuarnLogPara::Clear() {
  RunList().Clear();
  if (TQuarnPAPX* papx = PAPXRecord()) papx->Clear();
  if (Rare* r = RareRecord()) {
    r->SEP.reset();
    r->Graphics.reset();
    r->Find.reset();
    r->NumbText.clear();
    r->Name.clear();
    r->EmptyRunCHPX.reset();
    // The paragraph lives on: its life token stays valid, and it keeps its frame and its mark.
    if (!r->Life && !r->Frame && r->Pilcrow) DropRare();
  }
  ClearRows();
}

std::weak_ptr<const void> TQuarnLogPara::LifeToken() {
  Rare& r = OwnRare();
  if (!r.Life) r.Life = std::make_shared<char>(0);
  return r.Life;
}

void TQuarnLogPara::ClearText() {
  RunList().Clear();
  if (TQuarnPAPX* papx = PAPXRecord()) papx->RemoveTabStops();
}

void TQuarnLogPara::SetPlainText(const UString& S) {
  ClearText();
  RunList().Add()->SetRawText(S);
  InvalidateFind();
}

void TQuarnLogPara::SetPAPX(const TQuarnPAPX* APAPX) {
  // Nothing copied onto nothing: the paragraph goes on holding no properties of its own.
  if (!PAPXRecord() && (!APAPX || (APAPX->Count() == 0 && !APAPX->CHPX()))) return;
  PAPX()->Clear();
  if (APAPX) PAPX()->Assign(APAPX, RootData() ? RootData()->Styles() : nullptr);
}

void TQuarnLogPara::ClearRows() {
  if (TQuarnPhyRows* rows = RowsRecord()) rows->Clear();
}

void TQuarnLogPara::Assign(const TQuarnLogPara* APara, bool AAssignText) {
  if (!APara || APara == this) return;
  if (AAssignText) {
    RunList().Assign(APara->Runs());
    SetPilcrow(APara->Pilcrow());
    SetEmptyRunCHPX(APara->EmptyRunCHPX());
  }
  TQuarnStyles* dst = RootData() ? RootData()->Styles() : nullptr;
  TQuarnStyles* src = APara->RootData() ? APara->RootData()->Styles() : nullptr;
  if (const TQuarnPAPX* from = APara->PAPXRecord()) {
    TQuarnPAPX* papx = PAPX();
    papx->Clear();
    if (dst && src && dst != src)
      papx->Assign(from, dst, src);
    else
      papx->Assign(from, dst);
    if (TQuarnTabStops* t = from->GetTabStops(); t && !papx->GetTabStops()) AddTabStops()->Assign(t);
  }
  if (const TQuarnSEP* from = APara->SEP()) {
    auto& sep = OwnRare().SEP;
    if (!sep) sep = std::make_unique<TQuarnSEP>(from->MasterSEP(), RootData() ? RootData()->DOP() : nullptr);
    sep->Assign(from);
  }
  TQuarnLogParaIterator* it = Iterator();
  if (const TQuarnGraphicObjList* from = APara->Graphics(); it && from && !from->Empty()) {
    TQuarnRootData* rd = RootData();
    auto& graphics = OwnRare().Graphics;
    graphics = std::make_unique<TQuarnGraphicObjList>(rd ? rd->Pictures() : nullptr,
                                                      rd ? rd->ShapeTypes() : nullptr);
    graphics->SetOwnsObjects(true);
    graphics->Assign(*from);
    // The copies keep the source's order, less the objects not to be copied.
    int32_t j = 0;
    for (int32_t i = 0; i < graphics->Count(); ++i) {
      TQuarnGraphicObj* g = graphics->Items(i);
      g->SetOwner(this);
      while (j < from->Count() && from->Items(j)->DoNotCopy()) ++j;
      const TQuarnGraphicObj* src = j < from->Count() ? from->Items(j++) : nullptr;
      if (g->Type_() == agtUnknown || g->Type_() == agtLine) continue;
      auto* rot = dynamic_cast<TQuarnGraphicRotate*>(g);
      if (!rot || !rot->TextBox()) continue;
      auto* srcRot = dynamic_cast<const TQuarnGraphicRotate*>(src);
      it->DoAddTextBox(this, rot->TextBox(), AAssignText && srcRot ? srcRot->TextBox() : nullptr);
    }
  }
  InvalidateFind();
}

void TQuarnLogPara::Clone(TQuarnLogParas* AParas) const { AParas->_Add()->Assign(this, true); }

void TQuarnLogPara::Clone(TQuarnLogParas* AParas, const TQuarnLogPos* ALogPos1,
                          const TQuarnLogPos* ALogPos2) const {
  TQuarnLogPara* p = AParas->_Add();
  p->Assign(this, false);
  p->SetPilcrow(Pilcrow());
  int32_t cp1 = ALogPos1->CharPos(), cp2 = ALogPos2->CharPos();
  if (cp2 <= cp1 || RunList().Empty()) {
    if (p->RunList().Empty()) p->RunList().Add();
    // A copy of nothing from a paragraph that shows nothing keeps what typing into it takes.
    if (ShowsOnlyMark()) p->SetEmptyRunCHPX(EmptyRunCHPX());
    return;
  }
  TQuarnCharRun* r1 = RunList().FindAbsolute(cp1, true);
  TQuarnCharRun* r2 = RunList().FindAbsolute(cp2 - 1, true);
  if (!r1 || !r2) return;
  if (r1 == r2) {
    CopyRunInto(p->Runs(), r1, cp1, cp2);
    return;
  }
  CopyRunInto(p->Runs(), r1, cp1, r1->EndPos());
  for (int32_t i = r1->Index() + 1; i < r2->Index(); ++i) {
    TQuarnCharRun* r = RunList().Items(i);
    CopyRunInto(p->Runs(), r, r->StartPos(), r->EndPos());
  }
  CopyRunInto(p->Runs(), r2, r2->StartPos(), cp2);
}

// --- navigation ----------------------------------------------------------------------------------

TQuarnLogPara* TQuarnLogPara::Next() const {
  auto* self = const_cast<TQuarnLogPara*>(this);
  if (TQuarnLogParaIterator* it = Iterator()) return it->NextPara(self);
  return FParas ? FParas->Next(this) : nullptr;
}

TQuarnLogPara* TQuarnLogPara::Prev() const {
  auto* self = const_cast<TQuarnLogPara*>(this);
  if (TQuarnLogParaIterator* it = Iterator()) return it->PrevPara(self);
  return FParas ? FParas->Prev(this) : nullptr;
}

TQuarnLogPara* TQuarnLogPara::First() const {
  if (TQuarnLogParaIterator* it = Iterator()) return it->FirstPara();
  return FParas ? FParas->First() : nullptr;
}

TQuarnLogPara* TQuarnLogPara::Last() const {
  if (TQuarnLogParaIterator* it = Iterator()) return it->LastPara();
  return FParas ? FParas->Last() : nullptr;
}

TQuarnLogPara* TQuarnLogPara::NextRow() const {
  TQuarnLogParaIterator* it = Iterator();
  return it ? it->NextRow(const_cast<TQuarnLogPara*>(this)) : Next();
}

TQuarnLogPara* TQuarnLogPara::PrevRow() const {
  TQuarnLogParaIterator* it = Iterator();
  return it ? it->PrevRow(const_cast<TQuarnLogPara*>(this)) : Prev();
}

TQuarnLogPara* TQuarnLogPara::NextInParas() const {
  TQuarnLogPara* p = Next();
  return p && p->FParas == FParas ? p : nullptr;
}

TQuarnLogPara* TQuarnLogPara::PrevInParas() const {
  TQuarnLogPara* p = Prev();
  return p && p->FParas == FParas ? p : nullptr;
}

TQuarnLogPara* TQuarnLogPara::Prevpara() const {
  if (!FParas) return nullptr;
  for (int32_t i = std::min(Index(), FParas->Count()) - 1; i >= 0; --i) {
    TQuarnLogParaItem* it = FParas->Items(i);
    if (it->Type_() == alptPara) return it->AsPara();
  }
  return nullptr;
}

bool TQuarnLogPara::NextIsTable() const {
  if (!FParas) return false;
  const int32_t index = Index();
  return index + 1 < FParas->Count() && FParas->Items(index + 1)->Type_() == alptTable;
}

TQuarnTableCell* TQuarnLogPara::Cell() const { return FParas ? FParas->Cell() : nullptr; }

int32_t TQuarnLogPara::RootIndex() const {
  const TQuarnLogParaItem* item = this;
  int32_t depth = 0;
  while (item->Paras() && item->Paras()->Cell() && depth++ < 100000) item = item->Paras()->Cell()->Table();
  return item->Index();
}

int32_t TQuarnLogPara::Count() const { return RunList().Count(); }
TQuarnCharRun* TQuarnLogPara::GetItems(int32_t AIndex) const { return RunList().Items(AIndex); }
TQuarnCharRun* TQuarnLogPara::CRFirst() const { return RunList().First(); }
TQuarnCharRun* TQuarnLogPara::CRLast() const { return RunList().Last(); }

// --- text and position queries ----------------------------------------------------------------

int32_t TQuarnLogPara::EndOfParaPos() const { return RunList().EndOfParaPos(); }
int32_t TQuarnLogPara::Len() const { return RunList().Empty() ? 0 : RunList().Last()->LastPos(); }
int32_t TQuarnLogPara::TextLength() const { return RunList().TextLength(); }

UString TQuarnLogPara::GetText() const {
  UString s;
  for (TQuarnCharRun* r : RunList()) s += r->GetText();
  return s;
}

UString TQuarnLogPara::GetStoredText() const {
  UString s;
  for (TQuarnCharRun* r : RunList()) s += r->GetStoredText();
  return s;
}

UString TQuarnLogPara::GetPlainText() const {
  UString s;
  for (TQuarnCharRun* r : RunList()) s += r->GetPlainText();
  return s;
}

namespace {

// A simple field's result is text of the page (a date, a name, a merged value), so the text file
// keeps it, as it keeps the result of a field written as begin, result and end marks. A page
// number or count is the exception: it has no one value in a file that has no pages, and while
// laid out its run holds only a placeholder for the painter.
bool ShowsFieldText(const TQuarnCharRun* ARun) {
  if (ARun->Type_() != acrtSimpleField) return false;
  const TQuarnSimpleField* f = static_cast<const TQuarnCharRunSimpleField*>(ARun)->SimpField();
  return !f || (f->Type_() != asftPage && f->Type_() != asftNumpages);
}

}  // namespace

UString TQuarnLogPara::GetFileText() const {
  UString s;
  for (TQuarnCharRun* r : RunList()) {
    if (r->Type_() == acrtText || r->Type_() == acrtHyperlink || ShowsFieldText(r)) {
      // Each run's formatting from scratch: what one run asked for must not carry to the next.
      TQuarnFontDataDoc font;
      // Hidden text is not printed, so the text file leaves it out as well. Text in capitals is
      // written in capitals whether the run or its style asks for them; small capitals keep the
      // letters as typed, since a capital among them prints as a full-size one.
      r->SetupFontData(&font, PAPXRecord());
      if (!font.Hidden()) s += font.AllCaps() ? UpperCase(r->GetStoredText()) : r->GetStoredText();
    } else if (r->Type_() == acrtTab)
      s += u'\t';
    else if (r->Type_() == acrtBreak)
      // A line or page break ends a line of the text file as it does in the plain text; leaving
      // it out would join the words on either side of it.
      s += r->GetPlainText();
  }
  return s;
}

UString TQuarnLogPara::AsPlainText(int32_t ACharPos1, int32_t ACharPos2) const {
  TQuarnCharRun* r1 = RunList().FindAbsolute(ACharPos1, true);
  TQuarnCharRun* r2 = RunList().FindAbsolute(ACharPos2, true);
  if (!r1 || !r2) return UString();
  // The stored text: a copy pasted back must not come back in the case capitals show it in.
  if (r1 == r2) return Copy(r1->GetStoredText(), ACharPos1 - r1->StartPos() + 1, ACharPos2 - ACharPos1 + 1);
  UString s = Copy(r1->GetStoredText(), ACharPos1 - r1->StartPos() + 1);
  for (int32_t i = r1->Index() + 1; i < r2->Index(); ++i) s += RunList().Items(i)->GetStoredText();
  s += Copy(r2->GetStoredText(), 1, ACharPos2 - r2->StartPos() + 1);
  return s;
}

UString TQuarnLogPara::AsPlainTextLeft(int32_t ACharPos) const {
  TQuarnCharRun* r = RunList().FindAbsolute(ACharPos, true);
  if (!r) return UString();
  UString s;
  for (int32_t i = 0; i < r->Index(); ++i) s += RunList().Items(i)->GetPlainText();
  return s + Copy(r->GetPlainText(), 1, ACharPos - r->StartPos());
}

UString TQuarnLogPara::AsPlainTextRight(int32_t ACharPos) const {
  TQuarnCharRun* r = RunList().FindAbsolute(ACharPos, true);
  if (!r) return UString();
  UString s = Copy(r->GetStoredText(), ACharPos - r->StartPos() + 1);
  for (int32_t i = r->Index() + 1; i < RunList().Count(); ++i) s += RunList().Items(i)->GetPlainText();
  return s;
}

UChar TQuarnLogPara::CharAtPos(int32_t CP) const {
  if (CP >= EndOfParaPos()) return 13;
  TQuarnCharRun* r = RunList().FindAbsolute(CP, true);
  if (!r) return 13;
  return r->CPGetChar(CP);
}

UChar TQuarnLogPara::GetChar(int32_t P) const {
  TQuarnCharRun* r = RunList().FindAbsolute(P, true);
  return r ? r->CPGetChar(P) : UChar(0);
}

TQuarnCHPX* TQuarnLogPara::CHPXAtPos(int32_t CP) const {
  TQuarnCharRun* r = RunList().FindAbsolute(CP, true);
  return r ? r->CHPX() : nullptr;
}

TQuarnCHPX* TQuarnLogPara::LastCHPX() const { return RunList().Empty() ? nullptr : RunList().Last()->CHPX(); }

bool TQuarnLogPara::Empty() const {
  return RunList().Empty() || (RunList().Count() == 1 && RunList().Items(0)->GetText().empty());
}

bool TQuarnLogPara::IsZeroLength() const {
  if (RunList().Count() != 1) return false;
  TQuarnCharRun* r = RunList().Items(0);
  TQuarnCharRunType t = r->Type_();
  return t == acrtBreak || t == acrtLinked || t == acrtFldChar || t == acrtInstrText || r->GetText().empty();
}

bool TQuarnLogPara::HasText() const {
  return std::any_of(RunList().begin(), RunList().end(), [](const TQuarnCharRun* r) {
    return RunTypeHoldsText(r->Type_()) && !r->GetText().empty();
  });
}

bool TQuarnLogPara::HasPageBreak() const { return !RunList().Empty() && RunList().Last()->IsPageBreak(); }

double TQuarnLogPara::PixHeight() const { return RowsRecord() ? RowsRecord()->Height() : 0; }
double TQuarnLogPara::PixWidth() const { return RowsRecord() ? RowsRecord()->Width() : 0; }

TQuarnCharType TQuarnLogPara::CharTypeAtPos(int32_t CP) const {
  if (CP >= EndOfParaPos()) return actInvalid;
  TQuarnCharRun* r = RunList().FindAbsolute(CP, true);
  if (!r) return actInvalid;
  UChar c = r->CPGetChar(CP);
  if (CharIsWhitespace(c)) return actWhitespace;
  if (QuarnIsWordSeparator(c)) return actPunctuation;
  if (CharIsBreakingChar(c)) return actBreak;
  return actNotPunctuation;
}

bool TQuarnLogPara::FindFirstCharOfCharType(TQuarnCharType ACharType, int32_t& ACharPos) const {
  TQuarnCharRun* r = RunList().FindAbsolute(ACharPos, true);
  if (!r) return false;
  UChar c = r->CPGetChar(ACharPos);
  int32_t end = EndOfParaPos();
  if (CharMatches(ACharType, c)) {
    int32_t p = ACharPos;
    TQuarnCharRun* cr = r;
    while (RunList().PrevChar(cr, p, c) && CharMatches(ACharType, c)) ACharPos = p;
    if (ACharPos >= end) return CharMatches(ACharType, c);
  } else {
    int32_t p = ACharPos;
    if (!StepToCharType(RunList(), r, p, true, ACharType)) {
      ACharPos = end;
      return false;
    }
    ACharPos = p;
  }
  return CharTypeAtPos(ACharPos) == ACharType;
}

bool TQuarnLogPara::FindLastCharOfCharType(TQuarnCharType ACharType, int32_t& ACharPos) const {
  TQuarnCharRun* r = RunList().FindAbsolute(ACharPos, true);
  if (!r) return ACharPos > 0;
  UChar c = r->CPGetChar(ACharPos);
  if (CharMatches(ACharType, c)) {
    int32_t p = ACharPos;
    TQuarnCharRun* cr = r;
    while (RunList().NextChar(cr, p, c) && CharMatches(ACharType, c)) ACharPos = p;
  } else {
    int32_t p = ACharPos;
    ACharPos = StepToCharType(RunList(), r, p, false, ACharType) ? p : 0;
  }
  return ACharPos > 0;
}

bool TQuarnLogPara::FindNextWord(int32_t& CP) const {
  int32_t end = EndOfParaPos();
  if (CP >= end) return false;
  TQuarnCharRun* r = RunList().FindAbsolute(CP, true);
  if (!r) return false;
  if (r->IsAtom()) {
    if (!RunList().Next(r)) return false;
    ++CP;
    return true;
  }
  UChar c = r->CPGetChar(CP);
  TQuarnCharRun* cr = r;
  int32_t p = CP;
  bool ok = true;
  while (ok && !CharIsWhitespace(c)) ok = RunList().NextChar(cr, p, c);
  while (ok && CharIsWhitespace(c)) ok = RunList().NextChar(cr, p, c);
  CP = ok ? p : end;
  return true;
}

bool TQuarnLogPara::FindPrevWord(int32_t& CP) const {
  if (CP <= 1) return false;
  TQuarnCharRun* r = RunList().FindAbsolute(CP, true);
  if (!r) return false;
  if (r->IsAtom()) {
    if (!RunList().Prev(r)) return false;
    --CP;
    return true;
  }
  TQuarnCharRun* cr = r;
  int32_t p = CP;
  UChar c = 0;
  bool ok = RunList().PrevChar(cr, p, c);
  while (ok && CharIsWhitespace(c)) ok = RunList().PrevChar(cr, p, c);
  if (!ok) {
    CP = 1;
    return true;
  }
  while (ok && !CharIsWhitespace(c)) ok = RunList().PrevChar(cr, p, c);
  CP = ok ? p + 1 : 1;
  return true;
}

bool TQuarnLogPara::WordAtPos(int32_t CP, int32_t& CP1, int32_t& CP2) const {
  TQuarnCharRun* cr1 = nullptr;
  TQuarnCharRun* cr2 = nullptr;
  return WordAtPos(CP, CP1, CP2, cr1, cr2);
}

bool TQuarnLogPara::WordAtPos(int32_t CP, int32_t& CP1, int32_t& CP2, TQuarnCharRun*& CR1,
                              TQuarnCharRun*& CR2) const {
  TQuarnCharRun* r = RunList().FindAbsolute(CP, false);
  if (!r) return false;
  r = RunList().FindAbsolute(CP, true);
  CP1 = CP;
  CP2 = CP;
  CR1 = RunList().FindBeginningOfWord(CP1, r);
  CR2 = RunList().FindEndOfWord(CP2, r);
  return CR1 && CR2;
}

TQuarnCharRunFootnote* TQuarnLogPara::FindNextFootnoteRef(int32_t ACP, bool AEndnote) const {
  TQuarnCharRun* r = RunList().FindAbsolute(ACP, false);
  if (!r) return nullptr;
  for (; r; r = RunList().Next(r))
    if (r->Type_() == acrtFootnoteRef && static_cast<TQuarnCharRunFootnote*>(r)->IsEndnoteMark() == AEndnote)
      return static_cast<TQuarnCharRunFootnote*>(r);
  for (TQuarnLogPara* p = Next(); p; p = p->Next())
    for (TQuarnCharRun* q : p->RunList())
      if (q->Type_() == acrtFootnoteRef &&
          static_cast<TQuarnCharRunFootnote*>(q)->IsEndnoteMark() == AEndnote)
        return static_cast<TQuarnCharRunFootnote*>(q);
  return nullptr;
}

// --- editing core ----------------------------------------------------------------------------------

TQuarnCharRun* TQuarnLogPara::MakeInsertionPoint(int32_t ACP, bool AReturnLeftPart) {
  if (ACP <= 1) return RunList().Insert(0);
  if (ACP == EndOfParaPos() || RunList().Empty()) {
    TQuarnCharRun* r = RunList().Add();
    DoInheritCHPX(r);
    return r;
  }
  TQuarnCharRun* r = RunList().FindAbsolute(ACP, true);
  if (!r || ACP <= r->StartPos() || ACP > r->LastPos()) {
    if (r && AReturnLeftPart && ACP <= r->StartPos()) {
      if (TQuarnCharRun* p = RunList().Prev(r)) return p;
    }
    return r;
  }
  TQuarnCharRun* right = RunList().SplitAndInsert(r, ACP);
  return AReturnLeftPart ? r : right;
}

TQuarnCharRun* TQuarnLogPara::SplitAndInsertCR(TQuarnCharRun* CR, int32_t CP1, int32_t CP2) {
  if (CP1 > CR->StartPos() && CP2 < CR->LastPos()) {
    TQuarnCharRun* mid = RunList().SplitAndInsert(CR, CP1);
    RunList().SplitAndInsert(mid, CP2 + 1);
    return mid;
  }
  if (CP1 > CR->StartPos()) return RunList().SplitAndInsert(CR, CP1);
  if (CP2 >= CR->LastPos()) return CR;
  RunList().SplitAndInsert(CR, CP2 + 1);
  return CR;
}

// The text goes into the run's stored text, so runs shown in capitals keep their stored case.
void TQuarnLogPara::InsertText(const UString& S, int32_t ACP, bool /*InCRLeft*/) {
  TQuarnCharRun* r = nullptr;
  if (RunList().Empty()) {
    r = RunList().Add();
  } else {
    r = RunList().FindAbsolute(ACP, true);
    if (r && r->Len() > 0 && ACP == r->StartPos() && r->Index() > 0) {
      TQuarnCharRun* p = RunList().Prev(r);
      if (p->IsTextKind()) r = p;
    }
    if (!r || r->IsAtom()) {
      r = MakeInsertionPoint(ACP, true);
      if (r && r->IsAtom()) {
        TQuarnCharRun* n = RunList().Insert(r->Index() + 1);
        DoInheritCHPX(n);
        r = n;
      }
    }
  }
  if (r) {
    int32_t at = std::clamp(ACP - r->StartPos() + 1, 1, r->Len() + 1);
    UString t(r->RawText());
    quarn::Insert(S, t, at);
    r->SetText(t);
  }
  InvalidateFind();
  MakeDirty();
}

void TQuarnLogPara::DeleteText(int32_t ACharPos1, int32_t ACharPos2, const TQuarnRevisionData* ARevision) {
  if (RunList().Empty() || ACharPos2 <= ACharPos1) return;
  if (RunList().ProtectionEnforced()) {
    TQuarnCharRun* a = RunList().FindAbsolute(ACharPos1, true);
    TQuarnCharRun* b = RunList().FindAbsolute(ACharPos2, true);
    if (!a || !b) return;
    for (int32_t i = a->Index(); i <= b->Index(); ++i)
      if (RunList().Items(i)->GetReadOnly()) return;
  }
  TQuarnCharRun* r1 = MakeInsertionPoint(ACharPos1, false);
  TQuarnCharRun* r2 = MakeInsertionPoint(ACharPos2, true);
  if (r1 && r2) {
    int32_t i1 = r1->Index(), i2 = r2->Index();
    for (int32_t i = i2; i >= i1; --i) {
      TQuarnCharRun* r = RunList().Items(i);
      const TQuarnRevisionData* own = r->Revision();
      if (!ARevision || IsPendingInsertion(own))
        RunList().Delete(i);
      else if (!IsPendingDeletion(own))
        r->AddRevision(ARevision->Clone());
      // A pending deletion stays as it is: deleting it again must not lose the text, which a
      // rejection still brings back.
    }
  }
  RunList().Combine2();
  InvalidateFind();
}

void TQuarnLogPara::DeleteTextToEnd(int32_t ACharPos) { DeleteText(ACharPos, Len() + 1, nullptr); }

void TQuarnLogPara::Insert(int32_t ADestCharPos, TQuarnLogPara* ASrcPara, int32_t ASrcCharPos1,
                           int32_t ASrcCharPos2) {
  if (!ASrcPara || ASrcPara == this) return;
  if (!RunList().FindAbsolute(ADestCharPos, false)) return;
  TQuarnCharRun* d = MakeInsertionPoint(ADestCharPos, true);
  TQuarnCharRun* s1 = ASrcPara->MakeInsertionPoint(ASrcCharPos1, false);
  TQuarnCharRun* s2 = ASrcPara->MakeInsertionPoint(ASrcCharPos2, true);
  if (!d || !s1 || !s2) return;
  int32_t at = d->Index() + 1;
  for (int32_t i = s1->Index(); i <= s2->Index(); ++i) {
    TQuarnCharRun* n = RunList().Insert(at++);
    n->Assign(ASrcPara->RunList().Items(i));
  }
  CombineCharRuns();
  InvalidateFind();
}

void TQuarnLogPara::CombineCharRuns() { RunList().Combine2(); }

void TQuarnLogPara::ApplyRevision(const TQuarnRevisionData* ARevision) { RunList().AddRevision(ARevision); }

void TQuarnLogPara::ApplyRevision(const TQuarnRevisionData* ARevision, int32_t ACharPos1, int32_t ACharPos2) {
  TQuarnCharRun* r1 = MakeInsertionPoint(ACharPos1, false);
  TQuarnCharRun* r2 = MakeInsertionPoint(ACharPos2, true);
  if (!r1 || !r2) return;
  for (int32_t i = r1->Index(); i <= r2->Index(); ++i)
    RunList().Items(i)->AddRevision(ARevision ? ARevision->Clone() : nullptr);
  RunList().Combine(r1, r2);
}

void TQuarnLogPara::ApplyFormat(const TQuarnCHPX* ACHPX, int32_t P1, int32_t P2) {
  if (P1 == P2) {
    TQuarnCharRun* at = MakeInsertionPoint(P1, true);
    TQuarnCharRun* n = RunList().Insert(at ? at->Index() + 1 : RunList().Count());
    if (at && at->CHPX()) n->SetCHPX(at->CHPX());
    if (ACHPX) n->AddCHPX()->Merge(ACHPX);
    n->DeleteCHPXIfEmpty();
  } else {
    TQuarnCharRun* r1 = MakeInsertionPoint(P1, false);
    TQuarnCharRun* r2 = MakeInsertionPoint(P2, true);
    if (r1 && r2)
      for (int32_t i = r1->Index(); i <= r2->Index(); ++i) {
        TQuarnCharRun* r = RunList().Items(i);
        if (ACHPX) r->AddCHPX()->Merge(ACHPX);
        r->DeleteCHPXIfEmpty();
      }
  }
  MakeDirty();
}

void TQuarnLogPara::ApplyFormat(const TQuarnCHPX* ACHPX, TQuarnCharRun* CR1, TQuarnCharRun* CR2) {
  if (!ACHPX || ACHPX->Count() == 0 || !CR1 || !CR2) return;
  for (int32_t i = CR1->Index(); i <= CR2->Index(); ++i) {
    TQuarnCharRun* r = RunList().Items(i);
    r->AddCHPX()->Merge(ACHPX);
    r->DeleteCHPXIfEmpty();
    MakeDirty();
  }
  RunList().Combine(RunList().First(), RunList().Last());
}

void TQuarnLogPara::FormatRange(const TQuarnCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) {
  ApplyFormat(ACHPX, ACharPos1, ACharPos2);
}

void TQuarnLogPara::FormatAll(const TQuarnCHPX* ACHPX) {
  if (RunList().Empty()) return;
  ApplyFormat(ACHPX, RunList().First(), RunList().Last());
}

void TQuarnLogPara::SetFormat(const TQuarnCHPX* ACHPX, TQuarnCharRun* CR1, TQuarnCharRun* CR2) {
  if (!ACHPX || ACHPX->Count() == 0 || !CR1 || !CR2) return;
  for (int32_t i = CR1->Index(); i <= CR2->Index(); ++i) {
    TQuarnCHPX* c = RunList().Items(i)->AddCHPX();
    c->Clear();
    c->Assign(ACHPX, RootData() ? RootData()->Styles() : nullptr);
  }
  RunList().Combine(CR1, CR2);
}

void TQuarnLogPara::SetFormat(const TQuarnCHPX* ACHPX, int32_t P1, int32_t P2) {
  if (!ACHPX || ACHPX->Count() == 0) return;
  if (!RunList().FindAbsolute(P1, false) || !RunList().FindAbsolute(P2, false)) return;
  TQuarnCharRun* r1 = MakeInsertionPoint(P1, false);
  TQuarnCharRun* r2 = MakeInsertionPoint(P2, true);
  SetFormat(ACHPX, r1, r2);
}

void TQuarnLogPara::FormatAllUncond(const TQuarnCHPX* ACHPX) {
  if (RunList().Empty()) return;
  SetFormat(ACHPX, RunList().First(), RunList().Last());
}

void TQuarnLogPara::FormatRangeUncond(const TQuarnCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) {
  SetFormat(ACHPX, ACharPos1, ACharPos2);
}

bool TQuarnLogPara::FormatWord(const TQuarnCHPX* ACHPX, int32_t ACharPos) {
  int32_t cp1 = 0, cp2 = 0;
  TQuarnCharRun* cr1 = nullptr;
  TQuarnCharRun* cr2 = nullptr;
  if (!WordAtPos(ACharPos, cp1, cp2, cr1, cr2)) return false;
  if (ACharPos >= cr1->StartPos() && ACharPos <= cr1->LastPos()) {
    UChar c = cr1->CPGetChar(ACharPos - 1);
    if (c == 0 || CharIsWhitespace(c)) return false;
  }
  if (cp2 < cr2->LastPos() && CharIsWhitespace(cr2->CPGetChar(cp2 + 1))) ++cp2;
  ApplyFormat(ACHPX, cp1, cp2);
  return true;
}

// Finds the nearest earlier run with properties of its own, skipping note marks, across into
// earlier paragraphs of the list; the walk ends without a source at the list's start, also when
// the paragraphs before hold nothing but note marks.
void TQuarnLogPara::DoInheritCHPX(TQuarnCharRun* ACR) {
  TQuarnRootData* rd = RootData();
  if (!ACR || !rd || !rd->InheritCHPX()) return;
  const TQuarnLogPara* para = this;
  TQuarnCharRun* r = RunList().Prev(ACR);
  for (;;) {
    while (r && r->IsNoteMark()) r = para->RunList().Prev(r);
    if (r) break;
    para = para->Prevpara();
    if (!para) return;
    r = para->RunList().Last();
  }
  if (r == ACR || !r->CHPX()) return;
  ACR->AddCHPX()->Inherit(r->CHPX());
}

// --- tabs ------------------------------------------------------------------------------------------

TQuarnTabStops* TQuarnLogPara::GetTabStops() const {
  TQuarnPAPX* papx = PAPXRecord();
  return papx ? papx->GetTabStops() : nullptr;
}

TQuarnTabStops* TQuarnLogPara::AddTabStops() {
  if (TQuarnTabStops* t = PAPX()->GetTabStops()) return t;
  return PAPX()->AddTabStops(RootData() ? RootData()->DOP() : nullptr);
}

void TQuarnLogPara::RemoveTabStops() {
  if (TQuarnPAPX* papx = PAPXRecord()) papx->RemoveTabStops();
}

// Every step of the walk comes from the document (tab stops, default tab width, resolution):
// a default width that does not advance ends the walk instead of looping for ever.
TQuarnTabStop* TQuarnLogPara::MapTab(double AWidth, double& APixelPos, bool AIsFirstTabAndFirstRow,
                                     bool AFirstRow, const TQuarnCharRunTab* ATab) {
  TQuarnRootData* rd = RootData();
  TQuarnDOP* dop = rd ? rd->DOP() : nullptr;
  double scale = (rd ? rd->PPIX() : 0) / 72.0;
  TQuarnTabStop* stop = dop ? dop->DefTab() : (FParas ? FParas->TempTab() : nullptr);
  // Only read: laying out must not give the paragraph properties or tab stops it lacks.
  const TQuarnPAPX* papx = ReadPAPX();
  double left = papx->GetStyledIndentLeft();
  // Stops stand from the text area's edge; rows are measured from their own start: the left
  // indent, or for the first row of a paragraph without a list label its first-line indent
  // (back from the left indent by a hanging one).
  double origin = 0;
  const TQuarnParaData* data =
      AFirstRow && !papx->GetNumbering() && RowsRecord() ? RowsRecord()->ParaData() : nullptr;
  if (data && std::isfinite(data->IndentFirstLine() - data->IndentHanging()))
    origin = data->IndentFirstLine() - data->IndentHanging();
  if (TQuarnTabStop* own = ATab ? ATab->PositionalStop() : nullptr) {
    const double at = (own->Position() - left - origin) * scale;
    APixelPos = std::isfinite(at) && at > AWidth ? at : AWidth;
    return own;
  }
  if (AIsFirstTabAndFirstRow && !papx->GetTabStops() && papx->GetStyledIndentHanging() != 0 && left != 0 &&
      FParas) {
    FParas->TempTab()->SetPosition(left);
    APixelPos += (data ? -origin : left) * scale;
    return FParas->TempTab();
  }
  left += origin;
  APixelPos = 0;
  TQuarnTabStops* stops = papx->GetStyledTabStops(rd && rd->Styles() ? rd->Styles()->DefaultPara() : nullptr);
  const int32_t stopCount = stops ? stops->Count() : 0;
  const double tol = 0.0001;
  const double step = dop ? dop->TabWidth() * scale : 0.0;
  int32_t next = 0;
  while (APixelPos <= AWidth + tol) {
    if (next < stopCount) {
      stop = stops->GetItems(next++);
      APixelPos = (stop->Position() - left) * scale;
    } else {
      if (!(step > 0) || !std::isfinite(step)) break;
      // The default stops are evenly spaced from the text area's edge, as the paragraph's own
      // stops are, whatever the indent and wherever the last stop of its own stands: go to the
      // first one past AWidth at once, so a tiny default width from a file cannot keep this loop
      // stepping for ever.
      const double edge = -left * scale;
      const double from = std::max(AWidth + tol, APixelPos) - edge;
      const double past = edge + (std::floor(from / step) + 1) * step;
      APixelPos = past > AWidth + tol ? past : std::nextafter(AWidth + tol, HUGE_VAL);
      if (dop) stop = dop->DefTab();
    }
  }
  return stop;
}

void TQuarnLogPara::GetTabs(double APaperWidth, TDynDoubleArray& ATabs) {
  // A list this long already covers any page; a tiny default width on a huge page stops here.
  constexpr size_t kMaxTabs = 4096;
  ATabs.clear();
  ATabs.reserve(64);
  if (TQuarnTabStops* t = ReadPAPX()->GetTabStops()) {
    for (int32_t i = 0; i < t->Count() && ATabs.size() < kMaxTabs; ++i) {
      double p = t->GetItems(i)->Position();
      if (p > APaperWidth) break;
      ATabs.push_back(p);
    }
    return;
  }
  TQuarnDOP* dop = RootData() ? RootData()->DOP() : nullptr;
  double w = dop ? dop->TabWidth() : 0.0;
  if (0 <= APaperWidth) ATabs.push_back(0);
  if (!(w > 0) || !std::isfinite(w)) return;
  for (size_t k = 1; ATabs.size() < kMaxTabs && w * double(k) <= APaperWidth; ++k)
    ATabs.push_back(w * double(k));
}

namespace {

// The justification of a paragraph in a cell whose table style (or its part for the cell) gives
// ATable: the paragraph's own, its list level's, or its styles' before the table style's.
TQuarnPapTextAlign CellAlignment(const TQuarnRootData* rd, const TQuarnPAPX* APAPX,
                                 TQuarnPapTextAlign ATable) {
  int32_t v = 0;
  if (APAPX && APAPX->GetValue(oqpiAlignment, v)) return TQuarnPapTextAlign(v);
  if (const TQuarnNumbering* n = APAPX ? APAPX->GetNumbering() : nullptr;
      n && n->PAPX() && n->PAPX()->GetValue(oqpiAlignment, v))
    return TQuarnPapTextAlign(v);
  // The nearest style of the paragraph's chain (the default paragraph style for a paragraph that
  // names none) that sets a justification stands against the table style's, as in any order of
  // styles. Only a paragraph in the default paragraph style itself gives way to the table style
  // when that style's justification is left, where the document keeps the older order
  // (TQuarnDOP::TableSizeOverDefaultPara): the same paragraphs whose size gives way too. A style
  // based on the default one keeps what it inherits.
  const TQuarnStyle* own = APAPX ? APAPX->GetStyle() : nullptr;
  if (!own && rd && rd->Styles()) own = rd->Styles()->DefaultPara();
  const TQuarnStyle* style = own;
  for (int32_t depth = 0; style && depth < QuarnMaxStyleChain; style = style->BasedOn(), ++depth) {
    if (!style->StylePAPX() || !style->StylePAPX()->GetValue(oqpiAlignment, v)) continue;
    const bool older = rd && rd->DOP() && rd->DOP()->TableSizeOverDefaultPara();
    return style == own && style->Default() && older && v == oqptaLeft ? ATable : TQuarnPapTextAlign(v);
  }
  return ATable;
}

}  // namespace

void TQuarnLogPara::SetupParaData(TQuarnParaData* AParaData) const {
  TQuarnRootData* rd = RootData();
  AParaData->Reset(rd ? rd->MasterPAP() : nullptr);
  // The justification the table style (or its part for the cell) gives, -1 where it gives none.
  int32_t tableAlign = -1;
  auto noteAlign = [&tableAlign](const TQuarnPAPX* APAPX) {
    if (int32_t v = 0; APAPX->GetValue(oqpiAlignment, v)) tableAlign = v;
  };
  if (TQuarnTableCell* cell = Cell()) {
    TQuarnTableStyle* ts = cell->Table()->TAPX() ? cell->Table()->TAPX()->GetStyle() : nullptr;
    if (ts && ts->PAPX()) {
      AParaData->Apply(ts->PAPX());
      noteAlign(ts->PAPX());
    } else if (!rd || !rd->MasterPAP() || !rd->MasterPAP()->DefaultsInCells()) {
      AParaData->SetSpaceBefore(0);
      AParaData->SetSpaceAfter(0);
    }
    // The paragraph formatting of the style's conditional parts for the cell (a centred header
    // row, say).
    const TQuarnTableStyleProp* parts[QuarnMaxTableStyleParts];
    for (int32_t i = 0, n = cell->StyleParts(parts); i < n; ++i)
      if (parts[i]->PAPX()) {
        AParaData->Apply(parts[i]->PAPX());
        noteAlign(parts[i]->PAPX());
      }
  }
  const TQuarnPAPX* papx = PAPXRecord();
  if (papx) {
    AParaData->Apply(papx);
    if (TQuarnNumbering* n = papx->GetNumbering(); n && n->PAPX()) AParaData->Apply(n->PAPX());
  }
  if (tableAlign >= 0) AParaData->SetAlignment(CellAlignment(rd, papx, TQuarnPapTextAlign(tableAlign)));
}

void TQuarnLogPara::SetupRowsParaData() const {
  TQuarnParaData data;
  SetupParaData(&data);
  TQuarnRootData* rd = RootData();
  if (rd) {
    Rows()->SetParaData(rd->ParaDataPool().Share(data));
    return;
  }
  Rows()->SetParaData(TQuarnParaDataRef::Alone(data));
}

TQuarnPAPX* TQuarnLogPara::PAPX() const {
  if (TQuarnPAPX* papx = PAPXRecord()) return papx;
  TQuarnRootData* rd = RootData();
  auto papx = std::make_unique<TQuarnPAPX>(rd ? rd->MasterPAP() : nullptr);
  SetPAPXRecord(papx.get());
  return papx.release();
}

TQuarnPAPX* TQuarnLogPara::AddPAPX() { return PAPX(); }

const TQuarnPAPX* TQuarnLogPara::MasterPAPX() const {
  // Asked once: a cell's paragraph finds its root data through the tables around it.
  if (TQuarnRootData* rd = RootData(); rd && rd->MasterPAP()) return rd->MasterPAP()->EmptyPAPX();
  static const TQuarnPAPX kNoMaster(nullptr, TQuarnPAPX::TSilent{});
  return &kNoMaster;
}

namespace {
const UString kNoText;
}  // namespace

const UString& TQuarnLogPara::NumbText() const { return RareRecord() ? RareRecord()->NumbText : kNoText; }
const UString& TQuarnLogPara::Name() const { return RareRecord() ? RareRecord()->Name : kNoText; }

void TQuarnLogPara::SetNumbText(const UString& v) {
  if (!RareRecord() && v.empty()) return;
  OwnRare().NumbText = v;
}

void TQuarnLogPara::SetName(const UString& v) {
  if (!RareRecord() && v.empty()) return;
  OwnRare().Name = v;
}

TQuarnPhyRows* TQuarnLogPara::MakeRows() const {
  auto rows = std::make_unique<TQuarnPhyRows>();
  SetRowsRecord(rows.get());
  return rows.release();
}

void TQuarnLogPara::ReleaseRows() { SetRowsRecord(nullptr); }

// --- numbering ---------------------------------------------------------------------------------------

TQuarnParaStyle* TQuarnLogPara::ListParagraphStyle() const {
  TQuarnStyles* st = RootData() ? RootData()->Styles() : nullptr;
  if (!st) return nullptr;
  if (TQuarnStyle* s = st->FindByName(u"ListParagraph", astPara)) return static_cast<TQuarnParaStyle*>(s);
  return st->GetParas(u"ListParagraph");
}

void TQuarnLogPara::BeginBullet() {
  TQuarnNumberings* nums = RootData() ? RootData()->Numberings() : nullptr;
  if (!nums) return;
  if (!PAPX()->GetNumbering()) PAPX()->SetNumbering(nums->AddNewBullet(UString(1, UChar(0xF06C))));
  if (FParas && FParas->AutoNumbering() == anstNone) FParas->SetAutoNumbering(anstBullet);
  TQuarnNumbering* n = PAPX()->GetNumbering();
  if (!n) return;
  // The symbol-font character of each bullet style, in the style enumeration's order; none for ablsNone.
  static constexpr UChar kBulletChars[] = {0xF06C, 0xF06C, 0xF0A1, 0xF070, 0xF0FC, 0xF0D8, 0};
  static_assert(std::size(kBulletChars) == ablsNone + 1);
  const UChar bullet = kBulletChars[FParas ? FParas->BulletStyle() : ablsDefault];
  n->SetText(bullet ? UString(1, bullet) : UString());
  MakeDirty();
}

void TQuarnLogPara::BeginNumbering(TQuarnNumberingStyleType AListStyle) {
  TQuarnNumberings* nums = RootData() ? RootData()->Numberings() : nullptr;
  if (!nums) return;
  if (!PAPX()->GetNumbering()) {
    PAPX()->SetNumbering(nums->AddNewNumbering(AListStyle));
    PAPX()->SetStyle(ListParagraphStyle());
  }
  if (FParas && FParas->AutoNumbering() == anstNone) FParas->SetAutoNumbering(anstDecimal);
  MakeDirty();
}

void TQuarnLogPara::BeginMultilevel(TQuarnMultilevelListStyle AListStyle) {
  TQuarnNumberings* nums = RootData() ? RootData()->Numberings() : nullptr;
  if (!nums || PAPX()->GetNumbering()) return;
  PAPX()->SetNumbering(nums->AddNewMultilevel(AListStyle));
  PAPX()->SetStyle(ListParagraphStyle());
  MakeDirty();
}

void TQuarnLogPara::MakeNumbering(TQuarnNumbering* ANumbering) {
  PAPX()->SetNumbering(ANumbering);
  PAPX()->SetStyle(ListParagraphStyle());
  MakeDirty();
}

void TQuarnLogPara::ChangeMultilevelLevel(int32_t ALevel) {
  TQuarnNumbering* n = PAPX()->GetNumbering();
  if (!n || !n->NumList() || ALevel < 0) return;
  TQuarnNumberingsList* l = n->NumList();
  for (int32_t i = 0; i < l->Count(); ++i)
    if (l->GetItems(i)->Level() == ALevel) {
      PAPX()->SetNumbering(l->GetItems(i));
      MakeDirty();
      return;
    }
  if (ALevel < l->Count()) {
    PAPX()->SetNumbering(l->GetItems(ALevel));
    MakeDirty();
  }
}

void TQuarnLogPara::RemoveBulletNumbering() {
  PAPX()->SetNumbering(nullptr);
  TQuarnParaStyle* lp = ListParagraphStyle();
  if (lp && PAPX()->GetStyle() == lp) PAPX()->SetStyle(nullptr);
  MakeDirty();
}

void TQuarnLogPara::EndBulletNumbering() {
  PAPX()->SetNumbering(nullptr);
  if (FParas) FParas->SetAutoNumbering(anstNone);
  TQuarnParaStyle* lp = ListParagraphStyle();
  if (lp && PAPX()->GetStyle() == lp) PAPX()->SetStyle(nullptr);
  MakeDirty();
}

void TQuarnLogPara::CheckNumbering() {
  TQuarnLogPara* prev = Prev();
  if (!prev || PAPX()->GetNumbering()) return;
  TQuarnLogPara* src = nullptr;
  if (prev->PAPX()->GetNumbering())
    src = prev;
  else if (TQuarnLogPara* next = Next(); next && next->PAPX()->GetNumbering())
    src = next;
  if (!src) return;
  PAPX()->Inherit(src->PAPX());
  PAPX()->SetNumbering(src->PAPX()->GetNumbering());
}

// --- sections and frame -----------------------------------------------------------------------------

TQuarnSEP* TQuarnLogPara::AddSEP(TQuarnSEP* AMasterSEP, TQuarnSEP* ASEP, TQuarnSEPType AType) {
  auto& sep = OwnRare().SEP;
  if (ASEP) {
    sep.reset(ASEP);
  } else {
    sep = std::make_unique<TQuarnSEP>(AMasterSEP, RootData() ? RootData()->DOP() : nullptr);
    sep->SetType_(AType);
  }
  return sep.get();
}

void TQuarnLogPara::ClearSEP() {
  if (Rare* r = RareRecord()) r->SEP.reset();
}

TQuarnSEP* TQuarnLogPara::FindNextSEP() const {
  if (TQuarnSEP* s = SEP()) return s;
  if (!FParas) return nullptr;
  for (int32_t i = Index() + 1; i < FParas->Count(); ++i) {
    TQuarnLogParaItem* it = FParas->Items(i);
    if (it->Type_() == alptPara)
      if (TQuarnSEP* s = it->AsPara()->SEP()) return s;
  }
  return nullptr;
}

TQuarnSEP* TQuarnLogPara::FindPrevSEP() const {
  if (TQuarnSEP* s = SEP()) return s;
  for (const TQuarnLogPara* p = Prevpara(); p; p = p->Prevpara())
    if (TQuarnSEP* s = p->SEP()) return s;
  return nullptr;
}

TQuarnGraphicObj* TQuarnLogPara::AddGraphic(TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return nullptr;
  auto& graphics = OwnRare().Graphics;
  if (!graphics) {
    TQuarnRootData* rd = RootData();
    graphics = std::make_unique<TQuarnGraphicObjList>(rd ? rd->Pictures() : nullptr,
                                                      rd ? rd->ShapeTypes() : nullptr);
    graphics->SetOwnsObjects(true);
  }
  graphics->Add(AGraphic);
  AGraphic->SetOwner(this);
  MakeDirty();
  return AGraphic;
}

TQuarnGraphicPicture* TQuarnLogPara::AddPicture(TQuarnPicture* APicture, bool ALeft) {
  auto* g = new TQuarnGraphicPicture(APicture);
  g->SetWrap(ALeft ? agow_ParaLeft : agow_ParaRight);
  AddGraphic(g);
  return g;
}

TQuarnGraphicPicture* TQuarnLogPara::AddPicture(const UString& AFilename, bool ALeft) {
  TQuarnPictures* pics = RootData() ? RootData()->Pictures() : nullptr;
  if (!pics) throw Exception("The document has no picture store");
  return AddPicture(pics->AddPicture(AFilename), ALeft);
}

TQuarnGraphicPicture* TQuarnLogPara::AddPicture(const UString& AFilename) {
  TQuarnGraphicPicture* g = AddPicture(AFilename, true);
  g->SetWrap(agowInFront);
  return g;
}

TQuarnGraphicShape* TQuarnLogPara::AddTextBox() {
  TQuarnShapeTypes* st = RootData() ? RootData()->ShapeTypes() : nullptr;
  // The shape is ours until the paragraph takes it: a document that refuses text boxes (a header,
  // a note) raises here, and the shape must not leak.
  auto shape = std::make_unique<TQuarnGraphicShape>(st ? st->AddIfNotHasTextBox() : nullptr);
  TQuarnGrTextBox* tb = shape->AddTextBox();
  if (TQuarnLogParaIterator* it = Iterator()) it->DoAddTextBox(this, tb, nullptr);
  TQuarnGraphicShape* result = shape.release();
  AddGraphic(result);
  return result;
}

void TQuarnLogPara::SnatchGraphic(TQuarnGraphicObj* AGraphic) {
  Rare* r = RareRecord();
  if (!r || !r->Graphics) return;
  r->Graphics->Snatch(AGraphic);
  if (r->Graphics->Empty()) r->Graphics.reset();
}

TQuarnParaFrame* TQuarnLogPara::AddFrame() {
  auto& frame = OwnRare().Frame;
  if (!frame) frame = std::make_unique<TQuarnParaFrame>();
  return frame.get();
}

// --- find ------------------------------------------------------------------------------------------

void TQuarnLogPara::BeginFindText(const UString& AText, int32_t ACharPos, TQuarnFindTextOptions AOptions) {
  auto& find = OwnRare().Find;
  find = std::make_unique<QuarnLogParaFindData>(this);
  find->SetFindCharPos(ACharPos);
  find->SetFindOptions(AOptions);
  bool mc = AOptions.Contains(aftoMatchCase);
  find->SetFindText(mc ? AText : UpperCase(AText));
  // The stored text, as typed: a match-case search finds what the document says, not the case
  // capitals or small capitals show it in.
  find->SetFindSrcText(mc ? GetStoredText() : UpperCase(GetStoredText()));
}

bool TQuarnLogPara::FindTextNext(int32_t& ACharPos) {
  QuarnLogParaFindData* find = Find();
  if (!find) return false;
  const UString& src = find->FindSrcText();
  const UString& what = find->FindText();
  int32_t start = find->FindCharPos();
  int32_t p = 0;
  if (!what.empty() && start >= 1 && start <= static_cast<int32_t>(src.size())) p = PosEx(what, src, start);
  if (p <= 0) {
    ACharPos = 0;
    find->SetFindCharPos(static_cast<int32_t>(src.size()));
    return false;
  }
  ACharPos = p;
  find->SetFindCharPos(p + static_cast<int32_t>(what.size()));
  return true;
}

void TQuarnLogPara::EndFindText() {
  if (Rare* r = RareRecord()) r->Find.reset();
}

void TQuarnLogPara::InvalidateFind() {
  QuarnLogParaFindData* find = Find();
  if (!find) return;
  bool mc = find->FindOptions().Contains(aftoMatchCase);
  find->SetFindSrcText(mc ? GetStoredText() : UpperCase(GetStoredText()));
}

// --- plain appends -----------------------------------------------------------------------------------

void TQuarnLogPara::AppendPlainText(const TQuarnCHPX* ACHPX, const UString& AText) {
  TQuarnCharRun* last = RunList().Last();
  bool given = ACHPX && ACHPX->Count() > 0;
  bool extend =
      last && last->IsTextKind() &&
      (given ? (last->CHPX() && last->CHPX()->Equal(ACHPX)) : (!last->CHPX() || last->CHPX()->Count() == 0));
  if (extend) {
    last->Append(AText);
  } else {
    TQuarnCharRun* r = RunList().Add(ACHPX);
    r->SetRawText(AText);
    DoInheritCHPX(r);
    if (ACHPX && ACHPX->Count() > 0) r->AddCHPX()->Merge(ACHPX);
  }
  if (TQuarnCharRun* l = RunList().Last()) {
    TQuarnCharRun* p = RunList().Prev(l);
    l->SetStartPos(p ? p->EndPos() : 1);
  }
  InvalidateFind();
}

void TQuarnLogPara::AppendPlainText(const UString& AText) {
  TQuarnCHPX* t = GetTempCHPX();
  AppendPlainText(t && t->Count() > 0 ? t : nullptr, AText);
}

void TQuarnLogPara::AppendTextUncond(const TQuarnCHPX* ACHPX, const UString& S) {
  RunList().Add(ACHPX)->SetRawText(S);
  InvalidateFind();
}

}  // namespace quarn
