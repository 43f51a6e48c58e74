// The editor controller: construction, the command bracket, command dispatch, the update cycle,
// the focus document and its hooks.
#include "editor/editor.h"

#include <exception>
#include <stdexcept>

#include "base/exception.h"
#include "editor/format_table.h"
#include "editor/graphic_editor.h"
#include "editor/macro.h"
#include "editor/mouse_responder.h"
#include "editor/row_editor.h"
#include "editor/spell_check.h"
#include "editor/undo.h"
#include "layout/gdi.h"
#include "layout/log_phy_position.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/core/sys_options.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/prop_list.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"

namespace quarn {

// --- command bracket --------------------------------------------------------------------------

TQuarnEditorCommandScope::TQuarnEditorCommandScope(TQuarnEditor& AEditor)
    : FEditor(AEditor), FUncaught(std::uncaught_exceptions()) {
  FEditor.BeforeCommand();
}

TQuarnEditorCommandScope::~TQuarnEditorCommandScope() noexcept(false) {
  if (!FOpen) return;
  FOpen = false;
  // Unwinding: close the group and the nesting level, but leave the update pending; running it
  // here could raise a second exception out of a destructor.
  const bool normal = std::uncaught_exceptions() <= FUncaught;
  try {
    FEditor.AfterCommand(normal);
  } catch (...) {
    if (normal) throw;
  }
}

void TQuarnEditorCommandScope::Close() {
  if (!FOpen) return;
  FOpen = false;
  FEditor.AfterCommand(true);
}

void TQuarnEditor::BeforeCommand() {
  ++FActiveCommandCount;
  FCurrCmdIsMouseMove = false;
  FUndo->BeginUndo();
}

void TQuarnEditor::AfterCommand(bool ARunPending) {
  FUndo->EndUndo();
  if (FActiveCommandCount > 0) --FActiveCommandCount;
  if (ARunPending && FActiveCommandCount == 0 && FPendingUpdateUI) UpdateUI();
}

// --- construction -----------------------------------------------------------------------------

TQuarnEditor::TQuarnEditor(TQuarnErrorManager* AErrors, TQuarnGDI* AGDI, TQuarnSysOptions* ASysOptions,
                           TQuarnArea* AScrArea, TQuarnLogDocEditor* AMainDoc)
    : FSysOptions(ASysOptions), FGDI(AGDI), FScrArea(AScrArea) {
  if (!AGDI) throw EArgumentError("The editor needs a drawing surface");
  if (AMainDoc) {
    FMainDoc = AMainDoc;
  } else {
    FOwnedMainDoc = std::make_unique<TQuarnLogDocEditor>(aldtMain, AErrors, nullptr);
    FMainDoc = FOwnedMainDoc.get();
    FMainDoc->SetOnPhyPos([this](TQuarnPhyPages* APages, TQuarnPhyPosType AType, TQuarnLogPhyPosition* APos) {
      PhyPosHandler(APages, AType, APos);
    });
    FMainDoc->SetOnUpdateUI([this](void*) { UpdateUI(); });
  }
  FFocusDoc = FMainDoc;
  FMainDoc->ParaManager()->SetPPIX(FGDI->PixelsPerInchX());
  FMainDoc->ParaManager()->SetPPIY(FGDI->PixelsPerInchY());

  FUndo = std::make_unique<TQuarnUndo>();
  FUndo->SetEnabled(FSysOptions && FSysOptions->UndoEnabled());
  FMacro = std::make_unique<TQuarnMacro>();
  FSpellChecker =
      std::make_unique<TQuarnSpellChecker>(FSysOptions ? FSysOptions->SpellCheckerDLLPath() : UString());

  FPaintDoc = std::make_unique<TQuarnPaintDoc>(FGDI);
  if (FScrArea) FPaintDoc->SetScrArea(FScrArea);
  FPaintDoc->SetDocument(FMainDoc);

  FDefMouseResponder =
      std::make_unique<TQuarnDefaultMouseResponder>(FPaintDoc->Area(), FMainDoc->Pages(), FFocusDoc, FGDI);
  FDefMouseResponder->SetOnMouseUp([this](void*) { ShapeMouseUp(); });
  FDefMouseResponder->SetOnHyperlink([this](TQuarnHyperlink* AHyperlink) { HyperlinkClick(AHyperlink); });
  FMouseResponder = FDefMouseResponder.get();

  FPaginator = std::make_unique<TQuarnPaginatorDoc>(FMainDoc, FGDI, FPaintDoc->Area());
  // The document is laid out after every command: unchanged paragraphs keep their rows.
  FPaginator->SetKeepRows(true);
  FCaretRow = std::make_unique<TQuarnCaretRowEditor>(FGDI, FMainDoc->MasterCHP(), FPaintDoc->Area());
  FLastCaretPos = std::make_unique<TQuarnLogPos>();

  CalcArea();
  if (FFocusDoc->Paras()->Count() == 0) {
    BeginUpdate();
    FFocusDoc->AppendPara(UString());
    EndUpdate();
  } else {
    EndUpdate();
  }
  SetFocusDoc(FMainDoc);
  CaretPosChanged();
}

TQuarnEditor::~TQuarnEditor() {
  // The graphic editor and the mouse responders refer to the documents: they go first.
  FGraphicEditor.reset();
  FMouseResponder = nullptr;
  if (FFocusDoc) {
    FFocusDoc->CaretPos()->SetBeforeMoveEvent(nullptr);
    FFocusDoc->CaretPos()->SetAfterMoveEvent(nullptr);
    FFocusDoc->SetOnDeleteText(nullptr);
    FFocusDoc->SetOnInsertText(nullptr);
    FFocusDoc->SetOnReplaceText(nullptr);
  }
  if (!FOwnedMainDoc) {
    FMainDoc->SetOnPhyPos(nullptr);
  }
  FDefMouseResponder.reset();
  FOwnedMainDoc.reset();
  FMacro.reset();
  FSpellChecker.reset();
  FCaretRow.reset();
  FPaginator.reset();
  FPaintDoc.reset();
  FLastCaretPos.reset();
  FUndo.reset();
}

TQuarnGraphicObj* TQuarnEditor::InsertShape(TQuarnLogPara*, int32_t) { return nullptr; }

TQuarnClientArea* TQuarnEditor::Area() const { return FPaintDoc->Area(); }

UString TQuarnEditor::Filename() const {
  return FMainDoc->DocumentProps() ? FMainDoc->DocumentProps()->Filename() : UString();
}

void TQuarnEditor::SetShowMargins(bool AValue) {
  FShowMargins = AValue;
  FMainDoc->SetRepaint(true);
  UpdateUI();
}

void TQuarnEditor::Clear() {
  FUndo->Clear();
  FMacro->Clear();
  FLastCaretPos->Clear();
}

// --- focus document ---------------------------------------------------------------------------

void TQuarnEditor::SetFocusDoc(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return;
  if (FFocusDoc && FFocusDoc != ADoc) {
    FFocusDoc->SetFocused(false);
    FFocusDoc->CaretPos()->SetBeforeMoveEvent(nullptr);
    FFocusDoc->CaretPos()->SetAfterMoveEvent(nullptr);
    FFocusDoc->SetOnDeleteText(nullptr);
    FFocusDoc->SetOnInsertText(nullptr);
    FFocusDoc->SetOnReplaceText(nullptr);
  }
  FFocusDoc = ADoc;
  FUndo->Add(ADoc);
  ADoc->SetFocused(true);
  if (ADoc->Paras()->Count() > 0) ADoc->CaretPos()->Reset(ADoc->Paras()->GetParas(0));
  ADoc->CaretPos()->SetBeforeMoveEvent([this](void*) { BeforeCaretMove(); });
  ADoc->CaretPos()->SetAfterMoveEvent([this](void*) { AfterCaretMove(); });
  ADoc->SetOnDeleteText([this](void*) { BeforeDeleteText(); });
  ADoc->SetOnInsertText([this](void* AStart) { AfterInsertText(AStart); });
  ADoc->SetOnReplaceText([this](const TQuarnLogSelection& AMatch, const UString& AText) {
    if (FUndo->Enabled()) FUndo->RecordReplace(FFocusDoc, AMatch, AText);
  });
  if (ADoc == FMainDoc->Footnotes()) PlaceFootnotePage();
}

void TQuarnEditor::BeforeCaretMove() {
  // The caret is about to note the row it leaves. When the document changed since the last
  // layout (an edit earlier in this command merged, freed or moved runs), the caret paragraph's
  // rows may still point at runs that are gone: they are dropped, so the move reads none of
  // them, and the layout due anyway makes them again.
  if (LayoutStale())
    if (TQuarnLogPara* p = FFocusDoc->CaretPos()->Para()) p->ClearRows();
  if (FUndo->Enabled()) FUndo->RecordCaretMove(FFocusDoc);
}

void TQuarnEditor::AfterCaretMove() {
  TQuarnCaretLogPhyPosition* caret = FFocusDoc->CaretPos();
  if (FExtCmdEvent && caret->OldPara() != caret->Para()) {
    bool handled = false;
    FExtCmdEvent(this, oqcExternalParaChanged, handled);
  }
}

void TQuarnEditor::BeforeDeleteText() {
  if (!FIsUpdating && FUndo->Enabled() && FUndo->RecordUndo()) FUndo->RecordDeleteText(FFocusDoc);
}

void TQuarnEditor::AfterInsertText(void* AStart) {
  if (FUndo->Enabled() && AStart) FUndo->RecordInsertText(FFocusDoc, *static_cast<TQuarnLogPos*>(AStart));
}

void TQuarnEditor::PlaceFootnotePage() {
  TQuarnLogDocEditor* notes = FMainDoc->Footnotes();
  if (!notes) return;
  TQuarnPhyPage* mainPage = FMainDoc->Pages()->FindPage(FMainDoc->CaretPos());
  TQuarnPhyPage* own = notes->GetPage();
  if (!mainPage || !own) return;
  own->AssignCoords(mainPage);
  const double top = mainPage->AbsCY2() - mainPage->FNotesHeight();
  own->SetAbsClient(mainPage->AbsCX1(), top, mainPage->AbsCX2(), mainPage->AbsCY2());
  own->SetAbs(mainPage->AbsX1(), top, mainPage->AbsX2(), mainPage->AbsY2());
  const TQuarnFootnotesList* list = mainPage->Footnotes();
  if (list && list->Count() > 0) {
    TQuarnLogPara* first = list->GetItems(0)->FNotePara();
    TQuarnLogPara* last = list->GetItems(list->Count() - 1)->FNotePara();
    if (first && last) {
      own->FirstPos()->AssignRow(first, 0);
      own->LastPos()->AssignRow(last, last->Rows()->Count() > 0 ? last->Rows()->Count() - 1 : 0);
      TQuarnLogSelection range;
      range.First()->Assign(first, 1);
      range.Last()->Assign(last, 0x7FFFFFFF);
      notes->SetRestriction(range);
    }
  }
}

// --- commands ---------------------------------------------------------------------------------

void TQuarnEditor::RunGuarded(const std::function<void()>& AWork) {
  if (!FCommandErrorEvent || FActiveCommandCount > 0) {
    AWork();
    return;
  }
  UString message;
  try {
    AWork();
    return;
  } catch (const std::exception& e) {
    message = Utf8ToUtf16(e.what());
  }
  // The bracket closed while the error passed; the update it left pending shows the document
  // as the command left it. A cycle that fails as well must not hide the first message.
  try {
    UpdateUI();
  } catch (const std::exception&) {}
  FCommandErrorEvent(this, message);
}

void TQuarnEditor::CommandUI(TQuarnCommand ACmd, const TQuarnCommandValue& AValue) {
  RunGuarded([&] { CommandUIWork(ACmd, AValue); });
}

void TQuarnEditor::CommandUIWork(TQuarnCommand ACmd, const TQuarnCommandValue& AValue) {
  const bool isObject = AValue.Holds<TStream*>() || AValue.Holds<TQuarnGraphicBMPCanvas*>();
  if (FIsUpdating && !isObject) return;
  TQuarnEditorCommandScope scope(*this);
  if (AValue.Holds<std::monostate>()) {
    if (ACmd != oqcControlMacroRecord && ACmd != oqcControlMacroPlay) FMacro->Add(ACmd);
    if (ACmd == oqcDelAtCaret && DeleteSelectedFloating()) {
      UpdateUI();
      scope.Close();
      return;
    }
    if (ACmd != oqcExternalEditGraphic) DropGraphicEditor();
    if (ACmd == oqcNone) {
      scope.Close();
      return;
    }
    if (CommandClass(ACmd) == oqccExternal) {
      ExternalCommand(ACmd, scope);
      UpdateUI();
    } else {
      DispatchNoValue(ACmd);
      UpdateUI();
    }
  } else {
    DropGraphicEditor();
    DispatchValue(ACmd, AValue);
    UpdateUI();
  }
  scope.Close();
}

void TQuarnEditor::RecordFormatUndo(TQuarnCommand ACmd) { FUndo->RecordFormat(FFocusDoc, ACmd); }

void TQuarnEditor::DispatchNoValue(TQuarnCommand ACmd) {
  const TQuarnCommandClass cls = CommandClass(ACmd);
  // A move or a selection issued after an edit within the same outer command (a macro, a
  // listener) would find rows laid out on runs the edit may have merged or freed, and the moves
  // by row and the caret's column read the rows: lay out first.
  if ((cls == oqccMove || cls == oqccSelect) && LayoutStale()) PaginateAll();
  switch (cls) {
    case oqccControl:
      ControlCommand(ACmd);
      break;
    case oqccMove:
      MoveCommand(ACmd);
      break;
    case oqccFormat:
      // A command given the wrong kind of value is refused before the undo records it.
      QuarnRequireFormatValue(ACmd, afvNone);
      RecordFormatUndo(ACmd);
      FFocusDoc->CmdFormat(ACmd);
      break;
    case oqccClipboard:
      FFocusDoc->CmdClipboard(ACmd, acfNone);
      break;
    case oqccSelect: {
      if (ACmd == oqcSelectLineUp || ACmd == oqcSelectLineDown || ACmd == oqcSelectPgUp ||
          ACmd == oqcSelectPgDown)
        FDoRestoreX = true;
      FFocusDoc->CmdSelect(ACmd);
      FMainDoc->SetRepaint(FMainDoc->Repaint() || FFocusDoc->Selections()->HasSelection());
      CheckSelectedGraphic();
      break;
    }
    case oqccDelete:
      FFocusDoc->CmdDelete(ACmd);
      FMainDoc->SetRepaint(true);
      break;
    case oqccInsert:
      if (ACmd == oqcInsertFootnote && FFocusDoc == FMainDoc) {
        FMainDoc->CmdInsert(oqcInsertFootnote);
        TQuarnFootnoteItem* note = FMainDoc->FootnotesList()->LastAdded();
        if (FMainDoc->Footnotes() && note && note->FNotePara()) {
          PaginateAll();
          SetFocusDoc(FMainDoc->Footnotes());
          FFocusDoc->CmdMove(oqcMovePos, TQuarnLogPos(note->FNotePara(), 1));
          FPendingCommand = oqcMoveEndOfLine;
        }
      } else {
        FFocusDoc->CmdInsert(ACmd);
      }
      break;
    case oqccTable: {
      TQuarnLogPara* para = FFocusDoc->CaretPos()->Para();
      if (para && para->Cell()) {
        FFocusDoc->CmdTable(ACmd);
        FUndo->Add(ACmd, FFocusDoc->Selections()->CaretCell());
        // One width for every on-screen pagination, so lines break alike whichever ran last.
        PaginateAll();
      }
      break;
    }
    case oqccRevision:
      FFocusDoc->CmdRevision(ACmd);
      FMainDoc->SetRepaint(true);
      break;
    default:
      break;
  }
}

void TQuarnEditor::MoveCommand(TQuarnCommand ACmd) {
  const bool vertical =
      ACmd == oqcMoveLineUp || ACmd == oqcMoveLineDown || ACmd == oqcMovePgUp || ACmd == oqcMovePgDown;
  if (vertical) FDoRestoreX = true;
  FMainDoc->SetRepaint(FFocusDoc->Selections()->HasSelection());
  // The caret's row in a column layout: a move into another column remembers that column's x.
  auto caretRow = [this]() -> const TQuarnPhyRow* {
    TQuarnCaretLogPhyPosition* caret = FFocusDoc->CaretPos();
    TQuarnLogPara* para = caret->Para();
    if (!para || !para->Rows() || para->Rows()->Empty()) return nullptr;
    const int32_t index = caret->GetRowIndex();
    return index >= 0 && index < para->Rows()->Count() ? para->Rows()->GetItems(index) : nullptr;
  };
  const TQuarnPhyRow* before = caretRow();
  const int32_t colBefore = before ? before->Col() : -1;
  FFocusDoc->CmdMove(ACmd);
  const TQuarnPhyRow* after = caretRow();
  if (colBefore >= 0 && after && after->Col() >= 0 && after->Col() != colBefore)
    FCaretRow->SaveX(after->ColX());
  if (!vertical) {
    FCaretRow->RowChanged(FFocusDoc->CaretPos());
    FCaretRow->SaveX();
  }
}

void TQuarnEditor::ControlCommand(TQuarnCommand ACmd) {
  switch (ACmd) {
    case oqcControlEscape:
      break;
    case oqcControlUndo:
      FUndo->Undo();
      CheckSelectedGraphic();
      FMainDoc->SetRepaint(true);
      FMainDoc->SetDirty(true);
      UpdateUI();
      break;
    case oqcControlNewDoc:
      // Nothing may point into the old content while it is cleared.
      ResetForLoad();
      FMainDoc->NewDoc();
      // The caret moves of the clearing itself are no user's edits to take back.
      FUndo->Clear();
      FMainDoc->SetDirty(true);
      FMainDoc->SetRepaint(true);
      break;
    case oqcControlNewPara:
      FFocusDoc->CmdControl(oqcControlNewPara);
      FUndo->Add(oqcControlNewPara);
      break;
    case oqcControlLayoutPrint:
    case oqcControlLayoutWeb:
      FMainDoc->DOP()->SetWebLayout(ACmd == oqcControlLayoutWeb);
      FMainDoc->SetDirty(true);
      FMainDoc->SetRepaint(true);
      break;
    case oqcControlMacroRecord:
      FMacro->SetRecording(!FMacro->Recording());
      break;
    case oqcControlMacroPlay:
      PlayMacro();
      break;
    case oqcControlSpellSheckAll: {
      if (FSpellChecker->Dictionaries().Empty() && FSysOptions)
        FSpellChecker->Dictionaries().AddAll(FSysOptions->SpellCheckerDictPath());
      if (!FSpellChecker->BeginCheck(FSysOptions ? FSysOptions->SpellSelectedLanguage() : UString()))
        throw Exception("Spell checker not ready. Please check dictionaies");
      FSpellChecker->Check(FMainDoc->Paras());
      FSpellChecker->EndCheck();
      FMainDoc->SetRepaint(true);
      UpdateUI();
      break;
    }
    case oqcControlSpellSheckClear:
      FMainDoc->Paras()->ClearMisspelled();
      FMainDoc->SetRepaint(true);
      break;
    case oqcControlEditHeader:
    case oqcControlEditFooter: {
      TQuarnHeadersFooters* hf = ACmd == oqcControlEditHeader ? FMainDoc->Headers() : FMainDoc->Footers();
      TQuarnLogDocEditor* doc = hf->Default_() ? hf->Default_() : hf->AddDefault();
      SetFocusDoc(doc);
      FMainDoc->SetDirty(true);
      FMainDoc->SetRepaint(true);
      break;
    }
    default:
      FFocusDoc->CmdControl(ACmd);
  }
}

void TQuarnEditor::FireExt(TQuarnCommand ACmd, bool& AHandled) {
  if (FExtCmdEvent) FExtCmdEvent(this, ACmd, AHandled);
}

void TQuarnEditor::ExternalCommand(TQuarnCommand ACmd, TQuarnEditorCommandScope& AScope) {
  if (!FExtCmdEvent) return;
  bool handled = false;
  switch (ACmd) {
    case oqcExternalFindNext: {
      TQuarnFindReplaceText* find = FFocusDoc->FindReplace();
      if (find->CurrFind().empty()) {
        FireExt(oqcExternalFind, handled);
      } else if (find->FindNext()) {
        CommandUI(oqcSelectSelection, TQuarnCommandValue::Selection(*find->CurrSelection()));
      } else {
        FireExt(oqcExternalFindNotFound, handled);
      }
      break;
    }
    case oqcExternalSpellCheckWords:
      SpellCheckWords(AScope);
      break;
    case oqcExternalEditGraphic: {
      TQuarnGraphicObj* gr = SelectedGraphic();
      if (!gr) break;
      const TQuarnGrObjWrap before = gr->Wrap();
      FireExt(oqcExternalEditGraphic, handled);
      if (!handled) break;
      FUpdateGr = true;
      MoveForWrapChange(gr, before);
      break;
    }
    default:
      FireExt(ACmd, handled);
  }
}

void TQuarnEditor::SpellCheckWords(TQuarnEditorCommandScope& AScope) {
  // The updates inside the walk must paint: the bracket closes here, once.
  AScope.Close();
  TQuarnSpellCheckerImpl* impl = FSpellChecker->SSImpl();
  if (!impl) return;
  if (!impl->Ready()) impl->Initiate(UString());
  if (!impl->Ready()) return;
  TQuarnSelections* sels = FFocusDoc->Selections();
  if (!sels->HasSelection() || !sels->GetItems(sels->Count() - 1)->Valid()) {
    sels->Clear();
    sels->AddCaret();
  }
  bool handled = true;
  while (handled) {
    TQuarnLogSelection* sel = sels->GetItems(sels->Count() - 1);
    if (!sel->MoveWordNext()) break;
    // The word selection carries the punctuation around a word ("Hello,"): checked as it
    // stands every such word would be offered as misspelled.
    UString word = sel->GetPlainText();
    size_t b = 0, e = word.size();
    while (b < e && FSpellChecker->IsDelimiter(word[b])) ++b;
    while (e > b && FSpellChecker->IsDelimiter(word[e - 1])) --e;
    word = word.substr(b, e - b);
    if (!word.empty() && !FSpellChecker->Check(word)) FireExt(oqcExternalSpellCheckWords, handled);
    FFocusDoc->CaretPos()->MoveToPos(sel->First());
    FMainDoc->SetRepaint(true);
    UpdateUI();
  }
}

// On/off commands go to the focus document the same way from the bracketed and the plain entry.
void TQuarnEditor::DispatchBool(TQuarnCommand ACmd, TQuarnCommandClass AClass, bool AValue) {
  if (AClass == oqccGraphic)
    FFocusDoc->CmdGraphic(ACmd, AValue);
  else if (AClass == oqccRevision)
    FFocusDoc->CmdRevision(ACmd, AValue);
  else if (AClass == oqccSetting)
    FFocusDoc->CmdSetting(ACmd, AValue);
}

void TQuarnEditor::DispatchValue(TQuarnCommand ACmd, const TQuarnCommandValue& AValue) {
  const TQuarnCommandClass cls = CommandClass(ACmd);
  if (AValue.Holds<bool>()) {
    DispatchBool(ACmd, cls, AValue.Get<bool>());
  } else if (AValue.Holds<int32_t>() || AValue.Holds<uint32_t>()) {
    DispatchInteger(
        ACmd, cls,
        AValue.Holds<int32_t>() ? AValue.Get<int32_t>() : static_cast<int32_t>(AValue.Get<uint32_t>()));
  } else if (AValue.Holds<double>()) {
    DispatchDouble(ACmd, cls, AValue.Get<double>());
  } else if (AValue.Holds<TQuarnCommandValue::TwoInts>()) {
    if (ACmd == oqcInsertTableAtCaret) {
      const auto& t = AValue.Get<TQuarnCommandValue::TwoInts>();
      FFocusDoc->CmdInsert(ACmd, t.A, t.B);
      FUndo->Add(oqcInsertTableAtCaret);
    }
  } else if (AValue.Holds<UString>()) {
    DispatchText(ACmd, cls, AValue.Get<UString>());
  } else if (AValue.Holds<TQuarnCommandValue::TextAtPos>()) {
    if (ACmd == oqcInsertImageAtPos) {
      const auto& t = AValue.Get<TQuarnCommandValue::TextAtPos>();
      FFocusDoc->CmdInsert(ACmd, t.Text, t.Pos);
    }
  } else if (AValue.Holds<TQuarnLogPos>()) {
    DispatchPosition(ACmd, cls, AValue.Get<TQuarnLogPos>());
  } else if (AValue.Holds<const TQuarnLogSelection*>()) {
    const TQuarnLogSelection* sel = AValue.Get<const TQuarnLogSelection*>();
    if (!sel) return;
    if (ACmd == oqcSelectSelection)
      FFocusDoc->CmdSelect(ACmd, *sel);
    else if (ACmd == oqcDelSelection)
      FFocusDoc->CmdDelete(ACmd, *sel);
  } else if (AValue.Holds<TStream*>() || AValue.Holds<TQuarnGraphicBMPCanvas*>()) {
    FFocusDoc->Command(ACmd, AValue);
    FFocusDoc->SetDirty(true);
    FMainDoc->SetRepaint(true);
  }
}

// Numbers: format values, zoom, paste formats, shapes at the mouse or caret, columns, graphics.
void TQuarnEditor::DispatchInteger(TQuarnCommand ACmd, TQuarnCommandClass AClass, int32_t AValue) {
  if (AClass == oqccFormat) {
    QuarnRequireFormatValue(ACmd, afvNumber);
    RecordFormatUndo(ACmd);
    FFocusDoc->CmdFormat(ACmd, AValue);
  } else if (ACmd == oqcControlZoom) {
    FGDI->SetZoom(AValue);
  } else if (ACmd == oqcClipboardPaste) {
    FFocusDoc->CmdClipboard(ACmd, static_cast<TQuarnClipboardFormat>(AValue));
  } else if (ACmd == oqcGraphicInsertShapeAtMouse || ACmd == oqcGraphicInsertTextBoxAtMouse) {
    if (FMouseResponder == FDefMouseResponder.get()) {
      FCurrShapeId = static_cast<uint32_t>(AValue);
      FDefMouseResponder->InsertGraphic();
    }
  } else if (ACmd == oqcGraphicInsertShapeAtPosPara) {
    if (FFocusDoc->CaretPos()->Para()) InsertShape(FFocusDoc->CaretPos()->Para(), AValue);
  } else if (ACmd == oqcLayoutColumns) {
    FFocusDoc->Selections()->SetColumns(AValue);
  } else if (AClass == oqccGraphic) {
    FFocusDoc->CmdGraphic(ACmd, AValue);
  }
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
}

// Fractional values: format sizes, graphics, page settings (the body's sections) and zoom.
void TQuarnEditor::DispatchDouble(TQuarnCommand ACmd, TQuarnCommandClass AClass, double AValue) {
  if (AClass == oqccFormat) {
    QuarnRequireFormatValue(ACmd, afvNumber);
    RecordFormatUndo(ACmd);
    FFocusDoc->CmdFormat(ACmd, AValue);
  } else if (AClass == oqccGraphic) {
    FFocusDoc->CmdGraphic(ACmd, AValue);
  } else if (AClass == oqccSetting) {
    FMainDoc->CmdSetting(ACmd, AValue);
  } else if (ACmd == oqcControlZoom) {
    FGDI->SetZoom(AValue);
    FMainDoc->SetRepaint(true);
    FMainDoc->SetDirty(true);
  }
}

// Moves and selections to a position of the focus document.
void TQuarnEditor::DispatchPosition(TQuarnCommand ACmd, TQuarnCommandClass AClass, const TQuarnLogPos& APos) {
  if (ACmd == oqcNone) return;
  if (AClass == oqccMove) {
    FFocusDoc->CmdMove(ACmd, APos);
    FCaretRow->RowChanged(FFocusDoc->CaretPos());
    FCaretRow->SaveX();
  } else if (AClass == oqccSelect) {
    FFocusDoc->CmdSelect(ACmd, APos);
  }
}

// Texts: spell check, replacement, bookmarks, font names, typed text, pictures and links.
void TQuarnEditor::DispatchText(TQuarnCommand ACmd, TQuarnCommandClass AClass, const UString& AText) {
  if (AClass == oqccFormat) QuarnRequireFormatValue(ACmd, afvText);
  switch (ACmd) {
    case oqcControlSpellSheckAll:
      if (FSpellChecker->BeginCheck(AText)) {
        FSpellChecker->Check(FFocusDoc->Paras());
        FSpellChecker->EndCheck();
        FMainDoc->SetRepaint(true);
      }
      break;
    case oqcReplaceSelection:
      FFocusDoc->CmdFindReplace(ACmd, AText);
      break;
    case oqcMoveBookmark:
      FFocusDoc->CmdMove(ACmd, AText);
      break;
    case oqcFormatFontName:
      RecordFormatUndo(ACmd);
      FFocusDoc->CmdFormat(ACmd, AText);
      break;
    case oqcSelectBookmark:
      FFocusDoc->CmdSelect(ACmd, AText);
      break;
    case oqcInsertAtCaret:
      FFocusDoc->CmdInsert(ACmd, AText);
      FMainDoc->SetRepaint(true);
      break;
    case oqcInsertImageAtCaret:
    case oqcInsertImageAtCaretPara: {
      TQuarnGraphicObj* gr = FFocusDoc->CmdInsert(ACmd, AText);
      // A new picture shows at its pixel size on this surface (points = pixels / ppi x 72).
      if (auto* pict = dynamic_cast<TQuarnGraphicPicture*>(gr)) {
        const int32_t w = PicturePixelSize(pict->Picture(), false);
        const int32_t h = PicturePixelSize(pict->Picture(), true);
        if (w > 0 && h > 0 && FGDI->PixelsPerInchX() > 0 && FGDI->PixelsPerInchY() > 0) {
          pict->SetWidth(double(w) / FGDI->PixelsPerInchX() * 72);
          pict->SetHeight(double(h) / FGDI->PixelsPerInchY() * 72);
        }
      }
      if (gr) {
        OpenGraphicEditor(gr, false);
        FUpdateGr = true;
      }
      FMainDoc->SetRepaint(true);
      break;
    }
    case oqcInsertHyperlink: {
      const size_t sep = AText.find(u'\x08');
      if (sep != UString::npos) {
        const UString text = AText.substr(0, sep);
        const UString address = AText.substr(sep + 1);
        TQuarnLogPara* para = FFocusDoc->CaretPos()->Para();
        if (!text.empty() && !address.empty() && para) {
          TQuarnCHPX chpx(FFocusDoc->MasterCHP());
          chpx.AddInteger(oqciColor, 0x0000FF);
          chpx.AddInteger(oqciUnderline, oqcuSingle);
          para->InsertHyperlink(&chpx, address, text, FFocusDoc->CaretPos()->CharPos());
        }
      }
      FMainDoc->SetRepaint(true);
      break;
    }
    default:
      break;
  }
}

void TQuarnEditor::Command(TQuarnCommand ACmd, const TQuarnCommandValue& AValue) {
  const TQuarnCommandClass cls = CommandClass(ACmd);
  if (AValue.Holds<bool>()) {
    DispatchBool(ACmd, cls, AValue.Get<bool>());
    return;
  }
  if (AValue.Holds<int32_t>() && cls == oqccGraphic) {
    FFocusDoc->CmdGraphic(ACmd, AValue.Get<int32_t>());
    return;
  }
  if (AValue.Holds<double>()) {
    const double v = AValue.Get<double>();
    if (cls == oqccFormat)
      FFocusDoc->CmdFormat(ACmd, v);
    else if (cls == oqccGraphic)
      FFocusDoc->CmdGraphic(ACmd, v);
    else if (cls == oqccSetting)
      FMainDoc->CmdSetting(ACmd, v);
    else
      FFocusDoc->Command(ACmd, AValue);
    return;
  }
  if (AValue.Holds<TQuarnCommandValue::IndexDouble>()) {
    if (cls == oqccTable) {
      const auto& v = AValue.Get<TQuarnCommandValue::IndexDouble>();
      FFocusDoc->CmdTable(ACmd, v.Index, v.Value);
    }
    return;
  }
  FFocusDoc->Command(ACmd, AValue);
}

void TQuarnEditor::CommandUILive(TQuarnCommand ACmd, double AValue) {
  if (CommandClass(ACmd) != oqccGraphic) return;
  auto* pict = dynamic_cast<TQuarnGraphicPicture*>(SelectedGraphic());
  if (!pict || !pict->Picture() || pict->Picture()->OrigData().Size() <= 0) return;
  // The picture's setters clamp each value to its range and take what is no number as 0.
  const float v = static_cast<float>(AValue);
  switch (ACmd) {
    case oqcGraphicPictAlpha:
      pict->SetAlpha(v);
      break;
    case oqcGraphicPictBrightness:
      pict->SetBrightness(v);
      break;
    case oqcGraphicPictContrast:
      pict->SetContrast(v);
      break;
    case oqcGraphicPictSaturation:
      pict->SetSaturation(v);
      break;
    case oqcGraphicPictRed:
      pict->SetRed(v);
      break;
    case oqcGraphicPictGreen:
      pict->SetGreen(v);
      break;
    case oqcGraphicPictBlue:
      pict->SetBlue(v);
      break;
    case oqcGraphicPictGrayscale:
      pict->SetGrayscale(AValue == 1.0);
      break;
    default:
      return;
  }
  if (FPaintScreenEvent) FPaintScreenEvent(nullptr);
}

void TQuarnEditor::KeyPress(char16_t AKey) {
  RunGuarded([&] { KeyPressWork(AKey); });
}

void TQuarnEditor::KeyPressWork(char16_t AKey) {
  TQuarnEditorCommandScope scope(*this);
  DropGraphicEditor();
  FMacro->Add(oqcInsertCharAtCaret, AKey);
  if (AKey >= 32) {
    FFocusDoc->InsertTextUI(UString(1, AKey), true);
    UpdateUI();
  }
  scope.Close();
}

void TQuarnEditor::PlayMacro() {
  if (FMacro->Recording()) return;
  // Each item runs through the user entry points, so it records undo data like a typed one.
  // Items are read by index: a played command may not change the macro, but a copy keeps the
  // walk safe if one does.
  std::vector<std::pair<TQuarnMacroItemType, std::pair<TQuarnCommand, char16_t>>> items;
  for (int32_t i = 0; i < FMacro->Count(); ++i) {
    TQuarnMacroCmd* item = FMacro->Items(i);
    char16_t ch = item->Type_() == amitChar ? static_cast<TQuarnMacroCmdChar*>(item)->Char() : u'\0';
    items.push_back({item->Type_(), {item->Cmd(), ch}});
  }
  for (const auto& item : items) {
    if (item.first == amitChar)
      KeyPress(item.second.second);
    else
      CommandUI(item.second.first);
  }
}

bool TQuarnEditor::Replace() {
  if (FIsUpdating) return false;
  bool replaced = false;
  RunGuarded([&] {
    TQuarnEditorCommandScope scope(*this);
    DropGraphicEditor();
    TQuarnFindReplaceText* find = FFocusDoc->FindReplace();
    if (find->CurrSelection()->Valid()) {
      // Undo puts the caret back where the command found it.
      FUndo->RecordCaretMove(FFocusDoc);
      find->Replace();
      replaced = true;
      FMainDoc->SetRepaint(true);
      UpdateUI();
    }
    scope.Close();
  });
  return replaced;
}

int32_t TQuarnEditor::ReplaceAll() {
  if (FIsUpdating) return 0;
  int32_t count = 0;
  RunGuarded([&] {
    TQuarnEditorCommandScope scope(*this);
    DropGraphicEditor();
    FUndo->RecordCaretMove(FFocusDoc);
    count = FFocusDoc->FindReplace()->ReplaceAll();
    FMainDoc->SetRepaint(true);
    UpdateUI();
    scope.Close();
  });
  return count;
}

// --- update cycle -----------------------------------------------------------------------------

void TQuarnEditor::CalcArea() { FPaintDoc->CalcArea(); }

void TQuarnEditor::PaginateAll() {
  FPaginator->Paginate(FMainDoc, FMainDoc->SEP()->GetClientWidth() + 1, false);
  // Taken after the pagination: what it changed itself (fields it updated) is laid out already.
  FLastLayout = LayoutInputs();
  FLaidOut = true;
}

TQuarnEditor::TLayoutInputs TQuarnEditor::LayoutInputs() const {
  TLayoutInputs in;
  in.DirtyCount = FMainDoc->DirtyCount();
  // A print or a preview of this document paginates it on its own surface and replaces the rows
  // and pages the screen shows.
  in.LayoutCount = FMainDoc->LayoutCount();
  in.Width = FMainDoc->SEP()->GetClientWidth();
  in.Zoom = FGDI->Zoom();
  in.PPIX = FGDI->PixelsPerInchX();
  in.PPIY = FGDI->PixelsPerInchY();
  // The page the paginator breaks at: its client top and bottom come from these at this zoom.
  const TQuarnSEP* sep = FMainDoc->SEP();
  in.PageWidth = sep->GetPageWidth();
  in.PageHeight = sep->GetPageHeight();
  in.MargLeft = sep->GetTextMargLeft();
  in.MargRight = sep->GetTextMargRight();
  in.MargTop = sep->GetTextMargTop();
  in.MargBottom = sep->GetMargBottom();
  in.Web = FMainDoc->DOP() && FMainDoc->DOP()->WebLayout();
  return in;
}

void TQuarnEditor::LayoutPagesForScroll() {
  FPaintDoc->SetScrollX(FScrollX);
  FPaintDoc->SetScrollY(FScrollY);
  FPaintDoc->CalcPagesScroll();
}

void TQuarnEditor::BeginUpdate() {
  DropGraphicEditor();
  FIsUpdating = true;
}

void TQuarnEditor::EndUpdate() {
  FIsUpdating = false;
  PaginateAll();
  PaintPages(true);
}

void TQuarnEditor::Invalidate() {
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
  UpdateUI();
}

void TQuarnEditor::UpdateUI() {
  // A cycle asked for while a command runs, or from inside a cycle (a listener or an event
  // handler issuing a command), is left pending: cycles never nest.
  if (FActiveCommandCount != 0 || FInUpdate) {
    FPendingUpdateUI = true;
    return;
  }
  FPendingUpdateUI = false;
  FInUpdate = true;
  struct Reset {
    bool& F;
    ~Reset() { F = false; }
  } reset{FInUpdate};
  ++FUpdateCount;
  FPaintDoc->CalcArea();
  auto layout = [this] {
    // Not the dirty flag, which stays set until the document is saved: a caret move after an
    // edit must not lay the whole document out again.
    if (LayoutStale()) PaginateAll();
    LayoutPagesForScroll();
    if (FFocusDoc == FMainDoc->Footnotes()) PlaceFootnotePage();
  };
  layout();
  // A command left for after the layout (the caret to the end of a new note's line) runs once
  // the pages are laid out and before they are painted: the update it asks for is this cycle,
  // so the screen is painted once.
  if (FPendingCommand != oqcNone) {
    const TQuarnCommand cmd = FPendingCommand;
    FPendingCommand = oqcNone;
    CommandUI(cmd);
    FPendingUpdateUI = FPendingCommand != oqcNone;
    layout();
  }
  if (!FMouseResponder->MouseCaptured()) FMouseResponder->Update();
  PaintPages(true);
  if (FMouseResponder == FDefMouseResponder.get() && !FCurrCmdIsMouseMove) CaretPosChanged();
  if (FGraphicEditor && FUpdateGr) {
    FUpdateGr = false;
    FGraphicEditor->Update();
    if (FPaintScreenEvent) FPaintScreenEvent(nullptr);
  }
  if (FCaretPosEvent) {
    FCaretPosEvent(this);
    FLastCaretPos->Assign(static_cast<const TQuarnLogPos*>(FFocusDoc->CaretPos()));
  }
  TellCmdListeners();
  FInUpdate = false;
  // A command issued by a listener left one cycle pending; run it now, outside this cycle.
  if (FPendingUpdateUI && FActiveCommandCount == 0) UpdateUI();
}

// --- command listeners ------------------------------------------------------------------------

TQuarnCmdListenerId TQuarnEditor::AddCmdListener(TQuarnExternalCommandEvent AListener) {
  const TQuarnCmdListenerId id = FNextListenerId++;
  FCommandListeners.push_back({id, std::move(AListener)});
  return id;
}

bool TQuarnEditor::RemoveCmdListener(TQuarnCmdListenerId AId) {
  for (auto it = FCommandListeners.begin(); it != FCommandListeners.end(); ++it) {
    if (it->Id != AId) continue;
    if (FTellingListeners) {
      // The walk over the list goes on by index: the entry stays, empty, until it ends.
      if (!it->Event) return false;
      it->Event = nullptr;
    } else {
      FCommandListeners.erase(it);
    }
    return true;
  }
  return false;
}

void TQuarnEditor::ClearCmdListener() {
  if (!FTellingListeners) {
    FCommandListeners.clear();
    return;
  }
  for (TCmdListener& l : FCommandListeners) l.Event = nullptr;
}

void TQuarnEditor::TellCmdListeners() {
  struct Telling {
    TQuarnEditor& E;
    bool Outer;
    ~Telling() {
      if (!Outer) return;
      E.FTellingListeners = false;
      std::erase_if(E.FCommandListeners, [](const TCmdListener& l) { return !l.Event; });
    }
  } telling{*this, !FTellingListeners};
  FTellingListeners = true;
  // Listeners added while the list is told are told from the next cycle on.
  const size_t count = FCommandListeners.size();
  for (size_t i = 0; i < count && i < FCommandListeners.size(); ++i) {
    if (!FCommandListeners[i].Event) continue;
    // A copy runs: the listener may remove itself (its stored entry) while it runs.
    const TQuarnExternalCommandEvent listener = FCommandListeners[i].Event;
    bool handled = false;
    listener(this, oqcFormat, handled);
  }
}

void TQuarnEditor::PaintPages(bool APaintScreen) {
  ++FPaintCount;
  FPaintDoc->SetShowMargins(FShowMargins);
  FPaintDoc->PaintDoc();
  if (TQuarnGrSizeLine* line = FMouseResponder->AsGrSizeLine()) {
    FGDI->SetPenColor(line->Color());
    FGDI->SetPenWidthF(1);
    FGDI->SetPenDotted(true);
    const auto state = FDefMouseResponder->SelState();
    const int32_t w = FScrArea ? static_cast<int32_t>(FScrArea->Width()) : FGDI->Width();
    const int32_t h = FScrArea ? static_cast<int32_t>(FScrArea->Height()) : FGDI->Height();
    if (state == amssSizeRow || state == amssSizeTable) FGDI->LineHoriz(0, w, QuarnPixelToInt(line->Y()), 1);
    if (state == amssSizeColRight || state == amssSizeTable)
      FGDI->LineVert(0, h, QuarnPixelToInt(line->X()), 1);
    FGDI->SetPenDotted(false);
  } else if (FGraphicEditor) {
    FGraphicEditor->CalcGrips(false);
    FGDI->DrawSelected(FGraphicEditor->Graphic(), *FGraphicEditor->Coords(), FGraphicEditor->Grips());
  }
  if (APaintScreen && FPaintScreenEvent) FPaintScreenEvent(this);
}

void TQuarnEditor::CaretPosChanged() {
  TQuarnCaretLogPhyPosition* caret = FFocusDoc->CaretPos();
  // A document not laid out yet (a header just created) has no row to measure.
  if (!caret->Para() || !caret->Para()->Rows() || caret->Para()->Rows()->Empty() ||
      caret->Para()->EndOfParaPos() < 1)
    return;
  const int32_t rowIndex = caret->GetRowIndex();
  const bool sameRow = FRowPara == caret->Para() && FRowIndex == rowIndex;
  FRowPara = caret->Para();
  FRowIndex = rowIndex;
  FCaretRow->RowChanged(caret);
  if (!sameRow && FDoRestoreX) {
    FCaretRow->RestoreX();
    FDoRestoreX = false;
    TQuarnSelections* sels = FFocusDoc->Selections();
    if (sels->HasSelection()) sels->Update();
  }
  if (!FCaretEvent) return;
  TQuarnPhyPage* page = nullptr;
  if (FFocusDoc == FMainDoc) {
    page = FMainDoc->GetCaretPage();
  } else {
    FPaintDoc->CalcPagesScroll();
    if (FFocusDoc == FMainDoc->Footnotes()) PlaceFootnotePage();
    page = FFocusDoc->GetPage();
  }
  if (!page) return;
  FCaretEvent(FCaretRow->CaretX() + page->AbsCX1(), FCaretRow->CaretY() + page->AbsCY1(),
              FCaretRow->CaretH());
}

}  // namespace quarn
