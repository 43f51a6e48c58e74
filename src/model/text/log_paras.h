// Paragraph lists (the text of a document, a sub-document or a table cell), the walkers over
// them, the note ranges of a notes document and the field selection that ties a bookmark,
// comment or complex field to its marker runs.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include "base/object_list.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/index_object_list.h"
#include "model/core/model_events.h"
#include "model/core/model_fwd.h"
#include "model/fields/fields.h"
#include "model/text/log_para.h"
#include "model/text/log_pos.h"

namespace quarn {

class TQuarnTabStop;
class TQuarnNumberings;
class TQuarnParaStyle;
class TQuarnGraphicShape;
enum TQuarnNumberingStyleType : uint8_t;
enum TQuarnBulletListStyle : uint8_t;

class TQuarnLogParas : public IndexObjectList<TQuarnLogParaItem> {
 public:
  TQuarnLogParas(TQuarnLogParaIterator* AIterator, TQuarnRootData* AParaManager);
  ~TQuarnLogParas() override;

  // --- access ----------------------------------------------------------------------------
  TQuarnLogParaItem* GetItems(int32_t AIndex) const { return Items(AIndex); }
  TQuarnLogPara* GetParas(int32_t AIndex) const;
  TQuarnTable* GetTables(int32_t AIndex) const;
  void BeginUpdate() { SetUpdating(true); }
  void EndUpdate() { SetUpdating(false); }
  TQuarnLogPara* First() const;
  TQuarnLogPara* Last() const;
  TQuarnLogParaItem* _First() const { return Items(0); }
  TQuarnLogParaItem* _Last() const { return Items(Count() - 1); }
  TQuarnLogPara* _FirstPara() const;
  TQuarnLogPara* _LastPara() const;
  TQuarnLogPara* Next(const TQuarnLogParaItem* APara) const;
  TQuarnLogPara* Prev(const TQuarnLogParaItem* APara) const;
  TQuarnLogPara* Prev(int32_t AIndex) const;
  TQuarnLogPara* ParaAtIndex(int32_t AIndex) const;
  TQuarnLogParas* RootParas();
  int32_t Level() const;
  TQuarnLogPos* GetFirstPos();
  TQuarnLogPos* GetLastPos();
  TQuarnPAP* GetMasterPAP() const;
  TQuarnDOP* GetFDOP() const;
  bool GetInheritCHPX() const;
  void SetInheritCHPX(bool v);
  int32_t GetPPIX() const;
  void SetPPIX(int32_t v);
  int32_t GetPPIY() const;
  void SetPPIY(int32_t v);
  TQuarnNotifyEvent GetDeleteCREvent() const;
  void SetDeleteCREvent(TQuarnNotifyEvent v);

  TQuarnLogParaIterator* Iterator() const;
  TQuarnTableCell* Cell() const;
  TQuarnRootData* RootManager() const {
    return IsCellList() ? CellRootData() : reinterpret_cast<TQuarnRootData*>(OwnerWord());
  }
  TQuarnNumberingStyleType AutoNumbering() const;
  void SetAutoNumbering(TQuarnNumberingStyleType v);
  int32_t NumberingLevel() const;
  void SetNumberingLevel(int32_t v);
  TQuarnBulletListStyle BulletStyle() const;
  void SetBulletStyle(TQuarnBulletListStyle v);
  // A cell's list reports a changed paragraph to its cell without an event of its own.
  const TQuarnLogParaEvent& OnDirtyPara() const;
  void SetOnDirtyPara(TQuarnLogParaEvent v);
  const TQuarnFloatResEvent& OnWidth() const;
  void SetOnWidth(TQuarnFloatResEvent v);
  const TQuarnLogParaChangeEvent& OnParaChange() const;
  void SetOnParaChange(TQuarnLogParaChangeEvent v);
  TQuarnTabStop* TempTab() const;

