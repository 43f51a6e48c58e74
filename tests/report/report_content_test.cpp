// One band record copied into the result: field values, masks, errors, line breaks, band
// arguments, hyperlinks, image-list and blob pictures, barcodes read back by an independent
// decoder, aggregates, and the report functions.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include "base/format_settings.h"
#include "layout/test_gdi.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "os/image/codecs.h"
#include "report/data/image_list.h"
#include "report/data/mem_data_set.h"
#include "report_test_support.h"
#include "support/docx_package.h"

namespace quarn {
namespace {

using reporttest::Builder;

struct Orders {
  TQuarnMemDataSet Data{u"Orders"};
  Orders() {
    Data.FieldDefs().Add(u"Name", ftString, 40);
    Data.FieldDefs().Add(u"Amount", ftFloat);
    Data.FieldDefs().Add(u"Paid", ftBoolean);
    Data.FieldDefs().Add(u"Pic", ftBlob);
    Data.FieldDefs().Add(u"Idx", ftInteger);
    Data.CreateDataSet();
  }
  void Add(const UString& AName, double AAmount, const std::string& APic = "", int64_t AIdx = 0) {
    Data.AppendRecord({TQuarnValue::Text(AName), TQuarnValue::Float(AAmount), TQuarnValue::Bool(AAmount > 10),
                       APic.empty() ? TQuarnValue::Null() : TQuarnValue::Bytes(APic),
                       TQuarnValue::Int(AIdx)});
  }
};

// A report over Orders with one band whose paragraph holds AContent; the first record current.
struct OneBand {
  Builder B;
  Orders O;
  TQuarnReportBand* Band = nullptr;
  explicit OneBand(const std::vector<UString>& AContent, const UString& ALines = u"-band\nname: B") {
    O.Add(u"Ada", 1.0 / 3);
    B.Report.SetDataSet(&O.Data);
    B.BandPara(ALines + u"\ndataset: Orders", AContent);
    B.Report.CreateTemplate();
    Band = B.BandAt(0);
    O.Data.First();
  }
  std::vector<std::string> Copy() {
    B.Report.CopyBandRecord(Band);
    return B.Output();
  }
};

TEST(ReportContent, FieldValuesMasksAndErrors) {
  struct Case {
    const char16_t* Field;
    const char* Text;
  };
  const Case cases[] = {
      {u"{Name}", "Ada"},
      {u"{=1/3}", "0.33"},
      {u"{=1/3 \\* mask: 0.000}", "0.333"},
      {u"{Amount \\* mask: 0.0}", "0.3"},
      {u"{=1/0}", "[???]"},
      {u"{=Paid}", "FALSE"},
      {u"{=\"a\"&Name}", "aAda"},
      {u"{=\u201Cx\u201D&Name}", "xAda"},  // typographic quotes from a word processor
      {u"{Unknown.X}", "[Null]"},
  };
  for (const Case& c : cases) {
    OneBand t({u"<", c.Field, u">"});
    EXPECT_EQ(t.Copy(), std::vector<std::string>{std::string("<") + c.Text + ">"}) << S(c.Field);
  }
}

TEST(ReportContent, SmartQuotesCompileInEveryReportFormula) {
  OneBand t({u"{Name \\* bold: Name=\u201CAda\u201D \\* onbefore: \u201Cz\u201D}"},
            u"-band\nname: B\nexpression: Name=\u201CAda\u201D\ncondition: \u201Cc\u201D&Name\nonafterprint: "
            u"\u201Cp\u201D");
  EXPECT_EQ(t.B.Errors().ErrorCount(), 0);
  EXPECT_EQ(t.Band->Expression(), u"Name=\"Ada\"");
  t.B.Report.SetCurrBandDS(&t.O.Data);
  EXPECT_TRUE(t.Band->ExpressionFormula()->Evaluate().vBool());
  EXPECT_EQ(t.Band->ConditionFormula()->Evaluate().vStr, u"cAda");
  EXPECT_EQ(t.Band->AfterPrint().Items(0)->Evaluate().vStr, u"p");
  t.Copy();
  TQuarnCharRun* out = t.B.Report.Doc()->Paras()->Items(0)->AsPara()->CRFirst();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->GetValidCHPX()->GetBold());
}

TEST(ReportContent, FormulasThatDoNotCompileRefuseTheTemplate) {
  OneBand t({u"{=1+ \\* size: (}"}, u"-band\nname: B\nexpression: \"open");
  EXPECT_GE(t.B.Errors().ErrorCount(), 3);
  // Each is the engine's own error, recorded in the result's error manager.
  for (const std::string& m : t.B.Messages()) EXPECT_EQ(m.substr(0, 2), "40") << m;

  // A name and a number with a space between them are no intersection of references. The text
  // says what the number means, in which formula and in which band.
  OneBand h({u"{Name \\* bold: Heading 1}"});
  EXPECT_EQ(h.B.Messages(),
            std::vector<std::string>{
                "4018: Error 4018: a list separator stands where no function takes a list (operands "
                "that are no references) in formula \"Heading 1\" (band \"B\")"});
}

TEST(ReportContent, LineBreaksInAValueSplitTheParagraph) {
  struct Case {
    const char16_t* Value;
    std::vector<std::string> Paras;
  };
  const Case cases[] = {
      {u"a\r\nb", {"<a", "b>x"}},       {u"a\n\rb", {"<a", "b>x"}},
      {u"a\n\nb", {"<a", "b>x"}},  // two equal characters are one break
      {u"a\r\r\rb", {"<a", "", "b>x"}}, {u"a\r\n", {"<a>x"}},
      {u"\nb", {"<", "b>x"}},
  };
  for (const Case& c : cases) {
    Builder b;
    TQuarnMemDataSet ds(u"T");
    ds.FieldDefs().Add(u"S", ftMemo);
    ds.CreateDataSet();
    ds.AppendRecord({TQuarnValue::Text(c.Value)});
    b.Report.SetDataSet(&ds);
    TQuarnLogPara* p = b.BandPara(u"-band\ndataset: T", {u"<", u"{S}", u">", u"x"});
    p->PAPX()->SetColor(0x123456);
    b.Report.CreateTemplate();
    ds.First();
    b.Report.CopyBandRecord(b.BandAt(0));
    EXPECT_EQ(b.Output(), c.Paras) << S(c.Value);
    TQuarnLogParas* out = b.Report.Doc()->Paras();
    for (int32_t i = 0; i < out->Count(); ++i)
      EXPECT_EQ(out->Items(i)->AsPara()->PAPX()->GetColor(),
                0x123456u);  // the new paragraphs keep the properties
  }
}

TEST(ReportContent, BandArgumentsAndHyperlinksFromExecuteBand) {
  Builder b;
  b.BandPara(u"-band\nname: Caller", {u"{=executeband(\"Sub\", \"http://example.org/a\")}"});
  b.BandPara(u"-band\nname: Sub\ntype: subreport",
             {u"[", u"{#1}", u"|", u"{#2}", u"|", u"{#3}", u"] ", u"{=LOWER(\"LINK\") \\* hyperlink: #0}",
              u" ", u"{=LOWER(\"PLAIN\") \\* hyperlink: #7}"});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  b.Report.CopyBandRecord(b.BandAt(0));
  const std::vector<std::string> out = b.Output();
  ASSERT_EQ(out.size(), 2u);
  // The caller's paragraph was appended before its field printed the band.
  EXPECT_EQ(out[0], "TRUE");
  EXPECT_EQ(out[1], "[http://example.org/a|Sub|] link plain");
  TQuarnLogPara* sub = b.Report.Doc()->Paras()->Items(1)->AsPara();
  int32_t links = 0;
  for (int32_t i = 0; i < sub->Count(); ++i)
    if (sub->GetItems(i)->Type_() == acrtHyperlink) {
      ++links;
      auto* h = static_cast<TQuarnCharRunHyperlink*>(sub->GetItems(i));
      EXPECT_EQ(h->Hyperlink()->Address(), u"http://example.org/a");
      EXPECT_EQ(h->Text(), u"link");
    }
  EXPECT_EQ(links, 1);
  EXPECT_EQ(b.BandAt(1)->Parameters().ArgCount(), 0);  // cleared after printing
}

TEST(ReportContent, ExecuteBandMessages) {
  OneBand t({u"{=executeband(\"Nowhere\")}", u"{=executeband()}"});
  EXPECT_EQ(t.Copy(), std::vector<std::string>{"TRUE0.00"});
  EXPECT_EQ(t.B.Messages(), (std::vector<std::string>{
                                "3519: Unknown band \"Nowhere\" in formula \"executeband(\"Nowhere\")\"",
                                "3520: Missing argument in formula \"executeband\"",
                                "3516: Unknown name \"executeband\" in Formula \"executeband()\""}));
}

TEST(ReportContent, UnknownNamesAreReportedOnce) {
  OneBand t({u"{=Nope+1}", u"{=nope*2}"});
  t.O.Add(u"Bob", 2);
  t.Copy();
  t.O.Data.Next();
  EXPECT_EQ(t.Copy(), (std::vector<std::string>{"1.000.00", "1.000.00"}));
  EXPECT_EQ(t.B.Messages(), std::vector<std::string>{"3516: Unknown name \"Nope\" in Formula \"Nope+1\""});
}

TEST(ReportContent, ReportFunctions) {
  OneBand u({u"{=rgb(255, 128, 0) \\* mask: 0}", u"|", u"{=rgb(300) \\* mask: 0}", u"|",
             u"{=rgb() \\* mask: 0}", u"|", u"{=rgb(1,2,3,4) \\* mask: 0}", u"|",
             u"{=rgb(0,-5, 2.5) \\* mask: 0}", u"|", u"{=line() \\* mask: 0}", u"|",
             u"{=page() \\* mask: 0}"});
  u.Band->SetCurrLine(4);
  u.B.Report.SetCurrBand(u.Band);
  u.B.Report.Data().SetCurrPage(7);
  EXPECT_EQ(u.Copy(), std::vector<std::string>{"16744448|16711680|0|131844|2|4|7"});
}

TEST(ReportContent, PagesArePostProcessed) {
  OneBand t({u"{=\"Page \"&page()&\" of \"&pages()}"});
  t.Copy();
  t.B.Report.Data().SetCurrPage(12);
  EXPECT_EQ(t.B.Output(), std::vector<std::string>{"Page 1 of %%pages%%"});
  t.B.Report.DoPostProcess();
  EXPECT_EQ(t.B.Output(), std::vector<std::string>{"Page 1 of 12"});
  EXPECT_TRUE(t.B.Report.FmlaManager().PostProcess().empty());
}

TEST(ReportContent, MakeBookmarkNamesAndPlacesBookmarks) {
  OneBand t({u"{=makebookmark()}", u" ", u"{=makebookmark()}"});
  t.B.Report.Doc()->Paras()->AppendPara()->AppendBookmark(u"Bmk2");  // a name the result has
  t.Copy();
  EXPECT_EQ(t.B.Output().back(), "Bmk1 Bmk3");
  TQuarnBookmarks* bm = t.B.Report.Doc()->Bookmarks();
  ASSERT_NE(bm->Find(u"Bmk3"), nullptr);
  // Before any output paragraph (after Clear) the name comes back without a bookmark.
  t.B.Report.Clear();
  TXLSUserFuncData data;
  t.B.Report.FmlaUserFunction(u"makebookmark", data);
  EXPECT_EQ(data.Result().vStr, u"Bmk1");
  EXPECT_EQ(t.B.Report.Doc()->Bookmarks()->Count(), 0);
}

TEST(ReportContent, CharacterPropertyFormulas) {
  struct Case {
    const char16_t* Switch;
    std::function<void(const TQuarnCHPX*)> Check;
    const char* Message;
  };
  const Case cases[] = {
      {u"underline: TRUE", [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetUnderline(), oqcuSingle); }, ""},
      // A switch value loses one pair of enclosing quotes; a text may also be built by a function.
      {u"underline: LOWER(\"wavyheavy\")",
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetUnderline(), oqcuWavyHeavy); }, ""},
      {u"underline: LOWER(\"zigzag\")", [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetUnderline(), oqcuNone); },
       "3514: Unknown field parameter value \"Underline/zigzag\""},
      {u"subsuperscript: LOWER(\"middle\")", [](const TQuarnCHPX*) {},
       "3514: Unknown field parameter value \"SubSuperscript/middle\""},
      {u"subsuperscript: UPPER(\"super\")",
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetSubSuperscript(), oqcssSuperscript); }, ""},
      {u"size: 250", [](const TQuarnCHPX* c) { EXPECT_NE(c->GetSize(), 250); }, ""},
      {u"size: 14.5", [](const TQuarnCHPX* c) { EXPECT_DOUBLE_EQ(c->GetSize(), 14.5); }, ""},
      {u"color: rgb(255,0,0)", [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetColor(), 0xFF0000u); }, ""},
      {u"color: TRIM(\"Navy\")", [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetColor(), 0x000080u); }, ""},
      {u"fillcolor: TRIM(\"nosuchcolour\")", [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetFillColor(), 0u); },
       ""},
      {u"italic: 1=1", [](const TQuarnCHPX* c) { EXPECT_TRUE(c->GetItalic()); }, ""},
      {u"fontname: TRIM(\"Courier\")", [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetFontName(), u"Courier"); },
       ""},
      {u"style: TRIM(\"Heading 1\")", [](const TQuarnCHPX*) {}, ""},
      // A quote escaped inside the value's quotes stays, so the formula is a text constant.
      {u"underline: \"\\\"wavyheavy\\\"\"",
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetUnderline(), oqcuWavyHeavy); }, ""},
  };
  for (const Case& c : cases) {
    OneBand t({UString(u"{Name \\* ") + c.Switch + u"}"});
    t.Copy();
    TQuarnCharRun* run = t.B.Report.Doc()->Paras()->Items(0)->AsPara()->CRFirst();
    ASSERT_NE(run, nullptr) << S(c.Switch);
    EXPECT_EQ(run->Text(), u"Ada");
    c.Check(run->GetValidCHPX());
    const std::vector<std::string> m = t.B.Messages();
    EXPECT_EQ(m, *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{})
        << S(c.Switch);
  }
}

