// List counters in words and as ordinal numbers in the languages the layout writes them in, the
// languages told from the tags and codes files name them by, and the extended list formats that
// take a language or a digit width.
#include <gtest/gtest.h>

#include "layout/number_words.h"
#include "layout/paginator_impl.h"

using namespace quarn;

namespace {

// The spot values every language's row gives words for, in this order.
constexpr int32_t kSpots[] = {1, 2, 11, 16, 17, 21, 71, 80, 81, 91, 100, 101, 200, 1000, 1999};
// Both word arrays take their length from this count (15), and the test loop runs to it, so a new
// spot value needs a word at the same place in both arrays of each row. A word too many does not
// compile, but a missing one does: the tail of the array is filled with null pointers.
constexpr size_t kSpotCount = std::size(kSpots);

// Words are matched to numbers by index alone: cardinal[i] and ordinal[i] both belong to
// kSpots[i]. Index 5 is 21, so the English row has "twenty-one" and "twenty-first" there.
// Reordering kSpots means reordering both arrays in each row.
struct LanguageRow {
  TQuarnNumberLanguage language;
  const char16_t* cardinal[kSpotCount];
  const char16_t* ordinal[kSpotCount];
};

// anlPortuguese has no row of its own here; its 16 and 19, which differ from the Brazilian forms,
// are checked in RulesPastTheSpotValues. The words are in lower case, as QuarnNumberWords gives
// them; capitals appear only in the list formats tested further down.
const LanguageRow kRows[] = {
    {anlEnglish,
     {u"one", u"two", u"eleven", u"sixteen", u"seventeen", u"twenty-one", u"seventy-one", u"eighty",
      u"eighty-one", u"ninety-one", u"one hundred", u"one hundred one", u"two hundred", u"one thousand",
      u"one thousand nine hundred ninety-nine"},
     {u"first", u"second", u"eleventh", u"sixteenth", u"seventeenth", u"twenty-first", u"seventy-first",
      u"eightieth", u"eighty-first", u"ninety-first", u"one hundredth", u"one hundred first",
      u"two hundredth", u"one thousandth", u"one thousand nine hundred ninety-ninth"}},
    {anlFrench,
     {u"un", u"deux", u"onze", u"seize", u"dix-sept", u"vingt et un", u"soixante et onze", u"quatre-vingts",
      u"quatre-vingt-un", u"quatre-vingt-onze", u"cent", u"cent un", u"deux cents", u"mille",
      u"mille neuf cent quatre-vingt-dix-neuf"},
     {u"premier", u"deuxième", u"onzième", u"seizième", u"dix-septième", u"vingt et unième",
      u"soixante et onzième", u"quatre-vingtième", u"quatre-vingt-unième", u"quatre-vingt-onzième",
      u"centième", u"cent unième", u"deux centième", u"millième",
      u"mille neuf cent quatre-vingt-dix-neuvième"}},
    {anlGerman,
     {u"eins", u"zwei", u"elf", u"sechzehn", u"siebzehn", u"einundzwanzig", u"einundsiebzig", u"achtzig",
      u"einundachtzig", u"einundneunzig", u"einhundert", u"einhunderteins", u"zweihundert", u"eintausend",
      u"eintausendneunhundertneunundneunzig"},
     {u"erste", u"zweite", u"elfte", u"sechzehnte", u"siebzehnte", u"einundzwanzigste", u"einundsiebzigste",
      u"achtzigste", u"einundachtzigste", u"einundneunzigste", u"einhundertste", u"einhunderterste",
      u"zweihundertste", u"eintausendste", u"eintausendneunhundertneunundneunzigste"}},
    {anlSpanish,
     {u"uno", u"dos", u"once", u"dieciséis", u"diecisiete", u"veintiuno", u"setenta y uno", u"ochenta",
      u"ochenta y uno", u"noventa y uno", u"cien", u"ciento uno", u"doscientos", u"mil",
      u"mil novecientos noventa y nueve"},
     {u"primero", u"segundo", u"undécimo", u"decimosexto", u"decimoséptimo", u"vigésimo primero",
      u"septuagésimo primero", u"octogésimo", u"octogésimo primero", u"nonagésimo primero", u"centésimo",
      u"centésimo primero", u"ducentésimo", u"milésimo", u"milésimo noningentésimo nonagésimo noveno"}},
    {anlItalian,
     {u"uno", u"due", u"undici", u"sedici", u"diciassette", u"ventuno", u"settantuno", u"ottanta",
      u"ottantuno", u"novantuno", u"cento", u"centouno", u"duecento", u"mille", u"millenovecentonovantanove"},
     {u"primo", u"secondo", u"undicesimo", u"sedicesimo", u"diciassettesimo", u"ventunesimo",
      u"settantunesimo", u"ottantesimo", u"ottantunesimo", u"novantunesimo", u"centesimo", u"centounesimo",
      u"duecentesimo", u"millesimo", u"millenovecentonovantanovesimo"}},
    {anlBrazilPortuguese,
     {u"um", u"dois", u"onze", u"dezesseis", u"dezessete", u"vinte e um", u"setenta e um", u"oitenta",
      u"oitenta e um", u"noventa e um", u"cem", u"cento e um", u"duzentos", u"mil",
      u"mil novecentos e noventa e nove"},
     {u"primeiro", u"segundo", u"décimo primeiro", u"décimo sexto", u"décimo sétimo", u"vigésimo primeiro",
      u"septuagésimo primeiro", u"octogésimo", u"octogésimo primeiro", u"nonagésimo primeiro", u"centésimo",
      u"centésimo primeiro", u"ducentésimo", u"milésimo", u"milésimo nongentésimo nonagésimo nono"}},
    {anlDutch,
     {u"een", u"twee", u"elf", u"zestien", u"zeventien", u"eenentwintig", u"eenenzeventig", u"tachtig",
      u"eenentachtig", u"eenennegentig", u"honderd", u"honderdeen", u"tweehonderd", u"duizend",
      u"duizend negenhonderdnegenennegentig"},
     {u"eerste", u"tweede", u"elfde", u"zestiende", u"zeventiende", u"eenentwintigste", u"eenenzeventigste",
      u"tachtigste", u"eenentachtigste", u"eenennegentigste", u"honderdste", u"honderdeerste",
      u"tweehonderdste", u"duizendste", u"duizend negenhonderdnegenennegentigste"}},
    {anlRussian,
     {u"один", u"два", u"одиннадцать", u"шестнадцать", u"семнадцать", u"двадцать один", u"семьдесят один",
      u"восемьдесят", u"восемьдесят один", u"девяносто один", u"сто", u"сто один", u"двести", u"тысяча",
      u"тысяча девятьсот девяносто девять"},
     {u"первый", u"второй", u"одиннадцатый", u"шестнадцатый", u"семнадцатый", u"двадцать первый",
      u"семьдесят первый", u"восьмидесятый", u"восемьдесят первый", u"девяносто первый", u"сотый",
      u"сто первый", u"двухсотый", u"тысячный", u"тысяча девятьсот девяносто девятый"}},
};

}  // namespace

