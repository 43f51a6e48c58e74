/*
 * Translates numeric codes of the Word 97-2003 format into names, operand sizes, colours and the
 * document model's styles. The functions work from constant tables and bit arithmetic and share no
 * changing state, so they can be called in any order. The modifier table serves both the full
 * listing and the lookup by code, while operand sizes come from the code's own bits and the
 * operand bytes, so a modifier without a name can still be measured. Unknown input gives a
 * fallback result, such as an empty name, a single line or false, rather than an exception.
 */
#include "formats/doc/doc_types.h"

#include <array>

#include "base/bytes.h"

namespace quarn {

namespace {

// The Word 97 codes of the modifiers, in the format's order: paragraph, character, picture,
// section and table modifiers. The few undocumented codes Word writes have no names here.
constexpr TQuarnSprmName kSprms[] = {
    {0x4600, "sprmPIstd"},
    {0xC601, "sprmPIstdPermute"},
    {0x2602, "sprmPIncLvl"},
    {0x2403, "sprmPJc"},
    {0x2404, "sprmPFSideBySide"},
    {0x2405, "sprmPFKeep"},
    {0x2406, "sprmPFKeepFollow"},
    {0x2407, "sprmPFPageBreakBefore"},
    {0x2408, "sprmPBrcl"},
    {0x2409, "sprmPBrcp"},
    {0x260A, "sprmPIlvl"},
    {0x460B, "sprmPIlfo"},
    {0x240C, "sprmPFNoLineNumb"},
    {0xC60D, "sprmPChgTabsPapx"},
    {0x840E, "sprmPDxaRight"},
    {0x840F, "sprmPDxaLeft"},
    {0x4610, "sprmPNest"},
    {0x8411, "sprmPDxaLeft1"},
    {0x6412, "sprmPDyaLine"},
    {0xA413, "sprmPDyaBefore"},
    {0xA414, "sprmPDyaAfter"},
    {0xC615, "sprmPChgTabs"},
    {0x2416, "sprmPFInTable"},
    {0x2417, "sprmPFTtp"},
    {0x8418, "sprmPDxaAbs"},
    {0x8419, "sprmPDyaAbs"},
    {0x841A, "sprmPDxaWidth"},
    {0x261B, "sprmPPc"},
    {0x461C, "sprmPBrcTop10"},
    {0x461D, "sprmPBrcLeft10"},
    {0x461E, "sprmPBrcBottom10"},
    {0x461F, "sprmPBrcRight10"},
    {0x4620, "sprmPBrcBetween10"},
    {0x4621, "sprmPBrcBar10"},
    {0x4622, "sprmPDxaFromText10"},
    {0x2423, "sprmPWr"},
    {0x6424, "sprmPBrcTop"},
    {0x6425, "sprmPBrcLeft"},
    {0x6426, "sprmPBrcBottom"},
    {0x6427, "sprmPBrcRight"},
    {0x6428, "sprmPBrcBetween"},
    {0x6629, "sprmPBrcBar"},
    {0x242A, "sprmPFNoAutoHyph"},
    {0x442B, "sprmPWHeightAbs"},
    {0x442C, "sprmPDcs"},
    {0x442D, "sprmPShd"},
    {0x842E, "sprmPDyaFromText"},
    {0x842F, "sprmPDxaFromText"},
    {0x2430, "sprmPFLocked"},
    {0x2431, "sprmPFWidowControl"},
    {0xC632, "sprmPRuler"},
    {0x2433, "sprmPFKinsoku"},
    {0x2434, "sprmPFWordWrap"},
    {0x2435, "sprmPFOverflowPunct"},
    {0x2436, "sprmPFTopLinePunct"},
    {0x2437, "sprmPFAutoSpaceDE"},
    {0x2438, "sprmPFAutoSpaceDN"},
    {0x4439, "sprmPWAlignFont"},
    {0x443A, "sprmPFrameTextFlow"},
    {0x243B, "sprmPISnapBaseLine"},
    {0xC63E, "sprmPAnld"},
    {0xC63F, "sprmPPropRMark"},
    {0x2640, "sprmPOutLvl"},
    {0x2441, "sprmPFBiDi"},
    {0x2443, "sprmPFNumRMIns"},
    {0x2444, "sprmPCrLf"},
    {0xC645, "sprmPNumRM"},
    {0x6646, "sprmPHugePapx"},
    {0x2447, "sprmPFUsePgsuSettings"},
    {0x2448, "sprmPFAdjustRight"},
    {0x0800, "sprmCFRMarkDel"},
    {0x0801, "sprmCFRMark"},
    {0x0802, "sprmCFFldVanish"},
    {0x6A03, "sprmCPicLocation"},
    {0x4804, "sprmCIbstRMark"},
    {0x6805, "sprmCDttmRMark"},
    {0x0806, "sprmCFData"},
    {0x4807, "sprmCIdslRMark"},
    {0xEA08, "sprmCChs"},
    {0x6A09, "sprmCSymbol"},
    {0x080A, "sprmCFOle2"},
    {0x480B, "sprmCIdCharType"},
    {0x2A0C, "sprmCHighlight"},
    {0x680E, "sprmCObjLocation"},
    {0x2A10, "sprmCFFtcAsciSymb"},
    {0x4A30, "sprmCIstd"},
    {0xCA31, "sprmCIstdPermute"},
    {0x2A32, "sprmCDefault"},
    {0x2A33, "sprmCPlain"},
    {0x2A34, "sprmCKcd"},
    {0x0835, "sprmCFBold"},
    {0x0836, "sprmCFItalic"},
    {0x0837, "sprmCFStrike"},
    {0x0838, "sprmCFOutline"},
    {0x0839, "sprmCFShadow"},
    {0x083A, "sprmCFSmallCaps"},
    {0x083B, "sprmCFCaps"},
    {0x083C, "sprmCFVanish"},
    {0x4A3D, "sprmCFtcDefault"},
    {0x2A3E, "sprmCKul"},
    {0xEA3F, "sprmCSizePos"},
    {0x8840, "sprmCDxaSpace"},
    {0x4A41, "sprmCLid"},
    {0x2A42, "sprmCIco"},
    {0x4A43, "sprmCHps"},
    {0x2A44, "sprmCHpsInc"},
    {0x4845, "sprmCHpsPos"},
    {0x2A46, "sprmCHpsPosAdj"},
    {0xCA47, "sprmCMajority"},
    {0x2A48, "sprmCIss"},
    {0xCA49, "sprmCHpsNew50"},
    {0xCA4A, "sprmCHpsInc1"},
    {0x484B, "sprmCHpsKern"},
    {0xCA4C, "sprmCMajority50"},
    {0x4A4D, "sprmCHpsMul"},
    {0x484E, "sprmCYsri"},
    {0x4A4F, "sprmCRgFtc0"},
    {0x4A50, "sprmCRgFtc1"},
    {0x4A51, "sprmCRgFtc2"},
    {0x4852, "sprmCCharScale"},
    {0x2A53, "sprmCFDStrike"},
    {0x0854, "sprmCFImprint"},
    {0x0855, "sprmCFSpec"},
    {0x0856, "sprmCFObj"},
    {0xCA57, "sprmCPropRMark"},
    {0x0858, "sprmCFEmboss"},
    {0x2859, "sprmCSfxText"},
    {0x085A, "sprmCFBiDi"},
    {0x085B, "sprmCFDiacColor"},
    {0x085C, "sprmCFBoldBi"},
    {0x085D, "sprmCFItalicBi"},
    {0x4A5E, "sprmCFtcBi"},
    {0x485F, "sprmCLidBi"},
    {0x4A60, "sprmCIcoBi"},
    {0x4A61, "sprmCHpsBi"},
    {0xCA62, "sprmCDispFldRMark"},
    {0x4863, "sprmCIbstRMarkDel"},
    {0x6864, "sprmCDttmRMarkDel"},
    {0x6865, "sprmCBrc"},
    {0x4866, "sprmCShd"},
    {0x4867, "sprmCIdslRMarkDel"},
    {0x0868, "sprmCFUsePgsuSettings"},
    {0x486B, "sprmCCpg"},
    {0x486D, "sprmCRgLid0"},
    {0x486E, "sprmCRgLid1"},
    {0x286F, "sprmCIdctHint"},
    {0x2E00, "sprmPicBrcl"},
    {0xCE01, "sprmPicScale"},
    {0x6C02, "sprmPicBrcTop"},
    {0x6C03, "sprmPicBrcLeft"},
    {0x6C04, "sprmPicBrcBottom"},
    {0x6C05, "sprmPicBrcRight"},
    {0x3000, "sprmScnsPgn"},
    {0x3001, "sprmSiHeadingPgn"},
    {0xD202, "sprmSOlstAnm"},
    {0xF203, "sprmSDxaColWidth"},
    {0xF204, "sprmSDxaColSpacing"},
    {0x3005, "sprmSFEvenlySpaced"},
    {0x3006, "sprmSFProtected"},
    {0x5007, "sprmSDmBinFirst"},
    {0x5008, "sprmSDmBinOther"},
    {0x3009, "sprmSBkc"},
    {0x300A, "sprmSFTitlePage"},
    {0x500B, "sprmSCcolumns"},
    {0x900C, "sprmSDxaColumns"},
    {0x300D, "sprmSFAutoPgn"},
    {0x300E, "sprmSNfcPgn"},
    {0xB00F, "sprmSDyaPgn"},
    {0xB010, "sprmSDxaPgn"},
    {0x3011, "sprmSFPgnRestart"},
    {0x3012, "sprmSFEndnote"},
    {0x3013, "sprmSLnc"},
    {0x3014, "sprmSGprfIhdt"},
    {0x5015, "sprmSNLnnMod"},
    {0x9016, "sprmSDxaLnn"},
    {0xB017, "sprmSDyaHdrTop"},
    {0xB018, "sprmSDyaHdrBottom"},
    {0x3019, "sprmSLBetween"},
    {0x301A, "sprmSVjc"},
    {0x501B, "sprmSLnnMin"},
    {0x501C, "sprmSPgnStart"},
    {0x301D, "sprmSBOrientation"},
    {0x301E, "sprmSBCustomize"},
    {0xB01F, "sprmSXaPage"},
    {0xB020, "sprmSYaPage"},
    {0xB021, "sprmSDxaLeft"},
    {0xB022, "sprmSDxaRight"},
    {0x9023, "sprmSDyaTop"},
    {0x9024, "sprmSDyaBottom"},
    {0xB025, "sprmSDzaGutter"},
    {0x5026, "sprmSDmPaperReq"},
    {0xD227, "sprmSPropRMark"},
    {0x3228, "sprmSFBiDi"},
    {0x3229, "sprmSFFacingCol"},
    {0x322A, "sprmSFRTLGutter"},
    {0x702B, "sprmSBrcTop"},
    {0x702C, "sprmSBrcLeft"},
    {0x702D, "sprmSBrcBottom"},
    {0x702E, "sprmSBrcRight"},
    {0x522F, "sprmSPgbProp"},
    {0x7030, "sprmSDxtCharSpace"},
    {0x9031, "sprmSDyaLinePitch"},
    {0x5032, "sprmSClm"},
    {0x5033, "sprmSTextFlow"},
    {0x5400, "sprmTJc"},
    {0x9601, "sprmTDxaLeft"},
    {0x9602, "sprmTDxaGapHalf"},
    {0x3403, "sprmTFCantSplit"},
    {0x3404, "sprmTTableHeader"},
    {0xD605, "sprmTTableBorders"},
    {0xD606, "sprmTDefTable10"},
    {0x9407, "sprmTDyaRowHeight"},
    {0xD608, "sprmTDefTable"},
    {0xD609, "sprmTDefTableShd"},
    {0x740A, "sprmTTlp"},
    {0x560B, "sprmTFBiDi"},
    {0x740C, "sprmTHTMLProps"},
    {0xD620, "sprmTSetBrc"},
    {0x7621, "sprmTInsert"},
    {0x5622, "sprmTDelete"},
    {0x7623, "sprmTDxaCol"},
    {0x5624, "sprmTMerge"},
    {0x5625, "sprmTSplit"},
    {0xD626, "sprmTSetBrc10"},
    {0x7627, "sprmTSetShd"},
    {0x7628, "sprmTSetShdOdd"},
    {0x7629, "sprmTTextFlow"},
    {0xD62A, "sprmTDiagLine"},
    {0xD62B, "sprmTVertMerge"},
    {0xD62C, "sprmTVertAlign"},
};

}  // namespace

// The span points at the constant table itself, so nothing is copied and it stays valid for the
// whole run of the program.
std::span<const TQuarnSprmName> QuarnSprmList() { return kSprms; }

// Scans from the front because the table is not sorted by code: it begins 0x4600, 0xC601, 0x2602,
// so a binary search would miss entries. The names are string literals, so the returned view does
// not dangle.
std::string_view QuarnSprmName(uint16_t ACode) {
  for (const TQuarnSprmName& s : kSprms)
    if (s.Code == ACode) return s.Name;
  // A default view has a null data pointer, so test it with empty() before handing its data to
  // code that expects a C string.
  return {};
}

// The result covers the operand alone, without the 2-byte code before it. AAvailable is compared
// with the size and count fields that have to be read, not with the size returned, which can
// therefore be larger than AAvailable; a caller that steps over or reads the operand has to make
// that comparison.
int32_t QuarnSprmOperandSize(uint16_t ACode, const uint8_t* AOperand, size_t AAvailable) {
  // The top three bits of the code give the operand's size class. For example 0x2403 gives 1 and
  // so one byte, 0x4600 gives 2 and so two bytes, 0x6412 gives 3 and so four bytes, and 0xEA08
  // gives 7 and so three bytes. These classes are settled without touching AOperand.
  switch (ACode >> 13) {
    case 0:
    case 1:
      return 1;
    case 2:
    case 4:
    case 5:
      return 2;
    case 3:
      return 4;
    case 7:
      return 3;
    // A 16-bit code shifted right by 13 is 0 to 7, so only class 6 gets here, such as 0xC601.
    default:
      break;
  }
  // Variable operands: a size byte, but for the table definition a 16-bit size that counts
  // itself once, and for tab changes a size byte of 255 that means "count the tabs".
  if (AAvailable < 1) return -1;
  if (ACode == 0xD608) {
    if (AAvailable < 2) return -1;
    uint16_t cb = GetLE16(AOperand);
    // A stored size of 16 means 2 + 16 - 1 = 17 bytes in all, and a size of 1 means the size field
    // alone. Zero would give a total smaller than the field itself, so it is reported as -1.
    return cb == 0 ? -1 : 2 + cb - 1;
  }
  uint8_t cb = AOperand[0];
  // Other codes with a size byte of 255 take the plain rule at the end and come to 256 bytes; tab
  // changes with a smaller size byte use that rule as well.
  if (ACode == 0xC615 && cb == 255) {
    // Deleted tabs: a count, their positions and close-by distances; added tabs: a count, their
    // positions and descriptors.
    size_t pos = 1;
    // Each count is checked for before it is read, as its place depends on the part before it.
    if (AAvailable < pos + 1) return -1;
    size_t del = AOperand[pos];
    // Each deleted tab takes 4 bytes, a 2-byte position and a 2-byte distance. With 2 deleted tabs
    // pos goes from 1 to 10, where the count of added tabs stands.
    pos += 1 + del * 4;
    if (AAvailable < pos + 1) return -1;
    size_t add = AOperand[pos];
    // Each added tab takes 3 bytes, a 2-byte position and a 1-byte descriptor. Going on from 10
    // with 1 added tab, pos ends at 14, which is the whole operand including the size byte.
    pos += 1 + add * 3;
    return static_cast<int32_t>(pos);
  }
  // The sum is done in int, so a size byte of 255 gives 256 and does not wrap to 0.
  return 1 + cb;
}

uint32_t QuarnDocColorRef(uint32_t ACv) {
  // Has to be tested first: the reordering below drops the top byte and would turn the automatic
  // value into 0, which is black. The match is exact, so another value with the top byte set loses
  // that byte: 0x00332211 and 0xFF332211 both become 0x112233.
  if (ACv == 0xFF000000) return ACv;
  // Red in the low byte, then green and blue.
  return ((ACv & 0xFF) << 16) | (ACv & 0xFF00) | ((ACv >> 16) & 0xFF);
}

TST_Border QuarnDocBorderStyle(uint8_t ABrcType) {
  // 4 is unused and 5 is the hairline: both single.
  static constexpr TST_Border kFirst[] = {stbNone, stbSingle, stbThick, stbDouble, stbSingle, stbSingle};
  // Without this test 255 would run past the last line style and come out as a single line.
  if (ABrcType == 255) return stbNil;
  // Types 0 to 5 do not follow the enumeration's order and are looked up. This also keeps the
  // subtraction below from going negative: type 6 gives stbDotted itself and type 9 the third
  // style after it.
  if (ABrcType < std::size(kFirst)) return kFirst[ABrcType];
  // From 6 (dotted) to 27 (inset) the types follow the style enumeration's own order.
  const int style = stbDotted + (ABrcType - static_cast<int>(std::size(kFirst)));
  // The bound is checked on the int before the cast, so no value past stbInset becomes a style
  // here. The mapping relies on the order of TST_Border from stbDotted to stbInset; a style
  // inserted between them would shift the types after it.
  if (style <= stbInset) return static_cast<TST_Border>(style);
  return stbSingle;
}

// AUnderline is written only when the code is found, so on false the caller's earlier value
// stands. Code 0 is not in the map and also returns false.
bool QuarnDocUnderline(uint8_t AKul, TQuarnChpUnderline& AUnderline) {
  struct Entry {
    uint8_t Kul;
    TQuarnChpUnderline Underline;
  };
  // The codes have gaps, for example at 5, 8 and from 12 to 19, so they are stored as pairs and
  // searched rather than used as an index.
  static constexpr Entry kMap[] = {{1, oqcuSingle},           {2, oqcuWords},         {3, oqcuDouble},
                                   {4, oqcuDotted},           {6, oqcuThick},         {7, oqcuDash},
                                   {9, oqcuDotDash},          {10, oqcuDotDotDash},   {11, oqcuWave},
                                   {20, oqcuDottedHeavy},     {23, oqcuDashedHeavy},  {25, oqcuDashDotHeavy},
                                   {26, oqcuDashDotDotHeavy}, {27, oqcuWavyHeavy},    {39, oqcuDashLong},
                                   {43, oqcuWavyDouble},      {55, oqcuDashLongHeavy}};
  for (const Entry& e : kMap)
    if (e.Kul == AKul) {
      AUnderline = e.Underline;
      return true;
    }
  return false;
}

}  // namespace quarn
