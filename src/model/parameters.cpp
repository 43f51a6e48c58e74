#include "model/parameters.h"

#include "model/quarn_utils.h"

namespace quarn {

// --- integer list ------------------------------------------------------------------------------

void TQuarnIntegerList::Assign(const TQuarnIntegerList& AList) {
  if (&AList == this) return;
  FItems = AList.FItems;
}

void TQuarnIntegerList::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

int32_t TQuarnIntegerList::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[size_t(AIndex)];
}

void TQuarnIntegerList::SetItems(int32_t AIndex, int32_t AValue) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  FItems[size_t(AIndex)] = AValue;
}

void TQuarnIntegerList::SetMinSize(int32_t ASize, int32_t AValue) {
  while (Count() < ASize) FItems.push_back(AValue);
}

UString TQuarnIntegerList::AsString() const {
  UString r;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i > 0) r += u',';
    r += IntToStr(FItems[i]);
  }
  return r;
}

void TQuarnIntegerList::SetAsString(UStringView AText) {
  FItems.clear();
  UString t(AText);
  while (!t.empty()) {
    UString item = SplitAtChar(u',', t);
    FItems.push_back(item.empty() ? QuarnIntegerListEmpty : StrToIntDef(item, 0));
  }
}

// --- parameter list ----------------------------------------------------------------------------

TQuarnParameter* TQuarnParameterList::Add(const UString& AParam, const UString& AValue) {
  UString value = AValue;
  StripQuotes(value);
  auto* p = new TQuarnParameter(AParam, value);
  ObjectList<TQuarnParameter>::Add(p);
  return p;
}

void TQuarnParameterList::Assign(UStringView AText) {
  UString t = Trim(Trim(AText));
  StripQuotes(t);
  while (!t.empty()) {
    const UString& marker = (!FParamStart2.empty() && Pos(FParamStart2, t) > 0) ? FParamStart2 : FParamStart1;
    int32_t p = marker.empty() ? 0 : Pos(marker, t);
    if (p == 0) break;
    t = Copy(t, p + static_cast<int32_t>(marker.size()));
    UString item;
    int32_t q = Pos(marker, t);
    if (q > 0) {
      item = Copy(t, 1, q - 1);
      t = Trim(Copy(t, q));
    } else {
      item = std::move(t);
      t.clear();
    }
    int32_t sep = FValueSep.empty() ? 0 : Pos(FValueSep, item);
    if (sep < 2) continue;
    UString name = Trim(Copy(item, 1, sep - 1));
    if (name.empty()) continue;
    Add(name, Trim(Copy(item, sep + static_cast<int32_t>(FValueSep.size()))));
  }
}

void TQuarnParameterList::AssignField(UStringView AText) {
  UString t = Trim(AText);
  SplitAtChar(u' ', t);  // the field name
  std::vector<UString> words;
  while (!t.empty()) {
    UString w = SplitAtCharExclQuoted(u' ', t);
    if (!w.empty()) words.push_back(std::move(w));
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const UString& w = words[i];
    if (w.size() >= 2 && w[0] == u'\\') {
      if (w[1] == u'@' || w[1] == u'*') {
        UString value = i + 1 < words.size() ? words[++i] : UString();
        Add(w.substr(1), value);
      }
      // Any other switch is dropped; its argument is read as a positional word next.
      continue;
    }
    Add(UString(), w);
  }
}

bool TQuarnParameterList::Find(UStringView AParam, UString& AValue) const {
  for (TQuarnParameter* p : *this) {
    if (SameText(p->Param(), AParam)) {
      AValue = LowerCase(p->Value());
      return true;
    }
  }
  AValue.clear();
  return false;
}

bool TQuarnParameterList::FindAsteriks(UStringView AValue) const {
  for (TQuarnParameter* p : *this)
    if (p->Param() == u"*" && SameText(p->Value(), AValue)) return true;
  return false;
}

}  // namespace quarn
