#include "formats/rtf/rtf_write.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/date_time.h"
#include "base/number_utils.h"
#include "base/output_file.h"
#include "base/string_list.h"
#include "base/text_utils.h"
#include "editor/log_editor.h"
#include "os/image/codecs.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/headings.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

constexpr uint32_t kAutoColor = 0xFF000000u;

int64_t Twips(double APoints) { return std::llround(APoints * 20); }

// Whether the paragraph stands in a cell of a table with a style: the style's formatting (the
// header row's bold, a banded column's colour, the cells' spacing) reaches its text there, and
// the file has no table styles to carry it, so the paragraph and its runs state it themselves.
bool InStyledTable(const TQuarnLogPara* APara) {
  const TQuarnTableCell* cell = APara ? APara->Cell() : nullptr;
  const TQuarnTable* table = cell ? cell->Table() : nullptr;
  return table && table->TAPX() && table->TAPX()->GetStyle();
}

bool InStyledTable(const TQuarnCharRun* ARun) {
  return ARun && ARun->Parent() && InStyledTable(ARun->Parent()->OwnerPara());
}

// The farthest a table's indent is written either way, points: 22 inches, the widest page.
constexpr double kMaxIndent = 1584;
// The farthest a header or footer is written from its page's edge, points: the height of that page.
constexpr double kMaxPageDistance = 1584;

// Font data that also answers the size before a sub- or superscript reduction, which is the
// size the file states.
class TRtfFontData : public TQuarnFontDataDoc {
 public:
  double StatedSize() const { return FBaseSize; }
};

const char* kUnderlineKeywords[] = {nullptr,     "ul",      "ulw",       "uldb",     "ulth",
                                    "uld",       "ulthd",   "uldash",    "ulthdash", "ulldash",
                                    "ulthldash", "uldashd", "ulthdashd", "uldashdd", "ulthdashdd",
                                    "ulwave",    "ulhwave", "ululdbwave"};

const char* BorderStyleKeyword(TST_Border AStyle) {
  switch (static_cast<int>(AStyle)) {
    case 0:
    case 1:
      return nullptr;
    case 3:
      return "brdrth";
    case 4:
      return "brdrdb";
    case 5:
      return "brdrdot";
    case 6:
      return "brdrdash";
    case 7:
      return "brdrdashd";
    case 8:
      return "brdrdashdd";
    case 9:
      return "brdrtriple";
    case 10:
      return "brdrthtnsg";
    case 11:
      return "brdrtnthsg";
    case 12:
      return "brdrtnthtnsg";
    case 13:
      return "brdrthtnmg";
    case 14:
      return "brdrtnthmg";
    case 15:
      return "brdrtnthtnmg";
    case 16:
      return "brdrthtnlg";
    case 17:
      return "brdrtnthlg";
    case 18:
      return "brdrtnthtnlg";
    case 19:
      return "brdrwavy";
    case 20:
      return "brdrwavydb";
    case 21:
      return "brdrdashsm";
    case 25:
      return "brdroutset";
    case 26:
      return "brdrinset";
    default:
      return "brdrs";
  }
}

// The toggles the levels under a run turn on (the document's defaults, the paragraph's style, the
// run's character style): a reader gives them back to a run that does not turn them off itself.
struct TRtfToggles {
  bool Bold = false, Italic = false, Strike = false, Underline = false, Caps = false, SmallCaps = false,
       Hidden = false, CsBold = false, CsItalic = false, RTL = false;
  void Add(const TQuarnFontDataDoc& AData) {
    CsBold |= AData.CsBold();
    CsItalic |= AData.CsItalic();
    RTL |= AData.RunRTL();
    Bold |= AData.Bold();
    Italic |= AData.Italic();
    Strike |= AData.StrikeOut();
    Underline |= AData.Underline() != oqcuNone;
    Caps |= AData.AllCaps();
    SmallCaps |= AData.SmallCaps();
    Hidden |= AData.Hidden();
  }
};

class TRtfWriter {
 public:
  explicit TRtfWriter(TQuarnLogDocEditor* ADoc) : FDoc(ADoc), FEditor(ADoc) {}
  // Writes the document with ABody as its body; the parts go to the stream as they are, so
  // the body is never copied.
  void Write(TQuarnLogParas* ABody, TStream& AStream);

 private:
  // --- output ---
  void Kw(const char* AWord) {
    FOut += '\\';
    FOut += AWord;
  }
  void KwN(const char* AWord, int64_t AValue) {
    Kw(AWord);
    FOut += std::to_string(AValue);
  }
  void Raw(std::string_view AText) { FOut += AText; }
  void Text(UStringView AText);

  // --- tables of fonts and colours, filled as they are used ---
  int32_t FontIndex(const UString& AName);
  // 0 for black and automatic, else the list index + 1.
  int32_t ColorIndex(uint32_t AColor);
  // The same for shading, where black has an entry of its own: colour 0 is automatic, which
  // readers take for no shading at all.
  int32_t FillIndex(uint32_t AColor);
  int32_t TableIndex(uint32_t ARgb);
  // A written style's number in the stylesheet, -1 for a style the stylesheet leaves out.
  int32_t StyleNumber(const TQuarnStyle* AStyle) const;

  // --- content ---
  void DoParas(TQuarnLogParas* AParas, int32_t ALevel);
  void DoPara(TQuarnLogPara* APara, int32_t ALevel);
  void DoPAPX(TQuarnLogPara* APara);
  void DoTabStops(const TQuarnTabStops* ATabs);
  // A paragraph style's own paragraph formatting in the stylesheet; against its based-on style
  // ABase, what it states is written even where it is the default.
  void DoStylePAPX(const TQuarnPAPX* APAPX, const TQuarnStyle* ABase);
  void DoFrame(const TQuarnParaFrame* AFrame);
  void DoBorder(const char* AKeyword, const TQuarnDocPropBorder* ABorder);
  int32_t DoCharRun(TQuarnLogPara* APara, int32_t AIndex);
  void DoCHPX(const TQuarnPAPX* APAPX, const TQuarnCharRun* ARun);
  void DoCHPXOf(const TQuarnCHPX* ACHPX);
  // AStated is the level whose own "off" is written out; ABelow the toggles the levels under it
  // turn on. ARunCHPX is the run's own list, for its character style and its own spacing. AFrom,
  // where given, is what the level states its differences from (a style's based-on style): only
  // what differs from it or what AStated states is written.
  void DoFontData(const TRtfFontData& AData, const TQuarnCHPX* ARunCHPX, const TRtfToggles& ABelow = {},
                  const TQuarnCHPX* AStated = nullptr, const TRtfFontData* AFrom = nullptr);
  // A style's character formatting in the stylesheet: against its based-on style ABase where the
  // stylesheet names one, else in full.
  void DoStyleCHPX(const TQuarnStyle* AStyle, const TQuarnCHPX* AOwn, const TQuarnStyle* ABase);
  int32_t DoSimpleField(TQuarnLogPara* APara, int32_t AIndex);
  void DoFootnote(TQuarnCharRunFootnote* ARun);
  void DoTable(TQuarnTable* ATable, int32_t ALevel);
  void DoRowDefinition(TQuarnTable* ATable, TQuarnTableRow* ARow);
  void DoCellBorder(const char* AKeyword, const TQuarnDocPropBorder* ABorder);
  void DoGraphic(TQuarnGraphicObj* AGraphic, bool AHasFrame, bool AAnchored);
  void DoPicture(const TQuarnPicture* APicture, const TMemoryStream& AData, TQuarnPictureType AType,
                 double AWidth, double AHeight, int32_t APixWidth, int32_t APixHeight,
                 const TQuarnGraphicPicture* ACrop);
  void DoShapeProp(const char* AName, const std::string& AValue);
  void DoNumberings();
  void DoStylesheet();
  void DoHeadersFooters();
  void DoSubDoc(TQuarnLogDocEditor* ADoc, const char* AOpen);
  void DoSection(const TQuarnSEP* ASEP);
  // Whether the document has a header or footer of a kind (First, Even), and whether a section's
  // first page and the even pages show theirs.
  bool HasHdrFtr(TQuarnLogDocEditor* (TQuarnHeadersFooters::*AKind)() const) const;
  bool TitlePageShown(const TQuarnSEP* ASEP) const;
  bool EvenPagesShown() const;
  // The widths of a row's cells: points as stated, percentages of the table's width and automatic
  // cells sharing what is left, so every cell has a right edge of its own.
  std::vector<double> CellWidths(TQuarnTable* ATable, TQuarnTableRow* ARow) const;
  void DoRevision(const TQuarnCharRun* ARun);
  UString ListLabel(const TQuarnNumbering* ALevel);
  int32_t AuthorIndex(const UString& AName);
  void DoLinked(TQuarnLogPara* APara, TQuarnCharRunLinked* ALinked);
  void DoComment(TQuarnComment* AComment, int32_t AId);

  TQuarnLogDocument* FDoc;
  TQuarnLogDocEditor* FEditor;
  std::string FOut;
  std::vector<UString> FFonts;
  std::unordered_map<UString, int32_t> FFontIndex;
  std::vector<uint32_t> FColors;
  std::unordered_map<uint32_t, int32_t> FColorIndex;
  std::vector<TQuarnStyle*> FStyles;
  // Each style's place in FStyles, its number in the stylesheet: runs and paragraphs look it up.
  std::unordered_map<const TQuarnStyle*, int32_t> FStyleIndex;
  bool FHasNumbering = false;
  // The body whose sections are written, and the width its tables may take.
  TQuarnLogParas* FSectionBody = nullptr;
  double FAvail = 0;
  // Revision authors after the "Unknown" entry 0; comment numbers; complex fields written open.
  std::vector<UString> FAuthors;
  std::unordered_map<TQuarnComment*, int32_t> FCommentIds;
  std::set<const void*> FOpenFields;
  // The running numbers of each list's levels, the lowest int32_t for a level not begun.
  std::unordered_map<const TQuarnNumberingsList*, std::array<int32_t, QuarnMaxNumberingLevels>> FListCounters;
};

// The first number of a level: a start written as 0 counts from 0, a level that names none from 1.
int32_t LevelStart(const TQuarnNumbering* ALevel) {
  if (ALevel->StartsAtZero()) return 0;
  return ALevel->StartVal() > 0 ? ALevel->StartVal() : 1;
}

UString CounterText(TQuarnNumberingStyleType AStyle, int32_t AValue) {
  switch (AStyle) {
    case anstUpperRoman:
      return AValue >= 1 && AValue < 4000 ? IntToRoman(AValue) : IntToStr(AValue);
    case anstLowerRoman:
      return AValue >= 1 && AValue < 4000 ? LowerCase(IntToRoman(AValue)) : IntToStr(AValue);
    case anstLowerLetter:
    case anstLowerLetterParen:
    case anstUpperLetter: {
      if (AValue < 1 || AValue > 26 * 10) return IntToStr(AValue);
      UString t(static_cast<size_t>((AValue - 1) / 26 + 1), static_cast<char16_t>(u'a' + (AValue - 1) % 26));
      return AStyle == anstUpperLetter ? UpperCase(t) : t;
    }
    default:
      return IntToStr(AValue);
  }
}

