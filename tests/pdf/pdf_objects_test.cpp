// Serialised forms of the object model, containers, placeholders and streams.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>

#include "support/cpu_clock.h"
#include "base/format_settings.h"
#include "package/deflate_streams.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_objects.h"
#include "pdf_test_util.h"

namespace quarn {
namespace {

std::string Serialised(TPdfObject& o, TPdfDocument* doc = nullptr) {
  return pdftest::Written([&](TPdfWrite& w) { o.WriteTo(w); }, doc);
}

// The data inflated; they must be one zlib stream and nothing after it.
std::string Inflate(const std::string& data) {
  std::string out(data.size() * 20 + 1024, '\0');
  uLongf len = out.size();
  uLong used = data.size();
  EXPECT_EQ(uncompress2(reinterpret_cast<Bytef*>(out.data()), &len,
                        reinterpret_cast<const Bytef*>(data.data()), &used),
            Z_OK);
  EXPECT_EQ(used, data.size()) << "bytes after the compressed stream";
  out.resize(len);
  return out;
}

TEST(PdfObjects, SerialisedForms) {
  struct {
    std::unique_ptr<TPdfObject> obj;
    const char* text;
    bool spaceNotNeeded;
  } cases[] = {
      {std::make_unique<TPdfNull>(), "null", false},
      {std::make_unique<TPdfBoolean>(true), "true", false},
      {std::make_unique<TPdfBoolean>(false), "false", false},
      {std::make_unique<TPdfNumber>(-42), "-42", false},
      {std::make_unique<TPdfReal>(3.14159), "3.14", false},
      {std::make_unique<TPdfReal>(2.5), "2.5", false},
      {std::make_unique<TPdfText>("a(b)"), "(a\\(b\\))", true},
      {std::make_unique<TPdfRawText>("[<ab> <ab>]"), "[<ab> <ab>]", false},
      {std::make_unique<TPdfClearText>("x)y", 3), "(x\\)y)", true},
      {std::make_unique<TPdfName>("Type 1"), "/Type#201", true},
      {std::make_unique<TPdfTextUTF8>("plain"), "(plain)", true},
      {std::make_unique<TPdfTextString>(u"Gr\u00FC\u00DFe"),
       "(Gr\xFC\xDF"
       "e)",
       true},
      {std::make_unique<TPdfTextString>(u"\u041C\u0438\u0440"), "<FEFF041C04380440>", true},
      // 1252 would write 0x92, which PDFDocEncoding reads as a trade mark sign.
      {std::make_unique<TPdfTextString>(u"Smith\u2019s"), "<FEFF0053006D00690074006820190073>", true},
      {std::make_unique<TPdfTextString>(u"Price \u20AC5"), "<FEFF00500072006900630065002020AC0035>", true},
      {std::make_unique<TPdfTextString>(u""), "()", true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Serialised(*c.obj), c.text);
    EXPECT_EQ(c.obj->SpaceNotNeeded(), c.spaceNotNeeded) << c.text;
  }
}

TEST(PdfObjects, TextUnderAMultiByteSystemCodePage) {
  FormatSettings saved = DefaultFormatSettings();
  DefaultFormatSettings().AnsiCodePage = 932;
  {
    TPdfDocument doc(false, 932);
    TPdfText sjis("\x93\xfa\x96\x7b");  // "Japan" in Shift-JIS
    EXPECT_EQ(Serialised(sjis, &doc), "<FEFF65E5672C>");
    TPdfText ascii("abc");
    EXPECT_EQ(Serialised(ascii, &doc), "(abc)");
  }
  SetDefaultFormatSettings(saved);
}

TEST(PdfObjects, ArraysAndPlaceholders) {
  TPdfXref xref;
  auto* a = new TPdfDictionary(&xref);
  auto* b = new TPdfDictionary(&xref);
  xref.AddObject(new TPdfNull());
  xref.AddObject(new TPdfNull());
  xref.AddObject(new TPdfNull());
  xref.AddObject(a);  // 4
  xref.AddObject(new TPdfNull());
  xref.AddObject(new TPdfNull());
  xref.AddObject(b);  // 7
  TPdfArray refs(&xref);
  EXPECT_EQ(refs.AddItem(a), 0);
  EXPECT_EQ(refs.AddItem(b), 1);
  EXPECT_EQ(Serialised(refs), "[4 0 R 7 0 R]");
  // A placeholder resolves through the manager.
  EXPECT_EQ(refs.Items(1), b);

  TPdfArray names(&xref, {"PDF", "Text", "ImageC"});
  EXPECT_EQ(Serialised(names), "[/PDF/Text/ImageC]");
  EXPECT_NE(names.FindName("Text"), nullptr);
  EXPECT_TRUE(names.RemoveName("Text"));
  EXPECT_FALSE(names.RemoveName("Text"));
  EXPECT_EQ(Serialised(names), "[/PDF/ImageC]");

  TPdfArray mixed(nullptr, {1, 2, 3});
  auto* n = new TPdfNumber(9);
  EXPECT_EQ(mixed.AddItem(n), 3);
  EXPECT_EQ(mixed.AddItem(n), 3);  // the same object is not added twice
  mixed.InsertItem(0, new TPdfName("X"));
  mixed.AddItem(new TPdfReal(0.5));
  EXPECT_EQ(Serialised(mixed), "[/X 1 2 3 9 0.5]");
  EXPECT_EQ(Serialised(*std::make_unique<TPdfArray>(nullptr, std::initializer_list<double>{1.5, 2.0})),
            "[1.5 2]");
  const uint16_t words[] = {65535, 1};
  EXPECT_EQ(Serialised(*std::make_unique<TPdfArray>(nullptr, words, 2)), "[65535 1]");
  // Without a manager a placeholder cannot be resolved.
  TPdfArray orphan(nullptr);
  orphan.AddItem(a);
  EXPECT_EQ(orphan.Items(0), nullptr);
  EXPECT_EQ(Serialised(orphan), "[4 0 R]");
}

TEST(PdfObjects, DictionaryOrderReplacementAndInternals) {
  TPdfXref xref;
  auto* pages = new TPdfDictionary(&xref);
  for (int i = 0; i < 3; ++i) xref.AddObject(new TPdfNull());
  xref.AddObject(pages);  // 4
  TPdfDictionary d(&xref);
  d.AddItem("Type", "Pages");
  d.AddItem("Kids", new TPdfArray(&xref));
  d.PdfArrayByName("Kids")->AddItem(pages);
  d.AddItem("Count", 1);
  EXPECT_EQ(Serialised(d), "<</Type/Pages/Kids[4 0 R]/Count 1>>");
  // A replaced key moves to the end; one element per key.
  d.AddItem("Type", "Other");
  EXPECT_EQ(Serialised(d), "<</Kids[4 0 R]/Count 1/Type/Other>>");
  EXPECT_EQ(d.getTypeOf(), "Other");
  d.AddItem("Ref", pages);
  EXPECT_EQ(d.ValueByName("Ref"), pages);
  EXPECT_EQ(d.PdfDictionaryByName("Ref"), pages);
  EXPECT_EQ(d.ValueByName("Missing"), nullptr);
  EXPECT_EQ(d.PdfTextValueByName("Missing"), "");
  d.RemoveItem("Ref");
  d.RemoveItem("Nothing");
  d.AddItem("Secret", new TPdfNumber(5), true);
  EXPECT_EQ(d.PdfNumberByName("Secret")->Value(), 5);
  EXPECT_EQ(Serialised(d), "<</Kids[4 0 R]/Count 1/Type/Other>>");

  TPdfDictionary internals(nullptr);
  internals.AddItem("A", new TPdfNumber(1), true);
  EXPECT_EQ(Serialised(internals), "<<>>");

  d.AddItemTextString("Title", u"\u00C9t\u00E9");
  d.AddItemTextUTF8("U8", "caf\xC3\xA9");
  d.AddItemText("T", "raw");
  EXPECT_EQ(d.PdfTextStringValueByName("Title"), u"\u00C9t\u00E9");
  EXPECT_EQ(d.PdfTextUTF8ValueByName("U8"), "caf\xC3\xA9");
  EXPECT_EQ(d.PdfTextValueByName("T"), "raw");
  EXPECT_EQ(d.ItemCount(), 7);
  EXPECT_EQ(d.Items(0)->Key(), "Kids");
}

// Dictionaries past the size where they index their keys behave as small ones do: a replaced
// key moves to the end, removed keys are gone, look-ups see the latest value.
TEST(PdfObjects, LargeDictionariesKeepOrderAndReplacement) {
  for (int count : {5, 17, 40}) {
    TPdfDictionary d(nullptr);
    for (int i = 0; i < count; ++i) d.AddItem("K" + std::to_string(i), i);
    d.AddItem("K1", 100);  // replaced: moves to the end
    d.RemoveItem("K2");
    d.RemoveItem("absent");
    ASSERT_EQ(d.ItemCount(), count - 1) << count;
    EXPECT_EQ(d.Items(d.ItemCount() - 1)->Key(), "K1");
    EXPECT_EQ(d.PdfNumberByName("K1")->Value(), 100);
    EXPECT_EQ(d.ValueByName("K2"), nullptr);
    EXPECT_EQ(d.PdfNumberByName("K" + std::to_string(count - 1))->Value(), count - 1);
    d.AddItem("K2", 2);
    EXPECT_EQ(d.PdfNumberByName("K2")->Value(), 2);
  }
}

// A resource dictionary with very many entries (one per image) is built in linear time; a linear
// key search made this quadratic (minutes for 100,000 entries).
TEST(PdfObjects, ManyDictionaryKeysAddInLinearTime) {
  const auto start = quarn::test::CpuClock::now();
  TPdfDictionary d(nullptr);
  for (int i = 0; i < 100000; ++i) d.AddItem("Im" + std::to_string(i), i);
  EXPECT_EQ(d.PdfNumberByName("Im99999")->Value(), 99999);
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(5));
}

TEST(PdfObjects, NullValueAndWrongWritesRaise) {
  TPdfDictionary d(nullptr);
  try {
    d.AddItem("A", static_cast<TPdfObject*>(nullptr));
    FAIL();
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "TPdfDictionaryElement");
  }
  TPdfNumber direct(1);
  TMemoryStream ms;
  TPdfWrite w(nullptr, &ms);
  try {
    direct.WriteValueTo(w);
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "WriteValueTo");
  }
  TPdfXref xref;
  EXPECT_THROW(xref.AddObject(nullptr), EPdfInvalidOperation);
  auto* n = new TPdfNumber(3);
  xref.AddObject(n);
  EXPECT_EQ(n->ObjectNumber(), 1);
  EXPECT_EQ(n->ObjectType(), otIndirectObject);
  try {
    xref.AddObject(n);
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "AddObject");
  }
  TPdfVirtualObject v(9);
  EXPECT_THROW(xref.AddObject(&v), EPdfInvalidOperation);
  n->WriteValueTo(w);
  EXPECT_EQ(w.ToPDFString(), "1 0 obj\n3\nendobj\n");
}

