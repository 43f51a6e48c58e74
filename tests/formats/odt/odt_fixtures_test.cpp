// ODT packages written by an independent producer (tests/data/doc/make_fixtures.sh): the reader's
// text matches what Python's zipfile and xml.etree read from the same packages.
#include <gtest/gtest.h>

#include <string>

#include "editor/log_editor.h"
#include "formats/odt/odt_reader.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_paras.h"
#include "model/text/log_para.h"
#include "support/doc_text.h"
#include "support/model_invariants.h"
#include "support/test_data.h"

namespace quarn {
namespace {

TEST(OdtFixtures, TextMatchesAnIndependentReading) {
  for (const char* name : {"formats", "structure"}) {
    SCOPED_TRACE(name);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadODT reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath(std::string("odt/") + name + ".odt")));
    std::string reference = ReadTestFile(TestDataPath(std::string("odt/") + name + ".etree.txt"));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(testing_support::NormalizeSpace(testing_support::ListText(doc.Paras())),
              testing_support::NormalizeSpace(reference));
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

TEST(OdtFixtures, TextStylesOfTheProducerReachTheRuns) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/formats.odt")));
  ASSERT_GE(doc.Paras()->Count(), 2);
  TQuarnLogPara* p = doc.Paras()->Items(1)->AsPara();
  auto run = [&](const char16_t* AText) -> TQuarnCHPX* {
    for (int32_t i = 0; i < p->Count(); ++i)
      if (p->GetItems(i)->GetText() == AText) return p->GetItems(i)->CHPX();
    return nullptr;
  };
  ASSERT_NE(run(u"bold"), nullptr);
  EXPECT_TRUE(run(u"bold")->GetBold());
  ASSERT_NE(run(u"dark red large"), nullptr);
  EXPECT_EQ(run(u"dark red large")->GetColor(), 0x800000u);
  EXPECT_DOUBLE_EQ(run(u"dark red large")->GetSize(), 18.0);
  ASSERT_NE(run(u"underlined mono"), nullptr);
  EXPECT_EQ(run(u"underlined mono")->GetFontName(), u"DejaVu Sans Mono");
  EXPECT_EQ(run(u" words."), nullptr);
}

// tests/data/odt/make_parts.py: named styles, text properties, notes and the master page.
struct OdtParts : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  void SetUp() override {
    TQuarnReadODT reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/parts.odt")));
  }
  TQuarnLogPara* ParaWith(TQuarnLogParas* AParas, const UString& AText) {
    for (int32_t i = 0; i < AParas->Count(); ++i)
      if (AParas->Items(i)->Type_() == alptPara &&
          AParas->Items(i)->AsPara()->GetPlainText().find(AText) != UString::npos)
        return AParas->Items(i)->AsPara();
    ADD_FAILURE() << Utf16ToUtf8(AText);
    return nullptr;
  }
  TQuarnCharRun* Run(TQuarnLogPara* APara, const UString& AText) {
    for (int32_t i = 0; APara && i < APara->Count(); ++i)
      if (APara->GetItems(i)->GetText() == AText) return APara->GetItems(i);
    ADD_FAILURE() << Utf16ToUtf8(AText);
    return nullptr;
  }
};

TEST_F(OdtParts, NamedAndAutomaticStylesReachParagraphsAndRuns) {
  TQuarnLogPara* head = ParaWith(doc.Paras(), u"Results");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->PAPX()->Style(), nullptr);
  EXPECT_EQ(head->PAPX()->Style()->Name(), u"heading 1");
  ASSERT_NE(Run(head, u"Results"), nullptr);
  EXPECT_TRUE(Run(head, u"Results")->GetValidCHPX()->Bold());                        // its own style
  EXPECT_EQ(Run(head, u"Results")->GetValidCHPX()->FontName(), u"Liberation Sans");  // its parent's
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"slanted");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(Run(p, u"slanted")->GetValidCHPX()->Italic());
  EXPECT_EQ(Run(p, u"lined")->GetValidCHPX()->Underline(), oqcuSingle);
  EXPECT_TRUE(Run(p, u"struck")->GetValidCHPX()->StrikeThrough());
  TQuarnLogPara* quote = ParaWith(doc.Paras(), u"Quoted");
  EXPECT_EQ(quote->PAPX()->Alignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(quote->PAPX()->IndentLeft(), 36);
  EXPECT_TRUE(Run(quote, u"Quoted words")->GetValidCHPX()->Italic());
  TQuarnLogPara* claim = ParaWith(doc.Paras(), u"Claim");
  EXPECT_DOUBLE_EQ(claim->PAPX()->IndentLeft(), 72);
  EXPECT_DOUBLE_EQ(claim->PAPX()->IndentHanging(), 18);
  TQuarnCHPX* strong = Run(claim, u"strongly")->GetValidCHPX();
  EXPECT_TRUE(strong->Bold());
  EXPECT_TRUE(strong->Italic());  // from the parent style
}

