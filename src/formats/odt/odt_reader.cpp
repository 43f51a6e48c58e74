#include "formats/odt/odt_reader.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"
#include "editor/log_editor.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "package/zip_archive_intf.h"

namespace quarn {

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Elements whose content is not part of the text flow around them: notes and annotations
// (their own documents), drawings and frames (text boxes), tracked-change records (deleted text)
// and the templates of generated indexes ("...-source").
bool IsOutsideTextFlow(std::string_view AName) {
  return AName == "text:note" || AName == "text:note-citation" || AName == "office:annotation" ||
         AName == "text:tracked-changes" || AName == "office:forms" || StartsWith(AName, "draw:") ||
         StartsWith(AName, "dr3d:") || EndsWith(AName, "-source");
}

bool IsParagraph(std::string_view AName) { return AName == "text:p" || AName == "text:h"; }

bool IsOdfSpace(UChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The heading style of a level (1-9), made when the document has none of that name.
TQuarnParaStyle* HeadingStyle(TQuarnStyles* AStyles, int32_t ALevel) {
  UString digit(1, static_cast<char16_t>(u'0' + ALevel));
  if (auto* s = dynamic_cast<TQuarnParaStyle*>(AStyles->FindByName(u"heading " + digit, astPara))) return s;
  TQuarnParaStyle* s = AStyles->AddPara(u"Heading" + digit, u"heading " + digit);
  s->SetBasedOn(AStyles->FindDefault(astPara));
  s->PAPX()->SetAsInteger(oqpiOutlineLevel, ALevel - 1);
  s->PAPX()->SetKeepNext(true);
  s->CHPX()->SetBold(true);
  return s;
}

}  // namespace

TQuarnODT::TQuarnODT() {
  TKivReadLimits limits = Limits();
  limits.MaxStreamSize = MaxContentSize;
  limits.MaxElements = MaxElements;
  SetLimits(limits);
  // Spaces are the paragraph's to collapse, not the parser's to trim.
  SetPreserveSpaces(true);
}

TQuarnODT::~TQuarnODT() = default;

void TQuarnODT::OpenRead(TStream& AStream, bool AUseAlternateZip) {
  FZIP.reset();
  if (AUseAlternateZip) throw Exception("No alternate Zip defined.");
  auto zip = std::make_unique<TXLSZipArchiveIntfXLS>();
  zip->LoadFromStream(AStream);
  FZIP = std::move(zip);
}

std::unique_ptr<TStream> TQuarnODT::OpenContent() {
  if (!FZIP || FZIP->Find(u"content.xml") < 0) throw Exception("Can not open file. content.xml is missing");
  std::unique_ptr<TStream> s = FZIP->OpenStream(u"content.xml");
  if (s->Size() > MaxContentSize) throw EOutOfResources("content.xml is too large");
  return s;
}

void TQuarnODT::ReadContent(TQuarnLogParas* ATarget) { ReadContent(*OpenContent(), ATarget); }

void TQuarnODT::ReadStyles(TQuarnLogParas* ATarget, bool APageAndParts) {
  FCommonPara.Clear();
  FCommonText.Clear();
  if (!FZIP || FZIP->Find(u"styles.xml") < 0) return;
  std::unique_ptr<TStream> s = FZIP->OpenStream(u"styles.xml");
  if (s->Size() > MaxContentSize) throw EOutOfResources("styles.xml is too large");
  ReadStyles(*s, ATarget, APageAndParts);
}

void TQuarnODT::ReadStyles(TStream& AStyles, TQuarnLogParas* ATarget, bool APageAndParts) {
  Reset(ATarget);
  FCommonPara.Clear();
  FCommonText.Clear();
  FPageLayouts.Clear();
  FStylesPass = true;
  FPageAndParts = APageAndParts && FEditor;
  FMasterSeen = false;
  try {
    LoadFromStream(AStyles);
  } catch (...) {
    FStylesPass = false;
    Reset(nullptr);
    throw;
  }
  Flush();
  FStylesPass = false;
  Reset(nullptr);
}

void TQuarnODT::ReadContent(TStream& AContent, TQuarnLogParas* ATarget) {
  Reset(ATarget);
  try {
    LoadFromStream(AContent);
  } catch (...) {
    Reset(nullptr);
    throw;
  }
  Flush();
  Reset(nullptr);
}

void TQuarnODT::Reset(TQuarnLogParas* ATarget) {
  FStack.clear();
  FAutoStylesDepth = FBodyDepth = FSkipDepth = 0;
  FStyle = nullptr;
  FTargets.clear();
  if (ATarget) {
    FParaStyles.Clear();
    FTextStyles.Clear();
    FTargets.push_back(ATarget);
  }
  FTables.clear();
  FCells.clear();
  FFormats.clear();
  FNotes.clear();
  FDeletions.clear();
  FChangeId.clear();
  FTrackedDepth = FDeletionDepth = 0;
  FFillPara = nullptr;
  FInMaster = false;
  FCommon = false;
  FPara = nullptr;
  FRunText.clear();
  FPrevSpace = true;
  FCharCount = 0;
  FParaCount = FCellCount = 0;
}

// Automatic styles first: a part's own style of a name hides a named one.
TQuarnAutoTextStyle* TQuarnODT::FindTextStyle(UStringView AName) const {
  if (AName.empty()) return nullptr;
  TQuarnAttributes* s = FTextStyles.Find(AName);
  return static_cast<TQuarnAutoTextStyle*>(s ? s : FCommonText.Find(AName));
}

TQuarnAutoParaStyle* TQuarnODT::FindParaStyle(UStringView AName) const {
  if (AName.empty()) return nullptr;
  TQuarnAttributes* s = FParaStyles.Find(AName);
  return static_cast<TQuarnAutoParaStyle*>(s ? s : FCommonPara.Find(AName));
}

std::vector<TQuarnAttributes*> TQuarnODT::Chain(TQuarnAttributes* AStyle, bool AParaFamily) const {
  std::vector<TQuarnAttributes*> chain;
  for (TQuarnAttributes* s = AStyle; s && chain.size() < 16;) {
    if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
    chain.push_back(s);
    UString parent = s->Props().GetString(u"style:parent-style-name");
    s = parent.empty() ? nullptr : (AParaFamily ? FCommonPara : FCommonText).Find(parent);
  }
  return chain;
}

void TQuarnODT::ApplyTextStyle(TQuarnCHPX* AFormat, TQuarnAttributes* AStyle, bool AParaFamily) const {
  std::vector<TQuarnAttributes*> chain = Chain(AStyle, AParaFamily);
  // From the farthest parent to the style itself, so nearer values win.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TQuarnXmlProps& p = (*it)->Props();
    UString font = p.GetString(u"style:font-name");
    if (!font.empty()) AFormat->SetFontName(font);
    if (double size = p.GetSize(u"fo:font-size"); size > 0) AFormat->SetSize(size);
    if (p.IsAssigned(u"fo:color")) AFormat->SetColor(p.GetColor(u"fo:color"));
    if (p.IsAssigned(u"fo:font-weight")) {
      UString w = Trim(p.GetString(u"fo:font-weight"));
      int32_t n = StrToIntDef(w, 0);
      AFormat->SetBold(w == u"bold" || (n >= 600 && n <= 900));
    }
    if (p.IsAssigned(u"fo:font-style")) {
      UString v = p.GetString(u"fo:font-style");
      AFormat->SetItalic(v == u"italic" || v == u"oblique");
    }
    if (p.IsAssigned(u"style:text-underline-style"))
      AFormat->SetUnderline(p.GetString(u"style:text-underline-style") == u"none" ? oqcuNone : oqcuSingle);
    if (p.IsAssigned(u"style:text-line-through-style"))
      AFormat->SetStrikeThrough(p.GetString(u"style:text-line-through-style") != u"none");
    if (p.IsAssigned(u"style:text-position")) {
      // "super", "sub" or a percentage (positive raises), then an optional size.
      UString v = Trim(p.GetString(u"style:text-position"));
      UString first = v.substr(0, v.find(u' '));
      double pct = 0;
      if (first != u"super" && first != u"sub" && !first.empty() && first.back() == u'%')
        pct = XmlStrToFloatDef(first.substr(0, first.size() - 1), 0);
      AFormat->SetSubSuperscript(first == u"super" || pct > 0 ? oqcssSuperscript
                                 : first == u"sub" || pct < 0 ? oqcssSubscript
                                                              : oqcssNone);
    }
    if (p.IsAssigned(u"text:display")) AFormat->SetHidden(p.GetString(u"text:display") == u"none");
  }
}

