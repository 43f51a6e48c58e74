// The content of a paragraph as an ordered list of character runs: stretches of uniformly
// formatted text and single special elements (tabs, breaks, inline graphics and pictures,
// note marks, field characters and the markers of bookmarks, comments, permission ranges,
// complex fields and tracked changes), with the 1-based position model of a paragraph.
#pragma once
#include <cstdint>
#include <memory>
#include "base/enum_set.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "model/core/index_object_list.h"
#include "model/core/model_fwd.h"
#include "model/core/picture_types.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/text/run_text.h"

namespace quarn {

class TQuarnPAPX;
class TQuarnHyperlink;
class TQuarnSimpleField;
class TQuarnBookmark;
class TQuarnPermission;
class TQuarnComment;
class TQuarnComplexField;
class TQuarnPicture;
class TQuarnBitmap;
class TQuarnRevisionData;
class TQuarnRevisionDataCHPX;

enum TQuarnCharRunType : uint8_t {
  acrtText,
  acrtTab,
  acrtBreak,
  acrtGraphic,
  acrtPicture,
  acrtHyperlink,
  acrtSimpleField,
  acrtLinked,
  acrtFootnote,
  acrtFootnoteRef,
  acrtFldChar,
  acrtInstrText
};

// The run kinds whose text is their own, so that copying part of a run cuts it by position:
// text, graphics, pictures, hyperlinks, simple fields and note marks.
constexpr bool RunTypeHoldsText(TQuarnCharRunType AType) {
  switch (AType) {
    case acrtText:
    case acrtGraphic:
    case acrtPicture:
    case acrtHyperlink:
    case acrtSimpleField:
    case acrtFootnote:
    case acrtFootnoteRef:
      return true;
    default:
      return false;
  }
}

// The run kinds laid out and drawn as text in the run's own font: text, breaks, hyperlinks, simple
// fields and note marks.
constexpr bool RunTypeIsTextLike(TQuarnCharRunType AType) {
  switch (AType) {
    case acrtText:
    case acrtBreak:
    case acrtHyperlink:
    case acrtSimpleField:
    case acrtFootnote:
    case acrtFootnoteRef:
      return true;
    default:
      return false;
  }
}

// What a run's font is resolved from, level by level in this order, apart from its text's
// script: the document's default properties, the table style and the formatting of its parts that
// apply to the run's cell, the paragraph style, the paragraph mark's formatting (only where the
// paragraph shows nothing but its mark), the run's own formatting, and whether hidden text shows.
// Two runs with equal inputs and text of one script take the same font.
struct TQuarnRunFontInputs {
  static constexpr int32_t kMaxParts = 13;
  const TQuarnCHP* Master = nullptr;
  const TQuarnStyle* TableStyle = nullptr;
  const TQuarnCHPX* Parts[kMaxParts] = {};
  int32_t PartCount = 0;
  const TQuarnStyle* ParaStyle = nullptr;
  // Where the default paragraph style's size does not stand in a styled table (TQuarnDOP): the
  // sizes the table's text starts from; 0 elsewhere.
  double TableSize = 0, TableCsSize = 0;
  const TQuarnCHPX* Mark = nullptr;
  const TQuarnCHPX* Own = nullptr;
  bool ShowHidden = false;
  bool operator==(const TQuarnRunFontInputs& AOther) const;
};

enum TQuarnCharRunFlag : uint8_t { acrfReadOnly, acrfDoNotCopy };
using TQuarnCharRunFlags = EnumSet<TQuarnCharRunFlag>;

enum TQuarnCharRunLinkedType : uint8_t {
  acrltBookmark,
  acrltPermission,
  acrltComment,
  acrltComplexField,
  acrltRevision
};
enum TQuarnCharRunLinkedPos : uint8_t { acrlpSingle, acrlpFirst, acrlpMiddle, acrlpLast };
enum TQuarnCharRunFldCharType : uint8_t { acrfctBegin, acrfctSeparate, acrfctEnd };

// The word separators of word navigation (comma, semicolon and hyphen are not among them).
bool QuarnIsWordSeparator(UChar C);

// A run's own character properties and its tracked change, owned, in one word: the properties'
// address (nil for none), or for a run that carries a change, which few do, the address of a
// record holding both with its lowest bit set. Answers for the properties as a unique_ptr would.
class TQuarnRunProps {
 public:
  TQuarnRunProps() = default;
  TQuarnRunProps(const TQuarnRunProps&) = delete;
  TQuarnRunProps& operator=(const TQuarnRunProps&) = delete;
  // The change goes first, as it did when the two were members of their own.
  ~TQuarnRunProps() {
    SetRevision(nullptr);
    reset();
  }

