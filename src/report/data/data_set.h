// Data sets: what the report engine reads records from.
//
// The report sees only TQuarnDataSet: a name, open/first/next/eof, the editing states, fields found
// by name ignoring case, field definitions and an ordered list of nested detail data sets. Its kinds
// are the in-memory data set (mem_data_set.h, also the user data sets a template declares) and the
// SQLite data set (sqlite_data_set.h) that a catalog (sqlite_catalog.h) builds from a database file.
//
// Values: a field's value is a TQuarnValue (null, integer, float, boolean, text, bytes). Dates,
// times and date-times are day serials (days since 1899-12-30, the fraction the time of day) held
// as floats. With no current record (an empty or closed data set) every field reads null.
//
// Errors are EDatabaseError with the data set's name in front: "Orders: Field 'Amount' not found".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/no_copy.h"
#include "base/streams.h"
#include "base/ustring.h"

namespace quarn {

QUARN_EXCEPTION_KIND(EDatabaseError, Exception)  // "<data set name>: <reason>"

// Field types, named as the report engine names them.
enum TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftFmtMemo,
  ftLargeint,
  ftVariant,
  ftTimeStamp,
  ftFMTBcd,
  ftLongWord,
  ftShortint,
  ftByte,
  ftExtended,
  ftTimeStampOffset,
  ftSingle,
};

// The types the report reads as numbers (integers, floats, currency, dates and times, variants).
bool IsNumericFieldType(TFieldType AType);
// ftString, ftMemo, ftFmtMemo.
bool IsTextFieldType(TFieldType AType);
// ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset.
bool IsDateFieldType(TFieldType AType);
// ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint, ftLongWord, ftShortint, ftByte.
bool IsIntegerFieldType(TFieldType AType);
// ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftExtended, ftSingle.
bool IsFloatFieldType(TFieldType AType);
// The enumerator's name: "ftString", "ftLargeint" ...
const char* FieldTypeName(TFieldType AType);

// --- values ------------------------------------------------------------------------------------

enum TQuarnValueKind : uint8_t { qvkNull, qvkInteger, qvkFloat, qvkBoolean, qvkText, qvkUtf8, qvkBytes };

// One value: null, a 64-bit integer, a double, a boolean, UTF-16 text, UTF-8 text (as a database
// hands it over, decoded when read) or bytes. Setting a value of the kind already held reuses its
// buffer, so a row buffer filled again and again does not allocate.
class TQuarnValue {
 public:
  TQuarnValue() = default;
  static TQuarnValue Null() { return {}; }
  static TQuarnValue Int(int64_t v);
  static TQuarnValue Float(double v);
  static TQuarnValue Bool(bool v);
  static TQuarnValue Text(UString v);
  static TQuarnValue Utf8(std::string_view v);
  static TQuarnValue Bytes(std::string_view v);

  TQuarnValueKind Kind() const { return static_cast<TQuarnValueKind>(FData.index()); }
  bool IsNull() const { return FData.index() == qvkNull; }
  int64_t AsInt() const { return std::get<qvkInteger>(FData); }
  double AsFloat() const { return std::get<qvkFloat>(FData); }
  bool AsBool() const { return std::get<qvkBoolean>(FData); }
  const UString& AsText() const { return std::get<qvkText>(FData); }
  // The bytes of a qvkUtf8 or qvkBytes value.
  const std::string& AsBytes() const {
    return FData.index() == qvkUtf8 ? std::get<qvkUtf8>(FData) : std::get<qvkBytes>(FData);
  }

  void SetNull() { FData.emplace<qvkNull>(); }
  void SetInt(int64_t v) { FData.emplace<qvkInteger>(v); }
  void SetFloat(double v) { FData.emplace<qvkFloat>(v); }
  void SetBool(bool v) { FData.emplace<qvkBoolean>(v); }
  void SetText(UStringView v);
  void SetUtf8(std::string_view v);
  void SetBytes(std::string_view v);

  bool operator==(const TQuarnValue& o) const { return FData == o.FData; }

 private:
  std::variant<std::monostate, int64_t, double, bool, UString, std::string, std::string> FData;
};

// Reads the date and time texts SQLite writes: "YYYY-MM-DD", optionally followed by a blank or 'T'
// and "HH:MM[:SS[.fff]]" and a zone ("Z", "+HH:MM", "-HH:MM"; the time is then taken to UTC), or
// a time "HH:MM[:SS[.fff]]" alone (on day 0). False for anything else, the value unchanged.
bool TryIsoTextToDateTime(std::string_view AText, TDateTime& AValue);
// A Julian day number (SQLite's REAL dates) as a day serial, and back.
TDateTime JulianDayToDateTime(double AJulianDay);
double DateTimeToJulianDay(TDateTime AValue);

// --- field definitions -------------------------------------------------------------------------

struct TQuarnFieldDef {
  UString Name;
  TFieldType DataType = ftString;
  // Characters of a string field (0: no limit); 0 for other types.
  int32_t Size = 0;
};