TEST_F(OdtParts, RaisedLoweredAndHiddenText) {
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"slanted");
  ASSERT_NE(p, nullptr);
  int sup = 0, sub = 0, hidden = 0;
  for (int32_t i = 0; i < p->Count(); ++i) {
    TQuarnCharRun* r = p->GetItems(i);
    if (r->GetText() == u"2" && r->GetValidCHPX()->SubSuperscript() == oqcssSuperscript) ++sup;
    if (r->GetText() == u"2" && r->GetValidCHPX()->SubSuperscript() == oqcssSubscript) ++sub;
    if (r->GetText() == u"secret" && r->GetValidCHPX()->Hidden()) ++hidden;
  }
  EXPECT_EQ(sup, 1);
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(hidden, 1);
}

TEST_F(OdtParts, FootnotesAndEndnotesKeepTheirText) {
  ASSERT_EQ(doc.FootnotesList()->Count(), 1);
  ASSERT_EQ(doc.EndnotesList()->Count(), 1);
  UString notes = doc.Footnotes()->Paras()->GetPlainText();
  EXPECT_NE(notes.find(u"Source of the claim."), UString::npos) << Utf16ToUtf8(notes);
  EXPECT_NE(notes.find(u"Second note line."), UString::npos);
  EXPECT_NE(doc.Endnotes()->Paras()->GetPlainText().find(u"Closing remark."), UString::npos);
  // The marks stand in the text where the notes were; the words around them stay whole.
  TQuarnLogPara* claim = ParaWith(doc.Paras(), u"Claim");
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(claim->Runs()->Items(0)->GetText(), u"Claim");
  EXPECT_EQ(claim->Runs()->Items(1)->Type_(), acrtFootnoteRef);
  EXPECT_NE(claim->GetPlainText().find(u" holds"), UString::npos);
  EXPECT_NE(claim->GetPlainText().find(u" today, strongly."), UString::npos);
  EXPECT_EQ(ParaWith(doc.Paras(), u"Claim"), claim);  // no note text in the body
  EXPECT_EQ(doc.Paras()->GetPlainText().find(u"Source"), UString::npos);
}

TEST_F(OdtParts, TrackedDeletionsStayAsDeletedText) {
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"Kept");
  ASSERT_NE(p, nullptr);
  TQuarnCharRun* del = Run(p, u"the old wording");
  ASSERT_NE(del, nullptr);
  EXPECT_TRUE(del->HasAnyRevision(artDelete));
  EXPECT_FALSE(Run(p, u"Kept ")->HasAnyRevision(artDelete));
  EXPECT_EQ(p->GetPlainText().find(u"Ann Editor"), UString::npos);  // the record's author is no text
}

TEST_F(OdtParts, FirstMasterPageGivesPageHeaderAndFooter) {
  EXPECT_DOUBLE_EQ(doc.SEP()->PageWidth(), 612);
  EXPECT_DOUBLE_EQ(doc.SEP()->PageHeight(), 792);
  EXPECT_DOUBLE_EQ(doc.SEP()->MargLeft(), 72);
  EXPECT_DOUBLE_EQ(doc.SEP()->MargRight(), 90);
  EXPECT_DOUBLE_EQ(doc.SEP()->MargTop(), 36);
  ASSERT_NE(doc.Headers()->Default_(), nullptr);
  EXPECT_EQ(doc.Headers()->Default_()->Paras()->Count(), 1);
  EXPECT_EQ(doc.Headers()->Default_()->Paras()->First()->GetPlainText(), u"Quarterly report");
  ASSERT_NE(doc.Footers()->Default_(), nullptr);
  TQuarnLogPara* foot = doc.Footers()->Default_()->Paras()->First();
  EXPECT_EQ(foot->PAPX()->Alignment(), oqptaCenter);
  int pages = 0;
  for (int32_t i = 0; i < foot->Count(); ++i)
    if (auto* f = dynamic_cast<TQuarnCharRunSimpleField*>(foot->GetItems(i)))
      pages += f->SimpField() && f->SimpField()->InstrText().find(u"PAGE") != UString::npos;
  EXPECT_EQ(pages, 1);
  EXPECT_NE(foot->GetPlainText().find(u"of the report"), UString::npos);
}

}  // namespace
}  // namespace quarn
