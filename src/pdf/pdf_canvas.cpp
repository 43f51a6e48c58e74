#include "pdf/pdf_canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"

namespace quarn {

namespace {

// 0.5522847498 in single precision: the control-point distance of a quarter ellipse.
constexpr double EllipseK = 0.55228477716445923;

}  // namespace

TPdfCanvas::TPdfCanvas(TPdfDocument* doc) : FDoc(doc) {
  if (doc && doc->ScreenLogPixels() > 0)
    FFactor = FFactorX = FFactorY = 72.0f / float(doc->ScreenLogPixels());
}

void TPdfCanvas::SetPage(TPdfPage* page) {
  FPage = page;
  FContents = page ? dynamic_cast<TPdfStream*>(page->ValueByName("Contents")) : nullptr;
  TPdfDictionary* resources = page ? page->PdfDictionaryByName("Resources") : nullptr;
  FPageFontList = resources ? resources->PdfDictionaryByName("Font") : nullptr;
  if (FMeasuring > 0) {
    // A page bound while measuring is drawn on once the measuring ends.
    const int32_t depth = FMeasuring;
    FMeasuring = 0;
    BeginMeasure();
    FMeasuring = depth;
  }
  if (FDoc && FDoc->ScreenLogPixels() > 0)
    FFactor = FFactorX = FFactorY = 72.0f / float(FDoc->ScreenLogPixels());
}

void TPdfCanvas::BeginMeasure() {
  if (FMeasuring++ > 0) return;
  FMeasureSaved = TMeasureSaved{FPage, FContents, FPageFontList};
  if (FPage) {
    FMeasureSaved.Font = FPage->Font();
    FMeasureSaved.FontSize = FPage->FontSize();
    FMeasureSaved.CharSpace = FPage->CharSpace();
    FMeasureSaved.WordSpace = FPage->WordSpace();
    FMeasureSaved.Leading = FPage->Leading();
    FMeasureSaved.HorizontalScaling = FPage->HorizontalScaling();
  }
  FContents = nullptr;
  FPageFontList = nullptr;
}

void TPdfCanvas::EndMeasure() {
  if (FMeasuring == 0 || --FMeasuring > 0) return;
  TPdfPage* page = FMeasureSaved.Page;
  FPage = page;
  FContents = FMeasureSaved.Contents;
  FPageFontList = FMeasureSaved.FontList;
  if (!page) return;
  page->SetFont(FMeasureSaved.Font);
  page->SetFontSize(FMeasureSaved.FontSize);
  page->SetCharSpace(FMeasureSaved.CharSpace);
  page->SetWordSpace(FMeasureSaved.WordSpace);
  page->SetLeading(FMeasureSaved.Leading);
  page->SetHorizontalScaling(FMeasureSaved.HorizontalScaling);
}

TPdfPage* TPdfCanvas::GetPage() const {
  if (!FPage) throw EPdfInvalidOperation("GetPage");
  return FPage;
}

TPdfDocument* TPdfCanvas::GetDoc() const {
  if (!FDoc) throw EPdfInvalidOperation("GetDoc");
  return FDoc;
}

// --- operators ----------------------------------------------------------------------------------

#define QUARN_PDF_OPERATOR(Name, Text)            \
  void TPdfCanvas::Name() {                       \
    if (FContents) FContents->Writer().Add(Text); \
  }
QUARN_PDF_OPERATOR(Closepath, "h\n")
QUARN_PDF_OPERATOR(Stroke, "S\n")
QUARN_PDF_OPERATOR(ClosePathStroke, "s\n")
QUARN_PDF_OPERATOR(Fill, "f\n")
QUARN_PDF_OPERATOR(EoFill, "f*\n")
QUARN_PDF_OPERATOR(FillStroke, "B\n")
QUARN_PDF_OPERATOR(ClosepathFillStroke, "b\n")
QUARN_PDF_OPERATOR(EofillStroke, "B*\n")
QUARN_PDF_OPERATOR(ClosepathEofillStroke, "b*\n")
QUARN_PDF_OPERATOR(Clip, "W\n")
QUARN_PDF_OPERATOR(EoClip, "W*\n")
QUARN_PDF_OPERATOR(BeginText, "BT\n")
QUARN_PDF_OPERATOR(EndText, "ET\n")
QUARN_PDF_OPERATOR(MoveToNextLine, "T*\n")
#undef QUARN_PDF_OPERATOR

TPdfCanvas::TGraphicsState& TPdfCanvas::Graphics() {
  const uint64_t of = FContents ? FContents->Serial() : 0;
  if (FGraphicsOf != of) {
    FGraphicsOf = of;
    FGraphics = TGraphicsState{};
    FGraphicsSaved.clear();
  }
  return FGraphics;
}

void TPdfCanvas::GSave() {
  if (!FContents) return;
  FContents->Writer().Add("q\n");
  TGraphicsState saved = Graphics();
  if (FPage) {
    saved.Font = FPage->Font();
    saved.FontSize = FPage->FontSize();
    saved.CharSpace = FPage->CharSpace();
    saved.WordSpace = FPage->WordSpace();
    saved.Leading = FPage->Leading();
    saved.HorizontalScaling = FPage->HorizontalScaling();
  }
  FGraphicsSaved.push_back(saved);
}

void TPdfCanvas::GRestore() {
  if (!FContents) return;
  FContents->Writer().Add("Q\n");
  Graphics();
  if (FGraphicsSaved.empty()) {
    // A Q without its q here: what it gives back is not known, so the next text and colours are
    // written again.
    FGraphics = TGraphicsState{};
    if (FPage) FPage->SetFont(nullptr);
    return;
  }
  FGraphics = FGraphicsSaved.back();
  FGraphicsSaved.pop_back();
  if (FPage) {
    FPage->SetFont(FGraphics.Font);
    FPage->SetFontSize(FGraphics.FontSize);
    FPage->SetCharSpace(FGraphics.CharSpace);
    FPage->SetWordSpace(FGraphics.WordSpace);
    FPage->SetLeading(FGraphics.Leading);
    FPage->SetHorizontalScaling(FGraphics.HorizontalScaling);
  }
}

void TPdfCanvas::NewPath() {
  if (FContents) FContents->Writer().Add("n\n");
  FNewPath = true;
}

void TPdfCanvas::ConcatToCTM(double a, double b, double c, double d, double e, double f, int decimals) {
  if (!FContents) return;
  TPdfWrite& w = FContents->Writer();
  for (double v : {a, b, c, d, e, f}) w.AddWithSpace(v, decimals);
  w.Add("cm\n");
}

void TPdfCanvas::SetFlat(uint8_t flatness) {
  if (FContents) FContents->Writer().Add(int32_t(flatness)).Add(" i\n");
}

void TPdfCanvas::SetLineCap(TLineCapStyle cap) {
  if (FContents) FContents->Writer().Add(int32_t(cap)).Add(" J\n");
}

void TPdfCanvas::SetLineJoin(TLineJoinStyle join) {
  if (FContents) FContents->Writer().Add(int32_t(join)).Add(" j\n");
}

void TPdfCanvas::SetDash(const std::vector<int32_t>& dash, int32_t phase) {
  if (!FContents) return;
  TPdfWrite& w = FContents->Writer();
  w.Add('[');
  if (!dash.empty() && dash[0] != 0) {
    for (int32_t v : dash) w.AddWithSpace(v);
  }
  w.Add("] ").Add(phase).Add(" d\n");
}

void TPdfCanvas::SetLineWidth(double width) {
  if (!FContents) return;
  TGraphicsState& g = Graphics();
  if (g.HasWidth && g.Width == width) return;
  FContents->Writer().AddWithSpace(width).Add("w\n");
  g.HasWidth = true;
  g.Width = width;
}

void TPdfCanvas::SetMiterLimit(double limit) {
  if (FContents) FContents->Writer().AddWithSpace(limit).Add("M\n");
}

void TPdfCanvas::MoveTo(double x, double y) {
  if (FContents) FContents->Writer().AddPoint(x, y).Add("m\n");
}

void TPdfCanvas::LineTo(double x, double y) {
  if (FContents) FContents->Writer().AddPoint(x, y).Add("l\n");
}

void TPdfCanvas::CurveToC(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!FContents) return;
  FContents->Writer().AddPoint(x1, y1).AddPoint(x2, y2).AddPoint(x3, y3).Add("c\n");
}