void TQuarnODT::ApplyParaStyle(TQuarnLogPara* APara, TQuarnAttributes* AStyle) const {
  std::vector<TQuarnAttributes*> chain = Chain(AStyle, true);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TQuarnXmlProps& p = (*it)->Props();
    TQuarnPAPX* x = APara->PAPX();
    if (p.IsAssigned(u"fo:margin-left")) x->SetIndentLeft(p.GetSize(u"fo:margin-left"));
    if (p.IsAssigned(u"fo:margin-right")) x->SetIndentRight(p.GetSize(u"fo:margin-right"));
    if (p.IsAssigned(u"fo:margin-top")) x->SetSpaceBefore(std::max(0.0, p.GetSize(u"fo:margin-top")));
    if (p.IsAssigned(u"fo:margin-bottom")) x->SetSpaceAfter(std::max(0.0, p.GetSize(u"fo:margin-bottom")));
    if (p.IsAssigned(u"fo:text-indent")) {
      double v = p.GetSize(u"fo:text-indent");
      x->SetIndentFirstLine(v > 0 ? v : 0);
      x->SetIndentHanging(v < 0 ? -v : 0);
    }
    if (p.IsAssigned(u"fo:text-align")) {
      UString a = p.GetString(u"fo:text-align");
      x->SetAlignment(a == u"center"                 ? oqptaCenter
                      : a == u"end" || a == u"right" ? oqptaRight
                      : a == u"justify"              ? oqptaJustify
                                                     : oqptaLeft);
    }
  }
}

