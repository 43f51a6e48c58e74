#include "docx/docx_read.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "editor/log_editor.h"
#include "model/fields/fields.h"
#include "model/graphics/pictures.h"
#include "model/props/numbering.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "schema/wordml/frame.h"
#include "schema/wordml/part_documents.h"

namespace quarn {

namespace {

bool IsSet(int32_t AValue) { return AValue != KIV_NOTSET_INT; }
bool IsSet(uint16_t AValue) { return AValue != KIV_NOTSET_ENUM; }

// Six hexadecimal digits and nothing else, as a theme writes its colours.
bool ParseRgbHex(UStringView AText, uint32_t& ARgb) {
  if (AText.size() != 6) return false;
  uint32_t v = 0;
  for (UChar c : AText) {
    const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                           : -1;
    if (d < 0) return false;
    v = (v << 4) | uint32_t(d);
  }
  ARgb = v;
  return true;
}

// A paragraph's content item of nothing but runs without text or any other child (or of an
// element the reader skips): reading it makes no run and a save writes none, so a header of such
// items holds no text either.
bool MakesNoRun(TEG_PContent* AItem) {
  TEG_ContentRunContent& c = AItem->EG_ContentRunContent();
  // A run-level group holding nothing stands for an element the reader skipped.
  if (AItem->FldSimple() || AItem->Hyperlink() ||
      (c.RunLevelElts() && c.RunLevelElts()->CheckAssigned() > 0) || c.CustomXml() || c.SmartTag() || c.Sdt())
    return false;
  for (int32_t i = 0; i < c.Runs().Count(); ++i) {
    TCT_R* r = c.Runs().GetItems(i);
    if (r->RunInnerContent() || !r->EG_RPr().T().empty() || !r->EG_RPr().DelText().empty()) return false;
  }
  return true;
}

bool IsOn(TCT_OnOff* AOnOff) { return AOnOff && AOnOff->GetIsOn(); }

// A length of the file in twentieths of a point, in points within the model's range.
double Twips(int32_t AValue) { return std::clamp(AValue / 20.0, -QuarnDocxMaxLength, QuarnDocxMaxLength); }

// The relationship id of the picture inside a kept w:pict (v:imagedata r:id) or drawing
// (a:blip r:embed); empty when there is none.
UString FindImageRId(TKIVAnyElements* AElements, int32_t ADepth = 0) {
  if (!AElements || ADepth > 64) return UString();
  for (int32_t i = 0; i < AElements->Count(); ++i) {
    TKIVAnyElement* e = AElements->Items(i);
    const UString& name = e->ElementName();
    auto endsWith = [&name](UStringView tail) {
      return name.size() >= tail.size() && UStringView(name).substr(name.size() - tail.size()) == tail;
    };
    if (endsWith(u"imagedata") || endsWith(u"blip")) {
      TKivXMLAttributeList& a = e->Attributes();
      for (const char16_t* attr : {u"r:id", u"r:embed", u"id", u"embed"}) {
        UString v = a.AsString(attr);
        if (!v.empty()) return v;
      }
    }
    UString inner = FindImageRId(e->Children(), ADepth + 1);
    if (!inner.empty()) return inner;
  }
  return UString();
}

TQuarnNumberingStyleType NumberStyle(uint16_t AFormat, TQuarnNumberingStyleExType& AEx) {
  switch (AFormat) {
    case stnfDecimal:
      return anstDecimal;
    case stnfUpperRoman:
      return anstUpperRoman;
    case stnfLowerRoman:
      return anstLowerRoman;
    case stnfUpperLetter:
      return anstUpperLetter;
    case stnfLowerLetter:
      return anstLowerLetter;
    case stnfBullet:
      return anstBullet;
    case stnfNone:
      return anstNone;
    default:
      // The extended styles list the schema's number formats in the schema's order.
      AEx = static_cast<TQuarnNumberingStyleExType>(AFormat);
      return anstDecimal;
  }
}

// The digits a custom number format pads its counters to: the length of its sample's first
// number when that number is all ASCII digits opening with a zero ("001" in "001, 002, 003,
// ..."); 0 for any other sample.
int32_t CustomFormatDigits(UStringView AFormat) {
  size_t end = 0;
  while (end < AFormat.size() && AFormat[end] >= u'0' && AFormat[end] <= u'9') ++end;
  if (end < 2 || AFormat[0] != u'0') return 0;
  if (end < AFormat.size() && AFormat[end] != u',' && AFormat[end] != u' ') return 0;
  return static_cast<int32_t>(std::min<size_t>(end, QuarnDocxMaxListDigits));
}

void CollectText(TEG_PContentList& AList, UString& AText, int32_t ADepth = 0);
void CollectItemText(TEG_PContent* AItem, UString& AText, int32_t ADepth);

// The text a tracked insertion or move adds, in the order the change holds it; a deletion's
// text is no longer part of what the comment says, so it is left out.
void CollectChangeText(TCT_RunTrackChange* AChange, UString& AText, int32_t ADepth) {
  if (ADepth > 64) return;
  TEG_RunLevelElts* level = AChange->EG_ContentRunContent().RunLevelElts();
  for (TKIVBase* item : AChange->Order()) {
    if (auto* r = dynamic_cast<TCT_R*>(item)) {
      AText += r->EG_RPr().T();
    } else if (auto* part = dynamic_cast<TEG_PContent*>(item)) {
      CollectItemText(part, AText, ADepth + 1);
    } else if (auto* nested = dynamic_cast<TCT_RunTrackChange*>(item); nested && level) {
      for (int kind : {0, 3})
        for (TCT_RunTrackChange* c : level->Changes(kind))
          if (c == nested) CollectChangeText(nested, AText, ADepth + 1);
    }
  }
}

// The plain text of one inline item: its runs, and the runs inside hyperlinks, simple fields,
// run content controls, smart tags, custom XML and tracked insertions.
void CollectItemText(TEG_PContent* AItem, UString& AText, int32_t ADepth) {
  if (ADepth > 64) return;
  TEG_ContentRunContent& content = AItem->EG_ContentRunContent();
  TCT_RKivList& runs = content.Runs();
  for (int32_t r = 0; r < runs.Count(); ++r) AText += runs.GetItems(r)->EG_RPr().T();
  if (TCT_SdtRun* sdt = content.Sdt())
    if (sdt->SdtContent()) CollectText(sdt->SdtContent()->Items(), AText, ADepth + 1);
  if (TCT_SmartTagRun* tag = content.SmartTag()) CollectText(tag->Content(), AText, ADepth + 1);
  if (TCT_CustomXmlRun* custom = content.CustomXml()) CollectText(custom->Content(), AText, ADepth + 1);
  if (TEG_RunLevelElts* level = content.RunLevelElts(); level && !level->OnlyRangeMarkup())
    for (int kind : {0, 3})
      for (TCT_RunTrackChange* change : level->Changes(kind)) CollectChangeText(change, AText, ADepth + 1);
  if (TCT_Hyperlink* h = AItem->Hyperlink()) CollectText(h->EG_PContents(), AText, ADepth + 1);
  if (TCT_SimpleField* f = AItem->FldSimple()) CollectText(f->EG_PContents(), AText, ADepth + 1);
}

// The plain text of a paragraph's inline content.
void CollectText(TEG_PContentList& AList, UString& AText, int32_t ADepth) {
  if (ADepth > 64) return;
  for (int32_t i = 0; i < AList.Count(); ++i) CollectItemText(AList.GetItems(i), AText, ADepth);
}

// Where the body's own section properties stand in a main part's text. They come last in the
// body, yet converting its blocks needs them first (page and text widths place floating
// graphics), so the text is looked through for them before the body is read block by block.
// Only element nesting is followed: comments, processing instructions, CDATA and quoted
// attribute values are stepped over whole.
struct BodyOutline {
  std::string_view Root;  // the document element's start tag, as written
  std::string_view Body;  // the body's start tag
  std::string_view RootName, BodyName;
  std::vector<std::string_view> SectPrs;  // each sectPr child of the body, whole
};

std::string_view LocalNameOf(std::string_view AName) {
  const size_t colon = AName.find(':');
  return colon == std::string_view::npos ? AName : AName.substr(colon + 1);
}

// False when the text is not shaped as expected (the caller then reads the body's own
// properties after the body, as a fallback).
bool OutlineBody(std::string_view AText, BodyOutline& AOut) {
  const size_t n = AText.size();
  size_t i = 0;
  int32_t depth = 0;
  size_t sectStart = std::string_view::npos;
  auto skipTo = [&](size_t from, std::string_view end) {
    const size_t at = AText.find(end, from);
    return at == std::string_view::npos ? n : at + end.size();
  };
  while (i < n) {
    const size_t lt = AText.find('<', i);
    if (lt == std::string_view::npos || lt + 1 >= n) break;
    const char c = AText[lt + 1];
    if (c == '?') {
      i = skipTo(lt + 2, "?>");
    } else if (c == '!') {
      if (AText.compare(lt, 4, "<!--") == 0)
        i = skipTo(lt + 4, "-->");
      else if (AText.compare(lt, 9, "<![CDATA[") == 0)
        i = skipTo(lt + 9, "]]>");
      else {
        // A declaration; an internal subset in brackets may hold '>' of its own.
        size_t k = lt + 2;
        int32_t brackets = 0;
        while (k < n && (AText[k] != '>' || brackets > 0)) {
          if (AText[k] == '[') ++brackets;
          if (AText[k] == ']') --brackets;
          ++k;
        }
        i = k + 1;
      }
    } else if (c == '/') {
      const size_t gt = AText.find('>', lt);
      if (gt == std::string_view::npos) return false;
      i = gt + 1;
      if (--depth < 0) return false;
      if (depth == 2 && sectStart != std::string_view::npos) {
        AOut.SectPrs.push_back(AText.substr(sectStart, i - sectStart));
        sectStart = std::string_view::npos;
      }
      if (depth == 1 && !AOut.Body.empty()) return true;  // the body ended: nothing more to find
    } else {
      size_t k = lt + 1;
      while (k < n && AText[k] != '>' && AText[k] != '/' && AText[k] != ' ' && AText[k] != '\t' &&
             AText[k] != '\n' && AText[k] != '\r')
        ++k;
      const std::string_view name = AText.substr(lt + 1, k - lt - 1);
      char quote = 0;
      while (k < n && (quote || AText[k] != '>')) {
        if (quote && AText[k] == quote)
          quote = 0;
        else if (!quote && (AText[k] == '"' || AText[k] == '\''))
          quote = AText[k];
        ++k;
      }
      if (k >= n) return false;
      const bool empty = AText[k - 1] == '/';
      i = k + 1;
      const std::string_view tag = AText.substr(lt, i - lt);
      if (depth == 0) {
        AOut.Root = tag;
        AOut.RootName = name;
      } else if (depth == 1 && AOut.Body.empty() && LocalNameOf(name) == "body") {
        if (empty) return false;
        AOut.Body = tag;
        AOut.BodyName = name;
      } else if (depth == 2 && !AOut.Body.empty() && LocalNameOf(name) == "sectPr") {
        if (empty)
          AOut.SectPrs.push_back(tag);
        else
          sectStart = lt;
      }
      if (!empty) ++depth;
    }
  }
  return false;
}

}  // namespace

void TQuarnReadDOCX::ReadBody() {
  TDocxDocument& part = *FManager->DocxDocument();
  TQuarnLogParas& paras = *FDoc.Paras();
  bool finalRead = false;  // the body's own section properties are converted
  // The body's own section properties, from a document of just them, before any block.
  auto onText = [&](std::string_view AText) {
    BodyOutline outline;
    if (!OutlineBody(AText, outline) || outline.Body.empty() || outline.SectPrs.empty()) return;
    std::string text;
    text.append(outline.Root).append(outline.Body);
    for (std::string_view s : outline.SectPrs) text.append(s);
    text.append("</").append(outline.BodyName).append("></").append(outline.RootName).append(">");
    TDocxDocument only;
    // Its faults are the main part's and are reported when the part itself is read; a text
    // the look-ahead cut wrongly leaves the properties to be read after the body.
    only.Reader().SetLimits(FManager->Limits().Xml);
    QuarnDocxSetUnderstoodPrefixes(only.Reader());
    try {
      TBytesStream s(text);
      only.LoadFromStream(s);
    } catch (const EOutOfResources&) {
      throw;
    } catch (const Exception&) {
      return;
    }
    TCT_Document* d = only.GetDocument();
    if (d && d->Body() && d->Body()->SectPr()) {
      DoSEP(d->Body()->SectPr(), *FDoc.SEP());
      finalRead = true;
    }
  };
  // Each block of the body is converted when its end tag closes it, then dropped with its tree,
  // unless starts waiting for a later paragraph still point into it; the memory the dropped
  // blocks took is given out again to the next ones.
  TCT_Body* body = nullptr;
  int32_t next = 0;  // the first item of the body's block list not converted yet
  bool marked = false, dropping = true, sectPrAtMark = false;
  TKIVDocBase::TKivMemoryMark mark;
  auto onEndTag = [&](TKIVReader& AReader) {
    if (AReader.OpenElements() != 2) return;
    TCT_Document* d = part.GetDocument();
    if (!d || !d->Body() || AReader.Current() != d->Body()) return;
    body = d->Body();
    TCT_BlockContents& blocks = body->BlockContents();
    if (blocks.Count() > next) FStory->StreamBlocks(blocks, next, paras);
    next = blocks.Count();
    // The body's own properties read after the mark live in memory a rewind would give out
    // again: from then on nothing is dropped.
    if (marked && body->SectPr() && !sectPrAtMark) dropping = false;
    if (!dropping || FStory->StreamHoldsBlocks()) return;
    blocks.Clear();
    next = 0;
    if (marked) {
      part.RewindMemory(mark);
    } else {
      mark = part.MarkMemory();
      sectPrAtMark = body->SectPr() != nullptr;
      marked = true;
    }
    // The converted blocks are gone and held their own copies of what they read: the part's
    // text before them is not read again, so its memory goes back while the rest is read.
    AReader.ReleaseScanned();
  };
  FStory->BeginStream();
  try {
    FManager->ReadMainDocument(onText, onEndTag);
    TCT_Document* d = part.GetDocument();
    body = d ? d->Body() : nullptr;
    if (body) {
      if (body->BlockContents().Count() > next) FStory->StreamBlocks(body->BlockContents(), next, paras);
      // Properties the outline did not find are still the body's: late, but not lost.
      if (body->SectPr() && !finalRead) DoSEP(body->SectPr(), *FDoc.SEP());
    }
  } catch (...) {
    FStory->AbortStream();
    throw;
  }
  FStory->EndStream(paras);
}

TQuarnReadDOCX::TQuarnReadDOCX(TQuarnLogDocEditor& ADoc)
    : FDoc(ADoc),
      FCurrDoc(&ADoc),
      FManager(
          std::make_unique<TDocxManager>(ADoc.DOP(), ADoc.Numberings(), ADoc.Hyperlinks(), ADoc.Pictures())),
      FProps(std::make_unique<TQuarnDocxPropReader>(ADoc)) {
  FManager->SetErrorList(&FWarnings);
  // The body is read after the parts its conversion needs, and converted as it is read.
  FManager->SetDeferMainDocument(true);
  FStoryContext.Doc = &ADoc;
  FStoryContext.CurrDoc = &ADoc;
  FStoryContext.Props = FProps.get();
  FStoryContext.Manager = FManager.get();
  FStoryContext.Warnings = &FWarnings;
  FStoryContext.ChunkBudget = &FChunkBudget;
  // Section breaks of the body get their properties (and their headers and footers) here.
  FStoryContext.DoSEP = [this](TCT_SectPr* ASectPr, TQuarnSEP* ASEP) {
    if (ASectPr && ASEP) DoSEP(ASectPr, *ASEP);
  };
  FStory = std::make_unique<TQuarnDocxStoryReader>(FStoryContext);
}

TQuarnReadDOCX::~TQuarnReadDOCX() = default;

void TQuarnReadDOCX::Warn(const UString& AText) { FWarnings.Add(AText); }

const TStringList* TQuarnReadDOCX::CommentLines(int32_t AId) const {
  auto it = FStoryContext.CommentLines.find(AId);
  return it == FStoryContext.CommentLines.end() ? nullptr : &it->second;
}

void TQuarnReadDOCX::SetCurrDoc(TQuarnLogDocEditor* ADoc) {
  FCurrDoc = ADoc;
  FStoryContext.CurrDoc = ADoc;
}

void TQuarnReadDOCX::LoadFromFile(const UString& AFilename) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(f);
}

