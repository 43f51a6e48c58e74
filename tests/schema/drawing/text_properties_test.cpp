// DrawingML text formatting and non-visual properties: character and paragraph properties,
// fonts, hyperlinks and the non-visual drawing properties as fragments under both reader
// flavours, the font carried from run to run, and writer-built hyperlinks byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "round_trip_cases.h"
#include "schema/drawing/non_visual.h"
#include "schema/drawing/text_properties.h"

using namespace quarn;
using namespace quarn::schematest;

namespace {

// False and unset are kept apart for b and i: b="yes" reads as false and is still written as 0.
// The attributes dirty, err, smtClean and smtId are dropped when they equal their defaults, so
// dirty="1" disappears here but dirty="0" in the first case survives.
const std::vector<RoundTripCase>& CharacterCases() {
  // An unknown child is skipped with its whole content: the a:latin inside a:glyph neither
  // replaces typeface "A" nor adds a second report. Bad values differ by type: an unknown
  // enumeration text is reported and left unset, while sz="x" becomes 0 without a report.
  static const std::vector<RoundTripCase> cases = {
      {"every attribute and child of a run",
       "<a:rPr kumimoji=\"1\" lang=\"en-US\" altLang=\"ja-JP\" sz=\"1400\" b=\"1\" i=\"0\" "
       "u=\"dotDotDashHeavy\" "
       "strike=\"dblStrike\" kern=\"1200\" cap=\"small\" spc=\"-10\" normalizeH=\"0\" baseline=\"30000\" "
       "noProof=\"1\" dirty=\"0\" err=\"1\" smtClean=\"0\" smtId=\"7\" bmk=\"b1\">"
       "<a:ln w=\"3175\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:ln>"
       "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:effectLst><a:glow rad=\"1\"/></a:effectLst>"
       "<a:highlight><a:srgbClr val=\"FFFF00\"/></a:highlight><a:uLn w=\"1\"/><a:uFill><a:noFill/></a:uFill>"
       "<a:latin typeface=\"Arial\" pitchFamily=\"34\" charset=\"0\"/><a:ea typeface=\"MS Mincho\"/>"
       "<a:cs typeface=\"Arial\"/><a:sym typeface=\"Symbol\"/>"
       "<a:hlinkClick r:id=\"rId1\" tooltip=\"go\"><a:snd r:embed=\"rId2\" name=\"ding\" builtIn=\"1\"/>"
       "</a:hlinkClick><a:hlinkMouseOver r:id=\"rId3\" highlightClick=\"1\"/>"
       "<a:extLst><a:ext uri=\"{U}\"/></a:extLst></a:rPr>",
       "=",
       {}},
      {"markers of the underline groups are written in their place",
       "<a:rPr><a:effectDag name=\"d\"/><a:uLnTx/><a:uFillTx/><a:latin typeface=\"A\"/></a:rPr>",
       "=",
       {}},
      {"booleans: unknown text is false, defaults are not written",
       "<a:rPr b=\"yes\" i=\"TRUE\" dirty=\"1\" err=\"0\" smtClean=\"t\" smtId=\"0\"/>",
       "<a:rPr b=\"0\" i=\"1\"/>",
       {}},
      {"a font with nothing set is not written, nor what holds only it (nor the fragment)",
       "<a:rPr><a:latin typeface=\"\" pitchFamily=\"0\" charset=\"1\"/><a:sym/></a:rPr>",
       "",
       {}},
      // Ten bytes of PANOSE are kept as their text, as are shorter values; text that is no
      // hexadecimal number is not kept.
      {"panose kept as read",
       "<a:rPr><a:latin typeface=\"Arial\" panose=\"020B0604020202020204\"/><a:ea panose=\"1A2B\"/>"
       "<a:cs typeface=\"C\" panose=\"0x12\"/></a:rPr>",
       "<a:rPr><a:latin typeface=\"Arial\" panose=\"020B0604020202020204\"/><a:ea panose=\"1A2B\"/>"
       "<a:cs typeface=\"C\"/></a:rPr>",
       {}},
      // Every hyperlink attribute is written back; unknown ones are skipped silently.
      {"hyperlink attributes",
       "<a:hlinkClick r:id=\"rId7\" invalidUrl=\"bad\" action=\"ppaction://hlinkshowjump?jump=nextslide\" "
       "tgtFrame=\"_blank\" tooltip=\"Next\" history=\"0\" highlightClick=\"1\" endSnd=\"true\" xyz=\"1\"/>"
       "<a:hlinkClick history=\"1\" highlightClick=\"0\" endSnd=\"0\"/>",
       "<a:hlinkClick r:id=\"rId7\" invalidUrl=\"bad\" action=\"ppaction://hlinkshowjump?jump=nextslide\" "
       "tgtFrame=\"_blank\" tooltip=\"Next\" history=\"0\" highlightClick=\"1\" "
       "endSnd=\"1\"/><a:hlinkClick/>",
       {}},
      {"a sound is written with its required id",
       "<a:hlinkClick><a:snd name=\"x\"/></a:hlinkClick>",
       "<a:hlinkClick><a:snd r:embed=\"\" name=\"x\"/></a:hlinkClick>",
       {}},
      {"unknown children between known ones; reading goes on",
       "<a:rPr sz=\"900\"><a:latin typeface=\"A\"/><a:glyph><a:latin typeface=\"Z\"/></a:glyph>"
       "<a:ea typeface=\"B\"/></a:rPr>",
       "<a:rPr sz=\"900\"><a:latin typeface=\"A\"/><a:ea typeface=\"B\"/></a:rPr>",
       {"Unknown Element \"a:glyph\""}},
      {"unregistered enumeration values are reported and not set",
       "<a:rPr u=\"squiggle\" strike=\"textPlain\" cap=\"all\" sz=\"x\"/>",
       "<a:rPr cap=\"all\" sz=\"0\"/>",
       {"Unknown Attribute Value \"u=squiggle\"", "Unknown Attribute Value \"strike=textPlain\""}},
  };
  return cases;
}

// Whether an empty element survives depends on its kind. An empty a:lnSpc or a:buSzPct is dropped,
// but a:tab, a:buAutoNum and the follow-text markers are written with no attributes, and an empty
// a:buBlip gains an a:blip. Values at their default go too: startAt="1" is dropped and startAt="3"
// kept, while a spacing of 0 points is written.
const std::vector<RoundTripCase>& ParagraphCases() {
  // Output order is fixed by the writer, not by the input: a:buChar followed by a:buNone comes
  // back with a:buNone first.
  static const std::vector<RoundTripCase> cases = {
      {"spacing, bullets, tab stops and default run",
       "<a:pPr marL=\"342900\" marR=\"1\" lvl=\"2\" indent=\"-342900\" algn=\"dist\" defTabSz=\"914400\" "
       "rtl=\"0\" eaLnBrk=\"1\" fontAlgn=\"base\" latinLnBrk=\"0\" hangingPunct=\"1\">"
       "<a:lnSpc><a:spcPct val=\"90000\"/></a:lnSpc><a:spcBef><a:spcPts val=\"600\"/></a:spcBef>"
       "<a:spcAft><a:spcPts val=\"0\"/></a:spcAft><a:buClr><a:schemeClr val=\"accent1\"/></a:buClr>"
       "<a:buSzPct val=\"120000\"/><a:buFont typeface=\"Wingdings\" pitchFamily=\"2\" charset=\"2\"/>"
       "<a:buChar char=\"\xE2\x80\xA2\"/><a:tabLst><a:tab pos=\"457200\" algn=\"dec\"/><a:tab/><a:tab "
       "pos=\"3\"/></a:tabLst><a:defRPr sz=\"1800\"/><a:extLst><a:ext uri=\"{P}\"/></a:extLst></a:pPr>",
       "=",
       {}},
      {"no bullet", "<a:pPr><a:buNone/></a:pPr>", "=", {}},
      {"three follow-text markers in order", "<a:pPr><a:buClrTx/><a:buSzTx/><a:buFontTx/></a:pPr>", "=", {}},
      {"auto numbering without a scheme is still written",
       "<a:pPr><a:buSzPts val=\"1200\"/><a:buAutoNum startAt=\"1\"/></a:pPr>",
       "<a:pPr><a:buSzPts val=\"1200\"/><a:buAutoNum/></a:pPr>",
       {}},
      {"numbering scheme and start",
       "<a:pPr><a:buAutoNum type=\"arabicParenR\" startAt=\"3\"/></a:pPr>",
       "=",
       {}},
      {"empty members are not written",
       "<a:pPr><a:lnSpc/><a:buSzPct/><a:spcAft><a:spcPct val=\"5\"/></a:spcAft></a:pPr>",
       "<a:pPr><a:spcAft><a:spcPct val=\"5\"/></a:spcAft></a:pPr>",
       {}},
      {"a picture bullet writes its picture always",
       "<a:pPr><a:buBlip><a:blip r:embed=\"rId4\"/></a:buBlip></a:pPr><a:pPr><a:buBlip/></a:pPr>",
       "<a:pPr><a:buBlip><a:blip "
       "r:embed=\"rId4\"/></a:buBlip></a:pPr><a:pPr><a:buBlip><a:blip/></a:buBlip></a:pPr>",
       {}},
      // A group may hold more than one of its alternatives: each is written, in table order.
      {"two alternatives of one group",
       "<a:pPr><a:buChar char=\"o\"/><a:buNone/></a:pPr>",
       "<a:pPr><a:buNone/><a:buChar char=\"o\"/></a:pPr>",
       {}},
  };
  return cases;
}

// Unknown attributes are handled per element: pic:cNvPr drops title without a word, while
// pic:cNvSpPr and a:spLocks report theirs. An id that is no number becomes 0, but a missing one is
// written as 2147483632. Inside pic:nvSpPr an absent pic:cNvPr stays absent, whereas pic:cNvSpPr
// is added.
const std::vector<RoundTripCase>& NonVisualCases() {
  // Reports are compared as an ordered list, so they must follow the reading order: the attribute
  // of the outer element, then that of its first child, then the unknown second child. Attribute
  // reports carry no element prefix and are the same for both readers.
  static const std::vector<RoundTripCase> cases = {
      {"drawing properties with hyperlinks; unknown attributes skipped silently",
       "<pic:cNvPr id=\"5\" name=\"Picture 1\" descr=\"A red square\" hidden=\"TRUE\" title=\"t\">"
       "<a:hlinkClick r:id=\"rId9\"/><a:hlinkHover r:id=\"rId8\" tooltip=\"tip\"/>"
       "<a:extLst><a:ext uri=\"{C}\"/></a:extLst></pic:cNvPr>",
       "<pic:cNvPr id=\"5\" name=\"Picture 1\" descr=\"A red square\" hidden=\"1\"><a:hlinkClick "
       "r:id=\"rId9\"/>"
       "<a:hlinkHover r:id=\"rId8\" tooltip=\"tip\"/><a:extLst><a:ext uri=\"{C}\"/></a:extLst></pic:cNvPr>",
       {}},
      {"id and name are written always; hidden false is not",
       "<pic:cNvPr hidden=\"false\" id=\"x\"/><pic:cNvPr descr=\"d\"/>",
       "<pic:cNvPr id=\"0\" name=\"\"/><pic:cNvPr id=\"2147483632\" name=\"\" descr=\"d\"/>",
       {}},
      {"shape non-visual part read under any prefix, written with pic:",
       "<xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"Box\"/><xdr:cNvSpPr txBox=\"1\"><a:spLocks "
       "noChangeAspect=\"1\" "
       "noGrp=\"0\"><a:extLst/></a:spLocks></xdr:cNvSpPr></xdr:nvSpPr>",
       "<pic:nvSpPr><pic:cNvPr id=\"2\" name=\"Box\"/><pic:cNvSpPr txBox=\"1\"><a:spLocks "
       "noChangeAspect=\"1\"/></pic:cNvSpPr></pic:nvSpPr>",
       {}},
      {"the shape properties part is written even when absent",
       "<pic:nvSpPr><pic:cNvPr id=\"1\" name=\"s\"/></pic:nvSpPr><pic:nvSpPr><cNvSpPr/></pic:nvSpPr>",
       "<pic:nvSpPr><pic:cNvPr id=\"1\" "
       "name=\"s\"/><pic:cNvSpPr/></pic:nvSpPr><pic:nvSpPr><pic:cNvSpPr/></pic:nvSpPr>",
       {}},
      {"every lock",
       "<pic:nvSpPr><pic:cNvSpPr><a:spLocks noGrp=\"1\" noSelect=\"1\" noRot=\"1\" noChangeAspect=\"1\" "
       "noMove=\"1\" "
       "noResize=\"1\" noEditPoints=\"1\" noAdjustHandles=\"1\" noChangeArrowheads=\"1\" "
       "noChangeShapeType=\"1\" "
       "noTextEdit=\"1\"/></pic:cNvSpPr></pic:nvSpPr>",
       "=",
       {}},
      {"unknown content of the locks and the shape part is reported",
       "<pic:nvSpPr><pic:cNvSpPr txBox=\"0\" foo=\"1\"><a:spLocks noFly=\"1\"/><a:other/></pic:cNvSpPr>"
       "</pic:nvSpPr>",
       "<pic:nvSpPr><pic:cNvSpPr/></pic:nvSpPr>",
       {"Unknown Attribute \"foo\"", "Unknown Attribute \"noFly\"", "Unknown Element \"a:other\""}},
  };
  return cases;
}

}  // namespace

