// The DrawingML colour classes: reading and writing fragments under both reader flavours, the
// hand-written members, reports of unknown content and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/exception.h"
#include "schema/drawing/colours.h"
#include "schema_test_util.h"

using namespace quarn;
using namespace quarn::schematest;
using testing_support::XmlEqual;

namespace {

// One case of the table below. The struct is local to this test file and is run by the loop in
// FragmentsRoundTripUnderBothReaders.
struct RoundTrip {
  const char* name;
  std::string in;
  std::string out;  // the body written back; "=" for the input itself
  // The messages in the order they are raised, without the leading row and with element names as
  // the drawing reader gives them. What the word-processing reader should report is derived from
  // these.
  std::vector<std::string> reports;
};

// Missing values are not treated alike: srgbClr and prstClr without a value vanish, even with a
// transform inside, while sysClr and schemeClr are written empty. Numbers that don't parse or
// don't fit become 0 without a report: 1FFFFFFFF needs 33 bits, 99999999999 is beyond a 32-bit
// integer, and 1e5 is not taken as an integer. An enumeration value that isn't known is reported
// and left unset.
const std::vector<RoundTrip>& RoundTrips() {
  static const std::vector<RoundTrip> cases = {
      {"srgb with alpha", "<a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/></a:srgbClr>", "=", {}},
      {"scrgb",
       "<a:scrgbClr r=\"100000\" g=\"50000\" b=\"0\"><a:lumMod val=\"75000\"/></a:scrgbClr>",
       "=",
       {}},
      {"hsl", "<a:hslClr hue=\"14400000\" sat=\"100000\" lum=\"50000\"/>", "=", {}},
      {"system", "<a:sysClr val=\"windowText\" lastClr=\"000000\"/>", "=", {}},
      {"scheme with transforms",
       "<a:schemeClr val=\"phClr\"><a:tint val=\"50000\"/><a:shade val=\"90000\"/><a:satMod val=\"300000\"/>"
       "</a:schemeClr>",
       "=",
       {}},
      {"preset", "<a:prstClr val=\"cornflowerBlue\"/>", "=", {}},
      {"preset alias", "<a:prstClr val=\"darkBlue\"/>", "<a:prstClr val=\"dkBlue\"/>", {}},
      {"preset any case", "<a:prstClr val=\"DKBLUE\"/>", "<a:prstClr val=\"dkBlue\"/>", {}},
      {"transforms without value",
       "<a:schemeClr val=\"accent1\"><a:comp/><a:inv/><a:gray/><a:gamma/><a:invGamma/><a:alpha val=\"1\"/>"
       "</a:schemeClr>",
       "=",
       {}},
      {"repeated transforms in order",
       "<a:srgbClr val=\"00FF00\"><a:alpha val=\"1\"/><a:tint val=\"2\"/><a:alpha val=\"3\"/></a:srgbClr>",
       "=",
       {}},
      {"all 28 transforms",
       "<a:srgbClr val=\"123456\"><a:red val=\"1\"/><a:hue val=\"1\"/><a:sat val=\"1\"/><a:inv/><a:lum "
       "val=\"1\"/>"
       "<a:blue val=\"1\"/><a:comp/><a:gray/><a:tint val=\"1\"/><a:gamma/><a:shade val=\"1\"/><a:alpha "
       "val=\"1\"/>"
       "<a:green val=\"1\"/><a:redOff val=\"1\"/><a:redMod val=\"1\"/><a:hueOff val=\"1\"/><a:hueMod "
       "val=\"1\"/>"
       "<a:satOff val=\"1\"/><a:satMod val=\"1\"/><a:lumOff val=\"1\"/><a:lumMod val=\"1\"/><a:blueOff "
       "val=\"1\"/>"
       "<a:blueMod val=\"1\"/><a:alphaOff val=\"1\"/><a:alphaMod val=\"1\"/><a:greenOff "
       "val=\"1\"/><a:invGamma/>"
       "<a:greenMod val=\"1\"/></a:srgbClr>",
       "=",
       {}},
      {"srgb without value is not written", "<a:srgbClr><a:alpha val=\"1\"/></a:srgbClr>", "", {}},
      {"empty system colour is written", "<a:sysClr/>", "=", {}},
      {"empty scheme colour is written", "<a:schemeClr/>", "=", {}},
      {"scheme colour of a system value",
       "<a:schemeClr val=\"window\"/>",
       "<a:schemeClr/>",
       {"Unknown Attribute Value \"val=window\""}},
      {"empty enumeration value", "<a:prstClr val=\"\"/>", "", {"Unknown Attribute Value \"val=\""}},
      {"unknown transform",
       "<a:srgbClr val=\"FF0000\"><a:glow val=\"5\"/></a:srgbClr>",
       "<a:srgbClr val=\"FF0000\"/>",
       {"Unknown Element \"a:glow\""}},
      {"unknown attribute",
       "<a:hslClr hue=\"1\" sat=\"2\" lum=\"3\" bogus=\"x\"/>",
       "<a:hslClr hue=\"1\" sat=\"2\" lum=\"3\"/>",
       {"Unknown Attribute \"bogus\""}},
      {"child nested in a transform",
       "<a:srgbClr val=\"FF0000\"><a:alpha val=\"5\"><a:tint val=\"1\"/></a:alpha>"
       "</a:srgbClr>",
       "<a:srgbClr val=\"FF0000\"><a:alpha val=\"5\"/></a:srgbClr>",
       {"Unknown Element \"a:tint\""}},
      {"hex beyond 32 bits", "<a:srgbClr val=\"1FFFFFFFF\"/>", "<a:srgbClr val=\"000000\"/>", {}},
      {"non-numeric percentages",
       "<a:scrgbClr r=\"abc\" g=\"1e5\" b=\"99999999999\"/>",
       "<a:scrgbClr r=\"0\" g=\"0\" b=\"0\"/>",
       {}},
      {"two kinds read into one colour",
       "<a:fgClr><a:schemeClr val=\"tx1\"/><a:srgbClr val=\"ABCDEF\"/></a:fgClr>",
       "<a:fgClr><a:srgbClr val=\"ABCDEF\"/><a:schemeClr val=\"tx1\"/></a:fgClr>",
       {}},
      {"unknown child of a named colour",
       "<a:fgClr><a:foo/><a:prstClr val=\"red\"/></a:fgClr>",
       "<a:fgClr><a:prstClr val=\"red\"/></a:fgClr>",
       {"Unknown Element \"a:foo\""}},
      {"mixed list keeps order and names",
       "<a:clrTo><a:prstClr val=\"red\"/></a:clrTo><a:clrFrom><a:srgbClr val=\"000001\"/></a:clrFrom>"
       "<a:clrTo/><a:clrFrom><a:sysClr val=\"window\"/></a:clrFrom>",
       "=",
       {}},
      {"relative rectangle",
       "<a:srcRect l=\"1000\" t=\"0\" r=\"-500\" b=\"x\"/>",
       "<a:srcRect l=\"1000\" r=\"-500\"/>",
       {}},
      {"extension list keeps every extension",
       "<a:extLst><a:ext uri=\"{A}\"><x:one xmlns:x=\"urn:x\" k=\"v\">t<x:two>u</x:two></x:one></a:ext>"
       "<a:ext uri=\"{B}\"><b:three xmlns:b=\"urn:b\"/></a:ext></a:extLst>",
       "=",
       {}},
  };
  return cases;
}

// Removes the row so that the tables need not know where in the input a tag stands. The cut is
// made after the first colon and blank, so "Row 4: Unknown Element" becomes "Unknown Element";
// every report passed in must therefore have that start.
std::vector<std::string> WithRowsStripped(const std::vector<std::string>& reports) {
  std::vector<std::string> out;
  for (const auto& r : reports) out.push_back(r.substr(r.find(": ") + 2));
  return out;
}

// The reports as the word-processing reader gives them: element names without their prefix.
std::vector<std::string> PrefixCleared(std::vector<std::string> reports) {
  // The list came in by value, so it can be edited in place without touching the caller's table.
  // The word Element, a blank and the quote take 9 characters, so the two characters erased at p +
  // 9 are the prefix "a:". Messages about attributes don't match and stay as they are.
  for (auto& r : reports) {
    size_t p = r.find("Element \"a:");
    if (p != std::string::npos) r.erase(p + 9, 2);
  }
  return reports;
}

}  // namespace

