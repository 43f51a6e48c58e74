// A paragraph of a paragraph list: its content as runs, its properties, the section that may
// end at it, its floating graphics and laid-out rows, and its editing and query operations.
#pragma once
#include <cstdint>
#include <memory>
#include "base/enum_set.h"
#include "base/number_utils.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/index_object_list.h"
#include "model/core/model_fwd.h"
#include "model/core/picture_types.h"
#include "model/core/text_chars.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"

namespace quarn {

class TQuarnPAPX;
class TQuarnCHPX;
class TQuarnSEP;
class TQuarnTabStop;
class TQuarnTabStops;
class TQuarnNumbering;
class TQuarnHyperlink;
class TQuarnBookmark;
class TQuarnComment;
class TQuarnComplexField;
class TQuarnFieldSelection;
class TQuarnPicture;
class TQuarnGraphicPicture;
class TQuarnGraphicShape;
class TQuarnGrTextBox;
class TQuarnLogDocument;
enum TQuarnNumberingStyleType : uint8_t;
enum TQuarnMultilevelListStyle : uint8_t;
enum TQuarnGrObjHorizAlignmentType : uint8_t;

enum TQuarnLogParaType : uint8_t { alptPara, alptTable };

enum TQuarnFindTextOption : uint8_t { aftoMatchCase, aftoWholeWordsOnly, aftoWildcards };
using TQuarnFindTextOptions = EnumSet<TQuarnFindTextOption>;

// A paragraph or a table in a paragraph list.
class TQuarnLogParaItem : public TQuarnIndexObject {
 public:
  explicit TQuarnLogParaItem(TQuarnLogParas* AParent) : FParas(AParent) {}
  TQuarnLogParaItem(const TQuarnLogParaItem&) = delete;
  TQuarnLogParaItem& operator=(const TQuarnLogParaItem&) = delete;

  virtual UString GetPlainText() const = 0;
  virtual UString GetFileText() const = 0;
  virtual TQuarnLogParaType Type_() const = 0;
  virtual void Clone(TQuarnLogParas* AParas) const = 0;
  virtual void Clone(TQuarnLogParas* AParas, const TQuarnLogPos* APos1, const TQuarnLogPos* APos2) const = 0;
  virtual void ClearRows() = 0;
  virtual void FormatAll(const TQuarnCHPX* ACHPX) = 0;
  virtual void FormatRange(const TQuarnCHPX* ACHPX, int32_t CP1, int32_t CP2) = 0;
  virtual void FormatAllUncond(const TQuarnCHPX* ACHPX) = 0;
  virtual int32_t EndOfParaPos() const = 0;
  virtual void CombineCharRuns() = 0;
  virtual double PixHeight() const = 0;
  virtual double PixWidth() const = 0;

  TQuarnLogParas* Paras() const { return FParas; }
  void SetParas(TQuarnLogParas* AParas) { FParas = AParas; }
  // The item's place in its list; the list brings numbers left behind by insertions up to date
  // first, unless this item's own number is known to be current.
  int32_t Index() const;
  // The item as its kind; raise an Exception when it is of the other kind, so a wrong guess
  // about a list's layout stops with a message instead of reading a table as a paragraph.
  TQuarnLogPara* AsPara();
  const TQuarnLogPara* AsPara() const;
  TQuarnTable* AsTable();
  const TQuarnTable* AsTable() const;
  TQuarnRootData* RootData() const;
  TQuarnCHPX* GetTempCHPX() const;
  TQuarnPAPX* GetTempPAPX() const;

 private:
  friend class TQuarnLogParas;
  // The change of its list after which this item was given its number; while no other change
  // follows, the number stands even where the list's numbers are stale. First, so that it takes
  // the room the index leaves before the pointers.
  uint32_t FIndexChange = 0;