void TQuarnReadDOCX::LoadFromStream(TStream& AStream) {
  // 1. The package; a failure here leaves the document untouched but for pictures and
  //    hyperlink targets already added to its stores.
  FManager->LoadFromStream(AStream);
  FProps->SetNumberingPart(FManager->DocxNumbering());
  // 2. Everything else inside one update bracket, closed on every path.
  TQuarnEditorUpdateScope update(&FDoc);
  // The settings, read with the package, map the scheme colour names to the theme's slots.
  FSchemeColors.Mapping = FDoc.DOP()->ColorMapping();
  FStoryContext.SchemeColors = &FSchemeColors;
  DoPAP();
  DoCHP();
  if (FManager->DocxTheme()) DoTheme();
  if (FManager->DocxNumbering()) DoNumbering();
  if (FManager->DocxStyles()) DoStyles(*FDoc.Styles(), FManager->DocxStyles()->GetStyles());
  DoFootnotesEndnotes();
  DoComments();
  ReadBody();
  // The main section, read with the body, sets the line that spacing in lines counts.
  FProps->ApplyStyleLineUnits();
  // Notes are read before the body, and a text box before the rest of its story: their
  // cross-references to bookmarks read later find them now.
  FStory->ResolveLateRefs();
  // References in the body give some notes marks of their own; the numbered notes after those
  // are numbered without them.
  for (TQuarnFootnotesList* notes : {FDoc.FootnotesList(), FDoc.EndnotesList()})
    if (notes) notes->Reindex();
  ApplyListRestarts();
  DoHeadersFooters();
  // The page background, where the settings show it; its colour attribute holds the resolved
  // value even when a theme colour names it.
  if (TCT_Document* document = FManager->Document();
      document && document->Background() && FManager->DisplayBackground()) {
    const TST_HexColor& c = document->Background()->Color();
    if (c.nVal == 1) FDoc.DOP()->SetColor(uint32_t(c.Val2) & 0xFFFFFFu);
  }
  // The file says which headers apply: first-page ones on a title page, even-page ones only with
  // the even-and-odd setting. Where it holds a header that its switches leave unused (or switches
  // on a kind it has none of), the document keeps that choice; otherwise every header it has is
  // used, as in a document made here, so a first-page header added later shows too.
  {
    const bool hasFirst = FDoc.Headers()->First() || FDoc.Footers()->First();
    const bool hasEven = FDoc.Headers()->Even() || FDoc.Footers()->Even();
    const bool evenAndOdd = FManager->EvenHeaders();
    FDoc.DOP()->SetHeadersBySettings((hasFirst && !FTitlePgRead) || hasEven != evenAndOdd);
    FDoc.DOP()->SetEvenAndOddHeaders(evenAndOdd);
  }
  DoAppAndCore();
  AfterRead();
  Cleanup();
  FDoc.Revision()->SetTrackChanges(FManager->TrackRevisions());
}

