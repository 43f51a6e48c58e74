// Link annotations, bookmarks, the outline tree and optional content groups, judged by the
// dictionaries written and by qpdf, pdfinfo and mutool over the saved files.
#include <gtest/gtest.h>

#include "pdf/pdf_annotation.h"
#include "pdf/pdf_document.h"
#include "pdf_test_util.h"

namespace quarn {
namespace {

using pdftest::HaveTool;
using pdftest::RunTool;

// Lets the object write itself through InternalWriteTo into the writer that pdftest::Written
// supplies, so a test compares the dictionary or array text alone, without the frame of a whole
// file. The pointer is dereferenced at once and must not be null.
std::string Serialised(TPdfObject* o) {
  return pdftest::Written([&](TPdfWrite& w) { o->InternalWriteTo(w); });
}

// E has to be named at the call, while F is deduced from the lambda. An exception of another type
// is not caught here; it leaves the helper and gtest reports it against the running test.
template <class E, class F>
void ExpectMessage(F f, const std::string& message) {
  try {
    f();
    // A non-fatal failure, so the checks after this call still run.
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const E& e) {
    // The std::string on the right makes this a comparison of text, not of addresses.
    EXPECT_EQ(e.what(), message);
  }
}

TEST(PdfAnnotation, BorderStyleRules) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  // Without border arguments no /BS entry is written at all. The rectangle's numbers come out in
  // the order given: left, top, right, bottom.
  TPdfDictionary* plain = doc.CreateAnnotation(asLink, PdfRect(10, 20, 30, 5));
  EXPECT_EQ(Serialised(plain), "<</Type/Annot/Subtype/Link/F 4/Rect[10 20 30 5]>>");
  // A width of 0 is a value of its own and is written as /W 0; the dashed style adds /S/D before
  // it.
  TPdfDictionary* dashed = doc.CreateAnnotation(asTextNotes, PdfRect(1, 2, 3, 4), abDashed, 0);
  EXPECT_EQ(Serialised(dashed), "<</Type/Annot/Subtype/Text/F 4/BS<</S/D/W 0>>/Rect[1 2 3 4]>>");
  // A solid border leaves out /S, so the width stands alone in /BS.
  TPdfDictionary* wide = doc.CreateAnnotation(asLink, PdfRect(1, 2, 3, 4), abSolid, 2.5f);
  EXPECT_NE(Serialised(wide).find("/BS<</W 2.5>>"), std::string::npos);
  // The page collects each annotation in its Annots array, so the three calls above must give
  // three items.
  auto* annots = dynamic_cast<TPdfArray*>(page->ValueByName("Annots"));
  ASSERT_NE(annots, nullptr);
  EXPECT_EQ(annots->ItemCount(), 3);

