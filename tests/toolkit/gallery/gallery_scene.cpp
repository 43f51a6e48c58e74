#include "toolkit/gallery/gallery_scene.h"

#include "base/ustring.h"
#include "os/draw/image32.h"
#include "os/image/pixel_buffer.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/scroll_bar.h"

namespace quarn::gallery {

namespace {

// A control that paints through a raster canvas in its own pixels, clipped to its bounds.
class TCanvasControl : public TControl {
 public:
  using TControl::TControl;

 protected:
  virtual void PaintCanvas(Canvas& ACanvas) = 0;
  void Paint(os::Image32& AWindow, int64_t AX, int64_t AY) override {
    RasterCanvas canvas(AWindow);
    canvas.SetOrigin({ClampCoord(AX), ClampCoord(AY)});
    canvas.PushClip({0, 0, Width(), Height()});
    PaintCanvas(canvas);
  }
};

class TPanelSample : public TCanvasControl {
 public:
  TPanelSample(TComponent* AOwner, std::u16string ACaption)
      : TCanvasControl(AOwner), FCaption(std::move(ACaption)) {
    SetTabStop(false);
  }

 protected:
  void PaintCanvas(Canvas& c) override {
    c.Brush().Color = clBtnFace;
    c.FillRect({0, 0, Width(), Height()});
    const TRect inside = c.DrawEdge({0, 0, Width(), Height()}, ekRaisedInner);
    c.DrawEdge(InflateRect(inside, 4, 4), ekSunkenOuter);
    c.Brush().Style = bsClear;
    c.Font().Color = clBtnText;
    c.DrawText({0, 0, Width(), Height()}, FCaption, tfCenter | tfVCenter | tfSingleLine);
  }

 private:
  std::u16string FCaption;
};

class TButtonSample : public TCanvasControl {
 public:
  TButtonSample(TComponent* AOwner, std::u16string ACaption, std::function<void()> AOnClick)
      : TCanvasControl(AOwner), FCaption(std::move(ACaption)), FOnClick(std::move(AOnClick)) {}
  int32_t Clicks = 0;

  void MouseDown(TMouseButton AButton, TShiftState, int32_t, int32_t) override {
    if (AButton != TMouseButton::Left) return;
    FDown = true;
    SetFocus();
    Invalidate();
  }
  void MouseUp(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) override {
    if (AButton != TMouseButton::Left || !FDown) return;
    FDown = false;
    Invalidate();
    if (AX >= 0 && AY >= 0 && AX < Width() && AY < Height()) Click();
  }
  void KeyDown(int32_t AKey, TShiftState) override {
    if (AKey == 32 || AKey == 13) Click();
  }
  void FocusChanged(bool) override { Invalidate(); }

 protected:
  void PaintCanvas(Canvas& c) override {
    c.Brush().Color = clBtnFace;
    c.FillRect({0, 0, Width(), Height()});
    c.Pen().Color = clWindowFrame;
    c.Brush().Style = bsClear;
    if (Focused()) c.Rectangle({0, 0, Width(), Height()});
    const TRect frame = Focused() ? TRect{1, 1, Width() - 1, Height() - 1} : TRect{0, 0, Width(), Height()};
    c.DrawEdge(frame, FDown ? ekSunken : ekRaised);
    c.Font().Color = clBtnText;
    const int32_t shift = FDown ? 1 : 0;
    c.DrawText({shift, shift, Width() + shift, Height() + shift}, FCaption,
               tfCenter | tfVCenter | tfSingleLine);
    if (Focused()) c.DrawFocusRect(InflateRect(frame, 3, 3));
  }

 private:
  void Click() {
    ++Clicks;
    if (FOnClick) FOnClick();
  }
  std::u16string FCaption;
  std::function<void()> FOnClick;
  bool FDown = false;
};

class TEditSample : public TCanvasControl {
 public:
  TEditSample(TComponent* AOwner, std::function<void()> AOnChange)
      : TCanvasControl(AOwner), FOnChange(std::move(AOnChange)) {}
  std::u16string Text;

