// quarn: the command-line host of the library.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/format_settings.h"
#include "base/streams.h"
#include "base/text_reader.h"
#include "base/ustring.h"
#include "model/core/file_types.h"
#include "model/core/quarn_errors.h"
#include "docx/docx_crypto.h"
#include "docx/docx_install.h"
#include "docx/xls_encryption.h"
#include "os/compound/compound_file.h"
#include "model/document/log_document.h"
#include "model/document/seams.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "editor/builtin_styles.h"
#include "editor/log_editor.h"
#include "model/fields/fields.h"
#include "model/graphics/pictures.h"
#include "model/props/numbering.h"
#include "model/props/styles.h"
#include "output_file.h"
#include "edit.h"
#include "render.h"
#include "startup/startup.h"

namespace {

using namespace quarn;

const char* kUsage =
    "usage: quarn <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  convert IN OUT  load IN and save it as OUT, each by its file extension\n"
    "                  (reads .txt, .rtf, .html/.htm and .docx; writes .rtf, .html/.htm with\n"
    "                  its pictures beside it, and .txt as UTF-8 with a byte-order mark)\n"
    "                  also reads Word 97-2003 (.doc) and ODT (.odt) documents\n"
    "                  writes PDF (.pdf): the pages as printed, fonts embedded; options\n"
    "                  --pdfa (PDF/A-1b), --open-password P, --owner-password P\n"
    "                  (encrypted with RC4 128-bit; an open password needs an owner password)\n"
    "  render IN OUTDIR [--dpi N] [--pages A-B]\n"
    "                  write the pages of IN as OUTDIR/page-0001.png ..., paginated as for\n"
    "                  PDF; N from 10 to 768 (default 96), pages counted from 1\n"
    "  info FILE       load FILE and print its paragraph, table and run counts; for .docx\n"
    "                  also sections, styles, lists, headers, footers, notes, comments,\n"
    "                  pictures and the warnings of the load\n"
    "  encrypt IN OUT --password P\n"
    "                  write the package IN password-protected (standard AES-128) as OUT\n"
    "  decrypt IN OUT --password P\n"
    "                  write the plain package of the password-protected IN as OUT\n"
    "  convert and info take --password P for a password-protected input\n"
    "  edit FILE [--size WxH] [--screenshot OUT.png] [--keep-open]\n"
    "                  open FILE in a window to edit it (Ctrl+S saves it)\n"
    "  --help          show this text\n"
    "  --version       print the library version\n";

UString ExtensionOf(const UString& AName) {
  size_t dot = AName.find_last_of(u'.');
  size_t slash = AName.find_last_of(u'/');
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return UpperCase(UStringView(AName).substr(dot));
}

// Text files on Linux are UTF-8 without a byte-order mark as a rule: a text file whose bytes are
// well-formed UTF-8 is read as such; anything else falls back to the 8-bit ("ANSI") page.
void ChooseTextCodePage(const std::string& AFile) {
  std::string bytes = ReadFileBytes(AFile);
  int bom = 0;
  if (DetectBOM(bytes, bom) == teAnsi && IsValidUtf8(bytes)) DefaultFormatSettings().AnsiCodePage = 65001;
}

// A failure of a command, reported as "quarn: COMMAND: MESSAGE".
struct CommandError {
  std::string Message;
};

// Decrypts a password-protected package into AOutput; raises CommandError with the result's
// message.
void Decrypt(TStream& AInput, const UString& APassword, TStream& AOutput) {
  TQuarnDecryptResult r = QuarnPackageCrypto()->Decrypt(AInput, APassword, AOutput);
  if (r != adrDecrypted)
    throw CommandError{Utf16ToUtf8(XLSCryptoResultMessage(static_cast<TXLSCryptoResult>(r)))};
}

bool IsEncrypted(TMemoryStream& AStream) {
  return QuarnIsEncryptedPackage(
      std::string_view(reinterpret_cast<const char*>(AStream.Memory()), static_cast<size_t>(AStream.Size())));
}

// Writes AFile through a temporary file beside it that is renamed into place once complete, so
// a failure leaves no output and nothing large waits in memory.
void WriteThroughTemp(const std::string& AFile, const std::function<void(TStream&)>& AWrite) {
  std::string tmp = AFile + ".quarn-part";
  try {
    {
      TFileStream f(tmp, fmCreate);
      AWrite(f);
    }
    std::filesystem::rename(tmp, AFile);
  } catch (...) {
    std::remove(tmp.c_str());
    throw;
  }
}

// Running out of memory while loading: names the file, and is reported only once the document
// is gone, when printing the message no longer competes for memory. AFile is a program argument,
// so the exception holds no allocation of its own.
struct OutOfMemoryLoading {
  const char* File;
};

// What a load skipped that its reader reports (unknown elements, references to nothing); -1
// when the reader keeps no such list.
using Warnings = int64_t;

Warnings LoadFile(TQuarnLogDocument& ADoc, const std::string& AFile, const UString& APassword);

// Loads into an editable document that holds the built-in styles first, as the editor's own
// load does, so styles a file only refers to resolve.
Warnings Load(TQuarnLogDocEditor& ADoc, const char* AFile, const UString& APassword) {
  try {
    QuarnLoadBuiltinStyles(ADoc);
    return LoadFile(ADoc, AFile, APassword);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryLoading{AFile};
  }
}

Warnings LoadFile(TQuarnLogDocument& ADoc, const std::string& AFile, const UString& APassword) {
  UString name = Utf8ToUtf16(AFile);
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(QuarnFileTypeOfName(name), &ADoc);
  if (!reader) throw Exception(Format(u"Do not know how to read file type \"%s\"", ExtensionOf(name)));
  auto warnings = [&reader]() -> Warnings {
    auto* docx = dynamic_cast<TQuarnDocxReaderSeam*>(reader.get());
    return docx ? docx->Warnings().Count() : -1;
  };
  // A password-protected package is decrypted before the reader of its extension sees it.
  TMemoryStream bytes;
  bytes.LoadFromFile(AFile);
  if (IsEncrypted(bytes)) {
    TMemoryStream plain;
    Decrypt(bytes, APassword, plain);
    plain.SetPosition(0);
    reader->LoadFromStream(plain, false);
    return warnings();
  }
  if (QuarnFileTypeOfName(name) == aftTXT) ChooseTextCodePage(AFile);
  reader->LoadFromFile(name);
  return warnings();
}

// Writes through a temporary beside the output that replaces it only when complete: a failed write
// leaves the output (which may be the input itself) as it was.
void Save(TQuarnLogDocument& ADoc, const std::string& AFile, const TQuarnPdfExportOptions& APdf) {
  UString name = Utf8ToUtf16(AFile);
  TQuarnFileType type = QuarnFileTypeOfName(name);
  std::unique_ptr<TQuarnDocumentWriter> writer;
  if (type != aftTXT) {
    writer = type == aftPDF ? QuarnCreatePdfWriter(&ADoc, APdf) : QuarnCreateWriter(type, &ADoc);
    if (!writer) throw Exception(Format(u"Do not know how to write file type \"%s\"", ExtensionOf(name)));
  }
  TOutputFile out(AFile);
  try {
    if (writer && type == aftDOCX && !APdf.OpenPassword.empty()) {
      // "--open-password" on a package: the finished package is encrypted (standard encryption).
      TMemoryStream plain;
      writer->SaveToStream(plain);
      plain.SetPosition(0);
      QuarnPackageCrypto()->Encrypt(plain, APdf.OpenPassword, out.Stream());
    } else if (writer) {
      writer->SaveToStream(out.Stream());
    } else {  // the document's file text: a line per paragraph, CR LF after each
      out.Stream().WriteBuffer(EncodeText(ADoc.GetFileText(), teUTF8, true));
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception(out.FailureMessage(e));
  }
  out.Commit();
}

// Options of the document commands: the PDF export's and the page rendering's.
struct DocumentOptions {
  TQuarnPdfExportOptions Pdf;
  TQuarnRenderOptions Render;
};

int RunDocument(int argc, char** argv, const UString& APassword, const DocumentOptions& AOptions,
                TQuarnErrorManager& errors);

struct Counts {
  int64_t Paras = 0;
  int64_t Tables = 0;
  int64_t Runs = 0;
};

void Count(const TQuarnLogParas* AParas, Counts& AOut) {
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    TQuarnLogParaItem* it = AParas->Items(i);
    if (it->Type_() == alptPara) {
      ++AOut.Paras;
      AOut.Runs += it->AsPara()->Count();
      continue;
    }
    ++AOut.Tables;
    for (TQuarnTableRow* row : *it->AsTable()->Rows())
      for (TQuarnTableCell* cell : *row) Count(cell->Paras(), AOut);
  }
}

// What a word-processing load brought besides the text: its sections (the body's section
// breaks and the final section), styles, list definitions, header and footer stories, notes,
// comments, pictures and the warnings of the load.
void PrintDocumentCounts(TQuarnLogDocEditor& ADoc, Warnings AWarnings) {
  int64_t sections = 1;
  for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i)
    if (TQuarnLogParaItem* it = ADoc.Paras()->Items(i); it->Type_() == alptPara && it->AsPara()->SEP())
      ++sections;
  auto stories = [](const TQuarnHeadersFooters* AHdrs) {
    return int64_t{AHdrs->Default_() != nullptr} + int64_t{AHdrs->First() != nullptr} +
           int64_t{AHdrs->Even() != nullptr};
  };
  std::printf(
      "sections: %lld\nstyles: %d\nlists: %d\nheaders: %lld\nfooters: %lld\nnotes: %d\n"
      "comments: %d\npictures: %d\nwarnings: %lld\n",
      static_cast<long long>(sections), ADoc.Styles()->Count(), ADoc.Numberings()->Count(),
      static_cast<long long>(stories(ADoc.Headers())), static_cast<long long>(stories(ADoc.Footers())),
      ADoc.FootnotesList()->Count() + ADoc.EndnotesList()->Count(), ADoc.Comments()->Count(),
      ADoc.Pictures()->Count(), static_cast<long long>(std::max<Warnings>(AWarnings, 0)));
}

