// The document: numbering, pages and the page tree, paper sizes, the information dictionary,
// the catalog's layout, mode and viewer preferences, and the XObject registry.
#include <gtest/gtest.h>

#include <chrono>

#include "support/cpu_clock.h"
#include "pdf/pdf_document.h"
#include "pdf_test_util.h"

namespace quarn {
namespace {

// Returns the text an object writes as its own value. An object with a number yields its body
// here, not a reference such as "4 0 R", so the tests can compare a whole dictionary as one
// string, including the order of its entries.
std::string Serialised(TPdfObject* o) {
  return pdftest::Written([&](TPdfWrite& w) { o->InternalWriteTo(w); });
}

// E has to be named by the caller, while F is deduced from the lambda. The whole message is
// compared, not a part of it. An exception of another type is not caught here and fails the test
// through the framework. A missing exception is a non-fatal failure, so the checks after it still
// run.
template <class E, class F>
void ExpectMessage(F f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.what(), message);
  }
}

// Numbers are handed out in order of creation: catalog 1, information dictionary 2, page tree 3,
// then 4 for the first page and 5 for its content stream. The literal "3 0 R" and "5 0 R" below,
// and the "4 0 R" in the open action test, depend on this order.
TEST(PdfDocument, ObjectNumbersOfANewDocument) {
  TPdfDocument doc;
  EXPECT_EQ(doc.Root()->Data()->ObjectNumber(), 1);
  EXPECT_EQ(doc.Info()->Data()->ObjectNumber(), 2);
  EXPECT_EQ(doc.CurrentPages()->ObjectNumber(), 3);
  TPdfPage* page = doc.AddPage();
  EXPECT_EQ(page->ObjectNumber(), 4);
  EXPECT_EQ(doc.Canvas()->Contents()->ObjectNumber(), 5);
  EXPECT_EQ(doc.Canvas()->GetPage(), page);
  EXPECT_EQ(
      Serialised(page),
      "<</MediaBox[0 0 595 842]/Type/Page/Parent 3 0 R/Resources<</Font<<>>/XObject<<>>/ProcSet[/PDF/Text/"
      "ImageC]>>/Contents 5 0 R>>");
  EXPECT_TRUE(page->SaveAtTheEnd());
  EXPECT_EQ(Serialised(doc.Root()->Data()), "<</Type/Catalog/PageLayout/SinglePage/Pages 3 0 R>>");
  EXPECT_EQ(doc.Info()->Producer(), Utf8ToUtf16(PdfProducerText()));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // leaves the rest of the text open.
  EXPECT_EQ(PdfProducerText().rfind("Quarn ", 0), 0u);
  EXPECT_NE(doc.Info()->CreationDate(), 0);

  // With outlines requested, the outline root takes number 2 and pushes the information dictionary
  // and the page tree up by one.
  TPdfDocument withOutlines(true);
  EXPECT_EQ(withOutlines.OutlineRoot()->ObjectNumber(), 2);
  EXPECT_EQ(withOutlines.Info()->Data()->ObjectNumber(), 3);
  EXPECT_EQ(withOutlines.CurrentPages()->ObjectNumber(), 4);
  ExpectMessage<EPdfInvalidOperation>([&] { doc.OutlineRoot(); }, "TPdfDocument.Document is null");
}

TEST(PdfDocument, NewDocDiscardsEverything) {
  TPdfDocument doc;
  doc.AddPage();
  doc.AddPage();
  doc.SetDefaultPaperSize(psLetter);
  doc.NewDoc();
  EXPECT_TRUE(doc.RawPages().empty());
  // Objects 1 to 3 of an empty document, plus entry 0, which a PDF cross-reference table reserves
  // as the head of its free list.
  EXPECT_EQ(doc.Xref()->ItemCount(), 4);
  // Page() reports a missing page as null, whereas GetPage() throws, so code that may run before
  // the first AddPage has to choose between them.
  EXPECT_EQ(doc.Canvas()->Page(), nullptr);
  ExpectMessage<EPdfInvalidOperation>([&] { doc.Canvas()->GetPage(); }, "GetPage");
  EXPECT_EQ(doc.AddPage()->PageWidth(), 612);  // options survive
}

