// The style store: unique ids, lookups, defaults, and copying styles within and between stores.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "model/props/styles.h"
#include "support/ustring_printer.h"

using namespace quarn;

namespace {
std::u16string Msg(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"<no exception>";
}
}  // namespace

TEST(Styles, AddMakesIdsUniqueWithoutRegardToCase) {
  TQuarnStyles styles;
  EXPECT_EQ(styles.AddPara(u"Heading")->Id(), u"Heading");
  EXPECT_EQ(styles.AddPara(u"Heading")->Id(), u"Heading1");
  TQuarnParaStyle* third = styles.AddPara(u"Heading");
  EXPECT_EQ(third->Id(), u"Heading11");
  EXPECT_EQ(third->Name(), u"Heading");
  EXPECT_EQ(styles.AddPara(u"heading")->Id(), u"heading111");
  EXPECT_EQ(styles.Find(u"HEADING11"), third);

  TQuarnParaStyle* first = styles.AddPara(u"Body", u"Body Text");
  TQuarnParaStyle* second = styles.AddPara(u"Body", u"Other");
  EXPECT_NE(first, second);
  EXPECT_EQ(styles.Find(u"body"), first);
  EXPECT_EQ(styles.Count(), 6);
  EXPECT_EQ(styles.GetStyle(5), second);
  EXPECT_THROW(styles.GetStyle(6), EListError);
  EXPECT_EQ(styles.FindByName(u"BODY TEXT", astPara), first);
  EXPECT_EQ(styles.FindByName(u"Body Text", astCharRun), nullptr);

  TStringList all;
  all.Add(u"stale");
  styles.GetAllStyles(all);
  ASSERT_EQ(all.Count(), 6);
  EXPECT_EQ(all[1], u"Heading1");
  EXPECT_EQ(all.Objects(5), second);
}

TEST(Styles, DefaultsAndTypedLookups) {
  TQuarnStyles styles;
  EXPECT_EQ(styles.DefaultTable(), nullptr);
  TQuarnTableStyle* t1 = styles.AddTable(u"T1");
  TQuarnTableStyle* t2 = styles.AddTable(u"T2");
  EXPECT_EQ(styles.FindDefault(astTable), t1);
  styles.SetDefault(t2);
  EXPECT_EQ(styles.DefaultTable(), t2);
  styles.SetDefault(t1);
  EXPECT_FALSE(t2->Default());

  TQuarnCharStyle* emph = styles.AddChar(u"Emphasis");
  styles.AddNumbering(u"List");
  EXPECT_EQ(styles.GetCharRuns(u"Emphasis"), emph);
  EXPECT_EQ(styles.GetParas(u"Missing"), nullptr);
  EXPECT_EQ(Msg([&] { styles.GetParas(u"Emphasis"); }), u"Style is not of the excpected type");
  EXPECT_EQ(Msg([&] { styles.GetTables(u"List"); }), u"Style is not of the excpected type");
  EXPECT_NE(styles.GetNumbering(u"List"), nullptr);
  EXPECT_THROW(emph->CreateSame(), Exception);
}

TEST(Styles, ClearFreesStylesAndResetsTheMasters) {
  TQuarnStyles styles;
  styles.AddPara(u"A")->PAPX()->SetIndentLeft(3);
  styles.MasterCHP()->SetFontName(u"Courier");
  styles.MasterPAP()->SetSpaceAfter(0);
  styles.SetMajorFont(u"Cambria");
  TQuarnCHP* master = styles.MasterCHP();
  styles.Clear();
  EXPECT_EQ(styles.Count(), 0);
  EXPECT_EQ(styles.Find(u"A"), nullptr);
  EXPECT_EQ(styles.MasterCHP(), master);
  EXPECT_EQ(master->FontName(), u"Arial");
  EXPECT_EQ(master->Size(), 10.0);
  EXPECT_EQ(styles.MasterPAP()->LineSpacing(), 1.08);
  EXPECT_EQ(styles.MasterPAP()->SpaceAfter(), 8.0);
  EXPECT_EQ(styles.MajorFont(), u"Cambria");
}

TEST(Styles, AddIfNotHasReusesByIdOrCopiesUnderTheName) {
  TQuarnStyles a, b;
  TQuarnParaStyle* src = a.AddPara(u"Heading1", u"heading 1");
  src->PAPX()->SetSpaceBefore(12);
  src->SetPriority(9);
  src->SetTag(77);
  TQuarnParaStyle* have = b.AddPara(u"Heading1", u"Something else");
  EXPECT_EQ(b.AddIfNotHas(src, &b), have);
  EXPECT_EQ(b.Count(), 1);

  TQuarnStyles c;
  TQuarnStyle* copy = c.AddIfNotHas(src, &c);
  EXPECT_EQ(copy->Id(), u"heading 1");  // made from the name
  EXPECT_EQ(copy->Priority(), 9);
  EXPECT_EQ(copy->Tag(), 0);
  EXPECT_EQ(static_cast<TQuarnParaStyle*>(copy)->PAPX()->GetSpaceBefore(), 12);
  EXPECT_EQ(static_cast<TQuarnParaStyle*>(copy)->PAPX()->PAP(), c.MasterPAP());
}

