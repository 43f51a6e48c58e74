// The data-set tree of a SQLite database, as a report reads it.
//
//   Params                      one record: the host's parameters, each a text field
//   ├─ every view               SELECT * FROM "view"
//   ├─ every table without a foreign key to another table
//   │   └─ the tables whose foreign key refers to it, bound to its current record (nested again;
//   │      unlinked from it, such a table reads all its rows)
//   └─ every query of the table quarn_datasets(name, sql, master) without a master
//       (a query with a master nests under the data set of that name)
//
// - Tables and views come in the order they were created; queries in the order of their rows.
//   Under a table its referring tables come first, then the queries naming it as master.
// - A table with several foreign keys nests under the first one that refers to another table of
//   the database without closing a cycle; a table whose every foreign key would close one (or
//   refers to itself) stays at the top. Queries whose masters form a cycle are cut the same way.
// - Names are unique ignoring case: the names are claimed in the order Params, queries, views,
//   tables, and a name already taken gets "_2", "_3" ... appended.
// - Queries bind ":NAME" from Params and "@NAME" from their master's current record, and must be
//   one read-only SELECT each. Internal tables (sqlite_...), virtual tables and quarn_datasets
//   itself are not data sets.
//
// The catalog holds one read transaction for its whole life, so a report reads one snapshot of
// the file. Data sets open when first used; errors name the data set ("Orders: no such column:
// x") or, while the tree is built, the file.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/no_copy.h"
#include "report/data/mem_data_set.h"
#include "report/data/sqlite_data_set.h"
#include "report/data/sqlite_database.h"

namespace quarn {

enum TQuarnCatalogKind : uint8_t { qckParams, qckView, qckTable, qckQuery };

class TQuarnSqliteCatalog {
 public:
  using TParams = std::vector<std::pair<UString, UString>>;

  // Builds the tree over an opened database. A parameter given twice (ignoring case) takes its
  // last value. Raises EDatabaseError "<file>: <reason>" for a file SQLite cannot read and for a
  // quarn_datasets table without the columns name and sql, a row without a name or statement, or
  // a master that names no data set.
  explicit TQuarnSqliteCatalog(std::unique_ptr<TQuarnSqliteDatabase> ADatabase, const TParams& AParams = {});
  // Opens the file read-only and builds the tree.
  static std::unique_ptr<TQuarnSqliteCatalog> OpenFile(const std::string& AFileName,
                                                       const TParams& AParams = {},
                                                       const TQuarnSqliteLimits& ALimits = {});
  ~TQuarnSqliteCatalog();
  QUARN_NO_COPY(TQuarnSqliteCatalog);

  // The root, "Params" (open, one record).
  TQuarnMemDataSet* Root() const { return FRoot.get(); }
  // Every data set, the root first, depth first in detail order.
  int32_t Count() const { return static_cast<int32_t>(FOrder.size()); }
  TQuarnDataSet* Items(int32_t AIndex) const;
  TQuarnCatalogKind Kind(int32_t AIndex) const;
  // The data set of that name ignoring case, or nullptr.
  TQuarnDataSet* Find(UStringView AName) const;
  TQuarnSqliteDatabase& Database() const { return *FDb; }

 private:
  struct TEntry {
    TQuarnDataSet* DataSet;
    TQuarnCatalogKind Kind;
  };
  void Build(const TParams& AParams);
  void MakeParams(const TParams& AParams);
  void Walk(TQuarnDataSet* ADataSet);

  std::unique_ptr<TQuarnSqliteDatabase> FDb;
  std::unique_ptr<TQuarnMemDataSet> FRoot;
  std::vector<std::unique_ptr<TQuarnSqliteDataSet>> FDataSets;
  std::vector<std::pair<TQuarnDataSet*, TQuarnCatalogKind>> FKinds;
  std::vector<TEntry> FOrder;
};

}  // namespace quarn
