// The content-stream operators, shapes, simple text layout, XObject placement, marked content,
// the logical-coordinate mapping and the arc decomposition, judged by the exact bytes written and
// by rendering the result with independent tools (qpdf, pdftoppm).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <tuple>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_geometry.h"
#include "pdf_test_util.h"

namespace quarn {
namespace {

// The bytes one call writes to a fresh page's content stream.
std::string Ops(const std::function<void(TPdfCanvas&)>& f) {
  // Each call gets a document of its own, because several setters write nothing when the value is
  // already current; state left by an earlier call would change the bytes.
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  f(c);
  // AddPage has bound the canvas to the new page's stream, so Contents() is not null here. The
  // text is returned by value and outlives the document.
  return c.Contents()->Writer().ToPDFString();
}

// Passes when f throws an E with exactly this text. A wrong text or a missing exception is a
// non-fatal failure, so the calls that follow in the test are still checked.
template <class E, class F>
void ExpectMessage(F f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.what(), message);
  }
}

TEST(PdfCanvas, EveryOperatorWritesItsExactBytes) {
  // The name appears in the failure message, since the table is run by one loop and the line
  // number would not tell the cases apart.
  struct Case {
    const char* name;
    std::function<void(TPdfCanvas&)> call;
    const char* bytes;
  };
  // Numbers are rounded to what the operator needs: -7.126 is written -7.13 and a width of 0.004
  // becomes 0. Colours hold red in the lowest byte, so 0x80FF00 is red 0, green 255, blue 128,
  // written 0 1 0.5. CMYK parts are percentages, so 25 becomes 0.25.
  const Case cases[] = {
      {"GSave", [](TPdfCanvas& c) { c.GSave(); }, "q\n"},
      {"GRestore", [](TPdfCanvas& c) { c.GRestore(); }, "Q\n"},
      {"ConcatToCTM", [](TPdfCanvas& c) { c.ConcatToCTM(1, 0, 0, 1, 2.5, -3, 3); },
       "1.000 0.000 0.000 1.000 2.500 -3.000 cm\n"},
      {"SetFlat", [](TPdfCanvas& c) { c.SetFlat(50); }, "50 i\n"},
      {"SetLineCap", [](TPdfCanvas& c) { c.SetLineCap(lcProjectingSquareEnd); }, "2 J\n"},
      {"SetLineJoin", [](TPdfCanvas& c) { c.SetLineJoin(ljRoundJoin); }, "1 j\n"},
      {"SetDash",
       [](TPdfCanvas& c) {
         // Each length is followed by a space, also the last one, which gives "[3 2 ]".
         c.SetDash({3, 2}, 1);
       },
       "[3 2 ] 1 d\n"},
      {"SetDash first zero",
       [](TPdfCanvas& c) {
         // A zero in first place empties the whole pattern, though a 2 follows it; the phase 4 is
         // written all the same.
         c.SetDash({0, 2}, 4);
       },
       "[] 4 d\n"},
      {"SetDash empty", [](TPdfCanvas& c) { c.SetDash({}, 0); }, "[] 0 d\n"},
      {"SetLineWidth tiny", [](TPdfCanvas& c) { c.SetLineWidth(0.004); }, "0 w\n"},
      {"SetLineWidth 1.5", [](TPdfCanvas& c) { c.SetLineWidth(1.5); }, "1.5 w\n"},
      {"SetLineWidth 2", [](TPdfCanvas& c) { c.SetLineWidth(2); }, "2 w\n"},
      {"SetMiterLimit", [](TPdfCanvas& c) { c.SetMiterLimit(10); }, "10 M\n"},
      {"MoveTo", [](TPdfCanvas& c) { c.MoveTo(12.5, 12.0); }, "12.5 12 m\n"},
      {"LineTo", [](TPdfCanvas& c) { c.LineTo(0.25, -7.126); }, "0.25 -7.13 l\n"},
      {"CurveToC", [](TPdfCanvas& c) { c.CurveToC(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c\n"},
      {"CurveToV", [](TPdfCanvas& c) { c.CurveToV(1, 2, 3, 4); }, "1 2 3 4 v\n"},
      {"CurveToY", [](TPdfCanvas& c) { c.CurveToY(1, 2, 3, 4); }, "1 2 3 4 y\n"},
      {"Rectangle", [](TPdfCanvas& c) { c.Rectangle(10, 20, 30.5, 40); }, "10 20 30.5 40 re\n"},
      {"Closepath", [](TPdfCanvas& c) { c.Closepath(); }, "h\n"},
      {"NewPath", [](TPdfCanvas& c) { c.NewPath(); }, "n\n"},
      {"Stroke", [](TPdfCanvas& c) { c.Stroke(); }, "S\n"},
      {"ClosePathStroke", [](TPdfCanvas& c) { c.ClosePathStroke(); }, "s\n"},
      {"Fill", [](TPdfCanvas& c) { c.Fill(); }, "f\n"},
      {"EoFill", [](TPdfCanvas& c) { c.EoFill(); }, "f*\n"},
      {"FillStroke", [](TPdfCanvas& c) { c.FillStroke(); }, "B\n"},
      {"ClosepathFillStroke", [](TPdfCanvas& c) { c.ClosepathFillStroke(); }, "b\n"},
      {"EofillStroke", [](TPdfCanvas& c) { c.EofillStroke(); }, "B*\n"},
      {"ClosepathEofillStroke", [](TPdfCanvas& c) { c.ClosepathEofillStroke(); }, "b*\n"},
      {"Clip", [](TPdfCanvas& c) { c.Clip(); }, "W\n"},
      {"EoClip", [](TPdfCanvas& c) { c.EoClip(); }, "W*\n"},
      {"BeginText", [](TPdfCanvas& c) { c.BeginText(); }, "BT\n"},
      {"EndText", [](TPdfCanvas& c) { c.EndText(); }, "ET\n"},
      {"MoveTextPoint", [](TPdfCanvas& c) { c.MoveTextPoint(72, -14.4); }, "72 -14.4 Td\n"},
      {"SetTextMatrix", [](TPdfCanvas& c) { c.SetTextMatrix(1, 0, 0, 1, 100, 200); }, "1 0 0 1 100 200 Tm\n"},
      {"MoveToNextLine", [](TPdfCanvas& c) { c.MoveToNextLine(); }, "T*\n"},
      {"SetFontAndSize", [](TPdfCanvas& c) { c.SetFontAndSize("F0", 10.5); }, "/F0 10.5 Tf\n"},
      {"SetTextRenderingMode", [](TPdfCanvas& c) { c.SetTextRenderingMode(trClipping); }, "7 Tr\n"},
      {"SetTextRise", [](TPdfCanvas& c) { c.SetTextRise(3); }, "3 Ts\n"},
      {"ExecuteXObject", [](TPdfCanvas& c) { c.ExecuteXObject("ZanImg1"); }, "/ZanImg1 Do\n"},
      {"SetRGBFillColor red", [](TPdfCanvas& c) { c.SetRGBFillColor(0x0000FF); }, "1 0 0 rg\n"},
      {"SetRGBStrokeColor", [](TPdfCanvas& c) { c.SetRGBStrokeColor(0x80FF00); }, "0 1 0.5 RG\n"},
      {"SetCMYKFillColor", [](TPdfCanvas& c) { c.SetCMYKFillColor(0, 100, 25, 10); }, "0 1 0.25 0.1 k\n"},
      {"SetCMYKStrokeColor", [](TPdfCanvas& c) { c.SetCMYKStrokeColor(100, 0, 50, 0); }, "1 0 0.5 0 K\n"},
      {"SetCharSpace", [](TPdfCanvas& c) { c.SetCharSpace(1.25); }, "1.25 Tc\n"},
      {"SetWordSpace", [](TPdfCanvas& c) { c.SetWordSpace(2); }, "2 Tw\n"},
      {"SetLeading", [](TPdfCanvas& c) { c.SetLeading(14); }, "14 TL\n"},
      {"SetHorizontalScaling", [](TPdfCanvas& c) { c.SetHorizontalScaling(85.5f); }, "85.5 Tz\n"},
      // The page keeps the clamped value; the stream says the same.
      {"SetHorizontalScaling clamped", [](TPdfCanvas& c) { c.SetHorizontalScaling(500); }, "300 Tz\n"},
      {"PointI", [](TPdfCanvas& c) { c.PointI(0, 0); }, "0 842 0.01 0.01 re\n"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Ops(k.call), k.bytes) << k.name;
  }
}

TEST(PdfCanvas, SystemColourIsResolvedFirst) {
  // A negative colour names a system colour by its low byte; the result is an ordinary rgb triple.
  std::string s = Ops([](TPdfCanvas& c) { c.SetRGBFillColor(int32_t(0x80000005)); });
  // The actual shade depends on the system, so just the form of the output is checked.
  EXPECT_NE(s.find(" rg\n"), std::string::npos);
  // "r g b rg" holds exactly three spaces; a fourth would mean a further number or a second
  // operator.
  EXPECT_EQ(std::count(s.begin(), s.end(), ' '), 3) << s;
}

TEST(PdfCanvas, TextStateWritesOnlyChangesAndRefusesBadValues) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  // These four values are the ones a new page starts with, so none of the calls may write
  // anything.
  c.SetWordSpace(0);  // the page's current value
  c.SetCharSpace(0);
  c.SetLeading(0);
  c.SetHorizontalScaling(100);
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(), "");
  // Values out of range are refused with an exception that names the setter. Horizontal scaling is
  // the exception to this and is clamped instead.
  ExpectMessage<EPdfInvalidValue>([&] { c.SetWordSpace(-1); }, "SetWordSpace");
  ExpectMessage<EPdfInvalidValue>([&] { c.SetCharSpace(301); }, "SetCharSpace");
  ExpectMessage<EPdfInvalidValue>([&] { c.SetLeading(-0.5); }, "SetLeading");
  // The refusal comes before any output, so a caught exception leaves the stream as it was.
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(), "");
  // 3 lies below the lowest scaling and is raised to 10, both in the page and in the stream.
  c.SetHorizontalScaling(3);
  EXPECT_EQ(page->HorizontalScaling(), 10);
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(), "10 Tz\n");
  c.SetHorizontalScaling(3);  // stored clamped: a repeat writes a second time, the same bytes
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(), "10 Tz\n10 Tz\n");
}