  TQuarnCHPX* get() const { return HasBoth() ? Both()->CHPX.get() : reinterpret_cast<TQuarnCHPX*>(FWord); }
  explicit operator bool() const { return get() != nullptr; }
  TQuarnCHPX* operator->() const { return get(); }
  // Takes ACHPX (nil frees the properties); the word holds the new ones before the old go.
  void reset(TQuarnCHPX* ACHPX = nullptr);
  TQuarnRunProps& operator=(std::unique_ptr<TQuarnCHPX> ACHPX) {
    reset(ACHPX.release());
    return *this;
  }
  TQuarnRevisionData* Revision() const { return HasBoth() ? Both()->Revision.get() : nullptr; }
  // Takes ARevision (nil frees the change, and the record with it).
  void SetRevision(TQuarnRevisionData* ARevision);

 private:
  struct Record {
    std::unique_ptr<TQuarnCHPX> CHPX;
    std::unique_ptr<TQuarnRevisionData> Revision;
  };
  static constexpr uintptr_t kBothTag = 1;
  bool HasBoth() const { return (FWord & kBothTag) != 0; }
  Record* Both() const { return reinterpret_cast<Record*>(FWord & ~kBothTag); }
  uintptr_t FWord = 0;
};

class TQuarnCharRun : public TQuarnIndexObject {
 public:
  // A copy of AList is kept only when it has items. The new run is read-only by flag.
  TQuarnCharRun(TQuarnCharRuns* AParent, const TQuarnCHPX* AList = nullptr);
  ~TQuarnCharRun() override;
  TQuarnCharRun(const TQuarnCharRun&) = delete;
  TQuarnCharRun& operator=(const TQuarnCharRun&) = delete;

  // --- virtual operations -----------------------------------------------------------------
  // The text as shown: the stored text in the case capitals or small capitals show it in. Only
  // for showing and measuring; what is copied, searched, saved or written back takes the stored
  // text, or a round trip would bake the shown case into the words.
  virtual UString GetText() const;
  // The text as the document holds it, in the case it was typed in; a note's mark answers the
  // number it shows.
  virtual UString GetStoredText() const { return FText.Str(); }
  virtual void Assign(const TQuarnCharRun* CR);
  // A run of the same kind from the parent's CreateSame, not added to any list.
  virtual TQuarnCharRun* Clone() const;
  virtual TQuarnCharRun* Clone(int32_t ACP1, int32_t ACP2) const;
  virtual TQuarnCharRunType Type_() const { return acrtText; }
  virtual int32_t Len() const { return static_cast<int32_t>(FText.size()); }

  // --- text --------------------------------------------------------------------------------
  UString Text() const { return GetText(); }
  void SetText(const UString& S);
  // The stored text (its displayed case aside), a copy: runs keep it in a form of their own.
  UString RawText() const { return FText.Str(); }
  // The stored text from AIndex (0-based) on, at most ACount units, into ADest: a buffer kept
  // between calls is filled without a new allocation.
  void RawTextTo(UString& ADest, size_t AIndex = 0, size_t ACount = SIZE_MAX) const {
    FText.CopyTo(AIndex, ACount, ADest);
  }
  // False when every unit of the stored text is known to lie below 256 (Latin-1 text, which
  // needs no shaping or bidirectional analysis); true may still mean none is above.
  bool RawTextMayBeWide() const { return FText.Wide(); }
  void SetRawText(const UString& S);
  UString GetPlainText() const;
  UString PlainText() const { return GetPlainText(); }
  void Append(const UString& S);
  int32_t DeleteChars(int32_t AIndex, int32_t ACount);
  UString CopyText(int32_t ACP1, int32_t ACP2) const;

  // --- positions ----------------------------------------------------------------------------
  int32_t StartPos() const { return FStartPos; }
  void SetStartPos(int32_t v) { FStartPos = v; }
  int32_t EndPos() const { return FStartPos + Len(); }
  int32_t LastPos() const { return EndPos() - 1; }
  TQuarnCharRuns* Parent() const { return FParent; }
  // Forgets the list the run belonged to: a detached run kept elsewhere (an undo record) must
  // not report to a list that may be gone by the time it is freed.
  void ClearParent() { FParent = nullptr; }

  // --- flags -----------------------------------------------------------------------------------
  TQuarnCharRunFlags Flags() const { return TQuarnCharRunFlags::FromMask(FFlags); }
  void SetFlags(TQuarnCharRunFlags v) { FFlags = static_cast<uint8_t>(v.Mask()); }
  bool GetReadOnly() const { return Flags().Contains(acrfReadOnly); }
  void SetReadOnly(bool v);
  bool ReadOnly() const { return GetReadOnly(); }
  bool GetDoNotCopy() const { return Flags().Contains(acrfDoNotCopy); }
  void SetDoNotCopy(bool v);
  bool DoNotCopy() const { return GetDoNotCopy(); }
  bool GetReadOnlyActive() const;
  bool ReadOnlyActive() const { return GetReadOnlyActive(); }

