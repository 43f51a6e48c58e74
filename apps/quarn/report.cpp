// ./quarn report: a thin host over the report component. It checks what the user handed over
// before any work is done (so a mistake costs no generation), opens the database read-only
// through the catalog, fills the template and saves the result through the converter, which
// writes beside OUT and renames only a complete file.
#include "report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "formula/tokenizer.h"
#include "model/core/file_types.h"
#include "model/core/quarn_errors.h"
#include "model/document/seams.h"
#include "convert/converter.h"
#include "editor/document_io.h"
#include "report/data/sqlite_catalog.h"
#include "report/data/sqlite_internal.h"
#include "report/report_formula.h"
#include "report/report_types.h"
#include "report/report_vcl.h"

namespace quarn {

const char* const kQuarnReportUsage =
    "usage: quarn report TEMPLATE.docx DATA.sqlite OUT [--param NAME=VALUE]... [--strict]\n"
    "\n"
    "Fills the DOCX template with the records of the SQLite database and saves the report as\n"
    "OUT by its extension: .docx, .pdf, .rtf, .html/.htm or .txt. The database is opened\n"
    "read-only; its tables, views and the queries of its table quarn_datasets are the data sets\n"
    "the template's bands name. Each --param sets a field of the data set Params and the value of\n"
    ":NAME in those queries (values are bound, never pasted into the SQL).\n"
    "\n"
    "Warnings of the template go to standard error as \"quarn: report: warning N: TEXT\"; a\n"
    "template with errors is refused with one \"error N: TEXT\" line each, and OUT is not written.\n"
    "With --strict a warning fails the report as well: OUT is not written and the exit code is 1.\n"
    "A report running longer than a second prints \"quarn: report: N/M records\" once a second.\n"
    "\n"
    "Exit codes: 0 written, 1 the report failed (OUT not written), 2 bad arguments.\n"
    "See docs/reports.md for the template language.\n";

namespace {

// A failure reported as "quarn: report: MESSAGE", exit 1.
struct ReportFailure {
  std::string Message;
};

// A mistake in the command line, exit 2.
struct UsageError {
  std::string Message;
};

struct Arguments {
  std::string Template;
  std::string Data;
  std::string Out;
  TQuarnSqliteCatalog::TParams Params;
  bool Strict = false;
};

// A parameter name binds as :NAME in SQLite, which takes letters, digits and '_' after the ':'.
bool IsParamName(const std::string& AName) {
  if (AName.empty() || (AName[0] >= '0' && AName[0] <= '9')) return false;
  for (unsigned char c : AName)
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      return false;
  return true;
}

Arguments ParseArguments(int argc, char** argv) {
  Arguments a;
  std::vector<std::string> positional;
  bool options = true;  // "--" ends the options: a file may start with '-'
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options = false;
      continue;
    }
    if (arg == "--param") {
      if (i + 1 >= argc) throw UsageError{"--param needs NAME=VALUE"};
      const std::string pair = argv[++i];
      const size_t eq = pair.find('=');
      const std::string name = pair.substr(0, eq);
      if (eq == std::string::npos || !IsParamName(name))
        throw UsageError{"--param needs NAME=VALUE with a NAME of letters, digits and '_', not \"" + pair +
                         "\""};
      a.Params.emplace_back(Utf8ToUtf16(name), Utf8ToUtf16(pair.substr(eq + 1)));
      continue;
    }
    if (arg == "--strict") {
      a.Strict = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') throw UsageError{"unknown option \"" + arg + "\""};
    positional.push_back(arg);
  }
  if (positional.size() != 3) throw UsageError{"report needs TEMPLATE, DATA and OUT"};
  a.Template = positional[0];
  a.Data = positional[1];
  a.Out = positional[2];
  return a;
}

std::string Reason(int AErrno) { return std::strerror(AErrno); }

// The first bytes of a file (fewer when it is shorter); refuses what is not a regular file.
std::string LeadingBytes(const std::string& AFile, size_t ACount) {
  const int fd = ::open(AFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw ReportFailure{"Cannot open file \"" + AFile + "\": " + Reason(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ReportFailure{"Cannot open file \"" + AFile + "\": Not a regular file"};
  }
  std::string bytes(ACount, '\0');
  size_t got = 0;
  while (got < ACount) {
    const ssize_t n = ::read(fd, bytes.data() + got, ACount - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

bool StartsWith(const std::string& AText, std::string_view APrefix) {
  return AText.compare(0, APrefix.size(), APrefix) == 0;
}

// Templates are DOCX packages. The report component reads whatever it is given as DOCX, so an RTF
// file, a password-protected package or a Word 97-2003 file would only fail deep in the package
// reader; they are named here for what they are.
void CheckTemplate(const std::string& AFile) {
  const std::string head = LeadingBytes(AFile, 8);
  if (StartsWith(head, "PK\x03\x04")) return;
  if (StartsWith(head, "{\\rtf"))
    throw ReportFailure{"\"" + AFile + "\" is an RTF document; a template must be a DOCX document"};
  if (StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
    throw ReportFailure{
        "\"" + AFile +
        "\" is a password-protected package or a Word 97-2003 document; a template must be an "
        "unencrypted DOCX document"};
  throw ReportFailure{"\"" + AFile + "\" is not a DOCX document"};
}

// SQLite names its files by a 16-byte header; an encrypted database hides it.
void CheckDatabase(const std::string& AFile) {
  const std::string head = LeadingBytes(AFile, 16);
  if (head == std::string("SQLite format 3\0", 16)) return;
  throw ReportFailure{"\"" + AFile + "\" is not a SQLite database (or it is encrypted)"};
}

// Whether two names lead to one file (hard links and symbolic links included).
bool SameFile(const std::string& A, const std::string& B) {
  struct stat sa {
  }, sb{};
  if (::stat(A.c_str(), &sa) != 0 || ::stat(B.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// OUT must be a type the converter writes, must not replace an input, and its folder must take a
// new file: all known before the template is filled.
void CheckOutput(const Arguments& AArgs) {
  if (SameFile(AArgs.Out, AArgs.Template))
    throw ReportFailure{"OUT \"" + AArgs.Out + "\" is the template; the report is written to another file"};
  if (SameFile(AArgs.Out, AArgs.Data))
    throw ReportFailure{"OUT \"" + AArgs.Out + "\" is the database; the report is written to another file"};
  const UString name = Utf8ToUtf16(AArgs.Out);
  if (QuarnFileTypeOfName(name) != aftPDF && !TPelmira::CanSaveFile(name))
    throw ReportFailure{Utf16ToUtf8(documentio::CannotWriteMessage(name))};
  // Making (and dropping) the temporary the save will use proves the folder takes it; the target
  // itself is not touched.
  try {
    TQuarnOutputFile probe(AArgs.Out);
  } catch (const std::exception& e) {
    throw ReportFailure{e.what()};
  }
}

// Progress of the main bands' records, written at most once per interval once the first
// interval has passed.
class Progress {
 public:
  explicit Progress(double AIntervalSeconds)
      : FInterval(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(AIntervalSeconds))),
        FNext(Clock::now() + FInterval) {}

  void SetTotal(int64_t ATotal) { FTotal = ATotal; }
  void Record() {
    ++FDone;
    const Clock::time_point now = Clock::now();
    if (now < FNext) return;
    FNext = now + FInterval;
    if (FTotal >= 0)
      std::fprintf(stderr, "quarn: report: %lld/%lld records\n", static_cast<long long>(FDone),
                   static_cast<long long>(FTotal));
    else
      std::fprintf(stderr, "quarn: report: %lld records\n", static_cast<long long>(FDone));
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration FInterval;
  Clock::time_point FNext;
  int64_t FDone = 0;
  int64_t FTotal = -1;
};

// Seconds between progress lines: one, unless QUARN_REPORT_PROGRESS_INTERVAL gives another
// (tests use a short interval on small data).
double ProgressInterval() {
  const char* env = std::getenv("QUARN_REPORT_PROGRESS_INTERVAL");
  if (!env || !*env) return 1.0;
  char* end = nullptr;
  const double v = std::strtod(env, &end);
  return (end && *end == '\0' && v >= 0 && v <= 3600) ? v : 1.0;
}

// Records of a data set as far as they are known before the loop: an in-memory set knows its
// count; a table or view at the top of the catalog is counted in the catalog's snapshot; others
// (queries, nested tables whose records depend on a master) are unknown (-1).
int64_t KnownCount(TQuarnSqliteCatalog& ACatalog, TQuarnDataSet* ADataSet) {
  if (!ADataSet) return 1;  // a band without a data set prints once
  const int64_t n = ADataSet->RecordCount();
  if (n >= 0) return n;
  for (int32_t i = 0; i < ACatalog.Count(); ++i) {
    if (ACatalog.Items(i) != ADataSet) continue;
    const TQuarnCatalogKind kind = ACatalog.Kind(i);
    auto* sql = dynamic_cast<TQuarnSqliteDataSet*>(ADataSet);
    if (!sql || (kind != qckTable && kind != qckView) || ADataSet->Master() != ACatalog.Root()) return -1;
    // A count that fails (a view SQLite refuses) leaves the total unknown; the loop itself
    // reports the view's failure.
    TQuarnSqliteDatabase& db = ACatalog.Database();
    try {
      std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(
          db.PrepareInternal("SELECT count(*) FROM (" + sql->Sql() + ")", ADataSet->Name()),
          sqlite3_finalize);
      return db.Step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int64(stmt.get(), 0) : -1;
    } catch (const std::exception&) {
      return -1;
    }
  }
  return -1;
}

// The name a warning about an unknown parameter quotes first ("Unknown parameter "datset" in band
// "Orders"" gives datset); empty when the text has no quoted name.
UString QuotedName(const UString& AText, UStringView ATail) {
  const size_t open = AText.find(u'"');
  if (open == UString::npos) return UString();
  const size_t close = ATail.empty() ? AText.rfind(u'"') : AText.rfind(ATail);
  if (close == UString::npos || close <= open) return UString();
  return AText.substr(open + 1, close - open - 1);
}

// A misspelt name is worth a hint: the warning names what was written, the hint what was
// probably meant (a parameter, a data set of the database, a band of the template, a band type).
std::string NearestHint(TQuarnReport& AReport, TQuarnSqliteCatalog& ACatalog, intptr_t ANumber,
                        const UString& AText) {
  UString nearest;
  if (ANumber == 3508) nearest = QuarnNearestBandSymbol(QuotedName(AText, u"\" in band \""));
  if (ANumber == 3513) nearest = QuarnNearestFieldSymbol(QuotedName(AText, UStringView()));
  if (ANumber == 3511) nearest = QuarnNearestBandType(QuotedName(AText, u"\" in Band \""));
  if (ANumber == 3500) {
    std::vector<UString> names;
    for (int32_t i = 0; i < ACatalog.Count(); ++i) names.push_back(ACatalog.Items(i)->Name());
    nearest = QuarnNearestName(QuotedName(AText, UStringView()), names);
  }
  if (ANumber == 3509) {
    std::vector<UString> names;
    for (int32_t i = 0; i < AReport.Bands().Count(); ++i) names.push_back(AReport.Bands().Items(i)->Name());
    nearest = QuarnNearestName(QuotedName(AText, UStringView()), names);
  }
  return nearest.empty() ? std::string() : " (did you mean \"" + Utf16ToUtf8(nearest) + "\"?)";
}

// The recorded texts from AFrom on, warnings as "quarn: report: warning N: TEXT"; answers the
// count of texts seen.
int32_t PrintWarnings(TQuarnReport& AReport, TQuarnSqliteCatalog& ACatalog, int32_t AFrom) {
  const TStringList& texts = AReport.Errors()->Text();
  for (int32_t i = AFrom; i < texts.Count(); ++i) {
    const intptr_t number = texts.Tag(i);
    if (number >= 3000 && number <= 3999) {
      const UString place = AReport.MessagePlace(i);
      std::fprintf(stderr, "quarn: report: warning %lld: %s%s%s\n", static_cast<long long>(number),
                   Utf16ToUtf8(texts[i]).c_str(), place.empty() ? "" : (" in " + Utf16ToUtf8(place)).c_str(),
                   NearestHint(AReport, ACatalog, number, texts[i]).c_str());
    }
  }
  return texts.Count();
}

[[noreturn]] void RefuseWithErrors(TQuarnReport& AReport) {
  std::fputs("quarn: report: Can not create report, there are errors\n", stderr);
  const TStringList& texts = AReport.Errors()->Text();
  for (int32_t i = 0; i < texts.Count(); ++i) {
    const intptr_t number = texts.Tag(i);
    // The report words its errors with what and where (a formula's error by number also with what
    // the number means).
    if (number >= 4000 && number <= 4999)
      std::fprintf(stderr, "error %lld: %s\n", static_cast<long long>(number), Utf16ToUtf8(texts[i]).c_str());
  }
  throw ReportFailure{};
}

void GenerateLoaded(const Arguments& AArgs, TQuarnSqliteCatalog& ACatalog, TQuarnReportVcl& report,
                    TQuarnErrorManager& errors, int32_t& shown);

void Generate(const Arguments& AArgs) {
  CheckTemplate(AArgs.Template);
  CheckDatabase(AArgs.Data);
  CheckOutput(AArgs);

  std::unique_ptr<TQuarnSqliteCatalog> catalog;
  try {
    catalog = TQuarnSqliteCatalog::OpenFile(AArgs.Data, AArgs.Params);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw ReportFailure{e.what()};
  }

  TQuarnReportVcl report(nullptr);
  report.Params() = AArgs.Params;
  // The result is only saved, and the writers that need pages (PDF) lay it out themselves.
  report.SetPaginateResult(false);
  report.SetDataSet(catalog->Root());
  TQuarnErrorManager& errors = *report.Errors();
  // A run that fails still shows the warnings recorded so far, before the failure: a misspelt
  // band setting often explains the failure that follows it.
  int32_t shown = 0;
  try {
    report.LoadFromFile(Utf8ToUtf16(AArgs.Template));
    shown = PrintWarnings(report, *catalog, 0);
    if (errors.ErrorCount() > 0) RefuseWithErrors(report);
    GenerateLoaded(AArgs, *catalog, report, errors, shown);
  } catch (...) {
    PrintWarnings(report, *catalog, shown);
    throw;
  }
}

void GenerateLoaded(const Arguments& AArgs, TQuarnSqliteCatalog& ACatalog, TQuarnReportVcl& report,
                    TQuarnErrorManager& errors, int32_t& shown) {
  // Progress counts the records of the bands that print at the top of the report.
  std::unordered_set<const TQuarnReportBand*> mainBands;
  int64_t total = 0;
  for (int32_t i = 0; i < report.MainBands().Count(); ++i) {
    TQuarnReportBand* band = report.MainBands().Items(i);
    // Text-box bands print only through formulas.
    if (!band->Enabled() || band->Mode() == arbmTextBox) continue;
    mainBands.insert(band);
    const int64_t n = total < 0 ? -1 : KnownCount(ACatalog, band->DataSet());
    total = n < 0 ? -1 : total + n;
  }
  Progress progress(ProgressInterval());
  progress.SetTotal(total);
  report.SetOnAfterPrintBand([&](TQuarnReport*, TQuarnReportBand* ABand) {
    if (mainBands.count(ABand)) progress.Record();
  });

  report.CreateReport();
  shown = PrintWarnings(report, ACatalog, shown);
  if (errors.ErrorCount() > 0) RefuseWithErrors(report);
  if (AArgs.Strict && errors.WarningCount() > 0)
    throw ReportFailure{"--strict: " + std::to_string(errors.WarningCount()) +
                        (errors.WarningCount() == 1 ? " warning" : " warnings") +
                        ", the report is not written"};

  TPelmira& result = *report.DOCX();
  const UString out = Utf8ToUtf16(AArgs.Out);
  if (QuarnFileTypeOfName(out) == aftPDF)
    result.SaveToFilePDF(out, false, UString(), UString(), {});
  else
    result.SaveToFile(out);
}

}  // namespace

int QuarnReportCommand(int argc, char** argv) {
  for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kQuarnReportUsage, stdout);
      return 0;
    }
  Arguments args;
  try {
    args = ParseArguments(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "quarn: report: %s\n\n%s", e.Message.c_str(), kQuarnReportUsage);
    return 2;
  }
  try {
    Generate(args);
    return 0;
  } catch (const ReportFailure& e) {
    if (!e.Message.empty()) std::fprintf(stderr, "quarn: report: %s\n", e.Message.c_str());
  } catch (const std::bad_alloc&) {
    std::fputs("quarn: report: out of memory\n", stderr);
  } catch (const std::exception& e) {
    const std::string message = e.what();
    std::fprintf(stderr, "quarn: report: %s\n", message.c_str());
  }
  return 1;
}

}  // namespace quarn
