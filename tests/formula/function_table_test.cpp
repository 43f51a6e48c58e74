/*
 * Pins the worksheet function table behind G_XLSExcelFuncNames and the helpers that measure and
 * print formula byte code. The table is read both ways, from name to id and from id to record, and
 * the id doubles as the index, so gaps in the numbering are slots without a record. A record leads
 * on to its argument limits and, where it has one, to a row of argument classes. The byte-code
 * tests feed raw tokens to a size table indexed by the first byte, then to the functions that
 * handle tokens of variable length.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/exception.h"
#include "formula/formula_types.h"

namespace quarn {
namespace {

const TXLSExcelFuncNames& T() { return G_XLSExcelFuncNames(); }

// 0 is itself a valid id (COUNT), so a miss is reported as -1; callers must not test the result
// for zero.
TEST(FunctionTable, LookupIgnoresCase) {
  EXPECT_EQ(T().FindId(u"sum"), 4);
  EXPECT_EQ(T().FindId(u"Sum"), 4);
  EXPECT_EQ(T().FindId(u"SUM"), 4);
  EXPECT_EQ(T().FindId(u"percentile.inc"), 824);
  EXPECT_EQ(T().FindId(u"NOSUCHFUNC"), -1);
  EXPECT_EQ(T().FindId(u""), -1);
}

// Id 53 lies inside the table but has no record. Lookups by id answer with an empty name or null,
// while the argument queries throw, having no count they could return.
TEST(FunctionTable, UnusedIdsHaveNoRecord) {
  EXPECT_EQ(T().FindName(53), u"");
  EXPECT_EQ(T().GetItems(53), nullptr);
  EXPECT_EQ(T().GetItems(-1), nullptr);
  EXPECT_EQ(T().GetItems(100000), nullptr);
  try {
    T().FixedArgs(53);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown function id \"53\"");
  }
  // 874 equals Count(), so it is the first id past the end.
  int32_t mn, mx;
  EXPECT_THROW(T().ArgCount(874, mn, mx), Exception);
  EXPECT_THROW(T().ArgCount(-5), Exception);
}

TEST(FunctionTable, ArgumentCounts) {
  EXPECT_TRUE(T().FixedArgs(15));   // SIN
  EXPECT_TRUE(T().FixedArgs(10));   // NA, 0..0
  EXPECT_TRUE(T().FixedArgs(824));  // PERCENTILE.INC
  EXPECT_FALSE(T().FixedArgs(1));   // IF
  EXPECT_FALSE(T().FixedArgs(0));   // COUNT
  int32_t mn = 0, mx = 0;
  // IF takes 2 to 3 arguments: the result is false, yet both limits are still filled in.
  EXPECT_FALSE(T().ArgCount(1, mn, mx));
  EXPECT_EQ(mn, 2);
  EXPECT_EQ(mx, 3);
  // The short form returns the lower limit.
  EXPECT_EQ(T().ArgCount(222), 5);  // VDB 5-7
  // The odd ranges of the table are kept as they are.
  for (const char16_t* name : {u"PPMT", u"DB", u"DAYS360"}) {
    const TXc12FuncData* f = T().GetItems(T().FindId(name));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Min, 1) << S(name);
    EXPECT_EQ(f->Max, XLS_FUNC_OPEN_ENDED) << S(name);
  }
}

TEST(FunctionTable, SizeAndEdate) {
  // Count() is the highest id plus one and includes the empty slots; FunctionCount() leaves them
  // out, so 874 - 328 = 546 ids are unused.
  EXPECT_EQ(T().Count(), 874);
  EXPECT_EQ(T().FunctionCount(), 328);
  EXPECT_EQ(T().FindId(u"EDATE"), 873);
  EXPECT_EQ(T().FindId(u"XNPV"), 872);
  int32_t mn, mx;
  EXPECT_TRUE(T().ArgCount(873, mn, mx));
  EXPECT_EQ(mn, 2);
}

TEST(FunctionTable, EveryEntryRoundTripsByNameAndId) {
  int32_t functions = 0;
  std::set<std::u16string> names;
  for (int32_t id = 0; id < T().Count(); ++id) {
    const TXc12FuncData* f = T().GetItems(id);
    if (!f) {
      EXPECT_EQ(T().FindName(id), u"");
      continue;
    }
    ++functions;
    EXPECT_EQ(f->Id, id);
    // insert().second is false for a name already seen, which would make the lookup from name to
    // id ambiguous.
    EXPECT_TRUE(names.insert(std::u16string(f->Name)).second) << S(f->Name);
    EXPECT_EQ(T().FindName(id), f->Name);
    EXPECT_EQ(T().FindId(f->Name), id);
    EXPECT_EQ(T().FindId(LowerCase(f->Name)), id);
    EXPECT_LE(f->Min, f->Max);
    EXPECT_EQ(UpperCase(f->Name), f->Name);
  }
  EXPECT_EQ(functions, 328);
}

TEST(FunctionTable, ArgumentClassRows) {
  int32_t rows = 0, area = 0;
  for (int32_t id = 0; id < T().Count(); ++id) {
    const TXc12FuncData* f = T().GetItems(id);
    // Args may be null on a valid record: 328 functions share 261 rows, so code that reads Args
    // has to check it first.
    if (!f || !f->Args) continue;
    ++rows;
    EXPECT_EQ(f->Args->FuncId, id);
    if (f->Args->Result == xefatArea) ++area;
    // A row for an open-ended function gives 255 as its argument count.
    if (f->Max == XLS_FUNC_OPEN_ENDED) {
      EXPECT_EQ(f->Args->ArgCount, 255) << S(f->Name);
    }
  }
  EXPECT_EQ(rows, 261);
  EXPECT_EQ(area, 16);
  EXPECT_EQ(T().GetItems(0)->Args->Result, xefatValue);
  EXPECT_EQ(T().GetItems(1)->Args->Args[1], xefatRef);
  EXPECT_EQ(T().GetItems(2)->Args->Args[0], xefatArea);
  EXPECT_EQ(T().GetItems(8)->Args->Args[0], xefatRef);
  EXPECT_EQ(T().GetItems(28)->Args->Result, xefatArea);
  EXPECT_EQ(T().GetItems(29)->Args->Args[1], xefatValue);
  for (const char16_t* none :
       {u"HYPERLINK", u"QUOTIENT", u"EOMONTH", u"YEARFRAC", u"XIRR", u"XNPV", u"T.DIST"})
    EXPECT_EQ(T().GetItems(T().FindId(none))->Args, nullptr) << S(none);
  for (const char16_t* with : {u"ERFC", u"AVERAGEIF", u"AVERAGEIFS", u"COUNTIFS", u"IFERROR", u"SUMIFS"})
    EXPECT_NE(T().GetItems(T().FindId(with))->Args, nullptr) << S(with);
  EXPECT_EQ(T().GetItems(164)->Type_, xeftArray);  // MINVERSE
  EXPECT_EQ(T().GetItems(165)->Type_, xeftNormal);
}

TEST(ByteCode, FixedTokenSizes) {
  // -1 marks a byte without a fixed size. That covers unknown tokens as well as 0x8A and 0xF2,
  // whose length must be worked out from their data.
  const auto& t = G_XLSPtgsSize();
  const std::pair<int, int> cases[] = {{0x00, -1}, {0x03, 1},  {0x0F, 2},  {0x16, 1}, {0x17, -1}, {0x18, 2},
                                       {0x1E, 3},  {0x1F, 9},  {0x20, 8},  {0x41, 3}, {0x7D, 11}, {0x80, 7},
                                       {0x86, 13}, {0x87, -1}, {0x8A, -1}, {0xA0, 2}, {0xA9, 17}, {0xBC, 19},
                                       {0xF0, 1},  {0xF2, -1}, {0xF3, -1}, {0xFE, 1}, {0xFF, 1}};
  for (auto [id, size] : cases) EXPECT_EQ(t[id], size) << std::hex << id;
}

TEST(ByteCode, TokenSizesOfVariableTokens) {
  // One id byte, a two-byte length of 2 with the low byte first, and two characters of two bytes:
  // 1 + 2 + 4 = 7.
  const uint8_t str[] = {0x8A, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00};
  EXPECT_EQ(XLSPtgsTokenSize(str, 7), 7);
  EXPECT_EQ(XLSPtgsTokenSize(str, 6), -1);  // truncated
  const uint8_t user[] = {0xF2, 0x01, 0x01, 0x00, 0x41, 0x00};
  EXPECT_EQ(XLSPtgsTokenSize(user, 6), 6);
  const uint8_t bad[] = {0x00};
  EXPECT_EQ(XLSPtgsTokenSize(bad, 1), -1);
  EXPECT_EQ(XLSPtgsToText(str, 7), "8A:\"ab\"");
  // A token cut short cannot be measured, so the text form shows a question mark in its place.
  EXPECT_EQ(XLSPtgsToText(str, 5), "?");
}

TEST(ByteCode, ErrorNames) {
  EXPECT_EQ(Xc12CellErrorNames[errNA], u"#N/A");
  EXPECT_EQ(Xc12CellErrorNames[errUnknown], u"_ERROR_ERROR_");
  EXPECT_EQ(Xc12CellErrorNames[errGettingData], u"#GETTING_DATA");
}

}  // namespace
}  // namespace quarn
