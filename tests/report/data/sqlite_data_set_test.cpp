// SQLite data sets and the catalog: values as Python reads them, the data-set tree, details
// following their masters, parameters, refused statements, broken files and limits. Every test
// checks that the fixture files are byte for byte what they were.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/data/json_value.h"
#include "report/data/mem_data_set.h"
#include "report/data/sqlite_catalog.h"
#include "data_set_test_util.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
using test::JsonReader;
using test::JsonValue;

std::string Fixture(const char* name) { return TestDataPath(std::string("report/") + name); }

const JsonValue& Expected() {
  static const JsonValue v = JsonReader(ReadTestFile(Fixture("expected_values.json"))).Parse();
  return v;
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
  std::string hex;
  char buf[3];
  for (unsigned i = 0; i < len; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", md[i]);
    hex += buf;
  }
  return hex;
}

using test::MessageOf;

// A scratch folder of the test's own.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quarn_sqlite_XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const char* name) const { return (path / name).string(); }
};

// Runs statements on a database of the test's own making.
void Write(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

class SqliteDataSet : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : fs::directory_iterator(TestDataPath("report")))
      FBefore[e.path().string()] = ReadTestFile(e.path());
  }
  void TearDown() override {
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(TestDataPath("report")))
      after[e.path().string()] = ReadTestFile(e.path());
    EXPECT_EQ(after.size(), FBefore.size()) << "a file appeared beside the fixtures";
    for (const auto& [name, bytes] : FBefore) EXPECT_TRUE(after[name] == bytes) << name << " changed";
  }
  std::map<std::string, std::string> FBefore;
};

void ExpectCell(TQuarnField& f, const JsonValue& cell) {
  SCOPED_TRACE(S(f.FieldName()));
  if (cell.Has("null")) {
    EXPECT_TRUE(f.IsNull());
  } else if (cell.Has("int")) {
    EXPECT_EQ(f.Value().Kind(), qvkInteger);
    EXPECT_EQ(f.AsLargeInt(), cell["int"].AsInt64());
  } else if (cell.Has("float")) {
    EXPECT_EQ(f.Value().Kind(), qvkFloat);
    EXPECT_EQ(f.AsFloat(), cell["float"].number);
  } else if (cell.Has("text")) {
    EXPECT_EQ(f.AsString(), U(cell["text"].text));
  } else if (cell.Has("serial")) {
    EXPECT_NEAR(f.AsDateTime(), cell["serial"].number, 1e-8);
  } else if (cell.Has("sha256")) {
    TMemoryStream out;
    f.SaveToStream(out);
    EXPECT_EQ(out.Size(), cell["size"].AsInt64());
    EXPECT_EQ(Sha256Hex(out.DataString()), cell["sha256"].text);
  } else {
    ADD_FAILURE() << "unknown cell";
  }
}

TEST_F(SqliteDataSet, EveryColumnReadsAsPythonReadsIt) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("every_column_type.sqlite"));
  TQuarnDataSet* ds = catalog->Find(u"EVERY_TYPE");
  ASSERT_NE(ds, nullptr);
  ds->Open();
  const JsonValue& table = Expected()["every_column_type"];
  ASSERT_EQ(ds->FieldCount(), static_cast<int32_t>(table["columns"].items.size()));
  size_t row = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    ASSERT_LT(row, table["rows"].items.size());
    for (int32_t i = 0; i < ds->FieldCount(); ++i)
      ExpectCell(*ds->Fields(i), table["rows"][row][static_cast<size_t>(i)]);
  }
  EXPECT_EQ(row, table["rows"].items.size());
}