 protected:
  TQuarnLogParas* FParas;
};

// The owner of a paragraph list (a document or a table cell), which answers the reading-order
// questions that cross list boundaries.
class TQuarnLogParaIterator : public TQuarnIndexObject {
 public:
  virtual TQuarnTableCell* GetTableCell() { return nullptr; }
  virtual TQuarnLogDocument* DoAddTextBox(TQuarnLogPara* APara, TQuarnGrTextBox* ATextBox,
                                          TQuarnGrTextBox* ASource) = 0;
  virtual TQuarnLogPara* FirstPara() = 0;
  virtual TQuarnLogPara* LastPara() = 0;
  virtual TQuarnLogPara* NextPara(TQuarnLogParaItem* AItem) = 0;
  virtual TQuarnLogPara* PrevPara(TQuarnLogParaItem* AItem) = 0;
  virtual TQuarnLogPara* NextRow(TQuarnLogParaItem* AItem) = 0;
  virtual TQuarnLogPara* PrevRow(TQuarnLogParaItem* AItem) = 0;
  virtual TQuarnTableCell* NextCell() = 0;
  virtual TQuarnTableCell* PrevCell() = 0;
  virtual TQuarnTableCell* NextCellDown() = 0;
  virtual TQuarnTableCell* NextCellUp() = 0;
  virtual TQuarnTableCell* NextCellLeft() = 0;
  virtual TQuarnTableCell* NextCellRight() = 0;
};

// Frame and drop-cap properties; 2147483647 marks a value that is not set.
class TQuarnParaFrame {
 public:
  static constexpr int32_t NotSet = 2147483647;
  void Assign(const TQuarnParaFrame* AFrame) { *this = *AFrame; }
  int32_t DropCap = 0;
  int32_t Lines = NotSet;
  int32_t W = NotSet;
  int32_t H = NotSet;
  int32_t VSpace = NotSet;
  int32_t HSpace = NotSet;
  int32_t Wrap = 0;
  int32_t HAnchor = 0;
  int32_t VAnchor = 0;
  int32_t X = NotSet;
  int32_t XAlign = 0;
  int32_t Y = NotSet;
  int32_t YAlign = 0;
  int32_t HRule = 0;
  int32_t AnchorLock = 0;
};

// The text-search state of one paragraph.
class QuarnLogParaFindData {
 public:
  explicit QuarnLogParaFindData(TQuarnLogPara* APara) : FPara(APara) {}
  TQuarnLogPara* Para() const { return FPara; }
  const UString& FindText() const { return FFindText; }
  void SetFindText(const UString& v) { FFindText = v; }
  const UString& FindSrcText() const { return FFindSrcText; }
  void SetFindSrcText(const UString& v) { FFindSrcText = v; }
  int32_t FindCharPos() const { return FFindCharPos; }
  void SetFindCharPos(int32_t v) { FFindCharPos = v; }
  TQuarnFindTextOptions FindOptions() const { return FFindOptions; }
  void SetFindOptions(TQuarnFindTextOptions v) { FFindOptions = v; }

 private:
  TQuarnLogPara* FPara;
  UString FFindText;
  UString FFindSrcText;
  int32_t FFindCharPos = 1;
  TQuarnFindTextOptions FFindOptions;
};

// The paragraph's run list is its second, private base (Runs() hands it out): every paragraph
// has one, and one block of both is smaller than the two apart in the allocator's bins; as a
// base, the list answers its paragraph without keeping its address.
class TQuarnLogPara : public TQuarnLogParaItem, private TQuarnCharRuns {
 public:
  explicit TQuarnLogPara(TQuarnLogParas* AOwner);
  ~TQuarnLogPara() override;
  using TQuarnLogParaItem::RootData;

