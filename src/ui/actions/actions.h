// The ready-made actions of the writer control and the action list that binds them to one writer.
// Every action reaches the document through the writer's editor: most send one command (with a
// value of exactly the form the command expects), some open a dialog first, the popup actions fill
// the list's one shared popup menu with entries that send a command. The list listens to the
// editor and, after every update, refreshes the font captions and the toggles' checked states
// from the caret.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "editor/commands.h"
#include "editor/commands_dispatch.h"
#include "editor/editor.h"
#include "os/toolkit/std_controls.h"
#include "ui/writer/actions_base.h"

namespace quarn {

class TQuarnWriter;
class TQuarnEditorImp;
namespace ui {
class TFrmPreview;
class TfrmDocStruct;
class TfrmQuarnRevisionPane;
}  // namespace ui

class TQuarnActionList : public TQuarnActionListBase {
 public:
  explicit TQuarnActionList(os::toolkit::TComponent* AOwner);
  ~TQuarnActionList() override;

  // The writer hands itself over (null lets go). Only the list's own command listener leaves the
  // old writer's editor: the host's listeners stay.
  void SetQuarnWriter(void* AWriter) override;
  // The same for any component: one that is not a writer raises "Object is not TQuarnWriter" and
  // changes nothing.
  void SetQuarnWriterObject(os::toolkit::TComponent* AObject);
  TQuarnWriter* QuarnWriter() const { return FQuarnWriter; }
  // The popup menu all popup actions share.
  os::toolkit::TPopupMenu* PopupMenu() const { return FPopup; }
  os::toolkit::TImageList* SmallImages() const { return Images(); }
  void SetSmallImages(os::toolkit::TImageList* AValue) { SetImages(AValue); }
  os::toolkit::TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(os::toolkit::TImageList* AValue);

  // Actions refreshed after every update, in registration order; adding one again moves it last.
  void AddComponent(os::toolkit::TComponent* AObject);
  void RemoveComponent(os::toolkit::TComponent* AObject);
  const std::vector<os::toolkit::TComponent*>& RegisteredComponents() const { return FComponents; }
  // The command listener: refreshes the registered actions from the caret.
  void DoQuarnCommand(void* ASender, TQuarnCommand ACommand, bool& AHandled);

  // Every command an action sends passes here: AUI says whether it goes as a user command (undo
  // step, macro, update cycle) or as a plain one.
  void SendCommand(TQuarnCommand ACommand, const TQuarnCommandValue& AValue = {}, bool AUI = true);
  // Watches the commands sent (tests, a host's log); the command still goes to the editor.
  using TCommandTrace = std::function<void(TQuarnCommand, const TQuarnCommandValue&, bool AUI)>;
  void SetCommandTrace(TCommandTrace AValue) { FTrace = std::move(AValue); }

 private:
  void Unbind();
  TQuarnWriter* FQuarnWriter = nullptr;
  TQuarnCmdListenerId FListenerId = 0;
  int32_t FWriterNotify = 0;
  std::vector<os::toolkit::TComponent*> FComponents;
  os::toolkit::TImageList* FLargeImages = nullptr;
  int32_t FLargeImagesNotify = 0;
  os::toolkit::TPopupMenu* FPopup = nullptr;
  TCommandTrace FTrace;
};

class TQuarnAction : public TQuarnActionBase {
 public:
  explicit TQuarnAction(os::toolkit::TComponent* AOwner);
  ~TQuarnAction() override;
  int32_t LargeImageIndex() const { return FLargeImageIndex; }
  void SetLargeImageIndex(int32_t AValue) { FLargeImageIndex = AValue; }
  TQuarnWriter* QuarnWriter() const;
  TQuarnActionList* QuarnList() const;
  // The list is a TQuarnActionList with a bound writer, and the action is enabled.
  bool CanExecute() const;
  // Answers whether something was done.
  bool Execute() override;
  // Registers the refreshed actions with their list (as a stored form's loading ends).
  void Loaded() override;