// Reports are checked on the first load. The reload of the saved text is judged by its bytes
// alone.
TEST(DrawingTextProperties, CharacterPropertiesRoundTripUnderBothReaders) { RunRoundTrips(CharacterCases()); }

// Where the first save reorders or drops something, the second save shows that the result is
// stable: once a:buNone stands before a:buChar, it stays there.
TEST(DrawingTextProperties, ParagraphPropertiesRoundTripUnderBothReaders) { RunRoundTrips(ParagraphCases()); }

// Inputs with xdr: or bare names are saved with pic:, so the reload also checks that the writer's
// own prefix is read.
TEST(DrawingNonVisual, PropertiesRoundTripUnderBothReaders) { RunRoundTrips(NonVisualCases()); }

// Values as read, under both readers: r:id and the fonts reach their fields whether or not the
// reader cleared the prefixes.
TEST(DrawingTextProperties, ValuesReachTheirFields) {
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    FragmentDoc d(flavour);
    d.Load(
        Fragment("<a:rPr sz=\"2400\" u=\"wavyDbl\" strike=\"sngStrike\"><a:latin typeface=\"Calibri\" "
                 "panose=\"020F0502020204030204\"/><a:hlinkClick r:id=\"rId3\" history=\"0\"/></a:rPr>"
                 "<a:pPr algn=\"dist\"><a:tabLst><a:tab pos=\"1\"/><a:tab pos=\"2\"/></a:tabLst></a:pPr>"));
    TCT_TextCharacterProperties* r = d.Frag()->A_RPr()->Items(0);
    // Held as read, in hundredths of a point; 2400 is not turned into 24 here.
    EXPECT_EQ(r->Sz(), 2400);
    EXPECT_EQ(r->U(), sttutWavyDbl);
    EXPECT_EQ(r->Strike(), sttstSngStrike);
    // Fatal, like the other null checks in this test, because the next lines dereference the
    // pointer.
    ASSERT_NE(r->Latin(), nullptr);
    EXPECT_EQ(r->Latin()->Typeface(), u"Calibri");
    EXPECT_EQ(r->Latin()->Panose(), u"020F0502020204030204");
    ASSERT_NE(r->HlinkClick(), nullptr);
    EXPECT_EQ(r->HlinkClick()->R_Id(), u"rId3");
    // History counts as true unless the file says otherwise, so reading 0 is what shows that the
    // attribute reached its field.
    EXPECT_FALSE(r->HlinkClick()->History());
    TCT_TextParagraphProperties* p = d.Frag()->A_PPr()->Items(0);
    EXPECT_EQ(p->Algn(), sttatDist);
    ASSERT_NE(p->TabLst(), nullptr);
    // The count is asserted before the second tab is read by its index; the positions 1 and 2 tell
    // the two apart, so document order is checked as well.
    ASSERT_EQ(p->TabLst()->A_TabKivList()->Count(), 2);
    EXPECT_EQ(p->TabLst()->A_TabKivList()->Items(1)->Pos(), 2);
  }
}

