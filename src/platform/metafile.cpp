/*
 * Loads a metafile from all the bytes left in a stream.
 */
#include "platform/metafile.h"

namespace quarn {

void TQuarnMetafileVcl::LoadFromStream(TStream& AStream) { FMetafile.Load(AStream.ReadAll()); }

}  // namespace quarn