 protected:
  // What the action does once CanExecute holds.
  virtual bool DoExecute() { return false; }
  // Whether the list refreshes this action after every update.
  virtual bool Refreshed() const { return false; }
  TQuarnEditorImp* Editor() const;
  void Send(TQuarnCommand ACommand, const TQuarnCommandValue& AValue = {}, bool AUI = true) const;

 private:
  int32_t FLargeImageIndex = -1;
};

class TQuarnActionCmd : public TQuarnAction {
 public:
  TQuarnActionCmd(os::toolkit::TComponent* AOwner, TQuarnCommand ACommand = oqcNone);
  TQuarnCommand Command() const { return FCommand; }
  virtual void SetValue(double) {}
  virtual void SetValue(int32_t) {}
  virtual void SetValue(const UString&) {}

 protected:
  bool DoExecute() override;
  TQuarnCommand FCommand;
};

class TQuarnActionCmdToggle : public TQuarnActionCmd {
 public:
  using TQuarnActionCmd::TQuarnActionCmd;

 protected:
  bool Refreshed() const override { return true; }
};

class TQuarnActionCmdPopup : public TQuarnActionCmd {
 public:
  using TQuarnActionCmd::TQuarnActionCmd;
  ~TQuarnActionCmdPopup() override;
  // Takes the list's shared menu, empties it; the concrete actions then add their entries.
  void Prepare() override;
  using TQuarnActionBase::Prepare;
  void* HasObject(const std::type_info& AClass) override;
  os::toolkit::TPopupMenu* Pop() const { return FPop; }
  virtual void MenuItemExecuted(os::toolkit::TMenuItem* ASender);

 protected:
  os::toolkit::TMenuItem* AddMenuItem(const UString& ACaption, bool AChecked);
  // The entry's index in the menu, or -1 (the menu may have been refilled by another action).
  int32_t EntryIndex(os::toolkit::TMenuItem* ASender) const;
  bool DoExecute() override { return false; }
  os::toolkit::TPopupMenu* FPop = nullptr;
  bool FAutoCheck = false;

 private:
  int32_t FPopNotify = 0;
};

class TQuarnActionColorDialog : public TQuarnActionCmd {
 public:
  using TQuarnActionCmd::TQuarnActionCmd;

 protected:
  bool DoExecute() override;
};

// --- value-carrying command actions --------------------------------------------------------------

class TQuarnActionFontName : public TQuarnActionCmd {
 public:
  explicit TQuarnActionFontName(os::toolkit::TComponent* AOwner);
  void SetValue(const UString& AValue) override { SetCaption(AValue); }
  using TQuarnActionCmd::SetValue;

 protected:
  bool DoExecute() override;
  bool Refreshed() const override { return true; }
};

class TQuarnActionFontSize : public TQuarnActionCmd {
 public:
  explicit TQuarnActionFontSize(os::toolkit::TComponent* AOwner);
  // Text that is no number counts 10; sizes outside (0, 1000] keep the size stored before.
  void SetValue(const UString& AValue) override;
  using TQuarnActionCmd::SetValue;
  double Size() const { return FSize; }
  // The caption of a size: one decimal when it has a fraction, the settings' separator.
  static UString SizeCaption(double ASize);

 protected:
  bool DoExecute() override;
  bool Refreshed() const override { return true; }

 private:
  double FSize = 10;
};

class TQuarnActionColorCaption : public TQuarnActionCmd {
 public:
  using TQuarnActionCmd::TQuarnActionCmd;
  // The text as a whole number (a 32-bit colour); anything else is 0.
  void SetValue(const UString& AValue) override;
  using TQuarnActionCmd::SetValue;
  uint32_t Color() const { return FColor; }

 protected:
  bool DoExecute() override;
  bool Refreshed() const override { return true; }

