// The RTF reader and writer as the document model's reader and writer of aftRTF, installed by
// the start-up: loading and saving by file type, the editor's rich-text append and the
// command-line host reach RTF through them.
#pragma once

namespace quarn {

void QuarnInstallRtf();
// Removes the registration again.
void QuarnRemoveRtf();

}  // namespace quarn
