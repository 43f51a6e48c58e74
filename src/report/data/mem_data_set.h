// The in-memory data set: the client data set of user data sets, the one-record parameter set of
// a catalog and the data set hosts fill themselves.
//
// The host adds field definitions, creates the empty table (CreateDataSet) and appends records:
//
//   TQuarnMemDataSet ds;
//   ds.SetName(u"Customers");
//   ds.FieldDefs().Add(u"Name", ftString, 40);
//   ds.FieldDefs().Add(u"Born", ftDate);
//   ds.CreateDataSet();
//   ds.Append();
//   ds.FieldByName(u"Name").SetAsString(u"Ada");
//   ds.Post();
//
// Records are kept in the order appended. A data set linked to a master (SetMasterLink) shows only
// the records whose link fields equal the master's in its current record; Append fills the link
// fields from the master.
#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/data/data_set.h"

namespace quarn {

class TQuarnMemDataSet : public TQuarnDataSet {
 public:
  TQuarnMemDataSet() = default;
  explicit TQuarnMemDataSet(const UString& AName) { SetName(AName); }

  // A name must be empty or a valid component name (a letter or '_', then letters, digits or
  // '_'); anything else raises "'<name>' is not a valid component name" and keeps the old name.
  void SetName(const UString& AName) override;
  bool CanModify() const override { return true; }

  // Creates the empty table from FieldDefs and opens it (an open data set is closed and emptied
  // first). Raises "Field name missing" for an empty name and "Duplicate field name '<name>'" for a
  // name given twice (ignoring case). Open without a table creates it the same way.
  void CreateDataSet();
  // Removes every record; the data set stays open.
  void EmptyDataSet();
  // Appends and posts a record with the given values, field by field (fewer values leave the
  // last fields null).
  void AppendRecord(std::initializer_list<TQuarnValue> AValues);
  void AppendRecord(const std::vector<TQuarnValue>& AValues);

  // Nests this data set under AMaster (AMaster->AddDetail) and shows only the records whose fields
  // ADetailFields equal the master's fields AMasterFields (names separated by ';', same count).
  // Empty field lists nest without filtering. Numbers compare by value (5 equals 5.0), texts
  // exactly; a null link value matches nothing.
  void SetMasterLink(TQuarnDataSet* AMaster, const UString& AMasterFields, const UString& ADetailFields);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalNext() override;
  const TQuarnValue* InternalValue(int32_t AIndex) override;
  int64_t InternalRecordCount() override;
  void InternalInitRecord(std::vector<TQuarnValue>& ABuffer) override;
  int64_t InternalPost(std::vector<TQuarnValue>& ABuffer, bool AInsert) override;

 private:
  void CreateTable();
  std::string MasterKey();
  std::string RecordKey(size_t ARecord) const;
  int64_t ViewCount() const;
  size_t ViewRecord(int64_t APos) const;

  bool FTableCreated = false;
  size_t FWidth = 0;                 // fields per record
  std::vector<TQuarnValue> FValues;  // records one after the other, FWidth values each
  size_t FRecords = 0;
  int64_t FPos = -1;  // position in the view, -1 without a current record
  // Master link.
  std::vector<UString> FMasterFields, FDetailFields;
  std::vector<int32_t> FDetailIndexes;
  bool FFiltered = false;
  const std::vector<size_t>* FView = nullptr;  // records of the master's key (when filtered)
  std::unordered_map<std::string, std::vector<size_t>> FIndex;
  size_t FIndexedRecords = 0;
  std::vector<size_t> FNoRecords;
};

// The key of a value as the master link compares it.
std::string QuarnValueKey(const TQuarnValue& AValue);

}  // namespace quarn
