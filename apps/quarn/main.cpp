// quarn: the command-line host of the library.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "model/core/file_types.h"
#include "editor/document_io.h"
#include "formats/doc/doc_reader.h"
#include "package/zip_archive.h"
#include "os/compound/compound_file.h"
#include "os/fonts/font_catalog.h"
#include "model/document/seams.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "editor/log_editor.h"
#include "model/fields/fields.h"
#include "model/graphics/pictures.h"
#include "model/props/numbering.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "edit.h"
#include "print.h"
#include "render.h"
#include "report.h"
#include "batch.h"
#include "base/output_file.h"
#include "convert/converter.h"
#include "startup/startup.h"

#ifdef QUARN_HAVE_MIMALLOC
#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <new>

// The allocator's own operator new ends the process when memory runs out (it cannot raise from
// its C code, and its own copy of the new-handler query answers none), so a document too large for
// the memory left would end without a word. These, defined in the program, take the place of the
// library's: the same allocator, but running out raises std::bad_alloc after any new-handler, as
// the standard says, and the host reports it ("quarn: out of memory loading FILE") and leaves no
// output. Deleting goes to the library's operators, which free what these allocate.
namespace {
template <class F>
void* AllocateOrRaise(F&& AAllocate) {
  for (;;) {
    if (void* p = AAllocate()) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}
}  // namespace

void* operator new(std::size_t ASize) {
  return AllocateOrRaise([&] { return mi_malloc(ASize); });
}
void* operator new[](std::size_t ASize) {
  return AllocateOrRaise([&] { return mi_malloc(ASize); });
}
void* operator new(std::size_t ASize, std::align_val_t AAlign) {
  return AllocateOrRaise([&] { return mi_malloc_aligned(ASize, static_cast<std::size_t>(AAlign)); });
}
void* operator new[](std::size_t ASize, std::align_val_t AAlign) {
  return AllocateOrRaise([&] { return mi_malloc_aligned(ASize, static_cast<std::size_t>(AAlign)); });
}
#endif

namespace {

using namespace quarn;

#ifdef MADV_COLLAPSE
constexpr int kMadviseCollapse = MADV_COLLAPSE;
#else
constexpr int kMadviseCollapse = 25;  // the C library's headers may be older than the kernel
#endif

// A conversion touches tens of megabytes of fresh heap. In 4 KB pages each first touch is a page
// fault, and on virtual machines those faults were two fifths of a conversion's time; in 2 MB
// (transparent huge) pages one fault serves 512 of them: the business document of the bench took
// 9,000 faults instead of 12,000 and 0.6 of the CPU time. The allocator decides on huge pages when
// the process starts, before main, so the host hands it an address range of its own that asks the
// kernel for them; what outgrows the range comes from the system as before. The range is only
// reserved: pages become memory when first touched. MIMALLOC_LARGE_OS_PAGES=0 turns this off.
void ReserveHugePageHeap() {
#if defined(QUARN_HAVE_MIMALLOC) && defined(MADV_HUGEPAGE)
  if (const char* env = std::getenv("MIMALLOC_LARGE_OS_PAGES"); env != nullptr && std::strcmp(env, "0") == 0)
    return;
  constexpr std::size_t kSize = std::size_t{1} << 30;
  // The allocator carves the range into 32 MB segments that it expects aligned to their size.
  constexpr std::size_t kAlign = std::size_t{64} << 20;
  void* mapped = mmap(nullptr, kSize + kAlign, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return;
  auto begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (begin + kAlign - 1) & ~(std::uintptr_t{kAlign} - 1);
  if (aligned > begin) munmap(mapped, aligned - begin);
  const std::uintptr_t end = begin + kSize + kAlign;
  if (end > aligned + kSize) munmap(reinterpret_cast<void*>(aligned + kSize), end - (aligned + kSize));
  void* range = reinterpret_cast<void*>(aligned);
  madvise(range, kSize, MADV_HUGEPAGE);
  if (!mi_manage_os_memory(range, kSize, /*is_committed=*/true, /*is_large=*/false, /*is_zero=*/true, -1)) {
    munmap(range, kSize);
    return;
  }
  // Freed memory stays with the allocator for the next blocks instead of going back to the system
  // a few hundredths of a second later: given back, it splits the huge pages it lay in, and its
  // reuse then faults page by page (the 6,000-paragraph document took 900 to 1,700 faults, as the
  // giving back fell, instead of 900). Peaks stay the same (business document 41 MB, ten times
  // its chapters 197 MB), as what is freed is used again. MIMALLOC_ALLOW_DECOMMIT still decides.
  if (std::getenv("MIMALLOC_ALLOW_DECOMMIT") == nullptr) mi_option_set(mi_option_allow_decommit, 0);
  // The segment the allocator took for what ran before main goes on serving small blocks until it
  // is full: its untouched part is asked for huge pages too. A range partly unmapped is advised
  // where it is mapped, so the guess of its bounds (one segment, aligned to its size) is safe. Its
  // first 2 MB, touched in part before main, would stay in small pages (a huge page is laid only
  // where none of its pages is mapped yet) and cost 300 faults of their own: the kernel gathers
  // it into one huge page now (kernels before 6.1 refuse, and it stays as it was).
  if (void* probe = mi_malloc(16)) {
    const std::uintptr_t segment =
        reinterpret_cast<std::uintptr_t>(probe) & ~((std::uintptr_t{32} << 20) - 1);
    madvise(reinterpret_cast<void*>(segment), std::size_t{32} << 20, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void*>(segment), std::size_t{2} << 20, kMadviseCollapse);
    mi_free(probe);
  }
#endif
}

const char* kUsage =
    "usage: quarn <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  convert IN OUT  load IN and save it as OUT, each by its file extension\n"
    "                  reads  .docx/.docm, .doc (Word 97-2003), .odt, .rtf, .html/.htm, .txt\n"
    "                  writes .docx, .pdf, .rtf, .html/.htm (its pictures beside it) and .txt\n"
    "                  (UTF-8 with a byte-order mark); .doc, .odt and .docm are not written\n"
    "                  PDF (.pdf) holds the pages as printed, fonts embedded; options\n"
    "                  --pdfa (PDF/A-1b), --open-password P, --owner-password P\n"
    "                  (encrypted with RC4 128-bit, an old cipher that is weak: it keeps out\n"
    "                  casual readers, not attackers; passwords take Latin-1 characters only;\n"
    "                  an open password alone also serves as the owner password; with an owner\n"
    "                  password alone the file opens without one, its permissions restricted)\n"
    "  convert --to EXT [--outdir DIR] [-j N] FILE...\n"
    "                  convert each FILE to DIR/<name>.EXT (EXT: pdf, docx, rtf, html, txt;\n"
    "                  DIR made when missing, the current folder by default), N at once in\n"
    "                  worker processes (default: one per processor); a file that fails is\n"
    "                  named and the others go on (one whose worker crashes is tried once\n"
    "                  more in a new worker); the exit status is 1 when any failed and\n"
    "                  inputs whose outputs would share a name are refused\n"
    "  render IN OUTDIR [--dpi N] [--pages A-B]\n"
    "                  write the pages of IN as OUTDIR/page-0001.png ..., paginated as for\n"
    "                  PDF; N from 10 to 768 (default 96), pages counted from 1\n"
    "  convert and render take --show-hidden to print hidden text (left out by default\n"
    "                  of PDF, .txt and pictures of pages)\n"
    "  info FILE       load FILE and print its paragraph, table and run counts; for .docx\n"
    "                  also sections, styles, lists, headers, footers, notes, comments,\n"
    "                  pictures and the warnings of the load, each on a line of its own\n"
    "  encrypt IN OUT --password P\n"
    "                  write the package IN password-protected (standard AES-128) as OUT\n"
    "  decrypt IN OUT --password P\n"
    "                  write the plain package of the password-protected IN as OUT; a package\n"
    "                  with an integrity code (agile) is checked and refused when tampered\n"
    "  convert and info take --password P for a password-protected input\n"
    "  report TEMPLATE.docx DATA.sqlite OUT [--param NAME=VALUE]...\n"
    "                  fill the DOCX template with the records of the SQLite database (opened\n"
    "                  read-only) and save the report as OUT by its extension (.docx, .pdf,\n"
    "                  .rtf, .html/.htm, .txt); quarn report --help tells more\n"
    "  edit FILE [--size WxH] [--screenshot OUT.png] [--keep-open] [--no-ribbon]\n"
    "                  open FILE in a window to edit it (Ctrl+S saves it); --no-ribbon shows\n"
    "                  the window without its ribbon\n"
    "  print FILE [--printer NAME] [--copies N] [--pages LIST] [--sides one|long|short]\n"
    "                  print FILE on a print queue (the default one without --printer);\n"
    "                  quarn print --list shows the queues, their paper and trays\n"
    "  COMMAND --help  show the lines of this text that concern COMMAND\n"
    "  --help          show this text\n"
    "  --version       print the library version\n";

// "quarn COMMAND --help": the blocks of the usage that name the command, either as the block's
// command or among the commands an option line is for ("convert and info take ...").
bool PrintCommandHelp(const std::string& ACommand) {
  std::string text(kUsage);
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 3 || line[0] != ' ' || line[2] == ' ' || line.rfind("  --", 0) == 0) continue;
    const std::string first = line.substr(2, line.find(' ', 2) - 2);
    const bool names =
        first == ACommand || (line.find(" take ") != std::string::npos &&
                              (" " + line + " ").find(" " + ACommand + " ") != std::string::npos);
    if (!names) continue;
    out += line + "\n";
    for (size_t j = i + 1; j < lines.size() && lines[j].rfind("    ", 0) == 0; ++j) out += lines[j] + "\n";
  }
  if (out.empty()) return false;
  std::printf("usage: quarn %s ...\n\n%s", ACommand.c_str(), out.c_str());
  return true;
}

// A failure of a command, reported as "quarn: COMMAND: MESSAGE".
struct CommandError {
  std::string Message;
};

// Runs a document command: every failure names the command, but running out of memory, which is
// reported once the document is gone.
template <class F>
void AsCommand(F&& ACommand) {
  try {
    ACommand();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw CommandError{e.what()};
  }
}

// Ends a command whose output is complete and on disk: the process ends without taking the
// document, its layout and the PDF objects apart one by one (a twentieth of a long conversion's
// time); the system takes the memory back whole. Builds that check for leaks take the long way,
// so every conversion of the test suites is still checked.
void EndAfterOutput() {
#if !defined(__SANITIZE_ADDRESS__)
  std::fflush(nullptr);
  std::_Exit(0);
#endif
}

// Decrypts a password-protected package into AOutput; raises CommandError with the result's
// message.
void Decrypt(TStream& AInput, const UString& APassword, TStream& AOutput) {
  TQuarnDecryptResult r = QuarnPackageCrypto()->Decrypt(AInput, APassword, AOutput);
  // A compound file that is no package may be an encrypted Word 97-2003 file: say so.
  if (r != adrDecrypted && AInput.Seek(0, soBeginning) == 0 && QuarnIsEncryptedDoc(AInput.ReadAll()))
    throw CommandError{"encrypted Word 97-2003 documents are not supported"};
  if (r != adrDecrypted) throw CommandError{Utf16ToUtf8(documentio::DecryptMessage(r))};
}

// Refuses an output that is the input itself (under another name, or through a link): the input
// would be replaced by its own conversion.
void RefuseInputAsOutput(const char* AIn, const char* AOut) {
  if (TQuarnOutputFile::SameFile(AIn, AOut))
    throw CommandError{std::string("OUT \"") + AOut +
                       "\" is the input file; the output is written to another file"};
}

// Whether the file is an OPC package: a ZIP archive holding "[Content_Types].xml".
bool IsPackage(const char* AFile) {
  try {
    TFileStream in(AFile, fmOpenRead | fmShareDenyNone);
    if (documentio::TypeOfSignature(in) != aftDOCX) return false;
    TXLSZipArchive zip;
    zip.OpenRead(in);
    const bool found = zip.Find(u"[Content_Types].xml") >= 0;
    zip.Close();
    return found;
  } catch (const EFOpenError&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

// Running out of memory while loading: names the file, and is reported only once the document
// is gone, when printing the message no longer competes for memory. AFile is a program argument,
// so the exception holds no allocation of its own.
struct OutOfMemoryLoading {
  const char* File;
};

// A file the reader of its extension failed on whose first bytes say it is of another type (a
// Word 97-2003 file named .docx, a package named .doc): says what the file is, instead of what the
// wrong reader met.
void RefuseMisnamed(const char* AFile, const UString& AName) {
  TQuarnFileType is = aftUnknown;
  try {
    TFileStream in(AFile, fmOpenRead | fmShareDenyNone);
    is = documentio::TypeOfSignature(in);
    // A password-protected package is a compound file too: its own message (a missing or wrong
    // password) is the one to give.
    if (is == aftDOC) {
      in.Seek(0, soBeginning);
      const std::string bytes = in.ReadAll();
      if (TQuarnPackageCrypto* crypto = QuarnPackageCrypto(); crypto && crypto->IsEncryptedPackage(bytes))
        return;
    }
  } catch (const std::exception&) {
    return;
  }
  const TQuarnFileType named = QuarnFileTypeOfName(AName);
  if (is == aftUnknown || is == named || (is == aftDOCX && named == aftODT)) return;
  const char* what = is == aftDOC    ? "a Word 97-2003 document (.doc)"
                     : is == aftDOCX ? "a ZIP package (such as a .docx document)"
                     : is == aftODT  ? "an OpenDocument text (.odt)"
                     : is == aftRTF  ? "an RTF document (.rtf)"
                     : is == aftPDF  ? "a PDF file (which is not read)"
                                     : nullptr;
  if (!what) return;
  const std::string file = AFile;
  const size_t dot = file.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  throw CommandError{"\"" + file + "\" is " + what + ", not what its extension \"" + ext +
                     "\" says; give it the extension of its type"};
}

// Loads AFile into the converter; a name whose extension names no type the converter reads is
// refused before the file is opened.
void Load(TPelmira& AConv, const char* AFile, const UString& APassword) {
  const UString name = Utf8ToUtf16(AFile);
  if (!TPelmira::CanRead(QuarnFileTypeOfName(name))) throw Exception(documentio::CannotReadMessage(name));
  AConv.SetPassword(APassword);
  try {
    AConv.LoadFromFile(name);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryLoading{AFile};
  } catch (const std::exception&) {
    RefuseMisnamed(AFile, name);
    throw;
  }
}

// Refuses an output name the converter does not write before any work is done.
void CheckOutput(const char* AFile) {
  const UString name = Utf8ToUtf16(AFile);
  if (QuarnFileTypeOfName(name) != aftPDF && !TPelmira::CanSaveFile(name))
    throw Exception(documentio::CannotWriteMessage(name));
}

// PDF with the command's options; a package with "--open-password" encrypted. The converter
// writes through a temporary beside the output that replaces it only when complete.
void Save(TPelmira& AConv, const char* AFile, const TQuarnPdfExportOptions& APdf) {
  const UString name = Utf8ToUtf16(AFile);
  if (QuarnFileTypeOfName(name) == aftPDF) {
    AConv.SaveToFilePDF(name, APdf.PDFA, APdf.OpenPassword, APdf.PermissionsPassword, {});
    // Says what the passwords give, as the encryption is weak and an owner password alone does
    // not keep the file from being opened.
    const char* kind = !APdf.OpenPassword.empty() && !APdf.PermissionsPassword.empty()
                           ? "opens with the open password; the owner password also grants printing, copying "
                             "and editing"
                       : !APdf.OpenPassword.empty() ? "opens with the open password, with every permission"
                       : !APdf.PermissionsPassword.empty()
                           ? "opens WITHOUT a password; the owner password only guards printing, copying and "
                             "editing"
                           : nullptr;
    if (kind) std::printf("%s: encrypted with RC4 128-bit (weak): %s\n", AFile, kind);
    return;
  }
  AConv.SetPassword(APdf.OpenPassword);
  AConv.SaveToFile(name);
}

// Options of the document commands: the PDF export's and the page rendering's.
struct DocumentOptions {
  TQuarnPdfExportOptions Pdf;
  TQuarnRenderOptions Render;
  bool ShowHidden = false;
  // Many files at once: set by --to, --outdir and -j.
  bool Batch = false;
  TQuarnBatchOptions BatchOptions;
  // A worker of a batch (--batch-worker): converts the files the batch hands it.
  bool Worker = false;
};

int RunDocument(int argc, char** argv, const UString& APassword, const DocumentOptions& AOptions);

// convert IN OUT: the output appears only when complete. With AEndAfter the process ends as soon
// as the output is written (EndAfterOutput), while the document still stands.
void ConvertFile(const char* AIn, const char* AOut, const UString& APassword, const DocumentOptions& AOptions,
                 bool AEndAfter = false) {
  RefuseInputAsOutput(AIn, AOut);
  TPelmira conv(nullptr);
  CheckOutput(AOut);
  Load(conv, AIn, APassword);
  if (AOptions.ShowHidden) conv.Editor()->DOP()->SetShowHiddenText(true);
  Save(conv, AOut, AOptions.Pdf);
  if (AEndAfter) EndAfterOutput();
}

// convert --to EXT [--outdir DIR] [-j N] FILE...: every output type is checked before any work.
int ConvertMany(int argc, char** argv, const DocumentOptions& AOptions) {
  const std::string& to = AOptions.BatchOptions.To;
  if (to.empty()) {
    std::fprintf(stderr, "quarn: convert: --outdir and -j need --to EXT\n\n%s", kUsage);
    return 2;
  }
  if (to.find('/') != std::string::npos || to.find('.') != std::string::npos) {
    std::fprintf(stderr, "quarn: convert: --to takes an extension without a dot, such as pdf\n");
    return 2;
  }
  try {
    CheckOutput(("*." + to).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quarn: convert: %s\n", e.what());
    return 2;
  }
  const std::vector<std::string> files(argv + 2, argv + argc);
  return QuarnBatchConvert("/proc/self/exe", files, AOptions.BatchOptions);
}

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
void PrintDocumentCounts(TQuarnLogDocEditor& ADoc, const TStringList& AWarnings) {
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
      ADoc.Pictures()->Count(), static_cast<long long>(AWarnings.Count()));
  // The count alone does not say what was skipped.
  for (int32_t i = 0; i < AWarnings.Count(); ++i) std::printf("  %s\n", Utf16ToUtf8(AWarnings[i]).c_str());
}

// Runs a command, reporting its failure as "quarn: COMMAND: MESSAGE"; returns the exit status.
template <class F>
int Reported(const std::string& ACmd, F&& ACommand) {
  try {
    return ACommand();
  } catch (const CommandError& e) {
    std::fprintf(stderr, "quarn: %s: %s\n", ACmd.c_str(), e.Message.c_str());
    return 1;
  } catch (const OutOfMemoryLoading& e) {
    std::fprintf(stderr, "quarn: out of memory loading %s\n", e.File);
    return 1;
  } catch (const std::bad_alloc&) {
    // Laying out or writing ran out: the document is gone by now, and the output with it.
    std::fprintf(stderr, "quarn: %s: out of memory\n", ACmd.c_str());
    return 1;
  }
}

int Run(int argc, char** argv) {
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
  // A batch hands the single convert's options on to each of its workers.
  if (!password.empty()) options.BatchOptions.ConvertArgs = {"--password", Utf16ToUtf8(password)};
  // The options of convert and render, anywhere after the command.
  for (size_t i = 2; i < args.size();) {
    std::string a = args[i];
    // "-jN" is "-j N".
    if (a.size() > 2 && a.rfind("-j", 0) == 0) {
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args[i] + 2);
      a = "-j";
    }
    const bool batch = a == "--to" || a == "--outdir" || a == "-j";
    const bool valued =
        batch || a == "--open-password" || a == "--owner-password" || a == "--dpi" || a == "--pages";
    if (a == "--batch-worker" && cmd == "convert") {
      options.Worker = true;
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (a == "--show-hidden") {
      options.ShowHidden = true;
      options.BatchOptions.ConvertArgs.push_back(a);
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (a != "--pdfa" && !valued) {
      ++i;
      continue;
    }
    if (valued && i + 1 >= args.size()) {
      std::fprintf(stderr, "quarn: %s needs a value\n\n%s", a.c_str(), kUsage);
      return 2;
    }
    // An empty password would give a file that opens without one while the user asked for one.
    if ((a == "--open-password" || a == "--owner-password") && args[i + 1][0] == '\0') {
      std::fprintf(stderr, "quarn: %s needs a non-empty value\n", a.c_str());
      return 2;
    }
    if (batch && cmd != "convert") {
      std::fprintf(stderr, "quarn: %s: unknown option %s\n\n%s", cmd.c_str(), a.c_str(), kUsage);
      return 2;
    }
    try {
      if (batch) {
        options.Batch = true;
        if (a == "--to") options.BatchOptions.To = args[i + 1];
        if (a == "--outdir") options.BatchOptions.OutDir = args[i + 1];
        if (a == "-j") options.BatchOptions.Jobs = QuarnParseJobs(args[i + 1]);
      } else {
        options.BatchOptions.ConvertArgs.push_back(a);
        if (valued) options.BatchOptions.ConvertArgs.push_back(args[i + 1]);
      }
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
  // What is left that looks like an option is none of the command's.
  for (size_t i = 2; i < args.size(); ++i)
    if (std::strncmp(args[i], "--", 2) == 0 && args[i][2] != 0) {
      std::fprintf(stderr, "quarn: %s: unknown option %s\n\n%s", cmd.c_str(), args[i], kUsage);
      return 2;
    }
  argc = static_cast<int>(args.size());
  argv = args.data();
  return Reported(cmd, [&] {
    if (cmd == "encrypt" || cmd == "decrypt") {
      if (argc != 4) {
        std::fprintf(stderr, "quarn: %s needs IN and OUT\n\n%s", cmd.c_str(), kUsage);
        return 2;
      }
      // OUT appears only once complete: a failure leaves none.
      if (password.empty()) throw CommandError{"Missing password"};
      RefuseInputAsOutput(argv[2], argv[3]);
      if (cmd == "encrypt" && !IsPackage(argv[2]))
        throw CommandError{std::string("\"") + argv[2] +
                           "\" is not an OPC package (a .docx, .xlsx or .pptx file)"};
      // Both stream from and to files: the decryption holds the input in memory once (a
      // compound file is read out of order), the encryption holds neither side.
      TFileStream in(argv[2], fmOpenRead | fmShareDenyNone);
      TQuarnOutputFile out(argv[3], argv[2]);
      if (cmd == "decrypt") {
        try {
          Decrypt(in, password, out.Stream());
        } catch (const os::ECompoundError&) {
          throw CommandError{"Not a password-protected package"};
        }
      } else {
        QuarnPackageCrypto()->Encrypt(in, password, out.Stream());
      }
      out.Commit();
      return 0;
    }
    return RunDocument(argc, argv, password, options);
  });
}

int RunDocument(int argc, char** argv, const UString& APassword, const DocumentOptions& AOptions) {
  std::string cmd = argv[1];
  if (cmd == "convert" && AOptions.Batch) return ConvertMany(argc, argv, AOptions);
  if (cmd == "convert" && AOptions.Worker) {
    if (argc != 2) {
      std::fprintf(stderr, "quarn: convert: --batch-worker takes its files from the batch\n");
      return 2;
    }
    // Each file as the single convert below converts it, and reports its failure the same way;
    // the worker goes on with the next file. Running out of memory is told apart: the worker then
    // ends, and the file is tried again in a fresh one.
    return QuarnBatchWorker([&](const char* AIn, const char* AOut) {
      bool outOfMemory = false;
      const int status = Reported(cmd, [&] {
        try {
          AsCommand([&] { ConvertFile(AIn, AOut, APassword, AOptions); });
        } catch (const OutOfMemoryLoading&) {
          outOfMemory = true;
          throw;
        } catch (const std::bad_alloc&) {
          outOfMemory = true;
          throw;
        }
        return 0;
      });
      return outOfMemory ? kQuarnBatchOutOfMemory : status;
    });
  }
  if (cmd == "convert") {
    if (argc != 4) {
      std::fprintf(stderr, "quarn: convert needs IN and OUT\n\n%s", kUsage);
      return 2;
    }
    AsCommand([&] { ConvertFile(argv[2], argv[3], APassword, AOptions, true); });
    return 0;
  }
  if (cmd == "render") {
    if (argc != 4) {
      std::fprintf(stderr, "quarn: render needs IN and OUTDIR\n\n%s", kUsage);
      return 2;
    }
    AsCommand([&] {
      TPelmira conv(nullptr);
      Load(conv, argv[2], APassword);
      if (AOptions.ShowHidden) conv.Editor()->DOP()->SetShowHiddenText(true);
      const int32_t n = QuarnRenderPages(conv.Editor(), argv[3], AOptions.Render);
      std::printf("%d pages written to %s\n", n, argv[3]);
    });
    return 0;
  }
  if (cmd == "info") {
    if (argc != 3) {
      std::fprintf(stderr, "quarn: info needs FILE\n\n%s", kUsage);
      return 2;
    }
    AsCommand([&] {
      TPelmira conv(nullptr);
      Load(conv, argv[2], APassword);
      Counts c;
      Count(conv.Editor()->Paras(), c);
      std::printf("paragraphs: %lld\ntables: %lld\nruns: %lld\n", static_cast<long long>(c.Paras),
                  static_cast<long long>(c.Tables), static_cast<long long>(c.Runs));
      if (QuarnFileTypeOfName(Utf8ToUtf16(argv[2])) == aftDOCX)
        PrintDocumentCounts(*conv.Editor(), conv.Warnings());
    });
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
  ReserveHugePageHeap();
  // The library's services are removed again however the command ends.
  struct Started {
    Started() { quarn::QuarnInitialize(); }
    ~Started() { quarn::QuarnFinalize(); }
  };
  // A limit on file sizes makes writes fail (reported, the output left alone) instead of killing
  // the process halfway through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  // "quarn COMMAND --help" (report has a longer text of its own).
  if (std::strcmp(argv[1], "report") != 0)
    for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
      if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
        if (PrintCommandHelp(argv[1])) return 0;
        std::fprintf(stderr, "quarn: unknown command \"%s\"\n\n%s", argv[1], kUsage);
        return 2;
      }
  try {
    Started started;
    if (std::strcmp(argv[1], "edit") == 0) return quarn::QuarnEditCommand(argc, argv);
    if (std::strcmp(argv[1], "report") == 0) return quarn::QuarnReportCommand(argc, argv);
    if (std::strcmp(argv[1], "print") == 0) return quarn::QuarnPrintCommand(argc, argv);
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("quarn: out of memory\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quarn: %s\n", e.what());
    return 1;
  }
}