  // --- item slots --------------------------------------------------------------------------
  UString GetPlainText() const override;
  UString GetFileText() const override;
  TQuarnLogParaType Type_() const override { return alptPara; }
  void Clone(TQuarnLogParas* AParas) const override;
  void Clone(TQuarnLogParas* AParas, const TQuarnLogPos* ALogPos1,
             const TQuarnLogPos* ALogPos2) const override;
  void ClearRows() override;
  void FormatAll(const TQuarnCHPX* ACHPX) override;
  void FormatRange(const TQuarnCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) override;
  void FormatAllUncond(const TQuarnCHPX* ACHPX) override;
  int32_t EndOfParaPos() const override;
  void CombineCharRuns() override;
  double PixHeight() const override;
  double PixWidth() const override;

  // --- lifetime ------------------------------------------------------------------------------
  void Clear();
  void ClearText();
  void SetPlainText(const UString& S);
  void Assign(const TQuarnLogPara* APara, bool AAssignText);

  // --- navigation ----------------------------------------------------------------------------
  TQuarnLogPara* Next() const;
  TQuarnLogPara* Prev() const;
  TQuarnLogPara* First() const;
  TQuarnLogPara* Last() const;
  TQuarnLogPara* NextRow() const;
  TQuarnLogPara* PrevRow() const;
  TQuarnLogPara* NextInParas() const;
  TQuarnLogPara* PrevInParas() const;
  TQuarnLogPara* Prevpara() const;
  bool NextIsTable() const;
  TQuarnTableCell* Cell() const;
  int32_t RootIndex() const;
  int32_t Count() const;
  TQuarnCharRun* GetItems(int32_t AIndex) const;
  TQuarnCharRun* CRFirst() const;
  TQuarnCharRun* CRLast() const;

  // --- text and position queries ---------------------------------------------------------------
  int32_t Len() const;
  int32_t TextLength() const;
  // As shown (capitals and small capitals in their shown case): for showing only.
  UString GetText() const;
  UString Text() const { return GetText(); }
  // As stored, in the case typed: what a copy or a search takes.
  UString GetStoredText() const;
  UString PlainText() const { return GetPlainText(); }
  UString AsPlainText(int32_t ACharPos1, int32_t ACharPos2) const;
  UString AsPlainTextLeft(int32_t ACharPos) const;
  UString AsPlainTextRight(int32_t ACharPos) const;
  UChar CharAtPos(int32_t CP) const;
  UChar GetChar(int32_t P) const;
  TQuarnCHPX* CHPXAtPos(int32_t CP) const;
  TQuarnCHPX* LastCHPX() const;
  bool Empty() const;
  bool IsZeroLength() const;
  bool HasText() const;
  bool HasPageBreak() const;
  TQuarnCharType CharTypeAtPos(int32_t CP) const;
  bool FindFirstCharOfCharType(TQuarnCharType ACharType, int32_t& ACharPos) const;
  bool FindLastCharOfCharType(TQuarnCharType ACharType, int32_t& ACharPos) const;
  bool FindNextWord(int32_t& CP) const;
  bool FindPrevWord(int32_t& CP) const;
  bool WordAtPos(int32_t CP, int32_t& CP1, int32_t& CP2) const;
  bool WordAtPos(int32_t CP, int32_t& CP1, int32_t& CP2, TQuarnCharRun*& CR1, TQuarnCharRun*& CR2) const;
  TQuarnCharRunFootnote* FindNextFootnoteRef(int32_t ACP, bool AEndnote) const;

  // --- editing core ------------------------------------------------------------------------------
  TQuarnCharRun* MakeInsertionPoint(int32_t ACP, bool AReturnLeftPart);
  TQuarnCharRun* SplitAndInsertCR(TQuarnCharRun* CR, int32_t CP1, int32_t CP2);
  void InsertText(const UString& S, int32_t ACP, bool InCRLeft = false);
  void DeleteText(int32_t ACharPos1, int32_t ACharPos2, const TQuarnRevisionData* ARevision = nullptr);
  void DeleteTextToEnd(int32_t ACharPos);
  void Insert(int32_t ADestCharPos, TQuarnLogPara* ASrcPara, int32_t ASrcCharPos1, int32_t ASrcCharPos2);
  // Copies a selection whose two ends lie in one paragraph; does nothing otherwise.
  void Insert(int32_t ADestCharPos, const TQuarnLogSelection* ASelection);
  void ApplyRevision(const TQuarnRevisionData* ARevision);
  void ApplyRevision(const TQuarnRevisionData* ARevision, int32_t ACharPos1, int32_t ACharPos2);
  void FormatRangeUncond(const TQuarnCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2);
  bool FormatWord(const TQuarnCHPX* ACHPX, int32_t ACharPos);
  void DoInheritCHPX(TQuarnCharRun* ACR);
  void EndMarkedRange(TQuarnFieldSelection* ASelection);