TEST(PdfDocument, PageSizesFollowTheDefaults) {
  TPdfDocument doc;
  EXPECT_EQ(Serialised(doc.AddPage()->PdfArrayByName("MediaBox")), "[0 0 595 842]");
  doc.SetDefaultPaperSize(psLetter);
  EXPECT_EQ(Serialised(doc.AddPage()->PdfArrayByName("MediaBox")), "[0 0 612 792]");
  doc.SetDefaultPageLandscape(true);
  EXPECT_TRUE(doc.DefaultPageLandscape());
  EXPECT_EQ(Serialised(doc.AddPage()->PdfArrayByName("MediaBox")), "[0 0 792 612]");
  EXPECT_EQ(doc.DefaultPaperSize(), psLetter);
  // Setting one dimension by hand turns the named size into psUserDefined. Selecting psUserDefined
  // afterwards keeps the current dimensions, hence the width is still 500.
  doc.SetDefaultPageWidth(500);
  EXPECT_EQ(doc.DefaultPaperSize(), psUserDefined);
  doc.SetDefaultPaperSize(psUserDefined);
  EXPECT_EQ(doc.DefaultPageWidth(), 500u);

  struct {
    TPDFPaperSize size;
    uint32_t w, h;
  } table[] = {{psA4, 595, 842},   {psA5, 419, 595},   {psA3, 842, 1190},    {psA2, 1190, 1683},
               {psA1, 1683, 2382}, {psA0, 2382, 3369}, {psLetter, 612, 792}, {psLegal, 612, 1008}};
  // Selecting a named size gives its portrait dimensions, although landscape was switched on
  // earlier in this test.
  for (const auto& c : table) {
    doc.SetDefaultPaperSize(c.size);
    EXPECT_EQ(doc.DefaultPageWidth(), c.w);
    EXPECT_EQ(doc.DefaultPageHeight(), c.h);
  }

  // The last size in the table was psLegal, so the page starts as 612 x 1008 and landscape swaps
  // it to 1008 x 612. Setting the width then changes only that one number of the MediaBox and
  // leaves the height at 612.
  TPdfPage* page = doc.AddPage();
  page->SetPageLandscape(true);
  EXPECT_EQ(page->PageWidth(), 1008);
  EXPECT_EQ(page->PageHeight(), 612);
  page->SetPageWidth(100);
  EXPECT_EQ(Serialised(page->PdfArrayByName("MediaBox")), "[0 0 100 612]");
  // A page made without a document gets no MediaBox, and its width then reads as 0 instead of
  // raising an error.
  TPdfPage form(nullptr);
  EXPECT_EQ(form.ValueByName("MediaBox"), nullptr);
  EXPECT_EQ(form.PageWidth(), 0);
}

// The tree is root = {a, page}, a = {b, page}, b = {page, page}. Count covers the pages of the
// whole subtree, so b has 2, a has 2 + 1 = 3 and root has 3 + 1 = 4. Adding a page must therefore
// update the current node and its ancestors too.
TEST(PdfDocument, NestedPageTreeCountsLeafPages) {
  TPdfDocument doc;
  TPdfDictionary* root = doc.CurrentPages();
  TPdfDictionary* a = doc.CreatePages(root);
  TPdfDictionary* b = doc.CreatePages(a);
  doc.AddPage();  // in the root
  doc.SetCurrentPages(b);
  doc.AddPage();
  doc.AddPage();
  doc.SetCurrentPages(a);
  doc.AddPage();
  EXPECT_EQ(root->PdfNumberByName("Count")->Value(), 4);
  EXPECT_EQ(a->PdfNumberByName("Count")->Value(), 3);
  EXPECT_EQ(b->PdfNumberByName("Count")->Value(), 2);
  EXPECT_EQ(a->PdfDictionaryByName("Parent"), root);
  // Kids lists direct children only, so its length differs from Count.
  EXPECT_EQ(root->PdfArrayByName("Kids")->ItemCount(), 2);  // node a and one page
  EXPECT_EQ(doc.Root()->Pages(), root);
  // The catalog is a dictionary but not a page tree node, so it is refused as the current one.
  ExpectMessage<EPdfInvalidValue>([&] { doc.SetCurrentPages(doc.Root()->Data()); }, "SetCurrentPages");

  // The outside check of the page count runs only where qpdf is installed; elsewhere the test
  // passes without it.
  if (pdftest::HaveTool("qpdf")) {
    std::string path = pdftest::WriteTemp("tree.pdf", pdftest::SaveToBytes(doc));
    pdftest::ExpectQpdfCheck(path);
    auto r = pdftest::RunTool("qpdf --show-npages '" + path + "'");
    EXPECT_EQ(Trim(r.Output), "4");
    std::remove(path.c_str());
  }
}

