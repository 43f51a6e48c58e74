#include "toolkit/gallery/gallery_scene.h"

#include "base/ustring.h"
#include "os/draw/image32.h"
#include "os/image/pixel_buffer.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/scroll_bar.h"
#include "os/toolkit/std_controls.h"

namespace quarn::gallery {

namespace {

// The canvas sampler as a control of the window.
class TSamplerPanel : public TControl {
 public:
  explicit TSamplerPanel(TComponent* AOwner) : TControl(AOwner) { SetTabStop(false); }
  void PaintCanvas(Canvas& ACanvas) override { PaintCanvasSampler(ACanvas); }
};

std::u16string Ascii(const char* s) { return U(s); }

template <class T, class... TArgs>
T* Place(TControl* AParent, int32_t AX, int32_t AY, int32_t AW, int32_t AH, TArgs... AArgs) {
  auto* c = new T(AParent, AArgs...);
  c->SetParent(AParent);
  c->SetBounds(AX, AY, AW, AH);
  return c;
}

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
  auto root = std::make_unique<TPanel>(nullptr);
  root->SetBounds(0, 0, kGalleryWidth, kGalleryHeight);
  TControl* r = root.get();
  Place<TPanel>(r, 8, 8, kGalleryWidth - 16, 32)->SetCaption(Ascii("Quarn toolkit gallery"));
  // The smoke test clicks the button and types into the edit at these places.
  auto* button = Place<TButton>(r, 16, 56, 100, 28);
  button->SetCaption(Ascii("Press me"));
  button->SetOnClick([this](TControl*) {
    ++FClicks;
    Note("clicked " + std::to_string(FClicks));
  });
  auto* edit = Place<TEdit>(r, 130, 56, 190, 28);
  edit->SetOnChange([this](TControl*) { Note("text " + Utf16ToUtf8(EditText())); });
  Place<TScrollBar>(r, 16, 96, 304, 17, TScrollBarKind::Horizontal);

  Place<TLabel>(r, 16, 124, 120, 18)->SetCaption(Ascii("A label"));
  auto* check = Place<TCheckBox>(r, 16, 144, 120, 20);
  check->SetCaption(Ascii("Check box"));
  check->SetChecked(true);
  auto* radios = Place<TRadioGroup>(r, 16, 168, 120, 84);
  radios->SetCaption(Ascii("Radio group"));
  radios->SetItems({Ascii("First"), Ascii("Second"), Ascii("Third")});
  radios->SetItemIndex(1);
  auto* combo = Place<TComboBox>(r, 150, 124, 170, 24);
  for (const char* item : {"Apple", "Banana", "Cherry"}) combo->Items().Add(Ascii(item));
  combo->SetText(Ascii("Banana"));
  auto* upEdit = Place<TEdit>(r, 150, 156, 60, 24);
  auto* upDown = Place<TUpDown>(r, 210, 156, 17, 24);
  upDown->SetAssociate(upEdit);
  upDown->SetPosition(42);
  auto* list = Place<TListBox>(r, 150, 188, 170, 64);
  for (int i = 1; i <= 8; ++i) list->Items().Add(Ascii(("List item " + std::to_string(i)).c_str()));
  auto* tree = Place<TTreeView>(r, 16, 262, 150, 128);
  TTreeNode* docs = tree->AddChild(nullptr, Ascii("Documents"));
  tree->AddChild(docs, Ascii("Letter.docx"));
  TTreeNode* reports = tree->AddChild(docs, Ascii("Reports"));
  tree->AddChild(reports, Ascii("2026.docx"));
  tree->AddChild(nullptr, Ascii("Pictures"));
  tree->FullExpand();
  auto* pages = Place<TPageControl>(r, 176, 262, 144, 128);
  for (const char* caption : {"General", "Layout"}) {
    auto* sheet = new TTabSheet(pages);
    sheet->SetCaption(Ascii(caption));
    sheet->SetPageControl(pages);
  }
  auto* memo = Place<TMemo>(pages->Pages(0), 4, 4, 128, 90);
  memo->SetText(Ascii("A memo\nof two lines"));
  Place<TSamplerPanel>(r, 330, 56, 300, 200);
  auto* panel = Place<TPanel>(r, 330, 266, 300, 124);
  panel->SetCaption(Ascii("Panel with bevels"));
  panel->SetBevelInner(bvLowered);
  FButton = button;
  FEdit = edit;
  FRoot = std::move(root);
  FHost.Add(FRoot.get());
}

TGallery::~TGallery() {
  FHost.Remove(FRoot.get());
  FRoot.reset();
}

std::u16string TGallery::EditText() const { return static_cast<TEdit*>(FEdit)->Text(); }
int32_t TGallery::Clicks() const { return FClicks; }

void TGallery::Note(const std::string& ALine) {
  Log.push_back(ALine);
  if (OnLog) OnLog(ALine);
}

}  // namespace quarn::gallery