  // --- tabs, paragraph data, numbering, sections ------------------------------------------------
  TQuarnTabStops* GetTabStops() const;
  TQuarnTabStops* TabStops() const { return GetTabStops(); }
  TQuarnTabStops* AddTabStops();
  void RemoveTabStops();
  // The stop a tab at AWidth pixels from its row's start goes to, and in APixelPos that stop's
  // distance from the row's start. AFirstRow: the row is the paragraph's first, which starts at
  // the first-line indent (back by a hanging one) rather than at the left indent. ATab: the tab
  // run, whose own stop a positional tab goes to (never back: one whose place the row has passed
  // goes nowhere).
  TQuarnTabStop* MapTab(double AWidth, double& APixelPos, bool AIsFirstTabAndFirstRow, bool AFirstRow = false,
                        const TQuarnCharRunTab* ATab = nullptr);
  void GetTabs(double APaperWidth, TDynDoubleArray& ATabs);
  void SetupParaData(TQuarnParaData* AParaData) const;
  // Sets the rows' paragraph data up anew, shared with the paragraphs of the document whose data
  // is equal.
  void SetupRowsParaData() const;
  TQuarnPAPX* AddPAPX();
  void BeginBullet();
  void BeginNumbering(TQuarnNumberingStyleType AListStyle);
  void BeginMultilevel(TQuarnMultilevelListStyle AListStyle);
  void MakeNumbering(TQuarnNumbering* ANumbering);
  void ChangeMultilevelLevel(int32_t ALevel);
  void EndBulletNumbering();
  void RemoveBulletNumbering();
  void CheckNumbering();
  TQuarnSEP* AddSEP(TQuarnSEP* AMasterSEP, TQuarnSEP* ASEP, TQuarnSEPType AType);
  void ClearSEP();
  TQuarnSEP* FindNextSEP() const;
  TQuarnSEP* FindPrevSEP() const;
  TQuarnParaFrame* AddFrame();

  // --- floating graphics anchored to the paragraph ---------------------------------------------
  TQuarnGraphicObj* AddGraphic(TQuarnGraphicObj* AGraphic);
  TQuarnGraphicPicture* AddPicture(TQuarnPicture* APicture, bool ALeft);
  TQuarnGraphicPicture* AddPicture(const UString& AFilename, bool ALeft);
  TQuarnGraphicPicture* AddPicture(const UString& AFilename);
  TQuarnGraphicShape* AddTextBox();
  // Takes the object out without freeing it; the list goes when it becomes empty.
  void SnatchGraphic(TQuarnGraphicObj* AGraphic);
  TQuarnGraphicObjList* Graphics() const { return RareRecord() ? RareRecord()->Graphics.get() : nullptr; }

  // --- find ----------------------------------------------------------------------------------
  void BeginFindText(const UString& AText, int32_t ACharPos, TQuarnFindTextOptions AOptions);
  bool FindTextNext(int32_t& ACharPos);
  void EndFindText();
  void InvalidateFind();

  // --- plain appends ---------------------------------------------------------------------------
  void AppendPlainText(const TQuarnCHPX* ACHPX, const UString& AText);
  void AppendPlainText(const UString& AText);
  void AppendTextUncond(const TQuarnCHPX* ACHPX, const UString& S);