int Run(int argc, char** argv) {
  TQuarnErrorManager errors;
  // "--password P" may stand anywhere after the command.
  UString password;
  std::vector<char*> args(argv, argv + argc);
  for (size_t i = 2; i < args.size();) {
    if (std::strcmp(args[i], "--password") != 0) {
      ++i;
      continue;
    }
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "quarn: --password needs a value\n\n%s", kUsage);
      return 2;
    }
    password = Utf8ToUtf16(args[i + 1]);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  std::string cmd = argv[1];
  DocumentOptions options;
  // The options of convert and render, anywhere after the command.
  for (size_t i = 2; i < args.size();) {
    const std::string a = args[i];
    const bool valued = a == "--open-password" || a == "--owner-password" || a == "--dpi" || a == "--pages";
    if (a != "--pdfa" && !valued) {
      ++i;
      continue;
    }
    if (valued && i + 1 >= args.size()) {
      std::fprintf(stderr, "quarn: %s needs a value\n\n%s", a.c_str(), kUsage);
      return 2;
    }
    try {
      if (a == "--pdfa") options.Pdf.PDFA = true;
      if (a == "--open-password") options.Pdf.OpenPassword = Utf8ToUtf16(args[i + 1]);
      if (a == "--owner-password") options.Pdf.PermissionsPassword = Utf8ToUtf16(args[i + 1]);
      if (a == "--dpi") options.Render.Dpi = QuarnParseDpi(args[i + 1]);
      if (a == "--pages") QuarnParsePages(args[i + 1], options.Render);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quarn: %s: %s\n", cmd.c_str(), e.what());
      return 2;
    }
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + (valued ? 2 : 1));
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  try {
    if (cmd == "encrypt" || cmd == "decrypt") {
      if (argc != 4) {
        std::fprintf(stderr, "quarn: %s needs IN and OUT\n\n%s", cmd.c_str(), kUsage);
        return 2;
      }
      // OUT appears only once complete: a failure leaves none.
      if (password.empty()) throw CommandError{"Missing password"};
      // Both stream from and to files: the decryption holds the input in memory once (a
      // compound file is read out of order), the encryption holds neither side.
      TFileStream in(argv[2], fmOpenRead | fmShareDenyNone);
      if (cmd == "decrypt") {
        WriteThroughTemp(argv[3], [&](TStream& out) {
          try {
            Decrypt(in, password, out);
          } catch (const os::ECompoundError&) {
            throw CommandError{"Not a password-protected package"};
          }
        });
        return 0;
      }
      WriteThroughTemp(argv[3], [&](TStream& out) { QuarnPackageCrypto()->Encrypt(in, password, out); });
      return 0;
    }
    return RunDocument(argc, argv, password, options, errors);
  } catch (const CommandError& e) {
    std::fprintf(stderr, "quarn: %s: %s\n", cmd.c_str(), e.Message.c_str());
    return 1;
  } catch (const OutOfMemoryLoading& e) {
    std::fprintf(stderr, "quarn: out of memory loading %s\n", e.File);
    return 1;
  }
}