TEST(DrawingColours, FragmentsRoundTripUnderBothReaders) {
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    for (const RoundTrip& c : RoundTrips()) {
      // Names the row and the reader in any failure message, since all cases run through the same
      // lines.
      SCOPED_TRACE(std::string(c.name) + (flavour == krfDrawing ? " (drawing reader)" : " (wordml reader)"));
      FragmentDoc d(flavour);
      d.Load(Fragment(c.in));
      // Lists are compared whole, so an extra report, a missing one or a change of order fails the
      // case.
      EXPECT_EQ(WithRowsStripped(d.Reported), flavour == krfDrawing ? c.reports : PrefixCleared(c.reports));
      std::string expected = Fragment(c.out == "=" ? c.in : c.out);
      std::string written = d.Save();
      // The comparison is on XML and not on bytes, because the writer's layout, such as its blank
      // before the end of a tag, differs from the way the table is written.
      EXPECT_TRUE(XmlEqual(expected, written));
      // What was written reads back to the same.
      FragmentDoc again(flavour);
      // Reading the output once more catches text that matches the expectation but that the reader
      // itself would change on the next pass.
      again.Load(written);
      EXPECT_TRUE(XmlEqual(written, again.Save()));
    }
  }
}

TEST(DrawingColours, ChildrenAreFoundByLocalNameWhateverThePrefix) {
  const std::string body =
      "<d:fgClr><d:srgbClr val=\"FF0000\"><d:alpha val=\"50000\"/></d:srgbClr></d:fgClr>"
      "<d:extLst><d:ext uri=\"u\"/></d:extLst>";
  // Here the prefix d is bound to the namespace that the other tests use with a, so only the
  // prefix differs.
  std::string in = "<d:fragment xmlns:d=\"" + std::string(kNsA) + "\">" + body + "</d:fragment>";
  FragmentDoc d;
  d.Load(in);
  EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
  TCT_DrawingFragment* f = d.Frag();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->A_FgClr()->Count(), 1);
  TCT_SRgbColor* c = f->A_FgClr()->Items(0)->A_EG_ColorChoice()->A_SrgbClr();
  // Stops the test before c is used, since the accessor gives null for a kind that wasn't read.
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Val(), 0xFF0000u);
  // Entries of the transform list are looked up by local name, without any prefix.
  EXPECT_EQ(c->A_EG_ColorTransform()->GetAsDouble(u"alpha"), 50000.0);
  // Written with the family's own prefix; the document element keeps its declarations.
  std::string written = d.Save();
  EXPECT_NE(written.find("<a:srgbClr val=\"FF0000\" >"), std::string::npos) << written;
  EXPECT_NE(written.find("xmlns:d="), std::string::npos);
}

