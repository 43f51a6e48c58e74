#include "base/ini_file.h"

#include <unordered_map>

#include "base/format_settings.h"
#include "base/output_file.h"
#include "base/text_reader.h"

namespace quarn {

namespace {

// Line breaks inside a name or value would split the line when the file is read back.
UString OneLine(UStringView s) {
  UString r(s);
  for (UChar& c : r)
    if (c == u'\r' || c == u'\n') c = u' ';
  return r;
}

}  // namespace

TCustomIniFile::Section* TCustomIniFile::FindSection(UStringView name) {
  for (Section& s : FSections)
    if (SameText(s.Name, name)) return &s;
  return nullptr;
}

const TCustomIniFile::Section* TCustomIniFile::FindSection(UStringView name) const {
  for (const Section& s : FSections)
    if (SameText(s.Name, name)) return &s;
  return nullptr;
}

UString TCustomIniFile::ReadString(UStringView section, UStringView key, const UString& def) const {
  if (const Section* s = FindSection(section))
    for (const auto& kv : s->Values)
      if (SameText(kv.first, key)) return kv.second;
  return def;
}

void TCustomIniFile::WriteString(UStringView section, UStringView key, const UString& value) {
  Section* s = FindSection(section);
  if (!s) {
    FSections.push_back(Section{OneLine(section), {}});
    s = &FSections.back();
  }
  UString v = OneLine(value);
  bool found = false;
  for (auto& kv : s->Values)
    if (SameText(kv.first, key)) {
      kv.second = v;
      found = true;
      break;
    }
  if (!found) s->Values.emplace_back(OneLine(key), v);
  Changed();
}

int32_t TCustomIniFile::ReadInteger(UStringView section, UStringView key, int32_t def) const {
  return StrToIntDef(Trim(ReadString(section, key, UString())), def);
}

void TCustomIniFile::WriteInteger(UStringView section, UStringView key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

bool TCustomIniFile::ReadBool(UStringView section, UStringView key, bool def) const {
  UString v = Trim(ReadString(section, key, UString()));
  if (SameText(v, u"true") || SameText(v, u"yes")) return true;
  if (SameText(v, u"false") || SameText(v, u"no")) return false;
  int64_t n;
  if (TryStrToInt64(v, n)) return n != 0;
  return def;
}

void TCustomIniFile::WriteBool(UStringView section, UStringView key, bool value) {
  WriteString(section, key, value ? u"1" : u"0");
}

double TCustomIniFile::ReadFloat(UStringView section, UStringView key, double def) const {
  double v;
  return TryParseDouble(UStringView(ReadString(section, key, UString())), v) ? v : def;
}

void TCustomIniFile::WriteFloat(UStringView section, UStringView key, double value) {
  WriteString(section, key, Latin1ToUtf16(DoubleToText(value)));
}

bool TCustomIniFile::SectionExists(UStringView section) const { return FindSection(section) != nullptr; }

bool TCustomIniFile::ValueExists(UStringView section, UStringView key) const {
  if (const Section* s = FindSection(section))
    for (const auto& kv : s->Values)
      if (SameText(kv.first, key)) return true;
  return false;
}

void TCustomIniFile::ReadSection(UStringView section, TStringList& keys) const {
  keys.Clear();
  if (const Section* s = FindSection(section))
    for (const auto& kv : s->Values) keys.Add(kv.first);
}

void TCustomIniFile::ReadSections(TStringList& sections) const {
  sections.Clear();
  for (const Section& s : FSections) sections.Add(s.Name);
}

void TCustomIniFile::ReadSectionValues(UStringView section, TStringList& lines) const {
  lines.Clear();
  if (const Section* s = FindSection(section))
    for (const auto& kv : s->Values) lines.Add(kv.first + u'=' + kv.second);
}

void TCustomIniFile::EraseSection(UStringView section) {
  for (size_t i = 0; i < FSections.size(); ++i)
    if (SameText(FSections[i].Name, section)) {
      FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(i));
      Changed();
      return;
    }
}

void TCustomIniFile::DeleteKey(UStringView section, UStringView key) {
  Section* s = FindSection(section);
  if (!s) return;
  for (size_t i = 0; i < s->Values.size(); ++i)
    if (SameText(s->Values[i].first, key)) {
      s->Values.erase(s->Values.begin() + static_cast<std::ptrdiff_t>(i));
      Changed();
      return;
    }
}

void TCustomIniFile::Clear() {
  FSections.clear();
  Changed();
}

void TCustomIniFile::GetStrings(TStringList& lines) const {
  lines.Clear();
  for (size_t i = 0; i < FSections.size(); ++i) {
    if (i > 0) lines.Add(UString());
    lines.Add(u'[' + FSections[i].Name + u']');
    for (const auto& kv : FSections[i].Values) lines.Add(kv.first + u'=' + kv.second);
  }
}

void TCustomIniFile::SetStrings(const TStringList& lines) {
  std::vector<Section> sections;
  // Sections by their lower-case name, so that a file of many sections loads in linear time.
  std::unordered_map<UString, size_t> byName;
  Section* current = nullptr;
  for (const UString& raw : lines) {
    UString line = Trim(raw);
    // Blank lines, comments and lines before the first section are not kept.
    if (line.empty() || line[0] == u';' || line[0] == u'#') continue;
    if (line.front() == u'[' && line.back() == u']') {
      UString name = Trim(UStringView(line).substr(1, line.size() - 2));
      // A section that appears twice is one section.
      auto [it, added] = byName.try_emplace(LowerCase(name), sections.size());
      if (added) sections.push_back(Section{name, {}});
      current = &sections[it->second];
      continue;
    }
    if (!current) continue;
    size_t eq = line.find(u'=');
    UString key = eq == UString::npos ? line : Trim(UStringView(line).substr(0, eq));
    UString value = eq == UString::npos ? UString() : Trim(UStringView(line).substr(eq + 1));
    current->Values.emplace_back(std::move(key), std::move(value));
  }
  FSections = std::move(sections);
  Changed();
}

TMemIniFile::TMemIniFile(std::string fileName) : FFileName(std::move(fileName)) {
  if (!FFileName.empty() && FileExists(FFileName)) {
    TStringList lines;
    lines.SetText(DecodeText(ReadFileBytes(FFileName), teUTF8));
    // While this constructor runs Changed() cannot reach a derived override, so loading writes
    // nothing back to the file.
    TCustomIniFile::SetStrings(lines);
  }
}

void TMemIniFile::LoadFromStream(TStream& s) {
  TStringList lines;
  lines.LoadFromStream(s, teUTF8);
  SetStrings(lines);
}

void TMemIniFile::SaveToStream(TStream& s) const {
  TStringList lines;
  GetStrings(lines);
  lines.SaveToStream(s, teUTF8, false);
}

void TMemIniFile::UpdateFile() {
  if (FFileName.empty()) return;
  TStringList lines;
  GetStrings(lines);
  // The settings are replaced whole or not at all: a failed write keeps the previous ones.
  TQuarnOutputFile out(FFileName);
  lines.SaveToStream(out.Stream(), teUTF8, false);
  out.Commit();
}

}  // namespace quarn
