/*
 * Keeps the lists of a document as a store of lists found by id, each a sequence of levels with
 * its own format, text, indents and character and paragraph properties. Levels are found or
 * created one at a time by id and level, or a whole list of a ready-made kind is built under a
 * fresh id and then added. A level draws its master records, indent step and picture store from
 * the store that owns its list, so the store must outlive it. Bullet pictures are counted by use,
 * one for each level that points at them.
 */
#include "model/props/numbering.h"

#include <algorithm>

#include "base/exception.h"
#include "model/graphics/pictures.h"

namespace quarn {

// Codes without a case here, negative ones included, count as decimal. The two parenthesis styles
// never result.
TQuarnNumberingStyleType QuarnNumberingStyleOfNfc(int32_t ANfc) {
  switch (ANfc) {
    case 1:
      return anstUpperRoman;
    case 2:
      return anstLowerRoman;
    case 3:
      return anstUpperLetter;
    case 4:
      return anstLowerLetter;
    case 23:
      return anstBullet;
    case 255:
      return anstNone;
    default:
      return anstDecimal;
  }
}

// Indexed directly by the style's enum value, so the order must follow TQuarnNumberingStyleType.
const std::array<const char16_t*, 9> QuarnNumberingStyleTypeName = {
    u"None",        u"Bullet",      u"Decimal",      u"Decimal Parenthesis",
    u"Lower Roman", u"Upper Roman", u"Lower Letter", u"Lower Letter Parenthesis",
    u"Upper Letter"};

const std::array<const char16_t*, 2> QuarnMultilevelListStyleName = {u"Digit-Letter", u"Digit-Digit"};

const std::array<TQuarnNumberingStyleType, 3> QuarnNumLevelStyleOrder_1_a_i = {anstDecimal, anstLowerLetter,
                                                                               anstLowerRoman};

namespace {
// The bullet of the ready-made bullet lists, in the symbol font's private-use range.
constexpr char16_t QuarnDefaultBulletChar = u'\uF06C';

// Level numbers in the text count from one: level index 0 is written "%1".
UString Placeholder(int32_t ALevelNumber) { return u"%" + IntToStr(ALevelNumber); }
}  // namespace

// --- TQuarnNumbering ----------------------------------------------------------------------------

TQuarnNumbering::TQuarnNumbering(TQuarnNumberings* AOwner, TQuarnNumberingsList* ANumList)
    : FOwner(AOwner),
      FNumList(ANumList),
      FCHPX(std::make_unique<TQuarnCHPX>(AOwner ? AOwner->CHP() : nullptr)),
      FPAPX(std::make_unique<TQuarnPAPX>(AOwner ? AOwner->PAP() : nullptr)) {}

// FPicture is a plain pointer, so the use held on it has to be given back by hand.
TQuarnNumbering::~TQuarnNumbering() {
  ReleasePicture();
  FCHPX.reset();
  FPAPX.reset();
}

// A level outside any list answers 0, which is also a valid list id.
int32_t TQuarnNumbering::GetId() const { return FNumList ? FNumList->Id() : 0; }

void TQuarnNumbering::SetIndents(double AIndentLeft, double AIndentHanging) {
  FPAPX->SetIndentLeft(AIndentLeft);
  FPAPX->SetIndentHanging(AIndentHanging);
}

void TQuarnNumbering::InitBullet(int32_t ALevel, const UString& ABulletText) {
  const double indent = FOwner ? FOwner->Indent() : 18.0;
  FAlign = oqptaLeft;
  FStyle = anstBullet;
  FText = ABulletText;
  FCHPX->SetFontName(u"Wingdings");
  FCHPX->SetSize(8);
  // With an indent of 18, level 0 gets a left indent of 36 and level 2 one of 72; the hanging part
  // is 18 at both.
  SetIndents(indent + (ALevel + 1) * indent, indent);
}

void TQuarnNumbering::InitNumbering(int32_t ALevel, TQuarnNumberingStyleType AStyle) {
  const double indent = FOwner ? FOwner->Indent() : 18.0;
  const int32_t n = ALevel + 1;
  FAlign = oqptaLeft;
  FStyle = AStyle;
  switch (AStyle) {
    case anstNone:
      FText.clear();
      break;
    case anstBullet:
      FText = UString(1, QuarnDefaultBulletChar);
      FCHPX->SetFontName(u"Wingdings");
      FCHPX->SetSize(8);
      break;
    case anstDecimalParen:
    case anstLowerLetterParen:
      FText = Placeholder(n) + u")";
      break;
    case anstLowerRoman:
    case anstUpperRoman:
      FText = Placeholder(n) + u".";
      // Right alignment lines up the full stops of numbers as unequal in width as "i." and
      // "viii.".
      FAlign = oqptaRight;
      break;
    default:
      FText = Placeholder(n) + u".";
      break;
  }
  SetIndents(indent + n * indent, indent);
}

void TQuarnNumbering::InitMultilevel(TQuarnMultilevelListStyle AStyle, int32_t ALevel) {
  const double indent = FOwner ? FOwner->Indent() : 18.0;
  const int32_t n = ALevel + 1;
  FAlign = oqptaLeft;
  if (AStyle == amls_1_a_i) {
    // The styles repeat every three levels, so level 4 is a lower letter again. The second
    // remainder keeps the index in range for a negative level: -1 gives 2.
    FStyle = QuarnNumLevelStyleOrder_1_a_i[static_cast<size_t>(((ALevel % 3) + 3) % 3)];
    FText = Placeholder(n) + u".";
    // One step less than the other ready-made lists: with an indent of 18, level 0 has a left
    // indent of 18, all of it hanging.
    SetIndents(indent + ALevel * indent, indent);
  } else {
    FStyle = anstDecimal;
    FText.clear();
    // Each level repeats the numbers above it: level index 2 gives "%1.%2.%3.".
    for (int32_t i = 1; i <= n; ++i) FText += Placeholder(i) + u".";
    SetIndents(indent + n * indent, indent);
  }
}

// Copies the formatting but not the level number or the owning list, so a level keeps its place.
// Null and the level itself are ignored.
void TQuarnNumbering::Assign(const TQuarnNumbering* ANumbering) {
  if (!ANumbering || ANumbering == this) return;
  FStyle = ANumbering->FStyle;
  FStyleEx = ANumbering->FStyleEx;
  FSuffix = ANumbering->FSuffix;
  FText = ANumbering->FText;
  FAlign = ANumbering->FAlign;
  FStartVal = ANumbering->FStartVal;
  FStartsAtZero = ANumbering->FStartsAtZero;
  FRestartAfter = ANumbering->FRestartAfter;
  FDigitWidth = ANumbering->FDigitWidth;
  FCHPX->Assign(ANumbering->FCHPX.get(), nullptr);
  FPAPX->Assign(ANumbering->FPAPX.get(), nullptr);
  TQuarnPicture* picture = ANumbering->FPicture;
  // A bullet picture of another store is copied into this store's bullet pictures, so the
  // level never points into a document that may go before it.
  if (picture && FOwner && FOwner->PictBullets() && picture->Owner() != FOwner->PictBullets())
    picture = FOwner->PictBullets()->AddIfNotHas(picture);
  if (picture)
    AddPicture(picture);
  else
    ReleasePicture();
}

// Setting the picture already held changes nothing, so a level never counts twice for it. With
// nullptr the current one is just given up.
void TQuarnNumbering::AddPicture(TQuarnPicture* APicture) {
  if (APicture == FPicture) return;
  if (APicture) APicture->Use();
  ReleasePicture();
  FPicture = APicture;
}

// The field is cleared before Release, so the level no longer points at the picture while it is
// being released. A second call does nothing.
void TQuarnNumbering::ReleasePicture() {
  TQuarnPicture* p = FPicture;
  FPicture = nullptr;
  if (p) p->Release();
}

void TQuarnNumbering::GetDebugList(TStringList& AList, UStringView AIndent) const {
  const UString indent(AIndent);
  const UString deeper = indent + u"  ";
  AList.Add(indent + u"Id:" + IntToStr(GetId()));
  AList.Add(indent + u"Level: " + IntToStr(FLevel));
  // The style and alignment index their name tables unchecked, so both must hold valid enum
  // values.
  AList.Add(indent + u"Style: " + QuarnNumberingStyleTypeName[FStyle]);
  AList.Add(indent + u"StyleEx: " + IntToStr(FStyleEx));
  AList.Add(indent + u"Suffix: " + IntToStr(FSuffix));
  AList.Add(indent + u"Text: " + FText);
  AList.Add(indent + u"Align: " + QuarnPapTextAlignName[FAlign]);
  AList.Add(indent + u"StartVal: " + IntToStr(FStartVal));
  AList.Add(indent + u"*** CHPX ***");
  FCHPX->GetDebugList(AList, deeper);
  AList.Add(indent + u"*** PAPX *** ");
  FPAPX->GetDebugList(AList, deeper);
  if (FPicture) AList.Add(indent + u"[Picture]");
}

// --- TQuarnNumberingsList -----------------------------------------------------------------------

TQuarnNumberingsList::~TQuarnNumberingsList() { Clear(); }

// The new level's number is the count before it is appended, which keeps number and position
// equal; Find relies on that.
TQuarnNumbering* TQuarnNumberingsList::Add() {
  auto* level = new TQuarnNumbering(FOwner, this);
  level->SetLevel(Count());
  ObjectList::Add(level);
  return level;
}

// Creates every level still lacking up to ALevel and returns the last one made, or nullptr when
// nothing had to be made. With levels 0 and 1 present, Add(3) makes 2 and 3 and returns 3, while
// Add(1) returns nullptr; callers must then look the level up.
TQuarnNumbering* TQuarnNumberingsList::Add(int32_t ALevel) {
  // Levels beyond the nine a list can hold come only from damaged files.
  ALevel = std::min(ALevel, QuarnMaxNumberingLevels - 1);
  TQuarnNumbering* last = nullptr;
  while (Count() <= ALevel) last = Add();
  return last;
}

// Clamps to the nine possible levels, not to Count(): -4 asks for level 0 and 12 for level 8. The
// list must already hold that level.
TQuarnNumbering* TQuarnNumberingsList::GetItems(int32_t AIndex) const {
  return Items(std::clamp(AIndex, 0, QuarnMaxNumberingLevels - 1));
}

// Answers 0 also for a list without an owner or not found in it, so 0 alone does not prove it is
// the first.
int32_t TQuarnNumberingsList::Index() const {
  int32_t i = FOwner ? FOwner->IndexOf(this) : -1;
  return i < 0 ? 0 : i;
}

// Levels already there are set up again in place, so pointers to them stay valid and fields
// InitBullet does not touch keep their values. Returns the top level.
TQuarnNumbering* TQuarnNumberingsList::MakeBullet(const UString& ABulletText) {
  for (int32_t l = 0; l < QuarnMaxNumberingLevels; ++l) {
    TQuarnNumbering* level = Count() > l ? Items(l) : Add();
    level->InitBullet(l, ABulletText);
  }
  return Items(0);
}

TQuarnNumbering* TQuarnNumberingsList::MakeNumbering(TQuarnNumberingStyleType AStyle) {
  for (int32_t l = 0; l < QuarnMaxNumberingLevels; ++l) {
    TQuarnNumbering* level = Count() > l ? Items(l) : Add();
    level->InitNumbering(l, AStyle);
  }
  return Items(0);
}

TQuarnNumbering* TQuarnNumberingsList::MakeMultilevel(TQuarnMultilevelListStyle AStyle) {
  for (int32_t l = 0; l < QuarnMaxNumberingLevels; ++l) {
    TQuarnNumbering* level = Count() > l ? Items(l) : Add();
    level->InitMultilevel(AStyle, l);
  }
  return Items(0);
}

// --- TQuarnNumberings ----------------------------------------------------------------------------

TQuarnNumberings::TQuarnNumberings()
    : FCHP(std::make_unique<TQuarnCHP>()),
      FPAP(std::make_unique<TQuarnPAP>()),
      FPictBullets(std::make_unique<TQuarnPictures>()) {}

TQuarnNumberings::~TQuarnNumberings() {
  // The levels (and the uses their bullets hold) go before the master records their lists
  // are made over and before the picture store.
  Clear();
  FPictBullets.reset();
}

// Does not look for a list with the same id; callers that need one list per id call FindList
// first, as Add does.
TQuarnNumberingsList* TQuarnNumberings::NewList(int32_t AId) {
  auto* list = new TQuarnNumberingsList(this, AId);
  ObjectList::Add(list);
  return list;
}

TQuarnNumberingsList* TQuarnNumberings::FindList(int32_t AId) const {
  for (TQuarnNumberingsList* l : *this)
    if (l->Id() == AId) return l;
  return nullptr;
}

// Returns nullptr when the level already exists, as the list's own Add does.
TQuarnNumbering* TQuarnNumberings::Add(int32_t AId, int32_t ALevel) {
  TQuarnNumberingsList* list = FindList(AId);
  if (!list) list = NewList(AId);
  return list->Add(ALevel);
}

// Works on list 0. A level that already exists is returned with its formatting untouched; only a
// newly made one becomes a bullet.
TQuarnNumbering* TQuarnNumberings::Add(int32_t ALevel) {
  TQuarnNumbering* level = Add(0, ALevel);
  if (!level) return Find(0, ALevel);
  // Read back from the level because ALevel may have been capped: asking an empty list for 12
  // returns level 8, whose left indent must be 8 * 18 + 36 = 180.
  const int32_t n = level->Level();
  level->SetStyle(anstBullet);
  level->SetAlign(oqptaLeft);
  level->SetText(UString(1, QuarnDefaultBulletChar));
  level->CHPX()->SetFontName(u"Wingdings");
  level->CHPX()->SetSize(8);
  level->PAPX()->SetIndentLeft(n * 18.0 + 36.0);
  level->PAPX()->SetIndentHanging(18.0);
  return level;
}

TQuarnNumbering* TQuarnNumberings::AddOrGet(int32_t ALevel) {
  if (TQuarnNumbering* level = Find(ALevel)) return level;
  return Add(ALevel);
}

namespace {
// Stops at the largest id, since adding one to it would overflow a signed integer.
int32_t IdAfter(int32_t AId) { return AId == INT32_MAX ? INT32_MAX : AId + 1; }
}  // namespace

// One more than the highest id, or 0 for an empty store: ids 1 and 7 give 8. The result is cached
// so that adding many lists does not scan the store each time.
int32_t TQuarnNumberings::NextListId() const {
  if (!FNextListIdKnown) {
    int32_t next = 0;
    for (TQuarnNumberingsList* l : *this)
      if (l->Id() >= next) next = IdAfter(l->Id());
    FNextListId = next;
    FNextListIdKnown = true;
  }
  return FNextListId;
}

// An added list can only raise the next id, so the cache is moved on: from 8, adding id 3 leaves 8
// and adding id 10 gives 11. Other changes may take away the highest id, so the next request
// counts afresh.
void TQuarnNumberings::Notify(TQuarnNumberingsList* AItem, TListNotification AAction) {
  if (AAction == lnAdded && FNextListIdKnown)
    FNextListId = std::max(FNextListId, IdAfter(AItem->Id()));
  else
    FNextListIdKnown = false;
}

// Changing an id sends no notification to the store, so the cached next id has to be dropped here.
void TQuarnNumberingsList::SetId(int32_t v) {
  FId = v;
  if (FOwner) FOwner->FNextListIdKnown = false;
}

TQuarnNumbering* TQuarnNumberings::AddNewBullet(const UString& ABulletText) {
  // The list is filled before the store sees it; should that throw, the list is freed and the
  // store stays as it was.
  auto list = std::make_unique<TQuarnNumberingsList>(this, NextListId());
  TQuarnNumbering* level = list->MakeBullet(ABulletText);
  // From here the store owns the list, and the level returned lives only as long as the list does.
  ObjectList::Add(list.release());
  return level;
}

TQuarnNumbering* TQuarnNumberings::AddNewNumbering(TQuarnNumberingStyleType AStyle) {
  auto list = std::make_unique<TQuarnNumberingsList>(this, NextListId());
  TQuarnNumbering* level = list->MakeNumbering(AStyle);
  ObjectList::Add(list.release());
  return level;
}

TQuarnNumbering* TQuarnNumberings::AddNewMultilevel(TQuarnMultilevelListStyle AStyle) {
  auto list = std::make_unique<TQuarnNumberingsList>(this, NextListId());
  TQuarnNumbering* level = list->MakeMultilevel(AStyle);
  ObjectList::Add(list.release());
  return level;
}

// Never creates anything: an unknown id or a level outside the list gives nullptr.
TQuarnNumbering* TQuarnNumberings::Find(int32_t AId, int32_t ALevel) const {
  TQuarnNumberingsList* list = FindList(AId);
  if (!list || ALevel < 0 || ALevel >= list->Count()) return nullptr;
  return list->Items(ALevel);
}

void TQuarnNumberings::Assign(const TQuarnNumberings* ANumberings) {
  if (!ANumberings || ANumberings == this) return;
  Clear();
  // The master records are overwritten in place, not replaced, because property lists made over
  // them hold their addresses.
  FCHP->Assign(ANumberings->FCHP.get());
  FPAP->Assign(ANumberings->FPAP.get());
  FIndent = ANumberings->FIndent;
  for (TQuarnNumberingsList* src : *ANumberings) {
    TQuarnNumberingsList* list = NewList(src->Id());
    for (TQuarnNumbering* srcLevel : *src) {
      TQuarnNumbering* level = list->Add(srcLevel->Level());
      // Add returns nullptr if an earlier, higher level already caused this one to be made: after
      // level 2 has filled in 1, a source level 1 is fetched here instead.
      if (!level) level = list->GetItems(srcLevel->Level());
      level->Assign(srcLevel);
    }
  }
}

}  // namespace quarn
