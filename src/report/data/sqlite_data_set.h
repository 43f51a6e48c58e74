// A data set over one read-only SELECT of a SQLite database.
//
// The statement is prepared once, when the data set is first opened, and its rows are streamed:
// only the current row is held. Field types come from the declared types of the result columns
// (a column without one, such as an expression, takes the storage class of its first value):
//
//   declared type contains          field type
//   BOOL                            ftBoolean
//   DATETIME, TIMESTAMP             ftDateTime
//   DATE                            ftDate
//   TIME                            ftTime
//   INT (SMALLINT, TINYINT)         ftLargeint (ftSmallint, ftShortint)
//   CLOB                            ftMemo
//   CHAR, TEXT                      ftString (the size of CHAR(n), VARCHAR(n) ...)
//   BLOB                            ftBlob
//   anything else                   ftFloat
//
// Date fields read ISO 8601 texts and Julian-day numbers (SQLite's two date forms) as day serials;
// a text that is no date stays a text.
//
// Parameters are always bound, never pasted into the statement: ":NAME" (or "$NAME") takes the
// field NAME of the parameter data set, "@NAME" the field NAME of the master's current record;
// BindParam names another source for one parameter. A detail so binds its master's record and runs
// its statement again (prepared once) whenever the master has moved.
#pragma once

#include <string>
#include <vector>

#include "report/data/data_set.h"
#include "report/data/sqlite_database.h"

namespace quarn {

class TQuarnSqliteDataSet : public TQuarnDataSet {
 public:
  // The database must outlive the data set.
  TQuarnSqliteDataSet(TQuarnSqliteDatabase* ADatabase, const UString& AName, std::string ASql);
  ~TQuarnSqliteDataSet() override;

  const std::string& Sql() const { return FSql; }
  // The data set ":NAME" parameters are read from (not owned).
  void SetParams(TQuarnDataSet* AParams) { FParams = AParams; }
  TQuarnDataSet* Params() const { return FParams; }
  // Binds the parameter AParam (as written, e.g. "@p1") to the field AField of ASource's current
  // record, in place of the rule above.
  void BindParam(const std::string& AParam, TQuarnDataSet* ASource, const UString& AField);
  // The statement that reads every record when the data set is unlinked from its master (a child
  // table: the same SELECT without its WHERE on the foreign key). Without one it cannot unlink.
  void SetUnlinkedSql(std::string ASql) { FUnlinkedSql = std::move(ASql); }
  bool CanUnlink() const override { return !FUnlinkedSql.empty(); }
  bool FollowsMaster() const override;
  // The value of column AIndex in the current row as SQLite gave it (a date column's text or
  // number before it became a day serial); null without a current row.
  const TQuarnValue& RawValue(int32_t AIndex) const;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalNext() override;
  const TQuarnValue* InternalValue(int32_t AIndex) override;
  void MasterChanged() override { FFresh = false; }

 private:
  struct TParamBinding {
    std::string Param;
    TQuarnDataSet* Source = nullptr;
    UString Field;
  };
  void Execute();
  bool StepRow();
  void ReadRow();
  void BindAll();
  // The statement of the current link, prepared on first use.
  void PickStatement();
  [[noreturn]] void Fail(int ACode);

  TQuarnSqliteDatabase* FDb;
  std::string FSql;
  std::string FUnlinkedSql;
  sqlite3_stmt* FStmt = nullptr;  // the statement in use: FLinkedStmt or FUnlinkedStmt
  sqlite3_stmt* FLinkedStmt = nullptr;
  sqlite3_stmt* FUnlinkedStmt = nullptr;
  TQuarnDataSet* FParams = nullptr;
  std::vector<TParamBinding> FBindings;
  std::vector<TQuarnValue> FRow;  // the current row, dates as day serials
  std::vector<TQuarnValue> FRaw;  // date columns as SQLite gave them
  std::vector<uint8_t> FIsDate;
  bool FHasRow = false;
  bool FFresh = false;  // on the first row of an execution not moved from since
};

}  // namespace quarn
