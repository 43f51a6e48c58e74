// Ready-made shapes from a w:pict fragment.
#include "docx/docx_default_shape.h"

#include <memory>

#include "base/streams.h"
#include "docx/docx_graphics.h"
#include "docx/docx_props.h"
#include "docx/docx_story.h"
#include "editor/log_editor.h"
#include "schema/wordml/picture.h"

namespace quarn {

TQuarnGraphicObj* QuarnReadXmlDefaultShape(TQuarnLogDocEditor& AEditor, int32_t /*APpiX*/, int32_t /*APpiY*/,
                                           const UString& AText, TQuarnLogPara* APara) {
  if (!APara) return nullptr;
  // The picture reads its fragment with a document of its own, so no part document is needed.
  TCT_Picture pict(nullptr);
  TBytesStream stream(Utf16ToUtf8(AText));
  pict.LoadFromStream(stream);
  // No package: relationship ids find nothing, and there is no tracked change being read.
  // A text box joins the main document's list, also for a paragraph of a header or note.
  TQuarnLogDocEditor& main = AEditor.Parent() ? *AEditor.Parent() : AEditor;
  TQuarnDocxPropReader props(main);
  TQuarnDocxStoryContext context;
  context.Doc = &main;
  context.CurrDoc = &AEditor;
  context.Props = &props;
  TQuarnDocxStoryReader story(context);
  TQuarnDocxGraphicsReader graphics(
      context,
      [&story](TCT_BlockContents& ABlocks, TQuarnLogParas& AParas) { story.DoParas(ABlocks, AParas); },
      nullptr);
  return graphics.DoShape(pict.VML(), pict.TextBox(), APara);
}

}  // namespace quarn
