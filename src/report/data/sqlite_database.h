// A SQLite database opened for reports: read-only, defensive, with an untrusted schema, without
// extensions, with bounded values and a progress handler that stops runaway statements.
//
// The file is opened read-only (its bytes never change); the connection is set up as SQLite's
// advice for untrusted databases says: defensive mode, schema not trusted (functions with side
// effects are refused inside views), extension loading off, double-quoted strings off in queries,
// cell-size checks on, texts and blobs over a limit refused, and a budget of virtual-machine
// steps per row after which a statement is interrupted.
//
// Statements given by users (the queries of a database's data-set table) must be one read-only
// SELECT: an authorizer refuses every other kind while they are prepared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/no_copy.h"
#include "base/ustring.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quarn {

struct TQuarnSqliteLimits {
  // Largest text or blob a statement may read (SQLite's length limit).
  int64_t MaxValueBytes = 64 * 1024 * 1024;
  // Budget of one step (one row): after this many thousand virtual-machine instructions the
  // statement is interrupted. The default, two billion instructions, is seconds of work for a
  // single row (a count over a hundred million rows still fits).
  int64_t MaxStepKiloInstructions = 2'000'000;
  // Longest statement text.
  int32_t MaxSqlLength = 1'000'000;
};

class TQuarnSqliteDatabase {
 public:
  // Opens a database file read-only. Raises EDatabaseError "<file>: <reason>"; a file that is
  // missing, unreadable or a folder is refused before SQLite sees it.
  static std::unique_ptr<TQuarnSqliteDatabase> OpenFile(const std::string& AFileName,
                                                        const TQuarnSqliteLimits& ALimits = {});
  // Opens a database image held in memory, read-only (the bytes are kept by the object).
  // AName names it in messages.
  static std::unique_ptr<TQuarnSqliteDatabase> OpenBytes(std::string ABytes, const UString& AName,
                                                         const TQuarnSqliteLimits& ALimits = {});
  ~TQuarnSqliteDatabase();
  QUARN_NO_COPY(TQuarnSqliteDatabase);

  sqlite3* Handle() const { return FDb; }
  // The file name (or the name given to an image), for messages.
  const UString& Name() const { return FName; }
  const TQuarnSqliteLimits& Limits() const { return FLimits; }

  // Prepares a statement given by a user: exactly one read-only SELECT (WITH and VALUES forms
  // included), nothing after it but blanks, comments and ';'. Raises EDatabaseError
  // "<AOwner>: <reason>" with SQLite's reason, or "The statement is not one read-only SELECT".
  sqlite3_stmt* PrepareSelect(std::string_view ASql, const UString& AOwner);
  // Prepares one of the engine's own statements (schema reading); raises like PrepareSelect.
  sqlite3_stmt* PrepareInternal(std::string_view ASql, const UString& AOwner);
  // Steps a statement within the step budget; returns SQLite's result code.
  int Step(sqlite3_stmt* AStmt);
  // SQLite's reason for the last failure, with "interrupted" explained.
  UString ErrorText(int ACode) const;

  // One read transaction for a report: every statement between BeginRead and EndRead sees the
  // same snapshot of the file. Nested calls are counted.
  void BeginRead();
  void EndRead();
  bool InRead() const { return FReadDepth > 0; }

  // "name" quoted as an SQL identifier ("a""b" for a"b).
  static std::string QuoteIdentifier(std::string_view AName);

 private:
  TQuarnSqliteDatabase(sqlite3* ADb, UString AName, const TQuarnSqliteLimits& ALimits);
  static std::unique_ptr<TQuarnSqliteDatabase> Configure(sqlite3* ADb, UString AName,
                                                         const TQuarnSqliteLimits& ALimits);
  void Exec(const char* ASql);
  static int Authorize(void* AThis, int ACode, const char*, const char*, const char*, const char*);
  static int Progress(void* AThis);

  sqlite3* FDb = nullptr;
  UString FName;
  TQuarnSqliteLimits FLimits;
  std::string FImage;    // the bytes of an image opened by OpenBytes
  std::string FCopyDir;  // the private folder of a copy OpenFile read, removed with the database
  int FReadDepth = 0;
  int64_t FTicks = 0;
  bool FCheckingUserSql = false;
  bool FSawSelect = false;
  bool FRefused = false;
  bool FInterrupted = false;
};

}  // namespace quarn