TEST(Styles, CopyingStylesThatReferToEachOtherTerminates) {
  // Two paragraph styles whose next styles name each other, with ids unlike their names: the
  // copy of one used to start a copy of the other, which started another copy of the first...
  TQuarnStyles a;
  TQuarnParaStyle* x = a.AddPara(u"X1", u"Style X");
  TQuarnParaStyle* y = a.AddPara(u"Y1", u"Style Y");
  x->SetNext(y);
  y->SetNext(x);
  x->PAPX()->SetStyle(x);  // a list item naming its own style
  TQuarnStyles b;
  auto* cx = static_cast<TQuarnParaStyle*>(b.AddIfNotHas(x, &b));
  ASSERT_EQ(b.Count(), 2);
  auto* cy = static_cast<TQuarnParaStyle*>(cx->Next());
  ASSERT_NE(cy, nullptr);
  EXPECT_EQ(cy->Name(), u"Style Y");
  EXPECT_EQ(cy->Next(), cx);
  EXPECT_EQ(cx->PAPX()->GetStyle(), cx);
}

TEST(Styles, AssignCopiesTheWholeStoreWithForwardLinks) {
  TQuarnStyles src;
  // Styles before the styles they point to: based-on and next links forward in the order.
  TQuarnParaStyle* heading = src.AddPara(u"Heading1", u"Heading1");
  TQuarnParaStyle* body = src.AddPara(u"Body", u"Body");
  TQuarnCharStyle* strong = src.AddChar(u"Strong", u"Strong");
  heading->SetBasedOn(body);
  heading->SetNext(body);
  heading->SetLink(nullptr);
  heading->CHPX()->SetStyle(strong);
  body->PAPX()->SetIndentLeft(11);
  strong->CHPX()->SetBold(true);
  TQuarnTableStyle* grid = src.AddTable(u"Grid");
  grid->CHPX()->SetItalic(true);
  TQuarnTableStyleProp* first = grid->AddProps()->Add();
  first->SetType_(atsptFirstRow);
  first->SetRowHeight(20);
  first->AddCHPX(src.MasterCHP())->SetBold(true);
  first->AddTAPX(src.MasterTAP())->AddBorderBottom()->SetWidth(2);
  first->AddCellProps()->SetFillColor(0xCCCCCC);
  grid->AddCellProps()->SetMargLeft(3);
  src.MasterTAP()->SetStyle(grid);
  src.MasterCHP()->SetSize(11);
  src.SetMinorFont(u"Calibri");

  TQuarnStyles dst;
  dst.AddPara(u"Old");
  dst.Assign(&src);
  ASSERT_EQ(dst.Count(), src.Count());
  auto* h = dst.GetParas(u"Heading1");
  auto* b = dst.GetParas(u"Body");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(dst.Find(u"Old"), nullptr);
  // The based-on link points forward in the source order and is kept (it used to be lost).
  EXPECT_EQ(h->BasedOn(), b);
  // The next style is linked to the copy of Body, not to a second Body.
  EXPECT_EQ(h->Next(), b);
  EXPECT_EQ(dst.Find(u"Body"), b);
  EXPECT_EQ(h->CHPX()->GetStyle(), dst.GetCharRuns(u"Strong"));
  EXPECT_EQ(b->PAPX()->GetIndentLeft(), 11);

  auto* g = dst.GetTables(u"Grid");
  EXPECT_TRUE(g->CHPX()->GetItalic());  // the table style's character list is copied
  ASSERT_NE(g->Props(), nullptr);
  ASSERT_EQ(g->Props()->Count(), 1);
  TQuarnTableStyleProp* part = g->Props()->GetItems(0);
  EXPECT_EQ(part->Type_(), atsptFirstRow);
  EXPECT_EQ(part->RowHeight(), 20);
  EXPECT_TRUE(part->CHPX()->GetBold());
  EXPECT_EQ(part->CHPX()->CHP(), dst.MasterCHP());
  EXPECT_EQ(part->TAPX()->GetBorderBottom()->Width(), 2);
  EXPECT_EQ(part->CellProps()->FillColor(), 0xCCCCCCu);
  ASSERT_NE(g->CellProps(), nullptr);
  EXPECT_TRUE(g->CellProps()->MargLeftSet());

  EXPECT_EQ(dst.MasterTAP()->Style(), g);
  EXPECT_EQ(dst.MasterCHP()->Size(), 11);
  EXPECT_EQ(dst.MinorFont(), u"Calibri");
}

TEST(Styles, AppendBringsInMissingStylesOnce) {
  TQuarnStyles src;
  TQuarnParaStyle* quote = src.AddPara(u"Quote");
  TQuarnParaStyle* base = src.AddPara(u"QuoteBase");
  quote->SetBasedOn(base);
  src.AddPara(u"Normal");
  TQuarnStyles dst;
  TQuarnParaStyle* normal = dst.AddPara(u"NormalId", u"normal");
  dst.MasterCHP()->SetSize(13);
  dst.Append(&src);
  EXPECT_EQ(dst.Count(), 3);
  EXPECT_EQ(dst.GetParas(u"Quote")->BasedOn(), dst.GetParas(u"QuoteBase"));
  EXPECT_EQ(dst.FindByName(u"Normal", astPara), normal);
  EXPECT_EQ(dst.MasterCHP()->Size(), 13);
  dst.Append(&src);
  EXPECT_EQ(dst.Count(), 3);
}

