#include "report/data/sqlite_database.h"

#include <sys/stat.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "report/data/data_set.h"
#include "report/data/sqlite_internal.h"

namespace quarn {

namespace {

[[noreturn]] void Raise(const UString& AOwner, const UString& AReason) {
  throw EDatabaseError(AOwner.empty() ? AReason : AOwner + u": " + AReason);
}

// The text after a prepared statement holds nothing but blanks, ';' and comments.
bool OnlyBlanksAndComments(const char* p, const char* end) {
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == ';') {
      ++p;
    } else if (c == '-' && p + 1 < end && p[1] == '-') {
      while (p < end && *p != '\n') ++p;
    } else if (c == '/' && p + 1 < end && p[1] == '*') {
      p += 2;
      while (p + 1 < end && !(p[0] == '*' && p[1] == '/')) ++p;
      if (p + 1 >= end) return true;  // an open comment runs to the end
      p += 2;
    } else {
      return false;
    }
  }
  return true;
}

const char16_t kNotOneSelect[] = u"The statement is not one read-only SELECT";

}  // namespace

TQuarnSqliteDatabase::TQuarnSqliteDatabase(sqlite3* ADb, UString AName, const TQuarnSqliteLimits& ALimits)
    : FDb(ADb), FName(std::move(AName)), FLimits(ALimits) {}

TQuarnSqliteDatabase::~TQuarnSqliteDatabase() {
  if (FDb) sqlite3_close_v2(FDb);
  std::error_code ec;
  if (!FCopyDir.empty()) std::filesystem::remove_all(FCopyDir, ec);
}