  // --- properties ------------------------------------------------------------------------------
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }
  void SetCHPX(const TQuarnCHPX* Value);
  TQuarnCHPX* GetValidCHPX() const;
  TQuarnCHPX* _CHPX() const { return GetValidCHPX(); }
  TQuarnCHPX* AddCHPX();
  void DeleteCHPX();
  void DeleteCHPXIfEmpty();
  void InheritNextCHPXIfNil();
  void InheritPrevCHPXIfNil();

  // --- revisions -------------------------------------------------------------------------------
  TQuarnRevisionData* Revision() const { return FCHPX.Revision(); }
  void AddRevision(TQuarnRevisionData* ARevision);
  void RemoveRevision();
  bool HasEnabledRevision() const;
  bool HasAnyRevision(TQuarnRevisionType AType) const;
  TQuarnRevisionDataCHPX* GetRevisionCHPX() const;
  TQuarnRevisionDataCHPX* RevisionCHPX() const { return GetRevisionCHPX(); }

  // --- kind queries ----------------------------------------------------------------------------
  bool IsAtom() const;
  bool IsNotAtom() const { return !IsAtom(); }
  bool IsLineBreak() const;
  bool IsPageBreak() const;
  bool IsFootnote() const;
  bool IsEndnote() const;
  bool IsFootnoteRef() const;
  bool IsEndnoteRef() const;
  bool IsComplexField() const;
  bool IsNoteMark() const { return Type_() == acrtFootnote || Type_() == acrtFootnoteRef; }
  // Text, hyperlink or simple field: the kinds whose text is edited.
  bool IsTextKind() const;
  bool CanCombine(const TQuarnCharRun* ACR) const;
  bool CanCombine2(const TQuarnCharRun* ACR) const { return CanCombine(ACR); }
  bool CanCombineLeft() const;
  bool CanCombineRight() const;
  bool CanCombineLeft(const TQuarnCharRun* ACR) const;
  bool CanCombineRight(const TQuarnCharRun* ACR) const;
  bool CanDelete() const { return Type_() == acrtText && FText.empty(); }

  TQuarnCharRunLinked* InsertLinkedBefore(void* AField, TQuarnCharRunLinkedType AType);
  TQuarnCharRunLinked* InsertLinkedAfter(void* AField, TQuarnCharRunLinkedType AType);

  bool ScanCharNext(int32_t& P) const;
  UChar FirstChar() const { return FText.empty() ? UChar(0) : FText.front(); }
  UChar LastChar() const { return FText.empty() ? UChar(0) : FText.back(); }
  UChar CPGetChar(int32_t P) const;

  TQuarnCharRun* Next() const;
  TQuarnCharRun* Prev() const;
  TQuarnCharRun* First() const;
  TQuarnCharRun* Last() const;

  // What the run's font is resolved from, in a paragraph with APAPX.
  void FontInputs(const TQuarnPAPX* APAPX, TQuarnRunFontInputs& AInputs) const;
  // Resolves the run's font from its FontInputs (or AInputs, which must be those) and, unless
  // AByScript is false, the script of its text; without it the record keeps the fonts, size and
  // styles the formatting names for Latin text beside the complex-script ones.
  void SetupFontData(TQuarnFontDataDoc* AFontData, const TQuarnPAPX* APAPX, bool AByScript = true) const;
  void SetupFontData(TQuarnFontDataDoc* AFontData, const TQuarnRunFontInputs& AInputs,
                     bool AByScript = true) const;
  // Tells the run's list (and its paragraph) that the run changed, and gives it a new Change().
  void MakeDirty();
  // A number no run has had before, given anew with every change of the run's text or kind
  // (the break it stands for, its graphic): what was worked out from a run, such as the rows its
  // paragraph was broken into, is current while the number is the same. Its formatting is not
  // counted here; whoever depends on it compares the resolved formatting itself.
  uint64_t Change() const { return FChange; }

 protected:
  friend class TQuarnCharRuns;
  // The master character record of the run's document.
  TQuarnCHP* MasterCHP() const;
  void CopyBaseTo(TQuarnCharRun* ADest) const;
  // A new Change() without telling anyone: for changes whose caller reports them itself.
  void Changed();

  // Every character of a document is in a run, so the run is kept to 48 bytes: the position
  // takes the room the index object leaves at its end, the text is kept in one word
  // (TQuarnRunText), the tracked change shares a word with the properties (TQuarnRunProps), and
  // the flags share a word with the change number (56 bits of changes do not run out).
  int32_t FStartPos = 1;
  TQuarnRunText FText;
  TQuarnCharRuns* FParent;
  TQuarnRunProps FCHPX;
  uint64_t FChange : 56 = 0;
  uint64_t FFlags : 8 = 0;
};