TEST(PdfDocument, NewRootPageTreeAndMissingTree) {
  TPdfDocument doc;
  // A node created without a parent becomes the catalog's page tree, replacing the one the
  // document started with.
  TPdfDictionary* other = doc.CreatePages(nullptr);
  EXPECT_EQ(doc.Root()->Pages(), other);
  doc.Root()->Data()->RemoveItem("Pages");
  ExpectMessage<EPdfInvalidOperation>([&] { doc.Root()->Pages(); }, "GetPages");
  ExpectMessage<EPdfInvalidValue>([&] { doc.Root()->SetPages(doc.Root()->Data()); }, "SetPages");
}

// Pixels become millimetres through the resolution: 2550 / 300 * 25.4 = 215.9, which rounds to
// 216, and 3300 gives 279.4, which rounds to 279. Either orientation matches. A 600 x 600 sheet is
// about 51 mm square and fits no known size, and a resolution of 0 yields psUserDefined.
TEST(PdfDocument, PaperSizeFromPhysicalRoundsToMillimetres) {
  struct {
    int64_t w, h;
    int32_t dpi;
    TPDFPaperSize expected;
  } cases[] = {
      {2550, 3300, 300, psLetter},  // 8.5 x 11 in: 215.9 x 279.4 mm
      {3300, 2550, 300, psLetter},  // landscape
      {2480, 3508, 300, psA4},      // 210 x 297 mm
      {2550, 4200, 300, psLegal},   // 8.5 x 14 in
      {1748, 2480, 300, psA5},      // 148 x 210 mm
      {3508, 4961, 300, psA3},      // 297 x 420 mm
      {600, 600, 300, psUserDefined}, {2550, 3300, 0, psUserDefined},
  };
  for (const auto& c : cases) EXPECT_EQ(PdfPaperSizeFromPhysical(c.w, c.h, c.dpi, c.dpi), c.expected) << c.w;

  int32_t x, y;
  // Without a query there is no printer to ask, so the size is psUserDefined and the resolution
  // falls back to 300.
  SetPdfPrinterQuery(nullptr);
  EXPECT_EQ(CurrentPrinterPaperSize(), psUserDefined);
  CurrentPrinterRes(x, y);
  EXPECT_EQ(x, 300);
  SetPdfPrinterQuery([](TPdfPrinterInfo& info) {
    // 5100 x 6600 pixels at 600 dpi is 8.5 x 11 in, which is Letter.
    info = {5100, 6600, 600, 600};
    return true;
  });
  EXPECT_EQ(CurrentPrinterPaperSize(), psLetter);
  CurrentPrinterRes(x, y);
  EXPECT_EQ(x, 600);
  // An exception from the query must not reach the caller; the result is the same as with no
  // printer.
  SetPdfPrinterQuery([](TPdfPrinterInfo&) -> bool { throw Exception("printer gone"); });
  EXPECT_EQ(CurrentPrinterPaperSize(), psUserDefined);
  CurrentPrinterRes(x, y);
  EXPECT_EQ(y, 300);
  // The query is set through a free function and outlives this test, so it is cleared to keep the
  // throwing one away from later tests.
  SetPdfPrinterQuery(nullptr);
}

TEST(PdfDocument, InfoStringsAndDates) {
  TPdfDocument doc;
  TPdfInfo* info = doc.Info();
  EXPECT_EQ(info->Title(), u"");
  info->SetTitle(u"T\u00EFtle");
  info->SetAuthor(u"A");
  info->SetSubject(u"S");
  info->SetKeywords(u"K");
  info->SetCreator(u"C");
  EXPECT_EQ(info->Title(), u"T\u00EFtle");
  EXPECT_EQ(info->Keywords(), u"K");
  TDateTime when = EncodeDateTime(2023, 7, 1, 12, 30, 15, 0);
  info->SetModDate(when);
  // The date is stored as text, so reading it back goes through a conversion and is compared with
  // a tolerance.
  EXPECT_NEAR(info->ModDate(), when, 1e-8);
  // Text that cannot be read as a date gives 0 rather than an exception.
  info->Data()->AddItemText("ModDate", "garbage");
  EXPECT_EQ(info->ModDate(), 0);
  // A forced modification date is written at save time.
  doc.AddPage();
  // The forced date has to replace the unreadable entry left above.
  std::string pdf = pdftest::SaveToBytes(doc, when);
  EXPECT_NE(pdf.find("/ModDate(" + _DateTimeToPdfDate(when) + ")"), std::string::npos);
}

