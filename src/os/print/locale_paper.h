// The paper the user's locale names (its LC_PAPER category), for documents that give no page
// size of their own.
#pragma once

namespace quarn::os {

// The paper size of the locale the environment selects for LC_PAPER (LC_ALL, LC_PAPER, then
// LANG, as the C library reads them), in millimetres, a paper measured in inches at its own size
// (letter 215.9 x 279.4, where the locale rounds it to 216 x 279); false when that locale cannot
// be loaded or names no usable size. The program's own locale is left as it is.
bool LocalePaperSize(double& AWidthMM, double& AHeightMM);

}  // namespace quarn::os