void TRtfWriter::Text(UStringView AText) {
  for (char16_t c : AText) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      FOut += '\\';
      FOut += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x80) {
      FOut += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char hex[] = "0123456789abcdef";
      FOut += "\\'";
      FOut += hex[c >> 4];
      FOut += hex[c & 15];
    } else {
      // The fallback is the character itself where it is the same in Windows-1252 and Latin-1,
      // else "?", so a reader without Unicode shows something readable.
      KwN("u", c > 32767 ? int32_t(c) - 65536 : int32_t(c));
      if (c >= 0xA0 && c <= 0xFF) {
        static const char hex[] = "0123456789abcdef";
        FOut += "\\'";
        FOut += hex[c >> 4];
        FOut += hex[c & 15];
      } else {
        FOut += '?';
      }
    }
  }
}

int32_t TRtfWriter::FontIndex(const UString& AName) {
  UString key = LowerCase(AName);
  auto it = FFontIndex.find(key);
  if (it != FFontIndex.end()) return it->second;
  int32_t i = static_cast<int32_t>(FFonts.size());
  FFonts.push_back(AName);
  FFontIndex.emplace(key, i);
  return i;
}

int32_t TRtfWriter::ColorIndex(uint32_t AColor) {
  if (AColor == 0 || AColor == kAutoColor) return 0;
  return TableIndex(AColor & 0xFFFFFFu);
}

int32_t TRtfWriter::FillIndex(uint32_t AColor) {
  return AColor == kAutoColor ? 0 : TableIndex(AColor & 0xFFFFFFu);
}

int32_t TRtfWriter::TableIndex(uint32_t ARgb) {
  auto it = FColorIndex.find(ARgb);
  if (it != FColorIndex.end()) return it->second;
  FColors.push_back(ARgb);
  int32_t i = static_cast<int32_t>(FColors.size());
  FColorIndex.emplace(ARgb, i);
  return i;
}

int32_t TRtfWriter::StyleNumber(const TQuarnStyle* AStyle) const {
  if (!AStyle || (AStyle->Type_() != astPara && AStyle->Type_() != astCharRun)) return -1;
  auto it = FStyleIndex.find(AStyle);
  return it == FStyleIndex.end() ? -1 : it->second;
}

void TRtfWriter::DoBorder(const char* AKeyword, const TQuarnDocPropBorder* ABorder) {
  Kw(AKeyword);
  if (const char* style = BorderStyleKeyword(ABorder->Style())) Kw(style);
  KwN("brdrw", Twips(ABorder->Width()));
  KwN("brsp", Twips(ABorder->Space()));
  KwN("brdrcf", ColorIndex(ABorder->Color()));
}

void TRtfWriter::DoFrame(const TQuarnParaFrame* F) {
  static const char* vAnchor[] = {"pvpara", "pvmrg", "pvpg"};
  static const char* hAnchor[] = {"phcol", "phmrg", "phpg"};
  if (F->VAnchor >= 0 && F->VAnchor <= 2) Kw(vAnchor[F->VAnchor]);
  if (F->HAnchor >= 0 && F->HAnchor <= 2) Kw(hAnchor[F->HAnchor]);
  if (F->H > 0 && F->H != TQuarnParaFrame::NotSet) KwN("absh", F->H);
  if (F->W > 0 && F->W != TQuarnParaFrame::NotSet) KwN("absw", F->W);
  if (F->X != TQuarnParaFrame::NotSet) KwN(F->X >= 0 ? "posx" : "posnegx", F->X);
  if (F->Y != TQuarnParaFrame::NotSet) KwN(F->Y >= 0 ? "posy" : "posnegy", F->Y);
  if (F->HSpace > 0 && F->HSpace != TQuarnParaFrame::NotSet) KwN("dxfrtext", F->HSpace);
  static const char* wraps[] = {"wrapdefault", "overlay", "wraparound", "wraptight", "wrapthrough", "nowrap"};
  if (F->Wrap >= 0 && F->Wrap <= 5) Kw(wraps[F->Wrap]);
}

void TRtfWriter::DoPAPX(TQuarnLogPara* APara) {
  TQuarnParaData d;
  APara->SetupParaData(&d);
  // The direction first, then the alignment as the side of the page it sets the lines on: "\\ql"
  // and "\\qr" name sides, and the model aligns from the paragraph's start, which for a
  // right-to-left paragraph is its right side. "\\pard" makes a paragraph left to right, so
  // "\\ltrpar" is needed only where the paragraph's style is right to left.
  const TQuarnPAPX* papx = APara->ReadPAPX();
  const bool rtl = papx && papx->RTL();
  const TQuarnParaStyle* style = papx ? papx->GetStyle() : nullptr;
  if (rtl)
    Kw("rtlpar");
  else if (style && style->PAPX() && style->PAPX()->RTL())
    Kw("ltrpar");
  static const char* align[] = {"ql", "qc", "qr", "qj"};
  static const char* alignRtl[] = {"qr", "qc", "ql", "qj"};
  const int side = std::clamp(static_cast<int>(d.Alignment()), 0, 3);
  Kw((rtl ? alignRtl : align)[side]);
  // Shading, where a level states one: resolving the levels turns "none" into white, and white
  // written out paints over a coloured page in other readers.
  const bool shaded = (d.Color() & 0xFFFFFFu) != 0xFFFFFFu || (papx && papx->GetStyleColor() != kAutoColor);
  if (int32_t c = shaded ? FillIndex(d.Color()) : 0; c > 0) KwN("cbpat", c);
  // A paragraph of a style writes its lengths even where they are 0: a reader gives a length left
  // out the style's, which the paragraph may have set back to 0. So does one in a table with a
  // style, whose spacing the file has no table style to carry: left out, a reader would give it
  // the default paragraph style's.
  const bool styled = style != nullptr || InStyledTable(APara);
  // The indents the lines take: a paragraph of a list keeps the ones it states itself over its
  // level's, as the layout places it.
  double left = d.IndentLeft(), right = d.IndentRight(), first = d.IndentFirstLine(),
         hanging = d.IndentHanging();
  if (papx && papx->GetNumbering()) {
    auto own = [papx](int32_t AId, double AShown, double (TQuarnPAPX::*AOwn)() const) {
      return papx->Has(AId) ? (papx->*AOwn)() : AShown;
    };
    left = own(oqpiIndentLeft, left, &TQuarnPAPX::GetIndentLeft);
    right = own(oqpiIndentRight, right, &TQuarnPAPX::GetIndentRight);
    first = own(oqpiIndentFirstLine, first, &TQuarnPAPX::GetIndentFirstLine);
    hanging = own(oqpiIndentHanging, hanging, &TQuarnPAPX::GetIndentHanging);
  }
  if (left != 0 || styled) KwN("li", Twips(left));
  if (right != 0 || styled) KwN("ri", Twips(right));
  if (first != 0) KwN("fi", Twips(first));
  if (hanging != 0) KwN("fi", -Twips(hanging));
  if (styled && first == 0 && hanging == 0) KwN("fi", 0);
  if (d.LineSpacing() == 0 && styled) {
    KwN("sl", 0);
    Kw("slmult0");
  } else if (d.LineSpacing() != 0) {
    bool exact = d.LineSpacingType() == aplstExactly;
    bool fixed = exact || d.LineSpacingType() == aplstAtLeast;
    KwN("sl", std::llround((exact ? -d.LineSpacing() : d.LineSpacing()) * 240));
    Kw(fixed ? "slmult0" : "slmult1");
  }
  if (d.SpaceBefore() != 0 || styled) KwN("sb", Twips(d.SpaceBefore()));
  if (d.SpaceAfter() != 0 || styled) KwN("sa", Twips(d.SpaceAfter()));
  // Pagination requests, the paragraph's own or its style's; one the paragraph turns off against
  // its style is written off.
  if (papx) {
    auto request = [&](int32_t AId, const char* AWord) {
      bool styleOn = false;
      WalkBasedOn(style, [&](const TQuarnStyle* s) {
        return s->StylePAPX() && s->StylePAPX()->GetValue(AId, styleOn);
      });
      if (papx->StyledBoolean(AId, false))
        Kw(AWord);
      else if (styleOn)
        KwN(AWord, 0);
    };
    request(oqpiKeepLines, "keep");
    request(oqpiKeepNext, "keepn");
    request(oqpiPageBreakBefore, "pagebb");
    // No space between paragraphs of one style (the items of a list) where it is asked for.
    request(oqpiContextualSpacing, "contextualspace");
  }
  TQuarnDocPropBorders* b = d.Borders();
  if (b->Left()) DoBorder("brdrl", b->Left());
  if (b->Top()) DoBorder("brdrt", b->Top());
  if (b->Right()) DoBorder("brdrr", b->Right());
  if (b->Bottom()) DoBorder("brdrb", b->Bottom());
}

