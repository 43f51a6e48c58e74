// The editable document: the document root extended with pages, a caret, a revision manager and
// the sub-documents of a main document (headers, footers, text boxes, footnotes and endnotes).
// Readers, the report engine and hosts fill it through the building interface below; none of
// those operations records undo data or revisions.
#pragma once
#include <exception>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "base/event.h"
#include "base/no_copy.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "editor/commands.h"
#include "editor/commands_dispatch.h"
#include "editor/observers.h"
#include "editor/selections.h"
#include "layout/layout_document.h"
#include "layout/phy_pages.h"
#include "model/core/clipboard_formats.h"
#include "model/core/file_types.h"
#include "model/core/units.h"
#include "model/document/log_document.h"
#include "model/document/revisions.h"
#include "model/props/prop_list.h"
#include "model/props/sep.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnCaretLogPhyPosition;
class TQuarnLogPos;
class TQuarnBookmark;

// The state of a text search in one document: what is searched and replaced, with which
// options, inside which range, and where the search stands. The walk over the paragraphs is
// built on this state by the find and replace operations.
class TQuarnFindReplaceText {
 public:
  explicit TQuarnFindReplaceText(TQuarnLogDocEditor* AEditor);
  ~TQuarnFindReplaceText();
  QUARN_NO_COPY(TQuarnFindReplaceText);

  TQuarnLogDocEditor* Editor() const { return FEditor; }
  TQuarnLogDocEditor* Doc() const { return FEditor; }
  TQuarnFindTextOptions Options() const { return FOptions; }
  void SetOptions(TQuarnFindTextOptions v) { FOptions = v; }
  bool GetOptMatchCase() const { return FOptions.Contains(aftoMatchCase); }
  void SetOptMatchCase(bool Value) { SetOption(aftoMatchCase, Value); }
  bool GetOptWholeWordsOnly() const { return FOptions.Contains(aftoWholeWordsOnly); }
  void SetOptWholeWordsOnly(bool Value) { SetOption(aftoWholeWordsOnly, Value); }
  bool GetOptWildcards() const { return FOptions.Contains(aftoWildcards); }
  void SetOptWildcards(bool Value) { SetOption(aftoWildcards, Value); }
  const UString& CurrFind() const { return FCurrFind; }
  void SetCurrFind(const UString& v) { FCurrFind = v; }
  const UString& CurrReplace() const { return FCurrReplace; }
  void SetCurrReplace(const UString& v) { FCurrReplace = v; }
  const UString& FindText() const { return FCurrFind; }
  void SetFindText(const UString& v) { FCurrFind = v; }
  const UString& ReplaceText() const { return FCurrReplace; }
  void SetReplaceText(const UString& v) { FCurrReplace = v; }
  TQuarnLogPos* CurrPos() const { return FCurrPos.get(); }
  TQuarnLogSelection* CurrSelection() const { return FCurrSel.get(); }
  // Set by assigning its two ends; unassigned, the whole document is searched.
  TQuarnLogSelection* SearchRange() const { return FSearchRange.get(); }
  bool LastFound() const { return FLastFound; }
  int32_t LastReplaceCount() const { return FLastReplace; }

  // The search walks the document paragraph by paragraph; a match never spans two paragraphs.
  // Begin at the search range's start, else at the document's first paragraph.
  void BeginFind(const UString& AFindText);
  // Begin at the search range's start, else at the one selection's start, else at the caret.
  void BeginFindUI(const UString& AFindText);
  void BeginReplaceUI(const UString& AFindText, const UString& AReplaceText);
  // Begin again at APos (the search range's start when there is one); nothing without a text.
  void Restart(const TQuarnLogPos* APos);
  bool FindNext();
  bool FindNextAndSelect();
  // Every match from the start of the range or document into ASelections, else into the
  // document's selections; true when the target list holds any selection.
  bool FindAll(TQuarnLogSelections* ASelections);
  bool FindAll(const UString& AFindText, TQuarnLogSelections* ASelections);
  // Both tell the document's replace-text event before each replacement, so an undo list
  // bound to it can give the replaced text back.
  void Replace();
  int32_t ReplaceAll();
  void EndFind();

 protected:
  void SetLastFound(bool v) { FLastFound = v; }
  void SetLastReplaceCount(int32_t v) { FLastReplace = v; }

 private:
  void SetOption(TQuarnFindTextOption AOption, bool AOn) {
    if (AOn)
      FOptions.Include(AOption);
    else
      FOptions.Exclude(AOption);
  }
  // The paragraph's find state from FCurrPos on, when FCurrPos lies in its paragraph.
  void BeginInCurrPara();
  // Between two calls the host may edit the document: when the paragraph the walk stands in
  // was destroyed, the walk and its match are dropped (the next find starts afresh).
  void ForgetGoneParagraph();
  // The same for the search range, which the host sets: when a paragraph it begins or ends in
  // is no longer the document's, the range bounds nothing any more and is dropped (true when it
  // had both ends).
  bool DropGoneRange();
  const TQuarnLogPos* RangeStart() const;

