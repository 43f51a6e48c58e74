// The in-memory data set: navigation, the editing states, fields and their conversions, names,
// master links and the user data-set list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "base/date_time.h"
#include "base/format_settings.h"
#include "report/data/mem_data_set.h"
#include "report/data/user_data_sets.h"
#include "data_set_test_util.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// A customers table: Id, Name (40), Born (date), Balance (float), Vip (boolean), Photo (blob).
std::unique_ptr<TQuarnMemDataSet> Customers() {
  auto ds = std::make_unique<TQuarnMemDataSet>(u"Customers");
  ds->FieldDefs().Add(u"Id", ftInteger);
  ds->FieldDefs().Add(u"Name", ftString, 40);
  ds->FieldDefs().Add(u"Born", ftDate);
  ds->FieldDefs().Add(u"Balance", ftFloat);
  ds->FieldDefs().Add(u"Vip", ftBoolean);
  ds->FieldDefs().Add(u"Photo", ftBlob);
  ds->CreateDataSet();
  return ds;
}

std::vector<UString> Names(TQuarnDataSet& ds) {
  std::vector<UString> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(u"Name").AsString());
  return out;
}

using test::MessageOf;

TEST(MemDataSet, AnEmptySetIsAtItsEndAndItsFieldsReadNull) {
  auto ds = Customers();
  ds->First();
  EXPECT_TRUE(ds->Eof());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->RecNo(), 0);
  TQuarnField& name = ds->FieldByName(u"name");
  EXPECT_TRUE(name.IsNull());
  EXPECT_EQ(name.AsString(), u"");
  EXPECT_EQ(ds->FieldByName(u"ID").AsInteger(), 0);
  EXPECT_EQ(ds->FieldByName(u"Vip").AsBoolean(), false);
}

TEST(MemDataSet, NextOnTheLastRecordSetsEofAndKeepsThatRecord) {
  auto ds = Customers();
  ds->AppendRecord({TQuarnValue::Int(1), TQuarnValue::Text(u"Ada")});
  ds->AppendRecord({TQuarnValue::Int(2), TQuarnValue::Text(u"Grace")});
  EXPECT_EQ(Names(*ds), (std::vector<UString>{u"Ada", u"Grace"}));
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->FieldByName(u"Name").AsString(), u"Grace");
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->Next();
  EXPECT_EQ(ds->RecNo(), 2);
}

TEST(MemDataSet, ClosedSetsReadNullAndRefuseMoves) {
  auto ds = Customers();
  ds->AppendRecord({TQuarnValue::Int(7)});
  TQuarnField& id = ds->FieldByName(u"Id");
  ds->Close();
  EXPECT_TRUE(id.IsNull());
  EXPECT_EQ(MessageOf([&] { ds->Next(); }), "Customers: Cannot perform this operation on a closed dataset");
  ds->Open();
  EXPECT_EQ(id.AsInteger(), 7);  // the field object outlives the close
}

TEST(MemDataSet, FieldsAreFoundByNameIgnoringCase) {
  auto ds = Customers();
  EXPECT_EQ(ds->FindField(u"BALANCE"), ds->Fields(3));
  EXPECT_EQ(ds->FindField(u"Missing"), nullptr);
  EXPECT_EQ(MessageOf([&] { ds->FieldByName(u"Missing"); }), "Customers: Field 'Missing' not found");
  EXPECT_EQ(ds->FieldDefs().IndexOf(u"photo"), 5);
  EXPECT_EQ(ds->Fields(5)->DataType(), ftBlob);
}

