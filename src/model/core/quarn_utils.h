// Shared value types and utilities of the document model: picture types, border styles, paper
// sizes, rectangles, colour records, event signatures, and the string, character, number, unit,
// colour and stream-sniffing functions every other part of the engine uses.
//
// Lengths are doubles in points (1/72 inch); colours are 0x00RRGGBB; positions in strings are
// 1-based and "not found" is -1 unless a function says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_pos.h"  // CPos(AChar, S), RCPos and SplitAtChar(AChar, S) live in the run-time layer
#include "base/event.h"
#include "base/exception.h"
#include "base/format_settings.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/class_factory.h"
#include "model/core/index_object_list.h"
#include "model/core/quarn_area.h"
#include "model/core/quarn_debug.h"
#include "model/core/quarn_defs.h"

namespace quarn {

// --- enumerations ------------------------------------------------------------------------------

enum TQuarnVertAlign : uint8_t { avaBottom, avaCenter, avaTop, avaDistributed };

enum TQuarnPictureType : uint8_t {
  aptBMP,
  aptJPG,
  aptPNG,
  aptGIF,
  aptEMF,
  aptWMF,
  aptPIC,
  aptTIF,
  aptRAW,
  aptUnknown
};

enum TQuarnPaperSize : uint8_t {
  apsCustom,
  apsA4,
  apsA5,
  apsLetter,
  apsLegal,
  apsExcecutive,
  apsB5JIS,
  apsEnvelope10,
  apsEnvelopeDL,
  apsEnvelopeC5,
  apsEnvelopeB5,
  apsAnsiA,
  apsAnsiB
};

// The display unit of lengths in dialogs and rulers.
enum TQuarnSysOptDistUnit : uint8_t {
  asoduPoints,
  asoduCentimeters,
  asoduMillimeters,
  asoduInches,
  asoduPicas
};

// Container kinds found by sniffing a stream.
enum TXLSKnownFiletype : uint8_t {
  xkftUnknown,
  xkftCompound,
  xkftZIP,
  xkftXLSX,
  xkftDOCX,
  xkftODT,
  xkftRTF,
  xkftXLS5,
  xkftXLS97,
  xkftEncryptedXLSX,
  xkftEncryptedDOCX
};

// The border styles of WordprocessingML. The order is part of the stored contract (note
// PushPinNote2 before PushPinNote1 and PeopleWaving before PeopleHats).
enum TST_Border : uint8_t {
  stbNil,
  stbNone,
  stbSingle,
  stbThick,
  stbDouble,
  stbDotted,
  stbDashed,
  stbDotDash,
  stbDotDotDash,
  stbTriple,
  stbThinThickSmallGap,
  stbThickThinSmallGap,
  stbThinThickThinSmallGap,
  stbThinThickMediumGap,
  stbThickThinMediumGap,
  stbThinThickThinMediumGap,
  stbThinThickLargeGap,
  stbThickThinLargeGap,
  stbThinThickThinLargeGap,
  stbWave,
  stbDoubleWave,
  stbDashSmallGap,
  stbDashDotStroked,
  stbThreeDEmboss,
  stbThreeDEngrave,
  stbOutset,
  stbInset,
  stbApples,
  stbArchedScallops,
  stbBabyPacifier,
  stbBabyRattle,
  stbBalloons3Colors,
  stbBalloonsHotAir,
  stbBasicBlackDashes,
  stbBasicBlackDots,
  stbBasicBlackSquares,
  stbBasicThinLines,
  stbBasicWhiteDashes,
  stbBasicWhiteDots,
  stbBasicWhiteSquares,
  stbBasicWideInline,
  stbBasicWideMidline,
  stbBasicWideOutline,
  stbBats,
  stbBirds,
  stbBirdsFlight,
  stbCabins,
  stbCakeSlice,
  stbCandyCorn,
  stbCelticKnotwork,
  stbCertificateBanner,
  stbChainLink,
  stbChampagneBottle,
  stbCheckedBarBlack,
  stbCheckedBarColor,
  stbCheckered,
  stbChristmasTree,
  stbCirclesLines,
  stbCirclesRectangles,
  stbClassicalWave,
  stbClocks,
  stbCompass,
  stbConfetti,
  stbConfettiGrays,
  stbConfettiOutline,
  stbConfettiStreamers,
  stbConfettiWhite,
  stbCornerTriangles,
  stbCouponCutoutDashes,
  stbCouponCutoutDots,
  stbCrazyMaze,
  stbCreaturesButterfly,
  stbCreaturesFish,
  stbCreaturesInsects,
  stbCreaturesLadyBug,
  stbCrossStitch,
  stbCup,
  stbDecoArch,
  stbDecoArchColor,
  stbDecoBlocks,
  stbDiamondsGray,
  stbDoubleD,
  stbDoubleDiamonds,
  stbEarth1,
  stbEarth2,
  stbEclipsingSquares1,
  stbEclipsingSquares2,
  stbEggsBlack,
  stbFans,
  stbFilm,
  stbFirecrackers,
  stbFlowersBlockPrint,
  stbFlowersDaisies,
  stbFlowersModern1,
  stbFlowersModern2,
  stbFlowersPansy,
  stbFlowersRedRose,
  stbFlowersRoses,
  stbFlowersTeacup,
  stbFlowersTiny,
  stbGems,
  stbGingerbreadMan,
  stbGradient,
  stbHandmade1,
  stbHandmade2,
  stbHeartBalloon,
  stbHeartGray,
  stbHearts,
  stbHeebieJeebies,
  stbHolly,
  stbHouseFunky,
  stbHypnotic,
  stbIceCreamCones,
  stbLightBulb,
  stbLightning1,
  stbLightning2,
  stbMapPins,
  stbMapleLeaf,
  stbMapleMuffins,
  stbMarquee,
  stbMarqueeToothed,
  stbMoons,
  stbMosaic,
  stbMusicNotes,
  stbNorthwest,
  stbOvals,
  stbPackages,
  stbPalmsBlack,
  stbPalmsColor,
  stbPaperClips,
  stbPapyrus,
  stbPartyFavor,
  stbPartyGlass,
  stbPencils,
  stbPeople,
  stbPeopleWaving,
  stbPeopleHats,
  stbPoinsettias,
  stbPostageStamp,
  stbPumpkin1,
  stbPushPinNote2,
  stbPushPinNote1,
  stbPyramids,
  stbPyramidsAbove,
  stbQuadrants,
  stbRings,
  stbSafari,
  stbSawtooth,
  stbSawtoothGray,
  stbScaredCat,
  stbSeattle,
  stbShadowedSquares,
  stbSharksTeeth,
  stbShorebirdTracks,
  stbSkyrocket,
  stbSnowflakeFancy,
  stbSnowflakes,
  stbSombrero,
  stbSouthwest,
  stbStars,
  stbStarsTop,
  stbStars3d,
  stbStarsBlack,
  stbStarsShadowed,
  stbSun,
  stbSwirligig,
  stbTornPaper,
  stbTornPaperBlack,
  stbTrees,
  stbTriangleParty,
  stbTriangles,
  stbTribal1,
  stbTribal2,
  stbTribal3,
  stbTribal4,
  stbTribal5,
  stbTribal6,
  stbTwistedLines1,
  stbTwistedLines2,
  stbVine,
  stbWaveline,
  stbWeavingAngles,
  stbWeavingBraid,
  stbWeavingRibbon,
  stbWeavingStrips,
  stbWhiteFlowers,
  stbWoodwork,
  stbXIllusions,
  stbZanyTriangles,
  stbZigZag,
  stbZigZagStitch
};
inline constexpr int TST_BorderCount = 191;

// --- records -----------------------------------------------------------------------------------

struct TQuarnPaperSizeData {
  TQuarnPaperSize Size;
  double Width;   // points
  double Height;  // points
  std::u16string_view Name;
};

struct TQuarnRect {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TQuarnRectF {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// Four bytes in the platform's order: red is the LOW byte of Value, the reverse of the
// 0x00RRGGBB colour layout. Index is the low 16 bits.
struct TRGBRec {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flag = 0;

