// The writer's text forms: numbers, escapes, names, hex, binary fields, colours, dates.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

#include "pdf/pdf_write.h"
#include "pdf_test_util.h"

namespace quarn {
namespace {

using pdftest::Written;

TEST(PdfWrite, RealsWithTwoDecimalsAndTrailingZerosTrimmed) {
  struct {
    double v;
    const char* plain;
    const char* spaced;
  } cases[] = {
      {12.5, "12.5", "12.5 "},
      {12, "12", "12 "},
      {0.25, "0.25", "0.25 "},
      {100, "100", "100 "},
      {1.10, "1.1", "1.1 "},
      {1.00, "1", "1 "},
      {2.345678, "2.35", "2.35 "},
      {0.75, "0.75", "0.75 "},
      {-0.5, "-0.5", "-0.5 "},
      {0.009, "0.01", "0 "},
      {-0.004, "0", "0 "},
      {10.05, "10.05", "10.05 "},
      {1234567.891, "1234567.89", "1234567.89 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.Add(c.v); }), c.plain) << c.v;
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddWithSpace(c.v); }), c.spaced) << c.v;
  }
}

TEST(PdfWrite, NonFiniteRealsWriteZero) {
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.Add(v); }), "0");
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddWithSpace(v); }), "0 ");
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddWithSpace(v, 3); }), "0.000 ");
  }
}

TEST(PdfWrite, IntegersAndFixedDigits) {
  EXPECT_EQ(Written([](TPdfWrite& w) { w.Add(0).Add(' ').Add(42).Add(' ').Add(-7); }), "0 42 -7");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddWithSpace(999).AddWithSpace(1000); }), "999 1000 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.Add(int64_t{123}, 10); }), "0000000123 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.Add(int64_t{-1}, 10); }), "0000000000 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.Add(int64_t{65535}, 5); }), "65535 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddWithSpace(1.23456, 4); }), "1.2346 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddWithSpace(2.0, 6); }), "2.000000 ");
}

// Values that try the writer's quick rounding: midpoints (0.125, 2.5), values a hair off them,
// signs of zero, magnitudes past the quick way's range, and many page coordinates, font sizes and
// colour components.
std::vector<double> RoundingCases() {
  std::vector<double> values = {
      0.0,          -0.0,    0.5,   1.5,    2.5,    0.125, -0.125, 0.375, 1e-9, -1e-9,
      0.0049,       -0.0049, 0.005, -0.005, 99.995, 1e11,  1e12,   -3e13, 1e15, 4503599627370495.5,
      123456.78901, 0.045,   1.005};
  for (double base : {0.5, 0.125, 2.675, 1.005}) {
    values.push_back(std::nextafter(base, 0.0));
    values.push_back(std::nextafter(base, 10.0));
  }
  uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = double(state >> 11) / double(1ULL << 53);
    // Page coordinates, font sizes, colour components and a few large values.
    values.push_back((unit - 0.3) * (i % 3 == 0 ? 1000.0 : i % 3 == 1 ? 1.0 : 1e9));
    values.push_back(std::round(unit * 8000) / 8);  // exact eighths: midpoints at two decimals
  }
  return values;
}

// The writer rounds common numbers its own quick way; every result must still be the exactly
// rounded one the standard formatter gives.
TEST(PdfWrite, FixedDecimalsAreExactlyRounded) {
  for (double v : RoundingCases())
    for (int decimals : {0, 1, 2, 3, 4, 6}) {
      char expect[400];
      auto r = std::to_chars(expect, expect + sizeof expect, v, std::chars_format::fixed, decimals);
      ASSERT_EQ(Written([&](TPdfWrite& w) { w.AddWithSpace(v, decimals); }), std::string(expect, r.ptr) + " ")
          << v << " with " << decimals;
    }
}

// The trimmed form of v as the standard formatter makes it: two decimals, trailing zeros and a
// bare point dropped, "0" below a hundredth.
std::string TrimmedReference(double v) {
  char expect[400];
  auto r = std::to_chars(expect, expect + sizeof expect, v, std::chars_format::fixed, 2);
  std::string text(expect, r.ptr);
  if (text.ends_with("00"))
    text.resize(text.size() - 3);
  else if (text.ends_with('0'))
    text.pop_back();
  if (!std::isfinite(v) || std::fabs(v) < 0.01) text = "0";
  return text;
}

