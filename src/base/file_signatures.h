// File signatures: the bytes that open (or, for EMF, sit at a fixed place in) each kind of file the
// engine recognises, and the functions that test a buffer or a stream for them. Every sniffer of
// the tree (picture store, image codecs, metafile reader, document type detection) takes its
// magic numbers from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/streams.h"

namespace quarn {

// --- pictures ------------------------------------------------------------------------------------

inline constexpr std::string_view QUARN_MAGIC_BMP{"\x42\x4D", 2};  // "BM"
// The start-of-image marker. Decoders want the lead byte of the next marker as well.
inline constexpr std::string_view QUARN_MAGIC_JPG{"\xFF\xD8", 2};
inline constexpr std::string_view QUARN_MAGIC_JPG_DECODABLE{"\xFF\xD8\xFF", 3};
inline constexpr std::string_view QUARN_MAGIC_PNG{"\x89\x50\x4E\x47\x0D\x0A\x1A\x0A", 8};
inline constexpr std::string_view QUARN_MAGIC_GIF87a{"\x47\x49\x46\x38\x37\x61", 6};
inline constexpr std::string_view QUARN_MAGIC_GIF89a{"\x47\x49\x46\x38\x39\x61", 6};
inline constexpr std::string_view QUARN_MAGIC_TIFF_LE{"II*\0", 4};
inline constexpr std::string_view QUARN_MAGIC_TIFF_BE{"MM\0*", 4};
// Despite the name: record type 1 (the header record) that opens an enhanced metafile.
inline constexpr std::string_view QUARN_MAGIC_WMF{"\x01\x00\x00\x00", 4};
// The key of the 22-byte header in front of a placeable Windows metafile.
inline constexpr std::string_view QUARN_MAGIC_PLACEABLE_WMF{"\xD7\xCD\xC6\x9A", 4};
// " EMF" at byte 40 of an enhanced metafile's header record.
inline constexpr std::string_view QUARN_MAGIC_EMF_SIGNATURE{" EMF", 4};
inline constexpr size_t QUARN_EMF_SIGNATURE_OFFSET = 40;

// --- containers and documents --------------------------------------------------------------------

inline constexpr std::string_view XLS_MAGIC_COMPOUND{"\xD0\xCF\x11\xE0\xA1\xB1", 6};
inline constexpr std::string_view XLS_MAGIC_ZIP{"\x50\x4B\x03\x04", 4};
inline constexpr std::string_view XLS_MAGIC_RTF{"\x7B\x5C\x72\x74\x66", 5};

// Container kinds found by sniffing a stream.
enum TXLSKnownFiletype : uint8_t {
  xkftUnknown,
  xkftCompound,
  xkftZIP,
  xkftXLSX,
  xkftDOCX,
  xkftODT,
  xkftRTF,
  xkftXLS5,
  xkftXLS97,
  xkftEncryptedXLSX,
  xkftEncryptedDOCX
};

// --- tests ---------------------------------------------------------------------------------------

// True when ABytes holds AMagic at AOffset (false for an empty magic or a buffer too short).
constexpr bool HasMagic(std::string_view ABytes, std::string_view AMagic, size_t AOffset = 0) {
  return !AMagic.empty() && AOffset <= ABytes.size() && ABytes.size() - AOffset >= AMagic.size() &&
         ABytes.substr(AOffset, AMagic.size()) == AMagic;
}
inline bool HasMagic(const uint8_t* ABytes, size_t ASize, std::string_view AMagic, size_t AOffset = 0) {
  return HasMagic(std::string_view(reinterpret_cast<const char*>(ABytes), ASize), AMagic, AOffset);
}

// Whether the stream starts with AMagic; the stream is left at position 0 either way.
bool TestMagic(TStream& AStream, std::string_view AMagic);
// Compound file, ZIP or RTF by the first bytes; xkftUnknown otherwise.
TXLSKnownFiletype FileTypeFromMagic(TStream& AStream);

}  // namespace quarn