TEST_F(SqliteDataSet, FieldTypesFollowTheDeclaredTypes) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("every_column_type.sqlite"));
  TQuarnDataSet* ds = catalog->Find(u"every_type");
  ds->Open();
  struct Case {
    const char16_t* field;
    TFieldType type;
    int32_t size;
  };
  const Case
      cases[] =
          {
              {u"i", ftLargeint, 0},     {u"si", ftSmallint, 0}, {u"ti", ftShortint, 0},
              {u"bi", ftLargeint, 0},    {u"r", ftFloat, 0},     {u"d", ftFloat, 0},
              {u"n", ftFloat, 0},        {u"dec", ftFloat, 0},   {u"t", ftString, 0},
              {u"vc", ftString, 20},     {u"c", ftString, 5},    {u"cl", ftMemo, 0},
              {u"b", ftBlob, 0},         {u"bo", ftBoolean, 0},  {u"da", ftDate, 0},
              {u"dt", ftDateTime, 0},    {u"ts", ftDateTime, 0}, {u"tm", ftTime, 0},
              {u"untyped", ftString, 0},  // no declared type: the storage class of the first value, a text
          };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.field));
    TQuarnField& f = ds->FieldByName(c.field);
    EXPECT_STREQ(FieldTypeName(f.DataType()), FieldTypeName(c.type));
    EXPECT_EQ(f.Size(), c.size);
  }
  // The first row's booleans and dates as the report shows them.
  EXPECT_EQ(ds->FieldByName(u"bo").AsString(), u"True");
  EXPECT_EQ(ds->FieldByName(u"da").AsString(), u"2/29/2024");
  EXPECT_EQ(ds->FieldByName(u"tm").AsString(), u"6:30:00 AM");
}

// The tree as the catalog lists it: depth, name and kind.
TEST_F(SqliteDataSet, TheCatalogNestsTablesByTheirForeignKeysAndCutsCycles) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("master_detail.sqlite"));
  std::string listing;
  for (int32_t i = 0; i < catalog->Count(); ++i) {
    int depth = 0;
    for (TQuarnDataSet* m = catalog->Items(i)->Master(); m; m = m->Master()) ++depth;
    listing += std::string(static_cast<size_t>(depth) * 2, ' ') + S(catalog->Items(i)->Name()) + " " +
               "PVTQ"[catalog->Kind(i)] + "\n";
  }
  EXPECT_EQ(listing,
            "Params P\n"
            "  big_orders V\n"
            "  customers T\n"
            "    orders T\n"
            "      items T\n"
            "      shipments T\n"
            "    CustomerOrders Q\n"
            "      ItemsOfOrder Q\n"
            "  employees_2 T\n"  // the query Employees claimed the name first
            "  egg T\n"          // chicken and egg refer to each other: the cycle is cut at egg
            "    chicken T\n"
            "  orphans T\n"  // its key refers to a table that does not exist
            "  ByCountry Q\n"
            "  Employees Q\n"
            "  LoopB Q\n"  // two queries naming each other as master
            "    LoopA Q\n");
  EXPECT_EQ(catalog->Find(u"EMPLOYEES_2"), catalog->Items(8));
  EXPECT_EQ(catalog->Root(), catalog->Items(0));
}

// customers -> orders -> items, walked once through the tables' keys and once through the
// queries, both against Python's own queries.
TEST_F(SqliteDataSet, DetailsFollowTheirMaster) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("master_detail.sqlite"));
  const JsonValue& tree = Expected()["master_detail"]["customer_orders_items"];
  struct Path {
    const char16_t *orders, *items, *product;
  };
  for (const Path& p :
       {Path{u"orders", u"items", u"product"}, Path{u"CustomerOrders", u"ItemsOfOrder", u"product"}}) {
    SCOPED_TRACE(S(p.orders));
    TQuarnDataSet* customers = catalog->Find(u"customers");
    TQuarnDataSet* orders = catalog->Find(p.orders);
    TQuarnDataSet* items = catalog->Find(p.items);
    customers->Open();
    orders->Open();
    items->Open();
    size_t seen = 0;
    for (customers->First(); !customers->Eof(); customers->Next(), ++seen) {
      const JsonValue& expected = tree[S(customers->FieldByName(u"name").AsString())];
      size_t o = 0;
      for (orders->First(); !orders->Eof(); orders->Next(), ++o) {
        ASSERT_LT(o, expected.items.size());
        EXPECT_EQ(orders->FieldByName(u"id").AsLargeInt(), expected[o]["id"].AsInt64());
        EXPECT_EQ(orders->FieldByName(u"total").AsFloat(), expected[o]["total"].number);
        std::vector<std::string> names, want;
        for (items->First(); !items->Eof(); items->Next())
          names.push_back(S(items->FieldByName(p.product).AsString()));
        for (const JsonValue& it : expected[o]["items"].items) want.push_back(it[0].text);
        EXPECT_EQ(names, want);
      }
      EXPECT_EQ(o, expected.items.size());
    }
    EXPECT_EQ(seen, tree.fields.size());
  }
}

