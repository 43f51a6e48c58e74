/*
 * Turns a text into the bar pattern of a chosen symbology, and a pattern into a total width or a
 * row of line values. In a pattern, '0'-'3' are spaces, '5'-'8' bars and 'A'-'D' half bars; the
 * offset within a group picks one of the four widths in FModules. MakeData sets these widths,
 * checks digit-only types, sets FValid and calls the encoder for FType. Encoders may then clear
 * FValid or change FText and FTextCS, so read those after MakeData. OneBarProps decodes the
 * pattern for GetWidth and DoLines, and relies on the widths being set.
 */
#include "model/graphics/barcode.h"

#include <cmath>
#include <cstring>

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

// Indexed by TQuarnBarcodeType, so the rows must stay in the order of the enum:
// QuarnBarcodeTypeByName casts the row number to the type, and MakeData reads the row of FType. A
// true second value makes MakeData reject texts with anything but digits.
const std::array<TBCdata, 25> QuarnBarcodeNames = {{
    {u" Unknown ", true},
    {u"2_5_interleaved", true},
    {u"2_5_industrial", true},
    {u"2_5_matrix", true},
    {u"Code39", false},
    {u"Code39_Extended", false},
    {u"Code128A", false},
    {u"Code128B", false},
    {u"Code128C", false},
    {u"Code93", false},
    {u"Code93_Extended", false},
    {u"MSI", true},
    {u"PostNet", true},
    {u"Codebar", false},
    {u"EAN8", true},
    {u"EAN13", true},
    {u"UPC_A", true},
    {u"UPC_E0", true},
    {u"UPC_E1", true},
    {u"UPC_Supp2", true},
    {u"UPC_Supp5", true},
    {u"EAN128A", false},
    {u"EAN128B", false},
    {u"EAN128C", true},
    {u"QR", false},
}};

TQuarnBarcodeType QuarnBarcodeTypeByName(UStringView AName) {
  for (size_t i = 0; i < QuarnBarcodeNames.size(); ++i)
    if (SameText(AName, QuarnBarcodeNames[i].Name)) return static_cast<TQuarnBarcodeType>(i);
  return abctUnknown;
}

namespace {

const char* const kClassName = "TQuarnBarcode";
const UString kFNC1 = u"&FNC1;";

// EAN/UPC digit codes as element widths. Set A (odd parity, left half) starts with a space; set C
// (right half) is the same widths starting with a bar; the even code (set B) is set C reversed.
const char* const kEanWidths[10] = {"3211", "2221", "2122", "1411", "1132",
                                    "1231", "1114", "1312", "1213", "3112"};
// Indexed by the first digit of an EAN-13 number, which has no bars of its own: the choice of set
// A or B for the six left digits carries it.
const char* const kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E parity by check digit for number system 0: 'E' even, 'o' odd.
const char* const kUpcEParity[10] = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                                     "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};
// Five-digit add-on parity by its check digit: 'E' even, 'o' odd.
const char* const kSupp5Parity[10] = {"EEooo", "EoEoo", "EooEo", "EoooE", "oEEoo",
                                      "ooEEo", "oooEE", "oEoEo", "oEooE", "ooEoE"};
// 2 of 5: five elements per digit, '1' wide.
const char* const k25[10] = {"00110", "10001", "01001", "11000", "00101",
                             "10100", "01100", "00011", "10010", "01010"};

// Code 39: nine elements (bar first), 'w' wide; check values are the table index except '*'.
struct Code39Entry {
  char c;
  const char* elems;
  int value;
};
const Code39Entry kCode39[44] = {
    {'0', "nnnwwnwnn", 0},  {'1', "wnnwnnnnw", 1},  {'2', "nnwwnnnnw", 2},  {'3', "wnwwnnnnn", 3},
    {'4', "nnnwwnnnw", 4},  {'5', "wnnwwnnnn", 5},  {'6', "nnwwwnnnn", 6},  {'7', "nnnwnnwnw", 7},
    {'8', "wnnwnnwnn", 8},  {'9', "nnwwnnwnn", 9},  {'A', "wnnnnwnnw", 10}, {'B', "nnwnnwnnw", 11},
    {'C', "wnwnnwnnn", 12}, {'D', "nnnnwwnnw", 13}, {'E', "wnnnwwnnn", 14}, {'F', "nnwnwwnnn", 15},
    {'G', "nnnnnwwnw", 16}, {'H', "wnnnnwwnn", 17}, {'I', "nnwnnwwnn", 18}, {'J', "nnnnwwwnn", 19},
    {'K', "wnnnnnnww", 20}, {'L', "nnwnnnnww", 21}, {'M', "wnwnnnnwn", 22}, {'N', "nnnnwnnww", 23},
    {'O', "wnnnwnnwn", 24}, {'P', "nnwnwnnwn", 25}, {'Q', "nnnnnnwww", 26}, {'R', "wnnnnnwwn", 27},
    {'S', "nnwnnnwwn", 28}, {'T', "nnnnwnwwn", 29}, {'U', "wwnnnnnnw", 30}, {'V', "nwwnnnnnw", 31},
    {'W', "wwwnnnnnn", 32}, {'X', "nwnnwnnnw", 33}, {'Y', "wwnnwnnnn", 34}, {'Z', "nwwnwnnnn", 35},
    {'-', "nwnnnnwnw", 36}, {'.', "wwnnnnwnn", 37}, {' ', "nwwnnnwnn", 38}, {'*', "nwnnwnwnn", -1},
    {'$', "nwnwnwnnn", 39}, {'/', "nwnwnnnwn", 40}, {'+', "nwnnnwnwn", 41}, {'%', "nnnwnwnwn", 42},
};

// Full ASCII: the one or two Code 39 characters for codes 0-127. Code 93 uses the same table
// with its shift characters '[' ($), ']' (%), '{' (/), '}' (+) in place of the four prefixes.
const char* const kFullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

// Code 128: six widths per value 0-102 (bar first).
const char* const kCode128[103] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131",
};
// The last row of kCode128; data values end below it.
const int kFNC1Value = 102;