void TPdfCanvas::CurveToV(double x2, double y2, double x3, double y3) {
  if (FContents) FContents->Writer().AddPoint(x2, y2).AddPoint(x3, y3).Add("v\n");
}

void TPdfCanvas::CurveToY(double x1, double y1, double x3, double y3) {
  if (FContents) FContents->Writer().AddPoint(x1, y1).AddPoint(x3, y3).Add("y\n");
}

void TPdfCanvas::Rectangle(double x, double y, double width, double height) {
  if (FContents) FContents->Writer().AddPoint(x, y).AddPoint(width, height).Add("re\n");
}

void TPdfCanvas::MoveTextPoint(double tx, double ty) {
  if (FContents) FContents->Writer().AddPoint(tx, ty).Add("Td\n");
}

void TPdfCanvas::SetTextMatrix(double a, double b, double c, double d, double x, double y) {
  if (!FContents) return;
  TPdfWrite& w = FContents->Writer();
  for (double v : {a, b, c, d, x, y}) w.AddWithSpace(v);
  w.Add("Tm\n");
}

void TPdfCanvas::SetFontAndSize(std::string_view shortName, double size) {
  if (FContents) FContents->Writer().Add('/').Add(shortName).Add(' ').AddWithSpace(size).Add("Tf\n");
}

