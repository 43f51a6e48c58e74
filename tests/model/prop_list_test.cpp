// The sparse property list: ordering, lookup, set/add/remove, ownership of strings and owned
// objects, bulk copies and comparisons.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/exception.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/numbering.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"
#include "support/ustring_printer.h"

using namespace quarn;

namespace {

// A border that counts how many of its kind are alive, to see what a list frees.
class CountedBorder : public TQuarnDocPropBorder {
 public:
  CountedBorder() { ++Alive; }
  ~CountedBorder() override { --Alive; }
  TQuarnDocPropOwnedObj* CreateObj() const override { return new CountedBorder(); }
  static inline int Alive = 0;
};

std::u16string Msg(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"<no exception>";
}

}  // namespace

TEST(PropList, AddsStaySortedAndFindIsABinarySearch) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  x.AddFloat(oqciSize, 12);
  x.AddBoolean(oqciBold, true);
  x.AddInteger(oqciColor, 0xFF);
  ASSERT_EQ(x.Count(), 3);
  EXPECT_EQ(x.GetItems(0)->Id, oqciBold);
  EXPECT_EQ(x.GetItems(1)->Id, oqciColor);
  EXPECT_EQ(x.GetItems(2)->Id, oqciSize);
  EXPECT_EQ(x.Find(oqciColor), 1);
  EXPECT_EQ(x.Find(oqciItalic), -1);
  EXPECT_EQ(x.GetValueType(2), oqcitFloat);
  EXPECT_THROW(x.GetItems(3), EListError);
}

TEST(PropList, GettersAnswerDefaultsWhenAbsentAndStringOverloadClears) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  int32_t i = 7;
  EXPECT_FALSE(x.GetValue(oqciColor, i));
  EXPECT_EQ(i, 7);
  UString s = u"old";
  EXPECT_FALSE(x.GetValue(oqciFontName, s));
  EXPECT_EQ(s, u"");
  EXPECT_EQ(x.GetAsInteger(oqciColor), 0);
  EXPECT_EQ(x.GetAsObject(oqciStyle), nullptr);
  EXPECT_EQ(x.GetAsProp(oqciColor), nullptr);

  x.AddString(oqciFontName, u"");
  ASSERT_NE(x.GetAsProp(oqciFontName), nullptr);
  EXPECT_EQ(x.GetAsProp(oqciFontName)->ValInt, 0);
  EXPECT_EQ(x.GetAsString(oqciFontName), u"");
  x.SetAsString(oqciFontName, u"Courier");
  x.SetAsString(oqciFontName, u"Times");
  EXPECT_EQ(x.GetAsString(oqciFontName), u"Times");
  x.SetString(x.Find(oqciFontName), u"Verdana");
  EXPECT_EQ(x.GetString(x.Find(oqciFontName)), u"Verdana");
}

TEST(PropList, ToggleAddsTrueOrRemovesAndRefusesNonBooleans) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  x.Toggle(oqciBold);
  EXPECT_TRUE(x.GetAsBoolean(oqciBold));
  x.SetAsBoolean(oqciBold, false);
  x.Toggle(oqciBold);
  EXPECT_EQ(x.Find(oqciBold), -1);
  EXPECT_EQ(Msg([&] { x.Toggle(oqciColor); }), u"Can not toggle this type");
}

TEST(PropList, OwnedObjectsAreFreedWhenReplacedRemovedOrCleared) {
  CountedBorder::Alive = 0;
  {
    TQuarnCHP chp;
    TQuarnCHPX x(&chp);
    auto* first = new CountedBorder();
    x.SetAsOwnedObject(oqciBorder, first);
    // Storing the object already held keeps it (it used to be freed and left dangling).
    x.SetAsOwnedObject(oqciBorder, first);
    EXPECT_EQ(x.GetAsOwnedObject(oqciBorder), first);
    EXPECT_EQ(CountedBorder::Alive, 1);
    x.SetAsOwnedObject(oqciBorder, new CountedBorder());
    EXPECT_EQ(CountedBorder::Alive, 1);
    // Replacing by index frees the former object too (it used to leak).
    x.SetOwnedObjectVal(x.Find(oqciBorder), new CountedBorder());
    EXPECT_EQ(CountedBorder::Alive, 1);
    x.SetOwnedObjectVal(x.Find(oqciBorder),
                        static_cast<TQuarnDocPropOwnedObj*>(x.GetAsOwnedObject(oqciBorder)));
    EXPECT_EQ(CountedBorder::Alive, 1);

    CountedBorder own;
    own.SetWidth(2);
    x.Remove(oqciBorder);
    EXPECT_EQ(CountedBorder::Alive, 1);  // only `own`
    x.AddOwnedObject(oqciBorder, &own);
    EXPECT_EQ(CountedBorder::Alive, 2);
    EXPECT_NE(x.GetAsOwnedObject(oqciBorder), &own);
    EXPECT_EQ(static_cast<TQuarnDocPropBorder*>(x.GetAsOwnedObject(oqciBorder))->Width(), 2);
    x.Clear();
    EXPECT_EQ(CountedBorder::Alive, 1);
    x.AddOwnedObject(oqciBorder, &own);
  }
  EXPECT_EQ(CountedBorder::Alive, 0);
}

