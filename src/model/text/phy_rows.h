// Physical rows: the laid-out lines of a paragraph. A paragraph owns its rows (TQuarnPhyRows, with
// its resolved paragraph metrics); line breaking fills them, pagination places them, painting,
// hit testing and caret movement read them. A page gathers the rows it shows in a
// TQuarnPhyRowsList that owns none of them.
//
// Coordinates and sizes are device pixels of the surface that paginated, stored as floats.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/enum_set.h"
#include "base/object_list.h"
#include "base/ustring.h"
#include "model/core/model_fwd.h"
#include "model/text/root_data.h"

namespace quarn {

class TQuarnCharRun;
class TQuarnLogPara;
class TQuarnParaData;

// Held by a row in one byte: no more than eight. aprfLineGoesOn: the row is a piece of a line
// that goes on in the next row at the same height (text on both sides of a float).
enum TQuarnPhyRowFlag : uint8_t {
  aprfDirty,
  aprfFirst,
  aprfLast,
  aprfPageBreak,
  aprfHasFootnote,
  aprfLineGoesOn
};
using TQuarnPhyRowFlags = EnumSet<TQuarnPhyRowFlag>;

class TQuarnPhyRow {
 public:
  TQuarnPhyRow() = default;
  TQuarnPhyRow(const TQuarnPhyRow&) = delete;
  TQuarnPhyRow& operator=(const TQuarnPhyRow&) = delete;
  // Back to the state of a new row, in place: line breaking refills the rows a paragraph already
  // has rather than freeing and allocating every row of the document on every layout.
  void Reset() { *this = TQuarnPhyRow(); }

  // Copies the content and metrics of ARow, not its position, column or justification extra.
  void Assign(const TQuarnPhyRow* ARow);
  bool Empty() const { return !FCR1 || !FCR2; }
  // Characters of the row; 0 for a row without its two runs.
  int32_t Len() const;
  bool SameCR() const { return FCR1 == FCR2; }
  // Paragraph position of the first character, and of the position after the last one (0 while
  // the row has no end).
  int32_t FirstPos() const;
  int32_t LastPos() const;
  // The extra per space of a justified row in a line AWidth wide: none without spaces, none when
  // the row fills less than 85 % of the line (or overflows it).
  void CollectBreakChars(float AWidth);
  UString PlainText() const;
  bool GetIsFirst() const { return Flags().Contains(aprfFirst); }
  bool GetIsPageBreak() const { return Flags().Contains(aprfPageBreak); }
  void SetIsPageBreak(bool Value);

  float Height() const { return FAscent + FDescent; }
  float Ascent() const { return FAscent; }
  void SetAscent(float v) { FAscent = v; }
  float Descent() const { return FDescent; }
  void SetDescent(float v) { FDescent = v; }
  float LineHeight() const { return FLineHeight; }
  void SetLineHeight(float v) { FLineHeight = v; }
  float BreakCharExtra() const { return FBreakCharExtra; }
  int32_t Col() const { return FCol; }
  void SetCol(int32_t v) { FCol = v; }
  float ColX() const { return FColX; }
  void SetColX(float v) { FColX = v; }
  float Width() const { return FWidth; }
  void SetWidth(float v) { FWidth = v; }
  float PagWidth() const { return FPagWidth; }
  void SetPagWidth(float v) { FPagWidth = v; }
  float XOffset() const { return FXOffset; }
  void SetXOffset(float v) { FXOffset = v; }
  float X() const { return FColX + FXOffset; }
  float Y() const { return FY; }
  void SetY(float v) { FY = v; }
  float Y1() const { return FY - FAscent; }
  float Y2() const { return FY + FDescent + 1; }
  TQuarnCharRun* CR1() const { return FCR1; }
  void SetCR1(TQuarnCharRun* v) { FCR1 = v; }
  TQuarnCharRun* CR2() const { return FCR2; }
  void SetCR2(TQuarnCharRun* v) { FCR2 = v; }
  int32_t CRPos1() const { return FCRPos1; }
  void SetCRPos1(int32_t v) { FCRPos1 = v; }
  int32_t CRPos2() const { return FCRPos2; }
  void SetCRPos2(int32_t v) { FCRPos2 = v; }
  int32_t LogPos1() const { return FLogPos1; }
  void SetLogPos1(int32_t v) { FLogPos1 = v; }
  bool IsPageBreak() const { return GetIsPageBreak(); }
  bool IsFirst() const { return GetIsFirst(); }
  TQuarnPhyRowFlags Flags() const { return TQuarnPhyRowFlags::FromMask(FFlags); }
  void SetFlags(TQuarnPhyRowFlags v) { FFlags = static_cast<uint8_t>(v.Mask()); }
  TQuarnLogPara* Para() const { return FPara; }
  void SetPara(TQuarnLogPara* v) { FPara = v; }