// A file that states no paragraph defaults means single spacing with no space after: the
// larger defaults of a new document belong to the template it starts from, not to the format.
// The file's defaults (and its default paragraph style's, merged in after reading) hold in table
// cells too: a table without a style of paragraph properties keeps their spacing.
void TQuarnReadDOCX::DoPAP() {
  FDoc.GetMasterPAP()->SetDefault(true);
  FDoc.GetMasterPAP()->SetDefaultsInCells(true);
}
void TQuarnReadDOCX::DoCHP() {
  FDoc.GetMasterCHP()->Clear();
  // Text whose font no level names (no w:rFonts in the defaults, the styles or the run, as files
  // written from code often have) is shown in the word processor's own fallback, a serif face.
  FDoc.GetMasterCHP()->SetFontName(u"Times New Roman");
}

void TQuarnReadDOCX::DoTheme() {
  TKivDOMNode* root = FManager->DocxTheme()->Root();
  FDoc.Styles()->SetTheme(FManager->DocxTheme()->SaveToString());
  if (TKivDOMNode* n = root->Find(u"a:theme/a:themeElements/a:fontScheme/a:majorFont/a:latin", false))
    FDoc.Styles()->SetMajorFont(n->Attributes().FindValue(u"typeface"));
  if (TKivDOMNode* n = root->Find(u"a:theme/a:themeElements/a:fontScheme/a:minorFont/a:latin", false))
    FDoc.Styles()->SetMinorFont(n->Attributes().FindValue(u"typeface"));
  // The colour scheme: each entry an sRGB value or a system colour with the value it last had.
  // Only a whole scheme is taken; one lacking a colour leaves drawings to the default scheme.
  static constexpr const char16_t* kSlots[] = {u"a:lt1",     u"a:dk1",     u"a:lt2",     u"a:dk2",
                                               u"a:accent1", u"a:accent2", u"a:accent3", u"a:accent4",
                                               u"a:accent5", u"a:accent6", u"a:hlink",   u"a:folHlink"};
  TKivDOMNode* scheme = root->Find(u"a:theme/a:themeElements/a:clrScheme", false);
  if (!scheme) return;
  std::array<uint32_t, 12> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    TKivDOMNode* slot = scheme->Find(kSlots[i], false);
    TKivDOMNode* value = nullptr;
    for (int32_t k = 0; slot && k < slot->Count() && !value; ++k)
      if (TKivDOMNode* c = slot->GetItems(k); c->QName() == u"a:srgbClr" || c->QName() == u"a:sysClr")
        value = c;
    uint32_t rgb = 0;
    if (!value ||
        !ParseRgbHex(value->Attributes().FindValue(value->QName() == u"a:sysClr" ? u"lastClr" : u"val"), rgb))
      return;
    colours[i] = rgb;
  }
  FSchemeColors.Colors = colours;
  FProps->SetSchemeColors(colours);
}