  // --- building ----------------------------------------------------------------------------
  TQuarnLogPara* CreatePara(int32_t AIndex);
  TQuarnLogPara* Insert(int32_t AIndex);
  TQuarnLogPara* AppendPara();
  TQuarnLogPara* AppendPara(const UString& AText);
  TQuarnLogPara* AppendPara(const TQuarnPAPX* APAPX);
  TQuarnLogPara* _Add();
  TQuarnLogPara* _Add(const TQuarnPAPX* APAPX);
  void _Add(TQuarnLogPara* Para);
  TQuarnLogPara* _Insert(int32_t AIndex, TQuarnLogPara* AInheritFrom, const UString& AText);
  TQuarnLogPara* _Insert(int32_t AIndex, TQuarnCharRuns* ARuns);
  void AppendStrings(const TStringList& AStrings);
  void SetStrings(const TStringList& AStrings);
  void SetPlainText(const UString& AText);
  void SetEmpty();
  void SetEmptyKeepStyles();
  void SetFileText(const UString& AText);
  TQuarnLogPara* AddBullet(TQuarnNumberings* ANumberings, const TQuarnPAPX* APAPX, int32_t ALevel);
  TQuarnTable* AddTable();
  TQuarnTable* AddTable(int32_t ACols, int32_t ARows);
  TQuarnTable* InsertTable(int32_t Index);
  TQuarnLogPara* AddTOCItem(TQuarnParaStyle* AStyle, const UString& AText);
  TQuarnLogPara* AddTOCReference(TQuarnLogPara* ATOCPara, TQuarnParaStyle* AStyle, const UString& AText);
  void SnatchParas(TQuarnLogParas* AParas);
  void Assign(const TQuarnLogParas* AParas, bool AAssignText);
  void Append(const TQuarnLogParas* AParas);
  void Insert(int32_t AIndex, const TQuarnLogParas* AParas);
  void Validate();

  // --- structural editing at positions --------------------------------------------------------
  TQuarnLogPara* SplitAtPos(const TQuarnLogPos* APos);
  void MergeNext(int32_t Index);
  void DeleteText(const TQuarnLogPos* AFirstPos, const TQuarnLogPos* ALastPos,
                  const TQuarnRevisionData* ARevision = nullptr);
  void DeleteText(const TQuarnLogSelection* ASelection, const TQuarnRevisionData* ARevision = nullptr);
  void Insert(const TQuarnLogPos* ALogPos, const TQuarnLogParas* AParas);
  void Insert(const TQuarnLogPos* ALogPos, const TQuarnTable* ATable);
  TQuarnTable* InsertTableAtPos(const TQuarnLogPos* APos);
  void InsertPageBreak(const TQuarnLogPos* APos);
  void Clone(TQuarnLogParas* AParas, const TQuarnLogPos* ALogPos1, const TQuarnLogPos* ALogPos2) const;

  // --- formatting ---------------------------------------------------------------------------
  void FormatRange(const TQuarnCHPX* ACHPX, const TQuarnLogPos* APos1, const TQuarnLogPos* APos2);
  void FormatRangeUncond(const TQuarnCHPX* ACHPX, const TQuarnLogPos* APos1, const TQuarnLogPos* APos2);
  void FormatAll(const TQuarnCHPX* ACHPX);
  void ToggleFormat(int32_t Id, const TQuarnLogPos* APos1, const TQuarnLogPos* APos2);
  void ApplyParaFormat(const TQuarnPAPX* APAPX, int32_t APara1, int32_t APara2);
  static void ApplyPreviousStyle(TQuarnPAPX* ANew, const TQuarnPAPX* AFrom);
  void ApplyRevision(const TQuarnRevisionData* ARevision);
  void MakeDirty(int32_t APara1, int32_t APara2);