class TQuarnCharRunTab : public TQuarnCharRun {
 public:
  explicit TQuarnCharRunTab(TQuarnCharRuns* AParent, const TQuarnCHPX* AList = nullptr);
  ~TQuarnCharRunTab() override;
  TQuarnCharRunType Type_() const override { return acrtTab; }
  void Assign(const TQuarnCharRun* CR) override;
  double PixelWidth() const { return FPixelWidth; }
  void SetPixelWidth(double v) { FPixelWidth = v; }

  // A positional tab goes to a place of its own on its line, whatever stops the paragraph sets:
  // the start, the middle or the end of the text area, or of the room between the paragraph's
  // indents. Its stop holds the alignment and the leader; the layout sets the stop's position
  // (points from the text area's start) for the area the paragraph is laid out in. nullptr for
  // an ordinary tab, which goes to the paragraph's next stop.
  TQuarnTabStop* PositionalStop() const { return FPositional.get(); }
  bool RelativeToIndent() const { return FRelativeToIndent; }
  // AAlignment is left, centre or right (any other is taken as left).
  void SetPositional(TQuarnTabStopAlignment AAlignment, TQuarnTabStopLeader ALeader, bool ARelativeToIndent);

 private:
  double FPixelWidth = 0;
  std::unique_ptr<TQuarnTabStop> FPositional;
  bool FRelativeToIndent = false;
};

class TQuarnCharRunBreak : public TQuarnCharRun {
 public:
  TQuarnCharRunBreak(TQuarnCharRuns* AParent, TQuarnCharRunBreakType ABreakType,
                     const TQuarnCHPX* AList = nullptr);
  TQuarnCharRunType Type_() const override { return acrtBreak; }
  void Assign(const TQuarnCharRun* CR) override;
  TQuarnCharRunBreakType BreakType() const { return FBreakType; }
  void SetBreakType(TQuarnCharRunBreakType v) {
    FBreakType = v;
    Changed();
  }
  int32_t Id() const { return FId; }
  void SetId(int32_t v) { FId = v; }
  // The floats a line break clears: the line after it starts below those on the left, the
  // right or both sides (TQuarnBreakClear), that stand beside the line it ends.
  uint8_t Clear() const { return FClear; }
  void SetClear(uint8_t v) {
    FClear = v;
    Changed();
  }

 private:
  TQuarnCharRunBreakType FBreakType;
  uint8_t FClear = 0;
  int32_t FId = 0;
};

class TQuarnCharRunGraphic : public TQuarnCharRun {
 public:
  // Takes ownership of AGraphic (may be nil) and becomes its owner.
  TQuarnCharRunGraphic(TQuarnCharRuns* AParent, TQuarnGraphicObj* AGraphic,
                       const TQuarnCHPX* AList = nullptr);
  ~TQuarnCharRunGraphic() override;
  TQuarnCharRunType Type_() const override { return acrtGraphic; }
  void Assign(const TQuarnCharRun* CR) override;
  TQuarnCharRun* Clone() const override;
  TQuarnGraphicObj* Graphic() const { return FGraphic; }
  // Gives the object up: the run no longer frees it.
  TQuarnGraphicObj* ReleaseGraphic();
  bool FullWidth() const { return FFullWidth; }
  void SetFullWidth(bool v) {
    FFullWidth = v;
    Changed();
  }

 private:
  void SetGraphic(TQuarnGraphicObj* AGraphic);
  TQuarnGraphicObj* FGraphic = nullptr;
  bool FFullWidth = false;
};

class TQuarnCharRunPicture : public TQuarnCharRun {
 public:
  // With a stream the bitmap loads from it and the stream's bytes are kept; without one the
  // picture is empty and its type unknown.
  TQuarnCharRunPicture(TQuarnCharRuns* AParent, TStream* AStream, TQuarnPictureType APictType);
  ~TQuarnCharRunPicture() override;
  TQuarnCharRunType Type_() const override { return acrtPicture; }
  void Assign(const TQuarnCharRun* CR) override;
  TQuarnCharRun* Clone() const override;
  void SavePictToFile(const UString& AFilename) const;
  TMemoryStream* Origdata() const { return FOrigdata.get(); }
  TQuarnPictureType OrigType() const { return FOrigType; }
  TQuarnBitmap* Bitmap() const { return FBitmap.get(); }

 private:
  std::unique_ptr<TMemoryStream> FOrigdata;
  TQuarnPictureType FOrigType = aptUnknown;
  std::unique_ptr<TQuarnBitmap> FBitmap;
};