  // A document without a page has nothing to attach to. The first two calls name the document in
  // their message, while CreateDestination reports the page lookup.
  TPdfDocument noPage;
  ExpectMessage<EPdfInvalidOperation>([&] { noPage.CreateAnnotation(asLink, PdfRect(0, 0, 1, 1)); },
                                      "TPdfDocument.Document is null");
  ExpectMessage<EPdfInvalidOperation>([&] { noPage.CreateBookMark(10, "x"); },
                                      "TPdfDocument.Document is null");
  ExpectMessage<EPdfInvalidOperation>([&] { noPage.CreateDestination(); }, "GetPage");
}

// A link may name a bookmark that does not exist yet. It stays without /Dest until CreateBookMark
// is called with that name, which then completes the links waiting for it.
TEST(PdfAnnotation, LinksWaitForTheirBookmark) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  TPdfDictionary* a = doc.CreateLink(PdfRect(0, 10, 10, 0), "Target");
  // A second link to the same name shows that one bookmark completes more than the first link
  // waiting.
  TPdfDictionary* b = doc.CreateLink(PdfRect(0, 20, 10, 10), "Target");
  TPdfDictionary* never = doc.CreateLink(PdfRect(0, 30, 10, 20), "Nowhere");
  EXPECT_EQ(a->ValueByName("Dest"), nullptr);
  // The top is rounded to the nearest whole number here: 700.6 becomes 701. Outline entries treat
  // their top differently, see OutlineCounts.
  doc.CreateBookMark(700.6, "Target");
  std::string dest = "[" + std::to_string(page->ObjectNumber()) + " 0 R/XYZ 0 701 0]";
  EXPECT_EQ(Serialised(a->ValueByName("Dest")), dest);
  EXPECT_EQ(Serialised(b->ValueByName("Dest")), dest);
  EXPECT_EQ(never->ValueByName("Dest"), nullptr);
  TPdfDictionary* after = doc.CreateLink(PdfRect(0, 10, 10, 0), "Target");  // known already
  EXPECT_EQ(Serialised(after->ValueByName("Dest")), dest);
  // A repeated name and an empty one are refused with the same message, which quotes the name.
  ExpectMessage<EPdfInvalidValue>([&] { doc.CreateBookMark(1, "Target"); },
                                  "Duplicated or void bookmark name \"Target\"");
  ExpectMessage<EPdfInvalidValue>([&] { doc.CreateBookMark(1, ""); },
                                  "Duplicated or void bookmark name \"\"");
  doc.CreateBookMark(-5, "target");  // case matters; a negative top is unset
  // GetValue builds an array that the caller has to free, hence the unique_ptr. The /Dest values
  // above are looked up in the link's dictionary and are not freed here.
  std::unique_ptr<TPdfArray> lower(doc.Navigation()->BookMarks.at("target")->GetValue());
  EXPECT_EQ(Serialised(lower.get()), "[" + std::to_string(page->ObjectNumber()) + " 0 R/XYZ 0 -1 0]");
  doc.CreateBookMark(1, std::string(1 << 20, 'n'));  // a 1 MB name
  std::string file = pdftest::WriteTemp("links.pdf", pdftest::SaveToBytes(doc));
  if (HaveTool("qpdf")) {
    pdftest::ExpectQpdfCheck(file);
  }
  std::remove(file.c_str());
}

TEST(PdfAnnotation, DestinationsAndZoom) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  TPdfDestination* d = doc.CreateDestination();
  EXPECT_EQ(d->Page(), page);
  // A page of default size is 595 by 842 units, which is A4 in points.
  EXPECT_EQ(d->PageWidth(), 595);
  EXPECT_EQ(d->PageHeight(), 842);
  // Zoom is refused outside 0 to 10 with an exception, whereas a negative coordinate is accepted
  // and stored as -1.
  ExpectMessage<EPdfInvalidValue>([&] { d->SetZoom(11); }, "Zoom>10");
  ExpectMessage<EPdfInvalidValue>([&] { d->SetZoom(-1); }, "Zoom<0");
  d->SetZoom(2.5f);
  d->SetLeft(-7);
  EXPECT_EQ(d->Left(), -1);
  d->SetLeft(10);
  d->SetTop(20);
  d->SetRight(30);
  d->SetBottom(5);
  std::string ref = std::to_string(page->ObjectNumber()) + " 0 R";
  struct Case {
    TPdfDestinationType type;
    std::string text;
  };
  // One destination with left 10, top 20, right 30, bottom 5 and zoom 2.5 is written in every
  // form. Each type takes just the numbers it needs, and /FitR wants them as left, bottom, right,
  // top: 10 5 30 20.
  const Case cases[] = {
      {dtXYZ, "[" + ref + "/XYZ 10 20 2.5]"}, {dtFit, "[" + ref + "/Fit]"},
      {dtFitB, "[" + ref + "/FitB]"},         {dtFitH, "[" + ref + "/FitH 20]"},
      {dtFitBH, "[" + ref + "/FitBH 20]"},    {dtFitV, "[" + ref + "/FitV 10]"},
      {dtFitBV, "[" + ref + "/FitBV 10]"},    {dtFitR, "[" + ref + "/FitR 10 5 30 20]"},
  };
  // Nothing but the type changes between rounds, so GetValue must build its array afresh from the
  // stored coordinates each time.
  for (const Case& c : cases) {
    d->SetDestinationType(c.type);
    std::unique_ptr<TPdfArray> a(d->GetValue());
    EXPECT_EQ(Serialised(a.get()), c.text);
  }
}

