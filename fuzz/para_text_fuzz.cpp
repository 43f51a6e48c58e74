// Feeds arbitrary text to the paragraph list's plain-text import, to inserting file text in the
// middle of a paragraph and to formatted appends, then checks that every paragraph's runs are
// numbered and positioned contiguously. Seed corpus: any text file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/fields/fields.h"
#include "model/text/log_paras.h"
#include "model/props/numbering.h"
#include "model/graphics/pictures.h"
#include "model/core/quarn_errors.h"
#include "model/text/root_data.h"
#include "model/props/sep.h"
#include "model/graphics/shape_types.h"
#include "model/props/styles.h"

namespace {

void Check(const quarn::TQuarnLogParas& AParas) {
  for (int32_t i = 0; i < AParas.Count(); ++i) {
    if (AParas.Items(i)->Index() != i) std::abort();
    if (AParas.Items(i)->Type_() != quarn::alptPara) continue;
    const quarn::TQuarnCharRuns* runs = AParas.GetParas(i)->Runs();
    int32_t pos = 1;
    for (int32_t r = 0; r < runs->Count(); ++r) {
      if (runs->Items(r)->Index() != r || runs->Items(r)->StartPos() != pos) std::abort();
      pos += runs->Items(r)->Len();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  UString text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  TQuarnDOP dop;
  TQuarnStyles styles;
  TQuarnSEP sep(nullptr, &dop);
  TQuarnErrorManager errors;
  TQuarnPictures pictures;
  TQuarnShapeTypes shapeTypes;
  TQuarnNumberings numberings;
  TQuarnHyperlinks hyperlinks;
  TQuarnBookmarks bookmarks;
  TQuarnRootData root(styles.MasterTAP(), styles.MasterPAP(), styles.MasterCHP(), &sep, &hyperlinks,
                      &numberings, &bookmarks, &styles, &pictures, &shapeTypes, &errors);
  root.SetDOP(&dop);
  {
    TQuarnLogParas paras(nullptr, &root);
    paras.SetFileText(text);
    Check(paras);
    TQuarnLogPara* p = paras.GetParas(0);
    int32_t at = p->EndOfParaPos() / 2 + 1;
    p->InsertFileText(at, text);
    Check(paras);
    paras.Last()->AppendFormattedText(text);
    paras.Validate();
    Check(paras);
    (void)paras.GetPlainText();
  }
  return 0;
}
