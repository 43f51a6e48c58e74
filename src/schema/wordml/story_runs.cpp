// Runs: the properties and text of a run, its other children, splitting a run at a child that
// follows its text, and the run list.
#include <algorithm>

#include "schema/wordml/picture.h"
#include "schema/wordml/story.h"
#include "schema/wordml/story_util.h"

namespace quarn {

// --- properties and text ---------------------------------------------------------------------

TEG_RPr::TEG_RPr(TKIVDocBase* owner) : FOwner(owner) {}
TEG_RPr::~TEG_RPr() = default;

TCT_RPr* TEG_RPr::Create_RPr() { return KivAlwaysNew(FRPr, FOwner); }
void TEG_RPr::Free_RPr() { FRPr.reset(); }

int32_t TEG_RPr::CheckAssigned() {
  int32_t n = KivCheckChild(FRPr.get());
  if (!FT.empty()) ++n;
  if (!FDelText.empty()) ++n;
  return n;
}

void TEG_RPr::WriteProperties(TKivWriteXML& writer) { KivWriteChild(writer, FRPr.get(), u"rPr"); }

void TEG_RPr::WriteTexts(TKivWriteXML& writer) {
  KivWriteStoryText(writer, u"t", FT, true);
  KivWriteStoryText(writer, u"delText", FDelText, true);
}

void TEG_RPr::Clear() { FRPr.reset(); }

// --- inner content ---------------------------------------------------------------------------

namespace {

// Every child of the inner content, in write order. A run keeps its children in document order
// by holding them in ascending rank: a child whose rank is not above the last one read (a
// repeated tab, a break after a field character) starts the next run. Kinds that the story
// converter takes only one of per run share a rank (the note marks; the characters of the text),
// so a second one also starts a run. The last rendered page break comes first, where producers
// put it, so the common page break before a text keeps its run.
enum TInnerKind : uint8_t {
  ikLastRenderedPageBreak,
  ikTab,
  ikPtab,
  ikCr,
  ikBr,
  ikDrawing,
  ikPict,
  ikObject,
  ikFootnoteReference,
  ikEndnoteReference,
  ikFootnoteRef,
  ikEndnoteRef,
  ikFldChar,
  ikInstrText,
  ikDelInstrText,
  ikCommentReference,
  ikAnnotationRef,
  ikSeparator,
  ikContinuationSeparator,
  ikPgNum,
  ikDayShort,
  ikMonthShort,
  ikYearShort,
  ikDayLong,
  ikMonthLong,
  ikYearLong,
  ikRuby,
  ikSoftHyphen,
  ikNoBreakHyphen,
  ikSym,
  ikDelText,
  ikT,
  ikCount
};

struct TInnerChild {
  std::string_view Name;
  int8_t Rank;
  int8_t Marker;  // the TRunMarker of an empty child, else -1
};

constexpr int8_t kTextRank = 26;

constexpr TInnerChild kInnerChildren[ikCount] = {
    {"lastRenderedPageBreak", 0, rmLastRenderedPageBreak},
    {"tab", 1, rmTab},
    {"ptab", 2, -1},
    {"cr", 3, rmCr},
    {"br", 4, -1},
    {"drawing", 5, -1},
    {"pict", 6, -1},
    {"object", 7, -1},
    {"footnoteReference", 8, -1},
    {"endnoteReference", 8, -1},
    {"footnoteRef", 8, rmFootnoteRef},
    {"endnoteRef", 8, rmEndnoteRef},
    {"fldChar", 9, -1},
    {"instrText", 10, -1},
    {"delInstrText", 11, -1},
    {"commentReference", 12, -1},
    {"annotationRef", 13, rmAnnotationRef},
    {"separator", 14, rmSeparator},
    {"continuationSeparator", 15, rmContinuationSeparator},
    {"pgNum", 16, rmPgNum},
    {"dayShort", 17, rmDayShort},
    {"monthShort", 18, rmMonthShort},
    {"yearShort", 19, rmYearShort},
    {"dayLong", 20, rmDayLong},
    {"monthLong", 21, rmMonthLong},
    {"yearLong", 22, rmYearLong},
    {"ruby", 23, -1},
    {"softHyphen", 24, rmSoftHyphen},
    {"noBreakHyphen", kTextRank, rmNoBreakHyphen},
    {"sym", kTextRank, -1},
    {"delText", kTextRank, -1},
    {"t", kTextRank, -1},
};

int FindInnerKind(std::string_view name) {
  for (int i = 0; i < ikCount; ++i) {
    if (kInnerChildren[i].Name == name) return i;
  }
  return -1;
}

TKIVBase* ReadText(std::unique_ptr<TCT_Text>& slot, TKIVDocBase* owner, TKivReadXML& reader) {
  TCT_Text* text = KivFirstUse(slot, owner);
  // Without a run list to split into, a repeated element replaces the text; an empty one leaves it.
  if (reader.HasText()) text->SetContent(reader.Text());
  text->MarkRead();
  return text;
}

}  // namespace

TEG_RunInnerContent::TEG_RunInnerContent(TKIVDocBase* owner) : FOwner(owner) {}
TEG_RunInnerContent::~TEG_RunInnerContent() = default;

TCT_Br* TEG_RunInnerContent::Create_Br() { return KivAlwaysNew(FBr, FOwner); }
TCT_Text* TEG_RunInnerContent::Create_T() { return KivAlwaysNew(FT, FOwner); }
TCT_Text* TEG_RunInnerContent::Create_DelText() { return KivAlwaysNew(FDelText, FOwner); }
TCT_Text* TEG_RunInnerContent::Create_InstrText() { return KivAlwaysNew(FInstrText, FOwner); }
TCT_Text* TEG_RunInnerContent::Create_DelInstrText() { return KivAlwaysNew(FDelInstrText, FOwner); }
TCT_Empty* TEG_RunInnerContent::Create_Marker(TRunMarker kind) {
  return KivAlwaysNew(FMarkers[kind], FOwner);
}
TCT_Sym* TEG_RunInnerContent::Create_Sym() { return KivAlwaysNew(FSym, FOwner); }
TCT_FldChar* TEG_RunInnerContent::Create_FldChar() { return KivAlwaysNew(FFldChar, FOwner); }
TCT_FtnEdnRef* TEG_RunInnerContent::Create_FootnoteReference() {
  return KivAlwaysNew(FFootnoteReference, FOwner);
}
TCT_FtnEdnRef* TEG_RunInnerContent::Create_EndnoteReference() {
  return KivAlwaysNew(FEndnoteReference, FOwner);
}
TCT_Markup* TEG_RunInnerContent::Create_CommentReference() { return KivAlwaysNew(FCommentReference, FOwner); }
TCT_WordDrawing* TEG_RunInnerContent::Create_WordDrawing() { return KivFirstUse(FWordDrawing, FOwner); }
TCT_PTab* TEG_RunInnerContent::Create_Ptab() { return KivAlwaysNew(FPtab, FOwner); }
TCT_Object* TEG_RunInnerContent::Create_Object() { return KivAlwaysNew(FObject, FOwner); }
TCT_Picture* TEG_RunInnerContent::Create_Pict() { return KivAlwaysNew(FPict, FOwner); }
TCT_Ruby* TEG_RunInnerContent::Create_Ruby() { return KivAlwaysNew(FRuby, FOwner); }

int TEG_RunInnerContent::RankOf(std::string_view name) {
  const int kind = FindInnerKind(name);
  return kind < 0 ? -1 : kInnerChildren[kind].Rank;
}

TKIVBase* TEG_RunInnerContent::Child(int kind) const {
  if (kInnerChildren[kind].Marker >= 0) return FMarkers[kInnerChildren[kind].Marker].get();
  switch (kind) {
    case ikPtab:
      return FPtab.get();
    case ikBr:
      return FBr.get();
    case ikDrawing:
      return FWordDrawing.get();
    case ikPict:
      return FPict.get();
    case ikObject:
      return FObject.get();
    case ikFootnoteReference:
      return FFootnoteReference.get();
    case ikEndnoteReference:
      return FEndnoteReference.get();
    case ikFldChar:
      return FFldChar.get();
    case ikInstrText:
      return FInstrText.get();
    case ikDelInstrText:
      return FDelInstrText.get();
    case ikCommentReference:
      return FCommentReference.get();
    case ikRuby:
      return FRuby.get();
    case ikSym:
      return FSym.get();
    case ikDelText:
      return FDelText.get();
    case ikT:
      return FT.get();
  }
  return nullptr;
}

TKIVBase* TEG_RunInnerContent::HandleElement(TKivReadXML& reader) {
  const int kind = FindInnerKind(reader.TagView());
  if (kind < 0) return nullptr;
  auto took = [](TKIVBase* child) {
    child->MarkRead();
    return child;
  };
  if (const int8_t marker = kInnerChildren[kind].Marker; marker >= 0)
    return took(KivFirstUse(FMarkers[marker], FOwner));
  switch (kind) {
    case ikT:
      return ReadText(FT, FOwner, reader);
    case ikDelText:
      return ReadText(FDelText, FOwner, reader);
    case ikInstrText:
      return ReadText(FInstrText, FOwner, reader);
    case ikDelInstrText:
      return ReadText(FDelInstrText, FOwner, reader);
    case ikPtab:
      return took(KivFirstUse(FPtab, FOwner));
    case ikBr:
      return took(KivFirstUse(FBr, FOwner));
    case ikDrawing:
      return took(KivFirstUse(FWordDrawing, FOwner));
    case ikPict:
      return took(KivFirstUse(FPict, FOwner));
    case ikObject:
      return took(KivFirstUse(FObject, FOwner));
    case ikFootnoteReference:
      return took(KivFirstUse(FFootnoteReference, FOwner));
    case ikEndnoteReference:
      return took(KivFirstUse(FEndnoteReference, FOwner));
    case ikFldChar:
      return took(KivFirstUse(FFldChar, FOwner));
    case ikCommentReference:
      return took(KivFirstUse(FCommentReference, FOwner));
    case ikRuby:
      return took(KivFirstUse(FRuby, FOwner));
    case ikSym:
      return took(KivFirstUse(FSym, FOwner));
  }
  return nullptr;
}

int32_t TEG_RunInnerContent::CheckAssigned() {
  // A child that is there is written, even one whose attributes were all absent (a plain
  // w:br is a line break), so each counts at least once.
  int32_t n = 0;
  for (int kind = 0; kind < ikCount; ++kind) {
    if (TKIVBase* child = Child(kind)) n += std::max<int32_t>(1, child->CheckAssigned());
  }
  return n;
}

void TEG_RunInnerContent::Write(TKivWriteXML& writer) {
  for (int kind = 0; kind < ikCount; ++kind) {
    TKIVBase* child = Child(kind);
    if (!child) continue;
    const UString name = Utf8ToUtf16(kInnerChildren[kind].Name);
    switch (kind) {
      case ikT:
      case ikDelText:
      case ikInstrText:
      case ikDelInstrText:
        KivWriteStoryText(writer, name, static_cast<TCT_Text*>(child)->Content(), true);
        break;
      case ikDrawing:
        writer.BeginTag(name);
        FWordDrawing->Write(writer);
        writer.EndTag();
        break;
      default:
        KivWriteAlways(writer, child, name);
    }
  }
}

void TEG_RunInnerContent::Clear() {
  FBr.reset();
  FT.reset();
  FDelText.reset();
  FInstrText.reset();
  FDelInstrText.reset();
  for (auto& m : FMarkers) m.reset();
  FSym.reset();
  FFldChar.reset();
  FFootnoteReference.reset();
  FEndnoteReference.reset();
  FCommentReference.reset();
  FWordDrawing.reset();
  FPtab.reset();
  FObject.reset();
  FPict.reset();
  FRuby.reset();
}

// --- the run ---------------------------------------------------------------------------------

TCT_R::TCT_R(TKIVDocBase* owner, TCT_RKivList* runsList)
    : TKIVBase(owner, 2, 3),
      FRsidRPr(KIV_NOTSET_HEX),
      FRsidDel(KIV_NOTSET_HEX),
      FRsidR(KIV_NOTSET_HEX),
      FEG_RPr(owner),
      FRunsList(runsList) {}
TCT_R::~TCT_R() = default;

TEG_RunInnerContent& TCT_R::EG_RunInnerContent() {
  if (!FEG_RunInnerContent) FEG_RunInnerContent = KivMakeUnique<TEG_RunInnerContent>(FOwner);
  return *FEG_RunInnerContent;
}

const TKivAttrTable* TCT_R::AttrTable() const {
  static constexpr TKivAttrDef kDefs[] = {
      {"rsidRPr", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidDel", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidR", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
  };
  static constexpr TKivAttrTable kTable{kDefs, kkkLocalName, nullptr, false};
  return &kTable;
}

void* TCT_R::AttrField(int32_t index) { return KivFieldAt(index, {&FRsidRPr, &FRsidDel, &FRsidR}); }

TKIVBase* TCT_R::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "rPr") {
    // The properties belong to the w:r, read again into the same object; runs split off it take
    // them from here.
    if (!FEG_RPr.RPr()) FEG_RPr.Create_RPr();
    return Took(FEG_RPr.RPr());
  }
  // The rest of a split w:r goes to the run split off last, which may split again.
  TCT_R* run = FContinuation ? FContinuation : this;
  if (FRunsList && run->StartsNewRun(name)) {
    TCT_R* next = FRunsList->Add();
    next->FAssignCHPX = true;
    FContinuation = run = next;
  }
  return run->ReadChild(reader, name);
}