void TPdfCanvas::SetTextRenderingMode(TTextRenderingMode mode) {
  if (FContents) FContents->Writer().Add(int32_t(mode)).Add(" Tr\n");
}

void TPdfCanvas::SetTextRise(uint16_t rise) {
  if (FContents) FContents->Writer().Add(int32_t(rise)).Add(" Ts\n");
}

void TPdfCanvas::ExecuteXObject(std::string_view name) {
  if (FContents) FContents->Writer().Add('/').Add(name).Add(" Do\n");
}

void TPdfCanvas::SetRGBFillColor(int32_t color) {
  if (!FContents) return;
  TGraphicsState& g = Graphics();
  if (g.HasFill && g.Fill == color) return;
  FContents->Writer().AddColorStr(color).Add("rg\n");
  g.HasFill = true;
  g.Fill = color;
}

void TPdfCanvas::SetRGBStrokeColor(int32_t color) {
  if (!FContents) return;
  TGraphicsState& g = Graphics();
  if (g.HasStroke && g.Stroke == color) return;
  FContents->Writer().AddColorStr(color).Add("RG\n");
  g.HasStroke = true;
  g.Stroke = color;
}

void TPdfCanvas::SetCMYKFillColor(int32_t c, int32_t m, int32_t y, int32_t k) {
  if (FContents) Graphics().HasFill = false;
  SetCMYK(c, m, y, k, "k\n");
}

void TPdfCanvas::SetCMYKStrokeColor(int32_t c, int32_t m, int32_t y, int32_t k) {
  if (FContents) Graphics().HasStroke = false;
  SetCMYK(c, m, y, k, "K\n");
}

// Components are given in percent; the operator ("k" fill, "K" stroke) takes 0..1.
void TPdfCanvas::SetCMYK(int32_t c, int32_t m, int32_t y, int32_t k, const char* op) {
  if (FContents)
    FContents->Writer()
        .AddWithSpace(c / 100.0)
        .AddWithSpace(m / 100.0)
        .AddWithSpace(y / 100.0)
        .AddWithSpace(k / 100.0)
        .Add(op);
}