TEST(PropList, ByIndexSettersRefuseItemsOfAnotherKind) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  x.AddString(oqciFontName, u"Arial");
  // A double written over a string item would corrupt its length and orphan its buffer.
  EXPECT_EQ(Msg([&] { x.SetFloatVal(0, 1.5); }), u"Unhandled prop value");
  EXPECT_EQ(x.GetAsString(oqciFontName), u"Arial");
  EXPECT_EQ(Msg([&] { x.SetOwnedObjectVal(0, new TQuarnDocPropBorder()); }), u"Unhandled prop value");
}

TEST(PropList, EqualityRules) {
  TQuarnCHP chp;
  TQuarnPAP pap;
  struct Case {
    const char* name;
    std::function<void(TQuarnCHPX&, TQuarnCHPX&)> fill;
    bool equal;
  } cases[] = {
      {"two empty lists", [](TQuarnCHPX&, TQuarnCHPX&) {}, false},
      {"same bold", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetBold(true), b.SetBold(true); }, true},
      {"bold differs", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetBold(true), b.SetBold(false); }, false},
      {"float within 1e-5", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetSize(10), b.SetSize(10.000001); }, true},
      {"float beyond 1e-5", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetSize(10), b.SetSize(10.001); }, false},
      {"different ids", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetBold(true), b.SetItalic(true); }, false},
      {"count differs",
       [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetBold(true), b.SetBold(true), b.SetItalic(true); }, false},
      {"same font", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetFontName(u"Arial"), b.SetFontName(u"Arial"); },
       true},
      {"font differs", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.SetFontName(u"Arial"), b.SetFontName(u"Arian"); },
       false},
      {"equal borders", [](TQuarnCHPX& a, TQuarnCHPX& b) { a.AddBorder(), b.AddBorder(); }, true},
      {"borders differ",
       [](TQuarnCHPX& a, TQuarnCHPX& b) {
         a.AddBorder()->SetWidth(1);
         b.AddBorder();
       },
       false},
  };
  for (auto& c : cases) {
    TQuarnCHPX a(&chp), b(&chp);
    c.fill(a, b);
    EXPECT_EQ(a.Equal(&b), c.equal) << c.name;
  }

  TQuarnPAPX p1(&pap), p2(&pap);
  p1.AddTabStops()->Add(72);
  p2.AddTabStops()->Add(72);
  EXPECT_FALSE(p1.Equal(&p2));  // tab stops never compare equal

  // Of the owned objects only borders and character revision records are compared: equal
  // character revisions make equal lists, while shading and paragraph revisions never do.
  auto revision = [](auto* ARev) {
    ARev->SetRevType(artInsert);
    ARev->SetAuthor(u"Ann");
    return ARev;
  };
  TQuarnCHPX r1(&chp), r2(&chp);
  r1.AddRevision(revision(new TQuarnRevisionDataCHPX()));
  r2.AddRevision(revision(new TQuarnRevisionDataCHPX()));
  EXPECT_TRUE(r1.Equal(&r2));
  r2.GetRevision()->SetAuthor(u"Bob");
  EXPECT_FALSE(r1.Equal(&r2));
  TQuarnPAPX s1(&pap), s2(&pap);
  s1.AddShade();
  s2.AddShade();
  EXPECT_FALSE(s1.Equal(&s2));
  TQuarnPAPX v1(&pap), v2(&pap);
  v1.AddRevision(revision(new TQuarnRevisionDataPAPX()));
  v2.AddRevision(revision(new TQuarnRevisionDataPAPX()));
  EXPECT_FALSE(v1.Equal(&v2));

  TQuarnCHPX u1(&chp), u2(&chp);
  u1.AddInteger(99, 1);
  u2.AddInteger(99, 1);
  EXPECT_EQ(Msg([&] { u1.Equal(&u2); }), u"Unhandled prop value");
}