namespace {

// A level's start as the file writes it: 0 counts from 0 (a level without one counts from 1).
void SetFileStart(TQuarnNumbering* ALevel, int32_t AStart) {
  ALevel->SetStartVal(AStart);
  ALevel->SetStartsAtZero(AStart == 0);
}

// The numbering part while it is read: its definitions and the model's lists by id, maps built
// once, so a part of many lists is read in linear time.
class TNumberingRead {
 public:
  TNumberingRead(TCT_Numbering& APart, TQuarnNumberings& AStore, TQuarnDocxPropReader& AProps)
      : FPart(APart), FStore(AStore), FProps(AProps) {
    TKIVList<TCT_AbstractNum>& abstracts = *APart.AbstractNumKivList();
    for (int32_t i = 0; i < abstracts.Count(); ++i)
      FAbstracts[abstracts.Items(i)->AbstractNumId()].push_back(abstracts.Items(i));
    for (TQuarnNumberingsList* l : AStore) FLists.emplace(l->Id(), l);
  }

  void ReadPictureBullets();
  void ReadDefinitions();
  void IndexLinks(TCT_Styles* AStyles);
  TQuarnNumberingsList* ListOf(int32_t AAbstractId);
  // The definition a w:num id stands for; nullptr when none.
  const int32_t* AbstractOf(int32_t ANumId) const {
    auto found = FAbstractOfNum.find(ANumId);
    return found == FAbstractOfNum.end() ? nullptr : &found->second;
  }
  TQuarnNumberingsList* OverrideList(TKIVList<TCT_NumLvl>& AOverrides, TQuarnNumberingsList& ABase,
                                     bool& AStartsOnly);

 private:
  void ReadLevel(TCT_Lvl* ALvl, TQuarnNumbering* ALevel);
  TQuarnNumberingsList* NewList(int32_t AId) {
    auto* list = new TQuarnNumberingsList(&FStore, AId);
    static_cast<ObjectList<TQuarnNumberingsList>&>(FStore).Add(list);
    return list;
  }

  TCT_Numbering& FPart;
  TQuarnNumberings& FStore;
  TQuarnDocxPropReader& FProps;
  std::unordered_map<int32_t, TQuarnPicture*> FBulletById;
  std::unordered_map<int32_t, std::vector<TCT_AbstractNum*>> FAbstracts;
  std::unordered_map<int32_t, TQuarnNumberingsList*> FLists;
  std::unordered_map<int32_t, int32_t> FAbstractOfNum;
  std::unordered_map<UString, int32_t> FNumOfStyle;
};

// Picture bullets by their ids, each the picture the package holds under its relationship.
void TNumberingRead::ReadPictureBullets() {
  TKIVList<TCT_NumPicBullet>& picBullets = *FPart.NumPicBulletKivList();
  if (picBullets.Count() == 0) return;
  std::unordered_map<UString, TQuarnPicture*> byRId;
  for (TQuarnPicture* p : *FStore.PictBullets()) byRId.emplace(p->RId(), p);
  for (int32_t i = 0; i < picBullets.Count(); ++i) {
    TCT_NumPicBullet* b = picBullets.Items(i);
    UString rid = FindImageRId(b->AnyElements());
    if (rid.empty()) continue;
    if (auto found = byRId.find(rid); found != byRId.end() && b->NumPicBulletId() >= 0 && found->second)
      FBulletById.emplace(b->NumPicBulletId(), found->second);
  }
}

// One level of a definition (or of an override) read into the model's level.
void TNumberingRead::ReadLevel(TCT_Lvl* lvl, TQuarnNumbering* level) {
  level->SetStyleEx(anstxNone);
  TQuarnPapTextAlign align = oqptaLeft;
  if (lvl->LvlJc() && lvl->LvlJc()->Val() == stjCenter) align = oqptaCenter;
  if (lvl->LvlJc() && lvl->LvlJc()->Val() == stjRight) align = oqptaRight;
  level->SetAlign(align);
  uint16_t format = lvl->NumFmt() && IsSet(lvl->NumFmt()->Val()) ? lvl->NumFmt()->Val()
                                                                 : static_cast<uint16_t>(stnfDecimal);
  // An ordinal level ("1st") is a decimal level with its extended format, like every format the
  // label styles do not name: left as it was, it kept the bullet a new level starts with and
  // printed its level text ("%2|") as the bullet.
  TQuarnNumberingStyleExType ex = anstxNone;
  level->SetDigitWidth(0);
  if (format == stnfCustom) {
    // A custom format is known by its sample: zero-padded decimals ("001, 002, 003, ...") take
    // as many digits as its first number; any other sample counts in plain decimals.
    const int32_t width = CustomFormatDigits(lvl->NumFmt()->Format());
    format = stnfDecimal;
    if (width > 1) {
      format = stnfDecimalZero;
      level->SetDigitWidth(width);
    }
  }
  level->SetStyle(NumberStyle(format, ex));
  level->SetStyleEx(ex);
  if (format == stnfBullet && lvl->LvlText()) level->SetText(lvl->LvlText()->Val());
  if (lvl->Suff() && IsSet(lvl->Suff()->Val())) level->SetSuffix(lvl->Suff()->Val());
  if (lvl->LvlText()) level->SetText(lvl->LvlText()->Val());
  if (lvl->Start() && IsSet(lvl->Start()->Val())) SetFileStart(level, lvl->Start()->Val());
  // w:lvlRestart names the outer level (counted from 1) after which the level starts again; 0
  // lets it count on through the whole list.
  if (lvl->LvlRestart() && IsSet(lvl->LvlRestart()->Val()) && lvl->LvlRestart()->Val() >= 0)
    level->SetRestartAfter(std::min(lvl->LvlRestart()->Val(), QuarnDocxMaxListLevel + 1));
  if (lvl->LvlPicBulletId() && IsSet(lvl->LvlPicBulletId()->Val()) && lvl->LvlPicBulletId()->Val() >= 0) {
    auto b = FBulletById.find(lvl->LvlPicBulletId()->Val());
    if (b != FBulletById.end()) level->AddPicture(b->second);
  }
  if (lvl->RPr() && level->CHPX()) FProps.DoCHPX(lvl->RPr(), *level->CHPX());
  if (lvl->PPr() && level->PAPX()) FProps.DoPAPX(lvl->PPr(), *level->PAPX());
}

// Every w:num's abstract definition; all w:num of one definition share one model list, so they
// share its counters too.
void TNumberingRead::ReadDefinitions() {
  TKIVList<TCT_Num>& nums = *FPart.NumKivList();
  for (int32_t n = 0; n < nums.Count(); ++n) {
    TCT_Num* num = nums.Items(n);
    if (!num->AbstractNumId() || !IsSet(num->AbstractNumId()->Val())) continue;
    const int32_t abstractId = num->AbstractNumId()->Val();
    auto found = FAbstracts.find(abstractId);
    if (found == FAbstracts.end()) continue;
    for (TCT_AbstractNum* abstract : found->second) {
      TKIVList<TCT_Lvl>& levels = *abstract->LvlKivList();
      for (int32_t i = 0; i < levels.Count(); ++i) {
        TCT_Lvl* lvl = levels.Items(i);
        // Levels outside the nine the schema allows come only from damaged files.
        if (!IsSet(lvl->Ilvl()) || lvl->Ilvl() < 0 || lvl->Ilvl() > QuarnDocxMaxListLevel) continue;
        TQuarnNumberingsList*& list = FLists[abstractId];
        if (!list) list = NewList(abstractId);
        if (TQuarnNumbering* level = list->Add(lvl->Ilvl())) ReadLevel(lvl, level);  // else defined already
      }
    }
  }
}

// The definition of each w:num id (the first w:num of an id wins), and the w:num each numbering
// style names, for following w:numStyleLink.
void TNumberingRead::IndexLinks(TCT_Styles* AStyles) {
  TKIVList<TCT_Num>& nums = *FPart.NumKivList();
  for (int32_t n = 0; n < nums.Count(); ++n) {
    TCT_Num* num = nums.Items(n);
    if (IsSet(num->NumId()) && num->AbstractNumId() && IsSet(num->AbstractNumId()->Val()))
      FAbstractOfNum.emplace(num->NumId(), num->AbstractNumId()->Val());
  }
  if (!AStyles) return;
  TKIVList<TCT_Style>& all = *AStyles->StyleKivList();
  for (int32_t i = 0; i < all.Count(); ++i) {
    TCT_Style* style = all.Items(i);
    TCT_NumPr* np = style->PPr() ? style->PPr()->PPrBase()->NumPr() : nullptr;
    if (np && np->NumId() && IsSet(np->NumId()->Val()))
      FNumOfStyle.emplace(style->StyleId(), np->NumId()->Val());
  }
}

// The list of an abstract definition, following style links a bounded number of times (a link
// may point back at its own definition).
TQuarnNumberingsList* TNumberingRead::ListOf(int32_t AAbstractId) {
  for (int32_t hop = 0; hop < 4; ++hop) {
    if (auto l = FLists.find(AAbstractId); l != FLists.end() && l->second) return l->second;
    auto a = FAbstracts.find(AAbstractId);
    if (a == FAbstracts.end() || a->second.empty()) return nullptr;
    TCT_String* link = a->second.front()->NumStyleLink();
    auto style = link ? FNumOfStyle.find(link->Val()) : FNumOfStyle.end();
    if (style == FNumOfStyle.end()) return nullptr;
    auto next = FAbstractOfNum.find(style->second);
    if (next == FAbstractOfNum.end()) return nullptr;
    AAbstractId = next->second;
  }
  return nullptr;
}

// A copy of ABase with the level overrides applied: a list of its own. AStartsOnly tells whether
// the overrides only set start values.
TQuarnNumberingsList* TNumberingRead::OverrideList(TKIVList<TCT_NumLvl>& AOverrides,
                                                   TQuarnNumberingsList& ABase, bool& AStartsOnly) {
  TQuarnNumberingsList* list = NewList(FStore.NextListId());
  for (TQuarnNumbering* source : ABase)
    if (TQuarnNumbering* copy = list->Add(source->Level())) copy->Assign(source);
  AStartsOnly = true;
  for (int32_t i = 0; i < AOverrides.Count(); ++i) {
    TCT_NumLvl* o = AOverrides.Items(i);
    if (!IsSet(o->Ilvl()) || o->Ilvl() < 0 || o->Ilvl() > QuarnDocxMaxListLevel) continue;
    if (list->Count() <= o->Ilvl()) list->Add(o->Ilvl());
    TQuarnNumbering* level = list->Items(o->Ilvl());
    if (o->Lvl()) {
      ReadLevel(o->Lvl(), level);
      AStartsOnly = false;
    }
    if (o->StartOverride() && IsSet(o->StartOverride()->Val()))
      SetFileStart(level, o->StartOverride()->Val());
  }
  return list;
}

}  // namespace

