/*
 * Turns a document held in memory into the source text of a Pascal unit whose procedure rebuilds
 * it through calls on an editor object. TCodeWriter walks the paragraphs, tables, text boxes,
 * headers and footers recursively and collects the statements for them in a body buffer, while
 * picture constants and the style procedure go straight to the output lines. The walk also sets
 * flags for the helper variables its statements mention, so the var section is written only after
 * the walk has ended. Small spelling functions and export tables decide how a value looks in
 * Pascal and which properties are written. Execute creates a fresh writer for one run and fills
 * the caller's list.
 */
#include "formats/source/file_to_code.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <span>

#include "base/streams.h"
#include "editor/log_editor.h"
#include "model/core/border_styles.h"
#include "model/core/picture_types.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/prop_list.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Fixed notation through to_chars ignores the locale, so the decimal mark is a point, as a Pascal
// literal needs: 12.5 gives "12.50". NaN and infinity have no literal and become 0.
UString F(double AValue, int ADigits = 2) {
  if (!std::isfinite(AValue)) AValue = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed, ADigits);
  return Utf8ToUtf16(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// Pads to at least six hex digits but does not cut longer values: 0xFF gives "$0000FF", 0xFF000000
// gives "$FF000000".
UString Color(uint32_t AColor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%.6X", AColor);
  return Utf8ToUtf16(buf);
}

// One quoted piece: runs of ordinary characters in apostrophes (doubled inside), control
// characters as #N between them.
UString QuotePiece(UStringView AText) {
  UString out;
  bool open = false;
  for (char16_t c : AText) {
    // A control character closes the open literal first, because #N must stand outside
    // apostrophes. For example, it's, a tab, then ok becomes 'it''s'#9'ok', which Pascal reads as
    // one string.
    if (c < 32) {
      if (open) out += u'\'';
      open = false;
      out += u"#" + Utf8ToUtf16(std::to_string(static_cast<int>(c)));
      continue;
    }
    if (!open) out += u'\'';
    open = true;
    if (c == u'\'') out += u'\'';
    out += c;
  }
  if (open) out += u'\'';
  // Only empty input leaves nothing written, and an empty literal still has to be there as the
  // argument.
  return out.empty() ? UString(u"''") : out;
}

// Styles without a case of their own are written as stbSingle, so the generated unit names only
// the constants listed here.
const char16_t* BorderStyleName(TST_Border AStyle) {
  switch (AStyle) {
    case stbNone:
      return u"stbNone";
    case stbSingle:
      return u"stbSingle";
    case stbThick:
      return u"stbThick";
    case stbDouble:
      return u"stbDouble";
    case stbDotted:
      return u"stbDotted";
    case stbDashed:
      return u"stbDashed";
    default:
      return u"stbSingle";
  }
}

// How the export writes one item of a property list: the property's name is its family row's.
enum TExportForm : uint8_t {
  efFlag,       // "Name := True" when the item is true
  efFloat,      // a number of points
  efColor,      // a colour
  efEnum,       // the value's name from Spell; nothing where Spell gives none
  efString,     // a literal
  efStyle,      // the style the item refers to, from the document's Collection of styles
  efBorderAdd,  // "AddName" to make the side, then its values set on "Name"
  efBorderAt    // the side's values set on what "AddName" makes
};

struct TExportRow {
  int32_t Id;
  TExportForm Form;
  // Set for efEnum rows only; Props calls it without a null check, so a new efEnum row must supply
  // one.
  UString (*Spell)(int32_t) = nullptr;
  // Set for efStyle rows only; it becomes the collection in "ADoc.Styles.Chars[...]" and, like
  // Spell, is used without a check.
  const char16_t* Collection = nullptr;
};

// The clamp keeps the index inside the name table, so a value above the last member is spelled as
// oqcuWavyDouble.
UString SpellUnderline(int32_t AValue) {
  return u"oqcu" +
         UString(QuarnChpUnderlineName[static_cast<size_t>(std::clamp<int32_t>(AValue, 0, oqcuWavyDouble))]);
}
// The empty result for the remaining value tells Props to write no statement at all.
UString SpellSubSuperscript(int32_t AValue) {
  switch (std::clamp<int32_t>(AValue, 0, oqcssSuperscript)) {
    case oqcssSubscript:
      return u"oqcssSubscript";
    case oqcssSuperscript:
      return u"oqcssSuperscript";
    default:
      return UString();
  }
}
// The mask keeps the index within the four names by wrapping, not clamping: 5 is written as
// oqptaCenter.
UString SpellAlignment(int32_t AValue) {
  static const char16_t* align[] = {u"Left", u"Center", u"Right", u"Justify"};
  return u"oqpta" + UString(align[AValue & 3]);
}
// Out-of-range values go to the nearest end: -1 gives atwtAuto and 7 gives atwtPoints.
UString SpellWidthType(int32_t AValue) {
  static const char16_t* widthType[] = {u"atwtAuto", u"atwtPercent", u"atwtPoints"};
  return widthType[std::clamp<int32_t>(AValue, 0, 2)];
}

// The items each list writes, by id; others are left out.
const TExportRow kChpxExport[] = {
    {oqciBold, efFlag},
    {oqciItalic, efFlag},
    {oqciStrikeThrough, efFlag},
    {oqciHidden, efFlag},
    {oqciShadow, efFlag},
    {oqciOutline, efFlag},
    {oqciEmboss, efFlag},
    {oqciEngrave, efFlag},
    {oqciSmallCaps, efFlag},
    {oqciAllCaps, efFlag},
    {oqciColor, efColor},
    {oqciFillColor, efColor},
    {oqciUnderline, efEnum, SpellUnderline},
    {oqciSubSuperscript, efEnum, SpellSubSuperscript},
    {oqciSize, efFloat},
    {oqciStyle, efStyle, nullptr, u"Chars"},
    {oqciFontName, efString},
};
// Paragraph borders take two statements, for a property X "PAPX.AddX;" and then
// "PAPX.X.SetVals(...);". Table borders use the other form and chain both in one,
// "TAPX.AddX.SetVals(...);".
const TExportRow kPapxExport[] = {
    {oqpiContextualSpacing, efFlag}, {oqpiAlignment, efEnum, SpellAlignment},
    {oqpiIndentLeft, efFloat},       {oqpiIndentRight, efFloat},
    {oqpiIndentFirstLine, efFloat},  {oqpiIndentHanging, efFloat},
    {oqpiLineSpacing, efFloat},      {oqpiSpaceBefore, efFloat},
    {oqpiSpaceAfter, efFloat},       {oqpiStyle, efStyle, nullptr, u"Paras"},
    {oqpiBorderLeft, efBorderAdd},   {oqpiBorderTop, efBorderAdd},
    {oqpiBorderRight, efBorderAdd},  {oqpiBorderBottom, efBorderAdd},
};
const TExportRow kTapxExport[] = {
    {oqtiAlignment, efEnum, SpellAlignment},
    {oqtiWidthType, efEnum, SpellWidthType},
    {oqtiIndent, efFloat},
    {oqtiWidth, efFloat},
    {oqtiCellMargLeft, efFloat},
    {oqtiCellMargTop, efFloat},
    {oqtiCellMargRight, efFloat},
    {oqtiCellMargBottom, efFloat},
    {oqtiStyle, efStyle, nullptr, u"Tables"},
    {oqtiBorderLeft, efBorderAt},
    {oqtiBorderTop, efBorderAt},
    {oqtiBorderRight, efBorderAt},
    {oqtiBorderBottom, efBorderAt},
    {oqtiBorderInsideVert, efBorderAt},
    {oqtiBorderInsideHoriz, efBorderAt},
};

// A property family as the export sees it: its rows and the items it writes.
struct TExportFamily {
  // Looks up a property's row by id; a null answer makes Props skip the item.
  const TQuarnPropRow* (*RowOf)(int32_t);
  std::span<const TExportRow> Rows;
};
const TExportFamily kChpxFamily{ChpRow, kChpxExport};
const TExportFamily kPapxFamily{PapRow, kPapxExport};
const TExportFamily kTapxFamily{TapRow, kTapxExport};

// Holds the state of one export. Statements for the body are buffered, so anything that must
// precede them in the unit can depend on what they turned out to use.
class TCodeWriter {
 public:
  TCodeWriter(TQuarnFileToCode& AOwner, TQuarnLogDocEditor* ADoc, TStringList& ALines)
      : FOwner(AOwner), FDoc(ADoc), FLines(ALines), FCurr(std::make_unique<TQuarnCHPX>(ADoc->MasterCHP())) {}

  void Run();

 private:
  // Adds to the body buffer, not to the output list. Code that has to appear before the main
  // procedure must use FLines directly.
  void L(const UString& ALine) { FBody.push_back(ALine); }
  void Comment(const UString& AText) {
    if (FOwner.Comments) L(u"  // " + AText);
  }
  void Pictures();
  void Styles();
  void Paras(const TQuarnLogParas* AParas, const UString& APrefix, int ADepth);
  void Para(const TQuarnLogPara* APara, const UString& APrefix);
  void CharRun(const TQuarnCharRun* ARun);
  void Table(const TQuarnTable* ATable, const UString& APrefix, int ADepth);
  void TextBoxes(const TQuarnLogPara* APara, const UString& APrefix);
  void HeadersFooters();
  // The statements that give AVar the items of AList.
  void Props(std::vector<UString>& AOut, const TQuarnPropList* AList, const UString& AVar,
             const TExportFamily& AFamily);
  void Border(std::vector<UString>& AOut, const UString& ATarget, const TQuarnDocPropBorder* B);
  UString SymbolOf(TQuarnPicture* APicture);
  UString FileOf(TQuarnPicture* APicture);

  TQuarnFileToCode& FOwner;
  TQuarnLogDocEditor* FDoc;
  TStringList& FLines;
  // Statements of the main procedure, held back until Run has written the declarations they need.
  std::vector<UString> FBody;
  // Mirrors what the generated CHPX variable holds at this point of the body, so a run with the
  // same properties as the one before it need not set them again. Whoever writes CHPX statements
  // into FBody must keep the two in step.
  std::unique_ptr<TQuarnCHPX> FCurr;
  // Each flag is raised where a statement using that variable is written, and Run then declares
  // it. CHPX and Stream are also created and freed on the strength of their flags.
  bool FUsesCHPX = false, FUsesPAPX = false, FUsesBookmark = false, FUsesGrObj = false, FUsesStream = false;
  bool FUsesFNPara = false, FUsesTAPX = false, FUsesComment = false, FUsesTxtBox = false;
  // Above zero while the contents of a text box are being written; TextBoxes then writes no
  // further boxes.
  int FTextBoxDepth = 0;
  int FTableDepths = 0;  // number of table variable sets used
  // Remembers the name given to a picture, so the constant declared by Pictures and the statements
  // written by CharRun agree on it.
  std::map<const TQuarnPicture*, UString> FSymbols;
};

UString TCodeWriter::SymbolOf(TQuarnPicture* APicture) {
  auto it = FSymbols.find(APicture);
  if (it != FSymbols.end()) return it->second;
  // One name per picture, made from its user name or its place in the store, and unique.
  UString base = APicture->UserName().empty()
                     ? u"Pict" + Utf8ToUtf16(std::to_string(FDoc->Pictures()->Find(APicture) + 1))
                     : TQuarnFileToCode::MakeSymbolName(APicture->UserName());
  UString name = u"Data_" + base;
  // Tries suffixes from 2 upwards until no other picture has the name: two pictures called
  // logo.png become Data_logo_png and Data_logo_png_2.
  for (int n = 2; [&] {
         for (auto& [p, s] : FSymbols)
           if (s == name) return true;
         return false;
       }();
       ++n)
    name = u"Data_" + base + u"_" + Utf8ToUtf16(std::to_string(n));
  FSymbols[APicture] = name;
  return name;
}

UString TCodeWriter::FileOf(TQuarnPicture* APicture) {
  // Only the base name of what the file called it: no folder of the document reaches the path.
  std::string base = std::filesystem::path(Utf16ToUtf8(APicture->UserName())).filename().string();
  // A name with no usable base falls back to the symbol without its five-character "Data_" prefix.
  // The first picture in the store, with no user name and extension png, becomes Pict1.png.
  if (base.empty() || base == "." || base == "..")
    base = Utf16ToUtf8(SymbolOf(APicture).substr(5)) + "." + Utf16ToUtf8(APicture->Ext());
  UString dir = FOwner.PicturesDir;
  // An empty folder stays empty, so the result is then a bare file name and not a path from the
  // root.
  if (!dir.empty() && dir.back() != u'/') dir += u'/';
  return dir + Utf8ToUtf16(base);
}

// Depending on PicturesInCode, a stored picture becomes a byte array constant in the unit or a
// file on disk. The file path comes from FileOf, which CharRun calls again for the statement that
// loads it.
void TCodeWriter::Pictures() {
  TQuarnPictures* pics = FDoc->Pictures();
  for (int32_t i = 0; i < pics->Count(); ++i) {
    TQuarnPicture* p = pics->Items(i);
    TMemoryStream data;
    p->SaveToStream(data);
    std::string bytes(static_cast<size_t>(data.Size()), '\0');
    // Rewinds so that the read starts at the first byte saved.
    data.SetPosition(0);
    if (!bytes.empty()) data.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (!FOwner.PicturesInCode) {
      WriteFileBytes(Utf16ToUtf8(FileOf(p)), bytes);
      continue;
    }
    if (bytes.empty()) continue;
    // Pascal array bounds are inclusive, hence size minus one: three bytes give array[0..2].
    std::string s = "const " + Utf16ToUtf8(SymbolOf(p)) + ": array[0.." + std::to_string(bytes.size() - 1) +
                    "] of byte = (\r\n";
    char hex[8];
    for (size_t k = 0; k < bytes.size(); ++k) {
      // The cast stops a char above 127 from being sign-extended, which would print eight hex
      // digits instead of two.
      std::snprintf(hex, sizeof hex, "$%.2X,", static_cast<unsigned char>(bytes[k]));
      s += hex;
      // Breaks the line after 32 bytes, except after the last byte. The text therefore ends in a
      // comma when the loop is done, and pop_back removes exactly that: 64 bytes give one break
      // and no trailing one.
      if ((k + 1) % 32 == 0 && k + 1 < bytes.size()) s += "\r\n";
    }
    s.pop_back();
    s += ");";
    FLines.Add(Utf8ToUtf16(s));
  }
}

// Writes width, colour, style and space in the order SetVals takes them, for example
// ".SetVals(0.50,$000000,stbSingle,1.00);". ATarget is any Pascal expression that yields the
// border.
void TCodeWriter::Border(std::vector<UString>& AOut, const UString& ATarget, const TQuarnDocPropBorder* B) {
  AOut.push_back(u"  " + ATarget + u".SetVals(" + F(B->Width()) + u"," + Color(B->Color()) + u"," +
                 BorderStyleName(B->Style()) + u"," + F(B->Space()) + u");");
}

// Goes through the list in its own order and looks up each item twice: in the family for the
// property's name, and in the export rows for its form. An item missing from either is skipped.
// AVar must already refer to a list in the generated code, since only assignments to it are
// written here.
void TCodeWriter::Props(std::vector<UString>& AOut, const TQuarnPropList* AList, const UString& AVar,
                        const TExportFamily& AFamily) {
  for (int32_t i = 0; i < AList->Count(); ++i) {
    const TQuarnPropItem& item = *AList->GetItems(i);
    const TQuarnPropRow* prop = AFamily.RowOf(item.Id);
    auto row = std::find_if(AFamily.Rows.begin(), AFamily.Rows.end(),
                            [&](const TExportRow& r) { return r.Id == item.Id; });
    if (!prop || row == AFamily.Rows.end()) continue;
    // The value as the list's typed getter answers it (enumerations kept to their members, a
    // style only with its own list); the item itself where no getter answers by id.
    TQuarnPropItem v = item;
    ReadPropRow(prop, *AList, v);
    const UString target = u"  " + AVar + u"." + prop->Name;
    auto set = [&](const UString& AValue) { AOut.push_back(target + u" := " + AValue + u";"); };
    switch (row->Form) {
      case efFlag:
        if (v.ValBool) set(u"True");
        break;
      case efFloat:
        set(F(v.ValFloat));
        break;
      case efColor:
        set(Color(v.ValDWord));
        break;
      case efEnum:
        // An empty spelling means the value has nothing to set.
        if (UString name = row->Spell(v.ValInt); !name.empty()) set(name);
        break;
      case efString:
        set(QuotePiece(AList->GetString(i)));
        break;
      case efStyle:
        // The cast gives null for a missing object or one that is not a style, and the assignment
        // is then left out.
        if (const auto* style = dynamic_cast<const TQuarnStyle*>(v.ValObj))
          set(u"ADoc.Styles." + UString(row->Collection) + u"[" + QuotePiece(style->Id()) + u"]");
        break;
      case efBorderAdd:
      case efBorderAt:
        if (const auto* b = dynamic_cast<const TQuarnDocPropBorder*>(item.ValOwnedObj)) {
          // With the add form this expression stands alone as a statement and the values are set
          // on the property; with the other form SetVals is called directly on its result.
          const UString add = AVar + u".Add" + prop->Name;
          if (row->Form == efBorderAdd) AOut.push_back(u"  " + add + u";");
          Border(AOut, row->Form == efBorderAdd ? AVar + u"." + prop->Name : add, b);
        }
        break;
    }
  }
}

// Builds the AddStyles procedure, which the main procedure calls. The style's runtime type decides
// whether it is added as a character or a paragraph style; hidden styles and other kinds are
// passed over.
void TCodeWriter::Styles() {
  std::vector<UString> out;
  TStringList all;
  FDoc->Styles()->GetAllStyles(all);
  for (int32_t i = 0; i < all.Count(); ++i) {
    auto* st = static_cast<TQuarnStyle*>(all.Objects(i));
    if (!st || st->Hidden()) continue;
    TQuarnCHPX* chpx = st->StyleCHPX();
    TQuarnPAPX* papx = st->StylePAPX();
    UString args = QuotePiece(st->Id()) + u"," + QuotePiece(st->Name());
    if (dynamic_cast<TQuarnCharStyle*>(st)) {
      if (FOwner.Comments) out.push_back(u"  // Character style \"" + st->Name() + u"\"");
      if (chpx && chpx->Count() > 0) {
        out.push_back(u"  Style := ADoc.Styles.AddChar(" + args + u");");
        // In AddStyles the variable refers to the style's own list, so that procedure neither
        // creates nor frees it, unlike the CHPX of the main procedure.
        out.push_back(u"  CHPX := TQuarnCharStyle(Style).CHPX;");
        Props(out, chpx, u"CHPX", kChpxFamily);
      }
    } else if (dynamic_cast<TQuarnParaStyle*>(st)) {
      if (FOwner.Comments) out.push_back(u"  // Paragraph style \"" + st->Name() + u"\"");
      if ((papx && papx->Count() > 0) || (chpx && chpx->Count() > 0)) {
        out.push_back(u"  Style := ADoc.Styles.AddPara(" + args + u");");
        // The statements that follow change the new style's own lists.
        if (papx && papx->Count() > 0) {
          out.push_back(u"  PAPX := TQuarnParaStyle(Style).PAPX;");
          Props(out, papx, u"PAPX", kPapxFamily);
        }
        if (chpx && chpx->Count() > 0) {
          out.push_back(u"  CHPX := TQuarnParaStyle(Style).CHPX;");
          Props(out, chpx, u"CHPX", kChpxFamily);
        }
      }
    } else {
      continue;
    }
    if (st->BasedOn())
      out.push_back(u"  Style.BasedOn := ADoc.Styles.Find(" + QuotePiece(st->BasedOn()->Id()) + u");");
  }
  // These three variables are declared whether or not a style uses them, so no flags are needed
  // here.
  FLines.Add(u"procedure AddStyles(ADoc: TQuarnLogDocEditor);");
  FLines.Add(u"var");
  FLines.Add(u"  Style: TQuarnStyle;");
  FLines.Add(u"  CHPX: TQuarnCHPX;");
  FLines.Add(u"  PAPX: TQuarnPAPX;");
  FLines.Add(u"begin");
  for (const UString& l : out) FLines.Add(l);
  FLines.Add(u"end;");
}

// Writes the statements for one run. If the run has properties, the CHPX variable is first brought
// up to date and chpArg puts it in front of the text; otherwise chpArg stays empty and the call
// has no such argument.
void TCodeWriter::CharRun(const TQuarnCharRun* ARun) {
  const TQuarnCHPX* c = ARun->CHPX();
  UString chpArg;
  if (c && c->Count() > 0) {
    if (!FCurr->Equal(c)) {
      // Props writes only the items present, so values left from an earlier run would remain
      // without this Clear.
      L(u"  CHPX.Clear;");
      Props(FBody, c, u"CHPX", kChpxFamily);
      FCurr->Clear();
      FCurr->Assign(c, FDoc->Styles());
    }
    // Raised even when the properties were already current, because the statement below may still
    // name CHPX.
    FUsesCHPX = true;
    chpArg = u"CHPX,";
  }
  switch (ARun->Type_()) {
    case acrtText:
      // The stand-in a field without a result was given, for the painter to draw over, is no text.
      if (const TQuarnComplexField* f = QuarnResultFieldOf(ARun); f && f->PlaceholderResult()) break;
      // As typed: capitals and small capitals are in the CHPX statements above.
      L(u"  Para.AppendPlainText(" + chpArg + TQuarnFileToCode::WText(ARun->RawText()) + u");");
      break;
    case acrtTab:
      L(u"  Para.AppendTab;");
      break;
    case acrtBreak: {
      static const char16_t* names[] = {u"LineBreak", u"PageBreak", u"Column",
                                        u"Marker",    u"Separator", u"ContinuationSeparator"};
      auto t = static_cast<const TQuarnCharRunBreak*>(ARun)->BreakType();
      // A type beyond the six names is written as acrbtLineBreak.
      L(UString(u"  Para.AppendBreak(acrbt") + names[t < 6 ? t : 0] + u");");
      break;
    }
    case acrtHyperlink: {
      Comment(u"Hyperlink");
      const TQuarnHyperlink* h = static_cast<const TQuarnCharRunHyperlink*>(ARun)->Hyperlink();
      // A run without its hyperlink object still keeps its text, with an empty address.
      L(u"  Para.AppendHyperlink(" + TQuarnFileToCode::WText(h ? h->Address() : UString()) + u"," +
        TQuarnFileToCode::WText(ARun->Text()) + u");");
      break;
    }
    case acrtGraphic: {
      const auto* g = dynamic_cast<const TQuarnGraphicPicture*>(
          static_cast<const TQuarnCharRunGraphic*>(ARun)->Graphic());
      // Only graphics that hold a picture are written here; text boxes are reached through the
      // paragraph's graphics in TextBoxes.
      if (!g || !g->Picture()) break;
      Comment(u"Picture");
      FUsesGrObj = true;
      if (FOwner.PicturesInCode) {
        FUsesStream = true;
        UString sym = SymbolOf(g->Picture());
        // A type past the end of the name table takes the table's last name.
        UString type(
            QuarnPictureTypeName[std::min<int>(g->Picture()->OrigType(), QuarnPictureTypeName.size() - 1)]);
        // Only ASCII letters are raised, so a name such as png would give the constant aptPNG.
        for (char16_t& ch : type) ch = static_cast<char16_t>(ch >= u'a' && ch <= u'z' ? ch - 32 : ch);
        // One stream serves all pictures of the unit. It is emptied so that a longer earlier
        // picture leaves no tail, and after the write it is moved back to the start for
        // AppendGraphic to read.
        L(u"  Stream.Size := 0;");
        L(u"  Stream.Write(" + sym + u",SizeOf(" + sym + u"));");
        L(u"  Stream.Seek(0,soFromBeginning);");
        L(u"  GrObj := Para.AppendGraphic(Stream,apt" + type + u");");
      } else {
        L(u"  GrObj := Para.AppendGraphic(" + TQuarnFileToCode::WText(FileOf(g->Picture())) + u");");
      }
      L(u"  GrObj.Width := " + F(g->Width()) + u";");
      L(u"  GrObj.Height := " + F(g->Height()) + u";");
      break;
    }
    case acrtSimpleField: {
      const TQuarnSimpleField* f = static_cast<const TQuarnCharRunSimpleField*>(ARun)->SimpField();
      Comment(u"Field");
      // The field's shown text comes before its instruction; without a field object the
      // instruction is an empty literal.
      L(u"  Para.AppendField(" + chpArg + TQuarnFileToCode::WText(ARun->Text()) + u"," +
        TQuarnFileToCode::WText(f ? f->InstrText() : UString()) + u");");
      break;
    }
    case acrtFootnoteRef: {
      const auto* n = static_cast<const TQuarnCharRunFootnote*>(ARun);
      const TQuarnFootnoteBaseItem* item = n->Footnote();
      // Index counts from zero, so the note with index 0 is announced as #1, as is a run without
      // an item.
      Comment(UString(n->IsEndnoteMark() ? u"Endnote #" : u"Footnote #") +
              Utf8ToUtf16(std::to_string((item ? item->Index() : 0) + 1)));
      FUsesFNPara = true;
      // The note's paragraph goes into FNPara, which leaves Para on the paragraph whose runs are
      // still being written. The note's content is reduced to plain text.
      L(UString(u"  FNPara := ADoc.") + (n->IsEndnoteMark() ? u"AppendEndnote;" : u"AppendFootnote;"));
      L(u"  FNPara.AppendPlainText(" + TQuarnFileToCode::WText(item ? item->PlainText() : UString()) + u");");
      break;
    }
    case acrtLinked: {
      const auto* l = static_cast<const TQuarnCharRunLinked*>(ARun);
      if (l->LinkedType() == acrltComment) {
        // Only the first marker of a range carries the comment.
        const TQuarnCharRunLinked* first = l->GetFirst() ? l->GetFirst() : l;
        const auto* c = static_cast<const TQuarnComment*>(first->Field());
        if (!c) break;
        UString text;
        // Lines are joined by CR LF with none at the end; WText then spells two lines a and b as
        // 'a'#13#10'b'.
        for (int32_t i = 0; i < c->Text().Count(); ++i) text += (i ? u"\r\n" : u"") + c->Text()[i];
        UString call = u"Para.AppendComment(" + chpArg + TQuarnFileToCode::WText(c->Author()) + u"," +
                       TQuarnFileToCode::WText(text) + u");";
        // The neighbours tell the marker's role: none on either side is a point, no previous one
        // starts a range, and a previous one makes it an end. Bookmarks below follow the same
        // scheme.
        if (!l->LinkedPrev() && !l->LinkedNext()) {
          // A comment on a point: nothing to end.
          Comment(u"Comment");
          L(u"  " + call);
        } else if (!l->LinkedPrev()) {
          Comment(u"Comment");
          FUsesComment = true;
          // The start keeps the returned object in a variable because the end marker's statement
          // has to pass it to EndComment.
          L(u"  Comment := " + call);
        } else {
          FUsesComment = true;
          L(u"  Para.EndComment(Comment);");
        }
        break;
      }
      // Linked runs other than comments and bookmarks produce no statement.
      if (l->LinkedType() != acrltBookmark) break;
      const TQuarnCharRunLinked* firstMark = l->GetFirst() ? l->GetFirst() : l;
      const auto* bm = static_cast<const TQuarnBookmark*>(firstMark->Field());
      if (!bm) break;
      if (!l->LinkedPrev() && !l->LinkedNext()) {
        Comment(u"Bookmark");
        L(u"  Para.AppendBookmark(" + chpArg + TQuarnFileToCode::WText(bm->Name()) + u");");
      } else if (!l->LinkedPrev()) {
        Comment(u"Bookmark");
        FUsesBookmark = true;
        L(u"  Bookmark := Para.AppendBookmark(" + chpArg + TQuarnFileToCode::WText(bm->Name()) + u");");
      } else {
        FUsesBookmark = true;
        L(u"  Para.EndBookmark(Bookmark);");
      }
      break;
    }
    default:
      break;
  }
}

void TCodeWriter::Para(const TQuarnLogPara* APara, const UString& APrefix) {
  // Forgets the mirrored properties, so the first run here that has any writes its full set again,
  // starting with CHPX.Clear.
  FCurr->Clear();
  Comment(u"Paragraph");
  L(u"  Para := " + APrefix + u".Paras.AppendPara;");
  if (const TQuarnPAPX* x = APara->OwnPAPX(); x && x->Count() > 0) {
    FUsesPAPX = true;
    // PAPX refers to the list AddPAPX returns for this paragraph, so the unit does not create or
    // free it.
    L(u"  PAPX := Para.AddPAPX;");
    Props(FBody, x, u"PAPX", kPapxFamily);
  }
  // The contents of a box reuse the Para variable. TextBoxes therefore ends by setting it from the
  // last paragraph of APrefix, and this has to come before the runs, which append to Para.
  TextBoxes(APara, APrefix);
  TQuarnCharRuns* runs = APara->Runs();
  for (int32_t i = 0; i < runs->Count(); ++i) CharRun(runs->Items(i));
}

// Writes the table, then its rows and cells in order, and recurses through Paras for the cell
// contents. ATable's own properties come first, through the TAPX variable.
void TCodeWriter::Table(const TQuarnTable* ATable, const UString& APrefix, int ADepth) {
  // Each depth has its own variables, so a nested table does not overwrite its parent's.
  UString n = ADepth == 0 ? UString() : Utf8ToUtf16(std::to_string(ADepth));
  UString table = u"Table" + n, row = u"Row" + n, cell = u"Cell" + n;
  // Counts variable sets, not levels below the top: a table at depth 1 makes this 2, and Run then
  // declares both Table and Table1.
  FTableDepths = std::max(FTableDepths, ADepth + 1);
  Comment(u"Table");
  L(u"  " + table + u" := " + APrefix + u".Paras.AddTable;");
  if (const TQuarnTAPX* t = ATable->TAPX(); t && t->Count() > 0) {
    FUsesTAPX = true;
    L(u"  TAPX := " + table + u".TAPX;");
    Props(FBody, t, u"TAPX", kTapxFamily);
  }
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    const TQuarnTableRow* rw = ATable->GetRows(r);
    L(u"  " + row + u" := " + table + u".Add;");
    // A height of zero or less is not written; a positive one gets a single decimal.
    if (rw->AHeight() > 0) L(u"  " + row + u".AHeight := " + F(rw->AHeight(), 1) + u";");
    for (int32_t c = 0; c < rw->Count(); ++c) {
      const TQuarnTableCell* cl = rw->Items(c);
      L(u"  " + cell + u" := " + row + u".Add;");
      L(u"  " + cell + u".Width := " + F(cl->CalculatedWidth()) + u";");
      if (cl->GetMergedRoot()) L(u"  " + cell + u".MergedRoot := True;");
      if (cl->GetMerged()) L(u"  " + cell + u".Merged := True;");
      if (cl->GetMergedLast()) L(u"  " + cell + u".MergedLast := True;");
      if (cl->GetFillColor() != 0xFF000000u)
        L(u"  " + cell + u".FillColor := " + Color(cl->GetFillColor()) + u";");
      if (cl->AlignVert() != atcavTop)
        L(u"  " + cell + u".AlignVert := atcav" + UString(QuarnTableCellAlignVertNames[cl->AlignVert() & 3]) +
          u";");
      if (const TQuarnTableCellProps* pr = cl->Props(); pr && pr->HasBorders()) {
        // The border statements go through the cell's Props, so AddProps has to be written before
        // them.
        L(u"  " + cell + u".AddProps;");
        const TQuarnDocPropBorders* b = pr->Borders();
        // Runs parallel to names below; the two must keep the same order, and a null side is
        // skipped.
        const TQuarnDocPropBorder* sides[] = {b->Left(), b->Top(), b->Right(), b->Bottom()};
        static const char16_t* names[] = {u"Left", u"Top", u"Right", u"Bottom"};
        for (int k = 0; k < 4; ++k)
          if (sides[k]) Border(FBody, cell + u".Props.AddBorder" + names[k], sides[k]);
      }
      // The cell variable becomes the prefix, giving "Cell.Paras.AppendPara" at the top level, and
      // the greater depth gives a table nested in the cell its own variables.
      Paras(cl->Paras(), cell, ADepth + 1);
    }
  }
}