TEST(PropList, AssignCopiesEveryKindAndReportsUnknownItems) {
  TQuarnStyles styles;
  TQuarnCharStyle* cs = styles.AddChar(u"Emphasis");
  TQuarnCHPX src(styles.MasterCHP());
  src.SetBold(true);
  src.SetColor(0x112233);
  src.SetSize(14);
  src.SetFontName(u"Courier");
  src.SetStyle(cs);
  src.AddBorder()->SetWidth(3);

  TQuarnCHPX dst(styles.MasterCHP());
  dst.SetItalic(true);
  dst.Assign(&src, &styles);
  EXPECT_EQ(dst.Count(), src.Count());
  EXPECT_TRUE(dst.GetBold());
  EXPECT_FALSE(dst.Assigned(oqciItalic));
  EXPECT_EQ(dst.GetFontName(), u"Courier");
  EXPECT_EQ(dst.GetStyle(), cs);
  ASSERT_NE(dst.GetBorder(), nullptr);
  EXPECT_NE(dst.GetBorder(), src.GetBorder());
  EXPECT_TRUE(dst.Equal(&src));

  dst.Assign(nullptr, &styles);
  EXPECT_EQ(dst.Count(), src.Count());
  dst.Assign(&dst, &styles);  // copying a list onto itself keeps it
  EXPECT_EQ(dst.Count(), src.Count());

  TQuarnCHPX bad(styles.MasterCHP());
  bad.SetBold(true);
  bad.AddInteger(99, 5);
  TQuarnCHPX into(styles.MasterCHP());
  EXPECT_EQ(Msg([&] { into.Assign(&bad, nullptr); }), u"Unknown PropList item");
  EXPECT_TRUE(into.GetBold());  // what was copied before stays
}

TEST(PropList, AssignIntoAnotherStoreCopiesTheStyleThere) {
  TQuarnStyles a, b;
  TQuarnCharStyle* cs = a.AddChar(u"Strong");
  cs->CHPX()->SetBold(true);
  TQuarnCHPX src(a.MasterCHP());
  src.SetStyle(cs);

  TQuarnCHPX dst(b.MasterCHP());
  dst.Assign(&src, &b);
  ASSERT_NE(dst.GetStyle(), nullptr);
  EXPECT_EQ(dst.GetStyle()->Styles(), &b);
  EXPECT_TRUE(dst.GetStyle()->CHPX()->GetBold());
  EXPECT_EQ(b.Count(), 1);

  // Between documents an object that is not a style (a numbering level) is dropped.
  TQuarnPAPX psrc(a.MasterPAP());
  TQuarnNumberings nums;
  psrc.SetNumbering(nums.AddNewBullet(u"o"));
  psrc.SetIndentLeft(5);
  TQuarnPAPX pdst(b.MasterPAP());
  pdst.Assign(&psrc, &b, &a);
  EXPECT_EQ(pdst.Count(), 1);
  EXPECT_EQ(pdst.GetIndentLeft(), 5);
}

TEST(PropList, InheritFillsGapsAndMergeOverwritesButNeitherTakesOwnedObjects) {
  TQuarnCHP chp;
  TQuarnCHPX base(&chp), other(&chp);
  base.SetBold(false);
  other.SetBold(true);
  other.SetFontName(u"Courier");
  other.AddBorder();

  TQuarnCHPX inh(&chp);
  inh.Assign(&base, nullptr);
  inh.Inherit(&other);
  EXPECT_FALSE(inh.GetBold());
  EXPECT_EQ(inh.GetFontName(), u"Courier");
  EXPECT_EQ(inh.GetBorder(), nullptr);

  TQuarnCHPX mrg(&chp);
  mrg.Assign(&base, nullptr);
  mrg.Merge(&other);
  EXPECT_TRUE(mrg.GetBold());
  EXPECT_EQ(mrg.GetAscii(), u"Courier");
  EXPECT_EQ(mrg.GetBorder(), nullptr);
}

TEST(PropList, ItemHelpers) {
  TQuarnCHP chp;
  TQuarnCHPX a(&chp), b(&chp);
  a.SetFontName(u"Arial");
  b.SetFontName(u"Arian");
  EXPECT_FALSE(CmpDocPropChpx(*a.GetAsProp(oqciFontName), *b.GetAsProp(oqciFontName)));
  b.SetFontName(u"Arial");
  EXPECT_TRUE(CmpDocPropChpx(*a.GetAsProp(oqciFontName), *b.GetAsProp(oqciFontName)));

  EXPECT_EQ(ChpxVarType(oqciRevision), oqcitOwnedObject);
  EXPECT_EQ(ChpxVarType(oqcihAnsi), oqcitString);
  EXPECT_EQ(PapxVarType(oqpiNumbering), oqcitObject);
  EXPECT_EQ(PapxVarType(oqpiAutoSpaceAfter), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiWidowControl), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiSnapToGrid), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiPageBreakBefore), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiKeepLines), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiAutoSpaceDE), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiAutoSpaceDN), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiWordWrap), oqcitBoolean);
  EXPECT_EQ(PapxVarType(oqpiWordWrap + 1), oqcitUnknown);

  // Every owned item kind is cloned, tab stops and revisions included: a shared object would
  // be freed twice.
  TQuarnPAP pap;
  TQuarnPAPX p(&pap);
  p.AddTabStops()->Add(36);
  auto* rev = new TQuarnRevisionDataPAPX();
  rev->SetAuthor(u"ann");
  rev->AddPAPX(&pap)->SetIndentLeft(9);
  p.AddRevision(rev);
  for (int32_t id : {int32_t(oqpiTabStops), int32_t(oqpiRevision)}) {
    TQuarnPropItem copy;
    CopyDocPropPapx(*p.GetAsProp(id), copy);
    EXPECT_EQ(copy.Id, id);
    ASSERT_NE(copy.ValOwnedObj, nullptr);
    EXPECT_NE(copy.ValOwnedObj, p.GetAsOwnedObject(id));
    delete copy.ValOwnedObj;
  }
  TQuarnPropItem alignCopy;
  p.SetAlignment(oqptaRight);
  CopyDocPropPapx(*p.GetAsProp(oqpiAlignment), alignCopy);
  EXPECT_EQ(alignCopy.ValInt, oqptaRight);

  TQuarnThemeColor c1, c2;
  c2.Tint = 5;
  EXPECT_FALSE(ThemeColorEqual(c1, c2));
  c2.Tint = 0;
  EXPECT_TRUE(ThemeColorEqual(c1, c2));
}

