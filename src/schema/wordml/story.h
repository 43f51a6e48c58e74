// The story content of the WordprocessingML parts: the document, header, footer, notes and
// comments parts with their bodies, block items, paragraphs, runs, tracked changes and tables.
// Hand-written because these containers keep every child in document order (one item per
// child element), which the generated groups, holding one list per kind, cannot do. Leaf classes
// (range marks, breaks, symbols, field characters, ruby and custom XML properties) are generated
// (tables/*.toml); the VML of w:pict and w:object is read by picture.h and vml_holder.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/object_list.h"
#include "schema/drawing/drawing_frame.h"
#include "schema/wordml/background.h"
#include "schema/wordml/content_controls.h"
#include "schema/wordml/custom_xml.h"
#include "schema/wordml/form_fields.h"
#include "schema/wordml/markup.h"
#include "schema/wordml/paragraph_properties.h"
#include "schema/wordml/row_cell_properties.h"
#include "schema/wordml/ruby.h"
#include "schema/wordml/run_properties.h"
#include "schema/wordml/runs.h"
#include "schema/wordml/section_properties.h"
#include "schema/wordml/shared_values.h"
#include "schema/wordml/tables.h"
#include "schema/wordml/table_properties.h"
#include "xml/kiv_runtime.h"

namespace quarn {

class TCT_P;
class TCT_Tbl;
class TCT_R;
class TCT_RunTrackChange;
class TCT_Hyperlink;
class TCT_SimpleField;
class TEG_PContentList;
class TEG_PContent;
class TCT_BlockContents;
class TCT_CellContents;
class TCT_RowContents;
class TCT_Picture;
class TCT_Object;
class TCT_Ruby;

// Custom XML of every level and smart tags: the wrapper's uri and element, its properties and
// its content (defined below), in document order. Run-level ones hold paragraph content items as a
// paragraph does, so runs and the wrappers nested among them (a place tag around a city's and a
// state's) keep their order, and two nested wrappers stay two.
template <class TPr, class TContent, bool SmartTag = false>
class TKivCustomXml;
using TCT_CustomXmlRun = TKivCustomXml<TCT_CustomXmlPr, TEG_PContentList>;
using TCT_SmartTagRun = TKivCustomXml<TCT_SmartTagPr, TEG_PContentList, true>;
using TCT_CustomXmlBlock = TKivCustomXml<TCT_CustomXmlPr, TCT_BlockContents>;
using TCT_CustomXmlCell = TKivCustomXml<TCT_CustomXmlPr, TCT_CellContents>;
using TCT_CustomXmlRow = TKivCustomXml<TCT_CustomXmlPr, TCT_RowContents>;

// Content controls (w:sdt) around blocks and inside paragraphs: properties, end properties and
// content whose items keep document order (defined below).
template <class TItems>
class TKivSdtContent;
template <class TContent>
class TKivSdt;
using TCT_SdtContentBlock = TKivSdtContent<TCT_BlockContents>;
using TCT_SdtContentRun = TKivSdtContent<TEG_PContentList>;
using TCT_SdtBlock = TKivSdt<TCT_SdtContentBlock>;
using TCT_SdtRun = TKivSdt<TCT_SdtContentRun>;

// ---------------------------------------------------------------------------------------------
// Runs

// The run's properties and its one text.
class TEG_RPr {
 public:
  explicit TEG_RPr(TKIVDocBase* owner);
  ~TEG_RPr();
  TCT_RPr* RPr() const { return FRPr.get(); }
  TCT_RPr* Create_RPr();
  // Drops the properties (a writer's list that came out empty).
  void Free_RPr();
  const UString& T() const { return FT; }
  void SetT(const UString& value) { FT = value; }
  const UString& DelText() const { return FDelText; }
  void SetDelText(const UString& value) { FDelText = value; }
  int32_t CheckAssigned();
  void WriteProperties(TKivWriteXML& writer);
  void WriteTexts(TKivWriteXML& writer);
  void Clear();