// A new run takes the font of the run before it: the ten font attributes as they are (unset
// ones included) and the Latin typeface; nothing else.
TEST(DrawingTextProperties, AssignFontCarriesTheFontOnly) {
  FragmentDoc d;
  d.Load(Fragment(
      "<a:rPr sz=\"1400\" b=\"1\" lang=\"de-DE\" u=\"sng\" baseline=\"-25000\"><a:solidFill>"
      "<a:srgbClr val=\"FF0000\"/></a:solidFill><a:latin typeface=\"Arial\" panose=\"020B0604\" "
      "charset=\"0\"/><a:ea typeface=\"SimSun\"/></a:rPr>"
      "<a:rPr i=\"1\" kern=\"100\" lang=\"fr-FR\"><a:latin typeface=\"Times\" pitchFamily=\"18\"/></a:rPr>"
      "<a:rPr sz=\"800\"/><a:rPr/>"));
  // The four items are taken in document order and play different parts: a source with many
  // attributes, a target with its own values, one with nothing but a size, and one with nothing at
  // all.
  TCT_TextCharacterProperties* source = d.Frag()->A_RPr()->Items(0);
  TCT_TextCharacterProperties* styled = d.Frag()->A_RPr()->Items(1);
  TCT_TextCharacterProperties* plain = d.Frag()->A_RPr()->Items(2);
  TCT_TextCharacterProperties* empty = d.Frag()->A_RPr()->Items(3);

  // The target has no Latin font yet, so the call has to create one for the typeface. Language,
  // fill, East Asian font, panose and charset of the source are all missing from the expected
  // output.
  empty->AssignFont(source);
  // The empty item is the last in the document, so searching backwards for its opening tag cuts
  // out exactly this element. Closing tags do not match because of their slash.
  std::string body = Body(d.Save());
  EXPECT_EQ(
      body.substr(body.rfind("<a:rPr")),
      "<a:rPr sz=\"1400\" b=\"1\" u=\"sng\" baseline=\"-25000\" ><a:latin typeface=\"Arial\" /></a:rPr>");

  // Unset values are copied too: the target's italic and kerning go back to "not set".
  styled->AssignFont(source);
  // The target started with italic on and kerning 100, the source with neither. Both end as "not
  // set" rather than as false or 0.
  EXPECT_EQ(styled->I(), KIV_NOTSET_BOOL);
  EXPECT_EQ(styled->Kern(), KIV_NOTSET_INT);
  EXPECT_EQ(styled->Sz(), 1400);
  EXPECT_EQ(styled->Lang(), u"fr-FR");
  EXPECT_EQ(styled->Latin()->Typeface(), u"Arial");
  EXPECT_EQ(styled->Latin()->PitchFamily(), 18);  // only the typeface is copied

  // Without a Latin typeface in the source, the target's Latin font stays as it was.
  styled->AssignFont(plain);
  // The source has a size and nothing else, so the size changes from 1400 to 800 and the bold
  // taken over in the step before is cleared again. "Arial" is left from that step too; the
  // original "Times" does not return.
  EXPECT_EQ(styled->Sz(), 800);
  EXPECT_EQ(styled->B(), KIV_NOTSET_BOOL);
  EXPECT_EQ(styled->Latin()->Typeface(), u"Arial");
  // Source and target are the same object here, so the copy must not clear a value before reading
  // it; the size stays 800.
  plain->AssignFont(plain);
  EXPECT_EQ(plain->Sz(), 800);
  // A null source is accepted and does not create a Latin font in the target.
  plain->AssignFont(nullptr);
  EXPECT_EQ(plain->Latin(), nullptr);
}