void TRtfWriter::DoFontData(const TRtfFontData& AData, const TQuarnCHPX* ARunCHPX, const TRtfToggles& ABelow,
                            const TQuarnCHPX* AStated, const TRtfFontData* AFrom) {
  // A toggle that is off is written off where a level below would turn it on, or where the level
  // itself says so: left out, a reader gives the text its style's value back.
  auto statedOff = [AStated](int32_t AId) {
    bool v = false;
    return AStated && AStated->GetValue(AId, v) && !v;
  };
  // Whether a property is written: always, unless the level states only its differences.
  auto keep = [&](bool ADiffers, int32_t AId) {
    return !AFrom || ADiffers || (AStated && AStated->Assigned(AId));
  };
  auto toggle = [&](bool AOn, bool ABelowOn, int32_t AId, const char* AWord) {
    if (AOn) {
      if (keep(!ABelowOn, AId)) Kw(AWord);
    } else if (ABelowOn || statedOff(AId)) {
      KwN(AWord, 0);
    }
  };
  // The complex-script font, size and styles go after "\\rtlch", where every reader takes "\\af"
  // for the font of right-to-left text; the run's own direction is the one named last.
  const bool rtl = AData.RunRTL();
  const bool csFont = !AData.CsName().empty() && keep(AFrom && AFrom->CsName() != AData.CsName(), oqciCsFont);
  const bool csSize = AData.CsSize() > 0 && keep(AFrom && AFrom->CsSize() != AData.CsSize(), oqciSizeCs);
  const bool csBold =
      AData.CsBold() ? keep(!ABelow.CsBold, oqciBoldCs) : ABelow.CsBold || statedOff(oqciBoldCs);
  const bool csItalic =
      AData.CsItalic() ? keep(!ABelow.CsItalic, oqciItalicCs) : ABelow.CsItalic || statedOff(oqciItalicCs);
  const bool assoc = csFont || csSize || csBold || csItalic;
  const bool direction = assoc || (rtl ? keep(!ABelow.RTL, oqciRTL) : ABelow.RTL || statedOff(oqciRTL));
  auto associated = [&] {
    Kw("rtlch");
    if (csFont) KwN("af", FontIndex(AData.CsName()));
    if (csSize) KwN("afs", std::llround(AData.CsSize() * 2));
    if (csBold) AData.CsBold() ? Kw("ab") : KwN("ab", 0);
    if (csItalic) AData.CsItalic() ? Kw("ai") : KwN("ai", 0);
  };
  if (direction && !rtl) {
    associated();
    Kw("ltrch");
  } else if (direction) {
    Kw("ltrch");
  }
  toggle(AData.Bold(), ABelow.Bold, oqciBold, "b");
  toggle(AData.Italic(), ABelow.Italic, oqciItalic, "i");
  toggle(AData.StrikeOut(), ABelow.Strike, oqciStrikeThrough, "strike");
  toggle(AData.AllCaps(), ABelow.Caps, oqciAllCaps, "caps");
  toggle(AData.SmallCaps(), ABelow.SmallCaps, oqciSmallCaps, "scaps");
  toggle(AData.Hidden(), ABelow.Hidden, oqciHidden, "v");
  if (keep(AFrom && ColorIndex(AFrom->Color()) != ColorIndex(AData.Color()), oqciColor))
    KwN("cf", ColorIndex(AData.Color()));
  TQuarnChpUnderline ul = AData.Underline();
  int32_t ownUl = 0;
  const bool ulKept =
      ul != oqcuNone &&
      keep(AFrom && (AFrom->Underline() != ul || AFrom->ULColor() != AData.ULColor()), oqciUnderline);
  if (ulKept)
    Kw(static_cast<size_t>(ul) < std::size(kUnderlineKeywords) ? kUnderlineKeywords[ul] : "ul");
  else if (ul == oqcuNone && (ABelow.Underline || (AStated && AStated->GetValue(oqciUnderline, ownUl))))
    Kw("ulnone");
  if (ulKept)
    if (int32_t c = ColorIndex(AData.ULColor()); c > 0) KwN("ulc", c);
  const bool posDiffers = AFrom && AFrom->SubSuperscript() != AData.SubSuperscript();
  if (keep(posDiffers, oqciSubSuperscript)) {
    if (AData.SubSuperscript() == oqcssSubscript) Kw("sub");
    if (AData.SubSuperscript() == oqcssSuperscript) Kw("super");
    if (posDiffers && AData.SubSuperscript() != oqcssSubscript && AData.SubSuperscript() != oqcssSuperscript)
      Kw("nosupersub");
  }
  // Room between characters, in quarter points as older readers take it and in twips after it;
  // a run's own spacing of 0 is written too, so that it stands over its style's.
  double ownSpacing = 0;
  const bool spaced =
      AFrom ? keep(AFrom->CharSpacing() != AData.CharSpacing(), oqciCharSpacing)
            : AData.CharSpacing() != 0 || (ARunCHPX && ARunCHPX->GetValue(oqciCharSpacing, ownSpacing));
  if (spaced) {
    KwN("expnd", std::llround(AData.CharSpacing() * 4));
    KwN("expndtw", Twips(AData.CharSpacing()));
  }
  if (keep(AFrom && AFrom->StatedSize() != AData.StatedSize(), oqciSize))
    KwN("fs", std::llround(AData.StatedSize() * 2));
  if (ARunCHPX)
    if (TQuarnCharStyle* st = ARunCHPX->GetStyle())
      if (auto it = FStyleIndex.find(st); it != FStyleIndex.end()) KwN("cs", it->second);
  const bool fontStated = AStated && (AStated->Assigned(oqciAscii) || AStated->Assigned(oqciThemeRefs));
  if (keep(fontStated || (AFrom && FontIndex(AFrom->Name()) != FontIndex(AData.Name())), oqciFontName))
    KwN("f", FontIndex(AData.Name()));
  if (direction && rtl) associated();
}

void TRtfWriter::DoCHPX(const TQuarnPAPX* APAPX, const TQuarnCharRun* ARun) {
  TQuarnCHP* m = FDoc->MasterCHP();
  // Spacing of the document's defaults has no place in the file but the runs themselves.
  double defaultSpacing = 0;
  const bool spacedDefaults =
      m->DefaultItems().GetValue(oqciCharSpacing, defaultSpacing) && defaultSpacing != 0;
  // Nor have the complex-script defaults: without a run's own list they go with every run.
  const TQuarnCHPX& defaults = m->DefaultItems();
  const bool csDefaults = !m->CsFont().empty() || m->SizeCs() > 0 || m->RTL() ||
                          defaults.Find(oqciBoldCs) >= 0 || defaults.Find(oqciItalicCs) >= 0;
  if (!spacedDefaults && !csDefaults && (!ARun || !ARun->CHPX()) && (!APAPX || !APAPX->GetStyle()) &&
      !InStyledTable(ARun)) {
    KwN("f", FontIndex(m->FontName()));
    KwN("fs", std::llround(m->Size() * 2));
    return;
  }
  TRtfFontData d;
  const TQuarnParaStyle* paraStyle = APAPX ? APAPX->GetStyle() : nullptr;
  if (ARun) {
    // The fonts the run's formatting names, not the one its script shows it in: the complex
    // script's own go with "\\af" and the like below.
    ARun->SetupFontData(&d, APAPX, false);
  } else {
    d.Apply(m);
    if (paraStyle) d.Apply(static_cast<const TQuarnStyle*>(paraStyle));
  }
  const TQuarnCHPX* own = ARun ? ARun->CHPX() : nullptr;
  if (!own) {
    DoFontData(d, nullptr);
    return;
  }
  // What the paragraph's style gives, and that with the run's character style over it: readers
  // that apply the character style and readers that do not must both find the run's own off.
  TRtfToggles below;
  TRtfFontData levels;
  levels.Apply(m);
  if (paraStyle) levels.Apply(static_cast<const TQuarnStyle*>(paraStyle));
  below.Add(levels);
  if (TQuarnCharStyle* cs = own->GetStyle()) {
    levels.Apply(static_cast<const TQuarnStyle*>(cs));
    below.Add(levels);
  }
  // Hidden text stays hidden in the file where the document only shows it while editing.
  levels.Apply(own);
  if (levels.Hidden()) d.SetHidden(true);
  DoFontData(d, own, below, own);
}

void TRtfWriter::DoCHPXOf(const TQuarnCHPX* ACHPX) {
  TRtfFontData d;
  d.Apply(FDoc->MasterCHP());
  if (ACHPX) d.Apply(ACHPX);
  DoFontData(d, nullptr, {}, ACHPX);
}

void TRtfWriter::DoStyleCHPX(const TQuarnStyle* AStyle, const TQuarnCHPX* AOwn, const TQuarnStyle* ABase) {
  if (!ABase) {
    DoCHPXOf(AOwn);
    return;
  }
  // Readers give a style what its based-on style has and then what the entry states, so a
  // derived style states its differences; written in full, its inherited formatting would come
  // back as a copy of its own.
  TRtfFontData from, d;
  from.Apply(FDoc->MasterCHP());
  from.Apply(ABase);
  d.Apply(FDoc->MasterCHP());
  d.Apply(AStyle);
  TRtfToggles below;
  below.Add(from);
  DoFontData(d, nullptr, below, AOwn, &from);
}

void TRtfWriter::DoShapeProp(const char* AName, const std::string& AValue) {
  Raw("{\\sp {\\sn ");
  Raw(AName);
  Raw("}{\\sv ");
  Raw(AValue);
  Raw("}}");
}

void TRtfWriter::DoPicture(const TQuarnPicture* /*APicture*/, const TMemoryStream& AData,
                           TQuarnPictureType AType, double AWidth, double AHeight, int32_t APixWidth,
                           int32_t APixHeight, const TQuarnGraphicPicture* ACrop) {
  const uint8_t* bytes = AData.Memory();
  size_t size = static_cast<size_t>(const_cast<TMemoryStream&>(AData).Size());
  // RTF names no GIF or TIFF picture: such a picture is written as PNG, which every reader takes,
  // rather than as data of no type that readers drop.
  std::string converted;
  if (AType != aptBMP && AType != aptJPG && AType != aptPNG && AType != aptEMF && AType != aptWMF &&
      size > 0) {
    std::string_view view(reinterpret_cast<const char*>(bytes), size);
    os::TPixelBuffer pixels;
    std::string error;
    if (os::SniffImageFormat(view) != os::ifUnknown && os::DecodeImage(os::ifUnknown, view, pixels, error) &&
        os::EncodeImage(os::ifPNG, pixels, converted, error)) {
      bytes = reinterpret_cast<const uint8_t*>(converted.data());
      size = converted.size();
      AType = aptPNG;
    }
  }
  Raw("{\\pict");
  KwN("picwgoal", Twips(AWidth));
  KwN("pichgoal", Twips(AHeight));
  switch (AType) {
    case aptBMP:
      // A device-independent bitmap is the file without its 14-byte file header.
      Kw("dibitmap0");
      if (size > 14 && bytes[0] == 'B' && bytes[1] == 'M') {
        bytes += 14;
        size -= 14;
      }
      break;
    case aptJPG:
      Kw("jpegblip");
      break;
    case aptPNG:
      Kw("pngblip");
      break;
    case aptEMF:
      Kw("emfblip");
      break;
    case aptWMF:
      // The reader puts a placeable header in front of the records; the file form has it.
      Kw("wmetafile8");
      if (size > 22 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A) {
        bytes += 22;
        size -= 22;
      }
      break;
    default:
      break;
  }
  KwN("picw", APixWidth);
  KwN("pich", APixHeight);
  if (ACrop) {
    if (ACrop->CropLeft() != 0) KwN("piccropl", Twips(ACrop->CropLeft()));
    if (ACrop->CropTop() != 0) KwN("piccropt", Twips(ACrop->CropTop()));
    if (ACrop->CropRight() != 0) KwN("piccropr", Twips(ACrop->CropRight()));
    if (ACrop->CropBottom() != 0) KwN("piccropb", Twips(ACrop->CropBottom()));
  }
  FOut += ' ';
  static const char hex[] = "0123456789ABCDEF";
  FOut.reserve(FOut.size() + size * 2 + 2);
  for (size_t i = 0; i < size; ++i) {
    FOut += hex[bytes[i] >> 4];
    FOut += hex[bytes[i] & 15];
  }
  FOut += '}';
}

// The number of the standard outline a shape of the older drawing markup takes its type from
// ("_x0000_t13"), 0 for a type of its own.
int32_t StandardShapeNumber(const TQuarnGraphicObj* AGraphic) {
  const auto* shape = dynamic_cast<const TQuarnGraphicShape*>(AGraphic);
  const TQuarnShapeType* type = shape ? shape->ShapeType() : nullptr;
  if (!type) return 0;
  const UStringView prefix = u"_x0000_t";
  const UString& id = type->Id();
  if (id.size() <= prefix.size() || id.size() > prefix.size() + 3 || !UStringView(id).starts_with(prefix))
    return 0;
  int32_t n = 0;
  for (size_t i = prefix.size(); i < id.size(); ++i) {
    if (id[i] < u'0' || id[i] > u'9') return 0;
    n = n * 10 + (id[i] - u'0');
  }
  return n;
}

