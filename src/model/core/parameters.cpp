#include "base/char_pos.h"
#include "base/text_utils.h"
#include "model/core/parameters.h"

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
  // Items between commas, scanned in one pass; a trailing comma adds no empty item.
  FItems.clear();
  size_t start = 0;
  while (start < AText.size()) {
    size_t comma = AText.find(u',', start);
    size_t end = comma == UStringView::npos ? AText.size() : comma;
    UStringView item = AText.substr(start, end - start);
    FItems.push_back(item.empty() ? QuarnIntegerListEmpty : StrToIntDef(item, 0));
    if (comma == UStringView::npos) break;
    start = comma + 1;
  }
}

// --- parameter list ----------------------------------------------------------------------------

namespace {
// Quotes that enclose a value delimit it and are not part of it, as in the instructions other
// producers write (\@ "dd MMMM yyyy"). A quote that belongs to the value is escaped with a
// backslash inside the delimiters, so a formula value can hold a text constant:
// \* underline: "\"wavy\"" gives "wavy". Other backslashes (paths) are kept as written.
UString UnquoteValue(const UString& AValue) {
  if (AValue.size() < 2 || (AValue.front() != u'"' && AValue.front() != u'\'') ||
      AValue.back() != AValue.front())
    return AValue;
  const UChar quote = AValue.front();
  const size_t end = AValue.size() - 1;
  UString r;
  r.reserve(end);
  for (size_t i = 1; i < end; ++i) {
    if (AValue[i] == u'\\' && i + 1 < end) {
      // A doubled backslash stays as written (and escapes nothing after it); a backslash before
      // the delimiting quote gives the quote alone.
      if (AValue[i + 1] == quote) {
        r += quote;
        ++i;
        continue;
      }
      if (AValue[i + 1] == u'\\') {
        r += AValue[i];
        r += AValue[++i];
        continue;
      }
    }
    r += AValue[i];
  }
  return r;
}
}  // namespace

TQuarnParameter* TQuarnParameterList::Add(const UString& AParam, const UString& AValue) {
  UString value = UnquoteValue(AValue);
  auto* p = new TQuarnParameter(AParam, value);
  ObjectList<TQuarnParameter>::Add(p);
  return p;
}

namespace {
bool IsTrimmed(UChar c) { return c <= u' '; }
}  // namespace

void TQuarnParameterList::Assign(UStringView AText) {
  UString text = Trim(Trim(AText));
  StripQuotes(text);
  // The remaining text is the window [b, e) of text; the scan moves b forward only, and the next
  // occurrence of the second marker is remembered, so long inputs parse in linear time.
  const UStringView all(text);
  size_t b = 0, e = all.size();
  size_t next2 = FParamStart2.empty() ? UStringView::npos : all.find(FParamStart2);
  while (b < e) {
    if (next2 != UStringView::npos && next2 < b) next2 = all.find(FParamStart2, b);
    bool useSecond = next2 != UStringView::npos && next2 + FParamStart2.size() <= e;
    const UString& marker = useSecond ? FParamStart2 : FParamStart1;
    size_t p = marker.empty() ? UStringView::npos : (useSecond ? next2 : all.find(marker, b));
    if (p == UStringView::npos || p + marker.size() > e) break;
    b = p + marker.size();
    size_t q = all.find(marker, b);
    UStringView item;
    if (q != UStringView::npos && q + marker.size() <= e) {
      item = all.substr(b, q - b);
      b = q;
      while (b < e && IsTrimmed(all[b])) ++b;
      while (e > b && IsTrimmed(all[e - 1])) --e;
    } else {
      item = all.substr(b, e - b);
      b = e;
    }
    size_t sep = FValueSep.empty() ? UStringView::npos : item.find(FValueSep);
    if (sep == UStringView::npos || sep < 1) continue;
    UString name = Trim(item.substr(0, sep));
    if (name.empty()) continue;
    Add(name, Trim(item.substr(sep + FValueSep.size())));
  }
}

void TQuarnParameterList::AssignField(UStringView AText) {
  UString t = Trim(AText);
  // The field name ends at a blank or at a switch written against it (DATE\@ "d").
  size_t nameEnd = 0;
  while (nameEnd < t.size() && t[nameEnd] != u' ' && t[nameEnd] != u'\\') ++nameEnd;
  t.erase(0, nameEnd);
  // Words at blanks outside quotes, in one pass. A quote is closed only by its own character: a
  // date or number picture in double quotes holds literal text between apostrophes.
  std::vector<UString> words;
  UChar quote = 0;
  size_t start = 0;
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size()) {
      UChar c = t[i];
      // Inside quotes an escaped quote (or backslash) is part of the word and closes nothing.
      if (quote && c == u'\\' && i + 1 < t.size() &&
          (t[i + 1] == u'"' || t[i + 1] == u'\'' || t[i + 1] == u'\\')) {
        ++i;
        continue;
      }
      if (c == u'"' || c == u'\'') {
        if (!quote) {
          quote = c;
        } else if (c == quote) {
          quote = 0;
          // A switch may follow a closing quote with no blank between ("dddd"\* Upper).
          if (i + 1 < t.size() && t[i + 1] == u'\\') {
            words.push_back(t.substr(start, i + 1 - start));
            start = i + 1;
            continue;
          }
        }
      }
      if (quote || c != u' ') continue;
    }
    if (i > start) words.push_back(t.substr(start, i - start));
    start = i + 1;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const UString& w = words[i];
    if (w.size() >= 2 && w[0] == u'\\') {
      // The picture and format switches take an argument, written after a blank or against the
      // switch (\@"dddd").
      if (w[1] == u'@' || w[1] == u'*' || w[1] == u'#') {
        UString value = w.size() > 2 ? w.substr(2) : i + 1 < words.size() ? words[++i] : UString();
        Add(w.substr(1, 1), value);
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