 private:
  TKIVDocBase* FOwner;
  std::unique_ptr<TCT_RPr> FRPr;
  UString FT;
  UString FDelText;
};

// The empty run children.
enum TRunMarker : uint8_t {
  rmNoBreakHyphen,
  rmSoftHyphen,
  rmDayShort,
  rmMonthShort,
  rmYearShort,
  rmDayLong,
  rmMonthLong,
  rmYearLong,
  rmAnnotationRef,
  rmFootnoteRef,
  rmEndnoteRef,
  rmSeparator,
  rmContinuationSeparator,
  rmPgNum,
  rmCr,
  rmTab,
  rmLastRenderedPageBreak,
  rmCount
};

// Every child of a run besides its properties and its text.
class TEG_RunInnerContent {
 public:
  QUARN_KIV_ARENA_OBJECT(TEG_RunInnerContent)
  explicit TEG_RunInnerContent(TKIVDocBase* owner);
  ~TEG_RunInnerContent();
  TCT_Br* Br() const { return FBr.get(); }
  TCT_Br* Create_Br();
  TCT_Text* T() const { return FT.get(); }
  TCT_Text* Create_T();
  TCT_Text* DelText() const { return FDelText.get(); }
  TCT_Text* Create_DelText();
  TCT_Text* InstrText() const { return FInstrText.get(); }
  TCT_Text* Create_InstrText();
  TCT_Text* DelInstrText() const { return FDelInstrText.get(); }
  TCT_Text* Create_DelInstrText();
  TCT_Empty* Marker(TRunMarker kind) const { return FMarkers[kind].get(); }
  TCT_Empty* Create_Marker(TRunMarker kind);
  TCT_Sym* Sym() const { return FSym.get(); }
  TCT_Sym* Create_Sym();
  TCT_FldChar* FldChar() const { return FFldChar.get(); }
  TCT_FldChar* Create_FldChar();
  TCT_FtnEdnRef* FootnoteReference() const { return FFootnoteReference.get(); }
  TCT_FtnEdnRef* Create_FootnoteReference();
  TCT_FtnEdnRef* EndnoteReference() const { return FEndnoteReference.get(); }
  TCT_FtnEdnRef* Create_EndnoteReference();
  TCT_Markup* CommentReference() const { return FCommentReference.get(); }
  TCT_Markup* Create_CommentReference();
  TCT_WordDrawing* WordDrawing() const { return FWordDrawing.get(); }
  TCT_WordDrawing* Create_WordDrawing();  // first use
  TCT_PTab* Ptab() const { return FPtab.get(); }
  TCT_PTab* Create_Ptab();
  TCT_Object* Object() const { return FObject.get(); }
  TCT_Object* Create_Object();
  TCT_Picture* Pict() const { return FPict.get(); }
  TCT_Picture* Create_Pict();
  TCT_Ruby* Ruby() const { return FRuby.get(); }
  TCT_Ruby* Create_Ruby();

  // nullptr for a name it does not take.
  TKIVBase* HandleElement(TKivReadXML& reader);
  // The place of a child in the write order (-1 for a name it does not take); children of equal
  // rank are one per run.
  static int RankOf(std::string_view name);
  int32_t CheckAssigned();
  // Every child there, in rank order.
  void Write(TKivWriteXML& writer);
  void Clear();

 private:
  TKIVBase* Child(int kind) const;

  TKIVDocBase* FOwner;
  std::unique_ptr<TCT_Br> FBr;
  std::unique_ptr<TCT_Text> FT, FDelText, FInstrText, FDelInstrText;
  std::array<std::unique_ptr<TCT_Empty>, rmCount> FMarkers;
  std::unique_ptr<TCT_Sym> FSym;
  std::unique_ptr<TCT_FldChar> FFldChar;
  std::unique_ptr<TCT_FtnEdnRef> FFootnoteReference, FEndnoteReference;
  std::unique_ptr<TCT_Markup> FCommentReference;
  std::unique_ptr<TCT_WordDrawing> FWordDrawing;
  std::unique_ptr<TCT_PTab> FPtab;
  std::unique_ptr<TCT_Object> FObject;
  std::unique_ptr<TCT_Picture> FPict;
  std::unique_ptr<TCT_Ruby> FRuby;
};

class TCT_RKivList;

// w:r. A run holds at most one text and each inner child once, in write order: a child that
// follows the text, repeats a kind or comes out of that order starts a new run in the same run
// list, which takes the character properties of the run before it (AssignCHPX).
class TCT_R : public TKIVBase {
 public:
  TCT_R(TKIVDocBase* owner, TCT_RKivList* runsList);
  ~TCT_R() override;
  TEG_RPr& EG_RPr() { return FEG_RPr; }
  // Made on first use: most runs hold nothing but properties and text.
  TEG_RunInnerContent& EG_RunInnerContent();
  TEG_RunInnerContent* RunInnerContent() const { return FEG_RunInnerContent.get(); }
  bool AssignCHPX() const { return FAssignCHPX; }
  void SetAssignCHPX(bool value) { FAssignCHPX = value; }
  // True when the text came after other content of the run (children before the text are
  // written before it, as read).
  bool TextLast() const { return FTextLast; }

  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;

  uint32_t FRsidRPr, FRsidDel, FRsidR;

 private:
  bool StartsNewRun(std::string_view name) const;
  TKIVBase* ReadChild(TKivReadXML& reader, std::string_view name);

