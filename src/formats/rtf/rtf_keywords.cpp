#include "formats/rtf/rtf_keywords.h"

#include <algorithm>
#include <array>

namespace quarn::rtf {

namespace {

constexpr TRtfKeyword P(std::string_view AName, TRtfIPROP AProp, int32_t ADefault = 0, bool AUse = false) {
  return {AName, ADefault, AUse, kwdProp, AProp};
}
constexpr TRtfKeyword D(std::string_view AName, TRtfIDEST ADest) { return {AName, 0, false, kwdDest, ADest}; }
constexpr TRtfKeyword C(std::string_view AName, int32_t AChar) { return {AName, 0, false, kwdChar, AChar}; }
constexpr TRtfKeyword S(std::string_view AName, TRtfIPFN ASpec) { return {AName, 0, false, kwdSpec, ASpec}; }

// In the order of the classic table ("ul", "strike", "sub" and "super" pass 1 when they carry no
// parameter, so that a parameter of 0 can switch them off); "\0x0a" and "\0x0d" can never match a scanned
// word, so a backslash before a line end is an unknown control symbol.
constexpr TRtfKeyword kTable[] = {
    P("rtf", ipropNil), P("rtlch", ipropAssocKind, 1, true), P("ltrch", ipropAssocKind, 0, true),
    P("ansicpg", ipropAnsiCodePage), P("plain", ipropPlain, 1), P("b", ipropBold, 1, true),
    P("ul", ipropUnderline, 1, true), P("ulnone", ipropUnderlineNone, 1), P("ulc", ipropUnderlineColor),
    P("strike", ipropStrikeTrough, 1, true), P("uldash", ipropULType, 6, true),
    P("uldashd", ipropULType, 10, true), P("uldashdd", ipropULType, 12, true),
    P("uldb", ipropULType, 2, true), P("ulhwave", ipropULType, 15, true), P("ulldash", ipropULType, 8, true),
    P("uld", ipropULType, 4, true), P("ulth", ipropULType, 3, true), P("ulthd", ipropULType, 5, true),
    P("ulthdash", ipropULType, 7, true), P("ulthdashd", ipropULType, 11, true),
    P("ulthdashdd", ipropULType, 13, true), P("ulthldash", ipropULType, 9, true),
    P("ululdbwave", ipropULType, 16, true), P("ulw", ipropULType, 1, true),
    P("ulwave", ipropULType, 14, true), P("i", ipropItalic, 1, true), P("fs", ipropFontSize, 24),
    P("cf", ipropFontColor), P("li", ipropLeftInd), P("ri", ipropRightInd), P("fi", ipropFirstInd),
    P("ilvl", ipropListLevel), P("chbrdr", ipropChBrdr), P("chcbpat", ipropChCbPat),
    P("sub", ipropSub, 1, true), P("super", ipropSuper, 1, true), P("nosupersub", ipropNoSuperSub, 1),
    P("brdrt", ipropBrdrt), P("brdrb", ipropBrdrb), P("brdrl", ipropBrdrl), P("brdrr", ipropBrdrr),
    P("brdrbtw", ipropBrdrbtw), P("brdrbar", ipropBrdrbar), P("box", ipropBox), P("brdrw", ipropBrdrw),
    P("brdrcf", ipropBrdrcf), P("brsp", ipropBrsp), P("brdrnil", ipropBrdrnil), P("brdrtbl", ipropBrdrtbl),
    P("brdrs", ipropBorderStyle, 2), P("brdrth", ipropBorderStyle, 3), P("brdrdb", ipropBorderStyle, 4),
    P("brdrdot", ipropBorderStyle, 5), P("brdrdash", ipropBorderStyle, 6), P("brdrhair", ipropBorderStyle, 2),
    P("brdrinset", ipropBorderStyle, 26), P("brdrdashsm", ipropBorderStyle, 21),
    P("brdrdashd", ipropBorderStyle, 7), P("brdrdashdd", ipropBorderStyle, 8),
    P("brdroutset", ipropBorderStyle, 25), P("brdrtriple", ipropBorderStyle, 9),
    P("brdrtnthsg", ipropBorderStyle, 11), P("brdrthtnsg", ipropBorderStyle, 10),
    P("brdrtnthtnsg", ipropBorderStyle, 12), P("brdrtnthmg", ipropBorderStyle, 14),
    P("brdrthtnmg", ipropBorderStyle, 13), P("brdrtnthtnmg", ipropBorderStyle, 15),
    P("brdrtnthlg", ipropBorderStyle, 17), P("brdrthtnlg", ipropBorderStyle, 16),
    P("brdrtnthtnlg", ipropBorderStyle, 18), P("brdrwavy", ipropBorderStyle, 19),
    P("brdrwavydb", ipropBorderStyle, 20), P("brdremboss", ipropBorderStyle, 23),
    P("brdrengrave", ipropBorderStyle, 24), D("pn", idestBullet), D("pntext", idestSkip),
    D("listtext", idestSkip), P("ls", ipropLS), P("cols", ipropCols, 1), P("sbknone", ipropSbk, 0, true),
    P("sbkcol", ipropSbk, 1, true), P("sbkeven", ipropSbk, 2, true), P("sbkodd", ipropSbk, 3, true),
    P("sbkpage", ipropSbk, 4, true), P("pgnx", ipropPgnX), P("pgny", ipropPgnY),
    P("pgndec", ipropPgnFormat, 0, true), P("pgnucrm", ipropPgnFormat, 1, true),
    P("pgnlcrm", ipropPgnFormat, 2, true), P("pgnucltr", ipropPgnFormat, 3, true),
    P("pgnlcltr", ipropPgnFormat, 4, true), P("qc", ipropJust, 1, true), P("ql", ipropJust, 0, true),
    P("qr", ipropJust, 2, true), P("qj", ipropJust, 3, true), P("sb", ipropSpaceBefore),
    P("sa", ipropSpaceAfter), P("sl", ipropLineSpacing), P("rtlpar", ipropRTL, 1, true),
    P("ltrpar", ipropRTL), P("cbpat", ipropParaColor), P("paperw", ipropXaPage, 12240),
    P("paperh", ipropYaPage, 15480), P("margl", ipropXaLeft, 1800), P("margr", ipropXaRight, 1800),
    P("margt", ipropYaTop, 1440), P("margb", ipropYaBottom, 1440), P("pgnstart", ipropPgnStart, 1, true),
    P("facingp", ipropFacingp, 1, true), P("landscape", ipropLandscape, 1, true),
    P("pard", ipropPard, 1, true), P("par", ipropPar, 1, true), C("\\0x0a", 10), C("\\0x0d", 10),
    P("tab", ipropTab), C("ldblquote", '"'), C("rdblquote", '"'), S("bin", ipfnBin), S("'", ipfnHex),
    P("u", ipropUnicode), P("uc", ipropUnicodeGroup), D("author", idestSkip), D("buptim", idestSkip),
    P("page", ipropPageBreak), P("line", ipropLineBreak), D("colortbl", idestColorTbl), P("red", ipropRed),
    P("green", ipropGreen), P("blue", ipropBlue), D("comment", idestSkip), D("creatim", idestSkip),
    D("doccomm", idestSkip), P("f", ipropFont, -1), D("fonttbl", idestFontTbl),
    P("fcharset", ipropCharSet, 0, true), D("footer", idestFooter), D("footerf", idestFooterFirst),
    D("footerl", idestFooterEven), D("footerr", idestFooter), D("footnote", idestFootnote),
    D("ftncn", idestSkip), D("ftnsep", idestSkip), D("ftnsepc", idestSkip), D("header", idestHeader),
    D("headerf", idestHeaderFirst), D("headerl", idestHeaderEven), D("headerr", idestHeader),
    D("info", idestSkip), D("keywords", idestSkip), D("operator", idestSkip), D("printim", idestSkip),
    D("private1", idestSkip), D("revtim", idestSkip), D("rxe", idestSkip), D("subject", idestSkip),
    D("tc", idestSkip), D("title", idestSkip), D("txe", idestSkip), D("xe", idestSkip),
    P("intbl", ipropIntbl), P("itap", ipropITap, 1), P("trowd", ipropTrowD), P("cell", ipropCell),
    P("nestcell", ipropNestCell), P("row", ipropRow), P("nestrow", ipropNestRow), P("lastrow", ipropLastRow),
    D("nesttableprops", idestNestTableProps), D("nonesttables", idestNoNestTables), P("cellx", ipropCellX),
    P("trbrdrh", ipropTblBorderIH), P("trbrdrv", ipropTblBorderIV), P("trbrdrl", ipropTblBorderL),
    P("trbrdrt", ipropTblBorderT), P("trbrdrr", ipropTblBorderR), P("trbrdrb", ipropTblBorderB),
    P("trpaddl", ipropTblCellMargL), P("trpaddt", ipropTblCellMargT), P("trpaddr", ipropTblCellMargR),
    P("trpaddb", ipropTblCellMargB), P("clbrdrl", ipropCellBorderL), P("clbrdrt", ipropCellBorderT),
    P("clbrdrr", ipropCellBorderR), P("clbrdrb", ipropCellBorderB), P("clcbpat", ipropCellColor),
    P("clshdrawnil", ipropCellNoShading), P("clvertalt", ipropCellVAlign, 0, true),
    P("clvertalc", ipropCellVAlign, 1, true), P("clvertalb", ipropCellVAlign, 2, true),
    P("trrh", ipropRowHeight), P("absh", ipropAbsH), P("absw", ipropAbsW), P("phmrg", ipropPhMrg),
    P("phpg", ipropPhPg), P("phcol", ipropPhCol), P("posx", ipropPosX), P("posnegx", ipropPosNegX),
    P("posy", ipropPosY), P("posnegy", ipropPosNegY), P("pvmrg", ipropPvMrg), P("pvpg", ipropPvPg),
    P("pvpara", ipropPvPara), P("tx", ipropTabPos), P("tqr", ipropTabR), P("tqc", ipropTabC),
    P("tqdec", ipropTabDec), P("tldot", ipropTabLDot), P("tlhyph", ipropTabLHyph), P("tlul", ipropTabLULine),
    P("tlth", ipropTabLThick), D("pict", idestPict), D("shppict", idestShpPict), D("nonshppict", idestSkip),
    P("emfblip", ipropPictureEMF, 4, true), P("pngblip", ipropPicturePNG, 2, true),
    P("jpegblip", ipropPictureJPG, 1, true), P("macpict", ipropPicturePIC, 6, true),
    P("pmmetafile", ipropPictureWMF, 5, true), P("wmetafile", ipropPictureWMF, 5, true),
    P("dibitmap", ipropPictureBMP, 0, true), P("wbitmap", ipropPictureRAW, 8, true),
    P("picw", ipropPictWidth), P("pich", ipropPictHeigth), P("picwgoal", ipropPictGoalWidth),
    P("pichgoal", ipropPictGoalHeight), P("picscalex", ipropPictScaleX, 1),
    P("picscaley", ipropPictScaleY, 1), P("piccropt", ipropPictCropT), P("piccropb", ipropPictCropB),
    P("piccropl", ipropPictCropL), P("piccropr", ipropPictCropR), P("bliptag", ipropBlipTag),
    P("bkmkcolf", ipropBkmkColFirst, -1), P("bkmkcoll", ipropBkmkColLast, -1), P("s", ipropParaStyle),
    P("cs", ipropCharRunStyle), P("ts", ipropTableStyle), P("ds", ipropSectStyle),
    P("datafield", ipropDataField), D("bkmkstart", idestBkmkStart), D("bkmkend", idestBkmkEnd),
    D("field", idestField), D("fldinst", idestFieldInstr), D("fldrslt", idestFieldResult),
    D("stylesheet", idestStylesheet), D("generator", idestGenerator), D("annotation", idestAnnotation),
    D("atnid", idestAnnInitials), D("atrfstart", idestAnnStart), D("atrfend", idestAnnEnd),
    D("atnref", idestAnnRef), D("atntime", idestAnnTime), D("atndate", idestAnnDate),
    D("atnauthor", idestAnnAuthor), S("*", ipfnSkipDest), C("{", '{'), C("}", '}'), C("\\", '\\'),
    // Beyond the classic table: hidden text and capitals, sections, list
    // tables and legacy paragraph numbering, and notes.
    P("v", ipropHidden, 1, true), P("caps", ipropAllCaps, 1, true), P("scaps", ipropSmallCaps, 1, true),
    P("sect", ipropSect), P("sectd", ipropSectd), P("pgwsxn", ipropSectPageW), P("pghsxn", ipropSectPageH),
    P("marglsxn", ipropSectMargL), P("margrsxn", ipropSectMargR), P("margtsxn", ipropSectMargT),
    P("margbsxn", ipropSectMargB), P("lndscpsxn", ipropSectLandscape, 1, true),
    P("titlepg", ipropTitlePg, 1, true), D("listtable", idestListTable),
    D("listoverridetable", idestListOverrideTable), P("list", ipropListDef),
    P("listlevel", ipropListLevelDef), P("leveltext", ipropLevelText), P("levelnumbers", ipropLevelNumbers),
    P("levelnfc", ipropLevelNfc), P("levelnfcn", ipropLevelNfc), P("levelstartat", ipropLevelStartAt, 1),
    P("leveljc", ipropLevelJc), P("leveljcn", ipropLevelJc), P("levelfollow", ipropLevelFollow),
    P("listid", ipropListId), P("listoverride", ipropListOverride), P("listname", ipropListName),
    P("pnlvl", ipropPnLvl), P("pnlvlblt", ipropPnLvlBlt), P("pnlvlbody", ipropPnLvlBody),
    P("pnlvlcont", ipropPnLvlCont), P("pndec", ipropPnFormat, 0, true), P("pnucrm", ipropPnFormat, 1, true),
    P("pnlcrm", ipropPnFormat, 2, true), P("pnucltr", ipropPnFormat, 3, true),
    P("pnlcltr", ipropPnFormat, 4, true), P("pnstart", ipropPnStart, 1), P("pnindent", ipropPnIndent),
    P("pnf", ipropPnFont), P("pntxta", ipropPnTxtA), P("pntxtb", ipropPnTxtB), P("ftnalt", ipropFtnAlt),
    P("chftn", ipropChFtn),
    // Room a table row leaves empty before its first cell and after its last.
    P("trwwidthb", ipropRowWidthBefore), P("trftswidthb", ipropRowWidthBeforeUnit),
    P("trwwidtha", ipropRowWidthAfter), P("trftswidtha", ipropRowWidthAfterUnit),
    // Where a row's first cell's text stands from the margin; the cells' edges count from there.
    P("trleft", ipropRowLeft),
    // Tracked changes.
    D("revtbl", idestRevTbl), P("revised", ipropRevised, 1, true), P("deleted", ipropDeleted, 1, true),
    P("revauth", ipropRevAuth), P("revauthdel", ipropRevAuthDel), P("revdttm", ipropRevDttm),
    P("revdttmdel", ipropRevDttmDel),
    // Named characters beyond 8 bits (the value is the code unit).
    P("bullet", ipropSymbolChar, 0x2022, true), P("emdash", ipropSymbolChar, 0x2014, true),
    P("endash", ipropSymbolChar, 0x2013, true), P("lquote", ipropSymbolChar, 0x2018, true),
    P("rquote", ipropSymbolChar, 0x2019, true), P("emspace", ipropSymbolChar, 0x2003, true),
    P("enspace", ipropSymbolChar, 0x2002, true), P("~", ipropSymbolChar, 0xA0, true),
    P("_", ipropSymbolChar, 0x2011, true), P("-", ipropSymbolChar, 0xAD, true),
    // Shapes: a picture shape's picture and a text box's text.
    D("shpinst", idestShpInst), D("sn", idestShpName), D("sv", idestShpValue), D("shptxt", idestShpText),
    D("shprslt", idestShpResult),
    // "No border", read as "\brdrnil" is.
    P("brdrnone", ipropBrdrnil),
    // A cell's own padding and the units it is given in.
    P("clpadl", ipropCellPadL), P("clpadt", ipropCellPadT), P("clpadr", ipropCellPadR),
    P("clpadb", ipropCellPadB), P("clpadfl", ipropCellPadUnitL), P("clpadft", ipropCellPadUnitT),
    P("clpadfr", ipropCellPadUnitR), P("clpadfb", ipropCellPadUnitB),
    // A paragraph that keeps its lines on one page, and one that starts a new page.
    P("keep", ipropKeepLines, 1, true), P("pagebb", ipropPageBreakBefore, 1, true),
    // Whether "\sl" is a multiple of single spacing (1) or a height in twips (0, the default).
    P("slmult", ipropLineSpacingMult),
    // No space between paragraphs of one style; a paragraph kept on the page of the next one; widow
    // and orphan control on or off.
    P("contextualspace", ipropContextualSpace, 1, true), P("keepn", ipropKeepNext, 1, true),
    P("widctlpar", ipropWidowControl, 1, true), P("nowidctlpar", ipropWidowControl, 0, true),
    // How far a header and a footer stand from the page's edge.
    P("headery", ipropHeaderY, 720), P("footery", ipropFooterY, 720),
    // The associated font properties: "\\af" names the right-to-left text's font after "\\rtlch"
    // and the East Asian text's after "\\dbch" ("\\hich" and "\\loch" name what "\\f" gives);
    // "\\afs", "\\ab" and "\\ai" are the complex script's size, bold and italic.
    P("dbch", ipropAssocKind, 3, true), P("hich", ipropAssocKind, 2, true),
    P("loch", ipropAssocKind, 2, true), P("af", ipropAssocFont, -1), P("afs", ipropAssocSize, 24),
    P("ab", ipropAssocBold, 1, true), P("ai", ipropAssocItalic, 1, true),
    // The font of text that names none.
    P("deff", ipropDefFont),
    // The style a stylesheet entry states its differences from.
    P("sbasedon", ipropStyleBasedOn, -1),
    // The style a paragraph typed after one of this style takes.
    P("snext", ipropStyleNext, -1),
    // The first cell of cells merged down a column, and a cell that continues the one above.
    P("clvmgf", ipropCellVMerge, 1, true), P("clvmrg", ipropCellVMerge, 2, true),
    // Where a row stands between the margins: left, centred or right.
    P("trql", ipropRowAlign, 0, true), P("trqc", ipropRowAlign, 1, true), P("trqr", ipropRowAlign, 2, true),
    // The order of a row's cells: right to left ("\\taprtl", the table's direction, or "\\rtlrow") or
    // left to right.
    P("taprtl", ipropRowRTL, 1, true), P("rtlrow", ipropRowRTL, 1, true), P("ltrrow", ipropRowRTL, 0, true),
    // Automatic space before and after a paragraph, the spacing of paragraphs of web pages.
    P("sbauto", ipropSpaceBeforeAuto, 1, true), P("saauto", ipropSpaceAfterAuto, 1, true),
    // A run's highlight, a colour of the colour table.
    P("highlight", ipropHighlight),
    // A shape's place: its edges in twips from what "\\shpbx..." and "\\shpby..." name (0 the
    // margin, 1 the page, 2 the column or paragraph, 3 the shape's own properties say), its wrap
    // and the wrap's sides, whether it lies behind the text, and its place in the stacking order.
    P("shpleft", ipropShpLeft), P("shptop", ipropShpTop), P("shpright", ipropShpRight),
    P("shpbottom", ipropShpBottom), P("shpbxmargin", ipropShpBx, 0, true),
    P("shpbxpage", ipropShpBx, 1, true), P("shpbxcolumn", ipropShpBx, 2, true),
    P("shpbxignore", ipropShpBx, 3, true), P("shpbymargin", ipropShpBy, 0, true),
    P("shpbypage", ipropShpBy, 1, true), P("shpbypara", ipropShpBy, 2, true),
    P("shpbyignore", ipropShpBy, 3, true), P("shpwr", ipropShpWr), P("shpwrk", ipropShpWrk),
    P("shpfblwtxt", ipropShpBehind), P("shpz", ipropShpZ),
    // The width of the default tab stops, in twips.
    P("deftab", ipropDefTab, 720),
    // Room added after each character (negative: condensed), in twips and in quarter points.
    P("expndtw", ipropCharSpacingTwips), P("expnd", ipropCharSpacingQuarters),
    // This program's mark that its cell padding is named as other producers name it.
    D("pelmiraclpad", idestPadOrderMark),
    // The indents at a paragraph's start and end, which the model's left and right indents are
    // (it mirrors them for a right-to-left paragraph); producers write them after "\\li" and
    // "\\ri", which they match on a left-to-right paragraph.
    P("lin", ipropLeftInd), P("rin", ipropRightInd),
    // A bar tab stop (a vertical line drawn at the position, which no text is set to) and the
    // middle-dot leader of the next tab stop.
    P("tb", ipropTabBar), P("tlmdot", ipropTabLMidDot),
    // A table floating where its rows place it: from the column, the margin or the page across
    // ("\\tphcol", "\\tphmrg", "\\tphpg") and from the paragraph, the margin or the page down; at a
    // distance in twips or aligned (left, centre, right, inside, outside; inline, top, centre,
    // bottom, inside, outside); and the room it keeps from the text about it on each side.
    P("tphcol", ipropTblPosAnchorH, 0, true), P("tphmrg", ipropTblPosAnchorH, 1, true),
    P("tphpg", ipropTblPosAnchorH, 2, true), P("tpvpara", ipropTblPosAnchorV, 0, true),
    P("tpvmrg", ipropTblPosAnchorV, 1, true), P("tpvpg", ipropTblPosAnchorV, 2, true),
    P("tposx", ipropTblPosX), P("tposnegx", ipropTblPosX), P("tposxl", ipropTblPosXAlign, 0, true),
    P("tposxc", ipropTblPosXAlign, 1, true), P("tposxr", ipropTblPosXAlign, 2, true),
    P("tposxi", ipropTblPosXAlign, 3, true), P("tposxo", ipropTblPosXAlign, 4, true),
    P("tposy", ipropTblPosY), P("tposnegy", ipropTblPosY), P("tposyil", ipropTblPosYAlign, 0, true),
    P("tposyt", ipropTblPosYAlign, 1, true), P("tposyc", ipropTblPosYAlign, 2, true),
    P("tposyb", ipropTblPosYAlign, 3, true), P("tposyin", ipropTblPosYAlign, 4, true),
    P("tposyout", ipropTblPosYAlign, 5, true), P("tdfrmtxtleft", ipropTblFromTextL),
    P("tdfrmtxttop", ipropTblFromTextT), P("tdfrmtxtright", ipropTblFromTextR),
    P("tdfrmtxtbottom", ipropTblFromTextB)};

constexpr size_t kCount = std::size(kTable);
static_assert(kCount == 259 + 159, "the keyword table holds the 259 classic records and 159 more");

// Table indexes sorted by name, built once.
const std::array<uint16_t, kCount>& SortedIndex() {
  static const std::array<uint16_t, kCount> index = [] {
    std::array<uint16_t, kCount> a{};
    for (size_t i = 0; i < kCount; ++i) a[i] = static_cast<uint16_t>(i);
    std::stable_sort(a.begin(), a.end(),
                     [](uint16_t x, uint16_t y) { return kTable[x].Name < kTable[y].Name; });
    return a;
  }();
  return index;
}

}  // namespace

const TRtfKeyword* FindKeyword(std::string_view ALowerWord) {
  const auto& idx = SortedIndex();
  auto it = std::lower_bound(idx.begin(), idx.end(), ALowerWord,
                             [](uint16_t i, std::string_view w) { return kTable[i].Name < w; });
  if (it == idx.end() || kTable[*it].Name != ALowerWord) return nullptr;
  return &kTable[*it];
}

int32_t CodePageOfCharset(int32_t ACharset) {
  switch (ACharset) {
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 254:
      return 437;
    case 255:
      return 850;
    default:
      return 0;
  }
}

}  // namespace quarn::rtf
