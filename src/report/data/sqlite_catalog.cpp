#include "report/data/sqlite_catalog.h"

#include <unordered_set>

#include "base/format.h"
#include "report/data/sqlite_internal.h"

namespace quarn {

namespace {

struct TStatement {
  sqlite3_stmt* S = nullptr;
  ~TStatement() { sqlite3_finalize(S); }
};

std::string ColumnBytes(sqlite3_stmt* s, int i) {
  const unsigned char* p = sqlite3_column_text(s, i);
  int n = sqlite3_column_bytes(s, i);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// ASCII case folding, as SQLite compares identifiers.
std::string FoldAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool StartsWithFolded(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && FoldAscii(s.substr(0, prefix.size())) == prefix;
}

struct TSchemaObject {
  std::string Type, Name, Sql;
};

struct TForeignKey {
  std::string Parent;
  std::vector<std::string> From, To;
  bool ToPrimaryKey = false;
};

struct TQuery {
  UString Name;
  std::string Sql;
  UString Master;
};

// The schema of an opened database, read with the statements the catalog runs itself; every
// failure is an EDatabaseError naming the file.
class TSchemaReader {
 public:
  explicit TSchemaReader(TQuarnSqliteDatabase& ADb) : FDb(ADb), FFile(ADb.Name()) {}

  [[noreturn]] void Fail(const UString& AReason) const { throw EDatabaseError(FFile + u": " + AReason); }

  // Steps an internal statement; false at its end.
  bool Step(sqlite3_stmt* s) const {
    int rc = FDb.Step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(FDb.ErrorText(rc));
    return false;
  }

  // Tables and views in the order they were made; hasQueries tells whether quarn_datasets is
  // among them (it is neither).
  void Objects(std::vector<TSchemaObject>& tables, std::vector<TSchemaObject>& views,
               bool& hasQueries) const {
    TStatement st;
    st.S = FDb.PrepareInternal(
        "SELECT type, name, sql FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY rowid", FFile);
    while (Step(st.S)) {
      TSchemaObject o{ColumnBytes(st.S, 0), ColumnBytes(st.S, 1), ColumnBytes(st.S, 2)};
      if (StartsWithFolded(o.Name, "sqlite_")) continue;
      if (FoldAscii(o.Name) == "quarn_datasets") {
        hasQueries = true;
        continue;
      }
      std::string sql = Trim(std::string_view(o.Sql));
      if (StartsWithFolded(sql, "create virtual")) continue;
      (o.Type == "view" ? views : tables).push_back(std::move(o));
    }
  }

  // The foreign keys of a table, each with its parent's columns.
  std::vector<TForeignKey> ForeignKeys(const std::string& table) const {
    std::vector<TForeignKey> keys;
    TStatement st;
    st.S = FDb.PrepareInternal(
        "SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?1) ORDER BY id, seq", FFile);
    sqlite3_bind_text64(st.S, 1, table.data(), table.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    int64_t lastId = -1;
    while (Step(st.S)) {
      int64_t id = sqlite3_column_int64(st.S, 0);
      if (id != lastId || keys.empty()) {
        keys.push_back(TForeignKey{ColumnBytes(st.S, 1), {}, {}, false});
        lastId = id;
      }
      keys.back().From.push_back(ColumnBytes(st.S, 2));
      if (sqlite3_column_type(st.S, 3) == SQLITE_NULL) keys.back().ToPrimaryKey = true;
      keys.back().To.push_back(ColumnBytes(st.S, 3));
    }
    // A key naming no parent columns refers to the parent's primary key.
    for (TForeignKey& k : keys) {
      if (!k.ToPrimaryKey) continue;
      TStatement pk;
      pk.S = FDb.PrepareInternal("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", FFile);
      sqlite3_bind_text64(pk.S, 1, k.Parent.data(), k.Parent.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      k.To.clear();
      while (Step(pk.S)) k.To.push_back(ColumnBytes(pk.S, 0));
    }
    return keys;
  }

  // The rows of quarn_datasets.
  std::vector<TQuery> Queries() const {
    std::vector<TQuery> queries;
    TStatement st;
    st.S = FDb.PrepareInternal("SELECT * FROM quarn_datasets", FFile);
    int nameCol = -1, sqlCol = -1, masterCol = -1;
    for (int i = 0; i < sqlite3_column_count(st.S); ++i) {
      const char* c = sqlite3_column_name(st.S, i);
      std::string col = FoldAscii(c ? c : "");
      if (col == "name" && nameCol < 0) nameCol = i;
      if (col == "sql" && sqlCol < 0) sqlCol = i;
      if (col == "master" && masterCol < 0) masterCol = i;
    }
    if (nameCol < 0 || sqlCol < 0) Fail(u"quarn_datasets needs the columns name and sql");
    int row = 0;
    while (Step(st.S)) {
      ++row;
      TQuery q{Trim(U(ColumnBytes(st.S, nameCol))), ColumnBytes(st.S, sqlCol), {}};
      if (masterCol >= 0) q.Master = Trim(U(ColumnBytes(st.S, masterCol)));
      if (q.Name.empty() || Trim(std::string_view(q.Sql)).empty())
        Fail(Format(u"quarn_datasets row %d has no name or no statement", row));
      queries.push_back(std::move(q));
    }
    return queries;
  }

 private:
  TQuarnSqliteDatabase& FDb;
  const UString& FFile;
};

// Each table's parent (-1 for none) and the key that names it: its first foreign key to another
// table that closes no cycle.
void ChooseParents(const std::vector<TSchemaObject>& tables,
                   const std::vector<std::vector<TForeignKey>>& keys, std::vector<int>& parent,
                   std::vector<const TForeignKey*>& parentKey) {
  auto tableIndex = [&](std::string_view name) {
    std::string folded = FoldAscii(name);
    for (size_t i = 0; i < tables.size(); ++i)
      if (FoldAscii(tables[i].Name) == folded) return static_cast<int>(i);
    return -1;
  };
  parent.assign(tables.size(), -1);
  parentKey.assign(tables.size(), nullptr);
  for (size_t t = 0; t < tables.size(); ++t) {
    for (const TForeignKey& k : keys[t]) {
      int p = tableIndex(k.Parent);
      if (p < 0 || p == static_cast<int>(t) || k.From.size() != k.To.size() || k.From.empty()) continue;
      bool cycle = false;
      for (int q = p; q >= 0; q = parent[static_cast<size_t>(q)])
        if (q == static_cast<int>(t)) {
          cycle = true;
          break;
        }
      if (cycle) continue;
      parent[t] = p;
      parentKey[t] = &k;
      break;
    }
  }
}

// Masters of the queries, found by the names the data sets were given; cycles among queries are cut.
std::vector<TQuarnDataSet*> QueryMasters(const TSchemaReader& AReader, const std::vector<TQuery>& AQueries,
                                         const std::vector<TQuarnSqliteDataSet*>& AQueryDs,
                                         TQuarnDataSet* ARoot,
                                         const std::vector<std::unique_ptr<TQuarnSqliteDataSet>>& ADataSets) {
  auto byName = [&](UStringView name) -> TQuarnDataSet* {
    if (SameText(name, ARoot->Name())) return ARoot;
    for (auto& ds : ADataSets)
      if (SameText(ds->Name(), name)) return ds.get();
    return nullptr;
  };
  std::vector<TQuarnDataSet*> queryMaster(AQueries.size(), ARoot);
  for (size_t i = 0; i < AQueries.size(); ++i) {
    if (AQueries[i].Master.empty()) continue;
    TQuarnDataSet* m = byName(AQueries[i].Master);
    if (!m)
      AReader.Fail(Format(u"quarn_datasets: the master \"%s\" of \"%s\" is no data set", AQueries[i].Master,
                          AQueries[i].Name));
    // Walk up through the masters chosen so far (only queries have masters to follow).
    bool cycle = false;
    TQuarnDataSet* cur = m;
    for (size_t guard = 0; guard <= AQueries.size(); ++guard) {
      if (cur == AQueryDs[i]) {
        cycle = true;
        break;
      }
      size_t j = 0;
      while (j < AQueries.size() && AQueryDs[j] != cur) ++j;
      if (j == AQueries.size()) break;
      cur = queryMaster[j];
    }
    if (!cycle) queryMaster[i] = m;
  }
  return queryMaster;
}

}  // namespace

TQuarnSqliteCatalog::TQuarnSqliteCatalog(std::unique_ptr<TQuarnSqliteDatabase> ADatabase,
                                         const TParams& AParams)
    : FDb(std::move(ADatabase)) {
  FDb->BeginRead();
  try {
    Build(AParams);
  } catch (...) {
    FDataSets.clear();
    FDb->EndRead();
    throw;
  }
}

std::unique_ptr<TQuarnSqliteCatalog> TQuarnSqliteCatalog::OpenFile(const std::string& AFileName,
                                                                   const TParams& AParams,
                                                                   const TQuarnSqliteLimits& ALimits) {
  return std::make_unique<TQuarnSqliteCatalog>(TQuarnSqliteDatabase::OpenFile(AFileName, ALimits), AParams);
}

TQuarnSqliteCatalog::~TQuarnSqliteCatalog() {
  for (auto& ds : FDataSets) ds->Close();
  FDb->EndRead();
  FDataSets.clear();
}

TQuarnDataSet* TQuarnSqliteCatalog::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FOrder[static_cast<size_t>(AIndex)].DataSet;
}

TQuarnCatalogKind TQuarnSqliteCatalog::Kind(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FOrder[static_cast<size_t>(AIndex)].Kind;
}

TQuarnDataSet* TQuarnSqliteCatalog::Find(UStringView AName) const {
  for (const TEntry& e : FOrder)
    if (SameText(e.DataSet->Name(), AName)) return e.DataSet;
  return nullptr;
}

void TQuarnSqliteCatalog::Walk(TQuarnDataSet* ADataSet) {
  for (auto& [ds, kind] : FKinds)
    if (ds == ADataSet) FOrder.push_back(TEntry{ds, kind});
  for (int32_t i = 0; i < ADataSet->DetailCount(); ++i) Walk(ADataSet->Details(i));
}

void TQuarnSqliteCatalog::Build(const TParams& AParams) {
  const TSchemaReader reader(*FDb);
  MakeParams(AParams);

  std::vector<TSchemaObject> tables, views;
  bool hasQueries = false;
  reader.Objects(tables, views, hasQueries);
  std::vector<std::vector<TForeignKey>> keys;
  for (const TSchemaObject& t : tables) keys.push_back(reader.ForeignKeys(t.Name));
  std::vector<int> parent;
  std::vector<const TForeignKey*> parentKey;
  ChooseParents(tables, keys, parent, parentKey);
  const std::vector<TQuery> queries = hasQueries ? reader.Queries() : std::vector<TQuery>();

  // Names, unique ignoring case, claimed in the order Params, queries, views, tables.
  std::unordered_set<UString> taken{LowerCase(FRoot->Name())};
  auto claim = [&](const UString& name) {
    UString unique = name;
    for (int k = 2; taken.count(LowerCase(unique)); ++k) unique = name + u"_" + IntToStr(k);
    taken.insert(LowerCase(unique));
    return unique;
  };
  auto make = [&](const UString& name, std::string sql, TQuarnCatalogKind kind) {
    FDataSets.push_back(std::make_unique<TQuarnSqliteDataSet>(FDb.get(), name, std::move(sql)));
    FDataSets.back()->SetParams(FRoot.get());
    FKinds.emplace_back(FDataSets.back().get(), kind);
    return FDataSets.back().get();
  };
  std::vector<TQuarnSqliteDataSet*> queryDs, viewDs, tableDs;
  for (const TQuery& q : queries) queryDs.push_back(make(claim(q.Name), q.Sql, qckQuery));
  for (const TSchemaObject& v : views)
    viewDs.push_back(
        make(claim(U(v.Name)), "SELECT * FROM " + TQuarnSqliteDatabase::QuoteIdentifier(v.Name), qckView));
  for (size_t t = 0; t < tables.size(); ++t) {
    const std::string all = "SELECT * FROM " + TQuarnSqliteDatabase::QuoteIdentifier(tables[t].Name);
    std::string sql = all;
    if (const TForeignKey* k = parentKey[t]) {
      for (size_t c = 0; c < k->From.size(); ++c)
        sql += (c ? " AND " : " WHERE ") + TQuarnSqliteDatabase::QuoteIdentifier(k->From[c]) + " = @p" +
               std::to_string(c + 1);
    }
    tableDs.push_back(make(claim(U(tables[t].Name)), std::move(sql), qckTable));
    // A child table read without a band over its parent lists all its rows.
    if (parentKey[t]) tableDs.back()->SetUnlinkedSql(all);
  }
  for (size_t t = 0; t < tables.size(); ++t)
    if (const TForeignKey* k = parentKey[t])
      for (size_t c = 0; c < k->To.size(); ++c)
        tableDs[t]->BindParam("@p" + std::to_string(c + 1), tableDs[static_cast<size_t>(parent[t])],
                              U(k->To[c]));
  const std::vector<TQuarnDataSet*> queryMaster =
      QueryMasters(reader, queries, queryDs, FRoot.get(), FDataSets);

  // Nesting, in the documented order.
  for (TQuarnSqliteDataSet* v : viewDs) FRoot->AddDetail(v);
  for (size_t t = 0; t < tables.size(); ++t)
    (parent[t] >= 0 ? static_cast<TQuarnDataSet*>(tableDs[static_cast<size_t>(parent[t])]) : FRoot.get())
        ->AddDetail(tableDs[t]);
  for (size_t i = 0; i < queries.size(); ++i) queryMaster[i]->AddDetail(queryDs[i]);

  Walk(FRoot.get());
}

// Params: one record of text fields, the last value of a name given twice winning.
void TQuarnSqliteCatalog::MakeParams(const TParams& AParams) {
  std::vector<std::pair<UString, UString>> params;
  for (const auto& [name, value] : AParams) {
    bool replaced = false;
    for (auto& p : params)
      if (SameText(p.first, name)) {
        p.second = value;
        replaced = true;
      }
    if (!replaced) params.emplace_back(name, value);
  }
  FRoot = std::make_unique<TQuarnMemDataSet>(u"Params");
  for (const auto& p : params) FRoot->FieldDefs().Add(p.first, ftString);
  FRoot->CreateDataSet();
  std::vector<TQuarnValue> values;
  for (const auto& p : params) values.push_back(TQuarnValue::Text(p.second));
  FRoot->AppendRecord(values);
  FRoot->First();
  FKinds.emplace_back(FRoot.get(), qckParams);
}

}  // namespace quarn
