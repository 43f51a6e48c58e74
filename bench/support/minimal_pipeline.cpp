// The least work a DOCX-to-PDF conversion of plain paragraphs can do, as a yardstick for the
// host's time (bench/main_job.sh prints the ratio): the package's document part found through the
// zip directory and inflated (zlib), its paragraphs' text scanned out of the XML, each word shaped
// once (HarfBuzz) and the paragraphs broken into lines by the advances, the lines put on pages as
// text-showing operators of one-byte strings (a simple font's, as for Latin text) and each page's content
// deflated into the output file with the compressor and level the host's PDF writer uses (libdeflate, 4),
// so that the ratio compares the work around the bytes, not two compressors. No styles, no fonts embedded, no
// document model: what is left is the cost of the bytes themselves.
//   minimal_pipeline IN.docx FONT.ttf OUT.bin [points]
// Prints the paragraphs, lines and pages it made. Standalone: it uses none of the engine's code.
#include <hb.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::string ReadFile(const char* APath) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot open ") + APath);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U16(const std::string& s, size_t at) { return uint8_t(s[at]) | uint32_t(uint8_t(s[at + 1])) << 8; }
uint32_t U32(const std::string& s, size_t at) { return U16(s, at) | U16(s, at + 2) << 16; }

// The inflated bytes of the member APart, found through the central directory.
std::string Member(const std::string& AZip, std::string_view APart) {
  if (AZip.size() < 22) throw std::runtime_error("not a zip file");
  size_t end = AZip.size() - 22;
  while (end > 0 && U32(AZip, end) != 0x06054b50) --end;
  if (U32(AZip, end) != 0x06054b50) throw std::runtime_error("no zip directory");
  size_t at = U32(AZip, end + 16);
  for (uint32_t n = U16(AZip, end + 10); n > 0 && at + 46 <= AZip.size(); --n) {
    const uint32_t method = U16(AZip, at + 10), packed = U32(AZip, at + 20), size = U32(AZip, at + 24);
    const uint32_t nameLen = U16(AZip, at + 28), extra = U16(AZip, at + 30), comment = U16(AZip, at + 32);
    const size_t local = U32(AZip, at + 42);
    if (std::string_view(AZip).substr(at + 46, nameLen) == APart) {
      const size_t data = local + 30 + U16(AZip, local + 26) + U16(AZip, local + 28);
      if (data + packed > AZip.size()) throw std::runtime_error("member past the end");
      if (method == 0) return AZip.substr(data, packed);
      std::string out(size, '\0');
      z_stream z{};
      if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflate");
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AZip.data() + data));
      z.avail_in = packed;
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = size;
      const int rc = inflate(&z, Z_FINISH);
      inflateEnd(&z);
      if (rc != Z_STREAM_END) throw std::runtime_error("inflate failed");
      return out;
    }
    at += 46 + nameLen + extra + comment;
  }
  throw std::runtime_error(std::string("no member ") + std::string(APart));
}

