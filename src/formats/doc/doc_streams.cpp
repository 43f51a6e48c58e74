/*
 * Reads a Word document's streams out of a compound file, or collects new ones in memory and
 * writes them out as one. For reading, OpenRead or OpenMemory checks the signature, builds the
 * storage and opens the main stream, plus "Data" when present; the table stream needs a later
 * OpenTable call. For writing, CreateFile sets up memory streams and Commit packs them into the
 * sink. Both ways share the same stream pointers, so each starts by closing what was open.
 */
#include "formats/doc/doc_streams.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/code_page.h"
#include "base/exception.h"
#include "os/compound/compound_file.h"

namespace quarn {

UString QuarnDocDecodeText(std::string_view ABytes, bool ACompressed) {
  if (ACompressed) {
    // Plain ASCII, the common case, needs no converter.
    if (std::all_of(ABytes.begin(), ABytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
      return UString(ABytes.begin(), ABytes.end());
    return CodePageToUtf16(ABytes, 1252);
  }
  UString s(ABytes.size() / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<UChar>(GetLE16(ABytes.data() + 2 * i));
  return s;
}

// --- one stream -------------------------------------------------------------------------------------

TStream& TOqMSWordStream::S() {
  // FStream is null after Close, so going through S() turns later use of the stream into an
  // exception instead of a null dereference.
  if (!FStream) throw EStreamError("Stream is closed");
  return *FStream;
}

int32_t TOqMSWordStream::Read(void* ABuffer, int32_t ASize) {
  return ASize <= 0 ? 0 : static_cast<int32_t>(S().Read(ABuffer, ASize));
}

int32_t TOqMSWordStream::Seek(int32_t AOffset, int32_t AOrigin) {
  // An origin other than 1 or 2 counts as the start of the stream.
  TSeekOrigin o = AOrigin == 1 ? soCurrent : AOrigin == 2 ? soEnd : soBeginning;
  return static_cast<int32_t>(S().Seek(AOffset, o));
}

int32_t TOqMSWordStream::Pos() { return static_cast<int32_t>(S().Position()); }
int32_t TOqMSWordStream::Size() { return Seek(0, 2); }

std::string TOqMSWordStream::ReadAll() {
  int64_t pos = S().Position();
  S().SetPosition(0);
  std::string all = S().ReadAll();
  S().SetPosition(pos);
  return all;
}

uint16_t TOqMSWordStream::ReadWord() {
  uint8_t b[2];
  S().ReadBuffer(b, 2);
  return GetLE16(b);
}

UChar TOqMSWordStream::ReadChar(bool AIsByte) {
  if (!AIsByte) return static_cast<UChar>(ReadWord());
  char b = 0;
  S().ReadBuffer(&b, 1);
  // Code page 1252 is single-byte, so one byte decodes to one code unit and index 0 exists.
  return QuarnDocDecodeText(std::string_view(&b, 1), true)[0];
}

UString TOqMSWordStream::ReadStr(int32_t ALength) {
  if (ALength < 0) ALength = ReadWord();
  UString s = ReadStr(false, ALength);
  // With a length read from the stream, "abc" takes 2 + 6 + 2 = 10 bytes; a zero length takes just
  // its own 2, since no terminator is skipped.
  if (!s.empty()) Seek(2, 1);
  return s;
}

UString TOqMSWordStream::ReadStr(bool ACompressed, int32_t ALength) {
  if (ALength <= 0) return UString();
  // Widening to size_t before doubling keeps a large length from overflowing 32 bits.
  std::string bytes(static_cast<size_t>(ALength) * (ACompressed ? 1 : 2), '\0');
  S().ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return QuarnDocDecodeText(bytes, ACompressed);
}

UString TOqMSWordStream::ReadStr(bool ACompressed, int32_t AStart, int32_t AEnd) {
  if (AEnd <= AStart) return UString();
  Seek(AStart, 0);
  // The offsets are bytes but the overload wants characters: 100 to 110 is 10 characters
  // compressed, 5 otherwise.
  return ReadStr(ACompressed, ACompressed ? AEnd - AStart : (AEnd - AStart) / 2);
}

void TOqMSWordStream::Write(const void* ABuffer, int32_t ASize) {
  if (ASize <= 0) return;
  S().WriteBuffer(ABuffer, ASize);
  FWrittenBytes += static_cast<uint32_t>(ASize);
}

void TOqMSWordStream::WriteWord(uint16_t AValue) {
  uint8_t b[2];
  SetLE16(b, AValue);
  Write(b, 2);
}

void TOqMSWordStream::WriteLw(uint32_t AValue) {
  uint8_t b[4];
  SetLE32(b, AValue);
  Write(b, 4);
}

void TOqMSWordStream::WriteChar(UChar AChar) {
  uint8_t b[2];
  SetLE16(b, AChar);
  // Goes past Write, so WrittenBytes stays as it was; AnchorSize works from the position and does
  // include this text.
  S().WriteBuffer(b, 2);
}

void TOqMSWordStream::WriteStr(UStringView AText) {
  for (UChar c : AText) WriteChar(c);
}

void TOqMSWordStream::Pad(int32_t ACount) {
  static const char kZeros[64] = {};
  while (ACount > 0) {
    // Zeros go out in blocks of at most 64: a count of 150 is written as 64, 64 and 22.
    int32_t n = std::min<int32_t>(ACount, sizeof(kZeros));
    S().WriteBuffer(kZeros, n);
    ACount -= n;
  }
}

namespace {

// Word 2.0 and earlier (Word for Windows 1.x and 2.0, Word for DOS) wrote no compound file but a
// block of their own, known by its first bytes: such a file gets a message that says what it is.
void CheckOldWord(std::string_view AHead) {
  // Too short to hold the 16-bit mark; the caller then raises its general message.
  if (AHead.size() < 2) return;
  uint16_t ident = GetLE16(AHead.data());
  if (ident == 0xA59B || ident == 0xA5DB || ident == 0xA59C || ident == 0xBE31 || ident == 0xBE32)
    throw Exception("Word 2.0 and earlier documents are not supported");
}

}  // namespace

// --- the stream set ---------------------------------------------------------------------------------

TOqMSWordStreams::TOqMSWordStreams() = default;
// Defined here because the header only declares os::TCompoundFile, and unique_ptr needs the
// complete type to delete it.
TOqMSWordStreams::~TOqMSWordStreams() { Close(); }

void TOqMSWordStreams::OpenRead(const UString& AFilename) {
  FModify = false;
  // Tested before Close, so an empty name leaves the open streams in place.
  if (AFilename.empty()) throw Exception("Filename is missing");
  Close();
  std::string name = Utf16ToUtf8(AFilename);
  {
    // The signature is tested before the file is mapped, so any other file gets this message.
    TFileStream probe(name, fmOpenRead | fmShareDenyNone);
    char head[8] = {};
    int64_t n = probe.Read(head, sizeof(head));
    if (!os::IsCompoundFile(std::string_view(head, static_cast<size_t>(n)))) {
      CheckOldWord(std::string_view(head, static_cast<size_t>(n)));
      throw Exception(u"Can not open file: " + AFilename);
    }
  }
  FStorage = os::TCompoundFile::FromFile(name, MaxFileSize);
  OpenFile(AFilename);
}

void TOqMSWordStreams::OpenMemory(std::string ABytes, const UString& AName) {
  FModify = false;
  Close();
  if (!os::IsCompoundFile(ABytes)) {
    CheckOldWord(ABytes);
    throw Exception(u"Can not open file: " + AName);
  }
  if (static_cast<int64_t>(ABytes.size()) > MaxFileSize) throw EOutOfResources("Compound file too large");
  FStorage = std::make_unique<os::TCompoundFile>(std::move(ABytes));
  OpenFile(AName);
}

void TOqMSWordStreams::OpenFile(const UString& /*AName*/) {
  FDocStream = std::make_unique<TOqMSWordStream>(FStorage->OpenStream("WordDocument"));
  // A negative size means there is no such stream; an empty "Data" stream has size 0 and is still
  // opened.
  if (FStorage->StreamSize("Data") >= 0)
    FDataStream = std::make_unique<TOqMSWordStream>(FStorage->OpenStream("Data"));
}

void TOqMSWordStreams::OpenTable(bool AUse1Table) {
  if (!FStorage) throw Exception("Filename is missing");
  FTblStream = std::make_unique<TOqMSWordStream>(FStorage->OpenStream(AUse1Table ? "1Table" : "0Table"));
}

void TOqMSWordStreams::Close() {
  FDocStream.reset();
  FTblStream.reset();
  FDataStream.reset();
  FStorage.reset();
  FWriting = false;
}

void TOqMSWordStreams::CreateFile(bool AWithData) {
  // Has to come before FWriting is set, because Close clears that flag.
  Close();
  FModify = true;
  FWriting = true;
  FDocStream = std::make_unique<TOqMSWordStream>(std::make_unique<TMemoryStream>());
  FTblStream = std::make_unique<TOqMSWordStream>(std::make_unique<TMemoryStream>());
  if (AWithData) FDataStream = std::make_unique<TOqMSWordStream>(std::make_unique<TMemoryStream>());
}

void TOqMSWordStreams::Commit(TStream& ASink) {
  if (!FWriting) throw Exception("No file is being created");
  os::TCompoundWriter w(ASink);
  auto add = [&](const char* AName, TOqMSWordStream* AStream) {
    // ReadAll starts at offset 0 wherever the last write left the position; a null stream, such as
    // "Data" that was not asked for, is left out.
    if (AStream) w.AddStream(AName, AStream->ReadAll());
  };
  add("WordDocument", FDocStream.get());
  add("0Table", FTblStream.get());
  add("Data", FDataStream.get());
  w.Commit();
  // Clears FWriting too, so a second Commit raises until CreateFile is called again.
  Close();
}

}  // namespace quarn