  TEG_RPr FEG_RPr;
  std::unique_ptr<TEG_RunInnerContent> FEG_RunInnerContent;
  TCT_RKivList* FRunsList;
  bool FAssignCHPX = false;
  bool FTextLast = false;
  bool FInnerRead = false;
  int FLastRank = -1;              // rank of the last inner child read
  TCT_R* FContinuation = nullptr;  // the run split off last, which reads the rest of the w:r
};

// The runs of a run content group; a split run is appended here and, inside a tracked change,
// to the change's order list.
class TCT_RKivList : public TKivOrderedItems<TCT_R> {
 public:
  TCT_RKivList(TKIVDocBase* owner, std::vector<TKIVBase*>* order) : TKivOrderedItems(owner), FOrder(order) {}
  TCT_R* Add();
  // Each run as w:r.
  void Write(TKivWriteXML& writer);

 private:
  std::vector<TKIVBase*>* FOrder;
};

// ---------------------------------------------------------------------------------------------
// Run level

using TCT_RunTrackChangeKivList = ObjectList<TCT_RunTrackChange>;

// Proofing marks, permissions, range markup and the tracked changes w:ins, w:del, w:moveFrom
// and w:moveTo. It reports any name none of them takes and stays current for its content.
class TEG_RunLevelElts {
 public:
  QUARN_KIV_ARENA_OBJECT(TEG_RunLevelElts)
  TEG_RunLevelElts(TKIVDocBase* owner, std::vector<TKIVBase*>* order);
  ~TEG_RunLevelElts();
  // The lists of proofing marks, permissions and changes are made on first use: most groups
  // hold a bookmark or comment mark and nothing else.
  TKIVList<TCT_ProofErr>& ProofErrKivList() { return Rest().ProofErr; }
  TKIVList<TCT_PermStart>& PermStartKivList() { return Rest().PermStart; }
  TKIVList<TCT_Perm>& PermEndKivList() { return Rest().PermEnd; }
  TEG_RangeMarkupElements& EG_RangeMarkupElements() { return FEG_RangeMarkupElements; }
  // 0 w:ins, 1 w:del, 2 w:moveFrom, 3 w:moveTo.
  TCT_RunTrackChangeKivList& Changes(int kind) { return Rest().Changes[kind]; }
  TCT_RunTrackChange* AddChange(int kind);
  // True while the group holds range markup only (none of the lists above was ever made), so
  // a reader can pass it by without making them.
  bool OnlyRangeMarkup() const { return !FRest; }

  TKIVBase* HandleElement(TKivReadXML& reader);
  int32_t CheckAssigned();
  // Proofing marks, permissions and range markup, then every change list in its own order.
  void Write(TKivWriteXML& writer);
  void WriteMarks(TKivWriteXML& writer);
  static void WriteChange(TKivWriteXML& writer, TCT_RunTrackChange* change);
  void Clear();

 private:
  struct TRest {
    explicit TRest(TKIVDocBase* owner) : ProofErr(owner), PermStart(owner), PermEnd(owner) {}
    TKIVList<TCT_ProofErr> ProofErr;
    TKIVList<TCT_PermStart> PermStart;
    TKIVList<TCT_Perm> PermEnd;
    std::array<TCT_RunTrackChangeKivList, 4> Changes;
  };
  TRest& Rest();

  TKIVDocBase* FOwner;
  std::vector<TKIVBase*>* FOrder;
  TEG_RangeMarkupElements FEG_RangeMarkupElements;
  std::unique_ptr<TRest> FRest;
};

// Runs with their wrappers (run-level custom XML, smart tags, content controls), then the
// run-level elements. A paragraph gives each child its own group, so one wrapper of each kind is
// all a group holds there. Inside a tracked change one group takes every child, so there each
// wrapper and each mark (bookmarks, permissions, proofing marks) gets a content item of its own,
// named in the change's order list among the runs and nested changes: two smart tags stay two, and
// a tag after a run is written and read after it.
class TEG_ContentRunContent {
 public:
  QUARN_KIV_ARENA_OBJECT(TEG_ContentRunContent)
  TEG_ContentRunContent(TKIVDocBase* owner, std::vector<TKIVBase*>* order);
  ~TEG_ContentRunContent();
  TCT_RKivList& Runs() { return FRuns; }
  TCT_R* AddRun();
  // Made on first use, with the group's order list.
  TEG_RunLevelElts& EG_RunLevelElts();
  TEG_RunLevelElts* RunLevelElts() const { return FEG_RunLevelElts.get(); }
  TCT_CustomXmlRun* CustomXml() const { return FCustomXml.get(); }
  TCT_CustomXmlRun* Create_CustomXml();
  TCT_SmartTagRun* SmartTag() const { return FSmartTag.get(); }
  TCT_SmartTagRun* Create_SmartTag();
  TCT_SdtRun* Sdt() const { return FSdt.get(); }
  TCT_SdtRun* Create_Sdt();
  // Inside a tracked change: a new content item, last in the change's order list.
  TEG_PContent* AddItem();

  TKIVBase* HandleElement(TKivReadXML& reader);
  int32_t CheckAssigned();
  void Write(TKivWriteXML& writer);
  void Clear();

