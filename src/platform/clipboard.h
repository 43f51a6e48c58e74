// The clipboard of the Linux binding, over the in-process clipboard store.
//
// With a desktop clipboard installed (os::SetSystemClipboard), a finished copy is offered to other
// programs too, and reading takes another program's offer first (os/clipboard/system_clipboard.h).
//
// Formats: "Rich Text Format" and "HTML Format" (registered), Unicode and 8-bit text, the
// device-independent bitmap, the enhanced metafile (a metafile picture also counts as metafile), and
// the private "Quarn Writer" tag that marks the program's own copies.
#pragma once

#include "model/core/clipboard_formats.h"
#include "model/platform/platform_classes.h"
#include "os/clipboard/clipboard_store.h"

namespace quarn {

class TQuarnClipboardLinux : public TQuarnClipboard {
 public:
  explicit TQuarnClipboardLinux(os::TClipboardStore& AStore = os::ProcessClipboard());

  UString GetAsText() override;
  void SetAsText(const UString& AText) override;
  std::unique_ptr<TStream> GetAsStreamBMP() override;
  void SetAsStreamBMP(TStream& AStream) override;
  std::unique_ptr<TStream> GetAsStreamRTF() override;
  void SetAsStreamRTF(TStream& AStream) override;
  std::unique_ptr<TStream> GetAsStreamWMF() override;
  // Puts an enhanced metafile (or a Windows metafile as metafile picture); raises for bytes that
  // are not a readable metafile.
  void SetAsStreamWMF(TStream& AStream) override;
  UString GetAsHTML() override;
  // Puts HTML as "HTML Format" with its byte-offset header; a fragment without an html element is
  // wrapped in one.
  void SetAsHTML(const UString& AText) override;
  std::unique_ptr<TStream> GetAsStreamHTML() override;
  void SetAsStreamHTML(TStream& AStream) override;
  std::unique_ptr<TStream> GetAsStreamText() override;
  void SetAsStreamText(TStream& AStream) override;
  bool HasFormat(int32_t AFormat) override;
  int32_t HasFormat(const UString& AFormatName) override;
  TQuarnHasClipboardFormat Formats() override;
  bool IsInternal() override;
  void OpenRead() override;
  void OpenWrite() override;
  void Close() override;

  os::TClipboardStore& Store() { return FStore; }

 private:
  bool MayPaste(TQuarnClipboardFormat AFormat) const { return FOkPasteFormats.Contains(AFormat); }
  bool MayCopy(TQuarnClipboardFormat AFormat) const { return FOkCopyFormats.Contains(AFormat); }
  void ImportSystem();

  os::TClipboardStore& FStore;
  os::TClipFormat FRtfFormat;
  os::TClipFormat FHtmlFormat;
  os::TClipFormat FTagFormat;
  bool FWriting = false;
};

}  // namespace quarn
