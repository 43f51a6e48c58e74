#include "report/data/sqlite_data_set.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/format_settings.h"
#include "report/data/sqlite_internal.h"

namespace quarn {

namespace {

const TQuarnValue& NullValue() {
  static const TQuarnValue kNull;
  return kNull;
}

// The size n of "CHAR(n)", "VARCHAR(n)" ...; 0 without one.
int32_t DeclaredSize(const std::string& decl) {
  size_t open = decl.find('(');
  if (open == std::string::npos) return 0;
  int64_t n = 0;
  size_t i = open + 1;
  while (i < decl.size() && decl[i] == ' ') ++i;
  size_t start = i;
  while (i < decl.size() && decl[i] >= '0' && decl[i] <= '9' && n < 1'000'000'000)
    n = n * 10 + (decl[i++] - '0');
  return i > start ? static_cast<int32_t>(n) : 0;
}

TFieldType TypeOfDeclared(const char* declared, int32_t& size) {
  size = 0;
  std::string d = UpperCase(std::string_view(declared));
  auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
  if (has("BOOL")) return ftBoolean;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("INT")) {
    if (has("SMALLINT")) return ftSmallint;
    if (has("TINYINT")) return ftShortint;
    return ftLargeint;
  }
  if (has("CLOB")) return ftMemo;
  if (has("CHAR") || has("TEXT")) {
    size = DeclaredSize(d);
    return ftString;
  }
  if (has("BLOB")) return ftBlob;
  return ftFloat;
}

TFieldType TypeOfStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return ftLargeint;
    case SQLITE_FLOAT:
      return ftFloat;
    case SQLITE_BLOB:
      return ftBlob;
    default:
      return ftString;
  }
}

// SQLite's own date forms: "2024-01-31 10:00" ... and a number as a Julian day.
void ToDaySerial(const TQuarnValue& raw, TQuarnValue& out) {
  switch (raw.Kind()) {
    case qvkInteger:
      out.SetFloat(JulianDayToDateTime(static_cast<double>(raw.AsInt())));
      return;
    case qvkFloat:
      out.SetFloat(JulianDayToDateTime(raw.AsFloat()));
      return;
    case qvkUtf8: {
      TDateTime d = 0;
      double jd = 0;
      if (TryIsoTextToDateTime(raw.AsBytes(), d))
        out.SetFloat(d);
      else if (TryParseDouble(std::string_view(raw.AsBytes()), jd) && std::isfinite(jd))
        out.SetFloat(JulianDayToDateTime(jd));
      else
        out.SetUtf8(raw.AsBytes());
      return;
    }
    case qvkBytes:
      out.SetBytes(raw.AsBytes());
      return;
    default:
      out.SetNull();
      return;
  }
}

// A day serial as SQLite writes dates: "2024-01-31", "10:30:00", "2024-01-31 10:30:00[.250]".
std::string DateText(TFieldType type, TDateTime serial) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(serial, y, mo, d);
  DecodeTime(serial, h, mi, s, ms);
  char buf[48];
  if (type == ftDate)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, mo, d);
  else if (type == ftTime)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
  else if (ms)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return buf;
}

}  // namespace

TQuarnSqliteDataSet::TQuarnSqliteDataSet(TQuarnSqliteDatabase* ADatabase, const UString& AName,
                                         std::string ASql)
    : FDb(ADatabase), FSql(std::move(ASql)) {
  SetName(AName);
}

TQuarnSqliteDataSet::~TQuarnSqliteDataSet() {
  Close();
  if (FLinkedStmt) sqlite3_finalize(FLinkedStmt);
  if (FUnlinkedStmt) sqlite3_finalize(FUnlinkedStmt);
}

void TQuarnSqliteDataSet::PickStatement() {
  const bool all = !Linked() && CanUnlink();
  sqlite3_stmt*& stmt = all ? FUnlinkedStmt : FLinkedStmt;
  if (!stmt) stmt = FDb->PrepareSelect(all ? FUnlinkedSql : FSql, Name());
  if (FStmt && FStmt != stmt) sqlite3_reset(FStmt);
  FStmt = stmt;
}

