/*
 * Translates between store formats and the target names of the desktop's selection, in both
 * directions. Publish reads bytes from the store, converts them and hands the whole list to
 * FSelection in one Offer. Import asks which known names the owner has, picks one per group and
 * leaves a loader in the store, so the data is fetched when GetData runs it. The helpers convert
 * text encodings, cut HTML out of its offset block and add or strip the bitmap file header.
 */
#include "os/clipboard/system_clipboard.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/ustring.h"
#include "os/image/codecs.h"

namespace quarn::os {

namespace {

constexpr const char* kRtfName = "Rich Text Format";
constexpr const char* kHtmlName = "HTML Format";
constexpr const char* kTagName = "Quarn Writer";
constexpr const char* kTagTarget = "application/x-quarn-writer";

// Order is preference: Import takes the first name of a group that the owner offers, so
// UTF8_STRING wins over STRING when both are there.
const std::vector<std::string> kRtfTargets = {"text/rtf", "application/rtf", "text/richtext"};
const std::vector<std::string> kHtmlTargets = {"text/html"};
const std::vector<std::string> kTextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                               "STRING"};
const std::vector<std::string> kImageTargets = {"image/png", "image/bmp", "image/jpeg"};

// UTF-16LE up to its first NUL, as UTF-8.
std::string Utf16LEToUtf8(std::string_view ABytes) {
  UString u;
  // The i + 1 bound leaves out an odd last byte: five bytes give two units at most.
  for (size_t i = 0; i + 1 < ABytes.size(); i += 2) {
    const UChar c = GetLE16(ABytes.data() + i);
    if (c == 0) break;
    u.push_back(c);
  }
  return Utf16ToUtf8(u);
}

std::string Utf16LEWithNul(const UString& AText) {
  std::string r;
  r.reserve(AText.size() * 2 + 2);
  for (UChar c : AText) AppendLE16(r, c);
  r.append(2, '\0');
  return r;
}

// Latin-1 for the old STRING target; characters beyond it become '?'.
std::string Latin1Of(const std::string& AUtf8) {
  std::string r;
  for (UChar c : Utf8ToUtf16(AUtf8)) r.push_back(c < 256 ? char(c) : '?');
  return r;
}

// The HTML of an "HTML Format" block: the part its StartHTML/EndHTML byte offsets name, the whole
// block without a usable header.
std::string HtmlOfBlock(const std::string& ABlock) {
  auto number = [&](const char* AKey) -> int64_t {
    const size_t at = ABlock.find(AKey);
    if (at == std::string::npos || at > 1024) return -1;
    int64_t v = 0;
    size_t i = at + std::char_traits<char>::length(AKey);
    const size_t from = i;
    // Stopping once v reaches 0x7FFFFFFF keeps a long run of digits from overflowing.
    while (i < ABlock.size() && ABlock[i] >= '0' && ABlock[i] <= '9' && v < 0x7FFFFFFF)
      v = v * 10 + (ABlock[i++] - '0');
    return i > from ? v : -1;
  };
  // With StartHTML:105 and EndHTML:205 in a block of at least 205 bytes, the 100 bytes from offset
  // 105 are returned. A missing, reversed or too large offset falls through to the block up to its
  // first NUL.
  const int64_t start = number("StartHTML:"), end = number("EndHTML:");
  if (start >= 0 && end > start && uint64_t(end) <= ABlock.size())
    return ABlock.substr(size_t(start), size_t(end - start));
  return ABlock.substr(0, ABlock.find('\0'));
}

// A bitmap file (with its 14-byte header) of a device-independent bitmap.
std::optional<std::string> BmpFileOfDib(const std::string& ADib) {
  const int64_t offset = DibFilePixelOffset(ADib);
  // The size field counts the 14 header bytes too, so the sum has to fit in 32 bits.
  if (offset < 0 || ADib.size() > 0xFFFFFFFFu - 14) return std::nullopt;
  std::string file("BM");
  AppendLE32(file, uint32_t(ADib.size() + 14));
  AppendLE32(file, 0);
  AppendLE32(file, uint32_t(offset));
  return file + ADib;
}

// Another program's picture as a device-independent bitmap; nothing when it does not decode.
std::optional<std::string> DibOfPicture(const std::string& ABytes) {
  TPixelBuffer pixels;
  std::string error, bmp;
  if (!DecodeImage(ifUnknown, ABytes, pixels, error) || !EncodeImage(ifBMP, pixels, bmp, error) ||
      bmp.size() <= 14)
    return std::nullopt;
  // Without its 14 header bytes the file is what cfDib holds, the reverse of BmpFileOfDib.
  return bmp.substr(14);
}

std::unique_ptr<TSystemClipboard>& Installed() {
  static std::unique_ptr<TSystemClipboard> clipboard;
  return clipboard;
}

}  // namespace

