// The engine's view of the platform: abstract bitmaps, metafiles, timers, the clipboard and the
// printer, the hooks it calls, and the globals a platform binding fills.
//
// The model, layout and editing code never create these with their own constructors: they ask
// G_QuarnClassFactory for TQuarnBitmap, TQuarnMetafile or TQuarnTimer and receive the binding's
// subclass, which the caller owns. The clipboard and the printer are single objects the binding
// creates and frees itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/event.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/class_factory.h"
#include "model/core/clipboard_formats.h"
#include "model/core/picture_types.h"

namespace quarn {

class TQuarnSEP;

// A native handle of the binding (bitmap, metafile, drawing context); only the binding that handed
// it out interprets it.
using TQuarnHandle = uintptr_t;

// --- bitmaps -------------------------------------------------------------------------------------

class TQuarnBitmap : public TQuarnObject {
 public:
  static constexpr std::string_view ClassName = "TQuarnBitmap";

  // Display size in points, set by the bitmap's users.
  double Width() const { return FWidth; }
  void SetWidth(double AValue) { FWidth = AValue; }
  double Height() const { return FHeight; }
  void SetHeight(double AValue) { FHeight = AValue; }
  const UString& TempName() const { return FTempName; }
  void SetTempName(const UString& AValue) { FTempName = AValue; }

  int32_t PixWidth() { return GetPixWidth(); }
  int32_t PixHeight() { return GetPixHeight(); }
  TQuarnHandle Handle() { return GetHandle(); }
  TQuarnHandle DC() { return GetDC(); }

  virtual TQuarnHandle GetHandle() = 0;
  virtual TQuarnHandle GetDC() = 0;
  // The first pixel of row ARow (32 bits a pixel, top row 0), valid between BeginScanlines and
  // EndScanlines.
  virtual void* GetScanline(int32_t ARow) = 0;
  virtual int32_t GetPixHeight() = 0;
  virtual int32_t GetPixWidth() = 0;
  virtual void SetPixSize(int32_t APixWidth, int32_t APixHeight) = 0;
  // Replaces the pixels by the picture in AStream (read from position 0) decoded as APictType
  // (aptUnknown: the bitmap file format). A picture that cannot be decoded leaves the bitmap as it
  // was and raises nothing.
  virtual void LoadFromStream(TStream& AStream, TQuarnPictureType APictType) = 0;
  virtual void SaveToStream(TStream& AStream, TQuarnPictureType APictType) = 0;
  // Copies pixels, Width and Height of another bitmap.
  virtual void Assign(TQuarnBitmap* ABMP) = 0;
  virtual std::unique_ptr<TQuarnBitmap> CreateSame() = 0;
  virtual bool BeginScanlines() = 0;
  // Extra bytes after each row beyond 4 x width.
  virtual int32_t GetScanlineOffs() = 0;
  virtual void EndScanlines() = 0;

  // Opens the file for reading and loads it as aptUnknown; the file is closed also on failure.
  void LoadFromFile(const UString& AFilename);
  // Creates (or overwrites) the file and saves it as aptUnknown.
  void SaveToFile(const UString& AFilename);
  // Width := Width x AScale (both sides becoming 72 first when either is 0); Height then follows
  // the pixel aspect ratio. Without pixels (a failed decode) the points box keeps its own aspect.
  void Scale(double AScale);

