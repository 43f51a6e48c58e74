// Forms: top-level controls of the one window, shown modeless (Show) or modal (ShowModal, which
// runs a nested loop until a modal result is set), closed through OnCloseQuery and OnClose (whose
// action may hide, free or keep the form), centred on the window or on their owner's form.
#pragma once

#include <functional>

#include "os/toolkit/headless_host.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TPosition : uint8_t { poDesigned, poScreenCenter, poOwnerFormCenter, poMainFormCenter };

class TForm : public TControl {
 public:
  static constexpr int32_t kCaptionHeight = 22;

  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition AValue) { FPosition = AValue; }
  // The control that takes the focus when the form shows.
  TControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TControl* AValue);
  // When set, the form sees keys before its controls (OnKeyDown may clear the key).
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool AValue) { FKeyPreview = AValue; }

  // Places the form in the current window (on top), shows and centres it as its position says.
  // Raises "no window to show the form in" without a host.
  void Show();
  void Hide();
  // Asks OnCloseQuery, then runs OnClose with caHide (modal: the modal result becomes mrCancel
  // when none was set); caFree releases the form after the current event, caNone keeps it open.
  void Close();
  // Shows the form modally: the nested loop ends when the modal result becomes non-zero (and
  // OnCloseQuery and OnClose agree), or when nothing more comes (headless: cancelled). Answers the
  // modal result; a form freed meanwhile answers mrCancel.
  TModalResult ShowModal();
  bool Modal() const { return FModal; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult AValue) { FModalResult = AValue; }
  // What a modal driver is told this form is (message boxes and dialogs say so).
  TModalKind ModalKind() const { return FModalKind; }
  void SetModalKind(TModalKind AValue) { FModalKind = AValue; }
  // Centres within the window (poScreenCenter) or within the owner's form.
  void Center();

  void SetOnCloseQuery(std::function<void(TForm*, bool& ACanClose)> AValue) {
    FOnCloseQuery = std::move(AValue);
  }
  void SetOnClose(std::function<void(TForm*, TCloseAction& AAction)> AValue) { FOnClose = std::move(AValue); }
  void SetOnShow(TNotifyEvent AValue) { FOnShow = std::move(AValue); }
  void SetOnKeyDown(std::function<void(TForm*, int32_t& AKey, TShiftState)> AValue) {
    FOnKeyDown = std::move(AValue);
  }

  // Return clicks the default button, Esc the cancel button (or cancels a modal form).
  bool DialogKey(int32_t AKey, TShiftState AShift) override;
  void PaintCanvas(Canvas& ACanvas) override;
  TRect AlignRect() const override {
    return {2, kCaptionHeight, std::max(Width() - 2, 2), std::max(Height() - 2, kCaptionHeight)};
  }

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  // Runs the close handlers; answers the action (caNone when refused).
  TCloseAction CloseQueryAndAction();
  TButton* FindButton(bool ADefault) const;
  UString FCaption;
  TPosition FPosition = poDesigned;
  TControl* FActiveControl = nullptr;
  bool FKeyPreview = false;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  TModalKind FModalKind = TModalKind::Form;
  std::function<void(TForm*, bool&)> FOnCloseQuery;
  std::function<void(TForm*, TCloseAction&)> FOnClose;
  TNotifyEvent FOnShow;
  std::function<void(TForm*, int32_t&, TShiftState)> FOnKeyDown;
};

}  // namespace quarn::os::toolkit