// The text boxes anchored to a paragraph, each with its own paragraphs; the paragraph variable
// comes back to the anchor paragraph afterwards. A text box inside a text box is left out: the
// generated unit has one text box variable.
void TCodeWriter::TextBoxes(const TQuarnLogPara* APara, const UString& APrefix) {
  TQuarnGraphicObjList* list = APara->Graphics();
  // The list may be null, which the condition checks before Count is asked for.
  for (int32_t i = 0; list && FTextBoxDepth == 0 && i < list->Count(); ++i) {
    const auto* shape = dynamic_cast<const TQuarnGraphicShape*>(list->Items(i));
    TQuarnLogDocument* box = shape && shape->TextBox() ? shape->TextBox()->Owner() : nullptr;
    if (!box) continue;
    Comment(u"Text box");
    FUsesGrObj = FUsesTxtBox = true;
    L(u"  GrObj := Para.AddTextBox;");
    // The helper function is added to the unit by Run, on the strength of FUsesTxtBox.
    L(u"  TxtBox := GetTextboxEditor(GrObj);");
    L(u"  GrObj.Width := " + F(shape->Width()) + u";");
    L(u"  GrObj.Height := " + F(shape->Height()) + u";");
    // Position is written only for a shape that is not in line with the text.
    if (shape->Wrap() != agowInLine) {
      L(u"  GrObj.PosLeft := " + F(shape->PosLeft()) + u";");
      L(u"  GrObj.PosTop := " + F(shape->PosTop()) + u";");
    }
    ++FTextBoxDepth;
    Paras(box->Paras(), u"TxtBox", 0);
    --FTextBoxDepth;
    L(u"  Para := " + APrefix + u".Paras.Last;");
  }
}

