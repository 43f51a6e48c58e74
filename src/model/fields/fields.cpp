#include "model/fields/fields.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format_settings.h"
#include "base/number_utils.h"
#include "base/text_utils.h"

namespace quarn {

namespace {

UString FirstWord(UStringView s) {
  size_t sp = s.find(u' ');
  return UString(s.substr(0, sp));
}

}  // namespace

TQuarnSimpleFieldType QuarnSimpleFieldTypeOf(UStringView AWord) {
  static const struct {
    const char16_t* word;
    TQuarnSimpleFieldType type;
  } kNames[] = {
      {u"AUTHOR", asftAuthor},
      {u"AUTONUMLGL", asftAutonumLGL},
      {u"DATE", asftDate},
      {u"FILENAME", asftFilename},
      {u"MERGEFIELD", asftMergeField},
      {u"NUMPAGES", asftNumpages},
      {u"PAGE", asftPage},
      {u"REF", asftRef},
      {u"SAVEDATE", asftSaveDate},
  };
  UString up = UpperCase(AWord);
  for (const auto& n : kNames)
    if (up == n.word) return n.type;
  return asftUnknown;
}

TQuarnSimpleFieldType QuarnInstrFieldTypeOf(UStringView AInstr) {
  return QuarnSimpleFieldTypeOf(QuarnInstrFieldName(AInstr));
}

UString QuarnInstrFieldName(UStringView AInstr) {
  size_t a = 0;
  while (a < AInstr.size() && AInstr[a] == u' ') ++a;
  size_t b = a;
  while (b < AInstr.size() && AInstr[b] != u' ' && AInstr[b] != u'\\') ++b;
  return UpperCase(AInstr.substr(a, b - a));
}

UString QuarnInstrFirstArgument(UStringView AInstr) {
  TQuarnParameterList params;
  params.AssignField(AInstr);
  for (const TQuarnParameter* p : params)
    if (p->Param().empty()) return p->Value();
  return UString();
}

UString QuarnMergeFieldName(UStringView AInstr) {
  // Instructions read from files usually begin with a blank; the first word is the field type.
  UString t = Trim(AInstr);
  size_t sp = t.find(u' ');
  if (sp == UString::npos) return UString();
  UString rest = Trim(UStringView(t).substr(sp + 1));
  StripQuotes(rest);
  int32_t bs = CPosExclQuoted(u'\\', rest);
  if (bs > 0) rest = rest.substr(0, static_cast<size_t>(bs - 1));
  rest = Trim(rest);
  StripQuotes(rest);
  return rest;
}

// --- field results -----------------------------------------------------------------------------

namespace {

// The length of the run of AChar at APos of APicture (either case when ACase is false).
size_t RunLength(UStringView APicture, size_t APos, UChar AChar, bool ACase) {
  size_t k = APos;
  while (k < APicture.size() && (APicture[k] == AChar || (!ACase && (APicture[k] | 0x20) == (AChar | 0x20))))
    ++k;
  return k - APos;
}

UString Padded(int AValue, size_t ARun) {
  UString r = IntToStr(AValue);
  if (ARun >= 2 && r.size() < 2) r.insert(r.begin(), u'0');
  return r;
}

// The picture item that follows APos, skipping literal text; 0 when none does.
UChar NextItem(UStringView APicture, size_t APos) {
  for (size_t k = APos; k < APicture.size(); ++k) {
    const UChar c = APicture[k];
    if (c == u'\\') {
      ++k;
    } else if (c == u'\'') {
      size_t e = APicture.find(u'\'', k + 1);
      if (e == UStringView::npos) return 0;
      k = e;
    } else if ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') {
      return c;
    }
  }
  return 0;
}

}  // namespace

