// The small text tests the hyperlink code and the HTML reader share: URL recognition, HTML white
// space, finding a file an HTML document refers to, CSS colours, and a URL split into its parts.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

// True when AText, lower-cased, begins with "http://", "https://" or "file:///".
bool IsURL(UStringView AText);
// Tab, form feed, space and zero-width space (not line feed or carriage return).
bool IsHtmlWhitespace(UChar AChar);
// IsHtmlWhitespace plus line feed and carriage return.
bool IsHtmlWhitespaceOrCRLF(UChar AChar);
bool HtmlIsOnlyWhitespace(UStringView AText);
bool HtmlIsOnlyWhitespaceOrCRLF(UStringView AText);
// The file an HTML document refers to: a "file:///" reference (any case) is an absolute local path
// with its %XX escapes decoded; anything else is joined to the document's folder. True when that
// file exists (symbolic links followed); AFileName is empty otherwise.
bool HtmlFindFileOnDisk(const UString& ADocFileName, const UString& ARef, UString& AFileName);
// A CSS colour text ("#rgb", "#rrggbb", "rgb(...)", "rgba(...)") as 0x00RRGGBB; 0 when unreadable.
int32_t HtmlCssColorToColor(UStringView AText);

// A URL split into its parts through the platform hook QuarnDecodeURL.
class TQuarnURLParts {
 public:
  // Valid: the last text assigned was a URL with the scheme http, https or file.
  bool Valid() const { return FValid; }
  const UString& Scheme() const { return FScheme; }
  void SetScheme(const UString& AValue) { FScheme = AValue; }
  const UString& HostName() const { return FHostName; }
  void SetHostName(const UString& AValue) { FHostName = AValue; }
  const UString& UserName() const { return FUserName; }
  void SetUserName(const UString& AValue) { FUserName = AValue; }
  const UString& Password() const { return FPassword; }
  void SetPassword(const UString& AValue) { FPassword = AValue; }
  const UString& UrlPath() const { return FUrlPath; }
  void SetUrlPath(const UString& AValue) { FUrlPath = AValue; }
  const UString& ExtraInfo() const { return FExtraInfo; }
  void SetExtraInfo(const UString& AValue) { FExtraInfo = AValue; }

  // Scheme + "://" + HostName + UrlPath (user, secret and ExtraInfo are left out).
  UString AsString() const;
  void SetAsString(const UString& AText);

 private:
  bool FValid = false;
  UString FScheme;
  UString FHostName;
  UString FUserName;
  UString FPassword;
  UString FUrlPath;
  UString FExtraInfo;
};

}  // namespace quarn