// The main document's footers, then its headers, each that exists.
void TCodeWriter::HeadersFooters() {
  TQuarnLogDocEditor* editor = FDoc;
  if (!editor) return;
  struct Part {
    TQuarnHeadersFooters* Set;
    // Used in the generated comment, while its first letter selects ADoc.Footers or ADoc.Headers,
    // so the lower case matters.
    const char16_t* Kind;  // "Footer" or "Header"
  };
  for (const Part& part : {Part{editor->Footers(), u"footer"}, Part{editor->Headers(), u"header"}}) {
    if (!part.Set) continue;
    const UString set = part.Kind[0] == u'f' ? u"ADoc.Footers" : u"ADoc.Headers";
    struct Which {
      TQuarnLogDocEditor* Doc;
      const char16_t* Name;  // the comment's words
      const char16_t* Add;
      const char16_t* Prefix;
    } which[] = {{part.Set->Default_(), u"Default ", u"AddDefault", u".Default_"},
                 {part.Set->Even(), u"Even page ", u"AddEven", u".Even"},
                 {part.Set->First(), u"First page ", u"AddFirst", u".First"}};
    for (const Which& w : which) {
      if (!w.Doc) continue;
      Comment(UString(w.Name) + part.Kind);
      // The part must be added before it is filled: "ADoc.Footers.AddDefault;" comes first, then
      // statements on "ADoc.Footers.Default_.Paras".
      L(u"  " + set + u"." + w.Add + u";");
      // Depth 0 reuses the top-level table variables, which is possible because the main text's
      // statements are complete by now.
      Paras(w.Doc->Paras(), set + w.Prefix, 0);
    }
  }
}

