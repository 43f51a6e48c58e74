/*
 * Feeds XML text to the relationships and content types documents and to the plain read and write
 * functions, then checks what they hold and what they save. Most tests run a round trip: a string
 * goes in through Load, the document's objects are checked or filled by hand, and Save returns the
 * text for searching. The free functions work on streams and hand back vectors of entries instead
 * of a document. Each test builds its own documents, so they share nothing but the declaration
 * constant.
 */
#include "package/opc_parts.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

std::string Save(TKIVPartDocument& doc) {
  TMemoryStream out;
  doc.SaveToStream(out);
  return out.DataString();
}

// The stream ends with this call while the tests go on reading the document, so a loaded document
// must not depend on its source.
void Load(TKIVPartDocument& doc, const std::string& xml) {
  TBytesStream in(xml);
  doc.LoadFromStream(in);
}

// Used both as a prefix for input and as the exact expected start of saved text, so a change here
// must match the writer byte for byte.
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// The text is matched without case and written back in one fixed spelling. An unknown word such as
// "Elsewhere" is taken as external, so saving turns it into "External" and the text that was read
// is lost.
TEST(RelationshipsPart, TargetModeIsLookedUpWithoutCase) {
  struct Case {
    const char* text;
    uint16_t mode;
    const char* written;
  } cases[] = {{"External", sttmExternal, "External"},
               {"Internal", sttmInternal, "Internal"},
               {"EXTERNAL", sttmExternal, "External"},
               {"internal", sttmInternal, "Internal"},
               {"Elsewhere", sttmExternal, "External"}};
  for (const Case& c : cases) {
    TKIVDocOPC doc;
    Load(doc, std::string(kDecl) + "<Relationships><Relationship Id=\"rId1\" TargetMode=\"" + c.text +
                  "\" Target=\"x\" Type=\"t\"/></Relationships>");
    ASSERT_EQ(doc.GetRelationships()->Relationships().Count(), 1);
    EXPECT_EQ(doc.GetRelationships()->Relationships().Items(0)->TargetMode(), c.mode) << c.text;
    EXPECT_NE(Save(doc).find(std::string("TargetMode=\"") + c.written + "\""), std::string::npos) << c.text;
  }
}

