// The word-processor control a host places on a form: an editing control bound to one editor
// (TQuarnEditorImp) that owns the document and does all editing, layout and painting. The control
// turns keys, characters, mouse gestures, the wheel and its scroll bars into editor commands, keeps
// the caret, the scroll ranges and the two rulers in step with the editor, shows a list for
// drop-down form fields, and loads and saves files. In design mode it only paints a placeholder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/string_list.h"
#include "base/ustring.h"
#include "components/control_vcl.h"
#include "components/scroll_bar_vcl.h"
#include "editor/editor.h"
#include "os/toolkit/std_controls.h"
#include "ui/ruler/ruler.h"

namespace quarn {

class TQuarnEditorImp;
class TQuarnErrorManager;
class TQuarnSysOptions;
class TQuarnComplexFieldList;
class TQuarnPhyPage;
class TQuarnActionListBase;

// The list of a drop-down form field while the user chooses from it.
class TQuarnListBox : public os::toolkit::TListBox {
 public:
  TQuarnListBox(TComponent* AOwner, TQuarnComplexFieldList* AList);
  ~TQuarnListBox() override;
  TQuarnComplexFieldList* List() const { return FList; }
  // Set by the writer: run when the list goes (the choice is written back there).
  std::function<void(TQuarnListBox*)> OnGone;
  void HandleMessage(const os::toolkit::TMessage& AMessage) override;
  void CancelMode(TControl* ASender) override;
  // Esc closes the list, so it comes to the list rather than to the form.
  bool WantsKey(int32_t AKey) const override {
    return AKey == os::toolkit::vkEscape || os::toolkit::TListBox::WantsKey(AKey);
  }

 private:
  TQuarnComplexFieldList* FList;
};

class TQuarnWriter : public TQuarnControlEditVCL {
 public:
  // The message a list posts to itself when a choice is made (or Esc released in it).
  static constexpr uint32_t kListDoneMessage = 0xB021;
  // Pixels scrolled per wheel line.
  static constexpr int32_t kWheelStep = 25;
  // The auto-scroll timer while a selection is dragged above or below the text area.
  static constexpr int32_t kScrollTimerId = 2;
  static constexpr int64_t kScrollTimerMs = 100;
  static constexpr int32_t kListSize = 100;
  // Posted to bring the rulers up to date once a ruler's release is done with its items.
  static constexpr uint32_t kRulerSyncMessage = 0xB022;

  using TNotify = std::function<void(void* ASender)>;

  explicit TQuarnWriter(TComponent* AOwner);
  ~TQuarnWriter() override;

  // --- documents and files --------------------------------------------------------------------
  void Clear();
  // A failed load forgets the file name (the document may have been cleared already: a later
  // save must not write it over the file), repaints, and raises.
  void LoadFromFile(const UString& AName);
  void LoadFromStrings(const TStringList& ALines);
  // Saves through the editor; the remembered file name stays as it is.
  void SaveToFile(const UString& AName);
  const UString& GetFilename() const { return FFilename; }
  void GetBookmarks(TStringList& AList) const;

  // Marks the document dirty and for repaint, runs the editor's update cycle and repaints.
  void Invalidate();
  void RepaintUI();
  void MakeCaretVisible();
  void CalcScrollMax();

  // --- rulers and options ---------------------------------------------------------------------
  bool RulersVisible() const { return FHRuler != nullptr; }
  void SetRulersVisible(bool AValue);
  ui::TRuler* HRuler() const { return FHRuler; }
  ui::TVRuler* VRuler() const { return FVRuler; }
  // Page geometry, zoom and indents of the rulers for the caret's page (or APage).
  void SetupRuler();
  void SetupRuler(TQuarnPhyPage* APage);
  // Tabs and table cells of the rulers from the caret.
  void UpdateRuler();
  void UpdateOptions();
  void LoadDictionaries();

  // --- emoticons ------------------------------------------------------------------------------
  void AddEmoticon(const UString& AText, int32_t AIndex);
  // Each entry's text with an integer object: <= 0 asks InsertEmoticon(-value) (which inserts
  // nothing), > 0 is a character code typed in place of the emoticon.
  TStringList& EmoticonsList() { return FEmoticonsList; }
  void LoadEmoticons(const UString&) {}
  void InsertEmoticon(int32_t) {}
  void Print() {}
  const UString& LastCharBuf() const { return FLastCharBuf; }

  // --- properties -----------------------------------------------------------------------------
  TQuarnEditorImp* Editor() const { return FEditor.get(); }
  TQuarnSysOptions* SysOptions() const { return FSysOptions.get(); }
  void SetSysOptions(const TQuarnSysOptions& AValue);
  TQuarnErrorManager* Errors() const { return FErrors.get(); }
  TQuarnScrollBarVcl* VScroll() const { return FVScroll.get(); }
  TQuarnScrollBarVcl* HScroll() const { return FHScroll.get(); }
  bool HasScrollTimer() const { return HasTimer(kScrollTimerId); }
  void KillScrollTimer() { KillTimer(kScrollTimerId); }
  TQuarnListBox* ListBox() const { return FListBox; }
  UString Password() const;
  void SetPassword(const UString& AValue);
  UString ComponentVersion() const { return u"2.00.53/1.03.18"; }
  void SetComponentVersion(const UString&) {}
  TQuarnActionListBase* QuarnActionList() const { return FActionList; }
  void SetQuarnActionList(TQuarnActionListBase* AValue);
  void DEBUG_DumpCSS(TStringList* ALines) { FDebugCSS = ALines; }