 protected:
  double FWidth = 0;
  double FHeight = 0;
  UString FTempName;
};

// --- metafiles -----------------------------------------------------------------------------------

class TQuarnMetafile : public TQuarnObject {
 public:
  static constexpr std::string_view ClassName = "TQuarnMetafile";
  TQuarnHandle Handle() { return GetHandle(); }
  virtual TQuarnHandle GetHandle() = 0;
  // Loads a metafile from the stream's position on.
  virtual void LoadFromStream(TStream& AStream) = 0;
};

// --- timers --------------------------------------------------------------------------------------

class TQuarnTimer;
using TQuarnTimerEvent = Event<void(TQuarnTimer* ASender)>;

// A new timer is enabled; once a timeout is set OnTimer fires every Timeout milliseconds on the
// user-interface thread until the timer is freed.
class TQuarnTimer : public TQuarnObject {
 public:
  static constexpr std::string_view ClassName = "TQuarnTimer";
  // A flag for the timer's owner; the engine does not consult it.
  bool KillTimer() const { return FKillTimer; }
  void SetKillTimer(bool AValue) { FKillTimer = AValue; }
  const TQuarnTimerEvent& OnTimer() const { return FTimeoutEvent; }
  void SetOnTimer(TQuarnTimerEvent AValue) { FTimeoutEvent = std::move(AValue); }
  int32_t Tag() { return GetTag(); }
  int32_t Timeout() { return GetTimeout(); }

  virtual int32_t GetTag() = 0;
  virtual void SetTag(int32_t AValue) = 0;
  virtual int32_t GetTimeout() = 0;
  virtual void SetTimeout(int32_t AValue) = 0;

 protected:
  bool FKillTimer = false;
  TQuarnTimerEvent FTimeoutEvent;
};

// --- clipboard -----------------------------------------------------------------------------------

inline constexpr TQuarnClipboardFormats QuarnDefaultClipboardFormats{acfRTF, acfHTML, acfText, acfBitmap,
                                                                     acfMetafile};

// Getters return a new stream positioned at 0 (the caller owns it), or nullptr when the format is
// absent or not allowed by OkPasteFormats; setters of a format not in OkCopyFormats do nothing.
class TQuarnClipboard {
 public:
  virtual ~TQuarnClipboard() = default;

  TQuarnClipboardFormats OkCopyFormats() const { return FOkCopyFormats; }
  void SetOkCopyFormats(TQuarnClipboardFormats AValue) { FOkCopyFormats = AValue; }
  TQuarnClipboardFormats OkPasteFormats() const { return FOkPasteFormats; }
  void SetOkPasteFormats(TQuarnClipboardFormats AValue) { FOkPasteFormats = AValue; }
  int32_t WriteId() const { return FWriteId; }
  int32_t ReadId() const { return FReadId; }

  virtual UString GetAsText() = 0;
  virtual void SetAsText(const UString& AText) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamBMP() = 0;
  virtual void SetAsStreamBMP(TStream& AStream) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamRTF() = 0;
  virtual void SetAsStreamRTF(TStream& AStream) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamWMF() = 0;
  virtual void SetAsStreamWMF(TStream& AStream) = 0;
  virtual UString GetAsHTML() = 0;
  virtual void SetAsHTML(const UString& AText) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamHTML() = 0;
  virtual void SetAsStreamHTML(TStream& AStream) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamText() = 0;
  virtual void SetAsStreamText(TStream& AStream) = 0;
  // Whether the clipboard offers the native format number.
  virtual bool HasFormat(int32_t AFormat) = 0;
  // The native number of the offered registered format named AFormatName (case ignored), or -1.
  virtual int32_t HasFormat(const UString& AFormatName) = 0;
  virtual TQuarnHasClipboardFormat Formats() = 0;
  virtual bool IsInternal() = 0;
  virtual void OpenRead() = 0;
  virtual void OpenWrite() = 0;
  virtual void Close() = 0;

 protected:
  TQuarnClipboardFormats FOkCopyFormats = QuarnDefaultClipboardFormats;
  TQuarnClipboardFormats FOkPasteFormats = QuarnDefaultClipboardFormats;
  int32_t FWriteId = 0;
  int32_t FReadId = -1;
};

// --- printer -------------------------------------------------------------------------------------

class TQuarnPrinter;
using TQuarnPrinterEvent = Event<void(TQuarnPrinter* ASender)>;

class TQuarnPrinter {
 public:
  virtual ~TQuarnPrinter() = default;