  TQuarnLogDocEditor* FEditor;
  std::unique_ptr<TQuarnLogSelection> FSearchRange;
  TQuarnFindTextOptions FOptions;
  UString FCurrFind;
  UString FCurrReplace;
  std::unique_ptr<TQuarnLogPos> FCurrPos;
  std::unique_ptr<TQuarnLogSelection> FCurrSel;
  // FCurrPos's paragraph (the match's paragraph too) when the walk last set it, and its life
  // token (the pointer is only compared, never followed, once the token expired).
  TQuarnLogPara* FCurrPara = nullptr;
  std::weak_ptr<const void> FCurrParaLife;
  // The search range's paragraphs when last found in the document, and their life tokens.
  TQuarnLogPara* FRangePara1 = nullptr;
  TQuarnLogPara* FRangePara2 = nullptr;
  std::weak_ptr<const void> FRangeLife1;
  std::weak_ptr<const void> FRangeLife2;
  bool FLastFound = false;
  int32_t FLastReplace = 0;
};

// The default, first-page and even-page headers (or footers) of a main document, each created
// on demand with one empty paragraph.
class TQuarnHeadersFooters {
 public:
  TQuarnHeadersFooters(TQuarnLogDocEditor* AParent, TQuarnLogDocType AType);
  ~TQuarnHeadersFooters();
  QUARN_NO_COPY(TQuarnHeadersFooters);

  TQuarnLogDocEditor* AddDefault() { return Add(FDefault, 1); }
  TQuarnLogDocEditor* AddFirst() { return Add(FFirst, 2); }
  TQuarnLogDocEditor* AddEven() { return Add(FEven, 3); }
  void DeleteDefault() { FDefault.reset(); }
  void DeleteFirst() { FFirst.reset(); }
  void DeleteEven() { FEven.reset(); }
  void Clear();
  // Creates here each kind the other set has and copies its content with text.
  void Assign(const TQuarnHeadersFooters* AHdrsFtrs);

  TQuarnLogDocEditor* Default_() const { return FDefault.get(); }
  TQuarnLogDocEditor* First() const { return FFirst.get(); }
  TQuarnLogDocEditor* Even() const { return FEven.get(); }
  TQuarnLogDocType Type_() const { return FType; }
  double PixHeightDef() const { return FPixHeightDef; }
  void SetPixHeightDef(double v) { FPixHeightDef = v; }
  double PixHeightFirst() const { return FPixHeightFirst; }
  void SetPixHeightFirst(double v) { FPixHeightFirst = v; }
  double PixHeightEven() const { return FPixHeightEven; }
  void SetPixHeightEven(double v) { FPixHeightEven = v; }

 private:
  TQuarnLogDocEditor* Add(std::unique_ptr<TQuarnLogDocEditor>& ASlot, int32_t ASubDocType);

  TQuarnLogDocEditor* FParent;
  TQuarnLogDocType FType;
  std::unique_ptr<TQuarnLogDocEditor> FDefault;
  std::unique_ptr<TQuarnLogDocEditor> FFirst;
  std::unique_ptr<TQuarnLogDocEditor> FEven;
  double FPixHeightDef = 0;
  double FPixHeightFirst = 0;
  double FPixHeightEven = 0;
};

// The owning list of a main document's text-box sub-documents.
class TQuarnLogDocEditors {
 public:
  void Add(std::unique_ptr<TQuarnLogDocEditor> ADoc);
  // Frees the document when it is in the list; nothing happens otherwise.
  void Delete(TQuarnLogDocEditor* ADoc);
  void Clear() { FItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TQuarnLogDocEditor* GetItems(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }

 private:
  std::vector<std::unique_ptr<TQuarnLogDocEditor>> FItems;
};

// The scratch record of the format value queries: the property asked for, the value of the
// first run visited, and whether every visited run agrees.
class TQuarnIterateCharRunData {
 public:
  TQuarnCharRun* CR() const { return FCR; }
  void SetCR(TQuarnCharRun* v) { FCR = v; }
  TQuarnChpId PropId() const { return FPropId; }
  // A new question: no run visited yet, no agreement yet.
  void SetPropId(TQuarnChpId AValue) {
    FPropId = AValue;
    FCR = nullptr;
    FResult = false;
  }
  bool VBool() const { return FVBool; }
  void SetVBool(bool v) { FVBool = v; }
  double VFloat() const { return FVFloat; }
  void SetVFloat(double v) { FVFloat = v; }
  int32_t VInteger() const { return FVInteger; }
  void SetVInteger(int32_t v) { FVInteger = v; }
  const UString& VString() const { return FVString; }
  void SetVString(const UString& v) { FVString = v; }
  bool Result() const { return FResult; }
  void SetResult(bool v) { FResult = v; }