// --- text state ---------------------------------------------------------------------------------

void TPdfCanvas::SetCharSpace(double v) {
  TPdfPage* page = GetPage();
  if (page->CharSpace() == v) return;
  page->SetCharSpace(v);
  if (FContents) FContents->Writer().AddWithSpace(v).Add("Tc\n");
}

void TPdfCanvas::SetWordSpace(double v) {
  TPdfPage* page = GetPage();
  if (page->WordSpace() == v) return;
  page->SetWordSpace(v);
  if (FContents) FContents->Writer().AddWithSpace(v).Add("Tw\n");
}

void TPdfCanvas::SetHorizontalScaling(float v) {
  TPdfPage* page = GetPage();
  if (page->HorizontalScaling() == v) return;
  page->SetHorizontalScaling(v);
  if (FContents) FContents->Writer().Add(double(page->HorizontalScaling())).Add(" Tz\n");
}

void TPdfCanvas::SetLeading(double v) {
  TPdfPage* page = GetPage();
  if (page->Leading() == v) return;
  page->SetLeading(v);
  if (FContents) FContents->Writer().AddWithSpace(v).Add("TL\n");
}

// --- shapes -------------------------------------------------------------------------------------

void TPdfCanvas::Ellipse(double x, double y, double w, double h) {
  double rx = w / 2, ry = h / 2;
  double cx = x + rx, cy = y + ry;
  double kx = rx * EllipseK, ky = ry * EllipseK;
  MoveTo(x, cy);
  CurveToC(x, cy - ky, cx - kx, y, cx, y);
  CurveToC(cx + kx, y, x + w, cy - ky, x + w, cy);
  CurveToC(x + w, cy + ky, cx + kx, y + h, cx, y + h);
  CurveToC(cx - kx, y + h, x, cy + ky, x, cy);
}

void TPdfCanvas::RoundRect(double x1, double y1, double x2, double y2, double cx, double cy) {
  double rx = cx / 2, ry = cy / 2;
  double kx = rx * EllipseK, ky = ry * EllipseK;
  MoveTo(x1 + rx, y1);
  LineTo(x2 - rx, y1);
  CurveToC(x2 - rx + kx, y1, x2, y1 + ry - ky, x2, y1 + ry);
  LineTo(x2, y2 - ry);
  CurveToC(x2, y2 - ry + ky, x2 - rx + kx, y2, x2 - rx, y2);
  LineTo(x1 + rx, y2);
  CurveToC(x1 + rx - kx, y2, x1, y2 - ry + ky, x1, y2 - ry);
  LineTo(x1, y1 + ry);
  CurveToC(x1, y1 + ry - ky, x1 + rx - kx, y1, x1 + rx, y1);
  Closepath();
}

void TPdfCanvas::AppendPath(const TQuarnPath& path) {
  path.Play([&](double x, double y) { MoveTo(x, y); }, [&](double x, double y) { LineTo(x, y); },
            [&](double x1, double y1, double x2, double y2, double x3, double y3) {
              CurveToC(x1, y1, x2, y2, x3, y3);
            },
            [&] { Closepath(); });
}

// --- simple text layout --------------------------------------------------------------------------

double TPdfCanvas::TextWidth(std::string_view text) const { return GetPage()->TextWidth(text); }

int32_t TPdfCanvas::MeasureText(std::string_view text, double width) const {
  return GetPage()->MeasureText(text, width);
}