// Colours and line width are written only when they change; q/Q save and give back both them
// and the font, as a viewer does, so what follows a Q is written again when it differs.
TEST(PdfCanvas, GraphicsStateWritesOnlyChangesAndFollowsSaveAndRestore) {
  TPdfDocument doc;
  TPdfPage* first = doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  // Returns everything written to the current page so far, so later checks cut off the known part
  // with substr(restored).
  auto ops = [&] { return c.Contents()->Writer().ToPDFString(); };
  c.SetRGBFillColor(0xFF);
  c.SetRGBFillColor(0xFF);
  c.SetRGBStrokeColor(0xFF);  // the stroke colour is a state of its own
  c.SetLineWidth(2);
  c.SetLineWidth(2);
  EXPECT_EQ(ops(), "1 0 0 rg\n1 0 0 RG\n2 w\n");
  c.SetFont("Courier", 10);
  // Keeps red, width 2 and Courier 10 aside. The three changes that follow last until GRestore.
  c.GSave();
  c.SetRGBFillColor(0xFF00);
  c.SetLineWidth(3);
  c.SetFont("Courier", 12);
  c.GRestore();
  // Taken after the Q, so that any byte written by the next three calls would show as growth.
  const size_t restored = ops().size();
  // Back to red, 2 wide, Courier 10: nothing to write.
  c.SetRGBFillColor(0xFF);
  c.SetLineWidth(2);
  c.SetFont("Courier", 10);
  EXPECT_EQ(ops().size(), restored) << ops();
  c.SetRGBFillColor(0xFF00);
  // Green was set between q and Q as well, but the restore made red current again, so it must be
  // written anew.
  EXPECT_EQ(ops().substr(restored), "0 1 0 rg\n");
  // A CMYK fill replaces the remembered rgb colour; a Q without its q forgets everything.
  c.SetCMYKFillColor(0, 0, 0, 100);
  // The same green as before is written again, because the CMYK fill in between has replaced it.
  c.SetRGBFillColor(0xFF00);
  // The single GSave was already used up by the first GRestore, so this Q has no partner. The
  // canvas can no longer know what is current and writes the width 2 again although it was 2
  // before.
  c.GRestore();
  c.SetLineWidth(2);
  EXPECT_EQ(ops().substr(restored), "0 1 0 rg\n0 0 0 1 k\n0 1 0 rg\nQ\n2 w\n");
  // A new page starts from nothing.
  doc.AddPage();
  c.SetRGBFillColor(0xFF);
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(), "1 0 0 rg\n");
  // The reference c is still valid after AddPage: the document's canvas stays the same object and
  // moves on to the new page.
  EXPECT_NE(c.Page(), first);
}

