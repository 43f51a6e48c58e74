// quarn: the command-line host of the library.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "base/exception.h"
#include "base/format.h"
#include "base/format_settings.h"
#include "base/streams.h"
#include "base/text_reader.h"
#include "base/ustring.h"
#include "model/core/file_types.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/document/seams.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "output_file.h"
#include "startup/startup.h"

namespace {

using namespace quarn;

const char* kUsage =
    "usage: quarn <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  convert IN OUT  load IN and save it as OUT, each by its file extension\n"
    "                  (reads .txt; writes .txt as UTF-8 with a byte-order mark)\n"
    "  info FILE       load FILE and print its paragraph, table and run counts\n"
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

void Load(TQuarnLogDocument& ADoc, const std::string& AFile) {
  UString name = Utf8ToUtf16(AFile);
  if (QuarnFileTypeOfName(name) == aftTXT) ChooseTextCodePage(AFile);
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(QuarnFileTypeOfName(name), &ADoc);
  if (!reader) throw Exception(Format(u"Do not know how to read file type \"%s\"", ExtensionOf(name)));
  reader->LoadFromFile(name);
}

// Writes through a temporary beside the output that replaces it only when complete: a failed write
// leaves the output (which may be the input itself) as it was.
void Save(TQuarnLogDocument& ADoc, const std::string& AFile) {
  UString name = Utf8ToUtf16(AFile);
  TQuarnFileType type = QuarnFileTypeOfName(name);
  std::unique_ptr<TQuarnDocumentWriter> writer;
  if (type != aftTXT) {
    writer = QuarnCreateWriter(type, &ADoc);
    if (!writer) throw Exception(Format(u"Do not know how to write file type \"%s\"", ExtensionOf(name)));
  }
  TOutputFile out(AFile);
  try {
    if (writer)
      writer->SaveToStream(out.Stream());
    else  // the document's file text: a line per paragraph, CR LF after each
      out.Stream().WriteBuffer(EncodeText(ADoc.GetFileText(), teUTF8, true));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception(out.FailureMessage(e));
  }
  out.Commit();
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

int Run(int argc, char** argv) {
  TQuarnErrorManager errors;
  std::string cmd = argv[1];
  if (cmd == "convert") {
    if (argc != 4) {
      std::fprintf(stderr, "quarn: convert needs IN and OUT\n\n%s", kUsage);
      return 2;
    }
    TQuarnLogDocument doc(&errors, nullptr);
    Load(doc, argv[2]);
    Save(doc, argv[3]);
    return 0;
  }
  if (cmd == "info") {
    if (argc != 3) {
      std::fprintf(stderr, "quarn: info needs FILE\n\n%s", kUsage);
      return 2;
    }
    TQuarnLogDocument doc(&errors, nullptr);
    Load(doc, argv[2]);
    Counts c;
    Count(doc.Paras(), c);
    std::printf("paragraphs: %lld\ntables: %lld\nruns: %lld\n", static_cast<long long>(c.Paras),
                static_cast<long long>(c.Tables), static_cast<long long>(c.Runs));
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
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quarn: %s\n", e.what());
    return 1;
  }
}