  void KeyChar(char16_t AChar) override {
    if (AChar == vkBack) {
      if (!Text.empty()) Text.pop_back();
    } else if (AChar >= 32) {
      Text += AChar;
    } else {
      return;
    }
    Invalidate();
    if (FOnChange) FOnChange();
  }
  void MouseDown(TMouseButton, TShiftState, int32_t, int32_t) override { SetFocus(); }
  void FocusChanged(bool AFocused) override {
    if (AFocused) {
      Caret().Create(1, Height() - 8);
      PlaceCaret();
      Caret().Show();
    } else {
      Caret().Destroy();
    }
    Invalidate();
  }

 protected:
  void PaintCanvas(Canvas& c) override {
    c.Brush().Color = clWindow;
    c.FillRect({0, 0, Width(), Height()});
    const TRect inside = c.DrawEdge({0, 0, Width(), Height()}, ekSunken);
    c.Font().Color = clWindowText;
    c.TextRect(inside, 4, (Height() - c.TextHeight(Text)) / 2, Text);
    PlaceCaret(&c);
  }

 private:
  void PlaceCaret(Canvas* c = nullptr) {
    if (!Caret().Exists() || !c) return;
    Caret().SetPos(4 + c->TextWidth(Text), 4);
  }
  std::function<void()> FOnChange;
};

class TSamplerPanel : public TCanvasControl {
 public:
  explicit TSamplerPanel(TComponent* AOwner) : TCanvasControl(AOwner) { SetTabStop(false); }