TEST_F(SqliteDataSet, AStaleDetailCatchesUpWhenReadWithoutFirst) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("master_detail.sqlite"));
  TQuarnDataSet* customers = catalog->Find(u"customers");
  TQuarnDataSet* orders = catalog->Find(u"orders");
  customers->Open();
  orders->Open();
  EXPECT_EQ(orders->FieldByName(u"id").AsInteger(), 10);  // Ada's first order
  orders->Next();
  customers->Next();                                      // Grace
  EXPECT_EQ(orders->FieldByName(u"id").AsInteger(), 12);  // no First: the detail caught up
  customers->Next();                                      // Edsger has no order
  EXPECT_TRUE(orders->Eof());
  EXPECT_TRUE(orders->FieldByName(u"id").IsNull());
}

TEST_F(SqliteDataSet, ACompositeKeyBindsEveryColumn) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("master_detail.sqlite"));
  const JsonValue& expected = Expected()["master_detail"]["shipments_of_order"];
  TQuarnDataSet* orders = catalog->Find(u"orders");
  TQuarnDataSet* shipments = catalog->Find(u"shipments");
  // Orders of every customer: walk the customers and their orders.
  TQuarnDataSet* customers = catalog->Find(u"customers");
  customers->Open();
  orders->Open();
  shipments->Open();
  size_t checked = 0;
  for (customers->First(); !customers->Eof(); customers->Next())
    for (orders->First(); !orders->Eof(); orders->Next(), ++checked) {
      std::vector<std::string> carriers, want;
      for (shipments->First(); !shipments->Eof(); shipments->Next())
        carriers.push_back(S(shipments->FieldByName(u"carrier").AsString()));
      for (const JsonValue& c : expected[S(orders->FieldByName(u"id").AsString())].items)
        want.push_back(c.text);
      EXPECT_EQ(carriers, want) << S(orders->FieldByName(u"id").AsString());
    }
  EXPECT_EQ(checked, 3u);  // order 13 has no customer
}

TEST_F(SqliteDataSet, ParametersAreBoundNeverPasted) {
  const JsonValue& expected = Expected()["master_detail"]["by_country"];
  for (const auto& [country, names] : expected.fields) {
    SCOPED_TRACE(country);
    auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("master_detail.sqlite"), {{u"country", U(country)}});
    EXPECT_EQ(catalog->Root()->FieldByName(u"Country").AsString(), U(country));
    TQuarnDataSet* ds = catalog->Find(u"ByCountry");
    ds->Open();
    std::vector<std::string> got, want;
    for (ds->First(); !ds->Eof(); ds->Next()) got.push_back(S(ds->Fields(0)->AsString()));
    for (const JsonValue& n : names.items) want.push_back(n.text);
    EXPECT_EQ(got, want);
  }
}

TEST_F(SqliteDataSet, ViewsReadLikeTables) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("master_detail.sqlite"));
  const JsonValue& expected = Expected()["master_detail"]["big_orders"];
  TQuarnDataSet* ds = catalog->Find(u"big_orders");
  ds->Open();
  size_t r = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++r) {
    ASSERT_LT(r, expected.items.size());
    EXPECT_EQ(ds->FieldByName(u"id").AsLargeInt(), expected[r][0].AsInt64());
    EXPECT_EQ(ds->FieldByName(u"name").AsString(), U(expected[r][1].text));
    EXPECT_EQ(ds->FieldByName(u"total").AsFloat(), expected[r][2].number);
  }
  EXPECT_EQ(r, expected.items.size());
}