class TQuarnCharRunHyperlink : public TQuarnCharRun {
 public:
  // The caller counts the use of AHyperlink; the run releases one use when it is destroyed.
  TQuarnCharRunHyperlink(TQuarnCharRuns* AParent, const TQuarnCHPX* AList, TQuarnHyperlink* AHyperlink);
  ~TQuarnCharRunHyperlink() override;
  TQuarnCharRunType Type_() const override { return acrtHyperlink; }
  TQuarnCharRun* Clone() const override;
  void TagFirstLast();
  TQuarnHyperlink* Hyperlink() const { return FHyperlink; }
  bool HLinkFirst() const { return FHLinkFirst; }
  void SetHLinkFirst(bool v) { FHLinkFirst = v; }
  bool HLinkLast() const { return FHLinkLast; }
  void SetHLinkLast(bool v) { FHLinkLast = v; }

 private:
  TQuarnHyperlink* FHyperlink;
  bool FHLinkFirst = false;
  bool FHLinkLast = false;
};

class TQuarnCharRunSimpleField : public TQuarnCharRun {
 public:
  TQuarnCharRunSimpleField(TQuarnCharRuns* AParent, const TQuarnCHPX* AList, TQuarnSimpleField* ASimpField,
                           bool AOwnsField);
  ~TQuarnCharRunSimpleField() override;
  TQuarnCharRunType Type_() const override { return acrtSimpleField; }
  TQuarnCharRun* NextNotField() const;
  void DeleteText();
  TQuarnSimpleField* SimpField() const { return FSimpField; }
  bool OwnsField() const { return FOwnsField; }

 private:
  TQuarnSimpleField* FSimpField;
  bool FOwnsField;
};

class TQuarnCharRunLinked : public TQuarnCharRun {
 public:
  // Owns AField exactly when one is given (but for revision markers, whose field is a
  // paragraph that is never owned).
  TQuarnCharRunLinked(TQuarnCharRuns* AParent, const TQuarnCHPX* ACHPX, void* AField,
                      TQuarnCharRunLinkedType AType);
  ~TQuarnCharRunLinked() override;
  TQuarnCharRunType Type_() const override { return acrtLinked; }

  TQuarnCharRunLinkedPos Position() const;
  TQuarnCharRunLinked* GetFirst() const;
  TQuarnCharRunLinked* GetLast() const;
  TQuarnCharRunLinked* GetTextCR() const { return GetLast(); }
  int32_t LinkSpan() const;
  TQuarnCharRunLinked* AddNext(const TQuarnCHPX* ACHPX, TQuarnCharRuns* ARuns);
  TQuarnCharRunLinked* AddNext(const TQuarnCHPX* ACHPX, TQuarnCharRuns* ARuns, TQuarnLogPara* APara);
  TQuarnCharRunLinked* InsertNext(TQuarnCharRuns* ARuns, int32_t AIndex);
  TQuarnCharRunLinked* InsertNext(TQuarnCharRuns* ARuns, int32_t AIndex, TQuarnLogPara* APara);
  TQuarnCHPX* TextCHPX() const;

  void* Field() const { return FField; }
  void SetField(void* AField, bool AOwns);
  TQuarnCharRunLinkedType LinkedType() const { return FLinkedType; }
  TQuarnCharRunLinked* LinkedPrev() const { return FLinkedPrev; }
  TQuarnCharRunLinked* LinkedNext() const { return FLinkedNext; }
  bool OwnsField() const { return FOwnsField; }
  // Links ANext directly after this marker.
  void LinkNext(TQuarnCharRunLinked* ANext);

  TQuarnBookmark* AsBookmark() const;
  TQuarnPermission* AsPermission() const;
  TQuarnComment* AsComment() const;
  TQuarnComplexField* AsComplex() const;
  TQuarnLogPara* AsPara() const;

 private:
  TQuarnCharRunLinked* LinkNewAfterLast(TQuarnCharRunLinked* ANew);
  void FreeField();
  void* FField;
  TQuarnCharRunLinkedType FLinkedType;
  TQuarnCharRunLinked* FLinkedPrev = nullptr;
  TQuarnCharRunLinked* FLinkedNext = nullptr;
  bool FOwnsField;
};

// The complex field whose result ARun opens: the run right after the field's separator. Nil for
// any other run.
TQuarnComplexField* QuarnResultFieldOf(const TQuarnCharRun* ARun);