 private:
  uint32_t FColor = 0;
};

class TQuarnActionFontColor : public TQuarnActionColorCaption {
 public:
  explicit TQuarnActionFontColor(os::toolkit::TComponent* AOwner);
};
class TQuarnActionParaColor : public TQuarnActionColorCaption {
 public:
  explicit TQuarnActionParaColor(os::toolkit::TComponent* AOwner);
};

// --- the plain command actions --------------------------------------------------------------------

#define QUARN_COMMAND_ACTION(Name, Base, Caption, Command, AutoCheck)        \
  class Name : public Base {                                                 \
   public:                                                                   \
    explicit Name(os::toolkit::TComponent* AOwner) : Base(AOwner, Command) { \
      SetCaption(Caption);                                                   \
      SetAutoCheck(AutoCheck);                                               \
    }                                                                        \
  };

QUARN_COMMAND_ACTION(TQuarnActionFontBold, TQuarnActionCmdToggle, u"Font Bold", oqcFormatBold, true)
QUARN_COMMAND_ACTION(TQuarnActionFontItalic, TQuarnActionCmdToggle, u"Italic", oqcFormatItalic, true)
QUARN_COMMAND_ACTION(TQuarnActionFontStrikeThrough, TQuarnActionCmdToggle, u"Strike Through",
                     oqcFormatStrikeThrough, false)
QUARN_COMMAND_ACTION(TQuarnActionFontColorDialog, TQuarnActionColorDialog, u"Font Color", oqcFormatColor,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionFontSubscript, TQuarnActionCmdToggle, u"Subscript", oqcFormatSubscript,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionFontSuperscript, TQuarnActionCmdToggle, u"Superscript", oqcFormatSuperscript,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionFontSizeInc, TQuarnActionCmd, u"Increase Font", oqcFormatIncFont, false)
QUARN_COMMAND_ACTION(TQuarnActionFontSizeDec, TQuarnActionCmd, u"Decrease Font", oqcFormatDecFont, false)
QUARN_COMMAND_ACTION(TQuarnActionEditCopy, TQuarnActionCmd, u"Copy", oqcClipboardCopy, false)
QUARN_COMMAND_ACTION(TQuarnActionEditCut, TQuarnActionCmd, u"Cut", oqcClipboardCut, false)
QUARN_COMMAND_ACTION(TQuarnActionEditPaste, TQuarnActionCmd, u"Paste", oqcClipboardPaste, false)
QUARN_COMMAND_ACTION(TQuarnActionParaIndentDec, TQuarnActionCmd, u"Decrease Indent",
                     oqcFormatParaDecIndentLeft, false)
QUARN_COMMAND_ACTION(TQuarnActionParaIndentInc, TQuarnActionCmd, u"Increase Indent",
                     oqcFormatParaIncIndentLeft, false)
QUARN_COMMAND_ACTION(TQuarnActionParaAlignLeft, TQuarnActionCmdToggle, u"Align Left", oqcFormatParaLeft,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionParaAlignCenter, TQuarnActionCmdToggle, u"Center", oqcFormatParaCenter,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionParaAlignRight, TQuarnActionCmdToggle, u"Align Right", oqcFormatParaRight,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionParaAlignJustify, TQuarnActionCmdToggle, u"Justify", oqcFormatParaJustify,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionParaColorDialog, TQuarnActionColorDialog, u"Paragraph Color",
                     oqcFormatParaColor, false)
QUARN_COMMAND_ACTION(TQuarnActionTextBox, TQuarnActionCmd, u"Text box", oqcGraphicInsertTextBox, false)
QUARN_COMMAND_ACTION(TQuarnActionRevTrackChanges, TQuarnActionCmdToggle, u"Track Changes",
                     oqcRevisionTrackChanges, true)
QUARN_COMMAND_ACTION(TQuarnActionRevAcceptAll, TQuarnActionCmd, u"Accept All", oqcRevisionAcceptAll, false)
QUARN_COMMAND_ACTION(TQuarnActionRevAccept, TQuarnActionCmd, u"Accept", oqcRevisionAccept, false)
QUARN_COMMAND_ACTION(TQuarnActionRevReject, TQuarnActionCmd, u"Reject", oqcRevisionReject, false)
QUARN_COMMAND_ACTION(TQuarnActionRevRejectAll, TQuarnActionCmd, u"Reject All", oqcRevisionRejectAll, false)
QUARN_COMMAND_ACTION(TQuarnActionRevNext, TQuarnActionCmd, u"Next", oqcSelectRevisionNext, false)
QUARN_COMMAND_ACTION(TQuarnActionRevPrevious, TQuarnActionCmd, u"Previous", oqcSelectRevisionPrev, false)
QUARN_COMMAND_ACTION(TQuarnActionSpellCheckAll, TQuarnActionCmd, u"Spell Check All", oqcControlSpellSheckAll,
                     false)
QUARN_COMMAND_ACTION(TQuarnActionSpellCheckClear, TQuarnActionCmd, u"Clear Spell Check",
                     oqcControlSpellSheckClear, false)
QUARN_COMMAND_ACTION(TQuarnActionLayoutPrint, TQuarnActionCmd, u"Print Layout", oqcControlLayoutPrint, false)
QUARN_COMMAND_ACTION(TQuarnActionLayoutWeb, TQuarnActionCmd, u"Web Layout", oqcControlLayoutWeb, false)
QUARN_COMMAND_ACTION(TQuarnActionMacroRecord, TQuarnActionCmdToggle, u"Record", oqcControlMacroRecord, false)
QUARN_COMMAND_ACTION(TQuarnActionMacroPlay, TQuarnActionCmd, u"Play", oqcControlMacroPlay, false)

#undef QUARN_COMMAND_ACTION

// --- popup actions ----------------------------------------------------------------------------------

// Entries that send their index with the action's command.
class TQuarnActionIndexPopup : public TQuarnActionCmdPopup {
 public:
  TQuarnActionIndexPopup(os::toolkit::TComponent* AOwner, TQuarnCommand ACommand, const UString& ACaption,
                         std::vector<const char16_t*> AEntries);
  void Prepare() override;
  using TQuarnActionCmdPopup::Prepare;