  uint8_t R() const { return Red; }
  uint8_t G() const { return Green; }
  uint8_t B() const { return Blue; }
  constexpr uint32_t Value() const {
    return uint32_t(Red) | (uint32_t(Green) << 8) | (uint32_t(Blue) << 16) | (uint32_t(Flag) << 24);
  }
  constexpr void SetValue(uint32_t v) {
    Red = uint8_t(v);
    Green = uint8_t(v >> 8);
    Blue = uint8_t(v >> 16);
    Flag = uint8_t(v >> 24);
  }
  constexpr uint16_t Index() const { return uint16_t(Value()); }
  static constexpr TRGBRec FromValue(uint32_t v) {
    TRGBRec r;
    r.SetValue(v);
    return r;
  }
  constexpr bool operator==(const TRGBRec&) const = default;
};

// Hue, lightness, saturation as bytes; a hue of 256 would be a full turn.
struct THLSRec {
  uint8_t H = 0;
  uint8_t L = 0;
  uint8_t S = 0;
  constexpr bool operator==(const THLSRec&) const = default;
};

// --- event signatures --------------------------------------------------------------------------
// Senders are passed as an opaque identity (the object that fires the event).

using TQuarnIntegerEvent = Event<void(int32_t AValue)>;
using TQuarnIntegerResEvent = Event<int32_t()>;
using TQuarnFloatResEvent = Event<double()>;
using TQuarnGetFileEvent = Event<void(void* ASender, const UString& AFilename, UString& AFullPath)>;
using TQuarnPasswordEvent = Event<void(void* Sender, UString& Password)>;
using TQuarnPositionEvent = Event<void(void* Sender, int32_t AX, int32_t AY)>;

// --- arrays ------------------------------------------------------------------------------------

using TLongwordArray = uint32_t[];
using PLongwordArray = uint32_t*;  // a view of a raw 32-bit bitmap scan line
using TDynDoubleArray = std::vector<double>;
using TDynIntegerArray = std::vector<int32_t>;

// --- constant tables ---------------------------------------------------------------------------

namespace detail {
inline constexpr std::array<char, 512> HexStrs255Chars = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> c{};
  for (int i = 0; i < 256; ++i) {
    c[size_t(i) * 2] = digits[i >> 4];
    c[size_t(i) * 2 + 1] = digits[i & 15];
  }
  return c;
}();
}  // namespace detail

// "00" .. "FF": the two-digit upper-case hexadecimal form of the index.
inline constexpr std::array<std::string_view, 256> HexStrs255 = [] {
  std::array<std::string_view, 256> r{};
  for (size_t i = 0; i < 256; ++i) r[i] = std::string_view(detail::HexStrs255Chars.data() + i * 2, 2);
  return r;
}();

// Digit value per character code: '0'-'9' give 0-9, 'A'-'F' and 'a'-'f' 10-15, all else 0.
inline constexpr std::array<uint8_t, 128> HexCharTable = [] {
  std::array<uint8_t, 128> t{};
  for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = uint8_t(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[size_t(c)] = uint8_t(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[size_t(c)] = uint8_t(c - 'a' + 10);
  return t;
}();

// File extension per picture type.
inline constexpr std::array<std::u16string_view, 10> QuarnPictureTypeName{
    u"bmp", u"jpg", u"png", u"gif", u"emf", u"wmf", u"pic", u"tif", u"raw", u"_unknown_"};

// Name per border style: the enumerator name without "stb".
inline constexpr std::array<std::u16string_view, TST_BorderCount> TST_BorderStr{u"Nil",
                                                                                u"None",
                                                                                u"Single",
                                                                                u"Thick",
                                                                                u"Double",
                                                                                u"Dotted",
                                                                                u"Dashed",
                                                                                u"DotDash",
                                                                                u"DotDotDash",
                                                                                u"Triple",
                                                                                u"ThinThickSmallGap",
                                                                                u"ThickThinSmallGap",
                                                                                u"ThinThickThinSmallGap",
                                                                                u"ThinThickMediumGap",
                                                                                u"ThickThinMediumGap",
                                                                                u"ThinThickThinMediumGap",
                                                                                u"ThinThickLargeGap",
                                                                                u"ThickThinLargeGap",
                                                                                u"ThinThickThinLargeGap",
                                                                                u"Wave",
                                                                                u"DoubleWave",
                                                                                u"DashSmallGap",
                                                                                u"DashDotStroked",
                                                                                u"ThreeDEmboss",
                                                                                u"ThreeDEngrave",
                                                                                u"Outset",
                                                                                u"Inset",
                                                                                u"Apples",
                                                                                u"ArchedScallops",
                                                                                u"BabyPacifier",
                                                                                u"BabyRattle",
                                                                                u"Balloons3Colors",
                                                                                u"BalloonsHotAir",
                                                                                u"BasicBlackDashes",
                                                                                u"BasicBlackDots",
                                                                                u"BasicBlackSquares",
                                                                                u"BasicThinLines",
                                                                                u"BasicWhiteDashes",
                                                                                u"BasicWhiteDots",
                                                                                u"BasicWhiteSquares",
                                                                                u"BasicWideInline",
                                                                                u"BasicWideMidline",
                                                                                u"BasicWideOutline",
                                                                                u"Bats",
                                                                                u"Birds",
                                                                                u"BirdsFlight",
                                                                                u"Cabins",
                                                                                u"CakeSlice",
                                                                                u"CandyCorn",
                                                                                u"CelticKnotwork",
                                                                                u"CertificateBanner",
                                                                                u"ChainLink",
                                                                                u"ChampagneBottle",
                                                                                u"CheckedBarBlack",
                                                                                u"CheckedBarColor",
                                                                                u"Checkered",
                                                                                u"ChristmasTree",
                                                                                u"CirclesLines",
                                                                                u"CirclesRectangles",
                                                                                u"ClassicalWave",
                                                                                u"Clocks",
                                                                                u"Compass",
                                                                                u"Confetti",
                                                                                u"ConfettiGrays",
                                                                                u"ConfettiOutline",
                                                                                u"ConfettiStreamers",
                                                                                u"ConfettiWhite",
                                                                                u"CornerTriangles",
                                                                                u"CouponCutoutDashes",
                                                                                u"CouponCutoutDots",
                                                                                u"CrazyMaze",
                                                                                u"CreaturesButterfly",
                                                                                u"CreaturesFish",
                                                                                u"CreaturesInsects",
                                                                                u"CreaturesLadyBug",
                                                                                u"CrossStitch",
                                                                                u"Cup",
                                                                                u"DecoArch",
                                                                                u"DecoArchColor",
                                                                                u"DecoBlocks",
                                                                                u"DiamondsGray",
                                                                                u"DoubleD",
                                                                                u"DoubleDiamonds",
                                                                                u"Earth1",
                                                                                u"Earth2",
                                                                                u"EclipsingSquares1",
                                                                                u"EclipsingSquares2",
                                                                                u"EggsBlack",
                                                                                u"Fans",
                                                                                u"Film",
                                                                                u"Firecrackers",
                                                                                u"FlowersBlockPrint",
                                                                                u"FlowersDaisies",
                                                                                u"FlowersModern1",
                                                                                u"FlowersModern2",
                                                                                u"FlowersPansy",
                                                                                u"FlowersRedRose",
                                                                                u"FlowersRoses",
                                                                                u"FlowersTeacup",
                                                                                u"FlowersTiny",
                                                                                u"Gems",
                                                                                u"GingerbreadMan",
                                                                                u"Gradient",
                                                                                u"Handmade1",
                                                                                u"Handmade2",
                                                                                u"HeartBalloon",
                                                                                u"HeartGray",
                                                                                u"Hearts",
                                                                                u"HeebieJeebies",
                                                                                u"Holly",
                                                                                u"HouseFunky",
                                                                                u"Hypnotic",
                                                                                u"IceCreamCones",
                                                                                u"LightBulb",
                                                                                u"Lightning1",
                                                                                u"Lightning2",
                                                                                u"MapPins",
                                                                                u"MapleLeaf",
                                                                                u"MapleMuffins",
                                                                                u"Marquee",
                                                                                u"MarqueeToothed",
                                                                                u"Moons",
                                                                                u"Mosaic",
                                                                                u"MusicNotes",
                                                                                u"Northwest",
                                                                                u"Ovals",
                                                                                u"Packages",
                                                                                u"PalmsBlack",
                                                                                u"PalmsColor",
                                                                                u"PaperClips",
                                                                                u"Papyrus",
                                                                                u"PartyFavor",
                                                                                u"PartyGlass",
                                                                                u"Pencils",
                                                                                u"People",
                                                                                u"PeopleWaving",
                                                                                u"PeopleHats",
                                                                                u"Poinsettias",
                                                                                u"PostageStamp",
                                                                                u"Pumpkin1",
                                                                                u"PushPinNote2",
                                                                                u"PushPinNote1",
                                                                                u"Pyramids",
                                                                                u"PyramidsAbove",
                                                                                u"Quadrants",
                                                                                u"Rings",
                                                                                u"Safari",
                                                                                u"Sawtooth",
                                                                                u"SawtoothGray",
                                                                                u"ScaredCat",
                                                                                u"Seattle",
                                                                                u"ShadowedSquares",
                                                                                u"SharksTeeth",
                                                                                u"ShorebirdTracks",
                                                                                u"Skyrocket",
                                                                                u"SnowflakeFancy",
                                                                                u"Snowflakes",
                                                                                u"Sombrero",
                                                                                u"Southwest",
                                                                                u"Stars",
                                                                                u"StarsTop",
                                                                                u"Stars3d",
                                                                                u"StarsBlack",
                                                                                u"StarsShadowed",
                                                                                u"Sun",
                                                                                u"Swirligig",
                                                                                u"TornPaper",
                                                                                u"TornPaperBlack",
                                                                                u"Trees",
                                                                                u"TriangleParty",
                                                                                u"Triangles",
                                                                                u"Tribal1",
                                                                                u"Tribal2",
                                                                                u"Tribal3",
                                                                                u"Tribal4",
                                                                                u"Tribal5",
                                                                                u"Tribal6",
                                                                                u"TwistedLines1",
                                                                                u"TwistedLines2",
                                                                                u"Vine",
                                                                                u"Waveline",
                                                                                u"WeavingAngles",
                                                                                u"WeavingBraid",
                                                                                u"WeavingRibbon",
                                                                                u"WeavingStrips",
                                                                                u"WhiteFlowers",
                                                                                u"Woodwork",
                                                                                u"XIllusions",
                                                                                u"ZanyTriangles",
                                                                                u"ZigZag",
                                                                                u"ZigZagStitch"};

inline constexpr std::array<TQuarnPaperSizeData, 13> QuarnDefPaperSizes{{
    {apsCustom, 0, 0, u"Custom size"},
    {apsA4, 595.35, 841.95, u"A4"},
    {apsA5, 419.55, 595.35, u"A5"},
    {apsLetter, 612.0, 792.0, u"Letter"},
    {apsLegal, 612.0, 1008.6, u"Legal"},
    {apsExcecutive, 522.0, 756.0, u"Excecutive"},
    {apsB5JIS, 515.95, 728.55, u"B5 (JIS)"},
    {apsEnvelope10, 297.0, 684.0, u"Envelope #10"},
    {apsEnvelopeDL, 311.85, 623.7, u"Envelope DL"},
    {apsEnvelopeC5, 459.25, 649.2, u"Envelope C5"},
    {apsEnvelopeB5, 498.95, 708.75, u"Envelope  B5"},
    {apsAnsiA, 612.1, 792.1, u"ANSI A"},
    {apsAnsiB, 792.1, 1224.15, u"ANSI B"},
}};

inline constexpr std::array<std::u16string_view, 5> TQuarnSysOptDistUnitNames{
    u"Points", u"Centimeters", u"Millimeters", u"Inches", u"Picas"};

struct TQuarnRomanNumeral {
  int32_t Value;
  std::u16string_view Numeral;
};
inline constexpr std::array<TQuarnRomanNumeral, 13> QuarnRomanNumerals{{{1, u"I"},
                                                                        {4, u"IV"},
                                                                        {5, u"V"},
                                                                        {9, u"IX"},
                                                                        {10, u"X"},
                                                                        {40, u"XL"},
                                                                        {50, u"L"},
                                                                        {90, u"XC"},
                                                                        {100, u"C"},
                                                                        {400, u"CD"},
                                                                        {500, u"D"},
                                                                        {900, u"CM"},
                                                                        {1000, u"M"}}};

// Magic numbers (byte strings) that open the files the engine sniffs.
inline constexpr std::string_view QUARN_MAGIC_BMP{"\x42\x4D", 2};
inline constexpr std::string_view QUARN_MAGIC_JPG{"\xFF\xD8", 2};
inline constexpr std::string_view QUARN_MAGIC_PNG{"\x89\x50\x4E\x47\x0D\x0A\x1A\x0A", 8};
inline constexpr std::string_view QUARN_MAGIC_GIF87a{"\x47\x49\x46\x38\x37\x61", 6};
inline constexpr std::string_view QUARN_MAGIC_GIF89a{"\x47\x49\x46\x38\x39\x61", 6};
inline constexpr std::string_view QUARN_MAGIC_WMF{"\x01\x00\x00\x00",
                                                  4};  // first record type of an enhanced metafile
inline constexpr std::string_view XLS_MAGIC_COMPOUND{"\xD0\xCF\x11\xE0\xA1\xB1", 6};
inline constexpr std::string_view XLS_MAGIC_ZIP{"\x50\x4B\x03\x04", 4};
inline constexpr std::string_view XLS_MAGIC_RTF{"\x7B\x5C\x72\x74\x66", 5};

// --- an indexed stack --------------------------------------------------------------------------

// A stack whose entries can also be read by depth (index 0 is the bottom).
template <class T>
class ListStack {
 public:
  void Push(T v) { FItems.push_back(std::move(v)); }
  // Pop and Peek of an empty stack raise EListError.
  T Pop() {
    T v = Peek();
    FItems.pop_back();
    return v;
  }
  T Peek() const {
    if (FItems.empty()) ThrowListIndexError(-1);
    return FItems.back();
  }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }
  const T& Items(int32_t i) const {
    if (i < 0 || i >= Count()) ThrowListIndexError(i);
    return FItems[static_cast<size_t>(i)];
  }
  T& Items(int32_t i) {
    if (i < 0 || i >= Count()) ThrowListIndexError(i);
    return FItems[static_cast<size_t>(i)];
  }

 private:
  std::vector<T> FItems;
};
using TListStack = ListStack<void*>;

// --- numbers and ranges ------------------------------------------------------------------------

int32_t Fork(int32_t ALow, int32_t AHigh, int32_t AValue);
double Fork(double ALow, double AHigh, double AValue);
bool Within(int32_t ALow, int32_t AHigh, int32_t AValue);
bool Within(double ALow, double AHigh, double AValue);
void Normalize(int32_t& A, int32_t& B);
void Swap(int32_t& A, int32_t& B);
void Swap(double& A, double& B);
// A x B over a 64-bit product, divided by C and truncated toward zero; -1 when C is 0 or the
// result does not fit in 32 bits.
int32_t QuarnMulDiv(int32_t A, int32_t B, int32_t C);
float QuarnMulDivF(float A, float B, float C);
// Rounds halves away from zero at ADecimals decimals.
double RoundToDecimal(double AValue, int32_t ADecimals);
void SortDoubleArray(TDynDoubleArray& A);
bool StrIsNumeric(UStringView S);
int32_t HexStrToInt(UStringView S);
int32_t BinStrToInt(UStringView S);
UString IntToBinStr(int32_t AValue, int32_t ADigits);
UString IntToRoman(int32_t AValue);
// '.' is the decimal separator whatever the host's settings.
double XmlStrToFloatDef(UStringView S, double ADefault);
// Reads an amount with the currency symbol in the place the settings' currency format puts it.
bool TryCurrencyStrToFloat(UStringView S, double& AValue);
bool TryCurrencyStrToFloat(UStringView S, double& AValue, const FormatSettings& AFormat);
int32_t QuarnHash(UStringView S);

// --- characters --------------------------------------------------------------------------------

bool CharIsPrintable(UChar C);
bool CharIsSpace(UChar C);
bool CharIsWhitespace(UChar C);
bool CharIsWhitespaceOrHardLB(UChar C);
bool CharIsPunctuation(UChar C);
bool CharIsBreakingChar(UChar C);
bool CharIsAlphaNum(UChar C);
TQuarnCharType CharacterType(UChar C);

// --- strings -----------------------------------------------------------------------------------

int32_t CPos(int32_t AStart, UChar AChar, UStringView S);
int32_t CPos(UStringView AChars, UStringView S, UChar& AFound);
int32_t CPosExclQuoted(UChar AChar, UStringView S);
int32_t CountChars(UChar AChar, UStringView S);
bool LeftText(UStringView APrefix, UStringView S);
bool LeftTextIC(UStringView APrefix, UStringView S);
void ReplaceChar(UString& S, UChar AFrom, UChar ATo);
UString SplitAtChar(UStringView AChars, UString& S, UChar& AFound);
UString SplitAtCharExclQuoted(UChar AChar, UString& S);
UString SplitAtChars(UChar AStart, UChar AEnd, UString& S);
int32_t WhitespacePos(UStringView S);
void StripQuotes(UString& S);
std::string AsciiUppercase(std::string_view S);
UString ValidateText(UStringView S);
int32_t ParaBreakPos(int32_t AStart, UStringView S, int32_t& ALen);
UString MakeIndent(int32_t N);
UString TitleCase(UStringView S);
void FixupSmartQuotes(UString& S);
// Paths use the native separator '/': FixupPath turns '\' into '/', VerifyPath appends a
// trailing '/' to a non-empty path that lacks one.
UString FixupPath(UStringView S);
UString VerifyPath(UStringView S);
UString UnixExtractFilename(UStringView S);
int32_t Choose(UStringView S, std::span<const UStringView> AList);
int32_t Choose(UStringView S, std::initializer_list<UStringView> AList);
int32_t ChoiceIC(UStringView S, std::span<const UStringView> AList);
int32_t ChoiceIC(UStringView S, std::initializer_list<UStringView> AList);
bool ExtractTaggedText(UString& AText, UStringView AOpen, UStringView AClose, UString& ATagName,
                       UString& AAttributes, UString& AContent, int32_t& APos, bool ADeleteContent);
bool ExtractTaggedText(UString& AText, UString& ABefore, UStringView AOpen, UStringView AClose,
                       UString& ATagName, UString& AAttributes, UString& AContent);
void FixupFixedWidthText(const TStringList& ASource, TStringList& ADest);
// Adds the files below APath whose names match AMask (shell wildcards * ? [..]) as APath + name,
// in name order; with ARecursive also those of every sub-folder (symbolic links to folders are
// not followed). True when AList holds at least one entry afterwards.
bool SearchFiles(UStringView AMask, UStringView APath, TStringList& AList, bool ARecursive);
// UTF-8 bytes of S, one per code unit (values 0-255).
UString QuarnUTF8Encode(UStringView S);
// The inverse: code units 0-255 read as UTF-8 bytes (invalid sequences become U+FFFD).
UString QuarnUTF8Decode(UStringView S);

// --- units -------------------------------------------------------------------------------------

double PtToUnit(double AValue, TQuarnSysOptDistUnit AUnit);
double UnitToPt(double AValue, TQuarnSysOptDistUnit AUnit);
// Formatted with the unit's number of decimals and the settings' decimal separator.
UString PtToUnitStr(double AValue, TQuarnSysOptDistUnit AUnit, bool AIncludeUnit);
UString PtToUnitStr(double AValue, TQuarnSysOptDistUnit AUnit, bool AIncludeUnit,
                    const FormatSettings& AFormat);
double PtToCm(double AValue);
double CmToPt(double AValue);
double EmuToPts(int64_t AEmu);
int64_t PtsToEmu(double APoints);
TQuarnPaperSize MatchPaperSize(double AWidth, double AHeight);

// --- colours -----------------------------------------------------------------------------------

uint32_t MakeRGB(uint8_t R, uint8_t G, uint8_t B);
void SplitRGB(uint32_t AColor, uint8_t& R, uint8_t& G, uint8_t& B);
uint32_t RevRGB(uint32_t AColor);
uint32_t DarkerColor(uint32_t AColor, double AFactor);
uint32_t LighterColor(uint32_t AColor, double AFactor);
void RGBToHSL(uint8_t R, uint8_t G, uint8_t B, int32_t& H, int32_t& S, int32_t& L);
void RGBToHSL(uint32_t AColor, int32_t& H, int32_t& S, int32_t& L);
// Hue, saturation and lightness as bytes (0-255; a hue of 256 would be a full turn).
uint32_t HSLToRGB(int32_t H, int32_t S, int32_t L);
// A packed value: hue in bits 16-23, saturation in bits 8-15, lightness in bits 0-7.
uint32_t HSLToRGB(uint32_t AHSL);
THLSRec RGBToHLS(TRGBRec ARGB);
TRGBRec HLSToRGB(THLSRec AHLS);
uint32_t RGBStrToColor(UStringView S);

// --- pictures and streams ----------------------------------------------------------------------

TQuarnPictureType PictureTypeFromExt(UStringView AExt);
bool TestMagic(TStream& AStream, std::string_view AMagic);
TXLSKnownFiletype FileTypeFromMagic(TStream& AStream);

}  // namespace quarn