// The note item a note mark refers to (implemented by TQuarnFootnoteItem).
class TQuarnFootnoteBaseItem {
 public:
  virtual ~TQuarnFootnoteBaseItem() = default;
  virtual UString GetPlainText() const = 0;
  virtual void SetPlainText(const UString& AText) = 0;
  UString PlainText() const { return GetPlainText(); }
  TQuarnCharRunFootnote* CharRun() const { return FCharRun; }
  void SetCharRun(TQuarnCharRunFootnote* v) { FCharRun = v; }
  int32_t FileId() const { return FFileId; }
  void SetFileId(int32_t v) { FFileId = v; }
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t v) { FIndex = v; }
  // A note marked with text of its own (a symbol the file gives in place of its number): its
  // reference and the mark in the note show that text.
  bool HasCustomMark() const { return FHasCustomMark; }
  const UString& CustomMark() const { return FCustomMark; }
  void SetCustomMark(const UString& AMark) {
    FHasCustomMark = true;
    FCustomMark = AMark;
  }
  // Notes are numbered 1, 2, 3 by their place in their list, but one showing a mark of its own
  // takes no number: the numbered notes after it do not count it. The list keeps the count of
  // such notes before each item (TQuarnFootnotesList::Reindex).
  int32_t Number() const { return FIndex + 1 - FMarkedBefore; }
  int32_t MarkedBefore() const { return FMarkedBefore; }
  void SetMarkedBefore(int32_t v) { FMarkedBefore = v; }

 protected:
  TQuarnCharRunFootnote* FCharRun = nullptr;
  int32_t FFileId = 0;
  int32_t FIndex = 0;
  int32_t FMarkedBefore = 0;
  bool FHasCustomMark = false;
  UString FCustomMark;
};

class TQuarnCharRunFootnote : public TQuarnCharRun {
 public:
  TQuarnCharRunFootnote(TQuarnCharRuns* AParent, bool AIsRef, bool AIsEndnote,
                        const TQuarnCHPX* AList = nullptr);
  ~TQuarnCharRunFootnote() override;
  TQuarnCharRunType Type_() const override { return FIsRef ? acrtFootnoteRef : acrtFootnote; }
  UString GetStoredText() const override;
  void MakeEndnote(bool AEndnote) {
    FIsEndnote = AEndnote;
    Changed();
  }
  TQuarnFootnoteBaseItem* Footnote() const { return FFootnote; }
  void SetFootnote(TQuarnFootnoteBaseItem* v) { FFootnote = v; }
  bool IsRef() const { return FIsRef; }
  bool IsEndnoteMark() const { return FIsEndnote; }

 private:
  TQuarnFootnoteBaseItem* FFootnote = nullptr;
  bool FIsRef;
  bool FIsEndnote;
};

class TQuarnCharRunFldChar : public TQuarnCharRun {
 public:
  TQuarnCharRunFldChar(TQuarnCharRuns* AParent, TQuarnCharRunFldCharType AType,
                       const TQuarnCHPX* AList = nullptr);
  TQuarnCharRunType Type_() const override { return acrtFldChar; }
  TQuarnCharRunFldCharType FldCharType() const { return FFldCharType; }
  void SetFldCharType(TQuarnCharRunFldCharType v) { FFldCharType = v; }

 private:
  TQuarnCharRunFldCharType FFldCharType;
};

class TQuarnCharRunInstrText : public TQuarnCharRun {
 public:
  explicit TQuarnCharRunInstrText(TQuarnCharRuns* AParent, const TQuarnCHPX* AList = nullptr);
  TQuarnCharRunType Type_() const override { return acrtInstrText; }
  const UString& InstrText() const { return FInstrText; }
  void SetInstrText(const UString& v) { FInstrText = v; }
  const UString& InstrId() const { return FInstrId; }
  void SetInstrId(const UString& v) { FInstrId = v; }

 private:
  UString FInstrText;
  UString FInstrId;
};

// The runs number themselves (Notify, Reindex below), so the list keeps no renumbering mark.
class TQuarnCharRuns : public IndexObjectList<TQuarnCharRun, false> {
 public:
  explicit TQuarnCharRuns(TQuarnRootData* ARootData);
  ~TQuarnCharRuns() override;

  TQuarnRootData* RootData() const { return HasEvents() ? FEvents->Root : FRootData; }
  TQuarnCharRun* GetItems(int32_t AIndex) const { return Items(AIndex); }

  // Events set on the list itself; the storage for them is made when the first is set. A
  // list that reports to its paragraph (SetOwnerPara) needs none of them.
  const TQuarnNotifyEvent& OnDeleteCR() const;
  void SetOnDeleteCR(TQuarnNotifyEvent v);
  const TQuarnNotifyEvent& OnDirtyCR() const;
  void SetOnDirtyCR(TQuarnNotifyEvent v);
  const TQuarnCharRunChangeEvent& OnChange() const;
  void SetOnChange(TQuarnCharRunChangeEvent v);
  // Drops all three events and stops reporting to the paragraph (a list about to be freed
  // with its paragraph).
  void ClearEvents();

  void Reindex() override;
  void Sync(int32_t AIndex);
  bool ProtectionEnforced() const;

