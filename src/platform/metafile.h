// The metafile of the Linux binding: the bytes and header of an EMF or WMF (playback comes with the
// drawing surfaces).
#pragma once

#include "model/platform/platform_classes.h"
#include "base/metafile.h"

namespace quarn {

class TQuarnMetafileVcl : public TQuarnMetafile {
 public:
  // The address of the metafile data.
  TQuarnHandle GetHandle() override { return reinterpret_cast<TQuarnHandle>(&FMetafile); }
  // Reads from the stream's position to its end; raises for bytes that are not a readable metafile
  // and then keeps the metafile it had.
  void LoadFromStream(TStream& AStream) override;
  const TMetafileData& Metafile() const { return FMetafile; }

 private:
  TMetafileData FMetafile;
};

}  // namespace quarn