TEST(PdfDocument, CatalogLayoutAndModes) {
  TPdfDocument doc;
  TPdfCatalog* cat = doc.Root();
  EXPECT_EQ(cat->PageLayout(), plSinglePage);
  cat->SetPageLayout(plTwoColumnRight);
  EXPECT_EQ(cat->PageLayout(), plTwoColumnRight);
  EXPECT_EQ(cat->PageMode(), pmUseNone);
  cat->SetPageMode(pmUseThumbs);
  cat->SetPageMode(pmFullScreen);
  EXPECT_EQ(cat->PageMode(), pmFullScreen);
  // A layout name that is not recognised reads as plSinglePage, the same as in a new document.
  cat->Data()->AddItem("PageLayout", "Bogus");
  EXPECT_EQ(cat->PageLayout(), plSinglePage);
  cat->SetNonFullScreenPageMode(pmUseOutlines);
  EXPECT_EQ(cat->NonFullScreenPageMode(), pmUseOutlines);
  EXPECT_EQ(Serialised(cat->Data()->PdfDictionaryByName("ViewerPreferences")),
            "<</NonFullScreenPageMode/UseOutlines>>");
  // pmFullScreen makes no sense as the mode to use after leaving full screen, so the entry is
  // removed and reads as pmUseNone. The ViewerPreferences dictionary itself stays, now empty.
  cat->SetNonFullScreenPageMode(pmFullScreen);
  EXPECT_EQ(cat->NonFullScreenPageMode(), pmUseNone);
  EXPECT_EQ(Serialised(cat->Data()->PdfDictionaryByName("ViewerPreferences")), "<<>>");
}

TEST(PdfDocument, ViewerPreferences) {
  TPdfDocument doc;
  TPdfCatalog* cat = doc.Root();
  cat->SetViewerPreference({});
  EXPECT_EQ(cat->Data()->ValueByName("ViewerPreferences"), nullptr);  // nothing created for an empty set
  // This one preference writes two entries, PrintScaling and Enforce, and the document's file
  // format is pdf16 afterwards.
  cat->SetViewerPreference({vpEnforcePrintScaling});
  EXPECT_EQ(Serialised(cat->Data()->PdfDictionaryByName("ViewerPreferences")),
            "<</PrintScaling/None/Enforce[/PrintScaling]>>");
  EXPECT_EQ(doc.FileFormat(), pdf16);
  // The new set replaces the old one instead of adding to it, so PrintScaling and Enforce have to
  // disappear.
  cat->SetViewerPreference({vpHideToolbar, vpFitWindow, vpCenterWindow});
  EXPECT_EQ(Serialised(cat->Data()->PdfDictionaryByName("ViewerPreferences")),
            "<</HideToolbar true/FitWindow true/CenterWindow true>>");
  EXPECT_EQ(cat->ViewerPreference(), (TPdfViewerPreferences{vpHideToolbar, vpFitWindow, vpCenterWindow}));
  cat->SetViewerPreference({vpHideMenubar, vpHideWindowUI});
  EXPECT_EQ(cat->ViewerPreference(), (TPdfViewerPreferences{vpHideMenubar, vpHideWindowUI}));
}

TEST(PdfDocument, OpenActionAndOptionalContent) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  // The action is supplied as a function that builds the array. The page is an indirect object, so
  // it is written as the reference 4 0 R, while the name Fit is written in place.
  doc.Root()->SetOpenAction([&] {
    auto* a = new TPdfArray(doc.Xref());
    a->AddItem(page);
    a->AddItem(new TPdfName("Fit"));
    return a;
  });
  std::string pdf = pdftest::SaveToBytes(doc);
  EXPECT_NE(pdf.find("/OpenAction[4 0 R/Fit]"), std::string::npos);

  TPdfDocument oc;
  // Switching optional content on creates the OCProperties skeleton with empty lists and sets the
  // file format to pdf15.
  oc.SetUseOptionalContent(true);
  EXPECT_EQ(oc.FileFormat(), pdf15);
  EXPECT_EQ(Serialised(oc.Root()->Data()->PdfDictionaryByName("OCProperties")),
            "<</D<</BaseState/ON/OFF[]/Order[]/ListMode/AllPages/RBGroups[]>>/OCGs[]>>");
}

