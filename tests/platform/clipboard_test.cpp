/*
 * Checks the clipboard class against a private in-memory store. Tests copy through the clipboard
 * and paste back, or put raw bytes straight into the store to act as another program, then look at
 * what the readers return. Two format sets gate the traffic: one decides what a copy puts into the
 * store, the other what a paste may see. Readers signal an absent or barred format with a null
 * stream or an empty string, not an exception. The last test looks at the global clipboard
 * instead.
 */
#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/streams.h"
#include "model/core/clipboard_formats.h"
#include "os/image/codecs.h"
#include "platform/clipboard.h"

using namespace quarn;

namespace {

// Each test works on a clipboard over a store of its own.
class ClipboardTest : public ::testing::Test {
 protected:
  // Declared before Clip, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  os::TClipboardStore Store;
  TQuarnClipboardLinux Clip{Store};

  // Null becomes a marker text, so a missing stream fails as a readable mismatch. Streams must be
  // handed out rewound, ready for the caller to read.
  std::string Read(const std::unique_ptr<TStream>& s) {
    if (!s) return "<nil>";
    EXPECT_EQ(s->Position(), 0);
    return s->ReadAll();
  }
};

std::string BmpOf(int w, int h) {
  os::TPixelBuffer p(w, h, 0xFF336699u);
  std::string bytes, error;
  EXPECT_TRUE(os::EncodeImage(os::ifBMP, p, bytes, error));
  return bytes;
}

}  // namespace

TEST_F(ClipboardTest, TextRoundTripAndUnicodeWins) {
  Clip.OpenWrite();
  Clip.SetAsText(u"Grüße \U0001F600");
  Clip.Close();
  Clip.OpenRead();
  EXPECT_EQ(Clip.GetAsText(), u"Grüße \U0001F600");
  EXPECT_EQ(Read(Clip.GetAsStreamText()), "Grüße \xF0\x9F\x98\x80");
  Clip.Close();
  // The explicit length 7 keeps the terminating NUL in the data; the pasted text must come back
  // without it.
  Store.SetData(os::cfText, std::string("ansi \xE9\0", 7));
  EXPECT_EQ(Clip.GetAsText(), u"Grüße \U0001F600") << "Unicode text is taken first";
  Store.Empty();
  Store.SetData(os::cfText, std::string("ansi \xE9\0", 7));
  EXPECT_EQ(Clip.GetAsText(), u"ansi é");
  TQuarnHasClipboardFormat f = Clip.Formats();
  EXPECT_TRUE(f.Fmts[acfAnsiText]);
  EXPECT_FALSE(f.Fmts[acfText]);
  EXPECT_FALSE(f.Fmts[acfNone]);
}

TEST_F(ClipboardTest, FormatGatingBothWays) {
  TBytesStream rtf("{\\rtf1 x}");
  TBytesStream bmp(BmpOf(2, 2));
  // Copying: a format outside OkCopyFormats is not put.
  Clip.SetOkCopyFormats(QuarnDefaultClipboardFormats - acfText - acfRTF - acfBitmap);
  Clip.OpenWrite();
  Clip.SetAsText(u"x");
  Clip.SetAsStreamRTF(rtf);
  Clip.SetAsStreamBMP(bmp);
  Clip.Close();
  TQuarnHasClipboardFormat f = Clip.Formats();
  // None of the three calls fails; a barred format is silently left out.
  EXPECT_FALSE(f.Fmts[acfText] || f.Fmts[acfRTF] || f.Fmts[acfBitmap]);

  Clip.SetOkCopyFormats(QuarnDefaultClipboardFormats);
  Clip.OpenWrite();
  Clip.SetAsText(u"x");
  Clip.SetAsStreamRTF(rtf);
  Clip.SetAsStreamBMP(bmp);
  Clip.Close();
  f = Clip.Formats();
  EXPECT_TRUE(f.Fmts[acfText] && f.Fmts[acfRTF] && f.Fmts[acfBitmap]);

  // Pasting: a format outside OkPasteFormats reads as nothing.
  Clip.SetOkPasteFormats(QuarnDefaultClipboardFormats - acfRTF - acfText - acfBitmap);
  // The data is still in the store. Only the reading is barred, which is why widening the set
  // again below brings the RTF back without a new copy.
  EXPECT_EQ(Clip.GetAsStreamRTF(), nullptr);
  EXPECT_EQ(Clip.GetAsText(), u"");
  EXPECT_EQ(Clip.GetAsStreamText(), nullptr);
  EXPECT_EQ(Clip.GetAsStreamBMP(), nullptr);
  Clip.SetOkPasteFormats(QuarnDefaultClipboardFormats);
  EXPECT_EQ(Read(Clip.GetAsStreamRTF()), "{\\rtf1 x}");
  EXPECT_EQ(Clip.GetAsStreamWMF(), nullptr) << "absent format";
}