// --- events ---------------------------------------------------------------------------------------

void TQuarnODT::BeginTag() {
  if (FTargets.empty()) return;
  std::string_view q = QNameView();
  TFrame f;
  if (FSkipDepth > 0) {
    f.Kind = fkSkip;
    ++FSkipDepth;
  } else if (FTrackedDepth > 0) {
    // Inside the records: only the text of deletions is kept, never the author or date.
    if (q == "text:changed-region") {
      FChangeId = Attributes().AsString(u"text:id");
      if (FChangeId.empty()) FChangeId = Attributes().AsString(u"xml:id");
    } else if (q == "office:change-info") {
      f.Kind = fkSkip;
      FSkipDepth = 1;
    } else if (q == "text:deletion") {
      f.Kind = fkDeletion;
      ++FDeletionDepth;
    } else if (FDeletionDepth > 0 && IsParagraph(q)) {
      UString& text = FDeletions[FChangeId];
      if (!text.empty() && text.back() != u' ') text += u' ';
    }
    if (f.Kind != fkSkip && FDeletionDepth > 0 && HasText()) FDeletions[FChangeId] += Text();
  } else if (InBody() && !FPara && q == "text:tracked-changes") {
    f.Kind = fkTracked;
    ++FTrackedDepth;
  } else if (FPara) {
    BeginInPara(q, f);
  } else if (q == "office:automatic-styles" || (FStylesPass && q == "office:styles")) {
    f.Kind = fkAutoStyles;
    ++FAutoStylesDepth;
    FCommon = q == "office:styles";
  } else if (FAutoStylesDepth > 0 && !InBody()) {
    if (q == "style:style") {
      BeginStyle();
      f.Kind = fkStyle;
    } else if (q == "style:page-layout" && FStylesPass) {
      FStyle = FPageLayouts.Add(std::make_unique<TQuarnAutoParaStyle>(), Attributes());
      f.Kind = fkStyle;
    } else if (FStyle && !FStack.empty() && FStack.back().Kind == fkStyle &&
               (q == "style:text-properties" || (!FStyleIsText && q == "style:paragraph-properties") ||
                q == "style:page-layout-properties")) {
      FStyle->Props().Assign(Attributes());
    }
  } else if (FStylesPass && q == "style:master-page") {
    if (!FMasterSeen && FPageAndParts) {
      FMasterSeen = true;
      BeginMaster();
      f.Kind = fkMaster;
    } else {
      f.Kind = fkSkip;
      FSkipDepth = 1;
    }
  } else if (FInMaster && !InBody() && (q == "style:header" || q == "style:footer")) {
    BeginPart(q == "style:footer", f);
  } else if (q == "office:text") {
    f.Kind = fkBody;
    ++FBodyDepth;
  } else if (InBody()) {
    if (IsParagraph(q)) {
      f.Kind = fkPara;
      BeginPara(f, q == "text:h");
    } else if (IsOutsideTextFlow(q)) {
      f.Kind = fkSkip;
      FSkipDepth = 1;
    } else if (q == "table:table") {
      FTables.push_back({Target()});
      f.Kind = fkTable;
    } else if (q == "table:table-row" && !FTables.empty() && !FTables.back().InRow) {
      FTables.back().InRow = true;
      f.Kind = fkRow;
    } else if ((q == "table:table-cell" || q == "table:covered-table-cell") && !FTables.empty() &&
               FTables.back().InRow) {
      BeginCell(f);
    }
  }
  FStack.push_back(f);
  if (FPara && FSkipDepth == 0 && HasText()) AddText(Text());
}