 private:
  TKIVDocBase* FOwner;
  std::vector<TKIVBase*>* FOrder;
  // The content items of a tracked change, made on first use: most changes hold runs only.
  std::unique_ptr<ObjectList<TEG_PContent>> FItems;
  std::unique_ptr<TCT_CustomXmlRun> FCustomXml;
  std::unique_ptr<TCT_SmartTagRun> FSmartTag;
  std::unique_ptr<TCT_SdtRun> FSdt;
  TCT_RKivList FRuns;
  std::unique_ptr<TEG_RunLevelElts> FEG_RunLevelElts;
};

// w:ins, w:del, w:moveFrom, w:moveTo around runs. The order list names its runs (split ones
// included), the changes nested in it and its other content items (TEG_PContent: a wrapper or a
// mark each) in document order.
class TCT_RunTrackChange : public TKIVBase {
 public:
  explicit TCT_RunTrackChange(TKIVDocBase* owner);
  ~TCT_RunTrackChange() override;
  TEG_ContentRunContent& EG_ContentRunContent() { return *FContent; }
  const std::vector<TKIVBase*>& Order() const { return FOrder; }
  int32_t FId = 0;  // negative: not written
  UString FAuthor;
  TDateTime FDate = 0;
  uint16_t FType = 0;

  QUARN_KIV_ELEMENT_OVERRIDES;
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  void WriteAttributes(TKivWriteXML& writer) override;

 private:
  std::vector<TKIVBase*> FOrder;
  std::unique_ptr<TEG_ContentRunContent> FContent;
};

// One child of a paragraph, hyperlink or simple field.
class TEG_PContent : public TKIVBase {
 public:
  explicit TEG_PContent(TKIVDocBase* owner);
  ~TEG_PContent() override;
  TEG_ContentRunContent& EG_ContentRunContent() { return FEG_ContentRunContent; }
  TCT_SimpleField* FldSimple() const { return FFldSimple.get(); }
  TCT_SimpleField* Create_FldSimple();
  TCT_Hyperlink* Hyperlink() const { return FHyperlink.get(); }
  TCT_Hyperlink* Create_Hyperlink();
  TKIVList<TCT_Rel>& SubDocKivList();  // made on first use (w:subDoc is rare)

  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  TEG_ContentRunContent FEG_ContentRunContent;
  std::unique_ptr<TCT_SimpleField> FFldSimple;
  std::unique_ptr<TCT_Hyperlink> FHyperlink;
  std::unique_ptr<TKIVList<TCT_Rel>> FSubDoc;
};

// The content items of a paragraph, hyperlink or simple field, in document order.
class TEG_PContentList : public TKivOrderedItems<TEG_PContent> {
 public:
  using TKivOrderedItems::TKivOrderedItems;
  TEG_PContent* Add() { return AddNew(); }
  // A new item takes the element.
  TKIVBase* HandleElement(TKivReadXML& reader);
};

// w:hyperlink.
class TCT_Hyperlink : public TKIVBase {
 public:
  explicit TCT_Hyperlink(TKIVDocBase* owner);
  TEG_PContentList& EG_PContents() { return FEG_PContents; }
  UString FTgtFrame, FTooltip, FDocLocation, FAnchor, FR_Id;
  uint16_t FHistory = KIV_NOTSET_ENUM;

  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;

 private:
  TEG_PContentList FEG_PContents;
};

// w:fldSimple.
class TCT_SimpleField : public TKIVBase {
 public:
  explicit TCT_SimpleField(TKIVDocBase* owner);
  TEG_PContentList& EG_PContents() { return FEG_PContents; }
  TCT_Text* FldData() const { return FFldData.get(); }
  TCT_Text* Create_FldData();
  UString FInstr;
  uint16_t FFldLock = KIV_NOTSET_ENUM, FDirty = KIV_NOTSET_ENUM;

  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;

 private:
  std::unique_ptr<TCT_Text> FFldData;
  TEG_PContentList FEG_PContents;
};

// ---------------------------------------------------------------------------------------------
// Blocks

// w:p.
class TCT_P : public TKIVBase {
 public:
  explicit TCT_P(TKIVDocBase* owner);
  ~TCT_P() override;
  TCT_PPr* PPr() const { return FPPr.get(); }
  TCT_PPr* Create_PPr();  // first use
  // Drops the properties (a writer's list that came out empty).
  void Free_PPr();
  TEG_PContentList& EG_PContents() { return FEG_PContents; }
  uint32_t FRsidRPr, FRsidR, FRsidDel, FRsidP, FRsidRDefault;

  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;