bool TQuarnSqliteDataSet::FollowsMaster() const {
  if (!FBindings.empty()) return true;
  // Parameters read from the master are named with '@'.
  sqlite3_stmt* stmt = FLinkedStmt;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> own(nullptr, sqlite3_finalize);
  if (!stmt) {
    try {
      own.reset(FDb->PrepareSelect(FSql, Name()));
    } catch (const Exception&) {
      return false;  // a statement SQLite refuses fails when the data set opens, with its reason
    }
    stmt = own.get();
  }
  for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
    const char* p = sqlite3_bind_parameter_name(stmt, i);
    if (p && p[0] == '@') return true;
  }
  return false;
}

void TQuarnSqliteDataSet::BindParam(const std::string& AParam, TQuarnDataSet* ASource,
                                    const UString& AField) {
  for (TParamBinding& b : FBindings)
    if (b.Param == AParam) {
      b.Source = ASource;
      b.Field = AField;
      return;
    }
  FBindings.push_back(TParamBinding{AParam, ASource, AField});
}

const TQuarnValue& TQuarnSqliteDataSet::RawValue(int32_t AIndex) const {
  if (!FHasRow || AIndex < 0 || static_cast<size_t>(AIndex) >= FRow.size()) return NullValue();
  size_t i = static_cast<size_t>(AIndex);
  return FIsDate[i] ? FRaw[i] : FRow[i];
}

void TQuarnSqliteDataSet::Fail(int ACode) {
  UString reason = FDb->ErrorText(ACode);
  if (FStmt) sqlite3_reset(FStmt);
  FHasRow = false;
  FFresh = false;
  DatabaseError(reason);
}