TEST(ReportContent, MaskColourColoursTheText) {
  Builder b;
  Orders o;
  o.Add(u"Neg", -5);
  b.Report.SetDataSet(&o.Data);
  b.BandPara(u"-band\ndataset: Orders", {u"{Amount \\* mask: 0.0;[Red]-0.0}"});
  b.Report.CreateTemplate();
  o.Data.First();
  b.Report.CopyBandRecord(b.BandAt(0));
  TQuarnCharRun* run = b.Report.Doc()->Paras()->Items(0)->AsPara()->CRFirst();
  EXPECT_EQ(run->Text(), u"-5.0");
  EXPECT_EQ(run->GetValidCHPX()->GetColor(), 0xFF0000u);
}

TEST(ReportContent, AggregatesByNameAndTheirReset) {
  Orders o;
  o.Add(u"a", 2);
  o.Add(u"b", 5);
  o.Add(u"c", 11);
  Builder c;
  c.Report.SetDataSet(&o.Data);
  c.BandPara(u"-band\nname: Lines\ndataset: Orders", {u"{Amount}"});
  std::vector<UString> totals;
  for (const char16_t* agg : {u"Sum", u"SUM", u"ums", u"min", u"max", u"count", u"average", u"total"}) {
    if (!totals.empty()) totals.push_back(u"|");
    totals.push_back(UString(u"{=Lines.Amount|") + agg + u" \\* mask: 0}");
  }
  c.BandPara(u"-band\nname: Total", totals);
  c.Report.CreateTemplate();
  TQuarnReportBand* lines = c.BandAt(0);
  TQuarnReportBand* total = c.BandAt(1);
  for (o.Data.First(); !o.Data.Eof(); o.Data.Next()) c.Report.CopyBandRecord(lines);
  c.Report.CopyBandRecord(total);
  EXPECT_EQ(c.Output().back(), "18|18|18|2|11|3|6|0");
  EXPECT_EQ(c.Messages(), std::vector<std::string>{
                              "3516: Unknown name \"Lines.Amount|total\" in Formula \"Lines.Amount|total\""});
  // What was read resets after the record: the next group starts from nothing.
  c.Report.ResetUsedAggregates();
  EXPECT_EQ(lines->Items(0)->Agg().Count(), 0);
  o.Data.First();
  c.Report.CopyBandRecord(lines);
  c.Report.CopyBandRecord(total);
  EXPECT_EQ(c.Output().back(), "2|2|2|2|2|1|2|0");
}