// The trimmed form is the exactly rounded one too, whichever way the writer takes to it, alone
// or as a point's operands.
TEST(PdfWrite, TrimmedRealsAreExactlyRounded) {
  for (double v : RoundingCases()) {
    ASSERT_EQ(Written([&](TPdfWrite& w) { w.AddWithSpace(v); }), TrimmedReference(v) + " ") << v;
    ASSERT_EQ(Written([&](TPdfWrite& w) { w.AddPoint(v, -v / 3); }),
              TrimmedReference(v) + " " + TrimmedReference(-v / 3) + " ")
        << v;
  }
}

// Known texts of the number forms, so that a changed digit, rounding or trimming shows even where
// the standard formatter would change with it.
TEST(PdfWrite, NumbersAsKnownText) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(Written([&](TPdfWrite& w) {
              w.Add(kMin).Add(' ').AddWithSpace(kMax).AddWithSpace(-1).AddWithSpace(0);
            }),
            "-9223372036854775808 9223372036854775807 -1 0 ");
  EXPECT_EQ(Written([&](TPdfWrite& w) { w.Add(kMax, 19).Add(kMax, 25).Add(kMin, 3); }),
            "9223372036854775807 9223372036854775807 000 ");
  const double kInf = std::numeric_limits<double>::infinity();
  struct {
    double v;
    const char* text;  // AddWithSpace's
  } cases[] = {
      // Whole values, of every digit count the writer lays out its own way and past them.
      {1, "1 "},
      {7, "7 "},
      {42, "42 "},
      {100, "100 "},
      {842, "842 "},
      {1000, "1000 "},
      {9999, "9999 "},
      {10000, "10000 "},
      {123456789, "123456789 "},
      {999999999999, "999999999999 "},
      {1e12, "1000000000000 "},
      {-1, "-1 "},
      {-595, "-595 "},
      {-12345, "-12345 "},
      // Hundredths and tenths, trailing zeros trimmed.
      {0.01, "0.01 "},
      {0.07, "0.07 "},
      {0.1, "0.1 "},
      {0.5, "0.5 "},
      {0.25, "0.25 "},
      {123.4, "123.4 "},
      {5.05, "5.05 "},
      {841.89, "841.89 "},
      {-0.75, "-0.75 "},
      {-1000.5, "-1000.5 "},
      {12345.67, "12345.67 "},
      {0.12485, "0.12 "},  // near a midpoint, clearly below it
      {0.12515, "0.13 "},
      // Exact midpoints go to the even hundredth; the binary neighbours of decimal ones fall where
      // their true value lies.
      {0.125, "0.12 "},
      {0.375, "0.38 "},
      {2.5, "2.5 "},
      {2.675, "2.67 "},
      {0.995, "0.99 "},
      {1.015, "1.01 "},
      // Values that round to a whole number lose their point.
      {1.005, "1 "},
      {9.999, "10 "},
      {99.996, "100 "},
      {-2.001, "-2 "},
      {0.9999, "1 "},
      // Zero, signed zero and magnitudes below a hundredth.
      {0.0, "0 "},
      {-0.0, "0 "},
      {0.009, "0 "},
      {-0.0099, "0 "},
      {1e-300, "0 "},
      {-5e-324, "0 "},
      // Past the quick way's range, and values that are not numbers.
      {-3e13, "-30000000000000 "},
      {4503599627370495.5, "4503599627370495.5 "},
      {1e20, "100000000000000000000 "},
      {std::numeric_limits<double>::quiet_NaN(), "0 "},
      {kInf, "0 "},
      {-kInf, "0 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddWithSpace(c.v); }), c.text) << c.v;
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddPoint(c.v, 1.5).AddPoint(-2, c.v); }),
              std::string(c.text) + "1.5 -2 " + c.text)
        << c.v;
  }
}

TEST(PdfWrite, BinaryFieldsMostSignificantByteFirst) {
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddIntegerBin(-1, 2); }), std::string("\xFF\xFF", 2));
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddIntegerBin(1000, 3); }), std::string("\x00\x03\xE8", 3));
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddIntegerBin(0x12345678, 4); }),
            std::string("\x12\x34\x56\x78", 4));
}