TSystemClipboard::TSystemClipboard(std::unique_ptr<TX11Selection> ASelection)
    : FSelection(std::move(ASelection)) {}

// GetData runs the loader of a format that is still deferred, so Publish can also raise what a
// loader raises.
void TSystemClipboard::Publish(TClipboardStore& AStore) {
  TSelectionFormats offer;
  if (auto tag = AStore.GetData(AStore.RegisterFormat(kTagName))) offer.emplace_back(kTagTarget, *tag);
  if (auto rtf = AStore.GetData(AStore.RegisterFormat(kRtfName))) {
    offer.emplace_back("text/rtf", *rtf);
    offer.emplace_back("application/rtf", *rtf);
  }
  if (auto html = AStore.GetData(AStore.RegisterFormat(kHtmlName)))
    offer.emplace_back("text/html", HtmlOfBlock(*html));
  if (auto dib = AStore.GetData(cfDib)) {
    // PNG needs a successful decode, while the BMP copy is built from the raw bytes, so either can
    // be left out without the other.
    TPixelBuffer pixels;
    std::string error, png;
    if (DecodeDib(*dib, pixels, error) && EncodeImage(ifPNG, pixels, png, error))
      offer.emplace_back("image/png", png);
    if (auto bmp = BmpFileOfDib(*dib)) offer.emplace_back("image/bmp", *bmp);
  }
  std::optional<std::string> text;
  if (auto unicode = AStore.GetData(cfUnicodeText))
    text = Utf16LEToUtf8(*unicode);
  else if (auto ansi = AStore.GetData(cfText))
    text = Utf16ToUtf8(Latin1ToUtf16(ansi->substr(0, ansi->find('\0'))));
  if (text) {
    offer.emplace_back("UTF8_STRING", *text);
    offer.emplace_back("text/plain;charset=utf-8", *text);
    offer.emplace_back("text/plain", *text);
    offer.emplace_back("STRING", Latin1Of(*text));
  }
  FSelection->Offer(std::move(offer));
}

void TSystemClipboard::Import(TClipboardStore& AStore) {
  // While this process owns the selection, emptying the store would throw away its own copy.
  if (FSelection->Owned()) return;
  // Emptied before Offered, which may raise, so old contents do not stay behind as if they were
  // the desktop's.
  AStore.Empty();
  if (!FSelection->HasOwner()) return;
  std::vector<std::string> candidates;
  for (const auto* list : {&kRtfTargets, &kHtmlTargets, &kTextTargets, &kImageTargets})
    candidates.insert(candidates.end(), list->begin(), list->end());
  const std::vector<std::string> offered = FSelection->Offered(candidates);
  // The first name of each group the owner offers stands for the group.
  auto first = [&](const std::vector<std::string>& AGroup) -> std::string {
    for (const std::string& name : AGroup)
      for (const std::string& o : offered)
        if (o == name) return name;
    return std::string();
  };
  // The loaders keep this bare pointer, so they can be run only while the selection object lives.
  TX11Selection* selection = FSelection.get();
  if (std::string t = first(kRtfTargets); !t.empty())
    AStore.SetDeferred(AStore.RegisterFormat(kRtfName), [selection, t] { return selection->Read(t); });
  if (std::string t = first(kHtmlTargets); !t.empty())
    AStore.SetDeferred(AStore.RegisterFormat(kHtmlName), [selection, t]() -> std::optional<std::string> {
      std::optional<std::string> html = selection->Read(t);
      // Some programs send HTML as UTF-16 with a byte-order mark.
      if (html && html->size() >= 2 && uint8_t((*html)[0]) == 0xFF && uint8_t((*html)[1]) == 0xFE)
        return Utf16LEToUtf8(std::string_view(*html).substr(2));
      return html;
    });
  if (std::string t = first(kTextTargets); !t.empty())
    AStore.SetDeferred(cfUnicodeText, [selection, t]() -> std::optional<std::string> {
      std::optional<std::string> bytes = selection->Read(t);
      if (!bytes) return std::nullopt;
      // The store's Unicode text ends in a NUL, which Utf16LEWithNul adds. STRING is read as
      // Latin-1, the other names of the group as UTF-8.
      return Utf16LEWithNul(t == "STRING" ? Latin1ToUtf16(*bytes) : Utf8ToUtf16(*bytes));
    });
  if (std::string t = first(kImageTargets); !t.empty())
    AStore.SetDeferred(cfDib, [selection, t]() -> std::optional<std::string> {
      std::optional<std::string> bytes = selection->Read(t);
      return bytes ? DibOfPicture(*bytes) : std::nullopt;
    });
}

TSystemClipboard* SystemClipboard() { return Installed().get(); }

// Installing destroys the earlier instance, and with it the selection its loaders read from; a
// null pointer uninstalls.
void SetSystemClipboard(std::unique_ptr<TSystemClipboard> AClipboard) { Installed() = std::move(AClipboard); }

}  // namespace quarn::os