 private:
  TQuarnCharRun* FCR = nullptr;
  TQuarnChpId FPropId{};
  bool FVBool = false;
  double FVFloat = 0;
  int32_t FVInteger = 0;
  UString FVString;
  bool FResult = false;
};

enum TQuarnPhyPosType : uint8_t { apstNone, apstTopRow, apstBottomRow, apstPageUp, apstPageDown };
enum TQuarnNumberingStyleExType : uint8_t;
class TQuarnLogPhyPosition;
class TQuarnPhyPage;
class TQuarnGraphicObj;
class TQuarnGraphicPicture;
class TQuarnTableCell;

// Refers to an editable document for as long as it lives: the document empties it when it is
// freed, so records that outlive a sub-document (undo) never reach a freed one.
struct TQuarnDocHandle {
  TQuarnLogDocEditor* Doc = nullptr;
};

// Scalars and raw pointers that would otherwise convert silently into another handler form.
template <typename T>
concept QuarnLooseCommandArg = std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_null_pointer_v<T>;

// Asks the host to move a physical position by a view-dependent amount.
using TQuarnPhyPosEvent =
    Event<void(TQuarnPhyPages* APages, TQuarnPhyPosType AType, TQuarnLogPhyPosition* APos)>;
// Told before find and replace puts AText in place of the match AMatch (both ends in one
// paragraph).
using TQuarnReplaceTextEvent = Event<void(const TQuarnLogSelection& AMatch, const UString& AText)>;
class TQuarnLogDocEditor : public TQuarnLogDocument, public TQuarnLayoutDocument {
 public:
  // A main document without AParentDoc; otherwise a sub-document of AParentDoc's family.
  TQuarnLogDocEditor(TQuarnLogDocType AType, TQuarnErrorManager* AErrors, TQuarnLogDocEditor* AParentDoc);
  ~TQuarnLogDocEditor() override;

  // --- sub-documents --------------------------------------------------------------------------
  TQuarnLogDocEditor* AddTextBox(TQuarnLogPara* AOwnerPara, TQuarnGrTextBox* AGrTextBox) {
    return static_cast<TQuarnLogDocEditor*>(DoAddTextBox(AOwnerPara, AGrTextBox, nullptr));
  }
  TQuarnLogDocument* DoAddTextBox(TQuarnLogPara* APara, TQuarnGrTextBox* ATextBox,
                                  TQuarnGrTextBox* ASource) override;

  // --- building interface ----------------------------------------------------------------------
  TQuarnLogPara* AppendPara();
  TQuarnLogPara* AppendPara(const UString& AText);
  void AppendPlainText(const UString& AText);
  void AppendFormattedText(const UString& AText);
  TQuarnBookmark* AppendBookmark(const UString& AName);
  TQuarnBookmark* AppendBookmark(const UString& AName, const UString& AText);
  TQuarnBookmark* InsertBookmark(const TQuarnLogPos* ALogPos, const UString& AName);
  TQuarnBookmark* InsertBookmark(const TQuarnLogPos* ALogPos, const UString& AName, const UString& AText);
  // From the selection's first to its last position; a selection over several paragraphs gets
  // its end marker in its last paragraph.
  TQuarnBookmark* InsertBookmark(const TQuarnLogSelection* ASelection, const UString& AName);
  TQuarnLogPara* AppendFootnote();
  TQuarnLogPara* AppendEndnote();
  TQuarnLogPara* InsertFootnote(TQuarnLogPara* ALogPara, int32_t ACharPos);
  TQuarnLogPara* InsertEndnote(TQuarnLogPara* ALogPara, int32_t ACharPos);
  // Inserts a note reference at the position and its note paragraph, in document order, into
  // the main document's note list and note sub-document.
  TQuarnLogPara* DoInsertFootnoteEndnote(TQuarnLogPara* APara, int32_t ACharPos, bool AEndnote);
  TQuarnTable* AppendTableUI(int32_t ACols, int32_t ARows);
  void AppendRichText(TStream& AStream);
  void AppendRichText(const UString& AFilename);
  void AppendHTMLText(TStream& AStream);
  void AppendHTMLText(const UString& AFilename);
  void BeginBullet();
  void BeginNumbering();
  void EndBulletNumbering();
  void ChangeNumberingLevel(int32_t ALevel);
  TQuarnTable* FindTable(const UString& ACaption) const;
  TQuarnRevisionData* MakeRevision(TQuarnRevisionType AType);
  // Appending at the caret, which goes to the end of the document before and after.
  void BeforeAppend();
  void AppendParaUI();
  void AppendTextUI(const UString& AText);
  void AppendTabUI();
  // The run takes ownership of the graphic.
  void AppendGraphicUI(TQuarnGraphicObj* AGraphic);
  // The picture of that name from the picture store, else loaded from the file; a file that
  // cannot be read raises before anything is appended.
  TQuarnGraphicPicture* AppendPictureUI(const UString& AFilename);
  // The watermark shape's text; a document without one gets a new shape on its first
  // top-level paragraph.
  void SetWatermark(const UString& AText);
  UString GetWatermark() const;