void TQuarnReadDOCX::DoNumbering() {
  TCT_Numbering* numbering = FManager->DocxNumbering()->GetNumbering();
  if (!numbering) return;
  TNumberingRead read(*numbering, *FDoc.Numberings(), *FProps);
  read.ReadPictureBullets();
  read.ReadDefinitions();
  read.IndexLinks(FManager->DocxStyles() ? FManager->DocxStyles()->GetStyles() : nullptr);
  // The model list each w:num stands for. A definition that only links a numbering style
  // (w:numStyleLink) takes the levels of the definition behind that style's own list. A w:num
  // with level overrides is a list of its own, counting apart from the definition's other w:num
  // (a list "restarted at 1" in the middle of a document).
  TKIVList<TCT_Num>& nums = *numbering->NumKivList();
  std::unordered_set<int32_t> seen;
  for (int32_t n = 0; n < nums.Count(); ++n) {
    TCT_Num* num = nums.Items(n);
    if (!IsSet(num->NumId()) || !seen.insert(num->NumId()).second) continue;
    const int32_t* abstractId = read.AbstractOf(num->NumId());
    if (!abstractId) continue;
    TQuarnNumberingsList* base = read.ListOf(*abstractId);
    if (!base) continue;
    TKIVList<TCT_NumLvl>& overrides = *num->LvlOverrideKivList();
    if (overrides.Count() == 0) {
      if (base->Id() != *abstractId) FProps->SetNumList(num->NumId(), base->Id());
      continue;
    }
    bool startsOnly = true;
    TQuarnNumberingsList* list = read.OverrideList(overrides, *base, startsOnly);
    // Levels of their own make a list apart; start values alone restart the definition's list.
    if (startsOnly) FRestartOf[list] = base;
    FProps->SetNumList(num->NumId(), list->Id());
  }
}

// One counter set per list definition: the w:num of a definition continue each other, and one
// that restarts a level does so where it is first used, the items after it (of any w:num of the
// definition) counting on from there. The restarting w:num was read as a copy of the
// definition's list with the new start values; from its first item on, the items of the
// definition go to that copy, whose counters then carry the whole definition.
void TQuarnReadDOCX::ApplyListRestarts() {
  if (FRestartOf.empty()) return;
  auto baseOf = [&](TQuarnNumberingsList* AList) {
    auto it = FRestartOf.find(AList);
    return it == FRestartOf.end() ? AList : it->second;
  };
  std::unordered_map<const TQuarnNumberingsList*, TQuarnNumberingsList*> current;
  std::unordered_set<const TQuarnNumberingsList*> started;
  std::vector<std::pair<TQuarnLogParas*, int32_t>> stack{{FDoc.Paras(), 0}};
  while (!stack.empty()) {
    auto& [paras, index] = stack.back();
    if (!paras || index >= paras->Count()) {
      stack.pop_back();
      continue;
    }
    TQuarnLogParaItem* item = paras->Items(index++);
    if (item->Type_() == alptTable) {
      // Cells in reading order: pushed last first.
      TQuarnTable* table = item->AsTable();
      std::vector<TQuarnLogParas*> cells;
      for (int32_t r = 0; r < table->Count(); ++r)
        for (int32_t c = 0; c < table->GetRows(r)->Count(); ++c)
          cells.push_back(table->GetRows(r)->Items(c)->Paras());
      for (auto it = cells.rbegin(); it != cells.rend(); ++it) stack.emplace_back(*it, 0);
      continue;
    }
    TQuarnPAPX* papx = item->AsPara()->OwnPAPX();
    if (!papx || !papx->Has(oqpiNumbering)) continue;
    TQuarnNumbering* level = papx->GetNumbering();
    TQuarnNumberingsList* list = level ? level->NumList() : nullptr;
    if (!list) continue;
    TQuarnNumberingsList* base = baseOf(list);
    if (list != base && started.insert(list).second) current[base] = list;
    auto now = current.find(base);
    TQuarnNumberingsList* target = now == current.end() ? base : now->second;
    if (target != list && level->Level() < target->Count()) papx->SetNumbering(target->Items(level->Level()));
  }
}