TEST_F(ClipboardTest, PrivateTagCountsCopies) {
  EXPECT_FALSE(Clip.IsInternal());
  EXPECT_EQ(Clip.ReadId(), -1);
  Clip.OpenWrite();
  Clip.Close();
  Clip.OpenWrite();
  Clip.SetAsText(u"second");
  Clip.Close();
  EXPECT_EQ(Clip.WriteId(), 2);
  EXPECT_TRUE(Clip.IsInternal());
  // The tag carries the counter as it was before the increment: after two copies WriteId is 2 and
  // the stored number is 1.
  EXPECT_EQ(Clip.ReadId(), 1);
  // The tag is UTF-16 little-endian: 17 characters and a NUL, 18 * 2 = 36 bytes. The literal is
  // split wherever a digit follows \0, because the compiler would otherwise read both as one octal
  // escape.
  EXPECT_EQ(*Store.GetData(Clip.HasFormat(u"quarn writer")), std::string("P\0e\0l\0m\0i\0r\0a\0:\0"
                                                                         "2\0.\0"
                                                                         "0\0"
                                                                         "0\0.\0"
                                                                         "5\0"
                                                                         "3\0:\0"
                                                                         "1\0\0\0",
                                                                         36));

  // A tag with a bad counter still marks the content as internal; only the id is lost.
  Store.SetData(os::TClipFormat(Clip.HasFormat(u"Quarn Writer")), std::string("P\0:\0v\0:\0x\0\0\0", 12));
  EXPECT_TRUE(Clip.IsInternal());
  EXPECT_EQ(Clip.ReadId(), -1) << "a counter that is not a number";
  Store.Empty();
  EXPECT_FALSE(Clip.IsInternal());
}

TEST_F(ClipboardTest, HasFormatFindsRegisteredNamesIgnoringCase) {
  TBytesStream rtf("{\\rtf1}");
  Clip.SetAsStreamRTF(rtf);
  int32_t id = Clip.HasFormat(u"rich text format");
  // Registered format numbers start at 0xC000, above the predefined ones such as cfDib.
  EXPECT_GE(id, 0xC000);
  EXPECT_TRUE(Clip.HasFormat(id));
  EXPECT_EQ(Clip.HasFormat(u"HTML Format"), -1) << "registered but not offered";
  EXPECT_FALSE(Clip.HasFormat(int32_t(os::cfDib)));
}

TEST_F(ClipboardTest, BitmapHeaderIsRebuiltWithTheRightPixelOffset) {
  std::string file = BmpOf(3, 2);
  TBytesStream in(file);
  in.SetPosition(file.size());  // read from position 0 whatever the caller left
  Clip.SetAsStreamBMP(in);
  // The store holds the bitmap without its 14-byte file header, which the reader has to build
  // again.
  EXPECT_EQ(Store.GetData(os::cfDib)->size(), file.size() - 14);
  std::string back = Read(Clip.GetAsStreamBMP());
  EXPECT_EQ(back, file);
  // Byte 10 starts the pixel offset: 14 + 40 = 54 when there is no palette.
  EXPECT_EQ(uint8_t(back[10]), 54);

  // A palette bitmap from another program: 8 bits, 256 colours after a 40-byte header.
  std::string dib(40, '\0');
  // Little-endian header fields: size 40, width and height 1, one plane, 8 bits per pixel. The
  // colour count stays 0, which in a BMP header means the full 256 entries of 4 bytes, hence 1024.
  dib[0] = 40;
  dib[4] = dib[8] = 1;
  dib[12] = 1;
  dib[14] = 8;
  dib += std::string(1024, '\x10') + std::string(4, '\x05');
  Store.SetData(os::cfDib, dib);
  std::string pal = Read(Clip.GetAsStreamBMP());
  // The offset is 1078, or 0x0436, so the low byte alone would give 54 and place the pixels inside
  // the palette.
  uint32_t off = uint8_t(pal[10]) | (uint8_t(pal[11]) << 8);
  EXPECT_EQ(off, 14u + 40 + 1024);
  os::TPixelBuffer p;
  std::string error;
  ASSERT_TRUE(os::DecodeImage(os::ifBMP, pal, p, error)) << error;
  // The pixel is index 5, and each palette entry is filled with 0x10.
  EXPECT_EQ(p.Pixel(0, 0), 0xFF101010u);

  Store.SetData(os::cfDib, std::string("\x28\0\0", 3));
  EXPECT_EQ(Clip.GetAsStreamBMP(), nullptr) << "a block too short for its header";
}