TEST(RelationshipsPart, WritingFollowsTheSetFields) {
  TKIVDocOPC doc;
  doc.Root()->RootAttributes().AddNameValue(u"xmlns", kOPCRelationshipsNamespace);
  auto& list = doc.GetRelationships()->Relationships();
  TCT_Relationship* a = list.Add();
  a->SetId(u"rId1");
  a->SetType(u"t1");
  a->SetTarget(u"a.xml");
  TCT_Relationship* b = list.Add();
  b->SetId(u"rId2");  // Target and Type are written although empty
  list.Add();         // nothing set: an empty element
  TCT_Relationship* d = list.Add();
  d->SetId(u"rId4");
  // The ampersand has to be escaped on saving and come back plain on loading; both directions are
  // checked below.
  d->SetContent(u"text & more");
  std::string xml = Save(doc);
  EXPECT_EQ(xml.find(kDecl), 0u);
  EXPECT_NE(xml.find("xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\""),
            std::string::npos)
      << xml;
  // Attributes come out as Target, Type, Id, although the setters ran in the order Id, Type,
  // Target.
  EXPECT_NE(xml.find("<Relationship Target=\"a.xml\" Type=\"t1\" Id=\"rId1\" />"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Relationship Target=\"\" Type=\"\" Id=\"rId2\" />"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Relationship/>"), std::string::npos) << xml;
  // Matching just the end of the element keeps this check independent of the attributes in front
  // of the text.
  EXPECT_NE(xml.find(">text &amp; more</Relationship>"), std::string::npos) << xml;
  // No relationship here was given a mode, so the attribute must be left out rather than written
  // with a default.
  EXPECT_EQ(xml.find("TargetMode"), std::string::npos);

  TKIVDocOPC back;
  Load(back, xml);
  auto& items = back.GetRelationships()->Relationships();
  // The element with nothing set counts as a relationship too, which puts the one with text at
  // index 3.
  ASSERT_EQ(items.Count(), 4);
  EXPECT_EQ(items.Items(0)->Target(), u"a.xml");
  EXPECT_EQ(items.Items(3)->Content(), u"text & more");
  // Namespace declarations come back as read, and a second round trip changes nothing.
  std::string again = Save(back);
  EXPECT_NE(
      again.find("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\""),
      std::string::npos);
  TKIVDocOPC third;
  Load(third, again);
  // The comparison starts from the second save, so the hand-built text may differ in form from a
  // reloaded one without failing.
  EXPECT_EQ(Save(third), again);
}

TEST(RelationshipsPart, SingleRelationshipRootAndEmptyLists) {
  TKIVDocOPC doc;
  Load(doc, std::string(kDecl) + "<Relationship Id=\"rId9\" Type=\"t\" Target=\"only.xml\"/>");
  EXPECT_EQ(doc.GetRelationships()->Relationships().Count(), 0);
  // A lone Relationship as root is kept apart from the list, which stays at zero entries.
  EXPECT_EQ(doc.GetRelationship()->Target(), u"only.xml");
  EXPECT_TRUE(ReadRelationshipsPart(*std::make_unique<TBytesStream>(std::string(kDecl) + "<Relationships/>"))
                  .empty());

  TKIVDocOPC empty;
  std::string xml = Save(empty);
  // Searching from index 1 skips the bracket that opens the declaration, so a hit would mean a
  // root element was written.
  EXPECT_EQ(xml.find('<', 1), std::string::npos) << xml;  // the declaration alone
}

TEST(RelationshipsPart, UnknownContentIsReportedAndSkipped) {
  TKIVDocOPC doc;
  Load(doc, std::string(kDecl) +
                "<Relationships><Other/><Relationship Id=\"rId1\" Bogus=\"1\" Target=\"a\" Type=\"t\"><Child "
                "Id=\"rId7\"/>"
                "</Relationship></Relationships>");
  auto& items = doc.GetRelationships()->Relationships();
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Items(0)->Id(), u"rId7");  // a child's attributes count as the relationship's own
  // Bogus comes after Other in the input, so this text is the latest one whether or not the
  // unknown element was reported as well.
  EXPECT_EQ(S(doc.ErrorSink().LastErrorText()), "Row 0: Unknown Attribute \"Bogus\"");
}

// The parts' namespace may be bound to any prefix the producer chose.
TEST(PackageParts, ElementsAreKnownByTheirLocalNamesUnderAnyPrefix) {
  std::vector<TOPCRelationship> rels = ReadRelationshipsPart(*std::make_unique<TBytesStream>(
      std::string(kDecl) +
      "<r:Relationships xmlns:r=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<r:Relationship Id=\"rId4\" Type=\"t\" Target=\"word/document.xml\"/></r:Relationships>"));
  ASSERT_EQ(rels.size(), 1u);
  EXPECT_EQ(rels[0].Id, u"rId4");
  EXPECT_EQ(rels[0].Target, u"word/document.xml");

  std::vector<TOPCContentTypeEntry> types = ReadContentTypesPart(*std::make_unique<TBytesStream>(
      std::string(kDecl) +
      "<ct:Types xmlns:ct=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<ct:Default Extension=\"rels\" ContentType=\"r\"/>"
      "<ct:Override PartName=\"/word/document.xml\" ContentType=\"main\"/></ct:Types>"));
  ASSERT_EQ(types.size(), 2u);
  // Key holds the extension for a default entry and the part name for an override; IsDefault tells
  // which.
  EXPECT_TRUE(types[0].IsDefault);
  EXPECT_EQ(types[0].Key, u"rels");
  EXPECT_EQ(types[1].Key, u"/word/document.xml");
  EXPECT_EQ(types[1].ContentType, u"main");
}

// The input alternates override, default, override, default. Saving groups them by kind and keeps
// the input order inside each group: xml, png, then /word/document.xml, /a.xml.
TEST(ContentTypesPart, DefaultsAreWrittenBeforeOverrides) {
  std::string in = std::string(kDecl) +
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Override PartName=\"/word/document.xml\" ContentType=\"main\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/a.xml\" ContentType=\"a\"/>"
                   "<Default Extension=\"png\" ContentType=\"image/png\"/></Types>";
  TKIVDocContentType doc;
  Load(doc, in);
  std::string xml = Save(doc);
  size_t d1 = xml.find("<Default Extension=\"xml\""), d2 = xml.find("<Default Extension=\"png\"");
  size_t o1 = xml.find("<Override ContentType=\"main\" PartName=\"/word/document.xml\""),
         o2 = xml.find("<Override ContentType=\"a\"");
  // One check for a hit is enough: the comparisons below require d1 < d2 < o1 < o2, so if o2 was
  // found the others were too.
  ASSERT_NE(o2, std::string::npos) << xml;
  EXPECT_LT(d1, d2);
  EXPECT_LT(d2, o1);
  EXPECT_LT(o1, o2);

  TBytesStream s(in);
  // The plain reader returns the same grouping, not the order in the text, so index 1 is the
  // second default.
  auto entries = ReadContentTypesPart(s);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[0].IsDefault);
  EXPECT_EQ(entries[1].Key, u"png");
  EXPECT_FALSE(entries[2].IsDefault);
  EXPECT_EQ(entries[3].Key, u"/a.xml");
}

TEST(ContentTypesPart, FreshPartCarriesTheNamespace) {
  TMemoryStream out;
  // The caller passes just flag, key and type; the namespace on the root has to come from the
  // function itself.
  WriteContentTypesPart({{true, u"rels", u"application/vnd.openxmlformats-package.relationships+xml"},
                         {false, u"/word/document.xml", u"main"}},
                        out);
  std::string xml = out.DataString();
  EXPECT_NE(xml.find("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\""),
            std::string::npos)
      << xml;
  TBytesStream in(xml);
  auto back = ReadContentTypesPart(in);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].ContentType, u"main");
}

}  // namespace
}  // namespace quarn
