// Arbitrary bytes read as a SQLite database image: the catalog is built over it, every data set
// is opened and every field of its first rows read in every form. Errors are exceptions; crashes,
// hangs and leaks are findings. Seeds: tests/data/report/*.sqlite.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "report/data/sqlite_catalog.h"

using namespace quarn;

namespace {

template <class F>
void Try(F&& f) {
  try {
    f();
  } catch (const Exception&) {}
}

void ReadEveryForm(TQuarnField& f, size_t& sink) {
  sink += f.IsNull() + f.DataType() + f.FieldName().size();
  Try([&] { sink += f.AsString().size(); });
  Try([&] { sink += static_cast<size_t>(f.AsInteger()); });
  Try([&] { sink += static_cast<size_t>(f.AsLargeInt()); });
  Try([&] { sink += f.AsFloat() > 0; });
  Try([&] { sink += f.AsBoolean(); });
  Try([&] { sink += f.AsDateTime() > 0; });
  Try([&] { sink += f.AsBytes().size(); });
  Try([&] {
    TMemoryStream out;
    f.SaveToStream(out);
    sink += static_cast<size_t>(out.Size());
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQuarnSqliteLimits limits;
  limits.MaxStepKiloInstructions = 2000;  // a runaway view stops fast
  limits.MaxValueBytes = 1 << 20;
  size_t sink = 0;
  Try([&] {
    auto db = TQuarnSqliteDatabase::OpenBytes(std::string(reinterpret_cast<const char*>(data), size), u"fuzz",
                                              limits);
    TQuarnSqliteCatalog catalog(std::move(db), {{u"P", u"1"}});
    for (int32_t i = 0; i < catalog.Count(); ++i) {
      TQuarnDataSet* ds = catalog.Items(i);
      Try([&] {
        ds->Open();
        int rows = 0;
        for (ds->First(); !ds->Eof() && rows < 64; ds->Next(), ++rows)
          for (int32_t f = 0; f < ds->FieldCount(); ++f) ReadEveryForm(*ds->Fields(f), sink);
      });
    }
  });
  static volatile size_t kept;  // keeps the reads from being optimised away
  kept = sink;
  return 0;
}