void TPdfCanvas::TextRect(const TPdfRect& rect, std::string_view text, TPdfAlignment alignment,
                          bool clipping) {
  double w = TextWidth(text);
  double offset = 0;
  if (alignment == paRightJustify)
    offset = std::round(double(rect.Right) - rect.Left - w);
  else if (alignment == paCenter)
    offset = std::round((double(rect.Right) - rect.Left - w) / 2);
  if (clipping) {
    GSave();
    MoveTo(rect.Left, rect.Top);
    LineTo(rect.Left, rect.Bottom);
    LineTo(rect.Right, rect.Bottom);
    LineTo(rect.Right, rect.Top);
    Closepath();
    Clip();
    NewPath();
  }
  BeginText();
  MoveTextPoint(rect.Left + offset, rect.Top - 0.85 * GetPage()->FontSize());
  ShowText(text);
  EndText();
  if (clipping) GRestore();
}

std::string TPdfCanvas::GetNextWord(std::string_view s, size_t& index) const {
  if (index >= s.size()) return {};
  // Japanese system code page: words also end around double-byte characters.
  bool japanese = FDoc && FDoc->CodePage() == 932;
  auto isLead = [](uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
  size_t i = index;
  for (;;) {
    uint8_t c = uint8_t(s[i]);
    if (c == ' ' || i + 1 >= s.size() || (c == '\n' && i > 0 && s[i - 1] == '\r')) break;
    if (japanese) {
      if (isLead(c)) {
        // A double-byte character is a word by itself unless an ideographic comma or full stop
        // follows it; a word in progress ends before it.
        if (i > index) {
          --i;
          break;
        }
        if (i + 1 >= s.size()) break;
        ++i;  // the trail byte
        if (i + 2 < s.size() && uint8_t(s[i + 1]) == 0x81 &&
            (uint8_t(s[i + 2]) == 0x41 || uint8_t(s[i + 2]) == 0x42)) {
          i += 2;
        }
        break;
      }
      if (i + 1 < s.size() && isLead(uint8_t(s[i + 1]))) break;
    }
    ++i;
  }
  std::string word(s.substr(index, i - index + 1));
  index = i + 1;
  return word;
}

void TPdfCanvas::MultilineTextRect(TPdfRect rect, std::string_view text, bool wordWrap) {
  TPdfPage* page = GetPage();
  double fontSize = page->FontSize();
  double top = rect.Top - 0.85 * fontSize;
  BeginText();
  MoveTextPoint(rect.Left, top);
  auto wordExtra = [&](const std::string& w) {
    return !w.empty() && w.back() == ' ' ? page->WordSpace() : 0.0;
  };
  // MeasureText gives the 1-based position after the last character that fits.
  auto writeLine = [&](const std::string& line) {
    int32_t fits = MeasureText(line, double(rect.Right) - rect.Left) - 1;
    ShowText(std::string_view(line).substr(0, fits > 0 ? std::min(size_t(fits), line.size()) : 0));
  };
  size_t index = 0;
  std::string line = GetNextWord(text, index);
  double x = rect.Left + TextWidth(line) + wordExtra(line);
  for (;;) {
    std::string word = GetNextWord(text, index);
    if (word.empty()) break;
    bool forced = false;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
      line.resize(line.size() - 2);
      forced = true;
    }
    double w = TextWidth(word);
    if ((wordWrap && x + w > rect.Right) || forced) {
      writeLine(line);
      line.clear();
      MoveToNextLine();
      top -= page->Leading();
      if (rect.Bottom + fontSize > top) {
        EndText();
        return;
      }
      x = rect.Left;
    }
    x += w + wordExtra(word);
    line += word;
  }
  writeLine(line);
  EndText();
}

// --- XObjects -----------------------------------------------------------------------------------