  // --- queries and maintenance -----------------------------------------------------------------
  int32_t TextLength() const;
  bool HasText() const;
  double PixHeight() const;
  double PixWidth() const;
  double PaginatedPixWidth() const;
  double SpaceBefore() const;
  double SpaceAfter() const;
  void ClearRows();
  void CombineCharRuns();
  void CombineCharRuns(int32_t AIndex1, int32_t AIndex2);
  void ClearMisspelled();
  void CompactCHPXPAPX();
  void ClearSelectedTables();
  bool FindGraphic(const TQuarnGraphicObj* AGraphic, TQuarnLogPos* ALP) const;
  bool FindMarker(int32_t AStartIndex, int32_t AId, TQuarnLogPara*& APara,
                  TQuarnCharRunBreak*& ACharRun) const;
  UString GetPlainText() const;
  UString GetFileText() const;
  void GetStrings(TStringList& AStrings) const;
  TQuarnGraphicShape* FindWatermark() const;

  // Reports a changed paragraph through the dirty-paragraph event.
  void FireDirtyPara(TQuarnLogPara* APara);
  void FireParaChange(TQuarnLogPara* APara, TQuarnCharRun* ACharRun, TQuarnCharRunChange AChange);

  // --- numbering of the items ------------------------------------------------------------------
  // An insertion or removal renumbers lazily: the items behind it get their numbers when an
  // item's number is next read (TQuarnLogParaItem::Index), so inserting paragraphs one by one,
  // or many in one operation, renumbers once and not once per paragraph.
  void EnsureIndexed() const {
    if (FReindexFrom >= 0) Renumber();
  }
  void Reindex() override;
  // Removals bring the numbers up to date first, so a removed item knows where it stood.
  void Delete(int32_t AIndex) {
    EnsureIndexed();
    IndexObjectList::Delete(AIndex);
  }
  int32_t Remove(TQuarnLogParaItem* AItem) {
    EnsureIndexed();
    return IndexObjectList::Remove(AItem);
  }
  TQuarnLogParaItem* Extract(TQuarnLogParaItem* AItem) {
    EnsureIndexed();
    return IndexObjectList::Extract(AItem);
  }
  TQuarnLogParaItem* ExtractAt(int32_t AIndex) {
    EnsureIndexed();
    return IndexObjectList::ExtractAt(AIndex);
  }
  void Clear() {
    EnsureIndexed();
    IndexObjectList::Clear();
  }

 protected:
  // A cell's list, which is part of ACell (its base), so the cell is also its iterator: it keeps
  // the cell's row ARow, and finds its root data through the row's table.
  TQuarnLogParas(TQuarnTableCell& ACell, TQuarnTableRow* ARow);
  // The row of the cell whose list this is.
  TQuarnTableRow* CellRow() const { return reinterpret_cast<TQuarnTableRow*>(OwnerWord()); }
  void SetCellRow(TQuarnTableRow* ARow);
  void Notify(TQuarnLogParaItem* AItem, TListNotification AAction) override;
  // Frees the items as the destructor does, for an owner that holds the list inside itself (a
  // table cell) and must empty it while it is still whole.
  void CloseList();

 private:
  void Renumber() const;
  // Set while the list is being freed: its paragraphs no longer report to the owner. A cell's
  // list, whose iterator is the cell holding it. Both in the flags the base list leaves to its
  // subclasses.
  bool Closing() const { return FSubclassFlag; }
  bool IsCellList() const { return FSubclassFlag2; }
  // The root data of the list holding the table of a cell's list.
  TQuarnRootData* CellRootData() const;
  // The first position whose items may carry old numbers, -1 when all are current, is kept in
  // the base list's FReindexFrom (this list numbers by its own Notify and Reindex).
  // Counts the insertions and removals; an item numbered at the latest one keeps its number.
  uint32_t FChange = 1;
  friend class TQuarnLogParaItem;

  void DoNumbering(TQuarnLogPara* ANew, TQuarnLogPara* APrev);
  TQuarnLogPara* NewPara();
  void PlainTextOf(const TQuarnLogParaItem* AItem, UString& AOut, bool& AFirst) const;

