/*
 * Builds small ZIP packages in memory, opens them through TOPCContainer and checks the tree of
 * TOPCItem nodes that results, then writes a package and inspects its entries. Reading runs from
 * OpenRead through Find or Items on the tree below Root to ItemOpenStream for the bytes. Writing
 * runs from OpenWrite through ItemCreate and a stream or ItemWrite to Close, after which the
 * content types and relationship parts follow the stored parts. Failures are compared by message
 * text, so the wording of an exception is fixed here too. Two tests time registration to tell
 * linear from quadratic cost.
 */
#include "support/cpu_clock.h"
#include "package/opc_container.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "package/opc_docx.h"
#include "package/opc_parts.h"
#include "package/zip_test_util.h"

namespace quarn {
namespace {

using namespace ziptest;

// The order counts: the two Default entries take indexes 0 and 1, so the Override for the main
// document is found at index 2 of 3 in the resolution test.
const std::string kTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"main\"/></Types>";

// An empty list still gives a well-formed relationships part, one without children.
std::string Rels(const std::vector<std::string>& rels) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const std::string& r : rels) x += r;
  return x + "</Relationships>";
}

// The arguments are pasted in without escaping, so a caller must pass text that is already valid
// inside a quoted XML attribute. An internal relationship carries no TargetMode at all.
std::string Rel(const std::string& id, const std::string& type, const std::string& target,
                bool external = false) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"" +
         (external ? " TargetMode=\"External\"" : "") + "/>";
}

const std::string kDocType = S(opcrel::OfficeDocument);

// A call that does not throw yields a text of its own, so a missing exception fails the comparison
// instead of passing unnoticed.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

// A null stream becomes the text "(null)", so a part that was not found shows up as a failed
// comparison rather than a crash. The stream is owned here and released on return.
std::string ReadAllOf(std::unique_ptr<TStream> s) { return s ? s->ReadAll() : std::string("(null)"); }

// The package of the resolution example, with an absolute target from a non-root source, a
// target above the root, and an external relationship.
std::string SamplePackage() {
  // The id rId1 occurs in three relationship parts, since ids need to be unique only within one
  // source. The image2.png entry is reachable only through the header, and rId6 names a part that
  // has no entry.
  return MakeZip({
      {u"[Content_Types].xml", kTypes},
      {u"_rels/.rels", Rels({Rel("rId1", kDocType, "word/document.xml")})},
      {u"word/document.xml", "<doc/>"},
      {u"word/_rels/document.xml.rels",
       Rels({Rel("rId1", "styles", "styles.xml"), Rel("rId2", "image", "media/image1.png"),
             Rel("rId3", "customXml", "../customXml/item1.xml"),
             Rel("rId4", "hyperlink", "http://example.com/a?b=1", true),
             Rel("rId5", "header", "/word/header1.xml"), Rel("rId6", "bad", "../../outside.xml"),
             Rel("rId7", "dot", "./sub/../settings.xml")})},
      {u"word/styles.xml", "<styles/>"},
      {u"word/media/image1.png", "PNG"},
      {u"customXml/item1.xml", "<item/>"},
      {u"word/header1.xml", "<hdr/>"},
      {u"word/_rels/header1.xml.rels", Rels({Rel("rId1", "image", "media/image2.png")})},
      {u"word/media/image2.png", "PNG2"},
  });
}