 private:
  friend class TQuarnPhyRows;
  TQuarnPhyRow& operator=(TQuarnPhyRow&&) = default;
  // Pointers first and the flags in a byte (they all fit in one): every line of the document
  // has a row.
  TQuarnCharRun* FCR1 = nullptr;
  TQuarnCharRun* FCR2 = nullptr;
  TQuarnLogPara* FPara = nullptr;
  float FWidth = 0;
  float FPagWidth = 0;
  float FXOffset = 0;
  int32_t FCol = -1;
  float FColX = 0;
  float FY = 0;
  float FAscent = 0;
  float FDescent = 0;
  float FLineHeight = 0;
  int32_t FCRPos1 = 0;
  int32_t FCRPos2 = 0;
  int32_t FLogPos1 = 0;
  float FBreakCharExtra = 0;
  uint8_t FFlags = uint8_t{1} << aprfDirty;
};

// The rows of one paragraph, owned, with the paragraph's resolved layout data.
//
// Most paragraphs lay out in one row (every cell of a table of figures), so the first row lives
// inside the list and only the rows after it are blocks of their own: a one-row paragraph's layout
// is one block rather than the list, its pointer array and the row. A row keeps its address while
// it is in the list (pages point at rows); only deleting a row before the last moves the rows
// after it up, the one after the first into the list's own place.
class TQuarnPhyRows {
 public:
  // Walks the rows as pointers, in order, as page lists do.
  class Iterator {
   public:
    using value_type = TQuarnPhyRow*;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const TQuarnPhyRows* ARows, int32_t AIndex) : FRows(ARows), FIndex(AIndex) {}
    TQuarnPhyRow* operator*() const { return FRows->Items(FIndex); }
    Iterator& operator++() {
      ++FIndex;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++FIndex;
      return old;
    }
    bool operator==(const Iterator& AOther) const { return FIndex == AOther.FIndex; }

   private:
    const TQuarnPhyRows* FRows = nullptr;
    int32_t FIndex = 0;
  };

  TQuarnPhyRows() = default;
  TQuarnPhyRows(const TQuarnPhyRows&) = delete;
  TQuarnPhyRows& operator=(const TQuarnPhyRows&) = delete;
  ~TQuarnPhyRows();