  // What only a document's own list or an editing session sets, and what is made on first use:
  // every table cell holds a list of its own inside itself (40 bytes, checked where the list is
  // defined), so a list carries one word instead of them. A cell's list finds its iterator, the
  // cell, without one.
  struct Rare {
    uintptr_t Owner = 0;  // what the list's word holds while it has no rare record
    TQuarnLogParaIterator* Iterator = nullptr;
    TQuarnLogParaEvent DirtyPara;
    TQuarnFloatResEvent Width;
    TQuarnLogParaChangeEvent ParaChange;
    std::unique_ptr<TQuarnLogPos> FirstPos;
    std::unique_ptr<TQuarnLogPos> LastPos;
    std::unique_ptr<TQuarnTabStop> TempTab;
    int32_t NumberingLevel = 0;
    // How many items are tables; -1 when a table came or went since the last count. Clearing
    // the selected tables after every caret selection would otherwise walk the whole list
    // (lists without this record, such as a cell's, are short and walked).
    int32_t TableCount = -1;
    TQuarnNumberingStyleType AutoNumbering{};
    TQuarnBulletListStyle BulletStyle{};
  };
  Rare& OwnRare() const;
  // The rare record, or nil while the list has none.
  Rare* RareRecord() const {
    return (FOwnerOrRare & kRareTag) ? reinterpret_cast<Rare*>(FOwnerOrRare & ~kRareTag) : nullptr;
  }
  // Frees the rare record; the root data (a cell's row) moves back into the list's own word.
  void DropRare() const;
  // The root data's address (a cell's list: its row's), wherever it is kept.
  uintptr_t OwnerWord() const { return (FOwnerOrRare & kRareTag) ? RareRecord()->Owner : FOwnerOrRare; }
  // The root data (a cell's list: the row) and the rare record share one word: the root data's
  // address while the list has no rare record, else the record's with its lowest bit set (the
  // record then holds the root data). A cell's list keeps its cell's row there rather than the
  // root data, which its paragraphs reach through the row's table: the cell saves a word.
  static constexpr uintptr_t kRareTag = 1;
  mutable uintptr_t FOwnerOrRare;
};

// A plain list of items that other code fills and walks; it owns none of them.
class TQuarnLogParaList : public ObjectList<TQuarnLogParaItem> {
 public:
  TQuarnLogParaList() : ObjectList(false) {}
  TQuarnLogParaItem* GetItems(int32_t AIndex) const { return Items(AIndex); }
};

// Calls back for every paragraph, table, cell and run of a list tree, in reading order.
class TQuarnLogParasIterator {
 public:
  void Iterate(TQuarnLogParas* AParas);
  Event<void(TQuarnLogPara*)> FParaEvent;
  Event<void(TQuarnTable*)> FTableEvent;
  Event<void(TQuarnTableCell*)> FCellEvent;
  Event<void(TQuarnCharRun*)> FCharRunEvent;

 private:
  void Walk(TQuarnLogParas* AParas, int32_t ADepth);
};

// Walks runs across paragraphs in reading order.
class TQuarnCharRunIterator {
 public:
  explicit TQuarnCharRunIterator(TQuarnLogParas* AParas);
  void BeginIterate();
  void BeginIterate(TQuarnLogPara* APara, TQuarnCharRun* ACharRun);
  bool IterateNext();
  bool IteratePrev();
  TQuarnLogPara* Para() const { return FCurrPara; }
  TQuarnCharRun* CharRun() const { return FCurrCharRun; }
  bool ParaChanged() const { return FParaChanged; }