// The base of a relative target is the folder of its source part, here word/. One ".." turns
// ../customXml/item1.xml into customXml/item1.xml, while ../../outside.xml climbs a level too far
// and gets an empty absolute name. A leading slash starts from the package root whatever the
// source is.
TEST(OPCContainer, TargetsResolveAgainstTheirSourcePart) {
  TBytesStream in(SamplePackage());
  TOPCContainer opc;
  opc.OpenRead(in);
  TOPCItem* doc = opc.Root()->Find(u"rId1");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->AbsoluteTarget(), u"word/document.xml");
  // Relationships live in a _rels folder beside their source. The root has no name of its own,
  // which leaves just _rels/.rels.
  EXPECT_EQ(doc->MakeFilename_rels(), u"word/_rels/document.xml.rels");
  EXPECT_EQ(opc.Root()->MakeFilename_rels(), u"_rels/.rels");
  // The stored text stays as the relationship gave it, while the absolute form is a ZIP entry name
  // without leading slash, and empty where no part of the package is meant.
  struct Case {
    const char16_t* id;
    const char16_t* stored;
    const char16_t* absolute;
  } cases[] = {
      {u"rId1", u"styles.xml", u"word/styles.xml"},
      {u"rId2", u"media/image1.png", u"word/media/image1.png"},
      {u"rId3", u"../customXml/item1.xml", u"customXml/item1.xml"},
      {u"rId4", u"http://example.com/a?b=1", u""},
      {u"rId5", u"/word/header1.xml", u"word/header1.xml"},
      {u"rId6", u"../../outside.xml", u""},
      {u"rId7", u"./sub/../settings.xml", u"word/settings.xml"},
  };
  for (const Case& c : cases) {
    TOPCItem* item = doc->Find(c.id);
    ASSERT_NE(item, nullptr) << S(c.id);
    EXPECT_EQ(item->GetTarget(), c.stored) << S(c.id);
    EXPECT_EQ(item->AbsoluteTarget(), c.absolute) << S(c.id);
  }
  // The header's own relationships are found from its absolute name.
  TOPCItem* header = doc->Find(u"RID5");
  // The header was looked up as RID5 although it is stored as rId5, so ids match without regard to
  // case.
  ASSERT_EQ(header->Count(), 1);
  EXPECT_EQ(header->Items(0)->AbsoluteTarget(), u"word/media/image2.png");
  EXPECT_EQ(ReadAllOf(opc.ItemOpenStream(header->Items(0))), "PNG2");
  EXPECT_EQ(doc->Find(u"rId4")->TargetMode(), otmExternal);
  // An external target is not split at its slashes: the name is the whole URL.
  EXPECT_EQ(doc->Find(u"rId4")->Name(), u"http://example.com/a?b=1");
  // A target above the package root is a missing part.
  EXPECT_EQ(MessageOf([&] { opc.ItemOpenStream(doc->Find(u"rId6")); }),
            "Can not find file ../../outside.xml in ZIP");
  EXPECT_EQ(ReadAllOf(opc.ItemOpenStream(doc->Find(u"rId3"))), "<item/>");
  EXPECT_EQ(opc.ContentTypes().Count(), 3);
  EXPECT_EQ(opc.ContentTypes().FindOverride(u"/word/document.xml"), 2);
  // A container takes one package at a time, so Close has to come before the next OpenRead.
  EXPECT_EQ(MessageOf([&] { opc.OpenRead(in); }), "OPC is allready open");
}

// A target is a path plus a name, and either can change after the item was added. When b becomes
// media/a.png it shares a target with a, and a, the earlier child, wins. Once a moves to
// img/a.png, b has to surface under media/a.png, so the look-up may not forget the second holder
// of a target.
TEST(OPCItem, TargetLookUpFollowsEveryChangeOfATarget) {
  TOPCItem root(nullptr, nullptr);
  TOPCItem* a = root.AddNew(u"t", u"media/a.png");
  TOPCItem* b = root.AddNew(u"t", u"media/b.png");
  EXPECT_EQ(root.AddNew(u"t", u"media/a.png"), a);  // found, not added again
  EXPECT_EQ(root.Count(), 2);
  b->SetName(u"a.png");  // two children with one target: the first is found
  EXPECT_EQ(root.FindByTarget(u"media/a.png"), a);
  EXPECT_EQ(root.FindByTarget(u"media/b.png"), nullptr);
  a->SetPath(u"img");
  EXPECT_EQ(root.FindByTarget(u"media/a.png"), b);
  EXPECT_EQ(root.FindByTarget(u"img/a.png"), a);
  a->SetTarget(u"c.png");
  EXPECT_EQ(root.FindByTarget(u"c.png"), a);
  EXPECT_EQ(root.FindByTarget(u"img/a.png"), nullptr);
  TOPCItem* x = root.AddNewExternal(u"h", u"http://example.org/a/b");
  EXPECT_EQ(root.FindByTarget(u"http://example.org/a/b"), x);
  // The look-up must be emptied together with the children, or it would go on returning an item
  // that has left the tree.
  root.Clear();
  EXPECT_EQ(root.FindByTarget(u"c.png"), nullptr);
}