void TQuarnReadDOCX::DoStyles(TQuarnStyles& AStyles, TCT_Styles* AStylesElement) {
  FProps->DoStyles(AStyles, AStylesElement);
}

void TQuarnReadDOCX::DoNotes(TCT_Footnotes* ANotes, TQuarnLogDocEditor& ANotesDoc, TQuarnFootnotesList& AList,
                             bool AEndnote) {
  if (!ANotes) return;
  bool any = false;
  for (int32_t i = 0; i < ANotes->Count() && !any; ++i) any = ANotes->GetItems(i)->FId >= 1;
  if (!any) return;
  TQuarnLogParas& paras = *ANotesDoc.Paras();
  TQuarnLogDocEditor* saved = FCurrDoc;
  SetCurrDoc(&ANotesDoc);
  try {
    for (int32_t i = 0; i < ANotes->Count(); ++i) {
      TCT_Footnote* note = ANotes->GetItems(i);
      if (note->FId < 1 || note->FType != stftNormal) continue;
      TQuarnFootnoteItem* item = AList.Add();
      item->SetFileId(note->FId);
      const int32_t first = paras.Count();
      if (note->Body()) DoParas(paras, note->Body()->BlockContents());
      // A note begins at the paragraph holding its mark; producers also write notes without
      // one, which begin at their first paragraph. A note written with no paragraph at all
      // (<w:footnote w:id="1"/>) still has its reference in the text, so it keeps its number
      // over one empty paragraph rather than leaving the reference without a note.
      TQuarnLogPara* start = nullptr;
      bool marked = false;
      for (int32_t p = first; p < paras.Count() && !marked; ++p) {
        TQuarnLogParaItem* it = paras.Items(p);
        if (it->Type_() != alptPara) continue;
        if (!start) start = it->AsPara();
        if (it->AsPara()->Runs()->FindFootnoteEndnote(AEndnote)) {
          start = it->AsPara();
          marked = true;
        }
      }
      // Notes are told apart by their marks: one written without a mark gets a hidden one, or it
      // would run on into the notes after it and every page would show them all. The empty
      // paragraph of a note written without any ends where the next note's own mark stands.
      const bool empty = !start;
      if (empty) start = paras.AppendPara();
      if (!marked && !empty) {
        TQuarnCharRuns* runs = start->Runs();
        TQuarnCharRunFootnote* mark = AEndnote ? runs->InsertEndnote(0) : runs->InsertFootnote(0);
        mark->AddCHPX()->SetHidden(true);
        mark->SetFootnote(item);
      }
      item->SetFNotePara(start);
      item->CalcLimits();
    }
  } catch (...) {
    SetCurrDoc(saved);
    throw;
  }
  SetCurrDoc(saved);
  AList.Reindex();
}

void TQuarnReadDOCX::DoFootnotesEndnotes() {
  // Notes resolve their pictures through their own part's relationships.
  struct CurrentPart {
    TDocxManager& M;
    ~CurrentPart() { M.ClearCurrOPCItem(); }
  } reset{*FManager};
  if (std::unique_ptr<TDocxDocument> part = FManager->ReadFootnotes()) {
    FManager->SaveCurrOPCItem();
    DoNotes(part->GetFootnotes(), *FDoc.Footnotes(), *FDoc.FootnotesList(), false);
    FManager->ClearCurrOPCItem();
  }
  if (std::unique_ptr<TDocxDocument> part = FManager->ReadEndnotes()) {
    FManager->SaveCurrOPCItem();
    DoNotes(part->GetEndnotes(), *FDoc.Endnotes(), *FDoc.EndnotesList(), true);
    FManager->ClearCurrOPCItem();
  }
}

void TQuarnReadDOCX::DoComments() {
  std::unique_ptr<TDocxDocument> part = FManager->ReadComments();
  if (!part || !part->GetComments()) return;
  TCT_Comments& comments = *part->GetComments();
  for (int32_t i = 0; i < comments.Count(); ++i) {
    TCT_Comment* c = comments.GetItems(i);
    // Only the text lines of a comment survive, so they are taken from its paragraphs directly:
    // converting the content into a list that is freed afterwards would leave the document's
    // bookmark and comment stores pointing into it.
    TStringList lines;
    if (c->Body()) {
      TCT_BlockContents& blocks = c->Body()->BlockContents();
      for (int32_t b = 0; b < blocks.Count(); ++b) {
        if (!blocks.GetItems(b)->P()) continue;
        UString text;
        CollectText(blocks.GetItems(b)->P()->EG_PContents(), text);
        lines.Add(text);
      }
    }
    if (lines.Count() > 0 && lines.Strings(0).empty()) lines.Delete(0);
    if (!FStoryContext.CommentLines.emplace(c->FId, std::move(lines)).second)
      Warn(Format(u"Duplicate comment id %d", c->FId));
  }
}

