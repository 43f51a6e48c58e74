#include "docx/docx_write.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "base/exception.h"
#include "base/output_file.h"
#include "base/text_utils.h"
#include "docx/docx_props.h"
#include "editor/builtin_styles.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/revisions.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/pictures.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "schema/wordml/frame.h"
#include "schema/wordml/numbering.h"
#include "schema/wordml/part_documents.h"
#include "schema/wordml/section_properties.h"
#include "schema/wordml/styles.h"

namespace quarn {

int32_t QuarnDocxRoundHalfEven(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  // The default floating-point rounding mode rounds halves to the even neighbour.
  const double r = std::nearbyint(AValue);
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t QuarnDocxLineValue(double ALines, int32_t AType) {
  switch (AType) {
    case aplstSingle:
      return 240;
    case aplst1_5Lines:
      return 360;
    case aplstDouble:
      return 480;
    default:
      return QuarnDocxRoundHalfEven(ALines * 240);
  }
}

TST_HexColor QuarnDocxHexColor(uint32_t AColor) {
  TST_HexColor c;
  if (AColor == 0xFF000000u) {
    c.nVal = 0;
    c.Val1 = sthcaAuto;
  } else {
    c.nVal = 1;
    c.Val2 = static_cast<int32_t>(AColor & 0x00FFFFFFu);
  }
  return c;
}

namespace {

int32_t Twips(double APoints) { return QuarnDocxRoundHalfEven(APoints * 20); }

void SetOn(TCT_OnOff* AOnOff) { AOnOff->SetVal(stooOn); }

// The sample of a custom format of decimals padded with zeros to ADigits: "001, 002, 003, ...".
// No reader pads past the widest it takes, so a wider level is written as that wide.
UString PaddedFormatSample(int32_t ADigits) {
  const size_t zeros = static_cast<size_t>(std::clamp(ADigits, 1, QuarnDocxMaxListDigits) - 1);
  UString out;
  for (char16_t last : {u'1', u'2', u'3'}) {
    out.append(zeros, u'0');
    out += last;
    out += u", ";
  }
  return out + u"...";
}

}  // namespace

bool TQuarnWriteDOCX::HasReadTheme() const { return FDoc.Styles() && !FDoc.Styles()->Theme().empty(); }

TQuarnWriteDOCX::TQuarnWriteDOCX(TQuarnLogDocEditor& ADoc)
    : FDoc(ADoc),
      FManager(std::make_unique<TDocxManager>(ADoc.DOP(), ADoc.Numberings(), ADoc.Hyperlinks(),
                                              ADoc.Pictures())) {}

TQuarnWriteDOCX::~TQuarnWriteDOCX() = default;

void TQuarnWriteDOCX::Warn(const UString& AText) { FWarnings.Add(AText); }

void TQuarnWriteDOCX::SaveToFile(const UString& AFilename) {
  // A crash or a failure mid-save never leaves a half-written package under the target's name.
  TQuarnOutputFile out(Utf16ToUtf8(AFilename));
  SaveToStream(out.Stream());
  out.Commit();
}

void TQuarnWriteDOCX::SaveToStream(TStream& AStream) {
  TQuarnHeadersFooters* headers = FDoc.Headers();
  const TQuarnDOP* dop = FDoc.DOP();
  FManager->SetEvenHeaders(dop && dop->HeadersBySettings() ? dop->EvenAndOddHeaders()
                                                           : headers && headers->Even());
  FManager->SetTrackRevisions(FDoc.Revision() && FDoc.Revision()->TrackChanges());
  FManager->SetDocumentProps(FDoc.DocumentProps());
  // A page colour other than white is the document's background, shown by its settings (readers
  // take the colour only where the settings show it).
  FManager->SetDisplayBackground(dop && (dop->Color() & 0xFFFFFFu) != 0xFFFFFFu);
  if (TQuarnStyles* styles = FDoc.Styles()) {
    FManager->SetTheme(styles->Theme());
    FManager->SetThemeFonts(styles->MajorFont(), styles->MinorFont());
  }
  try {
    FManager->BeginSaveToStream(AStream);
    DoStyles();
    DoMainDocument();
    DoNumbering();
  } catch (...) {
    // The package is closed so the stream and the container are left consistent; the caller
    // learns of the failure from the exception (SaveToFile then drops the file).
    try {
      FManager->CommitSaveToStream();
    } catch (...) {}
    LetGoOfStream();
    throw;
  }
  try {
    FManager->CommitSaveToStream();
  } catch (...) {
    LetGoOfStream();
    throw;
  }
}

void TQuarnWriteDOCX::LetGoOfStream() {
  // A package that could not be closed (a full disk) would try again from the manager's destructor,
  // writing into a stream its caller has freed by then: the manager goes now, while the stream is
  // still there, and a fresh one serves the next save.
  FManager =
      std::make_unique<TDocxManager>(FDoc.DOP(), FDoc.Numberings(), FDoc.Hyperlinks(), FDoc.Pictures());
}

// --- styles ----------------------------------------------------------------------------------------

void TQuarnWriteDOCX::DoStyles() {
  FManager->CreateStyles();
  TDocxStyles* part = FManager->DocxStyles();
  TStringKivList& attrs = part->Root()->RootAttributes();
  attrs.Clear();
  attrs.AddNameValue(u"xmlns:r", u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  attrs.AddNameValue(u"xmlns:w", u"http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  TCT_Styles* styles = part->Root()->Create_Styles();

  TCT_DocDefaults* defaults = styles->Create_DocDefaults();
  TEG_RPrBase* rpr = defaults->Create_RPrDefault()->Create_RPr()->EG_RPrContent()->EG_RPrBase();
  TQuarnCHP* chp = FDoc.MasterCHP();
  TCT_Fonts* fonts = rpr->Create_RFonts();
  // The faces the defaults hold and nothing else: a name the theme's body font would not give
  // back (text in no named font shows in a serif fallback) is written as a name, and East Asian
  // and complex-script faces only when the defaults name one. An invented face would change the
  // document's text on the next load. A theme reference beside a name would win over it, so a
  // named face is written without one.
  const bool named =
      !chp->FontName().empty() && (chp->_HasDefaultFont() || chp->FontName() != FManager->WrittenMinorFont());
  if (named) {
    // Faces the defaults name apart for ASCII and other Latin text are written apart, while the
    // record's face is still one of them (a later merge may have put another in its place).
    UString ascii, hAnsi;
    chp->DefaultItems().GetValue(oqciAscii, ascii);
    chp->DefaultItems().GetValue(oqcihAnsi, hAnsi);
    const bool apart =
        !ascii.empty() && !hAnsi.empty() && (chp->FontName() == ascii || chp->FontName() == hAnsi);
    fonts->SetAscii(apart ? ascii : chp->FontName());
    fonts->SetHAnsi(apart ? hAnsi : chp->FontName());
  } else {
    fonts->SetAsciiTheme(sttMinorHAnsi);
    fonts->SetHAnsiTheme(sttMinorHAnsi);
  }
  if (!chp->EastAsia().empty())
    fonts->SetEastAsia(chp->EastAsia());
  else if (!named)
    fonts->SetEastAsiaTheme(sttMinorHAnsi);
  if (!chp->CsFont().empty())
    fonts->SetCs(chp->CsFont());
  else if (!named)
    fonts->SetCstheme(sttMinorBidi);
  // The master record took the default paragraph style's size in; where a styled table's text
  // starts from the defaults' own size instead, that size is the one the defaults state.
  const TQuarnDOP* dop = FDoc.DOP();
  const bool tableSizes = dop && dop->TableTextSize() > 0;
  rpr->Create_Sz()->SetVal(QuarnDocxRoundHalfEven((tableSizes ? dop->TableTextSize() : chp->Size()) * 2));
  if (const double cs = tableSizes ? dop->TableTextCsSize() : chp->SizeCs(); cs > 0)
    rpr->Create_SzCs()->SetVal(QuarnDocxRoundHalfEven(cs * 2));
  if (!chp->Language().empty()) {
    TST_Lang lang;
    ReadUnionTST_Lang(chp->Language(), lang);
    rpr->Create_Lang()->SetPVal(lang);
  }

  // Every other value the defaults hold: text that is bold, coloured or underlined by its defaults
  // is so in every run, and a save that left them out changed the whole document. Only what
  // differs from a file without defaults is written.
  {
    const TQuarnCHP clean;
    TQuarnCHPX extra(nullptr);
    const std::pair<TQuarnChpId, bool> flags[] = {{oqciBold, chp->Bold()},
                                                  {oqciItalic, chp->Italic()},
                                                  {oqciStrikeThrough, chp->StrikeTrough()},
                                                  {oqciHidden, chp->Hidden()},
                                                  {oqciShadow, chp->Shadow()},
                                                  {oqciOutline, chp->Outline()},
                                                  {oqciEmboss, chp->Emboss()},
                                                  {oqciEngrave, chp->Engrave()},
                                                  {oqciSmallCaps, chp->SmallCaps()},
                                                  {oqciAllCaps, chp->AllCaps()},
                                                  {oqciRTL, chp->RTL()}};
    for (const auto& [id, on] : flags)
      if (on) extra.SetAsBoolean(id, true);
    if (chp->Color() != clean.Color()) extra.SetColor(chp->Color());
    if (chp->FillColor() != clean.FillColor()) extra.SetFillColor(chp->FillColor());
    if (chp->HighlightColor() != clean.HighlightColor()) extra.SetHighlightColor(chp->HighlightColor());
    if (chp->Underline() != clean.Underline()) extra.SetUnderline(chp->Underline());
    if (chp->UnderlineColor() != clean.UnderlineColor()) extra.SetUnderlineColor(chp->UnderlineColor());
    if (chp->SubSuperscript() != clean.SubSuperscript()) extra.SetSubSuperscript(chp->SubSuperscript());
    DoCHPX(&extra, *rpr);
    // The defaults' values beyond the record's fields (complex-script bold, a border...); the
    // faces among them were written above.
    DoCHPX(&chp->DefaultItems(), *rpr);
  }

  TQuarnPAP* pap = FDoc.MasterPAP();
  TCT_PPrBase* defaultPPr = defaults->Create_PPrDefault()->Create_PPr()->PPrBase();
  // Widow control, the line grid, East Asian spacing and word wrapping are on unless the defaults
  // turn them off.
  if (!pap->WidowControl()) defaultPPr->Create_WidowControl()->SetVal(stooOff);
  if (!pap->SnapToGrid()) defaultPPr->Create_SnapToGrid()->SetVal(stooOff);
  if (!pap->AutoSpaceDE()) defaultPPr->Create_AutoSpaceDE()->SetVal(stooOff);
  if (!pap->AutoSpaceDN()) defaultPPr->Create_AutoSpaceDN()->SetVal(stooOff);
  if (!pap->WordWrap()) defaultPPr->Create_WordWrap()->SetVal(stooOff);
  TCT_Spacing* sp = defaultPPr->Create_Spacing();
  sp->SetBefore(Twips(pap->SpaceBefore()));
  sp->SetAfter(Twips(pap->SpaceAfter()));
  sp->SetLine(QuarnDocxLineValue(pap->LineSpacing(), pap->LineSpacingType()));
  sp->SetLineRule(pap->LineSpacingType() == aplstAtLeast   ? stlsrAtLeast
                  : pap->LineSpacingType() == aplstExactly ? stlsrExact
                                                           : stlsrAuto);
  {
    // The alignment, indents, shading, outline level and the like, where they differ from a file
    // without defaults (the list's setters store only what differs from the record under it).
    TQuarnPAP clean;
    clean.SetDefault(true);
    TQuarnPAPX extra(&clean, TQuarnPAPX::TSilent{});
    extra.SetAlignment(pap->Alignment());
    extra.SetColor(pap->Color());
    extra.SetIndentLeft(pap->IndentLeft());
    extra.SetIndentRight(pap->IndentRight());
    extra.SetIndentFirstLine(pap->IndentFirstLine());
    extra.SetIndentHanging(pap->IndentHanging());
    extra.SetOutlineLevel(pap->OutlineLevel());
    extra.SetContextualSpacing(pap->ContextualSpacing());
    DoPAPXItems(&extra, *defaultPPr);
    // The defaults' keeps, borders, shading, numbering and tab stops, which no field holds.
    DoPAPXItems(&pap->DefaultItems(), *defaultPPr);
    if (const TQuarnTabStops* tabs = pap->DefaultItems().GetTabStops(); tabs && tabs->Count() > 0)
      DoTabs(tabs, *defaultPPr->Create_Tabs());
  }

  if (TQuarnStyles* model = FDoc.Styles()) {
    // A file is read over the built-in styles, and a style's w:rPr replaces the built-in
    // style's character properties while its absence keeps them. A style of a built-in id
    // that has none of its own (its source said so with an empty w:rPr) writes an empty one,
    // or the built-in's size, colour and weight would show through when the file is opened again.
    std::unique_ptr<TQuarnErrorManager> builtinErrors;
    std::unique_ptr<TQuarnLogDocEditor> builtin;
    auto builtinHasRPr = [&](const UString& AId) {
      if (!builtin) {
        builtinErrors = std::make_unique<TQuarnErrorManager>();
        builtin = std::make_unique<TQuarnLogDocEditor>(aldtMain, builtinErrors.get(), nullptr);
        QuarnLoadBuiltinStyles(*builtin);
      }
      const TQuarnStyle* s = builtin->Styles() ? builtin->Styles()->Find(AId) : nullptr;
      return s && s->StyleCHPX() && s->StyleCHPX()->Count() > 0;
    };
    TKIVList<TCT_Style>* list = styles->Create_StyleKivList();
    for (int32_t i = 0; i < model->Count(); ++i) {
      TQuarnStyle* s = model->GetStyle(i);
      TCT_Style* st = list->Add();
      st->SetStyleId(s->Id());
      // The default style of each kind says so: consumers take the style of a paragraph, run or
      // table that names none from it (without it they report no style at all).
      if (s->Default()) st->SetDefault(stooOn);
      st->Create_Name()->SetVal(s->Name());
      if (s->BasedOn()) st->Create_BasedOn()->SetVal(s->BasedOn()->Id());
      if (s->Type_() == astPara)
        if (TQuarnStyle* next = static_cast<TQuarnParaStyle*>(s)->Next())
          st->Create_Next()->SetVal(next->Id());
      if (s->Link()) st->Create_Link()->SetVal(s->Link()->Id());
      if (s->Priority() > 0) st->Create_UiPriority()->SetVal(s->Priority());
      if (s->Hidden()) SetOn(st->Create_SemiHidden());
      if (s->UnhideWhenUsed()) SetOn(st->Create_UnhideWhenUsed());
      if (s->QFormat()) SetOn(st->Create_QFormat());
      switch (s->Type_()) {
        case astPara: {
          st->SetType(ststparagraph);
          auto* ps = static_cast<TQuarnParaStyle*>(s);
          PutPAPX(ps->PAPX(), *st);
          PutCHPX(ps->CHPX(), *st);
          break;
        }
        case astCharRun: {
          st->SetType(ststcharacter);
          auto* cs = static_cast<TQuarnCharStyle*>(s);
          PutCHPX(cs->CHPX(), *st);
          break;
        }
        case astTable: {
          st->SetType(ststtable);
          auto* ts = static_cast<TQuarnTableStyle*>(s);
          DoTAPX(ts->TAPX(), *st->Create_TblPr());
          if (ts->RowBandSize() > 0) st->TblPr()->Create_TblStyleRowBandSize()->SetVal(ts->RowBandSize());
          if (ts->ColBandSize() > 0) st->TblPr()->Create_TblStyleColBandSize()->SetVal(ts->ColBandSize());
          PutCHPX(ts->CHPX(), *st);
          PutPAPX(ts->PAPX(), *st);
          if (ts->Props() && ts->Props()->Count() > 0) DoTblStylePr(ts, *st);
          if (ts->CellProps()) DoCellProps(ts->CellProps(), *st->Create_TcPr());
          break;
        }
        case astNumbering:
          st->SetType(ststnumbering);
          break;
      }
      if (!st->RPr() && s->Type_() != astNumbering && builtinHasRPr(s->Id())) st->Create_RPr();
    }
  }
  FManager->WriteStyles();
}

void TQuarnWriteDOCX::DoTblStylePr(TQuarnTableStyle* AStyle, TCT_Style& AElement) {
  TKIVList<TCT_TblStylePr>* list = AElement.Create_TblStylePrKivList();
  for (TQuarnTableStyleProp* p : *AStyle->Props()) {
    TCT_TblStylePr* e = list->Add();
    e->SetType(static_cast<uint16_t>(p->Type_()));
    PutPAPX(p->PAPX(), *e);
    PutCHPX(p->CHPX(), *e);
    if (p->TAPX() && p->TAPX()->Count() > 0) DoTAPX(p->TAPX(), *e->Create_TblPr());
    if (p->RowHeight() > 0) e->Create_TrPr()->Create_TrHeight()->SetVal(Twips(p->RowHeight()));
    if (p->HeaderRow()) e->Create_TrPr()->Create_TblHeader()->SetVal(stooOn);
    if (p->CellProps()) DoCellProps(p->CellProps(), *e->Create_TcPr());
  }
}

// --- numbering -------------------------------------------------------------------------------------

void TQuarnWriteDOCX::DoNumbering() {
  FManager->CreateNumbering();
  TDocxNumbering* part = FManager->DocxNumbering();
  TStringKivList& attrs = part->Root()->RootAttributes();
  attrs.Clear();
  attrs.AddNameValue(u"xmlns:ve", u"http://schemas.openxmlformats.org/markup-compatibility/2006");
  attrs.AddNameValue(u"xmlns:o", u"urn:schemas-microsoft-com:office:office");
  attrs.AddNameValue(u"xmlns:r", u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  attrs.AddNameValue(u"xmlns:m", u"http://schemas.openxmlformats.org/officeDocument/2006/math");
  attrs.AddNameValue(u"xmlns:v", u"urn:schemas-microsoft-com:vml");
  attrs.AddNameValue(u"xmlns:wp", u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
  attrs.AddNameValue(u"xmlns:w10", u"urn:schemas-microsoft-com:office:word");
  attrs.AddNameValue(u"xmlns:w", u"http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  attrs.AddNameValue(u"xmlns:wne", u"http://schemas.microsoft.com/office/word/2006/wordml");
  // Levels of a custom format write it as alternate content whose choice needs w14.
  attrs.AddNameValue(u"xmlns:mc", u"http://schemas.openxmlformats.org/markup-compatibility/2006");
  attrs.AddNameValue(u"xmlns:w14", u"http://schemas.microsoft.com/office/word/2010/wordml");
  TCT_Numbering* numbering = part->Root()->Create_Numbering();
  TQuarnNumberings* lists = FDoc.Numberings();
  // Each picture used as a bullet once: w:numPicBullet holds it as VML image data related from
  // the numbering part, and the levels showing it name its id.
  std::unordered_map<TQuarnPicture*, int32_t> bulletIds;
  auto pictureBullet = [&](TQuarnPicture* APicture) -> int32_t {
    if (auto it = bulletIds.find(APicture); it != bulletIds.end()) return it->second;
    if (APicture->OrigData().Size() == 0) return -1;
    const int32_t id = static_cast<int32_t>(bulletIds.size());
    bulletIds.emplace(APicture, id);
    TCT_NumPicBullet* bullet = numbering->Create_NumPicBulletKivList()->Add();
    bullet->SetNumPicBulletId(id);
    TKIVAnyElement* pict = bullet->AnyElements()->Add(u"w:pict", UString());
    TKIVAnyElement* shape = pict->Create_Children()->Add(u"v:shape", UString());
    shape->Attributes().Add(u"id", u"_x0000_i" + UString(Utf8ToUtf16(std::to_string(1025 + id))));
    shape->Attributes().Add(u"type", u"#_x0000_t75");
    shape->Attributes().Add(u"style", u"width:9pt;height:9pt");
    shape->Attributes().Add(u"o:bullet", u"t");
    TKIVAnyElement* image = shape->Create_Children()->Add(u"v:imagedata", UString());
    image->Attributes().Add(u"r:id", FManager->WriteNumberingImage(APicture));
    image->Attributes().Add(u"o:title", UString());
    return id;
  };
  if (lists) {
    TKIVList<TCT_Num>* nums = numbering->Create_NumKivList();
    TKIVList<TCT_AbstractNum>* abstracts = numbering->Create_AbstractNumKivList();
    for (TQuarnNumberingsList* list : *lists) {
      const int32_t n = list->Id();
      TCT_Num* num = nums->Add();
      num->SetNumId(n + 1);
      num->Create_AbstractNumId()->SetVal(n);
      TCT_AbstractNum* abs = abstracts->Add();
      abs->SetAbstractNumId(n);
      TKIVList<TCT_Lvl>* levels = abs->Create_LvlKivList();
      for (int32_t i = 0; i < list->Count(); ++i) {
        TQuarnNumbering* level = list->Items(i);
        TCT_Lvl* lvl = levels->Add();
        lvl->SetIlvl(i);
        if (level->StyleEx() == anstxDecimalZero && level->DigitWidth() > 2) {
          // Padding past two digits has no format of its own in the first edition of the schema:
          // it is a custom format whose sample shows the width ("001, 002, 003, ..."), which the
          // level writes with plain decimals as the fallback.
          lvl->Create_NumFmt()->SetVal(stnfCustom);
          lvl->NumFmt()->SetFormat(PaddedFormatSample(level->DigitWidth()));
        } else if (level->StyleEx() != anstxNone) {
          lvl->Create_NumFmt()->SetVal(static_cast<uint16_t>(level->StyleEx()));
        } else {
          static constexpr int32_t kFormats[] = {stnfNone,       stnfBullet,     stnfDecimal,     -1,
                                                 stnfLowerRoman, stnfUpperRoman, stnfLowerLetter, -1,
                                                 stnfUpperLetter};
          const int32_t f = level->Style() < std::size(kFormats) ? kFormats[level->Style()] : -1;
          if (f >= 0) lvl->Create_NumFmt()->SetVal(static_cast<uint16_t>(f));
        }
        if (level->Suffix() == stlsSpace || level->Suffix() == stlsNothing)
          lvl->Create_Suff()->SetVal(static_cast<uint16_t>(level->Suffix()));
        static constexpr uint16_t kJc[] = {stjLeft, stjCenter, stjRight, stjBoth};
        lvl->Create_LvlJc()->SetVal(kJc[std::min<int>(level->Align(), 3)]);
        if (!level->Text().empty()) lvl->Create_LvlText()->SetVal(level->Text());
        // The number a counted level starts from as it is laid out here: a start of 0 or less (the
        // levels other readers make without one) counts from 1, while w:start 0 makes other
        // programs number from 0; a level read with a start of 0 keeps it. A bullet shows no
        // number: its start is kept as it is.
        int32_t start = level->StartVal();
        if (start == 0x7FFFFFFF || (start <= 0 && level->Style() != anstBullet)) start = 1;
        if (level->StartsAtZero()) start = 0;
        lvl->Create_Start()->SetVal(start);
        // Which outer level starts this one again; without it every outer level does (0: none,
        // the level counts on through the list).
        if (level->RestartAfter() >= 0) lvl->Create_LvlRestart()->SetVal(level->RestartAfter());
        if (TQuarnPicture* picture = level->Picture()) {
          const int32_t id = pictureBullet(picture);
          if (id >= 0)
            lvl->Create_LvlPicBulletId()->SetVal(id);
          else
            Warn(u"A picture bullet without picture data was written as a plain bullet");
        }
        PutCHPX(level->CHPX(), *lvl);
        PutPAPX(level->PAPX(), *lvl);
      }
    }
  }
  FManager->WriteNumbering();
}

// --- stories ---------------------------------------------------------------------------------------

void TQuarnWriteDOCX::DoMainDocument() {
  if (TQuarnBookmarks* b = FDoc.Bookmarks()) b->Reindex();
  DoHeadersFooters();
  if (FDoc.Footnotes() && FDoc.Footnotes()->Paras()->Count() > 0 && FDoc.FootnotesList() &&
      FDoc.FootnotesList()->Count() > 0)
    DoFootnotes();
  if (FDoc.Endnotes() && FDoc.Endnotes()->Paras()->Count() > 0 && FDoc.EndnotesList() &&
      FDoc.EndnotesList()->Count() > 0)
    DoEndnotes();
  TCT_Document* doc = FManager->DocxDocument()->Root()->Create_Document();
  if (FManager->DisplayBackground())
    doc->Create_Background()->SetColor(QuarnDocxHexColor(FDoc.DOP()->Color() & 0xFFFFFFu));
  DoDocument(&FDoc, *doc);
  if (FDoc.SEP()) DoSEP(FDoc.SEP(), *doc->Body()->Create_SectPr());
  if (!FComments.empty()) DoComments();
  FManager->WriteMainDocument();
}

void TQuarnWriteDOCX::DoHeadersFooters() {
  for (bool header : {true, false}) {
    TQuarnHeadersFooters* hf = header ? FDoc.Headers() : FDoc.Footers();
    if (!hf) continue;
    if (hf->Even()) DoHeaderFooter(hf->Even(), 1, header);
    if (hf->Default_()) DoHeaderFooter(hf->Default_(), 2, header);
    if (hf->First()) DoHeaderFooter(hf->First(), 3, header);
  }
  // Sections that showed another header or footer than the set (their own, which the document
  // does not keep, or none) refer to an empty part of that kind: the set's would be wrong there.
  uint8_t other = FDoc.SEP() ? FDoc.SEP()->OtherHdrFtr() : 0;
  if (TQuarnLogParas* paras = FDoc.Paras())
    for (int32_t i = 0; i < paras->Count(); ++i)
      if (TQuarnLogParaItem* item = paras->Items(i); item->Type_() == alptPara && item->AsPara()->SEP())
        other |= item->AsPara()->SEP()->OtherHdrFtr();
  for (bool header : {true, false}) {
    if (!(other & (header ? 0x07 : 0x38))) continue;
    TOPCItem* item = nullptr;
    std::unique_ptr<TDocxDocument> part = FManager->CreateHeaderFooter(header, 4, item);
    part->Root()->Create_Document()->Create_Body()->BlockContents().Add()->Create_P();
    FManager->WriteHeaderFooter(*part, item, header);
    FEmptyHdrFtrRId[header ? 0 : 1] = item->GetId();
  }
}

void TQuarnWriteDOCX::DoHeaderFooter(TQuarnLogDocEditor* ASubDoc, int32_t AIndex, bool AIsHeader) {
  TOPCItem* item = nullptr;
  std::unique_ptr<TDocxDocument> part = FManager->CreateHeaderFooter(AIsHeader, AIndex, item);
  DoDocument(ASubDoc, *part->Root()->Create_Document());
  FManager->WriteHeaderFooter(*part, item, AIsHeader);
  ASubDoc->Set_RId(item->GetId());
}

void TQuarnWriteDOCX::DoDocument(TQuarnLogDocument* ASubDoc, TCT_Document& ADocument) {
  TCT_Body* body = ADocument.Create_Body();
  DoParas(ASubDoc->Paras(), body->BlockContents());
}

void TQuarnWriteDOCX::DoFootnotesEndnotesCommon(TCT_Footnotes& ANotes) {
  for (int32_t id : {-1, 0}) {
    TCT_Footnote* note = ANotes.Add();
    note->FId = id;
    note->FType = id < 0 ? stftSeparator : stftContinuationSeparator;
    TCT_P* p = note->Create_Body()->BlockContents().Add()->Create_P();
    TCT_Spacing* sp = p->Create_PPr()->PPrBase()->Create_Spacing();
    sp->SetAfter(0);
    sp->SetLineRule(stlsrAuto);
    TCT_R* r = p->EG_PContents().Add()->EG_ContentRunContent().AddRun();
    r->EG_RunInnerContent().Create_Marker(id < 0 ? rmSeparator : rmContinuationSeparator);
  }
}

namespace {

// The paragraphs of each note of AList, from its start to its end paragraph, as notes 1, 2, ...
//
// A note stored with no paragraph at all is read as one empty paragraph without a mark or
// properties (its own paragraph). Written as that paragraph, it would come back as a note of an empty line
// (given a hidden mark, as a note written without one is) and show a line the source did not: it goes back as
// it came, with none. Nor does that paragraph go with a neighbour: the range of a note reaches from the mark
// before it to the next, so it may take in the empty paragraph of such a note beside it, which would then be
// written twice and grow by a line at every save.
template <class TWriter>
void WriteNotes(TWriter& AWriter, TCT_Footnotes& ANotes, TQuarnFootnotesList* AList, TQuarnLogParas* AParas) {
  std::unordered_set<const TQuarnLogParaItem*> own;
  for (int32_t i = 0; i < AList->Count(); ++i)
    if (TQuarnLogPara* p = AList->GetItems(i)->FNotePara()) own.insert(p);
  for (int32_t i = 0; i < AList->Count(); ++i) {
    TQuarnFootnoteItem* item = AList->GetItems(i);
    TCT_Footnote* note = ANotes.Add();
    note->FId = i + 1;
    TCT_Body* body = note->Create_Body();
    TQuarnLogPara* self = item->FNotePara();
    if (self && self->Empty() && !self->Runs()->FindFootnoteEndnote(item->IsEndnote()) && !self->OwnPAPX() &&
        !(self->Graphics() && self->Graphics()->Count() > 0))
      continue;
    if (!item->StartPara() || !item->EndPara()) continue;
    int32_t first = item->StartPara()->Index();
    int32_t last = item->EndPara()->Index();
    auto another = [&](int32_t AIndex) {
      const TQuarnLogParaItem* p = AParas->Items(AIndex);
      return p != self && own.count(p) > 0;
    };
    while (first < last && another(first)) ++first;
    while (last > first && another(last)) --last;
    AWriter.DoParas(AParas, body->BlockContents(), last, first);
  }
}

}  // namespace

void TQuarnWriteDOCX::DoFootnotes() {
  std::unique_ptr<TDocxDocument> part = FManager->CreateFootnotes();
  TCT_Footnotes& notes = *part->Root()->Footnotes();
  DoFootnotesEndnotesCommon(notes);
  WriteNotes(*this, notes, FDoc.FootnotesList(), FDoc.Footnotes()->Paras());
  FManager->WriteFootnotes(*part);
}

void TQuarnWriteDOCX::DoEndnotes() {
  std::unique_ptr<TDocxDocument> part = FManager->CreateEndnotes();
  TCT_Footnotes& notes = *part->Root()->Endnotes();
  DoFootnotesEndnotesCommon(notes);
  WriteNotes(*this, notes, FDoc.EndnotesList(), FDoc.Endnotes()->Paras());
  FManager->WriteEndnotes(*part);
}

void TQuarnWriteDOCX::DoComments() {
  std::unique_ptr<TDocxDocument> part = FManager->CreateComments();
  TCT_Comments& comments = *part->Root()->Comments();
  for (size_t i = 0; i < FComments.size(); ++i) {
    TQuarnComment* c = FComments[i];
    TCT_Comment* e = comments.Add();
    e->FId = static_cast<int32_t>(i);
    e->FAuthor = c->Author().empty() ? FDoc.Author() : c->Author();
    e->FInitials = c->Initials().empty() ? FDoc.Initials() : c->Initials();
    TCT_BlockContents& blocks = e->Create_Body()->BlockContents();
    blocks.Add()
        ->Create_P()
        ->EG_PContents()
        .Add()
        ->EG_ContentRunContent()
        .AddRun()
        ->EG_RunInnerContent()
        .Create_Marker(rmAnnotationRef);
    for (const UString& line : c->Text()) {
      TCT_R* r = blocks.Add()->Create_P()->EG_PContents().Add()->EG_ContentRunContent().AddRun();
      r->EG_RPr().SetT(line);
    }
  }
  FManager->WriteComments(*part);
}

// --- sections --------------------------------------------------------------------------------------

void TQuarnWriteDOCX::DoSEP(TQuarnSEP* ASEP, TCT_SectPr& ASectPr) {
  TEG_HdrFtrReferences& refs = *ASectPr.EG_HdrFtrReferences();
  TEG_SectPrContents& c = *ASectPr.EG_SectPrContents();
  bool titlePg = ASEP->TitlePg();
  for (bool header : {true, false}) {
    TQuarnHeadersFooters* hf = header ? FDoc.Headers() : FDoc.Footers();
    if (!hf) continue;
    TKIVList<TCT_HdrFtrRef>* list =
        header ? refs.Create_HeaderReferenceKivList() : refs.Create_FooterReferenceKivList();
    const std::pair<TQuarnLogDocEditor*, uint16_t> kinds[] = {
        {hf->Even(), sthfEven}, {hf->Default_(), sthfDefault}, {hf->First(), sthfFirst}};
    for (int32_t kind = 0; kind < 3; ++kind) {
      const auto& [sub, type] = kinds[kind];
      if (!sub) continue;
      TCT_HdrFtrRef* r = list->Add();
      r->SetType(type);
      const UString& empty = FEmptyHdrFtrRId[header ? 0 : 1];
      r->SetId((ASEP->OtherHdrFtr() & QuarnHdrFtrBit(header, kind)) && !empty.empty() ? empty : sub->_RId());
      // A document that keeps the title-page switch per section says it itself; otherwise a
      // first-page header is meant to be shown.
      if (type == sthfFirst && !(FDoc.DOP() && FDoc.DOP()->HeadersBySettings())) titlePg = true;
    }
  }
  static constexpr int32_t kTypes[] = {-1,          stsmContinuous, stsmEvenPage,
                                       stsmOddPage, stsmNextColumn, stsmNextPage};
  if (ASEP->Type_() != astUndefined && ASEP->Type_() < std::size(kTypes))
    c.Create_Type()->SetVal(static_cast<uint16_t>(kTypes[ASEP->Type_()]));
  TCT_PageSz* sz = c.Create_PgSz();
  if (ASEP->GetPageCode() > 0) sz->SetCode(ASEP->GetPageCode());
  sz->SetW(Twips(ASEP->GetPageWidth()));
  sz->SetH(Twips(ASEP->GetPageHeight()));
  sz->SetOrient(ASEP->GetLandscape() ? stpoLandscape : stpoPortrait);
  TCT_PageMar* m = c.Create_PgMar();
  m->SetLeft(Twips(ASEP->GetMargLeft()));
  m->SetTop(Twips(ASEP->GetMargTop()));
  m->SetRight(Twips(ASEP->GetMargRight()));
  m->SetBottom(Twips(ASEP->GetMargBottom()));
  m->SetHeader(Twips(ASEP->GetMargHeader()));
  m->SetFooter(Twips(ASEP->GetMargFooter()));
  m->SetGutter(Twips(ASEP->GetGutter()));
  if (ASEP->PageNumberStart() >= 0 || ASEP->PageNumberFormat() >= 0) {
    TCT_PageNumber* pn = c.Create_PgNumType();
    if (ASEP->PageNumberStart() >= 0) pn->SetStart(ASEP->PageNumberStart());
    if (ASEP->PageNumberFormat() >= 0) pn->SetFmt(static_cast<uint16_t>(ASEP->PageNumberFormat()));
  }
  static constexpr uint16_t kVertAligns[] = {stvjTop, stvjCenter, stvjBottom, stvjBoth};
  if (ASEP->VertAlign() != asvaTop && ASEP->VertAlign() < std::size(kVertAligns))
    c.Create_VAlign()->SetVal(kVertAligns[ASEP->VertAlign()]);
  if (titlePg) SetOn(c.Create_TitlePg());
  if (ASEP->BiDi()) SetOn(c.Create_Bidi());
  if (TQuarnSEPCols* cols = ASEP->Cols(); cols && cols->Count() >= 2) {
    TCT_Columns* e = c.Create_Cols();
    e->SetNum(cols->Count());
    e->SetSpace(Twips(cols->GetItems(0)->Space()));
  }
  // The line grid the section's text was laid on goes with it.
  if (ASEP->LinePitch() > 0) {
    TCT_DocGrid* grid = c.Create_DocGrid();
    grid->SetType(stdgLines);
    grid->SetLinePitch(Twips(ASEP->LinePitch()));
  }
}

}  // namespace quarn