bool TCT_R::StartsNewRun(std::string_view name) const {
  // A run holds one text: a child after it starts the next run. So does a child that would be
  // written before one read earlier (a repeated tab, a break after a field character), so every
  // child comes back in its place, and a text after a symbol or deleted text, as the converter
  // takes one character content per run.
  const bool text = name == "t";
  const int rank = TEG_RunInnerContent::RankOf(name);
  if (!text && rank < 0) return false;
  if (!FEG_RPr.T().empty()) return true;
  if (!text) return rank <= FLastRank;
  const TEG_RunInnerContent* inner = FEG_RunInnerContent.get();
  return inner && (inner->Sym() || inner->DelText() || inner->T());
}

TKIVBase* TCT_R::ReadChild(TKivReadXML& reader, std::string_view name) {
  if (name == "t") {
    FEG_RPr.SetT(reader.Text());
    FTextLast = FInnerRead;
    // Attributes of w:t (xml:space) and anything inside it go nowhere.
    return KivSkipSink();
  }
  if (TKIVBase* child = EG_RunInnerContent().HandleElement(reader)) {
    FInnerRead = true;
    FLastRank = std::max(FLastRank, TEG_RunInnerContent::RankOf(name));
    return child;
  }
  return SkipUnknownElement(reader);
}

