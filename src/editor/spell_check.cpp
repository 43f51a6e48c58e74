#include "editor/spell_check.h"

#include <dlfcn.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "model/props/chp.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {

// The library's file name; a library folder is searched for this file only.
constexpr char HunspellLibraryName[] = "libhunspell-1.7.so.0";
// Where the system's Hunspell dictionaries live, used when no dictionary folder is given.
constexpr char SystemDictionaryFolder[] = "/usr/share/hunspell/";

using HunCreateFn = void* (*)(const char*, const char*);
using HunDestroyFn = void (*)(void*);
using HunSpellFn = int (*)(void*, const char*);
using HunSuggestFn = int (*)(void*, char***, const char*);
using HunFreeListFn = void (*)(void*, char***, int);
using HunEncodingFn = char* (*)(void*);

}  // namespace

// One loaded library file and its functions.
struct HunspellLibrary {
  std::string File;
  void* Module = nullptr;
  HunCreateFn Create = nullptr;
  HunDestroyFn Destroy = nullptr;
  HunSpellFn Spell = nullptr;
  HunSuggestFn Suggest = nullptr;
  HunFreeListFn FreeList = nullptr;
  HunEncodingFn Encoding = nullptr;
  // Live checker handles: the library stays loaded while any exists.
  std::atomic<int> Handles{0};
};

