// Objects that give meaning to stretches of text: fields, hyperlink targets, bookmarks,
// comments and editing permissions.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "base/object_list.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/parameters.h"

namespace quarn {

enum TQuarnHyperlinkType : uint8_t { ahtURL, ahtBookmark };
enum TQuarnSimpleFieldType : uint8_t {
  asftUnknown,
  asftAuthor,
  asftAutonumLGL,
  asftDate,
  asftFormula,
  asftMergeField,
  asftNumpages,
  asftPage,
  asftRef,
  asftSaveDate,
  asftFilename
};
enum TQuarnComplexFieldType : uint8_t {
  acftUnknown,
  acftField,
  acftMergeField,
  acftHyperlink,
  acftFormText,
  acftFormCheckBox,
  acftFormList
};
enum TQuarnComplexFieldTextType : uint8_t {
  acfttRegular,
  acfttNumber,
  acfttDate,
  acfttCurrentTime,
  acfttCurrentDate,
  acfttCalculated
};
enum TQuarnPermEditGrp : uint8_t {
  apegNone,
  apegEveryone,
  apegAdministrators,
  apegContributors,
  apegEditors,
  apegOwners,
  apegCurrent
};

class TQuarnHyperlink;
using TQuarnHyperlinkEvent = Event<void(TQuarnHyperlink* AHyperlink)>;

// The simple-field kind of an instruction's first word (any case); asftUnknown when none.
TQuarnSimpleFieldType QuarnSimpleFieldTypeOf(UStringView AWord);
// The simple-field kind of a whole instruction: its first word, after leading blanks and before a
// blank or a switch (" PAGE \\* ARABIC " is a page field).
TQuarnSimpleFieldType QuarnInstrFieldTypeOf(UStringView AInstr);
// The first word of an instruction in upper case, after leading blanks and before a blank or a
// switch: the field's name, also for fields no simple field stands for (" PAGEREF x " gives
// "PAGEREF").
UString QuarnInstrFieldName(UStringView AInstr);
// The first argument after the field's name, without its quotes: the bookmark a REF or PAGEREF
// field names. Empty when there is none.
UString QuarnInstrFirstArgument(UStringView AInstr);
// The merge-field name of an instruction: the text after the first word, without quotes and
// switches.
UString QuarnMergeFieldName(UStringView AInstr);
// AWhen written with a field's date and time picture (the "@" switch): d dd (day), ddd dddd
// (day name), M MM (month), MMM MMMM (month name), y yy (two-digit year), yyy yyyy (year),
// h hh (12-hour clock), H HH (24-hour clock), m mm (minutes), s ss (seconds), AM/PM and am/pm.
// Text between apostrophes and a character after a backslash are written as they stand, as is
// any other character.
UString QuarnFieldDateText(UStringView APicture, TDateTime AWhen, const FormatSettings& AFs);
// AText with the case formats of AParams' "*" switches applied: Upper, Lower, FirstCap and Caps.
UString QuarnFieldCaseFormat(const TQuarnParameterList& AParams, UString AText);
// AValue in the number format of AParams' "*" switches: Arabic, Roman (upper case unless written
// "roman"), Alphabetic (upper case unless written "alphabetic"; a .. z, then letters doubled) or
// Ordinal (1st, 2nd). False when no such switch is given or the value has no form in it.
bool QuarnFieldNumberText(const TQuarnParameterList& AParams, int32_t AValue, UString& AText);

// --- hyperlinks and simple fields -------------------------------------------------------------

class TQuarnMonoField {
 public:
  virtual ~TQuarnMonoField() = default;
};

class TQuarnHyperlink : public TQuarnMonoField {
 public:
  TQuarnHyperlink() = default;
  TQuarnHyperlink(TQuarnHyperlinkType AType, UString AAddress)
      : FType(AType), FAddress(std::move(AAddress)) {}
  TQuarnHyperlinkType Type_() const { return FType; }
  void SetType_(TQuarnHyperlinkType v) { FType = v; }
  const UString& Address() const { return FAddress; }
  void SetAddress(const UString& v) { FAddress = v; }
  const UString& Id() const { return FId; }
  void SetId(const UString& v) { FId = v; }
  int32_t RefCount() const { return FRefCount; }
  // A hyperlink run takes a use when it refers to the target and drops it when freed; the
  // target itself is freed only with its list.
  void Use() { ++FRefCount; }
  void Release() { --FRefCount; }

