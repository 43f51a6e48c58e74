#include "report/form_fill.h"

namespace quarn {

namespace {

UString DocName(const TQuarnField& AField, const UString& ADataSetPrefix, const UString& ADocPrefix) {
  return ADocPrefix + Copy(AField.FieldName(), static_cast<int32_t>(ADataSetPrefix.size()) + 1);
}

}  // namespace

void FillFormFromDataSet(TQuarnComplexFields& AFields, TQuarnDataSet& ADataSet, const UString& ADataSetPrefix,
                         const UString& ADocPrefix) {
  for (int32_t i = 0; i < ADataSet.FieldCount(); ++i) {
    TQuarnField* f = ADataSet.Fields(i);
    if (TQuarnComplexField* form = AFields.Fields(DocName(*f, ADataSetPrefix, ADocPrefix)))
      form->SetPlainText(f->AsString());
  }
}

void FillDataSetFromForm(TQuarnDataSet& ADataSet, const TQuarnComplexFields& AFields,
                         const UString& ADataSetPrefix, const UString& ADocPrefix) {
  for (int32_t i = 0; i < ADataSet.FieldCount(); ++i) {
    TQuarnField* f = ADataSet.Fields(i);
    if (TQuarnComplexField* form = AFields.Fields(DocName(*f, ADataSetPrefix, ADocPrefix)))
      f->SetAsString(form->PlainText());
  }
}

void FillBookmarksFromDataSet(TQuarnBookmarks& ABookmarks, TQuarnDataSet& ADataSet,
                              const UString& ADataSetPrefix, const UString& ADocPrefix) {
  for (int32_t i = 0; i < ADataSet.FieldCount(); ++i) {
    TQuarnField* f = ADataSet.Fields(i);
    if (TQuarnBookmark* mark = ABookmarks.Bookmarks(DocName(*f, ADataSetPrefix, ADocPrefix)))
      mark->SetPlainText(f->AsString());
  }
}

}  // namespace quarn