namespace {

struct LibraryRegistry {
  std::mutex Lock;
  std::vector<std::unique_ptr<HunspellLibrary>> Libraries;
};

LibraryRegistry& Registry() {
  static LibraryRegistry* reg = new LibraryRegistry;  // never destroyed: handles may outlive statics
  return *reg;
}

template <typename Fn>
bool Resolve(void* AModule, const char* AName, Fn& AOut) {
  AOut = reinterpret_cast<Fn>(dlsym(AModule, AName));
  return AOut != nullptr;
}

bool PathExists(const std::string& APath) { return !APath.empty() && ::access(APath.c_str(), F_OK) == 0; }

std::string WithTrailingSlash(std::string APath) {
  if (!APath.empty() && APath.back() != '/') APath += '/';
  return APath;
}

HunspellLibrary* LoadLibraryFile(const std::string& AFile) {
  void* m = dlopen(AFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m) return nullptr;
  auto lib = std::make_unique<HunspellLibrary>();
  lib->File = AFile;
  lib->Module = m;
  bool ok = Resolve(m, "Hunspell_create", lib->Create) && Resolve(m, "Hunspell_destroy", lib->Destroy) &&
            Resolve(m, "Hunspell_spell", lib->Spell) && Resolve(m, "Hunspell_suggest", lib->Suggest) &&
            Resolve(m, "Hunspell_free_list", lib->FreeList) &&
            Resolve(m, "Hunspell_get_dic_encoding", lib->Encoding);
  if (!ok) {
    // A library without the whole interface is not used at all.
    dlclose(m);
    return nullptr;
  }
  return lib.release();
}

// The library of a folder (or of the system, for an empty folder), loaded once per process and
// shared by every checker on it. A folder that does not hold the library gives none, even when
// the system has one: the folder is the user's choice. A failed load is tried again next time.
HunspellLibrary* EnsureLibrary(const UString& ADLLPath) {
  std::string file;
  if (!ADLLPath.empty()) {
    file = WithTrailingSlash(S(ADLLPath)) + HunspellLibraryName;
    if (!PathExists(file)) return nullptr;
  } else {
    file = HunspellLibraryName;  // the dynamic loader's own search of the system folders
  }
  LibraryRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  for (const auto& lib : reg.Libraries)
    if (lib->File == file) return lib.get();
  HunspellLibrary* lib = LoadLibraryFile(file);
  if (lib) reg.Libraries.emplace_back(lib);
  return lib;
}

// The iconv name of a dictionary's "SET" encoding; Hunspell spells some of them its own way.
std::string IconvName(const std::string& AEncoding) {
  std::string e = UpperCase(std::string_view(AEncoding));
  if (e.empty()) return "ISO-8859-1";  // Hunspell's default when the affix file sets none
  if (e.rfind("MICROSOFT-CP", 0) == 0) return "CP" + e.substr(12);
  if (e.rfind("ISO8859-", 0) == 0) return "ISO-8859-" + e.substr(8);
  return e;
}

// Converts between UTF-8 and AEncoding; false when the text cannot be represented in the target.
bool Convert(const std::string& AFrom, const std::string& ATo, std::string_view AIn, std::string& AOut) {
  AOut.clear();
  iconv_t cd = iconv_open(ATo.c_str(), AFrom.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(AIn.data());
  size_t inLeft = AIn.size();
  bool ok = true;
  char buf[256];
  while (inLeft > 0) {
    char* out = buf;
    size_t outLeft = sizeof(buf);
    size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
    AOut.append(buf, static_cast<size_t>(out - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

bool IsUtf8Name(const std::string& AName) { return AName == "UTF-8" || AName == "UTF8"; }

bool HasDigit(UStringView AWord) {
  for (UChar c : AWord)
    if (c >= u'0' && c <= u'9') return true;
  return false;
}

}  // namespace

void QuarnSpellCheckUnload() {
  LibraryRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  std::erase_if(reg.Libraries, [](const std::unique_ptr<HunspellLibrary>& ALib) {
    if (ALib->Handles.load() > 0) return false;
    dlclose(ALib->Module);
    return true;
  });
}

// --- dictionaries ---------------------------------------------------------------------------------

const std::vector<TQuarnSSDictionaries::LanguageRow>& TQuarnSSDictionaries::Languages() {
  static const std::vector<LanguageRow> rows = {
      {"English (British)", "en_GB"},
      {"Bulgarian", "bg_BG"},
      {"Spanish (Catalan)", "ca_ES"},
      {"Czech", "cz_CZ"},
      {"Danish", "da_DK"},
      {"German", "de_DE_neu"},
      {"Greek", "el_GR"},
      {"English (Australian)", "en_AU"},
      {"English (Canadian)", "en_CA"},
      {"English (USA)", "en_US"},
      {"Spanish", "es_ES"},
      {"French", "fr_FR"},
      {"Hebrew", "he_IL"},
      {"Indian (Hindi)", "hi_IN"},
      {"Croation", "hr_HR"},
      {"Hungarian", "hu_HU"},
      {"Indonesia", "id_ID"},
      {"Italian", "it_IT"},
      {"Lithuanian", "lt_LT"},
      {"Latvian", "lv_LV"},
      {"Norwegian (Bokmal)", "nb_NO"},
      {"Dutch", "nl_NL"},
      {"Polish", "pl_PL"},
      {"Portugese (Brazil)", "pt_BR"},
      {"Portugese", "pt_PT"},
      {"Romanian", "ro_RO"},
      {"Russian", "ru_RU"},
      {"Slovak", "sk_SK"},
      {"Slovenian", "sl_SL"},
      {"Serbian (Cyrillic and Latin)", "sr"},
      {"Swedish", "sv_SE"},
      {"Ukrainian", "uk_UA"},
      {"Vietnamese", "vi_VN"},
      {"Latin (universal)", "la_universal"},
      {"Latin (classic)", "la_classic"},
  };
  return rows;
}

void TQuarnSSDictionaries::AddAll(const UString& APath) {
  FPath = APath.empty() ? U(SystemDictionaryFolder) : U(WithTrailingSlash(S(APath)));
  for (const LanguageRow& row : Languages()) Add(U(row.EnglishName), U(row.BaseName));
}

void TQuarnSSDictionaries::Add(const UString& AName, const UString& ABaseName) {
  std::string base = S(FPath) + S(ABaseName);
  Add(AName, ABaseName, base + ".aff", base + ".dic");
}

void TQuarnSSDictionaries::Add(const UString& AEnglishName, const UString& ABaseName,
                               const std::string& AAffFilename, const std::string& ADictFilename) {
  if (!PathExists(ADictFilename)) return;
  auto d = std::make_unique<TQuarnSSDictionary>();
  d->FEnglishName = AEnglishName;
  d->FIdName = ABaseName;
  d->FDictFilename = ADictFilename;
  if (PathExists(AAffFilename)) d->FAffFilename = AAffFilename;
  d->FEnabled = true;
  FItems.push_back(std::move(d));
}

TQuarnSSDictionary* TQuarnSSDictionaries::Find(const UString& AIdName) const {
  for (const auto& d : FItems)
    if (d->FIdName == AIdName) return d.get();
  for (const auto& d : FItems)
    if (d->FEnglishName == AIdName) return d.get();
  return nullptr;
}

void TQuarnSSDictionaries::FillStrings(TStringList& AStrings) const {
  for (const auto& d : FItems)
    if (d->FEnabled) AStrings.Add(d->FEnglishName);
}

// --- back ends ------------------------------------------------------------------------------------

bool TQuarnSpellCheckerImpl::Initiate(const UString&) { return false; }
bool TQuarnSpellCheckerImpl::CheckWord(const UString&) { return false; }
bool TQuarnSpellCheckerImpl::GetSuggestions(const UString&, TStringList&) { return false; }

TQuarnSpellCheckerHunSpell::TQuarnSpellCheckerHunSpell(const UString& ADLLPath)
    : TQuarnSpellCheckerImpl(ADLLPath) {
  FDefaultDict = u"en_GB";
  FCurrDictionary = u"en_GB";
}

TQuarnSpellCheckerHunSpell::~TQuarnSpellCheckerHunSpell() { DestroyChecker(); }

void TQuarnSpellCheckerHunSpell::DestroyChecker() {
  if (!FHunHandle) return;
  FLibrary->Destroy(FHunHandle);
  FHunHandle = nullptr;
  FEncoding.clear();
  --FLibrary->Handles;
}

bool TQuarnSpellCheckerHunSpell::CreateChecker(const TQuarnSSDictionary* ADict) {
  if (!ADict || !FLibrary) return false;
  FHunHandle = FLibrary->Create(ADict->FAffFilename.c_str(), ADict->FDictFilename.c_str());
  if (!FHunHandle) return false;
  ++FLibrary->Handles;
  const char* enc = FLibrary->Encoding(FHunHandle);
  FEncoding = enc ? enc : "";
  return true;
}

// Every path ends with a checker, or with "not ready": the dictionary named in FCurrDictionary
// (the default one right after construction) would otherwise count as ready without a handle,
// and every later word would go to the library without a checker.
bool TQuarnSpellCheckerHunSpell::Initiate(const UString& ADictionary) {
  HunspellLibrary* lib = EnsureLibrary(FDLLPath);
  if (!lib) {
    FReady = false;
    return false;
  }
  if (lib != FLibrary) {
    // The folder now resolves to another library file: a handle of the old one cannot be used.
    DestroyChecker();
    FLibrary = lib;
  }
  if ((!FDictionaries.Empty() && ADictionary != FCurrDictionary) || ADictionary.empty()) {
    DestroyChecker();
    FCurrDictionary = !ADictionary.empty() && FDictionaries.Find(ADictionary) ? ADictionary : FDefaultDict;
  }
  if (!FHunHandle) CreateChecker(FDictionaries.Find(FCurrDictionary));
  FReady = FHunHandle != nullptr;
  return FReady;
}

bool TQuarnSpellCheckerHunSpell::Encode(const UString& AWord, std::string& AOut) const {
  std::string utf8 = S(AWord);
  std::string target = IconvName(FEncoding);
  if (IsUtf8Name(target)) {
    AOut = std::move(utf8);
    return true;
  }
  return Convert("UTF-8", target, utf8, AOut);
}

UString TQuarnSpellCheckerHunSpell::Decode(const char* AText) const {
  std::string target = IconvName(FEncoding);
  if (IsUtf8Name(target)) return U(AText);
  std::string utf8;
  Convert(target, "UTF-8", AText, utf8);
  return U(utf8);
}

bool TQuarnSpellCheckerHunSpell::CheckWord(const UString& AWord) {
  if (!FHunHandle) return false;
  std::string word;
  // A word the dictionary's encoding cannot hold is no word of that dictionary.
  if (!Encode(AWord, word)) return false;
  return FLibrary->Spell(FHunHandle, word.c_str()) != 0;
}

bool TQuarnSpellCheckerHunSpell::GetSuggestions(const UString& AWord, TStringList& ASuggestions) {
  if (!FHunHandle) return false;
  std::string word;
  if (!Encode(AWord, word)) return false;
  char** list = nullptr;
  int n = FLibrary->Suggest(FHunHandle, &list, word.c_str());
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i) ASuggestions.Add(Decode(list[i]));
  FLibrary->FreeList(FHunHandle, &list, n);
  return true;
}

// --- front ----------------------------------------------------------------------------------------

TQuarnSpellChecker::TQuarnSpellChecker(const UString& ADLLPath)
    : FSSImpl(std::make_unique<TQuarnSpellCheckerHunSpell>(ADLLPath)), FDelimiters(u" -.,()\";:?!") {}

TQuarnSpellChecker::~TQuarnSpellChecker() = default;

bool TQuarnSpellChecker::BeginCheck(const UString& ADictionary) {
  FReady = FSSImpl->Initiate(ADictionary);
  FWordCount = 0;
  FErrorCount = 0;
  return FReady;
}

bool TQuarnSpellChecker::Check(const UString& AWord) {
  FSuggestions.Clear();
  bool correct = FSSImpl->CheckWord(AWord);
  if (!correct) FSSImpl->GetSuggestions(AWord, FSuggestions);
  return correct;
}

bool TQuarnSpellChecker::Check(TQuarnLogParas* AParas) {
  if (!FReady || !AParas) return FReady;
  // Reading order across tables: each paragraph's own list knows where its successor lies
  // (a cell hands over to the next cell and finally to the list around the table).
  for (TQuarnLogPara* p = AParas->First(); p;) {
    Check(AParas, p);
    TQuarnLogParas* owner = p->Paras();
    TQuarnLogParaIterator* it = owner ? owner->Iterator() : nullptr;
    p = it ? it->NextPara(p) : (owner ? owner->Next(p) : nullptr);
  }
  return FReady;
}

bool TQuarnSpellChecker::IsDelimiter(UChar AChar) const { return FDelimiters.find(AChar) != UString::npos; }

bool TQuarnSpellChecker::Check(TQuarnLogParas* AParas, TQuarnLogPara* APara) {
  if (!FReady || !AParas || !APara) return FReady;
  const UString text = APara->GetPlainText();
  const int32_t len = static_cast<int32_t>(text.size());
  TQuarnRootData* root = AParas->RootManager();
  TQuarnCHPX chpx(root ? root->MasterCHP() : nullptr);
  chpx.SetMisspelled(true);
  TQuarnLogPos pos1(APara, 1), pos2(APara, 1);
  int32_t i = 1;
  while (i <= len) {
    while (i <= len && IsDelimiter(text[static_cast<size_t>(i - 1)])) ++i;
    int32_t j = i;
    while (j <= len && !IsDelimiter(text[static_cast<size_t>(j - 1)])) ++j;
    ++FWordCount;
    UStringView word(text.data() + (i - 1), static_cast<size_t>(j - i));
    if (!word.empty() && !HasDigit(word) && !FSSImpl->CheckWord(UString(word))) {
      ++FErrorCount;
      // The mark ends before the delimiter that closes the word: ranges are [first, second).
      int32_t last = std::min(j, APara->EndOfParaPos());
      if (i < last) {
        pos1.SetCharPos(i);
        pos2.SetCharPos(last);
        AParas->FormatRange(&chpx, &pos1, &pos2);
      }
    }
    i = j;
  }
  return FReady;
}

bool TQuarnSpellChecker::Suggest(const UString& AWord, TStringList& ASuggestions) {
  return FSSImpl->GetSuggestions(AWord, ASuggestions);
}

}  // namespace quarn
