// Actions: a command with a caption, a checked and an enabled state, an image and a group, which
// menus and buttons show and execute; the action list that owns a set of them and updates them;
// and the image list they draw their images from.
//
// An action has one change slot: the part bound last (a button, a menu item) is the one told when
// the action's values change, as with the single link the engine's actions were designed around.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ustring.h"
#include "os/image/pixel_buffer.h"
#include "os/toolkit/component.h"

namespace quarn::os::toolkit {

class Canvas;
class TActionList;
class TImageList;

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
  using TEvent = std::function<void(TBasicAction* ASender)>;
  void SetOnExecute(TEvent AValue) { FOnExecute = std::move(AValue); }
  void SetOnUpdate(TEvent AValue) { FOnUpdate = std::move(AValue); }
  // Runs the execute handler (the action's, else the list's); answers whether one ran.
  virtual bool Execute();
  // Runs the update handler (the action's, else the list's); answers whether one ran.
  virtual bool Update();
  // The one change slot: setting it replaces the part bound before. Answers an id with which the
  // part clears the slot again, which does nothing once another part took it.
  int32_t SetOnChange(std::function<void()> AValue);
  void ClearOnChange(int32_t AId);
  bool HasChangeSlot() const { return bool(FOnChange); }

 protected:
  void Change();
  virtual TActionList* List() const { return nullptr; }

 private:
  using TListEvent = std::function<void(TBasicAction*, bool&)>;
  // The list's handler first (it may mark the call handled), then the action's own.
  bool Run(const TListEvent* AListEvent, const TEvent& AOwn);
  TEvent FOnExecute, FOnUpdate;
  std::function<void()> FOnChange;
  int32_t FChangeId = 0;
};

class TAction : public TBasicAction {
 public:
  explicit TAction(TComponent* AOwner);
  ~TAction() override;

  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  const UString& Hint() const { return FHint; }
  void SetHint(const UString& AValue);
  const UString& Category() const { return FCategory; }
  void SetCategory(const UString& AValue) { FCategory = AValue; }
  bool Checked() const { return FChecked; }
  // Checking an action of a group (GroupIndex above 0) unchecks the others of that group in its list.
  void SetChecked(bool AValue);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool AValue) { FAutoCheck = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue);
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AValue);
  uint32_t ShortCut() const { return FShortCut; }
  void SetShortCut(uint32_t AValue) { FShortCut = AValue; }

  TActionList* ActionList() const { return FList; }
  void SetActionList(TActionList* AValue);
  int32_t Index() const;

  // A disabled action does nothing and answers false; an auto-check action flips its checked
  // state (a grouped one only turns on) before the handler runs.
  bool Execute() override;

 protected:
  TActionList* List() const override { return FList; }

 private:
  UString FCaption, FHint, FCategory;
  bool FChecked = false, FAutoCheck = false, FEnabled = true, FVisible = true;
  int32_t FImageIndex = -1;
  int32_t FGroupIndex = 0;
  uint32_t FShortCut = 0;
  TActionList* FList = nullptr;
};

// The link of a button or menu item to its action: it watches the action going (the client's
// Notification calls Forget) and holds the action's change slot while bound.
class TActionLink {
 public:
  TActionLink(TComponent& AClient, std::function<void()> AOnChange)
      : FClient(AClient), FOnChange(std::move(AOnChange)) {}
  ~TActionLink() { Set(nullptr); }
  TActionLink(const TActionLink&) = delete;
  TActionLink& operator=(const TActionLink&) = delete;
  TAction* Action() const { return FAction; }
  // Binds (null unbinds); a new action's values are taken at once.
  void Set(TAction* AAction);
  void Forget(const TComponent* AGone) {
    if (FAction && AGone == FAction) FAction = nullptr;
  }

 private:
  TComponent& FClient;
  std::function<void()> FOnChange;
  TAction* FAction = nullptr;
  int32_t FSlot = 0;
};

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TActionList() override;
  int32_t ActionCount() const { return int32_t(FActions.size()); }
  TAction* Actions(int32_t AIndex) const;
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue);
  using TActionEvent = std::function<void(TBasicAction* AAction, bool& AHandled)>;
  // Asked before an action's own handler; AHandled true stops there.
  void SetOnExecute(TActionEvent AValue) { FOnExecute = std::move(AValue); }
  void SetOnUpdate(TActionEvent AValue) { FOnUpdate = std::move(AValue); }
  // Runs every action's update (as the idle loop does).
  void UpdateActions();

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  friend class TAction;
  friend class TBasicAction;
  std::vector<TAction*> FActions;
  TImageList* FImages = nullptr;
  TActionEvent FOnExecute, FOnUpdate;
};

// Images of one size, by index.
class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner, int32_t AWidth = 16, int32_t AHeight = 16);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t Count() const { return int32_t(FImages.size()); }
  // Adds a picture of the list's size (others raise "Image size %d x %d does not match the list's
  // %d x %d"); answers its index.
  int32_t Add(const TPixelBuffer& AImage);
  const TPixelBuffer& Image(int32_t AIndex) const;
  void Delete(int32_t AIndex);
  void Clear() { FImages.clear(); }
  // Draws image AIndex at (AX, AY); disabled images are drawn greyed. An index outside the list
  // draws nothing.
  void Draw(Canvas& ACanvas, int32_t AX, int32_t AY, int32_t AIndex, bool AEnabled = true) const;

 private:
  int32_t FWidth, FHeight;
  std::vector<TPixelBuffer> FImages;
};

}  // namespace quarn::os::toolkit