TEST(NumberWords, SpotValuesInEveryLanguage) {
  for (const LanguageRow& row : kRows) {
    for (size_t i = 0; i < kSpotCount; ++i) {
      // The same assertions run for each pair of row and spot, so the trace is what tells a
      // failure's place. The language is printed as its enum number.
      SCOPED_TRACE(testing::Message() << "language " << int(row.language) << ", " << kSpots[i]);
      // One string serves both calls, so the ordinal check also requires that the call replaces
      // what the string held: for 1 in English, appending would give "onefirst".
      UString text;
      // A false return means there are no words to compare, so the test stops there, leaving later
      // spots and languages unchecked. A wrong word only fails its EXPECT_EQ, and the loop goes
      // on.
      ASSERT_TRUE(QuarnNumberWords(kSpots[i], row.language, false, text));
      EXPECT_EQ(text, row.cardinal[i]);
      ASSERT_TRUE(QuarnNumberWords(kSpots[i], row.language, true, text));
      EXPECT_EQ(text, row.ordinal[i]);
    }
  }
}

// The rules the spot values leave out: French plurals that end the number only, "et" in the tens
// and none past eighty, the Dutch diaeresis and the space after duizend, Italian elisions and the
// accent of a final tre, Portugal's own teens, Russian whole hundreds and thousands, and the
// largest numbers each language writes in words.
TEST(NumberWords, RulesPastTheSpotValues) {
  // Some cases are meant to be read against a neighbour or a spot value. French 200 is "deux
  // cents" among the spots, but 205 is "deux cent cinq", as the plural s goes once something
  // follows. The upper limit is fixed from both sides: French has words for 9999 and none for
  // 10000, English has them for 999999 and none for 1000000. Zero has none in German.
  struct Case {
    TQuarnNumberLanguage language;
    int32_t counter;
    bool ordinal;
    const char16_t* text;  // nullptr: no words (written in digits)
  } cases[] = {
      {anlFrench, 280, false, u"deux cent quatre-vingts"},
      {anlFrench, 205, false, u"deux cent cinq"},
      {anlFrench, 2000, false, u"deux mille"},
      {anlFrench, 41, false, u"quarante et un"},
      {anlFrench, 70, false, u"soixante-dix"},
      {anlFrench, 3, true, u"troisième"},
      {anlFrench, 5, true, u"cinquième"},
      {anlFrench, 9, true, u"neuvième"},
      {anlFrench, 300, true, u"trois centième"},
      {anlGerman, 3, true, u"dritte"},
      {anlGerman, 7, true, u"siebte"},
      {anlGerman, 8, true, u"achte"},
      {anlGerman, 1001, true, u"eintausenderste"},
      {anlGerman, 30, false, u"dreißig"},
      {anlSpanish, 22, false, u"veintidós"},
      {anlSpanish, 12, true, u"duodécimo"},
      {anlSpanish, 18, true, u"decimoctavo"},
      {anlSpanish, 2001, true, u"dosmilésimo primero"},
      {anlItalian, 23, false, u"ventitré"},
      {anlItalian, 103, false, u"centotré"},
      {anlItalian, 180, false, u"centottanta"},
      {anlItalian, 28, false, u"ventotto"},
      {anlItalian, 2000, false, u"duemila"},
      {anlItalian, 23, true, u"ventitreesimo"},
      {anlItalian, 36, true, u"trentaseiesimo"},
      {anlItalian, 2000, true, u"duemillesimo"},
      {anlBrazilPortuguese, 1100, false, u"mil e cem"},
      {anlBrazilPortuguese, 1200, false, u"mil e duzentos"},
      {anlBrazilPortuguese, 1001, false, u"mil e um"},
      {anlBrazilPortuguese, 2000, true, u"dois milésimo"},
      {anlPortuguese, 16, false, u"dezasseis"},
      {anlPortuguese, 19, false, u"dezanove"},
      {anlDutch, 22, false, u"tweeëntwintig"},
      {anlDutch, 33, false, u"drieëndertig"},
      {anlDutch, 2220, false, u"tweeduizend tweehonderdtwintig"},
      {anlDutch, 2000, true, u"tweeduizendste"},
      {anlDutch, 2005, true, u"tweeduizend vijfde"},
      {anlDutch, 8, true, u"achtste"},
      {anlRussian, 40, true, u"сороковой"},
      {anlRussian, 300, true, u"трёхсотый"},
      {anlRussian, 2000, true, u"двухтысячный"},
      {anlRussian, 2001, true, u"две тысячи первый"},
      {anlRussian, 5000, false, u"пять тысяч"},
      {anlEnglish, 999999, false, u"nine hundred ninety-nine thousand nine hundred ninety-nine"},
      {anlFrench, 9999, false, u"neuf mille neuf cent quatre-vingt-dix-neuf"},
      {anlFrench, 10000, false, nullptr},
      {anlRussian, 10000, true, nullptr},
      {anlGerman, 0, false, nullptr},
      {anlEnglish, 1000000, false, nullptr},
  };
  for (const Case& c : cases) {
    // The trace leaves out the ordinal flag. Italian 23 and 2000 each appear both as cardinal and
    // as ordinal, so for those the expected text in the failure message tells which case it was.
    SCOPED_TRACE(testing::Message() << "language " << int(c.language) << ", " << c.counter);
    UString text;
    // The return value is checked in both directions: a case with text must succeed, and a case
    // with nullptr must be refused. Getting words for French 10000 fails here just as getting none
    // for 9999 would.
    ASSERT_EQ(QuarnNumberWords(c.counter, c.language, c.ordinal, text), c.text != nullptr);
    // A null text must not reach the comparison, which would read through the pointer. What a
    // refused call leaves in the string is not checked.
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// Tags match in either letter case and with a hyphen or an underscore ("DE-de", "nl_BE"), and
// four-digit hex codes work with upper or lower case digits ("040C", "0c0a"). A language without
// words of its own, such as "sv-SE" or "0411", falls back to English. So does "frrr": beginning
// with the letters of a known language is not enough.
TEST(NumberWords, LanguagesFromTagsAndCodes) {
  // Portuguese is the one language here that the region splits: "pt-PT" and "0816" give
  // anlPortuguese, while "pt-BR", "0416" and a bare "pt" give anlBrazilPortuguese.
  const std::pair<const char16_t*, TQuarnNumberLanguage> cases[] = {
      {u"fr-FR", anlFrench},
      {u"fr-CA", anlFrench},
      {u"DE-de", anlGerman},
      {u"es", anlSpanish},
      {u"it-IT", anlItalian},
      {u"pt-PT", anlPortuguese},
      {u"pt-BR", anlBrazilPortuguese},
      {u"pt", anlBrazilPortuguese},
      {u"nl_BE", anlDutch},
      {u"ru-RU", anlRussian},
      {u"en-GB", anlEnglish},
      {u"sv-SE", anlEnglish},
      {u"", anlEnglish},
      {u"040C", anlFrench},
      {u"0c0a", anlSpanish},
      {u"0816", anlPortuguese},
      {u"0416", anlBrazilPortuguese},
      {u"0419", anlRussian},
      {u"0409", anlEnglish},
      {u"0411", anlEnglish},
      {u"frrr", anlEnglish},
  };
  // EXPECT lets one run report each wrong pair. The number printed is the expected language, not
  // the tag.
  for (const auto& [tag, language] : cases) EXPECT_EQ(QuarnNumberLanguage(tag), language) << int(language);
}

// The list formats as labels show them: capitalised words, ordinal numbers in each language's
// own way, and zero-padded decimals to two digits or the level's width.
TEST(NumberWords, ExtendedFormatsInALanguage) {
  struct Case {
    TQuarnNumberingStyleExType style;
    int32_t counter;
    TQuarnNumberLanguage language;
    // The least number of digits for anstxDecimalZero, where 0 stands for the usual two: 7 gives
    // "07" with 0 and "007" with 3. It pads but never cuts, so 12345 with 3 stays whole, and a
    // negative counter gets no zeros: -3 with 4 is "-3".
    int32_t digits;
    const char16_t* text;
  } cases[] = {
      {anstxOrdinalText, 13, anlFrench, 0, u"Treizième"},
      {anstxCardinalText, 1, anlRussian, 0, u"Один"},
      {anstxOrdinalText, 11, anlSpanish, 0, u"Undécimo"},
      {anstxOrdinal, 1, anlFrench, 0, u"1er"},
      {anstxOrdinal, 2, anlFrench, 0, u"2e"},
      {anstxOrdinal, 3, anlGerman, 0, u"3."},
      {anstxOrdinal, 4, anlSpanish, 0, u"4.\u00BA"},
      {anstxOrdinal, 5, anlItalian, 0, u"5\u00BA"},
      {anstxOrdinal, 6, anlDutch, 0, u"6e"},
      {anstxOrdinal, 7, anlRussian, 0, u"7-й"},
      {anstxOrdinal, 22, anlEnglish, 0, u"22nd"},
      {anstxDecimalZero, 7, anlEnglish, 0, u"07"},
      {anstxDecimalZero, 7, anlEnglish, 3, u"007"},
      {anstxDecimalZero, 42, anlEnglish, 5, u"00042"},
      {anstxDecimalZero, 12345, anlEnglish, 3, u"12345"},
      {anstxDecimalZero, -3, anlEnglish, 4, u"-3"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each case starts from an empty string and nothing carries over
    // from the one before.
    UString text;
    ASSERT_TRUE(QuarnListCounterTextEx(c.style, c.counter, text, c.language, c.digits)) << c.counter;
    // The counter alone would not identify the case, since 7 occurs three times, so the style is
    // printed too. The two zero-padded 7s share both values and differ only in the expected text.
    EXPECT_EQ(text, c.text) << int(c.style) << " " << c.counter;
  }
  UString text;
  // The limit on words carries through to the list format: the call returns false instead of
  // writing digits itself, so a caller has to handle that result. The language decides where the
  // limit lies, as QuarnNumberWords still has English words for 999999. The digit width is left to
  // its default argument.
  EXPECT_FALSE(QuarnListCounterTextEx(anstxCardinalText, 10000, text, anlGerman)) << "digits past the words";
}