// A page written while the document is saved frees its content stream, and the next page's stream
// may take its place in memory: each stream still gets the colours and width drawn with it.
TEST(PdfCanvas, AStreamInAFreedStreamsPlaceStartsFromNothing) {
  TPdfDocument doc;
  TPdfCanvas& c = *doc.Canvas();
  TPdfPage* page = doc.AddPage();
  // Storage for one stream, used twice, so that the second stream is certain to have the address
  // of the first. With ordinary allocation that would be left to chance.
  alignas(TPdfStream) unsigned char room[sizeof(TPdfStream)];
  for (int i = 0; i < 2; ++i) {
    // A canvas that recognised its stream by address would take the second one for the first,
    // believe red and width 2 were already set, and write nothing.
    auto* stream = new (room) TPdfStream(&doc, true);
    c.BindTo(page, stream, nullptr);
    c.SetRGBFillColor(0xFF);
    c.SetLineWidth(2);
    EXPECT_EQ(stream->Writer().ToPDFString(), "1 0 0 rg\n2 w\n") << "stream " << i + 1;
    // The canvas is released from the stream before the stream is destroyed, so it holds no
    // pointer to a dead object.
    c.BindTo(page, nullptr, nullptr);
    // Placement new has no matching delete; the destructor is called by hand and the buffer stays
    // for the next round.
    stream->~TPdfStream();
  }
  // So through a save that writes and frees every page's stream as it goes.
  doc.NewDoc();
  doc.SetCompressionMethod(cmNone);
  TMemoryStream ms;
  doc.SaveToStreamDirectBegin(ms);
  for (int i = 0; i < 5; ++i) {
    doc.AddPage();
    c.SetRGBFillColor(0xFF);
    // Read before the flush, because the flush writes the page out and frees this stream.
    EXPECT_EQ(c.Contents()->Writer().ToPDFString(), "1 0 0 rg\n") << "page " << i + 1;
    doc.SaveToStreamDirectPageFlush();
  }
  doc.SaveToStreamDirectEnd();
}

TEST(PdfCanvas, WithoutContentStreamNothingIsWritten) {
  TPdfDocument doc;
  // Made directly and not bound to a page, so it has a document but no stream.
  TPdfCanvas c(&doc);
  // Drawing calls are ignored without a stream, including Ellipse, which is made of several
  // operators.
  c.MoveTo(1, 2);
  c.Stroke();
  c.Ellipse(0, 0, 10, 10);
  EXPECT_EQ(c.Contents(), nullptr);
  // Asking for the page or the document is different: a caller needs the result, so a missing one
  // throws.
  ExpectMessage<EPdfInvalidOperation>([&] { c.GetPage(); }, "GetPage");
  TPdfCanvas none(nullptr);
  ExpectMessage<EPdfInvalidOperation>([&] { none.GetDoc(); }, "GetDoc");
}