// Names are matched by a byte sum first, and names with the same letters in another order have the
// same sum. The sum may only narrow the search; the name itself has to be compared before an
// element is accepted. The static_assert stops the build if the chosen pairs ever cease to
// collide, as the test would then prove nothing.
TEST(DrawingColours, AKeyAloneNeverAcceptsAName) {
  // "a:srgbCrl" has the byte sum of "a:srgbClr"; "a:ahpla" that of "a:alpha".
  static_assert(KivHashA("a:srgbCrl") == KivHashA("a:srgbClr") && KivHashA("a:ahpla") == KivHashA("a:alpha"));
  FragmentDoc d;
  d.Load(
      Fragment("<a:fgClr><a:srgbCrl val=\"FF0000\"/></a:fgClr><a:schemeClr val=\"bg1\"><a:ahpla val=\"5\"/>"
               "</a:schemeClr>"));
  EXPECT_EQ(WithRowsStripped(d.Reported),
            (std::vector<std::string>{"Unknown Element \"a:srgbCrl\"", "Unknown Element \"a:ahpla\""}));
  // The misspelt colour must not have created an object, not even an empty one.
  EXPECT_EQ(d.Frag()->A_FgClr()->Items(0)->A_EG_ColorChoice()->A_SrgbClr(), nullptr);
  // The scheme colour around the misspelt transform is kept; only its list stays empty.
  EXPECT_EQ(d.Frag()->A_EG_ColorChoice()->A_SchemeClr()->A_EG_ColorTransform()->Count(), 0);
}

