// Feeds arbitrary bytes to the ZIP reader (open, find, read every entry under small limits) and
// to the package container over the same bytes (content types, relationship tree, every part).
// Seed corpus: tests/data/package/*.zip and packages written by the package tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "package/opc_container.h"
#include "package/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  TBytesStream in(std::string(reinterpret_cast<const char*>(data), size));
  TXLSZipArchive zip;
  TZipLimits limits;
  limits.MaxPartSize = 8 << 20;
  limits.MaxTotalInflated = 32 << 20;
  limits.MaxEntries = 4096;
  zip.SetLimits(limits);
  try {
    zip.OpenRead(in);
    char buf[4096];
    for (int32_t i = 0; i < zip.Count(); ++i) {
      zip.Find(zip.Items(i)->GetName());
      try {
        auto r = zip.Items(i)->CreateReader();
        while (r->Read(buf, sizeof buf) > 0) {}
        r->Seek(0, soBeginning);
        r->Read(buf, sizeof buf);
      } catch (const Exception&) {}
    }
  } catch (const Exception&) {}
  TOPCContainer opc;
  opc.SetZipLimits(limits);
  TOPCLimits opcLimits;
  opcLimits.MaxItems = 2000;
  opc.SetLimits(opcLimits);
  try {
    in.SetPosition(0);
    opc.OpenRead(in);
    TOPCItemList items;
    opc.CollectUnchecked(items);
    for (TOPCItem* item : items) {
      try {
        if (item->TargetMode() == otmInternal) opc.ItemOpenStream(item)->ReadAll();
      } catch (const Exception&) {}
    }
  } catch (const Exception&) {}
  return 0;
}