 private:
  int32_t FRefCount = 0;
  TQuarnHyperlinkType FType = ahtURL;
  UString FAddress;
  UString FId;
};

class TQuarnHyperlinks : public ObjectList<TQuarnHyperlink> {
 public:
  TQuarnHyperlinks() : ObjectList(true) {}
  TQuarnHyperlink* Add(const UString& AAddress, TQuarnHyperlinkType ALinkType);
  // One URL target per line: "id;address" or just the address.
  void Add(const TStringList& AList);
  TQuarnHyperlink* AddUniqueBookmark(const UString& AAnchor);
  TQuarnHyperlink* FindByAddress(UStringView AAddress) const;
  TQuarnHyperlink* FindById(UStringView AId) const;
};

class TQuarnSimpleField : public TQuarnMonoField {
 public:
  TQuarnSimpleField(const UString& AInstr, TQuarnSimpleFieldType AType);
  TQuarnSimpleFieldType Type_() const { return FType; }
  const UString& InstrText() const { return FInstrText; }
  // Stores the instruction and parses its switches again.
  void SetInstrText(const UString& AText);
  bool Locked() const { return FLocked; }
  void SetLocked(bool v) { FLocked = v; }
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  TQuarnParameterList& Params() { return FParams; }
  const TQuarnParameterList& Params() const { return FParams; }
  // Copies type, instruction, Locked and Name (not the parameters).
  virtual void Assign(const TQuarnSimpleField& AField);
  // The text shown before a result is computed.
  virtual UString AsText() const;

 protected:
  TQuarnSimpleFieldType FType;
  UString FInstrText;
  bool FLocked = false;
  UString FName;
  TQuarnParameterList FParams;
};

class TQuarnFormulaField : public TQuarnSimpleField {
 public:
  explicit TQuarnFormulaField(const UString& AInstr);
  const UString& Formula() const { return FFormula; }
  // Changing the formula drops its compiled form.
  void SetFormula(const UString& v);
  const UString& Mask() const { return FMask; }
  void SetMask(const UString& v) { FMask = v; }
  const std::vector<uint8_t>& Ptgs() const { return FPtgs; }
  int32_t PtgsSz() const { return static_cast<int32_t>(FPtgs.size()); }
  // Takes the compiled byte code, dropping what was held before.
  void SetPtgs(std::vector<uint8_t> APtgs) { FPtgs = std::move(APtgs); }
  bool IsCompiled() const { return !FPtgs.empty(); }

 private:
  UString FFormula;
  UString FMask;
  std::vector<uint8_t> FPtgs;
};

// A simple field (or formula field) for an instruction; the caller owns it.
std::unique_ptr<TQuarnSimpleField> CreateSimpleField(const UString& AInstr);

// --- field ranges -----------------------------------------------------------------------------

// The stretch of text a complex field or markup covers, between two marker runs.
class TQuarnFieldSelection {
 public:
  virtual ~TQuarnFieldSelection() = default;
  virtual UString GetPlainText() const = 0;
  virtual void SetPlainText(const UString& AText) = 0;
  virtual bool IsRange() const = 0;
  virtual bool SamePara() const = 0;
};

// --- complex fields ---------------------------------------------------------------------------

class TQuarnComplexFieldText {
 public:
  const UString& Default_() const { return FDefault; }
  void SetDefault_(const UString& v) { FDefault = v; }
  const UString& Format() const { return FFormat; }
  void SetFormat(const UString& v) { FFormat = v; }
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t v) { FMaxLength = v; }
  TQuarnComplexFieldTextType TextType() const { return FTextType; }
  void SetTextType(TQuarnComplexFieldTextType v) { FTextType = v; }