TEST(PdfAnnotation, HyperlinkUriIsAscii) {
  // The space and both UTF-8 bytes of the accented letter are percent-encoded. An existing % is
  // kept, so %41 does not turn into %2541, and ? = & keep their meaning as separators.
  EXPECT_EQ(PdfUriEncode("http://example.com/a b?q=\xC3\xA9&x=%41"),
            "http://example.com/a%20b?q=%C3%A9&x=%41");
  EXPECT_EQ(PdfUriEncode("x\"<>\\^`{|}"), "x%22%3C%3E%5C%5E%60%7B%7C%7D");
  TPdfDocument doc;
  doc.AddPage();
  TPdfDictionary* link =
      doc.CreateHyperLink(PdfRect(10, 50, 100, 30), "https://example.com/caf\xC3\xA9 (1)", abSolid, 0);
  std::string bytes = pdftest::SaveToBytes(doc);
  // Two layers of escaping meet here: the URI encoding leaves the parentheses alone, and the PDF
  // string then puts a backslash before each of them.
  EXPECT_NE(bytes.find("/URI(https://example.com/caf%C3%A9%20\\(1\\))"), std::string::npos);
  EXPECT_NE(Serialised(link).find("/BS<</W 0>>"), std::string::npos);
  if (HaveTool("qpdf")) {
    std::string file = pdftest::WriteTemp("uri.pdf", bytes);
    pdftest::ExpectQpdfCheck(file);
    std::string json = RunTool("qpdf --json '" + file + "'").Output;
    // Read back by qpdf the backslashes are gone, which shows that they belonged to the PDF string
    // and not to the address.
    EXPECT_NE(json.find("\"/URI\": \"u:https://example.com/caf%C3%A9%20(1)\""), std::string::npos) << json;
    std::remove(file.c_str());
  }
}

TEST(PdfAnnotation, EncryptedUriDecrypts) {
  QUARN_REQUIRE_TOOL("qpdf");
  TPdfDocument doc(false, 0, false, TPdfEncryption::New(elRC4_128, u"", u"owner", {}));
  doc.AddPage();
  doc.CreateHyperLink(PdfRect(10, 50, 100, 30), "http://example.com/x y");
  std::string bytes = pdftest::SaveToBytes(doc);
  // Strings are encrypted in the file, so the host name must not be found in the raw bytes.
  EXPECT_EQ(bytes.find("example.com"), std::string::npos);
  std::string file = pdftest::WriteTemp("uri_enc.pdf", bytes);
  std::string json = RunTool("qpdf --json '" + file + "'").Output;
  // After decryption the space reads as %20, so the address was encoded before it was encrypted.
  EXPECT_NE(json.find("http://example.com/x%20y"), std::string::npos) << json.substr(0, 2000);
  std::remove(file.c_str());
}