 private:
  std::unique_ptr<TCT_PPr> FPPr;
  TEG_PContentList FEG_PContents;
};

// One block-level child of a body, cell, note or comment: a paragraph, a table, a content
// control, block markup, or a custom XML block.
class TCT_BlockContent : public TKIVBase {
 public:
  explicit TCT_BlockContent(TKIVDocBase* owner);
  ~TCT_BlockContent() override;
  TCT_P* P() const { return FP.get(); }
  TCT_P* Create_P();  // first use
  TCT_Tbl* Tbl() const { return FTbl.get(); }
  TCT_Tbl* Create_Tbl();  // first use
  // Made on first use.
  TEG_RunLevelElts& EG_RunLevelElts();
  TEG_RunLevelElts* RunLevelElts() const { return FEG_RunLevelElts.get(); }
  TCT_CustomXmlBlock* CustomXml() const { return FCustomXml.get(); }
  TCT_CustomXmlBlock* Create_CustomXml();  // first use
  TCT_SdtBlock* Sdt() const { return FSdt.get(); }
  TCT_SdtBlock* Create_Sdt();
  // Imported external content (w:altChunk): the part its relationship names stands here.
  TCT_AltChunk* AltChunk() const { return FAltChunk.get(); }
  TCT_AltChunk* Create_AltChunk();  // first use

  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::unique_ptr<TCT_CustomXmlBlock> FCustomXml;
  std::unique_ptr<TCT_AltChunk> FAltChunk;
  std::unique_ptr<TCT_SdtBlock> FSdt;
  std::unique_ptr<TCT_P> FP;
  std::unique_ptr<TCT_Tbl> FTbl;
  std::unique_ptr<TEG_RunLevelElts> FEG_RunLevelElts;
};

// The block items of a body, cell, note or comment in document order.
class TCT_BlockContents : public TKivOrderedItems<TCT_BlockContent> {
 public:
  using TKivOrderedItems::TKivOrderedItems;
  TCT_BlockContent* Add() { return AddNew(); }
  // A new item takes the element.
  TKIVBase* HandleElement(TKivReadXML& reader);
  // Runs every item's CheckAssigned; the number of items that will be written.
  int32_t CheckAssigned();
  // The items that hold an element.
  void Write(TKivWriteXML& writer);
};

// The content of a content control: its items in document order.
template <class TItems>
class TKivSdtContent : public TKIVBase {
 public:
  explicit TKivSdtContent(TKIVDocBase* owner) : TKIVBase(owner, 1, 0), FItems(owner) {}
  TItems& Items() { return FItems; }
  TKIVBase* HandleElement(TKivReadXML& reader) override { return FItems.HandleElement(reader); }
  int32_t CheckAssigned() override {
    int32_t n = FItems.CheckAssigned();
    FAssigneds.Clear();
    if (n > 0) FAssigneds.Include(xaElements);
    return n;
  }
  void Write(TKivWriteXML& writer) override { FItems.Write(writer); }
  void Clear() override {
    FAssigneds.Clear();
    FItems.Clear();
  }

 private:
  TItems FItems;
};

// w:sdt: the properties, end properties and content, each written when it holds something.
template <class TContent>
class TKivSdt : public TKIVBase {
 public:
  explicit TKivSdt(TKIVDocBase* owner) : TKIVBase(owner, 3, 0) {}
  TCT_SdtPr* SdtPr() const { return FSdtPr.get(); }
  TCT_SdtPr* Create_SdtPr() { return KivAlwaysNew(FSdtPr, FOwner); }
  TCT_SdtEndPr* SdtEndPr() const { return FSdtEndPr.get(); }
  TCT_SdtEndPr* Create_SdtEndPr() { return KivAlwaysNew(FSdtEndPr, FOwner); }
  TContent* SdtContent() const { return FSdtContent.get(); }
  TContent* Create_SdtContent() { return KivAlwaysNew(FSdtContent, FOwner); }

  TKIVBase* HandleElement(TKivReadXML& reader) override {
    const std::string_view name = reader.TagView();
    if (name == "sdtPr") return Took(KivFirstUse(FSdtPr, FOwner));
    if (name == "sdtEndPr") return Took(KivFirstUse(FSdtEndPr, FOwner));
    if (name == "sdtContent") return Took(KivFirstUse(FSdtContent, FOwner));
    return SkipUnknownElement(reader);
  }
  int32_t CheckAssigned() override {
    int32_t n =
        KivCheckChild(FSdtPr.get()) + KivCheckChild(FSdtEndPr.get()) + KivCheckChild(FSdtContent.get());
    FAssigneds.Clear();
    if (n > 0) FAssigneds.Include(xaElements);
    return n;
  }
  void Write(TKivWriteXML& writer) override {
    KivWriteChild(writer, FSdtPr.get(), u"sdtPr");
    KivWriteChild(writer, FSdtEndPr.get(), u"sdtEndPr");
    KivWriteChild(writer, FSdtContent.get(), u"sdtContent");
  }
  void Clear() override {
    FAssigneds.Clear();
    FSdtPr.reset();
    FSdtEndPr.reset();
    FSdtContent.reset();
  }