void TQuarnODT::EndTag() {
  if (FStack.empty()) return;
  TFrame f = FStack.back();
  FStack.pop_back();
  switch (f.Kind) {
    case fkSkip:
      --FSkipDepth;
      break;
    case fkAutoStyles:
      --FAutoStylesDepth;
      break;
    case fkStyle:
      FStyle = nullptr;
      break;
    case fkBody:
      --FBodyDepth;
      break;
    case fkPara:
      EndPara(f);
      break;
    case fkMaster:
      FInMaster = false;
      break;
    case fkPart:
      Flush();
      FPara = nullptr;
      FFillPara = nullptr;
      FTargets.pop_back();
      --FBodyDepth;
      break;
    case fkNote:
      EndNote(f);
      break;
    case fkNoteBody:
      FTargets.pop_back();
      FFillPara = nullptr;
      break;
    case fkTracked:
      --FTrackedDepth;
      break;
    case fkDeletion:
      --FDeletionDepth;
      break;
    case fkSpan:
      Flush();
      FFormats.pop_back();
      break;
    case fkTable:
      FTables.pop_back();
      break;
    case fkRow:
      FTables.back().InRow = false;
      FTables.back().Row = nullptr;
      break;
    case fkCell:
      EndCell(f);
      break;
    case fkOther:
      break;
  }
  if (FDeletionDepth > 0 && FSkipDepth == 0 && FText.Len > 0) {
    std::string tail(FText.View());
    if (DecodeEnteties()) tail.resize(KivDecodeEntities(tail.data(), tail.size()));
    FDeletions[FChangeId] += Utf8ToUtf16(tail);
  }
  // The text after an end tag belongs to the element around it. The reader hands it to start
  // tags only, so it is taken (and its references decoded) here.
  if (FPara && FSkipDepth == 0 && FText.Len > 0) {
    std::string tail(FText.View());
    if (DecodeEnteties()) tail.resize(KivDecodeEntities(tail.data(), tail.size()));
    AddText(Utf8ToUtf16(tail));
  }
}

void TQuarnODT::BeginStyle() {
  UString family = Attributes().AsString(u"style:family");
  FStyle = nullptr;
  if (family == u"paragraph") {
    FStyle = (FCommon ? FCommonPara : FParaStyles).Add(std::make_unique<TQuarnAutoParaStyle>(), Attributes());
    FStyleIsText = false;
  } else if (family == u"text") {
    FStyle = (FCommon ? FCommonText : FTextStyles).Add(std::make_unique<TQuarnAutoTextStyle>(), Attributes());
    FStyleIsText = true;
  }
}