  // --- commands -------------------------------------------------------------------------------------
  // Runs ACmd by its class and the alternative AValue holds; a pairing without a handler, and a
  // code its handler does not know, change nothing.
  void Command(TQuarnCommand ACmd, const TQuarnCommandValue& AValue = {});
  // Each handler form takes one exact parameter type: a deleted catch-all rejects the scalar and
  // pointer arguments that would otherwise pick another form through a silent conversion.
  void CmdControl(TQuarnCommand ACmd);
  void CmdMove(TQuarnCommand ACmd);
  void CmdMove(TQuarnCommand ACmd, int32_t AValue);
  void CmdMove(TQuarnCommand ACmd, const TQuarnLogPos& APos);
  void CmdMove(TQuarnCommand ACmd, const UString& AValue);
  // A UTF-16 literal is the text form's own argument (the catch-all below refuses other pointers).
  void CmdMove(TQuarnCommand ACmd, const char16_t* AValue) { CmdMove(ACmd, UString(AValue)); }
  template <QuarnLooseCommandArg T>
  void CmdMove(TQuarnCommand, T) = delete;
  void CmdSelect(TQuarnCommand ACmd);
  void CmdSelect(TQuarnCommand ACmd, const TQuarnLogPos& APos);
  void CmdSelect(TQuarnCommand ACmd, const TQuarnLogSelection& ASelection);
  void CmdSelect(TQuarnCommand ACmd, const UString& AValue);
  void CmdSelect(TQuarnCommand ACmd, const char16_t* AValue) { CmdSelect(ACmd, UString(AValue)); }
  template <QuarnLooseCommandArg T>
  void CmdSelect(TQuarnCommand, T) = delete;
  void CmdDelete(TQuarnCommand ACmd);
  void CmdDelete(TQuarnCommand ACmd, const TQuarnLogSelection& ASelection);
  void CmdInsert(TQuarnCommand ACmd);
  // The image forms return the new graphic, else nil.
  TQuarnGraphicObj* CmdInsert(TQuarnCommand ACmd, const UString& AText);
  TQuarnGraphicObj* CmdInsert(TQuarnCommand ACmd, const char16_t* AText) {
    return CmdInsert(ACmd, UString(AText));
  }
  TQuarnGraphicObj* CmdInsert(TQuarnCommand ACmd, const UString& AText, const TQuarnLogPos& APos);
  TQuarnGraphicObj* CmdInsert(TQuarnCommand ACmd, TStream& AStream);
  // The canvas is inserted as the picture itself, outside the picture store: from then on its
  // users own it (it goes with the last of them); when nothing is inserted the caller keeps it.
  TQuarnGraphicObj* CmdInsert(TQuarnCommand ACmd, TQuarnGraphicBMPCanvas& ACanvas);
  void CmdInsert(TQuarnCommand ACmd, int32_t AA, int32_t AB);
  template <QuarnLooseCommandArg T>
  void CmdInsert(TQuarnCommand, T) = delete;
  void CmdFindReplace(TQuarnCommand ACmd, const UString& AText);
  void CmdFormat(TQuarnCommand ACmd);
  void CmdFormat(TQuarnCommand ACmd, int32_t AValue);
  void CmdFormat(TQuarnCommand ACmd, double AValue);
  void CmdFormat(TQuarnCommand ACmd, const UString& AValue);
  void CmdFormat(TQuarnCommand ACmd, const char16_t* AValue) { CmdFormat(ACmd, UString(AValue)); }
  void CmdFormat(TQuarnCommand ACmd, TQuarnNumbering& AValue);
  template <QuarnLooseCommandArg T>
  void CmdFormat(TQuarnCommand, T) = delete;
  void CmdTable(TQuarnCommand ACmd);
  void CmdTable(TQuarnCommand ACmd, TQuarnTableCell& ACell);
  void CmdTable(TQuarnCommand ACmd, int32_t AIndex, double AValue);
  void CmdGraphic(TQuarnCommand ACmd);
  void CmdGraphic(TQuarnCommand ACmd, bool AValue);
  void CmdGraphic(TQuarnCommand ACmd, int32_t AValue);
  void CmdGraphic(TQuarnCommand ACmd, double AValue);
  void CmdGraphic(TQuarnCommand ACmd, double AX, double AY);
  template <QuarnLooseCommandArg T>
  void CmdGraphic(TQuarnCommand, T) = delete;
  void CmdRevision(TQuarnCommand ACmd);
  void CmdRevision(TQuarnCommand ACmd, bool AValue);
  template <QuarnLooseCommandArg T>
  void CmdRevision(TQuarnCommand, T) = delete;
  void CmdSetting(TQuarnCommand ACmd, double AValue);
  template <QuarnLooseCommandArg T>
  void CmdSetting(TQuarnCommand, T) = delete;
  // True when the property has one value over the whole selection (or the command has no
  // query); AValue gets the first run's value.
  bool CmdFormatValue(TQuarnCommand ACmd, bool& AValue);
  bool CmdFormatValue(TQuarnCommand ACmd, int32_t& AValue);
  bool CmdFormatValue(TQuarnCommand ACmd, double& AValue);
  bool CmdFormatValue(TQuarnCommand ACmd, UString& AValue);
  // The Boolean query's property of ACmd into the scratch record; false when it has none.
  bool CmdToId(TQuarnCommand ACmd);
  void CmdSetting(TQuarnCommand ACmd, bool AValue);
  // Copy, cut and paste through G_QuarnClipboard (nothing without one); a paste takes AFormat,
  // or with acfNone the first offered of RTF, HTML, text, 8-bit text, bitmap and metafile.
  void CmdClipboard(TQuarnCommand ACmd, TQuarnClipboardFormat AFormat = acfNone);
  void DoClipboardPaste(TQuarnClipboardFormat AFormat);
  // A page setting of a section: its setter and its getter.
  struct TPageSettingRef {
    void (TQuarnSEP::*Set)(double);
    double (TQuarnSEP::*Get)() const;
  };
  // The sections of the body's caret or first selection, in document order (also while a
  // header, note or text box has the focus): each body item belongs to the section whose break
  // follows it, the items after the last break to the document's own section.
  std::vector<TQuarnSEP*> SelectedSections() const;
  // Applies AChange to the selected sections only. The settings ASettings are made their own
  // first where a section takes them from the document's own section (a target, or another
  // section when the document's own is a target), so the change reaches no other section.
  void ChangeSelectedSections(std::span<const TPageSettingRef> ASettings,
                              const std::function<void(TQuarnSEP&)>& AChange);
  // The value of the caret's (first selected) section, as the document holds it in any view.
  double CmdSettingValFloat(TQuarnCommand ACmd) const;
  bool CmdSettingValBool(TQuarnCommand ACmd) const;
  void DoCmdRevision(TQuarnCommand ACmd);
  // Character properties over the first selection (a caret inside a word means the word);
  // paragraph properties over every paragraph of the first selection, tables included.
  void ApplyChpxBoolean(TQuarnChpId AId);
  void ApplyChpxFloat(TQuarnChpId AId, double AValue);
  void ApplyChpxInteger(TQuarnChpId AId, int32_t AValue);
  void ApplyChpxString(TQuarnChpId AId, const UString& AValue);
  void ApplyPapxFloat(TQuarnPapId AId, double AValue);
  void ApplyPapxInt(TQuarnPapId AId, int32_t AValue);
  void ApplyPapxObj(TQuarnPapId AId, TQuarnPropRefObj* AValue);
  // From LPP1 to LPP2 (exclusive) in reading order, through and into tables.
  void FormatRange(const TQuarnCHPX* ACHPX, const TQuarnLogPos* LPP1, const TQuarnLogPos* LPP2);