 private:
  std::vector<const char16_t*> FEntries;
};

class TQuarnActionFontUnderline : public TQuarnActionIndexPopup {
 public:
  explicit TQuarnActionFontUnderline(os::toolkit::TComponent* AOwner);

 protected:
  // Pressed while the text at the caret is underlined, of any kind.
  bool Refreshed() const override { return true; }
};
class TQuarnActionParaBullet : public TQuarnActionIndexPopup {
 public:
  explicit TQuarnActionParaBullet(os::toolkit::TComponent* AOwner);
};
class TQuarnActionParaNumbering : public TQuarnActionIndexPopup {
 public:
  explicit TQuarnActionParaNumbering(os::toolkit::TComponent* AOwner);
};

// Entries with their own effect each (a command with a value, several commands...).
class TQuarnActionMappedPopup : public TQuarnActionCmdPopup {
 public:
  using TQuarnActionCmdPopup::TQuarnActionCmdPopup;
  void Prepare() override;
  using TQuarnActionCmdPopup::Prepare;
  void MenuItemExecuted(os::toolkit::TMenuItem* ASender) override;

 protected:
  struct TEntry {
    UString Caption;
    std::function<void()> Effect;  // none for a separator
  };
  virtual std::vector<TEntry> Entries() const = 0;
};

class TQuarnActionParaMultilevelList : public TQuarnActionMappedPopup {
 public:
  explicit TQuarnActionParaMultilevelList(os::toolkit::TComponent* AOwner);

 protected:
  std::vector<TEntry> Entries() const override;
};
class TQuarnActionParaLineSpacing : public TQuarnActionMappedPopup {
 public:
  explicit TQuarnActionParaLineSpacing(os::toolkit::TComponent* AOwner);

 protected:
  std::vector<TEntry> Entries() const override;
};
class TQuarnActionPageMargins : public TQuarnActionMappedPopup {
 public:
  explicit TQuarnActionPageMargins(os::toolkit::TComponent* AOwner);