class ThreeImages : public TQuarnImageList {
 public:
  int32_t Count() const override { return 3; }
  bool GetBitmap(int32_t AIndex, TStream& AStream, int32_t& AWidth, int32_t& AHeight) override {
    os::TPixelBuffer px(4 + AIndex, 2);
    std::string bmp, error;
    if (!os::EncodeImage(os::ifBMP, px, bmp, error)) return false;
    AStream.WriteBuffer(bmp.data(), static_cast<int64_t>(bmp.size()));
    AWidth = px.Width();
    AHeight = px.Height();
    return true;
  }
};

TEST(ReportContent, ImageListPictures) {
  Builder b;
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"I", ftInteger);
  ds.CreateDataSet();
  for (int64_t v : {1, 3, -1, 1}) ds.AppendRecord({TQuarnValue::Int(v)});
  ThreeImages images;
  b.Report.SetImageList(&images);
  b.BandPara(u"-band\nuserdataset: U", {u"{U.I \\* fieldtype: imageindex}"});
  b.Report.CreateTemplate();
  // Read the values through the user data set the band declared.
  TQuarnMemDataSet* u = b.Report.UserDataSets().Items(0);
  for (int64_t v : {1, 3, -1, 1}) u->AppendRecord({TQuarnValue::Int(v)});
  u->First();
  std::vector<std::string> texts;
  for (; !u->Eof(); u->Next()) b.Report.CopyBandRecord(b.BandAt(0));
  const std::vector<std::string> out = b.Output();
  EXPECT_EQ(out, (std::vector<std::string>{"", "<<Image>>", "<<Image>>", ""}));
  TQuarnPictures* store = b.Report.Doc()->Pictures();
  ASSERT_NE(store->FindByIdName(u"ReportImage1"), nullptr);
  EXPECT_EQ(store->Count(), 1);  // the second use of image 1 reuses the picture
  TQuarnLogPara* first = b.Report.Doc()->Paras()->Items(0)->AsPara();
  auto* g = dynamic_cast<TQuarnCharRunGraphic*>(first->CRFirst());
  ASSERT_NE(g, nullptr);
  EXPECT_DOUBLE_EQ(g->Graphic()->Width(), 5 / 96.0 * 72);
}

