// Paragraphs, runs, hyperlinks and fields of the DOCX story converter.
#include "docx/docx_story.h"

#include <algorithm>

#include "base/format_settings.h"
#include "base/text_utils.h"
#include "docx/docx_graphics.h"
#include "editor/log_editor.h"
#include "model/document/log_document.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "schema/wordml/form_fields.h"
#include "schema/wordml/picture.h"
#include "schema/wordml/story.h"
#include "schema/wordml/values.h"

namespace quarn {

namespace {

bool OnOffIsOn(uint16_t AValue) { return AValue == stooTrue || AValue == stooOn || AValue == stoo1; }

bool IsSet(int32_t AValue) { return AValue != KIV_NOTSET_INT; }

// The last paragraph of a list in reading order: a trailing table gives its own last one.
TQuarnLogPara* LastParaOf(TQuarnLogParas& AParas) {
  if (AParas.Empty()) return nullptr;
  TQuarnLogParaItem* last = AParas._Last();
  if (last->Type_() == alptPara) return last->AsPara();
  return last->AsTable()->LastPara();
}

// The target of a HYPERLINK instruction: its first argument (quoted or not) is the address,
// the argument of the \\l switch a place in the document.
void HyperlinkTarget(const UString& AInstr, UString& AUrl, UString& AAnchor) {
  std::vector<UString> args;
  UString t = Trim(AInstr);
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == u' ') ++i;
    if (i >= t.size()) break;
    UString a;
    if (t[i] == u'"') {
      size_t e = t.find(u'"', i + 1);
      a = t.substr(i + 1, e == UString::npos ? UString::npos : e - i - 1);
      i = e == UString::npos ? t.size() : e + 1;
    } else {
      size_t e = t.find(u' ', i);
      a = t.substr(i, e == UString::npos ? UString::npos : e - i);
      i = e == UString::npos ? t.size() : e;
    }
    args.push_back(a);
  }
  for (size_t k = 1; k < args.size(); ++k) {
    if (SameText(args[k], u"\\l") && k + 1 < args.size()) {
      AAnchor = args[++k];
    } else if (!args[k].empty() && args[k][0] == u'\\') {
      if (k + 1 < args.size() && (args[k].size() == 2) && !SameText(args[k], u"\\h") &&
          !SameText(args[k], u"\\n"))
        ++k;  // a switch with an argument (\\o tooltip, \\t frame, \\m map)
    } else if (AUrl.empty()) {
      AUrl = args[k];
    }
  }
}

// The text a MACROBUTTON instruction shows in place of a result: what follows the keyword and
// the macro's name, without the blanks around it. Word processors show it whether or not the file caches a
// result, and many write none; false for any other instruction.
bool MacroButtonText(const UString& AInstr, UString& AText) {
  auto blank = [](UChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; };
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < AInstr.size() && blank(AInstr[i])) ++i;
  };
  auto word = [&] {
    const size_t from = i;
    while (i < AInstr.size() && !blank(AInstr[i])) ++i;
    return UStringView(AInstr).substr(from, i - from);
  };
  skipBlanks();
  if (!SameText(word(), u"MACROBUTTON")) return false;
  skipBlanks();
  word();  // the macro
  skipBlanks();
  size_t end = AInstr.size();
  while (end > i && blank(AInstr[end - 1])) --end;
  AText = AInstr.substr(i, end - i);
  return true;
}

// A line end inside w:t is white space between words, as anywhere in XML text: producers that
// build runs from multi-line strings leave one there, and read as nothing it glued the words on
// either side together. A CR LF pair is one line end.
UString LineEndsAsSpaces(UString AText) {
  if (AText.find_first_of(u"\r\n") == UString::npos) return AText;
  UString out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n') continue;
    out += c == u'\r' || c == u'\n' ? u' ' : c;
  }
  return out;
}

}  // namespace

// --- alternate content --------------------------------------------------------------------

const std::vector<UString>& QuarnDocxUnderstoodPrefixes() {
  // Main WordprocessingML, relationships, the word-processing drawing frame, DrawingML main and
  // picture, VML with its Office and Word companions: the content this reader converts. Shapes
  // (wps), groups (wpg), later WordprocessingML editions (w14, w15, ...) and the like are not,
  // so their alternate content falls back to what is.
  static const std::vector<UString> prefixes = {u"w", u"r", u"wp", u"a", u"pic", u"v", u"o", u"w10"};
  return prefixes;
}

void QuarnDocxSetUnderstoodPrefixes(TKIVReader& AReader) {
  AReader.SetUnderstoodPrefixes(QuarnDocxUnderstoodPrefixes(), false);
  // Word-processing shapes are read only where nothing else is offered: their VML fallback,
  // when a block has one, carries more of the shape than this reader takes from them, but a
  // block without one would otherwise lose its text box and text. A choice that names them but
  // holds none of their elements (a picture in line) is read like any understood one.
  static const std::vector<UString> lastResort = {u"wps"};
  AReader.SetLastResortPrefixes(lastResort);
  // A shape's choice skipped for its VML is still read and kept with the VML's w:pict, whose
  // defaults (a frame round every text box) are not what a shape without a line meant.
  AReader.SetChoiceKeeper(&KivKeepChoiceDrawing);
  // A group's choice is not read (its fallback is), but its anchor names the wrap and stacking
  // that the fallback's VML group may leave to its shapes or out.
  static const std::vector<UString> keptOnly = {u"wpg"};
  AReader.SetKeptChoicePrefixes(keptOnly);
}

// --- small value readers ------------------------------------------------------------------

uint32_t QuarnDocxVmlColor(UStringView AText) {
  static const struct {
    const char16_t* Name;
    uint32_t Value;
  } names[] = {{u"black", 0x000000},  {u"silver", 0xC0C0C0}, {u"gray", 0x808080},   {u"white", 0xFFFFFF},
               {u"maroon", 0x800000}, {u"red", 0xFF0000},    {u"purple", 0x800080}, {u"fuchsia", 0xFF00FF},
               {u"green", 0x008000},  {u"lime", 0x00FF00},   {u"olive", 0x808000},  {u"yellow", 0xFFFF00},
               {u"navy", 0x000080},   {u"blue", 0x0000FF},   {u"teal", 0x008080},   {u"aqua", 0x00FFFF}};
  UString t = LowerCase(Trim(AText));
  if (size_t blank = t.find(u' '); blank != UString::npos) t.resize(blank);
  for (const auto& n : names)
    if (t == n.Name) return n.Value;
  if (t.empty() || t[0] != u'#') return 0;
  UString hex = t.substr(1);
  if (hex.size() == 3) hex = UString{hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.empty() || hex.size() > 6) return 0;
  uint32_t v = 0;
  for (UChar c : hex) {
    int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (d < 0) return 0;
    v = v * 16 + uint32_t(d);
  }
  return v;
}