  int32_t Count() const { return FMore > 1 ? Record()->Count : static_cast<int32_t>(FMore); }
  bool Empty() const { return Count() == 0; }
  // Raise an Exception for an index outside the list, as other lists do.
  TQuarnPhyRow* Items(int32_t AIndex) const;
  TQuarnPhyRow* operator[](int32_t AIndex) const { return Items(AIndex); }
  TQuarnPhyRow* GetItems(int32_t AIndex) const { return Items(AIndex); }
  TQuarnPhyRow* First() const { return Items(0); }
  TQuarnPhyRow* Last() const { return Items(Count() - 1); }
  int32_t IndexOf(const TQuarnPhyRow* ARow) const;
  bool Contains(const TQuarnPhyRow* ARow) const { return IndexOf(ARow) >= 0; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, Count()); }

  // Frees every row; width and height become 0.
  void Clear();
  // A new row at the end, in the state of a new row.
  TQuarnPhyRow* Add();
  // Puts ARow's content at AIndex and frees ARow and the row that was there. The list keeps its
  // first row in its own place, so the row at AIndex afterwards is Items(AIndex), which is ARow
  // itself for every index but 0.
  void Replace(int32_t AIndex, TQuarnPhyRow* ARow);
  // Frees the row at AIndex; the rows after it move up.
  void Delete(int32_t AIndex);
  void OffsetRows(float ADelta);
  void ClearColX(int32_t AStartRow);
  void ClearFirstLast();
  void SetFirstLast();
  // Keeps the widest row's width, the last row included.
  void UpdateArea();
  // The same for ARow, a row of the list that may not be the last (one refilled in place).
  void UpdateArea(const TQuarnPhyRow* ARow);
  // Forgets the widest row's width: rows refilled in place measure it anew.
  void ClearWidth() { FWidth = 0; }
  // The row holding paragraph position Pos (the position after the last character finds the last
  // row); -1 when none does or there are no rows.
  int32_t FindRow(int32_t Pos) const;
  // The row under a pixel point, -1 when none; ABest and ABestH follow the nearest probed row.
  int32_t Find(double AX, double AY, double& ABestH, int32_t& ABest) const;
  int32_t Find(int32_t AFirst, int32_t ALast, double AX, double AY, double& ABestH, int32_t& ABest) const;

  // Top of the first row, 0 without rows.
  double Y1() const;
  double Width() const { return double(FWidth); }
  double Height() const { return FHeight; }
  void SetHeight(double v) { FHeight = v; }
  // The space the last pagination left above the first row (pixels, as the rows' y): the
  // paragraph's top, which floats placed from the paragraph are measured from, stands that far
  // above the first row.
  float SpaceBefore() const { return FSpaceBefore; }
  void SetSpaceBefore(float v) { FSpaceBefore = v; }
  // The paragraph's resolved layout data, as line breaking last set it up (shared with the
  // paragraphs whose data is equal: never written through); default values before that.
  const TQuarnParaData* ParaData() const;
  void SetParaData(TQuarnParaDataRef AData) { FParaData = std::move(AData); }
  // What the line breaker that filled the rows recorded about their making, so that a later
  // layout can tell whether they still stand for the paragraph; its contents are the breaker's
  // own. Emptied with the rows: rows cleared by anyone else are never taken as current. Made on
  // first use: only paragraphs a layout may reuse keep one.
  std::vector<uint64_t>& BreakKey();
  void ClearBreakKey() {
    if (FMore > 1) Record()->BreakKey.clear();
  }

 private:
  // What a paragraph of more than one row, or one whose rows a layout may reuse, has besides.
  struct More {
    More() = default;
    More(const More&) = delete;
    More& operator=(const More&) = delete;
    ~More();
    int32_t Count = 0;              // the rows, the first included
    int32_t Capacity = 0;           // of Rows
    TQuarnPhyRow** Rows = nullptr;  // the rows after the first
    std::vector<uint64_t> BreakKey;
  };
  More* Record() const { return reinterpret_cast<More*>(FMore); }
  More& OwnRecord();
  void SetCount(int32_t ACount);
  TQuarnPhyRow FFirst;
  // The record's address, or while there is none the row count, 0 or 1 (a record's address is
  // never either): a paragraph of one row (every cell of a table of figures) holds no count of
  // its own, and the list keeps to 112 bytes.
  uintptr_t FMore = 0;
  // The widest row's width is a row's, so a float holds it exactly.
  float FWidth = 0;
  float FSpaceBefore = 0;
  double FHeight = 0;
  TQuarnParaDataRef FParaData;
};

// The rows one page shows, in page order; the paragraphs own them.
class TQuarnPhyRowsList : public ObjectList<TQuarnPhyRow> {
 public:
  TQuarnPhyRowsList() : ObjectList(false) {}
  void Add(TQuarnPhyRow* ARow) { ObjectList::Add(ARow); }
  void Add(const TQuarnPhyRows* ARows);
  TQuarnPhyRow* GetItems(int32_t AIndex) const { return Items(AIndex); }
  // Every y maps to a row: above the first gives 0, below the last gives the last, a gap between
  // two rows the upper one; -1 only for an empty list.
  int32_t Find(double AY) const;
  int32_t Find(int32_t AFirst, int32_t ALast, double AY) const;
  float Height() const;
};

}  // namespace quarn
