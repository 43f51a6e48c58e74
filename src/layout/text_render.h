// The page renderer: the rows of one page of one document or sub-document onto a drawing surface.
// It draws, in this order, the graphics behind the text, then (clipped to the page) paragraph
// shading and borders, table cell fills and borders, list numbers, the rows themselves through the
// row drawer, inline text boxes, the graphics beside paragraphs and in front of the text (each
// layer in its stacking order) and the table handles that pagination recorded.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace quarn {

class TQuarnGDI;
class TQuarnDOP;
class TQuarnSEP;
class TQuarnSysOptions;
class TQuarnLogPara;
class TQuarnTableCell;
class TQuarnTableRow;
class TQuarnGraphicObj;
class TQuarnGraphicRotate;
class TQuarnPhyPage;
class TQuarnLayoutDocument;
class TQuarnTextPrint;

// A clipping rectangle in surface pixels.
struct TQuarnClipRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// Colours the renderer paints with, 0x00RRGGBB.
inline constexpr uint32_t QuarnSelectedCellColor = 0x70AFEF;
inline constexpr uint32_t QuarnTableOutlineColor = 0x5589F1;

class TQuarnTextRender {
 public:
  TQuarnTextRender(TQuarnGDI* AGDI, TQuarnDOP* ADOP, TQuarnSysOptions* ASysOptions);
  ~TQuarnTextRender();
  TQuarnTextRender(const TQuarnTextRender&) = delete;
  TQuarnTextRender& operator=(const TQuarnTextRender&) = delete;

  // Renders APage of ADoc with the text area's top left at (APaintX, APaintY1); APaintY2 is the
  // bottom of the visible area.
  void Render(TQuarnLayoutDocument* ADoc, double APaintX, double APaintY1, double APaintY2,
              TQuarnPhyPage* APage);
  // The text of a floating graphic's text box, whose graphic origin is (AX, AY).
  void RenderTextBox(double AX, double AY, TQuarnGraphicObj* AGr);
  // The text of an inline graphic's text box, at the graphic's absolute pixel position.
  void RenderTextBoxInline(TQuarnGraphicObj* AGr);

  void PaintPage();
  void SetupPAPX(double ATop, double ABottom, TQuarnLogPara* APara);
  void PaintParaBorders(TQuarnLogPara* APara, double AX1, double AY1, double AX2, double AY2);
  // What of a cell DoCellBorders2 paints: a row that runs over the page's edge has its fill laid
  // under all the page's text first and its lines drawn last.
  enum class TCellPart : uint8_t { All, Fill, Lines };
  void DoCellBorders2(double AX1, double AY1, double AX2, double AY2, TQuarnTableCell* ACell,
                      TCellPart APart = TCellPart::All);
  void DoCellBorders(double AX, double AY1, double AY2, TQuarnTableCell* ACell);
  void PaintHorizCellBorder(double AX1, double AX2, double AY, double AWidth, uint32_t AColor);
  void PaintVertCellBorder(double AY1, double AY2, double AX, double AWidth, uint32_t AColor);
  void PaintHitAreas();
  void SetupText();

  TQuarnTextPrint* TextPrint() const { return FTextPrint.get(); }
  TQuarnSEP* SEP() const { return FSEP; }
  double LastParaY2() const { return FLastParaY2; }

 private:
  // Draws the graphics of a page list (behind or in front of the text) at the page's corner, in
  // their stacking order; in front of the text, with the floats the text ran beside.
  void DrawPageGraphics(bool ABehind);
  // A float the text runs beside, placed while its paragraph was painted and drawn with the
  // floats in front of the text; one placed from the page, or standing in a header or footer, may
  // reach out of the text's clip into WideRect.
  struct TSideFloat {
    TQuarnGraphicObj* Gr;
    double X, Y;
    bool Wide;
    TQuarnClipRect WideRect;
  };
  std::vector<TSideFloat> FSideFloats;
  // The floats a paragraph carries, drawn at its first row.
  void DrawParaGraphics(TQuarnLogPara* APara, double ATop);
  // The header rows of the table this page continues, at the page's top (rows moved by ADy).
  void PaintRepeatedHeader();
  void PaintRepeatedRow(TQuarnTableRow* ARow, double ADy, int32_t ADepth);
  // The cell and the cells it is nested in, outermost first, each drawn once per page.
  void DrawCells(TQuarnTableCell* ACell);
  // Where a list label in ACell starts, across the page's text area: inside the cell's margin on
  // its paragraph's start side (the right one when ARTL), where the paragraph's rows start.
  double CellLabelEdge(const TQuarnTableCell* ACell, bool ARTL) const;
  // The document that fills AGr's text box, nil when there is none.
  TQuarnLayoutDocument* TextBoxDocument(TQuarnGraphicObj* AGr) const;
  void RenderBox(TQuarnLayoutDocument* ABoxDoc, double AX1, double AY1, double AX2, double AY2,
                 double APaintX, double APaintY);

  TQuarnGDI* FGDI;
  TQuarnDOP* FDOP;
  TQuarnSysOptions* FSysOptions;
  TQuarnLayoutDocument* FDoc = nullptr;
  TQuarnPhyPage* FPage = nullptr;
  double FPaintX = 0, FPaintY1 = 0, FPaintY2 = 0;
  double FLastParaY2 = 0;
  // The paragraph whose shading ends at FLastParaY2.
  const TQuarnLogPara* FLastShaded = nullptr;
  // The bordered paragraph painted last on this page and where its side borders end: the
  // paragraph after it, when it shares the box, carries them on from there.
  const TQuarnLogPara* FBoxPara = nullptr;
  double FBoxY2 = 0;
  TQuarnSEP* FSEP = nullptr;
  std::unique_ptr<TQuarnTextPrint> FTextPrint;
  std::unordered_set<const TQuarnTableCell*> FDrawnCells;
  // The rows this page takes over from the previous page and hands on to the next, outermost
  // first; their cells are painted to the page's edge, not from where the rows were laid out.
  std::vector<TQuarnTableRow*> FSplitTop, FSplitBottom;
  // How deep text boxes are rendered inside text boxes: a box that (through a damaged file)
  // holds itself stops here instead of recursing without end.
  int32_t FDepth = 0;
  // The page clip while this renderer draws inside it, and the clip of the renderer this one
  // draws a text box for: a box is clipped to both, and its page's clip comes back after it.
  const TQuarnClipRect* FClip = nullptr;
  const TQuarnClipRect* FOuterClip = nullptr;
  // The body page a header or footer is painted on, while it is: the header's text is clipped to
  // its band, its floats only to that page.
  const TQuarnPhyPage* FBandOwner = nullptr;
  TQuarnClipRect FBandOwnerRect{};
};

}  // namespace quarn