// The field definitions of a data set, in order; names are found ignoring case.
class TQuarnFieldDefs {
 public:
  // Appends a definition and returns it.
  TQuarnFieldDef& Add(const UString& AName, TFieldType AType, int32_t ASize = 0);
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raises EListError for an index outside the list.
  const TQuarnFieldDef& Items(int32_t AIndex) const;
  // Index of the definition of that name (ignoring case); -1 when none.
  int32_t IndexOf(UStringView AName) const;
  const TQuarnFieldDef* Find(UStringView AName) const;
  void Clear() { FItems.clear(); }
  bool operator==(const TQuarnFieldDefs& o) const;

 private:
  std::vector<TQuarnFieldDef> FItems;
};

class TQuarnDataSet;

// --- fields ------------------------------------------------------------------------------------

// A field of a data set: reads and writes its value in the data set's current record. Owned by
// its data set; the pointer stays valid while the data set lives and its definitions stay the same.
//
// Reads never fail on null: AsString "", numbers 0, AsBoolean false, AsDateTime 0, AsBytes "".
// Reads convert between kinds; a text that is not the number, boolean or date asked for raises
// EConvertError ("'abc' is not a valid integer value", "... floating point value", "... boolean
// value", "... date and time"). Writes need the data set in edit or insert state and convert the
// value to the field's type (a text written to an integer field is read as an integer).
class TQuarnField {
 public:
  TQuarnField(TQuarnDataSet* ADataSet, int32_t AIndex, const TQuarnFieldDef& ADef);

  TQuarnDataSet* DataSet() const { return FDataSet; }
  const UString& FieldName() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  int32_t Size() const { return FSize; }
  // Position in the data set's field list, from 0.
  int32_t Index() const { return FIndex; }
  bool IsBlob() const { return FDataType == ftBlob || FDataType == ftMemo || FDataType == ftFmtMemo; }

  // The value in the current record (a null value without one).
  const TQuarnValue& Value() const;
  bool IsNull() const { return Value().IsNull(); }

  // Text: numbers in the general form with the locale's decimal separator, booleans "True" or
  // "False", dates by the locale's short date (ftDate), long time (ftTime) or both, bytes decoded
  // as UTF-8. A date field holding a text that is no date shows the text.
  UString AsString() const;
  // Integers: floats taken to the nearest integer (halves to even); AsInteger clamps to 32 bits.
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  // The day serial; texts are read as ISO 8601 (also with a blank for the 'T', SQLite's form)
  // or else in the locale's form.
  TDateTime AsDateTime() const;
  // Bytes of a blob; other values as UTF-8 of their text.
  std::string AsBytes() const;
  int64_t BlobSize() const { return static_cast<int64_t>(AsBytes().size()); }
  // Writes AsBytes to the stream at its position (a picture in a blob field).
  void SaveToStream(TStream& AStream) const;

  void SetAsString(const UString& AValue);
  void SetAsInteger(int32_t AValue) { SetAsLargeInt(AValue); }
  void SetAsLargeInt(int64_t AValue);
  void SetAsFloat(double AValue);
  void SetAsBoolean(bool AValue);
  void SetAsDateTime(TDateTime AValue);
  void SetAsBytes(std::string_view AValue);
  // Sets a value of any kind through the setter of its kind (null clears).
  void SetValue(const TQuarnValue& AValue);
  // Reads the stream from its position to its end into the field.
  void LoadFromStream(TStream& AStream);
  void Clear();

 private:
  TQuarnValue& Writable() const;

  TQuarnDataSet* FDataSet;
  int32_t FIndex;
  UString FName;
  TFieldType FDataType;
  int32_t FSize;
};

// --- data sets ---------------------------------------------------------------------------------

enum TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// The base of every data set.
//
// Navigation: First goes to the first record, Next to the following one; Next on the last record
// sets Eof and keeps the last record current. After First on an empty data set Eof is true and
// there is no current record.
//
// Editing (data sets that CanModify): Edit on a data set without a current record starts a new
// record as Append does. Append and Edit keep a record buffer; Post stores it, Cancel drops it.
// An untouched new record (no field written since Append) is dropped when the data set leaves the
// insert state, by Post, Cancel, a move or another Append, so Edit followed by Post adds no blank
// record. Moving or appending while a touched record is pending posts it first.
//
// Master and details: AddDetail nests a data set under this one (not owned, kept in order). When a
// master moves to another record its details (and theirs) become stale; a stale detail goes to its
// first record for the master's new record the next time it is used (a move, Eof, a field read).
class TQuarnDataSet {
 public:
  TQuarnDataSet();
  virtual ~TQuarnDataSet();
  QUARN_NO_COPY(TQuarnDataSet);

  const UString& Name() const { return FName; }
  virtual void SetName(const UString& AName) { FName = AName; }

  bool Active() const { return FState != dsInactive; }
  void SetActive(bool AValue);
  // Opens the data set and goes to its first record; nothing when it is open already.
  void Open();
  // Cancels a pending edit and closes; the fields stay (reading null) until the set is opened again.
  void Close();
  TDataSetState State() const { return FState; }