double QuarnDocxBarcodeFontSize(UStringView AText) {
  UString t = Trim(AText);
  std::replace(t.begin(), t.end(), u',', u'.');
  double v = 0;
  if (t.empty() || !TryParseDouble(UStringView(t), v) || !(v >= 0 && v < 1e6)) return 0;
  return v;
}

// --- the reader -----------------------------------------------------------------------------

TQuarnDocxStoryReader::TQuarnDocxStoryReader(TQuarnDocxStoryContext& AContext) : FContext(AContext) {
  if (!FContext.CurrDoc) FContext.CurrDoc = FContext.Doc;
}

TQuarnDocxStoryReader::~TQuarnDocxStoryReader() = default;

TQuarnLogDocument* TQuarnDocxStoryReader::CurrDoc() const {
  return FContext.CurrDoc ? FContext.CurrDoc : FContext.Doc;
}

void TQuarnDocxStoryReader::Warn(const UString& AText) {
  if (FContext.Warnings) FContext.Warnings->Add(AText);
}

void TQuarnDocxStoryReader::DoParas(TCT_BlockContents& ABlocks, TQuarnLogParas& AParas) {
  State outer;
  std::swap(outer, FS);
  try {
    DoBlocks(ABlocks, AParas, nullptr);
    // Starts still waiting when the story ends begin at the end of its last paragraph.
    if (!FS.PendingMarkup.empty() && !AParas.Empty()) ApplyPendingStarts(LastParaOf(AParas));
  } catch (...) {
    std::swap(outer, FS);
    throw;
  }
  FinishParas(AParas);
  HandRefsOut(outer);
}

// Cross-references whose bookmark the story did not hold go to the story read around it (a text
// box's to its paragraph's story), or, for a story of its own (a note, the body), wait for the
// stories read after it: the reader resolves them once those are read.
void TQuarnDocxStoryReader::HandRefsOut(State& AOuter) {
  std::vector<std::pair<TQuarnCharRun*, UString>> late;
  std::swap(late, FS.PendingRefs);
  std::swap(AOuter, FS);
  FS.PendingRefs.insert(FS.PendingRefs.end(), std::make_move_iterator(late.begin()),
                        std::make_move_iterator(late.end()));
}

void TQuarnDocxStoryReader::ResolveLateRefs() {
  FillPendingRefs();
  FS.PendingRefs.clear();
}

void TQuarnDocxStoryReader::FinishParas(TQuarnLogParas& /*AParas*/) {
  if (!FS.FieldsStack.empty()) Warn(u"A field begins without an end; it stays as its begin marker");
  FillPendingRefs();
  // A comment whose range never ends still belongs to the document, as a single marker.
  if (FContext.Doc && FContext.Doc->Comments())
    for (auto& [id, marker] : FS.Comments) {
      marker->InheritNextCHPXIfNil();
      FContext.Doc->Comments()->Add(marker->AsComment());
    }
}