// A hyperlink and a bulleted paragraph as code builds them, byte for byte: attributes in their
// order, the markers as empty elements.
TEST(DrawingTextProperties, WriterBuiltHyperlinkAndBulletsExactBytes) {
  FragmentDoc d;
  TCT_TextCharacterProperties* r = d.Doc.Fragment()->A_RPr()->Add();
  r->SetLang(u"en-GB");
  r->Create_Latin()->SetTypeface(u"Verdana");
  // The second call hands back the existing font instead of a new one. Otherwise the typeface set
  // just before would be missing from the bytes below.
  EXPECT_EQ(r->Create_Latin(), r->Latin());  // first use
  TCT_HyperlinkDC* link = r->Create_HlinkClick();
  link->SetR_Id(u"rId12");
  link->SetTooltip(u"Home");
  // False has to be set to show up, since a true history is the default and is not written. For
  // endSnd it is the other way round, and highlightClick, left alone, does not appear.
  link->SetHistory(false);
  link->SetEndSnd(true);
  // The sound's id is its required attribute; the name is not set and so is left out.
  link->Create_A_Snd()->SetR_Embed(u"rId13");
  TCT_TextParagraphProperties* p = d.Doc.Fragment()->A_PPr()->Add();
  // The parts are created as colour, bullet, tabs, spacing, but are written as spacing, colour,
  // bullet, tabs. The expected bytes therefore pin the writer's order, independent of the calls.
  p->TextBulletColor()->Create_A_BuClrTx();
  p->TextBullet()->Create_A_BuNone();
  p->Create_TabLst()->Create_A_Tab()->SetPos(720);
  // Percentages are in thousandths of a percent, so 100000 is single line spacing.
  p->Create_LnSpc()->Create_A_SpcPct()->SetVal(100000);
  EXPECT_EQ(
      Body(d.Save()),
      "<a:rPr lang=\"en-GB\" ><a:latin typeface=\"Verdana\" /><a:hlinkClick r:id=\"rId12\" tooltip=\"Home\" "
      "history=\"0\" endSnd=\"1\" ><a:snd r:embed=\"rId13\" /></a:hlinkClick></a:rPr>"
      "<a:pPr><a:lnSpc><a:spcPct val=\"100000\" /></a:lnSpc><a:buClrTx/><a:buNone/><a:tabLst><a:tab "
      "pos=\"720\" /></a:tabLst></a:pPr>");
}