void TPdfCanvas::DrawXObjectPrepare(std::string_view name) {
  TPdfXObject* obj = GetDoc()->GetXObject(name);
  if (!obj) throw EPdfInvalidValue("DrawXObject: unknown " + std::string(name));
  TPdfDictionary* list = dynamic_cast<TPdfDictionary*>(GetPage()->GetResources("XObject"));
  if (!list) throw EPdfInvalidValue("DrawXObject: no XObject");
  if (!list->ValueByName(name)) list->AddItem(name, obj);
  if (auto* form = dynamic_cast<TPdfFormWithCanvas*>(obj); form && FPageFontList && form->FontList()) {
    // The fonts the form's text uses must also be reachable from the page.
    TPdfDictionary* fonts = form->FontList();
    for (int32_t i = 0; i < fonts->ItemCount(); ++i) {
      TPdfDictionaryElement* e = fonts->Items(i);
      // The form's entries are references to the document's font objects; the page gets its own.
      TPdfObject* v = e->Value();
      if (v->ObjectType() == otVirtualObject && !FPageFontList->ValueByName(e->Key()))
        FPageFontList->AddItem(e->Key(), new TPdfVirtualObject(v->ObjectNumber()));
    }
  }
}

void TPdfCanvas::DrawXObject(double x, double y, double width, double height, std::string_view name) {
  DrawXObjectPrepare(name);
  if (!FContents) return;
  GSave();
  ConcatToCTM(width, 0, 0, height, x, y, 6);
  ExecuteXObject(name);
  GRestore();
}

void TPdfCanvas::DrawXObjectEx(double x, double y, double width, double height, double clipX, double clipY,
                               double clipWidth, double clipHeight, std::string_view name) {
  DrawXObjectPrepare(name);
  if (!FContents) return;
  GSave();
  Rectangle(clipX, clipY, clipWidth, clipHeight);
  Clip();
  NewPath();
  FNewPath = false;
  ConcatToCTM(width, 0, 0, height, x, y, 6);
  ExecuteXObject(name);
  GRestore();
}

// --- blends ------------------------------------------------------------------------------------

namespace {

// A colour as the three components of an RGB function's output.
TPdfArray* ShadingColor(int32_t color) {
  auto part = [color](int shift) { return std::round(((color >> shift) & 0xFF) / 255.0 * 1000) / 1000; };
  return new TPdfArray(nullptr, {part(0), part(8), part(16)});
}

// The blend from one colour to the next over the function's domain.
TPdfDictionary* ShadingSegment(int32_t from, int32_t to) {
  auto* f = new TPdfDictionary(nullptr);
  f->AddItem("FunctionType", 2);
  f->AddItem("Domain", new TPdfArray(nullptr, {0, 1}));
  f->AddItem("C0", ShadingColor(from));
  f->AddItem("C1", ShadingColor(to));
  f->AddItem("N", 1);
  return f;
}

}  // namespace