// A cross-reference shows its bookmark's text as one line, as long as a reference may be; one
// whose bookmark is not (yet) in the document keeps its empty result and stays pending.
void TQuarnDocxStoryReader::FillPendingRefs() {
  constexpr size_t kMaxRefLength = 32768;
  TQuarnBookmarks* marks = FContext.Doc ? FContext.Doc->Bookmarks() : nullptr;
  std::vector<std::pair<TQuarnCharRun*, UString>> unknown;
  for (auto& [run, bookmark] : FS.PendingRefs) {
    TQuarnBookmark* mark = marks && !bookmark.empty() ? marks->Find(bookmark) : nullptr;
    if (!mark) {
      unknown.emplace_back(run, std::move(bookmark));
      continue;
    }
    UString text = mark->PlainText();
    if (text.size() > kMaxRefLength) text.resize(kMaxRefLength);
    std::replace_if(
        text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    run->SetRawText(text);
  }
  FS.PendingRefs = std::move(unknown);
}

void TQuarnDocxStoryReader::BeginStream() {
  FStreamOuter = State();
  std::swap(FStreamOuter, FS);
  FStreamPending = BlockPending();
  FStreaming = true;
}

void TQuarnDocxStoryReader::StreamBlocks(TCT_BlockContents& ABlocks, int32_t AFrom, TQuarnLogParas& AParas) {
  for (int32_t i = AFrom; i < ABlocks.Count(); ++i) DoBlock(ABlocks.GetItems(i), AParas, FStreamPending);
}

bool TQuarnDocxStoryReader::StreamHoldsBlocks() const {
  return FStreamPending.Group || !FStreamPending.Perms.empty() || !FS.PendingMarkup.empty();
}

void TQuarnDocxStoryReader::EndStream(TQuarnLogParas& AParas) {
  try {
    FinishBlocks(AParas, FStreamPending);
    if (!FS.PendingMarkup.empty() && !AParas.Empty()) ApplyPendingStarts(LastParaOf(AParas));
  } catch (...) {
    AbortStream();
    throw;
  }
  FinishParas(AParas);
  // As DoParas hands them out.
  if (FStreaming) {
    for (auto& ref : FS.PendingRefs) FStreamOuter.PendingRefs.push_back(std::move(ref));
    FS.PendingRefs.clear();
  }
  AbortStream();
}

void TQuarnDocxStoryReader::AbortStream() {
  if (!FStreaming) return;
  std::swap(FStreamOuter, FS);
  FStreamOuter = State();
  FStreamPending = BlockPending();
  FStreaming = false;
}

void TQuarnDocxStoryReader::DoBlocks(TCT_BlockContents& ABlocks, TQuarnLogParas& AParas,
                                     BlockPending* AOuter) {
  // Starts met between blocks wait for the next paragraph: range markup, and permissions, which
  // need the paragraph they begin in. A block content control shares its caller's waiting
  // starts, so they land on its first paragraph.
  BlockPending own;
  BlockPending& pending = AOuter ? *AOuter : own;
  for (int32_t i = 0; i < ABlocks.Count(); ++i) DoBlock(ABlocks.GetItems(i), AParas, pending);
  if (!AOuter) FinishBlocks(AParas, pending);
}

void TQuarnDocxStoryReader::DoBlock(TCT_BlockContent* item, TQuarnLogParas& AParas, BlockPending& pending) {
  if (TCT_P* p = item->P()) {
    NoteSectionBlock(AParas, false);
    if (EndsSectionOfPrevious(p, AParas, pending)) return;
    TQuarnLogPara* para = AParas._Add();
    for (TEG_RunLevelElts* l : pending.Perms) DoPermissions(l, para);
    pending.Perms.clear();
    DoPermissions(item->RunLevelElts(), para);
    if (pending.Group) DoMarkup(pending.Group, para);
    pending.Group = nullptr;
    DoPara(p, para);
  } else if (TCT_Tbl* tbl = item->Tbl()) {
    NoteSectionBlock(AParas, true);
    DoTable(tbl, AParas);
  } else if (TCT_SdtBlock* sdt = item->Sdt()) {
    // Paragraphs, tables and nested controls of a block content control stand in the story
    // as if the control were not there.
    if (TCT_SdtContentBlock* content = sdt->SdtContent()) DoBlocks(content->Items(), AParas, &pending);
  } else if (TEG_RunLevelElts* level = item->RunLevelElts()) {
    if (!level->OnlyRangeMarkup()) {
      if (level->PermStartKivList().Count() > 0) pending.Perms.push_back(level);
      if (level->PermEndKivList().Count() > 0) DoPermissions(level, nullptr);
    }
    TEG_RangeMarkupElements& group = level->EG_RangeMarkupElements();
    if (group.IsBegin()) {
      // A second start group before any paragraph: the first one's starts go where the
      // reading stands, at the end of the last paragraph.
      if (pending.Group)
        if (TQuarnLogPara* last = LastParaOf(AParas)) DoMarkup(pending.Group, last);
      pending.Group = &group;
    } else if (TQuarnLogPara* last = LastParaOf(AParas)) {
      DoMarkupEnd(&group, last);
    }
  } else if (TCT_CustomXmlBlock* custom = item->CustomXml()) {
    // Paragraphs and tables of block-level custom XML stand in the story like a control's.
    DoBlocks(custom->Content(), AParas, &pending);
  } else if (TCT_AltChunk* chunk = item->AltChunk()) {
    DoAltChunk(chunk, AParas);
  }
}

void TQuarnDocxStoryReader::FinishBlocks(TQuarnLogParas& AParas, BlockPending& pending) {
  // Starts after the last paragraph of the list: they begin at the end of that paragraph (a
  // bookmark covering nothing of it), or with the next paragraph read when the list is empty.
  TQuarnLogPara* last = LastParaOf(AParas);
  for (TEG_RunLevelElts* l : pending.Perms)
    if (last) DoPermissions(l, last);
  if (pending.Group) {
    if (last)
      DoMarkupBegin(pending.Group, last);
    else if (FS.PendingMarkup.empty())
      FS.PendingMarkup.push_back(pending.Group);
  }
}

// A paragraph holding nothing but a section's properties (no text, no markup, no paragraph or mark
// formatting of its own) is how producers that keep sections apart from the text have to write a
// section break: the format puts a section's properties on the paragraph that ends it. It is no line
// of text, so the section ends with the paragraph before it instead. A paragraph that states anything
// else, or follows a table or another section's end, stays a paragraph of its own. So does one
// ending a section that opens with a table: the line between the section's content and its end is
// then shown by the format's producers and by other office suites reading it alike.
bool TQuarnDocxStoryReader::EndsSectionOfPrevious(TCT_P* AP, TQuarnLogParas& AParas, BlockPending& APending) {
  TCT_PPr* ppr = AP->PPr();
  TCT_SectPr* sect = ppr ? ppr->SectPr() : nullptr;
  // The base properties count themselves once, as an element always written: anything beyond is a
  // property of the paragraph's own.
  if (!sect || AP->EG_PContents().Count() > 0 || ppr->RPr() || ppr->PPrChange() ||
      ppr->PPrBase()->CheckAssigned() > 1)
    return false;
  if (!FContext.Doc || CurrDoc() != FContext.Doc || AParas.Cell() || AParas.Empty()) return false;
  if (FS.SectionOpensWithTable) return false;
  if (APending.Group || !APending.Perms.empty() || !FS.PendingMarkup.empty()) return false;
  TQuarnLogParaItem* last = AParas._Last();
  if (last->Type_() != alptPara) return false;
  TQuarnLogPara* before = last->AsPara();
  if (before->SEP()) return false;
  TQuarnSEP* sep = before->AddSEP(FContext.Doc->SEP(), nullptr, astUndefined);
  if (FContext.DoSEP) FContext.DoSEP(sect, sep);
  FS.SectionBegun = false;
  return true;
}

void TQuarnDocxStoryReader::NoteSectionBlock(const TQuarnLogParas& AParas, bool ATable) {
  if (!FContext.Doc || CurrDoc() != FContext.Doc || AParas.Cell() || FS.SectionBegun) return;
  FS.SectionBegun = true;
  FS.SectionOpensWithTable = ATable;
}

void TQuarnDocxStoryReader::DoPara(TCT_P* AP, TQuarnLogPara* APara) {
  bool owns = false;
  if (AP->EG_PContents().Count() > 0) DoPContents(AP->EG_PContents(), APara, nullptr, owns);
  if (TCT_PPr* ppr = AP->PPr()) {
    if (TCT_SectPr* sect = ppr->SectPr(); sect && CurrDoc() == FContext.Doc && FContext.Doc) {
      // Sections belong to the main document's body; a section break anywhere else has no
      // meaning and is not read.
      TQuarnSEP* sep = APara->AddSEP(FContext.Doc->SEP(), nullptr, astUndefined);
      if (FContext.DoSEP) FContext.DoSEP(sect, sep);
      FS.SectionBegun = false;
    }
    ApplyParaProps(ppr, APara);
  } else {
    ApplyParaProps(nullptr, APara);
  }
  MovePageBreak(APara);
  if (FS.EmptyRunPara == APara) {
    // Typing into the empty line takes the empty run's properties; a paragraph that shows
    // something has its text's own.
    if (APara->ShowsOnlyMark()) APara->SetEmptyRunCHPX(FS.EmptyRunCHPX.get());
    FS.EmptyRunPara = nullptr;
    FS.EmptyRunCHPX.reset();
  }
  if (APara->Runs()->Empty()) APara->Runs()->Add();
}

void TQuarnDocxStoryReader::MovePageBreak(TQuarnLogPara* APara) {
  TQuarnCharRuns* runs = APara->Runs();
  if (runs->Count() < 2 || !runs->First()->IsPageBreak() || APara->Index() == 0) return;
  TQuarnLogPara* prev = APara->Prev();
  // A paragraph that ends a section keeps its page: the break after it would merge with the new
  // section's and one page would be lost. Nor does a break go into a table from the paragraph
  // after it: a page break in a cell breaks no page, so the page would be lost too.
  if (!prev || prev == APara || prev->SEP() || prev->Cell() != APara->Cell()) return;
  prev->Runs()->Add(runs->Detach(0));
}

void TQuarnDocxStoryReader::DoPContents(TEG_PContentList& AList, TQuarnLogPara* APara,
                                        TQuarnMonoField* AField, bool& AOwns) {
  // Content stays in reading order, whatever direction the section or paragraph has: the order
  // shown on the page is the layout's business, and left-to-right runs must not turn around.
  const int32_t n = AList.Count();
  for (int32_t k = 0; k < n; ++k) DoPContent(AList.GetItems(k), APara, AField, AOwns);
}

// One content item of a paragraph, or of a hyperlink or simple field (AField: their target,
// which the runs made here carry). Markup, permissions, tracked changes, content controls and
// kept wrappers inside a hyperlink or field are read as they are in a paragraph, so nothing
// they hold is lost.
void TQuarnDocxStoryReader::DoPContent(TEG_PContent* AItem, TQuarnLogPara* APara, TQuarnMonoField* AField,
                                       bool& AOwns) {
  TEG_ContentRunContent& content = AItem->EG_ContentRunContent();
  TEG_RunLevelElts* level = content.RunLevelElts();
  // Every item takes its markup step, so starts waiting from an earlier item land before
  // this item's content.
  DoMarkup(level ? &level->EG_RangeMarkupElements() : nullptr, APara);
  DoPermissions(level, APara);
  DoCharRuns(content.Runs(), APara, AField, AOwns);
  if (TCT_SdtRun* sdt = content.Sdt())
    if (TCT_SdtContentRun* inner = sdt->SdtContent()) DoPContents(inner->Items(), APara, AField, AOwns);
  // Smart tags and custom XML around runs are read as if they were not there.
  if (TCT_SmartTagRun* tag = content.SmartTag()) DoPContents(tag->Content(), APara, AField, AOwns);
  if (TCT_CustomXmlRun* custom = content.CustomXml()) DoPContents(custom->Content(), APara, AField, AOwns);
  if (level) DoRevisionChanges(level, APara, AField, AOwns);

  if (TCT_SimpleField* fs = AItem->FldSimple()) {
    std::unique_ptr<TQuarnSimpleField> made = CreateSimpleField(fs->FInstr);
    if (fs->FFldLock != KIV_NOTSET_ENUM) made->SetLocked(OnOffIsOn(fs->FFldLock));
    TQuarnSimpleField* field = made.release();
    bool fieldFree = true;  // no run owns the field yet: the first one made takes it
    DoPContents(fs->EG_PContents(), APara, field, fieldFree);
    // A simple field whose content made no run (none, or runs of empty text, as converters write
    // an unknown result) is still a field, as a complex one without a result is: it shows no text
    // of its own, fields computed at layout (page numbers, the page count: the usual footer of
    // generated files) fill theirs then, and a save writes it back. A macro button shows its
    // display text. Left to its default, the run would print the field's instruction.
    if (fieldFree) {
      UString shown;
      MacroButtonText(fs->FInstr, shown);
      if (TQuarnCharRun* run = DoFieldRun(APara, field, fieldFree)) {
        if (!shown.empty())
          run->SetText(shown);
        else
          run->SetRawText(UString());
      }
    }
    if (fieldFree) delete field;
  }

  if (TCT_Hyperlink* h = AItem->Hyperlink()) {
    // One look-up serves every content item: the target cannot change between them.
    TQuarnHyperlink* target = nullptr;
    if (!h->FR_Id.empty()) {
      target = LinkById(h->FR_Id);
      if (!target) Warn(u"Hyperlink target " + h->FR_Id + u" not found; its text stays plain");
      // An address with a place in it ("page.html#part") is stored split: the relationship holds
      // the address and w:anchor the place. The link goes to the place, so the two are joined
      // (one model link serves every link of the same address and place).
      if (target && target->Type_() == ahtURL && !h->FAnchor.empty())
        target = UrlLink(target->Address() + u"#" + h->FAnchor);
    } else if (!h->FAnchor.empty()) {
      target = LinkToPlace(h->FAnchor);
    }
    const int32_t uses = target ? target->RefCount() : 0;
    bool free = false;
    DoPContents(h->EG_PContents(), APara, target, free);
    if (target && target->RefCount() == uses) DoFieldRun(APara, target, free);
  }
}

void TQuarnDocxStoryReader::DoCharRuns(TCT_RKivList& ARuns, TQuarnLogPara* APara, TQuarnMonoField* AField,
                                       bool& AOwns) {
  // A run the schema model split off a w:r (a child after its text) has no properties of its
  // own: it takes those of the w:r it came from, the nearest earlier run that was not split.
  TCT_R* own = nullptr;
  for (int32_t i = 0; i < ARuns.Count(); ++i) {
    TCT_R* r = ARuns.GetItems(i);
    if (!r->AssignCHPX() || !own) own = r;
    DoCharRun(r, own, APara, AField, AOwns);
  }
}

TQuarnCharRun* TQuarnDocxStoryReader::DoFieldRun(TQuarnLogPara* APara, TQuarnMonoField* AField, bool& AOwns) {
  TQuarnCharRun* run = nullptr;
  if (auto* h = dynamic_cast<TQuarnHyperlink*>(AField)) {
    run = APara->Runs()->AddHyperlink(nullptr, h);
  } else if (auto* f = dynamic_cast<TQuarnSimpleField*>(AField)) {
    run = APara->Runs()->AddSimpleField(nullptr, f, AOwns);
    AOwns = false;
  }
  if (run) {
    CheckRevision(run);
    run->SetReadOnly(!FS.InFormField);
  }
  return run;
}

TQuarnCharRun* TQuarnDocxStoryReader::DoCharRun(TCT_R* AR, TCT_R* AOwnR, TQuarnLogPara* APara,
                                                TQuarnMonoField* AField, bool& AOwns) {
  TEG_RunInnerContent* inner = AR->RunInnerContent();
  // A non-breaking hyphen is the text's U+2011, as the binary and rich-text readers give it: a
  // plain hyphen would let a line break after it. An optional hyphen is U+00AD, which shows only
  // where a line breaks at it. Either stands before the run's text, which follows the run's other
  // children.
  UString text = LineEndsAsSpaces(AR->EG_RPr().T());
  if (inner && inner->Marker(rmNoBreakHyphen)) text = u"\u2011" + text;
  if (inner && inner->Marker(rmSoftHyphen)) text = u"\u00AD" + text;
  UString delText = AR->EG_RPr().DelText();
  if (delText.empty() && inner && inner->DelText()) delText = inner->DelText()->Content();
  delText = LineEndsAsSpaces(std::move(delText));
  TCT_Sym* sym = inner ? inner->Sym() : nullptr;
  const bool carriesText = !text.empty() || !delText.empty() || sym;
  if (!inner && !carriesText) {
    KeepEmptyRunProps(AOwnR, APara);
    return nullptr;
  }

  TQuarnCharRuns* runs = APara->Runs();
  TQuarnCharRun* run = nullptr;
  bool handled = false;  // a field character or instruction text was taken
  if (inner) {
    // Tabs and breaks come first; the run's conversion ends with them only when it holds
    // nothing else (the schema model keeps a field character, a note reference or a picture
    // that follows a tab in the same run).
    const bool more = carriesText || inner->FldChar() || inner->InstrText() || inner->FootnoteReference() ||
                      inner->EndnoteReference() || inner->Marker(rmFootnoteRef) ||
                      inner->Marker(rmEndnoteRef) || inner->WordDrawing() || inner->Pict() || inner->Object();
    bool spaced = false;
    auto place = [&](TQuarnCharRun* ARun, bool ATracked) {
      ApplyRunProps(AOwnR, ARun);
      if (ATracked) CheckRevision(ARun);
      spaced = true;
    };
    if (inner->Marker(rmTab)) place(runs->AddTab(), true);
    if (const TCT_PTab* ptab = inner->Ptab()) {
      // A positional tab keeps its own place on the line; the stops the paragraph sets do not
      // move it.
      TQuarnCharRunTab* tab = runs->AddTab();
      const uint16_t align = ptab->Alignment();
      const uint16_t leader = ptab->Leader();
      tab->SetPositional(align == stptaCenter  ? atsaCenter
                         : align == stptaRight ? atsaRight
                                               : atsaLeft,
                         leader == stptlDot          ? atslDot
                         : leader == stptlHyphen     ? atslHyphen
                         : leader == stptlUnderscore ? atslUnderscore
                         : leader == stptlMiddleDot  ? atslMiddleDot
                                                     : atslNone,
                         ptab->RelativeTo() == stptrtIndent);
      place(tab, true);
    }
    if (inner->Marker(rmCr)) place(runs->AddBreak(acrbtLineBreak), false);
    if (TCT_Br* br = inner->Br()) {
      TQuarnCharRunBreakType kind = br->Type() == stbtPage     ? acrbtPageBreak
                                    : br->Type() == stbtColumn ? acrbtColumn
                                                               : acrbtLineBreak;
      TQuarnCharRunBreak* made = runs->AddBreak(kind);
      // A line break that clears floats (as text set below a picture beside it is written).
      const uint16_t clear = static_cast<const TCT_Br*>(br)->Clear();
      if (kind == acrbtLineBreak && made && clear >= stbcLeft && clear <= stbcAll)
        made->SetClear(clear == stbcLeft ? abcLeft : clear == stbcRight ? abcRight : abcAll);
      place(made, false);
    }
    if (spaced && !more) return nullptr;
    if (TCT_Markup* ref = inner->CommentReference()) PointComment(ref->Id(), APara);
    DoGraphics(*inner, APara);
    if (TCT_Ruby* ruby = inner->Ruby()) {
      DoRuby(ruby, APara, AField, AOwns);
      if (!more) return nullptr;
    }
    TQuarnLogDocEditor* main = FContext.Doc;
    auto bindNote = [&](TQuarnCharRunFootnote* ANote, bool AEndnote, int32_t AFileId, bool ARef) {
      TQuarnFootnotesList* list = main ? (AEndnote ? main->EndnotesList() : main->FootnotesList()) : nullptr;
      if (!list) return;
      TQuarnFootnoteItem* item = nullptr;
      if (ARef)
        item = list->FindByFileId(AFileId);
      else if (list->Count() > 0)
        item = list->GetItems(list->Count() - 1);
      if (!item) return;
      ANote->SetFootnote(item);
      if (ARef) item->SetCharRun(ANote);
    };
    // A reference whose mark follows it (w:customMarkFollows) shows the run's text in place of
    // the note's number; the text is the mark, not text after it.
    auto customMark = [&](TCT_FtnEdnRef* ARef, TQuarnCharRun* ARun) {
      auto* note = static_cast<TQuarnCharRunFootnote*>(ARun)->Footnote();
      if (!note || ARef->CustomMarkFollows() == KIV_NOTSET_ENUM || !OnOffIsOn(ARef->CustomMarkFollows()))
        return;
      note->SetCustomMark(text);
      text.clear();
    };
    if (TCT_FtnEdnRef* ref = inner->FootnoteReference()) {
      run = runs->AddFootnoteRef();
      bindNote(static_cast<TQuarnCharRunFootnote*>(run), false, ref->Id(), true);
      customMark(ref, run);
    } else if (TCT_FtnEdnRef* eref = inner->EndnoteReference()) {
      run = runs->AddEndnoteRef();
      bindNote(static_cast<TQuarnCharRunFootnote*>(run), true, eref->Id(), true);
      customMark(eref, run);
    } else if (inner->Marker(rmFootnoteRef)) {
      run = runs->AddFootnote();
      bindNote(static_cast<TQuarnCharRunFootnote*>(run), false, 0, false);
    } else if (inner->Marker(rmEndnoteRef)) {
      run = runs->AddEndnote();
      bindNote(static_cast<TQuarnCharRunFootnote*>(run), true, 0, false);
    }
    if (TCT_FldChar* fc = inner->FldChar()) {
      run = DoComplexField(fc, APara);
      handled = true;
    }
    if (TCT_Text* instr = inner->InstrText(); instr && !FS.FieldsStack.empty()) {
      DoInstrText(instr->Content());
      handled = true;
    }
  }
  const bool textKind = run && run->IsTextKind();
  if (!run && !handled) {
    run = AField ? DoFieldRun(APara, AField, AOwns) : runs->Add();
    if (!run) run = runs->Add();
  } else if (run && !textKind && !run->IsNoteMark() && carriesText) {
    // Text after a field character gets a run of its own; a marker holds no text.
    ApplyRunProps(AOwnR, run);
    CheckRevision(run);
    run->SetReadOnly(!FS.InFormField);
    run = runs->Add();
  }
  if (!run) return nullptr;
  ApplyRunProps(AOwnR, run);
  if (!run->IsNoteMark() && run->Type_() != acrtLinked) {
    if (!text.empty() && run->Type_() == acrtText && text.find(u'\t') != UString::npos) {
      // A tab character in the text is a tab, as w:tab is: producers that build runs from strings
      // write "\t" into w:t (a right-aligned date after a name), and the layout lays out tabs only
      // as tab runs.
      size_t from = 0;
      for (size_t tab = text.find(u'\t'); tab != UString::npos; tab = text.find(u'\t', from)) {
        if (from == 0)
          run->SetRawText(text.substr(0, tab));
        else if (tab > from)
          AddSplitRun(AOwnR, runs->Add(), text.substr(from, tab - from));
        AddSplitRun(AOwnR, runs->AddTab(), UString());
        from = tab + 1;
      }
      if (from < text.size()) AddSplitRun(AOwnR, runs->Add(), text.substr(from));
    } else if (!text.empty()) {
      run->SetRawText(text);
    } else if (sym) {
      run->SetRawText(UString(1, UChar(uint16_t(sym->Char()))));
      if (!sym->Font().empty()) {
        if (!run->CHPX()) run->AddCHPX();
        run->CHPX()->SetFontName(sym->Font());
      }
    } else if (!delText.empty()) {
      run->SetRawText(delText);
    }
  }
  CheckRevision(run);
  // Under forms protection only the results of text form fields are editable; markers never.
  run->SetReadOnly(!FS.InFormField || run->Type_() == acrtLinked);
  return run;
}

void TQuarnDocxStoryReader::AddSplitRun(TCT_R* AOwnR, TQuarnCharRun* ARun, const UString& AText) {
  ApplyRunProps(AOwnR, ARun);
  if (!AText.empty()) ARun->SetRawText(AText);
  CheckRevision(ARun);
  ARun->SetReadOnly(!FS.InFormField);
}

void TQuarnDocxStoryReader::DoGraphics(TEG_RunInnerContent& AContent, TQuarnLogPara* APara) {
  if (!AContent.WordDrawing() && !AContent.Pict() && !AContent.Object()) return;
  // A text box is a story of its own (fresh state), and its graphic runs carry the change
  // being read here.
  TQuarnDocxGraphicsReader graphics(
      FContext, [this](TCT_BlockContents& ABlocks, TQuarnLogParas& AParas) { DoParas(ABlocks, AParas); },
      [this](TQuarnCharRun* ARun) { CheckRevision(ARun); });
  if (TCT_WordDrawing* drawing = AContent.WordDrawing()) graphics.DoPict(drawing, APara);
  if (TCT_Picture* pict = AContent.Pict())
    graphics.DoShape(pict->VML(), pict->TextBox(), APara, pict->ChoiceDrawing());
  if (TCT_Object* object = AContent.Object()) graphics.DoShape(object->VML(), object->TextBox(), APara);
}

// A phonetic guide: its base text, then the guide in brackets after it, each run with its own
// properties (the guide's are smaller), as text shows ruby where it cannot stand above the base.
void TQuarnDocxStoryReader::DoRuby(TCT_Ruby* ARuby, TQuarnLogPara* APara, TQuarnMonoField* AField,
                                   bool& AOwns) {
  if (TCT_RubyContent* base = ARuby->RubyBase()) DoPContents(base->EG_RubyContent(), APara, AField, AOwns);
  TCT_RubyContent* guide = ARuby->Rt();
  if (!guide) return;
  TQuarnCharRuns* runs = APara->Runs();
  const int32_t from = runs->Count();
  DoPContents(guide->EG_RubyContent(), APara, AField, AOwns);
  TQuarnCharRun* first = nullptr;
  TQuarnCharRun* last = nullptr;
  for (int32_t i = from; i < runs->Count(); ++i) {
    TQuarnCharRun* run = runs->Items(i);
    if (!run->IsTextKind() || run->RawText().empty()) continue;
    if (!first) first = run;
    last = run;
  }
  if (!first) return;
  // The stored text, not the shown one: a guide in capitals or small capitals would otherwise
  // have its case changed for good.
  first->SetRawText(u"(" + first->RawText());
  last->SetRawText(last->RawText() + u")");
}

// --- hyperlink targets -----------------------------------------------------------------------

void TQuarnDocxStoryReader::IndexLinks() {
  TQuarnHyperlinks* links = FContext.Doc ? FContext.Doc->Hyperlinks() : nullptr;
  if (!links) return;
  if (links->Count() < FLinksIndexed) {  // the store lost items: start again
    FLinkById.clear();
    FLinkByAddress.clear();
    FLinksIndexed = 0;
  }
  // The first target of an id or address wins, as a search of the store from its start finds.
  for (; FLinksIndexed < links->Count(); ++FLinksIndexed) {
    TQuarnHyperlink* h = links->Items(FLinksIndexed);
    if (!h->Id().empty()) FLinkById.emplace(h->Id(), h);
    FLinkByAddress.emplace(h->Address(), h);
  }
}

TQuarnHyperlink* TQuarnDocxStoryReader::LinkById(const UString& AId) {
  IndexLinks();
  auto it = FLinkById.find(AId);
  return it == FLinkById.end() ? nullptr : it->second;
}

TQuarnHyperlink* TQuarnDocxStoryReader::LinkToPlace(const UString& AAnchor) {
  IndexLinks();
  if (auto it = FLinkByAddress.find(AAnchor); it != FLinkByAddress.end()) return it->second;
  TQuarnHyperlinks* links = FContext.Doc ? FContext.Doc->Hyperlinks() : nullptr;
  if (!links) return nullptr;
  links->Add(AAnchor, ahtBookmark);
  IndexLinks();
  return FLinkByAddress[AAnchor];
}

TQuarnHyperlink* TQuarnDocxStoryReader::UrlLink(const UString& AUrl) {
  IndexLinks();
  if (auto it = FLinkByAddress.find(AUrl); it != FLinkByAddress.end() && it->second->Type_() == ahtURL)
    return it->second;
  return AddUrlLink(AUrl);
}

TQuarnHyperlink* TQuarnDocxStoryReader::AddUrlLink(const UString& AUrl) {
  TQuarnHyperlinks* links = FContext.Doc ? FContext.Doc->Hyperlinks() : nullptr;
  if (!links) return nullptr;
  IndexLinks();
  TQuarnHyperlink* h = links->Add(AUrl, ahtURL);
  IndexLinks();
  return h;
}

// --- complex fields ---------------------------------------------------------------------------

TQuarnCharRun* TQuarnDocxStoryReader::DoComplexField(TCT_FldChar* AFldChar, TQuarnLogPara* APara) {
  TQuarnCharRuns* runs = APara->Runs();
  switch (AFldChar->FldCharType()) {
    case stfctBegin: {
      auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
      sel->SetFirstPara(APara);
      sel->SetLastPara(APara);
      auto* field = new TQuarnComplexField(std::move(sel));
      // The marker owns the field from here on.
      TQuarnCharRunLinked* begin = runs->AddLinked(nullptr, field, acrltComplexField);
      if (TCT_FFData* ff = AFldChar->FfData()) {
        if (ff->Name()) field->SetName(ff->Name()->Val());
        if (ff->CalcOnExit()) field->SetCalcOnExit(ff->CalcOnExit()->GetIsOn());
        if (ff->Enabled()) field->SetEnabled(ff->Enabled()->GetIsOn());
        if (ff->EntryMacro()) field->SetEntryMacro(ff->EntryMacro()->Val());
        if (ff->ExitMacro()) field->SetExitMacro(ff->ExitMacro()->Val());
        if (ff->HelpText()) field->SetHelpText(ff->HelpText()->Val());
        if (ff->StatusText()) field->SetStatusText(ff->StatusText()->Val());
        if (TCT_FFTextInput* ti = ff->TextInput()) {
          field->SetType(acftFormText);
          TQuarnComplexFieldText* t = field->AsText();
          if (ti->Default()) t->SetDefault_(ti->Default()->Val());
          if (ti->Format()) t->SetFormat(ti->Format()->Val());
          if (ti->MaxLength() && IsSet(ti->MaxLength()->Val()))
            t->SetMaxLength(std::max(0, ti->MaxLength()->Val()));
          if (ti->Type() && ti->Type()->Val() <= stffttCalculated)
            t->SetTextType(TQuarnComplexFieldTextType(ti->Type()->Val()));
          FS.InFormField = true;
        } else if (TCT_FFCheckBox* cb = ff->CheckBox()) {
          field->SetType(acftFormCheckBox);
          TQuarnComplexFieldCheckBox* c = field->AsCheckBox();
          if (cb->Default()) c->SetDefault_(cb->Default()->GetIsOn());
          // A box without a state of its own shows its default: generators write a ticked box as
          // a default of on alone.
          c->SetChecked(cb->Checked() ? cb->Checked()->GetIsOn() : c->Default_());
          if (cb->Size() && IsSet(cb->Size()->Val())) c->SetSize(cb->Size()->Val() / 2.0);
          if (cb->SizeAuto()) c->SetAutoSize(cb->SizeAuto()->GetIsOn());
        } else if (TCT_FFDDList* dd = ff->DdList()) {
          field->SetType(acftFormList);
          TQuarnComplexFieldList* l = field->AsComboBox();
          if (dd->Default() && IsSet(dd->Default()->Val())) l->SetDefault_(dd->Default()->Val());
          if (dd->Result() && IsSet(dd->Result()->Val())) l->SetResult(dd->Result()->Val());
          TKIVList<TCT_String>* entries = dd->ListEntryKivList();
          for (int32_t e = 0; e < entries->Count(); ++e) l->Values().Add(entries->Items(e)->Val());
        }
      }
      FS.FieldsStack.push_back(begin);
      return begin;
    }
    case stfctSeparate: {
      if (FS.FieldsStack.empty()) return nullptr;
      TQuarnCharRunLinked* begin = FS.FieldsStack.back();
      TQuarnCharRun* prev = runs->Last();
      TQuarnCharRunLinked* sep = begin->AddNext(prev ? prev->CHPX() : nullptr, runs);
      if (auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(begin->AsComplex()->Selction())) {
        // The result begins here; the selection's first paragraph is the one holding its first
        // run, so its text is read from where the run is.
        if (!s->FirstRun()) {
          s->SetFirstRun(sep);
          s->SetFirstPara(APara);
        }
      }
      return nullptr;
    }
    case stfctEnd: {
      FS.InFormField = false;
      if (FS.FieldsStack.empty()) return nullptr;
      TQuarnCharRunLinked* begin = FS.FieldsStack.back();
      FS.FieldsStack.pop_back();
      return EndComplexField(begin, APara), nullptr;
    }
    default:
      return nullptr;
  }
}

void TQuarnDocxStoryReader::EndComplexField(TQuarnCharRunLinked* ABegin, TQuarnLogPara* APara) {
  TQuarnCharRuns* runs = APara->Runs();
  TQuarnComplexField* field = ABegin->AsComplex();
  auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(field->Selction());
  TQuarnCharRun* prev = runs->Last();
  // A macro button without a cached result shows its display text: it is given the result it
  // shows, so the text prints and a save writes it as the field's result.
  if (UString shown; s && !s->FirstRun() && MacroButtonText(field->InstrText(), shown) && !shown.empty()) {
    const TQuarnCHPX* chpx = prev ? prev->CHPX() : nullptr;
    s->SetFirstRun(ABegin->AddNext(chpx, runs));
    s->SetFirstPara(APara);
    prev = runs->Add(chpx);
    prev->SetRawText(shown);
    CheckRevision(prev);
    prev->SetReadOnly(true);
  }
  // Fields saved without a result (generators write the begin, the instruction and the end, or an
  // empty result) still show what the document can tell. A page number or page count that stays
  // complex gets a one-digit result, which the layout measures and the painter replaces, as it
  // does a cached one (one that becomes a simple field below is given its text at layout). The
  // page a bookmark stands on and the page count of a section get a stand-in of two digits' room
  // the painter draws over, and stay complex fields whatever their form, as no simple field
  // computes them. A cross-reference that stays complex gets its bookmark's text when the story
  // ends.
  const bool staysComplex = !field->CanBeSimpleField() || ABegin->Parent() != runs;
  const TQuarnSimpleFieldType kind = QuarnInstrFieldTypeOf(field->InstrText());
  const UString name = kind == asftUnknown ? QuarnInstrFieldName(field->InstrText()) : UString();
  const bool layoutValue = name == u"PAGEREF" || name == u"SECTIONPAGES";
  if (s && (!s->FirstRun() || s->FirstRun() == prev) &&
      (layoutValue || (staysComplex && (kind == asftPage || kind == asftNumpages || kind == asftRef)))) {
    const TQuarnCHPX* chpx = prev ? prev->CHPX() : nullptr;
    if (!s->FirstRun()) {
      s->SetFirstRun(ABegin->AddNext(chpx, runs));
      s->SetFirstPara(APara);
    }
    prev = runs->Add(chpx);
    if (kind == asftRef) {
      FS.PendingRefs.emplace_back(prev, QuarnInstrFirstArgument(field->InstrText()));
    } else {
      prev->SetRawText(layoutValue ? u"88" : u"1");
      field->SetPlaceholderResult(layoutValue);
    }
    CheckRevision(prev);
    prev->SetReadOnly(true);
  }
  TQuarnCharRunLinked* end = ABegin->AddNext(prev ? prev->CHPX() : nullptr, runs);
  if (!s) return;
  const bool hasSeparator = s->FirstRun() != nullptr;
  if (!hasSeparator) {
    s->SetFirstRun(end);
    s->SetFirstPara(APara);
  }
  s->SetLastRun(end);
  s->SetLastPara(APara);
  if (!field->CanBeSimpleField() || ABegin->Parent() != runs || field->PlaceholderResult()) return;
  // Only a result of plain text, tabs and breaks becomes a simple field: markers of other
  // ranges, notes and graphics inside it would go with the runs replaced.
  for (int32_t i = ABegin->Index() + 1; i < end->Index(); ++i) {
    TQuarnCharRun* r = runs->Items(i);
    const TQuarnCharRunType t = r->Type_();
    if (t == acrtLinked) {
      if (static_cast<TQuarnCharRunLinked*>(r)->GetFirst() != ABegin) return;
    } else if (t != acrtText && t != acrtTab && t != acrtBreak) {
      return;
    }
  }
  const UString result = hasSeparator ? field->PlainText() : UString();
  const TQuarnCHPX* chpx = ABegin->TextCHPX();
  TQuarnCharRun* made;
  if (field->Type_() == acftHyperlink) {
    UString url, anchor;
    HyperlinkTarget(field->InstrText(), url, anchor);
    TQuarnHyperlink* h = !url.empty() ? AddUrlLink(url) : !anchor.empty() ? LinkToPlace(anchor) : nullptr;
    if (!h) return;
    made = runs->AddHyperlink(chpx, h);
  } else {
    made = runs->AddSimpleField(chpx, CreateSimpleField(field->InstrText()).release(), true);
  }
  if (!result.empty()) {
    made->SetText(result);
  } else if (made->Type_() == acrtSimpleField) {
    // A field the file gives no result shows nothing (a citation manager's ADDIN field holds pages
    // of data in its instruction); fields computed at layout (page numbers) fill their text then.
    made->SetRawText(UString());
  }
  runs->DeleteLinkedAndContent(ABegin->Index());
  CheckRevision(made);
  made->SetReadOnly(!FS.InFormField);
}

void TQuarnDocxStoryReader::DoInstrText(const UString& AText) {
  TQuarnComplexField* field = FS.FieldsStack.back()->AsComplex();
  const UString& old = field->InstrText();
  // A form field already carries its instruction; the same text from the file is not doubled.
  if (old == AText) return;
  field->SetInstrText(old + AText);
}

// --- clean-up -----------------------------------------------------------------------------------

void TQuarnDocxStoryReader::Cleanup() {
  TQuarnLogDocEditor* doc = FContext.Doc;
  if (!doc) return;
  doc->Paras()->CombineCharRuns();
  // Headers, footers and notes are stories of the same load and are tidied alike.
  for (TQuarnHeadersFooters* set : {doc->Headers(), doc->Footers()})
    if (set)
      for (TQuarnLogDocEditor* sub : {set->Default_(), set->First(), set->Even()})
        if (sub) sub->Paras()->CombineCharRuns();
  for (TQuarnLogDocEditor* sub : {doc->Footnotes(), doc->Endnotes()})
    if (sub) sub->Paras()->CombineCharRuns();
}

}  // namespace quarn
