/*
 * Stores records row after row in one flat value list and finds a detail's records through an
 * index keyed by its link field values. InternalOpen resolves the link names to field indexes;
 * InternalFirst brings the index up to date and picks the list of records matching the master.
 * Navigation and reads then use positions in that view, which ViewRecord turns into record
 * numbers. The view points into the index, so after the index is cleared InternalFirst must run
 * before the view is used again.
 */
#include "report/data/mem_data_set.h"

#include <cmath>

#include "base/format.h"
#include "base/format_settings.h"

namespace quarn {

namespace {

bool IsIdentStart(UChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentChar(UChar c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }

bool IsValidIdent(UStringView s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (UChar c : s)
    if (!IsIdentChar(c)) return false;
  return true;
}

std::vector<UString> SplitNames(const UString& s) {
  std::vector<UString> out;
  UString cur;
  for (UChar c : s) {
    if (c == u';') {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // An empty string gives no names, while "A;" gives "A" and a blank one, so positions still line
  // up between the two lists.
  if (!Trim(cur).empty() || !out.empty()) out.push_back(Trim(cur));
  return out;
}

}  // namespace

// Master and detail match when their keys are equal: 3 and 3.0 both give "I3" and true matches 1,
// but the text "1" gives "T1" and does not match the integer. Null gives an empty key.
std::string QuarnValueKey(const TQuarnValue& AValue) {
  switch (AValue.Kind()) {
    case qvkNull:
      return {};
    case qvkInteger:
      return "I" + std::to_string(AValue.AsInt());
    case qvkFloat: {
      double d = AValue.AsFloat();
      // The bound lies below 2^63 (about 9.22e18), so the cast cannot overflow.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
        return "I" + std::to_string(static_cast<int64_t>(d));
      return "F" + DoubleToText(d);
    }
    case qvkBoolean:
      return AValue.AsBool() ? "I1" : "I0";
    case qvkText:
      return "T" + Utf16ToUtf8(AValue.AsText());
    case qvkUtf8:
      return "T" + AValue.AsBytes();
    case qvkBytes:
      return "B" + AValue.AsBytes();
  }
  return {};
}

void TQuarnMemDataSet::SetName(const UString& AName) {
  if (!AName.empty() && !IsValidIdent(AName))
    throw EDatabaseError(Format(u"'%s' is not a valid component name", AName));
  TQuarnDataSet::SetName(AName);
}

void TQuarnMemDataSet::CreateTable() {
  const TQuarnFieldDefs& defs = FieldDefs();
  for (int32_t i = 0; i < defs.Count(); ++i) {
    const TQuarnFieldDef& d = defs.Items(i);
    if (Trim(d.Name).empty()) DatabaseError(u"Field name missing");
    for (int32_t j = 0; j < i; ++j)
      if (SameText(defs.Items(j).Name, d.Name)) DatabaseError(u"Duplicate field name '" + d.Name + u"'");
  }
  // Field i of record r sits at r * FWidth + i: with 4 fields, field 1 of record 2 is value 9.
  // Values laid out for another width would be misread, so they are dropped.
  FWidth = static_cast<size_t>(defs.Count());
  FValues.clear();
  FRecords = 0;
  FIndex.clear();
  FIndexedRecords = 0;
  FPos = -1;
  FTableCreated = true;
}

void TQuarnMemDataSet::CreateDataSet() {
  // Open does nothing on an open data set, so it has to be closed first.
  Close();
  CreateTable();
  Open();
}

void TQuarnMemDataSet::EmptyDataSet() {
  CheckActive();
  // Drops a pending record, which First would otherwise post into the emptied table.
  Cancel();
  FValues.clear();
  FRecords = 0;
  FIndex.clear();
  FIndexedRecords = 0;
  First();
}

void TQuarnMemDataSet::AppendRecord(std::initializer_list<TQuarnValue> AValues) {
  AppendRecord(std::vector<TQuarnValue>(AValues));
}

void TQuarnMemDataSet::AppendRecord(const std::vector<TQuarnValue>& AValues) {
  Append();
  // Surplus values are ignored; fields without one keep what Append gave them, such as link values
  // copied from the master.
  int32_t n = std::min(FieldCount(), static_cast<int32_t>(AValues.size()));
  for (int32_t i = 0; i < n; ++i) Fields(i)->SetValue(AValues[static_cast<size_t>(i)]);
  // A record of nulls only is still a record the host asked for.
  MarkModified();
  Post();
}

void TQuarnMemDataSet::SetMasterLink(TQuarnDataSet* AMaster, const UString& AMasterFields,
                                     const UString& ADetailFields) {
  std::vector<UString> m = SplitNames(AMasterFields), d = SplitNames(ADetailFields);
  if (m.size() != d.size()) DatabaseError(u"Field index out of range");
  FMasterFields = std::move(m);
  FDetailFields = std::move(d);
  FFiltered = !FMasterFields.empty();
  // InternalOpen fills these from the names, so a new link needs an open after it.
  FDetailIndexes.clear();
  FIndex.clear();
  FIndexedRecords = 0;
  if (AMaster) AMaster->AddDetail(this);
}

void TQuarnMemDataSet::InternalOpen() {
  // A table created earlier keeps its records through a close and reopen.
  if (!FTableCreated) CreateTable();
  FDetailIndexes.clear();
  for (const UString& name : FDetailFields) {
    int32_t i = FieldDefs().IndexOf(name);
    if (i < 0) DatabaseError(u"Field '" + name + u"' not found");
    FDetailIndexes.push_back(i);
  }
  FIndex.clear();
  FIndexedRecords = 0;
}

void TQuarnMemDataSet::InternalClose() {
  FPos = -1;
  FView = nullptr;
}

std::string TQuarnMemDataSet::RecordKey(size_t ARecord) const {
  std::string key;
  for (int32_t i : FDetailIndexes) {
    const TQuarnValue& v = FValues[ARecord * FWidth + static_cast<size_t>(i)];
    if (v.IsNull()) return {};
    key += QuarnValueKey(v);
    // The separator keeps multi-field keys apart: without it "aTb","c" and "a","bTc" would both
    // give "TaTbTc".
    key += '\x1f';
  }
  return key;
}

// Has to build the key as RecordKey does, in the same field order, or lookups miss. Without an
// active master, or with a null link field, the key is empty and the view has no records.
std::string TQuarnMemDataSet::MasterKey() {
  TQuarnDataSet* master = Master();
  if (!master || !master->Active()) return {};
  std::string key;
  for (const UString& name : FMasterFields) {
    TQuarnField* f = master->FindField(name);
    if (!f) DatabaseError(u"Field '" + name + u"' not found");
    const TQuarnValue& v = f->Value();
    if (v.IsNull()) return {};
    key += QuarnValueKey(v);
    key += '\x1f';
  }
  return key;
}

int64_t TQuarnMemDataSet::ViewCount() const {
  if (!FFiltered) return static_cast<int64_t>(FRecords);
  return FView ? static_cast<int64_t>(FView->size()) : 0;
}

size_t TQuarnMemDataSet::ViewRecord(int64_t APos) const {
  return FFiltered ? (*FView)[static_cast<size_t>(APos)] : static_cast<size_t>(APos);
}

bool TQuarnMemDataSet::InternalFirst() {
  if (FFiltered) {
    // Indexes only the records added since the last call, so each list stays in storage order.
    // Records with a null link field are left out.
    for (; FIndexedRecords < FRecords; ++FIndexedRecords) {
      std::string k = RecordKey(FIndexedRecords);
      if (!k.empty()) FIndex[k].push_back(FIndexedRecords);
    }
    std::string key = MasterKey();
    auto it = key.empty() ? FIndex.end() : FIndex.find(key);
    FView = it == FIndex.end() ? &FNoRecords : &it->second;
  }
  FPos = ViewCount() > 0 ? 0 : -1;
  return FPos >= 0;
}

bool TQuarnMemDataSet::InternalNext() {
  if (FPos < 0 || FPos + 1 >= ViewCount()) return false;
  ++FPos;
  return true;
}

const TQuarnValue* TQuarnMemDataSet::InternalValue(int32_t AIndex) {
  if (FPos < 0 || FPos >= ViewCount() || AIndex < 0 || static_cast<size_t>(AIndex) >= FWidth) return nullptr;
  return &FValues[ViewRecord(FPos) * FWidth + static_cast<size_t>(AIndex)];
}

int64_t TQuarnMemDataSet::InternalRecordCount() { return ViewCount(); }

void TQuarnMemDataSet::InternalInitRecord(std::vector<TQuarnValue>& ABuffer) {
  if (!FFiltered || !Master() || !Master()->Active()) return;
  for (size_t i = 0; i < FMasterFields.size() && i < FDetailIndexes.size(); ++i) {
    TQuarnField* f = Master()->FindField(FMasterFields[i]);
    // Gives the new record the master's link values, so it shows up under the current master
    // record unless they are changed.
    if (f) ABuffer[static_cast<size_t>(FDetailIndexes[i])] = f->Value();
  }
}

int64_t TQuarnMemDataSet::InternalPost(std::vector<TQuarnValue>& ABuffer, bool AInsert) {
  if (AInsert) {
    size_t rec = FRecords;
    for (size_t i = 0; i < FWidth; ++i)
      FValues.push_back(i < ABuffer.size() ? std::move(ABuffer[i]) : TQuarnValue());
    ++FRecords;
    if (!FFiltered) {
      FPos = static_cast<int64_t>(rec);
      return FPos + 1;
    }
    // Index the new record; it is shown when it belongs to the master's current record.
    InternalFirst();
    // The new record has the highest number, so searching from the end finds it at once if it is
    // in the view.
    for (int64_t p = ViewCount() - 1; p >= 0; --p)
      if (ViewRecord(p) == rec) {
        FPos = p;
        return p + 1;
      }
    // The record belongs to another master record; the last visible one becomes current, or none
    // (0 is returned).
    FPos = ViewCount() > 0 ? ViewCount() - 1 : -1;
    return FPos + 1;
  }
  // Taken before the index is cleared, because the view it reads points into that index.
  size_t rec = ViewRecord(FPos);
  for (size_t i = 0; i < FWidth && i < ABuffer.size(); ++i) FValues[rec * FWidth + i] = std::move(ABuffer[i]);
  if (FFiltered) {
    // The edit may have changed a link field, and InternalFirst does not revisit indexed records,
    // so the index is rebuilt in full.
    FIndex.clear();
    FIndexedRecords = 0;
    InternalFirst();
    for (int64_t p = 0; p < ViewCount(); ++p)
      if (ViewRecord(p) == rec) {
        FPos = p;
        return p + 1;
      }
    // The edited record left the view, so its first record becomes current.
    FPos = ViewCount() > 0 ? 0 : -1;
  }
  return FPos + 1;
}

}  // namespace quarn