int32_t TCT_R::CheckAssigned() {
  int32_t children =
      FEG_RPr.CheckAssigned() + (FEG_RunInnerContent ? FEG_RunInnerContent->CheckAssigned() : 0);
  return FinishCheckAssigned(children);
}

void TCT_R::Write(TKivWriteXML& writer) {
  FEG_RPr.WriteProperties(writer);
  if (!FTextLast) FEG_RPr.WriteTexts(writer);
  if (FEG_RunInnerContent) FEG_RunInnerContent->Write(writer);
  if (FTextLast) FEG_RPr.WriteTexts(writer);
}

void TCT_R::Clear() {
  FAssigneds.Clear();
  FRsidRPr = FRsidDel = FRsidR = KIV_NOTSET_HEX;
  FEG_RPr.Clear();
  FEG_RunInnerContent.reset();
  FTextLast = FInnerRead = false;
  FLastRank = -1;
  FContinuation = nullptr;
}

TCT_R* TCT_RKivList::Add() {
  TCT_R* run = AddNew(this);
  if (FOrder) FOrder->push_back(run);
  return run;
}

void TCT_RKivList::Write(TKivWriteXML& writer) {
  for (TCT_R* run : FItems) KivWriteElement(writer, run, u"r");
}

}  // namespace quarn