TEST(PdfWrite, ColoursHaveRedInTheLowByte) {
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(0x0000FF); }), "1 0 0 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(0x808080); }), "0.5 0.5 0.5 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(0xFF0000); }), "0 0 1 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(0x02FE01); }), "0 1 0 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(0x0D0C03); }), "0.01 0.05 0.05 ");
  // A system colour (negative) is replaced by a real colour: window text is black.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(static_cast<int32_t>(0xFF000008)); }), "0 0 0 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(static_cast<int32_t>(0xFF00000D)); }), "0 0.47 0.84 ");
  // Every component value in every place is the real component / 255, written as any real is.
  for (int c = 0; c < 256; ++c) {
    const int red = c, green = 255 - c, blue = (c * 37) & 0xFF;
    ASSERT_EQ(Written([&](TPdfWrite& w) { w.AddColorStr(red | green << 8 | blue << 16); }),
              TrimmedReference(red / 255.0) + " " + TrimmedReference(green / 255.0) + " " +
                  TrimmedReference(blue / 255.0) + " ")
        << c;
  }
}

TEST(PdfWrite, LiteralStringEscapes) {
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddEscape(std::string_view("a(b)\\c\t")); }), "a\\(b\\)\\\\c\\t");
  std::string controls("\x00\x08\x0A\x0C\x0D\x01\xE9", 7);
  EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddEscape(controls); }), std::string("\\000\\b\\n\\f\\r\x01\xE9"));
  // Without encryption the content is written as it is.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddEscapeContent("x(y)"); }), "x\\(y\\)");
}

TEST(PdfWrite, NameEscapes) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"F1", "F1"},
               {"Ab/c", "Ab#2Fc"},
               {"A B", "A#20B"},
               {"a#b%c", "a#23b#25c"},
               {"()<>[]{}", "#28#29#3C#3E#5B#5D#7B#7D"},
               {"\x7F\xE9", "#7F#E9"}};
  for (const auto& c : cases) EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddEscapeName(c.in); }), c.out) << c.in;
  // A name ends at the first 0 byte.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddEscapeName(std::string_view("ab\0cd", 5)); }), "ab");
}

TEST(PdfWrite, ContentTextEscapesAndRecordsUsedCodes) {
  TPdfFont font(nullptr, "Helvetica");
  std::string s = Written([&](TPdfWrite& w) { w.AddEscapeText("a(b)\\\xA0z", &font); });
  EXPECT_EQ(s, "a\\(b\\)\\\\ z");
  EXPECT_TRUE(font.WinAnsiUsed().test('a'));
  EXPECT_TRUE(font.WinAnsiUsed().test(0xA0));
  EXPECT_FALSE(font.WinAnsiUsed().test('c'));
}

// Latin units go to a content string as their code page 1252 bytes do through AddEscapeText; the
// writer takes the leading run of such units and leaves the rest to its caller, wherever the
// buffer stands.
TEST(PdfWrite, LatinUnitsAreWrittenAsTheirCodesAre) {
  struct TCase {
    std::u16string Text;
    size_t Taken;
  };
  const std::u16string longer = std::u16string(300, u'(') + std::u16string(400, u'e') + u"\u00E9\u00A0";
  std::vector<TCase> cases = {
      {u"", 0},
      {u"a(b)\\\u00A0z\u00FF~\u007F", 10},
      {u"ab\tcd", 2},            // a control is looked up by the caller
      {u"ab\u0085cd", 2},        // so is the C1 range
      {u"caf\u00E9\u2019s", 4},  // and everything above U+00FF
      {u"x\u0100", 1},
      {u"\u4E2Dx", 0},
      {longer, longer.size()},  // escapes across the buffer's end
  };
  // Plain letters go eight at a time: every kind of unit at every place in and around such groups.
  for (char16_t odd : {u'(', u')', u'\\', u' ', u'~', u'\u007F', u'\u00A0', u'\u00E9', u'\u00FF'})
    for (size_t at = 0; at <= 19; ++at) {
      std::u16string text = u"The quick brown fox";
      text.insert(at, 1, odd);
      cases.push_back({text, text.size()});
    }
  for (char16_t stop : {u'\t', u'\u001F', u'\u0080', u'\u0100', u'\u0128', u'\u015C', u'\u2019', u'\uFF08'})
    for (size_t at = 0; at <= 19; ++at) {
      std::u16string text = u"The quick brown fox";
      text.insert(at, 1, stop);
      cases.push_back({text, at});
    }
  for (size_t skip : {size_t(0), size_t(1), size_t(300)}) {
    for (const TCase& c : cases) {
      TPdfFont latin(nullptr, "Helvetica"), bytes(nullptr, "Helvetica");
      size_t taken = 0;
      const std::string s = Written([&](TPdfWrite& w) {
        w.Add(std::string(skip, '-'));
        taken = w.AddEscapeLatin1(c.Text, &latin);
      });
      EXPECT_EQ(taken, c.Taken) << skip;
      std::string codes;
      for (size_t i = 0; i < c.Taken; ++i) codes += char(uint8_t(c.Text[i]));
      EXPECT_EQ(s, Written([&](TPdfWrite& w) {
                  w.Add(std::string(skip, '-'));
                  w.AddEscapeText(codes, &bytes);
                }))
          << skip << " " << codes;
      EXPECT_EQ(latin.WinAnsiUsed(), bytes.WinAnsiUsed()) << codes;
    }
  }
  // Without a font nothing is recorded, and the text is written all the same.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddEscapeLatin1(u"(\u00A0)", nullptr); }), "\\( \\)");
}