void TQuarnSqliteDataSet::BindAll() {
  int count = sqlite3_bind_parameter_count(FStmt);
  sqlite3_clear_bindings(FStmt);
  for (int i = 1; i <= count; ++i) {
    const char* p = sqlite3_bind_parameter_name(FStmt, i);
    if (!p) DatabaseError(u"parameters must be named (:NAME or @NAME), not ?");
    std::string param(p);
    TQuarnDataSet* source = nullptr;
    UString fieldName;
    bool explicitBinding = false;
    for (const TParamBinding& b : FBindings)
      if (b.Param == param) {
        source = b.Source;
        fieldName = b.Field;
        explicitBinding = true;
        break;
      }
    if (!explicitBinding) {
      source = param[0] == '@' ? Master() : FParams;
      fieldName = U(std::string_view(param).substr(1));
    }
    TQuarnField* field = source ? source->FindField(fieldName) : nullptr;
    if (!field) DatabaseError(u"no value for the parameter " + U(param));
    const TQuarnValue* v = &field->Value();
    auto* sqliteSource = dynamic_cast<TQuarnSqliteDataSet*>(source);
    if (sqliteSource) v = &sqliteSource->RawValue(field->Index());
    int rc = SQLITE_OK;
    std::string text;
    bool date = !sqliteSource && IsDateFieldType(field->DataType()) &&
                (v->Kind() == qvkInteger || v->Kind() == qvkFloat);
    if (date) {
      // A day serial from another kind of data set is bound as the text SQLite writes dates in.
      text = DateText(field->DataType(), field->AsDateTime());
      rc = sqlite3_bind_text64(FStmt, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      switch (v->Kind()) {
        case qvkNull:
          rc = sqlite3_bind_null(FStmt, i);
          break;
        case qvkInteger:
          rc = sqlite3_bind_int64(FStmt, i, v->AsInt());
          break;
        case qvkFloat:
          rc = sqlite3_bind_double(FStmt, i, v->AsFloat());
          break;
        case qvkBoolean:
          rc = sqlite3_bind_int(FStmt, i, v->AsBool() ? 1 : 0);
          break;
        case qvkText:
          text = S(v->AsText());
          rc = sqlite3_bind_text64(FStmt, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
        case qvkUtf8:
          rc = sqlite3_bind_text64(FStmt, i, v->AsBytes().data(), v->AsBytes().size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
          break;
        case qvkBytes:
          rc = sqlite3_bind_blob64(FStmt, i, v->AsBytes().data(), v->AsBytes().size(), SQLITE_TRANSIENT);
          break;
      }
    }
    if (rc != SQLITE_OK) Fail(rc);
  }
}

bool TQuarnSqliteDataSet::StepRow() {
  int rc = FDb->Step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(rc);
}

void TQuarnSqliteDataSet::ReadRow() {
  size_t n = FRow.size();
  for (size_t c = 0; c < n; ++c) {
    int i = static_cast<int>(c);
    TQuarnValue& v = FIsDate[c] ? FRaw[c] : FRow[c];
    switch (sqlite3_column_type(FStmt, i)) {
      case SQLITE_INTEGER:
        v.SetInt(sqlite3_column_int64(FStmt, i));
        break;
      case SQLITE_FLOAT:
        v.SetFloat(sqlite3_column_double(FStmt, i));
        break;
      case SQLITE_TEXT: {
        const unsigned char* p = sqlite3_column_text(FStmt, i);
        int len = sqlite3_column_bytes(FStmt, i);
        if (!p && sqlite3_errcode(FDb->Handle()) == SQLITE_NOMEM) Fail(SQLITE_NOMEM);
        v.SetUtf8(std::string_view(
            reinterpret_cast<const char*>(p ? p : reinterpret_cast<const unsigned char*>("")),
            p ? static_cast<size_t>(len) : 0));
        break;
      }
      case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(FStmt, i);
        int len = sqlite3_column_bytes(FStmt, i);
        if (!p && len > 0) Fail(SQLITE_NOMEM);
        v.SetBytes(std::string_view(static_cast<const char*>(p ? p : ""), p ? static_cast<size_t>(len) : 0));
        break;
      }
      default:
        v.SetNull();
        break;
    }
    if (FIsDate[c]) ToDaySerial(v, FRow[c]);
  }
}

void TQuarnSqliteDataSet::Execute() {
  PickStatement();
  sqlite3_reset(FStmt);
  BindAll();
  FHasRow = StepRow();
  if (FHasRow) ReadRow();
  FFresh = true;
}

void TQuarnSqliteDataSet::InternalOpen() {
  PickStatement();
  int columns = sqlite3_column_count(FStmt);
  sqlite3_reset(FStmt);
  BindAll();
  FHasRow = StepRow();
  if (FieldDefs().Count() != columns) {
    FieldDefs().Clear();
    for (int i = 0; i < columns; ++i) {
      const char* name = sqlite3_column_name(FStmt, i);
      UString fieldName = U(name ? name : "");
      // A name the result holds twice gets "_1", "_2" ... on its later columns.
      UString unique = fieldName;
      for (int k = 1; FieldDefs().IndexOf(unique) >= 0; ++k) unique = fieldName + u"_" + IntToStr(k);
      const char* declared = sqlite3_column_decltype(FStmt, i);
      int32_t size = 0;
      TFieldType type = declared && *declared
                            ? TypeOfDeclared(declared, size)
                            : TypeOfStorage(FHasRow ? sqlite3_column_type(FStmt, i) : SQLITE_NULL);
      FieldDefs().Add(unique, type, size);
    }
  }
  size_t n = static_cast<size_t>(columns);
  FRow.assign(n, TQuarnValue());
  FRaw.assign(n, TQuarnValue());
  FIsDate.assign(n, 0);
  for (size_t c = 0; c < n; ++c)
    FIsDate[c] = IsDateFieldType(FieldDefs().Items(static_cast<int32_t>(c)).DataType);
  if (FHasRow) ReadRow();
  FFresh = true;
}

void TQuarnSqliteDataSet::InternalClose() {
  if (FStmt) sqlite3_reset(FStmt);
  FHasRow = false;
  FFresh = false;
}

bool TQuarnSqliteDataSet::InternalFirst() {
  if (!FFresh) Execute();
  return FHasRow;
}

bool TQuarnSqliteDataSet::InternalNext() {
  FFresh = false;
  if (!FHasRow) return false;
  if (!StepRow()) {
    // The end: the last row stays current; the statement is not stepped again (that would run it
    // anew) until the next First.
    sqlite3_reset(FStmt);
    return false;
  }
  ReadRow();
  return true;
}

const TQuarnValue* TQuarnSqliteDataSet::InternalValue(int32_t AIndex) {
  if (!FHasRow || AIndex < 0 || static_cast<size_t>(AIndex) >= FRow.size()) return nullptr;
  return &FRow[static_cast<size_t>(AIndex)];
}

}  // namespace quarn
