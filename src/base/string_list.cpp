#include "base/string_list.h"

#include <algorithm>
#include <utility>

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

namespace {

// A stable bottom-up merge sort of `items` by `less`. Unlike std::sort it stays inside the
// range even when a caller's comparison is inconsistent.
template <class T, class Less>
void MergeSort(std::vector<T>& items, Less less) {
  size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buf(n);
  std::vector<T>* from = &items;
  std::vector<T>* to = &buf;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t a = lo, b = mid, k = lo;
      while (a < mid && b < hi)
        (*to)[k++] = less((*from)[b], (*from)[a]) ? std::move((*from)[b++]) : std::move((*from)[a++]);
      while (a < mid) (*to)[k++] = std::move((*from)[a++]);
      while (b < hi) (*to)[k++] = std::move((*from)[b++]);
    }
    std::swap(from, to);
  }
  if (from != &items) items = std::move(*from);
}

}  // namespace

TStringList::TStringList(const TStringList& other)
    : FItems(other.FItems),
      FSorted(other.FSorted),
      FCaseSensitive(other.FCaseSensitive),
      FDuplicates(other.FDuplicates),
      FNameValueSeparator(other.FNameValueSeparator),
      FLineBreak(other.FLineBreak) {}

TStringList& TStringList::operator=(const TStringList& other) {
  if (this == &other) return *this;
  Assign(other);
  OnFreeObject = nullptr;
  return *this;
}

TStringList::TStringList(TStringList&& other) noexcept
    : OnFreeObject(std::move(other.OnFreeObject)),
      FItems(std::move(other.FItems)),
      FSorted(other.FSorted),
      FCaseSensitive(other.FCaseSensitive),
      FDuplicates(other.FDuplicates),
      FNameValueSeparator(other.FNameValueSeparator),
      FLineBreak(std::move(other.FLineBreak)) {
  other.FItems.clear();
  other.OnFreeObject = nullptr;
}

TStringList& TStringList::operator=(TStringList&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  FItems = std::move(other.FItems);
  other.FItems.clear();
  OnFreeObject = std::move(other.OnFreeObject);
  other.OnFreeObject = nullptr;
  FSorted = other.FSorted;
  FCaseSensitive = other.FCaseSensitive;
  FDuplicates = other.FDuplicates;
  FNameValueSeparator = other.FNameValueSeparator;
  FLineBreak = std::move(other.FLineBreak);
  return *this;
}

TStringList::~TStringList() { Clear(); }

void TStringList::CheckIndex(int32_t i) const {
  if (i < 0 || i >= Count()) ThrowListIndexError(i);
}

void TStringList::CheckUnsorted() const {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
}

void TStringList::FreeObject(void* obj) {
  if (obj && OnFreeObject) OnFreeObject(obj);
}

const UString& TStringList::Strings(int32_t i) const {
  CheckIndex(i);
  return FItems[static_cast<size_t>(i)].Str;
}

void TStringList::SetStrings(int32_t i, const UString& s) {
  CheckUnsorted();
  CheckIndex(i);
  FItems[static_cast<size_t>(i)].Str = s;
}

void* TStringList::Objects(int32_t i) const {
  CheckIndex(i);
  return FItems[static_cast<size_t>(i)].Obj;
}

void TStringList::SetObjects(int32_t i, void* obj) {
  CheckIndex(i);
  FItems[static_cast<size_t>(i)].Obj = obj;
}