  // Typing at the caret; each first deletes the selections.
  void InsertTextUI(const UString& S, bool InCRLeft);
  // The own properties of the first selection's first character (nil for none); false when the
  // selection holds no text character there (it starts at a paragraph mark or an object).
  bool SelectionStartFormat(std::unique_ptr<TQuarnCHPX>& AFormat) const;
  // Gives the text runs holding characters ACP1 up to ACP2 (exclusive) of APara exactly ACHPX
  // (no own properties for nil), splitting runs at both ends.
  void SetRangeFormat(TQuarnLogPara* APara, int32_t ACP1, int32_t ACP2, const TQuarnCHPX* ACHPX);
  // Gives AFormat to the text runs holding characters ACP up to ACP + ALen of APara that have
  // no own properties: text typed into a paragraph that showed only its mark.
  void TakeBlankFormat(TQuarnLogPara* APara, int32_t ACP, int32_t ALen, const TQuarnCHPX& AFormat);
  void InsertTabUI();
  void InsertLineBreakUI();
  void InsertPageBreakUI();
  void InsertParaUI(const UString& S);
  // Enter at the caret: ends an empty list item's list level, else splits the paragraph.
  void NewParaAtCaret();
  void DoMoveCaret(TQuarnCommand ACmd);
  void DoMoveCaret(TQuarnBookmark* ABookmark);
  void UpdateSelection(TQuarnCommand ADirection);
  // Returns whether there were selections.
  bool ClearSelection();
  // Whether the caret moved by ACmd would stay inside the restriction range, both ends included.
  bool TestRestriction(TQuarnCommand ACmd);
  // The range caret moves are kept inside while restricted; a copy of ARange.
  void SetRestriction(const TQuarnLogSelection& ARange);