// Each case: a sequence of editing steps and the names the set then holds.
TEST(MemDataSet, EditingStatesKeepOnlyTouchedRecords) {
  struct Case {
    const char* what;
    std::function<void(TQuarnMemDataSet&)> steps;
    std::vector<UString> names;
  };
  auto set = [](TQuarnMemDataSet& ds, const char16_t* n) { ds.FieldByName(u"Name").SetAsString(n); };
  const Case cases[] = {
      {"Edit on an empty set then Post adds no blank record",
       [](TQuarnMemDataSet& ds) {
         ds.Edit();
         EXPECT_EQ(ds.State(), dsInsert);
         ds.Post();
       },
       {}},
      {"Edit, Append and Post: the untouched record of Edit is dropped",
       [&](TQuarnMemDataSet& ds) {
         ds.Edit();
         ds.Append();
         set(ds, u"A");
         ds.Post();
         ds.Post();
       },
       {u"A"}},
      {"a touched pending record is posted by the next Append",
       [&](TQuarnMemDataSet& ds) {
         ds.Append();
         set(ds, u"A");
         ds.Append();
         set(ds, u"B");
         ds.Post();
       },
       {u"A", u"B"}},
      {"a touched pending record is posted by a move",
       [&](TQuarnMemDataSet& ds) {
         ds.Append();
         set(ds, u"A");
         ds.First();
       },
       {u"A"}},
      {"Cancel drops a touched record",
       [&](TQuarnMemDataSet& ds) {
         ds.Append();
         set(ds, u"A");
         ds.Cancel();
       },
       {}},
      {"Edit changes the current record in place",
       [&](TQuarnMemDataSet& ds) {
         ds.AppendRecord({TQuarnValue::Int(1), TQuarnValue::Text(u"A")});
         ds.AppendRecord({TQuarnValue::Int(2), TQuarnValue::Text(u"B")});
         ds.First();
         ds.Edit();
         EXPECT_EQ(ds.State(), dsEdit);
         set(ds, u"Z");
         ds.Post();
       },
       {u"Z", u"B"}},
      {"Cancel after Edit keeps the record as it was",
       [&](TQuarnMemDataSet& ds) {
         ds.AppendRecord({TQuarnValue::Int(1), TQuarnValue::Text(u"A")});
         ds.Edit();
         set(ds, u"Z");
         EXPECT_EQ(ds.FieldByName(u"Name").AsString(), u"Z");
         ds.Cancel();
       },
       {u"A"}},
      {"a record of nulls only is appended when asked for",
       [](TQuarnMemDataSet& ds) { ds.AppendRecord({}); },
       {u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ds = Customers();
    c.steps(*ds);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(Names(*ds), c.names);
  }
}

TEST(MemDataSet, AnAppendedRecordBecomesCurrent) {
  auto ds = Customers();
  ds->AppendRecord({TQuarnValue::Int(1)});
  ds->AppendRecord({TQuarnValue::Int(2)});
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->FieldByName(u"Id").AsInteger(), 2);
}

TEST(MemDataSet, WritesOutsideEditingRaise) {
  auto ds = Customers();
  EXPECT_EQ(MessageOf([&] { ds->FieldByName(u"Name").SetAsString(u"x"); }),
            "Customers: Dataset not in edit or insert mode");
}

TEST(MemDataSet, NamesMustBeComponentNames) {
  struct Case {
    const char16_t* name;
    bool valid;
  };
  const Case cases[] = {{u"Items", true},        {u"_x1", true},  {u"", true},        {u"1abc", false},
                        {u"Order Items", false}, {u"a-b", false}, {u"Straße", false}, {u"a.b", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.name));
    TQuarnMemDataSet ds(u"Before");
    if (c.valid) {
      ds.SetName(c.name);
      EXPECT_EQ(ds.Name(), c.name);
    } else {
      EXPECT_EQ(MessageOf([&] { ds.SetName(c.name); }), "'" + S(c.name) + "' is not a valid component name");
      EXPECT_EQ(ds.Name(), u"Before");
    }
  }
}

TEST(MemDataSet, DefinitionsMustNameEachFieldOnce) {
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"Amount", ftFloat);
  ds.FieldDefs().Add(u"AMOUNT", ftInteger);
  EXPECT_EQ(MessageOf([&] { ds.CreateDataSet(); }), "T: Duplicate field name 'AMOUNT'");
  EXPECT_FALSE(ds.Active());
  TQuarnMemDataSet blank(u"B");
  blank.FieldDefs().Add(u" ", ftString);
  EXPECT_EQ(MessageOf([&] { blank.CreateDataSet(); }), "B: Field name missing");
}