 private:
  UString FDefault;
  UString FFormat;
  int32_t FMaxLength = 0;
  TQuarnComplexFieldTextType FTextType = acfttRegular;
};

class TQuarnComplexFieldCheckBox {
 public:
  bool Checked() const { return FChecked; }
  void SetChecked(bool v) { FChecked = v; }
  bool Default_() const { return FDefault; }
  void SetDefault_(bool v) { FDefault = v; }
  double Size() const { return FSize; }
  void SetSize(double v) { FSize = v; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v) { FAutoSize = v; }

 private:
  bool FChecked = false;
  bool FDefault = false;
  double FSize = 0;
  bool FAutoSize = false;
};

class TQuarnComplexFieldList {
 public:
  int32_t Default_() const { return FDefault; }
  void SetDefault_(int32_t v) { FDefault = v; }
  int32_t Result() const { return FResult; }
  void SetResult(int32_t v) { FResult = v; }
  TStringList& Values() { return FValues; }
  const TStringList& Values() const { return FValues; }
  // The selected entry, or the default one while none is selected; empty when that index is out
  // of range.
  UString Text() const;

 private:
  int32_t FDefault = -1;
  int32_t FResult = -1;
  TStringList FValues;
};

// The form data of a complex field; which member is set follows from the field type.
struct TQuarnComplexFieldData {
  TQuarnComplexFieldText* Text = nullptr;
  TQuarnComplexFieldCheckBox* CheckBox = nullptr;
  TQuarnComplexFieldList* List = nullptr;
};

class TQuarnComplexField {
 public:
  explicit TQuarnComplexField(std::unique_ptr<TQuarnFieldSelection> ASelection);
  ~TQuarnComplexField();
  TQuarnComplexField(const TQuarnComplexField&) = delete;
  TQuarnComplexField& operator=(const TQuarnComplexField&) = delete;

  TQuarnComplexFieldType Type_() const { return FType; }
  void SetType(TQuarnComplexFieldType AType);
  TQuarnComplexFieldData Data() const;
  TQuarnFieldSelection* Selction() const { return FSelection.get(); }
  // Replaces the selection and hands the former one back to the caller.
  std::unique_ptr<TQuarnFieldSelection> SetSelection(std::unique_ptr<TQuarnFieldSelection> ASel);
  const UString& InstrText() const { return FInstrText; }
  void SetInstrText(const UString& AText);
  TQuarnComplexFieldText* AsText() const;          // "Field is not text"
  TQuarnComplexFieldCheckBox* AsCheckBox() const;  // "Field is not check box"
  TQuarnComplexFieldList* AsComboBox() const;      // "Field is not combo box"
  UString PlainText() const;
  void SetPlainText(const UString& AText);
  bool CanBeSimpleField() const;