TEST(PdfWrite, HexForms) {
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddHex(std::string("\x00\xAB\x7F", 3)); }), "00AB7F");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddHex4(0x20AC); }), "20AC");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddUnicodeHex(u"A\u0416"); }), "00410416");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddUnicodeHex(u""); }), "");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddToUnicodeHex("\x80"); }), "20AC");  // code page 1252
  const uint8_t pixels[] = {1, 2, 3, 0, 4, 5, 6, 0};
  EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddRGB(pixels, 4, 2); }),
            std::string("\x03\x02\x01\x06\x05\x04", 6));
}

TEST(PdfWrite, LongOutputPassesTheBufferInOrder) {
  std::string expected;
  std::string s = Written([&](TPdfWrite& w) {
    for (int i = 0; i < 300; ++i) {
      w.AddWithSpace(i);
      expected += std::to_string(i) + " ";
    }
    std::string big(2000, 'x');
    w.Add(big);
    expected += big;
    w.AddHex(std::string(300, '\x11'));
    expected += std::string(600, '1');
    // Points and colours laid straight into the buffer flush it when they would not fit.
    for (int i = 0; i < 300; ++i) {
      w.AddPoint(i + 0.25, -i).AddColorStr(0x80FF00);
      expected += std::to_string(i) + ".25 " + (i ? "-" : "") + std::to_string(i) + " 0 1 0.5 ";
    }
  });
  EXPECT_GT(s.size(), 511u);
  EXPECT_EQ(s, expected);
}

TEST(PdfWrite, PositionIsAbsoluteInTheStream) {
  TMemoryStream ms;
  ms.WriteBuffer("abc", 3);
  TPdfWrite w(nullptr, &ms);
  EXPECT_EQ(w.Position(), 3);
  w.Add(std::string(600, 'y'));
  w.Add("zz");
  EXPECT_EQ(w.Position(), 605);
  w.Save();
  EXPECT_EQ(ms.Size(), 605);
  // Once flushed, the text is read back from the start of the stream.
  EXPECT_EQ(w.ToPDFString(), "abc" + std::string(600, 'y') + "zz");

  TMemoryStream other;
  other.WriteBuffer("head", 4);
  TPdfWrite fresh(nullptr, &other);
  fresh.Add("tail");
  EXPECT_EQ(fresh.ToPDFString(), "tail");  // nothing flushed: only the buffer
}

