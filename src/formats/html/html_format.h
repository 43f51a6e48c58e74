// The HTML reader and writer as the document model's reader and writer of aftHTML, installed by
// the start-up: loading and saving by file type and the command-line host reach HTML through them.
#pragma once

namespace quarn {

void QuarnInstallHtml();
// Removes the registration again.
void QuarnRemoveHtml();

}  // namespace quarn