  bool CalcOnExit() const { return FCalcOnExit; }
  void SetCalcOnExit(bool v) { FCalcOnExit = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  const UString& EntryMacro() const { return FEntryMacro; }
  void SetEntryMacro(const UString& v) { FEntryMacro = v; }
  const UString& ExitMacro() const { return FExitMacro; }
  void SetExitMacro(const UString& v) { FExitMacro = v; }
  const UString& HelpText() const { return FHelpText; }
  void SetHelpText(const UString& v) { FHelpText = v; }
  const UString& StatusText() const { return FStatusText; }
  void SetStatusText(const UString& v) { FStatusText = v; }
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  // The result is a stand-in the painter draws over with the value the layout gives (a page a
  // bookmark stands on, a section's page count): the file gave the field no result. A writer
  // saves the field without it.
  bool PlaceholderResult() const { return FPlaceholderResult; }
  void SetPlaceholderResult(bool v) { FPlaceholderResult = v; }

 private:
  TQuarnComplexFieldType FType = acftUnknown;
  std::unique_ptr<TQuarnComplexFieldText> FText;
  std::unique_ptr<TQuarnComplexFieldCheckBox> FCheckBox;
  std::unique_ptr<TQuarnComplexFieldList> FList;
  std::unique_ptr<TQuarnFieldSelection> FSelection;
  bool FCalcOnExit = false;
  bool FEnabled = true;
  bool FPlaceholderResult = false;
  UString FEntryMacro, FExitMacro, FHelpText, FStatusText, FName, FInstrText;
};

// Complex fields by name (case-insensitive); owns nothing.
class TQuarnComplexFields {
 public:
  void Add(TQuarnComplexField* AField);
  TQuarnComplexField* Find(UStringView AName) const;
  TQuarnComplexField* Fields(UStringView AName) const { return Find(AName); }
  TQuarnComplexField* Items(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::pair<UString, TQuarnComplexField*>> FItems;
};

// --- markup -----------------------------------------------------------------------------------

class TQuarnMarkup {
 public:
  explicit TQuarnMarkup(std::unique_ptr<TQuarnFieldSelection> ASelection)
      : FSelection(std::move(ASelection)) {}
  virtual ~TQuarnMarkup() = default;
  TQuarnMarkup(const TQuarnMarkup&) = delete;
  TQuarnMarkup& operator=(const TQuarnMarkup&) = delete;
  int32_t TempId() const { return FTempId; }
  void SetTempId(int32_t v) { FTempId = v; }
  TQuarnFieldSelection* Selection() const { return FSelection.get(); }
  // Replaces the selection and hands the former one back to the caller.
  std::unique_ptr<TQuarnFieldSelection> _SetSelection(std::unique_ptr<TQuarnFieldSelection> ASel);
  UString PlainText() const;
  void SetPlainText(const UString& AText);
  bool IsRange() const;

 protected:
  int32_t FTempId = 0;
  std::unique_ptr<TQuarnFieldSelection> FSelection;
};

class TQuarnComments;

class TQuarnComment : public TQuarnMarkup {
 public:
  explicit TQuarnComment(std::unique_ptr<TQuarnFieldSelection> ASelection);
  ~TQuarnComment() override;
  TStringList& Text() { return FText; }
  const TStringList& Text() const { return FText; }
  const UString& Author() const { return FAuthor; }
  void SetAuthor(const UString& v) { FAuthor = v; }
  const UString& Initials() const { return FInitials; }
  void SetInitials(const UString& v) { FInitials = v; }
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime v) { FDateTime = v; }

 private:
  friend class TQuarnComments;
  TQuarnComments* FOwner = nullptr;
  TStringList FText;
  UString FAuthor;
  UString FInitials;
  TDateTime FDateTime;
};

// The document's comments; owns none. A comment that is freed leaves the list by itself.
class TQuarnComments : public ObjectList<TQuarnComment> {
 public:
  TQuarnComments() : ObjectList(false) {}
  ~TQuarnComments() override;
  int32_t Add(TQuarnComment* AComment);

 protected:
  void Notify(TQuarnComment* AItem, TListNotification AAction) override;
};

class TQuarnBookmarks;

class TQuarnBookmark : public TQuarnMarkup {
 public:
  TQuarnBookmark(TQuarnBookmarks* AOwner, std::unique_ptr<TQuarnFieldSelection> ASelection);
  // Leaves the index: removes exactly its own entry.
  ~TQuarnBookmark() override;
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  int32_t FirstCol() const { return FFirstCol; }
  void SetFirstCol(int32_t v) { FFirstCol = v; }
  int32_t LastCol() const { return FLastCol; }
  void SetLastCol(int32_t v) { FLastCol = v; }