TEST(ReportContent, BlobPicturesKeepTheirBytes) {
  std::string png, error;
  ASSERT_TRUE(os::EncodeImage(os::ifPNG, os::TPixelBuffer(3, 2), png, error)) << error;
  struct Case {
    std::string Blob;
    bool Picture;
  };
  const Case cases[] = {{png, true}, {"not a picture at all", false}, {png.substr(0, 20), false}};
  for (const Case& c : cases) {
    Builder b;
    Orders o;
    o.Add(u"p", 1, c.Blob);
    b.Report.SetDataSet(&o.Data);
    b.BandPara(u"-band\ndataset: Orders", {u"<", u"{Pic}", u">"});
    b.Report.CreateTemplate();
    o.Data.First();
    b.Report.CopyBandRecord(b.BandAt(0));
    TQuarnPictures* store = b.Report.Doc()->Pictures();
    ASSERT_EQ(store->Count(), c.Picture ? 1 : 0);
    if (!c.Picture) continue;
    TQuarnPicture* pic = store->Items(0);
    const std::string kept(reinterpret_cast<const char*>(pic->OrigData().Memory()),
                           static_cast<size_t>(pic->OrigData().Size()));
    EXPECT_EQ(kept, c.Blob);
  }
}

std::string DecodeBarcode(TQuarnGraphicBarcode* ABarcode) {
  TQuarnGDITest g(96);
  g.SetSize(400, 120);
  g.SetPaintColor(0xFFFFFF);
  g.Rectangle(0, 0, 399, 119);
  g.DrawBarcode(40, 10, 320, 100, ABarcode);
  std::vector<uint8_t> lum(400 * 120);
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 400; ++x)
      lum[static_cast<size_t>(y * 400 + x)] = (g.Pixel(x, y) & 0xFF) > 127 ? 255 : 0;
  ZXing::DecodeHints hints;
  auto r = ZXing::ReadBarcode(ZXing::ImageView(lum.data(), 400, 120, ZXing::ImageFormat::Lum), hints);
  return r.isValid() ? r.text() : "<unreadable>";
}

