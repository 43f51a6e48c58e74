// The borders and colour dialogs, worked through injected input.
#include "dialog_fixture.h"
#include "model/props/pap.h"
#include "model/props/tap.h"
#include "model/text/tables.h"
#include "ui/borders/border_pickers.h"
#include "ui/color/color_pickers.h"
#include "ui/dialogs/border_dialogs.h"

namespace quarn::ui::testing {
namespace {

// The tests queue their input with Then before calling Execute, because Execute does not return
// until the dialog has closed. The queued function works the dialog's controls by name, and the
// document is checked afterwards.
class BorderDialogTest : public DialogTest {
 protected:
  // A 3 x 2 table after one body paragraph; the caret in its first cell.
  TQuarnTable* MakeTable() {
    SetText({u"before"});
    TQuarnTable* t = Doc()->AppendTableUI(3, 2);
    // The cells get the texts 0 to 5 row by row, so cell (2, 1) holds 1 * 3 + 2 = 5. GetCells
    // takes the column first.
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 3; ++c)
        t->GetCells(c, r)->Paras()->First()->AppendPlainText(Utf8ToUtf16(std::to_string(r * 3 + c)));
    return t;
  }
  // Selects cells (columns c1..c2, rows r1..r2) as the editor's cell selection does.
  void SelectCells(TQuarnTable* T, int32_t C1, int32_t R1, int32_t C2, int32_t R2) {
    // The text selection is set first, from the first cell to the last, and the cells are marked
    // after it. The table's own selection is reset in between, since one test marks several ranges
    // in the same table.
    Select(T->GetCells(C1, R1)->Paras()->First(), 1, T->GetCells(C2, R2)->Paras()->First(), 2);
    T->Select(false);
    T->Select(C1, R1, C2, R2);
  }
  // Turns a border into text so that style, width and colour are compared in one step and a
  // failure shows all three. A missing border becomes "none", and the mask drops the top byte of
  // the colour.
  static std::string Describe(const TQuarnDocPropBorder* B) {
    if (!B) return "none";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %.2f %06X", int(B->Style()), B->Width(), B->Color() & 0xFFFFFF);
    return buf;
  }
  // Picks a standard colour (column ACol of the standard row) in a colour combo's drop-down.
  void PickStandardColour(TQuarnColorComboBox* ACombo, int32_t ACol) {
    // The drop-down exists only after this click. The assertion below leaves just this helper when
    // it fails, not the calling test.
    Click(ACombo);
    ASSERT_NE(ACombo->DropDown(), nullptr);
    TQuarnColorPicker& standard =
        static_cast<TQuarnColorPickerDropDown*>(ACombo->DropDown())->Panel().StandardPicker();
    const TColorSwatch* s = standard.Swatches().Grid(0).Swatch(ACol, 0);
    int64_t x = 0, y = 0;
    standard.WindowOrigin(x, y);
    // The swatch position is relative to its picker, so the picker's window origin is added, and 7
    // more to reach the middle of the square.
    Host.MouseMove(int32_t(x) + s->X + 7, int32_t(y) + s->Y + 7);
    Host.Click(int32_t(x) + s->X + 7, int32_t(y) + s->Y + 7);
    // Lets the drop-down close and hand its colour to the combo before the test goes on to the
    // next control.
    Host.ProcessEvents();
  }
};

TEST_F(BorderDialogTest, ParagraphBordersAreWrittenShownAgainAndRemoved) {
  SetText({u"one", u"two", u"three"});
  Select(Para(0), 1, Para(1), 2);
  // The width is typed after both sides have been clicked, and the checks below expect it on both,
  // so the dialog must apply the final width and not the one current at the click.
  Then([&](TControl& w) {
    EXPECT_FALSE(Find(w, u"cbApplyTo")->Enabled());
    EXPECT_EQ(Text(w, u"cbApplyTo"), u"Paragraph");
    EXPECT_FALSE(Find(w, u"btnBorderDiagUp")->Visible());
    PickStandardColour(Form(w).Get<TQuarnColorComboBox>(u"sbccbBorder"), 1);
    Click(w, u"btnBorderLeft");
    Click(w, u"btnBorderBottom");
    Type(w, u"Edit1", "1.5");
    // Button2 is the OK button. The click is posted and not made directly, so the dialog closes
    // after this function has returned and w is no longer in use.
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmQuarnBorders dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  // Column 1 of the standard row is red, so the expected text is built from the palette's red and
  // not from a number typed here.
  const uint32_t red = Xc12ColorToRGB(Xc12IndexedColor(xcRed), 0);
  char want[64];
  std::snprintf(want, sizeof want, "%d 1.50 %06X", int(stbSingle), red);
  for (int32_t p : {0, 1}) {
    EXPECT_EQ(Describe(Para(p)->PAPX()->GetBorderLeft()), want) << p;
    EXPECT_EQ(Describe(Para(p)->PAPX()->GetBorderBottom()), want) << p;
    // The top button was not clicked, so no border object may be created for it; the third
    // paragraph, outside the selection, must stay without borders as well.
    EXPECT_EQ(Para(p)->PAPX()->GetBorderTop(), nullptr) << p;
    EXPECT_EQ(Para(p)->PAPX()->GetBorderLeft()->Space(), 4);
  }
  EXPECT_EQ(Para(2)->PAPX()->GetBorderLeft(), nullptr);

  // Opened again, the borders show: OK keeps them; a click removes the bottom one.
  Then([&](TControl& w) {
    EXPECT_NE(Form(w).Get<TQuarnCellBorderPicker>(u"scbpBorder")->GetLineStyle(0), cbsNone);
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmQuarnBorders again;
  ASSERT_TRUE(again.Execute(Doc()));
  EXPECT_EQ(Describe(Para(1)->PAPX()->GetBorderBottom()), want);
  Then([&](TControl& w) {
    // The dialog opens with the paragraphs' borders already shown, so one click on a side that is
    // on turns it off. The left border is left alone and must survive.
    Click(w, u"btnBorderBottom");
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmQuarnBorders remove;
  ASSERT_TRUE(remove.Execute(Doc()));
  EXPECT_EQ(Para(0)->PAPX()->GetBorderBottom(), nullptr);
  EXPECT_EQ(Describe(Para(0)->PAPX()->GetBorderLeft()), want);
}

TEST_F(BorderDialogTest, WidthsOutsideTheirRangeKeepTheDialogOpen) {
  SetText({u"one"});
  // One value above 12, one below 0.25, a negative one and one that is no number; all four must
  // give the same message.
  for (const char* typed : {"13", "0.2", "-1", "thick"}) {
    UString message;
    Then([&](TControl& w) {
      Click(w, u"btnBorderLeft");
      Type(w, u"Edit1", typed);
      Host.PostClick(Find(w, u"Button2"));
    });
    // The second queued function meets the message box that OK brings up and keeps its text. The
    // order of the two matters, as the dialog comes first.
    Then(Message(message));
    TfrmQuarnBorders dlg;
    EXPECT_FALSE(dlg.Execute(Doc()));
    EXPECT_EQ(message, u"Width: enter a number from 0.25 to 12 pt.") << typed;
    // The left side was clicked before OK, so this shows that a refused width leaves the document
    // unchanged.
    EXPECT_EQ(Para(0)->PAPX()->GetBorderLeft(), nullptr);
  }
}

TEST_F(BorderDialogTest, PickerShapeFollowsTheSelectedCells) {
  TQuarnTable* t = MakeTable();
  // The shape depends on how far the selection reaches: one cell, several in a single row, several
  // in a single column, or more than one of both, such as (0, 0) to (1, 1).
  struct Case {
    int32_t C1, R1, C2, R2;
    TSorbekCellBorderPickerStyle Style;
  } cases[] = {
      {1, 0, 1, 0, scbpsCell}, {0, 0, 2, 0, scbpsRow}, {1, 0, 1, 1, scbpsColumn}, {0, 0, 1, 1, scbpsArea}};
  for (const Case& c : cases) {
    SelectCells(t, c.C1, c.R1, c.C2, c.R2);
    TSorbekCellBorderPickerStyle shown = scbpsArea;
    Then([&](TControl& w) {
      EXPECT_TRUE(Find(w, u"cbApplyTo")->Enabled());
      EXPECT_EQ(Text(w, u"cbApplyTo"), u"Table");
      // The dialog starts on the table even when cells are selected. Entry 1 switches it to the
      // cells, and only then are the diagonal buttons and the picker's shape checked.
      Choose(w, u"cbApplyTo", 1);
      EXPECT_TRUE(Find(w, u"btnBorderDiagUp")->Visible());
      shown = Form(w).Get<TQuarnCellBorderPicker>(u"scbpBorder")->Style();
    });
    TfrmQuarnBorders dlg;
    // OK is not pressed in this test, so Execute answers false and the table stays the same for
    // the next case.
    EXPECT_FALSE(dlg.Execute(Doc()));
    EXPECT_EQ(shown, c.Style) << c.C1 << "," << c.R1 << "-" << c.C2 << "," << c.R2;
  }
}

TEST_F(BorderDialogTest, CellBordersAgreeAcrossASharedEdgeAndFillOnlySelectedCells) {
  TQuarnTable* t = MakeTable();
  SelectCells(t, 1, 0, 2, 0);  // two cells side by side
  Then([&](TControl& w) {
    Choose(w, u"cbApplyTo", 1);
    PickStandardColour(Form(w).Get<TQuarnColorComboBox>(u"sbccbBorder"), 5);
    Click(w, u"btnBorderLeft");
    Click(w, u"btnBorderTop");
    Type(w, u"Edit1", "2");
    PickStandardColour(Form(w).Get<TQuarnColorComboBox>(u"accbFillColor"), 3);
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmQuarnBorders dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  auto props = [&](int32_t c, int32_t r) { return t->GetCells(c, r)->Props(); };
  const std::string left = Describe(props(1, 0)->Borders()->Left());
  // Six characters hold a one-digit style, a space and "2.00"; the colour after them is left out
  // here and compared through the whole text below.
  EXPECT_EQ(left.substr(0, 6), std::to_string(int(stbSingle)) + " 2.00");
  // Both selected cells get the left side (the inside edge is not written for cells).
  EXPECT_EQ(Describe(props(2, 0)->Borders()->Left()), left);
  // The unselected neighbour's shared edge is written from the same settings.
  EXPECT_EQ(Describe(props(0, 0)->Borders()->Right()), left);
  EXPECT_EQ(Describe(props(1, 0)->Borders()->Top()), left);
  EXPECT_EQ(props(1, 1)->Borders()->Top(), nullptr) << "the row below is no neighbour of the top";
  // 0xFF000000 stands for no fill. The fill must reach both selected cells but, unlike the shared
  // border, neither the cell beside them nor the one below.
  const uint32_t fill = props(1, 0)->FillColor();
  EXPECT_NE(fill, 0xFF000000u);
  EXPECT_EQ(props(2, 0)->FillColor(), fill);
  EXPECT_EQ(props(0, 0)->FillColor(), 0xFF000000u);
  EXPECT_EQ(props(1, 1)->FillColor(), 0xFF000000u);
}

TEST_F(BorderDialogTest, TableBordersCreateTouchedInsideBorders) {
  TQuarnTable* t = MakeTable();
  MoveTo(0, 1);
  // The caret is placed in the first cell without marking any cells, which leaves the dialog on
  // the table as a whole.
  Doc()->CaretPos()->Assign(t->GetCells(0, 0)->Paras()->First(), 1);
  // The table has to start without inside borders, or the checks below could not tell a created
  // border from an old one.
  ASSERT_EQ(t->TAPX()->GetBorderInsideHoriz(), nullptr);
  Then([&](TControl& w) {
    EXPECT_EQ(Text(w, u"cbApplyTo"), u"Table");
    Click(w, u"btnBorderInsideHoriz");
    Click(w, u"btnBorderInsideVert");
    Click(w, u"btnBorderTop");
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmQuarnBorders dlg;
  ASSERT_TRUE(dlg.Execute(Doc()));
  ASSERT_NE(t->TAPX()->GetBorderInsideHoriz(), nullptr);
  EXPECT_EQ(t->TAPX()->GetBorderInsideHoriz()->Style(), stbSingle);
  ASSERT_NE(t->TAPX()->GetBorderInsideVert(), nullptr);
  EXPECT_EQ(t->TAPX()->GetBorderTop()->Style(), stbSingle);
}

TEST_F(BorderDialogTest, TheColourDialogReturnsAutomaticOrThePickerClicked) {
  uint32_t color = 0x123456;
  // OK is pressed with nothing touched, so the dialog must replace the 0x123456 passed in with the
  // automatic colour.
  Then([&](TControl& w) { Host.PostClick(Find(w, u"Button2")); });
  TfrmQuarnColorPicker dlg;
  ASSERT_TRUE(dlg.Execute(color));
  EXPECT_EQ(color, 0xFF000000u);

  struct Case {
    const char16_t* Picker;
    int32_t Col, Row;
  } cases[] = {{u"pickerTheme", 4, 2}, {u"pickerStandard", 1, 0}, {u"pickerStandard", 9, 0}};
  for (const Case& c : cases) {
    TXc12Color expected;
    Then([&](TControl& w) {
      // A theme colour first, then the case's swatch: the last click decides.
      auto* theme = Form(w).Get<TQuarnColorPicker>(u"pickerTheme");
      auto* picker = Form(w).Get<TQuarnColorPicker>(c.Picker);
      for (auto [p, col, row] : {std::tuple{theme, 0, 0}, std::tuple{picker, c.Col, c.Row}}) {
        const TColorSwatch* s = p->Swatches().Grid(0).Swatch(col, row);
        // In the theme picker grid 0 holds a single row and the tints are in grid 1, so rows count
        // across both. For column 4, row 2, grid 0 answers null and the swatch is column 4, row 1
        // of grid 1.
        if (!s) {
          const TColorSwatch* s1 = p->Swatches().Grid(1).Swatch(col, row - 1);
          ASSERT_NE(s1, nullptr);
          s = s1;
        }
        int64_t x = 0, y = 0;
        p->WindowOrigin(x, y);
        Host.MouseMove(int32_t(x) + s->X + 5, int32_t(y) + s->Y + 5);
        Host.Click(int32_t(x) + s->X + 5, int32_t(y) + s->Y + 5);
        Host.ProcessEvents();
      }
      // The expected colour is read from the picker clicked last while the dialog is still open,
      // since its controls are not to be relied on after Execute returns.
      expected = picker->ExcelColor();
      EXPECT_FALSE(Form(w).Get<TCheckBox>(u"cbAutoColor")->Checked());
      Host.PostClick(Find(w, u"Button2"));
    });
    TfrmQuarnColorPicker dlg2;
    // The variable still holds the previous case's result, so each run also starts from a
    // different colour.
    ASSERT_TRUE(dlg2.Execute(color));
    EXPECT_EQ(color, Xc12ColorToRGB(expected, 0)) << Utf16ToUtf8(c.Picker) << c.Col;
  }
}

TEST_F(BorderDialogTest, ParagraphAndCellBordersReadBackFromDocx) {
  if (!HaveDocxReader()) GTEST_SKIP() << "python3-docx is not installed";
  TQuarnTable* t = MakeTable();
  // The caret goes back to the paragraph before the table, so the first dialog works on that
  // paragraph; the cell is selected only for the second dialog.
  MoveTo(0, 1);
  Then([&](TControl& w) {
    Click(w, u"btnBorderBottom");
    Type(w, u"Edit1", "3");
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmQuarnBorders para;
  ASSERT_TRUE(para.Execute(Doc()));
  SelectCells(t, 1, 1, 1, 1);
  Then([&](TControl& w) {
    Choose(w, u"cbApplyTo", 1);
    Click(w, u"btnBorderLeft");
    Click(w, u"btnBorderTop");
    Type(w, u"Edit1", "2");
    Host.PostClick(Find(w, u"Button2"));
  });
  TfrmQuarnBorders cells;
  ASSERT_TRUE(cells.Execute(Doc()));
  // Eighths of a point; each side of the shared edges as its cell stores it.
  const std::string text = ReadBackDocx(R"(def side(el, name):
    b = el.find(qn('w:' + name)) if el is not None else None
    return None if b is None else (b.get(qn('w:val')), b.get(qn('w:sz')))
p = d.paragraphs[0]._p.pPr.find(qn('w:pBdr'))
print('para', side(p, 'bottom'), side(p, 'top'))
t = d.tables[0]
def borders(r, c):
    return t.cell(r, c)._tc.tcPr.find(qn('w:tcBorders'))
print('left edge', side(borders(1, 0), 'right'), side(borders(1, 1), 'left'))
print('top edge', side(borders(0, 1), 'bottom'), side(borders(1, 1), 'top'))
)");
  // Sizes are in eighths of a point: 3 pt gives 24 and 2 pt gives 16. The script's borders(r, c)
  // takes the row first, so borders(1, 0) is the left neighbour of the selected cell and
  // borders(0, 1) the one above it. Both must carry the same line as the selected cell.
  EXPECT_EQ(text,
            "para ('single', '24') None\n"
            "left edge ('single', '16') ('single', '16')\n"
            "top edge ('single', '16') ('single', '16')\n");
}

}  // namespace
}  // namespace quarn::ui::testing
