#include "report/data/user_data_sets.h"

#include <memory>

namespace quarn {

TQuarnMemDataSet* TQuarnReportVDataSets::Add(const UString& AName) {
  auto ds = std::make_unique<TQuarnMemDataSet>();
  ds->SetName(AName);
  ObjectList<TQuarnMemDataSet>::Add(ds.get());
  return ds.release();
}

TQuarnMemDataSet* TQuarnReportVDataSets::Add(TQuarnMemDataSet* ADataSet) {
  ObjectList<TQuarnMemDataSet>::Add(ADataSet);
  return ADataSet;
}

TQuarnMemDataSet* TQuarnReportVDataSets::Find(UStringView AName) const {
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnMemDataSet* ds = Items(i);
    if (ds && SameText(ds->Name(), AName)) return ds;
  }
  return nullptr;
}

}  // namespace quarn