TEST(ReportContent, BarcodesFromDataReadBack) {
  Builder b;
  TQuarnMemDataSet ds(u"Items");
  ds.FieldDefs().Add(u"Code", ftString, 40);
  ds.CreateDataSet();
  ds.AppendRecord({TQuarnValue::Text(u"QUARN-42")});
  ds.AppendRecord({TQuarnValue::Text(u"")});
  b.Report.SetDataSet(&ds);
  TQuarnLogPara* p = b.Para(u"code: ");
  b.Box(p, true, {u"-barcode", u"type: Code128B", u"field: Code", u"fontsize: 8"});
  TQuarnLogPara* q = b.Para(u"anchored");
  b.Box(q, false, {u"-barcode", u"type: Code93", u"field: Items.Code"});
  b.Band(p, q, u"-band\ndataset: Items");
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  ds.First();
  b.Report.CopyBandRecord(b.BandAt(0));
  ds.Next();
  b.Report.CopyBandRecord(b.BandAt(0));
  std::vector<TQuarnGraphicBarcode*> codes;
  TQuarnLogParas* out = b.Report.Doc()->Paras();
  for (int32_t i = 0; i < out->Count(); ++i) {
    TQuarnLogPara* para = out->Items(i)->AsPara();
    for (int32_t r = 0; r < para->Count(); ++r)
      if (auto* g = dynamic_cast<TQuarnCharRunGraphic*>(para->GetItems(r)))
        if (auto* bc = dynamic_cast<TQuarnGraphicBarcode*>(g->Graphic())) codes.push_back(bc);
    // The boxes themselves are not copied.
    if (para->Graphics()) {
      EXPECT_EQ(para->Graphics()->Count(), 0);
    }
  }
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(DecodeBarcode(codes[0]), "QUARN-42");
  EXPECT_DOUBLE_EQ(codes[0]->Fontsize(), 8);
  EXPECT_EQ(DecodeBarcode(codes[1]), "QUARN-42");
  EXPECT_EQ(codes[2]->Text(), u"12345678");  // an empty text keeps the default
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(ReportContent, GroupValuesChangeByKindAndValueIgnoringCase) {
  Builder b;
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"Country", ftString, 10);
  ds.CreateDataSet();
  for (const char16_t* c : {u"DE", u"de", u"FR", u"FR"}) ds.AppendRecord({TQuarnValue::Text(c)});
  b.Report.SetDataSet(&ds);
  b.BandPara(u"-band\nname: G\ntype: groupheader\ncondition: Country", {u"g"});
  b.BandPara(u"-band\nname: D\ndataset: T", {u"d"});
  b.Report.CreateTemplate();
  TQuarnReportFormula* cond = b.BandAt(0)->ConditionFormula();
  std::vector<bool> changes;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    cond->Evaluate();
    changes.push_back(cond->ResChanged());
  }
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));  // the first always counts
}