TEST(PdfAnnotation, OutlineCounts) {
  TPdfDocument doc(true);
  TPdfPage* page = doc.AddPage();
  // The second argument is the level. An entry of level 2 goes below the latest entry of level 1,
  // so the order of these calls alone builds the tree.
  TPdfOutlineEntry* one = doc.CreateOutline(u"One", 1, 800);
  TPdfOutlineEntry* a = doc.CreateOutline(u"One.A", 2, 700);
  // A negative top makes an entry without a destination; its title is still written.
  TPdfOutlineEntry* b = doc.CreateOutline(u"One.B", 2, -1);
  TPdfOutlineEntry* two = doc.CreateOutline(u"Two", 1, 600.9);
  // The count takes in all levels: One, One.A, One.B and Two make 4.
  EXPECT_EQ(doc.OutlineRootEntry()->Count(), 4);
  EXPECT_EQ(one->First(), a);
  EXPECT_EQ(a->Next(), b);
  EXPECT_EQ(one->Next(), two);
  EXPECT_EQ(b->Dest(), nullptr);
  std::string bytes = pdftest::SaveToBytes(doc);
  EXPECT_NE(Serialised(doc.OutlineRoot()).find("/Count 4"), std::string::npos);
  // A negative count marks a closed entry, and its size is the number of entries hidden below it,
  // here 2.
  EXPECT_NE(Serialised(one->Data()).find("/Count -2"), std::string::npos);
  // An outline's top is cut, not rounded: 600.9 becomes 600, while a bookmark at 700.6 became 701.
  EXPECT_NE(
      Serialised(two->Data()).find("/Dest[" + std::to_string(page->ObjectNumber()) + " 0 R/XYZ 0 600 0]"),
      std::string::npos);
  TPdfDocument without;
  without.AddPage();
  // Outlines have to be switched on in the constructor; otherwise CreateOutline returns null, and
  // callers must expect that.
  EXPECT_EQ(without.CreateOutline(u"x", 1, 0), nullptr);

  std::string file = pdftest::WriteTemp("outline.pdf", bytes);
  if (HaveTool("qpdf")) {
    pdftest::ExpectQpdfCheck(file);
  }
  if (HaveTool("mutool")) {
    std::string out = RunTool("mutool show '" + file + "' outline").Output;
    // Titles, levels (tabs) and the closed first item ("+").
    EXPECT_NE(out.find("+\t\"One\"\t#page=1"), std::string::npos) << out;
    EXPECT_NE(out.find("|\t\t\"One.A\"\t#page=1"), std::string::npos) << out;
    EXPECT_NE(out.find("|\t\t\"One.B\""), std::string::npos) << out;
    EXPECT_NE(out.find("|\t\"Two\"\t#page=1"), std::string::npos) << out;
  }
  std::remove(file.c_str());
}

TEST(PdfAnnotation, HugeOutlinesStayOffTheStack) {
  TPdfDocument doc(true);
  doc.AddPage();
  // The level grows with each call, so this is a single chain 10000 entries deep. Code that
  // recursed once per level would use stack in proportion to it.
  for (int i = 0; i < 10000; ++i) doc.CreateOutline(u"deep", i + 1, 10);
  // These 100000 entries are siblings on level 1, which strains a walk that recurses along the
  // Next links instead.
  for (int i = 0; i < 100000; ++i) doc.CreateOutline(u"wide", 1, -1);
  EXPECT_EQ(doc.OutlineRootEntry()->Count(), 110000);
  std::string bytes = pdftest::SaveToBytes(doc);
  EXPECT_GT(bytes.size(), 1000000u);
  if (HaveTool("qpdf")) {
    std::string file = pdftest::WriteTemp("huge_outline.pdf", bytes);
    pdftest::TRun r = RunTool("qpdf --check '" + file + "'");
    // The output is cut to 500 characters, since a damaged tree of this size could produce a very
    // long report.
    EXPECT_EQ(r.Status, 0) << r.Output.substr(0, 500);
    std::remove(file.c_str());
  }
}