void TQuarnODT::BeginInPara(std::string_view AName, TFrame& AFrame) {
  if (AName == "text:span") {
    Flush();
    PushFormat(Attributes().AsString(u"text:style-name"));
    AFrame.Kind = fkSpan;
  } else if (AName == "text:s") {
    AddSpaces(std::max(1, Attributes().AsIntegerDef(u"text:c", 1)));
  } else if (AName == "text:tab" || AName == "text:line-break") {
    Flush();
    TQuarnCharRun* r = AName == "text:tab" ? static_cast<TQuarnCharRun*>(FPara->Runs()->AddTab())
                                           : FPara->Runs()->AddBreak(acrbtLineBreak);
    if (TQuarnCHPX* fmt = Format()) r->SetCHPX(fmt);
    FPrevSpace = false;
    ++FCharCount;
  } else if (AName == "text:page-number" && FStylesPass) {
    // The page number of a header or footer: a PAGE field showing the number it was saved with.
    Flush();
    std::unique_ptr<TQuarnSimpleField> field = CreateSimpleField(u"PAGE");
    UString shown = Trim(Text());
    TQuarnCharRun* r = FPara->Runs()->AddSimpleField(Format(), field.release(), true);
    r->Append(shown.empty() ? UString(u"1") : shown);
    FPrevSpace = false;
    ++FCharCount;
    AFrame.Kind = fkSkip;  // its text is the field's result, taken above
    FSkipDepth = 1;
  } else if (AName == "text:change" && FEditor) {
    // A deletion's mark: the removed text comes back as deleted text, as the producer shows it.
    auto it = FDeletions.find(Attributes().AsString(u"text:change-id"));
    UString text;
    if (it != FDeletions.end())
      for (UChar c : it->second)
        if (!IsOdfSpace(c))
          text += c;
        else if (!text.empty() && text.back() != u' ')
          text += u' ';
    text = Trim(text);
    if (!text.empty()) {
      Flush();
      TQuarnCharRun* r = FPara->Runs()->Add(Format());
      r->Append(text);
      if (TQuarnRevisionData* rev = FEditor->MakeRevision(artDelete)) r->AddRevision(rev);
      FCharCount += static_cast<int64_t>(text.size());
      FPrevSpace = false;
    }
  } else if (AName == "text:note" && FEditor) {
    BeginNote(AFrame);
  } else if (IsOutsideTextFlow(AName) || IsParagraph(AName) || AName == "table:table") {
    // A paragraph or table cannot stand inside a paragraph; what does is another flow.
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
  }
}

void TQuarnODT::CountParagraphs(int64_t ACount) {
  FParaCount += ACount;
  if (FParaCount > FMaxParagraphs)
    throw EOutOfResources(quarn::Format("content.xml has too many paragraphs (limit %lld)",
                                        static_cast<long long>(FMaxParagraphs)));
}

void TQuarnODT::CountCells(int64_t ACount) {
  FCellCount += ACount;
  if (FCellCount > FMaxCells)
    throw EOutOfResources(quarn::Format("content.xml has too many table cells (limit %lld)",
                                        static_cast<long long>(FMaxCells)));
}

void TQuarnODT::BeginPara(TFrame& AFrame, bool AHeading) {
  CountParagraphs(1);
  FPara = FFillPara ? FFillPara : Target()->_Add();
  FFillPara = nullptr;
  FRunText.clear();
  FPrevSpace = true;  // white space at the start of a paragraph is dropped
  TQuarnAutoParaStyle* style = FindParaStyle(Attributes().AsString(u"text:style-name"));
  if (style) ApplyParaStyle(FPara, style);
  TQuarnStyles* styles = Target()->RootManager() ? Target()->RootManager()->Styles() : nullptr;
  if (AHeading && styles) {
    int32_t level = Attributes().AsIntegerDef(u"text:outline-level", 0);
    if (level <= 0 && style)
      for (TQuarnAttributes* s : Chain(style, true))
        if ((level = s->Props().GetInteger(u"style:default-outline-level")) > 0) break;
    FPara->PAPX()->SetStyle(HeadingStyle(styles, std::clamp(level, 1, 9)));
  }
  // The paragraph style's text properties are where its runs start.
  TQuarnCHP* master = Target()->RootManager() ? Target()->RootManager()->MasterCHP() : nullptr;
  auto fmt = std::make_unique<TQuarnCHPX>(master);
  if (!FFormats.empty()) fmt->Assign(FFormats.back().get(), nullptr);
  if (style) ApplyTextStyle(fmt.get(), style, true);
  FFormats.push_back(std::move(fmt));
  AFrame.PushedFormat = true;
}

void TQuarnODT::EndPara(const TFrame& AFrame) {
  Flush();
  if (AFrame.PushedFormat) FFormats.pop_back();
  FPara = nullptr;
}

