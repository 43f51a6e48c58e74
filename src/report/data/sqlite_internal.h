// SQLite, loaded on first use (os/lazy/lazy_library.h): only reports read databases, and every other
// command would pay for mapping the library at start-up.
#pragma once

#include <sqlite3.h>

#include "os/lazy/lazy_library.h"

namespace quarn {

inline const os::TLazyLibrary kSqliteLibrary{"libsqlite3.so.0", "database"};

#define QUARN_SQLITE_FUNCTIONS(X)  \
  X(sqlite3_bind_blob64)           \
  X(sqlite3_bind_double)           \
  X(sqlite3_bind_int)              \
  X(sqlite3_bind_int64)            \
  X(sqlite3_bind_null)             \
  X(sqlite3_bind_parameter_count)  \
  X(sqlite3_bind_parameter_name)   \
  X(sqlite3_bind_text64)           \
  X(sqlite3_clear_bindings)        \
  X(sqlite3_close_v2)              \
  X(sqlite3_column_blob)           \
  X(sqlite3_column_bytes)          \
  X(sqlite3_column_count)          \
  X(sqlite3_column_decltype)       \
  X(sqlite3_column_double)         \
  X(sqlite3_column_int64)          \
  X(sqlite3_column_name)           \
  X(sqlite3_column_text)           \
  X(sqlite3_column_type)           \
  X(sqlite3_db_config)             \
  X(sqlite3_deserialize)           \
  X(sqlite3_errcode)               \
  X(sqlite3_errmsg)                \
  X(sqlite3_errstr)                \
  X(sqlite3_exec)                  \
  X(sqlite3_extended_result_codes) \
  X(sqlite3_finalize)              \
  X(sqlite3_free)                  \
  X(sqlite3_get_autocommit)        \
  X(sqlite3_limit)                 \
  X(sqlite3_open_v2)               \
  X(sqlite3_prepare_v3)            \
  X(sqlite3_progress_handler)      \
  X(sqlite3_reset)                 \
  X(sqlite3_set_authorizer)        \
  X(sqlite3_step)                  \
  X(sqlite3_stmt_isexplain)        \
  X(sqlite3_stmt_readonly)

#define QUARN_SQLITE_DECLARE(NAME) QUARN_LAZY_FUNCTION(kSqliteLibrary, NAME)
QUARN_SQLITE_FUNCTIONS(QUARN_SQLITE_DECLARE)
#undef QUARN_SQLITE_DECLARE

}  // namespace quarn
