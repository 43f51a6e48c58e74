// edit IN OUTDIR [PICTURE] [--password P]: opens IN (any format the library reads), edits it through
// the editing commands, and writes OUTDIR/edited.docx, OUTDIR/edited.pdf and the first page as
// OUTDIR/page-0001.png; prints what it did. The steps follow docs/api.md.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <quarn/base/exception.h>
#include <quarn/base/ustring.h>
#include <quarn/convert/converter.h>
#include <quarn/editor/commands.h>
#include <quarn/editor/log_editor.h>
#include <quarn/layout/phy_pages.h>
#include <quarn/model/props/prop_list.h>
#include <quarn/model/props/styles.h>
#include <quarn/model/text/log_para.h>
#include <quarn/model/text/log_paras.h>
#include <quarn/pdf_export/render_pages.h>
#include <quarn/startup/startup.h>

using namespace quarn;

int main(int argc, char** argv) {
  std::string in, outDir, picture, password;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc)
      password = argv[++i];
    else if (in.empty())
      in = argv[i];
    else if (outDir.empty())
      outDir = argv[i];
    else
      picture = argv[i];
  }
  if (in.empty() || outDir.empty()) {
    std::fprintf(stderr, "usage: edit IN OUTDIR [PICTURE] [--password P]\n");
    return 2;
  }
  QuarnInitialize();  // readers, writers, fonts, the formula engine: once per process
  int status = 0;
  try {
    // 1. Load: the converter component owns the document; the type comes from the name.
    TPelmira file(nullptr);
    file.SetPassword(Utf8ToUtf16(password));  // only asked for by a protected package
    file.LoadFromFile(Utf8ToUtf16(in));
    TQuarnLogDocEditor& doc = *file.Editor();
    for (int32_t i = 0; i < file.Warnings().Count(); ++i)
      std::printf("warning: %s\n", Utf16ToUtf8(file.Warnings()[i]).c_str());

    // 2. A new first paragraph: at the start of the document, type and split. The new paragraph
    //    keeps the style of the one it was split from; then it is given the style "heading 1".
    doc.CmdMove(oqcMoveBeginningOfDoc);
    doc.CmdInsert(oqcInsertAtCaret, u"Edited by the Quarn example");
    doc.CmdControl(oqcControlNewPara);
    TQuarnLogPara* first = doc.Paras()->GetParas(0);
    doc.CmdMove(oqcMoveBeginningOfDoc);
    doc.CmdSelect(oqcSelectPara);  // paragraph properties go to the selected paragraphs
    if (TQuarnStyle* title = doc.Styles()->FindByName(u"heading 1", astPara))
      doc.ApplyPapxObj(oqpiStyle, title);

    // 3. Format a selection: the first word bold, the paragraph centred.
    doc.CmdSelect(oqcSelectClear);
    doc.CmdMove(oqcMoveBeginningOfDoc);
    doc.CmdSelect(oqcSelectWordRight);
    doc.CmdFormat(oqcFormatBold);
    doc.CmdFormat(oqcFormatParaCenter);
    doc.CmdSelect(oqcSelectClear);

    // 4. A table of 3 columns and 2 rows after the first paragraph, and a picture.
    doc.CmdMove(oqcMoveEndOfPara);
    doc.CmdControl(oqcControlNewPara);
    doc.CmdInsert(oqcInsertTableAtCaret, 3, 2);
    if (!picture.empty()) {
      doc.CmdMove(oqcMoveEndOfDoc);
      doc.CmdInsert(oqcInsertImageAtCaret, Utf8ToUtf16(picture));
    }

    // 5. Find and replace over the whole document.
    doc.FindReplace()->BeginFind(u"Quarn example");
    doc.FindReplace()->SetCurrReplace(u"Quarn library example");
    const int32_t replaced = doc.FindReplace()->ReplaceAll();

    // 6. Track changes: a tracked insertion at the end, then every change accepted.
    doc.CmdRevision(oqcRevisionTrackChanges, true);
    doc.CmdMove(oqcMoveEndOfDoc);
    doc.CmdInsert(oqcInsertAtCaret, u" (tracked)");
    doc.CmdRevision(oqcRevisionAcceptAll);
    doc.CmdRevision(oqcRevisionTrackChanges, false);

    // 7. Save by extension: DOCX and PDF, each complete or not at all. With a password set a DOCX
    //    is saved password-protected; this one is saved without.
    file.SetPassword(UString());
    file.SaveToFile(Utf8ToUtf16(outDir + "/edited.docx"));
    file.SaveToFile(Utf8ToUtf16(outDir + "/edited.pdf"));

    // 8. Pages: the first page as a PNG picture; afterwards the document knows its pages.
    TQuarnRenderOptions pages;
    pages.Dpi = 72;
    pages.LastPage = 1;
    QuarnRenderPages(&doc, outDir, pages);
    std::printf("first paragraph: %s\n", Utf16ToUtf8(first->GetText()).c_str());
    std::printf("replaced: %d\n", replaced);
    std::printf("pages: %d\n", doc.LayoutPages() ? doc.LayoutPages()->Count() : 0);
  } catch (const Exception& e) {  // every refusal of the library: the message says why
    std::fprintf(stderr, "edit: %s\n", e.what());
    status = 1;
  } catch (const std::exception& e) {  // out of memory and the like
    std::fprintf(stderr, "edit: %s\n", e.what());
    status = 1;
  }
  QuarnFinalize();
  return status;
}