 private:
  friend class TQuarnBookmarks;
  TQuarnBookmarks* FOwner;
  size_t FSlot = 0;  // its entry in the owner's list
  UString FName;
  int32_t FFirstCol = -1;
  int32_t FLastCol = -1;
};

// The bookmark index, by lower-cased name. It owns the bookmarks entered in it. A bookmark that
// leaves it (freed one by one, as a document's teardown does) only marks its entry empty; the
// list closes up when next read by position, so removing n bookmarks costs O(n) in all.
class TQuarnBookmarks {
 public:
  TQuarnBookmarks() = default;
  ~TQuarnBookmarks();
  TQuarnBookmarks(const TQuarnBookmarks&) = delete;
  TQuarnBookmarks& operator=(const TQuarnBookmarks&) = delete;

  TQuarnBookmark* Add(const UString& AName, std::unique_ptr<TQuarnFieldSelection> ASelection);
  TQuarnBookmark* Find(UStringView AName) const;
  TQuarnBookmark* Bookmarks(UStringView AName) const { return Find(AName); }
  bool Delete(UStringView AName);
  // Names in the case they were created with, each with its bookmark as object.
  void CopyToList(TStringList& AList) const;
  void Reindex();
  TQuarnBookmark* Items(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size() - FHoles); }
  // Removes every entry; frees no bookmark.
  void Clear();

 private:
  friend class TQuarnBookmark;
  void RemoveEntry(TQuarnBookmark* ABookmark);
  // Drops the empty entries, keeping the order of the rest.
  void Compact() const;
  struct Entry {
    UString Key;
    TQuarnBookmark* Bookmark;  // nullptr once it left
  };
  mutable std::vector<Entry> FItems;
  mutable size_t FHoles = 0;
  // The bookmarks of one name in list order. Closing up the list renumbers the slots but keeps
  // their order, so the sets stay sorted; the first is found and any removed in O(log n), however
  // many bookmarks share the name.
  struct BySlot {
    bool operator()(const TQuarnBookmark* A, const TQuarnBookmark* B) const { return A->FSlot < B->FSlot; }
  };
  std::unordered_map<UString, std::set<TQuarnBookmark*, BySlot>> FIndex;
};

class TQuarnPermissions;

class TQuarnPermission : public TQuarnMarkup {
 public:
  TQuarnPermission(TQuarnPermissions* AOwner, const UString& AId,
                   std::unique_ptr<TQuarnFieldSelection> ASelection);
  ~TQuarnPermission() override;
  const UString& Id() const { return FId; }
  void SetId(const UString& v) { FId = v; }
  const UString& EditBy() const { return FEditBy; }
  void SetEditBy(const UString& v) { FEditBy = v; }
  TQuarnPermEditGrp EditGroup() const { return FEditGroup; }
  void SetEditGroup(TQuarnPermEditGrp v) { FEditGroup = v; }
  int32_t FirstCol() const { return FFirstCol; }
  void SetFirstCol(int32_t v) { FFirstCol = v; }
  int32_t LastCol() const { return FLastCol; }
  void SetLastCol(int32_t v) { FLastCol = v; }

 private:
  friend class TQuarnPermissions;
  TQuarnPermissions* FOwner;
  UString FId;
  UString FEditBy;
  TQuarnPermEditGrp FEditGroup = apegNone;
  int32_t FFirstCol = -1;
  int32_t FLastCol = -1;
};

// The document's permissions; owns none. A permission that is freed leaves the list by itself.
class TQuarnPermissions {
 public:
  TQuarnPermissions() = default;
  ~TQuarnPermissions();
  TQuarnPermissions(const TQuarnPermissions&) = delete;
  TQuarnPermissions& operator=(const TQuarnPermissions&) = delete;
  TQuarnPermission* Add(const UString& AId, std::unique_ptr<TQuarnFieldSelection> ASelection);
  TQuarnPermission* Items(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear();

 private:
  friend class TQuarnPermission;
  std::vector<TQuarnPermission*> FItems;
};

}  // namespace quarn