namespace quarn {

// --- phonetic guides -------------------------------------------------------------------------

TCT_Ruby::TCT_Ruby(TKIVDocBase* owner) : TKIVBase(owner, 3, 0) {}
TCT_Ruby::~TCT_Ruby() = default;

TCT_RubyPr* TCT_Ruby::Create_RubyPr() { return KivAlwaysNew(FRubyPr, FOwner); }
TCT_RubyContent* TCT_Ruby::Create_Rt() { return KivAlwaysNew(FRt, FOwner); }
TCT_RubyContent* TCT_Ruby::Create_RubyBase() { return KivAlwaysNew(FRubyBase, FOwner); }

TKIVBase* TCT_Ruby::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "rubyPr") return Took(KivFirstUse(FRubyPr, FOwner));
  if (name == "rt") return Took(KivFirstUse(FRt, FOwner));
  if (name == "rubyBase") return Took(KivFirstUse(FRubyBase, FOwner));
  return SkipUnknownElement(reader);
}

int32_t TCT_Ruby::CheckAssigned() {
  // The three parts are always written, so a ruby read empty still comes back.
  int32_t n = KivCheckChild(FRubyPr.get()) + KivCheckChild(FRt.get()) + KivCheckChild(FRubyBase.get());
  FAssigneds = TKivAssigneds{xaElements};
  return n > 0 ? n : 1;
}

void TCT_Ruby::Write(TKivWriteXML& writer) {
  KivWriteAlways(writer, FRubyPr.get(), u"rubyPr");
  KivWriteAlways(writer, FRt.get(), u"rt");
  KivWriteAlways(writer, FRubyBase.get(), u"rubyBase");
}

void TCT_Ruby::Clear() {
  FAssigneds.Clear();
  FRubyPr.reset();
  FRt.reset();
  FRubyBase.reset();
}

}  // namespace quarn