  // --- copying ------------------------------------------------------------------------------------
  void AssignProps(TQuarnLogDocEditor* ADoc);
  void Assign(TQuarnLogDocEditor* ADoc, bool AAssignText);
  void AppendProps(TQuarnLogDocEditor* ADoc);
  void Append(TQuarnLogDocEditor* ADoc);
  // Binds a copy of each of ADoc's bookmarks to this document's paragraphs, AIndex further on.
  void AssignBookmarks(TQuarnLogDocEditor* ADoc, int32_t AIndex);

  // --- update, clearing, state -------------------------------------------------------------------
  void BeginUpdate();
  virtual void EndUpdate();
  void Clear() override;
  void NewDoc();
  void SetEmpty();
  bool IsEmpty() const { return Paras()->Count() < 1; }
  void SetDirty(bool Value) override;
  virtual void SetRepaint(bool Value);
  virtual void RepaintNow() { SetRepaint(true); }
  // The first laid-out page, and the page that holds the caret; nil before pagination.
  TQuarnPhyPage* GetPage() const;
  TQuarnPhyPage* GetCaretPage() const;
  double PixelsToPointsX(double APixels) const;
  double PixelsToPointsY(double APixels) const;

  // --- properties ---------------------------------------------------------------------------------
  TQuarnLogDocType Type_() const { return FType; }
  int32_t SubDocType() const { return FSubDocType; }
  void SetSubDocType(int32_t v) { FSubDocType = v; }
  TQuarnPhyPages* Pages() const { return FPages.get(); }
  TQuarnCaretLogPhyPosition* CaretPos() const { return FCaretPos.get(); }
  TQuarnSelections* Selections() const { return FSelections.get(); }
  bool Repaint() const { return FRepaint; }
  TQuarnFindReplaceText* FindReplace() const { return FFindReplace.get(); }
  TQuarnGrTextBox* TextBox() const { return FTextBox; }
  void SetTextBox(TQuarnGrTextBox* v) { FTextBox = v; }
  TQuarnHeadersFooters* Headers() const { return FHeaders.get(); }
  TQuarnHeadersFooters* Footers() const { return FFooters.get(); }
  TQuarnLogDocEditors* TextBoxes() const { return FTextBoxes.get(); }
  TQuarnLogDocEditor* Footnotes() const { return FFootnotes.get(); }
  TQuarnLogDocEditor* Endnotes() const { return FEndnotes.get(); }
  TQuarnFootnotesList* FootnotesList() const { return FFootnotesList.get(); }
  TQuarnFootnotesList* EndnotesList() const { return FEndnotesList.get(); }
  TQuarnRevision* Revision() const { return FRevision.get(); }
  TQuarnLogPara* OwnerPara() const { return FOwnerPara; }
  bool Restricted() const { return FRestricted; }
  void SetRestricted(bool v) { FRestricted = v; }
  const UString& Author() const { return FAuthor; }
  void SetAuthor(const UString& v) { FAuthor = v; }
  const UString& Initials() const { return FInitials; }
  void SetInitials(const UString& v) { FInitials = v; }
  bool Focused() const { return FFocused; }
  void SetFocused(bool v) { FFocused = v; }
  const UString& _RId() const { return FRId; }
  void Set_RId(const UString& v) { FRId = v; }
  TQuarnLogDocEditor* Parent() const { return static_cast<TQuarnLogDocEditor*>(ParentDoc()); }
  TQuarnLogPos* DebugPos() const { return FDebugPos.get(); }
  TQuarnLogSelection* Restriction() const { return FRestriction.get(); }
  TQuarnSysOptDistUnit Units() const { return FUnits; }
  void SetUnits(TQuarnSysOptDistUnit v) { FUnits = v; }
  bool _FixNumbering() const { return F_FixNumbering; }
  void Set_FixNumbering(bool v) { F_FixNumbering = v; }
  TQuarnIterateCharRunData* IterateCRData() const { return FIterateCRData.get(); }
  TQuarnCommand CurrDeleteCmd() const { return FCurrDeleteCmd; }
  void SetCurrDeleteCmd(TQuarnCommand v) { FCurrDeleteCmd = v; }
  UString Watermark() const { return GetWatermark(); }
  const TQuarnNotifyEvent& OnDeleteText() const { return FDelTextEvent; }
  void SetOnDeleteText(TQuarnNotifyEvent v) { FDelTextEvent = std::move(v); }
  const TQuarnNotifyEvent& OnInsertText() const { return FInsTextEvent; }
  void SetOnInsertText(TQuarnNotifyEvent v) { FInsTextEvent = std::move(v); }
  const TQuarnReplaceTextEvent& OnReplaceText() const { return FReplaceTextEvent; }
  void SetOnReplaceText(TQuarnReplaceTextEvent v) { FReplaceTextEvent = std::move(v); }
  const TQuarnPhyPosEvent& OnPhyPos() const { return FPhyPosEvent; }
  void SetOnPhyPos(TQuarnPhyPosEvent v) { FPhyPosEvent = std::move(v); }
  const TQuarnNotifyEvent& OnUpdateUI() const { return FUpdateUIEvent; }
  void SetOnUpdateUI(TQuarnNotifyEvent v) { FUpdateUIEvent = std::move(v); }
  const TQuarnNumberingEvent& OnNumbering() const { return FEvNumbering; }
  void SetOnNumbering(TQuarnNumberingEvent v) { FEvNumbering = std::move(v); }