  void First();
  void Next();
  bool Eof();
  bool Bof();
  // True when the open data set has no record (for a detail: none for its master's record).
  bool IsEmpty();
  // The current record's number from 1; 0 without a current record.
  int64_t RecNo();
  // Records of the data set (of a detail: for its master's record); -1 when the data set cannot
  // tell without reading them all (a query).
  int64_t RecordCount();

  virtual bool CanModify() const { return false; }
  void Edit();
  void Append();
  void Post();
  void Cancel();
  // A field was written since Edit or Append.
  bool Modified() const { return FModified; }

  // Definitions: set by the host before the table is created (in-memory data sets) or read from
  // the query when it is opened (SQLite data sets).
  TQuarnFieldDefs& FieldDefs() { return FFieldDefs; }
  const TQuarnFieldDefs& FieldDefs() const { return FFieldDefs; }
  int32_t FieldCount() const { return static_cast<int32_t>(FFields.size()); }
  // Raises EListError for an index outside the list.
  TQuarnField* Fields(int32_t AIndex) const;
  // The field of that name ignoring case, or nullptr.
  TQuarnField* FindField(UStringView AName) const;
  // Raises "<name>: Field '<field>' not found".
  TQuarnField& FieldByName(UStringView AName) const;

  TQuarnDataSet* Master() const { return FMaster; }
  int32_t DetailCount() const { return static_cast<int32_t>(FDetails.size()); }
  TQuarnDataSet* Details(int32_t AIndex) const;
  // Appends ADetail to the details (not owned) and makes this its master. A data set already
  // nested elsewhere leaves its former master; one that would become its own ancestor raises.
  void AddDetail(TQuarnDataSet* ADetail);
  void RemoveDetail(TQuarnDataSet* ADetail);
  // A detail is linked to its master by default: its records are those of the master's current
  // record. A detail that CanUnlink can also be read on its own, all its records whatever the
  // master's position (a report band over a child table with no band over its parent table).
  // Changing the link takes effect at the next First.
  virtual bool CanUnlink() const { return false; }
  // Whether the records depend on the master's current record (a statement reading @NAME from
  // it); false for a data set that merely sits in a master's detail list.
  virtual bool FollowsMaster() const { return false; }
  bool Linked() const { return FLinked; }
  void SetLinked(bool AValue);

  // The value of field AIndex in the current record (the edit buffer while editing); a null value
  // without a current record. Used by TQuarnField.
  const TQuarnValue& FieldValue(int32_t AIndex);
  // The writable value of field AIndex in the edit buffer (marks the record modified); raises
  // "<name>: Dataset not in edit or insert mode" unless the data set is in edit or insert state.
  TQuarnValue& EditValue(int32_t AIndex);

  // Raises EDatabaseError "<name>: <reason>".
  [[noreturn]] void DatabaseError(UStringView AReason) const;

 protected:
  // Prepares the data (an in-memory table, a statement); fills FieldDefs when the data set reads
  // them from its source. The base then makes the fields and goes to the first record.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Goes to the first record; false when there is none.
  virtual bool InternalFirst() = 0;
  // Goes to the next record; false at the end (the current record stays).
  virtual bool InternalNext() = 0;
  // The value of a field in the stored current record; nullptr without a current record.
  virtual const TQuarnValue* InternalValue(int32_t AIndex) = 0;
  virtual int64_t InternalRecordCount() { return -1; }
  // Fills a new record's buffer (all null at first) before Append hands it out.
  virtual void InternalInitRecord(std::vector<TQuarnValue>& /*ABuffer*/) {}
  // Stores the edit buffer: a new record (AInsert) is added and becomes the current record, an
  // edited one replaces the current record. Returns the current record's number from 1. The
  // default raises "Cannot modify a read-only dataset".
  virtual int64_t InternalPost(std::vector<TQuarnValue>& ABuffer, bool AInsert);
  // The master moved; called before the detail goes to its first record again.
  virtual void MasterChanged() {}

  // Makes the fields from FieldDefs, keeping the existing ones when the definitions are unchanged.
  void CreateFields();
  // Marks the details (and theirs) stale: the current record changed.
  void NotifyDetails();
  void CheckActive() const;
  void CheckBrowseMode();
  // Counts the pending record as written, so Post stores it even when no field was set.
  void MarkModified() { FModified = true; }
  // Brings a stale detail to its first record for the master's current record.
  void CheckCurrent();

 private:
  void AfterMove(bool AHasRecord);
  bool IsAncestorOf(const TQuarnDataSet* AOther) const;

  UString FName;
  TDataSetState FState = dsInactive;
  bool FHasRecord = false;
  bool FEof = true;
  bool FBof = true;
  bool FModified = false;
  bool FStale = false;
  bool FLinked = true;
  int64_t FRecNo = 0;
  std::vector<TQuarnValue> FBuffer;  // the record being edited or inserted
  TQuarnFieldDefs FFieldDefs;
  TQuarnFieldDefs FFieldsMadeFrom;
  std::vector<std::unique_ptr<TQuarnField>> FFields;
  std::unordered_map<UString, int32_t> FFieldIndex;  // lower-case name -> first field of that name
  TQuarnDataSet* FMaster = nullptr;
  std::vector<TQuarnDataSet*> FDetails;
};

}  // namespace quarn
