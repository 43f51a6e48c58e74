// Ini files: sections of key=value lines.
//
// TMemIniFile keeps everything in memory (load from and save to a stream or a file);
// TIniFile is the same over a file name and writes the file back after every change.
// Section and key names compare case-insensitively; order of sections and keys is kept.
#pragma once

#include <string>
#include <vector>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

class TCustomIniFile {
 public:
  virtual ~TCustomIniFile() = default;
  UString ReadString(UStringView section, UStringView key, const UString& def) const;
  void WriteString(UStringView section, UStringView key, const UString& value);
  int32_t ReadInteger(UStringView section, UStringView key, int32_t def) const;
  void WriteInteger(UStringView section, UStringView key, int32_t value);
  // "1"/"0" are written; "1", "true", "yes" (any case) read as true, "0", "false", "no" as false.
  bool ReadBool(UStringView section, UStringView key, bool def) const;
  void WriteBool(UStringView section, UStringView key, bool value);
  // Locale-free numbers.
  double ReadFloat(UStringView section, UStringView key, double def) const;
  void WriteFloat(UStringView section, UStringView key, double value);
  bool SectionExists(UStringView section) const;
  bool ValueExists(UStringView section, UStringView key) const;
  void ReadSection(UStringView section, TStringList& keys) const;
  void ReadSections(TStringList& sections) const;
  void ReadSectionValues(UStringView section, TStringList& lines) const;
  void EraseSection(UStringView section);
  void DeleteKey(UStringView section, UStringView key);
  void Clear();
  // The whole file as lines.
  void GetStrings(TStringList& lines) const;
  void SetStrings(const TStringList& lines);
  virtual void UpdateFile() {}

 protected:
  virtual void Changed() {}
  struct Section {
    UString Name;
    std::vector<std::pair<UString, UString>> Values;
  };
  Section* FindSection(UStringView name);
  const Section* FindSection(UStringView name) const;
  std::vector<Section> FSections;
};

class TMemIniFile : public TCustomIniFile {
 public:
  TMemIniFile() = default;
  // Loads fileName when it exists (UTF-8, a byte-order mark is honoured).
  explicit TMemIniFile(std::string fileName);
  void LoadFromStream(TStream& s);
  void SaveToStream(TStream& s) const;
  const std::string& FileName() const { return FFileName; }
  // Writes the file when there is a file name.
  void UpdateFile() override;

 protected:
  std::string FFileName;
};

class TIniFile : public TMemIniFile {
 public:
  explicit TIniFile(std::string fileName) : TMemIniFile(std::move(fileName)) {}

 protected:
  void Changed() override { UpdateFile(); }
};

}  // namespace quarn