// A note's mark goes into the paragraph at the current end of its text; the note's paragraphs
// fill the note document, the first one the paragraph the new note starts with.
void TQuarnODT::BeginNote(TFrame& AFrame) {
  Flush();
  bool endnote = Attributes().AsString(u"text:note-class") == u"endnote";
  int32_t at = FPara->TextLength();
  TQuarnLogPara* notePara = endnote ? FEditor->InsertEndnote(FPara, at) : FEditor->InsertFootnote(FPara, at);
  TQuarnLogDocEditor* notes = endnote ? FEditor->Endnotes() : FEditor->Footnotes();
  AFrame.Kind = fkNote;
  if (!notePara || !notes) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
    return;
  }
  FNotes.push_back({FPara, FRunText, FPrevSpace, FFormats.size()});
  FRunText.clear();
  FPara = nullptr;
  FFillPara = notePara;
  // Its body is read like the body text, into the note document.
  FTargets.push_back(notes->Paras());
  ++FBodyDepth;
}

void TQuarnODT::EndNote(const TFrame&) {
  Flush();
  FTargets.pop_back();
  --FBodyDepth;
  FFillPara = nullptr;
  TNoteState st = FNotes.back();
  FNotes.pop_back();
  FPara = st.Para;
  FRunText = st.RunText;
  FPrevSpace = false;  // the mark stands between the words around it
  FFormats.resize(std::min(FFormats.size(), st.Formats));
}

void TQuarnODT::BeginMaster() {
  FInMaster = true;
  TQuarnAttributes* layout = FPageLayouts.Find(Attributes().AsString(u"style:page-layout-name"));
  if (!layout || !FEditor) return;
  const TQuarnXmlProps& p = layout->Props();
  TQuarnSEP* sep = FEditor->SEP();
  double w = p.GetSize(u"fo:page-width"), h = p.GetSize(u"fo:page-height");
  if (w >= 72 && h >= 72 && w < 20000 && h < 20000) {
    sep->SetPageWidth(w);
    sep->SetPageHeight(h);
  }
  auto marg = [&](UStringView AName, void (TQuarnSEP::*ASet)(double)) {
    double v = p.GetSize(AName);
    if (p.IsAssigned(AName) && v >= 0 && v < 10000) (sep->*ASet)(v);
  };
  marg(u"fo:margin-left", &TQuarnSEP::SetMargLeft);
  marg(u"fo:margin-right", &TQuarnSEP::SetMargRight);
  marg(u"fo:margin-top", &TQuarnSEP::SetMargTop);
  marg(u"fo:margin-bottom", &TQuarnSEP::SetMargBottom);
}

void TQuarnODT::BeginPart(bool AFooter, TFrame& AFrame) {
  TQuarnHeadersFooters* set = AFooter ? FEditor->Footers() : FEditor->Headers();
  TQuarnLogDocEditor* part = set ? (set->Default_() ? set->Default_() : set->AddDefault()) : nullptr;
  if (!part) {
    AFrame.Kind = fkSkip;
    FSkipDepth = 1;
    return;
  }
  FTargets.push_back(part->Paras());
  ++FBodyDepth;
  AFrame.Kind = fkPart;
  // A new part starts with one empty paragraph: the first paragraph read fills it.
  TQuarnLogParas* paras = part->Paras();
  if (paras->Count() == 1 && paras->Items(0)->Type_() == alptPara && paras->TextLength() == 0)
    FFillPara = paras->Items(0)->AsPara();
}

void TQuarnODT::BeginCell(TFrame& AFrame) {
  CountCells(1);
  TTableContext& t = FTables.back();
  if (!t.Table) t.Table = t.Owner->AddTable();
  if (!t.Row) t.Row = t.Table->Add();
  TQuarnTableCell* cell = t.Row->Add();
  FCells.push_back(cell);
  FTargets.push_back(cell->Paras());
  AFrame.Kind = fkCell;
  AFrame.Repeat =
      std::clamp(Attributes().AsIntegerDef(u"table:number-columns-repeated", 1), 1, MaxRepeatedCells);
}