class PdfStreams : public ::testing::Test {
 protected:
  TPdfDocument FDoc;
  std::string WriteStream(TPdfStream* s) {
    return pdftest::Written([&](TPdfWrite& w) { s->WriteTo(w); }, &FDoc);
  }
  std::string WriteValue(TPdfStream* s) {
    return pdftest::Written([&](TPdfWrite& w) { s->WriteValueTo(w); }, &FDoc);
  }
};

TEST_F(PdfStreams, CompressionThresholdAndFilterAfterLength) {
  auto* small = new TPdfStream(&FDoc);
  small->Writer().Add(std::string(99, 'a'));
  EXPECT_EQ(WriteValue(small), std::to_string(small->ObjectNumber()) + " 0 obj\n<</Length 99>>\nstream\n" +
                                   std::string(99, 'a') + "\nendstream\nendobj\n");
  EXPECT_TRUE(small->Filter().empty());

  auto* big = new TPdfStream(&FDoc);
  big->Attributes()->AddItem("Type", "XObject");
  big->Writer().Add(std::string(100, 'b'));
  std::string s = WriteValue(big);
  size_t dict = s.find("<<"), data = s.find("\nstream\n"), end = s.find("\nendstream");
  ASSERT_NE(data, std::string::npos);
  std::string compressed = s.substr(data + 8, end - data - 8);
  EXPECT_EQ(s.substr(dict, data - dict),
            "<</Length " + std::to_string(compressed.size()) + "/Type/XObject/Filter/FlateDecode>>");
  EXPECT_EQ(Inflate(compressed), std::string(100, 'b'));

  // A stream's content is consumed by writing it.
  std::string again = WriteStream(big);
  EXPECT_EQ(again, std::to_string(big->ObjectNumber()) + " 0 R");
}