 protected:
  std::vector<TEntry> Entries() const override;
};
class TQuarnActionPageOrientation : public TQuarnActionMappedPopup {
 public:
  explicit TQuarnActionPageOrientation(os::toolkit::TComponent* AOwner);

 protected:
  std::vector<TEntry> Entries() const override;
};
class TQuarnActionPageSize : public TQuarnActionMappedPopup {
 public:
  explicit TQuarnActionPageSize(os::toolkit::TComponent* AOwner);

 protected:
  std::vector<TEntry> Entries() const override;
};
class TQuarnActionZoom : public TQuarnActionMappedPopup {
 public:
  explicit TQuarnActionZoom(os::toolkit::TComponent* AOwner);

 protected:
  std::vector<TEntry> Entries() const override;
};

// One auto-check entry per revision author. An author hidden here stays listed, unchecked, so the
// author's changes can be shown again from the same menu.
class TQuarnActionRevShowMarkup : public TQuarnActionCmdPopup {
 public:
  explicit TQuarnActionRevShowMarkup(os::toolkit::TComponent* AOwner);
  void Prepare() override;
  using TQuarnActionCmdPopup::Prepare;
  void MenuItemExecuted(os::toolkit::TMenuItem* ASender) override;

 private:
  std::vector<UString> FHidden;
};

// --- dialog and special actions ---------------------------------------------------------------------

#define QUARN_SPECIAL_ACTION(Name, Base)            \
  class Name : public Base {                        \
   public:                                          \
    explicit Name(os::toolkit::TComponent* AOwner); \
                                                    \
   protected:                                       \
    bool DoExecute() override;                      \
  };

QUARN_SPECIAL_ACTION(TQuarnActionFileOpen, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionEditPasteSpecial, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionFind, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionFindNext, TQuarnActionCmd)
QUARN_SPECIAL_ACTION(TQuarnActionReplace, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionInsertTable, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionInsertPicture, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionBorders, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionParagraphProps, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionStyles, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionTabs, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionHyperlink, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionBookmarks, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionPrint, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionOptions, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionEncrypt, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionSpellCheck, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionPageSetup, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionZoom100, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionShowMargins, TQuarnAction)
QUARN_SPECIAL_ACTION(TQuarnActionFontProps, TQuarnAction)

#undef QUARN_SPECIAL_ACTION

class TQuarnActionShowRuler : public TQuarnAction {
 public:
  explicit TQuarnActionShowRuler(os::toolkit::TComponent* AOwner);
  // Takes the checked state from the writer's rulers.
  void Loaded() override;

 protected:
  bool DoExecute() override;
};

// The forms that stay open after the action ran; they go with the action at the latest.
class TQuarnActionRevReviewingPane : public TQuarnActionCmdToggle {
 public:
  explicit TQuarnActionRevReviewingPane(os::toolkit::TComponent* AOwner);
  ~TQuarnActionRevReviewingPane() override;

 protected:
  bool DoExecute() override;

 private:
  std::unique_ptr<ui::TfrmQuarnRevisionPane> FPane;
};

class TQuarnActionShowDocStructure : public TQuarnAction {
 public:
  explicit TQuarnActionShowDocStructure(os::toolkit::TComponent* AOwner);
  ~TQuarnActionShowDocStructure() override;

 protected:
  bool DoExecute() override;

 private:
  std::unique_ptr<ui::TfrmDocStruct> FForm;
};

class TQuarnActionPrintPreview : public TQuarnAction {
 public:
  explicit TQuarnActionPrintPreview(os::toolkit::TComponent* AOwner);
  ~TQuarnActionPrintPreview() override;

 protected:
  bool DoExecute() override;

 private:
  std::unique_ptr<ui::TFrmPreview> FForm;
};

// The nine passwords the encrypt action suggests, in order.
extern const std::array<const char16_t*, 9> QuarnSuggestedPasswords;

}  // namespace quarn