// A graphic run is inline content whatever its wrap; graphics anchored to the paragraph float
// unless they are inline.
void TRtfWriter::DoGraphic(TQuarnGraphicObj* AGraphic, bool AHasFrame, bool AAnchored) {
  auto* pic = dynamic_cast<TQuarnGraphicPicture*>(AGraphic);
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
  auto* shape = AGraphic->Type_() == agtShape ? static_cast<TQuarnGraphicShape*>(AGraphic) : nullptr;
  // A shape that shows a picture and holds no text (an older markup's picture frame, the picture
  // an embedded object shows) is written as the picture it shows: readers draw a shape's outline
  // only for the types they know, but every one shows a picture.
  TQuarnPicture* shown = pic ? pic->Picture() : nullptr;
  if (shape && !shape->TextBox() && shape->TextPath().empty() && shape->Picture() &&
      shape->Picture()->OrigData().Size() > 0)
    shown = shape->Picture();
  const bool isPicture = pic || shown;
  bool floating = AAnchored && AGraphic->Wrap() != agowInLine;
  // A line has no box of its own to turn or fill: it is drawn only where it floats.
  auto* line = AGraphic->Type_() == agtLine ? static_cast<TQuarnGraphicLine*>(AGraphic) : nullptr;
  if (!rot && !(line && floating && !AHasFrame)) return;
  if (AHasFrame && !isPicture) return;
  FOut += '{';
  if (floating && !AHasFrame) {
    Raw("\\shp{\\*\\shpinst");
    // The edges; a line runs from one corner of its box to the opposite one, from the top left
    // down or, flipped, from the bottom left up (its run is kept with a positive height going up).
    double left = AGraphic->PosLeft(), top = AGraphic->PosTop();
    double width = AGraphic->Width(), height = AGraphic->Height();
    bool flipped = false;
    if (line) {
      double dx = line->RawWidth(), dy = -line->RawHeight();  // the run down the page
      if (dx < 0) {
        left += dx;
        top += dy;
        dx = -dx;
        dy = -dy;
      }
      flipped = dy < 0;
      if (flipped) top += dy;
      width = dx;
      height = std::abs(dy);
    }
    KwN("shpleft", Twips(left));
    KwN("shptop", Twips(top));
    KwN("shpright", Twips(left + width));
    KwN("shpbottom", Twips(top + height));
    bool isShape = AGraphic->Type_() == agtShape && !isPicture;
    // The figure the shape draws: the model's own outlines by their number, any other holder of
    // text as a text box.
    const TQuarnGraphicType kind = AGraphic->Type_();
    if (line)
      DoShapeProp("shapeType", "20");
    else if (isPicture)
      DoShapeProp("shapeType", "75");
    else if (kind == agtEllipse)
      DoShapeProp("shapeType", "3");
    else if (kind == agtRoundRect)
      DoShapeProp("shapeType", "2");
    else if (rot->TextBox())
      DoShapeProp("shapeType", "202");
    else if (kind == agtRectangle)
      DoShapeProp("shapeType", "1");
    else if (int32_t number = StandardShapeNumber(AGraphic); number > 0)
      DoShapeProp("shapeType", std::to_string(number));
    TQuarnGrObjHorizPosRelative h = AGraphic->HorizPosRel();
    Kw(h == agohprMargin ? "shpbxmargin" : h == agohprPage ? "shpbxpage" : "shpbxcolumn");
    bool side = AGraphic->Wrap() == agow_ParaLeft || AGraphic->Wrap() == agow_ParaRight;
    // What the edges are measured from goes in the properties too, where the keywords cannot
    // name it (a character, a line, one margin) or where they are to be ignored.
    const bool hIgnore = side || h > agohprColumn;
    if (hIgnore) Kw("shpbxignore");
    TQuarnGrObjVertPosRelative v = AGraphic->VertPosRel();
    Kw(v == agovprMargin ? "shpbymargin" : v == agovprPage ? "shpbypage" : "shpbypara");
    const bool vIgnore = side || v > agovprParagraph;
    if (vIgnore) Kw("shpbyignore");
    if (hIgnore) DoShapeProp("posrelh", std::to_string(static_cast<int>(h)));
    if (vIgnore) DoShapeProp("posrelv", std::to_string(static_cast<int>(v)));
    // An alignment in the area stands for the offset.
    if (AGraphic->HorizPosType() == agoptAlignment && AGraphic->HorizPos() != agohpAbsolute)
      DoShapeProp("posh", std::to_string(static_cast<int>(AGraphic->HorizPos())));
    if (AGraphic->VertPosType() == agoptAlignment && AGraphic->VertPos() != agovpAbsolute)
      DoShapeProp("posv", std::to_string(static_cast<int>(AGraphic->VertPos())));
    // The wrap: text beside the shape on the sides the model names, or none, the shape in front
    // of the text or behind it.
    if (side) {
      KwN("shpwr", 2);
      int32_t sides = AGraphic->Wrap() == agow_ParaLeft ? 2 : 1;  // where the text runs
      switch (AGraphic->WrapText()) {
        case agowtBothSides:
          sides = 0;
          break;
        case agowtLeft:
          sides = 1;
          break;
        case agowtRight:
          sides = 2;
          break;
        case agowtLargest:
          sides = 3;
          break;
        default:
          break;
      }
      KwN("shpwrk", sides);
    } else {
      KwN("shpwr", 3);
      KwN("shpfblwtxt", AGraphic->Wrap() == agowBehind ? 1 : 0);
    }
    if (AGraphic->ZIndex() != 0) KwN("shpz", AGraphic->ZIndex());
    if (AGraphic->Wrap() == agowBehind) DoShapeProp("fBehindDocument", "1");
    if (rot && rot->Angle() != 0)
      DoShapeProp("rotation", std::to_string(std::llround(-rot->Angle() * 180 / std::numbers::pi * 65536)));
    auto bgr = [](uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    auto emu = [](double APoints) { return std::to_string(std::llround(APoints * 12700)); };
    // The fill of every figure but a picture; the outline of every figure.
    const bool figure = isShape || (rot && !isPicture);
    if (figure) {
      DoShapeProp("fillColor", std::to_string(bgr(rot->FillColor() & 0xFFFFFF)));
      if (!rot->Filled()) DoShapeProp("fFilled", "0");
      if (rot->FillAlpha() < 1 && rot->FillAlpha() >= 0)
        DoShapeProp("fillOpacity", std::to_string(std::llround(rot->FillAlpha() * 65536)));
      if (kind == agtRoundRect)
        DoShapeProp("adjustValue",
                    std::to_string(std::llround(
                        std::clamp(static_cast<TQuarnGraphicRoundRect*>(rot)->ArcSize(), 0.0, 1.0) * 21600)));
    }
    if (auto* outline = figure || line ? static_cast<TQuarnGraphicLine*>(AGraphic) : nullptr) {
      if (outline->StrokeColor() != 0)
        DoShapeProp("lineColor", std::to_string(bgr(outline->StrokeColor() & 0xFFFFFF)));
      if (outline->StrokeWeight() != 0) DoShapeProp("lineWidth", emu(outline->StrokeWeight()));
      if (!outline->Stroked()) DoShapeProp("fLine", "0");
    }
    if (flipped) DoShapeProp("fFlipV", "1");
    auto textProp = [this](const char* AName, const UString& AValue) {
      std::string saved;
      saved.swap(FOut);
      Text(AValue);
      saved.swap(FOut);
      DoShapeProp(AName, saved);
    };
    // A watermark is known by its name; one that has none is named as readers know watermarks.
    static constexpr UStringView kWatermarkName = u"PowerPlusWaterMarkObject";
    if (!AGraphic->Name().empty())
      textProp("wzName", AGraphic->Name());
    else if (shape && shape->IsWatermark())
      textProp("wzName", UStringView(shape->ShapeId()).starts_with(kWatermarkName) ? shape->ShapeId()
                                                                                   : UString(kWatermarkName));
    // The text a word-art shape draws in its box, in its face, bold or italic.
    if (shape && !shape->TextPath().empty()) {
      textProp("gtextUNICODE", shape->TextPath());
      if (!shape->TextPathFont().empty()) textProp("gtextFont", shape->TextPathFont());
      if (shape->TextPathBold()) DoShapeProp("gtextFBold", "1");
      if (shape->TextPathItalic()) DoShapeProp("gtextFItalic", "1");
    }
    // Any graphic with a text box writes its text, also one that is not drawn as a shape (an
    // older markup's text box frame), with the room around the text, its place from top to bottom
    // and whether the box grows to fit it.
    if (rot && rot->TextBox() && !isPicture) {
      const TQuarnGrTextBox* tb = rot->TextBox();
      DoShapeProp("dxTextLeft", emu(tb->MargLeft()));
      DoShapeProp("dyTextTop", emu(tb->MargTop()));
      DoShapeProp("dxTextRight", emu(tb->MargRight()));
      DoShapeProp("dyTextBottom", emu(tb->MargBottom()));
      if (tb->VertAlign() != atbvaTop) DoShapeProp("anchorText", tb->VertAlign() == atbvaCenter ? "1" : "2");
      if (tb->FitToText()) DoShapeProp("fFitShapeToText", "1");
      if (TQuarnLogDocument* box = tb->Owner()) {
        Raw("{\\shptxt ");
        DoParas(box->Paras(), 0);
        FOut += '}';
      }
    }
    if (isPicture) Raw("{\\sp{\\sn pib}{\\sv ");
  }
  if (shown)
    DoPicture(shown, shown->OrigData(), shown->OrigType(), AGraphic->Width(), AGraphic->Height(),
              shown->Width(), shown->Height(), pic);
  if (floating && !AHasFrame) {
    if (isPicture) Raw("}}");
    FOut += '}';
  }
  FOut += '}';
}

int32_t TRtfWriter::DoSimpleField(TQuarnLogPara* APara, int32_t AIndex) {
  auto* first = static_cast<TQuarnCharRunSimpleField*>(APara->GetItems(AIndex));
  // The instruction in a group of its own that starts with a blank: so every reader we know
  // finds it and shows the result (see the hyperlinks below).
  Raw("{\\field{\\*\\fldinst{");
  Text(u" " + (first->SimpField() ? first->SimpField()->InstrText() : UString()));
  Raw("}}{\\fldrslt ");
  int32_t i = AIndex;
  for (; i < APara->Count(); ++i) {
    auto* r = dynamic_cast<TQuarnCharRunSimpleField*>(APara->GetItems(i));
    // A following run of another field starts a field of its own.
    if (!r || r->SimpField() != first->SimpField()) break;
    FOut += '{';
    DoCHPX(APara->OwnPAPX(), r);
    DoRevision(r);
    FOut += ' ';
    Text(r->RawText());  // as typed: capitals shown by "\caps" stay a property
    FOut += '}';
  }
  Raw("}}");
  return i - 1;
}

void TRtfWriter::DoFootnote(TQuarnCharRunFootnote* ARun) {
  Raw("{\\super\\chftn");
  // Endnotes are footnotes marked "\ftnalt": readers that know no endnotes keep them as notes.
  Raw(ARun->IsEndnoteMark() ? "{\\footnote\\ftnalt" : "{\\footnote");
  Raw("{}\\super\\chftn");
  auto* item = dynamic_cast<TQuarnFootnoteItem*>(ARun->Footnote());
  if (item && item->StartPara()) {
    for (TQuarnLogPara* p = item->StartPara(); p; p = p->Next()) {
      if (p != item->StartPara()) Kw("par");  // the note's paragraphs stay paragraphs
      DoPara(p, 0);
      if (p == item->EndPara()) break;
    }
  }
  Raw("}}");
}

int32_t TRtfWriter::DoCharRun(TQuarnLogPara* APara, int32_t AIndex) {
  TQuarnCharRun* run = APara->GetItems(AIndex);
  switch (run->Type_()) {
    case acrtText:
    case acrtHyperlink:
      // The stand-in a field without a result was given, for the painter to draw over, is no
      // result: the field is written without one.
      if (const TQuarnComplexField* f = QuarnResultFieldOf(run); f && f->PlaceholderResult()) break;
      // Each run in a group of its own, starting from the paragraph's "\pard\plain": a "\plain"
      // inside the paragraph makes some readers forget that it stands in a table or a list.
      FOut += '{';
      DoCHPX(APara->OwnPAPX(), run);
      DoRevision(run);
      FOut += ' ';
      Text(run->RawText());  // as typed: capitals shown by "\caps" stay a property
      FOut += '}';
      break;
    case acrtSimpleField:
      return DoSimpleField(APara, AIndex);
    case acrtTab:
      FOut += '{';
      DoCHPX(APara->OwnPAPX(), run);
      DoRevision(run);
      Raw("\\tab}");
      break;
    case acrtBreak: {
      TQuarnCharRunBreakType t = static_cast<TQuarnCharRunBreak*>(run)->BreakType();
      if (t == acrbtLineBreak)
        Raw("\\line ");
      else if (t == acrbtPageBreak)
        Raw("\\page ");
      else if (t == acrbtColumn)
        Raw("\\column ");
      break;
    }
    case acrtGraphic:
      if (TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(run)->Graphic())
        DoGraphic(g, APara->Frame() != nullptr, false);
      break;
    case acrtPicture: {
      auto* p = static_cast<TQuarnCharRunPicture*>(run);
      if (p->Origdata() && p->Bitmap()) {
        int32_t w = p->Bitmap()->PixWidth(), h = p->Bitmap()->PixHeight();
        DoPicture(nullptr, *p->Origdata(), p->OrigType(), w, h, w, h, nullptr);
      }
      break;
    }
    case acrtLinked: {
      auto* l = static_cast<TQuarnCharRunLinked*>(run);
      if (l->LinkedType() != acrltBookmark) {
        DoLinked(APara, l);
        break;
      }
      TQuarnBookmark* bm = l->GetFirst()->AsBookmark();
      if (!bm) break;
      if (!l->LinkedPrev()) {
        Raw("{\\*\\bkmkstart ");
        Text(bm->Name());
        FOut += '}';
      }
      if (!l->LinkedNext()) {
        Raw("{\\*\\bkmkend ");
        Text(bm->Name());
        FOut += '}';
      }
      break;
    }
    case acrtFootnoteRef:
      DoFootnote(static_cast<TQuarnCharRunFootnote*>(run));
      break;
    default:
      break;
  }
  return AIndex;
}

void TRtfWriter::DoTabStops(const TQuarnTabStops* ATabs) {
  if (!ATabs) return;
  for (int32_t i = 0; i < ATabs->Count(); ++i) {
    const TQuarnTabStop* t = ATabs->GetItems(i);
    if (t->Alignment() == atsaCenter)
      Kw("tqc");
    else if (t->Alignment() == atsaRight)
      Kw("tqr");
    else if (t->Alignment() == atsaDecimal)
      Kw("tqdec");
    static const char* leaders[] = {nullptr, "tldot", "tlhyph", "tlul", "tlth", "tlmdot"};
    if (t->Leader() > 0 && t->Leader() <= 5) Kw(leaders[t->Leader()]);
    KwN("tx", Twips(t->Position()));
  }
}

void TRtfWriter::DoPara(TQuarnLogPara* APara, int32_t ALevel) {
  // "\plain" right after "\pard", before the table and list words, as other writers do: some
  // readers reset the paragraph's state with it too.
  Raw("\\pard\\plain");
  if (ALevel > 0) {
    Kw("intbl");
    if (ALevel > 1) KwN("itap", ALevel);
  }
  TQuarnPAPX* own = APara->OwnPAPX();
  if (TQuarnParaStyle* st = own ? own->GetStyle() : nullptr)
    if (auto it = FStyleIndex.find(st); it != FStyleIndex.end()) KwN("s", it->second);
  if (TQuarnNumbering* num = own ? own->GetNumbering() : nullptr) {
    FHasNumbering = true;
    Raw("{\\listtext\\pard\\plain ");
    // The label as laid out, or counted here for a document not laid out: readers that show
    // "\listtext" rather than the list table show the numbers.
    Text(APara->NumbText().empty() ? ListLabel(num) : APara->NumbText());
    Raw("\\tab}");
    int32_t list = num->NumList() ? num->NumList()->Index() : 0;
    KwN("ls", list + 1);
    KwN("ilvl", num->Level());
  }
  if (own) DoTabStops(own->GetTabStops());
  if (const int32_t level = QuarnOutlineLevel(APara->OwnPAPX()); level >= 0) KwN("outlinelevel", level);
  if (APara->Frame()) DoFrame(APara->Frame());
  DoPAPX(APara);
  TQuarnHyperlink* link = nullptr;
  for (int32_t i = 0; i < APara->Count(); ++i) {
    TQuarnCharRun* run = APara->GetItems(i);
    TQuarnHyperlink* h =
        run->Type_() == acrtHyperlink ? static_cast<TQuarnCharRunHyperlink*>(run)->Hyperlink() : nullptr;
    if (h != link) {
      if (link) Raw("}}");
      link = h;
      if (h) {
        // The target is quoted and escaped, so a path with backslashes or braces stays one
        // argument and cannot end the group.
        // Some readers take a link only from an instruction in a group of its own, others show
        // the address in place of the result when that group starts with the word; a group
        // that starts with a blank serves both.
        Raw("{\\field{\\*\\fldinst{ HYPERLINK ");
        if (h->Type_() == ahtBookmark) Raw("\\\\l ");
        FOut += '"';
        UString a = h->Address();
        UString quoted;
        for (char16_t c : a) {
          if (c == u'"')
            quoted += u"%22";
          else
            quoted.push_back(c);
        }
        Text(quoted);
        Raw("\"}}{\\fldrslt ");
      }
    }
    i = DoCharRun(APara, i);
  }
  if (link) Raw("}}");
  if (TQuarnGraphicObjList* gl = APara->Graphics())
    for (int32_t i = 0; i < gl->Count(); ++i)
      if (TQuarnGraphicObj* g = gl->Items(i)) DoGraphic(g, false, true);
  // The paragraph mark's formatting (an empty paragraph takes its height from it) stands at
  // paragraph level after the runs' groups, where the mark that ends the paragraph takes it. It
  // is written for every paragraph, resolved as the layout resolves it (the document's defaults,
  // a table style's, the paragraph style's, the mark's own): after "\plain" a reader gives the
  // mark twelve points of the default font, and every empty line of a document set in another
  // size would come back taller or shorter.
  const TQuarnCHPX* mark = own ? own->CHPX() : nullptr;
  if (mark && mark->Count() == 0) mark = nullptr;
  TRtfFontData d;
  if (APara->Count() > 0) {
    const TQuarnCharRun* first = APara->GetItems(0);
    TQuarnRunFontInputs in;
    first->FontInputs(own, in);
    in.Own = nullptr;
    in.Mark = mark;
    first->SetupFontData(&d, in, false);
  } else {
    d.Apply(FDoc->MasterCHP());
    if (own && own->GetStyle()) d.Apply(static_cast<const TQuarnStyle*>(own->GetStyle()));
    if (mark) d.Apply(mark);
  }
  DoFontData(d, mark, {}, mark);
}

void TRtfWriter::DoParas(TQuarnLogParas* AParas, int32_t ALevel) {
  int32_t n = AParas->Count();
  for (int32_t i = 0; i < n; ++i) {
    TQuarnLogParaItem* item = AParas->Items(i);
    if (item->Type_() == alptTable) {
      DoTable(item->AsTable(), ALevel + 1);
      continue;
    }
    TQuarnLogPara* p = item->AsPara();
    DoPara(p, ALevel);
    if (ALevel == 0 && AParas == FSectionBody && p->SEP()) {
      // The paragraph that carries a section's set-up ends that section; the next one's set-up
      // follows the break. On the last paragraph it ends the last but one section: the
      // document's own set-up is the section after it, empty but still a section of the file.
      const TQuarnSEP* next = FDoc->SEP();
      for (int32_t k = i + 1; k < n; ++k)
        if (AParas->Items(k)->Type_() == alptPara && AParas->Items(k)->AsPara()->SEP()) {
          next = AParas->Items(k)->AsPara()->SEP();
          break;
        }
      Raw("\\sect");
      DoSection(next);
      FOut += ' ';
      continue;
    }
    if (ALevel == 0 ? p->Pilcrow() : i < n - 1) Raw("\\par ");
  }
}

void TRtfWriter::DoSection(const TQuarnSEP* ASEP) {
  Kw("sectd");
  if (!ASEP) return;
  if (ASEP->GetLandscape()) Kw("lndscpsxn");
  KwN("pgwsxn", Twips(ASEP->GetPageWidth()));
  KwN("pghsxn", Twips(ASEP->GetPageHeight()));
  KwN("marglsxn", Twips(ASEP->GetMargLeft()));
  KwN("margrsxn", Twips(ASEP->GetMargRight()));
  KwN("margtsxn", Twips(ASEP->GetMargTop()));
  KwN("margbsxn", Twips(ASEP->GetMargBottom()));
  // How the section starts: a continuous break keeps its text on the page before it.
  switch (ASEP->Type_()) {
    case astContinous:
      Kw("sbknone");
      break;
    case astNextColumn:
      Kw("sbkcol");
      break;
    case astEvenPage:
      Kw("sbkeven");
      break;
    case astOddPage:
      Kw("sbkodd");
      break;
    case astNextPage:
      Kw("sbkpage");
      break;
    default:
      break;
  }
  // The header's and footer's distances from the page's edges.
  for (const auto& [word, value] :
       {std::pair{"headery", ASEP->GetMargHeader()}, {"footery", ASEP->GetMargFooter()}})
    if (std::isfinite(value) && value >= 0) KwN(word, Twips(std::min(value, kMaxPageDistance)));
  if (TitlePageShown(ASEP)) Kw("titlepg");
  if (ASEP->Cols() && ASEP->Cols()->Count() > 1) {
    int32_t n = ASEP->Cols()->Count();
    double space = 0;
    for (int32_t i = 0; i < n; ++i) space += ASEP->Cols()->Items(i)->Space();
    KwN("cols", n);
    KwN("colsx", Twips(space / n));
  }
  FAvail = ASEP->GetClientWidth();
}

std::vector<double> TRtfWriter::CellWidths(TQuarnTable* ATable, TQuarnTableRow* ARow) const {
  TQuarnTAPX* tapx = ATable->TAPX();
  double avail = FAvail > 0 ? FAvail : 468.0;
  double tableW = avail;
  if (tapx->GetWidthType() == atwtPoints && tapx->GetWidth() > 0)
    tableW = tapx->GetWidth();
  else if (tapx->GetWidthType() == atwtPercent && tapx->GetWidth() > 0)
    tableW = avail * std::min(tapx->GetWidth(), 1.0);
  const int32_t n = ARow->Count();
  std::vector<double> w(static_cast<size_t>(n), -1);
  double fixed = 0;
  int32_t autos = 0;
  for (int32_t j = 0; j < n; ++j) {
    TQuarnTableCellProps* props = ARow->Items(j)->Props();
    if (props->WidthType() == atwtPercent && props->Width() > 0)
      w[j] = tableW * std::min(props->Width(), 1.0);
    else if (props->WidthType() != atwtPercent && props->WidthType() != atwtAuto && props->Width() > 0)
      w[j] = ARow->Items(j)->GetWidth();
    if (w[j] > 0)
      fixed += w[j];
    else
      ++autos;
  }
  if (autos > 0) {
    // What the stated cells leave is shared; a row already full still gives each a fair part.
    double share = (tableW - fixed) / autos;
    if (share < 18) share = std::max(18.0, tableW / n);
    for (double& x : w)
      if (x <= 0) x = share;
  }
  return w;
}

UString TRtfWriter::ListLabel(const TQuarnNumbering* ALevel) {
  const TQuarnNumberingsList* list = ALevel->NumList();
  auto [it, added] = FListCounters.try_emplace(list);
  auto& counters = it->second;
  // A level counting from 0 shows 0 first: "not used yet" is a value no counter takes.
  constexpr int32_t unused = std::numeric_limits<int32_t>::min();
  if (added) counters.fill(unused);
  const int32_t level = std::clamp(ALevel->Level(), 0, QuarnMaxNumberingLevels - 1);
  auto startOf = [&](int32_t ALvl) {
    const TQuarnNumbering* l = list && ALvl < list->Count() ? list->Items(ALvl) : ALevel;
    return LevelStart(l);
  };
  counters[level] = counters[level] == unused ? startOf(level) : counters[level] + 1;
  for (int32_t k = level + 1; k < QuarnMaxNumberingLevels; ++k) counters[k] = unused;
  if (ALevel->Style() == anstBullet) {
    // Symbol and Wingdings bullets are private code points that mean nothing without their font.
    const UString& t = ALevel->Text();
    return t.empty() || (t[0] >= 0xF000 && t[0] <= 0xF0FF) ? UString(u"\u2022") : t;
  }
  if (ALevel->Style() == anstNone) return ALevel->Text();
  const UString& text = ALevel->Text();
  if (text.empty()) return CounterText(ALevel->Style(), counters[level]) + u".";
  UString out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      int32_t k = text[i + 1] - u'1';
      const TQuarnNumbering* l = list && k < list->Count() ? list->Items(k) : ALevel;
      out += CounterText(l->Style(), counters[k] == unused ? startOf(k) : counters[k]);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void TRtfWriter::DoRevision(const TQuarnCharRun* ARun) {
  const TQuarnRevisionData* rev = ARun->Revision();
  if (!rev) return;
  bool del = rev->RevType() == artDelete || rev->RevType() == artMoveFrom;
  bool ins = rev->RevType() == artInsert || rev->RevType() == artMoveTo;
  if (!del && !ins) return;
  Kw(del ? "deleted" : "revised");
  KwN(del ? "revauthdel" : "revauth", AuthorIndex(rev->Author()));
  if (rev->Date() > 0) {
    // The date and time packed as RTF's revision stamp: minutes, hours, day, month, years since
    // 1900 and the weekday, from the lowest bits up.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    DecodeDate(rev->Date(), y, mo, d);
    DecodeTime(rev->Date(), h, mi, sec, ms);
    if (y >= 1900 && y < 2411) {
      int64_t wd = (static_cast<int64_t>(std::floor(rev->Date())) + 6) % 7;  // 1899-12-30 was a Saturday
      if (wd < 0) wd += 7;
      int64_t stamp = mi | (h << 6) | (d << 11) | (mo << 16) | (int64_t(y - 1900) << 20) | (wd << 29);
      KwN(del ? "revdttmdel" : "revdttm", stamp);
    }
  }
}

int32_t TRtfWriter::AuthorIndex(const UString& AName) {
  if (AName.empty()) return 0;
  for (size_t i = 0; i < FAuthors.size(); ++i)
    if (FAuthors[i] == AName) return static_cast<int32_t>(i) + 1;
  FAuthors.push_back(AName);
  return static_cast<int32_t>(FAuthors.size());
}

void TRtfWriter::DoComment(TQuarnComment* AComment, int32_t AId) {
  std::string id = std::to_string(AId);
  Raw("{\\*\\atrfend " + id + "}");
  Raw("{\\*\\atnid ");
  Text(AComment->Initials());
  Raw("}{\\*\\atnauthor ");
  Text(AComment->Author());
  Raw("}\\chatn{\\*\\annotation{\\*\\atnref " + id + "}\\pard\\plain ");
  const TStringList& lines = AComment->Text();
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (i > 0) Raw("\\par ");
    Text(lines.Strings(i));
  }
  FOut += '}';
}

void TRtfWriter::DoLinked(TQuarnLogPara* APara, TQuarnCharRunLinked* ALinked) {
  if (ALinked->LinkedType() == acrltComment) {
    TQuarnComment* c = ALinked->GetFirst()->AsComment();
    if (!c) return;
    auto [it, added] = FCommentIds.emplace(c, static_cast<int32_t>(FCommentIds.size()) + 1);
    if (!ALinked->LinkedPrev()) Raw("{\\*\\atrfstart " + std::to_string(it->second) + "}");
    if (!ALinked->LinkedNext()) DoComment(c, it->second);
    return;
  }
  if (ALinked->LinkedType() != acrltComplexField) return;
  TQuarnComplexField* field = ALinked->GetFirst()->AsComplex();
  if (!field) return;
  if (!ALinked->LinkedPrev()) {
    // A field is written as a field group when it ends in its own paragraph, so its braces
    // always close; one that spans paragraphs keeps its result as text.
    TQuarnCharRunLinked* last = ALinked->GetLast();
    if (!last || last == ALinked || last->Parent() != APara->Runs()) return;
    // Form fields keep their current text as text: without their form data readers would show
    // an empty control.
    const TQuarnComplexFieldType type = field->Type_();
    if (type == acftFormText || type == acftFormCheckBox || type == acftFormList ||
        UpperCase(Trim(field->InstrText()).substr(0, 4)) == u"FORM")
      return;
    Raw("{\\field{\\*\\fldinst{");
    Text(u" " + field->InstrText());
    Raw("}}{\\fldrslt ");
    FOpenFields.insert(field);
  } else if (!ALinked->LinkedNext() && FOpenFields.erase(field) > 0) {
    Raw("}}");
  }
}

void TRtfWriter::DoCellBorder(const char* AKeyword, const TQuarnDocPropBorder* ABorder) {
  // A side without a border says nothing: a side keyword alone, or with a style but no width,
  // is drawn as a line by readers.
  if (!ABorder || ABorder->Style() == stbNone || ABorder->Style() == stbNil) return;
  DoBorder(AKeyword, ABorder);
}

void TRtfWriter::DoRowDefinition(TQuarnTable* ATable, TQuarnTableRow* ARow) {
  TQuarnTAPX* tapx = ATable->TAPX();
  Raw("\\trowd\\trftsWidth3");
  // A table whose cells run right to left: the table's direction and the row's, as readers take
  // one or the other. The cells stay in their order, first to last, with rising right edges.
  if (ATable->RightToLeft()) Raw("\\taprtl\\rtlrow");
  double rowWidth = 0;
  for (double w : CellWidths(ATable, ARow)) rowWidth += w;
  KwN("trwWidth", Twips(rowWidth));
  if (ARow->AHeight() > 0) KwN("trrh", Twips(ARow->AHeight()));
  // Room the row leaves empty beside its cells; the first cell's right edge counts the room
  // before it, so readers that do not know these words still place the cells where they stand.
  const double before = std::isfinite(ARow->WidthBefore()) ? std::max(ARow->WidthBefore(), 0.0) : 0;
  const double after = std::isfinite(ARow->WidthAfter()) ? std::max(ARow->WidthAfter(), 0.0) : 0;
  if (before > 0) {
    Raw("\\trftsWidthB3");
    KwN("trwWidthB", Twips(before));
  }
  if (after > 0) {
    Raw("\\trftsWidthA3");
    KwN("trwWidthA", Twips(after));
  }
  // The room between a cell's edges and its text, in twips ("\trpaddf*3").
  const double pads[] = {tapx->GetCellMargLeft(), tapx->GetCellMargTop(), tapx->GetCellMargRight(),
                         tapx->GetCellMargBottom()};
  static constexpr const char* kPad[] = {"l", "t", "r", "b"};
  for (int32_t k = 0; k < 4; ++k) {
    const double pad = std::isfinite(pads[k]) ? std::max(pads[k], 0.0) : 0;
    KwN((std::string("trpadd") + kPad[k]).c_str(), Twips(pad));
    KwN((std::string("trpaddf") + kPad[k]).c_str(), 3);
  }
  // Where the first cell's text stands from the margin ("\trleft"); the cells' right edges
  // ("\cellx") are measured from the same place, so every cell keeps its width. A centred or
  // right-aligned table is placed by an alignment this row is not given, and keeps the margin.
  const bool aligned = tapx->GetAlignment() == oqptaCenter || tapx->GetAlignment() == oqptaRight;
  const double left = aligned ? 0 : std::clamp(ATable->TextIndent(), -kMaxIndent, kMaxIndent);
  if (Twips(left) != 0) KwN("trleft", Twips(left));
  if (const TTAPXFloating* f = tapx->Floating()) {
    // A floating table: what it is placed from across and down, at a distance or aligned, and the
    // room it keeps from the text about it.
    static constexpr const char* kAnchorH[] = {"tphcol", "tphmrg", "tphpg"};
    static constexpr const char* kAnchorV[] = {"tpvpara", "tpvmrg", "tpvpg"};
    static constexpr const char* kAlignX[] = {nullptr, "tposxc", "tposxr", "tposxi", "tposxo"};
    static constexpr const char* kAlignY[] = {nullptr, "tposyt", "tposyc", "tposyb", "tposyin", "tposyout"};
    Kw(kAnchorH[std::clamp(f->FHorzAnchor, 0, 2)]);
    Kw(kAnchorV[std::clamp(f->FVertAnchor, 0, 2)]);
    if (f->FTblpXSpec > 0 && f->FTblpXSpec < 5)
      Kw(kAlignX[f->FTblpXSpec]);
    else
      KwN(f->FTblpX < 0 ? "tposnegx" : "tposx", f->FTblpX);
    if (f->FTblpYSpec > 0 && f->FTblpYSpec < 6)
      Kw(kAlignY[f->FTblpYSpec]);
    else
      KwN(f->FTblpY < 0 ? "tposnegy" : "tposy", f->FTblpY);
    KwN("tdfrmtxtLeft", f->FLeftFromText);
    KwN("tdfrmtxtTop", f->FTopFromText);
    KwN("tdfrmtxtRight", f->FRightFromText);
    KwN("tdfrmtxtBottom", f->FBottomFromText);
  }
  bool first = ARow->Index() == 0, last = ARow->Index() == ATable->Count() - 1;
  double edge = before;
  const std::vector<double> widths = CellWidths(ATable, ARow);
  for (int32_t j = 0; j < ARow->Count(); ++j) {
    TQuarnTableCell* cell = ARow->Items(j);
    TQuarnTableCellProps* props = cell->Props();
    auto own = [&](const TQuarnDocPropBorder* ACell, const TQuarnDocPropBorder* ATableBorder) {
      return ACell && ACell->Style() != stbNil ? ACell : ATableBorder;
    };
    TQuarnDocPropBorders* cb = props->Borders();
    // A side the cell leaves open is drawn with what its table's style gives it (the style's
    // conditional parts first, then the row's and the table's lines), so it is written so; a side
    // the cell states nil takes the table's line.
    TQuarnDocPropBorder* shown[4];
    cell->EffectiveBorders(shown);
    auto side = [&](int32_t ASide, const TQuarnDocPropBorder* ATable, const TQuarnDocPropBorder* AOwnInside) {
      const TQuarnDocPropBorder* stated = cb->Side(ASide);
      if (stated) return own(stated, own(AOwnInside, ATable));
      return AOwnInside && AOwnInside->Style() != stbNil ? AOwnInside : shown[ASide];
    };
    const TQuarnDocPropBorder* insideV = props->BorderInsideVert();
    const TQuarnDocPropBorder* insideH = props->BorderInsideHoriz();
    const bool lastCell = j == ARow->Count() - 1;
    if (j == 0) DoCellBorder("clbrdrl", side(0, tapx->BorderLeft(), nullptr));
    DoCellBorder("clbrdrr", lastCell ? side(2, tapx->BorderRight(), nullptr)
                                     : side(2, tapx->BorderInsideVert(), insideV));
    if (first) DoCellBorder("clbrdrt", side(1, tapx->BorderTop(), nullptr));
    DoCellBorder("clbrdrb",
                 last ? side(3, tapx->BorderBottom(), nullptr) : side(3, tapx->BorderInsideHoriz(), insideH));
    // The fill and the place of the text the cell shows, its own or its table style's.
    if (uint32_t fill = cell->ShownFillColor(); fill != kAutoColor) KwN("clcbpat", FillIndex(fill));
    if (cell->ShownAlignVert() == atcavCenter)
      Kw("clvertalc");
    else if (cell->ShownAlignVert() == atcavBottom)
      Kw("clvertalb");
    if (cell->GetMergedRoot())
      Kw("clvmgf");
    else if (cell->GetMerged() || cell->GetMergedLast())
      Kw("clvmrg");
    // A cell's own room around its text, over the row's, in twips ("\clpadf*3"). Readers take
    // "\clpadt" for the left side and "\clpadl" for the top, so they are written that way.
    static constexpr const char* kCellPad[] = {"t", "l", "r", "b"};
    const std::pair<bool, double> cellPads[] = {{props->MargLeftSet(), props->MargLeft()},
                                                {props->MargTopSet(), props->MargTop()},
                                                {props->MargRightSet(), props->MargRight()},
                                                {props->MargBottomSet(), props->MargBottom()}};
    for (int32_t k = 0; k < 4; ++k) {
      if (!cellPads[k].first) continue;
      const double pad = std::isfinite(cellPads[k].second) ? std::max(cellPads[k].second, 0.0) : 0;
      KwN((std::string("clpad") + kCellPad[k]).c_str(), Twips(pad));
      KwN((std::string("clpadf") + kCellPad[k]).c_str(), 3);
    }
    Kw("clftsWidth3");
    double w = widths[static_cast<size_t>(j)];
    KwN("clwWidth", Twips(w));
    edge += w;
    KwN("cellx", Twips(left) + Twips(std::round(edge)));
  }
}

void TRtfWriter::DoTable(TQuarnTable* ATable, int32_t ALevel) {
  // Rows of a nested table end with "\nestcell" and "\nestrow" and carry their definition in
  // "\nesttableprops" after the cells, so readers keep them apart from the outer table.
  bool nested = ALevel > 1;
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    FOut += '{';
    if (!nested) {
      Raw("\\pard\\plain\\intbl");
      DoRowDefinition(ATable, row);
      FOut += ' ';
    }
    const std::vector<double> widths = CellWidths(ATable, row);
    const double avail = FAvail;
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnLogParas* paras = row->Items(c)->Paras();
      TQuarnTAPX* tapx = ATable->TAPX();
      TQuarnTableCellProps* props = row->Items(c)->Props();
      FAvail =
          widths[static_cast<size_t>(c)] - tapx->CalcCellMargLeft(props) - tapx->CalcCellMargRight(props);
      DoParas(paras, ALevel);
      FAvail = avail;
      if (paras->Count() == 0 || paras->Items(paras->Count() - 1)->Type_() == alptTable) {
        // Back at this table's level for the cell mark, without beginning a paragraph: a cell
        // that ends with a nested table gains no empty paragraph when it is read.
        Raw(paras->Count() == 0 ? "\\pard\\plain\\intbl" : "\\intbl");
        KwN("itap", ALevel);
        FOut += ' ';
      }
      Kw(nested ? "nestcell" : "cell");
      FOut += ' ';
    }
    if (nested) {
      Raw("{\\*\\nesttableprops");
      DoRowDefinition(ATable, row);
      Raw("\\nestrow}{\\nonesttables\\par}");
    } else {
      Kw("row");
    }
    FOut += '}';
  }
}