// Many streams share one compressor per thread: each stream's data still inflates on its own
// to exactly what was written, whatever came before it.
TEST_F(PdfStreams, EveryStreamReusesOneDeflateState) {
  const int64_t before = CompressorsCreated();
  for (int i = 0; i < 300; ++i) {
    auto* st = new TPdfStream(&FDoc);
    std::string text;
    for (int k = 0; k <= i % 37; ++k) text += "BT /F1 " + std::to_string(i * 7 + k) + " Tf (page) Tj ET\n";
    st->Writer().Add(text);
    const std::string s = WriteValue(st);
    if (text.size() < PdfMinCompressSize) continue;
    const size_t data = s.find("\nstream\n"), end = s.rfind("\nendstream");
    ASSERT_NE(data, std::string::npos);
    ASSERT_EQ(Inflate(s.substr(data + 8, end - data - 8)), text) << i;
  }
  EXPECT_LE(CompressorsCreated() - before, 1);
}

// A written stream's memory (its content's and its packed form's) serves the streams after it:
// each still holds exactly its own bytes, with its own length, whatever size came before.
TEST_F(PdfStreams, MemoryOfAWrittenStreamServesTheNextOnes) {
  // The data between "stream" and "endstream", checked against the written length.
  auto data = [](const std::string& s) {
    const size_t at = s.find("\nstream\n"), end = s.rfind("\nendstream");
    const size_t length = s.find("/Length ");
    EXPECT_NE(at, std::string::npos);
    EXPECT_NE(length, std::string::npos);
    const std::string bytes = s.substr(at + 8, end - at - 8);
    EXPECT_EQ(std::stol(s.substr(length + 8)), long(bytes.size())) << s.substr(0, at);
    return bytes;
  };
  // Text that packs poorly, so the packed form is about as long as the text.
  std::string big;
  for (uint32_t x = 1; big.size() < 200000;) big += char('!' + (x = x * 1103515245 + 12345) % 90);
  auto* early = new TPdfStream(&FDoc);  // made before any memory is spare, written last
  auto* first = new TPdfStream(&FDoc);
  first->Writer().Add(big);
  EXPECT_EQ(Inflate(data(WriteValue(first))), big);
  const std::string small = "BT /F1 12 Tf (small) Tj ET\n" + std::string(120, 'x');
  auto* second = new TPdfStream(&FDoc);
  second->Writer().Add(small);
  EXPECT_EQ(Inflate(data(WriteValue(second))), small);
  // Written, filled again and written again.
  auto* twice = new TPdfStream(&FDoc);
  twice->Writer().Add(big.substr(0, 5000));
  EXPECT_EQ(Inflate(data(WriteValue(twice))), big.substr(0, 5000));
  twice->Writer().Add(small);
  EXPECT_EQ(Inflate(data(WriteValue(twice))), small);
  early->Writer().Add("q Q\n");
  EXPECT_EQ(data(WriteValue(early)), "q Q\n");
  // Unpacked, the bytes are the stream's own too.
  FDoc.SetCompressionMethod(cmNone);
  auto* plain = new TPdfStream(&FDoc);
  plain->Writer().Add(small);
  EXPECT_EQ(data(WriteValue(plain)), small);
}