TEST(PdfCanvas, EllipseAndRoundRectPaths) {
  // Four curves, one a quarter, starting at the left. With radii 100 and 50 the control points lie
  // about 0.5523 of a radius from the curve's ends: 50 - 27.61 = 22.39 and 100 + 55.23 = 155.23.
  // The last curve ends on the starting point, and no h is written.
  EXPECT_EQ(Ops([](TPdfCanvas& c) { c.Ellipse(0, 0, 200, 100); }),
            "0 50 m\n"
            "0 22.39 44.77 0 100 0 c\n"
            "155.23 0 200 22.39 200 50 c\n"
            "200 77.61 155.23 100 100 100 c\n"
            "44.77 100 0 77.61 0 50 c\n");
  // The last two arguments are the full width and height of the corner ellipse, so the radii are
  // 10 and 5 and the path starts at x 10. The first corner's control point is 90 + 5.52 = 95.52.
  // Unlike the ellipse this path is closed with h.
  EXPECT_EQ(Ops([](TPdfCanvas& c) { c.RoundRect(0, 0, 100, 50, 20, 10); }),
            "10 0 m\n"
            "90 0 l\n"
            "95.52 0 100 2.24 100 5 c\n"
            "100 45 l\n"
            "100 47.76 95.52 50 90 50 c\n"
            "10 50 l\n"
            "4.48 50 0 47.76 0 45 c\n"
            "0 5 l\n"
            "0 2.24 4.48 0 10 0 c\n"
            "h\n");
}

TEST(PdfCanvas, TextRectCentresAndClips) {
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.SetFont("Courier", 10);  // 600 units a character: 4 characters are 24 units wide
  // SetFont has written to the stream already; what stands there now is cut off so that the
  // comparison sees TextRect's output alone.
  std::string before = c.Contents()->Writer().ToPDFString();
  // The box is 100 wide and the text 24, which leaves 38 on each side: 10 + 38 = 48. The baseline
  // is 8.5 below the top, at 91.5. Clipping wraps everything in q and Q so that the clip ends with
  // the text.
  c.TextRect(PdfRect(10, 100, 110, 80), "abcd", paCenter, true);
  std::string s = c.Contents()->Writer().ToPDFString().substr(before.size());
  EXPECT_EQ(s,
            "q\n10 100 m\n10 80 l\n110 80 l\n110 100 l\nh\nW\nn\n"
            "BT\n48 91.5 Td\n(abcd) Tj\nET\nQ\n");
  before = c.Contents()->Writer().ToPDFString();
  // Flush right the text starts at 110 - 24 = 86, and without clipping neither a path nor q and Q
  // are written.
  c.TextRect(PdfRect(10, 100, 110, 80), "abcd", paRightJustify, false);
  EXPECT_EQ(c.Contents()->Writer().ToPDFString().substr(before.size()), "BT\n86 91.5 Td\n(abcd) Tj\nET\n");
}

TEST(PdfCanvas, MultilineTextWrapsAtTheRightEdge) {
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.SetFont("Courier", 10);
  // T* moves down by the leading, so it has to be set before text of several lines.
  c.SetLeading(12);
  std::string before = c.Contents()->Writer().ToPDFString();
  // 6 units a character, a 40-unit box: "aa bb " is 36 wide, "cc" does not fit after it.
  c.MultilineTextRect(PdfRect(0, 100, 40, 0), "aa bb cc\r\ndd", true);
  // Adding "cc" would make 48 units in a box of 40, so it starts a new line. The space stays at
  // the end of the first line, while the CR LF becomes a T* and does not appear in any string.
  EXPECT_EQ(c.Contents()->Writer().ToPDFString().substr(before.size()),
            "BT\n0 91.5 Td\n(aa bb ) Tj\nT*\n(cc) Tj\nT*\n(dd) Tj\nET\n");
}

TEST(PdfCanvas, GetNextWord) {
  TPdfDocument doc;
  TPdfCanvas& c = *doc.Canvas();
  // The index goes in as the start of the search and comes out just past the word returned, so
  // repeated calls walk through the text.
  size_t i = 0;
  // The space belongs to the word before it, so joining the words gives back the text unchanged.
  EXPECT_EQ(c.GetNextWord("ab cd", i), "ab ");
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(c.GetNextWord("ab cd", i), "cd");
  EXPECT_EQ(i, 5u);
  // At the end the result is empty and the index stays put; a loop can stop on either.
  EXPECT_EQ(c.GetNextWord("ab cd", i), "");
  EXPECT_EQ(i, 5u);
  i = 0;
  // CR LF is taken as one break and stays with its word, so the next call does not meet a lone
  // line feed.
  EXPECT_EQ(c.GetNextWord("ab\r\ncd", i), "ab\r\n");
  EXPECT_EQ(i, 4u);
  i = 1;  // from inside the first word
  EXPECT_EQ(c.GetNextWord("ab cd", i), "b ");
  EXPECT_EQ(i, 3u);
}

