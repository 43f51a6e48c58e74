// The small services: the clipboard store, detached programs and the font list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/ustring.h"
#include "os/clipboard/clipboard_store.h"
#include "os/fonts/font_list.h"
#include "os/process/spawn.h"

using namespace quarn::os;

TEST(ClipboardStore, RegisteredNamesIgnoreCaseAndDataIsReplaced) {
  TClipboardStore c;
  TClipFormat rtf = c.RegisterFormat("Rich Text Format");
  EXPECT_GE(rtf, cfFirstRegistered);
  EXPECT_EQ(c.RegisterFormat("rich text format"), rtf);
  EXPECT_NE(c.RegisterFormat("HTML Format"), rtf);
  EXPECT_EQ(c.FormatName(rtf), "Rich Text Format");
  EXPECT_EQ(c.FormatName(cfText), "");
  c.SetData(rtf, "{\\rtf1}");
  c.SetData(cfText, std::string("a\0", 2));
  EXPECT_EQ(c.Formats(), (std::vector<TClipFormat>{cfText, rtf}));
  EXPECT_EQ(*c.GetData(rtf), "{\\rtf1}");
  c.Empty();
  EXPECT_FALSE(c.HasFormat(rtf));
  EXPECT_FALSE(c.GetData(rtf).has_value());
}

TEST(Spawn, RunsTheProgramWithItsArgumentsUntouched) {
  // Characters a shell would act on must reach the program as they are.
  auto dir = std::filesystem::temp_directory_path() / ("quarn_spawn_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto target = dir / "a;b $(echo x) c";
  ASSERT_TRUE(SpawnDetached({"touch", target.string()}));
  for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(SpawnDetached({}));
}

TEST(FontList, ListsSortedUniqueFamilies) {
  std::vector<std::string> fonts = ListFontFamilies();
  ASSERT_FALSE(fonts.empty()) << "fontconfig knows no font";
  for (size_t i = 1; i < fonts.size(); ++i)
    EXPECT_LT(quarn::LowerCase(std::string_view(fonts[i - 1])), quarn::LowerCase(std::string_view(fonts[i])));
  EXPECT_TRUE(std::none_of(fonts.begin(), fonts.end(), [](const std::string& f) { return f.empty(); }));
}