void TRtfWriter::DoNumberings() {
  TQuarnNumberings* nums = FDoc->Numberings();
  if (!nums) return;
  Raw("{\\*\\listtable");
  for (int32_t i = 0; i < nums->Count(); ++i) {
    TQuarnNumberingsList* list = nums->GetItems(i);
    Raw("{\\list");
    for (int32_t j = 0; j < list->Count(); ++j) {
      TQuarnNumbering* lvl = list->Items(j);
      Raw("{\\listlevel");
      switch (lvl->Style()) {
        case anstNone:
          KwN("levelnfc", 255);
          break;
        case anstBullet:
          KwN("levelnfc", 23);
          break;
        case anstDecimal:
        case anstDecimalParen:
          KwN("levelnfc", 0);
          break;
        case anstLowerRoman:
          KwN("levelnfc", 2);
          break;
        case anstUpperRoman:
          KwN("levelnfc", 1);
          break;
        case anstLowerLetter:
        case anstLowerLetterParen:
          KwN("levelnfc", 4);
          break;
        case anstUpperLetter:
          KwN("levelnfc", 3);
          break;
        default:
          break;
      }
      if (lvl->Align() == oqptaCenter)
        Kw("leveljc1");
      else if (lvl->Align() == oqptaRight)
        Kw("leveljc2");
      double li = lvl->PAPX() ? lvl->PAPX()->GetIndentLeft() : 0;
      double fi = lvl->PAPX() ? lvl->PAPX()->GetIndentFirstLine() - lvl->PAPX()->GetIndentHanging() : 0;
      KwN("li", Twips(li));
      KwN("fi", Twips(fi));
      Kw("jclisttab");
      KwN("tx", Twips(li));
      KwN("levelstartat", LevelStart(lvl));
      if (lvl->Style() > anstBullet && !lvl->Text().empty()) {
        // The level's own label: "%k" stands for the number of level k, written as the
        // character k - 1 after a count of the characters.
        const UString& t = lvl->Text();
        std::string body;
        std::vector<int32_t> numbers;  // 1-based places of the level numbers in the text
        int32_t count = 0;
        for (size_t k = 0; k < t.size(); ++k, ++count) {
          if (t[k] == u'%' && k + 1 < t.size() && t[k + 1] >= u'1' && t[k + 1] <= u'9') {
            numbers.push_back(count + 1);
            body += "\\'0";
            body += static_cast<char>('0' + (t[k + 1] - u'1'));
            ++k;
            continue;
          }
          std::string saved;
          saved.swap(FOut);
          Text(UString(1, t[k]));
          saved.swap(FOut);
          body += saved;
        }
        Raw("{\\leveltext\\'");
        static const char hex[] = "0123456789abcdef";
        FOut += hex[(count >> 4) & 15];
        FOut += hex[count & 15];
        FOut += body;
        Raw(";}{\\levelnumbers");
        for (int32_t pos : numbers) {
          FOut += "\\'";
          FOut += hex[(pos >> 4) & 15];
          FOut += hex[pos & 15];
        }
        FOut += ';';
      } else if (lvl->Style() > anstBullet) {
        // The level text counts its characters: the level's number and the character after it.
        bool paren = lvl->Style() == anstDecimalParen || lvl->Style() == anstLowerLetterParen;
        Raw("{\\leveltext\\'02\\'0");
        FOut += std::to_string(std::min(j, 8));
        FOut += paren ? ')' : '.';
        Raw(";}{\\levelnumbers\\'01;");
      } else {
        UString bullet = lvl->Text().empty() ? UString(u"\u2022") : lvl->Text().substr(0, 1);
        if (lvl->Style() == anstNone) bullet.clear();
        Raw(bullet.empty() ? "{\\leveltext\\'00" : "{\\leveltext\\'01");
        Text(bullet);
        Raw(";}{\\levelnumbers;");
      }
      FOut += '}';
      DoCHPXOf(lvl->CHPX());
      FOut += '}';
    }
    KwN("listid", 1000 + i);
    FOut += '}';
  }
  FOut += '}';
  Raw("{\\*\\listoverridetable");
  for (int32_t i = 0; i < nums->Count(); ++i) {
    Raw("{\\listoverride");
    KwN("listid", 1000 + i);
    Raw("\\listoverridecount0");
    KwN("ls", i + 1);
    FOut += '}';
  }
  FOut += '}';
}