UString QuarnFieldDateText(UStringView APicture, TDateTime AWhen, const FormatSettings& AFs) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(AWhen, year, month, day);
  DecodeTime(AWhen, hour, minute, second, msec);
  const int weekDay = DayOfWeek(AWhen) - 1;
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  UString out;
  UChar last = 0;  // the last picture item written, lower-cased
  size_t i = 0;
  while (i < APicture.size()) {
    const UChar c = APicture[i];
    const UChar lower = (c >= u'A' && c <= u'Z') ? UChar(c | 0x20) : c;
    if (c == u'\'') {
      // Literal text; an apostrophe left open runs to the end of the picture.
      size_t e = APicture.find(u'\'', i + 1);
      if (e == UStringView::npos) e = APicture.size();
      out += APicture.substr(i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    if (c == u'\\') {
      if (i + 1 < APicture.size()) out += APicture[i + 1];
      i += 2;
      continue;
    }
    if ((lower == u'a') && i + 5 <= APicture.size() && SameText(APicture.substr(i, 5), u"am/pm")) {
      const UString& marker = hour < 12 ? AFs.TimeAMString : AFs.TimePMString;
      out += APicture[i] == u'a' ? LowerCase(marker) : marker;
      i += 5;
      continue;
    }
    size_t n = 0;
    if (c == u'M') {
      n = RunLength(APicture, i, c, true);
      out += n >= 4   ? AFs.LongMonthNames[size_t(month - 1)]
             : n == 3 ? AFs.ShortMonthNames[size_t(month - 1)]
                      : Padded(month, n);
    } else if (c == u'm') {
      n = RunLength(APicture, i, c, true);
      // Minutes; a picture that holds no time but writes the month in lower case (dd.mm.yyyy)
      // means the month.
      const bool minutes =
          last == u'h' || NextItem(APicture, i + n) == u's' || NextItem(APicture, i + n) == u'S';
      out += !minutes && n >= 4   ? AFs.LongMonthNames[size_t(month - 1)]
             : !minutes && n == 3 ? AFs.ShortMonthNames[size_t(month - 1)]
                                  : Padded(minutes ? minute : month, n);
      if (minutes) {
        last = u'm';
        i += n;
        continue;
      }
    } else if (lower == u'd') {
      n = RunLength(APicture, i, c, false);
      out += n >= 4   ? AFs.LongDayNames[size_t(weekDay)]
             : n == 3 ? AFs.ShortDayNames[size_t(weekDay)]
                      : Padded(day, n);
    } else if (lower == u'y') {
      n = RunLength(APicture, i, c, false);
      out += n >= 3 ? IntToStr(year) : Padded(year % 100, 2);
    } else if (c == u'h' || c == u'H') {
      n = RunLength(APicture, i, c, true);
      out += Padded(c == u'h' ? hour12 : hour, n);
    } else if (lower == u's') {
      n = RunLength(APicture, i, c, false);
      out += Padded(second, n);
    } else {
      out += c;
      ++i;
      continue;
    }
    last = lower;
    i += n;
  }
  return out;
}

UString QuarnFieldCaseFormat(const TQuarnParameterList& AParams, UString AText) {
  if (AParams.FindAsteriks(u"Upper")) return UpperCase(AText);
  if (AParams.FindAsteriks(u"Lower")) return LowerCase(AText);
  if (AParams.FindAsteriks(u"FirstCap") || AParams.FindAsteriks(u"Caps")) return TitleCase(AText);
  return AText;
}

bool QuarnFieldNumberText(const TQuarnParameterList& AParams, int32_t AValue, UString& AText) {
  for (const TQuarnParameter* p : AParams) {
    if (p->Param() != u"*" || p->Value().empty()) continue;
    const UString& v = p->Value();
    const bool upper = v[0] >= u'A' && v[0] <= u'Z';
    if (SameText(v, u"Arabic")) {
      AText = IntToStr(AValue);
    } else if (SameText(v, u"Roman")) {
      if (AValue < 1 || AValue > 3999) return false;
      AText = upper ? IntToRoman(AValue) : LowerCase(IntToRoman(AValue));
    } else if (SameText(v, u"Alphabetic")) {
      if (AValue < 1 || AValue > 26 * 100) return false;
      AText = StringOfChar(char16_t((upper ? u'A' : u'a') + (AValue - 1) % 26), (AValue - 1) / 26 + 1);
    } else if (SameText(v, u"Ordinal")) {
      const int32_t tens = AValue % 100, units = AValue % 10;
      const char16_t* suffix = tens >= 11 && tens <= 13 ? u"th"
                               : units == 1             ? u"st"
                               : units == 2             ? u"nd"
                               : units == 3             ? u"rd"
                                                        : u"th";
      AText = IntToStr(AValue) + suffix;
    } else {
      continue;
    }
    return true;
  }
  return false;
}

// --- hyperlinks -------------------------------------------------------------------------------

TQuarnHyperlink* TQuarnHyperlinks::Add(const UString& AAddress, TQuarnHyperlinkType ALinkType) {
  auto* h = new TQuarnHyperlink(ALinkType, AAddress);
  ObjectList::Add(h);
  return h;
}

void TQuarnHyperlinks::Add(const TStringList& AList) {
  for (int32_t i = 0; i < AList.Count(); ++i) {
    const UString& line = AList.Strings(i);
    size_t semi = line.find(u';');
    TQuarnHyperlink* h = Add(semi == UString::npos ? line : line.substr(semi + 1), ahtURL);
    if (semi != UString::npos) h->SetId(line.substr(0, semi));
  }
}

TQuarnHyperlink* TQuarnHyperlinks::AddUniqueBookmark(const UString& AAnchor) {
  if (TQuarnHyperlink* h = FindByAddress(AAnchor)) return h;
  return Add(AAnchor, ahtBookmark);
}

TQuarnHyperlink* TQuarnHyperlinks::FindByAddress(UStringView AAddress) const {
  for (TQuarnHyperlink* h : *this)
    if (h->Address() == AAddress) return h;
  return nullptr;
}

TQuarnHyperlink* TQuarnHyperlinks::FindById(UStringView AId) const {
  for (TQuarnHyperlink* h : *this)
    if (h->Id() == AId) return h;
  return nullptr;
}

// --- simple fields ----------------------------------------------------------------------------

TQuarnSimpleField::TQuarnSimpleField(const UString& AInstr, TQuarnSimpleFieldType AType) : FType(AType) {
  FParams.SetParamStart1(u" ");
  FParams.SetParamStart2(u"\\");
  SetInstrText(Trim(AInstr));
  if (FType == asftMergeField) FName = QuarnMergeFieldName(FInstrText);
}

void TQuarnSimpleField::SetInstrText(const UString& AText) {
  FInstrText = AText;
  FParams.Clear();
  FParams.AssignField(FInstrText);
}

void TQuarnSimpleField::Assign(const TQuarnSimpleField& AField) {
  FType = AField.FType;
  FInstrText = AField.FInstrText;
  FLocked = AField.FLocked;
  FName = AField.FName;
}

UString TQuarnSimpleField::AsText() const {
  switch (FType) {
    case asftUnknown:
      return FInstrText;
    case asftDate:
      return DateToStr(Date(), DefaultFormatSettings());
    case asftRef:
      return u"<<REF>>";
    default:
      return UString();
  }
}

TQuarnFormulaField::TQuarnFormulaField(const UString& AInstr) : TQuarnSimpleField(AInstr, asftFormula) {
  UString t = Trim(AInstr);
  size_t p = t.find(u"\\#");
  if (p != UString::npos && p >= 1) {
    FFormula = Trim(UStringView(t).substr(0, p));
    FMask = Trim(UStringView(t).substr(p + 2));
    StripQuotes(FMask);
  } else {
    FFormula = t;
  }
}

void TQuarnFormulaField::SetFormula(const UString& v) {
  FPtgs.clear();
  FFormula = v;
}

std::unique_ptr<TQuarnSimpleField> CreateSimpleField(const UString& AInstr) {
  UString t = Trim(AInstr);
  if (!t.empty() && t[0] == u'=') return std::make_unique<TQuarnFormulaField>(AInstr);
  return std::make_unique<TQuarnSimpleField>(AInstr, QuarnSimpleFieldTypeOf(FirstWord(t)));
}

// --- complex fields ---------------------------------------------------------------------------

UString TQuarnComplexFieldList::Text() const {
  // Until an entry is chosen the field stands at its default one.
  const int32_t shown = FResult >= 0 ? FResult : FDefault;
  if (shown >= 0 && shown < FValues.Count()) return FValues.Strings(shown);
  return UString();
}

TQuarnComplexField::TQuarnComplexField(std::unique_ptr<TQuarnFieldSelection> ASelection)
    : FSelection(std::move(ASelection)) {}

TQuarnComplexField::~TQuarnComplexField() { SetType(acftUnknown); }

void TQuarnComplexField::SetType(TQuarnComplexFieldType AType) {
  if (AType == FType) return;
  FText.reset();
  FCheckBox.reset();
  FList.reset();
  FType = AType;
  switch (AType) {
    case acftFormText:
      FText = std::make_unique<TQuarnComplexFieldText>();
      FInstrText = u" FORMTEXT ";
      break;
    case acftFormCheckBox:
      FCheckBox = std::make_unique<TQuarnComplexFieldCheckBox>();
      FInstrText = u" FORMCHECKBOX ";
      break;
    case acftFormList:
      FList = std::make_unique<TQuarnComplexFieldList>();
      FInstrText = u" FORMDROPDOWN ";
      break;
    default:
      break;
  }
}

TQuarnComplexFieldData TQuarnComplexField::Data() const {
  return {FText.get(), FCheckBox.get(), FList.get()};
}

std::unique_ptr<TQuarnFieldSelection> TQuarnComplexField::SetSelection(
    std::unique_ptr<TQuarnFieldSelection> ASel) {
  std::swap(FSelection, ASel);
  return ASel;
}

void TQuarnComplexField::SetInstrText(const UString& AText) {
  FInstrText = AText;
  UString t = Trim(AText);
  UString word = UpperCase(FirstWord(t));
  if (word == u"MERGEFIELD") {
    SetType(acftMergeField);
    FName = QuarnMergeFieldName(t);
  } else if (word == u"HYPERLINK") {
    SetType(acftHyperlink);
    FName = t.size() > word.size() ? t.substr(word.size() + 1) : UString();
  }
}

TQuarnComplexFieldText* TQuarnComplexField::AsText() const {
  if (FType != acftFormText) throw Exception("Field is not text");
  return FText.get();
}

TQuarnComplexFieldCheckBox* TQuarnComplexField::AsCheckBox() const {
  if (FType != acftFormCheckBox) throw Exception("Field is not check box");
  return FCheckBox.get();
}

TQuarnComplexFieldList* TQuarnComplexField::AsComboBox() const {
  if (FType != acftFormList) throw Exception("Field is not combo box");
  return FList.get();
}

UString TQuarnComplexField::PlainText() const { return FSelection ? FSelection->GetPlainText() : UString(); }

void TQuarnComplexField::SetPlainText(const UString& AText) {
  if (FSelection) FSelection->SetPlainText(AText);
}

bool TQuarnComplexField::CanBeSimpleField() const {
  return !FText && !FCheckBox && !FList && !FCalcOnExit && FEnabled && FEntryMacro.empty() &&
         FExitMacro.empty() && FHelpText.empty() && FStatusText.empty() && FSelection &&
         FSelection->SamePara() && !(!FInstrText.empty() && FInstrText[0] == u' ');
}

void TQuarnComplexFields::Add(TQuarnComplexField* AField) { FItems.emplace_back(AField->Name(), AField); }

TQuarnComplexField* TQuarnComplexFields::Find(UStringView AName) const {
  for (const auto& e : FItems)
    if (SameText(e.first, AName)) return e.second;
  return nullptr;
}

TQuarnComplexField* TQuarnComplexFields::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)].second;
}

