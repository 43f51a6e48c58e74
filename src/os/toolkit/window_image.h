// What every back end does with its window image: checks a size asked for the window, and writes
// the image as PNG (the headless host for tests and goldens, the SDL host to compare with a screen
// capture).
#pragma once

#include <cstdint>
#include <string>

#include "os/toolkit/canvas.h"

namespace quarn::os {
class Image32;
}

namespace quarn::os::toolkit {

// A window size as the hosts take it: negative sides count 0 (a window of no area paints
// nothing); a size no picture may have raises EOutOfResources "window too large: W x H".
TSize CheckWindowSize(int64_t AWidth, int64_t AHeight);

// The image as PNG bytes (opaque RGB, as the screen shows it).
std::string EncodeWindowPng(const Image32& AImage);
// Writes EncodeWindowPng to a file; raises EFCreateError naming the file when it cannot be written.
void WriteWindowPng(const Image32& AImage, const std::string& APath);

}  // namespace quarn::os::toolkit
