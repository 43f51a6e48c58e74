/*
 * Gives access by file name to the entries of the one ZIP archive held in FZip. For reading,
 * LoadFromStream opens the archive and OpenStream turns a name into a stream with its own reader.
 * For writing, SaveToStream opens the archive on its target, and entries go in either whole
 * through Write or in two steps, with CreateStream handing out a memory buffer and CloseStream
 * storing it.
 */
#include "package/zip_archive_intf.h"

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

// --- TXLSOwnerStream ---------------------------------------------------------------------------

TXLSOwnerStream::TXLSOwnerStream(TXLSZipFile* zipStream, UString id)
    : FZipStream(zipStream), FId(std::move(id)), FReader(zipStream->CreateReader()) {}

int64_t TXLSOwnerStream::Write(const void*, int64_t) { throw Exception("Not implemented, write"); }

// --- TXLSZipArchiveIntfXLS ---------------------------------------------------------------------

TXLSZipArchiveIntfXLS::TXLSZipArchiveIntfXLS() : FZip(std::make_unique<TXLSZipArchive>()) {}

TXLSZipArchiveIntfXLS::~TXLSZipArchiveIntfXLS() = default;

int32_t TXLSZipArchiveIntfXLS::Count() { return FZip->Count(); }

void TXLSZipArchiveIntfXLS::LoadFromStream(TStream& stream) { FZip->OpenRead(stream); }

int32_t TXLSZipArchiveIntfXLS::Find(UStringView fileName) { return FZip->Find(fileName); }

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::OpenStream(UStringView fileName) {
  int32_t i = Find(fileName);
  if (i < 0) throw Exception(Format("Can not find file %s in ZIP", UString(fileName)));
  return std::make_unique<TXLSOwnerStream>(FZip->Items(i), UString(fileName));
}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::ReadStream(UStringView fileName) {
  return OpenStream(fileName);
}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::CreateStream(UStringView fileName) {
  // One name is pending at a time: another CreateStream before CloseStream replaces it.
  FCurrFilename = UString(fileName);
  return std::make_unique<TMemoryStream>();
}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::CreateStream(UStringView folderName, UStringView fileName) {
  if (folderName.empty()) return CreateStream(fileName);
  return CreateStream(UString(folderName) + u"/" + UString(fileName));
}

void TXLSZipArchiveIntfXLS::CloseStream(std::unique_ptr<TStream> stream) {
  // Without a pending name the stream is just destroyed on return, so one from OpenStream stores
  // nothing.
  if (FCurrFilename.empty() || !stream) return;
  // The name is cleared before storing, so it is no longer pending even if AddStream throws.
  UString name = std::move(FCurrFilename);
  FCurrFilename.clear();
  // Writing leaves the position at the end of the buffer.
  stream->SetPosition(0);
  FZip->AddStream(name, *stream);
}

void TXLSZipArchiveIntfXLS::Write(UStringView fileName, TStream& source) {
  // Splits at the last slash: "a/b/c.xml" becomes folder "a/b" and file "c.xml".
  size_t slash = fileName.rfind(u'/');
  // A "/" at the very start (position 1) separates no folder.
  if (slash != UStringView::npos && slash >= 1)
    Write(fileName.substr(0, slash), fileName.substr(slash + 1), source);
  else
    Write(UStringView(), fileName, source);
}

void TXLSZipArchiveIntfXLS::Write(UStringView folderName, UStringView fileName, TStream& source) {
  // Drops one slash on each side of the joint, so "a/" and "/b" give "a/b", not "a///b".
  if (!folderName.empty() && folderName.back() == u'/') folderName.remove_suffix(1);
  if (!fileName.empty() && fileName.front() == u'/') fileName.remove_prefix(1);
  source.SetPosition(0);
  UString name = folderName.empty() ? UString(fileName) : UString(folderName) + u"/" + UString(fileName);
  FZip->AddStream(name, source);
}

void TXLSZipArchiveIntfXLS::SaveToStream(TStream& stream) { FZip->OpenWrite(stream); }

void TXLSZipArchiveIntfXLS::Close() { FZip->Close(); }

}  // namespace quarn