TEST_F(PdfStreams, EmptyAndUncompressedStreams) {
  auto* s = new TPdfStream(&FDoc);
  EXPECT_EQ(WriteValue(s),
            std::to_string(s->ObjectNumber()) + " 0 obj\n<</Length 0>>\nstream\n\nendstream\nendobj\n");
  FDoc.SetCompressionMethod(cmNone);
  auto* plain = new TPdfStream(&FDoc);
  plain->Writer().Add(std::string(500, 'c'));
  EXPECT_NE(WriteValue(plain).find("<</Length 500>>\nstream\n"), std::string::npos);
  // Another filter (a JPEG picture's) leaves the data as they are.
  auto* jpeg = new TPdfStream(&FDoc);
  jpeg->SetFilter("DCTDecode");
  jpeg->Writer().Add(std::string(300, 'j'));
  EXPECT_NE(WriteValue(jpeg).find("<</Length 300/Filter/DCTDecode>>\nstream\n" + std::string(300, 'j')),
            std::string::npos);
  // A free-standing stream is direct.
  TPdfStream loose(nullptr, true);
  EXPECT_EQ(loose.ObjectType(), otDirectObject);
  loose.Writer().Add("xyz");
  EXPECT_EQ(pdftest::Written([&](TPdfWrite& w) { loose.WriteTo(w); }),
            "<</Length 3>>\nstream\nxyz\nendstream");
}

TEST(PdfObjects, BinaryAndWrapper) {
  TPdfBinary b;
  b.Stream().WriteBuffer("\x01\x02", 2);
  EXPECT_EQ(Serialised(b), std::string("\x01\x02", 2));
  TPdfDictionary d(nullptr);
  TPdfDictionaryWrapper wrapper;
  wrapper.SetData(&d);
  EXPECT_TRUE(d.SaveAtTheEnd());
  d.ForceSaveNow();
  EXPECT_FALSE(d.SaveAtTheEnd());
}

}  // namespace
}  // namespace quarn
