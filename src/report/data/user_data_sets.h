// The user data sets a report template declares: in-memory data sets that the template names and
// whose fields its own fields define, filled by the host while the report runs.
#pragma once

#include "base/object_list.h"
#include "report/data/mem_data_set.h"

namespace quarn {

// A list of in-memory data sets, owning them or not as created. A report owns one owning list of
// all its user data sets; each band keeps a non-owning list of those it declared.
class TQuarnReportVDataSets : public ObjectList<TQuarnMemDataSet> {
 public:
  explicit TQuarnReportVDataSets(bool AOwnsObjects) : ObjectList<TQuarnMemDataSet>(AOwnsObjects) {}
  // Creates a data set named AName (which must be a valid component name: an invalid one raises
  // before anything is added), appends it and returns it. A non-owning list leaves the new data set
  // to the caller to free.
  TQuarnMemDataSet* Add(const UString& AName);
  // Appends an existing data set.
  TQuarnMemDataSet* Add(TQuarnMemDataSet* ADataSet);
  // The first data set whose name equals AName ignoring case; nullptr when none.
  TQuarnMemDataSet* Find(UStringView AName) const;
};

}  // namespace quarn