// The common step of the recursion: the main text, cells, text boxes, headers and footers all pass
// through it. APrefix is the Pascal expression whose Paras receives the items, in document order.
void TCodeWriter::Paras(const TQuarnLogParas* AParas, const UString& APrefix, int ADepth) {
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    const TQuarnLogParaItem* item = AParas->Items(i);
    if (item->Type_() == alptTable)
      Table(item->AsTable(), APrefix, ADepth);
    else
      Para(item->AsPara(), APrefix);
  }
}

// Assembles the unit in the order Pascal needs, with constants and helpers ahead of the procedure
// that uses them. ALines is emptied first, so earlier content of the caller's list is lost.
void TCodeWriter::Run() {
  FLines.Clear();
  for (const char16_t* l : {u"", u"interface", u"", u"uses Classes, SysUtils,",
                            u"     QuarnDefs, QuarnUtils, QuarnDocProps, QuarnCharRun, QuarnLogParas, "
                            u"QuarnLogEditor, QuarnFields,",
                            u"     QuarnGraphicTypes, QuarnGraphics;", u""})
    FLines.Add(l);
  // Goes in front of the blank first line from the loop, which then separates it from "interface".
  FLines.Insert(0, u"unit " + FOwner.UnitName + u";");
  FLines.Add(u"procedure " + FOwner.ProcedureName + u"(ADoc: TQuarnLogDocEditor);");
  FLines.Add(u"");
  FLines.Add(u"implementation");
  FLines.Add(u"");
  // Pictures and Styles write straight to FLines and so land here in the unit; what follows is
  // buffered in FBody until the declarations are out.
  Pictures();
  Styles();
  FLines.Add(u"");
  Comment(u"Main document");
  L(u"  ADoc.Clear;");
  Paras(FDoc->Paras(), u"ADoc", 0);
  HeadersFooters();
  // Known only after the whole walk, since a text box may also sit in a header or footer.
  if (FUsesTxtBox) {
    // The editor of a text box shape's own text, for the statements that fill it.
    for (const char16_t* l :
         {u"function GetTextboxEditor(AGrObj: TQuarnGraphicObj): TQuarnLogDocEditor;", u"begin",
          u"  Result := TQuarnLogDocEditor(TQuarnGraphicShape(AGrObj).TextBox.Owner);", u"end;", u""})
      FLines.Add(l);
  }
  FLines.Add(u"procedure " + FOwner.ProcedureName + u"(ADoc: TQuarnLogDocEditor);");
  FLines.Add(u"var");
  FLines.Add(u"  Para: TQuarnLogPara;");
  if (FUsesFNPara) FLines.Add(u"  FNPara: TQuarnLogPara;");
  if (FUsesCHPX) FLines.Add(u"  CHPX: TQuarnCHPX;");
  if (FUsesPAPX) FLines.Add(u"  PAPX: TQuarnPAPX;");
  if (FUsesTAPX) FLines.Add(u"  TAPX: TQuarnTAPX;");
  if (FUsesBookmark) FLines.Add(u"  Bookmark: TQuarnBookmark;");
  if (FUsesComment) FLines.Add(u"  Comment: TQuarnComment;");
  // Names must match those built in Table: no number for depth 0, then Table1, Row1, Cell1 and so
  // on.
  for (int d = 0; d < FTableDepths; ++d) {
    UString n = d == 0 ? UString() : Utf8ToUtf16(std::to_string(d));
    FLines.Add(u"  Table" + n + u": TQuarnTable;");
    FLines.Add(u"  Row" + n + u": TQuarnTableRow;");
    FLines.Add(u"  Cell" + n + u": TQuarnTableCell;");
  }
  if (FUsesGrObj) FLines.Add(u"  GrObj: TQuarnGraphicObj;");
  if (FUsesTxtBox) FLines.Add(u"  TxtBox: TQuarnLogDocEditor;");
  if (FUsesStream) FLines.Add(u"  Stream: TMemoryStream;");
  FLines.Add(u"begin");
  // CHPX is an object of the generated procedure itself, used as a scratch list for run after run,
  // so it is created here and freed at the end.
  if (FUsesCHPX) FLines.Add(u"  CHPX := TQuarnCHPX.Create(ADoc.MasterCHP);");
  if (FUsesStream) FLines.Add(u"  Stream := TMemoryStream.Create;");
  FLines.Add(u"  AddStyles(ADoc);");
  for (const UString& l : FBody) FLines.Add(l);
  if (FUsesCHPX) FLines.Add(u"  CHPX.Free;");
  if (FUsesStream) FLines.Add(u"  Stream.Free;");
  FLines.Add(u"end;");
  FLines.Add(u"");
  FLines.Add(u"end.");
}

}  // namespace

UString TQuarnFileToCode::WText(UStringView AText) {
  if (AText.empty()) return u"''";
  UString out;
  // Cuts the text into pieces of at most 255 characters, counted before quoting, to keep within
  // the classic length limit of a Pascal string literal. 600 characters become pieces of 255, 255
  // and 90, joined by plus signs across lines.
  for (size_t at = 0; at < AText.size(); at += 255) {
    if (at) out += u" +\r\n  ";
    out += QuotePiece(AText.substr(at, 255));
  }
  return out;
}

UString TQuarnFileToCode::MakeSymbolName(UStringView AName) {
  UString out;
  for (size_t i = 0; i < AName.size(); ++i) {
    char16_t c = AName[i];
    bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    bool digit = c >= u'0' && c <= u'9';
    // A digit may not open an identifier, so it is replaced in first place only: "2 cats.png"
    // becomes "__cats_png". The length stays the same.
    out += (letter || (digit && i > 0)) ? c : u'_';
  }
  return out.empty() ? UString(u"Name_") : out;
}

// A new writer for each call means flags, picture names and the body buffer start out empty.
void TQuarnFileToCode::Execute(TStringList& ALines) {
  TCodeWriter w(*this, FDoc, ALines);
  w.Run();
}

}  // namespace quarn