bool TPdfCanvas::PaintShading(double x0, double y0, double x1, double y1, double radius,
                              const std::vector<TPdfShadingStop>& stops) {
  if (!FContents || !FPage || stops.size() < 2) return false;
  for (double v : {x0, y0, x1, y1, radius})
    if (!std::isfinite(v)) return false;
  // The stops cover 0..1; where two share a place the colour changes there at once.
  std::vector<TPdfShadingStop> points;
  for (const TPdfShadingStop& s : stops) {
    if (!std::isfinite(s.Position)) continue;
    const double p = std::clamp(s.Position, 0.0, 1.0);
    if (!points.empty() && p < points.back().Position) continue;
    points.push_back({p, s.Color});
  }
  if (points.size() < 2) return false;
  if (points.front().Position > 0) points.insert(points.begin(), {0, points.front().Color});
  if (points.back().Position < 1) points.push_back({1, points.back().Color});
  std::vector<std::pair<size_t, size_t>> segments;  // stops at the ends of each blend of some length
  for (size_t i = 0; i + 1 < points.size(); ++i)
    if (points[i + 1].Position > points[i].Position) segments.push_back({i, i + 1});
  if (segments.empty()) return false;
  TPdfDictionary* function = nullptr;
  if (segments.size() == 1) {
    function = ShadingSegment(points[segments[0].first].Color, points[segments[0].second].Color);
  } else {
    function = new TPdfDictionary(nullptr);
    function->AddItem("FunctionType", 3);
    function->AddItem("Domain", new TPdfArray(nullptr, {0, 1}));
    auto* parts = new TPdfArray(nullptr);
    auto* bounds = new TPdfArray(nullptr);
    auto* encode = new TPdfArray(nullptr);
    for (size_t k = 0; k < segments.size(); ++k) {
      parts->AddItem(ShadingSegment(points[segments[k].first].Color, points[segments[k].second].Color));
      if (k > 0) bounds->AddItem(new TPdfReal(points[segments[k].first].Position));
      encode->AddItem(new TPdfNumber(0));
      encode->AddItem(new TPdfNumber(1));
    }
    function->AddItem("Functions", parts);
    function->AddItem("Bounds", bounds);
    function->AddItem("Encode", encode);
  }
  TPdfDictionary* resources = FPage->PdfDictionaryByName("Resources");
  if (!resources) {
    delete function;
    return false;
  }
  TPdfDictionary* list = resources->PdfDictionaryByName("Shading");
  if (!list) {
    list = new TPdfDictionary(resources->ObjectMgr());
    resources->AddItem("Shading", list);
  }
  auto* shading = new TPdfDictionary(resources->ObjectMgr());
  const bool radial = radius > 0;
  shading->AddItem("ShadingType", radial ? 3 : 2);
  shading->AddItem("ColorSpace", "DeviceRGB");
  if (radial)
    shading->AddItem("Coords", new TPdfArray(nullptr, {x0, y0, 0.0, x0, y0, radius}));
  else
    shading->AddItem("Coords", new TPdfArray(nullptr, {x0, y0, x1, y1}));
  shading->AddItem("Function", function);
  auto* extend = new TPdfArray(nullptr);
  extend->AddItem(new TPdfBoolean(true));
  extend->AddItem(new TPdfBoolean(true));
  shading->AddItem("Extend", extend);
  const std::string name = "Sh" + std::to_string(list->ItemCount() + 1);
  list->AddItem(name, shading);
  FContents->Writer().Add("/").Add(name).Add(" sh\n");
  return true;
}

// --- transparency ------------------------------------------------------------------------------

bool TPdfCanvas::SetFillOpacity(double alpha) {
  if (!FContents || !FPage || !FDoc || FDoc->PDFA1() || !std::isfinite(alpha)) return false;
  TPdfDictionary* resources = FPage->PdfDictionaryByName("Resources");
  if (!resources) return false;
  TPdfDictionary* list = resources->PdfDictionaryByName("ExtGState");
  if (!list) {
    list = new TPdfDictionary(resources->ObjectMgr());
    resources->AddItem("ExtGState", list);
  }
  // In hundredths, as the page writes its numbers (finer steps do not show); the name tells the
  // value, so a page holds one entry for each opacity it shows.
  const int32_t hundredths = static_cast<int32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 100));
  const std::string name = "Ca" + std::to_string(hundredths);
  if (!list->ValueByName(name)) {
    auto* state = new TPdfDictionary(nullptr);
    state->AddItem("Type", "ExtGState");
    state->AddItem("ca", new TPdfReal(hundredths / 100.0));
    list->AddItem(name, state);
  }
  FContents->Writer().Add("/").Add(name).Add(" gs\n");
  return true;
}

// --- optional content ---------------------------------------------------------------------------

void TPdfCanvas::BeginMarkedContent(TPdfObject* group) {
  if (!FContents || !FDoc || !FDoc->UseOptionalContent()) return;
  TPdfWrite& w = FContents->Writer();
  if (!group) {
    w.Add("/OC BMC\n");
    return;
  }
  std::string name = "oc" + std::to_string(group->ObjectNumber());
  if (TPdfDictionary* resources = FPage ? FPage->PdfDictionaryByName("Resources") : nullptr) {
    TPdfDictionary* properties = resources->PdfDictionaryByName("Properties");
    if (!properties) {
      properties = new TPdfDictionary(resources->ObjectMgr());
      resources->AddItem("Properties", properties);
    }
    if (!properties->ValueByName(name)) properties->AddItem(name, group);
  }
  w.Add("/OC /").Add(name).Add(" BDC\n");
}