  const TQuarnPrinterEvent& OnNewPage() const { return FNewPage; }
  void SetOnNewPage(TQuarnPrinterEvent AValue) { FNewPage = std::move(AValue); }
  // The section properties passed to the last NewPage (not owned).
  TQuarnSEP* SEP() const { return FSEP; }
  bool Portrait() { return GetPortrait(); }
  int32_t PageHeight() { return GetPageHeight(); }
  int32_t PageNumber() { return GetPageNumber(); }
  int32_t PageWidth() { return GetPageWidth(); }
  UString Title() { return GetTitle(); }

  virtual int32_t GetPageHeight() = 0;
  virtual int32_t GetPageNumber() = 0;
  virtual int32_t GetPageWidth() = 0;
  virtual bool GetPortrait() = 0;
  virtual UString GetTitle() = 0;
  virtual void SetPageHeight(int32_t AValue) = 0;
  virtual void SetPageNumber(int32_t AValue) = 0;
  virtual void SetPageWidth(int32_t AValue) = 0;
  virtual void SetPortrait(bool AValue) = 0;
  virtual void SetTitle(const UString& AValue) = 0;
  virtual void Abort() = 0;
  virtual void BeginDoc() = 0;
  virtual void EndDoc() = 0;
  // Stores ASEP as SEP; when OnNewPage is set fires it and does nothing else, otherwise the device
  // starts a new page.
  virtual void NewPage(TQuarnSEP* ASEP) = 0;
  virtual void Refresh() = 0;
  virtual bool Aborted() = 0;
  virtual int32_t Copies() = 0;
  virtual int32_t _Count() = 0;
  // The device's font names, nullptr when it has none (not owned by the caller).
  virtual TStringList* Fonts() = 0;
  virtual bool Printing() = 0;
  virtual void* Handle() = 0;

 protected:
  TQuarnPrinterEvent FNewPage;
  TQuarnSEP* FSEP = nullptr;
};

// --- hooks (nullptr until a binding sets them; callers test first) -----------------------------

using TQuarnGetAvailableFonts = void (*)(TStringList& AList);
using TQuarnOpenURL = void (*)(const UString& AURL);
using TQuarnPathToUrl = UString (*)(const UString& APath);
using TQuarnDecodeURL = bool (*)(const UString& AURL, UString& AScheme, UString& AHostname,
                                 UString& AUsername, UString& APassword, UString& AUrlPath,
                                 UString& AExtraInfo);
using TQuarnScreenPPIX = int32_t (*)();
using TQuarnScreenPPIY = int32_t (*)();
using TQuarnPrinterPaperSize = bool (*)(double& AWidthMM, double& AHeightMM);

extern TQuarnGetAvailableFonts QuarnGetAvailableFonts;
extern TQuarnOpenURL QuarnOpenURL;
extern TQuarnPathToUrl QuarnPathToUrl;
extern TQuarnDecodeURL QuarnDecodeURL;
extern TQuarnScreenPPIX QuarnScreenPPIX;
extern TQuarnScreenPPIY QuarnScreenPPIY;
extern TQuarnPrinterPaperSize QuarnPrinterPaperSize;

// The printer page painting addresses while printing, and the program's one clipboard; both are
// created and freed by the binding (not owned through these pointers).
//
// The printer is the calling thread's: a PDF export or a page rendering puts a printer of its own
// here for the length of its run, and documents exported on several threads at once must not
// paint into each other's pages. A thread's first look finds the process's printer, the one the
// binding set (G_QuarnProcessPrinter), so a thread started after the binding prints as the
// starting thread does.
extern thread_local TQuarnPrinter* G_QuarnPrinter;
extern std::atomic<TQuarnPrinter*> G_QuarnProcessPrinter;
extern TQuarnClipboard* G_QuarnClipboard;

}  // namespace quarn