// --- markup -----------------------------------------------------------------------------------

std::unique_ptr<TQuarnFieldSelection> TQuarnMarkup::_SetSelection(
    std::unique_ptr<TQuarnFieldSelection> ASel) {
  std::swap(FSelection, ASel);
  return ASel;
}

UString TQuarnMarkup::PlainText() const { return FSelection ? FSelection->GetPlainText() : UString(); }

void TQuarnMarkup::SetPlainText(const UString& AText) {
  if (FSelection) FSelection->SetPlainText(AText);
}

bool TQuarnMarkup::IsRange() const { return FSelection && FSelection->IsRange(); }

TQuarnComment::TQuarnComment(std::unique_ptr<TQuarnFieldSelection> ASelection)
    : TQuarnMarkup(std::move(ASelection)), FDateTime(Now()) {}

TQuarnComment::~TQuarnComment() {
  // The list does not own its comments: one freed by its marker run must not stay entered.
  if (FOwner) FOwner->Extract(this);
}

TQuarnComments::~TQuarnComments() {
  for (TQuarnComment* c : *this) c->FOwner = nullptr;
}

int32_t TQuarnComments::Add(TQuarnComment* AComment) { return ObjectList::Add(AComment); }

void TQuarnComments::Notify(TQuarnComment* AItem, TListNotification AAction) {
  AItem->FOwner = AAction == lnAdded ? this : nullptr;
}