 private:
  std::unique_ptr<TCT_SdtPr> FSdtPr;
  std::unique_ptr<TCT_SdtEndPr> FSdtEndPr;
  std::unique_ptr<TContent> FSdtContent;
};

// Custom XML and smart tags (declared above).
template <class TPr, class TContent, bool SmartTag>
class TKivCustomXml : public TKIVBase {
 public:
  explicit TKivCustomXml(TKIVDocBase* owner) : TKIVBase(owner, 2, 2), FContent(owner) {}
  static constexpr std::string_view kPrName = SmartTag ? "smartTagPr" : "customXmlPr";
  // w:customXmlPr or w:smartTagPr.
  TPr* Pr() const { return FPr.get(); }
  TPr* Create_Pr() { return KivAlwaysNew(FPr, FOwner); }
  TContent& Content() { return FContent; }
  UString FUri, FElement;  // element is required: written always, empty when none was read

  TKIVBase* HandleElement(TKivReadXML& reader) override {
    if (reader.TagView() == kPrName) return Took(KivFirstUse(FPr, FOwner));
    return FContent.HandleElement(reader);
  }
  int32_t CheckAssigned() override {
    return FinishCheckAssigned(KivCheckChild(FPr.get()) + FContent.CheckAssigned());
  }
  void Write(TKivWriteXML& writer) override {
    KivWriteChild(writer, FPr.get(), SmartTag ? u"smartTagPr" : u"customXmlPr");
    FContent.Write(writer);
  }
  void Clear() override {
    FAssigneds.Clear();
    FUri.clear();
    FElement.clear();
    FPr.reset();
    FContent.Clear();
  }
  const TKivAttrTable* AttrTable() const override {
    static constexpr TKivAttrDef kDefs[] = {{"uri", kakString, false}, {"element", kakString, true}};
    static constexpr TKivAttrTable kTable{kDefs, kkkLocalName, nullptr, false};
    return &kTable;
  }
  void* AttrField(int32_t index) override {
    if (index == 0) return &FUri;
    return index == 1 ? &FElement : nullptr;
  }

 private:
  std::unique_ptr<TPr> FPr;
  TContent FContent;
};

// w:rt and w:rubyBase: runs and run-level markup in document order.
class TCT_RubyContent : public TKIVBase {
 public:
  explicit TCT_RubyContent(TKIVDocBase* owner) : TKIVBase(owner, 1, 0), FEG_RubyContent(owner) {}
  TEG_PContentList& EG_RubyContent() { return FEG_RubyContent; }
  TKIVBase* HandleElement(TKivReadXML& reader) override { return FEG_RubyContent.HandleElement(reader); }
  int32_t CheckAssigned() override { return FinishCheckAssigned(FEG_RubyContent.CheckAssigned()); }
  void Write(TKivWriteXML& writer) override { FEG_RubyContent.Write(writer); }
  void Clear() override {
    FAssigneds.Clear();
    FEG_RubyContent.Clear();
  }

 private:
  TEG_PContentList FEG_RubyContent;
};

// w:ruby: a phonetic guide; its properties, guide text and base text are always written.
class TCT_Ruby : public TKIVBase {
 public:
  explicit TCT_Ruby(TKIVDocBase* owner);
  ~TCT_Ruby() override;
  TCT_RubyPr* RubyPr() const { return FRubyPr.get(); }
  TCT_RubyPr* Create_RubyPr();
  TCT_RubyContent* Rt() const { return FRt.get(); }
  TCT_RubyContent* Create_Rt();
  TCT_RubyContent* RubyBase() const { return FRubyBase.get(); }
  TCT_RubyContent* Create_RubyBase();
  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::unique_ptr<TCT_RubyPr> FRubyPr;
  std::unique_ptr<TCT_RubyContent> FRt, FRubyBase;
};

// ---------------------------------------------------------------------------------------------
// Tables

// w:tc.
class TCT_Tc : public TKIVBase {
 public:
  explicit TCT_Tc(TKIVDocBase* owner);
  ~TCT_Tc() override;
  TCT_TcPr* TcPr() const { return FTcPr.get(); }
  TCT_TcPr* Create_TcPr();  // first use
  TCT_BlockContents& BlockContents() { return FBlockContents; }
  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::unique_ptr<TCT_TcPr> FTcPr;
  TCT_BlockContents FBlockContents;
};

// Markup standing between rows or cells (bookmarks, permissions, proofing marks, tracked runs).
class TEG_RunLevelEltsItem : public TKIVBase {
 public:
  explicit TEG_RunLevelEltsItem(TKIVDocBase* owner) : TKIVBase(owner, 8, 0), FGroup(owner, nullptr) {}
  TEG_RunLevelElts& Group() { return FGroup; }
  TKIVBase* HandleElement(TKivReadXML& reader) override { return FGroup.HandleElement(reader); }
  int32_t CheckAssigned() override;
  void Write(TKivWriteXML& writer) override { FGroup.Write(writer); }