// An in-memory master drives a SQLite detail: its date is bound as SQLite's date text.
TEST_F(SqliteDataSet, AnyDataSetMayBeTheMaster) {
  auto db = TQuarnSqliteDatabase::OpenFile(Fixture("master_detail.sqlite"));
  TQuarnMemDataSet days(u"Days");
  days.FieldDefs().Add(u"placed", ftDate);
  days.CreateDataSet();
  days.AppendRecord({TQuarnValue::Float(EncodeDate(2024, 1, 5))});
  days.AppendRecord({TQuarnValue::Float(EncodeDate(2023, 12, 24))});
  days.AppendRecord({TQuarnValue::Float(EncodeDate(2000, 1, 1))});
  TQuarnSqliteDataSet orders(db.get(), u"OrdersOn", "SELECT id FROM orders WHERE placed = @PLACED");
  days.AddDetail(&orders);
  orders.Open();
  std::vector<int32_t> ids;
  for (days.First(); !days.Eof(); days.Next())
    ids.push_back(orders.Eof() ? 0 : orders.Fields(0)->AsInteger());
  EXPECT_EQ(ids, (std::vector<int32_t>{10, 12, 0}));
}

TEST_F(SqliteDataSet, HostileIdentifiersAreQuoted) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("hostile_identifiers.sqlite"));
  const JsonValue& expected = Expected()["hostile_identifiers"];
  TQuarnDataSet* parent = catalog->Find(U(expected["parent"].text));
  TQuarnDataSet* child = catalog->Find(U(expected["child"].text));
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Master(), parent);
  EXPECT_NE(catalog->Find(u"x"), nullptr);         // the name's "DROP TABLE x" never ran
  EXPECT_NE(catalog->Find(u"Params_2"), nullptr);  // the table named like the root
  EXPECT_NE(catalog->Find(u"view with \"quotes\""), nullptr);
  parent->Open();
  child->Open();
  for (parent->First(); !parent->Eof(); parent->Next()) {
    std::vector<std::string> got, want;
    for (child->First(); !child->Eof(); child->Next())
      got.push_back(S(child->FieldByName(u"ÜNÏ").AsString()));
    for (const JsonValue& v : expected["children"][S(parent->FieldByName(u"id\"").AsString())].items)
      want.push_back(v.text);
    EXPECT_EQ(got, want);
  }
  TQuarnDataSet* view = catalog->Find(u"VIEW WITH \"QUOTES\"");
  view->Open();
  EXPECT_EQ(view->FieldByName(u"the name").AsString(), u"one");
}

// Each query of the fixture and what opening it and reading it all gives.
TEST_F(SqliteDataSet, QueriesMustBeOneReadOnlySelect) {
  TQuarnSqliteLimits limits;
  limits.MaxStepKiloInstructions = 10'000;
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("refused_and_runaway_queries.sqlite"), {}, limits);
  const std::string notOne = ": The statement is not one read-only SELECT";
  struct Case {
    const char* name;
    std::string result;
  };
  const Case cases[] = {
      {"Deletes", notOne},
      {"Inserts", notOne},
      {"TwoStatements", notOne},
      {"Pragma", notOne},
      {"Attach", notOne},
      {"Explain", notOne},
      {"Begin", notOne},
      {"CreatesTable", notOne},
      {"LoadsExtension", ": not authorized"},
      {"Unnamed", ": parameters must be named (:NAME or @NAME), not ?"},
      {"MissingTable", ": no such table: nowhere"},
      {"MissingColumn", ": no such column: no_such_column"},
      {"MissingParam", ": no value for the parameter :NotGiven"},
      {"Runaway", ": interrupted: the statement ran past its step limit"},
      {"Fine", "rows 1 2"},
      {"FineWith", "rows 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQuarnDataSet* ds = catalog->Find(U(c.name));
    ASSERT_NE(ds, nullptr);
    std::string got;
    try {
      ds->Open();
      got = "rows";
      for (ds->First(); !ds->Eof(); ds->Next()) got += " " + S(ds->Fields(0)->AsString());
    } catch (const EDatabaseError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.result.front() == ':' ? c.name + c.result : c.result);
  }
  // The table is intact: nothing was deleted or inserted.
  TQuarnDataSet* t = catalog->Find(u"t");
  t->Open();
  EXPECT_EQ(t->RecordCount(), -1);
  int rows = 0;
  for (t->First(); !t->Eof(); t->Next()) ++rows;
  EXPECT_EQ(rows, 2);
}