// Horizontal scaling is clamped to 10..300 without an error, while the other text settings throw
// when out of range. The rejected values lie just outside the limits.
TEST(PdfDocument, PageTextStateRanges) {
  TPdfDocument doc;
  TPdfPage* p = doc.AddPage();
  p->SetHorizontalScaling(5);
  EXPECT_EQ(p->HorizontalScaling(), 10);
  p->SetHorizontalScaling(1000);
  EXPECT_EQ(p->HorizontalScaling(), 300);
  ExpectMessage<EPdfInvalidValue>([&] { p->SetFontSize(2001); }, "SetFontSize");
  ExpectMessage<EPdfInvalidValue>([&] { p->SetCharSpace(-31); }, "SetCharSpace");
  ExpectMessage<EPdfInvalidValue>([&] { p->SetLeading(301); }, "SetLeading");
  ExpectMessage<EPdfInvalidValue>([&] { p->SetWordSpace(-1); }, "SetWordSpace");
  // Values on the limits must be accepted; an exception here would fail the test.
  p->SetFontSize(2000);
  p->SetCharSpace(-30);
  p->SetLeading(0);
  p->SetWordSpace(0);
  EXPECT_EQ(p->FontSize(), 2000);
}

// Every character 500 units wide, a blank 250.
class TFixedFont : public TPdfFont {
 public:
  TFixedFont() : TPdfFont(nullptr, "Fixed") {}
  // pos counts from 1, hence the subtraction before indexing; a pos of 0 would read out of bounds.
  int32_t GetAnsiCharWidth(std::string_view text, int32_t pos) const override {
    return text[static_cast<size_t>(pos - 1)] == ' ' ? 250 : 500;
  }
};

TEST(PdfDocument, TextWidthAndMeasure) {
  TPdfDocument doc;
  TPdfPage* p = doc.AddPage();
  TFixedFont font;
  p->SetFont(&font);
  p->SetFontSize(10);  // 5 units a character, 2.5 a blank
  EXPECT_DOUBLE_EQ(p->TextWidth("abc"), 15);
  p->SetCharSpace(1);
  p->SetWordSpace(2);
  // (5+1) + (2.5+1+2) + (5+1), minus one character spacing.
  EXPECT_DOUBLE_EQ(p->TextWidth("a b"), 16.5);
  // Scaling applies to the glyph widths but not to the character spacing: 5 becomes 2.5, the
  // spacing stays 1, and the total is 6.
  p->SetHorizontalScaling(50);
  EXPECT_DOUBLE_EQ(p->TextWidth("aa"), (2.5 + 1) * 2 - 1);
  p->SetHorizontalScaling(100);
  p->SetCharSpace(0);
  p->SetWordSpace(0);
  // The result is the position, counted from 1, of the first character that does not fit. "abc" is
  // 15 wide, so a limit of 15 gives 4, one past the end, and 14 gives 3. When not even the first
  // character fits, the result is 0 rather than 1.
  EXPECT_EQ(p->MeasureText("abc", 15), 4);
  EXPECT_EQ(p->MeasureText("abc", 14), 3);
  EXPECT_EQ(p->MeasureText("abc", 4), 0);
  EXPECT_EQ(p->TextWidth(""), 0);
  p->SetFont(nullptr);
  EXPECT_EQ(p->TextWidth("abc"), 0);
}

// Builds the smallest image object the registry accepts, 2 wide and 3 high; the hash lookup below
// relies on that size. Leaving out the subtype gives an object that AddXObject must refuse.
TPdfXObject* NewXObject(TPdfDocument& doc, bool withSubtype = true) {
  auto* x = new TPdfXObject(&doc);
  x->Attributes()->AddItem("Type", "XObject");
  if (withSubtype) x->Attributes()->AddItem("Subtype", "Image");
  x->Attributes()->AddItem("Width", 2);
  x->Attributes()->AddItem("Height", 3);
  return x;
}