TEST(PropList, AsTextJoinsTheDebugLines) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp);
  EXPECT_EQ(x.AsText(), u"");
  x.SetBold(true);
  x.SetColor(0xFF0000);
  x.SetSize(10.5);
  EXPECT_EQ(x.AsText(), u"Bold: True, Color: 00FF0000, Size: 10.5");
}

// Random operations against a plain map of the expected values: every operation keeps the list
// sorted, tagged and free of leaks (the sanitizer build checks the frees).
TEST(PropList, RandomOperationsMatchAModelAndKeepTheInvariants) {
  TQuarnCHP chp;
  TQuarnCHPX x(&chp), other(&chp);
  std::map<int32_t, std::string> model;  // id -> value text
  auto text = [](const TQuarnCHPX& l, int32_t id) -> std::string {
    switch (ChpxVarType(id)) {
      case oqcitBoolean:
        return l.GetAsBoolean(id) ? "T" : "F";
      case oqcitInteger:
        return std::to_string(l.GetAsInteger(id));
      case oqcitFloat:
        return std::to_string(l.GetAsFloat(id));
      case oqcitString:
        return S(l.GetAsString(id));
      case oqcitOwnedObject:
        return l.GetAsOwnedObject(id) ? "obj" : "nil";
      default:
        return "?";
    }
  };
  uint32_t seed = 12345;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const int32_t ids[] = {oqciBold, oqciItalic, oqciColor,    oqciUnderline,
                         oqciSize, oqciBorder, oqciFontName, oqciAscii};
  for (int step = 0; step < 3000; ++step) {
    int32_t id = ids[rnd(8)];
    switch (rnd(6)) {
      case 0:  // set
        switch (ChpxVarType(id)) {
          case oqcitBoolean:
            x.SetAsBoolean(id, rnd(2));
            break;
          case oqcitInteger:
            x.SetAsInteger(id, static_cast<int32_t>(rnd(100)));
            break;
          case oqcitFloat:
            x.SetAsFloat(id, rnd(50) / 2.0);
            break;
          case oqcitString:
            x.SetAsString(id, UString(rnd(4), u'a'));
            break;
          default:
            x.SetAsOwnedObject(id, new TQuarnDocPropBorder());
            break;
        }
        model[id] = text(x, id);
        break;
      case 1:
        x.Remove(id);
        model.erase(id);
        break;
      case 2:
        if (ChpxVarType(id) == oqcitBoolean) {
          bool had = model.count(id) > 0;
          x.Toggle(id);
          if (had)
            model.erase(id);
          else
            model[id] = "T";
        }
        break;
      case 3: {  // copy into the other list and back
        other.Assign(&x, nullptr);
        x.Clear();
        x.Assign(&other, nullptr);
        break;
      }
      case 4: {  // merge a small list in; owned objects are left out
        TQuarnCHPX m(&chp);
        m.SetSize(7);
        m.AddBorder();
        x.Merge(&m);
        model[oqciSize] = text(x, oqciSize);
        break;
      }
      default: {
        TQuarnCHPX inh(&chp);
        inh.SetFontName(u"zz");
        x.Inherit(&inh);
        for (int32_t sid : {int32_t(oqciFontName), int32_t(oqcihAnsi), int32_t(oqciAscii)})
          if (!model.count(sid)) model[sid] = "zz";
        break;
      }
    }
    x.CheckInvariants();
    ASSERT_EQ(x.Count(), static_cast<int32_t>(model.size())) << "step " << step;
    for (auto& [mid, value] : model) ASSERT_EQ(text(x, mid), value) << "step " << step << " id " << mid;
  }
}