TEST(ReportContent, ColoursRotateAndHeaderParagraphsPrintOnce) {
  Builder b;
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"N", ftInteger);
  ds.CreateDataSet();
  for (int64_t i = 1; i <= 3; ++i) ds.AppendRecord({TQuarnValue::Int(i)});
  b.Report.SetDataSet(&ds);
  TQuarnLogPara* head = b.Para(u"Header");
  TQuarnLogPara* body = b.Para();
  Builder::Content(body, {u"n=", u"{N}"});
  b.Band(head, body, u"-band\ndataset: T\nheaderparagraphs: 1\ncolors: +(255,0,0)");
  b.Report.CreateTemplate();
  TQuarnReportBand* band = b.BandAt(0);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    b.Report.CopyBandRecord(band, true);
    band->SetLoopCount(band->LoopCount() + 1);
  }
  EXPECT_EQ(b.Output(), (std::vector<std::string>{"Header", "n=1", "n=2", "n=3"}));
  TQuarnLogParas* out = b.Report.Doc()->Paras();
  // None, red, none: the second record alone is shaded (and the third does not inherit it).
  EXPECT_NE(out->Items(1)->AsPara()->PAPX()->GetColor(), 0xFF0000u);
  EXPECT_EQ(out->Items(2)->AsPara()->PAPX()->GetColor(), 0xFF0000u);
  EXPECT_NE(out->Items(3)->AsPara()->PAPX()->GetColor(), 0xFF0000u);
}