  const TQuarnExternalCommandEvent& OnExternalCommand() const { return FExtCmdEvent; }
  void SetOnExternalCommand(TQuarnExternalCommandEvent AValue) { FExtCmdEvent = std::move(AValue); }
  const TNotify& OnCaretPosChanged() const { return FCaretPosEvent; }
  void SetOnCaretPosChanged(TNotify AValue) { FCaretPosEvent = std::move(AValue); }
  // Seen before the editor: clearing the key keeps it from the editor (a host's own shortcuts).
  using TKeyEvent = std::function<void(TQuarnWriter* ASender, int32_t& AKey, TShiftState AShift)>;
  void SetOnKeyDown(TKeyEvent AValue) { FKeyDownEvent = std::move(AValue); }
  const TQuarnHyperlinkEvent& OnHyperlink() const { return FHyperlinkEvent; }
  void SetOnHyperlink(TQuarnHyperlinkEvent AValue);
  const TQuarnPasswordEvent& OnPassword() const { return FPasswordEvent; }
  void SetOnPassword(TQuarnPasswordEvent AValue);

  // Paginations and page paintings the editor ran (for tests and benchmarks).
  int64_t PaintCount() const;

  // --- the base's operations ------------------------------------------------------------------
  void _MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void _MouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void _MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  bool DoKeyDown(int32_t AKey, TShiftState AShift) override;
  bool DoKeyUp(int32_t AKey, TShiftState AShift) override;
  void DoKeyPress(char16_t AChar) override;
  void BoundsChanged(int32_t AX, int32_t AY, int32_t AW, int32_t AH) override;
  void DoTheMouseWheel(int32_t ALines) override;
  // With Ctrl the wheel zooms, 10 % a notch; without, it scrolls.
  void MouseWheel(int32_t ADelta, TShiftState AShift) override;
  void Timer(int32_t AId) override;
  void FocusChanged(bool AFocused) override;
  void HandleMessage(const os::toolkit::TMessage& AMessage) override;
  void KeyDown(int32_t AKey, TShiftState AShift) override;
  // The base focuses the control after a press; a list opened by that press keeps the focus.
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;

 protected:
  void Paint(os::Image32& AWindow, int64_t AX, int64_t AY) override;

 private:
  void CreateTheComponent();
  void EditorCaret(double AX, double AY, double AHeight);
  void PaintScreen(void* ASender);
  void EditorCmdExternal(void* ASender, TQuarnCommand ACommand, bool& AHandled);
  void HandleCaretPosChanged(void* ASender);
  void HandleComboBox(TQuarnComplexFieldList* AList, int32_t AX, int32_t AY);
  void CloseListBox();
  void ListGone(TQuarnListBox* AList);
  void VScrollChangedEvent();
  void HScrollChangedEvent();
  void DoScrollTimer();
  void DoEmoticons(char16_t AChar, bool& ASwallowed);
  bool HasSelection() const;
  void ShowCaretUnlessSelection();
  TQuarnPhyPage* CaretPage() const;
  void PlaceCaretOn(TQuarnPhyPage* APage);
  // The ruler handlers.
  void HRulerItemSelect(ui::TDragInfo& AInfo, int32_t AX);
  void RulerItemMove(bool AHorizontal, int32_t APos);
  void HRulerItemRelease(ui::TDragInfo& AInfo);
  void VRulerItemRelease(ui::TDragInfo& AInfo);
  void DrawGuideLine(bool AHorizontal, int32_t APos);
  void AfterRulerRelease(ui::TCustomRuler* ARuler);
  void FreeRulers();

  ui::TRuler* FHRuler = nullptr;
  ui::TVRuler* FVRuler = nullptr;
  std::unique_ptr<TQuarnErrorManager> FErrors;
  std::unique_ptr<TQuarnSysOptions> FSysOptions;
  std::unique_ptr<TQuarnEditorImp> FEditor;
  std::unique_ptr<TQuarnScrollBarVcl> FVScroll;
  std::unique_ptr<TQuarnScrollBarVcl> FHScroll;
  TQuarnExternalCommandEvent FExtCmdEvent;
  TNotify FCaretPosEvent;
  TKeyEvent FKeyDownEvent;
  TQuarnPasswordEvent FPasswordEvent;
  TQuarnHyperlinkEvent FHyperlinkEvent;
  UString FPassword;
  TStringList* FDebugCSS = nullptr;
  int32_t FCurrMouseX = 0, FCurrMouseY = 0;
  TShiftState FCurrMouseShift = 0;
  UString FLastCharBuf;
  TQuarnListBox* FListBox = nullptr;
  TStringList FEmoticonsList;
  UString FFilename;
  TQuarnActionListBase* FActionList = nullptr;
  int32_t FActionListNotify = 0;
  int32_t FHRulerNotify = 0, FVRulerNotify = 0;
  // The caret as the editor last placed it, relative to its page's client area.
  double FCaretRelX = 0, FCaretRelY = 0, FCaretH = 0;
  bool FCaretKnown = false;
  // Where the caret stood in the visible area, and the zoom it was measured at: after a zoom the
  // view is scrolled so the caret stays there.
  double FCaretScreenY = 0, FCaretZoom = 0;
  // While a ruler reports a release it still holds the released items (a tab dragged off is freed
  // only afterwards): the rulers are set up again later, from a posted message.
  bool FInRulerRelease = false;
  // Whether the surface holds the pages as they are now (a paint then only copies it).
  bool FSurfaceValid = false;
};

}  // namespace quarn