TEST(PdfDocument, XObjectRegistry) {
  TPdfDocument doc;
  TPdfXObject* a = NewXObject(doc);
  // Registration returns the index from 0. A second registration of the same object returns -1,
  // whereas a name taken by another object throws.
  EXPECT_EQ(doc.RegisterXObject(a, "Im0"), 0);
  EXPECT_EQ(doc.GetXObject("Im0"), a);
  EXPECT_EQ(doc.GetXObjectIndex("Im0"), 0);
  EXPECT_EQ(doc.GetXObject("Im1"), nullptr);
  EXPECT_EQ(doc.GetXObjectIndex("Im1"), -1);
  EXPECT_EQ(doc.RegisterXObject(a, "Other"), -1);  // already named

  ExpectMessage<EPdfInvalidValue>([&] { doc.RegisterXObject(nullptr, "X"); }, "RegisterXObject: no AObject");
  // This object has no Type entry, which is what makes it fail as an XObject.
  TPdfXObject* notX = new TPdfXObject(&doc);
  ExpectMessage<EPdfInvalidValue>([&] { doc.RegisterXObject(notX, "X"); }, "RegisterXObject: no XObject");
  TPdfXObject* b = NewXObject(doc);
  ExpectMessage<EPdfInvalidValue>([&] { doc.RegisterXObject(b, "Im0"); }, "RegisterXObject: dup name Im0");
  ExpectMessage<EPdfInvalidValue>([&] { doc.AddXObject("Im0", b); }, "AddXObject: dup name Im0");
  TPdfXObject* noSubtype = NewXObject(doc, false);
  ExpectMessage<EPdfInvalidValue>([&] { doc.AddXObject("Im2", noSubtype); },
                                  "AddXObject: invalid TPdfImage Im2");
  ExpectMessage<EPdfInvalidValue>([&] { doc.AddXObject("Im3", nullptr); },
                                  "AddXObject: invalid TPdfImage Im3");
  // The two refused attempts left b unregistered and used up no index, so it now gets 1 and its
  // name is stored in its own dictionary.
  EXPECT_EQ(doc.AddXObject("Im1", b), 1);
  EXPECT_EQ(b->Attributes()->PdfNameByName("Name")->Value(), "Im1");

  // A direct XObject is numbered when registered.
  auto* direct = new TPdfXObject(&doc, true);
  direct->Attributes()->AddItem("Type", "XObject");
  direct->Attributes()->AddItem("Subtype", "Form");
  EXPECT_EQ(doc.AddXObject("Fm0", direct), 2);
  EXPECT_EQ(direct->ObjectType(), otIndirectObject);

  std::array<uint8_t, 16> hash{};
  hash[0] = 7;
  b->SetHash(hash);
  // An image is found again only when hash, width and height agree; swapping 2 and 3 gives an
  // empty name.
  EXPECT_EQ(doc.GetXObjectImageName(hash, 2, 3), "Im1");
  EXPECT_EQ(doc.GetXObjectImageName(hash, 3, 2), "");
  EXPECT_EQ(doc.GetXObjectImageName({}, 2, 3), "");  // a zero hash never matches
}

// Registering many images stays linear: each registration looks its name up in the registry.
TEST(PdfDocument, ManyXObjectsRegisterInLinearTime) {
  const auto start = quarn::test::CpuClock::now();
  TPdfDocument doc;
  constexpr int kCount = 20000;
  // A scan through the earlier names at each registration would cost about 20000 * 19999 / 2, or
  // 200 million comparisons. ASSERT stops at the first wrong index instead of reporting thousands.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(doc.AddXObject("Im" + std::to_string(i), NewXObject(doc)), i);
  EXPECT_EQ(doc.GetXObjectIndex("Im12345"), 12345);
  EXPECT_EQ(doc.GetXObject("Im" + std::to_string(kCount)), nullptr);
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(5));
  // Discarding the document has to empty the name lookup as well, or stale names would still be
  // found.
  doc.NewDoc();
  EXPECT_EQ(doc.GetXObjectIndex("Im0"), -1);
}

TEST(PdfDocument, PdfA1RefusesEncryption) {
  // The third argument asks for PDF/A-1 and the fourth brings the encryption. The conflict is
  // reported by the constructor, so no such document ever exists.
  ExpectMessage<EPdfInvalidOperation>(
      [] { TPdfDocument doc(false, 0, true, TPdfEncryption::New(elRC4_40, u"", u"owner", {})); },
      "PDF/A-1 not allowed when encryption is enabled");
  // PDF/A-1 builds on PDF 1.4 and demands a file identifier, so both are in place right after
  // construction, before anything is saved.
  TPdfDocument a(false, 0, true);
  EXPECT_EQ(a.FileFormat(), pdf14);
  EXPECT_NE(a.Trailer()->Attributes()->ValueByName("ID"), nullptr);
}

}  // namespace
}  // namespace quarn