TEST(OPCItem, ManyPartsBelowOneItemRegisterInLinearTime) {
  // Registering the images of a large document: each AddNew looks its target up first. A walk
  // over the children made this quadratic (minutes for this count under the sanitizers).
  TOPCItem root(nullptr, nullptr);
  const int n = 100000;
  auto start = quarn::test::CpuClock::now();
  for (int i = 0; i < n; ++i) root.AddNew(u"t", u"media/image" + IntToStr(i) + u".png");
  // Steps of 997 pick 101 of the items. Each repeated AddNew has to return the child at the same
  // index, and the count checked below shows that none was added twice.
  for (int i = 0; i < n; i += 997)
    ASSERT_EQ(root.AddNew(u"t", u"media/image" + IntToStr(i) + u".png"), root.Items(i));
  double seconds = std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count();
  EXPECT_EQ(root.Count(), n);
  EXPECT_LT(seconds, 20.0);
}

TEST(OPCContainer, ItemsByIdTypeAndTarget) {
  TBytesStream in(SamplePackage());
  TOPCContainer opc;
  opc.OpenRead(in);
  TOPCItem* doc = opc.Root()->Find(u"rId1");
  // ItemOpenRead has three outcomes: null for an unknown id, an exception for a known id of
  // another type, and otherwise the item in state opcsRead.
  EXPECT_EQ(opc.ItemOpenRead(doc, u"styles", u"rId9"), nullptr);
  EXPECT_EQ(MessageOf([&] { opc.ItemOpenRead(doc, u"styles", u"rId2"); }),
            "OPC Item is not of excpected type \"styles\"");
  TOPCItem* styles = opc.ItemOpenRead(doc, u"styles", u"rid1");
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->State(), opcsRead);
  opc.ItemClose(styles);
  // Each ItemClose needs an open before it, so the second one fails.
  EXPECT_EQ(MessageOf([&] { opc.ItemClose(styles); }), "Close on not open OPC Item.");
  EXPECT_EQ(MessageOf([&] { opc.ItemCreateStream(styles); }), "OPC Item is not opened for writing.");
  // The look-up takes the target as stored, relative to the document, not the absolute name.
  EXPECT_EQ(doc->FindByTarget(u"media/image1.png"), doc->Find(u"rId2"));
  EXPECT_EQ(doc->FindTarget(u"rId3"), u"../customXml/item1.xml");
  EXPECT_EQ(doc->FindTarget(u"rId99"), u"");
  TOPCItemList list;
  EXPECT_TRUE(doc->FindByType(u"styles", list, true));
  EXPECT_EQ(list.size(), 1u);
  // MakeId never repeats an id of the tree.
  EXPECT_EQ(doc->MakeId(), u"rId8");
  opc.Close();
  EXPECT_EQ(opc.State(), opcsClosed);

  // Unread parts are kept with their data on request.
  TOPCItemList unchecked;
  // The item tree outlives Close, so doc can still be used. Nine items lie below the root: the
  // document, its seven relationships and the header's image. Styles was opened for reading above,
  // which leaves at least the eight expected here.
  opc.SaveUnchecked(unchecked);
  EXPECT_GE(unchecked.size(), 8u);
  EXPECT_EQ(doc->Data()->DataString(), "<doc/>");
  EXPECT_EQ(S(doc->Content()), "main");
  EXPECT_EQ(doc->Find(u"rId4")->Data(), nullptr);  // external: nothing to keep

  // The process id keeps test runs going on at the same time from sharing one dump file.
  std::string dump =
      (std::filesystem::temp_directory_path() / ("quarn_opc_dump_" + std::to_string(getpid()))).string();
  opc.DebugDump(dump);
  std::string text = ReadFileBytes(dump);
  std::filesystem::remove(dump);
  // The inner find stops at the first line break and the outer one at the second, so just the
  // first two lines are compared. Each line holds the stored target and the absolute name,
  // indented by two spaces per level.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "word/document.xml (word/document.xml)\n  styles.xml (word/styles.xml)\n");
  EXPECT_NE(text.find("\n    media/image2.png (word/media/image2.png)\n"), std::string::npos) << text;
}