void TPdfCanvas::EndMarkedContent() {
  if (FContents && FDoc && FDoc->UseOptionalContent()) FContents->Writer().Add("EMC\n");
}

// --- logical coordinates ------------------------------------------------------------------------

double TPdfCanvas::ViewOffsetX(double x) const {
  double win = FWinSize.X != 0 ? FWinSize.X : 1;
  return (x - FWinOrg.X) * FViewSize.X / win + FViewOrg.X;
}

double TPdfCanvas::ViewOffsetY(double y) const {
  double win = FWinSize.Y != 0 ? FWinSize.Y : 1;
  return (y - FWinOrg.Y) * FViewSize.Y / win + FViewOrg.Y;
}

double TPdfCanvas::I2X(double x) const {
  return (FWorldFactorX * ViewOffsetX(x) + FWorldOffsetX) * FDevScaleX + FOffsetXDef;
}

double TPdfCanvas::I2Y(double y) const {
  double height = FPage ? FPage->PageHeight() : 0;
  return height - FOffsetYDef - (FWorldFactorY * ViewOffsetY(y) + FWorldOffsetY) * FDevScaleY;
}

void TPdfCanvas::MoveToI(double x, double y) { MoveTo(I2X(x), I2Y(y)); }

void TPdfCanvas::LineToI(double x, double y) { LineTo(I2X(x), I2Y(y)); }

void TPdfCanvas::CurveToCI(double x1, double y1, double x2, double y2, double x3, double y3) {
  CurveToC(I2X(x1), I2Y(y1), I2X(x2), I2Y(y2), I2X(x3), I2Y(y3));
}

void TPdfCanvas::RoundRectI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy) {
  RoundRect(I2X(x1), I2Y(y1), I2X(x2), I2Y(y2), cx * FDevScaleX * FWorldFactorX,
            -cy * FDevScaleY * FWorldFactorY);
}

void TPdfCanvas::PointI(double x, double y) { Rectangle(I2X(x), I2Y(y), 0.01, 0.01); }

TPdfRect TPdfCanvas::RectI(const TPdfRectI& r, bool normalize) const {
  TPdfRect result;
  result.Left = float(I2X(r.Left));
  result.Right = float(I2X(double(r.Right) - 1));
  result.Top = float(I2Y(r.Top));
  result.Bottom = float(I2Y(double(r.Bottom) - 1));
  if (normalize) {
    if (result.Left > result.Right) std::swap(result.Left, result.Right);
    if (result.Top > result.Bottom) std::swap(result.Top, result.Bottom);
  }
  return result;
}

TPdfBox TPdfCanvas::BoxI(const TPdfRectI& r, bool normalize) const {
  TPdfRect rect = RectI(r, normalize);
  return {rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top};
}

void TPdfCanvas::ARCI(int32_t centerX, int32_t centerY, int32_t w, int32_t h, int32_t sx, int32_t sy,
                      int32_t ex, int32_t ey, bool clockwise, TPdfCanvasArcType arcType,
                      TPdfPointI& position) {
  teaDrawArray steps;
  if (!ArcToDrawArray(centerX, centerY, w, h, sx, sy, ex, ey, clockwise, arcType, steps)) return;
  PlayDrawArray(
      steps, [&](float x, float y) { MoveToI(x, y); }, [&](float x, float y) { LineToI(x, y); },
      [&](const TPdfPointF(&p)[3]) { CurveToCI(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y); },
      [&](float x, float y) {
        position = {int32_t(std::lround(x)), int32_t(std::lround(y))};
      });
}

}  // namespace quarn