  // --- content building (para_content.cpp) -----------------------------------------------------
  void AppendFormattedText(const TQuarnCHPX* ACHPX, const UString& AText);
  void AppendFormattedText(const UString& AText);
  void InsertFormattedText(const TQuarnCHPX* ACHPX, int32_t ACharPos, const UString& AText);
  void InsertFormattedText(int32_t ACharPos, const UString& AText);
  void InsertPlainText(int32_t ACharPos, const UString& AText);
  void InsertFileText(int32_t ACharPos, const UString& AText);
  void AppendTab(int32_t ACount = 1);
  void AppendBreak(TQuarnCharRunBreakType ABreakType);
  void AppendCharRun(TQuarnCharRun* ACR);
  void Append(TQuarnCharRuns* ARuns);
  void Append(const TQuarnLogPara* Para);
  TQuarnCharRunTab* InsertTab(int32_t ACharPos);
  TQuarnCharRunBreak* InsertBreak(TQuarnCharRunBreakType ABreakType, int32_t ACharPos);
  TQuarnCharRun* InsertCharRun(int32_t ACP);
  void InsertCharRun(int32_t ACP, TQuarnCharRun* ACR);
  void InsertCharRuns(int32_t ACP, TQuarnCharRuns* ARuns);
  TQuarnCharRunFootnote* InsertFootnote(int32_t ACharPos);
  TQuarnCharRunFootnote* InsertFootnoteRef(int32_t ACharPos);
  TQuarnBookmark* AppendBookmark(const UString& AName);
  TQuarnBookmark* AppendBookmark(const UString& AName, const UString& AText);
  TQuarnBookmark* InsertBookmark(int32_t ACharPos, const UString& AName);
  TQuarnBookmark* InsertBookmark(int32_t ACharPos, const UString& AName, const UString& AText);
  TQuarnBookmark* InsertBookmark(int32_t ACharPos1, int32_t ACharPos2, const UString& AName);
  void EndBookmark(TQuarnBookmark* ABookmark);
  TQuarnComment* AppendComment(const TQuarnCHPX* ACHPX, const UString& AAuthor, const UString& AText);
  TQuarnComment* AppendComment(const UString& AAuthor, const UString& AText);
  TQuarnComment* AppendComment(const TQuarnCHPX* ACHPX, const UString& AAuthor, const TStringList& AStrings);
  TQuarnComment* AppendComment(const UString& AAuthor, const TStringList& AStrings);
  void EndComment(TQuarnComment* AComment);
  TQuarnCharRunSimpleField* AppendField(const TQuarnCHPX* ACHPX, const UString& AText, const UString& AInstr);
  TQuarnCharRunSimpleField* AppendField(const UString& AText, const UString& AInstr);
  TQuarnCharRunSimpleField* InsertField(const TQuarnCHPX* ACHPX, int32_t ACP, const UString& AText,
                                        const UString& AInstr);
  TQuarnCharRun* AppendComplexField(const UString& AText, const UString& ACode);
  TQuarnCharRun* BeginTOC(const UString& AText, const UString& ACode);
  TQuarnCharRun* EndTOC();
  TQuarnComplexField* AppendFormFieldText(const TQuarnCHPX* ACHPX, const UString& AName, int32_t AMaxLength,
                                          const UString& ADefault);
  TQuarnComplexField* AppendFormFieldText(const UString& AName, int32_t AMaxLength, const UString& ADefault);
  TQuarnComplexField* AppendFormFieldComboBox(const TQuarnCHPX* ACHPX, const UString& AName,
                                              const TStringList& AValues, int32_t ADefault);
  TQuarnComplexField* AppendFormFieldComboBox(const TQuarnCHPX* ACHPX, const UString& AName,
                                              const UString& AValues, int32_t ADefault);
  TQuarnComplexField* AppendFormFieldComboBox(const UString& AName, const TStringList& AValues,
                                              int32_t ADefault);
  TQuarnComplexField* AppendFormFieldComboBox(const UString& AName, const UString& AValues, int32_t ADefault);
  TQuarnComplexField* AppendFormFieldCheckBox(const TQuarnCHPX* ACHPX, const UString& AName, bool ADefault);
  TQuarnComplexField* AppendFormFieldCheckBox(const UString& AName, bool ADefault);
  TQuarnComplexField* InsertFormFieldText(int32_t ACharPos, const UString& AName, int32_t AMaxLength,
                                          const UString& ADefault);
  TQuarnComplexField* InsertFormFieldComboBox(int32_t ACharPos, const UString& AName,
                                              const TStringList& AValues, int32_t ADefault);
  TQuarnComplexField* InsertFormFieldComboBox(int32_t ACharPos, const UString& AName, const UString& AValues,
                                              int32_t ADefault);
  TQuarnComplexField* InsertFormFieldCheckBox(int32_t ACharPos, const UString& AName, bool ADefault);
  TQuarnHyperlink* AppendHyperlink(const TQuarnCHPX* ACHPX, const UString& AAddress, const UString& AText);
  TQuarnHyperlink* AppendHyperlink(const UString& AAddress, const UString& AText);
  void AppendHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink, const UString& AText);
  void AppendHyperlink(TQuarnHyperlink* AHyperlink, const UString& AText);
  TQuarnHyperlink* InsertHyperlink(const TQuarnCHPX* ACHPX, const UString& AAddress, const UString& AText,
                                   int32_t ACharPos);
  TQuarnHyperlink* InsertHyperlink(const UString& AAddress, const UString& AText, int32_t ACharPos);
  void InsertHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink, const UString& AText,
                       int32_t ACharPos);
  void InsertHyperlink(TQuarnHyperlink* AHyperlink, const UString& AText, int32_t ACharPos);
  void UseStyle(TQuarnCharRun* ACR, const UString& AStyleName);
  TQuarnGraphicPicture* AppendPicture(const UString& AFilename);
  TQuarnGraphicPicture* AppendPicture(TStream& AStream, TQuarnPictureType APictType);
  TQuarnGraphicPicture* AppendPicture(TQuarnPicture* APicture);
  TQuarnGraphicPicture* InsertPicture(const UString& AFilename, int32_t ACharPos);
  TQuarnGraphicPicture* InsertPicture(TStream& AStream, TQuarnPictureType APictType, int32_t ACP);
  TQuarnGraphicPicture* InsertPicture(TQuarnPicture* APicture, int32_t ACharPos);
  TQuarnGraphicObj* AppendGraphic(TQuarnGraphicObj* AGraphic);
  TQuarnGraphicObj* InsertGraphic(TQuarnGraphicObj* AGraphic, int32_t ACharPos, bool AFullWidth);
  TQuarnCharRunGraphic* AppendHorizontalLine(TQuarnGrObjHorizAlignmentType AAlign, double AHeight);
  TQuarnGraphicObj* InsertHorizontalLine(int32_t ACharPos, TQuarnGrObjHorizAlignmentType AAlign,
                                         double AHeight);
  TQuarnGraphicShape* AppendTextBox();
  TQuarnGraphicShape* InsertTextBox(int32_t ACharPos);

  // --- fields --------------------------------------------------------------------------------
  // The walker of the list the paragraph is in (a cell, or nothing for a body list); nullptr
  // without a list. Asked of the list rather than kept: every paragraph of a list has its
  // list's, and a paragraph moved to another list takes that list's with it.
  TQuarnLogParaIterator* Iterator() const;
  TQuarnCharRuns* Runs() const { return const_cast<TQuarnLogPara*>(this); }
  // Never nil: made over the master PAP when first asked for, so a paragraph nobody gave
  // properties holds none.
  TQuarnPAPX* PAPX() const;
  // The paragraph's own properties without making them: nil while it has none.
  TQuarnPAPX* OwnPAPX() const { return PAPXRecord(); }
  // The properties to read: its own, or an empty list over the master PAP while it has none.
  // Never nil and never made here, unlike PAPX(): a list made while changes are tracked records
  // itself as a formatting change, so whoever only reads (layout, painting, writers) uses this.
  const TQuarnPAPX* ReadPAPX() const {
    if (TQuarnPAPX* papx = PAPXRecord()) return papx;
    return MasterPAPX();
  }
  void SetPAPX(const TQuarnPAPX* APAPX);
  TQuarnSEP* SEP() const { return RareRecord() ? RareRecord()->SEP.get() : nullptr; }
  // Made when first asked for.
  TQuarnPhyRows* Rows() const {
    if (TQuarnPhyRows* rows = RowsRecord()) return rows;
    return MakeRows();
  }
  // Frees the rows with the paragraph data they carry (ClearRows keeps both the list and the
  // data): for a layout whose pages are written once and then not needed. Rows() makes them anew.
  void ReleaseRows();
  TQuarnParaFrame* Frame() const { return RareRecord() ? RareRecord()->Frame.get() : nullptr; }
  QuarnLogParaFindData* Find() const { return RareRecord() ? RareRecord()->Find.get() : nullptr; }
  const UString& NumbText() const;
  void SetNumbText(const UString& v);
  const UString& Name() const;
  void SetName(const UString& v);
  bool Pilcrow() const { return RareRecord() ? RareRecord()->Pilcrow : true; }
  void SetPilcrow(bool v);
  // The formatting of an empty run (properties and no content) a file gave the paragraph while
  // it showed nothing. No run holds it, so the empty line is measured by its mark as any other;
  // text typed into the paragraph takes it (TypingCHPX) and a save writes it back. Nil when none.
  const TQuarnCHPX* EmptyRunCHPX() const { return RareRecord() ? RareRecord()->EmptyRunCHPX.get() : nullptr; }
  // Keeps a copy; nil or a list without items drops it.
  void SetEmptyRunCHPX(const TQuarnCHPX* ACHPX);
  // No runs, or only runs of no length: the paragraph shows its mark alone.
  bool ShowsOnlyMark() const;
  // The formatting text typed into a paragraph that shows only its mark takes: its empty run's,
  // else its mark's own (the line shows in it). Nil when the paragraph shows text, when one of
  // its runs has properties of its own (they decide), or when it has neither.
  const TQuarnCHPX* TypingCHPX() const;

  // Fires the list's dirty-paragraph event with this paragraph.
  void MakeDirty();
  // Expires when the paragraph is destroyed. Whoever keeps the paragraph's pointer across calls
  // that may edit the document (a search between two finds) checks it before using the pointer.
  std::weak_ptr<const void> LifeToken();

 private:
  friend class TQuarnLogParas;
  void ApplyFormat(const TQuarnCHPX* ACHPX, int32_t P1, int32_t P2);
  void ApplyFormat(const TQuarnCHPX* ACHPX, TQuarnCharRun* CR1, TQuarnCharRun* CR2);
  void SetFormat(const TQuarnCHPX* ACHPX, TQuarnCharRun* CR1, TQuarnCharRun* CR2);
  void SetFormat(const TQuarnCHPX* ACHPX, int32_t P1, int32_t P2);
  TQuarnCharRun* PlaceNewRun(int32_t ACharPos, TQuarnCharRun* ANew, bool ACopyAtomCHPX, bool ABeforeTab);
  bool DoInsertFormField(int32_t ACP, TQuarnComplexField* AField, const UString& AText);
  TQuarnComplexField* DoAppendFormField(const TQuarnCHPX* ACHPX, TQuarnComplexField* AField,
                                        const UString& AText);
  bool BookmarkNameTaken(const UString& AName) const;
  TQuarnParaStyle* ListParagraphStyle() const;

  // The run list is the paragraph's own base (see the class).
  TQuarnCharRuns& RunList() const { return *const_cast<TQuarnLogPara*>(this); }
  TQuarnLogPara* OwnPara() const override { return const_cast<TQuarnLogPara*>(this); }

  // The paragraph's own properties and its laid-out rows, when it has both and no rare record.
  struct Own {
    std::unique_ptr<TQuarnPAPX> PAPX;
    std::unique_ptr<TQuarnPhyRows> Rows;
  };
  // What few paragraphs have, held apart so that a paragraph without any of it (a table cell's
  // paragraph, most body text) carries one word: the section that ends at it, its search state,
  // frame, floating graphics and texts, a paragraph mark left out of a copied range and the
  // formatting of an empty run it was read with. It holds the properties and the rows too while
  // it exists.
  struct Rare : Own {
    std::unique_ptr<QuarnLogParaFindData> Find;
    std::unique_ptr<TQuarnGraphicObjList> Graphics;
    std::unique_ptr<TQuarnSEP> SEP;
    std::unique_ptr<TQuarnParaFrame> Frame;
    UString NumbText;
    UString Name;
    std::shared_ptr<const void> Life;  // made when LifeToken is first asked for
    std::unique_ptr<TQuarnCHPX> EmptyRunCHPX;
    bool Pilcrow = true;
    ~Rare();
  };
  Rare& OwnRare();
  // The rare record, or nil while the paragraph has none.
  Rare* RareRecord() const {
    return (FWord & kTagMask) == kRareTag ? reinterpret_cast<Rare*>(FWord & ~kTagMask) : nullptr;
  }
  // The record holding both the properties and the rows (a rare record or a pair), or nil.
  Own* OwnRecord() const { return (FWord & kRareTag) ? reinterpret_cast<Own*>(FWord & ~kTagMask) : nullptr; }
  // The own properties, or nil while the paragraph has none.
  TQuarnPAPX* PAPXRecord() const {
    const uintptr_t tag = FWord & kTagMask;
    if (tag == kPAPXTag) return reinterpret_cast<TQuarnPAPX*>(FWord - kPAPXTag);
    return tag == 0 ? nullptr : reinterpret_cast<Own*>(FWord & ~kTagMask)->PAPX.get();
  }
  // The laid-out rows, or nil while there are none (none made, or released).
  TQuarnPhyRows* RowsRecord() const {
    const uintptr_t tag = FWord & kTagMask;
    if (tag == 0) return reinterpret_cast<TQuarnPhyRows*>(FWord);
    return tag == kPAPXTag ? nullptr : reinterpret_cast<Own*>(FWord & ~kTagMask)->Rows.get();
  }
  // ReadPAPX of a paragraph without properties of its own.
  const TQuarnPAPX* MasterPAPX() const;
  // Rows() of a paragraph without rows.
  TQuarnPhyRows* MakeRows() const;
  // Hands the paragraph APAPX (nil frees the properties it had).
  void SetPAPXRecord(TQuarnPAPX* APAPX) const;
  // Hands the paragraph ARows (nil frees the rows it had).
  void SetRowsRecord(TQuarnPhyRows* ARows) const;
  // Frees the rare record, its properties and rows moving back into the paragraph's own word.
  void DropRare();
  // The properties, the laid-out rows and the rare record share one word, told apart by its two
  // lowest bits: the rows' address (tag 0) while the paragraph has nothing else; the properties'
  // (kPAPXTag) while it has no rows either; the address of a pair of both (kPairTag) when it has
  // both; the rare record's (kRareTag), which then holds both. Every paragraph of a document has
  // properties or rows or both, few a rare record, and the two words saved keep a paragraph with
  // its run list to 64 bytes. Both bits of kPairTag are set, so that the lowest one alone tells
  // that the word points at a record holding both.
  static constexpr uintptr_t kRareTag = 1;
  static constexpr uintptr_t kPAPXTag = 2;
  static constexpr uintptr_t kPairTag = 3;
  static constexpr uintptr_t kTagMask = 3;
  mutable uintptr_t FWord = 0;
};

}  // namespace quarn
