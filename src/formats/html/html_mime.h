// MIME HTML: a page saved with its pictures as one MIME message (".mht", ".mhtml"; also how a
// word-processing document imports a chunk of HTML). The reader finds the message's page (the
// part the multipart's "start" names, else the first part of the type its "type" names, else the
// first HTML part), undoes its transfer encoding (quoted-printable, base64) and hands it over in
// UTF-8 when its part names a charset, with the other parts beside it for the page's pictures.
//
// Input comes from outside: headers, parts and nesting are bounded, and decoding never makes
// more bytes than it reads.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// A part of the message other than the page: a picture the page refers to by its address
// (Content-Location) or by "cid:" and its Content-ID.
struct TQuarnMimeResource {
  std::string Location;
  std::string ContentId;    // without the angle brackets
  std::string ContentType;  // lower case, without parameters
  std::string Bytes;        // decoded
};

struct TQuarnMimePage {
  // The page's bytes: UTF-8 after a byte-order mark when its part named a known charset, else as
  // the part held them (the page's own <meta> then decides).
  std::string Html;
  std::vector<TQuarnMimeResource> Resources;
};

struct TQuarnMimeLimits {
  static constexpr size_t MaxHeaderBytes = 64 * 1024;  // one header block
  static constexpr int32_t MaxParts = 4096;            // parts of the whole message
  static constexpr int32_t MaxDepth = 4;               // multiparts inside multiparts
};

// Whether the bytes begin as a MIME message: header lines ("Name: value", folded lines allowed)
// up to a blank line, one of them Content-Type or MIME-Version. A page of markup never does.
bool QuarnIsMimeMessage(std::string_view ABytes);

// Reads the page of a MIME message; false when the message holds no HTML part (or is no MIME
// message at all).
bool QuarnReadMimeHtml(std::string_view ABytes, TQuarnMimePage& APage);

// The quoted-printable decoding of a body: "=XX" becomes that byte, "=" at a line's end joins the
// lines, a malformed "=" stays as written.
std::string QuarnDecodeQuotedPrintable(std::string_view AText);

}  // namespace quarn