  // The master property creation handlers: a new property list gets a formatting revision while
  // changes are tracked.
  void DoOnCreateCHPX(TQuarnCHPX* ACHPX);
  void DoOnCreatePAPX(TQuarnPAPX* APAPX);
  // The paragraph list's change notification: a change of an observer's bounding run ends the
  // observation.
  void ParaChange(TQuarnLogPara* APara, TQuarnCharRun* ACharRun, TQuarnCharRunChange AChange);
  TQuarnObservers* Observers() const { return FObservers.get(); }
  // While the insertion event of a paste that turned a tracked cut into a move runs: what the
  // move changed at the cut's place, for the event to take (undo keeps it to give the cut back).
  // Nil otherwise; the paste drops what the event left.
  std::unique_ptr<TQuarnMoveSource> TakePastedMove() { return std::move(FPastedMove); }
  // This document's handle, emptied when the document is freed.
  const std::shared_ptr<TQuarnDocHandle>& Handle() const { return FHandle; }

  // --- what layout sees of the document (pagination and painting) ------------------------------
  // The summary properties: the main document holds them, a sub-document has none of its own.
  TQuarnDocumentProperties* DocumentProps() const { return FDocumentProps.get(); }

  TQuarnLogDocument* LayoutModel() override { return this; }
  TQuarnLogDocType LayoutType() const override { return FType; }
  TQuarnPhyPages* LayoutPages() override { return FPages.get(); }
  TQuarnLayoutDocument* LayoutMain() override { return ParentDoc() ? Parent() : this; }
  TQuarnLogSelections* LayoutSelections() override;
  TQuarnLogPara* LayoutOwnerPara() override { return FOwnerPara; }
  TQuarnGrTextBox* LayoutTextBoxGraphic() override { return FTextBox; }
  bool LayoutRepaint() const override { return FRepaint; }
  void SetLayoutRepaint(bool AValue) override { SetRepaint(AValue); }
  TQuarnLayoutDocument* LayoutHeaderFooter(bool AFooter, TQuarnHeaderFooterKind AKind) override;
  double LayoutHeaderFooterPixHeight(bool AFooter, TQuarnHeaderFooterKind AKind) const override;
  void SetLayoutHeaderFooterPixHeight(bool AFooter, TQuarnHeaderFooterKind AKind, double AValue) override;
  int32_t LayoutTextBoxCount() const override { return FTextBoxes ? FTextBoxes->Count() : 0; }
  TQuarnLayoutDocument* LayoutTextBox(int32_t AIndex) override { return FTextBoxes->GetItems(AIndex); }
  TQuarnLayoutDocument* LayoutNotes(bool AEndnotes) override {
    return AEndnotes ? FEndnotes.get() : FFootnotes.get();
  }
  TQuarnFootnotesList* LayoutNotesList(bool AEndnotes) override {
    return AEndnotes ? FEndnotesList.get() : FFootnotesList.get();
  }
  // Layout reads the family's properties: a sub-document answers its main document's.
  TQuarnDocumentProperties* LayoutDocProps() override;
  bool LayoutNumberText(void* ASender, TQuarnNumberingStyleExType AStyle, int32_t ALevel,
                        UString& AText) override;

 private:
  void InstallMasterHandlers();
  // The caret re-seated at its own place after the document changed: selections cleared, the
  // caret put on the first paragraph when it has none and its position clamped into its
  // paragraph, between the before-move and after-move notifications.
  void RevalidateCaret();
  // The caret at the end position of the last paragraph of the document.
  void CaretToEnd();
  void ReadInto(TQuarnFileType AType, const char* AExt, TStream& AStream);

