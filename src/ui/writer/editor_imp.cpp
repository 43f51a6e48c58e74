/*
 * Seeds a new editor's own document with styles and turns preset-shape numbers into graphic
 * objects, marking the main document dirty after either change.
 */
#include "ui/writer/editor_imp.h"

#include "docx/docx_default_shape.h"
#include "editor/builtin_styles.h"
#include "layout/gdi.h"
#include "ui/writer/preset_shapes.h"

namespace quarn {

TQuarnEditorImp::TQuarnEditorImp(TQuarnWriter* AOwner, TQuarnErrorManager* AErrors, TQuarnGDI* AGDI,
                                 TQuarnSysOptions* AOptions, TQuarnArea* AScrArea,
                                 TQuarnLogDocEditor* AMainDoc)
    : TQuarnEditor(AErrors, AGDI, AOptions, AScrArea, AMainDoc), FOwner(AOwner) {
  // Tests the argument, since MainDoc() is already usable here; a document passed in keeps its own
  // styles.
  if (!AMainDoc) {
    QuarnLoadBuiltinStyles(*MainDoc());
    MainDoc()->SetDirty(true);
  }
}

TQuarnGraphicObj* TQuarnEditorImp::InsertShape(TQuarnLogPara* APara, int32_t AShapeId) {
  // Must precede the lookup: cast to size_t, -1 would index far past the table.
  if (!APara || AShapeId < 0 || AShapeId >= kQuarnPresetShapeCount) return nullptr;
  const TQuarnShapeData& shape = QuarnMetadataShapesAll()[size_t(AShapeId)];
  TQuarnGraphicObj* made = QuarnReadXmlDefaultShape(*FocusDoc(), GDI()->PixelsPerInchX(),
                                                    GDI()->PixelsPerInchY(), shape.Data, APara);
  // The flags go on the main document even when the focus document is another one.
  if (made) {
    MainDoc()->SetDirty(true);
    MainDoc()->SetRepaint(true);
  }
  return made;
}

}  // namespace quarn
