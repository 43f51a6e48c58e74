/*
 * Spells a counter as cardinal or ordinal words in eight languages and builds the short ordinal of
 * digits plus an ending. A language tag or numeric code is first reduced to a language value, on
 * which the two formatting functions then switch. QuarnNumberWords checks the range up front, and
 * the per-language helpers depend on that because they index their word tables unchecked. The
 * helpers split the number into thousands, hundreds and the last two digits and join table words;
 * English, French and Italian ordinals mostly rework the finished cardinal instead. The tables are
 * constant and nothing is kept between calls.
 */
#include "layout/number_words.h"

#include <utility>

namespace quarn {

namespace {

using Words = const char16_t* const;

// The sizes are compared first because their difference is unsigned: for a text shorter than the
// ending it would wrap and send substr past the end. Comparing through a view avoids copying the
// tail.
bool EndsWith(const UString& AText, UStringView AEnd) {
  return AText.size() >= AEnd.size() && UStringView(AText).substr(AText.size() - AEnd.size()) == AEnd;
}

// Counts char16_t units. A count larger than the text gives an empty string instead of a wrapped
// length.
UString DropLast(const UString& AText, size_t ACount) {
  return AText.substr(0, AText.size() >= ACount ? AText.size() - ACount : 0);
}

// --- English ---------------------------------------------------------------------------------

// "one hundred twenty-three"; ACounter is 1 .. QuarnMaxNumberWords.
UString EnglishCardinal(int32_t ACounter) {
  // The index is the number itself, so units and teens share one table and no arithmetic is needed
  // below twenty.
  static Words small[] = {u"",        u"one",     u"two",       u"three",    u"four",
                          u"five",    u"six",     u"seven",     u"eight",    u"nine",
                          u"ten",     u"eleven",  u"twelve",    u"thirteen", u"fourteen",
                          u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
  // Indexed by the tens digit. Slots 0 and 1 are placeholders, since the lookup happens from
  // twenty upwards.
  static Words tens[] = {u"",      u"",      u"twenty",  u"thirty", u"forty",
                         u"fifty", u"sixty", u"seventy", u"eighty", u"ninety"};
  // Takes 0 to 999. For 123 it writes "one hundred", reduces n to 23, adds the blank, then
  // "twenty" and "-three".
  const auto below1000 = [&](int32_t n) {
    UString out;
    if (n >= 100) {
      out = UString(small[n / 100]) + u" hundred";
      n %= 100;
      // The blank goes in only when something follows. A trailing one would reach EnglishOrdinal,
      // which would then find nothing after the last separator and put "th" behind the blank.
      if (n) out += u' ';
    }
    if (n >= 20) {
      out += tens[n / 10];
      if (n % 10) out += UString(u"-") + small[n % 10];
    } else if (n > 0) {
      out += small[n];
    }
    return out;
  };
  UString out;
  // The count of thousands goes through the same lambda, so it may itself have hundreds and tens:
  // 21005 gives "twenty-one thousand five". The wording holds below a million.
  if (ACounter >= 1000) {
    out = below1000(ACounter / 1000) + u" thousand";
    if (ACounter % 1000) out += u' ';
  }
  // For a whole thousand the remainder is 0, no branch of the lambda runs and nothing is added.
  return out + below1000(ACounter % 1000);
}

// The last word becomes its ordinal ("twenty-one" -> "twenty-first").
UString EnglishOrdinal(const UString& AWords) {
  // Words that neither rule below spells correctly; "eight" is among them because a plain "th"
  // would double its t. Only the last word is looked up, so the "one" in "one hundred" stays as it
  // is.
  static const std::pair<const char16_t*, const char16_t*> irregular[] = {
      {u"one", u"first"},    {u"two", u"second"}, {u"three", u"third"},   {u"five", u"fifth"},
      {u"eight", u"eighth"}, {u"nine", u"ninth"}, {u"twelve", u"twelfth"}};
  // Both separators count, as the last word may follow a blank or a hyphen. In "twenty-one" the
  // hyphen is at 6, so the last word starts at 7; a single word has no separator and starts at 0.
  const size_t cut = AWords.find_last_of(u" -");
  const size_t start = cut == UString::npos ? 0 : cut + 1;
  const UString last = AWords.substr(start);
  for (const auto& [word, ordinal] : irregular)
    if (last == word) return AWords.substr(0, start) + ordinal;
  // The round tens: "twenty" loses its y and becomes "twentieth".
  if (!last.empty() && last.back() == u'y') return DropLast(AWords, 1) + u"ieth";
  return AWords + u"th";
}

// --- French ----------------------------------------------------------------------------------
// The traditional spelling: hyphens within the tens only, "et" joining un and onze to the tens
// but for eighty and ninety ("vingt et un", "soixante et onze", "quatre-vingt-un"), eighty and
// the hundreds plural when they end the number ("quatre-vingts", "deux cents"), mille never
// plural and never after "un".

Words kFrenchUnits[] = {u"",         u"un",     u"deux",  u"trois",    u"quatre",   u"cinq",    u"six",
                        u"sept",     u"huit",   u"neuf",  u"dix",      u"onze",     u"douze",   u"treize",
                        u"quatorze", u"quinze", u"seize", u"dix-sept", u"dix-huit", u"dix-neuf"};

// Takes 0 to 99. The numbers below twenty are whole table words, the rest a word for the tens
// joined to a unit.
UString FrenchBelow100(int32_t n) {
  // Sixty and eighty each appear twice, so that the digits 7 and 9 pick the word their numbers
  // count on from.
  static Words tens[] = {u"",          u"",         u"vingt",    u"trente",       u"quarante",
                         u"cinquante", u"soixante", u"soixante", u"quatre-vingt", u"quatre-vingt"};
  if (n < 20) return kFrenchUnits[n];
  const int32_t t = n / 10;
  // Seventy and ninety count on from sixty and eighty: "soixante-dix", "quatre-vingt-onze".
  const int32_t u = t == 7 || t == 9 ? n % 10 + 10 : n % 10;
  const UString ten = tens[t];
  // For seventy and ninety u is at least 10, so a zero here means a round ten from 20 to 60, or
  // 80. Only the bare 80 takes the plural s; 81 goes on to the hyphen form without it.
  if (u == 0) return t == 8 ? ten + u"s" : ten;
  // 71 has t = 7 and u = 11 and gives "soixante et onze"; the bound on t sends 81 and 91 to the
  // hyphen instead.
  if ((u == 1 || u == 11) && t < 8) return ten + u" et " + kFrenchUnits[u];
  return ten + u"-" + kFrenchUnits[u];
}

// Takes 0 to 999 and serves both the whole number and what follows the thousands.
UString FrenchBelow1000(int32_t n) {
  const int32_t h = n / 100, r = n % 100;
  if (h == 0) return FrenchBelow100(r);
  // "cent" stands without a multiplier for one hundred. The plural s waits for r to be known: 200
  // gives "deux cents", 201 "deux cent un".
  UString out = h == 1 ? UString(u"cent") : UString(kFrenchUnits[h]) + u" cent";
  if (r == 0) return h > 1 ? out + u"s" : out;
  return out + u" " + FrenchBelow100(r);
}

// The thousands digit indexes the unit table directly, so it has to stay within that table. 1200
// gives "mille deux cents"; a whole thousand returns without a trailing blank.
UString FrenchCardinal(int32_t n) {
  const int32_t th = n / 1000, r = n % 1000;
  if (th == 0) return FrenchBelow1000(r);
  UString out = th == 1 ? UString(u"mille") : UString(kFrenchUnits[th]) + u" mille";
  return r ? out + u" " + FrenchBelow1000(r) : out;
}

// "-ième" on the last word: its final e or plural s goes, cinq takes a u and neuf turns to neuv;
// one alone is "premier".
UString FrenchOrdinal(int32_t n) {
  // Applies to the number 1 alone. 21 goes through its cardinal and becomes "vingt et unième".
  if (n == 1) return u"premier";
  UString words = FrenchCardinal(n);
  // The endings are tested on the whole text, which is enough because only the last word changes:
  // 25 goes from "vingt-cinq" to "vingt-cinquième".
  if (EndsWith(words, u"cinq")) return words + u"uième";
  if (EndsWith(words, u"neuf")) return DropLast(words, 1) + u"vième";
  // The plurals are tested as whole words and not as a bare s, because the s of "trois" must stay:
  // 3 gives "troisième", while 80 gives "quatre-vingtième" and 4 "quatrième".
  if (EndsWith(words, u"e") || EndsWith(words, u"vingts") || EndsWith(words, u"cents"))
    return DropLast(words, 1) + u"ième";
  return words + u"ième";
}

// --- German ----------------------------------------------------------------------------------
// One word; "ein" before hundert, tausend and the tens ("einundzwanzig"), "eins" at the end.

Words kGermanUnits[] = {u"",         u"eins",     u"zwei",     u"drei",     u"vier",
                        u"fünf",     u"sechs",    u"sieben",   u"acht",     u"neun",
                        u"zehn",     u"elf",      u"zwölf",    u"dreizehn", u"vierzehn",
                        u"fünfzehn", u"sechzehn", u"siebzehn", u"achtzehn", u"neunzehn"};

// The form of a digit that has another part after it. Units before "und", hundreds and thousands
// all go through here; a number's final one is read straight from the table and keeps its s.
UString GermanMultiplier(int32_t n) { return n == 1 ? UString(u"ein") : UString(kGermanUnits[n]); }

// Takes 0 to 99. Units come before the tens: 21 is "ein" + "und" + "zwanzig". Round tens return
// before the join, since they have no unit to put in front.
UString GermanBelow100(int32_t n) {
  static Words tens[] = {u"",        u"",        u"zwanzig", u"dreißig", u"vierzig",
                         u"fünfzig", u"sechzig", u"siebzig", u"achtzig", u"neunzig"};
  if (n < 20) return kGermanUnits[n];
  if (n % 10 == 0) return tens[n / 10];
  return GermanMultiplier(n % 10) + u"und" + tens[n / 10];
}

// The thousands and hundreds of n, which the last two digits follow.
UString GermanHead(int32_t n) {
  // Shared by the cardinal, which appends GermanBelow100, and the ordinal, which appends its own
  // ending. For 1234 it gives "eintausendzweihundert".
  UString out;
  if (n >= 1000) out = GermanMultiplier(n / 1000) + u"tausend";
  // The modulo removes the thousands digit: 1234 / 100 is 12, which leaves 2 hundreds.
  if (n / 100 % 10) out += GermanMultiplier(n / 100 % 10) + u"hundert";
  return out;
}

// Up to nineteen the ordinal ends in -te (erste, dritte, siebte, achte), from twenty and after
// hundert and tausend in -ste; only the last part changes ("einhunderterste").
UString GermanOrdinal(int32_t n) {
  static Words small[] = {u"",           u"erste",      u"zweite",     u"dritte",     u"vierte",
                          u"fünfte",     u"sechste",    u"siebte",     u"achte",      u"neunte",
                          u"zehnte",     u"elfte",      u"zwölfte",    u"dreizehnte", u"vierzehnte",
                          u"fünfzehnte", u"sechzehnte", u"siebzehnte", u"achtzehnte", u"neunzehnte"};
  // The last two digits alone decide the ending, whatever stands before them: 103 takes "dritte"
  // from the table, while 121 keeps its cardinal and adds "ste". A remainder of zero goes the
  // "ste" way too.
  const int32_t r = n % 100;
  if (r >= 1 && r < 20) return GermanHead(n) + small[r];
  return GermanHead(n) + GermanBelow100(r) + u"ste";
}

// --- Spanish ---------------------------------------------------------------------------------

Words kSpanishUnits[] = {u"",
                         u"uno",
                         u"dos",
                         u"tres",
                         u"cuatro",
                         u"cinco",
                         u"seis",
                         u"siete",
                         u"ocho",
                         u"nueve",
                         u"diez",
                         u"once",
                         u"doce",
                         u"trece",
                         u"catorce",
                         u"quince",
                         u"dieciséis",
                         u"diecisiete",
                         u"dieciocho",
                         u"diecinueve",
                         u"veinte",
                         u"veintiuno",
                         u"veintidós",
                         u"veintitrés",
                         u"veinticuatro",
                         u"veinticinco",
                         u"veintiséis",
                         u"veintisiete",
                         u"veintiocho",
                         u"veintinueve"};

// Adds one piece per decimal place, left to right. 2345 gives "dos mil", "trescientos" and
// "cuarenta y cinco".
UString SpanishCardinal(int32_t n) {
  // Read from thirty upwards; numbers up to 29 are single words and come from kSpanishUnits.
  static Words tens[] = {u"",          u"",        u"veinte",  u"treinta", u"cuarenta",
                         u"cincuenta", u"sesenta", u"setenta", u"ochenta", u"noventa"};
  static Words hundreds[] = {u"",           u"ciento",      u"doscientos",  u"trescientos", u"cuatrocientos",
                             u"quinientos", u"seiscientos", u"setecientos", u"ochocientos", u"novecientos"};
  UString out;
  // Puts the blank before every piece but the first, so no place needs to know whether an earlier
  // one was written.
  const auto add = [&](const UString& AWord) {
    if (!out.empty()) out += u' ';
    out += AWord;
  };
  if (n >= 1000) add(n / 1000 == 1 ? UString(u"mil") : UString(kSpanishUnits[n / 1000]) + u" mil");
  const int32_t h = n / 100 % 10, r = n % 100;
  // "cien" is for a hundred with nothing after it, also behind thousands: 1100 is "mil cien", 101
  // "ciento uno".
  if (h) add(h == 1 && r == 0 ? u"cien" : hundreds[h]);
  // Tens and units are separate words joined by "y" from here on; a round ten stands alone.
  if (r >= 30)
    add(r % 10 ? UString(tens[r / 10]) + u" y " + kSpanishUnits[r % 10] : UString(tens[r / 10]));
  else if (r > 0)
    add(kSpanishUnits[r]);
  return out;
}

// Each place its own ordinal word ("milésimo noningentésimo nonagésimo noveno"); eleven and
// twelve "undécimo" and "duodécimo", thirteen to nineteen one word ("decimotercero").
UString SpanishOrdinal(int32_t n) {
  static Words units[] = {u"",       u"primero", u"segundo", u"tercero", u"cuarto",
                          u"quinto", u"sexto",   u"séptimo", u"octavo",  u"noveno"};
  // Indexed from ten, so 13 reads slot 3.
  static Words teens[] = {u"décimo",       u"undécimo",     u"duodécimo",   u"decimotercero",
                          u"decimocuarto", u"decimoquinto", u"decimosexto", u"decimoséptimo",
                          u"decimoctavo",  u"decimonoveno"};
  static Words tens[] = {
      u"",           u"décimo",       u"vigésimo",   u"trigésimo", u"cuadragésimo", u"quincuagésimo",
      u"sexagésimo", u"septuagésimo", u"octogésimo", u"nonagésimo"};
  static Words hundreds[] = {u"",
                             u"centésimo",
                             u"ducentésimo",
                             u"tricentésimo",
                             u"cuadringentésimo",
                             u"quingentésimo",
                             u"sexcentésimo",
                             u"septingentésimo",
                             u"octingentésimo",
                             u"noningentésimo"};
  // One word per thousands digit. The ten slots bound the whole function: n has to stay below
  // 10000.
  static Words thousands[] = {u"",
                              u"milésimo",
                              u"dosmilésimo",
                              u"tresmilésimo",
                              u"cuatromilésimo",
                              u"cincomilésimo",
                              u"seismilésimo",
                              u"sietemilésimo",
                              u"ochomilésimo",
                              u"nuevemilésimo"};
  UString out;
  const auto add = [&](const char16_t* AWord) {
    if (!out.empty()) out += u' ';
    out += AWord;
  };
  // 2345 comes out as "dosmilésimo tricentésimo cuadragésimo quinto"; a place whose digit is zero
  // is passed over.
  if (n >= 1000) add(thousands[n / 1000]);
  if (n / 100 % 10) add(hundreds[n / 100 % 10]);
  const int32_t r = n % 100;
  // Ten to nineteen are one word and must be caught before the split into tens and units, which
  // would write two.
  if (r >= 10 && r < 20) {
    add(teens[r - 10]);
  } else {
    if (r >= 20) add(tens[r / 10]);
    if (r % 10) add(units[r % 10]);
  }
  return out;
}

// --- Italian ---------------------------------------------------------------------------------
// One word; the tens lose their last vowel before uno and otto ("ventuno", "trentotto"), cento
// before ottanta; tre ending a longer number is "tré"; thousands above one are "-mila".

Words kItalianUnits[] = {u"",         u"uno",    u"due",         u"tre",      u"quattro",
                         u"cinque",   u"sei",    u"sette",       u"otto",     u"nove",
                         u"dieci",    u"undici", u"dodici",      u"tredici",  u"quattordici",
                         u"quindici", u"sedici", u"diciassette", u"diciotto", u"diciannove"};

// Takes 0 to 99 and is also used for the last two digits of larger numbers.
UString ItalianBelow100(int32_t n) {
  static Words tens[] = {u"",          u"",         u"venti",    u"trenta",  u"quaranta",
                         u"cinquanta", u"sessanta", u"settanta", u"ottanta", u"novanta"};
  if (n < 20) return kItalianUnits[n];
  UString ten = tens[n / 10];
  const int32_t u = n % 10;
  // Uno and otto begin with a vowel, so the tens give up theirs: 28 is "vent" + "otto", while 22
  // keeps "venti" and gives "ventidue".
  if (u == 1 || u == 8) ten = DropLast(ten, 1);
  return ten + kItalianUnits[u];
}

UString ItalianCardinal(int32_t n) {
  UString out;
  // One thousand is the single word "mille"; from two on the digit is joined to "mila", as in
  // "duemila".
  if (n >= 1000) out = n / 1000 == 1 ? UString(u"mille") : UString(kItalianUnits[n / 1000]) + u"mila";
  const int32_t h = n / 100 % 10, r = n % 100;
  if (h) {
    out += h == 1 ? UString(u"cento") : UString(kItalianUnits[h]) + u"cento";
    // True for 80 to 89: 180 gives "centottanta". The test sits inside the hundreds branch, so
    // that without hundreds the vowel of the thousands is not cut: 1080 gives "milleottanta".
    if (r / 10 == 8) out = DropLast(out, 1);
  }
  out += ItalianBelow100(r);
  // Tested on the finished text, so it covers 23 ("ventitré") and 103 ("centotré") alike. The
  // bound on n leaves the number three itself unaccented.
  if (n > 3 && EndsWith(out, u"tre")) out = DropLast(out, 1) + u"é";
  return out;
}

// The first ten have their own words; later ones drop the cardinal's last vowel and take
// "-esimo", but keep the e of tré and sei ("ventitreesimo", "ventiseiesimo"); "-mila" becomes
// "-millesimo".
UString ItalianOrdinal(int32_t n) {
  static Words first[] = {u"",      u"primo",   u"secondo", u"terzo", u"quarto", u"quinto",
                          u"sesto", u"settimo", u"ottavo",  u"nono",  u"decimo"};
  // n indexes the table directly, so it must not be negative.
  if (n <= 10) return first[n];
  const UString words = ItalianCardinal(n);
  // The special endings must come before the general drop at the end. Here the accented letter is
  // removed and a plain e put back: "ventitr" + "eesimo".
  if (EndsWith(words, u"tré")) return DropLast(words, 1) + u"eesimo";
  // The general rule would cut the i and turn 26 into "ventiseesimo".
  if (EndsWith(words, u"sei")) return words + u"esimo";
  // Drops "ila" and keeps the m: "duemila" becomes "duem" + "illesimo".
  if (EndsWith(words, u"mila")) return DropLast(words, 3) + u"illesimo";
  // The general case: "undici" gives "undicesimo", "cento" "centesimo" and "mille" "millesimo".
  return DropLast(words, 1) + u"esimo";
}

// --- Portuguese ------------------------------------------------------------------------------
// "e" joins the tens and units, the hundreds and what follows, and the thousands to a rest
// below a hundred or of whole hundreds ("mil e cem", but "mil novecentos e noventa").

UString PortugueseCardinal(int32_t n, bool ABrazil) {
  // Slots 16, 17 and 19 are left open because their spelling depends on ABrazil. Read this table
  // through the unit lambda, which fills them in.
  static Words units[] = {u"",        u"um",     u"dois", u"três", u"quatro",  u"cinco", u"seis",
                          u"sete",    u"oito",   u"nove", u"dez",  u"onze",    u"doze",  u"treze",
                          u"catorze", u"quinze", u"",     u"",     u"dezoito", u""};
  static Words tens[] = {u"",          u"",         u"vinte",   u"trinta",  u"quarenta",
                         u"cinquenta", u"sessenta", u"setenta", u"oitenta", u"noventa"};
  static Words hundreds[] = {u"",           u"cento",      u"duzentos",   u"trezentos",  u"quatrocentos",
                             u"quinhentos", u"seiscentos", u"setecentos", u"oitocentos", u"novecentos"};
  const auto unit = [&](int32_t u) -> UString {
    if (u == 16) return ABrazil ? u"dezesseis" : u"dezasseis";
    if (u == 17) return ABrazil ? u"dezessete" : u"dezassete";
    if (u == 19) return ABrazil ? u"dezenove" : u"dezanove";
    return units[u];
  };
  const auto below100 = [&](int32_t r) -> UString {
    if (r < 20) return unit(r);
    return r % 10 ? UString(tens[r / 10]) + u" e " + unit(r % 10) : UString(tens[r / 10]);
  };
  // Exactly 100 is "cem"; with anything after it the table's "cento" is used, as in "cento e um".
  const auto below1000 = [&](int32_t r) -> UString {
    if (r == 100) return u"cem";
    if (r < 100) return below100(r);
    return r % 100 ? UString(hundreds[r / 100]) + u" e " + below100(r % 100) : UString(hundreds[r / 100]);
  };
  const int32_t th = n / 1000, r = n % 1000;
  if (th == 0) return below1000(r);
  // The count of thousands also goes through unit, so the regional spellings apply there as well.
  UString out = th == 1 ? UString(u"mil") : unit(th) + u" mil";
  if (r == 0) return out;
  // 1045 has r = 45 and 1100 has r = 100, and both take "e". 1990 has r = 990, which is neither
  // below a hundred nor whole hundreds, so a plain blank follows "mil".
  return out + (r < 100 || r % 100 == 0 ? u" e " : u" ") + below1000(r);
}

// Each place its own ordinal word ("milésimo nongentésimo nonagésimo nono"); whole thousands
// above one keep the cardinal ("dois milésimo").
UString PortugueseOrdinal(int32_t n, bool ABrazil) {
  static Words units[] = {u"",       u"primeiro", u"segundo", u"terceiro", u"quarto",
                          u"quinto", u"sexto",    u"sétimo",  u"oitavo",   u"nono"};
  static Words tens[] = {
      u"",           u"décimo",       u"vigésimo",   u"trigésimo", u"quadragésimo", u"quinquagésimo",
      u"sexagésimo", u"septuagésimo", u"octogésimo", u"nonagésimo"};
  static Words hundreds[] = {u"",
                             u"centésimo",
                             u"ducentésimo",
                             u"trecentésimo",
                             u"quadringentésimo",
                             u"quingentésimo",
                             u"sexcentésimo",
                             u"septingentésimo",
                             u"octingentésimo",
                             u"nongentésimo"};
  UString out;
  const auto add = [&](const UString& AWord) {
    if (!out.empty()) out += u' ';
    out += AWord;
  };
  // The multiplier is spelled by PortugueseCardinal, the one place where ABrazil matters in an
  // ordinal. 2345 gives "dois milésimo trecentésimo quadragésimo quinto".
  if (n >= 1000)
    add(n / 1000 == 1 ? UString(u"milésimo") : PortugueseCardinal(n / 1000, ABrazil) + u" milésimo");
  if (n / 100 % 10) add(hundreds[n / 100 % 10]);
  // The teens need no branch of their own, unlike in Spanish: 11 is written as ten and one,
  // "décimo primeiro".
  if (n / 10 % 10) add(tens[n / 10 % 10]);
  if (n % 10) add(units[n % 10]);
  return out;
}

// --- Dutch -----------------------------------------------------------------------------------
// One word up to duizend, a space after it; units before the tens with "en", "ën" after a
// final e ("tweeëntwintig").

Words kDutchUnits[] = {u"",         u"een",     u"twee",      u"drie",     u"vier",
                       u"vijf",     u"zes",     u"zeven",     u"acht",     u"negen",
                       u"tien",     u"elf",     u"twaalf",    u"dertien",  u"veertien",
                       u"vijftien", u"zestien", u"zeventien", u"achttien", u"negentien"};

// Takes 0 to 99, with units before tens as in German.
UString DutchBelow100(int32_t n) {
  static Words tens[] = {u"",        u"",       u"twintig",  u"dertig",  u"veertig",
                         u"vijftig", u"zestig", u"zeventig", u"tachtig", u"negentig"};
  if (n < 20) return kDutchUnits[n];
  if (n % 10 == 0) return tens[n / 10];
  const UString unit = kDutchUnits[n % 10];
  // The joining word depends on the unit's last letter: 22 is "twee" + "ën" + "twintig", 24 is
  // "vier" + "en" + "twintig".
  return unit + (EndsWith(unit, u"e") ? u"ën" : u"en") + tens[n / 10];
}

// The thousands and hundreds of n, which the last two digits follow (ending in the space after
// duizend when anything follows it).
UString DutchHead(int32_t n) {
  UString out;
  if (n >= 1000) {
    // One thousand has no multiplier, so 1000 is "duizend" and 2000 "tweeduizend".
    out = n / 1000 == 1 ? UString(u"duizend") : UString(kDutchUnits[n / 1000]) + u"duizend";
    if (n % 1000) out += u' ';
  }
  // One hundred has no multiplier either: 1100 gives "duizend honderd", 1200 "duizend
  // tweehonderd".
  if (const int32_t h = n / 100 % 10) out += (h == 1 ? UString() : UString(kDutchUnits[h])) + u"honderd";
  return out;
}

// -de or -ste on the last part: eerste, derde and achtste are their own, up to nineteen -de,
// from twenty and after honderd and duizend -ste.
UString DutchOrdinal(int32_t n) {
  static Words small[] = {u"",           u"eerste",    u"tweede",      u"derde",      u"vierde",
                          u"vijfde",     u"zesde",     u"zevende",     u"achtste",    u"negende",
                          u"tiende",     u"elfde",     u"twaalfde",    u"dertiende",  u"veertiende",
                          u"vijftiende", u"zestiende", u"zeventiende", u"achttiende", u"negentiende"};
  const int32_t r = n % 100;
  // The last two digits choose the form: 102 is "honderd" + "tweede".
  if (r >= 1 && r < 20) return DutchHead(n) + small[r];
  UString head = DutchHead(n);
  if (r == 0 && EndsWith(head, u" ")) head = DropLast(head, 1);
  // From twenty on the cardinal stays whole and takes the ending, so 21 gives "eenentwintigste".
  return head + DutchBelow100(r) + u"ste";
}

// --- Russian ---------------------------------------------------------------------------------
// Masculine nominative forms, words apart; in an ordinal only the last word is ordinal, whole
// hundreds and thousands joining their multiplier ("двухсотый", "двухтысячный").

Words kRussianUnits[] = {u"",           u"один",        u"два",        u"три",          u"четыре",
                         u"пять",       u"шесть",       u"семь",       u"восемь",       u"девять",
                         u"десять",     u"одиннадцать", u"двенадцать", u"тринадцать",   u"четырнадцать",
                         u"пятнадцать", u"шестнадцать", u"семнадцать", u"восемнадцать", u"девятнадцать"};
// Indexed by the tens digit and read from twenty upwards; smaller numbers are whole words in
// kRussianUnits.
Words kRussianTens[] = {u"",          u"",           u"двадцать",  u"тридцать",    u"сорок",
                        u"пятьдесят", u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто"};
Words kRussianHundreds[] = {u"",        u"сто",      u"двести",  u"триста",    u"четыреста",
                            u"пятьсот", u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот"};
// Whole phrases, because the noun changes with its count (тысяча, two to four тысячи, from five
// тысяч) and two takes the feminine "две", which kRussianUnits does not hold. The table ends at
// nine thousand.
Words kRussianThousands[] = {u"",           u"тысяча",      u"две тысячи", u"три тысячи",   u"четыре тысячи",
                             u"пять тысяч", u"шесть тысяч", u"семь тысяч", u"восемь тысяч", u"девять тысяч"};

// Writes cardinals and ordinals in one pass. Each place chooses between its cardinal and its
// ordinal table, and the ordinal one is taken when no later place adds a word.
UString RussianWords(int32_t n, bool AOrdinal) {
  static Words ordUnits[] = {u"",
                             u"первый",
                             u"второй",
                             u"третий",
                             u"четвёртый",
                             u"пятый",
                             u"шестой",
                             u"седьмой",
                             u"восьмой",
                             u"девятый",
                             u"десятый",
                             u"одиннадцатый",
                             u"двенадцатый",
                             u"тринадцатый",
                             u"четырнадцатый",
                             u"пятнадцатый",
                             u"шестнадцатый",
                             u"семнадцатый",
                             u"восемнадцатый",
                             u"девятнадцатый"};
  static Words ordTens[] = {u"",
                            u"",
                            u"двадцатый",
                            u"тридцатый",
                            u"сороковой",
                            u"пятидесятый",
                            u"шестидесятый",
                            u"семидесятый",
                            u"восьмидесятый",
                            u"девяностый"};
  static Words ordHundreds[] = {u"",          u"сотый",      u"двухсотый", u"трёхсотый",   u"четырёхсотый",
                                u"пятисотый", u"шестисотый", u"семисотый", u"восьмисотый", u"девятисотый"};
  // One joined word per thousands digit, used when the number is a whole thousand.
  static Words ordThousands[] = {u"",
                                 u"тысячный",
                                 u"двухтысячный",
                                 u"трёхтысячный",
                                 u"четырёхтысячный",
                                 u"пятитысячный",
                                 u"шеститысячный",
                                 u"семитысячный",
                                 u"восьмитысячный",
                                 u"девятитысячный"};
  // 2345 splits into th = 2, h = 3 and r = 45. The digits index tables of ten, so n has to stay
  // below 10000.
  const int32_t th = n / 1000, h = n / 100 % 10, r = n % 100;
  UString out;
  const auto add = [&](const char16_t* AWord) {
    if (!out.empty()) out += u' ';
    out += AWord;
  };
  // The place whose word ends the number is the ordinal one.
  const bool ordTh = AOrdinal && h == 0 && r == 0, ordH = AOrdinal && r == 0;
  // As ordinals, 2000 gives "двухтысячный", but 2100 gives "две тысячи сотый", since the hundreds
  // then end the number.
  if (th) add(ordTh ? ordThousands[th] : kRussianThousands[th]);
  if (h) add(ordH ? ordHundreds[h] : kRussianHundreds[h]);
  if (r >= 20) {
    // The tens are ordinal only when no unit follows: 20 is "двадцатый", 21 "двадцать первый".
    const bool ordT = AOrdinal && r % 10 == 0;
    add(ordT ? ordTens[r / 10] : kRussianTens[r / 10]);
    if (r % 10) add(AOrdinal ? ordUnits[r % 10] : kRussianUnits[r % 10]);
  } else if (r > 0) {
    // One to nineteen are single words, so they end the number and take the ordinal whenever one
    // is asked for.
    add(AOrdinal ? ordUnits[r] : kRussianUnits[r]);
  }
  return out;
}

}  // namespace

// Accepts a four-digit hexadecimal code or a textual tag such as "pt-PT", in either letter case.
// Whatever it does not recognise, an empty tag included, becomes English.
TQuarnNumberLanguage QuarnNumberLanguage(UStringView ATag) {
  // A numeric code: its low ten bits are the primary language, the rest the region.
  if (ATag.size() == 4) {
    uint32_t code = 0;
    // Stays true only if all four characters are hexadecimal digits; otherwise the tag is read as
    // text further down.
    bool hex = true;
    for (char16_t c : ATag) {
      const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                             : -1;
      hex = hex && d >= 0;
      // A bad character adds 0 so that the -1 never enters the sum; the result is then not used,
      // as hex is already false.
      code = code * 16 + uint32_t(d < 0 ? 0 : d);
    }
    if (hex) {
      // The mask ignores the region, so 0x040C and 0x0C0C are both French.
      switch (code & 0x3FF) {
        case 0x0C:
          return anlFrench;
        case 0x07:
          return anlGerman;
        case 0x0A:
          return anlSpanish;
        case 0x10:
          return anlItalian;
        case 0x16:
          // Portuguese is the one language where the region counts: 0x0816 is the European form,
          // and any other region is taken as Brazilian, in line with the textual tags below.
          return code == 0x0816 ? anlPortuguese : anlBrazilPortuguese;
        case 0x13:
          return anlDutch;
        case 0x19:
          return anlRussian;
        default:
          return anlEnglish;
      }
    }
  }
  const UString tag = LowerCase(ATag);
  // Either separator works, so "pt-PT" and "pt_PT" are read alike. Without one, substr takes the
  // whole tag as the primary language and the region stays empty.
  const size_t cut = tag.find_first_of(u"-_");
  const UString primary = tag.substr(0, cut);
  // Takes at most two characters after the first separator; a tag ending in the separator gives an
  // empty region.
  const UString region = cut == UString::npos ? UString() : tag.substr(cut + 1, 2);
  if (primary == u"fr") return anlFrench;
  if (primary == u"de") return anlGerman;
  if (primary == u"es") return anlSpanish;
  if (primary == u"it") return anlItalian;
  // A bare "pt" has no region and so counts as Brazilian.
  if (primary == u"pt") return region == u"pt" ? anlPortuguese : anlBrazilPortuguese;
  if (primary == u"nl") return anlDutch;
  if (primary == u"ru") return anlRussian;
  return anlEnglish;
}

// Returns false for a counter outside 1 to the language's limit and leaves AText as it was, so the
// caller must check the result before using the text. This check keeps the table indexes of the
// helpers in range; raising a limit means checking the tables first.
bool QuarnNumberWords(int32_t ACounter, TQuarnNumberLanguage ALanguage, bool AOrdinal, UString& AText) {
  const int32_t most = ALanguage == anlEnglish ? QuarnMaxNumberWords : QuarnMaxForeignNumberWords;
  if (ACounter < 1 || ACounter > most) return false;
  const int32_t n = ACounter;
  switch (ALanguage) {
    case anlFrench:
      AText = AOrdinal ? FrenchOrdinal(n) : FrenchCardinal(n);
      break;
    case anlGerman:
      // German and Dutch have no cardinal function of their own: the head for thousands and
      // hundreds is joined to the last two digits here.
      AText = AOrdinal ? GermanOrdinal(n) : GermanHead(n) + GermanBelow100(n % 100);
      break;
    case anlSpanish:
      AText = AOrdinal ? SpanishOrdinal(n) : SpanishCardinal(n);
      break;
    case anlItalian:
      AText = AOrdinal ? ItalianOrdinal(n) : ItalianCardinal(n);
      break;
    case anlPortuguese:
    case anlBrazilPortuguese:
      AText = AOrdinal ? PortugueseOrdinal(n, ALanguage == anlBrazilPortuguese)
                       : PortugueseCardinal(n, ALanguage == anlBrazilPortuguese);
      break;
    case anlDutch:
      AText = AOrdinal ? DutchOrdinal(n) : DutchHead(n) + DutchBelow100(n % 100);
      break;
    case anlRussian:
      AText = RussianWords(n, AOrdinal);
      break;
    default:
      // The English ordinal is made from the cardinal's words and not from the number, so the
      // cardinal is spelled first in both cases.
      AText = AOrdinal ? EnglishOrdinal(EnglishCardinal(n)) : EnglishCardinal(n);
      break;
  }
  return true;
}

// The short form, digits with an ending. It has no range check, so zero and negative counters also
// get an ending.
UString QuarnOrdinalNumber(int32_t ACounter, TQuarnNumberLanguage ALanguage) {
  const UString digits = IntToStr(ACounter);
  switch (ALanguage) {
    case anlFrench:
      // French marks the number 1 alone; 21 takes the plain "e".
      return digits + (ACounter == 1 ? u"er" : u"e");
    case anlGerman:
      return digits + u".";
    case anlSpanish:
    case anlPortuguese:
      // Spanish and European Portuguese put a full stop before the sign; Italian and Brazilian
      // Portuguese below do not.
      return digits + u".\u00BA";
    case anlItalian:
    case anlBrazilPortuguese:
      return digits + u"\u00BA";
    case anlDutch:
      return digits + u"e";
    case anlRussian:
      return digits + u"-\u0439";
    default:
      break;
  }
  // 11th, 12th and 13th in every hundred; otherwise by the last digit.
  const int64_t n = ACounter < 0 ? -int64_t(ACounter) : int64_t(ACounter);
  const int64_t last = n % 10, lastTwo = n % 100;
  // The last two digits are tested first: 112 leaves 12 and takes "th", although its last digit is
  // 2, while 122 leaves 22 and takes "nd".
  const char16_t* suffix = lastTwo >= 11 && lastTwo <= 13 ? u"th"
                           : last == 1                    ? u"st"
                           : last == 2                    ? u"nd"
                           : last == 3                    ? u"rd"
                                                          : u"th";
  return digits + suffix;
}

}  // namespace quarn