TEST(PdfCanvas, GetNextWordSplitsDoubleByteTextOnJapaneseCodePage) {
  TPdfDocument doc(false, 932);
  // The document may end up with another code page than the one asked for, in which case the bytes
  // below would not be read as pairs.
  if (doc.CodePage() != 932) GTEST_SKIP() << "code page 932 is not available";
  TPdfCanvas& c = *doc.Canvas();
  // "ab", two double-byte characters, the second followed by an ideographic full stop.
  std::string s = "ab\x82\xa0\x82\xa2\x81\x42z";
  size_t i = 0;
  // The Latin run ends where a double-byte character begins, even without a space.
  EXPECT_EQ(c.GetNextWord(s, i), "ab");
  // A double-byte character is a word by itself, since a line may break after it.
  EXPECT_EQ(c.GetNextWord(s, i), "\x82\xa0");
  // The full stop stays with the character before it, so that a line cannot start with it. The
  // index moves by four bytes here.
  EXPECT_EQ(c.GetNextWord(s, i), "\x82\xa2\x81\x42");
  EXPECT_EQ(c.GetNextWord(s, i), "z");
  EXPECT_EQ(i, s.size());
}

TEST(PdfCanvas, XObjectPlacement) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  // The name is looked up before anything is drawn, and an unknown one is refused by name.
  ExpectMessage<EPdfInvalidValue>([&] { c.DrawXObject(0, 0, 1, 1, "Nope"); }, "DrawXObject: unknown Nope");
  auto* x = new TPdfXObject(&doc);
  x->Attributes()->AddItem("Type", "XObject");
  x->Attributes()->AddItem("Subtype", "Form");
  doc.RegisterXObject(x, "Fm1");
  // Width and height become the scale of the matrix and the position its offset, with six
  // decimals. The q and Q around them keep the scale from reaching later drawing.
  c.DrawXObject(10, 20, 100, 50, "Fm1");
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(),
            "q\n100.000000 0.000000 0.000000 50.000000 10.000000 20.000000 cm\n/Fm1 Do\nQ\n");
  // The Do operator refers to a resource name, so drawing must also enter the object in the page's
  // XObject resources.
  auto* list = dynamic_cast<TPdfDictionary*>(page->GetResources("XObject"));
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->ValueByName("Fm1"), nullptr);

  // A second document gives an empty stream and lets the name Fm1 be registered afresh.
  TPdfDocument doc2;
  doc2.AddPage();
  auto* y = new TPdfXObject(&doc2);
  y->Attributes()->AddItem("Type", "XObject");
  doc2.RegisterXObject(y, "Fm1");
  doc2.Canvas()->NewPath();
  // The first four numbers place the object and the last four are the clip box. The clip is set
  // before the matrix, so 5 6 7 8 are in page units and not scaled by 3 and 4.
  doc2.Canvas()->DrawXObjectEx(1, 2, 3, 4, 5, 6, 7, 8, "Fm1");
  // NewPath left the canvas with a pending new path; drawing the object must clear that mark.
  EXPECT_FALSE(doc2.Canvas()->NewPathPending());
  EXPECT_EQ(doc2.Canvas()->Contents()->Writer().ToPDFString(),
            "n\nq\n5 6 7 8 re\nW\nn\n3.000000 0.000000 0.000000 4.000000 1.000000 2.000000 cm\n/Fm1 Do\nQ\n");
}

TEST(PdfCanvas, MarkedContentOnlyWithOptionalContent) {
  {
    TPdfDocument doc;
    doc.AddPage();
    // Without the option both calls write nothing, so callers need not test for it and the pair
    // stays balanced.
    doc.Canvas()->BeginMarkedContent();
    doc.Canvas()->EndMarkedContent();
    EXPECT_EQ(doc.Canvas()->Contents()->Writer().ToPDFString(), "");
  }
  TPdfDocument doc;
  doc.SetUseOptionalContent(true);
  TPdfPage* page = doc.AddPage();
  auto* group = new TPdfDictionary(page->ObjectMgr());
  // Adding the group to the object manager gives it its number, from which the name used in the
  // stream is built.
  page->ObjectMgr()->AddObject(group);
  TPdfCanvas& c = *doc.Canvas();
  c.BeginMarkedContent(group);
  c.EndMarkedContent();
  // Without a group there is no property name to give, so BMC is written instead of BDC.
  c.BeginMarkedContent();
  std::string name = "oc" + std::to_string(group->ObjectNumber());
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(), "/OC /" + name + " BDC\nEMC\n/OC BMC\n");
  // The name after /OC has a meaning only through the page's Properties resource, so
  // BeginMarkedContent has to enter the group there too.
  TPdfDictionary* props = page->PdfDictionaryByName("Resources")->PdfDictionaryByName("Properties");
  ASSERT_NE(props, nullptr);
  EXPECT_NE(props->ValueByName(name), nullptr);
}

TEST(PdfCanvas, LogicalCoordinates) {
  TPdfDocument doc;
  doc.AddPage();  // 842 units high
  TPdfCanvas& c = *doc.Canvas();
  c.FWinSize = {1000, 1000};
  c.FViewSize = {500, -500};
  c.FWinOrg = {100, 100};
  c.FViewOrg = {10, 20};
  // Subtract the window origin, scale by view over window, add the view origin: (300 - 100) * 500
  // / 1000 + 10 = 110. With the negative height the other axis gives -100 + 20 = -80.
  EXPECT_DOUBLE_EQ(c.ViewOffsetX(300), 110);
  EXPECT_DOUBLE_EQ(c.ViewOffsetY(300), -80);
  c.FWorldFactorX = 2;
  c.FWorldFactorY = 0.5f;
  c.FOffsetXDef = 1;
  c.FOffsetYDef = 2;
  // The world factor and the offset come on top: 110 * 2 + 1 = 221.
  EXPECT_DOUBLE_EQ(c.I2X(300), 221);
  // The vertical axis is turned over against the page height: 842 - 2 - (-80 * 0.5) = 880.
  EXPECT_DOUBLE_EQ(c.I2Y(300), 842 - 2 + 40);
  // The corners are passed in reverse, yet the result must come out ordered.
  TPdfRect r = c.RectI({300, 300, 101, 101}, true);
  EXPECT_LE(r.Left, r.Right);
  EXPECT_LE(r.Top, r.Bottom);
  // With false the right and bottom edges are moved in by one: 301 is mapped as 300. The width is
  // therefore 221 - 22 = 199.
  TPdfBox b = c.BoxI({101, 101, 301, 301}, false);
  EXPECT_FLOAT_EQ(b.Width, float(c.I2X(300) - c.I2X(101)));
  EXPECT_FLOAT_EQ(b.Height, float(c.I2Y(300) - c.I2Y(101)));
}