int TStringList::CompareStrings(UStringView a, UStringView b) const {
  return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

int32_t TStringList::Add(const UString& s) { return AddObject(s, nullptr); }

int32_t TStringList::AddObject(const UString& s, void* obj) {
  if (!FSorted) {
    FItems.push_back(Item{s, obj});
    return Count() - 1;
  }
  int32_t index;
  if (Find(s, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
    // Equal lines keep the order they were added in.
    while (index < Count() && CompareStrings(FItems[static_cast<size_t>(index)].Str, s) == 0) ++index;
  }
  FItems.insert(FItems.begin() + index, Item{s, obj});
  return index;
}

void TStringList::Insert(int32_t i, const UString& s) { InsertObject(i, s, nullptr); }

void TStringList::InsertObject(int32_t i, const UString& s, void* obj) {
  CheckUnsorted();
  if (i < 0 || i > Count()) ThrowListIndexError(i);
  FItems.insert(FItems.begin() + i, Item{s, obj});
}

void TStringList::Delete(int32_t i) {
  CheckIndex(i);
  void* obj = FItems[static_cast<size_t>(i)].Obj;
  FItems.erase(FItems.begin() + i);
  FreeObject(obj);
}

void TStringList::Clear() {
  std::vector<Item> items;
  items.swap(FItems);
  for (Item& it : items) FreeObject(it.Obj);
}

void TStringList::Exchange(int32_t a, int32_t b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

void TStringList::Move(int32_t cur, int32_t to) {
  CheckIndex(cur);
  CheckIndex(to);
  if (cur == to) return;
  CheckUnsorted();
  Item it = std::move(FItems[static_cast<size_t>(cur)]);
  FItems.erase(FItems.begin() + cur);
  FItems.insert(FItems.begin() + to, std::move(it));
}

void TStringList::AddStrings(const TStringList& other) {
  if (&other == this) {
    TStringList copy(other);
    AddStrings(copy);
    return;
  }
  // Room for all at once, still growing geometrically so that many small additions stay linear.
  const size_t needed = FItems.size() + other.FItems.size();
  if (needed > FItems.capacity()) FItems.reserve(std::max(needed, 2 * FItems.capacity()));
  for (const Item& it : other.FItems) AddObject(it.Str, it.Obj);
}

void TStringList::SetCapacity(int32_t ACapacity) {
  if (ACapacity < Count()) throw EListError(Format("List capacity out of bounds (%d)", ACapacity));
  FItems.reserve(static_cast<size_t>(ACapacity));
}

void TStringList::Assign(const TStringList& other) {
  if (&other == this) return;
  Clear();
  FItems = other.FItems;
  FSorted = other.FSorted;
  FCaseSensitive = other.FCaseSensitive;
  FDuplicates = other.FDuplicates;
  FNameValueSeparator = other.FNameValueSeparator;
  FLineBreak = other.FLineBreak;
}

int32_t TStringList::IndexOf(UStringView s) const {
  int32_t index;
  if (FSorted) return Find(s, index) ? index : -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[static_cast<size_t>(i)].Str, s) == 0) return i;
  return -1;
}

int32_t TStringList::IndexOfObject(const void* obj) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Obj == obj) return i;
  return -1;
}

bool TStringList::Find(UStringView s, int32_t& index) const {
  if (!FSorted) {
    int32_t i = IndexOf(s);
    index = i >= 0 ? i : Count();
    return i >= 0;
  }
  // The first line not less than s.
  int32_t lo = 0, hi = Count();
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (CompareStrings(FItems[static_cast<size_t>(mid)].Str, s) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].Str, s) == 0;
}

UString TStringList::Names(int32_t i) const {
  const UString& s = Strings(i);
  size_t p = s.find(FNameValueSeparator);
  return p == UString::npos ? UString() : s.substr(0, p);
}

UString TStringList::ValueFromIndex(int32_t i) const {
  const UString& s = Strings(i);
  size_t p = s.find(FNameValueSeparator);
  return p == UString::npos ? UString() : s.substr(p + 1);
}

int32_t TStringList::IndexOfName(UStringView name) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const UString& s = FItems[static_cast<size_t>(i)].Str;
    size_t p = s.find(FNameValueSeparator);
    if (p != UString::npos && CompareStrings(UStringView(s).substr(0, p), name) == 0) return i;
  }
  return -1;
}

UString TStringList::Values(UStringView name) const {
  int32_t i = IndexOfName(name);
  return i >= 0 ? ValueFromIndex(i) : UString();
}

void TStringList::SetValues(UStringView name, const UString& value) {
  int32_t i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  UString line = UString(name) + FNameValueSeparator + value;
  if (i < 0) {
    Add(line);
  } else if (FSorted) {
    // The line's place in the order may change with its value.
    void* obj = FItems[static_cast<size_t>(i)].Obj;
    FItems.erase(FItems.begin() + i);
    AddObject(line, obj);
  } else {
    FItems[static_cast<size_t>(i)].Str = line;
  }
}

UString TStringList::Text() const {
  UString out;
  for (const Item& it : FItems) {
    out += it.Str;
    out += FLineBreak;
  }
  return out;
}