 private:
  TQuarnLogParas* FParas;
  TQuarnLogPara* FCurrPara = nullptr;
  TQuarnCharRun* FCurrCharRun = nullptr;
  bool FParaChanged = true;
};

// The paragraphs of one footnote or endnote in a notes document.
class TQuarnFootnoteItem : public TQuarnFootnoteBaseItem {
 public:
  UString GetPlainText() const override;
  void SetPlainText(const UString& /*AText*/) override {}
  void SetFNotePara(TQuarnLogPara* APara);
  // Recomputes the range from the marks of this note's kind (footnote or endnote).
  void CalcLimits();
  double Height() const;
  TQuarnLogPara* FNotePara() const { return FFNotePara; }
  TQuarnLogPara* StartPara() const { return FStartPara; }
  TQuarnLogPara* EndPara() const { return FEndPara; }
  bool IsEndnote() const { return FIsEndnote; }
  void SetIsEndnote(bool v) { FIsEndnote = v; }

 private:
  TQuarnLogPara* FFNotePara = nullptr;
  TQuarnLogPara* FStartPara = nullptr;
  TQuarnLogPara* FEndPara = nullptr;
  bool FIsEndnote = false;
};

class TQuarnFootnotesList : public ObjectList<TQuarnFootnoteItem> {
 public:
  // An endnote list gives its items the endnote kind, so their ranges follow endnote marks.
  explicit TQuarnFootnotesList(bool AEndnotes = false) : ObjectList(true), FEndnotes(AEndnotes) {}
  TQuarnFootnoteItem* Add();
  void Add(TQuarnFootnoteItem* AFootnote);
  TQuarnFootnoteItem* Insert(int32_t AIndex);
  TQuarnFootnoteItem* GetItems(int32_t AIndex) const { return Items(AIndex); }
  TQuarnFootnoteItem* FindByFileId(int32_t AFileId) const;
  TQuarnLogPara* FirstPara() const;
  TQuarnLogPara* LastPara() const;
  // Gives the items from AFrom on their places and the count of marked notes before them.
  void Reindex(int32_t AFrom = 0);
  TQuarnFootnoteItem* LastAdded() const { return FLastAdded; }
  bool Endnotes() const { return FEndnotes; }

 protected:
  void Notify(TQuarnFootnoteItem* AItem, TListNotification AAction) override;

 private:
  TQuarnFootnoteItem* FLastAdded = nullptr;
  bool FEndnotes;
};

// Ties a bookmark, comment, permission range or complex field to its two marker runs.
class TQuarnFieldSelectionImpl : public TQuarnFieldSelection {
 public:
  UString GetPlainText() const override;
  void SetPlainText(const UString& AText) override;
  bool IsRange() const override {
    return FFirstRun && FLastRun && FFirstPara && FLastPara && FFirstRun != FLastRun;
  }
  bool SamePara() const override { return FFirstPara == FLastPara; }
  TQuarnCharRunLinked* FirstRun() const { return FFirstRun; }
  void SetFirstRun(TQuarnCharRunLinked* v) { FFirstRun = v; }
  TQuarnLogPara* FirstPara() const { return FFirstPara; }
  void SetFirstPara(TQuarnLogPara* v) { FFirstPara = v; }
  TQuarnCharRunLinked* LastRun() const { return FLastRun; }
  void SetLastRun(TQuarnCharRunLinked* v) { FLastRun = v; }
  TQuarnLogPara* LastPara() const { return FLastPara; }
  void SetLastPara(TQuarnLogPara* v) { FLastPara = v; }

 private:
  TQuarnCharRunLinked* FFirstRun = nullptr;
  TQuarnLogPara* FFirstPara = nullptr;
  TQuarnCharRunLinked* FLastRun = nullptr;
  TQuarnLogPara* FLastPara = nullptr;
};

// Each section's share of a body, for choosing what stands over most of it: a section's text
// (with one for each paragraph mark, and a table row counted as a line of 80 characters) ends
// with the paragraph holding its break, and the text after the last break is AFinal's.
std::unordered_map<const TQuarnSEP*, int64_t> QuarnSectionShares(const TQuarnLogParas& AParas,
                                                                 const TQuarnSEP* AFinal);

}  // namespace quarn