TEST(PdfGeometry, RecordsAndConversions) {
  EXPECT_EQ(PdfCoord(10), 28);
  TPdfRect r = PdfRect(PdfBox(10, 100, 50, 20));
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 100);
  EXPECT_EQ(r.Right, 60);
  // The vertical axis points up, so the bottom is the top less the height: 100 - 20 = 80.
  EXPECT_EQ(r.Bottom, 80);
  TPdfXForm a{2, 0, 0, 3, 5, 7};
  TPdfXForm b{1, 1, 0, 1, 10, 0};
  // The order matters: the offset of a passes through b, which gives 5 + 10 = 15 across and 5 + 7
  // = 12 up. Multiplied the other way round the horizontal offset would be 10 * 2 + 5 = 25.
  TPdfXForm m = PdfMultiplyXForm(a, b);  // a then b
  EXPECT_FLOAT_EQ(m.eM11, 2);
  EXPECT_FLOAT_EQ(m.eM12, 2);
  EXPECT_FLOAT_EQ(m.eM22, 3);
  EXPECT_FLOAT_EQ(m.eDx, 15);
  EXPECT_FLOAT_EQ(m.eDy, 12);
  // A null transform counts as the identity, with scale 1 and offset 0.
  EXPECT_EQ(PdfXFormScaleX(nullptr), 1);
  EXPECT_EQ(PdfXFormOffsetY(nullptr), 0);
  TPdfXForm id = PdfIdentityXForm();
  TPdfXForm same = PdfMultiplyXForm(a, id);
  EXPECT_EQ(same.eDx, a.eDx);
  EXPECT_EQ(same.eM22, a.eM22);
}

// Counts curve entries alone, so that the tests can tell how many moves, lines and positions stand
// around them.
int CountCurves(const teaDrawArray& arr) {
  return int(std::count_if(arr.begin(), arr.end(), [](const teaDrawtype& t) { return t.res == caCurve; }));
}

TEST(PdfGeometry, ArcDecomposition) {
  teaDrawArray arr;
  // A full circle: start and end on the same radial.
  ASSERT_TRUE(ArcToDrawArray(50, 50, 101, 101, 100, 50, 100, 50, true, acArc, arr));
  EXPECT_EQ(arr.front().res, caMoveto);
  EXPECT_GE(CountCurves(arr), 2);
  // A curve entry holds its end point in pts[2], a move its target in pts[0]. For a full circle
  // the two must meet.
  EXPECT_NEAR(arr.back().pts[2].X, arr.front().pts[0].X, 1e-3);
  EXPECT_NEAR(arr.back().pts[2].Y, arr.front().pts[0].Y, 1e-3);
  // Every curve point of the full circle stays near the radius 50 (error under half a unit).
  for (const teaDrawtype& t : arr) {
    if (t.res == caCurve) {
      // A box of 101 gives a radius of 50, since its last unit is not counted. The points measured
      // are the ends of the curves, which lie on the circle itself.
      EXPECT_NEAR(std::hypot(t.pts[2].X - 50, t.pts[2].Y - 50), 50, 1e-3);
    }
  }

  // A quarter arc: a power of two, never 1.
  ASSERT_TRUE(ArcToDrawArray(50, 50, 100, 100, 100, 50, 50, 100, true, acArc, arr));
  int n = CountCurves(arr);
  EXPECT_GE(n, 2);
  // A power of two shares no bit with the number below it: 4 & 3 is 0, while 6 & 5 is 4.
  EXPECT_EQ(n & (n - 1), 0);
  // A plain arc is one move followed by its curves.
  EXPECT_EQ(int(arr.size()), n + 1);

  ASSERT_TRUE(ArcToDrawArray(50, 50, 100, 60, 100, 50, 50, 100, false, acPie, arr));
  // A pie starts with a move to the centre (50, 50) and ends with a line back to it, with one more
  // entry besides the curves.
  EXPECT_EQ(int(arr.size()), CountCurves(arr) + 3);
  EXPECT_EQ(arr.front().res, caMoveto);
  EXPECT_EQ(arr.front().pts[0].X, 50);
  EXPECT_EQ(arr.back().res, caLine);
  EXPECT_EQ(arr.back().pts[0].Y, 50);

  ASSERT_TRUE(ArcToDrawArray(50, 50, 100, 60, 100, 50, 50, 100, false, acChoord, arr));
  // A chord adds to the move and the curves a single line from the arc's end back to its start.
  EXPECT_EQ(int(arr.size()), CountCurves(arr) + 2);
  EXPECT_EQ(arr.back().res, caLine);
  EXPECT_EQ(arr.back().pts[0].X, arr.front().pts[0].X);

  ASSERT_TRUE(ArcToDrawArray(50, 50, 100, 100, 100, 50, 50, 100, true, acArcTo, arr));
  // acArcTo joins the arc to the current position: a line comes first, then the move and the
  // curves, and last an entry that carries the new position.
  EXPECT_EQ(int(arr.size()), CountCurves(arr) + 3);
  EXPECT_EQ(arr[0].res, caLine);
  EXPECT_EQ(arr[1].res, caMoveto);
  EXPECT_EQ(arr.back().res, caPosition);
  // The position repeats the end of the last curve, which is the entry just before it.
  EXPECT_NEAR(arr.back().pts[0].X, arr[arr.size() - 2].pts[2].X, 1e-3);
}

