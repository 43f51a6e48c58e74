// What the gallery shows: the toolkit's standard controls, and a panel of every canvas operation. The gallery
// program shows them in a window or writes them as PNG; the golden tests compare the same scenes with
// committed pictures.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/toolkit/canvas.h"
#include "os/toolkit/control.h"
#include "os/toolkit/headless_host.h"

namespace quarn::gallery {

using namespace quarn::os::toolkit;

inline constexpr int32_t kGalleryWidth = 640;
inline constexpr int32_t kGalleryHeight = 400;

// Paints the canvas operations into a 300 x 200 area at the canvas's origin.
void PaintCanvasSampler(Canvas& ACanvas);

class TGallery {
 public:
  // Builds the controls into the host's window; each thing that happens is added to Log (and
  // given to OnLog when set).
  explicit TGallery(THost& AHost);
  ~TGallery();

  TControl* Button() const { return FButton; }
  TControl* Edit() const { return FEdit; }
  std::u16string EditText() const;
  int32_t Clicks() const;
  std::vector<std::string> Log;
  std::function<void(const std::string&)> OnLog;

 private:
  void Note(const std::string& ALine);
  THost& FHost;
  std::unique_ptr<TControl> FRoot;
  TControl* FButton = nullptr;
  TControl* FEdit = nullptr;
  int32_t FClicks = 0;
};

}  // namespace quarn::gallery