void TQuarnReadDOCX::DoSEP(TCT_SectPr* ASectPr, TQuarnSEP& ASEP) {
  if (!ASectPr) return;
  TEG_SectPrContents& c = *ASectPr->EG_SectPrContents();
  if (c.Type() && IsSet(c.Type()->Val())) {
    switch (c.Type()->Val()) {
      case stsmNextPage:
        ASEP.SetType_(astNextPage);
        break;
      case stsmNextColumn:
        ASEP.SetType_(astNextColumn);
        break;
      case stsmContinuous:
        ASEP.SetType_(astContinous);
        break;
      case stsmEvenPage:
        ASEP.SetType_(astEvenPage);
        break;
      case stsmOddPage:
        ASEP.SetType_(astOddPage);
        break;
      default:
        break;
    }
  }
  // A size or margin the element lacks keeps the section's own value, which for a section break
  // is "not set" and so the master section's.
  constexpr double kMinPage = 1.0;
  if (TCT_PageSz* sz = c.PgSz()) {
    if (IsSet(sz->Code())) ASEP.SetPageCode(sz->Code());
    if (IsSet(sz->W())) ASEP.SetPageWidth(std::clamp(sz->W() / 20.0, kMinPage, QuarnDocxMaxLength));
    if (IsSet(sz->H())) ASEP.SetPageHeight(std::clamp(sz->H() / 20.0, kMinPage, QuarnDocxMaxLength));
    // The width and height make the page whatever w:orient says: the orientation only tells a
    // printer which way to feed the paper, and the format's own producers lay out a "landscape"
    // page given taller than wide as a tall page (generators write the attribute without swapping
    // the sizes). The orientation is not kept apart: a page wider than tall is landscape.
  }
  if (TCT_PageMar* m = c.PgMar()) {
    // Negative top and bottom margins keep the text off the header or footer; the distance is
    // the same.
    auto margin = [](int32_t v) { return std::clamp(std::fabs(v / 20.0), 0.0, QuarnDocxMaxLength); };
    if (IsSet(m->Left())) ASEP.SetMargLeft(margin(m->Left()));
    if (IsSet(m->Top())) ASEP.SetMargTop(margin(m->Top()));
    if (IsSet(m->Right())) ASEP.SetMargRight(margin(m->Right()));
    if (IsSet(m->Bottom())) ASEP.SetMargBottom(margin(m->Bottom()));
    if (IsSet(m->Header())) ASEP.SetMargHeader(margin(m->Header()));
    if (IsSet(m->Footer())) ASEP.SetMargFooter(margin(m->Footer()));
    if (IsSet(m->Gutter())) ASEP.SetGutter(margin(m->Gutter()));
  } else if (&ASEP == FDoc.SEP()) {
    // A document whose last section states no margins (converters often write a bare w:sectPr)
    // has the margins the format's producers give a new document: an inch on every side, the
    // header and footer half an inch from the edge.
    ASEP.SetMargLeft(72.0);
    ASEP.SetMargTop(72.0);
    ASEP.SetMargRight(72.0);
    ASEP.SetMargBottom(72.0);
    ASEP.SetMargHeader(36.0);
    ASEP.SetMargFooter(36.0);
  }
  if (TCT_VerticalJc* va = c.VAlign(); va && IsSet(va->Val())) {
    switch (va->Val()) {
      case stvjCenter:
        ASEP.SetVertAlign(asvaCenter);
        break;
      case stvjBottom:
        ASEP.SetVertAlign(asvaBottom);
        break;
      case stvjBoth:
        ASEP.SetVertAlign(asvaBoth);
        break;
      default:
        ASEP.SetVertAlign(asvaTop);
        break;
    }
  }
  // Headers and footers belong to the main document; a section break inside a header's own
  // content refers to nothing.
  if (!FCurrDoc->IsSubDocument()) {
    SectionRefs refsOf;
    refsOf.SEP = &ASEP;
    TEG_HdrFtrReferences& refs = *ASectPr->EG_HdrFtrReferences();
    for (int32_t footer = 0; footer < 2; ++footer) {
      TKIVList<TCT_HdrFtrRef>* list = footer ? refs.FooterReferenceKivList() : refs.HeaderReferenceKivList();
      for (int32_t i = 0; i < list->Count(); ++i) {
        TCT_HdrFtrRef* r = list->Items(i);
        int32_t kind = r->Type() == sthfEven ? 0 : r->Type() == sthfFirst ? 2 : 1;
        // A document that shows default headers only takes the default reference, else any.
        if (FDoc.DOP()->DefaultHdrsFtrs()) {
          if (kind != 1 && !refsOf.Ids[footer][1].empty()) continue;
          kind = 1;
        }
        refsOf.Ids[footer][kind] = r->Id();
      }
    }
    if (&ASEP == FDoc.SEP())
      FFinalRefs = refsOf;
    else
      FSectionRefs.push_back(refsOf);
  }
  if (IsOn(c.TitlePg())) {
    ASEP.SetTitlePg(true);
    FTitlePgRead = true;
  }
  ASEP.SetBiDi(IsOn(c.Bidi()));
  if (TCT_PageNumber* pn = c.PgNumType()) {
    if (IsSet(pn->Start())) ASEP.SetPageNumberStart(std::clamp(pn->Start(), 0, 0x7FFFFFEF));
    if (IsSet(pn->Fmt()) && pn->Fmt() < std::size(StrTST_NumberFormat)) ASEP.SetPageNumberFormat(pn->Fmt());
  }
  // A line grid (lines, or lines and characters) with its pitch; a grid of characters alone
  // leaves the lines as they are. A pitch beyond a page's height comes only from damaged files.
  if (TCT_DocGrid* grid = c.DocGrid(); grid &&
                                       (grid->Type() == stdgLines || grid->Type() == stdgLinesAndChars) &&
                                       IsSet(grid->LinePitch()) && grid->LinePitch() > 0)
    ASEP.SetLinePitch(std::min(grid->LinePitch() / 20.0, QuarnDocxMaxLength));
  if (TCT_Columns* cols = c.Cols()) {
    int32_t num = IsSet(cols->Num()) ? cols->Num() : 1;
    double space = IsSet(cols->Space()) ? Twips(cols->Space()) : 0.0;
    ASEP.AddCols(num, std::max(space, 0.0));
  }
}

bool TQuarnReadDOCX::BodyHasText(TCT_Body* ABody) {
  if (!ABody) return false;
  TCT_BlockContents& blocks = ABody->BlockContents();
  for (int32_t i = 0; i < blocks.Count(); ++i) {
    TCT_BlockContent* b = blocks.GetItems(i);
    if (b->Tbl() || b->Sdt()) return true;
    if (TCT_P* p = b->P())
      for (int32_t k = 0; k < p->EG_PContents().Count(); ++k)
        if (!MakesNoRun(p->EG_PContents().GetItems(k))) return true;
  }
  return false;
}

// The document keeps one set of headers and footers. A section without a reference of a kind
// shows its predecessor's, so each section's header of a kind is the nearest reference at or
// before it. The set takes, kind by kind, the header with text that stands over most of the
// body: a cover or title section of a page or two must not lend its header to the hundred pages
// after it. The body's share is measured in text (a table row counts as a line); ties go to the
// header the document starts with. A first-page header shows once per section, so that kind
// takes the first section's header with text. A section that
// showed another header of that kind (or none, while the set has one) is marked in its
// OtherHdrFtr, so a save gives it none rather than the set's; one that showed none of the kind
// is marked in its NoHdrFtr too, so its pages go without.
void TQuarnReadDOCX::DoHeadersFooters() {
  std::vector<SectionRefs*> order;
  for (SectionRefs& r : FSectionRefs) order.push_back(&r);
  if (FFinalRefs.SEP) order.push_back(&FFinalRefs);
  std::unordered_map<const TQuarnSEP*, int64_t> share;
  if (TQuarnLogParas* paras = FDoc.Paras()) share = QuarnSectionShares(*paras, FDoc.SEP());
  static constexpr uint16_t kKinds[] = {sthfEven, sthfDefault, sthfFirst};
  for (int32_t footer = 0; footer < 2; ++footer)
    for (int32_t kind = 0; kind < 3; ++kind) {
      // The parts the sections show, in the order the document first shows them, with the share
      // of the body each stands over.
      struct Candidate {
        UString Id;
        int64_t Share = 0;
      };
      std::vector<Candidate> candidates;
      UString kept, shown, firstEmpty;
      for (SectionRefs* r : order) {
        if (!r->Ids[footer][kind].empty()) shown = r->Ids[footer][kind];
        if (shown.empty()) continue;
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const Candidate& c) { return c.Id == shown; });
        if (it == candidates.end()) it = candidates.insert(candidates.end(), Candidate{shown, 0});
        if (kKinds[kind] != sthfFirst) it->Share += share[r->SEP];
      }
      std::vector<size_t> tries(candidates.size());
      for (size_t i = 0; i < tries.size(); ++i) tries[i] = i;
      std::stable_sort(tries.begin(), tries.end(),
                       [&](size_t a, size_t b) { return candidates[a].Share > candidates[b].Share; });
      size_t firstEmptyAt = candidates.size();
      for (size_t i : tries) {
        bool found = false;
        if (DoHeaderFooter(footer == 0, candidates[i].Id, kKinds[kind], false, &found)) {
          kept = candidates[i].Id;
          break;
        }
        if (found && i < firstEmptyAt) firstEmptyAt = i;
      }
      if (firstEmptyAt < candidates.size()) firstEmpty = candidates[firstEmptyAt].Id;
      // Where every header of the kind is empty, the first is kept as it is: an empty first-page
      // footer is how a title page goes without one, and a save must keep saying so.
      if (kept.empty() && !firstEmpty.empty() && DoHeaderFooter(footer == 0, firstEmpty, kKinds[kind], true))
        kept = firstEmpty;
      if (kept.empty()) continue;
      shown.clear();
      // Whether a part other than the kept one shows nothing, by id (read once).
      std::map<UString, bool> blank;
      auto shows = [&](const UString& AId) {
        auto it = blank.find(AId);
        if (it == blank.end()) {
          std::unique_ptr<TDocxDocument> part =
              footer ? FManager->ReadFooter(AId) : FManager->ReadHeader(AId);
          TCT_Document* document = part ? part->GetDocument() : nullptr;
          it = blank.emplace(AId, !BodyHasText(document ? document->Body() : nullptr)).first;
        }
        return !it->second;
      };
      for (SectionRefs* r : order) {
        if (!r->Ids[footer][kind].empty()) shown = r->Ids[footer][kind];
        if (shown == kept) continue;
        const uint8_t bit = QuarnHdrFtrBit(footer == 0, kind);
        r->SEP->SetOtherHdrFtr(r->SEP->OtherHdrFtr() | bit);
        // A section before any reference of the kind, or whose part is empty, shows none: the set's
        // header must not stand on its pages.
        if (shown.empty() || !shows(shown)) r->SEP->SetNoHdrFtr(r->SEP->NoHdrFtr() | bit);
      }
    }
  FSectionRefs.clear();
  FFinalRefs = SectionRefs();
}