// A text written to a field of each type, and what the field then reads.
TEST(MemDataSet, TextIsConvertedToTheFieldsType) {
  struct Case {
    TFieldType type;
    int32_t size;
    const char16_t* written;
    const char16_t* asString;
    double asFloat;
  };
  const Case cases[] = {
      {ftString, 5, u"abcdefgh", u"abcde", NAN},  // cut to the field's size
      {ftString, 0, u"  keeps blanks ", u"  keeps blanks ", NAN},
      {ftInteger, 0, u" 42 ", u"42", 42},
      {ftLargeint, 0, u"9007199254740993", u"9007199254740993", 9007199254740992.0},
      {ftInteger, 0, u"2.5", u"2", 2},  // halves go to the even neighbour
      {ftInteger, 0, u"3.5", u"4", 4},
      {ftFloat, 0, u"1.25", u"1.25", 1.25},
      {ftFloat, 0, u"1e3", u"1000", 1000},
      {ftBoolean, 0, u"yes", u"True", 1},
      {ftBoolean, 0, u"F", u"False", 0},
      {ftDate, 0, u"2024-02-29", u"2/29/2024", 45351},
      {ftDateTime, 0, u"2024-02-29 06:00", u"2/29/2024 6:00:00 AM", 45351.25},
      {ftTime, 0, u"18:30", u"6:30:00 PM", 0.7708333333333334},
      {ftInteger, 0, u"", u"", 0},  // an empty text clears a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + S(c.written));
    TQuarnMemDataSet ds(u"T");
    ds.FieldDefs().Add(u"F", c.type, c.size);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"F").SetAsString(c.written);
    ds.Post();
    TQuarnField& f = ds.FieldByName(u"F");
    EXPECT_EQ(f.AsString(), c.asString);
    if (!std::isnan(c.asFloat)) {
      EXPECT_NEAR(f.AsFloat(), c.asFloat, 1e-9);
    }
  }
}

TEST(MemDataSet, TextsThatAreNotTheValueAskedForRaise) {
  struct Case {
    TFieldType type;
    const char16_t* written;
    const char* message;
  };
  const Case cases[] = {
      {ftInteger, u"12x", "'12x' is not a valid integer value"},
      {ftFloat, u"one", "'one' is not a valid floating point value"},
      {ftBoolean, u"maybe", "'maybe' is not a valid boolean value"},
      {ftDate, u"2023-02-29", "'2023-02-29' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TQuarnMemDataSet ds(u"T");
    ds.FieldDefs().Add(u"F", c.type);
    ds.CreateDataSet();
    ds.Append();
    EXPECT_EQ(MessageOf([&] { ds.FieldByName(u"F").SetAsString(c.written); }), c.message);
    ds.Cancel();
  }
  // A stored text read as a number raises the same way, and says where the text stands: the
  // data set, the column and the row.
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"F", ftString);
  ds.CreateDataSet();
  ds.AppendRecord({TQuarnValue::Text(u"1")});
  ds.AppendRecord({TQuarnValue::Text(u"n/a")});
  ds.First();
  ds.Next();
  EXPECT_EQ(MessageOf([&] { ds.FieldByName(u"F").AsInteger(); }),
            "T: column \"F\", row 2: 'n/a' is not a valid integer value");
  EXPECT_EQ(MessageOf([&] { ds.FieldByName(u"F").AsFloat(); }),
            "T: column \"F\", row 2: 'n/a' is not a valid floating point value");
  EXPECT_EQ(MessageOf([&] { ds.FieldByName(u"F").AsDateTime(); }),
            "T: column \"F\", row 2: 'n/a' is not a valid date and time");
}

TEST(MemDataSet, DatesAreDaySerials) {
  auto ds = Customers();
  ds->Append();
  ds->FieldByName(u"Born").SetAsDateTime(EncodeDate(1815, 12, 10));
  ds->Post();
  TQuarnField& born = ds->FieldByName(u"Born");
  EXPECT_EQ(born.AsDateTime(), EncodeDate(1815, 12, 10));
  EXPECT_EQ(born.AsString(), u"12/10/1815");
  EXPECT_EQ(born.Value().Kind(), qvkFloat);
}

