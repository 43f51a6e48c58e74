// Copying values between the current record of a data set and a document's form fields or
// bookmarks, for hosts that fill form documents directly.
//
// For each field of the data set, in field order, the document name is ADocPrefix followed by the
// data-set field's name without its first n characters, n being the length of ADataSetPrefix (the
// characters are dropped whether or not they equal the prefix, so "CUST_NAME" with a prefix of
// length 4 and ADocPrefix "F_" names "F__NAME"). Names without a counterpart are passed over; form
// fields and bookmarks that no data-set field names stay as they are.
#pragma once

#include "base/ustring.h"
#include "model/fields/fields.h"
#include "report/data/data_set.h"

namespace quarn {

// Each form field named after a data-set field gets that field's text as its result.
void FillFormFromDataSet(TQuarnComplexFields& AFields, TQuarnDataSet& ADataSet, const UString& ADataSetPrefix,
                         const UString& ADocPrefix);
// Each data-set field named after a form field gets the form field's result text (converted to
// the field's type). The data set must be in edit or insert state: otherwise, as for a text that
// is no value of the field's type, the data set raises.
void FillDataSetFromForm(TQuarnDataSet& ADataSet, const TQuarnComplexFields& AFields,
                         const UString& ADataSetPrefix, const UString& ADocPrefix);
// The text each bookmark named after a data-set field encloses becomes that field's text.
void FillBookmarksFromDataSet(TQuarnBookmarks& ABookmarks, TQuarnDataSet& ADataSet,
                              const UString& ADataSetPrefix, const UString& ADocPrefix);

}  // namespace quarn
