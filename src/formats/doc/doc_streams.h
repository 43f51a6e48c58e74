// The streams of a Word 97-2003 document inside its compound file: "WordDocument", the table
// stream ("0Table" or "1Table") and the optional "Data". TOqMSWordStreams opens a compound file
// from a file or from memory (read only: the file's bytes are checked by the compound-file layer
// before any stream is read) or creates a new one in memory for writing; TOqMSWordStream is a thin
// typed reader and writer over one stream. Positions and sizes are 32-bit, as the format's are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/no_copy.h"
#include "base/streams.h"
#include "base/ustring.h"

namespace quarn {

namespace os {
class TCompoundFile;
}

// Text of a piece: bytes of code page 1252 when compressed, else UTF-16LE code units (an odd last
// byte is dropped).
UString QuarnDocDecodeText(std::string_view ABytes, bool ACompressed);

class TOqMSWordStream {
 public:
  explicit TOqMSWordStream(std::unique_ptr<TStream> AStream) : FStream(std::move(AStream)) {}
  QUARN_NO_COPY(TOqMSWordStream);

  // Reads up to ASize bytes; returns the count read.
  int32_t Read(void* ABuffer, int32_t ASize);
  // Origin 0 start, 1 current, 2 end; returns the new position.
  int32_t Seek(int32_t AOffset, int32_t AOrigin);
  int32_t Pos();
  // Seeks to the end and returns that position (the position stays at the end).
  int32_t Size();
  // The stream from its start, whole; the position stays where it was.
  std::string ReadAll();
  uint16_t ReadWord();
  UChar ReadChar(bool AIsByte);
  // A UTF-16 string of ALength code units, or with a negative length of a 16-bit length read
  // first; after a non-empty string the terminating zero (2 bytes) is skipped.
  UString ReadStr(int32_t ALength);
  // ALength characters: bytes of code page 1252 when compressed, else UTF-16 code units.
  UString ReadStr(bool ACompressed, int32_t ALength);
  // The characters between two byte offsets of the stream.
  UString ReadStr(bool ACompressed, int32_t AStart, int32_t AEnd);

  // Counted writes (WrittenBytes grows by their size).
  void Write(const void* ABuffer, int32_t ASize);
  void WriteByte(uint8_t AValue) { Write(&AValue, 1); }
  void WriteWord(uint16_t AValue);
  void WriteLw(uint32_t AValue);
  // Uncounted writes of UTF-16 text.
  void WriteChar(UChar AChar);
  void WriteStr(UStringView AText);
  void Pad(int32_t ACount);
  void DropAnchor() { FAnchorPos = Pos(); }
  int32_t AnchorSize() { return Pos() - FAnchorPos; }
  uint32_t WrittenBytes() const { return FWrittenBytes; }
  void Close() { FStream.reset(); }
  TStream* Stream() const { return FStream.get(); }

 private:
  TStream& S();
  std::unique_ptr<TStream> FStream;
  uint32_t FWrittenBytes = 0;
  int32_t FAnchorPos = 0;
};

class TOqMSWordStreams {
 public:
  TOqMSWordStreams();
  ~TOqMSWordStreams();
  QUARN_NO_COPY(TOqMSWordStreams);

  // Raises "Filename is missing" for an empty name and "Can not open file: " with the name for a
  // file that is no compound file; a damaged compound file raises the compound-file layer's error.
  void OpenRead(const UString& AFilename);
  // The same over bytes in memory; AName names them in the messages.
  void OpenMemory(std::string ABytes, const UString& AName);
  // Opens "1Table" when AUse1Table is set, else "0Table"; a missing stream raises.
  void OpenTable(bool AUse1Table);
  void Close();

  // A new document in memory: "WordDocument" and "0Table" (and "Data" when asked for) take writes
  // until Commit, which writes the compound file into ASink and closes the streams.
  void CreateFile(bool AWithData = false);
  void Commit(TStream& ASink);

  TOqMSWordStream* DocStream() const { return FDocStream.get(); }
  TOqMSWordStream* TblStream() const { return FTblStream.get(); }
  TOqMSWordStream* DataStream() const { return FDataStream.get(); }
  bool Modify() const { return FModify; }

  // Files larger than this are refused before they are read.
  static constexpr int64_t MaxFileSize = int64_t(1) << 30;

 private:
  void OpenFile(const UString& AName);

  std::unique_ptr<os::TCompoundFile> FStorage;
  std::unique_ptr<TOqMSWordStream> FDocStream;
  std::unique_ptr<TOqMSWordStream> FTblStream;
  std::unique_ptr<TOqMSWordStream> FDataStream;
  bool FModify = false;
  bool FWriting = false;
};

}  // namespace quarn
