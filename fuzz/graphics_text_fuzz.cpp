// Feeds arbitrary text to the graphic objects' text forms read from documents: text-box insets,
// arc sizes, alternative text and adjust lists. Seed corpus: tests/data/model/graphics/.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/graphics/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  UString text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));

  TQuarnGraphicRoundRect rr;
  TQuarnGrTextBox* box = rr.AddTextBox();
  box->SetMargsAsString(text);
  for (double m : {box->MargLeft(), box->MargTop(), box->MargRight(), box->MargBottom()})
    if (!std::isfinite(m)) std::abort();
  // What is written must read back to the same margins.
  UString written = box->MargsAsString();
  TQuarnGraphicEllipse other;
  other.AddTextBox()->SetMargsAsString(written);
  if (other.TextBox()->MargsAsString() != written) std::abort();

  rr.SetStrArcSize(text);
  if (!(rr.ArcSize() >= 0 && rr.ArcSize() <= 1)) std::abort();
  rr.SetStrArcSize(rr.StrArcSize());

  TQuarnGraphicShape shape(nullptr);
  shape.SetAlt(text);
  shape.UpdateAdjust(text);
  shape.UpdateAdjust(shape.Adjust()->AsString());
  return 0;
}
