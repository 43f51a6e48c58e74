// TStringList: a list of strings with an optional object per line, name=value access, sorting
// and case-insensitive lookup.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/streams.h"
#include "base/text_reader.h"
#include "base/ustring.h"

namespace quarn {

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStringList {
 private:
  struct Item {
    UString Str;
    void* Obj = nullptr;
  };

 public:
  // Iterates over the lines (as const UString&), so `for (const UString& s : list)` works.
  class ConstIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = UString;
    using difference_type = std::ptrdiff_t;
    using pointer = const UString*;
    using reference = const UString&;
    ConstIterator() = default;
    explicit ConstIterator(std::vector<Item>::const_iterator it) : FIt(it) {}
    reference operator*() const { return FIt->Str; }
    pointer operator->() const { return &FIt->Str; }
    ConstIterator& operator++() {
      ++FIt;
      return *this;
    }
    ConstIterator operator++(int) {
      ConstIterator r = *this;
      ++FIt;
      return r;
    }
    bool operator==(const ConstIterator& o) const { return FIt == o.FIt; }
    bool operator!=(const ConstIterator& o) const { return FIt != o.FIt; }

   private:
    std::vector<Item>::const_iterator FIt;
  };

  TStringList() = default;
  // A copy shares the source's objects without owning them: OnFreeObject is not copied, so
  // the objects are freed once, by the source. Assignment first frees this list's own objects.
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);
  // Moving hands the lines, the objects and OnFreeObject over; the source is left empty.
  TStringList(TStringList&& other) noexcept;
  TStringList& operator=(TStringList&& other) noexcept;
  virtual ~TStringList();

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Room for lines before the list regrows. A caller that knows how many lines it will add sets
  // it once; a capacity below Count raises EListError "List capacity out of bounds (%d)".
  int32_t Capacity() const { return static_cast<int32_t>(FItems.capacity()); }
  void SetCapacity(int32_t ACapacity);
  // Checked access; raises EListError "List index out of bounds (%d)".
  const UString& Strings(int32_t i) const;
  const UString& operator[](int32_t i) const { return Strings(i); }
  void SetStrings(int32_t i, const UString& s);
  // The object stored with a line. Objects are not owned unless an OnFreeObject hook is set.
  void* Objects(int32_t i) const;
  void SetObjects(int32_t i, void* obj);
  // Integer data in the object slot (numbers stored as the line's object).
  intptr_t Tag(int32_t i) const { return reinterpret_cast<intptr_t>(Objects(i)); }

  // In a sorted list Add inserts at the sorted place and honours Duplicates.
  int32_t Add(const UString& s);
  int32_t AddObject(const UString& s, void* obj);
  void Insert(int32_t i, const UString& s);
  void InsertObject(int32_t i, const UString& s, void* obj);
  void Delete(int32_t i);
  void Clear();
  void Exchange(int32_t a, int32_t b);
  void Move(int32_t cur, int32_t to);
  void AddStrings(const TStringList& other);
  void Assign(const TStringList& other);

  int32_t IndexOf(UStringView s) const;
  int32_t IndexOfObject(const void* obj) const;
  // Binary search in a sorted list (linear otherwise); index is where s is or would go.
  bool Find(UStringView s, int32_t& index) const;

  // name=value lines
  UString Names(int32_t i) const;
  UString ValueFromIndex(int32_t i) const;
  UString Values(UStringView name) const;
  void SetValues(UStringView name, const UString& value);  // empty value removes the line
  int32_t IndexOfName(UStringView name) const;
  UChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(UChar c) { FNameValueSeparator = c; }

  // Lines joined with LineBreak after each (so a non-empty list ends with one).
  UString Text() const;
  // Splits at CR LF, CR or LF.
  void SetText(UStringView text);
  UString LineBreak() const { return FLineBreak; }
  void SetLineBreak(const UString& s) { FLineBreak = s; }
  // Comma text: items separated by ',', items holding blanks, commas or quotes double-quoted.
  UString CommaText() const;
  void SetCommaText(UStringView text);
  UString DelimitedText(UChar delimiter, UChar quote = u'"') const;
  void SetDelimitedText(UStringView text, UChar delimiter, UChar quote = u'"', bool strictDelimiter = false);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool v);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool v);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates d) { FDuplicates = d; }
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int32_t, int32_t)>& compare);

  // Text I/O: byte-order mark detection on load (default encoding when absent); save writes
  // the given encoding, with a mark for UTF encodings when writeBOM is true.
  void LoadFromStream(TStream& s, TTextEncoding defaultEncoding = teUTF8);
  void SaveToStream(TStream& s, TTextEncoding encoding = teUTF8, bool writeBOM = false) const;
  void LoadFromFile(const std::string& fileName, TTextEncoding defaultEncoding = teUTF8);
  void SaveToFile(const std::string& fileName, TTextEncoding encoding = teUTF8, bool writeBOM = false) const;

  // Called with each object when its line goes (Delete, Clear, destruction) to free it.
  std::function<void(void*)> OnFreeObject;

  ConstIterator begin() const { return ConstIterator(FItems.begin()); }
  ConstIterator end() const { return ConstIterator(FItems.end()); }

 protected:
  int CompareStrings(UStringView a, UStringView b) const;

 private:
  void FreeObject(void* obj);
  void CheckIndex(int32_t i) const;
  void CheckUnsorted() const;
  // After lines were appended in bulk: sorts a sorted list and applies Duplicates to it.
  void SortAfterBulkAdd();
  std::vector<Item> FItems;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
  UChar FNameValueSeparator = u'=';
  UString FLineBreak = u"\n";
};

}  // namespace quarn