TEST_F(SqliteDataSet, BrokenFilesGiveSqlitesReason) {
  TempDir tmp;
  Write(tmp / "empty.sqlite", "");
  struct Case {
    std::string file;
    std::string message;  // after "<file>: "
  };
  const Case cases[] = {
      {Fixture("not_a_database.sqlite"), "file is not a database"},
      {tmp / "missing.sqlite", "No such file or directory"},
      {tmp.path.string(), "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(MessageOf([&] { TQuarnSqliteCatalog::OpenFile(c.file); }), c.file + ": " + c.message);
  }
  EXPECT_EQ(MessageOf([&] { TQuarnSqliteCatalog::OpenFile(""); }), "No database file name given");
  // An empty file is an empty database: only the parameters.
  EXPECT_EQ(TQuarnSqliteCatalog::OpenFile(tmp / "empty.sqlite")->Count(), 1);

  // A cut-off file: whatever fails names the file or the data set and says it is malformed.
  std::vector<std::string> errors;
  try {
    auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("truncated_master_detail.sqlite"));
    for (int32_t i = 1; i < catalog->Count(); ++i) {
      TQuarnDataSet* ds = catalog->Items(i);
      try {
        ds->Open();
        for (ds->First(); !ds->Eof(); ds->Next())
          for (int32_t f = 0; f < ds->FieldCount(); ++f) ds->Fields(f)->AsBytes();
      } catch (const EDatabaseError& e) {
        errors.push_back(e.what());
        EXPECT_EQ(std::string(e.what()).rfind(S(ds->Name()) + ": ", 0), 0u) << e.what();
      }
    }
  } catch (const EDatabaseError& e) {
    errors.push_back(e.what());
  }
  ASSERT_FALSE(errors.empty());
  for (const std::string& e : errors) EXPECT_NE(e.find("malformed"), std::string::npos) << e;
}

TEST_F(SqliteDataSet, ValuesOverTheLengthLimitAreRefused) {
  TempDir tmp;
  Write(tmp / "big.sqlite",
        "CREATE TABLE big (b BLOB, t TEXT);"
        "INSERT INTO big VALUES (zeroblob(67108864), 'ok');"
        "INSERT INTO big VALUES (zeroblob(67108865), 'too big');");
  auto catalog = TQuarnSqliteCatalog::OpenFile(tmp / "big.sqlite");
  TQuarnDataSet* big = catalog->Find(u"big");
  big->Open();
  EXPECT_EQ(big->FieldByName(u"b").BlobSize(), 64 * 1024 * 1024);
  EXPECT_EQ(MessageOf([&] { big->Next(); }), "big: string or blob too big");
}

