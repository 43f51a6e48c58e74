// An in-process clipboard: numbered formats holding bytes, with registered format names.
//
// It follows the shape of a desktop clipboard so the engine's clipboard code runs unchanged:
// standard formats have fixed small numbers, registered formats get numbers from 0xC000 on and are
// found again by name ignoring case, and a writer opens, empties, puts and closes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::os {

using TClipFormat = uint32_t;

// The standard format numbers.
constexpr TClipFormat cfText = 1;          // 8-bit text with a closing NUL
constexpr TClipFormat cfMetafilePict = 3;  // metafile picture
constexpr TClipFormat cfDib = 8;           // device-independent bitmap
constexpr TClipFormat cfUnicodeText = 13;  // UTF-16LE text with a closing NUL
constexpr TClipFormat cfEnhMetafile = 14;  // enhanced metafile bytes
constexpr TClipFormat cfFirstRegistered = 0xC000;

class TClipboardStore {
 public:
  // The number of a registered format name (case ignored); registers it on first use.
  TClipFormat RegisterFormat(std::string_view name);
  // The registered name of a format number; empty for standard and unknown numbers.
  std::string FormatName(TClipFormat format) const;

  // Opening nests; Empty works whether open or not.
  void Open() { ++FOpenCount; }
  void Close() {
    if (FOpenCount > 0) --FOpenCount;
  }
  bool IsOpen() const { return FOpenCount > 0; }
  void Empty();

  void SetData(TClipFormat format, std::string bytes);
  // A format whose bytes another program holds: present at once, fetched by ALoader on the first
  // GetData (which raises what the loader raises; nothing from the loader makes the format absent).
  void SetDeferred(TClipFormat format, std::function<std::optional<std::string>()> ALoader);
  bool HasFormat(TClipFormat format) const {
    return FData.count(format) != 0 || FDeferred.count(format) != 0;
  }
  // The bytes of a format, or nothing when it is absent.
  std::optional<std::string> GetData(TClipFormat format);
  // The formats present, in ascending number.
  std::vector<TClipFormat> Formats() const;
  // Grows by one with every Empty and SetData (a desktop clipboard's sequence number).
  uint64_t Sequence() const { return FSequence; }

 private:
  std::map<std::string, TClipFormat> FNames;  // lower-cased name -> number
  std::map<TClipFormat, std::string> FNameOf;
  std::map<TClipFormat, std::string> FData;
  std::map<TClipFormat, std::function<std::optional<std::string>()>> FDeferred;
  TClipFormat FNextRegistered = cfFirstRegistered;
  int FOpenCount = 0;
  uint64_t FSequence = 0;
};

// The process's clipboard, created on first use.
TClipboardStore& ProcessClipboard();

}  // namespace quarn::os