bool TQuarnReadDOCX::DoHeaderFooter(bool AIsHeader, const UString& ARId, uint16_t AKind, bool AEmpty,
                                    bool* AFound) {
  std::unique_ptr<TDocxDocument> part = AIsHeader ? FManager->ReadHeader(ARId) : FManager->ReadFooter(ARId);
  if (!part) {
    Warn(Format(u"Missing %s part \"%s\"", AIsHeader ? u"header" : u"footer", ARId));
    return false;
  }
  if (AFound) *AFound = true;
  TCT_Document* document = part->GetDocument();
  TCT_Body* body = document ? document->Body() : nullptr;
  if (!AEmpty && !BodyHasText(body)) return false;
  TQuarnHeadersFooters* set = AIsHeader ? FDoc.Headers() : FDoc.Footers();
  TQuarnLogDocEditor* sub = nullptr;
  if (FDoc.DOP()->DefaultHdrsFtrs()) {
    sub = set->AddDefault();
  } else if (AKind == sthfEven) {
    sub = set->AddEven();
  } else if (AKind == sthfDefault) {
    sub = set->AddDefault();
  } else if (AKind == sthfFirst) {
    sub = set->AddFirst();
  }
  if (!sub) return false;
  struct Restore {
    TQuarnReadDOCX& R;
    ~Restore() {
      R.FManager->ClearCurrOPCItem();
      R.SetCurrDoc(&R.FDoc);
    }
  } restore{*this};
  SetCurrDoc(sub);
  FManager->SaveCurrOPCItem();
  sub->Paras()->Clear();
  // A part without a body (an empty root, another root, no XML at all) is an empty story.
  if (body) DoParas(*sub->Paras(), body->BlockContents());
  // The part's runs go if another part of the kind replaces it: nothing of it may stay pending.
  FStory->ResolveLateRefs();
  // A story always holds a paragraph, also when its content converted to none.
  if (sub->Paras()->Count() == 0) sub->Paras()->_Add()->Runs()->Add();
  return true;
}

void TQuarnReadDOCX::DoAppAndCore() {
  TQuarnDocumentProperties& props = *FDoc.DocumentProps();
  props.Clear();
  if (TKivDOMNode* core = FManager->DocPropsCore()->Root()->Find(u"cp:coreProperties", false)) {
    props.SetTitle(core->GetContent(u"dc:title"));
    props.SetSubject(core->GetContent(u"dc:subject"));
    props.SetAuthor(core->GetContent(u"dc:creator"));
    props.SetTags(core->GetContent(u"cp:keywords"));
    props.SetComment(core->GetContent(u"dc:description"));
    props.SetLastModifiedBy(core->GetContent(u"cp:lastModifiedBy"));
    props.SetRevision(core->GetContent(u"cp:revision"));
    props.SetCategories(core->GetContent(u"cp:category"));
    props.SetStatus(core->GetContent(u"cp:contentStatus"));
    // Dates are ISO 8601 in the file whatever the locale; text that is no date leaves the value
    // the clear gave.
    auto date = [core](const char16_t* path, auto set) {
      if (TKivDOMNode* n = core->Find(path, false)) {
        TDateTime dt = 0;
        if (ReadWordDateTime(n->Content(), dt)) set(dt);
      }
    };
    date(u"cp:lastPrinted", [&](TDateTime v) { props.SetLastPrinted(v); });
    date(u"dcterms:created", [&](TDateTime v) { props.SetCreated(v); });
    date(u"dcterms:modified", [&](TDateTime v) { props.SetLastModified(v); });
  }
  if (TKivDOMNode* app = FManager->DocPropsApp()->Root()->Find(u"Properties", false)) {
    props.SetTemplate(app->GetContent(u"Template"));
    props.SetApplication(app->GetContent(u"Application"));
    props.SetCompany(app->GetContent(u"Company"));
    props.SetHyperlinkBase(app->GetContent(u"HyperlinkBase"));
    props.SetAppVersion(app->GetContent(u"AppVersion"));
  }
}

void TQuarnReadDOCX::AfterRead() {
  FDoc.DOP()->SetTableTextSizes(0, 0);
  TQuarnParaStyle* style = FDoc.Styles()->DefaultPara();
  if (!style) return;
  // Under the older order of styles a default paragraph style of 11 or 12 pt leaves a styled
  // table's text at the size of the document defaults, which the merge below hides.
  double size = 0;
  if (FDoc.DOP()->TableSizeOverDefaultPara() && style->StyleCHPX() &&
      style->StyleCHPX()->GetValue(oqciSize, size) && (size == 11.0 || size == 12.0))
    FDoc.DOP()->SetTableTextSizes(FDoc.GetMasterCHP()->Size(), FDoc.GetMasterCHP()->SizeCs());
  if (style->StylePAPX()) FDoc.GetMasterPAP()->Merge(style->StylePAPX());
  if (style->StyleCHPX()) FDoc.GetMasterCHP()->Merge(style->StyleCHPX());
}

void TQuarnReadDOCX::Cleanup() {
  // The body always holds a paragraph, also when the package's body held none.
  if (FDoc.Paras()->Count() == 0) FDoc.Paras()->_Add()->Runs()->Add();
  FStory->Cleanup();
}

void TQuarnReadDOCX::DoParas(TQuarnLogParas& AParas, TCT_BlockContents& ABlocks) {
  FStory->DoParas(ABlocks, AParas);
}

}  // namespace quarn