TEST(PdfGeometry, DegenerateBoxesStayFinite) {
  teaDrawArray arr;
  for (auto [w, h] : {std::pair{1, 1}, {0, 0}, {-5, 3}, {1, 50}, {50, 1}, {0, 100}, {2, 2}}) {
    bool drawn = ArcToDrawArray(10, 10, w, h, 20, 10, 10, 20, true, acPie, arr);
    // The array is looked at whether or not something was drawn, and with all points of an entry,
    // because a division by a zero radius would show as infinity or NaN in any of them.
    for (const teaDrawtype& t : arr) {
      for (const TPdfPointF& p : t.pts) {
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << w << "x" << h;
      }
    }
    // Nothing is drawn when both sides are at most 1. A box thin in one direction alone may still
    // give a line, so nothing is demanded of it.
    if (w <= 1 && h <= 1) {
      EXPECT_FALSE(drawn) << w << "x" << h;
    }
  }
  // A box flat in y draws along the x axis only.
  ASSERT_TRUE(ArcToDrawArray(10, 10, 41, 1, 30, 10, 30, 10, true, acArc, arr));
  for (const teaDrawtype& t : arr) {
    // An exact comparison: with no height the vertical part must drop out altogether and leave no
    // rounding error.
    EXPECT_EQ(t.pts[0].Y, 10);
  }
}

TEST(PdfCanvas, ArciMapsEveryStepAndReportsTheEnd) {
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  // Starts at a point outside the arc, so the check below shows that ARCI has set it.
  TPdfPointI pos{-1, -1};
  c.ARCI(50, 50, 101, 101, 100, 50, 50, 100, true, acArcTo, pos);
  std::string s = c.Contents()->Writer().ToPDFString();
  // rfind searches backwards from the move, so a hit means that the joining line was written
  // before it.
  EXPECT_EQ(s.rfind("l\n", s.find("m\n")) != std::string::npos, true);
  EXPECT_NE(s.find(" c\n"), std::string::npos);
  EXPECT_EQ(s.find("nan"), std::string::npos);
  // The end is reported in logical units, where 100 is counted downwards, and not as the page's
  // 842 - 100.
  EXPECT_EQ(pos.X, 50);
  EXPECT_EQ(pos.Y, 100);
  std::string before = s;
  // A box of one unit yields no entries, so the stream must not even gain an empty path.
  c.ARCI(50, 50, 1, 1, 100, 50, 50, 100, true, acArc, pos);  // nothing to draw
  EXPECT_EQ(c.Contents()->Writer().ToPDFString(), before);
}

// A page of shapes that qpdf accepts and pdftoppm renders where expected.
TEST(PdfCanvas, RenderedShapesLandWhereDrawn) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  TPdfDocument doc;
  // At 72 dots an inch one unit is one pixel, so a page of 200 by 200 gives an image of the same
  // size and coordinates can be used directly.
  doc.SetDefaultPageWidth(200);
  doc.SetDefaultPageHeight(200);
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.SetRGBFillColor(0x0000FF);  // red
  c.Rectangle(20, 20, 60, 40);  // x 20..80, y 20..60 from the bottom
  c.Fill();
  c.SetRGBFillColor(0xFF0000);  // blue
  c.Ellipse(120, 120, 60, 60);
  c.Fill();
  c.SetRGBStrokeColor(0x00FF00);
  c.SetLineWidth(4);
  TPdfPointI pos;
  c.ARCI(100, 100, 81, 81, 140, 100, 60, 100, true, acArc, pos);  // half circle in logical units
  c.Stroke();
  std::string path = pdftest::WriteTemp("canvas_shapes.pdf", pdftest::SaveToBytes(doc));
  pdftest::ExpectQpdfCheck(path);
  std::string out = pdftest::TempPath("canvas_shapes");
  // With -singlefile the image is named exactly out.ppm, without a page number.
  pdftest::TRun r = pdftest::RunTool("pdftoppm -r 72 -singlefile '" + path + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::string ppm = ReadFileBytes(out + ".ppm");
  // P6\n200 200\n255\n then rows from the top.
  size_t header = ppm.find("255\n");
  ASSERT_NE(header, std::string::npos);
  // Steps over the four bytes of "255" and its line feed, to the first byte of pixel data.
  header += 4;
  auto pixel = [&](int x, int yFromBottom) {
    // The image starts with the top row, so the height is turned over. Pixel (50, 40) is in row
    // 159 and begins at (159 * 200 + 50) * 3 = 95550 after the header.
    size_t o = header + (size_t(200 - 1 - yFromBottom) * 200 + x) * 3;
    // Without the cast to uint8_t a full 255 would read as -1 where char is signed.
    return std::tuple<int, int, int>(uint8_t(ppm[o]), uint8_t(ppm[o + 1]), uint8_t(ppm[o + 2]));
  };
  EXPECT_EQ(pixel(50, 40), std::make_tuple(255, 0, 0));
  EXPECT_EQ(pixel(150, 150), std::make_tuple(0, 0, 255));
  EXPECT_EQ(pixel(10, 10), std::make_tuple(255, 255, 255));
  EXPECT_EQ(pixel(150, 125), std::make_tuple(0, 0, 255));  // inside the ellipse near its bottom
  std::remove(path.c_str());
  std::remove((out + ".ppm").c_str());
}