void TRtfWriter::DoStylePAPX(const TQuarnPAPX* APAPX, const TQuarnStyle* ABase) {
  const TQuarnPAPX* pap = APAPX;
  auto stated = [&](int32_t AId) { return pap->Find(AId) >= 0; };
  auto own = [&](int32_t AId) { return ABase && stated(AId); };
  const bool rtl = pap->RTL();
  if (rtl) Kw("rtlpar");
  // The alignment as the side of the page, as for a paragraph's own.
  if (pap->GetAlignment() != oqptaLeft || stated(oqpiAlignment)) {
    static const char* align[] = {"ql", "qc", "qr", "qj"};
    static const char* alignRtl[] = {"qr", "qc", "ql", "qj"};
    const int side = std::clamp(static_cast<int>(pap->GetAlignment()), 0, 3);
    Kw((rtl ? alignRtl : align)[side]);
  }
  if (pap->GetIndentLeft() != 0 || own(oqpiIndentLeft)) KwN("li", Twips(pap->GetIndentLeft()));
  if (pap->GetIndentRight() != 0 || own(oqpiIndentRight)) KwN("ri", Twips(pap->GetIndentRight()));
  if (pap->GetIndentHanging() != 0)
    KwN("fi", -Twips(pap->GetIndentHanging()));
  else if (pap->GetIndentFirstLine() != 0 || own(oqpiIndentFirstLine) || own(oqpiIndentHanging))
    KwN("fi", Twips(pap->GetIndentFirstLine()));
  if (pap->GetSpaceBefore() != 0 || own(oqpiSpaceBefore)) KwN("sb", Twips(pap->GetSpaceBefore()));
  if (pap->GetSpaceAfter() != 0 || own(oqpiSpaceAfter)) KwN("sa", Twips(pap->GetSpaceAfter()));
  // Line spacing in lines of 12 points: negative for an exact height, a least height without
  // "\\slmult1", a multiple of single spacing with it.
  if (stated(oqpiLineSpacing) || stated(oqpiLineSpacingType)) {
    const TQuarnPAPLineSpacingType kind = pap->GetLineSpacingType();
    const double lines = kind == aplstSingle     ? 1.0
                         : kind == aplst1_5Lines ? 1.5
                         : kind == aplstDouble   ? 2.0
                                                 : pap->GetLineSpacing();
    const bool fixed = kind == aplstExactly || kind == aplstAtLeast;
    KwN("sl", std::llround((kind == aplstExactly ? -lines : lines) * 240));
    KwN("slmult", fixed ? 0 : 1);
  }
  if (pap->GetKeepLines())
    Kw("keep");
  else if (own(oqpiKeepLines))
    KwN("keep", 0);
  if (pap->GetKeepNext())
    Kw("keepn");
  else if (own(oqpiKeepNext))
    KwN("keepn", 0);
  if (pap->GetPageBreakBefore())
    Kw("pagebb");
  else if (own(oqpiPageBreakBefore))
    KwN("pagebb", 0);
  if (pap->GetContextualSpacing())
    Kw("contextualspace");
  else if (own(oqpiContextualSpacing))
    KwN("contextualspace", 0);
  DoTabStops(pap->GetTabStops());
}

