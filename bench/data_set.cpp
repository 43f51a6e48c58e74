// Data sets: SQLite reads through the data set beside a bare sqlite3_step loop over the same file
// in the same run (rows of an id, a name, an amount and a 4 KB blob), masters with five details
// each, and an in-memory data set appended to and scanned.
//
// The databases are made once per run in a temporary folder (the 1M-row one holds 4 GB) and
// removed at exit. "maxrss_MB" is the process's peak resident size after the benchmark: flat
// across row counts when rows are streamed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "report/data/mem_data_set.h"
#include "report/data/sqlite_catalog.h"

using namespace quarn;

namespace {

namespace fs = std::filesystem;

fs::path& Folder() {
  static fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "quarn_bench_data_set_XXXXXX").string();
    fs::path p = mkdtemp(tmpl.data());
    std::atexit([] { fs::remove_all(Folder()); });
    return p;
  }();
  return dir;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "bench: %s\n", err ? err : "sqlite error");
    std::exit(1);
  }
}

// rows(id, name, amount, pic): n rows, each with a 4 KB random blob.
std::string RowsFile(int64_t n) {
  static std::map<int64_t, std::string> made;
  if (auto it = made.find(n); it != made.end()) return it->second;
  std::string file = (Folder() / ("rows_" + std::to_string(n) + ".sqlite")).string();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  Exec(db,
       "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
       "CREATE TABLE rows (id INTEGER PRIMARY KEY, name TEXT, amount REAL, pic BLOB);"
       "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
           std::to_string(n) +
           ") INSERT INTO rows SELECT i, 'customer ' || i, i * 0.25, randomblob(4096) FROM c;");
  sqlite3_close(db);
  made[n] = file;
  return file;
}

// masters(id, name) and details(id, master_id -> masters, qty, label), five details a master.
std::string MastersFile(int64_t masters) {
  static std::map<int64_t, std::string> made;
  if (auto it = made.find(masters); it != made.end()) return it->second;
  std::string file = (Folder() / ("masters_" + std::to_string(masters) + ".sqlite")).string();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string n = std::to_string(masters);
  Exec(db,
       "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
       "CREATE TABLE masters (id INTEGER PRIMARY KEY, name TEXT);"
       "CREATE TABLE details (id INTEGER PRIMARY KEY, master_id INTEGER REFERENCES masters(id),"
       " qty INTEGER, label TEXT);"
       "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
           n + ") INSERT INTO masters SELECT i, 'master ' || i FROM c;" +
           "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 5 * " + n +
           " - 1) INSERT INTO details SELECT i, i / 5 + 1, i % 7, 'line ' || i FROM c;"
           "CREATE INDEX details_master ON details(master_id);");
  sqlite3_close(db);
  made[masters] = file;
  return file;
}

double MaxRssMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The baseline: prepare, step, read every column as its storage class.
void BM_BareStep(benchmark::State& state) {
  std::string file = RowsFile(state.range(0));
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM rows", -1, &st, nullptr);
    int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int64(st, 0);
      sum += sqlite3_column_bytes(st, 1) + (sqlite3_column_text(st, 1) ? 1 : 0);
      sum += static_cast<int64_t>(sqlite3_column_double(st, 2));
      const auto* pic = static_cast<const unsigned char*>(sqlite3_column_blob(st, 3));
      sum += sqlite3_column_bytes(st, 3) + (pic ? pic[0] : 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["maxrss_MB"] = MaxRssMB();
}

// The same rows through the catalog's data set, each field read as the report reads it.
void BM_SqliteDataSet(benchmark::State& state) {
  std::string file = RowsFile(state.range(0));
  for (auto _ : state) {
    auto catalog = TQuarnSqliteCatalog::OpenFile(file);
    TQuarnDataSet* ds = catalog->Find(u"rows");
    ds->Open();
    TQuarnField& id = ds->FieldByName(u"id");
    TQuarnField& name = ds->FieldByName(u"name");
    TQuarnField& amount = ds->FieldByName(u"amount");
    TQuarnField& pic = ds->FieldByName(u"pic");
    int64_t sum = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      sum += id.AsLargeInt();
      sum += static_cast<int64_t>(name.AsString().size());
      sum += static_cast<int64_t>(amount.AsFloat());
      const std::string& bytes = pic.Value().AsBytes();
      sum += static_cast<int64_t>(bytes.size()) + static_cast<unsigned char>(bytes[0]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["maxrss_MB"] = MaxRssMB();
}

// Every master with its five details, the details run again (prepared once) per master.
void BM_MasterDetail(benchmark::State& state) {
  std::string file = MastersFile(state.range(0));
  for (auto _ : state) {
    auto catalog = TQuarnSqliteCatalog::OpenFile(file);
    TQuarnDataSet* masters = catalog->Find(u"masters");
    TQuarnDataSet* details = catalog->Find(u"details");
    masters->Open();
    details->Open();
    TQuarnField& name = masters->FieldByName(u"name");
    TQuarnField& qty = details->FieldByName(u"qty");
    TQuarnField& label = details->FieldByName(u"label");
    int64_t sum = 0, lines = 0;
    for (masters->First(); !masters->Eof(); masters->Next()) {
      sum += static_cast<int64_t>(name.AsString().size());
      for (details->First(); !details->Eof(); details->Next(), ++lines)
        sum += qty.AsInteger() + static_cast<int64_t>(label.AsString().size());
    }
    if (lines != 5 * state.range(0)) state.SkipWithError("wrong number of detail rows");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["maxrss_MB"] = MaxRssMB();
}

// n records appended to an in-memory data set and scanned.
void BM_MemAppendScan(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    TQuarnMemDataSet ds(u"Mem");
    ds.FieldDefs().Add(u"Id", ftLargeint);
    ds.FieldDefs().Add(u"Name", ftString, 40);
    ds.FieldDefs().Add(u"Amount", ftFloat);
    ds.CreateDataSet();
    TQuarnField& id = ds.FieldByName(u"Id");
    TQuarnField& name = ds.FieldByName(u"Name");
    TQuarnField& amount = ds.FieldByName(u"Amount");
    for (int64_t i = 0; i < n; ++i) {
      ds.Append();
      id.SetAsLargeInt(i);
      name.SetAsString(u"customer");
      amount.SetAsFloat(static_cast<double>(i) * 0.25);
      ds.Post();
    }
    int64_t sum = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
      sum += id.AsLargeInt() + static_cast<int64_t>(name.AsString().size() + amount.AsFloat());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_BareStep)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SqliteDataSet)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MasterDetail)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MemAppendScan)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
