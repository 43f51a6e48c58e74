// The stream family the engine exchanges data through: memory, bytes and files.
//
// Sizes and positions are 64-bit. ReadBuffer/WriteBuffer raise EReadError "Stream read error"
// and EWriteError "Stream write error" when fewer bytes move than asked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ustring.h"

namespace quarn {

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position; returns the new position. A position past the end is allowed.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t size);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  void WriteBuffer(std::string_view bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }
  // Copies count bytes from source at its position; count 0 copies the whole source from its start.
  // Returns the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
  // Reads everything from the current position to the end.
  std::string ReadAll();
};

// A stream over a growable byte buffer it owns.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t size) override;
  void Clear();
  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  void LoadFromStream(TStream& s);
  void LoadFromFile(const std::string& fileName);
  void SaveToStream(TStream& s);
  void SaveToFile(const std::string& fileName);
  // The bytes as a string (a copy).
  std::string DataString() const {
    return std::string(reinterpret_cast<const char*>(FData.data()), FData.size());
  }

 protected:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A memory stream that starts with the given bytes.
class TBytesStream : public TMemoryStream {
 public:
  TBytesStream() = default;
  explicit TBytesStream(std::string_view bytes);
  explicit TBytesStream(const std::vector<uint8_t>& bytes);
  const std::vector<uint8_t>& Bytes() const { return FData; }
};

// File open modes, combinable as in the classic run time.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A stream over a file. Opening failures raise EFOpenError "Cannot open file \"%s\". %s" and
// EFCreateError "Cannot create file \"%s\". %s" with the system's reason.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, uint16_t mode);
  // Takes over a handle already open (the stream closes it); fileName is for messages.
  TFileStream(int handle, const std::string& fileName) : FFileName(fileName), FHandle(handle) {}
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  const std::string& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }
  // Closes the file at once; false, errno set, when the system reports a failure there (a network
  // file system's late write error).
  bool Close();
  // The system's error number for the last read or write that moved fewer bytes than asked
  // (the reason behind "Stream write error"); 0 while none has.
  int LastError() const { return FLastError; }

 private:
  std::string FFileName;
  int FHandle = -1;
  int FLastError = 0;
};

// Reads a whole file into a byte string; raises EFOpenError when it cannot be opened.
std::string ReadFileBytes(const std::string& fileName);
// Writes bytes to a file, replacing it; raises EFCreateError when it cannot be created.
void WriteFileBytes(const std::string& fileName, std::string_view bytes);
bool FileExists(const std::string& fileName);

}  // namespace quarn
