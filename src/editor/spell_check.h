// Spell checking of paragraph lists and single words on a Hunspell library loaded at run time.
//
// The library is opened with dlopen (from a given folder, or from the system when the folder is
// empty) the first time a checker is initiated, and its functions are shared by every checker
// of the process. A missing library or dictionary leaves the checker "not ready"; it never
// makes a call into the library without a live checker handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/no_copy.h"
#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnLogParas;
class TQuarnLogPara;
struct HunspellLibrary;

// The message of a whole-document check that finds no usable library or dictionary.
inline constexpr char QuarnSpellNotReadyMessage[] = "Spell checker not ready. Please check dictionaies";

// One available dictionary: a ".dic" file (and usually an ".aff" file) in the dictionary folder.
class TQuarnSSDictionary {
 public:
  UString FEnglishName;
  UString FLocalName;
  UString FIdName;
  // Paths are UTF-8 file names.
  std::string FDictFilename;
  std::string FAffFilename;  // empty when the ".aff" file does not exist
  bool FEnabled = true;
};

// The dictionaries found in one folder, in the order of the language table.
class TQuarnSSDictionaries {
 public:
  struct LanguageRow {
    const char* EnglishName;
    const char* BaseName;
  };
  // The language table, in the order in which dictionaries are added.
  static const std::vector<LanguageRow>& Languages();

  // Remembers APath (with a trailing delimiter) and adds every language whose ".dic" exists.
  void AddAll(const UString& APath);
  void Add(const UString& AName, const UString& ABaseName);
  void Add(const UString& AEnglishName, const UString& ABaseName, const std::string& AAffFilename,
           const std::string& ADictFilename);
  // By base name first, then by display name; nullptr when neither matches.
  TQuarnSSDictionary* Find(const UString& AIdName) const;
  // Appends the display names of the enabled dictionaries.
  void FillStrings(TStringList& AStrings) const;
  TQuarnSSDictionary* Items(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }
  const UString& Path() const { return FPath; }

 private:
  std::vector<std::unique_ptr<TQuarnSSDictionary>> FItems;
  UString FPath;
};

// The back-end interface; the base versions answer False and do nothing.
class TQuarnSpellCheckerImpl {
 public:
  explicit TQuarnSpellCheckerImpl(const UString& ADLLPath) : FDLLPath(ADLLPath) {}
  virtual ~TQuarnSpellCheckerImpl() = default;
  QUARN_NO_COPY(TQuarnSpellCheckerImpl);

  virtual bool Initiate(const UString& ADictionary);
  // True when the word is correct.
  virtual bool CheckWord(const UString& AWord);
  virtual bool GetSuggestions(const UString& AWord, TStringList& ASuggestions);

  TQuarnSSDictionaries& Dictionaries() { return FDictionaries; }
  const TQuarnSSDictionaries& Dictionaries() const { return FDictionaries; }
  const UString& DLLPath() const { return FDLLPath; }
  const UString& DefaultDict() const { return FDefaultDict; }
  const UString& CurrDictionary() const { return FCurrDictionary; }
  bool Ready() const { return FReady; }

 protected:
  UString FDLLPath;
  TQuarnSSDictionaries FDictionaries;
  UString FDefaultDict;
  UString FCurrDictionary;
  bool FReady = false;
};

// The Hunspell back end.
class TQuarnSpellCheckerHunSpell : public TQuarnSpellCheckerImpl {
 public:
  explicit TQuarnSpellCheckerHunSpell(const UString& ADLLPath);
  ~TQuarnSpellCheckerHunSpell() override;

  bool Initiate(const UString& ADictionary) override;
  bool CheckWord(const UString& AWord) override;
  bool GetSuggestions(const UString& AWord, TStringList& ASuggestions) override;

  // True while a Hunspell checker handle exists.
  bool HasChecker() const { return FHunHandle != nullptr; }
  // The dictionary's character encoding as Hunspell reports it ("UTF-8", "ISO8859-1", ...).
  const std::string& DicEncoding() const { return FEncoding; }

 private:
  void DestroyChecker();
  bool CreateChecker(const TQuarnSSDictionary* ADict);
  // The word in the dictionary's encoding; false when it cannot be represented there.
  bool Encode(const UString& AWord, std::string& AOut) const;
  UString Decode(const char* AText) const;

  HunspellLibrary* FLibrary = nullptr;  // shared by the process, never owned
  void* FHunHandle = nullptr;
  std::string FEncoding;
};

// The front used by the editor: marks misspelled words of paragraph lists.
class TQuarnSpellChecker {
 public:
  explicit TQuarnSpellChecker(const UString& ADLLPath);
  ~TQuarnSpellChecker();
  QUARN_NO_COPY(TQuarnSpellChecker);

  bool BeginCheck(const UString& ADictionary);
  void EndCheck() {}
  int32_t GetCheckTimeMS() const { return 0; }
  // Clears the suggestions; when the word is wrong, the back end fills them. True = correct.
  bool Check(const UString& AWord);
  // Marks every paragraph of the list, in document order. Returns whether the checker is ready.
  bool Check(TQuarnLogParas* AParas);
  // Marks the misspelled words of one paragraph of the list.
  bool Check(TQuarnLogParas* AParas, TQuarnLogPara* APara);
  bool IsDelimiter(UChar AChar) const;
  bool Suggest(const UString& AWord, TStringList& ASuggestions);

  TQuarnSpellCheckerImpl* SSImpl() const { return FSSImpl.get(); }
  TQuarnSSDictionaries& Dictionaries() { return FSSImpl->Dictionaries(); }
  const TStringList& Suggestions() const { return FSuggestions; }
  bool Ready() const { return FReady; }
  int32_t WordCount() const { return FWordCount; }
  int32_t ErrorCount() const { return FErrorCount; }
  const UString& Delimiters() const { return FDelimiters; }

 private:
  std::unique_ptr<TQuarnSpellCheckerImpl> FSSImpl;
  bool FReady = false;
  TStringList FSuggestions;
  UString FDelimiters;
  int32_t FWordCount = 0;
  int32_t FErrorCount = 0;
};

// Releases the process-wide library; later checkers load it again.
void QuarnSpellCheckUnload();

}  // namespace quarn
