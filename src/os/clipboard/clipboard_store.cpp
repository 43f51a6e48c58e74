#include "os/clipboard/clipboard_store.h"

#include <memory>

#include "base/ustring.h"

namespace quarn::os {

TClipFormat TClipboardStore::RegisterFormat(std::string_view name) {
  std::string key = LowerCase(name);
  auto it = FNames.find(key);
  if (it != FNames.end()) return it->second;
  TClipFormat id = FNextRegistered++;
  FNames.emplace(key, id);
  FNameOf.emplace(id, std::string(name));
  return id;
}

std::string TClipboardStore::FormatName(TClipFormat format) const {
  auto it = FNameOf.find(format);
  return it == FNameOf.end() ? std::string() : it->second;
}

void TClipboardStore::Empty() {
  FData.clear();
  ++FSequence;
}

void TClipboardStore::SetData(TClipFormat format, std::string bytes) {
  FData[format] = std::move(bytes);
  ++FSequence;
}

std::optional<std::string> TClipboardStore::GetData(TClipFormat format) const {
  auto it = FData.find(format);
  if (it == FData.end()) return std::nullopt;
  return it->second;
}

std::vector<TClipFormat> TClipboardStore::Formats() const {
  std::vector<TClipFormat> r;
  for (const auto& [f, d] : FData) r.push_back(f);
  return r;
}

TClipboardStore& ProcessClipboard() {
  static std::unique_ptr<TClipboardStore> store;
  if (!store) store = std::make_unique<TClipboardStore>();
  return *store;
}

}  // namespace quarn::os