// The catalog reads one snapshot: while it lives a writer cannot change the file under it.
TEST_F(SqliteDataSet, OneReadTransactionLastsAsLongAsTheCatalog) {
  TempDir tmp;
  std::string file = tmp / "shop.sqlite";
  fs::copy_file(Fixture("master_detail.sqlite"), file);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
  const char* insert = "INSERT INTO customers (id, name) VALUES (99, 'Late')";
  {
    auto catalog = TQuarnSqliteCatalog::OpenFile(file);
    EXPECT_EQ(sqlite3_exec(writer, insert, nullptr, nullptr, nullptr), SQLITE_BUSY);
  }
  EXPECT_EQ(sqlite3_exec(writer, insert, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(writer);
}

// A database in write-ahead-log mode is read without a file appearing beside it (a read-only
// folder has no room for them), under a name that needs escaping as a URI; while a writer keeps a
// "-wal" with content, its committed rows are read.
TEST_F(SqliteDataSet, WriteAheadLogDatabasesAreReadWithoutWritingBesideThem) {
  TempDir tmp;
  const std::string file = tmp / "shop #1?%.sqlite";
  Write(file,
        "PRAGMA journal_mode=WAL; CREATE TABLE customers (id INTEGER, name TEXT);"
        "INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob');");
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  ASSERT_EQ(before, std::vector<std::string>{"shop #1?%.sqlite"});
  {
    auto catalog = TQuarnSqliteCatalog::OpenFile(file);
    TQuarnDataSet* ds = catalog->Find(u"customers");
    ds->Open();
    int rows = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++rows;
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(listing(), before);
  }
  EXPECT_EQ(listing(), before);
  // A writer that holds its log open: the reader sees its committed row.
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA wal_autocheckpoint=0; INSERT INTO customers VALUES (3, 'Cy')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    auto catalog = TQuarnSqliteCatalog::OpenFile(file);
    TQuarnDataSet* ds = catalog->Find(u"customers");
    ds->Open();
    int rows = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++rows;
    EXPECT_EQ(rows, 3);
  }
  // A log no program has open any more (a copy of the file and its "-wal", no "-shm"): its
  // committed row is read, and nothing appears beside the copy or changes in it.
  TempDir copy;
  const std::string copied = copy / "shop.sqlite";
  fs::copy_file(file, copied);
  fs::copy_file(file + "-wal", copied + "-wal");
  sqlite3_close(writer);
  auto read = [](const std::string& AFile) {
    std::ifstream in(AFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string log = read(copied + "-wal");
  ASSERT_FALSE(log.empty());
  {
    auto catalog = TQuarnSqliteCatalog::OpenFile(copied);
    TQuarnDataSet* ds = catalog->Find(u"customers");
    ds->Open();
    int rows = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_FALSE(fs::exists(copied + "-shm"));
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(copy.path)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"shop.sqlite", "shop.sqlite-wal"}));
  EXPECT_EQ(read(copied + "-wal"), log);
}

TEST_F(SqliteDataSet, QueryTablesMustBeComplete) {
  TempDir tmp;
  struct Case {
    const char* sql;
    std::string message;
  };
  const Case cases[] = {
      {"CREATE TABLE quarn_datasets (name TEXT, query TEXT)",
       "quarn_datasets needs the columns name and sql"},
      {"CREATE TABLE quarn_datasets (name, sql, master); INSERT INTO quarn_datasets VALUES ('A', '', NULL)",
       "quarn_datasets row 1 has no name or no statement"},
      {"CREATE TABLE quarn_datasets (name, sql, master); INSERT INTO quarn_datasets VALUES ('A', 'SELECT 1', "
       "'B')",
       "quarn_datasets: the master \"B\" of \"A\" is no data set"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::string file = tmp / ("q" + std::to_string(n++) + ".sqlite").c_str();
    Write(file, c.sql);
    EXPECT_EQ(MessageOf([&] { TQuarnSqliteCatalog::OpenFile(file); }), file + ": " + c.message);
  }
}

TEST_F(SqliteDataSet, SqliteDataSetsAreReadOnly) {
  auto catalog = TQuarnSqliteCatalog::OpenFile(Fixture("master_detail.sqlite"));
  TQuarnDataSet* ds = catalog->Find(u"customers");
  ds->Open();
  EXPECT_EQ(MessageOf([&] { ds->Edit(); }), "customers: Cannot modify a read-only dataset");
  EXPECT_EQ(MessageOf([&] { ds->Append(); }), "customers: Cannot modify a read-only dataset");
}

}  // namespace
}  // namespace quarn