  std::shared_ptr<TQuarnDocHandle> FHandle = std::make_shared<TQuarnDocHandle>(TQuarnDocHandle{this});
  TQuarnLogDocType FType;
  int32_t FSubDocType = 0;
  std::unique_ptr<TQuarnPhyPages> FPages;
  std::unique_ptr<TQuarnCaretLogPhyPosition> FCaretPos;
  std::unique_ptr<TQuarnSelections> FSelections;
  bool FRepaint = true;
  std::unique_ptr<TQuarnFindReplaceText> FFindReplace;
  TQuarnGrTextBox* FTextBox = nullptr;
  // The observers and the revision manager are declared before the sub-documents and outlive the
  // body, which the destructor clears first; freeing paragraphs notifies the observers.
  std::unique_ptr<TQuarnObservers> FObservers;
  // The revision manager is declared before the sub-documents so that it outlives them.
  std::unique_ptr<TQuarnRevision> FRevision;
  std::unique_ptr<TQuarnHeadersFooters> FHeaders;
  std::unique_ptr<TQuarnHeadersFooters> FFooters;
  std::unique_ptr<TQuarnLogDocEditors> FTextBoxes;
  std::unique_ptr<TQuarnFootnotesList> FFootnotesList;
  std::unique_ptr<TQuarnFootnotesList> FEndnotesList;
  std::unique_ptr<TQuarnLogDocEditor> FFootnotes;
  std::unique_ptr<TQuarnLogDocEditor> FEndnotes;
  TQuarnLogPara* FOwnerPara = nullptr;
  bool FRestricted = false;
  bool FFocused = false;
  UString FRId;
  UString FAuthor;
  UString FInitials;
  std::unique_ptr<TQuarnLogPos> FDebugPos;
  std::unique_ptr<TQuarnLogSelection> FRestriction;
  std::unique_ptr<TQuarnDocumentProperties> FDocumentProps;
  std::unique_ptr<TQuarnIterateCharRunData> FIterateCRData;
  TQuarnSysOptDistUnit FUnits = asoduPoints;
  TQuarnCommand FCurrDeleteCmd = oqcNone;
  bool F_FixNumbering = false;
  TQuarnNotifyEvent FDelTextEvent;
  TQuarnNotifyEvent FInsTextEvent;
  TQuarnReplaceTextEvent FReplaceTextEvent;
  std::unique_ptr<TQuarnMoveSource> FPastedMove;
  TQuarnPhyPosEvent FPhyPosEvent;
  TQuarnNotifyEvent FUpdateUIEvent;
  TQuarnNumberingEvent FEvNumbering;
};

// Brackets a load into a document: an editable document is updated once at the end (caret and
// views follow), however the load ends; other documents need no bracket. While the load's own
// error unwinds, a failure of the update (out of memory above all) is dropped: that error is the
// one to report, and a second one thrown out of the destructor would end the program.
class TQuarnEditorUpdateScope {
 public:
  explicit TQuarnEditorUpdateScope(TQuarnLogDocument* ADoc)
      : FEditor(dynamic_cast<TQuarnLogDocEditor*>(ADoc)), FUncaught(std::uncaught_exceptions()) {
    if (FEditor) FEditor->BeginUpdate();
  }
  ~TQuarnEditorUpdateScope() noexcept(false) {
    if (!FEditor) return;
    const bool normal = std::uncaught_exceptions() <= FUncaught;
    try {
      FEditor->EndUpdate();
    } catch (...) {
      if (normal) throw;
    }
  }
  QUARN_NO_COPY(TQuarnEditorUpdateScope);

 private:
  TQuarnLogDocEditor* FEditor;
  int FUncaught;
};

// Brackets a read into a paragraph list: the editable document (AEditor, when given) or else the
// list is updated once at the end, after the list is validated, however the read ends. A failure
// of that finishing step while the read's own error unwinds is dropped, as above.
class TQuarnParasReadScope {
 public:
  TQuarnParasReadScope(TQuarnLogDocEditor* AEditor, TQuarnLogParas* AParas)
      : FEditor(AEditor), FParas(AParas), FUncaught(std::uncaught_exceptions()) {
    if (FEditor)
      FEditor->BeginUpdate();
    else
      FParas->BeginUpdate();
  }
  ~TQuarnParasReadScope() noexcept(false) {
    const bool normal = std::uncaught_exceptions() <= FUncaught;
    try {
      FParas->Validate();
      if (FEditor)
        FEditor->EndUpdate();
      else
        FParas->EndUpdate();
    } catch (...) {
      if (normal) throw;
    }
  }
  QUARN_NO_COPY(TQuarnParasReadScope);

 private:
  TQuarnLogDocEditor* FEditor;
  TQuarnLogParas* FParas;
  int FUncaught;
};

// Runs ALoad, which reads into AParas, and leaves AParas well formed (runs combined, structure
// validated) however the load ends: what was read before a failure stays, in a list made like a
// complete one, and the failure goes on to the caller.
template <class Load>
void QuarnLoadWellFormed(TQuarnLogParas* AParas, Load&& ALoad) {
  try {
    ALoad();
  } catch (...) {
    AParas->CombineCharRuns();
    AParas->Validate();
    throw;
  }
  AParas->CombineCharRuns();
  AParas->Validate();
}

// The author name of new revisions: "USERNAME", else USER, else LOGNAME, else empty.
UString QuarnAuthorFromEnvironment();

}  // namespace quarn