void TQuarnODT::EndCell(const TFrame& AFrame) {
  TQuarnTableCell* cell = FCells.back();
  FCells.pop_back();
  FTargets.pop_back();
  TQuarnTableRow* row = FTables.back().Row;
  for (int32_t i = 1; i < AFrame.Repeat; ++i) {
    FCharCount += cell->Paras()->TextLength() + 1;
    if (FCharCount > MaxContentSize) throw EOutOfResources("content.xml is too large");
    CountCells(1);
    CountParagraphs(cell->Paras()->Count());
    row->Add()->Assign(cell, true);
  }
}

void TQuarnODT::PushFormat(UStringView AStyleName) {
  TQuarnCHP* master = Target()->RootManager() ? Target()->RootManager()->MasterCHP() : nullptr;
  auto fmt = std::make_unique<TQuarnCHPX>(master);
  if (!FFormats.empty()) fmt->Assign(FFormats.back().get(), nullptr);
  if (TQuarnAutoTextStyle* s = FindTextStyle(AStyleName)) ApplyTextStyle(fmt.get(), s, false);
  FFormats.push_back(std::move(fmt));
}

TQuarnCHPX* TQuarnODT::Format() const {
  return FFormats.empty() || FFormats.back()->Count() == 0 ? nullptr : FFormats.back().get();
}

// ODF white space: tabs and line ends count as spaces, and a space after a space (or at the start
// of the paragraph) is dropped, across element boundaries.
void TQuarnODT::AddText(UStringView AText) {
  FCharCount += static_cast<int64_t>(AText.size());
  if (FCharCount > MaxContentSize) throw EOutOfResources("content.xml is too large");
  for (UChar c : AText) {
    if (IsOdfSpace(c)) {
      if (FPrevSpace) continue;
      FRunText += u' ';
      FPrevSpace = true;
    } else {
      FRunText += c;
      FPrevSpace = false;
    }
  }
}

void TQuarnODT::AddSpaces(int32_t ACount) {
  FCharCount += ACount;
  if (FCharCount > MaxContentSize) throw EOutOfResources("content.xml is too large");
  FRunText.append(static_cast<size_t>(ACount), u' ');
  FPrevSpace = true;
}

void TQuarnODT::Flush() {
  if (FRunText.empty() || !FPara) return;
  FPara->AppendTextUncond(Format(), FRunText);
  FRunText.clear();
}

// --- the document reader -----------------------------------------------------------------------------

void TQuarnReadODT::LoadFromStream(TStream& AStream, bool AAppend) {
  if (!FDoc) return;
  TQuarnLogParas* target = TargetParas() ? TargetParas() : FDoc->Paras();
  auto* editor = dynamic_cast<TQuarnLogDocEditor*>(FDoc);
  // The package and its content part are opened before the document is touched: a file that is
  // no package, or a package without content, leaves the document as it was.
  FODT.OpenRead(AStream, false);
  std::unique_ptr<TStream> content = FODT.OpenContent();
  if (!AAppend) FDoc->Clear();
  FODT.SetEditor(editor);
  if (editor)
    editor->BeginUpdate();
  else
    target->BeginUpdate();
  // Finishing validates every paragraph and may fail itself (out of memory above all). While the
  // read's own error unwinds, that error is the one to report: a second one thrown out of this
  // destructor would end the program.
  struct EndUpdate {
    TQuarnLogDocEditor* Editor;
    TQuarnLogParas* Target;
    int Uncaught = std::uncaught_exceptions();
    ~EndUpdate() noexcept(false) {
      const bool normal = std::uncaught_exceptions() <= Uncaught;
      try {
        Target->Validate();
        if (Editor)
          Editor->EndUpdate();
        else
          Target->EndUpdate();
      } catch (...) {
        if (normal) throw;
      }
    }
  } end{editor, target};
  // The page and its parts belong to a whole document read, not to an append.
  FODT.ReadStyles(target, !AAppend && editor && target == editor->Paras());
  FODT.ReadContent(*content, target);
  if (!editor) FDoc->CaretToBeginning();
}

void QuarnInstallOdtReader() {
  QuarnRegisterReader(aftODT, [](TQuarnLogDocument* ADoc) { return std::make_unique<TQuarnReadODT>(ADoc); });
}

void QuarnRemoveOdtReader() { QuarnRegisterReader(aftODT, nullptr); }

}  // namespace quarn
