// The program's clipboard with the desktop clipboard installed, under Xvfb only
// (tests/os/x11_clipboard_smoke.sh): a copy (RTF, HTML, text, a picture) is read by xclip in each
// format it is offered in, a picture as PNG opened by an independent reader (Pillow); what xclip
// offers is pasted in the richest format offered; without an owner the clipboard is empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/streams.h"
#include "os/clipboard/system_clipboard.h"
#include "os/image/codecs.h"
#include "platform/clipboard.h"
#include "support/x11_peer.h"

namespace quarn {
namespace {

using quarn::testing::TXclipOwner;
using quarn::testing::XclipOut;

class SystemClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!quarn::testing::X11TestsEnabled()) GTEST_SKIP() << "runs under Xvfb in x11_clipboard_smoke.sh";
    os::SetSystemClipboard(std::make_unique<os::TSystemClipboard>(std::make_unique<os::TX11Selection>()));
  }
  void TearDown() override { os::SetSystemClipboard(nullptr); }
  os::TClipboardStore Store;
  TQuarnClipboardLinux Clip{Store};
};

std::string PngOf(int AWidth, int AHeight) {
  os::TPixelBuffer p(AWidth, AHeight, 0xFF336699u);
  std::string bytes, error;
  EXPECT_TRUE(os::EncodeImage(os::ifPNG, p, bytes, error));
  return bytes;
}

TEST_F(SystemClipboard, ACopyIsOfferedToOtherProgramsInEveryFormat) {
  const std::string rtf = "{\\rtf1\\ansi copied {\\b text}\\par}";
  Clip.OpenWrite();
  TBytesStream rtfStream(rtf);
  Clip.SetAsStreamRTF(rtfStream);
  Clip.SetAsHTML(u"<p>copied <b>text</b></p>");
  Clip.SetAsText(u"copied text \u20AC");
  Clip.Close();
  EXPECT_EQ(XclipOut("text/rtf"), rtf);
  EXPECT_EQ(XclipOut("application/rtf"), rtf);
  // The HTML without its offset header.
  const std::string html = XclipOut("text/html");
  EXPECT_EQ(html.find("Version:"), std::string::npos) << html;
  EXPECT_NE(html.find("<p>copied <b>text</b></p>"), std::string::npos) << html;
  EXPECT_EQ(XclipOut("UTF8_STRING"), "copied text \xE2\x82\xAC");
  EXPECT_EQ(XclipOut("text/plain"), "copied text \xE2\x82\xAC");
  EXPECT_EQ(XclipOut("STRING"), "copied text ?");
  // Our own copy reads back as ours (the private tag), through the store.
  Clip.OpenRead();
  EXPECT_TRUE(Clip.IsInternal());
  EXPECT_EQ(Clip.GetAsText(), u"copied text \u20AC");
  Clip.Close();
}

TEST_F(SystemClipboard, ACopiedPictureIsAPngOtherProgramsOpen) {
  os::TPixelBuffer pixels(37, 21, 0xFF204080u);
  std::string bmp, error;
  ASSERT_TRUE(os::EncodeImage(os::ifBMP, pixels, bmp, error));
  TBytesStream in(bmp);
  Clip.OpenWrite();
  Clip.SetAsStreamBMP(in);
  Clip.Close();
  const std::string png = XclipOut("image/png");
  ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1A\n"), 0);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "quarn_clip_copy.png";
  std::ofstream(file, std::ios::binary) << png;
  if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0) {
    const std::string cmd = "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open('" +
                            file.string() +
                            "'); sys.exit(0 if im.size == (37, 21) and im.convert('RGB').getpixel((5, 5)) == "
                            "(32, 64, 128) else 1)\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "Pillow does not see a 37 x 21 picture of the colour";
  }
  std::filesystem::remove(file);
  EXPECT_EQ(XclipOut("image/bmp").compare(0, 2, "BM"), 0);
}

TEST_F(SystemClipboard, AnotherProgramsOfferIsPastedInTheRichestFormat) {
  {
    TXclipOwner other("text/html", "<p>from <i>elsewhere</i></p>");
    const TQuarnHasClipboardFormat has = Clip.Formats();
    EXPECT_TRUE(has.Fmts[acfHTML]);
    EXPECT_FALSE(has.Fmts[acfRTF]);
    Clip.OpenRead();
    EXPECT_FALSE(Clip.IsInternal());
    EXPECT_EQ(Clip.GetAsHTML(), u"<p>from <i>elsewhere</i></p>");
    Clip.Close();
  }
  {
    TXclipOwner other("UTF8_STRING", "plain \xC3\xBC");
    EXPECT_TRUE(Clip.Formats().Fmts[acfText]);
    Clip.OpenRead();
    EXPECT_EQ(Clip.GetAsText(), u"plain \u00FC");
    Clip.Close();
  }
  {
    TXclipOwner other("image/png", PngOf(12, 9));
    EXPECT_TRUE(Clip.Formats().Fmts[acfBitmap]);
    Clip.OpenRead();
    std::unique_ptr<TStream> bmp = Clip.GetAsStreamBMP();
    ASSERT_NE(bmp, nullptr);
    os::TPixelBuffer got;
    std::string error;
    ASSERT_TRUE(os::DecodeImage(os::ifBMP, bmp->ReadAll(), got, error)) << error;
    EXPECT_EQ(got.Width(), 12);
    EXPECT_EQ(got.Height(), 9);
    Clip.Close();
  }
  // The other program is gone and owns nothing: the clipboard is empty, not our old copy.
  const TQuarnHasClipboardFormat none = Clip.Formats();
  for (bool f : none.Fmts) EXPECT_FALSE(f);
}

}  // namespace
}  // namespace quarn