// Code 93: 47 values with six widths each; '[', ']', '{', '}' are the shifts ($), (%), (/), (+).
const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// Rows follow the order of kCode93Chars, so a character's position there is both its row here and
// its value in the check sums.
const char* const kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211",
};

// Codabar: seven elements (bar first), '1' wide.
const char kCodabarChars[] = "0123456789-$:/.+ABCD";
// Rows follow the order of kCodabarChars; the two must be changed together.
const char* const kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
                                  "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
                                  "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// PostNet: five bars per digit, '1' a full bar.
const char* const kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};

bool IsDigit(UChar c) { return c >= u'0' && c <= u'9'; }
int Digit(UChar c) { return c - u'0'; }

bool AllDigits(UStringView s) {
  for (UChar c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// Width digits '1'-'4' alternating bar/space (starting with startBlack) to pattern characters.
UString WidthsToPattern(std::string_view widths, bool startBlack) {
  UString r;
  bool black = startBlack;
  for (char w : widths) {
    int idx = w - '1';
    // The width digit less one is the index into FModules. "3211" starting with a space gives '2',
    // '6', '0', '5', that is "2605".
    r.push_back(static_cast<UChar>((black ? u'5' : u'0') + idx));
    black = !black;
  }
  return r;
}

// Narrow/wide element strings to pattern characters, bar first.
UString ElementsToPattern(std::string_view elems) {
  UString r;
  bool black = true;
  for (char e : elems) {
    // Both notations are accepted because the Code 39 table uses 'w' and the Codabar table '1'.
    // "nnnwwnwnn" becomes "505160605".
    bool wide = e == 'w' || e == '1';
    r.push_back(static_cast<UChar>((black ? u'5' : u'0') + (wide ? 1 : 0)));
    black = !black;
  }
  return r;
}

UString EanSetA(int d) { return WidthsToPattern(kEanWidths[d], false); }
UString EanSetC(int d) { return WidthsToPattern(kEanWidths[d], true); }
// Reversing the widths keeps the leading space: digit 0 turns from "3211" into "1123" and gives
// "0517".
UString EanSetB(int d) {
  std::string w = kEanWidths[d];
  return WidthsToPattern(std::string(w.rbegin(), w.rend()), false);
}

// The modulo-10 check digit with weights 3, 1, ... from the rightmost digit.
UChar Modulo10(UStringView digits) {
  int64_t sum = 0;
  int weight = 3;
  for (size_t i = digits.size(); i-- > 0;) {
    // A character that is not a digit adds nothing but still takes up a weight, so callers strip
    // FNC1 markers beforehand.
    if (IsDigit(digits[i])) sum += Digit(digits[i]) * weight;
    weight = weight == 3 ? 1 : 3;
  }
  // The outer modulo turns a 10 into 0. For "1234567" the sum is 21+6+15+4+9+2+3 = 60, so the
  // check digit is '0', not the character after '9'.
  return static_cast<UChar>(u'0' + (10 - sum % 10) % 10);
}

UString RemoveFNC1(UStringView s) { return StringReplace(s, kFNC1, u""); }

}  // namespace

// The widths in FModules are not copied; MakeData works them out again from FModul and FRatio.
void TQuarnBarcode::Assign(const TQuarnBarcode& Source) {
  FText = Source.FText;
  FTextCS = Source.FTextCS;
  FModul = Source.FModul;
  FRatio = Source.FRatio;
  FType = Source.FType;
  FCheckSum = Source.FCheckSum;
  FCheckSumMethod = Source.FCheckSumMethod;
}

// FTextCS starts out equal to the text; encoders that add a check digit replace it later.
void TQuarnBarcode::SetText(const UString& AText) {
  FText = AText;
  FTextCS = AText;
}

// Fills the four widths that pattern characters refer to. The clamped ratio is written back to
// FRatio, so it stays changed after the call, even if the type is switched later.
void TQuarnBarcode::MakeModules() {
  switch (FType) {
    case abct2_5_interleaved:
    case abct2_5_industrial:
    case abct39:
    case abct39Extended:
    case abctCodabar:
    case abctEAN8:
    case abctEAN13:
    case abctUPC_A:
    case abctUPC_E0:
    case abctUPC_E1:
    case abctUPC_Supp2:
    case abctUPC_Supp5:
      if (FRatio < 2.0) FRatio = 2.0;
      if (FRatio > 3.0) FRatio = 3.0;
      break;
    case abct2_5_matrix:
      if (FRatio < 2.25) FRatio = 2.25;
      if (FRatio > 3.0) FRatio = 3.0;
      break;
    default:
      break;
  }
  FModules[0] = FModul;
  // The other two widths derive from this rounded one, in whole numbers. FModul 2 with ratio 2.5
  // gives 2, 5, 7 and 10; FModul 1 with ratio 2 gives 1, 2, 3 and 4, the exact proportions EAN
  // digits are built on.
  FModules[1] = static_cast<int32_t>(std::nearbyint(FModul * FRatio));
  FModules[2] = FModules[1] * 3 / 2;
  FModules[3] = FModules[1] * 2;
}

UString TQuarnBarcode::DoCheckSumming(UStringView AText) const {
  if (FCheckSumMethod == csmNone) return UString(AText);
  return UString(AText) + Modulo10(AText);
}

// ALength is the length without the check digit, so a text that already includes one is not valid
// here. FTextCS gets the digit only if FCheckSum is set and the length fits; otherwise it is the
// plain text.
void TQuarnBarcode::DoChecksum(int32_t ALength) {
  FTextCS = FText;
  bool ok = static_cast<int32_t>(FText.size()) == ALength;
  if (FCheckSum && ok) FTextCS = DoCheckSumming(FText);
  FValid = ok;
}

UString TQuarnBarcode::MakeData() {
  MakeModules();
  // The encoders of these types index their tables with Digit(c) unchecked, so anything but digits
  // must be stopped here. The trimmed text is stored back in FText. An empty text passes, and it
  // is left to the encoder to accept it or not.
  if (QuarnBarcodeNames[FType].num) {
    FText = Trim(FText);
    // FNC1 markers contain letters, so they are taken out for the test only; FText keeps them for
    // Code_128.
    UString test = (FType == abctEAN128C) ? RemoveFNC1(FText) : FText;
    if (!AllDigits(test)) {
      // A text the symbology cannot hold must not keep the verdict of an earlier encoding.
      FValid = false;
      return UString();
    }
  }
  // Set before the encoder runs, because encoders only clear it or set it from a length test.
  FValid = true;
  switch (FType) {
    case abct2_5_interleaved:
      return Code_2_5_interleaved();
    case abct2_5_industrial:
      return Code_2_5_industrial();
    case abct2_5_matrix:
      return Code_2_5_matrix();
    case abct39:
      return Code_39();
    case abct39Extended:
      return Code_39Extended();
    case abct128A:
    case abct128B:
    case abct128C:
    case abctEAN128A:
    case abctEAN128B:
    case abctEAN128C:
      return Code_128();
    case abct93:
      return Code_93();
    case abct93Extended:
      return Code_93Extended();
    case abctMSI:
      return Code_MSI();
    case abctPostNet:
      return Code_PostNet();
    case abctCodabar:
      return Code_Codabar();
    case abctEAN8:
      return Code_EAN8();
    case abctEAN13:
      return Code_EAN13();
    case abctUPC_A:
      return Code_UPC_A();
    case abctUPC_E0:
      return Code_UPC_E(false);
    case abctUPC_E1:
      return Code_UPC_E(true);
    case abctUPC_Supp2:
      return Code_Supp2();
    case abctUPC_Supp5:
      return Code_Supp5();
    default:
      throw Exception(Format("%s: wrong BarcodeType", kClassName));
  }
}

// Characters outside the three groups, such as '4' or '9', throw. Meaningful only after
// MakeModules, which fills the widths read here.
void TQuarnBarcode::OneBarProps(UChar ACode, int32_t& AWidth, TQuarnBarLineType& ALineType) const {
  if (ACode >= u'0' && ACode <= u'3') {
    AWidth = FModules[ACode - u'0'];
    ALineType = white;
  } else if (ACode >= u'5' && ACode <= u'8') {
    AWidth = FModules[ACode - u'5'];
    ALineType = black;
  } else if (ACode >= u'A' && ACode <= u'D') {
    AWidth = FModules[ACode - u'A'];
    ALineType = black_half;
  } else {
    throw Exception(Format("%s: internal Error", kClassName));
  }
}

// Appends one value per unit of width: 0 for a space, 255 for a bar, 127 for a half bar. ALines is
// not cleared first, and the closing 0 makes the row one longer than the sum GetWidth returns.
void TQuarnBarcode::DoLines(UStringView AData, std::vector<int32_t>& ALines) {
  for (UChar c : AData) {
    int32_t w;
    TQuarnBarLineType lt;
    OneBarProps(c, w, lt);
    int32_t v = lt == white ? 0 : lt == black ? 255 : 127;
    for (int32_t i = 0; i < w; ++i) ALines.push_back(v);
  }
  ALines.push_back(0);
}

// Encodes the text afresh, with all the effects of MakeData on FText, FTextCS and FValid. An
// encoder that returns an empty pattern yields width 0.
int32_t TQuarnBarcode::GetWidth() {
  UString data = MakeData();
  int32_t total = 0;
  for (UChar c : data) {
    int32_t w;
    TQuarnBarLineType lt;
    OneBarProps(c, w, lt);
    total += w;
  }
  return total;
}

// --- 2 of 5 -----------------------------------------------------------------------------------

UString TQuarnBarcode::Code_2_5_interleaved() {
  // An odd text gains its check digit here and becomes even, so a second call leaves it alone.
  // With csmNone nothing is added and the text stays odd.
  if (FCheckSum && FText.size() % 2 == 1) FText = DoCheckSumming(FText);
  FTextCS = FText;
  // Digits are encoded in pairs; an unpaired digit cannot be shown, so the code is not valid.
  if (FText.size() % 2 == 1) FValid = false;
  UString r = u"5050";
  for (size_t i = 0; i + 1 < FText.size(); i += 2) {
    const char* a = k25[Digit(FText[i])];
    const char* b = k25[Digit(FText[i + 1])];
    // The first digit of a pair sets the bars, the second the spaces between them. "12" has the
    // rows 10001 and 01001 and gives "6051505061".
    for (int k = 0; k < 5; ++k) {
      r.push_back(a[k] == '1' ? u'6' : u'5');
      r.push_back(b[k] == '1' ? u'1' : u'0');
    }
  }
  return r + u"605";
}

UString TQuarnBarcode::Code_2_5_industrial() {
  UString r = u"55055050";
  // Only the bars carry data and each is followed by a narrow space: digit 1, row 10001, gives
  // "6050505060".
  for (UChar c : FText)
    for (int k = 0; k < 5; ++k) r += k25[Digit(c)][k] == '1' ? u"60" : u"50";
  return r + u"55050550";
}

UString TQuarnBarcode::Code_2_5_matrix() {
  UString r = u"705050";
  for (UChar c : FText) {
    const char* e = k25[Digit(c)];
    for (int k = 0; k < 5; ++k) {
      // Bars and spaces both carry data: elements 0, 2 and 4 are bars, 1 and 3 spaces. Digit 1,
      // row 10001, gives "60506", and the narrow space added after the loop parts it from the next
      // digit.
      bool bar = k % 2 == 0;
      r.push_back(static_cast<UChar>((bar ? u'5' : u'0') + (e[k] == '1' ? 1 : 0)));
    }
    r.push_back(u'0');
  }
  return r + u"70505";
}

// --- Code 39 ----------------------------------------------------------------------------------

UString TQuarnBarcode::Encode39(UStringView AText) const {
  auto find = [](UChar c) -> const Code39Entry* {
    for (const auto& e : kCode39)
      if (static_cast<UChar>(e.c) == c) return &e;
    return nullptr;
  };
  const Code39Entry* star = find(u'*');
  UString r = ElementsToPattern(star->elems) + u"0";
  int64_t sum = 0;
  for (UChar c : AText) {
    const Code39Entry* e = find(c);
    // The negative value keeps '*' in the text from being drawn, where a scanner would take it for
    // the stop symbol.
    if (!e || e->value < 0) continue;  // characters outside the table are skipped
    r += ElementsToPattern(e->elems) + u"0";
    sum += e->value;
  }
  if (FCheckSum) {
    // The remainder lies between 0 and 42, so it matches exactly one row and never '*' with its
    // -1. For "AB" the sum is 10 + 11 = 21, which adds 'L'.
    const int64_t check = sum % 43;
    for (const auto& e : kCode39)
      if (e.value == check) r += ElementsToPattern(e.elems) + u"0";
  }
  return r + ElementsToPattern(star->elems);
}

UString TQuarnBarcode::Code_39() { return Encode39(FText); }

UString TQuarnBarcode::Code_39Extended() {
  UString mapped;
  for (UChar c : FText)
    if (c < 128) mapped += Latin1ToUtf16(kFullAscii[c]);
  return Encode39(mapped);
}

// --- Code 128 / EAN-128 -------------------------------------------------------------------------

UString TQuarnBarcode::Code_128() {
  bool ean = FType == abctEAN128A || FType == abctEAN128B || FType == abctEAN128C;
  int set = (FType == abct128A || FType == abctEAN128A)   ? 0
            : (FType == abct128B || FType == abctEAN128B) ? 1
                                                          : 2;
  static const char* const kStarts[3] = {"211412", "211214", "211232"};
  std::string widths = kStarts[set];
  // The weighted sum is kept modulo 103 as it goes: the weights grow with the text, and a long text
  // would overflow the sum itself.
  int64_t sum = 103 + set, weight = 1;
  if (ean) {
    widths += kCode128[kFNC1Value];
    sum += kFNC1Value * weight;
    weight = 2;
    if (FCheckSum) FText += Modulo10(RemoveFNC1(FText));
  }
  auto emit = [&](int value) {
    widths += kCode128[value];
    // In set C, "1234" starts from 105: 12 * 1 gives 117, reduced to 14, and 34 * 2 brings it to
    // 82, the value of the check symbol.
    sum = (sum + value * (weight % 103)) % 103;
    ++weight;
  };
  // FNC1 markers stand in the text as a fixed sequence and encode alike in every set.
  auto takeFNC1 = [&](size_t& i) {
    if (FText.compare(i, kFNC1.size(), kFNC1) != 0) return false;
    emit(kFNC1Value);
    i += kFNC1.size();
    return true;
  };
  if (set == 2) {
    // Count digits outside the FNC1 markers to decide on the leading zero.
    if (RemoveFNC1(FText).size() % 2 == 1) FText.insert(FText.begin(), u'0');
    size_t i = 0;
    while (i < FText.size()) {
      if (takeFNC1(i)) continue;
      if (i + 1 < FText.size() && IsDigit(FText[i]) && IsDigit(FText[i + 1])) {
        emit(Digit(FText[i]) * 10 + Digit(FText[i + 1]));
      } else {
        FValid = false;  // a pair that is not two digits has no set C symbol
        emit(0);
      }
      // May step past the end after a lone last character; the loop condition catches that before
      // the text is read again.
      i += 2;
    }
  } else {
    size_t i = 0;
    while (i < FText.size()) {
      // The marker must be tried first: its '&' is also an ordinary character of sets A and B, and
      // would otherwise be encoded letter by letter.
      if (takeFNC1(i)) continue;
      UChar c = FText[i++];
      // Set A holds codes 32-95, set B codes 32-126 (value = code - 32).
      int hi = set == 0 ? 95 : 126;
      if (c >= 32 && c <= hi) {
        emit(c - 32);
      } else {
        FValid = false;  // the set has no symbol for this character
        emit(0);
      }
    }
  }
  // Taken after the loops, so it includes a leading zero or check digit added above.
  FTextCS = FText;
  // Reduced once more because an empty text never passes through emit and would leave the sum at
  // 103 or more, beyond the table.
  widths += kCode128[sum % 103];
  widths += "2331112";
  return WidthsToPattern(widths, true);
}

// --- Code 93 ----------------------------------------------------------------------------------

UString TQuarnBarcode::Encode93(UStringView AText) {
  std::vector<int> values;
  for (UChar c : AText) {
    // strchr also finds the terminating zero, so a zero character would give index 47, one past
    // the last row. The limit of 128 keeps the cast to char from changing the code.
    const char* p = c < 128 && c != 0 ? std::strchr(kCode93Chars, static_cast<char>(c)) : nullptr;
    if (!p) {
      FValid = false;
      continue;
    }
    values.push_back(static_cast<int>(p - kCode93Chars));
  }
  int n = static_cast<int>(values.size());
  int64_t c = 0;
  // Weights run from 1 at the last character up to 20 and then start again at 1. For "AB", with
  // values 10 and 11, this gives 10 * 2 + 11 * 1 = 31.
  for (int i = 0; i < n; ++i) c += values[static_cast<size_t>(i)] * (((n - 1 - i) % 20) + 1);
  c %= 47;
  int64_t k = c;  // C stands at weight 1
  // The second check character covers the first as well, so the data weights begin at 2 and wrap
  // after 15. For "AB" this is 31 + 10 * 3 + 11 * 2 = 83, modulo 47 equal to 36. Both characters
  // are drawn whatever FCheckSum says.
  for (int i = 0; i < n; ++i) k += values[static_cast<size_t>(i)] * (((n - i) % 15) + 1);
  k %= 47;
  std::string widths = "111141";
  for (int v : values) widths += kCode93[v];
  widths += kCode93[c];
  widths += kCode93[k];
  widths += "1111411";
  return WidthsToPattern(widths, true);
}

UString TQuarnBarcode::Code_93() { return Encode93(FText); }

UString TQuarnBarcode::Code_93Extended() {
  UString mapped;
  for (UChar ch : FText) {
    if (ch >= 128) continue;
    for (const char* p = kFullAscii[ch]; *p; ++p) {
      char m = *p;
      // Only a character with another one after it is a prefix. The shifts are symbols of their
      // own in Code 93, distinct from the plain '$', '%', '/' and '+': 'a' maps to "+A" and
      // becomes "}A".
      if (p[1] != 0) {  // the first of two characters is a shift
        m = m == '$' ? '[' : m == '%' ? ']' : m == '/' ? '{' : '}';
      }
      mapped.push_back(static_cast<UChar>(m));
    }
  }
  return Encode93(mapped);
}

// --- MSI, PostNet, Codabar ----------------------------------------------------------------------

UString TQuarnBarcode::Code_MSI() {
  UString r = u"60";
  auto digitPattern = [](int d) {
    UString p;
    // Four bits per digit, highest first: a 1 is a wide bar and narrow space, a 0 a narrow bar and
    // wide space. Digit 5, binary 0101, gives "51605160".
    for (int bit = 3; bit >= 0; --bit) p += (d >> bit) & 1 ? u"60" : u"51";
    return p;
  };
  for (UChar c : FText) r += digitPattern(Digit(c));
  // Every second digit from the rightmost one forms a number that is doubled.
  std::string doubled;
  int other = 0;
  int n = static_cast<int>(FText.size());
  for (int i = 0; i < n; ++i) {
    // Counted from the right, so that the last digit is among the doubled ones whatever the
    // length.
    if ((n - 1 - i) % 2 == 0)
      doubled.push_back(static_cast<char>(FText[static_cast<size_t>(i)]));
    else
      other += Digit(FText[static_cast<size_t>(i)]);
  }
  // Double the decimal number digit by digit to stay exact for long texts.
  std::string twice;
  int carry = 0;
  for (size_t i = doubled.size(); i-- > 0;) {
    int v = (doubled[i] - '0') * 2 + carry;
    twice.insert(twice.begin(), static_cast<char>('0' + v % 10));
    carry = v / 10;
  }
  if (carry) twice.insert(twice.begin(), static_cast<char>('0' + carry));
  int sum = other;
  // The digits of the doubled number are added, not the number itself. For "1234", 24 doubles to
  // 48, so the sum is 4 + 8 plus 1 + 3 = 16 and the check digit is 4.
  for (char ch : twice) sum += ch - '0';
  r += digitPattern((10 - sum % 10) % 10);
  return r + u"515";
}

UString TQuarnBarcode::Code_PostNet() {
  UString r = u"51";
  for (UChar c : FText)
    for (const char* p = kPostNet[Digit(c)]; *p; ++p) r += *p == '1' ? u"50" : u"A0";
  return r + u"5";
}

UString TQuarnBarcode::Code_Codabar() {
  // Expects a character from the table, as there is no test for a failed search; the loop below
  // makes that test before calling.
  auto pattern = [](char ch) -> UString {
    const char* p = std::strchr(kCodabarChars, ch);
    return ElementsToPattern(kCodabar[p - kCodabarChars]);
  };
  // The symbol is framed by 'A' as the start and 'B' as the stop, with a narrow space between
  // neighbouring characters.
  UString r = pattern('A') + u"0";
  for (UChar c : FText) {
    const char* p = c < 128 && c != 0 ? std::strchr(kCodabarChars, static_cast<char>(c)) : nullptr;
    if (!p) continue;  // characters outside the table are skipped
    r += pattern(static_cast<char>(c)) + u"0";
  }
  return r + pattern('B');
}

// --- EAN and UPC ------------------------------------------------------------------------------

namespace {
// Guard, the left digits (set A, or sets A/B by a parity row), centre guard, the right digits in
// set C, guard: the frame of EAN-8, EAN-13 and UPC-A.
UString EanFrame(UStringView left, const char* parity, UStringView right) {
  UString r = u"505";
  for (size_t i = 0; i < left.size(); ++i) {
    int v = Digit(left[i]);
    // Left digits begin with a space and end with a bar, right digits the reverse, so bars and
    // spaces keep alternating across all three guards. A null parity means set A throughout.
    r += (parity && parity[i] == 'B') ? EanSetB(v) : EanSetA(v);
  }
  r += u"05050";
  for (UChar c : right) r += EanSetC(Digit(c));
  return r + u"505";
}
}  // namespace

UString TQuarnBarcode::Code_EAN8() {
  DoChecksum(7);
  if (!FValid) return UString();
  // The check digit is always part of the bars; FCheckSum only decides whether DoChecksum puts it
  // into FTextCS.
  UString d = FText + Modulo10(FText);
  return EanFrame(UStringView(d).substr(0, 4), nullptr, UStringView(d).substr(4, 4));
}

UString TQuarnBarcode::Code_EAN13() {
  DoChecksum(12);
  if (!FValid) return UString();
  UString d = FText + Modulo10(FText);
  // For "400638133393" the check digit is 1. The leading 4 selects the row "ABAABB", "006381" is
  // drawn on the left and "333931" on the right.
  return EanFrame(UStringView(d).substr(1, 6), kEan13Parity[Digit(d[0])], UStringView(d).substr(7, 6));
}

UString TQuarnBarcode::Code_UPC_A() {
  DoChecksum(11);
  if (!FValid) return UString();
  UString d = FText + Modulo10(FText);
  // All twelve digits are drawn, six on each side. With no parity row the left half is set A, the
  // same as an EAN-13 number with a leading 0.
  return EanFrame(UStringView(d).substr(0, 6), nullptr, UStringView(d).substr(6, 6));
}

UString TQuarnBarcode::Code_UPC_E(bool AE1) {
  if (FText.size() != 6) {
    FTextCS = FText;
    FValid = false;
    return UString();
  }
  // The check digit is that of the equivalent UPC-A number.
  const UString& t = FText;
  UString ns = AE1 ? u"1" : u"0";
  UString upca;
  // The last digit tells where the zeros were left out; each branch restores eleven digits.
  // "123456" with number system 0 takes the default branch and becomes "01234500006", whose check
  // digit is 5.
  switch (Digit(t[5])) {
    case 0:
    case 1:
    case 2:
      upca = ns + t.substr(0, 2) + t[5] + u"0000" + t.substr(2, 3);
      break;
    case 3:
      upca = ns + t.substr(0, 3) + u"00000" + t.substr(3, 2);
      break;
    case 4:
      upca = ns + t.substr(0, 4) + u"00000" + t[4];
      break;
    default:
      upca = ns + t.substr(0, 5) + u"0000" + t[5];
      break;
  }
  UChar check = Modulo10(upca);
  FTextCS = FCheckSum ? FText + check : FText;
  // The check digit is not drawn as a digit: it shows only in which of the six digits are even.
  // For 5 the row is "EooEEo".
  const char* parity = kUpcEParity[Digit(check)];
  UString r = u"505";
  for (int i = 0; i < 6; ++i) {
    // Number system 1 uses the same rows with even and odd swapped, which is what the comparison
    // with AE1 does.
    bool even = (parity[i] == 'E') != AE1;
    int v = Digit(t[static_cast<size_t>(i)]);
    r += even ? EanSetB(v) : EanSetA(v);
  }
  return r + u"050505";
}

UString TQuarnBarcode::Code_Supp2() {
  if (FText.size() != 2) {
    FTextCS = FText;
    FValid = false;
    return UString();
  }
  int value = Digit(FText[0]) * 10 + Digit(FText[1]);
  static const char* const kParity[4] = {"oo", "oE", "Eo", "EE"};
  // The value modulo 4 is carried by the parity of the two digits. For "53" the remainder is 1, so
  // the row is "oE": 5 in set A, 3 in set B.
  const char* parity = kParity[value % 4];
  UString r = u"506";
  for (int i = 0; i < 2; ++i) {
    // Add-on digits are parted by a narrow space and a narrow bar, and no guard follows the last
    // one.
    if (i > 0) r += u"05";
    int v = Digit(FText[static_cast<size_t>(i)]);
    r += parity[i] == 'E' ? EanSetB(v) : EanSetA(v);
  }
  FTextCS = FCheckSum ? DoCheckSumming(FText) : FText;
  return r;
}

UString TQuarnBarcode::Code_Supp5() {
  if (FText.size() != 5) {
    FTextCS = FText;
    FValid = false;
    return UString();
  }
  int d[5];
  for (int i = 0; i < 5; ++i) d[i] = Digit(FText[static_cast<size_t>(i)]);
  // Serves only to choose the parity row and is never drawn as a digit. For "12345" it is 3 * 9 +
  // 9 * 6 = 81, so 1 and the row "EoEoo".
  int check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
  const char* parity = kSupp5Parity[check];
  UString r = u"506";
  for (int i = 0; i < 5; ++i) {
    if (i > 0) r += u"05";
    r += parity[i] == 'E' ? EanSetB(d[i]) : EanSetA(d[i]);
  }
  // Appends the add-on's own check value, not the Modulo10 digit that DoCheckSumming would give.
  FTextCS = FCheckSum ? FText + static_cast<UChar>(u'0' + check) : FText;
  return r;
}

}  // namespace quarn