// Relationships may form loops, but the item tree must stay finite. An item whose part is already
// on the path, or was read before, is kept as a leaf without children.
TEST(OPCContainer, CyclesRepeatsAndLimits) {
  std::string cyclic = MakeZip({
      {u"[Content_Types].xml", kTypes},
      {u"_rels/.rels",
       Rels({Rel("rId1", kDocType, "word/document.xml"), Rel("rId2", "again", "/word/document.xml")})},
      {u"word/document.xml", "<doc/>"},
      {u"word/_rels/document.xml.rels",
       Rels({Rel("rId1", "self", "document.xml"), Rel("rId2", "a", "a.xml"), Rel("rId3", "a2", "a.xml")})},
      {u"word/a.xml", "<a/>"},
      {u"word/_rels/a.xml.rels",
       Rels({Rel("rId1", "back", "document.xml"), Rel("rId2", "leaf", "leaf.xml")})},
  });
  TBytesStream in(cyclic);
  TOPCContainer opc;
  opc.OpenRead(in);
  TOPCItem* doc = opc.Root()->Find(u"rId1");
  ASSERT_EQ(doc->Count(), 3);
  EXPECT_EQ(doc->Items(0)->Count(), 0);  // the part itself: on the path, not read again
  EXPECT_EQ(doc->Items(1)->Count(), 2);  // a.xml: read once
  EXPECT_EQ(doc->Items(1)->Items(0)->Count(), 0);
  EXPECT_EQ(doc->Items(2)->Count(), 0);              // a.xml again: a repeat
  EXPECT_EQ(opc.Root()->Find(u"rId2")->Count(), 0);  // the document again, from the root
  opc.Close();

  TOPCLimits lim;
  // This package gives seven items, two below the root, three below the document and two below
  // a.xml, so a limit of four is passed while reading.
  lim.MaxItems = 4;
  TOPCContainer small;
  small.SetLimits(lim);
  EXPECT_THROW(small.OpenRead(in), EOutOfResources);

  // A long chain is cut at the depth limit without error.
  std::vector<std::pair<UString, std::string>> chain = {
      {u"[Content_Types].xml", kTypes}, {u"_rels/.rels", Rels({Rel("rId1", kDocType, "p0.xml")})}};
  // Only the relationship parts exist, not the p parts themselves, as the tree is built from
  // relationships alone. Without a depth limit the walk below would count 201 steps, from p0 to
  // p200.
  for (int i = 0; i < 200; ++i)
    chain.emplace_back(U("_rels/p" + std::to_string(i) + ".xml.rels"),
                       Rels({Rel("rId1", "next", "p" + std::to_string(i + 1) + ".xml")}));
  TBytesStream deep(MakeZip(chain));
  TOPCContainer opc2;
  opc2.OpenRead(deep);
  int depth = 0;
  for (TOPCItem* it = opc2.Root(); it->Count() > 0; it = it->Items(0)) ++depth;
  // The extra one is the item at which reading stops: it stays in the tree, but its own
  // relationships are not followed.
  EXPECT_EQ(depth, opc2.Limits().MaxDepth + 1);
}

TEST(OPCContainer, MissingAndBrokenPackageParts) {
  TOPCContainer opc;
  TBytesStream noTypes(MakeZip({{u"_rels/.rels", Rels({})}}));
  EXPECT_EQ(MessageOf([&] { opc.OpenRead(noTypes); }), "Can not find file [Content_Types].xml in ZIP");
  // A failed OpenRead leaves the container open, so Close is needed before it can be used again.
  EXPECT_EQ(opc.State(), opcsRead);
  opc.Close();
  TBytesStream badXml(
      MakeZip({{u"[Content_Types].xml", kTypes}, {u"_rels/.rels", "<Relationships><Relation"}}));
  EXPECT_THROW(opc.OpenRead(badXml), Exception);
  opc.Close();
  TBytesStream noRels(MakeZip({{u"[Content_Types].xml", kTypes}}));
  // The content type list is required, but a package without root relationships opens with an
  // empty tree.
  opc.OpenRead(noRels);
  EXPECT_EQ(opc.Root()->Count(), 0);
}