void TRtfWriter::DoStylesheet() {
  TQuarnStyles* styles = FDoc->Styles();
  if (!styles || styles->Count() == 0) return;
  Raw("{\\stylesheet");
  // The style a style is based on, where the stylesheet has it: one of the same kind, never the
  // style itself.
  auto baseOf = [this](const TQuarnStyle* AStyle) -> const TQuarnStyle* {
    const TQuarnStyle* base = AStyle->BasedOn();
    return base && base != AStyle && base->Type_() == AStyle->Type_() && StyleNumber(base) >= 0 ? base
                                                                                                : nullptr;
  };
  for (size_t i = 0; i < FStyles.size(); ++i) {
    if (auto* ps = dynamic_cast<TQuarnParaStyle*>(FStyles[i])) {
      // Paragraph styles by name ("heading 1" and the like), which readers map to their own.
      const TQuarnStyle* base = baseOf(ps);
      FOut += '{';
      KwN("s", static_cast<int64_t>(i));
      if (TQuarnPAPX* pap = ps->PAPX()) DoStylePAPX(pap, base);
      DoStyleCHPX(ps, ps->CHPX(), base);
      if (base) KwN("sbasedon", StyleNumber(base));
      if (auto* next = dynamic_cast<const TQuarnParaStyle*>(ps->Next()))
        if (int32_t n = StyleNumber(next); n >= 0) KwN("snext", n);
      FOut += ' ';
      Text(ps->Name());
      Raw(";}");
      continue;
    }
    auto* cs = dynamic_cast<TQuarnCharStyle*>(FStyles[i]);
    if (!cs) continue;
    const TQuarnStyle* base = baseOf(cs);
    Raw("{\\*");
    KwN("cs", static_cast<int64_t>(i));
    FOut += ' ';
    DoStyleCHPX(cs, cs->CHPX(), base);
    if (base) KwN("sbasedon", StyleNumber(base));
    FOut += ' ';
    Text(cs->Name());
    Raw(";}");
  }
  FOut += '}';
}

