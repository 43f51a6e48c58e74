#include "formats/odt/odt_reader.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/exception.h"
#include "base/format.h"
#include "editor/log_editor.h"
#include "model/document/log_document.h"
#include "model/props/chp.h"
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
  return AName == "text:note" || AName == "office:annotation" || AName == "text:tracked-changes" ||
         AName == "office:forms" || StartsWith(AName, "draw:") || StartsWith(AName, "dr3d:") ||
         EndsWith(AName, "-source");
}

bool IsParagraph(std::string_view AName) { return AName == "text:p" || AName == "text:h"; }

bool IsOdfSpace(UChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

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
  FPara = nullptr;
  FRunText.clear();
  FPrevSpace = true;
  FCharCount = 0;
  FParaCount = FCellCount = 0;
}

TQuarnAutoTextStyle* TQuarnODT::FindTextStyle(UStringView AName) const {
  return static_cast<TQuarnAutoTextStyle*>(FTextStyles.Find(AName));
}

TQuarnAutoParaStyle* TQuarnODT::FindParaStyle(UStringView AName) const {
  return static_cast<TQuarnAutoParaStyle*>(FParaStyles.Find(AName));
}

// --- events ---------------------------------------------------------------------------------------

void TQuarnODT::BeginTag() {
  if (FTargets.empty()) return;
  std::string_view q = QNameView();
  TFrame f;
  if (FSkipDepth > 0) {
    f.Kind = fkSkip;
    ++FSkipDepth;
  } else if (FPara) {
    BeginInPara(q, f);
  } else if (q == "office:automatic-styles") {
    f.Kind = fkAutoStyles;
    ++FAutoStylesDepth;
  } else if (FAutoStylesDepth > 0 && !InBody()) {
    if (q == "style:style") {
      BeginStyle();
      f.Kind = fkStyle;
    } else if (FStyle && !FStack.empty() && FStack.back().Kind == fkStyle &&
               (q == (FStyleIsText ? "style:text-properties" : "style:paragraph-properties"))) {
      FStyle->Props().Assign(Attributes());
    }
  } else if (q == "office:text") {
    f.Kind = fkBody;
    ++FBodyDepth;
  } else if (InBody()) {
    if (IsParagraph(q)) {
      BeginPara();
      f.Kind = fkPara;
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
      EndPara();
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
    FStyle = FParaStyles.Add(std::make_unique<TQuarnAutoParaStyle>(), Attributes());
    FStyleIsText = false;
  } else if (family == u"text") {
    FStyle = FTextStyles.Add(std::make_unique<TQuarnAutoTextStyle>(), Attributes());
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

void TQuarnODT::BeginPara() {
  CountParagraphs(1);
  FPara = Target()->_Add();
  FRunText.clear();
  FPrevSpace = true;  // white space at the start of a paragraph is dropped
}

void TQuarnODT::EndPara() {
  Flush();
  FPara = nullptr;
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
  if (TQuarnAutoTextStyle* s = FindTextStyle(AStyleName)) {
    UString font = s->GetFontName();
    if (!font.empty()) fmt->SetFontName(font);
    if (double size = s->GetFontSize(); size > 0) fmt->SetSize(size);
    if (s->HasFontColor()) fmt->SetColor(s->GetFontColor());
    if (s->HasFontWeight()) fmt->SetBold(s->GetFontBold());
  }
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
  FODT.ReadContent(*content, target);
  if (!editor) FDoc->CaretToBeginning();
}

void QuarnInstallOdtReader() {
  QuarnRegisterReader(aftODT, [](TQuarnLogDocument* ADoc) { return std::make_unique<TQuarnReadODT>(ADoc); });
}

void QuarnRemoveOdtReader() { QuarnRegisterReader(aftODT, nullptr); }

}  // namespace quarn