TEST(OPCContainer, WritingAPackage) {
  // Declared outside the block so that the output outlives the container that writes to it.
  TMemoryStream out;
  {
    TOPCContainer opc;
    opc.SetXmlns(kOPCRelationshipsNamespace);
    opc.ContentTypes().AddDefault(u"rels", u"application/vnd.openxmlformats-package.relationships+xml");
    opc.ContentTypes().AddDefault(u"xml", u"application/xml");
    opc.OpenWrite(out);
    TOPCItem* doc = opc.ItemCreate(opc.Root(), opcrel::OfficeDocument, u"word/document.xml", u"main");
    // Asking again for the same type and target returns the existing item, and the content type
    // list does not grow: two defaults and one override make three.
    EXPECT_EQ(opc.ItemCreate(opc.Root(), opcrel::OfficeDocument, u"word/document.xml", u"main"), doc);
    EXPECT_EQ(opc.ContentTypes().Count(), 3);  // one Override, not two
    TOPCItem* a = opc.ItemCreate(doc, u"a", u"a.xml", u"");
    TOPCItem* b = opc.ItemCreate(doc, u"b", u"../b.xml", u"bt");
    TOPCItem* link = opc.ItemCreateExternal(doc, u"hyperlink", u"https://example.org/x y");
    // Numbering starts afresh for each source: doc is rId1 below the root, and a is rId1 below
    // doc. The external link draws from the same sequence.
    EXPECT_EQ(a->GetId(), u"rId1");
    EXPECT_EQ(b->GetId(), u"rId2");
    EXPECT_EQ(link->GetId(), u"rId3");
    auto s = opc.ItemCreateStream(doc);
    s->WriteBuffer("<document/>");
    // Ownership of the stream goes back to the container, so nothing can be written to the part
    // afterwards.
    opc.ItemCloseStream(doc, std::move(s));
    TBytesStream content("<a/>");
    opc.ItemWrite(a, content);
    opc.ItemWrite(b, content);
    EXPECT_THROW(opc.ItemWrite(b, content), Exception);  // a part is stored once
    opc.Close();
  }
  std::string z = out.DataString();
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  std::vector<std::string> names;
  for (int32_t i = 0; i < zip.Count(); ++i) names.push_back(S(zip.Items(i)->GetName()));
  // Parts appear in the order they were written, followed by the content types and then the
  // relationships, root first. ../b.xml seen from word/ lands at the top level, and the external
  // link has no entry.
  EXPECT_EQ(names,
            (std::vector<std::string>{"word/document.xml", "word/a.xml", "b.xml", "[Content_Types].xml",
                                      "_rels/.rels", "word/_rels/document.xml.rels"}));
  std::string rels = ReadEntry(zip, 5);
  size_t p1 = rels.find("Id=\"rId1\""), p2 = rels.find("Id=\"rId2\""), p3 = rels.find("Id=\"rId3\"");
  EXPECT_LT(p1, p2);
  EXPECT_LT(p2, p3);
  // Matched as plain text, so this depends on the writer's attribute order too.
  EXPECT_NE(rels.find("<Relationship TargetMode=\"External\" Target=\"https://example.org/x y\""),
            std::string::npos)
      << rels;
  std::string types = ReadEntry(zip, 3);
  EXPECT_NE(types.find("<Override ContentType=\"bt\" PartName=\"/b.xml\""), std::string::npos) << types;

  // And back: the external relationship keeps its mode and whole target.
  TOPCContainer opc;
  // The archive above read from this same stream and moved its position.
  in.SetPosition(0);
  opc.OpenRead(in);
  TOPCItem* link = opc.Root()->Find(u"rId1")->Find(u"rId3");
  EXPECT_EQ(link->TargetMode(), otmExternal);
  EXPECT_EQ(link->GetTarget(), u"https://example.org/x y");
  EXPECT_EQ(ReadAllOf(opc.ItemOpenStream(opc.Root()->Find(u"rId1"))), "<document/>");
}