TEST(DrawingColours, ReportsCarryTheRowOfTheUnknownContent) {
  FragmentDoc d;
  // Counting line feeds gives the expected rows: one before fgClr, one before srgbClr and two
  // after it make 4, and the one after what makes 5. The row is thus not the line on which the tag
  // itself stands.
  d.Load(Fragment("\n<a:fgClr>\n<a:srgbClr val=\"FF0000\" zz=\"1\"/>\n\n<a:what/>\n</a:fgClr>\n"));
  ASSERT_EQ(d.Reported.size(), 2u);
  // The reader's row counts the line feeds up to the end of the text that follows the tag.
  EXPECT_EQ(d.Reported[0], "Row 4: Unknown Attribute \"zz\"");
  EXPECT_EQ(d.Reported[1], "Row 5: Unknown Element \"a:what\"");
}

TEST(DrawingColours, TransformListReadsAndSetsEntries) {
  FragmentDoc d;
  d.Load(
      Fragment("<a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/><a:alpha x=\"7\"/><a:tint val=\"50%\"/>"
               "<a:comp/></a:srgbClr>"));
  TEG_ColorTransform* t = d.Frag()->A_EG_ColorChoice()->A_SrgbClr()->A_EG_ColorTransform();
  // Two alphas, a tint and a comp: repeated names stay separate entries and are not merged.
  ASSERT_EQ(t->Count(), 4);
  EXPECT_EQ(t->GetAsDouble(u"alpha"), 50000.0);  // the first of two
  EXPECT_EQ(t->GetAsInteger(u"tint"), 0);        // "50%" is kept as text but is no integer
  // A name that isn't in the list gives NaN as a double but 0 as an integer. Callers of the
  // integer form can't tell a missing entry from one that is 0, and need Find, which returns -1,
  // for that.
  EXPECT_TRUE(std::isnan(t->GetAsDouble(u"shade")));
  EXPECT_EQ(t->GetAsInteger(u"shade"), 0);
  EXPECT_EQ(t->Find(u"Alpha"), -1);  // names are case-sensitive
  UString name, value;
  // Index 1 is the second alpha, which only access by index can reach, because access by name
  // stops at the first. Its attribute was called x in the input, but the save below writes it as
  // val.
  t->GetNameValue(1, &name, &value);
  EXPECT_EQ(S(name + u"=" + value), "alpha=7");  // the only attribute, whatever its name
  // The comp entry had no attribute, which differs from having the value 0.
  EXPECT_FALSE(t->HasValue(3));
  // Setting a name that exists changes its first entry in place: 50000 becomes 30000, while the
  // second alpha keeps its 7.
  t->SetAsDouble(u"alpha", 30000);
  // Halves round to the even neighbour: 2.5 is stored as 2 and, further down, 3.5 as 4.
  t->SetAsDouble(u"tint", 2.5);
  EXPECT_EQ(t->GetAsInteger(u"alpha"), 30000);
  EXPECT_EQ(t->GetAsInteger(u"tint"), 2);
  t->SetAsDouble(u"tint", 3.5);
  EXPECT_EQ(t->GetAsInteger(u"tint"), 4);
  // The list has no lumMod yet, so this adds an entry at the end.
  t->SetAsDouble(u"lumMod", 1e300);  // clamped, never undefined
  EXPECT_EQ(t->GetAsInteger(u"lumMod"), 2147483647);
  // NaN has no integer value and is stored as 0.
  t->SetAsDouble(u"lumOff", std::nan(""));
  EXPECT_EQ(t->GetAsInteger(u"lumOff"), 0);
  t->SetAsInteger(u"satMod", -5);
  // Changed entries keep their places and new ones follow in the order they were set. No shade
  // appears, so asking for it above did not add it.
  EXPECT_TRUE(
      XmlEqual(Fragment("<a:srgbClr val=\"FF0000\"><a:alpha val=\"30000\"/><a:alpha val=\"7\"/>"
                        "<a:tint val=\"4\"/><a:comp/><a:lumMod val=\"2147483647\"/><a:lumOff val=\"0\"/>"
                        "<a:satMod val=\"-5\"/></a:srgbClr>"),
               d.Save()));
  t->Clear();
  EXPECT_EQ(t->Count(), 0);
}

