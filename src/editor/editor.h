// The editor controller: turns key strokes, typed characters, mouse events and commands into
// operations on the document that has the input focus, records undo data and macros, and after
// the outermost command runs one update cycle (paginate when dirty, lay the pages out for the
// scroll offsets, paint them, report the caret, tell the command listeners).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/no_copy.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "editor/commands.h"
#include "editor/commands_dispatch.h"
#include "editor/log_editor.h"
#include "model/core/quarn_area.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_types.h"

namespace quarn {

class TQuarnErrorManager;
class TQuarnGDI;
class TQuarnSysOptions;
class TQuarnUndo;
class TQuarnMacro;
class TQuarnPaginatorDoc;
class TQuarnPaintDoc;
class TQuarnCaretRowEditor;
class TQuarnMouseResponder;
class TQuarnDefaultMouseResponder;
class TQuarnGraphicEditor;
class TQuarnGraphicObj;
class TQuarnSpellChecker;
class TQuarnPhyPage;
class TQuarnLogPhyPosition;
class TQuarnCharRun;
class TQuarnPicture;

using TWinCaretEvent = Event<void(double AX, double AY, double AHeight)>;
using TQuarnExternalCommandEvent = Event<void(void* ASender, TQuarnCommand ACommand, bool& AResult)>;
using TQuarnPasswordEvent = Event<void(void* ASender, UString& APassword)>;
using TQuarnPositionEvent = Event<void(void* ASender, int32_t AX, int32_t AY)>;
// Names one registered command listener; ids are never reused by an editor.
using TQuarnCmdListenerId = int64_t;
// Told the message of an error that ended a user command.
using TQuarnCommandErrorEvent = Event<void(void* ASender, const UString& AMessage)>;

class TQuarnEditor {
 public:
  // Without AMainDoc the editor creates and owns a main document and installs its page-up /
  // page-down and update handlers on it; a given document is used as it is. None of AGDI,
  // ASysOptions and AScrArea is owned.
  TQuarnEditor(TQuarnErrorManager* AErrors, TQuarnGDI* AGDI, TQuarnSysOptions* ASysOptions,
               TQuarnArea* AScrArea, TQuarnLogDocEditor* AMainDoc = nullptr);
  virtual ~TQuarnEditor();
  QUARN_NO_COPY(TQuarnEditor);

  // --- host overrides ---------------------------------------------------------------------------
  // A preset shape inserted into APara; the base inserts nothing.
  virtual TQuarnGraphicObj* InsertShape(TQuarnLogPara* APara, int32_t AShapeId);
  virtual void CaretPosChanged();

  // --- commands ---------------------------------------------------------------------------------
  // User commands: bracket (undo group, nesting count), macro (value-less commands only) and
  // one update cycle after the outermost command. Ignored between BeginUpdate and EndUpdate,
  // except a stream or object value.
  void CommandUI(TQuarnCommand ACmd, const TQuarnCommandValue& AValue = {});
  // Previews a picture adjustment: no bracket, undo or update cycle.
  void CommandUILive(TQuarnCommand ACmd, double AValue);
  // Plain commands: the operation alone, without bracket, macro or update.
  void Command(TQuarnCommand ACmd, const TQuarnCommandValue& AValue = {});
  void KeyPress(char16_t AKey);
  void MouseCommand(TQuarnCommand ACmd, uint16_t AShift, int32_t AX, int32_t AY);
  void PlayMacro();
  // Find and replace on the focus document as user commands: the match found last, or every
  // match, replaced as one undo step (the search text and the replacement as the focus
  // document's find state holds them). Replace answers whether there was a match to replace.
  bool Replace();
  int32_t ReplaceAll();
  // With a handler, an error raised inside a user command (CommandUI, KeyPress, MouseCommand,
  // Replace, ReplaceAll) ends that command only: the undo group and the nesting close, the
  // screen is brought up to date with the document as the command left it, and the handler is
  // told the message; the editor and its document stay. Without one the error passes on to the
  // caller, as before. Nested commands leave it to the outermost.
  void SetOnCommandError(TQuarnCommandErrorEvent AValue) { FCommandErrorEvent = std::move(AValue); }