// The defaults fill indexes 0 to 8. The second png is refused, the override gets a leading slash
// and index 9, its repeat with the slash counts as the same part, and PNG goes in last as a new
// extension.
TEST(OPCContainer, ContentTypeListKeepsOrderAndRefusesRepeats) {
  TOPC_ContentTypes t;
  t.SetDefaultDOCX();
  t.AddDefault(u"png", u"other/png");
  t.AddOverride(u"word/document.xml", u"main");
  t.AddOverride(u"/word/document.xml", u"again");
  t.AddDefault(u"PNG", u"image/png");  // extensions compare exactly here
  std::vector<std::string> got;
  for (int32_t i = 0; i < t.Count(); ++i) {
    // IsDefault tells which of the two derived classes the entry is, and the casts rely on it.
    TOPC_ContentType* c = t.Items(i);
    got.push_back(c->IsDefault() ? S(static_cast<TOPC_ContentTypeDefault*>(c)->Extension())
                                 : S(static_cast<TOPC_ContentTypeOverride*>(c)->PartName()));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"rels", "xml", "jpeg", "png", "bmp", "wmf", "emf", "gif", "tiff",
                                           "/word/document.xml", "PNG"}));
  EXPECT_EQ(t.FindOverride(u"/word/document.xml"), 9);
  EXPECT_EQ(t.FindDefault(u"Png"), -1);
  TOPC_ContentTypes x;
  x.SetDefaultXLSX();
  EXPECT_EQ(x.Count(), 8);
  EXPECT_EQ(S(x.Items(2)->ContentType()), "application/vnd.openxmlformats-officedocument.vmlDrawing");
}

// Every override added is first looked up, once per part of a package: ten times the parts
// must cost about ten times as much, not a hundred (a scan per lookup). The two sizes are timed
// in turns and the best of each kept, so a busy machine slows both alike; the bound leaves room
// for the cache misses of the larger index, which alone reach 12x on a loaded machine.
TEST(OPCContainer, AddingOverridesStaysLinearInTheirNumber) {
  auto names = [](int32_t n) {
    std::vector<UString> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(u"/word/media/image" + U(std::to_string(i)) + u".xml");
    return v;
  };
  auto addParts = [](const std::vector<UString>& ANames) {
    TOPC_ContentTypes t;
    t.SetDefaultDOCX();
    auto t0 = test::CpuClock::now();
    for (const UString& name : ANames) t.AddOverride(name, u"application/xml");
    for (const UString& name : ANames) t.AddOverride(name, u"again");  // all repeats, refused
    // Taken before the checks below, so that they do not count towards the measured time.
    auto spent = std::chrono::duration_cast<std::chrono::nanoseconds>(test::CpuClock::now() - t0);
    const int32_t n = static_cast<int32_t>(ANames.size());
    EXPECT_EQ(t.Count(), 9 + n);
    EXPECT_EQ(t.FindOverride(ANames.back()), 9 + n - 1);
    // The first content type stays: the refused repeats did not overwrite it.
    EXPECT_EQ(S(t.Items(9 + n - 1)->ContentType()), "application/xml");
    return spent;
  };
  const auto few = names(4000), many = names(40000);
  // Starting at the largest value lets the first run set both minimums.
  auto small = std::chrono::nanoseconds::max(), large = std::chrono::nanoseconds::max();
  for (int run = 0; run < 5; ++run) {
    small = std::min(small, addParts(few));
    large = std::min(large, addParts(many));
  }
  // A scan per entry took about 100 times as long; 30 leaves room for a loaded machine.
  EXPECT_LE(large.count(), small.count() * 30)
      << "4,000 parts: " << small.count() / 1000 << " us, 40,000 parts: " << large.count() / 1000 << " us";
}

}  // namespace
}  // namespace quarn