void TRtfWriter::DoSubDoc(TQuarnLogDocEditor* ADoc, const char* AOpen) {
  if (!ADoc) return;
  Raw(AOpen);
  DoParas(ADoc->Paras(), 0);
  FOut += '}';
}

bool TRtfWriter::HasHdrFtr(TQuarnLogDocEditor* (TQuarnHeadersFooters::*AKind)() const) const {
  if (!FEditor || FEditor->IsSubDocument()) return false;
  TQuarnHeadersFooters* h = FEditor->Headers();
  TQuarnHeadersFooters* f = FEditor->Footers();
  return (h && (h->*AKind)()) || (f && (f->*AKind)());
}

// A reader shows the first-page header only on a section that says it has a title page, and the
// even-page one only where the document says it has facing pages; a header group alone says
// neither. A document that keeps those switches itself (one read from a file that has them) says
// them as it has them; otherwise every header it has is shown, as the layout does.
bool TRtfWriter::TitlePageShown(const TQuarnSEP* ASEP) const {
  const TQuarnDOP* dop = FDoc->DOP();
  return ASEP->TitlePg() || (!(dop && dop->HeadersBySettings()) && HasHdrFtr(&TQuarnHeadersFooters::First));
}

bool TRtfWriter::EvenPagesShown() const {
  const TQuarnDOP* dop = FDoc->DOP();
  return dop && dop->HeadersBySettings() ? dop->EvenAndOddHeaders() : HasHdrFtr(&TQuarnHeadersFooters::Even);
}

void TRtfWriter::DoHeadersFooters() {
  if (!FEditor || FEditor->IsSubDocument()) return;
  if (TQuarnHeadersFooters* h = FEditor->Headers()) {
    DoSubDoc(h->First(), "{\\headerf ");
    DoSubDoc(h->Default_(), "{\\header ");
    DoSubDoc(h->Even(), "{\\headerl ");
  }
  if (TQuarnHeadersFooters* f = FEditor->Footers()) {
    DoSubDoc(f->First(), "{\\footerf ");
    DoSubDoc(f->Default_(), "{\\footer ");
    DoSubDoc(f->Even(), "{\\footerl ");
  }
}

void TRtfWriter::Write(TQuarnLogParas* ABody, TStream& AStream) {
  if (TQuarnBookmarks* b = FDoc->Bookmarks()) b->Reindex();
  TQuarnCHP* master = FDoc->MasterCHP();
  FontIndex(master->FontName().empty() ? UString(u"Arial") : master->FontName());
  if (TQuarnStyles* styles = FDoc->Styles())
    for (int32_t i = 0; i < styles->Count(); ++i) {
      FStyleIndex.emplace(styles->GetStyle(i), static_cast<int32_t>(FStyles.size()));
      FStyles.push_back(styles->GetStyle(i));
    }

  // The parts that use fonts and colours are written first, so the tables are complete when
  // the header is put in front of them.
  std::string body, stylesheet, lists, headers;
  if (ABody != FDoc->Paras()) {
    // A selection's fonts and colours number as in the whole document's tables.
    DoParas(FDoc->Paras(), 0);
    FOut.clear();
    FOpenFields.clear();
    FListCounters.clear();
    FHasNumbering = false;
  }
  // The first section's set-up opens the body; every section break writes the next one's.
  const TQuarnSEP* firstSect = FDoc->SEP();
  for (int32_t i = 0; i < FDoc->Paras()->Count(); ++i)
    if (FDoc->Paras()->Items(i)->Type_() == alptPara && FDoc->Paras()->Items(i)->AsPara()->SEP()) {
      firstSect = FDoc->Paras()->Items(i)->AsPara()->SEP();
      break;
    }
  std::string section;
  DoSection(firstSect);
  section.swap(FOut);
  FSectionBody = ABody == FDoc->Paras() ? ABody : nullptr;
  DoParas(ABody, 0);
  // A field left open by a damaged chain still closes its group.
  for (size_t i = 0; i < FOpenFields.size(); ++i) Raw("}}");
  FOpenFields.clear();
  body.swap(FOut);
  FSectionBody = nullptr;
  DoSection(firstSect);
  FOut.clear();
  DoHeadersFooters();
  headers.swap(FOut);
  DoStylesheet();
  stylesheet.swap(FOut);
  if (FHasNumbering) DoNumberings();
  lists.swap(FOut);

  Raw("{\\rtf1\\fbidis\\ansi\\ansicpg0\\uc1\\deff0\\fet2");
  if (const TQuarnSEP* sep = firstSect) {
    KwN("paperw", Twips(sep->GetPageWidth()));
    KwN("paperh", Twips(sep->GetPageHeight()));
    KwN("margl", Twips(sep->GetMargLeft()));
    KwN("margt", Twips(sep->GetMargTop()));
    KwN("margr", Twips(sep->GetMargRight()));
    KwN("margb", Twips(sep->GetMargBottom()));
    if (sep->GetLandscape()) Kw("landscape");
  }
  // The default tab width: a reader that finds none takes half an inch, which may not be the
  // document's.
  if (const TQuarnDOP* dop = FDoc->DOP(); dop && dop->TabWidth() > 0 && std::isfinite(dop->TabWidth()))
    KwN("deftab", Twips(std::min(dop->TabWidth(), 1584.0)));
  if (EvenPagesShown()) Kw("facingp");
  Raw("{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}");
  Raw("{\\fonttbl");
  for (size_t i = 0; i < FFonts.size(); ++i) {
    FOut += '{';
    KwN("f", static_cast<int64_t>(i));
    Raw("\\fnil\\fcharset0 ");
    Text(FFonts[i]);
    Raw(";}");
  }
  FOut += '}';
  if (!FColors.empty()) {
    Raw("{\\colortbl;");
    for (uint32_t c : FColors) {
      KwN("red", (c >> 16) & 0xFF);
      KwN("green", (c >> 8) & 0xFF);
      KwN("blue", c & 0xFF);
      FOut += ';';
    }
    FOut += '}';
  }
  FOut += stylesheet;
  Raw("{\\*\\generator Pelmira_2.00.53}");
  // Says that cell padding is named as other producers name it; older files of this program,
  // without it, named the sides as the keywords are called.
  Raw("{\\*\\pelmiraclpad}");
  FOut += lists;
  if (!FAuthors.empty()) {
    Raw("{\\*\\revtbl {Unknown;}");
    for (const UString& a : FAuthors) {
      FOut += '{';
      Text(a);
      Raw(";}");
    }
    FOut += '}';
  }
  FOut += section;
  FOut += headers;
  AStream.WriteBuffer(FOut);
  body += '}';  // one write for the rest: a growing memory stream copies less
  AStream.WriteBuffer(body);
}

}  // namespace

void TQuarnWriteRTF::SaveToFile(const UString& AFilename, TQuarnLogSelection* ASelection) {
  TQuarnOutputFile out(Utf16ToUtf8(AFilename));
  SaveToStream(out.Stream(), ASelection);
  out.Commit();
}

void TQuarnWriteRTF::SaveToStream(TStream& AStream, TQuarnLogSelection* ASelection) {
  if (ASelection) {
    TQuarnLogParas parts(nullptr, FDoc->ParaManager());
    ASelection->TagPilcrow();
    ASelection->CopyContent(&parts);
    TRtfWriter(FDoc).Write(&parts, AStream);
  } else {
    TRtfWriter(FDoc).Write(FDoc->Paras(), AStream);
  }
}

}  // namespace quarn