// The text of each w:p, from its w:t elements, the five predefined entities decoded.
std::vector<std::string> Paragraphs(const std::string& AXml) {
  std::vector<std::string> out;
  std::string current;
  bool inPara = false;
  for (size_t at = AXml.find('<'); at != std::string::npos; at = AXml.find('<', at + 1)) {
    const std::string_view tag(AXml.data() + at + 1, std::min<size_t>(6, AXml.size() - at - 1));
    if (tag.starts_with("w:p>") || tag.starts_with("w:p ")) {
      inPara = true;
      current.clear();
    } else if (tag.starts_with("/w:p>")) {
      if (inPara) out.push_back(current);
      inPara = false;
    } else if (inPara && (tag.starts_with("w:t>") || tag.starts_with("w:t "))) {
      const size_t open = AXml.find('>', at);
      if (open == std::string::npos || AXml[open - 1] == '/') continue;
      const size_t close = AXml.find('<', open);
      for (size_t i = open + 1; i < close; ++i) {
        if (AXml[i] != '&') {
          current += AXml[i];
          continue;
        }
        static const std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [name, ch] : kEntities)
          if (std::string_view(AXml).substr(i, name.size()) == name) {
            current += ch;
            i += name.size() - 1;
            break;
          }
      }
      at = close - 1;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: minimal_pipeline IN.docx FONT.ttf OUT.bin [points]\n");
    return 2;
  }
  try {
    const double size = argc > 4 ? std::atof(argv[4]) : 11.0;
    const std::vector<std::string> paras = Paragraphs(Member(ReadFile(argv[1]), "word/document.xml"));
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(argv[2]);
    if (!blob) throw std::runtime_error(std::string("cannot read the font ") + argv[2]);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const double scale = size / hb_face_get_upem(face);
    hb_buffer_t* buffer = hb_buffer_create();
    // A4 with 2.54 cm margins; lines 1.2 times the size apart.
    constexpr double kWidth = 595.3 - 144, kHeight = 841.9 - 144;
    const double lineHeight = size * 1.2;
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    std::string page, packed;
    int64_t lines = 0, pages = 0;
    double y = kHeight;
    char number[64];
    // One compressor for every page.
    libdeflate_compressor* z = libdeflate_alloc_compressor(4);
    if (!z) throw std::runtime_error("deflate");
    auto flush = [&] {
      packed.resize(libdeflate_zlib_compress_bound(z, page.size()));
      const size_t packedSize =
          libdeflate_zlib_compress(z, page.data(), page.size(), packed.data(), packed.size());
      if (packedSize == 0) throw std::runtime_error("deflate failed");
      std::fwrite(packed.data(), 1, packedSize, out);
      page.clear();
      ++pages;
      y = kHeight;
    };
    // Each distinct word is shaped once, as a layout engine caches what it measured; a line takes
    // words while they fit, a space's advance between them.
    struct Shaped {
      std::string Text;  // the word as a string of a simple font's one-byte codes, escaped
      double Width = 0;
    };
    std::unordered_map<std::string, Shaped> words;
    auto shape = [&](const std::string& AWord) -> const Shaped& {
      auto [it, added] = words.try_emplace(AWord);
      if (!added) return it->second;
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, AWord.data(), int(AWord.size()), 0, int(AWord.size()));
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
      for (unsigned g = 0; g < count; ++g) it->second.Width += pos[g].x_advance * scale;
      for (char c : AWord) {
        if (c == '(' || c == ')' || c == '\\') it->second.Text += '\\';
        it->second.Text += c;
      }
      return it->second;
    };
    const Shaped space = shape(" ");
    std::string word;
    auto newLine = [&] {
      if (y < lineHeight) flush();
      y -= lineHeight;
      std::snprintf(number, sizeof number, "BT /F1 %g Tf 72 %.2f Td (", size, y + 72);
      page += number;
      ++lines;
    };
    for (const std::string& text : paras) {
      newLine();
      double width = 0;
      for (size_t at = 0; at <= text.size();) {
        size_t next = text.find(' ', at);
        if (next == std::string::npos) next = text.size();
        if (next > at) {
          word.assign(text, at, next - at);
          const Shaped& w = shape(word);
          if (width > 0 && width + space.Width + w.Width > kWidth) {
            page += ") Tj ET\n";
            newLine();
            width = 0;
          } else if (width > 0) {
            page += space.Text;
            width += space.Width;
          }
          page += w.Text;
          width += w.Width;
        }
        at = next + 1;
      }
      page += ") Tj ET\n";
    }
    if (!page.empty()) flush();
    libdeflate_free_compressor(z);
    std::fclose(out);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    std::printf("%zu paragraphs, %lld lines, %lld pages\n", paras.size(), static_cast<long long>(lines),
                static_cast<long long>(pages));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "minimal_pipeline: %s\n", e.what());
    return 1;
  }
  return 0;
}