TEST_F(ClipboardTest, HtmlFormatWithAndWithoutOffsets) {
  os::TClipFormat html = Store.RegisterFormat("HTML Format");
  std::string body = "<html><body>caf\xC3\xA9</body></html>";
  std::string header =
      "Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000128\r\nStartFragment:00000109\r\nEndFragment:"
      "00000115\r\n";
  // The offsets written in the header count from the start of the data, so they hold only while it
  // is 97 bytes long. The body takes 31 bytes, é counting as two, which gives the end at 128 and
  // leaves the NUL outside.
  ASSERT_EQ(header.size(), 97u);
  Store.SetData(html, header + body + std::string("\0", 1));
  EXPECT_EQ(Clip.GetAsHTML(), u"<html><body>café</body></html>") << "byte offsets over UTF-8";

  // Without offsets the text is cut from the html tag to its end tag, in either letter case;
  // without tags it is taken whole.
  Store.SetData(html, "Version:0.9\r\nSourceURL:x\r\n  <HTML><p>x</p></HTML>  \r\n");
  EXPECT_EQ(Clip.GetAsHTML(), u"<HTML><p>x</p></HTML>");
  Store.SetData(html, "just text");
  EXPECT_EQ(Clip.GetAsHTML(), u"just text");
  Store.SetData(html, "StartHTML:00000005\r\nEndHTML:99999999\r\n");
  // Byte 5 lies just behind "Start", so the result begins with "HTML:".
  EXPECT_EQ(Clip.GetAsHTML(), u"HTML:00000005\r\nEndHTML:99999999\r\n") << "offsets past the end are clamped";

  Clip.SetAsHTML(u"<b>fett</b> \u00e9");
  std::string stored = *Store.GetData(html);
  // A bare fragment is wrapped in a document with fragment markers, and pasting returns the
  // wrapped text, not the string that was set.
  EXPECT_NE(stored.find("<!--StartFragment--><b>fett</b>"), std::string::npos);
  EXPECT_EQ(Clip.GetAsHTML(),
            u"<html><body>\r\n<!--StartFragment--><b>fett</b> \u00e9<!--EndFragment-->\r\n</body></html>");
  EXPECT_EQ(Read(Clip.GetAsStreamHTML()), Utf16ToUtf8(Clip.GetAsHTML()));
  // The UTF-8 byte order mark is dropped, and a text that is already a document gets no second
  // wrapper.
  TBytesStream fromStream("\xEF\xBB\xBF<html>x</html>");
  Clip.SetAsStreamHTML(fromStream);
  EXPECT_EQ(Clip.GetAsHTML(), u"<html>x</html>");
  Clip.SetOkPasteFormats(QuarnDefaultClipboardFormats - acfHTML);
  EXPECT_EQ(Clip.GetAsHTML(), u"");
  EXPECT_EQ(Clip.GetAsStreamHTML(), nullptr);
}

TEST_F(ClipboardTest, MetafilesGoThroughTheirReader) {
  TBytesStream bad("no metafile");
  EXPECT_THROW(Clip.SetAsStreamWMF(bad), Exception);
  EXPECT_FALSE(Clip.Formats().Fmts[acfMetafile]);
  Clip.SetOkCopyFormats(QuarnDefaultClipboardFormats - acfMetafile);
  // The same bad bytes as above: the format set is checked before the data is parsed.
  EXPECT_NO_THROW(Clip.SetAsStreamWMF(bad)) << "a format that may not be copied is ignored";
  Clip.SetOkCopyFormats(QuarnDefaultClipboardFormats - acfHTML);
  Clip.SetAsHTML(u"<p>x</p>");
  EXPECT_FALSE(Clip.Formats().Fmts[acfHTML]);
  // Raw bytes put into the store are returned unparsed; only copying goes through the metafile
  // reader.
  Store.SetData(os::cfEnhMetafile, "EMF bytes");
  EXPECT_TRUE(Clip.Formats().Fmts[acfMetafile]);
  EXPECT_EQ(Read(Clip.GetAsStreamWMF()), "EMF bytes");
}

TEST(GlobalClipboard, IsTheLinuxClipboard) {
  ASSERT_NE(G_QuarnClipboard, nullptr);
  EXPECT_NE(dynamic_cast<TQuarnClipboardLinux*>(G_QuarnClipboard), nullptr);
  EXPECT_EQ(G_QuarnClipboard->OkCopyFormats(), QuarnDefaultClipboardFormats);
  // ANSI text is outside the default copy set, although GetAsText can still paste it when another
  // program offers it.
  EXPECT_FALSE(G_QuarnClipboard->OkCopyFormats().Contains(acfAnsiText));
}