 private:
  TEG_RunLevelElts FGroup;
};

using TCT_SdtContentCell = TKivSdtContent<TCT_CellContents>;
using TCT_SdtCell = TKivSdt<TCT_SdtContentCell>;
using TCT_SdtContentRow = TKivSdtContent<TCT_RowContents>;
using TCT_SdtRow = TKivSdt<TCT_SdtContentRow>;

// The children of a row, or of a cell-level content control or custom XML, in document order:
// each a TCT_Tc, a TCT_SdtCell, a TCT_CustomXmlCell or a TEG_RunLevelEltsItem.
class TCT_CellContents : public TKivOrderedItems<TKIVBase> {
 public:
  using TKivOrderedItems::TKivOrderedItems;
  TCT_Tc* AddTc() { return AddNew<TCT_Tc>(); }
  TKIVBase* HandleElement(TKivReadXML& reader);
  // Cells, content controls and custom XML under their own tags; the markup between them as it
  // writes itself.
  void Write(TKivWriteXML& writer);
};

// w:tr.
class TCT_Row : public TKIVBase {
 public:
  explicit TCT_Row(TKIVDocBase* owner);
  ~TCT_Row() override;
  TCT_TblPrEx* TblPrEx() const { return FTblPrEx.get(); }
  TCT_TblPrEx* Create_TblPrEx();
  TCT_TrPr* TrPr() const { return FTrPr.get(); }
  TCT_TrPr* Create_TrPr();  // first use
  // The cells standing directly in the row, in order.
  int32_t TcCount() const;
  TCT_Tc* Tc(int32_t index) const;
  TCT_Tc* AddTc() { return FCells.AddTc(); }
  TCT_CellContents& Cells() { return FCells; }
  uint32_t FRsidRPr, FRsidR, FRsidDel, FRsidTr;

  QUARN_KIV_ELEMENT_OVERRIDES;
  QUARN_KIV_ATTRIBUTE_TABLE_OVERRIDES;

 private:
  std::unique_ptr<TCT_TblPrEx> FTblPrEx;
  std::unique_ptr<TCT_TrPr> FTrPr;
  TCT_CellContents FCells;
};

// One item of a table's row list: a row, range markup between rows, a row-level content
// control, or row-level custom XML.
class TCT_RowContent : public TKIVBase {
 public:
  explicit TCT_RowContent(TKIVDocBase* owner);
  ~TCT_RowContent() override;
  TCT_Row* Tr() const { return FTr.get(); }
  TCT_SdtRow* Sdt() const { return FSdt.get(); }
  TEG_RunLevelElts* EG_RunLevelElts() const { return FMarkup.get(); }
  TCT_CustomXmlRow* CustomXml() const { return FCustomXml.get(); }
  int32_t CheckAssigned() override;
  void Write(TKivWriteXML& writer) override;

 private:
  friend class TCT_RowContents;
  std::unique_ptr<TCT_Row> FTr;
  std::unique_ptr<TCT_SdtRow> FSdt;
  std::unique_ptr<TEG_RunLevelElts> FMarkup;
  std::unique_ptr<TCT_CustomXmlRow> FCustomXml;
};

// The rows of a table, or of a row-level content control, with what stands between them.
class TCT_RowContents : public TKivOrderedItems<TCT_RowContent> {
 public:
  using TKivOrderedItems::TKivOrderedItems;
  TCT_Row* AddTr();
  TCT_SdtRow* AddSdt();
  TCT_CustomXmlRow* AddCustomXml();
  TEG_RunLevelElts* AddEG_RunLevelElts();
  TKIVBase* HandleElement(TKivReadXML& reader);
};

// w:tbl: properties, grid and its rows with what stands between them, in document order.
class TCT_Tbl : public TKIVBase {
 public:
  explicit TCT_Tbl(TKIVDocBase* owner);
  ~TCT_Tbl() override;
  TCT_TblPrBase* TblPr() const { return FTblPr.get(); }
  TCT_TblPrBase* Create_TblPr();
  TCT_TblGridBase* TblGrid() const { return FTblGrid.get(); }
  TCT_TblGridBase* Create_TblGrid();
  TCT_RowContents& Rows() { return FRows; }
  int32_t RowContentCount() const { return FRows.Count(); }
  TCT_RowContent* RowContent(int32_t index) const { return FRows.GetItems(index); }
  TCT_Row* AddTr() { return FRows.AddTr(); }
  TEG_RunLevelElts* AddEG_RunLevelElts() { return FRows.AddEG_RunLevelElts(); }

  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::unique_ptr<TCT_TblPrBase> FTblPr;
  std::unique_ptr<TCT_TblGridBase> FTblGrid;
  TCT_RowContents FRows;
};

// ---------------------------------------------------------------------------------------------
// Parts

// w:body (and the content of w:hdr, w:ftr, notes and comments).
class TCT_Body : public TKIVBase {
 public:
  explicit TCT_Body(TKIVDocBase* owner);
  ~TCT_Body() override;
  TCT_BlockContents& BlockContents() { return FBlockContents; }
  TCT_SectPr* SectPr() const { return FSectPr.get(); }
  TCT_SectPr* Create_SectPr();  // first use
  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  TCT_BlockContents FBlockContents;
  std::unique_ptr<TCT_SectPr> FSectPr;
};

// w:document, w:hdr and w:ftr.
class TCT_Document : public TKIVBase {
 public:
  explicit TCT_Document(TKIVDocBase* owner);
  ~TCT_Document() override;
  TCT_Body* Body() const { return FBody.get(); }
  TCT_Body* Create_Body();
  // The page background of a main document (w:background before the body): the document's page
  // colour, written before the body.
  TCT_Background* Background() const { return FBackground.get(); }
  TCT_Background* Create_Background();  // first use
  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::unique_ptr<TCT_Body> FBody;
  std::unique_ptr<TCT_Background> FBackground;
};

// w:footnote and w:endnote.
class TCT_Footnote : public TKIVBase {
 public:
  explicit TCT_Footnote(TKIVDocBase* owner);
  ~TCT_Footnote() override;
  TCT_Body* Body() const { return FBody.get(); }
  TCT_Body* Create_Body();  // first use
  int32_t FId = -1;
  uint16_t FType = 0;  // TST_FootnoteType, "normal"

  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  int32_t CheckAssigned() override;
  void WriteAttributes(TKivWriteXML& writer) override;
  void Write(TKivWriteXML& writer) override;