TQuarnBookmark::TQuarnBookmark(TQuarnBookmarks* AOwner, std::unique_ptr<TQuarnFieldSelection> ASelection)
    : TQuarnMarkup(std::move(ASelection)), FOwner(AOwner) {}

TQuarnBookmark::~TQuarnBookmark() {
  if (FOwner) FOwner->RemoveEntry(this);
}

TQuarnBookmarks::~TQuarnBookmarks() {
  std::vector<Entry> items;
  items.swap(FItems);
  FIndex.clear();
  for (auto& e : items) {
    if (!e.Bookmark) continue;
    e.Bookmark->FOwner = nullptr;
    delete e.Bookmark;
  }
}

TQuarnBookmark* TQuarnBookmarks::Add(const UString& AName, std::unique_ptr<TQuarnFieldSelection> ASelection) {
  auto* b = new TQuarnBookmark(this, std::move(ASelection));
  b->FName = AName;
  UString key = LowerCase(AName);
  b->FSlot = FItems.size();
  FItems.push_back({key, b});
  FIndex[std::move(key)].insert(b);
  return b;
}

TQuarnBookmark* TQuarnBookmarks::Find(UStringView AName) const {
  // The first entry under the name, in list order: the earliest slot among its duplicates.
  auto it = FIndex.find(LowerCase(AName));
  return it == FIndex.end() || it->second.empty() ? nullptr : *it->second.begin();
}