// Blends painted into a clip: stops at one place change colour there at once, the blend holds its
// end colours beyond its ends, a radial one grows from its centre, and the file stays sound. A
// canvas without a page, or stops that make no blend, paint nothing.
TEST(PdfCanvas, ShadingsPaintTheirStopsWhereTheyLie) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  TPdfDocument doc;
  doc.SetDefaultPageWidth(200);
  doc.SetDefaultPageHeight(200);
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  const int32_t red = 0x0000FF, blue = 0xFF0000, white = 0xFFFFFF, black = 0;
  // Top half: red to the middle, then blue at once (two stops share 0.5), painted from x 40 to
  // 160 only, so the ends stand beyond the blend's line.
  c.GSave();
  c.Rectangle(0, 100, 200, 100);
  c.Clip();
  // Clip takes effect with the operator that ends the path; NewPath ends it without painting.
  c.NewPath();
  // The line runs from x 40 to 160, so the stops at 0.5 lie at x 100, between the pixels tested at
  // 95 and 105. A radius of 0 makes the blend linear.
  EXPECT_TRUE(c.PaintShading(40, 150, 160, 150, 0, {{0, red}, {0.5, red}, {0.5, blue}, {1, blue}}));
  // A clip can only be narrowed, so without this restore the bottom half would meet the top half's
  // clip and nothing would be painted.
  c.GRestore();
  // Bottom half: white at the centre (100, 50) to black 50 units out.
  c.GSave();
  c.Rectangle(0, 0, 200, 100);
  c.Clip();
  c.NewPath();
  // Both points are the same and the radius is 50, which makes the blend radial around that
  // centre.
  EXPECT_TRUE(c.PaintShading(100, 50, 100, 50, 50, {{0, white}, {1, black}}));
  c.GRestore();
  EXPECT_FALSE(c.PaintShading(0, 0, 10, 10, 0, {{0.5, red}})) << "one stop is no blend";
  // A coordinate that is not a number is refused as well, before it can reach the file that qpdf
  // checks below.
  EXPECT_FALSE(c.PaintShading(0, 0, std::nan(""), 10, 0, {{0, red}, {1, blue}}));

  const std::string path = pdftest::WriteTemp("canvas_shadings.pdf", pdftest::SaveToBytes(doc));
  pdftest::ExpectQpdfCheck(path);
  const std::string out = pdftest::TempPath("canvas_shadings");
  pdftest::TRun r = pdftest::RunTool("pdftoppm -r 72 -singlefile '" + path + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string ppm = ReadFileBytes(out + ".ppm");
  size_t header = ppm.find("255\n");
  ASSERT_NE(header, std::string::npos);
  header += 4;
  auto pixel = [&](int x, int yFromTop) {
    // Rows are counted from the top in this test, so the radial centre at height 50 is looked up
    // at y 150.
    const size_t o = header + (size_t(yFromTop) * 200 + x) * 3;
    return std::tuple<int, int, int>(uint8_t(ppm[o]), uint8_t(ppm[o + 1]), uint8_t(ppm[o + 2]));
  };
  EXPECT_EQ(pixel(10, 50), std::make_tuple(255, 0, 0)) << "red held before the blend's start";
  EXPECT_EQ(pixel(95, 50), std::make_tuple(255, 0, 0));
  EXPECT_EQ(pixel(105, 50), std::make_tuple(0, 0, 255)) << "blue from the middle on, without a blend between";
  EXPECT_EQ(pixel(190, 50), std::make_tuple(0, 0, 255)) << "blue held past the end";
  const auto [cr, cg, cb] = pixel(100, 150);
  // A pixel covers a small area around the centre and may be slightly grey, hence 240 instead of
  // 255.
  EXPECT_GE(cr, 240) << "white at the centre";
  const auto [mr, mg, mb] = pixel(125, 150);
  // The pixel lies 25 of 50 units from the centre, where the blend from 255 to 0 is at about 128.
  EXPECT_NEAR(mr, 128, 12) << "half way out, half way to black";
  // This corner is about 105 units from the centre, far beyond the radius of 50.
  EXPECT_EQ(pixel(195, 195), std::make_tuple(0, 0, 0)) << "black held beyond the circle";
  std::remove(path.c_str());
  std::remove((out + ".ppm").c_str());

  TPdfCanvas loose(nullptr);
  // The result is false and not an exception, unlike GetDoc and GetPage on such a canvas.
  EXPECT_FALSE(loose.PaintShading(0, 0, 10, 10, 0, {{0, red}, {1, blue}})) << "no page to paint on";
}

}  // namespace
}  // namespace quarn