 protected:
  void PaintCanvas(Canvas& c) override { PaintCanvasSampler(c); }
};

std::u16string Ascii(const char* s) { return U(s); }

}  // namespace

void PaintCanvasSampler(Canvas& c) {
  c.Brush().Color = clWindow;
  c.Brush().Style = bsSolid;
  c.FillRect({0, 0, 300, 200});
  // Pens: solid, dot, dash-dot, alternate, user dashes, and a wide line with each cap.
  const TPenStyle styles[] = {psSolid, psDot, psDash, psDashDot, psDashDotDot, psAlternate};
  for (int i = 0; i < 6; ++i) {
    c.Pen() = {0x202080, 1, styles[i], pcRound, {}};
    c.MoveTo(10, 10 + i * 6);
    c.LineTo(140, 10 + i * 6);
  }
  c.Pen() = {0x208020, 1, psUserStyle, pcFlat, {5, 2, 1, 2}};
  c.MoveTo(10, 48);
  c.LineTo(140, 48);
  const TPenCap caps[] = {pcFlat, pcSquare, pcRound};
  for (int i = 0; i < 3; ++i) {
    c.Pen() = {0x804020, 6, psSolid, caps[i], {}};
    c.MoveTo(20, 60 + i * 12);
    c.LineTo(130, 60 + i * 12);
  }
  c.Pen() = {0x000000, 1, psSolid, pcRound, {}};
  // Figures: a rectangle, a polygon, fill and frame, a focus rectangle.
  c.Brush().Color = 0xFFE0A0;
  c.Rectangle({160, 10, 210, 50});
  const TPoint star[] = {{245, 10}, {256, 45}, {225, 22}, {265, 22}, {234, 45}};
  c.Brush().Color = 0x80C0FF;
  c.Polygon(star);
  c.Brush().Color = 0xC04040;
  c.FillRect({160, 60, 200, 80});
  c.FrameRect({210, 60, 250, 80});
  c.DrawFocusRect({258, 60, 290, 80});
  // 3-D edges.
  const TEdgeKind edges[] = {ekRaised, ekSunken, ekEtched, ekBump};
  for (int i = 0; i < 4; ++i) {
    c.Brush().Color = clBtnFace;
    c.FillRect({10 + i * 36, 100, 40 + i * 36, 124});
    c.DrawEdge({10 + i * 36, 100, 40 + i * 36, 124}, edges[i]);
  }
  // Text: aligned in a frame, clipped, turned, with a clear and a solid brush.
  c.Brush().Color = clBtnFace;
  c.FillRect({160, 96, 290, 150});
  c.Brush().Style = bsClear;
  c.Font().Color = 0x000000;
  c.DrawText({160, 96, 290, 150}, Ascii("left\ntop"), tfLeft | tfTop);
  c.DrawText({160, 96, 290, 150}, Ascii("right"), tfRight | tfBottom | tfSingleLine);
  c.DrawText({160, 96, 290, 150}, Ascii("centred"), tfCenter | tfVCenter | tfSingleLine);
  c.Brush().Style = bsSolid;
  c.Brush().Color = clHighlight;
  c.Font().Color = clHighlightText;
  c.TextRect({10, 132, 80, 148}, 12, 133, Ascii("clipped text here"));
  c.Brush().Style = bsClear;
  c.Font().Color = 0x800000;
  c.Font().Style = fsBold | fsUnderline;
  c.TextOut(90, 132, Ascii("bold"));
  c.Font().Style = 0;
  c.Font().Orientation = 900;
  c.TextOut(140, 196, Ascii("upwards"));
  c.Font().Orientation = 0;
  // The clip stack: a nested clip cuts a circle of lines.
  c.PushClip({180, 160, 290, 195});
  c.PushClip({170, 150, 240, 200});
  c.Pen().Color = 0x008080;
  for (int i = 0; i < 12; ++i) {
    c.MoveTo(160 + i * 10, 150);
    c.LineTo(200 + i * 10, 200);
  }
  c.PopClip();
  c.PopClip();
  // An image, and the same greyed.
  os::TPixelBuffer picture(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      picture.SetPixel(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? 0xFFE03020 + uint32_t(x * 8) : 0);
  c.DrawImage(20, 160, picture);
  c.DrawImage(44, 160, picture, nullptr, true);
}

TGallery::TGallery(THost& AHost) : FHost(AHost) {
  auto root = std::make_unique<TPanelSample>(nullptr, u"");
  root->SetBounds(0, 0, kGalleryWidth, kGalleryHeight);
  auto* title = new TPanelSample(root.get(), Ascii("Quarn toolkit gallery"));
  title->SetParent(root.get());
  title->SetBounds(8, 8, kGalleryWidth - 16, 32);
  auto* button = new TButtonSample(root.get(), Ascii("Press me"),
                                   [this] { Note("clicked " + std::to_string(Clicks())); });
  button->SetParent(root.get());
  button->SetBounds(16, 56, 100, 28);
  auto* edit = new TEditSample(root.get(), [this] { Note("text " + Utf16ToUtf8(EditText())); });
  edit->SetParent(root.get());
  edit->SetBounds(130, 56, 200, 28);
  auto* bar = new TScrollBar(root.get(), TScrollBarKind::Horizontal);
  bar->SetParent(root.get());
  bar->SetBounds(16, 100, 314, 17);
  auto* sampler = new TSamplerPanel(root.get());
  sampler->SetParent(root.get());
  sampler->SetBounds(330, 56, 300, 200);
  FButton = button;
  FEdit = edit;
  FRoot = std::move(root);
  FHost.Add(FRoot.get());
}

TGallery::~TGallery() {
  FHost.Remove(FRoot.get());
  FRoot.reset();
}

std::u16string TGallery::EditText() const { return static_cast<TEditSample*>(FEdit)->Text; }
int32_t TGallery::Clicks() const { return static_cast<TButtonSample*>(FButton)->Clicks; }

void TGallery::Note(const std::string& ALine) {
  Log.push_back(ALine);
  if (OnLog) OnLog(ALine);
}

}  // namespace quarn::gallery
