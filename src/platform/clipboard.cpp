#include "platform/clipboard.h"

#include "base/bytes.h"
#include "base/code_page.h"
#include "base/exception.h"
#include "base/file_signatures.h"
#include "base/format.h"
#include "base/text_reader.h"
#include "model/core/clipboard_formats.h"
#include "os/image/codecs.h"
#include "base/metafile.h"
#include "os/clipboard/system_clipboard.h"

namespace quarn {

namespace {

constexpr std::string_view kTagPrefix = "Pelmira:2.00.53:";

std::string ToUtf16LE(UStringView s, bool withNul) {
  std::string r;
  r.reserve((s.size() + 1) * 2);
  for (UChar c : s) {
    AppendLE16(r, c);
  }
  if (withNul) r.append(2, '\0');
  return r;
}

// UTF-16LE up to the first NUL (an odd last byte is dropped).
UString FromUtf16LE(std::string_view b) {
  UString r;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    UChar c = GetLE16(b.data() + i);
    if (c == 0) break;
    r.push_back(c);
  }
  return r;
}

std::string UpToNul(std::string_view b) { return std::string(b.substr(0, b.find('\0'))); }

std::unique_ptr<TStream> StreamOf(std::string_view bytes) { return std::make_unique<TBytesStream>(bytes); }

std::string AllOf(TStream& AStream) {
  AStream.SetPosition(0);
  return AStream.ReadAll();
}

}  // namespace

TQuarnClipboardLinux::TQuarnClipboardLinux(os::TClipboardStore& AStore)
    : FStore(AStore),
      FRtfFormat(AStore.RegisterFormat("Rich Text Format")),
      FHtmlFormat(AStore.RegisterFormat("HTML Format")),
      FTagFormat(AStore.RegisterFormat("Quarn Writer")) {}

UString TQuarnClipboardLinux::GetAsText() {
  if (!MayPaste(acfText)) return UString();
  if (auto unicode = FStore.GetData(os::cfUnicodeText)) return FromUtf16LE(*unicode);
  if (auto ansi = FStore.GetData(os::cfText)) return CodePageToUtf16(UpToNul(*ansi));
  return UString();
}

void TQuarnClipboardLinux::SetAsText(const UString& AText) {
  if (!MayCopy(acfText)) return;
  FStore.SetData(os::cfUnicodeText, ToUtf16LE(AText, true));
}

std::unique_ptr<TStream> TQuarnClipboardLinux::GetAsStreamBMP() {
  if (!MayPaste(acfBitmap)) return nullptr;
  auto dib = FStore.GetData(os::cfDib);
  if (!dib) return nullptr;
  // The pixel offset follows from the information header, its masks and its palette.
  int64_t offset = os::DibFilePixelOffset(*dib);
  if (offset < 0 || dib->size() > 0xFFFFFFFFu - 14) return nullptr;
  std::string file(QUARN_MAGIC_BMP);
  AppendLE32(file, uint32_t(dib->size() + 14));
  AppendLE32(file, 0);
  AppendLE32(file, uint32_t(offset));
  file += *dib;
  return StreamOf(file);
}

void TQuarnClipboardLinux::SetAsStreamBMP(TStream& AStream) {
  if (!MayCopy(acfBitmap)) return;
  std::string file = AllOf(AStream);
  if (file.size() <= 14 || !HasMagic(file, QUARN_MAGIC_BMP)) return;  // not a bitmap file
  FStore.SetData(os::cfDib, file.substr(14));
}

std::unique_ptr<TStream> TQuarnClipboardLinux::GetAsStreamRTF() {
  if (!MayPaste(acfRTF)) return nullptr;
  auto rtf = FStore.GetData(FRtfFormat);
  return rtf ? StreamOf(*rtf) : nullptr;
}

void TQuarnClipboardLinux::SetAsStreamRTF(TStream& AStream) {
  if (!MayCopy(acfRTF)) return;
  // The whole stream, wherever its position was left by the writer.
  FStore.SetData(FRtfFormat, AllOf(AStream));
}

std::unique_ptr<TStream> TQuarnClipboardLinux::GetAsStreamWMF() {
  if (!MayPaste(acfMetafile)) return nullptr;
  auto emf = FStore.GetData(os::cfEnhMetafile);
  if (!emf) emf = FStore.GetData(os::cfMetafilePict);
  return emf ? StreamOf(*emf) : nullptr;
}

void TQuarnClipboardLinux::SetAsStreamWMF(TStream& AStream) {
  if (!MayCopy(acfMetafile)) return;
  std::string bytes = AllOf(AStream);
  TMetafileHeader header;
  std::string error;
  if (!ReadMetafileHeader(bytes, header, error)) throw Exception(error);
  FStore.SetData(header.Kind == mkEMF ? os::cfEnhMetafile : os::cfMetafilePict, std::move(bytes));
}

UString TQuarnClipboardLinux::GetAsHTML() {
  if (!MayPaste(acfHTML)) return UString();
  auto block = FStore.GetData(FHtmlFormat);
  if (!block) return UString();
  // "HTML Format" is UTF-8 with byte offsets: the offsets are applied to the bytes, then decoded.
  std::string data = UpToNul(*block);
  std::string head = LowerCase(std::string_view(data).substr(0, 1024));
  int32_t start = -1, end = -1;
  for (const UString& line : SplitLines(Latin1ToUtf16(head))) {
    UStringView l(line);
    if (l.starts_with(u"starthtml:"))
      start = StrToIntDef(Trim(l.substr(10)), -1) + 1;
    else if (l.starts_with(u"endhtml:"))
      end = StrToIntDef(Trim(l.substr(8)), -1) + 1;
  }
  if (start >= 1 && end >= 1) return Utf8ToUtf16(Copy(std::string_view(data), start, end - start));
  int32_t html = Pos(std::string_view("<html"), std::string_view(LowerCase(std::string_view(data))));
  if (html > 1) return Utf8ToUtf16(Trim(Copy(std::string_view(data), html)));
  return Utf8ToUtf16(data);
}