bool TQuarnBookmarks::Delete(UStringView AName) {
  TQuarnBookmark* b = Find(AName);
  if (!b) return false;
  delete b;  // removes its own entry
  return true;
}

void TQuarnBookmarks::RemoveEntry(TQuarnBookmark* ABookmark) {
  // Removal is by identity: a duplicate name entered earlier keeps its own entry.
  const size_t slot = ABookmark->FSlot;
  if (slot >= FItems.size() || FItems[slot].Bookmark != ABookmark) return;
  if (auto h = FIndex.find(FItems[slot].Key); h != FIndex.end()) {
    h->second.erase(ABookmark);
    if (h->second.empty()) FIndex.erase(h);
  }
  FItems[slot].Bookmark = nullptr;
  FItems[slot].Key.clear();
  ++FHoles;
  // Closing up when half the list is empty keeps the memory bounded and the cost amortised.
  if (FHoles > FItems.size() / 2) Compact();
}

void TQuarnBookmarks::Compact() const {
  if (FHoles == 0) return;
  size_t to = 0;
  for (size_t from = 0; from < FItems.size(); ++from) {
    if (!FItems[from].Bookmark) continue;
    if (to != from) FItems[to] = std::move(FItems[from]);
    FItems[to].Bookmark->FSlot = to;
    ++to;
  }
  FItems.resize(to);
  FHoles = 0;
}

void TQuarnBookmarks::CopyToList(TStringList& AList) const {
  for (const auto& e : FItems)
    if (e.Bookmark) AList.AddObject(e.Bookmark->Name(), e.Bookmark);
}

void TQuarnBookmarks::Reindex() {
  Compact();
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i].Bookmark->SetTempId(static_cast<int32_t>(i));
}

TQuarnBookmark* TQuarnBookmarks::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  Compact();
  return FItems[static_cast<size_t>(AIndex)].Bookmark;
}

void TQuarnBookmarks::Clear() {
  // Bookmarks that leave the index are no longer freed by it, nor do they report back to it.
  for (auto& e : FItems)
    if (e.Bookmark) e.Bookmark->FOwner = nullptr;
  FItems.clear();
  FHoles = 0;
  FIndex.clear();
}

TQuarnPermission::TQuarnPermission(TQuarnPermissions* AOwner, const UString& AId,
                                   std::unique_ptr<TQuarnFieldSelection> ASelection)
    : TQuarnMarkup(std::move(ASelection)), FOwner(AOwner), FId(AId) {}

TQuarnPermission::~TQuarnPermission() {
  if (!FOwner) return;
  auto& items = FOwner->FItems;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

TQuarnPermissions::~TQuarnPermissions() {
  for (TQuarnPermission* p : FItems) p->FOwner = nullptr;
}

TQuarnPermission* TQuarnPermissions::Add(const UString& AId,
                                         std::unique_ptr<TQuarnFieldSelection> ASelection) {
  auto* p = new TQuarnPermission(this, AId, std::move(ASelection));
  FItems.push_back(p);
  return p;
}

TQuarnPermission* TQuarnPermissions::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

void TQuarnPermissions::Clear() {
  for (TQuarnPermission* p : FItems) p->FOwner = nullptr;
  FItems.clear();
}

}  // namespace quarn