// SetRGB and SetHSL both take three bytes packed in one number but store them differently: SetRGB
// scales each byte to a percentage where 100000 is full, whereas SetHSL keeps the bytes as they
// are.
TEST(DrawingColours, ByteAccessorsOfTheColourKinds) {
  TDrawingFragmentDocument doc;
  TEG_ColorChoice* choice = doc.Fragment()->A_EG_ColorChoice();
  TCT_ScRgbColor* sc = choice->Create_ScrgbClr();
  sc->SetRGB(0xFF8000);
  EXPECT_EQ(sc->R(), 100000);
  // The byte 0x80 is 128, and 128 * 100000 / 255 is 50196.08, stored as 50196. The way back gives
  // 127.9998, so GetRGB must round; cutting off the fraction would turn 128 into 127.
  EXPECT_EQ(sc->G(), 50196);
  EXPECT_EQ(sc->B(), 0);
  EXPECT_EQ(sc->GetRGB(), 0xFF8000);
  // The last value has seven hex digits. Anything above the low 24 bits is ignored, so 0xFF12345
  // reads back as 0xF12345.
  for (uint32_t v : {0x000000u, 0xFFFFFFu, 0x123456u, 0x7F8081u, 0xFF12345u}) {
    sc->SetRGB(v);
    EXPECT_EQ(static_cast<uint32_t>(sc->GetRGB()), v & 0xFFFFFF);
  }
  // Percentages beyond 100 % (or not set) stay inside their byte.
  sc->SetR(250000);
  sc->SetG(-5);
  sc->SetB(KIV_NOTSET_INT);
  // Red at 250000 is held at FF, green at -5 is held at 00, and the blue that isn't set comes out
  // as FF. Without these limits a part could spill into its neighbour's byte.
  EXPECT_EQ(sc->GetRGB(), 0xFF00FF);

  // From here on sc is no longer part of the choice and must not be used.
  TCT_HslColor* hsl = choice->Create_HslClr();
  EXPECT_EQ(choice->A_ScrgbClr(), nullptr);  // the other kind went
  hsl->SetHSL(0x102030);
  // 0x10, 0x20 and 0x30 are stored unscaled as 16, 32 and 48, and are written that way too.
  EXPECT_EQ(hsl->Hue(), 16);
  EXPECT_EQ(hsl->Sat(), 32);
  EXPECT_EQ(hsl->Lum(), 48);
  EXPECT_EQ(hsl->GetHSL(), 0x102030);
  TMemoryStream m;
  doc.SaveToStream(m);
  EXPECT_TRUE(
      XmlEqual("<a:fragment><a:hslClr hue=\"16\" sat=\"32\" lum=\"48\"/></a:fragment>", m.DataString()));
}

// A choice built in code holds one colour kind at a time: another Create call drops the kind
// before it, and a repeated call returns the same object. Reading is looser, as the case with two
// kinds in one colour shows.
TEST(DrawingColours, ChoiceAccessorsKeepOneKind) {
  TDrawingFragmentDocument doc;
  TEG_ColorChoice* choice = doc.Fragment()->A_EG_ColorChoice();
  TCT_SchemeColor* scheme = choice->Create_SchemeClr();
  scheme->SetVal(stscvAccent2);
  EXPECT_EQ(choice->Create_SchemeClr(), scheme);
  TCT_SRgbColor* rgb = choice->Create_SrgbClr();
  EXPECT_EQ(choice->A_SchemeClr(), nullptr);
  EXPECT_EQ(choice->Create_SrgbClr(), rgb);
  rgb->SetVal(0x00FF00);
  // The new colour has no transforms, so setting alpha adds the entry.
  rgb->A_EG_ColorTransform()->SetAsInteger(u"alpha", 40000);
  TMemoryStream m;
  doc.SaveToStream(m);
  EXPECT_TRUE(
      XmlEqual("<a:fragment><a:srgbClr val=\"00FF00\"><a:alpha val=\"40000\"/></a:srgbClr></a:fragment>",
               m.DataString()));
}