  // --- update cycle -----------------------------------------------------------------------------
  // Between BeginUpdate and EndUpdate the host changes the documents directly: the graphic
  // editor lets go of its graphic first, as that may be freed.
  void BeginUpdate();
  void EndUpdate();
  void UpdateUI();
  void Invalidate();
  void RepaintUI() { PaintPages(true); }
  void PaintPages(bool APaintScreen);
  void CalcArea();
  // Appends a listener, told after every update cycle in the order of registration; the id
  // returned removes that listener again.
  TQuarnCmdListenerId AddCmdListener(TQuarnExternalCommandEvent AListener);
  // Removes the listener of AId and leaves the others in their order; false when no listener has
  // that id. Listeners may add and remove listeners (themselves too) while they are told: a
  // removed one is not told any more, an added one from the next cycle on.
  bool RemoveCmdListener(TQuarnCmdListenerId AId);
  void ClearCmdListener();
  // The undo list, the macro and the remembered caret position.
  void Clear();

  // --- files ------------------------------------------------------------------------------------
  void LoadFromFile(const UString& AFilename);
  void LoadFromStream(TStream& AStream);
  void LoadFromStreamRTF(TStream& AStream);
  void LoadFromStreamHTML(TStream& AStream);
  void LoadFromStrings(const TStringList& AStrings);
  void SaveToFile(const UString& AFilename, bool AExport = false);
  void SaveToStream(TStream& AStream);
  void SaveToStreamRTF(TStream& AStream);
  void SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                     const UString& APermissionsPassword, uint32_t APermissions);

  // --- surfaces, scrolling, queries -------------------------------------------------------------
  void SaveGDI(TQuarnGDI* ANewGDI);
  void RestoreGDI();
  void SaveArea(double ANewWidth, double ANewHeight, TQuarnGDI* AGDI);
  void RestoreArea();
  void SetScroll(int32_t AX, int32_t AY);
  int32_t FocusDocTopY() const { return 0; }
  bool CmdFormatValue(TQuarnCommand ACmd, bool& AValue);
  bool CmdFormatValue(TQuarnCommand ACmd, int32_t& AValue);
  bool CmdFormatValue(TQuarnCommand ACmd, double& AValue);
  bool CmdFormatValue(TQuarnCommand ACmd, UString& AValue);
  void InsertGraphic(const UString& AFilename);
  // While a graphic is edited: its top in points from each vertical reference, indexed by
  // TQuarnGrObjVertPosRelative (margin-relative measured from the page top, as the host's dialog
  // expects). The horizontal list is left as given. False without a graphic editor.
  bool GetSelGrHorizVertPosList(std::vector<double>& AHorizList, std::vector<double>& AVertList);
  // Diagnostic dumps, one line per item: the focus document's runs, paragraphs and rows, the main
  // document's pages and sections.
  void DEBUG_DumpCharRuns(TStringList& ALines) const;
  void DEBUG_DumpParas(TStringList& ALines) const;
  void DEBUG_DumpRows(TStringList& ALines) const;
  void DEBUG_DumpPages(TStringList& ALines, bool ADumpRows) const;
  void DEBUG_DumpSEPs(TStringList& ALines) const;

  // --- hit testing and graphic editing ----------------------------------------------------------
  TQuarnLogDocEditor* XYToDocAndPage(double AX, double AY, TQuarnPhyPage*& APage) const;
  TQuarnLogDocEditor* XYToDoc(double AX, double AY) const;
  bool XYToFocusPage(double AX, double AY, TQuarnPhyPage*& APage) const;
  bool XYToLogPos(TQuarnLogDocEditor* ADoc, TQuarnPhyPage* APage, TQuarnLogPhyPosition& APos, double AY,
                  double AX) const;
  TQuarnLogDocEditor* GetHeader(int32_t APageIndex) const { return ChooseHeaderFooter(APageIndex, false); }
  TQuarnLogDocEditor* GetFooter(int32_t APageIndex) const { return ChooseHeaderFooter(APageIndex, true); }
  TQuarnLogDocEditor* GetHeaderFooter(int32_t APageIndex, double AX, double AY) const;
  TQuarnCharRun* FindCharRun(double AX, double AY) const;
  TQuarnHyperlink* FindHyperlink(double AX, double AY) const;
  TQuarnGraphicObj* SelectedGraphic() const;
  void DeleteGraphic(TQuarnGraphicObj* AGraphic);
  bool IsEditingGraphic() const;
  int32_t Cursor() const;

