/*
 * Checks that the typed lists split delimited text into items, format them back and write them as
 * XML. Bulk parsing drops a token the item type cannot read and carries on. A single Add of bad
 * text differs by type: it may throw, store zero or return -1.
 */
#include "xml/kiv_lists.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/format_settings.h"
#include "xml/xml_writer.h"

using namespace quarn;

TEST(KivLists, DelimitedTextParsesAndReportsBadTokens) {
  TIntegerKivList l;
  int errors = 0;
  l.SetOnError([&](TBaseKivList* sender) {
    EXPECT_EQ(sender, &l);
    ++errors;
  });
  l.SetDelimitedText(u"1 2 x 4");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(S(l.DelimitedText()), "1 2 4");
  l.SetDelimitedText(u"1  2");  // an empty token fails the test
  EXPECT_EQ(errors, 2);
  // The delimiter governs splitting only; DelimitedText still joins with a space, so "1,2" comes
  // back as "1 2".
  l.SetDelimiter(u',');
  l.SetDelimitedText(u"1,2");
  EXPECT_EQ(S(l.DelimitedText()), "1 2");
  EXPECT_EQ(l.Items(1), 2);
  EXPECT_THROW(l.Add(u"x"), EConvertError);
  EXPECT_THROW(l.Items(9), EListError);
  l.SetAsString(0, u"-5");
  EXPECT_EQ(S(l.GetAsString(0)), "-5");
}

TEST(KivLists, TypedMembers) {
  FormatSettings saved = DefaultFormatSettings();
  // Float items must use a decimal point whatever the default settings say; the saved settings are
  // restored below for later tests.
  SetDefaultFormatSettings(DeDeFormatSettings());
  TFloatKivList f;
  f.SetDelimitedText(u"1.5 2.25");
  EXPECT_EQ(S(f.DelimitedText()), "1.5 2.25");
  EXPECT_EQ(f.Add(u"bad"), 2);
  EXPECT_EQ(f.Items(2), 0.0);
  SetDefaultFormatSettings(saved);

  TLongwordKivList u;
  // -1 is out of range and dropped, so 4294967295 lands at index 1.
  u.SetDelimitedText(u"1 -1 4294967295");
  EXPECT_EQ(u.Count(), 2);
  EXPECT_EQ(u.Items(1), 0xFFFFFFFFu);

  TBooleanKivList b;
  b.SetDelimitedText(u"true FALSE 1");
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(S(b.DelimitedText()), "True False");
  EXPECT_EQ(S(b.GetAsString(0)), "true");
  b.SetDelimitedText(b.DelimitedText());  // the written form reads back
  EXPECT_EQ(b.Count(), 2);
  EXPECT_THROW(b.Add(u"yes"), Exception);

  TTDateTimeKivList d;
  // 30 February is no valid date, so one item remains.
  d.SetDelimitedText(u"2012-03-04T05:06:07Z 2012-02-30");
  EXPECT_EQ(d.Count(), 1);
  EXPECT_EQ(S(d.DelimitedText()), "2012-03-04T05:06:07Z");
}

TEST(KivLists, EnumerationItems) {
  TStringList names;
  names.AddObject(u"stfLeft", reinterpret_cast<void*>(intptr_t(0)));
  names.AddObject(u"stfRight", reinterpret_cast<void*>(intptr_t(1)));
  TEnumKivList e(&names, u"stf");
  int errors = 0;
  e.SetOnError([&](TBaseKivList*) { ++errors; });
  // Tokens match without the prefix and in any case: "left" finds stfLeft, value 0, while "up" is
  // reported.
  e.SetDelimitedText(u"Right left up");
  EXPECT_EQ(e.Count(), 2);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(e.Items(0), 1);
  EXPECT_EQ(S(e.GetAsString(1)), "stfLeft");
  EXPECT_EQ(S(e.DelimitedText()), "Right Left");
  EXPECT_EQ(e.Add(u"stfNone"), -1);
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(e.Count(), 2);
  EXPECT_THROW(e.Add(int32_t(1)), Exception);
}

TEST(KivLists, StringListAndWriting) {
  TStringKivList s;
  s.AddNameValue(u"xmlns", u"u");
  s.Add(u"a=\"b\"");
  EXPECT_EQ(S(s.Text()), "xmlns=\"u\" \r\na=\"b\"\r\n");
  EXPECT_EQ(s.IndexOf(u"a=\"b\""), 1);
  s.SetDelimitedText(u"x y");
  EXPECT_EQ(s.Count(), 2);

  TMemoryStream m;
  TKivWriteXML w;
  w.SaveToStream(m);
  // Remember where the declaration ends, so the comparison covers only list output.
  size_t decl = m.DataString().size();
  TIntegerKivList empty;
  // An empty list writes no element at all.
  empty.Write(w, u"e");
  TIntegerKivList two;
  two.SetDelimitedText(u"3 4");
  two.Write(w, u"l");
  two.WriteElements(w, u"i");
  EXPECT_EQ(m.DataString().substr(decl), "<l>3 4</l>\r<i>3</i>\r<i>4</i>\r");
}