 private:
  std::unique_ptr<TCT_Body> FBody;
};

// w:comment.
class TCT_Comment : public TKIVBase {
 public:
  explicit TCT_Comment(TKIVDocBase* owner);
  ~TCT_Comment() override;
  TCT_Body* Body() const { return FBody.get(); }
  TCT_Body* Create_Body();  // first use
  int32_t FId = 0;
  UString FAuthor, FInitials;
  TDateTime FDate = 0;

  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& attributes) override;
  int32_t CheckAssigned() override;
  void WriteAttributes(TKivWriteXML& writer) override;
  void Write(TKivWriteXML& writer) override;

 private:
  std::unique_ptr<TCT_Body> FBody;
};

// The notes of a footnotes or endnotes part, and the comments of a comments part.
template <class T>
class TKivStoryList {
 public:
  explicit TKivStoryList(TKIVDocBase* owner) : FOwner(owner) {}
  T* Add() {
    T* item = new T(FOwner);
    FItems.Add(item);
    return item;
  }
  int32_t Count() const { return FItems.Count(); }
  T* GetItems(int32_t index) const { return FItems.Items(index); }
  int32_t CheckAssigned() {
    int32_t n = 0;
    for (T* item : FItems) n += item->CheckAssigned();
    return n;
  }
  // Every item with its attributes, under tag.
  void Write(TKivWriteXML& writer, UStringView tag) {
    for (T* item : FItems) {
      item->WriteAttributes(writer);
      writer.BeginTag(tag);
      item->Write(writer);
      writer.EndTag();
    }
  }

 private:
  TKIVDocBase* FOwner;
  ObjectList<T> FItems;
};
using TCT_Footnotes = TKivStoryList<TCT_Footnote>;
using TCT_Comments = TKivStoryList<TCT_Comment>;

// The kind of part a root writes.
enum TST_RootDocType : uint16_t {
  strdtMain,
  strdtHeader,
  strdtFooter,
  strdtFootnotes,
  strdtEndnotes,
  strdtComments
};

// The root of the document, header, footer, footnotes, endnotes and comments parts. Only the
// part's root element's attributes (its namespace declarations) are kept, once.
class T__ROOT__ : public TKIVRootBase {
 public:
  explicit T__ROOT__(TKIVDocBase* owner);
  ~T__ROOT__() override;
  TCT_Document* Document() const { return FDocument.get(); }
  TCT_Document* Create_Document();
  TCT_Footnotes* Footnotes() const { return FFootnotes.get(); }
  TCT_Footnotes* Create_Footnotes();
  TCT_Footnotes* Endnotes() const { return FEndnotes.get(); }
  TCT_Footnotes* Create_Endnotes();
  TCT_Comments* Comments() const { return FComments.get(); }
  TCT_Comments* Create_Comments();
  TST_RootDocType Type() const { return FType; }
  void SetType(TST_RootDocType type) { FType = type; }

  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::unique_ptr<TCT_Document> FDocument;
  std::unique_ptr<TCT_Footnotes> FFootnotes, FEndnotes;
  std::unique_ptr<TCT_Comments> FComments;
  TST_RootDocType FType = strdtMain;
};

}  // namespace quarn