  // --- properties -------------------------------------------------------------------------------
  TQuarnLogDocEditor* MainDoc() const { return FMainDoc; }
  TQuarnLogDocEditor* FocusDoc() const { return FFocusDoc; }
  TQuarnMouseResponder* CurrMouseResponder() const { return FMouseResponder; }
  TQuarnDefaultMouseResponder* DefMouseResponder() const { return FDefMouseResponder.get(); }
  TQuarnGDI* GDI() const { return FGDI; }
  TQuarnCaretRowEditor* CaretRow() const { return FCaretRow.get(); }
  TQuarnPaintDoc* PaintDoc() const { return FPaintDoc.get(); }
  TQuarnPaginatorDoc* Paginator() const { return FPaginator.get(); }
  TQuarnUndo* Undo() const { return FUndo.get(); }
  TQuarnMacro* Macro() const { return FMacro.get(); }
  TQuarnSpellChecker* SpellChecker() const { return FSpellChecker.get(); }
  TQuarnClientArea* Area() const;
  TQuarnCaretLogPhyPosition* CaretPos() const { return FFocusDoc->CaretPos(); }
  TQuarnSelections* Selections() const { return FFocusDoc->Selections(); }
  TQuarnLogPos* LastCaretPos() const { return FLastCaretPos.get(); }
  UString Filename() const;
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool AValue);
  const UString& Password() const { return FPassword; }
  void SetPassword(const UString& AValue) { FPassword = AValue; }
  int32_t ScrollX() const { return FScrollX; }
  int32_t ScrollY() const { return FScrollY; }
  bool IsUpdating() const { return FIsUpdating; }
  int32_t ActiveCommandCount() const { return FActiveCommandCount; }
  bool PendingUpdateUI() const { return FPendingUpdateUI; }
  uint32_t CurrShapeId() const { return FCurrShapeId; }
  // Update cycles and paints since construction (for tests and benchmarks).
  int64_t UpdateCount() const { return FUpdateCount; }
  int64_t PaintCount() const { return FPaintCount; }

  void SetOnCaret(TWinCaretEvent AValue) { FCaretEvent = std::move(AValue); }
  void SetOnCharFmtChanged(TQuarnNotifyEvent AValue) { FCharFmtChangedEvent = std::move(AValue); }
  void SetOnPaintScreen(TQuarnNotifyEvent AValue) { FPaintScreenEvent = std::move(AValue); }
  void SetOnExtCommand(TQuarnExternalCommandEvent AValue) { FExtCmdEvent = std::move(AValue); }
  void SetOnHyperlink(TQuarnHyperlinkEvent AValue) { FHLinkEvent = std::move(AValue); }
  void SetOnCaretPosChanged(TQuarnNotifyEvent AValue) { FCaretPosEvent = std::move(AValue); }
  void SetOnAfterRead(TQuarnNotifyEvent AValue) { FAfterFileReadEvent = std::move(AValue); }
  void SetOnPassword(TQuarnPasswordEvent AValue) { FPasswordEvent = std::move(AValue); }
  void SetOnStrings(TQuarnPositionEvent AValue) { FStringsEvent = std::move(AValue); }
  void SetOnNumbering(TQuarnNumberingEvent AValue) { FMainDoc->SetOnNumbering(std::move(AValue)); }

 protected:
  // Makes ADoc the document that receives input and binds its caret and text hooks.
  void SetFocusDoc(TQuarnLogDocEditor* ADoc);

 private:
  friend class TQuarnEditorCommandScope;
  // The before and after steps of every user command.
  void BeforeCommand();
  void AfterCommand(bool ARunPending);

  // Runs a user command's work; see SetOnCommandError.
  void RunGuarded(const std::function<void()>& AWork);
  void CommandUIWork(TQuarnCommand ACmd, const TQuarnCommandValue& AValue);
  void KeyPressWork(char16_t AKey);
  void MouseCommandWork(TQuarnCommand ACmd, uint16_t AShift, int32_t AX, int32_t AY);
  void DispatchNoValue(TQuarnCommand ACmd);
  void DispatchValue(TQuarnCommand ACmd, const TQuarnCommandValue& AValue);
  void DispatchBool(TQuarnCommand ACmd, TQuarnCommandClass AClass, bool AValue);
  void DispatchInteger(TQuarnCommand ACmd, TQuarnCommandClass AClass, int32_t AValue);
  void DispatchDouble(TQuarnCommand ACmd, TQuarnCommandClass AClass, double AValue);
  void DispatchText(TQuarnCommand ACmd, TQuarnCommandClass AClass, const UString& AText);
  void DispatchPosition(TQuarnCommand ACmd, TQuarnCommandClass AClass, const TQuarnLogPos& APos);
  void ControlCommand(TQuarnCommand ACmd);
  void MoveCommand(TQuarnCommand ACmd);
  void ExternalCommand(TQuarnCommand ACmd, class TQuarnEditorCommandScope& AScope);
  void SpellCheckWords(class TQuarnEditorCommandScope& AScope);
  void FireExt(TQuarnCommand ACmd, bool& AHandled);
  void RecordFormatUndo(TQuarnCommand ACmd);
  void ResetForLoad();
  void LoadDocxStream(TStream& AStream);
  // Reads a file or a stream of a type through the front door, opening a protected package first.
  // Answers, also when it raises, whether the document was touched: what the front door refuses
  // before reading (a wrong password, no reader, a text over the limits) leaves it as it was.
  void LoadThroughFrontDoor(TQuarnFileType AType, TStream* AStream, const UString& AFilename, bool& ATouched);
  void PrepareLoad();
  // After a reader failed on the prepared document: the document is cleared and takes the
  // built-in styles again, as a new one does, before the error goes on.
  void CleanAfterFailedRead();
  void AfterFileLoad();
  // Every on-screen pagination of the main document: its section's client width plus one point.
  void PaginateAll();
  // What the on-screen layout is made from: the document's change count and every setting the
  // paginator reads. Equal inputs give the same pages, so the cycle lays out again only when
  // they differ from those of the last pagination.
  struct TLayoutInputs {
    uint64_t DirtyCount = 0;
    uint64_t LayoutCount = 0;
    double Width = 0, Zoom = 0, PPIX = 0, PPIY = 0;
    double PageWidth = 0, PageHeight = 0, MargLeft = 0, MargRight = 0, MargTop = 0, MargBottom = 0;
    bool Web = false;
    bool operator==(const TLayoutInputs&) const = default;
  };
  TLayoutInputs LayoutInputs() const;
  // True when the document or a layout setting changed since the last pagination: the rows
  // and pages may then rest on runs that changed and must not be read before laying out again.
  bool LayoutStale() const { return !FLaidOut || !(FLastLayout == LayoutInputs()); }
  // The pages placed on the surface for the scroll offsets (the painter's page positions).
  void LayoutPagesForScroll();
  void PlaceFootnotePage();

  // Graphic editing.
  void OpenGraphicEditor(TQuarnGraphicObj* AGraphic, bool ACanDrag);
  void DropGraphicEditor();
  void CheckSelectedGraphic();
  bool DeleteSelectedFloating();
  // A graphic whose wrap mode changed between inline and floating moves between the caret
  // paragraph's runs and its floating graphics.
  void MoveForWrapChange(TQuarnGraphicObj* AGraphic, TQuarnGrObjWrap ABefore);
  // A picture's own pixel width (height); 0 for none.
  static int32_t PicturePixelSize(TQuarnPicture* APicture, bool AHeight);
  void MouseDownPlace(double AX, double AY, bool ADouble);
  void MouseMovePlace(double AX, double AY);
  void MouseUpDone(TQuarnMouseResponder* AResponder, double AX, double AY);
  void ShapeMouseUp();
  // Moves a floating graphic laid out on APara's page so that its top left corner is drawn at
  // the surface point (AX, AY).
  void AlignGraphicToPoint(TQuarnGraphicObj* AGraphic, TQuarnLogPara* APara, double AX, double AY);
  void HyperlinkClick(TQuarnHyperlink* AHyperlink);
  void PhyPosHandler(TQuarnPhyPages* APages, TQuarnPhyPosType AType, TQuarnLogPhyPosition* APos);
  TQuarnLogDocEditor* ChooseHeaderFooter(int32_t APageIndex, bool AFooter) const;
  // The hooks on the focus document.
  void BeforeCaretMove();
  void AfterCaretMove();
  void BeforeDeleteText();
  void AfterInsertText(void* AStart);

  TQuarnLogDocEditor* FMainDoc = nullptr;
  std::unique_ptr<TQuarnLogDocEditor> FOwnedMainDoc;
  TQuarnLogDocEditor* FFocusDoc = nullptr;
  TQuarnSysOptions* FSysOptions;
  bool FShowMargins = false;
  std::unique_ptr<TQuarnUndo> FUndo;
  std::unique_ptr<TQuarnSpellChecker> FSpellChecker;
  TQuarnGDI* FGDI;
  TQuarnGDI* FTempGDI = nullptr;
  TQuarnArea* FScrArea;
  int32_t FScrollX = 0;
  int32_t FScrollY = 0;
  std::unique_ptr<TQuarnPaintDoc> FPaintDoc;
  std::unique_ptr<TQuarnPaginatorDoc> FPaginator;
  std::unique_ptr<TQuarnCaretRowEditor> FCaretRow;
  std::unique_ptr<TQuarnDefaultMouseResponder> FDefMouseResponder;
  std::unique_ptr<TQuarnGraphicEditor> FGraphicEditor;
  TQuarnMouseResponder* FMouseResponder = nullptr;
  bool FIsUpdating = false;
  int32_t FActiveCommandCount = 0;
  bool FPendingUpdateUI = false;
  bool FInUpdate = false;
  TQuarnCommand FPendingCommand = oqcNone;
  bool FDoRestoreX = false;
  // The row the caret row editor last measured, compared by identity only.
  const TQuarnLogPara* FRowPara = nullptr;
  int32_t FRowIndex = -1;
  bool FCurrCmdIsMouseMove = false;
  uint32_t FCurrShapeId = 0;
  std::unique_ptr<TQuarnMacro> FMacro;
  std::unique_ptr<TQuarnLogPos> FLastCaretPos;
  TWinCaretEvent FCaretEvent;
  TQuarnNotifyEvent FCharFmtChangedEvent;
  TQuarnNotifyEvent FPaintScreenEvent;
  TQuarnExternalCommandEvent FExtCmdEvent;
  TQuarnHyperlinkEvent FHLinkEvent;
  TQuarnNotifyEvent FCaretPosEvent;
  TQuarnNotifyEvent FAfterFileReadEvent;
  TQuarnPasswordEvent FPasswordEvent;
  TQuarnPositionEvent FStringsEvent;
  TQuarnCommandErrorEvent FCommandErrorEvent;
  UString FPassword;
  bool FUpdateGr = false;
  struct TCmdListener {
    TQuarnCmdListenerId Id;
    TQuarnExternalCommandEvent Event;
  };
  std::vector<TCmdListener> FCommandListeners;
  TQuarnCmdListenerId FNextListenerId = 1;
  // While listeners are told, removals only empty their entries; the list is compacted after.
  bool FTellingListeners = false;
  void TellCmdListeners();
  int64_t FUpdateCount = 0;
  int64_t FPaintCount = 0;
  bool FLaidOut = false;
  TLayoutInputs FLastLayout;
};

// The bracket of one user command: the constructor runs the before step; the undo group ends
// and the nesting count drops on every way out, but the pending update cycle runs only when the
// command completed normally (never while an exception unwinds), else it stays pending for the
// next command.
class TQuarnEditorCommandScope {
 public:
  explicit TQuarnEditorCommandScope(TQuarnEditor& AEditor);
  // May raise what the pending update raised, but only when no exception is unwinding.
  ~TQuarnEditorCommandScope() noexcept(false);
  QUARN_NO_COPY(TQuarnEditorCommandScope);
  // Closes the bracket now (normal completion); later calls and the destructor do nothing.
  void Close();

 private:
  TQuarnEditor& FEditor;
  int FUncaught;
  bool FOpen = true;
};

}  // namespace quarn