TEST(ReportContent, PageStatesStack) {
  TQuarnReportDataStack stack;
  TQuarnReportData a, b;
  stack.Push(&a);
  stack.Push(&b);
  EXPECT_EQ(stack.TOS(), &b);
  stack.Pop();
  EXPECT_EQ(stack.TOS(), &a);
  stack.Pop();
  EXPECT_THROW(stack.Pop(), Exception);
  // A sub-pages band has a page state of its own, which executeband makes current meanwhile.
  Builder r;
  r.BandPara(u"-band\nname: Caller", {u"{=executeband(\"Sub\") \\* mask: 0}", u"{=page() \\* mask: 0}"});
  r.BandPara(u"-band\nname: Sub\ntype: subpages", {u"{=page() \\* mask: 0}"});
  r.Report.CreateTemplate();
  TQuarnReportBand* sub = r.Report.SubPages().Items(0);
  sub->Data()->SetCurrPage(9);
  r.Report.Data().SetCurrPage(2);
  r.Report.CopyBandRecord(r.BandAt(0));
  EXPECT_EQ(r.Output(), std::vector<std::string>{"TRUE2"});
  ASSERT_EQ(sub->Paras()->Count(), 1);
  EXPECT_EQ(sub->Paras()->Items(0)->GetPlainText(), u"9");
  EXPECT_EQ(r.Report.DataStack().Count(), 1);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(ReportContent, AnAggregateOfABandNamedLikeItsDataSet) {
  Orders o;
  o.Add(u"a", 2);
  o.Add(u"b", 5);
  Builder b;
  b.Report.SetDataSet(&o.Data);
  b.BandPara(u"-band\nname: Orders\ndataset: Orders", {u"{Amount}"});
  b.BandPara(u"-band\nname: Total",
             {u"{=Orders.Amount|sum \\* mask: 0}", u"/", u"{=Orders.Amount \\* mask: 0}"});
  b.Report.CreateTemplate();
  for (o.Data.First(); !o.Data.Eof(); o.Data.Next()) b.Report.CopyBandRecord(b.BandAt(0));
  b.Report.CopyBandRecord(b.BandAt(1));
  // The sum of the band's field, and without an aggregate part the data set's current value.
  EXPECT_EQ(b.Output().back(), "7/5");
}

}  // namespace
}  // namespace quarn