void TStringList::SortAfterBulkAdd() {
  if (!FSorted) return;
  Sort();
  if (FDuplicates == dupAccept) return;
  std::vector<Item> kept;
  kept.reserve(FItems.size());
  for (Item& it : FItems) {
    if (!kept.empty() && CompareStrings(kept.back().Str, it.Str) == 0) {
      if (FDuplicates == dupError) {
        FItems.swap(kept);
        throw EListError("String list does not allow duplicates");
      }
      continue;  // text lines carry no objects, nothing to free
    }
    kept.push_back(std::move(it));
  }
  FItems.swap(kept);
}

void TStringList::SetText(UStringView text) {
  Clear();
  for (UString& line : SplitLines(text)) FItems.push_back(Item{std::move(line), nullptr});
  SortAfterBulkAdd();
}

UString TStringList::CommaText() const { return DelimitedText(u',', u'"'); }

void TStringList::SetCommaText(UStringView text) { SetDelimitedText(text, u',', u'"', false); }

UString TStringList::DelimitedText(UChar delimiter, UChar quote) const {
  UString out;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const UString& s = FItems[i].Str;
    if (i > 0) out += delimiter;
    bool needsQuotes = s.empty();
    for (UChar c : s)
      if (c <= u' ' || c == delimiter || c == quote) needsQuotes = true;
    if (!needsQuotes) {
      out += s;
      continue;
    }
    out += quote;
    for (UChar c : s) {
      out += c;
      if (c == quote) out += quote;
    }
    out += quote;
  }
  return out;
}

void TStringList::SetDelimitedText(UStringView text, UChar delimiter, UChar quote, bool strictDelimiter) {
  Clear();
  size_t i = 0, n = text.size();
  // NUL counts as a blank, so every pass of the loop below consumes something.
  auto isBlank = [&](size_t k) { return k < n && text[k] <= u' '; };
  if (!strictDelimiter)
    while (isBlank(i)) ++i;
  while (i < n) {
    UString item;
    if (text[i] == quote) {
      // A quoted item: doubled quotes stand for one; a missing closing quote takes the rest.
      ++i;
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            item += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      size_t start = i;
      while (i < n && text[i] != delimiter && (strictDelimiter || text[i] > u' ')) ++i;
      item.assign(text.substr(start, i - start));
    }
    FItems.push_back(Item{std::move(item), nullptr});
    if (!strictDelimiter)
      while (isBlank(i)) ++i;
    if (i < n && text[i] == delimiter) {
      ++i;
      if (i == n) FItems.push_back(Item{});
      if (!strictDelimiter)
        while (isBlank(i)) ++i;
    }
  }
  SortAfterBulkAdd();
}

void TStringList::SetSorted(bool v) {
  if (v == FSorted) return;
  FSorted = v;
  if (v) Sort();
}

void TStringList::SetCaseSensitive(bool v) {
  if (v == FCaseSensitive) return;
  FCaseSensitive = v;
  if (FSorted) Sort();
}

void TStringList::Sort() {
  MergeSort(FItems, [this](const Item& a, const Item& b) { return CompareStrings(a.Str, b.Str) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int32_t, int32_t)>& compare) {
  // A sorted list keeps its own order.
  if (FSorted || Count() < 2 || !compare) return;
  // The comparison sees the lines at their places before sorting; the new order is applied after.
  std::vector<int32_t> order(FItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  MergeSort(order, [&](int32_t a, int32_t b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(FItems.size());
  for (int32_t i : order) sorted.push_back(std::move(FItems[static_cast<size_t>(i)]));
  FItems.swap(sorted);
}

void TStringList::LoadFromStream(TStream& s, TTextEncoding defaultEncoding) {
  std::string bytes = s.ReadAll();
  SetText(DecodeText(bytes, defaultEncoding));
}

void TStringList::SaveToStream(TStream& s, TTextEncoding encoding, bool writeBOM) const {
  s.WriteBuffer(EncodeText(Text(), encoding, writeBOM));
}

void TStringList::LoadFromFile(const std::string& fileName, TTextEncoding defaultEncoding) {
  SetText(DecodeText(ReadFileBytes(fileName), defaultEncoding));
}

void TStringList::SaveToFile(const std::string& fileName, TTextEncoding encoding, bool writeBOM) const {
  WriteFileBytes(fileName, EncodeText(Text(), encoding, writeBOM));
}

}  // namespace quarn