TEST(MemDataSet, BlobsKeepTheirBytes) {
  auto ds = Customers();
  const std::string png("\x89PNG\r\n\x1a\n\0\0\xff", 11);
  ds->AppendRecord({TQuarnValue::Int(1), TQuarnValue::Text(u"A"), {}, {}, {}, TQuarnValue::Bytes(png)});
  TQuarnField& photo = ds->FieldByName(u"Photo");
  TMemoryStream out;
  photo.SaveToStream(out);
  EXPECT_EQ(out.DataString(), png);
  EXPECT_EQ(photo.BlobSize(), 11);
  TBytesStream in(std::string("new"));
  ds->Edit();
  photo.LoadFromStream(in);
  ds->Post();
  EXPECT_EQ(photo.AsBytes(), "new");
}

// Orders nested under customers by CustomerId = Id.
TEST(MemDataSet, ADetailFollowsItsMaster) {
  auto customers = Customers();
  customers->AppendRecord({TQuarnValue::Int(1), TQuarnValue::Text(u"Ada")});
  customers->AppendRecord({TQuarnValue::Int(2), TQuarnValue::Text(u"Grace")});
  customers->AppendRecord({TQuarnValue::Int(3), TQuarnValue::Text(u"Edsger")});
  customers->AppendRecord({{}, TQuarnValue::Text(u"Nobody")});
  TQuarnMemDataSet orders(u"Orders");
  orders.FieldDefs().Add(u"CustomerId", ftLargeint);
  orders.FieldDefs().Add(u"Name", ftString);
  orders.SetMasterLink(customers.get(), u"Id", u"CustomerId");
  orders.CreateDataSet();
  // Float 2.0 matches the integer 2; the text "1" matches nothing.
  orders.AppendRecord({TQuarnValue::Int(1), TQuarnValue::Text(u"o1")});
  orders.AppendRecord({TQuarnValue::Float(2.0), TQuarnValue::Text(u"o2")});
  orders.AppendRecord({TQuarnValue::Int(1), TQuarnValue::Text(u"o3")});
  ASSERT_EQ(customers->DetailCount(), 1);
  EXPECT_EQ(customers->Details(0), &orders);
  EXPECT_EQ(orders.Master(), customers.get());

  std::vector<std::vector<UString>> seen;
  for (customers->First(); !customers->Eof(); customers->Next()) seen.push_back(Names(orders));
  EXPECT_EQ(seen, (std::vector<std::vector<UString>>{{u"o1", u"o3"}, {u"o2"}, {}, {}}));

  // A master move makes the detail go to its first record when next read, without a First.
  customers->First();
  orders.Next();
  EXPECT_EQ(orders.FieldByName(u"Name").AsString(), u"o3");
  customers->Next();
  EXPECT_EQ(orders.FieldByName(u"Name").AsString(), u"o2");
  EXPECT_EQ(orders.RecordCount(), 1);

  // Append fills the link from the master's record.
  orders.Append();
  orders.FieldByName(u"Name").SetAsString(u"o4");
  orders.Post();
  EXPECT_EQ(orders.FieldByName(u"CustomerId").AsInteger(), 2);
  EXPECT_EQ(Names(orders), (std::vector<UString>{u"o2", u"o4"}));
}

TEST(MemDataSet, NestingMayNotMakeACycle) {
  TQuarnMemDataSet a(u"A"), b(u"B");
  a.AddDetail(&b);
  EXPECT_EQ(MessageOf([&] { b.AddDetail(&a); }), "B: Circular datalinks are not allowed");
  EXPECT_EQ(MessageOf([&] { a.AddDetail(&a); }), "A: Circular datalinks are not allowed");
}

TEST(UserDataSets, AddFindAndRefuseInvalidNames) {
  TQuarnReportVDataSets list(true);
  TQuarnMemDataSet* items = list.Add(u"Items");
  EXPECT_EQ(list.Find(u"ITEMS"), items);
  EXPECT_EQ(list.Find(u"Other"), nullptr);
  EXPECT_EQ(MessageOf([&] { list.Add(u"Bad Name"); }), "'Bad Name' is not a valid component name");
  EXPECT_EQ(list.Count(), 1);
  TQuarnReportVDataSets band(false);
  band.Add(items);
  EXPECT_EQ(band.Find(u"items"), items);
}

}  // namespace
}  // namespace quarn