// The arguments run left, right, top, bottom, which is neither the order of the attributes nor
// clockwise. With 1, 2, 3, 4 the right edge is 2 and the top is 3; a caller who passes left, top,
// right, bottom swaps the two without any error.
TEST(DrawingColours, RelativeRectanglePairsLeftRightTopBottom) {
  TDrawingFragmentDocument doc;
  TCT_RelativeRect* r = doc.Fragment()->A_SrcRect()->Add();
  EXPECT_EQ(r->CheckAssigned(), 0);
  EXPECT_TRUE(r->SetValues(1, 2, 3, 4));
  EXPECT_TRUE(r->Equal(1, 2, 3, 4));
  // The same four numbers with right and top exchanged must not compare equal, so Equal uses the
  // same pairing as SetValues.
  EXPECT_FALSE(r->Equal(1, 3, 2, 4));
  EXPECT_EQ(r->T(), 3);
  EXPECT_EQ(r->R(), 2);
  EXPECT_EQ(r->CheckAssigned(), 4);
  // Zero is the default of an edge, so only the 7 counts as assigned and only t is written.
  r->SetValues(0, 0, 7, 0);
  EXPECT_EQ(r->CheckAssigned(), 1);
  TMemoryStream m;
  doc.SaveToStream(m);
  EXPECT_TRUE(XmlEqual("<a:fragment><a:srcRect t=\"7\"/></a:fragment>", m.DataString()));
}

TEST(DrawingColours, ExtensionsAreAppendedInOrder) {
  TDrawingFragmentDocument doc;
  TCT_OfficeArtExtensionList* list = doc.Fragment()->A_ExtLst()->Add();
  // Create_A_Ext adds a new item on every call, unlike the Create calls of a colour choice, which
  // return the one object or replace it.
  list->A_EG_OfficeArtExtensionList()->Create_A_Ext()->SetUri(u"{1}");
  list->A_EG_OfficeArtExtensionList()->Create_A_Ext()->SetUri(u"{2}");
  EXPECT_EQ(list->A_EG_OfficeArtExtensionList()->A_Ext()->Count(), 2);
  TMemoryStream m;
  doc.SaveToStream(m);
  EXPECT_TRUE(
      XmlEqual("<a:fragment><a:extLst><a:ext uri=\"{1}\"/><a:ext uri=\"{2}\"/></a:extLst></a:fragment>",
               m.DataString()));
}

TEST(DrawingColours, BadInputIsBounded) {
  {
    // Nesting beyond the reader's limit is refused with a clear error; within it, unknown
    // content is reported once and skipped whole.
    std::string deep;
    // The tags are never closed, so the reader has to give up on the way down. The limit lies
    // above the 900 levels used further on and below these 5000.
    for (int i = 0; i < 5000; ++i) deep += "<a:x>";
    FragmentDoc d;
    EXPECT_THROW(d.Load(Fragment("<a:srgbClr val=\"1\">" + deep)), EOutOfResources);
    std::string nested, closing;
    for (int i = 0; i < 900; ++i) {
      nested += "<a:x>";
      closing += "</a:x>";
    }
    FragmentDoc ok;
    ok.Load(Fragment("<a:fgClr>" + nested + closing + "<a:srgbClr val=\"0000FF\"/></a:fgClr>"));
    // One report for 900 unknown elements: the outermost is named and everything inside is skipped
    // with it. The colour that follows must still be read, which shows that the skipping ended at
    // the right closing tag.
    EXPECT_EQ(ok.Reported.size(), 1u);
    EXPECT_TRUE(XmlEqual(Fragment("<a:fgClr><a:srgbClr val=\"0000FF\"/></a:fgClr>"), ok.Save()));
  }
  {
    // Huge values are kept as text where the type is text and read as 0 where it is a number.
    std::string big(2 << 20, '7');
    FragmentDoc d;
    // The same text of 2,097,152 digits goes into a text attribute, a hex number, a transform
    // value and an enumeration, to show how each type takes it.
    d.Load(Fragment("<a:ext uri=\"" + big + "\"/><a:srgbClr val=\"" + big + "\"><a:alpha val=\"" + big +
                    "\"/></a:srgbClr><a:prstClr val=\"" + big + "\"/>"));
    ASSERT_EQ(d.Frag()->A_Ext()->Count(), 1);
    EXPECT_EQ(d.Frag()->A_Ext()->Items(0)->Uri().size(), big.size());
    TCT_SRgbColor* c = d.Frag()->A_EG_ColorChoice()->A_SrgbClr();
    EXPECT_EQ(c->Val(), 0u);
    EXPECT_EQ(c->A_EG_ColorTransform()->GetAsInteger(u"alpha"), 0);
    EXPECT_EQ(d.Frag()->A_EG_ColorChoice()->A_PrstClr()->Val(), KIV_NOTSET_ENUM);
    // Only the enumeration value is reported; the numbers that don't fit turn into 0 silently.
    EXPECT_EQ(d.Reported.size(), 1u);
    std::string written = d.Save();
    // The uri and the alpha value are both kept as text and written in full, so the output must be
    // longer than 2 * 2,097,152 = 4,194,304 characters.
    EXPECT_GT(written.size(), 2 * big.size());
  }
  {
    // Many transforms and colours: linear, nothing lost.
    std::string many;
    for (int i = 0; i < 20000; ++i) many += "<a:alpha val=\"" + std::to_string(i) + "\"/>";
    FragmentDoc d;
    d.Load(Fragment("<a:schemeClr val=\"bg2\">" + many + "</a:schemeClr>"));
    TEG_ColorTransform* t = d.Frag()->A_EG_ColorChoice()->A_SchemeClr()->A_EG_ColorTransform();
    ASSERT_EQ(t->Count(), 20000);
    UString v;
    // The name may be passed as null when only the value is wanted.
    t->GetNameValue(19999, nullptr, &v);
    EXPECT_EQ(S(v), "19999");
  }
}