// A style brought in by name whose id another style of the store holds gets an id of its own;
// inside one copy scope, references to the source's styles then find the copies by name.
TEST(Styles, AppendedStylesKeepIdsUniqueAndMapByNameInsideAScope) {
  TQuarnStyles src;
  TQuarnParaStyle* heading = src.AddPara(u"Heading1", u"heading 1");
  TQuarnParaStyle* title = src.AddPara(u"Title", u"Title");
  TQuarnStyles dst;
  TQuarnStyle* taken = dst.AddPara(u"Heading1", u"Chapter");
  TQuarnStyle* ownTitle = dst.AddPara(u"TitleId", u"Title");
  TQuarnStyles::CopyScope scope(&dst);
  dst.Append(&src);
  TQuarnStyle* copied = dst.FindByName(u"heading 1", astPara);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Id(), u"Heading11");
  EXPECT_EQ(dst.Find(u"Heading1"), taken);
  EXPECT_EQ(dst.MapStyle(heading), copied);
  EXPECT_EQ(dst.MapStyle(title), ownTitle);
}

TEST(Styles, WalkBasedOnVisitsNearestFirstAndEndsOnLoops) {
  TQuarnStyles styles;
  TQuarnParaStyle* a = styles.AddPara(u"A");
  TQuarnParaStyle* b = styles.AddPara(u"B");
  TQuarnParaStyle* c = styles.AddPara(u"C");
  a->SetBasedOn(b);
  b->SetBasedOn(c);
  std::vector<UString> seen;
  const TQuarnStyle* found = WalkBasedOn(a, [&](const TQuarnStyle* s) {
    seen.push_back(s->Id());
    return s == b;
  });
  EXPECT_EQ(found, b);
  EXPECT_EQ(seen, (std::vector<UString>{u"A", u"B"}));
  c->SetBasedOn(a);  // A -> B -> C -> A ...
  int visits = 0;
  EXPECT_EQ(WalkBasedOn(a, [&](const TQuarnStyle*) { return ++visits, false; }), nullptr);
  EXPECT_EQ(visits, QuarnMaxStyleChain);
  EXPECT_EQ(WalkBasedOn(nullptr, [](const TQuarnStyle*) { return true; }), nullptr);
}

// The style and border getters of the three list kinds answer only an object of their own kind:
// a style of another kind, a reference that is no style, or another owned object stored under
// the id reads as none (lists are filled from files, where any object may end up under an id).
TEST(Styles, ListGettersAnswerOnlyTheirOwnKindOfStyleAndBorder) {
  struct OtherRef : TQuarnPropRefObj {};
  TQuarnStyles styles;
  TQuarnParaStyle* para = styles.AddPara(u"P");
  TQuarnCharStyle* chr = styles.AddChar(u"C");
  TQuarnTableStyle* table = styles.AddTable(u"T");
  TQuarnNumberingStyle* numbering = styles.AddNumbering(u"N");
  OtherRef other;
  TQuarnPropRefObj* const refs[] = {para, chr, table, numbering, &other};
  for (TQuarnPropRefObj* ref : refs) {
    TQuarnPAPX papx(styles.MasterPAP());
    TQuarnCHPX chpx(styles.MasterCHP());
    TQuarnTAPX tapx(styles.MasterTAP());
    papx.SetAsObject(oqpiStyle, ref);
    chpx.SetAsObject(oqciStyle, ref);
    tapx.SetAsObject(oqtiStyle, ref);
    EXPECT_EQ(papx.GetStyle(), ref == para ? para : nullptr);
    EXPECT_EQ(chpx.GetStyle(), ref == chr ? chr : nullptr);
    EXPECT_EQ(tapx.GetStyle(), ref == table ? table : nullptr);
  }

  // A table style's border shows through a list whose own entry is not a border.
  TQuarnDocPropBorder* styleLeft = table->TAPX()->AddBorderLeft();
  TQuarnTAPX tapx(styles.MasterTAP());
  tapx.SetStyle(table);
  tapx.SetAsOwnedObject(oqtiBorderLeft, new TQuarnPAPXShade());
  EXPECT_EQ(tapx.GetBorderLeft(), styleLeft);
  TQuarnPAPX papx(styles.MasterPAP());
  papx.SetAsOwnedObject(oqpiBorderTop, new TQuarnPAPXShade());
  EXPECT_EQ(papx.GetBorderTop(), nullptr);
  TQuarnCHPX chpx(styles.MasterCHP());
  chpx.SetAsOwnedObject(oqciBorder, new TQuarnTabStops());
  EXPECT_EQ(chpx.GetBorder(), nullptr);
  auto* own = new TQuarnDocPropBorder();
  tapx.SetAsOwnedObject(oqtiBorderLeft, own);
  EXPECT_EQ(tapx.GetBorderLeft(), own);
}