int RunDocument(int argc, char** argv, const UString& APassword, const DocumentOptions& AOptions,
                TQuarnErrorManager& errors) {
  std::string cmd = argv[1];
  if (cmd == "convert") {
    if (argc != 4) {
      std::fprintf(stderr, "quarn: convert needs IN and OUT\n\n%s", kUsage);
      return 2;
    }
    // Every failure names the command; the output appears only when complete.
    try {
      // The editable document: PDF export paginates and paints it.
      TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
      Load(doc, argv[2], APassword);
      Save(doc, argv[3], AOptions.Pdf);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const OutOfMemoryLoading&) {
      throw;
    } catch (const std::exception& e) {
      throw CommandError{e.what()};
    }
    return 0;
  }
  if (cmd == "render") {
    if (argc != 4) {
      std::fprintf(stderr, "quarn: render needs IN and OUTDIR\n\n%s", kUsage);
      return 2;
    }
    try {
      TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
      Load(doc, argv[2], APassword);
      const int32_t n = QuarnRenderPages(&doc, argv[3], AOptions.Render);
      std::printf("%d pages written to %s\n", n, argv[3]);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const OutOfMemoryLoading&) {
      throw;
    } catch (const std::exception& e) {
      throw CommandError{e.what()};
    }
    return 0;
  }
  if (cmd == "info") {
    if (argc != 3) {
      std::fprintf(stderr, "quarn: info needs FILE\n\n%s", kUsage);
      return 2;
    }
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    const Warnings warnings = Load(doc, argv[2], APassword);
    Counts c;
    Count(doc.Paras(), c);
    std::printf("paragraphs: %lld\ntables: %lld\nruns: %lld\n", static_cast<long long>(c.Paras),
                static_cast<long long>(c.Tables), static_cast<long long>(c.Runs));
    if (QuarnFileTypeOfName(Utf8ToUtf16(argv[2])) == aftDOCX) PrintDocumentCounts(doc, warnings);
    return 0;
  }
  std::fprintf(stderr, "quarn: unknown command \"%s\"\n\n%s", argv[1], kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("quarn %s\n", QUARN_VERSION);
    return 0;
  }
  // The library's services are removed again however the command ends.
  struct Started {
    Started() { quarn::QuarnInitialize(); }
    ~Started() { quarn::QuarnFinalize(); }
  };
  // A limit on file sizes makes writes fail (reported, the output left alone) instead of killing
  // the process halfway through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    Started started;
    if (std::strcmp(argv[1], "edit") == 0) return quarn::QuarnEditCommand(argc, argv);
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quarn: %s\n", e.what());
    return 1;
  }
}