TEST(DrawingColours, MixedListsKeepEachItemsName) {
  TDrawingFragmentDocument doc;
  TCT_DrawingFragment* f = doc.Fragment();
  f->Add_ClrTo()->A_EG_ColorChoice()->Create_PrstClr()->SetVal(stpcvRed);
  f->Add_ClrFrom();
  ASSERT_EQ(f->A_ClrFromTo()->Count(), 2);
  // The kind tells which name the item is written under, 1 for clrTo and 0 for clrFrom, and has
  // nothing to do with its position.
  EXPECT_EQ(f->A_ClrFromTo()->KindOf(0), 1);
  EXPECT_EQ(f->A_ClrFromTo()->KindOf(1), 0);
  TMemoryStream m;
  doc.SaveToStream(m);
  // An item with nothing in it is still written, as list items are.
  EXPECT_TRUE(XmlEqual("<a:fragment><a:clrTo><a:prstClr val=\"red\"/></a:clrTo><a:clrFrom/></a:fragment>",
                       m.DataString()));
  // Deleting an item must remove its kind along with it. If the kinds stayed behind, the remaining
  // clrFrom would now answer 1 and be saved as clrTo.
  f->A_ClrFromTo()->Delete(0);
  EXPECT_EQ(f->A_ClrFromTo()->KindOf(0), 0);
}

// The first input contains a zero byte, so it is built with an explicit length; from the plain
// literal the string would end at that byte.
TEST(DrawingColours, MalformedInputWritesXmlThatReadsBackTheSame) {
  // Inputs the XML reader takes although they are not well-formed: names it hands over that
  // are no XML names are reported and dropped, so what is written reads back unchanged.
  const std::vector<std::string> inputs = {
      std::string(";a:extLst><a:ext uri=\"{A}\"><x:one xmlns:xXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\xd5"
                  "=\"urn:x\" k=\"v\"\xbc"
                  "<ltxr\"><a:tint v\"\x00"
                  "=\"50000\" /><a:satMod val=\"300\">tl=\"1\"/>",
                  149),
      "<a:ext uri=\"u\"><x:a b\"c=\"1\" d=\"2\"/><x\"y/></a:ext>",
      "<a:ext><k:one><k:two a=\"1\">x<k:three/></k:two></k:one></a:ext>",
      "<a:ext uri=\"{A}\"><x:one>t<x:two>u</x:two><?clrTo\xff\xfflrTo/></x:one></a:ext>",
  };
  // Counts the loads that got through, so that the catch below can't let the test pass with
  // nothing checked.
  int loaded = 0;
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    for (const std::string& in : inputs) {
      SCOPED_TRACE(in);
      FragmentDoc d(flavour);
      try {
        d.Load(Fragment(in));
      } catch (const Exception&) {
        continue;  // refused as a whole is fine too
      }
      ++loaded;
      std::string written = d.Save();
      // The library's own reader accepts text that isn't well-formed, so reading the output back
      // with it proves too little; ParseXml checks it as well.
      EXPECT_NO_THROW(testing_support::ParseXml(written));
      FragmentDoc again(flavour);
      again.Load(written);
      // Here bytes are compared: a second read and save must change nothing at all.
      EXPECT_EQ(again.Save(), written);
    }
  }
  // Four inputs under two readers make eight, so any load that ends in the catch leaves the count
  // short.
  EXPECT_EQ(loaded, 8);
}
