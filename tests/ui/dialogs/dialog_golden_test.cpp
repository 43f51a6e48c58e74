// Pictures of each dialog as it opens, for a person to judge, compared with committed goldens
// (tests/data/ui/golden/dialog_*.png, remade by tests/ui/dialogs/make_goldens.sh).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editor/editor.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/props/sep.h"
#include "model/text/log_paras.h"
#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "support/png_golden.h"
#include "editor/selections.h"
#include "model/document/revisions.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "ui/dialogs/border_dialogs.h"
#include "ui/dialogs/doc_struct.h"
#include "ui/dialogs/find_replace_dialog.h"
#include "ui/dialogs/link_dialogs.h"
#include "ui/dialogs/preview_dialog.h"
#include "ui/dialogs/revision_pane.h"
#include "ui/dialogs/style_dialogs.h"
#include "ui/dialogs/format_dialogs.h"
#include "ui/dialogs/small_dialogs.h"

namespace quarn::ui {
namespace {

using namespace os::toolkit;

class DialogGolden : public ::testing::Test {
 protected:
  DialogGolden() : G(72), Screen(0, 0, 599, 799) {
    os::DefaultEventLoop().SetTime(0);
    G.SetSize(600, 800);
    Opts.SetUnits(asoduPoints);
    E = std::make_unique<TQuarnEditor>(&Errors, &G, &Opts, &Screen);
    E->MainDoc()->Clear();
    E->MainDoc()->AppendPara(u"The quick brown fox");
    E->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(E->MainDoc()->Paras()->GetParas(0), 1)));
  }
  ~DialogGolden() override { os::ResetDefaultEventLoop(); }

  // Opens the dialog in a window of its own size, takes the picture as it opened, cancels it.
  void Expect(TForm& AForm, const char* AName, const std::function<void()>& AExecute) {
    THost host(AForm.Width(), AForm.Height());
    host.MakeCurrent();
    bool seen = false;
    host.SetModalDriver([&](TModalKind, TControl&) {
      seen = true;
      ExpectMatchesGolden(host.Paint().ToPixelBuffer(), std::string("ui/golden/dialog_") + AName + ".png");
    });
    AExecute();
    EXPECT_TRUE(seen) << AName;
    host.Remove(&AForm);
  }

  TQuarnErrorManager Errors;
  TQuarnGDITest G;
  TQuarnArea Screen;
  TQuarnSysOptions Opts;
  std::unique_ptr<TQuarnEditor> E;
};

TEST_F(DialogGolden, FindAndReplace) {
  TfrmFindReplace find;
  Expect(find, "find", [&] { find.Execute(E.get(), false); });
  TfrmFindReplace replace;
  Expect(replace, "replace", [&] { replace.Execute(E.get(), true); });
}

TEST_F(DialogGolden, FontParagraphAndTabs) {
  TQuarnCHPX chpx(E->MainDoc()->MasterCHP());
  chpx.SetFontName(u"DejaVu Sans");
  chpx.SetBold(true);
  chpx.SetSize(14);
  TfrmSelectFont font;
  Expect(font, "font", [&] { font.Execute(&chpx); });
  TfrmQuarnParaProps para;
  Expect(para, "paragraph", [&] { para.Execute(E->MainDoc()); });
  E->MainDoc()->Paras()->GetParas(0)->PAPX()->AddTabStops()->Add({36, 72.5});
  TfrmQuarnTabs tabs;
  Expect(tabs, "tabs", [&] { tabs.Execute(&Opts, E->MainDoc()->DOP(), E->MainDoc()); });
}

TEST_F(DialogGolden, SmallDialogs) {
  TfrmQuarnPageSetup page;
  Expect(page, "page_setup", [&] { page.Exceute(&Opts, E->MainDoc()->SEP()); });
  TfrmInsertTable table;
  int32_t cols = 4, rows = 4;
  Expect(table, "insert_table", [&] { table.Execute(cols, rows); });
  TStringList items;
  items.Add(u"word");
  items.Add(u"world");
  UString value = u"value";
  TfrmTextInput input;
  Expect(input, "input", [&] { input.Execute(u"Input", u"Value", &items, value); });
  TfrmSpellCheck spell;
  Expect(spell, "spell_check", [&] { spell.Execute(u"wrod", value, items); });
  Opts.SpellLanguages().Add(u"en_GB");
  Opts.SetSpellSelectedLanguage(u"en_GB");
  TfrmQuarnOptions options;
  Expect(options, "options", [&] { options.Execute(&Opts); });
}

TEST_F(DialogGolden, LinksStylesAndBorders) {
  TQuarnLogDocEditor* doc = E->MainDoc();
  E->Command(oqcSelectToPos, TQuarnCommandValue::Position(TQuarnLogPos(doc->Paras()->GetParas(0), 4)));
  doc->Selections()->MakeBookmark(u"Start");
  TfrmQuarnHyperlink link;
  Expect(link, "hyperlink", [&] { link.Execute(doc); });
  TfrmQuarnBookmarks marks;
  Expect(marks, "bookmarks", [&] { marks.Execute(doc); });
  doc->Styles()->AddPara(u"Heading")->CHPX()->SetBold(true);
  doc->Styles()->AddChar(u"Emphasis");
  TfrmQuarnStyles styles;
  Expect(styles, "styles", [&] { styles.Execute(doc->Styles(), doc); });
  TfrmQuarnStyleProps edit;
  Expect(edit, "edit_style", [&] { edit.Execute(doc->Styles()->FindByName(u"Heading", astPara), true); });
  TfrmQuarnBorders borders;
  Expect(borders, "borders", [&] { borders.Execute(doc); });
  TfrmQuarnColorPicker colour;
  uint32_t c = 0;
  Expect(colour, "colour", [&] { colour.Execute(c); });
}

TEST_F(DialogGolden, PaneViewerAndPreview) {
  TQuarnLogDocEditor* doc = E->MainDoc();
  TQuarnLogPara* p = doc->AppendPara(u"plain ");
  TQuarnCharRun* r = p->Runs()->Add();
  r->SetRawText(u"inserted");
  r->AddRevision(doc->Revision()->Add(u"Ann", artInsert));
  auto* pane = new TfrmQuarnRevisionPane();
  {
    THost host(500, 820);
    host.MakeCurrent();
    pane->Execute(nullptr, doc);
    ExpectMatchesGolden(host.Paint().ToPixelBuffer(), "ui/golden/dialog_revision_pane.png");
    delete pane;
  }
  TfrmDocStruct viewer;
  Expect(viewer, "structure", [&] { viewer.Execute(doc); });
  TFrmPreview preview;
  Expect(preview, "preview", [&] { preview.Execute(doc); });
}

}  // namespace
}  // namespace quarn::ui
