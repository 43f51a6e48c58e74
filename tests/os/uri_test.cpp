#include <gtest/gtest.h>

#include <filesystem>

#include "os/net/uri.h"

using namespace quarn::os;

TEST(Uri, SplitsTable) {
  struct Case {
    const char* url;
    bool ok;
    const char *scheme = "", *user = "", *password = "", *host = "";
    int port = -1;
    const char *path = "", *extra = "";
  } cases[] = {
      {"http://example.com/a/b.html?x=1#top", true, "http", "", "", "example.com", -1, "/a/b.html",
       "?x=1#top"},
      {"HTTPS://user:secret@host.org:8443/p", true, "https", "user", "secret", "host.org", 8443, "/p", ""},
      {"http://host", true, "http", "", "", "host", -1, "", ""},
      {"http://host/a%20b%C3%A9", true, "http", "", "", "host", -1, "/a b\xC3\xA9", ""},
      {"file:///tmp/x.png", true, "file", "", "", "", -1, "/tmp/x.png", ""},
      {"http://[::1]:80/", true, "http", "", "", "[::1]", 80, "/", ""},
      {"mailto:someone@example.com", true, "mailto", "", "", "", -1, "someone@example.com", ""},
      {"http://host:99999/", false},
      {"http://host:8x/", false},
      {"http://[::1/", false},
      {"http://host/a%zz", false},
      {"http://host/a b", false},
      {"no scheme here", false},
      {"/relative/path", false},
      {"1http://x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    TUriParts p;
    ASSERT_EQ(SplitUri(c.url, p), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(p.Scheme, c.scheme);
    EXPECT_EQ(p.UserName, c.user);
    EXPECT_EQ(p.Password, c.password);
    EXPECT_EQ(p.HostName, c.host);
    EXPECT_EQ(p.Port, c.port);
    EXPECT_EQ(p.UrlPath, c.path);
    EXPECT_EQ(p.ExtraInfo, c.extra);
  }
}

TEST(Uri, FilePathsBecomePercentEncodedFileUrls) {
  EXPECT_EQ(FilePathToUrl("/tmp/a b/c#d.png"), "file:///tmp/a%20b/c%23d.png");
  EXPECT_EQ(FilePathToUrl("/t/\xC3\xA9.png"), "file:///t/%C3%A9.png");
  EXPECT_EQ(FilePathToUrl("/a/./b/../c"), "file:///a/c");
  std::string rel = FilePathToUrl("pic.png");
  EXPECT_EQ(rel, "file://" + PercentEncode((std::filesystem::current_path() / "pic.png").string(), "/"));
  std::string back;
  ASSERT_TRUE(PercentDecode("a%2Fb%41", back));
  EXPECT_EQ(back, "a/bA");
  EXPECT_FALSE(PercentDecode("50%", back));
  EXPECT_FALSE(PercentDecode("%4", back));
}
