/*
 * Keeps each format's bytes either in FData or, until they are first read, as a loader in
 * FDeferred; the setters erase the format from the other map, so Formats lists it once. GetData
 * turns a loader into stored bytes. Registered names are mapped both ways between name and number,
 * with numbers handed out upward from 0xC000.
 */
#include "os/clipboard/clipboard_store.h"

#include <algorithm>
#include <memory>

#include "base/ustring.h"

namespace quarn::os {

TClipFormat TClipboardStore::RegisterFormat(std::string_view name) {
  // The lower-cased key finds the number, while FNameOf keeps the first spelling: after "HTML
  // Format" got 0xC000, "html format" returns 0xC000 as well.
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
  FDeferred.clear();
  ++FSequence;
}

void TClipboardStore::SetData(TClipFormat format, std::string bytes) {
  FDeferred.erase(format);
  FData[format] = std::move(bytes);
  ++FSequence;
}

void TClipboardStore::SetDeferred(TClipFormat format, std::function<std::optional<std::string>()> ALoader) {
  FData.erase(format);
  FDeferred[format] = std::move(ALoader);
  ++FSequence;
}

std::optional<std::string> TClipboardStore::GetData(TClipFormat format) {
  if (auto d = FDeferred.find(format); d != FDeferred.end()) {
    // A loader that raises is kept, so a fetch that failed may be tried again.
    std::optional<std::string> bytes = d->second();
    // Once the loader has returned it is dropped even without bytes, and the format is then
    // absent. FSequence stays as it was.
    FDeferred.erase(format);
    if (!bytes) return std::nullopt;
    FData[format] = std::move(*bytes);
  }
  auto it = FData.find(format);
  if (it == FData.end()) return std::nullopt;
  return it->second;
}

std::vector<TClipFormat> TClipboardStore::Formats() const {
  std::vector<TClipFormat> r;
  for (const auto& [f, d] : FData) r.push_back(f);
  for (const auto& [f, d] : FDeferred) r.push_back(f);
  std::sort(r.begin(), r.end());
  return r;
}

TClipboardStore& ProcessClipboard() {
  static std::unique_ptr<TClipboardStore> store;
  if (!store) store = std::make_unique<TClipboardStore>();
  return *store;
}

}  // namespace quarn::os
