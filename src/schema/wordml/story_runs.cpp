// Runs: the properties and text of a run, its other children, splitting a run at a child that
// follows its text, and the run list.
#include "schema/wordml/picture.h"
#include "schema/wordml/story.h"
#include "schema/wordml/story_util.h"

namespace quarn {

// --- properties and text ---------------------------------------------------------------------

TEG_RPr::TEG_RPr(TKIVDocBase* owner) : FOwner(owner) {}
TEG_RPr::~TEG_RPr() = default;

TCT_RPr* TEG_RPr::Create_RPr() { return KivAlwaysNew(FRPr, FOwner); }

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

constexpr std::string_view kMarkerNames[rmCount] = {"noBreakHyphen",
                                                    "softHyphen",
                                                    "dayShort",
                                                    "monthShort",
                                                    "yearShort",
                                                    "dayLong",
                                                    "monthLong",
                                                    "yearLong",
                                                    "annotationRef",
                                                    "footnoteRef",
                                                    "endnoteRef",
                                                    "separator",
                                                    "continuationSeparator",
                                                    "pgNum",
                                                    "cr",
                                                    "tab",
                                                    "lastRenderedPageBreak"};

TKIVBase* ReadText(std::unique_ptr<TCT_Text>& slot, TKIVDocBase* owner, TKivReadXML& reader) {
  TCT_Text* text = KivFirstUse(slot, owner);
  // A repeated element replaces the text; an empty one leaves it.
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

TKIVBase* TEG_RunInnerContent::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  auto took = [](TKIVBase* child) {
    child->MarkRead();
    return child;
  };
  if (name == "t") return ReadText(FT, FOwner, reader);
  if (name == "delText") return ReadText(FDelText, FOwner, reader);
  if (name == "instrText") return ReadText(FInstrText, FOwner, reader);
  if (name == "delInstrText") return ReadText(FDelInstrText, FOwner, reader);
  if (name == "br") return took(KivFirstUse(FBr, FOwner));
  if (name == "sym") return took(KivFirstUse(FSym, FOwner));
  if (name == "fldChar") return took(KivFirstUse(FFldChar, FOwner));
  if (name == "footnoteReference") return took(KivFirstUse(FFootnoteReference, FOwner));
  if (name == "endnoteReference") return took(KivFirstUse(FEndnoteReference, FOwner));
  if (name == "commentReference") return took(KivFirstUse(FCommentReference, FOwner));
  if (name == "drawing") return took(KivFirstUse(FWordDrawing, FOwner));
  if (name == "ptab") return took(KivFirstUse(FPtab, FOwner));
  if (name == "pict") return took(KivFirstUse(FPict, FOwner));
  if (name == "object") return took(KivFirstUse(FObject, FOwner));
  if (name == "ruby") return took(KivFirstUse(FRuby, FOwner));
  for (int i = 0; i < rmCount; ++i) {
    if (name == kMarkerNames[i]) return took(KivFirstUse(FMarkers[i], FOwner));
  }
  return nullptr;
}

int32_t TEG_RunInnerContent::CheckAssigned() {
  int32_t n = KivCheckChild(FBr.get()) + KivCheckChild(FT.get()) + KivCheckChild(FDelText.get()) +
              KivCheckChild(FInstrText.get()) + KivCheckChild(FDelInstrText.get()) +
              KivCheckChild(FSym.get()) + KivCheckChild(FFldChar.get()) +
              KivCheckChild(FFootnoteReference.get()) + KivCheckChild(FEndnoteReference.get()) +
              KivCheckChild(FCommentReference.get()) + KivCheckChild(FPtab.get()) +
              KivCheckChild(FObject.get()) + KivCheckChild(FPict.get()) + KivCheckChild(FRuby.get());
  for (auto& m : FMarkers) n += KivCheckChild(m.get());
  if (FWordDrawing) {
    FWordDrawing->CheckAssigned();
    ++n;
  }
  return n;
}

void TEG_RunInnerContent::Write(TKivWriteXML& writer) {
  KivWriteChild(writer, FBr.get(), u"br");
  if (FT) KivWriteStoryText(writer, u"t", FT->Content(), false);
  if (FDelText) KivWriteStoryText(writer, u"delText", FDelText->Content(), false);
  if (FInstrText) KivWriteStoryText(writer, u"instrText", FInstrText->Content(), true);
  if (FDelInstrText) KivWriteStoryText(writer, u"delInstrText", FDelInstrText->Content(), false);
  for (int i = rmNoBreakHyphen; i <= rmContinuationSeparator; ++i) {
    if (FMarkers[i]) writer.SimpleTag(Utf8ToUtf16(kMarkerNames[i]));
  }
  KivWriteChild(writer, FSym.get(), u"sym");
  for (int i = rmPgNum; i <= rmTab; ++i) {
    if (FMarkers[i]) writer.SimpleTag(Utf8ToUtf16(kMarkerNames[i]));
  }
  KivWriteChild(writer, FObject.get(), u"object");
  KivWriteChild(writer, FPict.get(), u"pict");
  KivWriteChild(writer, FFldChar.get(), u"fldChar");
  KivWriteChild(writer, FRuby.get(), u"ruby");
  KivWriteChild(writer, FFootnoteReference.get(), u"footnoteReference");
  KivWriteChild(writer, FEndnoteReference.get(), u"endnoteReference");
  KivWriteChild(writer, FCommentReference.get(), u"commentReference");
  if (FWordDrawing) {
    writer.BeginTag(u"drawing");
    FWordDrawing->Write(writer);
    writer.EndTag();
  }
  KivWriteChild(writer, FPtab.get(), u"ptab");
  if (FMarkers[rmLastRenderedPageBreak]) writer.SimpleTag(u"lastRenderedPageBreak");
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
  if (!FEG_RunInnerContent) FEG_RunInnerContent = std::make_unique<TEG_RunInnerContent>(FOwner);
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

void* TCT_R::AttrField(int32_t index) {
  switch (index) {
    case 0:
      return &FRsidRPr;
    case 1:
      return &FRsidDel;
    case 2:
      return &FRsidR;
  }
  return nullptr;
}

TKIVBase* TCT_R::HandleElement(TKivReadXML& reader) {
  // A run holds one text: whatever follows it starts the next run, which takes this run's
  // character properties.
  if (!FEG_RPr.T().empty() && FRunsList) {
    TCT_R* next = FRunsList->Add();
    next->FAssignCHPX = true;
    return next->HandleElement(reader);
  }
  const std::string_view name = reader.TagView();
  if (name == "rPr") {
    // Properties read again go into the same object.
    if (!FEG_RPr.RPr()) FEG_RPr.Create_RPr();
    return Took(FEG_RPr.RPr());
  }
  if (name == "t") {
    FEG_RPr.SetT(reader.Text());
    FTextLast = FInnerRead;
    // Attributes of w:t (xml:space) and anything inside it go nowhere.
    return KivSkipSink();
  }
  if (TKIVBase* child = EG_RunInnerContent().HandleElement(reader)) {
    FInnerRead = true;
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
}

TCT_R* TCT_RKivList::Add() {
  TCT_R* run = new TCT_R(FOwner, this);
  FItems.Add(run);
  if (FOrder) FOrder->push_back(run);
  return run;
}

int32_t TCT_RKivList::CheckAssigned() {
  int32_t n = 0;
  for (TCT_R* run : FItems) n += run->CheckAssigned();
  return n;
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