  // --- creation family (append, and insert at an index) ---------------------------------
  TQuarnCharRun* Add();
  TQuarnCharRun* Add(const TQuarnCHPX* List);
  void Add(TQuarnCharRun* ACR);
  TQuarnCharRun* Insert(int32_t AIndex);
  TQuarnCharRun* Insert(int32_t AIndex, const TQuarnCHPX* AList);
  void Insert(int32_t AIndex, TQuarnCharRun* ACR);
  TQuarnCharRunTab* AddTab();
  TQuarnCharRunTab* InsertTab(int32_t AIndex);
  TQuarnCharRunBreak* AddBreak(TQuarnCharRunBreakType ABreakType);
  TQuarnCharRunBreak* InsertBreak(TQuarnCharRunBreakType ABreakType, int32_t AIndex);
  TQuarnCharRunBreak* AddMarker(int32_t AId);
  TQuarnCharRunBreak* InsertMarker(int32_t AId, int32_t AIndex);
  TQuarnCharRunPicture* AddPicture(const UString& AFilename);
  TQuarnCharRunPicture* InsertPicture(const UString& AFilename, int32_t AIndex);
  TQuarnCharRunPicture* AddPicture(TStream* AStream, TQuarnPictureType APictType);
  TQuarnCharRunPicture* InsertPicture(TStream* AStream, TQuarnPictureType APictType, int32_t AIndex);
  TQuarnCharRunGraphic* AddGraphic(TQuarnPicture* APicture);
  TQuarnCharRunGraphic* InsertGraphic(TQuarnPicture* APicture, int32_t AIndex);
  TQuarnCharRunGraphic* AddGraphic(TQuarnGraphicObj* AGraphic);
  TQuarnCharRunGraphic* InsertGraphic(TQuarnGraphicObj* AGraphic, int32_t AIndex);
  TQuarnCharRunFootnote* AddFootnote();
  TQuarnCharRunFootnote* InsertFootnote(int32_t AIndex);
  TQuarnCharRunFootnote* AddFootnoteRef();
  TQuarnCharRunFootnote* InsertFootnoteRef(int32_t AIndex);
  TQuarnCharRunFootnote* AddEndnote();
  TQuarnCharRunFootnote* InsertEndnote(int32_t AIndex);
  TQuarnCharRunFootnote* AddEndnoteRef();
  TQuarnCharRunFootnote* InsertEndnoteRef(int32_t AIndex);
  TQuarnCharRunLinked* AddLinked(const TQuarnCHPX* ACHPX, void* AField, TQuarnCharRunLinkedType AType);
  TQuarnCharRunLinked* InsertLinked(void* AField, int32_t AIndex, TQuarnCharRunLinkedType AType);
  TQuarnCharRunLinked* AddLinked(const TQuarnCHPX* ACHPX, TQuarnLogPara* APara);
  TQuarnCharRunLinked* InsertLinked(TQuarnLogPara* APara, int32_t AIndex);
  TQuarnCharRunSimpleField* AddSimpleField(const TQuarnCHPX* ACHPX, TQuarnSimpleField* ASimpField,
                                           bool AOwnsField);
  TQuarnCharRunSimpleField* InsertSimpleField(const TQuarnCHPX* ACHPX, TQuarnSimpleField* ASimpField,
                                              bool AOwnsField, int32_t AIndex);
  TQuarnCharRunHyperlink* AddHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink);
  TQuarnCharRunHyperlink* InsertHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink,
                                          int32_t AIndex);
  TQuarnCharRunFldChar* AddFldChar(TQuarnCharRunFldCharType AType);
  TQuarnCharRunInstrText* AddInstrText(const UString& AInstr, const UString& AId = UString());

  // --- other operations -------------------------------------------------------------------
  // Takes every run of ACRs; ACRs gives them up without freeing them.
  void Add(TQuarnCharRuns* ACRs);
  void Append(const TQuarnCharRuns* CRS);
  void Assign(const TQuarnCharRuns* ARuns);
  void AddRevision(const TQuarnRevisionData* ARevision);
  void Delete(int32_t AIndex);
  TQuarnCharRun* Detach(int32_t AIndex);
  void Move(int32_t ASourceIndex, TQuarnCharRuns* ADest);
  void DeleteLinkedAndContent(int32_t AIndex);
  void _DeleteLinked(int32_t AIndex);
  TQuarnGraphicObj* SnatchGraphic(TQuarnGraphicObj* AGraphic);
  TQuarnCharRunHyperlink* MakeHyperlink(TQuarnHyperlink* AHyperlink, int32_t AIndex);
  void ClearMisspelled();

  TQuarnCharRun* Split(TQuarnCharRun* ACR, int32_t ACP);
  TQuarnCharRun* SplitAndInsert(TQuarnCharRun* ACR, int32_t ACP);
  void Combine();
  void Combine(int32_t AI1, int32_t AI2);
  void Combine(TQuarnCharRun* CR1, TQuarnCharRun* CR2);
  void Combine2();
  void Combine2(int32_t AI1, int32_t AI2);
  // Joins neighbours in [AI1, AI2] that AMerge accepts and drops empty text runs on the way (also the
  // right-hand one with ADropEmptyNext).
  using CombinePredicate = bool (*)(const TQuarnCharRun*, const TQuarnCharRun*);
  void CombineWhere(int32_t AI1, int32_t AI2, CombinePredicate AMerge, bool ADropEmptyNext);
  static bool IsEqualCHPX(const TQuarnCharRun* CR1, const TQuarnCharRun* CR2);

  TQuarnCharRun* FindAbsolute(int32_t CP, bool AReturnExact) const;
  TQuarnCharRun* FindBeginningOfWord(int32_t& P, TQuarnCharRun* CR) const;
  TQuarnCharRun* FindEndOfWord(int32_t& P, TQuarnCharRun* CR) const;
  TQuarnCharRun* SkipSpaces(int32_t& P, TQuarnCharRun* CR) const;
  bool PrevChar(TQuarnCharRun*& CR, int32_t& P, UChar& C) const;
  bool NextChar(TQuarnCharRun*& CR, int32_t& P, UChar& C) const;
  bool IsSplitWordPrev(const TQuarnCharRun* CR) const;
  bool IsSplitWordNext(const TQuarnCharRun* CR) const;
  TQuarnCharRunBreak* FindMarker(int32_t AId) const;
  TQuarnCharRunInstrText* FindInstrText(UStringView AInstr) const;
  TQuarnCharRunFootnote* FindFootnoteEndnote(bool AEndnote) const;

  TQuarnCharRun* BeginTOC(const UString& AText, const UString& ACode);
  TQuarnCharRun* AddTOCItem(const UString& AText);
  TQuarnCharRun* EndTOC();
  TQuarnCharRun* AddComplexField(const UString& AText, const UString& ACode);

  TQuarnCharRun* Next(const TQuarnCharRun* CR) const;
  TQuarnCharRun* Prev(const TQuarnCharRun* CR) const;
  TQuarnCharRun* First() const { return Empty() ? nullptr : Items(0); }
  TQuarnCharRun* Last() const { return Empty() ? nullptr : Items(Count() - 1); }
  int32_t EndOfParaPos() const { return Empty() ? 0 : Last()->EndPos(); }
  int32_t TextLength() const;

  // A new run (not added) standing for ACR in this list; see the copy rules of the runs.
  TQuarnCharRun* CreateSame(const TQuarnCharRun* ACR);

  void FireDirty();
  void FireChange(TQuarnCharRun* ACR, TQuarnCharRunChange AChange);

  // The paragraph whose content this list is (set by the paragraph). Markers that move into the
  // list take their field selections along to it.
  TQuarnLogPara* OwnerPara() const { return HasEvents() && FEvents->OwnerSet ? FEvents->Owner : OwnPara(); }
  // With AReport the list reports to the paragraph where no event of its own is set: a change
  // makes the paragraph dirty, a run change goes to the paragraph list's change event, and a
  // deleted marker to the root data's run-deletion event as it stands at that moment.
  void SetOwnerPara(TQuarnLogPara* APara, bool AReport = false);

 protected:
  // An append numbers only the new last run; every other change renumbers the list.
  void Notify(TQuarnCharRun* AItem, TListNotification AAction) override;

 private:
  // A paragraph holds its run list inside itself and empties it in its own destructor.
  friend class TQuarnLogPara;
  template <class T>
  T* Place(T* ARun, int32_t AIndex);
  void Adopt(TQuarnCharRun* ACR);
  // The paragraph whose base this list is (a paragraph's own list answers the paragraph
  // without keeping its address), nil for any other list.
  virtual TQuarnLogPara* OwnPara() const { return nullptr; }
  // Events set on the list are rare (every paragraph has a run list, and one owned by a
  // paragraph reports to it instead), so they share a word with the root data: once the first
  // is set, the word points at their record, which holds the root data from then on, and an
  // owner other than OwnPara() when one is set (OwnerSet).
  struct Events {
    TQuarnRootData* Root = nullptr;
    TQuarnLogPara* Owner = nullptr;
    bool OwnerSet = false;
    TQuarnNotifyEvent DeleteCR;
    TQuarnNotifyEvent DirtyCR;
    TQuarnCharRunChangeEvent Change;
  };
  union {
    TQuarnRootData* FRootData;
    Events* FEvents;
  };
  Events& OwnEvents();
  // Which of the two the word holds: the base list's second spare flag.
  bool HasEvents() const { return FSubclassFlag2; }
  // Whether the list reports to its paragraph (SetOwnerPara): kept in the base list's spare flag.
  bool ReportsToOwner() const { return FSubclassFlag; }
};

// The process-wide counter behind the ids of table-of-contents entries; tests reset it.
void QuarnResetTOCCounter();

}  // namespace quarn