std::unique_ptr<TQuarnSqliteDatabase> TQuarnSqliteDatabase::OpenFile(const std::string& AFileName,
                                                                     const TQuarnSqliteLimits& ALimits) {
  UString name = U(AFileName);
  if (AFileName.empty()) Raise(u"", u"No database file name given");
  struct stat st {};
  if (stat(AFileName.c_str(), &st) != 0) Raise(name, U(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) Raise(name, u"not a regular file");
  // A database in write-ahead-log mode is opened as an immutable file when no other program is
  // writing it (no "-wal" with content): a plain read-only connection would make "-shm" and "-wal"
  // files beside it, and fails in a read-only folder. A "-wal" with content but no "-shm" is a log
  // no program has open (a copy, or a writer that ended without tidying up: a working writer keeps
  // its "-shm"): its transactions are committed, but reading them needs the log's index, which
  // SQLite keeps in a "-shm" beside the file (the in-memory index needs an exclusive lock that a
  // read-only connection cannot take, and an immutable open would leave those transactions out
  // silently). So the file and its log are copied into a private folder and the copy is read:
  // nothing appears beside the database, and a read-only folder is no obstacle. Every other
  // database is opened read-only as it is: a reader then makes no files, and its lock keeps
  // writers from changing the file under the catalog's snapshot.
  auto hasContent = [&](const char* ASuffix) {
    struct stat side {};
    return stat((AFileName + ASuffix).c_str(), &side) == 0 && side.st_size > 0;
  };
  bool wal = false;
  if (FILE* f = std::fopen(AFileName.c_str(), "rb")) {
    unsigned char header[20] = {};
    // Bytes 18 and 19 of the header, the write and read versions, are 2 in write-ahead-log mode.
    wal = std::fread(header, 1, sizeof(header), f) == sizeof(header) && header[18] == 2 && header[19] == 2;
    std::fclose(f);
  }
  const bool immutable = wal && !hasContent("-wal");
  std::string open = AFileName, copyDir;
  struct stat shm {};
  if (wal && !immutable && stat((AFileName + "-shm").c_str(), &shm) != 0 && errno == ENOENT) {
    std::string folder = (std::filesystem::temp_directory_path() / "quarn_database_XXXXXX").string();
    if (!mkdtemp(folder.data())) Raise(name, U(std::strerror(errno)));
    copyDir = folder;
    open = folder + "/copy.sqlite";
    std::error_code ec;
    if (!std::filesystem::copy_file(AFileName, open, ec) ||
        !std::filesystem::copy_file(AFileName + "-wal", open + "-wal", ec)) {
      std::filesystem::remove_all(folder);
      Raise(name, U(ec.message()));
    }
  }
  // An absolute path gets an empty authority, so "//x/y" is not read as host "x".
  std::string uri = open[0] == '/' ? "file://" : "file:";
  for (unsigned char c : open) {
    if (c == '?' || c == '#' || c == '%' || c <= ' ' || c >= 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE,
                           nullptr);
  if (rc != SQLITE_OK) {
    UString reason = db ? U(sqlite3_errmsg(db)) : U(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    std::error_code ec;
    if (!copyDir.empty()) std::filesystem::remove_all(copyDir, ec);
    Raise(name, reason);
  }
  std::unique_ptr<TQuarnSqliteDatabase> result;
  try {
    result = Configure(db, std::move(name), ALimits);
  } catch (...) {
    std::error_code ec;
    if (!copyDir.empty()) std::filesystem::remove_all(copyDir, ec);
    throw;
  }
  result->FCopyDir = std::move(copyDir);
  return result;
}

std::unique_ptr<TQuarnSqliteDatabase> TQuarnSqliteDatabase::OpenBytes(std::string ABytes,
                                                                      const UString& AName,
                                                                      const TQuarnSqliteLimits& ALimits) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    UString reason = db ? U(sqlite3_errmsg(db)) : U(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    Raise(AName, reason);
  }
  auto result = Configure(db, AName, ALimits);
  result->FImage = std::move(ABytes);
  if (result->FImage.empty()) result->FImage.assign(1, '\0');  // SQLite needs a buffer, even an empty one
  auto size = static_cast<sqlite3_int64>(result->FImage.size());
  rc = sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(result->FImage.data()), size, size,
                           SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) Raise(AName, result->ErrorText(rc));
  return result;
}

std::unique_ptr<TQuarnSqliteDatabase> TQuarnSqliteDatabase::Configure(sqlite3* ADb, UString AName,
                                                                      const TQuarnSqliteLimits& ALimits) {
  std::unique_ptr<TQuarnSqliteDatabase> d(new TQuarnSqliteDatabase(ADb, std::move(AName), ALimits));
  sqlite3_extended_result_codes(ADb, 1);
  sqlite3_db_config(ADb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(ADb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(ADb, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(ADb, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  sqlite3_db_config(ADb, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(ADb, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_limit(ADb, SQLITE_LIMIT_LENGTH,
                static_cast<int>(std::min<int64_t>(std::max<int64_t>(ALimits.MaxValueBytes, 1), INT32_MAX)));
  sqlite3_limit(ADb, SQLITE_LIMIT_SQL_LENGTH, std::max(ALimits.MaxSqlLength, 100));
  sqlite3_limit(ADb, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_limit(ADb, SQLITE_LIMIT_EXPR_DEPTH, 200);
  sqlite3_limit(ADb, SQLITE_LIMIT_COMPOUND_SELECT, 100);
  sqlite3_limit(ADb, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
  sqlite3_limit(ADb, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
  d->Exec("PRAGMA cell_size_check = ON");
  d->Exec("PRAGMA mmap_size = 0");
  d->Exec("PRAGMA query_only = ON");
  sqlite3_set_authorizer(ADb, &TQuarnSqliteDatabase::Authorize, d.get());
  sqlite3_progress_handler(ADb, 1000, &TQuarnSqliteDatabase::Progress, d.get());
  return d;
}

void TQuarnSqliteDatabase::Exec(const char* ASql) {
  char* err = nullptr;
  int rc = sqlite3_exec(FDb, ASql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    UString reason = err ? U(err) : U(sqlite3_errstr(rc));
    sqlite3_free(err);
    Raise(FName, reason);
  }
}

int TQuarnSqliteDatabase::Authorize(void* AThis, int ACode, const char*, const char*, const char*,
                                    const char*) {
  auto* self = static_cast<TQuarnSqliteDatabase*>(AThis);
  if (!self->FCheckingUserSql) return SQLITE_OK;
  switch (ACode) {
    case SQLITE_SELECT:
      self->FSawSelect = true;
      return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      self->FRefused = true;
      return SQLITE_DENY;
  }
}

int TQuarnSqliteDatabase::Progress(void* AThis) {
  auto* self = static_cast<TQuarnSqliteDatabase*>(AThis);
  if (++self->FTicks > self->FLimits.MaxStepKiloInstructions) {
    self->FInterrupted = true;
    return 1;
  }
  return 0;
}

UString TQuarnSqliteDatabase::ErrorText(int ACode) const {
  if ((ACode & 0xff) == SQLITE_INTERRUPT && FInterrupted)
    return u"interrupted: the statement ran past its step limit";
  const char* msg = sqlite3_errmsg(FDb);
  if (!msg || !*msg || std::strcmp(msg, "not an error") == 0) msg = sqlite3_errstr(ACode);
  return U(msg);
}

sqlite3_stmt* TQuarnSqliteDatabase::PrepareSelect(std::string_view ASql, const UString& AOwner) {
  if (static_cast<int64_t>(ASql.size()) > FLimits.MaxSqlLength) Raise(AOwner, u"string or blob too big");
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  FCheckingUserSql = true;
  FSawSelect = false;
  FRefused = false;
  FTicks = 0;
  FInterrupted = false;
  int rc = sqlite3_prepare_v3(FDb, ASql.data(), static_cast<int>(ASql.size()), SQLITE_PREPARE_PERSISTENT,
                              &stmt, &tail);
  FCheckingUserSql = false;
  if (rc != SQLITE_OK) {
    UString reason = FRefused ? UString(kNotOneSelect) : ErrorText(rc);
    sqlite3_finalize(stmt);
    Raise(AOwner, reason);
  }
  bool ok = stmt && FSawSelect && !FRefused && sqlite3_stmt_readonly(stmt) && !sqlite3_stmt_isexplain(stmt) &&
            OnlyBlanksAndComments(tail, ASql.data() + ASql.size());
  if (!ok) {
    sqlite3_finalize(stmt);
    Raise(AOwner, kNotOneSelect);
  }
  return stmt;
}

sqlite3_stmt* TQuarnSqliteDatabase::PrepareInternal(std::string_view ASql, const UString& AOwner) {
  sqlite3_stmt* stmt = nullptr;
  FTicks = 0;
  FInterrupted = false;
  int rc = sqlite3_prepare_v3(FDb, ASql.data(), static_cast<int>(ASql.size()), 0, &stmt, nullptr);
  if (rc != SQLITE_OK || !stmt) {
    UString reason = ErrorText(rc);
    sqlite3_finalize(stmt);
    Raise(AOwner, reason);
  }
  return stmt;
}

int TQuarnSqliteDatabase::Step(sqlite3_stmt* AStmt) {
  FTicks = 0;
  FInterrupted = false;
  return sqlite3_step(AStmt);
}

void TQuarnSqliteDatabase::BeginRead() {
  if (FReadDepth++ > 0) return;
  try {
    Exec("BEGIN");
    // The read lock is taken by the first read: take it now, so the snapshot starts here.
    Exec("SELECT count(*) FROM sqlite_schema");
  } catch (...) {
    FReadDepth = 0;
    if (!sqlite3_get_autocommit(FDb)) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void TQuarnSqliteDatabase::EndRead() {
  if (FReadDepth == 0 || --FReadDepth > 0) return;
  if (!sqlite3_get_autocommit(FDb)) sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
}

std::string TQuarnSqliteDatabase::QuoteIdentifier(std::string_view AName) {
  std::string out;
  out.reserve(AName.size() + 2);
  out += '"';
  for (char c : AName) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace quarn