// A file's writer gathers its bytes before they reach the file: the file sees them in the order
// written (a block too large to gather passes after what was gathered before it), the position
// counts what is still gathered, and nothing is left behind after Flush.
TEST(PdfWrite, BufferedStreamKeepsOrderAndPosition) {
  TMemoryStream file;
  file.WriteBuffer("%head", 5);
  TPdfBufferedStream buffered(file);
  TPdfWrite w(nullptr, &buffered);
  std::string expected = "%head";
  for (int i = 0; i < 2000; ++i) {
    w.AddWithSpace(i);
    expected += std::to_string(i) + " ";
  }
  EXPECT_EQ(w.Position(), int64_t(expected.size()));
  const std::string big(TPdfBufferedStream::BlockSize + 10, 'b');
  w.Add(big);
  expected += big;
  w.Add("tail");
  expected += "tail";
  EXPECT_EQ(w.Position(), int64_t(expected.size()));
  w.Save();
  EXPECT_EQ(buffered.Position(), int64_t(expected.size()));
  EXPECT_LT(file.Size(), int64_t(expected.size()));  // "tail" is still gathered
  buffered.Flush();
  EXPECT_EQ(file.DataString(), expected);
  // Moving elsewhere passes the gathered bytes on first.
  buffered.WriteBuffer("end", 3);
  buffered.SetPosition(0);
  EXPECT_EQ(file.DataString(), expected + "end");
}

TEST(PdfWrite, Iso8601) {
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddIso8601(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)); }),
            "2024-03-05T14:07:09");
}

// Runs a block with TZ set to a zone, restoring the previous one after.
class PdfDates : public ::testing::Test {
 protected:
  void SetZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  void SetUp() override {
    const char* old = std::getenv("TZ");
    FHadTZ = old != nullptr;
    if (old) FOldTZ = old;
  }
  void TearDown() override {
    if (FHadTZ)
      ::setenv("TZ", FOldTZ.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  bool FHadTZ = false;
  std::string FOldTZ;
};

TEST_F(PdfDates, LocalTimeIsWrittenAsUtcWithZ) {
  SetZone("UTC0");
  EXPECT_EQ(_DateTimeToPdfDate(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), "D:20240305140709Z");
  SetZone("CET-1");  // one hour east of UTC, no daylight saving
  EXPECT_EQ(_DateTimeToPdfDate(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), "D:20240305130709Z");
  EXPECT_EQ(_DateTimeToPdfDate(EncodeDateTime(2024, 1, 1, 0, 30, 0, 0)), "D:20231231233000Z");
}

TEST_F(PdfDates, ReadingBackGivesTheLocalTime) {
  SetZone("EST5");  // five hours west of UTC
  TDateTime local = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  std::string text = _DateTimeToPdfDate(local);
  EXPECT_EQ(text, "D:20240305190709Z");
  EXPECT_NEAR(_PdfDateToDateTime(text), local, 1e-8);
  // Without a zone the text is a local time; with an offset it is converted.
  EXPECT_NEAR(_PdfDateToDateTime("D:20240305140709"), local, 1e-8);
  EXPECT_NEAR(_PdfDateToDateTime("D:20240305200709+01'00'"), local, 1e-8);
}

TEST(PdfDateParse, ShortOrImpossibleDatesRaise) {
  for (const char* bad : {"D:2024030514", "", "D:20241305140709", "D:20240230140709", "D:20240305240000",
                          "D:20240305146000", "D:2024xx05140709"})
    EXPECT_THROW(_PdfDateToDateTime(bad), EConvertError) << bad;
  try {
    _PdfDateToDateTime("D:2024030514");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
}

TEST(PdfConversions, DocEncodingSafety) {
  EXPECT_TRUE(IsPdfDocEncodingSafe(u"Hello, W\u00F6rld \u00E9\u00A9"));
  // 0x80-0x9F differ between code page 1252 and PDFDocEncoding (U+2019 is 0x92 in 1252).
  EXPECT_FALSE(IsPdfDocEncodingSafe(u"Smith\u2019s"));
  EXPECT_FALSE(IsPdfDocEncodingSafe(u"\u20AC"));
  EXPECT_FALSE(IsPdfDocEncodingSafe(u"\u00A0"));  // the euro sign in PDFDocEncoding
  EXPECT_FALSE(IsPdfDocEncodingSafe(u"\u00AD"));
  EXPECT_FALSE(IsPdfDocEncodingSafe(u"\u0416"));
  EXPECT_EQ(RawUTF8ToPDFString("\xE2\x82\xAC"), "\x80");
  EXPECT_EQ(UInt32ToPDFString(4294967295u), "4294967295");
  EXPECT_FALSE(_HasMultiByteString("abc\xE9"));
}

}  // namespace
}  // namespace quarn
