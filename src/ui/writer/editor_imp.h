// The editor controller as bound to the writer control: every document it makes starts with the
// built-in styles, and a preset-shape number becomes a shape read from the ready-made templates.
#pragma once

#include <cstdint>

#include "editor/editor.h"

namespace quarn {

class TQuarnWriter;

class TQuarnEditorImp : public TQuarnEditor {
 public:
  // Without a main document the editor makes its own and loads the built-in styles into it.
  TQuarnEditorImp(TQuarnWriter* AOwner, TQuarnErrorManager* AErrors, TQuarnGDI* AGDI,
                  TQuarnSysOptions* AOptions, TQuarnArea* AScrArea, TQuarnLogDocEditor* AMainDoc = nullptr);

  TQuarnWriter* Owner() const { return FOwner; }
  // Numbers 0 .. 38 read the template into APara of the focus document (anchored as the template
  // says) and answer the shape; other numbers, or a template that yields nothing, answer null.
  TQuarnGraphicObj* InsertShape(TQuarnLogPara* APara, int32_t AShapeId) override;

 private:
  TQuarnWriter* FOwner;
};

}  // namespace quarn