TEST(PdfAnnotation, DestsNamedByPdfinfo) {
  QUARN_REQUIRE_TOOL("pdfinfo");
  // Bookmarks are named destinations of the catalog as well as link targets.
  TPdfDocument doc(true);
  doc.AddPage();
  doc.CreateBookMark(500, "Chapter");
  doc.CreateLink(PdfRect(10, 50, 100, 30), "Chapter");
  doc.CreateOutline(u"Chapter", 1, 500);
  std::string file = pdftest::WriteTemp("dests.pdf", pdftest::SaveToBytes(doc));
  pdftest::TRun r = RunTool("pdfinfo -dests '" + file + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  // The outline title has the same text, but -dests lists named destinations, so a match here must
  // come from the bookmark.
  EXPECT_NE(r.Output.find("\"Chapter\""), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("XYZ"), std::string::npos) << r.Output;
  std::remove(file.c_str());
}

TEST(PdfAnnotation, OptionalContentGroups) {
  TPdfDocument plain;
  // Without the option set, no group is created and the result is null.
  EXPECT_EQ(plain.CreateOptionalContentGroup(nullptr, u"x"), nullptr);

  TPdfDocument doc;
  doc.SetUseOptionalContent(true);
  doc.NewDoc();
  doc.AddPage();
  TPdfDictionary* parent = doc.CreateOptionalContentGroup(nullptr, u"Parent");
  // The last argument is the initial visibility; false puts the group into the /OFF array checked
  // below.
  TPdfDictionary* hidden = doc.CreateOptionalContentGroup(parent, u"Hidden", false);
  TPdfDictionary* second = doc.CreateOptionalContentGroup(parent, u"Second");
  TPdfDictionary* grandchild = doc.CreateOptionalContentGroup(second, u"Grand");
  // Null members are skipped, so the written radio group holds two references.
  doc.CreateOptionalContentRadioGroup({hidden, nullptr, second});
  doc.CreateOptionalContentRadioGroup({nullptr});  // empty: dropped
  auto ref = [](TPdfDictionary* g) { return std::to_string(g->ObjectNumber()) + " 0 R"; };
  TPdfDictionary* oc = doc.Root()->Data()->PdfDictionaryByName("OCProperties");
  ASSERT_NE(oc, nullptr);
  std::string d = Serialised(oc->PdfDictionaryByName("D"));
  EXPECT_NE(d.find("/OFF[" + ref(hidden) + "]"), std::string::npos) << d;
  // In /Order the children follow their parent as a nested array: the parent, then [hidden
  // second], with the grandchild in a further array after second.
  EXPECT_NE(
      d.find("/Order[" + ref(parent) + "[" + ref(hidden) + " " + ref(second) + "[" + ref(grandchild) + "]]]"),
      std::string::npos)
      << d;
  EXPECT_NE(d.find("/RBGroups[[" + ref(hidden) + " " + ref(second) + "]]"), std::string::npos) << d;
  // /OCGs is flat and in order of creation, whatever the nesting.
  EXPECT_NE(Serialised(oc).find("/OCGs[" + ref(parent) + " " + ref(hidden) + " " + ref(second) + " " +
                                ref(grandchild) + "]"),
            std::string::npos);
  // A parent that is not in Order: the group goes nowhere in Order but is still a group.
  TPdfDictionary stranger(nullptr);
  TPdfDictionary* orphan = doc.CreateOptionalContentGroup(&stranger, u"Orphan");
  EXPECT_EQ(Serialised(oc->PdfDictionaryByName("D")).find(ref(orphan)), std::string::npos);

  doc.Canvas()->BeginMarkedContent(hidden);
  doc.Canvas()->Rectangle(0, 0, 10, 10);
  doc.Canvas()->Fill();
  doc.Canvas()->EndMarkedContent();
  std::string bytes = pdftest::SaveToBytes(doc);
  pdftest::QpdfCheckBytes("ocg.pdf", bytes);
  if (HaveTool("qpdf")) {
    std::string file = pdftest::WriteTemp("ocg.pdf", bytes);
    std::string json = RunTool("qpdf --json '" + file + "'").Output;
    EXPECT_NE(json.find("\"/OCProperties\""), std::string::npos);
    EXPECT_NE(json.find("\"/OFF\""), std::string::npos);
    std::remove(file.c_str());
  }
}

TEST(PdfAnnotation, MetafileCommentRecords) {
  // The literal is split because a hex escape takes in every hex digit that follows: "\x01B1"
  // would be read as one character.
  EXPECT_EQ(GDICommentBookmarkData("B1"), std::string("\x01"
                                                      "B1"));
  // The length is passed explicitly, as the record starts with a zero byte at which a plain
  // literal would end. The level follows that byte, then the title.
  EXPECT_EQ(GDICommentOutlineData("T", 3), std::string("\x00\x03T", 3));
  std::string link = GDICommentLinkData("N", 1, -1, 0x01020304, 0, true);
  // One type byte, four 32-bit numbers, the closing flag's effect and the name: 1 + 16 + 1 = 18
  // bytes, the flag being held in the type byte itself.
  EXPECT_EQ(link.size(), 18u);
  EXPECT_EQ(link[0], 3);
  // The numbers are stored low byte first: 1 gives 01 00 00 00, and -1 gives four FF bytes.
  EXPECT_EQ(link.substr(1, 8), std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 8));
  EXPECT_EQ(link.substr(9, 4), "\x04\x03\x02\x01");
  // The last argument selects the type byte: 3 for true above, 2 for false here.
  EXPECT_EQ(GDICommentLinkData("", 0, 0, 0, 0, false)[0], 2);
}

}  // namespace
}  // namespace quarn