void TQuarnClipboardLinux::SetAsHTML(const UString& AText) {
  if (!MayCopy(acfHTML)) return;
  std::string html = Utf16ToUtf8(AText);
  std::string lower = LowerCase(std::string_view(html));
  std::string document;
  size_t fragStart, fragEnd;
  if (lower.find("<html") == std::string::npos) {
    std::string pre = "<html><body>\r\n<!--StartFragment-->";
    document = pre + html + "<!--EndFragment-->\r\n</body></html>";
    fragStart = pre.size();
    fragEnd = pre.size() + html.size();
  } else {
    document = html;
    fragStart = 0;
    fragEnd = html.size();
  }
  // The header has a fixed length, so its offsets can be written in one pass.
  const std::string probe = Format(
      "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\nEndFragment:%010d\r\n", 0, 0,
      0, 0);
  size_t base = probe.size();
  std::string header = Format(
      "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\nEndFragment:%010d\r\n",
      int(base), int(base + document.size()), int(base + fragStart), int(base + fragEnd));
  FStore.SetData(FHtmlFormat, header + document);
}

std::unique_ptr<TStream> TQuarnClipboardLinux::GetAsStreamHTML() {
  if (!MayPaste(acfHTML) || !FStore.HasFormat(FHtmlFormat)) return nullptr;
  return StreamOf(Utf16ToUtf8(GetAsHTML()));
}

void TQuarnClipboardLinux::SetAsStreamHTML(TStream& AStream) {
  SetAsHTML(DecodeText(AllOf(AStream), teUTF8));
}

std::unique_ptr<TStream> TQuarnClipboardLinux::GetAsStreamText() {
  if (!MayPaste(acfText) || !(FStore.HasFormat(os::cfUnicodeText) || FStore.HasFormat(os::cfText)))
    return nullptr;
  return StreamOf(Utf16ToUtf8(GetAsText()));
}

void TQuarnClipboardLinux::SetAsStreamText(TStream& AStream) {
  SetAsText(DecodeText(AllOf(AStream), teUTF8));
}

bool TQuarnClipboardLinux::HasFormat(int32_t AFormat) {
  return AFormat > 0 && FStore.HasFormat(os::TClipFormat(AFormat));
}

int32_t TQuarnClipboardLinux::HasFormat(const UString& AFormatName) {
  for (os::TClipFormat f : FStore.Formats()) {
    std::string name = FStore.FormatName(f);
    if (!name.empty() && SameText(Utf8ToUtf16(name), AFormatName)) return int32_t(f);
  }
  return -1;
}

TQuarnHasClipboardFormat TQuarnClipboardLinux::Formats() {
  ImportSystem();
  FStore.Open();
  TQuarnHasClipboardFormat r;
  r.Fmts[acfRTF] = FStore.HasFormat(FRtfFormat);
  r.Fmts[acfHTML] = FStore.HasFormat(FHtmlFormat);
  r.Fmts[acfText] = FStore.HasFormat(os::cfUnicodeText);
  r.Fmts[acfAnsiText] = FStore.HasFormat(os::cfText);
  r.Fmts[acfBitmap] = FStore.HasFormat(os::cfDib);
  r.Fmts[acfMetafile] = FStore.HasFormat(os::cfMetafilePict) || FStore.HasFormat(os::cfEnhMetafile);
  FStore.Close();
  return r;
}

bool TQuarnClipboardLinux::IsInternal() {
  int32_t tag = HasFormat(u"Quarn Writer");
  if (tag < 0) {
    FReadId = -1;
    return false;
  }
  UString text = FromUtf16LE(FStore.GetData(os::TClipFormat(tag)).value_or(std::string()));
  // Product word and version, each ended by ":", then the copy number.
  size_t first = text.find(u':');
  size_t second = first == UString::npos ? UString::npos : text.find(u':', first + 1);
  FReadId = second == UString::npos ? -1 : StrToIntDef(text.substr(second + 1), -1);
  return true;
}

void TQuarnClipboardLinux::ImportSystem() {
  if (os::TSystemClipboard* system = os::SystemClipboard()) system->Import(FStore);
}

void TQuarnClipboardLinux::OpenRead() {
  ImportSystem();
  FStore.Open();
}

void TQuarnClipboardLinux::OpenWrite() {
  FWriting = true;
  FStore.Open();
  FStore.Empty();
  FStore.SetData(FTagFormat, ToUtf16LE(Utf8ToUtf16(kTagPrefix) + IntToStr(FWriteId), true));
  ++FWriteId;
}

void TQuarnClipboardLinux::Close() {
  FStore.Close();
  // A finished copy goes to the desktop's clipboard too, where other programs paste it.
  if (!FWriting || FStore.IsOpen()) return;
  FWriting = false;
  if (os::TSystemClipboard* system = os::SystemClipboard()) system->Publish(FStore);
}

}  // namespace quarn
